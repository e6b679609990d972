#include <registrations/cadparceiro_rules.h>

#include <core/clientdataset.h>
#include <core/fbdatabase.h>
#include <core/textutils.h>
#include <core/validators.h>
#include <registrations/conenderecocep_rules.h>

#include <QtCore/QVariant>

#include <algorithm>

CadParceiroRules::CadParceiroRules(FbDatabase &conexao, QString prefixo)
    : m_conexao(conexao), m_prefixo(std::move(prefixo))
{
}

CadParceiroRules::~CadParceiroRules() = default;

QString CadParceiroRules::Campo(const char *sufixo) const { return m_prefixo + QLatin1Char('_') + QLatin1String(sufixo); }

QString CadParceiroRules::texto(const TClientDataSet &ds, const char *sufixo) const
{
    const TField *f = ds.FindField(Campo(sufixo));
    return f ? f->AsString().trimmed() : QString();
}

QString CadParceiroRules::TextoRazao(const QString &tipo)
{
    return tipo.trimmed() == QLatin1String("CPF") ? QStringLiteral("Nome") : QStringLiteral("Razão Social");
}

QString CadParceiroRules::TextoInscricao(const QString &tipo)
{
    return tipo.trimmed() == QLatin1String("CPF") ? QStringLiteral("Insc. Est./ RG") : QStringLiteral("Insc. Estadual");
}

QString CadParceiroRules::TextoFundacao(const QString &tipo)
{
    return tipo.trimmed() == QLatin1String("CPF") ? QStringLiteral("Nascimento") : QStringLiteral("Fundação");
}

QString CadParceiroRules::MascaraInscricao(const QString &tipo) { return MascaraEdicaoCPFCNPJ(tipo); }

std::optional<QString> CadParceiroRules::RecusaMunicipio(int) const { return std::nullopt; }

Result<bool> CadParceiroRules::SaiMunicipio(TClientDataSet &ds)
{
    const TField *f = ds.FieldByName(Campo("MUN"));
    if (f->IsNull() || f->AsString().trimmed().isEmpty())
        return true;
    const int codigo = f->AsInteger();
    if (const auto recusa = RecusaMunicipio(codigo))
        return Failure(*recusa);
    FbStatement st(m_conexao.readTransaction(),
                   QStringLiteral("select MUN_NOM, MUN_EST, MUN_CEP from MUNICIPIO where MUN_COD = ?"));
    st.setParam(0, codigo);
    st.execute();
    if (!st.next())
        return false;
    PoeMunicipio(ds, codigo, st.value(0).toString().trimmed(), st.value(1).toString().trimmed(),
                 st.value(2).toString().trimmed());
    return true;
}

void CadParceiroRules::PoeMunicipio(TClientDataSet &ds, int codigo, const QString &nome, const QString &uf,
                                    const QString &cep) const
{
    TField *m = ds.FieldByName(Campo("MUN"));
    if (m->IsNull() || m->AsInteger() != codigo)
        m->SetAsInteger(codigo);
    if (TField *n = ds.FindField(QStringLiteral("MUN_NOM")))
        n->SetAsString(nome);
    if (TField *e = ds.FindField(QStringLiteral("MUN_EST")))
        e->SetAsString(uf);
    TField *c = ds.FieldByName(Campo("CEP"));
    if (c->AsString().trimmed().isEmpty() && !SomenteNumeros(cep).isEmpty())
        c->SetAsString(SomenteNumeros(cep).left(8));
}

void CadParceiroRules::PoeEndereco(TClientDataSet &ds, const TCamposCEP &campos) const
{
    // A look-up cancelled or failed leaves the address the operator typed.
    if (!campos.Tomado())
        return;
    const auto poe = [&ds](const QString &nome, const QString &valor) {
        TField *f = ds.FieldByName(nome);
        f->SetAsString(valor.left(f->Size() > 0 ? f->Size() : int(valor.size())));
    };
    poe(Campo("END"), campos.FLogradouro);
    poe(Campo("BAI"), campos.FBairro);
    poe(Campo("CEP"), SomenteNumeros(campos.FCEP).left(8));
    TField *m = ds.FieldByName(Campo("MUN"));
    if (campos.FCodMunicipio > 0)
        m->SetAsInteger(campos.FCodMunicipio);
    else
        m->Clear();
    if (TField *n = ds.FindField(QStringLiteral("MUN_NOM")))
        n->SetAsString(campos.FMunicipio);
    if (TField *e = ds.FindField(QStringLiteral("MUN_EST")))
        e->SetAsString(campos.FUF);
}

std::optional<RecusaParceiro> CadParceiroRules::ValidaInscricaoEstadualParceiro(const TClientDataSet &ds) const
{
    const QString ie = texto(ds, "INE");
    const TField *est = ds.FindField(QStringLiteral("MUN_EST"));
    const QString uf = est ? est->AsString().trimmed() : QString();
    if (ie.isEmpty() || uf.isEmpty() || texto(ds, "TIP") == QLatin1String("CPF"))
        return std::nullopt;
    QString mensagem;
    if (ValidaInscricaoEstadual(ie, uf, QStringLiteral("N"), mensagem) == InscricaoEstadualResultado::Recusada)
        return RecusaParceiro{mensagem, QStringLiteral("DBEInscricaoEstadual")};
    return std::nullopt;
}

void CadParceiroRules::Completa(TClientDataSet &ds) const
{
    TField *cep = ds.FieldByName(Campo("CEP"));
    if (cep->AsString().trimmed().isEmpty())
        cep->SetAsString(QStringLiteral("00000000"));
    TField *rua = ds.FieldByName(Campo("END"));
    if (rua->AsString().trimmed().isEmpty())
        rua->SetAsString(QStringLiteral("."));
}

bool CadParceiroRules::TravaInscricao(const TClientDataSet &ds) const
{
    return !texto(ds, "INF").isEmpty() && texto(ds, "TIP") != QLatin1String("EX");
}

QString CadParceiroRules::proximoEX(const QString &tabela, int largura, int limite) const
{
    // The highest number, not the highest text: "012" and "00000000012345" both count.
    qint64 maior = 0;
    FbStatement st(m_conexao.readTransaction(),
                   QStringLiteral("select %1 from %2 where %3 = 'EX'").arg(Campo("INF"), tabela, Campo("TIP")));
    st.execute();
    while (st.next()) {
        const QString v = st.value(0).toString().trimmed();
        if (limite > 0 && v.size() > limite)
            continue;
        bool ok = false;
        const qint64 n = v.toLongLong(&ok);
        if (ok)
            maior = std::max(maior, n);
    }
    return PreencherZeros(largura, true, maior + 1);
}
