// Closing a sale of 10 items paid in two tenders (cash and cheque) as F8 does: the coupon closed
// on the emulated printer and the one closing transaction committed, on an empty database and
// on a shop's year, beside the floor of one insert and its commit in the same run.
#include "anoloja.h"
#include "bancadavenda.h"

#include <sale/movvenda_fechamento.h>
#include <sale/movvenda_pagamento.h>
#include <sale/movvenda_rules.h>

#include <core/clientdataset.h>
#include <core/fbdatabase.h>
#include <platform/ecf/ecfemulator.h>
#include <tests/support/messagerecorder.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTextStream>
#include <QtWidgets/QApplication>

#include <vector>

namespace {

int gerador(FbDatabase &db, const char *nome)
{
    FbTransaction tr(db);
    FbStatement st(tr, QStringLiteral("select gen_id(%1, 1) from RDB$DATABASE").arg(QLatin1String(nome)));
    st.execute();
    st.next();
    return st.value(0).toInt();
}

struct Medida {
    double fecha = 0;  // p50 of the close
    double piso = 0;   // p50 of one insert and its commit on the same file
    FbActivity soma;
};

// `vendas` closes of a 10-item sale paid in cash and cheque, empty or at a year.
bool mede(bool ano, int vendas, QTextStream &out, MessageRecorder &mensagens, Medida &m)
{
    const int produtos = 10;
    BancadaVenda bancada;
    if (!bancada.prepara(ano ? QStringLiteral("fecha-ano") : QStringLiteral("fecha"), produtos, out, ano))
        return false;
    TFrmDM &dm = bancada.dm();
    FbDatabase &db = bancada.db();
    EcfEmulator *ecf = &bancada.ecf();
    EcfStation &estacao = bancada.estacao();
    PafAuxiliaryFile &aux = bancada.aux();
    const QString Serie = BancadaVenda::Serie;
    {
        QFile ini(bancada.caminho(QStringLiteral("e.ini")));
        ini.open(QIODevice::WriteOnly);
        ini.write("[Propriedade Sistema]\r\nEdtDinheiroECF_Text=01\r\nEdtChequeECF_Text=02\r\n"
                  "EdtCartaoPOSECF_Text=03\r\nEdtCrediarioECF_Text=04\r\nEdtDevolucaoECF_Text=01\r\n");
    }
    estacao.VerificaECF();
    TMovVendaRules venda(dm, estacao);
    venda.Carrega();
    TMovVendaParcelas parcelas(venda);
    parcelas.Liga();
    TMovVendaFechamento fecha(dm, estacao, venda, parcelas);
    TPagamentoSimples pagto;
    TPagamentoLinha dinheiro, cheque;
    dinheiro.MOP_VLR = Currency::fromString(QStringLiteral("50"));
    cheque.MOP_FPA = 2;
    cheque.MOP_VLR = Currency::fromString(QStringLiteral("49"));
    cheque.MOP_DTV = QDate::currentDate().addDays(30);
    cheque.CHQ_BCO = QStringLiteral("001");
    pagto.linhas = {dinheiro, cheque};
    fecha.Pagamento = &pagto;
    fecha.GravaGrandeTotal = [&aux, ecf] {
        aux.ArquivoAuxiliar(0, Currency::fromDouble(ecf->GrandeTotal()));
        aux.ArquivoAuxiliar(1, Currency());
    };

    std::vector<double> venda10;
    for (int v = 0; v < vendas; ++v) {
        const int mov = gerador(db, "GEN_MOV_COD");
        ecf->AbreCupom();
        exec(db, QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_NFE, MOV_TOP, MOV_TOT, "
                                "MOV_FUN, MOV_ECF) values (?, 1, 'S', ?, ?, 99, 99, 1, ?)"),
             {mov, QDate::currentDate(), Serie, ecf->NumCupom().toInt()});
        for (int i = 1; i <= 10; ++i) {
            ecf->VendeItem(QString::number(i), QStringLiteral("PRODUTO"), QStringLiteral("FF"), 1, 9.90);
            exec(db, QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, MOI_PRU) "
                                    "values (gen_id(GEN_MOI_COD, 1), ?, ?, 'S', 1, 9.90)"),
                 {mov, i});
        }
        venda.RecarregaVenda();
        venda.pNumCOO = ecf->NumCupom().toInt();
        const FbActivity antes = db.activity();
        QElapsedTimer t;
        t.start();
        const TFimPagamento fim = fecha.BtnPagamentoClick();
        venda10.push_back(double(t.nsecsElapsed()) / 1e6);
        const FbActivity &depois = db.activity();
        m.soma.readWriteStarts += depois.readWriteStarts - antes.readWriteStarts;
        m.soma.readOnlyStarts += depois.readOnlyStarts - antes.readOnlyStarts;
        m.soma.commits += depois.commits - antes.commits;
        m.soma.rollbacks += depois.rollbacks - antes.rollbacks;
        m.soma.prepares += depois.prepares - antes.prepares;
        m.soma.executes += depois.executes - antes.executes;
        m.soma.startCommitNs += depois.startCommitNs - antes.startCommitNs;
        if (fim != TFimPagamento::Gravada) {
            out << "sale " << mov << " not written: " << mensagens.texts().join(QLatin1Char('|')) << "\n";
            return false;
        }
    }
    m.fecha = mediana(venda10);
    m.piso = mediana(pisoInsertCommit(db, vendas));
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int vendas = argc > 1 ? qMax(1, QByteArray(argv[1]).toInt()) : 50;
    QTextStream out(stdout);
    MessageRecorder mensagens;
    try {
        Medida vazio, ano;
        if (!mede(false, vendas, out, mensagens, vazio) || !mede(true, vendas, out, mensagens, ano))
            return 1;
        const auto ms = [](double v) { return QString::number(v, 'f', 3); };
        const auto x = [](double a, double b) { return QString::number(b > 0 ? a / b : 0, 'f', 2); };
        out << "close of a 10-item sale, 2 tenders, n=" << vendas << "\n";
        out << "  empty: close p50 " << ms(vazio.fecha) << " ms; insert+commit p50 " << ms(vazio.piso)
            << " ms; close/floor " << x(vazio.fecha, vazio.piso) << " (target <= 6)\n";
        out << "  year (" << AnoLoja::Dias * AnoLoja::CuponsPorDia << " coupons, " << AnoLoja::Dias
            << " Z): close p50 " << ms(ano.fecha) << " ms; insert+commit p50 " << ms(ano.piso) << " ms\n";
        out << "  year/empty " << x(ano.fecha, vazio.fecha) << " (target <= 1.15)\n";
        const auto porVenda = [vendas](qint64 n) { return QString::number(double(n) / vendas, 'f', 1); };
        const FbActivity &soma = vazio.soma;
        out << "  per close (empty): " << porVenda(soma.readWriteStarts) << " read-write transactions, "
            << porVenda(soma.readOnlyStarts) << " read-only starts, " << porVenda(soma.commits) << " commits, "
            << porVenda(soma.rollbacks) << " rollbacks, " << porVenda(soma.executes) << " statements run, "
            << porVenda(soma.prepares) << " prepared; "
            << QString::number(double(soma.startCommitNs) / vendas / 1e6, 'f', 3) << " ms of it starting and committing\n";
        if (!mensagens.texts(MessageKind::Error).isEmpty())
            out << "errors: " << mensagens.texts(MessageKind::Error).join(QLatin1Char('|')) << "\n";
    } catch (const std::exception &e) {
        out << "error: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
