// "Finaliza venda" on a copy of the template database: the issuer it proposes, the generic
// consumer, the confirmation's refusals in their order against a ledger of the data module's
// services, the model-02 number and the typed fields' own checks.
#include <fiscal/notas/movvendadocfiscalnotafiscal.h>

#include <core/fbdatabase.h>
#include <core/inifile.h>
#include <core/sistema.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/sqlteste.h>
#include <tests/support/tempdatabase.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <tests/support/testmain.h>
#include <QtCore/QFile>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace {

// Keeps what the dialog asked of the data module and answers as told.
class ServicosFinalizaTeste : public ServicosDocFiscalNota {
public:
    QStringList configurados;
    bool configura = true;
    QString recusaConfiguracao; // the configuration's refusal when it does not configure
    QDateTime vencimento = QDateTime::currentDateTime().addYears(1);
    bool impressoraLivre = true;
    int impressoraPerguntas = 0;

    Result<> LoadConfig(const QString &documento, const QString &cnpj, const QString &uf) override
    {
        configurados << documento + QLatin1Char('|') + cnpj + QLatin1Char('|') + uf;
        if (!configura)
            return Failure(recusaConfiguracao);
        return {};
    }
    QDateTime VencimentoCertificado(const QString &) override { return vencimento; }
    bool VerificaImpressoraEmLinha() override
    {
        ++impressoraPerguntas;
        return impressoraLivre;
    }
};

} // namespace

Q_DECLARE_METATYPE(FocoFinalizaNota)

class TstMovVendaDocFiscalNotaFiscal : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FbDatabase> m_db;

    void sql(const QString &texto, const QVariantList &params = {}) { TestSupport::executaSql(*m_db, texto, params); }
    static QString iniLocal()
    {
        return TSistema::GetInstance()->GetPathUserSistema() + QStringLiteral("ZeltoPdvLocal");
    }
    void lembra(const QString &codigo)
    {
        TIniFile ini(iniLocal());
        ini.WriteString(QStringLiteral("Configura Impressora"), QStringLiteral("EdtDocFiscal_Text"), codigo);
    }
    void emissor(int cod, const QString &modelo, const QString &sit = QStringLiteral("A"),
                 const QString &tip = QStringLiteral("N"), int tpc = 0, int nra = 0)
    {
        sql(QStringLiteral(
                "insert into DOCUMENTOFISCAL (DOF_COD, DOF_INF, DOF_MOD, DOF_SER, DOF_NRA, DOF_SIT, DOF_TIP, "
                "DOF_TPC, DOF_MUN) values (?, '11222333000181', ?, '1', ?, ?, ?, ?, 3550308)"),
            {cod, modelo, nra, sit, tip, QString::number(tpc)});
    }

