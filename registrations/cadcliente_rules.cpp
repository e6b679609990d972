/*
 * Holds the rules and the SQL behind the customer registration, without touching any widget: a
 * refusal goes back as a message with the name of the control to focus. One table of editor
 * columns drives both how typed text becomes a stored value and which columns the save writes. An
 * inscription is first classified as CNPJ, CPF or EX, the whole record is then checked, and last
 * it is written in one transaction that also carries dependent rows along when the key changes.
 * Look-ups go through one query helper that returns an empty map for no row.
 */
#include <registrations/cadcliente_rules.h>

#include <core/clientdataset.h>
#include <core/currency.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/formats.h>
#include <core/sqlcomando.h>
#include <core/sqlliteral.h>
#include <core/textutils.h>
#include <core/transactionguard.h>
#include <core/validators.h>

#include <QtCore/QDateTime>
#include <QtCore/QDebug>

namespace {

using T = TipoCampoCliente;
using V = VazioCliente;
using C = CaixaCliente;

// One row per plain editor: column, control name, kind, size, letter case, what an empty editor
// stores, whether a number must be at least 1, caption and tab index. Grava writes a column for
// each row, so a row added here enters both the insert and the update. A column must not also
// stand in kColunasLista or kColunasCaixas, or the statement would name it twice.
const QList<CampoCliente> kCamposCliente = {
    // Address.
    {"CLI_NMF", "EdtFantasia", T::Texto, 60, C::Maiuscula, V::Nulo, false, "Nome fantasia", 0},
    {"CLI_END", "EdtEndereco", T::Texto, 60, C::Maiuscula, V::Ponto, false, "Endereço", 0},
    {"CLI_NRO", "CENumero", T::Numero, 9, C::Nenhuma, V::Nulo, true, "Número", 0},
    {"CLI_CPL", "EdtComplemento", T::Texto, 60, C::Maiuscula, V::Nulo, false, "Complemento", 0},
    {"CLI_BAI", "EdtBairro", T::Texto, 60, C::Maiuscula, V::Nulo, false, "Bairro", 0},
    {"CLI_CEP", "EdtCep", T::Mascara, 8, C::Nenhuma, V::ZerosCep, false, "CEP", 0},
    {"CLI_DDF", "EdtFaxDDD", T::Texto, 2, C::Nenhuma, V::Nulo, false, "Fax", 0},
    {"CLI_FAX", "EdtFax", T::Texto, 9, C::Nenhuma, V::Nulo, false, "", 0},
    {"CLI_DDC", "EdtCelDDD", T::Texto, 2, C::Nenhuma, V::Nulo, false, "Celular", 0},
    {"CLI_CEL", "EdtCelular", T::Texto, 9, C::Nenhuma, V::Nulo, false, "", 0},
    {"CLI_EMA", "EdtEmail", T::Texto, 50, C::Minuscula, V::Nulo, false, "Email", 0},
    {"CLI_WEB", "EdtWeb", T::Texto, 50, C::Minuscula, V::Nulo, false, "Web Site", 0},
    {"CLI_CON", "EdtContato", T::Texto, 50, C::Maiuscula, V::Nulo, false, "Contato", 0},
    {"CLI_CXP", "EdtCaixaPostal", T::Texto, 15, C::Maiuscula, V::Nulo, false, "Caixa postal", 0},
    {"CLI_RAM", "EdtRamal", T::Numero, 6, C::Nenhuma, V::Nulo, true, "Ramal", 0},
    {"CLI_NCS", "EdtCartaoShopping", T::Texto, 15, C::Maiuscula, V::Nulo, false, "Código shopping", 0},
    {"CLI_DTC", "EdtDataCadastro", T::Data, 10, C::Nenhuma, V::Nulo, false, "Data cadastro", 0},
    {"CLI_DTF", "EdtDataInativo", T::Data, 10, C::Nenhuma, V::Nulo, false, "Inativo", 0},
    {"CLI_DTI", "EdtData", T::Data, 10, C::Nenhuma, V::Nulo, false, "Nascimento", 0},
    {"CLI_ISF", "EdtSuframa", T::Texto, 9, C::Nenhuma, V::Nulo, false, "Inscrição suframa", 0},
    {"CLI_DPV", "EdtDescontoVenda", T::Moeda, 5, C::Nenhuma, V::Nulo, true, "% Desconto venda", 0},
    // Personal data.
    {"CLI_PAI", "EdtPai", T::Texto, 50, C::Maiuscula, V::Nulo, false, "Pai", 1},
    {"CLI_MAE", "EdtMae", T::Texto, 50, C::Maiuscula, V::Nulo, false, "Mãe", 1},
    {"CLI_CJG", "EdtConjuge", T::Texto, 50, C::Maiuscula, V::Nulo, false, "Cônjuge", 1},
    {"CLI_TIE", "EdtTituloEleitoral", T::Texto, 12, C::Nenhuma, V::Nulo, false, "Título eleitoral", 1},
    {"CLI_LTR", "EdtLocalTrabalho", T::Texto, 40, C::Maiuscula, V::Nulo, false, "Local trabalho", 1},
    {"CLI_DDT", "EdtTrabalhoDDD", T::Texto, 2, C::Nenhuma, V::Nulo, false, "Fone", 1},
    {"CLI_FOT", "EdtTrabalhoFone", T::Texto, 15, C::Nenhuma, V::Nulo, false, "", 1},
    {"CLI_OB1", "EdtObservacao1", T::Texto, 40, C::Maiuscula, V::Nulo, false, "Observação", 1},
    {"CLI_OB2", "EdtObservacao2", T::Texto, 40, C::Maiuscula, V::Nulo, false, "", 1},
    {"CLI_LTC", "EdtLimiteCredito", T::Moeda, 15, C::Nenhuma, V::Zero, false, "Limite de crédito", 1},
    {"CLI_AUT", "MemAutorizado", T::Memo, 0, C::Maiuscula, V::Nulo, false, "Autorizados", 1},
    // Other information.
    {"CLI_FUN", "EdtFuncionario", T::Numero, 6, C::Nenhuma, V::Nulo, true, "Vendedor", 2},
    {"CLI_TSP", "EdtTransportadora", T::Numero, 6, C::Nenhuma, V::Nulo, true, "Transportador", 2},
    {"CLI_GRC", "EdtGrupoCliente", T::Numero, 6, C::Nenhuma, V::Nulo, true, "Grupo econômico", 2},
    {"CLI_NCF", "EdtCartaoFidelidade", T::Numero, 9, C::Nenhuma, V::Zero, false, "Número do cartão fidelidade", 2},
    {"CLI_LRC", "EdtLimiteConsignado", T::Moeda, 15, C::Nenhuma, V::Zero, false,
     "Limite de crédito para remessa consignada", 2},
    {"CLI_LRA", "EdtLimiteRemessa", T::Numero, 6, C::Nenhuma, V::Zero, false, "Limite de remessa em aberto", 2},
    // Delivery address.
    {"CLI_ECN", "EdtInscricaoEntrega", T::Texto, 14, C::Nenhuma, V::Nulo, false, "Inscrição", 3},
    {"CLI_EMN", "EdtRazaoEntrega", T::Texto, 60, C::Maiuscula, V::Nulo, false, "Razão social", 3},
    {"CLI_EIN", "EdtInsEstEntrega", T::Texto, 50, C::Maiuscula, V::Nulo, false, "Insc. estadual", 3},
    {"CLI_EEN", "EdtEndEntrega", T::Texto, 40, C::Maiuscula, V::Nulo, false, "Endereço", 3},
    {"CLI_ENU", "CENumeroEntrega", T::Numero, 9, C::Nenhuma, V::Nulo, true, "Número", 3},
    {"CLI_ECP", "EdtComplementoEntrega", T::Texto, 20, C::Maiuscula, V::Nulo, false, "Complemento", 3},
    {"CLI_EBA", "EdtBairroEntrega", T::Texto, 20, C::Maiuscula, V::Nulo, false, "Bairro", 3},
    {"CLI_EMU", "EdtMunEntrega", T::Numero, 6, C::Nenhuma, V::Nulo, true, "Município", 3},
    {"CLI_ECE", "EdtCepEntrega", T::Mascara, 8, C::Nenhuma, V::Nulo, false, "CEP", 3},
    {"CLI_EPA", "EdtPaisEntrega", T::Numero, 5, C::Nenhuma, V::Um, false, "País", 3},
    {"CLI_EEM", "EdtEmailEntrega", T::Texto, 40, C::Nenhuma, V::Nulo, false, "Email", 3},
    {"CLI_EDD", "EdtDDDEntrega", T::Texto, 2, C::Nenhuma, V::Nulo, false, "Fone", 3},
    {"CLI_EFO", "EdtFoneEntrega", T::Texto, 9, C::Nenhuma, V::Nulo, false, "", 3},
    // Commercial references.
    {"CLI_RFC", "MmRefComerciais", T::Memo, 0, C::Maiuscula, V::Nulo, false, "Referencias comerciais", 4},
};

// The columns the save takes from the list row; the rest come from the editors, CLI_DTU and
// CLI_CFD from the save itself and CLI_SEX, CLI_ESC, CLI_GCS from the boxes (editors too).
const char *const kColunasLista[] = {"CLI_TIP", "CLI_INF", "CLI_RAZ", "CLI_INE", "CLI_MUN", "CLI_PAS", "CLI_DDD",
                                     "CLI_FON", "CLI_BLQ", "CLI_ICM", "CLI_TPG", "CLI_ING", "CLI_PTA", "CLI_ICF",
                                     "CLI_CTF", "CLI_BLM", "CLI_PAT"};
// These go to the statement as the text given, without passing through ValorCampo, so the caller's
// map must already hold the codes to be stored and not the captions of the boxes.
const char *const kColunasCaixas[] = {"CLI_SEX", "CLI_ESC", "CLI_GCS"};

// Lets masked and bare input compare equal: "74.000-000" and "74000000" both give "74000000". Text
// without digits gives an empty string, which callers take as not filled in.
QString digitosCliente(const QString &t)
{
    QString d;
    for (QChar c : t)
        if (c.isDigit())
            d += c;
    return d;
}

// Blank text becomes a null and not an empty string, so a customer without a guide has no guide
// number stored at all.
QVariant textoOuNulo(const QString &t) { return t.trimmed().isEmpty() ? QVariant() : QVariant(t.trimmed()); }

} // namespace

