/*
 * Answers the fixed questions of note issuing (CFOP sets, state codes, time offsets, rejection
 * codes) from constant tables, and the ones that depend on stored data from queries inside the
 * caller's transaction. The TNFe methods keep nothing between calls, so they need no order; a
 * result depends on the arguments, the database and the clock. The contingency check is the one
 * that opens its own transaction and writes, and it touches the caller's settings dataset after
 * the commit. TDadosClientes does hold state: a reply goes through GetValorTag into its fields,
 * which the caller reads afterwards.
 */
#include "nfe.h"
#include <platform/relogio.h>

#include <cloud/zeltonuvemapi.h>
#include <core/clientdataset.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/lookupsql.h>
#include <core/messages.h>
#include <core/sistema.h>
#include <core/sqlquery.h>
#include <core/textutils.h>
#include <core/transactionguard.h>
#include <kit/nfce/zovnfce.h>
#include <kit/nfce/zovnfceutils.h>
#include <kit/nfe/zovnfe.h>
#include <platform/nfecadastro/consultacadastro.h>
#include <platform/pdverror.h>

#include <QtCore/QDir>

#include <algorithm>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QSaveFile>
#include <QtCore/QSet>

namespace {

const QSet<QString> &cfopsDevolucao()
{
    // The lambda runs on the first call only; later calls get the same set by reference, so a
    // lookup costs one hash probe and the codes are never copied again.
    static const QSet<QString> s = [] {
        QSet<QString> r;
        for (const char *c :
             {"1201", "1202", "1203", "1204", "1208", "1209", "1410", "1411", "1503", "1504", "1505", "1506", "1553",
              "1660", "1661", "1662", "1918", "2201", "2202", "2203", "2204", "2208", "2209", "2410", "2411", "2503",
              "2504", "2505", "2506", "2553", "2660", "2661", "2662", "2918", "2919", "3201", "3202", "3211", "3503",
              "3553", "5201", "5202", "5208", "5209", "5210", "5410", "5411", "5412", "5413", "5503", "5553", "5555",
              "5556", "5660", "5661", "5662", "5918", "5919", "5921", "6201", "6202", "6208", "6209", "6210", "6410",
              "6411", "6412", "6413", "6503", "6553", "6555", "6556", "6660", "6661", "6662", "6918", "6919", "6921",
              "7201", "7202", "7210", "7211", "7553", "7556"})
            r.insert(QLatin1String(c));
        return r;
    }();
    return s;
}

const QSet<QString> &cfopsPartilha()
{
    // Built once like the return set. The two lists share no code, so one CFOP never answers true
    // to both questions.
    static const QSet<QString> s = [] {
        QSet<QString> r;
        for (const char *c :
             {"5414", "5415", "5451", "5501", "5502", "5504", "5505", "5554", "5657", "5663", "5666", "5901", "5904",
              "5905", "5908", "5911", "5912", "5914", "5915", "5917", "5920", "5923", "5924", "5934", "6414", "6415",
              "6501", "6502", "6504", "6505", "6552", "6554", "6657", "6663", "6666", "6901", "6904", "6905", "6908",
              "6911", "6912", "6914", "6915", "6917", "6920", "6922", "6923", "6924", "6929", "6934"})
            r.insert(QLatin1String(c));
        return r;
    }();
    return s;
}

// Digits 2 to 4 of a CFOP text.
QString final3(const QString &cfop) { return cfop.mid(1, 3); }
// The digit that ConfigCFOPItem keeps when it swaps the other three: "6" of "6108" with "115"
// gives "6115", so an interstate sale stays interstate.
QString primeiro(const QString &cfop) { return cfop.left(1); }

// Whole-text, case-sensitive comparison: blanks around a code or a lower-case state make it miss.
bool umDe(const QString &valor, std::initializer_list<const char *> lista)
{
    for (const char *c : lista)
        if (valor == QLatin1String(c))
            return true;
    return false;
}

// The leading blank belongs to the text: taking it out along with the attribute turns an opening
// tag that had nothing else into a plain "<tag>".
const char kNamespaceNfe[] = " xmlns=\"http://www.portalfiscal.inf.br/nfe\"";

} // namespace

