// The cash statement on the page printer: its data selection, the page head and breaks, the
// summary and stock, the sales sections, cheques, other movements and products, placed on the
// text page and compared through the recording device.
#include "caixafixture.h"

#include <cash/caixaimpressao.h>
#include <cash/movcaixa_rules.h>
#include <core/movimentocaixa.h>
#include <core/screenhelpers.h>
#include <core/sqlquery.h>
#include <core/textpage.h>
#include <core/textutils.h>
#include <core/transactionguard.h>
#include <platform/bematech/mp2032.h>
#include <tests/support/textpagerecorder.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>

// Builds small tills in a fresh database, prints their statement through TCaixaImpressao and
// checks the result by page, line and column. Tests insert rows with caixaFechado(), movimento()
// and venda(), choose sections with flags(), then call extrato() or imprime(). Rows must be in
// place before extrato(), because that is where the data selection runs. The page layouts end in
// m_rec, the device given to the shared text document, while the Bematech lines go to an emulator
// instead. m_dia, m_mov and m_item are shared by the helpers and set again by init() before each
// test.
class TstCaixaImpressao : public QObject {
    Q_OBJECT

    CaixaFixture m_f;
    // The document gets this member's address in init(), so it is emptied by assignment and never
    // replaced by another object. It keeps the placements, the outputs and the dialogs of the
    // running test.
    TestSupport::TextPageRecorder m_rec;
    // The day under which the helpers store their rows and extrato() reads the till. It starts
    // three days back; tests of an open till move it to today before adding movements.
    QDate m_dia;
    // Last MOV_COD used. It is incremented before use, so the first sale of a test is 501. The
    // tests that insert a MOVIMENTO row by hand draw from it too, which keeps the codes distinct.
    int m_mov = 500;
    int m_item = 0;

    // A closed till of m_dia, period 1, with its closing time.
    void caixaFechado(const QStringList &observacoes = {})
    {
        // The order follows the question marks of the insert below: date, opening time, closing
        // time. Observations are appended after them, as their placeholders come last in the
        // values list.
        QVariantList p{m_dia, QDateTime(m_dia, QTime(8, 0)), QDateTime(m_dia, QTime(18, 30))};
        QString cols, vals;
        // Column names and placeholders grow together, one pair per observation: two texts give ",
        // CXA_OB1, CXA_OB2" and ", ?, ?". A blank text is still bound to its own column, so a test
        // can leave a gap between two observations.
        for (int k = 0; k < observacoes.size(); ++k) {
            cols += QStringLiteral(", CXA_OB%1").arg(k + 1);
            vals += QStringLiteral(", ?");
            p << observacoes.at(k);
        }
        // The database takes no till while one is open: today's steps aside meanwhile.
        m_f.exec(QStringLiteral("update CAIXA set CXA_DHF = current_timestamp where CXA_DHF is null"));
        // Some tests look for these fixed values: till number 3 in the page head and closing time
        // 18:30. Both arguments go into one arg() call, which fills %1 and %2 in a single pass.
        m_f.exec(QStringLiteral("insert into CAIXA (CXA_DTA, CXA_PER, CXA_FUN, CXA_DHA, CXA_DHF, CXA_STS, CXA_QTD, CXA_NRO%1) "
                                "values (?, 1, 1, ?, ?, 2, 40, 3%2)")
                     .arg(cols, vals),
                 p);
        // Reopens today's till by its date alone, so m_dia must not be today when this helper is
        // called. The till just inserted keeps its closing time.
        m_f.exec(QStringLiteral("update CAIXA set CXA_DHF = null where CXA_DTA = ?"), {QDate::currentDate()});
    }
    // Inserts one movement straight into the table and returns its code. The amounts are pasted
    // into the SQL as literals, so they need a dot for decimals and no thousands mark. The value
    // is not worked out from the tenders: the caller passes a consistent set, such as 150 with 100
    // in cash and 50 on store credit.
    int movimento(int tipo, const QString &vlr, const QString &din, const QString &chq = QStringLiteral("0"),
                  const QString &crd = QStringLiteral("0"), const QString &his = QString())
    {
        // The code comes from the database generator, so tests can't assume a number. They keep
        // the returned value and format it with PreencherZeros when they search the page.
        const int cod = m_f.valor(QStringLiteral("select gen_id(GEN_MCX_COD, 1) from RDB$DATABASE")).toInt();
        m_f.exec(QStringLiteral("insert into MOVIMENTOCAIXA (MCX_DTA, MCX_PER, MCX_COD, MCX_DHE, MCX_TIP, MCX_VLR, MCX_DIN, "
                                "MCX_CHQ, MCX_CRT, MCX_CRD, MCX_CRS, MCX_FLH, MCX_BLT, MCX_DPT, MCX_CDV, MCX_CRM, MCX_TCR, "
                                "MCX_CRP, MCX_PIX, MCX_HIS, MCX_FUN) values (?, 1, ?, ?, ?, %1, %2, %3, 0, %4, 0, 0, 0, 0, 0, "
                                "0, 0, 0, 0, ?, 1)")
                     .arg(vlr, din, chq, crd),
                 {m_dia, cod, QDateTime(m_dia, QTime(10, 15)), tipo, his});
        // This code is what venda() stores in MOV_MCF and the cheque inserts in CHQ_BMC; it is the
        // link from a sale or a cheque to its movement.
        return cod;
    }
    // A sale (or other movement class) linked to a till movement, with one item of `qtd` pieces.
    int venda(int mcx, int mot, const QString &sit, const QString &total, const QString &extra = QString(),
              const QString &valoresExtra = QString(), const QString &itemSit = QStringLiteral("S"), int qtd = 2)
    {
        // Taken before the insert because the item row below needs the same code for MOI_MOV, and
        // the caller may need it to find the sale on the page.
        const int cod = ++m_mov;
        // `extra` and `valoresExtra` are parallel lists and must have the same number of entries:
        // "MOV_ECF, MOV_NTF" goes with "45, 123". The total is pasted twice, into MOV_TOP and
        // MOV_TOT, so the sale has no discount, surcharge or return of its own.
        m_f.exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_DTF, MOV_PEF, MOV_MCF, MOV_FUN, "
                                "MOV_TPC, MOV_INC, MOV_TOP, MOV_TOT, MOV_DEV, MOV_ACR, MOV_VFR, MOV_DES, MOV_DAD, MOV_DSP%1) "
                                "values (?, ?, ?, ?, ?, 1, ?, 1, 'F', '11122233344', %2, %2, 0, 0, 0, 0, 0, 0%3)")
                     .arg(extra.isEmpty() ? QString() : QStringLiteral(", ") + extra, total,
                          valoresExtra.isEmpty() ? QString() : QStringLiteral(", ") + valoresExtra),
                 {cod, mot, sit, m_dia, m_dia, mcx});
        // The unit price is the total divided by the pieces, so the item adds up to the sale: 100
        // in 2 pieces gives 50 each. `qtd` must be above zero. The item is always product 1; a
        // test that needs another product updates the row afterwards.
        m_f.exec(QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, MOI_DTE, MOI_PRU) "
                                "values (?, ?, 1, ?, ?, ?, ?)"),
                 {++m_item, cod, itemSit, qtd, m_dia, QVariant::fromValue(StrToCurrDef(total, Currency()) / qtd)});
        return cod;
    }
    // Writes S or N to the whole list, so a call replaces the earlier choice instead of adding to
    // it. A name outside the list is ignored. PRS_ISC is in the list, so a test that sets it by
    // setProp() must do so after calling flags().
    void flags(const QStringList &ligadas)
    {
        for (const char *c : {"PRS_IRMC", "PRS_IMEC", "PRS_IPRC", "PRS_IOMC", "PRS_IVEC", "PRS_IVED", "PRS_ICAC", "PRS_IPVC",
                              "PRS_ICHC", "PRS_IPV", "PRS_ISC", "PRS_INCR", "PRS_MIBC", "PRS_BLC"})
            m_f.setProp(c, ligadas.contains(QLatin1String(c)) ? QStringLiteral("S") : QStringLiteral("N"));
    }
    // Builds the statement for the till of m_dia, period 1, and runs its selection. The licence
    // "1234" is the number that tests put in the PDV_CONTRATOS_ variables to switch on a
    // contract's variant. The last argument, the product mask, stays empty here.
    std::unique_ptr<TCaixaImpressao> extrato(const QString &licenca = QStringLiteral("1234"))
    {
        auto ci = std::make_unique<TCaixaImpressao>(m_f.m_dm->Conexao(), m_f.m_dm->RDPDocumento(),
                                                    CaixaDaLista::Le(m_f.m_dm->Conexao(), m_dia, 1),
                                                    m_f.m_dm->QryPropriedade(), m_dia, 1, false, licenca, QString());
        // Fills the datasets the print methods read. Rows added after this call are not in them,
        // while a query run during printing still sees the database as it is then, which
        // erroNoMeio() relies on.
        ci->SelecaoImpressao();
        return ci;
    }
    // The first argument of ImprimeCaixa is false here, which gives a preview without the printer
    // dialog. A test that needs the dialog or the datasets calls extrato() itself.
    void imprime(bool detalhar = false)
    {
        auto ci = extrato();
        ci->ImprimeCaixa(false, detalhar);
    }
    // Each placement of a line by its column ("column>" for a right-aligned one).
    QMap<QString, QString> colunas(int pagina, int l) const
    {
        // Two placements with the same column and alignment share a key, and the later one wins.
        // Left and right placements stay apart: "160" and "160>" are different keys.
        QMap<QString, QString> m;
        for (const TextPlacement &p : m_rec.linha(pagina, l))
            m[QString::number(p.coluna) + (p.alinhamento == TextAlign::Direita ? QStringLiteral(">") : QString())] = p.texto;
        return m;
    }
    // Gives -1 when the text is not on the page, so "linhaDe(x) > 0" also tests that it is there.
    // Only one page is searched, the first unless another is named.
    int linhaDe(const QString &texto, int pagina = 1) const
    {
        const TextPlacement *p = m_rec.acha(texto, pagina);
        return p ? p->linha : -1;
    }

