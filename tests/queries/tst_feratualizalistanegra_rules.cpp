// The blocking update of one customer: what the head office (a copy of the template with its own
// columns) and this shop's titles say, and what the release list holds afterwards; the document
// type a typed number belongs to.
#include <queries/feratualizalistanegra_rules.h>
#include <registrations/listanegracliente.h>

#include <core/fbdatabase.h>
#include <core/sqlquery.h>
#include <tests/support/sqlteste.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <tests/support/testmain.h>

namespace {

// The customer all update tests are about; at the head office the same number belongs to
// collaborator 40.
const QString kLnCpf = QStringLiteral("52998224725");
// Entries in the release list are 20 characters wide: 3 letters, 11 digits and 6 spaces here. The
// list is these blocks joined without a separator, so the padding is part of the value.
const QString kLnEntrada = QStringLiteral("CPF52998224725      ");
// Another customer's entry, which has to survive every change made for the first one.
const QString kLnOutra = QStringLiteral("CNPJ11222333000181  ");

} // namespace

// Calls the update rules without any dialog. The shop's database stays attached for the whole run,
// while the head office is a file opened anew for each use. The databases are copied once and
// their rows reset before each data row, so a test may count on the fixtures of init() and nothing
// left by its predecessor.
class TstFerAtualizaListaNegraRules : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Attached in initTestCase() and detached in cleanupTestCase().
    FbDatabase m_local;
    QString m_matriz;
    // A copy without the head office's extra columns, used to make its queries fail.
    QString m_matrizSemColunas;
    // Counts every head-office opening, including those the fixtures make through naMatriz(), so
    // it has to be zeroed right before the call being measured.
    int m_conexoes = 0;
    // A fixed day, handed to the update as today, keeps the overdue counts independent of the
    // clock.
    const QDate m_hoje = QDate(2026, 6, 15);

    void local(const QString &sql, const QVariantList &params = {}) { TestSupport::executaSql(m_local, sql, params); }
    // The count goes up before attach(), so an attempt that throws is counted as well. Ownership
    // of the connection goes to the caller.
    std::unique_ptr<FbDatabase> abre(const QString &caminho)
    {
        ++m_conexoes;
        auto db = std::make_unique<FbDatabase>();
        FbConnectParams p;
        p.database = caminho;
        db->attach(p);
        return db;
    }
    // Opens and closes its own connection for each statement, so no fixture connection is left
    // open when the update asks for one.
    void naMatriz(const QString &sql, const QVariantList &params = {})
    {
        auto db = abre(m_matriz);
        TestSupport::executaSql(*db, sql, params);
        db->detach();
    }
    // Writes a one-letter setting. Matching on PRP_COD makes it work whether or not the row
    // exists.
    void poe(const char *chave, const QString &letra)
    {
        local(QStringLiteral("update or insert into PROPRIEDADE (PRP_COD, PRP_TIP, PRP_CHA) values (?, 'C', ?) "
                             "matching (PRP_COD)"),
              {QString::fromLatin1(chave), letra});
    }
    // A null value reads as an empty string, which is what the rows with an empty expected list
    // compare with. Padding is kept.
    QString lista()
    {
        const QVariant v = TestSupport::valorSql(m_local, QStringLiteral("select PRP_STR from PROPRIEDADE where "
                                                                         "PRP_COD = 'PRS_ELNE'"));
        return v.isNull() ? QString() : v.toString();
    }
    // Stores the text as given; callers pass complete 20-character entries.
    void poeLista(const QString &valor)
    {
        local(QStringLiteral("update or insert into PROPRIEDADE (PRP_COD, PRP_TIP, PRP_STR) values ('PRS_ELNE', 'S', ?) "
                             "matching (PRP_COD)"),
              {valor});
    }
    // A head-office title of the customer, `dias` overdue, of branch `filial`.
    void tituloMatriz(int codigo, int filial, int valor, int dias, int parcela = 0)
    {
        // Company 1 and collaborator 40 match the records init() creates. The due date is counted
        // back from m_hoje and the title's own date lies 30 days earlier: with dias = 40 the title
        // is dated 2026-04-06 and due 2026-05-06. `parcela` carries the shop's title number where
        // the two sides must be matched.
        naMatriz(QStringLiteral("insert into RECEBER (REC_COD, REC_EMP, REC_COL, REC_FIL, REC_VLR, REC_DTV, REC_DTA, "
                                "REC_PER, REC_MCX, REC_PAR) values (?, 1, 40, ?, ?, ?, ?, 1, 1, ?)"),
                 {codigo, filial, valor, m_hoje.addDays(-dias), m_hoje.addDays(-dias - 30), parcela});
    }

