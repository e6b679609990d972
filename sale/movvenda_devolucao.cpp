/*
 * Decides whether goods may come back inside an open sale, prices them, and hands their rows to
 * the closing transaction. F6 first settles who the customer is, then runs the customer-level
 * deadline check and opens the dialog; rows added to the return list pass through the insert and
 * post hooks, which Liga has to connect beforehand. All steps work on the sale's own header and
 * return list, and a release once given is remembered there in pSenhaLimiteDias. One-letter
 * properties, read afresh at each use, choose the path: PRS_BDEV how a late return is treated,
 * PRS_DCV where the price comes from, PRS_RFID and PRS_VDVI which check applies.
 */
#include <sale/movvenda_devolucao.h>
#include <platform/relogio.h>
#include <sale/servicosvenda.h>
#include <sale/camposvenda.h>

#include <core/movimentocaixa.h>
#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/formats.h>
#include <core/messages.h>
#include <sale/movvenda_itens.h>
#include <sale/movvenda_rules.h>
#include <sale/produtopreco.h>
#include <sale/vendagravacao.h>
#include <access/geraocorrenciasenha.h>

#include <QtCore/QDebug>

#include <utility>

using namespace CamposVenda;

namespace {

TField *campo(const TClientDataSet &ds, const QString &nome) { return ds.FieldByName(nome); }

// The first row of a read on its own transaction; empty when no row came back.
QVariantList primeiraLinha(FbDatabase &db, const QString &sql, const QVariantList &params)
{
    FbTransaction &tr = db.readTransaction();
    FbStatement st(tr, sql);
    // Parameters are bound by position from 0, so the list must follow the order of the question
    // marks in the SQL.
    for (int i = 0; i < params.size(); ++i)
        st.setParam(i, params.at(i));
    st.execute();
    QVariantList linha;
    // An empty list means no row. A max() without matches still returns one row holding null, so
    // callers have to test for both.
    if (st.next())
        for (int c = 0; c < st.columnCount(); ++c)
            linha << st.value(c);
    return linha;
}

// Null becomes an invalid QDate, which the callers read as no purchase.
QDate data(const QVariant &v) { return v.isNull() ? QDate() : v.toDate(); }

} // namespace

// Only keeps the references, so all four objects must outlive this one. The list's events stay
// unhooked until Liga runs.
TMovVendaDevolucao::TMovVendaDevolucao(TFrmDM &dm, VendaEmCurso &venda, PortaoVenda &portao, TVisao &visao)
    : m_dm(dm), m_venda(venda), m_portao(portao), m_visao(visao)
{
}

TMovVendaDevolucao::~TMovVendaDevolucao() = default;

QString TMovVendaDevolucao::propriedade(const char *c) const
{
    // Trimmed so that a padded value still compares equal to its one-letter code.
    return Propriedades(m_dm.QryPropriedade()).texto(QLatin1String(c)).trimmed();
}

int TMovVendaDevolucao::propriedadeInteiro(const char *c) const
{
    return Propriedades(m_dm.QryPropriedade()).inteiro(QLatin1String(c));
}

void TMovVendaDevolucao::Liga()
{
    // Both hooks belong together: the insert hook sets the RFID and LIBERADA values that the post
    // hook tests before it checks a row.
    TClientDataSet &dev = m_venda.CDSDevolucao();
    dev.AfterInsert = [this](TClientDataSet &ds) { CDSDevolucaoAfterInsert(ds); };
    dev.BeforePost = [this](TClientDataSet &ds) { CDSDevolucaoBeforePost(ds); };
}

