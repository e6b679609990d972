// DAV printing: the 48-column managerial report line by line, and "F9-Imprime" of the editor on
// the emulated fiscal printer with the print-once rule, the copies and the template files.
#include <tests/support/testmain.h>

#include "davfixture.h"
#include "davtela.h"

#include <core/dm.h>
#include <core/sistema.h>
#include <dav/davimpressao_rules.h>
#include <dav/movvendadav.h>
#include <framework/formulario.h>
#include <framework/impressao.h>
#include <framework/parametro.h>
#include <platform/ecf/ecfemulator.h>
#include <tests/support/fakeservicosvenda.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/reportrecorder.h>

#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

namespace {

// The header and lines as the editor lists them, for the layout alone.
struct DavImpressaoDados {
    // cab holds a single header row, while itens and devolvidos share one structure, so item() can
    // fill either. The three live in memory without a database, which keeps the layout tests
    // independent of the editor.
    TClientDataSet cab, itens, devolvidos;

    // Fills the header with fixed figures. DAV_TOP and DAV_TOT stay at 230 whatever lines a test
    // adds, so the totals that the report shows come from the header and not from a sum of the
    // lines. CDP_NOM, DAV_COV, DAV_DES and the other unset fields stay null, and the layout tests
    // rely on that to see the optional lines missing or blank.
    DavImpressaoDados()
    {
        for (const char *c : {"DAV_TPC", "DAV_INC", "CLI_RAZ", "CDP_NOM", "SITUACAO", "DAV_FRM"})
            cab.AddField(QLatin1String(c), ftString, 60);
        for (const char *c : {"DAV_COD", "DAV_COO", "DAV_CDP", "DAV_COV"})
            cab.AddField(QLatin1String(c), ftInteger);
        cab.AddField(QStringLiteral("DAV_SEQ"), ftLargeint);
        for (const char *c : {"DAV_TOP", "DAV_ACR", "DAV_DES", "DAV_DEV", "DAV_TOT"})
            cab.AddField(QLatin1String(c), ftCurrency);
        cab.CreateDataSet();
        cab.Append();
        // SITUACAO carries four trailing blanks on purpose: the expected header line ends with the
        // same blanks, so trimming either side alone would break the comparison. DAV_COD 1 and
        // DAV_SEQ 42 differ so that a test can tell which of them is printed as the document
        // number.
        const QList<QPair<const char *, QVariant>> valores{{"DAV_TPC", QStringLiteral("CPF")},
                                                           {"DAV_INC", QStringLiteral("11144477735")},
                                                           {"CLI_RAZ", QStringLiteral("MARIA CLIENTE")},
                                                           {"SITUACAO", QStringLiteral("Aberto    ")},
                                                           {"DAV_FRM", QStringLiteral("O")},
                                                           {"DAV_COD", 1},
                                                           {"DAV_SEQ", qint64(42)}};
        for (const auto &[c, v] : valores)
            cab.FieldByName(QLatin1String(c))->SetValue(v);
        cab.FieldByName(QStringLiteral("DAV_TOP"))->SetAsCurrency(TestSupport::money("230"));
        cab.FieldByName(QStringLiteral("DAV_TOT"))->SetAsCurrency(TestSupport::money("230"));
        cab.Post();
        for (TClientDataSet *ds : {&itens, &devolvidos}) {
            for (const char *c : {"DAI_SIT", "PRO_CCP", "PRO_NOM", "PRO_UND"})
                ds->AddField(QLatin1String(c), ftString, 60);
            ds->AddField(QStringLiteral("DAI_GRD"), ftInteger);
            ds->AddField(QStringLiteral("DAI_QTD"), ftFloat);
            ds->AddField(QStringLiteral("DAI_PRU"), ftCurrency);
            ds->AddField(QStringLiteral("SUBTOTAL"), ftCurrency);
            // Size columns run in pairs from 01 to 14, the piece count in DAI_Qnn and the label in
            // PRO_Gnn. The number is padded to two digits, so position 2 gives DAI_Q02 and
            // PRO_G02; item() builds the names the same way.
            for (int n = 1; n <= 14; ++n) {
                ds->AddField(QStringLiteral("DAI_Q%1").arg(n, 2, 10, QLatin1Char('0')), ftInteger);
                ds->AddField(QStringLiteral("PRO_G%1").arg(n, 2, 10, QLatin1Char('0')), ftString, 3);
            }
            ds->CreateDataSet();
        }
    }
    // Appends one line with a fixed product code and unit, so that just the name, status and
    // figures vary. With grade 0 and no tamanhos the size columns stay null. Each entry of
    // tamanhos is position, then label and pieces; qtd is not derived from them, so the caller
    // must pass the matching sum, as in 3 for 2 + 1.
    void item(TClientDataSet &ds, const QString &sit, const QString &nome, double qtd, const char *preco, int grade = 0,
              const QList<QPair<int, QPair<QString, int>>> &tamanhos = {})
    {
        ds.Append();
        ds.FieldByName(QStringLiteral("DAI_SIT"))->SetAsString(sit);
        ds.FieldByName(QStringLiteral("PRO_CCP"))->SetAsString(QStringLiteral("000010"));
        ds.FieldByName(QStringLiteral("PRO_NOM"))->SetAsString(nome);
        ds.FieldByName(QStringLiteral("PRO_UND"))->SetAsString(QStringLiteral("UN"));
        ds.FieldByName(QStringLiteral("DAI_GRD"))->SetAsInteger(grade);
        ds.FieldByName(QStringLiteral("DAI_QTD"))->SetAsFloat(qtd);
        ds.FieldByName(QStringLiteral("DAI_PRU"))->SetAsCurrency(TestSupport::money(preco));
        ds.FieldByName(QStringLiteral("SUBTOTAL"))
            ->SetAsCurrency(Currency::fromDouble(qtd * TestSupport::money(preco).toDouble()));
        for (const auto &[n, t] : tamanhos) {
            ds.FieldByName(QStringLiteral("PRO_G%1").arg(n, 2, 10, QLatin1Char('0')))->SetAsString(t.first);
            ds.FieldByName(QStringLiteral("DAI_Q%1").arg(n, 2, 10, QLatin1Char('0')))->SetAsInteger(t.second);
        }
        ds.Post();
    }
};

} // namespace

