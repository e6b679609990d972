// Ringing up items as the till does (code look-up among 100,000 products, the emulated fiscal
// printer, the item and its R05 row committed) over several coupons, each closed by F8, on an
// empty database and on a shop's year, beside two floors measured in the same run on the same
// file: one insert and its commit, and the rows an item must store in its one commit (for a
// first item, after the coupon's opening in its own), written right after each item so that
// both meet the disk of the same moment.
// With --servidor the station and its floors attach over TCP to a private Firebird server on
// loopback instead of the embedded engine.
#include "anoloja.h"
#include "bancadavenda.h"

#include <sale/movvenda_itens.h>
#include <sale/movvenda_rules.h>

#include <core/currency.h>
#include <core/fbdatabase.h>
#include <core/scrambler.h>
#include <tests/support/fakeservicosvenda.h>
#include <tests/support/fakevisaovenda.h>
#include <tests/support/messagerecorder.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QSaveFile>
#include <QtCore/QTextStream>
#include <QtWidgets/QApplication>

#include <vector>

namespace {

struct Medida {
    double primeiro = 0;  // p50 of the items that open a coupon
    double item = 0;      // p50 of the later items
    double piso = 0;      // p50 of one insert and its commit on the same file
    double escritas = 0;  // p50 of an item's rows alone in one commit
    double escritasPrimeiro = 0;  // p50 of a coupon's opening commit and a first item's rows in theirs
    double escritasAbertura = 0;  // p50 of the opening's commit alone, in the same runs
    double razao = 0; // p50 of each later item over the floor written right after it
    double razaoPrimeiro = 0; // the same for the first items
    double commitItem = 0; // p50 of a later item's starting and committing
    double commitPiso = 0; // the same for its floor
    FbActivity abertura;  // summed over the first items
    FbActivity seguintes; // summed over the later items
    FbActivity pisoSeguintes; // summed over the later items' floors
    int cupons = 0;
    int semGrade = 0; // the products rung up: those without a size grid
};

// The rows one item stores, by prepared statements and no reads, in `tr`: the item (its trigger
// moves the product's stock), the header's totals, R05 and its PAF count.
void escreveItem(FbTransaction &tr, int mov, int coo, int item, int produto, const QString &um)
{
    const QVariant preco = QVariant::fromValue(Currency::fromString(QStringLiteral("9.90")));
    const QVariant total = QVariant::fromValue(Currency::fromString(QStringLiteral("9.90")) * item);
    FbStatement linha(tr, QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, "
                                         "MOI_PRU, MOI_DTE) values (gen_id(GEN_MOI_COD, 1), ?, ?, 'S', 1, ?, ?)"));
    linha.setParam(0, mov);
    linha.setParam(1, produto);
    linha.setParam(2, preco);
    linha.setParam(3, QDate::currentDate());
    linha.execute();
    FbStatement cab(tr, QStringLiteral("update MOVIMENTO set MOV_TOT = ?, MOV_TOP = ? where MOV_COD = ?"));
    cab.setParam(0, total);
    cab.setParam(1, total);
    cab.setParam(2, mov);
    cab.execute();
    FbStatement r05(tr, QStringLiteral("insert into RELATORIOR05 (R05_NFE, R05_COO, R05_CRO, R05_ITE, R05_NCD, R05_PRO, "
                                       "R05_QTD, R05_PRU, R05_CTP, R05_MD5) values (?, ?, 1, ?, ?, ?, 1, ?, "
                                       "'F1', '0123456789ABCDEF0123456789ABCDEF')"));
    r05.setParam(0, BancadaVenda::SeriePiso);
    r05.setParam(1, coo);
    r05.setParam(2, item);
    r05.setParam(3, coo);
    r05.setParam(4, QStringLiteral("%1").arg(produto, 6, 10, QLatin1Char('0')));
    r05.setParam(5, preco);
    r05.execute();
    FbStatement conta(tr, QStringLiteral("insert into CONTROLEPAFMOV (CPM_TIP, CPM_CPT) values ('R05', ?)"));
    conta.setParam(0, um);
    conta.execute();
}

QString umEmbaralhado()
{
    return EmbaralhaTexto(QStringLiteral("1"), chaveEmbaralhamento(), 0, 1);
}