bool TMovVendaDevolucao::BtnDevolucaoClick()
{
    TClientDataSet &dev = m_venda.CDSDevolucao();
    TClientDataSet &cab = m_venda.CDSCadastro();
    // The list is created on first use; the IsEmpty test and the counter below need it active.
    if (!dev.Active())
        dev.CreateDataSet();
    m_visao.Cursor(true);
    bool mostrado = false;
    bool segue = true;
    if (texto(cab, "MOV_INC").trimmed().isEmpty()) {
        // With both properties at N the price comes from the price list and the deadline check
        // passes at once, so no customer is needed. Any other pair asks for one, and a refusal
        // stops the return.
        if (!(propriedade("PRS_DCV") == QLatin1String("N") && propriedade("PRS_BDEV") == QLatin1String("N"))) {
            m_visao.Cursor(false);
            segue = m_visao.IdentificaCliente();
            m_visao.Cursor(true);
        }
        // Read again because the identification may just have filled it. The balance is loaded
        // only here, so a customer who was already on the header does not trigger it.
        const QString inc = texto(cab, "MOV_INC").trimmed();
        if (segue && !inc.isEmpty())
            m_visao.CarregaSaldoCashback(propriedade("PRS_PCSB"), inc);
    }
    // The check may ask for a password and the dialog waits for the operator: no hourglass there.
    m_visao.Cursor(false);
    // A list that already has rows goes straight to the dialog; the customer check guards only the
    // start of a return.
    if (segue && (!dev.IsEmpty() || ValidaDevolucao())) {
        m_visao.MostraDialogo();
        mostrado = true;
    }
    // Runs after a refusal too, so the counter on the screen matches the list either way.
    AtualizaQtdDevolucao();
    return mostrado;
}

void TMovVendaDevolucao::CDSDevolucaoAfterInsert(TClientDataSet &ds)
{
    // N in both RFID and LIBERADA is what lets the post hook check the row; NR 0 means not marked.
    campo(ds, QStringLiteral("RFID"))->SetAsString(QStringLiteral("N"));
    campo(ds, QStringLiteral("NR"))->SetAsInteger(0);
    campo(ds, QStringLiteral("LIBERADA"))->SetAsString(QStringLiteral("N"));
    // The item code the row will have in the return movement.
    campo(ds, QStringLiteral("DEV_MOI"))->SetAsInteger(m_dm.ValorGenerator(QStringLiteral("GEN_MOI_COD")));
}

// Date of the customer's last local purchase of the product. PRS_BDEV B, G, A and K look only at
// the latest sale, the others at every sale. Example: product 7 was bought in sale 100 and other
// goods in sale 120; under B nothing is found, under S the date of sale 100 comes back.
QDate TMovVendaDevolucao::ultimaCompraLocal(int produto, const QString &tpc, const QString &inc, bool &achou)
{
    const QString bdev = propriedade("PRS_BDEV");
    const int atual = inteiro(m_venda.CDSCadastro(), "MOV_COD");
    QVariantList linha;
    // The open sale is the customer's too but has no closing date yet: it never counts.
    if (bdev == QLatin1String("B") || bdev == QLatin1String("G") || bdev == QLatin1String("A")
        || bdev == QLatin1String("K")) {
        // The open sale is excluded inside the inner max() because its own code could otherwise be
        // the highest and hide the last real sale.
        linha = primeiraLinha(m_dm.Conexao(),
                              QStringLiteral("select M.MOV_DTF from MOVIMENTO M "
                                             "where M.MOV_COD = (select max(U.MOV_COD) from MOVIMENTO U "
                                             "  where U.MOV_MOT = 1 and U.MOV_TPC = ? and U.MOV_INC = ? "
                                             "    and U.MOV_COD <> ?) "
                                             "  and exists (select 1 from MOVIMENTOITENS where MOI_MOV = M.MOV_COD "
                                             "    and MOI_PRO = ?)"),
                              {tpc, inc, atual, produto});
    } else {
        linha = primeiraLinha(m_dm.Conexao(),
                              QStringLiteral("select max(MOV_DTF) from MOVIMENTO "
                                             "where MOV_MOT = 1 and MOV_TPC = ? and MOV_INC = ? and MOV_COD <> ? "
                                             "  and exists (select 1 from MOVIMENTOITENS where MOI_MOV = MOV_COD "
                                             "    and MOI_PRO = ?)"),
                              {tpc, inc, atual, produto});
    }
    const QDate d = linha.isEmpty() ? QDate() : data(linha.first());
    // No row, a null date and a null max() all end here as not found.
    achou = d.isValid();
    return d;
}

