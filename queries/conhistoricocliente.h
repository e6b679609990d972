// "Histórico do cliente": one customer's history, last purchases, pre-sales, occurrences and the
// head office's summary, each as a text on its own tab, printable on the text printer.
#pragma once

#include <framework/relatorio.h>
#include <queries/conhistoricocliente_rules.h>

#include <memory>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QMenu;
class QTabWidget;
class QTextEdit;
class TClientDataSet;
class TFrmDM;

// TFrmConHistoricoCliente: a caller that knows the customer sets mTipoCliente and EdtSelecao (the
// screen opener's Parametro and Parametro2) and the history is built when the screen shows.
class TFrmConHistoricoCliente : public TFrmRelatorio {
    Q_OBJECT
public:
    TFrmConHistoricoCliente(QWidget *aOwner, TFrmDM &dm, TParametro *parametro = nullptr);
    ~TFrmConHistoricoCliente() override;

    QString mTipoCliente;
    QLineEdit *EdtSelecao = nullptr;
    QPushButton *BtnImprime = nullptr;
    QPushButton *BtnListaNegra = nullptr;
    QComboBox *CBPeriodo = nullptr;
    QDateEdit *DEApartir = nullptr;
    QTabWidget *PagHistorico = nullptr;
    QWidget *TabOnline = nullptr, *TabGeral = nullptr, *TabLocal = nullptr, *TabUltimaCompra = nullptr,
            *TabPreVenda = nullptr, *TabOcorrencias = nullptr, *TabResumo = nullptr;
    QTextEdit *RETextoOnline = nullptr, *RETexto = nullptr, *RETextoLocal = nullptr, *REUltimaCompra = nullptr,
              *REPreVenda = nullptr, *ReOcorrencias = nullptr, *REResumo = nullptr;
    QMenu *PMNImprime = nullptr;
    QMenu *PMNBotao = nullptr;
    // What the document template of the screen is designed on (created empty).
    TClientDataSet *CDSImpressao = nullptr;
    TClientDataSet *CDSItens = nullptr;
    TClientDataSet *CDSPedidosAbertos = nullptr;

    TConHistoricoClienteRules &rules() { return *m_rules; }
    void EdtSelecaoExit();
    void Historico(QTextEdit *RTexto);
    void MenPadraoClick();
    void BtnListaNegraClick();
    void ImprimeHistorico(QTextEdit *texto);
    void ImprimeCompras(bool ultimaCompra);

protected:
    void FormShow() override;
    void FormKeyDown(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

protected slots:
    void BtnGravaClick() override;

private:
    void PagHistoricoChange();
    void mostraAba(QWidget *aba);
    QWidget *abaAtiva() const;
    PeriodoCompras periodo() const;
    QString inscricao() const { return m_inscricao; }
    static void escreve(QTextEdit *destino, const TextoHistorico &texto);
    void imprimeLinhas(const QStringList &linhas, int primeiraLinha, const QString &titulo, bool ultimaCompra);

    TFrmDM &m_dm;
    std::unique_ptr<TConHistoricoClienteRules> m_rules;
    QString m_inscricao;
    QString mCLI_INF;
    bool mUltimaCompra = false;
    bool mLocal = false, mGeral = false;
};

// Makes the screen the one the screen opener creates by class name.
void RegistraTelaConHistoricoCliente(TFrmDM &dm);
