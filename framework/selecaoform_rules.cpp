/*
 * Turns the caller's filter texts into datasets whose rows carry a 0/1 mark, and turns the marks
 * back into filter texts. Cria opens a dataset for each kind in the filter, with the marks
 * computed in SQL from the incoming text. Marca, MarcaSubGrupo, SelecionaGeral and Limpa then
 * change marks and the page's key lists together, and the two must stay in step. Confirma builds
 * the result per kind from them and finally calls montaImpressao for the readable version. Groups
 * with subgroups use a second dataset, filtered to the current group for display and unfiltered
 * while the rules walk it.
 */
#include "selecaoform_rules.h"

#include <core/datasetprovider.h>
#include <core/sqlliteral.h>
#include <core/textutils.h>

#include <QtCore/QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// The queries alias the column as unquoted MarcSql, which SQL folds to upper case, so it matches
// this name.
const QString kMarcaSql = u"MARCSQL"_s;

// Drops the framing commas of a key list: ",5,8," becomes "5,8". A lone "," or an empty text gives
// an empty result.
QString semPontas(const QString &lista)
{
    if (lista.size() < 2)
        return QString();
    return lista.mid(1, lista.size() - 2);
}

// The subgroups are shown per group through a filter; the rules walk all of them.
struct SemFiltro {
    // Lifts the filter for the lifetime of the object. A null or closed dataset is stored as null,
    // which makes both constructor and destructor do nothing. The position is saved first and
    // restored after the filter goes, so the current row is still the one the user was on.
    explicit SemFiltro(TClientDataSet *ds) : m_ds(ds && ds->Active() ? ds : nullptr)
    {
        if (!m_ds)
            return;
        m_filtrado = m_ds->Filtered();
        m_bm = m_ds->IsEmpty() ? 0 : m_ds->GetBookmark();
        if (m_filtrado) {
            m_ds->SetFiltered(false);
            if (m_bm && m_ds->BookmarkValid(m_bm))
                m_ds->GotoBookmark(m_bm);
        }
    }
    // Restores the filter on every way out of the method, early returns included, then the saved
    // row if it still exists. A dataset that was not filtered at the start keeps whatever position
    // the method left.
    ~SemFiltro()
    {
        if (!m_ds || !m_filtrado)
            return;
        m_ds->SetFiltered(true);
        if (m_bm && m_ds->BookmarkValid(m_bm))
            m_ds->GotoBookmark(m_bm);
    }
    TClientDataSet *m_ds;
    bool m_filtrado = false;
    // 0 stands for no bookmark, as with an empty dataset.
    TBookmark m_bm = 0;
};

} // namespace

// The flag is set even for an empty text, so a kind that was given without a value differs from
// one that was not given.
void TFiltro::SetValor(TipoSelecao tipo, const QString &texto)
{
    m_texto[size_t(tipo)] = texto;
    m_flag[size_t(tipo)] = true;
}

