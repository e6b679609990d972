// The return dialog's rules over an open counter sale on a database copy: reading pieces by
// code, label, barcode and RFID, the item editor's merge, the price bound, and the release rules
// at acceptance and at closing with what they leave in the sale's occurrences and notes.
#include <sale/movvendadevolucao_rules.h>

#include <sale/movvenda.h>
#include <sale/movvenda_devolucao.h>
#include <sale/movvenda_devolucaotela.h>
#include <sale/movvenda_rules.h>

#include <core/clientdataset.h>
#include <core/inifile.h>
#include <tests/sale/vendafixture.h>
#include <tests/support/fakefechamento.h>
#include <tests/support/fakeservicosvenda.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/testsupport.h>

#include <tests/support/testmain.h>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>

using TstAjustesDevolucao = QList<QPair<QString, QString>>;
// Lets aceitacao_data() carry the queued replies as a table column. It has to come before the
// first use of the type as a column.
Q_DECLARE_METATYPE(QList<MessageReply>)

namespace {

// Used both for the open coupon and for the earlier sales written by compra(); the two must match
// for a sale to count as a purchase of this customer.
const QString kCpfRegras = QStringLiteral("12345678909");

// Amounts are written as decimal text, so 15.50 or 55.01 never pass through a binary fraction and
// can be compared exactly.
Currency dinheiroRegras(const char *v)
{
    return Currency::fromString(QLatin1String(v));
}

// The counter sale as the dialog's host, with the operator release and the notes the test sees.
class TstDevolucaoRegrasHost : public TMovVendaDevolucaoRules::THost {
public:
    // Keeps references only. The sale screen and its return object must outlive the host, which
    // cleanup() ensures by the order in which it releases them.
    TstDevolucaoRegrasHost(TFrmMovVenda &tela, TMovVendaDevolucao &devolucao) : m_tela(tela), m_devolucao(devolucao) {}

    // The sale and the service gate are those of the real screen, so what the rules write can be
    // checked on the sale itself.
    VendaEmCurso &Venda() override { return m_tela.Rules(); }
    PortaoVenda &Portao() override { return m_tela.Servicos(); }
    std::unique_ptr<TValorDev> CarregaPrecoDevolucao(int produto, int grade, int tamanho) override
    {
        // Prices come from the sale's own lookup rather than from fixed values, so an entry by
        // code carries the price stored for the product.
        return m_devolucao.CarregaPrecoDevolucao(produto, grade, tamanho);
    }
    // Accepts each piece, which keeps the check of unique codes out of these tests.
    bool VerificaCodigoUnico(const TCodigoLido &) override { return true; }
    // Reports success without doing anything, so a closing is decided by the return rules alone.
    bool AtualizaDigesto() const override { return true; }
    void GravaObservacoes(const QString &ob2, const QString &ob3) override
    {
        // The notes are kept here instead of being stored; limiteValor() reads obs2 after the
        // closing.
        obs2 = ob2;
        obs3 = ob3;
    }
    bool LiberaOperador(const QString &caption, const QString &titulo, int &operador, QString &nome) override
    {
        // The request is noted before it is answered, so a refused release is on record too.
        liberacoes << caption + QLatin1Char('|') + titulo;
        // The parameter hides the member of the same name, so `this->` is needed to reach the
        // value the test has set. Zero stands for nobody releasing, and the output parameters are
        // then left untouched.
        if (this->operador == 0)
            return false;
        operador = this->operador;
        nome = nomeOperador;
        return true;
    }
    // Answers as if no product had been picked from a search.
    bool SelecionaProduto(int &) override { return false; }

    // Starts at "nobody", so a release is refused unless the test names an operator.
    int operador = 0;
    QString nomeOperador;
    QStringList liberacoes;
    QString obs2, obs3;

private:
    TFrmMovVenda &m_tela;
    TMovVendaDevolucao &m_devolucao;
};

} // namespace

// The fixture gives the database, the services and exec(); abre() builds the screen, host and
// rules on top of them. Tests write their earlier purchases and settings first, call abre(), and
// only then use lista() or manual(), which need m_regras.
class TstMovVendaDevolucaoRules : public QObject, private VendaItensFixture {
    Q_OBJECT

    std::unique_ptr<TFrmMovVenda> m_tela;
    // Declared after the screen and before the rules, since each object refers to the one above it
    // and members are destroyed in reverse order.
    std::unique_ptr<TstDevolucaoRegrasHost> m_host;
    std::unique_ptr<TMovVendaDevolucaoRules> m_regras;
    std::unique_ptr<MessageRecorder> m_msgs;
    // The titles under which the manager's password was asked for, in order. An empty list proves
    // that no question was put.
    QStringList m_senhas;
    // The answer to password requests. It is read at the moment of the request, so a test may
    // change it after abre().
    bool m_senhaAceita = true;

