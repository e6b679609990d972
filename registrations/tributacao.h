// TFrmCadTributacao ("Tabela de tributação"): a tax table's PIS/COFINS data and its ICMS rows
// per destination state for the active issuer's regime.
#pragma once

#include <framework/cadastro.h>

#include <memory>

class QComboBox;
class QLabel;
class QTabWidget;
class TDBEdit;
class TDBGrid;
class TDataSetProvider;
struct LinhaIcms;

class TFrmCadTributacao : public TFrmCadastro {
    Q_OBJECT
public:
    TFrmCadTributacao(QWidget *aOwner, TParametro *parametro);
    explicit TFrmCadTributacao(QWidget *aOwner, bool modal = false);
    ~TFrmCadTributacao() override;

    // The controls of one operation line of a state row.
    struct Linha {
        QComboBox *situacao = nullptr;
        TDBEdit *aliquota = nullptr, *reducao = nullptr, *diferimento = nullptr;
        QComboBox *modalidade = nullptr;
        TDBEdit *aliquotaSt = nullptr, *mva = nullptr, *valorSt = nullptr;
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
    };

    QString Regime() const { return mRegime; }
    // The row in edit passes its checks and is posted; a refusal is shown and the row stays.
    bool AceitaLinhaEstadual();

    QTabWidget *PagTributacao = nullptr;
    QWidget *TabFederal = nullptr;
    TDBEdit *DBECodigo = nullptr, *DBEDescricao = nullptr;
    Aba AbaNormal, AbaSimples;
    TClientDataSet *CDSEstadual = nullptr;

protected:
    void FormCreate() override;
    void FormShow() override;

protected slots:
    void BtnIncluiClick() override;
    void BtnAlteraClick() override;
    void BtnGravaClick() override;
    void BtnIncluiEstadoClick();
    void BtnExcluiEstadoClick();

private:
    void monta();
    void montaAba(Aba &aba, bool normal);
    Aba &abaDoRegime() { return mRegime == QLatin1String("3") ? AbaNormal : AbaSimples; }
    bool emEdicao() const;
    bool estadoDaLoja() const;
    LinhaIcms leLinha(int linha) const;
    void situacaoEscolhida(int linha);
    void atualizaLinhas();
    QWidget *campoDoFoco(const QString &foco);
    QString mRegime = QStringLiteral("1");
    QString mEstadoLoja;
    std::unique_ptr<TDataSetProvider> m_dspEstadual;
    bool m_atualizando = false;
};