QString GetValorTag(const QString &tag, const QString &xml)
{
    // Works on a copy, so the caller's XML keeps its namespace. Only this exact spelling with
    // double quotes is removed; a tag with another attribute is still handled by the search below.
    const QString texto = QString(xml).remove(QLatin1String(kNamespaceNfe));
    const QString abre = QLatin1Char('<') + tag;
    qsizetype inicio = -1;
    for (qsizetype p = texto.indexOf(abre); p >= 0; p = texto.indexOf(abre, p + 1)) {
        const qsizetype depois = p + abre.size();
        // The character after the name decides whether it is the whole name. Looking for "IE",
        // "<IEST>" has "S" there and the search moves on, while "<IE>" or "<IE attr..." is
        // accepted. "<IE/>" is passed over too.
        if (depois < texto.size() && (texto.at(depois) == QLatin1Char('>') || texto.at(depois) == QLatin1Char(' '))) {
            // Skips the attributes, so the value starts after the ">" that ends the opening tag,
            // not after the name.
            const qsizetype fim = texto.indexOf(QLatin1Char('>'), depois);
            if (fim < 0)
                return QString();
            inicio = fim + 1;
            break;
        }
    }
    if (inicio < 0)
        return QString();
    // Searching from the value's start ignores closing tags that come earlier. The result is raw
    // text: nested elements and escapes such as "&amp;" come back as they stand.
    const qsizetype fecha = texto.indexOf(QStringLiteral("</") + tag + QLatin1Char('>'), inicio);
    return fecha < 0 ? QString() : texto.mid(inicio, fecha - inicio);
}

bool TNFe::CFOPDevolucao(const QString &CFOP) const { return cfopsDevolucao().contains(CFOP); }

bool TNFe::CFOPPartilha(const QString &CFOP) const { return cfopsPartilha().contains(CFOP); }

QString TNFe::R_Cod_Uf_IBGE(const QString &Uf) const
{
    static const QHash<QString, QString> codigos = {
        {QStringLiteral("AC"), QStringLiteral("12")}, {QStringLiteral("AL"), QStringLiteral("27")},
        {QStringLiteral("AP"), QStringLiteral("16")}, {QStringLiteral("AM"), QStringLiteral("13")},
        {QStringLiteral("BA"), QStringLiteral("29")}, {QStringLiteral("CE"), QStringLiteral("23")},
        {QStringLiteral("DF"), QStringLiteral("53")}, {QStringLiteral("ES"), QStringLiteral("32")},
        {QStringLiteral("GO"), QStringLiteral("52")}, {QStringLiteral("MA"), QStringLiteral("21")},
        {QStringLiteral("MT"), QStringLiteral("51")}, {QStringLiteral("MS"), QStringLiteral("50")},
        {QStringLiteral("MG"), QStringLiteral("31")}, {QStringLiteral("PA"), QStringLiteral("15")},
        {QStringLiteral("PB"), QStringLiteral("25")}, {QStringLiteral("PR"), QStringLiteral("41")},
        {QStringLiteral("PE"), QStringLiteral("26")}, {QStringLiteral("PI"), QStringLiteral("22")},
        {QStringLiteral("RJ"), QStringLiteral("33")}, {QStringLiteral("RN"), QStringLiteral("24")},
        {QStringLiteral("RS"), QStringLiteral("43")}, {QStringLiteral("RO"), QStringLiteral("11")},
        {QStringLiteral("RR"), QStringLiteral("14")}, {QStringLiteral("SC"), QStringLiteral("42")},
        {QStringLiteral("SP"), QStringLiteral("35")}, {QStringLiteral("SE"), QStringLiteral("28")},
        {QStringLiteral("TO"), QStringLiteral("17")},
    };
    return codigos.value(Uf);
}

