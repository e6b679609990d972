// The prints of the consignment stock query: the options of "Imprime" as a table, the balance
// printout of one shipment through the screen's F9 on the report recorder, the text listing of the
// movements per product, and the product balance's filters reaching the database bound.
#include <sale/conestoqueconsignadoimp.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/textpage.h>
#include <framework/formulario.h>
#include <framework/formzelto.h>
#include <framework/parametro.h>
#include <sale/conestoqueconsignado.h>
#include <tests/sale/consignadofixture.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/reportrecorder.h>
#include <tests/support/textpagerecorder.h>

#include <tests/support/testmain.h>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include <memory>

namespace {

// Customer number shared by the customer record, the shipments, the return sale and the filter
// test, so all of them speak of the same MARIA.
const QString kImpCpf = QStringLiteral("12345678909");
// The band takes the shipment's header fields and the nested detail repeats its line for each item
// record. The first "fim" closes the detail and the second the band. With shipment 10 this gives
// "Remessa 10 MARIA" followed by four item lines.
const char *const kModeloSaldoRemessa = "pagina colunas=60\nbanda Documento\ntexto : Remessa {MOV_COD} {CLI_RAZ}\n"
                                        "detalhe DocumentoItens\ntexto : {PRO_CCP} {TAM_GRD} {ETE_QTD} {ETE_TOT}\n"
                                        "fim\nfim\n";

} // namespace

// Each test runs between init, which builds the database and registers the screens on the
// recorder, and cleanup, which takes both away. Two tests drive the whole screen: they queue an
// answer for the options dialog, open the screen with abre, send F9 to the grid and read the
// result from m_relatorios. The others work below the screen, on the dialog alone or on the rules
// classes. The registered services hold the address of m_relatorios, so it has to stay a member
// that lives as long as the screens.
class TstConEstoqueConsignadoImp : public QObject {
    Q_OBJECT
    ConsignadoFixture m_f;
    // Held by pointer so that init can make a new folder for each run and cleanup can delete it
    // with reset.
    std::unique_ptr<QTemporaryDir> m_usuario;
    TestSupport::ReportRecorder m_relatorios;

    // Registers a print document of the given type. Without a template only the DOCUMENTO row is
    // written, which is enough for the tests that just list documents; a test that prints must
    // pass modelo.
    void documento(int cod, int tipo, const QString &nome, const QByteArray &modelo = {})
    {
        m_f.exec(QStringLiteral("insert into DOCUMENTO (DOC_COD, DOC_DOT, DOC_NOM, DOC_TII, DOC_NRC, DOC_AGR) "
                                "values (?, ?, ?, 'I', 1, 'N')"),
                 {cod, tipo, nome});
        // The template is stored under a name made of type and code, each padded with zeros to
        // three digits: type 78 and code 905 give "PDV078_905". The type comes first, the reverse
        // of the parameter order.
        if (!modelo.isEmpty())
            m_f.exec(QStringLiteral("insert into RB_ITEM (FOLDER_ID, NAME, ITEM_SIZE, ITEM_TYPE, MODIFIED, TEMPLATE) "
                                    "values (0, ?, 210, 1, 1, ?)"),
                     {QStringLiteral("PDV%1_%2").arg(tipo, 3, 10, QLatin1Char('0')).arg(cod, 3, 10, QLatin1Char('0')),
                      modelo});
    }
    // The printing services the program gives, on this test's recorder.
    ServicosImpressao impressao()
    {
        ServicosImpressao s;
        s.dm = m_f.dm.get();
        s.dispositivo = &m_relatorios;
        return s;
    }
    // Creates the screen by class name, as the program does with its forms, and runs the query
    // once. The two arguments are indexes into the grouping and situation combos. The result is
    // null when the form can't be created or is of another class, so callers check it before use.
    std::unique_ptr<TFrmConEstoqueConsignado> abre(int agrupamento, int situacao = 0)
    {
        TFormulario formulario;
        TParametro parametro;
        formulario.SetFormClass(QStringLiteral("TFrmConEstoqueConsignado"));
        formulario.SetParametro(&parametro);
        formulario.SetAbrirTela(false);
        std::unique_ptr<TFrmConEstoqueConsignado> tela(qobject_cast<TFrmConEstoqueConsignado *>(formulario.Criar()));
        if (!tela)
            return tela;
        tela->show();
        // The window is activated and exposed before the query, and the grid is focused last,
        // because the tests then send F9 to the grid.
        QApplication::setActiveWindow(tela.get());
        (void)QTest::qWaitForWindowExposed(tela.get());
        // Both combos are set before the click, so the query runs with the chosen grouping and
        // situation.
        tela->CbxAgrupado->setCurrentIndex(agrupamento);
        tela->CBSituacao->setCurrentIndex(situacao);
        tela->BtnConsulta->click();
        tela->DBGPesquisa->setFocus();
        return tela;
    }

private slots:
    // The fixture comes first, since both registrations and every insert use its database.
    // QVERIFY2 leaves init at once when it fails, so nothing below runs on a half built fixture.
    void init()
    {
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        // A new user folder for each run, so files kept there by one test can't change the next
        // one.
        m_usuario = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/usuario-XXXXXX"));
        qputenv("PDV_USER_ROOT", m_usuario->path().toLocal8Bit());
        // Assigning a new value empties the recorder but keeps its address, the one impressao
        // hands to the screens.
        m_relatorios = TestSupport::ReportRecorder();
        RegistraTelaImpressao(*m_f.dm, m_relatorios);
        RegistraTelaConEstoqueConsignado(*m_f.dm, impressao());
        // Only positions 1, 3 and 14 of the grid get a name. The shipment of product 1 uses the
        // same three positions, which checks that the gaps between them are skipped and that a
        // high position still finds its own name.
        m_f.exec(QStringLiteral("insert into GRADE (GRD_COD, GRD_NOM, GRD_G01, GRD_G03, GRD_G14) values (1, 'LETRAS', "
                                "'P', 'G', 'XGG')"));
        m_f.cliente(QStringLiteral("CPF"), kImpCpf, QStringLiteral("MARIA"));
        m_f.produto(1, QStringLiteral("CAMISA"), true);
        m_f.produto(2, QStringLiteral("CINTO"));
    }
    // The print screen is registered again with empty services before the fixture is dismantled,
    // so that this registration no longer refers to the database and recorder of the finished
    // test.
    void cleanup()
    {
        RegistraTelaImpressao(ServicosImpressao{});
        m_f.desmonta();
        m_usuario.reset();
    }