// Built once on first use; the pointers AbaDe hands out refer to this list. Its order is that of
// the tabs and of the printed text.
const QList<AbaSelecao> &AbasSelecao()
{
    using T = TipoSelecao;
    using E = EntradaSelecao;
    // A "not in (" prefix is left open for Confirma to complete with keys and a closing
    // parenthesis. An empty prefix, as for Guia, Estado and FormaPagto, means marked entries are
    // listed however many there are. Produto and Operador repeat the condition of their page in
    // the prefix, so the inverted list cannot bring in rows the page never showed. The final
    // number is the initial sort column, counted after the mark column: 2 for Cliente is CLI_INF.
    static const QList<AbaSelecao> abas{
        {T::Cliente, u"Cliente"_s, u"Cliente"_s, u"CLI_INF"_s, E::Texto, u"CLI_TIP, CLI_INF, CLI_RAZ, CLI_APE"_s,
         u"from CLIENTE "_s, u"select cli_inf from CLIENTE where cli_inf not in ("_s, u"select cli_inf from CLIENTE "_s,
         u"Cliente: "_s, u"CLI_INF"_s, u"CLI_RAZ"_s, 2},
        {T::Vendedor, u"Vendedor"_s, u"Vendedor"_s, u"FUN_COD"_s, E::Numero, u"FUN_COD, FUN_NOM"_s,
         u"from FUNCIONARIO Where FUN_VND = 'S'"_s, u"select fun_cod from FUNCIONARIO where fun_cod not in ("_s,
         u"select fun_cod from FUNCIONARIO "_s, u"Vendedor: "_s, u"FUN_COD"_s, u"FUN_NOM"_s, 1},
        {T::Guia, u"Guia"_s, u"Guia"_s, u"GUI_INF"_s, E::Guia, u"GUI_TIP, GUI_INF, GUI_RAZ, GUI_APE"_s,
         u"from GUIA order by GUI_INF"_s, {}, {}, u"Guia: "_s, u"GUI_INF"_s, u"GUI_RAZ"_s, 2},
        {T::Municipio, u"Municipio"_s, u"Município"_s, u"MUN_COD"_s, E::Numero, u"MUN_COD, MUN_NOM, MUN_EST"_s,
         u"from MUNICIPIO order by MUN_NOM"_s, u"select mun_cod from MUNICIPIO where mun_cod not in ("_s,
         u"select mun_cod from MUNICIPIO "_s, u"Município: "_s, u"MUN_COD"_s, u"MUN_NOM"_s, 1},
        {T::Estado, u"Estado"_s, u"Estado"_s, u"EST_SIG"_s, E::Texto, u"EST_SIG, EST_NOM, EST_REG, EST_ALQ"_s,
         u"from ESTADO order by EST_SIG"_s, {}, {}, u"Estado: "_s, u"EST_SIG"_s, u"EST_NOM"_s, 1},
        {T::Cfop, u"Cfop"_s, u"CFOP"_s, u"CFO_COD"_s, E::Cfop, u"CFO_COD, CFO_NOM"_s, u"from CFOP order by CFO_COD"_s,
         u"select cfo_cod from CFOP where cfo_cod not in ("_s, u"select cfo_cod from CFOP "_s, u"CFOP: "_s,
         u"CFO_COD"_s, u"CFO_NOM"_s, 1},
        {T::Grupo, u"Grupo"_s, u"Grupo"_s, u"GRU_COD"_s, E::Numero, u"GRU_COD, GRU_NOM"_s, {},
         u"select gru_cod from GRUPO where gru_cod not in ("_s, u"select gru_cod from GRUPO "_s, u"Grupo: "_s,
         u"GRU_COD"_s, u"GRU_NOM"_s, 1},
        {T::Marca, u"Marca"_s, u"Marca"_s, u"MAR_COD"_s, E::Numero, u"MAR_COD, MAR_NOM"_s, u"from MARCA order by MAR_NOM"_s,
         u"select mar_cod from MARCA where mar_cod not in ("_s, u"select mar_cod from MARCA "_s, u"Marca: "_s,
         u"MAR_COD"_s, u"MAR_NOM"_s, 1},
        {T::OpComercial, u"OpComercial"_s, u"Operação comercial"_s, u"OPC_COD"_s, E::Numero,
         u"OPC_SIT, Case OPC_SIT when 'E' then 'Entradas' when 'S' then 'Saídas' End as Tipo_Movto, OPC_COD, OPC_NOM"_s,
         u"from OPERACAOCOMERCIAL where OPC_ATV = 'A' "_s,
         u"select opc_cod from OPERACAOCOMERCIAL where opc_cod not in ("_s, u"select opc_cod from OPERACAOCOMERCIAL "_s,
         u"Op. Comercial: "_s, u"OPC_COD"_s, u"OPC_NOM"_s, 1},
        {T::DocFiscal, u"DocFiscal"_s, u"Documento fiscal"_s, u"DOF_COD"_s, E::TresDigitos,
         u"DOF_COD, case DOF_TIP when 'N' then 'NOTA FISCAL' else 'CONHECIMENTO' end as TIPO, DOF_MOD, DOF_SER, DOF_SUB, DOF_NRA"_s,
         u"from DOCUMENTOFISCAL order by DOF_TIP"_s, u"select dof_cod from DOCUMENTOFISCAL where dof_cod not in ("_s,
         u"select dof_cod from DOCUMENTOFISCAL "_s, u"Doc. Fiscal: "_s, u"DOF_COD"_s, u"DOF_MOD"_s, 1},
        {T::Produto, u"Produto"_s, u"Produto"_s, u"PRO_COD"_s, E::Numero, u"PRO_COD, PRO_CCP, PRO_NOM, PRO_APE, PRO_UND"_s,
         u"from PRODUTO where PRO_SIT = 'A' order by PRO_CCP"_s,
         u"select pro_cod from PRODUTO where PRO_SIT = 'A' and pro_cod not in ("_s,
         u"select pro_cod from PRODUTO where PRO_SIT = 'A' "_s, u"Produto: "_s, u"PRO_CCP"_s, u"PRO_NOM"_s, 1},
        {T::Modelo, u"Modelo"_s, u"Modelo"_s, u"MDL_COD"_s, E::Numero, u"MDL_COD, MDL_CCP, MDL_NOM"_s,
         u"from MODELO order by MDL_CCP, MDL_NOM"_s, u"select mdl_cod from MODELO where mdl_cod not in ("_s,
         u"select mdl_cod from MODELO  "_s, u"Modelo: "_s, u"MDL_CCP"_s, u"MDL_NOM"_s, 1},
        {T::Artigo, u"Artigo"_s, u"Artigo"_s, u"ATG_COD"_s, E::Numero, u"ATG_COD, ATG_NOM"_s,
         u"from ARTIGO order by ATG_COD, ATG_NOM"_s, u"select atg_cod from ARTIGO where atg_cod not in ("_s,
         u"select atg_cod from ARTIGO  "_s, u"Artigo: "_s, u"ATG_COD"_s, u"ATG_NOM"_s, 1},
        {T::Cor, u"Cor"_s, u"Cor"_s, u"COR_COD"_s, E::Numero, u"COR_COD, COR_NOM"_s, u"from COR order by COR_COD, COR_NOM"_s,
         u"select cor_cod from COR where cor_cod not in ("_s, u"select cor_cod from COR  "_s, u"Cor: "_s, u"COR_COD"_s,
         u"COR_NOM"_s, 1},
        {T::FormaPagto, u"FormaPagto"_s, u"Forma de pagamento"_s, u"FPA_COD"_s, E::Numero, {}, {}, {}, {},
         u"Forma de Pagamento: "_s, u"FPA_COD"_s, u"FPA_NOM"_s, 1},
        {T::Filial, u"Filial"_s, u"Filial"_s, u"FIL_COD"_s, E::Numero, u"FIL_COD, FIL_RAZ, FIL_APE"_s,
         u"from FILIAL order by FIL_COD, FIL_RAZ"_s, u"select fil_cod from FILIAL where fil_cod not in ("_s,
         u"select fil_cod from FILIAL  "_s, u"Filial: "_s, u"FIL_COD"_s, u"FIL_APE"_s, 1},
        {T::Funcionario, u"Funcionario"_s, u"Funcionário"_s, u"FUN_COD"_s, E::Texto, u"FUN_COD, FUN_TIP, FUN_INF, FUN_NOM"_s,
         u"from FUNCIONARIO "_s, u"select fun_cod from FUNCIONARIO where fun_cod not in ("_s,
         u"select fun_cod from FUNCIONARIO  "_s, u"Funcionário: "_s, u"FUN_COD"_s, u"FUN_NOM"_s, 1},
        {T::Colecao, u"Colecao"_s, u"Coleção"_s, u"CLO_COD"_s, E::Numero, u"CLO_COD, CLO_NOM"_s,
         u"from COLECAO order by CLO_COD, CLO_NOM"_s, u"select clo_cod from COLECAO where clo_cod not in ("_s,
         u"select clo_cod from COLECAO  "_s, u"Coleção: "_s, u"CLO_COD"_s, u"CLO_NOM"_s, 1},
        {T::GpoEcon, u"GpoEcon"_s, u"Grupo econômico"_s, u"GRC_COD"_s, E::Numero, u"GRC_COD, GRC_DES"_s,
         u"from GRUPOCLIENTE order by GRC_COD"_s, u"select GRC_COD from GRUPOCLIENTE where GRC_COD not in ("_s,
         u"select GRC_COD from GRUPOCLIENTE "_s, u"Grupo Economico: "_s, u"GRC_COD"_s, u"GRC_DES"_s, 1},
        {T::CanalVenda, u"CanalVenda"_s, u"Canal de venda"_s, u"CNV_COD"_s, E::Numero, u"CNV_COD, CNV_DES"_s,
         u"from CANALVENDA order by CNV_COD"_s, u"select CNV_COD from CANALVENDA where CNV_COD not in ("_s,
         u"select CNV_COD from CANALVENDA "_s, u"Canal Venda: "_s, u"CNV_COD"_s, u"CNV_DES"_s, 1},
        {T::Operador, u"Operador"_s, u"Operador"_s, u"FUN_COD"_s, E::Numero, u"FUN_COD, FUN_NOM"_s,
         u"from FUNCIONARIO Where FUN_VND = 'S' order by FUN_COD"_s,
         u"select FUN_COD from FUNCIONARIO where FUN_VND = 'S' and FUN_COD not in ("_s,
         u"select FUN_COD from FUNCIONARIO where FUN_VND = 'S' "_s, u"Operador: "_s, u"FUN_COD"_s, u"FUN_NOM"_s, 1},
    };
    return abas;
}

