// Cancelling items of an open coupon on a copy of the upgraded database with the emulated fiscal
// printer: the item-cancel switch and its releases, the coupon numbers, the R05 mark and digest,
// the product digest, the dialog's walk and the unique-code road.
#include <sale/movvendacancela_rules.h>

#include <access/geraocorrenciasenha.h>
#include <fiscal/paf/dm_relatoriospaf.h>
#include <sale/feravisoproduto.h>
#include <sale/movvenda_itens.h>
#include <sale/movvenda_rules.h>
#include <tests/sale/vendafixture.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/tempdatabase.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>
#include <QtWidgets/QPlainTextEdit>

// Sells items on a copy of the database and on an emulated fiscal printer, then cancels them
// through TMovVendaCancelaRules and checks both sides: the printer tape and the rows. init builds
// the sale, the item rules and the cancel rules in that order over one data module and one
// m_servicos. The callbacks in m_servicos answer from m_senhas, m_portao and m_operador and log
// each call in m_chamadas, so a test sets the answers before it cancels. Tests cancel by a direct
// CancelaItem, by the list (CarregaLista, FiltraVendidos, mark, Confirma) or by unique code.
class TstMovVendaCancelaRules : public QObject, private VendaItensFixture {
    Q_OBJECT

    std::unique_ptr<TMovVendaRules> m_venda;
    std::unique_ptr<TMovVendaItens> m_itens;
    // Declared after the sale and the item rules it is built on, so it is destroyed before them
    // even if cleanup does not run.
    std::unique_ptr<TMovVendaCancelaRules> m_cancela;
    QStringList m_chamadas;   // "senha:", "portao:", "operador:" in call order
    QList<bool> m_senhas;     // answers of the manager password, in order (empty: yes)
    // Answer of the autoriza callback: false refuses the cancel after any manager password and
    // before the operator is asked.
    bool m_portao = true;
    // Answer of the operador callback. The callback fills in code 5 even when this is false, so a
    // note must depend on the answer, not on the code.
    bool m_operador = true;
    // Warnings from two sources: those of the item view get the prefix "item:", those codigoUnico
    // reads off the warning window stay bare. An exact comparison therefore also tells where the
    // text came from.
    QStringList m_avisos;

    // The tape as one text, so that tests can search it with contains and count repeated cancels
    // with count.
    QString fita() const { return m_ecf->tape().join(QLatin1Char('\n')); }
    // There is no where clause, so this relies on the open coupon being the one movement in the
    // table.
    int mov() const { return valor(QStringLiteral("select MOV_COD from MOVIMENTO")).toInt(); }
    // Key of the nth item row, counted from 1. A cancelled row stays in the table with MOI_SIT =
    // 'C', so moi(3) still means the third item after item 2 was cancelled.
    int moi(int n) const
    {
        return valor(QStringLiteral("select MOI_COD from MOVIMENTOITENS order by MOI_COD rows %1 to %1").arg(n)).toInt();
    }
    // Three pieces of the sock on the coupon, items 1 to 3.
    void tresItens()
    {
        // A QVERIFY that fails here returns from this helper but not from the test that called it;
        // the test goes on with fewer items and fails further down.
        for (int i = 0; i < 3; ++i)
            QVERIFY(m_itens->EdtProdutoEnter(QStringLiteral("12")));
        // The tests pass moi(n) together with coupon number n. That pairing holds only if the
        // printer numbered these three items 1 to 3.
        QCOMPARE(m_ecf->NumUltItem(), 3);
    }
    QStringList ocorrencias() const { return textosOcorrencias(m_venda->mOcorrenciaSenha); }

private slots:
    void initTestCase() { TestSupport::useTestLockFolder(); }

