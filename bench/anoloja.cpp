#include "anoloja.h"

#include <core/currency.h>
#include <core/fbdatabase.h>
#include <core/pafcontrol.h>
#include <core/scrambler.h>
#include <platform/ecf/ecfemulator.h>
#include <tests/support/tempdatabase.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTextStream>

namespace {

const QString Serie = QStringLiteral("EM010000000000000001");

// One trading day of the database: the till opened and closed, and each coupon with its
// items, R04, R05, one or two tenders (R07, A02 and the sale's lines) and its cash entry.
const char *const DiaSql = R"(execute block (DIA date = ?, COO0 integer = ?, NFE varchar(20) = ?) as
declare variable I integer;
declare variable K integer;
declare variable MOV integer;
declare variable COO integer;
declare variable MCX integer;
begin
  insert into CAIXA (CXA_DTA, CXA_PER, CXA_FUN, CXA_DHA, CXA_DHF) values (:DIA, 1, 1, :DIA, :DIA);
  I = 0;
  while (I < 100) do
  begin
    MOV = gen_id(GEN_MOV_COD, 1);
    COO = COO0 + I;
    insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_DTF, MOV_PEF, MOV_NFE, MOV_TOP, MOV_TOT, MOV_FUN, MOV_ECF)
      values (:MOV, 1, 'S', :DIA, :DIA, '1', :NFE, 99, 99, 1, :COO);
    insert into RELATORIOR04 (R04_NFE, R04_COO, R04_CRO, R04_CDE, R04_DTE, R04_HRA, R04_MOV, R04_STD, R04_VTL, R04_MD5)
      values (:NFE, :COO, 1, :COO, :DIA, '10:00:00', :MOV, 99, 99, 'x');
    K = 1;
    while (K <= 10) do
    begin
      insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, MOI_PRU, MOI_DTE)
        values (gen_id(GEN_MOI_COD, 1), :MOV, :K, 'S', 1, 9.90, :DIA);
      insert into RELATORIOR05 (R05_NFE, R05_COO, R05_CRO, R05_ITE, R05_NCD, R05_PRO, R05_QTD, R05_PRU, R05_CTP, R05_MD5)
        values (:NFE, :COO, 1, :K, :COO, :K, 1, 9.90, 'F1', 'x');
      K = K + 1;
    end
    insert into RELATORIOR07 (R07_NFE, R07_CRO, R07_COO, R07_FPA, R07_MOV, R07_CCF, R07_GNF, R07_VLR, R07_MD5)
      values (:NFE, 1, :COO, 1, :MOV, :COO, 0, 50, 'x');
    insert into RELATORIOA02 (A02_COD, A02_DTE, A02_FPA, A02_TIP, A02_VLR, A02_MD5)
      values (gen_id(GEN_A02_COD, 1), :DIA, '1', '1', 50, 'x');
    insert into MOVIMENTOPARCELAS (MOP_MOV, MOP_NRO, MOP_DTV, MOP_VLR, MOP_FPA) values (:MOV, 1, :DIA, 50, 1);
    if (mod(I, 10) < 3) then
    begin
      insert into RELATORIOR07 (R07_NFE, R07_CRO, R07_COO, R07_FPA, R07_MOV, R07_CCF, R07_GNF, R07_VLR, R07_MD5)
        values (:NFE, 1, :COO, 2, :MOV, :COO, 0, 49, 'x');
      insert into RELATORIOA02 (A02_COD, A02_DTE, A02_FPA, A02_TIP, A02_VLR, A02_MD5)
        values (gen_id(GEN_A02_COD, 1), :DIA, '2', '1', 49, 'x');
      insert into MOVIMENTOPARCELAS (MOP_MOV, MOP_NRO, MOP_DTV, MOP_VLR, MOP_FPA) values (:MOV, 2, :DIA, 49, 2);
    end
    MCX = gen_id(GEN_MCX_COD, 1);
    insert into MOVIMENTOCAIXA (MCX_DTA, MCX_PER, MCX_COD, MCX_DHE, MCX_TIP, MCX_VLR, MCX_DIN, MCX_HIS, MCX_FUN)
      values (:DIA, 1, :MCX, :DIA, 8, 99, 99, 'VENDA', 1);
    I = I + 1;
  end
end)";

