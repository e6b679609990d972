// The Bloco X driver of the fiscal-printer mode: the monthly stock documents owed, kept in
// ESTOQUEPAF, transmitted to the state's reception service and followed up, the receipts list,
// and the warnings about what is still pending.
#pragma once

#include <fiscal/dm_arquivoauxiliar.h>
#include <platform/certificados/certificatestore.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

class FbDatabase;
class TClientDataSet;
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

// TBlocoX: one per operation of the start-up check or the fiscal menu. Database and service
// failures are not caught: they reach the caller; rows already updated keep their new state. A
// transmission without a receipt and a follow-up that got no readable answer leave the row as it was.
class TBlocoX {
public:
    TBlocoX(FbDatabase &conexao, const TClientDataSet &propriedade, const TInformacaoFilial &filial,
            const TArquivoAuxiliar &auxiliar, const QString &pastaDados, BlocoXServicos servicos);

    // The stock cycle: the documents owed built and stored, then the December ones (at start-up)
    // or the previous month's (from the menu) transmitted and followed up, the receipts list and
    // the warning. False when the product check stopped it.
    bool VerificaEstoque(bool ChamadaMenu);
    // Asks to open the maintenance screen when transmitted December documents are not in success,
    // and reports their number to the cloud.
    void ConsultaPendencias();
    void ReprocessaArquivo(const QString &Recibo, const QString &Motivo);
    void ConsultarProcArquivoMensal(const QString &Recibo, const QString &Mes);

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
    void registra(const QString &mes, const QString &arquivo);
    void log(const QString &texto);

    FbDatabase &m_conexao;
    const TClientDataSet &m_propriedade;
    TInformacaoFilial m_filial;
    TArquivoAuxiliar m_auxiliar;
    QString m_pastaDados;
    BlocoXServicos m_servicos;
};
