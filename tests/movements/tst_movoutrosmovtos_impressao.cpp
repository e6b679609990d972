// The vouchers of a stock movement as they read on paper: the page break by kind, the header of an
// exit by transfer, the size grids and their captions, the cost values chosen from the screen's
// menu, an empty movement and a cancelled printer set-up.
#include <movements/movoutrosmovtos.h>
#include <movements/movoutrosmovtos_impressao.h>

#include <core/textpage.h>
#include <framework/formulario.h>
#include <framework/parametro.h>
#include <tests/sale/vendafixture.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/testsupport.h>
#include <tests/support/textpagerecorder.h>

#include <tests/support/testmain.h>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

namespace {

TVoucherMovimento vouMovimento(int tipo, int itens)
{
    TVoucherMovimento m;
    m.MOV_MOT = tipo;
    m.MOV_SEQ = 7;
    m.MOV_DTF = QDate(2025, 3, 3);
    m.MOV_PEF = 1;
    m.MOV_MCF = 27;
    m.CodigoDV = QStringLiteral("012.03032025.1.0027-40");
    m.COL_RAZ = QStringLiteral("LOJA CENTRO");
    m.FUN_NOM = QStringLiteral("ANA");
    m.MOV_OBS = QStringLiteral("REPOSICAO");
    for (int i = 1; i <= itens; ++i) {
        TItemVoucher it;
        it.PRO_CCP = QString::number(i);
        it.PRO_NOM = QStringLiteral("PRODUTO %1").arg(i);
        it.MOI_QTD = Currency::fromDecimal(2, 0);
        it.MOI_PRU = Currency::fromDecimal(1050, 2);
        m.itens << it;
    }
    return m;
}

TVoucherTextos vouTextos()
{
    TVoucherTextos t;
    t.FIL_APE = QStringLiteral("LOJA 12");
    t.titulo = QStringLiteral("Saídas por Transferência");
    t.caption = t.titulo;
    t.grade = [](int g) {
        return g == 1 ? QStringList{QStringLiteral("P"), QStringLiteral("M"), QString(), QStringLiteral("GG")}
                      : QStringList();
    };
    return t;
}

} // namespace

class TstMovOutrosMovtosImpressao : public QObject {
    Q_OBJECT

    TestSupport::TextPageRecorder m_rec;
    std::unique_ptr<TTextPageDocument> m_doc;

private slots:
    void init()
    {
        m_rec = TestSupport::TextPageRecorder();
        m_doc = std::make_unique<TTextPageDocument>();
        m_doc->SetDispositivo(&m_rec);
    }

