#include "zovnfedanfe.h"

#include <core/formats.h>
#include <core/dm_rules.h>
#include <platform/pdverror.h>

#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QXmlStreamReader>

namespace nfe {

namespace {

// A4 portrait: 190 mm of print in 96 columns.
const char *const kModelo = R"(# DANFE: a page per note
pagina colunas=96 largura=190 margem=10
banda Dados
  se TarjaCancelada
    texto c n x : {TarjaCancelada}
    linha
  fim
  texto c n x : DANFE
  texto c : Documento Auxiliar da Nota Fiscal Eletrônica
  par n : Nº {Numero}   Série {Serie} | {TipoOperacao}
  linha
  texto n : CHAVE DE ACESSO
  texto : {ChaveFormatada}
  barras 3 : {Chave}
  se Protocolo
    par : Protocolo de autorização: {Protocolo} | {DataAutorizacao}
  fim
  se FraseHomologacao
    texto c n : {FraseHomologacao}
  fim
  linha
  texto n : EMITENTE
  texto n : {EmitNome}
  par : {EmitDocumento} | IE: {EmitIE}
  texto : {EmitEnd} - {EmitBairro} - {EmitMun}/{EmitUF}
  par : Natureza da operação: {NatOper} | Emissão: {DataEmissao}
  linha
  texto n : DESTINATÁRIO / REMETENTE
  texto : {DestNome}
  par : {DestDocumento} | IE: {DestIE}
  texto : {DestEnd} - {DestBairro} - {DestMun}/{DestUF}
  linha
  texto n : DADOS DOS PRODUTOS / SERVIÇOS
  par n : Código  Descrição | Qtde  Un  Vl.Unit  Vl.Total
  detalhe DadosItens
    texto : {ItemCodigo}  {ItemDescricao}
    par : NCM {ItemNCM}  CFOP {ItemCFOP} | {ItemQuantidade} {ItemUnidade} x {ItemVUnit} = {ItemVTotal}
  fim
  linha
  par : Valor total dos produtos R$ | {ValorProdutos}
  se ValorDesconto
    par : Desconto R$ | {ValorDesconto}
  fim
  se ValorFrete
    par : Frete R$ | {ValorFrete}
  fim
  par n : Valor total da nota R$ | {ValorNota}
  se InfCpl
    linha
    texto n : INFORMAÇÕES COMPLEMENTARES
    texto : {InfCpl}
  fim
fim
)";

QString numero(const QString &ponto, const QString &picture)
{
    bool ok = false;
    const double v = ponto.trimmed().toDouble(&ok);
    return ok ? FormatFloat(picture, v) : ponto;
}

QString dataHora(const QString &iso)
{
    QString t = iso.trimmed();
    QDateTime d = QDateTime::fromString(t.left(19), Qt::ISODate);
    if (d.isValid())
        return d.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    const QDate dia = QDate::fromString(t.left(10), Qt::ISODate);
    return dia.isValid() ? dia.toString(QStringLiteral("dd/MM/yyyy")) : t;
}

QString documento(const QHash<QString, QString> &v, const QString &grupo)
{
    if (!v.value(grupo + QStringLiteral("/CNPJ")).isEmpty())
        return QStringLiteral("CNPJ: ") + FormataCPFCNPJ(QStringLiteral("CNPJ"), v.value(grupo + QStringLiteral("/CNPJ")));
    if (!v.value(grupo + QStringLiteral("/CPF")).isEmpty())
        return QStringLiteral("CPF: ") + FormataCPFCNPJ(QStringLiteral("CPF"), v.value(grupo + QStringLiteral("/CPF")));
    if (!v.value(grupo + QStringLiteral("/idEstrangeiro")).isEmpty())
        return QStringLiteral("Id. estrangeiro: ") + v.value(grupo + QStringLiteral("/idEstrangeiro"));
    return {};
}

} // namespace

