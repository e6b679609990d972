/*
 * Checks how a cheque's line is split into fields and how a whole cheque is printed. DivideCMC7
 * splits a typed or scanned line, while LeituraCheque splits a device reply, where the same fields
 * stand in another order. ImprimeChequePerto then runs the full exchange against
 * ChequePrinterEmulator, and the test compares the commands sent, the labels shown and the failure
 * returned with those of the row.
 */
#include <platform/cheque/impressoracheque.h>
#include <platform/cheque/trocacheque.h>

#include <QtTest/QTest>

#include <tests/support/testmain.h>

class TstTrocaCheque : public QObject {
    Q_OBJECT

    static QString dados(const DadosCheque &c)
    {
        // An empty field still leaves its space, so a missing compensacao shows as two spaces in a
        // row. The number is printed without leading zeros: 000123 gives 123.
        return QStringList{c.banco, c.agencia, c.compensacao, QString::number(c.numero), c.conta}.join(
            QLatin1Char(' '));
    }

private slots:
    void cmc7_data()
    {
        QTest::addColumn<QString>("linha");
        QTest::addColumn<QString>("dados");
        // The 30 digits split as 001, 1234, check digit 5, 018, 000123, the digits 4 and 5,
        // 0123456789 and a last 6. The skipped ones are at offsets 7, 17, 18 and 29.
        QTest::newRow("só dígitos") << "001123450180001234501234567896"
                                    << "001 1234 018 123 0123456789";
        // Separators of a scanned line count for nothing; check digits are not looked at.
        QTest::newRow("com separadores") << "<00112345<0180001234>501234567896:"
                                         << "001 1234 018 123 0123456789";
        QTest::newRow("dígitos de controle quaisquer") << "001123499189991239901234567899"
                                                       << "001 1234 918 999123 0123456789";
        // Seven digits fill only bank and agency; the texts after them stay empty and the number
        // becomes 0.
        QTest::newRow("linha curta") << "0011234"
                                     << "001 1234  0 ";
    }
    void cmc7()
    {
        QFETCH(QString, linha);
        // QTEST compares with the column of that name in the current row.
        QTEST(dados(DivideCMC7(linha)), "dados");
    }

    void leitura_data()
    {
        QTest::addColumn<QString>("resposta");
        QTest::addColumn<QString>("dados");
        // Four leading characters, then bank 237, agency 1234, account 0012345678 and number
        // 000501 make exactly 27. No compensacao follows, so it stays empty.
        QTest::newRow("27 caracteres") << "000023712340012345678000501"
                                       << "237 1234  501 0012345678";
        // The four extra characters add compensacao 018 and one more digit that is not used.
        QTest::newRow("lida") << "0000237123400123456780005010183"
                              << "237 1234 018 501 0012345678";
        QTest::newRow("número não numérico") << "00002371234001234567800X501018"
                                             << "237 1234 018 0 0012345678";
        // One character short of the 27 above: no cheque is returned, and the test shows that as
        // an empty text.
        QTest::newRow("26 caracteres") << QString(26, QLatin1Char('0')) << "";
    }
    void leitura()
    {
        QFETCH(QString, resposta);
        const std::optional<DadosCheque> c = LeituraCheque(resposta);
        QTEST(c ? dados(*c) : QString(), "dados");
    }

