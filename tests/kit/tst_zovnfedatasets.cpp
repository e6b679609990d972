// The NF-e datasets as a filler uses them: the container before and after its dictionary, fields
// found by name and by TX2 position, values escaped and cut as they are assigned, notes and items
// posted, refused and saved into LoteNFe.
#include <kit/nfe/zovnfedatasets.h>
#include <kit/nfe/zovnfeexception.h>

#include <tests/support/testsupport.h>

#include <tests/support/testmain.h>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <memory>

// Inside the namespace: the folder's tests share a build unit with the NFC-e kit's.
namespace nfe {

namespace {

// A dictionary with every group the note's and item's lists start, and the fields the cases use.
QString dicionario(const QStringList &aSem = {})
{
    // The members campos and master are raw XML: campos goes inside the campos element after
    // handle, master becomes the attributes of the master element. An empty master leaves that
    // element without attributes.
    struct Grupo {
        const char *nome;
        const char *campos;
        const char *master;
    };
    // Groups not listed here get only their handle. The attributes drive the cases: tamanho is the
    // cutting length, escape turns escaping on, requerido and enum are checked on saving, display
    // and dica feed the messages, and rec gives the positions. So natOp_B04, with rec "B=4,b=40",
    // is found at position 40 of group b.
    const Grupo especiais[] = {
        {"A", R"(<c nome="Id_A03" tamanho="47" tpnode="atributo" visible="s"/>)", ""},
        {"B",
         R"(<c nome="cUF_B02" tamanho="2" requerido="s" tpnode="elemento" visible="s" display="Código da UF" dica="o código IBGE do estado" rec="B=2"/>)"
         R"(<c nome="natOp_B04" tamanho="60" escape="s" tpnode="elemento" visible="s" rec="B=4,b=40"/>)"
         R"(<c nome="tpAmb_B24" tamanho="1" enum="1,2" tpnode="elemento" visible="s" display="Ambiente"/>)"
         R"(<c nome="verProc_B27" tamanho="20" tpnode="elemento" visible="s"/>)",
         ""},
        {"E", R"(<c nome="xNome_E04" tamanho="60" escape="s" tpnode="elemento" visible="s"/>)", ""},
        {"H", R"(<c nome="nItem_H02" tamanho="3" tpnode="atributo" visible="s"/>)", ""},
        {"I",
         R"(<c nome="handleH" tamanho="10"/><c nome="cProd_I02" tamanho="10" requerido="s" tpnode="elemento" visible="s" display="Código"/>)",
         R"(mastersource="H" masterfield="handle" keyfield="handleH")"},
        {"V", R"(<c nome="infAdProd_V01" tamanho="500" escape="s" tpnode="elemento" visible="s"/>)", ""},
    };
    QStringList grupos;
    for (char g = 'A'; g <= 'Z'; ++g)
        grupos << QString(QLatin1Char(g));
    grupos << QStringLiteral("REBOQUE") << QStringLiteral("VOL") << QStringLiteral("LACRE") << QStringLiteral("PROCREF")
           << QStringLiteral("OBSCONT") << QStringLiteral("MANAGER") << QStringLiteral("DI") << QStringLiteral("ADI")
           << QStringLiteral("L1") << QStringLiteral("NREF") << QStringLiteral("DUP");
    // The groups the newest package's lists start besides.
    for (const char *g : {"AUTXML",         "YA01", "YA",   "YB",   "ZD", "ZF",  "CANA",
                          "GPAGANTECIPADO", "I80",  "NVE",  "NA",   "UA", "V01", "DETEXPORT",
                          "EXPORTIND",      "L2",   "LA18", "I05G", "UB", "VB",  "VC"})
        grupos << QLatin1String(g);
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe>");
    for (const QString &g : grupos) {
        // Matched by exact, case-sensitive name, so a misspelt entry in aSem removes nothing.
        if (aSem.contains(g))
            continue;
        QString campos, master;
        for (const Grupo &e : especiais) {
            if (g == QLatin1String(e.nome)) {
                campos = QString::fromUtf8(e.campos);
                master = QString::fromUtf8(e.master);
            }
        }
        // The three-argument arg() fills the places in one pass, so a percent sign inside a
        // field's XML would not be taken for another place marker.
        xml += QStringLiteral("<%1><campos><c nome=\"handle\" tamanho=\"10\"/>%2</campos><master %3/></%1>")
                   .arg(g, campos, master);
    }
    return xml + QStringLiteral("</NFe>");
}

// Writes the text as UTF-8 and returns its path. The name is fixed, so a second call with the same
// folder overwrites the first dictionary. The QFile closes as it goes out of scope, so the content
// is on disk before the caller loads it.
QString gravar(const QTemporaryDir &dir, const QString &xml)
{
    const QString arquivo = dir.filePath(QStringLiteral("NFeDataSets.xml"));
    QFile f(arquivo);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(xml.toUtf8());
    return arquivo;
}

// Runs f and returns the message of the E it throws, or "<nada>" when nothing is thrown, so one
// QCOMPARE checks both that it failed and why. E is given by the caller and F deduced. Classes
// derived from E are caught too; an exception of another type passes through and is not mistaken
// for the expected one.
template<typename E, typename F> QString falha(F &&f)
{
    try {
        f();
    } catch (const E &e) {
        return e.message();
    }
    return QStringLiteral("<nada>");
}

} // namespace

// Qt Test runs the private slots in the order they are declared, initTestCase first, and calls a
// slot ending in _data to fill the rows of the test it is named after. Tests share only the folder
// and the dictionary file; each builds its own container, so pending notes and handles do not leak
// between them.
class TstZovNFeDataSets : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Path of the complete dictionary, not its text. It lies inside m_dir and disappears with it.
    QString m_dicionario;

