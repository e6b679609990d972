// The selection dialog offscreen: keys on the grid, confirming, cancelling and the owner button.
#include <core/clientdataset.h>
#include <core/fbdatabase.h>
#include <framework/buttonselecao.h>
#include <framework/dbgrid.h>
#include <framework/selfiltro.h>

#include <tests/support/messagerecorder.h>
#include <tests/support/tempdatabase.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <memory>

class TstSelFiltro : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSupport::TempDatabase> m_db;

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<TestSupport::TempDatabase>();
        m_db->db().executeImmediate(QStringLiteral(
            "CREATE TABLE COR (COR_COD INTEGER NOT NULL PRIMARY KEY, COR_NOM VARCHAR(30), COR_SIT CHAR(1))"));
        for (int i : {1, 5, 12, 20})
            m_db->db().executeImmediate(QStringLiteral("INSERT INTO COR VALUES (%1, 'COR %1', 'A')").arg(i));
    }

    void teclasNaGradeEConfirmar()
    {
        MessageRecorder recorder;
        TButtonSelecaoPDV botao(nullptr);
        TFiltroParametro *cor = botao.Filtros()->Cor();
        cor->SetCampoSelecao(QStringLiteral("PRO_COR"));
        TFrmSelFiltroPDV dialogo(&botao, m_db->db(), nullptr);
        dialogo.show();
        TDBGrid *grid = dialogo.Grid(cor);
        QVERIFY(grid);
        QCOMPARE(grid->objectName(), QStringLiteral("DBGCor"));
        QCOMPARE(dialogo.findChild<QLabel *>(QStringLiteral("LblTotal"))->text(), QStringLiteral("4"));
        QTest::keyClick(grid, '1');
        QTest::keyClick(grid, '2');
        QCOMPARE(dialogo.windowTitle(), QStringLiteral("Seleção - [ COR_COD: 12 ]"));
        QCOMPARE(dialogo.Rules().CDS(cor)->FieldByName(QStringLiteral("COR_COD"))->AsInteger(), 12);
        QTest::keyClick(grid, Qt::Key_F6);
        QCOMPARE(dialogo.windowTitle(), QStringLiteral("Seleção"));
        QCOMPARE(dialogo.findChild<QLabel *>(QStringLiteral("LblSelecionados"))->text(), QStringLiteral("1"));
        QTest::keyClick(grid, Qt::Key_F8);
        QCOMPARE(dialogo.result(), int(QDialog::Accepted));
        QCOMPARE(dialogo.Rules().Modal(), 1);
        QCOMPARE(cor->Retornos.Selecao, QStringLiteral(" and (PRO_COR in (12) )"));
        QCOMPARE(botao.Filtros()->fSelecaoGeral, cor->Retornos.Selecao);
        QVERIFY(botao.font().bold());
    }

    // A marked row is written in fuchsia and its "S" cell shows the ticked box; the other rows
    // keep the grid's text colour and the empty box.
    void marcaNaGrade()
    {
        MessageRecorder recorder;
        TButtonSelecaoPDV botao(nullptr);
        TFiltroParametro *cor = botao.Filtros()->Cor();
        cor->SetCampoSelecao(QStringLiteral("PRO_COR"));
        TFrmSelFiltroPDV dialogo(&botao, m_db->db(), nullptr);
        dialogo.resize(700, 500);
        dialogo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialogo));
        TDBGrid *grid = dialogo.Grid(cor);
        QVERIFY(grid);
        QCOMPARE(grid->Columns().first().Title, QStringLiteral("S"));
        TClientDataSet *ds = dialogo.Rules().CDS(cor);
        QTest::keyClick(grid, '5');
        QTest::keyClick(grid, Qt::Key_F6);
        const int marcada = ds->currentViewRow();
        QCOMPARE(ds->FieldByName(QStringLiteral("COR_COD"))->AsInteger(), 5);
        const int outra = marcada == 0 ? 1 : 0;
        // Away from the current cell, so no highlight sits under the text.
        int coluna = -1;
        for (int c = 1; c < grid->ColumnCount(); ++c)
            if (grid->ColumnField(c) && grid->ColumnField(c)->FieldName() == QLatin1String("COR_NOM"))
                coluna = c;
        QVERIFY(coluna > 0);
        grid->setCurrentIndex(grid->model()->index(marcada, 0));
        QApplication::processEvents();
        const QImage imagem = grid->viewport()->grab().toImage();
        const auto celula = [&](int linha, int col) {
            return imagem.copy(grid->visualRect(grid->model()->index(linha, col)));
        };
        const auto fucsia = [](const QImage &i) {
            int n = 0;
            for (int y = 0; y < i.height(); ++y)
                for (int x = 0; x < i.width(); ++x) {
                    const QColor c = i.pixelColor(x, y);
                    n += c.red() > 180 && c.blue() > 180 && c.green() < 100;
                }
            return n;
        };
        QVERIFY(fucsia(celula(marcada, coluna)) > 0);
        QCOMPARE(fucsia(celula(outra, coluna)), 0);
        // The "S" cells of two unmarked rows look alike, the marked one does not.
        int terceira = 0;
        while (terceira == marcada || terceira == outra)
            ++terceira;
        grid->setCurrentIndex(grid->model()->index(marcada, coluna));
        QApplication::processEvents();
        const QImage depois = grid->viewport()->grab().toImage();
        const auto caixa = [&](int linha) { return depois.copy(grid->visualRect(grid->model()->index(linha, 0))); };
        QCOMPARE(caixa(outra), caixa(terceira));
        QVERIFY(caixa(marcada) != caixa(outra));
    }

    void cancelarDevolveOQueHavia()
    {
        MessageRecorder recorder;
        TButtonSelecaoPDV botao(nullptr);
        TFiltroParametro *cor = botao.Filtros()->Cor();
        cor->SetCampoSelecao(QStringLiteral("PRO_COR"));
        cor->Retornos.Codigo = QStringLiteral("5");
        cor->Retornos.QtdSelecionada = 1;
        cor->Retornos.Selecao = QStringLiteral(" and (PRO_COR in (5) )");
        TFrmSelFiltroPDV dialogo(&botao, m_db->db(), nullptr);
        dialogo.show();
        QTest::keyClick(dialogo.Grid(cor), Qt::Key_F7);
        QCOMPARE(dialogo.Rules().Marcados(cor), 4);
        dialogo.BtnCancela->click();
        QCOMPARE(dialogo.Rules().Modal(), 2);
        QCOMPARE(cor->Retornos.Codigo, QStringLiteral("5"));
        QCOMPARE(cor->Retornos.Selecao, QStringLiteral(" and (PRO_COR in (5) )"));
    }

    void confirmarSemMarcaObrigatoria()
    {
        MessageRecorder recorder;
        TButtonSelecaoPDV botao(nullptr);
        TFiltroParametro *cor = botao.Filtros()->Cor();
        cor->SetCampoSelecao(QStringLiteral("PRO_COR"));
        cor->ValidaAoConfimar = true;
        TFrmSelFiltroPDV dialogo(&botao, m_db->db(), nullptr);
        dialogo.show();
        QTest::keyClick(dialogo.Grid(cor), Qt::Key_F8);
        QVERIFY(dialogo.isVisible());
        QCOMPARE(recorder.texts(MessageKind::Information),
                 QStringList{QStringLiteral("Não foi selecionado nenhum registro! Favor verificar!")});
    }

    void limparPergunta_data()
    {
        QTest::addColumn<bool>("sim");
        QTest::addColumn<int>("marcados");
        QTest::newRow("sim limpa") << true << 0;
        QTest::newRow("não mantém") << false << 4;
    }
    void limparPergunta()
    {
        QFETCH(bool, sim);
        QFETCH(int, marcados);
        MessageRecorder recorder;
        recorder.queueReply(sim ? MessageReply::Yes : MessageReply::No);
        TButtonSelecaoPDV botao(nullptr);
        TFiltroParametro *cor = botao.Filtros()->Cor();
        cor->SetCampoSelecao(QStringLiteral("PRO_COR"));
        TFrmSelFiltroPDV dialogo(&botao, m_db->db(), nullptr);
        dialogo.show();
        QTest::keyClick(dialogo.Grid(cor), Qt::Key_F7);
        QTest::keyClick(dialogo.Grid(cor), Qt::Key_F4);
        QCOMPARE(recorder.texts(MessageKind::Confirmation), QStringList{QStringLiteral("Deseja Limpar a Seleção?")});
        QCOMPARE(dialogo.Rules().Marcados(cor), marcados);
    }
};

PDV_TEST_MAIN(TstSelFiltro)
#include "tst_selfiltro.moc"