// QTest runs the methods on one object of this class, so whatever a test changes in the members
// lasts until init() sets it again. Database, folder and printer are made anew for each test,
// which lets the tests insert rows with fixed keys without clashing.
class TstDavImpressao : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void cabecalhoDaImpressao();
    void descricaoEmUmaOuDuasLinhas_data();
    void descricaoEmUmaOuDuasLinhas();
    void gradeCanceladosEDevolucao();
    void assinaturaETotais();
    void imprimeUmaVezPelaTela();
    void variasViasGuardamUltimoCoo();
    void semDevolucoesNadaImprime();
    void modeloDeArquivoAusente();
    void documentoTipo80PelaTela();

private:
    std::unique_ptr<TFrmMovVendaDAV> abre();
    // Sets the shop's properties for a test. Call it before abre(), as the tests do, so that the
    // screen is created with them in place.
    void propriedades(const QMap<QString, QVariant> &valores);
    QVariant valor(const QString &sql, const QVariantList &params = {})
    {
        return TestSupport::valorSql(m_dm->Conexao(), sql, params);
    }
    // DAV 1 (number 42), an open quotation of MARIA CLIENTE with one line of 2 x 50,00.
    void davComItem();
    // The static_cast holds just because the factory set in init() builds an EcfEmulator. With
    // another printer class there, this would be undefined behaviour, as nothing is checked at run
    // time.
    EcfEmulator &ecf() const { return *static_cast<EcfEmulator *>(m_dm->ECF()); }

    // Declared before m_dm so that, even without cleanup(), the reverse order of destruction would
    // release the data module before the folder that holds its database is deleted.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TFrmDM> m_dm;
    FakeServicosVenda m_servicos;
    LayoutDavGerencial m_layout;
};

