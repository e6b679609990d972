/*
 * Builds the sale look-up screen: one MOVIMENTO record in the header, with its items,
 * installments, returned goods and cheques on tabs. Both constructors run monta, which makes the
 * datasets and widgets, and then CriaTela; FormCreate later loads the lists and composes the
 * select. When the current sale changes, DSCadastroDataChange reopens the detail datasets,
 * recomputes the change in m_troco and refreshes labels, tabs and buttons. The screen closes with
 * result 1 when a cancellation is accepted and 2 when an authentication is recorded. Executa runs
 * it modally and, on result 1, asks the service for the reversal while the screen object still
 * exists.
 */
#include "pesvenda.h"

#include <core/databaseerror.h>
#include <core/datasetprovider.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/messages.h>
#include <core/sqlquery.h>
#include <framework/dbedit.h>
#include <framework/dbgrid.h>
#include <framework/formulario.h>
#include <framework/pesvenda_rules.h>
#include <framework/vendaibasi.h>
#include <widgets/gridhelpers_view.h>

#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// Makes a grid that cannot be edited in place, bound to ds and parented to pai. The object name
// lets findChild and style rules reach it.
TDBGrid *grade(QWidget *pai, const char *nome, TClientDataSet *ds, const QList<TColumn> &colunas)
{
    auto *g = new TDBGrid(pai);
    g->setObjectName(QLatin1String(nome));
    g->SetDataSource(ds);
    g->SetColumns(colunas);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return g;
}

// Makes a read-only edit bound to one field. Its object name is "DBE" plus the field, so MOV_DTE
// gives DBEMOV_DTE; callers that need another name set it afterwards, as monta does for
// DBEInscricao and DBEGuia.
TDBEdit *editor(QWidget *pai, TClientDataSet *ds, const char *campo)
{
    auto *e = new TDBEdit(pai);
    e->setObjectName(QStringLiteral("DBE") + QLatin1String(campo));
    e->SetDataSource(ds);
    e->SetDataField(QLatin1String(campo));
    e->setReadOnly(true);
    return e;
}

// Turns an aggregate or field value into Currency. Null, which a sum over no rows can give,
// becomes zero, and a value that already holds a Currency is taken as it is, without a detour
// through double.
Currency dinheiro(const QVariant &v)
{
    if (v.isNull())
        return Currency();
    if (v.typeId() == qMetaTypeId<Currency>())
        return v.value<Currency>();
    return Currency::fromDouble(v.toDouble());
}

// Finds the label of a code in a list whose first entry has the code primeiro. Motive 8 with
// primeiro 1 gives index 7, "Devolução"; a code outside the list, including the -1 of a failed
// indexOf, gives an empty text.
QString rotulo(const QStringList &nomes, int codigo, int primeiro)
{
    const int i = codigo - primeiro;
    return i >= 0 && i < nomes.size() ? nomes.at(i) : QString();
}

// Runs parallel to kNomesSituacao: the position of the letter here is the position of its name
// there, so an entry must be added or moved in both lists.
const QStringList kSituacoes{QStringLiteral("E"), QStringLiteral("S"), QStringLiteral("C"), QStringLiteral("R")};
const QStringList kNomesSituacao{QStringLiteral("Entrada"), QStringLiteral("Saída"), QStringLiteral("Cancelada"),
                                 QStringLiteral("Consignado")};
// The position is the motive code less one, since DSCadastroDataChange passes 1 as the first code.
// Inserting a name in the middle would shift the label of each later motive.
const QStringList kMotivos{QStringLiteral("Venda"),          QStringLiteral("Pré Venda"),
                           QStringLiteral("Entrada por Transferência"), QStringLiteral("Saída por Transferência"),
                           QStringLiteral("Outras Entradas"), QStringLiteral("Outras Saídas"),
                           QStringLiteral("Venda Cancelada"), QStringLiteral("Devolução"),
                           QStringLiteral("Balanço")};

// Selects the item rows with product and colour names plus the fourteen size captions, PRO_G01 to
// PRO_G14, that mostraTamanhos reads by name. The caller supplies the whole where clause. The
// outer joins keep an item whose product or colour row does not exist, with those columns null.
QString itensSQL(const QString &where)
{
    QString s = QStringLiteral("select MOVIMENTOITENS.*, PRO_COD, PRO_CCP, PRO_NOM");
    for (int i = 1; i <= 14; ++i)
        s += QStringLiteral(", PRO_G%1").arg(i, 2, 10, QLatin1Char('0'));
    return s + QStringLiteral(", COR_NOM from MOVIMENTOITENS "
                              "left outer join PRODUTO on PRO_COD = MOI_PRO "
                              "left outer join COR on PRO_COR = COR_COD ")
        + where;
}

} // namespace

TFrmPesVenda::TFrmPesVenda(QWidget *aOwner, TFrmDM &dm, TParametro *parametro, Servicos &servicos)
    : TFrmCadastro(aOwner, &dm, parametro), m_dm(dm), m_servicos(servicos)
{
    // monta comes before CriaTela so that the datasets and widgets used by this class's own
    // handlers already exist, and mSQLEntrada is filled before FormCreate composes the select from
    // it.
    monta();
    CriaTela();
}

// The form Executa uses: the origin's where text, the parameters and the return flag go to the
// base. FormCreate appends mWhereOrigem to the select, and HabilitaBotoes hands the parameters to
// the button rules.
TFrmPesVenda::TFrmPesVenda(QWidget *aOwner, TFrmDM &dm, Servicos &servicos, const QString &whereOrigem,
                           const QString &parametro, const QString &parametro2, bool retorna)
    : TFrmCadastro(aOwner, &dm, retorna, parametro, parametro2, whereOrigem), m_dm(dm), m_servicos(servicos)
{
    monta();
    CriaTela();
}

// Reads one system property as text. Trimming matters because callers compare it with short values
// such as "S" or "3", which padding blanks would make unequal.
QString TFrmPesVenda::propriedade(const char *campo) const
{
    return Propriedades(m_dm.QryPropriedade()).texto(QLatin1String(campo)).trimmed();
}

