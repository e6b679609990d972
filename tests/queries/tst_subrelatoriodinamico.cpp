// The shared header and footer of printed documents: the placeholder of a header band takes the
// header row of RB_ITEM (a negative folder is not used), the footer's page variable counts the
// pages of the whole report, a placeholder of a detail band loads nothing, and a report of two
// pages loads each shared template once.
#include <queries/subrelatoriodinamico.h>

#include <core/fbdatabase.h>
#include <tests/support/sqlteste.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <tests/support/testmain.h>

namespace {

// The program's loader, its loads counted.
class SubRelatoriosContados : public ReportSubRelatorios {
public:
    SubRelatoriosContados(FbDatabase &db, const QString &pasta) : m_real(db, pasta) {}
    std::optional<ReportTemplate> carrega(Banda banda) override
    {
        // The request is counted before it is passed on, so one that finds no template counts too.
        // The band's number is the index, and cargas has room for the values 0 to 2.
        ++cargas[int(banda)];
        return m_real.carrega(banda);
    }
    int cargas[3] = {};

private:
    TmyDynamicLoadingSubReport m_real;
};

// The placeholder word appears in the header, in the Cores detail and in the footer, so one
// document covers the bands that load a template and the one that must not. Each block is closed
// by its own fim, the last one closing Itens.
const char *const kDocumentoSubRelatorio = "banda Itens\n"
                                           "cabecalho\n"
                                           "subrelatorio\n"
                                           "fim\n"
                                           "texto : {NOME}\n"
                                           "detalhe Cores\n"
                                           "subrelatorio\n"
                                           "texto : cor {COR}\n"
                                           "fim\n"
                                           "rodape\n"
                                           "subrelatorio\n"
                                           "fim\n"
                                           "fim\n";

} // namespace

