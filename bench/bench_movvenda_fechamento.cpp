// Closing a sale of 10 items paid in two tenders (cash and cheque) as F8 does: the coupon closed
// on the emulated printer and the one closing transaction committed, on an empty database and
// on a shop's year, beside two floors in the same run: one insert and its commit, and the rows
// the close must store written by plain statements in the close's two commits, right after each
// close so that both meet the disk of the same moment.
// With --servidor the station and its floors attach over TCP to a private Firebird server on
// loopback instead of the embedded engine.
#include "anoloja.h"
#include "bancadavenda.h"

#include <sale/movvenda_rules.h>

#include <core/clientdataset.h>
#include <core/currency.h>
#include <core/fbdatabase.h>
#include <core/scrambler.h>
#include <platform/ecf/ecfemulator.h>
#include <tests/support/fakeservicosvenda.h>
#include <tests/support/fakevisaovenda.h>
#include <tests/support/messagerecorder.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QTextStream>
#include <QtWidgets/QApplication>

#include <vector>

namespace {

// A coupon as its items leave it: the opening's header and R04 row, and 10 items. Gives the
// header's code and the items' codes.
int vendaAberta(FbDatabase &db, int coo, int cro, int ccf, QList<int> &itens)
{
    FbTransaction tr(db);
    const int mov = abreCupomNoBanco(tr, coo, cro, ccf);
    FbStatement st(tr, QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, MOI_PRU) "
                                      "values (gen_id(GEN_MOI_COD, 1), ?, ?, 'S', 1, 9.90) returning MOI_COD"));
    for (int i = 1; i <= 10; ++i) {
        st.setParam(0, mov);
        st.setParam(1, i);
        st.execute();
        st.next();
        itens << st.value(0).toInt();
    }
    FbStatement total(tr, QStringLiteral("update MOVIMENTO set MOV_TOP = 99, MOV_TOT = 99 where MOV_COD = ?"));
    total.setParam(0, mov);
    total.execute();
    tr.commit();
    return mov;
}

void roda(FbStatement &st, const QVariantList &params)
{
    for (int i = 0; i < params.size(); ++i)
        st.setParam(i, params.at(i));
    st.execute();
}

