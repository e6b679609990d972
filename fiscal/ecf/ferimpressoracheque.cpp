/*
 * Builds three set-up windows for the station's cheque printer and the function that sends one
 * typed command to it. The command window fills its list from a fixed table; picking an entry
 * copies its text to the edit line, and confirming passes that line through EnviaComandoCheque,
 * which brings back the raw answer and an error text. The other two windows turn their widgets
 * into the numeric arguments of one port call and close when it returns 1. The windows hold a
 * reference to the printer ports and do not own them, so the ports must outlive them.
 */
#include <fiscal/ecf/ferimpressoracheque.h>

#include <fiscal/ecf/dm_ecf.h>

#include <core/inifile.h>
#include <core/messages.h>
#include <framework/formulario.h>
#include <platform/cheque/impressoracheque.h>

#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QVBoxLayout>

namespace {

// The three characters after the first of a device answer, as its error code.
QString codigoResposta(const QString &resposta) { return resposta.mid(1, 3); }

} // namespace

// The table is built at the first call and lives until the program ends, so the returned reference
// stays valid. Its order is the order the user sees in the list. Spaces and punctuation inside a
// text are part of the command and reach the edit line unchanged.
const QList<QPair<QString, QString>> &ComandosCheque()
{
    static const QList<QPair<QString, QString>> lista{
        {QStringLiteral("Data do cheque"), QStringLiteral("!210404")},
        {QStringLiteral("Preenche Verso"),
         QStringLiteral("\u201CTESTE DE IMPRESAO NO VERSO DO CHEQUEf SEGUNDA LINHA DO TESTE DE IMPRESSAOf")},
        {QStringLiteral("Cidade do cheque"), QStringLiteral("#Ararangua")},
        {QStringLiteral("Impressão do cheque"), QStringLiteral("$4000000123456000")},
        {QStringLiteral("Beneficiário"), QStringLiteral("%PERTO S.A.")},
        {QStringLiteral("Cópia do cheque"),
         QStringLiteral("&Primeira linha de comentario sobre a finalidade do cheque                     fSegunda linha "
                        "de comentario sobre a finalidade do chq - esta e a ultima linha!fBanco Perto S.A.    f048812")},
        {QStringLiteral("Envia configuração"), QStringLiteral("\u2018ddmmaabanp1p2p3p4p5nch")},
        {QStringLiteral("Envia o nome do beneficiário"), QStringLiteral("(b1...b50")},
        {QStringLiteral("Envia o nome da cidade"), QStringLiteral(")c1...c20")},
        {QStringLiteral("Altera campo BOM PARA"), QStringLiteral("+BOM PARA:  14/05/03")},
        {QStringLiteral("Altera configuração 2"), QStringLiteral(",2710")},
        {QStringLiteral("Altera CAMPO EXTRA"), QStringLiteral("ID.  Nro. 6529401452")},
        {QStringLiteral("Completa preenchimento do cheque"), QStringLiteral(";D000000099000041")},
        {QStringLiteral("Alinhamento e leitura do cheque"), QStringLiteral("=")},
        {QStringLiteral("Expulsa o documento da máquina"), QStringLiteral(">")},
        {QStringLiteral("Altera a configuração 1"), QStringLiteral("F")},
        {QStringLiteral("Envia o status do equipamento"), QStringLiteral("s")},
    };
    return lista;
}

