/*
 * Screen that keeps the DOCUMENTOFISCAL records: it builds the pages by hand, binds their controls
 * to CDSCadastro and leaves the decisions about values to CadDocFiscalRules. Dataset and control
 * signals lead to estados(), which works out again what is enabled and visible. A save copies the
 * record into a RegistroDocFiscal, has it validated, clears what does not apply, stores it through
 * the base form and then installs a certificate imported during that edit. Two flags are shared
 * between handlers: m_procurando while a picker is open, and m_pfxImportado from an import until
 * the save. The controls must exist before the signals are connected and before estados() runs.
 */
#include <registrations/caddocfiscal.h>
#include <platform/relogio.h>

#include <core/clientdataset.h>
#include <core/datasetprovider.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/lookupsql.h>
#include <core/messages.h>
#include <core/pictures.h>
#include <core/sistema.h>
#include <core/sqlquery.h>
#include <core/textutils.h>
#include <core/validators.h>
#include <fiscal/notas/certificado.h>
#include <fiscal/notas/nfe.h>
#include <framework/dbedit.h>
#include <framework/dbgrid.h>
#include <platform/certificados/certificatestore.h>
#include <registrations/cadmunicipio.h>
#include <registrations/camposligados.h>
#include <registrations/consultacadastro.h>
#include <registrations/fiscalcodes.h>
#include <widgets/selcertificadodigital.h>

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// The object name is more than a label: controle() finds a control by it when a refused save names
// where the focus goes. Renaming an editor here without the rules' focus names breaks that jump.
TDBEdit *editorDoc(QWidget *pai, TClientDataSet *ds, const char *nome, const char *campo)
{
    auto *e = new TDBEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->SetDataSource(ds);
    e->SetDataField(QLatin1String(campo));
    return e;
}

// Pairs of stored value and shown text, in that order: {"N", "Nota fiscal"} keeps N in the record
// and shows the words. The texts are decoded as UTF-8 because some carry accents, such as "Não
// optante".
QList<QPair<QString, QString>> itensDoc(std::initializer_list<std::pair<const char *, const char *>> l)
{
    QList<QPair<QString, QString>> r;
    for (const auto &[v, t] : l)
        r.append({QString::fromUtf8(v), QString::fromUtf8(t)});
    return r;
}

// The guard that handlers test before they write to a field. Browse and a closed dataset both give
// false, so a late signal or a click outside an edit changes nothing.
bool docEditando(const TClientDataSet &ds) { return ds.State() == dsEdit || ds.State() == dsInsert; }

} // namespace

TFrmCadDocFiscal::TFrmCadDocFiscal(QWidget *aOwner, TFrmDM &dm, TParametro *parametro)
    : TFrmCadastro(aOwner, &dm, parametro), m_dm(dm)
{
    // monta() goes first: FormCreate() looks up ChkAutentica and estados() dereferences controls
    // of all three pages, so both need the finished screen.
    monta();
    CriaTela();
}

TFrmCadDocFiscal::TFrmCadDocFiscal(QWidget *aOwner, TFrmDM &dm, bool modal, const QString &parametro)
    : TFrmCadastro(aOwner, &dm, modal, parametro), m_dm(dm)
{
    monta();
    CriaTela();
}

TFrmCadDocFiscal::~TFrmCadDocFiscal() = default;

// Builds the screen from the outside in: rules object, table name, filter box, pages, then the
// wiring. ligaCadastro() and ligaSinais() stay last because they connect to and capture member
// pointers which the montaXxx() methods fill.
void TFrmCadDocFiscal::monta()
{
    setObjectName(QStringLiteral("FrmCadDocFiscal"));
    setWindowTitle(QStringLiteral("Documentos fiscais"));
    resize(980, 640);
    m_regras = std::make_unique<CadDocFiscalRules>(m_dm.Conexao());
    if (DspCadastro)
        DspCadastro->SetTableName(QStringLiteral("DOCUMENTOFISCAL"));

    montaSelecao();

    auto *raiz = new QVBoxLayout(TabCadastro);
    PagDoc = new QTabWidget(TabCadastro);
    PagDoc->setObjectName(QStringLiteral("PagDoc"));
    raiz->addWidget(PagDoc);
    // The record's pages in tab order, then the dataset's events and the controls' signals.
    montaGeral();
    montaFilial();
    montaLogomarca();
    ligaCadastro();
    ligaSinais();
}

// Fills the main page. The left column is a form layout; the right one is handed to
// montaCertificado() and montaNfce(), which append their group boxes in call order, and the final
// stretch pushes them to the top.
void TFrmCadDocFiscal::montaGeral()
{
    TabGeral = new QWidget(PagDoc);
    TabGeral->setObjectName(QStringLiteral("TabGeral"));
    PagDoc->addTab(TabGeral, QStringLiteral("Geral"));
    // Two columns, so the record and its certificate fit a 1366x768 screen.
    auto *colunas = new QHBoxLayout(TabGeral);
    auto *g = new QFormLayout;
    auto *direita = new QVBoxLayout;
    colunas->addLayout(g, 1);
    colunas->addLayout(direita, 1);
    DBECodigo = editorDoc(TabGeral, CDSCadastro, "DBECodigo", "DOF_COD");
    g->addRow(QString::fromUtf8("Código"), DBECodigo);
    auto *linhaModelo = new QHBoxLayout;
    DBEModelo = editorDoc(TabGeral, CDSCadastro, "DBEModelo", "DOF_MOD");
    // Two characters are enough for the models this screen compares by text, such as 55, 59 and
    // 65.
    DBEModelo->setMaxLength(2);
    BtnModelo = new QToolButton(TabGeral);
    BtnModelo->setObjectName(QStringLiteral("BtnModelo"));
    BtnModelo->setText(QStringLiteral("..."));
    linhaModelo->addWidget(DBEModelo);
    linhaModelo->addWidget(BtnModelo);
    g->addRow(QStringLiteral("Modelo"), linhaModelo);
    DBESerie = editorDoc(TabGeral, CDSCadastro, "DBESerie", "DOF_SER");
    DBESerie->setMaxLength(3);
    g->addRow(QString::fromUtf8("Série"), DBESerie);
    DBESubSerie = editorDoc(TabGeral, CDSCadastro, "DBESubSerie", "DOF_SUB");
    DBESubSerie->setMaxLength(2);
    g->addRow(QString::fromUtf8("Sub-série"), DBESubSerie);
    // These letters are stored in DOF_TIP and are translated a second time by the case expression
    // in sqlLista(). A new kind must be added in both places, or the list's TIPO column stays null
    // for it.
    CbTipo = ComboLigado(TabGeral, CDSCadastro, QStringLiteral("CbTipo"), QStringLiteral("DOF_TIP"),
                         itensDoc({{"N", "Nota fiscal"}, {"C", "Conhecimento"}, {"S", "CF-e-SAT"}, {"M", "Manifesto de carga"}}));
    g->addRow(QStringLiteral("Tipo"), CbTipo);
    CbSituacaoDoc = ComboLigado(TabGeral, CDSCadastro, QStringLiteral("CbSituacaoDoc"), QStringLiteral("DOF_SIT"),
                                itensDoc({{"A", "Ativo "}, {"I", "Inativo"}}));
    g->addRow(QString::fromUtf8("Situação"), CbSituacaoDoc);
    DBENumero = editorDoc(TabGeral, CDSCadastro, "DBENumero", "DOF_NRA");
    g->addRow(QString::fromUtf8("Número"), DBENumero);
    g->addRow(QString(), new QLabel(QString::fromUtf8("(Número da última nota fiscal emitida)"), TabGeral));
    CbSimples = ComboLigado(TabGeral, CDSCadastro, QStringLiteral("CbSimples"), QStringLiteral("DOF_OSF"),
                            itensDoc({{"N", "Não optante"}, {"M", "Optante ME"}, {"E", "Optante EPP"}, {"S", "Optante excesso de sublimite"}}));
    g->addRow(QStringLiteral("Simples nacional"), CbSimples);
    DBECredito = editorDoc(TabGeral, CDSCadastro, "DBECredito", "DOF_SFI");
    g->addRow(QString::fromUtf8("Tabela de crédito ICMS fixada em (%)"), DBECredito);
    DBEValidade = editorDoc(TabGeral, CDSCadastro, "DBEValidade", "DOF_DVP");
    g->addRow(QStringLiteral("Validade percentual ICMS "), DBEValidade);
    CbAbrangencia = ComboLigado(TabGeral, CDSCadastro, QStringLiteral("CbAbrangencia"), QStringLiteral("DOF_ABG"),
                                itensDoc({{"0", "Geral"}, {"1", "Estadual"}, {"2", "Interestadual"}, {"3", "Internacional "}}));
    g->addRow(QString::fromUtf8("Abrangência"), CbAbrangencia);
    auto *caixas = new QGridLayout;
    // The four boxes are not kept in members. Whoever needs one finds it by its object name, as
    // FormCreate() does with ChkAutentica, so that name must stay as it is.
    caixas->addWidget(CaixaLigada(TabGeral, CDSCadastro, QStringLiteral("ChkAutentica"), QStringLiteral("DOF_AUT"), QStringLiteral("Autentica")), 0, 0);
    caixas->addWidget(CaixaLigada(TabGeral, CDSCadastro, QStringLiteral("ChkPartilha"), QStringLiteral("DOF_PIC"), QStringLiteral("Partilha do ICMS")), 0, 1);
    caixas->addWidget(CaixaLigada(TabGeral, CDSCadastro, QStringLiteral("ChkFci"), QStringLiteral("DOF_FCI"), QStringLiteral("Gerar FCI na nota fiscal")), 1, 0);
    caixas->addWidget(CaixaLigada(TabGeral, CDSCadastro, QStringLiteral("ChkRevenda"), QStringLiteral("DOF_ERC"),
                                  QStringLiteral("Exclusivo revenda CFOP 5102/6102")), 1, 1);
    g->addRow(QString(), caixas);

    montaCertificado(direita);
    montaNfce(direita);
    BtnInscricoesST = new QPushButton(QString::fromUtf8("Inscrições ST"), TabGeral);
    BtnInscricoesST->setObjectName(QStringLiteral("BtnInscricoesST"));
    g->addRow(QString(), BtnInscricoesST);
    direita->addStretch(1);
}

