// "Vendas Identificadas pelo CPF/CNPJ": the Z file's lines, the period's checks, which notes
// count, the signed file in the PAF folder, and the screen's refusals.
#include <fiscal/ecf/movvendascnpj.h>
#include <fiscal/ecf/movvendascnpj_rules.h>
#include <fiscal/paf/dm_arquivoauxiliar.h>
#include <fiscal/paf/pdvead.h>
#include <fiscal/paf/pdvpaf.h>

#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/sistema.h>
#include <platform/ecf/ecfemulator.h>
#include <tests/support/sqlteste.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <tests/support/testmain.h>

class TstMovVendasCnpj : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TFrmDM> m_dm;
    TPdvEAD m_ead;
    QByteArray m_privada;

    void sql(const QString &texto) { TestSupport::executaSql(m_dm->Conexao(), texto); }
    // One note: issuer document, buyer, state, issue date and total.
    void nota(int cod, int dof, const QString &comprador, const char *sts, const char *data, double total)
    {
        sql(QStringLiteral("insert into NOTAFISCAL (NFS_COD, NFS_DOF, NFS_NRO, NFS_DOP, NFS_STS, NFS_DTE, NFS_INC, "
                           "NFS_TON) values (%1, %2, %1, 'S', '%3', '%4', %5, %6)")
                .arg(cod)
                .arg(dof)
                .arg(QLatin1String(sts), QLatin1String(data),
                     comprador.isNull() ? QStringLiteral("null") : QLatin1Char('\'') + comprador + QLatin1Char('\''))
                .arg(total));
    }
    static TArquivoAuxiliar auxiliar()
    {
        TArquivoAuxiliar a;
        a.CNPJZelto = QStringLiteral("11.222.333/0001-81");
        a.IncricaoEstadualZelto = QStringLiteral("ISENTO");
        a.UFZelto = QStringLiteral("SC");
        a.RazaoSocialZelto = QStringLiteral("Desenvolvimento de Programas Ltda");
        a.Aplicativo = QStringLiteral("Vezidazozo");
        a.Versao = QStringLiteral("25.013");
        return a;
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/vcnpj-XXXXXX"));
        QString erro;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(m_dir->filePath(QStringLiteral("pdv.fdb")), &erro),
                 qPrintable(erro));
        if (m_privada.isEmpty())
            m_privada = TPdvEAD::GerarChavePrivada(1024);
        m_ead.OnGetChavePrivada = [this](QByteArray &c) { c = m_privada; };
        m_ead.OnGetChavePublica = [this](QByteArray &c) { c = TPdvEAD::ChavePublicaDe(m_privada); };
        TFrmDMFactories &f = TFrmDM::Factories();
        f = TFrmDMFactories();
        const QString memoria = m_dir->filePath(QStringLiteral("ecf"));
        f.ecf = [memoria]() -> std::unique_ptr<TPdvECF> {
            return std::make_unique<EcfEmulator>(TPdvECFModelo::ecfBematech, memoria);
        };
        f.pdvEAD = [this]() -> std::shared_ptr<EadComponent> {
            auto e = std::make_shared<TPdvEAD>();
            e->OnGetChavePrivada = m_ead.OnGetChavePrivada;
            e->OnGetChavePublica = m_ead.OnGetChavePublica;
            return e;
        };
        f.pdvPAF = [](const PafWriterSettings &) -> std::shared_ptr<PafWriterComponent> {
            return std::make_shared<TPdvPAF>();
        };
        m_dm = std::make_unique<TFrmDM>(*TSistema::GetInstance());
        m_dm->Conectar(m_dir->filePath(QStringLiteral("pdv.fdb")));
        m_dm->SetArquivoAuxiliar(std::make_shared<TArquivoAuxiliar>(auxiliar()));
        auto filial = std::make_shared<TInformacaoFilial>();
        filial->CNPJFilial = QStringLiteral("11222333000181");
        filial->RazaoSocial = QStringLiteral("Confecção Maré Ltda");
        filial->UF = QStringLiteral("SC");
        m_dm->SetInfFilial(filial);
        sql(QStringLiteral("insert into DOCUMENTOFISCAL (DOF_COD, DOF_MOD, DOF_SER, DOF_INF) values (1, '65', '1', "
                           "'11222333000181')"));
        sql(QStringLiteral("insert into DOCUMENTOFISCAL (DOF_COD, DOF_MOD, DOF_SER, DOF_INF) values (2, '55', '1', "
                           "'11222333000181')"));
    }
    void cleanup()
    {
        m_dm.reset();
        TFrmDM::Factories() = TFrmDMFactories();
        m_dir.reset();
    }

    void linhasDoArquivoZ()
    {
        TPdvPAF paf;
        paf.SetLayout(TPdvPAF::TLayout::lpPAFNFCe);
        QStringList erros;
        paf.OnError = [&](const QString &m) { erros << m; };
        paf.RegistroZ1.CNPJ = QStringLiteral("11.222.333/0001-81");
        paf.RegistroZ1.IE = QStringLiteral("ISENTO");
        paf.RegistroZ1.RAZAOSOCIAL = QStringLiteral("Confecção Maré");
        paf.RegistroZ2.CNPJ = QStringLiteral("11222333000181");
        paf.RegistroZ2.IE = QStringLiteral("12 34");
        paf.RegistroZ3.LAUDO = QStringLiteral("LAUDO01");
        paf.RegistroZ3.NOME = QStringLiteral("São Programa");
        paf.RegistroZ3.VERSAO = QStringLiteral("v1");
        const QDateTime agora(QDate(2024, 4, 2), QTime(9, 8, 7));

        // No buyer: Z1, Z2, Z3 and a Z9 counting nothing.
        QStringList l = paf.LinhasZ(agora);
        QCOMPARE(l.size(), 4);
        QCOMPARE(l.at(0), QStringLiteral("Z111222333000181ISENTO                      ") +
                              QStringLiteral("CONFECCAO MARE").leftJustified(50, QLatin1Char(' ')));
        QCOMPARE(l.at(0).size(), 94);
        // The blank inside an IE stays.
        QCOMPARE(l.at(1).mid(16, 14), QStringLiteral("12 34         "));
        // The NFC-e layout has no report number; the accented letter is kept, a to z made capitals.
        QCOMPARE(l.at(2), QStringLiteral("Z3") + QStringLiteral("SãO PROGRAMA").leftJustified(50, QLatin1Char(' ')) +
                              QStringLiteral("V1        "));
        QCOMPARE(l.at(3), QStringLiteral("Z911222333000181") + QStringLiteral("12 34").leftJustified(14, QLatin1Char(' ')) +
                              QStringLiteral("000000"));

        // Two buyers, one without a document: both written, the empty one as zeros and reported.
        erros.clear();
        TPdvPAFZ4 &a = paf.RegistroZ4.New();
        a.CPF_CNPJ = QStringLiteral("529.982.247-25");
        a.VL_TOTAL_VENDAS = Currency::fromDouble(1234.5);
        a.DATA_INI = QDate(2024, 2, 1);
        a.DATA_FIM = QDate(2024, 2, 29);
        TPdvPAFZ4 &b = paf.RegistroZ4.New();
        b.VL_TOTAL_VENDAS = Currency::fromDouble(10);
        b.DATA_INI = a.DATA_INI;
        b.DATA_FIM = a.DATA_FIM;
        l = paf.LinhasZ(agora);
        QCOMPARE(l.size(), 6);
        QCOMPARE(l.at(3), QStringLiteral("Z4000529982247250000000000000000000000123450000000000000002024020120240229"
                                         "20240402090807"));
        QCOMPARE(l.at(3).size(), 88);
        QVERIFY(l.at(4).startsWith(QStringLiteral("Z400000000000000")));
        QCOMPARE(l.at(4).right(14), l.at(3).right(14));
        QVERIFY(l.at(5).endsWith(QStringLiteral("000002")));
        QCOMPARE(erros.filter(QStringLiteral("(Z4)")).size(), 1);
        QVERIFY(erros.filter(QStringLiteral("(Z4)")).first().contains(QStringLiteral("\"\"")));

        // The PAF-ECF layout carries the report number in Z3.
        // Changing the layout empties the registers.
        paf.SetLayout(TPdvPAF::TLayout::lpPAFECF);
        QCOMPARE(paf.RegistroZ4.Count(), 0);
        paf.RegistroZ3.LAUDO = QStringLiteral("laudo01");
        paf.RegistroZ3.NOME = QStringLiteral("São Programa");
        QVERIFY(paf.LinhasZ(agora).at(2).startsWith(QStringLiteral("Z3LAUDO01   SãO")));
    }

    void periodo_data()
    {
        QTest::addColumn<QString>("inicial");
        QTest::addColumn<QString>("final_");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<int>("foco");
        QTest::addColumn<QDate>("de");
        QTest::addColumn<QDate>("ate");
        QTest::newRow("sem mês inicial") << "  /    " << "03/2024" << "Favor informar o mês inicial!" << 0 << QDate() << QDate();
        QTest::newRow("sem mês final") << "01/2024" << "  /    " << "Favor informar o mês final!" << 1 << QDate() << QDate();
        QTest::newRow("final antes do inicial") << "03/2024" << "01/2024" << "Período inválido, favor verificar!" << 0
                                                << QDate() << QDate();
        QTest::newRow("fevereiro bissexto") << "02/2024" << "02/2024" << "" << 0 << QDate(2024, 2, 1) << QDate(2024, 2, 29);
        QTest::newRow("trimestre") << "01/2024" << "03/2024" << "" << 0 << QDate(2024, 1, 1) << QDate(2024, 3, 31);
    }
    void periodo()
    {
        QFETCH(QString, inicial);
        QFETCH(QString, final_);
        QFETCH(QString, mensagem);
        QFETCH(int, foco);
        QFETCH(QDate, de);
        QFETCH(QDate, ate);
        VendasCpfCnpj::Campo campo = VendasCpfCnpj::MesInicial;
        const Result<PeriodoMeses> r = VendasCpfCnpj::ValidaPeriodo(inicial, final_, &campo);
        QCOMPARE(r.message(), mensagem);
        if (mensagem.isEmpty()) {
            QCOMPARE(r->inicial, de);
            QCOMPARE(r->final_, ate);
        } else {
            QCOMPARE(int(campo), foco);
        }
    }

    // Only authorised exit NFC-e notes with a buyer inside the period count, one total per
    // buyer; the file is named after the months, lies in the folder given and is signed.
    void totaisEArquivoAssinado()
    {
        nota(1, 1, QStringLiteral("52998224725"), "3", "2024-01-10", 100);
        nota(2, 1, QStringLiteral("52998224725"), "3", "2024-03-31", 50.25);
        nota(3, 1, QStringLiteral("11222333000181"), "4", "2024-02-15", 30);
        nota(4, 1, QStringLiteral("52998224725"), "2", "2024-02-15", 999);  // rejected
        nota(5, 1, QStringLiteral("52998224725"), "6", "2024-02-15", 999);  // denied
        nota(6, 2, QStringLiteral("52998224725"), "3", "2024-02-15", 999);  // NF-e
        nota(7, 1, QString(), "3", "2024-02-15", 999);                      // no buyer
        nota(8, 1, QStringLiteral("  "), "3", "2024-02-15", 999);           // blank buyer
        nota(9, 1, QStringLiteral("52998224725"), "3", "2024-04-01", 999);  // after the period
        const PeriodoMeses p = VendasCpfCnpj::ValidaPeriodo(QStringLiteral("01/2024"), QStringLiteral("03/2024")).value();
        QList<TotalComprador> t = VendasCpfCnpj::Totais(m_dm->Conexao(), p, QString());
        std::sort(t.begin(), t.end(), [](const auto &a, const auto &b) { return a.documento < b.documento; });
        QCOMPARE(t.size(), 2);
        QCOMPARE(t.at(0).documento, QStringLiteral("11222333000181"));
        QCOMPARE(t.at(0).total, Currency::fromDouble(30));
        QCOMPARE(t.at(1).total, Currency::fromDouble(150.25));
        // The customer selection narrows the buyers.
        const QList<TotalComprador> so = VendasCpfCnpj::Totais(
            m_dm->Conexao(), p, VendasCpfCnpj::CondicaoSelecao(QStringLiteral("'11222333000181'")));
        QCOMPARE(so.size(), 1);

        const QString nome = VendasCpfCnpj::NomeArquivo(QStringLiteral("01/2024"), QStringLiteral("03/2024"));
        QCOMPARE(nome, QStringLiteral("Vendas Identificadas pelo CPF-CNPJ 012024-032024.txt"));
        auto &paf = dynamic_cast<TPdvPAF &>(*m_dm->PdvPAF());
        const QString pasta = m_dir->filePath(QStringLiteral("paf"));
        const QString arquivo =
            VendasCpfCnpj::Grava(paf, *m_dm->ECF(), *m_dm->pInfFilial(), *m_dm->pArquivoAuxiliar(), t, p, pasta, nome);
        QCOMPARE(QFileInfo(arquivo).absolutePath(), QFileInfo(pasta).absoluteFilePath());
        QVERIFY(m_ead.VerificarEADArquivo(arquivo));
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList l = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
        QCOMPARE(l.size(), 7);
        QVERIFY(l.at(0).startsWith(QStringLiteral("Z111222333000181")));
        QVERIFY(l.at(0).contains(QStringLiteral("CONFECCAO MARE LTDA")));
        QVERIFY(l.at(1).contains(QStringLiteral("DESENVOLVIMENTO DE PROGRAMAS LTDA")));
        QCOMPARE(l.at(2).left(22), QStringLiteral("Z3VEZIDAZOZO          "));
        QCOMPARE(l.at(3).mid(30, 44), QStringLiteral("000000000030000000000000000020240101") + QStringLiteral("20240331"));
        QVERIFY(l.at(5).startsWith(QStringLiteral("Z911222333000181")) && l.at(5).endsWith(QStringLiteral("000002")));
        QVERIFY(l.at(6).startsWith(QStringLiteral("EAD")));
        // The writer is empty for the next file.
        QCOMPARE(paf.RegistroZ4.Count(), 0);
    }

    void telaRecusaPeriodoESemDados_data()
    {
        QTest::addColumn<QString>("inicial");
        QTest::addColumn<QString>("final_");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("foco");
        QTest::newRow("período inválido") << "03/2024" << "01/2024" << "Período inválido, favor verificar!" << "EdtInicial";
        QTest::newRow("sem mês final") << "03/2024" << "" << "Favor informar o mês final!" << "EdtFinal";
        QTest::newRow("sem dados") << "01/2020" << "12/2020" << "Sem dados para os filtros informados!" << "EdtInicial";
    }
    void telaRecusaPeriodoESemDados()
    {
        QFETCH(QString, inicial);
        QFETCH(QString, final_);
        QFETCH(QString, mensagem);
        QFETCH(QString, foco);
        nota(1, 1, QStringLiteral("52998224725"), "3", "2024-01-10", 100);
        MessageRecorder rec;
        TFrmMovVendasCNPJ tela(nullptr, *m_dm);
        tela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tela));
        QCOMPARE(tela.EdtInicial->text(), QDate::currentDate().toString(QStringLiteral("MM/yyyy")));
        tela.EdtInicial->setText(inicial);
        tela.EdtFinal->setText(final_);
        QTest::keyClick(&tela, Qt::Key_F8);
        QCOMPARE(rec.texts(), QStringList{mensagem});
        QVERIFY(tela.isVisible());
        QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), foco);
        QVERIFY(tela.mArquivo.isEmpty());
    }

    void telaGeraENomeiaArquivo()
    {
        nota(1, 1, QStringLiteral("52998224725"), "3", "2024-01-10", 100);
        MessageRecorder rec;
        TFrmMovVendasCNPJ tela(nullptr, *m_dm);
        tela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tela));
        tela.EdtInicial->setText(QStringLiteral("01/2024"));
        tela.EdtFinal->setText(QStringLiteral("03/2024"));
        QTest::keyClick(&tela, Qt::Key_F8);
        const QString arquivo = tela.mArquivo;
        const auto apaga = qScopeGuard([&] { QFile::remove(arquivo); });
        QCOMPARE(QFileInfo(arquivo).fileName(), QStringLiteral("Vendas Identificadas pelo CPF-CNPJ 012024-032024.txt"));
        QCOMPARE(QFileInfo(arquivo).absolutePath() + QLatin1Char('/'),
                 QDir::fromNativeSeparators(PafAuxiliaryFile::DiretorioPAFECF(*TSistema::GetInstance())));
        QVERIFY(m_ead.VerificarEADArquivo(arquivo));
        QCOMPARE(rec.texts().size(), 1);
        QVERIFY(rec.texts().first().startsWith(QStringLiteral("Arquivo de Vendas Identificadas pelo CPF/CNPJ gerado com sucesso!\rArquivo Gerado em: ")));
        QVERIFY(!tela.isVisible());
    }
};

PDV_TEST_MAIN(TstMovVendasCnpj)
#include "tst_movvendascnpj.moc"
