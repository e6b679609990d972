// Ringing up items on a copy of the upgraded database with the emulated fiscal printer: code
// look-up, the coupon opened by the first item, each item sold with its R05 row and grand total,
// and an item whose store fails cancelled on the printer.
#include <sale/movvenda_itens.h>
#include <sale/movvenda_rules.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/scrambler.h>
#include <core/transactionguard.h>
#include <fiscal/dm_arquivoauxiliar.h>
#include <fiscal/dm_ecf.h>
#include <platform/ecf/ecfemulator.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/tempdatabase.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

namespace {

const QString Chave = QStringLiteral("5F0K8RZ2WD7QM1XA");
const QString Serie = QStringLiteral("EM010000000000000001");

} // namespace

class TstMovVendaItens : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_roots;
    std::unique_ptr<TFrmDM> m_dm;
    EcfEmulator *m_ecf = nullptr;
    std::unique_ptr<EcfStation> m_estacao;
    std::unique_ptr<PafAuxiliaryFile> m_aux;
    std::unique_ptr<TMovVendaRules> m_venda;
    std::unique_ptr<TMovVendaItens> m_itens;
    QStringList m_avisos;

    QString dir(const char *nome) const { return m_roots->filePath(QString::fromLatin1(nome)); }

    void exec(const QString &sql, const QVariantList &params = {})
    {
        TransactionGuard g(m_dm->Conexao());
        FbStatement st(g.transaction(), sql);
        for (int i = 0; i < params.size(); ++i)
            st.setParam(i, params.at(i));
        st.execute();
        g.commit();
    }
    QVariant valor(const QString &sql)
    {
        FbTransaction t(m_dm->Conexao());
        FbStatement st(t, sql);
        st.execute();
        return st.next() ? st.value(0) : QVariant();
    }
    void setProp(const QString &campo, const QString &v)
    {
        TClientDataSet &p = m_dm->QryPropriedade();
        p.Edit();
        p.FieldByName(campo)->SetAsString(v);
        p.Post();
    }
    void escreveAuxiliar(const QString &grandeTotal)
    {
        QFile f(dir("ArquivoAuxiliar.aax"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (int i = 1; i <= 25; ++i) {
            const QString v = i == 20 ? Serie : i == 21 ? grandeTotal : QStringLiteral("valor %1").arg(i);
            f.write((EmbaralhaTexto(v, Chave, 0, 1) + QStringLiteral("\r\n")).toLatin1());
        }
    }

private slots:
    void initTestCase() { TestSupport::useTestLockFolder(); }

    void init()
    {
        m_roots = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/itens-XXXXXX"));
        for (const char *raiz : {"data", "user", "docs", "program"}) {
            QDir().mkpath(dir(raiz));
            qputenv(QByteArray("PDV_") + QByteArray(raiz).toUpper() + "_ROOT", QFile::encodeName(dir(raiz)));
        }
        qputenv("PDV_DOCUMENTS_ROOT", QFile::encodeName(dir("docs")));
        const QString banco = dir("pdv.fdb");
        QString erro;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(banco, &erro), qPrintable(erro));

        TFrmDMFactories &f = TFrmDM::Factories();
        f = TFrmDMFactories();
        const QString memoria = dir("ecf");
        f.ecf = [this, memoria]() -> std::unique_ptr<TPdvECF> {
            auto e = std::make_unique<EcfEmulator>(TPdvECFModelo::ecfBematech, memoria);
            m_ecf = e.get();
            return e;
        };
        m_dm = std::make_unique<TFrmDM>();
        m_dm->Conectar(banco);
        TClientDataSet &p = m_dm->QryPropriedade();
        p.Close();
        for (const char *c : {"PRS_NFCE", "PRS_DCS", "PRS_DMD", "PRS_OFF", "PRS_CUNI", "PRS_BMPI", "PRS_PPDT",
                              "PRS_OCV", "PRS_VQE", "PRS_RFID", "PRS_TPTA", "PRS_UPV", "PRS_UPA", "PRS_DVL", "PRS_COD", "PRS_PDSL"})
            if (!p.FindField(QString::fromLatin1(c)))
                p.AddField(QString::fromLatin1(c), ftString, 10);
        p.CreateDataSet();
        p.Append();
        p.Post();
        setProp(QStringLiteral("PRS_NFCE"), QStringLiteral("N"));
        setProp(QStringLiteral("PRS_DCS"), QStringLiteral("6"));
        setProp(QStringLiteral("PRS_DVL"), QStringLiteral("1"));
        setProp(QStringLiteral("PRS_VQE"), QStringLiteral("S"));
        setProp(QStringLiteral("PRS_COD"), QStringLiteral("1"));
        setProp(QStringLiteral("PRS_TPTA"), QStringLiteral("S"));
        setProp(QStringLiteral("PRS_UPV"), QStringLiteral("S"));

        m_ecf->Ativar();
        m_ecf->ProgramaAliquota(7, u'T');

        escreveAuxiliar(QStringLiteral("0"));
        m_aux = std::make_unique<PafAuxiliaryFile>(dir("ArquivoAuxiliar.aax"), dir("ViduRID_PAF_ECF.ini"));
        m_aux->setChave(Chave);
        m_aux->setEcf(m_ecf);
        m_aux->setPropriedade(&p);
        m_dm->SetArquivoAuxiliar(std::make_shared<TArquivoAuxiliar>(m_aux->ArquivoAuxiliar(1, Currency())));
        m_aux->setDestino(m_dm->pArquivoAuxiliar());
        m_estacao = std::make_unique<EcfStation>(*m_ecf, dir("ViduRID_PAF_ECF.ini"));
        m_estacao->setPropriedade(&p);

        const QDate hoje = QDate::currentDate();
        exec(QStringLiteral("insert into CAIXA (CXA_DTA, CXA_PER, CXA_FUN, CXA_DHA) values (?, 1, 1, ?)"),
             {hoje, QDateTime(hoje, QTime(0, 0, 1))});
        m_dm->CDSCaixa().Open();
        exec(QStringLiteral("insert into GRADE (GRD_COD, GRD_NOM, GRD_G01, GRD_G02, GRD_G03) values (1, 'PMG', 'P', 'M', 'G')"));
        exec(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_TRI, PRO_ICM, PRO_VLR, PRO_QTD, PRO_UND) "
                            "values (10, '000012', 'MEIA SOQUETE', 'S', 0, 15.50, 10, 'PR')"));
        exec(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_TRI, PRO_ICM, PRO_VLR, PRO_QTD, PRO_UND, "
                            "PRO_GRD, PRO_G01, PRO_G02, PRO_G03, PRO_Q02, PRO_Q03) "
                            "values (1234, '001234', 'CAMISA POLO', 'T', 7, 80, 8, 'UN', 1, 'P', 'M', 'G', 3, 5)"));
        for (auto [cod, tam] : std::initializer_list<std::pair<const char *, int>>{
                 {"7891000000001", 0}, {"7891000000002", 15}, {"7891000000003", 2}})
            exec(QStringLiteral("insert into CODIGOBARRAS (CBA_COD, CBA_PRO, CBA_TAM, CBA_TIP) values (?, 1234, ?, 'N')"),
                 {QString::fromLatin1(cod), tam});

        m_venda = std::make_unique<TMovVendaRules>(*m_dm, *m_estacao);
        m_venda->Carrega();
        m_itens = std::make_unique<TMovVendaItens>(*m_dm, *m_estacao, *m_aux, *m_venda);
        m_itens->Liga();
        m_avisos.clear();
        m_itens->AvisoProduto = [this](const QString &m) { m_avisos << m; };
    }

    void cleanup()
    {
        m_itens.reset();
        m_venda.reset();
        m_estacao.reset();
        m_aux.reset();
        m_dm.reset();
        m_ecf = nullptr;
        TFrmDM::Factories() = TFrmDMFactories();
        m_roots.reset();
    }

    void codigos_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<int>("produto");
        QTest::addColumn<int>("tamanho");
        QTest::addColumn<QString>("aviso");
        QTest::newRow("codigo curto completado com zeros") << "12" << 10 << 0 << "";
        QTest::newRow("interno de 13 digitos com tamanho") << "1000012340035" << 1234 << 3 << "";
        QTest::newRow("codigo de barras com tamanho") << "7891000000003" << 1234 << 2 << "";
        QTest::newRow("codigo de barras tamanho 00 em grade")
            << "7891000000001" << 0 << 0 << "Código de barras com grade inválida, favor verificar!";
        QTest::newRow("codigo de barras tamanho 15 em grade")
            << "7891000000002" << 0 << 0 << "Código de barras com grade inválida, favor verificar!";
        QTest::newRow("produto com grade pelo codigo") << "1234" << 0 << 0 << "Produto não encontrado!";
        QTest::newRow("codigo desconhecido") << "999" << 0 << 0 << "Produto não encontrado!";
        QTest::newRow("codigo com aspas") << "1' or '1'='1" << 0 << 0 << "Produto não encontrado!";
    }
    void codigos()
    {
        QFETCH(QString, codigo);
        QFETCH(int, produto);
        QFETCH(int, tamanho);
        QFETCH(QString, aviso);
        MessageRecorder msgs;
        QVERIFY(m_itens->EdtProdutoEnter(codigo));
        QCOMPARE(m_avisos, aviso.isEmpty() ? QStringList() : QStringList{aviso});
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTOITENS")).toInt(), produto ? 1 : 0);
        if (produto) {
            QCOMPARE(valor(QStringLiteral("select MOI_PRO from MOVIMENTOITENS")).toInt(), produto);
            if (tamanho)
                QCOMPARE(valor(QStringLiteral("select MOI_Q%1 from MOVIMENTOITENS").arg(tamanho, 2, 10, QLatin1Char('0')))
                             .toInt(),
                         1);
        }
        QVERIFY(msgs.texts(MessageKind::Error).isEmpty());
    }

    void primeiroItemAbreCupomEGravaRegistros()
    {
        MessageRecorder msgs;
        QVERIFY(m_itens->EdtProdutoEnter(QStringLiteral("12")));
        QCOMPARE(m_estacao->VerificaEstadoECF(), QStringLiteral("VENDA"));
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTO")).toInt(), 1);
        QCOMPARE(valor(QStringLiteral("select MOV_MOT from MOVIMENTO")).toInt(), 1);
        QVERIFY(valor(QStringLiteral("select MOV_DTF from MOVIMENTO")).isNull());
        QCOMPARE(valor(QStringLiteral("select MOV_NFE from MOVIMENTO")).toString(), Serie);
        const int mov = valor(QStringLiteral("select MOV_COD from MOVIMENTO")).toInt();
        QCOMPARE(valor(QStringLiteral("select count(*) from RELATORIOR04")).toInt(), 1);
        QCOMPARE(valor(QStringLiteral("select R04_MOV from RELATORIOR04")).toInt(), mov);
        QCOMPARE(valor(QStringLiteral("select R04_COO from RELATORIOR04")).toInt(), m_ecf->NumCupom().toInt());

        QVERIFY(m_itens->EdtProdutoEnter(QStringLiteral("1000012340035")));
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTO")).toInt(), 1);
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTOITENS where MOI_MOV = %1").arg(mov)).toInt(), 2);
        QCOMPARE(valor(QStringLiteral("select MOV_TOP from MOVIMENTO")).value<Currency>(),
                 Currency::fromString(QStringLiteral("95.50")));
        QCOMPARE(valor(QStringLiteral("select count(*) from RELATORIOR05")).toInt(), 2);
        QCOMPARE(valor(QStringLiteral("select R05_PRO from RELATORIOR05 where R05_ITE = 1")).toInt(), 10);
        QCOMPARE(valor(QStringLiteral("select R05_PRO from RELATORIOR05 where R05_ITE = 2")).toInt(), 1234);
        QCOMPARE(valor(QStringLiteral("select R05_IDC from RELATORIOR05 where R05_ITE = 2")).toString(), QStringLiteral("N"));
        // The auxiliary file follows the printer's grand total after every item.
        QCOMPARE(Currency::fromString(m_dm->pArquivoAuxiliar()->GrandeTotal.replace(QLatin1Char(','), QLatin1Char('.'))),
                 Currency::fromDouble(m_ecf->GrandeTotal()));
        QVERIFY(!m_dm->writeTransaction().isActive());
        QCOMPARE(m_itens->AtualizaQtdVenda(), QStringLiteral("Produtos    : 2"));
        QVERIFY(msgs.texts(MessageKind::Error).isEmpty());
    }

    void etiquetasRfidViramItens()
    {
        MessageRecorder msgs;
        setProp(QStringLiteral("PRS_PDSL"), QStringLiteral("10"));
        TClientDataSet validas;
        for (const char *c : {"EPC", "LINHA", "CODPRO", "CODTAM"})
            validas.AddField(QString::fromLatin1(c), ftString, 24);
        validas.CreateDataSet();
        validas.AppendRecord({QStringLiteral("E28011700000020A0000A001"), QStringLiteral("1"), QStringLiteral("10"),
                              QStringLiteral("00")});
        validas.AppendRecord({QStringLiteral("E28011700000020A0000A002"), QStringLiteral("2"), QStringLiteral("10"),
                              QStringLiteral("00")});
        // A size without stock is refused: its tag stays out of the sale.
        validas.AppendRecord({QStringLiteral("E28011700000020A0000A003"), QStringLiteral("1"), QStringLiteral("1234"),
                              QStringLiteral("01")});
        QCOMPARE(m_itens->IncluiEtiquetas(validas), 2);
        QCOMPARE(valor(QStringLiteral("select cast(min(MOI_PRU) * 100 as integer) from MOVIMENTOITENS")).toInt(), 1395);
        QCOMPARE(valor(QStringLiteral("select cast(max(MOI_PRU) * 100 as integer) from MOVIMENTOITENS")).toInt(), 1550);
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTOEPC where MOE_SIT = 'S'")).toInt(), 2);
        QCOMPARE(m_venda->CDSEpc().RecordCount(), 2);
        QVERIFY(!m_venda->CDSEpc().Locate(QStringLiteral("MOE_CEC"), QStringLiteral("E28011700000020A0000A003")));
        QCOMPARE(m_avisos, QStringList{QStringLiteral("Há (0) peças no tamanho (P) do código (001234) disponível no estoque.")});
    }

    void cupomEmPagamentoNaoEscondeGrandeTotalDivergente()
    {
        // A coupon left in payment whose grand total the file never saw.
        m_ecf->AbreCupom();
        m_ecf->VendeItem(QStringLiteral("9"), QStringLiteral("X"), QStringLiteral("FF"), 1, 10);
        m_ecf->SubtotalizaCupom();
        MessageRecorder msgs;
        QVERIFY(!m_itens->AbreCupom(false));
        QCOMPARE(m_estacao->VerificaEstadoECF(), QStringLiteral("PAGAMENTO"));
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTO")).toInt(), 0);
        QVERIFY(!msgs.texts().isEmpty());
    }

    void vendaRetomadaSemCupomAbreOutro()
    {
        exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_NFE, MOV_TOP) "
                            "values (500, 1, 'S', ?, ?, 10)"),
             {QDate::currentDate(), Serie});
        m_venda->Carrega();
        QCOMPARE(m_venda->CDSCadastro().RecordCount(), 1);
        MessageRecorder msgs;
        QVERIFY(m_itens->EdtProdutoEnter(QStringLiteral("12")));
        QCOMPARE(valor(QStringLiteral("select MOV_MOT from MOVIMENTO where MOV_COD = 500")).toInt(), 7);
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTO where MOV_MOT = 1 and MOV_DTF is null")).toInt(), 1);
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTOITENS where MOI_MOV <> 500")).toInt(), 1);
        QCOMPARE(valor(QStringLiteral("select count(*) from RELATORIOR04")).toInt(), 1);
        QCOMPARE(m_estacao->VerificaEstadoECF(), QStringLiteral("VENDA"));
    }

    void aliquota_data()
    {
        QTest::addColumn<QString>("tri");
        QTest::addColumn<QString>("icm");
        QTest::addColumn<QString>("codigo");
        QTest::newRow("substituicao") << "S" << "0" << "FF";
        QTest::newRow("isento") << "I" << "0" << "II";
        QTest::newRow("nao tributado") << "N" << "0" << "NN";
        QTest::newRow("tributado 7") << "T" << "7" << "07,00";
        QTest::newRow("tributado 18") << "T" << "18" << "18,00";
        QTest::newRow("outro") << "X" << "7" << "";
    }
    void aliquota()
    {
        QFETCH(QString, tri);
        QFETCH(QString, icm);
        QFETCH(QString, codigo);
        QCOMPARE(TMovVendaItens::AliquotaECF(tri, Currency::fromString(icm)), codigo);
    }

    void falhaNaGravacaoCancelaItemNaImpressora()
    {
        MessageRecorder msgs;
        QVERIFY(m_itens->EdtProdutoEnter(QStringLiteral("12")));
        exec(QStringLiteral("create exception E_TESTE 'falha injetada'"));
        exec(QStringLiteral("create trigger TR_TESTE for MOVIMENTOITENS active before insert position 99 as "
                            "begin if (new.MOI_SIT = 'S') then exception E_TESTE; end"));
        const int coo = m_ecf->NumCupom().toInt();
        QVERIFY(m_itens->EdtProdutoEnter(QStringLiteral("1000012340035")));

        const QStringList erros = msgs.texts(MessageKind::Error);
        QCOMPARE(erros.size(), 1);
        QVERIFY2(erros.first().startsWith(QStringLiteral("Ocorreu um erro durante a gravação do item!\rO cupom nº %1 "
                                                         "será cancelado.\rErro: ")
                                              .arg(coo)),
                 qPrintable(erros.first()));
        // The printer cancelled its second item; the database knows it as cancelled.
        QVERIFY(m_ecf->tape().join(QLatin1Char('\n')).contains(QStringLiteral("cancelamento item 002")));
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTOITENS")).toInt(), 2);
        QCOMPARE(valor(QStringLiteral("select MOI_SIT from MOVIMENTOITENS where MOI_PRO = 1234")).toString(),
                 QStringLiteral("C"));
        QVERIFY(valor(QStringLiteral("select MOI_DTE from MOVIMENTOITENS where MOI_PRO = 1234")).isNull());
        QCOMPARE(valor(QStringLiteral("select R05_IDC from RELATORIOR05 where R05_ITE = 2")).toString(), QStringLiteral("S"));
        QCOMPARE(valor(QStringLiteral("select R05_IDC from RELATORIOR05 where R05_ITE = 1")).toString(), QStringLiteral("N"));
        // The sale stays open and the next item is sold normally.
        exec(QStringLiteral("drop trigger TR_TESTE"));
        msgs.clear();
        QVERIFY(m_itens->EdtProdutoEnter(QStringLiteral("12")));
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTOITENS where MOI_SIT = 'S'")).toInt(), 2);
        QCOMPARE(valor(QStringLiteral("select MOV_TOP from MOVIMENTO")).value<Currency>(),
                 Currency::fromString(QStringLiteral("31.00")));
        QVERIFY(msgs.texts(MessageKind::Error).isEmpty());
    }

    void impressoraRecusaItemDesisteSemVender()
    {
        MessageRecorder msgs;
        QVERIFY(m_itens->EdtProdutoEnter(QStringLiteral("12")));
        m_itens->MaxTentativas = 1;
        m_ecf->failCommand(QStringLiteral("VendeItem"), QStringLiteral("Papel acabou"), 1);
        QVERIFY(m_itens->EdtProdutoEnter(QStringLiteral("12")));
        const QStringList erros = msgs.texts(MessageKind::Error);
        QCOMPARE(erros.size(), 2);
        QCOMPARE(erros.at(0), QStringLiteral("Papel acabou"));
        QVERIFY(erros.at(1).startsWith(QStringLiteral("Não foi possível registrar o item na impressora fiscal!")));
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTOITENS")).toInt(), 1);
        QCOMPARE(valor(QStringLiteral("select count(*) from RELATORIOR05")).toInt(), 1);
    }

    void erroDaImpressoraRepeteSoOPassoQueFalhou()
    {
        MessageRecorder msgs;
        QVERIFY(m_itens->EdtProdutoEnter(QStringLiteral("12")));
        m_ecf->failCommand(QStringLiteral("NumUltItem"), QStringLiteral("Sem resposta"), 1);
        QVERIFY(m_itens->EdtProdutoEnter(QStringLiteral("12")));
        QCOMPARE(msgs.texts(MessageKind::Error), QStringList{QStringLiteral("Sem resposta")});
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTOITENS where MOI_SIT = 'S'")).toInt(), 2);
        QCOMPARE(valor(QStringLiteral("select count(*) from RELATORIOR05")).toInt(), 2);
        QCOMPARE(m_ecf->NumUltItem(), 2);
    }
};

QTEST_MAIN(TstMovVendaItens)
#include "tst_movvenda_itens.moc"
