/*
 * Sets up a complete scratch station for the sale benchmarks and supplies the tools that time and
 * count their steps. argumentos comes first, as it decides whether enderecoBanco yields a plain
 * file or a server address. prepara then builds folders, database, data module, emulated printer
 * and auxiliary file in an order where each step uses the one before. FechamentoBancada adds what
 * closing a sale needs on top of a prepared bench. The free functions at the end open coupons,
 * measure steps and sum up database activity.
 */
#include "bancadavenda.h"
#include "anoloja.h"

#include <core/clientdataset.h>
#include <core/currency.h>
#include <core/formats.h>
#include <core/fbdatabase.h>
#include <core/scrambler.h>
#include <core/sistema.h>
#include <sale/movvenda_rules.h>
#include <platform/ecf/ecfemulator.h>
#include <tests/support/privatefbserver.h>
#include <tests/support/tempdatabase.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QTextStream>

#include <algorithm>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
// Defined only where the Valgrind header is installed; elsewhere the two instruction counting
// functions compile to nothing and the benchmarks still build.
#define PDV_CALLGRIND 1
#endif

// prepara scrambles the auxiliary file with this key and hands the same one to m_aux; with
// different keys the file could not be read back.
const QString BancadaVenda::Chave = QStringLiteral("5F0K8RZ2WD7QM1XA");
const QString BancadaVenda::Serie = QStringLiteral("EM010000000000000001");
const QString BancadaVenda::SeriePiso = QStringLiteral("EM010000000000000002");

namespace {
// Written by argumentos and read by enderecoBanco, so the arguments have to be parsed before
// prepara connects.
bool g_bancadaServidor = false;
}

QStringList BancadaVenda::argumentos(int argc, char *argv[], QTextStream &out, bool &ok)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    ok = true;
    // Takes the switch out wherever it stands, so the caller sees only its own arguments. ok turns
    // false only when the switch was given and the server is not available.
    g_bancadaServidor = args.removeAll(QStringLiteral("--servidor")) > 0;
    if (!g_bancadaServidor)
        return args;
    TestSupport::PrivateFbServer *s = TestSupport::PrivateFbServer::shared();
    if (!s) {
        out << "server: " << TestSupport::PrivateFbServer::sharedError() << "\n";
        ok = false;
        return args;
    }
    // The private server's own SYSDBA password, as the station reads its credential.
    qputenv("PDV_SYSDBA_PASSWORD", s->password().toUtf8());
    out << "over TCP to the server " << s->serverAddress() << "\n";
    return args;
}

QString BancadaVenda::enderecoBanco(const QString &arquivo)
{
    TestSupport::PrivateFbServer *s = g_bancadaServidor ? TestSupport::PrivateFbServer::shared() : nullptr;
    // The server is another process with its own working folder, so it needs the absolute path.
    // Without a server the name passes through unchanged.
    return s ? s->databaseUrl(QFileInfo(arquivo).absoluteFilePath()) : arquivo;
}

