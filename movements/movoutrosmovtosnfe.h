// "Seleção de documentos para referência na nota fiscal": the notes and coupons a note made from
// stock movements refers to, chosen by the operator and handed with the invoice data to the note
// editor.
#pragma once

#include <movements/movoutrosmovtosnfe_rules.h>

#include <QtGui/QColor>
#include <QtWidgets/QDialog>

#include <memory>

class QListWidget;
class QPushButton;
class QTableWidget;
class TFrmDM;
class TFrmMovVendaDocFiscalNotaFiscal;

// What the invoice dialog collected, as the note editor's fields take it.
void DadosDoDialogoNota(const TFrmMovVendaDocFiscalNotaFiscal &dialogo, TDadosNotaOrigem &dados);
// The note editor "TFrmMovNotaFiscal" opened by class name, modally, with the prepared note as its
// sub-parameter; true when it closed with OK (a note was saved).
bool AbreEditorNotaMovimento(QWidget *owner, const QString &parametro, const QString &parametro2,
                             const QString &parametro3, const TDadosNotaOrigem *dados);

// TFrmMovOutrosMovtosNfe: for movements of kind `tipo` (codes comma-separated); OK only after the
// note editor was shown.
class TFrmMovOutrosMovtosNfe : public QDialog {
    Q_OBJECT
public:
    TFrmMovOutrosMovtosNfe(QWidget *owner, TFrmDM &dm, int tipo, const QString &movimentos);
    ~TFrmMovOutrosMovtosNfe() override;

    const QList<TLinhaRefNfe> &Linhas() const { return m_linhas; }
    QListWidget *CBBTipo = nullptr; // "Nota Fiscal", "Cupom Fiscal"
    QTableWidget *DBGCadastro = nullptr;
    QPushButton *BtnConsulta = nullptr, *BtnSelecao = nullptr, *BtnGera = nullptr, *BtnFecha = nullptr;

    void BtnConsultaClick();
    void BtnSelecaoClick();
    void BtnGeraClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void mostra();
    void alterna(int linha);

    TFrmDM &m_dm;
    std::unique_ptr<TMovOutrosMovtosNfeRules> m_regras;
    TResumoNfe m_resumo;
    QList<TLinhaRefNfe> m_linhas;
    bool m_todos = false;
    // Chosen rows in the shop's selection colour.
    QColor m_corSelecao;
};
