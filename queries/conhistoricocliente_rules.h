// What the customer history screen shows: the history rows of a customer's financial-category
// group, read from this shop's database or from the head office's, and the plain texts built from
// them (history, last purchases, pre-sales, summary, occurrences).
#pragma once

#include <core/currency.h>
#include <core/result.h>
#include <registrations/fotoproduto.h>

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <memory>

class FbDatabase;
class TClientDataSet;
class TValidaCliente;
struct TFilialClass;

enum class CorLinha { Preto, Vermelho, Verde, Marinho };

// One line of a history text with the style it is written in.
struct LinhaHistorico {
    QString texto;
    bool negrito = false;
    bool italico = false;
    CorLinha cor = CorLinha::Preto;
};
using TextoHistorico = QList<LinhaHistorico>;

// Appends lines in the current style, as the texts are written into the rich-text boxes.
class EscritorHistorico {
public:
    bool negrito = false;
    bool italico = false;
    CorLinha cor = CorLinha::Preto;

    void linha(const QString &texto) { m_linhas.append({texto, negrito, italico, cor}); }
    void estilo(bool n, bool i, CorLinha c = CorLinha::Preto) { negrito = n; italico = i; cor = c; }
    void normal() { estilo(false, false); }
    void insere(int posicao, const QString &texto) { m_linhas.insert(posicao, {texto, negrito, italico, cor}); }
    void acrescenta(const TextoHistorico &outro) { m_linhas += outro; }
    int tamanho() const { return int(m_linhas.size()); }
    const TextoHistorico &texto() const { return m_linhas; }

private:
    TextoHistorico m_linhas;
};

// One history row (section number in `historico`), as the sources fill it.
struct RegistroHistorico {
    int historico = 0;
    int colCod = 0;
    QString colTip, colInf; // section 1: the group member's own document
    QString colRaz, colEma;
    QDate chqDte, chqDtv;
    int chqBco = 0, chqAge = 0, chqNro = 0, chqFil = 0;
    QString chqCta, chqSts, status, chqEin;
    Currency chqVlr, limite, totalCompra, totalDevolucao;
    QDate primeiraCompra, ultimaCompra;
    QString obs;
    double qtdCompra = 0, qtdDevolucao = 0;
    QString colDdd, colFon, colDdc, colCel;
    QString chqEno, chqEdd, chqEfo, chqEie, chqEti;
    int fpaCod = 0;
    QString fpaNom;
};

// The settings the history reads, taken once from the settings row.
struct ConfigHistorico {
    int filial = 0;                     // PRS_COD
    QString off, lvd, mecof, apiw, clc; // PRS_OFF, PRS_LVD, PRS_MECOF, PRS_APIW, PRS_CLC
    QString hcuc;                       // PRS_HCUC: purchases of every branch
    QString mascaraProduto;
    QString filApe;
    ParametroRetaguarda retaguarda; // the back-office server (PRS_IPS, PRS_APIP)

    static ConfigHistorico Le(const TClientDataSet &propriedade);
};

// The inscriptions grouped under one financial category with the selected one, and the group's
// holder (the selected customer itself when it stands alone).
struct GrupoCategoria {
    struct Inscricao {
        QString tipo, inscricao;
    };
    QList<Inscricao> membros; // the selected one first
    QString paiTipo, paiInscricao;

    // "where ((tipo = 'T' and inf = 'I') or (...))" over the given columns; values quoted.
    QString where(const QString &campoInformacao, const QString &campoTipo) const;
};

// One row of a query or of the back office's reply, by column name.
using LinhaDados = QVariantMap;

// What the back office answers for a customer: its history rows and the rows the other texts read.
struct RespostaRetaguarda {
    QList<LinhaDados> historico, historicoCliente, ocorrencias, resumo, ultimasCompras;
};

// The back office's customer history: the login, then GET "/dideduvu/colaborador/h" with the
// branch, the inscription and the period condition ("dtf"). Failures throw PdvError with the
// system's text; a status other than 200 with the reply's content.
RespostaRetaguarda BuscaHistoricoRetaguarda(ParametroRetaguarda parametros, int filial, const QString &inscricao,
                                            const QString &dataFaturamento);

// Where the history rows come from.
enum class FonteHistorico { Local, Matriz };