    // The whole print on each device: what it gets, in order, and where it stops.
    void impressao_data()
    {
        QTest::addColumn<bool>("pertoPay");
        QTest::addColumn<QString>("mencao");
        QTest::addColumn<QString>("leitura");
        QTest::addColumn<QString>("falhaEm");
        QTest::addColumn<QString>("resposta");
        QTest::addColumn<QStringList>("comandos");
        QTest::addColumn<QString>("falha");
        QTest::addColumn<QStringList>("rotulos");
        // Behind the first four characters this holds bank 001, agency 1234, account 0123456789,
        // number 000123 and compensacao 018.
        const QString lida = QStringLiteral("0000001123401234567890001230180");
        // The date goes as ddMMyy and the city as its first 20 characters, here with a trailing
        // space. In the last command 123456 cents are padded to 12 digits, and the closing 001
        // equals the bank the lido callback returns.
        const QStringList todos{"!150126", "+EMISSAO 17/12/2025", "#SAO JOSE DOS CAMPOS ", "=",
                                ";LOJA MODELO000000123456001"};
        QTest::newRow("PertoChek completo")
            << false << "EMISSAO" << lida << ""
            << "" << todos << "none" << QStringList{"Insira o Cheque", "Retire o Cheque", ""};
        // The spaces around the reading must not shift the field positions.
        QTest::newRow("PertoPay completo")
            << true << "EMISSAO" << QStringLiteral("  ") + lida + QStringLiteral("  ") << ""
            << "" << todos << "none" << QStringList{"Insira o Cheque", "Retire o Cheque", ""};
        QTest::newRow("sem linha extra") << false << "" << lida << ""
                                         << ""
                                         << QStringList{"!150126", "#SAO JOSE DOS CAMPOS ", "=",
                                                        ";LOJA MODELO000000123456001"}
                                         << "none" << QStringList{"Insira o Cheque", "Retire o Cheque", ""};
        // A reading too short to split stops the run before the ";" command, and the failure
        // carries neither a status nor a text.
        QTest::newRow("leitura curta") << false << "EMISSAO"
                                       << "0000001"
                                       << ""
                                       << "" << todos.mid(0, 4) << ""
                                       << QStringList{"Insira o Cheque", "Erro na leitura! Tente novamente."};
        // The status is the number after the first character of the reply: 0005 gives 5. The run
        // ends at that command, before any label is shown.
        QTest::newRow("status na data") << false << "EMISSAO" << lida << "!"
                                        << "0005" << todos.mid(0, 1) << "5" << QStringList{};
        // A status on the last command is also flagged as a printing failure, and "Retire o
        // Cheque" is not shown.
        QTest::newRow("status na impressão") << false << "EMISSAO" << lida << ";"
                                             << "0012" << todos << "12 impressão" << QStringList{"Insira o Cheque"};
        QTest::newRow("PertoPay status fora de 000") << true << "EMISSAO" << lida << "#"
                                                     << "1001" << todos.mid(0, 3) << "1" << QStringList{};
        // The 999 in the status place of a reading does not stop the run; the fields behind it are
        // used.
        QTest::newRow("PertoPay leitura com status")
            << true << "EMISSAO"
            << "0999001123401234567890001230180"
            << ""
            << "" << todos << "none" << QStringList{"Insira o Cheque", "Retire o Cheque", ""};
        QTest::newRow("transmissão") << false << "EMISSAO" << lida << "#"
                                     << "envio" << todos.mid(0, 3) << "Erro na transmissão do comando!"
                                     << QStringList{};
        QTest::newRow("recepção") << false << "EMISSAO" << lida << "="
                                  << "recepcao" << todos.mid(0, 4) << "Erro na recepção do comando!"
                                  << QStringList{"Insira o Cheque"};
    }
    void impressao()
    {
        QFETCH(bool, pertoPay);
        QFETCH(QString, mencao);
        QFETCH(QString, leitura);
        QFETCH(QString, falhaEm);
        QFETCH(QString, resposta);
        ChequePrinterEmulator d(QStringLiteral("COM1:2400,N,8,1"));
        QCOMPARE(pertoPay ? d.IniciaPorta(QStringLiteral("COM1:2400,N,8,1"))
                          : d.IniComm(QStringLiteral("COM1:2400,N,8,1")),
                 1);
        d.setResposta(QLatin1Char('='), leitura);
        // "envio" and "recepcao" are not replies but select a failed transmission or a failed
        // reception for that command. Other texts are set as the device's reply to it.
        if (resposta == QLatin1String("envio") || resposta == QLatin1String("recepcao"))
            d.setFalha(falhaEm.at(0), resposta == QLatin1String("recepcao"));
        else if (!falhaEm.isEmpty())
            d.setResposta(falhaEm.at(0), resposta);
        d.limpaChamadas();
        RoteiroCheque ro;
        ro.pertoPay = pertoPay;
        ro.data = QDate(2026, 1, 15);
        ro.mencao = mencao;
        ro.dataMencao = QDate(2025, 12, 17);
        ro.municipio = QStringLiteral("SAO JOSE DOS CAMPOS - SP");
        ro.favorecido = QStringLiteral("LOJA MODELO");
        ro.centavos = 123456;
        QStringList rotulos;
        ro.rotulo = [&rotulos](const QString &t) { rotulos << t; };
        DadosCheque lido;
        // Keeps the fields read for the check at the end and hands the bank back to the print
        // routine.
        ro.lido = [&lido](const DadosCheque &c) {
            lido = c;
            return c.banco;
        };
        const std::optional<FalhaCheque> f = ImprimeChequePerto(d, ro);
        QStringList comandos;
        const QString envio = pertoPay ? QStringLiteral("ProcessaComando(") : QStringLiteral("EnvComm(");
        // Recorded calls look like "EnvComm(!150126)"; cutting the prefix and the closing bracket
        // leaves the command. Calls to other functions are passed over.
        for (const QString &c : d.chamadas())
            if (c.startsWith(envio))
                comandos << c.mid(envio.size()).chopped(1);
        QTEST(comandos, "comandos");
        // A negative status marks a failure without a device status, which is then described by
        // its text.
        QTEST(!f               ? QStringLiteral("none")
              : f->status >= 0 ? QString::number(f->status) + (f->impressao ? QStringLiteral(" impressão") : QString())
                               : f->texto,
              "falha");
        QTEST(rotulos, "rotulos");
        // The fields are compared only after a full print, because a failed run may end before
        // lido is called.
        if (!f)
            QCOMPARE(dados(lido), QStringLiteral("001 1234 018 123 0123456789"));
    }
};

PDV_TEST_GUILESS_MAIN(TstTrocaCheque)
#include "tst_trocacheque.moc"