QString TNFe::LocateCest(FbTransaction &Conexao, const QString &NCM, const QString &CST, Currency ICMSST) const
{
    const bool comSt = umDe(CST, {"10", "30", "60", "70", "201", "202", "203", "500"});
    // The "other" CSTs say nothing about substitution by themselves, so the amount decides: "90"
    // with 0.00 leaves without a query, "90" with 0.01 goes on.
    const bool outrasComSt = umDe(CST, {"90", "900"}) && ICMSST > Currency();
    if (!comSt && !outrasComSt)
        return QString();
    TSQLQuery q(Conexao.database());
    q.SetTransaction(&Conexao);
    // Goes from the most specific prefix to the least, so the first hit is the longest one:
    // "22030000" is tried whole, then "2203000", down to "2". For an NCM shorter than eight digits
    // left(n) returns the whole text, so the first rounds repeat the same query.
    for (int n = 8; n >= 1; --n) {
        // The category's NULL is not 28 either.
        if (locateSqlBound(QStringLiteral("CEST"), q, {QStringLiteral("CES_NCM")}, {NCM.left(n)}, QString(),
                           QStringLiteral("(CES_CAT is null or CES_CAT <> 28)")))
            return q.FieldByName(QStringLiteral("CES_COD"))->AsString();
    }
    return QString();
}

QString TNFe::RemoveInvalidoXml(const QString &Str) const
{
    // The two strings are paired by position and must stay the same length, 35 characters each:
    // "ç" at index 12 becomes the "c" at index 12, and "€" at 32 becomes "C". Adding a sign to one
    // without the other shifts the pairs after it or makes at() read past the end.
    static const QString de = QStringLiteral("àâêôûãõáéíóúçüÀÂÊÔÛÃÕÁÉÍÓÚÇÜªº#§€£¡");
    static const QString para = QStringLiteral("aaeouaoaeioucuAAEOUAOAEIOUCU    C  ");
    QString r = Str;
    for (QChar &c : r) {
        const qsizetype i = de.indexOf(c);
        if (i >= 0)
            c = para.at(i);
    }
    // Trimming comes last because a replaced sign may have left a blank at either end: "nº"
    // becomes "n " and then "n". Characters outside the table, "&" and "<" included, pass
    // unchanged.
    return r.trimmed();
}

bool TNFe::ValidaVolume(Currency Qtde, const QString &Especie, const QString &Marca, const QString &NumVol,
                        Currency PLiquido, Currency PBruto) const
{
    // Texts made only of blanks count as empty, and zero or negative amounts count as not filled.
    // One filled field is enough.
    return Qtde > Currency() || !Especie.trimmed().isEmpty() || !Marca.trimmed().isEmpty() ||
           !NumVol.trimmed().isEmpty() || PLiquido > Currency() || PBruto > Currency();
}

void TNFe::DeletaLogNfe(const TSistema &sistema) const
{
    // The folder look-up may throw; cleaning is housekeeping, so it must not stop the caller's
    // work.
    try {
        DeletaLogNfe(sistema.GetPathUserSistemaLog(), Relogio::hoje());
    } catch (const std::exception &) {
        // The log folder could not be reached: nothing to clean this time.
    }
}

void TNFe::DeletaLogNfe(const QString &pasta, const QDate &hoje) const
{
    // Without a subdirectory flag the iterator stays in this folder, and files in folders below it
    // are left alone.
    QDirIterator it(pasta, {QStringLiteral("*.xml")}, QDir::Files);
    while (it.hasNext()) {
        const QFileInfo arquivo(it.next());
        const QDate data = arquivo.lastModified().date();
        // A file last changed on 1 March is kept on 31 March (30 days) and deleted on 1 April (31
        // days). The date is the file's modification date, so a log written to again starts its
        // count anew. The result of remove is ignored on purpose, so one locked file does not end
        // the loop.
        if (data.isValid() && data.daysTo(hoje) > 30)
            QFile::remove(arquivo.filePath());
    }
}

void TNFe::DeletaImagem(const TSistema &sistema) const
{
    try {
        DeletaImagem(sistema.GetPathUserSistemaDocmentsTemp());
    } catch (const std::exception &) {
        // Nothing to clean when the folder cannot be reached.
    }
}