QDate TMovVendaDevolucao::ultimaCompraMatriz(int produto, const QString &tpc, const QString &inc, bool &achou)
{
    // Cleared first, since the caller passes in the flag of the local search and the early exits
    // below must not leave an old true in it.
    achou = false;
    try {
        std::unique_ptr<FbDatabase> matriz = m_visao.ConectaMatriz();
        if (!matriz || !matriz->isAttached())
            return {};
        // The head office knows the customer as a COLABORADOR, matched by the same type and
        // registration as the local sale, and its movements are picked by MOV_MOT 4 instead of 1.
        const QVariantList linha = primeiraLinha(
            *matriz,
            QStringLiteral("select max(MOV_DTF) from MOVIMENTO "
                           "join COLABORADOR on COL_COD = MOV_COL "
                           "where MOV_MOT = 4 and MOV_SIT not in ('C', 'R') and COL_TIP = ? and COL_INF = ? "
                           "  and exists (select 1 from MOVIMENTOITENS where MOI_MOV = MOV_COD and MOI_PRO = ?)"),
            {tpc, inc, produto});
        // The row has already been copied into the list, so the connection can be dropped before
        // the date is read.
        matriz->detach();
        const QDate d = linha.isEmpty() ? QDate() : data(linha.first());
        achou = d.isValid();
        return d;
    } catch (const std::exception &e) {
        // The head office is a second opinion only: the local answer stands.
        qWarning().noquote() << "Devolução: consulta na matriz:" << errorText(e);
        return {};
    }
}

// Row-level check, run when PRS_RFID or PRS_VDVI is S. It asks up to three sources in turn, stops
// at the first date inside the deadline, and otherwise marks the row. Marking does not stop the
// post: the row is stored with NR 1 and a reason in ERRO.
void TMovVendaDevolucao::CDSDevolucaoBeforePost(TClientDataSet &ds)
{
    const bool rfid = propriedade("PRS_RFID") == QLatin1String("S");
    if (!rfid && propriedade("PRS_VDVI") != QLatin1String("S"))
        return;
    // Rows that came from a tag or were already released are left as they are.
    if (texto(ds, "RFID") != QLatin1String("N") || texto(ds, "LIBERADA") != QLatin1String("N"))
        return;
    const TClientDataSet &cab = m_venda.CDSCadastro();
    const QString tpc = texto(cab, "MOV_TPC").trimmed(), inc = texto(cab, "MOV_INC").trimmed();
    // Without a customer there is no purchase history to compare with.
    if (inc.isEmpty())
        return;
    const int produto = inteiro(ds, "DEV_PRO");
    const int limite = propriedadeInteiro("PRS_LDPD");
    const QDate hoje = Relogio::hoje();
    bool achou = false;
    QDate ultima;
    // A limit of 0 or less is no deadline, so any purchase found is enough. Otherwise the limit
    // day itself still counts: with 30, a purchase 30 days ago is inside and one 31 days ago is
    // not.
    const auto dentro = [&] { return achou && (limite <= 0 || ultima.daysTo(hoje) <= limite); };
    // Keeps the latest date of all sources, so an older answer from a later source cannot replace
    // a newer one.
    const auto junta = [&](const QDate &d, bool a) {
        if (!a)
            return;
        achou = true;
        if (!ultima.isValid() || d > ultima)
            ultima = d;
    };

    if (rfid) {
        const QVariantList l = primeiraLinha(m_dm.Conexao(),
                                             QStringLiteral("select max(CEC_DTV) as ULTIMAVENDA from CODIGOEPC "
                                                            "where CEC_PRO = ? and CEC_TIP = ? and CEC_CLI = ?"),
                                             {produto, tpc, inc});
        const QDate d = l.isEmpty() ? QDate() : data(l.first());
        junta(d, d.isValid());
    }
    // The sales are searched only when the tag record gave nothing recent enough, and the head
    // office only with RFID and after the local search failed too. Example with limit 30: tag date
    // 45 days ago, local sale 10 days ago; the row passes and the head office is not contacted.
    if (!dentro()) {
        bool a = false;
        const QDate d = ultimaCompraLocal(produto, tpc, inc, a);
        junta(d, a);
        if (rfid && !dentro()) {
            const QDate m = ultimaCompraMatriz(produto, tpc, inc, a);
            junta(m, a);
        }
    }
    if (!achou) {
        campo(ds, QStringLiteral("ERRO"))->SetAsString(QStringLiteral("S/Compra"));
        // The days shown are counted from the latest purchase found; 45 days against a limit of 30
        // gives "45 dias".
        campo(ds, QStringLiteral("NR"))->SetAsInteger(1);
    } else if (limite > 0 && ultima.daysTo(hoje) > limite) {
        campo(ds, QStringLiteral("ERRO"))->SetAsString(QString::number(ultima.daysTo(hoje)).left(10)
                                                       + QStringLiteral(" dias"));
        campo(ds, QStringLiteral("NR"))->SetAsInteger(1);
    }
}