bool preenche(const QString &banco, const QString &ecf, QTextStream &out)
{
    QString erro;
    if (!TestSupport::TemplateDatabase::copyTo(banco, &erro)) {
        out << "template: " << erro << "\n";
        return false;
    }
    FbConnectParams p;
    p.database = banco;
    p.password = QStringLiteral("masterkey");
    FbDatabase db;
    db.attach(p);
    {
        FbTransaction tr(db);
        FbStatement st(tr, QStringLiteral("update or insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_TRI, PRO_VLR, "
                                          "PRO_QTD, PRO_UND) values (?, ?, ?, 'S', 9.90, 100000, 'UN') matching (PRO_COD)"));
        for (int i = 1; i <= AnoLoja::ItensPorCupom; ++i) {
            st.setParam(0, i);
            st.setParam(1, QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')));
            st.setParam(2, QStringLiteral("PRODUTO %1").arg(i));
            st.execute();
        }
        tr.commit();
    }
    const QDate hoje = QDate::currentDate();
    for (int d = 0; d < AnoLoja::Dias; ++d) {
        FbTransaction tr(db);
        FbStatement st(tr, QString::fromLatin1(DiaSql));
        st.setParam(0, hoje.addDays(d - AnoLoja::Dias));
        st.setParam(1, 1 + d * AnoLoja::CuponsPorDia);
        st.setParam(2, Serie);
        st.execute();
        tr.commit();
    }
    {
        // The counts the upgrade would have stored for these tables.
        FbTransaction tr(db);
        FbStatement del(tr, QStringLiteral("delete from CONTROLEPAF"));
        del.execute();
        FbStatement ins(tr, QStringLiteral("insert into CONTROLEPAF (CTP_TIP, CTP_CPT) values (?, ?)"));
        for (const char *tipo : {"ETQ", "PRO", "R01", "R02", "R03", "R04", "R05", "R06", "R07", "A02"}) {
            const QString code = QString::fromLatin1(tipo);
            ins.setParam(0, code);
            ins.setParam(1, EmbaralhaTexto(QString::number(ContaRegistrosPAF(tr, code)), chaveEmbaralhamento(), 0, 1));
            ins.execute();
        }
        tr.commit();
    }
    db.detach();

    // The printer: the same days, each closed by its Z, the clock running from now on.
    EcfEmulator printer(TPdvECFModelo::ecfBematech, ecf);
    printer.Ativar();
    for (int d = 0; d < AnoLoja::Dias; ++d) {
        printer.setClock(QDateTime(hoje.addDays(d - AnoLoja::Dias), QTime(9, 0)));
        for (int c = 0; c < AnoLoja::CuponsPorDia; ++c) {
            printer.AbreCupom();
            for (int i = 1; i <= AnoLoja::ItensPorCupom; ++i)
                printer.VendeItem(QString::number(i), QStringLiteral("PRODUTO %1").arg(i), QStringLiteral("FF"), 1, 9.90);
            printer.SubtotalizaCupom();
            printer.EfetuaPagamento(QStringLiteral("01"), 99.0);
            printer.FechaCupom();
        }
        printer.setClock(QDateTime(hoje.addDays(d - AnoLoja::Dias), QTime(20, 0)));
        printer.ReducaoZ();
    }
    printer.setClock(QDateTime::currentDateTime(), false);
    return true;
}

bool copiaPasta(const QString &de, const QString &para)
{
    QDir().mkpath(para);
    for (const QFileInfo &f : QDir(de).entryInfoList(QDir::Files)) {
        QFile::remove(para + QLatin1Char('/') + f.fileName());
        if (!QFile::copy(f.filePath(), para + QLatin1Char('/') + f.fileName()))
            return false;
    }
    return true;
}

} // namespace

namespace AnoLoja {

bool copia(const QString &banco, const QString &ecf, QTextStream &out)
{
    TestSupport::useTestLockFolder();
    const QFileInfo modelo(TestSupport::TemplateDatabase::templatePath());
    const QString pasta = modelo.absolutePath() + QStringLiteral("/ano-") + modelo.completeBaseName();
    if (!QFileInfo::exists(pasta + QStringLiteral("/pronto"))) {
        out << "filling a shop's year (once for this template)...\n";
        out.flush();
        QElapsedTimer t;
        t.start();
        QDir(pasta).removeRecursively();
        QDir().mkpath(pasta + QStringLiteral("/ecf"));
        if (!preenche(pasta + QStringLiteral("/ano.fdb"), pasta + QStringLiteral("/ecf"), out))
            return false;
        QFile pronto(pasta + QStringLiteral("/pronto"));
        pronto.open(QIODevice::WriteOnly);
        out << "year filled in " << t.elapsed() / 1000 << " s\n";
    }
    QFile::remove(banco);
    if (!QFile::copy(pasta + QStringLiteral("/ano.fdb"), banco) || !copiaPasta(pasta + QStringLiteral("/ecf"), ecf)) {
        out << "cannot copy the year from " << pasta << "\n";
        return false;
    }
    QFile(banco).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The copy writes as the caller asked, whichever program filled the year.
    try {
        FbServices(QString(), QStringLiteral("SYSDBA"), QStringLiteral("masterkey"))
            .setForcedWrites(banco, TestSupport::forcedWrites());
    } catch (const FbError &e) {
        out << "forced writes of " << banco << ": " << e.message() << "\n";
        return false;
    }
    return true;
}

} // namespace AnoLoja