// The rows one close of this benchmark stores, by prepared statements and no reads: the R04
// totals in a commit of their own, then the two tenders' R07 and A02 with their PAF counts,
// the cash entry (its trigger moves the till), the cheque, the items' net values, the
// header's closing fields and the instalments, in one commit. The floor's sale is set up (not
// timed) and closed at once, so the sale never meets it left open.
double pisoEscritas(FbDatabase &db, int v, const char *instrucoes, double &commit)
{
    const QDate hoje = QDate::currentDate();
    const QString um = EmbaralhaTexto(QStringLiteral("1"), chaveEmbaralhamento(), 0, 1);
    const QString md5 = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
    const QVariant zero = QVariant::fromValue(Currency());
    const QVariant total = QVariant::fromValue(Currency::fromString(QStringLiteral("99")));
    const QVariant din = QVariant::fromValue(Currency::fromString(QStringLiteral("50")));
    const QVariant chq = QVariant::fromValue(Currency::fromString(QStringLiteral("49")));
    const QVariant vlq = QVariant::fromValue(Currency::fromString(QStringLiteral("9.90")));
    {
        const int coo = 900000 + v;
        QList<int> itens;
        const int mov = vendaAberta(db, coo, 1, coo, itens);
        contaInstrucoes();
        const qint64 antes = db.activity().startCommitNs;
        QElapsedTimer t;
        t.start();
        {
            FbTransaction tr(db);
            FbStatement r04(tr, QStringLiteral("update RELATORIOR04 set R04_DST = ?, R04_AST = ?, R04_NOM = ?, "
                                               "R04_INC = ?, R04_STD = ?, R04_VTL = ?, R04_MD5 = ? "
                                               "where R04_NFE = ? and R04_CRO = ? and R04_COO = ?"));
            roda(r04, {zero, zero, QString(), QString(), total, total, md5, BancadaVenda::Serie, 1, coo});
            tr.commit();
        }
        {
            FbTransaction tr(db);
            FbStatement r07(tr, QStringLiteral("insert into RELATORIOR07 (R07_NFE, R07_CRO, R07_COO, R07_FPA, R07_MOV, "
                                               "R07_CCF, R07_GNF, R07_VLR, R07_MD5) values (?, 1, ?, ?, ?, ?, 0, ?, ?)"));
            FbStatement a02(tr, QStringLiteral("insert into RELATORIOA02 (A02_COD, A02_DTE, A02_FPA, A02_TIP, A02_VLR, "
                                               "A02_MD5) values (gen_id(GEN_A02_COD, 1), ?, ?, '1', ?, ?)"));
            FbStatement conta(tr, QStringLiteral("insert into CONTROLEPAFMOV (CPM_TIP, CPM_CPT) values (?, ?)"));
            for (const auto &[fpa, vlr] : {std::pair{1, din}, std::pair{2, chq}}) {
                roda(r07, {BancadaVenda::Serie, coo, fpa, mov, coo, vlr, md5});
                roda(conta, {QStringLiteral("R07"), um});
                roda(a02, {hoje, QString::number(fpa), vlr, md5});
                roda(conta, {QStringLiteral("A02"), um});
            }
            FbStatement caixa(tr, QStringLiteral("insert into MOVIMENTOCAIXA (MCX_DTA, MCX_PER, MCX_COD, MCX_DHE, MCX_TIP, "
                                                 "MCX_VLR, MCX_DIN, MCX_CHQ, MCX_HIS, MCX_FUN) values (?, 1, "
                                                 "gen_id(GEN_MCX_COD, 1), ?, 8, ?, ?, ?, 'VENDA', 1) returning MCX_COD"));
            roda(caixa, {hoje, QDateTime::currentDateTime(), total, din, chq});
            caixa.next();
            const int mcx = caixa.value(0).toInt();
            FbStatement cheque(tr, QStringLiteral("insert into CHEQUE (CHQ_DTA, CHQ_PER, CHQ_MCX, CHQ_COD, CHQ_DTE, "
                                                  "CHQ_ORI, CHQ_FUN, CHQ_BCO, CHQ_VLT, CHQ_VLR, CHQ_DTV, CHQ_TIF) "
                                                  "values (?, 1, ?, 2, ?, 6, 1, '001', ?, ?, ?, 1)"));
            roda(cheque, {hoje, mcx, hoje, chq, chq, hoje.addDays(30)});
            FbStatement item(tr, QStringLiteral("update MOVIMENTOITENS set MOI_VLQ = ? where MOI_COD = ?"));
            for (int moi : itens)
                roda(item, {vlq, moi});
            FbStatement parcela(tr, QStringLiteral("insert into MOVIMENTOPARCELAS (MOP_MOV, MOP_NRO, MOP_DTV, MOP_VLR, "
                                                   "MOP_FPA) values (?, ?, ?, ?, ?)"));
            roda(parcela, {mov, 1, hoje, din, 1});
            roda(parcela, {mov, 2, hoje.addDays(30), chq, 2});
            FbStatement cab(tr, QStringLiteral("update MOVIMENTO set MOV_DTF = ?, MOV_PEF = 1, MOV_MCF = ?, MOV_TIC = '1', "
                                               "MOV_TTC = 1, MOV_TEF = 'N' where MOV_COD = ?"));
            roda(cab, {hoje, mcx, mov});
            tr.commit();
        }
        const double ms = double(t.nsecsElapsed()) / 1e6;
        fimInstrucoes(instrucoes);
        commit = double(db.activity().startCommitNs - antes) / 1e6;
        return ms;
    }
}

struct Medida {
    double fecha = 0;    // p50 of the close
    double piso = 0;     // p50 of one insert and its commit on the same file
    double escritas = 0; // p50 of the close's rows alone, in its two commits
    double razao = 0; // p50 of each close over the floor written right after it
    double commitFecha = 0; // p50 of a close's starting and committing
    double commitPiso = 0; // the same for its floor
    FbActivity soma;
};