void TNFe::DeletaImagem(const QString &pasta) const
{
    const QDir dir(pasta);
    for (const char *nome : {"Imagem.JPG", "Imagem.BMP"}) {
        const QString arquivo = dir.filePath(QLatin1String(nome));
        if (QFile::exists(arquivo))
            QFile::remove(arquivo);
    }
}

bool TNFe::RetornaErroDenegada(int cStat) { return cStat == 110 || cStat == 205 || cStat == 301 || cStat == 302; }

bool TNFe::RetornaErro(int c, const QString &mSistema)
{
    // Both ends are included: entre(201, 299) accepts 201 and 299.
    const auto entre = [c](int de, int ate) { return c >= de && c <= ate; };
    const auto um = [c](std::initializer_list<int> codigos) { return std::find(codigos.begin(), codigos.end(), c) != codigos.end(); };
    if (mSistema == SistemaPdv)
        return um({106, 328, 420, 478, 635, 656, 663, 685, 733, 777, 778, 793, 857, 999}) || entre(201, 299) || entre(401, 407)
               || entre(409, 411) || entre(450, 454) || entre(489, 494) || entre(502, 630) || entre(693, 699) || entre(798, 800)
               || entre(805, 807) || entre(850, 852) || entre(898, 909);
    // Reached for any name other than SistemaPdv, even one differing only in case. The sets differ
    // in both directions: 321 is a rejection here and not above, 570 is one above and not here,
    // and 205 is left out here by the gap between 204 and 206.
    return um({321, 328, 453, 454, 635, 656, 733, 773, 777, 778, 793, 857, 999}) || entre(201, 204) || entre(206, 299)
           || entre(401, 407) || entre(478, 488) || entre(502, 568) || entre(597, 619) || entre(621, 630) || entre(660, 663)
           || entre(693, 699) || entre(798, 800) || entre(805, 807) || entre(850, 852) || entre(898, 909);
}

bool TNFe::VerificaStatusNFCE(FbDatabase &Conexao, nfce::TzovNFCe &zovNFCe, int PRS_AFEN, TClientDataSet &QryPropriedade,
                              const std::function<void(const QString &)> &Lbl) const
{
    // The query travels as a callback, so the shared routine need not know the component's type.
    // Capturing by reference is enough because verificaStatus calls it before returning and does
    // not keep it.
    return verificaStatus(
        Conexao, [&zovNFCe] { return zovNFCe.StatusDoServico(); }, QStringLiteral("NFC-e"), PRS_AFEN, QryPropriedade,
        Lbl);
}

bool TNFe::VerificaStatusNFE(FbDatabase &Conexao, nfe::TzovNFe &zovNFe, int PRS_AFEN, TClientDataSet &QryPropriedade,
                             const std::function<void(const QString &)> &Lbl) const
{
    return verificaStatus(
        Conexao, [&zovNFe] { return zovNFe.StatusDoServico(); }, QStringLiteral("NF-e"), PRS_AFEN, QryPropriedade, Lbl);
}

