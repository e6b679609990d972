/*
 * Edits the properties of the till, which live in three places: the station's ini file,
 * CheckExpress.ini and the property columns of the database. The constructor builds the pages,
 * then leArquivos reads the two files and Carrega the columns; Carrega relies on what leArquivos
 * has already put in the Check Express controls. Station settings go through a list of bound
 * controls, so reading and writing are two loops over the same list. BtnConfirmaClick validates
 * and writes the columns, and the files are written in done, when the dialog closes.
 */
#include "cadpropriedade.h"

#include <platform/pdverror.h>
#include <shell/cadpropriedade_rules.h>
#include <shell/carregapropriedades.h>
#include <shell/configuraserial.h>
#include <shell/inicializacao.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/inifile.h>
#include <core/messages.h>
#include <fiscal/ecf/dm_ecf.h>
#include <platform/cheque/impressoracheque.h>
#include <platform/ecf/pdvecf.h>
#include <widgets/screenwidgets.h>

#include <QtCore/QFileInfo>
#include <QtGui/QKeyEvent>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include <vector>

namespace {
const QString kSecaoEstacao = QStringLiteral("Propriedade Sistema");
// Flags are written as S or N in the database columns and as True or False in the ini files; the
// two helpers are not interchangeable.
QString simNao(bool v) { return v ? QStringLiteral("S") : QStringLiteral("N"); }
QString verdade(bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); }
} // namespace

// One control of the station file and the property its key carries.
struct TFrmCadPropriedade::Vinculo {
    // The control's object name and the property form the key, as in CBPortaCheque_ItemIndex.
    // Renaming a control therefore makes its stored value unreachable.
    QWidget *controle;
    QString propriedade;  // Text, ItemIndex, Checked, Value
};

TFrmCadPropriedade::TFrmCadPropriedade(QWidget *parent, TFrmDM &dm, EcfStation &estacao, const QString &iniEstacao,
                                       const QString &iniCheckExpress)
    : QDialog(parent),
      m_dm(dm),
      m_estacao(estacao),
      m_iniEstacao(iniEstacao.isEmpty() ? EcfStation::caminhoIniEstacao(dm.Sistema()) : iniEstacao),
      m_iniCheckExpress(iniCheckExpress),
      m_vinculos(new std::vector<Vinculo>)
{
    // Without an explicit path, CheckExpress.ini is looked for in the folder of the station file.
    if (m_iniCheckExpress.isEmpty())
        m_iniCheckExpress = QFileInfo(m_iniEstacao).absolutePath() + QStringLiteral("/CheckExpress.ini");
    setObjectName(QStringLiteral("FrmCadPropriedade"));
    setWindowTitle(QStringLiteral("Propriedades do Sistema"));
    criaControles();

    const bool gerente = m_dm.pUsuariogerente;
    const bool zelto = m_dm.pUsuarioZelto;
    // Pages are addressed by the order in which criaControles adds them: 0 Geral, 1 ECF, 2 Check
    // Express, 3 Bloco X. Check Express is open to a manager only, and a change in that order must
    // be repeated here.
    PgcPropriedade->setTabEnabled(2, gerente);
    // A station whose CbTipoPDV_ItemIndex is 1 does not show the ECF page; BtnConfirmaClick reads
    // the same key before it searches for a printer port.
    if (TIniFile(m_iniEstacao).ReadInteger(kSecaoEstacao, QStringLiteral("CbTipoPDV_ItemIndex"), 0) == 1)
        PgcPropriedade->setTabVisible(1, false);
    // The operation mode on the first page is locked together with the Bloco X fields.
    // EdtBlocoXCredenciamento is missing from the list because it is read-only for everyone.
    for (QWidget *w : std::initializer_list<QWidget *>{ChkBlocoX, CBAmbienteBlocoX, EdtBlocoXInicio, EdtBlocoXCertificado,
                                                       BtnBlocoXCertificado, EdtBlocoXSenha, EdtBlocoXTimeOut, CBModo})
        w->setEnabled(zelto);
    // The files come first: Carrega ends in ChkChekExpressClick, which clears the logon, the
    // password and the query options when the box read from CheckExpress.ini is not ticked.
    leArquivos();
    Carrega();
    PgcPropriedade->setCurrentIndex(0);
    // Selecting an item from code does not emit activated, so the fields that depend on the cheque
    // printer are adjusted by hand after loading.
    CBImpressoraChequeSelect();
    int largura = 0;
    // Measures the form inside each scroll area and keeps the widest, so that no page decides the
    // width alone; a widest form of 620 opens the window at 700.
    for (int i = 0; i < PgcPropriedade->count(); ++i)
        if (auto *pagina = qobject_cast<QScrollArea *>(PgcPropriedade->widget(i)))
            largura = qMax(largura, pagina->widget()->sizeHint().width());
    resize(largura + 80, 700);
    AjustaATela(this);
}

// The list is owned here, but the controls it points to are not: they belong to the dialog as Qt
// children.
TFrmCadPropriedade::~TFrmCadPropriedade() { delete m_vinculos; }

// Adds a tab and returns the widget inside its scroll area. That widget has a QFormLayout, and the
// page builders rely on it when they cast layout() without a check.
QWidget *TFrmCadPropriedade::pagina(const QString &titulo)
{
    // Each page scrolls, so the screen fits a 1366 x 768 till with its buttons in view.
    auto *rolagem = new QScrollArea(PgcPropriedade);
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    auto *w = new QWidget(rolagem);
    new QFormLayout(w);
    rolagem->setWidget(w);
    PgcPropriedade->addTab(rolagem, titulo);
    return w;
}

QWidget *TFrmCadPropriedade::nomeia(QWidget *w, const char *nome)
{
    w->setObjectName(QString::fromLatin1(nome));
    return w;
}

// A max of 0 leaves the line edit's own limit in place.
QLineEdit *TFrmCadPropriedade::edit(const char *nome, int max)
{
    auto *e = new QLineEdit(this);
    nomeia(e, nome);
    if (max)
        e->setMaxLength(max);
    return e;
}

