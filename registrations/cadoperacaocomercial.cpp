/*
 * Edits commercial operations: their direction, kind, fiscal codes and the fiscal information kept
 * per state. monta binds the controls to CDSCadastro and links CDSInformacao to it as a detail,
 * and the datasets' signals then drive estados and carregaTiposOperacao, which keep buttons,
 * labels and the list of kinds in step. Leaving a code field looks the code up and, if it is not
 * found, opens a pick list, with m_procurando holding back the handlers meanwhile. BtnGravaClick
 * gathers the values, lets CadOperacaoComercialRules judge them and only then calls the base class
 * to save.
 */
#include <registrations/cadoperacaocomercial.h>

#include <core/clientdataset.h>
#include <core/datasetprovider.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/lookupsql.h>
#include <core/messages.h>
#include <core/sqlquery.h>
#include <framework/dbedit.h>
#include <framework/dbgrid.h>
#include <registrations/camposligados.h>
#include <registrations/fiscalcodes.h>
#include <registrations/tributacao_rules.h>

#include <QtGui/QKeyEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// Creates an editor bound to one column. The objectName matters beyond styling: BtnGravaClick
// finds the control to focus by that name.
TDBEdit *editorOpc(QWidget *pai, TClientDataSet *ds, const char *nome, const char *campo)
{
    auto *e = new TDBEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->SetDataSource(ds);
    e->SetDataField(QLatin1String(campo));
    return e;
}

// Turns the literal pairs into the stored value and the shown text for ComboLigado. The texts
// carry accents, so they are read as UTF-8.
QList<QPair<QString, QString>> itensOpc(std::initializer_list<std::pair<const char *, const char *>> l)
{
    QList<QPair<QString, QString>> r;
    for (const auto &[v, t] : l)
        r.append({QString::fromUtf8(v), QString::fromUtf8(t)});
    return r;
}

// The codes offered for PIS and for COFINS are the same, so both boxes use this list. The texts
// come from TributacaoRules and are not repeated here.
QList<QPair<QString, QString>> itensPisCofinsOpc()
{
    QList<QPair<QString, QString>> r;
    for (const char *c : {"04", "06", "07", "08", "09", "49", "71", "72", "73", "74", "98", "99"})
        r.append({QLatin1String(c), TributacaoRules::DescricaoPisCofins(QLatin1String(c))});
    return r;
}

// The handlers test this before writing to a field, because leaving a control also happens while
// the record is only being browsed.
bool opcEditando(const TClientDataSet &ds) { return ds.State() == dsEdit || ds.State() == dsInsert; }

// A tick that hands the tax to the product's tax table closes the operation's own code.
QCheckBox *caixaImposto(QWidget *pai, TClientDataSet *ds, const char *nome, const char *campo, const char *texto,
                        std::initializer_list<QWidget *> fechados)
{
    QCheckBox *c = CaixaLigada(pai, ds, QLatin1String(nome), QLatin1String(campo), QString::fromUtf8(texto));
    // The list is copied because the array behind an initializer_list ends with the call, while
    // the lambda below lives as long as the tick box.
    const QList<QWidget *> lista(fechados);
    auto aplica = [c, lista] {
        for (QWidget *w : lista)
            w->setEnabled(!c->isChecked());
    };
    // toggled fires only on a change, so the state for a record whose tick equals the previous one
    // is not set here; estados repeats the rule for each box.
    QObject::connect(c, &QCheckBox::toggled, c, aplica);
    return c;
}

} // namespace

TFrmCadOperacaoComercial::TFrmCadOperacaoComercial(QWidget *aOwner, TFrmDM &dm, TParametro *parametro)
    : TFrmCadastro(aOwner, &dm, parametro), m_dm(dm)
{
    monta();
    CriaTela();
}

// parametro goes to the base class, and FormCreate later hands Parametro to SQLLista to choose the
// list. As in the other constructor, monta must finish before CriaTela.
TFrmCadOperacaoComercial::TFrmCadOperacaoComercial(QWidget *aOwner, TFrmDM &dm, bool modal, const QString &parametro)
    : TFrmCadastro(aOwner, &dm, modal, parametro), m_dm(dm)
{
    monta();
    CriaTela();
}

// The detail is released from its master first, so it no longer follows CDSCadastro while the form
// and its datasets are being destroyed.
TFrmCadOperacaoComercial::~TFrmCadOperacaoComercial()
{
    if (CDSInformacao)
        CDSInformacao->SetMasterSource(nullptr, {}, {});
}