// PRS_AFEN arrives by value: when the form goes back to 1, the caller's own number is still 2 and
// the new one has to be read from the settings again.
bool TNFe::verificaStatus(FbDatabase &Conexao, const std::function<QString()> &status, const QString &modelo,
                          int PRS_AFEN, TClientDataSet &QryPropriedade,
                          const std::function<void(const QString &)> &Lbl) const
{
    Lbl(QString());
    if (PRS_AFEN == 1)
        return true;
    if (PRS_AFEN != 2)
        return false;
    Lbl(QStringLiteral("---> Consultando Status do Servidor"));
    try {
        const QString resposta = RemoveInvalidoXml(status());
        // A reply without cStat, or with text in it, converts to 0 and is treated like any code
        // other than 107: contingency stays, nothing is written and the last label remains "--->
        // Consultando...".
        if (nfce::GetValorTag(QStringLiteral("cStat"), resposta).trimmed().toInt() != 107)
            return true;
        try {
            TransactionGuard guarda(Conexao);
            FbStatement st(guarda.transaction(), QStringLiteral("update PROPRIEDADE set PRP_INT = :PRP_INT where PRP_COD = :PRP_COD"));
            st.setParam(QStringLiteral("PRP_INT"), 1);
            st.setParam(QStringLiteral("PRP_COD"), QStringLiteral("PRS_AFEN"));
            st.execute();
            // The commit comes before the program's copy of the row is changed. If the update
            // fails, the return below leaves dataset and table both at 2 instead of having them
            // disagree.
            guarda.commit();
        } catch (const std::exception &e) {
            qWarning("Forma de emissão da %s não voltou ao normal: %s", qPrintable(modelo), qPrintable(errorText(e)));
            return true;
        }
        // The settings row the program holds follows the stored one.
        if (TField *f = QryPropriedade.FindField(QStringLiteral("PRS_AFEN")); f && QryPropriedade.Active()) {
            // Edit must precede the assignment and Post must follow it for the value to stay in
            // the row. An exception here lands in the outer catch; the stored form is already 1 by
            // then.
            QryPropriedade.Edit();
            f->SetAsInteger(1);
            QryPropriedade.Post();
        }
        Lbl(QStringLiteral("<--- Servidor em operação"));
    } catch (const std::exception &e) {
        // Contingency goes on; the next check asks again.
        qWarning("Status do serviço da %s não consultado: %s", qPrintable(modelo), qPrintable(errorText(e)));
    }
    // Reached after success and after a failed query alike: an unreachable authority is no reason
    // to refuse a sale in contingency.
    return true;
}

// Only this form reads the clock; the other depends on its arguments alone, so a given date always
// yields the same offset.
QString TNFe::GetFuso(const QString &Uf) const { return GetFuso(Uf, Relogio::hoje()); }

QString TNFe::GetFuso(const QString &Uf, const QDate &hoje) const
{
    const QString menos4 = QStringLiteral("-04:00");
    const QString menos3 = QStringLiteral("-03:00");
    const QString menos2 = QStringLiteral("-02:00");
    const bool tabela2020 = hoje >= QDate(2020, 1, 1) && hoje <= QDate(2020, 12, 31);
    // Acre left the Amazon time on 10 November 2013.
    if (Uf == QLatin1String("AC"))
        return hoje >= QDate(2013, 11, 10) ? QStringLiteral("-05:00") : menos4;
    if (umDe(Uf, {"AM", "RO", "RR"}))
        return menos4;
    if (umDe(Uf, {"MS", "MT"}))
        return tabela2020 ? menos3 : menos4;
    if (umDe(Uf, {"DF", "ES", "GO", "MG", "PR", "RJ", "RS", "SC", "SP", "TO"}))
        return tabela2020 ? menos2 : menos3;
    if (umDe(Uf, {"AL", "AP", "BA", "CE", "MA", "PA", "PB", "PE", "PI", "RN", "SE"}))
        return menos3;
    return QString();
}

QDateTime TNFe::HorarioVerao() const { return Relogio::agora(); }

