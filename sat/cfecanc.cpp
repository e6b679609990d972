/*
 * Holds one CF-e cancellation in memory and turns it into XML and back. GerarXML copies the
 * document's output options into a TCFeCancW, which writes the text group by group through its
 * Gerador; SetXMLString gives the decoded text to a TCFeCancR, which refills the document. Writer
 * and reader work on the caller's own document, so it must outlive them. The last text generated
 * or read is kept beside the fields, and AsXMLString prefers it to a new one. One flag chooses
 * between the short application form and the full form with version, dates, numbers and issuer.
 */
#include <sat/cfecanc.h>

#include <core/codepage1252.h>
#include <sat/xmltexto.h>

#include <core/textutils.h>

#include <QtCore/QVariant>

void TCFeCanc::TInfCFe::Clear()
{
    versao = Currency();
    ID.clear();
    chCanc.clear();
    ClearEmissao();
}

void TCFeCanc::Tide::Clear()
{
    cUF = 0;
    modelo = 0;
    nserieSAT = 0;
    numeroCaixa = 0;
    CNPJ.clear();
    signAC.clear();
    // Number, dates, check digit and QR code signature are reset there, so the two clears cannot
    // drift apart.
    ClearSessao();
}

void TCFeCanc::Tide::ClearSessao()
{
    cNF = 0;
    nCFe = 0;
    ClearEmissao();
    cDV = 0;
    assinaturaQRCODE.clear();
}

TCFeCanc::TCFeCanc()
{
    Clear();
}

void TCFeCanc::Clear()
{
    infCFe.Clear();
    ide.Clear();
    Emit = TEmit();
    ClearSessao();
}

// Leaves infCFe, the issuer and the fixed part of ide as they are; Clear resets those before
// calling this.
void TCFeCanc::ClearSessao()
{
    ide.ClearSessao();
    Dest = TDest();
    Total = TTotal();
    InfAdic.obsFisco.Clear();
    signature.Clear();
}

QByteArray TCFeCanc::GerarXML(bool ApenasTagsAplicacao)
{
    TCFeCancW escritor(*this);
    escritor.Gerador.Opcoes.RetirarAcentos = RetirarAcentos;
    escritor.Gerador.Opcoes.RetirarEspacos = RetirarEspacos;
    escritor.Gerador.Opcoes.IdentarXML = IdentarXML;
    escritor.Gerador.Opcoes.TamanhoIdentacao = TamanhoIdentacao;
    // The result, false when the writer raised alerts, is not passed on. A caller that needs it
    // runs a TCFeCancW itself.
    escritor.GerarXml(ApenasTagsAplicacao);
    // The text declares UTF-8, so it goes to the device as UTF-8 (code page 1252 bytes would not parse).
    m_xmlOriginal = CodePage1252::narrow(escritor.Gerador.ArquivoFormatoXML).toUtf8();
    return m_xmlOriginal;
}

void TCFeCanc::SetXMLString(const QByteArray &AValue)
{
    TCFeCancR leitor(*this);
    leitor.Leitor.Arquivo = XmlTexto::Decodifica(AValue);
    leitor.LerXml();
    // The bytes are kept as received, so AsXMLString gives back the same document and not one
    // rebuilt from the fields.
    m_xmlOriginal = AValue;
}

QByteArray TCFeCanc::AsXMLString()
{
    // Text already held wins over the fields: after changing a field, call GerarXML to have the
    // change in the text.
    return m_xmlOriginal.isEmpty() ? GerarXML(false) : m_xmlOriginal;
}

bool TCFeCanc::LoadFromFile(const QString &AFileName)
{
    SetXMLString(XmlTexto::Le(AFileName));
    // Follows the read, so a file that fails to load with an exception does not leave its name
    // here.
    NomeArquivo = AFileName;
    return true;
}

bool TCFeCanc::SaveToFile(const QString &AFileName)
{
    const QByteArray texto = AsXMLString();
    if (!texto.isEmpty())
        XmlTexto::Grava(AFileName, texto);
    NomeArquivo = AFileName;
    return true;
}

TCFeCancW::TCFeCancW(TCFeCanc &AOwner) : CFeCanc(AOwner)
{
    Gerador.FIgnorarTagNivel = QStringLiteral("|?xml version|CFe xmlns|infCFe versao|obsCont|obsFisco|");
}

