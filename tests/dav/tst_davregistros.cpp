// The DAV records between two stations on one Firebird server: the number given at the save
// while another station saves the same motive, the reservation that one station holds, and the
// actions both stations take on one DAV at the same moment (print once, merge, sale), each
// happening once; the merge and the sale also raced by two till processes.
#include <tests/support/testmain.h>

#include "davfixture.h"

#include <dav/davimpressao_rules.h>
#include <dav/movvendadavitens_rules.h>
#include <platform/ecf/ecfemulator.h>

#include <latch>

#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>

#include <thread>

namespace {
const QString kMacA = QStringLiteral("AA-AA-AA-AA-AA-01");
const QString kMacB = QStringLiteral("BB-BB-BB-BB-BB-02");
const QString kOutro = QStringLiteral("Este DAV está sendo alterado em outro computador, favor verificar!");
} // namespace

class TstDavRegistros : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void numeroNaGravacaoAoMesmoTempo();
    void duasEstacoesGravamPeloEditor();
    void reserva_data();
    void reserva();
    void reservaDisputada();
    void reservaTomadaDepoisDaLeitura();
    void impressaoUnicaNasDuasEstacoes();
    void mesclaDeUmDavQueOutraEstacaoTomou_data();
    void mesclaDeUmDavQueOutraEstacaoTomou();
    void vendaDeUmDavQueOutraEstacaoTomou_data();
    void vendaDeUmDavQueOutraEstacaoTomou();
    void vendaDeUmDavQueOutraEstacaoSegura_data();
    void vendaDeUmDavQueOutraEstacaoSegura();
    void doisCaixasAoMesmoTempo_data();
    void doisCaixasAoMesmoTempo();

private:
    QVariant valor(const QString &sql, const QVariantList &params = {})
    {
        return TestSupport::valorSql(*m_a, sql, params);
    }
    std::unique_ptr<FbDatabase> anexa()
    {
        auto db = std::make_unique<FbDatabase>();
        db->attach(m_servidor->params(m_caminho));
        return db;
    }

    TestSupport::PrivateFbServer *m_servidor = nullptr;
    QString m_caminho;
    std::unique_ptr<FbDatabase> m_a, m_b;
};

void TstDavRegistros::init()
{
    m_servidor = TestSupport::PrivateFbServer::shared();
    if (!m_servidor)
        QFAIL(qPrintable(TestSupport::PrivateFbServer::sharedError()));
    m_caminho = m_servidor->dataFolder() + QStringLiteral("/dav-duas-estacoes.fdb");
    QFile::remove(m_caminho);
    QString erro;
    QVERIFY2(TestSupport::TemplateDatabase::copyTo(m_caminho, &erro), qPrintable(erro));
    QFile(m_caminho).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup
                                    | QFile::ReadOther | QFile::WriteOther);
    m_a = anexa();
    m_b = anexa();
    davCadastros(*m_a);
}

void TstDavRegistros::cleanup()
{
    m_a.reset();
    m_b.reset();
    QFile::remove(m_caminho);
}

// Station A claims its number and is still saving; B's save of the same motive waits for A and
// takes the next number.
void TstDavRegistros::numeroNaGravacaoAoMesmoTempo()
{
    davGravado(*m_a, 900, 7);
    DavRegistros a(*m_a, kMacA);
    FbTransaction ta(*m_a);
    QCOMPARE(a.ReservaSequencial(ta, 2), 8);
    QString erroB;
    qint64 numeroB = 0;
    std::thread estacaoB([&] {
        try {
            FbDatabase b;
            b.attach(m_servidor->params(m_caminho));
            DavRegistros rb(b, kMacB);
            FbTransaction tb(b);
            numeroB = rb.ReservaSequencial(tb, 2);
            tb.commit();
            b.detach();
        } catch (const std::exception &e) {
            erroB = QString::fromUtf8(e.what());
        }
    });
    QTest::qWait(400);
    QCOMPARE(numeroB, 0); // still waiting on A's claim
    ta.commit();
    estacaoB.join();
    QVERIFY2(erroB.isEmpty(), qPrintable(erroB));
    QCOMPARE(numeroB, 9);
}

