// The shipment statement ("Extrato" of the consignment settlement) on the text-page recorder: the
// page grid line by line for a small shipment, the page break after line 59, and the button of the
// settlement screen with the printer dialog left or accepted.
#include <sale/extratoremessa.h>

#include <core/dm.h>
#include <core/textpage.h>
#include <sale/movvendaconsignado.h>
#include <tests/sale/consignadofixture.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/textpagerecorder.h>

#include <tests/support/testmain.h>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

namespace {

// Checks the printed shipment statement without a printer, by sending it to a recorder that keeps
// each text with its page, line and column. The tests first store shipments and settlements
// through the database fixture, then print, either by calling the statement directly or by
// clicking the button of the settlement screen. What the recorder kept is then compared with lines
// built by column. The recorder has to be attached to the data module's document before the
// printing starts, and it is detached after each test.
const QString kExtratoCpf = QStringLiteral("12345678909");

// A line as it reads on paper: each text at its column, the line's end without blanks.
QString extratoLinha(const QList<QPair<int, QString>> &textos)
{
    // Columns count from 1 as on the page and string positions from 0, hence the minus 1. {33,
    // "DATA"} pads the line to 36 characters and then fills positions 32 to 35.
    QString s;
    for (const auto &[coluna, texto] : textos) {
        // Padding only when the line is too short leaves text already placed further right
        // untouched, so the pairs may come in any order.
        if (s.size() < coluna - 1 + texto.size())
            s = s.leftJustified(coluna - 1 + texto.size(), QLatin1Char(' '));
        s.replace(coluna - 1, texto.size(), texto);
    }
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}

// Cuts blanks at the end only: those at the start and between columns carry the layout and must
// still match.
QString extratoSemFim(QString s)
{
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}

} // namespace

// QtTest calls init and cleanup around each test, so every test stores its own shipments and may
// reuse number 10.
class TstExtratoRemessa : public QObject {
    Q_OBJECT
    ConsignadoFixture m_f;
    // The document is given the address of this member, so a new recording is assigned into it
    // rather than made as another object.
    TestSupport::TextPageRecorder m_papel;

    void imprime(int remessa)
    {
        // Starting from an empty recorder keeps the counts of dialogs, outputs and pages to this
        // one print.
        m_papel = TestSupport::TextPageRecorder();
        m_f.dm->RDPDocumento().SetDispositivo(&m_papel);
        QVERIFY(
            ExtratoRemessa::Executa(m_f.dm->RDPDocumento(), m_f.dm->Conexao(), remessa, QStringLiteral("LOJA CENTRO")));
    }

private slots:
    void init()
    {
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        // The three sizes of this grade become the P, M and G headings that umProduto expects.
        m_f.exec(QStringLiteral("insert into GRADE (GRD_COD, GRD_NOM, GRD_G01, GRD_G02, GRD_G03) values (1, 'PMG', "
                                "'P', 'M', 'G')"));
        m_f.cliente(QStringLiteral("CPF"), kExtratoCpf, QStringLiteral("MARIA"));
        // The name is longer than its column: the statement prints the first 18 characters,
        // "VESTIDO LONGO ESTA".
        m_f.produto(2, QStringLiteral("VESTIDO LONGO ESTAMPADO"), true);
    }
    void cleanup()
    {
        // The document is reached through m_f.dm, so the recorder is detached before the fixture
        // is taken down.
        m_f.dm->RDPDocumento().SetDispositivo(nullptr);
        m_f.desmonta();
    }

