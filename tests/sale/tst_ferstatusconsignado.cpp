// "Status remessa consignado" driven as a user would: the customer's shipments with pieces out,
// F3 releasing one (header and every item, settled or not) and undoing it, and a write that fails
// half-way leaving both flags as they were.
#include <sale/ferstatusconsignado.h>

#include <core/clientdataset.h>
#include <framework/dbgrid.h>
#include <framework/formulario.h>
#include <framework/parametro.h>
#include <tests/sale/consignadofixture.h>
#include <tests/support/messagerecorder.h>

#include <tests/support/testmain.h>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <memory>

namespace {

const QString kStatusCpf = QStringLiteral("12345678909");

} // namespace

class TstFerStatusConsignado : public QObject {
    Q_OBJECT
    ConsignadoFixture m_f;

    std::unique_ptr<TFrmFerStatusConsignado> abre(const QString &tipo = QStringLiteral("CPF"),
                                                  const QString &numero = kStatusCpf)
    {
        TParametro p;
        p.Parametro = tipo;
        p.Parametro2 = numero;
        p.Parametro3 = QStringLiteral("MARIA");
        TFormulario formulario;
        formulario.SetFormClass(QStringLiteral("TFrmFerStatusConsignado"));
        formulario.SetParametro(&p);
        formulario.SetAbrirTela(false);
        std::unique_ptr<TFrmFerStatusConsignado> tela(qobject_cast<TFrmFerStatusConsignado *>(formulario.Criar()));
        if (tela) {
            tela->show();
            QApplication::setActiveWindow(tela.get());
            (void)QTest::qWaitForWindowExposed(tela.get());
            tela->DBGPesquisa->setFocus();
        }
        return tela;
    }
    // "MOV_STC|MOI_STC of each item" of shipment 10.
    QString flags() const
    {
        return m_f
            .valor(QStringLiteral("select coalesce(MOV_STC, '-') || '|' || (select list(coalesce(MOI_STC, '-'), '') "
                                  "from (select MOI_STC from MOVIMENTOITENS where MOI_MOV = 10 order by MOI_COD)) "
                                  "from MOVIMENTO where MOV_COD = 10"))
            .toString();
    }
    QStringList linhas(TFrmFerStatusConsignado &tela) const
    {
        QStringList l;
        TClientDataSet &ds = *tela.CDSCadastro;
        const int atual = ds.RecNo();
        for (ds.First(); !ds.Eof(); ds.Next())
            l << ds.FieldByName(QStringLiteral("MOV_COD"))->AsString() + QLatin1Char(':')
                     + ds.FieldByName(QStringLiteral("STATUS"))->AsString().trimmed() + QLatin1Char(':')
                     + ds.FieldByName(QStringLiteral("ETE_QTD"))->AsCurrency().toPlainString();
        ds.SetRecNo(atual);
        return l;
    }

private slots:
    void init()
    {
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        RegistraTelaFerStatusConsignado(*m_f.dm);
        m_f.cliente(QStringLiteral("CPF"), kStatusCpf, QStringLiteral("MARIA"));
        m_f.produto(1, QStringLiteral("CAMISA"));
        // Shipment 10: item 101 of 3 pieces with one settled, item 102 of 2 pieces; shipment 11
        // settled whole (no piece out, not listed).
        m_f.remessa(10, kStatusCpf, QDate(2026, 3, 2));
        m_f.item(101, 10, 1, QStringLiteral("R"), 3, 50, QDate(2026, 3, 2));
        m_f.item(102, 10, 1, QStringLiteral("R"), 2, 50, QDate(2026, 3, 2));
        m_f.remessa(11, kStatusCpf, QDate(2026, 3, 5));
        m_f.item(111, 11, 1, QStringLiteral("R"), 1, 50, QDate(2026, 3, 5));
        m_f.venda(50, kStatusCpf, 100, 0);
        m_f.item(501, 50, 1, QStringLiteral("V"), 1, 50, QDate(2026, 3, 9), 0, 101);
        m_f.item(502, 50, 1, QStringLiteral("V"), 1, 50, QDate(2026, 3, 9), 0, 111);
        m_f.exec(QStringLiteral("update MOVIMENTO set MOV_STC = 'N' where MOV_COD in (10, 11)"));
        m_f.exec(QStringLiteral("update MOVIMENTOITENS set MOI_STC = 'N' where MOI_MOV in (10, 11)"));
    }
    void cleanup() { m_f.desmonta(); }