// Null for a kind without its own page, such as SubGrupo.
const AbaSelecao *AbaDe(TipoSelecao tipo)
{
    for (const AbaSelecao &a : AbasSelecao())
        if (a.tipo == tipo)
            return &a;
    return nullptr;
}

struct SelecaoFormRules::Pagina {
    // Declared before cds so that it is destroyed after it; the dataset refers to this provider.
    // It stays null for FormaPagto, whose rows are made in memory.
    std::unique_ptr<TDataSetProvider> dsp;
    std::unique_ptr<TClientDataSet> cds;
    // 0 means the marks are made one by one; 1 means a general selection, made by SelecionaGeral
    // or recognised from a filter text that contains a select.
    int modo = 0;
    // Keys framed by commas, as in ",5,8,". Estado has no leading comma: "'SP','RJ',".
    QString selecionados;
    // Keys left out of a general selection, each followed by a comma.
    QString naoSelecionados;
};

SelecaoFormRules::SelecaoFormRules(TFiltro &filtro, FbDatabase &db) : m_filtro(filtro), m_db(db) {}

// Defined here because destroying the pages needs the complete Pagina type.
SelecaoFormRules::~SelecaoFormRules() = default;

// Subgroups are shown inside the group page and never get a tab of their own.
bool SelecaoFormRules::Visivel(TipoSelecao tipo) const { return m_filtro.isPar(tipo) && tipo != TipoSelecao::SubGrupo; }

// Null for a kind without a page, which is how callers detect kinds the filter did not ask for.
TClientDataSet *SelecaoFormRules::CDS(TipoSelecao tipo) const
{
    const auto &p = m_paginas[size_t(tipo)];
    return p ? p->cds.get() : nullptr;
}

TClientDataSet *SelecaoFormRules::CDSSubGrupo() const { return m_cdsSub.get(); }

int SelecaoFormRules::Marcados(TipoSelecao tipo) const
{
    const TClientDataSet *ds = CDS(tipo);
    if (!ds || !ds->Active() || ds->IsEmpty())
        return 0;
    // Marks are 0 or 1, so their sum is the number of marked rows.
    return ds->Sum(kMarcaSql).toInt();
}

int SelecaoFormRules::Modo(TipoSelecao tipo) const
{
    const auto &p = m_paginas[size_t(tipo)];
    return p ? p->modo : 0;
}

QString SelecaoFormRules::ListaSelecionados(TipoSelecao tipo) const
{
    const auto &p = m_paginas[size_t(tipo)];
    return p ? p->selecionados : QString();
}

QString SelecaoFormRules::ListaNaoSelecionados(TipoSelecao tipo) const
{
    const auto &p = m_paginas[size_t(tipo)];
    return p ? p->naoSelecionados : QString();
}

