// The closing rows of a sale written by the shared unit with fiscal-note sales as inputs (the
// counter sale's close runs them in tst_movvenda_fechamento): money rows, the return movement,
// digests, links, follow-up rows and the outside money around the transaction. Each case opens
// the closing transaction, reads what it wrote inside it and rolls it back, unless what it shows
// comes after the commit.
#include <sale/vendagravacao.h>

#include <cloud/webservice.h>
#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/operacoesexternas.h>
#include <core/transactionguard.h>
#include <payment/cartaopresente.h>
#include <sale/movvenda_itens.h>
#include <sale/vendaemcurso.h>
#include <tests/sale/notafiscalfixture.h>
#include <tests/support/messagerecorder.h>

#include <tests/support/testmain.h>
#include <QtTest/QTest>

#include <thread>

namespace {

// Builds a sale in memory, hands it to TVendaGravacao, ECreditoUtilizado or TSaldosVenda and
// checks the rows, refusals and outside posts that follow. VendaGravacaoTeste plays the sale: a
// case fills its datasets with poe, linhas and AppendRecord before the closing object reads them.
// The usual path is totals, cash movement, dependent rows, and then the header and items that
// aplica stores in the same transaction, read back with le and lista. The code 42 ties these
// together, since the header, the SQL in aplica and many expected rows carry it.
Currency vgMoeda(const char *t)
{
    return Currency::fromString(QString::fromLatin1(t));
}

// A fiscal-note sale as its screen holds it at the close: the header with the fields the rows
// read, and the item, instalment, return, tag, piece, gift-card and credit lists.
class VendaGravacaoTeste : public VendaEmCurso {
public:
    // Gives each dataset the columns it needs and opens it empty, apart from the header, which
    // gets one record with values the cases share. A case that needs other values overwrites them
    // with poe.
    explicit VendaGravacaoTeste(TFrmDM &dm) : m_dm(dm)
    {
        for (auto [nome, tipo] : std::initializer_list<std::pair<const char *, TFieldType>>{
                 {"MOV_COD", ftInteger},  {"MOV_DTE", ftDate},     {"MOV_TPC", ftString},   {"MOV_INC", ftString},
                 {"MOV_FUN", ftInteger},  {"MOV_FPA", ftString},   {"MOV_TTC", ftInteger},  {"Troco", ftCurrency},
                 {"COL_RAZ", ftString},   {"MOV_ORI", ftInteger},  {"MOV_VAV", ftString},   {"MOV_ADT", ftCurrency},
                 {"MOV_ECF", ftInteger},  {"MOV_DEV", ftCurrency}, {"MOV_ABT", ftCurrency}, {"MOV_TIC", ftString},
                 {"MOV_TPG", ftString},   {"MOV_ING", ftString},   {"MOV_CNV", ftInteger},  {"MOV_DAV", ftInteger},
                 {"MOV_CRP", ftCurrency}, {"MOV_CSB", ftCurrency}, {"LIQUIDO", ftCurrency}, {"MOV_DTF", ftDate},
                 {"MOV_PEF", ftInteger},  {"MOV_MCF", ftInteger}})
            cab.AddField(QLatin1String(nome), tipo, tipo == ftString ? 60 : 0);
        cab.CreateDataSet();
        cab.Append();
        // aplica and several SQL texts below write 42 literally, so changing the code here alone
        // would separate the header from its rows. presenteEmDoisCaixas gives its first sale 41.
        cab.FieldByName(QStringLiteral("MOV_COD"))->SetAsInteger(42);
        cab.FieldByName(QStringLiteral("MOV_DTE"))->SetValue(QDate::currentDate());
        cab.FieldByName(QStringLiteral("MOV_FUN"))->SetAsInteger(7);
        cab.FieldByName(QStringLiteral("MOV_FPA"))->SetAsString(QStringLiteral("1"));
        cab.FieldByName(QStringLiteral("MOV_TTC"))->SetAsInteger(1);
        cab.FieldByName(QStringLiteral("MOV_TIC"))->SetAsString(QStringLiteral("1"));
        cab.FieldByName(QStringLiteral("MOV_VAV"))->SetAsString(QStringLiteral("V"));
        cab.Post();
        // The header goes back into edit after the Post because poe writes its fields directly and
        // never calls Edit itself.
        cab.Edit();

        itens.AddField(QStringLiteral("MOI_COD"), ftInteger);
        itens.AddField(QStringLiteral("MOI_PRO"), ftInteger);
        itens.AddField(QStringLiteral("MOI_QTD"), ftCurrency);
        itens.AddField(QStringLiteral("MOI_SIT"), ftString, 1);
        itens.CreateDataSet();
        for (auto [nome, tipo] : std::initializer_list<std::pair<const char *, TFieldType>>{{"MOP_NRO", ftInteger},
                                                                                            {"MOP_FPA", ftInteger},
                                                                                            {"MOP_VLR", ftCurrency},
                                                                                            {"MOP_DTV", ftDate},
                                                                                            {"MOP_CTA", ftInteger},
                                                                                            {"CHQ_BCO", ftString},
                                                                                            {"CHQ_AGE", ftString},
                                                                                            {"CHQ_CTA", ftString},
                                                                                            {"CHQ_NRO", ftInteger},
                                                                                            {"CHQ_ENO", ftString},
                                                                                            {"CHQ_CMP", ftString}})
            parcelas.AddField(QLatin1String(nome), tipo, tipo == ftString ? 20 : 0);
        parcelas.CreateDataSet();
        devolucao.AddField(QStringLiteral("DEV_MOI"), ftInteger);
        devolucao.AddField(QStringLiteral("DEV_PRO"), ftInteger);
        devolucao.AddField(QStringLiteral("DEV_GRD"), ftInteger);
        // Makes DEV_Q01 to DEV_Q14, padded to two digits. The cases here leave them empty;
        // devolucao and digestos give the quantity in DEV_QTD, as for a product without a size
        // grid.
        for (int i = 1; i <= 14; ++i)
            devolucao.AddField(QStringLiteral("DEV_Q%1").arg(i, 2, 10, QLatin1Char('0')), ftInteger);
        devolucao.AddField(QStringLiteral("DEV_QTD"), ftCurrency);
        devolucao.AddField(QStringLiteral("DEV_VLR"), ftCurrency);
        devolucao.AddField(QStringLiteral("PROMO"), ftString, 1);
        devolucao.CreateDataSet();
        epc.AddField(QStringLiteral("MOE_CEC"), ftString, 24);
        epc.AddField(QStringLiteral("MOE_MOI"), ftInteger);
        epc.AddField(QStringLiteral("MOE_SIT"), ftString, 1);
        epc.CreateDataSet();
        unico.AddField(QStringLiteral("MOB_CBA"), ftString, 25);
        unico.AddField(QStringLiteral("MOB_MOI"), ftInteger);
        unico.AddField(QStringLiteral("MOB_SIT"), ftString, 1);
        unico.CreateDataSet();
        presente.AddField(QStringLiteral("MCP_CRP"), ftString, 30);
        presente.AddField(QStringLiteral("MCP_SLD"), ftCurrency);
        presente.AddField(QStringLiteral("MCP_VLR"), ftCurrency);
        presente.CreateDataSet();
        abt.AddField(QStringLiteral("NMARCA"), ftInteger);
        abt.AddField(QStringLiteral("REC_ORI"), ftInteger);
        abt.AddField(QStringLiteral("REC_DTA"), ftDate);
        for (const char *c : {"REC_PER", "REC_MCX", "REC_COD"})
            abt.AddField(QLatin1String(c), ftInteger);
        abt.AddField(QStringLiteral("VALOR_SEL"), ftCurrency);
        abt.CreateDataSet();
        formas.AddField(QStringLiteral("FPA_COD"), ftInteger);
        formas.CreateDataSet();
        mOperador = 7;
    }

    // The accessors are const in VendaEmCurso but hand out references that can be written, which
    // is why the datasets below are mutable. The objects under test and the case therefore work on
    // the same records.
    TFrmDM &Dm() const override { return m_dm; }
    TClientDataSet &CDSCadastro() const override { return cab; }
    TClientDataSet &CDSItens() const override { return itens; }
    TClientDataSet &CDSParcelas() const override { return parcelas; }
    TClientDataSet &CDSDevolucao() const override { return devolucao; }
    TClientDataSet &CDSEpc() const override { return epc; }
    TClientDataSet &CDSUnico() const override { return unico; }
    TClientDataSet &CDSFormaPagto() const override { return formas; }
    TClientDataSet &CDSCartaoPresente() const override { return presente; }
    TClientDataSet &CDSAbtDevolucao() const override { return abt; }
    QString GetResumoVenda() const override { return {}; }
    // Does nothing, so the totals in the header are the ones the case put there; a case that fills
    // devolucao or presente also has to set MOV_DEV or MOV_CRP itself.
    void CalculaTotalVenda() override {}
    bool AbreCupom(bool) override { return true; }
    void RecarregaVenda(int) override {}

