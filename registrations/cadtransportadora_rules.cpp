/*
 * Supplies the carrier registration with its list statement, the defaults of a new record and the
 * checks on inscription and save. SaiInscricao brings the number into its stored form before it
 * looks for a duplicate, and ValidaGravacao fills in the remaining fields only after its checks
 * pass. Both work directly on the caller's dataset and return a refusal instead of showing it. The
 * lookups written here run on the connection's read transaction.
 */
#include <registrations/cadtransportadora_rules.h>

#include <core/clientdataset.h>
#include <core/fbdatabase.h>
#include <core/textutils.h>
#include <core/validators.h>

#include <QtCore/QVariant>

CadTransportadoraRules::CadTransportadoraRules(FbDatabase &conexao) : CadParceiroRules(conexao, QStringLiteral("TSP")) {}

QString CadTransportadoraRules::SQLLista()
{
    // The outer join keeps carriers whose TSP_MUN matches no municipality; their MUN_NOM and
    // MUN_EST come back null.
    return QStringLiteral("select TRANSPORTADORA.*, MUN_NOM, MUN_EST from TRANSPORTADORA "
                          "left outer join MUNICIPIO on MUN_COD = TSP_MUN");
}

QStringList CadTransportadoraRules::Tipos()
{
    return {QStringLiteral("CNPJ"), QStringLiteral("CPF"), QStringLiteral("CEI"), QStringLiteral("EX")};
}

void CadTransportadoraRules::NovoRegistro(TClientDataSet &ds)
{
    FbStatement st(m_conexao.readTransaction(), QStringLiteral("select max(TSP_COD) from TRANSPORTADORA"));
    st.execute();
    // On an empty table max still gives one row, holding null, which reads as 0, so the first code
    // is 1; with 41 as the highest, the next is 42. The code is only a proposal, and
    // ValidaGravacao looks it up again at insert.
    const int maior = st.next() ? st.value(0).toInt() : 0;
    ds.FieldByName(QStringLiteral("TSP_COD"))->SetAsInteger(maior + 1);
    ds.FieldByName(QStringLiteral("TSP_TIP"))->SetAsString(QStringLiteral("CPF"));
}

QString CadTransportadoraRules::PreencheEX(const QString &numero)
{
    const QString d = numero.trimmed();
    if (d.isEmpty() || d.size() >= 14)
        return d;
    bool ok = false;
    qint64 n = d.toLongLong(&ok);
    if (!ok)
        n = 0;
    // The width follows the length typed, not the value: "7" becomes "007", "0012" keeps its four
    // digits and "12345" becomes "00000000012345".
    const int largura = d.size() <= 3 ? 3 : d.size() == 4 ? 4 : 14;
    return PreencherZeros(largura, true, n);
}

QString CadTransportadoraRules::ProximoEX() const { return proximoEX(QStringLiteral("TRANSPORTADORA"), 3, 0); }

bool CadTransportadoraRules::existeCodigo(int codigo) const
{
    FbStatement st(m_conexao.readTransaction(), QStringLiteral("select 1 from TRANSPORTADORA where TSP_COD = ?"));
    st.setParam(0, codigo);
    st.execute();
    return st.next();
}

bool CadTransportadoraRules::existeInscricao(const QString &tipo, const QString &numero) const
{
    FbStatement st(m_conexao.readTransaction(),
                   QStringLiteral("select 1 from TRANSPORTADORA where TSP_TIP = ? and TSP_INF = ?"));
    st.setParam(0, tipo);
    st.setParam(1, numero);
    st.execute();
    return st.next();
}

Result<QString> CadTransportadoraRules::SaiInscricao(TClientDataSet &ds, bool insercao)
{
    TField *inf = ds.FieldByName(QStringLiteral("TSP_INF"));
    const QString tipo = texto(ds, "TIP");
    QString numero = inf->AsString().trimmed();
    // With no number typed, only "EX" goes further; the other kinds may be left empty here without
    // a message.
    if (numero.isEmpty()) {
        if (tipo != QLatin1String("EX"))
            return QString();
        inf->SetAsString(ProximoEX());
        return QStringLiteral("DBEApelido");
    }
    QString mensagem;
    if (tipo == QLatin1String("CNPJ") && !ValidarCNPJ(numero, false, &mensagem)) {
        inf->Clear();
        return Failure(mensagem);
    }
    if (tipo == QLatin1String("CPF") && !ValidarCPF(numero, false, &mensagem)) {
        inf->Clear();
        return Failure(mensagem);
    }
    if (tipo == QLatin1String("CNPJ") || tipo == QLatin1String("CPF"))
        numero = SomenteNumeros(numero);
    else if (tipo == QLatin1String("EX"))
        numero = PreencheEX(numero);
    if (numero != inf->AsString())
        inf->SetAsString(numero);
    // The lookup uses the normalised number, so a CPF typed with dots and dash still matches one
    // stored as digits only. It is limited to inserts because in an edit the carrier's own row
    // would match.
    if (insercao && existeInscricao(tipo, numero)) {
        inf->Clear();
        return Failure(tipo + QStringLiteral(" Já Cadastrado para outra Transportadora!"));
    }
    return QString();
}

std::optional<RecusaParceiro> CadTransportadoraRules::ValidaGravacao(TClientDataSet &ds, bool insercao)
{
    const TField *codigo = ds.FieldByName(QStringLiteral("TSP_COD"));
    if (codigo->IsNull() || codigo->AsString().trimmed().isEmpty())
        return RecusaParceiro{QStringLiteral("Favor informar código!"), QStringLiteral("DBECodigo")};
    // As with the inscription, an edited carrier would find its own code, so only an insert is
    // checked.
    if (insercao && existeCodigo(codigo->AsInteger()))
        return RecusaParceiro{QStringLiteral("Código da transportadora já cadastrado!"), QStringLiteral("DBECodigo")};
    if (auto recusa = ValidaInscricaoEstadualParceiro(ds))
        return recusa;
    // Reached only when nothing was refused, so a refused record is not completed. The caller's
    // dataset is changed in place, ready for the save.
    Completa(ds);
    return std::nullopt;
}