// Works in three layers. The tax rule's CFOP wins when it applies and is filled; otherwise the
// start CFOP goes through the resale and then the substitution changes, each working on the
// previous result; a consignment note replaces the ending last of all. Example with PRS_CFNF,
// Terceiros and Tributacao "S" and no rule CFOP: "5101" becomes "5102", then "5405".
QString TNFe::ConfigCFOPItem(const QString &PRS_CFNF, const QString &CFOP, const QString &Terceiros,
                             const QString &Tributacao, Currency SAS, const QString &CFOPNota,
                             const QString &TributaICMS, const QString &Contribuinte,
                             const QString &CfopSaidaContribuinte, const QString &CfopSaidaNaoContribuinte,
                             bool TrocaCFOP401) const
{
    // Judged by the note's CFOP, not the item's, and by its last three digits, so "5917" and
    // "6917" both count.
    const bool consignacao = final3(CFOPNota) == QLatin1String("917");
    QString r;
    // For a contributor any first digit is accepted, "6102" as well as "5102"; for a
    // non-contributor only the two in-state codes are, so "6102" keeps its start CFOP and goes on
    // below.
    if (!consignacao && TributaICMS == QLatin1String("S")) {
        if (Contribuinte == QLatin1String("S")) {
            if (umDe(final3(CFOP), {"101", "102"}))
                r = CfopSaidaContribuinte;
        } else if (umDe(CFOP, {"5101", "5102"})) {
            r = CfopSaidaNaoContribuinte;
        }
    }
    // Also entered when the rule applied but its CFOP is empty, so a blank rule never leaves the
    // item without a CFOP.
    if (r.isEmpty()) {
        r = CFOP;
        const bool cfnf = PRS_CFNF == QLatin1String("S");
        if (cfnf && umDe(CFOP, {"1201", "2201", "5151", "6151", "5101", "6101", "6107"}) &&
            Terceiros == QLatin1String("S")) {
            // Each own-production code maps to its resale partner, the same direction with the
            // ending one higher: "6107" gives "6108".
            static const QHash<QString, QString> revenda = {
                {QStringLiteral("5101"), QStringLiteral("5102")}, {QStringLiteral("6101"), QStringLiteral("6102")},
                {QStringLiteral("6107"), QStringLiteral("6108")}, {QStringLiteral("1201"), QStringLiteral("1202")},
                {QStringLiteral("2201"), QStringLiteral("2202")}, {QStringLiteral("5151"), QStringLiteral("5152")},
                {QStringLiteral("6151"), QStringLiteral("6152")},
            };
            r = revenda.value(CFOP, CFOP);
        } else if (cfnf && umDe(CFOP, {"5101", "5102", "6101", "6102", "6107", "6108"}) &&
                   Terceiros == QLatin1String("C")) {
            // Consigned goods, Terceiros "C", take ending 115 whether the start was production or
            // resale: "5101" and "5102" both give "5115".
            r = primeiro(CFOP) + QStringLiteral("115");
        }
        // Tests r, not CFOP, so it sees the resale change. "6102" moves to "6404" only with a
        // substitution amount above zero; "5102" moves regardless of SAS.
        if (Tributacao == QLatin1String("S")) {
            if (r == QLatin1String("5102"))
                r = QStringLiteral("5405");
            else if (r == QLatin1String("6102") && SAS > Currency())
                r = QStringLiteral("6404");
            // Own production that is still at ending 101 after the steps above: "5101" becomes
            // "5401". Items already turned into resale no longer match.
            if (TrocaCFOP401 && final3(r) == QLatin1String("101"))
                r = primeiro(r) + QStringLiteral("401");
        }
    }
    // Looks at the code as the earlier steps left it: an untouched "5101" gives "5113", while
    // "5102" or "5405" gives "5114".
    if (consignacao)
        r = primeiro(r) + (umDe(r, {"5101", "6101", "6107"}) ? QStringLiteral("113") : QStringLiteral("114"));
    return r;
}

// The leading "::" picks the free function; without it the name would resolve to this member and
// the call would recurse without end.
QString TNFe::GetFormaNfe(FbTransaction &Conexao, int Forma) const { return ::GetFormaNfe(Conexao, Forma); }

