// The task agenda "Agendador de tarefas": dated tasks for employees and customers.
#pragma once

#include <framework/cadastro.h>
#include <registrations/movagendadortarefas_rules.h>

#include <QtCore/QList>

#include <memory>

class ServicosCadProduto;
class TFrmDM;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

// TFrmMovAgendadorTarefas: from the main menu the general agenda of open tasks; with a
// TCamposAgenda as the parameter's sub-parameter it works for that origin only (origin mode):
// it lists the origin's tasks, open and finished, starts a new one at once when there is none
// and closes with OK after a save or cancel. A new task is written once per ticked month.
// Finished tasks are read-only. Closing with PRS_NAGT "S" hands the count of due open tasks to
// the main frame.
class TFrmMovAgendadorTarefas : public TFrmCadastro {
    Q_OBJECT
public:
    TFrmMovAgendadorTarefas(QWidget *aOwner, TFrmDM &dm, ServicosCadProduto &servicos, TParametro *parametro);
    ~TFrmMovAgendadorTarefas() override;

    bool ModoOrigem() const { return m_campos != nullptr; }

    QLineEdit *EdtResponsavel = nullptr, *EdtFuncionario = nullptr, *EdtInscricao = nullptr;
    QLabel *LblResponsavel = nullptr, *LblDestinatario = nullptr, *LblOrigem = nullptr;
    QLabel *LblDescricaoLista = nullptr;
    QComboBox *CbbDestinatario = nullptr;
    QLineEdit *EdtData = nullptr, *EdtHora = nullptr;
    QPlainTextEdit *MemDescricao = nullptr, *MemDescricaoLista = nullptr;
    QGroupBox *GrbMeses = nullptr;
    QList<QCheckBox *> ChkMeses;
    QPushButton *BtnFinaliza = nullptr;
    // "..." beside the employee who enters the task, the employee it is for and the customer.
    QToolButton *BtnResponsavel = nullptr, *BtnFuncionario = nullptr, *BtnCliente = nullptr;
    // The search box: "Em aberto", "Finalizado", "Ambos" and the two date ranges.
    QComboBox *CbbSituacao = nullptr;
    QLineEdit *EdtAgendadaDe = nullptr, *EdtAgendadaAte = nullptr;
    QLineEdit *EdtLancadaDe = nullptr, *EdtLancadaAte = nullptr;

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose() override;
    void FormKeyDown(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

protected slots:
    void BtnIncluiClick() override;
    void BtnAlteraClick() override;
    void BtnExcluiClick() override;
    void BtnGravaClick() override;
    void BtnCancelaClick() override;
    void BtnFinalizaClick();
    void BtnConsultaClick() override;
    // The origin of the current task (a customer note's screen).
    void AbreOrigem();
    // The customer registration of the current task's document, modally.
    void AbreCliente();
    // The receivables screen on the title of the current task's receivable note.
    void AbreTitulo();

private:
    TFrmDM &m_dm;
    ServicosCadProduto &m_servicos;
    void monta();
    // The list's query from the filter the screen opened with, and its columns.
    void montaConsulta();
    // The list's colours and origin icons, and the click that opens an origin.
    void montaLista();
    void montaSelecao();
    void montaCadastro();
    void ligaSinais();
    void estados();
    void mostraTarefa();
    void resetaMeses();
    void reabre();
    bool saiHora();
    bool saiData();
    void saiFuncionario();
    void saiCliente();
    // The employee and customer look-ups: the choice fills the field and its name.
    bool escolheFuncionario(QLineEdit *codigo, QLabel *nome);
    bool escolheCliente();
    void saiPeriodoDe(QLineEdit *de, QLineEdit *ate);
    void saiPeriodoAte(QLineEdit *de, QLineEdit *ate);
    void entraSelecao();
    void abreConsulta(const ConsultaAgenda &consulta);
    bool tarefaAberta() const;
    QString propriedade(const char *campo) const;
    std::unique_ptr<MovAgendadorTarefasRules> m_regras;
    std::unique_ptr<TCamposAgenda> m_campos;
    QString m_tipoCliente;
    bool m_editando = false;
    bool m_contado = false;
    // A look-up is open: leaving the field for it does not look again.
    bool m_escolhendo = false;
    // The last search, read again after a save or a finishing.
    ConsultaAgenda m_consulta;
};

void RegistraTelaMovAgendadorTarefas(TFrmDM &dm, ServicosCadProduto &servicos);