    // Gives a container with the complete dictionary loaded and no note started. Needs
    // initTestCase to have run.
    std::unique_ptr<TzovNFeDataSets> carregado()
    {
        auto ds = std::make_unique<TzovNFeDataSets>();
        // Set before the dictionary, so that an error raised while loading already has its log
        // folder.
        ds->SetDiretorioLogErro(m_dir->filePath(QStringLiteral("LogErro/")));
        ds->SetXMLDicionario(m_dicionario);
        return ds;
    }

private slots:
    void initTestCase()
    {
        // QTemporaryDir replaces the XXXXXX with random characters, and removes the folder when
        // the test object is destroyed.
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/nfedatasets-XXXXXX"));
        // What is raised without a log folder goes to the program's folder.
        qputenv("PDV_PROGRAM_ROOT", m_dir->path().toUtf8() + '/');
        m_dicionario = gravar(*m_dir, dicionario());
    }

    void semDicionario()
    {
        TzovNFeDataSets ds;
        QCOMPARE(ds.VersaoEsquema(), pl_010b);
        QVERIFY(!ds.ValidaRegrasNegocio() && !ds.ValidaRegrasNegocioQuarm());
        QCOMPARE(falha<EzovNfeDataSetConfigException>([&] { ds.Salvar(); }),
                 QStringLiteral("Arquivo Estrutura do XML não configurado."));
        // The two ways of finding a field fail differently while nothing is loaded: by name the
        // field is simply not found, by position the container reports that it has no datasets.
        QCOMPARE(falha<EzovDataSetFieldNotFoundException>([&] { ds.Campo(QStringLiteral("cUF_B02")); }),
                 QStringLiteral("Campo cUF_B02 não encontrado"));
        QCOMPARE(falha<EzovNFeCheckParams>([&] { ds.Campo(QStringLiteral("B"), 2); }),
                 QStringLiteral("Não existem DataSets carregados. Verifique se o XMLDicionário foi informado."));
    }

    void dicionarioRecusado_data()
    {
        QTest::addColumn<QString>("sem");
        QTest::addColumn<QString>("mensagem");
        // Each row removes one group that a different part of the loading asks for: the note's
        // list, the item's list, and one of the single-letter groups.
        QTest::newRow("sem MANAGER da lista da nota") << "MANAGER"
                                                      << "Parte MANAGER não encontrada.";
        QTest::newRow("sem L1 da lista do item") << "L1"
                                                 << "Parte L1 não encontrada.";
        QTest::newRow("sem o grupo Q") << "Q"
                                       << "Parte Q não encontrada.";
    }
    void dicionarioRecusado()
    {
        QFETCH(QString, sem);
        QFETCH(QString, mensagem);
        QTemporaryDir dir(TestSupport::tempRoot() + QStringLiteral("/nfedic-XXXXXX"));
        TzovNFeDataSets ds;
        QCOMPARE(falha<EzovDataSetException>([&] { ds.SetXMLDicionario(gravar(dir, dicionario({sem}))); }), mensagem);
        const QString ausente = dir.filePath(QStringLiteral("Outro.xml"));
        // The same container, after a refused dictionary, still reports a missing file with its
        // own exception and the full path.
        QCOMPARE(falha<EzovDataSetFileNotFoundException>([&] { ds.SetXMLDicionario(ausente); }),
                 QStringLiteral("Arquivo: %1 não encontrado.").arg(ausente));
    }