// The order matters: folder and data root first, then the database copy, then the printer factory,
// and then the data module, which is connected before the records are loaded and the screen is
// registered. If copying the template fails, QVERIFY2 leaves init() at once and QTest skips the
// test body.
void TstDavImpressao::init()
{
    TestSupport::useTestLockFolder();
    m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/davimpressao-XXXXXX"));
    qputenv("PDV_DATA_ROOT", QFile::encodeName(m_dir->filePath(QStringLiteral("data"))));
    const QString path = m_dir->filePath(QStringLiteral("dav.fdb"));
    QString erro;
    QVERIFY2(TestSupport::TemplateDatabase::copyTo(path, &erro), qPrintable(erro));
    // The factories are static and outlive a test, so they are put back to their defaults before
    // the printer's is replaced. The lambda captures the path by value because it is kept after
    // this method's locals are gone.
    TFrmDM::Factories() = TFrmDMFactories();
    const QString memoria = m_dir->filePath(QStringLiteral("ecf"));
    TFrmDM::Factories().ecf = [memoria] {
        return std::unique_ptr<TPdvECF>(std::make_unique<EcfEmulator>(TPdvECFModelo::ecfBematech, memoria));
    };
    m_dm = std::make_unique<TFrmDM>(*TSistema::GetInstance());
    m_dm->Conectar(path);
    davCadastros(m_dm->Conexao());
    RegistraTelaMovVendaDAV(*m_dm, m_servicos);
    // A test may have left its own mascaraQuantidade or variasVias here, so the layout starts from
    // a fresh value. The quantity 2 is what the totals block prints, even for a report without
    // lines.
    m_layout = LayoutDavGerencial();
    m_layout.tipo = QStringLiteral("Orçamento");
    m_layout.quantidade = TestSupport::money("2");
}

// The data module goes first, since destroying the temporary folder deletes the database file it
// was connected to. Both resets do nothing on a null pointer, so this also works after an init()
// that failed half way.
void TstDavImpressao::cleanup()
{
    m_dm.reset();
    m_dir.reset();
}

void TstDavImpressao::propriedades(const QMap<QString, QVariant> &valores)
{
    // One copy is the default, and insert() overwrites keys that already exist, so the caller's
    // PRS_NVD wins: passing 3 gives three copies, passing an empty map leaves 1.
    QMap<QString, QVariant> v{{QStringLiteral("PRS_NVD"), 1}};
    v.insert(valores);
    propriedadesDav(m_dm->QryPropriedade(), v);
}

std::unique_ptr<TFrmMovVendaDAV> TstDavImpressao::abre()
{
    return abreTelaDav();
}

// The header must exist before it is updated and before the line points to it. The figures agree
// with each other, 2 x 50 = 100 in DAV_TOP, and DAV_COV starts at 0 so that a test can see the
// printer's number arrive there.
void TstDavImpressao::davComItem()
{
    davGravado(m_dm->Conexao(), 1, 42, QStringLiteral("A"), QVariant(), QStringLiteral("100"));
    TestSupport::executaSql(
        m_dm->Conexao(), QStringLiteral("update DOCUMENTOAUXILIARVENDA set DAV_TPC = 'CPF', DAV_INC = '11144477735', "
                                        "DAV_TOP = 100, DAV_COV = 0 where DAV_COD = 1"));
    TestSupport::executaSql(
        m_dm->Conexao(), QStringLiteral("insert into DOCUMENTOAUXILIARVENDAITENS (DAI_COD, DAI_DAV, DAI_PRO, DAI_QTD, "
                                        "DAI_PRU, DAI_SIT, DAI_GRD) values (1, 1, 10, 2, 50, 'S', 0)"));
}

