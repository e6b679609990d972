// Ringing up one item as the till does (code look-up among 100,000 products, the emulated fiscal
// printer, the item and its R05 row committed), beside the floor of one insert and its commit
// measured in the same run on the same embedded file.
#include "bancadavenda.h"

#include <sale/movvenda_itens.h>
#include <sale/movvenda_rules.h>

#include <core/fbdatabase.h>
#include <core/pafcontrol.h>
#include <tests/support/messagerecorder.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QTextStream>
#include <QtWidgets/QApplication>

#include <vector>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int itens = argc > 1 ? qMax(1, QByteArray(argv[1]).toInt()) : 100;
    const int produtos = argc > 2 ? qMax(1, QByteArray(argv[2]).toInt()) : 100000;
    QTextStream out(stdout);
    MessageRecorder mensagens;
    try {
        BancadaVenda bancada;
        if (!bancada.prepara(QStringLiteral("item"), produtos, out))
            return 1;
        TFrmDM &dm = bancada.dm();
        FbDatabase &db = bancada.db();
        EcfStation &estacao = bancada.estacao();
        PafAuxiliaryFile &aux = bancada.aux();
        TMovVendaRules venda(dm, estacao);
        venda.Carrega();
        TMovVendaItens entrada(dm, estacao, aux, venda);
        entrada.Liga();
        entrada.AvisoProduto = [&out](const QString &m) { out << "aviso: " << m << "\n"; };

        // The first item opens the coupon; it is not part of the figures.
        entrada.EdtProdutoEnter(QStringLiteral("1"));
        std::vector<double> item;
        for (int i = 0; i < itens; ++i) {
            const QString codigo = QString::number(1 + (i * 7919) % produtos);
            QElapsedTimer t;
            t.start();
            entrada.EdtProdutoEnter(codigo);
            item.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        const std::vector<double> piso = pisoInsertCommit(db, itens);
        // What the database alone must write for an item: the item row (its stock trigger), the
        // header totals, R05 and its PAF count, in one commit, with no look-up, printer or file.
        std::vector<double> linhas;
        int ultimo = 0, mov = 0;
        {
            FbTransaction tr(db);
            FbStatement q(tr, QStringLiteral("select max(MOI_COD), max(MOI_MOV) from MOVIMENTOITENS"));
            q.execute();
            if (q.next()) {
                ultimo = q.value(0).toInt();
                mov = q.value(1).toInt();
            }
        }
        for (int i = 0; i < itens; ++i) {
            QElapsedTimer t;
            t.start();
            FbTransaction tr(db);
            FbStatement a(tr, QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_SIT, MOI_PRO, MOI_DTE, "
                                             "MOI_QTD, MOI_PRU, MOI_VLQ) select gen_id(GEN_MOI_COD, 1), MOI_MOV, MOI_SIT, "
                                             "MOI_PRO, MOI_DTE, MOI_QTD, MOI_PRU, MOI_VLQ from MOVIMENTOITENS "
                                             "where MOI_COD = ?"));
            a.setParam(0, ultimo);
            a.execute();
            FbStatement b(tr, QStringLiteral("update MOVIMENTO set MOV_TOP = MOV_TOP + 1, MOV_TOT = MOV_TOT + 1 "
                                             "where MOV_COD = ?"));
            b.setParam(0, mov);
            b.execute();
            FbStatement c(tr, QStringLiteral("insert into RELATORIOR05 (R05_NFE, R05_COO, R05_CRO, R05_ITE, R05_NCD, "
                                             "R05_PRO, R05_QTD, R05_PRU, R05_CTP, R05_MD5) select first 1 R05_NFE, "
                                             "R05_COO, R05_CRO, ?, R05_NCD, R05_PRO, R05_QTD, R05_PRU, R05_CTP, R05_MD5 "
                                             "from RELATORIOR05 order by R05_COO desc"));
            c.setParam(0, 100000 + i);
            c.execute();
            GravaControlePAF(tr, QStringLiteral("R05"), 1);
            tr.commit();
            linhas.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        const double mi = mediana(item), mp = mediana(piso);
        const double ml = mediana(linhas);
        out << QStringLiteral("the item's rows alone, one commit: p50=%1 ms; ratio=%2\n")
                   .arg(ml, 0, 'f', 3)
                   .arg(mp > 0 ? ml / mp : 0, 0, 'f', 2);
        out << QStringLiteral("item on %1 products: n=%2 p50=%3 ms; insert+commit p50=%4 ms; ratio=%5 (target <= 3)\n")
                   .arg(produtos)
                   .arg(itens)
                   .arg(mi, 0, 'f', 3)
                   .arg(mp, 0, 'f', 3)
                   .arg(mp > 0 ? mi / mp : 0, 0, 'f', 2);
        if (!mensagens.texts(MessageKind::Error).isEmpty())
            out << "errors: " << mensagens.texts(MessageKind::Error).join(QLatin1Char('|')) << "\n";
    } catch (const std::exception &e) {
        out << "error: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
