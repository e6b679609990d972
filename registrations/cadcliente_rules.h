// The rules of the customer registration "Clientes": the record's columns and what an empty
// editor stores, the inscription typed, the save checks, the mandatory fields of TELA.TEL_OBG,
// the writing of the row, the list's query and filters, delete/alter refusals and blocking.
// No widgets: the screen hands in the editors' texts and shows what comes back.
#pragma once

#include <registrations/recusacadastro.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <functional>

class FbDatabase;
class FbTransaction;
class TClientDataSet;

// How an editor of the record page is tested for emptiness and how its text is stored.
enum class TipoCampoCliente { Texto, Numero, Data, Moeda, Memo, Mascara, Banco };
// What the save writes for an empty editor.
enum class VazioCliente { Nulo, Ponto, ZerosCep, Zero, Um };
// Upper case, lower case or as typed.
enum class CaixaCliente { Nenhuma, Maiuscula, Minuscula };

// One plain editor of the record page's tabs (the header fields live on the list dataset).
struct CampoCliente {
    const char *coluna;
    const char *controle;
    TipoCampoCliente tipo;
    int tamanho;            // input limit; 0 none
    CaixaCliente caixa;
    VazioCliente vazio;
    bool numeroMinimoUm;    // a number below 1 is stored as null
    const char *rotulo;
    int aba;                // 0 address, 1 personal data, 2 other information, 3 delivery, 4 references
};

// A row of the mandatory-field candidate list.
struct CampoObrigatorio {
    QString CODIGO;  // column of CLIENTE
    QString CAMPO;   // name of the editor
    QString DESC;    // what the messages call it
    bool OBRIG = false;
};

// What the inscription exit decided.
struct SaidaInscricao {
    enum class Acao {
        Nada,        // empty state or nothing typed to check
        Aceita,      // tipo/inscricao/icm/icf to set
        Recusa,      // keep the focus; mensagem may be empty; restaura: put back the key kept at F3
        Existente,   // include of a customer already registered: switch to editing it
    };
    Acao acao = Acao::Nada;
    QString tipo, inscricao, icm, icf;
    QString mensagem;
    bool restaura = false;
};

// What the save checks look at: the list row and the editors.
struct DadosGravacaoCliente {
    bool insere = false;
    QString tipo, inscricao, razao, icm, icf, ine;
    int municipio = 0;
    int pais = 1;
    QString suframa;
    QString cep;
    QString cepOriginal;   // kept at F3
    int municipioOriginal = 0;
};

// The list filters of the search page.
struct FiltroListaCliente {
    int situacao = 2;      // 0 "Liberados", 1 "Bloqueados", 2 "Todos"
    int atividade = 0;     // 0 "Ativos", 1 "Inativos", 2 "Ambos"
    int pauta = 3;         // 0 "Não informado", 1 "Varejo", 2 "Atacado", 3 "Todos"
    QString tipoGuia, guia;
    QString selecao;       // the F6 condition, already made of literals
};

// CadClienteRules: on the data module's connection and settings row. Database failures reach the
// caller (FbError, LookupSqlError); refusals come back as texts.
class CadClienteRules {
public:
    CadClienteRules(FbDatabase &conexao, const TClientDataSet &propriedades);

    // The plain editors of the tabs, in screen order.
    static const QList<CampoCliente> &Campos();
    static const CampoCliente *Campo(const QString &coluna);

    // The list query without WHERE, and the condition of F12 (" where 1=1 ..."; values quoted).
    static QString SQLLista();
    static QString CondicaoLista(const FiltroListaCliente &filtro);
    // F6: " CLI_MUN in (...)" and " MUN_EST in (...)", " CLI_GRC in (...)" joined by " and ".
    static QString CondicaoSelecao(const QString &municipios, const QString &estados, const QString &grupos);

    // The defaults of a new row (CLI_CTF from the category marked CTF_PAD = 'S').
    void NovoRegistro(TClientDataSet &ds);

    // Leaving the inscription editor. `editando`: F3 state with the key kept (tipoOriginal, infOriginal).
    SaidaInscricao SaiInscricao(const QString &digitada, bool insere, const QString &tipoOriginal,
                                const QString &infOriginal);
    // The next code of a foreign or undocumented customer, 6 digits.
    QString ProximoCodigoEX();
    // A customer with this key: its name, or empty.
    QString RazaoCliente(const QString &tipo, const QString &inscricao);

    // The checks of F8 in their order, before the mandatory fields. `foco` names the editor.
    Recusa ChecaGravacao(const DadosGravacaoCliente &d);

