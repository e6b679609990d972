// The Bloco X driver of the fiscal-printer mode: the monthly stock documents owed, kept in
// ESTOQUEPAF, transmitted to the state's reception service and followed up, the receipts list,
// and the warnings about what is still pending.
#pragma once

#include <core/currency.h>
#include <fiscal/paf/dm_arquivoauxiliar.h>
#include <platform/certificados/certificatestore.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>

class FbDatabase;
class TClientDataSet;
class TLog;
class TPdvBlocoX;

// What the driver needs of the program around it, given at construction.
struct BlocoXServicos {
    // Shows the product problems in the occurrences dialog, modally.
    std::function<void(const QStringList &linhas)> mostraOcorrencias;
    // Opens the Bloco X maintenance screen for the obligation date and the printer's serial.
    std::function<void(const QDate &obrigacao, const QString &serie)> abreManutencao;
    // Reports the number of pending files to the maker's cloud; its failures are ignored.
    std::function<void(int quantidade)> informaPendencias;
    // The moment the driver works at (the clock in the program).
    std::function<QDateTime()> agora;
    // The reception service's certificate folder and its trusted CA file (empty: the system's).
    CertificateStore certificados;
    QString caFile;
    QString urlProducao;
    QString urlHomologacao;
};

// One coupon item of a Z reduction, as the registers hold it, and what the spreading of its
// coupon's discount and surcharge gives it.
struct BlocoXItemReducaoZ {
    int cro = 0;
    int coo = 0;
    int item = 0;
    QString codigo; // PRO_CCP, at most 14
    QString nome; // 40
    QString unidade; // 6
    QString cest; // 7
    QString ncm; // 8
    QString totalizador; // the printer's code of the item, 7
    Currency quantidade;
    Currency preco;
    bool temCupom = true; // the coupon has its R04 row
    bool cupomCancelado = false;
    bool itemCancelado = false;
    Currency subtotal; // R04_STD
    Currency desconto; // R04_DST
    Currency acrescimo; // R04_AST

    Currency valorDesconto;
    Currency valorAcrescimo;
    Currency valorTotal;
    Currency valorCancelado;
};

// The Z-reduction side: each coupon's discount and surcharge spread over its items (in CRO, COO
// and item order), the rounding left to the largest or smallest item, and the rows of one
// totalizer grouped by product code in the order they first appear.
namespace BlocoXReducaoZ {
QList<BlocoXItemReducaoZ> Rateia(QList<BlocoXItemReducaoZ> itens);
QList<BlocoXItemReducaoZ> AgrupaPorProduto(const QList<BlocoXItemReducaoZ> &itens, const QString &totalizador);
// The receipt the service names in an "Erro 3001:" situation (the file was already received);
// empty when the text holds none.
QString ReciboErro3001(const QString &situacao);
// The warning about Z-reduction documents written and not yet transmitted (empty for none).
QString AvisoNaoTransmitidos(int quantidade, const QString &pasta);
} // namespace BlocoXReducaoZ

// TBlocoX: one per operation of the start-up check or the fiscal menu. Database and service
// failures are not caught: they reach the caller; rows already updated keep their new state. A
// transmission without a receipt and a follow-up that got no readable answer leave the row as it was.
class TBlocoX {
public:
    TBlocoX(FbDatabase &conexao, const TClientDataSet &propriedade, const TInformacaoFilial &filial,
            const TArquivoAuxiliar &auxiliar, const QString &pastaDados, BlocoXServicos servicos);
    TBlocoX(TBlocoX &&) noexcept;
    ~TBlocoX();

    // The stock cycle: the documents owed built and stored, then the December ones (at start-up)
    // or the previous month's (from the menu) transmitted and followed up, the receipts list and
    // the warning. False when the product check stopped it.
    bool VerificaEstoque(bool ChamadaMenu);
    // Asks to open the maintenance screen when transmitted December documents are not in success,
    // and reports their number to the cloud.
    void ConsultaPendencias();
    void ReprocessaArquivo(const QString &Recibo, const QString &Motivo);
    void ConsultarProcArquivoMensal(const QString &Recibo, const QString &Mes);

    // The Z-reduction documents owed since the obligation written, signed and kept in their
    // folder (they are not transmitted); each Z reduction is then marked as written in R02_STS,
    // R02_REC staying for a real receipt. A Z reduction without its grand total is listed as an
    // occurrence and stays owed.
    void VerificaReducaoZ();
    void ConsultarProcArquivoReducaoZ(const QString &Recibo, const QString &NFE, int CRO, int CRZ);
    // "Redução Z " + ddmmyyyy + ".xml" of the fiscal day.
    static QString NomeArquivoReducaoZ(const QDate &dia);
    QString PastaReducaoZ() const;

    // The warning about `pendentes` December documents without receipt (empty for none).
    static QString AvisoPendencias(int pendentes);
    // "Estoque Mensal " + mmyyyy + ".xml" of the month `mes` (yyyymm).
    static QString NomeArquivoEstoque(const QString &mes);
    QString PastaEstoque() const;
    QString PastaRecibos() const;

private:
    struct Configuracao {
        bool ativo = false;
        bool homologacao = false;
        QDate obrigacao;
        int timeout = 0;
    };
    Configuracao leConfiguracao();
    void PreencheCabecalho(TPdvBlocoX &b);
    void prepara(TPdvBlocoX &b, const Configuracao &c);
    bool ValidaProdutos();
    bool GeraArquivoEstoque(const QString &FileName, const QDate &Data);
    // False when the Z reduction cannot be reported (its reason appended to `ocorrencias`).
    bool GeraArquivoReducaoZ(const QString &NFE, int CRO, int CRZ, const QString &FileName, QString &XMLAssinado,
                             QStringList &ocorrencias);
    void registra(const QString &mes, const QString &arquivo);
    void log(const QString &texto);

    FbDatabase &m_conexao;
    const TClientDataSet &m_propriedade;
    TInformacaoFilial m_filial;
    TArquivoAuxiliar m_auxiliar;
    QString m_pastaDados;
    BlocoXServicos m_servicos;
    // "BlocoX" in the log folder: this driver's lines, from its creation.
    std::unique_ptr<TLog> m_log;
};
