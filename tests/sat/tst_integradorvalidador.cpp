// The station's MF-e POS operations against the integrator's stand-in program on the station's
// folders: what it charges, refuses, confirms and gives back, and its books afterwards.
#include <sat/cfesat.h>

#include <core/inifile.h>
#include <platform/integrador/integradorvalidador.h>
#include <tests/support/testsupport.h>

#include <tests/support/testmain.h>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <memory>

class TstIntegradorValidador : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_raiz;
    std::unique_ptr<QProcess> m_programa;

    QString ini() const { return m_raiz->filePath(QStringLiteral("CFESAT.ini")); }
    static int comando(const QStringList &argumentos)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(TestSupport::buildPath("INTEGRADOR"), argumentos);
        return p.waitForFinished(10000) ? p.exitCode() : -1;
    }

private slots:
    void init()
    {
        m_raiz = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/integrador-XXXXXX"));
        qputenv("PDV_DATA_ROOT", m_raiz->filePath(QStringLiteral("dados/")).toUtf8());
        qputenv("PDV_USER_ROOT", m_raiz->filePath(QStringLiteral("usuario/")).toUtf8());
        TIniFile f(ini());
        f.WriteString(QStringLiteral("CFESAT"), QStringLiteral("ChkMFE_Checked"), QStringLiteral("1"));
        f.WriteString(QStringLiteral("CFESAT"), QStringLiteral("EdtChaveAcessoValidador_Text"),
                      QStringLiteral("C0FFEE00-1234-4ABC-8DEF-0123456789AB"));
    }
    void cleanup()
    {
        // Stopped by its PID.
        if (m_programa) {
            m_programa->terminate();
            m_programa->waitForFinished(5000);
            m_programa.reset();
        }
        m_raiz.reset();
    }

    void pagamentoPos_data()
    {
        QTest::addColumn<QStringList>("inicia"); // the program's options
        QTest::addColumn<QStringList>("antes"); // a command of the program before the payment
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("terminal"); // after the announcement: "paga", "estorna" or nothing
        QTest::addColumn<bool>("registrado"); // the validator gave a payment id
        QTest::addColumn<bool>("pago"); // the status carries the payment code
        QTest::addColumn<QString>("situacao"); // the books after the fiscal answer for coupon 000123
        QTest::addColumn<QString>("depois"); // a command of the terminal after the fiscal answer
        const QStringList nada;
        QTest::newRow("pago no POS e confirmado") << nada << nada << "POS-0001"
                                                  << "" << true << true << "confirmado"
                                                  << "";
        QTest::newRow("pago pelo comando do terminal")
            << QStringList{QStringLiteral("--terminal")} << nada << "POS-0001"
            << "paga" << true << true << "confirmado"
            << "";
        QTest::newRow("cliente ainda não pagou") << QStringList{QStringLiteral("--terminal")} << nada << "POS-0001"
                                                 << "" << true << false << "aguardando"
                                                 << "";
        QTest::newRow("estornado no POS antes da venda") << nada << nada << "POS-0001"
                                                         << "estorna" << true << false << "estornado"
                                                         << "";
        // The coupon cancelled after its fiscal answer: the terminal gives the money back all the
        // same, and the validator no longer reports it paid.
        QTest::newRow("estornado no POS depois do cupom cancelado") << nada << nada << "POS-0001"
                                                                    << "" << true << true << "estornado"
                                                                    << "estorna";
        QTest::newRow("outra chave de acesso")
            << QStringList{QStringLiteral("--chave"), QStringLiteral("OUTRA-CHAVE")} << nada << "POS-0001"
            << "" << false << false << ""
            << "";
        QTest::newRow("sem o POS") << nada << nada << ""
                                   << "" << false << false << ""
                                   << "";
        QTest::newRow("validador recusa o anúncio")
            << nada << QStringList{QStringLiteral("falha"), QStringLiteral("EnviarPagamento"), QStringLiteral("erro")}
            << "POS-0001"
            << "" << false << false << ""
            << "";
    }
    void pagamentoPos()
    {
        QFETCH(QStringList, inicia);
        QFETCH(QStringList, antes);
        QFETCH(QString, serial);
        QFETCH(QString, terminal);
        QFETCH(bool, registrado);
        QFETCH(bool, pago);
        QFETCH(QString, situacao);
        QFETCH(QString, depois);
        if (!antes.isEmpty())
            QCOMPARE(comando(antes), 0);
        m_programa = std::make_unique<QProcess>();
        m_programa->start(TestSupport::buildPath("INTEGRADOR"), QStringList{QStringLiteral("inicia")} + inicia);
        QVERIFY(m_programa->waitForReadyRead(10000));
        QVERIFY(m_programa->readAll().contains("PID"));

        TCFeSAT w(*TSistema::GetInstance(), QStringLiteral("11222333000181"), QStringLiteral("123456789"),
                  QStringLiteral("M"), QImage(), 0, {}, ini());
        TCfePagtoPOS pos;
        pos.SerialPOS = serial;
        pos.ValorPOS = Currency::fromString(QStringLiteral("150.00"));
        const int id = w.MFEEnviarPagamento(pos);
        QCOMPARE(id > 0, registrado);
        const ValidadorPosEmulator livro(IntegradorValidadorEmulator::PastasPadrao().livro);
        if (!registrado) {
            QVERIFY(livro.Pagamentos().isEmpty());
            return;
        }
        if (!terminal.isEmpty())
            QCOMPARE(comando({terminal, QString::number(id)}), 0);
        const std::unique_ptr<TRespostaVerificarStatusValidador> status = w.MFEVerificarStatus(id);
        QVERIFY(status);
        QCOMPARE(status->IDFila, id);
        QCOMPARE(!status->CodigoPagamento.isEmpty(), pago);
        QCOMPARE(status->ValorPagamento, pago ? 150.0 : 0.0);
        // The fiscal answer only for a payment the terminal took; refused otherwise.
        const QString resposta = w.MFERespostaFiscalPagamento(id, status->CodigoPagamento, status->CodigoAutorizacao,
                                                              QStringLiteral("000123"));
        QCOMPARE(!resposta.isEmpty(), pago);
        // Tied to its coupon once: another coupon is refused.
        if (pago)
            QVERIFY(w.MFERespostaFiscalPagamento(id, status->CodigoPagamento, status->CodigoAutorizacao,
                                                 QStringLiteral("000124"))
                        .isEmpty());
        if (!depois.isEmpty()) {
            QCOMPARE(comando({depois, QString::number(id)}), 0);
            const std::unique_ptr<TRespostaVerificarStatusValidador> agora = w.MFEVerificarStatus(id);
            QVERIFY(agora);
            QVERIFY(agora->CodigoPagamento.isEmpty());
        }
        QCOMPARE(livro.Pagamentos().size(), 1);
        const ValidadorPosEmulator::Pagamento p = livro.Pagamentos().first();
        const QString visto = p.estornado              ? QStringLiteral("estornado")
                              : !p.documento.isEmpty() ? QStringLiteral("confirmado")
                                                       : QStringLiteral("aguardando");
        QCOMPARE(visto, situacao);
        QCOMPARE(p.documento, pago ? QStringLiteral("000123") : QString());
        QCOMPARE(p.pedido, 15000);
    }

    // A broken link after the validator acted: the payment is registered and paid on the
    // terminal, the station gets no answer; a silence takes nothing; the switch counts down.
    void respostaPerdida_data()
    {
        QTest::addColumn<QString>("modo");
        QTest::addColumn<int>("registrados");
        QTest::newRow("resposta perdida") << "perde" << 1;
        QTest::newRow("silêncio") << "silencio" << 0;
        QTest::newRow("recusa") << "erro" << 0;
    }
    void respostaPerdida()
    {
        QFETCH(QString, modo);
        QFETCH(int, registrados);
        const IntegradorValidadorEmulator::Pastas pastas{m_raiz->filePath(QStringLiteral("e")),
                                                         m_raiz->filePath(QStringLiteral("s")),
                                                         m_raiz->filePath(QStringLiteral("l"))};
        IntegradorValidadorEmulator integrador(pastas, IntegradorValidadorEmulator::Pagamento::Automatico);
        const auto pedido = [](int sessao) {
            return QStringLiteral("<Integrador><Identificador><Valor>%1</Valor></Identificador><Componente "
                                  "Nome=\"VFP-e\"><Metodo Nome=\"EnviarPagamento\"><Construtor><Parametro><Nome>"
                                  "chaveAcessoValidador</Nome><Valor>CHAVE</Valor></Parametro></Construtor><Parametros>"
                                  "<Parametro><Nome>SerialPos</Nome><Valor>POS-0001</Valor></Parametro><Parametro>"
                                  "<Nome>Cnpj</Nome><Valor>11222333000181</Valor></Parametro><Parametro><Nome>"
                                  "ValorTotalVenda</Nome><Valor>54.90</Valor></Parametro></Parametros></Metodo>"
                                  "</Componente></Integrador>")
                .arg(sessao);
        };
        QVERIFY(IntegradorValidadorEmulator::OrdenaFalha(pastas.livro, QStringLiteral("EnviarPagamento"), modo, 1));
        const QString primeira = integrador.Responde(pedido(11));
        QCOMPARE(primeira.isEmpty(), modo != QLatin1String("erro"));
        const ValidadorPosEmulator livro(pastas.livro);
        QCOMPARE(int(livro.Pagamentos().size()), registrados);
        if (registrados)
            QCOMPARE(livro.Pagamentos().first().pago, 5490);
        // The next request is answered again.
        QVERIFY(integrador.Responde(pedido(12)).contains(QLatin1String("<IdPagamento>")));
        QCOMPARE(int(livro.Pagamentos().size()), registrados + 1);
    }
};

PDV_TEST_GUILESS_MAIN(TstIntegradorValidador)
#include "tst_integradorvalidador.moc"
