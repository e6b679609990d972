/*
 * Fills a CF-e document from XML text, one group at a time: a group is cut out with rExtrai, and
 * the field reads that follow look inside it. The layout version is taken first because later
 * steps choose their tags by it. LerXml keeps a copy of the whole text, hands the shared reader
 * one item at a time for LerItem to append to the document, then puts the whole text back before
 * it reads totals, payments, remarks and signature. Since both methods work through the same
 * reader, a read moved past another extraction would look in the wrong group.
 */
#include <sat/cfer.h>

#include <sat/cfe.h>

#include <platform/pdverror.h>

namespace {

// A value that holds no number converts to 0, so an absent amount becomes zero and not an error.
Currency cferMoeda(const QVariant &valor)
{
    return Currency::fromDouble(valor.toDouble());
}

// A version attribute: "." or "," as separator; absent or unreadable keeps what the model holds.
Currency cferVersao(const QString &texto, Currency atual)
{
    bool ok = false;
    const Currency v = Currency::fromString(texto.trimmed(), &ok);
    // The emptiness test stands apart from the parse result, so a blank attribute keeps the
    // current value even if the parser accepts blank text as zero.
    return ok && !texto.trimmed().isEmpty() ? v : atual;
}

} // namespace

TCFeR::TCFeR(TCFe &AOwner) : CFe(AOwner)
{
}