// Lines 1 to 15: the kind without accents, the number in 13 digits, the document by its type.
void TstDavImpressao::cabecalhoDaImpressao()
{
    // No lines are needed, as the check stops at the rule below the column titles. The number
    // printed is DAV_SEQ, 42 padded with zeros, not DAV_COD; the digits of DAV_INC get the CPF
    // mask; and the null DAV_COV leaves its label with nothing after it.
    DavImpressaoDados d;
    const QStringList l = DavImpressaoRules::Linhas(d.cab, d.itens, d.devolvidos, m_layout, false);
    QCOMPARE(l.mid(0, 15),
             (QStringList{
                 QString(48, QLatin1Char('-')), QStringLiteral("   DOCUMENTO AUXILIAR DE VENDA - ORCAMENTO"),
                 QStringLiteral("   NAO E DOCUMENTO FISCAL - NAO E VALIDO COMO"),
                 QStringLiteral("      RECIBO E COMO GARANTIA DE MERCADORIA "),
                 QStringLiteral("            NAO COMPROVA PAGAMENTO"), QString(48, QLatin1Char('-')),
                 QStringLiteral("         Identificacao do Destinatario"), QStringLiteral("Nome : MARIA CLIENTE"),
                 QStringLiteral("CPF : 111.444.777-35"), QStringLiteral("Numero do Documento        : 0000000000042"),
                 QStringLiteral("Numero do Documento Fiscal : "), QStringLiteral("Situacao          : Aberto    "),
                 QString(48, QLatin1Char('-')), QStringLiteral("Codigo  Descricao     Und Qtde Unitario    Total"),
                 QString(48, QLatin1Char('-'))}));
}

// 18 characters keep to one line, 19 take two; with the quantity mask "##0.00" each line is 48.
void TstDavImpressao::descricaoEmUmaOuDuasLinhas_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QStringList>("grupo");
    // The 18 characters count the code too: "000010", a blank and the 11 letters of "CAMISA LISA".
    // One more letter pushes unit and figures to a second line, where 19 blanks keep them in the
    // same columns.
    QTest::newRow("18 caracteres") << "CAMISA LISA"
                                   << QStringList{QStringLiteral("000010 CAMISA LISA UN     2,00    50,00   100,00")};
    QTest::newRow("19 caracteres") << "CAMISA LISAS"
                                   << QStringList{QStringLiteral("000010 CAMISA LISAS"),
                                                  QStringLiteral("                   UN     2,00    50,00   100,00")};
}
void TstDavImpressao::descricaoEmUmaOuDuasLinhas()
{
    QFETCH(QString, nome);
    QFETCH(QStringList, grupo);
    DavImpressaoDados d;
    d.item(d.itens, QStringLiteral("S"), nome, 2, "50");
    // The mask decides the width. Description and its blank take 19 columns, the unit 2, and
    // quantity, price and total 9 each, which makes 48. Without decimals in the quantity the line
    // is three shorter, as in the expected lines of the grid test.
    m_layout.mascaraQuantidade = DavImpressaoRules::MascaraQuantidade(2);
    const QStringList l = DavImpressaoRules::Linhas(d.cab, d.itens, d.devolvidos, m_layout, false);
    // Index 15 is the first item line, because without a payment condition the header and column
    // titles fill indexes 0 to 14.
    QCOMPARE(l.mid(15, grupo.size()), grupo);
    // The figures' line.
    QCOMPARE(grupo.last().size(), 48);
    // The short rule above the totals must follow the group directly. Looking for it at 15 plus
    // the group's size also proves that the short name did not take a second line.
    QCOMPARE(l.at(15 + grupo.size()), QString(20, QLatin1Char(' ')) + QString(28, QLatin1Char('-')));
}

