// What every screen shares to behave the same without touching a widget: message boxes by kind,
// the texts shown when the database refuses a change, currency masks, form placement, property
// setting by name and the input block of long operations.
#pragma once

#include <core/clientdataset.h>

#include <QtCore/QString>

class QObject;

// Dialog results as the screens compare them.
enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5,
                    mrYes = 6, mrNo = 7 };

// "I" information (OK), "E" error (OK), "C" confirmation (Yes/No), compared exactly; the dialog
// result, or mrNone for any other kind (nothing shown).
int ExibeMensagemTipo(const QString &Mensagem, const QString &Tipo);

// A record the database refused while applying: shows the user's text for it (a warning or an
// information box) and answers raCancel for a deletion, raAbort otherwise. The database's text is
// shown as it came, never read as a format.
TReconcileAction TrataReconcileError(TClientDataSet &DataSet, TUpdateKind UpdateKind, const EDatabaseError &E);
// The text TrataReconcileError shows, and whether it is a warning (else an information box).
struct ReconcileMessage {
    QString text;
    bool warning = true;
};
ReconcileMessage reconcileErrorText(TUpdateKind updateKind, const QString &databaseMessage);

// A post the dataset refused: shows the user's text(s) in information boxes and answers daAbort.
TDataAction TrataPostError(TClientDataSet &DataSet, const EDatabaseError &E);
// Whose wording a refused post is told in: the shared handler's, or the sale screen's own
// ("O campo %s Deve Ser Preenchido!", and the required-fields text without the database's first).
enum class PostErrorWording { Shared, Sale };
// The texts a refused post shows, in order (TrataPostError: the shared wording).
QStringList postErrorTexts(const QString &databaseMessage, PostErrorWording wording = PostErrorWording::Shared);
// "Não foi possível alterar os dados." (inserir, excluir by the kind of update): the head of
// every reconcile text that hands the database's message on.
QString cannotApplyText(TUpdateKind updateKind);

// Hooks both handlers to the dataset's post and reconcile error events.
void ligaTratamentoErros(TClientDataSet &dataSet);

// With the currency "PYG" (no decimals) the mask cut before its first "."; otherwise unchanged.
QString AjustaMascaraMoeda(const QString &Mascara, const QString &simboloMoeda = QStringLiteral("R$"));
// AjustaMascaraMoeda on the edit mask and display format of every money field of the client
// datasets owned by `form`; always true.
bool AjustaCamposMoeda(QObject *Form, const QString &simboloMoeda = QStringLiteral("R$"));

// The top (eixo "T") or left (any other eixo) that centres a form of size `tamanho` on a monitor of
// monitorLargura x monitorAltura; a normal (not MDI child) form is placed relative to the main
// form at mainLeft/mainTop. Divisions truncate.
int posicaoForm(int monitorLargura, int monitorAltura, bool formNormal, int mainLeft, int mainTop,
                const QString &eixo, int tamanho);

// Sets a property of an object by name from its text (integer, character, enumeration by name,
// floating point, text, variant, 64-bit integer). Shows "Propriedade não encontrada" or "Este tipo
// não é suportado por este programa" and leaves the object unchanged when it cannot.
void SetPropriedade(QObject *Componente, const QString &Propriedade, const QString &Valor);

// Blocks (true) or releases (false) keyboard and mouse input to this program. On a development
// workstation (its marker as it was at the first call of the run) it does nothing and answers true. Callers release it on every way out, failures
// included, and before they show a message.
bool BloqueiaEntradaUsuario(bool Bloquear);
bool entradaUsuarioBloqueada();
