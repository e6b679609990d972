// Missed Z reductions: the support user's manual entry, driven on its screen, and the recovery
// from the text capture of the printed reductions with its grand totals.
#include <fiscal/ecf/reducaozmanual_rules.h>
#include <fiscal/ecf/relincluireducaoz.h>
#include <fiscal/paf/dm_relatoriospaf.h>

#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/pafcontrol.h>
#include <core/sistema.h>
#include <platform/ecf/ecfemulator.h>
#include <tests/support/sqlteste.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>
#include <widgets/currencyedit.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <tests/support/testmain.h>

namespace {

const QString SerieManual = QStringLiteral("EM010000000000000001");
const QString Outra = QStringLiteral("BE090000000000000002");

// A printed reduction as the capture holds it: the "CRZ    TR" heading, the counters line, the
// gross sales, DT, AT and Can-T lines, the totalizer lines, then the closing rule.
QStringList bloco(const QString &crz, int cro, int coo, const QDate &dtm, const QString &bruta,
                  const QStringList &totalizadores)
{
    QStringList l;
    l << QStringLiteral("CRZ    TR  CRO  COO        DATA       HORA");
    QString linha1 = QString(46, QLatin1Char(' '));
    linha1.replace(0, 4, crz.leftJustified(4));
    linha1.replace(11, 3, QString::number(cro).rightJustified(3, QLatin1Char('0')));
    linha1.replace(16, 9, QString::number(coo).rightJustified(9, QLatin1Char('0')));
    linha1.replace(27, 10, dtm.toString(QStringLiteral("dd/MM/yyyy")));
    linha1.replace(38, 8, QStringLiteral("23:59:01"));
    l << linha1;
    l << QStringLiteral("VENDA BRUTA DIARIA:");
    l << QStringLiteral("VENDA BRUTA") + bruta.rightJustified(24);
    l << QStringLiteral("DT: ") + QStringLiteral("10,00").rightJustified(18);
    l << QStringLiteral("AT: ") + QStringLiteral("2,50").rightJustified(18);
    l << QStringLiteral("CA: ") + QStringLiteral("1.000,00").rightJustified(18);
    l << totalizadores;
    l << QString(48, QLatin1Char('-'));
    return l;
}

// "T18,00    " + value at 11..23, or the same at column 25.
QString linhaT(const QString &percentual, const QString &valor, bool segundaColuna = false)
{
    QString l = QString(48, QLatin1Char(' '));
    const int base = segundaColuna ? 24 : 0;
    l.replace(base, 1, QStringLiteral("T"));
    l.replace(base + 1, 5, percentual);
    l.replace(base + 10, 13, valor.rightJustified(13));
    return l.trimmed().isEmpty() ? l : l.left(base + 23);
}

QString linhaLetra(const QString &letra, const QString &valor, bool segundaColuna = false)
{
    QString l = QString(48, QLatin1Char(' '));
    const int base = segundaColuna ? 24 : 0;
    l.replace(base, 1, letra);
    l.replace(base + (segundaColuna ? 5 : 4), 13, valor.rightJustified(13));
    return l.left(base + (segundaColuna ? 18 : 17));
}

} // namespace

