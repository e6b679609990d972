// The head-office occurrence dialog: the timeline it lists the occurrences in, the message
// panel's height, and the customer checks that open it (or keep their box) by what the maker's
// service answers.
#include <registrations/libcolaboradorempresaocorrencia.h>
#include <registrations/libcolaboradorempresaocorrencia_rules.h>
#include <registrations/validacliente.h>

#include <core/clientdataset.h>
#include <framework/dbgrid.h>
#include <tests/registrations/cadastrofixture.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/stubserver.h>

#include <tests/support/testmain.h>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtTest/QTest>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTabWidget>

class TstLibColaboradorEmpresaOcorrencia : public QObject {
    Q_OBJECT
    CadastroFixture m_f;
    using Regras = LibColaboradorEmpresaOcorrenciaRules;

    // The maker's service on the loopback: every host of the installation points at it.
    static void apontaServico(const StubServer &stub)
    {
        const QByteArray url = stub.url("");
        for (const char *k : {"PDV_ZELTOAPI_URL_PRODUCAO", "PDV_ZELTOAPI_URL_TESTE", "PDV_ZELTOAPI_URL_DESENVOLVIMENTO",
                              "PDV_ZELTOAPI_URL_LOCAL"})
            qputenv(k, url);
        qputenv("PDV_ZELTOAPI_EMAIL", "loja@example.com");
        qputenv("PDV_ZELTOAPI_SENHA", "segredo");
        qputenv("PDV_CONTRATO", "4321");
    }
    static void servico(StubServer &stub, int status, const QByteArray &corpo)
    {
        stub.route("POST", "/auth/login",
                   [](const StubServer::Request &) { return StubServer::Response::json(R"({"token":"tk-1"})"); });
        stub.route("GET", "/colaboradorempresaocorrencia/", [status, corpo](const StubServer::Request &) {
            return status == 200 ? StubServer::Response::json(corpo) : StubServer::Response::text(corpo, status);
        });
    }
    static QByteArray duasOcorrencias()
    {
        return QByteArrayLiteral(
            R"({"colaboradorempresaocorrencia":[)"
            R"({"CEO_COD":11,"CEO_ORI":1,"CEO_TIP":3,"CEO_DTE":"2026-03-02","CEO_ABV":"B","CEO_OBS":"CLIENTE EM ATRASO",)"
            R"("ORI_DES":"Manual ","TIP_DES":"Financeira","USU_RAZ":"JOANA","FIL_RAZ":"MATRIZ"},)"
            R"({"CEO_COD":12,"CEO_ORI":2,"CEO_TIP":3,"CEO_DTE":"2026-04-05","CEO_CFA":1,"CEO_CTF":4,)"
            R"("CEO_OBS":"TROCA DE CATEGORIA","ORI_DES":"Troca de categoria","TIP_DES":"Financeira",)"
            R"("USU_RAZ":"PEDRO","CFA_NOM":"NORMAL","CTF_NOM":"RESTRITA"}]})");
    }
    void clienteBloqueado()
    {
        m_f.exec(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_BLM) "
                                "values ('CPF', '52998224725', 'MARIA SOUZA', 'B')"));
        for (const auto &[cod, valor] : {std::pair{"PRS_LVD", "N"}, {"PRS_OFF", "S"}, {"PRS_ECEO", "S"}})
            m_f.exec(
                QStringLiteral("update or insert into PROPRIEDADE (PRP_COD, PRP_CHA, PRP_TIP) values ('%1', '%2', 'C') "
                               "matching (PRP_COD)")
                    .arg(QLatin1String(cod), QLatin1String(valor)));
    }

