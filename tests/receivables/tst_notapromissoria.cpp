// The promissory note over the upgraded database: the header and item statements as the template
// reads them (literals, quotes doubled, the latest due date of all the entry's titles, dates and
// amounts in words), both run against the database, and the note printed through a stored
// template of kind "7" with no chooser when there is one document.
#include <receivables/notapromissoria.h>

#include <core/dm.h>
#include <core/fbdatabase.h>
#include <framework/impressao.h>
#include <tests/receivables/receberfixture.h>
#include <tests/support/reportrecorder.h>

#include <tests/support/testmain.h>
#include <QtTest/QTest>

// Sets up one entry with three titles, its client and its branch, then follows the note from the
// amounts in words through the two SQL statements to the printed lines. Monta turns the entry into
// statements made of literals, the tests run them to read the columns back by name, and the last
// test prints the same entry through a template stored in the database. The data is written once
// and shared by all tests. A recording device stands in for the printer, so the output can be
// checked as text.
class TstNotaPromissoria : public QObject {
    Q_OBJECT

    ReceberFixture m_f;
    QTemporaryDir m_raiz{TestSupport::tempRoot() + QStringLiteral("/promissoria-XXXXXX")};
    TestSupport::ReportRecorder m_device;

    // Every row of a statement, its columns by name.
    QList<QVariantMap> linhas(const QString &sql)
    {
        // Columns are keyed by their alias, the name a template uses, so their order in the
        // statement does not matter.
        FbTransaction tr(m_f.dm->Conexao());
        FbStatement st(tr, sql);
        st.execute();
        QList<QVariantMap> l;
        while (st.next()) {
            QVariantMap m;
            for (int i = 0; i < st.columnCount(); ++i)
                m.insert(st.columns().at(i).name, st.value(i));
            l << m;
        }
        st.close();
        tr.commit();
        return l;
    }

private slots:
    void initTestCase()
    {
        // Both folders are pointed into the temporary directory before the fixture creates the
        // data module, so they are in place for whatever it starts.
        qputenv("PDV_USER_ROOT", m_raiz.filePath(QStringLiteral("user")).toUtf8());
        qputenv("PDV_DATA_ROOT", m_raiz.filePath(QStringLiteral("data")).toUtf8());
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        // This code selects branch 3, inserted below, whose name is later expected as the note's
        // payee.
        m_f.propriedades({{"PRS_COD", 3}});
        // Branch and client share this municipality, so issuer and payee both show FLORIANOPOLIS.
        // The statement works whether or not the database already has the row.
        m_f.exec(QStringLiteral("update or insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST) "
                                "values (4205407, 'FLORIANOPOLIS', 'SC')"));
        m_f.exec(QStringLiteral("insert into FILIAL (FIL_COD, FIL_TIP, FIL_INF, FIL_RAZ, FIL_MUN) "
                                "values (3, 'CNPJ', '12345678000199', 'LOJA CENTRO LTDA', 4205407)"));
        // The name is bound as a parameter and stored with a single quote. The doubled quote
        // expected later can therefore come only from the statement that Monta writes.
        m_f.exec(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_END, CLI_NRO, CLI_BAI, CLI_MUN) "
                                "values ('CPF', '11111111111', ?, 'RUA DAS FLORES', '10', 'CENTRO', 4205407)"),
                 {QString::fromUtf8("D'ÁVILA MODAS")});
        // The latest due date is not the first title's, and the titles carry different charges.
        const QDate vencimentos[] = {QDate(2024, 2, 15), QDate(2024, 3, 15), QDate(2024, 1, 15)};
        for (int cod = 1; cod <= 3; ++cod) {
            TituloTeste t;
            // Title 2 has both special traits: the quote in its name and the latest due date, 15
            // March.
            t.nome = cod == 2 ? QStringLiteral("O'NEIL") : QStringLiteral("P%1").arg(cod);
            t.cod = cod;
            t.ori = 1;
            t.valor = 100;
            t.vencimento = vencimentos[cod - 1];
            m_f.titulo(t);
        }
        // Every title now carries the same 300 in REC_VLT, while the fines are 1, 2 and 3. This
        // tells a value taken once from one that is added up.
        m_f.exec(QStringLiteral("update RECEBER set REC_VLT = 300, REC_VMU = REC_COD where REC_MCX = 10"));
        RegistraTelaImpressao(*m_f.dm, m_device);
    }
    void cleanupTestCase()
    {
        // Registering empty services lets go of the data module and the recorder before the
        // fixture destroys the module.
        RegistraTelaImpressao(ServicosImpressao{});
        m_f.desmonta();
    }

    void extensos()
    {
        QCOMPARE(NotaPromissoria::VencimentoExtenso(QDate(2024, 3, 15)),
                 QString::fromUtf8("quinze dias do mês de março de dois mil e vinte e quatro"));
        const QString palavras(100, QLatin1Char('a'));
        // The amount is split at 80 characters: 100 letters leave 20 for the second line, which is
        // filled with "-x" up to 80.
        const QPair<QString, QString> l = NotaPromissoria::ValorExtenso(palavras);
        QCOMPARE(l.first, QString(80, QLatin1Char('a')));
        QCOMPARE(l.second, QString(20, QLatin1Char('a'))
                               + QStringLiteral("-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x"));
        // Words that fit on the first line still give a second line of 80 characters, so the blank
        // space on the note is struck through.
        QCOMPARE(NotaPromissoria::ValorExtenso(QStringLiteral("dez reais")).second.size(), 80);
    }

    void sqlDaNota()
    {
        const NotaPromissoriaSql sql =
            NotaPromissoria::Monta(m_f.dm->Conexao(), m_f.dm->QryPropriedade(), QDate(2024, 1, 2), 1, 10);
        // The header is a single select on the one-row system table, with every value as a
        // literal, hence no union.
        QCOMPARE(sql.campos.count(QStringLiteral("from RDB$DATABASE")), 1);
        QVERIFY(!sql.campos.contains(QStringLiteral("union all")));
        // The items take one such select per title: three selects need two unions, with a carriage
        // return on each side.
        QCOMPARE(sql.itens.count(QStringLiteral("from RDB$DATABASE")), 3);
        QCOMPARE(sql.itens.count(QStringLiteral("\runion all\r")), 2);
        QVERIFY(sql.campos.contains(QString::fromUtf8("'D''ÁVILA MODAS' as EMITENTE_RAZAO")));
        QVERIFY(sql.itens.contains(QStringLiteral("'O''NEIL' as OBSERVACAO")));

        // Running the text shows that the literals are valid SQL and that the aliases are the ones
        // expected.
        const QList<QVariantMap> cabecalho = linhas(sql.campos);
        QCOMPARE(cabecalho.size(), 1);
        const QVariantMap &c = cabecalho.first();
        QCOMPARE(c.value("NUMERO").toInt(), 0);
        QCOMPARE(c.value("DATA_VENCIMENTO").toString(), QString::fromUtf8("15 de março de 2024"));
        QCOMPARE(c.value("VENCIMENTO_EXTENSO").toString(),
                 QString::fromUtf8("quinze dias do mês de março de dois mil e vinte e quatro"));
        QCOMPARE(c.value("DIA_VENCIMENTO").toInt(), 15);
        QCOMPARE(c.value("ANO_VENCIMENTO").toInt(), 2024);
        // The note's value is taken once, since adding up the three titles would give 900. The
        // fine is a sum: 1 + 2 + 3 = 6.
        QCOMPARE(Currency::fromVariant(c.value("VALOR_NOTA_PROMISSORIA")), Currency(300));
        QCOMPARE(Currency::fromVariant(c.value("VALOR_MULTA")), Currency(6));
        // Street, number and district are joined with " - " into one column.
        QCOMPARE(c.value("EMITENTE_ENDERECO").toString(), QStringLiteral("RUA DAS FLORES - 10 - CENTRO"));
        QCOMPARE(c.value("EMITENTE_MUNICIPIO").toString(), QStringLiteral("FLORIANOPOLIS"));
        QCOMPARE(c.value("MUNICIPIO_UF_FAVORECIDO").toString(), QStringLiteral("FLORIANOPOLIS/SC"));
        QCOMPARE(c.value("FAVORECIDO_RAZAO").toString(), QStringLiteral("LOJA CENTRO LTDA"));
        QCOMPARE(c.value("GUIA").toString(), QString());
        QCOMPARE(c.value("EMISSAO").toString(), QStringLiteral("02/01/2024"));
        QVERIFY(c.value("VALOR_EXTENSO").toString().startsWith(QStringLiteral("trezentos reais-x-x")));

        const QList<QVariantMap> itens = linhas(sql.itens);
        QCOMPARE(itens.size(), 3);
        QStringList parcelas;
        for (const QVariantMap &i : itens)
            parcelas << i.value("PARCELA").toString() + QLatin1Char('|') + i.value("VENCIMENTO").toString()
                            + QLatin1Char('|') + i.value("MOVIMENTO").toString();
        // Sorted first, so the test does not depend on the order in which the titles come.
        parcelas.sort();
        QCOMPARE(parcelas, (QStringList{"1|15/02/2024|0", "2|15/03/2024|0", "3|15/01/2024|0"}));

        // Movement 99 has no titles, so there is no select to join and the items statement is
        // empty.
        const NotaPromissoriaSql vazia =
            NotaPromissoria::Monta(m_f.dm->Conexao(), m_f.dm->QryPropriedade(), QDate(2024, 1, 2), 1, 99);
        QVERIFY(vazia.itens.isEmpty());
    }

    void imprimeSemEscolherComUmDocumento()
    {
        m_f.exec(QStringLiteral("update or insert into DOCUMENTOTIPO (DOT_COD, DOT_TIP) values (7, 'S') "
                                "matching (DOT_COD)"));
        // Other documents of kind 7 are removed so that exactly one is left, the case in which no
        // chooser opens.
        m_f.exec(QStringLiteral("delete from DOCUMENTO where DOC_DOT = 7"));
        m_f.exec(QStringLiteral("insert into DOCUMENTO (DOC_COD, DOC_DOT, DOC_NOM, DOC_TII, DOC_NRC, DOC_AGR) "
                                "values (901, 7, 'Nota promissória', 'I', 1, 'N')"));
        // The template is found by name: 007 is the document's kind and 901 its code. The outer
        // band prints the header's columns, the detail band one line per title.
        m_f.exec(QStringLiteral("insert into RB_ITEM (FOLDER_ID, NAME, ITEM_SIZE, ITEM_TYPE, MODIFIED, TEMPLATE) "
                                "values (0, 'PDV007_901', 210, 1, 1, ?)"),
                 {QByteArray("pagina colunas=60\nbanda Documento\ntexto : {EMITENTE_RAZAO} {DATA_VENCIMENTO}\n"
                             "detalhe DocumentoItens\ntexto : {PARCELA} {VENCIMENTO}\nfim\nfim\n")});
        // Same date, period and movement as in the statement test, so the printed values can be
        // compared with those checked there.
        TNotaPromissoria(m_f.dm->Conexao(), m_f.dm->QryPropriedade()).Imprime(nullptr, QDate(2024, 1, 2), 1, 10);
        QCOMPARE(m_device.saidas.size(), 1);
        const QStringList texto = m_device.ultimoTexto();
        // One header line plus one line for each of the three titles.
        QCOMPARE(texto.size(), 4);
        QCOMPARE(texto.first(), QString::fromUtf8("D'ÁVILA MODAS 15 de março de 2024"));
        QVERIFY(texto.contains(QStringLiteral("2 15/03/2024")));
    }
};

PDV_TEST_MAIN(TstNotaPromissoria)
#include "tst_notapromissoria.moc"