// Both stations start a DAV of motive 2 (both show the same next number); each saves it, and
// the stored numbers are the highest plus 1 and plus 2, released and digested after their number.
void TstDavRegistros::duasEstacoesGravamPeloEditor()
{
    davGravado(*m_a, 900, 7);
    DavRegistros ra(*m_a, kMacA), rb(*m_b, kMacB);
    DavDialogosTeste dialogos;
    MovVendaDavRules a(*m_a, ra, ConfigDav(), QStringLiteral("2"), QString(), dialogos, nullptr);
    MovVendaDavRules b(*m_b, rb, ConfigDav(), QStringLiteral("2"), QString(), dialogos, nullptr);
    DavDataSets da(*m_a, a), db(*m_b, b);
    for (DavDataSets *d : {&da, &db}) {
        d->lista.Append();
        QCOMPARE(d->lista.FieldByName(QStringLiteral("DAV_SEQ"))->AsInteger(), 8);
        d->lista.FieldByName(QStringLiteral("DAV_FUN"))->SetAsInteger(1);
        d->linha(d->linhas, 10, "1", "10", "S");
    }
    const int codA = da.lista.FieldByName(QStringLiteral("DAV_COD"))->AsInteger();
    const int codB = db.lista.FieldByName(QStringLiteral("DAV_COD"))->AsInteger();
    QVERIFY(a.Grava(da.lista, da.linhas, &da.devolucao, true).ok());
    QVERIFY(b.Grava(db.lista, db.linhas, &db.devolucao, true).ok());
    FbTransaction t(*m_a);
    FbStatement st(
        t, QStringLiteral("select DAV_COD, DAV_SEQ, DAV_MD5, DAV_DTE, DAV_FRM, DAV_TOT, DAV_INC, DAV_MAC, DAV_LOG "
                          "from DOCUMENTOAUXILIARVENDA where DAV_COD in (?, ?) order by DAV_SEQ"));
    st.setParam(0, codA);
    st.setParam(1, codB);
    st.execute();
    QList<int> ordem;
    QList<qint64> numeros;
    while (st.next()) {
        ordem << st.value(0).toInt();
        numeros << st.value(1).toLongLong();
        QCOMPARE(st.value(2).toString(),
                 DavDigest::Cabecalho(st.value(1), st.value(3), st.value(4), st.value(5), st.value(6)));
        QCOMPARE(st.value(7), QVariant());
        QCOMPARE(st.value(8).toString(), QStringLiteral("S"));
    }
    st.close();
    t.commit();
    QCOMPARE(ordem, (QList<int>{codA, codB}));
    QCOMPARE(numeros, (QList<qint64>{8, 9}));
}

void TstDavRegistros::reserva_data()
{
    QTest::addColumn<QString>("situacao");
    QTest::addColumn<QString>("macGuardado"); // empty: free
    QTest::addColumn<QString>("total"); // the total the station's list shows
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("macDepois");
    QTest::addColumn<bool>("releLista");
    const QString aberto = QStringLiteral("A"), nada, dez = QStringLiteral("10");
    QTest::newRow("livre") << aberto << nada << dez << nada << kMacA << false;
    QTest::newRow("livre em branco") << aberto << QStringLiteral(" ") << dez << nada << kMacA << false;
    QTest::newRow("da mesma estação depois de uma queda") << aberto << kMacA << dez << nada << kMacA << false;
    QTest::newRow("com a outra estação") << aberto << kMacB << dez << kOutro << kMacB << false;
    QTest::newRow("cancelado na outra estação")
        << QStringLiteral("C") << nada << dez << QStringLiteral("DAV já foi cancelado, favor verificar!") << nada
        << false;
    QTest::newRow("finalizado na outra estação")
        << QStringLiteral("F") << nada << dez << QStringLiteral("DAV já foi finalizado, favor verificar!") << nada
        << false;
    QTest::newRow("total mudado na outra estação") << aberto << nada << QStringLiteral("12") << nada << kMacA << true;
}

