// The DAV editor's rules on an upgraded database: the save's refusals, the save itself (number,
// digests, counters, all or nothing), the enabling of the commands, the search, the marking, the
// cancel and the release with the D4 digests.
#include <tests/support/testmain.h>

#include "davfixture.h"

#include <core/files.h>
#include <core/pafcontrol.h>
#include <tests/support/fakeautorizacao.h>

#include <algorithm>

// Exercises MovVendaDavRules and DavRegistros against a real database that init builds afresh for
// each test row, with the dialogs and the authorization gate replaced by recording fakes. A test
// typically stores rows through davGravado or plain SQL, gets a rules object from regras, edits
// datasets through DavDataSets, and then reads the tables back with valor and contador. The fakes
// are shared members: a test sets their answer before the call and afterwards inspects what was
// asked of them. Expected digests are partly rebuilt by hand from literal text, so the digest
// functions are not only compared with themselves.
class TstMovVendaDavRules : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs init before and cleanup after every test function, once per data row, so no row
    // sees what another one stored. A slot ending in _data only feeds the slot of the same name.
    void init();
    void cleanup();
    void gravacaoRecusada_data();
    void gravacaoRecusada();
    void gravaNovoComNumeroDigestsEContadores();
    void digestsDoDavAlterado_data();
    void digestsDoDavAlterado();
    void falhaNaAplicacaoNaoGravaNada();
    void habilitacao_data();
    void habilitacao();
    void pesquisa_data();
    void pesquisa();
    void marcacao();
    void cancelamento_data();
    void cancelamento();
    void liberaDigereD04();

private:
    std::unique_ptr<MovVendaDavRules> regras(const ConfigDav &config = {}, const QString &modo = QString());
    int contador(const QString &tipo);
    // Reads a single value back by SQL, apart from the datasets under test, so a check sees the
    // stored row and not the editor's copy.
    QVariant valor(const QString &sql, const QVariantList &params = {})
    {
        return TestSupport::valorSql(*m_banco.db, sql, params);
    }

    // Declared before m_registros, which is built on this database, so the implicit destruction
    // order is also the right one: members go in reverse, the user before the database.
    DavBanco m_banco;
    std::unique_ptr<DavRegistros> m_registros;
    DavDialogosTeste m_dialogos;
    FakeAutorizacao m_gate;
};

// A failed QVERIFY2 returns from init at once, so m_registros is only created over a database that
// was really set up. The fakes are put back to a known state here because they outlive each row:
// the gate forgets its calls and answers yes unless a test says otherwise.
void TstMovVendaDavRules::init()
{
    QString erro;
    QVERIFY2(m_banco.monta(&erro), qPrintable(erro));
    m_registros = std::make_unique<DavRegistros>(*m_banco.db, QStringLiteral("AA-AA-AA-AA-AA-01"));
    m_dialogos = DavDialogosTeste();
    m_gate.clear();
    m_gate.setDefault(true);
}

// Takes things down in dependency order: m_registros works on *m_banco.db and must go first, then
// the database, and its directory last.
void TstMovVendaDavRules::cleanup()
{
    m_registros.reset();
    m_banco.db.reset();
    m_banco.dir.reset();
}

// Builds the rules for motive 2, the one the search test stores its own DAVs under. The fakes
// handed over are the members themselves, so a test may still change their answers after this
// call, as gravacaoRecusada does.
std::unique_ptr<MovVendaDavRules> TstMovVendaDavRules::regras(const ConfigDav &config, const QString &modo)
{
    return std::make_unique<MovVendaDavRules>(*m_banco.db, *m_registros, config, QStringLiteral("2"), modo, m_dialogos,
                                              &m_gate);
}

// Reads a control counter in a transaction of its own, so it reports committed values. A counter
// moved by a save that was rolled back would not show up here.
int TstMovVendaDavRules::contador(const QString &tipo)
{
    FbTransaction t(*m_banco.db);
    const int v = ValorControlePAF(t, tipo);
    t.commit();
    return v;
}

namespace {

// One DAV of the refusal table: what differs from a cash quote with nothing special.
struct DavGravacaoCaso {
    const char *frm = "O";
    const char *fpa = "1";
    const char *cliente = "";
    const char *modo = "";
    const char *dev = "0";
    const char *pde = "0";
    int cdp = 0;
    // Maximum discount in percent for the client; 0 means no maximum, which is why the row with a
    // discount of 60 passes.
    const char *pmd = "0";
    // What happens above the maximum: S refuses outright, L wants a password and then the gate, V
    // an operator and then the gate, F goes to the gate.
    const char *bpmd = "";
    // Takes part in the limit tied to the payment condition; with 0 that limit is not checked.
    const char *ldmp = "0";
    bool liberacao = true; // the manager password, the operator and the gate answer this
    QString mensagem;
    CampoDav foco = CampoDav::Nenhum;
};

// The values are streamed in the order of the addColumn calls in gravacaoRecusada_data; a new
// column has to be added at the same position in both. The enum travels as int, which Qt Test can
// store and print without further registration.
void davGravacaoLinha(const char *nome, const DavGravacaoCaso &c)
{
    QTest::newRow(nome) << QString::fromLatin1(c.frm) << QString::fromLatin1(c.fpa) << QString::fromLatin1(c.cliente)
                        << QString::fromLatin1(c.modo) << QString::fromLatin1(c.dev) << QString::fromLatin1(c.pde)
                        << c.cdp << QString::fromLatin1(c.pmd) << QString::fromLatin1(c.bpmd)
                        << QString::fromLatin1(c.ldmp) << c.liberacao << c.mensagem << int(c.foco);
}

} // namespace