CadClienteRules::CadClienteRules(FbDatabase &conexao, const TClientDataSet &propriedades)
    : m_db(conexao), m_prop(propriedades)
{
}

// Trimmed because the callers compare the result with one-letter flags such as "S" and "N", and a
// value padded with blanks would match neither.
QString CadClienteRules::Prop(const char *campo) const
{
    return Propriedades(m_prop).texto(QLatin1String(campo)).trimmed();
}

const QList<CampoCliente> &CadClienteRules::Campos() { return kCamposCliente; }

// The pointer leads into the static table, so it stays valid while the program runs and must not
// be deleted. Columns bound to the list row, such as CLI_RAZ, are not in the table and give
// nullptr, so test the result before use.
const CampoCliente *CadClienteRules::Campo(const QString &coluna)
{
    for (const CampoCliente &c : kCamposCliente)
        if (coluna == QLatin1String(c.coluna))
            return &c;
    return nullptr;
}

// Carries no where clause: CondicaoLista supplies it, and the trailing blank keeps the two texts
// apart. The alias CLI is used by those conditions and must stay. Left joins keep customers that
// have no municipality, guide or price list, whose joined columns then come back null.
QString CadClienteRules::SQLLista()
{
    return QStringLiteral(
        "select CLI.CLI_TIP, CLI.CLI_INF, CLI.CLI_RAZ, CLI.CLI_INE, CLI.CLI_ICM, CLI.CLI_TPG, CLI.CLI_ING, "
        "CLI.CLI_MUN, CLI.CLI_DDD, CLI.CLI_FON, CLI.CLI_BLQ, MUN_NOM, MUN_EST, GUI_RAZ, GUI_CTD, CLI.CLI_DUC, "
        "CLI.CLI_EMA, CLI.CLI_PAS, CLI.CLI_CTF, CLI.CLI_ICF, CLI.CLI_BLM, CLI.CLI_PTA, "
        "case CLI.CLI_PTA when 'V' then 'Varejo' when 'A' then 'Atacado' else 'Não informado' end as TIPO, "
        "CLI.CLI_PAT, EPT_NOM "
        "from CLIENTE CLI left join MUNICIPIO on MUN_COD = CLI.CLI_MUN "
        "left join GUIA on GUI_TIP = CLI.CLI_TPG and GUI_INF = CLI.CLI_ING "
        "left join PAUTA on EPT_PAT = CLI.CLI_PAT ");
}

// Builds the where clause for SQLLista. Starting from "1=1" lets each filter simply append " and
// ...", whichever ones are active. An index outside the values tested, such as -1, adds no
// condition, so that filter lets all rows through.
QString CadClienteRules::CondicaoLista(const FiltroListaCliente &f)
{
    QString w = QStringLiteral(" where 1=1 ");
    // The position in this array is the index of the filter: 0 looks for 'N', 1 for 'V' and 2 for
    // 'A'. Changing the order here would change what a choice in the list finds.
    static const char *const pautas[] = {"N", "V", "A"};
    if (f.pauta >= 0 && f.pauta < 3)
        w += QStringLiteral(" and CLI.CLI_PTA = '%1' ").arg(QLatin1String(pautas[f.pauta]));
    // A customer counts as blocked in two ways: by its own CLI_BLM or by an occurrence marked 'B'.
    // Situation 0 therefore needs 'L' and no such occurrence, while situation 1 accepts either
    // sign. The parentheses around the "or" keep it from undoing the filters joined before and
    // after it.
    const QString ocorrencia = QStringLiteral(
        "exists (select 1 from CLIENTEOCORRENCIA where COC_TIP = CLI.CLI_TIP and COC_INF = CLI.CLI_INF "
        "and COC_AVS = 'B')");
    if (f.situacao == 0)
        w += QStringLiteral(" and CLI.CLI_BLM = 'L' and not ") + ocorrencia + QLatin1Char(' ');
    else if (f.situacao == 1)
        w += QStringLiteral(" and (CLI.CLI_BLM = 'B' or ") + ocorrencia + QStringLiteral(") ");
    // The type of guide filters only together with a number; chosen alone it has no effect. Both
    // values are quoted as literals because this clause is built as text and has no parameters.
    if (!f.guia.trimmed().isEmpty())
        w += QStringLiteral(" and CLI.CLI_TPG = ") + SqlLiteral::quote(f.tipoGuia) + QStringLiteral(" and CLI.CLI_ING = ")
             + SqlLiteral::quote(f.guia.trimmed()) + QLatin1Char(' ');
    // CLI_DTF is the date the customer became inactive, so a null date means active. Index 0 lists
    // the active customers and 1 the inactive ones.
    if (f.atividade == 0)
        w += QStringLiteral(" and CLI.CLI_DTF is null ");
    else if (f.atividade == 1)
        w += QStringLiteral(" and CLI.CLI_DTF is not null ");
    // The selection is ready-made SQL from CondicaoSelecao and is appended without parentheses. It
    // must therefore hold no "or" at its top level, which would bind more loosely than the filters
    // before it.
    if (!f.selecao.trimmed().isEmpty())
        w += QStringLiteral(" and ") + f.selecao;
    return w;
}

