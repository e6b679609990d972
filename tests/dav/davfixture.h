// The DAV tests' world: a copy of the upgraded database (embedded, or on the private server for
// two stations), the registrations a DAV names, and the header and line datasets as the editor
// builds them.
#pragma once

#include <core/clientdataset.h>
#include <core/datasetprovider.h>
#include <core/fbdatabase.h>
#include <dav/davregistros.h>
#include <dav/movvendadav_rules.h>
#include <tests/support/privatefbserver.h>
#include <tests/support/sqlteste.h>
#include <tests/support/tempdatabase.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <memory>

// The registrations a DAV needs: a salesperson, two customers, a condition, two products.
inline void davCadastros(FbDatabase &db)
{
    using TestSupport::executaSql;
    executaSql(db, QStringLiteral("insert into FUNCIONARIO (FUN_COD, FUN_NOM, FUN_VND, FUN_TIP, FUN_INF) "
                                  "values (1, 'VENDEDORA ANA', 'S', 'CPF', '52998224725')"));
    executaSql(db, QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_DDD, CLI_FON) "
                                  "values ('CPF', '11144477735', 'MARIA CLIENTE', '11', '55550000')"));
    executaSql(db, QStringLiteral("insert into CONDICAOPAGTO (CDP_COD, CDP_NOM, CDP_FLJ, CDP_DES, CDP_DEA, CDP_ACR, "
                                  "CDP_SIT, CDP_SIA) values (3, '30 DIAS', 0, 3, 4, 0, 'A', 'A')"));
    executaSql(db, QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM) values (10, '000010', 'CAMISA')"));
    executaSql(db, QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM) values (11, '000011', 'CALCA')"));
}

// A stored DAV of motive 2 with its columns; returns DAV_COD.
inline int davGravado(FbDatabase &db, int cod, qint64 seq, const QString &sit = QStringLiteral("A"),
                      const QVariant &mac = QVariant(), const QString &tot = QStringLiteral("0"))
{
    TestSupport::executaSql(
        db,
        QStringLiteral("insert into DOCUMENTOAUXILIARVENDA (DAV_COD, DAV_MOT, DAV_SEQ, DAV_DTE, DAV_FRM, "
                       "DAV_SIT, DAV_FUN, DAV_MAC, DAV_TOT) values (?, 2, ?, '2024-03-01', 'O', ?, 1, ?, ?)"),
        {cod, seq, sit, mac, QVariant::fromValue(TestSupport::money(tot))});
    return cod;
}

// The editor's datasets over one attachment: the header list of motive 2 and its lines.
struct DavDataSets {
    explicit DavDataSets(FbDatabase &db, MovVendaDavRules &rules)
        : cabecalho(db, rules.SQLEntrada()),
          itens(db, MovVendaDavRules::SQLItens(false)),
          devolvidos(db, MovVendaDavRules::SQLItens(true))
    {
        cabecalho.SetTableName(QStringLiteral("DOCUMENTOAUXILIARVENDA"));
        itens.SetTableName(QStringLiteral("DOCUMENTOAUXILIARVENDAITENS"));
        devolvidos.SetTableName(QStringLiteral("DOCUMENTOAUXILIARVENDAITENS"));
        lista.SetProvider(&cabecalho);
        lista.AfterOpen = [](TClientDataSet &ds) { MovVendaDavRules::PreparaLista(ds); };
        lista.OnNewRecord = [&rules](TClientDataSet &ds) { rules.NovoRegistro(ds); };
        lista.Open();
        linhas.SetProvider(&itens);
        linhas.SetMasterSource(&lista, QStringLiteral("DAV_COD"), QStringLiteral("DAI_DAV"));
        linhas.Open();
        rules.PreparaItens(linhas);
        devolucao.SetProvider(&devolvidos);
        devolucao.SetMasterSource(&lista, QStringLiteral("DAV_COD"), QStringLiteral("DAI_DAV"));
        devolucao.Open();
        rules.PreparaItens(devolucao);
    }
    ~DavDataSets()
    {
        linhas.SetMasterSource(nullptr, {}, {});
        devolucao.SetMasterSource(nullptr, {}, {});
    }
    // One line of the current header.
    void linha(TClientDataSet &ds, int pro, const QString &qtd, const QString &pru, const QString &sit)
    {
        ds.Append();
        ds.FieldByName(QStringLiteral("DAI_PRO"))->SetAsInteger(pro);
        ds.FieldByName(QStringLiteral("DAI_QTD"))->SetAsCurrency(TestSupport::money(qtd));
        ds.FieldByName(QStringLiteral("DAI_PRU"))->SetAsCurrency(TestSupport::money(pru));
        ds.FieldByName(QStringLiteral("DAI_SIT"))->SetAsString(sit);
        ds.Post();
    }

    TDataSetProvider cabecalho, itens, devolvidos;
    TClientDataSet lista, linhas, devolucao;
};

// Scripted answer of the operator identification dialog.
struct DavDialogosTeste : DavDialogos {
    bool resposta = true;
    QStringList titulos;
    bool InformaOperador(const QString &titulo) override
    {
        titulos << titulo;
        return resposta;
    }
};

// A copy of the upgraded database with the registrations, embedded.
struct DavBanco {
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<FbDatabase> db;
    QString path;

    bool monta(QString *erro)
    {
        TestSupport::useTestLockFolder();
        dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/dav-XXXXXX"));
        path = dir->filePath(QStringLiteral("dav.fdb"));
        if (!TestSupport::TemplateDatabase::copyTo(path, erro))
            return false;
        db = std::make_unique<FbDatabase>();
        FbConnectParams p;
        p.database = path;
        p.password = QStringLiteral("masterkey");
        db->attach(p);
        davCadastros(*db);
        return true;
    }
};
