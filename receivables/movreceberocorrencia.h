// "Contas a receber - ocorrências": the notes and holder changes of one receivable title.
#pragma once

#include <receivables/movreceberocorrencia_rules.h>
#include <platform/relogio.h>
#include <widgets/libformzelto.h>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QToolButton;
class TFrmDM;

// TFrmMovReceberOcorrencia: the title's active occurrences as a read-only text list (a heading
// per occurrence, its remark cut in lines, its agenda task); F2 adds a remark or a holder change,
// F3 changes a remark, F4 deletes one (kept in the table as "I"), F8 saves. A click on the agenda
// column opens the task agenda for the current occurrence. The holder change is written only as
// an occurrence: the title's REC_LZT is left as it is.
class TFrmMovReceberOcorrencia : public TFrmlibFormZelto {
    Q_OBJECT
public:
    TFrmMovReceberOcorrencia(QWidget *owner, TFrmDM &dm, const TCamposReceberOcorrencia &campos,
                             const QDate &hoje = Relogio::hoje());

    // The occurrence of the list's current line; none on an empty list.
    std::optional<OcorrenciaReceber> Atual() const;
    bool Editando() const { return m_editando; }
    const QList<LinhaOcorrenciaReceber> &Linhas() const { return m_linhas; }

    QTableWidget *DBGTela = nullptr;
    QLabel *LblEmissao = nullptr;
    QComboBox *CBOrigem = nullptr;
    QPlainTextEdit *MemObservacao = nullptr;
    QGroupBox *GRBPortador = nullptr;
    QLabel *LblPortadorAnterior = nullptr, *LblPortadorNovo = nullptr;
    QLineEdit *EdtPortador = nullptr;
    QToolButton *BtnPortador = nullptr;
    QPushButton *BtnInclui = nullptr, *BtnAltera = nullptr, *BtnExclui = nullptr, *BtnGrava = nullptr,
                *BtnCancela = nullptr;

protected:
    void FormKeyDown(QKeyEvent *event) override;

private slots:
    void BtnIncluiClick();
    void BtnAlteraClick();
    void BtnExcluiClick();
    void BtnGravaClick();
    void BtnCancelaClick();
    void BtnPortadorClick();
    void OrigemSaiu();
    void PortadorSaiu();
    void AbreAgenda();

private:
    void monta();
    void reabre();
    void mostra();
    void habilita();

    TFrmDM &m_dm;
    TCamposReceberOcorrencia m_campos;
    QDate m_hoje;
    QList<OcorrenciaReceber> m_ocorrencias;
    QList<LinhaOcorrenciaReceber> m_linhas;
    OcorrenciaReceber m_atual;
    bool m_editando = false;
};

// Opened by class name from the task agenda's link of an occurrence's task: Parametro the
// occurrence (ORE_COD), Parametro2 and Parametro3 the customer's document type and number.
void RegistraTelaMovReceberOcorrencia(TFrmDM &dm);