QString TCFeCancW::ObterNomeArquivo() const
{
    return SomenteNumeros(CFeCanc.infCFe.ID) + QStringLiteral("-can-cfe.xml");
}

bool TCFeCancW::GerarXml(bool apenasTagsAplicacao)
{
    ApenasTagsAplicacao = apenasTagsAplicacao;
    // Alerts, level and text start afresh, so one writer can run twice without the first run's
    // alerts counting in the second's result.
    Gerador.ListaDeAlertas.clear();
    Gerador.FTagNivel.clear();
    Gerador.ArquivoFormatoXML = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    if (Gerador.Opcoes.IdentarXML)
        Gerador.ArquivoFormatoXML += QStringLiteral("\r\n");

    Gerador.wGrupo(QStringLiteral("CFeCanc"));
    // The opening tag is put together as one string, attributes included, and handed to wGrupo
    // whole. The application form carries chCanc alone; the full form puts versao and Id before
    // it, which leaves two blanks between one attribute and the next.
    QString infCFe = QStringLiteral("infCFe");
    if (!ApenasTagsAplicacao) {
        // Each of these two attributes ends in a blank and the next begins with one, as the device writes them.
        infCFe += QStringLiteral(" versao=\"") + TCFeW::TextoVersao(CFeCanc.infCFe.versao) + QStringLiteral("\" ");
        infCFe += QStringLiteral(" Id=\"") + TGerador::EscapaAtributo(CFeCanc.infCFe.ID) + QStringLiteral("\" ");
    }
    // The cancelled receipt's key is in both forms. It is escaped, like the ID, so that a quote in
    // the value cannot end the attribute early.
    infCFe += QStringLiteral(" chCanc=\"") + TGerador::EscapaAtributo(CFeCanc.infCFe.chCanc) + QLatin1Char('"');
    Gerador.wGrupo(infCFe, QStringLiteral("A01"));
    if (!ApenasTagsAplicacao) {
        Gerador.wCampo(tcDatCFe, QStringLiteral("A07"), QStringLiteral("dEmi"), 8, 8, 0, CFeCanc.infCFe.dEmi(),
                       QStringLiteral("Data de emissão"));
        Gerador.wCampo(tcHorCFe, QStringLiteral("A08"), QStringLiteral("hEmi"), 6, 6, 0, CFeCanc.infCFe.hEmi(),
                       QStringLiteral("Hora de emissão"));
    }

    GerarIde();
    GerarEmit();

    // The dest and total groups are opened and closed in both forms, even when no field goes
    // between.
    Gerador.wGrupo(QStringLiteral("dest"), QStringLiteral("E01"));
    // fromDecimal(7, 2) is 0.07. An application form at 0.06 still names the customer; at 0.07 or
    // 0.08 its dest group stays empty, while the full form has the field at any version.
    if (CFeCanc.infCFe.versao < Currency::fromDecimal(7, 2) || !ApenasTagsAplicacao)
        Gerador.wCampoCNPJCPF(QStringLiteral("E02"), QStringLiteral("E03"), CFeCanc.Dest.CNPJCPF, false, true);
    Gerador.wGrupo(QStringLiteral("/dest"));

    Gerador.wGrupo(QStringLiteral("total"), QStringLiteral("W01"));
    if (!ApenasTagsAplicacao)
        Gerador.wCampo(tcDe2, QStringLiteral("W11"), QStringLiteral("vCFe"), 1, 15, 1,
                       QVariant::fromValue(CFeCanc.Total.vCFe), QStringLiteral("Valor Total do CF-e"));
    Gerador.wGrupo(QStringLiteral("/total"));

    GerarInfAdic();
    Gerador.wGrupo(QStringLiteral("/infCFe"));
    // Comes after infCFe is closed and before CFeCanc is, so the signature stands beside the
    // signed group and not inside it.
    TCFeW::GerarAssinatura(Gerador, CFeCanc.signature, Opcoes.GerarTagAssinatura, CFeCanc.infCFe.ID);
    Gerador.wGrupo(QStringLiteral("/CFeCanc"));
    // An alert does not stop the writing: the text is complete either way, and false only tells
    // that the list has something in it.
    return Gerador.ListaDeAlertas.isEmpty();
}

