// Customer identification on the sale: the document checks, the header written, the blocked
// customer's release and the warnings shown once per customer.
#include <sale/movvenda_cliente.h>
#include <sale/movvenda_rules.h>

#include <core/clientdataset.h>
#include <tests/sale/vendafixture.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/testsupport.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>

// Drives the customer identification of a sale through replaced service and screen callbacks, then
// checks the sale header, the messages and the occurrences it leaves. Before each test, or each
// data row, the fixture is mounted, the sale rules are built and loaded, and the customer object
// is built on top of them. A test sets the shop's properties, installs the callbacks it needs and
// calls IdentificaCliente, which asks the list callback for a customer unless the coupon's
// document already settles it. Tests on repeated warnings call it twice on the same objects,
// because the sale remembers the customer already warned in pAdverteCliente.
class TstMovVendaCliente : public QObject, private VendaItensFixture {
    Q_OBJECT

    std::unique_ptr<TMovVendaRules> m_venda;
    // Built from *m_venda and declared after it, so the default destruction order also releases it
    // first.
    std::unique_ptr<TMovVendaCliente> m_cliente;

    // Reads the texts from the sale at the moment of the call. Tests compare the complete list, so
    // an unexpected extra occurrence fails them too.
    QStringList ocorrencias() const { return textosOcorrencias(m_venda->mOcorrenciaSenha); }

private slots:
    void initTestCase() { TestSupport::useTestLockFolder(); }

    void init()
    {
        // On failure QVERIFY2 returns from init with both pointers still null; cleanup can reset
        // null pointers.
        QString erro;
        QVERIFY2(monta(QStringLiteral("cliente"), &erro), qPrintable(erro));
        m_venda = std::make_unique<TMovVendaRules>(*m_dm, *m_estacao, m_servicos, m_visaoVenda);
        // The sale is loaded before the customer object is built on it.
        m_venda->Carrega();
        m_cliente = std::make_unique<TMovVendaCliente>(*m_dm, *m_venda, m_servicos, m_visaoCliente);
    }

    void cleanup()
    {
        // Released in the reverse order of init: the customer object refers to the sale, and the
        // sale was built on what desmonta takes down.
        m_cliente.reset();
        m_venda.reset();
        desmonta();
    }

