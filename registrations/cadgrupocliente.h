// The economic-group registration "Grupo econômico", also the customer screen's group picker.
#pragma once

#include <framework/cadastro.h>
#include <registrations/cadgrupocliente_rules.h>

#include <memory>

class TFrmDM;
class QCheckBox;
class QComboBox;
class QLabel;
class QToolButton;
class TDBEdit;

// TFrmCadGrupoCliente: Parametro "PDV" is the customer screen's picker: the range and colour are
// hidden, and in a shop linked to the head office (PRS_OFF "N") the buttons too, the screen then
// taking no key but Esc and Enter. As a pick list, Enter or a double click hands back the current
// group. F4 inactivates or activates a group after its question; groups are never deleted.
class TFrmCadGrupoCliente : public TFrmCadastro {
    Q_OBJECT
public:
    TFrmCadGrupoCliente(QWidget *aOwner, TFrmDM &dm, TParametro *parametro);
    TFrmCadGrupoCliente(QWidget *aOwner, TFrmDM &dm, bool modal, const QString &paramer = QString());
    ~TFrmCadGrupoCliente() override;

    SituacaoGrupo Situacao() const;

    TDBEdit *DBECodigo = nullptr, *DBEDescricao = nullptr, *DBEDesconto = nullptr, *DBEFaixaInicial = nullptr,
            *DBEFaixaFinal = nullptr;
    QCheckBox *ChkInativo = nullptr;
    QToolButton *BtnLegenda = nullptr;
    QLabel *LblFaixaInicial = nullptr, *LblFaixaFinal = nullptr, *LblLegenda = nullptr;
    QComboBox *CbbSituacao = nullptr;

protected:
    void FormCreate() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

protected slots:
    void BtnIncluiClick() override;
    void BtnAlteraClick() override;
    void BtnExcluiClick() override;
    void BtnGravaClick() override;
    void BtnConsultaClick() override;

private:
    TFrmDM &m_dm;
    void monta();
    void mostraRegistro();
    void escolheCor();
    bool somenteEscEnter() const;
    std::unique_ptr<CadGrupoClienteRules> m_regras;
    bool m_modoPDV = false;
};

// The opener's factory of "TFrmCadGrupoCliente".
void RegistraTelaCadGrupoCliente(TFrmDM &dm);