// A grid line prints one group per size with its label; cancelled lines after the sale ones,
// marked; the returned goods under "DEVOLUCAO"; the list of returns alone has no sale lines.
void TstDavImpressao::gradeCanceladosEDevolucao()
{
    // The lines are added as cancelled, sale, cancelled, so the expected output shows that the
    // report orders them by status and not by position: BLUSA comes first although CALCA was added
    // before it. Within the cancelled ones the original order stays.
    DavImpressaoDados d;
    d.item(d.itens, QStringLiteral("C"), QStringLiteral("CALCA"), 1, "80");
    // The price has three decimals to show where rounding happens. The unit price prints as 10,01,
    // but the subtotal of size P is 2 x 10.005 = 20,01 and not 2 x 10,01 = 20,02. Size G gives
    // 10.005, printed as 10,01. Positions without pieces print no group.
    d.item(d.itens, QStringLiteral("S"), QStringLiteral("BLUSA"), 3, "10.005", 1,
           {{2, {QStringLiteral("P"), 2}}, {4, {QStringLiteral("G"), 1}}});
    // With its code this name is longer than 18 characters, so it takes two lines, and the mark
    // moves to the start of the second one. The short CALCA carries it after the total instead.
    d.item(d.itens, QStringLiteral("C"), QStringLiteral("JAQUETA DE COURO"), 1, "300");
    d.item(d.devolvidos, QStringLiteral("E"), QStringLiteral("MEIA"), 1, "5");
    // This is the state in which the editor hands over the dataset, with the cancelled lines
    // filtered out. The report needs those lines too, so it has to look past the filter and then
    // restore it.
    d.itens.SetFilter(QStringLiteral("DAI_SIT = 'S'"));
    d.itens.SetFiltered(true);
    const QStringList l = DavImpressaoRules::Linhas(d.cab, d.itens, d.devolvidos, m_layout, false);
    QCOMPARE(l.mid(15, 9),
             (QStringList{QStringLiteral("000010 BLUSA (P)   UN     2    10,01    20,01"),
                          QStringLiteral("000010 BLUSA (G)   UN     1    10,01    10,01"),
                          QStringLiteral("000010 CALCA       UN     1    80,00    80,00Cancelado"),
                          QStringLiteral("000010 JAQUETA DE COURO"),
                          QStringLiteral("Cancelado          UN     1   300,00   300,00"),
                          QString(48, QLatin1Char('-')), QStringLiteral("DEVOLUCAO"), QString(48, QLatin1Char('-')),
                          QStringLiteral("000010 MEIA        UN     1     5,00     5,00")}));
    // The editor's filter is back.
    QVERIFY(d.itens.Filtered());
    // One of the three lines has status S, so a count of 1 shows that the filter expression is in
    // force again, not just the Filtered flag.
    QCOMPARE(d.itens.RecordCount(), 1);

    // With the last argument true, the heading of the returns stands at index 15, where the sale
    // lines began in the full report, since nothing from itens comes between.
    const QStringList devolucao = DavImpressaoRules::Linhas(d.cab, d.itens, d.devolvidos, m_layout, true);
    QCOMPARE(devolucao.mid(14, 4),
             (QStringList{QString(48, QLatin1Char('-')), QStringLiteral("DEVOLUCAO"), QString(48, QLatin1Char('-')),
                          QStringLiteral("000010 MEIA        UN     1     5,00     5,00")}));
    // "Quantidade :" is the label that opens the totals block, so its absence shows that a list of
    // returns ends without totals.
    QVERIFY(!devolucao.join(QLatin1Char('\n')).contains(QStringLiteral("Quantidade :")));
}

