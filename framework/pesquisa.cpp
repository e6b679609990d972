/*
 * Configures lookups by record type and runs them against the database. Setting a type on a
 * TPesquisa creates a small class whose constructor writes table, columns, joins and form into it
 * through aplica. TPesquisaClasseBanco later builds its select from those same properties, read
 * from a TPesquisaEdit, and leaves the description and nickname there while returning the code.
 * Without a connection, Cria hands out the base class, which finds and validates nothing. Two
 * helpers map a stored text or number to a type.
 */
#include <framework/pesquisa.h>

#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/validators.h>

namespace {

// One lookup's settings, filled by position, so the order of the fields must match the
// initializers in the constructors below. An empty string means the lookup has no such column.
struct Configuracao {
    const char *tabela, *codigo, *empresa, *descricao, *apelido, *cpfCnpj, *tipoCpfCnpj;
    QStringList left;
    const char *componente, *formulario;
    const char *recusa;   // text of the refusal in the point of sale
};

void aplica(TPesquisa *alvo, TPesquisaTipo tipo, const Configuracao &c)
{
    // Refused before the first setter runs, so alvo keeps its earlier settings when this throws.
    // The message is read as UTF-8 because it has accented letters; the names below are plain
    // ASCII.
    if (alvo->Sistema() == psViduRID)
        throw EPesquisa(QString::fromUtf8(c.recusa));
    Q_UNUSED(tipo);
    alvo->SetTabelaConsulta(QLatin1String(c.tabela));
    alvo->SetCampoCodigo(QLatin1String(c.codigo));
    alvo->SetCampoEmpresa(QLatin1String(c.empresa));
    alvo->SetCampoDescricao(QLatin1String(c.descricao));
    alvo->SetCampoApelido(QLatin1String(c.apelido));
    alvo->SetCampoCPFCNPJ(QLatin1String(c.cpfCnpj));
    alvo->SetCampoTipoCPFCNPJ(QLatin1String(c.tipoCpfCnpj));
    alvo->SetLeftConsulta(c.left);
    alvo->SetNomeComponente(QLatin1String(c.componente));
    alvo->SetNomeFormulario(QLatin1String(c.formulario));
}

// The leading space matters: procura glues the joins to the table name with no separator.
QString colab(const char *onde) { return QStringLiteral(" left outer join COLABORADOR on ") + QLatin1String(onde); }

} // namespace

TPesquisa::TPesquisa(QObject *owner) : m_owner(owner) { LimparPropriedades(this); }

TPesquisa::~TPesquisa() = default;

void TPesquisa::LimparPropriedades(TPesquisa *alvo)
{
    alvo->m_left.clear();
    alvo->m_tabela.clear();
    alvo->m_codigo.clear();
    alvo->m_situacao.clear();
    alvo->m_descricao.clear();
    alvo->m_apelido.clear();
    alvo->m_empresa.clear();
    alvo->m_cpfCnpj.clear();
    alvo->m_tipoCpfCnpj.clear();
    alvo->m_nomeFormulario.clear();
    alvo->m_nomeComponente.clear();
    // The one property whose cleared state is not empty.
    alvo->m_typeSituacao = QStringLiteral("string");
}

void TPesquisa::SetTipo(TPesquisaTipo tipo)
{
    if (tipo == m_tipo)
        return;
    // Without m_doEdit only the type is stored and the properties stay as they are.
    if (m_doEdit) {
        if (tipo == ptNenhum)
            LimparPropriedades(this);
        // Coming from ptNenhum, a code column that is already set blocks the type's defaults, so
        // settings made beforehand survive. Changing from one real type to another overwrites
        // them.
        if (m_tipo != ptNenhum || m_codigo.isEmpty())
            CriaPesquisaTipo(tipo);
    }
    // Stored last: if CriaPesquisaTipo throws, the old type stays.
    m_tipo = tipo;
}

void TPesquisa::SetSistema(TPesquisaSistema sistema)
{
    if (sistema == m_sistema)
        return;
    CriaPesquisaTipo(m_tipo);
    m_sistema = sistema;
}

