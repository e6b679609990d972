// What both sale screens, the counter sale (TFrmMovVenda) and the fiscal-note sale
// (TFrmMovVendaNotaFiscal), build alike: their buttons and panels, the pop-up options kept per
// station, and the F-keys that press the sale buttons.
#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>

class QAction;
class QKeyEvent;
class QLabel;
class QMenu;
class QPushButton;
class QWidget;

// A sale button: never the default one and never the focus, so a scanner's Enter stays in the code field.
QPushButton *botaoVenda(QWidget *pai, const QString &nome, const QString &texto);
// A named label of the screen.
QLabel *rotuloVenda(QWidget *pai, const QString &nome, const QString &texto = QString());
// A framed value panel, right-aligned.
QLabel *painelVenda(QWidget *pai, const QString &nome, const QString &texto = QString());
// A checkable option of the screen's pop-up menu.
QAction *opcaoVenda(QMenu *menu, const QString &nome, const QString &texto, bool marcado);
// The pop-up options read from (or, with `grava`, written to) the station's file `ini`: section
// "Venda", key "<name>_Checked", "True"/"False"; an option without a key keeps its state.
void opcoesVenda(const QString &ini, const QList<QAction *> &acoes, bool grava);

// "F4-Exclui"'s choices where the sale holds tags or unique pieces: "Leitura RFID", "Leitura código
// único" and "Item selecionado".
QMenu *menuExclusao(QWidget *pai, QAction *&rfid, QAction *&codigoUnico, QAction *&item);

// The sale buttons the F-keys press; a screen without one leaves it null.
struct AtalhosVenda {
    QPushButton *f2 = nullptr;
    QPushButton *f3 = nullptr;
    QPushButton *f4 = nullptr;
    QPushButton *f6 = nullptr;
    QPushButton *f8 = nullptr;
    QPushButton *f10 = nullptr;
    QPushButton *f11 = nullptr;
};

// True when `event` is the F-key of one of `atalhos` (Ctrl+F2 is not): the key is taken, and the
// button pressed when it is enabled and shown.
bool atalhoVenda(QKeyEvent *event, const AtalhosVenda &atalhos);

// A step of a sale button: its failure is shown (and logged) and the screen goes on. False when it failed.
bool tentaVenda(const std::function<void()> &passo);
// A rule a sale button asks before it goes on: its answer, or false once its failure was shown.
bool regraVenda(const std::function<bool()> &regra);

// "Exclusão de item" / "Informe o código de barras": the code of one piece to take off, given to
// `exclui`, whose failure is shown. False when the box was cancelled or left blank.
bool excluiCodigoUnico(const std::function<void(const QString &codigo)> &exclui);
