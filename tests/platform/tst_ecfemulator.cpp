/*
 * Drives an emulated fiscal printer through whole documents and checks its counters, totals,
 * states, error texts and files. init gives every test a new folder whose printer clock is already
 * set, and printer() opens an active emulator on that folder, so a second call plays a restarted
 * or a second program on the same memory. Sales mostly start from sellTwoItems, refused commands
 * are read as text through driverText, and many tests read the result back through a new emulator.
 * The files they handle directly are memoria.json for the memory, memoria.jrn for the journal of
 * commands and fita.txt for the tape.
 */
#include <platform/ecf/ecfemulator.h>
#include "../support/testsupport.h"

#include <tests/support/testmain.h>
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

// Lets the state travel as a column of the QTest tables.
Q_DECLARE_METATYPE(TPdvECFEstado)

namespace {

// Fixed start of the printer's clock, so that expected days and the cut-off hours do not depend on
// when or where the tests run.
const QDateTime Morning(QDate(2024, 3, 10), QTime(10, 0));

// Turns a refused command into its message, so tests can compare it as a value. Empty means the
// command went through; exceptions of other types pass on to the caller.
QString driverText(const std::function<void()> &command)
{
    try {
        command();
    } catch (const EPdvECFError &e) {
        return e.message();
    }
    return QString();
}

// One coupon of 2 x 10.00 (FF) and 1 x 5.50 (18%), paid in cash.
void sellTwoItems(TPdvECF &ecf)
{
    // The coupon stays open at 25.50, neither subtotalled nor paid. Callers that need it finished
    // go on with SubtotalizaCupom, EfetuaPagamento and FechaCupom, in that order.
    ecf.AbreCupom();
    ecf.VendeItem(QStringLiteral("1"), QStringLiteral("ARROZ"), QStringLiteral("FF"), 2, 10.0);
    ecf.VendeItem(QStringLiteral("2"), QStringLiteral("FEIJAO"), QStringLiteral("18,00"), 1, 5.5);
}

// What a program can read of the printer's memory, in one text: counters, totals, tables,
// the document in course (or the last one) and the day.
QString memoryPicture(TPdvECF &ecf)
{
    // Two fixed decimals make equal amounts equal texts.
    const auto n = [](double v) { return QString::number(v, 'f', 2); };
    QStringList s{ecf.NumCupom(), ecf.NumCRO(), ecf.NumCCF(), ecf.NumGNF(), ecf.NumCRZ(), ecf.NumGRG(), ecf.NumCDC(),
                  n(ecf.GrandeTotal()), n(ecf.VendaBruta()), n(ecf.TotalDescontos()), n(ecf.TotalAcrescimos()),
                  n(ecf.TotalCancelamentos()), n(ecf.TotalSubstituicaoTributaria()), n(ecf.TotalIsencao()),
                  n(ecf.TotalNaoTributado()), n(ecf.TotalNaoFiscal()), n(ecf.Subtotal()), n(ecf.TotalPago()),
                  n(ecf.TotalTroco()), QString::number(int(ecf.Estado())), QString::number(ecf.NumUltItem()),
                  ecf.DataHora().toString(Qt::ISODate), ecf.DataMovimento().toString(Qt::ISODate),
                  QString::number(ecf.Arredonda())};
    // Entries carry their index and total, so a rate missing after a restart shows up as well as
    // one with a wrong amount.
    for (const TPdvECFAliquota &a : ecf.Aliquotas())
        s << a.Indice + u' ' + n(a.Aliquota) + a.Tipo + u' ' + n(a.Total);
    for (const TPdvECFFormaPagamento &f : ecf.FormasPagamento())
        s << f.Indice + u' ' + f.Descricao + u' ' + n(f.Total);
    for (const TPdvECFComprovanteNaoFiscal &c : ecf.ComprovantesNaoFiscais())
        s << c.Indice + u' ' + c.Descricao + u' ' + n(c.Total);
    for (const TPdvECFRelatorioGerencial &r : ecf.RelatoriosGerenciais())
        s << r.Indice + u' ' + r.Descricao + u' ' + QString::number(r.Contador);
    // Items count from 1, and ItemCupom refuses numbers outside the coupon, so both bounds must be
    // exact.
    for (int i = 1; i <= ecf.NumUltItem(); ++i) {
        const TPdvECFItemCupom item = ecf.ItemCupom(i);
        s << item.Codigo + u' ' + n(item.ValorBruto) + u' ' + n(item.Desconto) + u' ' + n(item.Acrescimo)
                 + (item.Cancelado ? u'C' : u' ');
    }
    return s.join(u'|');
}

using Comandos = QList<std::function<void(EcfEmulator &)>>;

} // namespace

// Has to stand at global scope, after the alias, and lets a whole list of commands be one test
// column.
Q_DECLARE_METATYPE(Comandos)

class TstEcfEmulator : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    // The memory lives in the folder, not in the object: each call returns a new emulator, owned
    // by the caller, that takes up what earlier ones left there.
    std::unique_ptr<EcfEmulator> printer(TPdvECFModelo modelo = TPdvECFModelo::ecfBematech)
    {
        auto ecf = std::make_unique<EcfEmulator>(modelo, m_dir->path());
        ecf->Ativar();
        return ecf;
    }