    // Items stand on lines 9 to 59 of an exit by transfer (header 1 to 7, captions 8), so the 52nd
    // starts page 2; of the other kinds on 8 to 59, the 53rd. The totals follow the last item.
    void paginas_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<int>("primeira");
        QTest::addColumn<int>("itensPagina1");
        QTest::newRow("saída por transferência") << 4 << 9 << 51;
        QTest::newRow("outras saídas") << 5 << 8 << 52;
    }
    void paginas()
    {
        QFETCH(int, tipo);
        QFETCH(int, primeira);
        QFETCH(int, itensPagina1);
        ImprimeVoucherOutrosMovtos(*m_doc, vouMovimento(tipo, itensPagina1 + 1), TTipoVoucher::Movimento, false,
                                   vouTextos());
        QCOMPARE(m_rec.saidas.size(), 1);
        QCOMPARE(m_rec.paginas(), 2);
        QVERIFY(m_rec.texto(1, primeira - 1).startsWith(QStringLiteral("Codigo        Descricao")));
        QVERIFY(m_rec.texto(1, primeira).startsWith(QStringLiteral("1")));
        QVERIFY(m_rec.texto(1, 59).startsWith(QString::number(itensPagina1)));
        QVERIFY(m_rec.texto(1, 60).trimmed().isEmpty());
        QVERIFY(m_rec.texto(2, primeira).startsWith(QString::number(itensPagina1 + 1)));
        QVERIFY(m_rec.texto(2, primeira + 1).startsWith(QString(79, QLatin1Char('-'))));
        QCOMPARE(m_rec.texto(2, primeira + 2).mid(61),
                 QStringLiteral("Total:")
                     + QString(13 - QString::number(2 * (itensPagina1 + 1)).size(), QLatin1Char(' '))
                     + QString::number(2 * (itensPagina1 + 1)));
    }

    // The header of an exit by transfer: the title and the password right-aligned to column 80,
    // the addressee; the value voucher's columns.
    void cabecalhoTransferencia()
    {
        ImprimeVoucherOutrosMovtos(*m_doc, vouMovimento(4, 1), TTipoVoucher::MovimentoValor, false, vouTextos());
        const QString l1 = m_rec.texto(1, 1);
        QVERIFY2(l1.startsWith(QStringLiteral("LOJA 12")), qPrintable(l1));
        QVERIFY2(l1.endsWith(QStringLiteral("SAÍDAS POR TRANSFERÊNCIA No 7")) && l1.size() == 80, qPrintable(l1));
        QVERIFY(m_rec.acha(QStringLiteral("LOJA 12"))->fontes & TextFace::Negrito);
        const QString l3 = m_rec.texto(1, 3);
        QVERIFY2(l3.startsWith(QStringLiteral("Caixa.......: 03/03/2025 Periodo: 1 Lacto: 00027")), qPrintable(l3));
        QVERIFY2(l3.endsWith(QStringLiteral("Senha: 012.03032025.1.0027-40")) && l3.size() == 80, qPrintable(l3));
        QCOMPARE(m_rec.texto(1, 4), QStringLiteral("Destinatario: LOJA CENTRO"));
        QCOMPARE(m_rec.texto(1, 9).size(), 80);
        QVERIFY2(m_rec.texto(1, 9).endsWith(QStringLiteral("2       10,50       21,00")),
                 qPrintable(m_rec.texto(1, 9)));
    }

    // Grid vouchers: the sizes under their labels (an empty label prints nothing); an item without
    // grid after grid items gets an empty line and captions without labels, and no sizes.
    void grade()
    {
        TVoucherMovimento m = vouMovimento(5, 2);
        m.itens[0].MOI_GRD = 1;
        m.itens[0].MOI_Q = {1, 0, 4, 1};
        ImprimeVoucherOutrosMovtos(*m_doc, m, TTipoVoucher::MovimentoGrade, false, vouTextos());
        QCOMPARE(m_rec.ultimo().opcoes.colunas, 160);
        const QStringList rotulos = m_rec.onde(QStringLiteral("    P"));
        QCOMPARE(rotulos, QStringList{QStringLiteral("1:7:64")});
        QVERIFY(m_rec.onde(QStringLiteral("   GG")) == QStringList{QStringLiteral("1:7:82")});
        QCOMPARE(m_rec.onde(QStringLiteral("    1")),
                 (QStringList{QStringLiteral("1:8:64"), QStringLiteral("1:8:82")}));
        QVERIFY(m_rec.onde(QStringLiteral("    4")).isEmpty());
        QVERIFY(m_rec.texto(1, 9).trimmed().isEmpty());
        QCOMPARE(m_rec.onde(QStringLiteral("Codigo")),
                 (QStringList{QStringLiteral("1:7:1"), QStringLiteral("1:10:1")}));
        QCOMPARE(m_rec.linha(1, 10).size(), 3);
        QVERIFY(m_rec.texto(1, 11).startsWith(QStringLiteral("2")));
        QCOMPARE(m_rec.linha(1, 11).size(), 3);
    }

    // Nothing to print: the document opens and closes empty; a cancelled set-up prints nothing.
    void vazioECancelado()
    {
        ImprimeVoucherOutrosMovtos(*m_doc, vouMovimento(4, 0), TTipoVoucher::Movimento, false, vouTextos());
        QCOMPARE(m_rec.saidas.size(), 1);
        QVERIFY(m_rec.lista().isEmpty());
        m_rec.respostaSetup = false;
        ImprimeVoucherOutrosMovtos(*m_doc, vouMovimento(4, 3), TTipoVoucher::Movimento, false, vouTextos());
        QCOMPARE(m_rec.saidas.size(), 1);
    }

    // "Movimento com Valor de Custo" from the screen's menu prints the products' cost, not the
    // movement's values.
    void custoPeloMenu()
    {
        TestSupport::useTestLockFolder();
        VendaFixture f;
        f.camposTexto = QStringList{QStringLiteral("PRS_COD")};
        QString erro;
        QVERIFY2(f.monta(&erro), qPrintable(erro));
        RegistraTelaMovOutrosMovtos(*f.dm, f.servicos);
        f.dm->RDPDocumento().SetDispositivo(&m_rec);
        f.exec(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_TRI, PRO_ICM, PRO_VLR, PRO_PRC, "
                              "PRO_QTD) values (30, '30', 'BONE', 'S', 0, 40, 12.5, 10)"));
        f.exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SEQ, MOV_SIT, MOV_DTE, MOV_DTF, MOV_PEF, "
                              "MOV_MCF) values (600, 5, 3, 'S', current_date, current_date, 1, 8)"));
        f.exec(QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, MOI_PRU) "
                              "values (6000, 600, 30, 'S', 4, 40)"));
        MessageRecorder rec;
        {
            TParametro p;
            p.Parametro = QStringLiteral("5");
            TAberturaTela a;
            a.modal = false;
            a.abrirTela = false;
            std::unique_ptr<TFrmMovOutrosMovtos> tela(
                qobject_cast<TFrmMovOutrosMovtos *>(TFormulario::Abre(QStringLiteral("TFrmMovOutrosMovtos"), p, a)));
            QVERIFY(tela);
            tela->show();
            QApplication::processEvents();
            QVERIFY(tela->BtnImprime->isEnabled());
            tela->MovimentocomValorCusto->trigger();
        }
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        QCOMPARE(m_rec.saidas.size(), 1);
        QVERIFY2(m_rec.texto(1, 8).endsWith(QStringLiteral("4       12,50       50,00")),
                 qPrintable(m_rec.texto(1, 8)));
        QVERIFY2(m_rec.texto(1, 10).endsWith(QStringLiteral("4                   50,00")),
                 qPrintable(m_rec.texto(1, 10)));
        f.desmonta();
    }
};

PDV_TEST_MAIN(TstMovOutrosMovtosImpressao)
#include "tst_movoutrosmovtos_impressao.moc"