// The auxiliary file follows every item (its grand total), so each item's floor also rewrites a
// file of the same bytes the way the program does: a temporary file synced and renamed over.
struct RegravaAuxiliar {
    QString arquivo;
    QByteArray bytes;
    explicit RegravaAuxiliar(const QString &original) : arquivo(original + QStringLiteral(".piso"))
    {
        QFile f(original);
        if (f.open(QIODevice::ReadOnly))
            bytes = f.readAll();
    }
    ~RegravaAuxiliar() { QFile::remove(arquivo); }
    void regrava() const
    {
        QSaveFile f(arquivo);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
            qFatal("floor: auxiliary file copy not written: %s", qPrintable(f.errorString()));
    }
};

// A later item's floor: its rows in one commit, on the floor's coupon (`mov`), opened once
// beforehand under a serial of its own, so the sale never meets it as a coupon left open.
// `produto` is one no item has sold: the stock trigger's first update of a product stores its
// back version on another page, a second update of the one just sold does not.
double pisoEscritas(FbDatabase &db, const RegravaAuxiliar &auxiliar, int mov, int i, int produto, const QString &um,
                    const char *instrucoes)
{
    return cronometra(
               1,
               [&](int) {
                   auxiliar.regrava();
                   FbTransaction tr(db);
                   escreveItem(tr, mov, 900000, i + 1, produto, um);
                   tr.commit();
               },
               instrucoes)
        .front();
}

// A first item's floor, in the program's two commits: the opening (the header, numbered by its
// trigger among the sales, R04, the look-up of R04's PAF count row and the count appended),
// then the item's rows as above. `abertura` gets the opening's part.
double pisoPrimeiro(FbDatabase &db, const RegravaAuxiliar &auxiliar, int i, int produto, const QString &um,
                    double &abertura, const char *instrucoes)
{
    return cronometra(
               1,
               [&](int) {
                   QElapsedTimer t;
                   t.start();
                   int mov = 0;
                   {
                       FbTransaction tr(db);
                       mov = abreCupomNoBanco(tr, 910000 + i, 1, 910000 + i, BancadaVenda::SeriePiso);
                       FbStatement base(tr, QStringLiteral("select CTP_CPT from CONTROLEPAF where CTP_TIP = 'R04'"));
                       base.execute();
                       base.next();
                       base.close();
                       FbStatement conta(
                           tr, QStringLiteral("insert into CONTROLEPAFMOV (CPM_TIP, CPM_CPT) values ('R04', ?)"));
                       conta.setParam(0, um);
                       conta.execute();
                       tr.commit();
                   }
                   abertura = double(t.nsecsElapsed()) / 1e6;
                   auxiliar.regrava();
                   FbTransaction tr(db);
                   escreveItem(tr, mov, 910000 + i, 1, produto, um);
                   tr.commit();
               },
               instrucoes)
        .front();
}