// Writes the key of the current row as SQL text. Marca finds a key in the lists by this text, so
// one row must give the same text each time. aba.chave has to be among the columns the page loads.
QString SelecaoFormRules::entrada(const AbaSelecao &aba, const TClientDataSet &ds) const
{
    const TField *f = ds.FieldByName(aba.chave);
    switch (aba.entrada) {
    case EntradaSelecao::Texto:
        return SqlLiteral::quote(f->AsString().trimmed());
    case EntradaSelecao::TresDigitos:
        // Pads to three digits: 7 becomes 007.
        return QStringLiteral("%1").arg(f->AsLargeInt(), 3, 10, QLatin1Char('0'));
    case EntradaSelecao::Cfop: {
        // Digits go as they are; anything else is quoted rather than written raw.
        const QString t = f->AsString().trimmed();
        static const QRegularExpression digitos(u"^[0-9]+$"_s);
        return digitos.match(t).hasMatch() ? t : SqlLiteral::quote(t);
    }
    case EntradaSelecao::Guia:
        // A guide is matched by two columns, so its entry is a whole condition such as (MOV_ING =
        // '12' and MOV_TPG = 'C').
        return u"(MOV_ING = "_s + SqlLiteral::quote(ds.FieldByName(u"GUI_INF"_s)->AsString().trimmed()) + u" and MOV_TPG = "_s
            + SqlLiteral::quote(ds.FieldByName(u"GUI_TIP"_s)->AsString().trimmed()) + u")"_s;
    default:
        return QString::number(f->AsLargeInt());
    }
}

// Builds the page query and, as a side effect, sets the page's lists and mode from the filter
// text. The page must already be in m_paginas. An empty text gives a constant 0 as the mark,
// because "in ()" is not valid SQL.
QString SelecaoFormRules::sqlDe(const AbaSelecao &aba)
{
    QString l = m_filtro.Valor(aba.tipo);
    auto &pg = *m_paginas[size_t(aba.tipo)];
    if (aba.tipo == TipoSelecao::Guia) {
        // The filter names the columns of the caller's table; the query runs on GUIA, so they are
        // renamed for it and back again for m_condicaoGuia.
        l.replace(u"MOV_ING"_s, u"GUI_INF"_s).replace(u"MOV_TPG"_s, u"GUI_TIP"_s);
        // Expects the text to begin with "and", as Confirma writes it. The first one is removed so
        // the rest can stand inside "Case when"; those between the terms stay.
        const int at = l.indexOf(u"and"_s);
        if (at >= 0)
            l.remove(at, 3);
        m_filtro.m_texto[size_t(TipoSelecao::Guia)] = l;
        m_condicaoGuia = QString(l).replace(u"GUI_INF"_s, u"MOV_ING"_s).replace(u"GUI_TIP"_s, u"MOV_TPG"_s);
        const QString m = l.trimmed().isEmpty() ? u"0"_s : u"Case when "_s + l + u" then 1 else 0 end"_s;
        return u"Select "_s + aba.colunas + u", "_s + m + u" as MarcSql "_s + aba.resto;
    }
    const QString m = l.isEmpty() ? u"0"_s : u"Case when "_s + aba.chave + u" in ("_s + l + u") then 1 else 0 end"_s;
    if (aba.tipo == TipoSelecao::Estado) {
        pg.selecionados = l.isEmpty() ? QString() : l + u","_s;
    } else {
        pg.selecionados = l.isEmpty() ? QString() : u","_s + l + u","_s;
        // A select means an earlier confirmation exceeded the limit or took everything. Mode 1
        // makes Confirma go by the marks, so this statement is not copied out as if it were a list
        // of keys.
        if (l.contains(u"select"_s)) {
            pg.modo = 1;
            // Recovers the excluded keys: "select cor_cod from COR where cor_cod not in (3,7)"
            // loses its prefix to become "3,7)", then "3,7,".
            if (l.contains(u"where"_s) && !aba.prefixoNotIn.isEmpty())
                pg.naoSelecionados = QString(l).remove(aba.prefixoNotIn).replace(u")"_s, u","_s);
        }
    }
    return u"Select "_s + aba.colunas + u", "_s + m + u" as MarcSql "_s + aba.resto;
}

// 0 is active, 1 inactive and any other index no condition. If the page does not exist yet, the
// clause just waits for abreGrupo.
void SelecaoFormRules::SetSituacaoGrupo(int indice)
{
    mSit = indice == 0 ? u" where GRU_SIT = 'A'"_s : indice == 1 ? u" where GRU_SIT = 'I'"_s : QString();
    if (m_paginas[size_t(TipoSelecao::Grupo)])
        abreGrupo();
}