// Compares the customer's last purchase date, whatever the product, with the deadline. When it is
// missing or too old the operator gets a message, and PRS_BDEV then decides between refusal,
// manager password, the gate, or going on after the message alone.
bool TMovVendaDevolucao::ValidaDevolucao()
{
    const TClientDataSet &cab = m_venda.CDSCadastro();
    const QString bdev = propriedade("PRS_BDEV");
    const int limite = propriedadeInteiro("PRS_LDPD");
    // A deadline of 0 or less is no deadline.
    if (m_venda.pSenhaLimiteDias || propriedade("PRS_RFID") == QLatin1String("S") || bdev == QLatin1String("N")
        || limite <= 0 || propriedade("PRS_VDVI") != QLatin1String("N"))
        return true;
    const QVariantList cli = primeiraLinha(m_dm.Conexao(),
                                           QStringLiteral("select CLI_DUC from CLIENTE where CLI_TIP = ? and CLI_INF = ?"),
                                           {texto(cab, "MOV_TPC").trimmed(), texto(cab, "MOV_INC").trimmed()});
    if (cli.isEmpty())
        return true;
    const QDate duc = data(cli.first());
    QString motivo, nota;
    // 30/12/1899 is day zero of the Delphi date type, so a stored zero date is treated like a
    // missing one.
    if (!duc.isValid() || duc <= QDate(1899, 12, 30)) {
        Messages::information(NotaFiscal ? QStringLiteral("Sem registro de compra favor verificar!")
                                         : QStringLiteral("Sem registro de compra, favor verificar!"));
        motivo = QStringLiteral("Devolução sem registro de compra");
        nota = QStringLiteral("Devolução sem registro de compra liberada com senha gerente.");
    } else {
        if (duc.daysTo(Relogio::hoje()) <= limite)
            return true;
        Messages::information(
            QStringLiteral("Última compra em ") + duc.toString(QStringLiteral("dd/MM/yyyy"))
            + QStringLiteral(" acima do limite de ") + QString::number(limite)
            + (NotaFiscal ? QStringLiteral(" dias! Favor Verificar!") : QStringLiteral(" dias! Favor verificar!")));
        motivo = QStringLiteral("Devolução acima do prazo de ") + QString::number(limite) + QStringLiteral(" dias");
        nota = motivo + QStringLiteral(" liberada com senha gerente.");
    }

    // S and B refuse outright, after the message above has told the operator why.
    if (bdev == QLatin1String("S") || bdev == QLatin1String("B"))
        return false;
    // L and G both need the manager password, but only L records the release as an occurrence of
    // the sale.
    if (bdev == QLatin1String("L") || bdev == QLatin1String("G")) {
        if (!m_portao.pedeSenhaGerente(QStringLiteral("Permitir devolução")))
            return false;
        if (bdev == QLatin1String("L"))
            AdicionaOcorrencia(m_venda.mOcorrenciaSenha, nota, tuGerente, tpDevolucao, 0);
    } else if (bdev == QLatin1String("F") || bdev == QLatin1String("J") || bdev == QLatin1String("A")
               || bdev == QLatin1String("K")) {
        // The gate gets the reason and a summary of the sale, together with the sale's occurrence
        // list.
        if (!m_portao.autorizaOperacao(QStringLiteral("PRS_BDEV"), 3, motivo, m_venda.GetResumoVenda(),
                                       &m_venda.mOcorrenciaSenha))
            return false;
    }
    // Reached after a release or for a code that only warns. The mark keeps later calls in the
    // same sale from asking again.
    m_venda.pSenhaLimiteDias = true;
    return true;
}

