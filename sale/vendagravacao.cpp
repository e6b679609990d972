// The closing rows of a sale, for both sale screens.
#include <sale/vendagravacao.h>
#include <platform/relogio.h>

#include <access/geraocorrenciasenha.h>
#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/messages.h>
#include <core/operacoesexternas.h>
#include <core/transactionguard.h>
#include <platform/pdverror.h>
#include <platform/pontoteste.h>
#include <sale/camposvenda.h>
#include <sale/movvenda_itens.h>
#include <sale/vendaemcurso.h>

#include <QtCore/QDebug>
#include <QtCore/QHash>
#include <QtCore/QLocale>
#include <QtCore/QScopeGuard>

#include <algorithm>

using namespace CamposVenda;

namespace {

TField *campoGravacao(const TClientDataSet &ds, const char *nome)
{
    return ds.FieldByName(QLatin1String(nome));
}

// The receivables of one cash movement are numbered from 1 on, each taking the next free number.
const QString kProximoReceberGravacao = QStringLiteral("select coalesce(max(REC_COD), 0) + 1 from RECEBER "
                                                       "where REC_DTA = ? and REC_PER = ? and REC_MCX = ?");
// Parameters are bound by position: the three keys of the cash movement, then sixteen values from
// REC_COD to REC_MOP. REC_ORI and REC_NTF are literals and take no parameter, so a column added
// here must be added at the same place in both GravaCreditoTroco and GravaParcelas.
const QString kInsereReceberGravacao = QStringLiteral(
    "insert into RECEBER (REC_DTA, REC_PER, REC_MCX, REC_COD, REC_ORI, REC_TIP, REC_TPC, REC_INF, REC_FUN, "
    "REC_DTE, REC_DTV, REC_ECF, REC_NTF, REC_VLT, REC_VLR, REC_CTL, REC_STD, REC_OB1, REC_NTP, REC_CTA, REC_MOP) "
    "values (?, ?, ?, ?, 2, ?, ?, ?, ?, ?, ?, ?, null, ?, ?, ?, ?, ?, ?, ?, ?)");

} // namespace

// The steps share state and so depend on their order. MovimentoCaixa sets m_mcx, which the
// receivables, cheques, return, credits and releases are keyed on or point to. GravaDevolucao sets
// m_retorno, which GravaVinculos needs. GravaDevolucao and SomaItensVendidos fill m_digestos,
// which GravaDigestos uses and empties. Everything runs in the caller's transaction, and no step
// here commits it.
TVendaGravacao::TVendaGravacao(TFrmDM &dm, FbTransaction &tr, VendaEmCurso &venda, const OpenTill &caixa,
                               TOrigemVenda origem)
    : m_dm(dm), m_tr(tr), m_venda(venda), m_caixa(caixa), m_origem(origem)
{
}

QString TVendaGravacao::prop(const char *campo) const
{
    return Propriedades(m_dm.QryPropriedade()).texto(QLatin1String(campo)).trimmed();
}

// Binds the values by position, the first one to parameter 0, and runs inside the sale's
// transaction. A statement that fails raises to the caller unless the step catches it, as
// AtualizaCliente does for the guide.
void TVendaGravacao::exec(const QString &sql, const QVariantList &params)
{
    FbStatement st(m_tr, sql);
    for (int i = 0; i < params.size(); ++i)
        st.setParam(i, params.at(i));
    st.execute();
}

// Gives the first column of the first row, or 1 when the query returns no row. The "max + 1"
// queries used with it see the rows this transaction has already written, so consecutive calls
// with an insert between them give consecutive numbers.
int TVendaGravacao::proximo(const QString &sql, const QVariantList &params)
{
    FbStatement st(m_tr, sql);
    for (int i = 0; i < params.size(); ++i)
        st.setParam(i, params.at(i));
    st.execute();
    return st.next() ? st.value(0).toInt() : 1;
}

// With a store card in the sale and an empty movement this gives 2. Once 2 is stored the next call
// gives 3, because the query looks at the highest number and not at the gap, so 1 stays free until
// GravaParcelas uses it.
int TVendaGravacao::proximoReceber()
{
    const int cod = proximo(kProximoReceberGravacao, {m_caixa.CXA_DTA, m_caixa.CXA_PER, m_mcx});
    // Number 1 of the cash movement stays free for the sale's first store-card receivable.
    return cod == 1 && reservaCartaoLoja() ? 2 : cod;
}

// Tells whether a line of the payment is a store card (method 5) whose receivable is to take
// number 1; with PRS_UCS "B" the answer is no without looking. The answer is kept after the first
// call, because finding it moves the cursor of the instalments and a caller in the middle of its
// own walk would lose its place.
bool TVendaGravacao::reservaCartaoLoja()
{
    if (!m_reservaCartaoLoja.has_value()) {
        bool cartao = false;
        TClientDataSet &parc = m_venda.CDSParcelas();
        if (prop("PRS_UCS") != QLatin1String("B")) {
            parc.DisableControls();
            for (parc.First(); !parc.Eof() && !cartao; parc.Next())
                cartao = inteiro(parc, "MOP_FPA") == 5;
            parc.First();
            parc.EnableControls();
        }
        m_reservaCartaoLoja = cartao;
    }
    return *m_reservaCartaoLoja;
}

// Method "11" marks the sale stored without money. GravaVinculos then leaves the sold tags out of
// CODIGOEPC and keeps the returned pieces under the sale itself.
bool TVendaGravacao::semDinheiro() const
{
    return aparado(m_venda.CDSCadastro(), "MOV_FPA") == QLatin1String("11");
}

// --- money rows ---

TTotaisPagamento TVendaGravacao::Totais() const
{
    // Adds the instalments up by payment method. Methods 8 and -4 share one total, and a line with
    // a method not listed still counts in linhas although its value goes into no total.
    TClientDataSet &parc = m_venda.CDSParcelas();
    TTotaisPagamento t;
    parc.DisableControls();
    for (parc.First(); !parc.Eof(); parc.Next()) {
        const Currency v = moeda(parc, "MOP_VLR");
        ++t.linhas;
        switch (inteiro(parc, "MOP_FPA")) {
        case 1: t.din += v; break;
        case 2: t.chq += v; break;
        case 3: t.crt += v; break;
        case 4: t.crd += v; break;
        case 5: t.crs += v; break;
        case 6: t.flh += v; break;
        case 7: t.bol += v; break;
        case 8:
        case -4: t.dep += v; break;
        case 9: t.pix += v; break;
        case -5: t.presente += v; break;
        case -1: t.credito += v; break;
        default: break;
        }
    }
    parc.First();
    parc.EnableControls();
    TClientDataSet &abt = m_venda.CDSAbtDevolucao();
    if (abt.Active() && abt.FindField(QStringLiteral("NMARCA"))) {
        // Only credits picked by the operator (NMARCA above zero) count, each at the part selected
        // and not at its whole balance. Origins outside 2, 4, 17 and 5, such as the head office's
        // deposits (1), enter none of these totals.
        for (abt.First(); !abt.Eof(); abt.Next()) {
            if (inteiro(abt, "NMARCA") <= 0)
                continue;
            const int ori = inteiro(abt, "REC_ORI");
            const Currency v = moeda(abt, "VALOR_SEL");
            if (ori == 2)
                t.origem2 += v;
            else if (ori == 4 || ori == 17)
                t.origem4e17 += v;
            else if (ori == 5)
                t.origem5 += v;
        }
    }
    return t;
}

