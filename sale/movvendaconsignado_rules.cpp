/*
 * Loads a customer's consigned stock into in-memory lists and works out, row by row, what the
 * customer keeps and for how much. Consulta fills m_itens and, when grouping by shipment, sums it
 * into m_remessas; the marking, typing, barcode and RFID paths then change rows of m_itens and
 * finish by refreshing the totals. A row about to join is compared by regras with m_remessa and
 * m_pauta, which esqueceSeVazio clears once nothing is marked. The methods share the lists'
 * current row, so the order of cursor moves, edits and posts matters.
 */
#include <sale/movvendaconsignado_rules.h>

#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/formats.h>
#include <core/messages.h>
#include <core/validators.h>
#include <sale/camposvenda.h>
#include <sale/codigounico.h>
#include <sale/feravisoproduto_rules.h>

#include <QtCore/QStringList>

#include <algorithm>

namespace {

const QString kMsgAgrupado =
    QStringLiteral("Não é permitido acerto agrupado de remessa de consignado, favor verificar!");
const QString kMsgPautas = QStringLiteral("Não é permitido acertar consignado de pautas diferentes, favor verificar!");
const QString kMsgGradeInvalida = QStringLiteral("Código de barras com grade inválida! Favor verificar!");
const QString kMsgCodigoInvalido = QStringLiteral("Código de barras inválido!");

// Sizes are numbered 1 to 14 in field names, while the arrays that hold them start at 0, hence the
// i - 1 wherever both meet.
QString acertoQ(int i)
{
    return QStringLiteral("Q") + CamposVenda::pos2(i);
}
QString acertoEteQ(int i)
{
    return QStringLiteral("ETE_Q") + CamposVenda::pos2(i);
}
QString acertoGrdG(int i)
{
    return QStringLiteral("GRD_G") + CamposVenda::pos2(i);
}

// Gives a writable field even from a const list. The pointer is dereferenced without a test, so
// the name has to be one that criaListas adds.
TField &acertoCampo(const TClientDataSet &d, const QString &nome)
{
    return *d.FieldByName(nome);
}
int acertoInt(const TClientDataSet &d, const QString &nome)
{
    return acertoCampo(d, nome).AsInteger();
}
Currency acertoCur(const TClientDataSet &d, const QString &nome)
{
    return acertoCampo(d, nome).AsCurrency();
}
// Trimmed because Firebird pads CHAR columns with blanks; the comparisons of codes, labels and
// one-letter flags below rely on it.
QString acertoTxt(const TClientDataSet &d, const QString &nome)
{
    return acertoCampo(d, nome).AsString().trimmed();
}
bool acertoComGrade(const TClientDataSet &d)
{
    return acertoInt(d, QStringLiteral("GRD_COD")) > 0;
}
// Keeps a null MOV_EPT apart from zero: null gives an empty text, which regras reads as "no pauta
// yet", while 0 gives "0".
QString acertoPauta(const TClientDataSet &d)
{
    const TField &f = acertoCampo(d, QStringLiteral("MOV_EPT"));
    return f.IsNull() ? QString() : QString::number(f.AsInteger());
}
// Calls Edit from the browse state only, so a row that is already being edited keeps the values
// typed so far.
void acertoEdita(TClientDataSet &d)
{
    if (d.State() == dsBrowse)
        d.Edit();
}

} // namespace

// Asks the Firebird system tables once whether MOVIMENTOITENS has the column MOI_STC. Consulta
// shapes its columns and its status filter by m_temStatus, since a query that names a missing
// column fails as a whole.
TMovVendaConsignadoRules::TMovVendaConsignadoRules(FbDatabase &conexao, const TClientDataSet &propriedade,
                                                   const TSistema &sistema)
    : m_conexao(conexao), m_propriedade(propriedade), m_sistema(sistema)
{
    FbTransaction tr(m_conexao, true, true);
    FbStatement st(tr, QStringLiteral("select count(*) from RDB$RELATION_FIELDS where RDB$RELATION_NAME = "
                                      "'MOVIMENTOITENS' and RDB$FIELD_NAME = 'MOI_STC'"));
    st.execute();
    m_temStatus = st.next() && st.value(0).toInt() > 0;
    st.close();
    tr.commit();
    criaListas();
}

TMovVendaConsignadoRules::~TMovVendaConsignadoRules() = default;

QString TMovVendaConsignadoRules::prop(const char *campo) const
{
    return Propriedades(m_propriedade).texto(QLatin1String(campo)).trimmed();
}

int TMovVendaConsignadoRules::propInt(const char *campo) const
{
    return Propriedades(m_propriedade).inteiro(QLatin1String(campo));
}

// Consulta copies a query column only when a field of the same name exists here, so a field
// renamed on one side stays null without an error. SELECAO, QTD, VLR and the Q fields have no
// column behind them: they hold the operator's choice.
void TMovVendaConsignadoRules::criaListas()
{
    m_itens = std::make_unique<TClientDataSet>();
    TClientDataSet &d = *m_itens;
    d.SetName(QStringLiteral("CDSCadastro"));
    for (const char *c : {"SELECAO", "ETE_COD", "ETE_MOI", "ETE_PRO", "ETE_GRD", "GRD_COD", "MOV_COD", "MOV_NTF",
                          "MOV_FUN", "MOV_CNV", "MOV_EPT", "MOI_COD"})
        d.AddField(QLatin1String(c), ftInteger);
    for (int i = 1; i <= 14; ++i) {
        d.AddField(acertoEteQ(i), ftInteger);
        d.AddField(acertoQ(i), ftInteger);
        d.AddField(acertoGrdG(i), ftString, 10);
    }
    d.AddField(QStringLiteral("ETE_DTE"), ftDate);
    for (auto [c, n] : std::initializer_list<std::pair<const char *, int>>{
             {"ETE_TPC", 4},   {"ETE_INC", 20},  {"PRO_CCP", 20}, {"PRO_NOM", 120}, {"PRO_APE", 60}, {"MDL_NPT", 30},
             {"COR_NOM", 60},  {"MOV_OB2", 250}, {"FUN_NOM", 60}, {"MOV_VAV", 1},   {"MOV_TPG", 4},  {"MOV_ING", 20},
             {"GUI_RAZ", 120}, {"GUI_CTD", 60},  {"CNV_DES", 60}, {"EPT_NOM", 60},  {"MOV_SIT", 1},  {"CLI_GCS", 20},
             {"MOI_OBS", 250}, {"STATUS", 8},    {"NFS_CFO", 10}})
        d.AddField(QLatin1String(c), ftString, n);
    for (const char *c : {"ETE_QTD", "ETE_PRU", "VALOR", "VALORTOT", "QTD", "VLR", "MOV_PDA", "MOV_DAD", "MOI_PMO",
                          "VLRDESCONTO", "MOI_VLQ", "MOI_DES", "MOI_PDE", "ETE_DES", "MOI_DAD"})
        d.AddField(QLatin1String(c), ftCurrency);
    d.CreateDataSet();

    // One row per MOV_COD, summed from m_itens by montaRemessas. MOV_EPT stays null unless
    // PRS_TPTA is "M", and acertoPauta then returns an empty text for the row.
    m_remessas = std::make_unique<TClientDataSet>();
    TClientDataSet &r = *m_remessas;
    r.SetName(QStringLiteral("CDSRemessa"));
    for (const char *c : {"SELECAO", "MOV_COD", "MOV_NTF", "MOV_FUN", "MOV_EPT"})
        r.AddField(QLatin1String(c), ftInteger);
    r.AddField(QStringLiteral("ETE_DTE"), ftDate);
    r.AddField(QStringLiteral("FUN_NOM"), ftString, 60);
    r.AddField(QStringLiteral("PAUTA"), ftString, 7);
    r.AddField(QStringLiteral("QTDE"), ftCurrency);
    r.AddField(QStringLiteral("VLRTOTAL"), ftCurrency);
    r.AddField(QStringLiteral("MOV_VAV"), ftString, 1);
    r.AddField(QStringLiteral("STATUS"), ftString, 8);
    r.CreateDataSet();

    // RFID tags that ContaPeca has counted, each with its product number.
    m_epc = std::make_unique<TClientDataSet>();
    m_epc->SetName(QStringLiteral("CDSEpc"));
    m_epc->AddField(QStringLiteral("MOE_CEC"), ftString, 24, true);
    m_epc->AddField(QStringLiteral("CEC_PRO"), ftInteger);
    m_epc->CreateDataSet();

    // Individual barcodes already counted, with the ETE_COD of the row that took them. ContaPeca
    // adds to the list and LeCodigo hands it to VerificaCodigoUnico for the next reading.
    m_unico = std::make_unique<TClientDataSet>();
    m_unico->SetName(QStringLiteral("CDSUnico"));
    m_unico->AddField(QStringLiteral("MOB_CBA"), ftString, 25);
    m_unico->AddField(QStringLiteral("ETE_COD"), ftInteger);
    m_unico->CreateDataSet();
}