private slots:
    // Runs once, since copying three databases for each row would be slow; init() resets the rows
    // instead.
    void initTestCase()
    {
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/listanegra-XXXXXX"));
        QVERIFY(m_dir->isValid());
        m_matriz = m_dir->filePath(QStringLiteral("matriz.fdb"));
        m_matrizSemColunas = m_dir->filePath(QStringLiteral("matrizvelha.fdb"));
        const QString loja = m_dir->filePath(QStringLiteral("loja.fdb"));
        QString erro;
        for (const QString &c : {m_matriz, m_matrizSemColunas, loja})
            QVERIFY2(TestSupport::TemplateDatabase::copyTo(c, &erro), qPrintable(erro));
        // The head office's own columns: company, collaborator, branch and extension of a title.
        auto db = abre(m_matriz);
        // Applied to m_matriz alone. The other head-office copy stays without these columns, which
        // erroDaMatrizNaoGrava depends on.
        for (const char *ddl : {"ALTER TABLE CLIENTE ADD CLI_EMP INTEGER, ADD CLI_COL INTEGER",
                                "ALTER TABLE RECEBER ADD REC_DPR DATE, ADD REC_PAR INTEGER, ADD REC_FIL INTEGER",
                                "ALTER TABLE CATEGORIAFINANCEIRA ADD CTF_EMP INTEGER"})
            db->executeImmediate(QString::fromLatin1(ddl));
        db->detach();
        FbConnectParams p;
        p.database = loja;
        m_local.attach(p);
    }
    void cleanupTestCase() { m_local.detach(); }

    // Runs before each test function and each data row, and leaves the shop without customers,
    // titles or release list.
    void init()
    {
        for (const char *t : {"delete from RECEBER", "delete from CLIENTE", "delete from PROPRIEDADE where PRP_COD "
                                                                            "in ('PRS_ELNE', 'PRS_CLC', 'PRS_APIW', 'PRS_COD')"})
            local(QString::fromLatin1(t));
        for (const char *t : {"delete from RECEBER", "delete from CHEQUE", "delete from COLABORADOREMPRESAOCORRENCIA",
                              "delete from CLIENTE", "delete from CATEGORIAFINANCEIRA", "delete from COLABORADOR"})
            naMatriz(QString::fromLatin1(t));
        // This shop is branch 2, so a head-office title of branch 2 is its own and its state here
        // decides; branches 3 and 4 are other shops.
        local(QStringLiteral("update or insert into PROPRIEDADE (PRP_COD, PRP_TIP, PRP_INT) values ('PRS_COD', 'I', 2) "
                             "matching (PRP_COD)"));
        naMatriz(QStringLiteral("insert into COLABORADOR (COL_COD, COL_TIP, COL_INF, COL_RAZ) values (40, 'CPF', ?, 'MARIA')"),
                 {kLnCpf});
        // The limits the overdue rows play against: more than 10 days late, at least 2 titles, and
        // a total measured against 150.
        naMatriz(QStringLiteral("insert into CATEGORIAFINANCEIRA (CTF_EMP, CTF_COD, CTF_NOM, CTF_BCS, CTF_CKD, CTF_DIA, "
                                "CTF_NRO, CTF_TOL) values (1, 7, 'PRATA', 'S', 'S', 10, 2, 150)"));
        // Ties the document to collaborator 40 and to category 7, and so to the limits above.
        naMatriz(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_EMP, CLI_COL, CLI_CTF) values ('CPF', ?, 1, 40, 7)"),
                 {kLnCpf});
        // The nine statements above went through naMatriz() and were counted.
        m_conexoes = 0;
    }

    // Blocked customers with and without reasons left, at the head office and in this shop, and
    // the settings and head office that keep the list as it was.
    void reavaliacao_data()
    {
        QTest::addColumn<QString>("marca");      // CLI_BLM of the shop's record
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("antes");
        QTest::addColumn<QString>("depois");
        QTest::addColumn<int>("conexoes");       // head-office connections asked

        const QString e = kLnEntrada, o = kLnOutra;
        // The new entry goes to the end, so the list grows from 20 to 40 characters.
        QTest::newRow("bloqueado sem pendência") << "B" << "" << o << o + e << 1;
        // A customer not marked B is left alone: the entry stays and the head office is not even
        // asked.
        QTest::newRow("não bloqueado") << "L" << "" << e << e << 0;
        // An entry already present is not added again, though the head office is still consulted.
        QTest::newRow("já liberado não repete") << "B" << "" << e << e << 1;
        // A reason to block takes out this customer's entry and leaves the other one in place.
        QTest::newRow("cheque devolvido") << "B" << "cheque" << o + e << o << 1;
        QTest::newRow("cheque devolvido já acertado") << "B" << "cheque acertado" << "" << e << 1;
        // One title of 200 is above the value of 150 but is only one of the two needed.
        QTest::newRow("vencido abaixo do número") << "B" << "um vencido" << "" << e << 1;
        // Two titles of 100, 40 and 11 days late, reach both limits: 2 titles and 200 in total.
        // They belong to different branches and still add up.
        QTest::newRow("vencidos no número e valor") << "B" << "dois vencidos" << e << "" << 1;
        // Two titles of 70 make 140, short of 150.
        QTest::newRow("vencidos abaixo do valor") << "B" << "dois vencidos baixos" << "" << e << 1;
        // The titles are 10 and 5 days late. Exactly 10 is still tolerated, while the 11 days of
        // the earlier row are not.
        QTest::newRow("vencidos na tolerância de dias") << "B" << "dois vencidos recentes" << "" << e << 1;
        QTest::newRow("ocorrência de bloqueio vigente") << "B" << "ocorrencia" << e << "" << 1;
        // The end date is today itself, so an occurrence ending today no longer blocks.
        QTest::newRow("ocorrência encerrada") << "B" << "ocorrencia encerrada" << "" << e << 1;
        QTest::newRow("título da loja pago aqui") << "B" << "titulo pago aqui" << "" << e << 1;
        QTest::newRow("título da loja aberto aqui") << "B" << "titulo aberto aqui" << e << "" << 1;
        // Every copy of the entry goes, not just the first: e + o + e becomes o.
        QTest::newRow("liberado duas vezes e bloqueado") << "B" << "ocorrencia" << e + o + e << o << 1;
        // The opener is called once and returns null; with no answer the list is kept as it was.
        QTest::newRow("matriz fora do ar") << "B" << "sem matriz" << o << o << 1;
        // With either of these two settings the update stops before asking for a connection, hence
        // 0.
        QTest::newRow("consulta on-line") << "B" << "clc" << o << o << 0;
        QTest::newRow("servidor de retaguarda") << "B" << "apiw" << o << o << 0;
    }
    void reavaliacao()
    {
        QFETCH(QString, marca);
        QFETCH(QString, caso);
        QFETCH(QString, antes);
        QFETCH(QString, depois);
        QFETCH(int, conexoes);
        local(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_BLM) values ('CPF', ?, 'MARIA', ?)"),
              {kLnCpf, marca});
        // For an empty start no row is written at all, so these cases also cover a list that does
        // not exist yet.
        if (!antes.isEmpty())
            poeLista(antes);
        // The prefix covers both cheque cases. They differ in CHQ_DAC: null while the cheque is
        // unsettled, today's date once it is.
        if (caso.startsWith(QLatin1String("cheque")))
            naMatriz(QStringLiteral("insert into CHEQUE (CHQ_DTA, CHQ_PER, CHQ_MCX, CHQ_COD, CHQ_EMP, CHQ_VLR, CHQ_STS, "
                                    "CHQ_COL, CHQ_DAC) values (?, 1, 1, 1, 1, 50, '3', 40, ?)"),
                     {m_hoje.addDays(-20), caso.endsWith(QLatin1String("acertado")) ? QVariant(m_hoje) : QVariant()});
        if (caso == QLatin1String("um vencido"))
            tituloMatriz(1, 3, 200, 40);
        if (caso == QLatin1String("dois vencidos")) {
            tituloMatriz(1, 3, 100, 40);
            tituloMatriz(2, 4, 100, 11);
        }
        if (caso == QLatin1String("dois vencidos baixos")) {
            tituloMatriz(1, 3, 70, 40);
            tituloMatriz(2, 3, 70, 40);
        }
        if (caso == QLatin1String("dois vencidos recentes")) {
            tituloMatriz(1, 3, 100, 10);
            tituloMatriz(2, 3, 100, 5);
        }
        // A null end date means the occurrence is still in force.
        if (caso.startsWith(QLatin1String("ocorrencia")))
            naMatriz(QStringLiteral("insert into COLABORADOREMPRESAOCORRENCIA (CEO_EMP, CEO_COL, CEO_ABV, CEO_ORI, CEO_DTI) "
                                    "values (1, 40, 'B', 7, ?)"),
                     {caso.endsWith(QLatin1String("encerrada")) ? QVariant(m_hoje) : QVariant()});
        if (caso.startsWith(QLatin1String("titulo"))) {
            // The head office still sees it open; this shop knows whether it was paid.
            tituloMatriz(1, 2, 100, 40, 77);
            // Number 77 is the one given to tituloMatriz() as `parcela`, and the due dates agree.
            // REC_VTP is the amount paid: 100 of 100 closes the title, 40 of 100 leaves it open
            // and keeps the customer blocked.
            local(QStringLiteral("insert into RECEBER (REC_COD, REC_DTA, REC_PER, REC_MCX, REC_TPC, REC_INF, REC_CTL, "
                                 "REC_TIP, REC_VLR, REC_VTP, REC_DTV) values (77, ?, 1, 1, 'CPF', ?, 2, 1, 100, ?, ?)"),
                  {m_hoje.addDays(-70), kLnCpf, caso.endsWith(QLatin1String("pago aqui")) ? 100 : 40,
                   m_hoje.addDays(-40)});
        }
        if (caso == QLatin1String("clc"))
            poe("PRS_CLC", QStringLiteral("O"));
        if (caso == QLatin1String("apiw"))
            poe("PRS_APIW", QStringLiteral("S"));
        // The fixtures above may have opened the head office, and only the update's own requests
        // are to be counted.
        m_conexoes = 0;
        const bool semMatriz = caso == QLatin1String("sem matriz");
        // Read back before the call, so the expected answer comes from what was really stored.
        const QString lidaAntes = lista();
        // The type is passed with a trailing space on purpose: padding must not stop the customer
        // or the entry from being matched.
        const bool mudou = AtualizaListaNegraCliente(
            m_local, QStringLiteral("CPF "), kLnCpf,
            [this, semMatriz]() -> std::unique_ptr<FbDatabase> {
                if (semMatriz) {
                    // abre() is skipped here, so the request is counted by hand.
                    ++m_conexoes;
                    return nullptr;
                }
                return abre(m_matriz);
            },
            m_hoje);
        QCOMPARE(lista(), depois);
        // The tool tells a change from none by this answer.
        QCOMPARE(mudou, depois != lidaAntes);
        QCOMPARE(m_conexoes, conexoes);
    }

    // A head office that cannot answer the question: the error reaches the caller, nothing written.
    void erroDaMatrizNaoGrava()
    {
        local(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_BLM) values ('CPF', ?, 'MARIA', 'B')"),
              {kLnCpf});
        // Something has to be in the list beforehand, otherwise an untouched list and an emptied
        // one would look the same.
        poeLista(kLnOutra);
        // The customer is blocked, so the update does go to the head office, where the queries
        // fail for want of the extra columns.
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 AtualizaListaNegraCliente(m_local, QStringLiteral("CPF"), kLnCpf,
                                                           [this] { return abre(m_matrizSemColunas); }, m_hoje));
        QCOMPARE(lista(), kLnOutra);
    }

    void entrada_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("inscricao");
        QTest::addColumn<QString>("entrada");
        // Spaces around the type are dropped before joining: 3 letters and 11 digits, then 6
        // spaces.
        QTest::newRow("cpf") << " CPF " << "52998224725" << "CPF52998224725      ";
        // 4 letters and 19 digits make 23 characters; the last 3 are cut, leaving 16 digits.
        QTest::newRow("cortada em 20") << "CNPJ" << "1122233300018199999" << "CNPJ1122233300018199";
        // 2 letters and 6 digits, filled up with 12 spaces.
        QTest::newRow("estrangeiro") << "EX" << "000123" << "EX000123            ";
    }
    void entrada()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, inscricao);
        QFETCH(QString, entrada);
        QCOMPARE(EntradaListaNegra(tipo, inscricao), entrada);
    }

    void reconhece_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("escolhido");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("inscricao");
        // A number that is valid for another type overrides the type chosen in the box.
        QTest::newRow("cnpj com cpf escolhido") << "11222333000181" << "CPF" << "CNPJ" << "11222333000181";
        QTest::newRow("cpf com cnpj escolhido") << "52998224725" << "CNPJ" << "CPF" << "52998224725";
        // The hyphen marks no error and stays in the number.
        QTest::newRow("ruc") << "80012345-0" << "CPF" << "RUC" << "80012345-0";
        // Six characters are taken as a foreign code even while CPF is chosen.
        QTest::newRow("seis caracteres estrangeiro") << "ABC123" << "CPF" << "EX" << "ABC123";
        // Zeros are added up to six characters because EX is the chosen type.
        QTest::newRow("ex curto com zeros") << "123" << "EX" << "EX" << "000123";
        // A short code that is not a number counts as zero, so A1 gives 000000 and the letters are
        // lost.
        QTest::newRow("ex curto sem número") << "A1" << "EX" << "EX" << "000000";
        // The last digit fails the CPF check, so nothing is recognised and both type and number
        // stay as entered.
        QTest::newRow("cpf inválido fica") << "52998224726" << "CPF" << "CPF" << "52998224726";
    }
    void reconhece()
    {
        QFETCH(QString, texto);
        QFETCH(QString, escolhido);
        QFETCH(QString, tipo);
        QFETCH(QString, inscricao);
        // A static call on plain strings: neither database takes part in the answer.
        const DocumentoListaNegra d = TFerAtualizaListaNegraRules::Reconhece(texto, escolhido);
        QCOMPARE(d.tipo, tipo);
        QCOMPARE(d.inscricao, inscricao);
    }
};

PDV_TEST_MAIN(TstFerAtualizaListaNegraRules)
#include "tst_feratualizalistanegra_rules.moc"