// Builds the sale's cash row from the totals without storing it; GravaMovimentoCaixa does that. It
// must run before the steps that write child rows, since it also draws the movement's code and
// leaves it in m_mcx.
CashMovement TVendaGravacao::MovimentoCaixa(const TTotaisPagamento &t)
{
    TClientDataSet &cab = m_venda.CDSCadastro();
    const Currency troco = moeda(cab, "Troco").abs();
    const int ttc = inteiro(cab, "MOV_TTC");
    CashMovement mv;
    mv.MCX_TIP = CashKind::Venda;
    // The change always comes off the row's value, whatever way it is given: 120.00 in cash, 30.00
    // on card and 20.00 of change make 130.00. Taking the absolute value of Troco above lets it
    // arrive with either sign.
    mv.MCX_VLR = t.din - troco + t.chq + t.crt + t.crd + t.crs + t.flh + t.bol + t.dep + t.credito + t.presente + t.pix;
    mv.MCX_CHQ = t.chq;
    mv.MCX_CRT = t.crt;
    mv.MCX_CRD = t.crd;
    mv.MCX_CRS = t.crs;
    mv.MCX_FLH = t.flh;
    mv.MCX_BLT = t.bol;
    mv.MCX_DPT = t.dep;
    mv.MCX_CRP = t.presente;
    mv.MCX_PIX = t.pix;
    mv.MCX_CRM = t.origem4e17;
    mv.MCX_TCR = t.origem5;
    // MOV_TTC decides which column bears the change. With 120.00 in cash and 20.00 of change, type
    // 1 gives MCX_DIN 100.00. Type 2 keeps MCX_DIN at 120.00 and takes the 20.00 off MCX_CDV,
    // which may so become negative.
    mv.MCX_DIN = ttc == 1 ? t.din - troco : t.din;
    mv.MCX_CDV = ttc == 2 ? t.origem2 - troco : t.origem2;
    // Change left as the customer's credit never leaves the drawer.
    mv.MCX_TRO = ttc == 2 ? Currency() : troco;
    const bool acerto = inteiro(cab, "MOV_ORI") == 3;
    const bool pauta = m_venda.TipoPauta == QLatin1String("S");
    const QString base = acerto && (pauta || m_origem == TOrigemVenda::Cupom) ? QStringLiteral("VENDA/ACERTO ")
                                                                              : QStringLiteral("VENDA ");
    // The history starts with the kind of sale, then the price-list mark and the customer's name:
    // a retail price-list sale reads "VENDA (VR) " and the name. The cut comes last, so a long
    // name loses its end and the prefix stays whole.
    QString his = base;
    if (pauta)
        his += texto(cab, "MOV_VAV") == QLatin1String("A") ? QStringLiteral("(AT) ") : QStringLiteral("(VR) ");
    // The fiscal-note sale keeps the whole history column when no price-list mode is named.
    const int corte = m_origem == TOrigemVenda::NotaFiscal && !pauta ? 50 : 40;
    mv.MCX_HIS = (his + texto(cab, "COL_RAZ")).left(corte);
    mv.MCX_FUN = m_venda.mOperador;
    // A Firebird generator does not go back with a rollback. Two tills therefore never draw the
    // same code, and a sale that is undone leaves a gap in the numbering.
    mv.MCX_COD = proximo(QStringLiteral("select gen_id(GEN_MCX_COD, 1) from RDB$DATABASE"), {});
    m_mcx = mv.MCX_COD;
    return mv;
}

// A refused cash row comes back as a result and not as an exception. It is turned into a PdvError
// here so that the closing stops instead of going on to write rows that point at a movement never
// stored.
void TVendaGravacao::GravaMovimentoCaixa(const CashMovement &mv)
{
    const Result<RecordedCashMovement> r = recordCashMovement(m_tr, m_caixa, mv);
    if (!r)
        throw PdvError(r.message());
}

// Stores the change as a credit of the customer when MOV_TTC is 2 and there is change. The value
// is negative, since Cobre reads a credit as a title of negative balance: 20.00 of change is
// written as -20.00 in both REC_VLT and REC_VLR. The number comes from proximoReceber, which keeps
// 1 free for a store card still to be written.
void TVendaGravacao::GravaCreditoTroco()
{
    TClientDataSet &cab = m_venda.CDSCadastro();
    const Currency troco = moeda(cab, "Troco").abs();
    if (inteiro(cab, "MOV_TTC") != 2 || troco.isZero())
        return;
    const QVariantList entrada{m_caixa.CXA_DTA, m_caixa.CXA_PER, m_mcx};
    const QDate dte = campoGravacao(cab, "MOV_DTE")->AsDate();
    // A credit, not an instalment of the sale: it carries no coupon number.
    exec(kInsereReceberGravacao,
         entrada
             + QVariantList{proximoReceber(), 1, textoOuNulo(texto(cab, "MOV_TPC")), textoOuNulo(texto(cab, "MOV_INC")),
                            inteiro(cab, "MOV_FUN"), dte, dte, QVariant(), dinheiro(-troco), dinheiro(-troco), 2,
                            QStringLiteral("0"), QStringLiteral("CREDITO REFERENTE DEV OU TROCO DE VENDA"), 1,
                            QVariant(), QVariant()});
    PONTO_TESTE("credito do troco");
}