QComboBox *TFrmCadPropriedade::combo(const char *nome, const QStringList &itens)
{
    auto *c = new QComboBox(this);
    nomeia(c, nome);
    c->addItems(itens);
    return c;
}

QCheckBox *TFrmCadPropriedade::check(const char *nome, const QString &texto)
{
    auto *c = new QCheckBox(texto, this);
    nomeia(c, nome);
    return c;
}

// Registers a control for the station file. The same control may be registered twice with
// different properties, and the list keeps the order of registration, which is also the order of
// reading and writing.
void TFrmCadPropriedade::estacao(QWidget *w, const char *prop) { m_vinculos->push_back({w, QString::fromLatin1(prop)}); }

void TFrmCadPropriedade::criaControles()
{
    PgcPropriedade = new QTabWidget(this);
    PgcPropriedade->setObjectName(QStringLiteral("PgcPropriedade"));
    // The builders must run before vinculaEstacao and the connections below, which use the
    // pointers they set. montaEcf also registers its payment fields itself.
    montaGeral();
    montaEcf();
    montaCheckExpress();
    montaBlocoX();

    BtnConfirma = new QPushButton(QStringLiteral("F8-Confirma"), this);
    nomeia(BtnConfirma, "BtnConfirma");
    BtnCancela = new QPushButton(QStringLiteral("Cancela"), this);
    nomeia(BtnCancela, "BtnCancela");
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnConfirma);
    botoes->addWidget(BtnCancela);
    auto *v = new QVBoxLayout(this);
    v->addWidget(PgcPropriedade);
    v->addLayout(botoes);

    vinculaEstacao();

    connect(BtnConfirma, &QPushButton::clicked, this, &TFrmCadPropriedade::BtnConfirmaClick);
    connect(BtnCancela, &QPushButton::clicked, this, &TFrmCadPropriedade::BtnCancelaClick);
    // currentIndexChanged also fires when code changes the index, whereas clicked and activated on
    // the next connections answer to the user alone. That is why loading calls those two handlers
    // explicitly.
    connect(CBModo, &QComboBox::currentIndexChanged, this, &TFrmCadPropriedade::CBModoChange);
    connect(ChkChekExpress, &QCheckBox::clicked, this, &TFrmCadPropriedade::ChkChekExpressClick);
    connect(CBImpressoraCheque, &QComboBox::activated, this, &TFrmCadPropriedade::CBImpressoraChequeSelect);
    connect(BtnLocImpressora, &QPushButton::clicked, this, &TFrmCadPropriedade::BtnLocImpressoraClick);
}

void TFrmCadPropriedade::montaGeral()
{
    QWidget *geral = pagina(QStringLiteral("Geral"));
    auto *fg = static_cast<QFormLayout *>(geral->layout());
    CBModo = combo("CBModo", {QStringLiteral("Local"), QStringLiteral("Remoto")});
    fg->addRow(QStringLiteral("Modo de operação"), CBModo);
    CBLocalImpressao = combo("CBLocalImpressao", {});
    // The list starts empty, so the combo is editable and its value is kept as text.
    CBLocalImpressao->setEditable(true);
    fg->addRow(QStringLiteral("Local de impressão da NF"), CBLocalImpressao);
    // The position in this list is what the station file stores and what CBImpressoraChequeSelect
    // tests. A new model belongs at the end; inserting one earlier would change the meaning of
    // stored indexes.
    CBImpressoraCheque = combo("CBImpressoraCheque", {QStringLiteral("Nenhuma"), QStringLiteral("PertoChek"),
                                                      QStringLiteral("Matricial"), QStringLiteral("Bematech DP-20"),
                                                      QStringLiteral("PertoPay")});
    fg->addRow(QStringLiteral("Impressora de cheque"), CBImpressoraCheque);
    QStringList portas;
    for (int i = 1; i <= 6; ++i)
        portas << QStringLiteral("COM%1").arg(i);
    CBPortaCheque = combo("CBPortaCheque", portas);
    fg->addRow(QStringLiteral("Porta"), CBPortaCheque);
    // The speeds are not in numeric order, and the index is stored along with the text, so sorting
    // them would make an old index point to another speed.
    CBVelocidadeCheque = combo("CBVelocidadeCheque", {QStringLiteral("9600"), QStringLiteral("4800"), QStringLiteral("2400"),
                                                      QStringLiteral("1200"), QStringLiteral("57600")});
    fg->addRow(QStringLiteral("Velocidade"), CBVelocidadeCheque);
    BtnLocImpressora = new QPushButton(QStringLiteral("Localiza Impressora"), this);
    nomeia(BtnLocImpressora, "BtnLocImpressora");
    fg->addRow(BtnLocImpressora);
    CBLocalImpCheque = combo("CBLocalImpCheque", {});
    CBLocalImpCheque->setEditable(true);
    fg->addRow(QString(), CBLocalImpCheque);
    EdtPreencherValor = edit("EdtPreencherValor", 2);
    fg->addRow(QStringLiteral("Preencher valor"), EdtPreencherValor);
    EdtChequeNominal = edit("EdtChequeNominal", 40);
    fg->addRow(QStringLiteral("Cheque nominal"), EdtChequeNominal);
    // The items come from the rules, since the column keeps the first letter of the chosen text
    // and IndiceModoCheque finds the index again from it.
    CBImpressaoCheque = combo("CBImpressaoCheque", CadPropriedadeRules::ModosCheque());
    fg->addRow(QStringLiteral("Impressão do cheque"), CBImpressaoCheque);
    ChkLeitoraCMC7 = check("ChkLeitoraCMC7", QStringLiteral("Utiliza leitora de CMC7"));
    fg->addRow(ChkLeitoraCMC7);
    // The five positions, 0 to 4, are the numbers stored in PRS_IDAV, and Carrega bounds to the
    // same range.
    CBImpressaoDAV = combo("CBImpressaoDAV", {QStringLiteral("Não Imprime"), QStringLiteral("Modelo 1 (ECF)"),
                                              QStringLiteral("Modelo 2 (Laser) - Meia Folha"),
                                              QStringLiteral("Modelo 3 (Laser) - Folha Inteira"),
                                              QStringLiteral("Personalizado")});
    fg->addRow(QStringLiteral("Impressão do DAV"), CBImpressaoDAV);
    EdtViasDAV = new QSpinBox(this);
    nomeia(EdtViasDAV, "EdtViasDAV");
    EdtViasDAV->setRange(0, 9);
    fg->addRow(QStringLiteral("Vias"), EdtViasDAV);
    ChkReimpressaoDAV = check("ChkReimpressaoDAV", QStringLiteral("Permite a Reimpressão do DAV"));
    ChkCupomAdicional = check("ChkCupomAdicional", QStringLiteral("Imprime cupom adicional"));
    ChkInformaVendedor = check("ChkInformaVendedor", QStringLiteral("Informar vendedor na venda"));
    for (QCheckBox *c : {ChkReimpressaoDAV, ChkCupomAdicional, ChkInformaVendedor})
        fg->addRow(c);
    EdtRodape = edit("EdtRodape", 48);
    EdtRodape1 = edit("EdtRodape1", 48);
    fg->addRow(QStringLiteral("Rodapé cupom fiscal / adicional / presente"), EdtRodape);
    fg->addRow(QString(), EdtRodape1);
    // Index 0 is saved as V and index 1 as W; the rest of the caption is for the reader.
    CBPerfil = combo("CBPerfil", {QStringLiteral("V (SC)"), QStringLiteral("W(MS e PI)")});
    fg->addRow(QStringLiteral("Perfil de requisitos"), CBPerfil);
    // Index 0 is F1, the same convention as atalhoPauta in the main frame's shortcuts.
    CBAtalhoPauta = combo("CBAtalhoPauta", {QStringLiteral("F1"), QStringLiteral("CTRL+F2")});
    fg->addRow(QStringLiteral("Tecla de atalho p/ pauta"), CBAtalhoPauta);
    ChkNFCe = check("ChkNFCe", QStringLiteral("Utiliza PAF-NFC-e"));
    // Shown but not editable here: the value loaded from PRS_NFCE is written back unchanged on
    // confirmation.
    ChkNFCe->setEnabled(false);
    fg->addRow(ChkNFCe);
    ChkAtualizacao = check("ChkAtualizacao", QStringLiteral("Verifica atualização automática da versão do sistema"));
    // Starts ticked, so a station file without this key leaves the update check on.
    ChkAtualizacao->setChecked(true);
    fg->addRow(ChkAtualizacao);
}

