// Closing a fiscal-note sale of 10 items paid in cash and cheque as F8 does, up to the stored
// sale (no note model chosen, so no note is made), on an empty database and on a shop's year,
// beside its floor in the same run: the rows the close must store written by prepared
// statements in the close's commits, right after each close so that both meet the disk of the
// same moment. With --servidor both attach over TCP to a private Firebird server on loopback.
#include "anoloja.h"
#include "bancadavenda.h"

#include <sale/movvendanotafiscal_fechamento.h>
#include <sale/movvendanotafiscal_rules.h>

#include <core/clientdataset.h>
#include <core/currency.h>
#include <core/fbdatabase.h>
#include <tests/sale/fechamentonotafiscalteste.h>
#include <tests/sale/notafiscalfixture.h>
#include <tests/support/fakefechamento.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/tempdatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QMap>
#include <QtCore/QTextStream>
#include <QtWidgets/QApplication>

#include <vector>

namespace {

// At 9.90 each, 10 items make the 99 that pisoEscritas stores and that the 50 in cash plus the 49
// cheque pay. Those amounts and the header's quantity of 10 are written by hand, so a change here
// needs them changed too.
constexpr int Itens = 10;

void roda(FbStatement &st, const QVariantList &params)
{
    // Values bind by position from index 0, so a list must follow the order of the question marks
    // in its SQL. The statement stays prepared between calls, which lets the item and product
    // loops run one statement many times.
    for (int i = 0; i < params.size(); ++i)
        st.setParam(i, params.at(i));
    st.execute();
}

// Rows of every table of the database, to prove the floor stores what the close does.
QMap<QString, qint64> linhas(FbDatabase &db)
{
    // The names are read to the end in a transaction of their own, closed before the counting
    // starts. System names come padded with blanks, hence the trim; a null system flag counts as a
    // user table, and views are left out.
    QStringList tabelas;
    {
        FbTransaction tr(db);
        FbStatement st(tr, QStringLiteral("select trim(RDB$RELATION_NAME) from RDB$RELATIONS where "
                                          "coalesce(RDB$SYSTEM_FLAG, 0) = 0 and RDB$VIEW_BLR is null"));
        st.execute();
        while (st.next())
            tabelas << st.value(0).toString();
        tr.commit();
    }
    QMap<QString, qint64> n;
    FbTransaction tr(db);
    for (const QString &t : std::as_const(tabelas)) {
        // A table name cannot be a bound parameter, so it goes into the text, quoted to keep its
        // exact case. A count returns one row even for an empty table, so next() needs no check.
        FbStatement st(tr, QStringLiteral("select count(*) from \"%1\"").arg(t));
        st.execute();
        st.next();
        n[t] = st.value(0).toLongLong();
    }
    tr.commit();
    return n;
}

// Tables whose row count moved between two counts, with how much.
QString mudancas(const QMap<QString, qint64> &antes, const QMap<QString, qint64> &depois)
{
    QStringList m;
    // A table missing from the first count starts at 0. MOVIMENTOITENS going from 20 to 30 gives
    // "MOVIMENTOITENS+10". QMap walks its keys in order, so two equal sets of changes give equal
    // strings, which main compares.
    for (auto it = depois.cbegin(); it != depois.cend(); ++it)
        if (const qint64 d = it.value() - antes.value(it.key()); d != 0)
            m << it.key() + QLatin1Char('+') + QString::number(d);
    return m.join(QLatin1Char(' '));
}

// The rows one close of this benchmark stores, by prepared statements and no reads, in its one
// commit: the header (its trigger numbers it among the sales), the 10 items, the two
// instalments, the cash entry (its trigger moves the till) and the cheque. A sale of this kind
// stores nothing before its close, so the floor's sale is a new one each time.
double pisoEscritas(FbDatabase &db, double &commit)
{
    const QDate hoje = QDate::currentDate();
    const QVariant zero = QVariant::fromValue(Currency());
    const QVariant um = QVariant::fromValue(Currency::fromString(QStringLiteral("1")));
    const QVariant total = QVariant::fromValue(Currency::fromString(QStringLiteral("99")));
    const QVariant din = QVariant::fromValue(Currency::fromString(QStringLiteral("50")));
    const QVariant chq = QVariant::fromValue(Currency::fromString(QStringLiteral("49")));
    const QVariant pru = QVariant::fromValue(Currency::fromString(QStringLiteral("9.90")));
    // The counter runs on over the life of the connection, so its value here is subtracted at the
    // end to leave this sale's share alone.
    const qint64 antes = db.activity().startCommitNs;
    QElapsedTimer t;
    // The values above are built before the clock starts; the transaction, the statements and the
    // commit all fall inside it.
    t.start();
    FbTransaction tr(db);
    // The cash entry goes first because the cheque and the header both store its number. RETURNING
    // hands back the generated key, which saves a read.
    FbStatement caixa(tr, QStringLiteral("insert into MOVIMENTOCAIXA (MCX_DTA, MCX_PER, MCX_COD, MCX_DHE, MCX_TIP, "
                                         "MCX_VLR, MCX_DIN, MCX_CHQ, MCX_HIS, MCX_FUN) values (?, 1, "
                                         "gen_id(GEN_MCX_COD, 1), ?, 8, ?, ?, ?, 'VENDA (VR)', 7) returning MCX_COD"));
    roda(caixa, {hoje, QDateTime::currentDateTime(), total, din, chq});
    caixa.next();
    const int mcx = caixa.value(0).toInt();
    FbStatement cheque(tr, QStringLiteral("insert into CHEQUE (CHQ_DTA, CHQ_PER, CHQ_MCX, CHQ_COD, CHQ_DTE, CHQ_ORI, "
                                          "CHQ_TPC, CHQ_FUN, CHQ_BCO, CHQ_VLT, CHQ_VLR, CHQ_DTV, CHQ_TER, CHQ_TIF) "
                                          "values (?, 1, ?, 2, ?, 6, 'CPF', 0, '001', ?, ?, ?, 'N', 1)"));
    roda(cheque, {hoje, mcx, hoje, chq, chq, hoje.addDays(30)});
    // The sixteen values below fill the question marks in column order: hoje is MOV_DTE and
    // MOV_DTF, total is MOV_TOT and MOV_TOP, mcx is MOV_MCF and the closing 10 is MOV_QTD. Adding
    // a column means moving the list in step.
    FbStatement cab(tr, QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_DSP, MOV_TOT, "
                                       "MOV_DEV, MOV_DTF, MOV_PEF, MOV_MCF, MOV_SEQ, MOV_TPC, MOV_TIC, MOV_CDP, "
                                       "MOV_FLJ, MOV_FPA, MOV_TOP, MOV_PAC, MOV_PDE, MOV_ACR, MOV_DES, MOV_PDS, "
                                       "MOV_PDA, MOV_DAD, MOV_ORI, MOV_VFR, MOV_EPT, MOV_TTC, MOV_CCF, MOV_CSB, "
                                       "MOV_CTF, MOV_QTD) values (gen_id(GEN_MOV_COD, 1), 1, 'S', ?, ?, ?, ?, ?, 1, "
                                       "?, 0, 'CPF', '1', 0, 0, 1, ?, 0, 0, ?, ?, ?, ?, ?, 1, ?, 0, 1, ?, ?, 0, ?) "
                                       "returning MOV_COD"));
    roda(cab, {hoje, zero, total, zero, hoje, mcx, total, zero, zero, zero, zero, zero, zero, zero, zero,
               QVariant::fromValue(Currency::fromString(QStringLiteral("10")))});
    cab.next();
    const int mov = cab.value(0).toInt();
    // Prepared once and run for products 1 to 10, the codes that prepara makes sure exist. With a
    // quantity of 1, the same 9.90 serves for both MOI_PRU and MOI_VLQ.
    FbStatement item(tr, QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, "
                                        "MOI_DTE, MOI_PRU, MOI_PMO, MOI_PDP, MOI_DAF, MOI_VLQ) values "
                                        "(gen_id(GEN_MOI_COD, 1), ?, ?, 'S', ?, ?, ?, 'N', 'S', ?, ?)"));
    for (int i = 1; i <= Itens; ++i)
        roda(item, {mov, i, um, hoje, pru, zero, pru});
    FbStatement parcela(tr, QStringLiteral("insert into MOVIMENTOPARCELAS (MOP_MOV, MOP_NRO, MOP_DTV, MOP_VLR, "
                                           "MOP_FPA, MOP_INT) values (?, ?, ?, ?, ?, '2')"));
    // The instalments add up to the total: 50 today and 49 in 30 days, the same due date as the
    // cheque row.
    roda(parcela, {mov, 1, hoje, din, 1});
    roda(parcela, {mov, 2, hoje.addDays(30), chq, 2});
    tr.commit();
    // Read after the commit, so the wait for the disk is part of the floor as it is part of the
    // close.
    const double ms = double(t.nsecsElapsed()) / 1e6;
    commit = double(db.activity().startCommitNs - antes) / 1e6;
    return ms;
}

