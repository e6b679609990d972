/*
 * Turns the codes chosen for each kind of registration into SQL conditions and a printed header.
 * The catalogue creates one parameter per kind found in its table; the screen then names a column
 * through SetCampoSelecao, and Seleciona stores the codes and builds that parameter's condition.
 * FinalizaSelecao joins the conditions and headers of the parameters in creation order and updates
 * the button. Second-level codes must be given through SelecionaSub before Seleciona, because the
 * condition is built there and is not refreshed afterwards.
 */
#include "selecao.h"

#include <core/sqlliteral.h>
#include <framework/selecao_catalogo.h>

namespace {

// The code that stands for "not defined": when chosen, the conditions also accept a null column.
const QString kNaoDefinido = QStringLiteral("-99");

} // namespace

// --- TFiltroParametro ---

TFiltroParametro::TFiltroParametro(TFiltroPadrao *owner)
    : ParametroCadastro(std::make_shared<TParametroCadastro>()), m_filtro(owner)
{
    ClearRetornos();
}

TFiltroParametro::TFiltroParametro(TFiltroPadrao *owner, const TCamposPar &c) : TFiltroParametro(owner)
{
    m_campoRetorno = c.CampoRetorno;
    m_campoDescRetorno = c.CampoDescRetorno;
    m_nomeComponente = c.Componente;
    m_campoIntegracao = c.CampoIntegracao;
    m_campoRetornoSub = c.CampoRetornoSub;
    // Without a field of its own this falls back to the ordinary second-level field; the print
    // code below falls back to CampoRetorno in the same way.
    m_campoRetornoSubCCP = c.CampoRetornoSubCCP.isEmpty() ? c.CampoRetornoSub : c.CampoRetornoSubCCP;
    m_campoDescRetornoSub = c.CampoDescRetornoSub;
    CampoPadraoCodImpressao = c.CampoRetornoCodImpressao.isEmpty() ? c.CampoRetorno : c.CampoRetornoCodImpressao;
    SQL = c.SQL;
    SQLSub = c.SQLSub;
    SQLJoin = c.SQLJoin;
    Where = c.Where;
    GroupBy = c.GroupBy;
    NomeTabela = c.NomeTabela;
    SQLNaoDefinido = c.SQlNaoDefinido;
    SQLNaoDefinidoSub = c.SQlNaoDefinidoSub;
    WhereAdicionalAtivo = c.WhereAdicionalAtivo;
    WhereAdicionalInativo = c.WhereAdicionalInativo;
    WhereAdicionalSubAtivo = c.WhereAdicionalSubAtivo;
    WhereAdicionalSubInativo = c.WhereAdicionalSubInativo;
    TituloTab = c.TituloTab;
    FiltroTela = c.FiltroTela;
    m_tipoConsulta = c.TipoConsulta;
    RetornoString = c.RetornoString;
    NomeTelaCadastro = c.NomeTelaCadastro;
    // A null pointer in the record keeps the object made by the delegated constructor. Otherwise
    // the object is shared with the record, not copied.
    if (c.ParametroCadastro)
        ParametroCadastro = c.ParametroCadastro;
    Condicao = c.Condicao;
}

TFiltroParametro::~TFiltroParametro() = default;

void TFiltroParametro::SetCampoSelecao(const QString &campo)
{
    m_campoSelecao = campo;
    m_ativaTab = !campo.isEmpty();
}

// Takes this parameter's condition out of the combined text before clearing it, since
// Retornos.Selecao is the text searched for. The column set by SetCampoSelecao stays, so the page
// remains active and can be filled again.
void TFiltroParametro::ClearRetornos()
{
    if (m_filtro && !Retornos.Selecao.isEmpty()) {
        const int at = m_filtro->fSelecaoGeral.indexOf(Retornos.Selecao, 0, Qt::CaseSensitive);
        if (at >= 0)
            m_filtro->fSelecaoGeral.remove(at, Retornos.Selecao.size());
    }
    Retornos.Codigo.clear();
    Retornos.Descricao.clear();
    Retornos.Selecao.clear();
    Retornos.Impressao.clear();
    Retornos.CodigoNaoSelecionado.clear();
    Retornos.SelecaoWhere.clear();
    Retornos.QtdSelecionada = 0;
    SelecaoTodos = stNao;
    ListaSub.clear();
    ListaSubImpressao.clear();
    if (m_filtro && m_filtro->Owner())
        m_filtro->SetNegritoTextoBotao();
}

