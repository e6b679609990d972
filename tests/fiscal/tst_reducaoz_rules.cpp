// The Z reduction of the fiscal menu: the rows written around the printer's Z, the rollback of a
// failed Z and the question of a day without sales.
#include <fiscal/ecf/reducaoz_rules.h>
#include <fiscal/paf/dm_arquivoauxiliar.h>
#include <fiscal/paf/dm_relatoriospaf.h>

#include <core/clientdataset.h>
#include <core/fbdatabase.h>
#include <core/scrambler.h>
#include <core/transactionguard.h>
#include <platform/ecf/ecfemulator.h>
#include <tests/support/sqlteste.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>

namespace {

const QString ChaveReducaoZ = QStringLiteral("7H2Q9ZK4WD1RM8XB");

// The frame's side: the register file asked for, and whether the rows were already committed then.
class VisaoReducaoZ : public ReducaoZRules::TVisao {
public:
    explicit VisaoReducaoZ(FbDatabase &db) : m_db(db) {}
    bool GeraRegistrosPAFECF(const QString &Selecao, const QDate &DTI, const QDate &DTF) override
    {
        pedidos << QStringLiteral("%1|%2|%3").arg(Selecao, DTI.toString(Qt::ISODate), DTF.toString(Qt::ISODate));
        FbTransaction t(m_db);
        FbStatement st(t, QStringLiteral("select count(*) from RELATORIOR02"));
        st.execute();
        st.next();
        r02Visiveis = st.value(0).toInt();
        return true;
    }
    void AtualizaEstado() override { ++estados; }

    QStringList pedidos;
    int r02Visiveis = -1;
    int estados = 0;

private:
    FbDatabase &m_db;
};

} // namespace