    void propriedades(const TstAjustesDevolucao &valores)
    {
        // Works on the shared settings dataset, which the screen and the rules read through m_dm.
        TClientDataSet &p = m_dm->QryPropriedade();
        // The present values are copied first: adding fields needs a closed dataset, and creating
        // it again leaves it without rows.
        QList<QPair<QString, QVariant>> atuais;
        for (int i = 0; i < p.FieldCount(); ++i)
            atuais << qMakePair(p.Fields(i)->FieldName(), p.Fields(i)->Value());
        p.Close();
        // A setting that already has a field keeps that field and its type; only unknown ones are
        // added, as short texts.
        for (const auto &[campo, valor] : valores)
            if (!p.FindField(campo))
                p.AddField(campo, ftString, 10);
        p.CreateDataSet();
        p.Append();
        // Old values go in first and the requested ones after them, so the request wins where both
        // name the same field.
        for (const auto &[campo, valor] : atuais)
            p.FieldByName(campo)->SetValue(valor);
        for (const auto &[campo, valor] : valores)
            p.FieldByName(campo)->SetAsString(valor);
        p.Post();
    }
    // The sale screen with a coupon open for the customer, and the dialog's rules over it.
    void abre(const TstAjustesDevolucao &valores)
    {
        // These defaults switch the optional checks off, so a test turns on just the rule it is
        // about.
        TstAjustesDevolucao todos{{"PRS_DCV", QStringLiteral("N")},
                                  {"PRS_BDEV", QStringLiteral("N")},
                                  {"PRS_VDVI", QStringLiteral("N")},
                                  {"PRS_RFID", QStringLiteral("N")}};
        // Appended behind the defaults because propriedades() writes in list order and the last
        // value stays: {"PRS_RFID", "S"} in gradeERfid() replaces the "N" above.
        todos << valores;
        // Done before the screen is created, so that it is built with the settings of the test.
        propriedades(todos);
        m_tela = std::make_unique<TFrmMovVenda>(nullptr, *m_dm, m_servicos);
        m_tela->show();
        // The coupon is opened as at the counter, by typing a barcode and pressing Return, so the
        // sale has an item and a header that can be edited.
        m_tela->EdtProduto->setFocus();
        QTest::keyClicks(m_tela->EdtProduto, QStringLiteral("7891000000003"));
        QTest::keyClick(m_tela->EdtProduto, Qt::Key_Return);
        TClientDataSet &cab = m_tela->Rules().CDSCadastro();
        // Puts the customer into the open header. The search for earlier purchases needs one to
        // look for.
        cab.Edit();
        cab.FieldByName(QStringLiteral("MOV_TPC"))->SetAsString(QStringLiteral("CPF"));
        cab.FieldByName(QStringLiteral("MOV_INC"))->SetAsString(kCpfRegras);
        cab.Post();
        // The host gets the return object that belongs to this screen, so both work on the same
        // sale.
        m_host =
            std::make_unique<TstDevolucaoRegrasHost>(*m_tela, TMovVendaDevolucaoTela::De(m_tela.get())->Devolucao());
        m_regras = std::make_unique<TMovVendaDevolucaoRules>(*m_dm, *m_host);
        // Drops messages shown while the sale was opened; the tests compare the complete list and
        // would otherwise see them.
        m_msgs->clear();
    }
    // A finished earlier sale to the customer of `total` with the given products.
    void compra(int cod, const char *total, const QList<int> &produtos)
    {
        // The total is given on its own and is not the sum of the items, which are written at 10
        // each. limiteValor() uses 100 this way.
        exec(QStringLiteral(
                 "insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_DTF, MOV_TPC, MOV_INC, "
                 "MOV_FUN, MOV_TOP, MOV_TOT) values (?, 1, 'S', current_date, current_date, 'CPF', ?, 1, ?, ?)"),
             {cod, kCpfRegras, QString::fromLatin1(total), QString::fromLatin1(total)});
        // The item key is the sale number times 100 plus the product: sale 700 with products 10
        // and 1234 gives 70010 and 71234.
        for (int p : produtos)
            exec(QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, MOI_PRU, "
                                "MOI_VLQ) values (?, ?, ?, 'S', 1, 10, 10)"),
                 {cod * 100 + p, cod, p});
    }
    TClientDataSet &lista() const { return m_regras->Lista(); }
    // A row typed in the item editor: product by shop code, quantity and price, then F8.
    TMovVendaDevolucaoRules::TGrava manual(const QString &codigo, int qtd, const char *preco)
    {
        // A refusal at the start or at the product is reported like a refused save, so callers
        // need to compare just one result.
        if (!m_regras->Inclui())
            return TMovVendaDevolucaoRules::TGrava::Recusado;
        if (m_regras->ProdutoSai(codigo) != TMovVendaDevolucaoRules::TProduto::Aceito)
            return TMovVendaDevolucaoRules::TGrava::Recusado;
        lista().FieldByName(QStringLiteral("DEV_QTD"))->SetAsCurrency(Currency::fromDecimal(qtd, 0));
        lista().FieldByName(QStringLiteral("DEV_VLR"))->SetAsCurrency(dinheiroRegras(preco));
        // The line value is filled in before F8, from the same quantity and price as the fields
        // above, through the function the return itself uses.
        lista()
            .FieldByName(QStringLiteral("SUBTOT"))
            ->SetAsCurrency(ValorLinhaDevolucao(Currency::fromDecimal(qtd, 0), dinheiroRegras(preco)));
        return m_regras->Grava();
    }
    QStringList ocorrencias() const
    {
        QStringList r;
        // The suffix tells who the entry is attributed to: [1] for the seller, [0] for any other
        // kind of user.
        for (const TOcorrencia &o : m_tela->Rules().mOcorrenciaSenha)
            r << o.Mensagem() + QStringLiteral(" [%1]").arg(o.Usuario() == tuVendedor ? 1 : 0);
        return r;
    }
    QStringList linhas()
    {
        // One text per row: product, quantity x price, RFID flag, error, release flag. "10 2x15.5
        // N  N" has two blanks in the middle because the error is empty. Amounts lose their
        // trailing zeros, so 15.50 reads 15.5. The cursor is left past the last row, which is why
        // tests move it again afterwards.
        QStringList r;
        TClientDataSet &d = lista();
        for (d.First(); !d.Eof(); d.Next())
            r << QStringLiteral("%1 %2x%3 %4 %5 %6")
                     .arg(d.FieldByName(QStringLiteral("DEV_PRO"))->AsInteger())
                     .arg(d.FieldByName(QStringLiteral("DEV_QTD"))->AsCurrency().toPlainString(),
                          d.FieldByName(QStringLiteral("DEV_VLR"))->AsCurrency().toPlainString(),
                          d.FieldByName(QStringLiteral("RFID"))->AsString(),
                          d.FieldByName(QStringLiteral("ERRO"))->AsString().trimmed(),
                          d.FieldByName(QStringLiteral("LIBERADA"))->AsString());
        return r;
    }

