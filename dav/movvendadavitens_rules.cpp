/*
 * Builds the list of DAV lines for one conversion mode, keeps a mark on each row, and turns the
 * marked rows into a counter sale or a fiscal-note sale. Carrega must run first: it opens the
 * datasets that the mark, total, check and conversion methods share. These methods walk the same
 * dataset cursor, so helpers such as devolve work on whichever record is current. GeraVenda first
 * reserves the DAV in the database, feeds the lines to the sale object, then finishes the DAV and
 * corrects the stored sale in one transaction. GeraVendaNota only fills the sale object and leaves
 * the DAV row untouched. Expected refusals come back as Failure, and both conversions also turn
 * exceptions into one.
 */
#include <dav/movvendadavitens_rules.h>
#include <platform/relogio.h>

#include <core/clientdataset.h>
#include <core/datasetprovider.h>
#include <core/fbdatabase.h>
#include <core/transactionguard.h>
#include <core/validators.h>
#include <dav/movvendadav_rules.h>
#include <platform/pdverror.h>
#include <platform/pontoteste.h>
#include <sale/entradaproduto.h>
#include <sale/vendadav.h>
#include <sale/vendanotadav.h>

#include <QtCore/QDate>
#include <QtCore/QDebug>
#include <QtCore/QScopeGuard>