// Adds the situation filter to the base form's selection box, ahead of what its layout already
// holds. The cast relies on that layout being a QHBoxLayout. The order of the three items is a
// contract with sqlLista(), which reads the index and not the text: 0 active, 1 inactive, 2 both.
void TFrmCadDocFiscal::montaSelecao()
{
    GRBSelecao->setVisible(true);
    auto *ls = static_cast<QHBoxLayout *>(GRBSelecao->layout());
    ls->insertWidget(0, new QLabel(QString::fromUtf8("Situação"), GRBSelecao));
    CbbSituacao = new QComboBox(GRBSelecao);
    CbbSituacao->setObjectName(QStringLiteral("CbbSituacao"));
    CbbSituacao->addItems({QStringLiteral("Ativo"), QStringLiteral("Inativo"), QStringLiteral("Ambos")});
    ls->insertWidget(1, CbbSituacao);
}

// The certificate group. Its name, file and expiry editors are read-only because
// ListaCertificados() and ImportaPfx() fill them, which keeps the expiry in step with the
// certificate chosen.
void TFrmCadDocFiscal::montaCertificado(QVBoxLayout *direita)
{
    auto *certificado = new QGroupBox(QString::fromUtf8("Certificado - Nota Fiscal Eletrônica (NF-e e NFC-e)"), TabGeral);
    certificado->setObjectName(QStringLiteral("GrbCertificado"));
    auto *gc = new QFormLayout(certificado);
    CbTipoCertificado = ComboLigado(certificado, CDSCadastro, QStringLiteral("CbTipoCertificado"), QStringLiteral("DOF_TPC"),
                                    itensDoc({{"0", "A1"}, {"1", "A3"}}));
    gc->addRow(QStringLiteral("Tipo "), CbTipoCertificado);
    auto *linhaCert = new QHBoxLayout;
    DBECertificado = editorDoc(certificado, CDSCadastro, "DBECertificado", "DOF_CER");
    DBECertificado->setReadOnly(true);
    BtnLista = new QPushButton(QStringLiteral("Lista"), certificado);
    BtnLista->setObjectName(QStringLiteral("BtnLista"));
    linhaCert->addWidget(DBECertificado, 1);
    linhaCert->addWidget(BtnLista);
    gc->addRow(QStringLiteral("Certificado"), linhaCert);
    DBEValidadeCertificado = editorDoc(certificado, CDSCadastro, "DBEValidadeCertificado", "DOF_DTV");
    DBEValidadeCertificado->setReadOnly(true);
    gc->addRow(QString::fromUtf8("Válido até"), DBEValidadeCertificado);
    auto *linhaPfx = new QHBoxLayout;
    DBENomeCert = editorDoc(certificado, CDSCadastro, "DBENomeCert", "DOF_NMC");
    DBENomeCert->setReadOnly(true);
    BtnImporta = new QPushButton(QStringLiteral("Importa"), certificado);
    BtnImporta->setObjectName(QStringLiteral("BtnImporta"));
    linhaPfx->addWidget(DBENomeCert, 1);
    linhaPfx->addWidget(BtnImporta);
    gc->addRow(QStringLiteral("Cert. (PFX)"), linhaPfx);
    auto *linhaSenha = new QHBoxLayout;
    // The two password boxes are plain line edits with no field behind them. They therefore have
    // to be cleared by hand on a new record, on an edit and after a save, and BtnGravaClick() is
    // what puts the encoded password into DOF_SPF.
    EdtSenha1 = new QLineEdit(certificado);
    EdtSenha1->setObjectName(QStringLiteral("EdtSenha1"));
    EdtSenha2 = new QLineEdit(certificado);
    EdtSenha2->setObjectName(QStringLiteral("EdtSenha2"));
    for (QLineEdit *e : {EdtSenha1, EdtSenha2}) {
        e->setEchoMode(QLineEdit::Password);
        e->setMaxLength(100);
        linhaSenha->addWidget(e);
    }
    gc->addRow(QStringLiteral("Senha cert. (PFX)"), linhaSenha);
    auto *linhaExporta = new QHBoxLayout;
    // The export folder is not part of the record: it starts at this text each time the screen is
    // built and is read only by ExportaPfx().
    EdtPastaExporta = new QLineEdit(QStringLiteral("C:\\"), certificado);
    EdtPastaExporta->setObjectName(QStringLiteral("EdtPastaExporta"));
    BtnExporta = new QPushButton(QStringLiteral("Exporta"), certificado);
    BtnExporta->setObjectName(QStringLiteral("BtnExporta"));
    linhaExporta->addWidget(EdtPastaExporta, 1);
    linhaExporta->addWidget(BtnExporta);
    gc->addRow(QStringLiteral("Exporta cert. (PFX)"), linhaExporta);
    direita->addWidget(certificado);
}

void TFrmCadDocFiscal::montaNfce(QVBoxLayout *direita)
{
    auto *nfce = new QGroupBox(QString::fromUtf8("Nota fiscal consumidor eletrônica"), TabGeral);
    nfce->setObjectName(QStringLiteral("GrbNfce"));
    auto *gn = new QFormLayout(nfce);
    DBEIDToken = editorDoc(nfce, CDSCadastro, "DBEIDToken", "DOF_IDT");
    gn->addRow(QStringLiteral("Id. Token"), DBEIDToken);
    DBEToken = editorDoc(nfce, CDSCadastro, "DBEToken", "DOF_TOK");
    DBEToken->setMaxLength(100);
    // The CSC is the issuer's secret: typed, never shown.
    DBEToken->setEchoMode(QLineEdit::Password);
    gn->addRow(QStringLiteral("Token NFC-e"), DBEToken);
    direita->addWidget(nfce);
}

