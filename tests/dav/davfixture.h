// The DAV tests' world: a copy of the upgraded database (embedded, or on the private server for
// two stations), the registrations a DAV names, and the header and line datasets as the editor
// builds them.
#pragma once

#include <core/clientdataset.h>
#include <core/datasetprovider.h>
#include <core/fbdatabase.h>
#include <core/sistema.h>
#include <dav/davitens_rules.h>
#include <dav/davregistros.h>
#include <dav/movvendadav_rules.h>
#include <sale/feravisoproduto.h>
#include <tests/support/fakeservicosvenda.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/privatefbserver.h>
#include <tests/support/sqlteste.h>
#include <tests/support/tempdatabase.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QPlainTextEdit>

#include <memory>

// The registrations a DAV needs: a salesperson, two customers, a condition, two products.
inline void davCadastros(FbDatabase &db)
{
    using TestSupport::executaSql;
    // The code is fixed at 1 because davGravado and DavItensMundo write DAV_FUN 1; changing it
    // here means changing it there.
    executaSql(db, QStringLiteral("insert into FUNCIONARIO (FUN_COD, FUN_NOM, FUN_VND, FUN_TIP, FUN_INF) "
                                  "values (1, 'VENDEDORA ANA', 'S', 'CPF', '52998224725')"));
    executaSql(db, QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_DDD, CLI_FON) "
                                  "values ('CPF', '11144477735', 'MARIA CLIENTE', '11', '55550000')"));
    executaSql(db, QStringLiteral("insert into CONDICAOPAGTO (CDP_COD, CDP_NOM, CDP_FLJ, CDP_DES, CDP_DEA, CDP_ACR, "
                                  "CDP_SIT, CDP_SIA) values (3, '30 DIAS', 0, 3, 4, 0, 'A', 'A')"));
    // PRO_CCP is the product code padded to six digits, the same form DavItensMundo::linha builds,
    // so 10 must stay '000010'.
    executaSql(db, QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM) values (10, '000010', 'CAMISA')"));
    executaSql(db, QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM) values (11, '000011', 'CALCA')"));
}

// A stored DAV of motive 2 with its columns; returns DAV_COD.
inline int davGravado(FbDatabase &db, int cod, qint64 seq, const QString &sit = QStringLiteral("A"),
                      const QVariant &mac = QVariant(), const QString &tot = QStringLiteral("0"))
{
    // The five placeholders take cod, seq, sit, mac and tot in that order; motive, date, DAV_FRM
    // and salesperson are fixed in the SQL. No lines are inserted, so DAV_TOT is whatever the
    // caller states and need not match any items.
    TestSupport::executaSql(
        db,
        QStringLiteral("insert into DOCUMENTOAUXILIARVENDA (DAV_COD, DAV_MOT, DAV_SEQ, DAV_DTE, DAV_FRM, "
                       "DAV_SIT, DAV_FUN, DAV_MAC, DAV_TOT) values (?, 2, ?, '2024-03-01', 'O', ?, 1, ?, ?)"),
        {cod, seq, sit, mac, QVariant::fromValue(TestSupport::money(tot))});
    return cod;
}

// The editor's datasets over one attachment: the header list of motive 2 and its lines.
struct DavDataSets {
    // The rules object is captured by reference in OnNewRecord, so it has to outlive this struct.
    explicit DavDataSets(FbDatabase &db, MovVendaDavRules &rules)
        : cabecalho(db, rules.SQLEntrada()),
          itens(db, MovVendaDavRules::SQLItens(false)),
          devolvidos(db, MovVendaDavRules::SQLItens(true))
    {
        cabecalho.SetTableName(QStringLiteral("DOCUMENTOAUXILIARVENDA"));
        // Sold and returned lines live in the same table; the flag given to SQLItens tells the two
        // queries apart.
        itens.SetTableName(QStringLiteral("DOCUMENTOAUXILIARVENDAITENS"));
        devolvidos.SetTableName(QStringLiteral("DOCUMENTOAUXILIARVENDAITENS"));
        lista.SetProvider(&cabecalho);
        // Both handlers are attached before Open, because AfterOpen fires during it and the list
        // would otherwise miss PreparaLista.
        lista.AfterOpen = [](TClientDataSet &ds) { MovVendaDavRules::PreparaLista(ds); };
        lista.OnNewRecord = [&rules](TClientDataSet &ds) { rules.NovoRegistro(ds); };
        lista.Open();
        linhas.SetProvider(&itens);
        // Links the lines to the current header: moving in lista changes which DAI_DAV is shown.
        // The list is already open at this point, so DAV_COD can be read.
        linhas.SetMasterSource(&lista, QStringLiteral("DAV_COD"), QStringLiteral("DAI_DAV"));
        linhas.Open();
        rules.PreparaItens(linhas);
        devolucao.SetProvider(&devolvidos);
        devolucao.SetMasterSource(&lista, QStringLiteral("DAV_COD"), QStringLiteral("DAI_DAV"));
        devolucao.Open();
        rules.PreparaItens(devolucao, true);
    }
    ~DavDataSets()
    {
        // Cuts the master links while all three datasets still exist, before the members are
        // destroyed.
        linhas.SetMasterSource(nullptr, {}, {});
        devolucao.SetMasterSource(nullptr, {}, {});
    }
    // One line of the current header.
    void linha(TClientDataSet &ds, int pro, const QString &qtd, const QString &pru, const QString &sit)
    {
        // DAI_DAV is not filled in here, so the caller has to be on the intended header first.
        // Quantity and price come as text and pass through money, which spares the cases floating
        // point literals.
        ds.Append();
        ds.FieldByName(QStringLiteral("DAI_PRO"))->SetAsInteger(pro);
        ds.FieldByName(QStringLiteral("DAI_QTD"))->SetAsCurrency(TestSupport::money(qtd));
        ds.FieldByName(QStringLiteral("DAI_PRU"))->SetAsCurrency(TestSupport::money(pru));
        ds.FieldByName(QStringLiteral("DAI_SIT"))->SetAsString(sit);
        ds.Post();
    }

