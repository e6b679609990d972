// The RFID reader of the sale, return, consignment and stock-count screens: the file exchange
// with the reader monitor and the checks that split the tags read into valid and invalid ones.
#pragma once

#include <core/clientdataset.h>

#include <QtCore/QDate>
#include <QtCore/QString>

#include <functional>
#include <memory>

class FbDatabase;

// TLeitorRFIDRules: the rules of TFrmLeitorRFID ("Leitor RFID"), made by the dialog with the
// connection, the settings row and the caller's links. The monitor's folder is C:\MONITOR on the
// platform roots unless given. It never opens a box: the start/stop answer the message to show,
// and the lists carry each tag's reason. Database errors reach the caller.
class TLeitorRFIDRules {
public:
    // Situacao "L", "S", "E", "B", "D", "X", "Y" or "Z"; cdsEpc the movement's links (MOE_CEC,
    // MOE_SIT; BLE_CEC for a stock count), cdsBal the counted products (BLP_PRO) or, for "D",
    // the consignment rows (ETE_PRO, ETE_Q01..ETE_Q14, ETE_QTD, Q01..Q14, QTD); both may be null.
    TLeitorRFIDRules(FbDatabase &conexao, const TClientDataSet &propriedade, const QString &Situacao,
                     const TClientDataSet *cdsEpc = nullptr, const TClientDataSet *cdsBal = nullptr,
                     bool DevolucaoVenda = false, const QString &TipoInscricao = {}, const QString &Cliente = {},
                     const QString &pastaMonitor = {});
    ~TLeitorRFIDRules();

    static QString pastaMonitorPadrao();
    QString pastaMonitor() const { return m_pasta; }

    // The valid tags (EPC, LINHA, BARRAS, PRODUTO, DESCRICAO, TAMANHO, CODPRO, CODTAM, SITUACAO).
    TClientDataSet &CDSValidas() const { return *m_validas; }
    // The invalid ones, with ERRO, PERMITE and SELECAO (aggregate QTDSELECAO).
    TClientDataSet &CDSInvalidas() const { return *m_invalidas; }

    // "F2-Inicia": empties the lists and writes the start file; the message on failure, else empty.
    QString Inicia();
    // "F4-Finaliza": writes the stop file, waits up to 15 rounds of `aguarda` (one second by
    // default) for the list and reads it; the message on failure, else empty.
    QString Finaliza();
    std::function<void()> aguarda;
    // Checks one tag and appends it to one of the lists.
    void LeCodigoEPC(const QString &epc);
    // "Arquivo" of a stock count: every line of a text file.
    void LeArquivo(const QString &arquivo);
    // Toggles the selection of the current invalid tag; the refusal text when it may not be released.
    QString AlternaSelecao();
    // "F6-Libera": the manager password unless PRS_BDEV is "N"; the selected tags become valid.
    bool Libera(const std::function<bool(const QString &titulo)> &pedeSenhaGerente);

private:
    struct SaldoConsignado;
    void criaListas();
    void montaSaldoConsignado();
    bool retiraSaldo(int produto, int tamanho);
    bool temLink(const QString &epc, const QString &sit = {}) const;

    FbDatabase &m_db;
    const TClientDataSet &m_prop;
    QString m_situacao;
    const TClientDataSet *m_cdsEpc;
    const TClientDataSet *m_cdsBal;
    bool m_devolucaoVenda;
    QString m_tipoInscricao, m_cliente;
    QString m_pasta;
    std::unique_ptr<TClientDataSet> m_validas, m_invalidas;
    std::vector<SaldoConsignado> m_saldo;
};

// One movement that carried a tag, as the EPC statement lists it.
struct TExtratoEPCLinha {
    QString MOE_SIT;
    QDate MOV_DTE;
    int MOV_SEQ = 0;
    QString TIPO;
};

// TFrmConExtratoEPC's data ("Extrado EPC"): the tag's row and the movements that carry it.
struct TExtratoEPC {
    bool encontrado = false;
    QString codigo, produto, descricao, tamanho, linha, situacao, ultimaVenda, filial, cliente;
    QList<TExtratoEPCLinha> movimentos;

    // The kind text of a movement by its reason and state; empty when none applies.
    static QString Tipo(int MOV_MOT, const QString &MOV_SIT, const QString &cliente);
    // Database errors reach the caller.
    static TExtratoEPC Carrega(FbDatabase &conexao, const QString &epc);
};