// Turns each instalment into its follow-up row: cheques go to CHEQUE, and methods 4 to 9 go to
// RECEBER. Other methods, such as cash (1), cards (3) and the negative ones, get no row here and
// are seen only in the cash movement. The codes given to store cards are collected in
// m_cartaoLoja, emptied first so that a repeated call does not add to an older list.
void TVendaGravacao::GravaParcelas(const TTotaisPagamento &t)
{
    TClientDataSet &cab = m_venda.CDSCadastro();
    TClientDataSet &parc = m_venda.CDSParcelas();
    const QVariantList entrada{m_caixa.CXA_DTA, m_caixa.CXA_PER, m_mcx};
    const QDate dte = campoGravacao(cab, "MOV_DTE")->AsDate();
    const QVariant tpc = textoOuNulo(texto(cab, "MOV_TPC")), inc = textoOuNulo(texto(cab, "MOV_INC"));
    const QVariant ecfCupom = campoGravacao(cab, "MOV_ECF")->Value();
    const QString ucs = prop("PRS_UCS");
    const bool gpcr = prop("PRS_GPCR") == QLatin1String("S");
    // The down payment is a line of the payment but no instalment: four lines with MOV_ADT above
    // zero give 3 as the number of instalments.
    const int ntp = t.linhas - (moeda(cab, "MOV_ADT") > Currency() ? 1 : 0);
    m_cartaoLoja.clear();
    // Read before the walk below: it walks the lines itself.
    reservaCartaoLoja();
    parc.DisableControls();
    for (parc.First(); !parc.Eof(); parc.Next()) {
        const int forma = inteiro(parc, "MOP_FPA");
        const int nro = inteiro(parc, "MOP_NRO");
        if (forma == 2) {
            // CHQ_COD is the instalment's own number, which keeps several cheques of one movement
            // apart. CHQ_VLT repeats the total of the sale's cheques on each row while CHQ_VLR
            // holds this cheque: two cheques of 80.00 are both written with 160.00 and 80.00. A
            // cheque number of zero is stored as null.
            exec(QStringLiteral("insert into CHEQUE (CHQ_DTA, CHQ_PER, CHQ_MCX, CHQ_COD, CHQ_DTE, CHQ_ORI, CHQ_TPC, "
                                "CHQ_INF, CHQ_FUN, CHQ_BCO, CHQ_AGE, CHQ_CTA, CHQ_NRO, CHQ_VLT, CHQ_VLR, CHQ_DTV, "
                                "CHQ_TER, CHQ_ENO, CHQ_ETI, CHQ_EIN, CHQ_EIE, CHQ_EDD, CHQ_EFO, CHQ_CMP, CHQ_TIF) "
                                "values (?, ?, ?, ?, ?, 6, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)"),
                 entrada
                     + QVariantList{nro,
                                    dte,
                                    tpc,
                                    inc,
                                    inteiro(cab, "MOV_FUN"),
                                    textoOuNulo(texto(parc, "CHQ_BCO")),
                                    textoOuNulo(texto(parc, "CHQ_AGE")),
                                    textoOuNulo(texto(parc, "CHQ_CTA")),
                                    inteiro(parc, "CHQ_NRO") ? QVariant(inteiro(parc, "CHQ_NRO")) : QVariant(),
                                    dinheiro(t.chq),
                                    dinheiro(moeda(parc, "MOP_VLR")),
                                    campoGravacao(parc, "MOP_DTV")->Value(),
                                    texto(parc, "CHQ_TER"),
                                    texto(parc, "CHQ_ENO"),
                                    texto(parc, "CHQ_ETI"),
                                    texto(parc, "CHQ_EIN"),
                                    texto(parc, "CHQ_EIE"),
                                    texto(parc, "CHQ_EDD"),
                                    texto(parc, "CHQ_EFO"),
                                    textoOuNulo(texto(parc, "CHQ_CMP"))});
            continue;
        }
        // Method 9 becomes a receivable only when PRS_GPCR is "S"; otherwise its money is found in
        // MCX_PIX alone.
        if (forma < 4 || forma > 9 || (forma == 9 && !gpcr))
            continue;
        // Methods 4, 5 and 6 become receivable types 1, 2 and 3, while 7, 8 and 9 keep their own
        // number as the type.
        const int tip = forma == 4 ? 1 : forma == 5 ? 2 : forma == 6 ? 3 : forma;
        int ctl = forma == 4 ? 2 : 1;
        QString std = QStringLiteral("0");
        QVariant ob1, recTpc = tpc, recInc = inc;
        // REC_VLT is the total of the method over the whole sale and REC_VLR the value of this
        // line. Three instalments of 50.00 by method 4 are stored with 150.00 and 50.00 each.
        const Currency vlt = forma == 4   ? t.crd
                             : forma == 5 ? t.crs
                             : forma == 6 ? t.flh
                             : forma == 7 ? t.bol
                             : forma == 8 ? t.dep
                                          : t.pix;
        if (forma == 5) {
            ctl = prop("PRS_FCC") == QLatin1String("1") ? 1 : 2;
            // With PRS_UCS "S" the store card's receivable is owed by the customer set in PRS_TCC
            // and PRS_ICC and not by the buyer. The buyer's name goes into REC_OB1 so that the row
            // can still be traced to who bought. REC_STD then follows ctl: "0" for 1 and "1" for
            // 2.
            if (ucs == QLatin1String("S")) {
                recTpc = prop("PRS_TCC");
                recInc = prop("PRS_ICC");
                std = ctl == 1 ? QStringLiteral("0") : QStringLiteral("1");
                ob1 = texto(cab, "COL_RAZ").left(40);
            }
        }
        // The first store-card receivable takes number 1 (kept free unless the bank holds the
        // card), every other one the next free number; the split is handed the codes they got,
        // so a second store card or a change credit never meets it on one key.
        const bool primeiroCartao = forma == 5 && m_cartaoLoja.isEmpty() && reservaCartaoLoja();
        const int cod = primeiroCartao ? 1 : proximoReceber();
        if (forma == 5)
            m_cartaoLoja << cod;
        // The account is kept for method 8 only, and a missing or zero MOP_CTA is stored as null.
        const QVariant cta =
            forma == 8 && inteiro(parc, "MOP_CTA") > 0 ? QVariant(inteiro(parc, "MOP_CTA")) : QVariant();
        exec(kInsereReceberGravacao,
             entrada
                 + QVariantList{cod, tip, recTpc, recInc, inteiro(cab, "MOV_FUN"), dte,
                                campoGravacao(parc, "MOP_DTV")->Value(), ecfCupom, dinheiro(vlt),
                                dinheiro(moeda(parc, "MOP_VLR")), ctl, std, ob1, ntp, cta, nro});
    }
    parc.First();
    parc.EnableControls();
}

// --- goods taken back, credits used, digests ---

int TVendaGravacao::GravaDevolucao()
{
    // Stores the goods taken back as a movement of their own (MOV_MOT 8) under the sale's cash
    // movement, and gives its code. Without a returned value it writes nothing and gives 0, so
    // m_retorno stays as it was and GravaVinculos knows there is no return to link to.
    TClientDataSet &cab = m_venda.CDSCadastro();
    const Currency devolvido = moeda(cab, "MOV_DEV");
    if (!(devolvido > Currency()))
        return 0;
    const int mov = inteiro(cab, "MOV_COD");
    // The code is drawn before the insert because the items below, and later the tags and pieces
    // in GravaVinculos, must carry it.
    m_retorno = int(m_tr.generatorValue(QStringLiteral("GEN_MOV_COD")));
    const QDate dte = campoGravacao(cab, "MOV_DTE")->AsDate();
    const int ecf = inteiro(cab, "MOV_ECF");
    QString obs;
    if (m_origem == TOrigemVenda::Cupom) {
        // The sale's number is the one the insert trigger gave its stored header.
        FbStatement st(m_tr, QStringLiteral("select MOV_SEQ from MOVIMENTO where MOV_COD = ?"));
        st.setParam(0, mov);
        st.execute();
        const int seq = st.next() ? st.value(0).toInt() : 0;
        obs = QStringLiteral("DEVOLUCAO REF. VENDA (") + QString::number(seq) + QLatin1Char(')');
    } else {
        // The pieces are sized to fill the column: 24 characters of name, 11 of " DEV VENDA " and
        // a code of at least 5 digits make 40. Sale 42 ends in "00042". A code of six digits after
        // a full name loses its last digit in the cut made at the insert.
        obs = texto(cab, "COL_RAZ").left(24) + QStringLiteral(" DEV VENDA ")
              + QString::number(mov).rightJustified(5, QLatin1Char('0'));
    }
    const QVariant tic = m_origem == TOrigemVenda::Cupom ? textoOuNulo(texto(cab, "MOV_TIC"))
                                                         : QVariant(aparado(cab, "MOV_TIC").toInt());
    // MOV_SEQ 0: the insert trigger numbers the return within its kind.
    exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SEQ, MOV_DTE, MOV_DTF, MOV_PEF, MOV_MCF, "
                        "MOV_ECF, MOV_NTF, MOV_SIT, MOV_TIC, MOV_TPC, MOV_INC, MOV_FUN, MOV_TOP, MOV_TOT, MOV_OBS, "
                        "MOV_TPG, MOV_ING, MOV_VAV, MOV_CNV) "
                        "values (?, 8, 0, ?, ?, ?, ?, ?, null, 'E', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
         {m_retorno, dte, m_caixa.CXA_DTA, m_caixa.CXA_PER, m_mcx, ecf ? QVariant(ecf) : QVariant(), tic,
          texto(cab, "MOV_TPC"), textoOuNulo(texto(cab, "MOV_INC")), inteiro(cab, "MOV_FUN"), dinheiro(devolvido),
          dinheiro(devolvido), obs.left(40), textoOuNulo(texto(cab, "MOV_TPG")), textoOuNulo(texto(cab, "MOV_ING")),
          textoOuNulo(texto(cab, "MOV_VAV")),
          inteiro(cab, "MOV_CNV") ? QVariant(inteiro(cab, "MOV_CNV")) : QVariant()});

    TClientDataSet &dev = m_venda.CDSDevolucao();
    QStringList colunas, marcas;
    // Column names and placeholders grow in the same loop, so the fourteen quantity columns always
    // match their parameters. The loop that fills p must follow the same order, between the grid
    // and the total quantity.
    for (int i = 1; i <= 14; ++i) {
        colunas << QStringLiteral("MOI_Q%1").arg(pos2(i));
        marcas << QStringLiteral("?");
    }
    const QString insItem = QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_SIT, MOI_PRO, MOI_DTE, "
                                           "MOI_GRD, ")
                            + colunas.join(QStringLiteral(", "))
                            + QStringLiteral(", MOI_QTD, MOI_PRU, MOI_PMO, MOI_VLQ) values (?, ?, 'E', ?, ?, ?, ")
                            + marcas.join(QStringLiteral(", ")) + QStringLiteral(", ?, ?, ?, ?)");
    for (dev.First(); dev.Active() && !dev.Eof(); dev.Next()) {
        const int produto = inteiro(dev, "DEV_PRO");
        const Currency qtd = moeda(dev, "DEV_QTD");
        // Returned goods raise the stock, so they count as positive; SomaItensVendidos subtracts
        // the sold ones. Several lines of one product add up to a single change.
        m_digestos[produto] += qtd;
        int moi = inteiro(dev, "DEV_MOI");
        // An item that already has a code keeps it, and only a line without one draws a new code
        // from the generator.
        if (moi <= 0)
            moi = int(m_tr.generatorValue(QStringLiteral("GEN_MOI_COD")));
        const int grd = inteiro(dev, "DEV_GRD");
        QVariantList p{moi, m_retorno, produto, dte, grd ? QVariant(grd) : QVariant()};
        for (int i = 1; i <= 14; ++i)
            p << inteiro(dev, QStringLiteral("DEV_Q%1").arg(pos2(i)).toLatin1().constData());
        const Currency vlr = moeda(dev, "DEV_VLR");
        // The line's total is unit price times quantity: 3 pieces at 12.50 store 37.50 in MOI_VLQ.
        p << QVariant::fromValue(qtd) << QVariant::fromValue(vlr) << textoOuNulo(texto(dev, "PROMO"))
          << QVariant::fromValue(vlr * qtd);
        exec(insItem, p);
    }
    if (dev.Active())
        dev.First();
    return m_retorno;
}