// Looks for returned products the customer still holds on consignment, by size where the product
// has a grid. Any match is listed for the operator, and the result is then whether that list was
// released. Without rows or a customer there is nothing to compare and the return goes on.
bool TMovVendaDevolucao::VerificaDevolucao(const QString &Tipo, const QString &Inscricao)
{
    TClientDataSet &dev = m_venda.CDSDevolucao();
    if (!dev.Active() || dev.IsEmpty() || Tipo.trimmed().isEmpty() || Inscricao.trimmed().isEmpty())
        return true;
    const Propriedades prop(m_dm.QryPropriedade());
    const QString mascara = GetMascaraProduto(prop);
    const auto mascarado = [&mascara](const QString &ccp) {
        return MaskApply(mascara, ccp.trimmed()).trimmed();
    };
    const bool pelaVenda = propriedade("PRS_PDMC") == QLatin1String("N");
    QStringList qs;
    // The row read below holds the count at 0, the total quantity at 1 and sizes 1 to 14 at 2 to
    // 15. The coalesce turns missing sums into zero.
    for (int i = 1; i <= 14; ++i)
        qs << QStringLiteral("coalesce(sum(ETE_Q%1), 0)").arg(pos2(i));
    // Every shipment row of the product counts: the pieces may sit in any of them.
    const QString sql = QStringLiteral("select count(*), coalesce(sum(ETE_QTD), 0), ") + qs.join(QStringLiteral(", "))
                        + QStringLiteral(" from ESTOQUETERCEIROS where ETE_TPC = ? and ETE_INC = ? and ETE_PRO = ? "
                                         "and ETE_QTD > 0");
    QString corpo;
    bool cabecalho = false;
    // The heading is chosen once, by the first line added: with PRS_PDMC N it points to the
    // consignment return, otherwise it depends on whether that first product has a grid.
    const auto adiciona = [&](const QString &linha, bool gradeado) {
        if (!cabecalho) {
            cabecalho = true;
            corpo = pelaVenda ? QStringLiteral("Devolução de produtos em consignação. (Pela venda de consignado! "
                                               "Favor devolver pela devolução do consignado!)")
                    : gradeado ? QStringLiteral("Devolução de produtos em consignação.")
                               : QStringLiteral("Lista de produto(s) que não pode ser devolvido(s).");
            corpo += QStringLiteral("\n\n");
        }
        corpo += linha + QLatin1Char('\n');
    };
    // The loop moves the cursor of the list the screen shows, so the position is saved and the
    // controls are held until it is restored.
    const TBookmark marca = dev.GetBookmark();
    dev.DisableControls();
    for (dev.First(); !dev.Eof(); dev.Next()) {
        const QVariantList l =
            primeiraLinha(m_dm.Conexao(), sql, {Tipo.trimmed(), Inscricao.trimmed(), inteiro(dev, "DEV_PRO")});
        if (l.isEmpty() || l.at(0).toInt() == 0)
            continue;
        const QString produto = QStringLiteral("Produto: ") + mascarado(texto(dev, "DEV_CCP"));
        // Without a grid only the totals can be compared, so one line per product is enough.
        if (inteiro(dev, "DEV_GRD") <= 0) {
            if (moeda(dev, "DEV_QTD") > Currency() && moeda(l.at(1)) > Currency())
                adiciona(produto, false);
            continue;
        }
        for (int i = 1; i <= 14; ++i) {
            const QByteArray q = QStringLiteral("DEV_Q%1").arg(pos2(i)).toLatin1();
            const QByteArray g = QStringLiteral("DEV_G%1").arg(pos2(i)).toLatin1();
            // Size i sits at index 1 + i. Example: one piece returned in DEV_Q03 and two held in
            // the third size (index 4) give one line with that size.
            if (inteiro(dev, q.constData()) > 0 && l.at(1 + i).toInt() > 0)
                adiciona(produto + QStringLiteral("  Tam: ") + texto(dev, g.constData()).trimmed(), true);
        }
    }
    dev.GotoBookmark(marca);
    dev.EnableControls();
    if (!cabecalho)
        return true;
    return m_visao.Ocorrencias(QString(), corpo, true);
}