// `tipo` chooses between two ways of talking to the device. An empty result means no error, which
// is also what an unhandled type gives. `retorno` is filled before the code in it is judged, so
// the caller can show the raw answer of a refused command too.
QString EnviaComandoCheque(ChequePrinterPorts &portas, int tipo, const QString &comando, QString &retorno)
{
    // Cleared first, so a failed transmission or an unhandled type leaves no answer of an earlier
    // call in the caller's variable.
    retorno.clear();
    if (tipo == 1) {
        // For this type sending and receiving are two calls, and each has its own message, which
        // tells the user at which half the exchange stopped.
        if (!portas.EnvComm(comando))
            return QStringLiteral("Erro na transmissão do comando!");
        QString resposta;
        if (!portas.RecComm(50, resposta))
            return QStringLiteral("Erro na recepção do comando!");
        retorno = resposta;
        // "A012" gives the code "012", the value 12 and the message "Erro 012!"; "A000" gives 0
        // and no error. An empty answer has an empty code, which toInt rejects.
        const QString codigo = codigoResposta(resposta);
        bool numero = false;
        const int valor = codigo.toInt(&numero);
        // An answer whose code is no number is an error too, told with what came.
        if (!numero || valor > 0)
            return QStringLiteral("Erro ") + codigo + QStringLiteral("!");
        return {};
    }
    if (tipo == 4) {
        QString resposta;
        if (!portas.ProcessaComando(comando, resposta))
            return QStringLiteral("Erro na transmissão do comando!");
        retorno = resposta;
        // Here all that follows the first character must be exactly "000"; the code is compared as
        // text, not as a number as in the branch above. "A015" gives "Erro 015!", and an empty
        // answer is an error as well.
        if (resposta.mid(1) != QLatin1String("000"))
            return QStringLiteral("Erro ") + codigoResposta(resposta) + QStringLiteral("!");
        return {};
    }
    return {};
}

// The widgets are children of ClientArea(), so Qt deletes them with the window. `tipo` is fixed
// for the window's life; a changed printer type needs a new window.
TFrmFerPertoCheque::TFrmFerPertoCheque(QWidget *aOwner, ChequePrinterPorts &portas, int tipo)
    : TFrmRelatorio(aOwner, nullptr), m_portas(portas), m_tipo(tipo)
{
    setObjectName(QStringLiteral("FrmFerPertoCheque"));
    setWindowTitle(QStringLiteral("Configuração"));
    auto *layout = new QVBoxLayout(ClientArea());
    layout->addWidget(new QLabel(QStringLiteral("Linha de Comando"), ClientArea()));
    EdtComando = new QLineEdit(ClientArea());
    EdtComando->setObjectName(QStringLiteral("EdtComando"));
    layout->addWidget(EdtComando);
    layout->addWidget(new QLabel(QStringLiteral("Retorno"), ClientArea()));
    EdtRetorno = new QLineEdit(ClientArea());
    EdtRetorno->setObjectName(QStringLiteral("EdtRetorno"));
    EdtRetorno->setReadOnly(true);
    layout->addWidget(EdtRetorno);
    layout->addWidget(new QLabel(QStringLiteral("Lista de Comando"), ClientArea()));
    LBComandos = new QListWidget(ClientArea());
    LBComandos->setObjectName(QStringLiteral("LBComandos"));
    LBComandos->setViewMode(QListView::ListMode);
    LBComandos->setFlow(QListView::TopToBottom);
    LBComandos->setWrapping(true);
    LBComandos->setResizeMode(QListView::Adjust);
    // The list shows the caption, while the command text travels in UserRole. Creating the item
    // with the list as its parent both inserts it and hands over its ownership.
    for (const auto &[rotulo, texto] : ComandosCheque()) {
        auto *i = new QListWidgetItem(rotulo, LBComandos);
        i->setData(Qt::UserRole, texto);
    }
    LBComandos->setMinimumSize(600, 140);
    layout->addWidget(LBComandos);
    BtnGrava->setText(QStringLiteral("F8-Confirma"));
    // The item is null when the list no longer has a current one, and the typed command then stays
    // as it is. Selecting fills the edit line and sends nothing; the user can still change the
    // text before confirming.
    connect(LBComandos, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *i) {
        if (i)
            EdtComando->setText(i->data(Qt::UserRole).toString());
    });
}

void TFrmFerPertoCheque::FormShow()
{
    TFrmRelatorio::FormShow();
    EdtComando->setFocus();
}

// Sends whatever stands in the edit line, whether picked or typed. The window is not closed
// afterwards, so several commands can be tried one after another.
void TFrmFerPertoCheque::BtnGravaClick()
{
    QString retorno;
    EdtRetorno->clear();
    const QString erro = EnviaComandoCheque(m_portas, m_tipo, EdtComando->text(), retorno);
    // Set before the message box opens, so the raw answer is already in the window while the error
    // is being read.
    EdtRetorno->setText(retorno);
    if (!erro.isEmpty())
        Messages::information(erro);
}