    void poe(const char *campo, const QVariant &v) const { cab.FieldByName(QLatin1String(campo))->SetValue(v); }
    // "1:150" cash 150; "2:30,2:30" two cheques; "-1:100" customer credit.
    void linhas(const QString &texto) const
    {
        // Numbers the instalments from 1 across the whole text and spaces their due dates by 30
        // days: 2:30,2:30,2:40 gives instalments 1, 2 and 3, due in 30, 60 and 90 days.
        int nro = 0;
        for (const QString &p : texto.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const int forma = p.section(QLatin1Char(':'), 0, 0).toInt();
            parcelas.Append();
            parcelas.FieldByName(QStringLiteral("MOP_NRO"))->SetAsInteger(++nro);
            parcelas.FieldByName(QStringLiteral("MOP_FPA"))->SetAsInteger(forma);
            parcelas.FieldByName(QStringLiteral("MOP_VLR"))
                ->SetAsCurrency(Currency::fromString(p.section(QLatin1Char(':'), 1, 1)));
            parcelas.FieldByName(QStringLiteral("MOP_DTV"))->SetValue(QDate::currentDate().addDays(30 * nro));
            // Method 2 is the cheque: its lines get CHQ_AGE and a number, 101 for the first line,
            // 102 for the second. The bank is left out, so the expected cheque texts in dinheiro
            // end in an empty part after the last colon.
            if (forma == 2) {
                parcelas.FieldByName(QStringLiteral("CHQ_AGE"))->SetAsString(QStringLiteral("1234"));
                parcelas.FieldByName(QStringLiteral("CHQ_NRO"))->SetAsInteger(100 + nro);
            }
            parcelas.Post();
        }
    }

    mutable TClientDataSet cab, itens, parcelas, devolucao, epc, unico, presente, abt, formas;

private:
    TFrmDM &m_dm;
};

// The gift-card cloud as the program's gift-card service reaches it: every card holds 100.00
// and each movement it takes is kept.
struct NuvemGravacao : dodedadorezevSoap {
    // Copies of the posts in the order they arrived. cartoesPresente reads them to see that both
    // cards went in one post and that an undone sale sent none.
    QList<MaloteCartaoPresente> movimentos;
    AzureDocumentoFiscal GetAzureDocumentoFiscal(const AzureDocumentoFiscal &p) override { return p; }
    AzureControleExecucao SetAzureMovimentoCartaoPresente(const MaloteCartaoPresente &m) override
    {
        movimentos << m;
        return {};
    }
    // The balance is 100 whatever was posted before, so a case using this cloud tests what is sent
    // and not how a balance runs down; NuvemSaldo is there for that.
    AzureCartaoPresente GetAzureSaldoCartaoPresente(const AzureCartaoPresente &) override
    {
        AzureCartaoPresente r;
        r.valorCartao = 100;
        return r;
    }
    QList<AzureCartaoPresente> GetAzureMovimentoCartaoPresente(const AzureCartaoPresente &) override { return {}; }
};

// A cloud whose cards hold what was activated less what was posted, as the cloud keeps them.
struct NuvemSaldo : dodedadorezevSoap {
    QMap<QString, double> saldos;
    AzureDocumentoFiscal GetAzureDocumentoFiscal(const AzureDocumentoFiscal &p) override { return p; }
    // Adds each amount with its sign. Spending arrives as a negative value, so a card of 50 that
    // pays 50 ends at 0. operator[] creates an unknown card at 0 before adding.
    AzureControleExecucao SetAzureMovimentoCartaoPresente(const MaloteCartaoPresente &m) override
    {
        for (const AzureCartaoPresenteItem &c : m.listaCartaoPresente)
            saldos[c.codigo] += c.valor;
        return {};
    }
    AzureCartaoPresente GetAzureSaldoCartaoPresente(const AzureCartaoPresente &p) override
    {
        AzureCartaoPresente r;
        // value() answers 0 for a card that was never stored and, unlike operator[], does not
        // create it.
        r.valorCartao = saldos.value(p.codigoCartao);
        return r;
    }
    QList<AzureCartaoPresente> GetAzureMovimentoCartaoPresente(const AzureCartaoPresente &) override { return {}; }
};

// A cashback platform that generates 12.50 for every sale posted and counts the posts.
struct CashbackGravacao : ServicoSaldoVenda {
    QStringList postados;
    QString Reserva(VendaEmCurso &) override { return {}; }
    void Posta(int mov) override { postados << QString::number(mov); }
    void Libera() override {}
    QString Servico() const override { return OperacoesExternas::kCashback; }
    QByteArray Pedido(int mov) override { return QByteArray("venda ") + QByteArray::number(mov); }
    // Logs in the same list as Posta: whichever way the post is made it shows up there, so the
    // cashback slot would see a second one.
    void PostaPedido(int mov, const QByteArray &) override { postados << QString::number(mov); }
    // The authentication and the amount come back in what the sale keeps and shows: cashback()
    // expects AUT-42 in MOV_ATC and 12,50 in the message.
    TRetornoPost Retorno() const override { return {true, QStringLiteral("AUT-42"), vgMoeda("12.5"), {}}; }
};

} // namespace

class TstVendaGravacao : public QObject {
    Q_OBJECT

    NotaFiscalFixture m_f;

    // Builds the open till anew from CDSCaixa on each call. A case that needs its date and period,
    // as cartoesPresente does for the header, takes them from here so that they match what the
    // closing object was given.
    OpenTill caixa() const { return openTillFrom(m_f.dm->CDSCaixa()); }
    // Returns the first column of the first row. No row and a row holding NULL both give a null
    // QVariant, so a check for null does not tell them apart.
    static QVariant le(FbTransaction &tr, const QString &sql)
    {
        FbStatement st(tr, sql);
        st.execute();
        return st.next() ? st.value(0) : QVariant();
    }
    // Joins the first column of all rows with commas, so a single comparison covers the number of
    // rows, their content and their order; queries whose rows differ need an order by for that. No
    // rows give an empty text.
    static QString lista(FbTransaction &tr, const QString &sql)
    {
        QStringList l;
        FbStatement st(tr, sql);
        st.execute();
        while (st.next())
            l << st.value(0).toString().trimmed();
        return l.join(QLatin1Char(','));
    }
    // Runs inside the given transaction, so the rows vanish with its rollback and other
    // connections do not see them before the commit. Parameters are bound from 0 in the order of
    // the question marks.
    static void executa(FbTransaction &tr, const QString &sql, const QVariantList &params = {})
    {
        FbStatement st(tr, sql);
        for (int i = 0; i < params.size(); ++i)
            st.setParam(i, params.at(i));
        st.execute();
    }
    // The sale's header as its apply stores it, and its items with their date (the stock moves).
    static void aplica(FbTransaction &tr, const VendaGravacaoTeste &v)
    {
        // The header's code and MOV_FUN are literals, so this fits a sale with the code 42 and
        // employee 7 that the constructor sets. Callers run it before GravaVinculos, GravaDigestos
        // or AtualizaCliente, which follow the stored sale.
        executa(tr,
                QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_FUN, MOV_TPC, MOV_INC) "
                               "values (?, 1, 'S', ?, 7, ?, ?)"),
                {42, QDate::currentDate(), textoOuNulo(v.cab, "MOV_TPC"), textoOuNulo(v.cab, "MOV_INC")});
        // Walks the list itself, so the cursor of itens ends past the last record. The price is a
        // fixed 10 because the cases that store items this way look at quantities and links, not
        // at item prices.
        for (v.itens.First(); !v.itens.Eof(); v.itens.Next())
            executa(tr,
                    QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_DTE, MOI_QTD, "
                                   "MOI_PRU) values (?, 42, ?, 'S', ?, ?, 10)"),
                    {v.itens.FieldByName(QStringLiteral("MOI_COD"))->AsInteger(),
                     v.itens.FieldByName(QStringLiteral("MOI_PRO"))->AsInteger(), QDate::currentDate(),
                     QVariant::fromValue(v.itens.FieldByName(QStringLiteral("MOI_QTD"))->AsCurrency())});
    }
    // Maps blank and space-only text to NULL, so a sale without a customer is stored with no
    // customer key at all and not with one made of spaces.
    static QVariant textoOuNulo(const TClientDataSet &ds, const char *c)
    {
        const QString t = ds.FieldByName(QLatin1String(c))->AsString().trimmed();
        return t.isEmpty() ? QVariant() : QVariant(t);
    }
    // Stores the customer and points the header at it. It is called before the closing transaction
    // is opened, because the insert goes through the fixture and not through that transaction.
    // CLI_DTF starts 400 days back, which lets seguimento see it cleared.
    void cliente(const VendaGravacaoTeste &v) const
    {
        m_f.exec(
            QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_DTF) values ('CPF', '12345678909', "
                           "'MARIA', ?)"),
            {QDate::currentDate().addDays(-400)});
        v.poe("MOV_TPC", QStringLiteral("CPF"));
        v.poe("MOV_INC", QStringLiteral("12345678909"));
        v.poe("COL_RAZ", QStringLiteral("MARIA"));
    }
    // Computes the digest from the nine stored columns, in the argument order DigestoProduto
    // expects. It opens its own transaction and so sees committed rows only: after a close it is
    // of use once the commit is done. An unknown product gives an empty text.
    QString digestoAtual(int produto) const
    {
        FbTransaction tr(m_f.dm->Conexao());
        FbStatement st(tr, QStringLiteral("select PRO_CCP, PRO_CES, PRO_CFI, PRO_NOM, PRO_TRI, PRO_ICM, PRO_VLR, "
                                          "PRO_QTD, PRO_DEM from PRODUTO where PRO_COD = ?"));
        st.setParam(0, produto);
        st.execute();
        if (!st.next())
            return {};
        return TMovVendaItens::DigestoProduto(st.value(0), st.value(1), st.value(2), st.value(3), st.value(4),
                                              st.value(5), st.value(6), st.value(7), st.value(8).toDateTime());
    }