// Fills the result from the sale's price list. achouAntes tells that the result already holds a
// price from an earlier sale, which matters only for PRS_DCV M.
void TMovVendaDevolucao::precoPauta(TValorDev &r, bool achouAntes, int mProduto, int mGrade, int mTam)
{
    const TClientDataSet &cab = m_venda.CDSCadastro();
    const QString dcv = propriedade("PRS_DCV");
    // A new price object for the screen each time, as the item road keeps the last one.
    std::shared_ptr<TLibProdutoPreco> lib = TLibProdutoPreco::New(m_dm.Conexao(), m_dm.Sistema());
    lib->SetTipoPauta(m_venda.TipoPauta);
    m_venda.LibProdutoPreco = lib;
    lib->SetCodigoPauta(inteiro(cab, "MOV_EPT"));
    lib->SetCodigoProduto(mProduto);
    // The price object takes the size as two digits, or empty when any size will do.
    lib->SetPosicaoGrade(mTam > 0 ? pos2(mTam) : QString());
    lib->SetGrade(mGrade);
    lib->SetPautaVarejoAtacado(m_venda.VarejoAtacado());
    const std::unique_ptr<TLibProdutoPrecoRetorno> p = lib->GetValor();
    if (!p || p->ProdutoPauta() == rtNao) {
        r.Retorno = false;
        return;
    }
    // M keeps the lower of the two prices. With 50 paid before, a list price of 45 replaces it,
    // while 50 or 55 leaves the earlier price, its promotion flag and its size prices untouched.
    if (dcv == QLatin1String("M") && achouAntes && !(r.Valor > p->Valor()))
        return;
    // Only N marks a list price as found; under the other codes Retorno keeps the value it had on
    // entry.
    if (dcv == QLatin1String("N"))
        r.Retorno = true;
    r.Valor = p->Valor().roundTo(2);
    r.Promocao = p->Promocao() == rtSim ? QStringLiteral("S") : QStringLiteral("N");
    const bool porTamanho = p->IsPrecoTamanho() == rtSim;
    for (int i = 1; i <= 14; ++i) {
        Currency v = p->PrecoTamanho(i);
        // In a promotion the promotional price of the size wins when it is above zero; otherwise
        // the normal price of the size stays.
        if (p->Promocao() == rtSim && !porTamanho && p->PrecoPromocaoTamanho(i) > Currency())
            v = p->PrecoPromocaoTamanho(i);
        // When the price found is already that of one size, it fills all 14 positions.
        if (porTamanho)
            v = p->Valor();
        r.PrecoTam[size_t(i - 1)] = v;
    }
}