    void init()
    {
        QString erro;
        QVERIFY2(monta(QStringLiteral("cancela"), &erro), qPrintable(erro));
        // Starts with the letter that asks for neither password nor operator, so that setting up a
        // coupon is not held up. Tests that need another letter set it after the sale.
        setProp(QStringLiteral("PRS_BEIV"), QStringLiteral("N"));
        // Order matters from here on: the item rules take the sale by reference, and the cancel
        // rules take both.
        m_venda = std::make_unique<TMovVendaRules>(*m_dm, *m_estacao, m_servicos, m_visaoVenda);
        m_venda->Carrega();
        m_itens = std::make_unique<TMovVendaItens>(*m_dm, *m_estacao, *m_aux, *m_venda, m_servicos, m_visaoItens);
        m_itens->Liga();
        m_visaoItens.avisoProduto = [this](const QString &m) { m_avisos << QStringLiteral("item:") + m; };
        m_cancela = std::make_unique<TMovVendaCancelaRules>(*m_dm, *m_estacao, *m_aux, *m_venda, *m_itens, m_servicos);
        // Qt Test runs all test functions and data rows on one object, so answers and logs left by
        // the previous row would leak into the next.
        m_chamadas.clear();
        m_senhas.clear();
        m_portao = true;
        m_operador = true;
        m_avisos.clear();
        // Each call uses up one answer; with the list empty the password counts as right. A test
        // that leaves m_senhas alone is thus not stopped here.
        m_servicos.senhaGerente = [this](const QString &titulo) {
            m_chamadas << QStringLiteral("senha:") + titulo;
            return m_senhas.isEmpty() ? true : m_senhas.takeFirst();
        };
        // The number at the end is how many notes the occurrence list held when the gate was
        // called. It shows the order of events: ":1" means that the manager note was written
        // before the gate, ":0" that there was none yet.
        m_servicos.autoriza = [this](const QString &chave, int, const QString &descricao, const QString &,
                                     TListaOcorrencia *lista) {
            m_chamadas << QStringLiteral("portao:") + chave + QStringLiteral(":") + descricao + QStringLiteral(":")
                              + QString::number(lista->Count());
            return m_portao;
        };
        m_servicos.operador = [this](const QString &titulo, QString &operador) {
            m_chamadas << QStringLiteral("operador:") + titulo;
            operador = QStringLiteral("5");
            return m_operador;
        };
    }

    void cleanup()
    {
        // Reverse order of construction, and before desmonta: these objects were built on
        // references to the data module and to each other.
        m_cancela.reset();
        m_itens.reset();
        m_venda.reset();
        desmonta();
    }

