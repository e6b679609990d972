/*
 * Answers taxpayer registry queries from replies prepared beforehand, with no network.
 * ConsultarCadastro tries, in order, the forced failure, the replies in memory, a file in the
 * folder and last a built rejection. respostaUmaOcorrencia builds a positive reply that a caller
 * can put in respostas, keyed by the document's digits.
 */
#include "consultacadastro.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStringList>

NfeConsultaCadastro::~NfeConsultaCadastro() = default;

namespace {

const char kNamespace[] = "http://www.portalfiscal.inf.br/nfe";

QString escapa(const QString &texto)
{
    // The ampersand must be replaced first: in the other order "a<b" would turn into "a&amp;lt;b".
    return QString(texto).replace(QLatin1Char('&'), QStringLiteral("&amp;")).replace(QLatin1Char('<'), QStringLiteral("&lt;"));
}

// Turns "12.345-6" into "123456", the form in which replies are keyed; a text without digits gives
// an empty key.
QString somenteDigitos(const QString &texto)
{
    QString r;
    for (QChar c : texto)
        if (c.isDigit())
            r += c;
    return r;
}

} // namespace

QString NfeConsultaCadastroEmulator::ConsultarCadastro(const QString &documento, const QString &tipoDocumento,
                                                       const QString &uf)
{
    // Counted before the forced failure, so failed queries are included.
    ++consultas;
    if (!falha.isEmpty())
        throw ConsultaCadastroError(falha);
    const QString chave = somenteDigitos(documento);
    const auto it = respostas.constFind(chave);
    if (it != respostas.constEnd())
        return *it;
    // An empty key would otherwise look for a file called just ".xml".
    if (!m_pasta.isEmpty() && !chave.isEmpty()) {
        QFile arquivo(QDir(m_pasta).filePath(chave + QStringLiteral(".xml")));
        if (arquivo.exists()) {
            if (!arquivo.open(QIODevice::ReadOnly))
                throw ConsultaCadastroError(QStringLiteral("Erro ao consultar cadastro: ") + arquivo.errorString());
            return QString::fromUtf8(arquivo.readAll());
        }
    }
    // Marker %2 is used both in the reason and as the element's name, so an empty kind falls back
    // to CNPJ to keep the XML well formed.
    return QStringLiteral("<retConsCad xmlns=\"%1\" versao=\"2.00\"><infCons><verAplic>SVRS</verAplic>"
                          "<cStat>259</cStat><xMotivo>Rejeicao: %2 da consulta nao cadastrado como contribuinte "
                          "na UF</xMotivo><UF>%3</UF><%2>%4</%2></infCons></retConsCad>")
        .arg(QLatin1String(kNamespace), tipoDocumento.isEmpty() ? QStringLiteral("CNPJ") : tipoDocumento, uf, chave);
}

QString NfeConsultaCadastroEmulator::respostaUmaOcorrencia(const QHash<QString, QString> &elementos, const QString &uf)
{
    // A QHash has no order of its own, so these two lists fix the order of the elements. A name in
    // neither list is left out of the reply.
    static const char *const ordemCadastro[] = {"IE", "CNPJ", "CPF", "UF", "cSit", "indCredNFe", "indCredCTe",
                                                "xNome", "xFant", "xRegApur", "CNAE", "dIniAtiv", "dUltSit"};
    static const char *const ordemEndereco[] = {"xLgr", "nro", "xCpl", "xBairro", "cMun", "xMun", "CEP"};
    QString cad;
    for (const char *nome : ordemCadastro) {
        const QString n = QLatin1String(nome);
        // Both values go in through one arg call, so a "%1" inside a value is not taken for a
        // marker.
        if (elementos.contains(n))
            cad += QStringLiteral("<%1>%2</%1>").arg(n, escapa(elementos.value(n)));
    }
    QString ender;
    for (const char *nome : ordemEndereco) {
        const QString n = QLatin1String(nome);
        if (elementos.contains(n))
            ender += QStringLiteral("<%1>%2</%1>").arg(n, escapa(elementos.value(n)));
    }
    // The address block appears only when at least one of its elements was given.
    if (!ender.isEmpty())
        cad += QStringLiteral("<ender>%1</ender>").arg(ender);
    return QStringLiteral("<retConsCad xmlns=\"%1\" versao=\"2.00\"><infCons><verAplic>SVRS</verAplic>"
                          "<cStat>111</cStat><xMotivo>Consulta cadastro com uma ocorrencia</xMotivo><UF>%2</UF>"
                          "<infCad>%3</infCad></infCons></retConsCad>")
        .arg(QLatin1String(kNamespace), uf, cad);
}