// The order of the entries is a contract with BtnGravaClick: fill character and parity are sent as
// the index itself, speed and cents are translated from the index, and the bits are read from the
// text. Moving or inserting an entry changes what the printer receives.
TFrmFerDP20Cheque::TFrmFerDP20Cheque(QWidget *aOwner, ChequePrinterPorts &portas)
    : TFrmRelatorio(aOwner, nullptr), m_portas(portas)
{
    setObjectName(QStringLiteral("FrmFerDP20Cheque"));
    setWindowTitle(QStringLiteral("Configuração"));
    auto *form = new QFormLayout(ClientArea());
    auto combo = [this](const char *nome, const QStringList &itens) {
        auto *c = new QComboBox(ClientArea());
        c->setObjectName(QLatin1String(nome));
        c->addItems(itens);
        return c;
    };
    CBCaracter = combo("CBCaracter", {QStringLiteral("Espaço em Branco"), QStringLiteral("*"), QStringLiteral("X"),
                                      QStringLiteral("#"), QStringLiteral("$"), QStringLiteral("%"), QStringLiteral("&"),
                                      QStringLiteral("'"), QStringLiteral("-"), QStringLiteral("/")});
    CBVelocidade = combo("CBVelocidade", {QStringLiteral("9600"), QStringLiteral("4800"), QStringLiteral("2400"),
                                          QStringLiteral("1200")});
    CBBits = combo("CBBits", {QStringLiteral("8"), QStringLiteral("7")});
    CBParidade = combo("CBParidade", {QStringLiteral("Sem"), QStringLiteral("Com")});
    CBCentavos = combo("CBCentavos", {QStringLiteral("Sim"), QStringLiteral("Não")});
    CEChancela = new QSpinBox(ClientArea());
    CEChancela->setObjectName(QStringLiteral("CEChancela"));
    // The range is the one check on this value; BtnGravaClick passes it on as it stands.
    CEChancela->setRange(0, 999999);
    form->addRow(QStringLiteral("Caracter de Preencimento para o Extenso"), CBCaracter);
    form->addRow(QStringLiteral("Velocidade"), CBVelocidade);
    form->addRow(QStringLiteral("Número de BITS"), CBBits);
    form->addRow(QStringLiteral("Paridade"), CBParidade);
    form->addRow(QStringLiteral("Centavos"), CBCentavos);
    form->addRow(QStringLiteral("Chancela"), CEChancela);
    BtnGrava->setText(QStringLiteral("F8-Confirma"));
}

// Puts fixed defaults in the widgets when the window is shown; the printer's present settings are
// not read. Confirming without a change sends 8 for the chancela, 1 for the character "*", 9 for
// 9600, 8 bits, 0 for no parity and 1 for cents.
void TFrmFerDP20Cheque::FormShow()
{
    TFrmRelatorio::FormShow();
    CEChancela->setValue(8);
    CBCaracter->setCurrentIndex(1);
    CBVelocidade->setCurrentIndex(0);
    CBBits->setCurrentIndex(0);
    CBParidade->setCurrentIndex(0);
    CBCentavos->setCurrentIndex(0);
    CBCaracter->setFocus();
}

void TFrmFerDP20Cheque::BtnGravaClick()
{
    // The first digit of each speed, in the order of the box: index 0 is 9600 and sends 9, index 3
    // is 1200 and sends 1. qBound turns the index -1, Qt's value for no selection, into 0 and so
    // keeps the access inside the array.
    static const int velocidades[] = {9, 4, 2, 1};
    const int r = m_portas.Bematech_DP_ConfiguraImpressora(
        CEChancela->value(), CBCaracter->currentIndex(), velocidades[qBound(0, CBVelocidade->currentIndex(), 3)],
        CBBits->currentText().toInt(), CBParidade->currentIndex(), CBCentavos->currentIndex() == 0 ? 1 : 0);
    // Success closes the window. After 0 or -2 it stays open with the entries kept for another
    // try; any other result also leaves it open, without a message.
    if (r == 1) {
        Messages::information(QStringLiteral("Configuração efetuada com Sucesso."));
        accept();
    } else if (r == 0) {
        Messages::information(QStringLiteral("Erro de Comunicação com a Impressora. Verifique."));
    } else if (r == -2) {
        Messages::information(QStringLiteral("Parâmetro de Comando Inválido. Verifique."));
    }
}