private slots:
    // The world is built first, since the statements after it use its data module and database. If
    // monta() fails, QVERIFY2 leaves here with the reason.
    void init()
    {
        QString erro;
        QVERIFY2(m_f.monta(QStringLiteral("extrato"), &erro), qPrintable(erro));
        m_f.m_dm->RDPDocumento().SetDispositivo(&m_rec);
        // Assignment clears what the previous test recorded and leaves the address handed over
        // above valid. The printer list has to be filled after it, or it would be lost.
        m_rec = TestSupport::TextPageRecorder();
        // Neither name speaks of a roll printer. The tests that need one, dialogoCancelado() and
        // erroNoMeio(), append it to this list.
        m_rec.instaladas = {QStringLiteral("HP LaserJet"), QStringLiteral("Epson LX-300")};
        // Appears in the page head, where the first line is expected to read "LOJA 1 CENTRO".
        m_f.setProp("FIL_APE", QStringLiteral("CENTRO"));
        // Starts each test with the summary alone. A test that wants other sections calls flags()
        // again with its full list.
        flags({QStringLiteral("PRS_IRMC")});
        // The statement's till is a closed one of an earlier day; the fixture's open till stays.
        m_dia = QDate::currentDate().addDays(-3);
        // Employee 1 is the one caixaFechado(), movimento() and venda() write, and the name is
        // expected in the head as "00001 - ANA CAIXA". With "matching", the statement works
        // whether or not the copied database already has the row.
        m_f.exec(QStringLiteral("update or insert into FUNCIONARIO (FUN_COD, FUN_NOM, FUN_VND) values (1, 'ANA CAIXA', 'S') "
                                "matching (FUN_COD)"));
        // The pair 'F' and '11122233344' is the customer key that venda() and the cheque rows
        // store. It is how "MARIA DA SILVA" reaches sales and cheques that carry no name of their
        // own.
        m_f.exec(QStringLiteral("update or insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ) values ('F', '11122233344', "
                                "'MARIA DA SILVA') matching (CLI_TIP, CLI_INF)"));
        m_f.exec(QStringLiteral("update or insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_QTD) values (1, '1001', "
                                "'CAMISA POLO', 500) matching (PRO_COD)"));
        m_f.exec(QStringLiteral("update or insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_QTD) values (2, '1002', "
                                "'CALCA JEANS', 500) matching (PRO_COD)"));
        // One test object serves all the tests, while the database is copied anew for each.
        // Starting the counters again gives every test the same codes, whatever ran before it.
        m_mov = 500;
        m_item = 0;
    }
    // Qt Test calls this after a failed test as well, where a QVERIFY has left the function early.
    // What a test sets for the whole process must therefore be undone here, not only at its end.
    void cleanup()
    {
        // The contract lists are environment variables and would otherwise stay set for the tests
        // that follow, changing their layout.
        qunsetenv("PDV_CONTRATOS_TOTALIZACAO_PAGAMENTO");
        qunsetenv("PDV_CONTRATOS_EXTRATO_PERIODO");
        qunsetenv("PDV_CONTRATOS_CORTE_ESC_I");
        // The emulator is a local variable of bematech(), so the pointer must not outlive that
        // test.
        setMp2032(nullptr);
        m_f.desmonta();
    }

    // A till without movements: empty datasets but the stock row, a page head, the summary's
    // headings and a balance of zeros, in the preview without buttons and without a printer dialog.
    void caixaSemMovimentos()
    {
        caixaFechado();
        auto ci = extrato();
        QVERIFY(ci->mSQLResumo().IsEmpty());
        QVERIFY(ci->mSQLReceber().IsEmpty());
        QVERIFY(ci->mSQLPagto().IsEmpty());
        QVERIFY(ci->mSQLVendas().IsEmpty());
        QVERIFY(ci->mSQLProdutos().IsEmpty());
        QVERIFY(ci->mSQLCheques().IsEmpty());
        QVERIFY(ci->mSQLChequesPagto().IsEmpty());
        // The stock selection gives one row even when nothing was sold, with sales of zero. The
        // other datasets checked above have no row at all.
        QCOMPARE(ci->mSQLEstoque().RecordCount(), 1);
        QCOMPARE(ci->mSQLEstoque().FieldByName(QStringLiteral("VENDAS"))->AsCurrency(), Currency());
        ci->ImprimeCaixa(false, false);

        QCOMPARE(m_rec.saidas.size(), 1);
        QVERIFY(m_rec.saidas.first().preview);
        QVERIFY(m_rec.dialogos.isEmpty());
        const TextPageOptions &o = m_rec.ultimo().opcoes;
        QVERIFY(!o.botaoImprimir && !o.botaoSetup && !o.botaoGravar && !o.botaoLer && !o.botaoProcurar);
        QCOMPARE(o.colunas, 160);
        QCOMPARE(o.linhas, 66);
        QCOMPARE(o.fontePadrao, TextFontSize::S20cpp);
        QCOMPARE(o.captionPreview, QStringLiteral("Extrato do Caixa"));
        QCOMPARE(o.impressora, TextPrinterModel::Bobina);
        QCOMPARE(m_rec.paginas(), 1);
        QCOMPARE(colunas(1, 1).value(QStringLiteral("1")), QStringLiteral("LOJA 1 CENTRO"));
        QCOMPARE(colunas(1, 2).value(QStringLiteral("1")), QStringLiteral("EXTRATO DO CAIXA"));
        // The page has 160 columns and the page number is set against 161, one past the last. The
        // fim() check below confirms that the text ends exactly there in the 20 cpp font.
        QCOMPARE(colunas(1, 2).value(QStringLiteral("161>")), QStringLiteral("Pagina: 0001"));
        QCOMPARE(m_rec.acha(QStringLiteral("Pagina: 0001"))->fim(TextFontSize::S20cpp), 161.0);
        // Titles are filled with "=" to a fixed width: 7 characters and 73 signs make 80 here. The
        // other section titles of this layout follow the same sum, as "ESTOQUE " with 72. A
        // changed title needs its count changed too.
        QCOMPARE(linhaDe(QStringLiteral("RESUMO ") + QString(73, QLatin1Char('='))), 6);
        QCOMPARE(linhaDe(QStringLiteral("SALDO PROXIMO CAIXA")), 10);
        // The amounts are padded to their column's width before they are placed: 11 characters in
        // most columns, 10 in the one at 136. The blanks are part of the compared text.
        const QString zero = QStringLiteral("      0,00"), zero11 = QStringLiteral("       0,00");
        QMap<QString, QString> saldo{{QStringLiteral("1"), QStringLiteral("SALDO PROXIMO CAIXA")},
                                     {QStringLiteral("66>"), zero11}, {QStringLiteral("90>"), zero11},
                                     {QStringLiteral("114>"), zero11}, {QStringLiteral("136>"), zero},
                                     {QStringLiteral("160>"), zero11}};
        // Compares the whole line, so a placement too many fails as well as one missing or wrong.
        QCOMPARE(colunas(1, 10), saldo);
        QCOMPARE(colunas(1, 9).value(QStringLiteral("1")), QString(80, QLatin1Char('-')));
        QCOMPARE(linhaDe(QString(80, QLatin1Char('-'))), 8);
        // The till line of the head: date, period and number in bold, the closing time.
        QCOMPARE(colunas(1, 5).value(QStringLiteral("1")), FormatDateTime(QStringLiteral("dd/mm/yyyy"), m_dia));
        QCOMPARE(colunas(1, 5).value(QStringLiteral("69")), QStringLiteral("00001 - ANA CAIXA"));
        // The "3" is the CXA_NRO that caixaFechado() stores.
        const TextPlacement *numero = m_rec.acha(QStringLiteral("3"));
        QVERIFY(numero && numero->alinhamento == TextAlign::Direita && numero->coluna == 45);
        QVERIFY(m_rec.acha(FormatDateTime(QStringLiteral("dd/mm/yyyy"), m_dia) + QStringLiteral(" 18:30")));
    }

    void observacoes_data()
    {
        QTest::addColumn<QStringList>("observacoes");
        QTest::addColumn<int>("linhaResumo");
        QTest::newRow("sem observações") << QStringList{} << 6;
        QTest::newRow("duas observações") << QStringList{QStringLiteral("FALTOU TROCO"), QStringLiteral("CONFERIDO")} << 9;
        QTest::newRow("segunda em branco") << QStringList{QStringLiteral("FALTOU TROCO"), QStringLiteral("  "), QStringLiteral("OK")} << 9;
    }
    void observacoes()
    {
        QFETCH(QStringList, observacoes);
        QFETCH(int, linhaResumo);
        caixaFechado(observacoes);
        imprime();
        QCOMPARE(linhaDe(QStringLiteral("RESUMO ") + QString(73, QLatin1Char('='))), linhaResumo);
        if (!observacoes.isEmpty()) {
            QCOMPARE(colunas(1, 6).value(QStringLiteral("1")), QStringLiteral("OBSERVACAO..: "));
            QCOMPARE(colunas(1, 6).value(QStringLiteral("29")), QStringLiteral("FALTOU TROCO"));
            QCOMPARE(colunas(1, 7).value(QStringLiteral("29")), observacoes.last());
            QVERIFY(m_rec.linha(1, 8).isEmpty());
        }
    }

    // The balance line by the till's state, the closing withdrawal and the opening's store credit.
    void resumo_data()
    {
        QTest::addColumn<bool>("fechado");
        QTest::addColumn<QString>("isc");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("rotulo");
        QTest::addColumn<QString>("valor");
        // Column 0 means that only the label is looked for. Otherwise `valor` must stand
        // right-aligned at this column on the label's line.
        QTest::addColumn<int>("coluna");
        QTest::newRow("aberto") << false << "N" << "SALDO ATUAL" << "SALDO ATUAL" << "" << 0;
        QTest::newRow("fechado") << true << "N" << "SALDO PROXIMO CAIXA" << "SALDO PROXIMO CAIXA" << "" << 0;
        // The withdrawal is stored as -300. The text line shows it without the sign, while the row
        // in the cash column, 66, keeps it.
        QTest::newRow("retirada no fechamento") << true << "N" << "TOTAL DINHEIRO/CHEQUE/CARTAO:      300,00"
                                                << "Fechamento (RETIRADA)" << "   -300,00" << 66;
        // The opening is 150: 100 in cash and 50 on store credit. With PRS_ISC at N the total at
        // column 160 leaves the credit out and reads 100,00; with S it reads 150,00. The last case
        // checks the credit column itself, 136, which shows zero under N.
        QTest::newRow("abertura sem crediário") << true << "N" << "" << "Abertura do caixa" << "    100,00" << 160;
        QTest::newRow("abertura com crediário") << true << "S" << "" << "Abertura do caixa" << "    150,00" << 160;
        QTest::newRow("crediário zerado sem PRS_ISC") << true << "N" << "" << "Abertura do caixa" << "      0,00" << 136;
    }
    void resumo()
    {
        QFETCH(bool, fechado);
        QFETCH(QString, isc);
        QFETCH(QString, texto);
        QFETCH(QString, rotulo);
        QFETCH(QString, valor);
        QFETCH(int, coluna);
        if (fechado) {
            caixaFechado();
        } else {
            // The fixture's own till is the open one, so the movements go to today. It gets a
            // piece count as well, so that a missing stock section comes from the till being open
            // and not from an empty quantity.
            m_dia = QDate::currentDate();
            m_f.exec(QStringLiteral("update CAIXA set CXA_QTD = 10"));
        }
        flags({QStringLiteral("PRS_IRMC"), QStringLiteral("PRS_IMEC")});
        // Comes after flags(), which has just written N to PRS_ISC.
        m_f.setProp("PRS_ISC", isc);
        movimento(1, QStringLiteral("150"), QStringLiteral("100"), QStringLiteral("0"), QStringLiteral("50"));
        movimento(99, QStringLiteral("-300"), QStringLiteral("-300"));
        imprime();
        if (!texto.isEmpty())
            QVERIFY2(m_rec.acha(texto), qPrintable(m_rec.lista().join('\n')));
        // The stock section only under a closed till.
        QCOMPARE(m_rec.acha(QStringLiteral("ESTOQUE ") + QString(72, QLatin1Char('='))) != nullptr, fechado);
        const int l = linhaDe(rotulo);
        QVERIFY2(l > 0, qPrintable(m_rec.lista().join('\n')));
        if (coluna) {
            bool achou = false;
            for (const TextPlacement &p : m_rec.linha(1, l))
                achou = achou || (p.coluna == coluna && p.texto == valor && p.alinhamento == TextAlign::Direita);
            QVERIFY2(achou, qPrintable(m_rec.lista().join('\n')));
        }
        // The 50 on store credit would make the balance -150,00 if it were counted, so -200,00
        // shows that it is left out.
        if (isc == QLatin1String("N") && fechado) {
            // The balance's total leaves the receivables out: 100 - 300 in cash.
            const int saldo = linhaDe(QStringLiteral("SALDO PROXIMO CAIXA"));
            QCOMPARE(colunas(1, saldo).value(QStringLiteral("160>")), QStringLiteral("    -200,00"));
        }
    }

    // A section that reaches line 60 goes on on a new page with its headings; pages are numbered.
    void quebraDePagina()
    {
        caixaFechado();
        flags({QStringLiteral("PRS_IPRC")});
        for (int k = 0; k < 70; ++k)
            movimento(2, QStringLiteral("10"), QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("0"),
                      QStringLiteral("SUPRIMENTO %1").arg(k));
        imprime();
        QCOMPARE(m_rec.paginas(), 2);
        QCOMPARE(colunas(2, 2).value(QStringLiteral("161>")), QStringLiteral("Pagina: 0002"));
        const QString tit = QStringLiteral("RECEBIMENTOS ") + QString(67, QLatin1Char('='));
        QCOMPARE(linhaDe(tit, 1), 7);
        QCOMPARE(linhaDe(tit, 2), 7);
        QVERIFY(m_rec.acha(QStringLiteral("Lancto Emissao          Historico                                          Valor"), 2));
        // Finds the lowest line used on page 1. It must be 59: a higher number would mean a row
        // ran past the break, a lower one that the page was left too early.
        int maior = 0;
        for (const TextPlacement &p : m_rec.ultimo().paginas.first().itens)
            maior = qMax(maior, p.linha);
        QCOMPARE(maior, 59);
        // Page 1 holds rows on lines 10 to 59; the 51st row opens page 2 under its headings.
        QCOMPARE(colunas(2, 9).value(QStringLiteral("1")), QString(80, QLatin1Char('-')));
        QCOMPARE(colunas(2, 10).value(QStringLiteral("49")), QStringLiteral("SUPRIMENTO 50").leftJustified(40, QLatin1Char(' ')));
        QVERIFY(m_rec.acha(QStringLiteral("TOTAL DOS RECEBIMENTOS:"), 2));
        QVERIFY(m_rec.acha(QStringLiteral("700,00"), 2));
    }

    // The sale row's columns by the invoice column and the guides.
    void linhaDeVenda_data()
    {
        QTest::addColumn<bool>("nf");
        QTest::addColumn<bool>("guias");
        // The columns follow from the digits of the movement code. With 5 digits the time starts
        // at 7 and, being 5 characters long, puts the sale at 13. With 3 digits both move two
        // columns left, to 5 and 11.
        QTest::addColumn<int>("digitos");
        QTest::addColumn<int>("colHora");
        QTest::addColumn<int>("colVenda");
        QTest::newRow("sem nota, sem guias") << false << false << 5 << 7 << 13;
        QTest::newRow("com nota e guias") << true << true << 3 << 5 << 11;
    }
    void linhaDeVenda()
    {
        QFETCH(bool, nf);
        QFETCH(bool, guias);
        QFETCH(int, digitos);
        QFETCH(int, colHora);
        QFETCH(int, colVenda);
        caixaFechado();
        QStringList f{QStringLiteral("PRS_IVEC")};
        if (nf)
            f << QStringLiteral("PRS_INCR");
        flags(f);
        // One row in GUIA is enough to switch the layout to the one with guides; the sales
        // themselves name no guide.
        if (guias)
            m_f.exec(QStringLiteral("insert into GUIA (GUI_TIP, GUI_INF, GUI_RAZ) values ('F', '1', 'GUIA TURISMO')"));
        const int a = movimento(8, QStringLiteral("100"), QStringLiteral("100"));
        const int b = movimento(8, QStringLiteral("50"), QStringLiteral("50"));
        // This sale has both a coupon (45) and an invoice (123), and the next has coupon 0 with
        // the same invoice. So "45" comes from the first sale and "123" from the second.
        const int va = venda(a, 1, QStringLiteral("F"), QStringLiteral("100"), QStringLiteral("MOV_ECF, MOV_NTF"), QStringLiteral("45, 123"));
        venda(b, 1, QStringLiteral("F"), QStringLiteral("50"), QStringLiteral("MOV_ECF, MOV_NTF, MOV_FPA"), QStringLiteral("0, 123, 4"));
        imprime();
        const int l = linhaDe(PreencherZeros(digitos, true, a));
        QVERIFY2(l > 0, qPrintable(m_rec.lista().join('\n')));
        QCOMPARE(m_rec.acha(PreencherZeros(digitos, true, a))->coluna, 1);
        QCOMPARE(m_rec.acha(QStringLiteral("10:15"))->coluna, colHora);
        QCOMPARE(m_rec.acha(PreencherZeros(6, true, va))->coluna, colVenda);
        // The name is padded to 23 characters before the bar, or to 22 when the guide and invoice
        // columns are both on.
        QVERIFY(m_rec.acha(QStringLiteral("MARIA DA SILVA").leftJustified(guias && nf ? 22 : 23, QLatin1Char(' ')) + QLatin1Char('|')));
        // "NF/CF": the coupon whatever the invoice, the invoice without a coupon; form 4 marks "P".
        const TextPlacement *cupom = m_rec.acha(QStringLiteral("45"));
        QCOMPARE(cupom != nullptr, nf);
        QCOMPARE(m_rec.acha(QStringLiteral("123")) != nullptr, nf);
        // The coupon's column moves one to the right, from 154 to 155, when there are guides.
        if (nf)
            QCOMPARE(cupom->coluna, 154 + (guias ? 1 : 0));
        // The "P" of form 4 is expected in both cases, even when the invoice column is off.
        QVERIFY(m_rec.acha(QStringLiteral("P")));
        QVERIFY(m_rec.acha(QStringLiteral("VENDAS:")));
        QVERIFY(m_rec.acha(QStringLiteral("002")));
        QVERIFY(m_rec.acha(QStringLiteral("    150,00|")));
    }

    // A cancelled sale: in bold among the sales and out of their totals, or in its own section.
    void vendaCancelada_data()
    {
        QTest::addColumn<bool>("ived");
        QTest::newRow("sem PRS_IVED") << false;
        QTest::newRow("com PRS_IVED") << true;
    }
    void vendaCancelada()
    {
        QFETCH(bool, ived);
        caixaFechado();
        QStringList f{QStringLiteral("PRS_IVEC")};
        if (ived)
            f << QStringLiteral("PRS_IVED");
        flags(f);
        const int a = movimento(8, QStringLiteral("100"), QStringLiteral("100"));
        // Kind 14 is the cancelled sale's movement, with zero in its tenders. The 80 is stored
        // only in the sale row below, so a total of 180 would show that a cancelled sale had been
        // counted.
        const int c = movimento(14, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                                QStringLiteral("VENDA CANCELADA 7"));
        venda(a, 1, QStringLiteral("F"), QStringLiteral("100"));
        venda(c, 7, QStringLiteral("C"), QStringLiteral("80"));
        imprime();
        // The cancelled row shows the movement's history where a sale shows the customer, padded
        // to the same 23 characters and closed by the bar.
        const QString historico = QStringLiteral("VENDA CANCELADA 7").leftJustified(23, QLatin1Char(' ')) + QLatin1Char('|');
        const TextPlacement *h = m_rec.acha(historico);
        QVERIFY2(h, qPrintable(m_rec.lista().join('\n')));
        QVERIFY(h->fontes & TextFace::Negrito);
        const int linhaVendas = linhaDe(QStringLiteral("VENDAS ") + QString(73, QLatin1Char('=')));
        const int linhaCanceladas = linhaDe(QStringLiteral("VENDAS CANCELADAS ") + QString(62, QLatin1Char('=')));
        QVERIFY(linhaVendas > 0);
        QCOMPARE(linhaCanceladas > 0, ived);
        // The search gives the same row in both cases; only its place tells which section printed
        // it.
        if (ived)
            QVERIFY(h->linha > linhaCanceladas);
        else
            QVERIFY(h->linha > linhaVendas);
        // The sales total holds the one sale either way.
        QVERIFY(m_rec.acha(QStringLiteral("TOTAL DAS VENDAS:")));
        QCOMPARE(colunas(1, linhaDe(QStringLiteral("TOTAL DAS VENDAS:"))).value(QStringLiteral("119>")), QStringLiteral("    100,00|"));
        QCOMPARE(m_rec.acha(QStringLiteral("CANCELAMENTOS:")) != nullptr, true);
        // The count is written without zeros when cancelled sales stay in the sales list, and with
        // three digits in the section of their own.
        if (!ived)
            QVERIFY(m_rec.acha(QStringLiteral("1")));
        else
            QVERIFY(m_rec.acha(QStringLiteral("001")));
    }

    // A consignment shipment is no sale: it is among the other movements as "Venda", and has its
    // own section only with PRS_IVEC and PRS_IVED.
    void remessaConsignada_data()
    {
        QTest::addColumn<bool>("ived");
        QTest::newRow("sem PRS_IVED") << false;
        QTest::newRow("com PRS_IVED") << true;
    }
    void remessaConsignada()
    {
        QFETCH(bool, ived);
        caixaFechado();
        QStringList f{QStringLiteral("PRS_IVEC"), QStringLiteral("PRS_IOMC")};
        if (ived)
            f << QStringLiteral("PRS_IVED");
        flags(f);
        const int a = movimento(8, QStringLiteral("100"), QStringLiteral("100"));
        // The movement has kind 8, like the sale's. Only the situation "R" on its MOVIMENTO row
        // and item, set further down, tells the two apart, so the kind alone must not decide what
        // counts as a sale.
        const int r = movimento(8, QStringLiteral("60"), QStringLiteral("60"), QStringLiteral("0"), QStringLiteral("0"),
                                QStringLiteral("REMESSA CONSIGNADA"));
        // No venda() is made for this movement. Its sale number therefore has nothing to show and
        // prints as "000000".
        const int t = movimento(16, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                                QStringLiteral("DEVOLUCAO 9"));
        venda(a, 1, QStringLiteral("F"), QStringLiteral("100"));
        const int vr = venda(r, 1, QStringLiteral("R"), QStringLiteral("60"), {}, {}, QStringLiteral("R"));
        auto ci = extrato();
        // Checks the split at the selection already, before any layout: of the two kind-8
        // movements, one is a sale.
        QCOMPARE(ci->mSQLVendas().RecordCount(), 1);
        ci->ImprimeCaixa(false, false);
        const QString outros = QStringLiteral("OUTROS MOVIMENTOS DO CAIXA ") + QString(53, QLatin1Char('='));
        QVERIFY2(linhaDe(outros) > 0, qPrintable(m_rec.lista().join('\n')));
        QVERIFY(m_rec.acha(QStringLiteral("Venda").leftJustified(25, QLatin1Char(' '))));
        QVERIFY(m_rec.acha(PreencherZeros(6, true, vr)));
        // A kind-16 row is a sale return by the till's kind names, with no sale: "000000".
        QVERIFY(m_rec.acha(QStringLiteral("Devolução de venda").leftJustified(25, QLatin1Char(' '))));
        // The code must appear exactly once, so the return is listed among the other movements and
        // in no second section.
        QVERIFY(m_rec.onde(PreencherZeros(6, true, t)).size() == 1);
        QVERIFY(m_rec.acha(QStringLiteral("000000")));
        QCOMPARE(linhaDe(QStringLiteral("REMESSA CONSIGNADA ") + QString(61, QLatin1Char('='))) > 0, ived);
        QCOMPARE(m_rec.acha(QStringLiteral("REMESSA:")) != nullptr, ived);
        // In the sales list only the sale: count 001.
        const int total = linhaDe(QStringLiteral("TOTAL DAS VENDAS:"));
        QCOMPARE(colunas(1, total).value(QStringLiteral("12>")), QStringLiteral("001"));
    }

    // The totals by condition end with "Total " and the gross less the returns.
    void totalizacaoPorCondicao()
    {
        caixaFechado();
        flags({QStringLiteral("PRS_IVEC")});
        // extrato() uses licence "1234", the second entry here. The blank after the semicolon is
        // deliberate input: the entry must be recognised with it.
        qputenv("PDV_CONTRATOS_TOTALIZACAO_PAGAMENTO", "999; 1234");
        m_f.exec(QStringLiteral("insert into CONDICAOPAGTO (CDP_COD, CDP_NOM, CDP_FLJ) values (1, 'A VISTA', 1)"));
        const int a = movimento(8, QStringLiteral("100"), QStringLiteral("100"));
        const int v = venda(a, 1, QStringLiteral("F"), QStringLiteral("100"), QStringLiteral("MOV_CDP, MOV_FLJ"), QStringLiteral("1, 1"));
        // One instalment for the whole 100, due on the same day and with form 1. It is what the
        // table by payment form shows as "Dinheiro".
        m_f.exec(QStringLiteral("insert into MOVIMENTOPARCELAS (MOP_MOV, MOP_NRO, MOP_DTV, MOP_VLR, MOP_FPA) values (?, 1, ?, 100, 1)"),
                 {v, m_dia});
        const int d = ++m_mov;
        // The return hangs on the sale's own movement through MOV_MCF, with no till movement of
        // its own. The row carries no total, so the 30 comes from its item, 1 piece at 30.
        m_f.exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_DTF, MOV_PEF, MOV_MCF) "
                                "values (?, 8, 'E', ?, ?, 1, ?)"),
                 {d, m_dia, m_dia, a});
        m_f.exec(QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, MOI_DTE, MOI_PRU) "
                                "values (?, ?, 2, 'E', 1, ?, 30)"),
                 {++m_item, d, m_dia});
        imprime();
        const int total = linhaDe(QStringLiteral("Total "));
        QVERIFY2(total > 0, qPrintable(m_rec.lista().join('\n')));
        // The gross is 100 and the return 30, which leaves 70,00. The return is also printed by
        // itself, as a negative amount.
        QVERIFY(m_rec.acha(QStringLiteral("70,00  -")));
        QVERIFY(m_rec.acha(QStringLiteral("-30,00  -")));
        QVERIFY(m_rec.acha(QStringLiteral("TOTALIZACAO POR FORMA DE PAGAMENTO ") + QString(45, QLatin1Char('='))));
        QVERIFY(m_rec.acha(QStringLiteral("Dinheiro                              | Dinheiro")));
        // A payment form that nobody used gets no row.
        QVERIFY(!m_rec.acha(QStringLiteral("Cheque                                | Cheque")));
        // The sale row shows the pieces sold and the piece returned against it.
        const int linhaVenda = linhaDe(PreencherZeros(5, true, a));
        // venda() sells 2 pieces unless told otherwise, and the return above brings back 1.
        QCOMPARE(colunas(1, linhaVenda).value(QStringLiteral("47>")), QStringLiteral("2"));
        QCOMPARE(colunas(1, linhaVenda).value(QStringLiteral("55>")), QStringLiteral("1"));
    }

    // Cheques: the average days, the person responsible and the latest closing's cheques.
    void cheques()
    {
        caixaFechado();
        flags({QStringLiteral("PRS_IPRC"), QStringLiteral("PRS_ICHC")});
        // A payment of 80 made wholly by cheque, so its value and its cheque amount are both -80.
        // Cheque 1 is tied to this movement.
        const int pag = movimento(3, QStringLiteral("-80"), QStringLiteral("0"), QStringLiteral("-80"));
        movimento(99, QStringLiteral("-10"), QStringLiteral("-10"));
        // The second closing has the higher code. Cheque 2 is tied to this one, so the cheque
        // selection finds it only if it looks at the latest closing.
        const int fech = movimento(99, QStringLiteral("-5"), QStringLiteral("-5"));
        // The cheque is linked by CHQ_BMC. It is issued on m_dia and falls due 10 days later,
        // which gives an average of 10 days for the payment's cheque and for the closing's.
        const auto cheque = [&](int cod, int bmc, const QString &ter) {
            m_f.exec(QStringLiteral("insert into CHEQUE (CHQ_COD, CHQ_BCO, CHQ_AGE, CHQ_CTA, CHQ_NRO, CHQ_VLR, CHQ_DTE, CHQ_DTV, "
                                    "CHQ_BDT, CHQ_BPE, CHQ_BMC, CHQ_TPC, CHQ_INF, CHQ_TER, CHQ_ENO, CHQ_EIN, CHQ_BKP) values "
                                    "(?, '001', '1234', '12-3', 777, 80, ?, ?, ?, 1, ?, 'F', '11122233344', ?, '', '', 'N')"),
                     {cod, m_dia, m_dia.addDays(10), m_dia, bmc, ter});
        };
        cheque(1, pag, QStringLiteral("S"));
        cheque(2, fech, QStringLiteral("N"));
        auto ci = extrato();
        QCOMPARE(ci->mSQLChequesPagto().RecordCount(), 1);
        QCOMPARE(ci->mSQLCheques().RecordCount(), 1);
        ci->ImprimeCaixa(false, false);
        QVERIFY2(m_rec.acha(QStringLiteral("MEDIA: 10 DIAS")), qPrintable(m_rec.lista().join('\n')));
        QVERIFY(m_rec.acha(QStringLiteral("MEDIA:      10 DIAS")));
        QVERIFY(m_rec.acha(QStringLiteral("QTIDADE de CHEQUE 001")));
        // Both issuer fields are blank, so the name comes from the customer record for the third
        // party's cheque and for the customer's own.
        QCOMPARE(m_rec.onde(QStringLiteral("MARIA DA SILVA")).size(), 2);
        QVERIFY(m_rec.acha(PreencherZeros(6, true, pag)));
        QVERIFY(m_rec.acha(QStringLiteral("TOTAL:      80,00")));
        // Four blank lines between the payments' totals and the cheques' title only when no
        // cheques follow: here two.
        const int totalPag = linhaDe(QStringLiteral("TOTAL DOS PAGAMENTOS:"));
        // Two blank lines follow the totals, and the title comes on the third line after them.
        QCOMPARE(linhaDe(QStringLiteral("CHEQUES UTILIZADOS NOS PAGAMENTOS ") + QString(46, QLatin1Char('='))), totalPag + 3);
    }

    // Products: the best seller first, the code through the product mask.
    void produtos()
    {
        caixaFechado();
        flags({QStringLiteral("PRS_IPV")});
        const int a = movimento(8, QStringLiteral("100"), QStringLiteral("100"));
        const int b = movimento(8, QStringLiteral("50"), QStringLiteral("50"));
        // One piece for 100 against five pieces for 50 below. The second product sells more pieces
        // for less money, so its place at the top shows that the order is by quantity and not by
        // value.
        venda(a, 1, QStringLiteral("F"), QStringLiteral("100"), {}, {}, QStringLiteral("S"), 1);
        const int vb = venda(b, 1, QStringLiteral("F"), QStringLiteral("50"), {}, {}, QStringLiteral("S"), 5);
        // venda() always writes product 1, so the second sale's item is moved to product 2 before
        // the selection runs.
        m_f.exec(QStringLiteral("update MOVIMENTOITENS set MOI_PRO = 2 where MOI_MOV = ?"), {vb});
        // Built here because extrato() passes no product mask. SelecaoImpressao() must then be
        // called by hand before printing. The mask turns code 1002 into "1.002".
        auto ci = std::make_unique<TCaixaImpressao>(m_f.m_dm->Conexao(), m_f.m_dm->RDPDocumento(),
                                                    CaixaDaLista::Le(m_f.m_dm->Conexao(), m_dia, 1),
                                                    m_f.m_dm->QryPropriedade(), m_dia, 1, false, QString(), QStringLiteral("9.999;0;"));
        ci->SelecaoImpressao();
        ci->ImprimeCaixa(false, false);
        const int l2 = linhaDe(QStringLiteral("CALCA JEANS"));
        const int l1 = linhaDe(QStringLiteral("CAMISA POLO"));
        QVERIFY2(l2 > 0 && l1 == l2 + 1, qPrintable(m_rec.lista().join('\n')));
        QVERIFY(m_rec.acha(QStringLiteral("1.002")));
        const QList<TextPlacement> linha = m_rec.linha(1, l2);
        // This local name hides the venda() helper for the rest of the test.
        const TextPlacement *venda = nullptr;
        for (const TextPlacement &p : linha)
            if (p.coluna == 119)
                venda = &p;
        QVERIFY(venda && venda->texto == QStringLiteral("5"));
    }

    // The printer dialog left: nothing printed, the standard mapping back.
    void dialogoCancelado()
    {
        caixaFechado();
        flags({QStringLiteral("PRS_IRMC"), QStringLiteral("PRS_MIBC")});
        // The recorder answers the dialog with "left". The roll printer added below, together with
        // PRS_MIBC, gives the statement a printer of that kind to find in the list.
        m_rec.respostaSetup = false;
        m_rec.instaladas << QStringLiteral("Bobina Térmica");
        auto ci = extrato();
        ci->ImprimeCaixa(true, false);
        QCOMPARE(m_rec.dialogos.size(), 1);
        QCOMPARE(m_rec.dialogos.first().captionSetup, QStringLiteral("Extrato do Caixa"));
        // Leaving the dialog still produces one output, so the test looks at its content: the
        // first page has no placement.
        QCOMPARE(m_rec.saidas.size(), 1);
        QVERIFY(m_rec.ultimo().paginas.first().itens.isEmpty());
        // The mapping belongs to the data module's shared document. A changed one left behind
        // would spoil the next report, so its 25 entries must be back after a cancelled print too.
        QCOMPARE(m_f.m_dm->RDPDocumento().Mapeamento().size(), 25);
        QVERIFY(!m_f.m_dm->RDPDocumento().Aberto());
        // Confirmed, it prints on paper.
        m_rec.respostaSetup = true;
        // The same object prints again without a new selection, so a cancelled print must leave
        // its datasets usable.
        ci->ImprimeCaixa(true, false);
        QVERIFY(!m_rec.saidas.last().preview);
        QVERIFY(m_rec.acha(QStringLiteral("SALDO PROXIMO CAIXA")));
    }

    // One column per tender, and the single period column for a listed contract.
    void detalhado()
    {
        caixaFechado();
        qputenv("PDV_CONTRATOS_EXTRATO_PERIODO", "1234");
        // The sale of 100 is split into 60 in cash and 40 on store credit, so every amount checked
        // below can be traced to one of the three.
        movimento(8, QStringLiteral("100"), QStringLiteral("60"), QStringLiteral("0"), QStringLiteral("40"));
        imprime(true);
        QVERIFY(m_rec.acha(QStringLiteral("PERIODO")));
        QVERIFY(!m_rec.acha(QStringLiteral("NUMERO")));
        QVERIFY(m_rec.acha(QStringLiteral("RESUMO ") + QString(152, QLatin1Char('='))));
        const int l = linhaDe(QStringLiteral("Vendas"));
        QVERIFY(l > 0);
        // This map hides the colunas() helper. It uses the bare column number as key and trims the
        // text, so neither alignment nor padding counts here.
        QMap<int, QString> colunas;
        for (const TextPlacement &p : m_rec.linha(1, l))
            colunas[p.coluna] = p.texto.trimmed();
        QCOMPARE(colunas.value(40), QStringLiteral("60,00"));
        QCOMPARE(colunas.value(76), QStringLiteral("40,00"));
        // The 40 on store credit is expected twice, at columns 76 and 148, while the whole sale
        // stands at 160.
        QCOMPARE(colunas.value(148), QStringLiteral("40,00"));
        QCOMPARE(colunas.value(160), QStringLiteral("100,00"));
    }

    // A database error half-way ends the statement for the caller to show, with the shared
    // document closed and its mapping back for the next report.
    void erroNoMeio()
    {
        caixaFechado();
        flags({QStringLiteral("PRS_IRMC"), QStringLiteral("PRS_ICAC"), QStringLiteral("PRS_MIBC")});
        movimento(8, QStringLiteral("100"), QStringLiteral("100"));
        m_rec.instaladas << QStringLiteral("BOBINA 80");
        auto ci = extrato();
        // Dropped after extrato(), so that the selection succeeds and the failure comes from a
        // query run while printing. Earlier, it could throw outside the check below. The table
        // change ends with this test, whose database is a copy of its own.
        m_f.exec(QStringLiteral("alter table RECEBER drop REC_CTL"));
        QVERIFY_THROWS_EXCEPTION(std::exception, ci->ImprimeCaixa(false, false));
        QVERIFY(!m_f.m_dm->RDPDocumento().Aberto());
        QCOMPARE(m_f.m_dm->RDPDocumento().Mapeamento().size(), 25);
        // The document is closed without being handed to the device, so no half statement reaches
        // the preview.
        QVERIFY(m_rec.saidas.isEmpty());
    }

    // --- roll printers ---

    // The 75-column roll page: its length from the sections, bold sales and closing rows, and the
    // printer dialog left with nothing printed and the mapping back.
    void bobina()
    {
        caixaFechado();
        flags({QStringLiteral("PRS_IRMC"), QStringLiteral("PRS_IPRC"), QStringLiteral("PRS_MIBC")});
        movimento(2, QStringLiteral("10"), QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("SUPRIMENTO"));
        movimento(2, QStringLiteral("15"), QStringLiteral("15"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("TROCO"));
        movimento(8, QStringLiteral("100"), QStringLiteral("100"));
        // Takes out exactly what came in: 10 + 15 + 100 = 125.
        movimento(99, QStringLiteral("-125"), QStringLiteral("-125"));
        auto ci = extrato();
        m_rec.respostaSetup = false;
        ci->ImprimeCaixaBobina();
        QCOMPARE(m_rec.dialogos.size(), 1);
        // The whole roll is one page, so its number of lines depends on the sections and rows
        // above. Adding a movement or a flag to this test changes the 44.
        QCOMPARE(m_rec.dialogos.first().linhas, 44);
        QCOMPARE(m_rec.dialogos.first().colunas, 75);
        QCOMPARE(m_rec.dialogos.first().fontePadrao, TextFontSize::S17cpp);
        QVERIFY(m_rec.ultimo().paginas.first().itens.isEmpty());
        QCOMPARE(m_f.m_dm->RDPDocumento().Mapeamento().size(), 25);
        m_rec.respostaSetup = true;
        ci->ImprimeCaixaBobina();
        QVERIFY(!m_rec.saidas.last().preview);
        const int venda = linhaDe(QStringLiteral("Vendas"));
        const int fecha = linhaDe(QStringLiteral("Fechamento (RETIRADA)"));
        QVERIFY2(venda > 0 && fecha == venda + 1, qPrintable(m_rec.lista().join('\n')));
        QCOMPARE(linhaDe(QStringLiteral("RESUMO ") + QString(66, QLatin1Char('='))), 11);
        // In the sales row only the right-aligned amounts are bold and the label is not. In the
        // closing row below, every placement is bold.
        for (const TextPlacement &p : m_rec.linha(1, venda))
            QCOMPARE(bool(p.fontes & TextFace::Negrito), p.alinhamento == TextAlign::Direita);
        for (const TextPlacement &p : m_rec.linha(1, fecha))
            QVERIFY(p.fontes & TextFace::Negrito);
        QCOMPARE(colunas(1, venda).value(QStringLiteral("75>")), QStringLiteral("    100,00"));
        // The supplies only, 10 + 15. The sale of 100 is not a receipt in this section.
        QCOMPARE(colunas(1, linhaDe(QStringLiteral("TOTAL DOS RECEBIMENTOS:"))).value(QStringLiteral("75>")), QStringLiteral("25,00"));
        QCOMPARE(m_f.m_dm->RDPDocumento().Mapeamento().size(), 25);
        // PRS_IPRC is on, but without payments the section leaves out even its title. Roll titles
        // are 73 characters wide, here 11 and 62 signs.
        QVERIFY(!m_rec.acha(QStringLiteral("PAGAMENTOS ") + QString(62, QLatin1Char('='))));
    }

    // The roll summary by the till's state and the opening's store credit.
    void bobinaResumo_data()
    {
        QTest::addColumn<bool>("fechado");
        QTest::addColumn<QString>("isc");
        QTest::addColumn<QString>("credito");
        QTest::addColumn<QString>("total");
        // Both cases store the same opening, 100 in cash and 50 on store credit. Under N the
        // credit shows as zero and the total as 100; under S they are 50 and 150.
        QTest::newRow("aberto, sem PRS_ISC") << false << "N" << "     0,00" << "    100,00";
        QTest::newRow("fechado, com PRS_ISC") << true << "S" << "    50,00" << "    150,00";
    }
    void bobinaResumo()
    {
        QFETCH(bool, fechado);
        QFETCH(QString, isc);
        QFETCH(QString, credito);
        QFETCH(QString, total);
        if (fechado)
            caixaFechado();
        else
            m_dia = QDate::currentDate();
        flags({QStringLiteral("PRS_IRMC"), QStringLiteral("PRS_IMEC")});
        m_f.setProp("PRS_ISC", isc);
        movimento(1, QStringLiteral("150"), QStringLiteral("100"), QStringLiteral("0"), QStringLiteral("50"));
        auto ci = extrato();
        ci->ImprimeCaixaBobina();
        const int l = linhaDe(QStringLiteral("Abertura do caixa"));
        QCOMPARE(colunas(1, l).value(QStringLiteral("64>")), credito);
        QCOMPARE(colunas(1, l).value(QStringLiteral("75>")), total);
        const int saldo = linhaDe(fechado ? QStringLiteral("SALDO PROXIMO CAIXA") : QStringLiteral("SALDO ATUAL"));
        QVERIFY(saldo > 0);
        QCOMPARE(colunas(1, saldo).value(QStringLiteral("64>")), isc == QLatin1String("S") ? credito : QStringLiteral("     0,00"));
        // The opening is the only movement, so the balance must repeat its total.
        QCOMPARE(colunas(1, saldo).value(QStringLiteral("75>")), total);
        QCOMPARE(m_rec.acha(QStringLiteral("ESTOQUE ") + QString(65, QLatin1Char('='))) != nullptr, fechado);
        QCOMPARE(colunas(1, 5).contains(QStringLiteral("39")), fechado);
    }

    // The average of the day spans halves to the even number; a third party's blank issuer is the
    // customer.
    void mediaDosCheques_data()
    {
        QTest::addColumn<int>("dias1");
        QTest::addColumn<int>("dias2");
        QTest::addColumn<QString>("media");
        // The average is 3.5 here and 2.5 in the next case. Rounding halves to the even number
        // gives 4 and 2; rounding them up would give 4 and 3, so the second case tells the two
        // rules apart.
        QTest::newRow("3 e 4") << 3 << 4 << "MEDIA: 4 DIAS";
        QTest::newRow("2 e 3") << 2 << 3 << "MEDIA: 2 DIAS";
    }
    void mediaDosCheques()
    {
        QFETCH(int, dias1);
        QFETCH(int, dias2);
        QFETCH(QString, media);
        caixaFechado();
        flags({QStringLiteral("PRS_IPRC")});
        const int pag = movimento(3, QStringLiteral("-20"), QStringLiteral("0"), QStringLiteral("-20"));
        int cod = 0;
        for (int dias : {dias1, dias2})
            m_f.exec(QStringLiteral("insert into CHEQUE (CHQ_COD, CHQ_BCO, CHQ_AGE, CHQ_CTA, CHQ_NRO, CHQ_VLR, CHQ_DTE, CHQ_DTV, "
                                    "CHQ_BDT, CHQ_BPE, CHQ_BMC, CHQ_TPC, CHQ_INF, CHQ_TER, CHQ_ENO, CHQ_EIN, CHQ_BKP) values "
                                    "(?, '001', '1234', '00123', 55, 10, ?, ?, ?, 1, ?, 'F', '11122233344', 'S', ' ', '', 'N')"),
                     {++cod, m_dia, m_dia.addDays(dias), m_dia, pag});
        auto ci = extrato();
        ci->ImprimeCaixaBobina();
        QVERIFY2(m_rec.acha(media), qPrintable(m_rec.lista().join('\n')));
        // The roll cuts the name to 12 characters. The next check makes sure that the 13th is not
        // printed.
        QCOMPARE(m_rec.onde(QStringLiteral("MARIA DA SIL")).size(), 2);
        QVERIFY(!m_rec.acha(QStringLiteral("MARIA DA SILV")));
        QVERIFY(m_rec.acha(QStringLiteral("QTIDADE de CHEQUE 002")));
        // Run with no emulator set and with nothing checked after it: it is enough that the call
        // returns without throwing.
        ci->ImprimeCaixaBematech();
    }

    // The Bematech lines: one FormataTX each with 1, 0, 0, 0, 0 and CR LF, no cut, eight blank lines.
    void bematech()
    {
        // The middle observation is empty, so that the third must follow the first without a gap.
        caixaFechado({QStringLiteral("PRIMEIRA"), QString(), QStringLiteral("TERCEIRA")});
        flags({QStringLiteral("PRS_IRMC"), QStringLiteral("PRS_IVEC")});
        const int a = movimento(8, QStringLiteral("100"), QStringLiteral("100"));
        venda(a, 1, QStringLiteral("F"), QStringLiteral("100"));
        // A name longer than its column, to show the cut: "MARIA APARECIDA DOS" is exactly 19
        // characters.
        m_f.exec(QStringLiteral("update CLIENTE set CLI_RAZ = 'MARIA APARECIDA DOS SANTOS'"));
        Mp2032Emulator biblioteca;
        setMp2032(&biblioteca);
        auto ci = extrato();
        ci->ImprimeCaixaBematech();
        // Taken back before the checks, because a failed QVERIFY leaves the function and destroys
        // the emulator.
        setMp2032(nullptr);
        // These lines go straight to the printer library, so the page recorder must have received
        // nothing.
        QVERIFY(m_rec.saidas.isEmpty());
        QStringList linhas;
        for (const Mp2032Emulator::Chamada &c : biblioteca.chamadas()) {
            QVERIFY(c.texto.endsWith("\r\n"));
            QCOMPARE((QList<int>{c.tipoLetra, c.italico, c.sublinhado, c.expandido, c.enfatizado}), (QList<int>{1, 0, 0, 0, 0}));
            // Drops the CR LF checked above, so that the lines can be compared as plain text.
            linhas << QString::fromLatin1(c.texto.chopped(2));
        }
        QCOMPARE(linhas.at(3), QStringLiteral("CAIXA     PER   ABERTURA         FECHAMENTO       TRANSMISSAO"));
        QVERIFY(linhas.at(4).endsWith(Espacos(14)));
        QCOMPARE(linhas.mid(linhas.size() - 8), QStringList(QList<QString>(8, QString())));
        // These two bytes, GS V, start the paper cut command of ESC/POS. Here the eight blank
        // lines stand at the end instead.
        QVERIFY(!biblioteca.bytes().contains("\x1d\x56"));
        // The 13 blanks are the width of "OBSERVACAO.: ", which puts the later text under the
        // first.
        QCOMPARE(linhas.count(QStringLiteral("             TERCEIRA")), 1);
        QCOMPARE(linhas.indexOf(QStringLiteral("OBSERVACAO.: PRIMEIRA")) + 1, linhas.indexOf(QStringLiteral("             TERCEIRA")));
        // QStringList::indexOf with an expression matches the whole line, so the ".*" is needed
        // for the rest after the code.
        const int venda = int(linhas.indexOf(QRegularExpression(QStringLiteral("%1 .*").arg(PreencherZeros(6, true, a)))));
        QVERIFY2(venda > 0, qPrintable(linhas.join('\n')));
        // Zero pieces settled or returned: three blanks each; the customer cut to 19.
        QCOMPARE(linhas.at(venda).mid(7, 32), QStringLiteral("MARIA APARECIDA DOS   2         "));
        QCOMPARE(linhas.at(venda).size(), 65);
        QVERIFY(linhas.contains(QStringLiteral("Vendas          ") + QStringLiteral("   100,00      0,00     0,00      0,00     100,00")));
    }

    // The Epson and Daruma lines: first line, account, observations, the cut codes at the end.
    void rolosEstreitos_data()
    {
        QTest::addColumn<bool>("epson");
        QTest::addColumn<QString>("contratos");
        QTest::addColumn<QString>("cupom");
        QTest::addColumn<QString>("conta");
        QTest::addColumn<QByteArray>("fim");
        // The stored account is "12-3". The Epson layout prints it as a number, which it is not,
        // and shows 0 in 8 characters. The Daruma layout keeps the text, in 11.
        QTest::newRow("Epson sem corte ESC i") << true << "" << "    C U P O M   N A O   F I S C A L        " << "0       "
                                               << QByteArray("\x1d\x56\x01", 3);
        // The licence "1234" is in the list, so ESC i follows the GS V cut that the first case
        // ends with.
        QTest::newRow("Epson com corte ESC i") << true << "77;1234" << "    C U P O M   N A O   F I S C A L        "
                                               << "0       " << QByteArray("\x1d\x56\x01\x1b\x69", 5);
        // The licence is listed here too, yet only ESC m ends the roll: the list has no effect on
        // the Daruma layout.
        QTest::newRow("Daruma") << false << "1234" << "     C U P O M    N A O    F I S C A L       " << "12-3       "
                                << QByteArray("\x1b\x6d", 2);
    }
    void rolosEstreitos()
    {
        QFETCH(bool, epson);
        QFETCH(QString, contratos);
        QFETCH(QString, cupom);
        QFETCH(QString, conta);
        QFETCH(QByteArray, fim);
        // Set before printing, and taken back right after it, before the checks that may leave the
        // test early.
        qputenv("PDV_CONTRATOS_CORTE_ESC_I", contratos.toLatin1());
        caixaFechado({QStringLiteral("PRIMEIRA"), QString(), QStringLiteral("TERCEIRA")});
        flags({QStringLiteral("PRS_IPRC"), QStringLiteral("PRS_IVEC")});
        const int pag = movimento(3, QStringLiteral("-20"), QStringLiteral("0"), QStringLiteral("-20"));
        m_f.exec(QStringLiteral("insert into CHEQUE (CHQ_COD, CHQ_BCO, CHQ_AGE, CHQ_CTA, CHQ_NRO, CHQ_VLR, CHQ_DTE, CHQ_DTV, "
                                "CHQ_BDT, CHQ_BPE, CHQ_BMC, CHQ_TPC, CHQ_INF, CHQ_BKP) values "
                                "(1, '001', '1234', '12-3', 55, 20, ?, ?, ?, 1, ?, 'F', '11122233344', 'N')"),
                 {m_dia, m_dia.addDays(5), m_dia, pag});
        const int a = movimento(8, QStringLiteral("100"), QStringLiteral("100"));
        venda(a, 1, QStringLiteral("F"), QStringLiteral("100"));
        auto ci = extrato();
        if (epson)
            ci->ImprimeCaixaEpsonTM88();
        else
            ci->ImprimeCaixaDarumaDR700();
        qunsetenv("PDV_CONTRATOS_CORTE_ESC_I");
        // After printing, the user's input must not be left blocked.
        QVERIFY(!entradaUsuarioBloqueada());
        QVERIFY(m_rec.dialogos.isEmpty());
        QCOMPARE(m_rec.saidas.size(), 1);
        QStringList linhas;
        // Raw placements carry printer codes, not text. Leaving them out makes the list hold only
        // printed lines, and codigos() returns the bytes.
        for (const TextPlacement &p : m_rec.ultimo().paginas.first().itens)
            if (p.alinhamento != TextAlign::Bruto)
                linhas << p.texto;
        QCOMPARE(linhas.first(), cupom);
        QCOMPARE(m_rec.linha(1, 1).first().texto, cupom);
        const QByteArray codigos = m_rec.codigos();
        // ESC @, the ESC/POS command that resets the printer, must come before any text.
        QVERIFY(codigos.startsWith("\x1b\x40"));
        QVERIFY2(codigos.endsWith(fim), codigos.toHex().constData());
        // The start and the titles of the payments, their cheques and the sales.
        QCOMPARE(codigos.count("\x1b\x40"), 4);
        // value(0) gives an empty text when no line matches, so the comparison fails instead of
        // the test crashing. Bank and branch take the first 10 characters, and the account
        // follows.
        const QString cheque = linhas.filter(QRegularExpression(QStringLiteral("^001 1234  "))).value(0);
        QCOMPARE(cheque.mid(10, conta.size()), conta);
        // The empty second observation prints no line.
        const int ob = int(linhas.indexOf(QRegularExpression(QStringLiteral("OBSERVACAO.*"))));
        QVERIFY(ob > 0);
        // The third observation is two lines below the first on the Epson roll and on the next
        // line on the Daruma one.
        QCOMPARE(linhas.at(ob + (epson ? 2 : 1)).trimmed(), QStringLiteral("TERCEIRA"));
        const QString venda = linhas.filter(QRegularExpression(QStringLiteral("^%1 ").arg(PreencherZeros(4, true, a)))).value(0);
        // The code takes 4 digits and a blank, so the name starts at position 5. It has 25
        // characters on the Epson roll and 28 on the Daruma one.
        QCOMPARE(venda.mid(5, epson ? 25 : 28), QStringLiteral("MARIA DA SILVA").leftJustified(epson ? 25 : 28, QLatin1Char(' ')));
        // These are the shared document's options after printing. The accents setting differs from
        // the one recorded with the output, checked last: the roll is printed without accents, and
        // the document is back on Transliterate afterwards. Both layouts use the Epson model.
        const TextPageOptions &o = m_f.m_dm->RDPDocumento().Opcoes();
        QCOMPARE(o.impressora, TextPrinterModel::Epson);
        QCOMPARE(o.acentuacao, TextAccents::Transliterate);
        QCOMPARE(o.colunas, 46);
        QCOMPARE(m_rec.ultimo().opcoes.acentuacao, TextAccents::SemAcento);
    }

    // A shop's day in the open till, each movement through the program's writer: the float, a sale
    // in cash that gave change, a sale on store credit, an exchange leaving store credit, the next
    // sale paying with that credit and cash, an instalment received in cash with change, a coupon
    // paid in part by gift card cancelled. Whatever
    // the settings, the summary's rows add across to their totals and its Total column adds to the
    // balance line; the balance's cash is the drawer's (the database's till total) and the sum of
    // the movements; the till screen's "Saldo" shows the same balance as the paper.
    void diaDaLoja_data()
    {
        QTest::addColumn<QString>("isc");
        QTest::addColumn<QString>("rtcr");
        QTest::newRow("crediário no saldo (PRS_ISC)") << "S"
                                                      << "N";
        QTest::newRow("crediário fora do saldo") << "N"
                                                 << "N";
        QTest::newRow("crediário no saldo pelas duas propriedades") << "S"
                                                                    << "S";
    }
    void diaDaLoja()
    {
        QFETCH(QString, isc);
        QFETCH(QString, rtcr);
        flags({QStringLiteral("PRS_IRMC")});
        m_f.setProp("PRS_ISC", isc);
        m_f.setProp("PRS_RTCR", rtcr);
        const auto c = [](double v) { return Currency::fromDouble(v); };
        // Read from the fixture's open till, so that the movements, the statement and the screen
        // all use its date.
        m_dia = m_f.m_dm->CDSCaixa().FieldByName(QStringLiteral("CXA_DTA"))->AsDate();
        struct Mov {
            int tipo;
            double vlr, din, crd, cdv, troco;
            const char *his;
            double crp = 0;
            // Filled only when the stored change differs from the one to show. The cancelled
            // coupon keeps 5.10 in its row, but the screen must show zero for it.
            double trocoGuardado = 0; // the change its row keeps, where the screen shows none
        };
        // Cash adds up to 100 + 49.80 + 19.90 + 36.60 = 206.30, and store credit to 89.80 - 10 +
        // 10 - 36.60 = 53.20. The instalment has a positive cash amount and an equal negative
        // credit one: the money comes in and the customer's debt goes down. Change is in no sum,
        // as the amounts are already net of it.
        const Mov dia[] = {
            {CashKind::Abertura, 100, 100, 0, 0, 0, "ABERTURA"},
            {CashKind::Venda, 49.80, 49.80, 0, 0, 10.20, "VENDA 60,00 TROCO 10,20"},
            {CashKind::Venda, 89.80, 0, 89.80, 0, 0, "VENDA CREDIARIO 3X"},
            {CashKind::Venda, -10, 0, 0, -10, 0, "VENDA TROCA CREDITO 10,00"},
            {CashKind::Venda, 29.90, 19.90, 0, 10, 0, "VENDA COM CREDITO"},
            {CashKind::RecebimentoCrediario, 36.60, 36.60, -36.60, 0, 13.40, "RECEBIMENTO 50,00 TROCO 13,40"},
            // Its coupon cancelled: the amounts gone, the gift card's and the change kept though the
            // card and the customer got them back.
            {CashKind::VendaCancelada, 0, 0, 0, 0, 0, "VENDA CANCEL (CLIENTE DESISTIU)", 10, 5.10},
        };
        {
            // The seven movements share one transaction and one reading of the open till. The
            // block ends the guard's life before anything is printed.
            TransactionGuard g(m_f.m_dm->writeTransaction());
            const OpenTill caixa = readOpenTill(g.transaction());
            for (const Mov &m : dia) {
                CashMovement mv;
                mv.MCX_TIP = m.tipo;
                mv.MCX_VLR = c(m.vlr);
                mv.MCX_DIN = c(m.din);
                mv.MCX_CRD = c(m.crd);
                mv.MCX_CDV = c(m.cdv);
                mv.MCX_CRP = c(m.crp);
                // The opening float leaves MCX_TRO unset. The others store a change, even when it
                // is zero.
                if (m.tipo != CashKind::Abertura)
                    mv.MCX_TRO = c(m.trocoGuardado ? m.trocoGuardado : m.troco);
                mv.MCX_HIS = QLatin1String(m.his);
                mv.MCX_FUN = 1;
                const Result<RecordedCashMovement> r = recordCashMovement(g.transaction(), caixa, mv);
                QVERIFY(r);
                // This printer's sales are the screen's.
                if (m.tipo == CashKind::Venda) {
                    // Each sale needs a MOVIMENTO row tied to the code just recorded and carrying
                    // this printer's serial in MOV_NFE; the screen read further down must list it.
                    FbStatement st(g.transaction(),
                                   QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, "
                                                  "MOV_DTE, MOV_NFE, MOV_DTF, MOV_PEF, MOV_MCF, MOV_FUN) "
                                                  "values (?, 1, 'F', ?, ?, ?, 1, ?, 1)"));
                    // Same order as the question marks: code, date, serial, date, movement.
                    // setParam counts from 0.
                    const QVariantList p{++m_mov, m_dia, CaixaFixture::serie(), m_dia, r.value().MCX_COD};
                    for (int i = 0; i < p.size(); ++i)
                        st.setParam(i, p.at(i));
                    st.execute();
                }
            }
            // Must come before printing: other transactions can't see these rows until they are
            // committed.
            g.commit();
        }
        imprime();
        // An amount as the statement prints it ("1.234,56").
        const auto valor = [](QString t) {
            // The order matters. The thousands dots go first, then the comma becomes the decimal
            // point: "1.234,56" turns into "1234,56" and then "1234.56". The other way round, the
            // decimal point would be removed too.
            t = t.trimmed().remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
            return Currency::fromString(t);
        };
        const int resumo = linhaDe(QStringLiteral("RESUMO ") + QString(73, QLatin1Char('=')));
        const int saldo = linhaDe(QStringLiteral("SALDO ATUAL"));
        QVERIFY2(resumo > 0 && saldo > resumo, qPrintable(m_rec.lista().join('\n')));
        Currency somaTotais;
        // The rows start three lines below the title, after the headings and a rule, and end two
        // above the balance, before the closing rule.
        for (int l = resumo + 3; l <= saldo - 2; ++l) {
            const QMap<QString, QString> r = colunas(1, l);
            // The four parts are added as printed. Without PRS_ISC the store credit column prints
            // zero, so the row still adds up to its total.
            const Currency partes = valor(r.value(QStringLiteral("66>"))) + valor(r.value(QStringLiteral("90>")))
                                    + valor(r.value(QStringLiteral("114>"))) + valor(r.value(QStringLiteral("136>")));
            QCOMPARE(valor(r.value(QStringLiteral("160>"))), partes);
            somaTotais += partes;
        }
        const QMap<QString, QString> linhaSaldo = colunas(1, saldo);
        const Currency dinheiro = valor(linhaSaldo.value(QStringLiteral("66>")));
        const Currency totalSaldo = valor(linhaSaldo.value(QStringLiteral("160>")));
        // What customers still owe, 53.20. The credit left by the exchange (-10) and its use in
        // the next sale (+10) cancel out.
        const Currency receber = c(89.80 - 10 + 10 - 36.60);
        const Currency dinheiroDoDia = c(100 + 49.80 + 19.90 + 36.60);
        QCOMPARE(dinheiro, dinheiroDoDia);
        QCOMPARE(
            Currency::fromVariant(m_f.valor(QStringLiteral("select sum(MCX_DIN) from MOVIMENTOCAIXA where MCX_DTA = ? "
                                                           "and MCX_PER = 1"),
                                            {m_dia})),
            dinheiroDoDia);
        // The drawer as the database keeps it: every movement but the float.
        QCOMPARE(Currency::fromVariant(m_f.valor(QStringLiteral("select CXA_DIN from CAIXA where CXA_DTA = ? and "
                                                                "CXA_PER = 1"),
                                                 {m_dia})),
                 dinheiroDoDia - c(100));
        const bool comCredito = isc == QLatin1String("S");
        // With store credit the total is 206.30 + 53.20 = 259.50; without it, the cash alone,
        // 206.30.
        QCOMPARE(totalSaldo, comCredito ? dinheiroDoDia + receber : dinheiroDoDia);
        if (comCredito)
            QCOMPARE(somaTotais, totalSaldo);

        // The screen reads the same database by its own rules, with the fixture's scripted
        // services behind it. Its balance can therefore be compared with the printed one.
        TMovCaixaRules tela(*m_f.m_dm, m_f.m_servicos);
        const QList<LinhaCaixa> linhas = tela.CarregaMovimentos(m_dia, 1);
        // All seven are listed, the opening and the cancelled coupon included. The comparison by
        // index below relies on this and on the list keeping the order of recording.
        QCOMPARE(linhas.size(), int(std::size(dia)));
        // "Troco" is the change each movement handed back, never a negative amount.
        for (int k = 0; k < linhas.size(); ++k)
            QCOMPARE(linhas.at(k).TROCO(), c(dia[k].troco));
        const TotaisCaixa t = tela.Totais(linhas);
        // Position 0 is cash, 13 store credit and 14 the total. Position 13 holds the 53.20
        // whatever PRS_ISC says; only the total changes with the setting.
        QCOMPARE(*t.saldo.at(0), dinheiro);
        QCOMPARE(*t.saldo.at(13), receber);
        QCOMPARE(*t.saldo.at(14), totalSaldo);
        // The cancelled coupon's gift card is in neither row.
        QCOMPARE(t.vendas.at(11), Currency());
        // Position 11 is the gift card. The cancelled row still stores 10 in MCX_CRP, so a plain
        // sum of the column would show 10 here.
        QCOMPARE(*t.saldo.at(11), Currency());
    }
};

// The class with Q_OBJECT is declared in this source file, so its moc output has to be included
// here, after the class, for the test to link.
PDV_TEST_MAIN(TstCaixaImpressao)
#include "tst_caixaimpressao.moc"