// Creates the datasets and their calculation handlers and ties the detail datasets to their
// queries. Nothing is read from the database here: the detail queries wait for their parameters,
// and the card lists stay empty until FormCreate fills them.
void TFrmPesVenda::criaDatasets()
{
    FbDatabase *db = &m_dm.Conexao();
    if (DspCadastro)
        DspCadastro->SetTableName(QStringLiteral("MOVIMENTO"));
    // DESCONTOTOTAL is the sum of the three discount columns: 10.00 in MOV_DES, 5.00 in MOV_DSP
    // and 2.50 in MOV_DAD show as 17.50. Each field is looked up with FindField because the
    // handler is installed before the select has made the fields and before defineCampos adds the
    // total.
    CDSCadastro->OnCalcFields = [](TClientDataSet &ds) {
        Currency t;
        for (const char *c : {"MOV_DES", "MOV_DSP", "MOV_DAD"})
            if (TField *f = ds.FindField(QLatin1String(c)))
                t += f->AsCurrency();
        if (TField *d = ds.FindField(QStringLiteral("DESCONTOTOTAL")))
            d->SetAsCurrency(t);
    };

    // An in-memory table that only feeds the FPA_NOM lookup of the installments. It is separate
    // from the FORMAPAGTO rows that fill CBXFormaPagto, and it also names zero and negative codes,
    // so a new payment form may need an entry here for its name to show in the grid.
    CDSFormaPagto = new TClientDataSet(this);
    CDSFormaPagto->SetName(QStringLiteral("CDSFormaPagto"));
    CDSFormaPagto->AddField(QStringLiteral("FPA_COD"), ftInteger);
    CDSFormaPagto->AddField(QStringLiteral("FPA_NOM"), ftString, 30);
    CDSFormaPagto->CreateDataSet();
    const std::pair<int, const char *> formas[] = {
        {-5, "Cartão presente"}, {-4, "Depósito matriz"}, {-1, "Crédito"}, {0, "Devolução"},
        {1, "Dinheiro"}, {2, "Cheque"}, {3, "Cartão"}, {4, "Crediário"}, {5, "Cred Shop"},
        {6, "Débito Folha"}, {7, "Boleto"}, {8, "Dep. Bancário"}, {9, "Pré Venda"}};
    for (const auto &[cod, nome] : formas)
        CDSFormaPagto->AppendRecord(QVariantList{cod, QString::fromUtf8(nome)});

    CDSAdministradora = new TClientDataSet(this);
    CDSAdministradora->SetName(QStringLiteral("CDSAdministradora"));
    CDSBandeira = new TClientDataSet(this);
    CDSBandeira->SetName(QStringLiteral("CDSBandeira"));
    // Both card lists get their structure now because the lookup fields of the installments point
    // at these datasets and at these column names.
    const struct { TClientDataSet *ds; const char *cod; const char *nome; } listas[] = {
        {CDSAdministradora, "ADC_COD", "ADC_NOM"}, {CDSBandeira, "BDC_COD", "BDC_NOM"}};
    for (const auto &l : listas) {
        l.ds->AddField(QLatin1String(l.cod), ftInteger);
        l.ds->AddField(QLatin1String(l.nome), ftString, 60);
        l.ds->CreateDataSet();
    }

    CDSItens = new TClientDataSet(this);
    CDSItens->SetName(QStringLiteral("CDSItens"));
    // SubTotal is unit price times quantity: 12.50 by 3 gives 37.50. The handler leaves at once
    // while the field is missing, which is the case until defineCampos has added it on the first
    // opening.
    CDSItens->OnCalcFields = [](TClientDataSet &ds) {
        TField *sub = ds.FindField(QStringLiteral("SubTotal"));
        if (!sub)
            return;
        const Currency pru = ds.FieldByName(QStringLiteral("MOI_PRU"))->AsCurrency();
        const double qtd = ds.FieldByName(QStringLiteral("MOI_QTD"))->AsFloat();
        sub->SetAsCurrency(Currency::fromDouble(pru.toDouble() * qtd));
    };

    CDSParcelas = new TClientDataSet(this);
    CDSParcelas->SetName(QStringLiteral("CDSParcelas"));
    // Keeps the installments in number order in the dataset itself, matching the order by of the
    // query.
    CDSParcelas->SetIndexFieldNames(QStringLiteral("MOP_NRO"));
    // Computes the days to the due date and splits the amount into one column per payment group,
    // so that plain sums over those columns give the totals per group. Testing for Din is enough
    // to know that the calculated fields exist, since defineCampos adds them together.
    CDSParcelas->OnCalcFields = [this](TClientDataSet &ds) {
        if (!ds.FindField(QStringLiteral("Din")))
            return;
        // Days count from MOV_DTF, or from the issue date MOV_DTE when that one is empty. From 10
        // March to a due date of 9 April gives 30; a due date before the base gives a negative
        // number, and a missing date gives 0.
        QDate base = CDSCadastro->Active() ? CDSCadastro->FieldByName(QStringLiteral("MOV_DTF"))->AsDate() : QDate();
        if (!base.isValid() && CDSCadastro->Active())
            base = CDSCadastro->FieldByName(QStringLiteral("MOV_DTE"))->AsDate();
        const QDate venc = ds.FieldByName(QStringLiteral("MOP_DTV"))->AsDate();
        ds.FieldByName(QStringLiteral("CalcDias"))->SetAsInteger(base.isValid() && venc.isValid() ? int(base.daysTo(venc)) : 0);
        const int fpa = ds.FieldByName(QStringLiteral("MOP_FPA"))->AsInteger();
        const Currency v = ds.FieldByName(QStringLiteral("MOP_VLR"))->AsCurrency().roundTo(2);
        // Each amount lands in one column at most: code 1 in Din, 2 in Chq, 3 in Crt and 4 to 8 in
        // Crd. Other codes, such as 9 or the negative ones, fill none of them, yet their amount
        // still counts in AgrTotal, which sums MOP_VLR directly.
        ds.FieldByName(QStringLiteral("Din"))->SetAsCurrency(fpa == 1 ? v : Currency());
        ds.FieldByName(QStringLiteral("Chq"))->SetAsCurrency(fpa == 2 ? v : Currency());
        ds.FieldByName(QStringLiteral("Crt"))->SetAsCurrency(fpa == 3 ? v : Currency());
        ds.FieldByName(QStringLiteral("Crd"))->SetAsCurrency(fpa >= 4 && fpa <= 8 ? v : Currency());
    };

    CDSDevolucao = new TClientDataSet(this);
    CDSDevolucao->SetName(QStringLiteral("CDSDevolucao"));
    CDSCheque = new TClientDataSet(this);
    CDSCheque->SetName(QStringLiteral("CDSCheque"));

    if (!db)
        return;
    // Cancelled items (MOI_SIT 'C') stay out of the grid and so out of the quantity total. A null
    // MOI_SIT does not pass the comparison in SQL either. The screen owns the provider; the
    // dataset receives a plain pointer, so the provider has to live as long as the dataset uses
    // it.
    m_dspItens = std::make_unique<TDataSetProvider>(
        *db, itensSQL(QStringLiteral("where MOI_MOV = :MOV and MOI_SIT <> 'C'")));
    m_dspItens->SetTableName(QStringLiteral("MOVIMENTOITENS"));
    CDSItens->SetProvider(m_dspItens.get());
    // The card operator and brand come from the installment, or from the sale when the installment
    // has none, and only for payment form 3. For the other forms both are null, so the ADC_NOM and
    // BAN_NOM lookups find no name. The aliases MOV_ADC and MOV_BAN are the key names defineCampos
    // uses.
    m_dspParcelas = std::make_unique<TDataSetProvider>(
        *db, QStringLiteral("select MOVIMENTOPARCELAS.*, "
                            "case when MOP_FPA = 3 then coalesce(MOP_ADC, MOV_ADC) end as MOV_ADC, "
                            "case when MOP_FPA = 3 then coalesce(MOP_BAN, MOV_BAN) end as MOV_BAN, CTA_NOM "
                            "from MOVIMENTOPARCELAS "
                            "join MOVIMENTO on MOV_COD = MOP_MOV "
                            "left outer join CONTA on CTA_COD = MOP_CTA "
                            "where MOP_MOV = :MOV order by MOP_NRO"));
    m_dspParcelas->SetTableName(QStringLiteral("MOVIMENTOPARCELAS"));
    CDSParcelas->SetProvider(m_dspParcelas.get());
    // Returned goods are found through the cash key of the sale (date, period and movement number)
    // among movements of motive 8, not through the sale's own code. SUBTOTAL is computed by the
    // database, so this dataset needs no calculated field and is opened without abreComCampos.
    // With the outer join, a return without items still yields one row, its item columns null.
    QString devolucao = QStringLiteral("select MOVIMENTOITENS.*, PRO_CCP, PRO_NOM");
    for (int i = 1; i <= 14; ++i)
        devolucao += QStringLiteral(", PRO_G%1").arg(i, 2, 10, QLatin1Char('0'));
    devolucao += QStringLiteral(", CAST(MOI_PRU * MOI_QTD AS NUMERIC(15,2)) AS SUBTOTAL, COR_NOM from MOVIMENTO "
                                "left outer join MOVIMENTOITENS on MOI_MOV = MOV_COD "
                                "left outer join PRODUTO on PRO_COD = MOI_PRO "
                                "left outer join COR on PRO_COR = COR_COD "
                                "where MOV_DTF = :DTF and MOV_PEF = :PEF and MOV_MCF = :MCF and MOV_MOT = 8");
    m_dspDevolucao = std::make_unique<TDataSetProvider>(*db, devolucao);
    CDSDevolucao->SetProvider(m_dspDevolucao.get());
    // Cheques hang on the same three-part cash key as the returns, so the parameter names are the
    // same in both queries.
    m_dspCheque = std::make_unique<TDataSetProvider>(
        *db, QStringLiteral("select * from CHEQUE where CHQ_DTA = :DTF and CHQ_PER = :PEF and CHQ_MCX = :MCF"));
    CDSCheque->SetProvider(m_dspCheque.get());
}