private slots:
    // QtTest runs init and cleanup around each data row, so each row starts from a newly built
    // fixture and no case has to delete what it committed. camposTexto is filled before monta, and
    // the settings are changed after it.
    void init()
    {
        m_f.camposTexto = {QStringLiteral("PRS_UCS"), QStringLiteral("PRS_GPCR"), QStringLiteral("PRS_FCC"),
                           QStringLiteral("PRS_TCC"), QStringLiteral("PRS_ICC"),  QStringLiteral("PRS_GUI"),
                           QStringLiteral("PRS_AVC"), QStringLiteral("PRS_COD"),  QStringLiteral("PRS_PCSB")};
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        m_f.setting("PRS_COD", QStringLiteral("3"));
    }
    void cleanup() { m_f.desmonta(); }

    // The money rows of named sales of 100.00: the cash row's columns, the receivables (code,
    // kind, value, instalments) and the cheques.
    void dinheiro_data()
    {
        QTest::addColumn<QString>("pagto");
        QTest::addColumn<int>("ttc");
        QTest::addColumn<QString>("troco");
        QTest::addColumn<QString>("ucs");
        QTest::addColumn<QString>("caixa"); // VLR/DIN/CDV/CRM/TCR/PIX/TRO
        QTest::addColumn<QString>("receber"); // REC_COD:REC_TIP:REC_VLR:REC_NTP, by code
        QTest::addColumn<QString>("cheques"); // CHQ_COD:CHQ_VLT:CHQ_VLR:bank
        QTest::addColumn<QString>("cartaoLoja"); // the codes handed to the store-card split
        // 150 in cash less 50 of change leaves 100 in MCX_DIN, and the change itself stands in
        // MCX_TRO.
        QTest::newRow("troco em dinheiro") << "1:150" << 1 << "50"
                                           << "N"
                                           << "100/100/0/0/0/0/50"
                                           << ""
                                           << ""
                                           << "";
        // With MOV_TTC 2 the change is not handed out: all 150 stay in cash, the 50 go to MCX_CDV
        // as a negative amount and become a receivable of -50 for the customer to spend, and
        // MCX_TRO stays 0.
        QTest::newRow("troco como credito") << "1:150" << 2 << "50"
                                            << "N"
                                            << "100/150/-50/0/0/0/0"
                                            << "1:1:-50.00:1"
                                            << ""
                                            << "";
        // Each cheque row repeats the total of 100.00 next to its own value. Apart from the sale
        // value, the cash columns listed here stay 0.
        QTest::newRow("tres cheques") << "2:30,2:30,2:40" << 1 << "0"
                                      << "N"
                                      << "100/0/0/0/0/0/0"
                                      << ""
                                      << "1:100.00:30.00:,2:100.00:30.00:,3:100.00:40.00:"
                                      << "";
        // The 20 under method -4 is the advance, which the slot also puts in MOV_ADT; it gives no
        // receivable. The two instalments of 40 become two receivables, each carrying 2 as the
        // number of instalments.
        QTest::newRow("crediario com adiantamento") << "-4:20,4:40,4:40" << 1 << "0"
                                                    << "N"
                                                    << "100/0/0/0/0/0/0"
                                                    << "1:1:40.00:2,2:1:40.00:2"
                                                    << ""
                                                    << "";
        QTest::newRow("pix sem receber") << "9:100" << 1 << "0"
                                         << "N"
                                         << "100/0/0/0/0/100/0"
                                         << ""
                                         << ""
                                         << "";
        // A deposit with no account informed still gives a receivable, and the slot checks that
        // its REC_CTA is NULL.
        QTest::newRow("deposito sem conta") << "8:100" << 1 << "0"
                                            << "N"
                                            << "100/0/0/0/0/0/0"
                                            << "1:8:100.00:1"
                                            << ""
                                            << "";
        // The 100 are split by the origin of the marked credits: origin 2 puts 60 in MCX_CDV, 17
        // puts 30 in MCX_CRM and 5 puts 10 in MCX_TCR. Nothing new is receivable.
        QTest::newRow("so credito do cliente") << "-1:100" << 1 << "0"
                                               << "N"
                                               << "100/0/60/30/10/0/0"
                                               << ""
                                               << ""
                                               << "";
        QTest::newRow("cartao da loja com troco em credito") << "1:60,5:50" << 2 << "10"
                                                             << "N"
                                                             << "100/60/-10/0/0/0/0"
                                                             << "1:2:50.00:2,2:1:-10.00:1"
                                                             << ""
                                                             << "1";
        // The card line was entered second but its receivable gets code 1: with N in PRS_UCS the
        // store-card receivable is numbered before the other. The last column holds that code, so
        // the numbering decides what the store-card split receives.
        QTest::newRow("crediario antes do cartao") << "4:50,5:50" << 1 << "0"
                                                   << "N"
                                                   << "100/0/0/0/0/0/0"
                                                   << "1:2:50.00:2,2:1:50.00:2"
                                                   << ""
                                                   << "1";
        // With B in PRS_UCS the codes follow the order of payment, so the same two lines give the
        // card code 2.
        QTest::newRow("cartao pelo banco") << "4:50,5:50" << 1 << "0"
                                           << "B"
                                           << "100/0/0/0/0/0/0"
                                           << "1:1:50.00:2,2:2:50.00:2"
                                           << ""
                                           << "2";
        QTest::newRow("dois cartoes da loja") << "5:50,5:50" << 1 << "0"
                                              << "S"
                                              << "100/0/0/0/0/0/0"
                                              << "1:2:50.00:2,2:2:50.00:2"
                                              << ""
                                              << "1,2";
    }
    void dinheiro()
    {
        QFETCH(QString, pagto);
        QFETCH(int, ttc);
        QFETCH(QString, troco);
        QFETCH(QString, ucs);
        // The settings are stored before the sale and the closing object are built. PRS_TCC and
        // PRS_ICC name the store-card company, which under S is expected as the debtor of the
        // receivables.
        m_f.setting("PRS_UCS", ucs);
        m_f.setting("PRS_TCC", QStringLiteral("CNPJ"));
        m_f.setting("PRS_ICC", QStringLiteral("123"));
        VendaGravacaoTeste v(*m_f.dm);
        cliente(v);
        v.poe("MOV_TTC", ttc);
        v.poe("Troco", QVariant::fromValue(Currency::fromString(troco)));
        v.poe("MOV_ADT", QVariant::fromValue(pagto.startsWith(QLatin1String("-4")) ? vgMoeda("20") : Currency()));
        v.linhas(pagto);
        // Values follow the field order of abt: mark, origin, date, period, cash movement, code,
        // amount. Marked are 60, 30 and 10, which add up to the 100 paid; the 99 of the last
        // record has mark 0 and must not reach any column.
        if (pagto == QLatin1String("-1:100")) {
            const QDate antes = QDate::currentDate().addDays(-3);
            v.abt.AppendRecord({1, 2, antes, 1, 5, 1, QVariant::fromValue(vgMoeda("60"))});
            v.abt.AppendRecord({1, 17, antes, 1, 5, 2, QVariant::fromValue(vgMoeda("30"))});
            v.abt.AppendRecord({1, 5, antes, 1, 5, 3, QVariant::fromValue(vgMoeda("10"))});
            v.abt.AppendRecord({0, 2, antes, 1, 5, 4, QVariant::fromValue(vgMoeda("99"))});
        }

        TransactionGuard g(m_f.dm->writeTransaction());
        FbTransaction &tr = g.transaction();
        TVendaGravacao linhas(*m_f.dm, tr, v, caixa(), TOrigemVenda::NotaFiscal);
        // The order is part of the check: the totals feed the cash movement and the instalments,
        // and the cash row is stored before the change credit and the receivables that carry its
        // code in REC_MCX.
        const TTotaisPagamento t = linhas.Totais();
        const CashMovement mv = linhas.MovimentoCaixa(t);
        linhas.GravaMovimentoCaixa(mv);
        linhas.GravaCreditoTroco();
        linhas.GravaParcelas(t);
        const int c = linhas.Caixa();
        QVERIFY(c > 0);

        QString colunas = lista(tr, QStringLiteral("select MCX_VLR || '/' || MCX_DIN || '/' || MCX_CDV || '/' || "
                                                   "MCX_CRM || '/' || MCX_TCR || '/' || MCX_PIX || '/' || MCX_TRO from MOVIMENTOCAIXA "
                                                   "where MCX_TIP = 8 and MCX_COD = %1")
                                        .arg(c));
        // Drops the .00 so that the table above can say 100/100/0; an amount with cents would keep
        // them and fail the comparison.
        QTEST(colunas.replace(QStringLiteral(".00"), QString()), "caixa");
        QTEST(lista(tr,
                    QStringLiteral("select REC_COD || ':' || REC_TIP || ':' || REC_VLR || ':' || REC_NTP from RECEBER "
                                   "where REC_MCX = %1 order by REC_COD")
                        .arg(c)),
              "receber");
        QTEST(lista(tr, QStringLiteral("select CHQ_COD || ':' || CHQ_VLT || ':' || CHQ_VLR || ':' || "
                                       "coalesce(CHQ_BCO, '') from CHEQUE where CHQ_MCX = %1 order by CHQ_COD")
                            .arg(c)),
              "cheques");
        QStringList codigos;
        for (int cod : linhas.ReceberesCartaoLoja())
            codigos << QString::number(cod);
        QTEST(codigos.join(QLatin1Char(',')), "cartaoLoja");
        if (ttc == 2)
            QCOMPARE(le(tr, QStringLiteral("select REC_OB1 from RECEBER where REC_MCX = %1 and REC_VLR < 0").arg(c))
                         .toString(),
                     QStringLiteral("CREDITO REFERENTE DEV OU TROCO DE VENDA"));
        if (pagto.startsWith(QLatin1String("8:")))
            QVERIFY(le(tr, QStringLiteral("select REC_CTA from RECEBER where REC_MCX = %1").arg(c)).isNull());
        // The company's type and number replace the customer's as the debtor, here CNPJ and 123,
        // and the customer's name moves to REC_OB1; both receivables are expected to read alike.
        if (ucs == QLatin1String("S"))
            QCOMPARE(
                lista(tr,
                      QStringLiteral("select REC_TPC || REC_INF || REC_OB1 from RECEBER where REC_MCX = %1").arg(c)),
                QStringLiteral("CNPJ123MARIA,CNPJ123MARIA"));
        // Undoes everything once it has been read. A comparison that fails returns before this
        // line, and then the guard goes out of scope without a commit, which undoes the writes as
        // well.
        g.rollback();
    }

    // The cash row's history by origin and price-list mode, cut to the column's width in the
    // fiscal-note sale (40 with a price-list mode), to 40 in the counter sale.
    void historico_data()
    {
        QTest::addColumn<int>("origem");
        QTest::addColumn<int>("movOri");
        QTest::addColumn<QString>("tipoPauta");
        QTest::addColumn<QString>("vav");
        QTest::addColumn<QString>("historico");
        // 46 characters long. VENDA and a space make 52, so the limit of 50 already cuts the last
        // two; with the 11 characters of VENDA (AT) and its space, 40 leaves room for 29 of the
        // name.
        const QString nome = QStringLiteral("CONFECCOES DE ROUPAS E ACESSORIOS DA MODA LTDA");
        QTest::newRow("nota: venda") << int(TOrigemVenda::NotaFiscal) << 1 << "N"
                                     << "V" << (QStringLiteral("VENDA ") + nome).left(50);
        QTest::newRow("nota: atacado") << int(TOrigemVenda::NotaFiscal) << 1 << "S"
                                       << "A" << (QStringLiteral("VENDA (AT) ") + nome).left(40);
        // A settlement (MOV_ORI 3) without a price-list mode reads as a plain VENDA in the fiscal
        // note, while the coupon below writes VENDA/ACERTO for the same input.
        QTest::newRow("nota: acerto sem pauta") << int(TOrigemVenda::NotaFiscal) << 3 << "N"
                                                << "V" << (QStringLiteral("VENDA ") + nome).left(50);
        QTest::newRow("nota: acerto varejo") << int(TOrigemVenda::NotaFiscal) << 3 << "S"
                                             << "V" << (QStringLiteral("VENDA/ACERTO (VR) ") + nome).left(40);
        QTest::newRow("cupom: acerto") << int(TOrigemVenda::Cupom) << 3 << "N"
                                       << "V" << (QStringLiteral("VENDA/ACERTO ") + nome).left(40);
        QTest::newRow("cupom: venda") << int(TOrigemVenda::Cupom) << 1 << "N"
                                      << "V" << (QStringLiteral("VENDA ") + nome).left(40);
    }
    void historico()
    {
        QFETCH(int, origem);
        QFETCH(int, movOri);
        QFETCH(QString, tipoPauta);
        QFETCH(QString, vav);
        VendaGravacaoTeste v(*m_f.dm);
        v.poe("COL_RAZ", QStringLiteral("CONFECCOES DE ROUPAS E ACESSORIOS DA MODA LTDA"));
        v.poe("MOV_ORI", movOri);
        v.poe("MOV_VAV", vav);
        // The price-list mode is a member of VendaEmCurso and not a header field, so poe cannot
        // set it.
        v.TipoPauta = tipoPauta;
        TransactionGuard g(m_f.dm->writeTransaction());
        TVendaGravacao linhas(*m_f.dm, g.transaction(), v, caixa(), TOrigemVenda(origem));
        // Only the returned struct is looked at; nothing is committed and the guard undoes the
        // transaction when the slot ends.
        QTEST(linhas.MovimentoCaixa(linhas.Totais()).MCX_HIS, "historico");
    }

    // Goods of 30.00 and 20.00 taken back in MARIA's sale 42: one entry movement tied to the
    // sale's cash movement, named after the customer and the sale, with two entry items.
    void devolucao_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("obs");
        QTest::newRow("MARIA") << "MARIA"
                               << "MARIA DEV VENDA 00042";
        // The tail, a space and DEV VENDA 00042 with the code padded to five digits, takes 16
        // characters. 24 are left for the name, which makes 40 in all.
        QTest::newRow("nome longo") << "MARIA APARECIDA DOS SANTOS SILVA"
                                    << "MARIA APARECIDA DOS SANT DEV VENDA 00042";
    }
    void devolucao()
    {
        QFETCH(QString, nome);
        VendaGravacaoTeste v(*m_f.dm);
        cliente(v);
        v.poe("COL_RAZ", nome);
        // Has to agree with the two records below: 1 at 30 plus 2 at 10 gives the 50.00 expected
        // in MOV_TOP and MOV_TOT.
        v.poe("MOV_DEV", QVariant::fromValue(vgMoeda("50")));
        v.devolucao.Append();
        v.devolucao.FieldByName(QStringLiteral("DEV_MOI"))->SetAsInteger(9001);
        v.devolucao.FieldByName(QStringLiteral("DEV_PRO"))->SetAsInteger(1);
        v.devolucao.FieldByName(QStringLiteral("DEV_QTD"))->SetAsCurrency(vgMoeda("1"));
        v.devolucao.FieldByName(QStringLiteral("DEV_VLR"))->SetAsCurrency(vgMoeda("30"));
        v.devolucao.FieldByName(QStringLiteral("PROMO"))->SetAsString(QStringLiteral("N"));
        v.devolucao.Post();
        v.devolucao.Append();
        v.devolucao.FieldByName(QStringLiteral("DEV_MOI"))->SetAsInteger(9002);
        v.devolucao.FieldByName(QStringLiteral("DEV_PRO"))->SetAsInteger(2);
        v.devolucao.FieldByName(QStringLiteral("DEV_QTD"))->SetAsCurrency(vgMoeda("2"));
        v.devolucao.FieldByName(QStringLiteral("DEV_VLR"))->SetAsCurrency(vgMoeda("10"));
        v.devolucao.FieldByName(QStringLiteral("PROMO"))->SetAsString(QStringLiteral("S"));
        v.devolucao.Post();

        TransactionGuard g(m_f.dm->writeTransaction());
        FbTransaction &tr = g.transaction();
        TVendaGravacao linhas(*m_f.dm, tr, v, caixa(), TOrigemVenda::NotaFiscal);
        // The result is not used, but the call comes first because the return movement refers to
        // the sale's cash movement: its code is expected in MOV_MCF.
        linhas.MovimentoCaixa(linhas.Totais());
        const int r = linhas.GravaDevolucao();
        QVERIFY(r > 0);
        QFETCH(QString, obs);
        QCOMPARE(
            lista(tr, QStringLiteral("select MOV_MOT || '|' || MOV_SIT || '|' || MOV_TOP || '|' || MOV_TOT || '|' || "
                                     "MOV_DTF || '|' || MOV_PEF || '|' || MOV_MCF || '|' || MOV_OBS || '|' || "
                                     "MOV_INC from MOVIMENTO where MOV_COD = %1")
                          .arg(r)),
            QStringLiteral("8|E|50.00|50.00|%1|1|%2|%3|12345678909")
                .arg(QDate::currentDate().toString(Qt::ISODate))
                .arg(linhas.Caixa())
                .arg(obs));
        // One entry item per returned good, a good without a size grid with no grid.
        QCOMPARE(
            lista(tr, QStringLiteral("select MOI_COD || '|' || MOI_SIT || '|' || MOI_PRO || '|' || MOI_QTD || '|' || "
                                     "MOI_VLQ || '|' || MOI_PMO || '|' || coalesce(MOI_GRD, -1) from MOVIMENTOITENS "
                                     "where MOI_MOV = %1 order by MOI_COD")
                          .arg(r)),
            QStringLiteral("9001|E|1|1.000|30.00000|N|-1,9002|E|2|2.000|20.00000|S|-1"));
        g.rollback();
    }

    // A product sold in two lines and taken back once in one fiscal-note sale: its digest follows
    // the stock once all the sale's rows are in, whatever order they went in; a product whose
    // digest no longer matched its row keeps it.
    void digestos()
    {
        // The digest stored first is the one that matches the row, which is the condition for it
        // to be renewed after the sale. Product 2 gets a text that does not match its row, so it
        // must come out unchanged although one unit is sold.
        m_f.exec(QStringLiteral("update PRODUTO set PRO_MD5 = ? where PRO_COD = 1"), {digestoAtual(1)});
        m_f.exec(QStringLiteral("update PRODUTO set PRO_MD5 = 'ALTERADO' where PRO_COD = 2"));
        VendaGravacaoTeste v(*m_f.dm);
        v.itens.AppendRecord({8001, 1, QVariant::fromValue(vgMoeda("1")), QStringLiteral("S")});
        v.itens.AppendRecord({8002, 1, QVariant::fromValue(vgMoeda("2")), QStringLiteral("S")});
        v.itens.AppendRecord({8003, 2, QVariant::fromValue(vgMoeda("1")), QStringLiteral("S")});
        v.poe("MOV_DEV", QVariant::fromValue(vgMoeda("10")));
        v.devolucao.Append();
        v.devolucao.FieldByName(QStringLiteral("DEV_MOI"))->SetAsInteger(9001);
        v.devolucao.FieldByName(QStringLiteral("DEV_PRO"))->SetAsInteger(1);
        v.devolucao.FieldByName(QStringLiteral("DEV_QTD"))->SetAsCurrency(vgMoeda("1"));
        v.devolucao.FieldByName(QStringLiteral("DEV_VLR"))->SetAsCurrency(vgMoeda("10"));
        v.devolucao.Post();
        {
            TransactionGuard g(m_f.dm->writeTransaction());
            FbTransaction &tr = g.transaction();
            TVendaGravacao linhas(*m_f.dm, tr, v, caixa(), TOrigemVenda::NotaFiscal);
            linhas.MovimentoCaixa(linhas.Totais());
            // The return and the sold items are gathered first, aplica then stores the rows that
            // move the stock, and GravaDigestos comes last: the digest covers PRO_QTD, so
            // computing it earlier would store one for a quantity that is about to change.
            linhas.GravaDevolucao();
            linhas.SomaItensVendidos();
            aplica(tr, v);
            linhas.GravaDigestos();
            g.commit();
        }
        // Three sold and one taken back is a net 2 out, so 48 follows from 50 in the fixture's
        // product. The read runs after the commit above, as digestoAtual works in a transaction of
        // its own.
        QCOMPARE(m_f.valor(QStringLiteral("select PRO_QTD from PRODUTO where PRO_COD = 1")).value<Currency>(),
                 vgMoeda("48"));
        QCOMPARE(m_f.valor(QStringLiteral("select PRO_MD5 from PRODUTO where PRO_COD = 1")).toString().trimmed(),
                 digestoAtual(1));
        QCOMPARE(m_f.valor(QStringLiteral("select PRO_MD5 from PRODUTO where PRO_COD = 2")).toString().trimmed(),
                 QStringLiteral("ALTERADO"));
    }

    // A sale of more products than one reading of the catalogue takes: every product's digest
    // follows its stock, the last ones as the first.
    void digestosDeMuitosProdutos()
    {
        // Products 101 to 220. The number matters: it has to exceed what GravaDigestos loads in
        // one reading, so raising that amount in the closing code calls for raising this one too.
        constexpr int primeiro = 101, produtos = 120;
        VendaGravacaoTeste v(*m_f.dm);
        for (int p = primeiro; p < primeiro + produtos; ++p) {
            m_f.exec(QStringLiteral("update or insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_TRI, PRO_ICM, "
                                    "PRO_VLR, PRO_QTD, PRO_UND) values (?, ?, ?, 'T', 0, 10, 10, 'UN') "
                                    "matching (PRO_COD)"),
                     {p, QString::number(p), QStringLiteral("PRODUTO %1").arg(p)});
            m_f.exec(QStringLiteral("update PRODUTO set PRO_MD5 = ? where PRO_COD = ?"), {digestoAtual(p), p});
            // Item codes run from 7101 to 7220, one unit of each product, which takes each stock
            // from 10 to 9.
            v.itens.AppendRecord({7000 + p, p, QVariant::fromValue(vgMoeda("1")), QStringLiteral("S")});
        }
        {
            TransactionGuard g(m_f.dm->writeTransaction());
            FbTransaction &tr = g.transaction();
            TVendaGravacao linhas(*m_f.dm, tr, v, caixa(), TOrigemVenda::NotaFiscal);
            linhas.SomaItensVendidos();
            aplica(tr, v);
            linhas.GravaDigestos();
            g.commit();
        }
        // Checks each product and not a sample, so a part left out at the border between two
        // readings is found.
        for (int p = primeiro; p < primeiro + produtos; ++p) {
            QCOMPARE(m_f.valor(QStringLiteral("select PRO_QTD from PRODUTO where PRO_COD = ?"), {p}).value<Currency>(),
                     vgMoeda("9"));
            QCOMPARE(
                m_f.valor(QStringLiteral("select PRO_MD5 from PRODUTO where PRO_COD = ?"), {p}).toString().trimmed(),
                digestoAtual(p));
        }
    }

    // Two sold tags and one taken back, two sold pieces and one taken back: the sold ones on the
    // sale, the others on the return movement; the sold tags' registry rows carry the sale. A sale
    // without money has no return movement: its returned tag is not linked, its pieces stay on the
    // sale, the registry is left alone. Without unique pieces none is written or deleted.
    void vinculos_data()
    {
        QTest::addColumn<QString>("fpa");
        QTest::addColumn<QString>("cuni");
        QTest::addColumn<QString>("tags"); // MOE_CEC:on the sale (V) or the return (R)
        QTest::addColumn<QString>("pecas"); // MOB_CBA:V/R
        QTest::addColumn<QString>("registro"); // CEC_COD:CEC_MOV:CEC_FLV:CEC_CLI
        // ANTIGA was stored for sale 42 beforehand and is absent here: with unique pieces on, the
        // sale's earlier pieces are replaced by the current ones. The returned tag keeps an empty
        // registry row.
        QTest::newRow("venda com devolucao") << "1"
                                             << "S"
                                             << "E1:V,E2:V,E3:R"
                                             << "U1:V,U2:V,U3:R"
                                             << "E1:42:3:12345678909,E2:42:3:12345678909,E3:::";
        QTest::newRow("sem codigo unico") << "1"
                                          << "N"
                                          << "E1:V,E2:V,E3:R"
                                          << "ANTIGA:V"
                                          << "E1:42:3:12345678909,E2:42:3:12345678909,E3:::";
        QTest::newRow("sem dinheiro") << "11"
                                      << "S"
                                      << "E1:V,E2:V"
                                      << "U1:V,U2:V,U3:V"
                                      << "E1:::,E2:::,E3:::";
    }
    void vinculos()
    {
        QFETCH(QString, fpa);
        QFETCH(QString, cuni);
        m_f.setting("PRS_RFID", QStringLiteral("S"));
        m_f.setting("PRS_CUNI", cuni);
        for (const char *cec : {"E1", "E2", "E3"})
            m_f.exec(QStringLiteral("insert into CODIGOEPC (CEC_COD, CEC_PRO) values (?, 1)"),
                     {QString::fromLatin1(cec)});
        m_f.exec(QStringLiteral(
            "insert into MOVIMENTOBARRAS (MOB_MOV, MOB_CBA, MOB_SIT, MOB_MOI) values (42, 'ANTIGA', 'S', 1)"));
        VendaGravacaoTeste v(*m_f.dm);
        cliente(v);
        v.poe("MOV_FPA", fpa);
        // The situation letter decides where each goes: S belongs to the sale, E came back with
        // the return. 9001 is also the item code of the returned good below.
        v.epc.AppendRecord({QStringLiteral("E1"), 8001, QStringLiteral("S")});
        v.epc.AppendRecord({QStringLiteral("E2"), 8002, QStringLiteral("S")});
        v.epc.AppendRecord({QStringLiteral("E3"), 9001, QStringLiteral("E")});
        v.unico.AppendRecord({QStringLiteral("U1"), 8001, QStringLiteral("S")});
        v.unico.AppendRecord({QStringLiteral("U2"), 8002, QStringLiteral("S")});
        v.unico.AppendRecord({QStringLiteral("U3"), 9001, QStringLiteral("E")});
        if (fpa != QLatin1String("11")) {
            v.poe("MOV_DEV", QVariant::fromValue(vgMoeda("10")));
            // Gives DEV_MOI and DEV_PRO and leaves the remaining fields unset; the return movement
            // has to exist, its amounts are not looked at here.
            v.devolucao.AppendRecord({9001, 1});
        }

        TransactionGuard g(m_f.dm->writeTransaction());
        FbTransaction &tr = g.transaction();
        TVendaGravacao linhas(*m_f.dm, tr, v, caixa(), TOrigemVenda::NotaFiscal);
        // A sale without money skips both calls. In the other rows they have to come before
        // GravaVinculos, which needs the code of the return movement to link E3 and U3.
        if (fpa != QLatin1String("11")) {
            linhas.MovimentoCaixa(linhas.Totais());
            linhas.GravaDevolucao();
        }
        aplica(tr, v);
        linhas.GravaVinculos();
        const int r = linhas.Devolucao();
        // Turns 42 into V and the return's code into R; a link to some other movement would show
        // its number and fail the comparison. The code of the return is not known beforehand,
        // hence the translation.
        QTEST(lista(tr, QStringLiteral("select MOE_CEC || ':' || case MOE_MOV when 42 then 'V' when %1 then 'R' "
                                       "else MOE_MOV end from MOVIMENTOEPC order by MOE_CEC")
                            .arg(r)),
              "tags");
        QTEST(lista(tr, QStringLiteral("select MOB_CBA || ':' || case MOB_MOV when 42 then 'V' when %1 then 'R' "
                                       "else MOB_MOV end from MOVIMENTOBARRAS order by MOB_CBA")
                            .arg(r)),
              "pecas");
        QTEST(lista(tr,
                    QStringLiteral("select CEC_COD || ':' || coalesce(CEC_MOV, '') || ':' || coalesce(CEC_FLV, '') || "
                                   "':' || coalesce(CEC_CLI, '') from CODIGOEPC order by CEC_COD")),
              "registro");
        if (fpa == QLatin1String("1"))
            QCOMPARE(le(tr, QStringLiteral("select CEC_DTV from CODIGOEPC where CEC_COD = 'E1'")).toDate(),
                     QDate::currentDate());
        g.rollback();
    }

    // The rows that follow the header: the customer's guide (the fiscal-note sale only for a
    // payroll sale), last-purchase mark and salesperson, the pre-sale document finished with the
    // sale, and the releases, also of a sale closed without money.
    void seguimento_data()
    {
        QTest::addColumn<QString>("fpa");
        QTest::addColumn<QString>("guia"); // CLI_ING after the close
        QTest::addColumn<int>("caixaOcorrencias");
        QTest::newRow("folha de pagamento") << "6"
                                            << "99988877766" << 1;
        QTest::newRow("dinheiro") << "1"
                                  << "" << 1;
        QTest::newRow("sem dinheiro") << "11"
                                      << "" << 0;
    }
    void seguimento()
    {
        QFETCH(QString, fpa);
        m_f.setting("PRS_GUI", QStringLiteral("S"));
        m_f.setting("PRS_AVC", QStringLiteral("S"));
        // An open pre-sale document, code 15, which MOV_DAV below refers to. FechaDav is expected
        // to set it to F with today's date and the sale 42.
        m_f.exec(
            QStringLiteral("insert into DOCUMENTOAUXILIARVENDA (DAV_COD, DAV_MOT, DAV_SEQ, DAV_DTE, DAV_FUN, DAV_SIT) "
                           "values (15, 1, 1, ?, 7, 'A')"),
            {QDate::currentDate()});
        VendaGravacaoTeste v(*m_f.dm);
        cliente(v);
        v.poe("MOV_FPA", fpa);
        v.poe("MOV_TPG", QStringLiteral("CPF"));
        v.poe("MOV_ING", QStringLiteral("99988877766"));
        v.poe("MOV_DAV", 15);
        AdicionaOcorrencia(v.mOcorrenciaSenha, QStringLiteral("Desconto liberado com senha gerente."), tuGerente,
                           tpVendaPagto, 0);

        TransactionGuard g(m_f.dm->writeTransaction());
        FbTransaction &tr = g.transaction();
        TVendaGravacao linhas(*m_f.dm, tr, v, caixa(), TOrigemVenda::NotaFiscal);
        // Without money there is no cash movement, and the occurrence below is then expected with
        // MXO_MCX 0.
        if (fpa != QLatin1String("11"))
            linhas.GravaMovimentoCaixa(linhas.MovimentoCaixa(linhas.Totais()));
        aplica(tr, v);
        linhas.AtualizaCliente();
        linhas.FechaDav();
        // The writer is passed in as a callback; the lambda forwards to the free function of the
        // same name, so the test covers the arguments TVendaGravacao chooses as well as the row
        // that is written.
        linhas.GravaOcorrencias([](FbTransaction &t, const TListaOcorrencia &l, int periodo, const QDate &data,
                                   int mcx) { GravaOcorrencias(t, l, periodo, data, mcx); });
        QTEST(le(tr, QStringLiteral("select coalesce(CLI_ING, '') from CLIENTE")).toString().trimmed(), "guia");
        // CLI_DTF, set 400 days back by cliente(), has to be NULL afterwards; coalesce makes that
        // visible as vazio.
        QCOMPARE(lista(tr, QStringLiteral("select coalesce(CLI_DTF, 'vazio') || '|' || CLI_FUN from CLIENTE")),
                 QStringLiteral("vazio|7"));
        QCOMPARE(
            lista(tr, QStringLiteral("select DAV_SIT || '|' || DAV_DTF || '|' || DAV_MOV from DOCUMENTOAUXILIARVENDA")),
            QStringLiteral("F|%1|42").arg(QDate::currentDate().toString(Qt::ISODate)));
        QFETCH(int, caixaOcorrencias);
        QCOMPARE(lista(tr, QStringLiteral("select MXO_DES || '|' || MXO_MCX from MOVIMENTOCAIXAOCORRENCIA")),
                 QStringLiteral("Desconto liberado com senha gerente.|%1").arg(caixaOcorrencias ? linhas.Caixa() : 0));
        g.rollback();
    }

    // Two tills took the same DAV in: the second close finds it finished by the first sale, or
    // cancelled or finished at another station, and is refused inside its transaction with what
    // happened, the DAV left as it was; a DAV no longer stored is nothing to finish.
    void davDeOutraVenda_data()
    {
        QTest::addColumn<QString>("sit");
        QTest::addColumn<QVariant>("mov");
        QTest::addColumn<QString>("mensagem");
        // The same letter F has two outcomes: with a sale in DAV_MOV the text speaks of a sale,
        // without one it says the document was finished. An empty letter means that no document is
        // stored.
        QTest::newRow("finalizado por outra venda") << "F" << QVariant(42) << "DAV já utilizada em uma venda!";
        QTest::newRow("cancelado em outra estação") << "C" << QVariant() << "DAV já foi cancelado, favor verificar!";
        QTest::newRow("finalizado em nota de outra estação")
            << "F" << QVariant() << "DAV já foi finalizado, favor verificar!";
        QTest::newRow("apagado") << "" << QVariant() << "";
    }
    void davDeOutraVenda()
    {
        QFETCH(QString, sit);
        QFETCH(QVariant, mov);
        QFETCH(QString, mensagem);
        VendaGravacaoTeste v(*m_f.dm);
        v.poe("MOV_DAV", 15);
        TransactionGuard g(m_f.dm->writeTransaction());
        FbTransaction &tr = g.transaction();
        TVendaGravacao linhas(*m_f.dm, tr, v, caixa(), TOrigemVenda::NotaFiscal);
        // Stored first because the document inserted below names sale 42 in DAV_MOV in one of the
        // rows.
        aplica(tr, v);
        if (!sit.isEmpty()) {
            FbStatement st(
                tr, QStringLiteral("insert into DOCUMENTOAUXILIARVENDA (DAV_COD, DAV_MOT, DAV_SEQ, "
                                   "DAV_DTE, DAV_FUN, DAV_SIT, DAV_DTF, DAV_MOV) values (15, 1, 1, ?, 7, ?, ?, ?)"));
            // A fixed past date. If FechaDav had touched the document before refusing, DAV_DTF
            // would show another date and the comparison below would fail.
            st.setParam(0, QDate(2026, 1, 5));
            st.setParam(1, sit);
            st.setParam(2, QDate(2026, 1, 5));
            st.setParam(3, mov);
            st.execute();
            // Stays empty when nothing is thrown, and the comparison then fails, since each row
            // that gets here expects a message.
            QString recusa;
            try {
                linhas.FechaDav();
            } catch (const EDavUtilizado &e) {
                recusa = e.message();
            }
            QCOMPARE(recusa, mensagem);
            QCOMPARE(lista(tr, QStringLiteral("select DAV_SIT || '|' || DAV_DTF from DOCUMENTOAUXILIARVENDA")),
                     sit + QStringLiteral("|2026-01-05"));
        } else {
            // No document with code 15 exists: the call has to return quietly, as an exception
            // would end the slot as a failure.
            linhas.FechaDav();
        }
        g.rollback();
    }

    // One customer credit of 50,00 spent by two tills, each with a sale of 50,00 paid from it as
    // its payment listed it: the first close writes the abatement, the second (on an attachment
    // of its own) is refused before the coupon closes and again in its closing transaction,
    // also when it meets the first's close still open and tries again; the credit is spent once.
    void creditoEmDoisCaixas_data()
    {
        QTest::addColumn<bool>("aoMesmoTempo");
        QTest::newRow("um depois do outro") << false;
        QTest::newRow("ao mesmo tempo") << true;
    }
    void creditoEmDoisCaixas()
    {
        QFETCH(bool, aoMesmoTempo);
        const QString mensagem =
            QStringLiteral("Crédito 1 já foi utilizado em outro caixa! Favor atualizar a pesquisa.");
        const QDate antes = QDate::currentDate().addDays(-3);
        // Credits are stored as negative receivables: -50 is 50 that the customer may spend. The
        // date, period 1, cash movement 5 and code 1 are the values that abt repeats below to
        // point at this row.
        m_f.exec(QStringLiteral("insert into RECEBER (REC_DTA, REC_PER, REC_MCX, REC_COD, REC_ORI, REC_TIP, REC_TPC, "
                                "REC_INF, REC_DTE, REC_DTV, REC_VLT, REC_VLR, REC_CTL, REC_STD, REC_NTP, REC_BKP) "
                                "values (?, 1, 5, 1, 2, 1, 'CPF', '12345678909', ?, ?, -50, -50, 2, '0', 1, 'S')"),
                 {antes, antes, antes});
        VendaGravacaoTeste a(*m_f.dm), b(*m_f.dm);
        for (VendaGravacaoTeste *v : {&a, &b}) {
            v->poe("COL_RAZ", QStringLiteral("MARIA"));
            v->poe("MOV_ABT", QVariant::fromValue(vgMoeda("50")));
            v->abt.AppendRecord({1, 2, antes, 1, 5, 1, QVariant::fromValue(vgMoeda("50"))});
            // Both payments listed the credit before either close.
            QCOMPARE(ECreditoUtilizado::Confere(m_f.dm->Conexao().readTransaction(), *v), QString());
        }
        // A second attachment to the same database, with transactions of its own, is what makes
        // the two tills compete; on a shared transaction the second close would simply see the
        // first one's rows.
        FbDatabase outro;
        outro.attach(m_f.dm->Conexao().params());
        const auto fecha = [this](FbTransaction &tr, VendaGravacaoTeste &v) {
            TVendaGravacao(*m_f.dm, tr, v, caixa(), TOrigemVenda::NotaFiscal).GravaCreditos();
        };
        TransactionGuard ga(m_f.dm->writeTransaction());
        fecha(ga.transaction(), a);
        QString recusa;
        const auto fechaB = [&] {
            FbTransaction tr(outro);
            try {
                // After a conflict the body runs again, and by then the transaction may have
                // ended, so it is started when not active. The new start also gives it a view that
                // includes the other till's commit, where the credit is gone.
                retryOnConflict(tr, [&] {
                    if (!tr.isActive())
                        tr.start();
                    fecha(tr, b);
                    tr.commit();
                });
            } catch (const ECreditoUtilizado &e) {
                recusa = e.message();
            }
        };
        if (aoMesmoTempo) {
            // B's close meets A's open one on the credit row and waits for it.
            std::thread tb(fechaB);
            // Gives the thread time to reach the locked credit before the commit releases it. If
            // it came later it would find the credit already spent and the outcome would be the
            // same, but the wait would not be exercised.
            QTest::qWait(300);
            ga.commit();
            tb.join();
        } else {
            ga.commit();
            // The early check, made through the other attachment, already refuses; the close after
            // it is still run to show that the closing transaction refuses on its own.
            QCOMPARE(ECreditoUtilizado::Confere(outro.readTransaction(), b), mensagem);
            fechaB();
        }
        QCOMPARE(recusa, mensagem);
        // -50 plus the 50 abated leaves 0.00. Concatenating an empty text has the database return
        // the number as text, with its two decimals.
        QCOMPARE(m_f.valor(QStringLiteral("select REC_SLD || '' from RECEBER where REC_MCX = 5")).toString(),
                 QStringLiteral("0.00"));
        // One payment and one cash movement of type 6: the refused close left neither behind.
        QCOMPARE(m_f.valor(QStringLiteral("select count(*) from RECEBERPAGTO")).toInt(), 1);
        QCOMPARE(m_f.valor(QStringLiteral("select count(*) from MOVIMENTOCAIXA where MCX_TIP = 6")).toInt(), 1);
    }

    // Before the coupon closes the sale holds the 30,00 it takes off a credit of 50,00 against
    // what other sales still closing hold of it: one sale's earlier hold is no other's, a hold
    // older than its validity no longer counts.
    void creditoReservado_data()
    {
        QTest::addColumn<int>("outraVenda"); // the sale already holding part of the credit (0: none)
        QTest::addColumn<QString>("valor");
        QTest::addColumn<int>("minutos"); // how long ago that hold was written
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("reservas"); // the credit's holds afterwards, by sale
        const QString usado = QStringLiteral("Crédito 1 já foi utilizado em outro caixa! Favor atualizar a pesquisa.");
        QTest::newRow("livre") << 0 << "0" << 0 << ""
                               << "42:30.00";
        // 50 less the 30 held by sale 77 leaves 20, too little for 30, and no hold is written for
        // sale 42.
        QTest::newRow("outra venda segura o crédito") << 77 << "30" << 1 << usado << "77:30.00";
        // 50 less 20 leaves exactly 30, which is enough; both holds then stand side by side.
        QTest::newRow("o que sobra basta") << 77 << "20" << 1 << ""
                                           << "42:30.00 77:20.00";
        // One minute past the validity. Counted, 30 and 30 would exceed the 50; the old hold is
        // passed over, but its row is still there afterwards.
        QTest::newRow("a reserva da outra venda venceu") << 77 << "30" << ReservasSaldo::kValidadeMin + 1 << ""
                                                         << "42:30.00 77:30.00";
        // Sale 42 asking again replaces its own hold. Were it added, 30 and 30 would exceed the
        // 50.
        QTest::newRow("a reserva é desta venda") << 42 << "30" << 1 << ""
                                                 << "42:30.00";
    }
    void creditoReservado()
    {
        QFETCH(int, outraVenda);
        QFETCH(QString, valor);
        QFETCH(int, minutos);
        QFETCH(QString, mensagem);
        QFETCH(QString, reservas);
        const QDate antes = QDate::currentDate().addDays(-3);
        m_f.exec(QStringLiteral("insert into RECEBER (REC_DTA, REC_PER, REC_MCX, REC_COD, REC_ORI, REC_TIP, REC_TPC, "
                                "REC_INF, REC_DTE, REC_DTV, REC_VLT, REC_VLR, REC_CTL, REC_STD, REC_NTP, REC_BKP) "
                                "values (?, 1, 5, 1, 2, 1, 'CPF', '12345678909', ?, ?, -50, -50, 2, '0', 1, 'S')"),
                 {antes, antes, antes});
        VendaGravacaoTeste v(*m_f.dm);
        v.poe("MOV_ABT", QVariant::fromValue(vgMoeda("30")));
        v.abt.AppendRecord({1, 2, antes, 1, 5, 1, QVariant::fromValue(vgMoeda("30"))});
        // Written directly and dated back by the given minutes, using the account text that Conta
        // derives from the current credit, so that Reserva finds it as a hold on the same credit.
        if (outraVenda > 0)
            m_f.exec(QStringLiteral("insert into SALDORESERVA (SRS_SRV, SRS_CTA, SRS_MOV, SRS_VLR, SRS_DTA) values "
                                    "(?, ?, ?, ?, dateadd(minute, ?, current_timestamp))"),
                     {ECreditoUtilizado::kReserva, ECreditoUtilizado::Conta(v.abt), outraVenda,
                      QVariant::fromValue(vgMoeda(qPrintable(valor))), -minutos});
        // The inner select orders the rows before list joins them, which gives texts such as
        // 42:30.00 77:20.00.
        const QString lista = QStringLiteral("select list(SRS_MOV || ':' || SRS_VLR, ' ') from (select SRS_MOV, "
                                             "SRS_VLR from SALDORESERVA where SRS_SRV = 'CREDITO' order by SRS_MOV)");
        QCOMPARE(ECreditoUtilizado::Reserva(m_f.dm->Conexao(), v), mensagem);
        QCOMPARE(m_f.valor(lista).toString(), reservas);
        // The close that takes the credit off drops the sale's hold with it; a sale given up
        // drops its own.
        if (mensagem.isEmpty()) {
            // The close takes 30 off the credit of -50, which leaves -20.00, and the last check
            // wants no hold of sale 42 left.
            TransactionGuard g(m_f.dm->writeTransaction());
            TVendaGravacao(*m_f.dm, g.transaction(), v, caixa(), TOrigemVenda::NotaFiscal).GravaCreditos();
            g.commit();
            QCOMPARE(m_f.valor(QStringLiteral("select REC_SLD || '' from RECEBER where REC_MCX = 5")).toString(),
                     QStringLiteral("-20.00"));
        } else {
            ECreditoUtilizado::Libera(m_f.dm->Conexao(), outraVenda);
        }
        // Counts for 42 and, after a refusal, for the sale whose hold was dropped. After an
        // accepted sale the hold of 77 may still exist, so 77 is not counted then.
        QCOMPARE(m_f.valor(QStringLiteral("select count(*) from SALDORESERVA where SRS_MOV in (42, %1)")
                               .arg(mensagem.isEmpty() ? 42 : outraVenda))
                     .toInt(),
                 0);
    }

    // The sale told that another till spent its credit lets go of it: its next payment neither
    // proposes the spent credit again nor takes it off the total, and the check finds nothing.
    void creditoGastoELargado()
    {
        const QDate antes = QDate::currentDate().addDays(-3);
        // REC_VLT still says -50 while REC_VLR is 0: the credit existed and has been used up.
        m_f.exec(QStringLiteral("insert into RECEBER (REC_DTA, REC_PER, REC_MCX, REC_COD, REC_ORI, REC_TIP, REC_TPC, "
                                "REC_INF, REC_DTE, REC_DTV, REC_VLT, REC_VLR, REC_CTL, REC_STD, REC_NTP, REC_BKP) "
                                "values (?, 1, 5, 1, 2, 1, 'CPF', '12345678909', ?, ?, -50, 0, 2, '0', 1, 'S')"),
                 {antes, antes, antes});
        VendaGravacaoTeste v(*m_f.dm);
        v.poe("MOV_ABT", QVariant::fromValue(vgMoeda("50")));
        v.abt.AppendRecord({1, 2, antes, 1, 5, 1, QVariant::fromValue(vgMoeda("50"))});
        QVERIFY(!ECreditoUtilizado::Confere(m_f.dm->Conexao().readTransaction(), v).isEmpty());
        // Empties the list and sets MOV_ABT to zero together; with one of them left, the next
        // payment would propose or deduct a credit that is gone.
        ECreditoUtilizado::Esquece(v);
        QVERIFY(v.abt.IsEmpty());
        QCOMPARE(v.CDSCadastro().FieldByName(QStringLiteral("MOV_ABT"))->AsCurrency(), Currency());
        QCOMPARE(ECreditoUtilizado::Confere(m_f.dm->Conexao().readTransaction(), v), QString());
    }

    // Gift cards of 20.00 and 30.00 through the program's gift-card service: reserved before the
    // transaction, due inside it, and one movement of both cards posted after the commit, named
    // after the sale; a sale rolled back posts nothing and leaves no due post.
    void cartoesPresente_data()
    {
        QTest::addColumn<bool>("grava");
        QTest::newRow("venda gravada") << true;
        QTest::newRow("venda desfeita") << false;
    }
    void cartoesPresente()
    {
        QFETCH(bool, grava);
        // Each object works on the one declared before it, cloud, client, service and later
        // saldos, so with destruction in reverse order none outlives what it uses.
        NuvemGravacao nuvem;
        TCartaoPresenteNuvem cliente(&nuvem);
        ServicoCartaoPresenteVenda servico(*m_f.dm, cliente);
        VendaGravacaoTeste v(*m_f.dm);
        v.presente.AppendRecord(
            {QStringLiteral("CP-20"), QVariant::fromValue(vgMoeda("100")), QVariant::fromValue(vgMoeda("20"))});
        v.presente.AppendRecord(
            {QStringLiteral("CP-30"), QVariant::fromValue(vgMoeda("100")), QVariant::fromValue(vgMoeda("30"))});
        v.poe("MOV_CRP", QVariant::fromValue(vgMoeda("50")));
        v.linhas(QStringLiteral("-5:50"));
        TSaldosVenda saldos(*m_f.dm, &servico, nullptr);
        QCOMPARE(saldos.Reserva(v), QString());
        int c = 0;
        {
            TransactionGuard g(m_f.dm->writeTransaction());
            FbTransaction &tr = g.transaction();
            TVendaGravacao linhas(*m_f.dm, tr, v, caixa(), TOrigemVenda::NotaFiscal);
            linhas.GravaMovimentoCaixa(linhas.MovimentoCaixa(linhas.Totais()));
            c = linhas.Caixa();
            // The cash movement's key goes into the header before RegistraDevidas is given the
            // sale; the post is expected to carry this code in movimentoCaixa.
            v.poe("MOV_DTF", caixa().CXA_DTA);
            v.poe("MOV_PEF", caixa().CXA_PER);
            v.poe("MOV_MCF", c);
            aplica(tr, v);
            saldos.RegistraDevidas(tr, v, 42);
            // Without the commit the guard undoes the sale and its due posts together at the end
            // of this block.
            if (grava)
                g.commit();
        }
        if (!grava)
            saldos.Libera();
        MessageRecorder msgs;
        // Called for the undone sale too: it must find nothing due and send nothing.
        saldos.Posta(v, 42, 3, [](const QString &) {});
        QVERIFY(msgs.texts().isEmpty());
        if (!grava) {
            QVERIFY(nuvem.movimentos.isEmpty());
            QCOMPARE(m_f.valor(QStringLiteral("select count(*) from OPERACAOEXTERNA")).toInt(), 0);
            return;
        }
        QCOMPARE(nuvem.movimentos.size(), 1);
        const MaloteCartaoPresente &m = nuvem.movimentos.first();
        QCOMPARE(m.cartaoPresente.historico, QStringLiteral("VALOR UTILIZADO NA VENDA Nº 42"));
        QCOMPARE(m.cartaoPresente.tipo, QStringLiteral("3"));
        QCOMPARE(m.cartaoPresente.movimentoCaixa, c);
        QCOMPARE(m.listaCartaoPresente.size(), 2);
        QCOMPARE(m.listaCartaoPresente.at(0).codigo, QStringLiteral("CP-20"));
        QCOMPARE(m.listaCartaoPresente.at(0).valor, -20.0);
        QCOMPARE(m.listaCartaoPresente.at(1).valor, -30.0);
        // The record has the post done: nothing is sent again at the next start.
        QCOMPARE(m_f.valor(QStringLiteral("select list(OPX_STS) from OPERACAOEXTERNA")).toString(),
                 QStringLiteral("C"));
    }

    // One gift card of 50,00 spent by two tills, each paying a sale of 50,00 with it, the cloud
    // asked by both before either stored its sale: what the first sale holds of the card, while
    // it closes or until its post is confirmed, is not there for the second, which is told so;
    // a first sale given up leaves the card whole, a posted one leaves the cloud's balance at 0.
    void presenteEmDoisCaixas_data()
    {
        QTest::addColumn<QString>("primeira");
        QTest::addColumn<QString>("recusa");
        const QString outroCaixa =
            QStringLiteral("Cartão presente CP-50 já foi utilizado em outro caixa! Favor atualizar a pesquisa.");
        QTest::newRow("fechando") << "reservada" << outroCaixa;
        QTest::newRow("gravada, post não confirmado") << "gravada" << outroCaixa;
        // The cloud has already taken the 50, so the refusal is the one for a balance of 0 and not
        // the one that names another till.
        QTest::newRow("postada") << "postada"
                                 << QStringLiteral("Cartão presente CP-50: Valor informado maior que o saldo "
                                                   "disponível, favor verificar!");
        QTest::newRow("desistiu") << "liberada" << QString();
        QTest::newRow("ao mesmo tempo") << "aberta" << outroCaixa;
    }
    void presenteEmDoisCaixas()
    {
        QFETCH(QString, primeira);
        QFETCH(QString, recusa);
        NuvemSaldo nuvem;
        nuvem.saldos[QStringLiteral("CP-50")] = 50;
        TCartaoPresenteNuvem cliente(&nuvem);
        ServicoCartaoPresenteVenda servicoA(*m_f.dm, cliente), servicoB(*m_f.dm, cliente);
        VendaGravacaoTeste a(*m_f.dm), b(*m_f.dm);
        // Holds are kept by sale, so the two sales need different codes; with 42 for both, the
        // second would count the first one's hold as its own instead of meeting it.
        a.poe("MOV_COD", 41);
        for (VendaGravacaoTeste *v : {&a, &b}) {
            v->presente.AppendRecord(
                {QStringLiteral("CP-50"), QVariant::fromValue(vgMoeda("50")), QVariant::fromValue(vgMoeda("50"))});
            v->poe("MOV_CRP", QVariant::fromValue(vgMoeda("50")));
        }
        TSaldosVenda saldosA(*m_f.dm, &servicoA, nullptr);
        QString respostaB;
        if (primeira == QLatin1String("aberta")) {
            // The first till's hold is written and not committed on its own attachment: the
            // second waits on the card's lock, then reads it.
            FbDatabase outro;
            outro.attach(m_f.dm->Conexao().params());
            FbTransaction tr(outro);
            tr.start();
            // Trava takes the card's lock and Grava writes the hold under it, both uncommitted, so
            // servicoB in the thread can neither pass nor take the 50 as free until tr commits.
            ReservasSaldo::Trava(tr, OperacoesExternas::kCartaoPresente, QStringLiteral("CP-50"), 41);
            ReservasSaldo::Grava(tr, OperacoesExternas::kCartaoPresente, QStringLiteral("CP-50"), 41, vgMoeda("50"));
            std::thread tb([&] { respostaB = servicoB.Reserva(b); });
            QTest::qWait(300);
            tr.commit();
            tb.join();
        } else {
            QCOMPARE(saldosA.Reserva(a), QString());
            if (primeira == QLatin1String("liberada")) {
                saldosA.Libera();
            } else if (primeira != QLatin1String("reservada")) {
                // For gravada the due post is committed and not sent, so the hold has to outlast
                // the sale's own transaction; for postada it is sent right after.
                TransactionGuard g(m_f.dm->writeTransaction());
                saldosA.RegistraDevidas(g.transaction(), a, 41);
                g.commit();
                if (primeira == QLatin1String("postada"))
                    saldosA.Posta(a, 41, 1, [](const QString &) {});
            }
            respostaB = servicoB.Reserva(b);
        }
        QCOMPARE(respostaB, recusa);
        // The refused sale holds nothing; the accepted one holds its 50,00.
        QCOMPARE(m_f.valor(QStringLiteral("select count(*) from SALDORESERVA where SRS_MOV = 42")).toInt(),
                 recusa.isEmpty() ? 1 : 0);
        // A hold lives in the shop's database, so the cloud still answers 50 unless the post went
        // out; then it is 50 less 50.
        QCOMPARE(nuvem.saldos.value(QStringLiteral("CP-50")), primeira == QLatin1String("postada") ? 0.0 : 50.0);
    }

    // The cashback of a stored fiscal-note sale: posted once after the commit under the sale's
    // code, its authentication kept and its amount shown; never posted twice.
    void cashback()
    {
        m_f.setting("PRS_PCSB", QStringLiteral("1"));
        CashbackGravacao plataforma;
        VendaGravacaoTeste v(*m_f.dm);
        cliente(v);
        v.poe("LIQUIDO", QVariant::fromValue(vgMoeda("100")));
        // No gift-card service here; a null pointer leaves that half out, as cartoesPresente does
        // with the cashback.
        TSaldosVenda saldos(*m_f.dm, nullptr, &plataforma);
        QCOMPARE(saldos.Reserva(v), QString());
        {
            TransactionGuard g(m_f.dm->writeTransaction());
            // The stored header is needed because the authentication is written to its MOV_ATC
            // after the post.
            aplica(g.transaction(), v);
            saldos.RegistraDevidas(g.transaction(), v, 42);
            g.commit();
        }
        QStringList mostrado;
        saldos.Posta(v, 42, 3, [&mostrado](const QString &t) { mostrado << t; });
        // The same call again: the post is already recorded as done, so neither list below may
        // grow.
        saldos.Posta(v, 42, 3, [&mostrado](const QString &t) { mostrado << t; });
        QCOMPARE(plataforma.postados, QStringList{QStringLiteral("42")});
        QCOMPARE(mostrado, QStringList{QStringLiteral("Gerado cashback no valor de R$ 12,50 para o cliente MARIA!")});
        QCOMPARE(m_f.valor(QStringLiteral("select MOV_ATC from MOVIMENTO where MOV_COD = 42")).toString(),
                 QStringLiteral("AUT-42"));
        QCOMPARE(m_f.valor(QStringLiteral("select list(OPX_STS) from OPERACAOEXTERNA")).toString(),
                 QStringLiteral("C"));
    }
};

PDV_TEST_MAIN(TstVendaGravacao)
#include "tst_vendagravacao.moc"