// Builds the heading and the three pages, then connects the datasets. Some controls are created
// well before they are placed, because a tick box needs the boxes it closes to exist already.
void TFrmCadOperacaoComercial::monta()
{
    setObjectName(QStringLiteral("FrmCadOperacaoComercial"));
    setWindowTitle(QString::fromUtf8("Operações comerciais"));
    resize(980, 640);
    if (DspCadastro)
        DspCadastro->SetTableName(QStringLiteral("OPERACAOCOMERCIAL"));

    auto *raiz = new QVBoxLayout(TabCadastro);
    PnlCabecalho = new QWidget(TabCadastro);
    PnlCabecalho->setObjectName(QStringLiteral("PnlCabecalho"));
    auto *cab = new QHBoxLayout(PnlCabecalho);
    CbSituacao = ComboLigado(PnlCabecalho, CDSCadastro, QStringLiteral("CbSituacao"), QStringLiteral("OPC_SIT"),
                             itensOpc({{"E", "Entrada"}, {"S", "Saída"}}));
    cab->addWidget(new QLabel(QString::fromUtf8("Situação"), PnlCabecalho));
    cab->addWidget(CbSituacao);
    DBECodigo = editorOpc(PnlCabecalho, CDSCadastro, "DBECodigo", "OPC_COD");
    DBECodigo->setMaxLength(4);
    cab->addWidget(new QLabel(QString::fromUtf8("Código"), PnlCabecalho));
    cab->addWidget(DBECodigo);
    DBEDescricao = editorOpc(PnlCabecalho, CDSCadastro, "DBEDescricao", "OPC_NOM");
    DBEDescricao->setMaxLength(50);
    cab->addWidget(new QLabel(QString::fromUtf8("Descrição"), PnlCabecalho));
    cab->addWidget(DBEDescricao, 1);
    // setText does not emit textEdited, so the signal is sent again by hand and its listeners
    // receive the capitals. That second pass enters this lambda too and stops there, as the text
    // already equals its upper-case form: "venda" becomes "VENDA" in one extra round.
    connect(DBEDescricao, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (t != t.toUpper())
            DBEDescricao->setText(t.toUpper()), emit DBEDescricao->textEdited(DBEDescricao->text());
    });
    // This box is not bound to a column. carregaTiposOperacao fills and positions it from OPC_MOT,
    // and the activated handler below writes the user's choice back.
    CbTipo = new QComboBox(PnlCabecalho);
    CbTipo->setObjectName(QStringLiteral("CbTipo"));
    cab->addWidget(new QLabel(QStringLiteral("Tipo"), PnlCabecalho));
    cab->addWidget(CbTipo, 1);
    raiz->addWidget(PnlCabecalho);

    PagOperacao = new QTabWidget(TabCadastro);
    PagOperacao->setObjectName(QStringLiteral("PagOperacao"));
    raiz->addWidget(PagOperacao, 1);

    TabNotaFiscal = new QWidget(PagOperacao);
    TabNotaFiscal->setObjectName(QStringLiteral("TabNotaFiscal"));
    PagOperacao->addTab(TabNotaFiscal, QStringLiteral("Nota fiscal"));
    auto *nf = new QFormLayout(TabNotaFiscal);
    // Adds one CFOP row and stores the editor and label in the members passed by reference. The
    // signal handler captures only the destination, by value, because the lambda's own parameters
    // are gone when it runs.
    auto linhaCfop = [this, nf](const char *nome, const char *campo, const char *rotulo, TDBEdit *&edit, QLabel *&lbl, DestinoCfop d) {
        edit = editorOpc(TabNotaFiscal, CDSCadastro, nome, campo);
        edit->setMaxLength(4);
        lbl = new QLabel(TabNotaFiscal);
        // The label's name replaces the first three characters of the editor's: "DBECfopFora"
        // gives "LblCfopFora".
        lbl->setObjectName(QStringLiteral("Lbl") + QLatin1String(nome).mid(3));
        auto *h = new QHBoxLayout;
        h->addWidget(edit);
        h->addWidget(lbl, 1);
        nf->addRow(QString::fromUtf8(rotulo), h);
        connect(edit, &QLineEdit::editingFinished, this, [this, d] { cfopDeixado(d); });
    };
    linhaCfop("DBECfop", "OPC_CFO", "Operação interna", DBECfop, LblCfop, DestinoCfop::Interno);
    linhaCfop("DBECfopFora", "OPC_CFF", "Interestadual", DBECfopFora, LblCfopFora, DestinoCfop::Interestadual);
    linhaCfop("DBECfopExterior", "OPC_CFX", "Exterior", DBECfopExterior, LblCfopExterior, DestinoCfop::Exterior);
    CbCst = ComboLigado(TabNotaFiscal, CDSCadastro, QStringLiteral("CbCst"), QStringLiteral("OPC_CST"),
                        itensOpc({{"40", "40 - Isenta"}, {"41", "41 - Não tributada"}, {"50", "50 - Suspensão"},
                                  {"51", "51 - Diferimento"}, {"90", "90 - Outras"}}));
    CbCsosn = ComboLigado(TabNotaFiscal, CDSCadastro, QStringLiteral("CbCsosn"), QStringLiteral("OPC_CSO"),
                          itensOpc({{"101", "101-Tributada pelo Simples Nacional com permissão de crédito"},
                                    {"102", "102-Tributada pelo Simples Nacional sem permissão de crédito"},
                                    {"103", "103-Isenção do ICMS no Simples Nacional para faixa de receita bruta"},
                                    {"300", "300-Imune"},
                                    {"400", "400-Não tributada pelo Simples Nacional"},
                                    {"500", "500-ICMS cobrado anteriormente por substituição tributária (substituído) ou por antecipação"},
                                    {"900", "900-Outros"}}));
    // CbCst and CbCsosn are passed as pointers, so they must be created before this line even
    // though the tick is placed above them on the form. One tick closes both.
    ChkIcms = caixaImposto(TabNotaFiscal, CDSCadastro, "ChkIcms", "OPC_ICM", "ICMS", {CbCst, CbCsosn});
    nf->addRow(ChkIcms);
    nf->addRow(QStringLiteral("CST"), CbCst);
    nf->addRow(QStringLiteral("CSOSN"), CbCsosn);
    CbPis = ComboLigado(TabNotaFiscal, CDSCadastro, QStringLiteral("CbPis"), QStringLiteral("OPC_STP"), itensPisCofinsOpc());
    // The box comes before its tick for the same reason as with ICMS; COFINS and IPI below follow
    // the same order.
    ChkPis = caixaImposto(TabNotaFiscal, CDSCadastro, "ChkPis", "OPC_PIT", "PIS", {CbPis});
    nf->addRow(ChkPis, CbPis);
    CbCofins = ComboLigado(TabNotaFiscal, CDSCadastro, QStringLiteral("CbCofins"), QStringLiteral("OPC_STC"), itensPisCofinsOpc());
    ChkCofins = caixaImposto(TabNotaFiscal, CDSCadastro, "ChkCofins", "OPC_CFT", "COFINS", {CbCofins});
    nf->addRow(ChkCofins, CbCofins);
    CbIpi = ComboLigado(TabNotaFiscal, CDSCadastro, QStringLiteral("CbIpi"), QStringLiteral("OPC_STI"),
                        itensOpc({{"", ""}, {"01", "01-Entrada tributada com alíquota zero"}, {"02", "02-Entrada isenta"},
                                  {"03", "03-Entrada não-tributada"}, {"04", "04-Entrada imune"}, {"05", "05-Entrada com suspensão"},
                                  {"49", "49-Outras entradas"}, {"51", "51-Saída tributada com alíquota zero"},
                                  {"52", "52-Saída isenta"}, {"53", "53-Saída não-tributada"}, {"54", "54-Saída imune"},
                                  {"55", "55-Saída com suspensão"}, {"99", "99-Outras saídas"}}));
    ChkIpi = caixaImposto(TabNotaFiscal, CDSCadastro, "ChkIpi", "OPC_IPI", "IPI", {CbIpi});
    nf->addRow(ChkIpi, CbIpi);
    DBEEnquadramento = editorOpc(TabNotaFiscal, CDSCadastro, "DBEEnquadramento", "OPC_EIPI");
    DBEEnquadramento->setMaxLength(3);
    nf->addRow(QStringLiteral("Enquadramento IPI"), DBEEnquadramento);
    CbDeduz = ComboLigado(TabNotaFiscal, CDSCadastro, QStringLiteral("CbDeduz"), QStringLiteral("OPC_DIB"),
                          itensOpc({{"T", "Conforme tributação produto"}, {"S", "Sim"}, {"N", "Não"}}));
    nf->addRow(QStringLiteral("Deduzir o ICMS da base do PIS/COFINS"), CbDeduz);
    nf->addRow(CaixaLigada(TabNotaFiscal, CDSCadastro, QStringLiteral("ChkConvenio"), QStringLiteral("OPC_C109"),
                           QString::fromUtf8("Aplicar convênio 109/24")));
    CbImpressao = ComboLigado(TabNotaFiscal, CDSCadastro, QStringLiteral("CbImpressao"), QStringLiteral("OPC_GNO"),
                              itensOpc({{"C", "CFOP Principal"}, {"O", "Operação Comercial"}, {"N", "Natureza da Operação"}}));
    nf->addRow(QString::fromUtf8("Impressão nota fiscal"), CbImpressao);
    auto *linhaNat = new QHBoxLayout;
    DBENatureza = editorOpc(TabNotaFiscal, CDSCadastro, "DBENatureza", "OPC_NOP");
    LblNatureza = new QLabel(TabNotaFiscal);
    LblNatureza->setObjectName(QStringLiteral("LblNatureza"));
    linhaNat->addWidget(DBENatureza);
    linhaNat->addWidget(LblNatureza, 1);
    nf->addRow(QString::fromUtf8("Natureza da operação"), linhaNat);

    TabOutras = new QWidget(PagOperacao);
    TabOutras->setObjectName(QStringLiteral("TabOutras"));
    PagOperacao->addTab(TabOutras, QString::fromUtf8("Outras informações"));
    auto *ou = new QFormLayout(TabOutras);
    ou->addRow(QStringLiteral("Quantidade"), editorOpc(TabOutras, CDSCadastro, "DBEDecimaisQuantidade", "OPC_CDQ"));
    ou->addRow(QString::fromUtf8("Valor unitário"), editorOpc(TabOutras, CDSCadastro, "DBEDecimaisUnitario", "OPC_CDU"));
    ou->addRow(QStringLiteral("Dados adicionais"), editorOpc(TabOutras, CDSCadastro, "DBEObservacao", "OPC_OBS"));

    TabInformacao = new QWidget(PagOperacao);
    TabInformacao->setObjectName(QStringLiteral("TabInformacao"));
    PagOperacao->addTab(TabInformacao, QString::fromUtf8("Informações fiscais por estado"));
    auto *inf = new QVBoxLayout(TabInformacao);
    CDSInformacao = new TClientDataSet(this);
    CDSInformacao->setObjectName(QStringLiteral("CDSInformacao"));
    {
        // Reads the fiscal information of one operation, with the code bound from the master. The
        // left outer join keeps a row even if its entry is no longer in TABINFOFISCAL; the state,
        // description and benefit columns are then null.
        m_dspInformacao = std::make_unique<TDataSetProvider>(
            m_dm.Conexao(),
            QStringLiteral("select OTF_OPC, OTF_TIF, TIF_EST, TIF_DES, TIF_SPU from OPERACAOCOMERCIALINF "
                           " left outer join TABINFOFISCAL on TIF_COD = OTF_TIF where OTF_OPC = :OPC_COD"));
        // The statement reads two tables, but rows are added to and deleted from
        // OPERACAOCOMERCIALINF alone.
        m_dspInformacao->SetTableName(QStringLiteral("OPERACAOCOMERCIALINF"));
        CDSInformacao->SetProvider(m_dspInformacao.get());
    }
    // Ties OTF_OPC to the master's OPC_COD, so the grid follows the current operation.
    // BtnIncluiInformacaoClick does not fill OTF_OPC itself.
    CDSInformacao->SetMasterSource(CDSCadastro, QStringLiteral("OPC_COD"), QStringLiteral("OTF_OPC"));
    // The TIF_ columns come from the join. Clearing their provider flags keeps them out of the
    // write to OPERACAOCOMERCIALINF, although the form fills them for display.
    CDSInformacao->AfterOpen = [](TClientDataSet &ds) {
        for (const char *c : {"TIF_EST", "TIF_DES", "TIF_SPU"})
            if (TField *f = ds.FindField(QLatin1String(c)))
                f->SetProviderFlags(0);
    };
    DBGInformacao = new TDBGrid(TabInformacao);
    DBGInformacao->setObjectName(QStringLiteral("DBGInformacao"));
    DBGInformacao->SetDataSource(CDSInformacao);
    TColumn cCod, cUf, cDes, cBen;
    cCod.FieldName = QStringLiteral("OTF_TIF");
    cCod.Title = QString::fromUtf8("Código");
    cUf.FieldName = QStringLiteral("TIF_EST");
    cUf.Title = QStringLiteral("UF");
    cDes.FieldName = QStringLiteral("TIF_DES");
    cDes.Title = QString::fromUtf8("Descrição");
    cBen.FieldName = QStringLiteral("TIF_SPU");
    cBen.Title = QString::fromUtf8("Código benefício");
    DBGInformacao->SetColumns({cCod, cUf, cDes, cBen});
    inf->addWidget(DBGInformacao, 1);
    auto *bi = new QHBoxLayout;
    BtnIncluiInformacao = new QPushButton(QStringLiteral("F2-Inclui"), TabInformacao);
    BtnIncluiInformacao->setObjectName(QStringLiteral("BtnIncluiInformacao"));
    BtnExcluiInformacao = new QPushButton(QStringLiteral("F4-Exclui"), TabInformacao);
    BtnExcluiInformacao->setObjectName(QStringLiteral("BtnExcluiInformacao"));
    bi->addWidget(BtnIncluiInformacao);
    bi->addWidget(BtnExcluiInformacao);
    bi->addStretch(1);
    inf->addLayout(bi);
    connect(BtnIncluiInformacao, &QPushButton::clicked, this, &TFrmCadOperacaoComercial::BtnIncluiInformacaoClick);
    connect(BtnExcluiInformacao, &QPushButton::clicked, this, &TFrmCadOperacaoComercial::BtnExcluiInformacaoClick);

    // Proposes the next code and then the defaults. If the code cannot be read, the error is shown
    // and the defaults are still applied; the code field is open on an insert, so the user can
    // type one.
    CDSCadastro->OnNewRecord = [this](TClientDataSet &ds) {
        try {
            TSQLQuery q(m_dm.Conexao());
            QVariant v;
            MaxCodigo(QStringLiteral("OPERACAOCOMERCIAL"), QStringLiteral("OPC_COD"), q, v, true);
            ds.FieldByName(QStringLiteral("OPC_COD"))->SetAsInteger(v.toInt());
        } catch (const PdvError &e) {
            Messages::error(e.message());
        }
        const QVariantMap padroes = CadOperacaoComercialRules::Padroes();
        // A default whose column is not in the dataset is skipped, so the list of defaults may
        // hold more than the statement returns.
        for (auto it = padroes.cbegin(); it != padroes.cend(); ++it)
            if (TField *f = ds.FindField(it.key()))
                f->SetValue(it.value());
    };
    CDSCadastro->AfterOpen = [](TClientDataSet &ds) {
        // Joined and computed columns such as CFO_NOM or NOP_NOM do not belong to
        // OPERACAOCOMERCIAL. The OPC_ prefix separates them, so a new column of this table must
        // carry it or it will not be written.
        for (int i = 0; i < ds.FieldCount(); ++i)
            if (!ds.Fields(i)->FieldName().startsWith(QLatin1String("OPC_")))
                ds.Fields(i)->SetProviderFlags(0);
        const std::pair<const char *, const char *> titulos[] = {
            {"OPC_COD", "Código"}, {"OPC_NOM", "Descrição"}, {"SITUACAO", "Situacao"}, {"OPC_CFO", "Operação interna"},
            {"OPC_CFF", "Interestadual"}, {"OPC_CFX", "Exterior"}, {"NOP_NOM", "Natureza da operação"}};
        for (const auto &[campo, titulo] : titulos)
            if (TField *f = ds.FindField(QLatin1String(campo)))
                f->SetDisplayLabel(QString::fromUtf8(titulo));
        // OPC_DES repeats the name, as BtnGravaClick copies OPC_NOM into it, so the grid shows
        // just one of the two.
        if (TField *f = ds.FindField(QStringLiteral("OPC_DES")))
            f->SetVisible(false);
    };
    connect(CDSCadastro, &TClientDataSet::stateChanged, this, [this] { estados(); });
    // The kinds are reloaded whenever the current record may have changed, since the list depends
    // on its OPC_SIT and the selection on its OPC_MOT.
    connect(CDSCadastro, &TClientDataSet::currentChanged, this, [this] { carregaTiposOperacao(); estados(); });
    connect(CDSCadastro, &TClientDataSet::dataSetChanged, this, [this] { carregaTiposOperacao(); estados(); });
    connect(CDSCadastro, &TClientDataSet::rowChanged, this, [this] { carregaTiposOperacao(); });
    // The detail's signals are needed as well, because its two buttons depend on its own state and
    // on whether it has rows.
    connect(CDSInformacao, &TClientDataSet::dataSetChanged, this, [this] { estados(); });
    connect(CDSInformacao, &TClientDataSet::stateChanged, this, [this] { estados(); });
    // activated comes from the user's choice and not from setCurrentIndex, so refilling the box
    // never writes to the record.
    connect(CbTipo, &QComboBox::activated, this, [this](int i) {
        if (opcEditando(*CDSCadastro))
            CDSCadastro->FieldByName(QStringLiteral("OPC_MOT"))->SetAsInteger(CbTipo->itemData(i).toInt());
    });
    // situacaoDeixada reads the direction from OPC_SIT and not from the box, so the bound box must
    // have stored its value by then.
    connect(CbSituacao, &QComboBox::activated, this, [this] { situacaoDeixada(); });
    connect(DBENatureza, &QLineEdit::editingFinished, this, &TFrmCadOperacaoComercial::naturezaDeixada);
    connect(DBEEnquadramento, &QLineEdit::editingFinished, this, &TFrmCadOperacaoComercial::enquadramentoDeixado);
}

