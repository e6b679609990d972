#include <payment/movtef.h>

#include <core/check.h>
#include <core/dm.h>
#include <core/dmcomponents.h>
#include <core/messages.h>
#include <core/screenhelpers.h>
#include <framework/formulario.h>
#include <framework/principaldavenda.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

QPushButton *tefBotao(QWidget *dono, const QString &texto, const char *nome)
{
    auto *b = new QPushButton(texto, dono);
    b->setObjectName(QLatin1String(nome));
    b->setAutoDefault(false);
    return b;
}

} // namespace

TFerTefSiTEFADM::TFerTefSiTEFADM(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FerTefSiTEFADM"));
    setWindowTitle(QStringLiteral("SiTef"));
    auto *l = new QVBoxLayout(this);
    Panel1 = new QLabel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setWordWrap(true);
    l->addWidget(Panel1);
    auto *meio = new QHBoxLayout;
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->hide();
    meio->addWidget(ListBox1, 1);
    meio->addWidget(Memo1, 1);
    l->addLayout(meio, 1);
    auto *b = new QHBoxLayout;
    BtnConfirma = tefBotao(this, QStringLiteral("Confirma"), "BtnConfirma");
    BtnConfirma->setDefault(true);
    BtnCancela = tefBotao(this, QStringLiteral("Cancela"), "BtnCancela");
    BtnRetorna = tefBotao(this, QStringLiteral("Retorna"), "BtnRetorna");
    for (QPushButton *p : {BtnConfirma, BtnCancela, BtnRetorna})
        b->addWidget(p);
    l->addLayout(b);
    connect(BtnConfirma, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnRetorna, &QPushButton::clicked, this, [this] { done(Retorna); });
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    resize(480, 360);
}

int TFerTefSiTEFADM::ItemSelecionado() const { return ListBox1->currentRow(); }

void TFerTefSiTEFADM::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Memo1->setVisible(!Memo1->toPlainText().isEmpty());
    if (ListBox1->count() > 0)
        ListBox1->setCurrentRow(0);
    ListBox1->setFocus();
}

TFerTefSiTEFLeitora::TFerTefSiTEFLeitora(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FerTefSiTEFLeitora"));
    setWindowTitle(QStringLiteral("SiTef"));
    auto *l = new QVBoxLayout(this);
    Panel1 = new QLabel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setWordWrap(true);
    l->addWidget(Panel1);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->installEventFilter(this);
    l->addWidget(Edit1);
    auto *b = new QHBoxLayout;
    BtnConfirma = tefBotao(this, QStringLiteral("Confirma"), "BtnConfirma");
    BtnCancela = tefBotao(this, QStringLiteral("Cancela"), "BtnCancela");
    BtnRetorna = tefBotao(this, QStringLiteral("Retorna"), "BtnRetorna");
    for (QPushButton *p : {BtnConfirma, BtnCancela, BtnRetorna})
        b->addWidget(p);
    l->addLayout(b);
    connect(BtnConfirma, &QPushButton::clicked, this, &TFerTefSiTEFLeitora::confirma);
    connect(Edit1, &QLineEdit::returnPressed, this, &TFerTefSiTEFLeitora::confirma);
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnRetorna, &QPushButton::clicked, this, [this] { done(Retorna); });
    resize(420, 160);
}

void TFerTefSiTEFLeitora::SetTitulo(const QString &titulo) { Panel1->setText(titulo); }

void TFerTefSiTEFLeitora::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (Operacao == TPdvTEFDCliSiTefOperacaoCampo::tcDouble && Edit1->text().isEmpty())
        Edit1->setText(QStringLiteral("0,00"));
    if (Panel1->text() == QLatin1String("Forneca o codigo do supervisor"))
        Edit1->setEchoMode(QLineEdit::Password);
    Edit1->setFocus();
    Edit1->selectAll();
}

