// The template reports' desktop device: pages drawn on a printer (to a PDF file here), the designer
// with its live preview refusing a template that does not read, and the save dialog's filter.
#include <widgets/reportprinter.h>

#include <core/sistema.h>

#include <tests/support/messagerecorder.h>
#include <tests/support/testsupport.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

// Test slots share m_dir, and QtTest runs initTestCase before them, so the user folder is set by
// the time a dialog opens. A slot that expects a dialog queues a handler first: it gets the dialog
// while the call under test is waiting, and the value it returns stands as the dialog's result.
class TstReportPrinter : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir{TestSupport::tempRoot() + QStringLiteral("/reportprinter-XXXXXX")};

    // One dataset holding one record. Its keys are the names the templates write in braces, so
    // {EmitNome} stands for LOJA and {URLQRCode} for the text the code is made from.
    static ReportData dados()
    {
        ReportData d;
        d.datasets["Dados"] = {ReportRecord{{{"EmitNome", "LOJA"}, {"URLQRCode", "https://hom.sp/qrcode?p=1"}}, {}}};
        return d;
    }

private slots:
    // The designer keeps its settings in the user's folder: this test's own.
    void initTestCase() { qputenv("PDV_USER_ROOT", m_dir.filePath(QStringLiteral("user")).toUtf8()); }

    void paginasNaImpressora()
    {
        const QList<ReportPage> p = ReportTemplate::parse("pagina colunas=48 largura=72\nbanda Dados\ntexto c n : {EmitNome}\nqrcode 20 : {URLQRCode}\nfim")
                                        .render(dados());
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_dir.filePath(QStringLiteral("impresso.pdf")));
        ReportPrinter::desenha(p, printer);
        // The printer object is still alive here, so the PDF header must have reached the file by
        // the time desenha returns.
        QFile f(printer.outputFileName());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.read(5) == "%PDF-");
        ReportPrinter impressora(*TSistema::GetInstance());
        // QFAIL ends the slot, so a call that comes back without throwing fails the test; the pass
        // goes through the catch, where the message must name the printer asked for.
        try {
            impressora.imprime(p, QStringLiteral("Impressora que não existe"), 1);
            QFAIL("no failure");
        } catch (const PdvError &e) {
            QCOMPARE(e.message(), QStringLiteral("Impressora \"Impressora que não existe\" não encontrada."));
        }
    }

    // The preview window shows a roll page with barcodes as the printer gets it; its close button ends it.
    void previewComCodigoDeBarras()
    {
        MessageRecorder rec;
        QImage tela;
        // This runs inside mostra, further down, and tela stays null until then; the isNull check
        // after the call is what shows that a window was opened at all.
        rec.queueForm([&](QDialog *d) {
            d->resize(1366, 768);
            d->show();
            QTest::qWait(50);
            tela = d->grab().toImage();
            tela.save(m_dir.filePath(QStringLiteral("preview.png")));
            QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("BtnFechar")), Qt::LeftButton);
            return d->result();
        });
        ReportData d;
        d.datasets["Dados"] = {ReportRecord{{{"EmitNome", "LOJA"}, {"Chave", "3515081122233300018159"}}, {}}};
        const QList<ReportPage> p = ReportTemplate::parse("pagina colunas=48 largura=76 margem=2\nbanda Dados\ntexto c n : {EmitNome}\n"
                                                          "barras 3 : {Chave}\nbarras 3 : {Chave}\nfim")
                                        .render(d);
        ReportPrinter impressora(*TSistema::GetInstance());
        impressora.mostra(p, QStringLiteral("CFe-3515"));
        QVERIFY(!tela.isNull());
        // Bars drawn: a run of dark pixels somewhere in the page's picture.
        int escuros = 0;
        // Every second pixel both ways is sampled, a quarter of the picture: 1366 x 768 gives 683
        // x 384 samples, and more than 200 of them must be near black (grey below 60 of 255).
        for (int y = 0; y < tela.height(); y += 2)
            for (int x = 0; x < tela.width(); x += 2)
                escuros += qGray(tela.pixel(x, y)) < 60;
        QVERIFY2(escuros > 200, qPrintable(QString::number(escuros)));
    }

    void designer()
    {
        MessageRecorder rec;
        QString vista;
        bool bloqueado = false;
        // Only the first edita has a handler; the second call at the end finds the queue empty and
        // must come back false.
        rec.queueForm([&](QDialog *d) {
            d->resize(1366, 768);
            auto *texto = d->findChild<QPlainTextEdit *>(QStringLiteral("EdtModelo"));
            auto *salvar = d->findChild<QPushButton *>(QStringLiteral("BtnSalvar"));
            // The text lacks fim. Label and button are read straight after with no turn of the
            // event loop, so the designer has to judge the template within the text change itself.
            texto->setPlainText(QStringLiteral("banda Dados\ntexto : {EmitNome}\n"));
            vista = d->findChild<QLabel *>(QStringLiteral("LblSituacao"))->text();
            bloqueado = !salvar->isEnabled();
            texto->setPlainText(QStringLiteral("pagina colunas=32\nbanda Dados\ntexto c n : {EmitNome}\nqrcode 16 : {URLQRCode}\nfim\n"));
            // QVERIFY cannot be used in a lambda that returns an int, so a failed check here
            // rejects the dialog and edita's false fails the test.
            if (!salvar->isEnabled() || d->findChild<QLabel *>(QStringLiteral("ImgPreview"))->pixmap().isNull())
                return int(QDialog::Rejected);
            d->show();
            d->grab().save(m_dir.filePath(QStringLiteral("designer.png")));
            return int(QDialog::Accepted);
        });
        ReportPrinter impressora(*TSistema::GetInstance());
        QString modelo = QStringLiteral("banda Dados\ntexto : {EmitNome}\nfim\n");
        QVERIFY(impressora.edita(modelo, dados(), QStringLiteral("DANFCE")));
        QCOMPARE(vista, QStringLiteral("Modelo de relatório inválido: falta \"fim\""));
        QVERIFY(bloqueado);
        QVERIFY(modelo.contains(QStringLiteral("qrcode 16")));
        // Left without saving: the template stays.
        QString outro = modelo;
        QVERIFY(!impressora.edita(outro, dados(), QStringLiteral("DANFCE")));
        QCOMPARE(outro, modelo);
    }

    // The printer dialog before a receipt prints: the copies asked come back with the operator's
    // printer; leaving it says so.
    void dialogoDaImpressora()
    {
        MessageRecorder rec;
        QString nome;
        rec.queueForm([&](QDialog *d) {
            nome = d->objectName();
            return int(QDialog::Accepted);
        });
        rec.queueForm([](QDialog *) { return int(QDialog::Rejected); });
        ReportPrinter impressora(*TSistema::GetInstance());
        QString escolhida;
        // The handler accepts without touching the dialog, so the 3 given must still be there
        // afterwards.
        int copias = 3;
        QVERIFY(impressora.configura(escolhida, copias));
        QCOMPARE(nome, QStringLiteral("PrintDialog"));
        QCOMPARE(copias, 3);
        QVERIFY(!impressora.configura(escolhida, copias));
    }

    void dialogoDeArquivo()
    {
        MessageRecorder rec;
        QStringList filtros;
        rec.queueForm([&](QDialog *d) {
            auto *f = qobject_cast<QFileDialog *>(d);
            filtros = f->nameFilters();
            // The name has no extension, so either ending is accepted below, with the pdf suffix
            // added or without.
            f->selectFile(m_dir.filePath(QStringLiteral("danfce")));
            return int(QDialog::Accepted);
        });
        rec.queueForm([](QDialog *) { return int(QDialog::Rejected); });
        ReportPrinter impressora(*TSistema::GetInstance());
        const QString escolhido = impressora.escolheArquivo(QStringLiteral("Arquivo PDF (*.pdf)|*.pdf"), QStringLiteral("pdf"));
        // The caller's text pairs a label with a pattern, split by a bar; Qt's dialog wants the
        // label alone, which already holds the pattern in parentheses.
        QCOMPARE(filtros, QStringList{QStringLiteral("Arquivo PDF (*.pdf)")});
        QVERIFY2(escolhido.endsWith(QStringLiteral("/danfce")) || escolhido.endsWith(QStringLiteral("/danfce.pdf")), qPrintable(escolhido));
        QVERIFY(impressora.escolheArquivo(QStringLiteral("Arquivo PDF (*.pdf)|*.pdf"), QStringLiteral("pdf")).isEmpty());
    }
};

PDV_TEST_MAIN(TstReportPrinter)
#include "tst_reportprinter.moc"