    // The mandatory-field candidates marked from TEL_OBG ("TFrmCadCliente").
    QList<CampoObrigatorio> CamposObrigatorios();
    static QList<CampoObrigatorio> Candidatos(bool comGuia);
    static void Marca(QList<CampoObrigatorio> &lista, const QString &telObg);
    static QString TextoTelObg(const QList<CampoObrigatorio> &lista);
    // Every TELA row of the screen takes the text; one is made when the screen has none yet.
    void GravaCamposObrigatorios(const QString &telObg);
    // PRS_BCL is not "N".
    bool ObrigatoriosLigados() const;
    // The first marked field whose editor is empty ("Favor informar o campo ..."), or none.
    // `texto(campo)` gives the editor's text, `tipo(campo)` its kind.
    static Recusa ValidaObrigatorios(const QList<CampoObrigatorio> &lista,
                                     const std::function<QString(const QString &)> &texto,
                                     const std::function<TipoCampoCliente(const QString &)> &tipo);
    static bool Vazio(TipoCampoCliente tipo, const QString &texto);

    // The record's columns (plain editors and joined names) of one customer; empty when not found.
    QMap<QString, QVariant> Carrega(const QString &tipo, const QString &inscricao);
    // The value an editor's text stores for its column.
    static QVariant ValorCampo(const CampoCliente &c, const QString &texto);
    // Writes the row: INSERT when `insere`, else UPDATE of the row keyed (tipoOriginal, infOriginal).
    // `lista` holds the list-row columns, `editores` the plain editors' texts by column.
    // A changed key (EX to CPF) moves the customer's receivables, movements, cheques, DAVs,
    // occurrences and the rest to the new key in the same transaction; a key that is taken
    // already fails and nothing moves. A new EX code another till took meanwhile gives way to the
    // next free one; answers the CLI_INF stored.
    QString Grava(bool insere, const QMap<QString, QVariant> &lista, const QMap<QString, QString> &editores,
               const QString &tipoOriginal, const QString &infOriginal, const QDateTime &agora);
    void MoveDependentes(FbTransaction &tr, const QString &tipoAntigo, const QString &infAntigo,
                         const QString &tipoNovo, const QString &infNovo);

    Recusa ChecaAltera(const QString &tipo, const QString &inscricao);
    Recusa ChecaExclui(const QString &tipo, const QString &inscricao);
    // "Bloqueio": CLI_BLM to `novo`; a refusal of the database is rolled back and thrown.
    void GravaBloqueio(const QString &tipo, const QString &inscricao, const QString &novo);

    // The last purchase drawn in the PRS_CSE colour: more than `dias` days before today (0: never).
    static bool DestacaUltimaCompra(const QDate &ultimaCompra, int dias, const QDate &hoje);

    // The code of a new authorised person: the table's highest CLA_COD plus 1.
    int ProximoCodigoAutorizado();
    static QString SQLAutorizados();

    // The loyalty card held by another customer: "Cartão já definido..." or none.
    Recusa ChecaCartao(int numero, const QString &inscricao);

    // A row of a look-up table by its key (columns as named), or empty.
    QMap<QString, QVariant> Procura(const QString &sql, const QVariantList &valores);

    // The screen's look-ups by key, each row by its column names, empty when there is none:
    // MUN_COD, MUN_NOM, MUN_EST, MUN_CEP, MUN_BNC; PAI_COD; EPT_PAT, EPT_NOM; GUI_RAZ; FUN_NOM of a
    // salesperson; TSP_RAZ; GRC_DES of an active group. A database error reaches the caller.
    QMap<QString, QVariant> Municipio(int codigo);
    QMap<QString, QVariant> Pais(int codigo);
    QMap<QString, QVariant> Pauta(int codigo);
    QMap<QString, QVariant> Guia(const QString &tipo, const QString &inscricao);
    QMap<QString, QVariant> Vendedor(int codigo);
    QMap<QString, QVariant> Transportadora(int codigo);
    QMap<QString, QVariant> GrupoAtivo(int codigo);

    // The rows of the screen's pick lists, the code first: countries, guides (type, inscription, name), active
    // salespeople, economic groups (code, description, situation).
    enum class Escolha { Paises, Guias, Vendedores };
    QList<QVariantList> LinhasEscolha(Escolha escolha);

    QString Prop(const char *campo) const;

private:
    FbDatabase &m_db;
    const TClientDataSet &m_prop;
};

// The guide typed on the record or the list filter: its type and inscription ("7" -> "EX", "007").
// A wrong check digit of 11 or 14 characters gives the validator's text in `mensagem`.
void TipoGuia(const QString &texto, QString &tipo, QString &inscricao, QString *mensagem = nullptr);