// Returns true whenever it runs to the end; unreadable input leaves as an exception instead. The
// groups read before that point are already stored in the document by then, so a caller that
// catches the error holds a partly filled one.
bool TCFeR::LerXml()
{
    // This copy is needed because Leitor.Arquivo is overwritten for each item further down.
    const QString documento = Leitor.Arquivo;
    // The quote character in use is judged from the versao attribute and serves later to find the
    // item numbers, as in nItem='1' against nItem="1".
    const QChar aspas = documento.contains(QLatin1String("versao='")) ? QLatin1Char('\'') : QLatin1Char('"');
    if (documento.contains(QLatin1String("<nserieSAT>")))
        CFe.Clear();

    if (!Leitor.rExtrai(1, QStringLiteral("infCFe")).isEmpty()) {
        // Upper case comes first so that the prefix is found in any spelling: "CFe3519" becomes
        // "CFE3519" and is stored as "3519".
        CFe.infCFe.ID = Leitor.rAtributo(QStringLiteral("Id")).toUpper().remove(QLatin1String("CFE"));
        CFe.infCFe.versao = cferVersao(Leitor.rAtributo(QStringLiteral("versao")), CFe.infCFe.versao);
        CFe.infCFe.versaoDadosEnt = cferVersao(Leitor.rAtributo(QStringLiteral("versaoDadosEnt")),
                                               CFe.infCFe.versaoDadosEnt);
        bool ok = false;
        const int sb = Leitor.rAtributo(QStringLiteral("versaoSB")).trimmed().toInt(&ok);
        // Zero is a legitimate result here, so the parse flag decides and not the value; an absent
        // attribute leaves the number already held.
        if (ok)
            CFe.infCFe.versaoSB = sb;
    }
    // Takes hundredths: versao(8) asks for layout 0.08 or later, versao(9) for 0.09 or later. It
    // looks at the stored version on each call, so it is only meaningful after the infCFe block
    // above, and it uses the version the document already had when the text gives none.
    const auto versao = [this](int centesimos) { return CFe.infCFe.versao >= Currency::fromDecimal(centesimos, 2); };
    // These shorthands read from the group that was extracted last. That is why the same tag name,
    // such as xNome, gives the issuer in one block and the recipient in another.
    const auto texto = [this](const char *tag) { return Leitor.rCampo(tcStr, QLatin1String(tag)).toString(); };
    const auto inteiro = [this](const char *tag) { return Leitor.rCampo(tcInt, QLatin1String(tag)).toInt(); };
    const auto moeda = [this](const char *tag, TfisTipoCampo tipo = tcDe2) {
        return cferMoeda(Leitor.rCampo(tipo, QLatin1String(tag)));
    };
    // Receives the outcome of the code converters. Nothing below branches on it, so an unknown
    // code is stored as whatever the converter returns.
    bool ok = false;

    if (!Leitor.rExtrai(1, QStringLiteral("ide")).isEmpty()) {
        TCFe::Tide &ide = CFe.ide;
        ide.cUF = inteiro("cUF");
        ide.cNF = inteiro("cNF");
        ide.modelo = inteiro("mod");
        ide.nserieSAT = inteiro("nserieSAT");
        ide.nCFe = inteiro("nCFe");
        // Day and time arrive in two tags and go through two setters; of the date-time read here
        // only the day is used.
        ide.SetdEmi(Leitor.rCampo(tcDatCFe, QStringLiteral("dEmi")).toDateTime().date());
        ide.SethEmi(Leitor.rCampo(tcHorCFe, QStringLiteral("hEmi")).toTime());
        ide.cDV = inteiro("cDV");
        ide.tpAmb = TextoParaTipoAmbiente(ok, texto("tpAmb"));
        ide.CNPJ = Leitor.rCampo(tcEsp, QStringLiteral("CNPJ")).toString();
        ide.signAC = texto("signAC");
        ide.assinaturaQRCODE = texto("assinaturaQRCODE");
        ide.numeroCaixa = inteiro("numeroCaixa");
    }

    if (!Leitor.rExtrai(1, QStringLiteral("emit")).isEmpty()) {
        TCFe::TEmit &emitente = CFe.Emit;
        // The application form carries little of the issuer: what it leaves out stays as the station set it.
        const auto substitui = [](QString &campo, const QString &valor) {
            // Only the test trims: a text of blanks is ignored, while one with content is stored
            // as the reader gave it.
            if (!valor.trimmed().isEmpty())
                campo = valor;
        };
        substitui(emitente.CNPJ, Leitor.rCampoCNPJCPF());
        substitui(emitente.xNome, texto("xNome"));
        substitui(emitente.xFant, texto("xFant"));
        substitui(emitente.IE, texto("IE"));
        substitui(emitente.IM, texto("IM"));
        const QString regTrib = texto("cRegTrib");
        // Without this test an absent tag would be converted like an unknown code and would
        // overwrite the setting of the station.
        if (!regTrib.isEmpty())
            emitente.cRegTrib = TextoParaRegTrib(ok, regTrib);
        const QString regTribISSQN = texto("cRegTribISSQN");
        if (!regTribISSQN.isEmpty())
            emitente.cRegTribISSQN = TextoParaRegTribISSQN(ok, regTribISSQN);
        const QString indRat = texto("indRatISSQN");
        if (!indRat.isEmpty())
            emitente.indRatISSQN = TextoParaIndRatISSQN(ok, indRat);
        // Unlike the issuer fields above, the address is replaced as a whole once its group is
        // present: a tag missing inside it empties the field.
        if (!Leitor.rExtrai(2, QStringLiteral("enderEmit")).isEmpty()) {
            TCFe::TenderEmit &ender = emitente.EnderEmit;
            ender.xLgr = texto("xLgr");
            ender.nro = texto("nro");
            ender.xCpl = texto("xCpl");
            ender.xBairro = texto("xBairro");
            ender.xMun = texto("xMun");
            ender.CEP = inteiro("CEP");
        }
    }

    if (!Leitor.rExtrai(1, QStringLiteral("dest")).isEmpty()) {
        CFe.Dest.CNPJCPF = Leitor.rCampoCNPJCPF();
        CFe.Dest.xNome = texto("xNome");
    }

    if (!Leitor.rExtrai(1, QStringLiteral("entrega")).isEmpty()) {
        TCFe::TEntrega &e = CFe.Entrega;
        e.xLgr = texto("xLgr");
        e.nro = texto("nro");
        e.xCpl = texto("xCpl");
        e.xBairro = texto("xBairro");
        e.xMun = texto("xMun");
        e.UF = texto("UF");
    }

    // The items: each <det> cut out in turn from the region before <total>, read as a document of its own.
    const QString abreItem = QStringLiteral("<det nItem=");
    const qsizetype inicioItens = documento.indexOf(abreItem);
    const qsizetype inicioTotal = documento.indexOf(QLatin1String("<total"));
    // Items are read only if the first one stands before the total group. With the first item at
    // 500 and the total at 2100, the region is the 1600 characters from 500 on.
    if (inicioItens >= 0 && inicioTotal >= 0 && inicioTotal > inicioItens) {
        QString regiao = documento.mid(inicioItens, inicioTotal - inicioItens);
        const QString fechaItem = QStringLiteral("</det>");
        // Each pass removes the item it has read, so the search can restart from the beginning and
        // still find the next one. The loop ends because every item holds at least its opening
        // text.
        for (qsizetype p = regiao.indexOf(abreItem); p >= 0; p = regiao.indexOf(abreItem)) {
            const qsizetype fim = regiao.indexOf(fechaItem, p);
            // The closing tag belongs to the item: with p at 0 and the tag found at 300, the cut
            // is 306 characters long. An item with no closing tag takes the rest of the region.
            const QString item = fim < 0 ? regiao.mid(p) : regiao.mid(p, fim + fechaItem.size() - p);
            // The search starts behind the 11 characters of the opening text. In <det nItem="12">
            // the quotes are found at 11 and 14, so the number is the 2 characters from 12 on.
            const qsizetype abre = item.indexOf(aspas, abreItem.size());
            const qsizetype fecha = abre < 0 ? -1 : item.indexOf(aspas, abre + 1);
            const QString numero = fecha < 0 ? QString() : item.mid(abre + 1, fecha - abre - 1);
            bool inteiroOk = false;
            const int nItem = numero.trimmed().toInt(&inteiroOk);
            // Missing quotes lead here as well: they leave the number empty, which does not parse.
            if (!inteiroOk)
                throw PdvError(QStringLiteral("'%1' não é um valor inteiro válido").arg(numero));
            // With a single item as the reader's whole text, the searches in LerItem cannot run
            // into the groups of a neighbouring item.
            Leitor.Arquivo = QStringLiteral("Item ") + item;
            // The opening is matched together with its attribute, hence the separate plain name
            // for the closing tag. The number goes in untrimmed so that it equals the text
            // character for character.
            Leitor.rExtrai(1, QStringLiteral("det nItem=") + aspas + numero + aspas, QStringLiteral("det"));
            LerItem(nItem);
            regiao.remove(p, item.size());
        }
        // The total, payment and remark groups lie outside the items and can be found only in the
        // whole text.
        Leitor.Arquivo = documento;
    }

    if (!Leitor.rExtrai(1, QStringLiteral("total")).isEmpty()) {
        TCFe::TTotal &t = CFe.Total;
        // The two sums of the group itself come before the sub-groups, because the next extraction
        // moves the reads inside ICMSTot. Tags such as vPIS occur in both sub-groups and are told
        // apart only by that.
        t.vCFe = moeda("vCFe");
        t.vCFeLei12741 = moeda("vCFeLei12741");
        if (!Leitor.rExtrai(2, QStringLiteral("ICMSTot")).isEmpty()) {
            TCFe::TICMSTot &i = t.ICMSTot;
            i.vICMS = moeda("vICMS");
            i.vProd = moeda("vProd");
            i.vDesc = moeda("vDesc");
            i.vPIS = moeda("vPIS");
            i.vCOFINS = moeda("vCOFINS");
            i.vPISST = moeda("vPISST");
            i.vCOFINSST = moeda("vCOFINSST");
            i.vOutro = moeda("vOutro");
        }
        if (!Leitor.rExtrai(2, QStringLiteral("ISSQNtot")).isEmpty()) {
            TCFe::TISSQNtot &s = t.ISSQNtot;
            s.vBC = moeda("vBC");
            s.vISS = moeda("vISS");
            s.vPIS = moeda("vPIS");
            s.vCOFINS = moeda("vCOFINS");
            s.vPISST = moeda("vPISST");
            s.vCOFINSST = moeda("vCOFINSST");
        }
        if (!Leitor.rExtrai(2, QStringLiteral("DescAcrEntr")).isEmpty()) {
            t.DescAcrEntr.vDescSubtot = moeda("vDescSubtot");
            t.DescAcrEntr.vAcresSubtot = moeda("vAcresSubtot");
        }
    }

    if (!Leitor.rExtrai(1, QStringLiteral("pgto")).isEmpty()) {
        CFe.Pagto.vTroco = moeda("vTroco");
        // Occurrences count from 1 and the loop stops at the first one that comes back empty. The
        // change, vTroco, is read before it, while the payment group itself is still the current
        // one.
        for (int i = 1; !Leitor.rExtrai(2, QStringLiteral("MP"), QString(), i).isEmpty(); ++i) {
            TCFe::TMPCollectionItem *mp = CFe.Pagto.New();
            mp->cMP = TextoParaCodigoMP(ok, texto("cMP"));
            mp->vMP = moeda("vMP");
            mp->cAdmC = inteiro("cAdmC");
            if (versao(9))
                mp->cAut = texto("cAut");
        }
    }

    if (!Leitor.rExtrai(1, QStringLiteral("infAdic")).isEmpty()) {
        CFe.InfAdic.infCpl = texto("infCpl");
        // Layouts before 0.08 keep these remarks inside infAdic. They are stored there and copied
        // to the document's own list, so code that reads CFe.obsFisco finds them under either
        // layout.
        if (!versao(8)) {
            for (int i = 1; !Leitor.rExtrai(2, QStringLiteral("obsFisco"), QString(), i).isEmpty(); ++i) {
                TCFe::TobsFiscoCollectionItem *obs = CFe.InfAdic.obsFisco.New();
                obs->xCampo = Leitor.rAtributo(QStringLiteral("xCampo"));
                obs->xTexto = texto("xTexto");
                TCFe::TobsFiscoCollectionItem *copia = CFe.obsFisco.New();
                *copia = *obs;
            }
        }
    }

    // From 0.08 on the remarks are a first-level group. The two version tests exclude each other,
    // so one call never adds a remark to this list twice.
    if (versao(8)) {
        for (int i = 1; !Leitor.rExtrai(1, QStringLiteral("obsFisco"), QString(), i).isEmpty(); ++i) {
            TCFe::TobsFiscoCollectionItem *obs = CFe.obsFisco.New();
            obs->xCampo = Leitor.rAtributo(QStringLiteral("xCampo"));
            obs->xTexto = texto("xTexto");
        }
    }

    // Widens the current group to the whole text, since the signature is not part of the group
    // extracted last.
    Leitor.Grupo = Leitor.Arquivo;
    CFe.signature.SetURI(Leitor.rAtributo(QStringLiteral("Reference URI")));
    CFe.signature.SetDigestValue(texto("DigestValue"));
    CFe.signature.SetSignatureValue(texto("SignatureValue"));
    CFe.signature.SetX509Certificate(texto("X509Certificate"));
    return true;
}

