// "Divisão de parcela": a store-card receivable split into the network's instalments, and the
// split itself (TCredshop), which the end of a sale and the receivables screen start.
#pragma once

#include <framework/relatorio.h>
#include <receivables/dividecredshop_rules.h>

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class TCurrencyEdit;
class TDBGrid;
class TFrmDM;

// TFrmMovReceberDividirParcelas: the header of the split and its instalment grid; "F8-Confirma"
// closes with OK when the instalments received add up to the net total less the fee. It writes
// nothing.
class TFrmMovReceberDividirParcelas : public TFrmRelatorio {
    Q_OBJECT
public:
    TFrmMovReceberDividirParcelas(QWidget *owner, TFrmDM &dm, OrigemDivisao origem, const CabecalhoDivisao &cabecalho);
    ~TFrmMovReceberDividirParcelas() override;

    const CabecalhoDivisao &Cabecalho() const { return m_cab; }
    TClientDataSet &Parcelas() { return *m_parcelas; }

    QLineEdit *DBEEmissao = nullptr;
    TCurrencyEdit *DBETotal = nullptr, *CEPerTaxa = nullptr, *DBETaxa = nullptr;
    QLineEdit *DBEParcelas = nullptr, *DBEVencimento = nullptr;
    QComboBox *CBTaxaParcela = nullptr;
    QCheckBox *ChkCartaoPresente = nullptr;
    TCurrencyEdit *DBECartaoPresente = nullptr, *DBETotalLiquido = nullptr;
    TDBGrid *DBGParcelas = nullptr;

    void reject() override;

protected:
    void FormShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

protected slots:
    void BtnGravaClick() override;
    void BtnCancelaClick() override;

private:
    void monta();
    void mostraCabecalho();
    void remonta();
    void opcoesTaxa();
    void parcelasSaida();
    bool vencimentoSaida();
    void percentualSaida();
    void taxaSaida();
    void cartaoPresenteClick();
    void cartaoPresenteSaida();
    void depoisDaGravacao();
    bool gradeSaida();
    bool podeFechar();

    TFrmDM &m_dm;
    OrigemDivisao m_origem;
    CabecalhoDivisao m_cab;
    std::unique_ptr<TClientDataSet> m_parcelas;
    QString m_campoGrade = QStringLiteral("PAR_VLR");
    bool m_esqueceTaxa = false;
};

// TCredshop: the key of the receivable to split and the open till's date and period, then
// DivideCredshop. True when the split was written; false when the operator left the dialog or the
// receivable is gone (the caller refreshes its display either way). Database errors roll the split
// back and reach the caller.
class TCredshop {
public:
    TCredshop(TFrmDM &dm, OrigemDivisao origem) : m_dm(dm), m_origem(origem) {}

    QDate Data;
    int Periodo = 0, Movimento = 0, Receber = 1;
    QDate DataCaixaAtual;
    int PeriodoAtual = 0;

    bool DivideCredshop(QWidget *owner, const QDate &hoje);

private:
    TFrmDM &m_dm;
    OrigemDivisao m_origem;
};