// May run repeatedly. Provider and dataset are created once and then reused, because the form's
// grids hold pointers to the datasets. Each run discards the lists and mode and derives the marks
// from the filter again.
void SelecaoFormRules::abreGrupo()
{
    auto &pg = m_paginas[size_t(TipoSelecao::Grupo)];
    if (!pg) {
        pg = std::make_unique<Pagina>();
        pg->dsp = std::make_unique<TDataSetProvider>(m_db);
        pg->cds = std::make_unique<TClientDataSet>();
        pg->cds->SetName(u"CDSGrupo"_s);
        pg->cds->SetProvider(pg->dsp.get());
    }
    pg->modo = 0;
    pg->selecionados.clear();
    pg->naoSelecionados.clear();
    const QString grupo = m_filtro.Valor(TipoSelecao::Grupo);
    QString sql;
    if (!ComSubGrupo()) {
        const QString m = grupo.isEmpty() ? u"0"_s : u"Case when GRU_COD in ("_s + grupo + u") then 1 else 0 end"_s;
        sql = u"Select GRU_COD, GRU_NOM, "_s + m + u" as MarcSql from GRUPO "_s + mSit + u" group by 1, 2 order by GRU_NOM"_s;
        pg->selecionados = grupo.isEmpty() ? QString() : u","_s + grupo + u","_s;
        if (grupo.contains(u"select"_s)) {
            pg->modo = 1;
            if (grupo.contains(u"where"_s))
                pg->naoSelecionados = QString(grupo).remove(AbaDe(TipoSelecao::Grupo)->prefixoNotIn).replace(u")"_s, u","_s);
        }
    } else {
        // The subgroup condition is written for the product table, so its columns are renamed:
        // "PRO_GRU = 5 and PRO_SGR in (1, 2)" becomes "SGR_GRU = 5 and SGR_COD in (1, 2)".
        QString s = m_filtro.Valor(TipoSelecao::SubGrupo);
        s.replace(u"PRO_GRU"_s, u"SGR_GRU"_s).replace(u"PRO_SGR"_s, u"SGR_COD"_s).replace(u"GRU_COD"_s, u"SGR_GRU"_s);
        // Without a subgroup condition nothing arrives marked (the group text alone says nothing).
        const bool marca = !grupo.isEmpty() && !s.trimmed().isEmpty();
        // Testing the group by GRU_COD lets a group without subgroups match too, since SGR_GRU is
        // null for it in the outer join.
        const QString g = QString(s).replace(u"SGR_GRU"_s, u"GRU_COD"_s);
        // The join gives one row per subgroup, and Max reduces them to one per group. If one of
        // three subgroups matches, the values 1, 0, 0 give 1 and the group arrives marked.
        sql = marca ? u"Select GRU_COD, GRU_NOM, Max(Case when "_s + g
                          + u" then 1 else 0 end) as MarcSql from GRUPO left outer join SUBGRUPO on SGR_GRU = GRU_COD "_s
                          + mSit + u" GROUP BY 1, 2 order by GRU_NOM"_s
                    : u"Select GRU_COD, GRU_NOM, 0 as MarcSql from GRUPO "_s + mSit + u" order by GRU_NOM"_s;
        if (!m_cdsSub) {
            m_dspSub = std::make_unique<TDataSetProvider>(m_db);
            m_cdsSub = std::make_unique<TClientDataSet>();
            m_cdsSub->SetName(u"CDSSubGrupo"_s);
            m_cdsSub->SetProvider(m_dspSub.get());
        }
        // Loads the subgroups of all groups at once; FiltraSubGrupos decides which are visible.
        m_dspSub->SetSQL(u"Select SGR_GRU, SGR_COD, SGR_NOM, "_s
                         + (marca ? u"Case when "_s + s + u" then 1 else 0 end"_s : u"0"_s)
                         + u" as MarcSql from SUBGRUPO order by SGR_COD "_s);
        if (m_cdsSub->Active())
            m_cdsSub->Close();
        m_cdsSub->Open();
        m_cdsSub->SetLogChanges(false);
    }
    pg->dsp->SetSQL(sql);
    if (pg->cds->Active())
        pg->cds->Close();
    pg->cds->Open();
    // Marks are working state and not data to be saved, so no change log is kept for them.
    pg->cds->SetLogChanges(false);
    pg->cds->SetTag(1);
    pg->cds->First();
}

void SelecaoFormRules::Cria()
{
    for (const AbaSelecao &aba : AbasSelecao()) {
        if (aba.tipo == TipoSelecao::Grupo) {
            // The group dataset is also needed when the filter names just the subgroups.
            if (m_filtro.isPar(TipoSelecao::Grupo) || m_filtro.isPar(TipoSelecao::SubGrupo))
                abreGrupo();
            continue;
        }
        if (!m_filtro.isPar(aba.tipo))
            continue;
        auto pg = std::make_unique<Pagina>();
        pg->cds = std::make_unique<TClientDataSet>();
        pg->cds->SetName(u"CDS"_s + aba.nome);
        // Stored before the query is built, because sqlDe writes into the page through m_paginas.
        // pg is empty after the move, hence the new reference.
        m_paginas[size_t(aba.tipo)] = std::move(pg);
        Pagina &p = *m_paginas[size_t(aba.tipo)];
        // Payment methods come from the fixed list below and not from a table; the code is the
        // position counted from 1.
        if (aba.tipo == TipoSelecao::FormaPagto) {
            const QString l = m_filtro.Valor(aba.tipo);
            p.selecionados = l.isEmpty() ? QString() : u","_s + l + u","_s;
            p.cds->AddField(u"FPA_COD"_s, ftInteger);
            p.cds->AddField(u"FPA_NOM"_s, ftString, 20);
            p.cds->AddField(kMarcaSql, ftInteger);
            p.cds->CreateDataSet();
            p.cds->SetLogChanges(false);
            const QStringList nomes{u"DINHEIRO"_s, u"CHEQUE"_s, u"CARTÃO"_s, u"CREDIÁRIO"_s,
                                    u"CRED SHOP"_s, u"DÉBITO FOLHA"_s, u"BOLETO"_s, u"DEP. BANCÁRIO"_s};
            // The text is searched for the digit, so "2,5" marks CHEQUE and CRED SHOP. This relies
            // on codes of one digit: with a code 10, the search for 1 would match it as well.
            for (int i = 0; i < nomes.size(); ++i)
                p.cds->AppendRecord({i + 1, nomes[i], l.contains(QString::number(i + 1)) ? 1 : 0});
        } else {
            p.dsp = std::make_unique<TDataSetProvider>(m_db, sqlDe(aba));
            p.cds->SetProvider(p.dsp.get());
            p.cds->Open();
            p.cds->SetLogChanges(false);
        }
        p.cds->SetTag(aba.ordem);
        p.cds->First();
    }
}