// The constructors do their work on this object, through aplica. If one throws, m_pesquisaTipo
// keeps the previous instance, since the assignment comes after construction. ptNenhum leaves
// everything untouched.
void TPesquisa::CriaPesquisaTipo(int tipo)
{
    switch (tipo) {
    case ptNenhum: return;
    case ptColaborador: m_pesquisaTipo = std::make_unique<TPesquisaColaborador>(this); return;
    case ptCliente: m_pesquisaTipo = std::make_unique<TPesquisaCliente>(this); return;
    case ptFornecedor: m_pesquisaTipo = std::make_unique<TPesquisaFornecedor>(this); return;
    case ptFuncionario: m_pesquisaTipo = std::make_unique<TPesquisaFuncionario>(this); return;
    case ptRepresentante: m_pesquisaTipo = std::make_unique<TPesquisaRepresentante>(this); return;
    case ptFilialClienteRespectivo: m_pesquisaTipo = std::make_unique<TPesquisaFilialClienteRespectivo>(this); return;
    case ptCobrador: m_pesquisaTipo = std::make_unique<TPesquisaCobrador>(this); return;
    case ptTransportador: m_pesquisaTipo = std::make_unique<TPesquisaTransportador>(this); return;
    case ptUnidade: m_pesquisaTipo = std::make_unique<TPesquisaUnidade>(this); return;
    default: throw EPesquisa(QStringLiteral("Não foi criado as configurações da classe selecionada"));
    }
}

// Both document columns are blank here, and GetCodigoColaborador returns empty when CampoCPFCNPJ
// is blank.
TPesquisaColaborador::TPesquisaColaborador(TPesquisa *alvo)
{
    aplica(alvo, ptColaborador,
           {"COLABORADOREMPRESA", "COE_COL", "COE_EMP", "COL_RAZ", "COL_APE", "", "", {colab("COL_COD = COE_COL")},
            "Colaborador", "TFrmCadColaboradorEmpresa", "Tipo colaborador não faz parte do sistema PDV!"});
}

// With these settings and a company given, a search by document becomes: select CLI_COL, COL_RAZ,
// COL_APE from CLIENTE left outer join COLABORADOR on CLI_COL = COL_COD where COL_INF = :VALOR and
// CLI_EMP = :EMPRESA.
TPesquisaCliente::TPesquisaCliente(TPesquisa *alvo)
{
    aplica(alvo, ptCliente,
           {"CLIENTE", "CLI_COL", "CLI_EMP", "COL_RAZ", "COL_APE", "COL_INF", "COL_TIP", {colab("CLI_COL = COL_COD")},
            "Cliente", "TFrmCadCliente", "Tipo cliente não foi implementado para o PDV. Favor implementar!"});
}

TPesquisaFornecedor::TPesquisaFornecedor(TPesquisa *alvo)
{
    aplica(alvo, ptFornecedor,
           {"FORNECEDOR", "FOR_COL", "FOR_EMP", "COL_RAZ", "COL_APE", "COL_INF", "COL_TIP", {colab("FOR_COL = COL_COD")},
            "Fornecedor", "TFrmCadFornecedor", "Tipo fornecedor não foi implementado para o PDV. Favor implementar!"});
}

TPesquisaFuncionario::TPesquisaFuncionario(TPesquisa *alvo)
{
    aplica(alvo, ptFuncionario,
           {"FUNCIONARIO", "FUN_COL", "FUN_EMP", "COL_RAZ", "COL_APE", "COL_INF", "COL_TIP", {colab("FUN_COL = COL_COD")},
            "Funcionario", "TFrmCadFuncionario", "Tipo funcionario não foi implementado para o PDV. Favor implementar!"});
}

TPesquisaRepresentante::TPesquisaRepresentante(TPesquisa *alvo)
{
    aplica(alvo, ptRepresentante,
           {"REPRESENTANTE", "REP_COL", "REP_EMP", "COL_RAZ", "COL_APE", "COL_INF", "COL_TIP", {colab("REP_COL = COL_COD")},
            "Representante", "TFrmCadRepresentante",
            "Tipo representante não foi implementado para o PDV. Favor implementar!"});
}

// The code is FIL_CLI, the column joined to COL_COD, and the form is TFrmCadCliente, the same one
// ptCliente uses.
TPesquisaFilialClienteRespectivo::TPesquisaFilialClienteRespectivo(TPesquisa *alvo)
{
    aplica(alvo, ptFilialClienteRespectivo,
           {"FILIAL", "FIL_CLI", "FIL_EMP", "COL_RAZ", "COL_APE", "COL_INF", "COL_TIP", {colab("COL_COD = FIL_CLI")},
            "Filial", "TFrmCadCliente",
            "Tipo filial cliente respectivo não foi implementado para o PDV. Favor implementar!"});
}

