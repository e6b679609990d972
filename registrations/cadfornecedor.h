// The supplier registration "Fornecedores".
#pragma once

#include <registrations/cadfornecedor_rules.h>
#include <registrations/cadparceiro.h>

#include <memory>

// TFrmCadFornecedor: registers suppliers keyed by kind and number of inscription; the kind
// follows the number typed. A supplier with payables or products cannot be deleted. Opened
// from the main menu.
class TFrmDM;
class TFrmCadFornecedor : public TFrmCadParceiro {
    Q_OBJECT
public:
    TFrmCadFornecedor(QWidget *aOwner, TFrmDM &dm, TParametro *parametro);
    TFrmCadFornecedor(QWidget *aOwner, TFrmDM &dm, bool modal, const QString &paramer = QString(),
                      const QString &paramer2 = QString());
    ~TFrmCadFornecedor() override;

    CadFornecedorRules &Regras() { return *m_regras; }

protected:
    CadParceiroRules &regras() override { return *m_regras; }
    void saiInscricao() override;
    std::optional<RecusaParceiro> validaGravacao() override;
    QString nomeFantasiaConsulta(const QString &fantasia, const QString &razao) const override;
    QWidget *focoAposConsulta() const override;
    QWidget *focoInclusao() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

protected slots:
    void BtnAlteraClick() override;
    void BtnExcluiClick() override;

private:
    void inicia();
    std::unique_ptr<CadFornecedorRules> m_regras;
    // Kind and number when F3 was pressed, to restore a refused change.
    QString m_tipoAntes, m_numeroAntes;
};

// The opener's factory of "TFrmCadFornecedor".
void RegistraTelaCadFornecedor(TFrmDM &dm);