// Builds the whole interface in code and connects it. criaDatasets has to run first, because the
// edits and grids take the dataset pointers as they are made and the connections at the end need
// them too.
void TFrmPesVenda::monta()
{
    setObjectName(QStringLiteral("FrmPesVenda"));
    setWindowTitle(QStringLiteral("Vendas"));
    resize(900, 640);
    mSQLEntrada = PesVendaRules::SQLEntrada();
    criaDatasets();

    auto *raiz = new QVBoxLayout(TabCadastro);
    auto *cab = new QWidget(TabCadastro);
    cab->setObjectName(QStringLiteral("PnlCabecalho"));
    auto *lc = new QGridLayout(cab);
    int linha = 0, coluna = 0;
    // Places caption and widget pairs from left to right, four to a row. The fifth call therefore
    // starts row 1 at column 0, and the order of the calls below is the layout of the header.
    auto poe = [&](const QString &titulo, QWidget *w) {
        lc->addWidget(new QLabel(titulo, cab), linha, coluna * 2);
        lc->addWidget(w, linha, coluna * 2 + 1);
        if (++coluna == 4) {
            coluna = 0;
            ++linha;
        }
    };
    poe(QStringLiteral("Emissão"), editor(cab, CDSCadastro, "MOV_DTE"));
    poe(QStringLiteral("Nota fiscal"), editor(cab, CDSCadastro, "MOV_NTF"));
    poe(QStringLiteral("Cupom fiscal"), editor(cab, CDSCadastro, "MOV_ECF"));
    poe(QStringLiteral("Número"), editor(cab, CDSCadastro, "MOV_SEQ"));
    LblSituacao = new QLabel(cab);
    LblSituacao->setObjectName(QStringLiteral("LblSituacao"));
    poe(QStringLiteral("Situação"), LblSituacao);
    LblTipo = new QLabel(cab);
    LblTipo->setObjectName(QStringLiteral("LblTipo"));
    poe(QStringLiteral("Tipo"), LblTipo);
    poe(QStringLiteral("Caixa"), editor(cab, CDSCadastro, "MOV_DTF"));
    poe(QStringLiteral("Período"), editor(cab, CDSCadastro, "MOV_PEF"));
    poe(QStringLiteral("Movimento"), editor(cab, CDSCadastro, "MOV_MCF"));
    CBXTipoCliente = new QComboBox(cab);
    CBXTipoCliente->setObjectName(QStringLiteral("CBXTipoCliente"));
    CBXTipoCliente->addItems({QStringLiteral("CPF"), QStringLiteral("CNPJ")});
    CBXTipoCliente->setEnabled(false);
    poe(QStringLiteral("Tipo"), CBXTipoCliente);
    auto *inscricao = editor(cab, CDSCadastro, "MOV_INC");
    // FormCreate finds this edit by this name to learn whether it has the focus, so the two names
    // must stay equal; the same holds for DBEGuia.
    inscricao->setObjectName(QStringLiteral("DBEInscricao"));
    poe(QStringLiteral("Cliente"), inscricao);
    poe(QStringLiteral("Nome"), editor(cab, CDSCadastro, "COL_RAZ"));
    poe(QStringLiteral("Condição"), editor(cab, CDSCadastro, "CDP_NOM"));
    CBXFormaPagto = new QComboBox(cab);
    CBXFormaPagto->setObjectName(QStringLiteral("CBXFormaPagto"));
    CBXFormaPagto->setEnabled(false);
    poe(QStringLiteral("Forma"), CBXFormaPagto);
    poe(QStringLiteral("Vendedor"), editor(cab, CDSCadastro, "FUN_NOM"));
    poe(QStringLiteral("Canal de venda"), editor(cab, CDSCadastro, "CNV_DES"));
    auto *guia = editor(cab, CDSCadastro, "MOV_ING");
    guia->setObjectName(QStringLiteral("DBEGuia"));
    poe(QStringLiteral("Guia"), guia);
    poe(QStringLiteral("Nome do guia"), editor(cab, CDSCadastro, "GUI_RAZ"));
    poe(QStringLiteral("(=) Total"), editor(cab, CDSCadastro, "MOV_TOT"));
    poe(QStringLiteral("Total produtos"), editor(cab, CDSCadastro, "MOV_TTC"));
    poe(QStringLiteral("(+) Acréscimo"), editor(cab, CDSCadastro, "MOV_ACR"));
    poe(QStringLiteral("(-) Desconto"), editor(cab, CDSCadastro, "DESCONTOTOTAL"));
    LblQuantidade = new QLabel(cab);
    LblQuantidade->setObjectName(QStringLiteral("LblQuantidade"));
    poe(QStringLiteral("Quantidade"), LblQuantidade);
    poe(QStringLiteral("(+) Frete nota"), editor(cab, CDSCadastro, "MOV_VFR"));
    poe(QStringLiteral("(-) Cashback"), editor(cab, CDSCadastro, "MOV_CSB"));
    raiz->addWidget(cab);

    PagItens = new QTabWidget(TabCadastro);
    PagItens->setObjectName(QStringLiteral("PagItens"));
    TabProdutos = new QWidget;
    TabProdutos->setObjectName(QStringLiteral("TabProdutos"));
    TabOutras = new QWidget;
    TabOutras->setObjectName(QStringLiteral("TabOutras"));
    TabFatura = new QWidget;
    TabFatura->setObjectName(QStringLiteral("TabFatura"));
    TabDevolucao = new QWidget;
    TabDevolucao->setObjectName(QStringLiteral("TabDevolucao"));
    TabCheque = new QWidget;
    TabCheque->setObjectName(QStringLiteral("TabCheque"));
    PagItens->addTab(TabProdutos, QStringLiteral("Produtos"));
    PagItens->addTab(TabOutras, QStringLiteral("Outras Informações"));
    PagItens->addTab(TabFatura, QStringLiteral("Fatura"));
    PagItens->addTab(TabDevolucao, QStringLiteral("Devolução"));
    PagItens->addTab(TabCheque, QStringLiteral("Cheque"));
    raiz->addWidget(PagItens, 1);

    const QList<TColumn> colItens{{QStringLiteral("PRO_CCP"), QStringLiteral("Código"), 90},
                                  {QStringLiteral("PRO_NOM"), QStringLiteral("Descrição"), 240},
                                  {QStringLiteral("COR_NOM"), QStringLiteral("Cor"), 100},
                                  {QStringLiteral("MOI_QTD"), QStringLiteral("Quantidade"), 80},
                                  {QStringLiteral("MOI_PRU"), QStringLiteral("Preço"), 80},
                                  {QStringLiteral("SubTotal"), QStringLiteral("Sub-total"), 90}};
    auto *lp = new QVBoxLayout(TabProdutos);
    DBGItens = grade(TabProdutos, "DBGItens", CDSItens, colItens);
    // Row 0 holds the size captions and row 1 the quantities, one column for each of the fourteen
    // size slots of a product.
    GrdTamanhos = new QTableWidget(2, 14, TabProdutos);
    GrdTamanhos->setObjectName(QStringLiteral("GrdTamanhos"));
    GrdTamanhos->setMaximumHeight(70);
    GrdTamanhos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lp->addWidget(DBGItens, 1);
    lp->addWidget(GrdTamanhos);

    auto *lo = new QFormLayout(TabOutras);
    // The captions go through fromUtf8 because they are narrow literals with accented letters. The
    // two empty ones are the continuation lines of the remarks.
    for (const auto &[titulo, campo] : std::initializer_list<std::pair<const char *, const char *>>{
             {"% Desconto", "MOV_PDE"}, {"Desconto", "MOV_DES"}, {"% Acréscimo", "MOV_PAC"}, {"Acréscimo", "MOV_ACR"},
             {"Desconto especial", "MOV_DSP"}, {"Desconto adicional", "MOV_DAD"}, {"Transmissão", "MOV_DTT"},
             {"Observação", "MOV_OBS"}, {"", "MOV_OB2"}, {"", "MOV_OB3"}})
        lo->addRow(QString::fromUtf8(titulo), editor(TabOutras, CDSCadastro, campo));

    auto *lf = new QVBoxLayout(TabFatura);
    DBGParcelas = grade(TabFatura, "DBGParcelas", CDSParcelas,
                        {{QStringLiteral("MOP_NRO"), QStringLiteral("Parcela"), 50},
                         {QStringLiteral("MOP_DTV"), QStringLiteral("Vencimento"), 80},
                         {QStringLiteral("CalcDias"), QStringLiteral("Dias"), 40},
                         {QStringLiteral("FPA_NOM"), QStringLiteral("Forma"), 100},
                         {QStringLiteral("ADC_NOM"), QStringLiteral("Administradora"), 110},
                         {QStringLiteral("BAN_NOM"), QStringLiteral("Bandeira"), 100},
                         {QStringLiteral("CTA_NOM"), QStringLiteral("Conta"), 100},
                         {QStringLiteral("MOP_VLR"), QStringLiteral("Valor"), 80}});
    LblTotais = new QLabel(TabFatura);
    LblTotais->setObjectName(QStringLiteral("LblTotais"));
    LblTroco = new QLabel(TabFatura);
    LblTroco->setObjectName(QStringLiteral("LblTroco"));
    lf->addWidget(DBGParcelas, 1);
    lf->addWidget(LblTotais);
    lf->addWidget(LblTroco);

    auto *ld = new QVBoxLayout(TabDevolucao);
    // Takes the first five item columns and replaces the sixth: the sales grid shows the
    // calculated SubTotal, while the returns query delivers its own SUBTOTAL column.
    DBGDevolucao = grade(TabDevolucao, "DBGDevolucao", CDSDevolucao, colItens.mid(0, 5) + QList<TColumn>{
                             {QStringLiteral("SUBTOTAL"), QStringLiteral("Sub-total"), 90}});
    GrdTamanhosDevolucao = new QTableWidget(2, 14, TabDevolucao);
    GrdTamanhosDevolucao->setObjectName(QStringLiteral("GrdTamanhosDevolucao"));
    GrdTamanhosDevolucao->setMaximumHeight(70);
    GrdTamanhosDevolucao->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ld->addWidget(DBGDevolucao, 1);
    ld->addWidget(GrdTamanhosDevolucao);

    auto *lq = new QVBoxLayout(TabCheque);
    DBGCheque = grade(TabCheque, "DBGCheque", CDSCheque,
                      {{QStringLiteral("CHQ_DTV"), QStringLiteral("Vencimento"), 80},
                       {QStringLiteral("CHQ_BCO"), QStringLiteral("Banco"), 50},
                       {QStringLiteral("CHQ_AGE"), QStringLiteral("Agência"), 60},
                       {QStringLiteral("CHQ_CTA"), QStringLiteral("Conta"), 80},
                       {QStringLiteral("CHQ_NRO"), QStringLiteral("Número"), 70},
                       {QStringLiteral("CHQ_VLR"), QStringLiteral("Valor"), 80},
                       {QStringLiteral("CHQ_ETP"), QStringLiteral("Tipo"), 40},
                       {QStringLiteral("CHQ_EIN"), QStringLiteral("Documento"), 110},
                       {QStringLiteral("CHQ_ENO"), QStringLiteral("Emitente"), 180},
                       {QStringLiteral("CHQ_EIE"), QStringLiteral("Inscrição estadual"), 100},
                       {QStringLiteral("CHQ_DDD"), QStringLiteral("DDD"), 40},
                       {QStringLiteral("CHQ_FON"), QStringLiteral("Telefone"), 90}});
    lq->addWidget(DBGCheque, 1);

    auto *barra = new QHBoxLayout;
    barra->addStretch();
    BtnEstorna = new QPushButton(QStringLiteral("F8-Cancela"), TabCadastro);
    BtnEstorna->setObjectName(QStringLiteral("BtnEstorna"));
    BtnAutentica = new QPushButton(QStringLiteral("F11-Autentica"), TabCadastro);
    BtnAutentica->setObjectName(QStringLiteral("BtnAutentica"));
    BtnFecha = new QPushButton(QStringLiteral("Fecha"), TabCadastro);
    BtnFecha->setObjectName(QStringLiteral("BtnFecha"));
    // Without autoDefault, Enter pressed in another control of the dialog does not trigger one of
    // these buttons, which matters most for the cancel button.
    for (QPushButton *b : {BtnEstorna, BtnAutentica, BtnFecha}) {
        b->setAutoDefault(false);
        barra->addWidget(b);
    }
    raiz->addLayout(barra);
    // Both actions start disabled and are released only by HabilitaBotoes, once a sale is loaded
    // and the rules allow them.
    BtnEstorna->setEnabled(false);
    BtnAutentica->setEnabled(false);

    connect(BtnEstorna, &QPushButton::clicked, this, &TFrmPesVenda::BtnEstornaClick);
    connect(BtnAutentica, &QPushButton::clicked, this, &TFrmPesVenda::BtnAutenticaClick);
    connect(BtnFecha, &QPushButton::clicked, this, &QWidget::close);
    // activated fires only on a choice by the user, so the setCurrentIndex in DSCadastroDataChange
    // does not run the handler that clears the customer's document.
    connect(CBXTipoCliente, &QComboBox::activated, this, &TFrmPesVenda::CBXTipoClienteChange);
    connect(CDSCadastro, &TClientDataSet::stateChanged, this, [this] { HabilitaBotoes(); });
    connect(CDSCadastro, &TClientDataSet::dataSetChanged, this, [this] { HabilitaBotoes(); });
    // A change of the current sale reloads everything that depends on it, whereas the two
    // connections above only re-evaluate the buttons.
    connect(CDSCadastro, &TClientDataSet::currentChanged, this, [this] { DSCadastroDataChange(); });
    // The size panel follows the selected item row; the next connection does the same for the
    // returned items.
    connect(CDSItens, &TClientDataSet::currentChanged, this, [this] { mostraTamanhos(GrdTamanhos, *CDSItens); });
    connect(CDSDevolucao, &TClientDataSet::currentChanged, this,
            [this] { mostraTamanhos(GrdTamanhosDevolucao, *CDSDevolucao); });
    // While an item is being edited or inserted the tab bar is locked, so the user cannot leave
    // the tab in the middle of a change.
    connect(CDSItens, &TClientDataSet::stateChanged, this,
            [this](int s) { PagItens->tabBar()->setEnabled(s == dsBrowse || s == dsInactive); });
}