QString TNFe::ConteudoSINSUFRAMA(FbTransaction &Conexao, int NFS) const
{
    TSQLQuery nota(Conexao.database());
    nota.SetTransaction(&Conexao);
    LocateSQL(QStringLiteral("NOTAFISCAL"), nota, {QStringLiteral("NFS_COD")}, {NFS});
    // With no such note the three values stay empty and the document still comes out with all its
    // lines, since an empty query result must not be read as a row.
    const QString numero = nota.Eof() ? QString() : nota.FieldByName(QStringLiteral("NFS_NRO"))->AsString();
    const QDate emissao = nota.Eof() ? QDate() : nota.FieldByName(QStringLiteral("NFS_DTE"))->AsDateTime().date();
    const QString chave = nota.Eof() ? QString() : nota.FieldByName(QStringLiteral("NFS_CHA"))->AsString();

    // The recipient's SUFRAMA registration and state come from the note's customer, the origin
    // state from the issuer series' municipality.
    QString inscricao, ufDestino, ufOrigem;
    if (!nota.Eof()) {
        // Left joins keep the note's row when the customer or a municipality is missing, giving
        // empty elements. MUNICIPIO is joined twice, MD for the recipient and MO for the issuer,
        // so two columns share the name MUN_EST and the values are read by position.
        FbStatement st(Conexao, QStringLiteral(
            "select CLI_ISF, MD.MUN_EST, MO.MUN_EST from NOTAFISCAL "
            "left join CLIENTE on CLI_TIP = NFS_TPC and CLI_INF = NFS_INC "
            "left join MUNICIPIO MD on MD.MUN_COD = CLI_MUN "
            "left join DOCUMENTOFISCAL on DOF_COD = NFS_DOF "
            "left join MUNICIPIO MO on MO.MUN_COD = DOF_MUN where NFS_COD = :NFS"));
        st.setParam(QStringLiteral("NFS"), NFS);
        st.execute();
        if (st.next()) {
            inscricao = st.value(0).toString().trimmed();
            ufDestino = st.value(1).toString().trimmed();
            ufOrigem = st.value(2).toString().trimmed();
        }
    }
    const QString ns = configuracaoInstalacao(QStringLiteral("SUFRAMA_NAMESPACE"),
                                              QStringLiteral("http://www.suframa.gov.br/pine/lote"));
    const QString esquema = configuracaoInstalacao(QStringLiteral("SUFRAMA_SCHEMA_LOCATION"),
                                                   QStringLiteral("http://www.suframa.gov.br/pine/NFe.xsd"));
    const QString dt = emissao.isValid() ? emissao.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    const QStringList linhas = {
        QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"),
        QStringLiteral("<lote nro=\"%1\" versao_sw=\"6.0\" dtEmissao=\"%2\" xmlns=\"%3\" "
                       "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\"%3 %4\">")
            .arg(numero, dt, ns, esquema),
        QStringLiteral("<inscSufDestinatario>%1</inscSufDestinatario>").arg(inscricao.toHtmlEscaped()),
        QStringLiteral("<ufDestino>%1</ufDestino>").arg(ufDestino.toHtmlEscaped()),
        QStringLiteral("<ufOrigem>%1</ufOrigem>").arg(ufOrigem.toHtmlEscaped()),
        QStringLiteral("<qtdeNF>1</qtdeNF>"),
        QStringLiteral("<notasFiscais>"),
        QStringLiteral("<notaFiscal chaveAcesso=\"%1\" txZero=\"false\">").arg(chave.toHtmlEscaped()),
        QStringLiteral("</notaFiscal>"),
        QStringLiteral("</notasFiscais>"),
        QStringLiteral("</lote>"),
    };
    // join puts CR LF between lines only; the extra one ends the last line.
    return linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QString TNFe::GeraSINSUFRAMA(FbTransaction &Conexao, int NFS, const QString &pasta) const
{
    // Built before the folder is looked at, so a database error reaches the caller even when the
    // choice was cancelled.
    const QString conteudo = ConteudoSINSUFRAMA(Conexao, NFS);
    if (pasta.trimmed().isEmpty())
        return QString();
    FbStatement st(Conexao, QStringLiteral("select NFS_NRO, NFS_DTE from NOTAFISCAL where NFS_COD = :NFS"));
    st.setParam(QStringLiteral("NFS"), NFS);
    st.execute();
    QString numero;
    QString ano;
    if (st.next()) {
        numero = st.value(0).toString();
        const QDate d = st.value(1).toDate();
        // Padded to four digits. Note 123 of 2024 is written as "1232024.SIN"; without a valid
        // date the year is simply absent from the name.
        if (d.isValid())
            ano = QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
    }
    const QString arquivo = QDir(pasta).filePath(numero + ano + QStringLiteral(".SIN"));
    // QSaveFile writes to a temporary file and puts it in place only at commit, so a failed write
    // leaves an earlier file of the same name intact.
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(conteudo.toUtf8()) < 0 || !f.commit())
        throw PdvError(QStringLiteral("Erro ao gravar o arquivo %1: %2").arg(arquivo, f.errorString()));
    return arquivo;
}