    // Yes to the question writes the letter to the header and every item; the row and the button
    // follow without a new query; No writes nothing.
    void liberaEEstorna()
    {
        auto tela = abre();
        QVERIFY(tela);
        QCOMPARE(tela->windowTitle(), QStringLiteral("Status remessa consignado"));
        QCOMPARE(tela->LblInscricao->text(), QStringLiteral("123.456.789-09"));
        QCOMPARE(linhas(*tela), QStringList{QStringLiteral("10:Pendente:4")});
        QCOMPARE(tela->BtnLibera->text(), QStringLiteral("F3-Libera"));
        MessageRecorder msgs;
        msgs.queueReply(MessageReply::No);
        QTest::keyClick(tela->DBGPesquisa, Qt::Key_F3);
        QCOMPARE(msgs.texts(), QStringList{QStringLiteral("Deseja liberar a remessa consignada?")});
        QCOMPARE(flags(), QStringLiteral("N|NN"));

        msgs.clear();
        msgs.queueReply(MessageReply::Yes);
        QTest::keyClick(tela->DBGPesquisa, Qt::Key_F3);
        QCOMPARE(flags(), QStringLiteral("S|SS"));
        QCOMPARE(linhas(*tela), QStringList{QStringLiteral("10:Liberada:4")});
        QCOMPARE(tela->BtnLibera->text(), QStringLiteral("F3-Estorna"));
        // The settled shipment's flags are not touched.
        QCOMPARE(m_f.valor(QStringLiteral("select MOV_STC || MOI_STC from MOVIMENTO join MOVIMENTOITENS on "
                                          "MOI_MOV = MOV_COD where MOV_COD = 11"))
                     .toString(),
                 QStringLiteral("NN"));

        msgs.clear();
        msgs.queueReply(MessageReply::Yes);
        QTest::keyClick(tela->DBGPesquisa, Qt::Key_F3);
        QCOMPARE(msgs.texts(), QStringList{QStringLiteral("Deseja estornar a liberação da remessa consignada?")});
        QCOMPARE(flags(), QStringLiteral("N|NN"));
        QCOMPARE(linhas(*tela), QStringList{QStringLiteral("10:Pendente:4")});
        QCOMPARE(tela->BtnLibera->text(), QStringLiteral("F3-Libera"));
    }

    // Items of one shipment with different flags: one row per status, both carrying the header's
    // flag, so either row releases the whole shipment.
    void itensComStatusDiferentes()
    {
        m_f.exec(QStringLiteral("update MOVIMENTOITENS set MOI_STC = 'S' where MOI_COD = 102"));
        auto tela = abre();
        QVERIFY(tela);
        QCOMPARE(linhas(*tela), (QStringList{QStringLiteral("10:Liberada:2"), QStringLiteral("10:Pendente:2")}));
        tela->CDSCadastro->First();
        QCOMPARE(tela->BtnLibera->text(), QStringLiteral("F3-Libera"));
        MessageRecorder msgs;
        msgs.queueReply(MessageReply::Yes);
        QTest::keyClick(tela->DBGPesquisa, Qt::Key_F3);
        QCOMPARE(flags(), QStringLiteral("S|SS"));
        QCOMPARE(linhas(*tela), (QStringList{QStringLiteral("10:Liberada:2"), QStringLiteral("10:Liberada:2")}));
        tela->CDSCadastro->Last();
        QCOMPARE(tela->BtnLibera->text(), QStringLiteral("F3-Estorna"));
    }

    // The items' update refused after the header's: the error shown, both flags and the row as
    // they were, so F3 again writes both.
    void falhaNaSegundaAtualizacao()
    {
        m_f.exec(QStringLiteral("create exception E_STC_TESTE 'itens recusados'"));
        m_f.exec(QStringLiteral("create trigger TR_STC_TESTE for MOVIMENTOITENS before update as begin "
                                "if (new.MOI_STC is distinct from old.MOI_STC) then exception E_STC_TESTE; end"));
        auto tela = abre();
        QVERIFY(tela);
        MessageRecorder msgs;
        msgs.queueReply(MessageReply::Yes);
        QTest::keyClick(tela->DBGPesquisa, Qt::Key_F3);
        QVERIFY2(msgs.texts(MessageKind::Error).join(QLatin1Char('|')).contains(QLatin1String("itens recusados")),
                 qPrintable(msgs.texts().join(QLatin1Char('|'))));
        QCOMPARE(flags(), QStringLiteral("N|NN"));
        QCOMPARE(linhas(*tela), QStringList{QStringLiteral("10:Pendente:4")});
        QCOMPARE(tela->BtnLibera->text(), QStringLiteral("F3-Libera"));
        m_f.exec(QStringLiteral("drop trigger TR_STC_TESTE"));
        msgs.clear();
        msgs.queueReply(MessageReply::Yes);
        QTest::keyClick(tela->DBGPesquisa, Qt::Key_F3);
        QCOMPARE(flags(), QStringLiteral("S|SS"));
    }

    // A document type other than CPF or CNPJ shows its number as it is.
    void inscricaoSemMascara()
    {
        auto tela = abre(QStringLiteral("EX"), QStringLiteral("AB1234"));
        QVERIFY(tela);
        QCOMPARE(tela->LblInscricao->text(), QStringLiteral("AB1234"));
        QCOMPARE(tela->CDSCadastro->RecordCount(), 0);
        QVERIFY(!tela->BtnLibera->isEnabled());
    }
};

PDV_TEST_MAIN(TstFerStatusConsignado)
#include "tst_ferstatusconsignado.moc"