    // What "Imprime" offers: by the list's balance and grouping, then by each option clicked.
    void opcoes_data()
    {
        QTest::addColumn<int>("agrupamento");
        QTest::addColumn<QString>("saldo");
        QTest::addColumn<int>("clica"); // the option clicked after showing, -1 none
        // One character per option in index order: "xxx.x" means that only option 3 is disabled.
        QTest::addColumn<QString>("habilitadas"); // of the five options, "x" enabled
        QTest::addColumn<int>("escolhida");
        QTest::addColumn<QString>("registro"); // "-" disabled, else "T"/"S"/"" for the choice
        QTest::addColumn<QStringList>("documentos");
        // With a balance of 3 grouped by customer, every option but 3 is open. Grouping 3 in the
        // rows below is what opens it, even when the balance is zero.
        QTest::newRow("com saldo, por cliente") << 0 << "3" << -1 << "xxx.x" << 0 << "T" << QStringList{"DETALHE"};
        // A zero balance closes options 0 and 2, so the dialog has to start on option 1 and list
        // its document instead of the one for option 0.
        QTest::newRow("saldo zero, por cliente") << 0 << "0" << -1 << ".x..x" << 1 << "-" << QStringList{"RESUMO"};
        QTest::newRow("saldo zero, por remessa") << 3 << "0" << -1 << ".x.xx" << 1 << "-" << QStringList{"RESUMO"};
        // The empty "registro" differs from "-": the choice between all and selected is enabled,
        // but neither button is checked.
        QTest::newRow("saldo dos produtos") << 3 << "2" << 2 << "xxxxx" << 2 << "" << QStringList{"PRODUTOS"};
        // PRODUTOS is still in the list here, but the combo itself must be disabled, which the
        // last check of the test covers.
        QTest::newRow("saldo da remessa, sem documento")
            << 3 << "2" << 3 << "xxxxx" << 3 << "-" << QStringList{"PRODUTOS"};
        // A balance of 0,5 enables the same options as zero does; option 4 is open in every row
        // and brings the PRODUTOS list.
        QTest::newRow("personalizado") << 0 << "0,5" << 4 << ".x..x" << 4 << "-" << QStringList{"PRODUTOS"};
    }
    void opcoes()
    {
        QFETCH(int, agrupamento);
        QFETCH(QString, saldo);
        QFETCH(int, clica);
        // Four documents of four different types, so a list that ignored the type would show extra
        // names. In the first row only DETALHE may appear, although DETALHE REMESSA is registered
        // too.
        documento(901, 77, QStringLiteral("DETALHE"));
        documento(902, 219, QStringLiteral("DETALHE REMESSA"));
        documento(903, 81, QStringLiteral("PRODUTOS"));
        documento(904, 211, QStringLiteral("RESUMO"));
        TFrmConEstoqueConsignadoImp d(nullptr, agrupamento, Currency::fromString(saldo), impressao());
        d.show();
        QCOMPARE(d.windowTitle(), QStringLiteral("Imprime"));
        // A click on a disabled radio button does nothing in Qt, so a row may only click an option
        // that its "habilitadas" shows as open.
        if (clica >= 0)
            d.RbOpcao[clica]->click();
        QString habilitadas;
        for (QRadioButton *r : d.RbOpcao)
            habilitadas += r->isEnabled() ? QLatin1Char('x') : QLatin1Char('.');
        QTEST(habilitadas, "habilitadas");
        QTEST(d.Opcoes().opcao, "escolhida");
        QVERIFY(d.RbOpcao[d.Opcoes().opcao]->isChecked());
        // The enabled state of RbTodos is tested first, because a disabled button may still be
        // checked and would otherwise read as "T".
        const QString registro = !d.RbTodos->isEnabled()        ? QStringLiteral("-")
                                 : d.RbTodos->isChecked()       ? QStringLiteral("T")
                                 : d.RbSelecionado->isChecked() ? QStringLiteral("S")
                                                                : QString();
        QTEST(registro, "registro");
        QStringList documentos;
        for (int i = 0; i < d.DBCDocumento->count(); ++i)
            documentos << d.DBCDocumento->itemText(i);
        QTEST(documentos, "documentos");
        QCOMPARE(d.DBCDocumento->isEnabled(), d.Opcoes().opcao != OpcoesImpressaoConsignado::SaldoRemessa);
    }

