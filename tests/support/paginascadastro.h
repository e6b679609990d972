// Small fixture pages of the registry look-ups: the federal proof and a Sintegra result.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>

namespace PaginasCadastro {

// The proof page with each (label, value) in the proof's layout; a label left out has no marker.
inline QByteArray comprovante(const QList<QPair<QString, QString>> &campos)
{
    QString html = QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body><table>");
    for (const auto &[rotulo, valor] : campos)
        html += QStringLiteral("<tr><td><font face=\"Arial\" style=\"font-size: 6pt\">%1</font><br>"
                               "<font face=\"Arial\" style=\"font-size: 8pt\"><b>%2</b></font></td></tr>")
                    .arg(rotulo, valor);
    return (html + QStringLiteral("</table></body></html>")).toUtf8();
}

inline QList<QPair<QString, QString>> comprovanteLoja(const QString &municipio, const QString &uf)
{
    return {{QStringLiteral("NOME EMPRESARIAL"), QStringLiteral("LOJA DE ROUPAS LTDA")},
            {QString::fromUtf8("TÍTULO DO ESTABELECIMENTO (NOME DE FANTASIA)"), QStringLiteral("********")},
            {QStringLiteral("LOGRADOURO"), QStringLiteral("RUA DAS FLORES")},
            {QString::fromUtf8("NÚMERO"), QStringLiteral("120")},
            {QStringLiteral("COMPLEMENTO"), QStringLiteral("SALA 2")},
            {QStringLiteral("CEP"), QStringLiteral("01.001-000")},
            {QStringLiteral("BAIRRO/DISTRITO"), QStringLiteral("CENTRO")},
            {QString::fromUtf8("MUNICÍPIO"), municipio},
            {QStringLiteral("UF"), uf},
            {QStringLiteral("DATA DE ABERTURA"), QStringLiteral("01/02/2003")}};
}

// A Santa Catarina result page: the registration 51 characters after its label, and the situation.
inline QByteArray sintegraSC(const QString &inscricao, const QString &situacao)
{
    return QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body><table><tr>"
                          "<td><span class=\"titulo_campo\">INSCRIÇÃO ESTADUAL</span></td><td class=\"valor\"><span "
                          "class=\"dado\">  %1</span></td>"
                          "<td><span class=\"titulo_campo\">SITUAÇÃO</span></td><td>%2</td></tr></table></body></html>")
        .arg(inscricao, situacao)
        .toUtf8();
}

// A Sao Paulo result page of an active registration: the number 83 characters after "IE:".
inline QByteArray sintegraSP(const QString &inscricao)
{
    return (QStringLiteral("<html><body><table><tr><td>IE:</td><td class=\"dadoDetalhe\">")
            + QString(54, QLatin1Char(' ')) + inscricao
            + QStringLiteral(
                "</td></tr><tr><td>Situação:</td><td class=\"dadoDetalhe\">Ativo</td></tr></table></body></html>"))
        .toUtf8();
}

} // namespace PaginasCadastro