void TstDavRegistros::reserva()
{
    QFETCH(QString, situacao);
    QFETCH(QString, macGuardado);
    QFETCH(QString, total);
    QFETCH(QString, mensagem);
    QFETCH(QString, macDepois);
    QFETCH(bool, releLista);
    const int cod = davGravado(*m_b, 900, 1, situacao, macGuardado.isEmpty() ? QVariant() : QVariant(macGuardado),
                               QStringLiteral("10"));
    DavRegistros a(*m_a, kMacA);
    const Result<bool> r = a.ReservaDAV(cod, TestSupport::money(total));
    QCOMPARE(r.message(), mensagem);
    QCOMPARE(r.ok(), mensagem.isEmpty());
    if (r)
        QCOMPARE(r.value(), releLista);
    QCOMPARE(
        valor(QStringLiteral("select trim(coalesce(DAV_MAC, '')) from DOCUMENTOAUXILIARVENDA where DAV_COD = ?"), {cod})
            .toString(),
        macDepois.trimmed());
    // What one station holds the other never takes.
    if (r) {
        const Result<bool> outra = DavRegistros(*m_b, kMacB).ReservaDAV(cod, TestSupport::money("10"));
        QCOMPARE(outra.message(), kOutro);
        QCOMPARE(
            valor(QStringLiteral("select DAV_MAC from DOCUMENTOAUXILIARVENDA where DAV_COD = ?"), {cod}).toString(),
            kMacA);
    }
    // A DAV that is gone passes.
    QVERIFY(a.ReservaDAV(99999, Currency()).ok());
}

// B is in the middle of reserving (its update written, not committed) when A reads the DAV
// as free: A's update meets B's and A is refused; only B holds it.
void TstDavRegistros::reservaDisputada()
{
    const int cod = davGravado(*m_a, 900, 1);
    FbTransaction tb(*m_b);
    {
        FbStatement st(tb, QStringLiteral("update DOCUMENTOAUXILIARVENDA set DAV_MAC = ? where DAV_COD = ?"));
        st.setParam(0, kMacB);
        st.setParam(1, cod);
        st.execute();
    }
    Result<bool> r(false);
    QString erroA;
    std::thread estacaoA([&] {
        try {
            FbDatabase a;
            a.attach(m_servidor->params(m_caminho));
            r = DavRegistros(a, kMacA).ReservaDAV(cod, Currency());
            a.detach();
        } catch (const std::exception &e) {
            erroA = QString::fromUtf8(e.what());
        }
    });
    QTest::qWait(400);
    tb.commit();
    estacaoA.join();
    QVERIFY2(erroA.isEmpty(), qPrintable(erroA));
    QCOMPARE(r.message(), kOutro);
    QCOMPARE(valor(QStringLiteral("select DAV_MAC from DOCUMENTOAUXILIARVENDA where DAV_COD = ?"), {cod}).toString(),
             kMacB);
}

// B reserved and committed after A read the DAV as free: A's reserving update takes nothing.
void TstDavRegistros::reservaTomadaDepoisDaLeitura()
{
    const int cod = davGravado(*m_a, 900, 1);
    QVERIFY(DavRegistros(*m_b, kMacB).ReservaDAV(cod, Currency()).ok());
    DavRegistros a(*m_a, kMacA);
    FbTransaction t(*m_a);
    QVERIFY(!a.TomaReserva(t, cod));
    t.commit();
    QCOMPARE(valor(QStringLiteral("select DAV_MAC from DOCUMENTOAUXILIARVENDA where DAV_COD = ?"), {cod}).toString(),
             kMacB);
}