void TstMovVendaDavRules::gravacaoRecusada_data()
{
    QTest::addColumn<QString>("frm");
    QTest::addColumn<QString>("fpa");
    QTest::addColumn<QString>("cliente");
    QTest::addColumn<QString>("modo");
    QTest::addColumn<QString>("dev");
    QTest::addColumn<QString>("pde");
    QTest::addColumn<int>("cdp");
    QTest::addColumn<QString>("pmd");
    QTest::addColumn<QString>("bpmd");
    QTest::addColumn<QString>("ldmp");
    QTest::addColumn<bool>("liberacao");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<int>("foco");
    const QString cliente = QStringLiteral("Favor informar cliente!");
    const QString semCondicao = QStringLiteral("Quando informado desconto, favor informar a condição de pagamento!");
    const QString maximo = QStringLiteral("Desconto acima do máximo permitido para cliente 10,00 %! Favor verificar.");
    const QString limite = QStringLiteral("Desconto acima de 8,00 % não é permitido. Favor verificar!");
    const CampoDav c = CampoDav::Cliente, d = CampoDav::Desconto;
    // Together these rows fix when a client is required: an order or conditional paid by cheque or
    // card, mode N, or a returned value above zero. A cash order and a quote on term both pass
    // without one.
    davGravacaoLinha("pedido em cheque sem cliente", {.frm = "P", .fpa = "2", .mensagem = cliente, .foco = c});
    davGravacaoLinha("condicional em cartão sem cliente", {.frm = "C", .fpa = "3", .mensagem = cliente, .foco = c});
    davGravacaoLinha("pedido em dinheiro sem cliente", {.frm = "P"});
    davGravacaoLinha("orçamento a prazo sem cliente", {.fpa = "4"});
    davGravacaoLinha("orçamento do editor de notas sem cliente", {.modo = "N", .mensagem = cliente, .foco = c});
    davGravacaoLinha("devolução sem cliente", {.dev = "15", .mensagem = cliente, .foco = c});
    davGravacaoLinha("pedido em cheque com cliente", {.frm = "P", .fpa = "2", .cliente = "11144477735"});
    davGravacaoLinha("desconto sem condição", {.pde = "5", .mensagem = semCondicao, .foco = CampoDav::Condicao});
    // These rows put 12 against a maximum of 10. The discount always comes with a condition here,
    // since without one the save would stop earlier at the missing condition and never reach the
    // maximum.
    davGravacaoLinha("acima do máximo, recusado",
                     {.pde = "12", .cdp = 3, .pmd = "10", .bpmd = "S", .mensagem = maximo, .foco = d});
    davGravacaoLinha(
        "acima do máximo, senha errada",
        {.pde = "12", .cdp = 3, .pmd = "10", .bpmd = "L", .liberacao = false, .mensagem = maximo, .foco = d});
    davGravacaoLinha("acima do máximo, senha e liberação", {.pde = "12", .cdp = 3, .pmd = "10", .bpmd = "L"});
    davGravacaoLinha(
        "acima do máximo, operador recusado",
        {.pde = "12", .cdp = 3, .pmd = "10", .bpmd = "V", .liberacao = false, .mensagem = maximo, .foco = d});
    davGravacaoLinha(
        "acima do máximo, liberação negada",
        {.pde = "12", .cdp = 3, .pmd = "10", .bpmd = "F", .liberacao = false, .mensagem = maximo, .foco = d});
    // The maximum itself is allowed: 10 against 10 passes even with S, so the comparison must stay
    // strictly greater.
    davGravacaoLinha("no máximo exato", {.pde = "10", .cdp = 3, .pmd = "10", .bpmd = "S"});
    davGravacaoLinha("sem máximo configurado", {.pde = "60", .cdp = 3, .bpmd = "S"});
    // For condition 3 with ldmp 5 the limit comes to 8: a discount of 9 is refused and one of 8
    // passes. The same 9 passes in the last row, where ldmp is 0.
    davGravacaoLinha("acima do limite da condição", {.pde = "9", .cdp = 3, .ldmp = "5", .mensagem = limite, .foco = d});
    davGravacaoLinha("no limite da condição", {.pde = "8", .cdp = 3, .ldmp = "5"});
    davGravacaoLinha("sem limite da condição", {.pde = "9", .cdp = 3});
}

