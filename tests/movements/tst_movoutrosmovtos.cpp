// The other-movements screen driven through its widgets as a clerk would: opened by class name
// with the menu's kind, a sale return typed with a scanner and saved with F8, deleted with F4;
// the refusals on the way and the keys' enabling by kind and by the caller's restriction.
#include <movements/movoutrosmovtos.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <framework/dbgrid.h>
#include <framework/formulario.h>
#include <framework/parametro.h>
#include <tests/sale/vendafixture.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/testsupport.h>

#include <tests/support/testmain.h>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>

namespace {

const QString kCpf = QStringLiteral("12345678909");

} // namespace

class TstMovOutrosMovtos : public QObject {
    Q_OBJECT

    VendaFixture m_f;

    std::unique_ptr<TFrmMovOutrosMovtos> abre(const QString &tipo, const QString &where = QString())
    {
        TParametro parametro;
        parametro.Parametro = tipo;
        parametro.WhereOrigem = where;
        TAberturaTela abertura;
        abertura.modal = false;
        abertura.abrirTela = false;
        std::unique_ptr<TFrmMovOutrosMovtos> tela(qobject_cast<TFrmMovOutrosMovtos *>(
            TFormulario::Abre(QStringLiteral("TFrmMovOutrosMovtos"), parametro, abertura)));
        if (tela) {
            tela->show();
            QApplication::processEvents();
        }
        return tela;
    }
    QVariant valor(const QString &sql) const { return m_f.scalar(sql); }
    static void digita(QWidget *campo, const QString &texto)
    {
        campo->setFocus();
        QTest::keyClicks(campo, texto);
        QTest::keyClick(campo, Qt::Key_Return);
    }

private slots:
    void initTestCase()
    {
        TestSupport::useTestLockFolder();
        RegistraTelaMovOutrosMovtos(m_f.servicos);
    }
    void init()
    {
        m_f.camposTexto = QStringList{QStringLiteral("PRS_OFF"), QStringLiteral("PRS_DVL"), QStringLiteral("PRS_NFS"),
                                      QStringLiteral("PRS_VQE"), QStringLiteral("PRS_DMD"), QStringLiteral("PRS_COD")};
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        m_f.abreCaixa();
        m_f.setting("PRS_DVL", QStringLiteral("1"));
        m_f.setting("PRS_OFF", QStringLiteral("S"));
        m_f.setting("PRS_DCS", 6);
        m_f.exec(QStringLiteral("update or insert into FUNCIONARIO (FUN_COD, FUN_NOM, FUN_VND) values (7, 'ANA', 'S') "
                                "matching (FUN_COD)"));
        m_f.exec(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_BLQ) values ('CPF', ?, 'MARIA', "
                                "'N')"),
                 {kCpf});
        m_f.exec(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_TRI, PRO_ICM, PRO_VLR, PRO_VLA, "
                                "PRO_QTD) values (10, '000010', 'MEIA', 'S', 0, 50, 40, 10)"));
    }
    void cleanup() { m_f.desmonta(); }

    // From the menu's route: F2, the customer's CPF, two pieces read by the scanner, F8; the list
    // shows the return, the till and the stock have it; F4 takes it back.
    void devolucaoPeloTeclado()
    {
        MessageRecorder rec;
        auto tela = abre(QStringLiteral("8"));
        QVERIFY(tela);
        QCOMPARE(tela->windowTitle(), QStringLiteral("Devolução"));
        QCOMPARE(tela->EdtDataInicial->text(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        QVERIFY(!tela->BtnAltera->isEnabled());
        QVERIFY(!tela->BtnExporta->isEnabled());
        QTest::keyClick(tela->DBGPesquisa, Qt::Key_F2);
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        QCOMPARE(tela->mModo, 1);
        QCOMPARE(tela->PagPrincipal->currentWidget(), tela->TabCadastro);
        QCOMPARE(tela->DBTResponsavel->text(), QStringLiteral("ANA"));
        QVERIFY(!tela->BtnInclui->isEnabled());
        tela->DBCTipoColaborador->setCurrentIndex(0);
        digita(tela->DBEColaborador, kCpf);
        tela->DBEObs->setFocus();
        QCOMPARE(tela->DBTColaborador->text(), QStringLiteral("MARIA"));
        // Without pieces the save refuses and the movement stays open.
        QTest::keyClick(tela->DBEObs, Qt::Key_F8);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Favor informar itens!")});
        QCOMPARE(tela->mModo, 1);
        rec.clear();
        QTest::keyClick(tela->DBEObs, Qt::Key_F11);
        QCOMPARE(QApplication::focusWidget(), tela->EdtCodBarra);
        QVERIFY(!tela->BtnGrava->isEnabled());
        digita(tela->EdtCodBarra, QStringLiteral("10"));
        digita(tela->EdtCodBarra, QStringLiteral("10"));
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        QCOMPARE(tela->DBGItens->rowCount(), 1);
        QCOMPARE(tela->DBGItens->item(0, 0)->text(), QStringLiteral("000010"));
        QCOMPARE(tela->DBGItens->item(0, 3)->text(), QStringLiteral("2"));
        QCOMPARE(tela->LblTotal->text(), QStringLiteral("100,00"));
        QTest::keyClick(tela->EdtCodBarra, Qt::Key_F8);
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        QCOMPARE(tela->mModo, 0);
        QCOMPARE(tela->PagPrincipal->currentWidget(), tela->TabPesquisa);
        QCOMPARE(tela->CDSCadastro->RecordCount(), 1);
        QCOMPARE(tela->CDSCadastro->FieldByName(QStringLiteral("COL_RAZ"))->AsString().trimmed(),
                 QStringLiteral("MARIA"));
        const int cod = tela->CDSCadastro->FieldByName(QStringLiteral("MOV_COD"))->AsInteger();
        QCOMPARE(
            valor(QStringLiteral("select MOV_SIT || MOV_TPC || MOV_INC from MOVIMENTO where MOV_COD = %1").arg(cod))
                .toString(),
            QStringLiteral("ECPF") + kCpf);
        const QString caixa = QStringLiteral("select MCX_TIP || ' ' || MCX_HIS from MOVIMENTOCAIXA X join MOVIMENTO M "
                                             "on X.MCX_DTA = M.MOV_DTF and X.MCX_PER = M.MOV_PEF and X.MCX_COD = "
                                             "M.MOV_MCF where M.MOV_COD = %1")
                                  .arg(cod);
        QCOMPARE(valor(caixa).toString(), QStringLiteral("16 DEVOLUCAO DE VENDA"));
        QCOMPARE(valor(QStringLiteral("select PRO_QTD from PRODUTO where PRO_COD = 10")).value<Currency>(),
                 Currency::fromDecimal(12, 0));
        QVERIFY(tela->BtnAltera->isEnabled());
        QVERIFY(tela->BtnExclui->isEnabled());

        const QString mcx =
            valor(QStringLiteral("select MOV_MCF from MOVIMENTO where MOV_COD = %1").arg(cod)).toString();
        rec.queueReply(MessageReply::Yes);
        QTest::keyClick(tela->DBGPesquisa, Qt::Key_F4);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Confirma a exclusão?")});
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTO where MOV_COD = %1").arg(cod)).toInt(), 0);
        QCOMPARE(valor(QStringLiteral("select MCX_TIP from MOVIMENTOCAIXA where MCX_COD = %1").arg(mcx)).toInt(), 13);
        QCOMPARE(valor(QStringLiteral("select PRO_QTD from PRODUTO where PRO_COD = 10")).value<Currency>(),
                 Currency::fromDecimal(10, 0));
        QCOMPARE(tela->CDSCadastro->RecordCount(), 0);
    }

    // Lines typed in the entry panel of an other entry: continuous entry, a second line of the
    // same product adding to the first at its price, Esc ending it; the save books the pieces.
    void itensDigitados()
    {
        MessageRecorder rec;
        auto tela = abre(QStringLiteral("5"));
        QTest::keyClick(tela->DBGPesquisa, Qt::Key_F2);
        QCOMPARE(tela->mModo, 1);
        QTest::keyClick(tela->DBGItens, Qt::Key_F2);
        QVERIFY(tela->EditandoItem());
        QVERIFY(!tela->BtnGrava->isEnabled());
        QVERIFY(!tela->PnlCabecalho->isEnabled());
        digita(tela->DBEProduto, QStringLiteral("10"));
        QCOMPARE(tela->DBTProduto->text(), QStringLiteral("MEIA"));
        QCOMPARE(QApplication::focusWidget(), tela->DBEQtdade);
        tela->DBEQtdade->selectAll();
        QTest::keyClicks(tela->DBEQtdade, QStringLiteral("3"));
        QTest::keyClick(tela->DBEQtdade, Qt::Key_F8);
        // Continuous entry: the next line is already open; its price is changed before saving.
        QVERIFY(tela->EditandoItem());
        digita(tela->DBEProduto, QStringLiteral("10"));
        tela->DBEQtdade->selectAll();
        QTest::keyClicks(tela->DBEQtdade, QStringLiteral("2"));
        tela->DBEPrecoUnitario->setText(QStringLiteral("1,00"));
        QTest::keyClick(tela->DBEQtdade, Qt::Key_F8);
        QTest::keyClick(tela->DBEProduto, Qt::Key_Escape);
        QVERIFY(!tela->EditandoItem());
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        QCOMPARE(tela->DBGItens->rowCount(), 1);
        QCOMPARE(tela->DBGItens->item(0, 3)->text(), QStringLiteral("5"));
        QCOMPARE(tela->DBGItens->item(0, 4)->text(), QStringLiteral("50,00"));
        QCOMPARE(tela->LblTotal->text(), QStringLiteral("250,00"));
        // A line without quantity is refused and ends continuous entry.
        QTest::keyClick(tela->DBGItens, Qt::Key_F2);
        QTest::keyClick(tela->DBEProduto, Qt::Key_F8);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Favor Informar a Quantidade para o item!")});
        QVERIFY(tela->EditandoItem());
        tela->BtnItensCancela->click();
        QVERIFY(!tela->EditandoItem());
        rec.clear();
        QTest::keyClick(tela->DBGItens, Qt::Key_F8);
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        QCOMPARE(tela->mModo, 0);
        QCOMPARE(valor(QStringLiteral("select PRO_QTD from PRODUTO where PRO_COD = 10")).value<Currency>(),
                 Currency::fromDecimal(15, 0));
        QCOMPARE(valor(QStringLiteral("select MCX_TIP from MOVIMENTOCAIXA X join MOVIMENTO M on X.MCX_DTA = "
                                      "M.MOV_DTF and X.MCX_PER = M.MOV_PEF and X.MCX_COD = M.MOV_MCF where "
                                      "M.MOV_MOT = 5"))
                     .toInt(),
                 11);
    }

    // Pieces read before the counterparty and the responsible are known, by kind.
    void codigoSemContraparte_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<bool>("semResponsavel");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("devolução sem cliente") << "8" << false << "Favor informar Cliente!";
        QTest::newRow("transferência sem filial") << "4" << false << "Favor informar Filial!";
        QTest::newRow("outras entradas sem responsável") << "5" << true << "Favor informar Responsável!";
    }
    void codigoSemContraparte()
    {
        QFETCH(QString, tipo);
        QFETCH(bool, semResponsavel);
        QFETCH(QString, mensagem);
        MessageRecorder rec;
        auto tela = abre(tipo);
        QTest::keyClick(tela->DBGPesquisa, Qt::Key_F2);
        QCOMPARE(tela->mModo, 1);
        if (semResponsavel)
            tela->DBEResponsavel->clear();
        tela->EdtCodBarra->setFocus();
        QTest::keyClicks(tela->EdtCodBarra, QStringLiteral("10"));
        QTest::keyClick(tela->EdtCodBarra, Qt::Key_Return);
        QCOMPARE(rec.texts(), QStringList{mensagem});
        QCOMPARE(tela->DBGItens->rowCount(), 0);
    }

    // The keys by kind and by a caller's restriction: exports only on exits by transfer, no
    // inclusion on pre-sales, the later functions hidden under a restriction and still saying so.
    void teclasPorTipo()
    {
        m_f.exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE) values (900, 4, 'S', "
                                "current_date)"));
        m_f.exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE) values (901, 2, 'S', "
                                "current_date)"));
        MessageRecorder rec;
        {
            auto tela = abre(QStringLiteral("4"));
            QCOMPARE(tela->windowTitle(), QStringLiteral("Saídas por Transferência"));
            QCOMPARE(tela->CDSCadastro->RecordCount(), 1);
            QVERIFY(tela->BtnExporta->isEnabled());
            QVERIFY(tela->BtnImprime->isEnabled());
            QVERIFY(!tela->BtnGeraNF->isEnabled()); // PRS_NFS is not 'S'
            QTest::keyClick(tela->DBGPesquisa, Qt::Key_F6);
            QCOMPARE(rec.texts(), QStringList{QStringLiteral(
                                      "Exporta: esta função ainda não está disponível nesta versão do sistema.")});
        }
        {
            auto tela = abre(QStringLiteral("2"));
            QVERIFY(!tela->BtnInclui->isEnabled());
            QVERIFY(!tela->BtnAltera->isEnabled());
            QVERIFY(tela->BtnExclui->isEnabled());
        }
        {
            auto tela = abre(QStringLiteral("4"), QStringLiteral(" where MOV_COD = 901"));
            QCOMPARE(tela->CDSCadastro->RecordCount(), 1);
            QCOMPARE(tela->CDSCadastro->FieldByName(QStringLiteral("MOV_MOT"))->AsInteger(), 2);
            for (QPushButton *b : {tela->BtnExporta, tela->BtnGeraNF, tela->BtnImprime})
                QVERIFY(!b->isVisible());
            QCOMPARE(tela->PagPrincipal->currentWidget(), tela->TabPesquisa);
            QVERIFY(tela->DBGPesquisa->isVisible());
        }
    }
};

PDV_TEST_MAIN(TstMovOutrosMovtos)
#include "tst_movoutrosmovtos.moc"