    void camposPorNomeEPosicao()
    {
        auto ds = carregado();
        // The search ignores case, while FieldName() gives the spelling of the dictionary.
        QCOMPARE(ds->Campo(QStringLiteral("cuf_b02")).FieldName(), QStringLiteral("cUF_B02"));
        QCOMPARE(ds->FindDataSet(QStringLiteral("nref")).Name(), QStringLiteral("NREF"));
        // Addresses are compared, not values: both searches must reach the same field object, so
        // that a value assigned by position is seen by name.
        QCOMPARE(&ds->Campo(QStringLiteral("B"), 2), &ds->Campo(QStringLiteral("cUF_B02")));
        QCOMPARE(&ds->Campo(QStringLiteral("b"), 40), &ds->Campo(QStringLiteral("natOp_B04")));
        QCOMPARE(falha<EzovNFeCheckParams>([&] { ds->Campo(QString(), 2); }),
                 QStringLiteral("O Grupo deve ser informado para encontrar o campo desejado."));
        // No rec in the test dictionary names position 7 of group B.
        QCOMPARE(falha<EzovDataSetFieldNotFoundException>([&] { ds->Campo(QStringLiteral("B"), 7); }),
                 QStringLiteral("Não foi encontrado campo configurado para o Grupo B na posição 7"));
        // The dictionary loaded without this group, so its absence shows only when the group is
        // asked for.
        QCOMPARE(falha<EzovDataSetException>([&] { ds->CompraGov(); }),
                 QStringLiteral("Parte GCOMPRAGOV não encontrada."));
        // A new package drops the groups until the dictionary is given again.
        ds->SetVersaoEsquema(pl_005d);
        QCOMPARE(falha<EzovDataSetFieldNotFoundException>([&] { ds->Campo(QStringLiteral("cUF_B02")); }),
                 QStringLiteral("Campo cUF_B02 não encontrado"));
        ds->SetXMLDicionario(m_dicionario);
        QCOMPARE(ds->Campo(QStringLiteral("cUF_B02")).FieldName(), QStringLiteral("cUF_B02"));
    }