// Print-once: both stations print the DAV on their own fiscal printer at the same moment. One
// prints it and stores its COO; the other is refused and its printer prints nothing.
void TstDavRegistros::impressaoUnicaNasDuasEstacoes()
{
    const int cod = davGravado(*m_a, 900, 1);
    QTemporaryDir pasta(TestSupport::tempRoot() + QStringLiteral("/dav-impressao-XXXXXX"));
    QStringList respostas(2);
    QList<int> coo{0, 0}, impressos{0, 0};
    std::latch largada(2);
    const auto estacao = [&](int n) {
        try {
            FbDatabase db;
            db.attach(m_servidor->params(m_caminho));
            EcfEmulator ecf(TPdvECFModelo::ecfBematech, pasta.filePath(QStringLiteral("ecf%1").arg(n)));
            ecf.Ativar();
            const int antes = ecf.NumCupom().toInt();
            largada.arrive_and_wait();
            const Result<> r =
                DavImpressaoRules::ImprimeGerencial(db, ecf, 0, cod, {QStringLiteral("DAV 1")}, 1, {}, true);
            respostas[n] = r ? QString() : r.message();
            coo[n] = ecf.NumCupom().toInt();
            impressos[n] = coo[n] - antes;
            db.detach();
        } catch (const std::exception &e) {
            respostas[n] = QStringLiteral("falha: ") + QString::fromUtf8(e.what());
        }
    };
    std::thread a(estacao, 0), b(estacao, 1);
    a.join();
    b.join();
    const int vencedora = respostas[0].isEmpty() ? 0 : 1;
    QStringList ordenadas = respostas;
    ordenadas.sort();
    QCOMPARE(ordenadas,
             (QStringList{QString(), QStringLiteral("Dav já impresso, não é permitido reimprimir o dav, favor verificar!")}));
    QCOMPARE(impressos[vencedora], 1);
    QCOMPARE(impressos[1 - vencedora], 0);
    QCOMPARE(valor(QStringLiteral("select DAV_COV from DOCUMENTOAUXILIARVENDA where DAV_COD = ?"), {cod}).toInt(),
             coo[vencedora]);
}

void TstDavRegistros::mesclaDeUmDavQueOutraEstacaoTomou_data()
{
    QTest::addColumn<QString>("outra");
    QTest::newRow("cancelado na outra estação") << "C";
    QTest::newRow("finalizado na outra estação") << "F";
}

// Station A lists two open DAVs and marks both for a merge; meanwhile station B cancels or
// finishes the second. A's merge is refused, naming it, and nothing of the merge stays: the
// first DAV still open with its line, no new DAV.
void TstDavRegistros::mesclaDeUmDavQueOutraEstacaoTomou()
{
    QFETCH(QString, outra);
    for (int cod : {900, 901}) {
        davGravado(*m_a, cod, cod - 899);
        TestSupport::executaSql(*m_a,
                                QStringLiteral("insert into DOCUMENTOAUXILIARVENDAITENS (DAI_COD, DAI_DAV, DAI_PRO, "
                                               "DAI_SIT, DAI_QTD, DAI_PRU) values (?, ?, 10, 'S', 1, 10)"),
                                {cod + 100, cod});
    }
    DavRegistros ra(*m_a, kMacA);
    DavDialogosTeste dialogos;
    MovVendaDavRules a(*m_a, ra, ConfigDav(), QStringLiteral("2"), QString(), dialogos, nullptr);
    DavDataSets d(*m_a, a);
    for (int cod : {900, 901}) {
        QVERIFY(d.lista.Locate(QStringLiteral("DAV_COD"), cod));
        MovVendaDavRules::MarcaSelecao(d.lista);
    }
    TestSupport::executaSql(*m_b, QStringLiteral("update DOCUMENTOAUXILIARVENDA set DAV_SIT = ? where DAV_COD = 901"),
                            {outra});
    const int davs = valor(QStringLiteral("select count(*) from DOCUMENTOAUXILIARVENDA")).toInt();
    const Result<int> r = a.Mescla(d.lista, d.linhas, d.devolucao, 0);
    QCOMPARE(r.message(),
             QStringLiteral("DAV 2 não está mais em aberto (finalizado, cancelado ou vendido em outro caixa), favor "
                            "verificar!"));
    QCOMPARE(valor(QStringLiteral("select count(*) from DOCUMENTOAUXILIARVENDA")).toInt(), davs);
    QCOMPARE(valor(QStringLiteral("select DAV_SIT from DOCUMENTOAUXILIARVENDA where DAV_COD = 900"))
                 .toString(),
             QStringLiteral("A"));
    QCOMPARE(valor(QStringLiteral("select DAV_SIT from DOCUMENTOAUXILIARVENDA where DAV_COD = 901")).toString(), outra);
    QCOMPARE(valor(QStringLiteral("select count(*) from DOCUMENTOAUXILIARVENDAITENS")).toInt(), 2);
}

