/*
 * Builds the guide registration "Guias" on TFrmCadastro: search list, header, details tab,
 * printing and the import of agencies. FormCreate chooses the list from the opening parameters,
 * and FormShow can take the caller's guide straight into editing. Dataset signals drive two
 * refreshers, estadosProprios for what is enabled and mostraTipo for the texts that follow the
 * current record. Leaving an editor passes through eventFilter to the rules, and saving by button
 * or import passes through grava, which validates before the base writes. The handlers share the
 * Tag of GRBSelecao (1 while a selection is being chosen), m_procurando during the municipality
 * search and m_aberto after the first show.
 */
#include <registrations/cadguia.h>
#include <platform/relogio.h>

#include <core/clientdataset.h>
#include <core/datasetprovider.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/messages.h>
#include <core/sistema.h>
#include <core/textpage.h>
#include <framework/dbedit.h>
#include <framework/dbgrid.h>
#include <framework/formulario.h>
#include <registrations/cadmunicipio.h>
#include <registrations/camposligados.h>
#include <registrations/conenderecocep.h>
#include <registrations/fiscalcodes.h>
#include <registrations/fococadastro.h>
#include <widgets/screenwidgets.h>

#include <QtCore/QDateTime>
#include <QtCore/QEvent>
#include <QtCore/QFile>
#include <QtCore/QStringDecoder>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// What is typed goes in as the shop writes it: names in capitals, addresses of the web in lower case.
void caixaGuia(TDBEdit *e, bool maiusculas)
{
    // textEdited comes only from the user's typing, so text loaded from the dataset keeps its
    // case. With maiusculas, typing "Rua a" leaves "RUA A" in the editor.
    QObject::connect(e, &QLineEdit::textEdited, e, [e, maiusculas](const QString &t) {
        const QString novo = maiusculas ? t.toUpper() : t.toLower();
        // Also ends the recursion: the signal emitted below re-enters this handler, which finds
        // the text already converted.
        if (t == novo)
            return;
        // setText puts the cursor at the end, so its place is kept and restored; otherwise a
        // correction in the middle of a word would jump away.
        const int pos = e->cursorPosition();
        e->setText(novo);
        e->setCursorPosition(pos);
        // setText does not emit textEdited. Without this the other listeners of the signal would
        // be left with the text before the conversion.
        emit e->textEdited(e->text());
    });
}

bool editandoGuia(const TClientDataSet &ds) { return ds.State() == dsEdit || ds.State() == dsInsert; }

ConfiguracaoGuia configuracaoGuia(const TFrmDM &dm)
{
    const Propriedades p(dm.QryPropriedade());
    // Filled by position, so the order must match the fields of ConfiguracaoGuia. The values are
    // read when monta makes the rules, and a screen already open keeps them.
    return {p.texto(QStringLiteral("PRS_GINF")), p.texto(QStringLiteral("PRS_UTDS")), p.texto(QStringLiteral("PRS_BGU"))};
}

} // namespace

TFrmCadGuia::TFrmCadGuia(QWidget *aOwner, TFrmDM &dm, TParametro *parametro) : TFrmCadastro(aOwner, &dm, parametro), m_dm(dm)
{
    monta();
    CriaTela();
}

TFrmCadGuia::TFrmCadGuia(QWidget *aOwner, TFrmDM &dm, bool modal, const QString &paramer, const QString &paramer2,
                         const QString &paramer3)
    : TFrmCadastro(aOwner, &dm, modal, paramer, paramer2, QString(), paramer3), m_dm(dm)
{
    // monta makes the rules as well as the widgets, and FormCreate relies on both.
    monta();
    CriaTela();
}

TFrmCadGuia::~TFrmCadGuia() = default;

void TFrmCadGuia::monta()
{
    // Made before any widget because montaCabecalho fills the type combo from m_regras->Tipos().
    m_regras = std::make_unique<CadGuiaRules>(m_dm.Conexao(), configuracaoGuia(m_dm));
    setObjectName(QStringLiteral("FrmCadGuia"));
    setWindowTitle(QStringLiteral("Guias"));
    resize(820, 560);
    if (DspCadastro)
        DspCadastro->SetTableName(QStringLiteral("GUIA"));

    montaSelecao();

    auto *raiz = new QVBoxLayout(TabCadastro);
    montaCabecalho(raiz);
    montaInformacoes(raiz);
    montaBotoes();
    // Last, because it connects and filters widgets that the steps above create; called earlier it
    // would meet null pointers.
    ligaSinais();
}

