// The main frame's rules: who sees which item, the fiscal items by printer state, the
// caption, the search and export of the item list, the log clean-up and the table of
// screens still to come.
#include <shell/principal_rules.h>
#include <shell/telaspendentes.h>

#include <core/clientdataset.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <framework/formulario.h>
#include <tests/support/testsupport.h>

#include <QtCore/QDirIterator>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

namespace {

// The whole set of columns the settings row has. A test that needs another PRS_ field must add it
// here first, because propriedade() builds the row from this list alone.
const char *kCampos[] = {"PRS_NFCE", "PRS_NFS", "PRS_UCC", "PRS_CMV", "PRS_ECP", "PRS_UCE", "PRS_PER", "PRS_PEG",
                         "PRS_UCR", "PRS_UCS", "PRS_FCC", "PRS_UCPR", "PRS_OFF", "PRS_TPTA", "PRS_GOPS", "PRS_OPSG"};

// The settings row with "FIELD=value" pairs; PRS_NFCE defaults to the fiscal-printer mode.
std::unique_ptr<TClientDataSet> propriedade(const QStringList &valores = {})
{
    // Every column is a 200-character string, so one-letter flags such as "S" and lists such as
    // "MENCADCLIENTE;" are set in the same way.
    auto cds = std::make_unique<TClientDataSet>();
    for (const char *c : kCampos)
        cds->AddField(QString::fromLatin1(c), ftString, 200);
    cds->CreateDataSet();
    cds->Append();
    // The default goes in before the pairs are applied, so "PRS_NFCE=S" in valores replaces it.
    // With the order reversed, no test could reach the NFC-e mode.
    cds->FieldByName(QStringLiteral("PRS_NFCE"))->SetAsString(QStringLiteral("N"));
    // The field is the text before the first '=' and the value is all that follows it:
    // "PRS_GOPS=MENCADCLIENTE;" sets PRS_GOPS to "MENCADCLIENTE;". A value may therefore hold '='
    // itself, and when a field is given twice the last pair wins.
    for (const QString &kv : valores)
        cds->FieldByName(kv.section(QLatin1Char('='), 0, 0))->SetAsString(kv.section(QLatin1Char('='), 1));
    cds->Post();
    return cds;
}

// Both trees start from the program's default menus and belong to the instance, so a test can
// change visibility without touching another test's menus.
struct Menus {
    ListaMenu principal = MenPrincipalPadrao();
    ListaMenu fiscal = PmnFiscalPadrao();
    // Looks in the main tree first and in the fiscal one only if the name is not there. It reads
    // the item's own flag and not that of its parents. An unknown name gives false, the same as a
    // hidden item, so check the spelling of names put in a list of hidden items.
    bool visivel(const QString &nome) const
    {
        const ItemMenu *i = achaItem(principal, nome);
        if (!i)
            i = achaItem(fiscal, nome);
        return i && i->visivel;
    }
};

// Runs the real menu assembly with the real permission check and returns the trees, which
// MontaMenu changes in place. The database object is never opened here, so the outcome rests on
// the settings row and the user in the context.
Menus monta(const TClientDataSet &prop, const ContextoMenu &contexto)
{
    Menus m;
    FbDatabase semConexao;
    DmRules dm(semConexao, prop, contexto.usuario);
    PrincipalRules(prop).MontaMenu(m.principal, m.fiscal, contexto, [&](const QString &nome, int tag) {
        // The form name is fixed and only the item's name and tag vary. The lambda holds dm by
        // reference, which is enough because it is used within this one statement.
        return dm.VerificaPermissao(QStringLiteral("FrmPrincipalPAF"), nome, tag);
    });
    return m;
}

} // namespace