// `cupons` coupons of `porCupom` items on a station with `produtos` products, empty or at a
// year. Each coupon is paid in cash and closed by F8 (not timed).
bool mede(bool ano, int cupons, int porCupom, int produtos, QTextStream &out, MessageRecorder &mensagens, Medida &m)
{
    BancadaVenda bancada;
    if (!bancada.prepara(ano ? QStringLiteral("item-ano") : QStringLiteral("item"), produtos, out, ano))
        return false;
    FbDatabase &db = bancada.db();
    // No release is asked on the bench: every gate answers as a cancelled box would.
    FakeServicosVenda servicos;
    servicos.auxiliar = &bancada.aux();
    FakeVisaoVenda visaoVenda;
    FakeVisaoItens visaoItens;
    visaoItens.avisoProduto = [&out](const QString &a) { out << "aviso: " << a << "\n"; };
    TMovVendaRules venda(bancada.dm(), bancada.estacao(), servicos, visaoVenda);
    venda.Carrega();
    TMovVendaItens entrada(bancada.dm(), bancada.estacao(), bancada.aux(), venda, servicos, visaoItens);
    entrada.Liga();
    FechamentoBancada fecha(bancada, venda);
    const RegravaAuxiliar auxiliar(bancada.aux().arquivo());
    const QString um = umEmbaralhado();
    int movPiso = 0;
    {
        FbTransaction tr(db);
        movPiso = abreCupomNoBanco(tr, 900000, 1, 900000, BancadaVenda::SeriePiso);
        tr.commit();
    }

    // A product with a size grid is sold by its label, never by its plain code (the till refuses
    // that), so the codes rung up are those of the products without one: all of them on the
    // empty database, one in four of the year's catalogue.
    std::vector<int> vendaveis;
    {
        FbTransaction tr(db);
        FbStatement st(tr, QStringLiteral("select PRO_COD from PRODUTO where PRO_COD between 1 and ? and PRO_GRD is "
                                          "null order by PRO_COD"));
        st.setParam(0, produtos);
        st.execute();
        while (st.next())
            vendaveis.push_back(st.value(0).toInt());
    }
    const int nv = int(vendaveis.size());
    if (nv < 2 * cupons * porCupom) {
        out << "only " << nv << " products without a size grid for " << cupons * porCupom << " items\n";
        return false;
    }
    m.semGrade = nv;

    std::vector<double> primeiro, item, escritas, escritasPrimeiro, abertura, razao, razaoPrimeiro, commitItem,
        commitPiso;
    int n = 0;
    for (int c = 0; c < cupons; ++c) {
        for (int i = 0; i < porCupom; ++i, ++n) {
            const QString codigo = QString::number(vendaveis[(n * 7919) % nv]);
            // The floors' products follow the items' own, none sold before (distinct while
            // there are twice as many products as items).
            const int produtoPiso = vendaveis[((n + cupons * porCupom) * 7919) % nv];
            // Whichever of a coupon's first item and its floor comes first after the close is
            // the slower one, so every other coupon the floor goes first.
            const bool pisoAntes = i == 0 && c % 2 == 1;
            const auto pisoDoPrimeiro = [&] {
                double a = 0;
                escritasPrimeiro.push_back(
                    pisoPrimeiro(db, auxiliar, c, produtoPiso, um, a,
                                 ano ? "first item required writes year" : "first item required writes empty"));
                abertura.push_back(a);
            };
            if (pisoAntes)
                pisoDoPrimeiro();
            const FbActivity antes = db.activity();
            contaInstrucoes();
            QElapsedTimer t;
            t.start();
            entrada.EdtProdutoEnter(codigo);
            (i == 0 ? primeiro : item).push_back(double(t.nsecsElapsed()) / 1e6);
            fimInstrucoes(i == 0 ? (ano ? "item year first" : "item empty first")
                                 : (ano ? "item year later" : "item empty later"));
            somaAtividade(i == 0 ? m.abertura : m.seguintes, antes, db.activity());
            if (i != 0)
                commitItem.push_back(double(db.activity().startCommitNs - antes.startCommitNs) / 1e6);
            if (i == 0) {
                if (!pisoAntes)
                    pisoDoPrimeiro();
                razaoPrimeiro.push_back(primeiro.back() / escritasPrimeiro.back());
            } else {
                const FbActivity antesPiso = db.activity();
                escritas.push_back(pisoEscritas(db, auxiliar, movPiso, n, produtoPiso, um,
                                                ano ? "item required writes year" : "item required writes empty"));
                razao.push_back(item.back() / escritas.back());
                somaAtividade(m.pisoSeguintes, antesPiso, db.activity());
                commitPiso.push_back(double(db.activity().startCommitNs - antesPiso.startCommitNs) / 1e6);
            }
        }
        TPagamentoLinha dinheiro;
        dinheiro.MOP_VLR = TPagamentoSimples::TotalPagar(venda);
        fecha.pagto.linhas = {dinheiro};
        if (fecha.fecha() != TFimPagamento::Gravada) {
            out << "coupon " << c << " not closed: " << mensagens.texts().join(QLatin1Char('|')) << "\n";
            return false;
        }
    }
    m.cupons = cupons;
    m.primeiro = mediana(primeiro);
    m.item = mediana(item);
    m.piso = mediana(pisoInsertCommit(db, n));
    m.escritas = mediana(escritas);
    m.escritasPrimeiro = mediana(escritasPrimeiro);
    m.escritasAbertura = mediana(abertura);
    m.razao = mediana(razao);
    m.razaoPrimeiro = mediana(razaoPrimeiro);
    m.commitItem = mediana(commitItem);
    m.commitPiso = mediana(commitPiso);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    bool ok = false;
    const QStringList args = BancadaVenda::argumentos(argc, argv, out, ok);
    if (!ok)
        return 1;
    const int itens = args.size() > 0 ? qMax(2, args.at(0).toInt()) : 100;
    const int produtos = args.size() > 1 ? qMax(1, args.at(1).toInt()) : 100000;
    const int cupons = qBound(1, args.size() > 2 ? args.at(2).toInt() : 10, itens / 2);
    const int porCupom = itens / cupons;
    MessageRecorder mensagens;
    try {
        Medida vazio, ano;
        if (!mede(false, cupons, porCupom, produtos, out, mensagens, vazio)
            || !mede(true, cupons, porCupom, produtos, out, mensagens, ano))
            return 1;
        const auto ms = [](double v) { return QString::number(v, 'f', 3); };
        const auto x = [](double a, double b) { return QString::number(b > 0 ? a / b : 0, 'f', 2); };
        out << "item on " << produtos << " products (" << vazio.semGrade << " empty and " << ano.semGrade
            << " at the year without a size grid, the codes rung up), " << cupons << " coupons of " << porCupom
            << " items\n";
        const auto linha = [&](const char *nome, const Medida &m) {
            out << "  " << nome << ": first item p50 " << ms(m.primeiro) << " ms; item p50 " << ms(m.item)
                << " ms; insert+commit p50 " << ms(m.piso) << " ms; required writes p50 first "
                << ms(m.escritasPrimeiro) << " ms (opening " << ms(m.escritasAbertura) << " ms), later "
                << ms(m.escritas) << " ms; item/floor " << x(m.item, m.piso) << "; item/required-floor "
                << x(m.item, m.escritas) << " (p50 of each item over the floor right after it "
                << QString::number(m.razao, 'f', 2) << "); first item/its required floor "
                << x(m.primeiro, m.escritasPrimeiro) << " (each " << QString::number(m.razaoPrimeiro, 'f', 2)
                << "); first/later: sale " << x(m.primeiro, m.item) << ", required floors "
                << x(m.escritasPrimeiro, m.escritas) << "\n";
        };
        linha("empty", vazio);
        linha(qPrintable(QStringLiteral("year (%1 coupons, %2 Z)").arg(AnoLoja::Dias * AnoLoja::CuponsPorDia).arg(AnoLoja::Dias)),
              ano);
        out << "  targets: item/floor empty " << x(vazio.item, vazio.piso) << " (<= 4.5); year/empty "
            << x(ano.item, vazio.item) << " (<= 1.15); first/later item at the year " << x(ano.primeiro, ano.item)
            << " (<= 2), its required floors " << x(ano.escritasPrimeiro, ano.escritas) << "\n";
        const auto porItem = [](const FbActivity &a, int n) {
            const auto d = [n](qint64 v) { return QString::number(double(v) / qMax(1, n), 'f', 1); };
            return d(a.commits) + QStringLiteral(" commits, ") + d(a.executes) + QStringLiteral(" statements, ")
                   + d(a.prepares) + QStringLiteral(" prepared, ")
                   + QString::number(double(a.startCommitNs) / qMax(1, n) / 1e6, 'f', 3)
                   + QStringLiteral(" ms starting and committing");
        };
        out << "  per first item (year): " << porItem(ano.abertura, ano.cupons) << "\n";
        out << "  per later item (year): " << porItem(ano.seguintes, ano.cupons * (porCupom - 1)) << "\n";
        out << "  per later item's floor (year): " << porItem(ano.pisoSeguintes, ano.cupons * (porCupom - 1)) << "\n";
        out << "  starting and committing p50, later item / its floor: empty " << ms(vazio.commitItem) << " / "
            << ms(vazio.commitPiso) << " ms, year " << ms(ano.commitItem) << " / " << ms(ano.commitPiso) << " ms\n";
        if (!mensagens.texts(MessageKind::Error).isEmpty())
            out << "errors: " << mensagens.texts(MessageKind::Error).join(QLatin1Char('|')) << "\n";
    } catch (const std::exception &e) {
        out << "error: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