// Takes the credits chosen by the operator off their receivables. The holds are released even when
// MOV_ABT is zero, so a sale whose credits were given up before closing leaves none behind. A
// credit that no longer covers its part raises ECreditoUtilizado, and the caller must then roll
// the transaction back, because the holds and earlier credits are already changed in it.
void TVendaGravacao::GravaCreditos()
{
    TClientDataSet &cab = m_venda.CDSCadastro();
    // The sale's holds of its credits go with the commit that takes the credits off.
    ReservasSaldo::Libera(m_tr, ECreditoUtilizado::kReserva, inteiro(cab, "MOV_COD"));
    if (!(moeda(cab, "MOV_ABT") > Currency()))
        return;
    // The settlement has its own cash movement, tied to the sale's one through MCX_MCX. Its code
    // goes into PRE_MCB of each payment below, which is why it must be recorded before the walk.
    CashMovement mv;
    mv.MCX_TIP = CashKind::RecebimentoCrediario;
    mv.MCX_HIS = (QStringLiteral("ABATIMENTO DE CREDITO ") + texto(cab, "COL_RAZ")).left(40);
    mv.MCX_FUN = m_venda.mOperador;
    mv.MCX_MCX = m_mcx;
    const Result<RecordedCashMovement> abatimento = recordCashMovement(m_tr, m_caixa, mv);
    if (!abatimento)
        throw PdvError(abatimento.message());
    TClientDataSet &abt = m_venda.CDSAbtDevolucao();
    if (!abt.Active() || !abt.FindField(QStringLiteral("NMARCA")))
        return;
    for (abt.First(); !abt.Eof(); abt.Next()) {
        // A deposit at the head office (origin 1) is settled there, not here.
        if (inteiro(abt, "NMARCA") <= 0 || inteiro(abt, "REC_ORI") <= 1)
            continue;
        const QVariantList chave{campoGravacao(abt, "REC_DTA")->Value(), inteiro(abt, "REC_PER"),
                                 inteiro(abt, "REC_MCX"), inteiro(abt, "REC_COD")};
        // The list was read when the payment began: the credit must still hold what this sale
        // takes off it, or another till spent it meanwhile. The lock makes a till that meets the
        // other's open close wait for it, then read what it left.
        if (!ECreditoUtilizado::Cobre(m_tr, abt, true, inteiro(cab, "MOV_COD")))
            throw ECreditoUtilizado(inteiro(abt, "REC_COD"));
        // Payments are numbered per receivable. Cobre has just locked that receivable's row until
        // this transaction ends, so another sale taking from the same credit through Cobre cannot
        // compute the same number meanwhile.
        const int cod = proximo(QStringLiteral("select coalesce(max(PRE_COD), 0) + 1 from RECEBERPAGTO "
                                               "where PRE_DTA = ? and PRE_PER = ? and PRE_MCX = ? and PRE_REC = ?"),
                                chave);
        exec(QStringLiteral("insert into RECEBERPAGTO (PRE_DTA, PRE_PER, PRE_MCX, PRE_REC, PRE_COD, PRE_MUL, "
                            "PRE_JUR, PRE_DES, PRE_VLP, PRE_DTP, PRE_DTB, PRE_PEB, PRE_MCB) "
                            "values (?, ?, ?, ?, ?, 0, 0, 0, ?, ?, ?, ?, ?)"),
             chave
                 + QVariantList{cod, dinheiro(Currency() - moeda(abt, "VALOR_SEL")), Relogio::hoje(),
                                m_caixa.CXA_DTA, m_caixa.CXA_PER, abatimento->MCX_COD});
        PONTO_TESTE("credito abatido");
    }
    abt.First();
}

// Takes the quantity of each item not cancelled (MOI_SIT "C") off the product's change. Selling 3
// of a product and taking 1 back leaves -2, whichever of the two steps ran first.
void TVendaGravacao::SomaItensVendidos()
{
    TClientDataSet &itens = m_venda.CDSItens();
    if (!itens.Active())
        return;
    itens.DisableControls();
    for (itens.First(); !itens.Eof(); itens.Next())
        if (aparado(itens, "MOI_SIT") != QLatin1String("C"))
            m_digestos[inteiro(itens, "MOI_PRO")] -= moeda(itens, "MOI_QTD");
    itens.First();
    itens.EnableControls();
}