    // Declared before the datasets on purpose: members are destroyed in reverse order, so the
    // providers outlive the datasets that point to them.
    TDataSetProvider cabecalho, itens, devolvidos;
    TClientDataSet lista, linhas, devolucao;
};

// Scripted answer of the operator identification dialog.
struct DavDialogosTeste : DavDialogos {
    // Agrees by default; a case sets it to false to play an operator who gives up the
    // identification.
    bool resposta = true;
    QStringList titulos;
    bool InformaOperador(const QString &titulo) override
    {
        // Titles are logged in call order, so a case can check both that the dialog was asked for
        // and under which title.
        titulos << titulo;
        return resposta;
    }
};

// A copy of the upgraded database with the registrations, embedded.
struct DavBanco {
    // Folder first, connection second: on destruction the connection goes before the folder that
    // holds its database file.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<FbDatabase> db;
    QString path;

    // Returns false with erro filled by the copy step alone; problems in the attach or in the
    // inserts do not reach erro. The registrations are already present when it returns true.
    bool monta(QString *erro)
    {
        TestSupport::useTestLockFolder();
        dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/dav-XXXXXX"));
        path = dir->filePath(QStringLiteral("dav.fdb"));
        if (!TestSupport::TemplateDatabase::copyTo(path, erro))
            return false;
        db = std::make_unique<FbDatabase>();
        FbConnectParams p;
        // Just a file path, with no host, which is what makes the attachment embedded.
        p.database = path;
        p.password = QStringLiteral("masterkey");
        db->attach(p);
        davCadastros(*db);
        return true;
    }
};

// The editor's world for one case: settings row, rules and datasets over the class's database.
struct DavItensMundo {
    // Later members are built from references to earlier ones, so the order of declaration is also
    // the order of dependence.
    TClientDataSet prop;
    ConfigDav config;
    FakeServicosVenda portao;
    QObject tela;
    DavDialogosTeste dialogos;
    std::unique_ptr<DavRegistros> registros;
    std::unique_ptr<MovVendaDavRules> regras;
    std::unique_ptr<DavDataSets> ds;
    std::unique_ptr<DavItensRules> itens;