// The length is tested before the check digits, so 14 characters are tried as CNPJ and 11 as CPF.
// A text that fails there still gets a chance as RUC, and an empty result means that no kind fits.
QString TMovVendaConsignadoRules::TipoDocumento(const QString &documento)
{
    const QString t = documento.trimmed();
    if (t.size() == 14 && ValidarCNPJ(t))
        return QStringLiteral("CNPJ");
    if (t.size() == 11 && ValidarCPF(t))
        return QStringLiteral("CPF");
    if (ValidarRUC(t))
        return QStringLiteral("RUC");
    return QString();
}

// An empty result stands for a customer that is not registered under this type and document, and
// equally for one whose CLI_RAZ is blank.
QString TMovVendaConsignadoRules::NomeCliente(const QString &tipo, const QString &documento) const
{
    FbTransaction tr(m_conexao, true, true);
    FbStatement st(tr, QStringLiteral("select CLI_RAZ from CLIENTE where CLI_TIP = ? and CLI_INF = ?"));
    st.setParam(0, tipo);
    st.setParam(1, documento.trimmed());
    st.execute();
    const QString nome = st.next() ? st.value(0).toString().trimmed() : QString();
    st.close();
    tr.commit();
    return nome;
}

void TMovVendaConsignadoRules::Limpa()
{
    m_itens->EmptyDataSet();
    m_remessas->EmptyDataSet();
    m_pauta.clear();
    m_remessa = 0;
    m_salvo = false;
    m_todosItens = false;
    m_qtde = m_vlr = m_qtdeAcertada = m_vlrAcertado = Currency();
}