// Price at which a product is taken back. PRS_DCV N goes to the price list; the other codes look
// for an earlier sale to this customer and fall back to the list when it gives no price above
// zero.
std::unique_ptr<TValorDev> TMovVendaDevolucao::CarregaPrecoDevolucao(int mProduto, int mGrade, int mTam)
{
    auto r = std::make_unique<TValorDev>();
    const QString dcv = propriedade("PRS_DCV");
    if (dcv == QLatin1String("N")) {
        precoPauta(*r, false, mProduto, mGrade, mTam);
        return r;
    }
    const QString liquido = QStringLiteral("cast(MOI_VLQ / MOI_QTD as numeric(18,5))");
    // S takes the unit price, L the net value per piece, and the rest, M included, also take off a
    // share of MOV_VFR. Example: MOI_PRU 50, MOV_VFR 10 and MOV_TOP 200 take off 50 * 10 / 200 =
    // 2.50. The iif avoids dividing by a zero MOV_TOP.
    const QString preco = dcv == QLatin1String("S") ? QStringLiteral("MOI_PRU")
                          : dcv == QLatin1String("L")
                              ? liquido
                              : liquido + QStringLiteral(" - iif(MOV_TOP > 0, MOI_PRU * MOV_VFR / MOV_TOP, 0)");
    // "is distinct from" keeps sales whose MOV_SIT is null, which a plain <> would drop. MOI_QTD
    // <> 0 protects the division in the price.
    QString sql = QStringLiteral("select first 1 ") + preco
                  + QStringLiteral(" as PRECO, MOI_PMO from MOVIMENTO "
                                   "left join MOVIMENTOITENS on MOI_MOV = MOV_COD "
                                   "where MOV_TPC = ? and MOV_INC = ? and MOV_MOT = 1 "
                                   "  and MOV_SIT is distinct from 'R' and MOI_PRO = ? and MOI_QTD <> 0 ");
    if (mTam > 0 && mTam <= 14)
        sql += QStringLiteral("  and MOI_Q%1 > 0 ").arg(pos2(mTam));
    // Only the first row is read, so the order decides: M gets the lowest price ever paid, the
    // others the most recent sale.
    sql += dcv == QLatin1String("M") ? QStringLiteral("order by 1 asc") : QStringLiteral("order by MOV_DTE desc, MOV_COD desc");
    const TClientDataSet &cab = m_venda.CDSCadastro();
    const QVariantList l = primeiraLinha(
        m_dm.Conexao(), sql, {texto(cab, "MOV_TPC").trimmed(), texto(cab, "MOV_INC").trimmed(), mProduto});
    const Currency anterior = l.isEmpty() ? Currency() : moeda(l.at(0));
    if (anterior <= Currency()) {
        precoPauta(*r, false, mProduto, mGrade, mTam);
        return r;
    }
    r->Retorno = true;
    r->Valor = anterior;
    r->Promocao = l.at(1).toString().trimmed().isEmpty() ? QStringLiteral("N") : l.at(1).toString().trimmed();
    // The earlier sale gives a single price, so every size gets it.
    r->PrecoTam.fill(anterior);
    // Must come after the earlier price is in place, since the list price is compared with it.
    if (dcv == QLatin1String("M"))
        precoPauta(*r, true, mProduto, mGrade, mTam);
    return r;
}

// Builds the counter text from the list's totals. Three pieces with a value read "Devolução : 3 -
// R$ " and the value; with no pieces only the label remains. Before the list exists nothing is
// shown and the text is empty.
QString TMovVendaDevolucao::AtualizaQtdDevolucao()
{
    TClientDataSet &dev = m_venda.CDSDevolucao();
    if (!dev.Active())
        return QString();
    const QVariant soma = dev.AggregateValue(QStringLiteral("AgrQtd"));
    // Tested first because the list may have no AgrTot total; the value is then left out.
    const Currency qtd = moeda(soma);
    // The pieces and what they are worth: the cashier sees the value the return takes off the sale.
    const Currency valor =
        dev.FindAggregate(QStringLiteral("AgrTot")) ? moeda(dev.AggregateValue(QStringLiteral("AgrTot"))) : Currency();
    const QString t =
        QStringLiteral("Devolução : ")
        + (qtd > Currency()
               ? QString::number(qtd.roundTo(0).toDouble(), 'f', 0)
                     + (valor > Currency() ? QStringLiteral(" - R$ ") + FormatFloat(QStringLiteral(",0.00"), valor)
                                           : QString())
               : QString());
    m_visao.MostraQtdDevolucao(t);
    return t;
}

// Writes through the caller's transaction and neither commits nor catches, so these rows stand or
// fall with the close. The cash entry code is handed over before the first row is written.
void GravaDevolucaoCreditos(TFrmDM &dm, FbTransaction &tr, VendaEmCurso &venda, const OpenTill &caixa,
                            int MCX_COD)
{
    TVendaGravacao linhas(dm, tr, venda, caixa, TOrigemVenda::Cupom);
    linhas.UsaCaixa(MCX_COD);
    linhas.GravaDevolucao();
    linhas.GravaVinculos();
    linhas.GravaCreditos();
    linhas.GravaDigestos();
}
