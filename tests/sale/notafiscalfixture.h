// The fiscal-note sale tests' world: the platform roots in a temporary folder, a copy of the
// upgraded database behind a data module without fiscal printer, a settings row with the fields
// the sale reads (retail sales), today's till open (operator 7), and three products: 1 "101" CAMISA 120.00,
// 2 "102" BERMUDA 80.00 and 3 "103" BONE 15.00.
#pragma once

#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/sistema.h>
#include <sale/movvenda_pagamento.h>
#include <tests/support/fakeservicosvenda.h>
#include <tests/support/sqlteste.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>

#include <memory>

// The receivables' re-spreading as the tests see it: each call noted, the grid left as typed.
class RedistribuiGravada : public TRedistribuiParcelas {
public:
    QStringList chamadas;
    void AtualizaParcelas(TClientDataSet &, const QString &campo, int forma, const QDate &, Currency total) override
    {
        chamadas << campo + QLatin1Char('/') + QString::number(forma) + QLatin1Char('/') + total.toPlainString();
    }
};

struct NotaFiscalFixture {
    std::unique_ptr<QTemporaryDir> roots;
    std::unique_ptr<TFrmDM> dm;
    FakeServicosVenda servicos;
    RedistribuiGravada redistribui;
    // Further text settings a test reads (the settings row has only the sale screen's otherwise).
    QStringList camposTexto;

    QString dir(const char *nome) const { return QDir(roots->path()).filePath(QString::fromLatin1(nome)); }

    bool monta(QString *erro)
    {
        roots = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/notafiscal-XXXXXX"));
        if (!roots->isValid()) {
            *erro = QStringLiteral("pasta temporária");
            return false;
        }
        raizes();
        if (!TestSupport::TemplateDatabase::copyTo(dir("nf.fdb"), erro))
            return false;
        abre(dir("nf.fdb"));
        preparaBanco(dm->Conexao());
        dm->CDSCaixa().Close();
        dm->CDSCaixa().Open();
        return true;
    }
    // The platform roots under `roots`.
    void raizes() const
    {
        for (const char *raiz : {"data", "user", "docs", "program"}) {
            QDir().mkpath(dir(raiz));
            qputenv(QByteArray("PDV_") + QByteArray(raiz).toUpper() + "_ROOT", QFile::encodeName(dir(raiz)));
        }
        qputenv("PDV_DOCUMENTS_ROOT", QFile::encodeName(dir("docs")));
    }
    // The data module and its settings row over a database already prepared: a restart, or a
    // till of its own on a shared server ("host/port:path").
    void abre(const QString &banco)
    {
        servicos = FakeServicosVenda();
        redistribui = RedistribuiGravada();
        TFrmDM::Factories() = TFrmDMFactories();
        dm = std::make_unique<TFrmDM>(*TSistema::GetInstance());
        dm->Conectar(banco);

        TClientDataSet &p = dm->QryPropriedade();
        p.Close();
        p.ClearFields();
        for (const char *c :
             {"PRS_TPTA", "PRS_UPV",  "PRS_UPA",  "PRS_RFID", "PRS_ECP", "PRS_BCVE", "PRS_BDEV", "PRS_VDVI",
              "PRS_PDMC", "PRS_TPP",  "PRS_NFCE", "PRS_GSCL", "PRS_OFF", "PRS_VQE",  "PRS_CUNI", "PRS_BMPI",
              "PRS_PPDT", "PRS_ECNP", "PRS_BLC",  "PRS_OCV",  "PRS_DCV", "PRS_ISB",  "PRS_DEVP", "PRS_BEIV"})
            p.AddField(QLatin1String(c), ftString, 10);
        for (const QString &c : std::as_const(camposTexto))
            p.AddField(c, ftString, 10);
        for (const char *c : {"PRS_DPV", "PRS_DPA"})
            p.AddField(QLatin1String(c), ftCurrency);
        for (const char *c :
             {"PRS_CDE", "PRS_CDQ", "PRS_PAT", "PRS_PTA", "PRS_CZOV", "PRS_DCS", "PRS_DMD", "PRS_DVL", "PRS_LDPD"})
            p.AddField(QLatin1String(c), ftInteger);
        p.CreateDataSet();
        p.Append();
        p.FieldByName(QStringLiteral("PRS_TPTA"))->SetAsString(QStringLiteral("S"));
        p.FieldByName(QStringLiteral("PRS_NFCE"))->SetAsString(QStringLiteral("S"));
        p.FieldByName(QStringLiteral("PRS_BCVE"))->SetAsString(QStringLiteral("N"));
        p.FieldByName(QStringLiteral("PRS_CDE"))->SetAsInteger(2);
        p.FieldByName(QStringLiteral("PRS_CDQ"))->SetAsInteger(0);
        // Retail sales: a shop without the retail price in use would sell wholesale.
        p.FieldByName(QStringLiteral("PRS_UPV"))->SetAsString(QStringLiteral("S"));
        p.FieldByName(QStringLiteral("PRS_UPA"))->SetAsString(QStringLiteral("N"));
        // The till takes movements of its opening day only.
        p.FieldByName(QStringLiteral("PRS_DVL"))->SetAsInteger(1);
        p.Post();
    }
    // Operator 7, today's till open and the three products, each with 50 in stock.
    static void preparaBanco(FbDatabase &db)
    {
        TestSupport::executaSql(
            db, QStringLiteral("insert into FUNCIONARIO (FUN_COD, FUN_NOM, FUN_VND) values (7, 'ANA', 'N')"));
        TestSupport::executaSql(
            db,
            QStringLiteral("insert into CAIXA (CXA_DTA, CXA_PER, CXA_FUN, CXA_DHA, CXA_STS) values (?, 1, 7, ?, 1)"),
            {QDate::currentDate(), QDateTime::currentDateTime()});
        for (auto [cod, nome, valor] : std::initializer_list<std::tuple<int, const char *, const char *>>{
                 {1, "CAMISA", "120"}, {2, "BERMUDA", "80"}, {3, "BONE", "15"}})
            TestSupport::executaSql(
                db,
                QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_TRI, PRO_ICM, PRO_VLR, PRO_QTD, "
                               "PRO_UND) values (?, ?, ?, 'T', 0, ?, 50, 'UN')"),
                {cod, QString::number(100 + cod), QString::fromLatin1(nome),
                 QVariant::fromValue(Currency::fromString(QString::fromLatin1(valor)))});
    }
    void desmonta()
    {
        dm.reset();
        TFrmDM::Factories() = TFrmDMFactories();
        roots.reset();
    }

    void exec(const QString &sql, const QVariantList &params = {}) const
    {
        TestSupport::executaSql(dm->Conexao(), sql, params);
    }
    QVariant valor(const QString &sql, const QVariantList &params = {}) const
    {
        return TestSupport::valorSql(dm->Conexao(), sql, params);
    }
    void setting(const char *campo, const QVariant &v) const
    {
        TClientDataSet &p = dm->QryPropriedade();
        p.Edit();
        p.FieldByName(QLatin1String(campo))->SetValue(v);
        p.Post();
    }
    // Rows the sale could have left in the tables.
    int linhasVenda() const
    {
        return valor(QStringLiteral("select (select count(*) from MOVIMENTO) + (select count(*) from MOVIMENTOITENS) "
                                    "+ (select count(*) from MOVIMENTOCAIXA) from RDB$DATABASE"))
            .toInt();
    }
};
