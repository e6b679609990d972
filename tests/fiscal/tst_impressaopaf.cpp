// The managerial reports on the fiscal printer: the report index, the PAF-ECF reports of the
// fiscal menu, the DAVs issued, the payment means and the till's statement.
#include <fiscal/ecf/ecfmeiopagamento.h>
#include <fiscal/ecf/impressaopaf.h>
#include <fiscal/paf/dm_arquivoauxiliar.h>

#include <core/clientdataset.h>
#include <core/dateutils.h>
#include <core/fbdatabase.h>
#include <core/screenhelpers.h>
#include <core/textutils.h>
#include <platform/ecf/ecfemulator.h>
#include <platform/pdverror.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/sqlteste.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QScopeGuard>
#include <QtTest/QTest>
#include <tuple>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <tests/support/testmain.h>

namespace {

// The program's daily stock check, counted.
class ServicosImpressaoTeste : public TImpressao::TServicos {
public:
    // The date is ignored; tests look at the count, which shows one call for each report printed
    // and none when the printer fails.
    void MontaEstoqueDiario(const QDateTime &) override { ++chamadas; }
    int chamadas = 0;
};

// The switches for the parts of the till's statement. init() makes a one-character field for each
// and leaves them empty; a test turns on what it needs with "S". A switch not listed here has no
// field for propriedade() to set.
const char *const FlagsExtrato[] = {"PRS_IRMC", "PRS_IMEC", "PRS_IPRC", "PRS_IVEC", "PRS_IPV", "PRS_ICHC", "PRS_ISC"};

} // namespace

// Fixture for the managerial reports. Each test starts with a fresh database copy, an active
// emulator, an empty properties row and a station ini without a report index. Small helpers insert
// till, movement and sale rows, a TImpressao prints, and impresso() hands back the new lines. Many
// checks address lines by offset from a heading, so a line added to a report shifts the ones after
// it.
class TstImpressaoPaf : public QObject {
    Q_OBJECT

    const QDate m_dia = QDate(2024, 5, 10);
    // Holds the database file, the emulator's files and both text files; cleanup() removes it
    // last.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FbDatabase> m_db;
    std::unique_ptr<EcfEmulator> m_ecf;
    std::unique_ptr<TClientDataSet> m_prop;
    // The program's identification data: serial number, report number, software house and version.
    // venda() also takes this printer's serial number from it.
    TArquivoAuxiliar m_aux;
    ServicosImpressaoTeste m_servicos;
    // How much of the tape has been read, in lines.
    int m_fita = 0;