// Loads the lists, composes the select and prepares the fields before the base's FormCreate runs,
// then does what needs the finished fields. The card lists must be filled before the installments
// open, since their lookup fields read names from them.
void TFrmPesVenda::FormCreate()
{
    PagItens->setCurrentWidget(TabProdutos);
    {
        // Clearing first keeps a repeated run from doubling the entries. The code is stored as
        // item data because DSCadastroDataChange selects the entry by code and not by its text.
        CBXFormaPagto->clear();
        TSQLQuery q(m_dm.Conexao());
        q.SetCommandText(QStringLiteral("select * from FORMAPAGTO order by FPA_COD "));
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            CBXFormaPagto->addItem(q.FieldByName(QStringLiteral("FPA_COD"))->AsString() + QStringLiteral(" - ")
                                       + q.FieldByName(QStringLiteral("FPA_NOM"))->AsString().trimmed(),
                                   q.FieldByName(QStringLiteral("FPA_COD"))->AsInteger());
        const struct { TClientDataSet *ds; const char *sql; } listas[] = {
            {CDSAdministradora, "select ADC_COD, ADC_NOM from ADMINISTRADORACARTAO order by ADC_COD "},
            {CDSBandeira, "select BDC_COD, BDC_NOM from BANDEIRACARTAO order by BDC_COD "}};
        for (const auto &l : listas) {
            TSQLQuery lq(m_dm.Conexao());
            lq.SetCommandText(QLatin1String(l.sql));
            lq.Open();
            l.ds->EmptyDataSet();
            for (lq.First(); !lq.Eof(); lq.Next())
                l.ds->AppendRecord(QVariantList{lq.Fields(0)->Value(), QVariant(lq.Fields(1)->AsString().trimmed())});
        }
        // The number of decimals for quantities, held between 0 and 8 whatever the property
        // contains, because it is used as a count of zeros in a display format and as a precision.
        m_casasQtd = std::clamp(Propriedades(m_dm.QryPropriedade()).inteiro(QStringLiteral("PRS_CDQ")), 0, 8);
    }
    const bool destaca = propriedade("PRS_GSCL") == QLatin1String("S");
    for (TDBGrid *g : {DBGItens, DBGParcelas, DBGDevolucao, DBGCheque})
        g->setItemDelegate(NovoDelegateLinhaAtual(g, destaca));
    // The where text is joined directly to the select, so it has to bring its own separating blank
    // and keyword unless the select already ends with them.
    SQLCadastro = mSQLEntrada + mWhereOrigem;
    // The pdvCampos flag on the dataset keeps the calculated field from being added twice. The
    // open and close pair only serves to create the fields; if the open fails, defineCampos is not
    // reached and the flag stays unset.
    if (DspCadastro && !CDSCadastro->property("pdvCampos").toBool()) {
        // The select makes the fields; the calculated one is added to them. Errors are the base's to show.
        DspCadastro->SetSQL(SQLCadastro);
        try {
            CDSCadastro->Open();
            CDSCadastro->Close();
            defineCampos(CDSCadastro);
        } catch (const EDatabaseError &) {
            // The base screen shows the error when it opens the list.
        } catch (const FbError &) {
            // The base screen shows the error when it opens the list.
        }
    }
    TFrmCadastro::FormCreate();
    // The document columns show the formatted number except while their edit is being typed in.
    for (const auto &[campo, tipo, nome] : {std::tuple{"MOV_INC", "MOV_TPC", "DBEInscricao"},
                                            std::tuple{"MOV_ING", "MOV_TPG", "DBEGuia"}}) {
        const QString fTipo = QLatin1String(tipo), fEdit = QLatin1String(nome), fCampo = QLatin1String(campo);
        auto *edit = findChild<QWidget *>(fEdit);
        TField *doc = CDSCadastro->FindField(fCampo);
        // The field is missing when the select could not be opened above; the column then simply
        // keeps no special display text.
        if (!doc)
            continue;
        // The type and edit are captured by value because they are locals of this loop pass, while
        // the type field is looked up at each call so that it belongs to the current record. While
        // the edit has the focus the bare number is returned, so typing is not disturbed by
        // punctuation; without a type field the number also stays bare.
        doc->OnGetText = [this, fTipo, edit](const TField &f, bool) {
            const QString v = f.AsString().trimmed();
            if (edit && edit->hasFocus())
                return v;
            const TField *t = CDSCadastro->FindField(fTipo);
            return t ? FormataCPFCNPJ(t->AsString().trimmed(), v) : v;
        };
    }
    PagPrincipal->setCurrentWidget(TabCadastro);
    // Fills the screen for the record that is already current; it has no effect unless the list is
    // open in browse state.
    DSCadastroDataChange();
}