// With RetornoString off, "12", " 007" and "x" give "12,7": blanks and leading zeros go, and what
// is not a whole number is dropped. The result can therefore be empty although codes were passed.
QString TFiltroParametro::ListaCodigos(const QStringList &codigos) const
{
    QStringList out;
    for (const QString &codigo : codigos) {
        if (RetornoString) {
            out << SqlLiteral::quote(codigo.isNull() ? QStringLiteral("") : codigo);
        } else {
            bool ok = false;
            const qlonglong n = codigo.trimmed().toLongLong(&ok);
            if (ok)
                out << QString::number(n);
        }
    }
    return out.join(QLatin1Char(','));
}

void TFiltroParametro::Seleciona(const QStringList &escolhidos, const QStringList &naoEscolhidos,
                                 const QList<QPair<QString, QString>> &impressao)
{
    if (escolhidos.isEmpty()) {
        ClearRetornos();
        return;
    }
    Retornos.Codigo = ListaCodigos(escolhidos);
    Retornos.CodigoNaoSelecionado = ListaCodigos(naoEscolhidos);
    // Counts the rows chosen, not the codes that survived ListaCodigos. It must be set before
    // MontaSelecao, which picks the form of the condition by it.
    Retornos.QtdSelecionada = int(escolhidos.size());
    QString texto;
    if (!impressao.isEmpty()) {
        // With the title "Grupo" and the rows 1 Camisas and 2 Meias the text is "Grupo: 1 -
        // Camisas; 2 - Meias; ".
        texto = (TituloTab.isEmpty() ? TituloPagina : TituloTab) + QStringLiteral(": ");
        for (const auto &linha : impressao)
            texto += linha.first + QStringLiteral(" - ") + linha.second + QStringLiteral("; ");
    }
    Retornos.Impressao = texto;
    Retornos.Selecao = MontaSelecao();
}

// Keeps the list under its first-level code, replacing an earlier one. Retornos.Selecao is not
// rebuilt here.
void TFiltroParametro::SelecionaSub(int codigo, const QStringList &subcodigos, const QString &impressao)
{
    const QString lista = ListaCodigos(subcodigos);
    if (lista.isEmpty()) {
        ListaSub.remove(codigo);
        ListaSubImpressao.remove(codigo);
        return;
    }
    ListaSub.insert(codigo, lista);
    if (!impressao.isEmpty())
        ListaSubImpressao.insert(codigo, impressao);
}

QString TFiltroParametro::WhereAdicional() const
{
    switch (Situacao) {
    case tsAtivo:
        return WhereAdicionalAtivo;
    case tsInativo:
        return WhereAdicionalInativo;
    default:
        return QString();
    }
}

// Compares whole codes, with or without quotes: "3,'-99'" matches, "3,-990" does not. The size
// test keeps a lone quote from being cut as if it were a pair.
bool TFiltroParametro::contemNaoDefinido(const QString &codigos) const
{
    for (const QString &c : codigos.split(QLatin1Char(','))) {
        QString v = c.trimmed();
        if (v.startsWith(QLatin1Char('\'')) && v.endsWith(QLatin1Char('\'')) && v.size() >= 2)
            v = v.mid(1, v.size() - 2);
        if (v == kNaoDefinido)
            return true;
    }
    return false;
}

// No codes or no column gives no condition, which avoids an invalid "in ()". With second-level
// lists, 1499 codes still give one term per code and 1500 give the sub-query; without them, 1500
// still give the in-list and 1501 the sub-query.
QString TFiltroParametro::MontaSelecao() const
{
    if (Retornos.Codigo.isEmpty() || m_campoSelecao.isEmpty())
        return QString();
    const int qtd = Retornos.QtdSelecionada;
    if (TemSubSelecao() && !ListaSub.isEmpty())
        return qtd < LimiteLista ? formaSubSelecao() : formaSubConsulta();
    return qtd > LimiteLista ? formaSubConsulta() : formaLista();
}

