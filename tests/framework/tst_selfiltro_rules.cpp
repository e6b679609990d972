// The selection dialog's rules on a small database: reopening stored marks, the marking limit,
// the returned fragments, cancelling, the municipality filter, and the typed search.
#include <core/clientdataset.h>
#include <core/fbdatabase.h>
#include <framework/selecao.h>
#include <framework/selfiltro_rules.h>

#include <tests/support/tempdatabase.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>
#include <memory>

namespace {

void preencheCores(FbDatabase &db, int quantidade)
{
    db.executeImmediate(QStringLiteral("DELETE FROM COR"));
    db.executeImmediate(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                                       "INSERT INTO COR VALUES (:I, 'COR ' || :I, 'A'); I = I + 1; END END")
                            .arg(quantidade));
}

} // namespace

class TstSelFiltroRules : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSupport::TempDatabase> m_db;

    FbDatabase &db() { return m_db->db(); }

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<TestSupport::TempDatabase>();
        db().executeImmediate(QStringLiteral(
            "CREATE TABLE COR (COR_COD INTEGER NOT NULL PRIMARY KEY, COR_NOM VARCHAR(30), COR_SIT CHAR(1))"));
        db().executeImmediate(QStringLiteral("CREATE TABLE ESTADO (EST_SIG CHAR(2) NOT NULL PRIMARY KEY, EST_NOM "
                                             "VARCHAR(30), EST_REG VARCHAR(20), EST_ALQ NUMERIC(15,2))"));
        db().executeImmediate(QStringLiteral("CREATE TABLE MUNICIPIO (MUN_COD INTEGER NOT NULL PRIMARY KEY, MUN_NOM "
                                             "VARCHAR(40), MUN_EST CHAR(2))"));
        for (const char *sql : {"INSERT INTO ESTADO VALUES ('SP', 'SAO PAULO', 'SUDESTE', 18)",
                                "INSERT INTO ESTADO VALUES ('RJ', 'RIO DE JANEIRO', 'SUDESTE', 20)",
                                "INSERT INTO ESTADO VALUES ('MG', 'MINAS GERAIS', 'SUDESTE', 18)",
                                "INSERT INTO MUNICIPIO VALUES (1, 'CAMPINAS', 'SP')",
                                "INSERT INTO MUNICIPIO VALUES (2, 'NITEROI', 'RJ')",
                                "INSERT INTO MUNICIPIO VALUES (3, 'UBERLANDIA', 'MG')",
                                "INSERT INTO MUNICIPIO VALUES (4, 'SANTOS', 'SP')"})
            db().executeImmediate(QString::fromLatin1(sql));
    }

    void reabreComMarcasGuardadas()
    {
        preencheCores(db(), 1603);
        TFiltroPDV filtro;
        TFiltroParametro *cor = filtro.Cor();
        cor->SetCampoSelecao(QStringLiteral("PRO_COR"));
        cor->Retornos.Codigo = QStringLiteral("1,2,3");
        cor->Retornos.QtdSelecionada = 1600;
        cor->Retornos.CodigoNaoSelecionado = QStringLiteral("5,6,7");
        SelFiltroRules rules(filtro, db());
        rules.Inicializa();
        rules.AbreTab(cor);
        TClientDataSet *ds = rules.CDS(cor);
        QCOMPARE(ds->RecordCount(), 1603);
        QCOMPARE(rules.Marcados(cor), 1600);
        QCOMPARE(cor->SelecaoTodos, stSim);
        for (int codigo : {5, 6, 7}) {
            QVERIFY(ds->Locate(QStringLiteral("COR_COD"), codigo));
            QCOMPARE(ds->FieldByName(QStringLiteral("NMARCA"))->AsInteger(), 0);
        }
        // One more unmarked row joins the stored ones; the fragment excludes all four.
        QVERIFY(ds->Locate(QStringLiteral("COR_COD"), 9));
        QVERIFY(rules.MarcaRegistro(cor).isEmpty());
        rules.Fecha(1);
        QCOMPARE(cor->Retornos.QtdSelecionada, 1599);
        QCOMPARE(cor->Retornos.Selecao,
                 QStringLiteral(" and (PRO_COR in ( select COR_COD from COR Where COR_COD not in (5,6,7,9)))"));
        QCOMPARE(filtro.fSelecaoGeral, cor->Retornos.Selecao);
    }

    void limiteDeMarcas_data()
    {
        QTest::addColumn<int>("linhas");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("1501 marcadas e 1499 livres") << 3000 << QString();
        QTest::newRow("1501 marcadas e 1501 livres") << 3002 << SelFiltroRules::MensagemLimite();
    }
    void limiteDeMarcas()
    {
        QFETCH(int, linhas);
        QFETCH(QString, mensagem);
        preencheCores(db(), linhas);
        TFiltroPDV filtro;
        TFiltroParametro *cor = filtro.Cor();
        cor->SetCampoSelecao(QStringLiteral("PRO_COR"));
        SelFiltroRules rules(filtro, db());
        rules.Inicializa();
        rules.AbreTab(cor);
        TClientDataSet *ds = rules.CDS(cor);
        ds->First();
        for (int i = 0; i < 1501; ++i) {
            QVERIFY(rules.MarcaRegistro(cor).isEmpty());
            ds->Next();
        }
        QCOMPARE(rules.Marcados(cor), 1501);
        QCOMPARE(rules.MarcaRegistro(cor), mensagem);
        QCOMPARE(rules.Marcados(cor), mensagem.isEmpty() ? 1502 : 1501);
    }

    void fragmentos_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QVariantList>("marcar");
        QTest::addColumn<QString>("selecao");
        QTest::addColumn<QString>("impressao");
        QTest::newRow("estados em texto") << "Estado" << QVariantList{"SP", "RJ"} << " and (CLI_EST in ('SP','RJ') )"
                                          << "Estado: SP - SAO PAULO; RJ - RIO DE JANEIRO; ";
        QTest::newRow("cor com não definido") << "Cor" << QVariantList{2, -99}
                                              << " and (PRO_COR in (2,-99)  or PRO_COR is null)"
                                              << "Cor: 2 - COR 2; -99 - NÃO DEFINIDO; ";
        QTest::newRow("marcar e desmarcar") << "Cor" << QVariantList{1, 3, 1} << " and (PRO_COR in (3) )"
                                            << "Cor: 3 - COR 3; ";
    }
    void fragmentos()
    {
        QFETCH(QString, tipo);
        QFETCH(QVariantList, marcar);
        QFETCH(QString, selecao);
        QFETCH(QString, impressao);
        preencheCores(db(), 5);
        TFiltroPDV filtro;
        TFiltroParametro *p = filtro.Parametro(tipo);
        p->SetCampoSelecao(tipo == QLatin1String("Estado") ? QStringLiteral("CLI_EST") : QStringLiteral("PRO_COR"));
        if (tipo == QLatin1String("Cor"))
            p->SQLNaoDefinido = QStringLiteral(" union all select -99, 'NÃO DEFINIDO', %CAMPO% from RDB$DATABASE ");
        SelFiltroRules rules(filtro, db());
        rules.Inicializa();
        rules.AbreTab(p);
        TClientDataSet *ds = rules.CDS(p);
        for (const QVariant &v : marcar) {
            QVERIFY(ds->Locate(p->CampoPadraoRetorno(), v));
            QVERIFY(rules.MarcaRegistro(p).isEmpty());
        }
        rules.Fecha(1);
        QCOMPARE(rules.Modal(), 1);
        QCOMPARE(p->Retornos.Selecao, selecao);
        QCOMPARE(p->Retornos.Impressao, impressao);
        QVERIFY(!p->Retornos.Codigo.startsWith(QLatin1Char(',')));
        QVERIFY(!p->Retornos.Codigo.endsWith(QLatin1Char(',')));
    }

    void naoDefinidoVoltaMarcado()
    {
        preencheCores(db(), 5);
        TFiltroPDV filtro;
        TFiltroParametro *cor = filtro.Cor();
        cor->SetCampoSelecao(QStringLiteral("PRO_COR"));
        cor->SQLNaoDefinido = QStringLiteral(" union all select -99, 'NÃO DEFINIDO', %CAMPO% from RDB$DATABASE ");
        cor->Retornos.Codigo = QStringLiteral("2,-99");
        cor->Retornos.QtdSelecionada = 2;
        SelFiltroRules rules(filtro, db());
        rules.Inicializa();
        rules.AbreTab(cor);
        QCOMPARE(rules.Marcados(cor), 2);
        QVERIFY(rules.CDS(cor)->Locate(QStringLiteral("COR_COD"), -99));
        QCOMPARE(rules.CDS(cor)->FieldByName(QStringLiteral("NMARCA"))->AsInteger(), 1);
    }

    void cancelarRestauraRetornos()
    {
        preencheCores(db(), 10);
        TFiltroPDV filtro;
        TFiltroParametro *cor = filtro.Cor();
        cor->SetCampoSelecao(QStringLiteral("PRO_COR"));
        cor->Retornos.Codigo = QStringLiteral("2,4");
        cor->Retornos.QtdSelecionada = 2;
        cor->Retornos.Impressao = QStringLiteral("Cor: 2 - COR 2; 4 - COR 4; ");
        cor->Retornos.Selecao = QStringLiteral(" and (PRO_COR in (2,4) )");
        const TControles antes = cor->Retornos;
        SelFiltroRules rules(filtro, db());
        rules.Inicializa();
        rules.AbreTab(cor);
        rules.SelecionaTodos(cor);
        QCOMPARE(rules.Marcados(cor), 10);
        QVERIFY(rules.CDS(cor)->Locate(QStringLiteral("COR_COD"), 7));
        rules.MarcaRegistro(cor);
        rules.Fecha(2);
        QCOMPARE(rules.Modal(), 2);
        QCOMPARE(cor->Retornos.Codigo, antes.Codigo);
        QCOMPARE(cor->Retornos.Selecao, antes.Selecao);
        QCOMPARE(cor->Retornos.Impressao, antes.Impressao);
        QCOMPARE(cor->Retornos.CodigoNaoSelecionado, antes.CodigoNaoSelecionado);
        QCOMPARE(cor->Retornos.QtdSelecionada, antes.QtdSelecionada);
        QCOMPARE(cor->SelecaoTodos, stNao);
    }

    void paginaNuncaAberta_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("com marcas guarda") << "3" << "3";
        QTest::newRow("sem marcas limpa") << "" << "";
    }
    void paginaNuncaAberta()
    {
        QFETCH(QString, codigo);
        QFETCH(QString, esperado);
        TFiltroPDV filtro;
        TFiltroParametro *cor = filtro.Cor();
        cor->SetCampoSelecao(QStringLiteral("PRO_COR"));
        cor->Retornos.Codigo = codigo;
        cor->Retornos.QtdSelecionada = codigo.isEmpty() ? 0 : 1;
        SelFiltroRules rules(filtro, db());
        rules.Inicializa();
        rules.Fecha(1);
        QCOMPARE(cor->Retornos.Codigo, esperado);
    }

    void confirmarExigeMarca()
    {
        preencheCores(db(), 3);
        TFiltroPDV filtro;
        TFiltroParametro *cor = filtro.Cor();
        cor->SetCampoSelecao(QStringLiteral("PRO_COR"));
        cor->ValidaAoConfimar = true;
        SelFiltroRules rules(filtro, db());
        rules.Inicializa();
        rules.AbreTab(cor);
        QCOMPARE(rules.ValidaConfirmacao(), cor);
        rules.MarcaRegistro(cor);
        QCOMPARE(rules.ValidaConfirmacao(), nullptr);
    }

    void situacaoLimpaMarcas()
    {
        preencheCores(db(), 3);
        TFiltroPDV filtro;
        TFiltroParametro *cor = filtro.Cor();
        cor->SetCampoSelecao(QStringLiteral("PRO_COR"));
        SelFiltroRules rules(filtro, db());
        rules.Inicializa();
        rules.AbreTab(cor);
        rules.MarcaRegistro(cor);
        rules.AlteraSituacao(cor, tsInativo);
        QCOMPARE(rules.CDS(cor)->RecordCount(), 0);
        QVERIFY(cor->Retornos.Codigo.isEmpty());
    }

    void municipiosDosEstadosMarcados()
    {
        TFiltroPDV filtro;
        filtro.Estado()->SetCampoSelecao(QStringLiteral("CLI_EST"));
        filtro.Municipio()->SetCampoSelecao(QStringLiteral("CLI_MUN"));
        SelFiltroRules rules(filtro, db());
        rules.Inicializa();
        rules.AbreTab(filtro.Estado());
        for (const char *uf : {"SP", "RJ"}) {
            QVERIFY(rules.CDS(filtro.Estado())->Locate(QStringLiteral("EST_SIG"), QString::fromLatin1(uf)));
            rules.MarcaRegistro(filtro.Estado());
        }
        rules.AbreTab(filtro.Municipio());
        rules.FiltraMunicipios();
        TClientDataSet *mun = rules.CDS(filtro.Municipio());
        QCOMPARE(mun->Filter(), QStringLiteral("MUN_EST IN ('SP','RJ') "));
        QCOMPARE(mun->RecordCount(), 3);
    }

    void buscaPorTecla_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("teclas");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("busca");
        QTest::newRow("inteiro 12") << "COD" << "12" << "12" << "12";
        QTest::newRow("inteiro e letra limpa") << "COD" << "12x" << "12" << "";
        QTest::newRow("codigo de produto com zeros") << "PRO_CCP" << "42" << "000042" << "42";
        QTest::newRow("texto") << "NOM" << "ve" << "VERDE" << "VE";
    }
    void buscaPorTecla()
    {
        QFETCH(QString, campo);
        QFETCH(QString, teclas);
        QFETCH(QString, valor);
        QFETCH(QString, busca);
        TClientDataSet ds;
        ds.AddField(QStringLiteral("COD"), ftInteger);
        ds.AddField(QStringLiteral("PRO_CCP"), ftString, 20);
        ds.AddField(QStringLiteral("NOM"), ftString, 20);
        ds.CreateDataSet();
        ds.AppendRecord({1, "000001", "AZUL"});
        ds.AppendRecord({5, "000005", "AZUL MAR"});
        ds.AppendRecord({12, "000042", "VERDE"});
        ds.AppendRecord({20, "000420", "PRAZO"});
        ds.SetIndexFieldNames(campo);
        ds.First();
        BuscaSelecao b;
        b.BuscaCampo = campo;
        b.BuscaTipo = ds.FieldByName(campo)->DataType();
        b.Config.dcs = 6;
        b.Config.dma = QStringLiteral("N");
        for (QChar c : teclas)
            b.BuscaTecla(&ds, c);
        QCOMPARE(ds.FieldByName(campo)->AsString(), valor);
        QCOMPARE(b.Busca(), busca);
        QCOMPARE(b.Caption(), busca.isEmpty() ? QStringLiteral("Seleção")
                                              : QStringLiteral("Seleção - [ ") + campo + QStringLiteral(": ") + busca
                                                  + QStringLiteral(" ]"));
        b.Reinicia();
        QCOMPARE(b.Caption(), QStringLiteral("Seleção"));
    }

    void buscaPorData()
    {
        TClientDataSet ds;
        ds.AddField(QStringLiteral("DTA"), ftDate);
        ds.CreateDataSet();
        for (const QDate &d : {QDate(2024, 1, 10), QDate(2024, 1, 25), QDate(2024, 3, 1)})
            ds.AppendRecord({d});
        ds.SetIndexFieldNames(QStringLiteral("DTA"));
        ds.First();
        BuscaSelecao b;
        b.BuscaCampo = QStringLiteral("DTA");
        b.BuscaTipo = ftDate;
        for (QChar c : QStringLiteral("2501202"))
            b.BuscaTecla(&ds, c);
        QCOMPARE(ds.RecNo(), 1);
        QCOMPARE(b.Caption(), QStringLiteral("Seleção - [ DTA: 25/01/202  ]"));
        b.BuscaTecla(&ds, QLatin1Char('4'));
        QCOMPARE(ds.FieldByName(QStringLiteral("DTA"))->AsDate(), QDate(2024, 1, 25));
        QVERIFY(b.Busca().isEmpty());
        for (QChar c : QStringLiteral("99999999"))
            b.BuscaTecla(&ds, c);
        QCOMPARE(ds.FieldByName(QStringLiteral("DTA"))->AsDate(), QDate(2024, 1, 25));
        QVERIFY(b.Busca().isEmpty());
    }

    void filtroRapido()
    {
        TClientDataSet ds;
        ds.AddField(QStringLiteral("COD"), ftInteger);
        ds.AddField(QStringLiteral("NOM"), ftString, 20);
        ds.CreateDataSet();
        ds.AppendRecord({1, "AZUL"});
        ds.AppendRecord({2, "PRAZO"});
        ds.AppendRecord({3, "VERDE"});
        ds.AppendRecord({4, "TRAZER"});
        ds.SetIndexFieldNames(QStringLiteral("COD"));
        ds.First();
        BuscaSelecao b;
        b.BuscaCampo = QStringLiteral("NOM");
        b.BuscaTipo = ftString;
        for (QChar c : QStringLiteral("%AZQ"))
            b.BuscaTecla(&ds, c);
        QVERIFY(b.FiltroAtivo());
        QCOMPARE(ds.Filter(), QStringLiteral("NOM like '%AZ%'"));
        QCOMPARE(b.Filtro(), QStringLiteral("AZ"));
        QCOMPARE(ds.RecordCount(), 3);
        QCOMPARE(b.Caption(), QStringLiteral("Seleção Filtro NOM: AZ"));
        ds.Next();
        QCOMPARE(ds.FieldByName(QStringLiteral("COD"))->AsInteger(), 2);
        b.CancelaFiltro(&ds);
        QVERIFY(!b.FiltroAtivo());
        QCOMPARE(ds.RecordCount(), 4);
        QCOMPARE(ds.FieldByName(QStringLiteral("COD"))->AsInteger(), 2);
        QCOMPARE(b.Caption(), QStringLiteral("Seleção"));
    }
};

PDV_TEST_MAIN(TstSelFiltroRules)
#include "tst_selfiltro_rules.moc"