void TstDavRegistros::vendaDeUmDavQueOutraEstacaoTomou_data()
{
    QTest::addColumn<QString>("outra");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("vendido na outra estação") << "venda" << "DAV já utilizada em uma venda!";
    QTest::newRow("cancelado na outra estação") << "C" << "DAV já foi cancelado, favor verificar!";
    QTest::newRow("finalizado na outra estação") << "F" << "DAV já foi finalizado, favor verificar!";
}

// The sale road reads the DAV from the database before its lines go on the coupon: a DAV the
// other station took since this station's list was read is refused there.
void TstDavRegistros::vendaDeUmDavQueOutraEstacaoTomou()
{
    QFETCH(QString, outra);
    QFETCH(QString, mensagem);
    const int cod = davGravado(*m_a, 900, 1);
    const ConfigDav config;
    MovVendaDavItensRules regras(*m_a, config, cod, 1, QStringLiteral("V"), Currency(), Currency(), kMacA);
    QVERIFY(regras.VerificaVendaDav().ok());
    if (outra == QLatin1String("venda")) {
        TestSupport::executaSql(*m_b, QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT) values (77, 1, 'S')"));
        TestSupport::executaSql(*m_b, QStringLiteral("update DOCUMENTOAUXILIARVENDA set DAV_SIT = 'F', DAV_MOV = 77 "
                                                     "where DAV_COD = ?"),
                                {cod});
    } else {
        TestSupport::executaSql(*m_b, QStringLiteral("update DOCUMENTOAUXILIARVENDA set DAV_SIT = ? where DAV_COD = ?"),
                                {outra, cod});
    }
    QCOMPARE(regras.VerificaVendaDav().message(), mensagem);
}

void TstDavRegistros::vendaDeUmDavQueOutraEstacaoSegura_data()
{
    QTest::addColumn<QString>("outra"); // what station B does first
    QTest::addColumn<QString>("mensagem"); // station A's sale taking the DAV; empty: taken
    QTest::newRow("alterado no editor da outra estação") << "editor" << kOutro;
    QTest::newRow("em venda na outra estação") << "venda" << kOutro;
    QTest::newRow("venda da outra estação desistida") << "desistiu" << QString();
    QTest::newRow("da mesma estação depois de uma queda") << "queda" << QString();
}

// The sale takes the DAV before its first line: held by another station, it is refused with
// nothing rung; given back, or held by this station's own earlier run, it is taken.
void TstDavRegistros::vendaDeUmDavQueOutraEstacaoSegura()
{
    QFETCH(QString, outra);
    QFETCH(QString, mensagem);
    const int cod = davGravado(*m_a, 900, 1);
    const ConfigDav config;
    MovVendaDavItensRules a(*m_a, config, cod, 1, QStringLiteral("V"), Currency(), Currency(), kMacA);
    MovVendaDavItensRules b(*m_b, config, cod, 1, QStringLiteral("V"), Currency(), Currency(), kMacB);
    DavRegistros editorB(*m_b, kMacB);
    if (outra == QLatin1String("editor")) {
        QVERIFY(editorB.ReservaDAV(cod, Currency::fromDouble(10)).ok());
    } else if (outra == QLatin1String("queda")) {
        TestSupport::executaSql(*m_b, QStringLiteral("update DOCUMENTOAUXILIARVENDA set DAV_MAC = ? where DAV_COD = ?"),
                                {kMacA, cod});
    } else {
        QVERIFY(b.TomaDav().ok());
        if (outra == QLatin1String("desistiu"))
            b.LiberaDav();
    }
    const Result<void> r = a.TomaDav();
    QCOMPARE(r ? QString() : r.message(), mensagem);
    QCOMPARE(
        valor(QStringLiteral("select DAV_SIT || '/' || DAV_MAC from DOCUMENTOAUXILIARVENDA where DAV_COD = ?"), {cod})
            .toString(),
        QStringLiteral("A/") + (mensagem.isEmpty() ? kMacA : kMacB));
    if (mensagem.isEmpty()) {
        // The station's own release leaves it free for the other.
        a.LiberaDav();
        QVERIFY(b.TomaDav().ok());
    }
}

