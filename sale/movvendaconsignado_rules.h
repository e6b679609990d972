// The settlement of a customer's consignment: the balance rows the customer still holds, which of
// them the customer keeps (whole shipments, rows, sizes or pieces counted by code, barcode, unique
// piece or RFID tag, oldest shipment first), and the totals. It writes nothing to the database.
#pragma once

#include <core/clientdataset.h>

#include <QtCore/QString>
#include <QtCore/QVector>

#include <array>
#include <functional>
#include <memory>

class FbDatabase;
class QObject;
class TSistema;

// TMovVendaConsignadoRules: the lists of TFrmMovVendaConsignado. CDSCadastro holds one row per
// balance row (ESTOQUETERCEIROS with its product, grid, shipment and seller; SELECAO, Q01..Q14,
// QTD and VLR are what is settled), CDSRemessa one row per shipment in shipment grouping, CDSEpc
// and CDSUnico the tags and unique pieces counted. Refusals are shown through the message service
// and the product warning; the answer says whether the operation went through.
class TMovVendaConsignadoRules {
public:
    enum class Agrupamento { Remessa, Produto };
    enum class Status { Ambos, Liberada, Pendente };
    // How a piece is searched in the list: by product number (ETE_PRO) or product code (PRO_CCP).
    enum class Busca { Numero, Codigo };
    enum class Leitura { Vazia, Contada, AbreInclusao, Recusada };

    struct Peca {
        Busca busca = Busca::Numero;
        QString valor; // product number or code
        int tamanho = 0; // size position, 0 when none was read
        QString tipoCodigo; // CBA_TIP as the count takes it ("U" a unique piece)
        QString barras; // the barcode read
        QString epc; // the tag read
    };

    // The pieces still open of one product code of the list, for the F2 dialog.
    struct Disponivel {
        bool achou = false;
        bool semGrade = false;
        std::array<QString, 14> rotulos;
        std::array<int, 14> saldo{};
        int total = 0;
    };

    // `sistema`: where the product warning finds its sound.
    TMovVendaConsignadoRules(FbDatabase &conexao, const TClientDataSet &propriedade, const TSistema &sistema);
    ~TMovVendaConsignadoRules();

    TClientDataSet &CDSCadastro() { return *m_itens; }
    TClientDataSet &CDSRemessa() { return *m_remessas; }
    TClientDataSet &CDSEpc() { return *m_epc; }
    TClientDataSet &CDSUnico() { return *m_unico; }

    Agrupamento agrupamento = Agrupamento::Remessa;
    Status status = Status::Ambos;
    // The system beep (24 before a warning, 5000 before the balance question) and the Right-arrow
    // key-down posted before the warning window; the screen plays them, tests record them.
    std::function<void(int)> beep;
    std::function<void()> setaDireita;
    // The red warning window of the F2 entry: true for "Continuar a Contagem do Consignado".
    std::function<bool(const QString &)> aviso;
    // The screen the unique-piece check is asked for (its name selects the check's rules).
    const QObject *tela = nullptr;

    // The customer's name (CLI_RAZ), empty when the customer is not registered.
    QString NomeCliente(const QString &tipo, const QString &documento) const;
    // The document kind a typed document passes as: "CNPJ", "CPF", "RUC" or empty.
    static QString TipoDocumento(const QString &documento);

    // F12: the customer's rows with pieces, of the listed shipments ("1,2,3") and release status.
    // False (with its message) when the shipment filter is not a list of numbers.
    bool Consulta(const QString &tipo, const QString &documento, const QString &remessas);
    // Empties every list and forgets the remembered shipment and price list.
    void Limpa();

    // Clicks on "S": of the current shipment of CDSRemessa, of the current item row; the titles'
    // select-all of both grids (the item grid's title shows "D" while all are selected).
    bool SelecionaRemessa();
    bool SelecionaItem();
    void SelecionaTodasRemessas();
    bool SelecionaTodosItens();
    bool TodosItens() const { return m_todosItens; }

    // F3 on the current row, the exits of its edits, "Grava" and "Cancela".
    void Parcial();
    bool TamanhoHabilitado(int tamanho) const;
    bool QtdHabilitada() const;
    void SaiTamanho();
    void SaiQtd();
    bool GravaItem();
    void CancelaItem();
    bool EmEdicao() const;

    // F2 with a product code of the list: what is open per size, then the distribution of the
    // requested pieces (sizes 1..14, or `total` for a product without grid) oldest shipment first.
    Disponivel DisponivelCodigo(const QString &codigo) const;
    void Distribui(const QString &codigo, const std::array<int, 14> &tamanhos, int total);
    // F2 with a barcode or shop code: the piece the code stands for; false after "Código de barras
    // inválido!".
    bool InterpretaCodigo(const QString &codigo, Peca &peca) const;
    // The warnings before counting a piece of the F2 entry; false when the operator stops.
    bool ConfereAntesDeContar(const Peca &peca);
    // Counts one piece, oldest shipment first; false when it was refused or nothing was open
    // (after the balance question).
    bool ContaPeca(const Peca &peca);

    // Enter in the barcode field; mCodCCP is set when the text is a product code of the list.
    Leitura LeCodigo(const QString &texto);
    // The readings of the RFID reader (EPC, CODPRO, CODTAM), in its order.
    void LeRfid(TClientDataSet &leitura);
    QString CodCCP() const { return m_codCCP; }

    Currency QtdeDisponivel() const { return m_qtde; }
    Currency VlrDisponivel() const { return m_vlr; }
    Currency QtdeAcertada() const { return m_qtdeAcertada; }
    Currency VlrAcertado() const { return m_vlrAcertado; }
    void AtualizaTotais();

private:
    QString prop(const char *campo) const;
    int propInt(const char *campo) const;
    void criaListas();
    void montaRemessas();
    Currency descontoCabecalho(int remessa) const;
    bool regras(int remessa, const QString &pauta, bool daRemessa);
    void esqueceSeVazio(TClientDataSet &lista);
    void marcaItensRemessa(int remessa, bool marca);
    void marcaLinha(bool marca, bool valorRemessa);
    void poeValor();
    void ordena(bool ordenar);
    QString m_indice;
    bool casa(const Peca &peca) const;
    bool pecaDaRemessa(const QString &barras) const;
    void perguntaSaldo(const Peca &peca);
    bool avisa(const QString &texto);

    FbDatabase &m_conexao;
    const TClientDataSet &m_propriedade;
    const TSistema &m_sistema;
    bool m_temStatus = false;
    std::unique_ptr<TClientDataSet> m_itens, m_remessas, m_epc, m_unico;
    QString m_pauta;
    int m_remessa = 0;
    std::array<int, 14> m_qtdeSalva{};
    Currency m_qtdSalva;
    bool m_salvo = false;
    QString m_codCCP;
    bool m_selecionarTudo = false;
    bool m_todosItens = false;
    Currency m_qtde, m_vlr, m_qtdeAcertada, m_vlrAcertado;
};
