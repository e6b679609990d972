// TFrmCadOperacaoComercial ("Operações comerciais"): how a fiscal note of a kind is issued: its
// direction and kind, its three CFOPs, the tax codes that override the product's tax table,
// the nature text it prints, the decimals of its items and the fiscal information per state.
#pragma once

#include <framework/cadastro.h>
#include <registrations/cadoperacaocomercial_rules.h>

#include <memory>

class TFrmDM;
class QCheckBox;
class QComboBox;
class QLabel;
class QTabWidget;
class QToolButton;
class TDataSetProvider;
class TDBEdit;
class TDBGrid;

class TFrmCadOperacaoComercial : public TFrmCadastro {
    Q_OBJECT
public:
    TFrmCadOperacaoComercial(QWidget *aOwner, TFrmDM &dm, TParametro *parametro);
    explicit TFrmCadOperacaoComercial(QWidget *aOwner, TFrmDM &dm, bool modal = false,
                                      const QString &parametro = QString());
    ~TFrmCadOperacaoComercial() override;

    QTabWidget *PagOperacao = nullptr;
    QWidget *PnlCabecalho = nullptr, *TabNotaFiscal = nullptr, *TabOutras = nullptr, *TabInformacao = nullptr;
    QComboBox *CbSituacao = nullptr, *CbTipo = nullptr, *CbCst = nullptr, *CbCsosn = nullptr, *CbPis = nullptr,
              *CbCofins = nullptr, *CbIpi = nullptr, *CbDeduz = nullptr, *CbImpressao = nullptr;
    QCheckBox *ChkIcms = nullptr, *ChkPis = nullptr, *ChkCofins = nullptr, *ChkIpi = nullptr;
    TDBEdit *DBECodigo = nullptr, *DBEDescricao = nullptr, *DBECfop = nullptr, *DBECfopFora = nullptr,
            *DBECfopExterior = nullptr, *DBENatureza = nullptr, *DBEEnquadramento = nullptr;
    QLabel *LblCfop = nullptr, *LblCfopFora = nullptr, *LblCfopExterior = nullptr, *LblNatureza = nullptr;
    TDBGrid *DBGInformacao = nullptr;
    QPushButton *BtnIncluiInformacao = nullptr, *BtnExcluiInformacao = nullptr;
    TClientDataSet *CDSInformacao = nullptr;

protected:
    void FormCreate() override;
    void FormKeyDown(QKeyEvent *event) override;

protected slots:
    void BtnIncluiClick() override;
    void BtnAlteraClick() override;
    void BtnGravaClick() override;
    void BtnMostraClick() override;
    void BtnIncluiInformacaoClick();
    void BtnExcluiInformacaoClick();

private:
    TFrmDM &m_dm;
    void monta();
    void estados();
    void carregaTiposOperacao();
    void cfopDeixado(DestinoCfop destino);
    void naturezaDeixada();
    void enquadramentoDeixado();
    void situacaoDeixada();
    std::unique_ptr<TDataSetProvider> m_dspInformacao;
    bool m_procurando = false;
};
