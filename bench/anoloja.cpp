/*
 * Builds a shop's trading history once per shape, keeps it in a folder beside the template
 * database and copies it out for each run. copia picks the folder from the shape and the
 * template's name, has preenche fill it when its ready mark is missing, then copies database and
 * printer memory to the caller. preenche writes the catalogue first, then one execution of DiaSql
 * per day, then the record counts, and last replays coupons on the printer emulator. The catalogue
 * rules, DiaSql and the emulator loop describe the same sales in three places, so a change to one
 * usually needs the others.
 */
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

// Equal to BancadaVenda::Serie, which the sale bench writes into its auxiliary file; the two have
// to change together, or the year's rows would belong to another printer.
const QString Serie = QStringLiteral("EM010000000000000001");

// One trading day of the database: the till opened and closed, each coupon with its items
// (half of them taxed at 18 %, half under ST, spread over the catalogue, one size of a grid
// product), R04, R05, one or two tenders (R07, A02 and the sale's lines) and its cash entry,
// and the day's Z reduction (R02 with its R03 totalizers).
const char *const DiaSql = R"(execute block (DIA date = ?, COO0 integer = ?, NFE varchar(20) = ?, CRZ integer = ?,
  NPRO integer = ?, NCUP integer = ?) as
declare variable I integer;
declare variable K integer;
declare variable MOV integer;
declare variable COO integer;
declare variable MCX integer;
declare variable PRO integer;
declare variable GRD integer;
begin
  insert into CAIXA (CXA_DTA, CXA_PER, CXA_FUN, CXA_DHA, CXA_DHF) values (:DIA, 1, 1, :DIA, :DIA);
  I = 0;
  while (I < NCUP) do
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
      PRO = mod(COO * 10 + K, NPRO) + 1;
      GRD = null;
      if (PRO > 10 and mod(PRO, 4) <> 0) then GRD = 1;
      insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, MOI_PRU, MOI_DTE, MOI_GRD, MOI_Q01)
        values (gen_id(GEN_MOI_COD, 1), :MOV, :PRO, 'S', 1, 9.90, :DIA, :GRD, iif(:GRD is null, 0, 1));
      insert into RELATORIOR05 (R05_NFE, R05_COO, R05_CRO, R05_ITE, R05_NCD, R05_PRO, R05_QTD, R05_PRU, R05_CTP, R05_MD5)
        values (:NFE, :COO, 1, :K, :COO, :PRO, 1, 9.90, iif(mod(:PRO, 2) = 1, '01T1800', 'F01    '), 'x');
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
  insert into RELATORIOR02 (R02_NFE, R02_CRZ, R02_COO, R02_CRO, R02_DTM, R02_DTE, R02_HRE, R02_VBD, R02_VGT, R02_MD5)
    values (:NFE, :CRZ, :COO0 + :NCUP - 1, 1, :DIA, :DIA, '20:00:00', 9900, 9900 * :CRZ, 'x');
  insert into RELATORIOR03 (R03_NFE, R03_CRZ, R03_CRO, R03_CTP, R03_VAT, R03_MD5) values (:NFE, :CRZ, 1, '01T1800', 4950, 'x');
  insert into RELATORIOR03 (R03_NFE, R03_CRZ, R03_CRO, R03_CTP, R03_VAT, R03_MD5) values (:NFE, :CRZ, 1, 'F01', 4950, 'x');
end)";

