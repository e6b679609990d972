// "Pagamento com múltiplos cartões": the card part of a payment over card lines.
#pragma once

#include <payment/movvendapagtomulticartao_rules.h>
#include <sat/pdvintegrador.h>

#include <QtWidgets/QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTimer;

// TFrmMovVendaPagtoMultiCartao: the lines in a grid, the current line's fields under it; F2 adds
// a line for the rest, F4 removes one, F8 checks and charges (OK when every card is taken), Esc
// leaves and undoes the cards it charged. A charged line is frozen. The controls are off while a
// card is charged. With the station's MF-e the two POS buttons register the lines and take the
// terminals' answers; while a request waits for the MF-e integrator the message line counts the
// seconds and the keyboard and mouse wait with it.
class TFrmMovVendaPagtoMultiCartao : public QDialog, public TEsperaIntegrador {
    Q_OBJECT
public:
    // `maximoParcelas` above 0 limits the instalments typed.
    TFrmMovVendaPagtoMultiCartao(QWidget *owner, TFrmDM &dm, TMovVendaPagtoMultiCartaoRules &rules,
                                 TClientDataSet &cartoes, int maximoParcelas = 0);

    QLabel *CETotalPagto = nullptr, *LblMensagemTef = nullptr;
    QTableWidget *DBGCartao = nullptr;
    QComboBox *DBCRede = nullptr, *DBCBandeira = nullptr, *DBCTransacao = nullptr, *DBCIntegracao = nullptr;
    QSpinBox *DBENroPar = nullptr;
    QLineEdit *DBEValor = nullptr, *DBENSU = nullptr, *DBEAutorizacao = nullptr;
    QPushButton *BtnInclui = nullptr, *BtnExclui = nullptr, *BtnGrava = nullptr, *BtnCancela = nullptr;
    QPushButton *BtnConectarPOS = nullptr, *BtnConfirmarPagamentoPOS = nullptr;
    QLabel *LblCodigoMFE = nullptr;
    QTimer *TimerMensagem = nullptr;

    void reject() override;

    void AguardandoIntegrador(const QString &metodo, int segundos, int limite) override;
    void FimEsperaIntegrador() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *objeto, QEvent *event) override;

private slots:
    void BtnIncluiClick();
    void BtnExcluiClick();
    void BtnGravaClick();
    void BtnConectarPOSClick();
    void BtnConfirmarPagamentoPOSClick();

private:
    void mostra();
    void carregaListas();
    void grava(const char *campo, const QVariant &valor);
    void mostraResposta(const Result<> &r);
    void valorEnter();
    void autorizacaoEnter();
    void habilita(bool sim);
    void posOcioso();

    TFrmDM &m_dm;
    TMovVendaPagtoMultiCartaoRules &m_rules;
    TClientDataSet &m_cartoes;
    bool m_mostrando = false;
    bool m_cobrando = false;
    bool m_esperandoIntegrador = false;
    int mTransEntrada = 0;
    QString m_mensagem;
    int mSegMensagem = 0;
};