void TstMovVendaDavRules::gravacaoRecusada()
{
    QFETCH(QString, frm);
    QFETCH(QString, fpa);
    QFETCH(QString, cliente);
    QFETCH(QString, modo);
    QFETCH(QString, dev);
    QFETCH(QString, pde);
    QFETCH(int, cdp);
    QFETCH(QString, pmd);
    QFETCH(QString, bpmd);
    QFETCH(QString, ldmp);
    QFETCH(bool, liberacao);
    QFETCH(QString, mensagem);
    QFETCH(int, foco);
    ConfigDav config;
    config.pmd = TestSupport::money(pmd);
    config.bpmd = bpmd;
    config.ldmp = TestSupport::money(ldmp);
    auto r = regras(config, modo);
    FakeAutorizacao &gate = m_gate;
    // One flag drives both fakes, so a refusing row gets a no from whichever of the dialog or the
    // gate is asked first.
    gate.setDefault(liberacao);
    m_dialogos.resposta = liberacao;
    DavDataSets d(*m_banco.db, *r);
    d.lista.Append();
    // Only the first element names std::pair; it fixes the type of the whole list, and the braced
    // ones after it convert to that type with a QVariant value.
    for (const auto &[campo, v] : {std::pair{"DAV_FRM", QVariant(frm)},
                                   {"DAV_FPA", fpa},
                                   {"DAV_INC", cliente},
                                   {"DAV_VAV", QStringLiteral("V")},
                                   {"DAV_FUN", 1}})
        d.lista.FieldByName(QLatin1String(campo))->SetValue(v);
    d.lista.FieldByName(QStringLiteral("DAV_DEV"))->SetAsCurrency(TestSupport::money(dev));
    d.lista.FieldByName(QStringLiteral("DAV_PDE"))->SetAsCurrency(TestSupport::money(pde));
    // Left null instead of 0 when the row has no condition, which is the state the refusal
    // "desconto sem condição" depends on.
    if (cdp > 0)
        d.lista.FieldByName(QStringLiteral("DAV_CDP"))->SetAsInteger(cdp);
    // Filled in by ValidaGravacao with the field to focus. It starts as Nenhum, so an accepted row
    // also proves that no field was pointed at.
    CampoDav campo = CampoDav::Nenhum;
    const Result<void> res = r->ValidaGravacao(d.lista, campo);
    QCOMPARE(res.message(), mensagem);
    QCOMPARE(res.ok(), mensagem.isEmpty());
    QCOMPARE(int(campo), foco);
    // The release asks in its order: the password or the operator first, then the gate.
    if (bpmd == QLatin1String("L") && !gate.chamadas().isEmpty())
        QCOMPARE(gate.chamadas().first().texto, QStringLiteral("Desconto acima do máximo permitido para cliente"));
    if (bpmd == QLatin1String("V"))
        QCOMPARE(m_dialogos.titulos, QStringList{QStringLiteral("Desconto acima do máximo permitido para cliente")});
    // Reached by the row with L and a yes. The first gate call carried the text without the
    // percentage and the last one carries it, so the two checks together prove that the password
    // alone does not release the discount.
    if (liberacao && mensagem.isEmpty() && !bpmd.isEmpty() && bpmd != QLatin1String("S")) {
        QCOMPARE(gate.chamadas().last().rotina, QStringLiteral("AutorizaOperacao"));
        QCOMPARE(gate.chamadas().last().propriedade, QStringLiteral("PRS_BPMD"));
        QCOMPARE(gate.chamadas().last().texto,
                 QStringLiteral("Desconto acima do máximo permitido para cliente 10,00 %"));
    }
    // The record was only validated, never posted, so the insert is dropped before the datasets go
    // away.
    d.lista.Cancel();
}

// Numbered at the save, after the DAV another station saved meanwhile; header and every line
// digested with the values they are stored with; the counters follow the rows written.
void TstMovVendaDavRules::gravaNovoComNumeroDigestsEContadores()
{
    // Number 4 is already taken, so the editor proposes 5 on Append. The number becomes final only
    // in Grava, after 901 has taken 5, and therefore ends up as 6.
    davGravado(*m_banco.db, 900, 4);
    {
        FbTransaction t(*m_banco.db);
        // DAV 900 was stored directly, so the counters are first rebuilt from the tables; the
        // later checks measure only the movement from these values.
        for (const char *tipo : {"D02", "D03"})
            RestauraControlePAF(t, QLatin1String(tipo), true);
        t.commit();
    }
    const int d02 = contador(QStringLiteral("D02")), d03 = contador(QStringLiteral("D03"));
    auto r = regras();
    DavDataSets d(*m_banco.db, *r);
    d.lista.Append();
    QCOMPARE(d.lista.FieldByName(QStringLiteral("DAV_SEQ"))->AsInteger(), 5);
    d.lista.FieldByName(QStringLiteral("DAV_FUN"))->SetAsInteger(1);
    const int cod = d.lista.FieldByName(QStringLiteral("DAV_COD"))->AsInteger();
    // Four lines with different situations: two sold, one cancelled and, in the returns dataset,
    // one returned. They show which of them enter the total and that all of them are digested and
    // counted.
    d.linha(d.linhas, 10, "2", "19.90", "S");
    d.linha(d.linhas, 11, "1", "100", "S");
    d.linha(d.linhas, 11, "1", "100", "C");
    d.linha(d.devolucao, 10, "1", "19.90", "E");
    // Another station saved a DAV of the same motive in between.
    davGravado(*m_banco.db, 901, 5);

    const Result<void> res = r->Grava(d.lista, d.linhas, &d.devolucao, true);
    QVERIFY2(res.ok(), qPrintable(res.message()));
    QCOMPARE(valor(QStringLiteral("select DAV_SEQ from DOCUMENTOAUXILIARVENDA where DAV_COD = ?"), {cod}).toInt(), 6);
    // The dataset must carry the final number too; otherwise the screen would go on showing the
    // proposed 5 while the table holds 6.
    QCOMPARE(d.lista.FieldByName(QStringLiteral("DAV_SEQ"))->AsInteger(), 6);
    // 2 x 19.90 + 1 x 100 = 139.80. The cancelled line of 100 adds nothing, and the returned 19.90
    // is not subtracted from DAV_TOT.
    QCOMPARE(
        valor(QStringLiteral("select DAV_TOT from DOCUMENTOAUXILIARVENDA where DAV_COD = ?"), {cod}).value<Currency>(),
        TestSupport::money("139.80"));
    // Written out by hand: number, date, letter and total joined without separators, the total
    // with a decimal comma and no trailing zero (139.80 becomes 139,8). No client was entered, so
    // nothing follows.
    const QString esperado = CalculaMD5(
        QStringLiteral("6") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("C139,8"),
        true);
    QCOMPARE(valor(QStringLiteral("select DAV_MD5 from DOCUMENTOAUXILIARVENDA where DAV_COD = ?"), {cod}).toString(),
             esperado);
    // After the save the record names no station in DAV_MAC, so it is not left held, and DAV_LOG
    // is S.
    QCOMPARE(valor(QStringLiteral("select DAV_MAC from DOCUMENTOAUXILIARVENDA where DAV_COD = ?"), {cod}), QVariant());
    QCOMPARE(valor(QStringLiteral("select DAV_LOG from DOCUMENTOAUXILIARVENDA where DAV_COD = ?"), {cod}).toString(),
             QStringLiteral("S"));
    FbTransaction t(*m_banco.db);
    FbStatement st(t, QStringLiteral("select DAI_DAV, DAI_PRO, DAI_QTD, DAI_PRU, DAI_SIT, DAI_MD5 from "
                                     "DOCUMENTOAUXILIARVENDAITENS where DAI_DAV = ? order by DAI_COD"));
    st.setParam(0, cod);
    st.execute();
    QStringList situacoes;
    // Each digest is recomputed from the values as the database returns them. A digest made from
    // an unrounded or differently formatted editor value would fail here.
    while (st.next()) {
        situacoes << st.value(4).toString();
        QCOMPARE(st.value(5).toString(),
                 DavDigest::Item(st.value(0), st.value(1), st.value(2), st.value(3), st.value(4)));
    }
    st.close();
    t.commit();
    // DAI_COD follows the order of writing: the sale lines first, then the returns.
    QCOMPARE(situacoes, (QStringList{"S", "S", "C", "E"}));
    // Anchors the item digest to literal text, since the loop above only compares DavDigest::Item
    // with stored results: product 10, quantity 2, price 19,9 and situation S give "10219,9S"
    // after the code of the DAV.
    QCOMPARE(DavDigest::Item(cod, 10, 2.0, 19.9, QStringLiteral("S")),
             CalculaMD5(QString::number(cod) + QStringLiteral("10219,9S"), true));
    // The counter moves by one although two headers, 901 and this one, were added since d02 was
    // read: the save accounts for its own row only. The four lines move D03 by four, the cancelled
    // and the returned one included.
    QCOMPARE(contador(QStringLiteral("D02")), d02 + 1);
    QCOMPARE(contador(QStringLiteral("D03")), d03 + 4);
    QCOMPARE(contador(QStringLiteral("D03")),
             valor(QStringLiteral("select count(*) from DOCUMENTOAUXILIARVENDAITENS")).toInt());
}