    // F9 grouped by shipment, "Saldo dos produtos por remessa": one line per size with pieces out
    // (sizes 1, 3 and 14), "UND" for the product without grid; a shipment whose pieces all came
    // back has nothing to print.
    void saldoDaRemessa()
    {
        documento(905, 78, QStringLiteral("SALDO REMESSA"), kModeloSaldoRemessa);
        m_f.remessa(10, kImpCpf, QDate::currentDate().addDays(-3));
        // Written directly because the pieces are spread over the sizes: 1 + 2 + 3 make the 6 of
        // MOI_QTD. At a price of 40 the sizes print as 40,00, 80,00 and 120,00.
        m_f.exec(QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, MOI_PRU, "
                                "MOI_DTE, MOI_GRD, MOI_Q01, MOI_Q03, MOI_Q14) values (101, 10, 1, 'R', 6, 40, ?, 1, 1, "
                                "2, 3)"),
                 {QDate::currentDate().addDays(-3)});
        m_f.item(102, 10, 2, QStringLiteral("R"), 2, 15, QDate::currentDate().addDays(-3));
        MessageRecorder msgs;
        // The answer must be queued before F9 is sent, since the dialog opens while the key is
        // being handled. A dialog of another class gets 0, the same value as QDialog::Rejected, so
        // nothing is confirmed by mistake.
        const auto escolhe = [&msgs](int opcao) {
            msgs.queueForm([opcao](QDialog *d) {
                auto *imp = qobject_cast<TFrmConEstoqueConsignadoImp *>(d);
                if (!imp)
                    return 0;
                imp->RbOpcao[opcao]->click();
                return int(QDialog::Accepted);
            });
        };
        auto tela = abre(3);
        QVERIFY(tela);
        QCOMPARE(tela->CDSCadastro->RecordCount(), 1);
        QVERIFY(tela->BtnImprime->isEnabled());
        escolhe(OpcoesImpressaoConsignado::SaldoRemessa);
        QTest::keyClick(tela->DBGPesquisa, Qt::Key_F9);
        QVERIFY2(msgs.texts().isEmpty(), qPrintable(msgs.texts().join(QLatin1Char('|'))));
        QCOMPARE(m_relatorios.saidas.size(), 1);
        QStringList linhas;
        // Blank lines and outer spaces are dropped, so the comparison depends on the text and its
        // order and not on the vertical layout.
        for (const QString &l : m_relatorios.ultimoTexto())
            if (!l.trimmed().isEmpty())
                linhas << l.trimmed();
        QCOMPARE(linhas, (QStringList{QStringLiteral("Remessa 10 MARIA"), QStringLiteral("000001 P 1 40,00"),
                                      QStringLiteral("000001 G 2 80,00"), QStringLiteral("000001 XGG 3 120,00"),
                                      QStringLiteral("000002 UND 2 30,00")}));

