// The cheque-entry dialog "Cheques" and the cheque write-off selection "Baixa de Cheque" of the
// manual till operations.
#pragma once

#include <cash/chequebaixa_rules.h>
#include <cash/infcheque_rules.h>
#include <cash/movopnaofiscal_rules.h>

#include <widgets/libformzelto.h>

#include <functional>

class FbDatabase;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QToolButton;
class ServicosCaixa;
class TCurrencyEdit;
class TClientDataSet;

// TFrmInfCheque: the cheques a customer pays with, typed, taken from a CMC7 line or read and
// printed by the station's cheque printer (F9). The caller sets the till date, period, employee
// and customer name before showing it; the rows stay in memory (nothing is written) between
// showings, and the caller reads CETotal() and cheques() afterwards.
class TFrmInfCheque : public TFrmlibFormZelto {
    Q_OBJECT
public:
    // `tipo` and `documento`: the customer of the payment, empty from the cash screens. With the
    // connection the typed document is looked up; `servicos` gives the customer picker ("..."),
    // also opened when the look-up finds nobody.
    TFrmInfCheque(QWidget *owner, const TClientDataSet &propriedade, const TOpcoesCheque &opcoes,
                  FbDatabase *conexao = nullptr, const QString &tipo = {}, const QString &documento = {},
                  ServicosCaixa *servicos = nullptr);

    QDate mData;
    int mPeriodo = 0;
    int mFuncionario = 0;
    QString mCOL_RAZ;

    const QList<ChequeInformado> &cheques() const { return m_rules.cheques(); }
    Currency CETotal() const { return m_rules.CETotal(); }
    static QString recusaCheque(const ChequeInformado &c, const TClientDataSet &propriedade)
    {
        return TInfChequeRules::recusaCheque(c, propriedade);
    }
    bool editando() const { return m_editando; }

protected:
    void FormShow() override;
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

private:
    QWidget *campo(const QString &nome) const;
    void inclui();
    void altera();
    void exclui();
    void grava();
    void cancela();
    void imprime();
    void capturaSaiu();
    void documentoSaiu();
    void escolheCliente();
    void paraTela(const ChequeInformado &c);
    ChequeInformado daTela() const;
    void habilita();
    void mostraLista();

    TInfChequeRules m_rules;
    bool m_editando = false;
    int m_linha = -1;
    ChequeInformado m_atual;
    QTableWidget *m_grade = nullptr;
    QTabWidget *m_paginas = nullptr;
    QLabel *m_total = nullptr;
    QLabel *m_mensagem = nullptr;
    QLineEdit *m_captura = nullptr, *m_cmp = nullptr, *m_banco = nullptr, *m_agencia = nullptr, *m_conta = nullptr,
              *m_numero = nullptr, *m_valor = nullptr, *m_tipo = nullptr, *m_documento = nullptr, *m_cliente = nullptr;
    QLineEdit *m_emissor = nullptr, *m_emissorDoc = nullptr, *m_emissorIe = nullptr, *m_ddd = nullptr,
              *m_fone = nullptr;
    QComboBox *m_emissorTipo = nullptr;
    QCheckBox *m_terceiros = nullptr;
    QDateEdit *m_vencimento = nullptr;
    QToolButton *m_escolheCliente = nullptr;
    ServicosCaixa *m_servicos = nullptr;
    QPushButton *m_inclui = nullptr, *m_altera = nullptr, *m_exclui = nullptr, *m_grava = nullptr, *m_imprime = nullptr,
                *m_cancela = nullptr;
};

// TFrmMovChequeBaixa "Baixa de Cheque": the open cheques (CHQ_STS 1) the till hands out, marked
// with F6, a click or space, all at once with F7. The caller keeps the form between operations:
// F8 keeps the marks of the showing for the next one, "Cancela" (or any other close) undoes
// them. After an F8 the caller reads CETotalMarcado and marcados() or mSelecao(). `direito`
// answers the rights for BtnGrava, BtnMarca and BtnGeral (every right when absent).
class TFrmMovChequeBaixa : public TFrmlibFormZelto {
    Q_OBJECT
public:
    TFrmMovChequeBaixa(QWidget *owner, FbDatabase &conexao, std::function<bool(const QString &)> direito = {},
                       const TClientDataSet *propriedade = nullptr);

    // Lists the open cheques again with no mark: for a new operation whose cheque amount is 0.
    void Totais();
    QList<ChequeMarcado> marcados() const { return m_rules.marcados(); }
    Currency CETotalMarcado() const { return m_rules.totalMarcado(); }
    const QString &mSelecao() const { return m_rules.mSelecao(); }
    const TChequeBaixaRules &rules() const { return m_rules; }

    void done(int r) override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void marca();
    void geral();
    void mostra();
    void habilita();

    FbDatabase &m_conexao;
    std::function<bool(const QString &)> m_direito;
    const TClientDataSet *m_propriedade = nullptr;
    TChequeBaixaRules m_rules;
    QTableWidget *m_grade = nullptr;
    TCurrencyEdit *m_totalCheque = nullptr, *m_totalMarcado = nullptr, *m_totalNaoMarcado = nullptr;
    QPushButton *m_grava = nullptr, *m_cancela = nullptr, *m_marca = nullptr, *m_geral = nullptr;
};
