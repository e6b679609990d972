/*
 * Shows the modal dialog that charges one PIX instalment and hands the caller the charge's Id once
 * it is paid. The dialog's constructor asks the controller to create the charge, draws the QR code
 * and starts the timer; from then on the timer, the F8 button and the way out all go through the
 * same read of the charge. mRetornoPix is the state they share: empty means no charge exists, and
 * the actions on the charge check it first. The dialog object run by the payment form wraps this
 * in one call, and separately has the charges still active for a sale read again.
 */
#include <payment/movvendapix.h>
#include <platform/relogio.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/messages.h>
#include <platform/pdverror.h>

#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QPixmap>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <QtCore/QTimer>

namespace {

// Brazilian format with two decimals: 1234.5 becomes "1.234,50".
QString moedaBr(const Currency &v) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v.toDouble(), 'f', 2); }

const QString kLiquidado = QStringLiteral("LIQUIDATED");

} // namespace

// The charge is created here, before the dialog is shown. An early return leaves mRetornoPix empty
// and the timer stopped, so whoever builds the dialog must look at mRetornoPix before running it.
TFrmMovVendaPix::TFrmMovVendaPix(QWidget *aOwner, TFrmDM *dm, TControllerPix &controller, const TVOPix &pix)
    : TFormZelto(aOwner, dm, nullptr), m_controller(controller), mPixLocal(pix)
{
    setObjectName(QStringLiteral("FrmMovVendaPix"));
    setWindowTitle(QStringLiteral("Pagamento por Pix"));
    LblValor = new QLabel(this);
    LblValor->setObjectName(QStringLiteral("LblValor"));
    QFont f = LblValor->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    LblValor->setFont(f);
    LblValor->setAlignment(Qt::AlignCenter);
    ImgQrCode = new QLabel(this);
    ImgQrCode->setObjectName(QStringLiteral("ImgQrCode"));
    ImgQrCode->setAlignment(Qt::AlignCenter);
    ImgQrCode->setMinimumSize(300, 300);
    LblAguardando = new QLabel(QStringLiteral("Aguardando pagamento..."), this);
    LblAguardando->setAlignment(Qt::AlignCenter);
    Atividade = new QProgressBar(this);
    // An empty range turns the bar into a moving busy indicator, as the wait has no known length.
    Atividade->setRange(0, 0);
    Atividade->setTextVisible(false);
    BtnVerifica = new QPushButton(QStringLiteral("F8-Verifica pagamento"), this);
    BtnVerifica->setObjectName(QStringLiteral("BtnVerifica"));
    BtnCopia = new QPushButton(QStringLiteral("Copiar código"), this);
    BtnCopia->setObjectName(QStringLiteral("BtnCopia"));
    BtnImprime = new QPushButton(QStringLiteral("F9-Imprime"), this);
    BtnImprime->setObjectName(QStringLiteral("BtnImprime"));
    BtnConfiguraImpressao = new QPushButton(QStringLiteral("Configura Impressão"), this);
    BtnConfiguraImpressao->setObjectName(QStringLiteral("BtnConfiguraImpressao"));
    BtnConfiguraImpressao->setVisible(false);
    BtnCancela = new QPushButton(QStringLiteral("Cancela"), this);
    BtnCancela->setObjectName(QStringLiteral("BtnCancela"));
    // Without this, Enter could press one of these buttons, since push buttons in a QDialog are
    // auto-default.
    for (QPushButton *b : {BtnVerifica, BtnCopia, BtnImprime, BtnConfiguraImpressao, BtnCancela})
        b->setAutoDefault(false);
    auto *botoes = new QHBoxLayout;
    for (QPushButton *b : {BtnVerifica, BtnCopia, BtnImprime, BtnConfiguraImpressao, BtnCancela})
        botoes->addWidget(b);
    auto *l = new QVBoxLayout(this);
    l->addWidget(LblValor);
    l->addWidget(ImgQrCode, 1);
    l->addWidget(LblAguardando);
    l->addWidget(Atividade);
    l->addLayout(botoes);
    Timer1 = new QTimer(this);
    Timer1->setInterval(kIntervalo);
    connect(Timer1, &QTimer::timeout, this, &TFrmMovVendaPix::Timer1Timer);
    connect(BtnVerifica, &QPushButton::clicked, this, [this] { Verifica(true); });
    connect(BtnCopia, &QPushButton::clicked, this, &TFrmMovVendaPix::BtnCopiaClick);
    connect(BtnImprime, &QPushButton::clicked, this, &TFrmMovVendaPix::BtnImprimeClick);
    connect(BtnConfiguraImpressao, &QPushButton::clicked, this,
            [this] { ConfiguraDocumento(QStringLiteral("82"), &DadosImpressao(), nullptr); });
    // Goes through reject() as Esc does, so both ways out make the last read.
    connect(BtnCancela, &QPushButton::clicked, this, &TFrmMovVendaPix::reject);

    // The print dataset gets its columns once here and stays empty until DadosImpressao fills it.
    m_impressao = std::make_unique<TClientDataSet>();
    m_impressao->SetName(QStringLiteral("CDSImpressao"));
    m_impressao->AddField(QStringLiteral("MOV_BLO"), ftBlob);
    m_impressao->AddField(QStringLiteral("MOV_VLR"), ftCurrency);
    m_impressao->AddField(QStringLiteral("MOV_EMV"), ftString, 500);
    m_impressao->AddField(QStringLiteral("MOV_DTE"), ftDateTime);
    m_impressao->AddField(QStringLiteral("MOV_DTV"), ftDateTime);
    m_impressao->CreateDataSet();

    // Just the request's own fields are copied; an Id, Status or QR code already present in pix
    // does not reach the controller.
    TVOPix copia;
    copia.Conta = pix.Conta;
    copia.Descricao = pix.Descricao;
    copia.Valor = pix.Valor;
    copia.Duracao = pix.Duracao;
    copia.NomeCliente = pix.NomeCliente;
    copia.InscricaoCliente = pix.InscricaoCliente;
    copia.Movimento = pix.Movimento;
    try {
        mRetornoPix = m_controller.CriareConsultar(copia);
    } catch (const std::exception &) {
        Messages::caughtError();
        return;
    }
    // Taken once the controller has answered; the printed validity is counted from this moment.
    mDataCriacao = Relogio::agora();
    if (mRetornoPix->Status == QLatin1String("FAILED")) {
        Messages::information(QStringLiteral("Erro ao gerar o pix na zov!\n\n") + mRetornoPix->Motivo
                              + QStringLiteral("\n\n") + mRetornoPix->Erros);
        // Emptying the result is what tells CobraPix to drop the dialog; the text above had to be
        // built from it first.
        mRetornoPix.reset();
        return;
    }
    LblValor->setText(QStringLiteral("Valor do pagamento R$ ") + moedaBr(mRetornoPix->Valor));
    mostraQrCode();
    // Started last, so polling begins only when there is a charge to read.
    Timer1->start();
}

