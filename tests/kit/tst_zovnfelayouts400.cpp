// The NF-e notes of layouts 3.10 and 4.00 written from the project's dictionary: the access key by
// meaning and the head groups, the order of the note's groups per package, the receiver, pickup and
// reference rules, free texts escaped, the dictionary itself (names, escaping, every package loads
// it) and its installation into the data folder.
#include <core/inifile.h>
#include <kit/nfe/zovnfedatasets.h>
#include <kit/nfe/zovnfeexception.h>
#include <kit/nfe/zovnfeutils.h>
#include <platform/fiscalxml/zovverudidu.h>

#include <tests/support/testsupport.h>

#include <tests/support/testmain.h>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <functional>
#include <memory>

namespace nfe {

namespace {

using L4Campos = QList<QPair<QString, QString>>;
// Further records of repeated groups: the group and the fields of each record.
using L4Partes = QList<QPair<QString, L4Campos>>;

// The note of the cases: SP, 2024-05-02, issuer 11222333000181, model 55, series 1, number 123,
// normal emission, code 123.
L4Campos l4Nota(const L4Campos &extra = {})
{
    L4Campos c{{"versao_A02", "4.00"},     {"cUF_B02", "35"},
               {"cNF_B03", "123"},         {"natOp_B04", "VENDA"},
               {"mod_B06", "55"},          {"serie_B07", "1"},
               {"nNF_B08", "123"},         {"dhEmi_B09", "2024-05-02T10:00:00-03:00"},
               {"tpNF_B11", "1"},          {"idDest_B11a", "1"},
               {"cMunFG_B12", "3550308"},  {"tpImp_B21", "1"},
               {"tpEmis_B22", "1"},        {"tpAmb_B24", "2"},
               {"finNFe_B25", "1"},        {"indFinal_B25a", "1"},
               {"indPres_B25b", "1"},      {"procEmi_B26", "0"},
               {"verProc_B27", "PDV 1.0"}, {"CNPJ_C02", "11222333000181"},
               {"xNome_C03", "LOJA"},      {"CRT_C21", "3"},
               {"modFrete_X02", "9"}};
    return c + extra;
}

L4Campos l4Item(const L4Campos &extra = {})
{
    return L4Campos{{"nItem_H02", "1"}, {"cProd_I02", "CAMISA"}} + extra;
}

QString l4Falha(const std::function<void()> &f)
{
    try {
        f();
    } catch (const PdvError &e) {
        return e.message();
    }
    return {};
}

// The text between the first "<tag" and its closing tag, both included; empty when absent.
QString l4Elemento(const QString &xml, const QString &tag)
{
    const qsizetype ini = xml.indexOf(QLatin1Char('<') + tag + QLatin1Char('>'));
    const qsizetype fim = xml.indexOf(QStringLiteral("</") + tag + QLatin1Char('>'), ini);
    return ini < 0 || fim < 0 ? QString() : xml.mid(ini, fim + tag.size() + 3 - ini);
}

} // namespace

class TstZovNFeLayouts400 : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir{TestSupport::tempRoot() + QStringLiteral("/nfelayouts400-XXXXXX")};
    QString m_dicionario;

    QString p(const QString &nome) const { return m_dir.path() + QLatin1Char('/') + nome; }