// Qt Test runs init() and cleanup() around each test function, so both tests start from a new
// database copy and folder. The loader is set on ReportTemplate itself, shared by the whole
// process, and has to be removed again.
class TstSubRelatorioDinamico : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared after m_dir and so destroyed before it, while the folder with the database file
    // still exists.
    FbDatabase m_db;

    void sql(const QString &s, const QVariantList &p = {}) { TestSupport::executaSql(m_db, s, p); }
    // Inserts a row without looking for the name first, which lets a test store the same template
    // name in two folders.
    void modelo(const QString &nome, int pasta, const QByteArray &texto)
    {
        sql(QStringLiteral(
                "insert into RB_ITEM (FOLDER_ID, NAME, ITEM_TYPE, MODIFIED, TEMPLATE) values (?, ?, 1, 45000, ?)"),
            {pasta, nome, texto});
    }
    static ReportData dados()
    {
        // The records are copied into the lists, so their fields have to be filled before they are
        // inserted. Each of the two products gives a page, and only CAMISA has a colour, so the
        // detail text belongs to page 1.
        ReportData d;
        ReportRecord a, b, cor;
        a.campos.insert(QStringLiteral("NOME"), QStringLiteral("CAMISA"));
        cor.campos.insert(QStringLiteral("COR"), QStringLiteral("AZUL"));
        a.detalhes.insert(QStringLiteral("Cores"), {cor});
        b.campos.insert(QStringLiteral("NOME"), QStringLiteral("BERMUDA"));
        d.datasets.insert(QStringLiteral("Itens"), {a, b});
        return d;
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/subrel-XXXXXX"));
        QString erro;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(m_dir->filePath(QStringLiteral("pdv.fdb")), &erro),
                 qPrintable(erro));
        FbConnectParams p;
        p.database = m_dir->filePath(QStringLiteral("pdv.fdb"));
        m_db.attach(p);
    }
    void cleanup()
    {
        // The loader works on m_db, so it is unset before the connection closes, and the
        // connection closes before the folder holding its file is deleted.
        ReportTemplate::SetSubRelatorios(nullptr);
        m_db.detach();
        m_dir.reset();
    }

    void cabecalhoERodape()
    {
        // Stored first under the same name as the valid row, so a lookup by name alone could pick
        // it up.
        modelo(QStringLiteral("128_CABECALHO_DOCUMENTOS"), -1, "banda X\ntexto : CABECALHO DA LIXEIRA\nfim\n");
        modelo(QStringLiteral("128_CABECALHO_DOCUMENTOS"), 0, "banda X\ntexto c : LOJA MODELO\nfim\n");
        modelo(QStringLiteral("129_RODAPE_DOCUMENTOS"), 2, "banda X\nlinha\nvariavel varPageNo d\nfim\n");
        const QString pasta = m_dir->filePath(QStringLiteral("Report"));
        QDir().mkpath(pasta);
        // A stale cache is replaced by the row.
        QFile velho(QDir(pasta).filePath(QStringLiteral("128_CABECALHO_DOCUMENTOS.rtm")));
        QVERIFY(velho.open(QIODevice::WriteOnly));
        velho.write("banda X\ntexto : VELHO\nfim\n");
        // Closing writes the buffered text to disk, so the old file is really there when the
        // loader runs.
        velho.close();
        // The test keeps its own pointer to read the counters after the rendering.
        auto carregador = std::make_shared<SubRelatoriosContados>(m_db, pasta);
        ReportTemplate::SetSubRelatorios(carregador);
        const QList<ReportPage> paginas =
            ReportTemplate::parse(QString::fromLatin1(kDocumentoSubRelatorio)).render(dados());
        // Stops here if there are fewer pages, since at(1) below needs the second one.
        QCOMPARE(paginas.size(), 2);
        const QStringList p1 = paginas.at(0).linhasTexto();
        const QStringList p2 = paginas.at(1).linhasTexto();
        QCOMPARE(p1.first().trimmed(), QStringLiteral("LOJA MODELO"));
        QCOMPARE(p2.first().trimmed(), QStringLiteral("LOJA MODELO"));
        QVERIFY(p1.contains(QStringLiteral("cor AZUL")));
        QCOMPARE(p1.last().trimmed(), QStringLiteral("Página 1"));
        QCOMPARE(p2.last().trimmed(), QStringLiteral("Página 2"));
        QVERIFY(!p1.join(QLatin1Char('|')).contains(QStringLiteral("LIXEIRA")));
        QVERIFY(!p1.join(QLatin1Char('|')).contains(QStringLiteral("VELHO")));
        // Once per report, not per page; the detail's placeholder asks for nothing.
        QCOMPARE(carregador->cargas[int(ReportSubRelatorios::Banda::Cabecalho)], 1);
        QCOMPARE(carregador->cargas[int(ReportSubRelatorios::Banda::Rodape)], 1);
        QCOMPARE(carregador->cargas[int(ReportSubRelatorios::Banda::Titulo)], 0);
        // No such file existed before, so the loader must have written the stored row to the
        // folder.
        QVERIFY(QFile::exists(QDir(pasta).filePath(QStringLiteral("129_RODAPE_DOCUMENTOS.rtm"))));
    }

    // Without the page variable the footer prints as stored; without rows the placeholders stay
    // empty.
    void semVariavelESemModelo()
    {
        const QString pasta = m_dir->filePath(QStringLiteral("Report"));
        ReportTemplate::SetSubRelatorios(std::make_shared<TmyDynamicLoadingSubReport>(m_db, pasta));
        QList<ReportPage> paginas = ReportTemplate::parse(QString::fromLatin1(kDocumentoSubRelatorio)).render(dados());
        // Nothing is printed for the header placeholder, not even a blank line: the product name
        // is the first line of the page.
        QCOMPARE(paginas.at(0).linhasTexto().first(), QStringLiteral("CAMISA"));
        modelo(QStringLiteral("129_RODAPE_DOCUMENTOS"), 0, "banda X\nvariavel outra\ntexto : OBRIGADO\nfim\n");
        // The same loader stays in place, so the new row must be found even though the first
        // rendering had no footer; a remembered miss would fail here.
        paginas = ReportTemplate::parse(QString::fromLatin1(kDocumentoSubRelatorio)).render(dados());
        QCOMPARE(paginas.at(1).linhasTexto().last().trimmed(), QStringLiteral("OBRIGADO"));
        QVERIFY(!paginas.at(1).linhasTexto().join(QLatin1Char('|')).contains(QStringLiteral("Página")));
    }
};

PDV_TEST_MAIN(TstSubRelatorioDinamico)
#include "tst_subrelatoriodinamico.moc"