// For column C and codes "3,-99" this gives " and (C in (3,-99)  or C is null)". The outer
// parentheses keep the "or" from widening the conditions around it, and the leading "and" means
// the screen's query must already have a where clause.
QString TFiltroParametro::formaLista() const
{
    QString s = QStringLiteral(" and (") + m_campoSelecao + QStringLiteral(" in (") + Retornos.Codigo + QStringLiteral(") ");
    if (contemNaoDefinido(Retornos.Codigo))
        s += QStringLiteral(" or ") + m_campoSelecao + QStringLiteral(" is null");
    return s + QStringLiteral(")");
}

// Describes a large choice by what was left out: the rows the listing's clauses admit, minus the
// unchosen codes. Choosing 2000 of 2003 rows writes three codes instead of 2000. Where and the
// situation clause must match those the list was shown with, or the sub-query covers other rows.
QString TFiltroParametro::formaSubConsulta() const
{
    const QString adicional = WhereAdicional();
    // The parts are stored without separating blanks ("GRUPO" then "where ..."): keep them apart.
    auto junta = [](QString &s, const QString &parte) {
        // Also protects front() below, which must not be called on an empty string.
        if (parte.isEmpty())
            return;
        if (!s.isEmpty() && !s.back().isSpace() && !parte.front().isSpace())
            s += QLatin1Char(' ');
        s += parte;
    };
    QString s = QStringLiteral(" and (") + m_campoSelecao + QStringLiteral(" in (") + QStringLiteral(" select ")
        + m_campoRetorno + QStringLiteral(" from ") + NomeTabela;
    junta(s, SQLJoin);
    junta(s, Where);
    junta(s, adicional);
    if (!Retornos.CodigoNaoSelecionado.isEmpty()) {
        // The exclusion continues a where clause that Where or the situation clause has opened,
        // and opens one itself when both are blank. SQLJoin is not looked at, so it must not
        // contain the where.
        const bool temWhere = !Where.trimmed().isEmpty() || !adicional.trimmed().isEmpty();
        s += (temWhere ? QStringLiteral(" and ") : QStringLiteral(" Where ")) + m_campoRetorno
            + QStringLiteral(" not in (") + Retornos.CodigoNaoSelecionado + QStringLiteral(")");
    }
    s += QStringLiteral(")");
    // Tested on the chosen codes; an "in" over the sub-query can never match a null column by
    // itself.
    if (contemNaoDefinido(Retornos.Codigo))
        s += QStringLiteral(" or ") + m_campoSelecao + QStringLiteral(" is null");
    return s + QStringLiteral(")");
}

// One term per first-level code, joined by "or". With codes "3,5,-99", the list "1,2" under 3 and
// S as second-level column, the terms are "(C = 3 and (S in (1,2)))", "C = 5" and "(C is null)".
QString TFiltroParametro::formaSubSelecao() const
{
    const QString sub = CampoSub();
    QStringList termos;
    for (const QString &k : Retornos.Codigo.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int codigo = k.toInt(&ok);
        // ListaSub is keyed by number, so a code that is not a plain integer has no second-level
        // list and ends as a simple comparison.
        const QString subcodigos = ok ? ListaSub.value(codigo) : QString();
        if (!subcodigos.isEmpty()) {
            QString t = QStringLiteral(" (") + m_campoSelecao + QStringLiteral(" = ") + k + QStringLiteral(" and (") + sub
                + QStringLiteral(" in (") + subcodigos + QStringLiteral(")");
            // Both branches close the parenthesis opened before the second-level column; the one
            // around the whole term is closed below.
            t += contemNaoDefinido(subcodigos) ? QStringLiteral(" or ") + sub + QStringLiteral(" is null)")
                                               : QStringLiteral(")");
            termos << t + QStringLiteral(")");
        } else if (k == kNaoDefinido) {
            termos << QStringLiteral("(") + m_campoSelecao + QStringLiteral(" is null)");
        } else {
            termos << QStringLiteral(" ") + m_campoSelecao + QStringLiteral(" = ") + k;
        }
    }
    return QStringLiteral(" and (") + termos.join(QStringLiteral(" or ")) + QStringLiteral(") ");
}

QString TFiltroParametroEmail::SQLListagem() const
{
    if (!Email)
        return SQL;
    QString s = SQL;
    // The placeholders are matched character by character, so a listing statement must spell them
    // exactly like this. A statement holding neither comes back unchanged.
    s.replace(QStringLiteral("CAST('' as VARCHAR(50)) as CLI_EMA"), QStringLiteral("CLI_EMA"));
    s.replace(QStringLiteral("CAST('' as VARCHAR(60)) as COL_EMA"), QStringLiteral("COL_EMA"));
    return s;
}