TFrmMovVendaPix::~TFrmMovVendaPix() = default;

// Fetches the page the charge points to and takes the PNG out of it. An empty address, an error or
// a status other than 200 leaves the picture blank and the dialog goes on.
void TFrmMovVendaPix::mostraQrCode()
{
    if (mRetornoPix->QrCode.isEmpty())
        return;
    try {
        const RespostaHttp r = TRuzevSpeedHttp(m_controller.Config()).Pagina(mRetornoPix->QrCode);
        if (!r.erro.isEmpty() || r.status != 200)
            return;
        QString t = QString::fromUtf8(r.corpo).trimmed();
        // The image comes inside an HTML fragment, so the text before and after the base64 data is
        // cut away. The closing part has to go with its slash, because a slash is itself a base64
        // character and would be decoded as data.
        t.remove(QStringLiteral("<div align='center'><img width='300px' height='300px' src=data:image/png;base64,"));
        t.remove(QStringLiteral("/></div>"));
        m_png = QByteArray::fromBase64(t.trimmed().toLatin1());
        QPixmap imagem;
        if (imagem.loadFromData(m_png, "PNG"))
            // Square pixels stay square: a QR code scaled smooth would blur its modules.
            ImgQrCode->setPixmap(imagem.scaled(300, 300, Qt::KeepAspectRatio, Qt::FastTransformation));
    } catch (const std::exception &) {
        // No picture: the amount and the copy-and-paste text still serve.
    }
}

// With avisa false, as from the timer and reject(), a failed read or an unpaid charge passes
// silently; with true the cashier is told. A true result means done() has already closed the
// dialog.
bool TFrmMovVendaPix::Verifica(bool avisa)
{
    // m_lendo keeps a second read from starting inside the first, for instance if a timer tick
    // arrives while a message of this call is open.
    if (!mRetornoPix || m_lendo)
        return false;
    m_lendo = true;
    // Clears m_lendo on every way out of the method, early returns included.
    struct Fim {
        bool &b;
        ~Fim() { b = false; }
    } fim{m_lendo};
    TVOPix lido;
    try {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        lido = m_controller.BuscarPorId(mRetornoPix->Id, mPixLocal.Conta);
        QGuiApplication::restoreOverrideCursor();
    } catch (const std::exception &) {
        // Override cursors stack, so the one set above is taken off here too, before a message is
        // shown.
        QGuiApplication::restoreOverrideCursor();
        if (avisa)
            Messages::caughtError();
        return false;
    }
    if (lido.Status != kLiquidado) {
        if (avisa)
            Messages::information(QStringLiteral("Pagamento ainda não efetuado!"));
        return false;
    }
    // Stopped before closing, so no later tick reads a charge already settled.
    Timer1->stop();
    mRetornoPix->Status = lido.Status;
    done(QDialog::Accepted);
    return true;
}