private slots:
    void initTestCase()
    {
        TestSupport::useTestLockFolder();
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/finalizavenda-XXXXXX"));
        qputenv("PDV_DATA_ROOT", m_dir->filePath(QStringLiteral("dados")).toUtf8());
        qputenv("PDV_USER_ROOT", m_dir->filePath(QStringLiteral("usuario")).toUtf8());
        const QString path = m_dir->filePath(QStringLiteral("finaliza.fdb"));
        QString erro;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(path, &erro), qPrintable(erro));
        m_db = std::make_unique<FbDatabase>();
        FbConnectParams p;
        p.database = path;
        m_db->attach(p);
        sql(QStringLiteral("update or insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST) values (3550308, 'SAO PAULO', "
                           "'SP') matching (MUN_COD)"));
        sql(QStringLiteral("update or insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST) values (9999999, 'EXTERIOR', "
                           "'EX') matching (MUN_COD)"));
        sql(QStringLiteral(
            "update or insert into ESTADO (EST_SIG, EST_NOM) values ('SP', 'SAO PAULO') matching (EST_SIG)"));
    }
    void init()
    {
        sql(QStringLiteral("delete from NOTAFISCAL"));
        sql(QStringLiteral("delete from DOCUMENTOFISCAL"));
        sql(QStringLiteral("delete from CLIENTE"));
        sql(QStringLiteral("delete from TRANSPORTADORA"));
        QFile::remove(iniLocal());
    }

    // Active issuers of type 'N' 1, 5 and 120, an inactive 7 and an 'E' 8: 5 is proposed; the
    // station's remembered code wins. With an NFC-e issuer 3 beside them, a sale to no one or to
    // a consumer identified by a CPF is proposed the NFC-e; a company customer keeps the highest code.
    void emissorProposto_data()
    {
        QTest::addColumn<QString>("lembrado");
        QTest::addColumn<bool>("comNfce");
        QTest::addColumn<QString>("cliente");
        QTest::addColumn<QString>("proposto");
        QTest::addColumn<QString>("modelo");
        QTest::newRow("nenhum lembrado") << QString() << false << QString() << "5"
                                         << "55";
        QTest::newRow("lembrado") << "1" << false << QString() << "1"
                                  << "55";
        QTest::newRow("lembrado inativo") << "7" << false << QString() << ""
                                          << "";
        QTest::newRow("venda sem cliente: a NFC-e") << QString() << true << QString() << "3"
                                                    << "65";
        QTest::newRow("venda com cliente: o maior código") << QString() << true << "11222333000181"
                                                           << "5"
                                                           << "55";
        QTest::newRow("consumidor identificado pelo CPF: a NFC-e") << QString() << true << "11144477735"
                                                                   << "3"
                                                                   << "65";
        QTest::newRow("CPF sem emissor de NFC-e: o maior código") << QString() << false << "11144477735"
                                                                  << "5"
                                                                  << "55";
        QTest::newRow("lembrado vence a NFC-e") << "1" << true << QString() << "1"
                                                << "55";
    }
    void emissorProposto()
    {
        QFETCH(QString, lembrado);
        QFETCH(bool, comNfce);
        QFETCH(QString, cliente);
        QFETCH(QString, proposto);
        QFETCH(QString, modelo);
        emissor(1, QStringLiteral("55"));
        emissor(5, QStringLiteral("55"));
        emissor(120, QStringLiteral("55"));
        emissor(7, QStringLiteral("55"), QStringLiteral("I"));
        emissor(8, QStringLiteral("55"), QStringLiteral("A"), QStringLiteral("E"));
        if (comNfce)
            emissor(3, QStringLiteral("65"));
        if (!lembrado.isEmpty())
            lembra(lembrado);
        ServicosFinalizaTeste s;
        TFrmMovVendaDocFiscalNotaFiscal d(nullptr, TTipoMovimento::tmVenda, *m_db, *TSistema::GetInstance(), s);
        if (!cliente.isEmpty()) {
            d.CBTipo->setCurrentText(cliente.size() == 11 ? QStringLiteral("CPF") : QStringLiteral("CNPJ"));
            d.EdtCliente->setText(cliente);
        }
        d.show();
        QCOMPARE(d.DBEDocFiscal->text(), proposto);
        QCOMPARE(d.mDofMod, modelo);
        QCOMPARE(d.mDofEstado, proposto.isEmpty() ? QString() : QStringLiteral("SP"));
    }

    // A sale without customer: the NF-e issuer proposes the generic consumer, the NFC-e none,
    // and the NFC-e's F12 takes the empty customer.
    void consumidorGenerico()
    {
        sql(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_MUN) values ('CPF', '00000000000', "
                           "'CONSUMIDOR', 3550308)"));
        emissor(5, QStringLiteral("55"));
        {
            ServicosFinalizaTeste s;
            TFrmMovVendaDocFiscalNotaFiscal d(nullptr, TTipoMovimento::tmVenda, *m_db, *TSistema::GetInstance(), s);
            d.show();
            QCOMPARE(d.EdtCliente->text(), QStringLiteral("00000000000"));
            QCOMPARE(d.LblCliente->text(), QStringLiteral("CONSUMIDOR"));
            QVERIFY(!d.PnlINF->isEnabled());
        }
        sql(QStringLiteral("update DOCUMENTOFISCAL set DOF_MOD = '65'"));
        ServicosFinalizaTeste s;
        TFrmMovVendaDocFiscalNotaFiscal d(nullptr, TTipoMovimento::tmVenda, *m_db, *TSistema::GetInstance(), s);
        d.ValidaNotaFiscal = true;
        d.show();
        QVERIFY(d.EdtCliente->text().isEmpty());
        QVERIFY(d.PnlINF->isEnabled());
        QVERIFY(!d.EdtTransportador->isEnabled());
        QVERIFY(d.CEValorFrete->isEnabled());
        d.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        MessageRecorder rec;
        QTest::keyClick(d.CEValorFrete, Qt::Key_F12);
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(s.configurados, QStringList{QStringLiteral("5|11222333000181|SP")});
    }

    // The confirmation's refusals, each with where the focus goes; none closes with OK.
    void confirma_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<FocoFinalizaNota>("foco");
        const auto ok = QString();
        QTest::newRow("NF-e completa") << "" << ok << FocoFinalizaNota::Nenhum;
        QTest::newRow("frete FOB com valor") << "fob"
                                             << "Frete inválido, favor escolher as opções: \r0-Emitente (CIF) "
                                                "\r3-Próprio Remetente"
                                             << FocoFinalizaNota::Frete;
        QTest::newRow("frete CIF com valor") << "cif" << ok << FocoFinalizaNota::Nenhum;
        QTest::newRow("frete próprio remetente") << "remetente" << ok << FocoFinalizaNota::Nenhum;
        QTest::newRow("sem valor de frete, FOB") << "fob0" << ok << FocoFinalizaNota::Nenhum;
        QTest::newRow("certificado A3") << "a3"
                                        << "Certificado A3 não permitido, favor verificar!" << FocoFinalizaNota::DocFiscal;
        QTest::newRow("certificado vencido")
            << "vencido"
            << "Certificado vencido ou não instalado, favor verificar!" << FocoFinalizaNota::DocFiscal;
        QTest::newRow("configuração recusada") << "semconfig" << ok << FocoFinalizaNota::DocFiscal;
        QTest::newRow("NFC-e não instalada") << "naoinstalada"
                                             << "Favor instalar a NFC-e 4.00 9!" << FocoFinalizaNota::DocFiscal;
        QTest::newRow("modelo 04") << "modelo04"
                                   << "É permitido gerar somente Nota fiscal modelo 01,02,55 ou 65"
                                   << FocoFinalizaNota::DocFiscal;
        QTest::newRow("sem cliente") << "semcliente"
                                     << "Favor informar o cliente!" << FocoFinalizaNota::Cliente;
        QTest::newRow("exterior presencial") << "exterior1" << ok << FocoFinalizaNota::Nenhum;
        QTest::newRow("exterior pela internet sem local")
            << "exterior2"
            << "Favor definir o local de embarque!" << FocoFinalizaNota::LocalEmbarque;
        QTest::newRow("exterior com UF desconhecida")
            << "exteriorUF"
            << "Favor definir a UF do local de embarque!" << FocoFinalizaNota::UFEmbarque;
        QTest::newRow("NFC-e de cliente não cadastrado")
            << "nfcecliente"
            << "Cliente não cadastrado, favor verificar!" << FocoFinalizaNota::Cliente;
        QTest::newRow("modelo 02 sem número") << "02sem"
                                              << "Favor Informar o Número da Nota Fiscal!" << FocoFinalizaNota::NumeroNF;
        QTest::newRow("modelo 02 número usado") << "02usado"
                                                << "Número da Nota Fiscal já Cadastrado!" << FocoFinalizaNota::NumeroNF;
        QTest::newRow("modelo 02 fora de venda")
            << "02semvenda"
            << "Nota Fiscal Venda a Consumidor so pode ser gerada para venda!" << FocoFinalizaNota::DocFiscal;
        QTest::newRow("modelo 02 com impressora em linha") << "02ecf" << ok << FocoFinalizaNota::DocFiscal;
        QTest::newRow("sem validação") << "semvalidacao" << ok << FocoFinalizaNota::Nenhum;
    }
    void confirma()
    {
        QFETCH(QString, caso);
        QFETCH(QString, mensagem);
        QFETCH(FocoFinalizaNota, foco);
        sql(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_MUN) values ('CNPJ', '11222333000181', "
                           "'LOJA', 3550308)"));
        sql(QStringLiteral("insert into NOTAFISCAL (NFS_COD, NFS_DOF, NFS_NRO) values (1, 2, 41)"));
        TMovVendaDocFiscalNotaFiscalRules regras(*m_db);
        ServicosFinalizaTeste s;
        ConfirmaNota d;
        d.validaNotaFiscal = caso != QLatin1String("semvalidacao");
        d.gera = true;
        d.docFiscal = QStringLiteral("5");
        d.emissor = {5, QStringLiteral("55"), QStringLiteral("SP"), QStringLiteral("11222333000181"), 0, 0};
        d.tipoCliente = QStringLiteral("CNPJ");
        d.cliente = QStringLiteral("11222333000181");
        d.frete = 1;
        d.valorFrete = 0;
        if (caso.startsWith(QLatin1String("fob")) || caso == QLatin1String("cif")
            || caso == QLatin1String("remetente")) {
            d.valorFrete = caso == QLatin1String("fob0") ? 0 : 10;
            d.frete = caso == QLatin1String("cif") ? 0 : caso == QLatin1String("remetente") ? 3 : 1;
        } else if (caso == QLatin1String("a3"))
            d.emissor.tipoCertificado = 1;
        else if (caso == QLatin1String("vencido"))
            s.vencimento = QDateTime::currentDateTime().addDays(-1);
        else if (caso == QLatin1String("semconfig"))
            s.configura = false;
        else if (caso == QLatin1String("naoinstalada")) {
            d.emissor.modelo = QStringLiteral("65");
            s.configura = false;
            s.recusaConfiguracao = QStringLiteral("Favor instalar a NFC-e 4.00 9!");
        } else if (caso == QLatin1String("modelo04"))
            d.emissor.modelo = QStringLiteral("04");
        else if (caso == QLatin1String("semcliente"))
            d.cliente.clear();
        else if (caso.startsWith(QLatin1String("exterior"))) {
            d.embarqueVisivel = true;
            d.indicador = caso == QLatin1String("exterior1") ? 0 : 1;
            d.localEmbarque = caso == QLatin1String("exteriorUF") ? QStringLiteral("PORTO") : QString();
            d.ufEmbarque = QStringLiteral("ZZ");
        } else if (caso == QLatin1String("nfcecliente")) {
            d.emissor.modelo = QStringLiteral("65");
            d.cliente = QStringLiteral("12345678909");
            d.tipoCliente = QStringLiteral("CPF");
        } else if (caso.startsWith(QLatin1String("02"))) {
            d.docFiscal = QStringLiteral("2");
            d.emissor = {2, QStringLiteral("02"), QStringLiteral("SP"), QStringLiteral("11222333000181"), 0, 0};
            d.numeroNF = caso == QLatin1String("02sem") ? QStringLiteral("0") : QStringLiteral("41");
            d.gera = caso != QLatin1String("02semvenda");
            if (caso == QLatin1String("02semvenda") || caso == QLatin1String("02ecf"))
                d.numeroNF = QStringLiteral("42");
            s.impressoraLivre = caso != QLatin1String("02ecf");
        }
        const std::optional<RecusaNota> r = regras.Confirma(d, s);
        QCOMPARE(r ? r->mensagem : QString(), mensagem);
        QCOMPARE(r ? r->foco : FocoFinalizaNota::Nenhum, foco);
        // Without the validation nothing is configured; a paper note asks the printer, others never.
        QCOMPARE(s.configurados.size(), d.validaNotaFiscal ? 1 : 0);
        if (!caso.startsWith(QLatin1String("02")))
            QCOMPARE(s.impressoraPerguntas, 0);
    }

    // Leaving the code of a model-02 issuer proposes its current number plus one; another model
    // hides the number. Without the validation, leaving the code clears the model.
    void numeroModelo02()
    {
        emissor(2, QStringLiteral("02"), QStringLiteral("A"), QStringLiteral("N"), 0, 41);
        emissor(5, QStringLiteral("55"));
        ServicosFinalizaTeste s;
        TFrmMovVendaDocFiscalNotaFiscal d(nullptr, TTipoMovimento::tmVenda, *m_db, *TSistema::GetInstance(), s);
        d.ValidaNotaFiscal = true;
        d.show();
        QCOMPARE(d.DBEDocFiscal->text(), QStringLiteral("5"));
        d.DBEDocFiscal->setText(QStringLiteral("2"));
        d.DBEDocFiscalExit();
        QCOMPARE(d.mDofMod, QStringLiteral("02"));
        QVERIFY(d.PnlNumeroNF->isVisible());
        QCOMPARE(d.DBENumeroNF->text(), QStringLiteral("42"));
        d.DBEDocFiscal->setText(QStringLiteral("5"));
        d.DBEDocFiscalExit();
        QVERIFY(!d.PnlNumeroNF->isVisible());
        QVERIFY(d.DBENumeroNF->text().isEmpty());
        d.ValidaNotaFiscal = false;
        d.DBEDocFiscalExit();
        QVERIFY(d.mDofMod.isEmpty());
        QCOMPARE(d.mTipo, 99);
    }

    // The plate takes letters and digits only, in upper case; the consumer's number must be a
    // CPF or CNPJ and is written formatted; a state must be registered.
    void camposDigitados()
    {
        emissor(5, QStringLiteral("65"));
        ServicosFinalizaTeste s;
        TFrmMovVendaDocFiscalNotaFiscal d(nullptr, TTipoMovimento::tmVenda, *m_db, *TSistema::GetInstance(), s);
        d.show();
        d.EdtPlaca->setEnabled(true);
        d.EdtPlaca->setFocus();
        QTest::keyClicks(d.EdtPlaca, QStringLiteral("abc-1 d23"));
        QCOMPARE(d.EdtPlaca->text(), QStringLiteral("ABC1D23"));
        MessageRecorder rec;
        d.EdtINF->setText(QStringLiteral("123"));
        d.EdtINFExit();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("CPF/CNPJ inválido, favor verificar!")});
        QVERIFY(d.EdtINF->text().isEmpty());
        rec.clear();
        d.EdtINF->setText(QStringLiteral("12345678900"));
        d.EdtINFExit();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("CPF Incorreto. Favor Verificar !")});
        QVERIFY(d.EdtINF->text().isEmpty());
        rec.clear();
        d.EdtINF->setText(QStringLiteral("12345678909"));
        d.EdtINFExit();
        QVERIFY(rec.texts().isEmpty());
        QCOMPARE(d.EdtINF->text(), QStringLiteral("123.456.789-09"));
        d.EdtPlacaUF->setText(QStringLiteral("ZZ"));
        d.UFExit(d.EdtPlacaUF);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("UF Inválida, Favor Verificar!")});
        rec.clear();
        d.EdtPlacaUF->setText(QStringLiteral("SP"));
        d.UFExit(d.EdtPlacaUF);
        QVERIFY(rec.texts().isEmpty());
    }
};

PDV_TEST_MAIN(TstMovVendaDocFiscalNotaFiscal)
#include "tst_movvendadocfiscalnotafiscal.moc"
