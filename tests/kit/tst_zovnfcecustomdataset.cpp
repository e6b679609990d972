// The base layout's writers and note life cycle over a small dictionary that has every group the
// writers name: fields, templates, tax group choice, volumes and seals, the access key, escaping.
#include <kit/nfce/zovnfcecustomdataset.h>
#include <kit/nfce/zovnfceexception.h>
#include <kit/nfce/zovnfceutils.h>

#include <platform/fiscalxml/zovverudidu.h>
#include <tests/support/testsupport.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

using namespace nfce;

namespace {

// One row of the test dictionary. A row without a third value keeps mestre as an empty string, not
// null, so dicionario() can read *g.mestre directly and take the zero byte as "no master".
struct Grupo {
    const char *nome;
    const char *campos;  // "nome[:a]" separated by blanks; ":a" an attribute field, ":v" empty-tag element
    const char *mestre = "";
};

// Masters stand before their details: H before the item groups, DI before ADI, VOL before LACRE.
// The part of a field name before the underscore is what the writers put out, as xTag_Z99 giving
// the tag xTag shows.
const Grupo kGrupos[] = {
    {"A", "versao_A02:a Id_A03:a"},
    {"B", "cUF_B02 cNF_B03 natOp_B04 mod_B06 serie_B07 nNF_B08 dEmi_B09 cDV_B23 tpAmb_B24"},
    {"C", "CNPJ_C02 CPF_C02a xNome_C03"},
    {"D", "xOrgao_D03"}, {"E", "CPF_E03 xNome_E04 xLgr_E06"}, {"F", "xLgr_F03"}, {"G", "xLgr_G03"},
    {"H", "nItem_H02:a"},
    {"I", "cProd_I02 xProd_I04", "H"}, {"J", "chassi_J03", "H"}, {"K", "nLote_K02", "H"}, {"L", "nSerie_L03", "H"},
    {"M", "xM_M01", "H"}, {"N", "orig_N11 CST_N12", "H"}, {"O", "cEnq_O06 CST_O09 vIPI_O14", "H"}, {"P", "vII_P04", "H"},
    {"Q", "CST_Q06 vBC_Q07 pPIS_Q08 vPIS_Q09", "H"}, {"R", "vPIS_R06", "H"}, {"S", "CST_S06", "H"}, {"T", "vCOFINS_T06", "H"},
    {"U", "vISSQN_U04", "H"}, {"V", "infAdProd_V01", "H"}, {"DI", "nDI_I19", "H"}, {"ADI", "nAdicao_I26", "DI"}, {"L1", "cProdANP_L102", "H"},
    {"W", "vNF_W16 vServ_W18"}, {"X", "modFrete_X02 xNome_X06"}, {"Y", "nFat_Y03"}, {"Z", "infCpl_Z03 xTag_Z99:v xAtr_Z98:x"},
    {"NREF", "refNFe_B13"}, {"DUP", "nDup_Y08"}, {"REBOQUE", "placa_X23"}, {"VOL", "qVol_X27"}, {"LACRE", "nLacre_X34", "VOL"},
    {"PROCREF", "nProc_Z11"}, {"OBSCONT", "xCampo_Z05:a xTexto_Z06"}, {"OBSFISCO", "xCampo_Z08:a xTexto_Z09"}, {"MANAGER", "x_M1"},
};

// Turns kGrupos into the dictionary's XML, one element a group. LACRE, whose master is VOL, gets
// the fields handle, handleVOL and nLacre_X34, and a link from VOL's handle to its own handleVOL;
// that pair ties a seal to its volume.
QByteArray dicionario()
{
    QByteArray x = "<NFCeDataSets>";
    for (const Grupo &g : kGrupos) {
        // handle is written without visible, unlike the fields taken from campos; the
        // invisible-field row of campos_data() depends on that.
        x += QByteArray("<") + g.nome + "><campos><campo nome=\"handle\" tamanho=\"10\"/>";
        if (*g.mestre)
            x += QByteArray("<campo nome=\"handle") + g.mestre + "\"/>";
        for (const QByteArray &c : QByteArray(g.campos).split(' ')) {
            const QList<QByteArray> partes = c.split(':');
            // value(1) gives an empty array for a name without a suffix, where at(1) would be out
            // of range. The suffix decides two attributes below: none is an element, a an
            // attribute, v an element with tagvazia, x an attribute with tagvazia.
            const QByteArray tipo = partes.value(1);
            x += "<campo nome=\"" + partes.at(0) + "\" tamanho=\"60\" visible=\"s\"";
            if (tipo != "a" && tipo != "x")
                x += " tpnode=\"elemento\"";
            if (tipo == "v" || tipo == "x")
                x += " tagvazia=\"s\"";
            x += "/>";
        }
        x += "</campos>";
        // A group without a master still gets an empty link, so each group element has the same
        // two children, campos and link.
        x += *g.mestre ? QByteArray("<link mastersource=\"") + g.mestre + "\" masterfield=\"handle\" keyfield=\"handle" + g.mestre + "\"/>"
                       : QByteArray("<link/>");
        x += QByteArray("</") + g.nome + ">";
    }
    return x + "</NFCeDataSets>";
}

} // namespace

