// The TEF API dialogs the operator answers while a card is charged: a message (that may close by
// itself), a menu of the host's options and one typed field; and the program's view and receipt
// printer of the TEF API events.
#pragma once

#include <payment/tefapi_rules.h>

#include <QtCore/QDeadlineTimer>
#include <QtCore/QPointer>
#include <QtWidgets/QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;
class FbDatabase;
class TTextPageDocument;

// "Mensagem ao Operador": with TempoEspera above 0 the button counts the seconds left and the
// dialog closes with OK when none are; a click on the form or the label, or a key on the button,
// stops the count.
class TFrmMovTEFAPIExibeMensagem : public QDialog {
    Q_OBJECT
public:
    explicit TFrmMovTEFAPIExibeMensagem(QWidget *owner);

    QString Mensagem() const;
    void SetMensagem(const QString &mensagem);
    int TempoEspera() const { return fTempoEspera; }
    void SetTempoEspera(int ms) { fTempoEspera = ms; }

    QLabel *lMensagem = nullptr;
    QPushButton *btOk = nullptr;
    QTimer *tEspera = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *objeto, QEvent *event) override;

private slots:
    void tEsperaTimer();

private:
    void paraContagem();

    int fTempoEspera = 0;
    // The countdown is elapsed time: it must not jump when the clock is set.
    QDeadlineTimer fFinalEspera;
};

// "Selecione uma opção": the host's options; with shortcut keys a typed digit that selects an
// option closes the dialog with OK.
class TFrmMovTEFAPIMenuTEF : public QDialog {
    Q_OBJECT
public:
    enum { Voltar = 2 }; // the result of "Voltar"
    explicit TFrmMovTEFAPIMenuTEF(QWidget *owner);

    void SetTitulo(const QString &titulo);
    void SetOpcoes(const QStringList &opcoes);
    int ItemSelecionado() const;
    void SetItemSelecionado(int item) { m_inicial = item; }
    bool UsaTeclasDeAtalho = false;

    QLabel *pTitulo = nullptr;
    QListWidget *lbOpcoes = nullptr;
    QPushButton *btOK = nullptr, *btCancel = nullptr, *btVoltar = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *objeto, QEvent *event) override;

private:
    int m_inicial = 0;
    bool FNumeroPressionado = false;
};

// "Informe o campo": one field of the host, its kind, lengths and capture mask ("*" takes each
// typed character). Currency and decimal fields are typed as cents.
class TFrmMovTEFAPIObtemCampo : public QDialog {
    Q_OBJECT
public:
    using TTipoCampo = TTefApiEventosDM::TTipoCampo;
    explicit TFrmMovTEFAPIObtemCampo(QWidget *owner);

    TTipoCampo TipoCampo = TTipoCampo::tcoString;
    int TamanhoMinimo = 0;
    int TamanhoMaximo = 0;
    void SetMascara(const QString &mascara) { m_mascara = QString(mascara).replace(QLatin1Char('@'), QLatin1Char('*')); }
    QString Mascara() const { return m_mascara; }
    void SetTitulo(const QString &titulo);
    void SetOcultar(bool ocultar);
    void SetResposta(const QString &resposta);
    void SetSomenteLeitura(bool somenteLeitura);
    // Currency and decimal: "12.34"; a masked field: the typed characters; else the text.
    QString Resposta() const;

    QLabel *lTitulo = nullptr;
    QLineEdit *edtResposta = nullptr;
    QPushButton *btOk = nullptr, *btCancel = nullptr, *btVoltar = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *objeto, QEvent *event) override;

private slots:
    void btOkClick();

private:
    bool monetario() const { return TipoCampo == TTipoCampo::tcoCurrency || TipoCampo == TTipoCampo::tcoDecimal; }
    bool aceita(QChar &c) const;
    void mostra();

    QString m_mascara;
    QString m_digitado;
};

// The program's view of the TEF API events: the three dialogs over the active window, the TEF
// message label ("LblMensagemTef") of the open screens.
class TVisaoTefApiTelas : public TTefApiEventosDM::TVisao {
public:
    int Menu(const QString &titulo, const QStringList &opcoes, int selecionado, bool atalhos, bool voltar) override;
    bool Campo(const TTefApiEventosDM::TCampo &campo, QString &resposta) override;
    void Mensagem(const QString &mensagem, int milissegundos) override;
    void MensagemTef(const QString &mensagem) override;
    void ProcessaEventos() override;
};

// The TEF API receipts through the shop's receipt template (document kind 1) when there is one,
// else on the data module's ordinary-printer document, one receipt line per document line.
class TImpressoraComprovanteTexto : public TComprovantesTefApi::TImpressora {
public:
    TImpressoraComprovanteTexto(TTextPageDocument &documento, FbDatabase &conexao)
        : m_documento(documento), m_conexao(conexao)
    {
    }
    void ImprimeComprovanteTefApi(const QStringList &comprovante) override;

    static bool TemModeloComprovante(FbDatabase &conexao);
    // The one-row query whose IMAGEM_COMPROVANTE is the receipt's text, unchanged.
    static QString SqlComprovante(const QStringList &comprovante);

private:
    TTextPageDocument &m_documento;
    FbDatabase &m_conexao;
};

// TTefApiPrograma: the program's TEF API wiring over one data module: the handlers of the
// client's events with the dialogs and the receipt printer, the start-up set-up and the main
// frame's "TEF API - funções administrativas". Made by the shell's wiring, which keeps it while
// the data module lives and gives it to the main frame.
class TTefApiPrograma {
public:
    explicit TTefApiPrograma(TFrmDM &dm);
    ~TTefApiPrograma();
    TTefApiPrograma(const TTefApiPrograma &) = delete;
    TTefApiPrograma &operator=(const TTefApiPrograma &) = delete;

    // Registers "TefApiAdministracao" with the screen opener over this wiring.
    void RegistraTela();

    // At start with a TEF API contract: sets the client up and starts it ("Falha ao ativar TEF
    // PAYGO, favor verificar conexão!" on a failure), then lets the sales open.
    void Inicializa();
    // The host's administrative menu: "TEF API - funções administrativas" of the main frame.
    void TefApiAdministracao();
    // One receipt of a sale's card on the ordinary printer.
    void ImprimeComprovante(const QStringList &comprovante) { m_impressora.ImprimeComprovanteTefApi(comprovante); }

private:
    bool ativa();

    TFrmDM &m_dm;
    QPointer<TFrmDM> m_vivo;
    TVisaoTefApiTelas m_visao;
    TImpressoraComprovanteTexto m_impressora;
    TComprovantesTefApi m_comprovantes;
    TTefApiEventosDM m_eventos;
};