void TFrmCadGuia::montaInformacoes(QVBoxLayout *raiz)
{
    // This method only creates the editors and binds them to their columns; dispoeInformacoes
    // places them. A new field needs a line in both.
    PagGuia = new QTabWidget(TabCadastro);
    PagGuia->setObjectName(QStringLiteral("PagGuia"));
    // Made without a parent because addTab gives the page to the tab widget, which then owns it.
    TabInformacoes = new QWidget;
    TabInformacoes->setObjectName(QStringLiteral("TabInformacoes"));
    PagGuia->addTab(TabInformacoes, QStringLiteral("Informações cadastrais"));
    raiz->addWidget(PagGuia, 1);
    auto *li = new QGridLayout(TabInformacoes);
    QWidget *t = TabInformacoes;
    LblInscricaoEstadual = new QLabel(QStringLiteral("I.E."), t);
    LblInscricaoEstadual->setObjectName(QStringLiteral("LblInscricaoEstadual"));
    DBEInscricaoEstadual = EditorLigado(t, CDSCadastro, "DBEInscricaoEstadual", "GUI_INE", 20);
    caixaGuia(DBEInscricaoEstadual, true);
    DBEInscricaoMunicipal = EditorLigado(t, CDSCadastro, "DBEInscricaoMunicipal", "GUI_INM", 20);
    LblData = new QLabel(QStringLiteral("Fundação"), t);
    LblData->setObjectName(QStringLiteral("LblData"));
    DBEData = EditorLigado(t, CDSCadastro, "DBEData", "GUI_DTI", 10);
    DBEEndereco = EditorLigado(t, CDSCadastro, "DBEEndereco", "GUI_END", 60);
    caixaGuia(DBEEndereco, true);
    DBENumero = EditorLigado(t, CDSCadastro, "DBENumero", "GUI_NRO", 6);
    DBEComplemento = EditorLigado(t, CDSCadastro, "DBEComplemento", "GUI_CPL", 60);
    caixaGuia(DBEComplemento, true);
    DBEBairro = EditorLigado(t, CDSCadastro, "DBEBairro", "GUI_BAI", 60);
    caixaGuia(DBEBairro, true);
    DBEMunicipio = EditorLigado(t, CDSCadastro, "DBEMunicipio", "GUI_MUN", 5);
    BtnMunicipio = new QToolButton(t);
    BtnMunicipio->setObjectName(QStringLiteral("BtnMunicipio"));
    BtnMunicipio->setText(QStringLiteral("..."));
    // A click on a button without focus policy leaves the focus in the editor, so opening the
    // search does not first count as leaving the municipality field.
    BtnMunicipio->setFocusPolicy(Qt::NoFocus);
    // These two labels are not bound to a column; mostraTipo fills them from the joined MUN_NOM
    // and MUN_EST.
    DBTMunicipio = new QLabel(t);
    DBTMunicipio->setObjectName(QStringLiteral("DBTMunicipio"));
    DBTUF = new QLabel(t);
    DBTUF->setObjectName(QStringLiteral("DBTUF"));
    DBECep = EditorLigado(t, CDSCadastro, "DBECep", "GUI_CEP", 8);
    BtnConsultaCEP = new QToolButton(t);
    BtnConsultaCEP->setObjectName(QStringLiteral("BtnConsultaCEP"));
    BtnConsultaCEP->setText(QStringLiteral("CEP"));
    BtnConsultaCEP->setToolTip(QStringLiteral("Consulta Endereço através do CEP"));
    // As with the municipality button, the click must not move the focus by itself;
    // ConsultaEnderecoCEP sets it.
    BtnConsultaCEP->setFocusPolicy(Qt::NoFocus);
    DBEDDD = EditorLigado(t, CDSCadastro, "DBEDDD", "GUI_DDD", 2);
    DBEFone = EditorLigado(t, CDSCadastro, "DBEFone", "GUI_FON", 9);
    DBEDDF = EditorLigado(t, CDSCadastro, "DBEDDF", "GUI_DDF", 2);
    DBEFax = EditorLigado(t, CDSCadastro, "DBEFax", "GUI_FAX", 9);
    DBEDDC = EditorLigado(t, CDSCadastro, "DBEDDC", "GUI_DDC", 2);
    DBECelular = EditorLigado(t, CDSCadastro, "DBECelular", "GUI_CEL", 9);
    DBEEmail = EditorLigado(t, CDSCadastro, "DBEEmail", "GUI_EMA", 50);
    // The e-mail and web editors are the two that are turned to lower case.
    caixaGuia(DBEEmail, false);
    DBEWeb = EditorLigado(t, CDSCadastro, "DBEWeb", "GUI_WEB", 50);
    caixaGuia(DBEWeb, false);
    DBEContato = EditorLigado(t, CDSCadastro, "DBEContato", "GUI_CON", 50);
    caixaGuia(DBEContato, true);
    DBECaixaPostal = EditorLigado(t, CDSCadastro, "DBECaixaPostal", "GUI_CXP", 15);
    DBERamal = EditorLigado(t, CDSCadastro, "DBERamal", "GUI_RAM", 3);
    DBCBloqueado = CaixaLigada(t, CDSCadastro, QStringLiteral("DBCBloqueado"), QStringLiteral("GUI_BLQ"),
                               QStringLiteral("Bloqueado"));
    DBECodigoAdm = EditorLigado(t, CDSCadastro, "DBECodigoAdm", "GUI_CTD", 5);
    DBEComissao = EditorLigado(t, CDSCadastro, "DBEComissao", "GUI_PCG", 6);
    DBEComissao->setAlignment(Qt::AlignRight);
    for (TDBEdit *e : {DBEDDD, DBEDDF, DBEDDC, DBERamal, DBENumero})
        e->setMaximumWidth(70);
    for (TDBEdit *e : {DBEMunicipio, DBECep, DBECodigoAdm, DBEComissao, DBEData})
        e->setMaximumWidth(100);

    dispoeInformacoes(li);
}

void TFrmCadGuia::montaSelecao()
{
    CbbSituacao = new QComboBox(GRBSelecao);
    CbbSituacao->setObjectName(QStringLiteral("CbbSituacao"));
    // Situacao() reads the position and not the text: 1 is Bloqueados, 2 is Ambos, the rest
    // NaoBloqueados. ImprimeRelacao prints the text itself as the selection's name.
    CbbSituacao->addItems({QStringLiteral("Não bloqueados"), QStringLiteral("Bloqueados"), QStringLiteral("Ambos")});
    if (auto *l = qobject_cast<QHBoxLayout *>(GRBSelecao->layout())) {
        l->insertWidget(0, new QLabel(QStringLiteral("Situação"), GRBSelecao));
        l->insertWidget(1, CbbSituacao);
    }
    // Entering the combo has to be seen by eventFilter, which empties the list for a new
    // selection.
    CbbSituacao->installEventFilter(this);
}