        // Everything given back: listed under "Finalizadas", nothing to print.
        m_f.venda(50, kImpCpf, 0, 0);
        // The return is tied to the balance row that shipment item 101 left in ESTOQUETERCEIROS,
        // through its ETE_COD. The insert takes its rows from that select, so without such a
        // balance row no return would be written. The sizes repeat 1, 2 and 3, which brings each
        // of them to zero.
        m_f.exec(QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, MOI_PRU, "
                                "MOI_DTE, MOI_GRD, MOI_Q01, MOI_Q03, MOI_Q14, MOI_ETE) select 501, 50, 1, 'D', 6, 40, "
                                "current_date, 1, 1, 2, 3, ETE_COD from ESTOQUETERCEIROS where ETE_MOI = 101"));
        // The last argument points to shipment item 102, whose 2 pieces come back whole.
        m_f.item(502, 50, 2, QStringLiteral("D"), 2, 15, QDate::currentDate(), 0, 102);
        // The new screen is built before the assignment destroys the old one, so for a moment both
        // exist.
        tela = abre(3, 1);
        QVERIFY(tela);
        QCOMPARE(tela->CDSCadastro->RecordCount(), 1);
        // Messages and outputs of the first print are dropped, so the checks below see the second
        // one alone.
        msgs.clear();
        m_relatorios.saidas.clear();
        escolhe(OpcoesImpressaoConsignado::SaldoRemessa);
        QTest::keyClick(tela->DBGPesquisa, Qt::Key_F9);
        QCOMPARE(msgs.texts(), QStringList{QStringLiteral("Não há saldo para impressão do consignado!")});
        QVERIFY(m_relatorios.saidas.isEmpty());
    }

    // "Detalhada" with "Somente selecionado", grouped by customer and date: only the current row
    // with its own balance lines is printed; the list shows all its rows again, on the same row.
    void detalhadaSelecionado()
    {
        documento(906, 218, QStringLiteral("DETALHE EMISSAO"),
                  "pagina colunas=60\nbanda Documento\ntexto : {CLI_RAZ} {ETE_DTE}\ndetalhe DocumentoItens\n"
                  "texto : - {PRO_NOM} {ETE_QTD}\nfim\nfim\n");
        // The three shipments give three customer and date pairs: MARIA shares a date with DORA
        // and has a second date of her own. The quantities 2, 5 and 7 all differ, so the printed 5
        // can only come from the chosen row.
        const QDate d1 = QDate::currentDate().addDays(-5), d2 = QDate::currentDate().addDays(-2);
        m_f.cliente(QStringLiteral("CPF"), QStringLiteral("11144477735"), QStringLiteral("DORA"));
        m_f.remessa(10, kImpCpf, d1);
        m_f.item(101, 10, 2, QStringLiteral("R"), 2, 15, d1);
        m_f.remessa(11, kImpCpf, d2);
        m_f.item(111, 11, 2, QStringLiteral("R"), 5, 15, d2);
        m_f.remessa(12, QStringLiteral("11144477735"), d1);
        m_f.item(121, 12, 2, QStringLiteral("R"), 7, 15, d1);
        auto tela = abre(1);
        QVERIFY(tela);
        QCOMPARE(tela->CDSCadastro->RecordCount(), 3);
        // Both fields are needed to locate the row, because the customer alone matches two rows.
        QVERIFY(tela->CDSCadastro->Locate(QStringLiteral("ETE_INC;ETE_DTE"), QVariantList{kImpCpf, d2}));
        const int atual = tela->CDSCadastro->RecNo();
        MessageRecorder msgs;
        msgs.queueForm([](QDialog *d) {
            auto *imp = qobject_cast<TFrmConEstoqueConsignadoImp *>(d);
            if (!imp)
                return 0;
            // The option is clicked first because it decides whether the choice between all and
            // selected is enabled.
            imp->RbOpcao[OpcoesImpressaoConsignado::Detalhada]->click();
            imp->RbSelecionado->click();
            return int(QDialog::Accepted);
        });
        QTest::keyClick(tela->DBGPesquisa, Qt::Key_F9);
        QVERIFY2(msgs.texts().isEmpty(), qPrintable(msgs.texts().join(QLatin1Char('|'))));
        QCOMPARE(m_relatorios.saidas.size(), 1);
        QStringList linhas;
        for (const QString &l : m_relatorios.ultimoTexto())
            if (!l.trimmed().isEmpty())
                linhas << l.trimmed();
        QCOMPARE(linhas, (QStringList{QStringLiteral("MARIA ") + d2.toString(QStringLiteral("dd/MM/yyyy")),
                                      QStringLiteral("- CINTO 5")}));
        // Printing the selection must leave no trace on the screen: three rows, the same current
        // row, and the details still holding the one line of that row.
        QCOMPARE(tela->CDSCadastro->RecordCount(), 3);
        QCOMPARE(tela->CDSCadastro->RecNo(), atual);
        QCOMPARE(tela->CDSDetalhes->RecordCount(), 1);
    }

    // The movements of one product: a single row without separator, then the rule and the totals.
    void movimentosEmTexto()
    {
        // The rules object serves here to define the fields of the dataset; the row is typed in by
        // hand and no query runs.
        TConEstoqueConsignadoRules regras(m_f.dm->Conexao(), m_f.dm->QryPropriedade(), {});
        TClientDataSet m;
        regras.DefineMovimentos(m);
        m.CreateDataSet();
        // The figures agree with each other: 1234 less 4 less 10 leaves 1220.
        m.AppendRecord({QStringLiteral("000001"), QStringLiteral("CAMISA"), QVariant::fromValue(Currency(1234)),
                        QVariant::fromValue(Currency(4)), QVariant::fromValue(Currency(10)),
                        QVariant::fromValue(Currency(1220))});
        TestSupport::TextPageRecorder papel;
        TTextPageDocument doc;
        doc.SetDispositivo(&papel);
        doc.Opcoes().fontePadrao = TextFontSize::S17cpp;
        doc.Opcoes().colunas = 106;
        doc.Abrir();
        TConEstoqueConsignadoImpRules::ImprimeMovimentos(doc, m, QStringLiteral("LOJA"), QString());
        doc.Fechar();
        QVERIFY(papel.acha(QStringLiteral("ESTOQUE CONSIGNADO POR MOVIMENTO")));
        QCOMPARE(papel.texto(1, 3), QString(105, QLatin1Char('-')));
        QVERIFY(papel.texto(1, 4).startsWith(QLatin1String("CODIGO         DESCRICAO")));
        // Each right-aligned piece is noted as text@column, so both the number format and its
        // position are checked. "1.220@105" shows the thousands dot and ends the row at the width
        // of the 105 dash rule.
        const QList<TextPlacement> linha = papel.linha(1, 5);
        QStringList valores;
        for (const TextPlacement &p : linha)
            if (p.alinhamento == TextAlign::Direita)
                valores << QStringLiteral("%1@%2").arg(p.texto).arg(p.coluna);
        QCOMPARE(valores, (QStringList{"1.234@73", "4@84", "10@95", "1.220@105"}));
        QVERIFY(papel.texto(1, 5).startsWith(QLatin1String("000001         CAMISA")));
        QCOMPARE(papel.texto(1, 6), QString(105, QLatin1Char('-')));
        QVERIFY(papel.texto(1, 7).startsWith(QLatin1String("TOTAIS")));
        // The separator ends in a plus sign, which the two full rules lack, so this search can't
        // match them by accident.
        QVERIFY(papel.onde(QStringLiteral("----------------------------------+")).isEmpty());
    }

    // A typed customer number reaches the product balance as a value, whatever it holds.
    void filtrosLigados()
    {
        m_f.remessa(10, kImpCpf, QDate::currentDate());
        m_f.item(102, 10, 2, QStringLiteral("R"), 2, 15, QDate::currentDate());
        TConEstoqueConsignadoRules regras(m_f.dm->Conexao(), m_f.dm->QryPropriedade(), {});
        TConEstoqueConsignadoImpRules imp(m_f.dm->Conexao(), regras);
        FiltroConsignado f;
        f.tipo = QStringLiteral("CPF");
        // Were the first value pasted into the SQL, its quotes would turn the condition into one
        // that is true for any row and the count would be 1. Bound, it is just a number that no
        // customer has, so 0 rows come back. The real number finds the single product of shipment
        // 10.
        for (const auto &[numero, linhas] : {std::pair{QStringLiteral("1' or '1' = '1"), 0}, std::pair{kImpCpf, 1}}) {
            f.cliente = numero;
            const ConsultaConsignado q = imp.SaldoProdutos(f, nullptr);
            // The query keeps its text and its values apart, so the number must not appear in the
            // SQL even when it is an ordinary one.
            QVERIFY(!q.sql.contains(numero));
            TClientDataSet ds;
            imp.Carrega(ds, q);
            QCOMPARE(ds.RecordCount(), linhas);
        }
    }
};

PDV_TEST_MAIN(TstConEstoqueConsignadoImp)
#include "tst_conestoqueconsignadoimp.moc"
