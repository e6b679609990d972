/*
 * Checks the rules behind the connection screen without any widget: the connection list, the
 * remembered name, the support password and the start sequence that BtnOk runs against a real
 * Firebird file. A typical test prepares files or a database, builds a TAcessoRules over m_dm and
 * the fake services, loads the list with CriaListaConexao and calls the step under test. Outcomes
 * are read from the returned AcessoResultado, the lists the fakes fill, the message recorder and
 * the database itself. init renews the folders, fakes and data module for each data row, so rows
 * do not affect one another.
 */
#include <shell/acesso_rules.h>
#include <shell/carregapropriedades.h>
#include <access/senhasuporte.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/inifile.h>
#include <core/scrambler.h>
#include <core/sistema.h>
#include <schema/versaosistema.h>
#include <tests/support/fakeatualizacaoprograma.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/tempdatabase.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

namespace {

// Stands in for the update service with one canned reply, and keeps each request so that tests can
// check what was sent.
struct ServicoFalso : AtualizacaoService {
    bool falha = false;
    AzureAtualizacao resposta;
    QList<AzureAtualizacao> pedidos;
    AzureAtualizacao GetAtualizacao(const AzureAtualizacao &pedido) override
    {
        // Noted before the failure is thrown, so a test with the service down can still count the
        // request.
        pedidos << pedido;
        if (falha)
            throw std::runtime_error("serviço fora do ar");
        AzureAtualizacao r = resposta;
        // The reply carries the branch of the request it answers, whatever the canned reply holds.
        r.filial = pedido.filial;
        return r;
    }
};

// The messages break their lines with a bare carriage return.
const QString kRetorno = QStringLiteral("\r");
// The version without dots, as the VERSAO table and the service use it: 99.000.01 becomes 9900001.
// With every part at a fixed width, plain string comparison puts versions in order.
const QString kVersao = QString::fromLatin1(kVersaoPrograma).remove(QLatin1Char('.'));

} // namespace

class TstAcessoRules : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_roots;
    // Released in cleanup before the factories are reset, since their lambda uses the recorder and
    // the fake update engine of this object.
    std::unique_ptr<TFrmDM> m_dm;
    TestSupport::VersaoRecorder m_versao;
    FakeAtualizacaoPrograma m_atualizacao;  // program updates the engine was asked for
    ServicoFalso m_servico;
    QStringList m_downloads;
    QStringList m_execucoes;
    QStringList m_baloes;
    bool m_downloadOk = true;
    bool m_senhaOk = false;

    // The update service of the test, the support password as m_senhaOk says, downloads and
    // starts and balloons noted.
    struct Servicos : AcessoServicos {
        // Runs while the test object is itself still being constructed, so it only stores the
        // reference.
        explicit Servicos(TstAcessoRules &teste) : t(teste) {}
        AtualizacaoService *atualizacao() override { return &t.m_servico; }
        bool pedeSenhaSuporte(const QString &) override { return t.m_senhaOk; }
        bool downloadBase(const QString &v, const QString &p) override
        {
            // The version arrives first but the name is noted first, giving entries such as
            // "vidurid 9900001".
            t.m_downloads << p + QLatin1Char(' ') + v;
            return t.m_downloadOk;
        }
        bool executa(const QString &prog, const QStringList &args) override
        {
            t.m_execucoes << prog + QLatin1Char(' ') + args.join(QLatin1Char(' '));
            // Starting a program succeeds in all these tests; what they check is whether it was
            // started and with which arguments.
            return true;
        }
        void balao(const QString &titulo, const QString &texto) override
        {
            t.m_baloes << titulo + QStringLiteral(": ") + texto;
        }
        QString contrato() override { return QStringLiteral("C123"); }
        TstAcessoRules &t;
    } m_servicos{*this};
    AcessoServicos &servicos() { return m_servicos; }
    QString pastaDados() const { return m_roots->filePath(QStringLiteral("data/Zelto/vezidazozo/")); }
    QString bancoPadrao() const { return pastaDados() + QStringLiteral("ViduRID.fdb"); }
    // Creates an empty file in the documents folder. Its presence is what counts, and it has to be
    // there before the rules are asked.
    void marcador(const QString &nome)
    {
        QFile f(m_roots->filePath(QStringLiteral("docs/") + nome));
        // A failed check in a helper returns from the helper only: the test is marked as failed
        // but its body carries on. The same goes for bancoPronto.
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // The upgraded template at the default place, with a branch and its settings.
    void bancoPronto()
    {
        QString erro;
        QDir().mkpath(pastaDados());
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(bancoPadrao(), &erro), qPrintable(erro));
        // This attachment is local to the helper and must be gone when it returns: later tests
        // count the attachments or allow just one.
        FbDatabase db;
        FbConnectParams p;
        p.database = bancoPadrao();
        p.password = QStringLiteral("masterkey");
        db.attach(p);
        db.executeImmediate(QStringLiteral("insert into FILIAL (FIL_COD, FIL_RAZ, FIL_INF) values (2, 'LOJA DOIS', '11222333000181')"));
        // PRS_COD must name the branch inserted above. The start then loads LOJA DOIS as the
        // session's branch and sends code 2 with its registration number to the service.
        db.executeImmediate(QStringLiteral("update or insert into PROPRIEDADE (PRP_COD, PRP_TIP, PRP_INT) values ('PRS_COD', 'I', 2)"));
        FbTransaction tr(db);
        FbStatement st(tr, QStringLiteral("update or insert into PROPRIEDADE (PRP_COD, PRP_TIP, PRP_STR) values ('PRS_GIPF', 'S', ?)"));
        // The address is stored scrambled and bound as a parameter, so no character of it can
        // disturb the SQL. After a complete start pIPServer must hold it in plain form again.
        st.setParam(0, EmbaralhaTexto(QStringLiteral("192.168.0.10"), chaveEmbaralhamento(), 1, 2));
        st.execute();
        tr.commit();
    }
    // Changes the database through an attachment of its own, so a test calls it after bancoPronto
    // and before the rules connect.
    void executa(const QString &sql)
    {
        FbDatabase db;
        FbConnectParams p;
        p.database = bancoPadrao();
        p.password = QStringLiteral("masterkey");
        db.attach(p);
        db.executeImmediate(sql);
    }