// The totals block by what the DAV has, the customer's signature centred, the conditional's
// and the copies' blank lines.
void TstDavImpressao::assinaturaETotais()
{
    DavImpressaoDados d;
    // The discount is given without changing DAV_TOT, and the report still shows 230,00 as the
    // total: it prints the stored value and does not recompute it. Surcharge and returns stay null
    // and get no line, while 1234.5 also shows the thousands point and the two decimals.
    d.cab.Edit();
    d.cab.FieldByName(QStringLiteral("DAV_DES"))->SetAsCurrency(TestSupport::money("1234.5"));
    d.cab.FieldByName(QStringLiteral("DAV_FRM"))->SetAsString(QStringLiteral("C"));
    d.cab.Post();
    m_layout.variasVias = true;
    const QStringList l = DavImpressaoRules::Linhas(d.cab, d.itens, d.devolvidos, m_layout, false);
    // No condition of payment: the header has 14 lines, the item separator follows.
    const QStringList fim = l.mid(15);
    // The signature rule is as long as the name. MARIA CLIENTE has 13 characters, so (48 - 13) / 2
    // gives 17 blanks before both. With DAV_FRM "C" and variasVias set together, the report ends
    // in seven empty lines.
    QCOMPARE(fim, (QStringList{QString(20, QLatin1Char(' ')) + QString(28, QLatin1Char('-')),
                               QStringLiteral("                      Quantidade :             2"),
                               QStringLiteral("                        SubTotal :        230,00"),
                               QStringLiteral("                    (-) Desconto :      1.234,50"),
                               QStringLiteral("                           Total :        230,00"),
                               QString(),
                               QString(),
                               QStringLiteral("                 _____________"),
                               QStringLiteral("                 MARIA CLIENTE"),
                               QString(),
                               QString(48, QLatin1Char('-')),
                               QStringLiteral("    E vedada a autenticacao deste documento"),
                               QString(48, QLatin1Char('-')),
                               QString(),
                               QString(),
                               QString(),
                               QString(),
                               QString(),
                               QString(),
                               QString()}));

    // A DAV may have no customer name; the signature is then built from a text of length zero.
    d.cab.Edit();
    d.cab.FieldByName(QStringLiteral("CLI_RAZ"))->SetAsString(QString());
    d.cab.Post();
    QVERIFY(!DavImpressaoRules::Linhas(d.cab, d.itens, d.devolvidos, m_layout, false).contains(QStringLiteral("_")));
}

// PRS_PRDV "N": the first print asks and prints on the fiscal printer, DAV_COV takes its COO;
// the second is refused.
void TstDavImpressao::imprimeUmaVezPelaTela()
{
    // "N" forbids a second print, and this is also what makes the screen ask before the first one.
    propriedades({{QStringLiteral("PRS_PRDV"), QStringLiteral("N")}});
    davComItem();
    ecf().Ativar();
    MessageRecorder rec;
    auto tela = abre();
    QVERIFY(tela);
    // The print action works on the current record of the list, so the cursor has to stand on DAV
    // 1 before the trigger.
    QVERIFY(tela->CDSCadastro->Locate(QStringLiteral("DAV_COD"), 1));
    // The answer has to be queued before the trigger, because the question is asked while
    // trigger() is still running and there is no user to reply.
    rec.queueReply(MessageReply::Yes);
    tela->MenuImprimeDav->trigger();
    QCOMPARE(rec.texts(MessageKind::Confirmation),
             QStringList{
                 QStringLiteral("Após a impressão do dav não é permitido alterar nem reimprimir, deseja continuar?")});
    QVERIFY2(rec.texts(MessageKind::Error).isEmpty(), qPrintable(rec.texts(MessageKind::Error).join('|')));
    const QStringList fita = ecf().tape();
    QVERIFY(fita.contains(QStringLiteral("   DOCUMENTO AUXILIAR DE VENDA - ORCAMENTO")));
    QVERIFY(fita.contains(QStringLiteral("Numero do Documento        : 0000000000042")));
    // The unit column is blank here, yet the quantity still ends in column 27, where it ends in
    // the layout tests that have "UN". Missing texts keep their width.
    QVERIFY(fita.contains(QStringLiteral("000010 CAMISA             2    50,00   100,00")));
    const int coo = ecf().NumCupom().toInt();
    QVERIFY(coo > 0);
    // The number stored in the header must be the one the printer gave this report, which is why
    // it is read from the emulator and not written as a constant.
    QCOMPARE(valor(QStringLiteral("select DAV_COV from DOCUMENTOAUXILIARVENDA where DAV_COD = 1")).toInt(), coo);

    // Clearing the recorder leaves the refusal as the single message to compare. The second Locate
    // makes sure that the trigger acts on DAV 1, wherever the first print left the cursor.
    rec.clear();
    QVERIFY(tela->CDSCadastro->Locate(QStringLiteral("DAV_COD"), 1));
    tela->MenuImprimeDav->trigger();
    QCOMPARE(rec.texts(MessageKind::Information),
             QStringList{QStringLiteral("Dav já impresso, não é permitido reimprimir o dav, favor verificar!")});
    // An unchanged coupon number shows that the refusal came before anything reached the printer.
    QCOMPARE(ecf().NumCupom().toInt(), coo);
}

