// The close's input block: released around every box and back in place after it, whichever
// service answers the boxes.
#include <sale/bloqueioentrada.h>

#include <tests/support/messagerecorder.h>

#include <tests/support/testmain.h>
#include <QtTest/QTest>

// The service in front now: the one a swap hands back, put back at once.
MessageService *servicoAtual()
{
    MessageService *const atual = Messages::setService(nullptr);
    Messages::setService(atual);
    return atual;
}

class TstBloqueioEntrada : public QObject {
    Q_OBJECT

    // The block's switches, in order ("+" blocked, "-" released).
    QString m_trilha;
    std::function<void(bool)> trilha()
    {
        return [this](bool bloqueia) { m_trilha += QLatin1Char(bloqueia ? '+' : '-'); };
    }

private slots:
    void init() { m_trilha.clear(); }

    void servicoInstaladoResponde_data()
    {
        QTest::addColumn<bool>("comServico");
        QTest::newRow("gravador instalado") << true;
        QTest::newRow("nenhum serviço instalado") << false;
    }
    // Each box finds the input free and the next one still goes through the block; the block
    // ends giving back what was in front before it.
    void servicoInstaladoResponde()
    {
        QFETCH(bool, comServico);
        std::unique_ptr<MessageRecorder> rec;
        if (comServico) {
            rec = std::make_unique<MessageRecorder>();
            rec->queueReply(MessageReply::Yes);
        }
        MessageService *const antes = servicoAtual();
        {
            const TBloqueioEntrada bloqueio(trilha());
            QCOMPARE(servicoAtual(), static_cast<const MessageService *>(&bloqueio));
            QCOMPARE(Messages::confirm(QStringLiteral("Confirma?")), comServico);
            QCOMPARE(servicoAtual(), static_cast<const MessageService *>(&bloqueio));
            Messages::information(QStringLiteral("Aviso"));
            QCOMPARE(m_trilha, QStringLiteral("+-+-+"));
        }
        QCOMPARE(m_trilha, QStringLiteral("+-+-+-"));
        QCOMPARE(servicoAtual(), antes);
        if (rec)
            QCOMPARE(rec->texts(), (QStringList{QStringLiteral("Confirma?"), QStringLiteral("Aviso")}));
    }

    void semBloqueioNadaMuda()
    {
        MessageRecorder rec;
        {
            const TBloqueioEntrada bloqueio({});
            QCOMPARE(servicoAtual(), static_cast<MessageService *>(&rec));
            Messages::information(QStringLiteral("Aviso"));
        }
        QCOMPARE(servicoAtual(), static_cast<MessageService *>(&rec));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Aviso")});
    }
};

PDV_TEST_GUILESS_MAIN(TstBloqueioEntrada)
#include "tst_bloqueioentrada.moc"
