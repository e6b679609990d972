// The size grid registration: its rules as a table (enabled boxes, leaving a box, saving), and
// the screen on a copy of the upgraded database for the proposed code and a grid in use.
#include <registrations/cadgrade.h>

#include <core/clientdataset.h>
#include <framework/dbedit.h>
#include <tests/registrations/cadastrofixture.h>
#include <tests/support/messagerecorder.h>

#include <QtTest/QTest>
#include <QtWidgets/QPushButton>
#include <tests/support/testmain.h>

namespace {

// Turns a short list into the full set of labels. The list index is the box number minus one, so
// l[0] is the label of DBEGrade01. Positions past the end of the list stay empty, and entries
// beyond kTamanhos are dropped.
CadGradeRules::Rotulos gradeRotulos(const QStringList &l)
{
    CadGradeRules::Rotulos r;
    for (int i = 0; i < l.size() && i < CadGradeRules::kTamanhos; ++i)
        r[size_t(i)] = l.at(i);
    return r;
}

} // namespace

// One database serves the whole class and init() empties the tables between tests, unlike a
// rebuild for every test. The rule tests call CadGradeRules with plain labels and need no screen;
// the later ones drive the buttons and boxes and read the table afterwards.
class TstCadGrade : public QObject {
    Q_OBJECT
    CadastroFixture m_f;

    // Every grid gets the labels P and M, so tests that use it depend only on the codes.
    void gradesExistentes(const QList<int> &codigos)
    {
        for (int c : codigos)
            m_f.exec(QStringLiteral("insert into GRADE (GRD_COD, GRD_G01, GRD_G02) values (%1, 'P', 'M')").arg(c));
    }

private slots:
    void initTestCase()
    {
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
    }
    void cleanupTestCase() { m_f.desmonta(); }
    void init()
    {
        // Rows that point to others go first: items before their movement and product, products
        // before their grid. The other way round, a grid still in use could not be deleted where
        // the database enforces the link.
        for (const char *t : {"MOVIMENTOITENS", "MOVIMENTO", "PRODUTO", "GRADE"})
            m_f.exec(QStringLiteral("delete from ") + QLatin1String(t));
        m_f.propriedades({});
    }

    // In edit, the filled boxes plus the next one are enabled: three labels give 4, and none gives
    // 1. With all fourteen filled there is no next box, so the count stays at 14. Outside edit it
    // is 0 whatever the labels.
    void caixasHabilitadas_data()
    {
        QTest::addColumn<bool>("editando");
        QTest::addColumn<QStringList>("rotulos");
        QTest::addColumn<int>("habilitadas");
        QTest::newRow("navegando") << false << QStringList{"P", "M"} << 0;
        QTest::newRow("grade vazia em edição") << true << QStringList() << 1;
        QTest::newRow("três tamanhos") << true << QStringList{"P", "M", "G"} << 4;
        QTest::newRow("catorze tamanhos") << true << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14"} << 14;
    }
    void caixasHabilitadas()
    {
        QFETCH(bool, editando);
        QFETCH(QStringList, rotulos);
        QFETCH(int, habilitadas);
        const auto h = CadGradeRules::Habilitados(editando, gradeRotulos(rotulos));
        // The count alone would accept the right number of boxes in the wrong places. Together
        // with the loop it proves that the enabled ones are exactly the first ones, with no gap.
        QCOMPARE(int(std::count(h.begin(), h.end(), true)), habilitadas);
        for (int i = 0; i < habilitadas; ++i)
            QVERIFY(h[size_t(i)]);
    }

