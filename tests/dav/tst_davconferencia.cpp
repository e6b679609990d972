// The conference list of a DAV on an upgraded database: its sale lines summed per product, colour
// and price with the pieces of each size, and the worksheet it is exported as.
#include <tests/support/testmain.h>

#include "davfixture.h"

#include <core/dm.h>
#include <core/sistema.h>
#include <dav/movvendadavconferencia.h>
#include <dav/movvendadavconferencia_rules.h>
#include <framework/dbgrid.h>

#include <tests/support/xlsxteste.h>

#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

namespace {

// "código unitário qtde [tamanho:peças]" of every list row.
QStringList linhas(TClientDataSet &l)
{
    // The walk moves the dataset's own cursor, so a caller that reads fields afterwards must
    // position it again, as lista() does with Locate.
    QStringList r;
    for (l.First(); !l.Eof(); l.Next()) {
        QString t = l.FieldByName(QStringLiteral("PRO_CCP"))->AsString().trimmed() + QLatin1Char(' ')
                    + l.FieldByName(QStringLiteral("DAI_PRU"))->AsCurrency().toPlainString() + QLatin1Char(' ')
                    + QString::number(l.FieldByName(QStringLiteral("DAI_QTD"))->AsCurrency().toDouble());
        // Size fields are numbered 01 to 14 with a leading zero, and DAI_Qnn pairs with the label
        // PRO_Gnn: i = 3 reads DAI_Q03 and PRO_G03.
        for (int i = 1; i <= 14; ++i) {
            const QString pos = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
            // A size with zero pieces is skipped, so the pieces {0, 0, 1} print as "G:1" alone.
            if (const int q = l.FieldByName(QStringLiteral("DAI_Q") + pos)->AsInteger())
                t += QLatin1Char(' ') + l.FieldByName(QStringLiteral("PRO_G") + pos)->AsString().trimmed()
                     + QLatin1Char(':') + QString::number(q);
        }
        r << t;
    }
    return r;
}

// The worksheet rows: code and each size column, "-" for an empty cell.
QStringList planilha(TClientDataSet &p)
{
    // In the worksheet dataset the PRO_G fields hold piece counts on product rows and labels on a
    // grid's own row.
    QStringList r;
    for (p.First(); !p.Eof(); p.Next()) {
        QString t = p.FieldByName(QStringLiteral("PRO_CCP"))->AsString().trimmed();
        // A row without a product code is the label row of a following grid.
        if (t.isEmpty())
            t = QStringLiteral("(grade)");
        // Four columns are enough here: the grids of initTestCase have no label past the fourth
        // position.
        for (int i = 1; i <= 4; ++i) {
            // The value is not trimmed: a label of one space must stay different from an empty
            // cell, which prints as "-".
            const QString v = p.FieldByName(QStringLiteral("PRO_G%1").arg(i, 2, 10, QLatin1Char('0')))->AsString();
            t += QLatin1Char('|') + (v.isEmpty() ? QStringLiteral("-") : v);
        }
        r << t;
    }
    return r;
}

} // namespace

// lista() and exportacao() count on the sale lines that initTestCase inserts once, so a line added
// there changes the expected values of both. formatos() works on a dataset of its own.
class TstDavConferencia : public QObject {
    Q_OBJECT

    void linha(int dav, int pro, const QString &pru, const QList<int> &tamanhos, const QString &sit = "S")
    {
        // Inserts one sale line. The pieces go to the size columns by position and their sum
        // becomes DAI_QTD: {0, 1, 0, 2} fills DAI_Q01 to DAI_Q04 and gives a quantity of 3.
        QString cols, vals;
        int qtd = 0;
        for (int i = 0; i < tamanhos.size(); ++i) {
            cols += QStringLiteral(", DAI_Q%1").arg(i + 1, 2, 10, QLatin1Char('0'));
            vals += QStringLiteral(", %1").arg(tamanhos.at(i));
            qtd += tamanhos.at(i);
        }
        // An arg() call with one value replaces the lowest marker still left, so the calls must
        // keep the order %1 to %6; the last one fills %7 and %8 together. The texts in cols and
        // vals bring their own leading commas, which is why no comma stands before %1 or between
        // %7 and %8. The price is inserted unquoted and must be a plain number with a decimal
        // point.
        TestSupport::executaSql(m_dm->Conexao(),
                                QStringLiteral("insert into DOCUMENTOAUXILIARVENDAITENS (DAI_COD, DAI_DAV, DAI_PRO, "
                                               "DAI_SIT, DAI_QTD, DAI_PRU%1) values (%2, %3, %4, '%5', %6, %7%8)")
                                    .arg(cols)
                                    .arg(++m_linha)
                                    .arg(dav)
                                    .arg(pro)
                                    .arg(sit)
                                    .arg(qtd)
                                    .arg(pru, vals));
    }