// Writes the mark of the current row; the caller positions the dataset first and updates the key
// lists itself.
void SelecaoFormRules::marcaLinha(TClientDataSet &ds, int valor)
{
    ds.Edit();
    ds.FieldByName(kMarcaSql)->SetAsInteger(valor);
    ds.Post();
}

// Gives all subgroups of one group the same mark, writing just the rows that differ, and returns
// to the row it started from.
void SelecaoFormRules::marcaSubsDoGrupo(int grupo, int valor)
{
    if (!m_cdsSub || !m_cdsSub->Active())
        return;
    const TBookmark bm = m_cdsSub->GetBookmark();
    m_cdsSub->DisableControls();
    for (m_cdsSub->First(); !m_cdsSub->Eof(); m_cdsSub->Next())
        if (m_cdsSub->FieldByName(u"SGR_GRU"_s)->AsInteger() == grupo && m_cdsSub->FieldByName(kMarcaSql)->AsInteger() != valor)
            marcaLinha(*m_cdsSub, valor);
    if (m_cdsSub->BookmarkValid(bm))
        m_cdsSub->GotoBookmark(bm);
    m_cdsSub->EnableControls();
}

// Toggles the current row. The result is empty both when the mark changed and when there was
// nothing to act on; a text means the limit refused the row.
QString SelecaoFormRules::Marca(TipoSelecao tipo)
{
    SemFiltro livre(m_cdsSub.get());
    const AbaSelecao *aba = AbaDe(tipo);
    TClientDataSet *ds = CDS(tipo);
    if (!aba || !ds || !ds->Active() || ds->IsEmpty())
        return QString();
    Pagina &pg = *m_paginas[size_t(tipo)];
    const QString e = entrada(*aba, *ds);
    const int c = Marcados(tipo);
    const bool semLimite = tipo == TipoSelecao::Estado;
    if (ds->FieldByName(kMarcaSql)->AsInteger() == 1) {
        marcaLinha(*ds, 0);
        if (tipo == TipoSelecao::Estado) {
            // This list has no leading comma, so the entry goes with the comma after it:
            // "'SP','RJ'," without 'SP' is "'RJ',". The quotes keep one code from matching inside
            // another.
            pg.selecionados.replace(e + u","_s, QString());
        } else if (tipo == TipoSelecao::Guia) {
            // The whole condition is rebuilt from the marks on F8; the list only mirrors them.
            removeFromCommaList(pg.selecionados, e);
        } else {
            // In general-selection mode every unmark is kept, whatever the count, so the result
            // never names a row the user unmarked.
            if (pg.modo == 1)
                pg.naoSelecionados += e + u","_s;
            removeFromCommaList(pg.selecionados, e);
        }
        // Subgroups follow their group in both directions; here they lose their marks with it.
        if (tipo == TipoSelecao::Grupo && ComSubGrupo())
            marcaSubsDoGrupo(ds->FieldByName(u"GRU_COD"_s)->AsInteger(), 0);
    } else {
        // Starts the list with its opening comma. If the limit then refuses the row, the lone ","
        // still reads as empty in semPontas.
        if (pg.selecionados.isEmpty() && tipo != TipoSelecao::Estado)
            pg.selecionados = u","_s;
        // c was counted before this row, so Limite rows can be marked and the next is refused. The
        // test precedes marcaLinha, which leaves the mark untouched on refusal. Estado is exempt.
        if (!semLimite && c >= Limite)
            return MensagemLimite();
        marcaLinha(*ds, 1);
        if (tipo == TipoSelecao::Estado) {
            pg.selecionados += e + u","_s;
        } else {
            if (pg.modo == 1)
                pg.naoSelecionados.replace(e + u","_s, QString());
            pg.selecionados += e + u","_s;
        }
        if (tipo == TipoSelecao::Grupo && ComSubGrupo())
            marcaSubsDoGrupo(ds->FieldByName(u"GRU_COD"_s)->AsInteger(), 1);
    }
    return QString();
}

// Toggles the current subgroup, then sets its group's mark to whether any of its subgroups is
// still marked. Unmarking the last one therefore unmarks the group.
void SelecaoFormRules::MarcaSubGrupo()
{
    SemFiltro livre(m_cdsSub.get());
    TClientDataSet *grupos = CDS(TipoSelecao::Grupo);
    if (!m_cdsSub || !m_cdsSub->Active() || m_cdsSub->IsEmpty() || !grupos)
        return;
    marcaLinha(*m_cdsSub, m_cdsSub->FieldByName(kMarcaSql)->AsInteger() == 1 ? 0 : 1);
    const int grupo = m_cdsSub->FieldByName(u"SGR_GRU"_s)->AsInteger();
    bool algum = false;
    const TBookmark bm = m_cdsSub->GetBookmark();
    m_cdsSub->DisableControls();
    for (m_cdsSub->First(); !m_cdsSub->Eof(); m_cdsSub->Next())
        if (m_cdsSub->FieldByName(u"SGR_GRU"_s)->AsInteger() == grupo && m_cdsSub->FieldByName(kMarcaSql)->AsInteger() == 1)
            algum = true;
    m_cdsSub->GotoBookmark(bm);
    m_cdsSub->EnableControls();
    // Locate moves the group cursor, so its position is saved here and put back at the end.
    const TBookmark bg = grupos->GetBookmark();
    if (grupos->Locate(u"GRU_COD"_s, grupo) && grupos->FieldByName(kMarcaSql)->AsInteger() != (algum ? 1 : 0))
        marcaLinha(*grupos, algum ? 1 : 0);
    grupos->GotoBookmark(bg);
}