// The branch page: identity, address and accountant. Editors that no other method needs are
// created inside addRow() and get no member; they are still reachable by object name.
void TFrmCadDocFiscal::montaFilial()
{
    TabFilial = new QWidget(PagDoc);
    TabFilial->setObjectName(QStringLiteral("TabFilial"));
    PagDoc->addTab(TabFilial, QStringLiteral("Filial"));
    auto *f = new QFormLayout(TabFilial);
    DBECNPJ = editorDoc(TabFilial, CDSCadastro, "DBECNPJ", "DOF_INF");
    BtnConsultaSituacao = new QToolButton(TabFilial);
    BtnConsultaSituacao->setObjectName(QStringLiteral("BtnConsultaSituacao"));
    BtnConsultaSituacao->setText(QStringLiteral("RFB"));
    BtnConsultaSituacao->setToolTip(QString::fromUtf8("Consulta Situação Cadastral"));
    BtnConsultaSintegra = new QToolButton(TabFilial);
    BtnConsultaSintegra->setObjectName(QStringLiteral("BtnConsultaSintegra"));
    BtnConsultaSintegra->setText(QStringLiteral("IE"));
    BtnConsultaSintegra->setToolTip(QStringLiteral("Consulta Sintegra"));
    auto *linhaCnpj = new QHBoxLayout;
    linhaCnpj->addWidget(DBECNPJ);
    linhaCnpj->addWidget(BtnConsultaSituacao);
    linhaCnpj->addWidget(BtnConsultaSintegra);
    linhaCnpj->addStretch(1);
    f->addRow(QStringLiteral("CNPJ"), linhaCnpj);
    // These two look-up buttons are connected here and not in ligaSinais(). Connecting them there
    // as well would open each dialog twice.
    connect(BtnConsultaSituacao, &QToolButton::clicked, this, &TFrmCadDocFiscal::ConsultaSituacaoCadastral);
    connect(BtnConsultaSintegra, &QToolButton::clicked, this, &TFrmCadDocFiscal::ConsultaSintegra);
    DBEInscricao = editorDoc(TabFilial, CDSCadastro, "DBEInscricao", "DOF_INE");
    f->addRow(QString::fromUtf8("Inscrição estadual"), DBEInscricao);
    DBERazao = editorDoc(TabFilial, CDSCadastro, "DBERazao", "DOF_RAZ");
    f->addRow(QString::fromUtf8("Razão Social"), DBERazao);
    f->addRow(QStringLiteral("Nome Fantasia"), editorDoc(TabFilial, CDSCadastro, "DBENomeFantasia", "DOF_NMF"));
    DBEEndereco = editorDoc(TabFilial, CDSCadastro, "DBEEndereco", "DOF_END");
    f->addRow(QString::fromUtf8("Endereço"), DBEEndereco);
    f->addRow(QString::fromUtf8("Número"), editorDoc(TabFilial, CDSCadastro, "DBENumeroEndereco", "DOF_NRO"));
    f->addRow(QStringLiteral("Complemento"), editorDoc(TabFilial, CDSCadastro, "DBEComplemento", "DOF_CPL"));
    DBEBairro = editorDoc(TabFilial, CDSCadastro, "DBEBairro", "DOF_BAI");
    f->addRow(QStringLiteral("Bairro"), DBEBairro);
    auto *linhaMun = new QHBoxLayout;
    DBEMunicipio = editorDoc(TabFilial, CDSCadastro, "DBEMunicipio", "DOF_MUN");
    BtnMunicipio = new QToolButton(TabFilial);
    BtnMunicipio->setObjectName(QStringLiteral("BtnMunicipio"));
    BtnMunicipio->setText(QStringLiteral("..."));
    // The label is not bound to MUN_NOM. Code that changes the municipality sets this text as
    // well, and estados() copies it again from the record.
    LblMunicipio = new QLabel(TabFilial);
    LblMunicipio->setObjectName(QStringLiteral("LblMunicipio"));
    linhaMun->addWidget(DBEMunicipio);
    linhaMun->addWidget(BtnMunicipio);
    linhaMun->addWidget(LblMunicipio, 1);
    f->addRow(QString::fromUtf8("Município"), linhaMun);
    DBECEP = editorDoc(TabFilial, CDSCadastro, "DBECEP", "DOF_CEP");
    f->addRow(QStringLiteral("CEP"), DBECEP);
    f->addRow(QStringLiteral("DDD"), editorDoc(TabFilial, CDSCadastro, "DBEDDD", "DOF_DDD"));
    f->addRow(QStringLiteral("Fone"), editorDoc(TabFilial, CDSCadastro, "DBEFone", "DOF_FON"));
    DBEContador = editorDoc(TabFilial, CDSCadastro, "DBEContador", "DOF_CNA");
    f->addRow(QString::fromUtf8("Inscrição contador"), DBEContador);
}

// The logo is shown in a plain label with no link to DOF_LGM, so whoever changes that field calls
// mostraLogo() afterwards to repaint it.
void TFrmCadDocFiscal::montaLogomarca()
{
    TabLogomarca = new QWidget(PagDoc);
    TabLogomarca->setObjectName(QStringLiteral("TabLogomarca"));
    PagDoc->addTab(TabLogomarca, QStringLiteral("Logomarca"));
    auto *l = new QVBoxLayout(TabLogomarca);
    EDBLogomarca = new QLabel(TabLogomarca);
    EDBLogomarca->setObjectName(QStringLiteral("EDBLogomarca"));
    EDBLogomarca->setMinimumSize(300, 200);
    EDBLogomarca->setAlignment(Qt::AlignCenter);
    l->addWidget(EDBLogomarca, 1);
    auto *lb = new QHBoxLayout;
    BtnIncluiLogo = new QPushButton(QStringLiteral("Inclui"), TabLogomarca);
    BtnIncluiLogo->setObjectName(QStringLiteral("BtnIncluiLogo"));
    BtnExcluiLogo = new QPushButton(QStringLiteral("Exclui"), TabLogomarca);
    BtnExcluiLogo->setObjectName(QStringLiteral("BtnExcluiLogo"));
    BtnColaLogo = new QPushButton(QStringLiteral("Cola"), TabLogomarca);
    BtnColaLogo->setObjectName(QStringLiteral("BtnColaLogo"));
    for (QPushButton *b : {BtnIncluiLogo, BtnExcluiLogo, BtnColaLogo})
        lb->addWidget(b);
    lb->addStretch(1);
    l->addLayout(lb);
}

