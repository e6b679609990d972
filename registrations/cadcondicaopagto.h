// The payment-condition registration "Condições de pagamento".
#pragma once

#include <framework/cadastro.h>
#include <registrations/cadcondicaopagto_rules.h>

#include <QtCore/QVector>

#include <memory>

class TFrmDM;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class TDBEdit;

// TFrmCadCondicaoPagto: fixed day columns or monthly instalments, the retail and wholesale terms
// (shown with PRS_TPTA "S"), and F7 "F7-Limites" that opens the current condition's discount caps.
// Opened by the main menu and, as a look-up, by the price-list conditions screen.
class TFrmCadCondicaoPagto : public TFrmCadastro {
    Q_OBJECT
public:
    TFrmCadCondicaoPagto(QWidget *aOwner, TFrmDM &dm, TParametro *parametro);
    TFrmCadCondicaoPagto(QWidget *aOwner, TFrmDM &dm, bool modal);
    ~TFrmCadCondicaoPagto() override;

    TDBEdit *DBECodigo = nullptr, *DBEApelido = nullptr, *DBEDescricao = nullptr, *DBENumeroParcelas = nullptr;
    QVector<TDBEdit *> DBEPar; // DBEPar01 ... DBEPar36, index 0 is column 1
    QComboBox *DBCTipo = nullptr, *DBCForma = nullptr, *DBCColuna = nullptr, *DBCTipoLimiteVarejo = nullptr,
              *DBCTipoLimiteAtacado = nullptr;
    QCheckBox *DBCEntrada = nullptr, *ChkVarejo = nullptr, *ChkAtacado = nullptr;
    QWidget *PnlFixo = nullptr, *PnlMensal = nullptr;
    QGroupBox *GrbVarejo = nullptr, *GrbAtacado = nullptr, *RGVarejo = nullptr, *RGAtacado = nullptr;
    QRadioButton *RbVarejoAtivo = nullptr, *RbVarejoInativo = nullptr, *RbAtacadoAtivo = nullptr,
                 *RbAtacadoInativo = nullptr;
    QLabel *LblSituacao = nullptr;
    QPushButton *BtnLimites = nullptr;

protected:
    void FormCreate() override;
    void FormKeyDown(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

protected slots:
    void BtnIncluiClick() override;
    void BtnAlteraClick() override;
    void BtnGravaClick() override;
    void BtnConsultaClick() override;
    void BtnLimitesClick();

private:
    TFrmDM &m_dm;
    void monta();
    QWidget *montaTermos(QGroupBox *grupo, bool varejo);
    void atualizaEstado();
    void atualizaPaineis();
    void tipoEscolhido();
    void situacaoClicada(bool varejo, bool marcado);
    bool saiEditor(QObject *editor);
    QVector<QVariant> colunas() const;
    bool editando() const;
    QString prop(const char *campo) const;
    std::unique_ptr<CadCondicaoPagtoRules> m_regras;
    QList<QWidget *> m_termosVarejo, m_termosAtacado, m_ultimaVarejo, m_ultimaAtacado;
    bool m_saindo = false;
};

void RegistraTelaCadCondicaoPagto(TFrmDM &dm);