void TstDavRegistros::doisCaixasAoMesmoTempo_data()
{
    QTest::addColumn<QStringList>("caixaA"); // the till's action and DAVs
    QTest::addColumn<QStringList>("caixaB");
    // What the other till reads when a sale, or a merge, got there first.
    QTest::addColumn<QString>("seVendeu");
    QTest::addColumn<QString>("seMesclou");
    // The loser meets the DAV finished, or still held by the winner's sale.
    const QString vendida = QStringLiteral("^(DAV já utilizada em uma venda|Este DAV está sendo alterado em outro "
                                           "computador, favor verificar)!$");
    const QString fechado = QStringLiteral("^DAV [12] não está mais em aberto \\(finalizado, cancelado ou vendido em "
                                           "outro caixa\\), favor verificar!$");
    QTest::newRow("duas vendas do mesmo DAV")
        << QStringList{"venda", "900"} << QStringList{"venda", "900"} << vendida << QString();
    QTest::newRow("duas vendas que já passaram da conferência")
        << QStringList{"vendaconferida", "900"} << QStringList{"vendaconferida", "900"} << vendida << QString();
    QTest::newRow("duas mesclas dos mesmos DAVs")
        << QStringList{"mescla", "900", "901"} << QStringList{"mescla", "900", "901"} << QString() << fechado;
    QTest::newRow("mescla de um DAV que o outro caixa vende")
        << QStringList{"mescla", "900", "901"} << QStringList{"vendaconferida", "901"} << fechado
        << QStringLiteral("^(DAV já (utilizada em uma venda|foi cancelado, favor verificar)|Este DAV está sendo "
                          "alterado em outro computador, favor verificar)!$");
    QTest::newRow("venda de um DAV que o outro caixa mescla")
        << QStringList{"vendaconferida", "901"} << QStringList{"mescla", "900", "901"} << fechado
        << QStringLiteral("^(DAV já (utilizada em uma venda|foi cancelado, favor verificar)|Este DAV está sendo "
                          "alterado em outro computador, favor verificar)!$");
}

