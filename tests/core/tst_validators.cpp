/*
 * Checks the document number, e-mail and state registration validators with Qt Test, mostly from
 * tables in which a slot ending in _data fills the rows that its partner slot reads back. Verdicts
 * are compared together with the returned text, and a MessageRecorder captures message boxes where
 * a case must prove that one did or did not open. ValidaInscricaoEstadual also depends on shared
 * state: the library file under the data root, which init renews, and the flag behind
 * InscricaoEstadualInvalida, which describes the latest call and so is read right after it.
 */
#include <core/validators.h>

#include <tests/support/messagerecorder.h>
#include <tests/support/testsupport.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

// Qt Test finds the private slots by introspection. It calls init before each test function and
// again before each data row, so no row sees a library file left by the one before.
class TstValidators : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // Each test starts without a check library installed in the data folder.
        m_data = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/validators-XXXXXX"));
        // The folder name is random, so the variable has to be set again after each renewal;
        // otherwise it would still name the folder that the assignment above has just deleted.
        qputenv("PDV_DATA_ROOT", m_data->path().toUtf8());
    }

    void cpf_data()
    {
        // Column names and types are a contract with the QFETCH lines of cpf(): a different name
        // or type stops the test at run time. Cells are filled in addColumn order, and a plain
        // literal is stored as a QString.
        QTest::addColumn<QString>("numero");
        QTest::addColumn<bool>("valido");
        QTest::newRow("com máscara") << "529.982.247-25" << true;
        // Weights 10 down to 2 over 529982247 sum to 295, remainder 9 by 11, so the first digit is
        // 11 - 9 = 2. Weights 11 down to 2 with that digit included give 347, remainder 6, so the
        // second is 5.
        QTest::newRow("sem máscara") << "52998224725" << true;
        QTest::newRow("outro válido") << "111.444.777-35" << true;
        QTest::newRow("resto 10 vira zero") << "10000000019" << true;
        // Remainders 0 and 1 both lead to digit 0: the first sum is 330, remainder 0, and the
        // second is 375, remainder 1, where 11 - r would give 11 and 10.
        QTest::newRow("ambos os dígitos zero") << "98765432100" << true;
        QTest::newRow("último dígito trocado") << "529.982.247-24" << false;
        QTest::newRow("primeiro dígito trocado") << "529.982.247-35" << false;
        // Ten and twelve digits are refused for their length, so a short number is not padded and
        // a long one is not cut.
        QTest::newRow("dez dígitos") << "5299822472" << false;
        QTest::newRow("doze dígitos") << "529982247251" << false;
        QTest::newRow("vazio") << "" << false;
        // Nine ones sum to 54 and then, with the first digit, to 65; both leave remainder 10 and
        // so digit 1. ValidarCPF has no rule against repeated digits; ValidaCPFouCNPJ refuses this
        // same number.
        QTest::newRow("uns repetidos passam no dígito") << "111.111.111-11" << true;
        QTest::newRow("zeros passam no dígito") << "00000000000" << true;
    }
    void cpf()
    {
        QFETCH(QString, numero);
        QFETCH(bool, valido);
        QString mensagem;
        QCOMPARE(ValidarCPF(numero, false, &mensagem), valido);
        // The text must be empty on success, so a caller can tell the outcome from the message
        // too.
        QCOMPARE(mensagem, valido ? QString() : QStringLiteral("CPF Incorreto. Favor Verificar !"));
    }

    void cnpj_data()
    {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<bool>("valido");
        // Weights 5 4 3 2 9 8 7 6 5 4 3 2 give 102, remainder 3, digit 8. With a 6 put in front of
        // the weights and the 8 included, the sum is 120, remainder 10, digit 1.
        QTest::newRow("com máscara") << "11.222.333/0001-81" << true;
        QTest::newRow("sem máscara") << "11222333000181" << true;
        QTest::newRow("primeiro dígito trocado") << "11.222.333/0001-91" << false;
        QTest::newRow("segundo dígito trocado") << "11.222.333/0001-82" << false;
        QTest::newRow("treze dígitos") << "1122233300018" << false;
        // A letter counts as its ASCII code minus 48, so A is 17 and E is 21. The first sum is
        // 459, remainder 8, digit 3; the second is 424, remainder 6, digit 5.
        QTest::newRow("alfanumérico com máscara") << "12.ABC.345/01DE-35" << true;
        // Lower case must be raised before the conversion: 'a' minus 48 would be 49 instead of 17
        // and change the sums.
        QTest::newRow("alfanumérico minúsculo") << "12abc34501de35" << true;
        QTest::newRow("alfanumérico dígito trocado") << "12.ABC.345/01DE-36" << false;
        // The eight root weights add up to 44, a multiple of 11, so eight equal letters cancel out
        // in both sums and 0001 alone decides the digits 91.
        QTest::newRow("alfanumérico só letras na raiz") << "ZZZZZZZZ000191" << true;
        // Letters are accepted in the first twelve positions, but the two check digits must be
        // numeric.
        QTest::newRow("letra no dígito verificador") << "12ABC34501DE3A" << false;
        // Refused by the arithmetic alone: twelve ones sum to 58, remainder 3, which asks for
        // digit 8 and not 1.
        QTest::newRow("uns repetidos") << "11.111.111/1111-11" << false;
        QTest::newRow("zeros passam no dígito") << "00000000000000" << true;
    }
    void cnpj()
    {
        QFETCH(QString, numero);
        QFETCH(bool, valido);
        QString mensagem;
        QCOMPARE(ValidarCNPJ(numero, false, &mensagem), valido);
        QCOMPARE(mensagem, valido ? QString() : QStringLiteral("CNPJ Incorreto. Favor Verificar !"));
    }

    void cpfOuCnpj_data()
    {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<bool>("valido");
        QTest::newRow("cpf válido") << "52998224725" << true;
        QTest::newRow("cnpj válido") << "11222333000181" << true;
        QTest::newRow("cpf errado") << "52998224724" << false;
        // ValidarCPF accepts eleven ones, so this refusal comes from an extra rule against
        // repeated digits in the combined check. The row of fourteen zeros below differs from
        // ValidarCNPJ in the same way.
        QTest::newRow("onze uns") << "11111111111" << false;
        QTest::newRow("onze noves") << "99999999999" << false;
        QTest::newRow("cnpj de uns") << "11111111111111" << false;
        QTest::newRow("cnpj de zeros") << "00000000000000" << false;
        // Eleven leading zeros must not be taken for a repeated CPF: the number has fourteen
        // digits and its check digits 91 are right. The next row shows that they are still
        // verified.
        QTest::newRow("cnpj que começa com onze zeros") << "00000000000191" << true;
        QTest::newRow("cnpj com onze zeros e dígito errado") << "00000000000192" << false;
        // Text with the length of neither document is let through, so true from this function does
        // not prove that a valid document was given.
        QTest::newRow("cinco caracteres passam") << "12345" << true;
        QTest::newRow("cpf repetido com máscara") << "111.111.111-11" << false;
    }
    void cpfOuCnpj()
    {
        QFETCH(QString, numero);
        QFETCH(bool, valido);
        // The recorder has to exist before the call to catch a box; this function reports through
        // its return value and must stay silent even when it refuses.
        MessageRecorder recorder;
        QCOMPARE(ValidaCPFouCNPJ(numero), valido);
        QVERIFY(recorder.shown().isEmpty());
    }

    void ruc_data()
    {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<bool>("valido");
        QTest::addColumn<bool>("comMensagem");
        // Weights rise from 2 starting at the rightmost digit: 80012345 gives 122, remainder 1,
        // and remainders below 2 mean digit 0. For 4567890 the sum is 197, remainder 10, digit 1.
        QTest::newRow("nove dígitos") << "80012345-0" << true << false;
        QTest::newRow("nove dígitos errado") << "80012345-1" << false << true;
        QTest::newRow("oito dígitos") << "4567890-1" << true << false;
        // The weights keep rising to 14 instead of starting again at 2 after 11. That gives 406,
        // remainder 10, digit 1; starting again would give 346, remainder 5, digit 6.
        QTest::newRow("pesos acima de onze") << "1234567890123-1" << true << false;
        QTest::newRow("pesos acima de onze errado") << "1234567890123-2" << false << true;
        // Empty and zero count as not filled in: refused, yet without a message box, which is why
        // the verdict and the box have separate columns.
        QTest::newRow("vazio sem mensagem") << "" << false << false;
        QTest::newRow("zero sem mensagem") << " 0 " << false << false;
        QTest::newRow("sem dígitos") << "abc" << false << true;
    }
    void ruc()
    {
        QFETCH(QString, numero);
        QFETCH(bool, valido);
        QFETCH(bool, comMensagem);
        MessageRecorder recorder;
        QCOMPARE(ValidarRUC(numero, true), valido);
        QCOMPARE(recorder.texts(MessageKind::Information),
                 comMensagem ? QStringList{QStringLiteral("RUC incorreto, favor verificar!")} : QStringList());
    }

    void ex_data()
    {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<bool>("valido");
        QTest::newRow("vazio") << "" << true;
        QTest::newRow("nove dígitos") << "123456789" << true;
        QTest::newRow("dez dígitos") << "1234567890" << false;
        // The limit applies to digits, not characters: this text has twelve characters but nine
        // digits.
        QTest::newRow("letras não contam") << "AB-123456789" << true;
    }
    void ex()
    {
        QFETCH(QString, numero);
        QFETCH(bool, valido);
        QString mensagem;
        QCOMPARE(ValidarEX(numero, false, &mensagem), valido);
        // The text is compared for refusals alone; nothing here fixes what an accepted number
        // leaves in mensagem.
        if (!valido)
            QCOMPARE(mensagem, QStringLiteral("EX Incorreto!\rTamanho excedeu o número máximo de 9 casas! Favor Verificar!"));
    }

    void mostraAbreCaixaDeInformacao()
    {
        // Four calls, two boxes: the valid CPF opens none, and the last call refuses but was told
        // not to show. The exact list also fixes the order of the boxes.
        MessageRecorder recorder;
        QVERIFY(!ValidarCPF(QStringLiteral("123"), true));
        QVERIFY(!ValidarCNPJ(QStringLiteral("123"), true));
        QVERIFY(ValidarCPF(QStringLiteral("52998224725"), true));
        QVERIFY(!ValidarCPF(QStringLiteral("123"), false));
        QCOMPARE(recorder.texts(MessageKind::Information),
                 (QStringList{QStringLiteral("CPF Incorreto. Favor Verificar !"),
                              QStringLiteral("CNPJ Incorreto. Favor Verificar !")}));
    }

    void email_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("valido");
        QTest::newRow("simples") << "maria@loja.com" << true;
        QTest::newRow("com país") << "joao.silva@loja.com.br" << true;
        // The semicolon separates addresses and all of them must pass. An empty piece is tolerated
        // at the end but not at the start, as the last row shows.
        QTest::newRow("dois separados por ponto e vírgula") << "maria@loja.com;joao@loja.com.br" << true;
        QTest::newRow("ponto e vírgula no fim") << "maria@loja.com;" << true;
        QTest::newRow("um dos dois inválido") << "maria@loja.com;joao@-loja.com" << false;
        QTest::newRow("hífen logo após a arroba") << "joao@-loja.com" << false;
        QTest::newRow("ponto logo antes da arroba") << "joao.@loja.com" << false;
        QTest::newRow("dois pontos seguidos") << "joao@loja..com" << false;
        QTest::newRow("espaço") << "joao silva@loja.com" << false;
        QTest::newRow("cedilha") << "joão.conceição@loja.com" << false;
        QTest::newRow("sem arroba") << "joao.loja.com" << false;
        QTest::newRow("sem ponto") << "joao@loja" << false;
        QTest::newRow("arroba no início") << "@loja.com" << false;
        QTest::newRow("duas arrobas") << "joao@x@loja.com" << false;
        QTest::newRow("termina em ponto") << "joao@loja.com." << false;
        QTest::newRow("começa com sublinhado") << "_joao@loja.com" << false;
        QTest::newRow("arroba antes de .com") << "joao.silva@.com" << false;
        QTest::newRow("sublinhado após a arroba") << "joao@_loja.com" << false;
        QTest::newRow("vírgula") << "joao@loja.com,maria@loja.com" << false;
        QTest::newRow("ponto e vírgula no início") << ";joao@loja.com" << false;
    }
    void email()
    {
        QFETCH(QString, email);
        QFETCH(bool, valido);
        MessageRecorder recorder;
        QCOMPARE(ValidaEmail(email, true, false), valido);
        // A refused list gives a single box, even when just one of its addresses is bad.
        QCOMPARE(recorder.texts(MessageKind::Information),
                 valido ? QStringList() : QStringList{QStringLiteral("Email Inválido!")});
    }

    void emailVazio()
    {
        // The third argument alone decides whether an empty address is accepted; the second, which
        // controls the box, is off in both calls.
        QVERIFY(ValidaEmail(QString(), false, true));
        QVERIFY(!ValidaEmail(QString(), false, false));
    }

    void inscricaoEstadual_data()
    {
        QTest::addColumn<QString>("inscricao");
        QTest::addColumn<QString>("uf");
        QTest::addColumn<bool>("valida");
        // Two separate digits are involved. Weights 1 3 4 5 6 7 8 10 give 164, remainder 10, whose
        // last figure 0 is the ninth digit; weights 3 2 10 9 8 7 6 5 4 3 2 give 125, remainder 4,
        // the twelfth.
        QTest::newRow("SP") << "110.042.490.114" << "SP" << true;
        QTest::newRow("SP primeiro dígito trocado") << "110.042.491.114" << "SP" << false;
        QTest::newRow("SP último dígito trocado") << "110.042.490.115" << "SP" << false;
        QTest::newRow("SP curta") << "11004249011" << "SP" << false;
        QTest::newRow("SP em minúsculas") << "110042490114" << "sp" << true;
        QTest::newRow("MG") << "062.307.904/0081" << "MG" << true;
        QTest::newRow("MG primeiro dígito trocado") << "062.307.904/0091" << "MG" << false;
        QTest::newRow("RJ") << "99.999.99-3" << "RJ" << true;
        QTest::newRow("RJ trocado") << "99.999.99-4" << "RJ" << false;
        QTest::newRow("RS") << "224/3658792" << "RS" << true;
        QTest::newRow("PR") << "123.45678-50" << "PR" << true;
        QTest::newRow("PR segundo dígito trocado") << "123.45678-51" << "PR" << false;
        // The last digit is computed first: 123456 with weights 7 to 2 gives 77, so 10 - 7 = 3.
        // That 3 then joins the other sum, 104, which gives 6, hence 63.
        QTest::newRow("BA oito dígitos") << "123456-63" << "BA" << true;
        QTest::newRow("BA nove dígitos") << "1000003-06" << "BA" << true;
        QTest::newRow("GO") << "10.987.654-7" << "GO" << true;
        QTest::newRow("DF") << "07300001001-09" << "DF" << true;
        QTest::newRow("PE eFisco") << "0321418-40" << "PE" << true;
        // The third and fourth digits are left out of the sum: 29022783 with weights 9 to 2 gives
        // 170, remainder 5, digit 6.
        QTest::newRow("TO com categoria") << "29.01.022783-6" << "TO" << true;
        QTest::newRow("SP de outro estado") << "110042490114" << "MG" << false;
        QTest::newRow("estado desconhecido") << "110042490114" << "XX" << false;
    }
    void inscricaoEstadual()
    {
        QFETCH(QString, inscricao);
        QFETCH(QString, uf);
        QFETCH(bool, valida);
        // Starting with old text proves that an accepted registration clears the caller's message
        // instead of leaving it alone.
        QString mensagem = QStringLiteral("anterior");
        const auto resultado = ValidaInscricaoEstadual(inscricao, uf, QStringLiteral("N"), mensagem);
        QCOMPARE(resultado, valida ? InscricaoEstadualResultado::Aceita : InscricaoEstadualResultado::Recusada);
        // This flag is kept between calls and must follow the latest verdict, in both directions.
        QCOMPARE(InscricaoEstadualInvalida(), !valida);
        QCOMPARE(mensagem, valida ? QString() : QStringLiteral("Inscrição Inválida para ") + uf);
    }

    void isentoNaoMexeNaMensagem()
    {
        QString mensagem;
        // A refusal first, so that the flag is set and the last check can show ISENTO clearing it.
        ValidaInscricaoEstadual(QStringLiteral("1"), QStringLiteral("SP"), QStringLiteral("N"), mensagem);
        QVERIFY(InscricaoEstadualInvalida());
        mensagem = QStringLiteral("do chamador");
        QCOMPARE(ValidaInscricaoEstadual(QStringLiteral("ISENTO"), QStringLiteral("SP"), QStringLiteral("S"), mensagem),
                 InscricaoEstadualResultado::Aceita);
        // Unlike an ordinary accepted registration, ISENTO leaves the caller's text as it was.
        QCOMPARE(mensagem, QStringLiteral("do chamador"));
        QVERIFY(!InscricaoEstadualInvalida());
    }

    void zeroInvalido_data()
    {
        QTest::addColumn<QString>("inscricao");
        QTest::addColumn<QString>("zeroInvalido");
        QTest::addColumn<bool>("recusada");
        QTest::newRow("zeros recusados") << "000.000.000" << "S" << true;
        // Punctuation without a single digit is treated like zeros when the argument is "S".
        QTest::newRow("sem dígitos recusado") << "..." << "S" << true;
        QTest::newRow("zeros vão à biblioteca") << "000000000" << "N" << false;
    }
    void zeroInvalido()
    {
        QFETCH(QString, inscricao);
        QFETCH(QString, zeroInvalido);
        QFETCH(bool, recusada);
        // "000000000" follows the check digit rule of SC, so only ZeroInvalido refuses it.
        QString mensagem;
        const auto resultado = ValidaInscricaoEstadual(inscricao, QStringLiteral("SC"), zeroInvalido, mensagem);
        QCOMPARE(resultado == InscricaoEstadualResultado::Recusada, recusada);
        // The comparison above cannot tell Aceita from NaoVerificada. This one can, because an
        // unverified result comes with a message.
        QCOMPARE(mensagem.isEmpty(), !recusada);
    }

    void avisoPorEstado_data()
    {
        QTest::addColumn<QString>("uf");
        QTest::addColumn<QString>("aviso");
        // Goiás gets the short text, without the advice to type ISENTO that the other state
        // receives.
        QTest::newRow("Goiás") << "GO" << "Inscrição inválida para GO!";
        QTest::newRow("outro estado")
            << "SP"
            << "Inscrição inválida para SP! Informe a inscrição estadual ou a expressão ISENTO para contribuintes sem inscrição estadual.";
    }
    void avisoPorEstado()
    {
        QFETCH(QString, uf);
        QFETCH(QString, aviso);
        MessageRecorder recorder;
        QString mensagem;
        ValidaInscricaoEstadual(QStringLiteral("123"), uf, QStringLiteral("N"), mensagem, true);
        QCOMPARE(recorder.texts(MessageKind::Information), QStringList{aviso});
        // The returned text stays the general one for both states; the wording by state appears in
        // the box alone.
        QCOMPARE(mensagem, QStringLiteral("Inscrição Inválida para ") + uf);
    }

    void bibliotecaInstalada()
    {
        // The loadable library, installed under the name the program looks for.
        QDir().mkpath(QFileInfo(inscricaoEstadualLibraryPath()).absolutePath());
        // QFile::copy does not overwrite, so this relies on init having supplied a fresh folder.
        // The earlier cases get verdicts with no file installed; here the same SP numbers must
        // give the same verdicts with one.
        QVERIFY(QFile::copy(TestSupport::buildPath("DLLINSCE32_MODULE"), inscricaoEstadualLibraryPath()));
        QString mensagem;
        QCOMPARE(ValidaInscricaoEstadual(QStringLiteral("110042490114"), QStringLiteral("SP"), QStringLiteral("N"), mensagem),
                 InscricaoEstadualResultado::Aceita);
        QCOMPARE(ValidaInscricaoEstadual(QStringLiteral("110042490115"), QStringLiteral("SP"), QStringLiteral("N"), mensagem),
                 InscricaoEstadualResultado::Recusada);
        QCOMPARE(mensagem, QStringLiteral("Inscrição Inválida para SP"));
    }

    void bibliotecaQueNaoCarregaNaoValida()
    {
        QDir().mkpath(QFileInfo(inscricaoEstadualLibraryPath()).absolutePath());
        QFile damaged(inscricaoEstadualLibraryPath());
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        // A file that exists but is no library is a different case from a missing one: no verdict
        // may be given, even for a number whose last digit is wrong.
        damaged.write("não é uma biblioteca");
        damaged.close();
        MessageRecorder recorder;
        QString mensagem;
        QCOMPARE(ValidaInscricaoEstadual(QStringLiteral("110042490115"), QStringLiteral("SP"), QStringLiteral("N"), mensagem, true),
                 InscricaoEstadualResultado::NaoVerificada);
        QCOMPARE(mensagem, QStringLiteral("Função Teste de Inscrição Estadual Não Encontrada !"));
        // Not verified is not the same as invalid: the flag stays down and no box opens, although
        // the call asked for one, so the result and mensagem are the caller's sole signs.
        QVERIFY(!InscricaoEstadualInvalida());
        QVERIFY(recorder.shown().isEmpty());
    }

    void sistemaOperacional()
    {
        MessageRecorder recorder;
        QVERIFY(!SistemaOperacionalNaoSuportado(true));
        QVERIFY(recorder.shown().isEmpty());
    }

private:
    // Owns the current data folder. Assigning a new one deletes the old folder with its files, and
    // the last goes with the test object.
    std::unique_ptr<QTemporaryDir> m_data;
};

// The moc file is included below because a Q_OBJECT class declared in a .cpp has its generated
// code compiled in the same unit.
PDV_TEST_GUILESS_MAIN(TstValidators)
#include "tst_validators.moc"