// The statement and its parameters are in place before the base FormCreate runs. The kinds and
// button states are settled last, when both datasets have been dealt with.
void TFrmCadOperacaoComercial::FormCreate()
{
    QVariantMap params;
    SQLCadastro = CadOperacaoComercialRules::SQLLista(Parametro, &params);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        CDSCadastro->SetParam(it.key(), it.value());
    TFrmCadastro::FormCreate();
    // The record buttons are shown only with PRS_OFF "S". With the panel hidden, FormKeyDown gives
    // F2 and F4 to the fiscal information page.
    const bool local = Propriedades(m_dm.QryPropriedade()).texto(QStringLiteral("PRS_OFF")) == QLatin1String("S");
    PnlBotao->setVisible(local);
    // The detail takes its OPC_COD from the master, so it is opened only after the master is
    // active, and not again if it already is.
    if (CDSCadastro->Active() && !CDSInformacao->Active())
        CDSInformacao->Open();
    carregaTiposOperacao();
    estados();
}

// Refills the box with the kinds offered for the record's direction and selects the stored one.
// Without a record it lists the kinds for "S" and looks for -1.
void TFrmCadOperacaoComercial::carregaTiposOperacao()
{
    // An insert into an empty list may still count as empty, so that state is accepted on its own.
    const bool ha = CDSCadastro->Active() && (!CDSCadastro->IsEmpty() || CDSCadastro->State() == dsInsert);
    const QString sit = ha ? CDSCadastro->FieldByName(QStringLiteral("OPC_SIT"))->AsString() : QStringLiteral("S");
    const int mot = ha ? CDSCadastro->FieldByName(QStringLiteral("OPC_MOT"))->AsInteger() : -1;
    // Clearing and filling the box would otherwise signal several index changes for a choice the
    // user did not make.
    const QSignalBlocker b(CbTipo);
    CbTipo->clear();
    for (const auto &[valor, texto] : CadOperacaoComercialRules::TiposOperacao(sit))
        CbTipo->addItem(texto, valor);
    // findData gives -1 when the direction does not offer the stored kind, which leaves the box
    // without a selection. situacaoDeixada depends on that to notice it.
    CbTipo->setCurrentIndex(CbTipo->findData(mot));
}

