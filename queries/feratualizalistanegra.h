// "Atualiza situação cliente (Bloqueio)": re-evaluates at once whether a customer the head office
// marked blocked may buy again, instead of waiting for the customer's next payment.
#pragma once

#include <framework/relatorio.h>
#include <queries/feratualizalistanegra_rules.h>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class TFrmDM;

// A caller that knows the customer fills EdtSelecao and runs EdtSelecaoExit before showing it.
class TFrmFerAtualizaListaNegra : public TFrmRelatorio {
    Q_OBJECT
public:
    TFrmFerAtualizaListaNegra(QWidget *aOwner, TFrmDM &dm);
    ~TFrmFerAtualizaListaNegra() override;

    QComboBox *CBTipo = nullptr;
    QLineEdit *EdtSelecao = nullptr;
    QPushButton *BtnProcuraSelecao = nullptr;
    QLabel *LblSelecao = nullptr;

    void CBTipoSelect();
    void EdtSelecaoEnter();
    void EdtSelecaoExit();
    void BtnProcuraSelecaoClick();
    // The document as it stands, without the mask's literals.
    QString Selecao() const;

protected:
    void FormShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

protected slots:
    void BtnGravaClick() override;

private:
    void poeMascara(const QString &tipo);

    TFrmDM &m_dm;
    std::unique_ptr<TFerAtualizaListaNegraRules> m_rules;
    QString m_mascara;
};

// Makes the tool the one the screen opener creates by class name.
void RegistraTelaFerAtualizaListaNegra(TFrmDM &dm);
