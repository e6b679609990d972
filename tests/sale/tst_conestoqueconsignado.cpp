// "Estoque consignado" driven as a user would: opened by its class name, late rows in red with
// the shop's limit, the salesperson and guide grouping with its record page and tabs, and the
// export behind the export right.
#include <sale/conestoqueconsignado.h>

#include <core/clientdataset.h>
#include <framework/buttonselecao.h>
#include <framework/dbgrid.h>
#include <framework/formulario.h>
#include <framework/parametro.h>
#include <tests/sale/consignadofixture.h>
#include <tests/support/fakeautorizacao.h>
#include <tests/support/messagerecorder.h>

#include <tests/support/testmain.h>
#include <tests/support/xlsxteste.h>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>

#include <memory>

namespace {

// The texts of one column of a grid, as drawn.
QStringList colunaConsignado(TDBGrid *grade, const QString &campo)
{
    // The column is found by field name, so it does not depend on the grid's column order. If no
    // column shows the field the result is an empty list, which a comparison with expected names
    // then reports.
    QStringList l;
    int coluna = -1;
    for (int c = 0; c < grade->ColumnCount(); ++c)
        if (grade->ColumnField(c) && grade->ColumnField(c)->FieldName() == campo)
            coluna = c;
    if (coluna < 0)
        return l;
    for (int r = 0; r < grade->model()->rowCount(); ++r)
        l << grade->model()->index(r, coluna).data().toString();
    return l;
}

} // namespace

// Each test gets a freshly built shop and user folder from init(), and cleanup() takes both down,
// so no test sees another's rows or saved screen settings.
class TstConEstoqueConsignado : public QObject {
    Q_OBJECT
    ConsignadoFixture m_f;
    std::unique_ptr<QTemporaryDir> m_usuario;