class TstReducaoZManual : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TFrmDM> m_dm;
    EcfEmulator *m_ecf = nullptr;

    QVariant valor(const QString &texto, const QVariantList &params = {}) { return TestSupport::valorSql(m_dm->Conexao(), texto, params); }
    void sql(const QString &texto, const QVariantList &params = {}) { TestSupport::executaSql(m_dm->Conexao(), texto, params); }
    int controle(const QString &tipo)
    {
        FbTransaction t(m_dm->Conexao());
        return ValorControlePAF(t, tipo);
    }
    // A stored reduction, as the Z writer leaves it.
    void r02(const QString &serie, int crz, int cro, Currency vbd, Currency vgt)
    {
        sql(QStringLiteral("insert into RELATORIOR02 (R02_NFE, R02_CRZ, R02_COO, R02_CRO, R02_DTM, R02_DTE, R02_HRE, "
                           "R02_VBD, R02_VGT, R02_UAT, R02_MD5) values (?, ?, 1, ?, ?, ?, '10:00:00', ?, ?, 1, 'X')"),
            {serie, crz, cro, QDate(2024, 1, 1), QDate(2024, 1, 1), QVariant::fromValue(vbd), QVariant::fromValue(vgt)});
    }
    ReducaoZManual rules() { return ReducaoZManual(m_dm->writeTransaction(), *m_ecf, 0); }
    QString captura(const QStringList &linhas)
    {
        const QString arquivo = m_dir->filePath(QStringLiteral("data/rz.txt"));
        QFile f(arquivo);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(linhas.join(QStringLiteral("\r\n")).toLatin1());
        return arquivo;
    }
    // The manual entry on its screen, typed as the support user does.
    struct Digitado {
        QString serie, cro, crz, coo, dtm, dte, bruta, gt;
    };
    void digita(TFrmRelIncluiReducaoZ &tela, const Digitado &d)
    {
        const QList<QPair<QWidget *, QString>> campos{
            {tela.EdtSerial, d.serie}, {tela.EdtCRO, d.cro}, {tela.EdtCRZ, d.crz}, {tela.EdtCOO, d.coo},
            {tela.EdtDataMov, d.dtm}, {tela.EdtDataEmissao, d.dte}};
        for (const auto &c : campos) {
            auto *e = qobject_cast<QLineEdit *>(c.first);
            e->setFocus();
            e->selectAll();
            QTest::keyClick(e, Qt::Key_Home);
            QTest::keyClicks(e, c.second);
        }
        for (const auto &c : {qMakePair(tela.EdtVlrVendaBruta, d.bruta), qMakePair(tela.EdtVlrGrandeTotal, d.gt)}) {
            c.first->setFocus();
            c.first->selectAll();
            QTest::keyClicks(c.first, c.second);
        }
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/rzmanual-XXXXXX"));
        QDir().mkpath(m_dir->filePath(QStringLiteral("data")));
        QString erro;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(m_dir->filePath(QStringLiteral("pdv.fdb")), &erro),
                 qPrintable(erro));
        TFrmDMFactories &f = TFrmDM::Factories();
        f = TFrmDMFactories();
        const QString memoria = m_dir->filePath(QStringLiteral("ecf"));
        f.ecf = [this, memoria]() -> std::unique_ptr<TPdvECF> {
            auto e = std::make_unique<EcfEmulator>(TPdvECFModelo::ecfBematech, memoria);
            m_ecf = e.get();
            return e;
        };
        m_dm = std::make_unique<TFrmDM>(*TSistema::GetInstance());
        m_dm->Conectar(m_dir->filePath(QStringLiteral("pdv.fdb")));
        QVERIFY(m_ecf);
        m_ecf->Ativar();
    }
    void cleanup()
    {
        m_dm.reset();
        m_ecf = nullptr;
        TFrmDM::Factories() = TFrmDMFactories();
        m_dir.reset();
    }

    void inclusaoRecusaCamposFaltando_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("foco");
        QTest::newRow("sem série") << "serie" << "   " << "Favor informar o número de série!" << "EdtSerial";
        QTest::newRow("CRO 0") << "cro" << "0" << "Favor informar o CRO!" << "EdtCRO";
        QTest::newRow("CRZ vazio") << "crz" << "" << "Favor informar o CRZ!" << "EdtCRZ";
        QTest::newRow("COO letras") << "coo" << "ABC" << "Favor informar o COO!" << "EdtCOO";
        QTest::newRow("data do movimento inválida") << "dtm" << "31022024" << "Favor informar a data do movimento!"
                                                    << "EdtDataMov";
        QTest::newRow("sem data de emissão") << "dte" << "" << "Favor informar a data de emissão!" << "EdtDataEmissao";
    }
    void inclusaoRecusaCamposFaltando()
    {
        QFETCH(QString, campo);
        QFETCH(QString, texto);
        QFETCH(QString, mensagem);
        QFETCH(QString, foco);
        Digitado d{SerieManual, QStringLiteral("1"), QStringLiteral("15"), QStringLiteral("120"), QStringLiteral("10012024"),
                   QStringLiteral("11012024"), QStringLiteral("100,00"), QStringLiteral("1.000,00")};
        if (campo == QLatin1String("serie")) d.serie = texto;
        if (campo == QLatin1String("cro")) d.cro = texto;
        if (campo == QLatin1String("crz")) d.crz = texto;
        if (campo == QLatin1String("coo")) d.coo = texto;
        if (campo == QLatin1String("dtm")) d.dtm = texto;
        if (campo == QLatin1String("dte")) d.dte = texto;
        MessageRecorder rec;
        TFrmRelIncluiReducaoZ tela(nullptr, *m_dm);
        tela.resize(1366, 768);
        tela.show();
        tela.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&tela));
        digita(tela, d);
        QTest::keyClick(&tela, Qt::Key_F8);
        QCOMPARE(rec.texts(MessageKind::Information), QStringList{mensagem});
        QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), foco);
        QCOMPARE(valor(QStringLiteral("select count(*) from RELATORIOR02")).toInt(), 0);
    }

    // Counters typed with leading zeros, money in the Brazilian form, the grid filled by Enter:
    // the rows carry the digests of the stored integers, zeros rows included.
    void inclusaoGravaReducaoEGrade()
    {
        MessageRecorder rec;
        TFrmRelIncluiReducaoZ tela(nullptr, *m_dm);
        tela.resize(1366, 768);
        tela.show();
        tela.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&tela));
        QCOMPARE(tela.CtrlGridR03->rowCount(), 12);
        QCOMPARE(tela.CtrlGridR03->item(0, 1)->text(), QStringLiteral("AT"));
        QCOMPARE(tela.CtrlGridR03->item(6, 1)->text(), QStringLiteral("OPNF"));
        QCOMPARE(tela.CtrlGridR03->item(7, 1)->text(), QStringLiteral("01T1800"));
        QCOMPARE(tela.CtrlGridR03->item(9, 1)->text(), QStringLiteral("03T0700"));
        QCOMPARE(tela.CtrlGridR03->item(11, 1)->text(), QStringLiteral("05T0500"));
        const int r02Antes = controle(QStringLiteral("R02"));
        const int r03Antes = controle(QStringLiteral("R03"));
        digita(tela, {SerieManual, QStringLiteral("001"), QStringLiteral("0015"), QStringLiteral("000120"),
                      QStringLiteral("10012024"), QStringLiteral("11012024"), QStringLiteral("1.234,56"),
                      QStringLiteral("98.765,43")});
        // Enter in the grand total goes to the grid; Enter there walks down the values.
        QTest::keyClick(tela.EdtVlrGrandeTotal, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), tela.ValorR03(0));
        QTest::keyClicks(tela.ValorR03(0), QStringLiteral("2,50"));
        QTest::keyClick(tela.ValorR03(0), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), tela.ValorR03(1));
        for (int i = 1; i < 7; ++i)
            QTest::keyClick(tela.ValorR03(i), Qt::Key_Return);
        QTest::keyClicks(tela.ValorR03(7), QStringLiteral("1.000,10"));
        QTest::keyClick(tela.ValorR03(7), Qt::Key_Return);
        for (int i = 8; i < 12; ++i)
            QTest::keyClick(tela.ValorR03(i), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), tela.BtnGrava);
        tela.grab().save(m_dir->filePath(QStringLiteral("incluirz.png")));
        QTest::keyClick(&tela, Qt::Key_F8);
        QCOMPARE(rec.texts(MessageKind::Information), QStringList{QStringLiteral("Redução Z inserida com sucesso!")});
        QVERIFY(tela.isVisible());

        FbTransaction t(m_dm->Conexao());
        FbStatement st(t, QStringLiteral("select R02_CRO, R02_COO, R02_DTM, R02_DTE, R02_HRE, R02_VBD, R02_VGT, R02_MD5 "
                                         "from RELATORIOR02 where R02_NFE = ? and R02_CRZ = 15"));
        st.setParam(0, SerieManual);
        st.execute();
        QVERIFY(st.next());
        QCOMPARE(st.value(0).toInt(), 1);
        QCOMPARE(st.value(1).toInt(), 120);
        QCOMPARE(st.value(5).value<Currency>(), Currency::fromDouble(1234.56));
        QCOMPARE(st.value(6).value<Currency>(), Currency::fromDouble(98765.43));
        QCOMPARE(st.value(7).toString(),
                 PafDigest::md5({SerieManual, 1, 120, 15, QDate(2024, 1, 10), QDate(2024, 1, 11), st.value(4).toTime(),
                                 QVariant::fromValue(Currency::fromDouble(1234.56))}));
        QCOMPARE(valor(QStringLiteral("select count(*) from RELATORIOR03 where R03_CRZ = 15")).toInt(), 12);
        QCOMPARE(valor(QStringLiteral("select count(*) from RELATORIOR03 where R03_CRZ = 15 and R03_VAT = 0")).toInt(), 10);
        QCOMPARE(valor(QStringLiteral("select R03_MD5 from RELATORIOR03 where R03_CTP = '01T1800'")).toString(),
                 PafDigest::md5({SerieManual, 15, QStringLiteral("01T1800"), QVariant::fromValue(Currency::fromDouble(1000.10))}));
        QCOMPARE(controle(QStringLiteral("R02")), r02Antes + 1);
        QCOMPARE(controle(QStringLiteral("R03")), r03Antes + 12);

        // The same reduction again is refused and writes nothing.
        rec.clear();
        QTest::keyClick(&tela, Qt::Key_F8);
        QCOMPARE(rec.texts(MessageKind::Information), QStringList{QStringLiteral("Redução já existente, Favor verificar!")});
        QCOMPARE(controle(QStringLiteral("R02")), r02Antes + 1);
        QCOMPARE(controle(QStringLiteral("R03")), r03Antes + 12);
    }

    // Two blocks of the capture: one with a positive CRZ and one without; the known rates in both
    // columns, an unknown rate, F, I, N in both columns and the non-fiscal line.
    void capturaLeCodigosPelasPosicoes()
    {
        QStringList linhas{QStringLiteral("CRZ    TR (a primeira linha não abre bloco)")};
        linhas << bloco(QStringLiteral("0021"), 2, 345, QDate(2024, 3, 5), QStringLiteral("1.234,56"),
                        {linhaT(QStringLiteral("18,00"), QStringLiteral("1.000,00")),
                         linhaT(QStringLiteral("07,00"), QStringLiteral("200,00"), true),
                         linhaT(QStringLiteral("13,00"), QStringLiteral("9,99")),
                         linhaLetra(QStringLiteral("F"), QStringLiteral("11,00")),
                         linhaLetra(QStringLiteral("I"), QStringLiteral("12,00"), true),
                         linhaLetra(QStringLiteral("N"), QStringLiteral("13,00")),
                         QStringLiteral("ONE  ") + QStringLiteral("14,00").rightJustified(13)});
        linhas << bloco(QStringLiteral("TOT"), 2, 346, QDate(2024, 3, 6), QStringLiteral("5,00"), {});
        ReducaoZManual r = rules();
        const QList<ReducaoZCapturada> blocos = r.LeCaptura(linhas);
        QCOMPARE(blocos.size(), 1);
        const ReducaoZCapturada &z = blocos.first();
        QCOMPARE(z.crz, 21);
        QCOMPARE(z.cro, 2);
        QCOMPARE(z.coo, 345);
        QCOMPARE(z.dataMovimento, QDate(2024, 3, 5));
        QCOMPARE(z.vendaBruta, Currency::fromDouble(1234.56));
        QStringList codigos;
        for (const TotalizadorR03 &c : z.codigos)
            codigos << c.codigo + QLatin1Char('=') + QString::number(c.valor.toDouble(), 'f', 2);
        QCOMPARE(codigos, (QStringList{"DT=10.00", "AT=2.50", "Can-T=1000.00", "01T1800=1000.00", "03T0700=200.00",
                                       "F01=11.00", "I01=12.00", "N01=13.00", "OPNF=14.00"}));
    }

    // Recovery: a block already stored writes nothing; the new ones get R02, their R03 rows and
    // the running grand total from the stored predecessor; other printers and today's period are
    // left alone.
    void recuperaGravaReducoesEGrandesTotais()
    {
        r02(SerieManual, 10, 1, Currency::fromDouble(50), Currency::fromDouble(1000));
        r02(SerieManual, 9, 1, Currency::fromDouble(40), Currency::fromDouble(950));
        r02(Outra, 3, 1, Currency::fromDouble(70), Currency());
        const QDate hoje = QDate::currentDate();
        for (const QDate &d : {hoje, hoje.addDays(-1)})
            sql(QStringLiteral("insert into RELATORIOR01 (R01_NFE, R01_DTI, R01_DSB, R01_HSB, R01_NSE, R01_VEP) "
                               "values (?, ?, ?, '08:00:00', 1, '0206')"),
                {SerieManual, d, d});
        QStringList linhas{QStringLiteral("REDUCOES Z")};
        linhas << bloco(QStringLiteral("0010"), 1, 90, QDate(2024, 1, 10), QStringLiteral("999,00"), {});
        linhas << bloco(QStringLiteral("0011"), 1, 100, QDate(2024, 1, 11), QStringLiteral("100,00"),
                        {linhaT(QStringLiteral("18,00"), QStringLiteral("100,00"))});
        linhas << bloco(QStringLiteral("0012"), 1, 110, QDate(2024, 1, 12), QStringLiteral("200,00"), {});
        linhas << bloco(QStringLiteral("0013"), 1, 120, QDate(2024, 1, 13), QStringLiteral("300,00"), {});
        const int r02Antes = controle(QStringLiteral("R02"));
        const int r03Antes = controle(QStringLiteral("R03"));
        MessageRecorder rec;
        ReducaoZManual r = rules();
        QVERIFY(r.RecuperaReducaoZ(captura(linhas), SerieManual));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("OK")});
        auto gt = [&](const QString &serie, int crz) {
            return valor(QStringLiteral("select R02_VGT from RELATORIOR02 where R02_NFE = ? and R02_CRZ = ?"),
                         {serie, crz}).value<Currency>();
        };
        QCOMPARE(gt(SerieManual, 10), Currency::fromDouble(1000));
        QCOMPARE(gt(SerieManual, 11), Currency::fromDouble(1100));
        QCOMPARE(gt(SerieManual, 12), Currency::fromDouble(1300));
        QCOMPARE(gt(SerieManual, 13), Currency::fromDouble(1600));
        QCOMPARE(gt(Outra, 3), Currency());
        QCOMPARE(valor(QStringLiteral("select R02_VBD from RELATORIOR02 where R02_NFE = ? and R02_CRZ = 10"), {SerieManual})
                     .value<Currency>(),
                 Currency::fromDouble(50));
        QCOMPARE(valor(QStringLiteral("select count(*) from RELATORIOR03 where R03_CRZ = 10")).toInt(), 0);
        QCOMPARE(valor(QStringLiteral("select count(*) from RELATORIOR03 where R03_CRZ = 11")).toInt(), 4);
        QCOMPARE(controle(QStringLiteral("R02")), r02Antes + 3);
        QCOMPARE(controle(QStringLiteral("R03")), r03Antes + 10);
        QVERIFY(valor(QStringLiteral("select R01_DTF from RELATORIOR01 where R01_DTI = ?"), {hoje}).isNull());
        QCOMPARE(valor(QStringLiteral("select R01_DTF from RELATORIOR01 where R01_DTI = ?"), {hoje.addDays(-1)}).toDate(),
                 hoje.addDays(-1));

        // Run again: nothing new, the grand totals stay.
        rec.clear();
        QVERIFY(r.RecuperaReducaoZ(captura(linhas), SerieManual));
        QCOMPARE(controle(QStringLiteral("R02")), r02Antes + 3);
        QCOMPARE(gt(SerieManual, 13), Currency::fromDouble(1600));
    }
};

PDV_TEST_MAIN(TstReducaoZManual)
#include "tst_reducaozmanual.moc"
