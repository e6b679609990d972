// The occurrences screen of a receivable title as the operator uses it: a remark typed and read
// back as the text list, a holder change with its refusals, and a remark deleted.
#include <receivables/movreceberocorrencia.h>

#include <core/dm.h>
#include <core/fbdatabase.h>
#include <tests/receivables/receberfixture.h>
#include <tests/support/messagerecorder.h>

#include <tests/support/testmain.h>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

// Works the occurrences screen of one title through its buttons and fields, then checks both the
// text list and the stored row. The database is built once, but init() clears and refills the
// tables of occurrences, holders and titles before each test. abre() opens a new screen on that
// title with a fixed day, so the expected dates do not depend on when the test runs. A test goes
// from BtnInclui into editing and leaves it through BtnGrava, which stays in editing when it
// refuses the input.
class TstMovReceberOcorrencia : public QObject {
    Q_OBJECT

    ReceberFixture m_f;
    const QDate m_hoje{2024, 3, 5};

    // The four key fields and the customer must agree with the RECEBER row that init() inserts, as
    // the screen finds the title by them.
    static TCamposReceberOcorrencia campos()
    {
        TCamposReceberOcorrencia c;
        c.DataBaseReceber = QDate(2024, 1, 2);
        c.PeriodoReceber = 1;
        c.MovimentoReceber = 40;
        c.CodigoReceber = 1;
        c.TipoCliente = QStringLiteral("CPF");
        c.InscricaoCliente = QStringLiteral("52998224725");
        return c;
    }
    std::unique_ptr<TFrmMovReceberOcorrencia> abre()
    {
        auto f = std::make_unique<TFrmMovReceberOcorrencia>(nullptr, *m_f.dm, campos(), m_hoje);
        f->show();
        return f;
    }
    // Reads the second column, where one occurrence takes several rows: heading, wrapped text and
    // a closing blank. The row count is therefore not the number of occurrences.
    static QStringList lista(const TFrmMovReceberOcorrencia &f)
    {
        QStringList r;
        for (int i = 0; i < f.DBGTela->rowCount(); ++i)
            r << f.DBGTela->item(i, 1)->text();
        return r;
    }
    // Fetches a single value, so the tests join columns with || to compare several at once. In
    // Firebird one null column makes the whole result null, which arrives here as an empty string.
    QString sql(const QString &s) const { return m_f.scalar(s).toString(); }

private slots:
    void initTestCase()
    {
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
    }
    void cleanupTestCase() { m_f.desmonta(); }
    void init()
    {
        for (const char *t : {"RECEBEROCORRENCIA", "LOCALIZACAOTITULO", "RECEBER"})
            m_f.exec(QStringLiteral("delete from ") + QLatin1String(t));
        // Three holders for the change test: 1 is the title's own, 2 is active and can be chosen,
        // 3 is inactive.
        m_f.exec(QStringLiteral("insert into LOCALIZACAOTITULO (LZT_COD, LZT_NOM, LZT_SIT, LZT_PAD) values "
                                "(1, 'CARTEIRA', 'A', 'S')"));
        m_f.exec(QStringLiteral("insert into LOCALIZACAOTITULO (LZT_COD, LZT_NOM, LZT_SIT, LZT_PAD) values "
                                "(2, 'BANCO', 'A', 'N')"));
        m_f.exec(QStringLiteral("insert into LOCALIZACAOTITULO (LZT_COD, LZT_NOM, LZT_SIT, LZT_PAD) values "
                                "(3, 'COBRANCA ANTIGA', 'I', 'N')"));
        m_f.exec(
            QStringLiteral("insert into RECEBER (REC_DTA, REC_PER, REC_MCX, REC_COD, REC_ORI, REC_TPC, REC_INF, "
                           "REC_DTE, REC_DTV, REC_VLT, REC_VLR, REC_LZT) values ('2024-01-02', 1, 40, 1, 1, 'CPF', "
                           "'52998224725', '2024-01-02', '2024-02-02', 10, 10, 1)"));
    }