void TFrmMovVendaPix::Timer1Timer() { Verifica(false); }

// When the last read finds the payment, Verifica has closed the dialog as accepted, and returning
// at once keeps the base reject() from turning that into a cancellation. A stopped timer means
// there is nothing left to ask.
void TFrmMovVendaPix::reject()
{
    // A charge paid while the cashier was leaving is the customer's money: keep it.
    if (mRetornoPix && Timer1->isActive() && Verifica(false))
        return;
    Timer1->stop();
    TFormZelto::reject();
}

void TFrmMovVendaPix::BtnCopiaClick()
{
    if (!mRetornoPix)
        return;
    cp(mRetornoPix->Emv);
    Messages::information(QStringLiteral("Código copiado com sucesso!"));
}

// Rebuilds the row on each call, so the dataset holds one row however often it is printed. The
// reference points into the dialog and is valid as long as the dialog lives.
TClientDataSet &TFrmMovVendaPix::DadosImpressao()
{
    TClientDataSet &d = *m_impressao;
    d.EmptyDataSet();
    d.Append();
    d.FieldByName(QStringLiteral("MOV_BLO"))->SetValue(m_png);
    d.FieldByName(QStringLiteral("MOV_VLR"))->SetAsCurrency(mRetornoPix ? mRetornoPix->Valor : Currency());
    d.FieldByName(QStringLiteral("MOV_EMV"))->SetAsString(mRetornoPix ? mRetornoPix->Emv.left(500) : QString());
    d.FieldByName(QStringLiteral("MOV_DTE"))->SetValue(mDataCriacao);
    // Valid for an hour from the dialog's creation, whatever the charge's own duration.
    d.FieldByName(QStringLiteral("MOV_DTV"))->SetValue(mDataCriacao.addSecs(60 * 60));
    d.Post();
    return d;
}

void TFrmMovVendaPix::BtnImprimeClick()
{
    if (!mRetornoPix)
        return;
    ImprimeDocto(QStringLiteral("82"), &DadosImpressao(), nullptr);
}

// F8 and F9 count only without modifiers and act through the buttons' click(), so a key and its
// button follow one path. Other keys go to the base form.
void TFrmMovVendaPix::FormKeyDown(QKeyEvent *event)
{
    if (event->modifiers() == Qt::NoModifier && (event->key() == Qt::Key_F8 || event->key() == Qt::Key_F9)) {
        event->accept();
        (event->key() == Qt::Key_F8 ? BtnVerifica : BtnImprime)->click();
        return;
    }
    TFormZelto::FormKeyDown(event);
}

TDialogoPixVenda::TDialogoPixVenda(QWidget *dono, TFrmDM &dm, RuzevSpeedConfig config)
    : m_dono(dono), m_dm(dm), m_db(dm.Conexao()), m_config(std::move(config))
{
}

// Returns the charge's Id when paid, and an empty string when the charge was not created or the
// cashier left.
QString TDialogoPixVenda::CobraPix(const TVOPix &pix)
{
    // Declared before the dialog, which keeps a reference to it: locals are destroyed in reverse
    // order, so the controller outlives the dialog.
    TControllerPix controller(m_db, m_config);
    // Covers the dialog's construction, where the charge is created and the QR page fetched.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    std::unique_ptr<TFrmMovVendaPix> dialogo;
    try {
        dialogo = std::make_unique<TFrmMovVendaPix>(m_dono, &m_dm, controller, pix);
    } catch (...) {
        // Undone here; the failure goes on to the handler that shows and logs it.
        QGuiApplication::restoreOverrideCursor();
        throw;
    }
    QGuiApplication::restoreOverrideCursor();
    if (!dialogo->mRetornoPix)
        return {};
    // The dialog takes the owner's height and keeps its own width; without an owner it keeps its
    // own size.
    if (m_dono)
        dialogo->resize(dialogo->width(), m_dono->height());
    if (Messages::execModal(dialogo.get()) != QDialog::Accepted)
        return {};
    return dialogo->mRetornoPix->Id;
}

void TDialogoPixVenda::ReleCobrancas(int movimento)
{
    // With no active charge for the sale, it ends here without using the controller.
    if (TDAOPix(m_db).Ativos(movimento).isEmpty())
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    TControllerPix(m_db, m_config).ReleAtivos(movimento);
    QGuiApplication::restoreOverrideCursor();
}