// Opens the heading and the first two pages only while editing. The fiscal information page stays
// enabled so that its grid can be browsed, and its buttons alone are closed.
void TFrmCadOperacaoComercial::estados()
{
    const bool edita = opcEditando(*CDSCadastro);
    PnlCabecalho->setEnabled(edita);
    TabNotaFiscal->setEnabled(edita);
    TabOutras->setEnabled(edita);
    const bool haInf = CDSInformacao->Active() && !CDSInformacao->IsEmpty();
    // A row can be added or removed only while the operation is being edited and the detail has no
    // pending row of its own.
    BtnIncluiInformacao->setEnabled(edita && CDSInformacao->State() == dsBrowse);
    BtnExcluiInformacao->setEnabled(edita && CDSInformacao->State() == dsBrowse && haInf);
    // The tick rule is applied again here because moving between records with equal ticks sends no
    // toggled signal. Within a disabled page these calls take effect once the page is enabled.
    CbCst->setEnabled(!ChkIcms->isChecked());
    CbCsosn->setEnabled(!ChkIcms->isChecked());
    CbPis->setEnabled(!ChkPis->isChecked());
    CbCofins->setEnabled(!ChkCofins->isChecked());
    CbIpi->setEnabled(!ChkIpi->isChecked());
    const bool ha = CDSCadastro->Active() && !CDSCadastro->IsEmpty();
    // While editing, the labels belong to cfopDeixado and naturezaDeixada. The joined names still
    // describe the codes as they were read, so copying them then would put an old name beside a
    // new code.
    if (ha && !edita) {
        LblCfop->setText(CDSCadastro->FieldByName(QStringLiteral("CFO_NOM"))->AsString());
        if (TField *f = CDSCadastro->FindField(QStringLiteral("CFO_NOMF")))
            LblCfopFora->setText(f->AsString());
        if (TField *f = CDSCadastro->FindField(QStringLiteral("CFO_NOMX")))
            LblCfopExterior->setText(f->AsString());
        LblNatureza->setText(CDSCadastro->FieldByName(QStringLiteral("NOP_NOM"))->AsString());
    }
}