class TstZovNFCeCustomDataSet : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir{TestSupport::tempRoot() + QStringLiteral("/nfcelayout-XXXXXX")};
    // Replaced by init() before each test function and data row, so a note left open by one test
    // is gone in the next.
    std::unique_ptr<TzovNFCeCustomDataSet> m_n;

    void set(const char *campo, const QString &valor) { m_n->Campo(QLatin1String(campo)).SetAsString(valor); }
    // A note with its issuer, one item and the payment totals.
    void notaMinima()
    {
        // The note is left open: this helper neither saves it nor adds an item. cicloDaNota()
        // opens its own item and chaveComCpf() needs none. cDV_B23 and Id_A03 stay unset because
        // MontarIdNFe() fills them.
        m_n->Incluir();
        set("versao_A02", QStringLiteral("4.00"));
        set("cUF_B02", QStringLiteral("35"));
        set("cNF_B03", QStringLiteral("1234567"));
        set("natOp_B04", QStringLiteral("VENDA"));
        set("mod_B06", QStringLiteral("65"));
        set("serie_B07", QStringLiteral("1"));
        set("nNF_B08", QStringLiteral("10"));
        set("dEmi_B09", QStringLiteral("2026-12-14"));
        set("tpAmb_B24", QStringLiteral("2"));
        set("CNPJ_C02", QStringLiteral("12345678000195"));
        set("xNome_C03", QStringLiteral("Loja & Cia <b>"));
        set("vNF_W16", QStringLiteral("10.00"));
        set("modFrete_X02", QStringLiteral("9"));
    }