// PRS_NVD 3: three managerial reports, DAV_COV the third one's COO; without "N" no question.
void TstDavImpressao::variasViasGuardamUltimoCoo()
{
    propriedades({{QStringLiteral("PRS_PRDV"), QStringLiteral("S")}, {QStringLiteral("PRS_NVD"), 3}});
    davComItem();
    ecf().Ativar();
    // The starting number is read before the print, so the test does not depend on where the
    // emulator begins to count.
    const int antes = ecf().NumCupom().toInt();
    MessageRecorder rec;
    auto tela = abre();
    QVERIFY(tela->CDSCadastro->Locate(QStringLiteral("DAV_COD"), 1));
    tela->MenuImprimeDav->trigger();
    QVERIFY(rec.texts(MessageKind::Confirmation).isEmpty());
    QCOMPARE(ecf().NumCupom().toInt(), antes + 3);
    // This sentence occurs once per report, so counting it on the tape counts the copies. Together
    // with the coupon number it rules out one long report that holds three copies.
    QCOMPARE(ecf().tape().count(QStringLiteral("    E vedada a autenticacao deste documento")), 3);
    QCOMPARE(valor(QStringLiteral("select DAV_COV from DOCUMENTOAUXILIARVENDA where DAV_COD = 1")).toInt(), antes + 3);
}

void TstDavImpressao::semDevolucoesNadaImprime()
{
    // An empty map still sets PRS_NVD to 1, so nothing but the missing returns can keep the
    // printer idle.
    propriedades({});
    davComItem();
    ecf().Ativar();
    const int antes = ecf().NumCupom().toInt();
    MessageRecorder rec;
    auto tela = abre();
    QVERIFY(tela->CDSCadastro->Locate(QStringLiteral("DAV_COD"), 1));
    tela->MenuImprimeDevolucao->trigger();
    QCOMPARE(rec.texts(MessageKind::Information),
             QStringList{QStringLiteral("Documento auxiliar de venda DAV não possui devoluções!")});
    QCOMPARE(ecf().NumCupom().toInt(), antes);
}

// Mode 2 with no file and no template row: the message names the data folder.
void TstDavImpressao::modeloDeArquivoAusente()
{
    propriedades({{QStringLiteral("PRS_IDAV"), 2}});
    davComItem();
    // The template can come from a file or from this table. The data root is a new folder for each
    // test, and removing the row closes the second source, so the error is reached.
    TestSupport::executaSql(m_dm->Conexao(), QStringLiteral("delete from RB_ITEM where UPPER(NAME) = 'DAV'"));
    MessageRecorder rec;
    auto tela = abre();
    QVERIFY(tela->CDSCadastro->Locate(QStringLiteral("DAV_COD"), 1));
    // QAbstractButton::click() does nothing on a disabled button, so the button is enabled first;
    // otherwise the test would depend on the state the screen gave it.
    tela->BtnImprime->setEnabled(true);
    tela->BtnImprime->click();
    QCOMPARE(rec.texts(MessageKind::Error),
             QStringList{QStringLiteral("Arquivo \"DAV.rtm\" não encontrado no diretório: ")
                         + TSistema::GetInstance()->GetPathDataSistema()});
}