QString TFiltroParametroEmail::WhereListagem() const
{
    if (!Email)
        return Where;
    // Takes the place of Where instead of extending it. Kinds other than tcColaborador are tested
    // on the customer column.
    return TipoConsulta() == tcColaborador ? QStringLiteral(" where coalesce(COL_EMA,'') <> '' ")
                                           : QStringLiteral(" where coalesce(CLI_EMA,'') <> '' ");
}

// --- TFiltroPadrao ---

TFiltroPadrao::TFiltroPadrao(TSelecaoHost *owner) : TFiltroPadrao(owner, true) {}

TFiltroPadrao::TFiltroPadrao(TSelecaoHost *owner, bool inicializa)
{
    // A virtual call made here reaches this class's version, not a descendant's. Descendants
    // therefore pass false and call InicializaFiltros from their own constructor.
    if (inicializa) {
        InicializaFiltros();
        fSelecaoGeral.clear();
    }
    // The host is stored last, so building the parameters never touches the button.
    m_owner = owner;
}

// The list owns the parameters; the map by name merely points to them.
TFiltroPadrao::~TFiltroPadrao() { qDeleteAll(m_lista); }

TFiltroParametro *TFiltroPadrao::Parametro(const QString &propriedade) const { return m_porNome.value(propriedade); }

TFiltroParametroEmail *TFiltroPadrao::Cliente() const
{
    return dynamic_cast<TFiltroParametroEmail *>(Parametro(QStringLiteral("Cliente")));
}

// Takes ownership of the parameter. If a name is registered twice, the lookup finds the newer one
// while both stay in the list.
void TFiltroPadrao::Registra(const QString &propriedade, TFiltroParametro *parametro)
{
    m_porNome.insert(propriedade, parametro);
    m_lista.append(parametro);
}

void TFiltroPadrao::SetInicializacao(TTipoConsulta value)
{
    // Starts from an empty record so that nothing of the previous kind carries over. The
    // TParametroCadastro is new each time because the parameter built from the record shares it.
    CamposPar = TCamposPar();
    CamposPar.TipoConsulta = value;
    CamposPar.FiltroTela = true;
    CamposPar.Condicao = cOr;
    CamposPar.ParametroCadastro = std::make_shared<TParametroCadastro>();
}

void TFiltroPadrao::InicializaFiltros()
{
    for (TTipoConsulta t : {tcCliente, tcFormaPagto, tcMunicipio, tcEstado, tcCfop, tcGrupo, tcMarca, tcOperacaoComercial,
                            tcDocFiscal, tcProduto, tcFuncionario, tcOperacao, tcLocalizacao, tcLocalizacaoProduto,
                            tcTipoMovimento, tcIntermediadorEcommerce, tcEcommerce, tcTags})
        SetInicializacao(t);
}

void TFiltroPadrao::ClearRetornosSelecaoTela()
{
    for (TFiltroParametro *p : m_lista)
        if (p->CampoSelecao().isEmpty())
            p->ClearRetornos();
}

// Looks at the parameters' own conditions rather than fSelecaoGeral, so one with AgrupaRetorno off
// also makes the button bold.
void TFiltroPadrao::SetNegritoTextoBotao()
{
    if (!m_owner)
        return;
    QString todas;
    for (const TFiltroParametro *p : m_lista)
        todas += p->Retornos.Selecao;
    m_owner->SetNegrito(!todas.isEmpty());
}

// Rebuilds both texts from nothing, so calling it again does not double them.
void TFiltroPadrao::FinalizaSelecao()
{
    fSelecaoGeral.clear();
    fImpressaoGeral.clear();
    for (TFiltroParametro *p : m_lista) {
        // A parameter that is not grouped keeps its condition in its own Retornos, but its text
        // still goes into the header.
        if (p->AgrupaRetorno)
            fSelecaoGeral += p->Retornos.Selecao;
        if (!p->ListaSubImpressao.isEmpty()) {
            QString texto = (p->TituloTab.isEmpty() ? p->TituloPagina : p->TituloTab) + QStringLiteral(": ");
            // The second-level texts replace the first-level header and follow in ascending order
            // of code, the order of the QMap.
            for (const QString &linha : p->ListaSubImpressao)
                texto += linha;
            p->Retornos.Impressao = texto;
        }
        if (!p->Retornos.Impressao.isEmpty()) {
            QString texto = p->Retornos.Impressao;
            // Quotes are removed from the copy that goes into the header; Retornos.Impressao keeps
            // them.
            texto.remove(QLatin1Char('\''));
            fImpressaoGeral += texto + QLatin1Char('\r');
        }
    }
    SetNegritoTextoBotao();
}