// The inner join drops CHEQUE rows whose CHQ_CRD has no COLABORADOR, where the outer joins of the
// other types would keep them with null names.
TPesquisaCobrador::TPesquisaCobrador(TPesquisa *alvo)
{
    aplica(alvo, ptCobrador,
           {"CHEQUE", "CHQ_CRD", "CHQ_EMP", "COL_RAZ", "COL_APE", "", "",
            {QStringLiteral(" inner join COLABORADOR on COL_COD = CHQ_CRD")}, "Cobrador",
            "TFrmMovChequeAcertoCobrancaCobrador", "Tipo Cobrador não faz parte do sistema PDV!"});
}

// The joins must keep this order: COLABORADOR is matched on COE_COL from the first join, and
// MUNICIPIO on COL_MUN from the second.
TPesquisaTransportador::TPesquisaTransportador(TPesquisa *alvo)
{
    aplica(alvo, ptTransportador,
           {"TRANSPORTADOR", "TRA_COL", "TRA_EMP", "COL_RAZ", "COL_APE", "COL_INF", "COL_TIP",
            {QStringLiteral(" left outer join COLABORADOREMPRESA on COE_EMP = TRA_EMP and COE_COL = TRA_COL"),
             colab("COL_COD = COE_COL"), QStringLiteral(" left outer join MUNICIPIO on MUN_COD = COL_MUN")},
            "Transportador", "TFrmCadTransportador", "Tipo Transportador não faz parte do sistema PDV!"});
}

// No company column, so procura adds no company filter, and no nickname column, so it selects null
// in that place.
TPesquisaUnidade::TPesquisaUnidade(TPesquisa *alvo)
{
    aplica(alvo, ptUnidade,
           {"UNIDADE", "UND_COD", "", "UND_NOM", "", "", "", {}, "Unidade", "TFrmCadUnidade",
            "Tipo unidade não foi implementado para o PDV. Favor implementar!"});
    // Configuracao has no field for the situation column, so it is set separately.
    alvo->SetCampoSituacao(QStringLiteral("UND_SIT"));
}

// The order is part of the contract: PesquisaTipoDoValor takes item n - 1 for the number n.
// ptCobrador and ptUnidade are not offered.
const QList<TPesquisaTipoItem> &PesquisaTipoItens()
{
    static const QList<TPesquisaTipoItem> itens = {
        {"Colaborador_1", QStringLiteral("1-Colaborador"), ptColaborador},
        {"Cliente_2", QStringLiteral("2-Cliente"), ptCliente},
        {"Fornecedor_3", QStringLiteral("3-Fornecedor"), ptFornecedor},
        {"Funcionario_4", QStringLiteral("4-Funcionário"), ptFuncionario},
        {"Representante_5", QStringLiteral("5-Representante"), ptRepresentante},
        {"FilialClienteRespectivo_6", QStringLiteral("6-Filial (cliente respectivo)"), ptFilialClienteRespectivo},
        {"Transportador_7", QStringLiteral("7-Transportador"), ptTransportador},
    };
    return itens;
}

// The whole text must match, number and case included: "2-Cliente" gives ptCliente, "Cliente"
// gives ptNenhum. encontrado may be null.
TPesquisaTipo PesquisaTipoDoTexto(const QString &texto, bool *encontrado)
{
    for (const TPesquisaTipoItem &i : PesquisaTipoItens())
        if (i.texto == texto) {
            if (encontrado)
                *encontrado = true;
            return i.tipo;
        }
    if (encontrado)
        *encontrado = false;
    return ptNenhum;
}

// "3" reads item 2, ptFornecedor; "0", "8" and "abc" give ptNenhum. The limit 7 is the length of
// PesquisaTipoItens and must change with it.
TPesquisaTipo PesquisaTipoDoValor(const QString &valor, bool *encontrado)
{
    bool ok = false;
    const int n = valor.toInt(&ok);
    if (encontrado)
        *encontrado = ok && n >= 1 && n <= 7;
    if (!ok || n < 1 || n > 7)
        return ptNenhum;
    return PesquisaTipoItens().at(n - 1).tipo;
}