    // One product with two settlements and a cancelled sale: the shipment line with code and
    // name, two settlements with date and sale only, the balance and a rule; sizes left blank
    // when 0; the head with the branch, the title and the page.
    void umProduto()
    {
        m_f.remessa(10, kExtratoCpf, QDate(2026, 3, 2));
        // Ships 2 P and 3 M, 5 pieces in all. The sale items below name this item, 102, as their
        // last argument, which ties them to the shipment.
        m_f.itemGrade(102, 10, 2, QStringLiteral("R"), 2, 3, 0, 40, QDate(2026, 3, 2));
        m_f.venda(50, kExtratoCpf, 40, 0);
        m_f.itemGrade(501, 50, 2, QStringLiteral("V"), 1, 0, 0, 40, QDate(2026, 3, 9), 102);
        m_f.venda(51, kExtratoCpf, 40, 0);
        m_f.itemGrade(511, 51, 2, QStringLiteral("V"), 0, 1, 0, 40, QDate(2026, 3, 10), 102);
        m_f.venda(52, kExtratoCpf, 40, 0);
        m_f.itemGrade(521, 52, 2, QStringLiteral("V"), 0, 1, 0, 40, QDate(2026, 3, 11), 102);
        // Only the item is marked cancelled. Were it still counted, there would be a third ACERTO
        // row and the balance would be 1 P and 1 M, total 2, instead of 3.
        m_f.exec(QStringLiteral("update MOVIMENTOITENS set MOI_SIT = 'C' where MOI_COD = 521"));
        imprime(10);
        QCOMPARE(m_papel.dialogos.size(), 1);
        QCOMPARE(m_papel.dialogos.first().captionSetup, QStringLiteral("Consulta Extrato da Remessa"));
        QCOMPARE(m_papel.saidas.size(), 1);
        QVERIFY(m_papel.saidas.first().preview);
        const TextPageOptions &o = m_papel.ultimo().opcoes;
        QCOMPARE(o.colunas, 136);
        QCOMPARE(o.linhas, 66);
        QVERIFY(o.fontePadrao == TextFontSize::S17cpp);
        QCOMPARE(m_papel.paginas(), 1);
        for (const auto &[texto, linha] :
             {std::pair{"LOJA CENTRO", 1}, std::pair{"EXTRATO DA REMESSA", 2}, std::pair{"Pagina: 0001", 2}}) {
            const TextPlacement *p = m_papel.acha(QLatin1String(texto), 1);
            QVERIFY2(p && p->linha == linha, texto);
        }
        // The rule covers columns 1 to 135, one short of the page's 136, where the digit of the
        // totals stands.
        const QString regra(135, QLatin1Char('-'));
        QCOMPARE(m_papel.texto(1, 3), regra);
        // Sizes are five wide and aligned right: the text placed at 59 puts its P in column 63,
        // above the last digit of the quantities.
        QCOMPARE(extratoSemFim(m_papel.texto(1, 4)), extratoLinha({{1, QStringLiteral("PRODUTO")},
                                                                   {33, QStringLiteral("DATA")},
                                                                   {42, QStringLiteral("SITUACAO")},
                                                                   {52, QStringLiteral("CODIGO")},
                                                                   {59, QStringLiteral("    P")},
                                                                   {64, QStringLiteral("    M")},
                                                                   {69, QStringLiteral("    G")},
                                                                   {130, QStringLiteral("TOTAL")}}));
        // The balance is taken size by size: P 2 - 1 = 1, M 3 - 1 = 2, total 3. Size G has no
        // pieces, so no row has a text at column 69.
        const QStringList esperado{extratoLinha({{1, QStringLiteral("000002")},
                                                 {13, QStringLiteral("VESTIDO LONGO ESTA")},
                                                 {33, QStringLiteral("02/03/26")},
                                                 {42, QStringLiteral("REMESSA")},
                                                 {52, QStringLiteral("10")},
                                                 {59, QStringLiteral("    2")},
                                                 {64, QStringLiteral("    3")},
                                                 {136, QStringLiteral("5")}}),
                                   extratoLinha({{33, QStringLiteral("09/03/26")},
                                                 {42, QStringLiteral("ACERTO")},
                                                 {52, QStringLiteral("50")},
                                                 {59, QStringLiteral("    1")},
                                                 {136, QStringLiteral("1")}}),
                                   extratoLinha({{33, QStringLiteral("10/03/26")},
                                                 {42, QStringLiteral("ACERTO")},
                                                 {52, QStringLiteral("51")},
                                                 {64, QStringLiteral("    1")},
                                                 {136, QStringLiteral("1")}}),
                                   extratoLinha({{42, QStringLiteral("SALDO")},
                                                 {59, QStringLiteral("    1")},
                                                 {64, QStringLiteral("    2")},
                                                 {136, QStringLiteral("3")}}),
                                   regra};
        QStringList impresso;
        for (int l = 5; l <= 10; ++l)
            impresso << extratoSemFim(m_papel.texto(1, l));
        QCOMPARE(impresso, esperado + QStringList{QString()});
    }