void TCFeCancW::GerarIde()
{
    const TCFeCanc::Tide &ide = CFeCanc.ide;
    // The application form gives only the CNPJ, signAC and the till number. The other fields
    // belong to the full form, and the tests on completo keep the B02 to B13 order in both.
    const bool completo = !ApenasTagsAplicacao;
    Gerador.wGrupo(QStringLiteral("ide"), QStringLiteral("B01"));
    if (completo) {
        Gerador.wCampo(tcInt, QStringLiteral("B02"), QStringLiteral("cUF"), 2, 2, 1, ide.cUF,
                       QStringLiteral("Código IBGE da UF"));
        // A number can have the two digits asked for and still be no state, so the code itself is
        // checked as well. The field has been written by then; this only adds an alert.
        if (!TCFeW::CodigoUFValido(ide.cUF))
            Gerador.wAlerta(QStringLiteral("B02"), QStringLiteral("cUF"), QStringLiteral("Código IBGE da UF"),
                            QStringLiteral("Conteúdo inválido"));
        // Goes out as text to keep the leading zeros: 123 becomes "000123". A number of more than
        // six digits is not cut by rightJustified and reaches wCampo at its full length.
        Gerador.wCampo(tcStr, QStringLiteral("B03"), QStringLiteral("cNF"), 6, 6, 1,
                       QString::number(ide.cNF).rightJustified(6, QLatin1Char('0')),
                       QStringLiteral("Código do Documento Fiscal"));
        Gerador.wCampo(tcInt, QStringLiteral("B04"), QStringLiteral("mod"), 2, 2, 1, ide.modelo,
                       QStringLiteral("Modelo do Documento Fiscal"));
        Gerador.wCampo(tcInt, QStringLiteral("B05"), QStringLiteral("nserieSAT"), 9, 9, 1, ide.nserieSAT,
                       QStringLiteral("Série do Documento Fiscal"));
        Gerador.wCampo(tcInt, QStringLiteral("B06"), QStringLiteral("nCFe"), 6, 6, 1, ide.nCFe,
                       QStringLiteral("Número do Cupom Fiscal Eletronico"));
        Gerador.wCampo(tcDatCFe, QStringLiteral("B07"), QStringLiteral("dEmi"), 8, 8, 1, ide.dEmi(),
                       QStringLiteral("Data de emissão"));
        Gerador.wCampo(tcHorCFe, QStringLiteral("B08"), QStringLiteral("hEmi"), 6, 6, 0, ide.hEmi(),
                       QStringLiteral("Hora de emissão"));
        Gerador.wCampo(tcInt, QStringLiteral("B09"), QStringLiteral("cDV"), 1, 1, 1, ide.cDV,
                       QStringLiteral("Digito Verificador"));
    }
    Gerador.wCampoCNPJCPF(QStringLiteral("B10"), QStringLiteral("B10"), ide.CNPJ, true, true);
    Gerador.wCampo(tcStr, QStringLiteral("B11"), QStringLiteral("signAC"), 344, 344, 1, ide.signAC,
                   QStringLiteral("Assinatura do Aplicativo Comercial"));
    if (completo)
        Gerador.wCampo(tcStr, QStringLiteral("B12"), QStringLiteral("assinaturaQRCODE"), 441, 441, 1,
                       ide.assinaturaQRCODE, QStringLiteral("Assinatura Digital para uso em QRCODE"));
    Gerador.wCampo(tcInt, QStringLiteral("B13"), QStringLiteral("numeroCaixa"), 3, 3, 1, ide.numeroCaixa,
                   QStringLiteral("Número do Caixa ao qual o SAT está conectado"));
    Gerador.wGrupo(QStringLiteral("/ide"));
}