private slots:
    void init()
    {
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
    }
    void cleanup() { m_f.desmonta(); }

    // An occurrence's text in lines: whole words up to 53 characters, a longer word cut, a
    // carriage return within the first 52 characters ends a line.
    void pedacos_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("pedacos");
        const QString palavra = QString(120, QLatin1Char('A'));
        QTest::newRow("palavra de 120") << palavra
                                        << QStringList{palavra.left(53), palavra.mid(53, 53), palavra.mid(106)};
        const QString frase = QStringLiteral("CLIENTE PEDIU PRAZO MAIOR PARA PAGAR AS PARCELAS DE MARCO E ABRIL");
        QTest::newRow("palavras inteiras")
            << frase
            << QStringList{QStringLiteral("CLIENTE PEDIU PRAZO MAIOR PARA PAGAR AS PARCELAS DE"),
                           QStringLiteral("MARCO E ABRIL")};
        QTest::newRow("retorno de carro")
            << QStringLiteral("LIGAR\r\nAMANHA") << QStringList{QStringLiteral("LIGAR\r"), QStringLiteral("AMANHA")};
        QTest::newRow("texto vazio") << QString() << QStringList{QString()};
    }
    void pedacos()
    {
        QFETCH(QString, texto);
        QFETCH(QStringList, pedacos);
        QCOMPARE(Regras::PedacosTexto(texto), pedacos);
    }

    // The timeline of one occurrence: its headline, text lines after 27 spaces, a blank line.
    void historico()
    {
        TColaboradorEmpresaOcorrenciaDTO o;
        o.CEO_COD = 7;
        o.CEO_DTE = QDate(2026, 5, 9);
        o.ORI_DES = QStringLiteral(" PDV ");
        o.TIP_DES = QStringLiteral("Geral ");
        o.USU_RAZ = QStringLiteral("ANA");
        o.CEO_OBS = QString(120, QLatin1Char('B'));
        const QList<LinhaHistoricoOcorrencia> l = Regras::MontaHistorico({o});
        QCOMPARE(l.size(), 5);
        QCOMPARE(l.at(0), (LinhaHistoricoOcorrencia{
                              QStringLiteral("X"), 7,
                              QStringLiteral("09/05/2026 - Ocorrência PDV [Tipo: Geral] - Usuário: ANA")}));
        QCOMPARE(l.at(1).Linha, QString(27, QLatin1Char(' ')) + QString(53, QLatin1Char('B')));
        QCOMPARE(l.at(1).Marca, QString());
        QCOMPARE(l.at(3).Linha, QString(27, QLatin1Char(' ')) + QString(14, QLatin1Char('B')));
        QCOMPARE(l.at(4), (LinhaHistoricoOcorrencia{QString(), 7, QString()}));
        o.USU_RAZ = QString(200, QLatin1Char('U'));
        QCOMPARE(Regras::MontaHistorico({o}).first().Linha.size(), 100);
    }

    void alturaPainel_data()
    {
        QTest::addColumn<int>("linhas");
        QTest::addColumn<int>("altura");
        const int projetada = TFrmLibColaboradorEmpresaOcorrencia::AlturaMensagemProjetada;
        QTest::newRow("uma linha") << 1 << 24;
        QTest::newRow("duas") << 2 << 40;
        QTest::newRow("três") << 3 << 57;
        QTest::newRow("quatro") << 4 << 75;
        QTest::newRow("cinco") << 5 << 93;
        QTest::newRow("seis") << 6 << 109;
        QTest::newRow("sete") << 7 << 134;
        QTest::newRow("oito mantêm a projetada") << 8 << projetada;
    }
    // The panel as the shown dialog sets it for a refusal of that many lines.
    void alturaPainel()
    {
        QFETCH(int, linhas);
        QFETCH(int, altura);
        StubServer stub;
        servico(stub, 200, duasOcorrencias());
        QVERIFY(stub.start());
        apontaServico(stub);
        MessageRecorder rec;
        TParametro p;
        p.Parametro = QStringLiteral("CPF");
        p.Parametro2 = QStringLiteral("52998224725");
        TFrmLibColaboradorEmpresaOcorrencia tela(nullptr, m_f.dm.get(), m_f.dm->Conexao(), m_f.dm->Sistema(), false, &p);
        QStringList motivo;
        for (int i = 1; i <= linhas; ++i)
            motivo << QStringLiteral("linha %1").arg(i);
        tela.SetMensagem(motivo.join(QLatin1Char('\r')));
        tela.show();
        QCOMPARE(tela.PnlMensagem->height(), altura);
        // The timeline: the first occurrence's headline in bold fuchsia, its text plain.
        QAbstractItemModel *m = tela.DBGHistorico->model();
        QCOMPARE(m->rowCount(), 6);
        QCOMPARE(m->data(m->index(0, 0)).toString().left(24), QStringLiteral("02/03/2026 - Ocorrência "));
        QCOMPARE(m->data(m->index(0, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::magenta));
        QVERIFY(m->data(m->index(0, 0), Qt::FontRole).value<QFont>().bold());
        QVERIFY(!m->data(m->index(1, 0), Qt::FontRole).isValid());
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
    }

    // The refused customer with PRS_ECEO "S": two occurrences open the dialog, captioned with the
    // formatted document and the name, the reason on top, the category tab for kind 2; nothing
    // or a failure of the service leaves only the box (with "Erro:" first for a failure).
    void listaNegraMsg_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<bool>("dialogo");
        QTest::addColumn<QString>("erro");
        QTest::newRow("duas ocorrências") << 200 << duasOcorrencias() << true << "";
        QTest::newRow("corpo vazio") << 200 << QByteArray() << false << "";
        QTest::newRow("lista vazia") << 200 << QByteArray(R"({"colaboradorempresaocorrencia":[]})") << false << "";
        QTest::newRow("erro 500") << 500 << QByteArray("falhou") << false << "Erro:";
        QTest::newRow("resposta ilegível")
            << 200 << QByteArray(R"({"colaboradorempresaocorrencia":[{"CEO_COD":1},)") << false << "Erro:";
    }
    void listaNegraMsg()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, corpo);
        QFETCH(bool, dialogo);
        QFETCH(QString, erro);
        clienteBloqueado();
        StubServer stub;
        servico(stub, status, corpo);
        QVERIFY(stub.start());
        apontaServico(stub);
        const QString motivo = QStringLiteral("Cliente bloqueado pela matriz, favor verificar!");
        MessageRecorder rec;
        QString titulo, mensagem;
        bool abaCategoria = false;
        int ocorrencias = 0;
        rec.queueForm([&](QDialog *d) {
            auto *tela = qobject_cast<TFrmLibColaboradorEmpresaOcorrencia *>(d);
            if (!tela)
                return int(QDialog::Rejected);
            tela->show();
            titulo = tela->windowTitle();
            mensagem = tela->REMensagem->toPlainText();
            ocorrencias = tela->CDSCadastro->RecordCount();
            tela->CDSCadastro->Locate(QStringLiteral("CEO_COD"), 12);
            abaCategoria = !tela->PagAbas->isHidden() && tela->GrbVendas->isHidden() && tela->PagAbas->count() == 1
                           && tela->PagAbas->tabText(0) == QLatin1String("Categoria financeira");
            return int(QDialog::Accepted);
        });
        TValidaCliente v(m_f.dm->Conexao(), &m_f.dm->Sistema(), [] { return std::unique_ptr<FbDatabase>(); },
                         m_f.dm.get());
        QCOMPARE(v.ListaNegraMsg(QStringLiteral("CPF"), QStringLiteral("52998224725"), QString(), Currency(),
                                 QStringLiteral("Cliente")),
                 motivo);
        const QStringList caixas = rec.texts(MessageKind::Information);
        if (dialogo) {
            QCOMPARE(caixas, QStringList());
            QCOMPARE(titulo, QStringLiteral("529.982.247-25 - MARIA SOUZA"));
            QCOMPARE(mensagem, motivo);
            QCOMPARE(ocorrencias, 2);
            QVERIFY(abaCategoria);
        } else {
            QCOMPARE(rec.pendingReplies(), 0);
            QVERIFY(titulo.isEmpty());
            QCOMPARE(caixas.size(), erro.isEmpty() ? 1 : 2);
            if (!erro.isEmpty())
                QVERIFY2(caixas.first().startsWith(erro), qPrintable(caixas.first()));
            QCOMPARE(caixas.last(), motivo);
        }
        // The query carries the customer's type and document.
        bool pediu = false;
        for (const StubServer::Request &r : stub.requests())
            pediu =
                pediu || (r.path == "/colaboradorempresaocorrencia/" && r.query == "COL_TIP=CPF&COL_INF=52998224725");
        QVERIFY(pediu);
    }

    // Without PRS_ECEO "S" the service is not asked: the reason goes in a box.
    void semECEO()
    {
        clienteBloqueado();
        m_f.exec(QStringLiteral("update PROPRIEDADE set PRP_CHA = 'N' where PRP_COD = 'PRS_ECEO'"));
        StubServer stub;
        servico(stub, 200, duasOcorrencias());
        QVERIFY(stub.start());
        apontaServico(stub);
        MessageRecorder rec;
        TValidaCliente v(m_f.dm->Conexao(), &m_f.dm->Sistema(), [] { return std::unique_ptr<FbDatabase>(); },
                         m_f.dm.get());
        v.ListaNegraMsg(QStringLiteral("CPF"), QStringLiteral("52998224725"), QString(), Currency(),
                        QStringLiteral("Cliente"));
        QCOMPARE(rec.texts(MessageKind::Information),
                 QStringList{QStringLiteral("Cliente bloqueado pela matriz, favor verificar!")});
        QVERIFY(stub.requests().isEmpty());
    }
};

PDV_TEST_MAIN(TstLibColaboradorEmpresaOcorrencia)
#include "tst_libcolaboradorempresaocorrencia.moc"
