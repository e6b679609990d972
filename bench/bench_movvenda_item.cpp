// Ringing up one item as the till does (code look-up among 100,000 products, the emulated fiscal
// printer, the item and its R05 row committed), beside the floor of one insert and its commit
// measured in the same run on the same embedded file.
#include <sale/movvenda_itens.h>
#include <sale/movvenda_rules.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/messages.h>
#include <core/pafcontrol.h>
#include <core/scrambler.h>
#include <fiscal/dm_arquivoauxiliar.h>
#include <fiscal/dm_ecf.h>
#include <platform/ecf/ecfemulator.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/tempdatabase.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTextStream>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <vector>

namespace {

const QString Chave = QStringLiteral("5F0K8RZ2WD7QM1XA");
const QString Serie = QStringLiteral("EM010000000000000001");

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void exec(FbDatabase &db, const QString &sql, const QVariantList &params = {})
{
    FbTransaction tr(db);
    FbStatement st(tr, sql);
    for (int i = 0; i < params.size(); ++i)
        st.setParam(i, params.at(i));
    st.execute();
    tr.commit();
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int itens = argc > 1 ? qMax(1, QByteArray(argv[1]).toInt()) : 100;
    const int produtos = argc > 2 ? qMax(1, QByteArray(argv[2]).toInt()) : 100000;
    QTextStream out(stdout);
    TestSupport::useTestLockFolder();
    QTemporaryDir raiz(TestSupport::tempRoot() + QStringLiteral("/bench-item-XXXXXX"));
    for (const char *r : {"data", "user", "docs", "program"}) {
        QDir().mkpath(raiz.filePath(QString::fromLatin1(r)));
        qputenv(QByteArray("PDV_") + QByteArray(r).toUpper() + "_ROOT", QFile::encodeName(raiz.filePath(QString::fromLatin1(r))));
    }
    const QString banco = raiz.filePath(QStringLiteral("pdv.fdb"));
    QString erro;
    if (!TestSupport::TemplateDatabase::copyTo(banco, &erro)) {
        out << "template: " << erro << "\n";
        return 1;
    }
    MessageRecorder mensagens;
    try {
        EcfEmulator *ecf = nullptr;
        const QString memoria = raiz.filePath(QStringLiteral("ecf"));
        TFrmDM::Factories().ecf = [&ecf, memoria]() -> std::unique_ptr<TPdvECF> {
            auto e = std::make_unique<EcfEmulator>(TPdvECFModelo::ecfBematech, memoria);
            ecf = e.get();
            return e;
        };
        TFrmDM dm;
        dm.Conectar(banco);
        FbDatabase &db = dm.Conexao();
        {
            FbTransaction tr(db);
            FbStatement st(tr, QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_TRI, PRO_VLR, PRO_QTD, "
                                              "PRO_UND) values (?, ?, ?, 'S', 9.90, 100000, 'UN')"));
            for (int i = 1; i <= produtos; ++i) {
                st.setParam(0, i);
                st.setParam(1, QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')));
                st.setParam(2, QStringLiteral("PRODUTO %1").arg(i));
                st.execute();
            }
            tr.commit();
        }
        exec(db, QStringLiteral("insert into CAIXA (CXA_DTA, CXA_PER, CXA_FUN, CXA_DHA) values (?, 1, 1, ?)"),
             {QDate::currentDate(), QDateTime(QDate::currentDate(), QTime(0, 0, 1))});
        dm.CDSCaixa().Open();
        TClientDataSet &p = dm.QryPropriedade();
        p.Close();
        for (const char *c : {"PRS_NFCE", "PRS_DCS", "PRS_DVL", "PRS_TPTA", "PRS_UPV", "PRS_VQE"})
            if (!p.FindField(QString::fromLatin1(c)))
                p.AddField(QString::fromLatin1(c), ftString, 10);
        p.CreateDataSet();
        p.AppendRecord({QStringLiteral("N"), QStringLiteral("6"), QStringLiteral("1"), QStringLiteral("S"),
                        QStringLiteral("S"), QStringLiteral("S")});
        ecf->Ativar();
        {
            QFile f(raiz.filePath(QStringLiteral("ArquivoAuxiliar.aax")));
            f.open(QIODevice::WriteOnly);
            for (int i = 1; i <= 25; ++i)
                f.write((EmbaralhaTexto(i == 20 ? Serie : i == 21 ? QStringLiteral("0") : QStringLiteral("x"), Chave, 0, 1)
                         + QStringLiteral("\r\n")).toLatin1());
        }
        PafAuxiliaryFile aux(raiz.filePath(QStringLiteral("ArquivoAuxiliar.aax")), raiz.filePath(QStringLiteral("e.ini")));
        aux.setChave(Chave);
        aux.setEcf(ecf);
        aux.setPropriedade(&p);
        dm.SetArquivoAuxiliar(std::make_shared<TArquivoAuxiliar>(aux.ArquivoAuxiliar(1, Currency())));
        aux.setDestino(dm.pArquivoAuxiliar());
        EcfStation estacao(*ecf, raiz.filePath(QStringLiteral("e.ini")));
        estacao.setPropriedade(&p);
        TMovVendaRules venda(dm, estacao);
        venda.Carrega();
        TMovVendaItens entrada(dm, estacao, aux, venda);
        entrada.Liga();
        entrada.AvisoProduto = [&out](const QString &m) { out << "aviso: " << m << "\n"; };

        // The first item opens the coupon; it is not part of the figures.
        entrada.EdtProdutoEnter(QStringLiteral("1"));
        std::vector<double> item, piso;
        for (int i = 0; i < itens; ++i) {
            const QString codigo = QString::number(1 + (i * 7919) % produtos);
            QElapsedTimer t;
            t.start();
            entrada.EdtProdutoEnter(codigo);
            item.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        db.executeImmediate(QStringLiteral("CREATE TABLE BENCH (ID INTEGER NOT NULL PRIMARY KEY, DESCRICAO VARCHAR(60), "
                                           "VALOR NUMERIC(15,2))"));
        for (int i = 0; i < itens; ++i) {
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