void TFrmCadPropriedade::montaEcf()
{
    QWidget *ecf = pagina(QStringLiteral("ECF"));
    auto *fe = static_cast<QFormLayout *>(ecf->layout());
    struct Nome {
        const char *nome;
        const char *rotulo;
    };
    // The first text of each pair becomes the object name and so half of the key in the station
    // file; the second is just the label and can be reworded freely.
    const Nome formas[] = {{"EdtDinheiroECF", "Dinheiro"},       {"EdtChequeECF", "Cheque"},
                           {"EdtCartaoPOSECF", "Cartão POS"},    {"EdtCrediarioECF", "Crediário"},
                           {"EdtDevolucaoECF", "Devolução"},     {"EdtCreditoECF", "Créditos"},
                           {"EdtPresenteECF", "Cartão presente"}, {"EdtBoletoECF", "Boleto"},
                           {"EdtDepositoECF", "Depósito"},       {"EdtPixECF", "Pix"},
                           {"EdtTEFConsChequeECF", "Consulta cheque"}, {"EdtTEFCartaoECF", "Cartão"},
                           {"EdtPagamento", "Pagamento"},        {"EdtRecebimento", "Recebimento"},
                           {"EdtSangria", "Sangria"},            {"EdtSuprimento", "Suprimento"}};
    for (const Nome &n : formas) {
        // No member keeps these line edits. They are reached through the list of bound controls,
        // so registering them is what makes them load and save.
        QLineEdit *e = edit(n.nome);
        fe->addRow(QString::fromUtf8(n.rotulo), e);
        estacao(e, "Text");
    }
    EdtViasTef = new QSpinBox(this);
    nomeia(EdtViasTef, "EdtViasTef");
    // The spin box holds a value read from the file inside 1 to 9, so a stored 0 shows as 1.
    EdtViasTef->setRange(1, 9);
    fe->addRow(QStringLiteral("Vias"), EdtViasTef);
    EdtPortaECF = edit("EdtPortaECF");
    auto *porta = new QPushButton(QStringLiteral("Configura porta"), this);
    nomeia(porta, "BtnConfiguraPorta");
    // The port's button beside it and the printer's three loads on one row: the page then fits
    // a till's screen with its buttons in view.
    auto *linhaPorta = new QHBoxLayout;
    linhaPorta->addWidget(EdtPortaECF, 1);
    linhaPorta->addWidget(porta);
    fe->addRow(QStringLiteral("Porta comunicação"), linhaPorta);
    EdtRelatorioGerencial = edit("EdtRelatorioGerencial");
    // The group's caption: a bare "Código" under the port did not say whose code it is.
    auto *gerencial = new QLabel(QStringLiteral("Relatório gerencial"), this);
    QFont negrito = gerencial->font();
    negrito.setBold(true);
    gerencial->setFont(negrito);
    fe->addRow(gerencial);
    fe->addRow(QStringLiteral("Código"), EdtRelatorioGerencial);
    auto *bf = new QPushButton(QStringLiteral("Carrega forma de pagamento da impressora"), this);
    nomeia(bf, "BtnCarregaFormaPagto");
    auto *bc = new QPushButton(QStringLiteral("Carrega comprovante não fiscal da impressora"), this);
    nomeia(bc, "BtnCarregaCompNaoFiscal");
    auto *br = new QPushButton(QStringLiteral("Carrega relatório gerencial da impressora"), this);
    nomeia(br, "BtnCarregaRelatorioGerencial");
    // One read-only area serves the three load buttons; each handler clears it before writing its
    // own result.
    MemImpressora = new QPlainTextEdit(this);
    nomeia(MemImpressora, "MemImpressora");
    MemImpressora->setReadOnly(true);
    auto *cargas = new QHBoxLayout;
    for (QPushButton *b : {bf, bc, br})
        cargas->addWidget(b);
    fe->addRow(cargas);
    fe->addRow(MemImpressora);
    // Connected here because these buttons are local variables, unknown to criaControles.
    connect(porta, &QPushButton::clicked, this, &TFrmCadPropriedade::BtnConfiguraPortaClick);
    connect(bf, &QPushButton::clicked, this, &TFrmCadPropriedade::BtnCarregaFormaPagtoClick);
    connect(bc, &QPushButton::clicked, this, &TFrmCadPropriedade::BtnCarregaCompNaoFiscalClick);
    connect(br, &QPushButton::clicked, this, &TFrmCadPropriedade::BtnCarregaRelatorioGerencialClick);
}

