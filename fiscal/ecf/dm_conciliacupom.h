// The coupon open on the fiscal printer brought back in step with the open sale of the
// database after a crash between a printer command and the commit that mirrors it.
#pragma once

#include <core/currency.h>

#include <QtCore/QList>
#include <QtCore/QString>

class CouponCancelServices;
class FbTransaction;
class PafAuxiliaryFile;
class QDate;
class TClientDataSet;
class TPdvECF;

// What the reconcile found and did.
struct TConciliacaoCupom {
    int COO = 0;                   // the coupon open on the printer, 0 when none
    int MOV_COD = 0;               // the open sale of that coupon, 0 when none
    int itensGravados = 0;         // items read back from the printer and stored
    int cancelamentosGravados = 0; // item cancellations of the printer the sale now holds
    int cancelamentosImpressora = 0; // items the sale had cancelled, now cancelled on the printer
    int registrosR05 = 0;          // R05 rows written for printer items that had none
    bool grandeTotalAcertado = false;
    bool cupomCancelado = false;
    // What the operator must read (which coupon and why it was cancelled); empty otherwise.
    QString mensagem;
};

// ConciliacaoCupom reconciles the printer's open coupon with the open sale of this printer's
// serial. The start-up checks, the main frame before it opens the sale and the sale screen when
// it resumes a sale run it; it works on the data module's write transaction, printer and settings
// row. With the printer in "VENDA" the items it registered after the last commit are read back
// from its memory and stored with their R05 rows (cancelled ones as cancelled), an item cancel
// the printer made and the sale did not is stored, and an item the sale cancelled and the printer
// did not is cancelled there. When the printer's items cannot become the sale's (another coupon,
// a product unknown or with sizes, lines that differ) the coupon is cancelled with its sale and
// the answer says which coupon and why; a coupon open without any sale is cancelled the same way.
// In "VENDA" or "PAGAMENTO" the auxiliary file's grand total is brought to the printer's only
// when the difference is exactly what the open coupon's last items (and its subtotal surcharge)
// explain; any other difference stays for the grand-total check to refuse. It never opens a box
// and never cancels without saying so in the answer.
class ConciliacaoCupom {
public:
    // `servicos`: the outside services a cancelled coupon's sale reverses.
    ConciliacaoCupom(FbTransaction &gravacao, TPdvECF &ecf, PafAuxiliaryFile &auxiliar,
                     const TClientDataSet &propriedade, const QString &serie20, int modeloImpressora,
                     CouponCancelServices &servicos);

    // Printer errors reach the caller; a database error rolls back what it was storing.
    TConciliacaoCupom Concilia();

    // True when `diferenca` (printer minus file) is the sum of the last k entries of `valores`
    // for some k >= 1 (the items' gross values in coupon order, the subtotal surcharge last).
    static bool DiferencaExplicada(Currency diferenca, const QList<Currency> &valores);
    // A line's total as a printer computes it: quantity x unit price cut (or rounded, when the
    // printer rounds) to cents.
    static Currency TotalItemECF(Currency quantidade, Currency unitario, bool arredonda);

private:
    struct LinhaVenda;
    struct ProdutoItem;
    struct Leitura;
    // The steps of a reconcile, in the order it runs them.
    void leCupom(Leitura &l);
    void leVendaAberta(Leitura &l);
    void leItensVenda(Leitura &l);
    QString motivoDivergencia(Leitura &l);
    void gravaR05Faltantes(Leitura &l, TConciliacaoCupom &r);
    void cancelaNaImpressora(Leitura &l, TConciliacaoCupom &r);
    void gravaConciliacao(Leitura &l, TConciliacaoCupom &r);
    QList<int> produtosComDigestoSao(FbTransaction &t, const Leitura &l);
    bool gravaCancelamentosImpressora(FbTransaction &t, Leitura &l, TConciliacaoCupom &r);
    bool gravaItensImpressora(FbTransaction &t, Leitura &l, TConciliacaoCupom &r, const QDate &dte, const QString &vav);
    void gravaTotalVenda(FbTransaction &t, const Leitura &l, const QList<int> &saos);
    void escreveR05(FbTransaction &t, Leitura &l, TConciliacaoCupom &r, int item, int PRO_COD);
    void marcaR05(FbTransaction &t, Leitura &l, int item);
    void acertaGrandeTotal(const Leitura &l, TConciliacaoCupom &r);
    void cancelaCupom(Leitura &l, TConciliacaoCupom &r, const QString &motivo);
    QString prop(const char *campo) const;

    FbTransaction &m_gravacao;
    TPdvECF &m_ecf;
    PafAuxiliaryFile &m_auxiliar;
    const TClientDataSet &m_prop;
    QString m_serie;
    int m_modelo = 0;
    CouponCancelServices &m_servicos;
};
