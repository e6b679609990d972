// The guide registration "Guias".
#pragma once

#include <framework/cadastro.h>
#include <registrations/cadguia_rules.h>

#include <memory>

class TFrmDM;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QMenu;
class QToolButton;
class QVBoxLayout;
class TDBEdit;

// TFrmCadGuia: registers guides, checks their documents, numbers guides without a document and
// prints a guide's record card and the list of guides on the text printer. Opened from the main
// menu, and as a pick list by the payment forms (Parametro "N": no situation filter; Parametro2
// the typed text, the list on the first name starting with it) and the customer registration
// (Parametro3 "A": the guide of type Parametro and document Parametro2 opened for changing).
class TFrmCadGuia : public TFrmCadastro {
    Q_OBJECT
public:
    TFrmCadGuia(QWidget *aOwner, TFrmDM &dm, TParametro *parametro);
    TFrmCadGuia(QWidget *aOwner, TFrmDM &dm, bool modal, const QString &paramer = QString(),
                const QString &paramer2 = QString(), const QString &paramer3 = QString());
    ~TFrmCadGuia() override;

    TDBEdit *DBEDocumento = nullptr, *DBERazao = nullptr, *DBEApelido = nullptr, *DBENomeFantasia = nullptr;
    TDBEdit *DBEInscricaoEstadual = nullptr, *DBEInscricaoMunicipal = nullptr, *DBEData = nullptr;
    TDBEdit *DBEEndereco = nullptr, *DBENumero = nullptr, *DBEComplemento = nullptr, *DBEBairro = nullptr;
    TDBEdit *DBEMunicipio = nullptr, *DBECep = nullptr;
    TDBEdit *DBEDDD = nullptr, *DBEFone = nullptr, *DBEDDF = nullptr, *DBEFax = nullptr, *DBEDDC = nullptr,
            *DBECelular = nullptr;
    TDBEdit *DBEEmail = nullptr, *DBEWeb = nullptr, *DBEContato = nullptr, *DBECaixaPostal = nullptr,
            *DBERamal = nullptr, *DBECodigoAdm = nullptr, *DBEComissao = nullptr;
    QComboBox *DBCTipo = nullptr, *CbbSituacao = nullptr;
    QCheckBox *DBCBloqueado = nullptr;
    QLabel *LblRazao = nullptr, *LblData = nullptr, *LblInscricaoEstadual = nullptr, *DBTMunicipio = nullptr,
           *DBTUF = nullptr;
    QToolButton *BtnMunicipio = nullptr, *BtnConsultaCEP = nullptr;
    QWidget *PnlCabecalho = nullptr;
    QTabWidget *PagGuia = nullptr;
    QWidget *TabInformacoes = nullptr;
    QPushButton *BtnImprime = nullptr, *BtnImporta = nullptr;
    QMenu *PopImprime = nullptr;
    QAction *MenFicha = nullptr, *MenRelacao = nullptr;

    SituacaoGuia Situacao() const;
    CadGuiaRules &Regras() { return *m_regras; }
    // "Relação de Guias" and "Ficha Cadastral" on the data module's text printer.
    void ImprimeRelacao();
    void ImprimeFicha();
    // The maker-support import of agencia.prn from the data folder.
    void ImportaAgencias();
    // The CEP button: the address from the postal-code look-up.
    void ConsultaEnderecoCEP();

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormKeyDown(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

protected slots:
    void BtnIncluiClick() override;
    void BtnAlteraClick() override;
    void BtnGravaClick() override;
    void BtnCancelaClick() override;
    void BtnConsultaClick() override;

private:
    TFrmDM &m_dm;
    void monta();
    void montaSelecao();
    // The type, document and names above the pages.
    void montaCabecalho(QVBoxLayout *raiz);
    // The registration page's editors, then their places on its grid.
    void montaInformacoes(QVBoxLayout *raiz);
    void dispoeInformacoes(QGridLayout *li);
    // The print pop-up and the support's import of the agencies' file.
    void montaBotoes();
    void ligaSinais();
    void estadosProprios();
    void mostraTipo();
    void saiDocumento();
    void saiMunicipio();
    void procuraMunicipio();
    bool aplicaObrigatorios();
    bool grava();
    void posicionaAbertura();
    std::unique_ptr<CadGuiaRules> m_regras;
    bool m_procurando = false;
    bool m_aberto = false;
};

// The opener's factory of "TFrmCadGuia".
void RegistraTelaCadGuia(TFrmDM &dm);