// --- TFiltroPDV ---

TFiltroPDV::TFiltroPDV(TSelecaoHost *owner) : TFiltroPadrao(nullptr, false)
{
    // In this constructor the virtual calls already reach the versions of this class, so the
    // parameters are created here. The host follows last, which keeps the button untouched
    // meanwhile.
    InicializaFiltros();
    fSelecaoGeral.clear();
    SetOwner(owner);
}

TFiltroParametroSubSelecao *TFiltroPDV::Colecao() const
{
    return dynamic_cast<TFiltroParametroSubSelecao *>(Parametro(QStringLiteral("Colecao")));
}
TFiltroParametroSubSelecao *TFiltroPDV::Grupo() const
{
    return dynamic_cast<TFiltroParametroSubSelecao *>(Parametro(QStringLiteral("Grupo")));
}
TFiltroParametroSubSelecao *TFiltroPDV::Marca() const
{
    return dynamic_cast<TFiltroParametroSubSelecao *>(Parametro(QStringLiteral("Marca")));
}

void TFiltroPDV::InicializaFiltros()
{
    // The base loop calls the override of SetInicializacao below, so the general kinds get their
    // parameters too and come first in the list.
    TFiltroPadrao::InicializaFiltros();
    for (TTipoConsulta t : {tcFilial, tcOperador, tcCor, tcColecao, tcGuia, tcCanalVenda, tcVendedor, tcArtigo, tcModelo,
                            tcGrupoCliente, tcModelista, tcPauta})
        SetInicializacao(t);
}

void TFiltroPDV::SetInicializacao(TTipoConsulta value)
{
    TFiltroPadrao::SetInicializacao(value);
    int n = 0;
    const EntradaCatalogo *entradas = EntradasCatalogoPDV(&n);
    const EntradaCatalogo *e = nullptr;
    for (int i = 0; i < n && !e; ++i)
        if (entradas[i].tipo == value)
            e = &entradas[i];
    // A kind absent from the table leaves a prepared record but no parameter, and looking it up by
    // name gives null.
    if (!e)
        return;
    TCamposPar &c = CamposPar;
    c.CampoRetorno = e->campoRetorno;
    c.CampoRetornoCodImpressao = e->campoRetornoCodImpressao;
    c.CampoDescRetorno = e->campoDescRetorno;
    c.Componente = e->componente;
    c.SQlNaoDefinido = e->sqlNaoDefinido;
    c.CampoIntegracao = e->campoIntegracao;
    c.CampoRetornoSub = e->campoRetornoSub;
    c.CampoDescRetornoSub = e->campoDescRetornoSub;
    c.SQlNaoDefinidoSub = e->sqlNaoDefinidoSub;
    c.SQL = e->sql;
    c.SQLSub = e->sqlSub;
    c.Where = e->where;
    c.NomeTabela = e->nomeTabela;
    c.WhereAdicionalAtivo = e->whereAdicionalAtivo;
    c.WhereAdicionalInativo = e->whereAdicionalInativo;
    c.RetornoString = e->retornoString;
    c.NomeTelaCadastro = e->nomeTelaCadastro;
    TFiltroParametro *p = nullptr;
    // The class decides what the typed accessors return: Cliente() needs the e-mail class and
    // Grupo(), Marca() and Colecao() the second-level one, otherwise their casts give null.
    switch (e->classe) {
    case EntradaCatalogo::ClasseEmail:
        p = new TFiltroParametroEmail(this, c);
        break;
    case EntradaCatalogo::ClasseSubSelecao:
        p = new TFiltroParametroSubSelecao(this, c);
        break;
    default:
        p = new TFiltroParametro(this, c);
        break;
    }
    // The page title has no place in the settings record, so it is set after construction.
    p->TituloPagina = e->tituloPagina;
    Registra(e->propriedade, p);
}
