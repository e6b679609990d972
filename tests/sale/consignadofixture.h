// The consignment query tests' world: a copy of the upgraded database behind a data module, a
// settings row with the overdue rule, and shipments written straight into the movement tables,
// as the shipment screen writes them (the database fills the consignment rows).
#pragma once

#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/sistema.h>
#include <tests/support/sqlteste.h>
#include <tests/support/tempdatabase.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QDate>
#include <QtCore/QTemporaryDir>
#include <QtCore/QVariant>

#include <memory>

struct ConsignadoFixture {
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<TFrmDM> dm;

    bool monta(QString *erro)
    {
        TestSupport::useTestLockFolder();
        dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/consignado-XXXXXX"));
        const QString path = dir->filePath(QStringLiteral("consignado.fdb"));
        if (!TestSupport::TemplateDatabase::copyTo(path, erro))
            return false;
        TFrmDM::Factories() = TFrmDMFactories();
        dm = std::make_unique<TFrmDM>(*TSistema::GetInstance());
        dm->Conectar(path);
        propriedades(QStringLiteral("D"), 30);
        return true;
    }
    void desmonta()
    {
        dm.reset();
        dir.reset();
    }

    // The overdue rule (PRS_TBRM, PRS_PARC) and the export right (PRS_EXCEL).
    void propriedades(const QString &regra, int dias, const QString &excel = QStringLiteral("S"))
    {
        TClientDataSet &p = dm->QryPropriedade();
        p.Close();
        p.ClearFields();
        for (const char *c : {"PRS_TBRM", "PRS_GSCL", "PRS_EXCEL", "PRS_OFF"})
            p.AddField(QLatin1String(c), ftString, 20);
        for (const char *c : {"PRS_PARC", "PRS_DCS", "PRS_CDQ"})
            p.AddField(QLatin1String(c), ftInteger);
        p.CreateDataSet();
        p.AppendRecord({regra, QStringLiteral("N"), excel, QStringLiteral("S"), dias, 0, 0});
    }

    void exec(const QString &sql, const QVariantList &valores = {}) const
    {
        FbTransaction tr(dm->Conexao());
        FbStatement st(tr, sql);
        for (int i = 0; i < valores.size(); ++i)
            st.setParam(i, valores.at(i));
        st.execute();
        tr.commit();
    }
    QVariant valor(const QString &sql, const QVariantList &valores = {}) const
    {
        FbTransaction tr(dm->Conexao());
        FbStatement st(tr, sql);
        for (int i = 0; i < valores.size(); ++i)
            st.setParam(i, valores.at(i));
        st.execute();
        const QVariant v = st.next() ? st.value(0) : QVariant();
        st.close();
        tr.commit();
        return v;
    }

    void cliente(const QString &tipo, const QString &inscricao, const QString &nome) const
    {
        exec(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ) values (?, ?, ?)"),
             {tipo, inscricao, nome});
    }
    // A product without grid, or with the grid 1 (P, M, G) when `grade`.
    void produto(int cod, const QString &nome, bool grade = false) const
    {
        exec(QStringLiteral(
                 "insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_QTD, PRO_GRD) values (?, ?, ?, 100, ?)"),
             {cod, QStringLiteral("%1").arg(cod, 6, 10, QLatin1Char('0')), nome, grade ? QVariant(1) : QVariant()});
    }
    // An item of the grid 1 with its three sizes; the product's grid must be 1.
    void itemGrade(int moi, int mov, int pro, const QString &sit, int p, int m, int g, double preco, const QDate &data,
                   int de = 0) const
    {
        const QVariant ete =
            de ? valor(QStringLiteral("select ETE_COD from ESTOQUETERCEIROS where ETE_MOI = ?"), {de}) : QVariant();
        exec(QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, MOI_PRU, "
                            "MOI_DTE, MOI_GRD, MOI_Q01, MOI_Q02, MOI_Q03, MOI_ETE) values (?, ?, ?, ?, ?, ?, ?, 1, ?, "
                            "?, ?, ?)"),
             {moi, mov, pro, sit, p + m + g, preco, data, p, m, g, ete});
    }
    // A shipment header for the customer; salesperson and guide only when given.
    void remessa(int mov, const QString &inscricao, const QDate &data, const QVariant &vendedor = QVariant(),
                 const QString &guiaTipo = QString(), const QString &guia = QString()) const
    {
        exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_FUN, MOV_TPC, MOV_INC, "
                            "MOV_TPG, MOV_ING) values (?, 4, 'R', ?, ?, 'CPF', ?, ?, ?)"),
             {mov, data, vendedor, inscricao, guiaTipo.isEmpty() ? QVariant() : QVariant(guiaTipo),
              guia.isEmpty() ? QVariant() : QVariant(guia)});
    }
    // A sale header of a settlement: total and discounts as the sale stored them.
    void venda(int mov, const QString &inscricao, double total, double desconto) const
    {
        exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_TPC, MOV_INC, MOV_TOP, "
                            "MOV_DES) values (?, 1, 'A', current_date, 'CPF', ?, ?, ?)"),
             {mov, inscricao, total, desconto});
    }
    // An item: 'R' dated `data`; 'V' and 'D' name the consignment row of shipment item `de`.
    void item(int moi, int mov, int pro, const QString &sit, double qtd, double preco, const QDate &data,
              double desconto = 0, int de = 0) const
    {
        const QVariant ete =
            de ? valor(QStringLiteral("select ETE_COD from ESTOQUETERCEIROS where ETE_MOI = ?"), {de}) : QVariant();
        exec(QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, MOI_PRU, "
                            "MOI_DTE, MOI_DES, MOI_ETE) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {moi, mov, pro, sit, qtd, preco, data, desconto, ete});
    }
};
