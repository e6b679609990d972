// The embedded browser's engine behind the registry look-ups. QtWebEngine weighs more than the rest
// of the program together, so it lives in a library of its own (pdv_navegador_web) that the first
// look-up loads; the program starts without it. The look-up forms talk to it only through this.
#pragma once

#include <core/result.h>

#include <QtCore/QString>

#include <functional>

class QTimer;
class QWebEngineView;
class QWidget;

// How a page's dialog is answered; the forms name it TFrmChromiumCEF4::TipoDialogo.
enum class TipoDialogoPagina { Alerta, Confirmacao, Pergunta };

// What the page tells the form that shows it.
struct EventosNavegador {
    std::function<void()> inicioCarga;
    std::function<void(int)> progresso;
    std::function<void()> fimCarga;
    std::function<void(bool)> telaCheia;
    // A page's dialog: the answer, and for a question the text typed.
    std::function<bool(TipoDialogoPagina, const QString &, const QString &, QString *)> dialogo;
    // A page asks for a new window: true loads its address in the main frame instead.
    std::function<bool()> popupNoQuadroPrincipal;
};

class MotorNavegador {
public:
    virtual ~MotorNavegador() = default;

    // A new view inside `pai`; every sub-resource the page fetches after its load restarts `releitura`.
    virtual QWebEngineView *cria(QWidget *pai, QTimer *releitura, EventosNavegador eventos) = 0;
    virtual QWidget *widget(QWebEngineView *vista) = 0;
    virtual void carrega(QWebEngineView *vista, const QString &url) = 0;
    // The main frame's source, handed over once the page gives it.
    virtual void codigoFonte(QWebEngineView *vista, std::function<void(const QString &)> aoReceber) = 0;
    // Runs a script in the main frame; `aoTerminar` (when set) runs once it ran.
    virtual void executaScript(QWebEngineView *vista, const QString &script, std::function<void()> aoTerminar) = 0;
    virtual QString endereco(QWebEngineView *vista) = 0;
    virtual void para(QWebEngineView *vista) = 0;
};

// The engine, loaded on first use from the library beside the program's; the text shown when it
// cannot be loaded.
Result<MotorNavegador *> motorNavegador();

// The entry point the engine's library exports.
extern "C" MotorNavegador *pdv_motor_navegador();