private slots:
    void init()
    {
        // QtTest runs init before every data row as well, so rows do not see each other's memory.
        // Replacing the pointer deletes the previous folder.
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/ecf-XXXXXX"));
        QVERIFY(m_dir->isValid());
        // The temporary emulator is never activated and is gone at the end of the line; the time
        // it set stays in the memory, and printers opened later on this folder start from it.
        EcfEmulator(TPdvECFModelo::ecfBematech, m_dir->path()).setClock(Morning);
    }

    void stateNames_data()
    {
        QTest::addColumn<TPdvECFEstado>("estado");
        QTest::addColumn<QString>("descricao");
        QTest::addColumn<QString>("nome");
        QTest::newRow("não inicializada com acento") << TPdvECFEstado::estNaoInicializada << "Não Inicializada"
                                                     << "NÃO INICIALIZADA";
        QTest::newRow("relatório com acento") << TPdvECFEstado::estRelatorio << "Relatório" << "RELATÓRIO";
        // The description itself has no accent here, unlike the two rows above, and the name is
        // its upper-case form. Both texts are compared exactly.
        QTest::newRow("não fiscal sem acento") << TPdvECFEstado::estNaoFiscal << "Nao Fiscal" << "NAO FISCAL";
        QTest::newRow("requer z") << TPdvECFEstado::estRequerZ << "Requer Z" << "REQUER Z";
        QTest::newRow("livre") << TPdvECFEstado::estLivre << "Livre" << "LIVRE";
    }

    void stateNames()
    {
        QFETCH(TPdvECFEstado, estado);
        QFETCH(QString, descricao);
        QFETCH(QString, nome);
        QCOMPARE(EstadoECFDescricao(estado), descricao);
        QCOMPARE(EstadoECFNome(estado), nome);
    }

    void modelsByIndex()
    {
        // The index is a fixed number per model, since it comes from a configuration file;
        // reordering the models would give stations another printer.
        QCOMPARE(ModeloECFPorIndice(0), std::optional(TPdvECFModelo::ecfBematech));
        QCOMPARE(ModeloECFPorIndice(9), std::optional(TPdvECFModelo::ecfFiscNET));
        QCOMPARE(ModeloECFPorIndice(13), std::optional(TPdvECFModelo::ecfEscECF));
        // 0 to 13 is the whole range; one step beyond either end gives no model instead of a
        // default one.
        QVERIFY(!ModeloECFPorIndice(14));
        QVERIFY(!ModeloECFPorIndice(-1));
        // Every model of the station INI gets a working printer.
        for (int i = 0; i <= 13; ++i) {
            // Goes from index to model to printer and back, which catches a model the factory
            // builds as another.
            auto ecf = CriaEcf(*ModeloECFPorIndice(i), m_dir->path());
            QCOMPARE(IndiceModeloECF(ecf->Modelo()), i);
        }
    }

    void inactivePrinter()
    {
        // Built directly because printer() would activate it. Asking for the state is allowed
        // while inactive, but opening a coupon is refused.
        EcfEmulator ecf(TPdvECFModelo::ecfBematech, m_dir->path());
        QCOMPARE(ecf.Estado(), TPdvECFEstado::estNaoInicializada);
        QCOMPARE(driverText([&] { ecf.AbreCupom(); }), QStringLiteral("ECF não está ativo."));
        // With the power off, activation must fail and leave the printer inactive rather than half
        // connected.
        ecf.setPoweredOn(false);
        QVERIFY(!ecf.EmLinha(1));
        QVERIFY(!driverText([&] { ecf.Ativar(); }).isEmpty());
        QVERIFY(!ecf.Ativo());
    }

    void couponRoundTrip_data()
    {
        QTest::addColumn<bool>("rounds");
        QTest::addColumn<double>("qtd");
        QTest::addColumn<double>("unitario");
        QTest::addColumn<double>("itemTotal");
        // 3 x 0.333 is 0.999: cut to 0.99 in this row and rounded to 1.00 in the next.
        QTest::newRow("trunca") << false << 3.0 << 0.333 << 0.99;
        QTest::newRow("arredonda") << true << 3.0 << 0.333 << 1.00;
        // 1.5 x 2.555 is 3.8325, whose third decimal is 2, so both ways of working give 3.83.
        QTest::newRow("trunca a terceira casa") << false << 1.5 << 2.555 << 3.83;
        QTest::newRow("arredonda a terceira casa") << true << 1.5 << 2.555 << 3.83;
    }

    void couponRoundTrip()
    {
        QFETCH(bool, rounds);
        QFETCH(double, qtd);
        QFETCH(double, unitario);
        QFETCH(double, itemTotal);
        auto ecf = printer();
        // Set before the first sale, because the mode decides each item's total as it is sold.
        ecf->setRounds(rounds);
        QStringList mirror;
        // Connected before the coupon opens, so that the mirror holds the document from its first
        // line and can be compared with the stored tape at the end.
        ecf->SetMemoBobina([&](const QString &l) { mirror.append(l); });

        ecf->AbreCupom(QStringLiteral("12345678909"));
        QCOMPARE(ecf->Estado(), TPdvECFEstado::estVenda);
        QCOMPARE(ecf->NumCupom(), QStringLiteral("000001"));
        QCOMPARE(ecf->NumCCF(), QStringLiteral("000001"));
        ecf->VendeItem(QStringLiteral("7891"), QStringLiteral("PARAFUSO"), QStringLiteral("18,00"), qtd, unitario);
        ecf->VendeItem(QStringLiteral("7892"), QStringLiteral("PORCA"), QStringLiteral("FF"), 1, 10);
        QCOMPARE(ecf->NumUltItem(), 2);
        // The grand total grows with each item sold, not when the coupon is paid.
        QCOMPARE(ecf->GrandeTotal(), itemTotal + 10);
        // A negative value is a discount. In the first row 0.99 + 10 - 0.50 leaves 10.49 to pay.
        ecf->SubtotalizaCupom(-0.5);
        QCOMPARE(ecf->Estado(), TPdvECFEstado::estPagamento);
        const double total = itemTotal + 10 - 0.5;
        QCOMPARE(ecf->Subtotal(), total);
        // The payment form is given as "01" here and as "1" below; both spellings name the same
        // form.
        ecf->EfetuaPagamento(QStringLiteral("01"), 5);
        // 5.00 does not cover the total, so closing is refused, and the refusal must not disturb
        // the payment that follows.
        QVERIFY(!driverText([&] { ecf->FechaCupom(); }).isEmpty()); // not paid yet
        ecf->EfetuaPagamento(QStringLiteral("1"), 20);
        // 25.00 is already more than the total, and from then on no further payment is taken.
        QCOMPARE(driverText([&] { ecf->EfetuaPagamento(QStringLiteral("01"), 1); }),
                 QStringLiteral("Pagamento já concluído. Feche o documento."));
        ecf->FechaCupom(QStringLiteral("MD5: ABC"));

        QCOMPARE(ecf->Estado(), TPdvECFEstado::estLivre);
        // Closing does not advance the counter: it moves when the next document opens, as the end
        // of the test shows.
        QCOMPARE(ecf->NumCupom(), QStringLiteral("000001"));
        QCOMPARE(ecf->NumCRO(), QStringLiteral("001"));
        // The change is everything paid minus the total after discount: 25 - 10.49 = 14.51 in the
        // first row.
        QCOMPARE(ecf->TotalTroco(), 25 - total);
        // Gross sales keep the amount before the discount, which is counted apart.
        QCOMPARE(ecf->VendaBruta(), itemTotal + 10);
        QCOMPARE(ecf->TotalDescontos(), 0.5);
        // The item sold under FF goes to this total, and the one under 18,00 to its rate.
        QCOMPARE(ecf->TotalSubstituicaoTributaria(), 10.0);
        QCOMPARE(ecf->AchaICMSAliquota(18)->Total, itemTotal);
        QCOMPARE(ecf->DataMovimento(), Morning.date());
        QVERIFY(mirror.contains(QStringLiteral("MD5: ABC")));
        // What was mirrored line by line must be what the tape stores for document 1, in the same
        // order.
        QCOMPARE(ecf->LinhasBobina(1, 1), mirror);
        QCOMPARE(ecf->MemoItens(), 2);

        ecf->AbreCupom();
        QCOMPARE(ecf->NumCupom(), QStringLiteral("000002"));
        QCOMPARE(ecf->NumCCF(), QStringLiteral("000002"));
    }

    void commandOutOfState_data()
    {
        // situacao says how far a coupon is taken before the command and comando picks the branch
        // in the test below, so a new word in either column needs its branch there.
        QTest::addColumn<QString>("situacao");
        QTest::addColumn<QString>("comando");
        QTest::addColumn<QString>("texto");
        QTest::newRow("item sem cupom aberto") << "livre" << "item" << "Cupom fiscal não está aberto.";
        QTest::newRow("abrir cupom com cupom aberto")
            << "venda" << "abre" << "Cupom fiscal aberto. Comando AbreCupom não permitido.";
        QTest::newRow("pagar antes do subtotal") << "venda" << "paga" << "Documento não subtotalizado.";
        QTest::newRow("item depois do subtotal")
            << "pagamento" << "item" << "Documento já subtotalizado. Comando não permitido em pagamento.";
        // Nothing has been paid yet in this situation, so the whole total is still missing.
        QTest::newRow("fechar sem pagar")
            << "pagamento" << "fecha" << "Pagamento não efetuado. Total pago menor que o total do documento.";
        QTest::newRow("alíquota não programada") << "venda" << "aliquota" << "Alíquota não programada: 33,00";
        QTest::newRow("quantidade além do campo") << "venda" << "quantidade" << "Quantidade inválida.";
        QTest::newRow("forma não programada") << "pagamento" << "forma" << "Forma de pagamento não programada: 77";
        QTest::newRow("cancelar item inexistente") << "venda" << "cancelaitem" << "Item inexistente: 5";
        // The text names the refused command, as in the row that opens a second coupon.
        QTest::newRow("gerencial com cupom aberto")
            << "venda" << "gerencial" << "Cupom fiscal aberto. Comando AbreRelatorioGerencial não permitido.";
        QTest::newRow("cancelar cupom sem cupom")
            << "livre" << "cancela" << "146-Cancelamento permitido apenas do último cupom fiscal emitido.";
    }

    void commandOutOfState()
    {
        QFETCH(QString, situacao);
        QFETCH(QString, comando);
        QFETCH(QString, texto);
        auto ecf = printer();
        // venda and pagamento both need an open coupon with items; pagamento then goes one step
        // further with the subtotal.
        if (situacao != u"livre")
            sellTwoItems(*ecf);
        if (situacao == u"pagamento")
            ecf->SubtotalizaCupom();
        // State, document number, grand total and tape are noted before the command, because a
        // refusal must leave all four as they were.
        const TPdvECFEstado before = ecf->Estado();
        const QString coo = ecf->NumCupom();
        const double gt = ecf->GrandeTotal();
        const QStringList tape = ecf->tape();

        // A word with no branch runs nothing and returns an empty text, which fails the comparison
        // below instead of passing unnoticed.
        const QString got = driverText([&] {
            if (comando == u"item")
                ecf->VendeItem(QStringLiteral("9"), QStringLiteral("X"), QStringLiteral("FF"), 1, 1);
            else if (comando == u"abre")
                ecf->AbreCupom();
            else if (comando == u"paga")
                ecf->EfetuaPagamento(QStringLiteral("01"), 10);
            else if (comando == u"fecha")
                ecf->FechaCupom();
            else if (comando == u"aliquota")
                ecf->VendeItem(QStringLiteral("9"), QStringLiteral("X"), QStringLiteral("33,00"), 1, 1);
            else if (comando == u"quantidade")
                ecf->VendeItem(QStringLiteral("9"), QStringLiteral("X"), QStringLiteral("FF"), 99999, 1);
            else if (comando == u"forma")
                ecf->EfetuaPagamento(QStringLiteral("77"), 10);
            else if (comando == u"cancelaitem")
                ecf->CancelaItemVendido(5);
            else if (comando == u"gerencial")
                ecf->AbreRelatorioGerencial();
            else if (comando == u"cancela")
                ecf->CancelaCupom();
        });
        QCOMPARE(got, texto);
        QCOMPARE(ecf->Estado(), before);
        QCOMPARE(ecf->NumCupom(), coo);
        QCOMPARE(ecf->GrandeTotal(), gt);
        // Not even a line on the tape: the refusal comes before anything is printed.
        QCOMPARE(ecf->tape(), tape);
    }

    // Each station's printer takes the serial and number its installation gave before its first
    // memory; a memory already made keeps its own.
    void stationIdentity_data()
    {
        QTest::addColumn<QString>("serie");
        QTest::addColumn<int>("numero");
        QTest::addColumn<bool>("memoriaAntes");
        // The beginning of the expected message, or empty when the identity is to be accepted.
        QTest::addColumn<QString>("erro");
        QTest::addColumn<QString>("serieLida");
        QTest::addColumn<QString>("numeroLido");
        QTest::newRow("segunda estação") << "EM010000000000000002" << 2 << false << ""
                                         << "EM010000000000000002"
                                         << "002";
        // After a refused identity the printer starts with its default serial and number, which is
        // what the two last columns hold.
        QTest::newRow("série curta") << "EM01" << 2 << false << "Número de série do ECF inválido"
                                     << "EM010000000000000001"
                                     << "001";
        QTest::newRow("série minúscula") << "em010000000000000002" << 2 << false << "Número de série do ECF inválido"
                                         << "EM010000000000000001"
                                         << "001";
        QTest::newRow("número zero") << "EM010000000000000002" << 0 << false << "Número do ECF inválido"
                                     << "EM010000000000000001"
                                     << "001";
        // The printer number has three digits, so 1000 is the first value above the range; zero is
        // refused as well.
        QTest::newRow("número acima de 999") << "EM010000000000000002" << 1000 << false << "Número do ECF inválido"
                                             << "EM010000000000000001"
                                             << "001";
        // Once a memory exists its identity is final: another one is refused and the old one is
        // read back.
        QTest::newRow("memória já feita com outra")
            << "EM010000000000000002" << 2 << true << "O ECF desta estação já tem memória"
            << "EM010000000000000001"
            << "001";
        // Giving the same identity again is no error, so a repeated installation goes through.
        QTest::newRow("memória já feita com a mesma") << "EM010000000000000001" << 1 << true << ""
                                                      << "EM010000000000000001"
                                                      << "001";
    }
    void stationIdentity()
    {
        QFETCH(QString, serie);
        QFETCH(int, numero);
        QFETCH(bool, memoriaAntes);
        QFETCH(QString, erro);
        QFETCH(QString, serieLida);
        QFETCH(QString, numeroLido);
        // A folder of its own, because init has already made a memory in the main one and the
        // identity can be given only before that.
        const QString pasta = m_dir->filePath(QStringLiteral("estacao"));
        // Setting the clock is enough to create the memory file, with the default identity.
        if (memoriaAntes)
            EcfEmulator(TPdvECFModelo::ecfBematech, pasta).setClock(Morning);
        const QString dito = EcfEmulator::setStationIdentity(pasta, serie, numero);
        // Success is an empty answer. For errors the start is compared, as the message may go on
        // with details.
        QVERIFY2(erro.isEmpty() ? dito.isEmpty() : dito.startsWith(erro), qPrintable(dito));
        EcfEmulator ecf(TPdvECFModelo::ecfBematech, pasta);
        ecf.Ativar();
        QCOMPARE(ecf.NumSerie(), serieLida);
        QCOMPARE(ecf.NumECF(), numeroLido);
        // Another station's printer on its own folder is not touched.
        EcfEmulator outra(TPdvECFModelo::ecfBematech, m_dir->filePath(QStringLiteral("outra")));
        // A fresh folder still starts with the default identity, so the one given above is not
        // shared between folders.
        outra.Ativar();
        QCOMPARE(outra.NumSerie(), QStringLiteral("EM010000000000000001"));
    }

    void restartKeepsMemory()
    {
        {
            // The inner block ends the first program: its emulator is destroyed before the next
            // one opens the same folder.
            auto ecf = printer();
            sellTwoItems(*ecf);
            ecf->CancelaItemVendido(2);
            // The intervention ends the open coupon, so the sale after it opens a second one, and
            // the CRO goes from 001 to 002.
            ecf->technicalIntervention();
            sellTwoItems(*ecf);
            QCOMPARE(ecf->NumCRO(), QStringLiteral("002"));
        }
        QVERIFY(QFile::exists(m_dir->filePath(QStringLiteral("memoria.json"))));
        // The temporary file used while writing the memory must be gone once the write is done.
        QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("memoria.json.tmp"))));

        auto ecf = printer();
        QCOMPARE(ecf->Estado(), TPdvECFEstado::estVenda);
        QCOMPARE(ecf->NumCupom(), QStringLiteral("000002"));
        QCOMPARE(ecf->NumCRO(), QStringLiteral("002"));
        // Two coupons of 25.50. The item cancelled in the first one stays in the grand total and
        // shows in the cancellations, 5.50.
        QCOMPARE(ecf->GrandeTotal(), 51.0);
        QCOMPARE(ecf->TotalCancelamentos(), 5.5);
        QCOMPARE(ecf->NumUltItem(), 2);
        // A tape line of an item is its number in the coupon, its code and its description.
        QVERIFY(ecf->tape().contains(QStringLiteral("001 1 ARROZ")));
        ecf->SubtotalizaCupom();
        // The coupon opened before the restart can be paid and closed by the program that found
        // it.
        ecf->EfetuaPagamento(QStringLiteral("01"), 25.5);
        ecf->FechaCupom();
        QCOMPARE(ecf->Estado(), TPdvECFEstado::estLivre);
        QCOMPARE(ecf->DataHora(), Morning);
    }

    // A till killed (kill -9) while its printer takes items: the memory read again is the
    // state after the last whole command, and the printer goes on from there.
    void killedTillKeepsWholeCommands_data()
    {
        // The two numbers move the kill to different points: how many items must be finished, then
        // how far into the following work.
        QTest::addColumn<int>("visto");  // items the killed process had reported done
        QTest::addColumn<int>("espera"); // microseconds between that report and the kill
        QTest::newRow("logo no começo") << 3 << 0;
        QTest::newRow("no meio de um item") << 40 << 150;
        QTest::newRow("cupom longo") << 300 << 70;
    }
    void killedTillKeepsWholeCommands()
    {
        QFETCH(int, visto);
        QFETCH(int, espera);
        // The child reports each finished item through this pipe, so the parent knows what must
        // have survived.
        int canal[2];
        QVERIFY(pipe(canal) == 0);
        const pid_t filho = fork();
        QVERIFY(filho >= 0);
        // The child uses no test macros, since a failure recorded there would not reach the
        // parent's results.
        if (filho == 0) {
            ::close(canal[0]);
            EcfEmulator ecf(TPdvECFModelo::ecfBematech, m_dir->path());
            ecf.Ativar();
            ecf.AbreCupom();
            // 900 is far above the largest visto, so the child is still selling when the kill
            // arrives.
            for (int i = 1; i <= 900; ++i) {
                ecf.VendeItem(QString::number(i), QStringLiteral("CAMISA"), QStringLiteral("FF"), 1, 1.0);
                // Sent after VendeItem returns, so the number stands for a finished command. An
                // int is small enough for a pipe to deliver it whole.
                if (::write(canal[1], &i, sizeof i) != sizeof i)
                    break;
            }
            // Leaves without running destructors or exit handlers. A normal return would go on
            // with the remaining tests in the child and remove the folder the parent still needs.
            _exit(0);
        }
        ::close(canal[1]);
        // The parent has closed its writing end, so if the child dies early the read returns 0 and
        // the loop ends instead of waiting forever.
        int feitos = 0;
        while (feitos < visto && ::read(canal[0], &feitos, sizeof feitos) == sizeof feitos) {
        }
        // Lets the child get into a later item before the kill, which is what the delay column is
        // for.
        usleep(useconds_t(espera));
        ::kill(filho, SIGKILL);
        int status = 0;
        // Waits until the child is really gone: before that it could still be writing to the files
        // read below.
        waitpid(filho, &status, 0);
        ::close(canal[0]);
        QCOMPARE(feitos, visto);

        auto ecf = printer();
        QCOMPARE(ecf->Estado(), TPdvECFEstado::estVenda);
        const int itens = ecf->NumUltItem();
        // More items than reported may be there, since the child went on selling until the signal.
        // Fewer would mean a finished command was lost.
        QVERIFY2(itens >= visto && itens < 900, qPrintable(QString::number(itens)));
        // Every item costs 1.00, so total and count must agree. An item stored without its amount
        // would break this.
        QCOMPARE(ecf->Subtotal(), double(itens));
        ecf->VendeItem(QStringLiteral("X"), QStringLiteral("CALCA"), QStringLiteral("FF"), 1, 1.0);
        // The first printer is closed before the folder is read again, so the next values come
        // from the files.
        ecf.reset();
        auto again = printer();
        QCOMPARE(again->NumUltItem(), itens + 1);
        QCOMPARE(again->Subtotal(), double(itens + 1));
    }

    // The last line cut short (the program ended inside its write) is the command that did
    // not happen; the memory goes on from the one before.
    void cutJournalLineIsTheCommandNotDone()
    {
        {
            auto ecf = printer();
            sellTwoItems(*ecf);
        }
        const QString journal = m_dir->filePath(QStringLiteral("memoria.jrn"));
        QFile f(journal);
        QVERIFY(f.open(QIODevice::ReadWrite));
        const QByteArray lines = f.readAll();
        // Starts the search before the final line break, so it finds the one that ends the line
        // before. In "a\nbb\n" that is position 1, and the last line begins at 2.
        const qsizetype lastStart = lines.lastIndexOf('\n', lines.size() - 2) + 1;
        // Keeps half of the last line, which is neither complete nor followed by a line break.
        QVERIFY(f.resize(lastStart + (lines.size() - lastStart) / 2));
        f.close();
        {
            auto ecf = printer();
            // The cut line was the second item, 5.50, so the coupon is back to the first one,
            // 20.00.
            QCOMPARE(ecf->NumUltItem(), 1);
            QCOMPARE(ecf->Subtotal(), 20.0);
            // Sold on top of the cut line: the new line must not be joined to the remains of the
            // old one, and the printer opened next proves it by finding both items.
            ecf->VendeItem(QStringLiteral("3"), QStringLiteral("CAFE"), QStringLiteral("FF"), 1, 3.0);
        }
        auto ecf = printer();
        QCOMPARE(ecf->NumUltItem(), 2);
        QCOMPARE(ecf->Subtotal(), 23.0);
        ecf->SubtotalizaCupom();
        ecf->EfetuaPagamento(QStringLiteral("01"), 23.0);
        ecf->FechaCupom();
        ecf->ReducaoZ();
        ecf.reset();
        auto last = printer();
        // The repaired memory also survives a closed coupon, a Z and one more start; the grand
        // total is 20.00 + 3.00.
        QCOMPARE(last->NumCRZ(), QStringLiteral("0001"));
        QCOMPARE(last->GrandeTotal(), 23.0);
    }

    // The items of the open coupon are read back from the memory as they were sold, also by a
    // program started after the one that sold them.
    void openCouponItemsReadBack()
    {
        {
            auto ecf = printer();
            QCOMPARE(driverText([&] { ecf->ItemCupom(1); }), QStringLiteral("Não há cupom fiscal aberto."));
            sellTwoItems(*ecf);
            // 1.5 x 7.99 is 11.985, cut to 11.98, with a surcharge of 1.00 given as an amount
            // ("$") and not as a discount ("A").
            ecf->VendeItem(QStringLiteral("3"), QStringLiteral("OLEO"), QStringLiteral("NN"), 1.5, 7.99, 1, QStringLiteral("LT"),
                           QStringLiteral("$"), QStringLiteral("A"));
            ecf->CancelaItemVendido(2);
        }
        auto ecf = printer();
        QCOMPARE(ecf->NumUltItem(), 3);
        const TPdvECFItemCupom a = ecf->ItemCupom(1);
        QCOMPARE(a.Numero, 1);
        QCOMPARE(a.Codigo, QStringLiteral("1"));
        QCOMPARE(a.Descricao, QStringLiteral("ARROZ"));
        // No unit was given in the sale; UN is what the printer fills in.
        QCOMPARE(a.Unidade, QStringLiteral("UN"));
        QCOMPARE(a.Aliquota, QStringLiteral("FF"));
        QCOMPARE(a.Qtd, 2.0);
        QCOMPARE(a.ValorUnitario, 10.0);
        QCOMPARE(a.ValorBruto, 20.0);
        QVERIFY(!a.Cancelado);
        const TPdvECFItemCupom b = ecf->ItemCupom(2);
        // The rate comes back in the form the sale passed, not as an index of the rate table.
        QCOMPARE(b.Aliquota, QStringLiteral("18,00"));
        QVERIFY(b.Cancelado);
        const TPdvECFItemCupom c = ecf->ItemCupom(3);
        QCOMPARE(c.Aliquota, QStringLiteral("NN"));
        QCOMPARE(c.Unidade, QStringLiteral("LT"));
        QCOMPARE(c.Qtd, 1.5);
        QCOMPARE(c.ValorUnitario, 7.99);
        QCOMPARE(c.ValorBruto, 11.98); // truncated
        QCOMPARE(c.Acrescimo, 1.0);
        // 20.00 + 5.50 + 11.98 + 1.00 = 38.48: the surcharge counts and the cancelled item is not
        // taken off.
        QCOMPARE(ecf->GrandeTotal(), a.ValorBruto + b.ValorBruto + c.ValorBruto + c.Acrescimo);
        // One below the first item and one above the last.
        for (int n : {0, 4})
            QCOMPARE(driverText([&] { ecf->ItemCupom(n); }), QStringLiteral("Item inexistente: %1").arg(n));
        ecf->CancelaCupom();
        // A cancelled coupon is no longer open, so its items cannot be read, as before the sale.
        QCOMPARE(driverText([&] { ecf->ItemCupom(1); }), QStringLiteral("Não há cupom fiscal aberto."));
    }

    // A program that stopped after removing the old memory and before renaming the new one
    // in its place finds the new one when it starts again.
    void restartTakesMemoryLeftBeside()
    {
        {
            auto ecf = printer();
            sellTwoItems(*ecf);
        }
        const QString memoria = m_dir->filePath(QStringLiteral("memoria.json"));
        // Reproduces the moment between the two steps: the finished new memory exists under its
        // temporary name and none under the real one.
        QVERIFY(QFile::rename(memoria, memoria + QStringLiteral(".tmp")));
        auto ecf = printer();
        QCOMPARE(ecf->Estado(), TPdvECFEstado::estVenda);
        QCOMPARE(ecf->NumUltItem(), 2);
        // Starting must also put the file back under its own name, not merely read it from where
        // it lay.
        QVERIFY(QFile::exists(memoria));
    }

    // Reconnecting keeps the tape it wrote, and reads it again when someone else changed it.
    // Reactivated, the printer takes up what another program did with its memory meanwhile,
    // and keeps its own when nobody did.
    void reconnectReadsMemoryChangedElsewhere()
    {
        auto ecf = printer();
        sellTwoItems(*ecf);
        // First round: nobody touches the files while the printer is inactive, and the open coupon
        // is still there afterwards.
        ecf->Desativar();
        ecf->Ativar();
        QCOMPARE(ecf->NumUltItem(), 2);
        ecf->Desativar();
        {
            // Second round: another emulator finishes the coupon on the same files while the first
            // one is inactive and still holds its old state.
            auto outro = printer();
            outro->SubtotalizaCupom();
            outro->EfetuaPagamento(QStringLiteral("01"), 100);
            outro->FechaCupom();
        }
        ecf->Ativar();
        // Had it kept its own state, the printer would still be in the sale and could not open
        // coupon 000002 below.
        QCOMPARE(ecf->Estado(), TPdvECFEstado::estLivre);
        QCOMPARE(ecf->GrandeTotal(), 25.5);
        ecf->AbreCupom();
        QCOMPARE(ecf->NumCupom(), QStringLiteral("000002"));
    }

    void reconnectReadsTapeChangedElsewhere()
    {
        auto ecf = printer();
        sellTwoItems(*ecf);
        // Copied before the printer is deactivated, as the reference for both rounds.
        const QStringList antes = ecf->tape();
        ecf->Desativar();
        ecf->Ativar();
        QCOMPARE(ecf->tape(), antes);
        ecf->Desativar();
        QFile fita(m_dir->filePath(QStringLiteral("fita.txt")));
        QVERIFY(fita.open(QIODevice::Append));
        // A tape line has the document number, the time and the text, separated by tabs.
        fita.write("1\t2024-03-10T10:00:00\tLINHA DE OUTRO PROGRAMA\n");
        fita.close();
        ecf->Ativar();
        // Exactly one more line: the tape was read again from the file and not added to the lines
        // already in memory.
        QCOMPARE(ecf->tape().size(), antes.size() + 1);
        QVERIFY(ecf->tape().last().contains(QStringLiteral("LINHA DE OUTRO PROGRAMA")));
    }

    void failureInjection()
    {
        auto ecf = printer();
        ecf->AbreCupom();
        // The 2 counts calls of that command: the first VendeItem passes and the second fails,
        // once.
        ecf->failCommand(QStringLiteral("VendeItem"), QStringLiteral("FIM DE PAPEL"), 2);
        ecf->VendeItem(QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("FF"), 1, 1);
        QCOMPARE(driverText([&] {
                     ecf->VendeItem(QStringLiteral("2"), QStringLiteral("B"), QStringLiteral("FF"), 1, 2);
                 }),
                 QStringLiteral("FIM DE PAPEL"));
        // The failed sale left neither an item nor an amount, and the same sale repeated below
        // goes through.
        QCOMPARE(ecf->NumUltItem(), 1);
        QCOMPARE(ecf->GrandeTotal(), 1.0);
        ecf->VendeItem(QStringLiteral("2"), QStringLiteral("B"), QStringLiteral("FF"), 1, 2);
        QCOMPARE(ecf->GrandeTotal(), 3.0);

        // Not tied to a command name: even a plain question about the state uses it up, and the
        // next one is answered normally.
        ecf->failNextCommand(QStringLiteral("-999 Impressora ocupada"));
        QCOMPARE(driverText([&] { ecf->Estado(); }), QStringLiteral("-999 Impressora ocupada"));
        QCOMPARE(ecf->Estado(), TPdvECFEstado::estVenda);

        // A failed command never reaches the memory file: a restart does not see it either.
        ecf->failCommand(QStringLiteral("CancelaCupom"), QStringLiteral("146-Erro"));
        QVERIFY(!driverText([&] { ecf->CancelaCupom(); }).isEmpty());
        ecf.reset();
        // The new emulator sees just the files, so the coupon still open there shows the failed
        // cancellation was not written.
        QCOMPARE(printer()->Estado(), TPdvECFEstado::estVenda);
    }

    void pendingReductionByClock_data()
    {
        QTest::addColumn<bool>("comVenda");
        QTest::addColumn<QDateTime>("relogio");
        QTest::addColumn<TPdvECFEstado>("estado");
        QTest::addColumn<bool>("abreCupom");
        const QDate next = Morning.date().addDays(1);
        QTest::newRow("mesmo dia à noite") << true << QDateTime(Morning.date(), QTime(23, 59, 59))
                                           << TPdvECFEstado::estLivre << true;
        // A day with sales owes its Z once the date changes, but coupons are still accepted until
        // 02:00 of the following day. This row and the next stand one second apart, on either side
        // of that limit.
        QTest::newRow("dia seguinte 01:59:59") << true << QDateTime(next, QTime(1, 59, 59))
                                               << TPdvECFEstado::estRequerZ << true;
        QTest::newRow("dia seguinte 02:00:00") << true << QDateTime(next, QTime(2, 0))
                                               << TPdvECFEstado::estRequerZ << false;
        QTest::newRow("dia seguinte 23:59:59") << true << QDateTime(next, QTime(23, 59, 59))
                                               << TPdvECFEstado::estRequerZ << false;
        // 01:00 again, but a day later: the tolerance belongs to the first night alone and does
        // not return.
        QTest::newRow("dois dias depois à 01:00") << true << QDateTime(next.addDays(1), QTime(1, 0))
                                                  << TPdvECFEstado::estRequerZ << false;
        // Without any document there is no movement to close, so a new date asks for nothing.
        QTest::newRow("dia sem movimento") << false << QDateTime(next, QTime(9, 0)) << TPdvECFEstado::estLivre
                                           << true;
    }

    void pendingReductionByClock()
    {
        QFETCH(bool, comVenda);
        QFETCH(QDateTime, relogio);
        QFETCH(TPdvECFEstado, estado);
        QFETCH(bool, abreCupom);
        auto ecf = printer();
        if (comVenda) {
            sellTwoItems(*ecf);
            // Cancelling returns the printer to the free state, while the movement day opened by
            // the coupon stays open, which is what the clock is tested against.
            ecf->CancelaCupom();
        }
        ecf->setClock(relogio);
        QCOMPARE(ecf->Estado(), estado);
        QCOMPARE(ecf->DataHora(), relogio);
        const QString text = driverText([&] { ecf->AbreCupom(); });
        QCOMPARE(text.isEmpty(), abreCupom);
        if (!abreCupom) {
            QCOMPARE(text, QStringLiteral("Redução Z pendente."));
            return;
        }
        // Documents of the grace hours still belong to the old movement day.
        QCOMPARE(ecf->DataMovimento(), comVenda ? Morning.date() : relogio.date());
    }

    void reductionZ()
    {
        auto ecf = printer();
        sellTwoItems(*ecf);
        ecf->SubtotalizaCupom();
        ecf->EfetuaPagamento(QStringLiteral("01"), 25.5);
        ecf->FechaCupom();
        // 10:00 plus one day less eight hours is 02:00, the first moment at which coupons are
        // refused.
        ecf->setClock(Morning.addDays(1).addSecs(-8 * 3600)); // next day, 02:00
        QCOMPARE(ecf->Estado(), TPdvECFEstado::estRequerZ);
        // Receives the machine's real date, while the day recorded in the Z, checked below, is
        // still the one of the sales.
        ecf->ReducaoZ(QDateTime::currentDateTime());

        QCOMPARE(ecf->NumCRZ(), QStringLiteral("0001"));
        // The Z is a document too and takes the number after the coupon.
        QCOMPARE(ecf->NumCupom(), QStringLiteral("000002"));
        // The grand total goes on over the Z, the gross sales of the day begin again at zero.
        QCOMPARE(ecf->GrandeTotal(), 25.5);
        QCOMPARE(ecf->VendaBruta(), 0.0);
        QVERIFY(ecf->DataMovimento().isNull());
        // The pending Z of yesterday leaves today open.
        QCOMPARE(ecf->Estado(), TPdvECFEstado::estLivre);
        // Has to run first: it loads the data of the last Z that the next line reads.
        ecf->DadosUltimaReducaoZ();
        const TPdvECFDadosReducaoZ &z = ecf->DadosReducaoZClass();
        QCOMPARE(z.CRZ, 1);
        QCOMPARE(z.COO, 2);
        QCOMPARE(z.DataDoMovimento, Morning.date());
        QCOMPARE(z.ValorVendaBruta, 25.5);
        QCOMPARE(z.ValorGrandeTotal, 25.5);
        // 2 x 10.00 sold under FF.
        QCOMPARE(z.SubstituicaoTributariaICMS, 20.0);

        // Today's own Z closes the day until midnight.
        ecf->LeituraX();
        // The X reading and the report are today's documents, so the Z after them belongs to today
        // and blocks the printer, unlike the one of yesterday.
        ecf->AbreRelatorioGerencial();
        ecf->FechaRelatorio();
        ecf->ReducaoZ();
        QCOMPARE(ecf->Estado(), TPdvECFEstado::estBloqueada);
        QCOMPARE(driverText([&] { ecf->AbreCupom(); }),
                 QStringLiteral("Redução Z do dia já emitida. ECF bloqueado até o dia seguinte."));
        // From 02:00 to 02:00 of the next day, which is past midnight, so the block is over.
        ecf->advanceClock(24 * 3600);
        QCOMPARE(ecf->Estado(), TPdvECFEstado::estLivre);
        QStringList lmf;
        ecf->LeituraMemoriaFiscalSerial(1, 2, lmf);
        // The range 1 to 2 covers both reductions made in this test, with one CRZ line for each.
        QVERIFY(lmf.filter(QStringLiteral("CRZ:")).size() == 2);
    }

    void cancelLastCoupon()
    {
        auto ecf = printer();
        sellTwoItems(*ecf);
        ecf->SubtotalizaCupom();
        ecf->EfetuaPagamento(QStringLiteral("03"), 25.5);
        ecf->FechaCupom();
        // The card receipt linked to the coupon does not take away its right to be cancelled.
        ecf->CupomVinculado(1, QStringLiteral("03"), QString(), 25.5, {QStringLiteral("COMPROVANTE TEF")});
        QCOMPARE(ecf->NumCDC(), QStringLiteral("0001"));
        QCOMPARE(ecf->NumGNF(), QStringLiteral("000001"));
        // The payment of 25.50 is already used up by the first linked receipt, so even 1.00 more
        // is too much.
        QCOMPARE(driverText([&] { ecf->CupomVinculado(1, QStringLiteral("03"), QString(), 1, {}); }),
                 QStringLiteral("Valor do cupom vinculado maior que o pagamento."));
        ecf->CancelaCupom(1);
        // The coupon was 1, the linked receipt 2, and the cancellation is a document of its own,
        // 3. The CCF stays at 1 because no new coupon was opened.
        QCOMPARE(ecf->NumCupom(), QStringLiteral("000003"));
        QCOMPARE(ecf->NumCCF(), QStringLiteral("000001"));
        QCOMPARE(ecf->TotalCancelamentos(), 25.5);
        // Cancelling adds to the cancellations and empties the payment form, but the grand total
        // is not reduced.
        QCOMPARE(ecf->GrandeTotal(), 25.5);
        QCOMPARE(ecf->FormasPagamento().at(2).Total, 0.0);
        QCOMPARE(driverText([&] { ecf->CancelaCupom(); }), QStringLiteral("Cupom fiscal já cancelado."));

        // Any other document in between ends it.
        sellTwoItems(*ecf);
        ecf->SubtotalizaCupom();
        ecf->EfetuaPagamento(QStringLiteral("01"), 30);
        ecf->FechaCupom();
        // A reading is enough to make the coupon no longer the last document, and with that its
        // cancellation is refused.
        ecf->LeituraX();
        QCOMPARE(driverText([&] { ecf->CancelaCupom(); }),
                 QStringLiteral("146-Cancelamento permitido apenas do último cupom fiscal emitido."));
    }

    void nonFiscalReceipt_data()
    {
        QTest::addColumn<TPdvECFModelo>("modelo");
        QTest::addColumn<TPdvECFEstado>("aposSubtotal");
        // The models differ in the state they report once the receipt is subtotalled, and callers
        // see that difference. Payment and closing work the same in all three.
        QTest::newRow("bematech em pagamento") << TPdvECFModelo::ecfBematech << TPdvECFEstado::estPagamento;
        QTest::newRow("daruma continua não fiscal") << TPdvECFModelo::ecfDaruma << TPdvECFEstado::estNaoFiscal;
        QTest::newRow("epson continua não fiscal") << TPdvECFModelo::ecfEpson << TPdvECFEstado::estNaoFiscal;
    }

    void nonFiscalReceipt()
    {
        QFETCH(TPdvECFModelo, modelo);
        QFETCH(TPdvECFEstado, aposSubtotal);
        auto ecf = printer(modelo);
        ecf->AbreNaoFiscal();
        QCOMPARE(ecf->Estado(), TPdvECFEstado::estNaoFiscal);
        ecf->RegistraItemNaoFiscal(QStringLiteral("03"), 30);
        ecf->SubtotalizaNaoFiscal();
        QCOMPARE(ecf->Estado(), aposSubtotal);
        // 40.00 for a receipt of 30.00 leaves the change of 10.00 checked below.
        ecf->EfetuaPagamentoNaoFiscal(QStringLiteral("02"), 40);
        ecf->FechaNaoFiscal(QStringLiteral("RECEBIMENTO CLIENTE"));
        QCOMPARE(ecf->Estado(), TPdvECFEstado::estLivre);
        QCOMPARE(ecf->TotalNaoFiscal(), 30.0);
        QCOMPARE(ecf->TotalTroco(), 10.0);

        // A complete receipt in one call: it takes the next document number and the next GNF, and
        // leaves nothing open.
        ecf->Sangria(50, QStringLiteral("Forma: Dinheiro   retirada"), QStringLiteral("SANGRIA"),
                     QStringLiteral("DINHEIRO"));
        QCOMPARE(ecf->NumCupom(), QStringLiteral("000002"));
        QCOMPARE(ecf->NumGNF(), QStringLiteral("000002"));
        // Found although the case differs from the SANGRIA passed above.
        QCOMPARE(ecf->AchaCNFDescricao(QStringLiteral("sangria"))->Total, 50.0);
        // Cancels the withdrawal, the last receipt, so the total falls from 80.00 back to 30.00.
        // The first receipt is no longer the last, and a second cancellation is refused.
        ecf->CancelaNaoFiscal();
        QCOMPARE(ecf->NumCupom(), QStringLiteral("000003"));
        QCOMPARE(ecf->TotalNaoFiscal(), 30.0);
        QCOMPARE(driverText([&] { ecf->CancelaNaoFiscal(); }),
                 QStringLiteral("Cancelamento permitido apenas do último comprovante não fiscal emitido."));
        // Receipts, withdrawals and their cancellations do not touch the grand total, which counts
        // sales.
        QCOMPARE(ecf->GrandeTotal(), 0.0);
    }

    // Each command is kept by a journal line naming only what it changed: a program started
    // after any of them reads the memory as the one that ran it left it.
    void journalKeepsEveryChange_data()
    {
        QTest::addColumn<Comandos>("comandos");
        // A single entry of the list that runs three commands; the rest of the entries hold one
        // each, so a difference points to one command.
        const auto doisItens = [](EcfEmulator &e) { sellTwoItems(e); };
        QTest::newRow("cupom com desconto, cancelamento e troco") << Comandos{
            doisItens,
            [](EcfEmulator &e) { e.DescontoAcrescimoItemAnterior(1.5, QStringLiteral("D"), QStringLiteral("$")); },
            [](EcfEmulator &e) { e.CancelaItemVendido(1); },
            [](EcfEmulator &e) { e.SubtotalizaCupom(-0.5); },
            [](EcfEmulator &e) { e.EfetuaPagamento(QStringLiteral("01"), 10); },
            [](EcfEmulator &e) { e.FechaCupom(); }};
        QTest::newRow("cupom identificado, vinculado e cancelado") << Comandos{
            doisItens,
            [](EcfEmulator &e) { e.IdentificaConsumidor(QStringLiteral("12345678909"), QStringLiteral("MARIA")); },
            [](EcfEmulator &e) { e.SubtotalizaCupom(); },
            [](EcfEmulator &e) { e.EfetuaPagamento(QStringLiteral("03"), 25.5); },
            [](EcfEmulator &e) { e.FechaCupom(); },
            [](EcfEmulator &e) {
                e.CupomVinculado(1, QStringLiteral("03"), QString(), 25.5, {QStringLiteral("COMPROVANTE TEF")});
            },
            [](EcfEmulator &e) { e.CancelaCupom(1); }};
        QTest::newRow("não fiscal, suprimento e gerencial") << Comandos{
            [](EcfEmulator &e) { e.AbreNaoFiscal(); },
            [](EcfEmulator &e) { e.RegistraItemNaoFiscal(QStringLiteral("03"), 30); },
            [](EcfEmulator &e) { e.SubtotalizaNaoFiscal(); },
            [](EcfEmulator &e) { e.EfetuaPagamentoNaoFiscal(QStringLiteral("02"), 40); },
            [](EcfEmulator &e) { e.FechaNaoFiscal(); },
            [](EcfEmulator &e) { e.Suprimento(20, QStringLiteral("troco")); },
            [](EcfEmulator &e) { e.RelatorioGerencial({QStringLiteral("LINHA")}); }};
        // Tables come before the sale on purpose, since a rate cannot be programmed once the day
        // has movement. Form 09 of the payment is the Vale Troca programmed in the first entry.
        QTest::newRow("tabelas, relógio, leitura X e redução Z")
            << Comandos{[](EcfEmulator &e) { e.ProgramaFormaPagamento(QStringLiteral("Vale Troca"), false); },
                        [](EcfEmulator &e) { e.ProgramaAliquota(18, u'S'); },
                        [](EcfEmulator &e) { e.setRounds(true); },
                        doisItens,
                        [](EcfEmulator &e) { e.SubtotalizaCupom(); },
                        [](EcfEmulator &e) { e.EfetuaPagamento(QStringLiteral("09"), 25.5); },
                        [](EcfEmulator &e) { e.FechaCupom(); },
                        [](EcfEmulator &e) { e.LeituraX(); },
                        [](EcfEmulator &e) { e.advanceClock(3600); },
                        [](EcfEmulator &e) { e.ReducaoZ(); }};
        // The intervention hits an open coupon; the journal must carry both its end and the new
        // coupon that follows.
        QTest::newRow("cupom aberto após intervenção") << Comandos{
            doisItens,
            [](EcfEmulator &e) { e.technicalIntervention(); },
            [](EcfEmulator &e) { e.AbreCupom(QStringLiteral("12345678909")); },
            [](EcfEmulator &e) {
                e.VendeItem(QStringLiteral("3"), QStringLiteral("OLEO"), QStringLiteral("NN"), 1.5, 7.99);
            }};
    }
    void journalKeepsEveryChange()
    {
        QFETCH(Comandos, comandos);
        auto ecf = printer();
        for (qsizetype i = 0; i < comandos.size(); ++i) {
            comandos.at(i)(*ecf);
            // A second emulator on the same folder while the first is still active. It knows the
            // files alone, so whatever the journal line left out shows as a difference from the
            // printer that ran the command.
            auto lido = std::make_unique<EcfEmulator>(TPdvECFModelo::ecfBematech, m_dir->path());
            lido->Ativar();
            // Compared after every command, not just at the end, where a later line could have
            // covered an earlier omission. The number in the message is the position in the list,
            // from 0.
            QVERIFY2(memoryPicture(*lido) == memoryPicture(*ecf), qPrintable(QStringLiteral("comando %1").arg(i)));
        }
        // The journal must still exist, otherwise the readings could all have come from the memory
        // file.
        QVERIFY(QFile::exists(m_dir->filePath(QStringLiteral("memoria.jrn"))));
    }

    // Text JSON must escape or encode goes into the journal and the memory file (this one as
    // QJsonDocument itself writes it) and comes back from either as it was sold.
    void textInTheFilesComesBack_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::newRow("aspas e barras") << QStringLiteral("CAMISA \"POLO\" \\ 1/2");
        QTest::newRow("controles") << QStringLiteral("A\tB\u0001C\bD\fE");
        // One character here lies outside the 16-bit range and takes two QChars.
        QTest::newRow("fora do ASCII") << QStringLiteral("AÇÃO € 😀 ñ");
    }
    void textInTheFilesComesBack()
    {
        QFETCH(QString, texto);
        const QString lido = texto.trimmed();
        // Opens a new printer on each call, so it checks whatever the files hold then: first the
        // journal, later the rewritten memory.
        const auto sold = [&] {
            auto ecf = printer();
            const TPdvECFItemCupom item = ecf->ItemCupom(1);
            QCOMPARE(item.Codigo, lido);
            QCOMPARE(item.Descricao, lido);
            // The unit field keeps three characters: a unit given as CAMISA and more is read back
            // as CAM.
            QCOMPARE(item.Unidade, lido.left(3));
            QCOMPARE(ecf->Consumidor().Nome, lido);
            QCOMPARE(ecf->Consumidor().Endereco, lido);
            // Tabs separate the fields of a tape line, so a tab inside the text is printed as a
            // blank.
            const QString linha = QString(lido).replace(u'\t', u' ');
            QVERIFY(ecf->tape().contains(QStringLiteral("001 ") + linha + u' ' + linha));
        };
        // A file that cannot be opened reads as empty, which the checks on its contents then
        // reject.
        const auto read = [&](const QString &name) {
            QFile f(m_dir->filePath(name));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        {
            auto ecf = printer();
            ecf->AbreCupom(QStringLiteral("12345678909"), texto, texto);
            ecf->VendeItem(texto, texto, QStringLiteral("FF"), 1, 2.5, 0, texto);
        }
        const QList<QByteArray> lines = read(QStringLiteral("memoria.jrn")).split('\n');
        // Opening and selling are two commands and two lines; the third piece is the empty one
        // after the last line break.
        QCOMPARE(lines.size(), 3);
        for (const QByteArray &line : lines.first(2))
            QVERIFY2(QJsonDocument::fromJson(line).isObject(), line.constData());
        sold();
        // The whole memory, written again.
        printer()->setRounds(false);
        const QByteArray memoria = read(QStringLiteral("memoria.json"));
        // Parsed and written again by Qt the bytes must not change, so the printer's own writing
        // agrees with Qt's in escapes, key order and spacing.
        QCOMPARE(QJsonDocument::fromJson(memoria).toJson(QJsonDocument::Compact), memoria);
        sold();
    }

    // While one program has the printer active, another may fold its journal into the memory
    // file, or the tape file may be moved away and a new one started: the next command still
    // lands in the files under those names, where any program started afterwards reads it.
    void commandLandsAfterFilesChangedElsewhere()
    {
        auto ecf = printer();
        sellTwoItems(*ecf);
        // Another program rewrites the memory and removes the journal while ecf is active and
        // still has the coupon open.
        printer()->setRounds(false);
        QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("memoria.jrn"))));
        // A file handle kept from before would write into a file that no longer has a name, and
        // the new reader would count two items.
        ecf->VendeItem(QStringLiteral("3"), QStringLiteral("CAFE"), QStringLiteral("FF"), 1, 3.0);
        QCOMPARE(printer()->NumUltItem(), 3);

        const QString fita = m_dir->filePath(QStringLiteral("fita.txt"));
        // The same for the tape: a handle kept open would follow the renamed file, and the line
        // would end up in fita.txt.1.
        QVERIFY(QFile::rename(fita, fita + QStringLiteral(".1")));
        QFile nova(fita);
        QVERIFY(nova.open(QIODevice::WriteOnly));
        nova.write("1\t2024-03-10T10:00:00\tLINHA DE OUTRO PROGRAMA\n");
        nova.close();
        ecf->VendeItem(QStringLiteral("4"), QStringLiteral("LEITE"), QStringLiteral("FF"), 1, 4.0);
        // Read before any start, which would complete the tape from the journal.
        QVERIFY(nova.open(QIODevice::ReadOnly));
        const QList<QByteArray> linhas = nova.readAll().split('\n');
        // The new item's line must come straight after the one the other program wrote.
        QVERIFY2(linhas.size() == 4 && linhas.at(1).endsWith("\t004 4 LEITE"), nova.fileName().toUtf8().constData());
        QCOMPARE(printer()->NumUltItem(), 4);
    }

    // The change leaves the drawer in cash: the day's cash form, read and printed on the Z, is
    // what stayed in it, and a cancelled document gives its change back with its payments.
    void dinheiroDoDiaSemOTroco_data()
    {
        QTest::addColumn<QString>("documento");
        QTest::addColumn<bool>("cancela");
        QTest::addColumn<double>("dinheiro");
        // 30.00 paid for 25.50: the drawer keeps 25.50 after 4.50 in change, not the 30.00 handed
        // over.
        QTest::newRow("cupom pago com troco") << "cupom" << false << 25.5;
        // Taking back the 30.00 without returning the change would leave -4.50 instead of zero.
        QTest::newRow("cupom com troco cancelado") << "cupom" << true << 0.0;
        // 50.00 paid for a receipt of 30.00, so 20.00 leaves as change.
        QTest::newRow("não fiscal pago com troco") << "naofiscal" << false << 30.0;
        QTest::newRow("não fiscal com troco cancelado") << "naofiscal" << true << 0.0;
    }
    void dinheiroDoDiaSemOTroco()
    {
        QFETCH(QString, documento);
        QFETCH(bool, cancela);
        QFETCH(double, dinheiro);
        auto ecf = printer();
        if (documento == QLatin1String("cupom")) {
            sellTwoItems(*ecf);
            ecf->SubtotalizaCupom();
            ecf->EfetuaPagamento(QStringLiteral("01"), 30);
            ecf->FechaCupom();
            if (cancela)
                ecf->CancelaCupom();
        } else {
            ecf->AbreNaoFiscal();
            ecf->RegistraItemNaoFiscal(QStringLiteral("03"), 30);
            ecf->SubtotalizaNaoFiscal();
            ecf->EfetuaPagamentoNaoFiscal(QStringLiteral("01"), 50);
            ecf->FechaNaoFiscal();
            if (cancela)
                ecf->CancelaNaoFiscal();
        }
        // Read from the table first, then from the printed reading below, since the two must
        // agree.
        QCOMPARE(ecf->AchaFPGIndice(QStringLiteral("01"))->Total, dinheiro);
        ecf->LeituraX();
        // Payments of the documents may print lines with the same beginning, so the last one is
        // taken, which comes from the X reading just made.
        const QStringList x = ecf->tape().filter(QRegularExpression(QStringLiteral("^DINHEIRO ")));
        QVERIFY(!x.isEmpty());
        // The tape prints a decimal comma: 25.5 has to end the line as 25,50.
        QVERIFY2(x.last().endsWith(QString::number(dinheiro, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','))),
                 qPrintable(x.last()));
    }

    void tablesAndSigning()
    {
        auto ecf = printer();
        QCOMPARE(ecf->AchaFPGIndice(QStringLiteral("1"))->Descricao, QStringLiteral("DINHEIRO"));
        // An unknown index and an empty one find nothing, rather than falling back on the first
        // form.
        QVERIFY(!ecf->AchaFPGIndice(QStringLiteral("99")));
        QVERIFY(!ecf->AchaFPGIndice(QString()));
        ecf->ProgramaFormaPagamento(QStringLiteral("Vale Troca"), false);
        // The new form takes the next free index, 09, and its description is stored in capitals.
        QCOMPARE(ecf->AchaFPGIndice(QStringLiteral("09"))->Descricao, QStringLiteral("VALE TROCA"));
        ecf->ProgramaAliquota(18, u'S');
        // The same 18% under type S is an entry of its own, apart from the one sales use as 18,00.
        QCOMPARE(ecf->AchaICMSAliquota(18, u'S')->Indice, QStringLiteral("06"));
        sellTwoItems(*ecf);
        // The cancelled coupon still counts as movement of the day, which is why the rate is
        // refused next.
        ecf->CancelaCupom();
        QCOMPARE(driverText([&] { ecf->ProgramaAliquota(4); }),
                 QStringLiteral("Programação de alíquota permitida somente após a Redução Z."));

        const QString file = m_dir->filePath(QStringLiteral("espelho.txt"));
        ecf->EspelhoMFD_DLL(1, 1, file);
        QVERIFY(QFileInfo(file).size() > 0);
        // Signing is done by a function the program supplies. Until one is set the command is
        // refused, and afterwards it receives the path of the file.
        QCOMPARE(driverText([&] { ecf->AssinaArquivoComEAD(file); }), QStringLiteral("EAD não configurado no ECF."));
        QString signedFile;
        ecf->SetEAD([&](const QString &f) { signedFile = f; });
        ecf->AssinaArquivoComEAD(file);
        QCOMPARE(signedFile, file);
    }
};

// As in the other test, the .moc include must follow the class it describes.
PDV_TEST_GUILESS_MAIN(TstEcfEmulator)
#include "tst_ecfemulator.moc"
