// The base of the screens that show a government registry page in an embedded browser: the operator
// answers what the page asks, then "Grava" reads the page source. Descendants give the address and
// what to do after the load and after each fresh copy of the source.
#pragma once

#include <navegador/motornavegador.h>
#include <widgets/libformzelto.h>

class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTimer;
class QWebEngineView;
class QWidget;

class TFrmChromiumCEF4 : public TFrmlibFormZelto {
    Q_OBJECT
public:
    explicit TFrmChromiumCEF4(QWidget *parent = nullptr);
    ~TFrmChromiumCEF4() override;

    // The browser exists from the first showing until the closing sequence frees it.
    QWebEngineView *crm = nullptr;
    QWidget *CEFWindowParent;
    QPlainTextEdit *MemoCodFonte;
    QStatusBar *StatusBar1;
    QWidget *PnlBotao;
    QPushButton *BtnGrava;
    QPushButton *BtnFecha;
    // Reads the source again shortly after the page fetched another resource.
    QTimer *Timer1;

    // Asks the browser for the main frame's source; the memo gets it, then AposObterCodigoFonte runs.
    void ObtemCodigoFonte();
    // Runs a script in the main frame; with `espera`, returns once it ran.
    void ExecutaScript(const QString &script, bool espera = false);
    bool Carregando() const { return m_carregando; }
    // The main frame's address.
    QString EnderecoAtual() const;
    // Loads an address in the main frame.
    void Carrega(const QString &url);

    void done(int r) override;
    // Waits while the browser and the screen go on working.
    static void Espera(int ms);
    // False when this run cannot start the browser (as root with the sandbox on).
    static bool NavegadorPodeAbrir();

    // How the page's dialogs are answered: suppressed, or shown through the message service with only
    // one waiting at a time.
    using TipoDialogo = TipoDialogoPagina;
    virtual bool DialogoPagina(TipoDialogo tipo, const QString &mensagem, const QString &padrao, QString *resposta);
    // A page asks for a new window: true loads its address in the main frame instead.
    virtual bool PopupNoQuadroPrincipal() const { return false; }

protected:
    virtual QString GetURL();
    virtual void AposCarregarURL();
    virtual void ProcessaGravacao(const QString &texto);
    virtual void AposObterCodigoFonte();
    // After the base handling of every finished load.
    virtual void AposCarga() {}

    void FormShow() override;

private:
    void criaNavegador();
    void navegadorCriado();
    void fechaNavegador();
    void telaCheia(bool ligada);

    // The engine of the browser, loaded at the first showing.
    MotorNavegador *m_motor = nullptr;
    bool FCanClose = false;
    bool FClosing = false;
    bool m_carregando = false;
    bool m_dialogoPendente = false;
    int m_resultado = 0;
};
