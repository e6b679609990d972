/*
 * Builds the buttons, labels, options and deletion menu of the sale screens and gives them common
 * handling of function keys, stored options and errors. The builders set the object name, and
 * opcoesVenda forms its ini key from it, so renaming an option loses its stored state. Steps that
 * can throw are run through tentaVenda or regraVenda, which show the error and turn it into false.
 * Nothing is kept between calls.
 */
#include <sale/telasvenda.h>

#include <core/inifile.h>
#include <core/messages.h>

#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

// Without focus or auto-default, a click leaves the focus in the field being typed in, and Enter
// in a dialog does not press the button.
QPushButton *botaoVenda(QWidget *pai, const QString &nome, const QString &texto)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QLabel *rotuloVenda(QWidget *pai, const QString &nome, const QString &texto)
{
    auto *l = new QLabel(texto, pai);
    l->setObjectName(nome);
    return l;
}

QLabel *painelVenda(QWidget *pai, const QString &nome, const QString &texto)
{
    auto *l = new QLabel(texto, pai);
    l->setObjectName(nome);
    l->setFrameShape(QFrame::StyledPanel);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// The menu owns the action. Its state is set before the caller can connect to it, so the initial
// mark triggers no slot.
QAction *opcaoVenda(QMenu *menu, const QString &nome, const QString &texto, bool marcado)
{
    QAction *a = menu->addAction(texto);
    a->setObjectName(nome);
    a->setCheckable(true);
    a->setChecked(marcado);
    return a;
}

void opcoesVenda(const QString &ini, const QList<QAction *> &acoes, bool grava)
{
    TIniFile arquivo(ini);
    for (QAction *a : acoes) {
        const QString chave = a->objectName() + QStringLiteral("_Checked");
        const QString atual = a->isChecked() ? QStringLiteral("True") : QStringLiteral("False");
        // The present state is the default when reading, so an option missing from the file stays
        // as it is. Stored text other than "True", in any case, unchecks it.
        if (grava)
            arquivo.WriteString(QStringLiteral("Venda"), chave, atual);
        else
            a->setChecked(arquivo.ReadString(QStringLiteral("Venda"), chave, atual)
                              .compare(QLatin1String("True"), Qt::CaseInsensitive)
                          == 0);
    }
}

// The three actions belong to the menu and are valid only while it lives.
QMenu *menuExclusao(QWidget *pai, QAction *&rfid, QAction *&codigoUnico, QAction *&item)
{
    auto *menu = new QMenu(pai);
    menu->setObjectName(QStringLiteral("PMNExclui"));
    rfid = menu->addAction(QStringLiteral("Leitura RFID"));
    rfid->setObjectName(QStringLiteral("MenExcluiRfid"));
    codigoUnico = menu->addAction(QStringLiteral("Leitura código único"));
    codigoUnico->setObjectName(QStringLiteral("MenExcluiCUni"));
    item = menu->addAction(QStringLiteral("Item selecionado"));
    item->setObjectName(QStringLiteral("MenExclui"));
    return menu;
}

// True means the key belongs to a button, even one that is disabled or hidden and so not clicked.
// A key without a button returns false with the event untouched.
bool atalhoVenda(QKeyEvent *event, const AtalhosVenda &atalhos)
{
    QPushButton *atalho = nullptr;
    switch (event->key()) {
    case Qt::Key_F2:
        // Ctrl+F2 is left to the caller.
        if (!(event->modifiers() & Qt::ControlModifier))
            atalho = atalhos.f2;
        break;
    case Qt::Key_F3: atalho = atalhos.f3; break;
    case Qt::Key_F4: atalho = atalhos.f4; break;
    case Qt::Key_F6: atalho = atalhos.f6; break;
    case Qt::Key_F8: atalho = atalhos.f8; break;
    case Qt::Key_F10: atalho = atalhos.f10; break;
    case Qt::Key_F11: atalho = atalhos.f11; break;
    default: break;
    }
    if (!atalho)
        return false;
    event->accept();
    if (atalho->isEnabled() && !atalho->isHidden())
        atalho->click();
    return true;
}

bool tentaVenda(const std::function<void()> &passo)
{
    try {
        passo();
        return true;
    } catch (const std::exception &) {
        // Called inside the handler, since it gets no argument and the exception is current only
        // there.
        Messages::caughtError();
        return false;
    }
}

// False when the rule says no and also when it throws; only the second shows an error.
bool regraVenda(const std::function<bool()> &regra)
{
    bool passa = false;
    return tentaVenda([&] { passa = regra(); }) && passa;
}

// False only when the operator cancels or enters blanks. A deletion that throws is shown and still
// returns true, so true means a code was given, not that an item went.
bool excluiCodigoUnico(const std::function<void(const QString &codigo)> &exclui)
{
    InputRequest pedido;
    pedido.caption = QStringLiteral("Exclusão de item");
    pedido.prompt = QStringLiteral("Informe o código de barras");
    const InputReply resposta = Messages::input(pedido);
    if (!resposta.accepted || resposta.text.trimmed().isEmpty())
        return false;
    try {
        exclui(resposta.text);
    } catch (const std::exception &) {
        Messages::caughtError();
    }
    return true;
}