// Adds the calculated, lookup and aggregate fields to a dataset whose ordinary fields already
// exist. The dataset must be closed, as both callers ensure, and the flag set here is what stops
// them from calling it a second time.
void TFrmPesVenda::defineCampos(TClientDataSet *ds)
{
    ds->setProperty("pdvCampos", true);
    if (ds == CDSCadastro) {
        CDSCadastro->AddCalcField(QStringLiteral("DESCONTOTOTAL"), ftCurrency);
    } else if (ds == CDSItens) {
        CDSItens->AddCalcField(QStringLiteral("SubTotal"), ftCurrency);
        // AgrQtd supplies the quantity label in DSCadastroDataChange.
        CDSItens->AddAggregate(QStringLiteral("AgrQtd"), QStringLiteral("sum(MOI_QTD)"));
    } else if (ds == CDSParcelas) {
        CDSParcelas->AddLookupField(QStringLiteral("FPA_NOM"), ftString, 30, QStringLiteral("MOP_FPA"), CDSFormaPagto,
                                    QStringLiteral("FPA_COD"), QStringLiteral("FPA_NOM"));
        CDSParcelas->AddLookupField(QStringLiteral("ADC_NOM"), ftString, 60, QStringLiteral("MOV_ADC"), CDSAdministradora,
                                    QStringLiteral("ADC_COD"), QStringLiteral("ADC_NOM"));
        CDSParcelas->AddLookupField(QStringLiteral("BAN_NOM"), ftString, 60, QStringLiteral("MOV_BAN"), CDSBandeira,
                                    QStringLiteral("BDC_COD"), QStringLiteral("BDC_NOM"));
        CDSParcelas->AddCalcField(QStringLiteral("CalcDias"), ftInteger);
        for (const char *c : {"Din", "Chq", "Crt", "Crd"})
            CDSParcelas->AddCalcField(QLatin1String(c), ftCurrency);
        // Each text is the aggregate's name and the column it sums, split at the colon:
        // "AgrDin:Din" becomes AgrDin with sum(Din). The names all begin with "Agr", which
        // DSCadastroDataChange cuts off to make the captions.
        for (const char *a : {"AgrTotal:MOP_VLR", "AgrDin:Din", "AgrChq:Chq", "AgrCrt:Crt", "AgrCrd:Crd"}) {
            const QStringList p = QString::fromLatin1(a).split(QLatin1Char(':'));
            CDSParcelas->AddAggregate(p[0], QStringLiteral("sum(%1)").arg(p[1]));
        }
    }
}