// QtTest runs the private slots as tests. A slot ending in _data only fills the table for the slot
// of the same name, which then runs once per row. The class has no fields, so nothing carries over
// from one test or row to the next.
class TstPrincipalRules : public QObject {
    Q_OBJECT

private slots:
    void caption_data()
    {
        QTest::addColumn<QString>("nfce");
        QTest::addColumn<int>("tipoPDV");
        QTest::addColumn<bool>("gerente");
        QTest::addColumn<bool>("zelto");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("impressora fiscal") << "N" << 0 << false << false << "Zelto Orva PDV PAF - 25.013.35 - 65215";
        QTest::newRow("nfce") << "S" << 0 << false << false << "Zelto Orva PDV PAF-NFC-e - 25.013.35 - 65215";
        QTest::newRow("gerente") << "N" << 0 << true << false << "Zelto Orva PDV PAF - 25.013.35 - 65215 (Gerente)";
        // The DAV-only caption comes from tipoPDV 1 and is added after the number, whereas the
        // user's profile goes in parentheses.
        QTest::newRow("exclusivo dav") << "N" << 1 << false << false
                                       << "Zelto Orva PDV PAF - 25.013.35 - 65215 - Exclusivo DAV";
        // Both gerente and zelto are true here: the support mark takes the place of "(Gerente)"
        // and is not added to it.
        QTest::newRow("suporte") << "N" << 0 << true << true << "Zelto Orva PDV PAF - 25.013.35 - 65215 (ZELTO)";
    }
    void caption()
    {
        QFETCH(QString, nfce);
        QFETCH(int, tipoPDV);
        QFETCH(bool, gerente);
        QFETCH(bool, zelto);
        QFETCH(QString, esperado);
        auto prop = propriedade({QStringLiteral("PRS_NFCE=") + nfce});
        ContextoMenu c;
        c.tipoPDV = tipoPDV;
        c.usuario.gerente = gerente;
        c.usuario.zelto = zelto;
        // The version is passed in by the test, so the expected captions do not change when the
        // program's version does.
        QCOMPARE(PrincipalRules(*prop).Caption(c, QStringLiteral("25.013.35")), esperado);
    }

    void habilitaBotao_data()
    {
        QTest::addColumn<QString>("estado");
        QTest::addColumn<bool>("caixa");
        QTest::addColumn<QStringList>("habilitados");
        QTest::addColumn<QStringList>("desabilitados");
        QTest::newRow("requer z") << "REQUER Z" << true
                                  << QStringList{"MenRZ", "MenArqMF", "MenArqMFD", "MenEspelhoMFD", "MenVendasCNPJ"}
                                  << QStringList{"MenLX", "MenMovVenda", "MenLMF", "MenMovSuprimento"};
        // With the cash register open, the cash movements stay available in this state although
        // sales and the X and Z items do not.
        QTest::newRow("nao inicializada com caixa")
            << "NÃO INICIALIZADA" << true
            << QStringList{"MenMovSuprimento", "MenMovSangria", "MenMovPagamento", "MenMovRecebimento"}
            << QStringList{"MenMovVenda", "MenLX", "MenRZ"};
        // The printer is free, yet the withdrawal item is off because the second argument is
        // false. This row separates the effect of the cash register from that of the printer
        // state.
        QTest::newRow("livre sem caixa") << "LIVRE" << false
                                         << QStringList{"MenLX", "MenRZ", "MenMovVenda", "MenCancelaCupom", "MenLMF"}
                                         << QStringList{"MenMovSangria", "MenCancelaCupomNaoFiscal"};
        QTest::newRow("venda") << "VENDA" << true << QStringList{"MenMovVenda", "MenCancelaCupom"}
                               << QStringList{"MenLX", "MenRZ", "MenArqMF", "MenMovSuprimento"};
        // The enabled list is empty, so only the second loop of the test checks anything for this
        // row.
        QTest::newRow("tef desabilita tudo") << "TEF" << true << QStringList{}
                                             << QStringList{"MenMovVenda", "MenLX", "MenRZ", "MenMovSangria"};
    }
    void habilitaBotao()
    {
        QFETCH(QString, estado);
        QFETCH(bool, caixa);
        QFETCH(QStringList, habilitados);
        QFETCH(QStringList, desabilitados);
        auto prop = propriedade();
        const auto mapa = PrincipalRules(*prop).HabilitaBotao(estado, caixa);
        // This must come before the loops: a failed QVERIFY leaves the test, so the result is not
        // dereferenced when no map is returned.
        QVERIFY(mapa);
        // The default of false makes an item missing from the map fail, just like one that is
        // present but disabled.
        for (const QString &n : habilitados)
            QVERIFY2(mapa->value(n, false), qPrintable(n));
        // The item must be in the map and be false. Without contains(), an item the rules left out
        // would pass as disabled.
        for (const QString &n : desabilitados)
            QVERIFY2(mapa->contains(n) && !mapa->value(n), qPrintable(n));
    }
    // In NFC-e mode no map comes back at all, even for "REQUER Z" with the cash register open, a
    // pair that gives one in fiscal-printer mode.
    void habilitaBotaoNadaFazEmNfce()
    {
        auto prop = propriedade({QStringLiteral("PRS_NFCE=S")});
        QVERIFY(!PrincipalRules(*prop).HabilitaBotao(QStringLiteral("REQUER Z"), true));
    }