// The period of the purchase lists: the condition on MOV_DTF and its length in days (0 without).
struct PeriodoCompras {
    QString condicao;
    int dias = 0;
    QDate inicio; // the start shown in the title; invalid without a condition
};

class TConHistoricoClienteRules {
public:
    using ConectaMatrizFn = std::function<std::unique_ptr<FbDatabase>()>;

    TConHistoricoClienteRules(FbDatabase &conexao, ConfigHistorico config, ConectaMatrizFn conectaMatriz);
    ~TConHistoricoClienteRules();

    const ConfigHistorico &config() const { return m_config; }

    // "CNPJ" for 14 digits with valid check digits, "CPF" for 11, "RUC" for a valid RUC, else "EX".
    static QString TipoDocumento(const QString &digitos);
    // False when the block's key is listed in PRS_CIHC (a fresh read at every call).
    bool ExibeItemHistorico(const QString &codigo) const;
    bool ClienteExiste(const QString &tipo, const QString &inscricao) const;
    GrupoCategoria Grupo(const QString &tipo, const QString &inscricao) const;
    // The period by the item of the period box (0 "1 mês" ... 7 "Todos meses", -1 none) or the date.
    static PeriodoCompras Periodo(int item, const QDate &aPartir, const QDate &hoje);
    // True when a row starts a new purchase: at the head office only the number counts.
    bool NovaCompra(int codigo1, int codigo2, int periodo1, int periodo2, const QDate &data1,
                    const QDate &data2) const;

    // The history rows of the local sections; database errors are thrown.
    QList<RegistroHistorico> CarregaLocal(const QString &tipo, const QString &inscricao) const;
    // The customer code of the head-office history, 0 before one was built.
    int ColCod() const { return m_colCod; }

    // The history text of one source; a source that cannot be read gives its message text.
    // With PRS_APIW "S" the head office's history comes from the back office, asked for the period's
    // purchases; when the back office fails the answer is its text, to be shown as an error.
    Result<TextoHistorico> Historico(FonteHistorico fonte, const QString &tipo, const QString &inscricao,
                                     const QDate &hoje, const PeriodoCompras &periodo = {});
    // The history text of the given rows (totals, status, identification, limits, sections).
    TextoHistorico MontaTexto(const QList<RegistroHistorico> &linhas, FonteHistorico fonte, const QString &tipo,
                              const QString &inscricao, FbDatabase &conexaoHistorico, const QDate &hoje) const;
    // The shared financial-category block of the local database.
    TextoHistorico PosicaoCategoriaCompartilhada(const QString &tipo, const QString &inscricao) const;
    // The credit position the head office answers, with what this shop booked since the last load.
    TextoHistorico PosicaoFinanceiraOnline(const QString &tipo, const QString &inscricao) const;
    // The on-line history: status, identification, credit position and occurrences.
    TextoHistorico HistoricoOnline(const QString &tipo, const QString &inscricao) const;
    TextoHistorico UltimasCompras(const QString &inscricao, const PeriodoCompras &periodo, const QDate &hoje);
    TextoHistorico PreVenda(const QString &inscricao) const;
    TextoHistorico Resumo() const;
    TextoHistorico Ocorrencias(const QString &tipo, const QString &inscricao) const;