// Sets the dataset's two events: OnNewRecord gives a fresh record its defaults, and AfterOpen
// prepares the fields for saving and for the grid.
void TFrmCadDocFiscal::ligaCadastro()
{
    CDSCadastro->OnNewRecord = [this](TClientDataSet &ds) {
        EdtSenha1->clear();
        EdtSenha2->clear();
        // A PdvError from the next code or from the branch data is shown and ends the defaults at
        // that point; the values already set stay in the new record.
        try {
            ds.FieldByName(QStringLiteral("DOF_COD"))->SetAsInteger(m_regras->ProximoCodigo());
            // Each default has to be one of the stored values offered by the control bound to the
            // same field, for example "0" for DOF_TPC, which is A1. A value outside its list would
            // leave the combo without a matching entry.
            const std::pair<const char *, const char *> padroes[] = {
                {"DOF_TIP", "N"}, {"DOF_SIT", "A"}, {"DOF_OSF", "M"}, {"DOF_TPC", "0"}, {"DOF_ABG", "0"},
                {"DOF_ERC", "S"}, {"DOF_AUT", "N"}, {"DOF_PIC", "S"}, {"DOF_FCI", "S"}};
            for (const auto &[campo, valor] : padroes)
                ds.FieldByName(QLatin1String(campo))->SetAsString(QLatin1String(valor));
            ds.FieldByName(QStringLiteral("DOF_SFI"))->SetAsCurrency(Currency());
            for (const char *numero : {"DOF_NRA", "DOF_NRI", "DOF_NRF"})
                ds.FieldByName(QLatin1String(numero))->SetAsInteger(0);
            ds.FieldByName(QStringLiteral("DOF_DVP"))->SetAsDate(Relogio::hoje());
            // The branch's own data is the starting point for the Filial page. The map's keys are
            // field names; a key the dataset has no field for is skipped, so the rules may return
            // more than the screen uses.
            const int filial = Propriedades(m_dm.QryPropriedade()).texto(QStringLiteral("PRS_COD")).toInt();
            const QVariantMap dados = m_regras->DadosDaFilial(filial);
            for (auto it = dados.cbegin(); it != dados.cend(); ++it)
                if (TField *c = ds.FindField(it.key()))
                    c->SetValue(it.value());
        } catch (const PdvError &e) {
            Messages::error(e.message());
        }
    };
    CDSCadastro->AfterOpen = [](TClientDataSet &ds) {
        // The query also returns TIPO, SITUACAO, MUN_NOM and MUN_EST, which are computed or joined
        // and are no columns of DOCUMENTOFISCAL. Clearing their provider flags keeps them out of
        // the statements that write the record, while the screen can still set them for display.
        for (int i = 0; i < ds.FieldCount(); ++i)
            if (!ds.Fields(i)->FieldName().startsWith(QLatin1String("DOF_")))
                ds.Fields(i)->SetProviderFlags(0);
        // Binary contents, the password, the token and the certificate name have no place in the
        // grid. Hiding them affects the display only: FieldByName() still reads them for the save,
        // the logo and the export.
        for (const char *oculto : {"DOF_PFX", "DOF_LGM", "DOF_SPF", "DOF_TOK", "DOF_CER"})
            if (TField *c = ds.FindField(QLatin1String(oculto)))
                c->SetVisible(false);
        const std::pair<const char *, const char *> titulos[] = {
            {"DOF_COD", "Código"}, {"TIPO", "Tipo"}, {"DOF_MOD", "Modelo"}, {"DOF_SER", "Série"}, {"DOF_SUB", "Sub-Série"},
            {"DOF_NRA", "Nº Atual"}, {"SITUACAO", "Situação"}, {"DOF_DVP", "Data de validade do percentual do simples"}};
        for (const auto &[campo, titulo] : titulos)
            if (TField *c = ds.FindField(QLatin1String(campo)))
                c->SetDisplayLabel(QString::fromUtf8(titulo));
    };
}

// Connects what the user and the dataset do to the handlers. estados() hangs on many signals on
// purpose: it derives everything again from the present state, so running it more often than
// needed does no harm.
void TFrmCadDocFiscal::ligaSinais()
{
    connect(CDSCadastro, &TClientDataSet::stateChanged, this, [this] { estados(); });
    // The logo is decoded again only when the current record changes, not with each state or data
    // change.
    connect(CDSCadastro, &TClientDataSet::currentChanged, this, [this] { estados(); mostraLogo(); });
    connect(CDSCadastro, &TClientDataSet::dataSetChanged, this, [this] { estados(); });
    // textChanged makes the page follow the model while it is typed; the look-up in MODFISCAL
    // waits for editingFinished below.
    connect(DBEModelo, &QLineEdit::textChanged, this, [this] { estados(); });
    connect(CbSimples, &QComboBox::activated, this, [this] { estados(); });
    connect(CbTipoCertificado, &QComboBox::activated, this, [this] { estados(); });
    connect(DBEModelo, &QLineEdit::editingFinished, this, &TFrmCadDocFiscal::modeloDeixado);
    connect(BtnModelo, &QToolButton::clicked, this, [this] {
        if (!docEditando(*CDSCadastro))
            return;
        // Opening the picker takes the focus from the line edit, which can make it emit
        // editingFinished. With the flag set the leaving handlers return at once; without it
        // modeloDeixado() could open a second picker on top of the first. It is reset before any
        // setFocus().
        m_procurando = true;
        TFrmCadModFiscal picker(this, m_dm, true);
        // Accepting an empty list counts as cancelling, since there would be no current record to
        // read the model from.
        const bool ok = Messages::execModal(&picker) == QDialog::Accepted && !picker.CDSCadastro->IsEmpty();
        m_procurando = false;
        if (!ok) {
            DBEModelo->setFocus();
            return;
        }
        CDSCadastro->FieldByName(QStringLiteral("DOF_MOD"))->SetAsString(picker.CDSCadastro->FieldByName(QStringLiteral("MDF_COD"))->AsString());
        (DBESerie->isEnabled() ? static_cast<QWidget *>(DBESerie) : CbSimples)->setFocus();
    });
    connect(DBEMunicipio, &QLineEdit::editingFinished, this, &TFrmCadDocFiscal::municipioDeixado);
    connect(BtnMunicipio, &QToolButton::clicked, this, [this] {
        if (!docEditando(*CDSCadastro))
            return;
        m_procurando = true;
        TFrmCadMunicipio picker(this, m_dm, true);
        const bool ok = Messages::execModal(&picker) == QDialog::Accepted && !picker.CDSCadastro->IsEmpty();
        m_procurando = false;
        if (!ok) {
            DBEMunicipio->setFocus();
            return;
        }
        // Name and state are copied along with the code because the join in sqlLista() only
        // supplies them on the next open. Until then ConsultaSintegra() and the save check read
        // MUN_EST from here.
        TClientDataSet &p = *picker.CDSCadastro;
        CDSCadastro->FieldByName(QStringLiteral("DOF_MUN"))->SetAsInteger(p.FieldByName(QStringLiteral("MUN_COD"))->AsInteger());
        CDSCadastro->FieldByName(QStringLiteral("MUN_NOM"))->SetAsString(p.FieldByName(QStringLiteral("MUN_NOM"))->AsString());
        CDSCadastro->FieldByName(QStringLiteral("MUN_EST"))->SetAsString(p.FieldByName(QStringLiteral("MUN_EST"))->AsString());
        // The municipality's CEP is only a suggestion: it fills an empty field and leaves a typed
        // one alone. municipioDeixado() follows the same rule.
        if (CDSCadastro->FieldByName(QStringLiteral("DOF_CEP"))->AsString().trimmed().isEmpty())
            CDSCadastro->FieldByName(QStringLiteral("DOF_CEP"))->SetAsString(SomenteNumeros(p.FieldByName(QStringLiteral("MUN_CEP"))->AsString()));
        LblMunicipio->setText(p.FieldByName(QStringLiteral("MUN_NOM"))->AsString());
        DBECEP->setFocus();
    });
    // An empty CNPJ passes here, so the user can move through the page; BtnGravaClick() hands the
    // field to the save check later. A refused number brings the focus back to the editor.
    connect(DBECNPJ, &QLineEdit::editingFinished, this, [this] {
        if (!m_procurando && docEditando(*CDSCadastro) && !DBECNPJ->text().trimmed().isEmpty()
            && !ValidarCNPJ(CDSCadastro->FieldByName(QStringLiteral("DOF_INF"))->AsString(), true))
            DBECNPJ->setFocus();
    });
    connect(DBEContador, &QLineEdit::editingFinished, this, [this] {
        if (m_procurando || !docEditando(*CDSCadastro))
            return;
        const QString t = DBEContador->text().trimmed();
        if (t.isEmpty())
            return;
        // The length of the trimmed text picks the check: 14 characters go to the CNPJ check, 11
        // to the CPF check. Another length, say 12, shows the message, and the comma expression
        // then yields false, so the focus returns as for a wrong number. An empty entry never gets
        // this far.
        const bool ok = t.size() == 14 ? ValidarCNPJ(t, true)
                      : t.size() == 11 ? ValidarCPF(t, true)
                                       : (Messages::information(QString::fromUtf8("Inscrição inválida, favor verificar!")), false);
        if (!ok)
            DBEContador->setFocus();
    });
    connect(BtnLista, &QPushButton::clicked, this, &TFrmCadDocFiscal::ListaCertificados);
    connect(BtnImporta, &QPushButton::clicked, this, [this] {
        const QString arquivo = QFileDialog::getOpenFileName(this, QStringLiteral("Importa"), QString(), QStringLiteral("PFX (*.PFX *.pfx)"));
        if (!arquivo.isEmpty())
            ImportaPfx(arquivo);
    });
    connect(BtnExporta, &QPushButton::clicked, this, &TFrmCadDocFiscal::ExportaPfx);
    connect(BtnIncluiLogo, &QPushButton::clicked, this, [this] {
        const QString arquivo = QFileDialog::getOpenFileName(this, QStringLiteral("Inclui"), QString(),
                                                             QStringLiteral("JPG (*.JPG *.jpg);;BMP (*.BMP *.bmp)"));
        if (!arquivo.isEmpty())
            IncluiLogo(arquivo);
    });
    connect(BtnColaLogo, &QPushButton::clicked, this, [this] {
        // The clipboard gives a null image when it holds no picture, and then nothing happens.
        // Otherwise the picture goes through a temporary BMP, so that pasting and choosing a file
        // share IncluiLogo(), which also does the clearing up.
        const QImage imagem = QGuiApplication::clipboard()->image();
        if (imagem.isNull() || !docEditando(*CDSCadastro))
            return;
        const QString bmp =
            QDir(m_dm.Sistema().GetPathUserSistemaDocmentsTemp()).filePath(QStringLiteral("Imagem.BMP"));
        if (imagem.save(bmp, "BMP"))
            IncluiLogo(bmp);
    });
    connect(BtnExcluiLogo, &QPushButton::clicked, this, [this] {
        if (docEditando(*CDSCadastro) && Messages::confirm(QString::fromUtf8("Confirma a exclusão?"))) {
            // Clears the field in the record being edited; the stored logo goes only when the
            // record is saved.
            CDSCadastro->FieldByName(QStringLiteral("DOF_LGM"))->Clear();
            mostraLogo();
            estados();
        }
    });
    connect(BtnInscricoesST, &QPushButton::clicked, this, [this] {
        TFrmCadInscricaoST tela(this, m_dm, true, CDSCadastro->FieldByName(QStringLiteral("DOF_INF"))->AsString());
        Messages::execModal(&tela);
    });
}