// Turns the three lists of the selection into one condition for FiltroListaCliente::selecao. The
// lists are placed inside "in (...)" as they come, so they must already be comma separated SQL
// values, quoted for the states. Municipalities "1,2" with group "5" give a CLI_MUN condition and
// a CLI_GRC condition joined by "and"; three blank lists give an empty text, which CondicaoLista
// skips.
QString CadClienteRules::CondicaoSelecao(const QString &municipios, const QString &estados, const QString &grupos)
{
    QString c;
    const auto junta = [&c](const QString &parte) {
        if (!c.isEmpty())
            c += QStringLiteral(" and ");
        c += parte;
    };
    if (!municipios.trimmed().isEmpty())
        junta(QStringLiteral(" CLI_MUN in (") + municipios + QLatin1Char(')'));
    if (!estados.trimmed().isEmpty())
        junta(QStringLiteral(" MUN_EST in (") + estados + QLatin1Char(')'));
    if (!grupos.trimmed().isEmpty())
        junta(QStringLiteral(" CLI_GRC in (") + grupos + QLatin1Char(')'));
    return c;
}

// The values fill the "?" marks in order. The result is keyed by column name or alias, so a
// computed column needs an "as" name to be read back. An empty map means no row, which is how the
// callers tell an unknown code.
QMap<QString, QVariant> CadClienteRules::Procura(const QString &sql, const QVariantList &valores)
{
    return Sql::linhaPorNome(m_db, sql, valores);
}

QMap<QString, QVariant> CadClienteRules::Municipio(int codigo)
{
    return Procura(QStringLiteral("select MUN_COD, MUN_NOM, MUN_EST, MUN_CEP, MUN_BNC from MUNICIPIO where MUN_COD = ?"),
                   {codigo});
}

// Only answers whether the code exists: the one column read is the code itself, so callers have
// just the empty or filled map to look at.
QMap<QString, QVariant> CadClienteRules::Pais(int codigo)
{
    return Procura(QStringLiteral("select PAI_COD from PAIS where PAI_COD = ?"), {codigo});
}

QMap<QString, QVariant> CadClienteRules::Pauta(int codigo)
{
    return Procura(QStringLiteral("select EPT_PAT, EPT_NOM from PAUTA where EPT_PAT = ?"), {codigo});
}

QMap<QString, QVariant> CadClienteRules::Guia(const QString &tipo, const QString &inscricao)
{
    return Procura(QStringLiteral("select GUI_RAZ from GUIA where GUI_TIP = ? and GUI_INF = ?"), {tipo, inscricao});
}

// An employee without FUN_VND 'S' gives an empty map, exactly like a code that does not exist, so
// the caller cannot tell the two apart.
QMap<QString, QVariant> CadClienteRules::Vendedor(int codigo)
{
    return Procura(QStringLiteral("select FUN_NOM from FUNCIONARIO where FUN_COD = ? and FUN_VND = 'S'"), {codigo});
}

QMap<QString, QVariant> CadClienteRules::Transportadora(int codigo)
{
    return Procura(QStringLiteral("select TSP_RAZ from TRANSPORTADORA where TSP_COD = ?"), {codigo});
}

// A null GRC_SIT counts as active through the coalesce, so groups stored without a situation can
// still be chosen. An inactive group looks the same as an unknown one.
QMap<QString, QVariant> CadClienteRules::GrupoAtivo(int codigo)
{
    return Procura(QStringLiteral("select GRC_DES from GRUPOCLIENTE where GRC_COD = ? and coalesce(GRC_SIT, 'A') = 'A'"),
                   {codigo});
}

// Reads the rows for a pick list. The values come back by position, in the order of the select
// list, so a column added to or moved in one of these queries shifts what the caller finds at each
// index.
QList<QVariantList> CadClienteRules::LinhasEscolha(Escolha escolha)
{
    QString sql;
    // A new value of Escolha needs its own case here, since without one the statement text stays
    // empty.
    switch (escolha) {
    case Escolha::Paises: sql = QStringLiteral("select PAI_COD, PAI_NOM from PAIS order by PAI_NOM"); break;
    case Escolha::Guias: sql = QStringLiteral("select GUI_TIP, GUI_INF, GUI_RAZ from GUIA order by GUI_RAZ"); break;
    case Escolha::Vendedores:
        sql = QStringLiteral("select FUN_COD, FUN_NOM from FUNCIONARIO where FUN_VND = 'S' and coalesce(FUN_SIT, 'A') <> 'I' "
                             "order by FUN_NOM");
        break;
    }
    QList<QVariantList> linhas;
    // Runs on the connection's read transaction, so there is nothing to commit. The rows are
    // copied into the result before the statement is closed, and the caller can keep them.
    FbStatement st(m_db.readTransaction(), sql);
    st.execute();
    while (st.next()) {
        QVariantList l;
        for (int i = 0; i < st.columnCount(); ++i)
            l << st.value(i);
        linhas << l;
    }
    st.close();
    return linhas;
}

// Gives a new list row its starting values. The pair CLI_ICM 'N' and CLI_ICF '0' set here would be
// refused by ChecaGravacao; SaiInscricao returns the pair that fits the document typed. Country 1
// is the one ChecaGravacao does not accept for a foreign municipality.
void CadClienteRules::NovoRegistro(TClientDataSet &ds)
{
    // A field the dataset does not have is skipped silently, so the same defaults can serve a list
    // opened with fewer columns.
    const auto poe = [&ds](const char *campo, const QVariant &v) {
        if (TField *f = ds.FindField(QLatin1String(campo)))
            f->SetValue(v);
    };
    poe("CLI_TIP", QStringLiteral("CNPJ"));
    poe("CLI_ICM", QStringLiteral("N"));
    poe("CLI_BLQ", QStringLiteral("N"));
    poe("CLI_TPG", QStringLiteral("EX"));
    poe("CLI_PAS", 1);
    poe("CLI_ICF", QStringLiteral("0"));
    poe("CLI_CTF", 0);
    poe("CLI_BLM", QStringLiteral("L"));
    poe("CLI_PTA", QStringLiteral("N"));
    // CLI_CTF was set to 0 above and is replaced only if a category is marked as the default. With
    // more than one marked, the lowest code wins, so the result does not depend on the order of
    // the rows.
    const auto cat = Procura(QStringLiteral("select first 1 CTF_COD from CATEGORIAFINANCEIRA where CTF_PAD = 'S' "
                                            "order by CTF_COD"),
                             {});
    if (!cat.isEmpty())
        poe("CLI_CTF", cat.value(QStringLiteral("CTF_COD")).toInt());
}

// The maximum is taken over text, which follows the numeric order because the codes are padded to
// six digits: "000041" leads to "000042". With no EX customer the maximum is null, the conversion
// fails and the first code is "000001". The code is only proposed and not reserved; Grava deals
// with one taken in the meantime.
QString CadClienteRules::ProximoCodigoEX()
{
    const auto l = Procura(QStringLiteral("select max(CLI_INF) as MAIOR from CLIENTE where CLI_TIP = 'EX'"), {});
    bool ok = false;
    const qlonglong maior = l.value(QStringLiteral("MAIOR")).toString().trimmed().toLongLong(&ok);
    return QString::number((ok ? maior : 0) + 1).rightJustified(6, QLatin1Char('0'));
}

// Serves as an existence test as well as a name look-up: empty means no such customer. Callers
// must test isEmpty before trimming, because a nameless customer comes back as a single blank.
QString CadClienteRules::RazaoCliente(const QString &tipo, const QString &inscricao)
{
    const auto l = Procura(QStringLiteral("select CLI_RAZ from CLIENTE where CLI_TIP = ? and CLI_INF = ?"),
                           {tipo, inscricao});
    if (l.isEmpty())
        return {};
    const QString r = l.value(QStringLiteral("CLI_RAZ")).toString();
    // A row without a name still exists.
    return r.isEmpty() ? QStringLiteral(" ") : r;
}