void TstMovVendaDavRules::digestsDoDavAlterado_data()
{
    QTest::addColumn<bool>("alteradoFora");
    QTest::newRow("digests em dia: os dos valores novos") << false;
    QTest::newRow("alterados fora do sistema: os dos valores guardados") << true;
}

// An edited DAV gets a digest of its new values only if the old digest still matched the old
// values. If it did not, the save stores the digest of the values from before the edit, which does
// not fit the new row, so a change made outside the system stays detectable instead of being
// covered by a normal save.
void TstMovVendaDavRules::digestsDoDavAlterado()
{
    QFETCH(bool, alteradoFora);
    const int cod = davGravado(*m_banco.db, 900, 7, QStringLiteral("A"), QVariant(), QStringLiteral("50"));
    // Computed from what davGravado stores for this DAV, with a null client. The total has to be a
    // Currency in the QVariant, as it is for the new digest further down.
    const QString guardado = DavDigest::Cabecalho(7, QDate(2024, 3, 1), QStringLiteral("O"),
                                                  QVariant::fromValue(TestSupport::money("50")), QVariant());
    // Any digest that does not fit the row stands for an outside change; the row's values
    // themselves need not be touched.
    TestSupport::executaSql(*m_banco.db,
                            QStringLiteral("update DOCUMENTOAUXILIARVENDA set DAV_MD5 = ? where DAV_COD = ?"),
                            {alteradoFora ? DavDigest::Digest(QStringLiteral("outro")) : guardado, cod});
    // A stored line under the same rule.
    const QString linhaGuardada = DavDigest::Item(cod, 11, 1.0, 20.0, QStringLiteral("S"));
    TestSupport::executaSql(
        *m_banco.db,
        QStringLiteral("insert into DOCUMENTOAUXILIARVENDAITENS (DAI_COD, DAI_DAV, DAI_PRO, DAI_QTD, "
                       "DAI_PRU, DAI_SIT, DAI_MD5) values (50, ?, 11, 1, 20, 'S', ?)"),
        {cod, alteradoFora ? DavDigest::Digest(QStringLiteral("outra")) : linhaGuardada});
    auto r = regras();
    DavDataSets d(*m_banco.db, *r);
    QVERIFY(d.lista.Locate(QStringLiteral("DAV_COD"), cod));
    d.lista.Edit();
    d.lista.FieldByName(QStringLiteral("DAV_INC"))->SetAsString(QStringLiteral("11144477735"));
    QVERIFY(d.linhas.Locate(QStringLiteral("DAI_COD"), 50));
    d.linhas.Edit();
    d.linhas.FieldByName(QStringLiteral("DAI_QTD"))->SetAsCurrency(TestSupport::money("2"));
    d.linhas.Post();
    // Added beside the edited line so the total changes as well: 2 x 20 + 1 x 30 = 70, the value
    // the new header digest is built with.
    d.linha(d.linhas, 10, "1", "30", "S");
    // The last argument is false for a DAV that already exists, so it keeps its number 7; the
    // tests that save a new one pass true.
    const Result<void> res = r->Grava(d.lista, d.linhas, &d.devolucao, false);
    QVERIFY2(res.ok(), qPrintable(res.message()));
    const QString novo =
        DavDigest::Cabecalho(7, QDate(2024, 3, 1), QStringLiteral("O"), QVariant::fromValue(TestSupport::money("70")),
                             QStringLiteral("11144477735"));
    QCOMPARE(valor(QStringLiteral("select DAV_MD5 from DOCUMENTOAUXILIARVENDA where DAV_COD = ?"), {cod}).toString(),
             alteradoFora ? guardado : novo);
    QCOMPARE(valor(QStringLiteral("select DAV_SEQ from DOCUMENTOAUXILIARVENDA where DAV_COD = ?"), {cod}).toInt(), 7);
    QCOMPARE(valor(QStringLiteral("select DAI_MD5 from DOCUMENTOAUXILIARVENDAITENS where DAI_COD = 50")).toString(),
             alteradoFora ? linhaGuardada : DavDigest::Item(cod, 11, 2.0, 20.0, QStringLiteral("S")));
}