// Two till processes act on the same DAVs at the same moment, as rows: one action lands, the
// other till is told what happened, and the DAVs, their links and the sales are as that one
// action left them.
void TstDavRegistros::doisCaixasAoMesmoTempo()
{
    QFETCH(QStringList, caixaA);
    QFETCH(QStringList, caixaB);
    QFETCH(QString, seVendeu);
    QFETCH(QString, seMesclou);
    using TestSupport::executaSql;
    for (int cod : {900, 901}) {
        davGravado(*m_a, cod, cod - 899);
        executaSql(*m_a,
                   QStringLiteral("insert into DOCUMENTOAUXILIARVENDAITENS (DAI_COD, DAI_DAV, DAI_PRO, DAI_SIT, "
                                  "DAI_QTD, DAI_PRU) values (?, ?, ?, 'S', 1, 10)"),
                   {cod + 100, cod, cod == 900 ? 10 : 11});
    }
    executaSql(*m_a, QStringLiteral("update PRODUTO set PRO_TRI = 'S', PRO_VLR = 10, PRO_QTD = 100, PRO_UND = 'UN'"));
    executaSql(*m_a, QStringLiteral("insert into CAIXA (CXA_DTA, CXA_PER, CXA_FUN, CXA_DHA) values (?, 1, 1, ?)"),
               {QDate::currentDate(), QDateTime(QDate::currentDate(), QTime(0, 0, 1))});

    QTemporaryDir pasta(TestSupport::tempRoot() + QStringLiteral("/dav-corrida-XXXXXX"));
    std::vector<std::unique_ptr<QProcess>> caixas;
    for (const QStringList &acao : {caixaA, caixaB}) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PDV_SYSDBA_PASSWORD"), m_servidor->password());
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const int n = int(caixas.size()) + 1;
        const QString dir = pasta.filePath(QStringLiteral("caixa%1").arg(n));
        QDir().mkpath(dir);
        p->start(TestSupport::buildPath("DAV_CONCORRENTE"),
                 QStringList{m_servidor->databaseUrl(m_caminho), dir, QStringLiteral("EM01000000000000000%1").arg(n)}
                     + acao);
        caixas.push_back(std::move(p));
    }
    const auto mata = qScopeGuard([&] {
        for (auto &p : caixas)
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
    });
    // Both ready before either acts.
    for (auto &p : caixas) {
        while (!p->canReadLine() && p->waitForReadyRead(60 * 1000)) {}
        QCOMPARE(p->readLine().trimmed(), QByteArray("PRONTO"));
    }
    for (auto &p : caixas)
        p->write("VAI\n");
    QStringList saidas;
    for (auto &p : caixas) {
        QVERIFY(p->waitForFinished(2 * 60 * 1000));
        saidas << QString::fromUtf8(p->readAllStandardOutput()).trimmed();
        QVERIFY2(p->exitCode() == 0, qPrintable(saidas.last()));
    }
    const auto resposta = [](const QString &saida) { return saida.section(QLatin1Char('\n'), 0, 0); };
    const bool ganhouA = resposta(saidas[0]).startsWith(QLatin1String("OK "));
    const bool ganhouB = resposta(saidas[1]).startsWith(QLatin1String("OK "));
    QVERIFY2(ganhouA != ganhouB, qPrintable(saidas.join(QLatin1String(" | "))));
    const QStringList &vencedora = ganhouA ? caixaA : caixaB;
    const int codigo = resposta(saidas[ganhouA ? 0 : 1]).mid(3).toInt();
    const bool vendeu = vencedora.first() != QLatin1String("mescla");
    const QString perdedora = resposta(saidas[ganhouA ? 1 : 0]);
    QVERIFY2(perdedora.startsWith(QLatin1String("MSG ")), qPrintable(perdedora));
    QVERIFY2(QRegularExpression(vendeu ? seVendeu : seMesclou).match(perdedora.mid(4)).hasMatch(),
             qPrintable(perdedora));
    // A refused sale rang nothing: its printer is free, no coupon of the DAV's goods left open.
    const QString &saidaPerdedora = saidas[ganhouA ? 1 : 0];
    if ((ganhouA ? caixaB : caixaA).first() != QLatin1String("mescla"))
        QVERIFY2(saidaPerdedora.contains(QLatin1String("\nECF LIVRE")), qPrintable(saidaPerdedora));
    QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTOITENS")).toInt(), vendeu ? 1 : 0);

    const auto situacao = [this](int dav) {
        return valor(QStringLiteral("select DAV_SIT || '/' || coalesce(DAV_MOV, 0) from DOCUMENTOAUXILIARVENDA "
                                    "where DAV_COD = ?"),
                     {dav})
            .toString();
    };
    // The sales stored whole: only the winner's, with its DAV's line.
    const int fechadas = valor(QStringLiteral("select count(*) from MOVIMENTO where MOV_DTF is not null")).toInt();
    if (vendeu) {
        const int dav = vencedora.at(1).toInt();
        QCOMPARE(situacao(dav), QStringLiteral("F/%1").arg(codigo));
        QCOMPARE(fechadas, 1);
        QCOMPARE(
            valor(QStringLiteral("select count(*) from MOVIMENTOITENS where MOI_MOV = ? and MOI_SIT = 'S'"), {codigo})
                .toInt(),
            1);
        QCOMPARE(valor(QStringLiteral("select count(*) from DOCUMENTOAUXILIARVENDA")).toInt(), 2);
        if (dav == 901)
            QCOMPARE(situacao(900), QStringLiteral("A/0"));
    } else {
        QCOMPARE(situacao(900), QStringLiteral("C/0"));
        QCOMPARE(situacao(901), QStringLiteral("C/0"));
        QCOMPARE(situacao(codigo), QStringLiteral("A/0"));
        QCOMPARE(fechadas, 0);
        QCOMPARE(valor(QStringLiteral("select count(*) from DOCUMENTOAUXILIARVENDA")).toInt(), 3);
        QCOMPARE(valor(QStringLiteral("select count(*) from DOCUMENTOAUXILIARVENDAITENS where DAI_DAV = ?"), {codigo})
                     .toInt(),
                 2);
    }
}

PDV_TEST_GUILESS_MAIN(TstDavRegistros)
#include "tst_davregistros.moc"
