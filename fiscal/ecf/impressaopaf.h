// The reports printed on the fiscal printer as managerial reports: the PAF-ECF ones of the
// fiscal menu and the cash statement.
#pragma once

#include <core/currency.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantList>

class EcfStation;
class FbDatabase;
class FbTransaction;
class TArquivoAuxiliar;
class TLibIBPT;
class TClientDataSet;
class TPdvECF;

// The line notations of the printer reports (47 or 48 columns).
namespace LinhaPaf {
// x followed by blanks, cut to exactly n characters.
QString Pad(const QString &x, int n);
// The amount in the picture ("#,##0.00" prints 1234.5 as "1.234,50"), right-aligned to the
// picture's width; a longer result stays whole.
QString Num(Currency valor, const QString &mascara);
QString Dashes(int n);
// The integer with leading zeros up to n digits (0 prints as zeros too).
QString Zeros(qint64 valor, int n);
} // namespace LinhaPaf

// TImpressao: the reports on the data module's fiscal printer. The fiscal menu, the till screen
// and the main frame's message from a sibling program create one, call one report and drop it.
// It reads the station INI for the managerial report index on every report, prints each report
// with RelatorioGerencial and then lets the daily stock check run with the printer's clock. It
// writes nothing to the database but the linked coupon's number in the sale's R04 row. Reports
// that block the input release it on every way out.
class TImpressao {
public:
    // What the reports need of the program: the daily stock check after each report (the
    // data module's MontaEstoqueDiario with its dialog).
    class TServicos {
    public:
        virtual ~TServicos();
        virtual void MontaEstoqueDiario(const QDateTime &dataHoraECF) = 0;
    };

    TImpressao(TPdvECF &ecf, FbDatabase &conexao, const TClientDataSet &propriedade, const TArquivoAuxiliar &auxiliar,
               TServicos &servicos);

    // The station INI (every caller sets its station's; a report without one is refused), the MD5
    // list (the data folder's ArqMD5.txt, set by whoever prints the identification; refused there
    // without one), the running executable whose digest the identification prints, and the
    // station's printer model index (9: FiscNET, whose reports are split).
    void setIniEstacao(const QString &arquivo) { m_ini = arquivo; }
    void setArquivoMD5(const QString &arquivo) { m_arqMD5 = arquivo; }
    void setExecutavel(const QString &arquivo) { m_executavel = arquivo; }
    void setModeloImpressora(int pImpECF) { m_modelo = pImpECF; }

    // EdtRelatorioGerencial_Text of the station INI (0 when missing); raises " Nenhum Relatório
    // Gerencial Programado, Favor Verificar!" when it is no number.
    int LocalizaGerencial() const;
    // The same from the station INI `ini`, for reports printed without a TImpressao.
    static int IndiceGerencial(const QString &ini);

    void ParametroConfiguracao();
    void IdentificacaoPAF_ECF();
    // False (after "Não há DAV Emitidos para esta data!") when the period has no pre-sale.
    bool ImprimeDavEmitidos(const QDate &Inicial, const QDate &Final);
    void ImprimeMeiosPagamentos(const QDate &Inicial, const QDate &Final);
    // One till's statement. Tipo 0 asks first and takes this printer's movements only; any other
    // Tipo prints at once with every movement of the till. A failure closes the report, releases
    // the input and shows "Erro ao Imprimir o caixa!" with the driver's text; false then, and
    // when the operator declined.
    bool ImprimeExtratoCaixa(const QDate &DataBase, int Periodo, int Tipo);

    // The 48-column receipt of a gift-card top-up from its till entry (the record's JSON text:
    // FMCRP_DTA "dd/mm/yyyy", FMCRP_PER, FMCRP_MCX, FMCRP_SLD the card's new balance): the card,
    // the tenders, its card lines and cheques, the branch. An index of -1 raises before anything
    // prints; otherwise no question, no box: false (the report closed, the reason logged) when
    // nothing was printed.
    bool ImprimeRecargaCartaoPresenteECF(const QString &json);
    // EdtRelatorioGerencial_Text of the station INI, text that is no number counting as 0; -1
    // raises " Nenhum relatório gerencial programado, favor verificar!".
    static int IndiceRelatorioGerencial(const QString &ini);

    // The summary label of a movement kind (empty for a kind without one).
    static QString RotuloMovimento(int tipo);