namespace {

// Two-digit grid position as used in column names and grid codes: 3 gives "03", 12 gives "12".
QString selPos(int n)
{
    return QString::number(n).rightJustified(2, QLatin1Char('0'));
}

// These readers treat a field the dataset does not have like a null one and return an empty text
// or zero. A mistyped field name therefore raises no error here; it just reads as empty.
QString selTexto(const TClientDataSet &ds, const char *campo)
{
    const TField *f = ds.FindField(QLatin1String(campo));
    return f && !f->IsNull() ? f->AsString().trimmed() : QString();
}

Currency selValor(const TClientDataSet &ds, const char *campo)
{
    const TField *f = ds.FindField(QLatin1String(campo));
    return f && !f->IsNull() ? f->AsCurrency() : Currency();
}

int selInteiro(const TClientDataSet &ds, const char *campo)
{
    const TField *f = ds.FindField(QLatin1String(campo));
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

// Compares with the SITUACAO text that SQLLinhas writes, so the two literals must change together.
// On the main list a false result means a return, since cancelled lines are filtered out there.
bool selVenda(const TClientDataSet &ds)
{
    return selTexto(ds, "SITUACAO") == QLatin1String("Venda");
}

} // namespace

// Prepares both lists but opens neither; Carrega does that. The surcharge and discount are kept
// because they belong to the DAV as a whole and appear in no line. The station is trimmed because
// it is later compared with DAV_MAC.
MovVendaDavItensRules::MovVendaDavItensRules(FbDatabase &db, const ConfigDav &config, int davCod, qint64 davSeq,
                                             const QString &modo, const Currency &acrescimo, const Currency &desconto,
                                             const QString &estacao)
    : m_db(db),
      m_config(config),
      m_davCod(davCod),
      m_davSeq(davSeq),
      m_modo(modo),
      m_estacao(estacao.trimmed()),
      m_acrescimo(acrescimo),
      m_desconto(desconto)
{
    m_dspLinhas = std::make_unique<TDataSetProvider>(db, SQLLinhas(modo, false));
    m_dspCanceladas = std::make_unique<TDataSetProvider>(db, SQLLinhas(modo, true));
    m_linhas = std::make_unique<TClientDataSet>();
    m_linhas->SetName(QStringLiteral("CDSCadastro"));
    // The dataset receives a plain pointer, so the provider has to live as long as the dataset
    // that uses it.
    m_linhas->SetProvider(m_dspLinhas.get());
    m_canceladas = std::make_unique<TClientDataSet>();
    m_canceladas->SetName(QStringLiteral("CDSItensCanc"));
    m_canceladas->SetProvider(m_dspCanceladas.get());
}

MovVendaDavItensRules::~MovVendaDavItensRules() = default;

// Unpivots the DAV lines: one DAI_ record holds up to fourteen size quantities, and the result has
// one row per size. A record with DAI_Q01 = 2 and DAI_Q03 = 1 gives two rows, with ORDEM 1 and 3.
// ORDEM 15 is the row of a line without a grid. DAI_COD alone therefore does not identify a row;
// DAI_COD with ORDEM does.
QString MovVendaDavItensRules::SQLLinhas(const QString &modo, bool cancelados)
{
    // Mode "N" lists sale lines only, the other modes list sales and returns, and the cancelled
    // list stands apart.
    const QString situacao = cancelados ? QStringLiteral(" and DAI_SIT = 'C' ")
                                        : (modo == QLatin1String("N") ? QStringLiteral(" and DAI_SIT = 'S' ")
                                                                      : QStringLiteral(" and DAI_SIT <> 'C' "));
    // Returns get a negative quantity, price and total: 2 pieces at 10.00 become -2, -10.00 and
    // -20.00. The total multiplies by the sign once, so it stays negative. Cancelled lines keep
    // positive figures, although their SITUACAO also reads "Devolução" because their DAI_SIT is
    // not 'S'; do not use SITUACAO to classify that list.
    const QString sinal =
        cancelados ? QStringLiteral("1") : QStringLiteral("case when DAI_SIT = 'S' then 1 else -1 end");
    QStringList selects;
    for (int n = 1; n <= 15; ++n) {
        const bool grade = n <= 14;
        const QString qtd = grade ? QStringLiteral("DAI_Q") + selPos(n) : QStringLiteral("DAI_QTD");
        // The null is cast to a varchar so that the fifteenth select gives the union a typed
        // column where the others give the size label.
        const QString rotulo =
            grade ? QStringLiteral("GRD_G") + selPos(n) : QStringLiteral("cast(null as varchar(10))");
        const QString nome = grade ? QStringLiteral("substring(PRO_NOM from 1 for 42) || ' (' || coalesce(trim(GRD_G")
                                         + selPos(n) + QStringLiteral("), '') || ')'")
                                   : QStringLiteral("substring(PRO_NOM from 1 for 48)");
        // The fifteen selects must keep the same columns in the same order for the union. MARCA
        // starts at 1, so every line is chosen when the list opens.
        QString s = QStringLiteral("select %1 as ORDEM, DAI_COD, DAI_DAV, DAI_PRO, DAI_PMO, PRO_CCP, PRO_UND, PRO_PSB, "
                                   "PRO_PSL, %2 as GRD, cast(%3 * %4 as numeric(18,5)) as DAI_QTD, "
                                   "cast(DAI_PRU * %4 as numeric(18,5)) as DAI_PRU, "
                                   "cast(%3 * DAI_PRU * %4 as numeric(18,5)) as TOTAL, 1 as MARCA, "
                                   "cast(%5 as varchar(48)) as PRO_NOM, "
                                   "cast(case when DAI_SIT = 'S' then 'Venda' else 'Devolução' end as varchar(9)) "
                                   "as SITUACAO, DAI_CEC, DAI_CBA "
                                   "from DOCUMENTOAUXILIARVENDAITENS left join PRODUTO on PRO_COD = DAI_PRO "
                                   "left join GRADE on GRD_COD = DAI_GRD where DAI_DAV = :DAV ")
                        .arg(n)
                        .arg(rotulo, qtd, sinal, nome);
        // Sizes without quantity produce no row. The last select takes lines without a grid, whose
        // quantity is in DAI_QTD.
        s += grade ? QStringLiteral("and %1 > 0").arg(qtd) : QStringLiteral("and DAI_GRD is null");
        selects << s + situacao;
    }
    // Sorting is by column position, so inserting or moving a column in the select list silently
    // changes the order of the rows.
    return selects.join(QStringLiteral(" union all "))
           + (cancelados ? QStringLiteral(" order by 5, 1") : QStringLiteral(" order by 12, 5, 1"));
}

// Opens the list and sets up the aggregate over MARCA. The cancelled list is opened in mode "V"
// only, and GeraVenda checks whether it is active before using it.
void MovVendaDavItensRules::Carrega()
{
    m_linhas->SetParam(QStringLiteral("DAV"), m_davCod);
    m_linhas->Open();
    m_linhas->AddAggregate(QStringLiteral("AgrMarca"), QStringLiteral("sum(MARCA)"));
    m_linhas->SetAggregatesActive(true);
    if (m_modo == QLatin1String("V")) {
        m_canceladas->SetParam(QStringLiteral("DAV"), m_davCod);
        m_canceladas->Open();
    }
}

// Pads the sequence number to 13 digits: 123 is shown as 0000000000123.
QString MovVendaDavItensRules::Caption() const
{
    return QStringLiteral("Itens documento auxiliar venda (")
           + QString::number(m_davSeq).rightJustified(13, QLatin1Char('0')) + QLatin1Char(')');
}

// Flips the mark of the current record, so the caller must have the cursor on the intended line.
// The result is 0 or 1 whatever was there before, which Marcados relies on.
void MovVendaDavItensRules::Marca()
{
    if (!m_linhas->Active() || m_linhas->IsEmpty())
        return;
    m_linhas->Edit();
    m_linhas->FieldByName(QStringLiteral("MARCA"))->SetAsInteger(selInteiro(*m_linhas, "MARCA") == 1 ? 0 : 1);
    m_linhas->Post();
}

// Finds the line of each tag read and flips its mark through Marca. Blank tags and tags not in the
// list are ignored, and the cursor goes back to where the user had it.
void MovVendaDavItensRules::MarcaEtiquetas(const QStringList &epcs)
{
    if (!m_linhas->Active() || m_linhas->IsEmpty())
        return;
    const TBookmark marca = m_linhas->GetBookmark();
    for (const QString &epc : epcs) {
        const QString etiqueta = epc.trimmed();
        if (etiqueta.isEmpty())
            continue;
        for (m_linhas->First(); !m_linhas->Eof(); m_linhas->Next())
            if (m_linhas->FieldByName(QStringLiteral("DAI_CEC"))->AsString().trimmed() == etiqueta) {
                // Marca acts on the current record, so it has to be called while the loop still
                // stands on the match. A tag on a return line changes nothing.
                if (m_linhas->FieldByName(QStringLiteral("SITUACAO"))->AsString().trimmed() == QLatin1String("Venda"))
                    Marca();
                // The search ends at the first line with this tag, even when that line is a
                // return.
                break;
            }
    }
    m_linhas->GotoBookmark(marca);
}

// Since MARCA is 0 or 1, its sum is the number of marked rows. Rows are counted, not pieces: one
// row with quantity 5 counts as 1.
int MovVendaDavItensRules::Marcados() const
{
    if (!m_linhas->Active() || m_linhas->IsEmpty())
        return 0;
    return m_linhas->Sum(QStringLiteral("MARCA")).toInt();
}

// Adds up the marked lines, sales and returns apart, and restores the cursor afterwards. With 3
// pieces sold at 10.00, 1 returned at 10.00, surcharge 2.00 and discount 5.00, the sale value is
// 30 + 2 - 5 = 27.00, the return value -10.00 and the balance 17.00 for 2 pieces.
MovVendaDavItensRules::Totais MovVendaDavItensRules::CalculaTotais() const
{
    Totais t;
    if (m_linhas->Active()) {
        const TBookmark marca = m_linhas->GetBookmark();
        for (m_linhas->First(); !m_linhas->Eof(); m_linhas->Next()) {
            if (selInteiro(*m_linhas, "MARCA") != 1)
                continue;
            if (selVenda(*m_linhas)) {
                t.itensVenda += selValor(*m_linhas, "DAI_QTD");
                t.valorVenda += selValor(*m_linhas, "TOTAL");
            } else {
                t.itensDev += selValor(*m_linhas, "DAI_QTD");
                t.valorDev += selValor(*m_linhas, "TOTAL");
            }
        }
        if (m_linhas->BookmarkValid(marca))
            m_linhas->GotoBookmark(marca);
    }
    // The DAV's surcharge and discount enter in full, whichever lines are marked.
    t.valorVenda = t.valorVenda + m_acrescimo - m_desconto;
    // Returns are already negative in the list, so the balance is a sum; subtracting here would
    // count them as sales.
    t.itensSaldo = t.itensVenda + t.itensDev;
    t.valorSaldo = t.valorVenda + t.valorDev;
    return t;
}

// Checks whether the customer can receive a fiscal note. `cpf` is set to true only on success and
// when the document type is "CPF"; on a refusal it stays false.
Result<void> MovVendaDavItensRules::ValidaNotaFiscal(FbDatabase &db, const QString &tipo, const QString &documento,
                                                     bool &cpf)
{
    cpf = false;
    const QString doc = documento.trimmed();
    if (doc.isEmpty() || tipo.trimmed() == QLatin1String("EX"))
        return Failure(QStringLiteral("Cliente não informado ou CPF/CNPJ inválido, favor verificar! "));
    // Looks at the first eleven characters only, so a longer document that begins with eleven
    // zeros is refused as well.
    if (doc.left(11) == QLatin1String("00000000000"))
        return Failure(QStringLiteral("Nota fiscal não pode ser emitida para consumidor final!"));
    FbStatement st(db.readTransaction(), QStringLiteral("select CLI_ICM, CLI_INE, MUN_EST from CLIENTE "
                                                        "left join MUNICIPIO on MUN_COD = CLI_MUN "
                                                        "where CLI_TIP = ? and CLI_INF = ?"));
    st.setParam(0, tipo.trimmed());
    st.setParam(1, doc);
    st.execute();
    // A customer who is not registered skips the state registration checks and is accepted.
    if (st.next()) {
        const QString icm = st.isNull(0) ? QString() : st.value(0).toString().trimmed();
        const QString ine = st.isNull(1) ? QString() : st.value(1).toString().trimmed();
        const QString uf = st.isNull(2) ? QString() : st.value(2).toString().trimmed();
        st.close();
        // CLI_ICM equal to "S" waives the state registration. Any other value, null included,
        // needs one that ValidaInscricaoEstadual does not refuse for the customer's state.
        if (icm != QLatin1String("S")) {
            if (ine.isEmpty())
                return Failure(QStringLiteral("Contribuinte sem inscrição estadual não pode ser emitido nota fiscal!"));
            QString mensagem;
            if (ValidaInscricaoEstadual(ine, uf, QStringLiteral("S"), mensagem) == InscricaoEstadualResultado::Recusada)
                return Failure(mensagem);
        }
    }
    st.close();
    cpf = tipo.trimmed() == QLatin1String("CPF");
    return {};
}

// Gross and net weight over the whole list, marked or not. Each product and each running sum is
// rounded to 4 places, so the result is the sum of the rounded line weights and not one rounding
// at the end.
MovVendaDavItensRules::Pesos MovVendaDavItensRules::PesosNota() const
{
    Pesos p;
    if (!m_linhas->Active())
        return p;
    const TBookmark marca = m_linhas->GetBookmark();
    for (m_linhas->First(); !m_linhas->Eof(); m_linhas->Next()) {
        const Currency qtd = selValor(*m_linhas, "DAI_QTD");
        p.bruto = (p.bruto + (qtd * selValor(*m_linhas, "PRO_PSB")).roundTo(4)).roundTo(4);
        p.liquido = (p.liquido + (qtd * selValor(*m_linhas, "PRO_PSL")).roundTo(4)).roundTo(4);
    }
    if (m_linhas->BookmarkValid(marca))
        m_linhas->GotoBookmark(marca);
    return p;
}

// Product codes in list order, one per row: a product with three sizes appears three times.
QList<int> MovVendaDavItensRules::ProdutosNota() const
{
    QList<int> l;
    if (!m_linhas->Active())
        return l;
    const TBookmark marca = m_linhas->GetBookmark();
    for (m_linhas->First(); !m_linhas->Eof(); m_linhas->Next())
        l << selInteiro(*m_linhas, "DAI_PRO");
    if (m_linhas->BookmarkValid(marca))
        m_linhas->GotoBookmark(marca);
    return l;
}

// Lists each product at most once, and the first row of a product decides. If product 7 has its
// first size unmarked and its second marked, it is not returned.
QList<int> MovVendaDavItensRules::ProdutosMarcados() const
{
    QList<int> vistos, marcados;
    if (!m_linhas->Active())
        return marcados;
    const TBookmark marca = m_linhas->GetBookmark();
    for (m_linhas->First(); !m_linhas->Eof(); m_linhas->Next()) {
        const int produto = selInteiro(*m_linhas, "DAI_PRO");
        if (vistos.contains(produto))
            continue;
        // Noted before the mark is looked at, so that an unmarked first row also settles the
        // product.
        vistos << produto;
        if (selInteiro(*m_linhas, "MARCA") == 1)
            marcados << produto;
    }
    if (m_linhas->BookmarkValid(marca))
        m_linhas->GotoBookmark(marca);
    return marcados;
}

// Returns false when the customer is not found or has no carrier, which the left join gives as a
// null TSP_COD. The two output arguments are then left as they were.
bool MovVendaDavItensRules::TransportadoraCliente(FbDatabase &db, const QString &tipo, const QString &documento,
                                                  int &TSP_COD, QString &TSP_RAZ)
{
    FbStatement st(db.readTransaction(),
                   QStringLiteral("select TSP_COD, TSP_RAZ from CLIENTE left join TRANSPORTADORA on TSP_COD = CLI_TSP "
                                  "where CLI_TIP = ? and CLI_INF = ?"));
    st.setParam(0, tipo.trimmed());
    st.setParam(1, documento.trimmed());
    st.execute();
    if (!st.next() || st.isNull(0))
        return false;
    TSP_COD = st.value(0).toInt();
    TSP_RAZ = st.isNull(1) ? QString() : st.value(1).toString().trimmed();
    return true;
}

// Read-only check that reserves nothing, so its answer can be out of date right afterwards;
// TomaDav makes the binding one. A DAV that is not found passes.
Result<void> MovVendaDavItensRules::VerificaVendaDav() const
{
    // Read from the database, not from the editor's list: another till may have sold or
    // cancelled the DAV since that list was read.
    FbStatement st(m_db.readTransaction(), QStringLiteral("select DAV_MOV, DAV_SIT from DOCUMENTOAUXILIARVENDA "
                                                          "where DAV_COD = ?"));
    st.setParam(0, m_davCod);
    st.execute();
    if (!st.next())
        return {};
    // DAV_MOV is looked at before the status because a DAV finished by GeraVenda has both, and the
    // message about the sale is the more exact one.
    if (!st.isNull(0))
        return Failure(QStringLiteral("DAV já utilizada em uma venda!"));
    const QString sit = st.value(1).toString().trimmed();
    if (sit == QLatin1String("C"))
        return Failure(QStringLiteral("DAV já foi cancelado, favor verificar!"));
    if (sit == QLatin1String("F"))
        return Failure(QStringLiteral("DAV já foi finalizado, favor verificar!"));
    return {};
}

// Reserves the DAV by writing this station into DAV_MAC. It succeeds when the DAV is open, tied to
// no sale, and free or already held by this same station, so a new attempt after an interrupted
// one is not locked out by its own mark.
Result<void> MovVendaDavItensRules::TomaDav()
{
    Result<void> r;
    TransactionGuard g(m_db);
    retryOnConflict(g.transaction(), [&] {
        // A retried attempt may find the transaction ended, and the statements below need an
        // active one.
        if (!g.transaction().isActive())
            g.transaction().start();
        // Cleared on each attempt so that a refusal from an earlier one does not survive into a
        // retry that succeeds.
        r = {};
        // One statement checks and takes: a till that meets the other's open take waits for it
        // and, after its commit, finds the DAV held.
        FbStatement up(g.transaction(),
                       QStringLiteral("update DOCUMENTOAUXILIARVENDA set DAV_MAC = :MAC where DAV_COD = :COD and "
                                      "DAV_SIT = 'A' and DAV_MOV is null and (DAV_MAC is null or trim(DAV_MAC) = '' "
                                      "or DAV_MAC = :MAC)"));
        up.setParam(QStringLiteral("MAC"), m_estacao);
        up.setParam(QStringLiteral("COD"), m_davCod);
        up.execute();
        if (up.rowsAffected() == 1)
            return;
        up.close();
        // The update matched no row; this second read only finds out why, to choose the message.
        // Whatever is neither sold, cancelled nor finished is reported as held by another
        // computer.
        FbStatement st(g.transaction(), QStringLiteral("select DAV_MOV, DAV_SIT, DAV_MAC from DOCUMENTOAUXILIARVENDA "
                                                       "where DAV_COD = ?"));
        st.setParam(0, m_davCod);
        st.execute();
        if (!st.next())
            return;
        const QString sit = st.value(1).toString().trimmed();
        if (!st.isNull(0))
            r = Failure(QStringLiteral("DAV já utilizada em uma venda!"));
        else if (sit == QLatin1String("C"))
            r = Failure(QStringLiteral("DAV já foi cancelado, favor verificar!"));
        else if (sit == QLatin1String("F"))
            r = Failure(QStringLiteral("DAV já foi finalizado, favor verificar!"));
        else
            r = Failure(QStringLiteral("Este DAV está sendo alterado em outro computador, favor verificar!"));
    });
    // The reservation must be committed at once: other tills see it only then, and GeraVenda goes
    // on with other transactions.
    if (r)
        g.commit();
    return r;
}

// Gives the reservation back. The conditions limit it to an open DAV held by this station, so it
// cannot clear another till's mark or touch a finished DAV.
void MovVendaDavItensRules::LiberaDav()
{
    // GeraVenda calls this from a scope guard. An exception leaving a guard's destructor would end
    // the program, so a database error is logged here and goes no further.
    try {
        TransactionGuard g(m_db);
        retryOnConflict(g.transaction(), [&] {
            if (!g.transaction().isActive())
                g.transaction().start();
            FbStatement st(g.transaction(), QStringLiteral("update DOCUMENTOAUXILIARVENDA set DAV_MAC = NULL where "
                                                           "DAV_COD = ? and DAV_SIT = 'A' and DAV_MAC = ?"));
            st.setParam(0, m_davCod);
            st.setParam(1, m_estacao);
            st.execute();
            st.close();
            // Committing inside the retried block lets a conflict raised by the commit be retried
            // too.
            g.commit();
        });
    } catch (const std::exception &e) {
        // The station's next start frees what it still holds.
        qWarning().noquote() << "DAV" << m_davCod << "não liberado:" << errorText(e);
    }
}

// Asks `estoque` about each marked sale line and stops at the first refusal. Returns are left out
// because they take nothing from stock. The position goes as a plain number, "3" and not "03",
// with "15" for a line without a grid.
bool MovVendaDavItensRules::confereEstoque(
    const std::function<bool(int PRO_COD, const QString &posicao, const Currency &quantidade)> &estoque)
{
    const TBookmark marca = m_linhas->GetBookmark();
    // The guard restores the cursor on every way out, including the early return and an exception
    // from the callback.
    auto volta = qScopeGuard([&] {
        if (m_linhas->BookmarkValid(marca))
            m_linhas->GotoBookmark(marca);
    });
    for (m_linhas->First(); !m_linhas->Eof(); m_linhas->Next())
        if (selInteiro(*m_linhas, "MARCA") == 1 && selVenda(*m_linhas)
            && !estoque(selInteiro(*m_linhas, "DAI_PRO"), QString::number(selInteiro(*m_linhas, "ORDEM")),
                        selValor(*m_linhas, "DAI_QTD")))
            return false;
    return true;
}

// The cash register check comes first, and when it refuses no stock is looked up. The lambda also
// adapts the argument order, which differs between the two sale classes.
bool MovVendaDavItensRules::ConfereVenda(TVendaDav &venda)
{
    return venda.CaixaAceita() && confereEstoque([&venda](int pro, const QString &posicao, const Currency &qtd) {
               return venda.VerificaEstoque(posicao, pro, qtd);
           });
}

// Builds the new sale's header as pairs of field name and value from the DAV's current record.
// Null or absent DAV fields yield no pair, so the list may be shorter than the set of names below.
QList<QPair<QString, QVariant>> MovVendaDavItensRules::CabecalhoVenda(const TClientDataSet &dav,
                                                                      const ConfigDav &config, const QString &modo)
{
    QList<QPair<QString, QVariant>> c;
    const auto copia = [&](const char *mov, const char *campo) {
        const TField *f = dav.FindField(QLatin1String(campo));
        if (f && !f->IsNull())
            c.append({QLatin1String(mov), f->Value()});
    };
    for (const auto &[mov, campo] :
         {std::pair{"MOV_TIC", "DAV_TIC"}, std::pair{"MOV_VAV", "DAV_VAV"}, std::pair{"MOV_FUN", "DAV_FUN"},
          std::pair{"MOV_TPC", "DAV_TPC"}, std::pair{"MOV_INC", "DAV_INC"}, std::pair{"MOV_FPA", "DAV_FPA"},
          std::pair{"MOV_OBS", "DAV_OBS"}, std::pair{"MOV_PAC", "DAV_PAC"}, std::pair{"MOV_ACR", "DAV_ACR"},
          std::pair{"MOV_PDE", "DAV_PDE"}, std::pair{"MOV_DES", "DAV_DES"}})
        copia(mov, campo);
    if (selInteiro(dav, "DAV_CDP") > 0)
        copia("MOV_CDP", "DAV_CDP");
    // The fiscal-note sale also takes the names and the DAV code. It returns before the price list
    // part because GeraVendaNota receives DAV_EPT as an argument.
    if (modo == QLatin1String("VN")) {
        copia("FUN_NOM", "FUN_NOM");
        copia("COL_RAZ", "CLI_RAZ");
        copia("MOV_DAV", "DAV_COD");
        return c;
    }
    if (config.tipoPauta == QLatin1String("M") && selInteiro(dav, "DAV_EPT") > 0) {
        copia("MOV_EPT", "DAV_EPT");
        // MOV_VAV may already be in the list from DAV_VAV. This pair comes later, so whoever
        // applies the list in order ends with "P"; do not sort the list or keep the first of two
        // equal names.
        c.append({QStringLiteral("MOV_VAV"), QStringLiteral("P")});
    }
    return c;
}

bool MovVendaDavItensRules::ConfereVendaNota(TVendaNotaFiscalDav &venda)
{
    return venda.CaixaAceita() && confereEstoque([&venda](int pro, const QString &posicao, const Currency &qtd) {
               return venda.Estoque(pro, posicao, qtd);
           });
}

// Fills the fiscal-note sale in memory: header, price list, sale lines, then the returns total. A
// Failure without text means that a call on the sale object was refused or gave no item.
Result<void> MovVendaDavItensRules::GeraVendaNota(TVendaNotaFiscalDav &venda,
                                                  const QList<QPair<QString, QVariant>> &cabecalho, int DAV_EPT,
                                                  const QString &EPT_NOM)
{
    // Names the step in progress for the log line written when something throws.
    QString passo = QStringLiteral("cabeçalho da venda");
    venda.Inicia(cabecalho);
    // Set right after Inicia so that Termina answers it on each exit, failures included.
    auto termina = qScopeGuard([&] { venda.Termina(); });
    try {
        TClientDataSet &cab = venda.Cabecalho();
        if (!cab.Active() || cab.IsEmpty())
            venda.AbreCabecalho();
        if (m_config.tipoPauta == QLatin1String("M")) {
            passo = QStringLiteral("pauta");
            if (DAV_EPT <= 0 && selInteiro(cab, "MOV_EPT") <= 0) {
                if (!venda.CarregaPauta())
                    return Failure(QString());
            } else {
                venda.PoePauta(DAV_EPT, EPT_NOM);
            }
        }
        passo = QStringLiteral("inclusão dos itens");
        bool devolvidos = false;
        for (m_linhas->First(); !m_linhas->Eof(); m_linhas->Next()) {
            if (selInteiro(*m_linhas, "MARCA") != 1)
                continue;
            if (!selVenda(*m_linhas)) {
                // Uses the current record of m_linhas, so it has to run inside this loop before
                // Next.
                devolve(venda.Devolucao(), venda.Epc(), venda.Unico(), true);
                devolvidos = true;
                continue;
            }
            const int ordem = selInteiro(*m_linhas, "ORDEM");
            TParametroProduto p;
            p.FCampo = QStringLiteral("PRO_CCP");
            p.FCodigo = selTexto(*m_linhas, "PRO_CCP");
            // "00" is the grid code for a line without sizes, which the list numbers 15.
            p.FPosicaoGrade = ordem == 15 ? QStringLiteral("00") : selPos(ordem);
            p.FValor = selValor(*m_linhas, "DAI_PRU");
            p.FQuantidade = selValor(*m_linhas, "DAI_QTD");
            p.FPromocao = selTexto(*m_linhas, "DAI_PMO");
            const QString epc = selTexto(*m_linhas, "DAI_CEC");
            const QString unico = selTexto(*m_linhas, "DAI_CBA");
            const int moi = venda.Produto(p, p.FQuantidade);
            if (moi == 0)
                return Failure(QString());
            if (!epc.isEmpty()) {
                if (!venda.Epc().Active())
                    venda.Epc().CreateDataSet();
                // The item code ties the tag to its sale line. The last value is "S" for goods
                // sold; devolve writes "E" for goods returned.
                venda.Epc().AppendRecord({epc, moi, QStringLiteral("S")});
            }
            if (!unico.isEmpty()) {
                if (!venda.Unico().Active())
                    venda.Unico().CreateDataSet();
                venda.Unico().AppendRecord({unico, moi, QStringLiteral("S")});
            }
        }
        if (devolvidos) {
            passo = QStringLiteral("devolução");
            // Edit is called only from browse state, so a header already being edited or inserted
            // keeps its pending values.
            if (cab.State() == dsBrowse)
                cab.Edit();
            cab.FieldByName(QStringLiteral("MOV_DEV"))
                ->SetAsCurrency(Currency::fromVariant(venda.Devolucao().Sum(QStringLiteral("SUBTOT"))));
        }
    } catch (const std::exception &e) {
        const QString texto = errorText(e);
        qWarning().noquote() << "DAV" << m_davCod << "para a venda nota fiscal, passo" << passo << ":" << texto;
        return Failure(texto);
    }
    return {};
}

// Adds the current return line to the sale's returns list, merging it into a matching row if there
// is one. Sizes 2 (1 piece) and 3 (2 pieces) of one product at 10.00 end in one row: DEV_Q02 = 1,
// DEV_Q03 = 2, DEV_QTD = 3, SUBTOT = 30.00.
void MovVendaDavItensRules::devolve(TClientDataSet &dev, TClientDataSet &epc, TClientDataSet &unico, bool notaFiscal)
{
    const int daiCod = selInteiro(*m_linhas, "DAI_COD");
    // The returned line as the DAV keeps it: its grid and the product's size labels.
    int grade = 0;
    QStringList rotulos;
    {
        QString sql = QStringLiteral("select DAI_GRD");
        for (int n = 1; n <= 14; ++n)
            sql += QStringLiteral(", PRO_G") + selPos(n);
        FbStatement st(m_db.readTransaction(), sql
                                                   + QStringLiteral(" from DOCUMENTOAUXILIARVENDAITENS left join "
                                                                    "PRODUTO on PRO_COD = DAI_PRO where DAI_COD = ? "
                                                                    "and DAI_SIT = 'E'"));
        // The line must still be stored as a return ('E'); if it is not found so, nothing is
        // added.
        st.setParam(0, daiCod);
        st.execute();
        if (!st.next())
            return;
        grade = st.isNull(0) ? 0 : st.value(0).toInt();
        for (int n = 1; n <= 14; ++n)
            rotulos << (st.isNull(n) ? QString() : st.value(n).toString().trimmed());
    }
    if (!dev.Active())
        dev.CreateDataSet();
    const int ordem = selInteiro(*m_linhas, "ORDEM");
    const int pro = selInteiro(*m_linhas, "DAI_PRO");
    // The list holds returns as negative numbers, while the returns dataset works with positive
    // ones.
    const Currency preco = selValor(*m_linhas, "DAI_PRU").abs();
    const Currency qtd = selValor(*m_linhas, "DAI_QTD").abs();
    const QString epcLinha = selTexto(*m_linhas, "DAI_CEC");
    const QString unicoLinha = selTexto(*m_linhas, "DAI_CBA");
    const QString rfid = epcLinha.isEmpty() ? QStringLiteral("N") : QStringLiteral("S");
    const QString cuni = unicoLinha.isEmpty() ? QStringLiteral("N") : QStringLiteral("S");
    // Decides whether an existing row can take this line: same product and price, then a rule set
    // by the configuration. With ppdt "S" the size label at this position must agree, and a line
    // without a grid needs nothing more. Otherwise the tag and unique-piece flags must match, so
    // tagged and untagged pieces stay in separate rows.
    const auto chave = [&](const TClientDataSet &d) {
        if (selInteiro(d, "DEV_PRO") != pro || selValor(d, "DEV_VLR") != preco)
            return false;
        if (m_config.ppdt == QLatin1String("S"))
            return ordem > 14
                   || selTexto(d, QStringLiteral("DEV_G%1").arg(selPos(ordem)).toLatin1().constData())
                          == selTexto(*m_linhas, "GRD");
        // The fiscal-note sale's rows carry no tag or unique-piece flags of their own.
        return notaFiscal || (selTexto(d, "RFID") == rfid && selTexto(d, "CUNI") == cuni);
    };
    bool achou = false;
    for (dev.First(); !dev.Eof(); dev.Next())
        if (chave(dev)) {
            achou = true;
            break;
        }
    if (achou) {
        dev.Edit();
    } else {
        dev.Append();
        dev.FieldByName(QStringLiteral("DEV_PRO"))->SetAsInteger(pro);
        dev.FieldByName(QStringLiteral("DEV_CCP"))->SetAsString(selTexto(*m_linhas, "PRO_CCP"));
        dev.FieldByName(QStringLiteral("PRO_NOM"))->SetAsString(selTexto(*m_linhas, "PRO_NOM"));
        dev.FieldByName(QStringLiteral("DEV_VLR"))->SetAsCurrency(preco);
        dev.FieldByName(QStringLiteral("PROMO"))
            ->SetAsString(selTexto(*m_linhas, "DAI_PMO") == QLatin1String("S") ? QStringLiteral("S")
                                                                               : QStringLiteral("N"));
        if (!notaFiscal) {
            dev.FieldByName(QStringLiteral("RFID"))->SetAsString(rfid);
            dev.FieldByName(QStringLiteral("CUNI"))->SetAsString(cuni);
        }
        if (grade >= 1)
            dev.FieldByName(QStringLiteral("DEV_GRD"))->SetAsInteger(grade);
        else
            dev.FieldByName(QStringLiteral("DEV_GRD"))->Clear();
        // The size labels are copied into the row, and the ppdt comparison above reads them when
        // the next size arrives.
        for (int n = 1; n <= 14; ++n)
            dev.FieldByName(QStringLiteral("DEV_G") + selPos(n))->SetAsString(rotulos.at(n - 1));
        // A list whose own insert handler is not bound still gives each row its item code.
        if (dev.FieldByName(QStringLiteral("DEV_MOI"))->IsNull()) {
            dev.FieldByName(QStringLiteral("DEV_MOI"))
                ->SetAsInteger(int(m_db.generatorValue(QStringLiteral("GEN_MOI_COD"))));
        }
    }
    if (ordem <= 14) {
        const QString q = QStringLiteral("DEV_Q") + selPos(ordem);
        // The size column holds whole pieces, so the quantity is rounded here, while DEV_QTD below
        // keeps its fraction. The temporary byte array lives until the end of the statement, which
        // is why its pointer can be passed directly.
        dev.FieldByName(q)->SetAsInteger(selInteiro(dev, q.toLatin1().constData()) + int(qtd.roundTo(0).toDouble()));
    }
    const Currency total = selValor(dev, "DEV_QTD") + qtd;
    dev.FieldByName(QStringLiteral("DEV_QTD"))->SetAsCurrency(total);
    // Computed again from the full quantity instead of adding to the old subtotal, so rounding
    // does not build up with each merged line.
    dev.FieldByName(QStringLiteral("SUBTOT"))->SetAsCurrency((total * selValor(dev, "DEV_VLR")).roundTo(2));
    dev.Post();
    // On a merge this is the existing row's code, so tags from several sizes point to the same
    // return item.
    const int moi = selInteiro(dev, "DEV_MOI");
    if (!epcLinha.isEmpty()) {
        if (!epc.Active())
            epc.CreateDataSet();
        epc.AppendRecord({epcLinha, moi, QStringLiteral("E")});
    }
    if (!unicoLinha.isEmpty()) {
        if (!unico.Active())
            unico.CreateDataSet();
        unico.AppendRecord({unicoLinha, moi, QStringLiteral("E")});
    }
}

// Runs the whole counter sale conversion. On success the DAV is finished and linked to the sale;
// on any failure reported after the reservation, the guard below gives the DAV back.
Result<void> MovVendaDavItensRules::GeraVenda(TVendaDav &venda, const QList<QPair<QString, QVariant>> &cabecalho,
                                              const std::function<bool(int &EPT_PAT)> &escolhePauta)
{
    // Taken right before the first line goes on the coupon: the screen checked a while ago, and
    // another till may be ringing the same DAV now.
    try {
        if (const Result<void> tomado = TomaDav(); !tomado)
            return tomado;
    } catch (const std::exception &e) {
        const QString texto = errorText(e);
        qWarning().noquote() << "DAV" << m_davCod << "para a venda, passo reserva do DAV:" << texto;
        return Failure(texto);
    }
    bool concluida = false;
    // Declared before the other guard and outside the try block, so it runs last: the finishing
    // transaction has been left and Termina has run by the time LiberaDav updates the same DAV
    // row.
    auto devolveDav = qScopeGuard([&] {
        if (!concluida)
            LiberaDav();
    });
    QString passo = QStringLiteral("registro dos itens");
    venda.Inicia(cabecalho);
    auto termina = qScopeGuard([&] { venda.Termina(); });
    try {
        bool aberto = false;
        bool devolvidos = false;
        int pautaVenda = 0;
        for (m_linhas->First(); !m_linhas->Eof(); m_linhas->Next()) {
            if (selInteiro(*m_linhas, "MARCA") != 1)
                continue;
            // Tried at the first marked line and again at later ones until it returns true. The
            // result also goes to each item as FEcfAbreCupom.
            if (!aberto)
                aberto = venda.AbreCupom();
            TClientDataSet &cab = venda.Cabecalho();
            if (m_config.tipoPauta == QLatin1String("M") && cab.Active() && !cab.IsEmpty()
                && selInteiro(cab, "MOV_EPT") <= 0) {
                // Asked only while the sale has no price list. A false answer stops the
                // conversion; a true answer with pauta 0 leaves MOV_EPT unset, so the next marked
                // line asks again.
                int pauta = 0;
                if (!escolhePauta(pauta))
                    return Failure(QString());
                if (pauta > 0) {
                    if (cab.State() == dsBrowse)
                        cab.Edit();
                    cab.FieldByName(QStringLiteral("MOV_EPT"))->SetAsInteger(pauta);
                    cab.FieldByName(QStringLiteral("MOV_VAV"))->SetAsString(QStringLiteral("P"));
                    // Kept so that the final transaction can also write the choice to the stored
                    // header.
                    pautaVenda = pauta;
                }
            }
            const int ordem = selInteiro(*m_linhas, "ORDEM");
            if (!selVenda(*m_linhas)) {
                devolve(venda.Devolucao(), venda.Epc(), venda.Unico(), false);
                devolvidos = true;
                continue;
            }
            // Names a size row on the coupon: DAI_COD 812 with ORDEM 3 gives "S812/3". ORDEM is
            // needed because sizes share DAI_COD, and the letter keeps sales apart from the "C"
            // keys of cancelled lines.
            const QString chave = QStringLiteral("S%1/%2").arg(selInteiro(*m_linhas, "DAI_COD")).arg(ordem);
            // A line the coupon already has is skipped, so running the conversion again on the
            // same sale does not register it twice.
            if (!cab.Active() || cab.IsEmpty() || venda.NoCupom(m_davCod, chave))
                continue;
            TParametroProduto p;
            p.FCampo = QStringLiteral("PRO_CCP");
            p.FCodigo = selTexto(*m_linhas, "PRO_CCP");
            p.FPosicaoGrade = ordem == 15 ? QStringLiteral("00") : selPos(ordem);
            p.FValor = selValor(*m_linhas, "DAI_PRU");
            p.FQuantidade = selValor(*m_linhas, "DAI_QTD");
            p.FEcfAbreCupom = aberto;
            p.FPromocao = selTexto(*m_linhas, "DAI_PMO");
            p.FEPC = selTexto(*m_linhas, "DAI_CEC");
            p.FRFID = p.FEPC.isEmpty() ? QStringLiteral("N") : QStringLiteral("S");
            p.FCodigoBarras = selTexto(*m_linhas, "DAI_CBA");
            p.FCodigoUnico = p.FCodigoBarras.isEmpty() ? QStringLiteral("N") : QStringLiteral("S");
            const int moi = venda.Registra(p, p.FQuantidade);
            if (moi == 0)
                return Failure(QString());
            // Marked only once Registra has returned an item code; marking earlier would make a
            // later run skip a line that was never registered.
            venda.MarcaNoCupom(m_davCod, chave);
            if (!p.FEPC.isEmpty())
                venda.Epc().AppendRecord({p.FEPC, moi, QStringLiteral("S")});
            if (!p.FCodigoBarras.isEmpty())
                venda.Unico().AppendRecord({p.FCodigoBarras, moi, QStringLiteral("S")});
        }

        passo = QStringLiteral("itens cancelados");
        if (m_canceladas->Active())
            for (m_canceladas->First(); !m_canceladas->Eof(); m_canceladas->Next()) {
                // Cancelled lines are taken without looking at MARCA, since the user chooses among
                // the lines of the main list only.
                const int ordem = selInteiro(*m_canceladas, "ORDEM");
                const QString chave = QStringLiteral("C%1/%2").arg(selInteiro(*m_canceladas, "DAI_COD")).arg(ordem);
                if (venda.NoCupom(m_davCod, chave))
                    continue;
                TParametroProduto p;
                p.FCampo = QStringLiteral("PRO_CCP");
                p.FCodigo = selTexto(*m_canceladas, "PRO_CCP");
                p.FPosicaoGrade = ordem == 15 ? QStringLiteral("00") : selPos(ordem);
                // Set for cancelled lines only; the sale lines above leave this member at its
                // default.
                p.FEcfEstoque = false;
                // The DAV's own price: the coupon shows the line as the DAV had it.
                p.FValor = selValor(*m_canceladas, "DAI_PRU");
                p.FQuantidade = selValor(*m_canceladas, "DAI_QTD");
                const int moi = venda.Registra(p, p.FQuantidade);
                if (moi == 0)
                    return Failure(QString());
                venda.MarcaNoCupom(m_davCod, chave);
                // Receives the code of the item just registered, and must come before the next
                // Registra.
                if (!venda.CancelaUltimo(moi))
                    return Failure(QString());
            }

        passo = QStringLiteral("devolução");
        if (devolvidos) {
            TClientDataSet &cab = venda.Cabecalho();
            const QVariant total = venda.Devolucao().Sum(QStringLiteral("SUBTOT"));
            if (cab.State() == dsBrowse)
                cab.Edit();
            cab.FieldByName(QStringLiteral("MOV_DEV"))->SetAsCurrency(Currency::fromVariant(total));
        }

        passo = QStringLiteral("finalização do DAV");
        // From here on, finishing the DAV, storing the price list and correcting the totals share
        // one transaction, so they are committed together or not at all.
        TransactionGuard g(m_db);
        // Only the first sale to finish the DAV takes it: the update names the state it expects,
        // and a till that meets the other's open finish waits for it and tries again.
        bool tomado = false;
        // The outcome is taken from the row count of the last attempt. The same update clears
        // DAV_MAC, so a finished DAV needs no separate release.
        retryOnConflict(g.transaction(), [&] {
            if (!g.transaction().isActive())
                g.transaction().start();
            FbStatement st(g.transaction(),
                           QStringLiteral("update DOCUMENTOAUXILIARVENDA set DAV_SIT = 'F', DAV_DTF = ?, "
                                          "DAV_COO = ?, DAV_CCF = ?, DAV_MOV = ?, DAV_MAC = NULL where DAV_COD = ? "
                                          "and DAV_SIT = 'A' and DAV_MOV is null"));
            st.setParam(0, Relogio::hoje());
            st.setParam(1, venda.MOV_ECF());
            st.setParam(2, venda.CCF());
            st.setParam(3, venda.MOV_COD());
            st.setParam(4, m_davCod);
            st.execute();
            tomado = st.rowsAffected() == 1;
        });
        // Zero rows means the DAV is no longer open or already has a sale. Returning here leaves
        // the transaction uncommitted.
        if (!tomado) {
            qWarning().noquote() << "DAV" << m_davCod << "finalizado por outra venda antes da venda" << venda.MOV_COD();
            return Failure(QStringLiteral("DAV já utilizada em uma venda!"));
        }
        if (pautaVenda > 0) {
            // The list chosen for the sale is stored with its header, which the sale reads again.
            FbStatement st(g.transaction(),
                           QStringLiteral("update MOVIMENTO set MOV_EPT = ?, MOV_VAV = 'P' where MOV_COD = ?"));
            st.setParam(0, pautaVenda);
            st.setParam(1, venda.MOV_COD());
            st.execute();
        }
        {
            // The item road keeps its header totals in memory while the cancels take their items off
            // the stored ones: with cancelled items the stored totals are made again from the items
            // that stand, the sale's surcharge, discount and returns kept.
            FbStatement st(g.transaction(), QStringLiteral("select cast(sum(MOI_QTD * MOI_PRU) as numeric(15,2)) "
                                                           "from MOVIMENTOITENS where MOI_MOV = ? and MOI_SIT = 'C'"));
            st.setParam(0, venda.MOV_COD());
            st.execute();
            // The sum is null when the sale has no cancelled item, and the stored totals are then
            // left alone.
            const bool cancelados = st.next() && !st.isNull(0) && Currency::fromVariant(st.value(0)) > Currency();
            st.close();
            if (cancelados) {
                FbStatement up(
                    g.transaction(),
                    QStringLiteral("update MOVIMENTO set MOV_TOP = (select coalesce(cast(sum(MOI_QTD * MOI_PRU) "
                                   "as numeric(15,2)), 0) from MOVIMENTOITENS where MOI_MOV = MOV_COD and "
                                   "MOI_SIT <> 'C') where MOV_COD = ?"));
                up.setParam(0, venda.MOV_COD());
                up.execute();
                // A separate statement because it needs the new MOV_TOP; inside one UPDATE,
                // standard SQL would read the old value. With standing items of 30.00, returns
                // 8.00, surcharge 2.00 and discount 4.00, MOV_TOT becomes 20.00. Without the
                // coalesce calls, one null amount would make the total null.
                FbStatement tot(g.transaction(),
                                QStringLiteral("update MOVIMENTO set MOV_TOT = MOV_TOP - coalesce(MOV_DEV, 0) + "
                                               "coalesce(MOV_ACR, 0) - coalesce(MOV_DES, 0) where MOV_COD = ?"));
                tot.setParam(0, venda.MOV_COD());
                tot.execute();
            }
        }
        PONTO_TESTE("dav antes do commit");
        g.commit();
        // Set only after the commit has returned; if the commit throws, the guard still releases
        // the DAV.
        concluida = true;
        PONTO_TESTE("dav finalizado");
    } catch (const std::exception &e) {
        const QString texto = errorText(e);
        qWarning().noquote() << "DAV" << m_davCod << "para a venda, passo" << passo << ":" << texto;
        return Failure(texto);
    }
    return {};
}