// Works as a switch: in mode 1 it unmarks everything and returns to mode 0, otherwise it marks
// everything. A page opened from a select text starts in mode 1, so the first use there clears it.
// The limit is not tested, since Confirma can write a large selection as its exclusions.
void SelecaoFormRules::SelecionaGeral(TipoSelecao tipo)
{
    SemFiltro livre(m_cdsSub.get());
    const AbaSelecao *aba = AbaDe(tipo);
    TClientDataSet *ds = CDS(tipo);
    if (!aba || !ds || !ds->Active())
        return;
    Pagina &pg = *m_paginas[size_t(tipo)];
    const bool desmarca = pg.modo > 0;
    pg.modo = desmarca ? 0 : 1;
    pg.selecionados = desmarca || tipo == TipoSelecao::Estado ? QString() : u","_s;
    pg.naoSelecionados.clear();
    const TBookmark bm = ds->IsEmpty() ? 0 : ds->GetBookmark();
    ds->DisableControls();
    for (ds->First(); !ds->Eof(); ds->Next()) {
        marcaLinha(*ds, desmarca ? 0 : 1);
        if (!desmarca)
            pg.selecionados += entrada(*aba, *ds) + u","_s;
    }
    // The filter is lifted, so this reaches the subgroups of every group and not just those on
    // view.
    if (tipo == TipoSelecao::Grupo && m_cdsSub && m_cdsSub->Active()) {
        m_cdsSub->DisableControls();
        for (m_cdsSub->First(); !m_cdsSub->Eof(); m_cdsSub->Next())
            marcaLinha(*m_cdsSub, desmarca ? 0 : 1);
        m_cdsSub->First();
        m_cdsSub->EnableControls();
    }
    if (bm && ds->BookmarkValid(bm))
        ds->GotoBookmark(bm);
    ds->EnableControls();
}

void SelecaoFormRules::Limpa(TipoSelecao tipo)
{
    SemFiltro livre(m_cdsSub.get());
    TClientDataSet *ds = CDS(tipo);
    auto &pg = m_paginas[size_t(tipo)];
    // Kinds without a page end here, which lets LimpaGeral pass every kind in the list.
    if (!pg)
        return;
    pg->modo = 0;
    pg->selecionados.clear();
    if (ds && ds->Active()) {
        ds->DisableControls();
        for (ds->First(); !ds->Eof(); ds->Next())
            if (ds->FieldByName(kMarcaSql)->AsInteger() != 0)
                marcaLinha(*ds, 0);
        ds->First();
        ds->EnableControls();
    }
    if (tipo == TipoSelecao::Grupo && m_cdsSub && m_cdsSub->Active()) {
        for (m_cdsSub->First(); !m_cdsSub->Eof(); m_cdsSub->Next())
            if (m_cdsSub->FieldByName(kMarcaSql)->AsInteger() != 0)
                marcaLinha(*m_cdsSub, 0);
        m_cdsSub->First();
    }
}

// Shows the subgroups of the current group, for example "SGR_GRU = 5". With no group row the
// filter asks for -1, which no positive code equals, so the grid stays empty.
void SelecaoFormRules::FiltraSubGrupos()
{
    TClientDataSet *g = CDS(TipoSelecao::Grupo);
    if (!m_cdsSub || !m_cdsSub->Active() || !g || !g->Active())
        return;
    m_cdsSub->SetFilter(g->IsEmpty() ? u"SGR_GRU = -1"_s
                                     : u"SGR_GRU = "_s + QString::number(g->FieldByName(u"GRU_COD"_s)->AsInteger()));
    m_cdsSub->SetFiltered(true);
    m_cdsSub->First();
}

void SelecaoFormRules::LimpaGeral()
{
    for (const AbaSelecao &aba : AbasSelecao())
        Limpa(aba.tipo);
}