void TFrmCadPropriedade::montaCheckExpress()
{
    QWidget *ce = pagina(QStringLiteral("Check Express"));
    auto *fc = static_cast<QFormLayout *>(ce->layout());
    ChkChekExpress = check("ChkChekExpress", QStringLiteral("Utiliza Check Express"));
    fc->addRow(ChkChekExpress);
    EdtLogonCheckExpress = edit("EdtLogonCheckExpress");
    EdtSenhaCheckExpress = edit("EdtSenhaCheckExpress");
    EdtSenhaCheckExpress->setEchoMode(QLineEdit::Password);
    fc->addRow(QStringLiteral("Logon"), EdtLogonCheckExpress);
    fc->addRow(QStringLiteral("Senha"), EdtSenhaCheckExpress);
    ChkBacen = check("ChkBacen", QStringLiteral("Bacen"));
    ChkPlus = check("ChkPlus", QStringLiteral("Plus"));
    ChkCheckDividas = check("ChkCheckDividas", QStringLiteral("Check Dívidas"));
    ChkDVB = check("ChkDVB", QStringLiteral("DVB (Dívidas, Varejo e Bancos)"));
    ChkCartorial = check("ChkCartorial", QStringLiteral("Cartorial"));
    ChkCompleta = check("ChkCompleta", QStringLiteral("Completa"));
    ChkCaptura = check("ChkCaptura", QStringLiteral("Captura"));
    ChkParametrizada = check("ChkParametrizada", QStringLiteral("Parametrizada"));
    // The same eight options are listed again in ChkChekExpressClick and BtnConfirmaClick, and one
    // by one in Carrega and in the values to save. A new option has to be added in each of those
    // places.
    for (QCheckBox *c : {ChkBacen, ChkPlus, ChkCheckDividas, ChkDVB, ChkCartorial, ChkCompleta, ChkCaptura, ChkParametrizada})
        fc->addRow(c);
}

void TFrmCadPropriedade::montaBlocoX()
{
    QWidget *bx = pagina(QStringLiteral("Bloco X"));
    auto *fb = static_cast<QFormLayout *>(bx->layout());
    ChkBlocoX = check("ChkBlocoX", QStringLiteral("Transmite arquivos do Bloco X"));
    fb->addRow(ChkBlocoX);
    // The column holds the number that starts the caption, one more than the index, so loading
    // subtracts 1 and saving adds it back.
    CBAmbienteBlocoX = combo("CBAmbienteBlocoX", {QStringLiteral("1-Produção"), QStringLiteral("2-Homologação")});
    fb->addRow(QStringLiteral("Ambiente emissão"), CBAmbienteBlocoX);
    EdtBlocoXInicio = edit("EdtBlocoXInicio");
    // The hint matches the one format that BtnConfirmaClick parses; other text is saved as an
    // empty date.
    EdtBlocoXInicio->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
    fb->addRow(QStringLiteral("Início obrigatoriedade"), EdtBlocoXInicio);
    EdtBlocoXCertificado = edit("EdtBlocoXCertificado", 50);
    BtnBlocoXCertificado = new QPushButton(QStringLiteral("..."), this);
    nomeia(BtnBlocoXCertificado, "BtnBlocoXCertificado");
    auto *linhaCert = new QHBoxLayout;
    linhaCert->addWidget(EdtBlocoXCertificado);
    linhaCert->addWidget(BtnBlocoXCertificado);
    fb->addRow(QStringLiteral("Certificado"), linhaCert);
    EdtBlocoXSenha = edit("EdtBlocoXSenha", 50);
    EdtBlocoXSenha->setEchoMode(QLineEdit::Password);
    fb->addRow(QStringLiteral("Senha"), EdtBlocoXSenha);
    EdtBlocoXCredenciamento = edit("EdtBlocoXCredenciamento", 50);
    EdtBlocoXCredenciamento->setReadOnly(true);
    fb->addRow(QStringLiteral("Credenciamento SEF"), EdtBlocoXCredenciamento);
    EdtBlocoXTimeOut = edit("EdtBlocoXTimeOut");
    // Accepts digits or nothing at all; TimeOutBlocoX turns the text into the number that is
    // saved.
    EdtBlocoXTimeOut->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), this));
    fb->addRow(QStringLiteral("TimeOut"), EdtBlocoXTimeOut);
}