    void valorAtribuido_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("guardado");
        QTest::newRow("escapado") << "natOp_B04"
                                  << "a&b<c>"
                                  << "a&amp;b&lt;c&gt;";
        QTest::newRow("já escapado fica") << "natOp_B04"
                                          << "a&amp;b&lt;c&gt;"
                                          << "a&amp;b&lt;c&gt;";
        // The tab is removed, not turned into a space, so the two words join.
        QTest::newRow("tabulação tirada") << "natOp_B04"
                                          << "VENDA\tDE MERCADORIA"
                                          << "VENDADE MERCADORIA";
        QTest::newRow("70 simples cortados a 60")
            << "xNome_E04" << QString(70, QLatin1Char('A')) << QString(60, QLatin1Char('A'));
        // 58 characters go in and 63 come out, as the apostrophe becomes six. The result passes
        // the size of 60 and is kept whole: cutting it could split an entity.
        QTest::newRow("apóstrofo cresce além do tamanho")
            << "xNome_E04" << QStringLiteral("'") + QString(57, QLatin1Char('B'))
            << QStringLiteral("&apos;") + QString(57, QLatin1Char('B'));
        // The last position where & is accepted: 54 + 5 + 1 gives exactly 60 characters.
        QTest::newRow("& na posição 55") << "xNome_E04" << QString(54, QLatin1Char('C')) + QStringLiteral("&D")
                                         << QString(54, QLatin1Char('C')) + QStringLiteral("&amp;D");
        // infAdProd_V01 has escape on as well, yet its CDATA section is stored untouched.
        QTest::newRow("CDATA do infAdProd intacto") << "infAdProd_V01"
                                                    << "<![CDATA[a<b'c]]>"
                                                    << "<![CDATA[a<b'c]]>";
        // Here the brackets of the CDATA stay and the apostrophe inside is escaped.
        QTest::newRow("CDATA de outro campo escapado") << "natOp_B04"
                                                       << "<![CDATA[a<b'c]]>"
                                                       << "<![CDATA[a<b&apos;c]]>";
        QTest::newRow("campo sem escape cortado") << "tpAmb_B24"
                                                  << "12"
                                                  << "1";
    }
    void valorAtribuido()
    {
        QFETCH(QString, campo);
        QFETCH(QString, valor);
        QFETCH(QString, guardado);
        auto ds = carregado();
        // Both a note and an item are started because the rows mix note fields with infAdProd_V01,
        // which belongs to an item group.
        ds->Incluir();
        ds->IncluirItem();
        TzovNFeXMLField &f = ds->Campo(campo);
        f.SetAsString(valor);
        QCOMPARE(f.AsString(), guardado);
        // Assigned again, what is stored does not change.
        f.SetAsString(f.AsString());
        // The apostrophe row is the demanding one: its 63 characters are already over the size and
        // must not be cut the second time.
        QCOMPARE(f.AsString(), guardado);
    }

    // One character further than the accepted row: after 55 letters the & is the 56th character,
    // and the assignment itself throws, without waiting for Salvar.
    void eComercialDepoisDa55()
    {
        auto ds = carregado();
        ds->Incluir();
        QCOMPARE(falha<EzovNFeDataSetException>([&] {
                     ds->Campo(QStringLiteral("xNome_E04"))
                         .SetAsString(QString(55, QLatin1Char('C')) + QStringLiteral("&D"));
                 }),
                 QStringLiteral("O campo não suporta o caracter & a partir da posição 55 da String"));
    }

    void salvarNota()
    {
        // The layouts write named fields: the project's dictionary, with the rules the cases need.
        QString dic = QString::fromUtf8([] {
            QFile f(TestSupport::buildPath("PDV_NFE_DICIONARIO"));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }());
        // A plain text replacement that adds attributes beside the name. It depends on the
        // dictionary writing nome="cUF_B02" exactly so; otherwise nothing changes and the refusals
        // below do not happen.
        dic.replace(QStringLiteral("nome=\"cUF_B02\""),
                    QStringLiteral("nome=\"cUF_B02\" requerido=\"s\" display=\"Código "
                                   "da UF\" dica=\"o código IBGE do estado\""));
        dic.replace(QStringLiteral("nome=\"tpAmb_B24\""),
                    QStringLiteral("nome=\"tpAmb_B24\" enum=\"1,2\" display=\"Ambiente\""));
        QTemporaryDir dir(TestSupport::tempRoot() + QStringLiteral("/nfedic-XXXXXX"));
        auto ds = std::make_unique<TzovNFeDataSets>();
        ds->SetDiretorioLogErro(m_dir->filePath(QStringLiteral("LogErro/")));
        ds->SetXMLDicionario(gravar(dir, dic));
        ds->Incluir();
        QCOMPARE(ds->State(), dsInsert);
        // Fills fields that enter the NF-e access key, but leaves out cUF_B02, which each case
        // sets or omits itself. It writes to the current note, so it is called again after each
        // Incluir.
        const auto chave = [&] {
            for (const auto &[n, v] :
                 QList<QPair<const char *, const char *>>{{"cNF_B03", "123"},
                                                          {"mod_B06", "55"},
                                                          {"serie_B07", "1"},
                                                          {"nNF_B08", "123"},
                                                          {"dhEmi_B09", "2024-05-02T10:00:00-03:00"},
                                                          {"tpEmis_B22", "1"},
                                                          {"CNPJ_C02", "11222333000181"}})
                ds->Campo(QLatin1String(n)).SetAsString(QLatin1String(v));
        };
        chave();
        QCOMPARE(
            falha<EzovNFeDataSetException>([&] { ds->Salvar(); }),
            QStringLiteral(
                "O Campo [cUF_B02] referente a [Código da UF] deve ser preenchido. Dica: o código IBGE do estado"));
        // A refused save adds nothing to the lot and leaves the note in insertion, so the same
        // note can be corrected and saved again, as the next lines do.
        QVERIFY(ds->LoteNFe().isEmpty());
        QCOMPARE(ds->State(), dsInsert);
        ds->Campo(QStringLiteral("cUF_B02")).SetAsString(QStringLiteral("35"));
        ds->Campo(QStringLiteral("tpAmb_B24")).SetAsString(QStringLiteral("3"));
        QCOMPARE(falha<EzovNFeDataSetException>([&] { ds->Salvar(); }),
                 QStringLiteral("Conteúdo 3 é inválido para o campo tpAmb_B24 [Ambiente]."));
        ds->Campo(QStringLiteral("tpAmb_B24")).SetAsString(QStringLiteral("2"));
        // The text "Null" makes the field count as not given: the saved XML below has no natOp
        // tag.
        ds->Campo(QStringLiteral("natOp_B04")).SetAsString(QStringLiteral("Null"));
        ds->Salvar();
        QCOMPARE(ds->State(), dsBrowse);
        // Not assigned in this test: Salvar fills it, and it can still be read after the note is
        // posted.
        QCOMPARE(ds->Campo(QStringLiteral("verProc_B27")).AsString(), QStringLiteral("Versao Aplicativo9"));
        QCOMPARE(ds->LoteNFe().size(), 1);
        QVERIFY2(ds->LoteNFe().first().contains(QLatin1String("<cUF>35</cUF>")), qPrintable(ds->LoteNFe().first()));
        QVERIFY(!ds->LoteNFe().first().contains(QLatin1String("natOp")));
        // Without clearing the lot, the next note joins it.
        ds->Incluir();
        chave();
        // A different state code from the first note's 35, so the check at index 1 proves the
        // second XML is the new note and not a copy of the first.
        ds->Campo(QStringLiteral("cUF_B02")).SetAsString(QStringLiteral("41"));
        ds->Salvar();
        QCOMPARE(ds->LoteNFe().size(), 2);
        QVERIFY(ds->LoteNFe().at(1).contains(QLatin1String("<cUF>41</cUF>")));
    }

    void itens()
    {
        auto ds = carregado();
        ds->Incluir();
        ds->IncluirItem();
        QCOMPARE(ds->StateItem(), dsInsert);
        const int primeiro = ds->H().FieldByName(QStringLiteral("handle"))->AsInteger();
        ds->Campo(QStringLiteral("cProd_I02")).SetAsString(QStringLiteral("CAMISA"));
        // handleH was not assigned: it takes the handle of the current H record through the master
        // link in the dictionary, which ties the product to its item.
        QCOMPARE(ds->Campo(QStringLiteral("handleH")).AsString(), QString::number(primeiro));
        // Starting an item posts the pending one first. The first has its cProd_I02, so it goes
        // through and the next handle follows.
        ds->IncluirItem();
        QCOMPARE(ds->H().FieldByName(QStringLiteral("handle"))->AsInteger(), primeiro + 1);
        // The second item lacks its code: the next item posts it and is refused.
        QCOMPARE(falha<EzovDataSetException>([&] { ds->IncluirItem(); }),
                 QStringLiteral("O Campo [cProd_I02] referente a [Código] deve ser preenchido."));
        // The refusal leaves the second item in insertion; no third one is started.
        QCOMPARE(ds->StateItem(), dsInsert);
        // The refused item is still pending: abandoning the note drops it instead of posting it.
        ds->Cancelar();
        QCOMPARE(ds->State(), dsBrowse);
        QCOMPARE(ds->StateItem(), dsBrowse);
        // The first item, already posted, goes too, not just the pending one.
        QCOMPARE(ds->H().RecordCount(), 0);
        // Emptying the tables does not restart the numbers.
        ds->Incluir();
        ds->IncluirItem();
        // Strictly greater than the second item's handle, so numbers of a cancelled note are not
        // given out again by the same container.
        QVERIFY(ds->H().FieldByName(QStringLiteral("handle"))->AsInteger() > primeiro + 1);
    }
};

} // namespace nfe

using TstZovNFeDataSetsGlobal = nfe::TstZovNFeDataSets;
PDV_TEST_GUILESS_MAIN(TstZovNFeDataSetsGlobal)
#include "tst_zovnfedatasets.moc"