    void direitos_data()
    {
        QTest::addColumn<QStringList>("valores");
        QTest::addColumn<int>("tipoPDV");
        QTest::addColumn<bool>("gerente");
        QTest::addColumn<QStringList>("visiveis");
        QTest::addColumn<QStringList>("ocultos");
        // No rights list is filled in, so an ordinary user sees the usual items. The two hidden
        // ones show that some items stay out even then.
        QTest::newRow("lista vazia libera tudo")
            << QStringList{} << 0 << false << QStringList{"MenCadCliente", "MenCadProduto", "MenMovVenda", "MenMovCaixa"}
            << QStringList{"MenFerDocFiscal", "RecuperaReduoZ1"};
        // One right brings more than its own item: the parent MenCadastros, MenCadTransportadora
        // and MenRelSintegra appear with it, while the other registers stay hidden. The list holds
        // names in upper case, and the menu names are in mixed case.
        QTest::newRow("operador so com clientes")
            << QStringList{"PRS_GOPS=MENCADCLIENTE;"} << 0 << false
            << QStringList{"MenCadastros", "MenCadCliente", "MenCadTransportadora", "MenRelSintegra"}
            << QStringList{"MenCadFornecedores", "MenMovVenda", "MenCadProduto"};
        // Both lists are set and differ, so the row shows which one counts: a manager gets
        // PRS_OPSG, and the client item granted only in PRS_GOPS is hidden.
        QTest::newRow("gerente usa a lista do gerente")
            << QStringList{"PRS_GOPS=MENCADCLIENTE;", "PRS_OPSG=MENMOVVENDA;"} << 0 << true
            << QStringList{"MenMovVenda"} << QStringList{"MenCadCliente"};
        QTest::newRow("funcionarios recusados com PRS_OFF S")
            << QStringList{"PRS_OFF=S"} << 0 << false << QStringList{"MenCadVendedor"}
            << QStringList{"MenCadFuncionario"};
        QTest::newRow("exclusivo dav mostra a lista curta")
            << QStringList{} << 1 << false
            << QStringList{"MenCadastros", "MenCadCliente", "MenCadVendedor", "MenAjuSobre"}
            << QStringList{"MenCadProduto", "MenConsultas", "MenMovVenda", "MenMovVendaNotaFiscal", "MenMenuFiscal"};
        // The short list and the rights apply together. MenCadCliente is on the short list, as the
        // row above shows, but is hidden here because PRS_GOPS does not grant it.
        QTest::newRow("exclusivo dav respeita os direitos")
            << QStringList{"PRS_GOPS=MENCADVENDEDOR;"} << 1 << false << QStringList{"MenCadVendedor"}
            << QStringList{"MenCadCliente", "MenCadProduto"};
        // The flags are set together, so a failure names the item and not the flag behind it.
        // PRS_NFCE keeps its default "N", and MenNotaFiscal is expected in place of
        // MenNotaFiscalNFCe.
        QTest::newRow("regras de configuracao")
            << QStringList{"PRS_NFS=S", "PRS_ECP=S", "PRS_PER=S", "PRS_UCR=S"} << 0 << false
            << QStringList{"MenMovNotaFiscal", "MenMovVendaNotaFiscal", "MenMovDocumentoAuxiliarVenda",
                           "MenMovSuprimento", "MenMovReceber", "MenNotaFiscal", "MenDAVEmitidos"}
            << QStringList{"MenNotaFiscalNFCe", "MenMovPagamento", "MenConCartaoPresente", "MenCadContratoCartao"};
    }
    void direitos()
    {
        QFETCH(QStringList, valores);
        QFETCH(int, tipoPDV);
        QFETCH(bool, gerente);
        QFETCH(QStringList, visiveis);
        QFETCH(QStringList, ocultos);
        auto prop = propriedade(valores);
        ContextoMenu c;
        c.tipoPDV = tipoPDV;
        c.usuario.gerente = gerente;
        const Menus m = monta(*prop, c);
        for (const QString &n : visiveis)
            QVERIFY2(m.visivel(n), qPrintable(n + " deveria aparecer"));
        for (const QString &n : ocultos)
            QVERIFY2(!m.visivel(n), qPrintable(n + " deveria sumir"));
    }