void TFrmCadGuia::montaCabecalho(QVBoxLayout *raiz)
{
    PnlCabecalho = new QWidget(TabCadastro);
    PnlCabecalho->setObjectName(QStringLiteral("PnlCabecalho"));
    auto *lc = new QGridLayout(PnlCabecalho);
    QList<QPair<QString, QString>> tipos;
    for (const QString &t : m_regras->Tipos())
        tipos.append({t, t});
    DBCTipo = ComboLigado(PnlCabecalho, CDSCadastro, QStringLiteral("DBCTipo"), QStringLiteral("GUI_TIP"), tipos);
    DBEDocumento = EditorLigado(PnlCabecalho, CDSCadastro, "DBEDocumento", "GUI_INF", 14);
    caixaGuia(DBEDocumento, true);
    LblRazao = new QLabel(QStringLiteral("Razão Social"), PnlCabecalho);
    LblRazao->setObjectName(QStringLiteral("LblRazao"));
    DBERazao = EditorLigado(PnlCabecalho, CDSCadastro, "DBERazao", "GUI_RAZ", 60);
    caixaGuia(DBERazao, true);
    DBEApelido = EditorLigado(PnlCabecalho, CDSCadastro, "DBEApelido", "GUI_APE", 60);
    caixaGuia(DBEApelido, true);
    DBENomeFantasia = EditorLigado(PnlCabecalho, CDSCadastro, "DBENomeFantasia", "GUI_NMF", 60);
    caixaGuia(DBENomeFantasia, true);
    lc->addWidget(new QLabel(QStringLiteral("Tipo"), PnlCabecalho), 0, 0);
    lc->addWidget(DBCTipo, 1, 0);
    lc->addWidget(new QLabel(QStringLiteral("Inscrição"), PnlCabecalho), 0, 1);
    lc->addWidget(DBEDocumento, 1, 1);
    lc->addWidget(LblRazao, 0, 2);
    lc->addWidget(DBERazao, 1, 2);
    lc->addWidget(new QLabel(QStringLiteral("Apelido"), PnlCabecalho), 2, 0, 1, 2);
    lc->addWidget(DBEApelido, 3, 0, 1, 2);
    lc->addWidget(new QLabel(QStringLiteral("Nome fantasia"), PnlCabecalho), 2, 2);
    lc->addWidget(DBENomeFantasia, 3, 2);
    lc->setColumnStretch(2, 1);
    // The header stands outside PagGuia, so it stays visible whatever tab is in front.
    raiz->addWidget(PnlCabecalho);
}

void TFrmCadGuia::dispoeInformacoes(QGridLayout *li)
{
    QWidget *t = TabInformacoes;
    // As in a table, the last widget of a row carries linha++. Inserting a field means moving the
    // increment along with the row's new last widget.
    int linha = 0;
    const auto rotulo = [t](const QString &texto) { return new QLabel(texto, t); };
    li->addWidget(LblInscricaoEstadual, linha, 0);
    li->addWidget(DBEInscricaoEstadual, linha, 1);
    li->addWidget(rotulo(QStringLiteral("Inscrição municipal")), linha, 2);
    li->addWidget(DBEInscricaoMunicipal, linha, 3);
    li->addWidget(LblData, linha, 4);
    li->addWidget(DBEData, linha++, 5);
    li->addWidget(rotulo(QStringLiteral("Endereço")), linha, 0);
    li->addWidget(DBEEndereco, linha, 1, 1, 3);
    li->addWidget(rotulo(QStringLiteral("Número")), linha, 4);
    li->addWidget(DBENumero, linha++, 5);
    li->addWidget(rotulo(QStringLiteral("Complemento")), linha, 0);
    li->addWidget(DBEComplemento, linha, 1);
    li->addWidget(rotulo(QStringLiteral("Bairro")), linha, 2);
    li->addWidget(DBEBairro, linha++, 3, 1, 3);
    // Code, search button, name and state share one grid cell span through a widget of their own,
    // so their widths do not disturb the columns above and below.
    auto *municipio = new QWidget(t);
    auto *lm = new QHBoxLayout(municipio);
    lm->setContentsMargins(0, 0, 0, 0);
    lm->addWidget(DBEMunicipio);
    lm->addWidget(BtnMunicipio);
    lm->addWidget(DBTMunicipio, 1);
    lm->addWidget(DBTUF);
    li->addWidget(rotulo(QStringLiteral("Município")), linha, 0);
    li->addWidget(municipio, linha, 1, 1, 3);
    li->addWidget(rotulo(QStringLiteral("CEP")), linha, 4);
    auto *cep = new QWidget(t);
    auto *lcep = new QHBoxLayout(cep);
    lcep->setContentsMargins(0, 0, 0, 0);
    lcep->addWidget(DBECep);
    lcep->addWidget(BtnConsultaCEP);
    lcep->addStretch();
    li->addWidget(cep, linha++, 5);
    // Puts area code and number side by side in one cell; the stretch of 1 gives the spare width
    // to the number.
    const auto fone = [t](TDBEdit *ddd, TDBEdit *numero) {
        auto *w = new QWidget(t);
        auto *l = new QHBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(ddd);
        l->addWidget(numero, 1);
        return w;
    };
    li->addWidget(rotulo(QStringLiteral("Fone")), linha, 0);
    li->addWidget(fone(DBEDDD, DBEFone), linha, 1);
    li->addWidget(rotulo(QStringLiteral("Fax")), linha, 2);
    li->addWidget(fone(DBEDDF, DBEFax), linha, 3);
    li->addWidget(rotulo(QStringLiteral("Celular")), linha, 4);
    li->addWidget(fone(DBEDDC, DBECelular), linha++, 5);
    li->addWidget(rotulo(QStringLiteral("Email")), linha, 0);
    li->addWidget(DBEEmail, linha, 1);
    li->addWidget(rotulo(QStringLiteral("Website")), linha, 2);
    li->addWidget(DBEWeb, linha++, 3, 1, 3);
    li->addWidget(rotulo(QStringLiteral("Contato")), linha, 0);
    li->addWidget(DBEContato, linha, 1);
    li->addWidget(rotulo(QStringLiteral("Caixa postal")), linha, 2);
    li->addWidget(DBECaixaPostal, linha, 3);
    li->addWidget(rotulo(QStringLiteral("Ramal")), linha, 4);
    li->addWidget(DBERamal, linha++, 5);
    li->addWidget(rotulo(QStringLiteral("Código na administração")), linha, 0);
    li->addWidget(DBECodigoAdm, linha, 1);
    auto *comissao = new QWidget(t);
    auto *lco = new QHBoxLayout(comissao);
    lco->setContentsMargins(0, 0, 0, 0);
    lco->addWidget(DBEComissao);
    lco->addWidget(rotulo(QStringLiteral("%")));
    lco->addStretch();
    li->addWidget(rotulo(QStringLiteral("Comissão")), linha, 2);
    li->addWidget(comissao, linha, 3);
    li->addWidget(DBCBloqueado, linha++, 4, 1, 2);
    // Here linha is the first unused row, which takes the spare height.
    li->setRowStretch(linha, 1);
    li->setColumnStretch(1, 1);
    li->setColumnStretch(3, 1);
}

