// The sale's documents on the fiscal printer: the coupon copy, the booklet, the promissory note
// and the linked coupon after a sale.
#include <fiscal/ecf/dm_ecf.h>
#include <fiscal/ecf/impressaopaf.h>
#include <fiscal/paf/dm_arquivoauxiliar.h>

#include <core/clientdataset.h>
#include <core/fbdatabase.h>
#include <core/formats.h>
#include <core/inifile.h>
#include <core/numberwords.h>
#include <core/textutils.h>
#include <platform/ecf/ecfemulator.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/sqlteste.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QLocale>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

namespace {

// Test double for the daily stock service that TImpressao calls back. It does no work, so the
// tests compare the counter to learn whether a printing path reached the service: 0 after the
// additional coupon, 1 after a booklet or a linked coupon.
class ServicosTeste : public TImpressao::TServicos {
public:
    // The date argument is ignored; what the tests observe is how often the call comes.
    void MontaEstoqueDiario(const QDateTime &) override { ++chamadas; }
    int chamadas = 0;
};

} // namespace

// Fixture for the sale's printed documents. Qt Test runs init() and cleanup() around each test
// function and data row, on one shared object, so each test starts from a fresh database,
// emulator, station and sale 500. A test builds a TImpressao over these members, prints, and reads
// the new tape lines through impresso(). The sale's data and the expected lines depend on each
// other: changing an amount in init() changes subtotals, change and instalments checked further
// down.
class TstImpressaoCarne : public QObject {
    Q_OBJECT

    const QDate m_dia = QDate(2025, 3, 5);
    // Declared before the database and the emulator, whose files live inside it, so that member
    // destruction removes the directory last.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FbDatabase> m_db;
    std::unique_ptr<EcfEmulator> m_ecf;
    // Built over *m_ecf and the station ini; cleanup() releases it before the emulator.
    std::unique_ptr<EcfStation> m_estacao;
    // One-row in-memory dataset with the shop's properties, handed to TImpressao. Tests change it
    // through propriedade().
    std::unique_ptr<TClientDataSet> m_prop;
    TArquivoAuxiliar m_aux;
    ServicosTeste m_servicos;
    // How many tape lines earlier calls of impresso() have consumed.
    int m_fita = 0;