bool TNFe::ValidaNF(FbTransaction &Conexao, int Codigo) const
{
    TSQLQuery q(Conexao.database());
    q.SetTransaction(&Conexao);
    // The status is part of the search, so finding no row covers both a note still in status 1 and
    // a code with no note. A NULL status is not matched by "<>" either.
    if (!locateSqlBound(QStringLiteral("NOTAFISCAL"), q, {QStringLiteral("NFS_COD")}, {Codigo}, QString(),
                        QStringLiteral(" NFS_STS <> '1' ")))
        return true;
    static const QHash<QString, QString> palavras = {
        {QStringLiteral("2"), QStringLiteral("Rejeitada")},   {QStringLiteral("3"), QStringLiteral("Autorizada")},
        {QStringLiteral("4"), QStringLiteral("Cancelada")},   {QStringLiteral("5"), QStringLiteral("Inutilizada")},
        {QStringLiteral("6"), QStringLiteral("Lote Em Processamento")}, {QStringLiteral("7"), QStringLiteral("Denegada")},
    };
    // A status outside the table gives an empty word; the message is still shown and the answer is
    // still false.
    const QString palavra = palavras.value(q.FieldByName(QStringLiteral("NFS_STS"))->AsString().trimmed());
    Messages::information(QStringLiteral("Nota fiscal já ") + palavra + QStringLiteral(" em outro computador, favor verificar!"));
    return false;
}

void TDadosClientes::DadosClientes(NfeConsultaCadastro &zovNFe, const QString &Inscricao, const QString &Tipo,
                                   const QString &UF)
{
    QString resposta;
    try {
        resposta = zovNFe.ConsultarCadastro(Inscricao, Tipo, UF);
    } catch (const std::exception &) {
        // A failed query is an empty reply: the caller reads CodMot 0.
        resposta.clear();
    }
    // The empty reply takes the same path as a real one, which sets the code to 0 and clears the
    // reason.
    LeResposta(resposta);
}

void TDadosClientes::LeResposta(const QString &xml)
{
    m_codMot = GetValorTag(QStringLiteral("cStat"), xml).trimmed().toInt();
    m_xMotivo = GetValorTag(QStringLiteral("xMotivo"), xml);
    // Any other code leaves the fields below as they were before the call.
    if (m_codMot != 111)
        return;
    // Every call searches from the start of the text, so a reply with several registrations gives
    // the first element of each name. Only the digits of the registration are kept.
    m_ie = SomenteNumeros(GetValorTag(QStringLiteral("IE"), xml)).trimmed();
    // Unescaping comes before the cut: 50 then counts real characters, and an "&amp;" at the limit
    // is not split in half.
    m_nome = DesfazEscapeAmp(GetValorTag(QStringLiteral("xNome"), xml)).left(50);
    m_fantasia = DesfazEscapeAmp(GetValorTag(QStringLiteral("xFant"), xml)).left(50);
    // A missing date or one in another format gives an invalid QDate, which the caller can test
    // with isValid().
    m_abertura = QDate::fromString(GetValorTag(QStringLiteral("dIniAtiv"), xml).trimmed(), QStringLiteral("yyyy-MM-dd"));
    m_xLgr = GetValorTag(QStringLiteral("xLgr"), xml).left(40);
    bool ok = false;
    // The thousands dot is removed first, so "1.250" is read as 1250. Text such as "S/N" fails the
    // conversion and leaves the number unchanged, as zero does.
    const int nro = GetValorTag(QStringLiteral("nro"), xml).remove(QLatin1Char('.')).trimmed().toInt(&ok);
    if (ok && nro > 0)
        m_nro = nro;
    m_xCpl = GetValorTag(QStringLiteral("xCpl"), xml).left(20);
    m_xBairro = GetValorTag(QStringLiteral("xBairro"), xml).left(20);
    m_xMun = GetValorTag(QStringLiteral("xMun"), xml);
    m_uf = GetValorTag(QStringLiteral("UF"), xml);
    m_cep = GetValorTag(QStringLiteral("CEP"), xml);
    m_cMun = GetValorTag(QStringLiteral("cMun"), xml);
    m_xRegApur = GetValorTag(QStringLiteral("xRegApur"), xml);
}
