// "Manutenção Bloco X": the stock documents of a period with their processing state, and the
// queries, resends and reprocessing of one of them.
#pragma once

#include <framework/cadastro.h>

#include <functional>
#include <memory>

class QComboBox;
class QDateEdit;
class QPlainTextEdit;
class TBlocoX;
class TDBEdit;

// A Bloco X driver made by the program for a screen (null when the station has no auxiliary file).
using CriaBlocoX = std::function<std::unique_ptr<TBlocoX>(QWidget *pai)>;

// TFrmFerBlocoX: Parametro is the printer's serial (20 characters), Parametro2 the obligation
// date as mm/dd/yyyy. The list holds the documents of the chosen period and status, and every
// December document waiting or in error whatever was chosen. The driver's errors reach the
// caller's handler: the list is then not refreshed and no success is shown.
class TFrmFerBlocoX : public TFrmCadastro {
    Q_OBJECT
public:
    TFrmFerBlocoX(QWidget *aOwner, TFrmDM &dm, TParametro *parametro, CriaBlocoX criaDriver);
    ~TFrmFerBlocoX() override;

    // The list statement with its condition; the values are bound as :OBRIGACAO, :INICIO, :FIM
    // and :STS (status -1: all).
    static QString SqlLista(bool comInicio, bool comFim, bool comStatus);
    // The empty list the screen opens on and returns to when a selection starts.
    static QString SqlEntrada();

    QDateEdit *EdtInicio = nullptr;
    QDateEdit *EdtFim = nullptr;
    QComboBox *CbbTipo = nullptr;
    QComboBox *CbbStatus = nullptr;
    QPushButton *BtnReprocessa = nullptr;
    QPushButton *BtnReenvia = nullptr;
    QPushButton *BtnConsultaProcessamento = nullptr;
    QPlainTextEdit *MemMensagem = nullptr;

    QString mSqlEntrada;

protected:
    void FormCreate() override;
    void FormShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

protected slots:
    void BtnConsultaClick() override;
    void BtnConsultaProcessamentoClick();
    void BtnReenviaClick();
    void BtnReprocessaClick();

private:
    void monta();
    void DSCadastroDataChange();
    void GRBSelecaoEnter();
    // The list read again, back on the row of the same type and month, the grid focused.
    void volta(const QString &tipo, const QDate &movimento);

    CriaBlocoX m_criaDriver;
    bool m_consultado = false;
};

void RegistraTelasBlocoX(TFrmDM &dm, CriaBlocoX criaDriver, std::function<QString()> serieImpressora);