void TFrmCadGuia::montaBotoes()
{
    // Printing: the record card and the list, from a pop-up under the button.
    BtnImprime = new QPushButton(QStringLiteral("F9-Imprime"), PnlBotao);
    BtnImprime->setObjectName(QStringLiteral("BtnImprime"));
    // estadosProprios passes this number to the permission check together with the names of the
    // form and the button, so none of the three can change without changing what is asked.
    BtnImprime->setProperty("Tag", 9);
    BtnImprime->setFocusPolicy(Qt::NoFocus);
    BtnImprime->setAutoDefault(false);
    // Index 1 holds only for the moment: BtnImporta is inserted at 0 further down and moves this
    // button to 2.
    if (auto *lb = qobject_cast<QHBoxLayout *>(PnlBotao->layout()))
        lb->insertWidget(1, BtnImprime);
    PopImprime = new QMenu(this);
    PopImprime->setObjectName(QStringLiteral("PopImprime"));
    MenFicha = PopImprime->addAction(QStringLiteral("Ficha Cadastral"));
    MenFicha->setObjectName(QStringLiteral("MenFicha"));
    MenRelacao = PopImprime->addAction(QStringLiteral("Relação de Guias"));
    MenRelacao->setObjectName(QStringLiteral("MenRelacao"));
    connect(MenFicha, &QAction::triggered, this, &TFrmCadGuia::ImprimeFicha);
    connect(MenRelacao, &QAction::triggered, this, &TFrmCadGuia::ImprimeRelacao);
    connect(BtnImprime, &QPushButton::clicked, this, [this] { ExibePopupMenu(PopImprime, BtnImprime, 0, true); });
    // The import of the agencies' file belongs to the maker's support only.
    BtnImporta = new QPushButton(QStringLiteral("Importa agências"), PnlBotao);
    BtnImporta->setObjectName(QStringLiteral("BtnImporta"));
    BtnImporta->setFocusPolicy(Qt::NoFocus);
    BtnImporta->setAutoDefault(false);
    // Decided once, when the screen is built. ImportaAgencias tests the same flag again before it
    // does anything.
    BtnImporta->setVisible(m_dm.pUsuarioZelto);
    if (auto *lb = qobject_cast<QHBoxLayout *>(PnlBotao->layout()))
        lb->insertWidget(0, BtnImporta);
    connect(BtnImporta, &QPushButton::clicked, this, &TFrmCadGuia::ImportaAgencias);
}

void TFrmCadGuia::ligaSinais()
{
    // The editors whose leaving or entering roteiaFocoCadastro handles; without the filter
    // saiDocumento and saiMunicipio would not be called for them.
    for (QWidget *w : {static_cast<QWidget *>(DBEDocumento), static_cast<QWidget *>(DBEMunicipio),
                       static_cast<QWidget *>(DBERazao)})
        w->installEventFilter(this);
    connect(BtnMunicipio, &QToolButton::clicked, this, &TFrmCadGuia::procuraMunicipio);
    connect(BtnConsultaCEP, &QToolButton::clicked, this, &TFrmCadGuia::ConsultaEnderecoCEP);
    // Two digits of an area code and the number is next.
    for (const auto &[ddd, numero] : {std::pair{DBEDDD, DBEFone}, std::pair{DBEDDF, DBEFax}, std::pair{DBEDDC, DBECelular}})
        connect(ddd, &QLineEdit::textEdited, this, [d = ddd, n = numero](const QString &texto) {
            // Typing "1" stays in the area code and "11" moves on. Loading a record does not move
            // the focus, as textEdited is limited to typing.
            if (texto.size() == 2 && !d->hasSelectedText())
                n->setFocus();
        });

    // m_regras already exists here, since monta makes it first, so the hook is usable from the
    // first record on.
    CDSCadastro->OnNewRecord = [this](TClientDataSet &ds) { m_regras->NovoRegistro(ds); };
    // What may be used depends on the state, so each change of it recomputes the enabled panels
    // and buttons.
    connect(CDSCadastro, &TClientDataSet::stateChanged, this, [this] { estadosProprios(); });
    // The type decides several captions, and it can change through a reload, a move to another row
    // or an edit of the same row; one signal is wired for each.
    connect(CDSCadastro, &TClientDataSet::dataSetChanged, this, [this] { mostraTipo(); });
    connect(CDSCadastro, &TClientDataSet::currentChanged, this, [this] { mostraTipo(); });
    connect(CDSCadastro, &TClientDataSet::rowChanged, this, [this] { mostraTipo(); });
}

