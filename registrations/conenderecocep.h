// The address look-up "Consulta Endereço CEP" and ConsultaCEP, which the registrations' CEP
// buttons call.
#pragma once

#include <registrations/conenderecocep_rules.h>
#include <widgets/libformzelto.h>

#include <memory>

class QLabel;
class TFrmDM;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

// TFrmConEnderecoCEP: searches addresses by CEP, or by street in a municipality, and lists them;
// Enter or a double click on a row accepts it. ConsultaCEP drives it silently first and shows it
// only when the answer is not a single address. Failures of the service are shown in a box.
class TFrmConEnderecoCEP : public TFrmlibFormZelto {
    Q_OBJECT
public:
    TFrmConEnderecoCEP(QWidget *parent, TFrmDM &dm, std::unique_ptr<TPdvCEP> servico);
    ~TFrmConEnderecoCEP() override;

    // Runs the search of the fields (F12); in silent mode without the interactive checks.
    void Pesquisa();
    void SetInterativo(bool interativo) { m_interativo = interativo; }
    const QList<LinhaEnderecoCEP> &Linhas() const { return m_linhas; }
    // The current row of the list, when there is one.
    const LinhaEnderecoCEP *LinhaAtual() const;
    ConEnderecoCEPRules &Regras() { return *m_regras; }

    QLineEdit *EdtCEP = nullptr, *EdtEndereco = nullptr, *EdtMunicipio = nullptr;
    QToolButton *BtnMunicipio = nullptr;
    QLabel *LblMunicipio = nullptr, *LblUF = nullptr;
    QPushButton *BtnConsulta = nullptr;
    QTableWidget *GrdEnderecos = nullptr;

protected:
    void FormShow() override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void mostraLinhas();
    void saiMunicipio();
    void procuraMunicipio();
    TFrmDM &m_dm;
    std::unique_ptr<ConEnderecoCEPRules> m_regras;
    QList<LinhaEnderecoCEP> m_linhas;
    bool m_interativo = false;
    bool m_procurando = false;
};

// The address of a CEP from the postal-code service of the installation: one address is taken
// at once, several are listed for the operator to choose; nothing chosen (or a failure, shown
// to the operator) gives an empty result. For every registration with an address.
TCamposCEP ConsultaCEP(TFrmDM &dm, const QString &cep, QWidget *owner = nullptr);