void TCFeCancW::GerarEmit()
{
    Gerador.wGrupo(QStringLiteral("emit"), QStringLiteral("C01"));
    // In the application form the emit group goes out with nothing in it.
    if (!ApenasTagsAplicacao) {
        const TCFeCanc::TEmit &emitente = CFeCanc.Emit;
        const TCFeCanc::TenderEmit &ender = emitente.EnderEmit;
        // Shortens the issuer's text fields, which share the greatest length of 60. The two
        // numbers passed are the least length and the occurrences: 1 for a required field such as
        // xNome, 0 for an optional one such as xFant or xCpl.
        const auto texto = [this](const char *id, const char *tag, int min, int ocorrencias, const QString &valor,
                                  const char *descricao) {
            // Descriptions have accents and are read as UTF-8; as Latin-1, "ã" would turn into two
            // characters. Ids and tags are plain ASCII, so QLatin1String is enough for them.
            Gerador.wCampo(tcStr, QLatin1String(id), QLatin1String(tag), min, 60, ocorrencias, valor,
                           QString::fromUtf8(descricao));
        };
        Gerador.wCampoCNPJCPF(QStringLiteral("C02"), QStringLiteral("C02"), emitente.CNPJ, true, true);
        texto("C03", "xNome", 1, 1, emitente.xNome, "Razão social ou Nome");
        texto("C04", "xFant", 1, 0, emitente.xFant, "Razão social ou Nome");
        Gerador.wGrupo(QStringLiteral("enderEmit"), QStringLiteral("C05"));
        texto("C06", "xLgr", 2, 1, ender.xLgr, "Logradouro");
        texto("C07", "nro", 1, 1, TCFeW::AjustarNro(ender.nro, Opcoes.AjustarTagNro), "Número do Logradouro");
        texto("C08", "xCpl", 1, 0, ender.xCpl, "Complemento");
        texto("C09", "xBairro", 2, 1, ender.xBairro, "Bairro");
        texto("C10", "xMun", 2, 1, ender.xMun, "Nome do município");
        Gerador.wCampo(tcInt, QStringLiteral("C11"), QStringLiteral("CEP"), 8, 8, 1, ender.CEP, QStringLiteral("CEP"));
        Gerador.wGrupo(QStringLiteral("/enderEmit"));
        Gerador.wCampo(tcStrOrig, QStringLiteral("C12"), QStringLiteral("IE"), 2, 14, 1, TCFeW::ValorIE(emitente.IE),
                       QStringLiteral("Inscrição Estadual"));
        Gerador.wCampo(tcStr, QStringLiteral("C13"), QStringLiteral("IM"), 1, 15, 0, emitente.IM,
                       QStringLiteral("Inscrição Municipal"));
    }
    Gerador.wGrupo(QStringLiteral("/emit"));
}

void TCFeCancW::GerarInfAdic()
{
    const TCFeCanc::TobsFiscoCollection &lista = CFeCanc.InfAdic.obsFisco;
    // Without observations the whole infAdic group is left out, unlike dest and total.
    if (lista.Count() == 0)
        return;
    Gerador.wGrupo(QStringLiteral("infAdic"), QStringLiteral("Z01"));
    if (!ApenasTagsAplicacao) {
        // fromDecimal(8, 2) is 0.08. Only one id depends on it: a version of 0.07 passes Z04, and
        // 0.08 passes ZA02.
        const bool v008 = CFeCanc.infCFe.versao >= Currency::fromDecimal(8, 2);
        TCFeW::GerarListaObsFisco(Gerador, lista, QStringLiteral("Z03"), v008 ? QStringLiteral("ZA02") : QStringLiteral("Z04"),
                                  QStringLiteral("Z04"), QStringLiteral("Z05"));
    }
    Gerador.wGrupo(QStringLiteral("/infAdic"));
}

TCFeCancR::TCFeCancR(TCFeCanc &AOwner) : CFeCanc(AOwner)
{
}