bool BancadaVenda::prepara(const QString &nome, int produtos, QTextStream &out, bool ano)
{
    TestSupport::useTestLockFolder();
    // Has to come before AnoLoja::copia, which reads this setting to decide how the copied
    // database writes.
    TestSupport::setForcedWrites(true);
    m_raiz = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/bench-%1-XXXXXX").arg(nome));
    for (const char *r : {"data", "user", "docs", "program"}) {
        QDir().mkpath(caminho(QString::fromLatin1(r)));
        // Turns "data" into PDV_DATA_ROOT and so on, pointing the program's folders into the
        // scratch folder. This is done before the data module is created below, so that it starts
        // with them in place.
        qputenv(QByteArray("PDV_") + QByteArray(r).toUpper() + "_ROOT", QFile::encodeName(caminho(QString::fromLatin1(r))));
    }
    const QString banco = caminho(QStringLiteral("pdv.fdb"));
    const QString memoria = caminho(QStringLiteral("ecf"));
    QString erro;
    if (ano) {
        if (!AnoLoja::copia(banco, memoria, out))
            return false;
    } else if (!TestSupport::TemplateDatabase::copyTo(banco, &erro)) {
        out << "template: " << erro << "\n";
        return false;
    }
    // The factory gives the printer away and keeps only a plain pointer in m_ecf, which is valid
    // as long as the new owner keeps the printer. It must have run before Ativar below uses that
    // pointer. The lambda also holds this, so the bench has to outlive its use.
    TFrmDM::Factories().ecf = [this, memoria]() -> std::unique_ptr<TPdvECF> {
        auto e = std::make_unique<EcfEmulator>(TPdvECFModelo::ecfBematech, memoria);
        m_ecf = e.get();
        return e;
    };
    m_dm = std::make_unique<TFrmDM>(*TSistema::GetInstance());
    m_dm->Conectar(enderecoBanco(banco));
    {
        FbTransaction tr(db());
        // Only the named columns are written, so on a filled year the first products keep their
        // other columns, and the matching clause updates them instead of failing on the key.
        FbStatement st(tr, QStringLiteral("update or insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_TRI, PRO_VLR, "
                                          "PRO_QTD, PRO_UND) values (?, ?, ?, 'S', 9.90, 100000, 'UN') matching (PRO_COD)"));
        for (int i = 1; i <= produtos; ++i) {
            st.setParam(0, i);
            st.setParam(1, QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')));
            st.setParam(2, QStringLiteral("PRODUTO %1").arg(i));
            st.execute();
        }
        tr.commit();
    }
    // Opens today's till, with no closing time, and commits it before CDSCaixa is opened, so that
    // the dataset finds it.
    exec(db(), QStringLiteral("insert into CAIXA (CXA_DTA, CXA_PER, CXA_FUN, CXA_DHA) values (?, 1, 1, ?)"),
         {QDate::currentDate(), QDateTime(QDate::currentDate(), QTime(0, 0, 1))});
    m_dm->CDSCaixa().Open();
    TClientDataSet &p = m_dm->QryPropriedade();
    p.Close();
    // The settings come from one row built here. A field is added only when the query does not
    // have it already, as names must be unique in a dataset.
    for (const char *c : {"PRS_NFCE", "PRS_DCS", "PRS_DVL", "PRS_TPTA", "PRS_UPV", "PRS_VQE"})
        if (!p.FindField(QString::fromLatin1(c)))
            p.AddField(QString::fromLatin1(c), ftString, 10);
    p.CreateDataSet();
    p.AppendRecord({QStringLiteral("N"), QStringLiteral("6"), QStringLiteral("1"), QStringLiteral("S"),
                    QStringLiteral("S"), QStringLiteral("S")});
    m_ecf->Ativar();
    {
        // The file as the last coupon left it: the printer's grand total, which is that of
        // the year's coupons when the memory is the year's.
        const QString grandeTotal = CurrToStr(Currency::fromDouble(m_ecf->GrandeTotal()).roundTo(2));
        QFile f(caminho(QStringLiteral("ArquivoAuxiliar.aax")));
        f.open(QIODevice::WriteOnly);
        for (int i = 1; i <= 25; ++i)
            f.write((EmbaralhaTexto(i == 20 ? Serie : i == 21 ? grandeTotal : QStringLiteral("x"), Chave, 0, 1)
                     + QStringLiteral("\r\n")).toLatin1());
    }
    // The block above has ended, so the file is flushed and closed before this object reads it.
    m_aux = std::make_unique<PafAuxiliaryFile>(caminho(QStringLiteral("ArquivoAuxiliar.aax")), caminho(QStringLiteral("e.ini")));
    m_aux->setChave(Chave);
    m_aux->setEcf(m_ecf);
    m_aux->setPropriedade(&p);
    // Comes after the key, the printer and the settings row are set, and its result is the record
    // that the data module and m_aux then share.
    m_dm->SetArquivoAuxiliar(std::make_shared<TArquivoAuxiliar>(m_aux->ArquivoAuxiliar(1, Currency())));
    m_aux->setDestino(m_dm->pArquivoAuxiliar());
    m_estacao = std::make_unique<EcfStation>(*m_ecf, caminho(QStringLiteral("e.ini")));
    m_estacao->setPropriedade(&p);
    return true;
}

// Needs a bench whose prepara returned true, because it uses the data module, station, printer and
// auxiliary file created there.
FechamentoBancada::FechamentoBancada(BancadaVenda &bancada, TMovVendaRules &venda)
    : m_parcelas(venda, m_servicos), m_fecha(bancada.dm(), bancada.estacao(), venda, m_parcelas, m_servicos, m_servicos)
{
    {
        // Written before VerificaECF because the station was created on this same file. Opening it
        // for writing replaces any earlier content. Cash and returns share printer code 01, while
        // cheque, card and store credit have their own.
        QFile ini(bancada.caminho(QStringLiteral("e.ini")));
        ini.open(QIODevice::WriteOnly);
        ini.write("[Propriedade Sistema]\r\nEdtDinheiroECF_Text=01\r\nEdtChequeECF_Text=02\r\n"
                  "EdtCartaoPOSECF_Text=03\r\nEdtCrediarioECF_Text=04\r\nEdtDevolucaoECF_Text=01\r\n");
    }
    bancada.estacao().VerificaECF();
    m_parcelas.Liga();
    m_fecha.Pagamento = &pagto;
    PafAuxiliaryFile *aux = &bancada.aux();
    EcfEmulator *ecf = &bancada.ecf();
    // Captures plain pointers into the bench, so the callback must not be called after the bench
    // is gone. The printer's total is read at each call, not when the callback is set.
    m_servicos.gravaGrandeTotal = [aux, ecf] {
        aux->ArquivoAuxiliar(0, Currency::fromDouble(ecf->GrandeTotal()));
        aux->ArquivoAuxiliar(1, Currency());
    };
}

// Inserts an open coupon with zero totals and its R04 record, and returns the generated MOV_COD
// that links them. Both rows belong to the caller's transaction and are lost unless the caller
// commits.
int abreCupomNoBanco(FbTransaction &tr, int coo, int cro, int ccf, const QString &serie)
{
    const QDate hoje = QDate::currentDate();
    FbStatement cab(tr, QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_NFE, MOV_TOP, "
                                       "MOV_TOT, MOV_FUN, MOV_ECF, MOV_SEQ) values (gen_id(GEN_MOV_COD, 1), 1, 'S', ?, ?, 0, 0, "
                                       "1, ?, 0) returning MOV_COD"));
    cab.setParam(0, hoje);
    cab.setParam(1, serie);
    cab.setParam(2, coo);
    cab.execute();
    // The returning clause delivers the new code as a row, which has to be fetched before it can
    // be read.
    cab.next();
    const int mov = cab.value(0).toInt();
    FbStatement r04(tr, QStringLiteral("insert into RELATORIOR04 (R04_NFE, R04_COO, R04_CRO, R04_CDE, R04_DTE, R04_HRA, "
                                       "R04_MOV) values (?, ?, ?, ?, ?, ?, ?)"));
    r04.setParam(0, serie);
    r04.setParam(1, coo);
    r04.setParam(2, cro);
    r04.setParam(3, ccf);
    r04.setParam(4, hoje);
    r04.setParam(5, QTime(10, 0));
    r04.setParam(6, mov);
    r04.execute();
    return mov;
}