// Returns false only for a malformed shipment list; a customer without balance gives true with
// empty lists and zero totals. The choices made on the former rows are lost, because Limpa runs
// before the query.
bool TMovVendaConsignadoRules::Consulta(const QString &tipo, const QString &documento, const QString &remessas)
{
    // The whole text is parsed before Limpa, so a typing error such as "12,x" leaves the current
    // lists and marks as they were. Empty parts are skipped: "12,,15" filters by 12 and 15, and an
    // empty text does not filter.
    QList<int> filtro;
    for (const QString &parte : remessas.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int n = parte.trimmed().toInt(&ok);
        if (!ok) {
            Messages::information(QStringLiteral("Remessa inválida!"));
            return false;
        }
        filtro << n;
    }
    Limpa();
    QStringList colunas{QStringLiteral("ETE.ETE_COD"), QStringLiteral("ETE.ETE_MOI"), QStringLiteral("ETE.ETE_PRO"),
                        QStringLiteral("ETE.ETE_GRD"), QStringLiteral("ETE.ETE_TPC"), QStringLiteral("ETE.ETE_INC"),
                        QStringLiteral("ETE.ETE_DTE"), QStringLiteral("ETE.ETE_QTD"), QStringLiteral("ETE.ETE_PRU")};
    for (int i = 1; i <= 14; ++i)
        colunas << QStringLiteral("ETE.") + acertoEteQ(i) << QStringLiteral("GRD.") + acertoGrdG(i);
    // MOV_TOP, MOI_PRC, MOI_QTD and MOI_STC have no field in m_itens; the loop below reads them
    // straight from the statement. Without the MOI_STC column a null takes its place under the
    // same name, so that code needs no second form.
    colunas << QStringLiteral("GRD.GRD_COD") << QStringLiteral("PRO.PRO_CCP") << QStringLiteral("PRO.PRO_NOM")
            << QStringLiteral("PRO.PRO_APE") << QStringLiteral("COR.COR_NOM") << QStringLiteral("MOV.MOV_COD")
            << QStringLiteral("MOV.MOV_NTF") << QStringLiteral("MOV.MOV_FUN") << QStringLiteral("FUN.FUN_NOM")
            << QStringLiteral("MOV.MOV_VAV") << QStringLiteral("MOV.MOV_TPG") << QStringLiteral("MOV.MOV_ING")
            << QStringLiteral("GUI.GUI_RAZ") << QStringLiteral("GUI.GUI_CTD") << QStringLiteral("MOV.MOV_OB2")
            << QStringLiteral("MOV.MOV_CNV") << QStringLiteral("CNV.CNV_DES") << QStringLiteral("MOV.MOV_EPT")
            << QStringLiteral("EPT.EPT_NOM") << QStringLiteral("MOV.MOV_PDA") << QStringLiteral("MOV.MOV_DAD")
            << QStringLiteral("MOV.MOV_SIT") << QStringLiteral("MOV.MOV_TOP") << QStringLiteral("CLI.CLI_GCS")
            << QStringLiteral("MOI.MOI_PMO") << QStringLiteral("MOI.MOI_COD") << QStringLiteral("MOI.MOI_PRC")
            << QStringLiteral("MOI.MOI_VLQ") << QStringLiteral("MOI.MOI_DES") << QStringLiteral("MOI.MOI_QTD")
            << (m_temStatus ? QStringLiteral("MOI.MOI_STC") : QStringLiteral("cast(null as char(1)) MOI_STC"))
            << QStringLiteral("(select first 1 NFS.NFS_CFO from NOTAFISCAL NFS where NFS.NFS_MOV = MOV.MOV_COD "
                              "and NFS.NFS_STS = '3') NFS_CFO");
    // The joins are left joins, so a balance row is still listed when its product, shipment or
    // seller is missing. Rows whose ETE_QTD is used up stay out.
    QString sql = QStringLiteral("select ") + colunas.join(QStringLiteral(", "))
                  + QStringLiteral(" from ESTOQUETERCEIROS ETE "
                                   "left join PRODUTO PRO on PRO.PRO_COD = ETE.ETE_PRO "
                                   "left join GRADE GRD on GRD.GRD_COD = ETE.ETE_GRD "
                                   "left join COR on COR.COR_COD = PRO.PRO_COR "
                                   "left join MOVIMENTOITENS MOI on MOI.MOI_COD = ETE.ETE_MOI "
                                   "left join MOVIMENTO MOV on MOV.MOV_COD = MOI.MOI_MOV "
                                   "left join FUNCIONARIO FUN on FUN.FUN_COD = MOV.MOV_FUN "
                                   "left join CLIENTE CLI on CLI.CLI_TIP = ETE.ETE_TPC and CLI.CLI_INF = ETE.ETE_INC "
                                   "left join GUIA GUI on GUI.GUI_TIP = MOV.MOV_TPG and GUI.GUI_INF = MOV.MOV_ING "
                                   "left join CANALVENDA CNV on CNV.CNV_COD = MOV.MOV_CNV "
                                   "left join PAUTA EPT on EPT.EPT_PAT = MOV.MOV_EPT "
                                   "where ETE.ETE_TPC = ? and ETE.ETE_INC = ? and ETE.ETE_QTD > 0");
    if (!filtro.isEmpty()) {
        QStringList marcas;
        // One marker per shipment number; the numbers themselves are bound further down, in the
        // same order.
        for (int k = 0; k < filtro.size(); ++k)
            marcas << QStringLiteral("?");
        sql += QStringLiteral(" and MOI.MOI_MOV in (") + marcas.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    // Without the MOI_STC column the status choice is ignored and rows of either status are
    // listed.
    const bool filtraStatus = status != Status::Ambos && m_temStatus;
    if (filtraStatus)
        sql += QStringLiteral(" and MOI.MOI_STC = ?");
    sql += QStringLiteral(" order by ETE.ETE_DTE, MOV.MOV_COD, ETE.ETE_COD");

    FbTransaction tr(m_conexao, true, true);
    FbStatement st(tr, sql);
    // Parameters are positional, so this order must follow the SQL text: type, document, shipment
    // numbers, then status. A new condition needs its value bound at the matching place.
    int p = 0;
    st.setParam(p++, tipo);
    st.setParam(p++, documento.trimmed());
    for (int n : filtro)
        st.setParam(p++, n);
    if (filtraStatus)
        st.setParam(p++, status == Status::Liberada ? QStringLiteral("S") : QStringLiteral("N"));
    st.execute();
    TClientDataSet &d = *m_itens;
    while (st.next()) {
        d.Append();
        for (int c = 0; c < st.columnCount(); ++c) {
            const QString nome = st.columns().at(c).name;
            // FindField is tested because some query columns have no field in the list.
            if (TField *f = d.FindField(nome))
                f->SetValue(st.value(c));
        }
        acertoCampo(d, QStringLiteral("SELECAO")).SetAsInteger(0);
        acertoCampo(d, QStringLiteral("QTD")).SetAsCurrency(Currency());
        acertoCampo(d, QStringLiteral("VLR")).SetAsCurrency(Currency());
        // Starts the row with nothing settled. A null balance becomes 0 so that the sizes can be
        // compared and subtracted as plain numbers.
        for (int i = 1; i <= 14; ++i) {
            acertoCampo(d, acertoQ(i)).SetAsInteger(0);
            if (acertoCampo(d, acertoEteQ(i)).IsNull())
                acertoCampo(d, acertoEteQ(i)).SetAsInteger(0);
        }
        const Currency qtd = Currency::fromVariant(st.value(QStringLiteral("ETE_QTD")));
        const Currency moiQtd = Currency::fromVariant(st.value(QStringLiteral("MOI_QTD")));
        const Currency moiDes = Currency::fromVariant(st.value(QStringLiteral("MOI_DES")));
        // The item's discount covers the quantity first shipped, so only the part for the pieces
        // still out is taken. With MOI_DES 10.00 on MOI_QTD 4 and ETE_QTD 3, the share is 10 / 4 *
        // 3 = 7.50. The test of moiQtd also keeps the division away from zero.
        Currency share;
        if (moiDes > Currency() && moiQtd > Currency())
            share = (moiDes / moiQtd * qtd).roundTo(4);
        // Continuing with ETE_PRU 50.00: 3 * 50.00 - 7.50 = 142.50. VALOR keeps four decimals,
        // while VALORTOT, which the totals add up, is rounded to cents.
        const Currency valor = qtd * Currency::fromVariant(st.value(QStringLiteral("ETE_PRU"))) - share;
        acertoCampo(d, QStringLiteral("ETE_DES")).SetAsCurrency(share);
        acertoCampo(d, QStringLiteral("VALOR")).SetAsCurrency(valor.roundTo(4));
        acertoCampo(d, QStringLiteral("VALORTOT")).SetAsCurrency(valor.roundTo(2));
        acertoCampo(d, QStringLiteral("VLRDESCONTO")).SetValue(st.value(QStringLiteral("MOI_PRC")));
        const Currency top = Currency::fromVariant(st.value(QStringLiteral("MOV_TOP")));
        const Currency dad = Currency::fromVariant(st.value(QStringLiteral("MOV_DAD")));
        // Spreads the shipment's header discount over its rows by value. With MOV_DAD 20.00,
        // MOV_TOP 400.00 and a row worth 142.50, the row carries 20 * 142.50 / 400 = 7.125. A zero
        // MOV_TOP gives 0 instead of a division by zero.
        acertoCampo(d, QStringLiteral("MOI_DAD"))
            .SetAsCurrency(top == Currency() ? Currency() : (dad * valor / top).roundTo(4));
        // Anything other than S or N, including the null used when the column is missing, leaves
        // STATUS blank.
        const QString stc = st.value(QStringLiteral("MOI_STC")).toString().trimmed().toUpper();
        acertoCampo(d, QStringLiteral("STATUS"))
            .SetAsString(stc == QLatin1String("S")   ? QStringLiteral("Liberada")
                         : stc == QLatin1String("N") ? QStringLiteral("Pendente")
                                                     : QString());
        d.Post();
    }
    st.close();
    tr.commit();
    d.First();

    // The header discount belongs to the shipment, not to a row, so it is taken off once per
    // shipment and only in this grouping. Grouped by product, m_vlr is the plain sum of VALORTOT.
    Currency descontos;
    if (agrupamento == Agrupamento::Remessa) {
        montaRemessas();
        for (m_remessas->First(); !m_remessas->Eof(); m_remessas->Next()) {
            const Currency dad = descontoCabecalho(acertoInt(*m_remessas, QStringLiteral("MOV_COD")));
            if (dad > Currency()) {
                m_remessas->Edit();
                acertoCampo(*m_remessas, QStringLiteral("VLRTOTAL"))
                    .SetAsCurrency(acertoCur(*m_remessas, QStringLiteral("VLRTOTAL")) - dad);
                m_remessas->Post();
                descontos = descontos + dad;
            }
        }
        // The index is set after the loop has changed the rows; from here on First means the
        // lowest MOV_COD, which SelecionaTodasRemessas uses to choose its pauta.
        m_remessas->SetIndexFieldNames(QStringLiteral("MOV_COD"));
        m_remessas->First();
    }
    m_qtde = Currency::fromVariant(d.Sum(QStringLiteral("ETE_QTD")));
    m_vlr = Currency::fromVariant(d.Sum(QStringLiteral("VALORTOT"))) - descontos;
    if (d.IsEmpty())
        m_qtde = m_vlr = Currency();
    AtualizaTotais();
    return true;
}

// Sums m_itens into one row per shipment. The first item row met supplies date, pauta, seller and
// status; later rows of the same MOV_COD add just quantity and value. It moves the cursor of
// m_itens and leaves it on the first row.
void TMovVendaConsignadoRules::montaRemessas()
{
    TClientDataSet &d = *m_itens;
    TClientDataSet &r = *m_remessas;
    const bool pautaLista = prop("PRS_TPTA") == QLatin1String("M");
    for (d.First(); !d.Eof(); d.Next()) {
        const int mov = acertoInt(d, QStringLiteral("MOV_COD"));
        if (r.Locate(QStringLiteral("MOV_COD"), mov)) {
            r.Edit();
            acertoCampo(r, QStringLiteral("QTDE"))
                .SetAsCurrency(acertoCur(r, QStringLiteral("QTDE")) + acertoCur(d, QStringLiteral("ETE_QTD")));
            acertoCampo(r, QStringLiteral("VLRTOTAL"))
                .SetAsCurrency(acertoCur(r, QStringLiteral("VLRTOTAL")) + acertoCur(d, QStringLiteral("VALORTOT")));
            r.Post();
            continue;
        }
        r.Append();
        acertoCampo(r, QStringLiteral("SELECAO")).SetAsInteger(0);
        acertoCampo(r, QStringLiteral("MOV_COD")).SetAsInteger(mov);
        acertoCampo(r, QStringLiteral("ETE_DTE")).SetValue(acertoCampo(d, QStringLiteral("ETE_DTE")).Value());
        const QString vav = acertoTxt(d, QStringLiteral("MOV_VAV"));
        acertoCampo(r, QStringLiteral("MOV_VAV")).SetAsString(vav);
        // With PRS_TPTA "M" the price list is a record of its own and MOV_EPT is kept for
        // comparison. Otherwise the column shows Varejo or Atacado from MOV_VAV and MOV_EPT stays
        // null, so shipments are not told apart by pauta.
        if (pautaLista) {
            acertoCampo(r, QStringLiteral("MOV_EPT")).SetValue(acertoCampo(d, QStringLiteral("MOV_EPT")).Value());
            acertoCampo(r, QStringLiteral("PAUTA")).SetAsString(acertoTxt(d, QStringLiteral("EPT_NOM")).left(7));
        } else {
            acertoCampo(r, QStringLiteral("PAUTA"))
                .SetAsString(vav == QLatin1String("V")   ? QStringLiteral("Varejo")
                             : vav == QLatin1String("A") ? QStringLiteral("Atacado")
                                                         : QString());
        }
        if (acertoInt(d, QStringLiteral("MOV_NTF")) > 0)
            acertoCampo(r, QStringLiteral("MOV_NTF")).SetAsInteger(acertoInt(d, QStringLiteral("MOV_NTF")));
        if (acertoInt(d, QStringLiteral("MOV_FUN")) > 0) {
            acertoCampo(r, QStringLiteral("MOV_FUN")).SetAsInteger(acertoInt(d, QStringLiteral("MOV_FUN")));
            acertoCampo(r, QStringLiteral("FUN_NOM")).SetAsString(acertoTxt(d, QStringLiteral("FUN_NOM")));
        }
        acertoCampo(r, QStringLiteral("QTDE")).SetAsCurrency(acertoCur(d, QStringLiteral("ETE_QTD")));
        acertoCampo(r, QStringLiteral("VLRTOTAL")).SetAsCurrency(acertoCur(d, QStringLiteral("VALORTOT")));
        acertoCampo(r, QStringLiteral("STATUS")).SetAsString(acertoTxt(d, QStringLiteral("STATUS")));
        r.Post();
    }
    d.First();
}

// Reads the discount from the database at each call and gives zero when the shipment does not
// exist. It is the whole MOV_DAD, not a share for the pieces still out.
Currency TMovVendaConsignadoRules::descontoCabecalho(int remessa) const
{
    FbTransaction tr(m_conexao, true, true);
    FbStatement st(tr, QStringLiteral("select MOV_DAD from MOVIMENTO where MOV_COD = ?"));
    st.setParam(0, remessa);
    st.execute();
    const Currency dad = st.next() ? Currency::fromVariant(st.value(0)) : Currency();
    st.close();
    tr.commit();
    return dad;
}

// Decides whether a row may join the settlement, and on success records its shipment and pauta as
// the reference for the next ones. A refusal shows its message and changes nothing, so callers ask
// before they mark. Without a mark left, esqueceSeVazio has to reset the reference, or the next
// choice would be measured against a row no longer chosen.
bool TMovVendaConsignadoRules::regras(int remessa, const QString &pauta, bool daRemessa)
{
    // With PRS_BAAC "S" a settlement holds one shipment. If 100 was chosen first, a row of 101 is
    // refused; m_remessa 0 means that none is chosen yet.
    if (prop("PRS_BAAC") == QLatin1String("S") && m_remessa != 0 && remessa != m_remessa) {
        Messages::information(kMsgAgrupado);
        return false;
    }
    if (agrupamento == Agrupamento::Remessa && !m_pauta.isEmpty()) {
        // A row of the shipment list is refused when PRS_TPTA is "M" and both pautas are nonzero
        // and differ, so "2" after "1" fails but "0" after "1" passes. An item row is refused on
        // any difference, "0" after "1" included.
        const bool difere = daRemessa ? prop("PRS_TPTA") == QLatin1String("M") && pauta != m_pauta && pauta.toInt() != 0
                                            && m_pauta.toInt() != 0
                                      : pauta != m_pauta;
        if (difere) {
            Messages::information(kMsgPautas);
            return false;
        }
    }
    if (m_remessa == 0)
        m_remessa = remessa;
    // A row without pauta leaves m_pauta empty, so the next row that has one sets the reference.
    if (m_pauta.isEmpty())
        m_pauta = pauta;
    return true;
}

// SELECAO is 0 or 1, so a zero sum means that no row is marked. Pass the list in which the mark
// has just been changed, after its Post.
void TMovVendaConsignadoRules::esqueceSeVazio(TClientDataSet &lista)
{
    if (Currency::fromVariant(lista.Sum(QStringLiteral("SELECAO"))) == Currency()) {
        m_pauta.clear();
        m_remessa = 0;
    }
}

// Marks or clears the current item row as a whole: marking copies the full balance of each size
// and the full ETE_QTD, clearing sets them to zero. It does not ask regras and does not refresh
// the totals; both are left to the caller.
void TMovVendaConsignadoRules::marcaLinha(bool marca, bool valorRemessa)
{
    TClientDataSet &d = *m_itens;
    acertoEdita(d);
    acertoCampo(d, QStringLiteral("SELECAO")).SetAsInteger(marca ? 1 : 0);
    for (int i = 1; i <= 14; ++i)
        acertoCampo(d, acertoQ(i)).SetAsInteger(marca ? acertoInt(d, acertoEteQ(i)) : 0);
    acertoCampo(d, QStringLiteral("QTD")).SetAsCurrency(marca ? acertoCur(d, QStringLiteral("ETE_QTD")) : Currency());
    // The two values can differ. For 3 pieces at 50.00 with a 7.50 discount share, a mark by
    // shipment takes VALORTOT, 142.50, while a mark by item takes price times quantity, 150.00.
    if (valorRemessa)
        acertoCampo(d, QStringLiteral("VLR"))
            .SetAsCurrency(marca ? acertoCur(d, QStringLiteral("VALORTOT")) : Currency());
    else
        poeValor();
    d.Post();
}

// Needs the current row in edit state and QTD already set, because VLR is derived from it. It does
// not post.
void TMovVendaConsignadoRules::poeValor()
{
    TClientDataSet &d = *m_itens;
    acertoCampo(d, QStringLiteral("VLR"))
        .SetAsCurrency((acertoCur(d, QStringLiteral("ETE_PRU")) * acertoCur(d, QStringLiteral("QTD"))).roundTo(2));
}

// Walks the item list to carry a shipment's mark to its rows, then returns to the row where the
// operator was. RecNo is tested because an empty list has no row to go back to.
void TMovVendaConsignadoRules::marcaItensRemessa(int remessa, bool marca)
{
    TClientDataSet &d = *m_itens;
    const int atual = d.RecNo();
    for (d.First(); !d.Eof(); d.Next())
        if (acertoInt(d, QStringLiteral("MOV_COD")) == remessa)
            marcaLinha(marca, true);
    if (atual > 0)
        d.SetRecNo(atual);
}

// Toggles the current shipment. The rules are asked only when marking, since taking a shipment out
// cannot break them, and before either list is changed.
bool TMovVendaConsignadoRules::SelecionaRemessa()
{
    TClientDataSet &r = *m_remessas;
    if (r.IsEmpty())
        return false;
    const bool marca = acertoInt(r, QStringLiteral("SELECAO")) == 0;
    const int remessa = acertoInt(r, QStringLiteral("MOV_COD"));
    if (marca && !regras(remessa, acertoPauta(r), true))
        return false;
    r.Edit();
    acertoCampo(r, QStringLiteral("SELECAO")).SetAsInteger(marca ? 1 : 0);
    r.Post();
    marcaItensRemessa(remessa, marca);
    esqueceSeVazio(r);
    AtualizaTotais();
    return true;
}

// Marks the shipments that share the pauta of the first one; the next call clears them, as
// m_selecionarTudo alternates. With pautas 1, 2, 1 the first and third are marked and the second
// is left out without a message, because the comparison is made here and not in regras.
void TMovVendaConsignadoRules::SelecionaTodasRemessas()
{
    TClientDataSet &r = *m_remessas;
    m_pauta.clear();
    const int atual = r.RecNo();
    bool primeira = true;
    for (r.First(); !r.Eof(); r.Next()) {
        const QString pauta = acertoPauta(r);
        if (primeira)
            m_pauta = pauta;
        primeira = false;
        const bool marca = pauta == m_pauta && !m_selecionarTudo;
        r.Edit();
        acertoCampo(r, QStringLiteral("SELECAO")).SetAsInteger(marca ? 1 : 0);
        r.Post();
        marcaItensRemessa(acertoInt(r, QStringLiteral("MOV_COD")), marca);
    }
    m_selecionarTudo = !m_selecionarTudo;
    if (atual > 0)
        r.SetRecNo(atual);
    esqueceSeVazio(r);
    AtualizaTotais();
}

// Toggles the current item row with its full balance. Its value comes from price times quantity,
// unlike a mark made through the shipment list.
bool TMovVendaConsignadoRules::SelecionaItem()
{
    TClientDataSet &d = *m_itens;
    if (d.IsEmpty())
        return false;
    const bool marca = acertoInt(d, QStringLiteral("SELECAO")) == 0;
    if (marca && !regras(acertoInt(d, QStringLiteral("MOV_COD")), acertoPauta(d), false))
        return false;
    marcaLinha(marca, false);
    esqueceSeVazio(d);
    AtualizaTotais();
    return true;
}

// Available only when PRS_PPDC and PRS_QPDC are both 100; otherwise it returns false without a
// message. When marking, a first pass asks regras about the rows and a second one marks them, so a
// refusal halfway leaves no row newly marked.
bool TMovVendaConsignadoRules::SelecionaTodosItens()
{
    TClientDataSet &d = *m_itens;
    if (propInt("PRS_PPDC") != 100 || propInt("PRS_QPDC") != 100 || d.IsEmpty())
        return false;
    const int atual = d.RecNo();
    if (!m_todosItens) {
        d.First();
        if (m_remessa == 0 && prop("PRS_BAAC") == QLatin1String("S"))
            m_remessa = acertoInt(d, QStringLiteral("MOV_COD"));
        for (; !d.Eof(); d.Next()) {
            if (!regras(acertoInt(d, QStringLiteral("MOV_COD")), acertoPauta(d), false)) {
                // The pass above may have recorded a shipment and a pauta for rows that were not
                // marked after all; this drops them when nothing is marked.
                esqueceSeVazio(d);
                d.SetRecNo(atual);
                return false;
            }
        }
    }
    m_todosItens = !m_todosItens;
    for (d.First(); !d.Eof(); d.Next())
        marcaLinha(m_todosItens, false);
    d.SetRecNo(atual);
    esqueceSeVazio(d);
    AtualizaTotais();
    return true;
}

bool TMovVendaConsignadoRules::EmEdicao() const
{
    return m_itens->State() == dsEdit;
}

// Keeps the row's quantities before the operator changes them, so CancelaItem can put them back.
// m_salvo tells that copy apart from leftovers of an earlier row.
void TMovVendaConsignadoRules::Parcial()
{
    TClientDataSet &d = *m_itens;
    if (d.IsEmpty())
        return;
    for (int i = 1; i <= 14; ++i)
        m_qtdeSalva[size_t(i - 1)] = acertoInt(d, acertoQ(i));
    m_qtdSalva = acertoCur(d, QStringLiteral("QTD"));
    m_salvo = true;
    acertoEdita(d);
}

// A size can be typed when the row is being edited, the grade has a label for it and the customer
// still holds pieces of it. The range test comes before the field name is built.
bool TMovVendaConsignadoRules::TamanhoHabilitado(int tamanho) const
{
    const TClientDataSet &d = *m_itens;
    return EmEdicao() && tamanho >= 1 && tamanho <= 14 && !acertoTxt(d, acertoGrdG(tamanho)).isEmpty()
           && acertoInt(d, acertoEteQ(tamanho)) > 0;
}

// With a grade, QTD is the sum of the sizes and is not typed directly; this applies to products
// without one.
bool TMovVendaConsignadoRules::QtdHabilitada() const
{
    const TClientDataSet &d = *m_itens;
    return EmEdicao() && !acertoComGrade(d) && acertoCur(d, QStringLiteral("ETE_QTD")) > Currency();
}

// Brings typed sizes back within their balance and derives QTD from them: with a balance of 3, a
// typed 5 becomes 3 and -1 becomes 0. QTD is replaced by the sum, so a row without size balances
// would end at zero here. The row stays in edit until GravaItem or CancelaItem.
void TMovVendaConsignadoRules::SaiTamanho()
{
    TClientDataSet &d = *m_itens;
    acertoEdita(d);
    int soma = 0;
    for (int i = 1; i <= 14; ++i) {
        // std::clamp requires an upper limit not below the lower one; the max with 0 keeps that
        // true for a negative balance.
        const int q = std::clamp(acertoInt(d, acertoQ(i)), 0, std::max(0, acertoInt(d, acertoEteQ(i))));
        acertoCampo(d, acertoQ(i)).SetAsInteger(q);
        soma += q;
    }
    acertoCampo(d, QStringLiteral("QTD")).SetAsCurrency(Currency::fromDecimal(soma, 0));
}

// The counterpart of SaiTamanho for a product without grade: QTD is held between 0 and ETE_QTD,
// and the row stays in edit.
void TMovVendaConsignadoRules::SaiQtd()
{
    TClientDataSet &d = *m_itens;
    acertoEdita(d);
    const Currency qtd = acertoCur(d, QStringLiteral("QTD"));
    const Currency max = acertoCur(d, QStringLiteral("ETE_QTD"));
    if (qtd > max)
        acertoCampo(d, QStringLiteral("QTD")).SetAsCurrency(max);
    else if (qtd < Currency())
        acertoCampo(d, QStringLiteral("QTD")).SetAsCurrency(Currency());
}

// Confirms the quantity of the current row. A quantity above zero marks the row and must pass
// regras; zero unmarks it and is accepted without asking.
bool TMovVendaConsignadoRules::GravaItem()
{
    TClientDataSet &d = *m_itens;
    const bool acertada = acertoCur(d, QStringLiteral("QTD")) > Currency();
    if (acertada && !regras(acertoInt(d, QStringLiteral("MOV_COD")), acertoPauta(d), false)) {
        // With m_salvo off, CancelaItem sets the refused row to zero instead of restoring the copy
        // made by Parcial.
        m_salvo = false;
        CancelaItem();
        return false;
    }
    acertoEdita(d);
    acertoCampo(d, QStringLiteral("SELECAO")).SetAsInteger(acertada ? 1 : 0);
    poeValor();
    d.Post();
    m_salvo = false;
    esqueceSeVazio(d);
    AtualizaTotais();
    return true;
}

// Returns the row to the quantities kept by Parcial or, without such a copy, to zero. The mark and
// the value are derived again from the restored quantity, so a row settled before the edit stays
// settled.
void TMovVendaConsignadoRules::CancelaItem()
{
    TClientDataSet &d = *m_itens;
    if (d.IsEmpty())
        return;
    acertoEdita(d);
    for (int i = 1; i <= 14; ++i)
        acertoCampo(d, acertoQ(i)).SetAsInteger(m_salvo ? m_qtdeSalva[size_t(i - 1)] : 0);
    // m_salvo is cleared only after its last use, so the copy cannot be applied to another row
    // later.
    acertoCampo(d, QStringLiteral("QTD")).SetAsCurrency(m_salvo ? m_qtdSalva : Currency());
    m_salvo = false;
    acertoCampo(d, QStringLiteral("SELECAO")).SetAsInteger(acertoCur(d, QStringLiteral("QTD")) > Currency() ? 1 : 0);
    poeValor();
    d.Post();
    esqueceSeVazio(d);
    AtualizaTotais();
}

void TMovVendaConsignadoRules::AtualizaTotais()
{
    const TClientDataSet &d = *m_itens;
    m_qtdeAcertada = d.IsEmpty() ? Currency() : Currency::fromVariant(d.Sum(QStringLiteral("QTD")));
    m_vlrAcertado = d.IsEmpty() ? Currency() : Currency::fromVariant(d.Sum(QStringLiteral("VLR")));
    if (agrupamento != Agrupamento::Remessa || m_remessas->IsEmpty())
        return;
    TClientDataSet &r = *m_remessas;
    const int atual = r.RecNo();
    for (r.First(); !r.Eof(); r.Next()) {
        if (acertoInt(r, QStringLiteral("SELECAO")) != 1)
            continue;
        const Currency dad = descontoCabecalho(acertoInt(r, QStringLiteral("MOV_COD")));
        if (dad > Currency())
            m_vlrAcertado = m_vlrAcertado - dad;
    }
    if (atual > 0)
        r.SetRecNo(atual);
}

// Switches the items to oldest shipment first and back to the order in use before. Calls come in
// pairs and must not nest: a second ordena(true) would save the temporary order over the
// operator's, so each early return has to call ordena(false).
void TMovVendaConsignadoRules::ordena(bool ordenar)
{
    TClientDataSet &d = *m_itens;
    if (ordenar) {
        m_indice = d.IndexFieldNames();
        d.SetIndexFieldNames(QStringLiteral("ETE_DTE;MOV_COD;ETE_COD"));
    } else {
        d.SetIndexFieldNames(m_indice);
    }
}

// Adds up what can still be settled of a product over its rows, per size or as one total. Rows
// with balances 3 and 2 of a size, the first with 1 settled, give 4. The walk moves the list's
// current row, so a caller that depends on it must keep it.
TMovVendaConsignadoRules::Disponivel TMovVendaConsignadoRules::DisponivelCodigo(const QString &codigo) const
{
    Disponivel r;
    const QString alvo = codigo.trimmed();
    if (alvo.isEmpty())
        return r;
    const TClientDataSet &d = *m_itens;
    for (int n = 1; n <= d.RecordCount(); ++n) {
        const_cast<TClientDataSet &>(d).SetRecNo(n);
        if (acertoTxt(d, QStringLiteral("PRO_CCP")) != alvo)
            continue;
        r.achou = true;
        if (acertoComGrade(d)) {
            for (int i = 1; i <= 14; ++i) {
                r.rotulos[size_t(i - 1)] = acertoTxt(d, acertoGrdG(i));
                r.saldo[size_t(i - 1)] += acertoInt(d, acertoEteQ(i)) - acertoInt(d, acertoQ(i));
            }
        } else {
            r.semGrade = true;
            // The difference is cut to whole pieces row by row: 2.5 left counts as 2.
            r.total += int((acertoCur(d, QStringLiteral("ETE_QTD")) - acertoCur(d, QStringLiteral("QTD"))).toDouble());
        }
    }
    return r;
}

// Spreads the requested pieces over the product's rows, oldest shipment first, on top of what is
// already settled. A request of 4 over balances of 2 and 3 gives 2 and 2. Pieces beyond the
// balance are dropped without a message.
void TMovVendaConsignadoRules::Distribui(const QString &codigo, const std::array<int, 14> &tamanhos, int total)
{
    TClientDataSet &d = *m_itens;
    const QString alvo = codigo.trimmed();
    std::array<int, 14> pedido = tamanhos;
    ordena(true);
    for (d.First(); !d.Eof(); d.Next()) {
        if (acertoTxt(d, QStringLiteral("PRO_CCP")) != alvo)
            continue;
        acertoEdita(d);
        Currency qtd = acertoCur(d, QStringLiteral("QTD"));
        const Currency um = Currency::fromDecimal(1, 0);
        if (acertoComGrade(d)) {
            for (int i = 1; i <= 14; ++i) {
                int q = acertoInt(d, acertoQ(i));
                const int disponivel = acertoInt(d, acertoEteQ(i));
                // A reference into the running request, so what one row takes is no longer
                // available to the next.
                int &resta = pedido[size_t(i - 1)];
                while (q < disponivel && resta > 0) {
                    ++q;
                    --resta;
                    qtd = qtd + um;
                }
                acertoCampo(d, acertoQ(i)).SetAsInteger(q);
            }
        } else {
            const Currency disponivel = acertoCur(d, QStringLiteral("ETE_QTD"));
            while (qtd < disponivel && total > 0) {
                qtd = qtd + um;
                --total;
            }
        }
        acertoCampo(d, QStringLiteral("QTD")).SetAsCurrency(qtd);
        poeValor();
        // Only a row that holds settled pieces joins the settlement and meets its rules.
        if (qtd > Currency() && !regras(acertoInt(d, QStringLiteral("MOV_COD")), acertoPauta(d), false)) {
            // The refused row goes back to zero and the distribution ends there; rows filled
            // before it keep their pieces.
            m_salvo = false;
            CancelaItem();
            break;
        }
        acertoCampo(d, QStringLiteral("SELECAO")).SetAsInteger(qtd > Currency() ? 1 : 0);
        d.Post();
    }
    if (d.State() != dsBrowse)
        d.Post();
    esqueceSeVazio(d);
    AtualizaTotais();
    ordena(false);
}

// Turns a barcode into a product and a size, trying the CODIGOBARRAS table first and the fixed
// 13-character layout after it. A table hit wins even when the code would also fit the layout. On
// failure it warns and leaves peca untouched.
bool TMovVendaConsignadoRules::InterpretaCodigo(const QString &codigo, Peca &peca) const
{
    const QString t = codigo.trimmed();
    if (t.size() <= TamanhoCodigoBarras) {
        FbTransaction tr(m_conexao, true, true);
        FbStatement st(tr, QStringLiteral("select CBA_PRO, CBA_TAM from CODIGOBARRAS where CBA_COD = ?"));
        st.setParam(0, t);
        st.execute();
        if (st.next()) {
            peca.busca = Busca::Numero;
            peca.valor = QString::number(st.value(0).toInt());
            peca.tamanho = st.value(1).toInt();
            st.close();
            tr.commit();
            return true;
        }
        st.close();
        tr.commit();
    }
    const int dcs = propInt("PRS_DCS");
    // The layout is accepted when PRS_DCS and PRS_DMD add up to more than zero or PRS_OFF is "N".
    // LeCodigo tests the opposite of this condition, so the two must change together.
    if (t.size() == 13 && (dcs + propInt("PRS_DMD") > 0 || prop("PRS_OFF") == QLatin1String("N"))) {
        // Positions count from 0. In 1000012340057 the leading 1 announces a product number, the
        // next eight digits 00001234 give 1234, and positions 10 and 11 give size 5.
        peca.tamanho = t.mid(10, 2).toInt();
        if (t.startsWith(QLatin1Char('1'))) {
            peca.busca = Busca::Numero;
            peca.valor = QString::number(t.mid(1, 8).toInt());
        } else {
            peca.busca = Busca::Codigo;
            // Here the code stays text, so leading zeros count. The single blank used when no form
            // fits matches no row, because PRO_CCP is compared trimmed; the reading then ends as a
            // product not found.
            peca.valor = dcs <= 0 ? t.mid(1, 8) : t.startsWith(QLatin1Char('9')) ? t.mid(2, 5) : QStringLiteral(" ");
        }
        return true;
    }
    ExibeAvisoProduto(m_sistema, kMsgCodigoInvalido, 0);
    return false;
}

// Compares against the current item row, so the caller does the walking. A number is matched with
// ETE_PRO and a text with the whole of PRO_CCP.
bool TMovVendaConsignadoRules::casa(const Peca &peca) const
{
    const TClientDataSet &d = *m_itens;
    if (peca.busca == Busca::Numero)
        return acertoInt(d, QStringLiteral("ETE_PRO")) == peca.valor.toInt();
    return acertoTxt(d, QStringLiteral("PRO_CCP")) == peca.valor;
}

// The callbacks are optional. The answer of aviso is passed on as the result, and without that
// callback the answer is false.
bool TMovVendaConsignadoRules::avisa(const QString &texto)
{
    if (beep)
        beep(24);
    if (setaDireita)
        setaDireita();
    return aviso ? aviso(texto) : false;
}

// Checks a piece before it is counted and leaves the list on the first row of its product. A
// problem returns whatever avisa answers, so the aviso callback can still let the piece through. A
// text code has only to begin PRO_CCP here.
bool TMovVendaConsignadoRules::ConfereAntesDeContar(const Peca &peca)
{
    TClientDataSet &d = *m_itens;
    bool achou = false;
    for (d.First(); !d.Eof() && !achou; d.Next()) {
        achou =
            peca.busca == Busca::Numero ? casa(peca) : acertoTxt(d, QStringLiteral("PRO_CCP")).startsWith(peca.valor);
        // Leaves before Next moves on, since the tests below read the row that was found.
        if (achou)
            break;
    }
    if (!achou)
        return avisa(QStringLiteral("Produto ") + peca.valor + QStringLiteral(" não localizado!"));
    if (!acertoComGrade(d))
        return true;
    // The range comes first because the next test builds a field name from the size.
    if (peca.tamanho < 1 || peca.tamanho > 14)
        return avisa(QStringLiteral("Código de barras com grade inválida!"));
    if (acertoTxt(d, acertoGrdG(peca.tamanho)).isEmpty())
        return avisa(QStringLiteral("Código de barras com tamanho inválido!"));
    return true;
}

// Tells whether this very barcode left with the shipment item of the current row, by its ETE_MOI.
bool TMovVendaConsignadoRules::pecaDaRemessa(const QString &barras) const
{
    FbTransaction tr(m_conexao, true, true);
    FbStatement st(tr, QStringLiteral("select count(*) from MOVIMENTOBARRAS where MOB_MOI = ? and MOB_CBA = ?"));
    st.setParam(0, acertoInt(*m_itens, QStringLiteral("ETE_MOI")));
    st.setParam(1, barras);
    st.execute();
    const bool tem = st.next() && st.value(0).toInt() > 0;
    st.close();
    tr.commit();
    return tem;
}

// Adds one piece to the first matching row that still has balance, oldest shipment first, and
// confirms it through GravaItem. With balances 2 and 3 and two pieces already counted, the third
// goes to the second row. It returns true only when the piece was settled.
bool TMovVendaConsignadoRules::ContaPeca(const Peca &peca)
{
    TClientDataSet &d = *m_itens;
    const QString cuni = prop("PRS_CUNI");
    const bool unico = peca.tipoCodigo == QLatin1String("U");
    ordena(true);
    bool contada = false;
    for (d.First(); !d.Eof(); d.Next()) {
        if (!casa(peca))
            continue;
        if (acertoComGrade(d)) {
            // A reading without a size cannot be placed in a grade; the row is passed over and,
            // with no other match, the search ends in perguntaSaldo.
            if (peca.tamanho <= 0)
                continue;
            if (peca.tamanho > 14) {
                ExibeAvisoProduto(m_sistema, kMsgGradeInvalida, 0);
                ordena(false);
                return false;
            }
            const QString q = acertoQ(peca.tamanho);
            if (acertoInt(d, q) >= acertoInt(d, acertoEteQ(peca.tamanho)))
                continue;
            // With PRS_CUNI "T" an individual barcode counts only on the shipment item it left
            // with, so the search goes on to the next row instead of refusing the piece.
            if (unico && cuni == QLatin1String("T") && !pecaDaRemessa(peca.barras))
                continue;
            if (acertoTxt(d, acertoGrdG(peca.tamanho)).isEmpty()) {
                ExibeAvisoProduto(m_sistema, kMsgGradeInvalida, 0);
                ordena(false);
                return false;
            }
            // Asked before the quantity changes, so a refusal leaves the row as it was.
            if (!regras(acertoInt(d, QStringLiteral("MOV_COD")), acertoPauta(d), false)) {
                m_salvo = false;
                d.First();
                ordena(false);
                return false;
            }
            acertoEdita(d);
            acertoCampo(d, q).SetAsInteger(acertoInt(d, q) + 1);
        } else {
            if (acertoCur(d, QStringLiteral("QTD")) >= acertoCur(d, QStringLiteral("ETE_QTD")))
                continue;
            if (!regras(acertoInt(d, QStringLiteral("MOV_COD")), acertoPauta(d), false)) {
                m_salvo = false;
                d.First();
                ordena(false);
                return false;
            }
            acertoEdita(d);
        }
        // Shared by both branches: with a grade the size has just gone up by one and QTD follows,
        // without one QTD is the only count.
        acertoCampo(d, QStringLiteral("QTD"))
            .SetAsCurrency(acertoCur(d, QStringLiteral("QTD")) + Currency::fromDecimal(1, 0));
        contada = true;
        break;
    }
    if (!contada) {
        // The loop has run past the last row; going back to the first gives perguntaSaldo a row to
        // read.
        d.First();
        perguntaSaldo(peca);
        ordena(false);
        return false;
    }
    // Both records are taken while the counted row is still current, as ETE_COD is read from it.
    if (!peca.epc.isEmpty())
        m_epc->AppendRecord({peca.epc, peca.valor.toInt()});
    if (unico && cuni != QLatin1String("N"))
        m_unico->AppendRecord({peca.barras, acertoInt(d, QStringLiteral("ETE_COD"))});
    // GravaItem asks regras again. That passes, because the call above has already recorded or
    // matched this row's shipment and pauta.
    const bool gravada = GravaItem();
    ordena(false);
    return gravada;
}

// Tells the operator that no balance was found, naming the product and, with a grade, the size.
// The question comes back, beep included, until the answer is Yes, so the reading cannot be
// missed.
void TMovVendaConsignadoRules::perguntaSaldo(const Peca &peca)
{
    const bool comTamanho = peca.tamanho >= 1 && peca.tamanho <= 14 && !m_itens->IsEmpty() && acertoComGrade(*m_itens);
    QString codigo = peca.valor;
    QString rotulo;
    {
        // The inner block ends this transaction before the question waits for the operator.
        FbTransaction tr(m_conexao, true, true);
        // A column name cannot be bound as a parameter, so it is joined to the text, from a size
        // already held to 1 to 14.
        const QString coluna = comTamanho ? QStringLiteral("GRD.") + acertoGrdG(peca.tamanho) : QStringLiteral("null");
        FbStatement st(tr, QStringLiteral("select PRO.PRO_CCP, ") + coluna
                               + QStringLiteral(" from PRODUTO PRO left join GRADE GRD on GRD.GRD_COD = PRO.PRO_GRD "
                                                "where ")
                               + (peca.busca == Busca::Numero ? QStringLiteral("PRO.PRO_COD = ?")
                                                              : QStringLiteral("PRO.PRO_CCP = ?")));
        st.setParam(0, peca.busca == Busca::Numero ? QVariant(peca.valor.toInt()) : QVariant(peca.valor));
        st.execute();
        if (st.next()) {
            codigo = st.value(0).toString().trimmed();
            rotulo = st.value(1).toString().trimmed();
        }
        st.close();
        tr.commit();
    }
    const QString mascara = GetMascaraProduto(Propriedades(m_propriedade));
    if (!mascara.isEmpty())
        codigo = MaskApply(mascara, codigo).trimmed();
    const QString texto = QStringLiteral("Saldo Não Encontrado para o Produto ") + codigo
                          + (comTamanho ? QStringLiteral(" no Tamanho ") + rotulo : QString())
                          + QStringLiteral(". Deseja Continuar?");
    do {
        if (beep)
            beep(5000);
    } while (Messages::ask(texto, MessageButtons::YesNo, QStringLiteral("Atenção"), MessageReply::No)
             != MessageReply::Yes);
}

// Takes the text of the barcode field and tries its meanings in order: product code in the list,
// registered barcode, 13-character layout, product code in PRODUTO. The first that fits wins.
// Vazia and AbreInclusao count nothing; the other results say whether a piece was settled.
TMovVendaConsignadoRules::Leitura TMovVendaConsignadoRules::LeCodigo(const QString &texto)
{
    QString t = texto.trimmed();
    if (t.isEmpty())
        return Leitura::Vazia;
    TClientDataSet &d = *m_itens;
    // A code typed exactly as in the list opens the inclusion by quantity instead of counting one
    // piece. The matching row stays current and m_codCCP keeps the code.
    for (int n = 1; n <= d.RecordCount(); ++n) {
        d.SetRecNo(n);
        if (acertoTxt(d, QStringLiteral("PRO_CCP")) == t) {
            m_codCCP = t;
            return Leitura::AbreInclusao;
        }
    }
    // From a 26-character reading only the 12 characters starting at the fifteenth are kept.
    if (t.size() == 26)
        t = t.mid(14, 12);
    const QString cuni = prop("PRS_CUNI");
    Peca peca;
    bool achou = false;
    if (t.size() <= TamanhoCodigoBarras) {
        FbTransaction tr(m_conexao, true, true);
        FbStatement st(tr, QStringLiteral("select CBA_COD, CBA_PRO, CBA_TAM, CBA_TIP, CBA_TMO from CODIGOBARRAS "
                                          "where CBA_COD = ?"));
        st.setParam(0, t);
        st.execute();
        int tmo = 0;
        if (st.next()) {
            achou = true;
            peca.busca = Busca::Numero;
            peca.valor = QString::number(st.value(1).toInt());
            peca.tamanho = st.value(2).toInt();
            // With PRS_CUNI "N" the type is forced to "N", so ContaPeca does not treat the barcode
            // as individual.
            peca.tipoCodigo = cuni != QLatin1String("N") ? st.value(3).toString().trimmed() : QStringLiteral("N");
            peca.barras = st.value(0).toString().trimmed();
            tmo = st.isNull(4) ? 0 : st.value(4).toInt();
        }
        st.close();
        if (achou) {
            TCodigoUnico unico(cuni, m_sistema);
            unico.CodigoMovimento = d.IsEmpty() ? 0 : acertoInt(d, QStringLiteral("MOV_COD"));
            FbStatement mov(tr, QStringLiteral("select MOV_MOT, MOV_ORI from MOVIMENTO where MOV_COD = ?"));
            mov.setParam(0, unico.CodigoMovimento);
            mov.execute();
            if (mov.next()) {
                unico.TipoMovimento = mov.value(0).toInt();
                unico.OrigemMovimento = mov.value(1).toInt();
            }
            mov.close();
            // Ends the reading transaction before VerificaCodigoUnico, which gets the connection
            // itself.
            tr.commit();
            unico.CodigoBarras = peca.barras;
            unico.UltimoTipoMovimento = tmo;
            unico.Tela = tela;
            unico.Situacao = QStringLiteral("E");
            unico.Conexao = &m_conexao;
            // The codes counted so far in this settlement. The check has to come before ContaPeca,
            // which adds the present one.
            unico.CDSUnicos = m_unico.get();
            unico.TipoCodigo = peca.tipoCodigo;
            if (!unico.VerificaCodigoUnico())
                return Leitura::Recusada;
        } else {
            tr.commit();
        }
    }
    // An unregistered code longer than 12 characters can only be the 13-character layout; any
    // other length, or a layout switched off in the properties, is refused here.
    if (!achou && t.size() > 12) {
        const int dcs = propInt("PRS_DCS");
        if (t.size() != 13 || (dcs + propInt("PRS_DMD") <= 0 && prop("PRS_OFF") != QLatin1String("N"))) {
            ExibeAvisoProduto(m_sistema, kMsgCodigoInvalido, 0);
            return Leitura::Recusada;
        }
        if (!InterpretaCodigo(t, peca))
            return Leitura::Recusada;
        achou = true;
    }
    if (!achou) {
        const int dcs = propInt("PRS_DCS");
        bool numero = false;
        const qlonglong n = t.toLongLong(&numero);
        // Short numbers are filled with zeros to PRS_DCS digits, as "123" becomes "000123" for 6.
        // A text with letters is searched as typed.
        if (numero && t.size() < dcs)
            t = QString::number(n).rightJustified(dcs, QLatin1Char('0'));
        FbTransaction tr(m_conexao, true, true);
        FbStatement st(tr, QStringLiteral("select PRO_COD, PRO_GRD from PRODUTO where PRO_CCP = ?"));
        st.setParam(0, t);
        st.execute();
        // A product code carries no size, so it is accepted only for a product without grade; one
        // with a grade gets the invalid barcode warning.
        if (st.next() && st.value(1).toInt() == 0) {
            achou = true;
            peca.busca = Busca::Numero;
            peca.valor = QString::number(st.value(0).toInt());
            peca.tamanho = 0;
        }
        st.close();
        tr.commit();
        if (!achou) {
            ExibeAvisoProduto(m_sistema, kMsgCodigoInvalido, 0);
            return Leitura::Recusada;
        }
    }
    return ContaPeca(peca) ? Leitura::Contada : Leitura::Recusada;
}

// Counts each tag read as one piece through ContaPeca. A refused tag does not stop the others, and
// its EPC is not recorded. tipoCodigo stays empty, so the individual barcode checks do not apply
// here.
void TMovVendaConsignadoRules::LeRfid(TClientDataSet &leitura)
{
    for (leitura.First(); !leitura.Eof(); leitura.Next()) {
        // Made anew for each tag, so nothing from the previous one carries over.
        Peca peca;
        peca.busca = Busca::Numero;
        peca.valor = QString::number(leitura.FieldByName(QStringLiteral("CODPRO"))->AsInteger());
        peca.tamanho = leitura.FieldByName(QStringLiteral("CODTAM"))->AsInteger();
        peca.epc = leitura.FieldByName(QStringLiteral("EPC"))->AsString().trimmed();
        ContaPeca(peca);
    }
}