// Classifies the inscription by its number of digits. None proposes the next EX code, 1 to 6 are
// an EX code, 7 to 10 are refused, 11 must be a valid CPF, and 12 or more must pass as a CNPJ.
// Then it looks at the customers already stored. The result may carry a type and a number even
// when refused, so read acao first.
SaidaInscricao CadClienteRules::SaiInscricao(const QString &digitada, bool insere, const QString &tipoOriginal,
                                             const QString &infOriginal)
{
    SaidaInscricao s;
    const QString inf = digitosCliente(digitada).trimmed();
    // Overwrites acao, so it also works after the result was set to Aceita further down. The
    // restaura flag tells the caller whether the former inscription should return to the editor.
    const auto recusa = [&s](const QString &m, bool restaura) {
        s.acao = SaidaInscricao::Acao::Recusa;
        s.mensagem = m;
        s.restaura = restaura;
        return s;
    };
    if (!inf.isEmpty()) {
        if (inf.size() >= 7 && inf.size() <= 10) {
            QString m;
            if (inf.size() == 10)
                ValidarEX(inf, false, &m);
            if (inf.size() == 10 && m.isEmpty())
                m = QStringLiteral("EX Incorreto!\rTamanho excedeu o número máximo de 9 casas! Favor Verificar!");
            return recusa(m, false);
        }
        // The order of the branches matters. The test for 11 digits or more comes after the two
        // valid cases, so it catches just the documents that failed their check, and the last
        // branch is left with 1 to 6 digits. Moved up, it would refuse valid documents too.
        if (inf.size() >= 12 && ValidarCNPJ(inf)) {
            s.tipo = QStringLiteral("CNPJ");
            s.inscricao = inf;
            // A CNPJ starts as an ICMS contributor that is not a final consumer, the other types
            // as the reverse. Both pairs satisfy ChecaGravacao, which refuses 'N' together with
            // '0'.
            s.icm = QStringLiteral("S");
            s.icf = QStringLiteral("0");
        } else if (inf.size() == 11 && ValidarCPF(inf)) {
            s.tipo = QStringLiteral("CPF");
            s.inscricao = inf;
            s.icm = QStringLiteral("N");
            s.icf = QStringLiteral("1");
        } else if (inf.size() >= 11) {
            return recusa(QStringLiteral("Inscrição CPF/CNPJ inválida!"), !insere);
        } else {
            s.tipo = QStringLiteral("EX");
            // Padded to the width ProximoCodigoEX uses, so "42" typed finds the customer stored as
            // "000042" and the text order of the codes stays numeric.
            s.inscricao = inf.rightJustified(6, QLatin1Char('0'));
            s.icm = QStringLiteral("N");
            s.icf = QStringLiteral("1");
        }
    } else {
        s.tipo = QStringLiteral("EX");
        // Just a proposal at this point. If another customer is saved under the code first, Grava
        // takes a later one, so the number shown on the screen may not be the number stored.
        s.inscricao = ProximoCodigoEX();
        s.icm = QStringLiteral("N");
        s.icf = QStringLiteral("1");
    }
    s.acao = SaidaInscricao::Acao::Aceita;
    // Applies when an existing customer gets another number. The new one may not be an EX code and
    // must not belong to a customer already stored; both refusals ask for the former inscription
    // to be restored. An unchanged number skips this, or the customer would be reported as a
    // duplicate of itself.
    if (!insere && s.inscricao != infOriginal) {
        if (s.tipo == QLatin1String("EX"))
            return recusa(QStringLiteral("Alteração na inscrição somente do tipo [EX] para [CPF/CNPJ], favor verificar"),
                          true);
        const QString razao = RazaoCliente(s.tipo, s.inscricao);
        if (!razao.isEmpty())
            return recusa(QStringLiteral("Cliente já Cadastrado! \r") + s.tipo + QStringLiteral(": ")
                              + MascaraCPFCNPJ(s.inscricao, s.tipo) + QLatin1Char('\r') + razao.trimmed(),
                          true);
    }
    // On an include, a known inscription is not a refusal: Existente lets the caller tell it from
    // an error and decide what to do with the customer found.
    if (insere && !RazaoCliente(s.tipo, s.inscricao).isEmpty())
        s.acao = SaidaInscricao::Acao::Existente;
    Q_UNUSED(tipoOriginal);
    return s;
}

// Runs the checks in a fixed order and returns the first one that fails, with the control to
// focus; an empty result means the record may be saved. It writes nothing. An unknown municipality
// leaves uf empty, and such a record passes the tests for "EX" and fails later ones that need a
// state.
Recusa CadClienteRules::ChecaGravacao(const DadosGravacaoCliente &d)
{
    const auto mun = Procura(QStringLiteral("select MUN_EST, MUN_BNC from MUNICIPIO where MUN_COD = ?"), {d.municipio});
    const QString uf = mun.value(QStringLiteral("MUN_EST")).toString().trimmed();
    const QString inscricao = digitosCliente(d.inscricao);
    if (d.inscricao.trimmed().isEmpty())
        return RecusaCadastro(QStringLiteral("Favor informar o CPF/CNPJ!"), false, QStringLiteral("DBEInscricao"));
    // "EX" as a state stands for a foreign municipality, which only a customer of type EX may
    // have. The next check completes the rule: such a municipality cannot go with country 1.
    if (uf == QLatin1String("EX") && d.tipo != QLatin1String("EX"))
        return RecusaCadastro(QStringLiteral("Favor informar um município brasileiro!"), false,
                              QStringLiteral("DBEMunicipio"));
    if (uf == QLatin1String("EX") && d.pais == 1)
        return RecusaCadastro(QStringLiteral("Favor informar um país estrangeiro!"), false, QStringLiteral("DBEPais"));
    if (d.razao.trimmed().isEmpty())
        return RecusaCadastro(QStringLiteral("Favor informar a razão social do cliente!"), false,
                              QStringLiteral("DBERazao"));
    if (d.municipio == 0)
        return RecusaCadastro(QStringLiteral("Informe o município!"), false, QStringLiteral("DBEMunicipio"));
    // With PRS_OIC 'S' a customer in a Brazilian municipality needs a valid CPF or CNPJ, so a bare
    // EX code such as "000042" is refused here although SaiInscricao accepted it. Foreign
    // customers are exempt.
    if (Prop("PRS_OIC") == QLatin1String("S") && uf != QLatin1String("EX")) {
        if (inscricao.isEmpty())
            return RecusaCadastro(QStringLiteral("Favor informar o CPF/CNPJ!"), false, QStringLiteral("DBEInscricao"));
        if (!ValidarCNPJ(inscricao) && !ValidarCPF(inscricao))
            return RecusaCadastro(QStringLiteral("Inscrição CPF/CNPJ inválida!"), false, QStringLiteral("DBEInscricao"));
    }
    // Someone who is not an ICMS contributor can only be a final consumer, so this pair
    // contradicts itself whatever the other fields say.
    if (d.icm == QLatin1String("N") && d.icf == QLatin1String("0"))
        return RecusaCadastro(QStringLiteral("Não contribuinte do ICMS deve ser consumidor final, favor verificar!"),
                              false, QStringLiteral("DBCConsumidor"));
    // The state registration is checked against the state of the municipality, and only for
    // contributors. The message shown is composed here, with a hint about ISENTO added for GO; the
    // text returned in m is not used.
    if (d.icm == QLatin1String("S")) {
        QString m;
        if (ValidaInscricaoEstadual(d.ine.trimmed(), uf, QStringLiteral("S"), m, false)
            == InscricaoEstadualResultado::Recusada) {
            QString texto = QStringLiteral("Inscrição inválida para ") + uf + QLatin1Char('!');
            if (uf == QLatin1String("GO"))
                texto += QStringLiteral(" Informe a inscrição estadual ou a expressão ISENTO para contribuintes sem "
                                        "inscrição estadual.");
            return RecusaCadastro(texto, false, QStringLiteral("DBEInsEst"));
        }
    }
    const QString suframa = d.suframa.trimmed();
    // An empty SUFRAMA is fine. A filled one needs at least 9 characters and a municipality in one
    // of the five states listed, and in AP only the municipality codes 605 and 615 pass.
    if (!suframa.isEmpty()) {
        if (suframa.size() < 9)
            return RecusaCadastro(QStringLiteral("SUFRAMA deve conter 9 dígitos, favor verifcar!"), false,
                                  QStringLiteral("EdtSuframa"));
        static const QStringList ufs{"AC", "AM", "RO", "RR", "AP"};
        if (!ufs.contains(uf))
            return RecusaCadastro(QStringLiteral("Favor informar uma UF válida para SUFRAMA!"), false,
                                  QStringLiteral("DBEMunicipio"));
        if (uf == QLatin1String("AP") && d.municipio != 605 && d.municipio != 615)
            return RecusaCadastro(QStringLiteral("Favor informar um município válido para SUFRAMA!"), false,
                                  QStringLiteral("DBEMunicipio"));
    }
    // The block on a municipality stops new customers only; one already registered there can still
    // be edited and saved.
    if (d.insere && mun.value(QStringLiteral("MUN_BNC")).toString().trimmed() == QLatin1String("S"))
        return RecusaCadastro(QStringLiteral("Município bloqueado para novos cadastros, favor verificar!"), false,
                              QStringLiteral("DBEMunicipio"));
    const QString cep = digitosCliente(d.cep);
    // Only digits are compared, so "74000-000" against "74000000" is no change. An empty former
    // CEP does not count as changed either. A customer already living in a blocked CEP can thus be
    // edited, as long as the CEP and the municipality stay the same.
    const bool mudouCep = !digitosCliente(d.cepOriginal).isEmpty() && cep != digitosCliente(d.cepOriginal);
    if (d.insere || mudouCep || d.municipio != d.municipioOriginal) {
        const auto bloq = Procura(QStringLiteral("select first 1 CEP_COD from CEPBLOQUEIO where CEP_MUN = ? and "
                                                 "CEP_COD = ? and CEP_SIT = 'A'"),
                                  {d.municipio, cep});
        if (!bloq.isEmpty())
            return RecusaCadastro(QStringLiteral("CEP bloqueado para novos cadastros, favor verificar!"), false,
                                  QStringLiteral("EdtCep"));
    }
    return std::nullopt;
}