bool preenche(const QString &banco, const QString &ecf, QTextStream &out, const AnoLoja::Forma &forma)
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
        // A clothing shop's catalogue: three products in four with a grid of five sizes, but for
        // the ten the sale benchmarks sell, which keep their shape.
        FbTransaction tr(db);
        // The size grid goes in first because the products below refer to it as grid 1. The
        // matching clause updates a row the template already has instead of failing on its key.
        FbStatement grade(tr, QStringLiteral("update or insert into GRADE (GRD_COD, GRD_NOM, GRD_G01, GRD_G02, "
                                             "GRD_G03, GRD_G04, GRD_G05) values (1, 'ADULTO', 'PP', 'P', 'M', 'G', "
                                             "'GG') matching (GRD_COD)"));
        grade.execute();
        FbStatement st(tr, QStringLiteral("update or insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_TRI, PRO_ICM, "
                                          "PRO_VLR, PRO_PRC, PRO_CFI, PRO_QTD, PRO_UND, PRO_TER, PRO_GRD, PRO_G01, "
                                          "PRO_G02, PRO_G03, PRO_G04, PRO_G05, PRO_Q01, PRO_Q02, PRO_Q03, PRO_Q04, "
                                          "PRO_Q05) values (?, ?, ?, ?, ?, 9.90, 5, '61091000', 100000, 'UN', 'S', ?, "
                                          "?, ?, ?, ?, ?, ?, ?, ?, ?, ?) matching (PRO_COD)"));
        for (int i = 1; i <= AnoLoja::Produtos; ++i) {
            const bool venda = i <= AnoLoja::ItensPorCupom;
            // The same test as in DiaSql, which gives an item a grid when its product is above 10
            // and not a multiple of 4. Product 12 has none, product 13 has one; if the two drifted
            // apart, items would be sold by size from products without sizes.
            const bool grade = !venda && i % 4 != 0;
            // The order follows the question marks of the statement: five leading values, the
            // grid, five size names and five size quantities, sixteen in all. Product 13 becomes
            // code "000013", taxed T at 18, and product 14 is F at 0, which agrees with the odd
            // and even totalizers DiaSql writes.
            QVariantList v = {i,
                              QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')),
                              QStringLiteral("PRODUTO %1").arg(i),
                              venda   ? QStringLiteral("S")
                              : i % 2 ? QStringLiteral("T")
                                      : QStringLiteral("F"),
                              !venda && i % 2 ? 18 : 0,
                              grade ? QVariant(1) : QVariant()};
            for (const char *tam : {"PP", "P", "M", "G", "GG"})
                v << (grade ? QVariant(QString::fromLatin1(tam)) : QVariant());
            // The five sizes add up to the product's stock: 99960 + 4 × 10 = 100000, the fixed
            // PRO_QTD. A product without a grid gets zeros here and null size names.
            for (int q : {99960, 10, 10, 10, 10})
                v << (grade ? q : 0);
            for (int k = 0; k < v.size(); ++k)
                st.setParam(k, v.at(k));
            st.execute();
        }
        tr.commit();
    }
    const QDate hoje = QDate::currentDate();
    const QDate cheio = AnoLoja::inicioDoUltimoMes();
    // Coupon numbers run on over the whole history and never restart with a day: at 100 a day, the
    // first day takes 1 to 100 and the second starts at 101.
    int coo = 1;
    for (int d = 0; d < forma.dias; ++d) {
        // With 300 days, d = 0 is 300 days ago and d = 299 is yesterday, so today stays free for
        // the benchmark's own sales.
        const QDate dia = hoje.addDays(d - forma.dias);
        // The month's end is exclusive: with fatorMes 5, each day from the first of last month up
        // to its last day gets 500 coupons, and the first of this month is back to 100.
        const int cupons = AnoLoja::CuponsPorDia * (dia >= cheio && dia < cheio.addMonths(1) ? forma.fatorMes : 1);
        FbTransaction tr(db);
        FbStatement st(tr, QString::fromLatin1(DiaSql));
        // Parameters go by position, in the order of the block's header: DIA, COO0, NFE, CRZ,
        // NPRO, NCUP. Each day is a single round trip in its own transaction, as the loops over
        // coupons and items run inside the server.
        st.setParam(0, dia);
        st.setParam(1, coo);
        st.setParam(2, Serie);
        // The day's Z number, counted from 1. DiaSql also derives the running grand total from it,
        // as 9900 × CRZ, so the third day stores 29700.
        st.setParam(3, d + 1);
        // The catalogue size bounds the product formula mod(COO * 10 + K, NPRO) + 1. Coupon 1
        // sells products 12 to 21 and coupon 2 sells 22 to 31, so with 4000 products 400 coupons
        // go once round the catalogue.
        st.setParam(4, AnoLoja::Produtos);
        st.setParam(5, cupons);
        st.execute();
        tr.commit();
        coo += cupons;
    }
    {
        // The counts the upgrade would have stored for these tables.
        FbTransaction tr(db);
        // Clears whatever counts the template brought, so that each table ends with one row.
        FbStatement del(tr, QStringLiteral("delete from CONTROLEPAF"));
        del.execute();
        FbStatement ins(tr, QStringLiteral("insert into CONTROLEPAF (CTP_TIP, CTP_CPT) values (?, ?)"));
        for (const char *tipo : {"ETQ", "PRO", "R01", "R02", "R03", "R04", "R05", "R06", "R07", "A02"}) {
            const QString code = QString::fromLatin1(tipo);
            ins.setParam(0, code);
            // Counted after the days are committed, so the rows just filled are included. The
            // number is stored as scrambled text, and has to be scrambled with the key and
            // arguments its reader expects.
            ins.setParam(1, EmbaralhaTexto(QString::number(ContaRegistrosPAF(tr, code)), chaveEmbaralhamento(), 0, 1));
            ins.execute();
        }
        tr.commit();
    }
    // copia copies the database as a plain file afterwards, so no connection may still hold it
    // open.
    db.detach();
    if (!forma.impressora)
        return true;

    // The printer: the same days, each closed by its Z, the clock running from now on.
    EcfEmulator printer(TPdvECFModelo::ecfBematech, ecf);
    printer.Ativar();
    for (int d = 0; d < forma.dias; ++d) {
        // The emulator stamps what it does with its own clock, so the date is set before the day's
        // first coupon.
        printer.setClock(QDateTime(hoje.addDays(d - forma.dias), QTime(9, 0)));
        for (int c = 0; c < AnoLoja::CuponsPorDia; ++c) {
            printer.AbreCupom();
            // Ten items at 9.90 make 99.00, exactly the payment below, so the coupon closes with
            // no change. These are products 1 to 10, the ones without a grid.
            for (int i = 1; i <= AnoLoja::ItensPorCupom; ++i)
                printer.VendeItem(QString::number(i), QStringLiteral("PRODUTO %1").arg(i), QStringLiteral("FF"), 1, 9.90);
            printer.SubtotalizaCupom();
            printer.EfetuaPagamento(QStringLiteral("01"), 99.0);
            printer.FechaCupom();
        }
        // Eight in the evening is also the hour DiaSql writes in R02_HRE, and one reduction a day
        // keeps the printer's count in step with CRZ.
        printer.setClock(QDateTime(hoje.addDays(d - forma.dias), QTime(20, 0)));
        printer.ReducaoZ();
    }
    printer.setClock(QDateTime::currentDateTime(), false);
    return true;
}

