// The cashback platform, the PIX provider and the cloud's gift cards of a test run: the stand-in program
// (vezidazozo-saldos) on the loopback, its books in a folder of the test's, stopped by its PID.
// It writes the station's PIX address and the certificate the program's clients trust into the
// till's credentials file, so the program under test and its helper processes reach it through
// their own settings.
#pragma once

#include <tests/sale/vendafixture.h>
#include <tests/support/testsupport.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

class SaldosPrograma {
public:
    // The shop's cashback programme and PIX contract as the program knows them.
    static inline const QString kCliente = QStringLiteral("CLIENTE-LOJA");
    static inline const QString kChave = QStringLiteral("chave-da-loja");
    static inline const QString kUsuario = QStringLiteral("loja");
    static inline const QString kSenha = QStringLiteral("senha-do-contrato");
    static inline const QString kConta = QStringLiteral("CONTA-LOJA");
    static inline const QString kToken = QStringLiteral("token-da-nuvem");
    static inline const QString kContrato = QStringLiteral("4321");

    ~SaldosPrograma() { para(); }

    // `opcoes`: more of "inicia"'s (--aguarda, --percentual N). Give PDV_DATA_ROOT first.
    bool inicia(const QString &pasta, const QStringList &opcoes = {}, QString *erro = nullptr)
    {
        m_pasta = pasta;
        QDir(pasta).removeRecursively();
        m_processo = std::make_unique<QProcess>();
        m_processo->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_processo->start(TestSupport::buildPath("SALDOS"),
                          QStringList{QStringLiteral("--pasta"), pasta, QStringLiteral("inicia"),
                                      QStringLiteral("--cliente"), kCliente, QStringLiteral("--chave"), kChave,
                                      QStringLiteral("--usuario"), kUsuario, QStringLiteral("--senha"), kSenha,
                                      QStringLiteral("--conta"), kConta, QStringLiteral("--token"), kToken,
                                      QStringLiteral("--contrato"), kContrato}
                              + opcoes);
        QString saida;
        if (m_processo->waitForStarted())
            while (!saida.contains(QStringLiteral("porta ")) && m_processo->waitForReadyRead(10000))
                saida += QString::fromUtf8(m_processo->readAll());
        for (const QString &linha : saida.split(QLatin1Char('\n')))
            if (linha.startsWith(QLatin1String("cashback: ")))
                m_urlCashback = linha.section(QLatin1Char(' '), 1, 1);
        if (m_urlCashback.isEmpty() && erro)
            *erro = QStringLiteral("vezidazozo-saldos não iniciou: ") + saida;
        return !m_urlCashback.isEmpty();
    }
    void para()
    {
        if (!m_processo)
            return;
        m_processo->terminate();
        m_processo->waitForFinished(5000);
        m_processo.reset();
    }
    // Empty books, the program still serving.
    void livrosNovos() const
    {
        for (const char *livro :
             {"cashback/livro.txt", "cashback/falhas.txt", "cashback/perdidas.txt", "pix/livro.txt", "pix/falhas.txt",
              "presente/livro.txt", "presente/falhas.txt", "presente/perdidas.txt"})
            QFile::remove(QDir(m_pasta).filePath(QLatin1String(livro)));
        QDir cobrancas(QDir(m_pasta).filePath(QStringLiteral("pix/cobrancas")));
        for (const QString &c : cobrancas.entryList(QDir::Files))
            cobrancas.remove(c);
    }
    // A command of the program, as the shop types it ("paga ID"); its exit code.
    int comando(const QStringList &argumentos) const
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(TestSupport::buildPath("SALDOS"), QStringList{QStringLiteral("--pasta"), m_pasta} + argumentos);
        return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    // Programme 1 of the outside platform with a campaign for every product, and account 1 taking
    // PIX under contract 1, both naming this program.
    void cadastra(const VendaFixture &f) const
    {
        f.exec(QStringLiteral("update or insert into CASHBACK (CSB_COD, CSB_NOM, CSB_TIP, CSB_URL, CSB_UID, CSB_KEY) "
                              "values (1, 'VIRUDA', 1, ?, ?, ?) matching (CSB_COD)"),
               {m_urlCashback, kCliente, kChave});
        f.exec(
            QStringLiteral("update or insert into CASHBACKTIPO (TCS_COD, TCS_CSB, TCS_NOM, TCS_SIT, TCS_TIP, TCS_PER, "
                           "TCS_UID) values (1, 1, 'TODOS', 'A', 'T', 5, 'CAMPANHA-1') matching (TCS_COD)"));
        f.exec(QStringLiteral("update or insert into CONTA (CTA_COD, CTA_NOM, CTA_SIT) values (1, 'PIX', 'A') "
                              "matching (CTA_COD)"));
        f.exec(QStringLiteral("update or insert into CONTRATOZOV (ZOV_COD, ZOV_USU, ZOV_SEN) values (1, ?, ?) "
                              "matching (ZOV_COD)"),
               {kUsuario, kSenha});
        f.exec(QStringLiteral("update or insert into CONTRATOZOVCONTAS (SPC_ZOV, SPC_CTA, SPC_UID) values (1, 1, ?) "
                              "matching (SPC_ZOV, SPC_CTA)"),
               {kConta});
    }
    QString urlCashback() const { return m_urlCashback; }
    QString livroCashback() const { return QDir(m_pasta).filePath(QStringLiteral("cashback")); }
    QString livroPix() const { return QDir(m_pasta).filePath(QStringLiteral("pix")); }
    QString livroPresente() const { return QDir(m_pasta).filePath(QStringLiteral("presente")); }

private:
    std::unique_ptr<QProcess> m_processo;
    QString m_pasta, m_urlCashback;
};
