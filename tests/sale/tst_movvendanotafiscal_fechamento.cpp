// F8 of the fiscal-note sale over its rules and a copy of the upgraded database: the discount
// split as stored, the sale kept whole when the transaction fails after the header's apply, the
// sale closed without money, the manual consumer note's A02 rows, the note screens and the
// after-commit steps (message line, store-card split, marketing post).
#include <sale/movvendanotafiscal_fechamento.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/operacoesexternas.h>
#include <sale/movvendanotafiscal_rules.h>
#include <tests/sale/fechamentonotafiscalteste.h>
#include <tests/sale/notafiscalfixture.h>
#include <tests/support/fakefechamento.h>
#include <tests/support/messagerecorder.h>

#include <tests/support/testmain.h>
#include <QtTest/QTest>

namespace {

Currency nfMoeda(const char *t)
{
    return Currency::fromString(QString::fromLatin1(t));
}

// The gift-card service: refuses the first `recusas` reservations, notes every post and release.
class PresenteTeste : public ServicoSaldoVenda {
public:
    int recusas = 0;
    QList<int> postas;
    int liberacoes = 0;
    QString Reserva(VendaEmCurso &) override
    {
        if (recusas > 0) {
            --recusas;
            return QStringLiteral("Cartão presente sem saldo");
        }
        return {};
    }
    void Posta(int MOV_COD) override { postas << MOV_COD; }
    void Libera() override { ++liberacoes; }
    QString Servico() const override { return OperacoesExternas::kCartaoPresente; }
    QByteArray Pedido(int MOV_COD) override { return QByteArray::number(MOV_COD); }
    void PostaPedido(int MOV_COD, const QByteArray &) override { postas << MOV_COD; }
};

} // namespace

class TstMovVendaNotaFiscalFechamento : public QObject {
    Q_OBJECT
    NotaFiscalFixture m_f;
    FakeFechamento m_servicos;
    VisaoFechamentoTeste m_visao;
    std::unique_ptr<TMovVendaNotaFiscalRules> m_venda;
    std::unique_ptr<TMovVendaNotaFiscalFechamento> m_fechamento;