    std::unique_ptr<TzovNFeDataSets> conjunto(TVersaoEsquema pacote, const QString &dicionario = {})
    {
        auto ds = std::make_unique<TzovNFeDataSets>();
        ds->SetDiretorioLogErro(p(QStringLiteral("erros/")));
        ds->SetVersaoEsquema(pacote);
        ds->SetXMLDicionario(dicionario.isEmpty() ? m_dicionario : dicionario);
        return ds;
    }
    static void preenche(TzovNFeDataSets &ds, const L4Campos &campos)
    {
        for (const auto &[nome, valor] : campos)
            ds.Campo(nome).SetAsString(valor);
    }
    // The note entered as the fiscal-note screen does; the infNFe text saved.
    QString nota(TVersaoEsquema pacote, const L4Campos &campos, const QList<L4Campos> &itens = {l4Item()},
                 const L4Partes &partes = {}, const QString &dicionario = {})
    {
        auto ds = conjunto(pacote, dicionario);
        ds->Incluir();
        preenche(*ds, campos);
        for (const auto &[grupo, valores] : partes) {
            ds->IncluirPart(grupo);
            preenche(*ds, valores);
            ds->SalvarPart(grupo);
        }
        for (const L4Campos &i : itens) {
            ds->IncluirItem();
            preenche(*ds, i);
        }
        ds->Salvar();
        const QString xml = ds->LoteNFe().constFirst();
        if (!TzovVerUdidu::IsValidXml(xml)) {
            qWarning("%s", qPrintable(xml));
            return QStringLiteral("<não é XML>");
        }
        return xml;
    }

private slots:
    void initTestCase()
    {
        m_dicionario = p(QStringLiteral("data/Templates/vm60/Conversor/NFeDataSets.xml"));
        QDir().mkpath(QFileInfo(m_dicionario).absolutePath());
        QVERIFY(QFile::copy(TestSupport::buildPath("PDV_NFE_DICIONARIO"), m_dicionario));
    }

    // ---- the key and the head ------------------------------------------------------------------

    void chaveDaNota()
    {
        auto ds = conjunto(pl_009q);
        ds->Incluir();
        preenche(*ds, l4Nota());
        ds->IncluirItem();
        preenche(*ds, l4Item());
        ds->Salvar();
        const QString xml = ds->LoteNFe().constFirst();
        QVERIFY2(xml.startsWith(QStringLiteral(
                     "<infNFe Id=\"NFe35240511222333000181550010000001231000001232\" versao=\"4.00\"><ide>")),
                 qPrintable(xml));
        QVERIFY(xml.contains(QStringLiteral("<cNF>00000123</cNF>")));
        QVERIFY(xml.contains(QStringLiteral("<cDV>2</cDV>")));
        // The key is built again from the same fields: the same text.
        ds->Salvar();
        QCOMPARE(ds->LoteNFe().size(), 2);
        QCOMPARE(ds->LoteNFe().at(1), xml);
    }

    void documentoDaChave_data()
    {
        QTest::addColumn<int>("pacote");
        QTest::addColumn<L4Campos>("emitente");
        QTest::addColumn<QString>("documento");
        QTest::newRow("4.00 só com CPF") << int(pl_009) << L4Campos{{"CNPJ_C02", ""}, {"CPF_C02a", "11144477735"}}
                                         << "00011144477735";
        QTest::newRow("4.00 avulsa vence")
            << int(pl_009q) << L4Campos{{"CNPJ_D02", "99888777000166"}} << "99888777000166";
        QTest::newRow("3.10 sempre o CNPJ")
            << int(pl_008a) << L4Campos{{"CPF_C02a", "11144477735"}} << "11222333000181";
    }
    void documentoDaChave()
    {
        QFETCH(int, pacote);
        QFETCH(L4Campos, emitente);
        QFETCH(QString, documento);
        const QString chave = GetChaveIdInfNFe(nota(TVersaoEsquema(pacote), l4Nota(emitente)));
        QCOMPARE(chave.mid(6, 14), documento);
        QVERIFY(ValidarDigitoChaveNFe(chave));
    }

    void chaveRecusada()
    {
        auto ds = conjunto(pl_009q);
        ds->Incluir();
        preenche(*ds, l4Nota({{"nNF_B08", "12A"}}));
        const QString falha = l4Falha([&] { ds->Salvar(); });
        QVERIFY2(falha.startsWith(QStringLiteral("Falha ao montar chave da NFe - Motivo: ")), qPrintable(falha));
        QVERIFY(falha.size() > QStringLiteral("Falha ao montar chave da NFe - Motivo: ").size());
        QCOMPARE(ds->A().State(), dsEdit);
        QVERIFY(ds->LoteNFe().isEmpty());
    }

    void semIdentificacao()
    {
        auto ds = conjunto(pl_009q);
        ds->Incluir();
        ds->B().Cancel();
        QCOMPARE(l4Falha([&] { ds->Salvar(); }),
                 QStringLiteral("Parte B - Identificaçãcão da Nota Fiscal eletrônica não foi preenchida."));
        QVERIFY(ds->LoteNFe().isEmpty());
    }