// Brings PRO_MD5 up to date for the products whose stock this sale moved. It must run in the
// sale's transaction after both the sold and the returned items are stored, since it works the
// earlier stock out from the present one. The changes are emptied at the end, so a second call
// does nothing until they are gathered again.
void TVendaGravacao::GravaDigestos()
{
    // The products' rows are read in one statement per group of products, not one each; the
    // updates go in product order, as the rows were touched.
    constexpr int kPorLeitura = 50;
    const QList<int> produtos = m_digestos.keys();
    QHash<int, QVariantList> linhas;
    // With 120 products the reads take 50, 50 and 20, and each statement gets exactly as many
    // placeholders as it has codes. A product not found is simply missing from linhas and is
    // skipped below.
    for (qsizetype de = 0; de < produtos.size(); de += kPorLeitura) {
        const qsizetype n = std::min<qsizetype>(kPorLeitura, produtos.size() - de);
        QString marcas = QStringLiteral("?");
        for (qsizetype i = 1; i < n; ++i)
            marcas += QStringLiteral(", ?");
        FbStatement st(m_tr, QStringLiteral("select PRO_COD, PRO_CCP, PRO_CES, PRO_CFI, PRO_NOM, PRO_TRI, PRO_ICM, "
                                            "PRO_VLR, PRO_QTD, PRO_DEM, PRO_MD5 from PRODUTO where PRO_COD in (%1)")
                                 .arg(marcas));
        for (qsizetype i = 0; i < n; ++i)
            st.setParam(int(i), produtos.at(de + i));
        st.execute();
        while (st.next()) {
            QVariantList v;
            // Column 0 is the key of the map, so v starts at PRO_CCP: v[7] is the stock, v[8]
            // PRO_DEM and v[9] the stored digest. A change to the select's columns shifts these
            // positions.
            for (int c = 1; c <= 10; ++c)
                v << st.value(c);
            linhas.insert(st.value(0).toInt(), v);
        }
    }
    for (auto it = m_digestos.cbegin(); it != m_digestos.cend(); ++it) {
        const auto linha = linhas.constFind(it.key());
        if (linha == linhas.constEnd())
            continue;
        const QVariantList &v = *linha;
        // The stock now holds every row of the sale; the digest is checked against the stock before it.
        const Currency agora = moeda(v[7]);
        const QDateTime dem = v[8].toDateTime();
        const auto digesto = [&v, &dem](const Currency &qtd) {
            return TMovVendaItens::DigestoProduto(v[0], v[1], v[2], v[3], v[4], v[5], v[6], QVariant::fromValue(qtd),
                                                  dem);
        };
        // After selling 2, a stock of 8 and a change of -2 give back the earlier 10, and the
        // stored digest must match that quantity. When it does not, the row had been altered
        // before and keeps its old digest; writing a new one would hide the mismatch.
        if (digesto(agora - it.value()) != v[9].toString().trimmed())
            continue;
        exec(QStringLiteral("update PRODUTO set PRO_MD5 = ? where PRO_COD = ?"), {digesto(agora), it.key()});
    }
    m_digestos.clear();
}

// --- links and follow-up rows ---

void TVendaGravacao::GravaVinculos()
{
    // Ties the tags (EPC) and the single pieces of the sale to the movement they belong to: sold
    // ones to the sale, returned ones to the movement made by GravaDevolucao, which must have run
    // first. The two kinds of sale differ, as the counter sale has most links stored already and
    // the fiscal-note sale writes them all here.
    TClientDataSet &cab = m_venda.CDSCadastro();
    const int mov = inteiro(cab, "MOV_COD");
    const QDate dte = campoGravacao(cab, "MOV_DTE")->AsDate();
    const bool nota = m_origem == TOrigemVenda::NotaFiscal;
    const bool semDinheiro = this->semDinheiro();
    const int filial = Propriedades(m_dm.QryPropriedade()).inteiro(QStringLiteral("PRS_COD"));
    TClientDataSet &epc = m_venda.CDSEpc();
    TClientDataSet &unico = m_venda.CDSUnico();
    const auto registroEpc = [&](const QString &cec) {
        exec(QStringLiteral("update CODIGOEPC set CEC_MOV = ?, CEC_FLV = ?, CEC_DTV = ?, CEC_TIP = ?, CEC_CLI = ? "
                            "where CEC_COD = ?"),
             {mov, filial, dte, texto(cab, "MOV_TPC"), texto(cab, "MOV_INC"), cec});
    };

    if (!nota) {
        // The counter sale linked its sold tags and pieces as they were rung up; the returned ones
        // follow the return movement.
        if (m_retorno <= 0)
            return;
        if (prop("PRS_RFID") == QLatin1String("S")) {
            for (epc.First(); epc.Active() && !epc.Eof(); epc.Next()) {
                const QString cec = aparado(epc, "MOE_CEC");
                if (texto(epc, "MOE_SIT") != QLatin1String("S"))
                    exec(QStringLiteral(
                             "insert into MOVIMENTOEPC (MOE_MOV, MOE_CEC, MOE_SIT, MOE_MOI) values (?, ?, 'E', ?)"),
                         {m_retorno, cec, inteiro(epc, "MOE_MOI")});
                else
                    registroEpc(cec);
            }
        }
        if (prop("PRS_CUNI") != QLatin1String("N")) {
            // The returned pieces are moved from the sale to its return: their rows under the sale
            // are deleted and then written again under m_retorno from the list in memory.
            exec(QStringLiteral("delete from MOVIMENTOBARRAS where MOB_MOV = ? and MOB_SIT = 'E'"), {mov});
            for (unico.First(); unico.Active() && !unico.Eof(); unico.Next()) {
                if (texto(unico, "MOB_SIT") != QLatin1String("E"))
                    continue;
                exec(QStringLiteral(
                         "insert into MOVIMENTOBARRAS (MOB_MOV, MOB_CBA, MOB_SIT, MOB_MOI) values (?, ?, ?, ?)"),
                     {m_retorno, aparado(unico, "MOB_CBA"), texto(unico, "MOB_SIT"), inteiro(unico, "MOB_MOI")});
            }
        }
        // The lists stay until the sale is committed: a refused header apply lets the operator
        // finish again with them; the next coupon empties them.
        return;
    }

    if (prop("PRS_RFID") == QLatin1String("S")) {
        // The sale's rows are deleted before being written from the list, so storing the same sale
        // again replaces its links and does not double them.
        exec(QStringLiteral("delete from MOVIMENTOEPC where MOE_MOV = ?"), {mov});
        for (epc.First(); epc.Active() && !epc.Eof(); epc.Next()) {
            const QString cec = aparado(epc, "MOE_CEC");
            const bool vendida = texto(epc, "MOE_SIT") == QLatin1String("S");
            // A returned tag of a sale without money has no return movement to point at: its
            // goods were dropped with the returns.
            if (!vendida && m_retorno <= 0)
                continue;
            exec(QStringLiteral("insert into MOVIMENTOEPC (MOE_MOV, MOE_CEC, MOE_SIT, MOE_MOI) values (?, ?, ?, ?)"),
                 {vendida ? mov : m_retorno, cec, texto(epc, "MOE_SIT"), inteiro(epc, "MOE_MOI")});
            if (vendida && !semDinheiro)
                registroEpc(cec);
        }
    }
    if (prop("PRS_CUNI") != QLatin1String("N")) {
        exec(QStringLiteral("delete from MOVIMENTOBARRAS where MOB_MOV = ?"), {mov});
        for (unico.First(); unico.Active() && !unico.Eof(); unico.Next()) {
            // A piece goes to the return only when there is one and the sale has money. Otherwise
            // it stays under the sale with its own MOB_SIT, unlike a returned tag, which is left
            // out when no return exists.
            const bool devolvida = texto(unico, "MOB_SIT") != QLatin1String("S") && !semDinheiro && m_retorno > 0;
            exec(QStringLiteral("insert into MOVIMENTOBARRAS (MOB_MOV, MOB_CBA, MOB_SIT, MOB_MOI) values (?, ?, ?, ?)"),
                 {devolvida ? m_retorno : mov, aparado(unico, "MOB_CBA"), texto(unico, "MOB_SIT"),
                  inteiro(unico, "MOB_MOI")});
        }
    }
}