    void abre(const QStringList &codigos)
    {
        m_venda = std::make_unique<TMovVendaNotaFiscalRules>(*m_f.dm, m_f.servicos, m_f.redistribui);
        m_venda->Carrega();
        for (const QString &c : codigos)
            QVERIFY2(m_venda->EdtProduto(c), qPrintable(c));
        m_fechamento = std::make_unique<TMovVendaNotaFiscalFechamento>(*m_f.dm, *m_venda, m_servicos, m_visao);
    }
    int conta(const char *tabela, const QString &onde = {}) const
    {
        return m_f
            .valor(QStringLiteral("select count(*) from ") + QLatin1String(tabela)
                   + (onde.isEmpty() ? QString() : QStringLiteral(" where ") + onde))
            .toInt();
    }

private slots:
    void initTestCase() { TestSupport::useTestLockFolder(); }
    void init()
    {
        m_f.camposTexto = {QStringLiteral("PRS_PQTD"), QStringLiteral("PRS_VQTD"), QStringLiteral("PRS_LVD"),
                           QStringLiteral("PRS_UCS"),  QStringLiteral("PRS_CCCD"), QStringLiteral("PRS_DDUR"),
                           QStringLiteral("PRS_DDTK"), QStringLiteral("PRS_INP"),  QStringLiteral("PRS_ICP")};
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        m_f.exec(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_TRI, PRO_ICM, PRO_VLR, PRO_QTD, "
                                "PRO_UND) values (4, '104', 'CALCA', 'T', 0, 100, 50, 'UN')"));
        m_servicos = FakeFechamento();
        m_visao = VisaoFechamentoTeste();
    }
    void cleanup()
    {
        m_fechamento.reset();
        m_venda.reset();
        m_f.desmonta();
    }

    // Products 100.00, the chosen condition's discount 5 % typed as 5.00: what goes to the
    // condition (up to its registered percentage) and what goes beyond it.
    void reparteDesconto_data()
    {
        QTest::addColumn<QString>("registrado");
        QTest::addColumn<QString>("pde");
        QTest::addColumn<QString>("des");
        QTest::addColumn<QString>("pda");
        QTest::addColumn<QString>("dad");
        QTest::newRow("registrado 3 %") << "3"
                                        << "3"
                                        << "3"
                                        << "2"
                                        << "2";
        QTest::newRow("registrado 5 %") << "5"
                                        << "5"
                                        << "5"
                                        << "0"
                                        << "0";
    }
    void reparteDesconto()
    {
        QFETCH(QString, registrado);
        QFETCH(QString, pde);
        QFETCH(QString, des);
        QFETCH(QString, pda);
        QFETCH(QString, dad);
        m_f.exec(QStringLiteral("insert into CONDICAOPAGTO (CDP_COD, CDP_NOM, CDP_FLJ, CDP_DES) values (1, 'A VISTA', "
                                "1, ?)"),
                 {QVariant::fromValue(Currency::fromString(registrado))});
        abre({QStringLiteral("104")});
        PagamentoTeste p;
        p.condicao.CDP_COD = 1;
        p.condicao.CDP_FLJ = 1;
        p.condicao.CDP_DES = nfMoeda("5");
        QCOMPARE(m_fechamento->BtnPagamentoClick(p), TFimPagamento::Gravada);
        for (const auto &[coluna, esperado] : std::initializer_list<std::pair<const char *, QString>>{
                 {"MOV_PDE", pde}, {"MOV_DES", des}, {"MOV_PDA", pda}, {"MOV_DAD", dad}, {"MOV_DSP", "0"}})
            QCOMPARE(Currency::fromVariant(m_f.valor(QStringLiteral("select ") + QLatin1String(coluna)
                                                     + QStringLiteral(" from MOVIMENTO"))),
                     Currency::fromString(esperado));
    }

    // The gift card refused with the header already applied: the whole sale rolled back, kept on
    // the screen; F8 again stores it once, and nothing was posted for the refused attempt.
    void presenteRecusadoAposAplicar()
    {
        PresenteTeste presente;
        presente.recusas = 1;
        m_servicos.cartaoPresente = &presente;
        abre({QStringLiteral("101")});
        const MessageRecorder mensagens;
        PagamentoTeste p;
        p.presente = nfMoeda("20");
        QCOMPARE(m_fechamento->BtnPagamentoClick(p), TFimPagamento::Erro);
        QCOMPARE(conta("MOVIMENTO") + conta("MOVIMENTOITENS") + conta("MOVIMENTOCAIXA") + conta("MOVIMENTOPARCELAS"),
                 0);
        QVERIFY(presente.postas.isEmpty());
        QCOMPARE(presente.liberacoes, 0);
        QVERIFY(m_venda->VendaEmAndamento());
        QCOMPARE(m_venda->CDSItens().RecordCount(), 1);
        QCOMPARE(m_fechamento->BtnPagamentoClick(p), TFimPagamento::Gravada);
        QCOMPARE(conta("MOVIMENTO"), 1);
        QCOMPARE(conta("MOVIMENTOITENS"), 1);
        QCOMPARE(conta("MOVIMENTOCAIXA", QStringLiteral("MCX_TIP = 8")), 1);
        QCOMPARE(conta("MOVIMENTOPARCELAS"), 1);
        QCOMPARE(presente.postas.size(), 1);
        QVERIFY(mensagens.texts().join(QLatin1Char('|')).contains(QStringLiteral("Cartão presente sem saldo")));
    }

    // Method "11": a pre-sale without money; a cancelled payment writes nothing.
    void semDinheiro()
    {
        abre({QStringLiteral("101")});
        PagamentoTeste p;
        p.forma = QStringLiteral("11");
        p.cancelaPagamento = true;
        QCOMPARE(m_fechamento->BtnPagamentoClick(p), TFimPagamento::Parado);
        QCOMPARE(m_f.linhasVenda(), 0);
        p.cancelaPagamento = false;
        QCOMPARE(m_fechamento->BtnPagamentoClick(p), TFimPagamento::Gravada);
        QCOMPARE(conta("MOVIMENTO", QStringLiteral("MOV_MOT = 2")), 1);
        QCOMPARE(conta("MOVIMENTO"), 1);
        QCOMPARE(conta("MOVIMENTOCAIXA") + conta("RECEBER") + conta("CHEQUE"), 0);
        QCOMPARE(m_fechamento->UltimoMCX(), 0);
    }

    // The stock taken by another till between the item and F8, under PRS_VQE "S": the close stops
    // with the stock text of the product or of its size, before any money or row.
    void estoqueNoFechamento_data()
    {
        QTest::addColumn<bool>("grade");
        QTest::addColumn<QStringList>("codigos");
        QTest::addColumn<QString>("aviso");
        const QStringList um{QStringLiteral("101")};
        // The lines' stock is read together: the line short of it is still found, after the others.
        const QStringList tres{QStringLiteral("102"), QStringLiteral("103"), QStringLiteral("101")};
        QTest::newRow("sem grade") << false << um << "Há (0) peças do código (101) disponível no estoque.";
        QTest::newRow("sem grade, a última de três linhas")
            << false << tres << "Há (0) peças do código (101) disponível no estoque.";
        QTest::newRow("no tamanho") << true << um
                                    << "Há (0) Peças no Tamanho (P) do Código (101) Disponível no Estoque.";
        QTest::newRow("no tamanho, a última de três linhas")
            << true << tres << "Há (0) Peças no Tamanho (P) do Código (101) Disponível no Estoque.";
        QTest::newRow("com saldo") << true << um << "";
    }
    void estoqueNoFechamento()
    {
        QFETCH(bool, grade);
        QFETCH(QStringList, codigos);
        QFETCH(QString, aviso);
        m_f.setting("PRS_VQE", QStringLiteral("S"));
        abre(codigos);
        QStringList avisos;
        m_venda->AvisoProduto = [&avisos](const QString &t) { avisos << t; };
        if (grade) {
            m_f.exec(
                QStringLiteral("insert into GRADE (GRD_COD, GRD_NOM, GRD_G01, GRD_G02) values (1, 'PM', 'P', 'M')"));
            // The size chart first: its trigger gives the first size the product's whole stock.
            m_f.exec(QStringLiteral("update PRODUTO set PRO_GRD = 1, PRO_G01 = 'P' where PRO_COD = 1"));
            m_f.exec(QStringLiteral("update PRODUTO set PRO_Q01 = ?, PRO_Q02 = 5 where PRO_COD = 1"),
                     {aviso.isEmpty() ? 1 : 0});
            TClientDataSet &itens = m_venda->CDSItens();
            itens.Edit();
            itens.FieldByName(QStringLiteral("MOI_Q01"))->SetAsInteger(1);
            itens.Post();
        } else {
            m_f.exec(QStringLiteral("update PRODUTO set PRO_QTD = 0 where PRO_COD = 1"));
        }
        PagamentoTeste p;
        QCOMPARE(m_fechamento->BtnPagamentoClick(p), aviso.isEmpty() ? TFimPagamento::Gravada : TFimPagamento::Parado);
        QCOMPARE(avisos, aviso.isEmpty() ? QStringList() : QStringList{aviso});
        QCOMPARE(conta("MOVIMENTO") + conta("MOVIMENTOCAIXA"), aviso.isEmpty() ? 2 : 0);
    }

    // Under PRS_VQE "L" the manager releases the first line's shortage; meanwhile another till
    // takes the second line's last pieces: that line is checked on the stock as it is then.
    void estoqueTomadoNaLiberacao()
    {
        m_f.setting("PRS_VQE", QStringLiteral("L"));
        abre({QStringLiteral("101"), QStringLiteral("102")});
        QStringList avisos;
        m_venda->AvisoProduto = [&avisos](const QString &t) { avisos << t; };
        m_f.exec(QStringLiteral("update PRODUTO set PRO_QTD = 0 where PRO_COD = 1"));
        QStringList pedidos;
        m_f.servicos.senhaGerente = [&](const QString &titulo) {
            pedidos << titulo;
            if (pedidos.size() > 1)
                return false;
            m_f.exec(QStringLiteral("update PRODUTO set PRO_QTD = 0 where PRO_COD = 2"));
            return true;
        };
        m_f.servicos.autoriza = [](const QString &, int, const QString &, const QString &, TListaOcorrencia *) {
            return true;
        };
        PagamentoTeste p;
        QCOMPARE(m_fechamento->BtnPagamentoClick(p), TFimPagamento::Parado);
        QCOMPARE(pedidos, (QStringList{QStringLiteral("Produto 101 sem saldo em estoque"),
                                       QStringLiteral("Produto 102 sem saldo em estoque")}));
        QCOMPARE(avisos, QStringList{QStringLiteral("Há (0) peças do código (102) disponível no estoque.")});
        QCOMPARE(conta("MOVIMENTO") + conta("MOVIMENTOCAIXA"), 0);
    }

    // A database refusal inside the transaction, after the header's apply: its message, nothing
    // stored, the sale kept for F8 again.
    void falhaDoBanco()
    {
        m_f.exec(QStringLiteral("create exception E_CAIXA_TESTE 'caixa recusado'"));
        m_f.exec(QStringLiteral("create trigger TR_CAIXA_TESTE for MOVIMENTOCAIXA before insert as begin "
                                "exception E_CAIXA_TESTE; end"));
        abre({QStringLiteral("101")});
        const MessageRecorder mensagens;
        PagamentoTeste p;
        QCOMPARE(m_fechamento->BtnPagamentoClick(p), TFimPagamento::Erro);
        QCOMPARE(conta("MOVIMENTO") + conta("MOVIMENTOITENS") + conta("MOVIMENTOCAIXA"), 0);
        QVERIFY(m_venda->VendaEmAndamento());
        QVERIFY(mensagens.texts()
                    .join(QLatin1Char('|'))
                    .contains(QStringLiteral("Ocorreu um erro durante a gravação! Tente finalizar novamente.")));
    }

    // After the commit: the note, its A02 rows for a manual consumer note, the note screen for an
    // electronic one, and the message line with the amount paid.
    void notaEPassosAposCommit_data()
    {
        QTest::addColumn<QString>("modelo");
        QTest::addColumn<int>("a02");
        QTest::addColumn<QString>("tela");
        QTest::newRow("modelo 02") << "02" << 1 << "";
        QTest::newRow("modelo 65") << "65" << 0 << "65/3";
        QTest::newRow("modelo 55") << "55" << 0 << "55/3";
    }
    void notaEPassosAposCommit()
    {
        QFETCH(QString, modelo);
        QFETCH(int, a02);
        QFETCH(QString, tela);
        abre({QStringLiteral("101")});
        m_venda->mDOF_MOD = modelo == QLatin1String("02") ? QString() : modelo;
        TClientDataSet &cab = m_venda->CDSCadastro();
        cab.FieldByName(QStringLiteral("DOCFISCAL"))->SetAsString(QStringLiteral("1"));
        int geradas = 0;
        // The generator's stand-in stores the note record of the sale with the model asked for.
        m_servicos.geraNotaFiscalVenda = [&](const TNotaFiscalVenda &n) {
            ++geradas;
            m_f.exec(QStringLiteral("insert into NOTAFISCAL (NFS_COD, NFS_MOV, NFS_MOD) values (900, ?, ?)"),
                     {n.Movimento, modelo});
            return QStringLiteral("900");
        };
        QString aberta;
        m_servicos.abreNotaEletronica = [&](const QString &m, const QString &nota, const QString &origem) {
            QCOMPARE(nota, QStringLiteral("900"));
            aberta = m + QLatin1Char('/') + origem;
        };
        PagamentoTeste p;
        p.linhas = {TPagamentoLinha{1, nfMoeda("120")}};
        QCOMPARE(m_fechamento->BtnPagamentoClick(p), TFimPagamento::Gravada);
        QCOMPARE(geradas, 1);
        QCOMPARE(m_fechamento->UltimaNota(), QStringLiteral("900"));
        QCOMPARE(conta("RELATORIOA02"), a02);
        if (a02)
            QCOMPARE(
                m_f.valor(QStringLiteral("select A02_FPA || '/' || A02_TIP || '/' || cast(A02_VLR as numeric(15,2)) "
                                         "|| '/' || iif(A02_DTE = current_date, 'S', 'N') from RELATORIOA02"))
                    .toString(),
                QStringLiteral("1/3/120.00/S"));
        QCOMPARE(aberta, tela);
        QVERIFY(m_visao.mensagens.contains(QStringLiteral("Última venda: 120,00")));
        QCOMPARE(m_visao.vazias, 1);
    }

    // A note refused for want of the customer: the warning that asks for one; the sale stays stored.
    void notaSemCliente()
    {
        abre({QStringLiteral("101")});
        m_venda->CDSCadastro().FieldByName(QStringLiteral("DOCFISCAL"))->SetAsString(QStringLiteral("1"));
        m_servicos.geraNotaFiscalVenda = [](const TNotaFiscalVenda &) -> QString {
            throw PdvError(QStringLiteral("violation of FOREIGN KEY constraint \"FK_NFS_CLI\""));
        };
        const MessageRecorder mensagens;
        PagamentoTeste p;
        QCOMPARE(m_fechamento->BtnPagamentoClick(p), TFimPagamento::Gravada);
        QCOMPARE(conta("MOVIMENTO"), 1);
        QVERIFY(mensagens.texts().contains(QStringLiteral(
            "Não foi possível gerar / imprimir a nota fiscal para esta venda.\rFavor informar o cliente!")));
        // The stored sale keeps the series its note is due in, to be issued later.
        QCOMPARE(conta("NOTAVENDAPENDENTE", QStringLiteral("NVP_DOF = 1 and NVP_MOV = (select max(MOV_COD) from MOVIMENTO)")), 1);
    }

    // The TEF API receipts by its contract: the shop's copy, the customer's with or without asking.
    void comprovantesCartao_data()
    {
        QTest::addColumn<bool>("contrato");
        QTest::addColumn<QString>("icn");
        QTest::addColumn<int>("ivc");
        QTest::addColumn<bool>("sim");
        QTest::addColumn<QStringList>("impressos");
        const QStringList loja{QStringLiteral("VIA LOJA")},
            ambas{QStringLiteral("VIA LOJA"), QStringLiteral("VIA CLIENTE")};
        QTest::newRow("sem contrato") << false << "S" << 0 << true << QStringList();
        QTest::newRow("contrato não imprime") << true << "N" << 0 << true << QStringList();
        QTest::newRow("via do cliente sem perguntar") << true << "S" << 0 << false << ambas;
        QTest::newRow("via do cliente recusada") << true << "S" << 1 << false << loja;
        QTest::newRow("via do cliente aceita") << true << "S" << 1 << true << ambas;
        QTest::newRow("via do cliente nunca") << true << "S" << 2 << true << loja;
    }
    void comprovantesCartao()
    {
        QFETCH(bool, contrato);
        QFETCH(QString, icn);
        QFETCH(int, ivc);
        QFETCH(bool, sim);
        QFETCH(QStringList, impressos);
        if (contrato)
            m_f.exec(QStringLiteral("insert into CONTRATOCARTAO (CCT_COD, CTC_STS, CTC_BAN, CTC_ICN, CTC_IVC) "
                                    "values (1, 4, 1, ?, ?)"),
                     {icn, ivc});
        m_f.dm->ImagemComprovante = {QStringLiteral("VIA LOJA")};
        m_f.dm->ImagemComprovanteCliente = {QStringLiteral("VIA CLIENTE")};
        QStringList vias;
        m_servicos.imprimeComprovanteTefApi = [&](const QStringList &c) { vias << c; };
        abre({QStringLiteral("101")});
        MessageRecorder mensagens;
        mensagens.setDefaultReply(sim ? MessageReply::Yes : MessageReply::No);
        PagamentoTeste p;
        QCOMPARE(m_fechamento->BtnPagamentoClick(p), TFimPagamento::Gravada);
        QCOMPARE(vias, impressos);
        QCOMPARE(mensagens.texts().contains(QStringLiteral("Deseja imprimir a via do cliente?")),
                 contrato && icn == QLatin1String("S") && ivc == 1);
    }

    // Every store-card receivable of the cash entry is split, whatever instalment is current.
    void divisaoCartaoLoja()
    {
        m_f.setting("PRS_CCCD", QStringLiteral("S"));
        m_f.setting("PRS_UCS", QStringLiteral("N"));
        abre({QStringLiteral("101")});
        QList<TDivisaoCredshop> divisoes;
        m_servicos.divideCredshop = [&](const TDivisaoCredshop &d) { divisoes << d; };
        PagamentoTeste p;
        p.forma = QStringLiteral("5");
        p.linhas = {TPagamentoLinha{1, nfMoeda("20")},
                    TPagamentoLinha{5, nfMoeda("50"), QDate::currentDate().addDays(30)},
                    TPagamentoLinha{5, nfMoeda("50"), QDate::currentDate().addDays(60)}};
        QCOMPARE(m_fechamento->BtnPagamentoClick(p), TFimPagamento::Gravada);
        QCOMPARE(divisoes.size(), 1);
        QCOMPARE(divisoes.first().receberes.size(), 2);
        QCOMPARE(divisoes.first().movimento, m_fechamento->UltimoMCX());
        QCOMPARE(conta("RECEBER", QStringLiteral("REC_MCX = %1").arg(m_fechamento->UltimoMCX())), 2);
    }
};

PDV_TEST_GUILESS_MAIN(TstMovVendaNotaFiscalFechamento)
#include "tst_movvendanotafiscal_fechamento.moc"
