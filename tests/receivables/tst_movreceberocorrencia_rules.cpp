// The notes of a receivable title: how a remark is cut into the text list, the checks of a save,
// and the writes with their change stamps and the soft delete, against the database.
#include <receivables/movreceberocorrencia_rules.h>

#include <core/dm.h>
#include <core/fbdatabase.h>
#include <tests/receivables/receberfixture.h>

#include <tests/support/testmain.h>
#include <QtTest/QTest>

using namespace OcorrenciaReceberRules;

namespace {

// Runs the note rules on two levels: cutting, listing and checking work on plain values, while
// saving, deleting and the holder lookups run on the fixture's database. The database is built
// once for the whole class, and the notes table is emptied before each test function and data row,
// so a database test meets only the notes it wrote itself. Most expected list lines are spelled
// with the 27-blank indent below, so a change of indent shows up in the cutting and in the list
// alike.
const QString kRecuo(27, QLatin1Char(' '));

} // namespace

class TstMovReceberOcorrenciaRules : public QObject {
    Q_OBJECT

    ReceberFixture m_f;

    // The title's key has four parts: date, period, movement and code. Tests that need another
    // title copy this one and change CodigoReceber alone, so a lookup that ignored that column
    // would be caught.
    TCamposReceberOcorrencia campos() const
    {
        TCamposReceberOcorrencia c;
        c.DataBaseReceber = QDate(2024, 1, 2);
        c.PeriodoReceber = 1;
        c.MovimentoReceber = 40;
        c.CodigoReceber = 1;
        return c;
    }
    // Reads the table directly because Lista leaves deleted notes out. Each row comes back as
    // code|status|stamp|remark, so after a split on the bar index 1 is the status and index 2 the
    // stamp.
    QStringList gravadas() const
    {
        FbTransaction tr(m_f.dm->Conexao());
        FbStatement st(
            tr, QStringLiteral("select ORE_COD, ORE_STS, ORE_CRO, ORE_OBS from RECEBEROCORRENCIA order by ORE_COD"));
        st.execute();
        QStringList r;
        while (st.next())
            r << QStringLiteral("%1|%2|%3|%4")
                     .arg(st.value(0).toString(), st.value(1).toString(), st.value(2).toString(),
                          st.value(3).toString());
        st.close();
        tr.commit();
        return r;
    }

private slots:
    void initTestCase()
    {
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
    }
    void cleanupTestCase() { m_f.desmonta(); }
    void init() { m_f.exec(QStringLiteral("delete from RECEBEROCORRENCIA")); }

    void quebra_data()
    {
        QTest::addColumn<QString>("obs");
        QTest::addColumn<QStringList>("linhas");
        // 73 is the longest piece of remark on one line; with the 27 blanks in front a full line
        // is 100 characters wide.
        const QString a73(73, QLatin1Char('a')), b73(73, QLatin1Char('b'));
        QTest::newRow("150 characters without breaks: 73, 73 and 4")
            << a73 + b73 + QStringLiteral("cccc") << QStringList{kRecuo + a73, kRecuo + b73, kRecuo + "cccc"};
        QTest::newRow("exactly 73") << a73 << QStringList{kRecuo + a73};
        QTest::newRow("a break ends the line where it is")
            << QStringLiteral("LIGOU\rVAI PAGAR") << QStringList{kRecuo + "LIGOU", kRecuo + "VAI PAGAR"};
        QTest::newRow("a CR LF pair is one break")
            << QStringLiteral("LIGOU\r\nVAI PAGAR") << QStringList{kRecuo + "LIGOU", kRecuo + "VAI PAGAR"};
        // The first line is full after 73 characters, so it is cut before the break is reached.
        // The x opens the second line, the break ends that one, and y lands on the third.
        QTest::newRow("a break after the 73rd character waits for the next line")
            << a73 + QStringLiteral("x\ry") << QStringList{kRecuo + a73, kRecuo + "x", kRecuo + "y"};
        // An empty remark gives no line at all, not a line holding only the indent.
        QTest::newRow("empty") << QString() << QStringList{};
    }
    void quebra()
    {
        QFETCH(QString, obs);
        QFETCH(QStringList, linhas);
        QCOMPARE(QuebraObservacao(obs), linhas);
    }