    // Creates the screen through TFormulario by class name, which works after init() has
    // registered it. The caller owns the window. The result is null when Criar() gives no form of
    // the expected type, so tests check it with QVERIFY before use.
    std::unique_ptr<TFrmConEstoqueConsignado> abre()
    {
        TFormulario formulario;
        TParametro parametro;
        formulario.SetFormClass(QStringLiteral("TFrmConEstoqueConsignado"));
        formulario.SetParametro(&parametro);
        formulario.SetAbrirTela(false);
        std::unique_ptr<TFrmConEstoqueConsignado> tela(qobject_cast<TFrmConEstoqueConsignado *>(formulario.Criar()));
        if (tela) {
            tela->resize(1200, 700);
            tela->show();
            // Keyboard focus takes effect in the active window, and the tests rely on setFocus and
            // key clicks. A failed activation just warns here, so a later focus-dependent check
            // may be what fails.
            QApplication::setActiveWindow(tela.get());
            if (!QTest::qWaitForWindowActive(tela.get()))
                qWarning() << "Estoque consignado: janela não ativada";
        }
        return tela;
    }

public slots:
    // Exports open no spreadsheet program during the tests.
    void abreArquivo(const QUrl &) {}

private slots:
    // The handler registered in init() points at this object, so it is removed before the object
    // is destroyed. Once at the end is enough, because setUrlHandler replaces the previous handler
    // for the scheme.
    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    void init()
    {
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        // Needs the data module that monta() has just built, and has to run before abre() asks for
        // the class by name.
        RegistraTelaConEstoqueConsignado(*m_f.dm, {});
        // Exports and the user's screen settings go to this test's folder, and no spreadsheet
        // program is started.
        m_usuario = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/usuario-XXXXXX"));
        qputenv("PDV_USER_ROOT", m_usuario->path().toLocal8Bit());
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "abreArquivo");
        // Dates are offsets from the real today, so the shipments stay 40 and 2 days old whenever
        // the tests run.
        const QDate hoje = QDate::currentDate();
        m_f.produto(1, QStringLiteral("CAMISA"));
        m_f.produto(2, QStringLiteral("CALCA"));
        m_f.exec(QStringLiteral("insert into FUNCIONARIO (FUN_COD, FUN_NOM) values (1, 'VENDEDOR UM')"));
        m_f.exec(QStringLiteral("insert into GUIA (GUI_TIP, GUI_INF, GUI_RAZ, GUI_APE) values ('CPF', '55555555555', "
                                "'JOSE GUIA', 'ZE')"));
        m_f.cliente(QStringLiteral("CPF"), QStringLiteral("11111111111"), QStringLiteral("MARIA"));
        m_f.cliente(QStringLiteral("CPF"), QStringLiteral("44444444444"), QStringLiteral("DORA"));
        // MARIA's shipment is 40 days out; DORA's are recent, one through a guide, one without.
        m_f.remessa(100, QStringLiteral("11111111111"), hoje.addDays(-40));
        m_f.item(1001, 100, 1, QStringLiteral("R"), 2, 30, hoje.addDays(-40));
        m_f.remessa(110, QStringLiteral("44444444444"), hoje.addDays(-2), 1, QStringLiteral("CPF"),
                    QStringLiteral("55555555555"));
        m_f.item(1101, 110, 1, QStringLiteral("R"), 1, 10, hoje.addDays(-2));
        // No guide is passed, unlike 110. The two lines are worth 2 × 10 + 3 × 20 = 80, the figure
        // vendedorGuiaEMovimentos expects for the group without a guide.
        m_f.remessa(111, QStringLiteral("44444444444"), hoje.addDays(-2), 1);
        m_f.item(1111, 111, 1, QStringLiteral("R"), 2, 10, hoje.addDays(-2));
        m_f.item(1112, 111, 2, QStringLiteral("R"), 3, 20, hoje.addDays(-2));
    }
    void cleanup()
    {
        m_f.desmonta();
        m_usuario.reset();
    }

    void atrasadosEmVermelho()
    {
        MessageRecorder rec;
        auto tela = abre();
        QVERIFY(tela);
        // An implication: if the status screen is registered, its button must be visible; if it is
        // not, the button's state is left unchecked.
        QVERIFY(!TFormulario::FabricaRegistrada(QStringLiteral("TFrmFerStatusConsignado"))
                || tela->BtnStatus->isVisible());
        QCOMPARE(tela->windowTitle(), QStringLiteral("Estoque consignado"));
        QCOMPARE(tela->CDSCadastro->RecordCount(), 2);
        QVERIFY(tela->PnlMsgAvisoPrinc->isVisible());
        QCOMPARE(tela->PnlMsgAvisoPrinc->text(), QStringLiteral("Limite para acerto consignado é de 30 dias."));
        const QStringList nomes = colunaConsignado(tela->DBGPesquisa, QStringLiteral("CLI_RAZ"));
        QCOMPARE(nomes.size(), 2);
        for (int r = 0; r < nomes.size(); ++r) {
            const QVariant cor = tela->DBGPesquisa->model()->index(r, 0).data(Qt::ForegroundRole);
            // Comparing two booleans checks both directions: MARIA's row, 40 days against a limit
            // of 30, must be red, and DORA's, at 2 days, must not be.
            QCOMPARE(cor.isValid() && cor.value<QColor>() == QColor(Qt::red), nomes.at(r) == QLatin1String("MARIA"));
        }
        // A percentage, not money: nothing was sold or returned, so all 8 pieces sent are still
        // out. Their value would be 60 + 10 + 80 = 150.
        QCOMPARE(tela->LblSaldo->text(), QStringLiteral("100,00"));
        QVERIFY(rec.texts().isEmpty());
    }

    // Grouped by salesperson and guide, DORA's shipment without a guide is its own row under
    // "SEM GUIA"; F5 shows its pieces and the shipment tab its movements.
    void vendedorGuiaEMovimentos()
    {
        MessageRecorder rec;
        auto tela = abre();
        QVERIFY(tela);
        tela->EdtCliente->setFocus();
        QTest::keyClicks(tela->EdtCliente, QStringLiteral("44444444444"));
        QTest::keyClick(tela->EdtCliente, Qt::Key_Return);
        QCOMPARE(tela->LblCliente->text(), QStringLiteral("DORA"));
        QCOMPARE(tela->CDSCadastro->RecordCount(), 0); // the list waits for F12
        tela->CbxAgrupado->setFocus();
        // Two steps down from the first entry, index 0 in a fresh user folder, reach the third;
        // the text check below guards against a changed order of entries.
        QTest::keyClick(tela->CbxAgrupado, Qt::Key_Down);
        QTest::keyClick(tela->CbxAgrupado, Qt::Key_Down);
        QCOMPARE(tela->CbxAgrupado->currentText(), QStringLiteral("Cliente/Vendedor/Guia"));
        QTest::keyClick(tela.get(), Qt::Key_F12);
        QStringList guias = colunaConsignado(tela->DBGPesquisa, QStringLiteral("GUI_APE"));
        guias.sort();
        QCOMPARE(guias, (QStringList{QStringLiteral("SEM GUIA"), QStringLiteral("ZE")}));
        QVERIFY(tela->CDSCadastro->Locate(QStringLiteral("GUI_APE"), QStringLiteral("SEM GUIA")));
        QCOMPARE(tela->CDSCadastro->FieldByName(QStringLiteral("MOV_TPG"))->AsString(), QStringLiteral("EX"));
        QCOMPARE(tela->CDSCadastro->FieldByName(QStringLiteral("MOV_ING"))->AsString(), QStringLiteral("00"));
        QCOMPARE(tela->CDSCadastro->FieldByName(QStringLiteral("VALOR"))->DisplayText(), QStringLiteral("80,00"));

        QTest::keyClick(tela.get(), Qt::Key_F5);
        QCOMPARE(tela->PagPrincipal->currentWidget(), tela->TabCadastro);
        QCOMPARE(tela->BtnFecha->text(), QStringLiteral("Retorna"));
        QCOMPARE(colunaConsignado(tela->DBGDetalhes, QStringLiteral("PRO_NOM")),
                 (QStringList{QStringLiteral("CAMISA"), QStringLiteral("CALCA")}));
        QCOMPARE(tela->LblTotalValor->text(), QStringLiteral("80,00"));
        tela->PagEstoque->setCurrentWidget(tela->TabMovimentoRemessa);
        // Shipment 110 went through ZE, so this tab is not limited to the SEM GUIA row picked
        // above: it lists DORA's three lines, one of 110 and two of 111.
        QCOMPARE(colunaConsignado(tela->DBGMovimentoRemessa, QStringLiteral("MOI_MOV")),
                 (QStringList{QStringLiteral("110"), QStringLiteral("111"), QStringLiteral("111")}));
        QVERIFY(tela->PnlGradeRemessa->text().contains(QStringLiteral("(+) Remessa")));
        QTest::keyClick(tela.get(), Qt::Key_Escape);
        QCOMPARE(tela->PagPrincipal->currentWidget(), tela->TabPesquisa);
        QCOMPARE(tela->BtnFecha->text(), QStringLiteral("Fecha"));
        QVERIFY(rec.texts().isEmpty());
    }

    // A fresh screen's product field is empty, not a code of zeros a cashier would read as a product.
    void produtoVazioAoAbrir()
    {
        const auto tela = abre();
        QVERIFY(tela);
        QCOMPARE(tela->EdtProduto->displayText().trimmed(), QString());
    }

    // As the settlement's pick list: Enter on a row closes it with that row current.
    void escolhaPelaLista()
    {
        MessageRecorder rec;
        TParametro parametro;
        parametro.Modal = true;
        parametro.Parametro = QStringLiteral("V");
        // Built directly because abre() passes a default parameter object, without the modal flag
        // and the "V". parametro is declared first and so outlives the screen that was given its
        // address.
        TFrmConEstoqueConsignado tela(nullptr, *m_f.dm, &parametro, {});
        tela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tela));
        QVERIFY(tela.CDSCadastro->Locate(QStringLiteral("CLI_RAZ"), QStringLiteral("DORA")));
        tela.DBGPesquisa->setFocus();
        QTest::keyClick(tela.DBGPesquisa, Qt::Key_Return);
        QCOMPARE(tela.result(), int(QDialog::Accepted));
        QCOMPARE(tela.CDSCadastro->FieldByName(QStringLiteral("ETE_INC"))->AsString(), QStringLiteral("44444444444"));
        QVERIFY(tela.pObs.isEmpty());
        QVERIFY(rec.texts().isEmpty());
    }

    // The F6 selection narrows every query until the grouping changes.
    void selecaoAteMudarAgrupamento()
    {
        MessageRecorder rec;
        auto tela = abre();
        QVERIFY(tela);
        // Takes the place of the selection dialog: it writes an SQL condition into the filters and
        // returns true as if confirmed. Salesperson 1 is on DORA's shipments and not on MARIA's,
        // so one customer remains.
        tela->BtnSelecao->SetDialogo([](TButtonSelecaoPDV *botao) {
            botao->Filtros()->fSelecaoGeral = QStringLiteral(" and MOV.MOV_FUN = 1");
            return true;
        });
        QTest::keyClick(tela.get(), Qt::Key_F6);
        QTest::keyClick(tela.get(), Qt::Key_F12);
        QCOMPARE(colunaConsignado(tela->DBGPesquisa, QStringLiteral("CLI_RAZ")), QStringList{QStringLiteral("DORA")});
        tela->CbxAgrupado->setCurrentIndex(FiltroConsignado::Remessa);
        QTest::keyClick(tela.get(), Qt::Key_F12);
        // Shipments 100, 110 and 111. Had the selection survived the change of grouping, MARIA's
        // 100 would be missing and the count would be 2.
        QCOMPARE(tela->CDSCadastro->RecordCount(), 3);
        QVERIFY(rec.texts().isEmpty());
    }

    // The grouping and the shipment tab's size panel come back as the user left them.
    void guardaAgrupamentoEGrade()
    {
        MessageRecorder rec;
        {
            // This block ends the first screen's life before the second opens, so the second has
            // to get its state from what was saved.
            auto tela = abre();
            QVERIFY(tela);
            QCOMPARE(tela->CbxAgrupado->currentIndex(), 0);
            tela->CbxAgrupado->setCurrentIndex(FiltroConsignado::Remessa);
            QTest::keyClick(tela.get(), Qt::Key_F12);
            QTest::keyClick(tela.get(), Qt::Key_F5);
            tela->PagEstoque->setCurrentWidget(tela->TabMovimentoRemessa);
            QCOMPARE(tela->LblDetalharGrade->text(), QStringLiteral("(-) Recolher grade"));
            QVERIFY(tela->PnlGradeRemessa->isVisible());
            QTest::mouseClick(tela->LblDetalharGrade, Qt::LeftButton);
            QCOMPARE(tela->LblDetalharGrade->text(), QStringLiteral("(+) Expandir grade"));
            QVERIFY(!tela->PnlGradeRemessa->isVisible());
            tela->close();
        }
        auto tela = abre();
        QVERIFY(tela);
        QCOMPARE(tela->CbxAgrupado->currentText(), QStringLiteral("Remessa"));
        // The list was loaded on opening with the restored grouping: three shipments, where
        // grouping by customer would give two rows.
        QCOMPARE(tela->CDSCadastro->RecordCount(), 3);
        QCOMPARE(tela->LblDetalharGrade->text(), QStringLiteral("(+) Expandir grade"));
        QVERIFY(rec.texts().isEmpty());
    }

    void exportacao()
    {
        MessageRecorder rec;
        AutorizacaoPrograma portao(*m_f.dm);
        m_f.propriedades(QStringLiteral("D"), 30, QStringLiteral("N"));
        auto tela = abre();
        QVERIFY(tela);
        // Called directly so that the handler's own check of the right is exercised whatever the
        // button's state. With the right at N it informs, asks nothing and leaves no file name.
        tela->BtnExcelClick();
        QCOMPARE(rec.texts(MessageKind::Information),
                 QStringList{QStringLiteral("Permissão bloqueada para exportar documento para excel!")});
        QVERIFY(rec.texts(MessageKind::Confirmation).isEmpty());
        QVERIFY(tela->UltimaExportacao.isEmpty());

        // Granted while the same screen stays open, so the right cannot be a value kept from
        // opening.
        m_f.propriedades(QStringLiteral("D"), 30, QStringLiteral("S"));
        tela->CbxAgrupado->setCurrentIndex(FiltroConsignado::ClienteVendedorGuia);
        QTest::keyClick(tela.get(), Qt::Key_F12);
        // Queued first because the question is asked and answered inside BtnExcelClick.
        rec.queueReply(MessageReply::Yes);
        tela->BtnExcelClick();
        QCOMPARE(rec.texts(MessageKind::Confirmation),
                 QStringList{QStringLiteral("Exportar dados para planilha excel?")});
        QVERIFY(QFile::exists(tela->UltimaExportacao));
        // The texts are sought in the sheet's own XML, so the export has to write them inline; an
        // index into a shared strings part would fail here.
        const QString folha =
            QString::fromUtf8(TestSupport::parteXlsx(tela->UltimaExportacao, "xl/worksheets/sheet1.xml"));
        for (const char *t : {"Razão social", "Guia", "SEM GUIA", "ZE", "DORA", "MARIA"})
            QVERIFY2(folha.contains(QString::fromUtf8(t)), t);
    }
};

PDV_TEST_MAIN(TstConEstoqueConsignado)
#include "tst_conestoqueconsignado.moc"
