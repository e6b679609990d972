// The classic TEF's two CliSiTef dialogs (the client's menu and one field it asks), the program's
// view of the classic TEF events and its wiring with the main frame's "TEF - funções
// administrativas".
#pragma once

#include <payment/tefclassico_rules.h>

#include <QtCore/QPointer>
#include <QtWidgets/QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class PrincipalDaVenda;

// "SiTef" menu: the client's title and options; "Retorna" closes with Retry.
class TFerTefSiTEFADM : public QDialog {
    Q_OBJECT
public:
    enum { Retorna = 2 };
    explicit TFerTefSiTEFADM(QWidget *owner);
    int ItemSelecionado() const;

    QLabel *Panel1 = nullptr;
    QListWidget *ListBox1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *BtnConfirma = nullptr, *BtnCancela = nullptr, *BtnRetorna = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
};

// "SiTef" field: decimal and CMC7 fields take digits and the decimal separator; nothing beyond the
// maximum; OK refused below the minimum; the supervisor's code is hidden.
class TFerTefSiTEFLeitora : public QDialog {
    Q_OBJECT
public:
    enum { Retorna = 2 };
    explicit TFerTefSiTEFLeitora(QWidget *owner);

    int TipoCampo = 0;
    TPdvTEFDCliSiTefOperacaoCampo Operacao = TPdvTEFDCliSiTefOperacaoCampo::tcString;
    int TamanhoMinimo = 0;
    int TamanhoMaximo = 0;
    void SetTitulo(const QString &titulo);

    QLabel *Panel1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPushButton *BtnConfirma = nullptr, *BtnCancela = nullptr, *BtnRetorna = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *objeto, QEvent *event) override;

private:
    void confirma();
};

// The classic TEF events on the program's screens: the labels of the open sale screen, multi-card
// dialog and main frame, the CliSiTef dialogs over the active window; the main frame's buttons
// through the frame the composition gives while it lives.
class TVisaoTefTelas : public TTefEventosDM::TVisao {
public:
    void DefinePrincipal(PrincipalDaVenda *principal) { m_principal = principal; }

    void MensagemTef(const QString &mensagem) override;
    QString TextoMensagemTef() const override;
    void LimpaMensagemPrincipal() override;
    void EstadoTef(const QString &texto) override;
    void ReiniciaStatus() override;
    void BloqueiaEntrada(bool bloqueia) override;
    void CancelaCupom() override;
    void HabilitaBotao(const QString &estado) override;
    int MenuSiTef(const QString &titulo, const QStringList &opcoes, bool &voltar) override;
    bool CampoSiTef(const QString &titulo, int tamanhoMinimo, int tamanhoMaximo, TPdvTEFDCliSiTefOperacaoCampo operacao,
                    QString &resposta, bool &voltar) override;
    void ProcessaEventos() override;
    void Espera(int milissegundos) override;

private:
    PrincipalDaVenda *m_principal = nullptr;
};

// TTefPrograma: the program's classic TEF wiring over one data module: the client's handlers with
// the program's screens and the main frame's "TEF - funções administrativas" ("TefAdministracao").
// Made by the shell's wiring, which keeps it while the data module lives.
class TTefPrograma {
public:
    explicit TTefPrograma(TFrmDM &dm);
    ~TTefPrograma();
    TTefPrograma(const TTefPrograma &) = delete;
    TTefPrograma &operator=(const TTefPrograma &) = delete;

    // Registers "TefAdministracao" with the screen opener over this wiring.
    void RegistraTela();
    // The main frame whose buttons the client's events enable; null while there is none.
    void DefinePrincipal(PrincipalDaVenda *principal) { m_visao.DefinePrincipal(principal); }
    // The client's administrative menu: "TEF - funções administrativas" of the main frame.
    void TefAdministracao();

private:
    TFrmDM &m_dm;
    QPointer<TFrmDM> m_vivo;
    TVisaoTefTelas m_visao;
    TTefEventosDM m_eventos;
};