// Mode 4: the stored document of kind 80 prints the editor's DAV through the DAV datasets, one
// row per size; the list keeps its DAV.
void TstDavImpressao::documentoTipo80PelaTela()
{
    propriedades({{QStringLiteral("PRS_IDAV"), 4}});
    davComItem();
    TestSupport::executaSql(m_dm->Conexao(),
                            QStringLiteral("insert into DOCUMENTOTIPO (DOT_COD, DOT_TIP) values (80, 'C')"));
    TestSupport::executaSql(m_dm->Conexao(),
                            QStringLiteral("insert into DOCUMENTO (DOC_COD, DOC_DOT, DOC_NOM, DOC_TII, "
                                           "DOC_NRC, DOC_AGR) values (5, 80, 'DAV', 'V', 1, 'N')"));
    // The name joins the kind and the document's code, 80 and 5, in three digits each. The
    // template is bound as a parameter because it holds line breaks and is stored as bytes. Its
    // band prints the header of the DAV, and the nested detail prints one row for each size of a
    // line.
    TestSupport::executaSql(
        m_dm->Conexao(),
        QStringLiteral("insert into RB_ITEM (FOLDER_ID, NAME, ITEM_SIZE, ITEM_TYPE, MODIFIED, TEMPLATE) values (0, "
                       "'PDV080_005', 1, 1, 1, ?)"),
        {QByteArray("pagina colunas=40\nbanda plDav\ntexto : DAV {DAV_SEQ} {CLI_RAZ}\ndetalhe plDavItensTam\n"
                    "texto : {TIPO} {PRO_NOM} {PRO_TAM} {SubTotal}\nfim\nfim\n")});
    // Takes the place of the real output, so the test can read what would have been shown instead
    // of opening a preview.
    TestSupport::ReportRecorder dispositivo;
    RegistraTelaImpressao(*m_dm, dispositivo);
    MessageRecorder rec;
    auto tela = abre();
    QVERIFY(tela->CDSCadastro->Locate(QStringLiteral("DAV_COD"), 1));
    tela->BtnImprime->setEnabled(true);
    tela->BtnImprime->click();
    // The registration outlives this method but the recorder is a local, so it is replaced before
    // the checks: a failing QVERIFY or QCOMPARE returns at once and would leave the recorder
    // registered.
    RegistraTelaImpressao(ServicosImpressao{});
    QVERIFY2(rec.texts(MessageKind::Error).isEmpty(), qPrintable(rec.texts(MessageKind::Error).join('|')));
    QCOMPARE(dispositivo.saidas.size(), 1);
    QCOMPARE(dispositivo.saidas.first().tipo, QStringLiteral("mostra"));
    QCOMPARE(dispositivo.saidas.first().titulo, QStringLiteral("Relatório 5 - Tipo documento 80 - DAV"));
    // The line has no grid, so it still yields one row, with UND in place of a size label.
    QCOMPARE(dispositivo.ultimoTexto(),
             (QStringList{QStringLiteral("DAV 42 MARIA CLIENTE"), QStringLiteral("VENDA CAMISA UND 100,00")}));
    // Printing reads the DAV through datasets of its own, so the list must still stand on the same
    // record and must not be left filtered.
    QCOMPARE(tela->CDSCadastro->FieldByName(QStringLiteral("DAV_COD"))->AsInteger(), 1);
    QVERIFY(!tela->CDSCadastro->Filtered());
}

PDV_TEST_MAIN(TstDavImpressao)
#include "tst_davimpressao.moc"