// The list's query for the filter chosen. The outer join keeps documents that have no
// municipality, or one that is not in MUNICIPIO. Index 2 matches neither branch and so adds no
// condition, which lists both situations. Without the combo the list shows the active ones, as for
// index 0.
QString TFrmCadDocFiscal::sqlLista() const
{
    QString sql = QStringLiteral(
        "select DOCUMENTOFISCAL.*,  case DOF_TIP when 'N' then 'Nota Fiscal' when 'C' then 'Conhecimento' when 'S' then "
        "'CF-e-SAT' when 'M' then 'Manifesto de Carga' end as TIPO, case DOF_SIT when 'A' then 'Ativo' else 'Inativo' end "
        "as SITUACAO, MUN_NOM, MUN_EST from DOCUMENTOFISCAL left outer join MUNICIPIO on MUN_COD = DOF_MUN ");
    const int s = CbbSituacao ? CbbSituacao->currentIndex() : 0;
    if (s == 0)
        sql += QStringLiteral(" where DOF_SIT = 'A' ");
    else if (s == 1)
        sql += QStringLiteral(" where DOF_SIT = 'I' ");
    return sql;
}

void TFrmCadDocFiscal::FormCreate()
{
    // Set ahead of the base FormCreate(), so the base already has this screen's query when it
    // runs.
    SQLCadastro = sqlLista();
    const bool autentica =
        Propriedades(m_dm.QryPropriedade()).texto(QStringLiteral("PRS_UTDS")).trimmed() == QLatin1String("4");
    findChild<QCheckBox *>(QStringLiteral("ChkAutentica"))->setVisible(autentica);
    TFrmCadastro::FormCreate();
    estados();
}

void TFrmCadDocFiscal::FormShow()
{
    TFrmCadastro::FormShow();
    PagDoc->setCurrentWidget(TabGeral);
}

// Searching again must also honour a filter changed since the last open. The provider gets the
// rebuilt text first and the dataset is closed and opened after that, because an open dataset
// keeps the rows of the former query.
void TFrmCadDocFiscal::BtnConsultaClick()
{
    TFrmCadastro::BtnConsultaClick();
    if (DspCadastro) {
        DspCadastro->SetSQL(sqlLista());
        CDSCadastro->Close();
        CDSCadastro->Open();
    }
    GridPesquisa()->setFocus();
    estados();
}

// The one place that decides what is enabled and visible, from the dataset's state, the model and
// a few fields. It writes only to controls and never to the record. A new rule belongs here rather
// than in a handler, since the next signal would overwrite what the handler set.
void TFrmCadDocFiscal::estados()
{
    const bool edita = docEditando(*CDSCadastro);
    // True when there is a record whose fields can be read. An insert counts even if the dataset
    // still reports itself empty. The field reads below depend on it and fall back to a neutral
    // value without a record.
    const bool ha = CDSCadastro->Active() && (!CDSCadastro->IsEmpty() || CDSCadastro->State() == dsInsert);
    // Taken from the editor and not from DOF_MOD, so the page reacts to a model still being typed.
    // Typing 5 and then 5 turns the certificate group on at the second digit.
    const QString modelo = DBEModelo->text().trimmed();
    const QString osf = ha ? CDSCadastro->FieldByName(QStringLiteral("DOF_OSF"))->AsString() : QString();
    const bool eletronico = modelo == QLatin1String("55") || modelo == QLatin1String("65");
    const bool credito = CadDocFiscalRules::CreditoHabilitado(osf, modelo);
    // Outside an edit the three pages are switched off as a whole, so their bound editors take no
    // input.
    for (QWidget *w : {TabGeral, TabFilial, TabLogomarca})
        w->setEnabled(edita);
    DBECredito->setEnabled(credito);
    DBEValidade->setEnabled(credito);
    // For a user without pUsuarioZelto, the model and series of a stored document are fixed; on an
    // insert they are open. The number is stricter: it can be typed on an insert only, whoever the
    // user is. Model 59 turns off series, sub-series and number in any state.
    const bool alteraExistente = CDSCadastro->State() == dsEdit && !m_dm.pUsuarioZelto;
    DBEModelo->setEnabled(!alteraExistente);
    BtnModelo->setEnabled(!alteraExistente);
    DBESerie->setEnabled(!alteraExistente && modelo != QLatin1String("59"));
    DBESubSerie->setEnabled(modelo != QLatin1String("59"));
    DBENumero->setEnabled(CDSCadastro->State() == dsInsert && modelo != QLatin1String("59"));
    findChild<QGroupBox *>(QStringLiteral("GrbCertificado"))->setEnabled(eletronico);
    findChild<QGroupBox *>(QStringLiteral("GrbNfce"))->setEnabled(modelo == QLatin1String("65"));
    // Only a stored "1" counts as A3. A blank type, or no record at all, is treated as A1 and
    // keeps the list button and the certificate name visible.
    const bool a1 = !ha || CDSCadastro->FieldByName(QStringLiteral("DOF_TPC"))->AsString().trimmed() != QLatin1String("1");
    BtnLista->setVisible(a1);
    DBECertificado->setVisible(a1);
    const bool temLogo = ha && !CDSCadastro->FieldByName(QStringLiteral("DOF_LGM"))->IsNull();
    BtnIncluiLogo->setVisible(edita);
    BtnExcluiLogo->setVisible(edita);
    BtnColaLogo->setVisible(edita);
    // A record holds one logo: a new file can be chosen only after the present one is removed, and
    // removing needs one to be there.
    BtnIncluiLogo->setEnabled(!temLogo);
    BtnExcluiLogo->setEnabled(temLogo);
    const bool temPfx = ha && !CDSCadastro->FieldByName(QStringLiteral("DOF_PFX"))->IsNull();
    EdtPastaExporta->setEnabled(temPfx);
    BtnExporta->setEnabled(temPfx);
    BtnInscricoesST->setEnabled(CDSCadastro->State() == dsBrowse && ha
                                && !CDSCadastro->FieldByName(QStringLiteral("DOF_INF"))->AsString().trimmed().isEmpty());
    if (ha)
        LblMunicipio->setText(CDSCadastro->FieldByName(QStringLiteral("MUN_NOM"))->AsString());
}

