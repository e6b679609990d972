#include "screenhelpers.h"

#include <core/formats.h>
#include <core/messages.h>
#include <core/sistema.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QMetaProperty>
#include <QtCore/QPointer>

namespace {

const QString kBreak = QStringLiteral("\n");

QString verbo(TUpdateKind kind)
{
    switch (kind) {
    case ukModify: return QStringLiteral("alterar");
    case ukInsert: return QStringLiteral("inserir");
    case ukDelete: return QStringLiteral("excluir");
    }
    return QString();
}

MessageReply showBox(MessageKind kind, const QString &text, MessageButtons buttons, MessageReply def)
{
    MessageRequest r;
    r.kind = kind;
    r.text = text;
    r.buttons = buttons;
    r.defaultReply = def;
    return Messages::show(r);
}

int modalResult(MessageReply reply)
{
    switch (reply) {
    case MessageReply::Ok: return mrOk;
    case MessageReply::Cancel: return mrCancel;
    case MessageReply::Yes: return mrYes;
    case MessageReply::No: return mrNo;
    }
    return mrNone;
}

// Eats keyboard, mouse, wheel and touch input of every window of the program.
class InputBlocker : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::ContextMenu:
            return true;
        default:
            return QObject::eventFilter(watched, event);
        }
    }
};

QPointer<InputBlocker> g_blocker;

} // namespace

int ExibeMensagemTipo(const QString &Mensagem, const QString &Tipo)
{
    if (Tipo == QLatin1String("I"))
        return modalResult(showBox(MessageKind::Information, Mensagem, MessageButtons::Ok, MessageReply::Ok));
    if (Tipo == QLatin1String("E"))
        return modalResult(showBox(MessageKind::Error, Mensagem, MessageButtons::Ok, MessageReply::Ok));
    if (Tipo == QLatin1String("C"))
        return modalResult(showBox(MessageKind::Confirmation, Mensagem, MessageButtons::YesNo, MessageReply::Yes));
    return mrNone;
}

ReconcileMessage reconcileErrorText(TUpdateKind updateKind, const QString &msg)
{
    const QString upper = msg.toUpper();
    if (upper.contains(QLatin1String("FOREIGN KEY"))) {
        QString text;
        switch (updateKind) {
        case ukModify: text = QStringLiteral("Não é possível atualizar os dados!"); break;
        case ukInsert: text = QStringLiteral("Não é possível incluir os dados!"); break;
        case ukDelete:
            text = QStringLiteral("Não é possível excluir os dados pois já possui movimentação para o registro!");
            break;
        }
        return {kBreak + text, true};
    }
    if (upper.contains(QLatin1String("FECHAMENTO DE ESTOQUE"))) {
        // The trigger's sentence about the product, cut where the original program cut it.
        const qsizetype start = qMax<qsizetype>(0, msg.indexOf(QLatin1String("O produto")));
        const qsizetype length = msg.indexOf(QLatin1String("verificar!")) + 1 - 12;
        return {length > 0 ? msg.mid(start, length) : QString(), false};
    }
    if (upper.contains(QLatin1String("CHECK CONSTRAINT CK_PRL_QTR")))
        return {QStringLiteral("Quantidade não disponível para movimento nesta filial, favor verificar!"), false};
    if (upper.contains(QLatin1String("TR_CTM_BINSUPD")))
        return {QStringLiteral("Atenção") + kBreak
                    + QStringLiteral("Não é possivel movimentar custo com data inferior ao saldo inicial, favor verificar!"),
                false};
    const QString head = cannotApplyText(updateKind) + kBreak;
    const qsizetype at = upper.indexOf(QLatin1String("EX_GERAL"));
    if (at >= 0)
        return {head + msg.mid(at + 9), true};
    return {head + msg, true};
}

TReconcileAction TrataReconcileError(TClientDataSet &, TUpdateKind UpdateKind, const EDatabaseError &E)
{
    const ReconcileMessage m = reconcileErrorText(UpdateKind, E.message());
    if (m.warning)
        Messages::warning(m.text);
    else
        Messages::information(m.text);
    return UpdateKind == ukDelete ? raCancel : raAbort;
}

QString cannotApplyText(TUpdateKind updateKind)
{
    return QStringLiteral("Não foi possível ") + verbo(updateKind) + QStringLiteral(" os dados.");
}