// Results of one call of mede, with times in milliseconds.
struct Medida {
    double fecha = 0; // p50 of the close
    double escritas = 0; // p50 of the close's rows alone, in its commits
    // A median of ratios, which can differ from the ratio of the medians: closes of 10, 20 and 30
    // over floors of 10, 10 and 30 give ratios 1, 2 and 1, so 1 here, while the medians give 20 /
    // 10 = 2.
    double razao = 0; // p50 of each close over the floor written right after it
    double commitFecha = 0;
    double commitPiso = 0;
    // Summed over all the closes without the floors; it is divided by the number of sales only
    // when printed.
    FbActivity soma;
    // Row changes of the first close and of the first floor only.
    QString linhasFecha, linhasPiso;
};

// Each call of mede builds its own, so the empty and the year runs share no database.
class Bancada {
public:
    NotaFiscalFixture f;

    bool prepara(bool ano, QTextStream &out)
    {
        TestSupport::useTestLockFolder();
        // With forced writes Firebird waits for the disk on its page writes, a cost both sides of
        // the comparison must carry.
        TestSupport::setForcedWrites(true);
        f.camposTexto = {QStringLiteral("PRS_PQTD"), QStringLiteral("PRS_VQTD"), QStringLiteral("PRS_LVD"),
                         QStringLiteral("PRS_UCS"),  QStringLiteral("PRS_CCCD"), QStringLiteral("PRS_DDUR"),
                         QStringLiteral("PRS_DDTK"), QStringLiteral("PRS_INP"),  QStringLiteral("PRS_ICP")};
        // QTemporaryDir turns the XXXXXX into a unique name and removes the folder when the
        // fixture lets go of it.
        f.roots = std::make_unique<QTemporaryDir>(
            TestSupport::tempRoot()
            + (ano ? QStringLiteral("/bench-nfano-XXXXXX") : QStringLiteral("/bench-nf-XXXXXX")));
        f.raizes();
        const QString banco = f.dir("nf.fdb");
        QString erro;
        if (ano) {
            if (!AnoLoja::copia(banco, f.dir("ecf"), out))
                return false;
        } else if (!TestSupport::TemplateDatabase::copyTo(banco, &erro)) {
            out << "template: " << erro << "\n";
            return false;
        }
        f.abre(BancadaVenda::enderecoBanco(banco));
        FbDatabase &db = f.dm->Conexao();
        // The year's copy may already hold employee 7, so the row is updated if found. The till
        // below and the floor's cash entry both name this employee.
        exec(db, QStringLiteral("update or insert into FUNCIONARIO (FUN_COD, FUN_NOM, FUN_VND) values (7, 'ANA', 'N') "
                                "matching (FUN_COD)"));
        // Opens today's till for period 1, the date and period under which the floor writes its
        // cash entry and cheque.
        exec(db,
             QStringLiteral("insert into CAIXA (CXA_DTA, CXA_PER, CXA_FUN, CXA_DHA, CXA_STS) values (?, 1, 7, ?, 1)"),
             {QDate::currentDate(), QDateTime::currentDateTime()});
        FbTransaction tr(db);
        // Code 3 becomes "000003", the text mede types in for that item. Matching on the code
        // gives both databases the same price and stock, whatever the year's copy held for these
        // products.
        FbStatement st(tr, QStringLiteral("update or insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_TRI, PRO_ICM, "
                                          "PRO_VLR, PRO_QTD, PRO_UND) values (?, ?, ?, 'T', 0, 9.90, 100000, 'UN') "
                                          "matching (PRO_COD)"));
        for (int i = 1; i <= Itens; ++i)
            roda(st, {i, QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("PRODUTO %1").arg(i)});
        tr.commit();
        // The till was inserted by plain SQL, behind this dataset's back; reopening it reads the
        // new row.
        f.dm->CDSCaixa().Close();
        f.dm->CDSCaixa().Open();
        return true;
    }
};