private slots:
    void initTestCase()
    {
        // One lock folder for the whole run: the embedded engine reads it once per process.
        TestSupport::useTestLockFolder();
    }
    void init()
    {
        m_roots = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/acesso-XXXXXX"));
        QVERIFY(m_roots->isValid());
        for (const char *raiz : {"data", "user", "docs", "program"}) {
            QDir().mkpath(m_roots->filePath(QString::fromLatin1(raiz)));
            qputenv(QByteArray("PDV_") + QByteArray(raiz).toUpper() + "_ROOT",
                    QFile::encodeName(m_roots->filePath(QString::fromLatin1(raiz))));
        }
        qputenv("PDV_DOCUMENTS_ROOT", QFile::encodeName(m_roots->filePath(QStringLiteral("docs"))));
        qputenv("PDV_SYSTEM_NAME", "vezidazozo");
        m_versao = TestSupport::VersaoRecorder();
        // Any upgrade question is answered no. A start that ends in Ok therefore cannot have
        // depended on a yes.
        m_versao.answer = false;
        m_atualizacao.ofertas.clear();
        m_servico = ServicoFalso();
        // By default the service says the station is up to date, so tests that are not about
        // updates pass this step without an offer.
        m_servico.resposta.retornoAtualizado = QStringLiteral("S");
        m_downloads.clear();
        m_execucoes.clear();
        m_baloes.clear();
        m_downloadOk = true;
        m_senhaOk = false;

        TFrmDMFactories &f = TFrmDM::Factories();
        // Reset before being filled, and filled before the module is built, because the module
        // gets its version object and property loader from here.
        f = TFrmDMFactories();
        f.versaoPrograma = QString::fromLatin1(kVersaoPrograma);
        f.versao = [this](const QString &v) {
            // Passing the fake as the third argument makes the engine's program updates land in
            // m_atualizacao.ofertas instead of being carried out.
            auto e = std::make_shared<TVersaoPAF>(*TSistema::GetInstance(), v, m_atualizacao);
            e->setInteraction(&m_versao);
            return e;
        };
        f.carregaPropriedades = TPropriedades::Carrega;
        m_dm = std::make_unique<TFrmDM>(*TSistema::GetInstance());
        TPropriedades::DefineCampos(m_dm->QryPropriedade());
    }
    void cleanup()
    {
        // The module is released while the factories it was built with are still set.
        m_dm.reset();
        TFrmDM::Factories() = TFrmDMFactories();
    }

    // --- the connection list ---

    void listaCriadaNaPrimeiraVez_data()
    {
        QTest::addColumn<QString>("legado");  // contents of CONEXAOPDV.INI; "-" no file
        QTest::addColumn<QString>("banco");    // "*" the default database
        QTest::newRow("só o arquivo antigo")
            << "[Acesso Ponto De Venda]\r\nEdtLocal_Text=servidor/3050:/dados/loja.fdb\r\n" << "servidor/3050:/dados/loja.fdb";
        // An old file without the key gives an entry with an empty database, not the default one.
        // The default path is used only when there is no old file at all.
        QTest::newRow("arquivo antigo sem local") << "[Acesso Ponto De Venda]\r\n" << "";
        QTest::newRow("nenhum arquivo") << "-" << "*";
    }
    void listaCriadaNaPrimeiraVez()
    {
        QFETCH(QString, legado);
        QFETCH(QString, banco);
        // The data function runs before init makes the row's folder, so the default path cannot be
        // known there; it travels as an asterisk and is resolved here.
        if (banco == QLatin1String("*"))
            banco = bancoPadrao();
        QDir().mkpath(pastaDados());
        if (legado != QLatin1String("-")) {
            QFile f(pastaDados() + QStringLiteral("CONEXAOPDV.INI"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(legado.toLatin1());
        }
        TAcessoRules r(*m_dm, servicos());
        r.CriaListaConexao();
        QCOMPARE(r.arquivoConexao(), pastaDados() + QStringLiteral("Conexao.ini"));
        QVERIFY(QFile::exists(r.arquivoConexao()));
        TClientDataSet &cds = r.CDSConexao();
        // Each of the three starting points yields exactly one entry, named after the system; they
        // differ in its database alone.
        QCOMPARE(cds.RecordCount(), 1);
        QCOMPARE(cds.FieldByName(QStringLiteral("Nome"))->AsString(), QStringLiteral("vezidazozo"));
        QCOMPARE(cds.FieldByName(QStringLiteral("Banco"))->AsString(), banco);
    }

    void listaSalvaELidaDeVolta()
    {
        QDir().mkpath(pastaDados());
        {
            // The inner scope ends this object before the second one is built, so only the file
            // can carry the list across.
            TAcessoRules r(*m_dm, servicos());
            r.CriaListaConexao();
            r.CDSConexao().AppendRecord({QStringLiteral("MATRIZ"), QStringLiteral("matriz/3050:/base/matriz.fdb")});
            r.CDSConexao().AppendRecord({QStringLiteral("ARQUIVO MORTO"), QStringLiteral("/base/arquivo.fdb")});
            r.SalvaListaConexao();
        }
        // The old file is never read again once the list exists.
        QFile f(pastaDados() + QStringLiteral("CONEXAOPDV.INI"));
        // Written after the list was saved. If it were read again, /outro.fdb would show up among
        // the lines compared below.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Acesso Ponto De Venda]\r\nEdtLocal_Text=/outro.fdb\r\n");
        f.close();

        TAcessoRules r(*m_dm, servicos());
        r.CriaListaConexao();
        QStringList linhas;
        TClientDataSet &cds = r.CDSConexao();
        for (cds.First(); !cds.Eof(); cds.Next())
            linhas << cds.FieldByName(QStringLiteral("Nome"))->AsString() + QLatin1Char('=') +
                          cds.FieldByName(QStringLiteral("Banco"))->AsString();
        // The entries come back sorted by name, not in the order they were added (vezidazozo,
        // MATRIZ, ARQUIVO MORTO). The lower-case name falls last, and a name with a space survives
        // the file.
        QCOMPARE(linhas, (QStringList{QStringLiteral("ARQUIVO MORTO=/base/arquivo.fdb"),
                                      QStringLiteral("MATRIZ=matriz/3050:/base/matriz.fdb"),
                                      QStringLiteral("vezidazozo=") + bancoPadrao()}));
    }

    void posicionaNoNomeLembrado_data()
    {
        QTest::addColumn<QString>("lembrado");
        QTest::addColumn<QString>("escolhido");
        QTest::newRow("nome existente") << "CENTRO" << "CENTRO";
        // The sorted names are CENTRO, ESTOQUE, SHOPPING. A missing name goes to the first one
        // after it, so BAIRRO gives CENTRO; ZZZ has none after it and stays on the last.
        QTest::newRow("nome que sumiu vai ao seguinte") << "BAIRRO" << "CENTRO";
        QTest::newRow("depois do último fica no último") << "ZZZ" << "SHOPPING";
        // A path begins with a slash, which sorts before the letters, so the search ends on the
        // first name.
        QTest::newRow("caminho do executável") << "/opt/vezidazozo" << "CENTRO";
    }
    void posicionaNoNomeLembrado()
    {
        QFETCH(QString, lembrado);
        QFETCH(QString, escolhido);
        QDir().mkpath(pastaDados());
        TAcessoRules r(*m_dm, servicos());
        r.CriaListaConexao();
        TClientDataSet &cds = r.CDSConexao();
        // Removes the default entry made by CriaListaConexao, so that only the three names below
        // take part in the search.
        cds.EmptyDataSet();
        for (const char *n : {"SHOPPING", "CENTRO", "ESTOQUE"})
            cds.AppendRecord({QString::fromLatin1(n), QStringLiteral("/x.fdb")});
        QCOMPARE(r.PosicionaConexao(lembrado), escolhido);
        // The returned name and the dataset's cursor must agree, as BtnOk later takes the database
        // from the current record.
        QCOMPARE(cds.FieldByName(QStringLiteral("Nome"))->AsString(), escolhido);
    }

    void nomeLembradoNoArquivoDaEstacao()
    {
        // Remembering a name works on a const object: it goes to the station's ini file, not to a
        // member. Neither the list nor the data folder is prepared here, so the call must manage
        // without them.
        const TAcessoRules r(*m_dm, servicos());
        r.lembraConexao(QStringLiteral("MATRIZ"));
        QCOMPARE(r.conexaoLembrada(), QStringLiteral("MATRIZ"));
        const TIniFile ini(pastaDados() + QStringLiteral("ViduRID_PAF_ECF.ini"));
        QCOMPARE(ini.ReadString(QStringLiteral("Acesso Ponto De Venda"), QStringLiteral("Conexao_Text"), QString()),
                 QStringLiteral("MATRIZ"));
    }

    void editorDaListaPedeSenha_data()
    {
        QTest::addColumn<bool>("desenvolvimento");
        QTest::addColumn<bool>("senha");
        QTest::addColumn<bool>("abre");
        QTest::newRow("senha errada") << false << false << false;
        QTest::newRow("senha certa") << false << true << true;
        // The password answer is false in this row, so the marker file alone must open the editor.
        QTest::newRow("estação de desenvolvimento") << true << false << true;
    }
    void editorDaListaPedeSenha()
    {
        QFETCH(bool, desenvolvimento);
        QFETCH(bool, senha);
        QFETCH(bool, abre);
        if (desenvolvimento)
            marcador(QStringLiteral("desenv.zlt"));
        // The fake answers with this value in place of a typed password.
        m_senhaOk = senha;
        TAcessoRules r(*m_dm, servicos());
        QCOMPARE(r.PodeEditarConexao(), abre);
    }

    void senhaDeSuporte_data()
    {
        QTest::addColumn<QString>("digitada");
        QTest::addColumn<bool>("aceita");
        QTest::addColumn<QStringList>("mensagens");
        QTest::newRow("certa em minúsculas") << "suporte1" << true << QStringList();
        // Eleven characters are typed and the last three are ignored, so the text passes on its
        // first eight. Case does not matter either, as the row above shows.
        QTest::newRow("só os 8 primeiros contam") << "SUPORTE1XYZ" << true << QStringList();
        QTest::newRow("errada") << "outra" << false << QStringList{QStringLiteral("Senha inválida!")};
        // An empty entry is refused like a wrong one but without the message, so giving up the
        // prompt brings no complaint.
        QTest::newRow("nada digitado") << "" << false << QStringList();
    }
    void senhaDeSuporte()
    {
        QFETCH(QString, digitada);
        QFETCH(bool, aceita);
        QFETCH(QStringList, mensagens);
        // The expected password is taken from the environment, so the test sets its own before
        // asking and removes it at the end.
        qputenv("PDV_SUPPORT_PASSWORD", "SUPORTE1");
        MessageRecorder rec;
        rec.queueInput(digitada);
        QCOMPARE(pedeSenhaSuporteInput(QStringLiteral("Senha")), aceita);
        QCOMPARE(rec.texts(MessageKind::Information), mensagens);
        // The prompt itself is the first thing recorded, which is why there is an entry even in
        // the rows that show no message.
        QCOMPARE(rec.shown().first().title, QStringLiteral("Senha"));
        qunsetenv("PDV_SUPPORT_PASSWORD");
    }

    // --- the start sequence ---

    void bancoInexistenteAvisaEFica()
    {
        QDir().mkpath(pastaDados());
        MessageRecorder rec;
        TAcessoRules r(*m_dm, servicos());
        r.CriaListaConexao();
        // Only the record in memory is changed and the list is not saved, so BtnOk must take the
        // path from the dataset and not from the file.
        r.CDSConexao().Edit();
        r.CDSConexao().FieldByName(QStringLiteral("Banco"))->SetAsString(m_roots->filePath(QStringLiteral("nada/loja.fdb")));
        r.CDSConexao().Post();
        QCOMPARE(r.BtnOk(), AcessoResultado::Fica);
        const QStringList textos = rec.texts(MessageKind::Information);
        QCOMPARE(textos.size(), 1);
        const QString inicio = QStringLiteral("Não foi possível conectar o banco de dados!") + kRetorno +
                               QStringLiteral("Verifique a configuração da conexão.") + kRetorno;
        // The engine's own error text follows the fixed start and may vary, so the test asks only
        // that something comes after it.
        QVERIFY2(textos.first().startsWith(inicio) && textos.first().size() > inicio.size(), qPrintable(textos.first()));
        // A failed connection must not leave a new database behind; creation is for the default
        // place on a first start.
        QVERIFY(!QFile::exists(m_roots->filePath(QStringLiteral("nada/loja.fdb"))));
        QVERIFY(!m_dm->Conectado());
    }

    void mesmaVersaoPerguntaAoServico_data()
    {
        QTest::addColumn<QString>("atualizado");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<bool>("chaveEstacao");
        QTest::addColumn<bool>("servicoFora");
        QTest::addColumn<int>("resultado");
        QTest::addColumn<int>("ofertas");
        QTest::addColumn<int>("baloes");
        QTest::newRow("estação em dia") << "S" << "" << true << false << int(AcessoResultado::Ok) << 0 << 0;
        // An optional version is offered, the start goes on and a balloon announces it. The next
        // row makes it mandatory: it is offered too, but the start stops and no balloon is shown.
        QTest::newRow("versão nova opcional") << "N" << "" << true << false << int(AcessoResultado::Ok) << 1 << 1;
        QTest::newRow("versão nova obrigatória fica na tela")
            << "N" << "O" << true << false << int(AcessoResultado::Fica) << 1 << 0;
        // The reply is the same as in the mandatory row; the station's switch alone turns the stop
        // into a normal start with no offer.
        QTest::newRow("chave da estação desligada") << "N" << "O" << false << false << int(AcessoResultado::Ok) << 0 << 0;
        // The fake throws here, and the start must treat that as no update available, not as an
        // error to show.
        QTest::newRow("serviço fora do ar segue") << "N" << "O" << true << true << int(AcessoResultado::Ok) << 0 << 0;
    }
    void mesmaVersaoPerguntaAoServico()
    {
        QFETCH(QString, atualizado);
        QFETCH(QString, tipo);
        QFETCH(bool, chaveEstacao);
        QFETCH(bool, servicoFora);
        QFETCH(int, resultado);
        QFETCH(int, ofertas);
        QFETCH(int, baloes);
        bancoPronto();
        // With no such key in the ini the check is on, as the other rows expect; only this row
        // writes a value.
        if (!chaveEstacao) {
            TIniFile ini(pastaDados() + QStringLiteral("ViduRID_PAF_ECF.ini"));
            ini.WriteString(QStringLiteral("Propriedade Sistema"), QStringLiteral("ChkAtualizacao_Checked"),
                            QStringLiteral("False"));
        }
        m_servico.falha = servicoFora;
        m_servico.resposta.retornoAtualizado = atualizado;
        m_servico.resposta.retornoTipoAtualizacao = tipo;
        m_servico.resposta.retornoVersao = QStringLiteral("2601101");

        MessageRecorder rec;
        TAcessoRules r(*m_dm, servicos());
        r.CriaListaConexao();
        QCOMPARE(int(r.BtnOk()), resultado);
        QCOMPARE(m_atualizacao.ofertas.size(), ofertas);
        // The fake notes each offer as version and message joined by a bar.
        if (ofertas)
            QCOMPARE(m_atualizacao.ofertas.first(), QStringLiteral("2601101|") + TAcessoRules::mensagemAtualizacao());
        QCOMPARE(m_baloes.size(), baloes);
        if (baloes)
            QCOMPARE(m_baloes.first(), QStringLiteral("vezidazozo: Nova Versão Disponível em Nosso Site."));
        // One request is sent in every row, even with the station's switch off or the service
        // down. The switch governs what is done with the answer, not whether the question is
        // asked.
        QCOMPARE(m_servico.pedidos.size(), 1);
        const AzureAtualizacao &pedido = m_servico.pedidos.first();
        QCOMPARE(pedido.sistema, 8);
        QCOMPARE(pedido.parametroVersao.value_or(QString()), kVersao);
        QCOMPARE(pedido.filial.contrato.value_or(QString()), QStringLiteral("C123"));
        QCOMPARE(pedido.filial.codigo, 2);
        QCOMPARE(pedido.filial.inscricao.value_or(QString()), QStringLiteral("11222333000181"));
        // Database and program have the same version here, so the upgrade question must not
        // appear.
        QVERIFY(m_versao.confirms.isEmpty());
        QVERIFY(rec.shown().isEmpty());

        // Only a start that ends in Ok has to leave a loaded session: connected, with the
        // properties, the branch and the cash register dataset open.
        if (resultado == int(AcessoResultado::Ok)) {
            QVERIFY(m_dm->Conectado());
            QVERIFY(m_dm->pUsuarioSupervisor);
            QCOMPARE(m_dm->QryPropriedade().FieldByName(QStringLiteral("PRS_COD"))->AsInteger(), 2);
            QCOMPARE(m_dm->QryPropriedade().FieldByName(QStringLiteral("FIL_RAZ"))->AsString(), QStringLiteral("LOJA DOIS"));
            QVERIFY(m_dm->CDSCaixa().Active());
            QCOMPARE(m_dm->pIPServer, QStringLiteral("192.168.0.10"));
            QCOMPARE(TFrmDM::BancoDados(), bancoPadrao());
        }
    }

    // From OK to the loaded session the start keeps one attachment, with the upgrade check on it.
    void okComUmaSoConexao()
    {
        bancoPronto();
        // Reads the number the engine gave to the attachment that runs the query, or -1 if no row
        // comes back.
        const auto idConexao = [](FbDatabase &db) {
            FbTransaction tr(db);
            FbStatement st(tr, QStringLiteral("select current_connection from rdb$database"));
            st.execute();
            return st.next() ? st.value(0).toLongLong() : -1;
        };
        const auto idNovaConexao = [&] {
            FbDatabase db;
            FbConnectParams p;
            p.database = bancoPadrao();
            p.password = QStringLiteral("masterkey");
            db.attach(p);
            return idConexao(db);
        };
        // What one attachment of its own advances the number by on this engine.
        const qint64 a = idNovaConexao();
        const qint64 b = idNovaConexao();
        // The sum below needs numbers that grow with each attachment; without that it would prove
        // nothing.
        QVERIFY(b > a);
        TAcessoRules r(*m_dm, servicos());
        r.CriaListaConexao();
        QCOMPARE(r.BtnOk(), AcessoResultado::Ok);
        QCOMPARE(m_servico.pedidos.size(), 1);
        // With a = 10 and b = 12 the step is 2, so the session must be number 14. One more
        // attachment during the start, even if closed again, would have pushed it to 16.
        QCOMPARE(idConexao(m_dm->Conexao()), b + (b - a));
    }

    // The attachment made while the screen waits is let go once OK has its own: the session is
    // the only one left, and the version check and an upgrade never meet it.
    void bancoPreparadoSoltoNoOk()
    {
        bancoPronto();
        TAcessoRules r(*m_dm, servicos());
        r.CriaListaConexao();
        r.PreparaBanco();
        // The second call must not leave another attachment behind; the count below would show it.
        r.PreparaBanco();
        QCOMPARE(r.BtnOk(), AcessoResultado::Ok);
        // The filter leaves out the engine's internal attachments. The query runs on the session's
        // own one, so 1 is the lowest possible count and means that nothing else is connected.
        FbStatement st(m_dm->Conexao().readTransaction(),
                       QStringLiteral("select count(*) from MON$ATTACHMENTS where MON$SYSTEM_FLAG = 0"));
        st.execute();
        QVERIFY(st.next());
        QCOMPARE(st.value(0).toInt(), 1);
    }

    // Shut down for one user, the database lets in a single attachment: the screen's own must not
    // take OK's place.
    void bancoParaUmSoUsuario_data()
    {
        QTest::addColumn<bool>("preparado");
        QTest::newRow("sem preparo") << false;
        QTest::newRow("preparado enquanto a tela espera") << true;
    }
    void bancoParaUmSoUsuario()
    {
        QFETCH(bool, preparado);
        bancoPronto();
        FbServices(QString(), QStringLiteral("SYSDBA"), QStringLiteral("masterkey")).shutdown(bancoPadrao(), false);
        // The guard also runs when a check below returns early. It is declared before r, so r is
        // destroyed first, and it disconnects the session before bringing the database back
        // online.
        const auto online = qScopeGuard([this] {
            m_dm->Desconectar();
            FbServices(QString(), QStringLiteral("SYSDBA"), QStringLiteral("masterkey")).bringOnline(bancoPadrao());
        });
        TAcessoRules r(*m_dm, servicos());
        r.CriaListaConexao();
        if (preparado)
            r.PreparaBanco();
        // With the preparation done, this passes only if the screen's attachment is released
        // before OK makes its own.
        QCOMPARE(r.BtnOk(), AcessoResultado::Ok);
        QVERIFY(m_dm->Conectado());
    }

    void estacaoDeDesenvolvimentoNaoPergunta()
    {
        bancoPronto();
        marcador(QStringLiteral("desenv.zlt"));
        TAcessoRules r(*m_dm, servicos());
        r.CriaListaConexao();
        QCOMPARE(r.BtnOk(), AcessoResultado::Ok);
        // The marker file skips the update request altogether, while the rest of the start still
        // loads the session.
        QVERIFY(m_servico.pedidos.isEmpty());
        QVERIFY(m_dm->QryPropriedade().Active());
    }

    void bancoMaisAntigoVaiAoMotorDeAtualizacao_data()
    {
        QTest::addColumn<QString>("comando");  // what the older database's VERSAO rows get
        QTest::addColumn<QString>("pergunta");
        // The database an earlier build of the release: its later steps taken out, or the program's
        // step relabelled as the release's first build when the release has only the one step.
        QString anterior;
        // Looks for a step of the same release with a lower build. The first five digits are the
        // release and the last two the build, so 9900001 is build 01 of release 99000. The last
        // match in catalogue order is kept.
        for (const StepRow &r : VersaoCatalogo::rows())
            if (const QString s = QString::fromLatin1(r.number); s < kVersao && s.left(5) == kVersao.left(5))
                anterior = s;
        // With an earlier step found, the rows after it are deleted. Without one, the program's
        // own row is relabelled as build 00, which still reads as older but within the same
        // release.
        QTest::newRow("mesma release, outro build")
            << (anterior.isEmpty() ? QStringLiteral("update VERSAO set VRS_PAF = '%1' where VRS_COD = '1000496' and VRS_PAF = '%2'")
                                         .arg(kVersao.left(5) + QStringLiteral("00"), kVersao)
                                   : QStringLiteral("delete from VERSAO where VRS_COD = '1000496' and VRS_PAF > '%1'").arg(anterior))
            << "Nova versão do sistema, atualizar agora?";
        // Deleting every row from this release on leaves an earlier release as the newest, which
        // must bring the longer question that asks for the other users to leave.
        QTest::newRow("release anterior")
            << QStringLiteral("delete from VERSAO where VRS_COD = '1000496' and VRS_PAF >= '%1'").arg(kVersao.left(5))
            << "Nova versão do sistema! É necessário atualizar o banco de dados.\rSolicite aos usuários que saiam do "
               "sistema antes de prosseguir com a atualização.\rAtualizar agora?";
    }
    void bancoMaisAntigoVaiAoMotorDeAtualizacao()
    {
        QFETCH(QString, comando);
        QFETCH(QString, pergunta);
        bancoPronto();
        executa(comando);
        MessageRecorder rec;
        TAcessoRules r(*m_dm, servicos());
        r.CriaListaConexao();
        bool ok = false;
        // Connects by hand because the version in the database is read before BtnOk has connected.
        m_dm->Conectar(bancoPadrao());
        QVERIFY(r.versaoNoBanco(&ok) < kVersao);
        // An empty text would also sort below kVersao, so this flag is what shows that a version
        // was really read.
        QVERIFY(ok);
        // The recorder answers no, so the start stops at the question: no session is loaded, and
        // nothing is downloaded because the program is not the older side.
        QCOMPARE(r.BtnOk(), AcessoResultado::Fica);
        QCOMPARE(m_versao.confirms, QStringList{pergunta});
        QVERIFY(m_downloads.isEmpty());
        QVERIFY(!m_dm->QryPropriedade().Active());
    }

    void bancoDeReleaseMaisNovaPedeOProgramaBase_data()
    {
        QTest::addColumn<bool>("servicoFora");
        QTest::addColumn<int>("resposta");
        QTest::addColumn<bool>("downloadOk");
        QTest::addColumn<QString>("versao");
        QTest::addColumn<int>("resultado");
        QTest::newRow("usuário recusa") << false << int(MessageReply::No) << true << "99.000.01" << int(AcessoResultado::Fica);
        QTest::newRow("baixa e instala") << false << int(MessageReply::Yes) << true << "99.000.01"
                                         << int(AcessoResultado::Encerra);
        QTest::newRow("download falha") << false << int(MessageReply::Yes) << false << "99.000.01"
                                        << int(AcessoResultado::Fica);
        // With no answer from the service there is no newer number to show, so the question falls
        // back to the program's own version.
        QTest::newRow("serviço fora usa a versão do programa")
            << true << int(MessageReply::No) << true << QString::fromLatin1(kVersaoPrograma) << int(AcessoResultado::Fica);
    }
    void bancoDeReleaseMaisNovaPedeOProgramaBase()
    {
        QFETCH(bool, servicoFora);
        QFETCH(int, resposta);
        QFETCH(bool, downloadOk);
        QFETCH(QString, versao);
        QFETCH(int, resultado);
        bancoPronto();
        // A row of a release above the program's makes the database the newer side, so the start
        // has to ask for a newer program instead of an upgrade.
        executa(QStringLiteral("insert into VERSAO (VRS_COD, VRS_PAF, VRS_DTA) values ('1000496', '9900000', current_date)"));
        m_servico.falha = servicoFora;
        // Sent without dots and shown with them, split two, three and two: 9900001 is displayed as
        // 99.000.01.
        m_servico.resposta.retornoVersao = QStringLiteral("9900001");
        m_downloadOk = downloadOk;
        MessageRecorder rec;
        rec.queueReply(MessageReply(resposta));
        TAcessoRules r(*m_dm, servicos());
        r.CriaListaConexao();
        QCOMPARE(int(r.BtnOk()), resultado);
        QCOMPARE(rec.texts(MessageKind::Confirmation),
                 QStringList{QStringLiteral("Favor atualizar o VIDURID para a versão ") + versao + QStringLiteral("!") + kRetorno +
                             QStringLiteral("Deseja atualizar agora?")});
        QCOMPARE(m_servico.pedidos.size(), 1);
        // This request is about the base program and carries 6, where the check for an equal
        // version sends 8.
        QCOMPARE(m_servico.pedidos.first().sistema, 6);
        // The base program's question carries the contract too.
        QCOMPARE(m_servico.pedidos.first().filial.contrato.value_or(QString()), QStringLiteral("C123"));
        const bool aceitou = resposta == int(MessageReply::Yes);
        // The download is asked for with the undotted version, while the installer's file name
        // below uses the dotted one.
        QCOMPARE(m_downloads, aceitou ? QStringList{QStringLiteral("vidurid 9900001")} : QStringList());
        // The installer starts only after both a yes and a successful download, and only then does
        // the result become Encerra.
        QCOMPARE(m_execucoes, aceitou && downloadOk ? QStringList{pastaDados() + QStringLiteral("vidurid_windows_v99.000.01.exe /SILENT")}
                                                    : QStringList());
        // The error belongs to the accepted but failed download; a refusal ends without any
        // further message.
        QCOMPARE(rec.texts(MessageKind::Error),
                 aceitou && !downloadOk
                     ? QStringList{QStringLiteral("Não foi possível realizar o download da versão, tente novamente!")}
                     : QStringList());
        // The upgrade engine must not be reached, since it would be working on a database newer
        // than the program.
        QVERIFY(m_versao.confirms.isEmpty());
    }

    // The database made on the first start is nobody else's yet: it is upgraded without the
    // question of a new version (answered no here, it would stop the start).
    void primeiroInicioCriaEAtualizaOBancoPadrao()
    {
        m_versao.answer = false;
        MessageRecorder rec;
        TAcessoRules r(*m_dm, servicos());
        // bancoPronto is not called, so there is no database file at this point; the list only
        // names the default path and BtnOk has to create the file.
        r.CriaListaConexao();
        QCOMPARE(r.CDSConexao().FieldByName(QStringLiteral("Banco"))->AsString(), bancoPadrao());
        QCOMPARE(r.BtnOk(), AcessoResultado::Ok);
        QVERIFY(QFile::exists(bancoPadrao()));
        QVERIFY2(m_versao.confirms.isEmpty(), qPrintable(m_versao.confirms.join(QLatin1Char('|'))));
        // One progress run shows that the new database did go through the upgrade, although no
        // question was asked.
        QCOMPARE(m_versao.progressRuns, 1);
        QVERIFY(m_versao.errors.isEmpty());
        QVERIFY2(rec.shown().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('\n'))));
        bool ok = false;
        // The new database must end at the program's own version, which also keeps the next start
        // from asking for an upgrade.
        QCOMPARE(r.versaoNoBanco(&ok), kVersao);
        QVERIFY(m_dm->QryPropriedade().Active());
        QVERIFY(m_dm->CDSCaixa().Active());
    }

    void ativacaoOfereceAVersaoNova()
    {
        TAcessoRules r(*m_dm, servicos());
        // The flag alone, with no version known, is cleared by the activation and offers nothing.
        r.mAtualiza = true;
        r.FormActivate();
        QVERIFY(!r.mAtualiza);
        QVERIFY(m_atualizacao.ofertas.isEmpty());
        r.mAtualiza = true;
        r.mNovaVersao = QStringLiteral("2601101");
        r.FormActivate();
        // The first activation clears the flag, so the second finds nothing to do and the list
        // below holds a single offer.
        r.FormActivate();
        QCOMPARE(m_atualizacao.ofertas, QStringList{QStringLiteral("2601101|") + TAcessoRules::mensagemAtualizacao()});
    }
};

PDV_TEST_MAIN(TstAcessoRules)
#include "tst_acesso_rules.moc"