private slots:
    // Runs once before the first init(), so the lock files are already directed to the test folder
    // when a screen is opened.
    void initTestCase() { TestSupport::useTestLockFolder(); }

    void init()
    {
        QString erro;
        QVERIFY2(monta(QStringLiteral("devolucaoregras"), &erro), qPrintable(erro));
        // The payment codes are written before abre() creates the screen.
        TIniFile ini(dir("ViduRID_PAF_ECF.ini"));
        for (auto [chave, valor] :
             std::initializer_list<std::pair<const char *, const char *>>{{"EdtDinheiroECF_Text", "01"},
                                                                          {"EdtChequeECF_Text", "02"},
                                                                          {"EdtCartaoPOSECF_Text", "03"},
                                                                          {"EdtCrediarioECF_Text", "04"},
                                                                          {"EdtDevolucaoECF_Text", "01"}})
            ini.WriteString(QStringLiteral("Propriedade Sistema"), QLatin1String(chave), QLatin1String(valor));
        m_aux->ArquivoAuxiliar(1, Currency());
        // A plain pointer to an object the fixture owns, so cleanup() sets it back to null before
        // the fixture is released.
        m_servicos.estacaoVenda = m_estacao.get();
        m_senhas.clear();
        m_senhaAceita = true;
        // Notes the title first and then answers with the current m_senhaAceita. It captures the
        // test object and is removed again in cleanup().
        m_servicos.senhaGerente = [this](const QString &titulo) {
            m_senhas << titulo;
            return m_senhaAceita;
        };
        // The gate passes every mode but its own (F, J, A, K), as the program's does.
        m_servicos.autoriza = [this](const QString &chave, int, const QString &, const QString &, TListaOcorrencia *) {
            // A setting without a field counts as an empty mode, and that passes.
            const TField *f = m_dm->QryPropriedade().FindField(chave);
            const QString modo = f ? f->AsString().trimmed() : QString();
            // Modes "G" and "B" pass here, so in limiteValor() it is the return rules themselves
            // that ask for the password or refuse.
            return !QStringList{"F", "J", "A", "K"}.contains(modo) || m_senhaAceita;
        };
        // Seller 1 is the one compra() enters in the earlier sales.
        exec(QStringLiteral("insert into FUNCIONARIO (FUN_COD, FUN_NOM, FUN_VND) values (1, 'ANA', 'S')"));
        exec(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ) values ('CPF', ?, 'MARIA')"),
             {kCpfRegras});
        // Product 10 gets two barcodes, this one of 13 characters and a shorter one of 12, which
        // is the tail of the label in entradaCodigo_data().
        exec(QStringLiteral(
            "insert into CODIGOBARRAS (CBA_COD, CBA_PRO, CBA_TAM, CBA_TIP) values ('7891000000010', 10, 0, 'N')"));
        exec(QStringLiteral(
            "insert into CODIGOBARRAS (CBA_COD, CBA_PRO, CBA_TAM, CBA_TIP) values ('789100000012', 10, 0, 'N')"));
        m_msgs = std::make_unique<MessageRecorder>();
        // A question no test has planned for is answered with No, so nothing is accepted by
        // accident.
        m_msgs->setDefaultReply(MessageReply::No);
    }

    void cleanup()
    {
        // Released in the order of use: the rules refer to the host and the host to the screen.
        // The recorder goes after the screen, so it can still catch a message shown while that
        // closes.
        m_regras.reset();
        m_host.reset();
        m_tela.reset();
        m_msgs.reset();
        // The services outlive the objects released above, so the pointer and the two callbacks
        // are cleared before the fixture goes.
        m_servicos.estacaoVenda = nullptr;
        m_servicos.senhaGerente = nullptr;
        m_servicos.autoriza = nullptr;
        desmonta();
    }

    // What the code field makes of what is typed or scanned, one entry after the other.
    void entradaCodigo_data()
    {
        QTest::addColumn<QStringList>("codigos");
        QTest::addColumn<QStringList>("esperado");
        // The second entry finds the row of the first and raises its quantity to 2; no second row
        // appears.
        QTest::newRow("mesmo produto duas vezes") << QStringList{"12", "12"} << QStringList{"10 2x15.5 N  N"};
        // The barcode and the shop code 12 both lead to product 10, so they meet in one row.
        QTest::newRow("código de barras e código curto")
            << QStringList{"7891000000010", "12"} << QStringList{"10 2x15.5 N  N"};
        // The label ends in the 12 characters 789100000012, which are registered for product 10;
        // the text before them is ignored.
        QTest::newRow("etiqueta de 26 caracteres")
            << QStringList{"ETIQUETA-LOJA-789100000012"} << QStringList{"10 1x15.5 N  N"};
        // This code brings the size along, so a product with grid enters directly. Typed as plain
        // "1234" it would need the item editor, as gradeERfid() shows.
        QTest::newRow("código interno com tamanho") << QStringList{"1000012340030"} << QStringList{"1234 1x80 N  N"};
        QTest::newRow("produto inexistente") << QStringList{"999"} << QStringList{};
        // Without a usable size there is no grid position for the piece, and the list stays empty.
        QTest::newRow("grade sem tamanho válido") << QStringList{"7891000000002"} << QStringList{};
    }
    void entradaCodigo()
    {
        QFETCH(QStringList, codigos);
        QFETCH(QStringList, esperado);
        abre({});
        // The results are not looked at one by one; what counts is the list after the last entry,
        // because merging depends on the order.
        for (const QString &c : codigos)
            m_regras->EntraCodigo(c);
        QCOMPARE(linhas(), esperado);
    }

    // A grid product typed by its shop code goes to the item editor; an RFID piece is a row of its own.
    void gradeERfid()
    {
        compra(700, "100", {10});
        abre({{"PRS_RFID", QStringLiteral("S")}});
        // The answer sends the user to the item editor, and the check below makes sure no
        // half-filled row stays behind.
        QCOMPARE(m_regras->EntraCodigo(QStringLiteral("1234")), TMovVendaDevolucaoRules::TEntrada::Manual);
        QVERIFY(lista().IsEmpty());
        m_regras->EntraCodigo(QStringLiteral("7891000000010"));
        // Same product and same price as the row before, yet it is not merged: the RFID flag is
        // part of what makes two rows equal.
        m_regras->EntraEtiqueta(QStringLiteral("E28000000000000000000001"), 10, 0);
        QCOMPARE(linhas(), (QStringList{"10 1x15.5 N  N", "10 1x15.5 S  N"}));
        TClientDataSet &epc = m_tela->Rules().CDSEpc();
        QCOMPARE(epc.RecordCount(), 1);
        // The piece with the tag was entered last, so its row is the last one. The tag must point
        // to that row through the item number.
        lista().Last();
        QCOMPARE(epc.FieldByName(QStringLiteral("MOE_MOI"))->AsInteger(),
                 lista().FieldByName(QStringLiteral("DEV_MOI"))->AsInteger());
        // The current row is still the one with the tag, and such a row cannot be edited.
        QVERIFY(!m_regras->Altera());
        QCOMPARE(m_msgs->texts(MessageKind::Information),
                 QStringList{QStringLiteral("Não é possível alterar itens incluidos com RFID!")});
        // Deleting the row takes its tag with it.
        m_msgs->queueReply(MessageReply::Yes);
        // The recorder would say No by default, so a Yes is queued for this confirmation.
        QVERIFY(m_regras->ExcluiSelecionado(QStringLiteral("Confirma a exclusão?"), true));
        QVERIFY(epc.IsEmpty());
        QCOMPARE(linhas(), QStringList{"10 1x15.5 N  N"});
    }

    // F8 of the item editor merges a piece only into a row of the same product, tag flag and
    // price; with prices per size each size price makes its own row.
    void mesclaNoEditor_data()
    {
        QTest::addColumn<QString>("ppdt");
        QTest::addColumn<QStringList>("esperado");
        // With one price for the whole grid both pieces share a row at 50, and the 55 set for the
        // second size has no effect.
        QTest::newRow("sem preço por tamanho") << "N" << QStringList{"1234 2x50 N  N"};
        // Here the same entry is split on saving: one piece at 50 and one at 55.
        QTest::newRow("preço por tamanho") << "S" << QStringList{"1234 1x50 N  N", "1234 1x55 N  N"};
    }
    void mesclaNoEditor()
    {
        QFETCH(QString, ppdt);
        QFETCH(QStringList, esperado);
        abre({{"PRS_PPDT", ppdt}});
        QVERIFY(m_regras->Inclui());
        QCOMPARE(m_regras->ProdutoSai(QStringLiteral("1234")), TMovVendaDevolucaoRules::TProduto::Aceito);
        // The quantity of a product with grid comes from its sizes, so its field is closed.
        QVERIFY(!m_regras->HabilitaGrade().quantidade);
        // The array counts from 0: index 0 is the price of size 1 and index 1 that of size 2.
        m_regras->mPrecoTam[0] = dinheiroRegras("50");
        m_regras->mPrecoTam[1] = dinheiroRegras("55");
        // One piece in each of two sizes, entered field by field as in the editor. The total is
        // renewed after each size and reaches 2.
        for (int tamanho : {1, 2}) {
            m_regras->EntraTamanho(tamanho);
            lista().FieldByName(QStringLiteral("DEV_Q0%1").arg(tamanho))->SetAsInteger(1);
            m_regras->AtualizaTotalGrade();
        }
        // The row is saved with one price, 2 x 50 = 100; whether it is split is left to Grava().
        lista().FieldByName(QStringLiteral("DEV_VLR"))->SetAsCurrency(dinheiroRegras("50"));
        lista().FieldByName(QStringLiteral("SUBTOT"))->SetAsCurrency(dinheiroRegras("100"));
        QCOMPARE(m_regras->Grava(), TMovVendaDevolucaoRules::TGrava::Gravado);
        QCOMPARE(linhas(), esperado);
    }
    void mesclaPorPreco()
    {
        abre({});
        QCOMPARE(manual(QStringLiteral("12"), 1, "15.50"), TMovVendaDevolucaoRules::TGrava::Gravado);
        QCOMPARE(manual(QStringLiteral("12"), 1, "20"), TMovVendaDevolucaoRules::TGrava::Gravado);
        // Joins the first row, not the one entered just before it, because the price decides: 1 +
        // 2 = 3 pieces at 15.50.
        QCOMPARE(manual(QStringLiteral("12"), 2, "15.50"), TMovVendaDevolucaoRules::TGrava::Gravado);
        QCOMPARE(linhas(), (QStringList{"10 3x15.5 N  N", "10 1x20 N  N"}));
        // One piece off by its unique barcode would recompute the row at its own price.
        lista().First();
        // The line value follows the merged quantity: 3 x 15.50 = 46.50.
        QCOMPARE(lista().FieldByName(QStringLiteral("SUBTOT"))->AsCurrency(), dinheiroRegras("46.50"));
    }

    // With the purchase's net price ("L"), three pieces of one line of 29,00 returned one by one
    // merge into one row credited at the merged quantity: 29,00, never a cent above.
    void liquidoPecaAPeca()
    {
        // Three pieces at 10 would be 30, but the line was sold for 29 net. One piece is then
        // 9.666..., and three times the rounded 9.67 would give 29.01.
        exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_DTF, MOV_TPC, MOV_INC, "
                            "MOV_FUN, MOV_TOP, MOV_TOT) values (90, 1, 'S', current_date, current_date, 'CPF', ?, 1, "
                            "29, 29)"),
             {kCpfRegras});
        exec(QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, MOI_PRU, "
                            "MOI_VLQ) values (9001, 90, 10, 'S', 3, 10, 29)"));
        // The mode that credits what the customer really paid instead of the listed price.
        abre({{"PRS_DCV", QStringLiteral("L")}});
        for (int peca = 0; peca < 3; ++peca) {
            QVERIFY(m_regras->Inclui());
            QCOMPARE(m_regras->ProdutoSai(QStringLiteral("12")), TMovVendaDevolucaoRules::TProduto::Aceito);
            TClientDataSet &d = lista();
            // Quantity and price are those the product brought with it; the test types neither, so
            // the rounding under test is the program's own.
            d.FieldByName(QStringLiteral("SUBTOT"))
                ->SetAsCurrency(ValorLinhaDevolucao(d.FieldByName(QStringLiteral("DEV_QTD"))->AsCurrency(),
                                                    d.FieldByName(QStringLiteral("DEV_VLR"))->AsCurrency()));
            QCOMPARE(m_regras->Grava(), TMovVendaDevolucaoRules::TGrava::Gravado);
        }
        QCOMPARE(lista().RecordCount(), 1);
        lista().First();
        QCOMPARE(lista().FieldByName(QStringLiteral("DEV_QTD"))->AsCurrency(), Currency::fromDecimal(3, 0));
        // The value has to be worked out anew for 3 pieces. Adding up three rounded pieces would
        // go past the 29 that were paid.
        QCOMPARE(lista().FieldByName(QStringLiteral("SUBTOT"))->AsCurrency(), dinheiroRegras("29"));
    }

    // The unit price bound over the loaded price.
    void limitePreco_data()
    {
        QTest::addColumn<QString>("carregado");
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<bool>("aceito");
        QTest::addColumn<QString>("valorFinal");
        // With the limit of 10 percent set below, a loaded price of 50 allows up to 55, and the
        // bound itself is still accepted.
        QTest::newRow("no limite") << "50"
                                   << "55" << true << "55";
        // One cent more is refused, and the field goes back to the loaded 50.
        QTest::newRow("um centavo acima") << "50"
                                          << "55.01" << false << "50";
        // Without a loaded price there is nothing to measure against, so 99 is accepted.
        QTest::newRow("sem preço carregado") << "0"
                                             << "99" << true << "99";
    }
    void limitePreco()
    {
        QFETCH(QString, carregado);
        QFETCH(QString, digitado);
        QFETCH(bool, aceito);
        QFETCH(QString, valorFinal);
        abre({{"PRS_PMPD", QStringLiteral("10")}, {"PRS_PAPD", QStringLiteral("S")}});
        QVERIFY(m_regras->Inclui());
        QCOMPARE(m_regras->ProdutoSai(QStringLiteral("12")), TMovVendaDevolucaoRules::TProduto::Aceito);
        // Replaces the price the product brought with that of the table row. It has to follow
        // ProdutoSai() and precede the typing.
        m_regras->mVlr = Currency::fromString(carregado);
        // Entering and leaving the field are separate calls, and the new price is typed between
        // them as a user would.
        m_regras->EntraPreco();
        lista().FieldByName(QStringLiteral("DEV_VLR"))->SetAsCurrency(Currency::fromString(digitado));
        QCOMPARE(m_regras->PrecoSai(), aceito);
        QCOMPARE(lista().FieldByName(QStringLiteral("DEV_VLR"))->AsCurrency(), Currency::fromString(valorFinal));
        // The message must appear exactly when the price is refused, hence the negation.
        QCOMPARE(m_msgs->texts(MessageKind::Information)
                     .contains(QStringLiteral("Valor maior do que permitido! Favor verificar!")),
                 !aceito);
    }

    // The value limit of the whole return: rows marked past it, and the closing by mode.
    void limiteValor_data()
    {
        QTest::addColumn<QString>("bdev");
        QTest::addColumn<QString>("vdvi");
        QTest::addColumn<bool>("senha");
        QTest::addColumn<bool>("fecha");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QStringList>("pedidas");
        QTest::addColumn<QString>("liberada");
        QTest::addColumn<QString>("obs3");
        // The rows add up to 60 against a limit of 50, so the title names the 10,00 that are above
        // it.
        const QString titulo = QStringLiteral("Devolução de R$ 10,00 acima do permitido");
        QTest::newRow("G com senha") << "G"
                                     << "S" << true << true << "" << QStringList{titulo} << "S"
                                     << "Devolução de R$ 10,00 acima do permitido liberada com senha gerente.";
        QTest::newRow("G senha recusada") << "G"
                                          << "S" << false << false << "" << QStringList{titulo} << "N"
                                          << "";
        // This mode refuses outright: the password would be accepted, but nobody is asked for it.
        QTest::newRow("B recusa") << "B"
                                  << "S" << true << false
                                  << "Não é permitido devolução de produto não adquirido ou com % Acima do Permitido!"
                                  << QStringList{} << "N"
                                  << "";
        // With the second setting at "N" and no RFID the closing goes through without a password,
        // and the rows stay unreleased.
        QTest::newRow("G sem VDVI nem RFID") << "G"
                                             << "N" << true << true << "" << QStringList{} << "N"
                                             << "";
    }
    void limiteValor()
    {
        QFETCH(QString, bdev);
        QFETCH(QString, vdvi);
        QFETCH(bool, senha);
        QFETCH(bool, fecha);
        QFETCH(QString, mensagem);
        QFETCH(QStringList, pedidas);
        QFETCH(QString, liberada);
        QFETCH(QString, obs3);
        // The customer's purchase of 100 is the base of the limit; 50 percent of it gives the 50
        // checked in mVenda.
        compra(700, "100", {10, 1234});
        abre({{"PRS_BDEV", bdev}, {"PRS_VDVI", vdvi}, {"PRS_LPPD", QStringLiteral("50")}});
        m_senhaAceita = senha;
        // 2 x 25 = 50 reaches the limit without passing it, so this row stays unmarked. The next
        // one brings the sum to 60 and is marked.
        QCOMPARE(manual(QStringLiteral("12"), 2, "25"), TMovVendaDevolucaoRules::TGrava::Gravado);
        QCOMPARE(manual(QStringLiteral("12"), 1, "10"), TMovVendaDevolucaoRules::TGrava::Gravado);
        QCOMPARE(m_regras->mVenda, dinheiroRegras("50"));
        QCOMPARE(linhas(), (QStringList{"10 2x25 N  N", "10 1x10 N % Acima Pe N"}));
        lista().Last();
        QCOMPARE(lista().FieldByName(QStringLiteral("NR"))->AsInteger(), 1);

        // The rows were all accepted before; whether the return may go through is decided here.
        QCOMPARE(m_regras->Fecha(), fecha);
        QCOMPARE(m_senhas, pedidas);
        QCOMPARE(m_msgs->texts(MessageKind::Information), mensagem.isEmpty() ? QStringList{} : QStringList{mensagem});
        QStringList flags;
        for (lista().First(); !lista().Eof(); lista().Next())
            flags << lista().FieldByName(QStringLiteral("LIBERADA"))->AsString();
        // A release covers the whole return, so the row within the limit is flagged as well.
        QCOMPARE(flags, (QStringList{liberada, liberada}));
        QCOMPARE(m_regras->pObs3, obs3);
        // Taken from the expected flag of the table row, not from the result, so the checks below
        // stay independent of what the rules did.
        const bool liberou = liberada == QLatin1String("S");
        QCOMPARE(ocorrencias(), liberou
                                    ? QStringList{pedidas.first() + QStringLiteral(" liberada com senha gerente. [0]")}
                                    : QStringList{});
        // The release also leaves a second note, handed over through the host; a refused or
        // unasked release leaves it empty.
        QCOMPARE(m_host->obs2, liberou
                                   ? QStringLiteral("Devolução acima do prazo de 0 dias liberada com senha gerente.")
                                   : QString());
    }

    // The piece limit keeps the dialog open, and the collection check still runs after it.
    void limitePecas()
    {
        abre(
            {{"PRS_MPDV", QStringLiteral("10")}, {"PRS_PDAV", QStringLiteral("N")}, {"PRS_DFPC", QStringLiteral("N")}});
        // Twelve pieces are accepted into the list although the limit is 10. The limit is applied
        // at closing, where 12 - 10 = 2 are reported.
        QCOMPARE(manual(QStringLiteral("12"), 12, "15.50"), TMovVendaDevolucaoRules::TGrava::Gravado);
        // The collection expires only after the row was accepted, so its rule has not been met
        // before the closing.
        exec(QStringLiteral("insert into COLECAO (CLO_COD, CLO_NOM, CLO_DTV) values (1, 'VERAO', current_date - 1)"));
        exec(QStringLiteral("update PRODUTO set PRO_CLO = 1 where PRO_COD = 10"));
        // A row the sale placed in the list itself, not checked at acceptance.
        lista().Edit();
        lista().FieldByName(QStringLiteral("COLECAOLIB"))->SetAsString(QStringLiteral("N"));
        lista().Post();
        QVERIFY(!m_regras->Fecha());
        // Both texts are expected, in this order: the piece limit does not end the checks, and the
        // user learns of both problems at once.
        QCOMPARE(m_msgs->texts(MessageKind::Information),
                 (QStringList{QStringLiteral("Devolução de 2 peças acima do limite de peças! Favor verificar!"),
                              QStringLiteral("Produto 000012 está fora do prazo da coleção para devolução!")}));
    }

    // Acceptance of a product: the earlier-purchase question and the collection and colour rules.
    void aceitacao_data()
    {
        QTest::addColumn<TstAjustesDevolucao>("valores");
        QTest::addColumn<QString>("preparo");
        QTest::addColumn<QList<MessageReply>>("respostas");
        QTest::addColumn<int>("operador");
        QTest::addColumn<int>("linhasEsperadas");
        QTest::addColumn<QStringList>("textos");
        QTest::addColumn<QString>("obs3");
        QTest::addColumn<QStringList>("ocorrenciasEsperadas");
        const QString pergunta =
            QStringLiteral("Nenhuma venda com este produto encontrada para este cliente, deseja continuar?");
        // The placeholder takes the collection's flag, "S" or "N". The two statements are parted
        // by "; ", where aceitacao() splits them.
        const QString colecao = QStringLiteral("insert into COLECAO (CLO_COD, CLO_NOM, CLO_DTV, CLO_BDV) "
                                               "values (1, 'VERAO', current_date - 1, '%1'); "
                                               "update PRODUTO set PRO_CLO = 1 where PRO_COD = 10");
        QTest::newRow("sem compra, Não") << TstAjustesDevolucao{{"PRS_DCV", "S"}} << ""
                                         << QList<MessageReply>{MessageReply::No} << 0 << 0 << QStringList{pergunta}
                                         << "" << QStringList{};
        // A single Yes is queued; any further question would get the No that init() sets as the
        // default.
        QTest::newRow("sem compra, Sim, uma pergunta")
            << TstAjustesDevolucao{{"PRS_DCV", "S"}} << "" << QList<MessageReply>{MessageReply::Yes} << 0 << 1
            << QStringList{pergunta} << "" << QStringList{};
        // Operator 7 releases the expired collection. That leaves a note on the return and an
        // entry attributed to the seller, hence the [1].
        QTest::newRow("coleção vencida liberada pelo operador")
            << TstAjustesDevolucao{{"PRS_DFPC", "V"}} << colecao.arg(QLatin1Char('S')) << QList<MessageReply>{} << 7
            << 1 << QStringList{} << "Liberada Dev. por 7 - ANA"
            << QStringList{"Devolução do produto 000012 com a coleção vencida liberada por 7 - ANA. [1]"};
        // The same case with operator 0: the release is refused, no row is added and no message is
        // shown.
        QTest::newRow("coleção vencida sem operador")
            << TstAjustesDevolucao{{"PRS_DFPC", "V"}} << colecao.arg(QLatin1Char('S')) << QList<MessageReply>{} << 0
            << 0 << QStringList{} << "" << QStringList{};
        // "N" on the collection closes it for returns, so the message comes up and no operator is
        // asked.
        QTest::newRow("coleção fechada para devolução")
            << TstAjustesDevolucao{{"PRS_OVCL", "S"}, {"PRS_DFPC", "S"}} << colecao.arg(QLatin1Char('N'))
            << QList<MessageReply>{} << 0 << 0
            << QStringList{"Devolução de peça(s) de coleção não permitida, favor verificar!"} << "" << QStringList{};
        // The flag works the other way round here: "S" on a colour blocks the return, while "S" on
        // a collection allows it.
        QTest::newRow("cor bloqueada")
            << TstAjustesDevolucao{{"PRS_DVCR", "S"}}
            << QStringLiteral("insert into COR (COR_COD, COR_NOM, COR_BDV) values (1, 'AZUL', 'S'); "
                              "update PRODUTO set PRO_COR = 1 where PRO_COD = 10")
            << QList<MessageReply>{} << 0 << 0
            << QStringList{"Produto 000012 com cor bloqueada para devolução, favor verificar!"} << "" << QStringList{};
    }
    void aceitacao()
    {
        QFETCH(TstAjustesDevolucao, valores);
        QFETCH(QString, preparo);
        QFETCH(QList<MessageReply>, respostas);
        QFETCH(int, operador);
        QFETCH(int, linhasEsperadas);
        QFETCH(QStringList, textos);
        QFETCH(QString, obs3);
        QFETCH(QStringList, ocorrenciasEsperadas);
        // Each statement is executed on its own. Skipping empty parts makes a case without
        // preparation run nothing.
        for (const QString &sql : preparo.split(QStringLiteral("; "), Qt::SkipEmptyParts))
            exec(sql);
        abre(valores);
        // Set after abre(), because that call creates the host.
        m_host->operador = operador;
        m_host->nomeOperador = QStringLiteral("ANA");
        // Queued after abre() as well, so the opening of the sale cannot use up a reply.
        m_msgs->queueReplies(respostas);
        // A refused product leaves its empty row in the editor until "Cancela".
        for (int vez = 0; vez < 2; ++vez) {
            // Forgets the earlier answer, so the second attempt starts under the same conditions
            // as the first.
            m_regras->ReiniciaPergunta();
            // Only a refusal that left a row open needs the cancel.
            if (m_regras->EntraCodigo(QStringLiteral("12")) == TMovVendaDevolucaoRules::TEntrada::LinhaAberta)
                m_regras->Cancela();
            // After each attempt, accepted or refused, no row may remain in editing; otherwise the
            // next entry would work on it.
            QCOMPARE(lista().State(), dsBrowse);
        }
        // Two accepted attempts still make one row, since the second piece is merged into the
        // first.
        QCOMPARE(lista().RecordCount(), linhasEsperadas);
        QStringList mostrados;
        // Only information and questions are compared; other kinds of message are passed over.
        for (const MessageRecorder::Shown &s : m_msgs->shown())
            if (s.kind == MessageKind::Information || s.kind == MessageKind::Confirmation)
                mostrados << s.text;
        // Both attempts can show the same text, so it is counted once and the table lists each
        // message a single time.
        mostrados.removeDuplicates();
        QCOMPARE(mostrados, textos);
        QCOMPARE(m_regras->pObs3, obs3);
        QCOMPARE(ocorrencias(), ocorrenciasEsperadas);
    }
};

PDV_TEST_MAIN(TstMovVendaDevolucaoRules)
#include "tst_movvendadevolucao_rules.moc"