class TstReducaoZRules : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FbDatabase> m_db;
    std::unique_ptr<FbTransaction> m_tr;
    std::unique_ptr<EcfEmulator> m_ecf;
    std::unique_ptr<TClientDataSet> m_prop;
    std::unique_ptr<PafAuxiliaryFile> m_aux;
    TArquivoAuxiliar m_registro;
    QString m_serie;

    QVariant valor(const QString &texto) { return TestSupport::valorSql(*m_db, texto); }
    void sql(const QString &texto, const QVariantList &params = {}) { TestSupport::executaSql(*m_db, texto, params); }
    int numero(const QString &t) { return t.trimmed().toInt(); }
    void vendaNaImpressora()
    {
        m_ecf->AbreCupom();
        m_ecf->VendeItem(QStringLiteral("1"), QStringLiteral("CALCA"), QStringLiteral("FF"), 1, 50);
        m_ecf->SubtotalizaCupom();
        m_ecf->EfetuaPagamento(QStringLiteral("01"), 50);
        m_ecf->FechaCupom();
    }
    void criaArquivoAuxiliar(const QString &serie = {})
    {
        const QString aax = m_dir->filePath(QStringLiteral("ArquivoAuxiliar.aax"));
        QFile::remove(aax);
        QCOMPARE(CriaArquivoAuxiliar(aax, ChaveReducaoZ, *m_ecf, QCoreApplication::applicationFilePath(),
                                     QStringLiteral("25.013.35"), QStringLiteral("LAUDO1")),
                 QString());
        m_aux = std::make_unique<PafAuxiliaryFile>(aax, m_dir->filePath(QStringLiteral("ViduRID_PAF_ECF.ini")));
        m_aux->setChave(ChaveReducaoZ);
        m_aux->setEcf(m_ecf.get());
        m_aux->setPropriedade(m_prop.get());
        if (!serie.isEmpty()) {
            // The file of another printer.
            QStringList linhas;
            QFile f(aax);
            QVERIFY(f.open(QIODevice::ReadOnly));
            linhas = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
            f.close();
            for (int i = 1; i <= linhas.size(); ++i) {
                TArquivoAuxiliar r;
                if (r.lineField(i) == &r.NumeroSerie)
                    linhas[i - 1] = EmbaralhaTexto(serie, ChaveReducaoZ, 0, 1);
            }
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(linhas.join(QStringLiteral("\r\n")).toLatin1());
        }
    }
    bool executa(VisaoReducaoZ &visao)
    {
        ReducaoZRules z(*m_tr, *m_ecf, *m_aux, m_registro, 0, visao);
        return z.MenRZClick();
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/rz-XXXXXX"));
        const QString banco = m_dir->filePath(QStringLiteral("pdv.fdb"));
        QString erro;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(banco, &erro), qPrintable(erro));
        m_db = std::make_unique<FbDatabase>();
        FbConnectParams p;
        p.database = banco;
        m_db->attach(p);
        m_tr = std::make_unique<FbTransaction>(*m_db, false);
        m_ecf = std::make_unique<EcfEmulator>(TPdvECFModelo::ecfBematech, m_dir->filePath(QStringLiteral("ecf")));
        m_ecf->setClock(QDateTime::currentDateTime(), false);
        m_ecf->Ativar();
        m_prop = std::make_unique<TClientDataSet>();
        m_prop->AddField(QStringLiteral("PRS_NFCE"), ftString, 1);
        m_prop->CreateDataSet();
        m_prop->Append();
        m_prop->FieldByName(QStringLiteral("PRS_NFCE"))->SetAsString(QStringLiteral("N"));
        m_prop->Post();
        m_serie = m_ecf->NumSerie().left(20);
        // Today's period is open on the printer.
        PafRegisters(*m_tr, *m_ecf, m_serie).RelatorioR01(1);
        vendaNaImpressora();
        criaArquivoAuxiliar();
    }
    void cleanup()
    {
        m_aux.reset();
        m_tr.reset();
        m_db.reset();
        m_ecf.reset();
        m_dir.reset();
    }

    void reducaoGravaOsRegistrosECriaOArquivoDoPeriodo()
    {
        sql(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_DTE) values (1, 1, ?)"), {QDate::currentDate()});
        const int crz = numero(m_ecf->NumCRZ());
        const int coo = numero(m_ecf->NumCupom());
        m_ecf->SetTimeOut(7);
        MessageRecorder rec;
        rec.setDefaultReply(MessageReply::Yes);
        VisaoReducaoZ visao(*m_db);
        QVERIFY(executa(visao));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Deseja imprimir a Redução Z (RZ)?")});
        QCOMPARE(valor(QStringLiteral("select R02_CRZ from RELATORIOR02")).toInt(), crz + 1);
        QCOMPARE(valor(QStringLiteral("select R02_COO from RELATORIOR02")).toInt(), coo + 1);
        QVERIFY(valor(QStringLiteral("select count(*) from RELATORIOR03")).toInt() > 0);
        QCOMPARE(valor(QStringLiteral("select R01_DTF from RELATORIOR01")).toDate(), QDate::currentDate());
        QCOMPARE(numero(m_ecf->NumCRZ()), crz + 1);
        QCOMPARE(m_ecf->TimeOut(), 7);
        // The file of the closed period, asked for once the rows were committed.
        const QString hoje = QDate::currentDate().toString(Qt::ISODate);
        QCOMPARE(visao.pedidos, QStringList{QStringLiteral("|%1|%1").arg(hoje)});
        QCOMPARE(visao.r02Visiveis, 1);
        QCOMPARE(visao.estados, 1);
        QVERIFY(!m_tr->isActive());
    }

    void falhaDaImpressoraNaoDeixaNada()
    {
        sql(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_DTE) values (1, 1, ?)"), {QDate::currentDate()});
        m_ecf->SetTimeOut(7);
        m_ecf->failCommand(QStringLiteral("ReducaoZ"), QStringLiteral("Erro de comunicação"));
        MessageRecorder rec;
        rec.setDefaultReply(MessageReply::Yes);
        VisaoReducaoZ visao(*m_db);
        QVERIFY_THROWS_EXCEPTION(std::exception, executa(visao));
        QCOMPARE(valor(QStringLiteral("select count(*) from RELATORIOR02")).toInt(), 0);
        QCOMPARE(valor(QStringLiteral("select count(*) from RELATORIOR03")).toInt(), 0);
        QVERIFY(valor(QStringLiteral("select R01_DTF from RELATORIOR01")).isNull());
        QCOMPARE(m_ecf->TimeOut(), 7);
        QVERIFY(visao.pedidos.isEmpty());
        QVERIFY(!m_tr->isActive());
    }

    void diaSemVendaPergunta_data()
    {
        QTest::addColumn<int>("resposta");
        QTest::addColumn<bool>("imprime");
        QTest::newRow("não") << int(MessageReply::No) << false;
        QTest::newRow("sim") << int(MessageReply::Yes) << true;
    }
    void diaSemVendaPergunta()
    {
        QFETCH(int, resposta);
        QFETCH(bool, imprime);
        const int crz = numero(m_ecf->NumCRZ());
        MessageRecorder rec;
        rec.queueReply(MessageReply(resposta));
        rec.setDefaultReply(MessageReply::Yes);
        VisaoReducaoZ visao(*m_db);
        QCOMPARE(executa(visao), imprime);
        QCOMPARE(rec.texts().value(0), QStringLiteral("Nenhuma movimentação referente ao dia ")
                                           + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))
                                           + QStringLiteral(", deseja continuar?"));
        QCOMPARE(numero(m_ecf->NumCRZ()), imprime ? crz + 1 : crz);
    }

    void outraImpressoraNaoReduz()
    {
        criaArquivoAuxiliar(QStringLiteral("XX000000000000000001"));
        const int crz = numero(m_ecf->NumCRZ());
        MessageRecorder rec;
        rec.setDefaultReply(MessageReply::Yes);
        VisaoReducaoZ visao(*m_db);
        QVERIFY(!executa(visao));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Número de série cadastrado não confere com o ECF.")});
        QCOMPARE(numero(m_ecf->NumCRZ()), crz);
    }

    // A Z printed without its rows (the program stopped before the commit) is recorded at the
    // next start or before the next Z, once.
    void ultimaReducaoPerdidaEGravada()
    {
        const int crz = numero(m_ecf->NumCRZ());
        m_ecf->ReducaoZ(QDateTime::currentDateTime());
        PafRegisters r(*m_tr, *m_ecf, m_serie);
        QVERIFY(r.GravaUltimaReducaoZ());
        QCOMPARE(valor(QStringLiteral("select R02_CRZ from RELATORIOR02")).toInt(), crz + 1);
        QVERIFY(valor(QStringLiteral("select count(*) from RELATORIOR03")).toInt() > 0);
        QVERIFY(!valor(QStringLiteral("select R01_DTF from RELATORIOR01")).isNull());
        QVERIFY(!r.GravaUltimaReducaoZ());
        QCOMPARE(valor(QStringLiteral("select count(*) from RELATORIOR02")).toInt(), 1);
    }
};

PDV_TEST_MAIN(TstReducaoZRules)
#include "tst_reducaoz_rules.moc"