// Updates the buyer's record after the sale: the billing guide, CLI_DTF cleared and, with PRS_AVC
// "S", the salesperson. A sale without both customer type and code changes nothing beyond the
// guide's attempt.
void TVendaGravacao::AtualizaCliente()
{
    TClientDataSet &cab = m_venda.CDSCadastro();
    const QString fpa = aparado(cab, "MOV_FPA");
    const QString incTxt = aparado(cab, "MOV_INC"), tpcTxt = aparado(cab, "MOV_TPC");
    // The counter sale keeps the guide of any sale but a payroll one; the fiscal-note sale only
    // of a payroll one.
    const bool folha = fpa == QLatin1String("6");
    const bool guia = m_origem == TOrigemVenda::Cupom ? !folha : folha;
    if (guia && !incTxt.isEmpty() && !aparado(cab, "MOV_ING").isEmpty()
        && (prop("PRS_GUI") == QLatin1String("S") || prop("PRS_GUI") == QLatin1String("O"))) {
        // The guide is a convenience for the next sale: its refusal must not undo this one
        // (a conflict is no refusal: the whole write is tried again).
        try {
            // A failed statement in Firebird undoes only itself and leaves the transaction usable,
            // so the sale can go on after the warning. A conflict is passed on because the caller
            // has to run everything again from the start.
            exec(QStringLiteral("update CLIENTE set CLI_TPG = ?, CLI_ING = ? where CLI_TIP = ? and CLI_INF = ?"),
                 {texto(cab, "MOV_TPG"), texto(cab, "MOV_ING"), tpcTxt, incTxt});
        } catch (const std::exception &e) {
            if (isConflictError(e))
                throw;
            qWarning().noquote() << "Venda: guia do cliente não gravada:" << inteiro(cab, "MOV_COD") << errorText(e);
        }
    }
    if (incTxt.isEmpty() || tpcTxt.isEmpty())
        return;
    exec(QStringLiteral("update CLIENTE set CLI_DTF = null where CLI_TIP = ? and CLI_INF = ?"), {tpcTxt, incTxt});
    if (prop("PRS_AVC") == QLatin1String("S") && inteiro(cab, "MOV_FUN") > 0)
        exec(QStringLiteral("update CLIENTE set CLI_FUN = ? where CLI_TIP = ? and CLI_INF = ?"),
             {inteiro(cab, "MOV_FUN"), tpcTxt, incTxt});
}

// Finishes the DAV that a fiscal-note sale came from. The conditions in the update let one sale
// alone win: the row changes only while it is open and has no sale, and the count of affected rows
// tells whether this one did it. The reads after it serve only to find the right message for the
// refusal.
void TVendaGravacao::FechaDav()
{
    TClientDataSet &cab = m_venda.CDSCadastro();
    if (m_origem != TOrigemVenda::NotaFiscal || inteiro(cab, "MOV_DAV") <= 0)
        return;
    const int dav = inteiro(cab, "MOV_DAV");
    // Two tills may have taken the same DAV in: only the first sale to close finishes it, and
    // only while it is open (another station may have cancelled or finished it meanwhile).
    FbStatement st(m_tr, QStringLiteral("update DOCUMENTOAUXILIARVENDA set DAV_SIT = 'F', DAV_DTF = ?, DAV_MOV = ? "
                                        "where DAV_COD = ? and DAV_MOV is null and DAV_SIT = 'A'"));
    st.setParam(0, Relogio::hoje());
    st.setParam(1, inteiro(cab, "MOV_COD"));
    st.setParam(2, dav);
    st.execute();
    if (st.rowsAffected() > 0) {
        PONTO_TESTE("dav fechado");
        return;
    }
    // This is asked before the situation because a DAV closed by a sale has both DAV_MOV filled
    // and situation 'F'. Asked the other way round, it would be reported as merely finished and
    // not as used in a sale.
    if (EDavUtilizado::Utilizado(m_tr, dav))
        throw EDavUtilizado();
    FbStatement sit(m_tr, QStringLiteral("select DAV_SIT from DOCUMENTOAUXILIARVENDA where DAV_COD = ?"));
    sit.setParam(0, dav);
    sit.execute();
    const QString situacao = sit.next() ? sit.value(0).toString().trimmed() : QString();
    if (situacao == QLatin1String("C"))
        throw EDavUtilizado(QStringLiteral("DAV já foi cancelado, favor verificar!"));
    if (situacao == QLatin1String("F"))
        throw EDavUtilizado(QStringLiteral("DAV já foi finalizado, favor verificar!"));
}

ECreditoUtilizado::ECreditoUtilizado(int REC_COD)
    : PdvError(QStringLiteral("Crédito %1 já foi utilizado em outro caixa! Favor atualizar a pesquisa.").arg(REC_COD))
{
}

// Builds the name under which a credit is held, its four key fields joined by slashes. Cobre and
// Reserva must use this same text, or a hold written by one till would not be counted by another.
QString ECreditoUtilizado::Conta(const TClientDataSet &abt)
{
    return QStringLiteral("%1/%2/%3/%4")
        .arg(campoGravacao(abt, "REC_DTA")->Value().toDate().toString(Qt::ISODate))
        .arg(inteiro(abt, "REC_PER"))
        .arg(inteiro(abt, "REC_MCX"))
        .arg(inteiro(abt, "REC_COD"));
}

// Tells whether a credit still holds the part selected in the current row of abt. A balance of
// -100.00 with 30.00 held by other sales leaves 70.00: a selection of 70.00 is covered and one of
// 70.01 is not. MOV_COD names this sale, whose own hold must not count against it. With trava the
// row stays locked until the transaction ends, so use it wherever a write follows.
bool ECreditoUtilizado::Cobre(FbTransaction &tr, const TClientDataSet &abt, bool trava, int MOV_COD)
{
    FbStatement saldo(tr, QStringLiteral("select REC_SLD from RECEBER where REC_DTA = ? and REC_PER = ? "
                                         "and REC_MCX = ? and REC_COD = ?")
                              + (trava ? QStringLiteral(" with lock") : QString()));
    saldo.setParam(0, campoGravacao(abt, "REC_DTA")->Value());
    saldo.setParam(1, inteiro(abt, "REC_PER"));
    saldo.setParam(2, inteiro(abt, "REC_MCX"));
    saldo.setParam(3, inteiro(abt, "REC_COD"));
    saldo.execute();
    // A receivable that is gone covers nothing, so the caller treats it as a credit already used.
    if (!saldo.next())
        return false;
    // A credit is a title of negative balance; what the other tills' closing sales hold of it
    // is spent already.
    const Currency livre =
        Currency() - Currency::fromVariant(saldo.value(0)) - ReservasSaldo::Outras(tr, kReserva, Conta(abt), MOV_COD);
    return livre >= moeda(abt, "VALOR_SEL");
}

