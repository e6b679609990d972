// What the consignment stock query reads: the pieces customers hold on consignment, grouped by
// customer, customer and date, customer, salesperson and guide, or shipment, with their balance
// lines, the movements per product and the movements per shipment. No widgets.
#pragma once

#include <core/currency.h>

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>

#include <functional>

class FbDatabase;
class TClientDataSet;

// The filter box of the screen, as values.
struct FiltroConsignado {
    enum Agrupamento { Cliente = 0, ClienteEmissao = 1, ClienteVendedorGuia = 2, Remessa = 3 };
    enum Situacao { EmAberto = 0, Finalizadas = 1, Vencidos = 2, Todas = 3 };
    enum Status { Ambos = 0, Liberada = 1, Pendente = 2 };

    int agrupamento = Cliente;
    int situacao = EmAberto;
    int status = Ambos;
    QString tipo, cliente; // the customer's document type and the number typed
    QDate inicio, fim; // shipment dates, each only when valid
    int produto = 0; // PRO_COD of the product typed, 0 for all
    // The framework's selection condition (F6, " and …"), appended as it comes.
    QString selecao;
};

// A statement and its bound values.
struct ConsultaConsignado {
    QString sql;
    QVariantMap params;
};

// TConEstoqueConsignadoRules: the screen TFrmConEstoqueConsignado builds its datasets here and
// runs the statements these methods return. Every typed value is a parameter. `hoje` is the
// clock the ages and the overdue rule count from. It never writes to the database.
class TConEstoqueConsignadoRules {
public:
    TConEstoqueConsignadoRules(FbDatabase &conexao, const TClientDataSet &propriedade, std::function<QDate()> hoje);

    static QStringList Agrupamentos();
    static QStringList Situacoes();
    static QStringList ListaStatus();
    // The master fields that tie a balance line to its list row in a grouping.
    static QString CamposLigacao(int agrupamento);
    // The document types of the detailed print of each grouping (77, 218, 217, 219).
    static QString TipoDocumento(int agrupamento);

    QDate Hoje() const { return m_hoje(); }
    // Pieces dated before this are overdue: today less PRS_PARC days with PRS_TBRM "D", else the
    // first day of the month.
    QDate Corte() const;
    // Whether a piece (or a list row's oldest open piece) is drawn red, and the warning of the
    // rule; an empty text when the settings mark nothing.
    bool Atrasado(const QDate &data) const;
    QString AvisoAtraso() const;
    // Whether any row shown has a late date in that field.
    bool AlgumAtrasado(const TClientDataSet &ds, const QString &campoData) const;
    // False while the release flag of the items is not in the database: the status filter and
    // column stay empty.
    bool TemStatus() const { return m_temStatus; }

    // The datasets' fields, titles and formats (closed datasets).
    void DefineLista(TClientDataSet &lista) const;
    void DefineSaldos(TClientDataSet &saldos) const;
    void DefineMovimentos(TClientDataSet &movimentos) const;
    void DefineMovimentosRemessa(TClientDataSet &remessa) const;

    // The list; `vazia` gives the same statement matching no row (the filter box being edited).
    ConsultaConsignado Lista(const FiltroConsignado &filtro, bool vazia = false) const;
    // Every balance line of the listed rows, in one statement.
    ConsultaConsignado Saldos(const FiltroConsignado &filtro) const;
    // The tabs of the current list row (its fields read from `linha`).
    ConsultaConsignado Movimentos(const FiltroConsignado &filtro, const TClientDataSet &linha) const;
    ConsultaConsignado MovimentosRemessa(const FiltroConsignado &filtro, const TClientDataSet &linha) const;

    // Runs a statement into a defined dataset (opened afresh; the dataset keeps no provider).
    void Carrega(TClientDataSet &destino, const ConsultaConsignado &consulta) const;
    // The balance lines loaded and tied to the list's current row.
    void CarregaSaldos(TClientDataSet &saldos, TClientDataSet &lista, const FiltroConsignado &filtro) const;

    // "% acerto", "% devolução", "% saldo" of the list's totals (",0.00"); empty while the
    // totals involved have no value.
    struct Percentuais {
        QString acerto, devolucao, saldo;
    };
    static Percentuais PercentuaisTotais(const TClientDataSet &lista);
    // The size panel of a balance line: "P: 2   M: 1" over the labels of its grid.
    static QString TamanhosSaldo(const TClientDataSet &saldos);
    // The size panel of the shipment tab's current row: the labels, then "(+) Remessa",
    // "(-) Devolução", "(-) Venda" and "(=) Saldo" per size and in total, tab-separated lines.
    static QString GradeRemessa(const TClientDataSet &remessa);
    // part / whole × 100 at four decimals; 0 for no whole.
    static Currency Percentual(const Currency &parte, const Currency &total);

    // The type a typed number is read as: "CPF", "CNPJ", "RUC", else "EX".
    static QString TipoInscricao(const QString &numero);
    // The customer's name, empty when there is no such customer.
    QString NomeCliente(const QString &tipo, const QString &inscricao) const;
    // The product with that code (PRO_CCP): its key and name; key 0 when not found.
    struct Produto {
        int codigo = 0;
        QString nome;
    };
    Produto ProdutoPorCodigo(const QString &codigo) const;

private:
    QString condicoes(const FiltroConsignado &f, QVariantMap &params, bool saldos) const;
    QString condicaoLinha(const FiltroConsignado &f, const TClientDataSet &linha, QVariantMap &params,
                          bool vendedorGuia) const;

    FbDatabase &m_conexao;
    const TClientDataSet &m_propriedade;
    std::function<QDate()> m_hoje;
    bool m_temStatus = false;
};
