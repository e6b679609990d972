#include <registrations/conenderecocep_rules.h>

#include <core/fbdatabase.h>
#include <core/sistema.h>
#include <core/textutils.h>

#include <QtCore/QVariant>

ConEnderecoCEPRules::ConEnderecoCEPRules(FbDatabase &conexao, std::unique_ptr<TPdvCEP> servico)
    : m_conexao(conexao), m_servico(std::move(servico))
{
}

ConEnderecoCEPRules::~ConEnderecoCEPRules() = default;

ConfiguracaoPdvCEP ConEnderecoCEPRules::ConfiguracaoInstalacao()
{
    ConfiguracaoPdvCEP c;
    c.endereco = installationCredential(InstallationCredential::CepBaseAddress).trimmed();
    c.caFile = installationCredential(InstallationCredential::CepCaFile).trimmed();
    return c;
}

std::optional<RecusaEnderecoCEP> ConEnderecoCEPRules::ValidaPesquisa(const QString &cep, const QString &rua,
                                                                     int municipio)
{
    const QString c = cep.trimmed();
    if (SomenteNumeros(c).isEmpty() && (rua.trimmed().isEmpty() || municipio <= 0))
        return RecusaEnderecoCEP{QStringLiteral("Favor informar o CEP ou Endereço e Município!"),
                                 QStringLiteral("EdtEndereco")};
    if (!SomenteNumeros(c).isEmpty() && (c.size() != 9 || SomenteNumeros(c).size() != 8))
        return RecusaEnderecoCEP{QStringLiteral("Favor informar o CEP com 8 dígitos!"), QStringLiteral("EdtCEP")};
    return std::nullopt;
}

QList<LinhaEnderecoCEP> ConEnderecoCEPRules::Pesquisa(const QString &cep, const QString &rua, int municipio,
                                                      const QString &nomeMunicipio, const QString &uf)
{
    QString logradouro = rua.trimmed();
    logradouro.replace(QLatin1Char(' '), QLatin1Char('+'));
    const bool comCep = !SomenteNumeros(cep).isEmpty();
    int achados = 0;
    if (comCep)
        achados = m_servico->BuscarPorCEP(cep.trimmed());
    if (achados == 0 && !logradouro.isEmpty() && municipio > 0)
        achados = m_servico->BuscarPorLogradouro(nomeMunicipio.trimmed(), QString(), logradouro, uf.trimmed(), QString());
    QList<LinhaEnderecoCEP> linhas;
    if (achados == 0)
        return linhas;
    for (const EnderecoCEP &e : m_servico->Enderecos())
        linhas.append({e.cep, (e.tipoLogradouro + QLatin1Char(' ') + e.logradouro).trimmed(), e.complemento,
                       e.municipio, e.uf, e.bairro});
    return linhas;
}

TCamposCEP ConEnderecoCEPRules::Toma(const LinhaEnderecoCEP &linha)
{
    TCamposCEP r;
    r.FCEP = linha.CEP;
    const qsizetype hifen = r.FCEP.indexOf(QLatin1Char('-'));
    if (hifen >= 0)
        r.FCEP.remove(hifen, 1);
    r.FCEP = r.FCEP.trimmed();
    r.FLogradouro = linha.Endereco.toUpper();
    r.FBairro = linha.Bairro.toUpper();
    r.FMunicipio = RetiraCaracteresEspeciais(linha.Municipio, false, true).toUpper().trimmed();
    r.FUF = linha.UF.trimmed();
    FbStatement st(m_conexao.readTransaction(),
                   QStringLiteral("select first 1 MUN_COD from MUNICIPIO where MUN_NOM = ? and MUN_EST = ?"));
    st.setParam(0, r.FMunicipio);
    st.setParam(1, r.FUF);
    st.execute();
    if (st.next())
        r.FCodMunicipio = st.value(0).toInt();
    return r;
}

QString ConEnderecoCEPRules::EntraCEP(const QString &texto)
{
    QString t = texto;
    const qsizetype hifen = t.indexOf(QLatin1Char('-'));
    if (hifen >= 0)
        t.remove(hifen, 1);
    return t.trimmed();
}

QString ConEnderecoCEPRules::SaiCEP(const QString &texto)
{
    const QString digitos = SomenteNumeros(texto);
    if (digitos.isEmpty())
        return QString();
    // The mask lays the digits in order; fewer than eight leave the hyphen where it falls.
    if (digitos.size() <= 5)
        return digitos;
    return digitos.left(5) + QLatin1Char('-') + digitos.mid(5, 3);
}

std::optional<QPair<QString, QString>> ConEnderecoCEPRules::Municipio(int codigo)
{
    FbStatement st(m_conexao.readTransaction(), QStringLiteral("select MUN_NOM, MUN_EST from MUNICIPIO where MUN_COD = ?"));
    st.setParam(0, codigo);
    st.execute();
    if (!st.next())
        return std::nullopt;
    return QPair<QString, QString>{st.value(0).toString().trimmed(), st.value(1).toString().trimmed()};
}