namespace {

// The credits the sale takes off its total, the head office's deposits (origin 1) aside.
bool creditoUsado(const TClientDataSet &abt)
{
    return inteiro(abt, "NMARCA") > 0 && inteiro(abt, "REC_ORI") > 1;
}

bool usaCreditos(VendaEmCurso &venda)
{
    // Both conditions are needed: the header must claim a credit, and the list must be open with
    // its marking column, because the callers read NMARCA on each row.
    if (!(moeda(venda.CDSCadastro(), "MOV_ABT") > Currency()))
        return false;
    const TClientDataSet &abt = venda.CDSAbtDevolucao();
    return abt.Active() && abt.FindField(QStringLiteral("NMARCA"));
}

} // namespace

// A check without locks that gives the first refusal's text, or an empty one when the credits are
// covered. It tells only how things stand at this moment; Reserva and GravaCreditos check again
// under the lock before they write.
QString ECreditoUtilizado::Confere(FbTransaction &tr, VendaEmCurso &venda)
{
    if (!usaCreditos(venda))
        return {};
    TClientDataSet &abt = venda.CDSAbtDevolucao();
    const int mov = inteiro(venda.CDSCadastro(), "MOV_COD");
    QString recusa;
    // The walk would leave the operator's list on another row. The bookmark puts it back, provided
    // the row still exists.
    const TBookmark marca = abt.GetBookmark();
    for (abt.First(); !abt.Eof() && recusa.isEmpty(); abt.Next())
        if (creditoUsado(abt) && !Cobre(tr, abt, false, mov))
            recusa = ECreditoUtilizado(inteiro(abt, "REC_COD")).message();
    if (abt.BookmarkValid(marca))
        abt.GotoBookmark(marca);
    return recusa;
}

// Holds the sale's credits while its payment goes on, in a short transaction apart from the
// sale's, so that other tills see the holds at once. Gives the refusal's text, or an empty one
// when the credits are held or none is used.
QString ECreditoUtilizado::Reserva(FbDatabase &db, VendaEmCurso &venda)
{
    if (!usaCreditos(venda))
        return {};
    TClientDataSet &abt = venda.CDSAbtDevolucao();
    const int mov = inteiro(venda.CDSCadastro(), "MOV_COD");
    QString recusa;
    const TBookmark marca = abt.GetBookmark();
    const auto volta = qScopeGuard([&] {
        if (abt.BookmarkValid(marca))
            abt.GotoBookmark(marca);
    });
    // Each credit's row locked, what it still holds less the other sales' holds checked, and this
    // sale's hold written in one commit: a till that meets the other's open hold waits for it,
    // conflicts and reads it on the next try.
    FbTransaction tr(db);
    try {
        retryOnConflict(
            tr,
            [&] {
                // This body may run several times after conflicts. The text of an earlier try must
                // be dropped, or the walk would stop before its first row, and a transaction ended
                // by that try must be started again.
                recusa.clear();
                if (!tr.isActive())
                    tr.start();
                for (abt.First(); !abt.Eof() && recusa.isEmpty(); abt.Next()) {
                    if (!creditoUsado(abt))
                        continue;
                    if (!Cobre(tr, abt, true, mov))
                        recusa = ECreditoUtilizado(inteiro(abt, "REC_COD")).message();
                    else
                        ReservasSaldo::Grava(tr, kReserva, Conta(abt), mov, moeda(abt, "VALOR_SEL"));
                }
                // All or nothing: when the second credit is refused, the rollback also removes the
                // hold just written for the first.
                if (recusa.isEmpty())
                    tr.commit();
                else
                    tr.rollback();
            },
            ReservasSaldo::Tentativas());
        if (recusa.isEmpty())
            PONTO_TESTE("credito reservado");
    } catch (...) {
        if (tr.isActive())
            tr.rollback();
        throw;
    }
    return recusa;
}

// Drops the sale's holds outside its closing, in the database's own right and not in the sale's
// transaction. A failure is only logged, so it can be called while a sale is being given up
// without adding an error of its own.
void ECreditoUtilizado::Libera(FbDatabase &db, int MOV_COD)
{
    try {
        ReservasSaldo::Libera(db, kReserva, MOV_COD);
    } catch (const std::exception &e) {
        // Left, the hold stops counting after its validity.
        qWarning().noquote() << "Venda: reserva de crédito não apagada:" << MOV_COD << errorText(e);
    }
}

// Drops the credits from the sale in memory: the list is emptied and MOV_ABT and MOV_ADT go to
// zero. The header is put in edit when needed and left so, without a post. Holds already written
// to the database are not touched; Libera does that.
void ECreditoUtilizado::Esquece(VendaEmCurso &venda)
{
    if (TClientDataSet &abt = venda.CDSAbtDevolucao(); abt.Active())
        abt.EmptyDataSet();
    TClientDataSet &cab = venda.CDSCadastro();
    if (!cab.Active() || cab.IsEmpty())
        return;
    if (cab.State() != dsEdit && cab.State() != dsInsert)
        cab.Edit();
    cab.FieldByName(QStringLiteral("MOV_ABT"))->SetAsCurrency(Currency());
    cab.FieldByName(QStringLiteral("MOV_ADT"))->SetAsCurrency(Currency());
}

EDavUtilizado::EDavUtilizado(const QString &texto)
    : PdvError(texto.isEmpty() ? QStringLiteral("DAV já utilizada em uma venda!") : texto)
{
}

// DAV_MOV is filled when a sale finishes the DAV, so any value there means it was used, whatever
// its situation.
bool EDavUtilizado::Utilizado(FbTransaction &tr, int DAV_COD)
{
    FbStatement st(tr,
                   QStringLiteral("select 1 from DOCUMENTOAUXILIARVENDA where DAV_COD = ? and DAV_MOV is not null"));
    st.setParam(0, DAV_COD);
    st.execute();
    return st.next();
}

void TVendaGravacao::GravaOcorrencias(const TGravaOcorrencias &grava)
{
    // Written for every stored sale, the one without money too (no cash movement: 0); the caller
    // empties the list once the sale is committed.
    if (!m_venda.mOcorrenciaSenha.IsEmpty())
        grava(m_tr, m_venda.mOcorrenciaSenha, m_caixa.CXA_PER, m_caixa.CXA_DTA, m_mcx);
}

// --- outside money services ---

TSaldosVenda::TSaldosVenda(TFrmDM &dm, ServicoSaldoVenda *cartaoPresente, ServicoSaldoVenda *cashback)
    : m_dm(dm), m_cartaoPresente(cartaoPresente), m_cashback(cashback)
{
}

// Decides whether a service takes part in this sale. The gift card needs a value in MOV_CRP.
// Cashback needs a net value, a percentage set in PRS_PCSB and an identified customer, even when
// no cashback is being spent, since the sale may also generate some.
bool TSaldosVenda::usa(const VendaEmCurso &venda, const ServicoSaldoVenda *s) const
{
    const TClientDataSet &cab = venda.CDSCadastro();
    if (s == m_cartaoPresente)
        return moeda(cab, "MOV_CRP") > Currency();
    if (s == m_cashback)
        return moeda(cab, "LIQUIDO") > Currency()
               && Propriedades(m_dm.QryPropriedade()).inteiro(QStringLiteral("PRS_PCSB")) > 0
               && !aparado(cab, "MOV_INC").isEmpty();
    return true;
}

// Reserves the balances before the sale is stored, the gift card first. If the cashback is
// refused, the gift card's reservation is released too, so a refusal leaves nothing reserved.
// m_reservados then drives the rest: RegistraDevidas in the sale's transaction, and Posta after
// its commit or Libera when the sale is given up.
QString TSaldosVenda::Reserva(VendaEmCurso &venda)
{
    m_reservados.clear();
    for (ServicoSaldoVenda *s : {m_cartaoPresente, m_cashback}) {
        if (!s || !usa(venda, s))
            continue;
        const QString recusa = s->Reserva(venda);
        if (!recusa.isEmpty()) {
            Libera();
            return recusa;
        }
        m_reservados << s;
    }
    return {};
}