// Refills the kinds after the direction changed. A kind that the new direction also offers stays
// selected and OPC_MOT is left alone.
void TFrmCadOperacaoComercial::situacaoDeixada()
{
    if (!opcEditando(*CDSCadastro))
        return;
    carregaTiposOperacao();
    // A kind the new direction does not offer gives way to its first.
    if (CbTipo->currentIndex() < 0 && CbTipo->count() > 0) {
        CbTipo->setCurrentIndex(0);
        // Moving the index from code does not emit activated, so the field must be set here, or
        // the box would show one kind and the record keep another.
        CDSCadastro->FieldByName(QStringLiteral("OPC_MOT"))->SetAsInteger(CbTipo->itemData(0).toInt());
    }
}

// Checks one of the three CFOP codes when its editor is left: blank clears the code and its name,
// a known code shows its name, and anything else opens the pick list.
void TFrmCadOperacaoComercial::cfopDeixado(DestinoCfop destino)
{
    // Opening the pick list and moving the focus can fire editingFinished again. Without
    // m_procurando a second pick list could open over the first.
    if (m_procurando || !opcEditando(*CDSCadastro))
        return;
    TDBEdit *edit = destino == DestinoCfop::Interno ? DBECfop : destino == DestinoCfop::Interestadual ? DBECfopFora : DBECfopExterior;
    QLabel *lbl = destino == DestinoCfop::Interno ? LblCfop : destino == DestinoCfop::Interestadual ? LblCfopFora : LblCfopExterior;
    const QString texto = edit->text().trimmed();
    // The column comes from the editor itself, so one method serves OPC_CFO, OPC_CFF and OPC_CFX.
    TField *campo = CDSCadastro->FieldByName(edit->DataField());
    if (texto.isEmpty()) {
        campo->Clear();
        lbl->clear();
        return;
    }
    // The accepted codes depend on both the operation's direction and the destination. A CFOP that
    // exists but starts otherwise therefore counts as not found and leads to the pick list.
    const QString prefixo = CadOperacaoComercialRules::PrefixoCfop(CDSCadastro->FieldByName(QStringLiteral("OPC_SIT"))->AsString(), destino);
    try {
        TSQLQuery q(m_dm.Conexao());
        // The typed code is bound. Only the prefix, which comes from the rules, is placed in the
        // statement's text.
        if (locateSqlBound(QStringLiteral("CFOP"), q, {QStringLiteral("CFO_COD")}, {texto}, QString(),
                           QStringLiteral(" CFO_COD starting with '%1'").arg(prefixo))) {
            lbl->setText(q.FieldByName(QStringLiteral("CFO_NOM"))->AsString());
            return;
        }
    } catch (const PdvError &e) {
        Messages::error(e.message());
        // After a database error nothing is known about the code, so the pick list is not offered
        // and the field is left as typed.
        return;
    }
    m_procurando = true;
    // The list is narrowed by the same prefix as the search above, so the user cannot pick a code
    // that the search would refuse.
    TFrmCadCfop picker(this, m_dm, true, QString(), QStringLiteral("where CFO_COD starting with '%1'").arg(prefixo));
    const bool ok = Messages::execModal(&picker) == QDialog::Accepted && !picker.CDSCadastro->IsEmpty();
    m_procurando = false;
    // On a cancelled or empty pick list the typed text stays and the focus returns to it, so
    // leaving the editor again repeats the question.
    if (!ok) {
        edit->setFocus();
        return;
    }
    // The chosen code replaces the typed one in the record. The focus then walks on: from the
    // internal code to the interstate one, to the foreign one, and from there to the ICMS tick.
    campo->SetAsString(picker.CDSCadastro->FieldByName(QStringLiteral("CFO_COD"))->AsString());
    lbl->setText(picker.CDSCadastro->FieldByName(QStringLiteral("CFO_NOM"))->AsString());
    (destino == DestinoCfop::Interno ? static_cast<QWidget *>(DBECfopFora)
     : destino == DestinoCfop::Interestadual ? static_cast<QWidget *>(DBECfopExterior) : ChkIcms)->setFocus();
}