private slots:
    void init()
    {
        const QString caminho = m_dir.filePath(QStringLiteral("NFCeDataSets.xml"));
        QFile f(caminho);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(dicionario());
        // Closing flushes the buffered bytes to disk before the same path is handed to
        // SetXMLDicionario(), which could otherwise meet a cut file.
        f.close();
        m_n = std::make_unique<TzovNFCeCustomDataSet>();
        m_n->SetDiretorioLogErro(m_dir.filePath(QStringLiteral("logerro")));
        m_n->SetXMLDicionario(caminho);
    }

    void campos_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("esperado");
        // The word Null and an empty text are told apart: the same field gives nothing for the
        // first and an empty element for the second.
        QTest::newRow("Null some mesmo com tagvazia") << "xTag_Z99" << "Null" << "";
        QTest::newRow("vazio com tagvazia, elemento") << "xTag_Z99" << "" << "<xTag></xTag>";
        QTest::newRow("vazio com tagvazia, atributo") << "xAtr_Z98" << "" << "xAtr=\"\"";
        QTest::newRow("vazio sem tagvazia") << "infCpl_Z03" << "" << "";
        QTest::newRow("& e < escapados") << "infCpl_Z03" << "Loja & Cia <b>" << "<infCpl>Loja &amp; Cia &lt;b&gt;</infCpl>";
        QTest::newRow("entidade do XML mantida") << "infCpl_Z03" << "A &amp; B &lt;1&gt;" << "<infCpl>A &amp; B &lt;1&gt;</infCpl>";
        // Anything else that looks like a reference is typed text: it must read back as typed.
        QTest::newRow("referência numérica digitada") << "infCpl_Z03" << "A &#233;" << "<infCpl>A &amp;#233;</infCpl>";
        QTest::newRow("nome digitado") << "infCpl_Z03" << "Camisa R&D; &nbsp; <azul>"
                                       << "<infCpl>Camisa R&amp;D; &amp;nbsp; &lt;azul&gt;</infCpl>";
        QTest::newRow("campo invisível nunca escrito") << "handle" << "5" << "";
        QTest::newRow("aspas no atributo") << "xAtr_Z98" << "a\"b" << "xAtr=\"a&quot;b\"";
    }
    void campos()
    {
        QFETCH(QString, campo);
        QFETCH(QString, valor);
        QFETCH(QString, esperado);
        m_n->Incluir();
        m_n->Campo(campo).SetAsString(valor);
        // The second look-up must reach the same field that was just set, so that its address
        // leads ConvCampo() to the value.
        QCOMPARE(m_n->ConvCampo(&m_n->Campo(campo)), esperado);
    }

    void modelosEGrupos()
    {
        m_n->Incluir();
        m_n->IncluirItem();
        set("nItem_H02", QStringLiteral("1"));
        // In a template, @h(nItem_H02) names group H and one of its fields, and the mark is
        // replaced by what that field writes: an attribute here, since nItem_H02 has the suffix a.
        // The text around it stays.
        QCOMPARE(m_n->ConvTemplate(QStringLiteral("<det @h(nItem_H02)>")), QStringLiteral("<det nItem=\"1\">"));
        // A field the group lacks leaves nothing in its place, while a group the dictionary lacks
        // raises an error, as the small dictionary below shows.
        QCOMPARE(m_n->ConvTemplate(QStringLiteral("x@c(Nada_C99)y")), QStringLiteral("xy"));
        // Blank groups differ: E still writes its frame, dest with enderDest inside, while Y gives
        // an empty string.
        QCOMPARE(m_n->ConvPartE(), QStringLiteral("<dest><enderDest></enderDest></dest>"));
        QCOMPARE(m_n->ConvPartY(), QString());
        set("xOrgao_D03", QStringLiteral("SEFAZ"));
        QCOMPARE(m_n->ConvPartD(), QStringLiteral("<avulsa><xOrgao>SEFAZ</xOrgao></avulsa>"));

        TzovXMLDataSetNFCe pequeno;
        const QString caminho = m_dir.filePath(QStringLiteral("pequeno.xml"));
        QFile f(caminho);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Only group B exists here, so the template's @q finds no group Q. The root, field list
        // and link have other names (d, c, l) than in dicionario(), and loading is still expected
        // to work.
        f.write("<d><B><c><campo nome=\"handle\"/></c><l/></B></d>");
        f.close();
        pequeno.SetXMLDicionario(caminho);
        try {
            pequeno.ConvTemplate(QStringLiteral("@q(vBC_Q07)"));
            QFAIL("missing group accepted");
        } catch (const EzovDataSetException &e) {
            QCOMPARE(e.message(), QStringLiteral("Parte Q não encontrada."));
        }
    }

    void gruposDeImposto()
    {
        m_n->Incluir();
        // The code chooses the element: 41 and 101 both land in ICMS40, each keeping its own code
        // in the CST tag.
        const QList<QPair<QString, QString>> casos{{"41", "<ICMS><ICMS40><orig>0</orig><CST>41</CST></ICMS40></ICMS>"},
                                                   {"101", "<ICMS><ICMS40><orig>0</orig><CST>101</CST></ICMS40></ICMS>"}};
        for (const auto &[cst, esperado] : casos) {
            m_n->IncluirItem();
            set("orig_N11", QStringLiteral("0"));
            set("CST_N12", cst);
            QCOMPARE(m_n->ConvPartN(), esperado);
            // The item must be saved before the next turn of the loop, because IncluirItem()
            // throws "Item não salvo" while one is open.
            m_n->SalvarItem();
        }
        const QList<QPair<QString, QString>> ipi{{"49", "<IPI><cEnq>999</cEnq><IPITrib><CST>49</CST></IPITrib></IPI>"},
                                                 {"53", "<IPI><cEnq>999</cEnq><IPINT><CST>53</CST></IPINT></IPI>"},
                                                 {"", ""}};
        // One open item serves the IPI and PIS checks, its fields overwritten each time. 49 goes
        // to IPITrib and 53 to IPINT; an empty CST writes nothing, although cEnq_O06 still holds
        // 999.
        m_n->IncluirItem();
        for (const auto &[cst, esperado] : ipi) {
            set("cEnq_O06", QStringLiteral("999"));
            set("CST_O09", cst);
            QCOMPARE(m_n->ConvPartO(), esperado);
        }
        set("CST_Q06", QStringLiteral("07"));
        QCOMPARE(m_n->ConvPartQ(), QStringLiteral("<PIS><PISNT><CST>07</CST></PISNT></PIS>"));
        set("CST_Q06", QStringLiteral("55"));
        // 07 chose PISNT above; for 55 the expected result is an empty string, not a PIS element
        // with nothing inside.
        QCOMPARE(m_n->ConvPartQ(), QString());
    }

    void volumesELacres()
    {
        // The first volume and its seal are set below without IncluirPart(), so Incluir() has to
        // open a record for both.
        m_n->Incluir();
        set("qVol_X27", QStringLiteral("1"));
        set("nLacre_X34", QStringLiteral("A1"));
        // Seal A2 is added while the first volume is current and is linked to that one. Added
        // after volume 2 was opened, it would belong to volume 2.
        m_n->IncluirPart(QStringLiteral("LACRE"));
        set("nLacre_X34", QStringLiteral("A2"));
        m_n->SalvarPart(QStringLiteral("LACRE"));
        m_n->IncluirPart(QStringLiteral("VOL"));
        set("qVol_X27", QStringLiteral("2"));
        m_n->SalvarPart(QStringLiteral("VOL"));
        set("modFrete_X02", QStringLiteral("9"));
        // Volume 1 repeats the lacres element for its two seals; volume 2 has none and writes no
        // empty element.
        QCOMPARE(m_n->ConvPartX(), QStringLiteral("<transp><modFrete>9</modFrete><vol><qVol>1</qVol><lacres><nLacre>A1</nLacre></lacres>"
                                                  "<lacres><nLacre>A2</nLacre></lacres></vol><vol><qVol>2</qVol></vol></transp>"));
    }

    void chaveComCpf()
    {
        notaMinima();
        set("CNPJ_C02", QString());
        set("CPF_C02a", QStringLiteral("11144477735"));
        m_n->MontarIdNFe();
        const QString id = m_n->Campo(QStringLiteral("Id_A03")).AsString();
        // 47 is the prefix NFe plus the 44 digits of the key.
        QCOMPARE(id.size(), 47);
        // After the prefix come two digits of state and four of year and month, hence 3 + 6; the
        // next 14 are the issuer's. A CPF has 11 digits and gets three zeros in front.
        QCOMPARE(id.mid(3 + 6, 14), QStringLiteral("00011144477735"));
        // MontarIdNFe() also writes back into the note: the key's last digit goes to cDV_B23, and
        // cNF_B03, typed as 1234567, comes back with nine digits.
        QCOMPARE(m_n->Campo(QStringLiteral("cDV_B23")).AsString(), id.right(1));
        QCOMPARE(m_n->Campo(QStringLiteral("cNF_B03")).AsString(), QStringLiteral("001234567"));
        QVERIFY(ValidarDigitoChaveNFCe(id.mid(3)));
    }

    void cicloDaNota()
    {
        notaMinima();
        m_n->IncluirItem();
        try {
            // The refusal leaves the first item open and usable: the fields set below go into it,
            // and SalvarItem() then closes it.
            m_n->IncluirItem();
            QFAIL("second item opened");
        } catch (const EzovNFCeDataSetsException &e) {
            QCOMPARE(e.message(), QStringLiteral("Item não salvo"));
        }
        set("nItem_H02", QStringLiteral("1"));
        set("cProd_I02", QStringLiteral("CAMISA"));
        set("CST_N12", QStringLiteral("00"));
        m_n->SalvarItem();
        m_n->Salvar();
        // Saving closes the note, so the state falls back to dsBrowse, and its XML is added to
        // LoteNFCe().
        QCOMPARE(m_n->State(), dsBrowse);
        QCOMPARE(m_n->LoteNFCe().size(), 1);
        const QString xml = m_n->LoteNFCe().first();
        QVERIFY2(TzovVerUdidu::IsValidXml(xml), qPrintable(xml));
        QVERIFY(xml.startsWith(QStringLiteral("<infNFe Id=\"NFe35")));
        QVERIFY(xml.contains(QStringLiteral("<xNome>Loja &amp; Cia &lt;b&gt;</xNome>")));
        // orig_N11 was left unset and ICMS00 comes out without it: a field with no value is
        // dropped unless it has tagvazia.
        QVERIFY(xml.contains(QStringLiteral("<det nItem=\"1\"><prod><cProd>CAMISA</cProd></prod><imposto><ICMS><ICMS00><CST>00</CST></ICMS00></ICMS>")));
        QCOMPARE(TzovVerUdidu().XPathSelectNodes(xml, QStringLiteral("//xNome"), {}, true), QStringList{QStringLiteral("Loja & Cia <b>")});

        // A note without its identification fails in the key, written before ide: the failure
        // reaches the caller, the lot keeps one note.
        m_n->Incluir();
        // Cancelling the record of group B takes away the identification that Incluir() opened, so
        // Salvar() meets a note with no issue date.
        m_n->FindDataSet(QStringLiteral("B")).Cancel();
        try {
            m_n->Salvar();
            QFAIL("saved without identification");
        } catch (const EzovNFCeCheckParamsException &e) {
            QCOMPARE(e.message(), QStringLiteral(" Data de Emissão no Formato inválido. Utilizar YYYY-MM-DD"));
        }
        try {
            // Asked for directly, the writer of group B names the missing part; inside Salvar()
            // the key's date check fails sooner, which is why the two messages differ.
            m_n->ConvPartB();
            QFAIL("ide without identification");
        } catch (const EzovNFCeDataSetsException &e) {
            QCOMPARE(e.message(), QStringLiteral("Parte B - Identificação da Nota Fiscal eletrônica não foi preenchida."));
        }
        QCOMPARE(m_n->LoteNFCe().size(), 1);
        // The failed note is still open, neither saved nor dropped.
        QCOMPARE(m_n->State(), dsInsert);
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included at
// the end, after the class.
PDV_TEST_GUILESS_MAIN(TstZovNFCeCustomDataSet)
#include "tst_zovnfcecustomdataset.moc"