// Repaints the logo from the current record. With no record, an empty field or bytes that are no
// picture, the pixmap stays null and the label is emptied, so the previous record's logo does not
// linger. Otherwise it is scaled to fit the label with its proportions kept: a 550 x 75 picture in
// a 300 x 200 label comes out about 300 x 40.
void TFrmCadDocFiscal::mostraLogo()
{
    QPixmap p;
    if (CDSCadastro->Active() && !CDSCadastro->IsEmpty())
        p.loadFromData(CDSCadastro->FieldByName(QStringLiteral("DOF_LGM"))->AsBytes());
    EDBLogomarca->setPixmap(p.isNull() ? QPixmap() : p.scaled(EDBLogomarca->size(), Qt::KeepAspectRatio));
}

// Runs when the model editor is left. A model found in MODFISCAL is accepted; an empty or unknown
// one opens the picker. A failed query shows its error and stops there, since opening a picker
// would tell the user that the model was wrong.
void TFrmCadDocFiscal::modeloDeixado()
{
    if (m_procurando || !docEditando(*CDSCadastro))
        return;
    const QString modelo = DBEModelo->text().trimmed().toUpper();
    try {
        TSQLQuery q(m_dm.Conexao());
        if (!modelo.isEmpty() && locateSqlBound(QStringLiteral("MODFISCAL"), q, {QStringLiteral("MDF_COD")}, {modelo})) {
            estados();
            return;
        }
    } catch (const PdvError &e) {
        Messages::error(e.message());
        return;
    }
    // click() runs the picker handler to its end before it returns, so the estados() after it
    // already sees the model that was picked.
    BtnModelo->click();
    estados();
}

// The municipality's counterpart of modeloDeixado(). Text that is no number becomes 0 through
// toInt(), and 0 is never looked up: "abc" or an empty editor goes straight to the picker.
void TFrmCadDocFiscal::municipioDeixado()
{
    if (m_procurando || !docEditando(*CDSCadastro))
        return;
    const int codigo = DBEMunicipio->text().trimmed().toInt();
    try {
        TSQLQuery q(m_dm.Conexao());
        if (codigo > 0 && locateSqlBound(QStringLiteral("MUNICIPIO"), q, {QStringLiteral("MUN_COD")}, {codigo})) {
            CDSCadastro->FieldByName(QStringLiteral("MUN_NOM"))->SetAsString(q.FieldByName(QStringLiteral("MUN_NOM"))->AsString());
            CDSCadastro->FieldByName(QStringLiteral("MUN_EST"))->SetAsString(q.FieldByName(QStringLiteral("MUN_EST"))->AsString());
            if (CDSCadastro->FieldByName(QStringLiteral("DOF_CEP"))->AsString().trimmed().isEmpty())
                CDSCadastro->FieldByName(QStringLiteral("DOF_CEP"))->SetAsString(SomenteNumeros(q.FieldByName(QStringLiteral("MUN_CEP"))->AsString()));
            LblMunicipio->setText(q.FieldByName(QStringLiteral("MUN_NOM"))->AsString());
            return;
        }
    } catch (const PdvError &e) {
        Messages::error(e.message());
        return;
    }
    BtnMunicipio->click();
}

// Reads a PFX file into the record being edited. The password must open it before the first field
// is written, so a cancelled prompt or a wrong password leaves the record as it was. True means
// that the fields were filled, not that anything has been saved or installed.
bool TFrmCadDocFiscal::ImportaPfx(const QString &arquivo)
{
    if (!docEditando(*CDSCadastro))
        return false;
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        Messages::error(QStringLiteral("Não foi possível ler o certificado ") + QFileInfo(arquivo).fileName());
        return false;
    }
    const QByteArray pfx = f.readAll();
    // A password already typed on the page is used without asking; only an empty box brings up the
    // prompt, which masks the input.
    QString senha = EdtSenha1->text().trimmed();
    if (senha.isEmpty()) {
        InputRequest pedido;
        pedido.caption = QStringLiteral("Importa");
        pedido.prompt = QStringLiteral("Senha cert. (PFX)");
        pedido.passwordChar = QLatin1Char('*');
        const InputReply resposta = Messages::input(pedido);
        if (!resposta.accepted)
            return false;
        senha = resposta.text.trimmed();
    }
    const Result<CertificadoImportado> r = CadDocFiscalRules::ImportaPfx(pfx, arquivo, senha);
    if (!r) {
        Messages::information(r.message());
        PagDoc->setCurrentWidget(TabGeral);
        EdtSenha1->setFocus();
        return false;
    }
    // Contents, file name, type, certificate name and expiry change together, so they describe one
    // certificate. The type is set to "0", A1, because the certificate came from a file; name and
    // expiry come from the file's contents and not from what the user typed.
    CDSCadastro->FieldByName(QStringLiteral("DOF_PFX"))->SetValue(pfx);
    CDSCadastro->FieldByName(QStringLiteral("DOF_NMC"))->SetAsString(QFileInfo(arquivo).fileName());
    CDSCadastro->FieldByName(QStringLiteral("DOF_TPC"))->SetAsString(QStringLiteral("0"));
    CDSCadastro->FieldByName(QStringLiteral("DOF_CER"))->SetAsString(r->nome);
    CDSCadastro->FieldByName(QStringLiteral("DOF_DTV"))->SetAsDate(r->validoAte);
    // Both boxes get the password that opened the file, so the save receives matching entries even
    // when it was typed in the prompt, and can encode it into DOF_SPF.
    EdtSenha1->setText(senha);
    EdtSenha2->setText(senha);
    // Tells BtnGravaClick() that a certificate is waiting to be installed. Starting a new insert
    // or edit resets it, so an import from an abandoned edit is not installed with another record.
    m_pfxImportado = true;
    TCertificado(m_dm.Sistema().GetPathData()).VerificaValidadeCertificado(r->validoAte);
    estados();
    return true;
}

// Stores a reduced copy of the picture, made with the limits 550 and 75, in DOF_LGM. If the copy
// cannot be opened the field keeps its value and the result is false, but the temporary pictures
// are still cleared up and the page refreshed.
bool TFrmCadDocFiscal::IncluiLogo(const QString &arquivo)
{
    if (!docEditando(*CDSCadastro))
        return false;
    const QString reduzida = RedimensionaImagemJPG(arquivo, 550, 75, QStringLiteral("Imagem"));
    QFile f(reduzida);
    const bool ok = f.open(QIODevice::ReadOnly);
    if (ok)
        CDSCadastro->FieldByName(QStringLiteral("DOF_LGM"))->SetValue(f.readAll());
    // Closed before the deletion below: Windows does not delete a file that is still open in the
    // normal way.
    f.close();
    // The reduced copy and a pasted picture are only stepping stones.
    TNFe().DeletaImagem(m_dm.Sistema());
    TNFe().DeletaImagem(QFileInfo(reduzida).absolutePath());
    mostraLogo();
    estados();
    return ok;
}