    // Heading, remark, the agenda's line (with the finishing date when finished) and an empty line.
    void lista()
    {
        // The last value of each note is its origin, and it picks the heading: 1 gives "Manual", 3
        // gives "Troca de portador".
        const QList<OcorrenciaReceber> o{{5, QDate(2024, 3, 1), QStringLiteral("LIGAR"), 1},
                                         {6, QDate(2024, 3, 2), QStringLiteral("TROCA DE PORTADOR"), 3},
                                         {7, QDate(2024, 3, 3), QStringLiteral("COBRAR"), 1}};
        // The agenda comes in as a function, so the list can be built without a database. Its
        // three answers cover a finished task, an open one and a note with no task.
        const QList<LinhaOcorrenciaReceber> l = MontaLista(o, [](int cod) -> std::optional<AgendaOcorrencia> {
            if (cod == 5)
                return AgendaOcorrencia{QDate(2024, 3, 10), QDate(2024, 3, 11)};
            // The empty second date means not finished yet, so this note's agenda line stops after
            // the scheduled date.
            if (cod == 7)
                return AgendaOcorrencia{QDate(2024, 3, 12), {}};
            return std::nullopt;
        });
        QStringList texto;
        // Flattens each line to mark|code|text. Only a heading carries the M, but the note's code
        // is repeated on all of its lines, the closing empty one included, so any line leads back
        // to its note.
        for (const LinhaOcorrenciaReceber &x : l)
            texto << QStringLiteral("%1|%2|%3").arg(x.marca).arg(x.codigo).arg(x.linha);
        // Notes 5 and 7 take four lines each and note 6, without a task, takes three: eleven in
        // all.
        QCOMPARE(texto, (QStringList{"M|5|01/03/2024 - Manual", "|5|" + kRecuo + "LIGAR",
                                     "|5|" + kRecuo + "Agendado para 10/03/2024 - Finalizado em 11/03/2024", "|5|",
                                     "M|6|02/03/2024 - Troca de portador", "|6|" + kRecuo + "TROCA DE PORTADOR", "|6|",
                                     "M|7|03/03/2024 - Manual", "|7|" + kRecuo + "COBRAR",
                                     "|7|" + kRecuo + "Agendado para 12/03/2024", "|7|"}));
    }

    void validacao_data()
    {
        // An empty "recusa" means the note is accepted. "gravada" is the remark after the check,
        // which may differ from "obs" because the check can fill it in.
        QTest::addColumn<int>("origem");
        QTest::addColumn<QString>("obs");
        QTest::addColumn<int>("anterior");
        QTest::addColumn<int>("novo");
        QTest::addColumn<QString>("recusa");
        QTest::addColumn<QString>("gravada");
        QTest::newRow("a remark") << 1 << "LIGOU" << 0 << 0 << QString() << "LIGOU";
        // Blanks alone count as no remark, yet the refused text is left as typed.
        QTest::newRow("a blank remark") << 1 << "   " << 0 << 0
                                        << QString::fromUtf8("Observercação não informada. Favor verificar!") << "   ";
        QTest::newRow("a holder change without text") << 3 << "" << 1 << 2 << QString() << "TROCA DE PORTADOR";
        QTest::newRow("a holder change with text")
            << 3 << "ENVIADO AO BANCO" << 1 << 2 << QString() << "ENVIADO AO BANCO";
        // The default remark is filled in even when the save is refused: the note already reads
        // TROCA DE PORTADOR when the missing holder is reported.
        QTest::newRow("a holder change without the new holder") << 3 << "" << 1 << 0 << "Informe o portador!"
                                                                << "TROCA DE PORTADOR";
        QTest::newRow("to the same holder")
            << 3 << "" << 2 << 2 << QString::fromUtf8("Não é possivel alteração para o mesmo portador!")
            << "TROCA DE PORTADOR";
    }
    void validacao()
    {
        QFETCH(int, origem);
        QFETCH(QString, obs);
        QFETCH(int, anterior);
        QFETCH(int, novo);
        QFETCH(QString, recusa);
        QFETCH(QString, gravada);
        OcorrenciaReceber o;
        o.ORE_ORI = origem;
        o.ORE_OBS = obs;
        o.ORE_LZA = anterior;
        o.ORE_LZT = novo;
        // The check must run before the remark is compared, since it changes the note it is given.
        QCOMPARE(ValidaGravacao(o).texto, recusa);
        QCOMPARE(o.ORE_OBS, gravada);
    }