    // The state tables of the approximate-tax text on the coupon copies (none: no text).
    void setTabelasIBPT(TLibIBPT *tabelas) { m_ibpt = tabelas; }

    // A copy of the sale's fiscal coupon from its register rows, one managerial report per copy
    // (Adicional 2: the second without values, a gift receipt); nothing unless mPRS_CFA is "S".
    // The return shown is the one taken in the till movement (MCX_DTA, MCX_PER, MCX_COD). A
    // failure closes the report and shows "Erro ao Gerar o Cupom Fiscal Adicional: ".
    void ImprimeCupomAdicional(int MOV_COD, int Operador, int Funcionario, const QString &MOV_INC,
                               const QString &MOV_TPC, const QString &mPRS_CFA, const QDate &MCX_DTA, int MCX_PER,
                               int MCX_COD, int Adicional);
    // The payment booklet of the sales' receivables made in a till movement, or (Recibo) the
    // receipt of the instalments paid in it; the station INI's SEViasCarne_Value copies.
    void RGCarne_1(const QDate &Data, int Periodo, int Numero, bool Recibo);
    // The promissory note of the first credit sale of a till movement, payable to branch mPRS_COD.
    void RGNotaPromissoria_1(const QDate &Data, int Periodo, int Numero, int mPRS_COD);

    // What a sale hands to the linked coupon printed after it.
    struct TVinculado {
        QDate Data;
        int Periodo = 0;
        int Numero = 0;
        int Carne = 0;
        int NotaPromissoria = 0;
        Currency Valor;
        QString NumCupom;
        int MOV_COD = 0;
        int Operador = 0;
        QString MOV_TPC, MOV_INC;
        int FormaPagto = 0;
        int Funcionario = 0;
    };
    // Booklet, promissory note and coupon copy in one linked coupon of the sale's fiscal coupon,
    // its COO recorded in the sale's R04 row. Passes while the printer is busy, at most
    // PassesVinculado; then the operator is told and nothing is printed.
    void Imprime_Carne_Promissoria_Vinculado_1(EcfStation &estacao, const TVinculado &v);
    static constexpr int PassesVinculado = 10;

private:
    // The station INI set; refused when none was.
    const QString &iniEstacao() const;
    struct CupomR04;
    QStringList corpoCupom(const CupomR04 &c, int copia, int copias, bool vinculado, bool cabecalho, int Operador,
                           int Funcionario, const QString &MOV_INC, const QString &MOV_TPC, const QDate &devData,
                           int devPeriodo, int devCaixa);
    QStringList corpoRecargaCartaoPresente(const QDate &data, int periodo, int lancamento, Currency saldo);
    QStringList corpoCarne(const QList<QVariantList> &linhas, bool Recibo, int vias) const;
    QStringList corpoPromissoria(const QVariantList &nota, const QVariantList &filial, int vias) const;
    QList<QVariantList> consulta(const QString &sql, const QVariantList &params) const;
    int vias(const char *chave) const;

    void imprime(const QStringList &linhas);
    QStringList extrato(const QDate &DataBase, int Periodo, int Tipo);
    // The statement's sections, each appended to `l` in the order it prints them.
    struct Extrato;
    void extratoResumo(QStringList &l, const Extrato &e);
    void extratoEstoque(QStringList &l, const Extrato &e, const QVariantList &caixa);
    void extratoRecebimentos(QStringList &l, const Extrato &e);
    void extratoVendas(QStringList &l, const Extrato &e);
    void extratoProdutos(QStringList &l, const Extrato &e);
    void extratoCheques(QStringList &l, const Extrato &e, int fechamento);
    // The statement's sales totals by payment condition and by payment form (contract setting
    // CONTRATOS_TOTALIZACAO_PAGAMENTO); with a serial, of that printer's sales only.
    QStringList totalizacoes(FbTransaction &t, const QDate &D, int P, const QString &serie);
    bool flag(const char *campo) const;

    TPdvECF &m_ecf;
    FbDatabase &m_conexao;
    const TClientDataSet &m_propriedade;
    const TArquivoAuxiliar &m_auxiliar;
    TServicos &m_servicos;
    QString m_ini;
    QString m_arqMD5;
    QString m_executavel;
    int m_modelo = 0;
    TLibIBPT *m_ibpt = nullptr;
};