bool TFerTefSiTEFLeitora::eventFilter(QObject *objeto, QEvent *event)
{
    if (objeto != Edit1 || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(objeto, event);
    const auto *k = static_cast<QKeyEvent *>(event);
    if (k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter
        || k->key() == Qt::Key_Escape || k->text().isEmpty())
        return false;
    const QChar c = k->text().at(0);
    if ((Operacao == TPdvTEFDCliSiTefOperacaoCampo::tcDouble || Operacao == TPdvTEFDCliSiTefOperacaoCampo::tcCMC7)
        && !c.isDigit() && c != QLatin1Char(','))
        return true;
    // A selected text is replaced, so it does not count against the maximum.
    if (TamanhoMaximo > 0 && Edit1->text().size() - Edit1->selectedText().size() >= TamanhoMaximo)
        return true;
    return false;
}

void TFerTefSiTEFLeitora::confirma()
{
    if (Edit1->text().size() < TamanhoMinimo) {
        Messages::information(QStringLiteral("O Tamanho Mínimo para este campo e: ") + QString::number(TamanhoMinimo));
        Edit1->setFocus();
        return;
    }
    accept();
}

namespace {

// The visible windows' labels of one name: the sale screen's own first when `venda` is given.
QList<QLabel *> tefRotulos(const QString &nome)
{
    QList<QLabel *> l;
    for (QWidget *janela : QApplication::topLevelWidgets())
        if (janela->isVisible())
            l << janela->findChildren<QLabel *>(nome);
    return l;
}

QWidget *tefJanela(const char *classe)
{
    for (QWidget *janela : QApplication::topLevelWidgets()) {
        if (!janela->isVisible())
            continue;
        if (janela->inherits(classe))
            return janela;
        for (QWidget *w : janela->findChildren<QWidget *>())
            if (w->inherits(classe) && w->isVisible())
                return w;
    }
    return nullptr;
}

} // namespace

void TVisaoTefTelas::MensagemTef(const QString &mensagem)
{
    // The sale screen's message label when it is open, else the main frame's; the multi-card
    // dialog's when it is open.
    if (QWidget *venda = tefJanela("TFrmMovVenda")) {
        if (auto *l = venda->findChild<QLabel *>(QStringLiteral("LblMensagem")))
            l->setText(mensagem);
    } else if (QWidget *principal = tefJanela("TFrmPrincipalPAF")) {
        if (auto *l = principal->findChild<QLabel *>(QStringLiteral("LblMensagemTef")))
            l->setText(mensagem);
    }
    if (QWidget *multi = tefJanela("TFrmMovVendaPagtoMultiCartao"))
        if (auto *l = multi->findChild<QLabel *>(QStringLiteral("LblMensagemTef")))
            l->setText(mensagem);
}

QString TVisaoTefTelas::TextoMensagemTef() const
{
    if (QWidget *venda = tefJanela("TFrmMovVenda"))
        if (auto *l = venda->findChild<QLabel *>(QStringLiteral("LblMensagem")))
            return l->text();
    if (QWidget *principal = tefJanela("TFrmPrincipalPAF"))
        if (auto *l = principal->findChild<QLabel *>(QStringLiteral("LblMensagemTef")))
            return l->text();
    return {};
}

void TVisaoTefTelas::LimpaMensagemPrincipal()
{
    if (QWidget *principal = tefJanela("TFrmPrincipalPAF"))
        if (auto *l = principal->findChild<QLabel *>(QStringLiteral("LblMensagemTef")))
            l->clear();
}

void TVisaoTefTelas::EstadoTef(const QString &texto)
{
    for (QLabel *l : tefRotulos(QStringLiteral("LblTefTeste")))
        l->setText(texto);
}

void TVisaoTefTelas::ReiniciaStatus()
{
    for (QLabel *l : tefRotulos(QStringLiteral("Label2"))) {
        l->setProperty("tag", 0);
        l->setText(QStringLiteral("0"));
    }
}

void TVisaoTefTelas::BloqueiaEntrada(bool bloqueia) { BloqueiaEntradaUsuario(bloqueia); }

void TVisaoTefTelas::CancelaCupom()
{
    if (QWidget *principal = tefJanela("TFrmPrincipalPAF"))
        for (QAction *a : principal->findChildren<QAction *>())
            if (a->objectName() == QLatin1String("MenCancelaCupom")) {
                a->setData(1);
                a->trigger();
                return;
            }
}

void TVisaoTefTelas::HabilitaBotao(const QString &estado)
{
    if (m_principal)
        m_principal->HabilitaBotaoPrincipal(estado);
}

int TVisaoTefTelas::MenuSiTef(const QString &titulo, const QStringList &opcoes, bool &voltar)
{
    TFerTefSiTEFADM f(QApplication::activeWindow());
    f.Panel1->setText(titulo);
    f.ListBox1->addItems(opcoes);
    const int r = Messages::execModal(&f);
    voltar = r == TFerTefSiTEFADM::Retorna;
    return r == QDialog::Accepted ? f.ItemSelecionado() : -1;
}

bool TVisaoTefTelas::CampoSiTef(const QString &titulo, int tamanhoMinimo, int tamanhoMaximo,
                                TPdvTEFDCliSiTefOperacaoCampo operacao, QString &resposta, bool &voltar)
{
    TFerTefSiTEFLeitora f(QApplication::activeWindow());
    f.SetTitulo(titulo);
    f.TamanhoMinimo = tamanhoMinimo;
    f.TamanhoMaximo = tamanhoMaximo;
    f.Operacao = operacao;
    f.Edit1->setText(resposta);
    const int r = Messages::execModal(&f);
    voltar = r == TFerTefSiTEFLeitora::Retorna;
    if (r != QDialog::Accepted)
        return false;
    resposta = f.Edit1->text();
    return true;
}

namespace {

// While the program holds the input blocked (the start-up checks settling the cards, a close
// printing), a pause only repaints: a timer or a sibling program's request run inside it could
// open a screen whose modal loop would then sit over the blocked work, taking no key and never
// letting it finish.
void processaEventosTef(int milissegundos)
{
    if (!entradaUsuarioBloqueada()) {
        if (milissegundos > 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, milissegundos);
        else
            QCoreApplication::processEvents();
        return;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    if (milissegundos > 0)
        QThread::msleep(milissegundos);
}

} // namespace

void TVisaoTefTelas::ProcessaEventos()
{
    processaEventosTef(0);
}

void TVisaoTefTelas::Espera(int milissegundos)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < milissegundos)
        processaEventosTef(50);
}

TTefPrograma::TTefPrograma(TFrmDM &dm) : m_dm(dm), m_vivo(&dm), m_eventos(dm, m_visao)
{
    if (dm.TEF() && dm.TEF()->Cliente())
        dm.TEF()->Cliente()->SetEventos(&m_eventos);
}

TTefPrograma::~TTefPrograma()
{
    // The data module may be gone before this wiring; its client then went with it.
    if (m_vivo && m_dm.TEF() && m_dm.TEF()->Cliente() && m_dm.TEF()->Cliente()->Eventos() == &m_eventos)
        m_dm.TEF()->Cliente()->SetEventos(nullptr);
}

void TTefPrograma::RegistraTela()
{
    // Not a screen: the client's own menu runs and nothing stays open.
    TFormulario::RegistrarFabrica(QStringLiteral("TefAdministracao"), &QDialog::staticMetaObject,
                                  [this](QWidget *, TParametro *) -> QWidget * {
                                      TefAdministracao();
                                      return nullptr;
                                  });
}

void TTefPrograma::TefAdministracao()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TTefAdministracao(m_dm, m_visao).Executa();
    QApplication::restoreOverrideCursor();
}