    // Builds a small menu of N1, N2, MenA, N3. N2 directly follows N1 and is hidden; N3 follows a
    // real item and stays, even as the last entry.
    void separadoresSeguidosMostramSoOPrimeiro()
    {
        auto prop = propriedade();
        Menus m;
        ItemMenu topo;
        topo.nome = QStringLiteral("MenTeste");
        topo.caption = QStringLiteral("Teste");
        topo.tag = -3;
        for (const char *n : {"N1", "N2", "MenA", "N3"}) {
            ItemMenu i;
            i.nome = QString::fromLatin1(n);
            // Names starting with 'N' become separators, which have "-" as their caption; MenA
            // becomes an ordinary item.
            i.caption = n[0] == 'N' ? QStringLiteral("-") : QStringLiteral("A");
            i.tag = n[0] == 'N' ? -1 : 0;
            topo.filhos.push_back(i);
        }
        // The children must be in place by now, since topo is copied into the tree. The permission
        // callback below accepts everything, so only the separator rule can hide an entry.
        m.principal = {topo};
        PrincipalRules(*prop).MontaMenu(m.principal, m.fiscal, ContextoMenu(),
                                        [](const QString &, int) { return true; });
        QVERIFY(m.visivel(QStringLiteral("N1")));
        QVERIFY(!m.visivel(QStringLiteral("N2")));
        QVERIFY(m.visivel(QStringLiteral("N3")));
    }

    void tabelaDePrecos()
    {
        auto prop = propriedade({QStringLiteral("PRS_TPTA=S")});
        QCOMPARE(PrincipalRules(*prop).RecusaTabelaPreco(),
                 QStringLiteral("Venda não disponível, favor receber o malote com a nova tabela de preços!"));
        // An empty text means there is no refusal. The temporary row lives until the end of the
        // full expression, so dereferencing it here is valid.
        QVERIFY(PrincipalRules(*propriedade()).RecusaTabelaPreco().isEmpty());
        // Both fields are "N" here, so the test covers the refusal with neither granted, not the
        // case of a single one.
        auto semLancamento = propriedade({QStringLiteral("PRS_PER=N"), QStringLiteral("PRS_PEG=N")});
        QCOMPARE(PrincipalRules(*semLancamento).RecusaLancamentoManual(),
                 QStringLiteral("Não há permissão para realizar lançamento manual no caixa!"));
    }

    void buscaEExportacao()
    {
        auto prop = propriedade();
        const Menus m = monta(*prop, ContextoMenu());
        const auto linhas = MenuBotoes::MontaLista(m.principal);
        QStringList achados;
        // Busca returns positions in linhas, not rows, so linhas must stay unchanged while they
        // are used.
        for (int i : MenuBotoes::Busca(linhas, QStringLiteral("cli")))
            achados << linhas[i].MENU;
        QVERIFY(achados.contains(QStringLiteral("Cadastros --> Clientes")));
        QVERIFY(achados.contains(QStringLiteral("Consultas --> Histórico do cliente Ctrl+F5")));
        // The check in the other direction: nothing found lacks the text. Case is ignored, as
        // "cli" has to find "Clientes".
        for (const QString &a : achados)
            QVERIFY(a.contains(QStringLiteral("cli"), Qt::CaseInsensitive));
        // Two letters do not filter: the search returns every row. The three letters used above
        // do.
        QCOMPARE(int(MenuBotoes::Busca(linhas, QStringLiteral("cl")).size()), int(linhas.size()));
        // Items under a sub-menu carry its caption in the path.
        QVERIFY(std::any_of(linhas.begin(), linhas.end(), [](const LinhaMenu &l) {
            return l.MENU == QStringLiteral("Ferramentas --> PertoChek --> Configuração");
        }));
        const QByteArray exportado = MenuBotoes::Exportacao(m.principal);
        // A record is three fields separated by '|' and ended by CRLF. Comparing the start of the
        // export fixes the format and the first item together.
        QVERIFY(exportado.startsWith("8|Cadastros --> Clientes|MenCadCliente\r\n"));
        QVERIFY(!exportado.contains("RecuperaReduoZ1"));
        QVERIFY(!exportado.contains("MenFerAtualizaListaNegra")); // tag -1 items are not exported
    }

    void logGrande_data()
    {
        QTest::addColumn<qint64>("tamanho");
        QTest::addColumn<bool>("apagado");
        // The limit itself counts as too large: 5000000 bytes are deleted and 4999999 are kept.
        // The qint64 casts matter because the value's type must match the column's.
        QTest::newRow("exatamente o limite") << qint64(5000000) << true;
        QTest::newRow("um byte a menos") << qint64(4999999) << false;
    }
    void logGrande()
    {
        QFETCH(qint64, tamanho);
        QFETCH(bool, apagado);
        QTemporaryDir dir(TestSupport::tempRoot() + QStringLiteral("/logecf-XXXXXX"));
        const QString arquivo = dir.filePath(QStringLiteral("LogEcf.log"));
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Resizing gives the file its exact length without writing any contents, as only the size
        // matters here.
        QVERIFY(f.resize(tamanho));
        // Closed before the call, because an open handle can prevent deletion on Windows.
        f.close();
        QCOMPARE(ApagaLogGrande(arquivo), apagado);
        // The return value and the disk must agree: true goes with a file that is gone, false with
        // one still there.
        QCOMPARE(QFile::exists(arquivo), !apagado);
    }