QStringList postErrorTexts(const QString &msg, PostErrorWording wording)
{
    const bool sale = wording == PostErrorWording::Sale;
    const QString upper = msg.toUpper();
    if (upper.contains(QLatin1String("MUST HAVE A VALUE"))) {
        const qsizetype open = msg.indexOf(QLatin1Char('\''));
        const qsizetype close = open < 0 ? -1 : msg.indexOf(QLatin1Char('\''), open + 1);
        const QString campo = close < 0 ? QString() : msg.mid(open + 1, close - open - 1);
        return {QStringLiteral("O campo ") + campo
                + (sale ? QStringLiteral(" Deve Ser Preenchido!") : QStringLiteral(" deve ser preenchido!"))};
    }
    if (upper.contains(QLatin1String("KEY VIOLATION")))
        return {QStringLiteral("Informação já existente !")};
    if (upper.contains(QLatin1String("FIELD VALUE REQUIRED"))) {
        const QString text = QStringLiteral("Existem campos obrigatórios não preenchidos, verifique!");
        return sale ? QStringList{text} : QStringList{msg, text};
    }
    if (upper.contains(QLatin1String("IS NOT A VALID DATE")))
        return {QStringLiteral("Data inválida!")};
    return {msg};
}

TDataAction TrataPostError(TClientDataSet &, const EDatabaseError &E)
{
    for (const QString &text : postErrorTexts(E.message()))
        Messages::information(text);
    return daAbort;
}

void ligaTratamentoErros(TClientDataSet &dataSet)
{
    dataSet.OnPostError = TrataPostError;
    dataSet.OnReconcileError = TrataReconcileError;
}

QString AjustaMascaraMoeda(const QString &Mascara, const QString &simboloMoeda)
{
    if (simboloMoeda != QLatin1String("PYG"))
        return Mascara;
    const qsizetype dot = Mascara.indexOf(QLatin1Char('.'));
    return dot < 0 ? Mascara : Mascara.left(dot);
}

bool AjustaCamposMoeda(QObject *Form, const QString &simboloMoeda)
{
    if (!Form || simboloMoeda != QLatin1String("PYG"))
        return true;
    for (TClientDataSet *ds : Form->findChildren<TClientDataSet *>(Qt::FindDirectChildrenOnly)) {
        for (int i = 0; i < ds->FieldCount(); ++i) {
            TField *f = ds->Fields(i);
            if (f->DataType() != ftCurrency)
                continue;
            f->SetEditMask(AjustaMascaraMoeda(f->EditMask(), simboloMoeda));
            f->SetDisplayFormat(AjustaMascaraMoeda(f->DisplayFormat(), simboloMoeda));
        }
    }
    return true;
}

int posicaoForm(int monitorLargura, int monitorAltura, bool formNormal, int mainLeft, int mainTop,
                const QString &eixo, int tamanho)
{
    if (eixo == QLatin1String("T")) {
        int top = monitorAltura / 2 - 65 - tamanho / 2;
        if (formNormal)
            top += 79 + mainTop + 5;
        return top;
    }
    int left = monitorLargura / 2 - tamanho / 2;
    if (formNormal)
        left += mainLeft + 10;
    return left;
}

void SetPropriedade(QObject *Componente, const QString &Propriedade, const QString &Valor)
{
    if (!Componente)
        return;
    const QMetaObject *mo = Componente->metaObject();
    const int index = mo->indexOfProperty(Propriedade.toLatin1().constData());
    if (index < 0) {
        Messages::information(QStringLiteral("Propriedade não encontrada"));
        return;
    }
    const QMetaProperty p = mo->property(index);
    QVariant value;
    if (p.isEnumType()) {
        bool ok = false;
        const QMetaEnum e = p.enumerator();
        const int v = p.isFlagType() ? e.keysToValue(Valor.toLatin1().constData(), &ok)
                                     : e.keyToValue(Valor.toLatin1().constData(), &ok);
        if (!ok)
            return;
        value = v;
    } else {
        switch (p.typeId()) {
        case QMetaType::Int: value = Valor.toInt(); break;
        case QMetaType::QChar: value = Valor.isEmpty() ? QChar() : Valor.at(0); break;
        case QMetaType::Char: value = QVariant::fromValue(char(Valor.isEmpty() ? 0 : Valor.at(0).toLatin1())); break;
        case QMetaType::Double:
        case QMetaType::Float: {
            double d = 0;
            if (!TryStrToFloat(Valor, &d))
                d = Valor.toDouble();
            value = d;
            break;
        }
        case QMetaType::QString: value = Valor; break;
        case QMetaType::QVariant: value = QVariant(Valor); break;
        case QMetaType::LongLong: value = Valor.toLongLong(); break;
        default:
            Messages::information(QStringLiteral("Este tipo não é suportado por este programa"));
            return;
        }
    }
    p.write(Componente, value);
}

bool BloqueiaEntradaUsuario(bool Bloquear)
{
    // Asked several times for every item rung up: the station's marker is read once per run.
    static const bool desenvolvimento = TSistema::SetorDesenvolvimento();
    if (desenvolvimento)
        return true;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return false;
    if (Bloquear) {
        if (!g_blocker) {
            g_blocker = new InputBlocker(app);
            app->installEventFilter(g_blocker);
        }
    } else if (g_blocker) {
        app->removeEventFilter(g_blocker);
        delete g_blocker;
    }
    return true;
}

bool entradaUsuarioBloqueada() { return !g_blocker.isNull(); }