    // ---- the note's groups in order -----------------------------------------------------------------

    void ordemDosGrupos_data()
    {
        QTest::addColumn<int>("pacote");
        QTest::addColumn<L4Campos>("novos");
        QTest::addColumn<QStringList>("ordem");
        QTest::addColumn<QStringList>("ausentes");
        const QStringList inicio{"ide",    "emit", "avulsa", "dest",   "retirada", "entrega",
                                 "autXML", "det ", "total",  "transp", "cobr"};
        // The groups of the newer layouts, filled where the package starts them.
        const L4Campos de400{{"tPag_YA02", "01"},
                             {"vPag_YA03", "10.00"},
                             {"CNPJ_YB02", "11222333000181"},
                             {"CNPJ_ZD02", "11222333000181"}};
        const L4Campos agro{{"tpGuia_ZF05", "1"}};
        QTest::newRow("4.00 pl_009q") << int(pl_009q) << de400 + agro
                                      << inicio + QStringList{"pag",    "infIntermed", "infAdic",    "exporta",
                                                              "compra", "cana",        "infRespTec", "agropecuario"}
                                      << QStringList{"indPag>"};
        QTest::newRow("4.00 pl_009o sem agropecuário")
            << int(pl_009o) << de400
            << inicio + QStringList{"pag", "infIntermed", "infAdic", "exporta", "compra", "cana", "infRespTec"}
            << QStringList{"agropecuario"};
        QTest::newRow("3.10 pl_008a") << int(pl_008a) << L4Campos{}
                                      << inicio + QStringList{"infAdic", "exporta", "compra", "cana"}
                                      << QStringList{"<pag>", "infIntermed", "infRespTec", "agropecuario"};
    }
    void ordemDosGrupos()
    {
        QFETCH(int, pacote);
        QFETCH(L4Campos, novos);
        QFETCH(QStringList, ordem);
        QFETCH(QStringList, ausentes);
        const L4Campos todos{{"indPag_B05", "0"},
                             {"xOrgao_D03", "POSTO FISCAL"},
                             {"CPF_E03", "11144477735"},
                             {"CNPJ_F02", "11222333000181"},
                             {"CNPJ_G02", "11222333000181"},
                             {"CPF_GA03", "11144477735"},
                             {"vNF_W16", "10.00"},
                             {"nFat_Y03", "1"},
                             {"infCpl_Z03", "OBRIGADO"},
                             {"UFSaidaPais_ZA02", "SP"},
                             {"xPed_ZB03", "P1"},
                             {"safra_ZC02", "2024"}};
        const QString xml = nota(TVersaoEsquema(pacote), l4Nota(todos + novos));
        qsizetype antes = -1;
        for (const QString &grupo : ordem) {
            const qsizetype at = xml.indexOf(QLatin1Char('<') + grupo + (grupo.endsWith(QLatin1Char(' ')) ? "" : ">"));
            QVERIFY2(at > antes, qPrintable(grupo + QStringLiteral(" fora de ordem em ") + xml));
            antes = at;
        }
        for (const QString &a : ausentes)
            QVERIFY2(!xml.contains(a), qPrintable(a));
        QVERIFY(xml.endsWith(QStringLiteral("</infNFe>")));
    }

    void notaSemItens()
    {
        const QString xml = nota(pl_009q, l4Nota(), {});
        QVERIFY(!xml.contains(QStringLiteral("<det ")));
        QVERIFY(xml.contains(QStringLiteral("</dest><total><ICMSTot>")));
        QVERIFY(xml.endsWith(QStringLiteral("</pag></infNFe>")));
    }

    // ---- receiver, pickup, references and fields -----------------------------------------------