// Copies only the files directly in the folder, not subfolders, and leaves other files in the
// target alone. An empty source is a success, which is the case of a shape without printer memory.
// A failure stops at once and keeps the files already copied.
bool copiaPasta(const QString &de, const QString &para)
{
    QDir().mkpath(para);
    for (const QFileInfo &f : QDir(de).entryInfoList(QDir::Files)) {
        // QFile::copy refuses to overwrite, so an existing target has to go first.
        QFile::remove(para + QLatin1Char('/') + f.fileName());
        if (!QFile::copy(f.filePath(), para + QLatin1Char('/') + f.fileName()))
            return false;
    }
    return true;
}

} // namespace

namespace AnoLoja {

QDate inicioDoUltimoMes()
{
    const QDate hoje = QDate::currentDate();
    // Goes through the first of the month, so the day of today plays no part: 31 March gives 1
    // February, and any day in January gives 1 December of the year before.
    return QDate(hoje.year(), hoje.month(), 1).addMonths(-1);
}

bool copia(const QString &banco, const QString &ecf, QTextStream &out, const Forma &forma)
{
    TestSupport::useTestLockFolder();
    const QFileInfo modelo(TestSupport::TemplateDatabase::templatePath());
    // Named by the year's shape, so a template's year of an older shape is built again.
    const Forma padrao;
    // The default shape adds nothing to the folder name. Sixty days with factor 5 and no printer
    // give "d60-f5-sem-ecf-", so shapes never share a folder.
    const QString nomeForma = forma.dias == padrao.dias && forma.fatorMes == padrao.fatorMes && forma.impressora
                                  ? QString()
                                  : QStringLiteral("d%1-f%2%3-")
                                        .arg(forma.dias)
                                        .arg(forma.fatorMes)
                                        .arg(forma.impressora ? QString() : QStringLiteral("-sem-ecf"));
    const QString pasta = modelo.absolutePath() + QStringLiteral("/ano2-") + nomeForma + modelo.completeBaseName();
    // Only the mark counts, not the database file: a fill that was interrupted leaves no mark, and
    // the next call starts over. A year found ready is used as it stands, ending on the day before
    // it was filled.
    if (!QFileInfo::exists(pasta + QStringLiteral("/pronto"))) {
        out << "filling a shop's year (once for this template)...\n";
        out.flush();
        QElapsedTimer t;
        t.start();
        // Removes what an unfinished fill left behind, since preenche expects to start from a
        // fresh copy of the template.
        QDir(pasta).removeRecursively();
        QDir().mkpath(pasta + QStringLiteral("/ecf"));
        if (!preenche(pasta + QStringLiteral("/ano.fdb"), pasta + QStringLiteral("/ecf"), out, forma))
            return false;
        // Written last, once everything is in place. The file stays empty; its existence is the
        // whole message.
        QFile pronto(pasta + QStringLiteral("/pronto"));
        pronto.open(QIODevice::WriteOnly);
        out << "year filled in " << t.elapsed() / 1000 << " s\n";
    }
    QFile::remove(banco);
    if (!QFile::copy(pasta + QStringLiteral("/ano.fdb"), banco) || !copiaPasta(pasta + QStringLiteral("/ecf"), ecf)) {
        out << "cannot copy the year from " << pasta << "\n";
        return false;
    }
    // QFile::copy carries over the source's permissions, so the owner's right to write is set
    // explicitly on the copy.
    QFile(banco).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The copy writes as the caller asked, whichever program filled the year.
    try {
        // Forced writes are a setting kept inside the database file, so it is changed on each copy
        // after copying and the stored year stays as it was.
        FbServices(QString(), QStringLiteral("SYSDBA"), QStringLiteral("masterkey"))
            .setForcedWrites(banco, TestSupport::forcedWrites());
    } catch (const FbError &e) {
        out << "forced writes of " << banco << ": " << e.message() << "\n";
        return false;
    }
    return true;
}

} // namespace AnoLoja