SituacaoGuia TFrmCadGuia::Situacao() const
{
    switch (CbbSituacao->currentIndex()) {
    case 1:
        return SituacaoGuia::Bloqueados;
    case 2:
        return SituacaoGuia::Ambos;
    // Index 0 and an empty combo both give the guides that are not blocked.
    default:
        return SituacaoGuia::NaoBloqueados;
    }
}

void TFrmCadGuia::FormCreate()
{
    // The customer registration opens a guide that may be blocked: the list holds every guide.
    SQLCadastro = CadGuiaRules::SQLLista(Parametro3.trimmed() == QLatin1String("A") ? SituacaoGuia::Ambos
                                                                                   : SituacaoGuia::NaoBloqueados);
    GRBSelecao->setVisible(true);
    // A caller that passes Parametro has fixed the list, so the user cannot choose another
    // selection. estadosProprios keeps BtnConsulta off after later state changes.
    if (!Parametro.isEmpty()) {
        CbbSituacao->setEnabled(false);
        BtnConsulta->setEnabled(false);
    }
    CDSCadastro->AfterOpen = [this](TClientDataSet &ds) {
        const QList<QPair<const char *, const char *>> titulos{
            {"GUI_TIP", "Tipo"},    {"GUI_INF", "Inscrição"}, {"GUI_RAZ", "Razão Social"}, {"GUI_APE", "Apelido"},
            {"MUN_NOM", "Município"}, {"MUN_EST", "UF"},       {"GUI_CTD", "Cód. Adm."}};
        // Hides every column and brings back the titled ones, so the grid shows only what is in
        // titulos.
        for (int i = 0; i < ds.FieldCount(); ++i) {
            TField *f = ds.Fields(i);
            f->SetVisible(false);
            for (const auto &[campo, titulo] : titulos)
                if (f->FieldName().compare(QLatin1String(campo), Qt::CaseInsensitive) == 0) {
                    f->SetVisible(true);
                    f->SetDisplayLabel(QString::fromUtf8(titulo));
                }
        }
        // The municipality's name and state come with the list; the guide does not store them.
        for (const char *c : {"MUN_NOM", "MUN_EST"})
            if (TField *f = ds.FindField(QLatin1String(c)))
                f->SetProviderFlags(0);
        if (TField *f = ds.FindField(QStringLiteral("GUI_PCG")))
            f->SetDisplayFormat(QStringLiteral(",0.00"));
        if (TField *f = ds.FindField(QStringLiteral("GUI_INF")))
            f->OnGetText = [this, &ds](const TField &campo, bool exibicao) {
                // While the document is being typed the raw value is returned, because punctuation
                // appearing under the cursor would disturb the entry. In the grid, and in the
                // editor once it has lost the focus, the value is formatted according to GUI_TIP.
                if (!exibicao && DBEDocumento->hasFocus())
                    return campo.AsString();
                const TField *tipo = ds.FindField(QStringLiteral("GUI_TIP"));
                return FormataCPFCNPJ(tipo ? tipo->AsString().trimmed() : QString(), campo.AsString().trimmed());
            };
    };
    // Called after the statement and AfterOpen are set, so they apply to a list the base opens;
    // the three calls below need the result of that opening.
    TFrmCadastro::FormCreate();
    posicionaAbertura();
    estadosProprios();
    mostraTipo();
}

void TFrmCadGuia::posicionaAbertura()
{
    if (!CDSCadastro->Active() || CDSCadastro->IsEmpty())
        return;
    // With "A" the first two parameters are the guide's type and document and must match as a
    // pair. Otherwise Parametro2 is the beginning of a name: "sol" stops at a guide whose GUI_RAZ
    // starts with "SOL".
    if (Parametro3.trimmed() == QLatin1String("A")) {
        CDSCadastro->Locate(QStringLiteral("GUI_TIP;GUI_INF"), {Parametro.trimmed(), Parametro2.trimmed()});
    } else if (!Parametro2.trimmed().isEmpty()) {
        CDSCadastro->Locate(QStringLiteral("GUI_RAZ"), Parametro2.trimmed(), loPartialKey | loCaseInsensitive);
    }
}

void TFrmCadGuia::FormShow()
{
    TFrmCadastro::FormShow();
    // A window can be shown more than once; the steps below belong to the first time, or each
    // return to the screen would start editing again.
    if (m_aberto)
        return;
    m_aberto = true;
    if (Parametro3.trimmed() != QLatin1String("A") || !CDSCadastro->Active() || CDSCadastro->IsEmpty())
        return;
    const TClientDataSet &ds = *CDSCadastro;
    // The search in posicionaAbertura may have found nothing and left the cursor on another guide.
    // Comparing type and document again prevents that one from being opened for change.
    if (ds.FieldByName(QStringLiteral("GUI_TIP"))->AsString().trimmed() != Parametro.trimmed()
        || ds.FieldByName(QStringLiteral("GUI_INF"))->AsString().trimmed() != Parametro2.trimmed())
        return;
    // Runs once control is back in the event loop, so the message or the editing starts after the
    // show event is finished. Passing this as context drops the call if the screen is destroyed
    // first.
    QTimer::singleShot(0, this, [this] {
        if (CDSCadastro->FieldByName(QStringLiteral("GUI_BLQ"))->AsString().trimmed() == QLatin1String("S")) {
            Messages::information(QStringLiteral("Guia bloqueado! Favor verificar."));
            // A blocked guide is only displayed; the return keeps it out of editing.
            SetPaginaCadastro();
            return;
        }
        // BtnAlteraClick is called directly and would ignore a disabled button, so the button's
        // state is tested first.
        if (BtnAltera->isEnabled()) {
            BtnAlteraClick();
            MarcaCamposObrigatorios(this);
        }
    });
}

