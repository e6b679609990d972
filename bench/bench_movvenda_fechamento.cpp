// Closing a sale of 10 items paid in two tenders (cash and cheque) as F8 does: the coupon closed
// on the emulated printer and the one closing transaction committed, beside the floor of one
// insert and its commit measured in the same run on the same embedded file.
#include "bancadavenda.h"

#include <sale/movvenda_fechamento.h>
#include <sale/movvenda_pagamento.h>
#include <sale/movvenda_rules.h>

#include <core/clientdataset.h>
#include <core/fbdatabase.h>
#include <core/pafcontrol.h>
#include <platform/ecf/ecfemulator.h>
#include <tests/support/messagerecorder.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTextStream>
#include <QtWidgets/QApplication>

#include <vector>

namespace {

// Stored columns of a table in field order, computed ones left out.
QStringList colunas(FbDatabase &db, const QString &tabela)
{
    QStringList nomes;
    FbTransaction tr(db);
    FbStatement q(tr, QStringLiteral("select trim(rf.RDB$FIELD_NAME) from RDB$RELATION_FIELDS rf join RDB$FIELDS f "
                                     "on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE where rf.RDB$RELATION_NAME = ? "
                                     "and f.RDB$COMPUTED_BLR is null order by rf.RDB$FIELD_POSITION"));
    q.setParam(0, tabela);
    q.execute();
    while (q.next())
        nomes << q.value(0).toString();
    return nomes;
}

// "insert into T (...) select ... from T where ...", with one column taken from a parameter.
QString copiaLinha(FbDatabase &db, const QString &tabela, const QString &trocada, const QString &onde,
                   const QString &tipo = QStringLiteral("integer"))
{
    const QStringList nomes = colunas(db, tabela);
    QStringList valores;
    for (const QString &c : nomes)
        valores << (c == trocada ? QStringLiteral("cast(? as %1)").arg(tipo) : c);
    return QStringLiteral("insert into %1 (%2) select %3 from %1 where %4")
        .arg(tabela, nomes.join(QLatin1Char(',')), valores.join(QLatin1Char(',')), onde);
}

QList<int> inteiros(FbDatabase &db, const QString &sql)
{
    QList<int> lista;
    FbTransaction tr(db);
    FbStatement q(tr, sql);
    q.execute();
    while (q.next())
        lista << q.value(0).toInt();
    return lista;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int vendas = argc > 1 ? qMax(1, QByteArray(argv[1]).toInt()) : 50;
    const int produtos = 10;
    QTextStream out(stdout);
    MessageRecorder mensagens;
    try {
        BancadaVenda bancada;
        if (!bancada.prepara(QStringLiteral("fecha"), produtos, out))
            return 1;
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
        FbActivity soma;
        for (int v = 0; v < vendas; ++v) {
            const int mov = 1000 + v;
            ecf->AbreCupom();
            exec(db, QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_NFE, MOV_TOP, MOV_TOT, "
                                    "MOV_FUN, MOV_ECF) values (?, 1, 'S', ?, ?, 99, 99, 1, ?)"),
                 {mov, QDate::currentDate(), Serie, ecf->NumCupom().toInt()});
            for (int i = 1; i <= 10; ++i) {
                ecf->VendeItem(QString::number(i), QStringLiteral("PRODUTO"), QStringLiteral("FF"), 1, 9.90);
                exec(db, QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, MOI_PRU) "
                                        "values (?, ?, ?, 'S', 1, 9.90)"),
                     {mov * 100 + i, mov, i});
            }
            venda.RecarregaVenda();
            venda.pNumCOO = ecf->NumCupom().toInt();
            const FbActivity antes = db.activity();
            QElapsedTimer t;
            t.start();
            const TFimPagamento fim = fecha.BtnPagamentoClick();
            venda10.push_back(double(t.nsecsElapsed()) / 1e6);
            const FbActivity &depois = db.activity();
            soma.readWriteStarts += depois.readWriteStarts - antes.readWriteStarts;
            soma.readOnlyStarts += depois.readOnlyStarts - antes.readOnlyStarts;
            soma.commits += depois.commits - antes.commits;
            soma.rollbacks += depois.rollbacks - antes.rollbacks;
            soma.prepares += depois.prepares - antes.prepares;
            soma.executes += depois.executes - antes.executes;
            soma.startCommitNs += depois.startCommitNs - antes.startCommitNs;
            if (fim != TFimPagamento::Gravada) {
                out << "sale " << mov << " not written: " << mensagens.texts().join(QLatin1Char('|')) << "\n";
                return 1;
            }
        }
        const std::vector<double> piso = pisoInsertCommit(db, vendas);
        // What the database alone must write for a close, in the same two commits: R04 completed,
        // then two R07 and two A02 with their PAF counts, the cash movement, the cheque, the
        // header, the items' net values and the two instalments; no printer, file or look-up.
        const QString copiaR07 = copiaLinha(db, QStringLiteral("RELATORIOR07"), QStringLiteral("R07_NFE"),
                                            QStringLiteral("R07_MOV = ? and R07_FPA = ?"), QStringLiteral("varchar(20)"));
        const QString copiaA02 = copiaLinha(db, QStringLiteral("RELATORIOA02"), QStringLiteral("A02_COD"),
                                            QStringLiteral("A02_COD = ?"));
        const QString copiaMcx = copiaLinha(db, QStringLiteral("MOVIMENTOCAIXA"), QStringLiteral("MCX_COD"),
                                            QStringLiteral("MCX_COD = ?"));
        const QString copiaChq = copiaLinha(db, QStringLiteral("CHEQUE"), QStringLiteral("CHQ_MCX"),
                                            QStringLiteral("CHQ_MCX = ?"));
        const QString copiaMop = copiaLinha(db, QStringLiteral("MOVIMENTOPARCELAS"), QStringLiteral("MOP_NRO"),
                                            QStringLiteral("MOP_MOV = ? and MOP_NRO = ?"));
        const QList<int> a02 = inteiros(db, QStringLiteral("select A02_COD from RELATORIOA02 order by 1"));
        const QList<int> mcx = inteiros(db, QStringLiteral("select CHQ_MCX from CHEQUE order by 1"));
        std::vector<double> linhas;
        for (int v = 0; v < vendas && !a02.isEmpty() && !mcx.isEmpty(); ++v) {
            const int mov = 1000 + v;
            const QList<int> formas = inteiros(db, QStringLiteral("select R07_FPA from RELATORIOR07 where R07_MOV = %1").arg(mov));
            const auto rodar = [](FbTransaction &tr, const QString &sql, const QVariantList &params) {
                FbStatement st(tr, sql);
                for (int i = 0; i < params.size(); ++i)
                    st.setParam(i, params.at(i));
                st.execute();
            };
            const auto gerador = [](FbTransaction &tr, const char *nome) {
                FbStatement st(tr, QStringLiteral("select gen_id(%1, 1) from RDB$DATABASE").arg(QLatin1String(nome)));
                st.execute();
                st.next();
                return st.value(0).toInt();
            };
            QElapsedTimer t;
            t.start();
            {
                FbTransaction tr(db);
                rodar(tr, QStringLiteral("update RELATORIOR04 set R04_DST = R04_DST, R04_AST = R04_AST where R04_MOV = ?"),
                      {mov});
                GravaControlePAF(tr, QStringLiteral("R04"), 0);
                tr.commit();
            }
            FbTransaction tr(db);
            for (int k = 0; k < formas.size(); ++k) {
                rodar(tr, copiaR07, {QStringLiteral("COPIA%1").arg(v), mov, formas.at(k)});
                GravaControlePAF(tr, QStringLiteral("R07"), 1);
                rodar(tr, copiaA02, {gerador(tr, "GEN_A02_COD"), a02.at((2 * v + k) % a02.size())});
                GravaControlePAF(tr, QStringLiteral("A02"), 1);
            }
            const int novoMcx = gerador(tr, "GEN_MCX_COD");
            rodar(tr, copiaMcx, {novoMcx, mcx.at(v % mcx.size())});
            rodar(tr, copiaChq, {novoMcx, mcx.at(v % mcx.size())});
            rodar(tr, QStringLiteral("update MOVIMENTO set MOV_DTF = MOV_DTF, MOV_TTC = MOV_TTC where MOV_COD = ?"), {mov});
            for (int i = 1; i <= 10; ++i)
                rodar(tr, QStringLiteral("update MOVIMENTOITENS set MOI_VLQ = MOI_VLQ where MOI_COD = ?"), {mov * 100 + i});
            for (int n = 1; n <= 2; ++n)
                rodar(tr, copiaMop, {100 + n, mov, n});
            tr.commit();
            linhas.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        const double mv = mediana(venda10), mp = mediana(piso);
        const double ml = mediana(linhas);
        out << QStringLiteral("the close's rows alone, two commits: p50=%1 ms; ratio=%2\n")
                   .arg(ml, 0, 'f', 3)
                   .arg(mp > 0 ? ml / mp : 0, 0, 'f', 2);
        out << QStringLiteral("close of a 10-item sale, 2 tenders: n=%1 p50=%2 ms; insert+commit p50=%3 ms; "
                              "ratio=%4 (target <= 8)\n")
                   .arg(vendas)
                   .arg(mv, 0, 'f', 3)
                   .arg(mp, 0, 'f', 3)
                   .arg(mp > 0 ? mv / mp : 0, 0, 'f', 2);
        const auto porVenda = [vendas](qint64 n) { return QString::number(double(n) / vendas, 'f', 1); };
        out << "per close: " << porVenda(soma.readWriteStarts) << " read-write transactions, "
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