    void holderChangesStayAsTheyAre()
    {
        OcorrenciaReceber troca;
        // The origin alone decides: with nothing else set, origin 3 blocks both changing and
        // deleting, while a default note allows both.
        troca.ORE_ORI = 3;
        QCOMPARE(RecusaAlteracao(troca), QString::fromUtf8("Alteração de troca de portador não permitida!"));
        QCOMPARE(RecusaExclusao(troca), QString::fromUtf8("Exclusão não permitida para essa ocorrência!"));
        QVERIFY(RecusaAlteracao(OcorrenciaReceber{}).isEmpty());
        QVERIFY(RecusaExclusao(OcorrenciaReceber{}).isEmpty());
    }

    // Created, changed and deleted, each with a new stamp; the deleted one stays in the table
    // and leaves the list.
    void gravaAlteraExclui()
    {
        FbDatabase &db = m_f.dm->Conexao();
        OcorrenciaReceber o;
        o.ORE_OBS = QStringLiteral("LIGOU");
        try {
            // Grava writes the new code and stamp back into the note. The later save with the same
            // object therefore changes this row instead of adding a second one.
            Grava(db, campos(), o, QDate(2024, 3, 5));
        } catch (const std::exception &e) {
            QFAIL(e.what());
        }
        QVERIFY(o.ORE_COD > 0);
        const int criada = o.ORE_CRO;
        QCOMPARE(Lista(db, campos()).size(), 1);
        QCOMPARE(Lista(db, campos()).first().ORE_DTE, QDate(2024, 3, 5));
        TCamposReceberOcorrencia outro = campos();
        // Same date, period and movement but another code: the first title's note must not appear
        // here.
        outro.CodigoReceber = 2;
        QVERIFY(Lista(db, outro).isEmpty());

        o.ORE_OBS = QStringLiteral("LIGOU DE NOVO");
        Grava(db, campos(), o, QDate(2024, 3, 6));
        QVERIFY(o.ORE_CRO > criada);
        const int alterada = o.ORE_CRO;
        QCOMPARE(Lista(db, campos()).first().ORE_OBS, QStringLiteral("LIGOU DE NOVO"));

        Exclui(db, o.ORE_COD);
        QVERIFY(Lista(db, campos()).isEmpty());
        // The row is still there after the delete, so first() has something to return. Its status
        // is now I, and its stamp is higher than that of the last change.
        const QStringList linha = gravadas().first().split(QLatin1Char('|'));
        QCOMPARE(linha.at(1), QStringLiteral("I"));
        QVERIFY(linha.at(2).toInt() > alterada);
    }

    // The title's present holder is the previous holder of a change; an inactive holder is told.
    void portadores()
    {
        FbDatabase &db = m_f.dm->Conexao();
        // init() empties only the notes table, so this test clears the holders and titles it
        // depends on by itself.
        m_f.exec(QStringLiteral("delete from LOCALIZACAOTITULO"));
        m_f.exec(QStringLiteral("insert into LOCALIZACAOTITULO (LZT_COD, LZT_NOM, LZT_SIT, LZT_PAD) values "
                                "(1, 'CARTEIRA', 'A', 'S')"));
        m_f.exec(QStringLiteral("insert into LOCALIZACAOTITULO (LZT_COD, LZT_NOM, LZT_SIT, LZT_PAD) values "
                                "(2, 'BANCO', 'I', 'N')"));
        m_f.exec(QStringLiteral("delete from RECEBER"));
        // Date, period, movement and code repeat the key from campos(), and the final 1 is the
        // holder CARTEIRA.
        m_f.exec(
            QStringLiteral("insert into RECEBER (REC_DTA, REC_PER, REC_MCX, REC_COD, REC_ORI, REC_TPC, REC_INF, "
                           "REC_DTE, REC_DTV, REC_VLT, REC_VLR, REC_LZT) values ('2024-01-02', 1, 40, 1, 1, 'CPF', "
                           "'52998224725', '2024-01-02', '2024-02-02', 10, 10, 1)"));
        const auto atual = PortadorDoTitulo(db, campos());
        QVERIFY(atual);
        QCOMPARE(atual->first, 1);
        QCOMPARE(atual->second, QStringLiteral("CARTEIRA"));
        TCamposReceberOcorrencia outro = campos();
        outro.CodigoReceber = 9;
        QVERIFY(!PortadorDoTitulo(db, outro));
        // An inactive holder is still found, by name and with false as its active flag. Only an
        // unknown code, such as 3 below, gives an empty answer.
        QCOMPARE(Portador(db, 2), (std::optional<std::pair<QString, bool>>{{QStringLiteral("BANCO"), false}}));
        QVERIFY(!Portador(db, 3));
    }
};

PDV_TEST_MAIN(TstMovReceberOcorrenciaRules)
#include "tst_movreceberocorrencia_rules.moc"