    QString ini() const { return m_dir->filePath(QStringLiteral("ViduRID_PAF_ECF.ini")); }
    // This file exists only when identificacao() writes it; TImpressao gets the path in either
    // case.
    QString arqMD5() const { return m_dir->filePath(QStringLiteral("ArqMD5.txt")); }
    void sql(const QString &texto, const QVariantList &params = {}) { TestSupport::executaSql(*m_db, texto, params); }
    // Replaces the whole ini. A null index leaves the key out, while an empty but not null string
    // writes the key without a value, so pass QString() to test a missing key.
    void escreveIni(const QString &indice)
    {
        QFile f(ini());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[Propriedade Sistema]\r\n");
        if (!indice.isNull())
            f.write(QStringLiteral("EdtRelatorioGerencial_Text=%1\r\n").arg(indice).toLatin1());
    }
    void propriedade(const char *campo, const QString &valor)
    {
        m_prop->Edit();
        m_prop->FieldByName(QLatin1String(campo))->SetAsString(valor);
        m_prop->Post();
    }
    // The model number is given to TImpressao alone and the emulator stays the same, so a test can
    // exercise another model's layout, as fiscNetDivideAsVendas() does with 9.
    TImpressao impressao(int modelo = 0)
    {
        TImpressao i(*m_ecf, *m_db, *m_prop, m_aux, m_servicos);
        i.setIniEstacao(ini());
        i.setArquivoMD5(arqMD5());
        i.setModeloImpressora(modelo);
        return i;
    }
    // The lines printed since the last call.
    QStringList impresso()
    {
        const QStringList fita = m_ecf->tape();
        const QStringList novo = fita.mid(m_fita);
        m_fita = int(fita.size());
        return novo;
    }
    // Counts report titles, and with them reports. The whole trimmed line must equal the title, so
    // a line that merely mentions it does not count.
    static int relatorios(const QStringList &linhas)
    {
        return int(std::count_if(linhas.begin(), linhas.end(),
                                 [](const QString &l) { return l.trimmed() == QStringLiteral("RELATÓRIO GERENCIAL"); }));
    }
    // Index of the first line that starts with the text, or -1. Leading blanks count, so a centred
    // line is not found by its words. Check the result before using it with at() when the line may
    // be absent.
    static int posicao(const QStringList &linhas, const QString &inicio)
    {
        for (int i = 0; i < linhas.size(); ++i)
            if (linhas.at(i).startsWith(inicio))
                return i;
        return -1;
    }
    // Opens period 1 of the day at 8:00 for cashier 7, with a stock figure of 12.5. No closing
    // time is set; estoqueECheques() adds one itself.
    void caixa(bool fechado)
    {
        sql(QStringLiteral("insert into FUNCIONARIO (FUN_COD, FUN_NOM) values (7, 'ANA CAIXA')"));
        sql(QStringLiteral("insert into CAIXA (CXA_DTA, CXA_PER, CXA_FUN, CXA_DHA, CXA_QTD) values (?, 1, 7, ?, 12.5)"),
            {m_dia, QDateTime(m_dia, QTime(8, 0))});
        Q_UNUSED(fechado);
    }
    // Inserts one till movement. MCX_VLR is the sum of the four parts: cash 50 and cheque 30 make
    // 80. The last amount, rcb, goes to MCX_CRD, the store-credit column. A row whose total must
    // differ from its parts has to be inserted by hand, as resumoSomaAsPartes() does.
    void movimento(int cod, int tip, double din, double chq = 0, double crt = 0, double rcb = 0, const QString &his = {})
    {
        sql(QStringLiteral("insert into MOVIMENTOCAIXA (MCX_DTA, MCX_PER, MCX_COD, MCX_TIP, MCX_VLR, MCX_DIN, MCX_CHQ, "
                           "MCX_CRT, MCX_CRD, MCX_HIS) values (?, 1, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {m_dia, cod, tip, din + chq + crt + rcb, din, chq, crt, rcb, his});
    }
    // Inserts a sale tied to movement mcx of the same day and period. Without a serial number it
    // belongs to this printer; passing another one makes it a sale of another station, which the
    // per-printer reports must leave out.
    void venda(int mov, int mcx, double total, int tct = 0, const QString &nfe = {})
    {
        sql(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_NFE, MOV_DTE, MOV_DTF, MOV_PEF, MOV_MCF, "
                           "MOV_TOP, MOV_TOT, MOV_DEV, MOV_TCT, MOV_OBS) values (?, 1, 'S', ?, ?, ?, 1, ?, ?, ?, 0, ?, 'CONSUMIDOR')"),
            {mov, nfe.isNull() ? m_aux.NumeroSerie20() : nfe, m_dia, m_dia, mcx, total, total, tct});
    }

private slots:
    // Same order as the resources depend on each other: directory, database, emulator, properties,
    // identification data, ini.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/imp-XXXXXX"));
        const QString banco = m_dir->filePath(QStringLiteral("pdv.fdb"));
        QString erro;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(banco, &erro), qPrintable(erro));
        m_db = std::make_unique<FbDatabase>();
        FbConnectParams p;
        p.database = banco;
        m_db->attach(p);
        m_ecf = std::make_unique<EcfEmulator>(TPdvECFModelo::ecfBematech, m_dir->filePath(QStringLiteral("ecf")));
        m_ecf->setClock(QDateTime(m_dia, QTime(18, 0)), false);
        // The printer is activated before the mark is taken, so lines from the activation do not
        // show up in a test.
        m_ecf->Ativar();
        m_fita = int(m_ecf->tape().size());
        m_prop = std::make_unique<TClientDataSet>();
        m_prop->AddField(QStringLiteral("PRS_PREQ"), ftString, 1);
        for (const char *c : FlagsExtrato)
            m_prop->AddField(QLatin1String(c), ftString, 1);
        m_prop->CreateDataSet();
        // One row with empty fields; propriedade() edits this row and never adds another.
        m_prop->Append();
        m_prop->Post();
        // The test object is shared between test functions, so the structure is rebuilt instead of
        // trusting what the last test left.
        m_aux = TArquivoAuxiliar();
        // The suffix makes the stored serial number longer than the printer's own; the
        // identification report is expected to show its first 20 characters.
        m_aux.NumeroSerie = m_ecf->NumSerie() + QStringLiteral("XYZ");
        m_aux.NumLaudo = QStringLiteral("ABC1232024");
        m_aux.CNPJZelto = QStringLiteral("11222333000181");
        // 46 characters long, so that the identification report has to cut it.
        m_aux.RazaoSocialZelto = QStringLiteral("ZELTO SISTEMAS DE AUTOMACAO COMERCIAL LTDA EPP");
        m_aux.Aplicativo = QStringLiteral("VEZIDAZOZO");
        m_aux.Versao = QStringLiteral("25.013.35");
        // No report index by default. A missing key counts as index 0, so tests that do not care
        // can print.
        escreveIni(QString());
        m_servicos.chamadas = 0;
    }
    // The database and the emulator let go of their files before the directory is deleted.
    void cleanup()
    {
        m_db.reset();
        m_ecf.reset();
        m_dir.reset();
    }

    void indiceDoRelatorio_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<bool>("imprime");
        // QString() is null and therefore writes no key at all, which differs from the next row's
        // explicit "0".
        QTest::newRow("sem a chave") << QString() << true;
        QTest::newRow("índice 0") << "0" << true;
        QTest::newRow("texto") << "abc" << false;
    }
    // A missing key and "0" both resolve to index 0 and print. Text that is not a number raises
    // instead, before a report is opened.
    void indiceDoRelatorio()
    {
        QFETCH(QString, valor);
        QFETCH(bool, imprime);
        escreveIni(valor);
        TImpressao i = impressao();
        if (imprime) {
            QCOMPARE(i.LocalizaGerencial(), 0);
            i.ParametroConfiguracao();
            QCOMPARE(relatorios(impresso()), 1);
            QCOMPARE(m_servicos.chamadas, 1);
            return;
        }
        // The exception is expected: QFAIL is reached only if the call returns normally.
        try {
            i.ParametroConfiguracao();
            QFAIL("printed without a report index");
        } catch (const PdvError &e) {
            // The leading blank belongs to the message. reciboEFalha() in the booklet tests sees
            // the same text after its own heading.
            QCOMPARE(e.message(), QStringLiteral(" Nenhum Relatório Gerencial Programado, Favor Verificar!"));
        }
        QCOMPARE(relatorios(impresso()), 0);
    }

    void perfilDeRequisitos_data()
    {
        QTest::addColumn<QString>("preq");
        QTest::addColumn<QString>("linha");
        QTest::newRow("W") << "W" << "Perfil de Requisitos Configurado: W - UF: MS e PI";
        QTest::newRow("V") << "V" << "Perfil de Requisitos Configurado: V - UF: SC";
        // An empty profile falls back to V.
        QTest::newRow("vazio") << "" << "Perfil de Requisitos Configurado: V - UF: SC";
    }
    void perfilDeRequisitos()
    {
        QFETCH(QString, preq);
        QFETCH(QString, linha);
        propriedade("PRS_PREQ", preq);
        // The temporary TImpressao is gone after this statement; the tape lives in the emulator,
        // so it can still be read.
        impressao().ParametroConfiguracao();
        const QStringList l = impresso();
        QVERIFY(l.contains(QStringLiteral("          PARAMETROS DE CONFIGURACAO           ")));
        QVERIFY2(l.contains(linha), qPrintable(l.join(QLatin1Char('\n'))));
    }

    void identificacao_data()
    {
        QTest::addColumn<bool>("comLista");
        QTest::newRow("sem ArqMD5.txt") << false;
        QTest::newRow("com ArqMD5.txt") << true;
    }
    // The report lists the program files from ArqMD5.txt between the version line and the serial
    // number. The position of the serial number shows how many were printed.
    void identificacao()
    {
        QFETCH(bool, comLista);
        if (comLista) {
            QFile f(arqMD5());
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The sample list has a header, two N3 records, a trailer and a signature line. In an
            // N3 record the name fills 50 columns and the hash the next 32; just these two records
            // may reach the paper.
            f.write("N1ZELTO\r\n");
            f.write(("N3" + QByteArray("vezidazozo").leftJustified(50, ' ') + QByteArray(32, 'A') + "\r\n"));
            f.write(("N3" + QByteArray("libpdv_core.so").leftJustified(50, ' ') + QByteArray(32, 'B') + "\r\n"));
            f.write("N9000002\r\nEAD1234\r\n");
        }
        impressao().IdentificacaoPAF_ECF();
        const QStringList l = impresso();
        const int versao = posicao(l, QStringLiteral("VERSAO ER    : "));
        // Also guards the at() calls below, which need a valid index.
        QVERIFY(versao > 0);
        // The label takes 15 columns and the value 33, together the 48 of the paper.
        QCOMPARE(l.at(versao), QStringLiteral("VERSAO ER    : ") + QStringLiteral("02.06").leftJustified(33));
        for (const char *rotulo : {"NUMERO LAUDO : ", "CNPJ         : ", "RAZAO SOCIAL : ", "APLICATIVO   : ", "MD5          : ",
                                   "NUMERO SERIE : "}) {
            const int i = posicao(l, QLatin1String(rotulo));
            QVERIFY2(i >= 0, rotulo);
            QCOMPARE(l.at(i).size(), 48);
        }
        // mid(15) drops the label and leaves the value with its padding.
        QCOMPARE(l.at(posicao(l, QStringLiteral("CNPJ         : "))).mid(15).trimmed(), QStringLiteral("11.222.333/0001-81"));
        // A software-house name longer than 33 characters is cut.
        QCOMPARE(l.at(posicao(l, QStringLiteral("RAZAO SOCIAL : "))).mid(15), m_aux.RazaoSocialZelto.left(33));
        QCOMPARE(l.at(posicao(l, QStringLiteral("NUMERO SERIE : "))).mid(15).trimmed(), m_aux.NumeroSerie.left(20));
        if (!comLista) {
            // Without the list the serial number follows the version directly; the two files of
            // the other row push it to versao + 3.
            QCOMPARE(posicao(l, QStringLiteral("NUMERO SERIE : ")), versao + 1);
            return;
        }
        // The name loses its padding and is followed by one blank and the hash.
        QCOMPARE(l.at(versao + 1), QStringLiteral("vezidazozo ") + QString(32, QLatin1Char('A')));
        QCOMPARE(l.at(versao + 2), QStringLiteral("libpdv_core.so ") + QString(32, QLatin1Char('B')));
        QCOMPARE(posicao(l, QStringLiteral("NUMERO SERIE : ")), versao + 3);
        // Each search gives -1 when nothing is found, so the sum is -2 only if neither the trailer
        // nor the signature was printed.
        QCOMPARE(posicao(l, QStringLiteral("N9")) + posicao(l, QStringLiteral("EAD")), -2);
    }

    // First an empty period: a message, the answer false and no report. Then two documents of the
    // same day, one per form, which must print.
    void davsEmitidos()
    {
        MessageRecorder rec;
        QVERIFY(!impressao().ImprimeDavEmitidos(m_dia, m_dia));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Não há DAV Emitidos para esta data!")});
        QCOMPARE(relatorios(impresso()), 0);

        sql(QStringLiteral("insert into FUNCIONARIO (FUN_COD, FUN_NOM) values (7, 'ANA CAIXA')"));
        // Form "C" with both coupon numbers at 0.
        sql(QStringLiteral("insert into DOCUMENTOAUXILIARVENDA (DAV_COD, DAV_FUN, DAV_MOT, DAV_SEQ, DAV_DTE, DAV_FRM, DAV_TOT, "
                           "DAV_COV, DAV_COO) values (1, 7, 2, 1, ?, 'C', 1234.5, 0, 0)"), {m_dia});
        // Form "O" with both coupon numbers filled.
        sql(QStringLiteral("insert into DOCUMENTOAUXILIARVENDA (DAV_COD, DAV_FUN, DAV_MOT, DAV_SEQ, DAV_DTE, DAV_FRM, DAV_TOT, "
                           "DAV_COV, DAV_COO) values (2, 7, 2, 2, ?, 'O', 10, 12, 345)"), {m_dia});
        QVERIFY(impressao().ImprimeDavEmitidos(m_dia, m_dia));
        const QStringList l = impresso();
        // The label CONDICIONAL is cut to 10 characters. Zero coupon numbers print as 12 blanks,
        // the width of "00012 00345 ", so the value column stays aligned with the next line.
        QVERIFY(l.contains(QStringLiteral("CONDICIONA 00001 10/05/24 ") + Espacos(12) + QStringLiteral("  1.234,50")));
        QVERIFY(l.contains(QStringLiteral("ORCAMENTO  00002 10/05/24 00012 00345      10,00")));
        // User input may be blocked while printing but must be released by the end.
        QVERIFY(!entradaUsuarioBloqueada());
    }

    // With no sales the report still prints its frame: one day block with zero totals, dated with
    // the current day and not with the day asked for, then the period's totals.
    void meiosDePagamentoSemVendas()
    {
        impressao().ImprimeMeiosPagamentos(m_dia, m_dia);
        const QStringList l = impresso();
        const int data = posicao(l, QStringLiteral("DATA: "));
        QCOMPARE(l.at(data), QStringLiteral("DATA: ") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))
                                 + QStringLiteral(" ------------------------------"));
        QCOMPARE(l.at(data + 1), QStringLiteral("MEIO PAGTO.    DOCUMENTO                  TOTAL"));
        QCOMPARE(l.at(data + 2), QStringLiteral("TOTAL DO DIA                   ----------------"));
        // 31 columns for the label and 16 for the value make 47.
        QCOMPARE(l.at(data + 3), Espacos(31) + QStringLiteral("0,00").rightJustified(16));
        QCOMPARE(l.at(data + 5), QStringLiteral("TOTAL ACUMULADO").leftJustified(31) + QStringLiteral("0,00").rightJustified(16));
        const int periodo = posicao(l, QStringLiteral("TOTAL DO PERIODO SOLICITADO"));
        // The six lines below the period heading must each end in 0,00 and keep the 47 columns.
        for (int i = 1; i <= 6; ++i)
            QVERIFY2(l.at(periodo + i).endsWith(QStringLiteral("            0,00")) && l.at(periodo + i).size() == 47,
                     qPrintable(l.at(periodo + i)));
    }

    // The cashier's period on "Meios de Pagamento": today by default, an empty date refused, a
    // later initial date carried to the final one, F8 printing the period and closing.
    void meiosDePagamentoPelaTela()
    {
        MessageRecorder rec;
        TImpressao imp = impressao();
        TFrmEcfMeioPagamento tela(nullptr, imp);
        tela.show();
        tela.activateWindow();
        // Focus and key events need an active window; before that QApplication::focusWidget()
        // would not report the date field.
        QVERIFY(QTest::qWaitForWindowActive(&tela));
        const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
        QCOMPARE(tela.DEInicial->text(), hoje);
        QCOMPARE(tela.DEFinal->text(), hoje);
        QCOMPARE(QApplication::focusWidget(), tela.DEInicial);
        // Types into a date field as a cashier would: focus, clear, go to the first position, type
        // the digits. The slashes are not typed: "10052024" is read back as 10/05/2024.
        auto digita = [](QLineEdit *e, const QString &texto) {
            e->setFocus();
            e->clear();
            QTest::keyClick(e, Qt::Key_Home);
            QTest::keyClicks(e, texto);
        };
        digita(tela.DEInicial, QString());
        // F8 with an empty initial date must warn, print nothing and put the cursor back in that
        // field.
        QTest::keyClick(&tela, Qt::Key_F8);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Favor Informar a Data Inicial!")});
        QCOMPARE(QApplication::focusWidget(), tela.DEInicial);
        // The final date is set first to 01/05, then the initial one to 10/05, so the period is
        // reversed when the focus leaves the initial field.
        digita(tela.DEFinal, QStringLiteral("01052024"));
        digita(tela.DEInicial, QStringLiteral("10052024"));
        // Leaving the initial date is what triggers the correction of the final one.
        tela.DEFinal->setFocus();
        QCOMPARE(tela.DEFinal->text(), QStringLiteral("10/05/2024"));
        // Forgets the earlier warning, so the next check sees only what the second F8 shows.
        rec.clear();
        QTest::keyClick(&tela, Qt::Key_F8);
        QVERIFY(rec.texts().isEmpty());
        QCOMPARE(tela.result(), int(QDialog::Accepted));
        QVERIFY(posicao(impresso(), QStringLiteral("TOTAL DO PERIODO SOLICITADO")) >= 0);
    }

    // Two card sales on this printer, 30 credit and 20 debit, and one of 99 on another. The card
    // kind comes from the sale's MOV_TCT, 10 and 20 here, as the movements carry only a card
    // amount.
    void meiosDePagamentoComDoisCartoes()
    {
        caixa(false);
        movimento(1, 8, 0, 0, 30);
        movimento(2, 8, 0, 0, 20);
        movimento(3, 8, 0, 0, 99);
        venda(11, 1, 30, 10);
        venda(12, 2, 20, 20);
        // The foreign serial number keeps this 99 out of the credit line and out of the day's
        // total.
        venda(13, 3, 99, 10, QStringLiteral("OUTRA IMPRESSORA"));
        impressao().ImprimeMeiosPagamentos(m_dia, m_dia);
        const QStringList l = impresso();
        const int data = posicao(l, QStringLiteral("DATA: 10/05/2024"));
        QVERIFY(data > 0);
        // Offset 4 from the date line: the column headings are at offset 1 and the card lines
        // follow other payment lines.
        QCOMPARE(l.at(data + 4), QStringLiteral("CARTAO_CREDITO CUPOM FISCAL               30,00"));
        QCOMPARE(l.at(data + 5), QStringLiteral("CARTAO_DEBITO  CUPOM FISCAL               20,00"));
        QCOMPARE(l.at(data + 6).left(15), QStringLiteral("CREDIARIO      "));
        // 30 + 20 = 50, one line below the total's heading.
        QCOMPARE(l.at(data + 8), Espacos(31) + QStringLiteral("50,00").rightJustified(16));
    }

    // The statement asks before printing. On "No" it answers false and leaves the paper untouched;
    // tests that want the paper set the recorder's reply to Yes.
    void extratoNaoConfirmado()
    {
        caixa(false);
        MessageRecorder rec;
        rec.setDefaultReply(MessageReply::No);
        QVERIFY(!impressao().ImprimeExtratoCaixa(m_dia, 1, 0));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Deseja imprimir o extrato do caixa?")});
        QCOMPARE(relatorios(impresso()), 0);
    }

    // Two stations on one till: this printer's statement counts the receipts of instalments it
    // printed and the credit its own sales abated, not those of the other station.
    void resumoSoDestaEstacao()
    {
        caixa(false);
        // Exactly 20 characters, the length of serial number that venda() and the R06 rows use.
        const QString outra = QStringLiteral("OUTRAIMPRESSORA00001");
        movimento(1, 1, 100);
        movimento(2, 8, 30);
        venda(11, 2, 30);
        movimento(3, 8, 99);
        venda(12, 3, 99, 0, outra);
        movimento(4, 6, 20, 0, 0, 0, QStringLiteral("ABATIMENTO DE CREDITO"));
        // Ties the credit abatement to movement 3, the sale of the other station, so its 20 must
        // stay out as well.
        sql(QStringLiteral("update MOVIMENTOCAIXA set MCX_MCX = 3 where MCX_COD = 4"));
        movimento(5, 6, 15);
        movimento(6, 6, 7);
        // Receipt 5 gets a register row with the other printer's serial number, receipt 6 with
        // this one's. That row decides which station printed the receipt.
        for (auto [cod, serie] : {std::pair{5, outra}, std::pair{6, m_aux.NumeroSerie20()}})
            sql(QStringLiteral("insert into RELATORIOR06 (R06_NFE, R06_COO, R06_DEN, R06_MCD, R06_MCP, R06_MCC) "
                               "values (?, ?, 'CN', ?, 1, ?)"),
                {serie, 70 + cod, m_dia, cod});
        propriedade("PRS_IRMC", QStringLiteral("S"));
        MessageRecorder rec;
        rec.setDefaultReply(MessageReply::Yes);
        QVERIFY(impressao().ImprimeExtratoCaixa(m_dia, 1, 0));
        const QStringList l = impresso();
        const int sld = posicao(l, QStringLiteral("SLD "));
        QVERIFY(sld > 0);
        // 100 opening + 30 own sale + 7 own receipt = 137. Left out are the other station's sale
        // of 99 and receipt of 15, and the 20 abated on its sale.
        QVERIFY2(l.at(sld).startsWith(QStringLiteral("SLD  137,00")), qPrintable(l.at(sld)));
    }

    void resumoDaAbertura_data()
    {
        QTest::addColumn<QString>("isc");
        QTest::addColumn<QString>("abertura");
        QTest::addColumn<QString>("saldo");
        // PRS_ISC decides whether store credit shows. The opening has 100 in cash and 50 in
        // credit, so "N" gives 0 and a total of 100, while "S" gives 50 and 150. The later 5 in
        // cash lifts the balances to 105 and 155.
        QTest::newRow("sem crediário") << "N" << "Ini  100,00    0,00    0,00      0,00    100,00"
                                       << "SLD  105,00    0,00    0,00      0,00    105,00";
        QTest::newRow("com crediário") << "S" << "Ini  100,00    0,00    0,00     50,00    150,00"
                                       << "SLD  105,00    0,00    0,00     50,00    155,00";
    }
    void resumoDaAbertura()
    {
        QFETCH(QString, isc);
        QFETCH(QString, abertura);
        QFETCH(QString, saldo);
        caixa(false);
        movimento(1, 1, 100, 0, 0, 50);
        // A kind outside the label table prints no label.
        movimento(2, 25, 5);
        propriedade("PRS_IRMC", QStringLiteral("S"));
        propriedade("PRS_ISC", isc);
        QVERIFY(impressao().ImprimeExtratoCaixa(m_dia, 1, 1));
        const QStringList l = impresso();
        const int resumo = posicao(l, QStringLiteral("RESUMO ="));
        QVERIFY(resumo > 0);
        // The rows are addressed from the heading: opening at 2, the kind without a label at 3,
        // the balance at 5.
        QCOMPARE(l.at(resumo + 2), abertura);
        // The label column stays three blanks wide, so the amounts keep their place.
        QCOMPARE(l.at(resumo + 3).left(3), QStringLiteral("   "));
        QCOMPARE(l.at(resumo + 5), saldo);
        QCOMPARE(l.at(posicao(l, QStringLiteral("CAIXA......: "))),
                 (QStringLiteral("CAIXA......: 10/05/2024") + Espacos(16) + QStringLiteral("PER.: 1")).leftJustified(48));
        // The till has no closing time, and then the closing line is left out.
        QVERIFY(posicao(l, QStringLiteral("FECHAMENTO.:")) < 0);
    }

    // A receipt of store credit brings 126,46 in cash and takes as much credit out: its row adds
    // up to its parts, as the balance line does, so the total column sums to the balance.
    void resumoSomaAsPartes()
    {
        caixa(false);
        movimento(1, 1, 100);
        movimento(2, 8, 59.90, 0, 0, 189.70);
        // Inserted by hand because movimento() would add up the parts and store 126.46 - 126.46 =
        // 0 in MCX_VLR. Here the stored value is 126.46 while the parts cancel out, and the
        // printed row must follow the parts.
        sql(QStringLiteral("insert into MOVIMENTOCAIXA (MCX_DTA, MCX_PER, MCX_COD, MCX_TIP, MCX_VLR, MCX_DIN, MCX_CRD) "
                           "values (?, 1, 3, 6, 126.46, 126.46, -126.46)"),
            {m_dia});
        propriedade("PRS_IRMC", QStringLiteral("S"));
        propriedade("PRS_ISC", QStringLiteral("S"));
        QVERIFY(impressao().ImprimeExtratoCaixa(m_dia, 1, 1));
        const QStringList l = impresso();
        const int resumo = posicao(l, QStringLiteral("RESUMO ="));
        QVERIFY(resumo > 0);
        // Cash is 100 + 126,46 + 59,90 = 286,36 and credit is -126,46 + 189,70 = 63,24, together
        // 349,60. The total column agrees: 100 + 0 + 249,60. The rows stand by movement kind, 1,
        // 6, 8, although the sale has a lower number than the receipt.
        QCOMPARE(l.mid(resumo + 2, 5),
                 (QStringList{QStringLiteral("Ini  100,00    0,00    0,00      0,00    100,00"),
                              QStringLiteral("RCr  126,46    0,00    0,00   -126,46      0,00"),
                              QStringLiteral("Ven   59,90    0,00    0,00    189,70    249,60"),
                              QStringLiteral("-").repeated(47),
                              QStringLiteral("SLD  286,36    0,00    0,00     63,24    349,60")}));
    }

    // Prints the stock and cheque parts of a closed till: two cheques due in 2 and 3 days, a
    // closing movement and a closing time.
    void estoqueECheques()
    {
        caixa(false);
        movimento(1, 1, 100);
        sql(QStringLiteral("insert into CHEQUE (CHQ_COD, CHQ_DTA, CHQ_PER, CHQ_MCX, CHQ_BCO, CHQ_AGE, CHQ_CTA, CHQ_NRO, "
                           "CHQ_VLR, CHQ_DTE, CHQ_DTV, CHQ_BDT, CHQ_BPE, CHQ_BMC, CHQ_BKP) values "
                           "(1, ?, 1, 1, '001', '1234', '5678', '000111', 100, ?, ?, ?, 1, 9, 'N')"),
            {m_dia, m_dia, m_dia.addDays(2), m_dia});
        sql(QStringLiteral("insert into CHEQUE (CHQ_COD, CHQ_DTA, CHQ_PER, CHQ_MCX, CHQ_BCO, CHQ_AGE, CHQ_CTA, CHQ_NRO, "
                           "CHQ_VLR, CHQ_DTE, CHQ_DTV, CHQ_BDT, CHQ_BPE, CHQ_BMC, CHQ_BKP) values "
                           "(2, ?, 1, 1, '001', '1234', '5678', '000112', 50, ?, ?, ?, 1, 9, 'N')"),
            {m_dia, m_dia, m_dia.addDays(3), m_dia});
        // Movement 9 of kind 99 is the closing one, and both cheques point to it through CHQ_BMC.
        movimento(9, 99, 0);
        // Sets the closing time that caixa() leaves out; it appears in the FECHAMENTO line.
        sql(QStringLiteral("update CAIXA set CXA_DHF = ? where CXA_DTA = ?"), {QDateTime(m_dia, QTime(19, 0)), m_dia});
        for (const char *c : {"PRS_IMEC", "PRS_ICHC"})
            propriedade(c, QStringLiteral("S"));
        QVERIFY(impressao().ImprimeExtratoCaixa(m_dia, 1, 1));
        const QStringList l = impresso();
        QVERIFY(posicao(l, QStringLiteral("FECHAMENTO.: 10/05/24 19:00")) > 0);
        // The 12.5 comes from CXA_QTD in caixa(). Its format drops needless decimals and fills 10
        // columns.
        QCOMPARE(l.at(posicao(l, QStringLiteral(" (=) Saldo Final"))), QStringLiteral(" (=) Saldo Final....: ") + QStringLiteral("12,5").rightJustified(10));
        const QString media = l.at(posicao(l, QStringLiteral("MEDIA: ")));
        // 2 and 3 days: 2,5 rounds to the even 2.
        QCOMPARE(media, QStringLiteral("MEDIA: 2 DIAS").leftJustified(28) + QStringLiteral("TOTAL: ") + QStringLiteral("150,00").rightJustified(10));
        // The cheque number loses its leading zeros, and the due date is the day plus 2.
        QCOMPARE(posicao(l, QStringLiteral("001 1234  5678       111      100,00 12/05/24")) > 0, true);
    }

    // The worked till: the statement of this printer is the whole till's restricted to it; the
    // cancelled receipt and its reversal leave nothing, the other printer's sale is left out.
    // Under the contract setting the sales end with the totals by condition and by form.
    void extratoDestaImpressora_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<bool>("contrato");
        QTest::addColumn<QString>("saldo");
        QTest::addColumn<QStringList>("formas");
        QTest::newRow("esta impressora") << 0 << false << "SLD  210,00   30,00   55,00      0,00    295,00" << QStringList();
        QTest::newRow("o caixa todo") << 1 << false << "SLD  280,00   30,00   55,00      0,00    365,00" << QStringList();
        QTest::newRow("esta impressora com totalizações")
            << 0 << true << "SLD  210,00   30,00   55,00      0,00    295,00"
            << QStringList{"Dinheiro         45,00 | Dinheiro          0,00", "Cartao Deb.      55,00 | Cartao Deb.       0,00"};
        QTest::newRow("o caixa todo com totalizações")
            << 1 << true << "SLD  280,00   30,00   55,00      0,00    365,00"
            << QStringList{"Dinheiro        115,00 | Dinheiro          0,00", "Cartao Deb.      55,00 | Cartao Deb.       0,00"};
    }
    // Each row prints one till with tipo 0 (this printer) or 1 (whole till) and compares the
    // complete balance line. The contract setting comes from environment variables and must change
    // the totals at the end, not the balance.
    void extratoDestaImpressora()
    {
        QFETCH(int, tipo);
        QFETCH(bool, contrato);
        QFETCH(QString, saldo);
        QFETCH(QStringList, formas);
        // Records that this printer issued the document for a movement, which is what lets the
        // movement count in this printer's statement.
        const auto r06 = [this](int coo, int mcx) {
            sql(QStringLiteral("insert into RELATORIOR06 (R06_NFE, R06_COO, R06_DEN, R06_MCD, R06_MCP, R06_MCC) "
                               "values (?, ?, 'CN', ?, 1, ?)"),
                {m_aux.NumeroSerie20(), coo, m_dia, mcx});
        };
        caixa(false);
        movimento(1, 1, 150);
        movimento(2, 2, 50, 30, 0, 0, QStringLiteral("SUPRIMENTO"));
        movimento(3, 3, -20, 0, 0, 0, QStringLiteral("SANGRIA"));
        movimento(4, 3, -15, 0, 0, 0, QStringLiteral("PAGAMENTO"));
        movimento(5, 2, 10, 0, 0, 0, QStringLiteral("RECEBIMENTO"));
        movimento(6, 28, -10, 0, 0, 0, QStringLiteral("ESTORNO REC Nº 005 (ERRO)"));
        // The cancelled receipt 5 points to its reversal 6; their +10 and -10 cancel out.
        sql(QStringLiteral("update MOVIMENTOCAIXA set MCX_MCX = 6 where MCX_COD = 5"));
        // Movements 2 to 5 get coupon numbers 12 to 15. The sales need no such row, since their
        // MOV_NFE names the printer.
        for (int mcx = 2; mcx <= 5; ++mcx)
            r06(10 + mcx, mcx);
        // 100,00 on this printer: 45,00 cash after the change, 55,00 debit card; 70,00 on another.
        movimento(7, 8, 45, 0, 55);
        venda(1001, 7, 100, 20);
        // The 70 in cash of the other printer is the difference between the two balances, 210 and
        // 280.
        movimento(8, 8, 70);
        venda(1002, 8, 70, 20, QStringLiteral("OUTRAIMPRESSORA"));
        // Each payment uses its form as instalment number too, which keeps the two payments of
        // sale 1001 apart. Form 1 gives 45 for this printer and 45 + 70 = 115 for the till; form 3
        // gives 55 for both.
        for (const auto &[mov, fpa, valor] : {std::tuple{1001, 1, 45.0}, std::tuple{1001, 3, 55.0}, std::tuple{1002, 1, 70.0}})
            sql(QStringLiteral("insert into MOVIMENTOPARCELAS (MOP_MOV, MOP_NRO, MOP_DTV, MOP_VLR, MOP_FPA) values (?, ?, ?, ?, ?)"),
                {mov, fpa, m_dia, valor, fpa});
        for (const char *c : {"PRS_IRMC", "PRS_IVEC"})
            propriedade(c, QStringLiteral("S"));
        qputenv("PDV_CONTRATO", "1234");
        // The list has a blank after the semicolon, so the contract must be found despite it.
        if (contrato)
            qputenv("PDV_CONTRATOS_TOTALIZACAO_PAGAMENTO", "999; 1234");
        // Removes the variables on each way out, including the early return of a failed check;
        // otherwise the next row would inherit the contract setting.
        const auto limpa = qScopeGuard([] {
            qunsetenv("PDV_CONTRATO");
            qunsetenv("PDV_CONTRATOS_TOTALIZACAO_PAGAMENTO");
        });
        MessageRecorder rec;
        rec.setDefaultReply(MessageReply::Yes);
        QVERIFY(impressao().ImprimeExtratoCaixa(m_dia, 1, tipo));
        const QStringList l = impresso();
        const int sld = posicao(l, QStringLiteral("SLD"));
        QVERIFY(sld > 0);
        // Cash for this printer: 150 + 50 - 20 - 15 + 10 - 10 + 45 = 210. With 30 in cheques and
        // 55 on card the line closes at 295.
        QCOMPARE(l.at(sld), saldo);
        // Compares presence with the flag, so the heading must appear with the setting and be
        // absent without it.
        QCOMPARE(posicao(l, QStringLiteral("TOTALIZACAO POR FORMA DE PAGAMENTO")) > 0, contrato);
        QCOMPARE(posicao(l, QStringLiteral("TOTALIZACAO POR CONDICAO DE PAGAMENTO")) > 0, contrato);
        const int forma = posicao(l, QStringLiteral("TOTALIZACAO POR FORMA DE PAGAMENTO"));
        if (contrato) {
            QCOMPARE(l.at(forma), QStringLiteral("TOTALIZACAO POR FORMA DE PAGAMENTO ============"));
            // The form lines start two lines below the heading.
            QCOMPARE(l.mid(forma + 2, formas.size()), formas);
        }
    }

    // With model number 9 a long sales list is split over several reports: 150 sales must give
    // three.
    void fiscNetDivideAsVendas()
    {
        caixa(false);
        for (int i = 1; i <= 150; ++i) {
            movimento(i, 8, 10);
            venda(1000 + i, i, 10);
        }
        propriedade("PRS_IVEC", QStringLiteral("S"));
        MessageRecorder rec;
        rec.setDefaultReply(MessageReply::Yes);
        QVERIFY(impressao(9).ImprimeExtratoCaixa(m_dia, 1, 0));
        const QStringList l = impresso();
        QCOMPARE(relatorios(l), 3);
        // Two continuation marks for three reports, since the last one has nothing after it.
        QCOMPARE(l.count(Espacos(35) + QStringLiteral("CONTINUA...")), 2);
        // The sales count covers the whole list, not the last part.
        QVERIFY(l.contains(QStringLiteral("VENDAS: 150")));
        // The service is called once per report, so three times for a single statement.
        QCOMPARE(m_servicos.chamadas, 3);
    }

    // The gift-card top-up receipt asked by a sibling screen, 48 columns: the card and the
    // balance, the entry's date, period and number, its tenders, its first-instalment card lines
    // and cheques, the branch. A missing entry or a printer failure prints nothing and answers
    // false so the sender hears busy; an index of -1 raises before anything prints.
    void reciboRecargaCartaoPresente()
    {
        const QDate dia(2024, 3, 15);
        // This fixture's m_prop has no PRS_COD, so the branch is set in the PROPRIEDADE table.
        // "update or insert" works whether or not the copied database already has the row.
        sql(QStringLiteral("update or insert into PROPRIEDADE (PRP_COD, PRP_INT) values ('PRS_COD', 3) matching (PRP_COD)"));
        sql(QStringLiteral("insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST) values (9, 'BLUMENAU', 'SC')"));
        sql(QStringLiteral("insert into FILIAL (FIL_COD, FIL_RAZ, FIL_INF, FIL_MUN) values (3, 'MODAS FILIAL TRES LTDA', "
                           "'12345678000195', 9)"));
        // Longer than its column: the receipt shows the first 12 characters.
        sql(QStringLiteral("insert into ADMINISTRADORACARTAO (ADC_COD, ADC_NOM) values (1, 'REDE MUITO COMPRIDA')"));
        sql(QStringLiteral("insert into BANDEIRACARTAO (BDC_COD, BDC_NOM) values (2, 'VISA')"));
        // Adds a top-up entry of kind 31 whose value is the sum of cash, cheque and card.
        const auto entrada = [&](int cod, const char *cartao, double din, double chq, double crt) {
            sql(QStringLiteral("insert into MOVIMENTOCAIXA (MCX_DTA, MCX_PER, MCX_COD, MCX_TIP, MCX_INT, MCX_VLR, MCX_DIN, "
                               "MCX_CHQ, MCX_CRT, MCX_DPT, MCX_PIX) values (?, 1, ?, 31, ?, ?, ?, ?, ?, 0, 0)"),
                {dia, cod, QLatin1String(cartao), din + chq + crt, din, chq, crt});
        };
        // The total is 1000 + 200 + 34,50 = 1.234,50. The card number has 21 digits and the
        // receipt shows the first 17.
        entrada(27, "123456789012345678901", 1000, 200, 34.5);
        // A cash-only entry, to see the card and cheque parts disappear.
        entrada(28, "55", 50, 0, 0);
        sql(QStringLiteral("insert into MOVIMENTOCAIXARECEBERCARTAO (MCRC_COD, MCRC_DTA, MCRC_PER, MCRC_MCX, MCRC_PAR, "
                           "MCRC_TPA, MCRC_TOT, MCRC_ADC, MCRC_BAN) values (1, ?, 1, 27, 1, 3, 34.5, 1, 2)"),
            {dia});
        // The second instalment of the same card is not a line of its own.
        sql(QStringLiteral("insert into MOVIMENTOCAIXARECEBERCARTAO (MCRC_COD, MCRC_DTA, MCRC_PER, MCRC_MCX, MCRC_PAR, "
                           "MCRC_TPA, MCRC_TOT, MCRC_ADC, MCRC_BAN) values (2, ?, 1, 27, 2, 3, 34.5, 1, 2)"),
            {dia});
        // Due 30 days after 15/03, printed as 14/04/2024.
        sql(QStringLiteral("insert into CHEQUE (CHQ_COD, CHQ_DTA, CHQ_PER, CHQ_MCX, CHQ_DTV, CHQ_BCO, CHQ_AGE, CHQ_CTA, "
                           "CHQ_NRO, CHQ_VLR) values (1, ?, 1, 27, ?, '001', '1234', '12345-6', 777, 200)"),
            {dia, dia.addDays(30)});
        // Stays in place to the end: this request comes from another screen, so none of its
        // outcomes may open a message here.
        MessageRecorder rec;
        // The request as the other screen sends it; %1 is the entry number, and the balance of
        // 1234.5 is carried in the request itself.
        const QString pedido =
            QStringLiteral("{\"FMCRP_DTA\":\"15/03/2024\",\"FMCRP_PER\":1,\"FMCRP_MCX\":%1,\"FMCRP_SLD\":1234.5}");
        QVERIFY(impressao().ImprimeRecargaCartaoPresenteECF(pedido.arg(27)));
        QStringList l = impresso();
        QCOMPARE(relatorios(l), 1);
        // The place-and-date line uses the current day, not the entry's.
        const QString hoje = QDate::currentDate().toString(QStringLiteral("dd")) + QStringLiteral(" de ") +
                             NomeMes(QDate::currentDate().month()) + QStringLiteral(" de ") +
                             QDate::currentDate().toString(QStringLiteral("yyyy"));
        const QStringList esperadas{
            QStringLiteral("MODAS FILIAL TRES LTDA").leftJustified(48),
            QStringLiteral("Codigo do cartao  Valor recarga Saldo do cartao"),
            QStringLiteral("12345678901234567      1.234,50        1.234,50"),
            QStringLiteral("Caixa               Período          Lançamento"),
            QStringLiteral("15/03/2024              001                0027"),
            QStringLiteral("                          Dinheiro:    1.000,00"),
            QStringLiteral("                            Cheque:      200,00"),
            QStringLiteral("                            Cartao:       34,50"),
            QStringLiteral("                             TOTAL:    1.234,50"),
            QStringLiteral("CARTÃO ========================================"),
            QStringLiteral("REDE MUITO C VISA          3              34,50"),
            QStringLiteral("CHEQUES ======================================="),
            QStringLiteral("14/04/2024 001 1234 12345-6     777      200,00"),
            (QStringLiteral("BLUMENAU/SC, ") + hoje).leftJustified(48),
            QStringLiteral("CNPJ: 12.345.678/0001-95").leftJustified(48),
        };
        // Checks that each line is there, not the order; the whole tape goes into the failure
        // message.
        for (const QString &esperada : esperadas)
            QVERIFY2(l.contains(esperada), qPrintable(esperada + QStringLiteral(" em\n") + l.join(QLatin1Char('\n'))));
        // An exact match counted once: the second instalment must not repeat the card.
        QCOMPARE(l.count(QStringLiteral("REDE MUITO C VISA          3              34,50")), 1);
        // The balance stands in 15 columns: seven blanks before 1.234,50.
        QVERIFY(l.contains(QStringLiteral("12345678901234567      1.234,50") + QLatin1Char(' ') + Espacos(7) +
                           QStringLiteral("1.234,50")));
        QCOMPARE(m_servicos.chamadas, 1);

        QVERIFY(impressao().ImprimeRecargaCartaoPresenteECF(pedido.arg(28)));
        l = impresso();
        // Without cards or cheques the headings go as well, not just the lines.
        QVERIFY(posicao(l, QStringLiteral("CARTÃO")) < 0);
        QVERIFY(posicao(l, QStringLiteral("CHEQUES")) < 0);
        QVERIFY(l.contains(QStringLiteral("                          Dinheiro:       50,00")));

        // There is no entry 43, so the answer is false.
        QVERIFY(!impressao().ImprimeRecargaCartaoPresenteECF(pedido.arg(43)));
        // An impossible date, with the other fields absent, gets the same quiet refusal.
        QVERIFY(!impressao().ImprimeRecargaCartaoPresenteECF(QStringLiteral("{\"FMCRP_DTA\":\"31/02/2024\"}")));
        QCOMPARE(relatorios(impresso()), 0);
        // Makes the next report command fail, so a valid request meets a printer error.
        m_ecf->failCommand(QStringLiteral("RelatorioGerencial"), QStringLiteral("Papel acabou"));
        QVERIFY(!impressao().ImprimeRecargaCartaoPresenteECF(pedido.arg(27)));
        QCOMPARE(relatorios(impresso()), 0);

        escreveIni(QStringLiteral("-1"));
        QString erro;
        // A missing report index is not answered with false: it raises, and the caller receives
        // the message.
        try {
            impressao().ImprimeRecargaCartaoPresenteECF(pedido.arg(27));
        } catch (const PdvError &e) {
            erro = e.message();
        }
        QCOMPARE(erro, QStringLiteral(" Nenhum relatório gerencial programado, favor verificar!"));
        QVERIFY(impresso().isEmpty());
        QVERIFY(rec.texts().isEmpty());
        // One call for each of the two receipts printed; the refused and failed requests add none.
        QCOMPARE(m_servicos.chamadas, 2);
    }

    // The printer fails at the start of the statement. The operator gets the error with the
    // printer's own text, input is released and the answer is false.
    void falhaDaImpressoraNoExtrato()
    {
        caixa(false);
        movimento(1, 1, 100);
        propriedade("PRS_IRMC", QStringLiteral("S"));
        m_ecf->failCommand(QStringLiteral("RelatorioGerencial"), QStringLiteral("Papel acabou"));
        // A second failure is armed as a marker: it is used up only if the statement sends
        // FechaRelatorio after the first error.
        m_ecf->failCommand(QStringLiteral("FechaRelatorio"), QStringLiteral("marca"));
        MessageRecorder rec;
        QVERIFY(!impressao().ImprimeExtratoCaixa(m_dia, 1, 1));
        QCOMPARE(rec.texts(MessageKind::Error), QStringList{QStringLiteral("Erro ao Imprimir o caixa!\rPapel acabou")});
        QVERIFY(!entradaUsuarioBloqueada());
        // The statement sent FechaRelatorio: the marked failure is spent.
        QString depois;
        try {
            // If the marker were still armed it would be raised here. No error, or one with
            // another text, shows that the statement had already sent the close command.
            m_ecf->FechaRelatorio();
        } catch (const PdvError &e) {
            depois = e.message();
        }
        QVERIFY(depois != QStringLiteral("marca"));
        // A failed statement must not trigger the daily stock service.
        QCOMPARE(m_servicos.chamadas, 0);
    }

    // Checks the label table and the two text helpers directly, without printing.
    void rotulos()
    {
        QCOMPARE(TImpressao::RotuloMovimento(1), QStringLiteral("Ini"));
        QCOMPARE(TImpressao::RotuloMovimento(99), QStringLiteral("Fch"));
        // A kind outside the table gives an empty label, the case that resumoDaAbertura() prints
        // as three blanks.
        QCOMPARE(TImpressao::RotuloMovimento(25), QString());
        QCOMPARE(LinhaPaf::Num(Currency::fromDouble(1234.5), QStringLiteral("#,##0.00")), QStringLiteral("1.234,50"));
        // In this format the decimals are optional: 12,5 and 12 lose their needless zeros but are
        // filled on the left to the 10 characters of the pattern.
        QCOMPARE(LinhaPaf::Num(Currency::fromDouble(12.5), QStringLiteral("###,##0.##")), QStringLiteral("      12,5"));
        QCOMPARE(LinhaPaf::Num(Currency::fromDouble(12), QStringLiteral("###,##0.##")), QStringLiteral("        12"));
        // Pad also cuts: 11 characters go into 10, which is why the DAV report shows CONDICIONA.
        QCOMPARE(LinhaPaf::Pad(QStringLiteral("CONDICIONAL"), 10), QStringLiteral("CONDICIONA"));
    }
};

// The test class sits in this .cpp, so its generated .moc has to be included after it for the
// Q_OBJECT code to be compiled.
PDV_TEST_MAIN(TstImpressaoPaf)
#include "tst_impressaopaf.moc"