void TFrmCadGuia::mostraTipo()
{
    const TField *f = CDSCadastro->Active() ? CDSCadastro->FindField(QStringLiteral("GUI_TIP")) : nullptr;
    // With the dataset closed the type is an empty string, and the rules choose the captions for
    // that.
    const QString tipo = f ? f->AsString().trimmed() : QString();
    LblRazao->setText(CadGuiaRules::TextoNome(tipo));
    LblData->setText(CadGuiaRules::TextoData(tipo));
    LblInscricaoEstadual->setText(CadGuiaRules::TextoInscricaoEstadual(tipo));
    const auto texto = [this](const char *c) {
        const TField *campo = CDSCadastro->Active() ? CDSCadastro->FindField(QLatin1String(c)) : nullptr;
        // A record in editing counts even when the dataset reports itself empty, so its
        // municipality is shown; a closed or empty list in browse gives blank labels.
        return campo && (editandoGuia(*CDSCadastro) || !CDSCadastro->IsEmpty()) ? campo->AsString().trimmed() : QString();
    };
    DBTMunicipio->setText(texto("MUN_NOM"));
    DBTUF->setText(texto("MUN_EST"));
    // Refreshing while the user is in the document would replace the text being typed.
    // saiDocumento does the refresh after the field is left.
    if (!DBEDocumento->hasFocus())
        DBEDocumento->Refresh();
}

void TFrmCadGuia::estadosProprios()
{
    const bool editando = editandoGuia(*CDSCadastro);
    // Disabling the parent disables the editors inside it, so no editor needs its own rule here.
    PnlCabecalho->setEnabled(editando);
    TabInformacoes->setEnabled(editando);
    const bool registro = CDSCadastro->Active() && !CDSCadastro->IsEmpty();
    // A lambda called on the spot, so the permission is asked anew for the current user at each
    // state change.
    const bool permitido = [this] {
        const UsuarioAtual usuario{m_dm.pUsuarioZelto, m_dm.pUsuariogerente, m_dm.pUsuarioSupervisor};
        return DmRules(m_dm.Conexao(), m_dm.QryPropriedade(), usuario)
            .VerificaPermissao(objectName(), BtnImprime->objectName(), BtnImprime->property("Tag").toInt());
    }();
    // Printing needs a record at rest, a list that is not emptied for a new selection (Tag 0) and
    // the user's permission; one missing condition turns the button off.
    BtnImprime->setEnabled(CDSCadastro->State() == dsBrowse && registro && GRBSelecao->property("Tag").toInt() == 0
                           && permitido);
    BtnImporta->setEnabled(CDSCadastro->State() == dsBrowse);
    if (!Parametro.isEmpty())
        BtnConsulta->setEnabled(false);
}

void TFrmCadGuia::BtnConsultaClick()
{
    // Repeats the rule of the disabled button for a call that does not come through a click.
    if (!Parametro.isEmpty())
        return;
    // Must be 0 before estadosProprios runs, or printing would stay disabled after the list is
    // fetched.
    GRBSelecao->setProperty("Tag", 0);
    AbreLista(CadGuiaRules::SQLLista(Situacao()));
    if (DBGPesquisa->isVisible())
        DBGPesquisa->setFocus();
    DSCadastroStateChange();
    estadosProprios();
}

void TFrmCadGuia::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F9 && event->modifiers() == Qt::NoModifier) {
        // F9 is consumed even when printing is not available, so it does not go on to the base
        // handler.
        event->accept();
        if (BtnImprime->isEnabled() && BtnImprime->isVisible())
            BtnImprime->click();
        return;
    }
    TFrmCadastro::FormKeyDown(event);
}

bool TFrmCadGuia::eventFilter(QObject *watched, QEvent *event)
{
    // The list is emptied once per selection (Tag 0), never during editing, and not for a caller's
    // fixed list.
    if (watched == CbbSituacao && event->type() == QEvent::FocusIn && GRBSelecao->property("Tag").toInt() == 0
        && CDSCadastro->State() == dsBrowse && Parametro.isEmpty()) {
        // Entering the selection starts a new one: the list stays empty until F12.
        GRBSelecao->setProperty("Tag", 1);
        AbreLista(CadGuiaRules::SQLListaVazia());
        DSCadastroStateChange();
        estadosProprios();
    }
    // Tells the shared focus routine which editors to watch and which handlers to run when the
    // document or the municipality is left.
    const CamposFocoCadastro campos{DBEDocumento,
                                    DBEMunicipio,
                                    DBERazao,
                                    QStringLiteral("GUI_RAZ"),
                                    QStringLiteral("GUI_NMF"),
                                    [this] { saiDocumento(); },
                                    [this] { saiMunicipio(); }};
    // A value in r is the final answer for this event; an empty one lets the base filter decide.
    // The lambda allows the routine to run the base filter itself, and m_procurando tells it that
    // the search window is open.
    if (const auto r = roteiaFocoCadastro(watched, event, *CDSCadastro, m_procurando, campos,
                                          [&] { return TFrmCadastro::eventFilter(watched, event); }))
        return *r;
    return TFrmCadastro::eventFilter(watched, event);
}

