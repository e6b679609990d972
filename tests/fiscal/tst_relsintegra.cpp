// The Sintegra screen: the month's FISCAL.TXT from the notes, the printer registers and the
// inventory of a seeded database, driven through its controls, and its refusals.
#include <fiscal/tributos/relsintegra.h>

#include <core/currency.h>
#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/inifile.h>
#include <core/sistema.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/sqlteste.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <tests/support/testmain.h>
#include <QtCore/QFile>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

class TstRelSintegra : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TFrmDM> m_dm;
    QString m_saida;

    void sql(const QString &texto, const QVariantList &params = {})
    {
        TestSupport::executaSql(m_dm->Conexao(), texto, params);
    }
    // The success message names the folder FISCAL.TXT went to.
    QString sucesso() const
    {
        return QStringLiteral("Arquivo Gerado com Sucesso!\rArquivo gerado em: ") + QDir::toNativeSeparators(m_saida);
    }
    QString arquivo() const { return m_saida + QStringLiteral("/FISCAL.TXT"); }
    QStringList linhas() const
    {
        QFile f(arquivo());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
    }
    static QStringList doTipo(const QStringList &l, const QString &tipo)
    {
        QStringList r;
        for (const QString &x : l)
            if (x.startsWith(tipo))
                r << x;
        return r;
    }
    void propriedades(const QString &cnpj, const QString &uf)
    {
        TClientDataSet &p = m_dm->QryPropriedade();
        p.Close();
        p.ClearFields();
        p.AddField(QStringLiteral("FIL_INF"), ftString, 20);
        p.AddField(QStringLiteral("MUN_EST"), ftString, 2);
        p.CreateDataSet();
        p.Append();
        p.FieldByName(QStringLiteral("FIL_INF"))->SetAsString(cnpj);
        p.FieldByName(QStringLiteral("MUN_EST"))->SetAsString(uf);
        p.Post();
    }
    // The screen shown with the contact typed and the month, folder and inventory date set.
    std::unique_ptr<TFrmRelSintegra> tela(const QString &mes, bool validaPR = false)
    {
        auto t = std::make_unique<TFrmRelSintegra>(nullptr, *m_dm, nullptr);
        t->show();
        t->EdtRespSintegra->clear();
        QTest::keyClicks(t->EdtRespSintegra, QStringLiteral("maria souza"));
        t->EdtDDDSintegra->setFocus();
        t->EdtDDDSintegra->setCursorPosition(0);
        QTest::keyClicks(t->EdtDDDSintegra, QStringLiteral("41"));
        t->EdtFoneSintegra->setFocus();
        t->EdtFoneSintegra->setCursorPosition(0);
        QTest::keyClicks(t->EdtFoneSintegra, QStringLiteral("333344445"));
        t->EdtInicio->setText(mes);
        t->DESalvar->setText(m_saida + QStringLiteral("\\"));
        t->DEate->setDate(QDate(2026, 10, 31));
        t->ChkValidaPR->setChecked(validaPR);
        return t;
    }
    // One reduction of printer EM01 on day d with its coupons' items; vgt 0 leaves the grand total out.
    void reducao(int crz, int cooFinal, const QDate &d, double vgt)
    {
        sql(QStringLiteral("insert into RELATORIOR02 (R02_NFE, R02_CRZ, R02_COO, R02_CRO, R02_DTM, R02_DTE, R02_HRE, "
                           "R02_VBD, R02_VGT, R02_UAT, R02_MD5) values ('EM01', ?, ?, 1, ?, ?, '20:00:00', 14.99, ?, "
                           "1, 'X')"),
            {crz, cooFinal, d, d, vgt});
        sql(QStringLiteral("insert into RELATORIOR03 (R03_NFE, R03_CRZ, R03_CRO, R03_CTP, R03_VAT) values "
                           "('EM01', ?, 1, ?, ?)"),
            {crz, QStringLiteral("01T1800"), 9.32});
        sql(QStringLiteral("insert into RELATORIOR03 (R03_NFE, R03_CRZ, R03_CRO, R03_CTP, R03_VAT) values "
                           "('EM01', ?, 1, 'AT', 99)"),
            {crz});
    }
    void cupom(int coo, const QDate &d, double subtotal, double desconto)
    {
        sql(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_DTE) values (?, 1, ?)"), {coo, d});
        sql(QStringLiteral("insert into RELATORIOR04 (R04_NFE, R04_COO, R04_CRO, R04_CDE, R04_DTE, R04_STD, R04_DST, "
                           "R04_AST, R04_VTL, R04_IDC, R04_HRA, R04_MOV) values ('EM01', ?, 1, ?, ?, ?, ?, 0, ?, 'N', "
                           "'10:00:00', ?)"),
            {coo, coo, d, subtotal, desconto, subtotal - desconto, coo});
    }
    void item(int coo, int ite, int pro, double qtd, double pru, const QString &ctp)
    {
        sql(QStringLiteral("insert into RELATORIOR05 (R05_NFE, R05_COO, R05_CRO, R05_ITE, R05_NCD, R05_PRO, R05_QTD, "
                           "R05_PRU, R05_CTP, R05_IDC) values ('EM01', ?, 1, ?, ?, ?, ?, ?, ?, 'N')"),
            {coo, ite, coo, pro, qtd, pru, ctp});
    }
    void produto(int cod, const QString &ccp, const QString &ncm, double qtd)
    {
        sql(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_UND, PRO_CFI, PRO_ICM, PRO_QTD, "
                           "PRO_PRC, PRO_TER) values (?, ?, ?, 'PC', ?, 18, ?, 10, 'N')"),
            {cod, ccp, QStringLiteral("PRODUTO ") + ccp, ncm, qtd});
    }
    // An own note of document `dof` with one item of product 1; the issuer numbers it 1, 2, 3...
    void nota(int cod, int dof, int numero, const QString &sts, const QDate &d, double total)
    {
        sql(QStringLiteral("insert into NOTAFISCAL (NFS_COD, NFS_DOF, NFS_NRO, NFS_STS, NFS_DTE, NFS_DTS, NFS_SEN, "
                           "NFS_SIT, NFS_TPC, NFS_INC, NFS_TON, NFS_BAS, NFS_ICM) values (?, ?, ?, ?, ?, ?, 'S', 'A', "
                           "'CNPJ', '98765432000198', ?, ?, ?)"),
            {cod, dof, numero, sts, d, d, total, total, total * 0.18});
        sql(QStringLiteral(
                "insert into NOTAFISCALITENS (NFI_COD, NFI_NFS, NFI_PRO, NFI_QTD, NFI_TOT, NFI_BAS, NFI_ICP, "
                "NFI_ICV, NFI_CFO, NFI_CST, NFI_DES) values (?, ?, 1, 1, ?, ?, 18, ?, '5102', '000', 0)"),
            {cod, cod, total, total, total * 0.18});
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/sintegra-XXXXXX"));
        qputenv("PDV_DATA_ROOT", m_dir->filePath(QStringLiteral("dados")).toUtf8());
        QString erro;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(m_dir->filePath(QStringLiteral("pdv.fdb")), &erro),
                 qPrintable(erro));
        TFrmDM::Factories() = TFrmDMFactories();
        m_dm = std::make_unique<TFrmDM>(*TSistema::GetInstance());
        m_dm->Conectar(m_dir->filePath(QStringLiteral("pdv.fdb")));
        m_saida = m_dir->filePath(QStringLiteral("saida"));
        QDir().mkpath(m_saida);
        propriedades(QStringLiteral("12345678000195"), QStringLiteral("SC"));
        sql(QStringLiteral("insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST) values (1, 'CURITIBA', 'PR')"));
        sql(QStringLiteral(
            "insert into FILIAL (FIL_COD, FIL_INF, FIL_INE, FIL_RAZ, FIL_END, FIL_MUN, FIL_BAI, FIL_CEP) "
            "values (1, '12345678000195', '123.456.789', 'CONFECÇÕES MODELO', 'RUA DAS FLORES', 1, "
            "'CENTRO', '80000000')"));
    }
    void cleanup()
    {
        m_dm.reset();
        TFrmDM::Factories() = TFrmDMFactories();
        m_dir.reset();
        qunsetenv("PDV_DATA_ROOT");
    }

    // An empty month: 10, 11 and 90 only, each of 126 characters, no final line end; the chosen
    // purpose is in record 10 and the contact is remembered for the next time.
    void mesVazio()
    {
        MessageRecorder rec;
        {
            auto t = tela(QStringLiteral("11/2026"));
            t->CBApresentacao->setCurrentIndex(1);
            // The arrows step the month; the generation takes the one shown.
            QTest::mouseClick(t->UpdInicioDown, Qt::LeftButton);
            QCOMPARE(t->EdtInicio->text(), QStringLiteral("10/2026"));
            QTest::mouseClick(t->UpdInicioUp, Qt::LeftButton);
            QTest::keyClick(t.get(), Qt::Key_F8);
            QCOMPARE(rec.texts(), QStringList{sucesso()});
        }
        QFile f(arquivo());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bruto = f.readAll();
        QVERIFY(!bruto.endsWith('\n'));
        const QStringList l = linhas();
        QCOMPARE(l.size(), 3);
        for (const QString &x : l)
            QCOMPARE(x.size(), 126);
        QCOMPARE(l.at(0).mid(107, 16), QStringLiteral("2026110120261130"));
        QCOMPARE(l.at(0).right(1), QStringLiteral("2"));
        QCOMPARE(l.at(0).mid(16, 14), QStringLiteral("123456789     "));
        QCOMPARE(l.at(1).mid(36, 8), QStringLiteral("00000S/N"));
        QCOMPARE(l.at(1).mid(86, 11), QStringLiteral("MARIA SOUZA"));
        QCOMPARE(l.at(1).right(12), QStringLiteral("004133334444"));
        QCOMPARE(l.at(2).mid(30, 10), QStringLiteral("9900000003"));
        QCOMPARE(l.at(2).right(1), QStringLiteral("1"));

        auto outra = std::make_unique<TFrmRelSintegra>(nullptr, *m_dm, nullptr);
        QCOMPARE(outra->EdtRespSintegra->text(), QStringLiteral("MARIA SOUZA"));
        QCOMPARE(SintegraDigitosTeste(outra->EdtFoneSintegra->text()), QStringLiteral("333344445"));
    }

    // The refusals: no contact, a folder that cannot take the file (OK retries, Cancel stops), a folder
    // field left on a missing folder, no branch; none writes FISCAL.TXT. A shop in PR gets the VALIDA-PR layout.
    void recusas()
    {
        MessageRecorder rec;
        auto t = tela(QStringLiteral("11/2026"));
        t->EdtRespSintegra->clear();
        QTest::keyClick(t.get(), Qt::Key_F8);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Favor Verificar os Dados Do Responsável.")});

        rec.clear();
        t = tela(QStringLiteral("11/2026"));
        t->DESalvar->setText(m_dir->filePath(QStringLiteral("nao-existe")));
        rec.queueReplies({MessageReply::Ok, MessageReply::Cancel});
        QTest::keyClick(t.get(), Qt::Key_F8);
        QCOMPARE(rec.texts(MessageKind::Error),
                 (QStringList{QStringLiteral("Diretório Inválido!"), QStringLiteral("Diretório Inválido!")}));

        // Leaving the folder field on a folder that does not exist.
        rec.clear();
        t->DESalvar->setFocus();
        t->DESalvar->setText(m_dir->filePath(QStringLiteral("nao-existe")));
        QTest::keyClick(t->DESalvar, Qt::Key_Return);
        QCOMPARE(rec.texts(MessageKind::Error), QStringList{QStringLiteral("Diretório inválido!")});

        rec.clear();
        propriedades(QStringLiteral("99999999000191"), QStringLiteral("PR"));
        QVERIFY(TFrmRelSintegra(nullptr, *m_dm, nullptr).ChkValidaPR->isChecked());
        t = tela(QStringLiteral("11/2026"));
        QTest::keyClick(t.get(), Qt::Key_F8);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Filial Não Cadastrada, Favor Verificar!")});
        QVERIFY(!QFile::exists(arquivo()));
    }

    // A month with notes, a printer day and stock: model 55 by status, model 65 in record 61, the
    // worked coupon's item values, one record 75 per product with its NCM (the one first met on
    // the printer too), and the warning for a day stored without its grand total.
    void mesCompleto()
    {
        const QDate dia(2026, 11, 10);
        produto(1, QStringLiteral("100"), QStringLiteral("61091000"), 5);
        produto(2, QStringLiteral("200"), QStringLiteral("62034200"), 0);
        sql(QStringLiteral("insert into DOCUMENTOFISCAL (DOF_COD, DOF_MOD, DOF_SER, DOF_INF) values "
                           "(1, '55', '1', '12345678000195')"));
        sql(QStringLiteral("insert into DOCUMENTOFISCAL (DOF_COD, DOF_MOD, DOF_SER, DOF_INF) values "
                           "(2, '65', '1', '12345678000195')"));
        nota(1, 1, 11, QStringLiteral("1"), dia, 100);
        nota(2, 1, 12, QStringLiteral("7"), dia, 100);
        nota(3, 1, 13, QStringLiteral("4"), dia, 100);
        nota(4, 2, 21, QStringLiteral("3"), dia, 30);
        nota(5, 2, 22, QStringLiteral("3"), dia, 20);
        reducao(1, 10, dia, 0);
        cupom(10, dia, 14.99, 1);
        item(10, 1, 1, 3, 3.33, QStringLiteral("01T1800"));
        item(10, 2, 2, 1, 5, QStringLiteral("F1"));

        MessageRecorder rec;
        auto t = tela(QStringLiteral("11/2026"));
        QTest::keyClick(t.get(), Qt::Key_F8);
        QCOMPARE(rec.texts(MessageKind::Warning),
                 QStringList{QStringLiteral("Redução Z sem Grande Total: ECF EM01, CRZ 1.")});
        QCOMPARE(rec.texts(MessageKind::Information), QStringList{sucesso()});
        const QStringList l = linhas();
        for (const QString &x : l)
            QCOMPARE(x.size(), 126);
        const QStringList r50 = doTipo(l, QStringLiteral("50"));
        QCOMPARE(r50.size(), 2);
        QCOMPARE(r50.at(0).mid(45, 6) + r50.at(0).right(1), QStringLiteral("0000022"));
        QCOMPARE(r50.at(1).mid(45, 6) + r50.at(1).right(1), QStringLiteral("000003S"));
        QCOMPARE(doTipo(l, QStringLiteral("54")).size(), 2);
        const QStringList r61 = doTipo(l, QStringLiteral("61"));
        QCOMPARE(r61.size(), 1);
        QCOMPARE(r61.at(0).mid(38, 19), QStringLiteral("651    000001000002"));
        QCOMPARE(r61.at(0).mid(57, 13), QStringLiteral("0000000005000"));
        const QStringList m = doTipo(l, QStringLiteral("60M"));
        QCOMPARE(m.size(), 1);
        // The printer's first reduction starts at the day's first coupon; its grand total stays 0.
        QCOMPARE(m.at(0).mid(36, 12), QStringLiteral("000010000010"));
        QCOMPARE(m.at(0).mid(73, 16), QString(16, QLatin1Char('0')));
        QCOMPARE(doTipo(l, QStringLiteral("60A")).size(), 1);
        const QStringList i = doTipo(l, QStringLiteral("60I"));
        QCOMPARE(i.size(), 2);
        QCOMPARE(i.at(0).mid(69, 13) + i.at(0).mid(82, 12) + i.at(0).mid(94, 4) + i.at(0).mid(98, 12),
                 QStringLiteral("0000000000310") + QStringLiteral("000000000932") + QStringLiteral("1800")
                     + QStringLiteral("000000000167"));
        QCOMPARE(i.at(1).mid(69, 13) + i.at(1).mid(82, 12) + i.at(1).mid(94, 4) + i.at(1).mid(98, 12),
                 QStringLiteral("0000000000467") + QString(12, QLatin1Char('0')) + QStringLiteral("F   ")
                     + QString(12, QLatin1Char('0')));
        QCOMPARE(doTipo(l, QStringLiteral("60D")).size(), 2);
        QCOMPARE(doTipo(l, QStringLiteral("74")).size(), 1);
        const QStringList r75 = doTipo(l, QStringLiteral("75"));
        QCOMPARE(r75.size(), 2);
        QCOMPARE(r75.at(0).mid(18, 22), QStringLiteral("100           61091000"));
        QCOMPARE(r75.at(1).mid(18, 22), QStringLiteral("200           62034200"));
        QCOMPARE(l.last().mid(30, 70), QStringLiteral("5000000002"
                                                      "5400000002"
                                                      "6000000006"
                                                      "6100000001"
                                                      "7400000001"
                                                      "7500000002"
                                                      "9900000017"));

        // In the VALIDA-PR layout the month summary replaces the day's items and summaries.
        rec.clear();
        t = tela(QStringLiteral("11/2026"), true);
        QTest::keyClick(t.get(), Qt::Key_F8);
        const QStringList pr = linhas();
        QCOMPARE(doTipo(pr, QStringLiteral("60I")).size() + doTipo(pr, QStringLiteral("60D")).size(), 0);
        QCOMPARE(doTipo(pr, QStringLiteral("60R")).size(), 2);
    }

    // A note with two CFOPs gives two records 50 and its items once; a third party's entry note is
    // dated by its entry date and issued "T"; a transport document goes to record 70.
    void notasPorCfopETerceiros()
    {
        produto(1, QStringLiteral("100"), QStringLiteral("61091000"), 0);
        sql(QStringLiteral("insert into DOCUMENTOFISCAL (DOF_COD, DOF_MOD, DOF_SER, DOF_INF) values "
                           "(3, '01', '1', '12345678000195')"));
        const QString insNota = QStringLiteral(
            "insert into NOTAFISCAL (NFS_COD, NFS_DOF, NFS_MOD, NFS_SER, NFS_NRO, NFS_STS, NFS_DTE, NFS_DTS, NFS_SEN, "
            "NFS_SIT, NFS_FPC) values (?, ?, ?, '1', ?, '3', ?, ?, ?, 'A', '1')");
        const QString insItem = QStringLiteral(
            "insert into NOTAFISCALITENS (NFI_COD, NFI_NFS, NFI_PRO, NFI_QTD, NFI_TOT, NFI_BAS, NFI_ICP, NFI_ICV, "
            "NFI_CFO, NFI_CST, NFI_DES) values (?, ?, 1, 1, ?, ?, 18, 0, ?, '000', 0)");
        sql(insNota, {1, 3, QVariant(), 0, QDate(2026, 11, 3), QDate(2026, 11, 3), QStringLiteral("S")});
        sql(insItem, {1, 1, 60, 60, QStringLiteral("5102")});
        sql(insItem, {2, 1, 40, 0, QStringLiteral("6102")});
        sql(insNota,
            {2, QVariant(), QStringLiteral("01"), 777, QDate(2026, 10, 20), QDate(2026, 11, 5), QStringLiteral("E")});
        sql(insItem, {3, 2, 10, 10, QStringLiteral("1102")});
        sql(insNota,
            {3, QVariant(), QStringLiteral("57"), 888, QDate(2026, 11, 6), QDate(2026, 11, 6), QStringLiteral("E")});
        sql(insItem, {4, 3, 25, 25, QStringLiteral("1353")});
        // Out of the month by its entry date, though issued within it.
        sql(insNota,
            {4, QVariant(), QStringLiteral("01"), 999, QDate(2026, 11, 7), QDate(2026, 12, 1), QStringLiteral("E")});
        sql(insItem, {5, 4, 10, 10, QStringLiteral("1102")});

        MessageRecorder rec;
        auto t = tela(QStringLiteral("11/2026"));
        QTest::keyClick(t.get(), Qt::Key_F8);
        QCOMPARE(rec.texts(), QStringList{sucesso()});
        const QStringList l = linhas();
        const QStringList r50 = doTipo(l, QStringLiteral("50"));
        QCOMPARE(r50.size(), 3);
        QCOMPARE(r50.at(0).mid(51, 5) + r50.at(1).mid(51, 5), QStringLiteral("5102P6102P"));
        QCOMPARE(r50.at(1).mid(108, 13), QStringLiteral("0000000004000"));
        QCOMPARE(r50.at(2).mid(30, 8) + r50.at(2).mid(45, 11), QStringLiteral("20261105000777"
                                                                              "1102T"));
        QCOMPARE(doTipo(l, QStringLiteral("54")).size(), 3);
        const QStringList r70 = doTipo(l, QStringLiteral("70"));
        QCOMPARE(r70.size(), 1);
        QCOMPARE(r70.at(0).mid(40, 2) + r70.at(0).right(2), QStringLiteral("571N"));
    }

    // The sales-of-period writer over a range of two months and one printer: the other printer's
    // day is left out, a discount above the subtotal zeroes every item, a code starting with "1"
    // has no situation, model 01 and 55 notes under the note's CFOP, model 02 alone in record 61,
    // and record 90 ends with CR LF for the EAD line.
    void periodoDeUmaImpressora()
    {
        const QDate dia(2026, 11, 10);
        produto(1, QStringLiteral("100"), QStringLiteral("61091000"), 0);
        produto(2, QStringLiteral("200"), QStringLiteral("62034200"), 0);
        sql(QStringLiteral("insert into DOCUMENTOFISCAL (DOF_COD, DOF_MOD, DOF_SER, DOF_INF) values "
                           "(1, '55', '1', '12345678000195')"));
        sql(QStringLiteral("insert into DOCUMENTOFISCAL (DOF_COD, DOF_MOD, DOF_SER, DOF_INF) values "
                           "(2, '65', '1', '12345678000195')"));
        sql(QStringLiteral("insert into DOCUMENTOFISCAL (DOF_COD, DOF_MOD, DOF_SER, DOF_INF) values "
                           "(3, '02', 'D', '12345678000195')"));
        nota(1, 1, 11, QStringLiteral("4"), QDate(2026, 10, 20), 100);
        nota(2, 2, 21, QStringLiteral("3"), dia, 30);
        nota(3, 3, 31, QStringLiteral("3"), dia, 15);
        nota(4, 1, 12, QStringLiteral("1"), dia, 100);
        sql(QStringLiteral("update NOTAFISCAL set NFS_CFO = '5405'"));
        reducao(1, 10, dia, 500);
        cupom(10, dia, 14.99, 20);
        item(10, 1, 1, 3, 3.33, QStringLiteral("01T1800"));
        item(10, 2, 2, 1, 5, QStringLiteral("10T0700"));
        sql(QStringLiteral("insert into RELATORIOR02 (R02_NFE, R02_CRZ, R02_COO, R02_CRO, R02_DTM, R02_DTE, R02_HRE, "
                           "R02_VBD, R02_VGT, R02_UAT, R02_MD5) values ('EM02', 1, 5, 1, ?, ?, '20:00:00', 1, 1, "
                           "1, 'X')"),
            {dia, dia});

        SintegraFilial filial;
        filial.cnpj = QStringLiteral("12345678000195");
        filial.inscricaoEstadual = QStringLiteral("123456789");
        ParametrosSintegra p;
        p.inicio = QDate(2026, 10, 15);
        p.fim = QDate(2026, 11, 15);
        p.inventario = p.fim;
        p.responsavel = QStringLiteral("MARIA");
        p.ddd = QStringLiteral("41");
        p.fone = QStringLiteral("33334444");
        p.periodo = true;
        p.serieEcf = QStringLiteral("EM01");
        p.quebraFinal = true;
        GeradorSintegra gerador(m_dm->Conexao());
        const Result<QByteArray> r = gerador.Gera(filial, p);
        QVERIFY2(r, qPrintable(r.message()));
        QVERIFY(r.value().endsWith("\r\n"));
        QStringList l = QString::fromLatin1(r.value()).split(QStringLiteral("\r\n"));
        QCOMPARE(l.takeLast(), QString());
        QCOMPARE(l.at(0).mid(107, 16), QStringLiteral("2026101520261115"));
        const QStringList m = doTipo(l, QStringLiteral("60M"));
        QCOMPARE(m.size(), 1);
        QCOMPARE(m.at(0).mid(11, 4), QStringLiteral("EM01"));
        const QStringList i = doTipo(l, QStringLiteral("60I"));
        QCOMPARE(i.size(), 2);
        QCOMPARE(i.at(0).mid(82, 12) + i.at(0).mid(94, 4), QString(12, QLatin1Char('0')) + QStringLiteral("1800"));
        QCOMPARE(i.at(1).mid(82, 12) + i.at(1).mid(94, 4), QString(12, QLatin1Char('0')) + QStringLiteral("    "));
        QCOMPARE(doTipo(l, QStringLiteral("60D")).size(), 2);
        const QStringList r54 = doTipo(l, QStringLiteral("54"));
        QCOMPARE(r54.size(), 1);
        QCOMPARE(r54.at(0).mid(16, 15), QStringLiteral("551  0000015405"));
        const QStringList r50 = doTipo(l, QStringLiteral("50"));
        QCOMPARE(r50.size(), 1);
        QCOMPARE(r50.at(0).mid(51, 5) + r50.at(0).right(1), QStringLiteral("5405PS"));
        const QStringList r61 = doTipo(l, QStringLiteral("61"));
        QCOMPARE(r61.size(), 1);
        QCOMPARE(r61.at(0).mid(38, 3), QStringLiteral("02D"));
        const QStringList r75 = doTipo(l, QStringLiteral("75"));
        QCOMPARE(r75.size(), 2);
        for (const QString &x : r75)
            QCOMPARE(x.mid(2, 16), QStringLiteral("2026101520261115"));

        // Another printer with no day in the range: no 60 lines; without EAD no final line end.
        p.serieEcf = QStringLiteral("EM09");
        p.quebraFinal = false;
        const Result<QByteArray> outra = gerador.Gera(filial, p);
        QVERIFY(outra);
        QVERIFY(!outra.value().endsWith('\n'));
        QVERIFY(!outra.value().contains("\r\n60"));
    }

    // An item of quantity 0 stops the generation with the coupon and item named; the earlier file stays.
    void quantidadeZero()
    {
        const QDate dia(2026, 11, 10);
        produto(1, QStringLiteral("100"), QStringLiteral("61091000"), 0);
        reducao(1, 10, dia, 500);
        cupom(10, dia, 10, 0);
        item(10, 1, 1, 0, 10, QStringLiteral("01T1800"));
        QFile anterior(arquivo());
        QVERIFY(anterior.open(QIODevice::WriteOnly));
        anterior.write("ANTERIOR");
        anterior.close();
        MessageRecorder rec;
        auto t = tela(QStringLiteral("11/2026"));
        QTest::keyClick(t.get(), Qt::Key_F8);
        QCOMPARE(rec.texts(MessageKind::Error),
                 QStringList{QStringLiteral("Erro ao Gerar Arquivo.\rCupom COO 10, item 1 com quantidade zero: "
                                            "arquivo não gerado.")});
        QCOMPARE(linhas(), QStringList{QStringLiteral("ANTERIOR")});
    }

    // A branch stored with its CNPJ punctuated and a line break in its address: every record
    // keeps its 126 characters, records 10 and 90 carry the 14 digits, the fax its digits, the
    // address one line with a blank for each break.
    void filialComPontuacao()
    {
        sql(QStringLiteral("update FILIAL set FIL_INF = '12.345.678/0001-95', FIL_END = ?, FIL_DDF = '41', "
                           "FIL_FAX = '3333-4444'"),
            {QStringLiteral("RUA DAS\r\nFLORES")});
        propriedades(QStringLiteral("12.345.678/0001-95"), QStringLiteral("SC"));
        produto(1, QStringLiteral("100"), QStringLiteral("61091000"), 5);
        MessageRecorder rec;
        auto t = tela(QStringLiteral("11/2026"));
        QTest::keyClick(t.get(), Qt::Key_F8);
        QCOMPARE(rec.texts(), QStringList{sucesso()});
        const QStringList l = linhas();
        QCOMPARE(l.size(), 5);
        for (const QString &x : l)
            QVERIFY2(x.size() == 126, qPrintable(x));
        QCOMPARE(l.at(0).mid(2, 14), QStringLiteral("12345678000195"));
        QCOMPARE(l.at(0).mid(97, 10), QStringLiteral("4133334444"));
        QCOMPARE(l.at(1).mid(2, 34), QStringLiteral("RUA DAS  FLORES").leftJustified(34, QLatin1Char(' ')));
        QCOMPARE(l.at(1).mid(78, 8), QStringLiteral("80000000"));
        QCOMPARE(l.last().left(16), QStringLiteral("9012345678000195"));
    }

    // The inventory at a past date undoes the later movements as the stock triggers made them
    // (a sale given back, an entry and a return taken off, a consigned sale and a cancelled item
    // left alone), lists every product in stock with its NCM in record 75, and
    // values a product without cost by its sale price.
    void inventarioNaData()
    {
        produto(1, QStringLiteral("100"), QStringLiteral("61091000"), 0);
        produto(2, QStringLiteral("200"), QStringLiteral("62034200"), 0);
        produto(3, QStringLiteral("300"), QStringLiteral("61151000"), 0);
        sql(QStringLiteral("update PRODUTO set PRO_PRC = 0, PRO_VLR = 25 where PRO_COD = 2"));
        sql(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_DTE) values (1, 1, '2026-11-05')"));
        const QString mov = QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, "
                                           "MOI_DTE) values (?, 1, ?, ?, ?, ?)");
        const QDate depois(2026, 11, 5), antes(2026, 10, 20);
        sql(mov, {1, 1, QStringLiteral("E"), 10, antes});
        sql(mov, {2, 1, QStringLiteral("S"), 2, depois});
        sql(mov, {3, 1, QStringLiteral("D"), 1, depois});
        sql(mov, {4, 1, QStringLiteral("V"), 4, depois});
        sql(mov, {5, 1, QStringLiteral("C"), 3, depois});
        sql(mov, {7, 1, QStringLiteral("E"), 5, depois});
        sql(mov, {8, 2, QStringLiteral("E"), 3, antes});
        // Today's stock as the triggers left it: 10 - 2 + 1 + 5 = 14 and 3.
        QCOMPARE(Currency::fromVariant(TestSupport::valorSql(
                     m_dm->Conexao(), QStringLiteral("select PRO_QTD from PRODUTO where PRO_COD = 1"))),
                 Currency(14));
        MessageRecorder rec;
        auto t = tela(QStringLiteral("11/2026"));
        QTest::keyClick(t.get(), Qt::Key_F8);
        const QStringList r74 = doTipo(linhas(), QStringLiteral("74"));
        QCOMPARE(r74.size(), 2);
        // On 31/10: 14 + 2 - 1 - 5 = 10 at the cost of 10,00; 3 at the sale price of 25,00.
        QCOMPARE(r74.at(0).mid(10, 40),
                 QStringLiteral("100           ") + QStringLiteral("0000000010000") + QStringLiteral("0000000010000"));
        QCOMPARE(r74.at(1).mid(10, 40),
                 QStringLiteral("200           ") + QStringLiteral("0000000003000") + QStringLiteral("0000000007500"));
        const QStringList r75 = doTipo(linhas(), QStringLiteral("75"));
        QCOMPARE(r75.size(), 2);
        QCOMPARE(r75.at(0).mid(18, 22), QStringLiteral("100           61091000"));
        QCOMPARE(r75.at(1).mid(18, 22), QStringLiteral("200           62034200"));
    }

private:
    static QString SintegraDigitosTeste(const QString &t)
    {
        QString s;
        for (QChar c : t)
            if (c.isDigit())
                s += c;
        return s;
    }
};

PDV_TEST_MAIN(TstRelSintegra)
#include "tst_relsintegra.moc"
