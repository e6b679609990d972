// The main frame of the till, in its first form: it says which database the start screen
// connected and at which version, until the menus, tiles and shortcut keys arrive.
#pragma once

#include <QtWidgets/QMainWindow>

class QLabel;

// TFrmPrincipalPAF: created by the program's entry after the start screen closed with OK; the
// application's main window for the rest of the run. Reads the data module and the version
// engine only.
class TFrmPrincipalPAF : public QMainWindow {
    Q_OBJECT
public:
    explicit TFrmPrincipalPAF(QWidget *parent = nullptr);

    // "Banco de dados: <location>" and "Versão: 25.013.35".
    QString textoStatus() const;

private:
    QLabel *LblStatus = nullptr;
};
