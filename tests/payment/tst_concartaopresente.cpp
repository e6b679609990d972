// The gift-card history and the void of a card's last credit: which row can be voided, the
// refusals of the void, its one transaction (negated tenders, the credit's receivables gone) and
// the cloud's movement "2"; a refusal of the cloud leaves the database as it was. The history
// printed with its document of kind 46 and the credit's receipt with kind 47, as the upgrade ships
// them.
#include <payment/cartaopresente.h>
#include <payment/concartaopresente.h>
#include <payment/titulosonline.h>

#include <core/clientdataset.h>
#include <core/inifile.h>
#include <core/sistema.h>
#include <framework/impressao.h>
#include <framework/parametro.h>
#include <framework/recargacartaopresente.h>
#include <platform/pdverror.h>
#include <shell/mensagensprincipal.h>
#include <tests/sale/vendafixture.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/reportrecorder.h>
#include <tests/support/stubserver.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QScopeGuard>
#include <QtGui/QFocusEvent>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <tests/support/testmain.h>

#include <algorithm>

namespace {

// The cloud of the history: a card's movements and the posts it took.
struct NuvemHistoricoFalsa : dodedadorezevSoap {
    // Returned whole by the balance query whatever card is asked for, so a test shapes a card's
    // history just by filling this list.
    QList<AzureCartaoPresente> movimentos;
    // Gets every post, including those that resposta goes on to refuse; estorno() clears it before
    // the successful void so that its count of 1 covers that void alone.
    QList<MaloteCartaoPresente> postados;
    // Default-constructed, it is the cloud accepting the post; the tests set {2, text} to make it
    // refuse, and the text is then what the cashier is shown.
    AzureControleExecucao resposta;

    AzureDocumentoFiscal GetAzureDocumentoFiscal(const AzureDocumentoFiscal &p) override { return p; }
    AzureControleExecucao SetAzureMovimentoCartaoPresente(const MaloteCartaoPresente &m) override
    {
        postados << m;
        return resposta;
    }
    AzureCartaoPresente GetAzureSaldoCartaoPresente(const AzureCartaoPresente &) override { return {}; }
    QList<AzureCartaoPresente> GetAzureMovimentoCartaoPresente(const AzureCartaoPresente &) override
    {
        return movimentos;
    }
    // Movement n is tied to till entry 40 + n of 05/01/2026, period 1. Movement 1 therefore points
    // at entry 41, the very entry that credito() inserts, and movement 2 at entry 42.
    void movimento(int codigo, int filial, const char *tipo, double valor)
    {
        AzureCartaoPresente a;
        a.codigoMovimento = codigo;
        a.filial.codigo = filial;
        a.data = QDateTime(QDate(2026, 1, 5), QTime(0, 0), Qt::UTC);
        a.periodo = 1;
        a.movimentoCaixa = 40 + codigo;
        // Type "1" stands for a credit and "3" for a use in a sale, which the tests pass with a
        // negative value.
        a.tipo = QLatin1String(tipo);
        a.valorCartao = valor;
        movimentos << a;
    }
};

// The main frame's side of the receipt: what it was asked to print, and whether the printer is free.
struct AcoesReciboCartao : AcoesMensagens {
    // The tests switch this to "VENDA" to make the frame answer busy; with "LIVRE" the receipt
    // goes through to recibos.
    QString estado = QStringLiteral("LIVRE");
    QStringList recibos;
    QString VerificaEstadoECF() override { return estado; }
    void recarrega() override {}
    bool ImprimeExtratoCaixa(const QDate &, int) override { return false; }
    bool ImprimeRecargaCartaoPresenteECF(const QString &json) override
    {
        recibos << json;
        return true;
    }
    void falhaPedido(const std::exception &) override {}
};

// The program's online-titles service, watched: what the till had done when the deletion came.
struct TitulosOnlineObservados : ReceberOnline {
    // Held by reference: the real service has to be declared before this wrapper and outlive it.
    ReceberOnline &real;
    // Must be set before Exclui can be reached, since calling an empty std::function throws.
    std::function<void()> antesDeExcluir;
    explicit TitulosOnlineObservados(ReceberOnline &r) : real(r) {}
    Result<> VerificaPagamentos(const QList<qint64> &guids) override { return real.VerificaPagamentos(guids); }
    Result<> Exclui(const QList<qint64> &guids) override
    {
        // Runs before the request is forwarded, so the hook sees the database and the card's cloud
        // exactly as they stand when the deletion is asked for.
        antesDeExcluir();
        return real.Exclui(guids);
    }
};

// Sets the station's choice between the local receipt and the frame's fiscal printer. A null valor
// leaves no file at all, which is how a station that never saved the option looks.
void gravaReciboNoEcf(const char *valor)
{
    const QString arquivo = TSistema::GetInstance()->GetPathUserSistema() + QStringLiteral("ZeltoPdvLocal");
    // Starting from no file keeps a value written by an earlier call from surviving into the null
    // case.
    QFile::remove(arquivo);
    if (valor)
        TIniFile(arquivo).WriteString(QStringLiteral("Configura Impressora"),
                                      QStringLiteral("ChkCartaoPresenteECF_Checked"), QLatin1String(valor));
}

// A "par" line of the report: the left text, blanks, the right text at the page's edge.
QString parRecibo(const QString &esquerda, const QString &direita, int colunas = 48)
{
    // For "Saldo do cartão" (15 characters) and "150,00" (6) the padding is 48 - 15 - 6 = 27
    // blanks. At least one blank is kept when the two texts fill the line. A line built this way
    // has no blanks at its ends, so trimming a printed line leaves it comparable.
    return esquerda + QString(qMax(1, colunas - int(esquerda.size()) - int(direita.size())), QLatin1Char(' ')) + direita;
}

} // namespace

// Each test runs on a database mounted by init() and dismounted by cleanup(), so a test may change
// or delete rows without putting them back. Q_OBJECT in a .cpp file needs the .moc include at the
// bottom, or the slots are not compiled in.
class TstConCartaoPresente : public QObject {
    Q_OBJECT

    VendaFixture m_f;
    // Stands in for the printer and the preview. Its saidas list grows with each output, so tests
    // that count outputs clear it between prints.
    TestSupport::ReportRecorder m_device;

    // Reads the first column of a one-row query as an integer; used for the counts taken before
    // and after a void.
    int conta(const QString &sql) const { return m_f.scalar(sql).toInt(); }

    // The credit being voided: entry 41 of 05/01/2026, 100.00 in cash and 50.00 on store credit.
    void credito()
    {
        // MCX_TIP 31 marks the credit; its void is looked for as type 32. The total of 150 is the
        // sum of the tenders, 100 + 50, and the void has to negate all three.
        m_f.exec(QStringLiteral("insert into MOVIMENTOCAIXA (MCX_DTA, MCX_PER, MCX_COD, MCX_TIP, MCX_VLR, MCX_DIN, "
                                "MCX_CRD, MCX_HIS) values (?, 1, 41, 31, 150, 100, 50, 'CREDITO CARTAO 777')"),
                 {QDate(2026, 1, 5)});
        // The receivable hangs on the entry by date, period and entry number together. It has
        // neither a payment date nor a GUID, so on its own it stops no void; the tests add those
        // to provoke the refusals.
        m_f.exec(QStringLiteral("insert into RECEBER (REC_COD, REC_DTA, REC_PER, REC_MCX, REC_VLR) values "
                                "(1, ?, 1, 41, 50)"),
                 {QDate(2026, 1, 5)});
    }