// Opens a detail dataset, adding its extra fields the first time. That first time takes two
// openings, one to create the fields and one with the extra fields in place; later calls stop
// after the first. Parameters must be set before the call.
void TFrmPesVenda::abreComCampos(TClientDataSet *ds)
{
    ds->Open();
    if (ds->property("pdvCampos").toBool())
        return;
    // The provider makes the fields only for a dataset that has none.
    ds->Close();
    defineCampos(ds);
    ds->Open();
}

// Reopens items and installments for the current sale. Closing them and zeroing the change come
// before the test for a sale, so an empty list leaves no rows or change of the previous sale
// behind.
void TFrmPesVenda::abreDetalhes()
{
    m_troco = Currency();
    for (TClientDataSet *ds : {CDSItens, CDSParcelas})
        ds->Close();
    if (!CDSCadastro->Active() || CDSCadastro->IsEmpty())
        return;
    const QVariant mov = CDSCadastro->FieldByName(QStringLiteral("MOV_COD"))->Value();
    for (TClientDataSet *ds : {CDSItens, CDSParcelas}) {
        ds->SetParam(QStringLiteral("MOV"), mov);
        abreComCampos(ds);
    }
    // Mask and format can be set only now, because the fields exist only after the opening. With
    // three decimals the quantity format becomes ",0.000".
    if (TField *ccp = CDSItens->FindField(QStringLiteral("PRO_CCP")))
        ccp->SetEditMask(GetMascaraProduto(Propriedades(m_dm.QryPropriedade())));
    if (TField *qtd = CDSItens->FindField(QStringLiteral("MOI_QTD")))
        qtd->SetDisplayFormat(QStringLiteral(",0.") + QString(m_casasQtd, QLatin1Char('0')));
    // The change is what the installments add up to less the sale's total: 150.00 paid on 135.50
    // gives 14.50. It is negative when they add up to less, and stays zero for a sale without
    // installments. BtnAutenticaClick passes the same value on.
    if (!CDSParcelas->IsEmpty())
        m_troco = dinheiro(CDSParcelas->AggregateValue(QStringLiteral("AgrTotal")))
            - CDSCadastro->FieldByName(QStringLiteral("MOV_TOT"))->AsCurrency();
}

// Refreshes everything shown for the current sale. It acts only in browse state, so an edit in
// progress does not reopen the details. abreDetalhes must come first, since the quantity, the
// totals and the change are all read from what it loads.
void TFrmPesVenda::DSCadastroDataChange()
{
    if (!CDSCadastro->Active() || CDSCadastro->State() != dsBrowse)
        return;
    abreDetalhes();
    const bool vazio = CDSCadastro->IsEmpty();
    auto f = [this](const char *n) { return CDSCadastro->FieldByName(QLatin1String(n)); };
    // An unknown situation letter gives -1 from indexOf, which rotulo turns into an empty label.
    LblSituacao->setText(vazio ? QString() : rotulo(kNomesSituacao, kSituacoes.indexOf(f("MOV_SIT")->AsString().trimmed()), 0));
    LblTipo->setText(vazio ? QString() : rotulo(kMotivos, f("MOV_MOT")->AsInteger(), 1));
    // With no items the sum is null and shows as zero. The text follows Brazilian notation: 12.5
    // with two decimals reads "12,50".
    const QVariant qtd = CDSItens->Active() ? CDSItens->AggregateValue(QStringLiteral("AgrQtd")) : QVariant();
    LblQuantidade->setText(QLocale(QLocale::Portuguese, QLocale::Brazil)
                               .toString(dinheiro(qtd).toDouble(), 'f', m_casasQtd));
    LblTroco->setText(QStringLiteral("Troco: ") + m_troco.toPlainString());
    if (CDSParcelas->Active() && !CDSParcelas->IsEmpty()) {
        QStringList t;
        // mid(3) drops "Agr", so AgrDin shows as "Din: " and its sum. The four groups may add up
        // to less than Total, because some payment codes belong to none of them.
        for (const char *a : {"AgrTotal", "AgrDin", "AgrChq", "AgrCrt", "AgrCrd"})
            t << QString::fromLatin1(a).mid(3) + QStringLiteral(": ")
                    + dinheiro(CDSParcelas->AggregateValue(QLatin1String(a))).toPlainString();
        LblTotais->setText(t.join(QStringLiteral("   ")));
    } else {
        LblTotais->clear();
    }
    if (!vazio) {
        const int fpa = f("MOV_FPA")->AsInteger();
        // A code that is not in the list gives index -1, which leaves the combo without a
        // selection instead of showing the previous sale's form.
        CBXFormaPagto->setCurrentIndex(CBXFormaPagto->findData(fpa));
        const QString tpc = f("MOV_TPC")->AsString().trimmed();
        // The company type is accepted both as "J" and as "CNPJ", the value CBXTipoClienteChange
        // writes; any other content, an empty one included, shows CPF.
        CBXTipoCliente->setCurrentIndex(tpc == QLatin1String("J") || tpc == QLatin1String("CNPJ") ? 1 : 0);
    }
    carregaDevolucao();
    carregaCheques();
    mostraTamanhos(GrdTamanhos, *CDSItens);
    HabilitaBotoes();
}