// Produces the result text of each kind. The subgroup filter stays lifted until the method ends,
// covering montaImpressao as well. Earlier results are wiped first, so a kind without marks or
// page yields an empty text.
void SelecaoFormRules::Confirma()
{
    SemFiltro livre(m_cdsSub.get());
    m_result.fill(QString());
    for (const AbaSelecao &aba : AbasSelecao()) {
        TClientDataSet *ds = CDS(aba.tipo);
        if (!ds || !ds->Active())
            continue;
        // With subgroups in use the group result has another form and is built after this loop.
        if (aba.tipo == TipoSelecao::Grupo && ComSubGrupo())
            continue;
        QStringList marcados;
        QStringList livres;
        const TBookmark bm = ds->IsEmpty() ? 0 : ds->GetBookmark();
        ds->DisableControls();
        // Sorts every row into marked or unmarked; the unmarked ones serve the inverted form
        // further down.
        for (ds->First(); !ds->Eof(); ds->Next())
            (ds->FieldByName(kMarcaSql)->AsInteger() == 1 ? marcados : livres) << entrada(aba, *ds);
        if (bm && ds->BookmarkValid(bm))
            ds->GotoBookmark(bm);
        ds->EnableControls();
        QString &r = m_result[size_t(aba.tipo)];
        if (aba.tipo == TipoSelecao::Guia) {
            // The terms are kept together in parentheses, so the caller's other conditions still
            // apply to every guide.
            if (!marcados.isEmpty())
                r = u" and ("_s + marcados.join(u" or "_s) + u")"_s;
        } else if (aba.tipo == TipoSelecao::Estado) {
            r = m_paginas[size_t(aba.tipo)]->selecionados;
            // Removes the trailing comma: "'SP','RJ'," becomes "'SP','RJ'". An empty text stays
            // empty.
            r.chop(1);
        } else if (marcados.size() > Limite && !aba.prefixoNotIn.isEmpty()) {
            // In code order, so the same marks always give the same statement whatever order
            // the rows arrived in.
            livres.sort();
            // Beyond the limit the unmarked keys are named instead. With only colours 3 and 7
            // unmarked the result is "select cor_cod from COR where cor_cod not in (3,7)"; with
            // none unmarked, the plain select.
            r = livres.isEmpty() ? aba.todos : aba.prefixoNotIn + livres.join(u","_s) + u")"_s;
        } else if (m_paginas[size_t(aba.tipo)]->modo == 0) {
            // In normal mode the list follows every mark and unmark, in the order they were made.
            r = semPontas(m_paginas[size_t(aba.tipo)]->selecionados);
        } else {
            // A general selection within the limit is listed from the marks, in dataset order.
            r = marcados.join(u","_s);
        }
    }
    if (ComSubGrupo() && CDS(TipoSelecao::Grupo)) {
        TClientDataSet &g = *CDS(TipoSelecao::Grupo);
        QString condicao, descricao;
        if (!g.IsEmpty()) {
            g.DisableControls();
            for (g.First(); !g.Eof(); g.Next()) {
                if (g.FieldByName(kMarcaSql)->AsInteger() != 1)
                    continue;
                const int grupo = g.FieldByName(u"GRU_COD"_s)->AsInteger();
                if (!condicao.isEmpty())
                    condicao += u" or "_s;
                if (!descricao.isEmpty())
                    descricao += u", "_s;
                // Opens a parenthesis that one of the branches below closes. With subgroups 1 and
                // 2 of three marked in group 5, and group 8 whole, the condition reads, spacing
                // aside, (PRO_GRU = 5 and PRO_SGR in (1, 2)) or (PRO_GRU = 8), and the description
                // 5[1, 2], 8.
                condicao += u" (PRO_GRU = "_s + QString::number(grupo);
                descricao += QString::number(grupo);
                QStringList subs;
                int total = 0;
                if (m_cdsSub && m_cdsSub->Active())
                    for (m_cdsSub->First(); !m_cdsSub->Eof(); m_cdsSub->Next())
                        if (m_cdsSub->FieldByName(u"SGR_GRU"_s)->AsInteger() == grupo) {
                            ++total;
                            if (m_cdsSub->FieldByName(kMarcaSql)->AsInteger() == 1)
                                subs << m_cdsSub->FieldByName(u"SGR_COD"_s)->AsString();
                        }
                // Subgroups are named when just some are marked. If all or none are, or the group
                // has no subgroups, the group condition alone covers it.
                if (!subs.isEmpty() && subs.size() < total) {
                    condicao += u" and PRO_SGR in ("_s + subs.join(u", "_s) + u")) "_s;
                    descricao += u"["_s + subs.join(u", "_s) + u"] "_s;
                } else {
                    condicao += u") "_s;
                }
            }
            g.First();
            g.EnableControls();
            // The usable condition goes to the SubGrupo slot; the Grupo slot holds the short
            // description.
            m_result[size_t(TipoSelecao::SubGrupo)] = condicao;
            m_result[size_t(TipoSelecao::Grupo)] = descricao;
        } else {
            // With no group row loaded there are no marks to read, so the caller's group text is
            // passed through unchanged.
            m_result[size_t(TipoSelecao::Grupo)] = m_filtro.Valor(TipoSelecao::Grupo);
        }
    }
    montaImpressao();
}

// Needs the finished results, because a kind whose result is empty is left out. Each remaining
// kind adds its heading and its marked rows as "code - name; ".
void SelecaoFormRules::montaImpressao()
{
    QString texto;
    for (const AbaSelecao &aba : AbasSelecao()) {
        const QString r = m_result[size_t(aba.tipo)];
        TClientDataSet *ds = CDS(aba.tipo);
        if (r.isEmpty() || !ds || !ds->Active())
            continue;
        texto += u"\r"_s + aba.cabecalho;
        for (ds->First(); !ds->Eof(); ds->Next()) {
            if (ds->FieldByName(kMarcaSql)->AsInteger() != 1)
                continue;
            texto += ds->FieldByName(aba.codImpressao)->AsString() + u" - "_s + ds->FieldByName(aba.descImpressao)->AsString();
            // Marked subgroups follow their group in parentheses, as in "5 - X (1 - A; 2 - B; );
            // ".
            if (aba.tipo == TipoSelecao::Grupo && ComSubGrupo() && m_cdsSub) {
                texto += u" ("_s;
                const int grupo = ds->FieldByName(u"GRU_COD"_s)->AsInteger();
                for (m_cdsSub->First(); !m_cdsSub->Eof(); m_cdsSub->Next())
                    if (m_cdsSub->FieldByName(u"SGR_GRU"_s)->AsInteger() == grupo
                        && m_cdsSub->FieldByName(kMarcaSql)->AsInteger() == 1)
                        texto += m_cdsSub->FieldByName(u"SGR_COD"_s)->AsString() + u" - "_s
                            + m_cdsSub->FieldByName(u"SGR_NOM"_s)->AsString() + u"; "_s;
                texto += u"); "_s;
            } else {
                texto += u"; "_s;
            }
        }
        ds->First();
    }
    // Drops every apostrophe, including those inside names.
    texto.remove(QLatin1Char('\''));
    // Each kind was preceded by a carriage return. Removing the first leaves them purely as
    // separators, so the text does not open with a blank line.
    const int at = texto.indexOf(QLatin1Char('\r'));
    if (at >= 0)
        texto.remove(at, 1);
    mSelImpressao = texto;
}
