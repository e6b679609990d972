// The PAF register writers of the data module: the mirror of what the fiscal printer
// recorded (R01 to R07, A02), each row with its digest and the scrambled control count.
#pragma once

#include <core/currency.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <functional>

class FbTransaction;
class TPdvECF;
struct TPdvECFAliquota;

// Text forms of the fields that enter a register digest: integers in decimal, dates
// dd/mm/yyyy, times hh:mm:ss, money in its shortest form with a decimal comma and no
// thousands separator (10.50 is "10,5", 1234.00 is "1234").
namespace PafDigest {
QString dinheiro(Currency valor);
QString data(const QDate &data);
QString hora(const QTime &hora);
QString dataHora(const QDateTime &momento);
// Any field as it enters a digest (null: empty).
QString campo(const QVariant &valor);
// Upper-case MD5 of the concatenated text forms.
QString md5(const QVariantList &campos);

QString R04(const QString &serie, int cro, int coo, int cde, Currency vtl, const QString &idc);
QString R05(const QString &serie, int cro, int coo, int ncd, int pro, Currency qtd, Currency pru,
            const QString &ctp, const QString &idc);
// The stock digest of a product row (PRO_MD5): code, CEST, NCM, name, taxation, rate, price and
// stock as the row holds them (money in its shortest form), then PRO_DEM as "MM/dd/yyyy hh:mm:ss".
QString produto(const QVariant &ccp, const QVariant &ces, const QVariant &cfi, const QVariant &nom,
                const QVariant &tri, const QVariant &icm, const QVariant &vlr, const QVariant &qtd,
                const QDateTime &dem);
} // namespace PafDigest

// PafRegisters is TFrmDM.RelatorioR01 ... RelatorioA02. The sale, the Z reduction, the cash
// and receivables screens and the TEF handlers call it at the moment the printer issued
// the document. Every writer works on the data module's one write transaction: R01, and
// R06 when asked, start and commit their own on it; the others run inside the caller's and
// never commit. On any failure a writer releases the input block, rolls that transaction
// back (the caller's whole work goes with it) and passes the error on; it never lets the
// caller go on without its row. The printer serial comes from the auxiliary-file record
// and is always bound, never part of statement text.
class PafRegisters {
public:
    PafRegisters(FbTransaction &transacao, TPdvECF &ecf, const QString &serie20);

    // The station's printer model index (pImpECF), for the totalizer codes.
    void setModeloImpressora(int pImpECF) { m_modelo = pImpECF; }
    // The branch's fixed software-basic date and time; a null value uses the printer's.
    void setSoftwareBasicoFixo(const QDateTime &momento) { m_sbFixo = momento; }

    // Totalizer code of a printer rate for a model index: "01T1800", "T11800" becomes
    // "01T1800", Epson "01T1800", Sweda STX index + rate text.
    static QString CodigoTotalizador(int modelo, const QString &indice, double aliquota);
    // Last four characters of "0" + percentage x 100 rounded: 18 "1800", 7 "0700", 0 "00".
    static QString TextoAliquota(double aliquota);

    // One Z reduction's R02 row, as the printer or the operator gives it.
    struct LinhaR02 {
        int crz = 0, coo = 0, cro = 0;
        QDate dtm, dte;
        QTime hre;
        Currency vbd, vgt;
    };
    // Writes (or rewrites) the R02 row of a serial and CRZ with its digest and counts it in the
    // control table when it is new. True when the row is new.
    static bool GravaR02(FbTransaction &t, const QString &serie, const LinhaR02 &r);

    void RelatorioR01(int Per);
    void RelatorioR02();
    // Returns the number of rows written.
    int RelatorioR03();
    void RelatorioR03UpdateAliquota(int NumCRZ, int NumCRO);
    // Records the printer's last reduction when RELATORIOR02 lacks it (this serial, the printer's
    // CRZ and CRO): closes the open R01 period and writes the R02 row and its R03 rows from the
    // printer's last-reduction data, in one unit. False when there was nothing to record.
    bool GravaUltimaReducaoZ();
    void RelatorioR04(int Tipo, Currency Desconto, Currency Acrescimo, const QString &NomeCliente,
                      const QString &IncCliente, int MOV_COD, Currency SubTotal, int NumCCF, int NumCOO,
                      int NumCRO);
    // Tributacao "FF", "II", "NN" or a percentage with a decimal comma ("18,00").
    void RelatorioR05(int Item, int PRO_COD, Currency PRO_QTD, Currency PRO_PRU, const QString &Tributacao,
                      int NumCOO, int NumCCF, int NumCRO);
    // Marks the R05 row of a cancelled item of a coupon and renews its digest with the mark, so
    // the integrity check does not take the row for one changed outside the program. False
    // when the coupon has no such row.
    static bool MarcaR05Cancelado(FbTransaction &transacao, const QString &serie20, int NumCOO, int NumCRO, int Item);
    // DEN "CN", "NC", "CC" or "RG"; a null mDataBase is the zero date of "no cash movement".
    // `montaEstoqueDiario` is the daily stock check (DmRules::MontaEstoqueDiario), run with the
    // printer's clock once the row is in.
    void RelatorioR06(int NumCOO, int NumGNF, int NumGRG, int NumCDC, int NumCRO, const QString &DEN,
                      const QDate &mDataBase, int mPer, int mCod, bool Transacao,
                      const std::function<void(const QDateTime &dataHoraECF)> &montaEstoqueDiario);
    // MOV_COD 0: the payment of a document that is no sale (stored as null).
    void RelatorioR07(int MOV_FPA, int MOV_COD, int NumCOO, int NumCCF, int NumGNF, int NumCRO, Currency MOV_VLR);
    void RelatorioA02(const QDate &MOV_DTE, int MOV_FPA, int MOV_TIP, Currency MOV_VLR);
    // One payment of a closed coupon: its R07 row and, with `a02` above 0, its daily total.
    struct PagamentoCupom {
        int r07 = 0;
        Currency valor;
        int a02 = 0;
    };
    // A coupon's payments in one unit: the R07 and A02 rows as RelatorioR07 and RelatorioA02
    // write them (A02 of kind 1 on `MOV_DTE`), each register's count advanced once by its rows.
    void RelatoriosPagamento(int MOV_COD, int NumCOO, int NumCCF, int NumGNF, int NumCRO, const QDate &MOV_DTE,
                             const QList<PagamentoCupom> &pagamentos);
    // The same row in the caller's transaction, with no printer: a manual consumer note's payments.
    static void GravaA02(FbTransaction &t, const QDate &MOV_DTE, int MOV_FPA, int MOV_TIP, Currency MOV_VLR);

    // Code of an item's taxation on this printer: "F01" + 4 blanks for "FF" (and I01, N01),
    // the last printer rate with the same percentage otherwise, empty when none. A text
    // that is no percentage on a printer with rates throws.
    QString CodigoItem(const QString &Tributacao);

private:
    QDateTime agora() const;
    int gravaR03(FbTransaction &t, int crz, int cro, const QList<QPair<QString, double>> &codigos);
    int gerador(const char *nome);
    void insereR07(FbTransaction &t, int MOV_FPA, int MOV_COD, int NumCOO, int NumCCF, int NumGNF, int NumCRO,
                   Currency MOV_VLR);
    static void insereA02(FbTransaction &t, const QDate &MOV_DTE, int MOV_FPA, int MOV_TIP, Currency MOV_VLR);

    FbTransaction &m_transacao;
    TPdvECF &m_ecf;
    QString m_serie;
    int m_modelo = 0;
    QDateTime m_sbFixo;
};