ReportData TzovNFeDanfe::Dados(const QString &aXml)
{
    // Values by the path of their element below infNFe ("emit/enderEmit/xMun"); items apart.
    QHash<QString, QString> v;
    QList<QHash<QString, QString>> itens;
    QString chave, protocolo, autorizacao, cancelamento;
    QXmlStreamReader r(aXml);
    QStringList caminho;
    qsizetype inicio = -1;  // where infNFe starts in the path
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            caminho << r.name().toString();
            if (r.name() == QLatin1String("infNFe") && inicio < 0) {
                inicio = caminho.size();
                chave = r.attributes().value(QStringLiteral("Id")).toString().remove(QStringLiteral("NFe"));
            } else if (inicio >= 0 && caminho.size() == inicio + 1 && r.name() == QLatin1String("det")) {
                itens << QHash<QString, QString>();
            }
        } else if (r.isEndElement()) {
            if (r.name() == QLatin1String("infNFe") && caminho.size() == inicio)
                inicio = -2;  // only the first note
            caminho.removeLast();
        } else if (r.isCharacters() && !r.isWhitespace() && !caminho.isEmpty()) {
            const QString texto = r.text().toString();
            const QString nome = caminho.last();
            if (caminho.contains(QStringLiteral("infProt"))) {
                if (nome == QLatin1String("nProt"))
                    protocolo = texto;
                else if (nome == QLatin1String("dhRecbto"))
                    autorizacao = texto;
                else if (nome == QLatin1String("chNFe") && chave.isEmpty())
                    chave = texto;
            } else if (caminho.contains(QStringLiteral("infEvento")) && nome == QLatin1String("tpEvento") && texto == QLatin1String("110111")) {
                cancelamento = QStringLiteral("NOTA CANCELADA");
            } else if (inicio > 0 && caminho.size() > inicio) {
                const QStringList abaixo = caminho.mid(inicio);
                if (abaixo.first() == QLatin1String("det") && !itens.isEmpty())
                    itens.last().insert(nome, texto);
                else
                    v.insert(abaixo.join(QLatin1Char('/')), texto);
            }
        }
    }
    if (r.hasError() || chave.isEmpty())
        throw PdvError(QStringLiteral("XML da NF-e inválido para o DANFE") + (r.hasError() ? QStringLiteral(": ") + r.errorString() : QString()));

    ReportRecord d;
    auto &c = d.campos;
    c.insert(QStringLiteral("Chave"), chave);
    QStringList grupos;
    for (qsizetype i = 0; i < chave.size(); i += 4)
        grupos << chave.mid(i, 4);
    c.insert(QStringLiteral("ChaveFormatada"), grupos.join(QLatin1Char(' ')));
    c.insert(QStringLiteral("Numero"), v.value(QStringLiteral("ide/nNF")));
    c.insert(QStringLiteral("Serie"), v.value(QStringLiteral("ide/serie")));
    c.insert(QStringLiteral("TipoOperacao"), v.value(QStringLiteral("ide/tpNF")) == QLatin1String("0") ? QStringLiteral("0 - ENTRADA") : QStringLiteral("1 - SAÍDA"));
    c.insert(QStringLiteral("NatOper"), v.value(QStringLiteral("ide/natOp")));
    c.insert(QStringLiteral("DataEmissao"), dataHora(v.value(QStringLiteral("ide/dhEmi"), v.value(QStringLiteral("ide/dEmi")))));
    c.insert(QStringLiteral("Protocolo"), protocolo);
    c.insert(QStringLiteral("DataAutorizacao"), dataHora(autorizacao));
    c.insert(QStringLiteral("TarjaCancelada"), cancelamento);
    if (v.value(QStringLiteral("ide/tpAmb")) == QLatin1String("2"))
        c.insert(QStringLiteral("FraseHomologacao"), QStringLiteral("SEM VALOR FISCAL"));
    for (const auto &[grupo, endereco, prefixo] : {std::tuple{"emit", "enderEmit", "Emit"}, std::tuple{"dest", "enderDest", "Dest"}}) {
        const QString g = QLatin1String(grupo), e = g + QLatin1Char('/') + QLatin1String(endereco) + QLatin1Char('/'), p = QLatin1String(prefixo);
        c.insert(p + QStringLiteral("Nome"), v.value(g + QStringLiteral("/xNome")));
        c.insert(p + QStringLiteral("Documento"), documento(v, g));
        c.insert(p + QStringLiteral("IE"), v.value(g + QStringLiteral("/IE")));
        c.insert(p + QStringLiteral("End"), v.value(e + QStringLiteral("xLgr")) + QStringLiteral(", ") + v.value(e + QStringLiteral("nro")));
        c.insert(p + QStringLiteral("Bairro"), v.value(e + QStringLiteral("xBairro")));
        c.insert(p + QStringLiteral("Mun"), v.value(e + QStringLiteral("xMun")));
        c.insert(p + QStringLiteral("UF"), v.value(e + QStringLiteral("UF")));
    }
    const QString t = QStringLiteral("total/ICMSTot/");
    c.insert(QStringLiteral("ValorProdutos"), numero(v.value(t + QStringLiteral("vProd")), QStringLiteral("#,##0.00")));
    c.insert(QStringLiteral("ValorNota"), numero(v.value(t + QStringLiteral("vNF")), QStringLiteral("#,##0.00")));
    for (const auto &[campo, tag] : {std::pair{"ValorDesconto", "vDesc"}, std::pair{"ValorFrete", "vFrete"}}) {
        const QString valor = v.value(t + QLatin1String(tag));
        c.insert(QLatin1String(campo), valor.toDouble() != 0 ? numero(valor, QStringLiteral("#,##0.00")) : QString());
    }
    c.insert(QStringLiteral("InfCpl"), v.value(QStringLiteral("infAdic/infCpl")));
    QList<ReportRecord> &linhas = d.detalhes[QStringLiteral("DadosItens")];
    for (const QHash<QString, QString> &i : itens) {
        ReportRecord l;
        l.campos = {{QStringLiteral("ItemCodigo"), i.value(QStringLiteral("cProd"))},
                    {QStringLiteral("ItemDescricao"), i.value(QStringLiteral("xProd"))},
                    {QStringLiteral("ItemNCM"), i.value(QStringLiteral("NCM"))},
                    {QStringLiteral("ItemCFOP"), i.value(QStringLiteral("CFOP"))},
                    {QStringLiteral("ItemUnidade"), i.value(QStringLiteral("uCom"))},
                    {QStringLiteral("ItemQuantidade"), numero(i.value(QStringLiteral("qCom")), QStringLiteral("#,##0.####"))},
                    {QStringLiteral("ItemVUnit"), numero(i.value(QStringLiteral("vUnCom")), QStringLiteral("#,##0.00##"))},
                    {QStringLiteral("ItemVTotal"), numero(i.value(QStringLiteral("vProd")), QStringLiteral("#,##0.00"))}};
        linhas << l;
    }
    ReportData dados;
    dados.datasets.insert(QStringLiteral("Dados"), {d});
    return dados;
}

void TzovNFeDanfe::ExportarPdf(const QString &aXml, const QString &aArquivo)
{
    static const ReportTemplate modelo = ReportTemplate::parse(QString::fromUtf8(kModelo));
    QList<ReportPage> paginas = modelo.render(Dados(aXml));
    for (ReportPage &p : paginas)
        p.alturaMinimaMm = 277;  // a sheet of A4
    ReportOutput::pdf(paginas, aArquivo, QStringLiteral("DANFE"));
}

} // namespace nfe