    // The one ini path shared by estacao(), EcfStation and TImpressao, so a key written by a test
    // reaches the code under test.
    QString ini() const { return m_dir->filePath(QStringLiteral("ViduRID_PAF_ECF.ini")); }
    void sql(const QString &texto, const QVariantList &params = {}) { TestSupport::executaSql(*m_db, texto, params); }
    // Writes one key of the station section. Tests also call it after the TImpressao exists:
    // reciboEFalha() changes the report index between two prints of the same object and expects
    // the second print to see it.
    void estacao(const QString &chave, const QString &valor)
    {
        TIniFile(ini()).WriteString(QStringLiteral("Propriedade Sistema"), chave, valor);
    }
    // Changes one field of the single row. The field must be among those init() adds, and the
    // dataset has to be in edit state for the assignment, hence Edit and Post around it.
    void propriedade(const char *campo, const QString &valor)
    {
        m_prop->Edit();
        m_prop->FieldByName(QLatin1String(campo))->SetAsString(valor);
        m_prop->Post();
    }
    // Gives a printing object wired to the fixture's own members and ini. Keep it inside the test:
    // cleanup() releases the emulator and database it works on.
    TImpressao impressao()
    {
        TImpressao i(*m_ecf, *m_db, *m_prop, m_aux, m_servicos);
        i.setIniEstacao(ini());
        return i;
    }
    QStringList impresso()
    {
        const QStringList fita = m_ecf->tape();
        const QStringList novo = fita.mid(m_fita);
        m_fita = int(fita.size());
        return novo;
    }
    // Counts lines, not occurrences: a line that holds the text twice counts once, and the text
    // may stand anywhere in it.
    static int conta(const QStringList &linhas, const QString &texto)
    {
        return int(std::count_if(linhas.begin(), linhas.end(), [&](const QString &l) { return l.contains(texto); }));
    }
    static QString linha(const QStringList &linhas, const QString &inicio)
    {
        for (const QString &l : linhas)
            if (l.startsWith(inicio))
                return l;
        return {};
    }
    // The sale's fiscal coupon on the printer, paid with the store-credit form.
    int cupomFiscal()
    {
        // The steps follow the fiscal coupon's order: open, sell, subtotal, pay, close.
        m_ecf->AbreCupom();
        m_ecf->VendeItem(QStringLiteral("10"), QStringLiteral("MEIAXX"), QStringLiteral("18,00"), 2, 25);
        m_ecf->SubtotalizaCupom();
        // Form 03 is the code init() stores in EdtCrediarioECF_Text. The 50 paid equals 2 x 25, so
        // nothing is left owing when the coupon closes.
        m_ecf->EfetuaPagamento(QStringLiteral("03"), 50);
        m_ecf->FechaCupom();
        // Drops the coupon's own lines, so that the calling test reads just what the linked
        // documents print.
        impresso();
        // Callers put this number in TVinculado::NumCupom to tie the linked coupon to this sale.
        return m_ecf->NumCupom().toInt();
    }

private slots:
    // Builds the whole scene in dependency order: directory, database copy, station keys,
    // emulator, station, properties, and last the rows of one sale.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/carne-XXXXXX"));
        const QString banco = m_dir->filePath(QStringLiteral("pdv.fdb"));
        QString erro;
        // A failed copy ends init() here, and Qt Test then does not run the test function against
        // a database that is not there.
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(banco, &erro), qPrintable(erro));
        m_db = std::make_unique<FbDatabase>();
        FbConnectParams p;
        p.database = banco;
        m_db->attach(p);
        // The station's keys are written before EcfStation is built and VerificaECF runs on the
        // same ini.
        estacao(QStringLiteral("CBImpressoraECF_ItemIndex"), QStringLiteral("0"));
        estacao(QStringLiteral("CbTipoPDV_ItemIndex"), QStringLiteral("0"));
        estacao(QStringLiteral("EdtCrediarioECF_Text"), QStringLiteral("03"));
        // Report index 0 is a valid one; reciboEFalha() replaces it with text to provoke the
        // refusal.
        estacao(QStringLiteral("EdtRelatorioGerencial_Text"), QStringLiteral("0"));
        m_ecf = std::make_unique<EcfEmulator>(TPdvECFModelo::ecfBematech, m_dir->filePath(QStringLiteral("ecf")));
        // The printer's clock stands on the sale's day.
        m_ecf->setClock(QDateTime(m_dia, QTime(18, 0)), false);
        m_estacao = std::make_unique<EcfStation>(*m_ecf, ini());
        m_estacao->VerificaECF();
        // Puts the mark after whatever the station check printed, so the first impresso() of a
        // test starts with the test's own output.
        m_fita = int(m_ecf->tape().size());
        m_prop = std::make_unique<TClientDataSet>();
        // Fields must be defined before CreateDataSet, and the dataset must exist before Append.
        m_prop->AddField(QStringLiteral("PRS_COD"), ftInteger);
        for (const char *c : {"PRS_CFA", "PRS_ROD", "PRS_RO1"})
            m_prop->AddField(QLatin1String(c), ftString, 48);
        m_prop->CreateDataSet();
        m_prop->Append();
        // The same code as the FILIAL row below and as the last argument of the promissory note
        // test.
        m_prop->FieldByName(QStringLiteral("PRS_COD"))->SetAsInteger(91);
        // "N" is the starting state; the linked coupon tests that expect a coupon copy switch it
        // to "S".
        m_prop->FieldByName(QStringLiteral("PRS_CFA"))->SetAsString(QStringLiteral("N"));
        m_prop->FieldByName(QStringLiteral("PRS_ROD"))->SetAsString(QStringLiteral("OBRIGADO PELA PREFERENCIA"));
        m_prop->Post();
        // The services object outlives a single test, so its count has to be cleared here.
        m_servicos.chamadas = 0;

        // Employee 7 is passed as operator by the tests and comes out as the "Operador:" line.
        sql(QStringLiteral("insert into FUNCIONARIO (FUN_COD, FUN_NOM) values (7, 'ANA CAIXA')"));
        sql(QStringLiteral("insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST) values (9001, 'CAMPINAS', 'SP')"));
        sql(QStringLiteral("insert into FILIAL (FIL_COD, FIL_RAZ, FIL_TIP, FIL_INF, FIL_MUN) "
                           "values (91, 'LOJA MODELO LTDA', 'J', '11222333000181', 9001)"));
        // The customer is identified by document type plus number, the same pair that MOVIMENTO
        // and RECEBER carry.
        sql(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_END, CLI_NRO, CLI_BAI, CLI_CEP, CLI_MUN) "
                           "values ('CPF', '12345678909', 'MARIA SILVA', 'RUA DAS FLORES', 'S/N', 'CENTRO', '13010000', "
                           "9001)"));
        // The name lengths matter: "001 10 MEIAXX" has 13 characters and "002 20 CAMISAS" has 14,
        // one on each side of the limit at which an item takes two lines.
        sql(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_UND, PRO_TRI, PRO_ICM) "
                           "values (1, '10', 'MEIAXX', 'UN', 'T', 18)"));
        sql(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_UND, PRO_TRI, PRO_ICM) "
                           "values (2, '20', 'CAMISAS', 'PC', 'S', 0)"));
        // Sale 500 totals 90 and belongs to day m_dia, period 1, number 3. Those three values are
        // the key the tests pass to the booklet and the note.
        sql(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_DTF, MOV_PEF, MOV_MCF, MOV_TPC, MOV_INC, "
                           "MOV_TOT, MOV_DEV, MOV_ECF) values (500, 1, ?, 1, 3, 'CPF', '12345678909', 90, 0, 25)"),
            {m_dia});
        // The coupon's register: COO 25, CCF 12, discount 10 and total 90, tied to the sale by
        // R04_MOV. R04_CFV is left null, and the linked coupon tests check whether it gets filled.
        sql(QStringLiteral("insert into RELATORIOR04 (R04_NFE, R04_COO, R04_CRO, R04_CDE, R04_DTE, R04_HRA, R04_DST, "
                           "R04_AST, R04_VTL, R04_NOM, R04_MOV) values ('BE0101', 25, 1, 12, ?, '10:30:15', 10, 0, 90, "
                           "'MARIA SILVA', 500)"),
            {m_dia});
        // Adds one item of coupon 25. The last argument is the cancellation mark: "S" makes the
        // item print as cancelled.
        const auto item = [this](int ite, int pro, double qtd, double pru, const char *idc) {
            sql(QStringLiteral("insert into RELATORIOR05 (R05_NFE, R05_COO, R05_CRO, R05_ITE, R05_PRO, R05_QTD, R05_PRU, "
                               "R05_CTP, R05_IDC) values ('BE0101', 25, 1, ?, ?, ?, ?, 'T18,00', ?)"),
                {ite, pro, qtd, pru, QLatin1String(idc)});
        };
        // Items one and two give 2 x 25 + 1 x 50 = 100; less the discount of 10 that is the sale's
        // 90. The third, of 30, is cancelled and must not count.
        item(1, 1, 2, 25, "N");
        item(2, 2, 1, 50, "N");
        item(3, 1, 1, 30, "S");
        // Instalment 0 is the cash part, 50 on the day itself.
        sql(QStringLiteral("insert into MOVIMENTOPARCELAS (MOP_MOV, MOP_NRO, MOP_DTV, MOP_VLR, MOP_FPA) "
                           "values (500, 0, ?, 50, 1)"),
            {m_dia});
        // With this 45 the payments reach 95 against a total of 90, which is where the 5,00 of
        // change comes from.
        sql(QStringLiteral("insert into MOVIMENTOPARCELAS (MOP_MOV, MOP_NRO, MOP_DTV, MOP_VLR, MOP_FPA) "
                           "values (500, 1, ?, 45, 10)"),
            {m_dia.addMonths(1)});
        // The receivable behind the booklet: 45 due one month after the sale. Its day, period and
        // number match the sale's key, and reciboEFalha() pays part of it through REC_COD 1.
        sql(QStringLiteral("insert into RECEBER (REC_COD, REC_DTA, REC_PER, REC_MCX, REC_VLR, REC_DTV, REC_TPC, REC_INF) "
                           "values (1, ?, 1, 3, 45, ?, 'CPF', '12345678909')"),
            {m_dia, m_dia.addMonths(1)});
    }
    // Releases users before what they use: the station before the emulator, and the database and
    // emulator before the directory that holds their files.
    void cleanup()
    {
        m_estacao.reset();
        m_db.reset();
        m_ecf.reset();
        m_dir.reset();
    }

    // The "N" in the sixth argument switches the copy off, and then not a single line may reach
    // the tape.
    void cupomAdicionalDesligado()
    {
        TImpressao i = impressao();
        i.ImprimeCupomAdicional(500, 7, 7, QString(), QString(), QStringLiteral("N"), m_dia, 1, 3, 2);
        QVERIFY(impresso().isEmpty());
    }

    // With "S" two reports come out, the full copy and the gift copy. The test cuts the tape at
    // the second report title and checks each half by itself.
    void cupomAdicional()
    {
        // Created before the print so that a message box would be recorded; the check after the
        // call requires that there was none.
        MessageRecorder mensagens;
        TImpressao i = impressao();
        i.ImprimeCupomAdicional(500, 7, 7, QStringLiteral("12345678909"), QStringLiteral("CPF"), QStringLiteral("S"),
                                m_dia, 1, 3, 2);
        QVERIFY2(mensagens.shown().isEmpty(), qPrintable(mensagens.texts().join(QLatin1Char('|'))));
        const QStringList fita = impresso();
        QCOMPARE(conta(fita, QStringLiteral("RELATÓRIO GERENCIAL")), 2);
        // A QStringList search with a regular expression has to match the whole line, hence ".*"
        // on both sides of the title.
        const int segunda = int(fita.lastIndexOf(QRegularExpression(QStringLiteral(".*RELATÓRIO GERENCIAL.*"))));
        const QStringList um = fita.mid(0, segunda), dois = fita.mid(segunda);
        QVERIFY(um.contains(QStringLiteral("05/03/2025  10:30:15  CCF:000012     COO:000025")));
        // 13 characters: one line; 14: two.
        QVERIFY(um.contains(QStringLiteral("001 10 MEIAXX   2UN x  25,00  T18,00%      50,00")));
        // The 14-character item stands alone on a full 48-column line, and its quantity and values
        // go to the next one.
        QVERIFY(um.contains(QStringLiteral("002 20 CAMISAS").leftJustified(48)));
        // The register gives this item T18,00 like the others, yet F1 is expected. The tax data
        // that differs is the product's own, PRO_TRI "S" with a rate of 0.
        QVERIFY(um.contains(QStringLiteral("      1PC  x   50,00    F1                 50,00")));
        // A cancelled item still leaves a trace: its number and its value with a minus sign.
        QVERIFY(um.contains(QStringLiteral("Cancelamento do item: 003") + Espacos(14) + QStringLiteral(" - 30,00")));
        // The cancelled item is out of the subtotal.
        QVERIFY(um.contains(QStringLiteral("SubTotal  R$") + Espacos(25) + QStringLiteral("    100,00")));
        // 10 off a subtotal of 100 is 10,00%.
        QVERIFY(um.contains(QStringLiteral("Desconto  10,00%") + Espacos(21) + QStringLiteral("    -10,00")));
        QVERIFY(um.contains(QStringLiteral("TOTAL  R$") + Espacos(28) + QStringLiteral("     90,00")));
        QVERIFY(um.contains(QStringLiteral("DINHEIRO") + Espacos(29) + QStringLiteral("     50,00")));
        // Code 10 prints no line but counts.
        QCOMPARE(conta(um, QStringLiteral("45,00")), 0);
        QVERIFY(um.contains(QStringLiteral("SOMA") + Espacos(33) + QStringLiteral("     95,00")));
        // 95,00 paid less 90,00 due.
        QVERIFY(um.contains(QStringLiteral("TROCO  R$") + Espacos(28) + QStringLiteral("      5,00")));
        QVERIFY(um.contains(QStringLiteral("Operador: ANA CAIXA")));
        QVERIFY(um.contains(QStringLiteral("CPF/CNPJ consumidor: 123.456.789-09")));
        QVERIFY(um.contains(QStringLiteral("Endereco: RUA DAS FLORES")));
        QVERIFY(um.contains(QStringLiteral("OBRIGADO PELA PREFERENCIA")));
        // The gift copy: quantities, units and tax codes, no values.
        QVERIFY(dois.contains(QStringLiteral("001 10 MEIAXX   2UN x  T18,00%   ")));
        // Plain substrings are enough here: "50,00" catches an item value as well as a tender. The
        // same text serves as the failure message.
        for (const char *sem : {"TOTAL", "SOMA", "TROCO", "SubTotal", "Desconto", "50,00", "DINHEIRO"})
            QVERIFY2(conta(dois, QLatin1String(sem)) == 0, sem);
        QVERIFY(dois.contains(QStringLiteral("OBRIGADO PELA PREFERENCIA")));
        // The additional coupon does not trigger the daily stock service.
        QCOMPARE(m_servicos.chamadas, 0);
    }

    // The number of booklet copies comes from the station key, here 2. The last argument of
    // RGCarne_1 chooses between booklet (false) and receipt (true).
    void carne()
    {
        estacao(QStringLiteral("SEViasCarne_Value"), QStringLiteral("2"));
        TImpressao i = impressao();
        i.RGCarne_1(m_dia, 1, 3, false);
        const QStringList fita = impresso();
        QCOMPARE(conta(fita, QStringLiteral("CARNE DE PAGTO")), 2);
        QVERIFY(fita.contains(QStringLiteral("NUMERO DO CUPOM: 000025")));
        QVERIFY(fita.contains(QStringLiteral("CPF            : 123.456.789-09")));
        // Sale 500, instalment 1, due 05/04 because the sale was on 05/03. The underscores stand
        // where a receipt prints the payment's date and value.
        QCOMPARE(conta(fita, QStringLiteral("00500/01 05/04/25  45,00 ________ _______ _____")), 2);
        // Two copies but one service call: the count does not follow the copies.
        QCOMPARE(m_servicos.chamadas, 1);
        // A receipt outside the contracts that keep the copies: none paid here, nothing printed.
        i.RGCarne_1(m_dia, 1, 3, true);
        QVERIFY(impresso().isEmpty());
    }

    // A receipt of an installation outside CONTRATOS_VIAS_RECIBO prints one copy; a failure shows
    // the booklet's message and prints nothing.
    void reciboEFalha()
    {
        // Three copies are configured, and the receipt below must still come out once.
        estacao(QStringLiteral("SEViasCarne_Value"), QStringLiteral("3"));
        // A part payment of 20 on receivable 1, whose value is 45. With it the receipt has
        // something to print, unlike in carne().
        sql(QStringLiteral("insert into RECEBERPAGTO (PRE_COD, PRE_DTA, PRE_PER, PRE_MCX, PRE_REC, PRE_DTB, PRE_PEB, "
                           "PRE_MCB, PRE_VLP, PRE_DTP) values (1, ?, 1, 3, 1, ?, 1, 3, 20, ?)"),
            {m_dia, m_dia, m_dia});
        TImpressao i = impressao();
        i.RGCarne_1(m_dia, 1, 3, true);
        QStringList fita = impresso();
        QCOMPARE(conta(fita, QStringLiteral("RECIBO")), 1);
        // The payment's date and value now fill the columns that the booklet leaves as
        // underscores.
        QCOMPARE(conta(fita, QStringLiteral("00500/01 05/04/25  45,00 05/03/25  20,00 _____")), 1);
        MessageRecorder mensagens;
        // A report index that is not a number is refused. RGCarne_1 does not let the error escape:
        // it shows it after its own heading, with a carriage return between them.
        estacao(QStringLiteral("EdtRelatorioGerencial_Text"), QStringLiteral("abc"));
        i.RGCarne_1(m_dia, 1, 3, false);
        QCOMPARE(mensagens.texts(MessageKind::Error),
                 QStringList{QStringLiteral("Erro ao Gerar o Carne de Pagamento: \r Nenhum Relatório Gerencial Programado, "
                                            "Favor Verificar!")});
        QVERIFY(impresso().isEmpty());
        // The refusal must leave the printer free, with no report open, or the next document could
        // not start.
        QCOMPARE(m_ecf->Estado(), TPdvECFEstado::estLivre);
    }

    // Two copies of the note are expected. Number and due date follow the instalment, while the
    // value is 90,00, equal to the sale's MOV_TOT and not to the 45 of the receivable.
    void promissoria()
    {
        TImpressao i = impressao();
        i.RGNotaPromissoria_1(m_dia, 1, 3, 91);
        const QStringList fita = impresso();
        QCOMPARE(conta(fita, QStringLiteral("NOTA PROMISSORIA")), 2);
        QVERIFY(fita.contains(QStringLiteral("Nro: 00500/01  Vencto: 05/04/2025  Vlr:    90,00")));
        QVERIFY(fita.contains(QStringLiteral("a LOJA MODELO LTDA").leftJustified(48)));
        QVERIFY(fita.contains(QStringLiteral("CNPJ 11.222.333/0001-81")));
        // The expected words come from the same helper, so this checks where they stand and that
        // the rest of the 48 columns is filled with "x", not the wording itself.
        const QString w = ValorPorExtenso(Currency(90));
        QVERIFY(fita.contains(w.leftJustified(48, QLatin1Char('x'))));
        QVERIFY(fita.contains(QStringLiteral("Bairo   : CENTRO                  CEP: 13010-000")));
        // The issue date follows the computer's clock, not the emulator's, so it is computed here.
        // The day takes two digits and the month its lower-case Portuguese name, for instance "05
        // de março".
        const QDate hoje = QDate::currentDate();
        QVERIFY(fita.contains(QStringLiteral("Emissao: %1 de %2 de %3")
                                  .arg(hoje.day(), 2, 10, QLatin1Char('0'))
                                  .arg(QLocale(QLocale::Portuguese, QLocale::Brazil).monthName(hoje.month()).toLower())
                                  .arg(hoje.year())));
    }

    // Booklet, promissory note and coupon copy asked in one linked print. They must come out in
    // that order, without any question to the operator.
    void vinculado()
    {
        MessageRecorder mensagens;
        propriedade("PRS_CFA", QStringLiteral("S"));
        // A closed fiscal coupon has to exist first, since the linked one refers to it by number.
        const int coo = cupomFiscal();
        TImpressao i = impressao();
        TImpressao::TVinculado v;
        v.Data = m_dia;
        v.Periodo = 1;
        v.Numero = 3;
        // One copy each of booklet and note. With these set no dialog appears; vinculadoPergunta()
        // leaves them at their defaults and gets one.
        v.Carne = 1;
        v.NotaPromissoria = 1;
        v.Valor = Currency(45);
        v.NumCupom = QString::number(coo);
        v.MOV_COD = 500;
        v.Operador = 7;
        v.Funcionario = 7;
        v.MOV_TPC = QStringLiteral("CPF");
        v.MOV_INC = QStringLiteral("12345678909");
        v.FormaPagto = 4;
        i.Imprime_Carne_Promissoria_Vinculado_1(*m_estacao, v);
        QVERIFY2(mensagens.shown().isEmpty(), qPrintable(mensagens.texts().join(QLatin1Char('|'))));
        const QStringList fita = impresso();
        // The pattern has no ".*" at the end, so the title must close the line. The coupon copy is
        // found by its "CNPJ: " header.
        const int carne = int(fita.indexOf(QRegularExpression(QStringLiteral(".*CARNE DE PAGTO"))));
        const int nota = int(fita.indexOf(QRegularExpression(QStringLiteral(".*NOTA PROMISSORIA"))));
        const int cupom = int(fita.indexOf(QRegularExpression(QStringLiteral("CNPJ: .*"))));
        // A missing text gives -1. The chained comparison therefore proves presence as well as
        // order.
        QVERIFY(carne >= 0 && nota > carne && cupom > nota);
        QCOMPARE(conta(fita, QStringLiteral("CARNE DE PAGTO")), 1);
        // The linked booklet's instalment line has blanks where RGCarne_1 prints underscores.
        QVERIFY(fita.contains(QStringLiteral("01 05/04/25   45,00") + Espacos(1) + Espacos(9)));
        // The linked coupon's number must be stored in the sale's register; the emulator's current
        // number is the reference.
        QCOMPARE(TestSupport::valorSql(*m_db, QStringLiteral("select R04_CFV from RELATORIOR04 where R04_MOV = 500")).toInt(),
                 m_ecf->NumCupom().toInt());
        // Three documents in one linked coupon still make one service call.
        QCOMPARE(m_servicos.chamadas, 1);
    }

    // The coupon copy alone asks first: "Não" prints nothing; "Sim" with the gift box prints both
    // copies in the linked coupon, the header block before the second.
    void vinculadoPergunta_data()
    {
        QTest::addColumn<bool>("sim");
        QTest::newRow("Não") << false;
        QTest::newRow("Sim com presente") << true;
    }
    // Neither booklet nor note is requested here, so the dialog decides. Each data row answers it
    // differently and checks both the tape and R04_CFV.
    void vinculadoPergunta()
    {
        QFETCH(bool, sim);
        MessageRecorder mensagens;
        propriedade("PRS_CFA", QStringLiteral("S"));
        const int coo = cupomFiscal();
        // The answer has to be queued before the print call, which does not return until the
        // dialog is closed.
        mensagens.queueForm([sim](QDialog *d) {
            if (!sim)
                return int(QDialog::Rejected);
            // The box is looked up by object name and ticked before accepting, which asks for the
            // gift copy as well.
            d->findChild<QCheckBox *>(QStringLiteral("ChkAdicional"))->setChecked(true);
            return int(QDialog::Accepted);
        });
        TImpressao i = impressao();
        TImpressao::TVinculado v;
        v.Data = m_dia;
        v.Periodo = 1;
        v.Numero = 3;
        v.Valor = Currency(45);
        v.NumCupom = QString::number(coo);
        v.MOV_COD = 500;
        v.FormaPagto = 4;
        i.Imprime_Carne_Promissoria_Vinculado_1(*m_estacao, v);
        QCOMPARE(mensagens.shown().size(), 1);
        QCOMPARE(mensagens.shown().first().title, QStringLiteral("FrmMovVendaCupomAdicional"));
        const QStringList fita = impresso();
        // Read before the branch because both answers are judged by it: null after a refusal, the
        // linked coupon's number after an acceptance.
        const QVariant cfv = TestSupport::valorSql(*m_db, QStringLiteral("select R04_CFV from RELATORIOR04 where R04_MOV = 500"));
        if (!sim) {
            QVERIFY(fita.isEmpty());
            QVERIFY(cfv.isNull());
            return;
        }
        // Both copies carry the COO line, while the header with the CNPJ appears once and after
        // the first of them.
        QCOMPARE(conta(fita, QStringLiteral("COO:000025")), 2);
        QCOMPARE(conta(fita, QStringLiteral("CNPJ: ")), 1);
        QVERIFY(fita.indexOf(QRegularExpression(QStringLiteral("CNPJ: .*")))
                > fita.indexOf(QRegularExpression(QStringLiteral(".*COO:000025"))));
        // One total for two copies: the gift copy has none.
        QCOMPARE(conta(fita, QStringLiteral("TOTAL  R$")), 1);
        QCOMPARE(cfv.toInt(), m_ecf->NumCupom().toInt());
    }

    // A printer that stays busy: a bounded number of passes, then the operator is told.
    void vinculadoOcupado()
    {
        MessageRecorder mensagens;
        cupomFiscal();
        // This report is left open on purpose, so the printer never becomes free during the call.
        m_ecf->AbreRelatorioGerencial();
        impresso();
        TImpressao i = impressao();
        TImpressao::TVinculado v;
        v.Data = m_dia;
        v.Periodo = 1;
        v.Numero = 3;
        v.Carne = 1;
        v.MOV_COD = 500;
        v.FormaPagto = 4;
        // Taken after the report was opened, so it is the printer's number at that moment.
        v.NumCupom = m_ecf->NumCupom();
        i.Imprime_Carne_Promissoria_Vinculado_1(*m_estacao, v);
        // One message and no more, and R04_CFV stays null because no linked coupon was issued. The
        // call must also return by itself, or the test would hang here.
        QCOMPARE(mensagens.texts(MessageKind::Information).size(), 1);
        QVERIFY(TestSupport::valorSql(*m_db, QStringLiteral("select R04_CFV from RELATORIOR04 where R04_MOV = 500")).isNull());
    }
};

// The .moc include below is needed because the Q_OBJECT class is defined in this .cpp; without it
// the class's meta-object code would be missing at link time.
PDV_TEST_MAIN(TstImpressaoCarne)
#include "tst_impressaocarne.moc"