    void cabecalho_data()
    {
        QTest::addColumn<int>("pacote");
        QTest::addColumn<L4Campos>("campos");
        QTest::addColumn<L4Partes>("partes");
        QTest::addColumn<QStringList>("contem");
        QTest::addColumn<QStringList>("naoContem");
        QTest::newRow("estrangeiro só com nome e UF EX")
            << int(pl_009q) << L4Campos{{"xNome_E04", "JOHN"}, {"UF_E12", "EX"}} << L4Partes{}
            << QStringList{"<dest><idEstrangeiro/><xNome>JOHN</xNome><enderDest><UF>EX</UF></enderDest></dest>"}
            << QStringList{};
        QTest::newRow("com CPF nunca") << int(pl_009q) << L4Campos{{"CPF_E03", "11144477735"}, {"UF_E12", "EX"}}
                                       << L4Partes{} << QStringList{"<dest><CPF>11144477735</CPF><enderDest>"}
                                       << QStringList{"idEstrangeiro"};
        QTest::newRow("destino exterior sem documento")
            << int(pl_009q) << L4Campos{{"idDest_B11a", "3"}, {"xNome_E04", "JOHN"}} << L4Partes{}
            << QStringList{"<dest><idEstrangeiro/><xNome>"} << QStringList{};
        QTest::newRow("sem destinatário") << int(pl_009q) << L4Campos{} << L4Partes{}
                                          << QStringList{"<dest><enderDest></enderDest></dest>"} << QStringList{};
        QTest::newRow("retirada sem documento")
            << int(pl_009q) << L4Campos{{"xLgr_F03", "RUA A"}, {"xNome_F02b", "DEPOSITO"}} << L4Partes{}
            << QStringList{"<retirada><CNPJ/><xNome>DEPOSITO</xNome><xLgr>RUA A</xLgr></retirada>"}
            << QStringList{"<entrega"};
        QTest::newRow("entrega 3.10 sem nome")
            << int(pl_008i2) << L4Campos{{"CPF_G02a", "11144477735"}, {"xNome_G02b", "X"}, {"xLgr_G03", "RUA B"}}
            << L4Partes{} << QStringList{"<entrega><CPF>11144477735</CPF><xLgr>RUA B</xLgr></entrega>"}
            << QStringList{"<CNPJ/>"};
        QTest::newRow("texto null não escreve")
            << int(pl_009q) << L4Campos{{"xFant_C04", "null"}} << L4Partes{} << QStringList{} << QStringList{"xFant"};
        QTest::newRow("texto livre escapado")
            << int(pl_009q) << L4Campos{{"xNome_E04", "A & B <C>"}, {"infCpl_Z03", "PAGO & \"QUITADO\""}} << L4Partes{}
            << QStringList{"<xNome>A &amp; B &lt;C&gt;</xNome>", "<infCpl>PAGO &amp; &quot;QUITADO&quot;</infCpl>"}
            << QStringList{};
        QTest::newRow("referência por chave vence a da nota")
            << int(pl_009q) << L4Campos{{"xJust_B29", "SEM REDE NA LOJA"}}
            << L4Partes{{"NREF", {{"refNFe_BA02", "35240511222333000181550010000000011000000011"}, {"cUF_BA04", "35"}}}}
            << QStringList{"<xJust>SEM REDE NA LOJA</xJust><NFref><refNFe>35240511222333000181550010000000011000000011"
                           "</refNFe></NFref></ide>"}
            << QStringList{"refNF>"};
        QTest::newRow("referência vazia fica fora")
            << int(pl_009q) << L4Campos{} << L4Partes{{"NREF", {}}} << QStringList{} << QStringList{"NFref"};
        QTest::newRow("referência assinada de pl_009j")
            << int(pl_009j) << L4Campos{} << L4Partes{{"NREF", {{"refNFe_BA02", "1"}, {"refNFeSig_BA02a", "2"}}}}
            << QStringList{"<NFref><refNFeSig>2</refNFeSig></NFref>"} << QStringList{"<refNFe>"};
        QTest::newRow("referência assinada antes de pl_009j")
            << int(pl_009i) << L4Campos{} << L4Partes{{"NREF", {{"refNFe_BA02", "1"}, {"refNFeSig_BA02a", "2"}}}}
            << QStringList{"<NFref><refNFe>1</refNFe></NFref>"} << QStringList{"refNFeSig"};
        QTest::newRow("cupom referenciado")
            << int(pl_008a) << L4Campos{} << L4Partes{{"NREF", {{"mod_BA21", "2D"}, {"nCOO_BA23", "000010"}}}}
            << QStringList{"<NFref><refECF><mod>2D</mod><nCOO>000010</nCOO></refECF></NFref>"} << QStringList{};
        QTest::newRow("ide 3.10 com indPag")
            << int(pl_008a) << L4Campos{{"indPag_B05", "0"}, {"indIntermed_B25c", "0"}} << L4Partes{}
            << QStringList{"<natOp>VENDA</natOp><indPag>0</indPag><mod>55</mod>"} << QStringList{"indIntermed"};
        QTest::newRow("ide 4.00 com indIntermed")
            << int(pl_009) << L4Campos{{"indPag_B05", "0"}, {"indIntermed_B25c", "0"}} << L4Partes{}
            << QStringList{"<indPres>1</indPres><indIntermed>0</indIntermed><procEmi>"} << QStringList{"<indPag>"};
    }
    void cabecalho()
    {
        QFETCH(int, pacote);
        QFETCH(L4Campos, campos);
        QFETCH(L4Partes, partes);
        QFETCH(QStringList, contem);
        QFETCH(QStringList, naoContem);
        const QString xml = nota(TVersaoEsquema(pacote), l4Nota(campos), {l4Item()}, partes);
        for (const QString &c : contem)
            QVERIFY2(xml.contains(c), qPrintable(c + QStringLiteral("\n") + xml));
        for (const QString &c : naoContem)
            QVERIFY2(!xml.contains(c), qPrintable(c + QStringLiteral("\n") + xml));
    }

