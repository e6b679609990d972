#include <kit/nfce/zovnfceutils.h>

#include <core/validators.h>
#include <kit/nfce/zovnfceexception.h>
#include <platform/fiscalxml/zovverudidu.h>

#include <QtCore/QDate>
#include <QtCore/QRegularExpression>

namespace nfce {

QString GetValorTagSimples(const QString &Tag, const QString &Xml)
{
    const QString open = QLatin1Char('<') + Tag + QLatin1Char('>');
    const QString close = QStringLiteral("</") + Tag + QLatin1Char('>');
    const qsizetype start = Xml.indexOf(open);
    const qsizetype end = Xml.indexOf(close);
    if (start < 0 || end < 0 || end < start + open.size())
        return {};
    return Xml.mid(start + open.size(), end - start - open.size());
}

QString GetValorTagFilho(const QString &TagPai, const QString &Tag, const QString &Xml)
{
    return GetValorTagSimples(Tag, GetValorTagSimples(TagPai, Xml));
}

QString GetValorTag(const QString &Tag, const QString &Xml, const QString &TagPai)
{
    return TagPai.isEmpty() ? GetValorTagSimples(Tag, Xml) : GetValorTagFilho(TagPai, Tag, Xml);
}

QString CalcularDigitoModulo11(const QString &Numero, int PesoMaximo, bool RestoPuro)
{
    int soma = 0;
    int peso = 2;
    for (qsizetype i = Numero.size() - 1; i >= 0; --i) {
        soma += (Numero.at(i).unicode() - 48) * peso;
        peso = peso >= PesoMaximo ? 2 : peso + 1;
    }
    const int r = soma % 11;
    if (RestoPuro)
        return QString::number(r);
    return QString::number(r > 1 ? 11 - r : 0);
}

QString CalcularDigitoModulo10(const QString &Numero)
{
    int soma = 0;
    int peso = 1;
    for (QChar c : Numero) {
        int p = c.digitValue() * peso;
        if (p > 9)
            p = p / 10 + p % 10;
        soma += p;
        peso = peso == 1 ? 2 : 1;
    }
    const int d = 10 - soma % 10;
    return QString::number(d == 10 ? 0 : d);
}

namespace {

bool cnpjDaChave(const QString &cnpj)
{
    bool ok = false;
    cnpj.toLongLong(&ok);
    // Since July 2026 a CNPJ may hold letters; the key takes it when the CNPJ itself is valid.
    if (ok)
        return true;
    if (cnpj.size() != 14)
        return false;
    for (QChar c : cnpj) {
        if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && !(c >= QLatin1Char('A') && c <= QLatin1Char('Z')))
            return false;
    }
    return ValidarCNPJ(cnpj);
}

} // namespace