// A line the database refuses: no header, no line, no number claimed and no counter moved; the DAV
// stays in the editor for F8 again.
void TstMovVendaDavRules::falhaNaAplicacaoNaoGravaNada()
{
    {
        FbTransaction t(*m_banco.db);
        for (const char *tipo : {"D02", "D03"})
            RestauraControlePAF(t, QLatin1String(tipo), true);
        t.commit();
    }
    auto r = regras();
    DavDataSets d(*m_banco.db, *r);
    d.lista.Append();
    d.lista.FieldByName(QStringLiteral("DAV_FUN"))->SetAsInteger(1);
    d.linha(d.linhas, 10, "1", "10", "S");
    // The refusal comes on the second line, when the header and the first line could already have
    // been written, so the empty tables below prove a rollback and not just an early check.
    d.linha(d.linhas, 999, "1", "10", "S"); // no such product
    const Result<void> res = r->Grava(d.lista, d.linhas, &d.devolucao, true);
    QVERIFY(!res.ok());
    QVERIFY2(res.message().contains(QStringLiteral("Não é possível incluir os dados!")), qPrintable(res.message()));
    QCOMPARE(valor(QStringLiteral("select count(*) from DOCUMENTOAUXILIARVENDA")).toInt(), 0);
    QCOMPARE(valor(QStringLiteral("select count(*) from DOCUMENTOAUXILIARVENDAITENS")).toInt(), 0);
    // The number is claimed in the same transaction as the rows, so a failed save leaves no trace
    // in DAVSEQUENCIA either, and neither does the number proposed on Append.
    QCOMPARE(valor(QStringLiteral("select count(*) from DAVSEQUENCIA")).toInt(), 0);
    QCOMPARE(contador(QStringLiteral("D02")), 0);
    QCOMPARE(contador(QStringLiteral("D03")), 0);
    // The DAV stays in the editor as typed, its two lines pending.
    QCOMPARE(d.lista.State(), dsInsert);
    // Both lines must still be pending, the good one too. Had the failed save marked it as
    // applied, the second attempt would leave it out.
    QCOMPARE(d.linhas.ChangeCount(), 2);
    // The refused line taken off, F8 again: the DAV stored once, with its one line, counted once.
    QVERIFY(d.linhas.Locate(QStringLiteral("DAI_PRO"), 999));
    d.linhas.Delete();
    const Result<void> deNovo = r->Grava(d.lista, d.linhas, &d.devolucao, true);
    QVERIFY2(deNovo.ok(), qPrintable(deNovo.message()));
    QCOMPARE(valor(QStringLiteral("select count(*) from DOCUMENTOAUXILIARVENDA")).toInt(), 1);
    QCOMPARE(valor(QStringLiteral("select count(*) from DOCUMENTOAUXILIARVENDAITENS")).toInt(), 1);
    QCOMPARE(contador(QStringLiteral("D02")), 1);
    QCOMPARE(contador(QStringLiteral("D03")), 1);
    QCOMPARE(d.lista.ChangeCount(), 0);
}

// Each row gives the state of the list and the buttons expected. A marked DAV switches off the
// ordinary commands: two allow only the merge, one only the sale, and that only in modes V and N.
// A filter in use switches everything off, even with two marked.
void TstMovVendaDavRules::habilitacao_data()
{
    QTest::addColumn<QString>("modo");
    QTest::addColumn<int>("marcados");
    QTest::addColumn<QString>("situacao");
    QTest::addColumn<bool>("filtro");
    QTest::addColumn<bool>("nota");
    QTest::addColumn<int>("tipoPDV");
    // F2, F3, F4, F6, F7, F9 as 0/1 in this order.
    QTest::addColumn<QString>("esperado");
    QTest::newRow("aberto, nada marcado") << "V" << 0 << "A" << false << false << 0 << "111001";
    QTest::newRow("dois marcados") << "V" << 2 << "A" << false << false << 0 << "000100";
    QTest::newRow("um marcado, da venda") << "V" << 1 << "A" << false << false << 0 << "000010";
    QTest::newRow("um marcado, do editor de notas") << "N" << 1 << "A" << false << false << 0 << "000010";
    QTest::newRow("um marcado, do menu principal") << "" << 1 << "A" << false << false << 0 << "000000";
    QTest::newRow("finalizado") << "V" << 0 << "F" << false << false << 0 << "100001";
    QTest::newRow("cancelado") << "V" << 0 << "C" << false << false << 0 << "100000";
    QTest::newRow("com nota fiscal") << "V" << 0 << "F" << false << true << 0 << "100000";
    QTest::newRow("estação exclusivo DAV") << "V" << 0 << "A" << false << false << 1 << "111000";
    QTest::newRow("filtro em uso") << "V" << 2 << "A" << true << false << 0 << "000000";
}

