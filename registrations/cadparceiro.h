// The screen the carrier and supplier registrations share: the upper panel with the kind and
// number of inscription and the names, and the page "Informações cadastrais" with the address,
// the contacts and the CEP and registry look-ups.
#pragma once

#include <framework/cadastro.h>
#include <registrations/cadparceiro_rules.h>

class TFrmDM;
class QComboBox;
class QLabel;
class QToolButton;
class TDBEdit;

// TFrmCadParceiro: a descendant gives its rules, its table and its kinds, and decides what
// leaving the inscription and saving do. Parametro given: the search group and F12 are off;
// Parametro2 given: the list opens on the first name starting with it.
class TFrmCadParceiro : public TFrmCadastro {
    Q_OBJECT
public:
    TFrmCadParceiro(QWidget *aOwner, TFrmDM &dm, TParametro *parametro);
    TFrmCadParceiro(QWidget *aOwner, TFrmDM &dm, bool modal, const QString &paramer, const QString &paramer2);
    ~TFrmCadParceiro() override;

    TDBEdit *DBECodigo = nullptr, *DBEInscricao = nullptr, *DBERazao = nullptr, *DBEApelido = nullptr,
            *DBENomeFantasia = nullptr;
    TDBEdit *DBEInscricaoEstadual = nullptr, *DBEInscricaoMunicipal = nullptr, *DBEFundacao = nullptr;
    TDBEdit *DBEEndereco = nullptr, *DBENumero = nullptr, *DBEComplemento = nullptr, *DBEBairro = nullptr;
    TDBEdit *DBEMunicipio = nullptr, *DBECep = nullptr;
    TDBEdit *DBEDDD = nullptr, *DBEFone = nullptr, *DBEDDF = nullptr, *DBEFax = nullptr, *DBEDDC = nullptr,
            *DBECelular = nullptr;
    TDBEdit *DBEEmail = nullptr, *DBEWeb = nullptr, *DBEContato = nullptr, *DBECaixaPostal = nullptr,
            *DBERamal = nullptr;
    QComboBox *DBCTipo = nullptr;
    QLabel *LblRazao = nullptr, *LblInscricaoEstadual = nullptr, *LblFundacao = nullptr, *DBTMunicipio = nullptr,
           *DBTUF = nullptr;
    QToolButton *BtnMunicipio = nullptr, *BtnConsultaCEP = nullptr, *BtnConsultaSituacao = nullptr,
                *BtnConsultaSintegra = nullptr;
    QWidget *PnlCabecalho = nullptr;
    QTabWidget *PagParceiro = nullptr;
    QWidget *TabInformacoes = nullptr;

    // The CEP button: the address from the postal-code look-up.
    void ConsultaEnderecoCEP();
    void ConsultaSituacaoCadastral();
    void ConsultaSintegra();

protected:
    TFrmDM &m_dm;
    // Builds the screen for the rules' prefix; `comCodigo` adds the code editor.
    void monta(CadParceiroRules &regras, const QString &tabela, const QStringList &tipos, bool comCodigo);
    virtual CadParceiroRules &regras() = 0;
    // Leaving the inscription in edit or insert mode.
    virtual void saiInscricao() = 0;
    // The screen's own save checks.
    virtual std::optional<RecusaParceiro> validaGravacao() = 0;
    // The registry's answer: the trade name kept and the control focused afterwards.
    virtual QString nomeFantasiaConsulta(const QString &fantasia, const QString &razao) const;
    virtual QWidget *focoAposConsulta() const;
    // Where the focus goes at F2.
    virtual QWidget *focoInclusao() const;

    void FormCreate() override;
    void FormShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    void mostraTipo();
    void estadosProprios();
    void focaDepois(QWidget *w);
    bool editando() const;
    QString campo(const char *sufixo) const;

protected slots:
    void BtnIncluiClick() override;
    void BtnAlteraClick() override;
    void BtnGravaClick() override;
    void BtnCancelaClick() override;
    void BtnExcluiClick() override;

private:
    void saiMunicipio();
    void procuraMunicipio();
    bool podeConsultar();
    bool m_procurando = false;
    bool m_aberto = false;
    bool m_comCodigo = false;
};
