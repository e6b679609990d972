// Ringing up items on a copy of the upgraded database with the emulated fiscal printer: code
// look-up, the coupon opened by the first item, each item sold with its R05 row and grand total,
// and an item whose store fails cancelled on the printer.
#include <sale/movvenda_itens.h>
#include <sale/movvenda_rules.h>

#include <core/screenhelpers.h>
#include <core/clientdataset.h>
#include <tests/sale/vendafixture.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/testsupport.h>

#include <QtTest/QtTest>

namespace {

const QString Serie = VendaItensFixture::serie();

} // namespace

class TstMovVendaItens : public QObject, private VendaItensFixture {
    Q_OBJECT

    std::unique_ptr<TMovVendaRules> m_venda;
    std::unique_ptr<TMovVendaItens> m_itens;
    QStringList m_avisos;

private slots:
    void initTestCase() { TestSupport::useTestLockFolder(); }

    void init()
    {
        QString erro;
        QVERIFY2(monta(QStringLiteral("itens"), &erro), qPrintable(erro));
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
        desmonta();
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

    // A size without stock read by its barcode: "S" refuses, "L" asks the manager password before
    // the gate and notes the release, any other letter asks the gate alone.
    void liberacaoDeEstoque_data()
    {
        QTest::addColumn<QString>("vqe");
        QTest::addColumn<bool>("senha");
        QTest::addColumn<bool>("portao");
        QTest::addColumn<int>("itens");
        QTest::addColumn<QStringList>("pedidos"); // "senha" / "portao" in the order asked
        QTest::addColumn<bool>("nota");
        QTest::newRow("recusa sempre") << "S" << true << true << 0 << QStringList{} << false;
        QTest::newRow("senha e portao") << "L" << true << true << 1 << QStringList{"senha", "portao"} << true;
        QTest::newRow("senha recusada sem portao") << "L" << false << true << 0 << QStringList{"senha"} << false;
        QTest::newRow("portao recusa depois da senha") << "L" << true << false << 0 << QStringList{"senha", "portao"}
                                                       << false;
        QTest::newRow("so portao") << "N" << true << true << 1 << QStringList{"portao"} << false;
    }
    void liberacaoDeEstoque()
    {
        QFETCH(QString, vqe);
        QFETCH(bool, senha);
        QFETCH(bool, portao);
        QFETCH(int, itens);
        QFETCH(QStringList, pedidos);
        QFETCH(bool, nota);
        exec(QStringLiteral("insert into CODIGOBARRAS (CBA_COD, CBA_PRO, CBA_TAM, CBA_TIP) values ('7891000000004', 1234, 1, 'N')"));
        setProp(QStringLiteral("PRS_VQE"), vqe);
        QStringList pedido;
        m_itens->PedeSenhaGerente = [&](const QString &) {
            pedido << QStringLiteral("senha");
            return senha;
        };
        QString descricao;
        m_itens->AutorizaOperacao = [&](const QString &, int, const QString &d) {
            pedido << QStringLiteral("portao");
            descricao = d;
            return portao;
        };
        MessageRecorder msgs;
        QVERIFY(m_itens->EdtProdutoEnter(QStringLiteral("7891000000004")));
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTOITENS")).toInt(), itens);
        QCOMPARE(pedido, pedidos);
        if (pedidos.contains(QStringLiteral("portao")))
            QCOMPARE(descricao, QStringLiteral("Inclusão de 1 peça no tamanho P do produto 001234 sem saldo em estoque"));
        QCOMPARE(m_avisos, itens ? QStringList()
                                 : QStringList{QStringLiteral("Há (0) peças no tamanho (P) do código (001234) disponível no estoque.")});
        QStringList notas;
        for (const TOcorrencia &o : m_venda->mOcorrenciaSenha)
            notas << o.Mensagem();
        QCOMPARE(notas, nota ? QStringList{QStringLiteral("Inclusão do produto 001234 sem saldo em estoque liberada com senha gerente.")}
                             : QStringList());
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

        // Substitution ("FF") is register code F01; the second product, taxed at 7% ("07,00" to
        // the printer), carries the code of the printer's 7% rate.
        exec(QStringLiteral("update PRODUTO set PRO_TRI = 'T', PRO_ICM = 7 where PRO_COD = 1234"));
        QVERIFY(m_itens->EdtProdutoEnter(QStringLiteral("1000012340035")));
        QCOMPARE(valor(QStringLiteral("select R05_CTP from RELATORIOR05 where R05_ITE = 1")).toString().trimmed(),
                 QStringLiteral("F01"));
        // The emulator's sixth rate is ICMS 7%.
        QCOMPARE(valor(QStringLiteral("select R05_CTP from RELATORIOR05 where R05_ITE = 2")).toString().trimmed(),
                 QStringLiteral("06T0700"));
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
        // Cancelled as any sale is: it takes its number among the cancelled ones.
        QCOMPARE(valor(QStringLiteral("select MOV_SIT from MOVIMENTO where MOV_COD = 500")).toString(), QStringLiteral("C"));
        QVERIFY(!valor(QStringLiteral("select MOV_SEQ from MOVIMENTO where MOV_COD = 500")).isNull());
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

    // A printer that keeps refusing to open the coupon is given up on after the bounded tries:
    // the operator is told why, input is free again and nothing is stored.
    void abrirCupomDesisteDepoisDasTentativas()
    {
        MessageRecorder msgs;
        m_itens->MaxTentativas = 2;
        for (int n = 0; n < 3; ++n)
            m_ecf->failCommand(QStringLiteral("AbreCupom"), QStringLiteral("IMPRESSORA DESLIGADA"));
        m_itens->EdtProdutoEnter(QStringLiteral("12"));
        const QStringList erros = msgs.texts(MessageKind::Error);
        QCOMPARE(erros.size(), 3);
        QCOMPARE(erros.at(0), QStringLiteral("IMPRESSORA DESLIGADA   abre cupom"));
        QCOMPARE(erros.at(2), QStringLiteral("Não foi possível abrir o cupom fiscal. Estado da impressora: LIVRE\r"
                                             "Erro: IMPRESSORA DESLIGADA"));
        QVERIFY(!entradaUsuarioBloqueada());
        QCOMPARE(m_estacao->VerificaEstadoECF(), QStringLiteral("LIVRE"));
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTO")).toInt(), 0);
        QCOMPARE(valor(QStringLiteral("select count(*) from RELATORIOR04")).toInt(), 0);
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

    // The sale is not read back after each item: what the screen holds must be what a read
    // of the database gives.
    void itensNaMemoriaSaoOsGravados()
    {
        MessageRecorder msgs;
        for (const char *codigo : {"12", "1000012340035", "12"})
            QVERIFY(m_itens->EdtProdutoEnter(QString::fromLatin1(codigo)));
        QVERIFY(msgs.texts(MessageKind::Error).isEmpty());
        const QStringList colunas = {QStringLiteral("MOI_COD"), QStringLiteral("MOI_PRO"), QStringLiteral("MOI_SIT"),
                                     QStringLiteral("MOI_QTD"), QStringLiteral("MOI_PRU"), QStringLiteral("MOI_PRC"),
                                     QStringLiteral("MOI_GRD"), QStringLiteral("MOI_DTE"), QStringLiteral("SUBTOTAL"),
                                     QStringLiteral("SUBTOTALCANCELADO"), QStringLiteral("PRO_CCP"),
                                     QStringLiteral("PRO_NOM"), QStringLiteral("PRO_TRI")};
        const auto linhas = [&] {
            QStringList out;
            TClientDataSet &it = m_venda->CDSItens();
            for (it.First(); !it.Eof(); it.Next()) {
                QStringList l;
                for (const QString &c : colunas)
                    l << it.FieldByName(c)->AsString();
                out << l.join(QLatin1Char('|'));
            }
            out << m_venda->CDSItens().AggregateValue(QStringLiteral("AgrSubTotalCupom")).toString()
                << m_venda->CDSCadastro().FieldByName(QStringLiteral("MOV_TOP"))->AsString();
            return out;
        };
        const QStringList naTela = linhas();
        QCOMPARE(m_venda->CDSCadastro().ChangeCount(), 0);
        m_venda->RecarregaVenda();
        QCOMPARE(naTela, linhas());
    }

    // A refused R05 row is written again with the item, which the printer sold only once.
    void r05RecusadoGravaDeNovoComOItem()
    {
        MessageRecorder msgs;
        QVERIFY(m_itens->EdtProdutoEnter(QStringLiteral("12")));
        exec(QStringLiteral("create generator G_FALHA_R05"));
        exec(QStringLiteral("create exception E_R05 'R05 recusado'"));
        exec(QStringLiteral("create trigger TR_R05_TESTE for RELATORIOR05 active before insert position 99 as "
                            "begin if (gen_id(G_FALHA_R05, 1) = 1) then exception E_R05; end"));
        QVERIFY(m_itens->EdtProdutoEnter(QStringLiteral("1000012340035")));
        const QStringList erros = msgs.texts(MessageKind::Error);
        QCOMPARE(erros.size(), 1);
        QVERIFY2(erros.first().contains(QStringLiteral("R05 recusado")), qPrintable(erros.first()));
        QCOMPARE(m_ecf->NumUltItem(), 2);
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTOITENS where MOI_SIT = 'S'")).toInt(), 2);
        QCOMPARE(valor(QStringLiteral("select count(*) from RELATORIOR05")).toInt(), 2);
        QCOMPARE(valor(QStringLiteral("select R05_PRO from RELATORIOR05 where R05_ITE = 2")).toInt(), 1234);
        QVERIFY(!m_dm->writeTransaction().isActive());
    }
};

QTEST_MAIN(TstMovVendaItens)
#include "tst_movvenda_itens.moc"