// Works like cfopDeixado for the nature of the operation, without a prefix. Here the codes are
// numbers, so text that is not a number is searched as 0.
void TFrmCadOperacaoComercial::naturezaDeixada()
{
    if (m_procurando || !opcEditando(*CDSCadastro))
        return;
    const QString texto = DBENatureza->text().trimmed();
    if (texto.isEmpty()) {
        LblNatureza->clear();
        return;
    }
    try {
        TSQLQuery q(m_dm.Conexao());
        if (locateSqlBound(QStringLiteral("NATUREZAOPERACAO"), q, {QStringLiteral("NOP_COD")}, {texto.toInt()})) {
            LblNatureza->setText(q.FieldByName(QStringLiteral("NOP_NOM"))->AsString());
            return;
        }
    } catch (const PdvError &e) {
        Messages::error(e.message());
        return;
    }
    // Set before the pick list is built and cleared as soon as it closes, so the return of the
    // focus below is handled normally.
    m_procurando = true;
    TFrmCadNaturezaOperacao picker(this, m_dm, true);
    const bool ok = Messages::execModal(&picker) == QDialog::Accepted && !picker.CDSCadastro->IsEmpty();
    m_procurando = false;
    if (!ok) {
        DBENatureza->setFocus();
        return;
    }
    CDSCadastro->FieldByName(QStringLiteral("OPC_NOP"))->SetAsInteger(picker.CDSCadastro->FieldByName(QStringLiteral("NOP_COD"))->AsInteger());
    LblNatureza->setText(picker.CDSCadastro->FieldByName(QStringLiteral("NOP_NOM"))->AsString());
    DBECfop->setFocus();
}