// Expects the caller to have extracted the det group already, as infAdProd is read from it
// directly. Each call appends a new item, with no check for a number that is already present.
void TCFeR::LerItem(int nItem)
{
    bool ok = false;
    const auto texto = [this](const char *tag) { return Leitor.rCampo(tcStr, QLatin1String(tag)).toString(); };
    const auto inteiro = [this](const char *tag) { return Leitor.rCampo(tcInt, QLatin1String(tag)).toInt(); };
    const auto moeda = [this](const char *tag, TfisTipoCampo tipo = tcDe2) {
        return cferMoeda(Leitor.rCampo(tipo, QLatin1String(tag)));
    };

    TCFe::TDetCollectionItem &det = *CFe.Det.New();
    det.nItem = nItem;
    det.infAdProd = texto("infAdProd");

    if (!Leitor.rExtrai(2, QStringLiteral("prod")).isEmpty()) {
        TCFe::TProd &prod = det.Prod;
        prod.cProd = texto("cProd");
        prod.cEAN = texto("cEAN");
        prod.xProd = texto("xProd");
        prod.NCM = texto("NCM");
        if (CFe.infCFe.versao >= Currency::fromDecimal(8, 2))
            prod.CEST = texto("CEST");
        prod.CFOP = Leitor.rCampo(tcEsp, QStringLiteral("CFOP")).toString();
        prod.uCom = texto("uCom");
        // Quantity and unit price stay doubles and do not pass through Currency as the amounts
        // below do; the unit price is also requested with its own finer format, tcDe10.
        prod.qCom = Leitor.rCampo(tcDe4, QStringLiteral("qCom")).toDouble();
        prod.vUnCom = Leitor.rCampo(tcDe10, QStringLiteral("vUnCom")).toDouble();
        prod.vProd = moeda("vProd");
        prod.vDesc = moeda("vDesc");
        prod.vOutro = moeda("vOutro");
        prod.vItem = moeda("vItem");
        prod.vRatDesc = moeda("vRatDesc");
        prod.vRatAcr = moeda("vRatAcr");
        prod.indRegra = TextoParaIndRegra(ok, texto("indRegra"));
        // This flag has no tag of its own: it follows from the rounding rule, so it has to be set
        // after indRegra.
        prod.EhCombustivel = prod.indRegra == irTruncamento;
        prod.cANP = Leitor.rCampo(tcInt64, QStringLiteral("cANP")).toLongLong();
        // Runs after all the plain product fields, because the third-level extraction takes the
        // current group away from prod.
        for (int i = 1; !Leitor.rExtrai(3, QStringLiteral("obsFiscoDet"), QString(), i).isEmpty(); ++i) {
            TCFe::TobsFiscoDetCollectionItem *obs = prod.obsFiscoDet.New();
            obs->xCampoDet = Leitor.rAtributo(QStringLiteral("xCampoDet"));
            obs->xTextoDet = texto("xTextoDet");
        }
    }

    // An item without taxes stays in the document with its product data, and its tax fields keep
    // what a new item starts with.
    if (Leitor.rExtrai(2, QStringLiteral("imposto")).isEmpty())
        return;
    TCFe::TImposto &imp = det.Imposto;
    imp.vItem12741 = moeda("vItem12741");
    if (!Leitor.rExtrai(3, QStringLiteral("ICMS")).isEmpty()) {
        imp.ICMS.orig = TextoParaOrigemMercadoria(ok, texto("Orig"));
        imp.ICMS.CST = TextoParaCSTIcms(ok, texto("CST"));
        // The code passes through an integer, so a missing tag is offered to the converter as "0"
        // and not as empty text, while 102 arrives as "102".
        imp.ICMS.CSOSN = TextoParaCSOSNIcms(ok, QString::number(inteiro("CSOSN")));
        imp.ICMS.pICMS = moeda("pICMS");
        imp.ICMS.vICMS = moeda("vICMS");
    }
    if (!Leitor.rExtrai(3, QStringLiteral("PIS")).isEmpty()) {
        imp.PIS.CST = TextoParaCstPis(ok, texto("CST"));
        imp.PIS.vBC = moeda("vBC");
        // Rates ask for tcDe4 instead of the default tcDe2, since a rate such as 0.0165 needs four
        // decimals.
        imp.PIS.pPIS = moeda("pPIS", tcDe4);
        imp.PIS.vPIS = moeda("vPIS");
        imp.PIS.qBCProd = moeda("qBCProd", tcDe4);
        imp.PIS.vAliqProd = moeda("vAliqProd", tcDe4);
    }
    // The tags equal those of PIS, so only the extracted group separates the two sets of values.
    // No CST is read for this one.
    if (!Leitor.rExtrai(3, QStringLiteral("PISST")).isEmpty()) {
        imp.PISST.vBc = moeda("vBC");
        imp.PISST.pPis = moeda("pPIS", tcDe4);
        imp.PISST.qBCProd = moeda("qBCProd", tcDe4);
        imp.PISST.vAliqProd = moeda("vAliqProd", tcDe4);
        imp.PISST.vPIS = moeda("vPIS");
    }
    if (!Leitor.rExtrai(3, QStringLiteral("COFINS")).isEmpty()) {
        imp.COFINS.CST = TextoParaCstCofins(ok, texto("CST"));
        imp.COFINS.vBC = moeda("vBC");
        imp.COFINS.pCOFINS = moeda("pCOFINS", tcDe4);
        imp.COFINS.qBCProd = moeda("qBCProd", tcDe4);
        imp.COFINS.vAliqProd = moeda("vAliqProd", tcDe4);
        imp.COFINS.vCOFINS = moeda("vCOFINS");
    }
    // As with PISST, the tags repeat those of the plain group and there is no CST.
    if (!Leitor.rExtrai(3, QStringLiteral("COFINSST")).isEmpty()) {
        imp.COFINSST.vBC = moeda("vBC");
        imp.COFINSST.pCOFINS = moeda("pCOFINS", tcDe4);
        imp.COFINSST.qBCProd = moeda("qBCProd", tcDe4);
        imp.COFINSST.vAliqProd = moeda("vAliqProd", tcDe4);
        imp.COFINSST.vCOFINS = moeda("vCOFINS");
    }
    if (!Leitor.rExtrai(3, QStringLiteral("ISSQN")).isEmpty()) {
        TCFe::TISSQN &iss = imp.ISSQN;
        iss.vDeducISSQN = moeda("vDeducISSQN");
        iss.vBC = moeda("vBC");
        iss.vAliq = moeda("vAliq");
        iss.vISSQN = moeda("vISSQN");
        iss.cMunFG = inteiro("cMunFG");
        // The service codes stay text, which preserves a leading zero; cMunFG and cNatOp are
        // integers, where 07 would become 7.
        iss.cListServ = texto("cListServ");
        iss.cServTribMun = texto("cServTribMun");
        iss.cNatOp = inteiro("cNatOp");
        iss.indIncFisc = TextoParaIndIncentivo(ok, QString::number(inteiro("indIncFisc")));
    }
}