    // Each row gives the switch letter, the three answers, and then the expected result, message,
    // calls in order and notes. The rows show the order of the releases: the letter itself, the
    // manager password for "G", the gate, and last the operator for "V".
    void liberacao_data()
    {
        QTest::addColumn<QString>("letra");
        QTest::addColumn<bool>("senha");
        QTest::addColumn<bool>("portao");
        QTest::addColumn<bool>("operador");
        QTest::addColumn<bool>("cancela");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QStringList>("chamadas");
        QTest::addColumn<QStringList>("notas");
        // The same title goes to the password, the gate and the operator. The typed 12 appears in
        // it padded to six digits.
        const QString titulo = QStringLiteral("Excluir produto 000012 da venda");
        const QString portao = QStringLiteral("portao:PRS_BEIV:") + titulo;
        // All three answers are yes, yet the cancel is refused and the call list is empty: "S"
        // blocks before anyone is asked.
        QTest::newRow("exclusao bloqueada") << "S" << true << true << true << false << "Exclusão não permitida!"
                                            << QStringList() << QStringList();
        // The call list ends at the password: after a wrong one the gate is not reached, although
        // it would have said yes.
        QTest::newRow("gerente com senha errada")
            << "G" << false << true << true << false << "Exclusão não permitida!"
            << QStringList{QStringLiteral("senha:") + titulo} << QStringList();
        QTest::newRow("gerente com senha certa anota antes do portao")
            << "G" << true << true << true << true << ""
            << QStringList{QStringLiteral("senha:") + titulo, portao + QStringLiteral(":1")}
            << QStringList{QStringLiteral("Exclusão do produto 000012 da venda liberada com senha gerente.")};
        // The message column is empty: when the gate refuses, the cancel returns false without a
        // message of its own, unlike the blocked and wrong password rows.
        QTest::newRow("portao recusa") << "N" << true << false << true << false << "" << QStringList{portao + ":0"}
                                       << QStringList();
        QTest::newRow("operador confirma")
            << "V" << true << true << true << true << ""
            << QStringList{portao + ":0", QStringLiteral("operador:") + titulo}
            << QStringList{QStringLiteral("Exclusão do produto 000012 da venda liberada pelo operador 5")};
        // Same calls as the row before, but no note: the operator's code was filled in and still
        // leaves no trace, because the answer was no.
        QTest::newRow("operador desiste") << "V" << true << true << false << false << ""
                                          << QStringList{portao + ":0", QStringLiteral("operador:") + titulo}
                                          << QStringList();
        QTest::newRow("livre") << "N" << true << true << true << true << "" << QStringList{portao + ":0"}
                               << QStringList();
    }
    void liberacao()
    {
        QFETCH(QString, letra);
        QFETCH(bool, senha);
        QFETCH(bool, portao);
        QFETCH(bool, operador);
        QFETCH(bool, cancela);
        QFETCH(QString, mensagem);
        QFETCH(QStringList, chamadas);
        QFETCH(QStringList, notas);
        MessageRecorder msgs;
        // The piece is sold while the switch is still "N"; the letter under test is set
        // afterwards, so it acts on the cancel alone.
        QVERIFY(m_itens->EdtProdutoEnter(QStringLiteral("12")));
        setProp(QStringLiteral("PRS_BEIV"), letra);
        m_senhas = {senha};
        m_portao = portao;
        m_operador = operador;
        // Read before the cancel, as the refused rows must find this same total again. With one
        // piece sold it goes from 15.50 to 0 on success.
        const Currency antes = valor(QStringLiteral("select MOV_TOP from MOVIMENTO")).value<Currency>();

        QCOMPARE(m_cancela->CancelaItem(1, moi(1), mov(), Currency::fromString(QStringLiteral("15.50"))), cancela);
        QCOMPARE(m_chamadas, chamadas);
        QCOMPARE(ocorrencias(), notas);
        // An empty mensagem means that no information box may appear at all, not that its text
        // goes unchecked.
        QCOMPARE(msgs.texts(MessageKind::Information), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
        QVERIFY(msgs.texts(MessageKind::Error).isEmpty());
        // A refusal reaches neither the printer nor the database.
        QCOMPARE(fita().contains(QStringLiteral("cancelamento item 001")), cancela);
        QCOMPARE(valor(QStringLiteral("select MOI_SIT from MOVIMENTOITENS")).toString(),
                 cancela ? QStringLiteral("C") : QStringLiteral("S"));
        QCOMPARE(valor(QStringLiteral("select MOV_TOP from MOVIMENTO")).value<Currency>(),
                 cancela ? antes - Currency::fromString(QStringLiteral("15.50")) : antes);
    }

    void terceiroItemComSegundoCancelado()
    {
        MessageRecorder msgs;
        tresItens();
        QVERIFY(m_cancela->CancelaItem(2, moi(2), mov(), Currency::fromString(QStringLiteral("15.50"))));

        m_cancela->CarregaLista(mov());
        // The freshly loaded list still holds the cancelled item, three rows in all; it is
        // FiltraVendidos that hides it. The numbers are therefore given before the filter.
        QCOMPARE(m_cancela->Lista().RecordCount(), 3);
        m_cancela->FiltraVendidos();
        // The cancelled item is not listed, and the next one keeps its number in the coupon.
        QCOMPARE(m_cancela->Lista().RecordCount(), 2);
        // Two items are listed but none is marked yet, so there is nothing to confirm.
        QVERIFY(!m_cancela->PodeConfirmar());
        // Puts the cursor on item 3, since AlternaMarca works on the current row. Numbering the
        // filtered rows afresh would make this item 2, and the printer would be told to cancel the
        // wrong number.
        QVERIFY(m_cancela->Lista().Locate(QStringLiteral("Item"), 3));
        m_cancela->AlternaMarca();
        QVERIFY(m_cancela->PodeConfirmar());
        QCOMPARE(m_cancela->Confirma(), 1);

        QVERIFY(fita().contains(QStringLiteral("cancelamento item 003")));
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTOITENS where MOI_SIT = 'C'")).toInt(), 2);
        QCOMPARE(valor(QStringLiteral("select MOI_SIT from MOVIMENTOITENS where MOI_COD = %1").arg(moi(1))).toString(),
                 QStringLiteral("S"));
        // The cancel also empties MOI_DTE on the item, besides setting MOI_SIT.
        QVERIFY(valor(QStringLiteral("select MOI_DTE from MOVIMENTOITENS where MOI_COD = %1").arg(moi(3))).isNull());
        // Three pieces make 46.50; two cancels of 15.50 leave 15.50. MOV_TOP and MOV_TOT must both
        // come down.
        QCOMPARE(valor(QStringLiteral("select MOV_TOP from MOVIMENTO")).value<Currency>(),
                 Currency::fromString(QStringLiteral("15.50")));
        QCOMPARE(valor(QStringLiteral("select MOV_TOT from MOVIMENTO")).value<Currency>(),
                 Currency::fromString(QStringLiteral("15.50")));
        QCOMPARE(valor(QStringLiteral("select R05_IDC from RELATORIOR05 where R05_ITE = 3")).toString(), QStringLiteral("S"));
        // The item that stays sold keeps "N", so the mark is set by item number and not on the
        // whole coupon.
        QCOMPARE(valor(QStringLiteral("select R05_IDC from RELATORIOR05 where R05_ITE = 1")).toString(), QStringLiteral("N"));
        {
            // The braces end this reading transaction before the checks that follow.
            FbTransaction t(m_dm->Conexao());
            FbStatement st(t, QStringLiteral("select R05_CRO, R05_COO, R05_NCD, R05_PRO, R05_QTD, R05_PRU, R05_CTP, "
                                             "R05_MD5 from RELATORIOR05 where R05_ITE = 3"));
            st.execute();
            QVERIFY(st.next());
            // The digest is worked out again from the stored columns with "S" as the cancel mark.
            // A row whose mark was changed but whose digest still dated from the sale, with "N",
            // would fail here. The indexes follow the order of the select.
            QCOMPARE(st.value(7).toString(),
                     PafDigest::R05(serie(), st.value(0).toInt(), st.value(1).toInt(), st.value(2).toInt(),
                                    st.value(3).toInt(), st.value(4).value<Currency>(), st.value(5).value<Currency>(),
                                    st.value(6).toString(), QStringLiteral("S")));
        }
        // Confirma must not leave its write transaction open.
        QVERIFY(!m_dm->writeTransaction().isActive());
        QVERIFY(msgs.texts(MessageKind::Error).isEmpty());

        // The panels after the dialog: the printer still holds the coupon.
        const TPaineisCancelamento p = m_cancela->AtualizaAposDialogo();
        QCOMPARE(p.estado, QStringLiteral("VENDA"));
        QCOMPARE(p.descricao, QStringLiteral("CANCELADO ITEM 003"));
        QCOMPARE(p.unidade, QStringLiteral("PR"));
        QCOMPARE(p.total, QStringLiteral("15,50 "));
        QCOMPARE(p.totalCupom, QStringLiteral("15,50 "));
        // One of the three pieces is left, so the count follows the cancels as the total does.
        QCOMPARE(m_itens->AtualizaQtdVenda(), QStringLiteral("Produtos    : 1"));
    }

    // The rows give the password answers, then the items cancelled, the passwords asked and the
    // panel text expected.
    void caminhadaParaNoItemRecusado_data()
    {
        QTest::addColumn<QList<bool>>("senhas");
        QTest::addColumn<int>("cancelados");
        QTest::addColumn<int>("pedidas");
        QTest::addColumn<QString>("painel");
        QTest::newRow("senha para cada item") << QList<bool>{true, true, true} << 3 << 3 << "CANCELADO ITEM 003";
        // Item 1 is cancelled, item 2 is refused, and the walk stops there: two passwords asked,
        // and the third answer, a yes, is left unused.
        QTest::newRow("segunda senha recusada") << QList<bool>{true, false, true} << 1 << 2 << "CANCELADO ITEM 001";
    }
    void caminhadaParaNoItemRecusado()
    {
        QFETCH(QList<bool>, senhas);
        QFETCH(int, cancelados);
        QFETCH(int, pedidas);
        QFETCH(QString, painel);
        MessageRecorder msgs;
        tresItens();
        // Set after the sale, so that each item cancelled asks for the manager password.
        setProp(QStringLiteral("PRS_BEIV"), QStringLiteral("G"));
        m_senhas = senhas;
        m_cancela->CarregaLista(mov());
        m_cancela->FiltraVendidos();
        TClientDataSet &l = m_cancela->Lista();
        // AlternaMarca toggles the current row, so the loop has to visit each row exactly once; a
        // second visit would take the mark off again.
        for (l.First(); !l.Eof(); l.Next())
            m_cancela->AlternaMarca();
        // Confirma returns how many items were cancelled, not whether the whole walk succeeded: 1
        // in the refused row.
        QCOMPARE(m_cancela->Confirma(), cancelados);
        QCOMPARE(m_chamadas.filter(QStringLiteral("senha:")).size(), pedidas);
        // What was cancelled on the printer is already committed; the refused item is untouched.
        QVERIFY(!m_dm->writeTransaction().isActive());
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTOITENS where MOI_SIT = 'C'")).toInt(), cancelados);
        QCOMPARE(valor(QStringLiteral("select count(*) from RELATORIOR05 where R05_IDC = 'S'")).toInt(), cancelados);
        QCOMPARE(fita().count(QStringLiteral("cancelamento item")), cancelados);
        // The panels name the last item cancelled, not the refused one that is still sold.
        QCOMPARE(m_cancela->AtualizaAposDialogo().descricao, painel);
    }

    // The printer cancels before the database is written, so a failing write leaves the two apart.
    // The user must be told, and the database must be rolled back as a whole.
    void falhaDoBancoDepoisDaImpressoraEAvisada()
    {
        MessageRecorder msgs;
        tresItens();
        exec(QStringLiteral("create exception E_TESTE 'falha injetada'"));
        // Raises an error just when an item row is set to "C". The sale was already recorded, so
        // the failure falls after the printer's cancel.
        exec(QStringLiteral("create trigger TR_TESTE for MOVIMENTOITENS active before update position 99 as "
                            "begin if (new.MOI_SIT = 'C') then exception E_TESTE; end"));
        // The result is false although the printer did cancel: true stands for both sides done.
        QVERIFY(!m_cancela->CancelaItem(2, moi(2), mov(), Currency::fromString(QStringLiteral("15.50"))));
        const QStringList erros = msgs.texts(MessageKind::Error);
        QCOMPARE(erros.size(), 1);
        // Only the beginning is compared in full, because the server's own error text follows
        // "Erro: "; the injected words are looked for separately.
        QVERIFY2(erros.first().startsWith(QStringLiteral("O item 002 foi cancelado na impressora fiscal, mas o "
                                                         "cancelamento não foi gravado!\rErro: ")),
                 qPrintable(erros.first()));
        QVERIFY(erros.first().contains(QStringLiteral("falha injetada")));
        QVERIFY(!m_dm->writeTransaction().isActive());
        // Nothing half written: the header and the register are as before.
        QCOMPARE(valor(QStringLiteral("select MOV_TOP from MOVIMENTO")).value<Currency>(),
                 Currency::fromString(QStringLiteral("46.50")));
        QCOMPARE(valor(QStringLiteral("select count(*) from RELATORIOR05 where R05_IDC = 'S'")).toInt(), 0);
    }

    // The opposite failure: the printer refuses, its own text is shown unchanged, and no item row
    // is touched because the printer comes first.
    void impressoraRecusaEAvisada()
    {
        MessageRecorder msgs;
        tresItens();
        m_ecf->failCommand(QStringLiteral("CancelaItemVendido"), QStringLiteral("Comando não executado"));
        QVERIFY(!m_cancela->CancelaItem(1, moi(1), mov(), Currency::fromString(QStringLiteral("15.50"))));
        QCOMPARE(msgs.texts(MessageKind::Error), QStringList{QStringLiteral("Comando não executado")});
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTOITENS where MOI_SIT = 'C'")).toInt(), 0);
    }

    // The stored digest is renewed only if it matched the product before the cancel. A digest that
    // did not match must stay, or the cancel would hide the mismatch.
    void digestoDoProduto_data()
    {
        QTest::addColumn<bool>("conferia");
        QTest::newRow("digesto conferia e e renovado") << true;
        QTest::newRow("digesto divergente fica como estava") << false;
    }
    void digestoDoProduto()
    {
        QFETCH(bool, conferia);
        MessageRecorder msgs;
        tresItens();
        // Computes the digest from the product as it is at the moment of the call. It is called
        // before the cancel for the stored value and after it for the expected one.
        const auto digestoAgora = [this] { return digestoProduto(10); };
        const QString antigo = conferia ? digestoAgora() : QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
        // Written after the sale, because the sale changes the stock the digest depends on; set
        // earlier, the matching row would no longer match.
        exec(QStringLiteral("update PRODUTO set PRO_MD5 = ? where PRO_COD = 10"), {antigo});
        const Currency estoque = valor(QStringLiteral("select PRO_QTD from PRODUTO where PRO_COD = 10")).value<Currency>();
        QVERIFY(m_cancela->CancelaItem(1, moi(1), mov(), Currency::fromString(QStringLiteral("15.50"))));
        // The cancelled piece goes back to the stock, so a renewed digest differs from the old one.
        QCOMPARE(valor(QStringLiteral("select PRO_QTD from PRODUTO where PRO_COD = 10")).value<Currency>(),
                 estoque + Currency::fromDecimal(1, 0));
        const QString agora = valor(QStringLiteral("select PRO_MD5 from PRODUTO where PRO_COD = 10")).toString();
        QCOMPARE(agora, conferia ? digestoAgora() : antigo);
        // Without this the first row could pass with a digest that had not changed at all.
        QCOMPARE(agora == antigo, !conferia);
    }

    void etiquetaLidaMarcaECancelaOItem()
    {
        MessageRecorder msgs;
        tresItens();
        // Ties the tag to the second item by the item's key.
        exec(QStringLiteral("insert into MOVIMENTOEPC (MOE_MOV, MOE_CEC, MOE_SIT, MOE_MOI) values (?, ?, 'S', ?)"),
             {mov(), QStringLiteral("E28011700000020A0000A002"), moi(2)});
        m_cancela->CarregaLista(mov());
        m_cancela->FiltraVendidos();
        // Two tags are read and one is unknown to this coupon: the result counts the one marked,
        // and the unknown one is passed over.
        QCOMPARE(m_cancela->MarcaEpcs({QStringLiteral("E28011700000020A0000A002"), QStringLiteral("E2801170000000000000FFFF")}),
                 1);
        // The list is left on the item whose tag was found, and Confirma then works without a call
        // to AlternaMarca.
        QCOMPARE(m_cancela->Lista().FieldByName(QStringLiteral("Item"))->AsInteger(), 2);
        QCOMPARE(m_cancela->Confirma(), 1);
        QVERIFY(fita().contains(QStringLiteral("cancelamento item 002")));
        // The tag's row is deleted with the cancel, whereas the item's row is kept and marked.
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTOEPC")).toInt(), 0);
    }

    // The name has 52 characters. The list shows its first 43, up to BORDADO, and then "(M)", 46
    // in all: the name is cut before the size is added, so the size is not lost.
    void descricaoDoItemComGrade()
    {
        MessageRecorder msgs;
        exec(QStringLiteral("update PRODUTO set PRO_NOM = 'CAMISA POLO MANGA CURTA COM BOLSO E BORDADO NO PEITO' "
                            "where PRO_COD = 1234"));
        QVERIFY(m_itens->EdtProdutoEnter(QStringLiteral("1000012340025")));
        m_cancela->CarregaLista(mov());
        QCOMPARE(m_cancela->Lista().FieldByName(QStringLiteral("PRO_NOM"))->AsString(),
                 QStringLiteral("CAMISA POLO MANGA CURTA COM BOLSO E BORDADO(M)"));
        QCOMPARE(m_cancela->Lista().FieldByName(QStringLiteral("Item"))->AsInteger(), 1);
    }

    void codigoUnico()
    {
        MessageRecorder msgs;
        setProp(QStringLiteral("PRS_CUNI"), QStringLiteral("S"));
        tresItens();
        // The code is put straight into the table, so it must be loaded into the sale's list by
        // CarregaCodigoUnicoVenda before the cancel can look it up.
        exec(QStringLiteral("insert into MOVIMENTOBARRAS (MOB_MOV, MOB_CBA, MOB_SIT, MOB_MOI) values (?, ?, 'S', ?)"),
             {mov(), QStringLiteral("U0001"), moi(2)});
        m_itens->CarregaCodigoUnicoVenda();
        TPaineisCancelamento p;

        // The product warning the cancel shows is read off its window.
        msgs.queueForm([this](QDialog *d) {
            if (auto *aviso = qobject_cast<TFrmFerAvisoProduto *>(d))
                m_avisos << aviso->LblMensagem->toPlainText();
            return int(QDialog::Accepted);
        });
        // A blank code returns false without opening the window, so the queued answer is still
        // there for the unknown code that follows.
        QVERIFY(!m_cancela->CancelaCodigoUnico(QStringLiteral("   "), p));
        QVERIFY(m_avisos.isEmpty());
        QVERIFY(!m_cancela->CancelaCodigoUnico(QStringLiteral("U9999"), p));
        QCOMPARE(m_avisos, QStringList{QStringLiteral("Código de barras único não informado no movimento!")});
        // Neither failed attempt may have reached the printer.
        QCOMPARE(fita().count(QStringLiteral("cancelamento item")), 0);

        QVERIFY(m_cancela->CancelaCodigoUnico(QStringLiteral("U0001"), p));
        QVERIFY(fita().contains(QStringLiteral("cancelamento item 002")));
        QCOMPARE(p.descricao, QStringLiteral("CANCELADO ITEM 002"));
        QCOMPARE(p.quantidade, QStringLiteral("1  "));
        QCOMPARE(p.unitario, QStringLiteral("15,50 "));
        // The code has to go from the table and from the sale's list in memory; left in either, it
        // would still count as sold on this coupon.
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTOBARRAS")).toInt(), 0);
        QCOMPARE(m_venda->CDSUnico().RecordCount(), 0);
        QCOMPARE(valor(QStringLiteral("select MOI_SIT from MOVIMENTOITENS where MOI_COD = %1").arg(moi(2))).toString(),
                 QStringLiteral("C"));
        QVERIFY(!m_dm->writeTransaction().isActive());
        QVERIFY(msgs.texts(MessageKind::Error).isEmpty());
    }
};

// The moc file is included below because the class with Q_OBJECT is declared in this .cpp and not
// in a header.
PDV_TEST_MAIN(TstMovVendaCancelaRules)
#include "tst_movvendacancela_rules.moc"