    DavItensMundo(FbDatabase &db, const QVariantMap &valores)
    {
        for (const char *c : {"PRS_TPTA", "PRS_UPV", "PRS_UPA", "PRS_TPP", "PRS_TPPL", "PRS_PPDT", "PRS_TDPP",
                              "PRS_OFF", "PRS_CUNI", "PRS_BMPI", "PRS_RFID", "PRS_DMA", "PRS_DFPC", "PRS_DVCR"})
            prop.AddField(QLatin1String(c), ftString, 20);
        for (const char *c : {"PRS_DCS", "PRS_DMD", "PRS_CDE", "PRS_MPDV"})
            prop.AddField(QLatin1String(c), ftInteger);
        for (const char *c : {"PRS_DPV", "PRS_DPA", "PRS_PDSL"})
            prop.AddField(QLatin1String(c), ftCurrency);
        prop.CreateDataSet();
        prop.Append();
        const QVariantMap padrao{{QStringLiteral("PRS_UPV"), QStringLiteral("S")},
                                 {QStringLiteral("PRS_UPA"), QStringLiteral("N")},
                                 {QStringLiteral("PRS_TDPP"), QStringLiteral("S")},
                                 {QStringLiteral("PRS_OFF"), QStringLiteral("N")},
                                 {QStringLiteral("PRS_CUNI"), QStringLiteral("S")},
                                 {QStringLiteral("PRS_RFID"), QStringLiteral("S")},
                                 {QStringLiteral("PRS_DCS"), 6},
                                 {QStringLiteral("PRS_CDE"), 2}};
        // Defaults go in first and the case's values second, so a case that passes PRS_DCS 3
        // replaces the default 6. Fields named in neither map stay unfilled.
        for (const QVariantMap *m : {&padrao, &valores})
            for (auto it = m->cbegin(); it != m->cend(); ++it)
                prop.FieldByName(it.key())->SetValue(it.value());
        prop.Post();
        // Read after the row is posted and before the rules are built, since both rule objects
        // receive config.
        config = ConfigDav::Carrega(prop, 0);
        tela.setObjectName(QStringLiteral("FrmMovVendaDAV"));
        registros = std::make_unique<DavRegistros>(db, QStringLiteral("AA-AA-AA-AA-AA-01"));
        regras = std::make_unique<MovVendaDavRules>(db, *registros, config, QStringLiteral("2"), QString(), dialogos,
                                                    nullptr);
        ds = std::make_unique<DavDataSets>(db, *regras);
        itens = std::make_unique<DavItensRules>(db, prop, config, portao, *TSistema::GetInstance(), &tela, ds->lista,
                                                ds->linhas, ds->devolucao);
        // The header is left in insertion, not posted, with NovoDav run on it. DAV_FUN 1 needs the
        // salesperson of davCadastros in the database.
        ds->lista.Append();
        ds->lista.FieldByName(QStringLiteral("DAV_FUN"))->SetAsInteger(1);
        itens->NovoDav();
    }
    ~DavItensMundo()
    {
        // The line rules hold references to the datasets and therefore go first; the datasets
        // follow while regras, used by their handler, is still alive.
        itens.reset();
        ds.reset();
    }
    TClientDataSet &lista() { return ds->lista; }
    TClientDataSet &linhas() { return ds->linhas; }
    Currency cab(const char *campo) { return lista().FieldByName(QLatin1String(campo))->AsCurrency(); }
    void linha(int pro, const QString &qtd, const QString &pru, const QString &pmo, const QString &sit = "S")
    {
        ds->linha(linhas(), pro, qtd, pru, sit);
        // The line is posted once by the shared helper and then reopened for the two extra fields,
        // so whatever runs on posting runs twice. It counts on the cursor still being on the new
        // line.
        linhas().Edit();
        linhas().FieldByName(QStringLiteral("DAI_PMO"))->SetAsString(pmo);
        linhas()
            .FieldByName(QStringLiteral("PRO_CCP"))
            ->SetAsString(QStringLiteral("%1").arg(pro, 6, 10, QLatin1Char('0')));
        linhas().Post();
    }
    // "produto qtd preço [tamanho]" of every line of a situation, in key order.
    QStringList linhasDe(const QString &sit = QStringLiteral("S"))
    {
        QStringList r;
        TClientDataSet &l = linhas();
        // The filter is lifted so that lines it hides are listed too. It is switched on at the end
        // whatever its earlier state, and the cursor is not put back.
        l.SetFiltered(false);
        for (l.First(); !l.Eof(); l.Next()) {
            if (l.FieldByName(QStringLiteral("DAI_SIT"))->AsString() != sit)
                continue;
            QString t = QStringLiteral("%1 %2 %3")
                            .arg(l.FieldByName(QStringLiteral("DAI_PRO"))->AsInteger())
                            .arg(l.FieldByName(QStringLiteral("DAI_QTD"))->AsCurrency().toPlainString(),
                                 l.FieldByName(QStringLiteral("DAI_PRU"))->AsCurrency().toPlainString());
            // Columns DAI_Q01 to DAI_Q14 are read in turn and zeros skipped: a 2 in DAI_Q03 adds "
            // t3:2".
            for (int i = 1; i <= 14; ++i)
                if (const int q = l.FieldByName(QStringLiteral("DAI_Q%1").arg(i, 2, 10, QLatin1Char('0')))->AsInteger())
                    t += QStringLiteral(" t%1:%2").arg(i).arg(q);
            r << t;
        }
        l.SetFiltered(true);
        return r;
    }
};

// The texts of the product warnings shown while `f` runs.
template<typename F> inline QStringList davAvisos(F &&f)
{
    MessageRecorder rec;
    QStringList avisos;
    // Eight answers are queued in advance, since the number of dialogs is not known; a call that
    // opens fewer leaves the rest unused.
    for (int i = 0; i < 8; ++i)
        rec.queueForm([&avisos](QDialog *d) {
            // Any other dialog is accepted as well but leaves no text, so it takes up one of the
            // eight answers without showing in the result.
            if (auto *a = qobject_cast<TFrmFerAvisoProduto *>(d))
                avisos << a->LblMensagem->toPlainText();
            return int(QDialog::Accepted);
        });
    f();
    return avisos;
}
