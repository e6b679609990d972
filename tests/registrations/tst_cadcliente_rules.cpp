// The customer registration's rules on a copy of the upgraded database: the inscription typed,
// the save checks in their order, the mandatory fields, the written row and the refusals of
// alter, delete and loyalty card.
#include <registrations/cadcliente_rules.h>

#include <core/clientdataset.h>
#include <tests/registrations/cadastrofixture.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>

// Runs CadClienteRules against a real database that m_f builds once and the slots share, plus a
// one-row property table held in memory. Qt Test calls init before each test function and again
// before each data row, so a row starts with no customers and default properties and seeds what it
// needs. The *_data slots supply the inputs and expected results of the slot with the same name.
// Refusals are compared by their full text, so rewording a message in the rules also means
// changing it here.
class TstCadClienteRules : public QObject {
    Q_OBJECT
    CadastroFixture m_f;
    // Stands in for the screen's property row. regras() hands it to the rules, so it has to hold
    // its single posted row before a rule reads a property.
    TClientDataSet m_prop;

    // Rebuilds the property table from nothing, so values set by an earlier test or an earlier
    // call cannot leak in. PRS_OFF starts as S and the other five columns stay unset; the map is
    // applied last and may override any of them. Its keys must be among the six columns created
    // here.
    void propriedadesCliente(const QMap<QString, QString> &valores)
    {
        // The fields are added again below, so the old definitions have to go first, and they can
        // go once the dataset is closed.
        m_prop.Close();
        m_prop.ClearFields();
        for (const char *c : {"PRS_OFF", "PRS_OIC", "PRS_BCL", "PRS_GUI", "PRS_ICC", "PRS_PAGE"})
            m_prop.AddField(QLatin1String(c), ftString, 20);
        m_prop.CreateDataSet();
        m_prop.Append();
        m_prop.FieldByName(QStringLiteral("PRS_OFF"))->SetAsString(QStringLiteral("S"));
        for (auto it = valores.cbegin(); it != valores.cend(); ++it)
            m_prop.FieldByName(it.key())->SetAsString(it.value());
        m_prop.Post();
    }
    // Builds a new rules object per call, so a test can change the properties or the tables
    // halfway and simply call regras() again.
    CadClienteRules regras() { return CadClienteRules(m_f.dm->Conexao(), m_prop); }
    // Inserts a customer with the three basic columns and, if wanted, one more part. extra is a
    // column name and valores is raw SQL, so a text value brings its own quotes ('B') while a
    // number does not (77). The texts are placed between quotes unescaped, so they must contain no
    // apostrophe.
    void cliente(const QString &tip, const QString &inf, const QString &raz, const QString &extra = QString(),
                 const QString &valores = QString())
    {
        // The single arg call with five strings fills all the markers in one pass, so a percent
        // sign inside a value is not taken for another marker. Empty extras vanish together with
        // their comma.
        m_f.exec(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ%1) values ('%2', '%3', '%4'%5)")
                     .arg(extra.isEmpty() ? QString() : QStringLiteral(", ") + extra, tip, inf, raz,
                          valores.isEmpty() ? QString() : QStringLiteral(", ") + valores));
    }