    // No occurrence yet: an empty list, nothing to change or delete. A remark of 150 characters
    // reads as its heading and three lines.
    void observacaoLonga()
    {
        auto f = abre();
        QCOMPARE(f->DBGTela->rowCount(), 0);
        QVERIFY(!f->BtnAltera->isEnabled());
        QVERIFY(!f->BtnExclui->isEnabled());
        f->BtnInclui->click();
        QCOMPARE(f->LblEmissao->text(), QStringLiteral("05/03/2024"));
        // isHidden() tells whether the group itself was hidden, whatever the state of its parents.
        // A manual remark has no use for the holder fields.
        QVERIFY(f->GRBPortador->isHidden());
        // 73 + 73 + 4 characters make the 150 of the remark. The list breaks the text at 73, so
        // the lines come out as all A, all B and the four C, each indented by 27 blanks.
        const QString a(73, QLatin1Char('A')), b(73, QLatin1Char('B'));
        f->MemObservacao->setPlainText(a + b + QStringLiteral("CCCC"));
        f->BtnGrava->click();
        QVERIFY(!f->Editando());
        const QString recuo(27, QLatin1Char(' '));
        QCOMPARE(lista(*f), (QStringList{QStringLiteral("05/03/2024 - Manual"), recuo + a, recuo + b,
                                         recuo + QStringLiteral("CCCC"), QString()}));
        // Reads as status A, origin 1, then title code 1 and entry 40 run together as 140.
        QCOMPARE(sql(QStringLiteral("select ORE_STS || ORE_ORI || '|' || ORE_REC || ORE_RMC from RECEBEROCORRENCIA")),
                 QStringLiteral("A1|140"));
    }

    void observacaoVazia()
    {
        MessageRecorder rec;
        auto f = abre();
        f->BtnInclui->click();
        // Blanks alone count as no text: the save is refused and the screen stays in editing, so
        // the operator can go on typing.
        f->MemObservacao->setPlainText(QStringLiteral("   "));
        f->BtnGrava->click();
        QCOMPARE(rec.texts(), QStringList{QString::fromUtf8("Observercação não informada. Favor verificar!")});
        QVERIFY(f->Editando());
    }

    // The title is with holder 1: a change to it is refused, an inactive one is told, and a
    // change to 2 without text is stored as "TROCA DE PORTADOR" leaving the title's holder.
    void trocaDePortador()
    {
        MessageRecorder rec;
        auto f = abre();
        f->BtnInclui->click();
        // Setting the index from code does not emit activated, which Qt reserves for a choice by
        // the user, so the signal is sent by hand to make the holder fields appear.
        f->CBOrigem->setCurrentIndex(1);
        emit f->CBOrigem->activated(1);
        QVERIFY(!f->GRBPortador->isHidden());
        QCOMPARE(f->LblPortadorAnterior->text(), QStringLiteral("CARTEIRA"));
        // setText does not emit editingFinished either, and the screen looks the holder up on that
        // signal.
        const auto digita = [&f](const char *codigo) {
            f->EdtPortador->setText(QLatin1String(codigo));
            emit f->EdtPortador->editingFinished();
        };
        // The two refusals come at different moments: the title's own holder 1 is accepted in the
        // field and refused on saving, while the inactive 3 is refused as soon as it is typed and
        // the field is cleared.
        digita("1");
        f->BtnGrava->click();
        digita("3");
        QVERIFY(f->EdtPortador->text().isEmpty());
        digita("2");
        QCOMPARE(f->LblPortadorNovo->text(), QStringLiteral("BANCO"));
        f->BtnGrava->click();
        QCOMPARE(rec.texts(), (QStringList{QString::fromUtf8("Não é possivel alteração para o mesmo portador!"),
                                           QString::fromUtf8("Portador está inativo. Favor verificar!")}));
        QVERIFY(!f->Editando());
        // Origin 3, from holder 1 to holder 2. No remark was typed, so the text is the one the
        // screen supplies.
        QCOMPARE(sql(QStringLiteral("select ORE_ORI || '|' || ORE_LZA || '|' || ORE_LZT || '|' || ORE_OBS from "
                                    "RECEBEROCORRENCIA")),
                 QStringLiteral("3|1|2|TROCA DE PORTADOR"));
        QCOMPARE(sql(QStringLiteral("select REC_LZT from RECEBER")), QStringLiteral("1"));
        QCOMPARE(lista(*f).first(), QStringLiteral("05/03/2024 - Troca de portador"));
        // Once saved it can be neither changed nor deleted.
        rec.clear();
        // click() does nothing on a disabled button, so the two messages also show that both
        // buttons stay enabled and that the refusal comes from their handlers.
        f->BtnAltera->click();
        f->BtnExclui->click();
        QCOMPARE(rec.texts(), (QStringList{QString::fromUtf8("Alteração de troca de portador não permitida!"),
                                           QString::fromUtf8("Exclusão não permitida para essa ocorrência!")}));
    }

