/*
 * Checks TConexaoRules, the rules of the connection list, without a window: which controls are on
 * in each state, and what saving, cancelling and deleting do to the list. lista builds the
 * TClientDataSet that the rules work on, so a test drives the rules and reads the effects from the
 * same set. State 0 goes with browsing, 1 with an open insert and 2 with a change under way.
 */
#include <shell/conexao_rules.h>

#include <core/clientdataset.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>
#include <memory>

namespace {

// Builds a list ordered by the NOME index, where LOJA gets /dados/loja.fdb, the path
// alteraECancela expects back. The caller owns the set and must keep it alive as long as the rules
// built on it.
std::unique_ptr<TClientDataSet> lista(const QStringList &nomes)
{
    auto cds = std::make_unique<TClientDataSet>();
    cds->AddField(QStringLiteral("Nome"), ftString, 20, true);
    cds->AddField(QStringLiteral("Banco"), ftString, 80, true);
    cds->AddIndex(QStringLiteral("NOME"), QStringLiteral("Nome"));
    cds->CreateDataSet();
    cds->SetIndexName(QStringLiteral("NOME"));
    for (const QString &n : nomes)
        cds->AppendRecord({n, QStringLiteral("/dados/") + n.toLower() + QStringLiteral(".fdb")});
    cds->First();
    return cds;
}

// Walks the set in index order and leaves the cursor past the last row, so checks on the current
// record belong before it.
QStringList nomes(TClientDataSet &cds)
{
    QStringList out;
    for (cds.First(); !cds.Eof(); cds.Next())
        out << cds.FieldByName(QStringLiteral("Nome"))->AsString();
    return out;
}

} // namespace

class TstConexaoRules : public QObject {
    Q_OBJECT

private slots:
    void controlesPorEstado_data()
    {
        QTest::addColumn<int>("linhas");
        QTest::addColumn<int>("estado");
        // One digit for each control: 1111010 means all on but grava and painel. With no rows,
        // altera and exclui go off too, giving 1100010.
        QTest::addColumn<QString>("ligados");  // grid inclui altera exclui grava cancela painel
        QTest::newRow("navegando com linhas") << 1 << 0 << "1111010";
        QTest::newRow("navegando lista vazia") << 0 << 0 << "1100010";
        QTest::newRow("incluindo") << 1 << 1 << "0000111";
        QTest::newRow("alterando") << 1 << 2 << "0000111";
        QTest::newRow("excluindo") << 1 << 3 << "0000000";
    }
    void controlesPorEstado()
    {
        QFETCH(int, linhas);
        QFETCH(int, estado);
        QFETCH(QString, ligados);
        auto cds = lista(linhas ? QStringList{QStringLiteral("LOJA")} : QStringList{});
        TConexaoRules r(*cds);
        // Sets the state directly, which lets the table look at state 3, one that Exclui has
        // already left when it returns.
        r.SetStatus(estado);
        const TConexaoRules::Controles c = r.controles();
        const QString obtido = QString::number(c.grid) + QString::number(c.inclui) + QString::number(c.altera) +
                               QString::number(c.exclui) + QString::number(c.grava) + QString::number(c.cancela) +
                               QString::number(c.painel);
        QCOMPARE(obtido, ligados);
    }

    void grava_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("banco");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<int>("foco");
        // Blanks alone count as an empty name, and foco says which control the user is sent back
        // to.
        QTest::newRow("nome vazio") << "  " << "/dados/x.fdb" << "Favor Informar Nome da Conexão!"
                                    << int(TConexaoRules::Foco::Nome);
        QTest::newRow("local vazio") << "TESTE" << " " << "Favor Informar Local do Banco de Dados!"
                                     << int(TConexaoRules::Foco::Banco);
        QTest::newRow("completo") << "teste" << "servidor/3050:/dados/x.fdb" << "" << int(TConexaoRules::Foco::Grid);
    }
    void grava()
    {
        QFETCH(QString, nome);
        QFETCH(QString, banco);
        QFETCH(QString, mensagem);
        QFETCH(int, foco);
        // TESTE sorts between these two, so a record left at the end of the list would fail the
        // order check.
        auto cds = lista({QStringLiteral("MATRIZ"), QStringLiteral("ZONA")});
        TConexaoRules r(*cds);
        r.Inclui();
        const TConexaoRules::Gravacao g = r.Grava(nome, banco);
        QCOMPARE(g.mensagem, mensagem);
        QCOMPARE(int(g.foco), foco);
        if (mensagem.isEmpty()) {
            QCOMPARE(r.mStatus(), 0);
            QCOMPARE(cds->State(), dsBrowse);
            // Stored in upper case, the list stays ordered by name.
            QCOMPARE(nomes(*cds), (QStringList{QStringLiteral("MATRIZ"), QStringLiteral("TESTE"), QStringLiteral("ZONA")}));
        } else {
            // A refused save leaves the insert open, so what was typed can be corrected and saved
            // again.
            QCOMPARE(r.mStatus(), 1);
            QCOMPARE(cds->State(), dsInsert);
        }
    }

    void alteraECancela()
    {
        auto cds = lista({QStringLiteral("LOJA")});
        TConexaoRules r(*cds);
        r.Altera();
        QCOMPARE(r.mStatus(), 2);
        cds->FieldByName(QStringLiteral("Banco"))->SetAsString(QStringLiteral("/outro.fdb"));
        // The result says whether to close the dialog: false here, because there was a pending
        // change to drop.
        QVERIFY(!r.Cancela());
        QCOMPARE(r.mStatus(), 0);
        QCOMPARE(cds->FieldByName(QStringLiteral("Banco"))->AsString(), QStringLiteral("/dados/loja.fdb"));
        // Browsing, Cancela closes the dialog.
        QVERIFY(r.Cancela());
    }

    void excluiUltimaDesligaAlteraEExclui()
    {
        auto cds = lista({QStringLiteral("LOJA")});
        TConexaoRules r(*cds);
        // The argument is the user's answer, and a no leaves the list as it was.
        r.Exclui(false);
        QCOMPARE(cds->RecordCount(), 1);
        r.Exclui(true);
        QCOMPARE(r.mStatus(), 0);
        QVERIFY(cds->IsEmpty());
        QVERIFY(!r.controles().altera);
        QVERIFY(!r.controles().exclui);
        QVERIFY(r.controles().inclui);
    }

    void bancoEscolhidoPeloSeletor()
    {
        // The path keeps its case and is prefixed with server and port.
        QCOMPARE(TConexaoRules::bancoDoArquivo(QStringLiteral("/dados/Loja/vidurid.fdb")),
                 QStringLiteral("LOCALHOST/3050:/dados/Loja/vidurid.fdb"));
    }
};

PDV_TEST_GUILESS_MAIN(TstConexaoRules)
#include "tst_conexao_rules.moc"