void TFrmCadPropriedade::vinculaEstacao()
{
    estacao(CBLocalImpressao, "Text");
    estacao(CBImpressoraCheque, "ItemIndex");
    // Port and speed are registered by text and then by index. Both keys are applied on reading,
    // so the later one decides: with Text COM3 and ItemIndex 1 the combo first selects COM3 and
    // ends on COM2.
    estacao(CBPortaCheque, "Text");
    estacao(CBPortaCheque, "ItemIndex");
    estacao(CBVelocidadeCheque, "Text");
    estacao(CBVelocidadeCheque, "ItemIndex");
    estacao(CBAtalhoPauta, "ItemIndex");
    estacao(CBLocalImpCheque, "Text");
    estacao(ChkLeitoraCMC7, "Checked");
    estacao(EdtViasTef, "Value");
    estacao(EdtPortaECF, "Text");
    estacao(EdtRelatorioGerencial, "Text");
    estacao(ChkAtualizacao, "Checked");
}

// Reads the station file through the bound controls, then CheckExpress.ini. It must run after
// criaControles, which fills the list.
void TFrmCadPropriedade::leArquivos()
{
    const TIniFile ini(m_iniEstacao);
    for (const Vinculo &v : *m_vinculos) {
        const QString chave = v.controle->objectName() + QLatin1Char('_') + v.propriedade;
        // A missing key leaves the control as it was built, which is how the initial values act as
        // defaults.
        if (!ini.ValueExists(kSecaoEstacao, chave))
            continue;
        const QString valor = ini.ReadString(kSecaoEstacao, chave, QString());
        if (auto *e = qobject_cast<QLineEdit *>(v.controle))
            e->setText(valor);
        else if (auto *c = qobject_cast<QComboBox *>(v.controle)) {
            // An index that is not a number reads as 0 and selects the first item. A text is typed
            // into an editable combo, but in a fixed list it counts only if it is one of the
            // items.
            if (v.propriedade == QLatin1String("ItemIndex"))
                c->setCurrentIndex(valor.toInt());
            else if (c->isEditable())
                c->setCurrentText(valor);
            else if (c->findText(valor) >= 0)
                c->setCurrentIndex(c->findText(valor));
        } else if (auto *k = qobject_cast<QCheckBox *>(v.controle))
            k->setChecked(valor.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0);
        else if (auto *s = qobject_cast<QSpinBox *>(v.controle))
            s->setValue(valor.toInt());
    }
    const TIniFile ce(m_iniCheckExpress);
    const QString s = QStringLiteral("CheckExpress");
    // A missing key reads as False, so a station without the file starts with Check Express off.
    ChkChekExpress->setChecked(ce.ReadString(s, QStringLiteral("ChkChekExpress_Checked"), QStringLiteral("False"))
                                   .compare(QLatin1String("True"), Qt::CaseInsensitive) == 0);
    EdtLogonCheckExpress->setText(ce.ReadString(s, QStringLiteral("EdtLogonCheckExpress_Text"), QString()));
    // The password is stored in the form ProtegeSenha gives it, and LeSenha turns that back into
    // the text for the field.
    EdtSenhaCheckExpress->setText(
        CadPropriedadeRules::LeSenha(ce.ReadString(s, QStringLiteral("EdtSenhaCheckExpress_Text"), QString())));
}