// `vendas` closes of a 10-item sale paid in cash and cheque, empty or at a year.
bool mede(bool ano, int vendas, QTextStream &out, MessageRecorder &mensagens, Medida &m)
{
    // Declared first and so destroyed last: venda and fecha below work on its data module.
    Bancada b;
    if (!b.prepara(ano, out))
        return false;
    FbDatabase &db = b.f.dm->Conexao();
    FakeFechamento servicos;
    VisaoFechamentoTeste visao;
    TMovVendaNotaFiscalRules venda(*b.f.dm, b.f.servicos, b.f.redistribui);
    venda.Carrega();
    TMovVendaNotaFiscalFechamento fecha(*b.f.dm, venda, servicos, visao);
    PagamentoTeste pagto;
    TPagamentoLinha dinheiro, cheque;
    // 50 and 49 cover the 99 exactly. The cheque's form of payment, bank and due date are the ones
    // pisoEscritas writes, so both sides store the same kind of sale.
    dinheiro.MOP_VLR = Currency::fromString(QStringLiteral("50"));
    cheque.MOP_FPA = 2;
    cheque.MOP_VLR = Currency::fromString(QStringLiteral("49"));
    cheque.MOP_DTV = QDate::currentDate().addDays(30);
    cheque.CHQ_BCO = QStringLiteral("001");
    pagto.linhas = {dinheiro, cheque};
    std::vector<double> tempos, escritas, razao, commitFecha, commitPiso;
    for (int v = 0; v < vendas; ++v) {
        // Items are entered before the clock starts, so only the close is timed. Nothing resets
        // venda between sales: each pass relies on the close before it having left venda ready for
        // new items.
        for (int i = 1; i <= Itens; ++i)
            if (!venda.EdtProduto(QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')))) {
                out << "item " << i << " refused: " << mensagens.texts().join(QLatin1Char('|')) << "\n";
                return false;
            }
        // The first close and its floor also say which tables they stored rows in.
        const bool confere = v == 0;
        QMap<QString, qint64> antes;
        if (confere)
            antes = linhas(db);
        // A copy, so it keeps the values from before the close while the connection's counters go
        // on.
        const FbActivity a0 = db.activity();
        contaInstrucoes();
        QElapsedTimer t;
        t.start();
        const TFimPagamento fim = fecha.BtnPagamentoClick(pagto);
        tempos.push_back(double(t.nsecsElapsed()) / 1e6);
        fimInstrucoes(ano ? "nf close year" : "nf close empty");
        const FbActivity &a1 = db.activity();
        // Any other outcome stored no finished sale, so the whole run stops rather than mix its
        // time into the medians.
        if (fim != TFimPagamento::Gravada) {
            out << "sale not written: " << mensagens.texts().join(QLatin1Char('|')) << "\n";
            return false;
        }
        // The close's activity is taken before linhas and pisoEscritas run on the same connection
        // and add their own.
        somaAtividade(m.soma, a0, a1);
        commitFecha.push_back(double(a1.startCommitNs - a0.startCommitNs) / 1e6);
        QMap<QString, qint64> meio;
        if (confere) {
            // One count serves twice: as the end of the close and as the start of the floor. All
            // the counting stays outside both clocks.
            meio = linhas(db);
            m.linhasFecha = mudancas(antes, meio);
        }
        double commit = 0;
        contaInstrucoes();
        // The floor stores a real sale in the same database, so each pass leaves two more sales
        // for the next one to meet.
        escritas.push_back(pisoEscritas(db, commit));
        fimInstrucoes(ano ? "nf close required writes year" : "nf close required writes empty");
        commitPiso.push_back(commit);
        // A close of 12 ms over a floor of 10 ms gives 1.20, within the printed target of 1.25.
        razao.push_back(tempos.back() / escritas.back());
        if (confere)
            m.linhasPiso = mudancas(meio, linhas(db));
    }
    m.fecha = mediana(tempos);
    m.escritas = mediana(escritas);
    m.razao = mediana(razao);
    m.commitFecha = mediana(commitFecha);
    m.commitPiso = mediana(commitPiso);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    // Qt picks its platform plugin when QApplication is built, so this must come first for the run
    // to need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    bool ok = false;
    const QStringList args = BancadaVenda::argumentos(argc, argv, out, ok);
    if (!ok)
        return 1;
    // Text that is no number converts to 0 and is raised to 1, as is a negative count; with no
    // argument 50 sales are closed.
    const int vendas = args.size() > 0 ? qMax(1, args.at(0).toInt()) : 50;
    MessageRecorder mensagens;
    try {
        Medida vazio, ano;
        // The empty database goes first, and if it fails the year is not tried and no table is
        // printed.
        if (!mede(false, vendas, out, mensagens, vazio) || !mede(true, vendas, out, mensagens, ano))
            return 1;
        const auto ms = [](double v) { return QString::number(v, 'f', 3); };
        // A zero divisor prints 0.00 instead of dividing.
        const auto x = [](double a, double b) { return QString::number(b > 0 ? a / b : 0, 'f', 2); };
        out << "fiscal-note close of a 10-item sale, 2 tenders, n=" << vendas << "\n";
        // The pairs hold references, so the two results are not copied.
        for (const auto &[nome, r] : {std::pair<const char *, const Medida &>{"empty", vazio}, {"year", ano}}) {
            out << "  " << nome << ": close p50 " << ms(r.fecha) << " ms; required writes p50 " << ms(r.escritas)
                << " ms; close/required-floor " << x(r.fecha, r.escritas)
                << " (p50 of each close over the floor right after it " << QString::number(r.razao, 'f', 2)
                << ", target <= 1.25); starting and committing p50 " << ms(r.commitFecha) << " / " << ms(r.commitPiso)
                << " ms\n";
            // This compares numbers of rows per table, not their contents. Neither a difference
            // nor a missed target changes the exit code.
            out << "    rows stored: close " << r.linhasFecha << "; floor " << r.linhasPiso
                << (r.linhasFecha == r.linhasPiso ? " (the same)" : " (DIFFERENT)") << "\n";
        }
        out << "  year/empty " << x(ano.fecha, vazio.fecha) << "; required writes year/empty "
            << x(ano.escritas, vazio.escritas) << "\n";
        const FbActivity &soma = vazio.soma;
        out << "  per close (empty): " << atividadePorFechamento(soma, vendas) << "\n";
        // Errors recorded in either run are listed here, even when every sale was stored.
        if (!mensagens.texts(MessageKind::Error).isEmpty())
            out << "errors: " << mensagens.texts(MessageKind::Error).join(QLatin1Char('|')) << "\n";
    } catch (const std::exception &e) {
        out << "error: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
