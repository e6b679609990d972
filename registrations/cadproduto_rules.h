// The rules of the product registration "Produtos": how the screen adapts to the shop's
// settings, the search statement with its price-list columns and filters, the defaults of a new
// product and the state of the controls.
#pragma once

#include <core/currency.h>
#include <registrations/cadclassificacao_rules.h>

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>

#include <memory>

class FbDatabase;
class Propriedades;
class TClientDataSet;
class TSQLQuery;

// What the product screen reaches of the program. The cloud question is asked of the maker's
// cloud service; the menu item is the main frame's.
class ServicosCadProduto {
public:
    virtual ~ServicosCadProduto() = default;
    // The cloud's answer whether the installation's contract uses the JSON data pouch ("S" when
    // it does). A failure throws; the screen counts it as "N".
    virtual QString UtilizaMaloteJson() = 0;
    // Whether the main frame shows its product menu item "MenCadProduto".
    virtual bool MenuProdutoVisivel() const = 0;
    // A connection to the head-office database for the picture viewer, or none when the station
    // works without one or it cannot be reached.
    virtual std::unique_ptr<FbDatabase> ConectaMatriz() = 0;
    // Opens a file with the desktop's program for its kind (a picture made bigger).
    virtual void AbreArquivo(const QString &caminho) = 0;
    // The count of due tasks the task agenda hands to the main frame as it closes; nothing
    // happens where no main frame is open.
    virtual void MostraTarefasPrincipal(int qtd) = 0;
};

// The settings the product screen reads from the settings row.
struct ConfigProduto {
    QString tcp, off, tpta, ppdt, tppl, upv, upa, dma, lupa, munEst, ecp, tpp;
    int dcs = 0, dmd = 0, dco = 0, cdq = 0;
    int cde = 2;   // decimals of a price derived from the cost
    QString apiw, ips;   // the back-office API switch and the head office's host
    int apip = 0;        // its API port
    Currency mkp;
    bool exibePrecoCusto = false;
    // The taxed ICMS rates the station's fiscal printer has programmed, in its order; empty on a
    // station that sells without one.
    QList<Currency> aliquotasImpressora;

    static ConfigProduto Le(const Propriedades &prop, bool exibePrecoCusto);
    bool codigoProprio() const { return tcp != QLatin1String("C"); }
    bool codigoModelo() const { return tcp == QLatin1String("C"); }
    bool lojaIsolada() const { return off == QLatin1String("S"); }
    bool lojaConectada() const { return off == QLatin1String("N"); }
    bool precosPorPauta() const { return tpta == QLatin1String("M"); }
};

// One active price list shown as two columns of the search grid.
struct ColunaPauta {
    int pauta = 0;
    QString campoNormal;     // PRV_P001
    QString campoPromocao;   // PRP_P001
    QString rotuloNormal;    // "Varejo normal"
    QString rotuloPromocao;  // "Varejo promoção"
};

// What the screen shows after its creation, from the settings and the answers of the program.
struct LayoutProduto {
    bool tabGeral = true;
    bool tabOutras = true;
    bool tabPauta = false;        // the read-only price lists of a connected store
    bool tabPautaOff = false;     // cost and editable price lists of a standalone store
    bool tabFoto = false;
    bool abasPlanas = false;      // record tabs drawn as flat buttons, header 56 pixels high
    bool pnlPreco = false;
    bool pnlVarejoAtacado = false;
    bool varejoMarcado = false;
    bool atacadoMarcado = false;
    int alturaPrecoTamanho = -1;  // the per-size price box of the record: 1 collapsed, 40 without promotions
    bool grbPrecoTamanho = false; // the per-size box of the price-list page
    bool colunasPrecoOcultas = false;
    int alturaGrpPreco = -1;      // the per-size price box of the search page: 1 collapsed
    bool pnlBotao = true;
    QString captionF7 = QStringLiteral("F7-Estoque filiais");
    bool varejoHabilitado = true;
    bool atacadoHabilitado = true;
    bool promocaoVisivel = true;
    bool markupVisivel = true;
    bool custoVisivel = true;
    int tamanhoModelo = 10;
    QString mascaraModelo;
    bool modeloHabilitado = true;
    int tamanhoCodigo = 0;
    QString mascaraQuantidade;
};

