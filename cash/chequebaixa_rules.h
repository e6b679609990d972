// The marks of the cheque write-off selection "Baixa de Cheque", apart from its screen.
#pragma once

#include <cash/movopnaofiscal_rules.h>

#include <QtCore/QList>
#include <QtCore/QString>

// One listed open cheque: `marcado` is its "X"; `atual` says what this showing did to it
// ('M' marked, 'D' unmarked, 0 untouched) so that a close without confirmation undoes it.
struct ChequeBaixaLinha {
    ChequeMarcado cheque;
    bool marcado = false;
    char atual = 0;
};

class TChequeBaixaRules {
public:
    // A fresh list: every mark cleared, the whole value unmarked.
    void Totais(const QList<ChequeMarcado> &abertos);
    // F6 or a click on row `i`.
    void alterna(int i);
    // F7: the first use and every second one after it marks every row, the others unmark them.
    void geral();
    // Every close: with `confirmado` the marks of this showing stay; otherwise they go back to
    // what they were when the form was shown. Then the totals and mSelecao are rebuilt.
    void fecha(bool confirmado);

    const QList<ChequeBaixaLinha> &linhas() const { return m_linhas; }
    QList<ChequeMarcado> marcados() const;
    Currency totalCheques() const { return m_total; }
    Currency totalMarcado() const { return m_marcado; }
    Currency totalNaoMarcado() const { return m_total - m_marcado; }
    // "and ( (CHQ_DTA = 'mm/dd/yyyy' and CHQ_MCX = n and CHQ_PER = n and CHQ_COD = n) or ..." with
    // a trailing "or", as the callers expect: they drop the last two characters and close the
    // bracket. Empty when nothing is marked.
    const QString &mSelecao() const { return m_selecao; }

    static QString clausula(const ChequeMarcado &c);
    // The condition a caller puts on CHEQUE from mSelecao: the marked cheques that are still open,
    // so a cheque another till paid meanwhile is left out rather than paid twice.
    static QString condicaoAbertos(const QString &selecao);

private:
    void soma();

    QList<ChequeBaixaLinha> m_linhas;
    Currency m_total;
    Currency m_marcado;
    QString m_selecao;
    bool m_geralMarca = true;
};