// Radio buttons with the same parent exclude each other in Qt, so checking one here guarantees
// that a model is chosen from the start.
TFrmFerDP20Modelo::TFrmFerDP20Modelo(QWidget *aOwner, ChequePrinterPorts &portas)
    : TFrmRelatorio(aOwner, nullptr), m_portas(portas)
{
    setObjectName(QStringLiteral("FrmFerDP20Modelo"));
    setWindowTitle(QStringLiteral("Modelo"));
    auto *layout = new QVBoxLayout(ClientArea());
    RBSemTeclado = new QRadioButton(QStringLiteral("Impressora sem teclado"), ClientArea());
    RBSemTeclado->setObjectName(QStringLiteral("RBSemTeclado"));
    RBComTeclado = new QRadioButton(QStringLiteral("Impressora com teclado"), ClientArea());
    RBComTeclado->setObjectName(QStringLiteral("RBComTeclado"));
    RBComTeclado->setChecked(true);
    layout->addWidget(RBSemTeclado);
    layout->addWidget(RBComTeclado);
    BtnGrava->setText(QStringLiteral("F8-Confirma"));
}

void TFrmFerDP20Modelo::FormShow()
{
    TFrmRelatorio::FormShow();
    RBSemTeclado->setFocus();
}

void TFrmFerDP20Modelo::BtnGravaClick()
{
    // Testing one button is enough because the other is its opposite: 0 is sent for a printer
    // without a keyboard, 1 for one with it.
    const int r = m_portas.Bematech_DP_ConfiguraModeloImpressora(RBSemTeclado->isChecked() ? 0 : 1);
    if (r == 1) {
        Messages::information(QStringLiteral("Impressora configurada com Sucesso!"));
        accept();
    } else if (r == 0) {
        Messages::information(QStringLiteral("Problemas ao gravar no arquivo de configuração."));
    } else if (r == -2) {
        Messages::information(QStringLiteral("Parâmetro informado Inválido. Verifique."));
    }
}

// The first factory keeps the address of `sistema`, not a copy, so that object must live as long
// as the command window can be opened.
void RegistraTelasImpressoraCheque(const TSistema &sistema)
{
    TFormulario::RegistrarFabrica(QStringLiteral("TFrmFerPertoCheque"), &TFrmFerPertoCheque::staticMetaObject,
                                  [s = &sistema](QWidget *owner, TParametro *) -> QWidget * {
                                      // A missing key gives 0, a type for which EnviaComandoCheque
                                      // sends nothing; the window still opens, but confirming has
                                      // no effect on the printer.
                                      const int tipo =
                                          TIniFile(EcfStation::caminhoIniEstacao(*s))
                                              .ReadInteger(QStringLiteral("Propriedade Sistema"),
                                                           QStringLiteral("CBImpressoraCheque_ItemIndex"), 0);
                                      return new TFrmFerPertoCheque(owner, chequePrinterPorts(), tipo);
                                  });
    TFormulario::RegistrarFabrica(QStringLiteral("TFrmFerDP20Cheque"), &TFrmFerDP20Cheque::staticMetaObject,
                                  [](QWidget *owner, TParametro *) -> QWidget * {
                                      return new TFrmFerDP20Cheque(owner, chequePrinterPorts());
                                  });
    TFormulario::RegistrarFabrica(QStringLiteral("TFrmFerDP20Modelo"), &TFrmFerDP20Modelo::staticMetaObject,
                                  [](QWidget *owner, TParametro *) -> QWidget * {
                                      return new TFrmFerDP20Modelo(owner, chequePrinterPorts());
                                  });
}
