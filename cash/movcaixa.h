// The till screen "Caixas".
#pragma once

#include <cash/movcaixa_rules.h>

#include <widgets/libformzelto.h>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class ServicosCaixa;
class TFrmDM;
class TParametro;

// TFrmMovCaixa: the till chosen by date and period, F12 with the employee's code and password,
// the movements of this printer with the totals, and F3 cancelling the last manual receipt or
// payment. The widget binds the controls to TMovCaixaRules.
class TFrmMovCaixa : public TFrmlibFormZelto {
    Q_OBJECT
public:
    TFrmMovCaixa(QWidget *owner, TFrmDM &dm, ServicosCaixa &servicos, TParametro *parametro);
    ~TFrmMovCaixa() override;

    const CaixaEscolhido &caixa() const { return m_caixa; }
    const QList<LinhaCaixa> &movimentos() const { return m_linhas; }
    void SelecionaCaixa(std::optional<int> periodo);
    void BtnConsultaClick();
    void BtnAlteraClick();
    void AtualizaAcoes();
    void EdtFuncionarioExit();
    // The detail page of the current movement ("Mostra folha de dados").
    void BtnMostraClick();
    // F5-Mostra: the document behind the current movement, on that movement only; the list is
    // read again when it closes.
    void BtnMostraOrigemClick();
    // F9: the list page, then the print menu under the button.
    void BtnImprimeClick();
    void MenPreExtratoCaixaClick();
    // "Extrato caixa" of F9: the till's statement on the fiscal printer, when the printer is free.
    void MenExtratoCaixaClick();
    // "Cupom adicional", "Nota promissória" and "Carne de pagamento" of F9 for the current sale:
    // on the fiscal printer, or by the settings on the ordinary printer or from a template.
    enum class DocumentoVenda { CupomAdicional, NotaPromissoria, Carne };
    void MenDocumentoVendaClick(DocumentoVenda documento);
    // "Nota fiscal" of F9: the sale's note opened, or a new one made of the sale.
    void MenNotaFiscalClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // The first showing tells the operator of PIX money no stored sale holds.
    void showEvent(QShowEvent *event) override;

private:
    void mostraCaixa();
    void limpaLista();
    void mostraMovimentos();

    void leEstado();

    TFrmDM &m_dm;
    ServicosCaixa &m_servicos;
    std::unique_ptr<TMovCaixaRules> m_rules;
    CaixaEscolhido m_caixa;
    QString mEstado;
    bool m_avisouPix = false;
    QList<LinhaCaixa> m_linhas;
    QLineEdit *DEDataBase = nullptr;
    QComboBox *CBPeriodo = nullptr;
    QLineEdit *EdtFuncionario = nullptr;
    QLineEdit *EdtSenha = nullptr;
    QLineEdit *EdtStatus = nullptr;
    QTableWidget *DBGPesquisa = nullptr;
    QTableWidget *DBGTotais = nullptr;
    QPushButton *BtnAltera = nullptr;
    QPushButton *BtnMostra = nullptr;
    QPushButton *BtnMostraOrigem = nullptr;
    QLabel *LblOrigem = nullptr;
    QPushButton *BtnImprime = nullptr;
    QTabWidget *PagPrincipal = nullptr;
    QWidget *TabCadastro = nullptr;
    QList<QLineEdit *> m_ficha;
    QPushButton *BtnConsulta = nullptr;
};
