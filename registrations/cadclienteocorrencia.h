// The customer occurrence screen "Ocorrências": a customer's dated notes as a timeline.
#pragma once

#include <framework/cadastro.h>

#include <memory>

class TFrmDM;
class CadClienteOcorrenciaRules;
class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class TDBEdit;

// TFrmCadClienteOcorrencia: opened by the customer screen with the customer's type in Parametro
// and document in Parametro2. Notes of the system's origins (4 to 8) are neither changed nor
// deleted; a note marked "Compartilha com a matriz" goes to the head office (its database, or
// the back-office server with PRS_APIW "S") before it is stored here.
class TFrmCadClienteOcorrencia : public TFrmCadastro {
    Q_OBJECT
public:
    TFrmCadClienteOcorrencia(QWidget *aOwner, TFrmDM &dm, TParametro *parametro);
    ~TFrmCadClienteOcorrencia() override;

    // The timeline rebuilt from the loaded notes.
    void MontaHistorico();
    // The task agenda of the current note, modally; the timeline is rebuilt afterwards.
    void AbreAgenda();

    TClientDataSet *CDSTela = nullptr;
    TDBGrid *DBGHistorico = nullptr;
    TDBEdit *DBEEmissao = nullptr;
    QComboBox *DBCAviso = nullptr, *DBCOrigem = nullptr;
    QCheckBox *DBCCompartilha = nullptr;
    QPlainTextEdit *DBMObservacao = nullptr;

protected:
    void FormCreate() override;
    void FormShow() override;

protected slots:
    void BtnIncluiClick() override;
    void BtnAlteraClick() override;
    void BtnExcluiClick() override;
    void BtnGravaClick() override;

private:
    TFrmDM &m_dm;
    void monta();
    void estados();
    bool compartilhaMatriz();
    QString propriedade(const char *campo) const;
    std::unique_ptr<CadClienteOcorrenciaRules> m_regras;
    QString m_tipo, m_inscricao;
    bool m_compartilha = false;
    bool m_movendo = false;
};

void RegistraTelaCadClienteOcorrencia(TFrmDM &dm);