// Accepts the IPI framing code only if it lies in the range for the operation's IPI code and also
// exists in the table. Blank text and text that is not a number count as 0.
void TFrmCadOperacaoComercial::enquadramentoDeixado()
{
    if (m_procurando || !opcEditando(*CDSCadastro))
        return;
    const QString sti = CDSCadastro->FieldByName(QStringLiteral("OPC_STI"))->AsString();
    const QPair<int, int> faixa = CadOperacaoComercialRules::FaixaIpi(sti);
    const int codigo = DBEEnquadramento->text().trimmed().toInt();
    try {
        TSQLQuery q(m_dm.Conexao());
        // The range is tested first, so a code outside it goes straight to the pick list without a
        // query.
        if (codigo >= faixa.first && codigo <= faixa.second
            && locateSqlBound(QStringLiteral("ENQUADRAMENTOIPI"), q, {QStringLiteral("IPI_COD")}, {codigo}))
            return;
    } catch (const PdvError &e) {
        Messages::error(e.message());
        return;
    }
    m_procurando = true;
    // The focus goes back to the editor while m_procurando is set, so this move does not start the
    // check again.
    DBEEnquadramento->setFocus();
    // The pick list receives the IPI code that also gave the range. Changing one use without the
    // other could offer codes that this check refuses.
    TFrmCadEnquadramentoIPI picker(this, m_dm, true, sti);
    const bool ok = Messages::execModal(&picker) == QDialog::Accepted && !picker.CDSCadastro->IsEmpty();
    m_procurando = false;
    if (!ok) {
        DBEEnquadramento->setFocus();
        return;
    }
    CDSCadastro->FieldByName(QStringLiteral("OPC_EIPI"))->SetAsInteger(picker.CDSCadastro->FieldByName(QStringLiteral("IPI_COD"))->AsInteger());
    DBEEnquadramento->FocaProximo();
}

// The base class creates the record first, and with it the defaults; the kinds are loaded after
// that because they depend on the new record's OPC_SIT.
void TFrmCadOperacaoComercial::BtnIncluiClick()
{
    TFrmCadastro::BtnIncluiClick();
    PagOperacao->setCurrentWidget(TabNotaFiscal);
    // BtnAlteraClick closes this field, so it must be opened again for each insert.
    DBECodigo->setEnabled(true);
    carregaTiposOperacao();
    DBEDescricao->setFocus();
}

void TFrmCadOperacaoComercial::BtnAlteraClick()
{
    TFrmCadastro::BtnAlteraClick();
    PagOperacao->setCurrentWidget(TabNotaFiscal);
    // An existing code cannot be changed: the rows of OPERACAOCOMERCIALINF refer to the operation
    // by it.
    DBECodigo->setEnabled(false);
    DBEDescricao->setFocus();
}

// Saves in steps: collect the values, check them, complete the record, post the detail, let the
// base class save, then read the list again. Each refusal or error returns before anything has
// been changed.
void TFrmCadOperacaoComercial::BtnGravaClick()
{
    if (!opcEditando(*CDSCadastro))
        return;
    TClientDataSet &ds = *CDSCadastro;
    CadOperacaoComercialRules::Gravacao g;
    g.codigo = DBECodigo->text();
    g.inserindo = ds.State() == dsInsert;
    g.gno = ds.FieldByName(QStringLiteral("OPC_GNO"))->AsString();
    g.natureza = ds.FieldByName(QStringLiteral("OPC_NOP"))->AsInteger();
    g.situacao = ds.FieldByName(QStringLiteral("OPC_SIT"))->AsString();
    g.cfopInterno = ds.FieldByName(QStringLiteral("OPC_CFO"))->AsString();
    g.cfopInterestadual = ds.FieldByName(QStringLiteral("OPC_CFF"))->AsString();
    g.cfopExterior = ds.FieldByName(QStringLiteral("OPC_CFX"))->AsString();
    try {
        TSQLQuery q(m_dm.Conexao());
        // The table is searched only on an insert. While editing, the code is the record's own and
        // finding it would refuse every save.
        g.codigoExiste = g.inserindo
            && locateSqlBound(QStringLiteral("OPERACAOCOMERCIAL"), q, {QStringLiteral("OPC_COD")}, {g.codigo.trimmed().toInt()});
    } catch (const PdvError &e) {
        Messages::error(e.message());
        return;
    }
    if (const Recusa r = CadOperacaoComercialRules::ValidaGravacao(g)) {
        Messages::information(r->texto);
        // A control on a hidden page cannot take the focus, so the page with DBENatureza is
        // brought forward before the search by objectName.
        if (r->foco == QLatin1String("DBENatureza"))
            PagOperacao->setCurrentWidget(TabNotaFiscal);
        if (auto *w = findChild<QWidget *>(r->foco))
            w->setFocus();
        return;
    }
    // The fiscal-note builder reads the name from the older column too.
    ds.FieldByName(QStringLiteral("OPC_DES"))->SetAsString(ds.FieldByName(QStringLiteral("OPC_NOM"))->AsString());
    // A detail row still being edited is posted first; otherwise it would be pending while the
    // operation is saved.
    if (CDSInformacao->State() == dsEdit || CDSInformacao->State() == dsInsert)
        CDSInformacao->Post();
    TFrmCadastro::BtnGravaClick();
    // Browse state after the base call means that the record left editing. The list is then read
    // again, because names from the joins, such as CFO_NOM, do not follow a changed code by
    // themselves.
    if (ds.State() == dsBrowse && DspCadastro) {
        // The code is kept before Close, since the current record is gone afterwards and Locate
        // needs it to return to the same row.
        const int codigo = ds.FieldByName(QStringLiteral("OPC_COD"))->AsInteger();
        CDSCadastro->Close();
        CDSCadastro->Open();
        CDSCadastro->Locate(QStringLiteral("OPC_COD"), codigo);
    }
}