    // The window has no parent, so the returned pointer is its one owner and closes it at the end
    // of the test.
    std::unique_ptr<TFrmMovVendaDavConferencia> abre(int dav)
    {
        auto tela = std::make_unique<TFrmMovVendaDavConferencia>(nullptr, *m_dm, true, QString::number(dav));
        tela->show();
        // Pending show and layout events are handled here, before a test looks at what is visible.
        QApplication::processEvents();
        return tela;
    }

    // The directories are declared before the data module, so even without cleanupTestCase they
    // would be destroyed after it.
    std::unique_ptr<QTemporaryDir> m_dir, m_usuario;
    std::unique_ptr<TFrmDM> m_dm;
    // Last DAI_COD used; linha() increments it first, so the codes start at 1 and do not repeat.
    int m_linha = 0;

public slots:
    // Exports open no spreadsheet program during the tests.
    void abreArquivo(const QUrl &) {}

private slots:
    void initTestCase()
    {
        TestSupport::useTestLockFolder();
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/davconf-XXXXXX"));
        m_usuario = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/usuario-XXXXXX"));
        // Set before the data module exists, so the user folder is already the temporary one when
        // it starts.
        qputenv("PDV_USER_ROOT", m_usuario->path().toLocal8Bit());
        // Qt calls the handler by its name, so abreArquivo must stay a slot with a QUrl parameter;
        // a renamed slot would still compile.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "abreArquivo");
        const QString path = m_dir->filePath(QStringLiteral("dav.fdb"));
        QString erro;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(path, &erro), qPrintable(erro));
        // The factories are shared by the whole process and go back to their defaults before the
        // data module is built.
        TFrmDM::Factories() = TFrmDMFactories();
        m_dm = std::make_unique<TFrmDM>(*TSistema::GetInstance());
        m_dm->Conectar(path);
        FbDatabase &db = m_dm->Conexao();
        davCadastros(db);
        // The update needs product 10 to be there already, and would change nothing, without an
        // error, if it were not. Grid 2 leaves its third label empty but fills the fourth; that
        // gap is what exportacao() expects as a single space in the label row.
        for (const char *sql :
             {"insert into COR (COR_COD, COR_NOM) values (1, 'AZUL')",
              "insert into GRADE (GRD_COD, GRD_NOM, GRD_G01, GRD_G02, GRD_G03) values (1, 'ROUPA', 'P', 'M', 'G')",
              "insert into GRADE (GRD_COD, GRD_NOM, GRD_G01, GRD_G02, GRD_G03, GRD_G04) values (2, 'CALCADO', '36', "
              "'38', '', '40')",
              "update PRODUTO set PRO_COR = 1, PRO_GRD = 1, PRO_G01 = 'P', PRO_G02 = 'M', PRO_G03 = 'G' "
              "where PRO_COD = 10",
              "insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_GRD, PRO_G01, PRO_G02, PRO_G04) values (30, "
              "'000030', 'SAPATO', 2, '36', '38', '40')"})
            TestSupport::executaSql(db, QLatin1String(sql));
        davGravado(db, 1, 1);
        // Sizes P 2 and M 1, then P 1, of one product, colour and price; the same product at
        // another price; a cancelled and a returned line; a shoe of another grid.
        linha(1, 10, QStringLiteral("50"), {2, 1});
        // Joins the line before it: P is 2 + 1 = 3, M is 1, so the list shows 4 pieces at 50.
        linha(1, 10, QStringLiteral("50"), {1});
        linha(1, 10, QStringLiteral("45"), {0, 0, 1});
        // The 5 and 7 pieces of this line and the next would raise the 4 expected pieces to 16 if
        // the list counted them.
        linha(1, 10, QStringLiteral("50"), {5}, QStringLiteral("C"));
        linha(1, 10, QStringLiteral("50"), {7}, QStringLiteral("E"));
        // Positions 2 and 4 of grid 2 are the labels 38 and 40.
        linha(1, 30, QStringLiteral("120"), {0, 1, 0, 2});
    }
    void cleanupTestCase()
    {
        // The handler points at this object, so it is removed before the object goes away.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        // The data module holds the database file open and is released before the directory that
        // contains it is deleted.
        m_dm.reset();
        m_dir.reset();
        m_usuario.reset();
    }

    // The sale lines summed per product, colour and price; cancelled and returned lines left out.
    void lista()
    {
        MessageRecorder rec;
        auto tela = abre(1);
        QCOMPARE(tela->windowTitle(), QStringLiteral("Conferência"));
        QVERIFY(!tela->PnlBotao->isVisible());
        QVERIFY(!tela->BtnMostra->isEnabled());
        TClientDataSet &l = *tela->CDSCadastro;
        // Sorting by code and then price fixes the row order, so the comparison does not depend on
        // how the query returns the rows: 45 comes before 50 for product 000010.
        l.SetIndexFieldNames(QStringLiteral("PRO_CCP;DAI_PRU"));
        QCOMPARE(linhas(l), (QStringList{QStringLiteral("000010 45 1 G:1"), QStringLiteral("000010 50 4 P:3 M:1"),
                                         QStringLiteral("000030 120 3 38:1 40:2")}));
        // One row has this price, product 000010 with 4 pieces, hence the subtotal of 4 x 50 =
        // 200. The checks that follow read this current row.
        QVERIFY(l.Locate(QStringLiteral("DAI_PRU"), 50));
        QCOMPARE(l.FieldByName(QStringLiteral("SUBTOTAL"))->AsCurrency(), TestSupport::money("200"));
        QCOMPARE(l.FieldByName(QStringLiteral("COR_NOM"))->AsString().trimmed(), QStringLiteral("AZUL"));
        // The size panel follows the current row.
        QCOMPARE(tela->LblTamanhos[0]->text(), QStringLiteral("P"));
        // Label index 0 stands for size position 01.
        QCOMPARE(tela->LblQuantidades[0]->text(), QStringLiteral("3"));
        QCOMPARE(tela->LblQuantidades[1]->text(), QStringLiteral("1"));
        QVERIFY(!tela->PnlGradeItens->isEnabled());
        // Collects the titles of the visible fields in field order, so a field that becomes
        // visible or moves breaks the comparison.
        QStringList visiveis;
        for (int i = 0; i < l.FieldCount(); ++i)
            if (l.Fields(i)->Visible())
                visiveis << l.Fields(i)->DisplayLabel();
        QCOMPARE(visiveis, (QStringList{QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Cor"),
                                        QStringLiteral("UND"), QStringLiteral("Unitário"), QStringLiteral("Qtde."),
                                        QStringLiteral("Total")}));
        QVERIFY(rec.texts().isEmpty());
    }

    // The first grid's labels title the size columns, the second grid starts with a row of its
    // own labels (an empty label as one space), sizes without pieces stay empty; the worksheet is
    // named after the caption without ":" and "/".
    void exportacao()
    {
        MessageRecorder rec;
        auto tela = abre(1);
        // The reply is queued before the click because the question is asked and answered inside
        // BtnExcelClick. After "No" no file name may be recorded.
        rec.queueReply(MessageReply::No);
        tela->BtnExcelClick();
        QVERIFY(tela->UltimaExportacao.isEmpty());

        // A worksheet name may not contain ":" or "/", so this title checks that they are dropped:
        // "DAV 1/2024" becomes "DAV 12024".
        tela->setWindowTitle(QStringLiteral("Conferência: DAV 1/2024"));
        rec.queueReply(MessageReply::Yes);
        tela->BtnExcelClick();
        QCOMPARE(rec.texts(MessageKind::Confirmation),
                 (QStringList{QStringLiteral("Exportar Dados para Planilha Excel ?"),
                              QStringLiteral("Exportar Dados para Planilha Excel ?")}));
        TClientDataSet &p = *tela->CDSExcel;
        // Three product rows plus one label row placed before the shoe, whose grid differs from
        // the one in the column titles.
        QCOMPARE(planilha(p), (QStringList{QStringLiteral("000010|-|-|1|-"), QStringLiteral("000010|3|1|-|-"),
                                           QStringLiteral("(grade)|36|38| |40"), QStringLiteral("000030|-|1|-|2")}));
        QCOMPARE(p.FieldByName(QStringLiteral("PRO_G01"))->DisplayLabel(), QStringLiteral("P"));
        // Grid 1 has no fourth label, so the column title is a space.
        QCOMPARE(p.FieldByName(QStringLiteral("PRO_G04"))->DisplayLabel(), QStringLiteral(" "));
        // The piece counts are already in the PRO_G columns, so the DAI_Q fields stay hidden.
        QVERIFY(!p.FieldByName(QStringLiteral("DAI_Q01"))->Visible());
        QVERIFY(!tela->PBExecucao->isVisible());
        QVERIFY(QFile::exists(tela->UltimaExportacao));
        const QString livro = QString::fromUtf8(TestSupport::parteXlsx(tela->UltimaExportacao, "xl/workbook.xml"));
        QVERIFY2(livro.contains(QStringLiteral("name=\"Conferência DAV 12024\"")), qPrintable(livro));
        // The texts are looked for in the sheet's own XML, so the export has to write them inside
        // the cells and not in a shared string table.
        const QString folha =
            QString::fromUtf8(TestSupport::parteXlsx(tela->UltimaExportacao, "xl/worksheets/sheet1.xml"));
        for (const char *t : {"Código", "Unitário", "CAMISA", "SAPATO"})
            QVERIFY2(folha.contains(QString::fromUtf8(t)), t);
        QVERIFY(rec.texts(MessageKind::Error).isEmpty());
    }

    // Formats around an export: numbers with a format get the worksheet's, dates theirs, and the
    // earlier ones come back.
    void formatos()
    {
        TClientDataSet ds;
        ds.AddField(QStringLiteral("VALOR"), ftCurrency)->SetDisplayFormat(QStringLiteral(",0.00"));
        ds.AddField(QStringLiteral("PESO"), ftFloat);
        ds.AddField(QStringLiteral("DIA"), ftDate);
        ds.AddField(QStringLiteral("OCULTO"), ftFloat)->SetVisible(false);
        ds.CreateDataSet();
        // Carries the earlier formats from the first call to the second; both calls must get the
        // same hash.
        QHash<QString, QString> guardados;
        DavConferencia::ConfiguraFormatosExcel(true, ds, guardados);
        QCOMPARE(ds.FieldByName(QStringLiteral("VALOR"))->DisplayFormat(), QStringLiteral("#,##0.00"));
        // A visible number without a format gets "###", while the hidden OCULTO is left untouched.
        QCOMPARE(ds.FieldByName(QStringLiteral("PESO"))->DisplayFormat(), QStringLiteral("###"));
        QCOMPARE(ds.FieldByName(QStringLiteral("DIA"))->DisplayFormat(), QStringLiteral("dd/mm/yyyy"));
        QVERIFY(ds.FieldByName(QStringLiteral("OCULTO"))->DisplayFormat().isEmpty());
        DavConferencia::ConfiguraFormatosExcel(false, ds, guardados);
        QCOMPARE(ds.FieldByName(QStringLiteral("VALOR"))->DisplayFormat(), QStringLiteral(",0.00"));
        // PESO had no format before, so restoring must empty it again and not leave "###".
        QVERIFY(ds.FieldByName(QStringLiteral("PESO"))->DisplayFormat().isEmpty());
    }
};

PDV_TEST_MAIN(TstDavConferencia)
#include "tst_davconferencia.moc"