// Loads the returned goods only when the sale has a positive MOV_DEV and a valid cash date, and
// shows the tab only then. Closing first means that the rows of another sale cannot remain, and
// the size panel is refreshed even when nothing was loaded, so that it empties and hides.
void TFrmPesVenda::carregaDevolucao()
{
    CDSDevolucao->Close();
    bool mostra = false;
    if (CDSCadastro->Active() && !CDSCadastro->IsEmpty()) {
        const QDate dtf = CDSCadastro->FieldByName(QStringLiteral("MOV_DTF"))->AsDate();
        mostra = CDSCadastro->FieldByName(QStringLiteral("MOV_DEV"))->AsCurrency() > Currency() && dtf.isValid();
        if (mostra && CDSDevolucao->Provider()) {
            CDSDevolucao->SetParam(QStringLiteral("DTF"), dtf);
            CDSDevolucao->SetParam(QStringLiteral("PEF"), CDSCadastro->FieldByName(QStringLiteral("MOV_PEF"))->Value());
            CDSDevolucao->SetParam(QStringLiteral("MCF"), CDSCadastro->FieldByName(QStringLiteral("MOV_MCF"))->Value());
            CDSDevolucao->Open();
            if (TField *ccp = CDSDevolucao->FindField(QStringLiteral("PRO_CCP")))
                ccp->SetEditMask(GetMascaraProduto(Propriedades(m_dm.QryPropriedade())));
        }
    }
    PagItens->setTabVisible(PagItens->indexOf(TabDevolucao), mostra);
    mostraTamanhos(GrdTamanhosDevolucao, *CDSDevolucao);
}

// Follows the pattern of carregaDevolucao: the cheque tab appears only for payment form 2 with a
// valid cash date, and otherwise the dataset stays closed and the tab hidden.
void TFrmPesVenda::carregaCheques()
{
    CDSCheque->Close();
    bool mostra = false;
    if (CDSCadastro->Active() && !CDSCadastro->IsEmpty()) {
        const QDate dtf = CDSCadastro->FieldByName(QStringLiteral("MOV_DTF"))->AsDate();
        mostra = CDSCadastro->State() == dsBrowse && CDSCadastro->FieldByName(QStringLiteral("MOV_FPA"))->AsInteger() == 2
            && dtf.isValid();
        if (mostra && CDSCheque->Provider()) {
            CDSCheque->SetParam(QStringLiteral("DTF"), dtf);
            CDSCheque->SetParam(QStringLiteral("PEF"), CDSCadastro->FieldByName(QStringLiteral("MOV_PEF"))->Value());
            CDSCheque->SetParam(QStringLiteral("MCF"), CDSCadastro->FieldByName(QStringLiteral("MOV_MCF"))->Value());
            CDSCheque->Open();
        }
    }
    PagItens->setTabVisible(PagItens->indexOf(TabCheque), mostra);
}

// Fills a size panel from the current item row. Clearing comes first so that a closed or empty
// dataset leaves no old sizes.
void TFrmPesVenda::mostraTamanhos(QTableWidget *g, TClientDataSet &itens)
{
    g->clearContents();
    const bool temItem = itens.Active() && !itens.IsEmpty();
    // A returned item without a size grid shows no size panel.
    const bool mostra = temItem && (&itens != CDSDevolucao || itens.FieldByName(QStringLiteral("MOI_GRD"))->AsInteger() > 0);
    // The dataset's address tells which panel is meant: the sales panel stays visible even when
    // empty, while the returns panel hides when it has nothing to show.
    g->setVisible(&itens == CDSDevolucao ? mostra : true);
    if (!mostra)
        return;
    // The two-digit number links caption and quantity: 3 becomes "03", reads PRO_G03 and MOI_Q03
    // and fills column 2. A missing field or a null quantity leaves the cell blank. The table
    // takes ownership of the items.
    for (int i = 1; i <= 14; ++i) {
        const QString n = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        const TField *tam = itens.FindField(QStringLiteral("PRO_G") + n);
        const TField *qtd = itens.FindField(QStringLiteral("MOI_Q") + n);
        g->setItem(0, i - 1, new QTableWidgetItem(tam ? tam->AsString().trimmed() : QString()));
        g->setItem(1, i - 1, new QTableWidgetItem(qtd && !qtd->IsNull() ? qtd->DisplayText() : QString()));
    }
}

// Gathers the state of the screen and the sale into PesVendaEstado and lets PesVendaRules decide
// on the two buttons, so their conditions are kept there and not in this class. The test of the
// button covers a call made before monta has created it.
void TFrmPesVenda::HabilitaBotoes()
{
    if (!BtnEstorna)
        return;
    PesVendaEstado e;
    const int estado = CDSCadastro->State();
    e.navegando = estado == dsBrowse;
    e.temWhere = !mWhereOrigem.isEmpty();
    e.parametro = Parametro;
    e.parametro2 = Parametro2;
    e.retorna = Retorna;
    e.prsBev = propriedade("PRS_BEV");
    e.prsUtds = propriedade("PRS_UTDS");
    const bool temVenda = CDSCadastro->Active() && !CDSCadastro->IsEmpty();
    if (temVenda) {
        auto f = [this](const char *n) { return CDSCadastro->FindField(QLatin1String(n)); };
        // The motive and the situation must be in the select. The other three columns may be
        // absent and then count as zero or empty.
        e.mot = f("MOV_MOT")->AsInteger();
        e.sit = f("MOV_SIT")->AsString().trimmed();
        e.ecf = f("MOV_ECF") ? f("MOV_ECF")->AsInteger() : 0;
        e.fpa = f("MOV_FPA") ? f("MOV_FPA")->AsInteger() : 0;
        e.att = f("MOV_ATT") ? f("MOV_ATT")->AsString().trimmed() : QString();
    }
    // The base hides and disables the record page of a where-origin screen while browsing; here
    // that page is the look-up itself.
    TabCadastro->setEnabled(true);
    PagPrincipal->tabBar()->setVisible(false);
    PagPrincipal->setTabVisible(PagPrincipal->indexOf(TabCadastro), true);
    PagPrincipal->setCurrentWidget(TabCadastro);
    // Without a loaded sale both buttons stay off whatever the rules answer, because the sale
    // fields of e then hold only their initial values.
    BtnEstorna->setEnabled(temVenda && PesVendaRules::HabilitaCancela(e));
    BtnAutentica->setEnabled(temVenda && PesVendaRules::HabilitaAutentica(e));
    // The tab with the other details can be opened only while the sale is being edited or
    // inserted.
    PagItens->setTabEnabled(PagItens->indexOf(TabOutras), estado == dsEdit || estado == dsInsert);
}