// The fields that may be made mandatory, as column, control name and caption. The control name is
// what ValidaObrigatorios passes to its callbacks, so it must match the name the screen uses. This
// order is also the order in which empty fields are reported.
QList<CampoObrigatorio> CadClienteRules::Candidatos(bool comGuia)
{
    static const char *const linhas[][3] = {
        {"CLI_INE", "DBEInsEst", "Inscrição Estadual/RG"}, {"CLI_ING", "DBEGuia", "Guia"},
        {"CLI_DDD", "DBEDdd", "DDD Fone"}, {"CLI_FON", "DBEFone", "Fone"},
        {"CLI_NMF", "EdtFantasia", "Nome Fantasia"}, {"CLI_END", "EdtEndereco", "Endereço"},
        {"CLI_NRO", "CENumero", "Número"}, {"CLI_CPL", "EdtComplemento", "Complemento"},
        {"CLI_BAI", "EdtBairro", "Bairro"}, {"CLI_CEP", "EdtCep", "CEP"},
        {"CLI_DDC", "EdtCelDDD", "DDD Celular"}, {"CLI_CEL", "EdtCelular", "Celular"},
        {"CLI_DDF", "EdtFaxDDD", "DDD FAX"}, {"CLI_FAX", "EdtFax", "FAX"},
        {"CLI_RAM", "EdtRamal", "Ramal"}, {"CLI_CXP", "EdtCaixaPostal", "Caixa Postal"},
        {"CLI_EMA", "EdtEmail", "E-mail"}, {"CLI_WEB", "EdtWeb", "Web"},
        {"CLI_CON", "EdtContato", "Contato"}, {"CLI_NCS", "EdtCartaoShopping", "Cartão Shopping"},
        {"CLI_DTC", "EdtDataCadastro", "Data Cadastro"}, {"CLI_DTI", "EdtData", "Fundação/Nascimento"},
        {"CLI_TIE", "EdtTituloEleitoral", "Título Eleitor"}, {"CLI_LTR", "EdtLocalTrabalho", "Local de Trabalho"},
        {"CLI_DDT", "EdtTrabalhoDDD", "DDD Trabalho"}, {"CLI_FOT", "EdtTrabalhoFone", "Fone Trabalho"},
        {"CLI_PAI", "EdtPai", "Pai"}, {"CLI_MAE", "EdtMae", "Mãe"},
        {"CLI_CJG", "EdtConjuge", "Cônjuge"}, {"CLI_AUT", "MemAutorizado", "Autorizados"},
        {"CLI_EEN", "EdtEndEntrega", "Endereço Entrega"}, {"CLI_ENU", "CENumeroEntrega", "Número Entrega"},
        {"CLI_ECP", "EdtComplementoEntrega", "Complemeto Entrega"}, {"CLI_EBA", "EdtBairroEntrega", "Bairro Entrega"},
        {"CLI_EMU", "EdtMunEntrega", "Município Entrega"}, {"CLI_ECE", "EdtCepEntrega", "CEP Entrega"},
        {"CLI_FUN", "EdtFuncionario", "Vendedor"}, {"CLI_TSP", "EdtTransportadora", "Transportador"},
        {"CLI_RFC", "MmRefComerciais", "Referencias comerciais"}, {"CLI_GRC", "EdtGrupoCliente", "Grupo econômico"},
    };
    QList<CampoObrigatorio> l;
    for (const auto &r : linhas) {
        // Without guides the entry is left out altogether, so a mark stored earlier for CLI_ING
        // stays without effect instead of demanding a field.
        if (!comGuia && qstrcmp(r[0], "CLI_ING") == 0)
            continue;
        // The captions hold accented letters and are read as UTF-8; the column and control names
        // are plain ASCII, for which Latin-1 is enough.
        l.append({QLatin1String(r[0]), QLatin1String(r[1]), QString::fromUtf8(r[2]), false});
    }
    return l;
}

// Sets the mark of each entry to true or false, so marks from an earlier call do not survive.
// Whole codes are compared, not parts of the text. "CLI_BAI;CLI_CEP;" marks two entries; the empty
// piece after the last semicolon matches no code.
void CadClienteRules::Marca(QList<CampoObrigatorio> &lista, const QString &telObg)
{
    const QStringList itens = telObg.split(QLatin1Char(';'));
    for (CampoObrigatorio &c : lista)
        c.OBRIG = itens.contains(c.CODIGO);
}

// The reverse of Marca: each marked code followed by a semicolon, in the order of the list. With
// no marks the text is empty, and reading it back clears them all.
QString CadClienteRules::TextoTelObg(const QList<CampoObrigatorio> &lista)
{
    QString t;
    for (const CampoObrigatorio &c : lista)
        if (c.OBRIG)
            t += c.CODIGO + QLatin1Char(';');
    return t;
}

// Joins the candidate list with the marks stored for this screen. If the screen has no row in TELA
// the text is empty and nothing is mandatory. With several rows the one with the lowest TEL_COD
// counts.
QList<CampoObrigatorio> CadClienteRules::CamposObrigatorios()
{
    QList<CampoObrigatorio> l = Candidatos(Prop("PRS_GUI") != QLatin1String("N"));
    const auto tela = Procura(QStringLiteral("select first 1 TEL_OBG from TELA where TEL_FOR = 'TFrmCadCliente' "
                                             "order by TEL_COD"),
                              {});
    Marca(l, tela.value(QStringLiteral("TEL_OBG")).toString());
    return l;
}