void TFrmCadOperacaoComercial::BtnMostraClick()
{
    TFrmCadastro::BtnMostraClick();
    PagOperacao->setCurrentWidget(TabNotaFiscal);
}

// Adds an entry picked from the fiscal information table to the operation. The code is required
// first, because the detail rows are tied to the operation through it.
void TFrmCadOperacaoComercial::BtnIncluiInformacaoClick()
{
    if (DBECodigo->text().trimmed().isEmpty()) {
        Messages::information(QString::fromUtf8("Favor informar código da operação comercial!"));
        DBECodigo->setFocus();
        return;
    }
    if (!CDSInformacao->Active())
        CDSInformacao->Open();
    TFrmCadInformacaoFiscal picker(this, m_dm, true);
    if (Messages::execModal(&picker) != QDialog::Accepted || picker.CDSCadastro->IsEmpty()) {
        DBGInformacao->setFocus();
        return;
    }
    // A reference into the pick list's dataset, valid while picker exists. It is still read below,
    // when the new row is filled.
    const TClientDataSet &p = *picker.CDSCadastro;
    const InformacaoOperacao nova{p.FieldByName(QStringLiteral("TIF_COD"))->AsInteger(), p.FieldByName(QStringLiteral("TIF_EST"))->AsString()};
    QList<InformacaoOperacao> atuais;
    // Collects the code and state of every row already present so that ValidaInformacao can weigh
    // the new one against them. The walk moves the grid's current row, and after a refusal it is
    // not put back.
    for (CDSInformacao->First(); !CDSInformacao->Eof(); CDSInformacao->Next())
        atuais.append({CDSInformacao->FieldByName(QStringLiteral("OTF_TIF"))->AsInteger(),
                       CDSInformacao->FieldByName(QStringLiteral("TIF_EST"))->AsString()});
    if (const Recusa r = CadOperacaoComercialRules::ValidaInformacao(atuais, nova)) {
        Messages::information(r->texto);
        DBGInformacao->setFocus();
        return;
    }
    CDSInformacao->Append();
    CDSInformacao->FieldByName(QStringLiteral("OTF_TIF"))->SetAsInteger(nova.codigo);
    // State, benefit code and description are copied so that the grid shows the complete row at
    // once. Their provider flags are off, so OTF_TIF is the value that counts for the table.
    CDSInformacao->FieldByName(QStringLiteral("TIF_EST"))->SetAsString(nova.uf);
    CDSInformacao->FieldByName(QStringLiteral("TIF_SPU"))->SetAsString(p.FieldByName(QStringLiteral("TIF_SPU"))->AsString());
    CDSInformacao->FieldByName(QStringLiteral("TIF_DES"))->SetAsString(p.FieldByName(QStringLiteral("TIF_DES"))->AsString());
    CDSInformacao->Post();
    DBGInformacao->setFocus();
}

void TFrmCadOperacaoComercial::BtnExcluiInformacaoClick()
{
    // The tests run from left to right, so the question appears only when there is a row to
    // delete.
    if (CDSInformacao->Active() && !CDSInformacao->IsEmpty() && Messages::confirm(QString::fromUtf8("Confirma a exclusão?")))
        CDSInformacao->Delete();
}

// Shares F2 and F4 between the record buttons and the fiscal information page. The record button
// has priority while its panel is visible and it is enabled.
void TFrmCadOperacaoComercial::FormKeyDown(QKeyEvent *event)
{
    // With the record buttons hidden or off, F2 and F4 work the fiscal information page.
    if (event->modifiers() == Qt::NoModifier && (event->key() == Qt::Key_F2 || event->key() == Qt::Key_F4)
        && PagPrincipal->currentWidget() == TabCadastro && PagOperacao->currentWidget() == TabInformacao) {
        QPushButton *registro = event->key() == Qt::Key_F2 ? BtnInclui : BtnExclui;
        if (!(PnlBotao->isVisible() && registro->isEnabled())) {
            QPushButton *b = event->key() == Qt::Key_F2 ? BtnIncluiInformacao : BtnExcluiInformacao;
            // The key is taken even when the page's button is disabled, so it does not reach the
            // base class and start a record action instead.
            event->accept();
            if (b->isEnabled())
                b->click();
            return;
        }
    }
    TFrmCadastro::FormKeyDown(event);
}