// The search page's choices.
struct FiltroProduto {
    SituacaoLista situacao = SituacaoLista::Ativos;
    bool inativosComSaldo = false;   // "Visualizar inativos com saldo em estoque", with "Ativos" only
    bool somenteComSaldo = false;    // "Visualizar somente produtos com saldo em estoque"
    QString colecao, marca, grupo;   // the codes typed in the filter boxes
    QString parametro;               // the screen's parameter
};

// The WHERE part of the search and its bound values.
struct ConsultaProduto {
    QString where;
    QVariantMap params;
    bool parametroRecusado = false;  // the parameter was not a filter: the list is empty
};

// The enabled and visible state of the screen's controls for the dataset's state (after the
// framework's buttons).
struct EstadosProduto {
    bool codigoVisivel = true;
    bool modeloVisivel = false;
    bool modeloHabilitado = false;
    bool geralHabilitado = false;
    bool cabecalhoHabilitado = false;
    bool coresVisivel = false;
    bool f7 = false, f6 = false, f11 = false;
    bool precosHabilitados = false;
    bool observacaoSomenteLeitura = true;
};

// CadProdutoRules: the product screen's rules over the station's connection and its settings.
// Outside text reaches the statements only as bound values. It never shows a box.
class CadProdutoRules {
public:
    CadProdutoRules(FbDatabase &conexao, const ConfigProduto &config, ServicosCadProduto &servicos);
    ~CadProdutoRules();

    const ConfigProduto &Config() const { return m_config; }

    // The cloud question of a connected store whose prices are not kept per price list:
    // true when the contract or the station (`local`) uses the JSON pouch; a failure is "N".
    bool UtilizaMaloteJson(bool local);
    LayoutProduto CalculaLayout(bool maloteJson) const;

    // Active price lists valid after today, in code order.
    QList<ColunaPauta> Pautas();
    // The search select without its WHERE part, with two columns per price list.
    static QString SQLEntrada(const QList<ColunaPauta> &pautas);
    static ConsultaProduto MontaWhere(const FiltroProduto &filtro);
    // The columns of the search grid in their order, with their titles; price columns last.
    static QList<QPair<QString, QString>> ColunasGrid(const QList<ColunaPauta> &pautas);
    // Columns the record apply never writes.
    static QStringList CamposNaoGravados();

    // Field names of TEL_CIN of the first TELA row of the screen.
    QStringList CamposOcultos();
    // Whether quantities are shown: the station's choice in "ZeltoPdvLocal" when the installation
    // takes it per station, otherwise yes.
    static bool MostraQuantidade(bool porEstacao, const QString &arquivoIni);
    // ",0." followed by PRS_CDQ zeros, at most 8.
    static QString MascaraQuantidade(int decimais);

    // "Novo": the defaults of a new product; the code proposed in own-code mode and the model
    // code in model-code mode with numeric codes. Throws LookupSqlError.
    void NovoProduto(TClientDataSet &ds);
    // The ICMS rate of the shop's state, 17.00 when it is 0 or missing; on a station with a fiscal
    // printer a rate the printer lacks gives way to the printer's first taxed rate, so a new
    // product sells on it.
    Currency AliquotaEstado();
    // The product's code and colour may change: own-code mode and no online-store stock row.
    bool CodigoAlteravel(int produto);

    EstadosProduto CalculaEstados(int estado, bool temRegistros, bool direitoEstoqueCentral, bool direitoCondicao,
                                  bool direitoBarra) const;

private:
    QString proximoCodigoTexto(bool modelo);
    FbDatabase &m_conexao;
    ConfigProduto m_config;
    ServicosCadProduto &m_servicos;
    std::unique_ptr<TSQLQuery> m_qry;
};