// The update reaches all rows stored for this screen, so the one CamposObrigatorios reads is among
// them. Update and insert share one transaction, and neither is kept before the commit at the end.
void CadClienteRules::GravaCamposObrigatorios(const QString &telObg)
{
    TransactionGuard g(m_db);
    FbStatement st(g.transaction(), QStringLiteral("update TELA set TEL_OBG = :TEL_OBG where TEL_FOR = :TEL_FOR"));
    st.setParam(QStringLiteral("TEL_OBG"), telObg);
    st.setParam(QStringLiteral("TEL_FOR"), QStringLiteral("TFrmCadCliente"));
    st.execute();
    // Before the screen's first layout is stored it has no row: the marks would be lost.
    if (st.rowsAffected() == 0) {
        FbStatement ins(g.transaction(), QStringLiteral("insert into TELA (TEL_COD, TEL_FOR, TEL_OBG) "
                                                        "values (gen_id(GEN_TEL_COD, 1), :TEL_FOR, :TEL_OBG)"));
        ins.setParam(QStringLiteral("TEL_FOR"), QStringLiteral("TFrmCadCliente"));
        ins.setParam(QStringLiteral("TEL_OBG"), telObg);
        ins.execute();
    }
    g.commit();
}

// On unless PRS_BCL is exactly 'N': an empty or missing setting leaves the mandatory fields
// switched on.
bool CadClienteRules::ObrigatoriosLigados() const { return Prop("PRS_BCL") != QLatin1String("N"); }

// What counts as empty depends on the kind of editor, along the lines of what ValorCampo would
// store. A number or an amount that is zero or unreadable is empty, so "0" does not fill a
// mandatory number. A date must exist in the calendar: "31/02/2024" is empty. A masked editor
// showing only its punctuation has no digits and is empty as well.
bool CadClienteRules::Vazio(TipoCampoCliente tipo, const QString &texto)
{
    switch (tipo) {
    case T::Numero:
        return texto.trimmed().toLongLong() == 0;
    case T::Moeda:
        return StrToCurrDef(texto, Currency()) == Currency();
    case T::Data:
        return !QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy")).isValid();
    case T::Mascara:
        return digitosCliente(texto).isEmpty();
    default:
        return texto.trimmed().isEmpty();
    }
}

// Reports the first mandatory field that is empty. Text and kind come through callbacks keyed by
// control name, which keeps the widgets out of this class and lets data-aware and plain editors be
// checked alike. Fields that are not marked are never asked for.
Recusa CadClienteRules::ValidaObrigatorios(const QList<CampoObrigatorio> &lista,
                                           const std::function<QString(const QString &)> &texto,
                                           const std::function<TipoCampoCliente(const QString &)> &tipo)
{
    for (const CampoObrigatorio &c : lista) {
        if (!c.OBRIG)
            continue;
        const QString t = texto(c.CAMPO);
        // The address needs its own test because ValorCampo stores "." for an empty one. Loaded
        // again, that point would pass the general test as text, and the mandatory address would
        // never be asked for.
        if (c.CAMPO == QLatin1String("EdtEndereco")) {
            if (t.trimmed().isEmpty() || t.trimmed() == QLatin1String(".") || t.size() < 2)
                return RecusaCadastro(QStringLiteral("Favor informar o campo endereço."), false, c.CAMPO);
            continue;
        }
        // Eight zeros are what ValorCampo stores for an empty CEP, so they count as not filled in
        // here; the general test would see digits and accept them.
        if (c.CAMPO == QLatin1String("EdtCep")) {
            const QString d = digitosCliente(t);
            if (d.isEmpty() || d == QLatin1String("00000000"))
                return RecusaCadastro(QStringLiteral("Favor informar o campo CEP."), false, c.CAMPO);
            continue;
        }
        if (Vazio(tipo(c.CAMPO), t))
            return RecusaCadastro(QStringLiteral("Favor informar o campo ") + c.DESC, false, c.CAMPO);
    }
    return std::nullopt;
}

// Loads the whole customer with the names its tabs show. MUNICIPIO is joined on CLI_EMU, so
// MUN_NOM and MUN_EST belong to the delivery address here, while in SQLLista they belong to the
// customer's own municipality. An empty map means the customer no longer exists.
QMap<QString, QVariant> CadClienteRules::Carrega(const QString &tipo, const QString &inscricao)
{
    auto linha = Procura(QStringLiteral("select CLIENTE.*, MUN_NOM, MUN_EST, FUN_NOM, GRC_DES from CLIENTE "
                                        "left join MUNICIPIO on MUN_COD = CLI_EMU "
                                        "left join FUNCIONARIO on FUN_COD = CLI_FUN "
                                        "left join GRUPOCLIENTE on GRC_COD = CLI_GRC "
                                        "where CLI_TIP = ? and CLI_INF = ?"),
                         {tipo, inscricao});
    if (linha.isEmpty())
        return linha;
    // Read apart from the main query and only for a positive code, so the key TSP_RAZ is absent
    // when the customer has no carrier; read it with value() and expect an empty result.
    const int tsp = linha.value(QStringLiteral("CLI_TSP")).toInt();
    if (tsp > 0)
        linha.insert(QStringLiteral("TSP_RAZ"),
                     Procura(QStringLiteral("select TSP_RAZ from TRANSPORTADORA where TSP_COD = ?"), {tsp})
                         .value(QStringLiteral("TSP_RAZ")));
    const int cfc = linha.value(QStringLiteral("CLI_CFC")).toInt();
    // FILIAL is no column but a label made here from the branch code and its two names, as in "3 -
    // NAME - SHORT NAME". It is missing when the code is 0 or the branch is not found.
    if (cfc > 0) {
        const auto fil = Procura(QStringLiteral("select FIL_RAZ, FIL_APE from FILIAL where FIL_COD = ?"), {cfc});
        if (!fil.isEmpty())
            linha.insert(QStringLiteral("FILIAL"), QString::number(cfc) + QStringLiteral(" - ")
                                                       + fil.value(QStringLiteral("FIL_RAZ")).toString().trimmed()
                                                       + QStringLiteral(" - ")
                                                       + fil.value(QStringLiteral("FIL_APE")).toString().trimmed());
    }
    return linha;
}