// Writes the stored PFX to the chosen folder. DestinoPfx() gives the path for the question from
// the same folder and name that are passed on to the rules. substitui is true only if the file
// exists and the user agreed; a new file and a refusal both pass false, and the rules' result
// decides which message is shown.
void TFrmCadDocFiscal::ExportaPfx()
{
    const QByteArray pfx = CDSCadastro->FieldByName(QStringLiteral("DOF_PFX"))->AsBytes();
    const QString nome = CDSCadastro->FieldByName(QStringLiteral("DOF_NMC"))->AsString();
    const QString destino = CadDocFiscalRules::DestinoPfx(EdtPastaExporta->text(), nome);
    const bool substitui = QFile::exists(destino)
        && Messages::confirm(QString::fromUtf8("O arquivo ") + destino + QString::fromUtf8(" já existe, deseja substituí-lo?"));
    const Result<QString> r = CadDocFiscalRules::ExportaPfx(EdtPastaExporta->text(), nome, pfx, substitui);
    if (r)
        Messages::information(QStringLiteral("Certificado exportado com sucesso!"));
    else
        Messages::error(r.message());
}

// Chooses a certificate from the store, for models 55 and 65 only. The dialog has two useful
// endings: accepting takes the name into the record, while mrIgnore asks for the certificate to be
// removed from the store. Any other ending, or no name selected, changes nothing.
void TFrmCadDocFiscal::ListaCertificados()
{
    const QString modelo = DBEModelo->text().trimmed();
    if (modelo != QLatin1String("55") && modelo != QLatin1String("65"))
        return;
    CertificateStore store;
    TFrmSelCertificadoDigital escolha(this);
    escolha.lbList->addItems(store.names());
    const int r = Messages::execModal(&escolha);
    const QString nome = escolha.SelectedCertificateName();
    if (r == QDialog::Accepted && !nome.isEmpty()) {
        CDSCadastro->FieldByName(QStringLiteral("DOF_CER"))->SetAsString(nome);
        CertificateInfo info;
        TField *validade = CDSCadastro->FieldByName(QStringLiteral("DOF_DTV"));
        // The password typed, else the stored one, opens the file for its expiry only.
        QString senha = EdtSenha1->text().trimmed();
        const QString guardada = CDSCadastro->FieldByName(QStringLiteral("DOF_SPF"))->AsString();
        if (senha.isEmpty() && !guardada.isEmpty())
            senha = m_dm.Sistema().DecodePWDEx(guardada);
        // The expiry is either the one read from this certificate or empty. Leaving the old value
        // when the read fails would pair the new name with the previous certificate's date.
        if (store.read(nome, senha.toUtf8(), &info) && info.validoAte.isValid())
            validade->SetAsDate(info.validoAte.date());
        else
            validade->Clear();
    } else if (r == TFrmSelCertificadoDigital::mrIgnore && !nome.isEmpty()) {
        if (!store.remove(nome))
            Messages::error(QString::fromUtf8("Não foi possível remover o certificado ") + nome);
        CDSCadastro->FieldByName(QStringLiteral("DOF_CER"))->Clear();
        CDSCadastro->FieldByName(QStringLiteral("DOF_DTV"))->Clear();
    }
}

namespace {

// The look-ups run only for a CNPJ that passes and on a system that has their browser.
bool podeConsultar(TDBEdit *cnpj, TClientDataSet &ds)
{
    // The tests run from left to right and stop at the first that fails, so the system check comes
    // up only for a record in edit with a valid CNPJ.
    if (!docEditando(ds) || !ValidarCNPJ(ds.FieldByName(QStringLiteral("DOF_INF"))->AsString()) || SistemaOperacionalNaoSuportado(true))
        return false;
    // Moving on from the CNPJ editor first lets its leaving handler run before the look-up dialog
    // opens.
    if (cnpj->hasFocus())
        cnpj->FocaProximo();
    return true;
}

QString cnpjSemMascara(const TClientDataSet &ds)
{
    QString r;
    // Drops dots, slash and hyphen but keeps letters as well as digits: "12.ABC.345/01DE-35"
    // becomes "12ABC34501DE35". A digits-only filter would shorten such a number.
    for (const QChar c : ds.FieldByName(QStringLiteral("DOF_INF"))->AsString())
        if (c.isLetterOrNumber())
            r += c;
    return r;
}

} // namespace

// Fills the branch page from the registration proof. The dialog's result is not used: a Tag of 99
// on its BtnGrava is the sign that the user took the data, and without it the record stays
// untouched. The texts are cut to 50, 40 or 20 characters before they enter the fields.
void TFrmCadDocFiscal::ConsultaSituacaoCadastral()
{
    TClientDataSet &ds = *CDSCadastro;
    if (!podeConsultar(DBECNPJ, ds))
        return;
    TFrmConComprovanteInscricao consulta(this, &m_dm.Conexao(), cnpjSemMascara(ds));
    Messages::execModal(&consulta);
    if (consulta.BtnGrava->property("Tag").toInt() != 99)
        return;
    ds.FieldByName(QStringLiteral("DOF_RAZ"))->SetAsString(consulta.RazaoSocial().left(50));
    // The proof shows asterisks for a company without a trade name.
    const QString fantasia =
        consulta.NomeFantasia().startsWith(QLatin1Char('*')) ? consulta.RazaoSocial() : consulta.NomeFantasia();
    ds.FieldByName(QStringLiteral("DOF_NMF"))->SetAsString(fantasia.left(50));
    ds.FieldByName(QStringLiteral("DOF_END"))->SetAsString(consulta.Endereco().left(40));
    // Only a positive number replaces the stored one. Text such as "S/N" converts to 0 and leaves
    // DOF_NRO as it was.
    if (consulta.Numero().toInt() > 0)
        ds.FieldByName(QStringLiteral("DOF_NRO"))->SetAsInteger(consulta.Numero().toInt());
    ds.FieldByName(QStringLiteral("DOF_CPL"))->SetAsString(consulta.Complemento().left(20));
    ds.FieldByName(QStringLiteral("DOF_BAI"))->SetAsString(consulta.Bairro().left(20));
    ds.FieldByName(QStringLiteral("DOF_CEP"))->SetAsString(consulta.Cep());
    // Code, name and state are replaced together, and only when the dialog found a code; otherwise
    // the former municipality stays whole.
    if (consulta.CodMunicipio() > 0) {
        ds.FieldByName(QStringLiteral("DOF_MUN"))->SetAsInteger(consulta.CodMunicipio());
        ds.FieldByName(QStringLiteral("MUN_NOM"))->SetAsString(consulta.NomeMunicipio());
        ds.FieldByName(QStringLiteral("MUN_EST"))->SetAsString(consulta.UF());
        LblMunicipio->setText(consulta.NomeMunicipio());
    }
    DBERazao->setFocus();
}

// Fetches the state registration by the same Tag 99 convention. The search needs the state, which
// it takes from MUN_EST, so the municipality should be filled in first. When data was taken the
// focus goes to the save button; otherwise it goes to the registration editor for typing.
void TFrmCadDocFiscal::ConsultaSintegra()
{
    TClientDataSet &ds = *CDSCadastro;
    if (!podeConsultar(DBECNPJ, ds))
        return;
    TFrmConSintegra consulta(this, ds.FieldByName(QStringLiteral("MUN_EST"))->AsString(), cnpjSemMascara(ds));
    Messages::execModal(&consulta);
    if (consulta.BtnGrava->property("Tag").toInt() == 99) {
        ds.FieldByName(QStringLiteral("DOF_INE"))->SetAsString(SomenteNumeros(consulta.IncricaoEstadual()));
        BtnGrava->setFocus();
    } else {
        DBEInscricao->setFocus();
    }
}