    void tagVaziaENull()
    {
        // A dictionary whose trade name is written even empty.
        QString texto = QString::fromUtf8(TzovVerUdidu::LoadFromFileUTF8(m_dicionario).toUtf8());
        texto.replace(QStringLiteral("nome=\"xFant_C04\""), QStringLiteral("nome=\"xFant_C04\" tagvazia=\"s\""));
        const QString dic = p(QStringLiteral("vazia/NFeDataSets.xml"));
        QDir().mkpath(QFileInfo(dic).absolutePath());
        QFile f(dic);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(texto.toUtf8());
        f.close();
        QVERIFY(nota(pl_009q, l4Nota(), {l4Item()}, {}, dic).contains(QStringLiteral("<xFant></xFant>")));
        QVERIFY(!nota(pl_009q, l4Nota({{"xFant_C04", "NULL"}}), {l4Item()}, {}, dic).contains(QStringLiteral("xFant")));
    }

    void itemSemImpostos()
    {
        const QString xml = nota(pl_009q, l4Nota());
        QVERIFY2(xml.contains(QStringLiteral("</prod><imposto></imposto></det>")), qPrintable(xml));
    }

    // ---- the dictionary --------------------------------------------------------------------------------

    void dicionarioEmTodosOsPacotes()
    {
        // Every field of every group filled: each name any writer of any package asks for is in
        // the dictionary, and what they write parses.
        for (int pacote = pl_008a; pacote <= pl_009q; ++pacote) {
            auto ds = conjunto(TVersaoEsquema(pacote));
            ds->Incluir();
            ds->IncluirItem();
            QStringList preenchidos;
            for (const auto &t : ds->ListDataSets()) {
                const bool aberto = t->State() == dsInsert || t->State() == dsEdit;
                const bool novo = !aberto && t->IsEmpty();
                if (novo)
                    ds->IncluirPart(t->Name());
                else if (!aberto)
                    t->Edit();
                for (const auto &c : t->CamposXml()) {
                    if (c->Field().Visible()) {
                        c->SetAsString(QStringLiteral("1"));
                        preenchidos << c->Field().FieldName();
                    }
                }
                if (novo)
                    ds->SalvarPart(t->Name());
            }
            // Head, item and closing groups all took part.
            for (const char *n : {"natOp_B04", "xProd_I04", "vICMS_N17", "vNF_W16", "infCpl_Z03"})
                QVERIFY2(preenchidos.contains(QLatin1String(n)), n);
            // The head again, as the key needs it; a part saved above is opened once more.
            for (const auto &t : ds->ListDataSets()) {
                if (!t->IsEmpty() && t->State() != dsInsert && t->State() != dsEdit)
                    t->Edit();
            }
            preenche(*ds, l4Nota({{"CNPJ_D02", "99888777000166"}, {"CPF_C02a", "11144477735"}}));
            const QString falha = l4Falha([&] { ds->Salvar(); });
            QVERIFY2(falha.isEmpty(),
                     qPrintable(VersaoEsquemaToStr(TVersaoEsquema(pacote)) + QStringLiteral(": ") + falha));
            QVERIFY(TzovVerUdidu::IsValidXml(ds->LoteNFe().constFirst()));
        }
    }