void TstMovVendaDavRules::habilitacao()
{
    QFETCH(QString, modo);
    QFETCH(int, marcados);
    QFETCH(QString, situacao);
    QFETCH(bool, filtro);
    QFETCH(bool, nota);
    QFETCH(int, tipoPDV);
    QFETCH(QString, esperado);
    ConfigDav config;
    config.idav = 1;
    config.tipoPDV = tipoPDV;
    auto r = regras(config, modo);
    // The rules take plain values instead of a dataset, so every state can be set up without
    // storing a DAV.
    EntradaHabilitacaoDav e;
    e.registros = 3;
    e.marcados = marcados;
    e.situacao = situacao;
    e.filtro = filtro;
    e.temNota = nota;
    const HabilitacaoDav h = r->Habilita(e, [](const QString &) { return true; });
    QString obtido;
    // The order of this list is the order of the digits in esperado; for example 111001 is
    // include, change, cancel and print on, merge and sale off.
    for (bool b : {h.inclui, h.altera, h.cancela, h.mescla, h.geraVenda, h.imprime})
        obtido += b ? QLatin1Char('1') : QLatin1Char('0');
    QCOMPARE(obtido, esperado);
    QVERIFY(!h.grava && !h.cancelaEdicao);
    // Writing a DAV: only the save, the abandon and the record page.
    e.estadoLista = dsInsert;
    const HabilitacaoDav w = r->Habilita(e, [](const QString &) { return true; });
    QVERIFY(w.grava && w.cancelaEdicao && w.cabecalho && !w.inclui && !w.altera && !w.mescla && !w.geraVenda);
    // Without the right the button stays off.
    e.estadoLista = dsBrowse;
    const HabilitacaoDav s = r->Habilita(e, [](const QString &c) { return c != QLatin1String("BtnInclui"); });
    QVERIFY(!s.inclui);
}

void TstMovVendaDavRules::pesquisa_data()
{
    QTest::addColumn<int>("situacao");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QDate>("emissaoDe");
    QTest::addColumn<QDate>("cancelamentoDe");
    QTest::addColumn<QDate>("finalizacaoAte");
    QTest::addColumn<QList<int>>("esperados");
    // An invalid QDate leaves that bound of the search open.
    const QDate nada;
    QTest::newRow("abertos") << int(FiltroDav::Aberto) << int(FiltroDav::Todos) << nada << nada << nada
                             << QList<int>{1, 4};
    QTest::newRow("abertos em orçamento")
        << int(FiltroDav::Aberto) << int(FiltroDav::Orcamento) << nada << nada << nada << QList<int>{1};
    // The lower bound is inclusive: DAV 2 was issued on 1 March itself and is expected, while DAV
    // 1 from February drops out.
    QTest::newRow("todos desde março") << int(FiltroDav::Todas) << int(FiltroDav::Todos) << QDate(2024, 3, 1) << nada
                                       << nada << QList<int>{2, 3, 4};
    // Cancelling and finishing share the column DAV_DTF; the chosen situation decides which pair
    // of dates in the filter applies to it. DAV 3 has 6 March there, so it is found from the 5th
    // on.
    QTest::newRow("cancelados desde o dia 5")
        << int(FiltroDav::Cancelado) << int(FiltroDav::Todos) << nada << QDate(2024, 3, 5) << nada << QList<int>{3};
    QTest::newRow("finalizados até o dia 2")
        << int(FiltroDav::Finalizado) << int(FiltroDav::Todos) << nada << nada << QDate(2024, 3, 2) << QList<int>{};
    // The finishing dates count only where they are enabled.
    QTest::newRow("abertos, data de finalização ignorada")
        << int(FiltroDav::Aberto) << int(FiltroDav::Todos) << nada << nada << QDate(2024, 3, 2) << QList<int>{1, 4};
}

