// The screen helpers that work on widgets: the focused edit's colour, speed buttons that hand
// the focus on, form placement, red frames around empty required fields, popup menus under
// buttons, combo drop-down width and the clipboard.
#pragma once

class QFocusEvent;

#include <core/formstyle.h>

#include <QtCore/QString>

class QComboBox;
class QMenu;
class QWidget;

// Screen controls carry the rights tag of the original in the dynamic property "Tag" (int, 0 when
// absent); a data-aware control names its dataset (a TClientDataSet) in the property "DataSource"
// and its field in "DataField".


// Paints the edits of the form: the one with the focus in "clInfoBk", the others in "clWindow".
// Edits that are disabled or whose tag is not 0 keep their own colours. Nothing happens without a
// form.
void DestacaControleAtivo(QWidget *Form);
// The same for the edits of one frame of the form.
void DestacaControleAtivoFrame(QWidget *Form, QWidget *Frame);
// Repaints the form's edits each time the focus moves (what a screen does on activation).
void instalaDestaqueControleAtivo(QWidget *Form);

// Speed buttons (tool buttons) of the form move the focus to their parent on mouse down, so the
// edit being left runs its exit check before the button acts.
void ConfiguraFocoSpeedButtons(QWidget *Form);

// The top (Eixo "T") or left (any other) that centres the form on its monitor; a normal form is
// placed relative to the program's main window.
int GetPosicaoForm(QWidget *Form, TFormStyle FormStyle, const QString &Eixo, int Tamanho);

// Frees the frames drawn by the last call, then frames in red every data-aware control of AOwner
// whose field is required and empty; always true, errors stop it silently.
bool MarcaCamposObrigatorios(QWidget *AOwner);

// Pops the menu up at a button or label: at its top-left corner, or with Acima above it (22
// pixels per visible item). Other controls are ignored.
void ExibePopupMenu(QMenu *Menu, QWidget *Controle, int Deslocamento, bool Acima);

// Widens the drop-down list of the combo to its longest item.
void AjustaLarguraCombo(QComboBox *Combo);

void CopiaAreaTransferencia(const QString &Texto);

// The focus moved by the operator (a key, a click), not by a box, a menu or another window taking
// it for a while: only then has a field been left or entered.
bool FocoMovidoPeloOperador(const QFocusEvent *evento);

// Keeps a window on its screen: no larger than the screen's free area (a 1366 x 768 till screen
// included) and, once shown, moved back inside it.
void AjustaATela(QWidget *Form);

// Keeps the window's frame inside `area` once the desktop has put its frame around it: on X11
// the title bar is only known after the window is shown, so a window sized to the whole screen
// would lose its bottom row of buttons under the screen's edge. Nothing happens without a frame.
void MantemMolduraNaTela(QWidget *Form, const QRect &area);

// Gives the focus back to the edit after a box closed: the box's window going away leaves no
// window active on a desktop without a window manager, and the next scan would be lost.
void RetomaFoco(QWidget *Edit);