// Clears the counters and flips collection. As it is a toggle, the program must be started under
// Callgrind with collection off, and each call needs its fimInstrucoes, or the next step would be
// counted the wrong way round.
void contaInstrucoes()
{
#ifdef PDV_CALLGRIND
    if (RUNNING_ON_VALGRIND) {
        CALLGRIND_ZERO_STATS;
        CALLGRIND_TOGGLE_COLLECT;
    }
#endif
}

void fimInstrucoes(const char *passo)
{
#ifdef PDV_CALLGRIND
    if (RUNNING_ON_VALGRIND) {
        // Collection is flipped back before the dump, so writing the dump does not count towards
        // the step it is labelled with.
        CALLGRIND_TOGGLE_COLLECT;
        CALLGRIND_DUMP_STATS_AT(passo);
    }
#else
    Q_UNUSED(passo);
#endif
}

// Runs passo with the indexes 0 to vezes - 1 and returns one time per run in milliseconds, so
// 2500000 ns becomes 2.5. A null instrucoes switches the instruction counting off.
std::vector<double> cronometra(int vezes, const std::function<void(int)> &passo, const char *instrucoes)
{
    std::vector<double> ms;
    for (int i = 0; i < vezes; ++i) {
        if (instrucoes)
            contaInstrucoes();
        // Started after the counters are reset and read before they are dumped, so neither call is
        // part of the measured time.
        QElapsedTimer t;
        t.start();
        passo(i);
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
        if (instrucoes)
            fimInstrucoes(instrucoes);
    }
    return ms;
}