bool TCFeCancR::LerXml()
{
    // Starting from an empty document, a group or field that the text lacks ends up at its default
    // and not at the previous document's value.
    CFeCanc.Clear();
    // These four read from the group extracted last, so the same tag means different things at
    // different points: dEmi is read once for infCFe and once for ide. Call them only after the
    // rExtrai of the group wanted.
    const auto texto = [this](const char *tag) { return Leitor.rCampo(tcStr, QLatin1String(tag)).toString(); };
    const auto inteiro = [this](const char *tag) { return Leitor.rCampo(tcInt, QLatin1String(tag)).toInt(); };
    const auto data = [this](const char *tag) { return Leitor.rCampo(tcDatCFe, QLatin1String(tag)).toDateTime().date(); };
    const auto hora = [this](const char *tag) { return Leitor.rCampo(tcHorCFe, QLatin1String(tag)).toTime(); };

    if (!Leitor.rExtrai(1, QStringLiteral("infCFe")).isEmpty()) {
        TCFeCanc::TInfCFe &inf = CFeCanc.infCFe;
        // Upper case first, so the prefix goes whatever its case: "CFe123" becomes "CFE123" and
        // then "123".
        inf.ID = Leitor.rAtributo(QStringLiteral("Id")).toUpper().remove(QLatin1String("CFE"));
        bool ok = false;
        const Currency versao = Currency::fromString(Leitor.rAtributo(QStringLiteral("versao")).trimmed(), &ok);
        // A missing or unreadable version counts as zero, which GerarXml then treats as a layout
        // before 0.07.
        inf.versao = ok ? versao : Currency();
        inf.chCanc = Leitor.rAtributo(QStringLiteral("chCanc"));
        // The first dates of the group: the root's own, or those of ide when the root has none.
        inf.SetdEmi(data("dEmi"));
        inf.SethEmi(hora("hEmi"));
    }

    if (!Leitor.rExtrai(1, QStringLiteral("ide")).isEmpty()) {
        TCFeCanc::Tide &ide = CFeCanc.ide;
        ide.cUF = inteiro("cUF");
        ide.cNF = inteiro("cNF");
        ide.modelo = inteiro("mod");
        ide.nserieSAT = inteiro("nserieSAT");
        ide.nCFe = inteiro("nCFe");
        ide.SetdEmi(data("dEmi"));
        ide.SethEmi(hora("hEmi"));
        ide.cDV = inteiro("cDV");
        ide.CNPJ = Leitor.rCampo(tcEsp, QStringLiteral("CNPJ")).toString();
        ide.signAC = texto("signAC");
        ide.assinaturaQRCODE = texto("assinaturaQRCODE");
        ide.numeroCaixa = inteiro("numeroCaixa");
    }

    if (!Leitor.rExtrai(1, QStringLiteral("emit")).isEmpty()) {
        TCFeCanc::TEmit &emitente = CFeCanc.Emit;
        emitente.CNPJ = Leitor.rCampoCNPJCPF();
        emitente.xNome = texto("xNome");
        emitente.xFant = texto("xFant");
        emitente.IE = texto("IE");
        emitente.IM = texto("IM");
        // The address is extracted last because it narrows the reader to enderEmit. IE and IM
        // stand outside it and have to be read before this step. Level 2 looks inside the emit
        // group just extracted.
        if (!Leitor.rExtrai(2, QStringLiteral("enderEmit")).isEmpty()) {
            TCFeCanc::TenderEmit &ender = emitente.EnderEmit;
            ender.xLgr = texto("xLgr");
            ender.nro = texto("nro");
            ender.xCpl = texto("xCpl");
            ender.xBairro = texto("xBairro");
            ender.xMun = texto("xMun");
            ender.CEP = inteiro("CEP");
        }
    }

    // The customer may come with a CNPJ or a CPF; either one lands in the same field.
    if (!Leitor.rExtrai(1, QStringLiteral("dest")).isEmpty())
        CFeCanc.Dest.CNPJCPF = Leitor.rCampoCNPJCPF();

    if (!Leitor.rExtrai(1, QStringLiteral("total")).isEmpty())
        CFeCanc.Total.vCFe = Currency::fromDouble(Leitor.rCampo(tcDe2, QStringLiteral("vCFe")).toDouble());

    if (!Leitor.rExtrai(1, QStringLiteral("infAdic")).isEmpty()) {
        // Occurrences count from 1 and the loop ends at the first one not found: with three
        // observations, i = 4 comes back empty and stops it. Each turn makes that obsFisco the
        // current group, which the attribute and the text below are read from.
        for (int i = 1; !Leitor.rExtrai(2, QStringLiteral("obsFisco"), QString(), i).isEmpty(); ++i) {
            TCFeCanc::TobsFiscoCollectionItem *obs = CFeCanc.InfAdic.obsFisco.New();
            obs->xCampo = Leitor.rAtributo(QStringLiteral("xCampo"));
            obs->xTexto = texto("xTexto");
        }
    }

    // The signature is outside the groups read so far. The reader is still on the last one
    // extracted, so it goes back to the whole text first; otherwise the signature's tags would be
    // looked for in the wrong place.
    Leitor.Grupo = Leitor.Arquivo;
    CFeCanc.signature.SetURI(Leitor.rAtributo(QStringLiteral("Reference URI")));
    CFeCanc.signature.SetDigestValue(texto("DigestValue"));
    CFeCanc.signature.SetSignatureValue(texto("SignatureValue"));
    CFeCanc.signature.SetX509Certificate(texto("X509Certificate"));
    // A group that was not found does not change the answer: a text with none of them gives true
    // and a cleared document.
    return true;
}
