// TFrmCadTributacao ("Tabela de tributação"): a tax table's PIS/COFINS data and its ICMS rows
// per destination state for the active issuer's regime.
#pragma once

#include <framework/cadastro.h>

#include <memory>

class TFrmDM;
class QCheckBox;
class QComboBox;
class QLabel;
class QToolButton;
class QTabWidget;
class TDBEdit;
class TDBGrid;
class TDataSetProvider;
struct LinhaIcms;

class TFrmCadTributacao : public TFrmCadastro {
    Q_OBJECT
public:
    TFrmCadTributacao(QWidget *aOwner, TFrmDM &dm, TParametro *parametro);
    explicit TFrmCadTributacao(QWidget *aOwner, TFrmDM &dm, bool modal = false);
    ~TFrmCadTributacao() override;

    // The controls of one operation line of a state row.
    struct Linha {
        QComboBox *situacao = nullptr;
        TDBEdit *aliquota = nullptr, *reducao = nullptr, *diferimento = nullptr;
        QComboBox *modalidade = nullptr;
        TDBEdit *aliquotaSt = nullptr, *mva = nullptr, *valorSt = nullptr;
        // The fiscal information printed for the line (normal regime only) and its picker.
        TDBEdit *informacao = nullptr;
        QToolButton *botaoInformacao = nullptr;
    };
    // One regime's tab: its rows grid, buttons and row panel.
    struct Aba {
        QWidget *tab = nullptr;
        TDBGrid *grid = nullptr;
        QWidget *botoes = nullptr;
        QPushButton *inclui = nullptr, *exclui = nullptr;
        QWidget *painel = nullptr;
        QLabel *lblNaoContribuinte = nullptr;
        Linha linhas[3];
        TDBEdit *cfopContribuinte = nullptr, *cfopNaoContribuinte = nullptr;
        // Normal regime only: "Somente mercadoria de terceiros", "Opção", "Não aplicar para
        // consumidor final".
        QCheckBox *terceiros = nullptr, *consumidorFinal = nullptr;
        QComboBox *opcao = nullptr;
    };

    QString Regime() const { return mRegime; }
    // The row in edit passes its checks and is posted; a refusal is shown and the row stays.
    bool AceitaLinhaEstadual();
    // The benefit row in edit has its CNPJ and information and is posted; else the refusal.
    bool AceitaBeneficio();

    QTabWidget *PagTributacao = nullptr;
    QWidget *TabFederal = nullptr;
    TDBEdit *DBECodigo = nullptr, *DBEDescricao = nullptr;
    QWidget *PnlFederal = nullptr;
    QComboBox *CBSituacaoPisSaida = nullptr, *CBSituacaoCofinsSaida = nullptr;
    QComboBox *CBSituacaoPisEntrada = nullptr, *CBSituacaoCofinsEntrada = nullptr;
    QList<TDBEdit *> EdtAliquotasFederais;
    Aba AbaNormal, AbaSimples;
    TClientDataSet *CDSEstadual = nullptr;

    // Per-branch benefits: the branch CNPJ and the fiscal information it prints.
    QWidget *TabBeneficio = nullptr;
    TDBGrid *DBGBeneficio = nullptr;
    QWidget *PnlBotaoBeneficio = nullptr;
    QPushButton *BtnIncluiBeneficio = nullptr, *BtnExcluiBeneficio = nullptr;
    QWidget *PnlBeneficio = nullptr;
    TDBEdit *DBECnpjBeneficio = nullptr, *DBEInformacaoBeneficio = nullptr;
    QToolButton *IMBotaoFilial = nullptr, *IMBotaoInformacaoBeneficio = nullptr;
    TClientDataSet *CDSBeneficio = nullptr;

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormKeyDown(QKeyEvent *event) override;

protected slots:
    void BtnIncluiClick() override;
    void BtnAlteraClick() override;
    void BtnGravaClick() override;
    void BtnMostraClick() override;
    void BtnIncluiEstadoClick();
    void BtnExcluiEstadoClick();
    void BtnIncluiBeneficioClick();
    void BtnExcluiBeneficioClick();

private:
    TFrmDM &m_dm;
    void monta();
    void montaAba(Aba &aba, bool normal);
    void montaBeneficio();
    void cfopDeixado(bool contribuinte);
    void informacaoDeixada(int linha);
    // The fiscal-information picker; the chosen code, or 0 when cancelled.
    int escolheInformacao(bool cursorOcupado);
    bool informacaoExiste(int codigo);
    void cnpjBeneficioDeixado();
    void informacaoBeneficioDeixada();
    void escolheFilial();
    bool aliquotasFederaisValidas();
    Aba &abaDoRegime() { return mRegime == QLatin1String("3") ? AbaNormal : AbaSimples; }
    bool emEdicao() const;
    bool estadoDaLoja() const;
    LinhaIcms leLinha(int linha) const;
    void situacaoEscolhida(int linha);
    void atualizaLinhas();
    QWidget *campoDoFoco(const QString &foco);
    QString mRegime = QStringLiteral("1");
    QString mEstadoLoja;
    std::unique_ptr<TDataSetProvider> m_dspEstadual, m_dspBeneficio;
    bool m_procurando = false;
    bool m_atualizando = false;
};
