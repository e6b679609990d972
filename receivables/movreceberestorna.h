// "Pagamentos": the payments of a receivables title, a whole settlement reversed ("F8-Estorna")
// and its receipt reprinted ("F9-Recibo").
#pragma once

#include <receivables/movreceberestorna_rules.h>
#include <widgets/libformzelto.h>

#include <QtCore/QDate>

#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;
class ServicosReceber;
class TFrmDM;

// What the receivables screen gives: its current title and the debtor it shows.
struct ContextoEstorno {
    QDate REC_DTA;
    int REC_PER = 0, REC_MCX = 0, REC_COD = 0;
    ClienteEstorno cliente;
};

// TFrmMovReceberEstorna: opened modally by the receivables screen's "Pagamentos" on its current
// title; the result is Accepted when something was reversed, Rejected otherwise, and the screen
// then refreshes. Opened by the cash screen with the condition of one settlement's entry
// (`whereOrigem`), it only shows the payments: neither "F8-Estorna" nor "F9-Recibo".
class TFrmMovReceberEstorna : public TFrmlibFormZelto {
    Q_OBJECT
public:
    TFrmMovReceberEstorna(QWidget *owner, TFrmDM &dm, ServicosReceber &servicos, const ContextoEstorno &contexto,
                          const QString &whereOrigem = QString());
    ~TFrmMovReceberEstorna() override;

    // The installation switch that prints the reprinted receipt as the settlement's booklet.
    bool ImprimeReciboComoCarne() const;

    QTableWidget *DBGPesquisa = nullptr;
    QTableWidget *DBGPagtos = nullptr; // "Outros títulos"
    QTableWidget *DBGCheque = nullptr; // "Cheques"
    QPushButton *BtnGrava = nullptr; // "F8-Estorna"
    QPushButton *BtnImprime = nullptr; // "F9-Recibo"
    QPushButton *BtnCancela = nullptr;
    QCheckBox *ChkIntTecnica = nullptr; // "Intervenção Técnica?"
    // The record page's amounts of the current settlement.
    QLabel *LblHistorico = nullptr, *LblTotal = nullptr, *LblDinheiro = nullptr, *LblCheque = nullptr,
           *LblCartao = nullptr, *LblTroco = nullptr, *LblPix = nullptr, *LblDeposito = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void BtnGravaClick();
    void BtnImprimeClick();

private:
    void carrega();
    void mostraDetalhes();
    const PagamentoEstorno *atual() const;

    TFrmDM &m_dm;
    ServicosReceber &m_servicos;
    ContextoEstorno m_contexto;
    QString m_whereOrigem;
    std::unique_ptr<MovReceberEstornaRules> m_regras;
    QList<PagamentoEstorno> m_pagamentos;
    int m_registros = 0;
    QString m_estado; // the fiscal printer's state when the form opened
};

// Registers "TFrmMovReceberEstorna" with the opener: with the parameter's where-origin the view of
// one settlement; without it the owner must be the receivables screen.
void RegistraTelaMovReceberEstorna(TFrmDM &dm, ServicosReceber &servicos,
                                   const std::function<ContextoEstorno(QWidget *owner)> &contexto);