// F8 and F11 without modifiers act as the cancel and authenticate buttons. The key is consumed
// even if the button is disabled, so the base does not see it; other keys go on to the base.
void TFrmPesVenda::FormKeyDown(QKeyEvent *event)
{
    if (event->modifiers() == Qt::NoModifier && (event->key() == Qt::Key_F8 || event->key() == Qt::Key_F11)) {
        QPushButton *b = event->key() == Qt::Key_F8 ? BtnEstorna : BtnAutentica;
        event->accept();
        // The focus moves before the click, so the control being used loses it first, as it would
        // with the mouse.
        b->setFocus();
        if (b->isEnabled() && b->isVisible())
            b->click();
        return;
    }
    TFrmCadastro::FormKeyDown(event);
}

// Asks PesVendaRules whether the sale, identified by cash date, period, movement and issue date,
// may be cancelled, and closes with 1 if so. The reversal itself is not done here: Executa calls
// EstornaVenda after the dialog ends, which sends the reason held in mMotivoCancel.
void TFrmPesVenda::BtnEstornaClick()
{
    if (!CDSCadastro->Active() || CDSCadastro->IsEmpty())
        return;
    auto f = [this](const char *n) { return CDSCadastro->FieldByName(QLatin1String(n)); };
    const PesVendaChave chave{f("MOV_DTF")->AsDate(), f("MOV_PEF")->AsInteger(), f("MOV_MCF")->AsInteger(),
                              f("MOV_DTE")->AsDate()};
    if (PesVendaRules(m_dm.Conexao()).Estorna(chave, propriedade("PRS_BEV"), m_servicos, &mMotivoCancel))
        done(1);
}

void TFrmPesVenda::BtnAutenticaClick()
{
    if (!CDSCadastro->Active() || CDSCadastro->IsEmpty())
        return;
    auto f = [this](const char *n) { return CDSCadastro->FieldByName(QLatin1String(n)); };
    // Repeats the main conditions at the moment of the click: the PRS_UTDS mode "3", a payment
    // form below 4 and a total above zero. A sale of 0.00 or one paid by form 4 is left alone
    // without a message.
    if (propriedade("PRS_UTDS") != QLatin1String("3") || f("MOV_FPA")->AsInteger() >= 4
        || !(f("MOV_TOT")->AsCurrency() > Currency()))
        return;
    // The sale is sent first, and only a non-empty answer is written to it; an empty one leaves
    // record and screen unchanged.
    const QString autenticacao =
        MontaVendaIbasi(*CDSCadastro, *CDSParcelas, m_dm.Conexao(), m_troco).EnviaVenda(m_servicos.clienteShopping());
    if (autenticacao.isEmpty())
        return;
    CDSCadastro->Edit();
    f("MOV_ATT")->SetAsString(autenticacao);
    CDSCadastro->Post();
    // ApplyUpdates returns the number of failed records. On failure the pending change is
    // discarded, so the dataset does not keep an authentication the database lacks, and the screen
    // stays open instead of closing with 2.
    if (CDSCadastro->ApplyUpdates(0) > 0) {
        CDSCadastro->CancelUpdates();
        HabilitaBotoes();
        return;
    }
    done(2);
}

// Switches the customer's document between CPF, with 11 digits, and CNPJ, with 14, and does
// nothing outside an edit or insert. The old number is cleared because it cannot fit the new mask.
void TFrmPesVenda::CBXTipoClienteChange(int index)
{
    const int estado = CDSCadastro->State();
    if (estado != dsEdit && estado != dsInsert)
        return;
    const bool cpf = index == 0;
    CDSCadastro->FieldByName(QStringLiteral("MOV_TPC"))->SetAsString(cpf ? QStringLiteral("CPF") : QStringLiteral("CNPJ"));
    TField *inc = CDSCadastro->FieldByName(QStringLiteral("MOV_INC"));
    inc->Clear();
    inc->SetEditMask(cpf ? QStringLiteral("999.999.999-99;0; ") : QStringLiteral("99.999.999/9999-99;0; "));
}

// Sends the reversal of the current sale to the service, with the reason and employee kept in the
// screen. It returns false if no sale is loaded and otherwise the service's answer. The dataset
// must still be open on the sale, so it has to run before the screen is destroyed.
bool TFrmPesVenda::EstornaVenda()
{
    if (!CDSCadastro->Active() || CDSCadastro->IsEmpty())
        return false;
    PesVendaEstorno e;
    e.movCod = CDSCadastro->FieldByName(QStringLiteral("MOV_COD"))->AsInteger();
    e.tpc = CDSCadastro->FieldByName(QStringLiteral("MOV_TPC"))->AsString().trimmed();
    e.inc = CDSCadastro->FieldByName(QStringLiteral("MOV_INC"))->AsString().trimmed();
    e.motivo = mMotivoCancel;
    e.funcionario = mFuncionario;
    return m_servicos.estornaVenda(e);
}

// Runs the screen modally and returns its result code. The employee is set before the dialog opens
// so that a reversal carries it. EstornaVenda runs while tela is still in scope, and its answer
// does not change the returned code.
int TFrmPesVenda::Executa(QWidget *owner, TFrmDM &dm, Servicos &servicos, const QString &whereOrigem,
                          const QString &parametro, const QString &parametro2, bool retorna, int funcionario)
{
    TFrmPesVenda tela(owner, dm, servicos, whereOrigem, parametro, parametro2, retorna);
    tela.mFuncionario = funcionario;
    const int resultado = Messages::execModal(&tela);
    if (resultado == 1)
        tela.EstornaVenda();
    return resultado;
}

// Registers the factory that creates this screen by its class name, through the constructor
// without an origin where text. The lambda keeps references to dm and servicos, so both must
// outlive every use of the registered factory.
void RegistraTelaPesVenda(TFrmDM &dm, TFrmPesVenda::Servicos &servicos)
{
    TFormulario::RegistrarFabrica(QStringLiteral("TFrmPesVenda"), &TFrmPesVenda::staticMetaObject,
                                  [&dm, &servicos](QWidget *owner, TParametro *parametro) -> QWidget * {
                                      return new TFrmPesVenda(owner, dm, parametro, servicos);
                                  });
}