// Turns the text of an editor into the value bound by Grava. The letter case is applied first,
// then the kind decides the conversion. Unreadable input raises no error; it becomes the field's
// empty value, so anything that must be refused has to be refused before the save.
QVariant CadClienteRules::ValorCampo(const CampoCliente &c, const QString &texto)
{
    QString t = texto;
    if (c.caixa == C::Maiuscula)
        t = t.toUpper();
    else if (c.caixa == C::Minuscula)
        t = t.toLower();
    if (qstrcmp(c.coluna, "CLI_RFC") == 0)
        t.replace(QLatin1Char('\''), QLatin1Char(' '));
    // The substitute for an empty editor, chosen per column in the table. Zero is given in the
    // field's own kind, as a Currency for an amount and as an integer for a number, so that the
    // parameter has the right type. Columns without a substitute get a null.
    const auto vazio = [&c]() -> QVariant {
        switch (c.vazio) {
        case V::Ponto: return QStringLiteral(".");
        case V::ZerosCep: return QStringLiteral("00000000");
        case V::Zero: return c.tipo == T::Moeda ? QVariant::fromValue(Currency()) : QVariant(0);
        case V::Um: return 1;
        default: return {};
        }
    };
    switch (c.tipo) {
    case T::Numero: {
        bool ok = false;
        const qlonglong n = t.trimmed().toLongLong(&ok);
        // With the minimum of 1 a typed "0" is treated as empty, so CLI_FUN "0" stores null
        // instead of a seller with code 0. Without it zero is kept: CLI_EPA stores 1 for an empty
        // editor but 0 for a typed "0".
        if (!ok || (c.numeroMinimoUm && n < 1) || (c.vazio == V::Zero && t.trimmed().isEmpty()))
            return vazio();
        // The house number is handed over as text, unlike the other numbers. It still went through
        // the conversion, so "0012" is stored as "12".
        if (qstrcmp(c.coluna, "CLI_NRO") == 0)
            return QString::number(n);
        return int(n);
    }
    case T::Moeda: {
        Currency v;
        // Under the minimum rule an amount must be above zero, so a CLI_DPV of "0,00" becomes
        // null. CLI_LTC and CLI_LRC lack the rule and keep a zero. What remains is rounded to
        // cents.
        if (!TryStrToCurr(t, &v) || (c.numeroMinimoUm && v <= Currency()))
            return vazio();
        return QVariant::fromValue(v.roundTo(2));
    }
    case T::Data: {
        // Accepts only dd/MM/yyyy with a day that exists, and stores null for anything else.
        const QDate d = QDate::fromString(t.trimmed(), QStringLiteral("dd/MM/yyyy"));
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case T::Mascara: {
        // The mask's punctuation is dropped and only digits are stored. An empty CLI_CEP becomes
        // eight zeros, while an empty CLI_ECE becomes null, as their rows in the table say.
        const QString d = digitosCliente(t);
        return d.isEmpty() ? vazio() : QVariant(d);
    }
    default:
        return t.trimmed().isEmpty() ? vazio() : QVariant(t.trimmed());
    }
}

// Writes the customer from the list row, the editors and the boxes, and returns the number it was
// stored under. That number can differ from the one given for a new EX customer, so the caller
// must go on with the returned one. Two lists of equal length, columns and values, are filled in
// step; the parameter names are the column names.
QString CadClienteRules::Grava(bool insere, const QMap<QString, QVariant> &lista, const QMap<QString, QString> &editores,
                            const QString &tipoOriginal, const QString &infOriginal, const QDateTime &agora)
{
    QStringList colunas;
    QVariantList valores;
    for (const char *c : kColunasLista) {
        const QString nome = QLatin1String(c);
        QVariant v = lista.value(nome);
        // A blank guide number and a price list below 1 mean none was chosen, so both are stored
        // as null instead of as a key that points to no row.
        if (nome == QLatin1String("CLI_ING"))
            v = textoOuNulo(v.toString());
        else if (nome == QLatin1String("CLI_PAT") && v.toInt() < 1)
            v = QVariant();
        colunas << nome;
        valores << v;
    }
    // A column absent from the map reads as empty text and is stored as its empty value. On an
    // update this erases what the customer had, so the caller must hand over the text of all the
    // table's editors and not just the changed ones.
    for (const CampoCliente &c : kCamposCliente) {
        colunas << QLatin1String(c.coluna);
        valores << ValorCampo(c, editores.value(QLatin1String(c.coluna)));
    }
    for (const char *c : kColunasCaixas) {
        colunas << QLatin1String(c);
        valores << editores.value(QLatin1String(c));
    }
    colunas << QStringLiteral("CLI_DTU") << QStringLiteral("CLI_CFD");
    valores << agora << QStringLiteral("N");

    QString sql;
    if (insere) {
        sql = QStringLiteral("insert into CLIENTE (") + colunas.join(QStringLiteral(", ")) + QStringLiteral(") values (:")
              + colunas.join(QStringLiteral(", :")) + QLatin1Char(')');
    } else {
        QStringList sets;
        for (const QString &c : colunas)
            sets << c + QStringLiteral(" = :") + c;
        // The row is found by its former key through separate OLD_ parameters, because CLI_TIP and
        // CLI_INF are among the columns being set and may receive new values in this same
        // statement.
        sql = QStringLiteral("update CLIENTE set ") + sets.join(QStringLiteral(", "))
              + QStringLiteral(" where CLI_TIP = :OLD_CLI_TIP and CLI_INF = :OLD_CLI_INF");
    }
    const QString tipoNovo = lista.value(QStringLiteral("CLI_TIP")).toString().trimmed();
    QString infNovo = lista.value(QStringLiteral("CLI_INF")).toString().trimmed();
    // The number is the one value that can change between attempts, so its position is remembered
    // and infNovo is bound there instead of the entry in valores.
    const int colunaInf = colunas.indexOf(QStringLiteral("CLI_INF"));
    TransactionGuard g(m_db);
    // A new EX code was proposed as the highest + 1 when the screen opened: another till may
    // have saved a customer under it since, and this one takes the next free code instead.
    for (int tentativa = 0;; ++tentativa) {
        FbStatement st(g.transaction(), sql);
        for (int i = 0; i < colunas.size(); ++i)
            st.setParam(colunas.at(i), i == colunaInf ? QVariant(infNovo) : valores.at(i));
        if (!insere) {
            st.setParam(QStringLiteral("OLD_CLI_TIP"), tipoOriginal);
            st.setParam(QStringLiteral("OLD_CLI_INF"), infOriginal);
        }
        try {
            st.execute();
            st.close();
            break;
        } catch (const FbError &e) {
            constexpr qint64 kChaveDuplicada = 335544665;
            // Only a duplicate key on a new EX customer is tried again; a CPF or CNPJ already
            // stored is a real conflict, and an update must keep its number. Attempts 0 to 4 may
            // repeat, so the sixth failure in a row is passed on. An exception leaves before the
            // commit.
            if (!insere || tipoNovo != QLatin1String("EX") || !e.hasGds(kChaveDuplicada) || tentativa >= 5)
                throw;
        }
        // The engine undid the failed insert alone; the transaction goes on.
        infNovo = ProximoCodigoEX();
    }
    // Must follow the update, since MoveDependentes reads the customer under its new key, and must
    // precede the commit, so that the customer and its rows change key together or not at all.
    if (!insere && (tipoNovo != tipoOriginal.trimmed() || infNovo != infOriginal.trimmed()))
        MoveDependentes(g.transaction(), tipoOriginal, infOriginal, tipoNovo, infNovo);
    g.commit();
    return infNovo;
}

namespace {

// The rows that name a customer by its document, as (table, type column, number column). The
// loyalty cards and the consigned stock follow the customer's key by the database's cascade; the
// fiscal notes keep the recipient they were issued to.
const char *const kDependentesCliente[][3] = {
    {"MOVIMENTO", "MOV_TPC", "MOV_INC"},
    {"RECEBER", "REC_TPC", "REC_INF"},
    {"CHEQUE", "CHQ_TPC", "CHQ_INF"},
    {"DOCUMENTOAUXILIARVENDA", "DAV_TPC", "DAV_INC"},
    {"CLIENTEOCORRENCIA", "COC_TIP", "COC_INF"},
    {"CLIENTEANIVERSARIO", "CLA_TIP", "CLA_INF"},
    {"CLIENTECATEGORIAFINANCEIRA", "CCA_TIP", "CCA_INF"},
    {"CLIENTECATEGORIAFINANCEIRA", "CCA_TIG", "CCA_ING"},
    {"CATEGORIAFINANCEIRASALDO", "CFS_TPC", "CFS_INF"},
    {"MOVIMENTOCARTAOFIDELIDADE", "MCF_TPC", "MCF_INC"},
    // The RFID tags sold to the customer (an RFID return checks them) and the tasks scheduled
    // for the customer.
    {"CODIGOEPC", "CEC_TIP", "CEC_CLI"},
    {"AGENDADORTAREFAS", "AGT_TIP", "AGT_INF"},
};

} // namespace

// Repoints the rows that name the customer by type and number. It expects the customer to be
// stored already under the new key and works in the caller's transaction without committing. A
// table listed with two pairs of columns is updated once for each pair.
void CadClienteRules::MoveDependentes(FbTransaction &tr, const QString &tipoAntigo, const QString &infAntigo,
                                      const QString &tipoNovo, const QString &infNovo)
{
    // The movements' trigger sets the last purchase of the customer it is given; the customer's
    // own date stays as it was.
    QVariant ultimaCompra;
    {
        // Taken before the loop, because the update of MOVIMENTO can change it. If it is null,
        // null is what the last statement puts back.
        FbStatement st(tr, QStringLiteral("select CLI_DUC from CLIENTE where CLI_TIP = ? and CLI_INF = ?"));
        st.setParam(0, tipoNovo);
        st.setParam(1, infNovo);
        st.execute();
        if (st.next())
            ultimaCompra = st.value(0);
        st.close();
    }
    for (const auto &d : kDependentesCliente) {
        // The same two columns are set and searched, so the parameters go new type, new number,
        // old type, old number. For CHEQUE this gives "update CHEQUE set CHQ_TPC = ?, CHQ_INF = ?
        // where CHQ_TPC = ? and CHQ_INF = ?". Swapping the pairs would look for the new key and
        // move nothing.
        FbStatement st(tr, QStringLiteral("update %1 set %2 = ?, %3 = ? where %2 = ? and %3 = ?")
                               .arg(QLatin1String(d[0]), QLatin1String(d[1]), QLatin1String(d[2])));
        st.setParam(0, tipoNovo);
        st.setParam(1, infNovo);
        st.setParam(2, tipoAntigo);
        st.setParam(3, infAntigo);
        st.execute();
        st.close();
    }
    // Has to come after the loop: run earlier, the date would be overwritten again by the trigger
    // on the movements.
    FbStatement st(tr, QStringLiteral("update CLIENTE set CLI_DUC = ? where CLI_TIP = ? and CLI_INF = ?"));
    st.setParam(0, ultimaCompra);
    st.setParam(1, tipoNovo);
    st.setParam(2, infNovo);
    st.execute();
    st.close();
}

// Says whether a customer may be opened for editing. The customer whose number equals PRS_ICC is
// closed to changes; the test for an empty number keeps it from matching an empty setting. A
// customer who is also an employee is closed only while PRS_OFF is 'N'.
Recusa CadClienteRules::ChecaAltera(const QString &tipo, const QString &inscricao)
{
    if (!inscricao.isEmpty() && inscricao == Prop("PRS_ICC"))
        return RecusaCadastro(QStringLiteral("Não é permitido alterar os dados do crediário shopping!"));
    if (Prop("PRS_OFF") == QLatin1String("N")
        && !Procura(QStringLiteral("select first 1 FUN_COD from FUNCIONARIO where FUN_TIP = ? and FUN_INF = ?"),
                    {tipo, inscricao})
                .isEmpty())
        return RecusaCadastro(QStringLiteral("Não é permitido alterar os dados do cliente/funcionário!"));
    return std::nullopt;
}

// Stricter than ChecaAltera: an employee's record is refused whatever PRS_OFF says. After that,
// one receivable title or one movement is enough to refuse. Each query stops at the first row
// found, since only its existence matters.
Recusa CadClienteRules::ChecaExclui(const QString &tipo, const QString &inscricao)
{
    if (!inscricao.isEmpty() && inscricao == Prop("PRS_ICC"))
        return RecusaCadastro(QStringLiteral("Não é permitido excluir os dados do crediário shopping!"));
    if (!Procura(QStringLiteral("select first 1 FUN_COD from FUNCIONARIO where FUN_TIP = ? and FUN_INF = ?"),
                 {tipo, inscricao})
             .isEmpty())
        return RecusaCadastro(QStringLiteral("Não é permitido excluir os dados do cliente/funcionário!"));
    if (!Procura(QStringLiteral("select first 1 1 as X from RECEBER where REC_TPC = ? and REC_INF = ?"),
                 {tipo, inscricao})
             .isEmpty())
        return RecusaCadastro(QStringLiteral("Não é permitido excluir o cliente, ele possui títulos no contas a receber!"));
    if (!Procura(QStringLiteral("select first 1 1 as X from MOVIMENTO where MOV_TPC = ? and MOV_INC = ?"),
                 {tipo, inscricao})
             .isEmpty())
        return RecusaCadastro(QStringLiteral("Não é permitido excluir o cliente, ele possui movimentos de venda!"));
    return std::nullopt;
}

// Changes the block flag alone, in its own transaction and apart from Grava, so the rest of the
// record is not rewritten. The value is stored as given; the list filter understands 'B' as
// blocked and 'L' as free.
void CadClienteRules::GravaBloqueio(const QString &tipo, const QString &inscricao, const QString &novo)
{
    TransactionGuard g(m_db);
    FbStatement st(
        g.transaction(),
        QStringLiteral("update CLIENTE set CLI_BLM = :CLI_BLM where CLI_TIP = :CLI_TIP and CLI_INF = :CLI_INF"));
    st.setParam(QStringLiteral("CLI_BLM"), novo);
    st.setParam(QStringLiteral("CLI_TIP"), tipo);
    st.setParam(QStringLiteral("CLI_INF"), inscricao);
    st.execute();
    g.commit();
}

// The limit itself does not count: with 30 days, a purchase 30 days ago is not highlighted and one
// 31 days ago is. Zero days switches the highlight off, and a customer without a purchase date is
// never highlighted.
bool CadClienteRules::DestacaUltimaCompra(const QDate &ultimaCompra, int dias, const QDate &hoje)
{
    return dias > 0 && ultimaCompra.isValid() && ultimaCompra.daysTo(hoje) > dias;
}

// The code runs across the authorised persons of all customers and does not restart for each one.
// An empty table gives 1 through the coalesce.
int CadClienteRules::ProximoCodigoAutorizado()
{
    return Procura(QStringLiteral("select coalesce(max(CLA_COD), 0) + 1 as PROXIMO from CLIENTEANIVERSARIO"), {})
        .value(QStringLiteral("PROXIMO"))
        .toInt();
}

// Both named parameters have to be set before opening, since the type and the number together
// identify the customer whose persons are listed.
QString CadClienteRules::SQLAutorizados()
{
    return QStringLiteral("select * from CLIENTEANIVERSARIO where CLA_TIP = :CLA_TIP and CLA_INF = :CLA_INF "
                          "order by CLA_RAZ");
}

// Zero means no card and is accepted at once; it is also what an empty editor stores, so many
// customers share it and it must not reach the duplicate search. A positive number is refused if a
// customer with another inscription holds it, and the message names that customer.
Recusa CadClienteRules::ChecaCartao(int numero, const QString &inscricao)
{
    if (numero < 0)
        return RecusaCadastro(QStringLiteral("Número informado para o cartão é inválido, favor verificar!"), false,
                              QStringLiteral("EdtCartaoFidelidade"));
    if (numero == 0)
        return std::nullopt;
    const auto outro = Procura(QStringLiteral("select first 1 CLI_RAZ from CLIENTE where CLI_NCF = ? and CLI_INF <> ?"),
                               {numero, inscricao});
    if (outro.isEmpty())
        return std::nullopt;
    return RecusaCadastro(QStringLiteral("Cartão já definido para o cliente.: \r")
                              + outro.value(QStringLiteral("CLI_RAZ")).toString().trimmed() + QLatin1Char('\r')
                              + QStringLiteral("Favor verificar!"),
                          false, QStringLiteral("EdtCartaoFidelidade"));
}

// Works out the type of a guide from the text alone and refuses nothing. Only 14 characters that
// pass as a CNPJ or 11 that pass as a CPF get those types; the rest becomes EX, even a document
// that failed its check. EX codes are padded to three places, not six as for customers: "7" gives
// "007" and an empty text gives "000".
void TipoGuia(const QString &texto, QString &tipo, QString &inscricao, QString *mensagem)
{
    inscricao = texto.trimmed().toUpper();
    if (inscricao.size() == 14 && ValidarCNPJ(inscricao, false, mensagem)) {
        tipo = QStringLiteral("CNPJ");
        return;
    }
    if (inscricao.size() == 11 && ValidarCPF(inscricao, false, mensagem)) {
        tipo = QStringLiteral("CPF");
        return;
    }
    tipo = QStringLiteral("EX");
    if (inscricao.size() < 3)
        inscricao = inscricao.rightJustified(3, QLatin1Char('0'));
}