TPesquisaClasse::TPesquisaClasse(TPesquisaEdit *pesquisaEdit) : FPesquisaEdit(pesquisaEdit) {}
TPesquisaClasse::~TPesquisaClasse() = default;
QString TPesquisaClasse::GetCodigoColaborador() { return QString(); }
QString TPesquisaClasse::GetCodigoColaboradorRuc() { return QString(); }
bool TPesquisaClasse::ValidaCPFCNPJ() { return false; }

// A null dm counts as no connection.
std::unique_ptr<TPesquisaClasse> TPesquisaClasse::Cria(TFrmDM *dm, TPesquisaEdit *pesquisaEdit)
{
    if (dm && dm->Conectado())
        return std::make_unique<TPesquisaClasseBanco>(dm->Conexao(), pesquisaEdit);
    return std::make_unique<TPesquisaClasse>(pesquisaEdit);
}

TPesquisaClasseBanco::TPesquisaClasseBanco(FbDatabase &db, TPesquisaEdit *pesquisaEdit)
    : TPesquisaClasse(pesquisaEdit), m_db(db)
{
}

// Punctuation and spaces are dropped before the check, so "111.222.333-44" is tested as
// "11122233344". Letters stay in.
bool TPesquisaClasseBanco::ValidaCPFCNPJ()
{
    if (!FPesquisaEdit)
        return false;
    QString d;
    for (const QChar c : FPesquisaEdit->ValorDigitado())
        if (c.isLetterOrNumber())
            d += c;
    return ValidaCPFouCNPJ(d);
}

// The stripped value is compared for equality, so only rows that store the document without
// punctuation are found. It is not validated here; ValidaCPFCNPJ is a separate call.
QString TPesquisaClasseBanco::GetCodigoColaborador()
{
    if (!FPesquisaEdit || FPesquisaEdit->CampoCPFCNPJ().isEmpty())
        return QString();
    QString d;
    for (const QChar c : FPesquisaEdit->ValorDigitado())
        if (c.isLetterOrNumber())
            d += c;
    return procura(FPesquisaEdit->CampoCPFCNPJ(), d);
}

// Searches the code column instead, and only trims the entry, so punctuation inside it counts.
QString TPesquisaClasseBanco::GetCodigoColaboradorRuc()
{
    if (!FPesquisaEdit)
        return QString();
    return procura(FPesquisaEdit->CampoCodigo(), FPesquisaEdit->ValorDigitado().trimmed());
}

// FPesquisaEdit must not be null; both callers check it first. Returns an empty string when a
// setting or the value is missing, or when no row matches.
QString TPesquisaClasseBanco::procura(const QString &coluna, const QString &valor)
{
    TPesquisaEdit &p = *FPesquisaEdit;
    // Cleared before the early return, so a failed search never leaves the names of the previous
    // one.
    p.Descricao.clear();
    p.Apelido.clear();
    if (p.TabelaConsulta().isEmpty() || p.CampoCodigo().isEmpty() || valor.isEmpty())
        return QString();
    QString sql = QStringLiteral("select ") + p.CampoCodigo();
    // A missing column is selected as null to keep the positions fixed: value(1) is always the
    // description and value(2) the nickname.
    sql += QStringLiteral(", ") + (p.CampoDescricao().isEmpty() ? QStringLiteral("null") : p.CampoDescricao());
    sql += QStringLiteral(", ") + (p.CampoApelido().isEmpty() ? QStringLiteral("null") : p.CampoApelido());
    sql += QStringLiteral(" from ") + p.TabelaConsulta() + p.LeftConsulta().join(QString());
    sql += QStringLiteral(" where ") + coluna + QStringLiteral(" = :VALOR");
    if (!p.CampoEmpresa().isEmpty() && !p.Empresa().isNull())
        sql += QStringLiteral(" and ") + p.CampoEmpresa() + QStringLiteral(" = :EMPRESA");
    FbTransaction &tr = m_db.readTransaction();
    FbStatement st(tr, sql);
    st.setParam(QStringLiteral("VALOR"), valor);
    // Must repeat the condition that added :EMPRESA to the text, or the parameter and the
    // placeholder would not agree.
    if (!p.CampoEmpresa().isEmpty() && !p.Empresa().isNull())
        st.setParam(QStringLiteral("EMPRESA"), p.Empresa());
    st.execute();
    QString codigo;
    // Only the first row is read; further matches are ignored.
    if (st.next()) {
        codigo = st.value(0).toString();
        p.Descricao = st.value(1).toString();
        p.Apelido = st.value(2).toString();
    }
    st.close();
    return codigo;
}