// Takes the vector by value, so sorting leaves the caller's order alone. For an even count it
// returns the upper of the two middle values: 1, 2, 3, 4 gives 3. An empty vector gives 0.
double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Adds the difference between two snapshots to a running sum: commits going from 10 to 13 add 3.
// Work done between two measured steps stays out as long as each step has its own pair.
void somaAtividade(FbActivity &s, const FbActivity &antes, const FbActivity &depois)
{
    s.readWriteStarts += depois.readWriteStarts - antes.readWriteStarts;
    s.readOnlyStarts += depois.readOnlyStarts - antes.readOnlyStarts;
    s.commits += depois.commits - antes.commits;
    s.rollbacks += depois.rollbacks - antes.rollbacks;
    s.prepares += depois.prepares - antes.prepares;
    s.executes += depois.executes - antes.executes;
    s.startCommitNs += depois.startCommitNs - antes.startCommitNs;
}

QString atividadePorFechamento(const FbActivity &s, int n)
{
    // Averages to one decimal, so 7 commits over 2 closings read "3.5". A count of 0 is treated as
    // 1 to avoid dividing by zero.
    const auto d = [n](qint64 v) { return QString::number(double(v) / qMax(1, n), 'f', 1); };
    return d(s.readWriteStarts) + QStringLiteral(" read-write transactions, ") + d(s.readOnlyStarts)
           + QStringLiteral(" read-only starts, ") + d(s.commits) + QStringLiteral(" commits, ") + d(s.rollbacks)
           + QStringLiteral(" rollbacks, ") + d(s.executes) + QStringLiteral(" statements run, ") + d(s.prepares)
           + QStringLiteral(" prepared");
}

// Runs one statement in a transaction of its own and commits it, so the change is visible to
// transactions started afterwards. Values are bound in list order.
void exec(FbDatabase &db, const QString &sql, const QVariantList &params)
{
    FbTransaction tr(db);
    FbStatement st(tr, sql);
    for (int i = 0; i < params.size(); ++i)
        st.setParam(i, params.at(i));
    st.execute();
    tr.commit();
}

// Gives the floor to compare a sale against: the time of one small insert with its commit. It
// creates its table, so it can run only once on a database.
std::vector<double> pisoInsertCommit(FbDatabase &db, int vezes)
{
    db.executeImmediate(QStringLiteral("CREATE TABLE BENCH (ID INTEGER NOT NULL PRIMARY KEY, DESCRICAO VARCHAR(60), "
                                       "VALOR NUMERIC(15,2))"));
    std::vector<double> piso;
    for (int i = 0; i < vezes; ++i) {
        // The timer covers starting the transaction, preparing, inserting and committing; the
        // statement is prepared anew for each row, so that cost is part of every value.
        QElapsedTimer t;
        t.start();
        FbTransaction tr(db);
        FbStatement q(tr, QStringLiteral("INSERT INTO BENCH (ID, DESCRICAO, VALOR) VALUES (?, ?, ?)"));
        q.setParam(0, i + 1);
        q.setParam(1, QStringLiteral("Café com pão %1").arg(i));
        q.setParam(2, QVariant::fromValue(Currency::fromRaw(123400 + i)));
        q.execute();
        tr.commit();
        piso.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return piso;
}