    // Deleting keeps the row as "I" with a new stamp and empties the list.
    void excluiObservacao()
    {
        MessageRecorder rec;
        rec.setDefaultReply(MessageReply::Yes);
        auto f = abre();
        f->BtnInclui->click();
        f->MemObservacao->setPlainText(QStringLiteral("LIGAR AMANHA"));
        f->BtnGrava->click();
        // The stamp is read before the deletion so that the last check can show it has grown; the
        // row itself remains with status I, and the list leaves it out.
        const int criada = m_f.scalar(QStringLiteral("select ORE_CRO from RECEBEROCORRENCIA")).toInt();
        f->BtnExclui->click();
        QCOMPARE(rec.texts(), QStringList{QString::fromUtf8("Confirma a exclusão?")});
        QCOMPARE(f->DBGTela->rowCount(), 0);
        QCOMPARE(sql(QStringLiteral("select ORE_STS from RECEBEROCORRENCIA")), QStringLiteral("I"));
        QVERIFY(m_f.scalar(QStringLiteral("select ORE_CRO from RECEBEROCORRENCIA")).toInt() > criada);
    }

    // A finished agenda task of the occurrence shows under it.
    void tarefaDaAgenda()
    {
        auto f = abre();
        f->BtnInclui->click();
        f->MemObservacao->setPlainText(QStringLiteral("COBRAR"));
        f->BtnGrava->click();
        const int cod = m_f.scalar(QStringLiteral("select ORE_COD from RECEBEROCORRENCIA")).toInt();
        // AGT_INT holds the occurrence's code and, with AGT_ORI 3, ties the task to it. AGT_DTA
        // gives the scheduled day and AGT_DTF the day it was finished.
        m_f.exec(
            QStringLiteral("insert into AGENDADORTAREFAS (AGT_COD, AGT_USI, AGT_DTI, AGT_USU, AGT_DTA, AGT_HOR, "
                           "AGT_OBS, AGT_DTF, AGT_ORI, AGT_INT) values (1, 1, '2024-03-05 10:00', 1, '2024-03-10', "
                           "'10:00', 'COBRAR', '2024-03-11 09:00', 3, ?)"),
            {cod});
        // The first screen filled its list before the task existed, so a second one is opened to
        // read it. Rows 0 and 1 are the heading and the remark, which puts the task at index 2.
        auto g = abre();
        QCOMPARE(lista(*g).at(2),
                 QString(27, QLatin1Char(' ')) + QStringLiteral("Agendado para 10/03/2024 - Finalizado em 11/03/2024"));
    }
};

PDV_TEST_MAIN(TstMovReceberOcorrencia)
#include "tst_movreceberocorrencia.moc"