    // Twenty products give forty rows and twenty rules: the rows stay on lines 5 to 59, the row
    // that would fall on line 60 opens page 2 under the head again.
    void quebraDePagina()
    {
        m_f.remessa(10, kExtratoCpf, QDate(2026, 3, 2));
        for (int p = 1; p <= 20; ++p) {
            m_f.produto(100 + p, QStringLiteral("PECA %1").arg(p));
            m_f.item(1000 + p, 10, 100 + p, QStringLiteral("R"), 1, 10, QDate(2026, 3, 2));
        }
        imprime(10);
        QCOMPARE(m_papel.paginas(), 2);
        QStringList linhas;
        for (const QString &onde : m_papel.onde(QStringLiteral("REMESSA")) + m_papel.onde(QStringLiteral("SALDO")))
            linhas << onde;
        for (const QString &onde : linhas) {
            // The line number is the second field between colons. A field that is not a number
            // gives 0 and fails the range check.
            const int linha = onde.section(QLatin1Char(':'), 1, 1).toInt();
            QVERIFY2(linha >= 5 && linha <= 59, qPrintable(onde));
        }
        // Three lines a product from line 5: the 19th product's shipment line falls on 59, its
        // balance opens page 2.
        QVERIFY(m_papel.texto(1, 59).contains(QLatin1String("REMESSA")));
        QVERIFY(m_papel.texto(2, 5).contains(QLatin1String("SALDO")));
        const TextPlacement *pagina = m_papel.acha(QStringLiteral("Pagina: 0002"), 2);
        QVERIFY(pagina && pagina->linha == 2);
        QCOMPARE(m_papel.texto(2, 3), QString(135, QLatin1Char('-')));
    }

    // "Extrato" of the settlement screen prints the current shipment of the list; the printer
    // dialog left prints nothing.
    void botaoDaTela()
    {
        m_f.remessa(10, kExtratoCpf, QDate(2026, 3, 2));
        m_f.itemGrade(102, 10, 2, QStringLiteral("R"), 2, 3, 0, 40, QDate(2026, 3, 2));
        m_f.remessa(12, kExtratoCpf, QDate(2026, 3, 4));
        m_f.itemGrade(121, 12, 2, QStringLiteral("R"), 0, 2, 0, 40, QDate(2026, 3, 4));
        // The screen starts the print itself, so the recorder is attached here instead of through
        // imprime.
        m_papel = TestSupport::TextPageRecorder();
        m_f.dm->RDPDocumento().SetDispositivo(&m_papel);
        MessageRecorder msgs;
        TFrmMovVendaConsignado tela(nullptr, *m_f.dm, QStringLiteral("V"));
        tela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tela));
        // The button stays disabled until the customer's shipments are listed.
        QVERIFY(!tela.BtnExtrato->isEnabled());
        tela.EdtSelecao->clear();
        QTest::keyClicks(tela.EdtSelecao, kExtratoCpf);
        QTest::keyClick(tela.EdtSelecao, Qt::Key_Return);
        QCOMPARE(tela.DBGRemessa->rowCount(), 2);
        QVERIFY(tela.BtnExtrato->isEnabled());
        // Picks the second row, shipment 12; the date and number checked at the end would differ
        // for shipment 10.
        tela.DBGRemessaCellClick(1, 1);
        m_papel.respostaSetup = false;
        QTest::mouseClick(tela.BtnExtrato, Qt::LeftButton);
        // One dialog with no output shows that the click reached the printer dialog and that
        // leaving it stopped the print.
        QCOMPARE(m_papel.dialogos.size(), 1);
        QVERIFY(m_papel.saidas.isEmpty());
        m_papel.respostaSetup = true;
        // The row is not picked again: leaving the dialog must keep the current shipment.
        QTest::mouseClick(tela.BtnExtrato, Qt::LeftButton);
        QCOMPARE(m_papel.saidas.size(), 1);
        QVERIFY(m_papel.texto(1, 5).contains(QLatin1String("04/03/26")));
        // Position 51 from 0 is column 52, where the shipment's number is printed.
        QCOMPARE(m_papel.texto(1, 5).mid(51, 2), QStringLiteral("12"));
        QVERIFY2(msgs.texts().isEmpty(), qPrintable(msgs.texts().join(QLatin1Char('|'))));
    }
};

PDV_TEST_MAIN(TstExtratoRemessa)
#include "tst_extratoremessa.moc"