void TFrmCadGuia::saiDocumento()
{
    // The result has three meanings: a failure carries the message to show, a filled string the
    // object name of the widget to go to next, and an empty string leaves the focus where the user
    // put it.
    Result<QString> r = QString();
    try {
        r = m_regras->SaiDocumento(*CDSCadastro, CDSCadastro->State() == dsInsert);
    } catch (const std::exception &) {
        Messages::caughtError();
        return;
    }
    // Shows what the rules left in the field, before the result is looked at, so a refused
    // document is redrawn too.
    DBEDocumento->Refresh();
    if (!r) {
        Messages::information(r.message());
        // The focus is still changing while this runs. Setting it from the event loop afterwards
        // keeps the change in progress from overriding it.
        QTimer::singleShot(0, DBCTipo, [this] { DBCTipo->setFocus(); });
        return;
    }
    if (!r.value().isEmpty())
        if (QWidget *w = findChild<QWidget *>(r.value()))
            QTimer::singleShot(0, w, [w] { w->setFocus(); });
}

void TFrmCadGuia::saiMunicipio()
{
    // A failure refuses the code and returns to the field, true accepts it, and false asks for the
    // search window.
    Result<bool> r = true;
    try {
        r = m_regras->SaiMunicipio(*CDSCadastro);
    } catch (const std::exception &) {
        Messages::caughtError();
        return;
    }
    if (!r) {
        Messages::information(r.message());
        QTimer::singleShot(0, DBEMunicipio, [this] { DBEMunicipio->setFocus(); });
        return;
    }
    mostraTipo();
    if (!r.value())
        QTimer::singleShot(0, this, [this] { procuraMunicipio(); });
}

void TFrmCadGuia::procuraMunicipio()
{
    if (!editandoGuia(*CDSCadastro))
        return;
    // The search window takes the focus away from the editors; while the flag is set,
    // roteiaFocoCadastro knows that this is not the user leaving a field.
    m_procurando = true;
    // Lives on the stack, so the chosen row has to be read from its dataset before this method
    // returns.
    TFrmCadMunicipio picker(this, m_dm, true);
    // Acceptance alone is not enough: the window may be closed that way with no row to take.
    const bool ok = Messages::execModal(&picker) == QDialog::Accepted && picker.CDSCadastro->Active()
                 && !picker.CDSCadastro->IsEmpty();
    // Reset before any setFocus below, so that the focus rules work normally again.
    m_procurando = false;
    if (!ok) {
        DBEMunicipio->setFocus();
        return;
    }
    const TClientDataSet &p = *picker.CDSCadastro;
    const int codigo = p.FieldByName(QStringLiteral("MUN_COD"))->AsInteger();
    // Codes from 15000 on are treated as abroad: 14999 is accepted and 15000 refused, with the
    // record left unchanged.
    if (codigo >= 15000) {
        Messages::information(QStringLiteral("Município do exterior não permitido para guia, favor verificar!"));
        DBEMunicipio->setFocus();
        return;
    }
    Regras().PoeMunicipio(*CDSCadastro, codigo, p.FieldByName(QStringLiteral("MUN_NOM"))->AsString().trimmed(),
                               p.FieldByName(QStringLiteral("MUN_EST"))->AsString().trimmed(),
                               p.FieldByName(QStringLiteral("MUN_CEP"))->AsString());
    // The labels are refreshed at once with the name and state just chosen, and the entry goes on
    // at the CEP.
    mostraTipo();
    DBECep->setFocus();
}

void TFrmCadGuia::ConsultaEnderecoCEP()
{
    if (!editandoGuia(*CDSCadastro))
        return;
    // The CEP editor has to be on the front tab before it can take the focus.
    PagGuia->setCurrentWidget(TabInformacoes);
    DBECep->setFocus();
    // The search starts from the CEP already in the record, and what it returns is handed to the
    // rules to be written.
    const TCamposCEP campos = ConsultaCEP(m_dm, CDSCadastro->FieldByName(QStringLiteral("GUI_CEP"))->AsString(), this);
    try {
        Regras().PoeEndereco(*CDSCadastro, campos);
    } catch (const std::exception &) {
        Messages::caughtError();
    }
    // Stands after the handler so that the labels match the record even if writing the address
    // failed part way.
    mostraTipo();
}

bool TFrmCadGuia::aplicaObrigatorios()
{
    try {
        // The required fields are asked of the rules at each call, when a record is opened and
        // again before saving. The result is false only after an exception, which has then been
        // shown.
        m_regras->AplicaCamposObrigatorios(*CDSCadastro, m_regras->CamposObrigatorios());
    } catch (const std::exception &) {
        Messages::caughtError();
        return false;
    }
    return true;
}

void TFrmCadGuia::BtnIncluiClick()
{
    TFrmCadastro::BtnIncluiClick();
    // Done after the base call, because the required fields are applied to the record it has just
    // opened.
    PagGuia->setCurrentWidget(TabInformacoes);
    aplicaObrigatorios();
    mostraTipo();
    DBEDocumento->setFocus();
}

void TFrmCadGuia::BtnAlteraClick()
{
    TFrmCadastro::BtnAlteraClick();
    PagGuia->setCurrentWidget(TabInformacoes);
    aplicaObrigatorios();
    // A new guide starts at the document, while an existing one starts at the name.
    DBERazao->setFocus();
}

bool TFrmCadGuia::grava()
{
    // Without the required fields the validation below would have an incomplete basis, so a
    // failure to load them stops the save.
    if (!editandoGuia(*CDSCadastro) || !aplicaObrigatorios())
        return false;
    std::optional<RecusaGuia> recusa;
    try {
        recusa = m_regras->ValidaGravacao(*CDSCadastro);
    } catch (const std::exception &) {
        Messages::caughtError();
        return false;
    }
    if (recusa) {
        // A refusal may come without text; then only the focus shows where the problem is.
        if (!recusa->texto.isEmpty())
            Messages::information(recusa->texto);
        if (QWidget *w = findChild<QWidget *>(recusa->foco)) {
            // Only a widget inside the details tab needs that tab brought to the front; one in the
            // header is visible already.
            if (TabInformacoes->isAncestorOf(w))
                PagGuia->setCurrentWidget(TabInformacoes);
            w->setFocus();
        }
        return false;
    }
    TFrmCadastro::BtnGravaClick();
    // The base call returns nothing, so the state is the answer: a record still in edit or insert
    // was not saved.
    return CDSCadastro->State() == dsBrowse;
}