private slots:
    void initTestCase()
    {
        // QVERIFY2 leaves the function on failure, so no insert is tried on a database that was
        // not built, and Qt Test then skips the test functions.
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        // These municipalities are not in the delete list of init, so they serve the whole run.
        // Each covers a case of the save checks: 100 is ordinary, 200 has the state EX for abroad,
        // 300 lies in AM, 605 and 606 share the state AP but differ for SUFRAMA, and 400 is closed
        // to new customers.
        m_f.exec(QStringLiteral("insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST, MUN_CEP) values (100, 'SAO PAULO', 'SP', '01000000')"));
        m_f.exec(QStringLiteral("insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST) values (200, 'EXTERIOR', 'EX')"));
        m_f.exec(QStringLiteral("insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST) values (300, 'MANAUS', 'AM')"));
        m_f.exec(QStringLiteral("insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST) values (605, 'MACAPA', 'AP')"));
        m_f.exec(QStringLiteral("insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST) values (606, 'AMAPA', 'AP')"));
        m_f.exec(QStringLiteral("insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST, MUN_BNC) values (400, 'FECHADA', 'SP', 'S')"));
        // The blocked code is stored without a mask and belongs to municipality 100, which is why
        // the CEP tests use that municipality.
        m_f.exec(QStringLiteral("insert into CEPBLOQUEIO (CEP_MUN, CEP_COD, CEP_SIT) values (100, '01001000', 'A')"));
    }
    void cleanupTestCase() { m_f.desmonta(); }
    void init()
    {
        // The tables whose rows carry a customer's type and inscription are emptied before
        // CLIENTE, and the financial categories, which a customer can point to, after it. Keep
        // that order when adding a table, or a foreign key could stop the delete.
        for (const char *t : {"CLIENTEOCORRENCIA", "RECEBER", "MOVIMENTO", "FUNCIONARIO", "CLIENTE", "CATEGORIAFINANCEIRA"})
            m_f.exec(QStringLiteral("delete from ") + QLatin1String(t));
        propriedadesCliente({});
    }

    // An empty tipo, inscricao and icm in a refused row mean not compared, since inscricao()
    // checks those three for accepted and existing customers alone. restaura tells whether the
    // screen must go back to the original key, and is expected in the refused alterations but not
    // in the refused inclusions.
    void inscricao_data()
    {
        QTest::addColumn<QString>("digitada");
        QTest::addColumn<bool>("insere");
        QTest::addColumn<QString>("infOriginal");
        QTest::addColumn<int>("acao");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("inscricao");
        QTest::addColumn<QString>("icm");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<bool>("restaura");
        using A = SaidaInscricao::Acao;
        const QString invalida = QStringLiteral("Inscrição CPF/CNPJ inválida!");
        // The test seeds EX codes 000041 and 000007, so the next one is the highest plus one,
        // padded to six digits: 000042. The order of insertion plays no part.
        QTest::newRow("vazia: próximo EX") << "" << true << "" << int(A::Aceita) << "EX" << "000042" << "N" << "" << false;
        QTest::newRow("curta vira EX") << "123" << true << "" << int(A::Aceita) << "EX" << "000123" << "N" << "" << false;
        // Eight digits are too many for the six of an EX code and too few for a CPF, yet the
        // refusal comes without a text. Ten digits, in the next row, are beyond the nine named in
        // the message and do bring one.
        QTest::newRow("8 dígitos sem aviso") << "12345678" << true << "" << int(A::Recusa) << "" << "" << "" << "" << false;
        QTest::newRow("10 dígitos com aviso")
            << "1234567890" << true << "" << int(A::Recusa) << "" << "" << ""
            << "EX Incorreto!\rTamanho excedeu o número máximo de 9 casas! Favor Verificar!" << false;
        // The mask is stripped before the type is chosen by length: eleven digits make a CPF. The
        // check digits hold: the first weighted sum is 295, remainder 9 by 11, giving 2; the
        // second is 347, remainder 6, giving 5.
        QTest::newRow("CPF válido com máscara") << "529.982.247-25" << true << "" << int(A::Aceita) << "CPF"
                                                << "52998224725" << "N" << "" << false;
        // Fourteen digits make a CNPJ, the one accepted case here that proposes S for ICMS; the
        // CPF and EX rows propose N.
        QTest::newRow("CNPJ válido") << "11.222.333/0001-81" << true << "" << int(A::Aceita) << "CNPJ"
                                     << "11222333000181" << "S" << "" << false;
        QTest::newRow("CPF errado na inclusão") << "52998224726" << true << "" << int(A::Recusa) << "" << "" << ""
                                                << invalida << false;
        // The same wrong number as in the row above, but on an alteration there is an earlier key
        // to return to, so restaura becomes true.
        QTest::newRow("CPF errado na alteração volta a chave")
            << "52998224726" << false << "000007" << int(A::Recusa) << "" << "" << "" << invalida << true;
        QTest::newRow("EX para outro EX")
            << "55" << false << "000007" << int(A::Recusa) << "" << "" << ""
            << "Alteração na inscrição somente do tipo [EX] para [CPF/CNPJ], favor verificar" << true;
        // Moving an EX customer onto a CPF already held by someone else is refused and the message
        // names the holder, with the number masked again. On an inclusion the same number gives
        // Existente instead, as the last row shows.
        QTest::newRow("EX para CPF de outro cliente")
            << "39053344705" << false << "000007" << int(A::Recusa) << "" << "" << ""
            << "Cliente já Cadastrado! \rCPF: 390.533.447-05\rMARIA" << true;
        QTest::newRow("EX para CPF livre") << "52998224725" << false << "000007" << int(A::Aceita) << "CPF"
                                           << "52998224725" << "N" << "" << false;
        QTest::newRow("inclusão de cliente existente") << "39053344705" << true << "" << int(A::Existente) << "CPF"
                                                       << "39053344705" << "N" << "" << false;
    }
    void inscricao()
    {
        QFETCH(QString, digitada);
        QFETCH(bool, insere);
        QFETCH(QString, infOriginal);
        QFETCH(int, acao);
        QFETCH(QString, tipo);
        QFETCH(QString, inscricao);
        QFETCH(QString, icm);
        QFETCH(QString, mensagem);
        QFETCH(bool, restaura);
        // Seeded on every data row because init has just emptied the table. 000041 fixes the next
        // free code, 000007 is the customer being altered, and MARIA owns the CPF used for the
        // duplicate cases.
        cliente(QStringLiteral("EX"), QStringLiteral("000041"), QStringLiteral("JOSE"));
        cliente(QStringLiteral("EX"), QStringLiteral("000007"), QStringLiteral("ANTIGO"));
        cliente(QStringLiteral("CPF"), QStringLiteral("39053344705"), QStringLiteral("MARIA"));
        // The original type is EX in all rows, so alterations starting from a CPF or CNPJ are not
        // covered here.
        const SaidaInscricao s = regras().SaiInscricao(digitada, insere, QStringLiteral("EX"), infOriginal);
        QCOMPARE(int(s.acao), acao);
        QCOMPARE(s.mensagem, mensagem);
        QCOMPARE(s.restaura, restaura);
        if (s.acao == SaidaInscricao::Acao::Aceita || s.acao == SaidaInscricao::Acao::Existente) {
            QCOMPARE(s.tipo, tipo);
            QCOMPARE(s.inscricao, inscricao);
            QCOMPARE(s.icm, icm);
            // icf is the counterpart of icm: S goes with 0 and N with 1. The save checks refuse N
            // together with 0, so the proposed pair must never be that one.
            QCOMPARE(s.icf, icm == QLatin1String("S") ? QStringLiteral("0") : QStringLiteral("1"));
        }
    }

    // A CPF is in the table but no EX customer. The sequence must start at 000001, so the digits
    // of the CPF, though a far larger number, must not count as the highest code.
    void primeiroCodigoEX()
    {
        cliente(QStringLiteral("CPF"), QStringLiteral("39053344705"), QStringLiteral("MARIA"));
        QCOMPARE(regras().ProximoCodigoEX(), QStringLiteral("000001"));
    }

    // The first row passes all checks and the others mostly change one or two values from it, so
    // the expected text points to a single rule. The checks stop at the first refusal, so a new
    // row must satisfy the rules that come before the one it targets. An empty mensagem and foco
    // mean the save is allowed.
    void checaGravacao_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("inscricao");
        QTest::addColumn<QString>("razao");
        QTest::addColumn<QString>("icm");
        QTest::addColumn<QString>("icf");
        QTest::addColumn<int>("municipio");
        QTest::addColumn<int>("pais");
        QTest::addColumn<QString>("suframa");
        QTest::addColumn<QString>("cep");
        QTest::addColumn<bool>("insere");
        QTest::addColumn<QString>("oic");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("foco");
        const QString cpf = QStringLiteral("52998224725");
        QTest::newRow("tudo certo") << "CPF" << cpf << "ANA" << "N" << "1" << 100 << 1 << "" << "01310100" << true << "N" << "" << "";
        QTest::newRow("sem inscrição") << "EX" << "" << "ANA" << "N" << "1" << 100 << 1 << "" << "" << true << "N"
                                       << "Favor informar o CPF/CNPJ!" << "DBEInscricao";
        QTest::newRow("município estrangeiro com CPF") << "CPF" << cpf << "ANA" << "N" << "1" << 200 << 1 << "" << "" << true
                                                       << "N" << "Favor informar um município brasileiro!" << "DBEMunicipio";
        // An EX customer may live in the foreign municipality 200, but then the country may not be
        // 1, which is Brazil here. The next row differs in the country alone, 23, and passes.
        QTest::newRow("estrangeiro no Brasil") << "EX" << "000001" << "ANA" << "N" << "1" << 200 << 1 << "" << "" << true
                                               << "N" << "Favor informar um país estrangeiro!" << "DBEPais";
        QTest::newRow("estrangeiro de fora") << "EX" << "000001" << "ANA" << "N" << "1" << 200 << 23 << "" << "" << true
                                             << "N" << "" << "";
        // Two spaces count as no name, so the check must look at the trimmed text.
        QTest::newRow("sem nome") << "CPF" << cpf << "  " << "N" << "1" << 100 << 1 << "" << "" << true << "N"
                                  << "Favor informar a razão social do cliente!" << "DBERazao";
        QTest::newRow("sem município") << "CPF" << cpf << "ANA" << "N" << "1" << 0 << 1 << "" << "" << true << "N"
                                       << "Informe o município!" << "DBEMunicipio";
        // The same kind of EX inscription passes in the row for a foreigner abroad; here PRS_OIC
        // is S, which demands a CPF or CNPJ.
        QTest::newRow("EX com CPF obrigatório") << "EX" << "000001" << "ANA" << "N" << "1" << 100 << 1 << "" << "" << true
                                                << "S" << "Inscrição CPF/CNPJ inválida!" << "DBEInscricao";
        QTest::newRow("não contribuinte e não consumidor")
            << "CPF" << cpf << "ANA" << "N" << "0" << 100 << 1 << "" << "" << true << "N"
            << "Não contribuinte do ICMS deve ser consumidor final, favor verificar!" << "DBCConsumidor";
        // Municipality 300 is valid for SUFRAMA, so the eight digits are the one thing wrong and
        // the length message is certain to come from them.
        QTest::newRow("SUFRAMA curto") << "CPF" << cpf << "ANA" << "N" << "1" << 300 << 1 << "12345678" << "" << true << "N"
                                       << "SUFRAMA deve conter 9 dígitos, favor verifcar!" << "EdtSuframa";
        QTest::newRow("SUFRAMA fora da zona") << "CPF" << cpf << "ANA" << "N" << "1" << 100 << 1 << "123456789" << ""
                                              << true << "N" << "Favor informar uma UF válida para SUFRAMA!"
                                              << "DBEMunicipio";
        QTest::newRow("SUFRAMA em Manaus") << "CPF" << cpf << "ANA" << "N" << "1" << 300 << 1 << "123456789" << "" << true
                                           << "N" << "" << "";
        // In AP the state alone does not decide: 605 is accepted and 606, in the same state, is
        // refused with a message about the municipality. For SP the refusal is about the state.
        QTest::newRow("SUFRAMA no Amapá 605") << "CPF" << cpf << "ANA" << "N" << "1" << 605 << 1 << "123456789" << ""
                                              << true << "N" << "" << "";
        QTest::newRow("SUFRAMA no Amapá 606") << "CPF" << cpf << "ANA" << "N" << "1" << 606 << 1 << "123456789" << ""
                                              << true << "N" << "Favor informar um município válido para SUFRAMA!"
                                              << "DBEMunicipio";
        QTest::newRow("município fechado na inclusão")
            << "CPF" << cpf << "ANA" << "N" << "1" << 400 << 1 << "" << "" << true << "N"
            << "Município bloqueado para novos cadastros, favor verificar!" << "DBEMunicipio";
        // Municipality 400 again, but an alteration that keeps it: the block applies to new
        // registrations, so an existing customer there can still be saved.
        QTest::newRow("município fechado na alteração") << "CPF" << cpf << "ANA" << "N" << "1" << 400 << 1 << "" << ""
                                                        << false << "N" << "" << "";
        // Typed with a mask while CEPBLOQUEIO holds plain digits, so the rule has to strip the
        // mask before it searches.
        QTest::newRow("CEP bloqueado") << "CPF" << cpf << "ANA" << "N" << "1" << 100 << 1 << "" << "01001-000" << true << "N"
                                       << "CEP bloqueado para novos cadastros, favor verificar!" << "EdtCep";
    }
    void checaGravacao()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, inscricao);
        QFETCH(QString, razao);
        QFETCH(QString, icm);
        QFETCH(QString, icf);
        QFETCH(int, municipio);
        QFETCH(int, pais);
        QFETCH(QString, suframa);
        QFETCH(QString, cep);
        QFETCH(bool, insere);
        QFETCH(QString, oic);
        QFETCH(QString, mensagem);
        QFETCH(QString, foco);
        // Must come before regras() so that the rules see this row's PRS_OIC. The call also
        // replaces the property row that init made.
        propriedadesCliente({{QStringLiteral("PRS_OIC"), oic}});
        DadosGravacaoCliente d;
        d.tipo = tipo;
        d.inscricao = inscricao;
        d.razao = razao;
        d.icm = icm;
        d.icf = icf;
        d.municipio = municipio;
        // Alterations are tested with the municipality unchanged; an inclusion has no earlier one,
        // hence 0.
        d.municipioOriginal = insere ? 0 : municipio;
        d.pais = pais;
        d.suframa = suframa;
        d.cep = cep;
        d.insere = insere;
        const Recusa r = regras().ChecaGravacao(d);
        // A Recusa that tests false means allowed and must not be dereferenced, so it is turned
        // into an empty string to compare with the empty column.
        QCOMPARE(r ? r->texto : QString(), mensagem);
        QCOMPARE(r ? r->foco : QString(), foco);
    }

    // A blocked postal code counts on an alter only when the CEP or the municipality changed.
    void cepBloqueadoNaAlteracao()
    {
        DadosGravacaoCliente d;
        d.tipo = QStringLiteral("CPF");
        d.inscricao = QStringLiteral("52998224725");
        d.razao = QStringLiteral("ANA");
        d.icm = QStringLiteral("N");
        d.icf = QStringLiteral("1");
        d.municipio = d.municipioOriginal = 100;
        d.cep = d.cepOriginal = QStringLiteral("01001000");
        QVERIFY(!regras().ChecaGravacao(d));
        // Only the original changes: with 01001000 on both sides the save passed, while coming
        // from 01310100 the blocked code is newly chosen and refused.
        d.cepOriginal = QStringLiteral("01310100");
        QVERIFY(regras().ChecaGravacao(d));
    }

    // telObg is the stored list of mandatory columns separated by semicolons; marcados is the same
    // list after being read and written back, in which each item ends with a semicolon.
    void obrigatorios_data()
    {
        QTest::addColumn<QString>("telObg");
        QTest::addColumn<bool>("comGuia");
        QTest::addColumn<QString>("controle");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("marcados");
        // A lone point is what the save writes for a missing address, so it must count as empty. A
        // single letter is refused as well, and two letters are enough.
        QTest::newRow("endereço ponto") << "CLI_END;" << true << "EdtEndereco" << "." << "Favor informar o campo endereço."
                                        << "CLI_END;";
        QTest::newRow("endereço de uma letra") << "CLI_END;" << true << "EdtEndereco" << "A"
                                               << "Favor informar o campo endereço." << "CLI_END;";
        QTest::newRow("endereço de duas") << "CLI_END;" << true << "EdtEndereco" << "AB" << "" << "CLI_END;";
        // The last item has no semicolon and is still recognised. Eight zeros are the value stored
        // for a missing CEP, so they fail like an empty field.
        QTest::newRow("CEP zerado") << "CLI_CEP" << true << "EdtCep" << "00000000" << "Favor informar o campo CEP."
                                    << "CLI_CEP;";
        QTest::newRow("número zero") << "CLI_NRO;CLI_MAE;" << true << "CENumero" << "0" << "Favor informar o campo Número"
                                     << "CLI_NRO;CLI_MAE;";
        // Without guides CLI_ING is not a candidate at all: the mark finds nothing to set, the
        // list comes back empty and nothing is demanded. With guides the same input is refused.
        QTest::newRow("guia sem guias") << "CLI_ING;" << false << "DBEGuia" << "" << "" << "";
        QTest::newRow("guia com guias") << "CLI_ING;" << true << "DBEGuia" << "" << "Favor informar o campo Guia"
                                        << "CLI_ING;";
        // A name that matches no candidate is dropped without an error and disappears from the
        // text written back; the items after it are still marked.
        QTest::newRow("item desconhecido") << "CLI_XYZ;CLI_MAE" << true << "EdtMae" << "ROSA" << "" << "CLI_MAE;";
    }
    void obrigatorios()
    {
        QFETCH(QString, telObg);
        QFETCH(bool, comGuia);
        QFETCH(QString, controle);
        QFETCH(QString, texto);
        QFETCH(QString, mensagem);
        QFETCH(QString, marcados);
        // The order matters: the candidates depend on the guides, the marks can be set on those
        // candidates alone, and the validation looks at the marks.
        QList<CampoObrigatorio> l = CadClienteRules::Candidatos(comGuia);
        CadClienteRules::Marca(l, telObg);
        QCOMPARE(CadClienteRules::TextoTelObg(l), marcados);
        // The rules reach the screen through two functions, one giving a control's text and one
        // its type, so no form is needed here. The other controls answer X, which is enough for
        // CLI_MAE in the number row but would fail for the address, so mark CLI_END only when it
        // is the control under test.
        const Recusa r = CadClienteRules::ValidaObrigatorios(
            l, [&](const QString &c) { return c == controle ? texto : QStringLiteral("X"); },
            [](const QString &c) {
                // Takes the type from the rules' own field table, so the test follows it when a
                // control changes type. A control not found there is treated as Banco.
                for (const CampoCliente &cc : CadClienteRules::Campos())
                    if (c == QLatin1String(cc.controle))
                        return cc.tipo;
                return TipoCampoCliente::Banco;
            });
        QCOMPARE(r ? r->texto : QString(), mensagem);
        if (r)
            QCOMPARE(r->foco, controle);
    }

    // The stored list is read from TELA and written back to every row of the screen.
    void obrigatoriosGravados()
    {
        m_f.exec(QStringLiteral("delete from TELA where TEL_FOR = 'TFrmCadCliente'"));
        m_f.exec(QStringLiteral("insert into TELA (TEL_COD, TEL_FOR, TEL_OBG) values (9901, 'TFrmCadCliente', 'CLI_INE;CLI_ING;')"));
        // With PRS_GUI as N the stored CLI_ING is left out when the list is read, so CLI_INE alone
        // comes back although both are in the row.
        propriedadesCliente({{QStringLiteral("PRS_GUI"), QStringLiteral("N")}});
        QCOMPARE(CadClienteRules::TextoTelObg(regras().CamposObrigatorios()), QStringLiteral("CLI_INE;"));
        regras().GravaCamposObrigatorios(QStringLiteral("CLI_CEP;CLI_END;"));
        QCOMPARE(m_f.scalar(QStringLiteral("select TEL_OBG from TELA where TEL_COD = 9901")).toString(),
                 QStringLiteral("CLI_CEP;CLI_END;"));
        // A screen without a stored row yet keeps the marks too.
        m_f.exec(QStringLiteral("delete from TELA where TEL_FOR = 'TFrmCadCliente'"));
        // No TELA row exists now, so an update alone would change nothing and lose the marks;
        // reading them back shows that a row was created.
        regras().GravaCamposObrigatorios(QStringLiteral("CLI_MAE;"));
        QCOMPARE(CadClienteRules::TextoTelObg(regras().CamposObrigatorios()), QStringLiteral("CLI_MAE;"));
        m_f.exec(QStringLiteral("delete from TELA where TEL_FOR = 'TFrmCadCliente'"));
        // PRS_BCL as N switches the whole mandatory check off, whatever list is stored.
        propriedadesCliente({{QStringLiteral("PRS_BCL"), QStringLiteral("N")}});
        QVERIFY(!regras().ObrigatoriosLigados());
    }

    // Category 7 is flagged as default or not; category 3 never is. Without a flagged one the new
    // record gets 0 rather than the first or highest code.
    void novoRegistroCategoriaPadrao_data()
    {
        QTest::addColumn<bool>("comPadrao");
        QTest::addColumn<int>("ctf");
        QTest::newRow("com categoria padrão") << true << 7;
        QTest::newRow("sem categoria padrão") << false << 0;
    }
    void novoRegistroCategoriaPadrao()
    {
        QFETCH(bool, comPadrao);
        QFETCH(int, ctf);
        m_f.exec(QStringLiteral("insert into CATEGORIAFINANCEIRA (CTF_COD, CTF_NOM, CTF_PAD) values (3, 'A', 'N')"));
        m_f.exec(QStringLiteral("insert into CATEGORIAFINANCEIRA (CTF_COD, CTF_NOM, CTF_PAD) values (7, 'B', '%1')")
                     .arg(comPadrao ? QStringLiteral("S") : QStringLiteral("N")));
        TClientDataSet ds;
        // The dataset is built by hand, so a column that NovoRegistro starts to fill has to be
        // added here too. The record must already be in insert mode, since NovoRegistro writes
        // into it and does not append.
        for (const char *c : {"CLI_TIP", "CLI_ICM", "CLI_BLQ", "CLI_TPG", "CLI_ICF", "CLI_BLM", "CLI_PTA"})
            ds.AddField(QLatin1String(c), ftString, 4);
        ds.AddField(QStringLiteral("CLI_PAS"), ftInteger);
        ds.AddField(QStringLiteral("CLI_CTF"), ftInteger);
        ds.CreateDataSet();
        ds.Append();
        regras().NovoRegistro(ds);
        QCOMPARE(ds.FieldByName(QStringLiteral("CLI_CTF"))->AsInteger(), ctf);
        QCOMPARE(ds.FieldByName(QStringLiteral("CLI_TIP"))->AsString(), QStringLiteral("CNPJ"));
        QCOMPARE(ds.FieldByName(QStringLiteral("CLI_BLM"))->AsString(), QStringLiteral("L"));
        QCOMPARE(ds.FieldByName(QStringLiteral("CLI_PAS"))->AsInteger(), 1);
    }

    // Two tills proposed the same new EX code: the second save takes the next free code and says
    // which; a CPF another till saved is a refusal, never written over.
    void gravaCodigoTomadoEmOutroCaixa()
    {
        // lista carries the record's typed values and editores the raw texts of the edit controls;
        // Grava merges both into one row. The two key arguments left empty in the calls below are
        // the original type and inscription, which an inclusion does not have.
        QMap<QString, QVariant> lista{{"CLI_TIP", "EX"}, {"CLI_INF", "000007"}, {"CLI_RAZ", "ANA"}, {"CLI_MUN", 100},
                                      {"CLI_PAS", 1},    {"CLI_BLQ", "N"},      {"CLI_ICM", "N"},   {"CLI_TPG", "EX"},
                                      {"CLI_ING", ""},   {"CLI_PTA", "N"},      {"CLI_ICF", "1"},   {"CLI_CTF", 0},
                                      {"CLI_BLM", "L"},  {"CLI_PAT", 0}};
        const QMap<QString, QString> editores{{"CLI_NRO", "0"}, {"CLI_DPV", "0"}, {"CLI_SEX", "F"}, {"CLI_ESC", "N"}};
        const QDateTime agora(QDate(2026, 3, 5), QTime(10, 30));
        QCOMPARE(regras().Grava(true, lista, editores, QString(), QString(), agora), QStringLiteral("000007"));
        lista[QStringLiteral("CLI_RAZ")] = QStringLiteral("BIA");
        // lista still asks for 000007, now taken by ANA, and the return value is the code really
        // used. Callers must go on with the returned code, not with the one they sent.
        QCOMPARE(regras().Grava(true, lista, editores, QString(), QString(), agora), QStringLiteral("000008"));
        QCOMPARE(m_f.scalar(QStringLiteral("select list(CLI_INF || CLI_RAZ) from CLIENTE where CLI_TIP = 'EX'"))
                     .toString(),
                 QStringLiteral("000007ANA,000008BIA"));
        lista[QStringLiteral("CLI_TIP")] = QStringLiteral("CPF");
        lista[QStringLiteral("CLI_INF")] = QStringLiteral("52998224725");
        // The first save of this CPF goes through with the name BIA; the second, as CAROL, must
        // throw. Unlike an EX code, a CPF identifies a person and cannot be swapped for the next
        // free number.
        regras().Grava(true, lista, editores, QString(), QString(), agora);
        lista[QStringLiteral("CLI_RAZ")] = QStringLiteral("CAROL");
        QVERIFY_THROWS_EXCEPTION(std::exception, regras().Grava(true, lista, editores, QString(), QString(), agora));
        // Reading the name afterwards proves that the failed save left the stored row untouched.
        QCOMPARE(m_f.scalar(QStringLiteral("select CLI_RAZ from CLIENTE where CLI_INF = '52998224725'")).toString(),
                 QStringLiteral("BIA"));
    }

    // A new customer with empty address and CEP, then the EX customer moved to a CPF.
    void gravaInsereEAltera()
    {
        QMap<QString, QVariant> lista{{"CLI_TIP", "EX"},  {"CLI_INF", "000005"}, {"CLI_RAZ", "ANA"},  {"CLI_MUN", 100},
                                      {"CLI_PAS", 1},     {"CLI_BLQ", "N"},      {"CLI_ICM", "N"},    {"CLI_TPG", "EX"},
                                      {"CLI_ING", ""},    {"CLI_PTA", "N"},      {"CLI_ICF", "1"},    {"CLI_CTF", 0},
                                      {"CLI_BLM", "L"},   {"CLI_PAT", 0}};
        // Neither map has CLI_CEP, CLI_END or CLI_CFD, so the values checked for them below are
        // the defaults of the save.
        QMap<QString, QString> editores{{"CLI_LTC", "1.234,567"}, {"CLI_NRO", "0"}, {"CLI_EPA", ""},
                                        {"CLI_DPV", "0"},         {"CLI_EMA", "Ana@Loja.COM"},
                                        {"CLI_RFC", "LOJA D'OURO"}, {"CLI_DTC", "05/03/2026"},
                                        {"CLI_SEX", "F"}, {"CLI_ESC", "N"}, {"CLI_GCS", "S"}};
        const QDateTime agora(QDate(2026, 3, 5), QTime(10, 30));
        regras().Grava(true, lista, editores, QString(), QString(), agora);
        const QString onde = QStringLiteral(" from CLIENTE where CLI_TIP = 'EX' and CLI_INF = '000005'");
        QCOMPARE(m_f.scalar(QStringLiteral("select CLI_CEP") + onde).toString(), QStringLiteral("00000000"));
        QCOMPARE(m_f.scalar(QStringLiteral("select CLI_END") + onde).toString(), QStringLiteral("."));
        // Zero or empty input is stored as null in these four columns: the number 0, the empty
        // guide, the patient code 0 of CLI_PAT's input and the 0 of CLI_DPV. CLI_EPA goes the
        // other way, from empty to 1.
        QVERIFY(m_f.scalar(QStringLiteral("select CLI_NRO") + onde).isNull());
        QVERIFY(m_f.scalar(QStringLiteral("select CLI_ING") + onde).isNull());
        QVERIFY(m_f.scalar(QStringLiteral("select CLI_PAT") + onde).isNull());
        QVERIFY(m_f.scalar(QStringLiteral("select CLI_DPV") + onde).isNull());
        QCOMPARE(m_f.scalar(QStringLiteral("select CLI_EPA") + onde).toInt(), 1);
        // The text uses the Brazilian format: 1.234,567 is 1234.567, and times 100 that is
        // 123456.7, rounded to 123457. Comparing an integer avoids a comparison of floating point
        // values.
        QCOMPARE(m_f.scalar(QStringLiteral("select cast(CLI_LTC * 100 as integer)") + onde).toInt(), 123457);
        QCOMPARE(m_f.scalar(QStringLiteral("select CLI_EMA") + onde).toString(), QStringLiteral("ana@loja.com"));
        // The apostrophe is replaced by a space, not removed or doubled, so the stored text
        // differs from the typed one.
        QCOMPARE(m_f.scalar(QStringLiteral("select CLI_RFC") + onde).toString(), QStringLiteral("LOJA D OURO"));
        QCOMPARE(m_f.scalar(QStringLiteral("select CLI_CFD") + onde).toString(), QStringLiteral("N"));
        // The timestamp is the one passed in, not the clock, which is what lets the test compare
        // it exactly.
        QCOMPARE(m_f.scalar(QStringLiteral("select CLI_DTU") + onde).toDateTime(), agora);
        // Day before month: 05/03/2026 is the fifth of March, not the third of May.
        QCOMPARE(m_f.scalar(QStringLiteral("select CLI_DTC") + onde).toDate(), QDate(2026, 3, 5));

        lista[QStringLiteral("CLI_TIP")] = QStringLiteral("CPF");
        lista[QStringLiteral("CLI_INF")] = QStringLiteral("52998224725");
        // The new key travels in lista and the old one in the two arguments, which locate the row.
        // The count of one below shows that the customer was moved and not copied.
        regras().Grava(false, lista, editores, QStringLiteral("EX"), QStringLiteral("000005"), agora);
        QCOMPARE(m_f.conta(QStringLiteral("CLIENTE")), 1);
        QCOMPARE(m_f.scalar(QStringLiteral("select CLI_RAZ from CLIENTE where CLI_TIP = 'CPF' and CLI_INF = '52998224725'"))
                     .toString(),
                 QStringLiteral("ANA"));
        // CLI_SEX arrived through editores, so loading by the new key also shows that the editor
        // texts were kept in the move.
        const auto carregado = regras().Carrega(QStringLiteral("CPF"), QStringLiteral("52998224725"));
        QCOMPARE(carregado.value(QStringLiteral("CLI_SEX")).toString(), QStringLiteral("F"));
    }

    // off is the value of PRS_OFF and vinculo picks the link to create; an empty altera or exclui
    // means that the action is allowed.
    void alteraExclui_data()
    {
        QTest::addColumn<QString>("off");
        QTest::addColumn<QString>("vinculo");
        QTest::addColumn<QString>("altera");
        QTest::addColumn<QString>("exclui");
        const QString func = QStringLiteral("Não é permitido excluir os dados do cliente/funcionário!");
        QTest::newRow("livre") << "S" << "" << "" << "";
        QTest::newRow("crediário shopping") << "S" << "ICC" << "Não é permitido alterar os dados do crediário shopping!"
                                            << "Não é permitido excluir os dados do crediário shopping!";
        // An employee can never be deleted in these rows, but may be altered when PRS_OFF is S.
        // With N, in the next row, both actions are refused.
        QTest::newRow("funcionário com cadastro próprio") << "S" << "FUN" << "" << func;
        QTest::newRow("funcionário da matriz") << "N" << "FUN" << "Não é permitido alterar os dados do cliente/funcionário!"
                                               << func;
        QTest::newRow("contas a receber") << "S" << "REC" << ""
                                          << "Não é permitido excluir o cliente, ele possui títulos no contas a receber!";
        QTest::newRow("movimento") << "S" << "MOV" << "" << "Não é permitido excluir o cliente, ele possui movimentos de venda!";
    }
    void alteraExclui()
    {
        QFETCH(QString, off);
        QFETCH(QString, vinculo);
        QFETCH(QString, altera);
        QFETCH(QString, exclui);
        const QString cpf = QStringLiteral("52998224725");
        cliente(QStringLiteral("CPF"), cpf, QStringLiteral("ANA"));
        // The shopping credit customer is recognised by comparing the inscription with PRS_ICC.
        // The other rows store 1 there, which cannot match the CPF.
        propriedadesCliente({{QStringLiteral("PRS_OFF"), off},
                             {QStringLiteral("PRS_ICC"), vinculo == QLatin1String("ICC") ? cpf : QStringLiteral("1")}});
        if (vinculo == QLatin1String("FUN"))
            m_f.exec(QStringLiteral("insert into FUNCIONARIO (FUN_COD, FUN_NOM, FUN_TIP, FUN_INF) values (1, 'ANA', 'CPF', '%1')").arg(cpf));
        if (vinculo == QLatin1String("REC"))
            m_f.exec(QStringLiteral("insert into RECEBER (REC_COD, REC_TPC, REC_INF) values (1, 'CPF', '%1')").arg(cpf));
        if (vinculo == QLatin1String("MOV"))
            m_f.exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_TPC, MOV_INC) "
                                    "values (1, 1, 'S', '2024-03-01', 'CPF', '%1')").arg(cpf));
        // Both checks run on the same data, so a row can show that receivables or sales stop the
        // delete while the alteration stays open.
        const Recusa a = regras().ChecaAltera(QStringLiteral("CPF"), cpf);
        const Recusa e = regras().ChecaExclui(QStringLiteral("CPF"), cpf);
        QCOMPARE(a ? a->texto : QString(), altera);
        QCOMPARE(e ? e->texto : QString(), exclui);
    }

    void cartaoFidelidade_data()
    {
        QTest::addColumn<int>("numero");
        QTest::addColumn<QString>("inscricao");
        QTest::addColumn<QString>("mensagem");
        // Zero stands for no card and passes without a search for an owner; below zero is refused
        // as invalid. Card 77 is MARIA's, so it passes for her own inscription and is refused for
        // another, with her name in the message.
        QTest::newRow("zero") << 0 << "52998224725" << "";
        QTest::newRow("negativo") << -3 << "52998224725" << "Número informado para o cartão é inválido, favor verificar!";
        QTest::newRow("do próprio cliente") << 77 << "39053344705" << "";
        QTest::newRow("de outro cliente") << 77 << "52998224725" << "Cartão já definido para o cliente.: \rMARIA\rFavor verificar!";
    }
    void cartaoFidelidade()
    {
        QFETCH(int, numero);
        QFETCH(QString, inscricao);
        QFETCH(QString, mensagem);
        cliente(QStringLiteral("CPF"), QStringLiteral("39053344705"), QStringLiteral("MARIA"), QStringLiteral("CLI_NCF"),
                QStringLiteral("77"));
        const Recusa r = regras().ChecaCartao(numero, inscricao);
        QCOMPARE(r ? r->texto : QString(), mensagem);
    }

    // The list's situation and activity filters against the rows they must give.
    void filtrosDaLista_data()
    {
        // In situacao 0 is released, 1 blocked and 2 both; in atividade 0 is active, 1 inactive
        // and 2 both. The two filters are independent, so a released customer may well be
        // inactive.
        QTest::addColumn<int>("situacao");
        QTest::addColumn<int>("atividade");
        QTest::addColumn<QStringList>("nomes");
        QTest::newRow("padrão: ativos") << 2 << 0 << QStringList{"BLOQUEADO", "LIVRE", "OCORRENCIA"};
        QTest::newRow("liberados") << 0 << 2 << QStringList{"INATIVO", "LIVRE"};
        // A customer counts as blocked in two ways: by CLI_BLM as B on its own row, or by an
        // occurrence whose COC_AVS is B. OCORRENCIA has just the latter, so the condition must
        // look at both.
        QTest::newRow("bloqueados") << 1 << 2 << QStringList{"BLOQUEADO", "OCORRENCIA"};
        QTest::newRow("inativos") << 2 << 1 << QStringList{"INATIVO"};
    }
    void filtrosDaLista()
    {
        QFETCH(int, situacao);
        QFETCH(int, atividade);
        QFETCH(QStringList, nomes);
        cliente(QStringLiteral("EX"), QStringLiteral("000001"), QStringLiteral("LIVRE"));
        cliente(QStringLiteral("EX"), QStringLiteral("000002"), QStringLiteral("BLOQUEADO"), QStringLiteral("CLI_BLM"),
                QStringLiteral("'B'"));
        cliente(QStringLiteral("EX"), QStringLiteral("000003"), QStringLiteral("OCORRENCIA"));
        // The date in CLI_DTF is what makes this customer inactive; the other three leave it
        // empty.
        cliente(QStringLiteral("EX"), QStringLiteral("000004"), QStringLiteral("INATIVO"), QStringLiteral("CLI_DTF"),
                QStringLiteral("'2025-01-01'"));
        m_f.exec(QStringLiteral("insert into CLIENTEOCORRENCIA (COC_COD, COC_TIP, COC_INF, COC_AVS) values (1, 'EX', '000003', 'B')"));
        FiltroListaCliente f;
        f.situacao = situacao;
        f.atividade = atividade;
        FbTransaction tr(m_f.dm->Conexao());
        // The condition is text appended to the list's query, so the two must fit together,
        // including the alias CLI. The order by makes the result comparable with the alphabetical
        // lists of the data rows.
        FbStatement st(tr, CadClienteRules::SQLLista() + CadClienteRules::CondicaoLista(f) + QStringLiteral(" order by CLI.CLI_RAZ"));
        st.execute();
        QStringList obtidos;
        while (st.next())
            obtidos << st.value(QStringLiteral("CLI_RAZ")).toString();
        st.close();
        tr.commit();
        QCOMPARE(obtidos, nomes);
    }

    void selecao()
    {
        // The text is compared exactly. Each part starts with a space and the parts are joined by
        // " and ", hence the two spaces before CLI_GRC. An empty list adds neither a condition nor
        // a joiner, and the states must arrive already quoted.
        QCOMPARE(CadClienteRules::CondicaoSelecao(QStringLiteral("1,2"), QString(), QStringLiteral("5")),
                 QStringLiteral(" CLI_MUN in (1,2) and  CLI_GRC in (5)"));
        QCOMPARE(CadClienteRules::CondicaoSelecao(QString(), QStringLiteral("'SP'"), QString()),
                 QStringLiteral(" MUN_EST in ('SP')"));
    }

    void destacaUltimaCompra_data()
    {
        QTest::addColumn<int>("diasAtras");
        QTest::addColumn<int>("dias");
        QTest::addColumn<bool>("destaca");
        // The limit is strict: from 31 March 2026, 31 days back is 28 February and is highlighted,
        // while 30 days back is 1 March and is not. A limit of zero turns the highlight off, even
        // after 400 days.
        QTest::newRow("31 dias com 30") << 31 << 30 << true;
        QTest::newRow("30 dias com 30") << 30 << 30 << false;
        QTest::newRow("sem compra") << -1 << 30 << false;
        QTest::newRow("zero dias") << 400 << 0 << false;
    }
    void destacaUltimaCompra()
    {
        QFETCH(int, diasAtras);
        QFETCH(int, dias);
        QFETCH(bool, destaca);
        const QDate hoje(2026, 3, 31);
        // A negative number of days stands for a customer without purchases and becomes a null
        // QDate, which must not be highlighted.
        QCOMPARE(CadClienteRules::DestacaUltimaCompra(diasAtras < 0 ? QDate() : hoje.addDays(-diasAtras), dias, hoje),
                 destaca);
    }

    // A new authorised person takes the highest code of the whole table, whoever's it is.
    void codigoAutorizado()
    {
        // init does not empty this table, so the test clears it both before and after. An empty
        // table has no highest code and must still give 1.
        m_f.exec(QStringLiteral("delete from CLIENTEANIVERSARIO"));
        QCOMPARE(regras().ProximoCodigoAutorizado(), 1);
        cliente(QStringLiteral("CPF"), QStringLiteral("39053344705"), QStringLiteral("MARIA"));
        m_f.exec(QStringLiteral("insert into CLIENTEANIVERSARIO (CLA_COD, CLA_TIP, CLA_INF, CLA_RAZ, CLA_DTI) "
                                "values (41, 'CPF', '39053344705', 'FILHA', '2010-01-01')"));
        QCOMPARE(regras().ProximoCodigoAutorizado(), 42);
        m_f.exec(QStringLiteral("delete from CLIENTEANIVERSARIO"));
    }

    void tipoGuia_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("inscricao");
        QTest::addColumn<bool>("aviso");
        // Short numbers are padded to three digits here, against six for a customer's EX code: 7
        // becomes 007.
        QTest::newRow("curto") << "7" << "EX" << "007" << false;
        QTest::newRow("CPF") << "52998224725" << "CPF" << "52998224725" << false;
        // A wrong check digit does not refuse the guide: the eleven digits are kept under the type
        // EX and a warning is given.
        QTest::newRow("CPF errado") << "52998224726" << "EX" << "52998224726" << true;
        QTest::newRow("CNPJ") << "11222333000181" << "CNPJ" << "11222333000181" << false;
    }
    void tipoGuia()
    {
        QFETCH(QString, texto);
        QFETCH(QString, tipo);
        QFETCH(QString, inscricao);
        QFETCH(bool, aviso);
        QString t, i, m;
        TipoGuia(texto, t, i, &m);
        QCOMPARE(t, tipo);
        QCOMPARE(i, inscricao);
        // Only the presence of a warning is compared, so its wording may change without breaking
        // this test.
        QCOMPARE(!m.isEmpty(), aviso);
    }
};

// Generates the program's main for this class. The moc file is included after it because a class
// with Q_OBJECT declared in a .cpp needs its generated code in the same translation unit.
PDV_TEST_MAIN(TstCadClienteRules)
#include "tst_cadcliente_rules.moc"