// Fills the database-backed controls from the property query and then settles which of them are
// enabled.
void TFrmCadPropriedade::Carrega()
{
    const Propriedades p(m_dm.QryPropriedade());
    // Just an exact S ticks a box; an empty value, a lowercase s or another letter leaves it
    // unticked.
    auto sim = [&](const char *c) { return p.texto(QString::fromLatin1(c)) == QLatin1String("S"); };
    // The flag and the index run opposite ways: S selects index 0, Local, and the rest select
    // Remoto.
    CBModo->setCurrentIndex(sim("PRS_OFF") ? 0 : 1);
    EdtPreencherValor->setText(p.texto(QStringLiteral("PRS_ILV")));
    EdtChequeNominal->setText(p.texto(QStringLiteral("PRS_CNM")));
    CBImpressaoCheque->setCurrentIndex(CadPropriedadeRules::IndiceModoCheque(p.texto(QStringLiteral("PRS_FIC"))));
    // A number outside the list is brought to its nearest end: 9 selects index 4, the custom
    // model.
    CBImpressaoDAV->setCurrentIndex(qBound(0, p.inteiro(QStringLiteral("PRS_IDAV")), 4));
    EdtViasDAV->setValue(p.inteiro(QStringLiteral("PRS_NVD")));
    ChkReimpressaoDAV->setChecked(sim("PRS_PRDV"));
    ChkCupomAdicional->setChecked(sim("PRS_CFA"));
    ChkInformaVendedor->setChecked(sim("PRS_IOVV"));
    EdtRodape->setText(p.texto(QStringLiteral("PRS_ROD")));
    EdtRodape1->setText(p.texto(QStringLiteral("PRS_RO1")));
    // Another value in the column leaves the combo on the item it already has.
    if (p.texto(QStringLiteral("PRS_PREQ")) == QLatin1String("V"))
        CBPerfil->setCurrentIndex(0);
    else if (p.texto(QStringLiteral("PRS_PREQ")) == QLatin1String("W"))
        CBPerfil->setCurrentIndex(1);
    ChkBacen->setChecked(sim("PRS_BCC"));
    ChkPlus->setChecked(sim("PRS_PLC"));
    ChkCheckDividas->setChecked(sim("PRS_DVC"));
    ChkDVB->setChecked(sim("PRS_DBC"));
    ChkCartorial->setChecked(sim("PRS_CAC"));
    ChkCompleta->setChecked(sim("PRS_COC"));
    ChkCaptura->setChecked(sim("PRS_CPC"));
    ChkParametrizada->setChecked(sim("PRS_PRC"));
    EdtBlocoXCertificado->setText(p.texto(QStringLiteral("PRS_CFBX")));
    EdtBlocoXSenha->setText(p.texto(QStringLiteral("PRS_SCBX")));
    EdtBlocoXCredenciamento->setText(p.texto(QStringLiteral("PRS_CCBX")));
    // "2" becomes index 1. An empty column converts to 0, gives -1 and is bounded to 0, the
    // production environment.
    CBAmbienteBlocoX->setCurrentIndex(qBound(0, p.texto(QStringLiteral("PRS_AMBX")).toInt() - 1, 1));
    ChkBlocoX->setChecked(sim("PRS_BLCX"));
    const QDate inicio = p.valor(QStringLiteral("PRS_DOBX")).toDate();
    // A null date, or one up to the year 1900, shows as an empty field, and an empty field is
    // saved as null.
    EdtBlocoXInicio->setText(inicio.isValid() && inicio.year() > 1900 ? inicio.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    EdtBlocoXTimeOut->setText(QString::number(p.inteiro(QStringLiteral("PRS_TOBX"))));
    ChkNFCe->setChecked(sim("PRS_NFCE"));
    // Called directly because setting the index that the combo already had emits no signal, and
    // the three dependent controls would keep their initial state.
    CBModoChange();
    // Has to come after the query options are loaded, as it unticks them again when Check Express
    // is off.
    ChkChekExpressClick();
}

// The three fields can be edited in Local mode. In Remoto they are disabled but keep their values,
// which are still saved.
void TFrmCadPropriedade::CBModoChange()
{
    const bool local = CBModo->currentIndex() == 0;
    for (QWidget *w : std::initializer_list<QWidget *>{ChkCupomAdicional, ChkInformaVendedor, CBPerfil})
        w->setEnabled(local);
}

void TFrmCadPropriedade::ChkChekExpressClick()
{
    const bool usa = ChkChekExpress->isChecked();
    EdtLogonCheckExpress->setEnabled(usa);
    EdtSenhaCheckExpress->setEnabled(usa);
    for (QCheckBox *c : {ChkBacen, ChkPlus, ChkCheckDividas, ChkDVB, ChkCartorial, ChkCompleta, ChkCaptura, ChkParametrizada}) {
        c->setEnabled(usa);
        // Disabling alone would keep the ticks, and BtnConfirmaClick would save them as S.
        if (!usa)
            c->setChecked(false);
    }
    // With the fields emptied, gravaCheckExpress writes a blank logon and password when the dialog
    // closes.
    if (!usa) {
        EdtLogonCheckExpress->clear();
        EdtSenhaCheckExpress->clear();
    }
}

// Adapts the page to the printer index: 1 PertoChek, 2 Matricial, 3 Bematech DP-20, 4 PertoPay.
// The constructor calls it once, and afterwards it answers to the user's selection.
void TFrmCadPropriedade::CBImpressoraChequeSelect()
{
    const int i = CBImpressoraCheque->currentIndex();
    BtnLocImpressora->setVisible(i == 1);
    // These three models use a port and a speed; Matricial uses a print destination and the value
    // filler instead.
    const bool porta = i == 1 || i == 3 || i == 4;
    CBPortaCheque->setVisible(porta);
    CBVelocidadeCheque->setVisible(porta);
    CBLocalImpCheque->setVisible(i == 2);
    EdtPreencherValor->setVisible(i == 2);
    EdtChequeNominal->setEnabled(i >= 2);
    // Index 3 is left out, so the Bematech model has a payee name but no choice of printing mode.
    CBImpressaoCheque->setEnabled(i == 1 || i == 2 || i == 4);
    // A payee name that no longer applies is cleared, and the empty text is what gets saved.
    if (!EdtChequeNominal->isEnabled())
        EdtChequeNominal->clear();
}

void TFrmCadPropriedade::BtnLocImpressoraClick()
{
    // The search gets the list of ports and a callback that puts a port and a speed into the
    // combos. Both combos are fixed lists, so a text that is not among their items changes
    // nothing. An empty answer means there is nothing to tell the user.
    const QString msg = CadPropriedadeRules::LocalizaImpressora(chequePrinterPorts(), [this](const QString &p, const QString &v) {
        CBPortaCheque->setCurrentText(p);
        CBVelocidadeCheque->setCurrentText(v);
    });
    if (!msg.isEmpty())
        Messages::information(msg);
}

// Starts from the printer's present device, or a default one without a printer, lets the user edit
// it and puts an accepted result back into both the field and the printer.
void TFrmCadPropriedade::BtnConfiguraPortaClick()
{
    TPdvECF *ecf = m_dm.ECF();
    TfrConfiguraSerial dlg(this, m_iniEstacao);
    TPdvECFDevice d = ecf ? ecf->Device() : TPdvECFDevice{};
    // A port typed on this page takes precedence over the one the device holds.
    if (!EdtPortaECF->text().isEmpty())
        d.Porta = EdtPortaECF->text();
    dlg.SetDevice(d);
    if (Messages::execModal(&dlg) == QDialog::Accepted) {
        EdtPortaECF->setText(dlg.Device().Porta);
        if (ecf)
            ecf->Device() = dlg.Device();
    }
    // Runs whether the dialog was accepted or not, and writes all the bound controls, not the port
    // alone. It comes before VerificaECF, so the check runs with the file up to date.
    gravaEstacao();
    try {
        m_estacao.VerificaECF();
    } catch (const std::exception &e) {
        // A printer that fails the check is logged and does not close or block this screen.
        qWarning("Impressora fiscal após configurar a porta: %s", qUtf8Printable(errorText(e)));
    }
}

void TFrmCadPropriedade::BtnCarregaFormaPagtoClick()
{
    MemImpressora->clear();
    TPdvECF *ecf = m_dm.ECF();
    QList<TPdvECFFormaPagamento> formas;
    try {
        // A printer not connected yet is connected first, as the port's set-up does; one that
        // cannot be reached says why instead of reading as a printer without payment methods.
        if (ecf && !ecf->Ativo())
            m_estacao.VerificaECF();
        // Without a printer object the list stays empty and the message below is shown.
        if (ecf) {
            ecf->CarregaFormasPagamento();
            formas = ecf->FormasPagamento();
        }
    } catch (const std::exception &e) {
        return MemImpressora->appendPlainText(errorText(e));
    }
    if (formas.isEmpty())
        return MemImpressora->appendPlainText(QStringLiteral("Nenhuma Forma de Pagamento Cadastrada, Favor Verificar!"));
    // The index is padded or cut to two characters, so "1" becomes "1 " and "123" becomes "12". A
    // linked method with index 01 reads "01 -> DINHEIRO - Vinculado"; methods with a blank
    // description are left out.
    for (const TPdvECFFormaPagamento &f : formas)
        if (!f.Descricao.trimmed().isEmpty())
            MemImpressora->appendPlainText(f.Indice.leftJustified(2, QLatin1Char(' '), true) + QStringLiteral(" -> ")
                                           + f.Descricao.toUpper() + QLatin1Char(' ')
                                           + (f.PermiteVinculado ? QStringLiteral("- Vinculado") : QString()));
}

// Unlike the payment methods, this load makes no attempt to connect first, and an error ends in
// the same message as an empty list.
void TFrmCadPropriedade::BtnCarregaCompNaoFiscalClick()
{
    MemImpressora->clear();
    TPdvECF *ecf = m_dm.ECF();
    QList<TPdvECFComprovanteNaoFiscal> lista;
    try {
        if (ecf) {
            ecf->CarregaComprovantesNaoFiscais();
            lista = ecf->ComprovantesNaoFiscais();
        }
    } catch (const std::exception &) {
        // A printer that does not answer lists none, and the message below says so.
    }
    if (lista.isEmpty())
        return MemImpressora->appendPlainText(QStringLiteral("Nenhum Comprovante Não Fiscal Cadastrado, Favor Verificar!"));
    for (const TPdvECFComprovanteNaoFiscal &c : lista)
        MemImpressora->appendPlainText(c.Indice + QStringLiteral(" -> ") + c.Descricao);
}

void TFrmCadPropriedade::BtnCarregaRelatorioGerencialClick()
{
    MemImpressora->clear();
    TPdvECF *ecf = m_dm.ECF();
    QList<TPdvECFRelatorioGerencial> lista;
    try {
        if (ecf) {
            ecf->CarregaRelatoriosGerenciais();
            lista = ecf->RelatoriosGerenciais();
        }
    } catch (const std::exception &) {
        // A printer that does not answer lists none, and the message below says so.
    }
    if (lista.isEmpty())
        return MemImpressora->appendPlainText(QStringLiteral("Nenhum Relatório Gerencial Cadastrado, Favor Verificar!"));
    for (const TPdvECFRelatorioGerencial &r : lista)
        MemImpressora->appendPlainText(r.Indice + QStringLiteral(" -> ") + r.Descricao);
    // With a single report there is nothing to choose, so its code goes into the field; a code
    // already there is kept.
    if (lista.size() == 1 && EdtRelatorioGerencial->text().isEmpty())
        EdtRelatorioGerencial->setText(lista.first().Indice);
}

// Validates, completes the printer port, writes the columns and accepts. A refused validation
// returns before anything is written. The ini files are not written here: accept reaches done,
// which does it.
void TFrmCadPropriedade::BtnConfirmaClick()
{
    const QList<QCheckBox *> consultas{ChkBacen, ChkPlus, ChkCheckDividas, ChkDVB, ChkCartorial, ChkCompleta, ChkCaptura, ChkParametrizada};
    int marcadas = 0;
    for (QCheckBox *c : consultas)
        marcadas += c->isChecked() ? 1 : 0;
    // Valida gets plain values and the number of ticked queries, and answers with a message and a
    // page; an empty message means the input is accepted.
    const auto recusa = CadPropriedadeRules::Valida(CBImpressaoDAV->currentIndex(), EdtViasDAV->value(),
                                                    ChkChekExpress->isChecked(),
                                                    EdtLogonCheckExpress->text(), EdtSenhaCheckExpress->text(), marcadas);
    if (!recusa.mensagem.isEmpty()) {
        // The page is found by its tab caption, so the captions given to pagina must stay equal to
        // the page names that the rules return.
        for (int i = 0; i < PgcPropriedade->count(); ++i)
            if (PgcPropriedade->tabText(i) == recusa.pagina)
                PgcPropriedade->setCurrentIndex(i);
        Messages::information(recusa.mensagem);
        if (recusa.pagina == QLatin1String("Geral"))
            EdtViasDAV->setFocus();
        return;
    }
    const bool soDAV = TIniFile(m_iniEstacao).ReadInteger(kSecaoEstacao, QStringLiteral("CbTipoPDV_ItemIndex"), 0) == 1;
    // The search runs for an empty port, on a station that uses a printer and has a printer
    // object. It precedes accept, so a port found here is in the field when gravaEstacao copies it
    // to the file.
    if (EdtPortaECF->text().isEmpty() && !soDAV && m_dm.ECF()) {
        try {
            if (m_dm.ECF()->AcharPorta(3))
                EdtPortaECF->setText(m_dm.ECF()->Porta());
        } catch (const std::exception &) {
            // No printer found: the port stays empty for the user to type.
        }
    }
    using C = ColunaPropriedade;
    auto v = [](const char *codigo, C coluna, const QVariant &valor) {
        return ValorPropriedade{QString::fromLatin1(codigo), int(coluna), valor};
    };
    // Text that does not follow dd/MM/yyyy, such as 1/2/2024, gives an invalid date, which is
    // saved as null.
    const QDate inicio = QDate::fromString(EdtBlocoXInicio->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
    // Each entry is a property code, the kind of column that holds it and the value. The list
    // mirrors Carrega, so a property added to one must be added to the other, with the same
    // conversion reversed.
    const QList<ValorPropriedade> valores{
        v("PRS_OFF", C::Caracter, simNao(CBModo->currentIndex() == 0)),
        v("PRS_ILV", C::Texto, EdtPreencherValor->text().trimmed()),
        v("PRS_CNM", C::Texto, EdtChequeNominal->text().trimmed()),
        v("PRS_FIC", C::Caracter, CBImpressaoCheque->currentText().left(1)),
        v("PRS_IDAV", C::Inteiro, CBImpressaoDAV->currentIndex()),
        v("PRS_NVD", C::Inteiro, EdtViasDAV->value()),
        v("PRS_PRDV", C::Caracter, simNao(ChkReimpressaoDAV->isChecked())),
        v("PRS_CFA", C::Caracter, simNao(ChkCupomAdicional->isChecked())),
        v("PRS_IOVV", C::Texto, simNao(ChkInformaVendedor->isChecked())),
        v("PRS_ROD", C::Texto, EdtRodape->text().trimmed()),
        v("PRS_RO1", C::Texto, EdtRodape1->text().trimmed()),
        v("PRS_PREQ", C::Caracter, CBPerfil->currentIndex() == 0 ? QStringLiteral("V") : QStringLiteral("W")),
        v("PRS_BCC", C::Caracter, simNao(ChkBacen->isChecked())),
        v("PRS_PLC", C::Caracter, simNao(ChkPlus->isChecked())),
        v("PRS_DVC", C::Caracter, simNao(ChkCheckDividas->isChecked())),
        v("PRS_DBC", C::Caracter, simNao(ChkDVB->isChecked())),
        v("PRS_CAC", C::Caracter, simNao(ChkCartorial->isChecked())),
        v("PRS_COC", C::Caracter, simNao(ChkCompleta->isChecked())),
        v("PRS_CPC", C::Caracter, simNao(ChkCaptura->isChecked())),
        v("PRS_PRC", C::Caracter, simNao(ChkParametrizada->isChecked())),
        v("PRS_CFBX", C::Texto, EdtBlocoXCertificado->text()),
        v("PRS_SCBX", C::Texto, EdtBlocoXSenha->text()),
        v("PRS_CCBX", C::Texto, EdtBlocoXCredenciamento->text()),
        v("PRS_AMBX", C::Caracter, QString::number(CBAmbienteBlocoX->currentIndex() + 1)),
        v("PRS_BLCX", C::Caracter, simNao(ChkBlocoX->isChecked())),
        v("PRS_DOBX", C::Data, inicio.isValid() ? QVariant(inicio) : QVariant()),
        v("PRS_TOBX", C::Inteiro, CadPropriedadeRules::TimeOutBlocoX(EdtBlocoXTimeOut->text())),
        v("PRS_NFCE", C::Caracter, simNao(ChkNFCe->isChecked())),
    };
    try {
        CadPropriedadeRules::Grava(m_dm.Conexao(), valores);
    } catch (const std::exception &) {
        // A failed write shows the error and closes as rejected, so the caller does not take it
        // for a confirmed change. The call belongs inside the catch, while the exception is still
        // current.
        Messages::caughtError();
        reject();
        return;
    }
    accept();
}

void TFrmCadPropriedade::BtnCancelaClick()
{
    if (!Messages::confirm(QStringLiteral("Deseja cancelar?")))
        return;
    // Set before reject, because reject runs done at once and done reads the flag.
    m_gravaEstacao = false;
    reject();
}

// Counterpart of leArquivos for the station file: same list, same keys, same kinds of control. A
// control of another kind would be written as an empty text, so a new kind needs a branch in both.
void TFrmCadPropriedade::gravaEstacao()
{
    TIniFile ini(m_iniEstacao);
    for (const Vinculo &v : *m_vinculos) {
        const QString chave = v.controle->objectName() + QLatin1Char('_') + v.propriedade;
        QString valor;
        if (auto *e = qobject_cast<QLineEdit *>(v.controle))
            valor = e->text();
        else if (auto *c = qobject_cast<QComboBox *>(v.controle))
            valor = v.propriedade == QLatin1String("ItemIndex") ? QString::number(c->currentIndex()) : c->currentText();
        else if (auto *k = qobject_cast<QCheckBox *>(v.controle))
            valor = verdade(k->isChecked());
        else if (auto *s = qobject_cast<QSpinBox *>(v.controle))
            valor = QString::number(s->value());
        ini.WriteString(kSecaoEstacao, chave, valor);
    }
}

// Writes the same three keys that leArquivos reads, with the password passed through ProtegeSenha.
void TFrmCadPropriedade::gravaCheckExpress()
{
    TIniFile ce(m_iniCheckExpress);
    const QString s = QStringLiteral("CheckExpress");
    ce.WriteString(s, QStringLiteral("ChkChekExpress_Checked"), verdade(ChkChekExpress->isChecked()));
    ce.WriteString(s, QStringLiteral("EdtLogonCheckExpress_Text"), EdtLogonCheckExpress->text());
    ce.WriteString(s, QStringLiteral("EdtSenhaCheckExpress_Text"), CadPropriedadeRules::ProtegeSenha(EdtSenhaCheckExpress->text()));
}

// Both accept and reject end here, which makes it the single place where closing the dialog saves
// the files. The writing comes before QDialog::done, while the controls still hold the user's
// input.
void TFrmCadPropriedade::done(int r)
{
    // A cancellation confirmed by the user clears the flag, and the station file is then not
    // written at closing. A rejection after a failed database write leaves it as it was.
    if (m_gravaEstacao)
        gravaEstacao();
    gravaCheckExpress();
    // The CMC7 switch is read again from the station file when the printers are set up.
    opcoesEstacao().leitoraCMC7 = false;
    QDialog::done(r);
}

void TFrmCadPropriedade::keyPressEvent(QKeyEvent *event)
{
    // Ctrl+F4 is swallowed, so it goes no further than this dialog.
    if (event->key() == Qt::Key_F4 && (event->modifiers() & Qt::ControlModifier))
        return;
    if (event->key() == Qt::Key_F8 && BtnConfirma->isEnabled())
        return BtnConfirmaClick();
    // Escape goes through the confirmation question; QDialog's own handling would reject at once
    // and leave m_gravaEstacao untouched.
    if (event->key() == Qt::Key_Escape)
        return BtnCancelaClick();
    // Enter moves to the next field, as in a form typed from the keyboard. Passed on to QDialog,
    // it could press the default button and close the screen midway.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}