    // Credit 41 of 05/01/2026 for card 777: 100.00 in cash, 80.00 on a card in 3 instalments
    // (its second instalment line is no receipt line), a cheque of 20.00 and 50.00 on store
    // credit in two receivables; the branch heads the receipt.
    void creditoComPagamentos()
    {
        // Updates branch 0 if the row is already there, so this does not depend on what the
        // fixture has put in FILIAL. The doubled quote is SQL's escape: the stored name is MODAS
        // D'AVILA LTDA.
        m_f.exec(QStringLiteral("update or insert into FILIAL (FIL_COD, FIL_RAZ, FIL_INF) values (0, 'MODAS D''AVILA LTDA', "
                                "'12345678000199') matching (FIL_COD)"));
        m_f.exec(QStringLiteral("insert into ADMINISTRADORACARTAO (ADC_COD, ADC_NOM) values (5, 'CIELO')"));
        m_f.exec(QStringLiteral("insert into BANDEIRACARTAO (BDC_COD, BDC_NOM) values (2, 'VISA')"));
        // The four tenders add up to the total: 100 + 80 + 20 + 50 = 250. MCX_INT carries the card
        // number that the receipt prints.
        m_f.exec(QStringLiteral("insert into MOVIMENTOCAIXA (MCX_DTA, MCX_PER, MCX_COD, MCX_TIP, MCX_VLR, MCX_DIN, "
                                "MCX_CRT, MCX_CHQ, MCX_CRD, MCX_HIS, MCX_INT) values (?, 1, 41, 31, 250, 100, 80, 20, 50, "
                                "'CREDITO CARTAO 777', '777')"),
                 {QDate(2026, 1, 5)});
        // Both lines repeat the whole 80 in MCRC_TOT, with 26.67 as the instalment, so a receipt
        // that printed every line would show the 80,00 twice.
        for (int parcela : {1, 2})
            m_f.exec(QStringLiteral("insert into MOVIMENTOCAIXARECEBERCARTAO (MCRC_COD, MCRC_DTA, MCRC_PER, MCRC_MCX, "
                                    "MCRC_ADC, MCRC_BAN, MCRC_PAR, MCRC_TPA, MCRC_TOT, MCRC_VAL) values "
                                    "(?, ?, 1, 41, 5, 2, ?, 3, 80, 26.67)"),
                     {parcela, QDate(2026, 1, 5), parcela});
        // The receipt line is made from the due date, bank, branch, account and number:
        // "05/02/2026 001 1234 556677 891".
        m_f.exec(QStringLiteral("insert into CHEQUE (CHQ_COD, CHQ_DTA, CHQ_PER, CHQ_MCX, CHQ_DTV, CHQ_BCO, CHQ_AGE, "
                                "CHQ_CTA, CHQ_NRO, CHQ_VLR) values (1, ?, 1, 41, ?, '001', '1234', '556677', 891, 20)"),
                 {QDate(2026, 1, 5), QDate(2026, 2, 5)});
        // The receivables below reach this customer through the pair of document type and number,
        // and the receipt prints the name found that way.
        m_f.exec(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ) values ('CPF', '11122233344', "
                                "'MARIA SOUZA')"));
        // The due dates fall one and two months after the credit, 05/02/2026 and 05/03/2026.
        // REC_NTP 2 supplies the second half of "1/2" and "2/2".
        for (int parcela : {1, 2})
            m_f.exec(QStringLiteral("insert into RECEBER (REC_COD, REC_DTA, REC_PER, REC_MCX, REC_TIP, REC_TPC, REC_INF, "
                                    "REC_DTV, REC_VLT, REC_VLR, REC_NTP) values (?, ?, 1, 41, 1, 'CPF', '11122233344', ?, "
                                    "50, 25, 2)"),
                     {parcela, QDate(2026, 1, 5), QDate(2026, 1, 5).addMonths(parcela)});
    }