// Null when no widget has that name, so the result must be tested before use.
QWidget *TFrmCadDocFiscal::controle(const QString &nome) { return findChild<QWidget *>(nome); }

// The base call comes first, since it starts the insert; OnNewRecord then proposes the code and
// clears the passwords. The code editor is opened because the proposal may be changed, and
// BtnGravaClick() checks that the final code is free.
void TFrmCadDocFiscal::BtnIncluiClick()
{
    TFrmCadastro::BtnIncluiClick();
    m_pfxImportado = false;
    PagDoc->setCurrentWidget(TabGeral);
    DBECodigo->setEnabled(true);
    DBEModelo->setFocus();
}

void TFrmCadDocFiscal::BtnAlteraClick()
{
    TFrmCadastro::BtnAlteraClick();
    m_pfxImportado = false;
    // OnNewRecord does not run for an edit, so the passwords of the record handled before are
    // cleared here.
    EdtSenha1->clear();
    EdtSenha2->clear();
    PagDoc->setCurrentWidget(TabGeral);
    // The code identifies the stored record and stays fixed during an edit.
    DBECodigo->setEnabled(false);
    CbSituacaoDoc->setFocus();
}

// Saves in a fixed order: snapshot of the record, checks, clearing of what does not apply,
// encoding of the password, base save, installation of the certificate. Up to the end of the
// checks the record is not changed, so a refusal returns the user to the same edit.
void TFrmCadDocFiscal::BtnGravaClick()
{
    if (!docEditando(*CDSCadastro))
        return;
    TClientDataSet &ds = *CDSCadastro;
    auto texto = [&ds](const char *c) { return ds.FieldByName(QLatin1String(c))->AsString(); };
    // The rules get a plain copy and never touch the dataset. The model goes in twice, as stored
    // in the field and as it stands in the editor, and the code is taken from the editor.
    RegistroDocFiscal r;
    r.codigo = DBECodigo->text();
    r.modelo = texto("DOF_MOD");
    r.modeloDigitado = DBEModelo->text();
    r.serie = texto("DOF_SER");
    r.inserindo = ds.State() == dsInsert;
    r.idToken = ds.FieldByName(QStringLiteral("DOF_IDT"))->AsInteger();
    r.token = texto("DOF_TOK");
    r.osf = texto("DOF_OSF");
    r.abrangencia = texto("DOF_ABG");
    r.tipoCertificado = texto("DOF_TPC");
    r.cnpj = texto("DOF_INF");
    r.razao = texto("DOF_RAZ");
    r.endereco = texto("DOF_END");
    r.bairro = texto("DOF_BAI");
    r.municipio = ds.FieldByName(QStringLiteral("DOF_MUN"))->AsInteger();
    r.uf = texto("MUN_EST");
    r.inscricao = texto("DOF_INE");
    r.nomePfx = texto("DOF_NMC");
    r.pfx = ds.FieldByName(QStringLiteral("DOF_PFX"))->AsBytes();
    r.senha1 = EdtSenha1->text();
    r.senha2 = EdtSenha2->text();
    // A password typed earlier and kept in the record counts as given for a PFX already stored.
    if (r.senha1.trimmed().isEmpty() && r.senha2.trimmed().isEmpty() && !texto("DOF_SPF").isEmpty()
        && ds.FieldByName(QStringLiteral("DOF_PFX"))->Value() == ds.FieldByName(QStringLiteral("DOF_PFX"))->OldValue())
        r.nomePfx.clear();
    bool existe = false;
    try {
        // Asked on an insert only: an edited record would find its own code. A failed query ends
        // the save here, with the record still in edit.
        existe = r.inserindo && m_regras->CodigoExiste(r.codigo);
    } catch (const PdvError &e) {
        Messages::error(e.message());
        return;
    }
    if (const Recusa recusa = CadDocFiscalRules::ValidaGravacao(r, existe)) {
        Messages::information(recusa->texto);
        // The refusal's focus is an object name. The page that holds the control is brought up
        // first, because a control on a hidden page cannot show the focus.
        PagDoc->setCurrentWidget(controle(CadDocFiscalRules::AbaDoFoco(recusa->foco)));
        if (QWidget *w = controle(recusa->foco))
            w->setFocus();
        return;
    }
    // Runs on the snapshot that has just passed the checks, so the clearing decisions rest on the
    // same values.
    const LimpezaDocFiscal l = CadDocFiscalRules::Limpeza(r);
    if (l.zeraCredito)
        ds.FieldByName(QStringLiteral("DOF_SFI"))->SetAsCurrency(Currency());
    if (l.limpaCertificado)
        ds.FieldByName(QStringLiteral("DOF_CER"))->Clear();
    if (l.limpaValidade)
        ds.FieldByName(QStringLiteral("DOF_DTV"))->Clear();
    if (l.limpaToken) {
        ds.FieldByName(QStringLiteral("DOF_IDT"))->Clear();
        ds.FieldByName(QStringLiteral("DOF_TOK"))->Clear();
    }
    // An empty box means that the password was not changed, so DOF_SPF keeps what it has. Writing
    // it regardless would wipe the stored password at the next unrelated edit.
    if (!EdtSenha1->text().trimmed().isEmpty())
        ds.FieldByName(QStringLiteral("DOF_SPF"))
            ->SetAsString(m_dm.Sistema().EncodePWDEx(EdtSenha1->text().trimmed(), 0, 1));
    // Taken before the base save: texto() reads whichever record is current at the time, and the
    // installation needs the values of the record being saved.
    const QString certificado = texto("DOF_CER").trimmed();
    const QByteArray pfx = ds.FieldByName(QStringLiteral("DOF_PFX"))->AsBytes();
    const QString senha = EdtSenha1->text().trimmed();
    // The state afterwards tells how the save went: dsBrowse means that the record was stored. If
    // the dataset is still in edit, m_pfxImportado stays set and the next successful save installs
    // the certificate.
    TFrmCadastro::BtnGravaClick();
    if (ds.State() == dsBrowse && m_pfxImportado) {
        // The record is stored: now the station's store gets the certificate the kits sign with.
        m_pfxImportado = false;
        const Result<bool> instalado =
            CadDocFiscalRules::InstalaCertificado(CertificateStore(), certificado, pfx, senha);
        // The record is already stored by now, so a failed installation is reported and does not
        // undo the save.
        if (!instalado)
            Messages::error(instalado.message());
    }
    if (ds.State() == dsBrowse) {
        // Cleared only once the record is stored; after a failed save the passwords remain for
        // another try.
        EdtSenha1->clear();
        EdtSenha2->clear();
        PagDoc->setCurrentWidget(TabGeral);
    }
}

// Opens the screen as a modal picker and returns the trimmed code of the chosen document. Callers
// get nullopt when the screen cannot be built, the user cancels or the list is empty, and need not
// tell these apart, as a failure has already been shown. The form is held outside the try block
// because its current record is read after the dialog has closed.
std::optional<QString> EscolheDocumentoFiscal(QWidget *owner, TFrmDM &dm)
{
    std::unique_ptr<TFrmCadDocFiscal> lista;
    try {
        lista = std::make_unique<TFrmCadDocFiscal>(owner, dm, true, QStringLiteral("S"));
    } catch (const std::exception &) {
        Messages::caughtError();
        return std::nullopt;
    }
    if (Messages::execModal(lista.get()) != QDialog::Accepted || !lista->CDSCadastro->Active() ||
        lista->CDSCadastro->IsEmpty())
        return std::nullopt;
    return lista->CDSCadastro->FieldByName(QStringLiteral("DOF_COD"))->AsString().trimmed();
}