    void dicionarioNomesEEscape()
    {
        const QString xsd = TzovVerUdidu::LoadFromFileUTF8(
            QDir(TestSupport::buildPath("PDV_XSD_DIR")).filePath(QStringLiteral("leiauteNFe_v4.00.xsd")));
        QVERIFY(!xsd.isEmpty());
        const QString dic = TzovVerUdidu::LoadFromFileUTF8(m_dicionario);
        // The free texts of the layout: what a person types.
        static const QStringList livres{
            "natOp",       "xJust",          "xNome",   "xFant",       "xLgr",    "nro",    "xCpl",      "xBairro",
            "xMun",        "xPais",          "email",   "xOrgao",      "xAgente", "xProd",  "infAdProd", "xTexto",
            "xCampo",      "infAdFisco",     "infCpl",  "xContato",    "xPag",    "xEnder", "esp",       "marca",
            "xLocExporta", "xLocDespacho",   "xNEmp",   "xPed",        "xCont",   "xDed",   "descr",     "xCor",
            "xLocDesemb",  "xMotivoIsencao", "descANP", "idCadIntTran"};
        static const QRegularExpression campo(QStringLiteral("<campo nome=\"([A-Za-z0-9]+)_[A-Za-z0-9]+\"([^>]*)/>"));
        // Names of layout 3.10 the newer package dropped.
        static const QStringList so310{"pMixGN", "clEnq"};
        QStringList vistos;
        for (auto it = campo.globalMatch(dic); it.hasNext();) {
            const auto m = it.next();
            const QString tag = m.captured(1);
            if (tag == QLatin1String("handle"))
                continue;
            vistos << tag;
            if (!so310.contains(tag))
                QVERIFY2(xsd.contains(QStringLiteral("name=\"%1\"").arg(tag)), qPrintable(tag));
            const bool escapa = m.captured(2).contains(QLatin1String("escape=\"s\""));
            if (livres.contains(tag))
                QVERIFY2(escapa, qPrintable(m.captured(0)));
            // Codes and amounts stay as the caller stored them.
            if (tag.startsWith(QLatin1Char('v')) && tag.size() > 1 && tag.at(1).isUpper())
                QVERIFY2(!escapa, qPrintable(m.captured(0)));
        }
        for (const char *n : {"cUF", "xNome", "CFOP", "vBCST", "vNF", "tPag", "hashCSRT", "tpGuia"})
            QVERIFY2(vistos.contains(QLatin1String(n)), n);
    }

    void instalacao()
    {
        // The build puts the project's dictionary in the program's folder.
        const QString programa = TestSupport::buildPath("PDV_NFE_PROGRAMA");
        const QString doPrograma = programa + QStringLiteral("/NFe/Templates/vm60/Conversor/NFeDataSets.xml");
        QFile a(doPrograma), b(TestSupport::buildPath("PDV_NFE_DICIONARIO"));
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        QCOMPARE(a.readAll(), b.readAll());
        const QString data = p(QStringLiteral("instalado"));
        const QString alvo = data + QStringLiteral("/Templates/vm60/Conversor/NFeDataSets.xml");
        QVERIFY(InstalarArquivosNFe(programa, data) >= 1);
        QVERIFY(QFileInfo(alvo).isFile());
        // What the shop has stays.
        QFile f(alvo);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("<NFeDataSets/>");
        f.close();
        QCOMPARE(InstalarArquivosNFe(programa, data), 0);
        QCOMPARE(TzovVerUdidu::LoadFromFileUTF8(alvo), QStringLiteral("<NFeDataSets/>"));
    }
};

} // namespace nfe

using TstZovNFeLayouts400Global = nfe::TstZovNFeLayouts400;
PDV_TEST_GUILESS_MAIN(TstZovNFeLayouts400Global)
#include "tst_zovnfelayouts400.moc"
