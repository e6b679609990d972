// Two tills on one private server, each a process of its own with its own printer and folder,
// ringing up and closing sales at the same time (caixa_concorrente); then the checks, as SQL, that
// nothing was lost, cancelled or doubled. Shared by the server test and the benchmark.
#pragma once

#include <core/currency.h>
#include <core/fbdatabase.h>
#include <core/pafcontrol.h>
#include <tests/sale/caixateste.h>
#include <tests/support/privatefbserver.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <memory>

// Runs two till processes against one database on the shared private server and gathers what went
// wrong in a result that is clean when falhas is empty. The function copies and seeds a database,
// starts both processes before waiting for either, and then parses the lines they print into
// coupons. The coupons give the expected item totals, and the SQL checks compare the tables with
// them. Checks add to the list instead of stopping, so one run reports every mismatch; conflicts
// and boxes are reported without counting as failures.
struct ResultadoDoisCaixas {
    QStringList falhas;       // every check that did not hold, in words
    QStringList mensagens;    // boxes the tills showed
    qint64 ms = 0;            // wall time of the run
    int conflitos = 0;        // writes tried again after meeting the other till
    int vendas = 0;           // sales written
};

inline ResultadoDoisCaixas rodaDoisCaixas(const QString &caixaConcorrente, int vendas, int porVenda = 3,
                                          int produtos = 20)
{
    ResultadoDoisCaixas r;
    TestSupport::PrivateFbServer *server = TestSupport::PrivateFbServer::shared();
    if (!server) {
        r.falhas << QStringLiteral("servidor: ") + TestSupport::PrivateFbServer::sharedError();
        return r;
    }
    // Declared before the processes, so it is destroyed after them and the tills' folders outlive
    // their users.
    QTemporaryDir pasta(TestSupport::tempRoot() + QStringLiteral("/doiscaixas-XXXXXX"));
    // The process id in the name keeps test programs running at once on different files; a
    // leftover under a reused id is removed before the copy.
    const QString path = server->dataFolder() + QStringLiteral("/doiscaixas-%1.fdb").arg(QCoreApplication::applicationPid());
    QFile::remove(path);
    QString erro;
    if (!TestSupport::TemplateDatabase::copyTo(path, &erro)) {
        r.falhas << erro;
        return r;
    }
    const int estoque = 100000;
    FbDatabase db;
    db.attach(server->params(path));
    CaixaTeste::preparaBanco(db, produtos, estoque);

    // Each till's printer serial. Both printers may reach the same coupon number, so a coupon is
    // identified below by serial and number together.
    const QStringList series{QStringLiteral("EM010000000000000001"), QStringLiteral("EM010000000000000002")};
    std::vector<std::unique_ptr<QProcess>> caixas;
    QElapsedTimer relogio;
    // Started before the launches, so the measured time includes the processes' start-up as well
    // as their sales.
    relogio.start();
    // Both tills are started here and awaited in a later loop; waiting inside this one would run
    // them one after the other and they would never compete.
    for (int n = 0; n < 2; ++n) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PDV_SYSDBA_PASSWORD"), server->password());
        p->setProcessEnvironment(env);
        const QString dir = pasta.filePath(QStringLiteral("caixa%1").arg(n + 1));
        QDir().mkpath(dir);
        p->start(caixaConcorrente, {dir, server->databaseUrl(path), series.at(n), QString::number(vendas),
                                    QString::number(porVenda), QString::number(produtos)});
        caixas.push_back(std::move(p));
    }
    struct Cupom { int coo, itens, cancelados, fim; };
    QList<QList<Cupom>> cupons;
    for (int n = 0; n < 2; ++n) {
        QProcess &p = *caixas[size_t(n)];
        // A timeout of 30 minutes, a crash and a non-zero exit code are all reported the same way,
        // with the last 400 bytes of the till's output.
        if (!p.waitForFinished(30 * 60 * 1000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            r.falhas << QStringLiteral("caixa %1 terminou com %2: %3")
                            .arg(n + 1)
                            .arg(p.exitCode())
                            .arg(QString::fromUtf8(p.readAllStandardOutput().right(400)));
        r.conflitos += int(p.readAllStandardError().count("Conflito com outra conex"));
        QList<Cupom> lista;
        // A coupon line is "CUPOM coo items cancelled end": "CUPOM 12 3 1 0" is coupon 12 with
        // three items, one of them cancelled, so two must be stored. Lines of other kinds are
        // ignored.
        for (const QByteArray &linha : p.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> c = linha.split(' ');
            if (c.value(0) == "CUPOM" && c.size() >= 5)
                lista << Cupom{c[1].toInt(), c[2].toInt(), c[3].toInt(), c[4].toInt()};
            else if (c.value(0) == "MSG")
                r.mensagens << QStringLiteral("caixa %1: ").arg(n + 1) + QString::fromUtf8(linha.mid(4));
        }
        cupons << lista;
    }
    r.ms = relogio.elapsed();

    // Gives the first column of the first row, or a null value when there is no row. Each call
    // opens its own transaction, after both tills have been waited for.
    const auto valor = [&db](const QString &sql) {
        FbTransaction tr(db, true, true);
        FbStatement st(tr, sql);
        st.execute();
        return st.next() ? st.value(0) : QVariant();
    };
    const auto confere = [&r](const QString &o_que, const QVariant &tem, const QVariant &esperado) {
        if (tem != esperado)
            r.falhas << QStringLiteral("%1: %2, esperado %3").arg(o_que, tem.toString(), esperado.toString());
    };
    const int total = 2 * vendas;
    int vendidos = 0;
    for (int n = 0; n < 2; ++n) {
        if (cupons[n].size() != vendas)
            r.falhas << QStringLiteral("caixa %1 fez %2 vendas de %3").arg(n + 1).arg(cupons[n].size()).arg(vendas);
        for (const Cupom &c : std::as_const(cupons[n])) {
            if (c.fim != int(TFimPagamento::Gravada))
                r.falhas << QStringLiteral("caixa %1, cupom %2: fim %3").arg(n + 1).arg(c.coo).arg(c.fim);
            // The expected number of items comes from what the tills reported, not from the
            // tables, so a lost row cannot lower both sides of the later checks.
            vendidos += c.itens - c.cancelados;
            // Every item the printer kept on the coupon is in the database, once.
            confere(QStringLiteral("caixa %1, itens do cupom %2").arg(n + 1).arg(c.coo),
                    valor(QStringLiteral("select count(*) from MOVIMENTOITENS join MOVIMENTO on MOV_COD = MOI_MOV "
                                         "where MOV_NFE = '%1' and MOV_ECF = %2 and MOI_SIT = 'S'")
                              .arg(series.at(n))
                              .arg(c.coo)),
                    c.itens - c.cancelados);
        }
    }
    r.vendas = valor(QStringLiteral("select count(*) from MOVIMENTO where MOV_MOT = 1 and MOV_DTF is not null "
                                    "and MOV_SIT <> 'C'"))
                   .toInt();
    confere(QStringLiteral("vendas gravadas"), r.vendas, total);
    confere(QStringLiteral("vendas canceladas"), valor(QStringLiteral("select count(*) from MOVIMENTO where MOV_MOT = 7")), 0);
    confere(QStringLiteral("vendas sem fechar"),
            valor(QStringLiteral("select count(*) from MOVIMENTO where MOV_MOT = 1 and MOV_DTF is null")), 0);
    // Together with the next check, this means an item cancelled on a coupon may leave no row at
    // all, since that count has no filter on the item's state.
    confere(QStringLiteral("itens cancelados"),
            valor(QStringLiteral("select count(*) from MOVIMENTOITENS where MOI_SIT <> 'S'")), 0);
    confere(QStringLiteral("itens vendidos"), valor(QStringLiteral("select count(*) from MOVIMENTOITENS")), vendidos);
    // A lost stock update would leave the sum too high. With 20 products of 100000 and 300 items
    // sold, it must be 1999700.
    confere(QStringLiteral("estoque"), valor(QStringLiteral("select cast(sum(PRO_QTD) as integer) from PRODUTO")),
            produtos * estoque - vendidos);
    confere(QStringLiteral("R04"), valor(QStringLiteral("select count(*) from RELATORIOR04")), total);
    // The plain count above would miss one lost row offset by one doubled row; the distinct count
    // shows it. The slash keeps serial and number from running together into the same text.
    confere(QStringLiteral("R04 distintos"),
            valor(QStringLiteral("select count(distinct R04_NFE || '/' || R04_COO) from RELATORIOR04")), total);
    confere(QStringLiteral("R05"), valor(QStringLiteral("select count(*) from RELATORIOR05 where R05_IDC = 'N'")), vendidos);
    confere(QStringLiteral("R07"), valor(QStringLiteral("select count(*) from RELATORIOR07")), total);
    confere(QStringLiteral("A02"), valor(QStringLiteral("select count(*) from RELATORIOA02")), total);
    // Counted over both tills at once, so a sequence number taken by both makes the count fall
    // short of the total.
    confere(QStringLiteral("MOV_SEQ distintos"),
            valor(QStringLiteral("select count(distinct MOV_SEQ) from MOVIMENTO where MOV_MOT = 1")), total);
    confere(QStringLiteral("cupons distintos"),
            valor(QStringLiteral("select count(distinct MOV_NFE || '/' || MOV_ECF) from MOVIMENTO where MOV_MOT = 1")),
            total);
    confere(QStringLiteral("movimentos de caixa"),
            valor(QStringLiteral("select count(*) from MOVIMENTOCAIXA where MCX_TIP = 8")), total);
    // Both sums are turned into whole cents, 120.50 becoming 12050, so they are compared as
    // integers. This compares totals, not sale by sale.
    confere(QStringLiteral("caixa igual às vendas"),
            valor(QStringLiteral("select cast(sum(MCX_VLR) * 100 as bigint) from MOVIMENTOCAIXA where MCX_TIP = 8")),
            valor(QStringLiteral("select cast(sum(MOV_TOT) * 100 as bigint) from MOVIMENTO where MOV_MOT = 1")));
    {
        // The PAF counts equal full counts of their tables.
        FbTransaction tr(db, true, true);
        // Both counts are read in the same transaction, which ends with this block, before the
        // connection is detached.
        for (const char *tipo : {"R04", "R05", "R07", "A02"})
            confere(QStringLiteral("contagem %1 do PAF").arg(QLatin1String(tipo)),
                    ValorControlePAF(tr, QLatin1String(tipo)), ContaRegistrosPAF(tr, QLatin1String(tipo)));
    }
    // The connection is closed before the file is removed, since an open database file may refuse
    // deletion.
    db.detach();
    QFile::remove(path);
    return r;
}