    // Boxes are numbered from 1 here, as in the control names, while the labels are indexed from
    // 0.
    void saidaDaCaixa_data()
    {
        QTest::addColumn<int>("caixa");
        QTest::addColumn<QStringList>("rotulos");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("foco");
        const QString tamanho = QStringLiteral("Favor Informar um Tamanho para a Grade!");
        const QString anterior = QStringLiteral("Favor Informar o Tamanho para a Grade Anterior!");
        QTest::newRow("primeira vazia") << 1 << QStringList() << tamanho << "DBEGrade01";
        QTest::newRow("primeira preenchida") << 1 << QStringList{"P"} << "" << "";
        // The box being left is itself the gap, since the third still has a label, so the focus
        // stays on it. In the next row the box left is filled and the one before it is empty, so
        // the focus goes back to that one.
        QTest::newRow("segunda esvaziada com a terceira preenchida") << 2 << QStringList{"P", "", "G"} << tamanho << "DBEGrade02";
        QTest::newRow("terceira sem a segunda") << 3 << QStringList{"P", "", "G"} << anterior << "DBEGrade02";
        QTest::newRow("última sem a anterior") << 14 << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "", "14"}
                                               << anterior << "DBEGrade13";
        // Leaving an empty box is fine as long as nothing is filled after it, even with boxes 2 to
        // 13 empty as well.
        QTest::newRow("última vazia") << 14 << QStringList{"P"} << "" << "";
    }
    void saidaDaCaixa()
    {
        QFETCH(int, caixa);
        QFETCH(QStringList, rotulos);
        QFETCH(QString, mensagem);
        QFETCH(QString, foco);
        const Recusa r = CadGradeRules::ValidaSaida(caixa, gradeRotulos(rotulos));
        QCOMPARE(r ? r->texto : QString(), mensagem);
        QCOMPARE(r ? r->foco : QString(), foco);
    }

    // The code is passed as text, and a lone space counts as no code. Code 2 is one of the grids
    // gravacao() inserts: refused for a new grid, accepted for a change, where finding it is
    // expected. The row with a gap shows that saving repeats the check made on leaving a box.
    void gravacao_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<bool>("inserindo");
        QTest::addColumn<QStringList>("rotulos");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("sem código") << " " << true << QStringList{"P"} << "Favor Informar Código!";
        QTest::newRow("código existente") << "2" << true << QStringList{"P"} << "Grade Já Cadastrada!";
        QTest::newRow("alterada não repete o teste") << "2" << false << QStringList{"P"} << "";
        QTest::newRow("sem tamanhos") << "9" << true << QStringList() << "Favor Informar um Tamanho para a Grade!";
        QTest::newRow("tamanho com lacuna") << "9" << true << QStringList{"P", "", "G"}
                                            << "Favor Informar o Tamanho para a Grade Anterior!";
        QTest::newRow("nova") << "9" << true << QStringList{"P", "M", "G"} << "";
    }
    void gravacao()
    {
        QFETCH(QString, codigo);
        QFETCH(bool, inserindo);
        QFETCH(QStringList, rotulos);
        QFETCH(QString, mensagem);
        gradesExistentes({1, 2});
        // This rule needs an object with a connection because it looks the code up in the table;
        // the two rules tested above work on the labels alone and are called without one.
        CadGradeRules regras(m_f.dm->Conexao());
        const Recusa r = regras.ValidaGrava(codigo, inserindo, gradeRotulos(rotulos));
        QCOMPARE(r ? r->texto : QString(), mensagem);
    }

    void codigoProposto_data()
    {
        QTest::addColumn<QList<int>>("existentes");
        QTest::addColumn<int>("esperado");
        QTest::newRow("tabela vazia") << QList<int>() << 1;
        // The proposal is the highest code plus one: 7 gives 8, and the free codes 3 to 6 are not
        // reused.
        QTest::newRow("grades 1, 2 e 7") << QList<int>{1, 2, 7} << 8;
    }
    void codigoProposto()
    {
        QFETCH(QList<int>, existentes);
        QFETCH(int, esperado);
        gradesExistentes(existentes);
        MessageRecorder rec;
        TFrmCadGrade tela(nullptr, *m_f.dm, false);
        tela.show();
        tela.BtnInclui->click();
        QCOMPARE(tela.CDSCadastro->FieldByName(QStringLiteral("GRD_COD"))->AsInteger(), esperado);
        QVERIFY(tela.DBECodigo->isEnabled());
        // On an empty grid only the first box is open. The second opens while the first is being
        // typed in, without waiting for the focus to leave it.
        QVERIFY(tela.DBEGrade[0]->isEnabled());
        QVERIFY(!tela.DBEGrade[1]->isEnabled());
        // Typed in lower case on purpose: the box turns it into capitals, and the stored value
        // read back at the end must be in capitals too.
        QTest::keyClicks(tela.DBEGrade[0], QStringLiteral("pp"));
        QCOMPARE(tela.DBEGrade[0]->text(), QStringLiteral("PP"));
        QVERIFY(tela.DBEGrade[1]->isEnabled());
        QTest::keyClicks(tela.DBEGrade[1], QStringLiteral("m"));
        tela.BtnGrava->click();
        QCOMPARE(rec.texts(), QStringList());
        QCOMPARE(m_f.scalar(QStringLiteral("select GRD_G01 || '/' || GRD_G02 from GRADE where GRD_COD = %1").arg(esperado))
                     .toString(),
                 QStringLiteral("PP/M"));
    }

    // A grid with empty labels is refused and stays in edit.
    void gravaSemTamanhos()
    {
        MessageRecorder rec;
        TFrmCadGrade tela(nullptr, *m_f.dm, false);
        tela.show();
        tela.BtnInclui->click();
        // The code is already proposed by BtnInclui, so the missing sizes are the only thing left
        // to refuse. The record stays in insert, ready to be completed, and nothing reaches the
        // table.
        tela.BtnGrava->click();
        QCOMPARE(rec.texts(MessageKind::Information), QStringList{QStringLiteral("Favor Informar um Tamanho para a Grade!")});
        QCOMPARE(tela.CDSCadastro->State(), dsInsert);
        QCOMPARE(m_f.conta(QStringLiteral("GRADE")), 0);
    }

    // A movement blocks both change and delete with an information message. A product alone still
    // allows the change; only the delete fails, and it is reported as an error instead.
    void gradeEmUso_data()
    {
        QTest::addColumn<bool>("movimento");
        QTest::addColumn<QString>("alteracao");
        QTest::addColumn<QString>("exclusao");
        QTest::addColumn<bool>("exclusaoErro");
        QTest::newRow("item de movimento usa a grade") << true << "Grade possui movimentos, não pode ser alterada!"
                                                       << "Grade possui movimentos, não pode ser excluida!" << false;
        QTest::newRow("só um produto usa a grade")
            << false << "" << "Não é possível excluir! Pois ja houve movimentação no produto" << true;
    }
    void gradeEmUso()
    {
        QFETCH(bool, movimento);
        QFETCH(QString, alteracao);
        QFETCH(QString, exclusao);
        QFETCH(bool, exclusaoErro);
        gradesExistentes({5});
        // The product is the link between the two: it holds grid 5, and the movement item below
        // names product 1, not the grid itself.
        m_f.produto(1, QStringLiteral("PRO_GRD"), QStringLiteral("5"));
        if (movimento) {
            m_f.exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT) values (1, 1, 'S')"));
            m_f.exec(QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, MOI_PRU) "
                                    "values (1, 1, 1, 'S', 1, 10)"));
        }
        MessageRecorder rec;
        // No confirmation is expected in either row, as checked near the end. If one did appear,
        // No keeps it from being accepted.
        rec.setDefaultReply(MessageReply::No);
        TFrmCadGrade tela(nullptr, *m_f.dm, false);
        tela.show();
        tela.BtnAltera->click();
        QCOMPARE(rec.texts(MessageKind::Information), alteracao.isEmpty() ? QStringList() : QStringList{alteracao});
        QCOMPARE(tela.CDSCadastro->State(), alteracao.isEmpty() ? dsEdit : dsBrowse);
        if (tela.CDSCadastro->State() == dsEdit) {
            QVERIFY(!tela.DBECodigo->isEnabled());
            // Where the change was allowed the record is still in edit, so it is cancelled to let
            // the delete start from browsing, as in the other row.
            tela.CDSCadastro->Cancel();
        }
        // Drops the message of the refused change, so the comparison below sees only what the
        // delete produced.
        rec.clear();
        tela.BtnExclui->click();
        QCOMPARE(rec.texts(exclusaoErro ? MessageKind::Error : MessageKind::Information), QStringList{exclusao});
        QCOMPARE(rec.texts(MessageKind::Confirmation), QStringList());
        QCOMPARE(m_f.conta(QStringLiteral("GRADE")), 1);
    }

    void modoRemoto()
    {
        // The property is set before the screen is built. A grid exists as well, so the disabled
        // change and delete buttons cannot be put down to an empty table.
        m_f.propriedades({{QStringLiteral("PRS_OFF"), QStringLiteral("N")}});
        gradesExistentes({1});
        MessageRecorder rec;
        TFrmCadGrade tela(nullptr, *m_f.dm, false);
        tela.show();
        QVERIFY(!tela.BtnInclui->isEnabled());
        QVERIFY(!tela.BtnAltera->isEnabled());
        QVERIFY(!tela.BtnExclui->isEnabled());
    }
};

PDV_TEST_MAIN(TstCadGrade)
#include "tst_cadgrade.moc"