    // The customer validator's block list (blocks, overdue and limit rules, blocking occurrences),
    // asked as the history asks it: no purchase value, municipality notices on, per branch.
    bool Bloqueado(const QString &tipo, const QString &inscricao) const;
    // A fresh validator, as every new query has its own.
    void NovaValidacao();

private:
    QList<RegistroHistorico> carregaMatriz(FbDatabase &matriz, const QString &tipo, const QString &inscricao);
    void advertenciasLocais(QList<RegistroHistorico> &linhas, const QString &tipo, const QString &inscricao) const;
    void linhasCompras(EscritorHistorico &w, const QList<LinhaDados> &linhas, const PeriodoCompras &periodo,
                       const QDate &hoje) const;
    QList<RegistroHistorico> daRetaguarda() const;
    // The history text's steps, in the order MontaTexto writes them.
    struct Totais {
        Currency chqEmitidos, chqAberto, chqBaixa, chqDevolvidos, crdEmitido, crdPago, vencido, aVencer, creditos;
    };
    static Totais totais(const QList<RegistroHistorico> &linhas, const QDate &hoje);
    void linhaSituacao(EscritorHistorico &w, const QString &tipo, const QString &inscricao, const Totais &t) const;
    void blocoClientes(EscritorHistorico &w, const QList<RegistroHistorico> &linhas, const Totais &t,
                       FonteHistorico fonte, const QString &tipo, const QString &inscricao,
                       FbDatabase &conexaoHistorico) const;
    void identificacaoCliente(EscritorHistorico &w, const RegistroHistorico &r, bool primeiro, FonteHistorico fonte,
                              const QString &tipo, const QString &inscricao, FbDatabase &conexaoHistorico) const;
    // The limits and the purchase summary, after the group's last customer.
    void posicaoCliente(EscritorHistorico &w, const RegistroHistorico &r, const Totais &t, Currency limite,
                        Currency disponivel, FonteHistorico fonte, const QString &tipo, const QString &inscricao) const;
    void secoes(EscritorHistorico &w, const QList<RegistroHistorico> &linhas, const Totais &t, FonteHistorico fonte,
                const QDate &hoje) const;
    void secaoCheques(EscritorHistorico &w, const QList<const RegistroHistorico *> &s, FonteHistorico fonte) const;
    void secaoCrediario(EscritorHistorico &w, const QList<const RegistroHistorico *> &s, const Totais &t,
                        const QDate &hoje) const;
    static void secaoAdvertencias(EscritorHistorico &w, const QList<const RegistroHistorico *> &s);
    static void secaoColecoes(EscritorHistorico &w, const QList<const RegistroHistorico *> &s);
    void secaoConsignado(EscritorHistorico &w, const QList<const RegistroHistorico *> &s) const;
    void secaoChequesTerceiros(EscritorHistorico &w, const QList<const RegistroHistorico *> &s) const;
    // The customers' open amounts booked here since the last load from the head office.
    QList<LinhaDados> posicaoLocal(const QString &where) const;
    TextoHistorico textoResumo(const QList<LinhaDados> &linhas) const;
    QString apelidoFilial(int filial) const;
    // The per-branch lists of the credit position.
    static void TituloFiliais(EscritorHistorico &w, const QString &titulo);
    static void LinhaFilial(EscritorHistorico &w, const QString &rotulo, Currency valor);
    static void TotalGeralFiliais(EscritorHistorico &w, Currency valor);
    // The head office's branches (kind 1 receivables, 2 cheques, 3 consignment) with this branch's
    // line, its local amount added, in code order; `comEstaFilial` lists that line even at 0.
    void ListaFiliais(EscritorHistorico &w, const QList<TFilialClass> &filiais, int tipo, Currency local,
                      bool comEstaFilial, const QString &apelido) const;

    FbDatabase &m_conexao;
    ConfigHistorico m_config;
    ConectaMatrizFn m_conectaMatriz;
    int m_colCod = 0;
    std::unique_ptr<TValidaCliente> m_valida;
    // The back office's last reply, read by the other texts while the customer stays the same.
    RespostaRetaguarda m_retaguarda;
};

// The three datasets the screen's document template is designed on, created empty with their
// labels; CDSImpressao starts its punctuality counts at 0 and keeps TOTAL and SALDO from the open
// amounts and the limit.
void CriaDadosImpressaoHistorico(TClientDataSet &impressao, TClientDataSet &itens, TClientDataSet &pedidos);

// The customer lines that head each page of "Última Compra": (line, column, text) from the
// customer's record and town.
struct CampoCabecalho {
    int linha = 0;
    int coluna = 0;
    QString texto;
};
QList<CampoCabecalho> CabecalhoUltimaCompra(FbDatabase &conexao, const QString &tipo, const QString &inscricao);

// Helpers of the fixed-width texts.
namespace HistoricoTexto {
QString separador();
// Followed by blanks and cut to n.
QString pad(const QString &texto, int n);
// Blanks in front up to n; never cut.
QString direita(const QString &texto, int n);
// FormatarMoeda of the picture, padded in front to the picture's width.
QString moeda(const QString &mascara, Currency valor);
QString data(const QDate &data);
QString dataCurta(const QDate &data);
} // namespace HistoricoTexto