void TstMovVendaDavRules::pesquisa()
{
    QFETCH(int, situacao);
    QFETCH(int, tipo);
    QFETCH(QDate, emissaoDe);
    QFETCH(QDate, cancelamentoDe);
    QFETCH(QDate, finalizacaoAte);
    QFETCH(QList<int>, esperados);
    const auto insere = [&](int cod, const char *dte, const char *frm, const char *sit, const QVariant &dtf) {
        TestSupport::executaSql(
            *m_banco.db,
            QStringLiteral("insert into DOCUMENTOAUXILIARVENDA (DAV_COD, DAV_MOT, DAV_SEQ, DAV_DTE, DAV_FRM, "
                           "DAV_SIT, DAV_FUN, DAV_DTF) values (?, 2, ?, ?, ?, ?, 1, ?)"),
            {cod, cod, QDate::fromString(QLatin1String(dte), Qt::ISODate), QLatin1String(frm), QLatin1String(sit),
             dtf});
    };
    // DAVs 1 and 4 are open with no DAV_DTF, 2 was finished on 4 March and 3 cancelled on 6 March.
    // The expected lists in pesquisa_data are worked out from these four rows.
    insere(1, "2024-02-20", "O", "A", QVariant());
    insere(2, "2024-03-01", "P", "F", QDate(2024, 3, 4));
    insere(3, "2024-03-02", "C", "C", QDate(2024, 3, 6));
    insere(4, "2024-03-03", "C", "A", QVariant());
    // A DAV of the other motive never shows.
    TestSupport::executaSql(*m_banco.db,
                            QStringLiteral("insert into DOCUMENTOAUXILIARVENDA (DAV_COD, DAV_MOT, DAV_SEQ, DAV_DTE, "
                                           "DAV_FUN) values (5, 1, 1, '2024-03-03', 1)"));
    FiltroDav f;
    f.situacao = FiltroDav::Situacao(situacao);
    f.tipo = FiltroDav::Tipo(tipo);
    f.emissaoInicial = emissaoDe;
    f.cancelamentoInicial = cancelamentoDe;
    f.finalizacaoFinal = finalizacaoAte;
    auto r = regras();
    QVariantMap params;
    const QString sql = r->SQLPesquisa(f, params);
    // The year appears only in the dates of the filter, so this proves that they travel as
    // parameters and are not written into the SQL text.
    QVERIFY(!sql.contains(QLatin1String("2024")));
    TDataSetProvider provider(*m_banco.db, sql);
    TClientDataSet ds;
    ds.SetProvider(&provider);
    // The parameters are set before Open, because the query runs there.
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        ds.SetParam(it.key(), it.value());
    ds.Open();
    QList<int> obtidos;
    for (ds.First(); !ds.Eof(); ds.Next())
        obtidos << ds.FieldByName(QStringLiteral("DAV_COD"))->AsInteger();
    // The order of the query is not under test, so the codes are sorted to match the ascending
    // expected lists.
    std::sort(obtidos.begin(), obtidos.end());
    QCOMPARE(obtidos, esperados);
}

void TstMovVendaDavRules::marcacao()
{
    davGravado(*m_banco.db, 1, 1, QStringLiteral("A"), QVariant(), QStringLiteral("10.5"));
    davGravado(*m_banco.db, 2, 2, QStringLiteral("A"), QVariant(), QStringLiteral("20"));
    davGravado(*m_banco.db, 3, 3, QStringLiteral("F"), QVariant(), QStringLiteral("30"));
    auto r = regras();
    DavDataSets d(*m_banco.db, *r);
    // MarcaSelecao acts on the current record, hence the Locate before each call. DAV 3 is
    // finished and cannot be marked, so the count stays at 0.
    QVERIFY(d.lista.Locate(QStringLiteral("DAV_COD"), 3));
    MovVendaDavRules::MarcaSelecao(d.lista);
    QCOMPARE(MovVendaDavRules::Marcados(d.lista), 0);
    QVERIFY(d.lista.Locate(QStringLiteral("DAV_COD"), 1));
    MovVendaDavRules::MarcaSelecao(d.lista);
    QCOMPARE(MovVendaDavRules::Marcados(d.lista), 1);
    QCOMPARE(MovVendaDavRules::TotalSelecao(d.lista), TestSupport::money("10.5"));
    // The letter passed in is the current state of the title and the one returned is the next: D
    // marks all and gives S, S unmarks all and gives D. Only the two open DAVs are marked, 10.5 +
    // 20 = 30.5; the finished 30 stays out.
    QCOMPARE(MovVendaDavRules::MarcaTodos(d.lista, QStringLiteral("D")), QStringLiteral("S"));
    QCOMPARE(MovVendaDavRules::Marcados(d.lista), 2);
    QCOMPARE(MovVendaDavRules::TotalSelecao(d.lista), TestSupport::money("30.5"));
    QCOMPARE(MovVendaDavRules::MarcaTodos(d.lista, QStringLiteral("S")), QStringLiteral("D"));
    QCOMPARE(MovVendaDavRules::Marcados(d.lista), 0);
    // The marks are the screen's: nothing waits to be written.
    QCOMPARE(d.lista.ChangeCount(), 0);

    // With one DAV in the list the title toggles it and keeps its letter.
    TestSupport::executaSql(*m_banco.db, QStringLiteral("delete from DOCUMENTOAUXILIARVENDA where DAV_COD <> 1"));
    d.lista.Refresh();
    // In a longer list S would clear the marks. Here the single unmarked DAV becomes marked and
    // the letter comes back unchanged.
    QCOMPARE(MovVendaDavRules::MarcaTodos(d.lista, QStringLiteral("S")), QStringLiteral("S"));
    QCOMPARE(MovVendaDavRules::Marcados(d.lista), 1);
}

// The value of bev chooses the path: S forbids without asking anybody, E and G leave it to the
// gate, and N allows without asking.
void TstMovVendaDavRules::cancelamento_data()
{
    QTest::addColumn<QString>("bev");
    QTest::addColumn<bool>("liberado");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<bool>("perguntaVenda");
    QTest::newRow("proibido") << "S" << true << "Cancelamento de documento auxiliar de venda (DAV) não permitido!"
                              << false;
    // A no from the gate yields a failed result with an empty message, so a caller has to test the
    // result itself and not whether there is a text to show.
    QTest::newRow("pela permissão de venda, negada") << "E" << false << "" << true;
    QTest::newRow("pela permissão de venda, dada") << "G" << true << "" << true;
    QTest::newRow("livre") << "N" << true << "" << false;
}

