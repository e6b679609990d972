// The CF-e as INI text: the SAT component's export and the document's input.
#include <sat/cfe.h>
#include <core/codepage1252.h>
#include <sat/leitor.h>
#include <sat/pdvsat.h>

#include <core/inifile.h>
#include <platform/pdverror.h>

#include <QtCore/QDebug>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>

namespace {

// Turns a sale's CF-e into INI text and back. GerarCFeIni fills an in-memory INI through Escritor
// and returns its lines as one string. LoadFromIni decides whether it was given INI text or a file
// name, loads the lines and passes one Leitor through a chain of readers, each filling its part of
// the document. Products, taxes, payments and observations sit in sections numbered from 001, and
// a tax section belongs to the product with the same number. The version is read first because
// payments and observations depend on it. The document is not emptied beforehand, so many absent
// keys leave the value already held.
const QString formatoDataHora = QStringLiteral("dd/MM/yyyy hh:mm:ss");

// The number is padded to three digits, so ("Produto", 7) gives Produto007. Three is a minimum
// width: 1000 gives Produto1000. Writer and readers build their section names here, so a change of
// width must suit both.
QString numerado(const char *secao, int n)
{
    return QString::fromLatin1(secao) + QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

// Decimal comma, no thousands mark, the fewest decimals needed.
QString moedaIni(const Currency &valor)
{
    return valor.toPlainString().replace(QLatin1Char('.'), QLatin1Char(','));
}

// Fifteen significant digits hide binary noise: 0.1 + 0.2 comes out as 0,3 and not
// 0,30000000000000004. The 'g' format drops trailing zeros and switches to an exponent for very
// small or very large values.
QString flutuante(double valor)
{
    return QString::number(valor, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
}

// INI lines carry no line breaks: they travel as the escapes the input decodes.
QString linha(const QString &texto)
{
    // The line ends are replaced one by one, so a CR LF pair becomes \x0D\x0A and
    // DecodificaEscapes gives back the same two characters.
    QString r = texto;
    r.replace(QLatin1Char('\r'), QLatin1String("\\x0D"));
    r.replace(QLatin1Char('\n'), QLatin1String("\\x0A"));
    return r;
}

// Collects the export in memory. The typed writers m, f and i turn their value into text and go
// through s, so the line-break escaping is applied in one place.
class Escritor {
public:
    TMemIniFile ini{QString()};
    void s(const QString &secao, const char *chave, const QString &valor)
    {
        ini.WriteString(secao, QString::fromLatin1(chave), linha(valor));
    }
    void m(const QString &secao, const char *chave, const Currency &valor) { s(secao, chave, moedaIni(valor)); }
    // For doubles such as the unit price; m keeps Currency values out of binary floating point.
    void f(const QString &secao, const char *chave, double valor) { s(secao, chave, flutuante(valor)); }
    void i(const QString &secao, const char *chave, qint64 valor) { s(secao, chave, QString::number(valor)); }
};

// "\xNN" becomes the byte NN of the station's code page.
QString DecodificaEscapes(const QString &texto)
{
    // Exactly two hex digits are taken: in "\x0A1" the escape is \x0A and the 1 stays as text.
    static const QRegularExpression escape(QStringLiteral("\\\\x([0-9A-Fa-f]{2})"));
    QString r;
    qsizetype desde = 0;
    // Copies the text between matches and puts one decoded character in place of each escape. For
    // "a\x0Ab" the match spans positions 1 to 5: "a" is copied, a line feed added, and the final
    // mid(5) adds "b". The result is built apart from the input, so decoded characters are not
    // scanned again.
    for (auto it = escape.globalMatch(texto); it.hasNext();) {
        const auto m = it.next();
        r += texto.mid(desde, m.capturedStart() - desde);
        r += CodePage1252::decode(QByteArray(1, char(m.captured(1).toInt(nullptr, 16))));
        desde = m.capturedEnd();
    }
    return r + texto.mid(desde);
}

// Reads the older key and the layout's one: the layout key wins when present, the older is its default.
class Leitor {
public:
    // Keeps a reference to the INI, which therefore has to outlive the reader. The flag says
    // whether \xNN escapes in the values are decoded.
    Leitor(const TMemIniFile &ini, bool escapes) : m_ini(ini), m_escapes(escapes) {}

    bool existe(const QString &secao, const QString &chave) const { return m_ini.ValueExists(secao, chave); }
    // The value is overwritten in rising order of priority: default, older key, layout key. With
    // Codigo=5 and cNF=7 in the section, v goes from the default to 5 and then to 7. Presence of
    // the key decides, not its content. An empty key name means that there is no such alternative.
    QString s(const QString &secao, const QString &antiga, const QString &nova, const QString &padrao) const
    {
        QString v = padrao;
        if (!antiga.isEmpty() && existe(secao, antiga))
            v = le(secao, antiga);
        if (!nova.isEmpty() && existe(secao, nova))
            v = le(secao, nova);
        return v;
    }
    QString s(const QString &secao, const QString &chave, const QString &padrao = {}) const
    {
        return s(secao, QString(), chave, padrao);
    }
    // The default applies when neither key is present. Once one of them is there, its text goes to
    // LerDecimal and the default plays no further part, unlike i, which also falls back on
    // unreadable text.
    Currency m(const QString &secao, const QString &antiga, const QString &nova, const Currency &padrao) const
    {
        if (!existe(secao, antiga) && !existe(secao, nova))
            return padrao;
        return Currency::fromDouble(TLeitor::LerDecimal(s(secao, antiga, nova, QString())));
    }
    Currency m(const QString &secao, const QString &chave, const Currency &padrao = {}) const
    {
        return m(secao, QString(), chave, padrao);
    }
    double f(const QString &secao, const QString &antiga, const QString &nova, double padrao) const
    {
        if (!existe(secao, antiga) && !existe(secao, nova))
            return padrao;
        return TLeitor::LerDecimal(s(secao, antiga, nova, QString()));
    }
    // An absent key reads as empty text, which toLongLong refuses, so absent, empty and
    // non-numeric values such as "12a" all end in the default.
    qint64 i(const QString &secao, const QString &antiga, const QString &nova, qint64 padrao) const
    {
        bool ok = false;
        const qint64 v = s(secao, antiga, nova, QString()).trimmed().toLongLong(&ok);
        return ok ? v : padrao;
    }
    // Shorthand for fields with a single key name; the result is narrowed to int.
    int i(const QString &secao, const QString &chave, int padrao) const { return int(i(secao, QString(), chave, padrao)); }
    bool secao(const QString &secao) const { return m_ini.SectionExists(secao); }

private:
    // Escapes are decoded per value, so that a line break they carry stays inside its value.
    QString le(const QString &secao, const QString &chave) const
    {
        const QString v = m_ini.ReadString(secao, chave, QString());
        return m_escapes ? DecodificaEscapes(v) : v;
    }

    const TMemIniFile &m_ini;
    bool m_escapes;
};

// Tries the longest format first, and fromString needs the whole text to match. "25/12/2024" fails
// the first two and matches the third, which gives midnight. When no format fits, the result is an
// invalid QDateTime, which callers must test with isValid.
QDateTime LeDataHora(const QString &texto)
{
    const QString t = texto.trimmed();
    for (const char *formato : {"dd/MM/yyyy hh:mm:ss", "dd/MM/yyyy hh:mm", "dd/MM/yyyy"}) {
        const QDateTime d = QDateTime::fromString(t, QString::fromLatin1(formato));
        if (d.isValid())
            return d;
    }
    return {};
}

// Seconds are optional: "10:30" fails the first format and reads as 10:30:00 by the second.
// Unreadable text gives an invalid QTime.
QTime LeHora(const QString &texto)
{
    const QString t = texto.trimmed();
    QTime h = QTime::fromString(t, QStringLiteral("hh:mm:ss"));
    if (!h.isValid())
        h = QTime::fromString(t, QStringLiteral("hh:mm"));
    return h;
}

} // namespace

// Reads CFe without changing it. The item loop is repeated for products, observations and each
// tax, so the text groups sections by kind and not by item: Produto001, Produto002 and so on come
// before ICMS001. Tax sections are written for every item, zero values included, so their numbers
// keep step with the products.
QString TPdvSAT::GerarCFeIni()
{
    Escritor e;
    const QString inf = QStringLiteral("infCFe");
    e.s(inf, "ID", CFe.infCFe.ID);
    e.m(inf, "VersaoDadosEnt", CFe.infCFe.versaoDadosEnt);
    e.m(inf, "versao", CFe.infCFe.versao);
    e.i(inf, "versaoSB", CFe.infCFe.versaoSB);

    const QString ide = QStringLiteral("Identificacao");
    e.i(ide, "cUF", CFe.ide.cUF);
    e.i(ide, "cNF", CFe.ide.cNF);
    e.i(ide, "mod", CFe.ide.modelo);
    e.i(ide, "nserieSAT", CFe.ide.nserieSAT);
    e.i(ide, "nCFe", CFe.ide.nCFe);
    // Date and time are joined into one key, which leIdentificacaoIni prefers over separate ones.
    // If the document holds no valid date, the QDateTime is invalid and toString gives empty text.
    e.s(ide, "dhEmi", QDateTime(CFe.ide.dEmi(), CFe.ide.hEmi()).toString(formatoDataHora));
    e.i(ide, "cDV", CFe.ide.cDV);
    // Enumerated fields are written as their layout codes by the ...ParaTexto functions; the
    // readers turn them back with the matching TextoPara... ones.
    e.s(ide, "tpAmb", TipoAmbienteParaTexto(CFe.ide.tpAmb));
    e.s(ide, "CNPJ", CFe.ide.CNPJ);
    e.s(ide, "signAC", CFe.ide.signAC);
    e.s(ide, "assinaturaQRCODE", CFe.ide.assinaturaQRCODE);
    e.i(ide, "numeroCaixa", CFe.ide.numeroCaixa);

    const QString emi = QStringLiteral("Emitente");
    e.s(emi, "CNPJ", CFe.Emit.CNPJ);
    e.s(emi, "xNome", CFe.Emit.xNome);
    e.s(emi, "xFant", CFe.Emit.xFant);
    e.s(emi, "xLgr", CFe.Emit.EnderEmit.xLgr);
    e.s(emi, "nro", CFe.Emit.EnderEmit.nro);
    e.s(emi, "xCpl", CFe.Emit.EnderEmit.xCpl);
    e.s(emi, "xBairro", CFe.Emit.EnderEmit.xBairro);
    e.s(emi, "xMun", CFe.Emit.EnderEmit.xMun);
    e.i(emi, "CEP", CFe.Emit.EnderEmit.CEP);
    e.s(emi, "IE", CFe.Emit.IE);
    e.s(emi, "IM", CFe.Emit.IM);
    e.s(emi, "cRegTrib", RegTribParaTexto(CFe.Emit.cRegTrib));
    e.s(emi, "cRegTribISSQN", RegTribISSQNParaTexto(CFe.Emit.cRegTribISSQN));
    e.s(emi, "indRatISSQN", IndRatISSQNParaTexto(CFe.Emit.indRatISSQN));

    const QString dest = QStringLiteral("Destinatario");
    e.s(dest, "CNPJCPF", CFe.Dest.CNPJCPF);
    e.s(dest, "xNome", CFe.Dest.xNome);

    const QString ent = QStringLiteral("Entrega");
    e.s(ent, "xLgr", CFe.Entrega.xLgr);
    e.s(ent, "nro", CFe.Entrega.nro);
    e.s(ent, "xCpl", CFe.Entrega.xCpl);
    e.s(ent, "xBairro", CFe.Entrega.xBairro);
    e.s(ent, "xMun", CFe.Entrega.xMun);
    e.s(ent, "UF", CFe.Entrega.UF);

    const int itens = CFe.Det.Count();
    for (int n = 0; n < itens; ++n) {
        const TCFe::TDetCollectionItem &det = *CFe.Det.Items(n);
        const TCFe::TProd &p = det.Prod;
        // The collection counts from 0 and the sections from 1, so Items(0) goes to Produto001.
        const QString sec = numerado("Produto", n + 1);
        e.s(sec, "cProd", p.cProd);
        e.s(sec, "cEAN", p.cEAN);
        e.s(sec, "xProd", p.xProd);
        e.s(sec, "NCM", p.NCM);
        e.s(sec, "CEST", p.CEST);
        e.s(sec, "CFOP", p.CFOP);
        e.s(sec, "uCom", p.uCom);
        // The quantity passes through Currency first and so is written with the decimals Currency
        // keeps. The unit price is written straight from its double, with up to 15 significant
        // digits.
        e.f(sec, "qCom", Currency::fromDouble(p.qCom).toDouble());
        e.f(sec, "vUnCom", p.vUnCom);
        e.m(sec, "vProd", p.vProd);
        e.s(sec, "indRegra", IndRegraParaTexto(p.indRegra));
        e.m(sec, "vDesc", p.vDesc);
        e.m(sec, "vOutro", p.vOutro);
        e.m(sec, "vItem", p.vItem);
        e.m(sec, "vRatDesc", p.vRatDesc);
        e.m(sec, "vRatAcr", p.vRatAcr);
        e.i(sec, "cANP", p.cANP);
        e.m(sec, "vItem12741", det.Imposto.vItem12741);
        e.s(sec, "infAdProd", det.infAdProd);
    }
    // An item's section holds one pair: its first observation.
    for (int n = 0; n < itens; ++n) {
        const TCFe::TProd &p = CFe.Det.Items(n)->Prod;
        // Items without observations get no section, so these numbers may have gaps: they follow
        // the item and not a running count.
        if (p.obsFiscoDet.Count() == 0)
            continue;
        const QString sec = numerado("ObsFisco", n + 1);
        e.s(sec, "xCampoDet", p.obsFiscoDet.Items(0)->xCampoDet);
        e.s(sec, "xTextoDet", p.obsFiscoDet.Items(0)->xTextoDet);
    }
    for (int n = 0; n < itens; ++n) {
        const TCFe::TICMS &t = CFe.Det.Items(n)->Imposto.ICMS;
        const QString sec = numerado("ICMS", n + 1);
        e.s(sec, "orig", OrigemMercadoriaParaTexto(t.orig));
        e.s(sec, "CST", CSTIcmsParaTexto(t.CST));
        e.s(sec, "CSOSN", CSOSNIcmsParaTexto(t.CSOSN));
        e.m(sec, "pICMS", t.pICMS);
        e.m(sec, "vICMS", t.vICMS);
    }
    for (int n = 0; n < itens; ++n) {
        const TCFe::TPIS &t = CFe.Det.Items(n)->Imposto.PIS;
        const QString sec = numerado("PIS", n + 1);
        e.s(sec, "CST", CstPisParaTexto(t.CST));
        e.m(sec, "vBC", t.vBC);
        e.m(sec, "pPIS", t.pPIS);
        e.m(sec, "vPIS", t.vPIS);
        e.m(sec, "qBCProd", t.qBCProd);
        e.m(sec, "vAliqProd", t.vAliqProd);
    }
    for (int n = 0; n < itens; ++n) {
        const TCFe::TPISST &t = CFe.Det.Items(n)->Imposto.PISST;
        const QString sec = numerado("PISST", n + 1);
        e.m(sec, "vBc", t.vBc);
        e.m(sec, "pPis", t.pPis);
        e.m(sec, "qBCProd", t.qBCProd);
        e.m(sec, "vAliqProd", t.vAliqProd);
        e.m(sec, "vPIS", t.vPIS);
    }
    for (int n = 0; n < itens; ++n) {
        const TCFe::TCOFINS &t = CFe.Det.Items(n)->Imposto.COFINS;
        const QString sec = numerado("COFINS", n + 1);
        e.s(sec, "CST", CstCofinsParaTexto(t.CST));
        e.m(sec, "vBC", t.vBC);
        e.m(sec, "pCOFINS", t.pCOFINS);
        e.m(sec, "vCOFINS", t.vCOFINS);
        e.m(sec, "vAliqProd", t.vAliqProd);
        e.m(sec, "qBCProd", t.qBCProd);
    }
    for (int n = 0; n < itens; ++n) {
        const TCFe::TCOFINSST &t = CFe.Det.Items(n)->Imposto.COFINSST;
        const QString sec = numerado("COFINSST", n + 1);
        e.m(sec, "vBC", t.vBC);
        e.m(sec, "pCOFINS", t.pCOFINS);
        e.m(sec, "qBCProd", t.qBCProd);
        e.m(sec, "vAliqProd", t.vAliqProd);
        e.m(sec, "vCOFINS", t.vCOFINS);
    }
    for (int n = 0; n < itens; ++n) {
        const TCFe::TISSQN &t = CFe.Det.Items(n)->Imposto.ISSQN;
        const QString sec = numerado("ISSQN", n + 1);
        e.m(sec, "vDeducISSQN", t.vDeducISSQN);
        e.m(sec, "vBC", t.vBC);
        e.m(sec, "vAliq", t.vAliq);
        e.m(sec, "vISSQN", t.vISSQN);
        e.i(sec, "cMunFG", t.cMunFG);
        e.s(sec, "cListServ", t.cListServ);
        e.s(sec, "cServTribMun", t.cServTribMun);
        e.i(sec, "cNatOp", t.cNatOp);
        e.s(sec, "indIncFisc", IndIncentivoParaTexto(t.indIncFisc));
    }

    const QString tot = QStringLiteral("Total");
    const TCFe::TICMSTot &it = CFe.Total.ICMSTot;
    e.f(tot, "vICMS", it.vICMS.toDouble());
    e.f(tot, "vProd", it.vProd.toDouble());
    e.f(tot, "vDesc", it.vDesc.toDouble());
    e.f(tot, "vPIS", it.vPIS.toDouble());
    e.f(tot, "vCOFINS", it.vCOFINS.toDouble());
    e.f(tot, "vPISST", it.vPISST.toDouble());
    e.f(tot, "vCOFINSST", it.vCOFINSST.toDouble());
    e.f(tot, "vOutro", it.vOutro.toDouble());
    e.m(tot, "vCFe", CFe.Total.vCFe);

    const QString da = QStringLiteral("DescAcrEntr");
    e.m(da, "vDescSubtot", CFe.Total.DescAcrEntr.vDescSubtot);
    e.m(da, "vAcresSubtot", CFe.Total.DescAcrEntr.vAcresSubtot);
    e.m(da, "vCFeLei12741", CFe.Total.vCFeLei12741);

    const QString iss = QStringLiteral("ISSQNtot");
    const TCFe::TISSQNtot &is = CFe.Total.ISSQNtot;
    e.m(iss, "vBC", is.vBC);
    e.m(iss, "vISS", is.vISS);
    e.m(iss, "vPIS", is.vPIS);
    e.m(iss, "vCOFINS", is.vCOFINS);
    e.m(iss, "vPISST", is.vPISST);
    e.m(iss, "vCOFINSST", is.vCOFINSST);

    for (int n = 0; n < CFe.Pagto.Count(); ++n) {
        const TCFe::TMPCollectionItem &mp = *CFe.Pagto.Items(n);
        const QString sec = numerado("pag", n + 1);
        e.s(sec, "cMP", CodigoMPParaTexto(mp.cMP));
        e.m(sec, "vMP", mp.vMP);
        e.i(sec, "cAdmC", mp.cAdmC);
        e.s(sec, "cAut", mp.cAut);
        // The change belongs to the payment list as a whole, so the same value is repeated in each
        // pag section. A sale without payments writes none.
        e.m(sec, "vTroco", CFe.Pagto.vTroco);
    }

    e.s(QStringLiteral("DadosAdicionais"), "infCpl", CFe.InfAdic.infCpl);

    for (int n = 0; n < CFe.obsFisco.Count(); ++n) {
        // The section name is the one used above for an item's observation, so ObsFisco001 can
        // hold both. The key names keep them apart: xCampoDet and xTextoDet for the item, xCampo
        // and xTexto for the document.
        const QString sec = numerado("ObsFisco", n + 1);
        e.s(sec, "xCampo", CFe.obsFisco.Items(n)->xCampo);
        e.s(sec, "xTexto", CFe.obsFisco.Items(n)->xTexto);
    }

    QStringList linhas = e.ini.GetStrings();
    // Blank lines are dropped before joining, so sections follow each other directly. The last
    // line has no line end after it.
    linhas.removeIf([](const QString &l) { return l.trimmed().isEmpty(); });
    return linhas.join(QStringLiteral("\r\n"));
}

namespace {

// Keys of the INI in Latin-1.
QString L(const char *t)
{
    return QString::fromLatin1(t);
}

// The state is the issuer's, read first: an unknown one refuses the whole INI.
void leIdentificacaoIni(TCFe &cfe, const Leitor &r)
{
    TCFe::Tide &ide = cfe.ide;
    bool ok = false;
    const QString emi = QStringLiteral("Emitente");
    const QString ide_ = QStringLiteral("Identificacao");
    // Without a UF key the state already held in cUF is used: it is turned into its letters here
    // and back into a code below. A till with its state configured can therefore leave UF out of
    // the INI.
    const QString uf = r.s(emi, QStringLiteral("UF"), CodigoUFParaSigla(ide.cUF));
    const int codigoUF = SiglaUFParaCodigo(uf);
    if (codigoUF == 0)
        throw PdvError(QStringLiteral("UF inválida: ") + uf);
    // A cUF key in Identificacao wins; the code found from the issuer's state is its default.
    ide.cUF = r.i(ide_, QStringLiteral("cUF"), codigoUF);
    ide.cNF = int(r.i(ide_, QStringLiteral("Codigo"), QStringLiteral("cNF"), ide.cNF));
    ide.modelo = int(r.i(ide_, QStringLiteral("Modelo"), QStringLiteral("mod"), ide.modelo));
    ide.nserieSAT = r.i(ide_, QStringLiteral("nserieSAT"), ide.nserieSAT);
    ide.nCFe = int(r.i(ide_, QStringLiteral("nNF"), QStringLiteral("nCFe"), ide.nCFe));
    // dhEmi carries date and time together and replaces the older pair. With dhEmi=25/12/2024
    // 10:30 both come from it and hEmi is not read. With dEmi=25/12/2024 and hEmi=10:30 the date
    // comes from the first and the time from the second.
    const bool comHora = r.existe(ide_, QStringLiteral("dhEmi"));
    QString emissao = r.s(ide_, QStringLiteral("Emissao"), QStringLiteral("dEmi"), QString());
    if (comHora)
        emissao = r.s(ide_, QStringLiteral("dhEmi"));
    const QDateTime dataHora = LeDataHora(emissao);
    // Text that cannot be read as a date leaves the document's own date in place. The time is
    // taken from this value only for dhEmi; otherwise a bare date would set the time to midnight.
    if (dataHora.isValid()) {
        ide.SetdEmi(dataHora.date());
        if (comHora)
            ide.SethEmi(dataHora.time());
    }
    if (!comHora) {
        const QTime hora = LeHora(r.s(ide_, QStringLiteral("hEmi")));
        if (hora.isValid())
            ide.SethEmi(hora);
    }
    ide.cDV = r.i(ide_, QStringLiteral("cDV"), ide.cDV);
    // The current value is turned into text to serve as the default, then converted back, so an
    // absent key keeps it. The enumerated issuer fields use the same pattern.
    ide.tpAmb = TextoParaTipoAmbiente(ok, r.s(ide_, QStringLiteral("tpAmb"), TipoAmbienteParaTexto(ide.tpAmb)));
    ide.CNPJ = r.s(ide_, QStringLiteral("CNPJ"), ide.CNPJ);
    ide.signAC = r.s(ide_, QStringLiteral("signAC"), ide.signAC);
    ide.assinaturaQRCODE = r.s(ide_, QStringLiteral("assinaturaQRCODE"), ide.assinaturaQRCODE);
    ide.numeroCaixa = r.i(ide_, QStringLiteral("numeroCaixa"), ide.numeroCaixa);
}

// Each default is the value already in Emit, so issuer data set up beforehand stays wherever the
// INI says nothing. The customer, in contrast, is replaced.
void leEmitenteIni(TCFe::TEmit &Emit, const Leitor &r)
{
    bool ok = false;
    const QString emi = QStringLiteral("Emitente");
    Emit.CNPJ = r.s(emi, QStringLiteral("CNPJCPF"), QStringLiteral("CNPJ"), Emit.CNPJ);
    Emit.xNome = r.s(emi, QStringLiteral("Razao"), QStringLiteral("xNome"), Emit.xNome);
    Emit.xFant = r.s(emi, QStringLiteral("Fantasia"), QStringLiteral("xFant"), Emit.xFant);
    Emit.IE = r.s(emi, QStringLiteral("IE"), Emit.IE);
    Emit.IM = r.s(emi, QStringLiteral("IM"), Emit.IM);
    Emit.cRegTrib = TextoParaRegTrib(ok, r.s(emi, QStringLiteral("cRegTrib"), RegTribParaTexto(Emit.cRegTrib)));
    Emit.cRegTribISSQN =
        TextoParaRegTribISSQN(ok, r.s(emi, QStringLiteral("cRegTribISSQN"), RegTribISSQNParaTexto(Emit.cRegTribISSQN)));
    Emit.indRatISSQN =
        TextoParaIndRatISSQN(ok, r.s(emi, QStringLiteral("indRatISSQN"), IndRatISSQNParaTexto(Emit.indRatISSQN)));
    TCFe::TenderEmit &end = Emit.EnderEmit;
    end.xLgr = r.s(emi, QStringLiteral("Logradouro"), QStringLiteral("xLgr"), end.xLgr);
    end.nro = r.s(emi, QStringLiteral("Numero"), QStringLiteral("nro"), end.nro);
    end.xCpl = r.s(emi, QStringLiteral("Complemento"), QStringLiteral("xCpl"), end.xCpl);
    end.xBairro = r.s(emi, QStringLiteral("Bairro"), QStringLiteral("xBairro"), end.xBairro);
    end.xMun = r.s(emi, QStringLiteral("Cidade"), QStringLiteral("xMun"), end.xMun);
    end.CEP = r.i(emi, QStringLiteral("CEP"), end.CEP);
}

void leDestinatarioIni(TCFe &cfe, const Leitor &r)
{
    TCFe::TDest &Dest = cfe.Dest;
    TCFe::TEntrega &Entrega = cfe.Entrega;
    const QString dest = QStringLiteral("Destinatario");
    QString doc;
    // The last key present wins: with both CPF and CNPJ in the section, doc ends as the CNPJ. With
    // none of the three it stays empty, and the assignment below then clears the document number
    // held before, so one customer does not carry over to another sale.
    for (const char *chave : {"CPF", "CNPJCPF", "CNPJ"})
        if (r.existe(dest, QString::fromLatin1(chave)))
            doc = r.s(dest, QString::fromLatin1(chave));
    Dest.CNPJCPF = doc;
    Dest.xNome = r.s(dest, QStringLiteral("NomeRazao"), QStringLiteral("xNome"), QString());

    const QString ent = QStringLiteral("Entrega");
    // The street decides for the whole group. Without it the other delivery keys are ignored and
    // Entrega keeps what it had; with it all six fields are replaced, absent ones by empty text.
    if (!r.s(ent, QStringLiteral("xLgr")).isEmpty()) {
        Entrega.xLgr = r.s(ent, QStringLiteral("xLgr"));
        Entrega.nro = r.s(ent, QStringLiteral("nro"));
        Entrega.xCpl = r.s(ent, QStringLiteral("xCpl"));
        Entrega.xBairro = r.s(ent, QStringLiteral("xBairro"));
        Entrega.xMun = r.s(ent, QStringLiteral("xMun"));
        Entrega.UF = r.s(ent, QStringLiteral("UF"));
    }
}

// Fills the taxes of product n, counted from 1, from the sections of that number. Each tax has its
// own test for being present; one that fails it is left as it was in imp.
void leImpostosIni(TCFe::TImposto &imp, const Leitor &r, int n)
{
    bool ok = false;
    QString s = numerado("ICMS", n);
    // FIM stands for "neither key present": CST is looked up first, then CSOSN, then the marker.
    // Either code is enough to read the group. With CSOSN alone, CST takes its default "00" below.
    if (r.s(s, L("CST"), r.s(s, L("CSOSN"), L("FIM"))) != L("FIM")) {
        imp.ICMS.orig = TextoParaOrigemMercadoria(ok, r.s(s, L("Origem"), L("orig"), L("0")));
        imp.ICMS.CST = TextoParaCSTIcms(ok, r.s(s, L("CST"), L("00")));
        imp.ICMS.CSOSN = TextoParaCSOSNIcms(ok, r.s(s, L("CSOSN")));
        imp.ICMS.pICMS = r.m(s, L("Aliquota"), L("pICMS"), {});
        imp.ICMS.vICMS = r.m(s, L("Valor"), L("vICMS"), {});
    }
    s = numerado("PIS", n);
    // The CST key opens the group; values without it are not read.
    if (r.existe(s, L("CST"))) {
        imp.PIS.CST = TextoParaCstPis(ok, r.s(s, L("CST"), L("01")));
        imp.PIS.vBC = r.m(s, L("ValorBase"), L("vBC"), {});
        imp.PIS.pPIS = r.m(s, L("Aliquota"), L("pPIS"), {});
        imp.PIS.qBCProd = r.m(s, L("Quantidade"), L("qBCProd"), {});
        imp.PIS.vAliqProd = r.m(s, L("ValorAliquota"), L("vAliqProd"), {});
        imp.PIS.vPIS = r.m(s, L("Valor"), L("vPIS"), {});
    }
    // The substitution taxes have no CST to test, so a base or a quantity, under the older or the
    // layout name, marks them as present. A section holding just rates or the tax value is
    // skipped.
    const auto temST = [&](const QString &sec) {
        for (const char *k : {"ValorBase", "Quantidade", "vBC", "qBCProd"})
            if (r.existe(sec, L(k)))
                return true;
        return false;
    };
    s = numerado("PISST", n);
    if (temST(s)) {
        imp.PISST.vBc = r.m(s, L("ValorBase"), L("vBC"), {});
        // The older names differ from those of plain PIS: AliquotaPerc and AliquotaValor here,
        // Aliquota and ValorAliquota there. COFINSST below follows the same naming.
        imp.PISST.pPis = r.m(s, L("AliquotaPerc"), L("pPis"), {});
        imp.PISST.qBCProd = r.m(s, L("Quantidade"), L("qBCProd"), {});
        imp.PISST.vAliqProd = r.m(s, L("AliquotaValor"), L("vAliqProd"), {});
        imp.PISST.vPIS = r.m(s, L("ValorPISST"), L("vPIS"), {});
    }
    s = numerado("COFINS", n);
    if (r.existe(s, L("CST"))) {
        imp.COFINS.CST = TextoParaCstCofins(ok, r.s(s, L("CST"), L("01")));
        imp.COFINS.vBC = r.m(s, L("ValorBase"), L("vBC"), {});
        imp.COFINS.pCOFINS = r.m(s, L("Aliquota"), L("pCOFINS"), {});
        imp.COFINS.qBCProd = r.m(s, L("Quantidade"), L("qBCProd"), {});
        imp.COFINS.vAliqProd = r.m(s, L("ValorAliquota"), L("vAliqProd"), {});
        imp.COFINS.vCOFINS = r.m(s, L("Valor"), L("vCOFINS"), {});
    }
    s = numerado("COFINSST", n);
    if (temST(s)) {
        imp.COFINSST.vBC = r.m(s, L("ValorBase"), L("vBC"), {});
        imp.COFINSST.pCOFINS = r.m(s, L("AliquotaPerc"), L("pCOFINS"), {});
        imp.COFINSST.qBCProd = r.m(s, L("Quantidade"), L("qBCProd"), {});
        imp.COFINSST.vAliqProd = r.m(s, L("AliquotaValor"), L("vAliqProd"), {});
        imp.COFINSST.vCOFINS = r.m(s, L("ValorCOFINSST"), L("vCOFINS"), {});
    }
    s = numerado("ISSQN", n);
    // Here the section itself is the mark. Once it exists every field is assigned, with zero,
    // empty text or the code "0" for absent keys.
    if (r.secao(s)) {
        imp.ISSQN.vDeducISSQN = r.m(s, L("vDeducISSQN"));
        imp.ISSQN.vBC = r.m(s, L("ValorBase"), L("vBC"), {});
        imp.ISSQN.vAliq = r.m(s, L("Aliquota"), L("vAliq"), {});
        imp.ISSQN.vISSQN = r.m(s, L("ValorISSQN"), L("vISSQN"), {});
        imp.ISSQN.cMunFG = int(r.i(s, L("MunicipioFatoGerador"), L("cMunFG"), 0));
        imp.ISSQN.cListServ = r.s(s, L("CodigoServico"), L("cListServ"), QString());
        imp.ISSQN.cServTribMun = r.s(s, L("cServTribMun"));
        imp.ISSQN.cNatOp = r.i(s, L("cNatOp"), 0);
        imp.ISSQN.indIncFisc = TextoParaIndIncentivo(ok, r.s(s, L("indIncFisc"), L("0")));
    }
}

// Products numbered from 1 until the first without a code.
void leProdutosIni(TCFe &cfe, const Leitor &r)
{
    bool ok = false;
    for (int n = 1;; ++n) {
        const QString sec = numerado("Produto", n);
        // This lookup only finds the end of the list; the code itself is read below, where cProd
        // wins over Codigo. A gap ends the list: with Produto001 and Produto003, the third is not
        // read. A product whose code is literally FIM ends it too, while an empty value under an
        // existing key does not.
        const QString codigo = r.s(sec, L("Codigo"), r.s(sec, L("cProd"), L("FIM")));
        if (codigo == L("FIM"))
            break;
        TCFe::TDetCollectionItem *det = cfe.Det.New();
        // The item number is the section number, which also links the product to its observations
        // and taxes.
        det->nItem = n;
        TCFe::TProd &p = det->Prod;
        det->infAdProd = r.s(sec, L("infAdProd"));
        p.cProd = r.s(sec, L("Codigo"), L("cProd"), QString());
        p.cEAN = r.s(sec, L("EAN"), L("cEAN"), QString());
        p.xProd = r.s(sec, L("Descricao"), L("xProd"), QString());
        p.NCM = r.s(sec, L("NCM"));
        p.CEST = r.s(sec, L("CEST"));
        p.CFOP = r.s(sec, L("CFOP"));
        p.uCom = r.s(sec, L("Unidade"), L("uCom"), QString());
        p.EhCombustivel = r.i(sec, L("Combustivel"), 0) == 1;
        // Quantity and unit price stay doubles; the amounts in money are read as Currency.
        p.qCom = r.f(sec, L("Quantidade"), L("qCom"), 0);
        p.vUnCom = r.f(sec, L("ValorUnitario"), L("vUnCom"), 0);
        p.vProd = r.m(sec, L("ValorTotal"), L("vProd"), {});
        p.indRegra = TextoParaIndRegra(ok, r.s(sec, L("indRegra"), L("A")));
        p.vDesc = r.m(sec, L("ValorDesconto"), L("vDesc"), {});
        p.vOutro = r.m(sec, L("vOutro"));
        p.vItem = r.m(sec, L("vItem"));
        p.vRatDesc = r.m(sec, L("vRatDesc"));
        p.vRatAcr = r.m(sec, L("vRatAcr"));
        det->Imposto.vItem12741 = r.m(sec, L("vTotTrib"), L("vItem12741"), {});

        for (int o = 1;; ++o) {
            // Both numbers go into the name, item first: the first observation of product 2 is in
            // OBSFISCODET002001. The list ends at the first number with an empty or absent
            // xCampoDet.
            const QString obs = numerado("OBSFISCODET", n) + QStringLiteral("%1").arg(o, 3, 10, QLatin1Char('0'));
            const QString campo = r.s(obs, L("xCampoDet"));
            if (campo.isEmpty())
                break;
            TCFe::TobsFiscoDetCollectionItem *item = p.obsFiscoDet.New();
            item->xCampoDet = campo;
            item->xTextoDet = r.s(obs, L("xTextoDet"));
        }
        leImpostosIni(det->Imposto, r, n);
    }
}

// Totals absent from the INI keep the value already in the document, because each lookup passes
// the current one as its default.
void leTotaisIni(TCFe &cfe, const Leitor &r)
{
    TCFe::TTotal &Total = cfe.Total;
    TCFe::TMPCollection &Pagto = cfe.Pagto;
    const QString tot = L("Total");
    TCFe::TICMSTot &it = Total.ICMSTot;
    it.vICMS = r.m(tot, L("ValorICMS"), L("vICMS"), it.vICMS);
    it.vProd = r.m(tot, L("ValorProduto"), L("vProd"), it.vProd);
    it.vDesc = r.m(tot, L("ValorDesconto"), L("vDesc"), it.vDesc);
    it.vPIS = r.m(tot, L("ValorPIS"), L("vPIS"), it.vPIS);
    it.vCOFINS = r.m(tot, L("ValorCOFINS"), L("vCOFINS"), it.vCOFINS);
    it.vPISST = r.m(tot, L("ValorPISST"), L("vPISST"), it.vPISST);
    it.vCOFINSST = r.m(tot, L("ValorCOFINSST"), L("vCOFINSST"), it.vCOFINSST);
    it.vOutro = r.m(tot, L("ValorOutrasDespesas"), L("vOutro"), it.vOutro);
    Total.vCFe = r.m(tot, L("ValorNota"), L("vCFe"), Total.vCFe);
    Total.vCFeLei12741 = r.m(tot, L("vTotTrib"), L("vCFeLei12741"), Total.vCFeLei12741);
    // The older keys in their own sections, the layout keys in Total.
    const auto doisLugares = [&](const QString &secAntiga, const char *antiga, const char *nova,
                                 const Currency &atual) {
        const Currency v = r.m(secAntiga, L(antiga), atual);
        return r.m(tot, L(nova), v);
    };
    TCFe::TISSQNtot &is = Total.ISSQNtot;
    const QString iss = L("ISSQNtot");
    is.vBC = doisLugares(iss, "ValorBaseISS", "vBC", is.vBC);
    is.vISS = doisLugares(iss, "ValorISSQN", "vISS", is.vISS);
    is.vPIS = doisLugares(iss, "ValorPISISS", "vPIS", is.vPIS);
    is.vCOFINS = doisLugares(iss, "ValorCONFINSISS", "vCOFINS", is.vCOFINS);
    is.vPISST = doisLugares(iss, "ValorPISISSST", "vPISST", is.vPISST);
    is.vCOFINSST = doisLugares(iss, "ValorCONFINSISSST", "vCOFINSST", is.vCOFINSST);
    const QString da = L("DescAcrEntr");
    // Both places use the same key name here, so just the section tells them apart; the one in
    // Total wins.
    Total.DescAcrEntr.vAcresSubtot = doisLugares(da, "vAcresSubtot", "vAcresSubtot", Total.DescAcrEntr.vAcresSubtot);
    Total.DescAcrEntr.vDescSubtot = doisLugares(da, "vDescSubtot", "vDescSubtot", Total.DescAcrEntr.vDescSubtot);
    // No default is passed, so unlike the totals the change goes back to zero when the key is
    // absent.
    Pagto.vTroco = r.m(tot, L("vTroco"));
}

// Needs infCFe.versaoDadosEnt to be set already, as it decides whether the authorisation code is
// read.
void lePagamentosIni(TCFe &cfe, const Leitor &r)
{
    bool ok = false;
    TCFe::TMPCollection &Pagto = cfe.Pagto;
    // fromDecimal(9, 2) is 0.09. From that version on cAut is taken; for 0.08 it is ignored even
    // if the INI has it.
    const bool comAutorizacao = cfe.infCFe.versaoDadosEnt >= Currency::fromDecimal(9, 2);
    for (int n = 1;; ++n) {
        // For each number the section pag is tried first and Pagto second, so a list may mix the
        // two names. It ends at the first number where neither has a cMP, and later sections are
        // then not looked at.
        QString sec = numerado("pag", n);
        if (r.s(sec, L("cMP")).isEmpty()) {
            sec = numerado("Pagto", n);
            if (r.s(sec, L("cMP")).isEmpty())
                break;
        }
        TCFe::TMPCollectionItem *mp = Pagto.New();
        mp->cMP = TextoParaCodigoMP(ok, r.s(sec, L("tpag"), L("cMP"), L("01")));
        mp->vMP = r.m(sec, L("vPag"), L("vMP"), {});
        mp->cAdmC = r.i(sec, L("cAdmC"), 0);
        if (comAutorizacao)
            mp->cAut = r.s(sec, L("cAut"));
    }
}

void leObsFiscoIni(TCFe &cfe, const Leitor &r)
{
    // The limit is strict: version 0.07 still puts the observations into InfAdic, and 0.08 puts
    // them straight into the document.
    const bool noDocumento = cfe.infCFe.versaoDadosEnt > Currency::fromDecimal(7, 2);
    for (int n = 1;; ++n) {
        const QString sec = numerado("ObsFisco", n);
        const QString campo = r.s(sec, L("Campo"), L("xCampo"), L("FIM"));
        // An absent field name arrives as FIM and an empty one as empty text; either ends the
        // list.
        if (campo.isEmpty() || campo == L("FIM"))
            break;
        TCFe::TobsFiscoCollectionItem *obs = noDocumento ? cfe.obsFisco.New() : cfe.InfAdic.obsFisco.New();
        obs->xCampo = campo;
        obs->xTexto = r.s(sec, L("Texto"), L("xTexto"), QString());
    }
}

} // namespace

// Failures come out in two ways. Input that is not an INI, or a file that cannot be found or
// loaded, throws PdvError before the document is touched. An exception while the values are read
// is logged, empties the document and gives false. Callers need to handle both.
bool TCFe::LoadFromIni(const QString &IniArquivoOuString)
{
    const QString invalida = QStringLiteral("String INI informada não é válida.");
    const QString aparado = IniArquivoOuString.trimmed();
    const auto envolto = [&aparado](char abre, char fecha) {
        return aparado.startsWith(QLatin1Char(abre)) && aparado.endsWith(QLatin1Char(fecha));
    };
    // Both angle brackets anywhere in the input count as XML, values included, so an INI text that
    // carries the two characters is refused as well.
    if (IniArquivoOuString.contains(QLatin1Char('<')) && IniArquivoOuString.contains(QLatin1Char('>')))
        throw PdvError(invalida);
    if (envolto('{', '}'))
        throw PdvError(invalida);

    TMemIniFile ini{QString()};
    // A section mark and an equals sign make the input INI text; otherwise it is taken as a file
    // name. A path that contains all three characters would thus be parsed as text.
    const bool ehTexto = IniArquivoOuString.contains(QLatin1Char('[')) && IniArquivoOuString.contains(QLatin1Char(']'))
                         && IniArquivoOuString.contains(QLatin1Char('='));
    if (ehTexto) {
        // The pair \r\n comes first in the alternation, so a Windows line end is one break and
        // does not leave an empty line behind.
        ini.SetStrings(IniArquivoOuString.split(QRegularExpression(QStringLiteral("\r\n|\n|\r"))));
    } else {
        // What cannot be a file name is refused before the disk is asked: blank input, something
        // wrapped in square brackets without an equals sign, or 255 characters and more.
        if (aparado.isEmpty() || envolto('[', ']') || IniArquivoOuString.size() >= 255)
            throw PdvError(invalida);
        if (!QFileInfo(IniArquivoOuString).isFile())
            throw PdvError(QStringLiteral("Arquivo: %1 não encontrado.").arg(IniArquivoOuString));
        TMemIniFile arquivo(IniArquivoOuString);
        if (!arquivo.lastError().isEmpty())
            throw PdvError(arquivo.lastError());
        // The lines are copied into the same object the text branch fills, so the readers below
        // have one source in both cases and the file's object can go at the end of this block.
        ini.SetStrings(arquivo.GetStrings());
    }

    // Escapes are decoded only for INI passed as text. In values from a file, \x0A stays as those
    // four characters.
    const Leitor r(ini, ehTexto);
    try {
        // Has to come before lePagamentosIni and leObsFiscoIni, which compare this version to
        // choose what to read and where to put it. An absent key keeps the version the document
        // already has.
        infCFe.versaoDadosEnt = r.m(QStringLiteral("infCFe"), QStringLiteral("versao"), infCFe.versaoDadosEnt);
        leIdentificacaoIni(*this, r);
        leEmitenteIni(Emit, r);
        leDestinatarioIni(*this, r);
        leProdutosIni(*this, r);
        leTotaisIni(*this, r);
        lePagamentosIni(*this, r);
        InfAdic.infCpl = r.s(L("DadosAdicionais"), L("Complemento"), L("infCpl"), QString());
        leObsFiscoIni(*this, r);
    } catch (const std::exception &e) {
        qWarning().noquote() << "CF-e: INI da venda não lido:" << errorText(e);
        // The readers write straight into the document, so an exception part way leaves it half
        // filled. Clear removes that mixture, along with what the document held before the call.
        Clear();
        return false;
    }
    return true;
}