private slots:
    // The registration holds the fixture's data module, so it is replaced with empty services once
    // the last test is over and that module is gone.
    void cleanupTestCase() { RegistraTelaImpressao(ServicosImpressao{}); }

    // Mounts without a cloud factory. Tests of the rules hand their fake cloud over directly;
    // tests of a whole window set criaWebService and mount again.
    void init()
    {
        m_f.criaWebService = nullptr;
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        // Every mount yields a new module, so the print screen has to be registered again each
        // time.
        RegistraTelaImpressao(*m_f.dm, m_device);
    }
    // The factory set by a window test refers to a local of that test, which no longer exists
    // here; dropping it keeps the next mount from calling it.
    void cleanup()
    {
        m_f.desmonta();
        m_f.criaWebService = nullptr;
        m_device.saidas.clear();
    }

    // Only the last row, a credit of this branch, may be voided; a last sale use leaves none.
    void historico()
    {
        NuvemHistoricoFalsa soap;
        TCartaoPresenteNuvem nuvem(&soap);
        TConCartaoPresenteRules regras(*m_f.dm, nuvem);
        MessageRecorder rec;
        // An empty card number has its own refusal, distinct from that of a card for which the
        // cloud returns no movement.
        QCOMPARE(regras.Consulta(QString()).message(), QStringLiteral("Favor informar código do cartão presente!"));
        QCOMPARE(regras.Consulta(QStringLiteral("777")).message(), QStringLiteral("Cartão presente não ativado!"));

        // The balance is the plain sum of the movements: 100 - 30 + 50 = 120.
        soap.movimento(1, 0, "1", 100);
        soap.movimento(2, 0, "3", -30);
        soap.movimento(3, 0, "1", 50);
        QVERIFY(regras.Consulta(QStringLiteral("777")));
        QCOMPARE(regras.Saldo(), Currency(120));
        TClientDataSet &c = regras.CDSMovimento();
        // Walks the rows in the order the list gives them and gathers the "last movement" mark,
        // which is S on one row at most.
        QStringList ultimos;
        for (c.First(); !c.Eof(); c.Next())
            ultimos << c.FieldByName(QStringLiteral("MOV_ULT"))->AsString();
        QCOMPARE(ultimos, (QStringList{"N", "N", "S"}));
        // Abre works on the current row of the dataset, so the cursor is placed before each call.
        c.Last();
        const Result<TConCartaoPresenteRules::Abertura> a = regras.Abre();
        QVERIFY(a);
        QVERIFY(a->estornavel);
        QVERIFY(a->destino == TConCartaoPresenteRules::Destino::Credito);
        c.First();
        // The first credit still opens for viewing; it is the void that is withheld, because later
        // movements rest on it.
        QVERIFY(!regras.Abre()->estornavel);

        // A sale use last: nothing to void; the sale itself is looked up by its till entry.
        soap.movimentos.removeLast();
        // The marks are worked out when the card is consulted, so the card is consulted again
        // after each change to the fake's list.
        QVERIFY(regras.Consulta(QStringLiteral("777")));
        for (c.First(); !c.Eof(); c.Next())
            QCOMPARE(c.FieldByName(QStringLiteral("MOV_ULT"))->AsString(), QStringLiteral("N"));
        c.Last();
        // Movement 2 points at till entry 42, and no sale in the database carries that entry yet.
        QCOMPARE(regras.Abre().message(), QStringLiteral("Movimento não disponível!"));
        // MOV_MCF 42 with the same date and period is what links sale 90 to movement 2 (40 + 2),
        // and it turns the refusal into a destination.
        m_f.exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTF, MOV_PEF, MOV_MCF) "
                                "values (90, 1, 'F', ?, 1, 42)"),
                 {QDate(2026, 1, 5)});
        QVERIFY(regras.Abre()->destino == TConCartaoPresenteRules::Destino::Venda);
        QCOMPARE(regras.Abre()->codigo, 90);

        // Another branch's credit last: not even shown.
        soap.movimento(4, 9, "1", 10);
        QVERIFY(regras.Consulta(QStringLiteral("777")));
        c.Last();
        QCOMPARE(c.FieldByName(QStringLiteral("MOV_ULT"))->AsString(), QStringLiteral("N"));
        QCOMPARE(regras.Abre().message(), QStringLiteral("Movimento de outra filial, não é possível visualizar!"));
    }

    // The void: a paid receivable refuses; No keeps everything; the cloud's refusal rolls back;
    // the success writes the negated movement, deletes the receivables and posts "2".
    void estorno()
    {
        m_f.abreCaixa();
        credito();
        NuvemHistoricoFalsa soap;
        // Keeps a pointer to the fake, so soap is declared first and destroyed last.
        TCartaoPresenteNuvem nuvem(&soap);
        // The null third argument means no online-titles service; it is not needed here because
        // the receivable has no GUID.
        TMovCartaoPresenteEstornaRules regras(*m_f.dm, nuvem, nullptr);
        MessageRecorder rec;
        // Loads the entry to be voided by its key; Estorna then works on what was loaded.
        QVERIFY(regras.Carrega(QDate(2026, 1, 5), 1, 41));
        QStringList perguntas;
        bool sim = true;
        // Captures sim by reference, so flipping the variable changes the answer given to the next
        // void on the same rules object.
        const auto confirma = [&](const QString &t) {
            perguntas << t;
            return sim;
        };

        // A payment date on the receivable is what makes it count as paid. It is cleared again
        // after the refusal so that the later steps get past this check.
        m_f.exec(QStringLiteral("update RECEBER set REC_DTP = ?"), {QDate(2026, 1, 6)});
        QCOMPARE(regras.Estorna(QStringLiteral("777"), confirma).message(),
                 QStringLiteral("Existem pagamentos para o crediário, não é permitido estornar o cartão presente!"));
        m_f.exec(QStringLiteral("update RECEBER set REC_DTP = null"));

        sim = false;
        QVERIFY(!regras.Estorna(QStringLiteral("777"), confirma));
        // One question after two attempts: the attempt refused for the paid receivable never got
        // as far as asking.
        QCOMPARE(perguntas, QStringList{QStringLiteral("Confirma o estorno da recarga/ativação do cartão presente?")});
        sim = true;

        // The refusal arrives after the void was under way, so the two counts below prove the
        // rollback: no entry of type 32 is left and the receivable is still there.
        soap.resposta = {2, QStringLiteral("Cartão com movimento posterior")};
        QVERIFY(!regras.Estorna(QStringLiteral("777"), confirma));
        QCOMPARE(rec.texts().last(), QStringLiteral("Cartão com movimento posterior"));
        QCOMPARE(conta(QStringLiteral("select count(*) from MOVIMENTOCAIXA where MCX_TIP = 32")), 0);
        QCOMPARE(conta(QStringLiteral("select count(*) from RECEBER")), 1);

        soap.resposta = {};
        // The refused attempt was recorded too; without this the count of one post below would not
        // hold.
        soap.postados.clear();
        // The same rules object, after three failed attempts and without a new Carrega, must still
        // be able to complete the void.
        QVERIFY(regras.Estorna(QStringLiteral("777"), confirma));
        QCOMPARE(conta(QStringLiteral("select count(*) from RECEBER")), 0);
        const int novo = regras.NovoLancamento();
        // Joins the columns into one string so that a single comparison covers them. MCX_MCX
        // points back at the voided entry 41. A null in any column would make the whole
        // concatenation null and fail the test.
        QCOMPARE(m_f.scalar(QStringLiteral("select MCX_VLR || '|' || MCX_DIN || '|' || MCX_CRD || '|' || MCX_MCX || '|' || "
                                           "MCX_INT from MOVIMENTOCAIXA where MCX_TIP = 32"))
                     .toString(),
                 QStringLiteral("-150.00|-100.00|-50.00|41|777"));
        QCOMPARE(soap.postados.size(), 1);
        const MaloteCartaoPresente &m = soap.postados.first();
        QCOMPARE(m.cartaoPresente.tipo, QStringLiteral("2"));
        QCOMPARE(m.cartaoPresente.historico, QStringLiteral("ESTORNO DE CRÉDITO DE CARTÃO PRESENTE"));
        // The cloud is told the number of the new void entry, not that of the credit it undoes.
        QCOMPARE(m.cartaoPresente.movimentoCaixa, novo);
        QCOMPARE(m.listaCartaoPresente.first().valor, -150.0);
    }

    // Online receivables without the program's receivables service: refused, nothing written.
    void estornoComTitulosOnline()
    {
        m_f.abreCaixa();
        credito();
        // A GUID on the receivable is what makes it an online title. This value does not fit in 32
        // bits.
        m_f.exec(QStringLiteral("update RECEBER set REC_GUID = 123456789012"));
        NuvemHistoricoFalsa soap;
        TCartaoPresenteNuvem nuvem(&soap);
        TMovCartaoPresenteEstornaRules regras(*m_f.dm, nuvem, nullptr);
        QVERIFY(regras.Carrega(QDate(2026, 1, 5), 1, 41));
        // The confirmation answers yes to everything, so the refusal can only come from the absent
        // service.
        QVERIFY(!regras.Estorna(QStringLiteral("777"), [](const QString &) { return true; }));
        // The refusal comes before the card's cloud is involved, so there is nothing to undo
        // there.
        QVERIFY(soap.postados.isEmpty());
        QCOMPARE(conta(QStringLiteral("select count(*) from RECEBER")), 1);
    }

    // A credit with online titles against the stand-in receivables route: the check's answers and
    // failures, the question, and the deletion only after the void is committed and posted.
    void estornoTitulosOnline_data()
    {
        QTest::addColumn<int>("statusGet");
        QTest::addColumn<QByteArray>("respostaGet");
        QTest::addColumn<int>("statusDelete");
        QTest::addColumn<QByteArray>("respostaDelete");
        QTest::addColumn<bool>("simAoTitulo");
        QTest::addColumn<bool>("nuvemRecusa");
        // The expected refusal: an exact text, an empty string when there is none, or "*" when
        // only the opening of the message can be foretold.
        QTest::addColumn<QString>("recusa");
        QTest::addColumn<bool>("estornado");
        // Messages shown to the cashier, as opposed to the refusal returned to the caller. A void
        // that succeeded may still carry one.
        QTest::addColumn<QStringList>("avisos");
        // "OK" in _id means the title has no payment. 4294967301 is 2^32 + 5, so a GUID cut to 32
        // bits would turn into 5 and be noticed.
        const QByteArray ok = R"({"dados":[{"GUID":4294967301,"_id":"OK"},{"GUID":17,"_id":"OK"}]})";
        const QByteArray apagados = R"({"dados":[{"GUID":4294967301,"_id":"a1"},{"GUID":17,"_id":"a2"}]})";
        // Joins the status, its reason phrase and the body the server sent. The same text serves
        // as a refusal when the check fails and as a warning when the deletion does.
        const QString erro500 = QStringLiteral("Error code: 500\r\n Error message : HTTP/1.1 500 Internal Server "
                                               "Error\r\nError : fora do ar");
        QTest::newRow("sem pagamentos") << 200 << ok << 200 << apagados << true << false << "" << true << QStringList{};
        // One paid title out of two is enough to refuse the whole void.
        QTest::newRow("um pago on-line")
            << 200 << QByteArray(R"({"dados":[{"GUID":4294967301,"_id":"OK"},{"GUID":17,"_id":"pago"}]})") << 200
            << apagados << true << false << "Existem pagamentos para título on-line, não é permitido cancelar a venda!"
            << false << QStringList{};
        QTest::newRow("erro http na consulta") << 500 << QByteArray("fora do ar") << 200 << apagados << true << false
                                               << erro500 << false << QStringList{};
        // A valid answer that lists no titles is not read as "nothing paid": without an answer for
        // the titles the void does not go on.
        QTest::newRow("consulta sem itens") << 200 << QByteArray(R"({"dados":[]})") << 200 << apagados << true << false
                                            << "Erro: Servidor não retornou os títulos on-line." << false
                                            << QStringList{};
        // The body is not JSON, and the detail of the error depends on the parser, hence the "*".
        QTest::newRow("consulta ilegivel") << 200 << QByteArray("<html>") << 200 << apagados << true << false << "*"
                                           << false << QStringList{};
        // Declining is no error: the result is false with an empty message and nothing is shown.
        QTest::newRow("nao ao titulo") << 200 << ok << 200 << apagados << false << false << "" << false
                                       << QStringList{};
        // The check passed and both questions got a yes, but the card's cloud refuses. Its text is
        // shown as a message while the returned refusal stays empty, and no deletion is sent.
        QTest::newRow("nuvem recusa o estorno") << 200 << ok << 200 << apagados << true << true << "" << false
                                                << QStringList{QStringLiteral("Cartão com movimento posterior")};
        // By the time the deletion fails the void is already committed, so it stays done and the
        // failure is only a warning.
        QTest::newRow("exclusao sem itens")
            << 200 << ok << 200 << QByteArray(R"({"dados":[]})") << true << false << "" << true
            << QStringList{QStringLiteral("Não foi possível estornar os títulos online.")};
        QTest::newRow("erro http na exclusao") << 200 << ok << 500 << QByteArray("fora do ar") << true << false << ""
                                               << true << QStringList{erro500};
    }
    void estornoTitulosOnline()
    {
        QFETCH(int, statusGet);
        QFETCH(QByteArray, respostaGet);
        QFETCH(int, statusDelete);
        QFETCH(QByteArray, respostaDelete);
        QFETCH(bool, simAoTitulo);
        QFETCH(bool, nuvemRecusa);
        QFETCH(QString, recusa);
        QFETCH(bool, estornado);
        QFETCH(QStringList, avisos);

        m_f.abreCaixa();
        credito();
        // Runs while credito()'s receivable is still the only row; done after the insert below it
        // would give both titles the same GUID.
        m_f.exec(QStringLiteral("update RECEBER set REC_GUID = 4294967301"));
        m_f.exec(QStringLiteral("insert into RECEBER (REC_COD, REC_DTA, REC_PER, REC_MCX, REC_VLR, REC_GUID) values "
                                "(2, ?, 1, 41, 25, 17)"),
                 {QDate(2026, 1, 5)});
        StubServer stub(StubServer::Mode::Https);
        // The token handed out here must come back in the authorization header of the deletion.
        stub.route("POST", "/auth/login",
                   [](const StubServer::Request &) { return StubServer::Response::json(R"({"token":"tk-9"})"); });
        // Captured by value, so each handler owns the reply and status it will give when a request
        // comes in.
        stub.route("GET", "/receber/pagamentos", [=](const StubServer::Request &) {
            return StubServer::Response::json(respostaGet, statusGet);
        });
        stub.route("DELETE", "/receber/pagamentos", [=](const StubServer::Request &) {
            return StubServer::Response::json(respostaDelete, statusDelete);
        });
        QVERIFY2(stub.start(), qPrintable(stub.errorString()));
        // Points the client's production address at the stub and has it accept the stub's own
        // certificate, so the real client code runs over HTTPS without leaving the machine.
        ZeltoApiAmbiente ambiente;
        ambiente.config.urlProducao = QString::fromLatin1(stub.url(""));
        ambiente.config.arquivoCA = stub.certificatePath();
        ambiente.maquina.grupoRede = ambiente.maquina.dominioConta = QStringLiteral("LOJA");
        // The 4 is the branch that the requests must carry in "filial"; it is given here and not
        // taken from the rows.
        TitulosOnlineZelto real(m_f.dm->Conexao(), 4, QStringLiteral("00011234"), ambiente);
        TitulosOnlineObservados online(real);
        NuvemHistoricoFalsa soap;
        if (nuvemRecusa)
            soap.resposta = {2, QStringLiteral("Cartão com movimento posterior")};
        // Both probes start at -1, which cannot be a count, so a deletion that never came is told
        // apart from one that came too early and found 0.
        int estornosGravados = -1;
        qsizetype postados = -1;
        online.antesDeExcluir = [&] {
            estornosGravados = conta(QStringLiteral("select count(*) from MOVIMENTOCAIXA where MCX_TIP = 32"));
            postados = soap.postados.size();
        };
        TCartaoPresenteNuvem nuvem(&soap);
        TMovCartaoPresenteEstornaRules regras(*m_f.dm, nuvem, &online);
        QVERIFY(regras.Carrega(QDate(2026, 1, 5), 1, 41));
        MessageRecorder rec;
        QStringList perguntas;
        // Says no just to the question about the online title, and only in the row that asks for
        // it; the general confirmation gets a yes every time.
        const auto confirma = [&](const QString &t) {
            perguntas << t;
            return simAoTitulo || !t.startsWith(QStringLiteral("Título online"));
        };

        const Result<> r = regras.Estorna(QStringLiteral("777"), confirma);
        QCOMPARE(bool(r), estornado);
        // "*" checks the prefix alone; any other failed row must match its text exactly, the empty
        // one included.
        if (recusa == QLatin1String("*"))
            QVERIFY(r.message().startsWith(QLatin1String("Erro: ")));
        else if (!estornado)
            QCOMPARE(r.message(), recusa);
        QCOMPARE(rec.texts(), avisos);
        // The two counts move together: a done void has its one entry and no receivables, a
        // refused one has no entry and both receivables.
        QCOMPARE(conta(QStringLiteral("select count(*) from MOVIMENTOCAIXA where MCX_TIP = 32")), estornado ? 1 : 0);
        QCOMPARE(conta(QStringLiteral("select count(*) from RECEBER")), estornado ? 0 : 2);

        // The check asks for both titles of this branch; a refusal of it asks nothing more.
        const QList<StubServer::Request> pedidos = stub.requests();
        // Request 0 is the login and request 1 the check. This guards the indexed reads below, as
        // at() asserts on an index out of range.
        QVERIFY(pedidos.size() >= 2);
        QCOMPARE(pedidos.at(1).method, QByteArray("GET"));
        // The filter travels as a JSON body even though the request is a GET.
        const QJsonObject filtro = QJsonDocument::fromJson(pedidos.at(1).body).object();
        QCOMPARE(filtro.value(QStringLiteral("filial")).toInt(), 4);
        QList<qint64> guids;
        // toInteger reads the full 64 bits, which toInt could not do for 4294967301.
        for (const QJsonValue &v : filtro.value(QStringLiteral("receber")).toArray())
            guids << v.toObject().value(QStringLiteral("REC_GUID")).toInteger();
        QCOMPARE(guids, (QList<qint64>{4294967301LL, 17}));
        // An empty recusa means the check found nothing against the void, so the question must
        // have come up. That includes the rows where it was answered no and where the card's cloud
        // refused afterwards.
        const bool chegouAoTitulo = recusa.isEmpty() && pedidos.size() >= 2;
        QCOMPARE(perguntas.contains(QStringLiteral("Título online será estornado, deseja continuar?")), chegouAoTitulo);

        // The deletion only once the void is committed and the card's cloud took it.
        QCOMPARE(pedidos.size(), estornado ? 3 : 2);
        if (estornado) {
            QCOMPARE(pedidos.at(2).method, QByteArray("DELETE"));
            // The deletion names exactly the titles that were checked, in the same form.
            QCOMPARE(pedidos.at(2).body, pedidos.at(1).body);
            QCOMPARE(pedidos.at(2).header("authorization"), QByteArray("tk-9"));
            // When the deletion was asked for, the void entry already existed and the card's cloud
            // had already taken its post.
            QCOMPARE(estornosGravados, 1);
            QCOMPARE(postados, qsizetype(1));
        } else {
            // Still at the starting value: the hook was never called.
            QCOMPARE(estornosGravados, -1);
        }
    }

    // The cashier's road: the card's history, F5 on its last credit, F8 in the void dialog; the
    // program's own receivables client, from the installation's settings, checks and deletes.
    void estornoPelaTela()
    {
        NuvemHistoricoFalsa soap;
        // Movement 1 maps to till entry 41, and its 150 equals the total of the entry credito()
        // inserts, so F5 finds the entry in the database.
        soap.movimento(1, 0, "1", 150);
        // init() mounted without a cloud; the factory has to be in place before monta() for the
        // new module to have one.
        m_f.desmonta();
        // The fake lives on this test's stack, so the shared pointer gets a deleter that does
        // nothing.
        m_f.criaWebService = [&soap] { return std::shared_ptr<dodedadorezevSoap>(&soap, [](dodedadorezevSoap *) {}); };
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        RegistraTelaImpressao(*m_f.dm, m_device);
        m_f.abreCaixa();
        credito();
        m_f.exec(QStringLiteral("update RECEBER set REC_GUID = 99"));
        StubServer stub(StubServer::Mode::Https);
        stub.route("POST", "/auth/login",
                   [](const StubServer::Request &) { return StubServer::Response::json(R"({"token":"tk-1"})"); });
        stub.route("GET", "/receber/pagamentos", [](const StubServer::Request &) {
            return StubServer::Response::json(R"({"dados":[{"GUID":99,"_id":"OK"}]})");
        });
        stub.route("DELETE", "/receber/pagamentos", [](const StubServer::Request &) {
            return StubServer::Response::json(R"({"dados":[{"GUID":99,"_id":"x"}]})");
        });
        QVERIFY2(stub.start(), qPrintable(stub.errorString()));
        // No service is handed to the window here. It gets its address, CA file and contract from
        // these environment variables, so they are set before the window is built.
        const QList<QPair<QByteArray, QByteArray>> ajustes{{"PDV_ZELTOAPI_URL_PRODUCAO", stub.url("")},
                                                           {"PDV_ZELTOAPI_CA_FILE", stub.certificatePath().toUtf8()},
                                                           {"PDV_CONTRATO", "00011234"}};
        for (const auto &[chave, valor] : ajustes)
            qputenv(chave.constData(), valor);
        // A failed QCOMPARE returns from the function at once; the guard clears the variables on
        // that path too, so later tests do not inherit a stub that has gone.
        const auto limpa = qScopeGuard([&] {
            for (const auto &a : ajustes)
                qunsetenv(a.first.constData());
        });

        MessageRecorder rec;
        rec.setDefaultReply(MessageReply::Yes);
        // Stays at -1 if the void dialog never opens, or if its tender label is not as expected,
        // and then fails the comparison with Accepted.
        int resultado = -1;
        // Takes the place of the dialog's modal loop: shows the form, presses the key as the
        // cashier would and returns the result the form arrived at.
        rec.queueForm([&resultado](QDialog *f) {
            f->show();
            // The tenders read as the cashier reads them.
            auto *movimento = f->findChild<QLabel *>(QStringLiteral("LblMovimento"));
            if (!movimento || !movimento->text().contains(QStringLiteral("Crediário: 50,00")))
                return -2;
            QTest::keyClick(f, Qt::Key_F8);
            resultado = f->result();
            return resultado;
        });
        TFrmConCartaoPresente tela(nullptr, *m_f.dm, nullptr);
        tela.show();
        tela.EdtCartao->setText(QStringLiteral("777"));
        // F12 consults the card; the single row it brings is then the current one that F5 opens.
        QTest::keyClick(&tela, Qt::Key_F12);
        QCOMPARE(tela.Rules().CDSMovimento().RecordCount(), 1);
        QTest::keyClick(&tela, Qt::Key_F5);

        QCOMPARE(resultado, int(QDialog::Accepted));
        // The order matters: the online title is asked about first, then the void itself, and
        // success is reported last.
        QCOMPARE(rec.texts(), (QStringList{QStringLiteral("Título online será estornado, deseja continuar?"),
                                           QStringLiteral("Confirma o estorno da recarga/ativação do cartão presente?"),
                                           QStringLiteral("Estorno realizado com sucesso!")}));
        QCOMPARE(conta(QStringLiteral("select count(*) from RECEBER")), 0);
        QStringList pedidos;
        // The contract header goes with the requests on the titles but not with the login, whose
        // line therefore ends in a blank.
        for (const StubServer::Request &r : stub.requests())
            pedidos << QString::fromLatin1(r.method + ' ' + r.path + ' ' + r.header("contrato"));
        QCOMPARE(pedidos, (QStringList{"POST /auth/login ", "GET /receber/pagamentos 00011234",
                                       "DELETE /receber/pagamentos 00011234"}));

        // Back on the card number the list empties; the window coming back to the front does not.
        QTest::keyClick(&tela, Qt::Key_F12);
        QVERIFY(tela.Rules().CDSMovimento().RecordCount() > 0);
        // Qt sends the same event type for both cases, so the reason is all that tells a window
        // switch from the cashier stepping back into the field.
        QFocusEvent janela(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(tela.EdtCartao, &janela);
        QVERIFY(tela.Rules().CDSMovimento().RecordCount() > 0);
        QFocusEvent operador(QEvent::FocusIn, Qt::BacktabFocusReason);
        QApplication::sendEvent(tela.EdtCartao, &operador);
        QCOMPARE(tela.Rules().CDSMovimento().RecordCount(), 0);
        QVERIFY(tela.LblSaldo->text().isEmpty());
        tela.close();
    }

    // The two numbers of the receipt request; an entry past three digits or a number past 32 bits
    // is refused rather than read wrongly by the frame.
    void pedidoRecibo_data()
    {
        QTest::addColumn<QDate>("data");
        QTest::addColumn<int>("periodo");
        QTest::addColumn<int>("lancamento");
        QTest::addColumn<QString>("saldo");
        QTest::addColumn<qint64>("wparam");   // 0: refused
        QTest::addColumn<qint64>("lparam");
        // WParam is the date and the period, 20260105 and 1. LParam is a leading 1, the entry in
        // three digits and the balance in cents: 1, 041 and 15000 give 104115000.
        QTest::newRow("credito") << QDate(2026, 1, 5) << 1 << 41 << "150.00" << qint64(202601051) << qint64(104115000);
        // The leading 1 is what keeps the zeros of entry 007: with 5 cents the number is 1, 007,
        // 5, that is 10075.
        QTest::newRow("zeros da entrada") << QDate(2025, 12, 31) << 3 << 7 << "0.05" << qint64(202512313) << qint64(10075);
        // 999 is the largest entry the three digits hold, and a zero balance still takes one
        // digit.
        QTest::newRow("saldo zero") << QDate(2026, 1, 5) << 1 << 999 << "0" << qint64(202601051) << qint64(19990);
        QTest::newRow("entrada de 4 digitos") << QDate(2026, 1, 5) << 1 << 1234 << "12.34" << qint64(0) << qint64(0);
        // In cents this is 10000000, and 1, 041, 10000000 give 104110000000, well past the
        // 4294967295 that 32 bits hold.
        QTest::newRow("saldo alem de 32 bits") << QDate(2026, 1, 5) << 1 << 41 << "100000.00" << qint64(0) << qint64(0);
        // 2026010510 would still fit in 32 bits, but the frame takes the last digit alone as the
        // period, so it could not be told apart from another date and period.
        QTest::newRow("periodo de 2 digitos") << QDate(2026, 1, 5) << 10 << 41 << "1.00" << qint64(0) << qint64(0);
    }
    void pedidoRecibo()
    {
        QFETCH(QDate, data);
        QFETCH(int, periodo);
        QFETCH(int, lancamento);
        QFETCH(QString, saldo);
        QFETCH(qint64, wparam);
        QFETCH(qint64, lparam);
        const Currency valor = Currency::fromString(saldo);
        if (wparam == 0) {
            // The refusal is an exception thrown while the request is built, so no half-formed
            // numbers get out.
            QVERIFY_THROWS_EXCEPTION(EConvertError,
                                     PedidoReciboCartaoPresente::Monta(data, periodo, lancamento, valor));
            return;
        }
        const PedidoReciboCartaoPresente p = PedidoReciboCartaoPresente::Monta(data, periodo, lancamento, valor);
        QCOMPARE(qint64(p.WParam), wparam);
        QCOMPARE(qint64(p.LParam), lparam);
        // The frame reads back what was sent.
        const TJSONCartaoPresente r = MensagensPrincipalRules::CartaoPresente(p.WParam, p.LParam);
        QCOMPARE(r.FMCRP_DTA, data.toString(QStringLiteral("dd/MM/yyyy")));
        QCOMPARE(r.FMCRP_PER, periodo);
        QCOMPARE(r.FMCRP_MCX, lancamento);
        // The balance travels as whole cents, so what comes back is the amount rounded to two
        // decimals.
        QCOMPARE(r.FMCRP_SLD, Currency::fromDecimal((valor * 100).roundHalfEven(), 2));
    }

    // F9 of the void dialog: printed here unless the station sends it to the frame's fiscal
    // printer; the frame prints it, answers busy, or is not running.
    void reciboDoCredito()
    {
        m_f.abreCaixa();
        credito();
        NuvemHistoricoFalsa soap;
        TCartaoPresenteNuvem nuvem(&soap);
        TMovCartaoPresenteEstornaRules regras(*m_f.dm, nuvem, nullptr);
        QVERIFY(regras.Carrega(QDate(2026, 1, 5), 1, 41));
        MessageRecorder rec;
        AcoesReciboCartao acoes;
        // The process id keeps the name apart from that of another test run or of a frame open on
        // the same machine.
        const QString nome = QStringLiteral("tstcpr%1").arg(QCoreApplication::applicationPid());
        // Held by pointer so that it can be destroyed halfway through, which is how a frame that
        // is not running is played.
        auto principal = std::make_unique<MensagensPrincipal>(acoes);
        QVERIFY2(principal->inicia(nome), qPrintable(principal->erro()));
        TFrmMovCartaoPresenteEstorna tela(nullptr, regras, QStringLiteral("777"), Currency(150), true);
        // Has to come before the first print: the dialog looks for the frame under this name.
        tela.setNomePrincipal(nome);
        tela.show();
        QVERIFY(tela.BtnImprime->isEnabled());

        // Anything but "True" prints the receipt here, through its document.
        for (const char *valor : {static_cast<const char *>(nullptr), "False", "true"}) {
            gravaReciboNoEcf(valor);
            m_device.saidas.clear();
            tela.BtnImprime->click();
            QCOMPARE(m_device.saidas.size(), 1);
            QVERIFY(m_device.ultimoTexto().contains(parRecibo(QStringLiteral("Saldo do cartão"), QStringLiteral("150,00"))));
        }
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        // Gives a request wrongly sent to the frame time to arrive, so that the empty list means
        // something.
        QTest::qWait(50);
        QVERIFY(acoes.recibos.isEmpty());

        gravaReciboNoEcf("True");
        rec.clear();
        QTest::keyClick(&tela, Qt::Key_F9);
        // The request crosses to the frame as a message and is handled in the event loop, hence
        // the waiting comparison.
        QTRY_COMPARE(acoes.recibos.size(), 1);
        QCOMPARE(acoes.recibos.first(),
                 (TJSONCartaoPresente{QStringLiteral("05/01/2026"), 1, 41, Currency(150)}.ToJSON()));
        // Leaves time for a late busy answer, which would show up as a message.
        QTest::qWait(50);
        QVERIFY(rec.texts().isEmpty());

        acoes.estado = QStringLiteral("VENDA");
        tela.BtnImprime->click();
        QTRY_COMPARE(rec.texts(),
                     QStringList{QStringLiteral("Impressora não está disponível para impressão, verifique o status!")});
        QCOMPARE(acoes.recibos.size(), 1);

        principal.reset();
        rec.clear();
        tela.BtnImprime->click();
        // With no frame to answer, the message is there as soon as the click returns, and its text
        // differs from that of a busy printer.
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Impressora não está disponível para impressão, favor verificar "
                                                         "se o sistema Orva PDV-PAF está aberto e a impressora LIVRE!")});
        // The setting is a file outside the database, so cleanup() does not remove it for the next
        // test.
        gravaReciboNoEcf(nullptr);
    }

    // The receipt of a credit through the shipped document of kind 47: the entry's tenders, its
    // first card line, its cheque and receivables, and the balance it is given.
    void reciboDaRecargaPeloDocumento_data()
    {
        QTest::addColumn<Currency>("saldo");
        QTest::addColumn<QString>("texto");
        QTest::newRow("saldo com milhar") << Currency::fromString(QStringLiteral("1234.5")) << "1.234,50";
        QTest::newRow("saldo zero") << Currency() << "0,00";
        // 10.005 lies halfway between two cents and must go up; rounding half to even would print
        // 10,00.
        QTest::newRow("arredondado a centavos") << Currency::fromString(QStringLiteral("10.005")) << "10,01";
    }
    void reciboDaRecargaPeloDocumento()
    {
        QFETCH(Currency, saldo);
        QFETCH(QString, texto);
        creditoComPagamentos();
        MessageRecorder rec;
        // The balance is the caller's and is printed as given; it is not worked out from the
        // entry, whose own value is 250.
        QCOMPARE(ImprimeRecargaCartaoPresente(nullptr, QDate(2026, 1, 5), 1, 41, saldo),
                 ImpressaoDocumento::Resultado::Impresso);
        QVERIFY2(rec.shown().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        QCOMPARE(m_device.saidas.size(), 1);
        // The shipped document goes to the preview; the one registered in
        // escolhaDoReciboDaRecarga() with DOC_TII 'I' goes straight to the printer as "imprime".
        QCOMPARE(m_device.saidas.first().tipo, QStringLiteral("mostra"));
        QStringList linhas;
        // Trimming drops the margins of centred lines, so the headings compare by their text
        // alone.
        for (const QString &l : m_device.ultimoTexto())
            linhas << l.trimmed();
        const QStringList esperadas{
            QStringLiteral("MODAS D'AVILA LTDA"),
            QStringLiteral("CNPJ: 12345678000199"),
            QStringLiteral("CARTÃO"),
            QStringLiteral("CHEQUES"),
            QStringLiteral("A RECEBER"),
            QStringLiteral("MARIA SOUZA"),
            parRecibo(QStringLiteral("Cartão presente"), QStringLiteral("777")),
            parRecibo(QStringLiteral("Valor da recarga"), QStringLiteral("250,00")),
            parRecibo(QStringLiteral("Saldo do cartão"), texto),
            parRecibo(QStringLiteral("Caixa 05/01/2026  Período 1"), QStringLiteral("Lançamento 41")),
            parRecibo(QStringLiteral("Dinheiro"), QStringLiteral("100,00")),
            parRecibo(QStringLiteral("Cheque"), QStringLiteral("20,00")),
            parRecibo(QStringLiteral("Cartão"), QStringLiteral("80,00")),
            parRecibo(QStringLiteral("Crediário"), QStringLiteral("50,00")),
            parRecibo(QStringLiteral("TOTAL"), QStringLiteral("250,00")),
            parRecibo(QStringLiteral("CIELO VISA 3x"), QStringLiteral("80,00")),
            parRecibo(QStringLiteral("05/02/2026 001 1234 556677 891"), QStringLiteral("20,00")),
            parRecibo(QStringLiteral("CREDIÁRIO 1/2 05/02/2026"), QStringLiteral("25,00")),
            parRecibo(QStringLiteral("CREDIÁRIO 2/2 05/03/2026"), QStringLiteral("25,00")),
        };
        // Gathers every absent line before failing, so one run shows all the differences next to
        // the full printout.
        QStringList faltam;
        for (const QString &l : esperadas)
            if (!linhas.contains(l))
                faltam << l;
        QVERIFY2(faltam.isEmpty(), qPrintable(faltam.join(QLatin1Char('\n')) + QStringLiteral("\n--- impresso:\n")
                                              + linhas.join(QLatin1Char('\n'))));
        // Tenders the credit did not take, and the card's second instalment, print nothing.
        QCOMPARE(linhas.count(parRecibo(QStringLiteral("CIELO VISA 3x"), QStringLiteral("80,00"))), 1);
        for (const char *nada : {"Folha", "Boleto", "Pix", "Cred Shop"})
            QVERIFY(std::none_of(linhas.cbegin(), linhas.cend(),
                                 [&](const QString &l) { return l.startsWith(QLatin1String(nada)); }));
    }

    // A credit in cash only has no card, cheque or receivable block.
    void reciboEmDinheiroSemBlocos()
    {
        // The card number has 20 digits, more than a signed 64-bit integer holds, so it must be
        // carried as text all the way to the paper.
        m_f.exec(QStringLiteral("insert into MOVIMENTOCAIXA (MCX_DTA, MCX_PER, MCX_COD, MCX_TIP, MCX_VLR, MCX_DIN, "
                                "MCX_HIS, MCX_INT) values (?, 2, 7, 31, 30, 30, 'CREDITO', '12345678901234567890')"),
                 {QDate(2026, 3, 2)});
        QCOMPARE(ImprimeRecargaCartaoPresente(nullptr, QDate(2026, 3, 2), 2, 7, Currency(30)),
                 ImpressaoDocumento::Resultado::Impresso);
        QStringList linhas;
        for (const QString &l : m_device.ultimoTexto())
            linhas << l.trimmed();
        QVERIFY(linhas.contains(parRecibo(QStringLiteral("Cartão presente"), QStringLiteral("12345678901234567890"))));
        QVERIFY(linhas.contains(parRecibo(QStringLiteral("Dinheiro"), QStringLiteral("30,00"))));
        // Compares whole lines, so the heading "CARTÃO" is not confused with the lines that carry
        // the card's number and balance.
        for (const char *bloco : {"CARTÃO", "CHEQUES", "A RECEBER"})
            QVERIFY2(!linhas.contains(QString::fromUtf8(bloco)), bloco);
    }

    // The chooser of kind 47: none registered says so; several are shown and the one chosen
    // prints; Cancel prints nothing.
    void escolhaDoReciboDaRecarga()
    {
        creditoComPagamentos();
        MessageRecorder rec;
        // The kind's own document must already be there from the upgrade; it is the first of the
        // two that the chooser offers.
        const int primeiro = m_f.scalar(QStringLiteral("select min(DOC_COD) from DOCUMENTO where DOC_DOT = 47")).toInt();
        QVERIFY(primeiro > 0);
        m_f.exec(QStringLiteral("insert into DOCUMENTO (DOC_COD, DOC_DOT, DOC_NOM, DOC_TII, DOC_NRC, DOC_AGR) values "
                                "(900, 47, 'Recibo reduzido', 'I', 1, 'N')"));
        // The template is found by name, made of the kind in three digits and the document code:
        // PDV047_900.
        m_f.exec(QStringLiteral("insert into RB_ITEM (FOLDER_ID, NAME, ITEM_SIZE, ITEM_TYPE, MODIFIED, TEMPLATE) values "
                                "(0, 'PDV047_900', 210, 1, 1, ?)"),
                 {QByteArray("pagina colunas=40\nbanda Documento\ntexto : Recarga {CARTAO_PRESENTE} saldo "
                             "{SALDO_CARTAO}\nfim\n")});

        int vistos = 0;
        rec.queueForm([&](QDialog *d) {
            auto *combo = d->findChild<QComboBox *>(QStringLiteral("DBCDocumento"));
            // -1 tells a missing combo box from an empty one.
            vistos = combo ? combo->count() : -1;
            if (combo)
                combo->setCurrentIndex(combo->findText(QStringLiteral("Recibo reduzido")));
            return int(QDialog::Accepted);
        });
        QCOMPARE(ImprimeRecargaCartaoPresente(nullptr, QDate(2026, 1, 5), 1, 41, Currency(5)),
                 ImpressaoDocumento::Resultado::Impresso);
        // The shipped document and the one just added.
        QCOMPARE(vistos, 2);
        QCOMPARE(m_device.saidas.size(), 1);
        QCOMPARE(m_device.saidas.first().tipo, QStringLiteral("imprime"));
        // The one line of the reduced template proves that the choice was followed and not the
        // first document of the list.
        QCOMPARE(m_device.ultimoTexto(), QStringList{QStringLiteral("Recarga 777 saldo 5,00")});

        m_device.saidas.clear();
        rec.queueForm(int(QDialog::Rejected));
        QCOMPARE(ImprimeRecargaCartaoPresente(nullptr, QDate(2026, 1, 5), 1, 41, Currency(5)),
                 ImpressaoDocumento::Resultado::Desistiu);
        QVERIFY(m_device.saidas.isEmpty());

        rec.clear();
        // Removes both documents of the kind, the shipped one too; the next mount starts over.
        m_f.exec(QStringLiteral("delete from DOCUMENTO where DOC_DOT = 47"));
        QCOMPARE(ImprimeRecargaCartaoPresente(nullptr, QDate(2026, 1, 5), 1, 41, Currency(5)),
                 ImpressaoDocumento::Resultado::NaoCadastrado);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Documento 47 não cadastrado!")});
        QVERIFY(m_device.saidas.isEmpty());
    }

    // F9 of the history prints the card's movements with the document of kind 46, titled with
    // the card, and the balance they sum to.
    void historicoImpresso()
    {
        NuvemHistoricoFalsa soap;
        soap.movimento(1, 0, "1", 100);
        soap.movimento(2, 0, "3", -30);
        m_f.desmonta();
        m_f.criaWebService = [&soap] { return std::shared_ptr<dodedadorezevSoap>(&soap, [](dodedadorezevSoap *) {}); };
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        // The print screen's registration holds the module it was given: give it the new one.
        RegistraTelaImpressao(*m_f.dm, m_device);
        // FIL_APE is the short name that closes each movement's line as "Filial CENTRO".
        m_f.exec(QStringLiteral("update or insert into FILIAL (FIL_COD, FIL_RAZ, FIL_APE) values (0, 'MODAS D''AVILA LTDA', "
                                "'CENTRO') matching (FIL_COD)"));
        MessageRecorder rec;
        // The card number comes in as the window's parameter, so the list is loaded without anyone
        // typing or pressing F12; the comparison below waits for it.
        TParametro parametro;
        parametro.Parametro = QStringLiteral("777");
        TFrmConCartaoPresente tela(nullptr, *m_f.dm, &parametro);
        tela.show();
        QTRY_COMPARE(tela.Rules().CDSMovimento().RecordCount(), 2);
        QTest::keyClick(&tela, Qt::Key_F9);
        QVERIFY2(rec.shown().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        QCOMPARE(m_device.saidas.size(), 1);
        QCOMPARE(m_device.saidas.first().paginas.size(), 1);
        QStringList linhas;
        for (const QString &l : m_device.ultimoTexto())
            linhas << l.trimmed();
        // This document is twice as wide as the receipt, whose 48 columns are the default of
        // parRecibo().
        const int colunas = 96;
        // The entries 41 and 42 come from the fake's 40 + n, and the closing balance is 100 - 30 =
        // 70.
        const QStringList esperadas{
            QStringLiteral("MODAS D'AVILA LTDA"),
            QStringLiteral("Saldo do cartão presente 777"),
            parRecibo(QStringLiteral("05/01/2026  Período 1  Lançamento 41  Filial CENTRO"), QStringLiteral("100,00"), colunas),
            parRecibo(QStringLiteral("05/01/2026  Período 1  Lançamento 42  Filial CENTRO"), QStringLiteral("-30,00"), colunas),
            parRecibo(QStringLiteral("Saldo do cartão presente"), QStringLiteral("70,00"), colunas),
        };
        QStringList faltam;
        for (const QString &l : esperadas)
            if (!linhas.contains(l))
                faltam << l;
        QVERIFY2(faltam.isEmpty(), qPrintable(faltam.join(QLatin1Char('\n')) + QStringLiteral("\n--- impresso:\n")
                                              + linhas.join(QLatin1Char('\n'))));
        QVERIFY(tela.BtnConfiguraImpressao->isVisible());
    }
};

PDV_TEST_MAIN(TstConCartaoPresente)
#include "tst_concartaopresente.moc"