void TstMovVendaDavRules::cancelamento()
{
    QFETCH(QString, bev);
    QFETCH(bool, liberado);
    QFETCH(QString, mensagem);
    QFETCH(bool, perguntaVenda);
    ConfigDav config;
    config.bev = bev;
    auto r = regras(config);
    FakeAutorizacao &gate = m_gate;
    gate.setDefault(liberado);
    const Result<void> pode = r->PodeCancelar();
    QCOMPARE(pode.ok(), bev != QLatin1String("S") && liberado);
    QCOMPARE(pode.message(), mensagem);
    QCOMPARE(gate.chamadas().size(), perguntaVenda ? 1 : 0);
    if (perguntaVenda) {
        QCOMPARE(gate.chamadas().first().texto, QStringLiteral("Estorno de DAV"));
        QCOMPARE(gate.chamadas().first().propriedade, QStringLiteral("VENDA"));
    }
    if (!pode)
        return;
    // Only the situation and the date change; the lines stay as they were.
    const int cod = davGravado(*m_banco.db, 900, 1, QStringLiteral("A"), QStringLiteral("AA-AA-AA-AA-AA-01"));
    TestSupport::executaSql(*m_banco.db,
                            QStringLiteral("insert into DOCUMENTOAUXILIARVENDAITENS (DAI_COD, DAI_DAV, DAI_PRO, "
                                           "DAI_QTD, DAI_SIT, DAI_MD5) values (1, ?, 10, 1, 'S', 'X')"),
                            {cod});
    m_registros->CancelaDAV(cod, QDate(2024, 3, 9));
    // In SQL, joining a null makes the whole text null, so this one comparison also proves that
    // none of the three columns is empty. DAV_MAC still names the station: cancelling does not
    // release the DAV.
    QCOMPARE(valor(QStringLiteral("select DAV_SIT || '|' || DAV_DTF || '|' || DAV_MAC from DOCUMENTOAUXILIARVENDA "
                                  "where DAV_COD = ?"),
                   {cod})
                 .toString(),
             QStringLiteral("C|2024-03-09|AA-AA-AA-AA-AA-01"));
    // The digest X is not a real one; finding it unchanged shows that cancelling neither
    // recalculates nor touches the lines.
    QCOMPARE(valor(QStringLiteral("select DAI_SIT || DAI_MD5 from DOCUMENTOAUXILIARVENDAITENS where DAI_COD = 1"))
                 .toString(),
             QStringLiteral("SX"));
}

// The release digests the D4 rows still without digest and the count follows them.
void TstMovVendaDavRules::liberaDigereD04()
{
    const int cod = davGravado(*m_banco.db, 900, 1, QStringLiteral("A"), QStringLiteral("AA-AA-AA-AA-AA-01"));
    const auto d04 = [&](int n, const QVariant &md5) {
        TestSupport::executaSql(
            *m_banco.db,
            QStringLiteral("insert into RELATORIOD04 (D04_COD, D04_DAV, D04_DTA, D04_HRA, D04_PRO, D04_QTD, "
                           "D04_PRU, D04_SIT, D04_TIP, D04_MD5) values (?, ?, '2024-03-01', '10:30:00', 10, "
                           "2, 19.90, 'S', 'I', ?)"),
            {n, cod, md5});
    };
    // This row exists before the counter is rebuilt and the other two come after it, so the
    // counter starts at 1 and only LiberaDAV can bring it to 3.
    d04(1, QStringLiteral("JA"));
    {
        FbTransaction t(*m_banco.db);
        QCOMPARE(RestauraControlePAF(t, QStringLiteral("D04"), true), 1);
        t.commit();
    }
    d04(2, QVariant());
    d04(3, QVariant());
    QCOMPARE(m_registros->LiberaDAV(cod), 2);
    // Literal form of the D4 digest: DAV code, date, time, product 10, quantity 2, price 19,9,
    // situation S and type I. D04_COD is not part of it, so rows 2 and 3 share one digest and the
    // count below is 2.
    const QString esperado = CalculaMD5(QString::number(cod) + QStringLiteral("01/03/202410:30:0010219,9SI"), true);
    QCOMPARE(valor(QStringLiteral("select count(*) from RELATORIOD04 where D04_MD5 = ?"), {esperado}).toInt(), 2);
    // A digest already present is left alone even though it does not fit the row; replacing it
    // would hide a change made to that row.
    QCOMPARE(valor(QStringLiteral("select D04_MD5 from RELATORIOD04 where D04_COD = 1")).toString(),
             QStringLiteral("JA"));
    QCOMPARE(contador(QStringLiteral("D04")), 3);
    // The coalesce is needed because a released DAV has a null DAV_MAC, which would otherwise turn
    // the whole joined text null.
    QCOMPARE(valor(QStringLiteral(
                       "select coalesce(DAV_MAC, 'livre') || DAV_LOG from DOCUMENTOAUXILIARVENDA where DAV_COD = ?"),
                   {cod})
                 .toString(),
             QStringLiteral("livreS"));
    // Nothing new: nothing digested, the count stays.
    QCOMPARE(m_registros->LiberaDAV(cod), 0);
    QCOMPARE(contador(QStringLiteral("D04")), 3);
}

// The Q_OBJECT class is declared in this .cpp and not in a header, so the .moc include that
// follows is required to bring in its meta-object code.
PDV_TEST_GUILESS_MAIN(TstMovVendaDavRules)
#include "tst_movvendadav_rules.moc"