void TSaldosVenda::Libera()
{
    for (ServicoSaldoVenda *s : std::as_const(m_reservados))
        s->Libera();
    m_reservados.clear();
}

void TSaldosVenda::RegistraDevidas(FbTransaction &tr, VendaEmCurso &venda, int MOV_COD)
{
    // The sale's outside money becomes due in the commit that stores the sale, never apart.
    for (ServicoSaldoVenda *s : std::as_const(m_reservados)) {
        // A service with an empty request owes nothing and gets no record. For the others the
        // sale's code is the record's key, the same one Posta uses to conclude or undo it.
        const QByteArray pedido = s->Pedido(MOV_COD);
        if (!pedido.isEmpty())
            OperacoesExternas::RegistraDevida(tr, MOV_COD, s->Servico(), QString::number(MOV_COD),
                                              moeda(venda.CDSCadastro(), s == m_cashback ? "MOV_CSB" : "MOV_CRP"),
                                              pedido);
    }
}

// Sends the reserved balances to their services once the sale is committed. Gives an empty text
// when the sale stands, even if a service did not answer, and the refusal's text when the caller
// has to undo it.
QString TSaldosVenda::Posta(VendaEmCurso &venda, int MOV_COD, int tentativas,
                            const std::function<void(const QString &)> &mostraCashback)
{
    // The post carries the sale's code, so trying it again cannot post twice. A service that stays
    // unreachable leaves the sale written, and the operator is told so the post can be redone.
    const QList<ServicoSaldoVenda *> reservados = m_reservados;
    // The list is emptied before anything is sent, so a later Libera cannot release a balance
    // whose post may already have been taken.
    m_reservados.clear();
    for (qsizetype i = 0; i < reservados.size(); ++i) {
        ServicoSaldoVenda *s = reservados.at(i);
        QString falha;
        QString recusa;
        // An attempt left unanswered may have been taken: a refusal after it proves nothing.
        bool incerto = false;
        // At least one attempt is made, even when tentativas is zero or negative. An error is
        // replaced by that of the next attempt and cleared by a success, while an explicit refusal
        // ends the attempts at once.
        for (int tentativa = 0; tentativa < std::max(1, tentativas); ++tentativa) {
            try {
                // A refusal answered in the reply is a failure as much as one never answered.
                s->Posta(MOV_COD);
                falha = s->Retorno().erro;
                if (falha.isEmpty())
                    break;
            } catch (const ELancamentoRecusado &e) {
                recusa = e.message();
                break;
            } catch (const std::exception &e) {
                falha = errorText(e);
                // This stays true through the later attempts. If the first one times out and the
                // second is refused, the first may still have been taken, and the record must not
                // be undone.
                incerto = true;
            }
        }
        if (!recusa.isEmpty()) {
            // The caller undoes the sale. A post the service surely did not take, and the later
            // services' never sent, are undone in the record; one it may have taken stays due, so
            // the sale's cancel gives it back.
            qWarning().noquote() << "Venda: lançamento recusado pelo serviço após a gravação:" << MOV_COD << recusa;
            // With two services and the first one refused, both records are undone when the
            // refusal is certain. When an earlier attempt went unanswered, the loop starts at the
            // second and the first stays due.
            for (qsizetype j = incerto ? i + 1 : i; j < reservados.size(); ++j) {
                try {
                    OperacoesExternas::Desfaz(m_dm.Conexao(), reservados.at(j)->Servico(), QString::number(MOV_COD));
                } catch (const std::exception &e) {
                    qWarning().noquote() << "Venda: lançamento recusado não anotado:" << MOV_COD << errorText(e);
                }
            }
            return recusa;
        }
        // A post the service took is done in the record; any other waits there for the next start.
        if (falha.isEmpty() && s->Retorno().erro.isEmpty()) {
            // The service has the money by now, so a failure to note it is only logged. The record
            // then still looks pending and may be sent again, which the sale's code in the post
            // makes harmless.
            try {
                OperacoesExternas::Conclui(m_dm.Conexao(), s->Servico(), QString::number(MOV_COD));
            } catch (const std::exception &e) {
                qWarning().noquote() << "Venda: post do serviço feito e não anotado:" << MOV_COD << errorText(e);
            }
        }
        if (!falha.isEmpty()) {
            qWarning().noquote() << "Venda: post do serviço após a gravação:" << MOV_COD << falha;
            // The cashier learns what the service was to take and that it stays owed, so the
            // customer is neither charged again nor given it back.
            const Currency valor = moeda(venda.CDSCadastro(), s == m_cashback ? "MOV_CSB" : "MOV_CRP");
            const QString saldo = s == m_cashback ? QStringLiteral("cashback") : QStringLiteral("cartão presente");
            Messages::warning(
                QStringLiteral("A venda %1 foi gravada, mas o serviço não confirmou o lançamento do saldo (%2%3).\r%4\r"
                               "O lançamento ficou pendente e o sistema o refaz sozinho: não cobre nem devolva "
                               "este valor ao cliente.")
                    .arg(MOV_COD)
                    .arg(saldo,
                         valor > Currency()
                             ? QStringLiteral(" de R$ ")
                                   + QLocale(QLocale::Portuguese, QLocale::Brazil).toString(valor.toDouble(), 'f', 2)
                             : QString(),
                         falha));
            // A service without confirmation does not stop the next one from being posted, and its
            // reply is not looked at further.
            continue;
        }
        // The sale is stored and the post taken at this point, so an error in showing or saving
        // the reply must not reach the caller as a failed sale.
        try {
            if (s == m_cashback)
                retornoCashback(venda, MOV_COD, s->Retorno(), mostraCashback);
        } catch (const std::exception &e) {
            qWarning().noquote() << "Venda: retorno do serviço após a gravação:" << MOV_COD << errorText(e);
        }
    }
    return {};
}

// Handles the cashback's reply: saves the authentication on the sale and tells the operator what
// was generated. Without an answer it does nothing, and an error in the reply is shown and nothing
// is saved.
void TSaldosVenda::retornoCashback(VendaEmCurso &venda, int MOV_COD, const ServicoSaldoVenda::TRetornoPost &r,
                                   const std::function<void(const QString &)> &mostra)
{
    if (!r.respondeu)
        return;
    if (!r.erro.isEmpty()) {
        mostra(r.erro);
        return;
    }
    // The sale is committed already: its authentication goes in on its own.
    {
        // The inner block ends the transaction before the message below is shown, so no lock on
        // the sale's row is held while the operator reads it.
        FbTransaction tr(m_dm.Conexao());
        FbStatement st(tr, QStringLiteral("update MOVIMENTO set MOV_ATC = ? where MOV_COD = ?"));
        st.setParam(0, r.autenticacao.left(40));
        st.setParam(1, MOV_COD);
        st.execute();
        tr.commit();
    }
    // A sale that only spent cashback, or generated none, shows no message.
    if (r.gerado > Currency())
        mostra(QStringLiteral("Gerado cashback no valor de R$ ")
               + QLocale(QLocale::Portuguese, QLocale::Brazil).toString(r.gerado.toDouble(), 'f', 2)
               + QStringLiteral(" para o cliente ") + texto(venda.CDSCadastro(), "COL_RAZ") + QStringLiteral("!"));
}