    // The PRS_ECNP rows separate the rule from the password. "S" refuses a CPF even though the
    // password callback would grant it, "G" lets the password decide, and "N" accepts although the
    // callback would refuse.
    void documento_data()
    {
        QTest::addColumn<QString>("ecnp");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("inscricao");
        QTest::addColumn<bool>("senha");
        QTest::addColumn<bool>("aceito");
        // An empty text means that no information message may appear at all.
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("so CNPJ recusa CPF") << "S" << "CPF" << "52998224725" << true << false
                                            << "Venda não permitida para cliente CPF, favor Verificar!";
        QTest::newRow("so CNPJ aceita CNPJ") << "S" << "CNPJ" << "11222333000181" << true << true << "";
        QTest::newRow("CPF com senha de gerente") << "G" << "CPF" << "52998224725" << true << true << "";
        // A refused password turns the customer away without an information message of its own.
        QTest::newRow("CPF com senha errada") << "G" << "CPF" << "52998224725" << false << false << "";
        QTest::newRow("sem restricao") << "N" << "CPF" << "52998224725" << false << true << "";
    }
    void documento()
    {
        QFETCH(QString, ecnp);
        QFETCH(QString, tipo);
        QFETCH(QString, inscricao);
        QFETCH(bool, senha);
        QFETCH(bool, aceito);
        QFETCH(QString, mensagem);
        // Changed after init has loaded the sale, so the check has to see the value current at
        // identification.
        setProp(QStringLiteral("PRS_ECNP"), ecnp);
        MessageRecorder msgs;
        msgs.setDefaultReply(MessageReply::Yes);
        // Stands in for the customer list: fills the chosen customer and returns true, as if the
        // user had picked it. The search text is ignored here.
        m_servicos.cliente = [&](const QString &, TClienteEscolhido &c) {
            c = {tipo, inscricao, QStringLiteral("CLIENTE")};
            return true;
        };
        m_servicos.senhaGerente = [&](const QString &) { return senha; };
        QCOMPARE(m_cliente->IdentificaCliente(), aceito);
        QCOMPARE(msgs.texts(MessageKind::Information), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
        TClientDataSet &cab = m_venda->CDSCadastro();
        // A refusal may leave the header without a record or with the field blank; both read as an
        // empty text. An accepted "52998224725" must be stored exactly so.
        const QString gravado = cab.IsEmpty() ? QString() : cab.FieldByName(QStringLiteral("MOV_INC"))->AsString();
        QCOMPARE(gravado, aceito ? inscricao : QString());
    }

    // The buyer's CPF/CNPJ typed when the coupon opened: a customer registered under it is taken
    // without the list (F6 or the required customer asks no second time); one not registered
    // opens the list from that document; without it the list starts from the customer warned.
    void documentoDoCupom_data()
    {
        QTest::addColumn<QString>("comprador");
        QTest::addColumn<QString>("avisado");
        QTest::addColumn<QStringList>("buscas"); // what the list was opened with, in order
        QTest::addColumn<QString>("cliente"); // MOV_TPC/MOV_INC/COL_RAZ afterwards
        // The punctuated document has to match the registration stored as digits, 52998224725. The
        // empty search list means the customer list is never opened.
        QTest::newRow("CPF do cupom cadastrado") << "529.982.247-25"
                                                 << "" << QStringList() << "CPF/52998224725/MARIA";
        QTest::newRow("CNPJ do cupom cadastrado") << "11222333000181"
                                                  << "" << QStringList() << "CNPJ/11222333000181/LOJA AMIGA";
        QTest::newRow("CPF do cupom sem cadastro") << "11144477735"
                                                   << "" << QStringList{"11144477735"} << "CPF/11144477735/ESCOLHIDA";
        // One search with an empty text, which differs from an empty list: the customer list
        // opens, but with nothing to start from.
        QTest::newRow("sem documento no cupom") << ""
                                                << "" << QStringList{""} << "CPF/11144477735/ESCOLHIDA";
        // The customer already warned takes precedence. 52998224725 is registered as MARIA, yet
        // the list opens from 39053344705 and the customer picked there goes on the sale.
        QTest::newRow("cliente já avisada")
            << "52998224725"
            << "39053344705" << QStringList{"39053344705"} << "CPF/11144477735/ESCOLHIDA";
    }
    void documentoDoCupom()
    {
        QFETCH(QString, comprador);
        QFETCH(QString, avisado);
        QFETCH(QStringList, buscas);
        QFETCH(QString, cliente);
        // Two customers are registered in every row. 11144477735, the one the list callback
        // returns, is deliberately not among them in the table.
        exec(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ) values ('CPF', '52998224725', 'MARIA')"));
        exec(QStringLiteral(
            "insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ) values ('CNPJ', '11222333000181', 'LOJA AMIGA')"));
        MessageRecorder msgs;
        msgs.setDefaultReply(MessageReply::Yes);
        QStringList vistas;
        // Returns the same customer whatever is searched, so ESCOLHIDA in the header shows that
        // the list was used, while MARIA or LOJA AMIGA shows that the registration was taken
        // directly.
        m_servicos.cliente = [&vistas](const QString &busca, TClienteEscolhido &c) {
            vistas << busca;
            c = {QStringLiteral("CPF"), QStringLiteral("11144477735"), QStringLiteral("ESCOLHIDA")};
            return true;
        };
        // Both values must be on the sale before the identification, which reads them to choose
        // between registration and list.
        m_venda->pDocumentoComprador = comprador;
        m_venda->pAdverteCliente = avisado;
        QVERIFY(m_cliente->IdentificaCliente());
        QCOMPARE(vistas, buscas);
        const TClientDataSet &cab = m_venda->CDSCadastro();
        // Trimmed so that padding in the stored fields does not affect the comparison.
        QCOMPARE(QStringList({cab.FieldByName(QStringLiteral("MOV_TPC"))->AsString().trimmed(),
                              cab.FieldByName(QStringLiteral("MOV_INC"))->AsString().trimmed(),
                              cab.FieldByName(QStringLiteral("COL_RAZ"))->AsString().trimmed()})
                     .join(QLatin1Char('/')),
                 cliente);
    }

    // The customer's registration must hold the fields the shop made mandatory (PRS_BCL): the
    // identification always checks it, and asks through the screen's warning, before the customer
    // goes on the sale.
    void cadastroIncompleto_data()
    {
        // "B" gives a warning without the release option; "S" offers it.
        QTest::addColumn<QString>("bcl");
        QTest::addColumn<int>("escolha");     // the warning's answer: 0 closed, 1 "F7-Libera", 2 "F8-Corrige"
        QTest::addColumn<bool>("aceito");
        QTest::addColumn<int>("cadastros");   // registration screens opened on the customer
        // Choosing to correct opens the registration once, but this identification still fails and
        // the sale stays without the customer.
        QTest::newRow("bloqueia e corrige") << "B" << 2 << false << 1;
        QTest::newRow("libera com senha de gerente") << "S" << 1 << true << 0;
        QTest::newRow("fecha o aviso") << "S" << 0 << false << 0;
    }
    void cadastroIncompleto()
    {
        QFETCH(QString, bcl);
        QFETCH(int, escolha);
        QFETCH(bool, aceito);
        QFETCH(int, cadastros);
        setProp(QStringLiteral("PRS_BCL"), bcl);
        // Makes CLI_RAZ mandatory for the customer form; the record inserted next leaves that
        // field out.
        exec(QStringLiteral("insert into TELA (TEL_COD, TEL_FOR, TEL_OBG) values (1, 'TFrmCadCliente', 'CLI_RAZ;')"));
        exec(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF) values ('CPF', '52998224725')"));
        MessageRecorder msgs;
        m_servicos.cliente = [](const QString &, TClienteEscolhido &c) {
            // The list returns a name although the registration has none. The warning is still
            // expected, so the check must look at the stored record and not at the name chosen.
            c = {QStringLiteral("CPF"), QStringLiteral("52998224725"), QStringLiteral("MARIA")};
            return true;
        };
        QStringList senhas;
        // Grants every request and keeps its text, so the test can check both whether the password
        // was asked and with which words.
        m_servicos.senhaGerente = [&](const QString &t) {
            senhas << t;
            return true;
        };
        int abertos = 0;
        m_servicos.cadastroCliente = [&](const QString &tipo, const QString &inscricao) {
            // Inside the lambda a failed QCOMPARE returns before the count goes up, so opening the
            // wrong customer also shows in abertos.
            QCOMPARE(tipo + inscricao, QStringLiteral("CPF52998224725"));
            ++abertos;
        };
        QStringList avisos;
        // The release option is added to the recorded text, which lets one comparison cover the
        // message, the option and the number of warnings.
        m_visaoCliente.avisoCliente = [&](const QString &m, bool libera) {
            avisos << m + (libera ? QStringLiteral(" [libera]") : QString());
            return escolha;
        };
        QCOMPARE(m_cliente->IdentificaCliente(), aceito);
        const QString aviso = QStringLiteral("Cliente possui campos obrigatórios não informados.");
        QCOMPARE(avisos, QStringList{aviso + (bcl == QLatin1String("S") ? QStringLiteral(" [libera]") : QString())});
        QCOMPARE(abertos, cadastros);
        // The password is requested for answer 1 alone, and its prompt repeats the warning's text.
        QCOMPARE(senhas, escolha == 1 ? QStringList{aviso} : QStringList());
        TClientDataSet &cab = m_venda->CDSCadastro();
        QCOMPARE(cab.IsEmpty() ? QString() : cab.FieldByName(QStringLiteral("MOV_INC"))->AsString(),
                 aceito ? QStringLiteral("52998224725") : QString());
    }

    // With PRS_BLC "S" a blocked customer has no way through. The refusal must clean up
    // completely: no document in the header, no customer marked as warned and no occurrence.
    void bloqueadoSemLiberacaoSaiDaVenda()
    {
        setProp(QStringLiteral("PRS_BLC"), QStringLiteral("S"));
        MessageRecorder msgs;
        m_servicos.cliente = [](const QString &, TClienteEscolhido &c) {
            c = {QStringLiteral("CPF"), QStringLiteral("52998224725"), QStringLiteral("MARIA")};
            return true;
        };
        m_servicos.clienteBloqueado = [](const QString &, const QString &) { return true; };
        QVERIFY(!m_cliente->IdentificaCliente());
        QVERIFY(m_venda->CDSCadastro().FieldByName(QStringLiteral("MOV_INC"))->AsString().isEmpty());
        QVERIFY(m_venda->pAdverteCliente.isEmpty());
        QVERIFY(ocorrencias().isEmpty());
    }

    // With PRS_BLC "L" the manager's password releases the blocked customer. The release leaves
    // one occurrence, and identifying the same customer again must add neither a warning nor an
    // occurrence.
    void bloqueadoLiberadoComSenhaGerente()
    {
        setProp(QStringLiteral("PRS_BLC"), QStringLiteral("L"));
        MessageRecorder msgs;
        int avisos = 0;
        m_servicos.cliente = [](const QString &, TClienteEscolhido &c) {
            c = {QStringLiteral("CPF"), QStringLiteral("52998224725"), QStringLiteral("MARIA")};
            return true;
        };
        m_servicos.clienteBloqueado = [](const QString &, const QString &) { return true; };
        m_servicos.motivoBloqueio = [&](const QString &, const QString &, const QString &) { ++avisos; };
        // Grants this exact prompt alone; a password asked with another text would be refused and
        // fail the test.
        m_servicos.senhaGerente = [](const QString &t) { return t == QStringLiteral("Cliente com restrições"); };
        m_servicos.autoriza = [](const QString &, int, const QString &, const QString &, TListaOcorrencia *) { return true; };
        QVERIFY(m_cliente->IdentificaCliente());
        QCOMPARE(ocorrencias(), QStringList{QStringLiteral("Venda para cliente com restrições com senha gerente.")});
        // The same customer again: header and flags, no second warning.
        QVERIFY(m_cliente->IdentificaCliente());
        // Both counts cover the two identifications together.
        QCOMPARE(avisos, 1);
        QCOMPARE(ocorrencias().size(), 1);
    }

    // With PRS_BLC "V" an operator releases the customer. The refusal comes first so the test also
    // proves that it is not remembered: the second identification has to ask again.
    void bloqueadoLiberadoPorOperador()
    {
        setProp(QStringLiteral("PRS_BLC"), QStringLiteral("V"));
        MessageRecorder msgs;
        m_servicos.cliente = [](const QString &, TClienteEscolhido &c) {
            c = {QStringLiteral("CPF"), QStringLiteral("52998224725"), QStringLiteral("MARIA")};
            return true;
        };
        m_servicos.clienteBloqueado = [](const QString &, const QString &) { return true; };
        m_servicos.autoriza = [](const QString &, int, const QString &, const QString &, TListaOcorrencia *) { return true; };
        // Captured by reference, so changing it later changes the callback's answer without
        // installing a new one.
        bool libera = false;
        m_visaoCliente.liberaCliente = [&](int &operador, QString &nome) {
            // Operator and name are filled even when the answer is false, so the refused pass
            // shows that the return value decides and not the data.
            operador = 5;
            nome = QStringLiteral("ANA");
            return libera;
        };
        // The operator closed the release: the customer leaves the sale.
        QVERIFY(!m_cliente->IdentificaCliente());
        QVERIFY(m_venda->CDSCadastro().FieldByName(QStringLiteral("MOV_INC"))->AsString().isEmpty());
        QVERIFY(ocorrencias().isEmpty());
        libera = true;
        QVERIFY(m_cliente->IdentificaCliente());
        // The operator goes into the header's MOV_OLV and also into the occurrence text, as "5 -
        // ANA".
        QCOMPARE(m_venda->CDSCadastro().FieldByName(QStringLiteral("MOV_OLV"))->AsInteger(), 5);
        QCOMPARE(ocorrencias(), QStringList{QStringLiteral("Venda para cliente com restrições liberada por 5 - ANA.")});
        QCOMPARE(m_venda->mOcorrenciaSenha.Items(0).Usuario(), tuVendedor);
    }

    // Open or overdue store credit: the service's warning once per customer, the history under
    // PRS_VHCA "S", and the returned-cheque check still runs after it.
    void crediarioAvisaUmaVez_data()
    {
        QTest::addColumn<QString>("aviso");
        QTest::addColumn<QString>("vhca");
        QTest::addColumn<int>("historicos");
        const QString aberto = QStringLiteral("Cliente com crediário em aberto, favor verificar histórico do cliente!");
        QTest::newRow("em aberto, com histórico") << aberto << "S" << 1;
        QTest::newRow("vencido, sem histórico")
            << QStringLiteral("Cliente com Crediário vencido, favor verificar histórico do cliente!") << "N" << 0;
        // PRS_VHCA is "S" here, yet the history stays closed because there is no warning to
        // follow.
        QTest::newRow("PRS_BCR N: sem aviso") << QString() << "S" << 0;
    }
    void crediarioAvisaUmaVez()
    {
        QFETCH(QString, aviso);
        QFETCH(QString, vhca);
        QFETCH(int, historicos);
        setProp(QStringLiteral("PRS_VHCA"), vhca);
        MessageRecorder msgs;
        m_servicos.cliente = [](const QString &, TClienteEscolhido &c) {
            c = {QStringLiteral("CPF"), QStringLiteral("52998224725"), QStringLiteral("MARIA")};
            return true;
        };
        // True in every row, so the text in avisoCrediario, empty or not, makes the difference
        // between warning and silence.
        m_servicos.adverteCrediario = [](const QString &, const QString &, bool) { return true; };
        m_servicos.avisoCrediario = aviso;
        int cheques = 0;
        m_servicos.chequeDevolvido = [&](const QString &, const QString &) { ++cheques; };
        int abertos = 0;
        m_visaoCliente.mostraHistorico = [&] { ++abertos; };
        // Called twice for the same customer; the counts below would be 2 if the checks ran again.
        QVERIFY(m_cliente->IdentificaCliente());
        QVERIFY(m_cliente->IdentificaCliente());
        QCOMPARE(msgs.texts(MessageKind::Information), aviso.isEmpty() ? QStringList() : QStringList{aviso});
        QCOMPARE(abertos, historicos);
        // Once in each row, also in the one without a store credit warning.
        QCOMPARE(cheques, 1);
        QCOMPARE(m_venda->pAdverteCliente, QStringLiteral("52998224725"));
    }
};

// The .moc include below brings in the meta-object code of the Q_OBJECT class declared in this
// source; the test would not link without it.
PDV_TEST_MAIN(TstMovVendaCliente)
#include "tst_movvenda_cliente.moc"