// `vendas` closes of a 10-item sale paid in cash and cheque, on a station with `produtos`
// products, empty or at a year.
bool mede(bool ano, int vendas, int produtos, QTextStream &out, MessageRecorder &mensagens, Medida &m)
{
    BancadaVenda bancada;
    if (!bancada.prepara(ano ? QStringLiteral("fecha-ano") : QStringLiteral("fecha"), produtos, out, ano))
        return false;
    FbDatabase &db = bancada.db();
    EcfEmulator *ecf = &bancada.ecf();
    FakeServicosVenda servicos;
    FakeVisaoVenda visaoVenda;
    TMovVendaRules venda(bancada.dm(), bancada.estacao(), servicos, visaoVenda);
    venda.Carrega();
    FechamentoBancada fecha(bancada, venda);
    TPagamentoLinha dinheiro, cheque;
    dinheiro.MOP_VLR = Currency::fromString(QStringLiteral("50"));
    cheque.MOP_FPA = 2;
    cheque.MOP_VLR = Currency::fromString(QStringLiteral("49"));
    cheque.MOP_DTV = QDate::currentDate().addDays(30);
    cheque.CHQ_BCO = QStringLiteral("001");
    fecha.pagto.linhas = {dinheiro, cheque};

    std::vector<double> venda10, escritas, razao, commitFecha, commitPiso;
    for (int v = 0; v < vendas; ++v) {
        ecf->AbreCupom();
        for (int i = 1; i <= 10; ++i)
            ecf->VendeItem(QString::number(i), QStringLiteral("PRODUTO"), QStringLiteral("FF"), 1, 9.90);
        // Each item leaves the printer's grand total in the auxiliary file, so the close finds
        // it there already, as at the till.
        bancada.aux().ArquivoAuxiliar(0, Currency::fromDouble(ecf->GrandeTotal()));
        bancada.aux().ArquivoAuxiliar(1, Currency());
        venda.pNumCOO = ecf->NumCupom().toInt();
        venda.pNumCRO = ecf->NumCRO().toInt();
        venda.pNumCCF = ecf->NumCCF().toInt();
        QList<int> itens;
        const int mov = vendaAberta(db, venda.pNumCOO, venda.pNumCRO, venda.pNumCCF, itens);
        venda.RecarregaVenda();
        const FbActivity antes = db.activity();
        contaInstrucoes();
        QElapsedTimer t;
        t.start();
        const TFimPagamento fim = fecha.fecha();
        venda10.push_back(double(t.nsecsElapsed()) / 1e6);
        fimInstrucoes(ano ? "close year" : "close empty");
        const FbActivity &depois = db.activity();
        somaAtividade(m.soma, antes, depois);
        commitFecha.push_back(double(depois.startCommitNs - antes.startCommitNs) / 1e6);
        if (fim != TFimPagamento::Gravada) {
            out << "sale " << mov << " not written: " << mensagens.texts().join(QLatin1Char('|')) << "\n";
            return false;
        }
        double commit = 0;
        escritas.push_back(
            pisoEscritas(db, v, ano ? "close required writes year" : "close required writes empty", commit));
        commitPiso.push_back(commit);
        razao.push_back(venda10.back() / escritas.back());
    }
    m.fecha = mediana(venda10);
    m.piso = mediana(pisoInsertCommit(db, vendas));
    m.escritas = mediana(escritas);
    m.razao = mediana(razao);
    m.commitFecha = mediana(commitFecha);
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
    const int vendas = args.size() > 0 ? qMax(1, args.at(0).toInt()) : 50;
    const int produtos = args.size() > 1 ? qMax(10, args.at(1).toInt()) : 10;
    MessageRecorder mensagens;
    try {
        Medida vazio, ano;
        if (!mede(false, vendas, produtos, out, mensagens, vazio) || !mede(true, vendas, produtos, out, mensagens, ano))
            return 1;
        const auto ms = [](double v) { return QString::number(v, 'f', 3); };
        const auto x = [](double a, double b) { return QString::number(b > 0 ? a / b : 0, 'f', 2); };
        out << "close of a 10-item sale, 2 tenders, n=" << vendas << ", " << produtos << " products\n";
        out << "  empty: close p50 " << ms(vazio.fecha) << " ms; insert+commit p50 " << ms(vazio.piso)
            << " ms; required writes p50 " << ms(vazio.escritas) << " ms; close/floor " << x(vazio.fecha, vazio.piso)
            << " (target <= 6); close/required-floor " << x(vazio.fecha, vazio.escritas)
            << " (p50 of each close over the floor right after it " << QString::number(vazio.razao, 'f', 2) << ")\n";
        out << "  year (" << AnoLoja::Dias * AnoLoja::CuponsPorDia << " coupons, " << AnoLoja::Dias << " Z): close p50 "
            << ms(ano.fecha) << " ms; insert+commit p50 " << ms(ano.piso) << " ms; required writes p50 "
            << ms(ano.escritas) << " ms; close/floor " << x(ano.fecha, ano.piso) << "; close/required-floor "
            << x(ano.fecha, ano.escritas) << " (each " << QString::number(ano.razao, 'f', 2) << ")\n";
        out << "  year/empty " << x(ano.fecha, vazio.fecha) << " (target <= 1.15); required writes year/empty "
            << x(ano.escritas, vazio.escritas) << "\n";
        const FbActivity &soma = vazio.soma;
        out << "  per close (empty): " << atividadePorFechamento(soma, vendas) << "; "
            << QString::number(double(soma.startCommitNs) / vendas / 1e6, 'f', 3) << " ms of it starting and committing\n";
        out << "  starting and committing p50, close / its floor: empty " << ms(vazio.commitFecha) << " / "
            << ms(vazio.commitPiso) << " ms, year " << ms(ano.commitFecha) << " / " << ms(ano.commitPiso) << " ms\n";
        if (!mensagens.texts(MessageKind::Error).isEmpty())
            out << "errors: " << mensagens.texts(MessageKind::Error).join(QLatin1Char('|')) << "\n";
    } catch (const std::exception &e) {
        out << "error: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