QString MontarChaveNFCe(const QString &aDtEmissao, const QString &aUF, const QString &aCNPJ, const QString &aModelo,
                        const QString &aSerie, const QString &aNRNota, const QString &aTpEmis, const QString &aCodSistema,
                        const QString &aPathLog)
{
    if (!cnpjDaChave(aCNPJ))
        throw EzovNFCeCheckParamsException::CreateFmt(QStringLiteral("O CNPJ/CPF do Emitente \"%s\" deve ser um número Inteiro."),
                                                      {aCNPJ}, aPathLog);
    if (aCodSistema.size() >= 9)
        throw EzovNFCeCheckParamsException::CreateFmt(
            QStringLiteral("O Código da nota(cNF) \"%s\", excede o máximo de 8 dígitos (Manual 4.01)"), {aCodSistema}, aPathLog);
    if (aTpEmis.size() != 1)
        throw EzovNFCeCheckParamsException::CreateFmt(QStringLiteral("O valor do tipo de emissão(tpEmis) \"%s\" é inesperado."),
                                                      {aTpEmis}, aPathLog);
    // Only the length was once checked, so "17/05/2024" gave a key of slashes: the form is checked too.
    static const QRegularExpression dataXml(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(T\\d{2}:\\d{2}:\\d{2}[+-]\\d{2}:\\d{2})?$"));
    const auto forma = dataXml.match(aDtEmissao);
    if ((aDtEmissao.size() != 10 && aDtEmissao.size() != 25) || !forma.hasMatch()
        || !QDate(forma.captured(1).toInt(), forma.captured(2).toInt(), forma.captured(3).toInt()).isValid())
        throw EzovNFCeCheckParamsException::CreateFmt(
            QStringLiteral("%s Data de Emissão no Formato inválido. Utilizar AAAA-MM-DD para versão manual 4.0ou "
                           "AAAA-MM-DDThh:mm:ssTZD para versão manual 5.0"),
            {aDtEmissao}, aPathLog);
    if (aUF.isEmpty() || aCNPJ.isEmpty() || aModelo.isEmpty() || aNRNota.isEmpty() || aTpEmis.isEmpty() || aCodSistema.isEmpty())
        throw EzovNFCeCheckParamsException::CreateFmt(
            QStringLiteral("Os Campos: Código da UF Emitente =  %s\rCNPJ do Emitente = %s \rCódigo do Modelo do Documento Fiscal = %s "
                           "\rNúmero da Nota Fiscal = %s\rTipo de emissão = %s\rCódigo (controle do sistema) Nota Fiscal = %s\rsão "
                           "campos obrigatórios para o cálculo do dígito verificador."),
            {aUF, aCNPJ, aModelo, aNRNota, aTpEmis, aCodSistema}, aPathLog);
    const QString base = TzovVerUdidu::Czro(aUF, 2) + aDtEmissao.mid(2, 2) + aDtEmissao.mid(5, 2) + aCNPJ + aModelo
        + TzovVerUdidu::Czro(aSerie, 3) + TzovVerUdidu::Czro(aNRNota, 9) + aTpEmis + TzovVerUdidu::Czro(aCodSistema, 8);
    return base + CalcularDigitoModulo11(base, 9, false);
}

TzovDecodeChaveNFCe DecodeChaveNFCe(const QString &aChave, TVersaoManual, const QString &aPathLog)
{
    if (aChave.size() != 44)
        throw EzovNFCeCheckParamsException::CreateFmt(QStringLiteral("A Chave da NFCe %s deve possuir exatamente 44 dígitos."), {aChave},
                                                      aPathLog);
    TzovDecodeChaveNFCe d;
    d.cUF = aChave.mid(0, 2);
    d.AAMM = aChave.mid(2, 4);
    d.CNPJ = aChave.mid(6, 14);
    d.Modelo = aChave.mid(20, 2);
    d.Serie = aChave.mid(22, 3);
    d.nNF = aChave.mid(25, 9);
    d.tpEmis = aChave.mid(34, 1);
    d.cNF = aChave.mid(35, 8);
    d.cDV = aChave.mid(43, 1);
    return d;
}

bool ValidarDigitoChaveNFCe(const QString &aChave, TVersaoManual aVersaoManual, const QString &aPathLog)
{
    const TzovDecodeChaveNFCe d = DecodeChaveNFCe(aChave, aVersaoManual, aPathLog);
    const QString data = FormatMsg(QStringLiteral("%s-%s-%s"), {QStringLiteral("20") + d.AAMM.left(2), d.AAMM.right(2), QStringLiteral("01")});
    const QString chave = MontarChaveNFCe(data, d.cUF, d.CNPJ, d.Modelo, d.Serie, d.nNF, d.tpEmis, d.cNF, aPathLog);
    return chave.mid(43, 1) == d.cDV;
}

bool ValidarGTIN(const QString &GTIN)
{
    if (GTIN.isEmpty())
        return true;
    static const QList<int> lengths{8, 12, 13, 14, 18};
    if (!lengths.contains(int(GTIN.size())))
        return false;
    if (GTIN.count(QLatin1Char('0')) == GTIN.size())
        return false;
    for (QChar c : GTIN) {
        if (!c.isDigit())
            return false;
    }
    const QString pesos = QStringLiteral("31313131313131313");
    const int start = qMax(1, 17 - int(GTIN.size()));
    const QString p = pesos.mid(start - 1, GTIN.size() - 1);
    int soma = 0;
    for (int i = 0; i < p.size(); ++i)
        soma += GTIN.at(i).digitValue() * p.at(i).digitValue();
    int d = 10 - soma % 10;
    if (d == 10)
        d = 0;
    return d == GTIN.back().digitValue();
}

QString MontarIdEvento(const QString &aChave, int aSequencia, int aTipoEvento)
{
    static const char *const codigos[] = {"110111", "110140", "110112", "110750", "110751"};
    if (aTipoEvento < 0 || aTipoEvento > 4)
        return {};
    return QStringLiteral("ID") + QLatin1String(codigos[aTipoEvento]) + aChave + QStringLiteral("%1").arg(aSequencia, 2, 10, QLatin1Char('0'));
}

QString TratarCaracteresEspeciaisXml(const QString &Texto)
{
    QString s = Texto;
    s.replace(QLatin1Char('\''), QStringLiteral("&apos;"));
    s.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    s.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    s.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    s.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    s.replace(QStringLiteral("&amp;apos;"), QStringLiteral("&apos;"));
    s.replace(QStringLiteral("&amp;quot;"), QStringLiteral("&quot;"));
    s.replace(QStringLiteral("&amp;lt;"), QStringLiteral("&lt;"));
    s.replace(QStringLiteral("&amp;gt;"), QStringLiteral("&gt;"));
    s.replace(QStringLiteral("&amp;amp;"), QStringLiteral("&amp;"));
    return s;
}

void TzovStringParse::SetText(const QString &value)
{
    fText = value;
    if (!fDelimiter.isEmpty() && !fText.endsWith(fDelimiter))
        fText += fDelimiter;
}

int TzovStringParse::Count() const
{
    return fDelimiter.isEmpty() ? 0 : int(fText.count(fDelimiter));
}

QString TzovStringParse::GetItem(int aPosicao) const
{
    return ExtrairItem(fDelimiter, fText, aPosicao);
}

QString TzovStringParse::ExtrairItem(const QString &Delimitador, const QString &Texto, int aPosicao) const
{
    QString resto = Texto;
    QString item;
    for (int i = 0; i < aPosicao; ++i) {
        const qsizetype at = Delimitador.isEmpty() ? -1 : resto.indexOf(Delimitador);
        if (at < 0)
            return {};
        item = resto.left(at);
        resto = resto.mid(at + Delimitador.size());
    }
    return item;
}

} // namespace nfce