void TFrmCadGuia::BtnGravaClick()
{
    // The result is not needed here: on a refusal the message and the focus have been dealt with,
    // and the record stays open.
    grava();
    estadosProprios();
}

void TFrmCadGuia::BtnCancelaClick()
{
    TFrmCadastro::BtnCancelaClick();
    estadosProprios();
}

void TFrmCadGuia::ImprimeFicha()
{
    if (!CDSCadastro->Active() || CDSCadastro->IsEmpty())
        return;
    // The document belongs to the data module and is shared with ImprimeRelacao, so both set size
    // and title each time; otherwise 66 lines by 136 columns could remain from the other report.
    TTextPageDocument &doc = m_dm.RDPDocumento();
    try {
        doc.Opcoes().linhas = 33;
        doc.Opcoes().colunas = 80;
        doc.Opcoes().preview = true;
        doc.Opcoes().titulo = QStringLiteral("Ficha Cadastral");
        // Nothing has been opened at this point, so leaving needs neither Fechar nor Descarta.
        if (!doc.Setup())
            return;
        doc.Abrir();
        CadGuiaRules::ImprimeFicha(doc, *CDSCadastro, Relogio::agora());
        doc.Fechar();
    } catch (const std::exception &) {
        // Throws away the half-written document before the message is shown, so it is not left
        // open for the next report.
        doc.Descarta();
        // std::current_exception refers to the failure only inside the handler, so the text is
        // fetched here.
        Messages::information(errorText(std::current_exception()));
    }
}

void TFrmCadGuia::ImprimeRelacao()
{
    // Only a closed dataset is turned away; an empty list still goes to the report.
    if (!CDSCadastro->Active())
        return;
    TTextPageDocument &doc = m_dm.RDPDocumento();
    try {
        doc.Opcoes().linhas = 66;
        doc.Opcoes().colunas = 136;
        doc.Opcoes().preview = true;
        doc.Opcoes().titulo = QStringLiteral("Relação de Guias");
        if (!doc.Setup())
            return;
        doc.Abrir();
        CadGuiaRules::ImprimeRelacao(doc, *CDSCadastro, CbbSituacao->currentText(), Relogio::agora());
        doc.Fechar();
    } catch (const std::exception &) {
        doc.Descarta();
        Messages::information(errorText(std::current_exception()));
    }
}

void TFrmCadGuia::ImportaAgencias()
{
    if (!m_dm.pUsuarioZelto)
        return;
    const QString caminho = m_dm.Sistema().GetPathDataSistema() + QStringLiteral("agencia.prn");
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly)) {
        // Shows at most the first 50 characters of the path.
        Messages::information(QStringLiteral("Não foi possível abrir os arquivos ") + caminho.left(50));
        return;
    }
    // In Latin-1 each byte is one character, so accented names keep their length and positions in
    // the line.
    QStringDecoder latin1(QStringDecoder::Latin1);
    const QString conteudo = latin1(arquivo.readAll());
    // The whole file is read and checked before the first insert, so a refused file changes
    // nothing. Splitting at the line feed leaves a carriage return at the end of each piece if the
    // file has one.
    const Result<QList<AgenciaImportada>> agencias = CadGuiaRules::LeAgencias(conteudo.split(QLatin1Char('\n')));
    if (!agencias) {
        Messages::information(agencias.message());
        return;
    }
    for (const AgenciaImportada &a : agencias.value()) {
        // Uses the same steps as the button, so the numbering of states, required fields and
        // defaults is that of a guide typed by hand.
        BtnIncluiClick();
        // If the insert did not start, writing the fields below would have no new record to go to.
        if (CDSCadastro->State() != dsInsert)
            return;
        // Only document and name come from the file; the other columns get the same fixed values
        // for each agency.
        CDSCadastro->FieldByName(QStringLiteral("GUI_TIP"))->SetAsString(QStringLiteral("EX"));
        CDSCadastro->FieldByName(QStringLiteral("GUI_INF"))->SetAsString(a.documento);
        CDSCadastro->FieldByName(QStringLiteral("GUI_RAZ"))->SetAsString(a.nome);
        CDSCadastro->FieldByName(QStringLiteral("GUI_END"))->SetAsString(QStringLiteral("."));
        CDSCadastro->FieldByName(QStringLiteral("GUI_MUN"))->SetAsInteger(8147);
        CDSCadastro->FieldByName(QStringLiteral("GUI_CEP"))->SetAsString(QStringLiteral("00000000"));
        // Each agency is saved by itself and the first refusal ends the import. If the third of
        // ten fails, the first two stay saved, the third is cancelled and the closing message does
        // not appear.
        if (!grava()) {
            CadastroRules::Cancela(*CDSCadastro);
            return;
        }
    }
    Messages::information(QStringLiteral("Processo Concluído!"));
}

void RegistraTelaCadGuia(TFrmDM &dm)
{
    // The lambda holds dm by reference, so it has to live as long as screens can be opened by this
    // name.
    TFormulario::RegistrarFabrica(
        QStringLiteral("TFrmCadGuia"), &TFrmCadGuia::staticMetaObject,
        [&dm](QWidget *owner, TParametro *parametro) -> QWidget * { return new TFrmCadGuia(owner, dm, parametro); });
}