    // The table of screens still to come names only screens and actions that no source declares
    // (a class, or a function of the program's own layers: the device drivers' commands are not
    // the frame's actions), and every screen a menu item opens is either declared or in the table.
    void telasPendentesSoAsQueFaltam()
    {
        QSet<QString> declaradas;
        QSet<QString> funcoes;  // of the program's own layers
        QSet<QString> acoes;    // any function, a driver's command too
        // The name must be followed by ':' or '{', with an optional "final" between, so a forward
        // declaration such as "class TFoo;" does not count as declared.
        const QRegularExpression classe(QStringLiteral("\\bclass\\s+(T\\w+)\\s*(?:final\\s*)?[:{]"));
        // Finds only functions that return void, bool, int or QString and whose name starts with a
        // capital. An action with another return type would not be collected. The multiline option
        // lets ^ match at each line and not just at the start of the file.
        const QRegularExpression funcao(
            QStringLiteral("(?:^|\\s)(?:void|bool|int|QString)\\s+([A-Z]\\w+)\\s*\\("),
            QRegularExpression::MultilineOption);
        const QDir raiz(TestSupport::buildPath("PDV_SOURCE_DIR"));
        QDirIterator it(raiz.path(), {QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            // Judged by the path inside the checkout: the checkout's own folder may be named anything.
            const QString arquivo = it.next();
            // The leading slash lets the prefixes below match top-level folders only. "/build" has
            // no closing slash, so "build-debug" is skipped too, while "/tests/" skips just that
            // folder.
            const QString caminho = QLatin1Char('/') + raiz.relativeFilePath(arquivo);
            if (caminho.startsWith(QStringLiteral("/build")) || caminho.startsWith(QStringLiteral("/tests/")))
                continue;
            QFile f(arquivo);
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QString texto = QString::fromUtf8(f.readAll());
            auto m = classe.globalMatch(texto);
            while (m.hasNext())
                declaradas.insert(m.next().captured(1));
            const bool dispositivo = caminho.contains(QStringLiteral("/platform/"));
            for (auto fm = funcao.globalMatch(texto); fm.hasNext();) {
                const QString nome = fm.next().captured(1);
                acoes.insert(nome);
                // A driver's command goes only into acoes. The table check uses funcoes, so a
                // pending action may share its name with a driver command.
                if (!dispositivo)
                    funcoes.insert(nome);
            }
        }
        // Proves that the scan found the sources. With a wrong folder the sets would be empty, and
        // the checks that a name is not declared would pass without testing anything.
        QVERIFY(funcoes.contains(QStringLiteral("ConfirmaCancelaMentoCupomFiscal")));
        QVERIFY(declaradas.contains(QStringLiteral("TFrmPrincipalPAF")));
        // The table ends with an entry whose tela is null, so that entry must stay last.
        for (const TelaPendente *p = TelasPendentes::lista(); p->tela; ++p) {
            const QString tela = QString::fromLatin1(p->tela);
            QVERIFY2(!declaradas.contains(tela), qPrintable(tela + " já existe: tire-a da tabela"));
            QVERIFY2(!funcoes.contains(tela), qPrintable(tela + " já existe como função: ligue-a no menu"));
            // Also catches a screen that has a registered factory but was not found by the text
            // search.
            QVERIFY2(!TFormulario::FabricaRegistrada(tela), qPrintable(tela));
        }
        // A std::function because the lambda calls itself for the sub-menus. A failed QVERIFY2 in
        // it returns from the current call only, so the test is marked as failed but the walk goes
        // on in the calling levels.
        std::function<void(const ListaMenu &)> confere = [&](const ListaMenu &lista) {
            for (const ItemMenu &i : lista) {
                // An item with no tela opens no screen and is skipped, though its children are
                // still visited. Here acoes is used, so a driver's command is a valid target.
                if (!i.tela.isEmpty())
                    QVERIFY2(declaradas.contains(i.tela) || acoes.contains(i.tela) || TelasPendentes::pendente(i.tela),
                             qPrintable(i.nome + " abre " + i.tela + ", que não existe nem está na tabela"));
                confere(i.filhos);
            }
        };
        // The default trees are walked before any visibility rule runs, so items that some
        // settings would hide are checked too.
        confere(MenPrincipalPadrao());
        confere(PmnFiscalPadrao());
        confere(PmnFiscalNfcePadrao());
    }
};

PDV_TEST_GUILESS_MAIN(TstPrincipalRules)
#include "tst_principal_rules.moc"
