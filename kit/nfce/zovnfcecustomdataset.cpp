/*
 * Holds the tables of an NFC-e note and writes them out as its infNFe XML. Incluir and IncluirItem
 * open records in the tables of the note and of the item, SalvarItem and Salvar post them, and
 * Salvar then has ConverterAuto build the XML and adds it to the lot. ConverterAuto joins the
 * ConvPart writers in document order; repeating groups are walked through PorRegistro, the rest
 * are read from the current record. The tables must first have been built by CarregarDicionario.
 * fState and fStateItem follow the note and the item separately.
 */
#include <kit/nfce/zovnfcecustomdataset.h>

#include <kit/nfce/zovnfceexception.h>
#include <kit/nfce/zovnfceutils.h>
#include <platform/fiscalxml/zovverudidu.h>
#include <platform/pdverror.h>

#include <QtCore/QDebug>

namespace nfce {

TzovNFCeCustomDataSet::TzovNFCeCustomDataSet()
{
    SetActiveMasterSource(true);
}

void TzovNFCeCustomDataSet::CarregarDicionario()
{
    // The lists and the cache hold plain pointers to tables, so they are emptied before the base
    // class reloads the dictionary and filled again afterwards from the tables it has built.
    fPartsNFCe.clear();
    fPartsNFCeItem.clear();
    fICMSUFDest = nullptr;
    fPorLiteral.clear();
    TzovXMLDataSetNFCe::CarregarDicionario();
    MapeaDataSetsParaPropriedades();
    AddDataSetsListaNFE();
    AddDataSetsListaItemNFCe();
}

void TzovNFCeCustomDataSet::MapeaDataSetsParaPropriedades()
{
    // i runs from 0 to 25 and gives A to Z, so fLetras[2] is table C. The dictionary is thus
    // expected to have a table for each letter.
    for (int i = 0; i < 26; ++i)
        fLetras[i] = &FindDataSet(QString(QChar(u'A' + i)));
}

void TzovNFCeCustomDataSet::AddDataSetsListaNFE()
{
    // Incluir appends to these tables and Salvar posts them in list order, VOL ahead of LACRE.
    // NREF, DUP and OBSFISCO are not in the list, so Incluir opens no record in them.
    for (const char *n : {"A", "B", "C", "D", "E", "F", "G", "X", "W", "Y", "Z", "REBOQUE", "VOL", "LACRE", "PROCREF", "OBSCONT", "MANAGER"})
        fPartsNFCe << &G(n);
}

void TzovNFCeCustomDataSet::AddDataSetsListaItemNFCe()
{
    // H comes first and DI before ADI, so that a master record is there when its details are
    // appended.
    for (const char *n : {"H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V", "DI", "ADI", "L1"})
        fPartsNFCeItem << &G(n);
}

TXmlDataSetNFCe &TzovNFCeCustomDataSet::G(const char *nome) const
{
    // A name is searched once and then answered from the cache, since the writers ask for the same
    // tables again for every record. CarregarDicionario has to empty it, or pointers to earlier
    // tables would come back.
    if (TXmlDataSetNFCe *t = fPorLiteral.value(nome, nullptr))
        return *t;
    TXmlDataSetNFCe &t = FindDataSet(QLatin1String(nome));
    fPorLiteral.insert(nome, &t);
    return t;
}

QString TzovNFCeCustomDataSet::Envolver(const QString &tag, const QString &conteudo)
{
    // Empty content gives no element at all, so nested optional groups vanish from the inside out.
    // The two-argument arg fills both places in one pass, so a %1 within the content is left as it
    // is.
    return conteudo.isEmpty() ? QString() : QStringLiteral("<%1>%2</%1>").arg(tag, conteudo);
}

QString TzovNFCeCustomDataSet::PorRegistro(TXmlDataSetNFCe &T, const std::function<QString()> &f)
{
    QString r;
    // Rewinds T and leaves it past its last record. f has to read the current record without
    // moving T, though it may loop over another table, as the DI writer does. An empty table gives
    // an empty text.
    T.First();
    while (!T.Eof()) {
        r += f();
        T.Next();
    }
    return r;
}

// ---- life cycle -----------------------------------------------------------------------------------

void TzovNFCeCustomDataSet::Incluir()
{
    LiberarMemoria();
    // Set before the appends and taken back when one fails. That failure is logged and not raised,
    // so a caller learns of it from the state, which is then dsBrowse.
    fState = dsInsert;
    try {
        for (TXmlDataSetNFCe *t : fPartsNFCe)
            t->Append();
    } catch (const EzovNFCeDataSetsException &e) {
        qWarning().noquote() << "NFC-e: registro da nota não incluído:" << errorText(e);
        fState = dsBrowse;
    }
}

void TzovNFCeCustomDataSet::IncluirItem()
{
    // One item at a time: the one before must have gone through SalvarItem or Cancelar, which both
    // set the state back to dsBrowse.
    if (fStateItem == dsEdit || fStateItem == dsInsert)
        throw EzovNFCeDataSetsException(QStringLiteral("Item não salvo"), DiretorioLogErro());
    try {
        for (TXmlDataSetNFCe *t : fPartsNFCeItem)
            t->Append();
    } catch (const EzovNFCeDataSetsException &e) {
        qWarning().noquote() << "NFC-e: item da nota não incluído:" << errorText(e);
        return;
    }
    // Reached only when every table of the list took its record; after a logged failure the item
    // does not count as open.
    fStateItem = dsInsert;
}

void TzovNFCeCustomDataSet::SalvarItem()
{
    if (XMLDicionario().isEmpty())
        throw EzovNFCeDataSetConfigException(QStringLiteral("Arquivo Estrutura do XML não configurado."), DiretorioLogErro());
    // Tables with nothing open are passed over, so Salvar can call this whether or not an item is
    // still in progress.
    for (TXmlDataSetNFCe *t : fPartsNFCeItem) {
        if (t->State() == dsEdit || t->State() == dsInsert)
            t->Post();
    }
    fStateItem = dsBrowse;
}

void TzovNFCeCustomDataSet::Salvar()
{
    if (XMLDicionario().isEmpty())
        throw EzovNFCeDataSetConfigException(QStringLiteral("Arquivo Estrutura do XML não configurado."), DiretorioLogErro());
    // The component's own failures reach the caller too: a note that was not saved must not
    // look saved, nor leave the previous note last in the lot.
    SalvarItem();
    // Each table is posted and then put on its first record, because the writers that do not loop
    // read whatever record is current.
    for (TXmlDataSetNFCe *t : fPartsNFCe) {
        if (t->State() == dsEdit || t->State() == dsInsert)
            t->Post();
        t->First();
    }
    // The XML joins the lot only once it is complete. If a writer raises, the lot gains nothing
    // and fState is not set to dsBrowse.
    const QString xml = ConverterAuto();
    fLoteNFCe << xml;
    fState = dsBrowse;
}

void TzovNFCeCustomDataSet::Cancelar()
{
    LiberarMemoria();
    // Both states go back, or an item left open would block the next IncluirItem.
    fState = dsBrowse;
    fStateItem = dsBrowse;
}

// ---- the key --------------------------------------------------------------------------------------

QString TzovNFCeCustomDataSet::PrepararChave()
{
    // The key is stored in table A, which Salvar has already posted, so the record has to be
    // opened for editing again.
    TXmlDataSetNFCe &a = G("A");
    G("B").First();
    if (a.State() != dsEdit && a.State() != dsInsert)
        a.Edit();
    QString documento = Campo(QStringLiteral("CNPJ_C02")).AsString();
    if (documento.isEmpty())
        documento = Campo(QStringLiteral("CPF_C02a")).AsString();
    // The access key has a 14-digit place for the issuer, so the 11 digits of a CPF get three
    // zeros in front. A 14-digit CNPJ passes unchanged.
    if (documento.size() == 11)
        documento = QStringLiteral("000") + documento;
    return documento;
}

void TzovNFCeCustomDataSet::MontarIdNFe()
{
    const QString documento = PrepararChave();
    const QString chave = MontarChaveNFCeSemTpEmis(Campo(QStringLiteral("dEmi_B09")).AsString(), Campo(QStringLiteral("cUF_B02")).AsString(),
                                                   documento, Campo(QStringLiteral("mod_B06")).AsString(),
                                                   Campo(QStringLiteral("serie_B07")).AsString(), Campo(QStringLiteral("nNF_B08")).AsString(),
                                                   Campo(QStringLiteral("cNF_B03")).AsString(), DiretorioLogErro());
    // The last character of the key is its check digit, passed on its own: a key ending in 7 gives
    // "7". The group ide has a field for it too, cDV_B23.
    GravarChave(chave, (QStringLiteral("NFe") + chave).right(1), 9);
}

// ---- writers --------------------------------------------------------------------------------------

QString TzovNFCeCustomDataSet::ConverterAuto()
{
    // The nested loops of the writers need each detail table to show only the rows of its current
    // master; otherwise each import would list the additions of all the others.
    SetActiveMasterSource(true);
    // One after the other: the opening writer stores the key that ide then writes.
    using T = TzovNFCeCustomDataSet;
    // ConvPartA leaves infNFe open, so its end tag is added here after the last part. The item
    // tables are missing from the list because ConvPartItens writes them once per item.
    return JuntarPartes(*this,
                        {&T::ConvPartA, &T::ConvPartB, &T::ConvPartC, &T::ConvPartD, &T::ConvPartE, &T::ConvPartF,
                         &T::ConvPartG, &T::ConvPartItens, &T::ConvPartW, &T::ConvPartX, &T::ConvPartY, &T::ConvPartZ})
           + QStringLiteral("</infNFe>");
}

QString TzovNFCeCustomDataSet::ConvPartA()
{
    // Has to run before Id_A03 is read below. Both fields stand inside the start tag, so they must
    // come back in attribute form.
    MontarIdNFe();
    const TXmlDataSetNFCe &a = G("A");
    return QStringLiteral("<infNFe %1 %2>").arg(ConvCampoPorNome(a, QStringLiteral("Id_A03")), ConvCampoPorNome(a, QStringLiteral("versao_A02")));
}

QString TzovNFCeCustomDataSet::ConvPartB()
{
    TXmlDataSetNFCe &b = G("B");
    // A note without an identification record stops here, before Salvar has added anything to the
    // lot.
    if (b.IsEmpty())
        throw EzovNFCeDataSetsException(QStringLiteral("Parte B - Identificação da Nota Fiscal eletrônica não foi preenchida."), DiretorioLogErro());
    const QString l1 = ConvCampos(b, {QStringLiteral("cUF_B02"), QStringLiteral("cNF_B03"), QStringLiteral("natOp_B04"), QStringLiteral("indPag_B05"),
                                      QStringLiteral("mod_B06"), QStringLiteral("serie_B07"), QStringLiteral("nNF_B08"), QStringLiteral("dEmi_B09"),
                                      QStringLiteral("dSaiEnt_B10"), QStringLiteral("tpNF_B11"), QStringLiteral("cMunFG_B12")});
    // The references stand between cMunFG and tpImp, which is why the fields of ide are written in
    // two runs.
    const QString ref = ConvPartRef();
    const QString l2 = ConvCampos(b, {QStringLiteral("tpImp_B21"), QStringLiteral("tpEmis_B22"), QStringLiteral("cDV_B23"), QStringLiteral("tpAmb_B24"),
                                      QStringLiteral("finNFe_B25"), QStringLiteral("procEmi_B26"), QStringLiteral("verProc_B27")});
    return QStringLiteral("<ide>%1%2%3</ide>").arg(l1, ref, l2);
}

QString TzovNFCeCustomDataSet::ConvPartRef()
{
    TXmlDataSetNFCe &r = G("NREF");
    return PorRegistro(r, [&] {
        QString peca = ConvCampoPorNome(r, QStringLiteral("refNFe_B13"));
        // A record is a reference either by key or by its parts. With refNFe_B13 filled, NFref
        // holds that element alone; when it is empty, or the dictionary has no such field, a refNF
        // group is written from fields B15 to B20.
        if (r.CampoXml(QStringLiteral("refNFe_B13")) == nullptr || r.CampoXml(QStringLiteral("refNFe_B13"))->AsString().isEmpty())
            peca = QStringLiteral("<refNF>%1</refNF>")
                       .arg(ConvCampos(r, {QStringLiteral("cUF_B15"), QStringLiteral("AAMM_B16"), QStringLiteral("CNPJ_B17"), QStringLiteral("mod_B18"),
                                           QStringLiteral("serie_B19"), QStringLiteral("nNF_B20")}));
        return Envolver(QStringLiteral("NFref"), peca);
    });
}

QString TzovNFCeCustomDataSet::ConvPartC()
{
    // In a template the letter after @ stands for the table and the brackets hold the field, so
    // @c(CNPJ_C02) is that field of table C. The address fields are nested in enderEmit, and the
    // registrations follow it.
    return ConvTemplate(QStringLiteral("<emit>@c(CNPJ_C02)@c(xNome_C03)@c(xFant_C04)<enderEmit>@c(xLgr_C06)@c(nro_C07)@c(xCpl_C08)@c(xBairro_C09)"
                                       "@c(cMun_C10)@c(xMun_C11)@c(UF_C12)@c(CEP_C13)@c(cPais_C14)@c(xPais_C15)@c(fone_C16)</enderEmit>@c(IE_C17)"
                                       "@c(IEST_C18)@c(IM_C19)@c(CNAE_C20)</emit>"));
}

QString TzovNFCeCustomDataSet::ConvPartD()
{
    // Set first, because the template asks for the whole group and not for single fields.
    G("D").SetTagXML(QStringLiteral("avulsa"));
    return ConvTemplate(QStringLiteral("@d(*)"));
}

QString TzovNFCeCustomDataSet::ConvPartE()
{
    const TXmlDataSetNFCe &e = G("E");
    // Built without Envolver, so dest and enderDest are written for an empty table as well; only
    // the fields inside depend on the data.
    return QStringLiteral("<dest>%1<enderDest>%2</enderDest>%3</dest>")
        .arg(ConvCampos(e, {QStringLiteral("CNPJ_E02"), QStringLiteral("CPF_E03"), QStringLiteral("xNome_E04")}),
             ConvCampos(e, {QStringLiteral("xLgr_E06"), QStringLiteral("nro_E07"), QStringLiteral("xCpl_E08"), QStringLiteral("xBairro_E09"),
                            QStringLiteral("cMun_E10"), QStringLiteral("xMun_E11"), QStringLiteral("UF_E12"), QStringLiteral("CEP_E13"),
                            QStringLiteral("cPais_E14"), QStringLiteral("xPais_E15"), QStringLiteral("fone_E16")}),
             ConvCampos(e, {QStringLiteral("IE_E17"), QStringLiteral("ISUF_E18")}));
}

QString TzovNFCeCustomDataSet::ConvPartF()
{
    // The tag is kept by the table and is not an argument of ConvGrupo, so it has to be in place
    // before that call.
    G("F").SetTagXML(QStringLiteral("retirada"));
    return ConvGrupo(G("F"));
}

QString TzovNFCeCustomDataSet::ConvPartG()
{
    G("G").SetTagXML(QStringLiteral("entrega"));
    return ConvGrupo(G("G"));
}

QString TzovNFCeCustomDataSet::ConvPartItens()
{
    // One det for each record of H, with the item's other tables read for that record. imposto
    // encloses the tax groups N to U in this order, and V follows once it is closed.
    return PorRegistro(G("H"), [&] {
        return ConvTemplate(QStringLiteral("<det @h(nItem_H02)>")) + ConvPartI() + QStringLiteral("<imposto>") + ConvPartN() + ConvPartO() + ConvPartP()
            + ConvPartQ() + ConvPartR() + ConvPartS() + ConvPartT() + ConvPartU() + QStringLiteral("</imposto>") + ConvPartV() + QStringLiteral("</det>");
    });
}

QString TzovNFCeCustomDataSet::ConvPartI()
{
    return QStringLiteral("<prod>%1%2%3%4%5%6</prod>").arg(ConvGrupo(G("I")), ConvPartDI(), ConvPartJ(), ConvPartMed(), ConvPartL(), ConvPartL1());
}

QString TzovNFCeCustomDataSet::ConvPartDI()
{
    TXmlDataSetNFCe &di = G("DI");
    return PorRegistro(di, [&] {
        const QString g = ConvGrupo(di);
        // The additions are nested ahead of their import's end tag. When the import has no fields
        // of its own, its additions are not written either.
        return g.isEmpty() ? QString() : QStringLiteral("<DI>%1</DI>").arg(g + ConvPartAdi());
    });
}

QString TzovNFCeCustomDataSet::ConvPartAdi()
{
    TXmlDataSetNFCe &adi = G("ADI");
    // Runs inside the loop over DI, so it moves only the cursor of ADI and leaves that of DI
    // alone.
    return PorRegistro(adi, [&] { return Envolver(QStringLiteral("adi"), ConvGrupo(adi)); });
}

QString TzovNFCeCustomDataSet::ConvPartJ()
{
    G("J").SetTagXML(QStringLiteral("veicProd"));
    return ConvGrupo(G("J"));
}

QString TzovNFCeCustomDataSet::ConvPartMed()
{
    TXmlDataSetNFCe &k = G("K");
    // An item may have several med groups, so K is walked record by record, unlike J, which is
    // read once.
    k.SetTagXML(QStringLiteral("med"));
    return PorRegistro(k, [&] { return ConvGrupo(k); });
}

QString TzovNFCeCustomDataSet::ConvPartL()
{
    TXmlDataSetNFCe &l = G("L");
    l.SetTagXML(QStringLiteral("arma"));
    return PorRegistro(l, [&] { return ConvGrupo(l); });
}

QString TzovNFCeCustomDataSet::ConvPartL1()
{
    const TXmlDataSetNFCe &l1 = G("L1");
    // Each subgroup passes through Envolver on its own and comb does so last. An item with only
    // qTemp_L104 filled gives comb with that one element and no CIDE, and one with no fuel data
    // gives nothing.
    const QString r = ConvCampos(l1, {QStringLiteral("cProdANP_L102"), QStringLiteral("CODIF_L103"), QStringLiteral("qTemp_L104")})
        + Envolver(QStringLiteral("CIDE"), ConvCampos(l1, {QStringLiteral("qBCProd_L106"), QStringLiteral("vAliqProd_L107"), QStringLiteral("vCIDE_L108")}))
        + ConvPartICMSComb(l1)
        + Envolver(QStringLiteral("ICMSInter"), ConvCampos(l1, {QStringLiteral("vBCICMSSTDest_L115"), QStringLiteral("vICMSSTDest_L116")}))
        + Envolver(QStringLiteral("ICMSCons"),
                   ConvCampos(l1, {QStringLiteral("vBCICMSSTCons_L118"), QStringLiteral("vICMSSTCons_L119"), QStringLiteral("UFcons_L120")}));
    return Envolver(QStringLiteral("comb"), r);
}

QString TzovNFCeCustomDataSet::ConvPartICMSComb(const TXmlDataSetNFCe &L1)
{
    // This ICMS sits within comb and takes its values from L1, apart from the item's own ICMS
    // group that ConvPartN writes.
    return Envolver(QStringLiteral("ICMS"), ConvCampos(L1, {QStringLiteral("vBCICMS_L110"), QStringLiteral("vICMS_L111"), QStringLiteral("vBCICMSST_L112"),
                                                            QStringLiteral("vICMSST_L113")}));
}

QString TzovNFCeCustomDataSet::ConvPartN()
{
    TXmlDataSetNFCe &n = G("N");
    // When the dictionary lacks the field, CampoXml gives null and the code is taken as empty.
    const QString cst = n.CampoXml(QStringLiteral("CST_N12")) ? n.CampoXml(QStringLiteral("CST_N12"))->AsString() : QString();
    // The tax code decides the name of the inner element. Codes 40, 41 and 50 share ICMS40, so 41
    // is written under ICMS40; the other codes of the map have a name of their own.
    static const QMap<QString, QString> tags{{"00", "ICMS00"}, {"10", "ICMS10"}, {"20", "ICMS20"}, {"30", "ICMS30"},
                                             {"40", "ICMS40"}, {"41", "ICMS40"}, {"50", "ICMS40"}, {"51", "ICMS51"},
                                             {"60", "ICMS60"}, {"70", "ICMS70"}, {"90", "ICMS90"}};
    if (tags.contains(cst))
        n.SetTagXML(tags.value(cst));
    return QStringLiteral("<ICMS>%1</ICMS>").arg(ConvGrupo(n));
}

QString TzovNFCeCustomDataSet::ConvPartO()
{
    const TXmlDataSetNFCe &o = G("O");
    const QString cst = o.CampoXml(QStringLiteral("CST_O09")) ? o.CampoXml(QStringLiteral("CST_O09"))->AsString() : QString();
    // This text leaves IPI open; each of the two returns that use it adds its own inner group and
    // the end tag.
    const QString cabeca = QStringLiteral("<IPI>@o(clEnq_O02)@o(CNPJProd_O03)@o(cSelo_O04)@o(qSelo_O05)@o(cEnq_O06)");
    static const QStringList trib{"00", "49", "50", "99"};
    static const QStringList nt{"01", "02", "03", "04", "05", "51", "52", "53", "54", "55"};
    // Code 50, for example, gives IPITrib with its base, rate and value fields, while 52 gives
    // IPINT with the code alone.
    if (trib.contains(cst))
        return ConvTemplate(cabeca + QStringLiteral("<IPITrib>@o(CST_O09)@o(vBC_O10)@o(qUnid_O11)@o(vUnid_O12)@o(pIPI_O13)@o(vIPI_O14)</IPITrib></IPI>"));
    if (nt.contains(cst))
        return ConvTemplate(cabeca + QStringLiteral("<IPINT>@o(CST_O09)</IPINT></IPI>"));
    // With no code, or one in neither list, the item gets no IPI element.
    return {};
}

QString TzovNFCeCustomDataSet::ConvPartP()
{
    G("P").SetTagXML(QStringLiteral("II"));
    return ConvGrupo(G("P"));
}

QString TzovNFCeCustomDataSet::ConvPartQ()
{
    const TXmlDataSetNFCe &q = G("Q");
    const QString cst = q.CampoXml(QStringLiteral("CST_Q06")) ? q.CampoXml(QStringLiteral("CST_Q06"))->AsString() : QString();
    QString r;
    // Codes 01 and 02 use the base and rate fields, 03 the quantity fields, and 99 both sets. For
    // a code that fits no branch r stays empty, and Envolver then leaves PIS out.
    if (cst == QLatin1String("01") || cst == QLatin1String("02"))
        r = ConvTemplate(QStringLiteral("<PISAliq>@q(CST_Q06)@q(VBC_Q07)@q(PPIS_Q08)@q(VPIS_Q09)</PISAliq>"));
    else if (cst == QLatin1String("03"))
        r = ConvTemplate(QStringLiteral("<PISQtde>@q(CST_Q06)@q(QBCPROD_Q10)@q(VALIQPROD_Q11)@q(VPIS_Q09)</PISQtde>"));
    else if (QStringList{"04", "06", "07", "08", "09"}.contains(cst))
        r = ConvTemplate(QStringLiteral("<PISNT>@q(CST_Q06)</PISNT>"));
    else if (cst == QLatin1String("99"))
        r = ConvTemplate(QStringLiteral("<PISOutr>@q(CST_Q06)@q(VBC_Q07)@q(PPIS_Q08)@q(QBCPROD_Q10)@q(VALIQPROD_Q11)@q(VPIS_Q09)</PISOutr>"));
    return Envolver(QStringLiteral("PIS"), r);
}

QString TzovNFCeCustomDataSet::ConvPartR()
{
    // PISST stands beside PIS and has its own table, so it does not depend on the code in CST_Q06.
    G("R").SetTagXML(QStringLiteral("PISST"));
    return ConvGrupo(G("R"));
}

QString TzovNFCeCustomDataSet::ConvPartS()
{
    const TXmlDataSetNFCe &s = G("S");
    const QString cst = s.CampoXml(QStringLiteral("CST_S06")) ? s.CampoXml(QStringLiteral("CST_S06"))->AsString() : QString();
    QString r;
    // The same choice as for PIS, but the names differ by more than the letter: the tax value is
    // VCOFINS_S11, numbered after the quantity fields, where PIS has VPIS_Q09 before them.
    if (cst == QLatin1String("01") || cst == QLatin1String("02"))
        r = ConvTemplate(QStringLiteral("<COFINSAliq>@s(CST_S06)@s(VBC_S07)@s(PCOFINS_S08)@s(VCOFINS_S11)</COFINSAliq>"));
    else if (cst == QLatin1String("03"))
        r = ConvTemplate(QStringLiteral("<COFINSQtde>@s(CST_S06)@s(QBCPROD_S09)@s(VALIQPROD_S10)@s(VCOFINS_S11)</COFINSQtde>"));
    else if (QStringList{"04", "06", "07", "08", "09"}.contains(cst))
        r = ConvTemplate(QStringLiteral("<COFINSNT>@s(CST_S06)</COFINSNT>"));
    else if (cst == QLatin1String("99"))
        r = ConvTemplate(QStringLiteral("<COFINSOutr>@s(CST_S06)@s(VBC_S07)@s(PCOFINS_S08)@s(QBCPROD_S09)@s(VALIQPROD_S10)@s(VCOFINS_S11)</COFINSOutr>"));
    return Envolver(QStringLiteral("COFINS"), r);
}

QString TzovNFCeCustomDataSet::ConvPartT()
{
    G("T").SetTagXML(QStringLiteral("COFINSST"));
    return ConvGrupo(G("T"));
}

QString TzovNFCeCustomDataSet::ConvPartU()
{
    G("U").SetTagXML(QStringLiteral("ISSQN"));
    return ConvGrupo(G("U"));
}

// ConvPartItens calls this after closing imposto, so the group stands directly in det.
QString TzovNFCeCustomDataSet::ConvPartV() { return ConvGrupo(G("V")); }

QString TzovNFCeCustomDataSet::ConvPartW()
{
    const TXmlDataSetNFCe &w = G("W");
    const auto campos = [&](const QStringList &nomes) {
        QString r;
        for (const QString &n : nomes) {
            // The first table in list order that has the field supplies it, whatever its letter,
            // and a name found in no table adds nothing.
            const TXmlDataSetNFCe *dono = nullptr;
            for (const auto &t : ListDataSets()) {
                if (t->CampoXml(n)) {
                    dono = t.get();
                    break;
                }
            }
            r += dono ? ConvCampoPorNome(*dono, n) : QString();
        }
        return r;
    };
    Q_UNUSED(w);
    // total and ICMSTot are written for every note, while ISSQNtot and retTrib appear only when
    // one of their fields gives text. Full field names are needed because vBC, vPIS and vCOFINS
    // occur in both of the first two groups.
    return ConvTemplate(QStringLiteral("<total><ICMSTot>@w(vBC_W03)@w(vICMS_W04)@w(vBCST_W05)@w(vST_W06)@w(vProd_W07)@w(vFrete_W08)@w(vSeg_W09)"
                                       "@w(vDesc_W10)@w(vII_W11)@w(vIPI_W12)@w(vPIS_W13)@w(vCOFINS_W14)@w(vOutro_W15)@w(vNF_W16)</ICMSTot>"))
        + Envolver(QStringLiteral("ISSQNtot"), campos({QStringLiteral("vServ_W18"), QStringLiteral("vBC_W19"), QStringLiteral("vISS_W20"),
                                                       QStringLiteral("vPIS_W21"), QStringLiteral("vCOFINS_W22")}))
        + Envolver(QStringLiteral("retTrib"), campos({QStringLiteral("vRetPIS_W24"), QStringLiteral("vRetCOFINS_W25"), QStringLiteral("vRetCSLL_W26"),
                                                      QStringLiteral("vBCIRRF_W27"), QStringLiteral("vIRRF_W28"), QStringLiteral("vBCRetPrev_W29"),
                                                      QStringLiteral("vRetPrev_W30")}))
        + QStringLiteral("</total>");
}

QString TzovNFCeCustomDataSet::ConvPartX()
{
    // ConvTranspInicio opens transp and it is closed here, so the two helpers give a complete
    // element only together and in this order.
    return ConvTranspInicio() + ConvTranspVolumes() + QStringLiteral("</transp>");
}

QString TzovNFCeCustomDataSet::ConvTranspInicio()
{
    TXmlDataSetNFCe &reboque = G("REBOQUE");
    reboque.SetTagXML(QStringLiteral("reboque"));
    // The freight field stands alone at the head of transp, and the groups after it drop out when
    // empty. UF_X10 is the carrier's and UF_X20 the vehicle's, though both are written as UF.
    // Trailers come last, one for each record.
    return ConvTemplate(QStringLiteral("<transp>@x(modFrete_X02)"))
        + Envolver(QStringLiteral("transporta"), ConvTemplate(QStringLiteral("@x(CNPJ_X04)@x(CPF_X05)@x(xNome_X06)@x(IE_X07)@x(xEnder_X08)@x(xMun_X09)@x(UF_X10)")))
        + Envolver(QStringLiteral("retTransp"),
                   ConvTemplate(QStringLiteral("@x(vServ_X12)@x(vBCRet_X13)@x(pICMSRet_X14)@x(vICMSRet_X15)@x(CFOP_X16)@x(cMunFG_X17)")))
        + Envolver(QStringLiteral("veicTransp"), ConvTemplate(QStringLiteral("@x(placa_X19)@x(UF_X20)@x(RNTC_X21)")))
        + PorRegistro(reboque, [&] { return ConvGrupo(reboque); });
}

QString TzovNFCeCustomDataSet::ConvTranspVolumes()
{
    TXmlDataSetNFCe &vol = G("VOL");
    // The tag is cleared because vol is wrapped by hand below: the seals have to go inside it,
    // after its own fields.
    vol.SetTagXML(QString());
    TXmlDataSetNFCe &lacre = G("LACRE");
    lacre.SetTagXML(QStringLiteral("lacres"));
    return PorRegistro(vol, [&] {
        const QString g = ConvGrupo(vol);
        // A volume without fields is skipped together with its seals. Otherwise the inner loop
        // adds the seals of the current volume.
        if (g.isEmpty())
            return QString();
        return QStringLiteral("<vol>%1</vol>").arg(g + PorRegistro(lacre, [&] { return ConvGrupo(lacre); }));
    });
}

QString TzovNFCeCustomDataSet::ConvPartY()
{
    const TXmlDataSetNFCe &y = G("Y");
    TXmlDataSetNFCe &dup = G("DUP");
    // fat and the dup elements share cobr, which is written when either has content: an empty Y
    // with two filled DUP records gives cobr with two dup elements and no fat.
    const QString fat = Envolver(QStringLiteral("fat"), ConvCampos(y, {QStringLiteral("nFat_Y03"), QStringLiteral("vOrig_Y04"), QStringLiteral("vDesc_Y05"),
                                                                       QStringLiteral("vLiq_Y06")}));
    const QString dups = PorRegistro(dup, [&] {
        return Envolver(QStringLiteral("dup"), ConvCampos(dup, {QStringLiteral("nDup_Y08"), QStringLiteral("dVenc_Y09"), QStringLiteral("vDup_Y10")}));
    });
    return Envolver(QStringLiteral("cobr"), fat + dups);
}

QString TzovNFCeCustomDataSet::ConvPartZ()
{
    // exporta and compra also take their fields from table Z but are elements of their own after
    // infAdic, so they stay outside its Envolver and can appear without it.
    return Envolver(QStringLiteral("infAdic"), ConvTemplate(QStringLiteral("@z(infAdFisco_Z02)@z(infCpl_Z03)")) + ConvPartObsCont() + ConvPartObsFisco()
                                                   + ConvPartProcRef())
        + ConvExporta() + ConvPartCompra();
}

QString TzovNFCeCustomDataSet::ConvPartObsCont()
{
    TXmlDataSetNFCe &o = G("OBSCONT");
    return PorRegistro(o, [&] {
        // xCampo goes inside the start tag as an attribute and xTexto between the tags. A record
        // with neither is dropped, while one of them is enough for an obsCont.
        const QString c = ConvCampoPorNome(o, QStringLiteral("xCampo_Z05"));
        const QString t = ConvCampoPorNome(o, QStringLiteral("xTexto_Z06"));
        return (c + t).isEmpty() ? QString() : QStringLiteral("<obsCont %1>%2</obsCont>").arg(c, t);
    });
}

QString TzovNFCeCustomDataSet::ConvPartObsFisco()
{
    // Built like obsCont, but from its own table and with the field numbers Z08 and Z09.
    TXmlDataSetNFCe &o = G("OBSFISCO");
    return PorRegistro(o, [&] {
        const QString c = ConvCampoPorNome(o, QStringLiteral("xCampo_Z08"));
        const QString t = ConvCampoPorNome(o, QStringLiteral("xTexto_Z09"));
        return (c + t).isEmpty() ? QString() : QStringLiteral("<obsFisco %1>%2</obsFisco>").arg(c, t);
    });
}

QString TzovNFCeCustomDataSet::ConvPartProcRef()
{
    TXmlDataSetNFCe &p = G("PROCREF");
    p.SetTagXML(QStringLiteral("procRef"));
    return PorRegistro(p, [&] { return ConvGrupo(p); });
}

QString TzovNFCeCustomDataSet::ConvExporta()
{
    // With neither field filled the template gives an empty text, and the element is left out.
    return Envolver(QStringLiteral("exporta"), ConvTemplate(QStringLiteral("@z(UFEmbarq_ZA02)@z(xLocEmbarq_ZA03)")));
}

QString TzovNFCeCustomDataSet::ConvPartCompra()
{
    return Envolver(QStringLiteral("compra"), ConvTemplate(QStringLiteral("@z(xNEmp_ZB02)@z(xPed_ZB03)@z(xCont_ZB04)")));
}

QString TzovNFCeCustomDataSet::ConvPartDetExport()
{
    TXmlDataSetNFCe &d = G("DETEXPORT");
    return PorRegistro(d, [&] {
        // The same shape as DI and adi: the inner groups are closed inside their parent and are
        // not written when the parent has no fields.
        const QString g = ConvGrupo(d);
        return g.isEmpty() ? QString() : QStringLiteral("<detExport>%1</detExport>").arg(g + ConvPartExportInd());
    });
}

QString TzovNFCeCustomDataSet::ConvPartExportInd()
{
    TXmlDataSetNFCe &e = G("EXPORTIND");
    // Envolver puts the element around each record separately, so one without fields leaves no
    // empty exportInd behind.
    return PorRegistro(e, [&] { return Envolver(QStringLiteral("exportInd"), ConvGrupo(e)); });
}

QString TzovNFCeCustomDataSet::ConvPartAutXML()
{
    TXmlDataSetNFCe &a = G("AUTXML");
    // Gives one autXML for each record that has content, not one element around them all.
    return PorRegistro(a, [&] { return Envolver(QStringLiteral("autXML"), ConvGrupo(a)); });
}

} // namespace nfce
