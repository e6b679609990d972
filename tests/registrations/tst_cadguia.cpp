// The guide registration: the "EX" document padding and the automatic code, the duplicate
// document, the municipality rules, the ordered save checks, the mandatory-field list, the two
// text reports and the import lines, and the pick list the payment form opens by class name.
#include <registrations/cadguia.h>

#include <access/escolheguia.h>
#include <core/clientdataset.h>
#include <core/gridhelpers.h>
#include <core/sistema.h>
#include <core/textpage.h>
#include <framework/dbedit.h>
#include <tests/registrations/cadastrofixture.h>
#include <tests/support/messagerecorder.h>

#include <QtCore/QFile>
#include <QtTest/QTest>
#include <QtWidgets/QPushButton>
#include <tests/support/testmain.h>

namespace {

// The texts a report placed, by page, line and column.
class GuiaPapel : public TextReportPrinter {
public:
    // One placed text with the page that was current when it was placed. The flag direita tells an
    // ImpD call from an Imp call.
    struct Item {
        int pagina, linha, coluna;
        QString texto;
        bool direita;
    };
    QList<Item> itens;
    // Starts at 1, so a report that never asks for a new page has all its texts on page 1, and
    // after a run it holds the number of pages.
    int pagina = 1;
    void Imp(int l, int c, const QString &t) override { itens.append({pagina, l, c, t, false}); }
    void ImpD(int l, int c, const QString &t) override { itens.append({pagina, l, c, t, true}); }
    // The overloads with a last unsigned argument drop it and go through the plain ones, so a test
    // finds a text by its place whichever of them the report called.
    void ImpF(int l, int c, const QString &t, unsigned) override { Imp(l, c, t); }
    void ImpD(int l, int c, const QString &t, unsigned) override { ImpD(l, c, t); }
    void Novapagina() override { ++pagina; }
    QStringList Mapeamento() const override { return {}; }
    void SetMapeamento(const QStringList &) override {}
    void SelecionaImpressora(const QString &) override {}
    // Returns the first text placed exactly at that page, line and column, and a null string when
    // there is none. A text that begins one column earlier is not found, even if it runs over the
    // place asked for.
    QString em(int p, int l, int c) const
    {
        for (const Item &i : itens)
            if (i.pagina == p && i.linha == l && i.coluna == c)
                return i.texto;
        return QString();
    }
};

} // namespace

// Some tests call CadGuiaRules directly, with parameters of their own, and others drive the
// screen, whose rules follow the shop's properties. The database is mounted anew for each test, so
// guides inserted by one never count in the numbering or duplicate checks of another.
class TstCadGuia : public QObject {
    Q_OBJECT
    CadastroFixture m_f;

    // Inserts an unblocked guide. The lists extra and valores name further columns and their
    // values and must agree in number and order; the values go into the statement as written, so
    // texts bring their own quotes. With "GUI_CTD" and "'5'" the statement ends in GUI_BLQ,
    // GUI_CTD) values (..., 'N', '5'). GUI_BLQ is fixed to 'N', so a test that needs a blocked
    // guide updates the row afterwards.
    void guia(const QString &tipo, const QString &inf, const QString &nome, const QString &extra = QString(),
              const QString &valores = QString())
    {
        // All replacements are given in one arg call, which fills the placeholders in a single
        // pass, so a percent sign inside a value is not taken for another placeholder.
        m_f.exec(QStringLiteral("insert into GUIA (GUI_TIP, GUI_INF, GUI_RAZ, GUI_BLQ%1) values ('%2', '%3', '%4', 'N'%5)")
                     .arg(extra.isEmpty() ? QString() : QStringLiteral(", ") + extra, tipo, inf, nome,
                          valores.isEmpty() ? QString() : QStringLiteral(", ") + valores));
    }
    // The registration's list with a new guide being inserted.
    std::unique_ptr<TFrmCadGuia> telaInclusao()
    {
        // The caller owns the screen and has to keep it alive while it uses a reference to its
        // dataset. The click leaves that dataset in the insert state, which the tests need before
        // they write fields directly.
        auto tela = std::make_unique<TFrmCadGuia>(nullptr, *m_f.dm, false);
        tela->show();
        tela->BtnInclui->click();
        return tela;
    }

private slots:
    void initTestCase()
    {
        // Runs once, before the first init, so the variable is already in place when the first
        // fixture is mounted.
        qputenv("PDV_DATA_ROOT", QFile::encodeName(TestSupport::tempRoot() + QStringLiteral("/cadguia-data")));
    }
    void init()
    {
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        RegistraTelaCadGuia(*m_f.dm);
        // The postal code is stored with its hyphen, while the municipality test expects
        // "01000000" in the guide: only the digits are carried over. The import test also relies
        // on this row, since its guides are saved with municipality 8147.
        m_f.exec(QStringLiteral("insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST, MUN_CEP) values "
                                "(8147, 'SAO PAULO', 'SP', '01000-000')"));
    }
    void cleanup() { m_f.desmonta(); }

    void documentoEX_data()
    {
        // The width depends on the length typed. Up to four characters are padded to three, so "7"
        // becomes "007" and "1234" stays as it is; from five on the padding goes to fourteen, so
        // "12345" gets nine zeros in front.
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("gravado");
        QTest::newRow("um dígito") << "7" << "007";
        QTest::newRow("três") << "123" << "123";
        QTest::newRow("quatro") << "12" << "012";
        QTest::newRow("quatro caracteres") << "1234" << "1234";
        QTest::newRow("cinco") << "12345" << "00000000012345";
        QTest::newRow("treze") << "1234567890123" << "01234567890123";
        QTest::newRow("catorze ficam") << "12345678901234" << "12345678901234";
        // Text that is no number counts as zero and is then padded like a short code, which gives
        // "000" and not an error.
        QTest::newRow("não numérico") << "AB" << "000";
    }
    void documentoEX()
    {
        QFETCH(QString, digitado);
        QFETCH(QString, gravado);
        QCOMPARE(CadGuiaRules::PreencheDocumentoEX(digitado), gravado);
    }

    // Leaving an empty document with PRS_GINF "N": "EX" and the next code above the highest
    // number, skipping codes already written with three digits; a document of another guide is
    // refused and cleared.
    void saidaDocumento()
    {
        // Has to be set before the screen is created below, since the screen's own rules are the
        // ones that must work with "N".
        m_f.propriedades({{QStringLiteral("PRS_GINF"), QStringLiteral("N")}});
        // The higher code is inserted first, so the expected 013 shows that the highest number
        // counts and not the last row. The CPF guide's much larger number has no influence, so
        // only "EX" guides take part in the numbering.
        guia(QStringLiteral("EX"), QStringLiteral("012"), QStringLiteral("AGENCIA DOZE"));
        guia(QStringLiteral("EX"), QStringLiteral("010"), QStringLiteral("AGENCIA DEZ"));
        guia(QStringLiteral("CPF"), QStringLiteral("12345678909"), QStringLiteral("JOAO"));
        MessageRecorder rec;
        auto tela = telaInclusao();
        TClientDataSet &ds = *tela->CDSCadastro;
        QCOMPARE(ds.FieldByName(QStringLiteral("GUI_TIP"))->AsString(), QStringLiteral("EX"));
        // Called directly in place of moving the focus out of the field. The result carries a
        // control name when a code was generated, and an empty text in the "S" case further down.
        Result<QString> r = tela->Regras().SaiDocumento(ds, true);
        QVERIFY(r);
        QCOMPARE(r.value(), QStringLiteral("DBEApelido"));
        QCOMPARE(ds.FieldByName(QStringLiteral("GUI_INF"))->AsString(), QStringLiteral("013"));
        // 013 taken by now: the next one.
        guia(QStringLiteral("EX"), QStringLiteral("013"), QStringLiteral("AGENCIA TREZE"));
        // The codes are looked up in the table on each call: with 013 and 014 now stored the
        // answer moves on to 015, although the record being inserted still holds 013.
        guia(QStringLiteral("EX"), QStringLiteral("014"), QStringLiteral("AGENCIA CATORZE"));
        QCOMPARE(tela->Regras().ProximoCodigoEX(), QStringLiteral("015"));
        // Typed short code padded.
        ds.FieldByName(QStringLiteral("GUI_INF"))->SetAsString(QStringLiteral("7"));
        QVERIFY(tela->Regras().SaiDocumento(ds, true));
        QCOMPARE(ds.FieldByName(QStringLiteral("GUI_INF"))->AsString(), QStringLiteral("007"));
        // Another guide's document.
        ds.FieldByName(QStringLiteral("GUI_TIP"))->SetAsString(QStringLiteral("CPF"));
        // Same document and same type as JOAO's guide, which is what makes it a duplicate. The
        // refusal also empties the field, so the rejected number cannot stay behind in the record.
        ds.FieldByName(QStringLiteral("GUI_INF"))->SetAsString(QStringLiteral("12345678909"));
        r = tela->Regras().SaiDocumento(ds, true);
        QVERIFY(!r);
        QCOMPARE(r.message(), QStringLiteral("CPF Já Cadastrado para outro Guia!"));
        QVERIFY(ds.FieldByName(QStringLiteral("GUI_INF"))->AsString().isEmpty());
        // With PRS_GINF "S" an empty document stays empty.
        m_f.propriedades({{QStringLiteral("PRS_GINF"), QStringLiteral("S")}});
        // A second rules object with "S" as its first parameter works on the same dataset,
        // independent of the screen's own rules. The document is empty at this point because the
        // refusal above cleared it.
        CadGuiaRules s(m_f.dm->Conexao(), {QStringLiteral("S"), QString(), QString()});
        QCOMPARE(s.SaiDocumento(ds, true).value(), QString());
        QVERIFY(ds.FieldByName(QStringLiteral("GUI_INF"))->AsString().isEmpty());
        // With "S" the type "EX" is not offered, in line with the save check that accepts only CPF
        // or CNPJ in that case.
        QCOMPARE(s.Tipos(), (QStringList{"CPF", "CNPJ"}));
    }

    void municipio_data()
    {
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("cepAntes");
        // Two separate answers: "aceito" says whether the call succeeded at all, "achado" is the
        // value it then carries. A code that is not found is therefore accepted with false, while
        // a foreign one is an error without a value.
        QTest::addColumn<bool>("aceito");
        QTest::addColumn<bool>("achado");
        QTest::addColumn<QString>("cep");
        QTest::newRow("achado, CEP do município") << 8147 << "" << true << true << "01000000";
        // The municipality's postal code only fills an empty field; one already typed is kept.
        QTest::newRow("achado, CEP digitado fica") << 8147 << "02000000" << true << true << "02000000";
        QTest::newRow("não achado abre a lista") << 9999 << "" << true << false << "";
        // 15000 is the first code the municipality registration gives to a foreign municipality.
        QTest::newRow("exterior") << 15000 << "" << false << false << "";
    }
    void municipio()
    {
        QFETCH(int, codigo);
        QFETCH(QString, cepAntes);
        QFETCH(bool, aceito);
        QFETCH(bool, achado);
        QFETCH(QString, cep);
        MessageRecorder rec;
        auto tela = telaInclusao();
        TClientDataSet &ds = *tela->CDSCadastro;
        ds.FieldByName(QStringLiteral("GUI_MUN"))->SetAsInteger(codigo);
        ds.FieldByName(QStringLiteral("GUI_CEP"))->SetAsString(cepAntes);
        const Result<bool> r = tela->Regras().SaiMunicipio(ds);
        // The conversion to bool tests success and not the value inside. An accepted result
        // holding false still converts to true here, so the value is compared separately below.
        QCOMPARE(bool(r), aceito);
        if (!aceito) {
            QCOMPARE(r.message(), QStringLiteral("Município do exterior não permitido para guia, favor verificar!"));
            // A refused result has no value to read, so the checks on it and on the filled fields
            // are left out.
            return;
        }
        QCOMPARE(r.value(), achado);
        QCOMPARE(ds.FieldByName(QStringLiteral("GUI_CEP"))->AsString(), cep);
        if (achado)
            QCOMPARE(ds.FieldByName(QStringLiteral("MUN_EST"))->AsString(), QStringLiteral("SP"));
    }

    // The save checks in their order, each refusing with its text and the field to correct.
    void gravacao_data()
    {
        // The first two columns are parameters of the rules, the next four go into the record, and
        // an empty "texto" means the save is accepted. Each refused row has just one thing wrong,
        // so its message can only come from the check it is meant for.
        QTest::addColumn<QString>("ginf");
        QTest::addColumn<QString>("utds");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("documento");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("codigoAdm");
        QTest::addColumn<QString>("texto");
        QTest::newRow("sem documento") << "N" << "" << "CNPJ" << "" << "X" << "" << "Por Favor Informe o CNPJ!";
        // Only the last check digit is wrong: 11222333000181, used further down, is accepted as a
        // document. The CPF row does the same with 12345678900 against the valid 12345678909.
        QTest::newRow("CNPJ errado") << "N" << "" << "CNPJ" << "11222333000180" << "X" << "" << "Inscrição CNPJ inválida!";
        QTest::newRow("CPF errado") << "N" << "" << "CPF" << "12345678900" << "X" << "" << "Inscrição CPF inválida!";
        QTest::newRow("pessoa sem nome") << "N" << "" << "CPF" << "12345678909" << "" << "" << "Por Favor Informe o Nome!";
        QTest::newRow("empresa sem nome") << "N" << "" << "CNPJ" << "11222333000181" << "" << ""
                                          << "Por Favor Informe a Razão Social!";
        // A code of "0" counts as not informed. The code is demanded here with the second
        // parameter "5"; the last row, with that parameter empty, is accepted without any code.
        QTest::newRow("código adm. exigido") << "N" << "5" << "EX" << "020" << "X" << "0"
                                             << "Favor informar o código na administração!";
        // 77 is the code of guide 030, which the test inserts before it validates.
        QTest::newRow("código adm. de outro guia") << "N" << "5" << "EX" << "020" << "X" << "77"
                                                   << "Código na administração já cadastrado para outro guia! Favor verificar!";
        // Guide 031 already holds "-77", yet the save is accepted: negative codes are left out of
        // the duplicate check. The next row covers the other way to pass, a positive code that no
        // guide has.
        QTest::newRow("código adm. negativo sem teste") << "N" << "1" << "EX" << "020" << "X" << "-77" << "";
        QTest::newRow("código adm. livre") << "N" << "1" << "EX" << "020" << "X" << "78" << "";
        QTest::newRow("só CPF ou CNPJ") << "S" << "" << "EX" << "020" << "X" << ""
                                        << "Apenas é permitido informar um documento como CPF ou CNPJ!";
        QTest::newRow("aceito") << "N" << "" << "CPF" << "12345678909" << "MARIA" << "" << "";
    }
    void gravacao()
    {
        QFETCH(QString, ginf);
        QFETCH(QString, utds);
        QFETCH(QString, tipo);
        QFETCH(QString, documento);
        QFETCH(QString, nome);
        QFETCH(QString, codigoAdm);
        QFETCH(QString, texto);
        guia(QStringLiteral("EX"), QStringLiteral("030"), QStringLiteral("OUTRO"), QStringLiteral("GUI_CTD"),
             QStringLiteral("'77'"));
        guia(QStringLiteral("EX"), QStringLiteral("031"), QStringLiteral("NEGATIVO"), QStringLiteral("GUI_CTD"),
             QStringLiteral("'-77'"));
        MessageRecorder rec;
        auto tela = telaInclusao();
        TClientDataSet &ds = *tela->CDSCadastro;
        // Built from the row's values instead of taken from the screen, so the parameters can vary
        // without changing the shop's properties. The screen only supplies the dataset in its
        // insert state.
        CadGuiaRules regras(m_f.dm->Conexao(), {ginf, utds, QString()});
        ds.FieldByName(QStringLiteral("GUI_TIP"))->SetAsString(tipo);
        ds.FieldByName(QStringLiteral("GUI_INF"))->SetAsString(documento);
        ds.FieldByName(QStringLiteral("GUI_RAZ"))->SetAsString(nome);
        ds.FieldByName(QStringLiteral("GUI_CTD"))->SetAsString(codigoAdm);
        // Empty when the record may be saved, otherwise the refusal with its text. The call also
        // writes to the record: an empty postal code becomes "00000000" and an empty street ".",
        // so the dataset has to be in insert or edit state.
        const std::optional<RecusaGuia> r = regras.ValidaGravacao(ds);
        QCOMPARE(r ? r->texto : QString(), texto);
        if (!r) {
            // The placeholders of an empty postal code and street.
            QCOMPARE(ds.FieldByName(QStringLiteral("GUI_CEP"))->AsString(), QStringLiteral("00000000"));
            QCOMPARE(ds.FieldByName(QStringLiteral("GUI_END"))->AsString(), QStringLiteral("."));
        }
    }

    // A new guide saved through the screen, with the mandatory-field list of the shop: a listed
    // field left blank stops the save; filled, the guide is stored.
    void gravaPelaTela()
    {
        m_f.propriedades({{QStringLiteral("PRS_GINF"), QStringLiteral("N")}, {QStringLiteral("PRS_BGU"), QStringLiteral("S")}});
        // TEL_FOR holds the class name of the screen and TEL_OBG the field names, each followed by
        // a semicolon.
        m_f.exec(QStringLiteral("insert into TELA (TEL_COD, TEL_FOR, TEL_OBG) values (1, 'TFrmCadGuia', 'GUI_CON;')"));
        MessageRecorder rec;
        auto tela = telaInclusao();
        TClientDataSet &ds = *tela->CDSCadastro;
        QTest::keyClicks(tela->DBERazao, QStringLiteral("agencia sol"));
        // Three blanks and not an empty text, to show that spaces do not satisfy a mandatory
        // field.
        ds.FieldByName(QStringLiteral("GUI_CON"))->SetAsString(QStringLiteral("   "));
        // Gives the record its document. The table has no guide yet, so the code is 001, as the
        // stored row shows at the end.
        QVERIFY(tela->Regras().SaiDocumento(ds, true));
        tela->BtnGrava->click();
        // After the refused save the record is still being inserted, so the user can fill the
        // field and save again; the listed field is now marked as required and nothing was written
        // to the table.
        QCOMPARE(ds.State(), dsInsert);
        QVERIFY(ds.FieldByName(QStringLiteral("GUI_CON"))->Required());
        QCOMPARE(m_f.conta(QStringLiteral("GUIA")), 0);
        // Forgets what the refused save reported, so the check for no messages concerns the second
        // save only.
        rec.clear();
        ds.FieldByName(QStringLiteral("GUI_CON"))->SetAsString(QStringLiteral("LUCIA"));
        tela->BtnGrava->click();
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        QCOMPARE(ds.State(), dsBrowse);
        // One text covers where each part came from: "EX" and 001 from the automatic code, the
        // name typed in small letters and stored in capitals, the two placeholders from the save
        // check, and "N" for a guide that is not blocked.
        QCOMPARE(m_f.scalar(QStringLiteral("select GUI_TIP || '/' || GUI_INF || '/' || GUI_RAZ || '/' || GUI_CEP || '/' "
                                           "|| GUI_END || '/' || GUI_BLQ from GUIA"))
                     .toString()
                     .trimmed(),
                 QStringLiteral("EX/001/AGENCIA SOL/00000000/./N"));
        // A name in the list that is no field of the screen stops the save with the data layer's error.
        CadGuiaRules regras(m_f.dm->Conexao(), {QString(), QString(), QStringLiteral("S")});
        QVERIFY_THROWS_EXCEPTION(std::exception, regras.AplicaCamposObrigatorios(ds, {QStringLiteral("GUI_XYZ")}));
    }

    // "Relação de Guias": 57 guides to a page, the 58th opens page "0002" with its header.
    void relacaoPaginas()
    {
        // Numbers are padded with zeros, 7 giving document "007" and name "GUIA 07", so that the
        // order by text is the same as the order by number.
        for (int i = 1; i <= 58; ++i)
            guia(QStringLiteral("EX"), QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')),
                 QStringLiteral("GUIA %1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("GUI_MUN, GUI_DDD, GUI_FON"),
                 QStringLiteral("8147, '11', '33334444'"));
        MessageRecorder rec;
        TFrmCadGuia tela(nullptr, *m_f.dm, false);
        GuiaPapel papel;
        // The moment of printing is passed in, so the report does not depend on the clock. The
        // situation text is printed as given.
        CadGuiaRules::ImprimeRelacao(papel, *tela.CDSCadastro, QStringLiteral("Não bloqueados"),
                                     QDateTime(QDate(2026, 5, 4), QTime(10, 20, 30)));
        QCOMPARE(papel.pagina, 2);
        QCOMPARE(papel.em(1, 1, 1), QStringLiteral("RELACAO DE GUIAS"));
        QCOMPARE(papel.em(1, 2, 1), QStringLiteral("Situacao..: Não bloqueados"));
        QCOMPARE(papel.em(1, 2, 137), QStringLiteral("Pagina.: 0001"));
        QCOMPARE(papel.em(2, 2, 137), QStringLiteral("Pagina.: 0002"));
        int primeira = 0, segunda = 0;
        // Counts detail lines by their first column. The title "RELACAO DE GUIAS" is also in
        // column 1 but does not start with "GUIA ", so it is not counted.
        for (const GuiaPapel::Item &i : papel.itens)
            if (i.coluna == 1 && i.texto.startsWith(QLatin1String("GUIA ")))
                (i.pagina == 1 ? primeira : segunda) += 1;
        QCOMPARE(primeira, 57);
        QCOMPARE(segunda, 1);
        QVERIFY(papel.em(2, 5, 1).startsWith(QLatin1String("GUIA ")));
        // Area code and number come from two columns, '11' and '33334444', and are joined with the
        // parentheses by the report.
        QCOMPARE(papel.em(1, 5, 36), QStringLiteral("(11) 33334444"));
        QCOMPARE(papel.em(1, 5, 103), QStringLiteral("SAO PAULO                      SP"));
    }

    void fichaCadastral()
    {
        // The values are stored bare, digits only; the expectations below show what the report
        // adds to each.
        guia(QStringLiteral("CPF"), QStringLiteral("12345678909"), QStringLiteral("MARIA"),
             QStringLiteral("GUI_END, GUI_NRO, GUI_MUN, GUI_CEP, GUI_DDC, GUI_CEL"),
             QStringLiteral("'RUA A', 42, 8147, '01000123', '11', '999998888'"));
        MessageRecorder rec;
        TFrmCadGuia tela(nullptr, *m_f.dm, false);
        GuiaPapel papel;
        CadGuiaRules::ImprimeFicha(papel, *tela.CDSCadastro, QDateTime(QDate(2026, 5, 4), QTime(10, 20)));
        QCOMPARE(papel.em(1, 2, 64), QStringLiteral("04/05/2026 10:20"));
        // The stored digits 12345678909 come out with the dots and the hyphen of a CPF.
        QCOMPARE(papel.em(1, 6, 1), QStringLiteral("CPF/CNPJ/EX.: 123.456.789-09"));
        // The street is padded to 50 characters so that the number keeps its column, and 42 is
        // printed with five digits as 00042.
        QCOMPARE(papel.em(1, 14, 1), QStringLiteral("ENDERECO....: ") + QStringLiteral("RUA A").leftJustified(50)
                                         + QStringLiteral("NRO.: 00042"));
        // Only the end of the line is compared, since other texts of the record come before the
        // postal code. The stored 01000123 is printed with its hyphen.
        QVERIFY(papel.em(1, 18, 1).endsWith(QLatin1String("CEP.: 01000-123")));
        QVERIFY(papel.em(1, 20, 1).endsWith(QLatin1String("CELULAR.: (11) 999998888")));
    }

    void importacao()
    {
        // In both good lines the name starts after eight characters, "   12   " and "7       ",
        // and the "XYZ" far to the right is not part of it. The empty line in the middle is
        // skipped, so three lines give two agencies.
        const Result<QList<AgenciaImportada>> r =
            CadGuiaRules::LeAgencias({QStringLiteral("   12   AGENCIA DO SOL                          XYZ"),
                                      QString(), QStringLiteral("7       VIAGENS LUA")});
        QVERIFY(r);
        QCOMPARE(r.value().size(), 2);
        // The import pads to four digits, not three: 12 becomes "0012". PreencheDocumentoEX leaves
        // four characters as they are, so such a document keeps its form there.
        QCOMPARE(r.value().at(0).documento, QStringLiteral("0012"));
        QCOMPARE(r.value().at(0).nome, QStringLiteral("AGENCIA DO SOL"));
        QCOMPARE(r.value().at(1).documento, QStringLiteral("0007"));
        // One line whose code is no number makes the whole reading fail, and the message ends with
        // that line.
        const Result<QList<AgenciaImportada>> ruim = CadGuiaRules::LeAgencias({QStringLiteral("XX     NOME")});
        QVERIFY(!ruim);
        QCOMPARE(ruim.message(), QStringLiteral("Não foi possível abrir os arquivos XX     NOME"));
    }

    // The maker's support imports the agencies' file of the data folder through the normal save.
    void importaArquivo()
    {
        QFile arquivo(TSistema::GetInstance()->GetPathDataSistema() + QStringLiteral("agencia.prn"));
        QVERIFY(arquivo.open(QIODevice::WriteOnly));
        arquivo.write("   12   AGENCIA DO SOL\r\n7       VIAGENS LUA\r\n");
        // Closed before the import starts, so that the buffered text is in the file when the
        // screen reads it.
        arquivo.close();
        // Set before the screen is created, since the import button is offered only to this user.
        // It is set back further down, and a second screen then has to come without the button.
        m_f.dm->pUsuarioZelto = true;
        MessageRecorder rec;
        TFrmCadGuia tela(nullptr, *m_f.dm, false);
        tela.show();
        QVERIFY(tela.BtnImporta->isVisible());
        tela.BtnImporta->click();
        // A single text in the whole run: no guide raised a message of its own while it was being
        // saved.
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Processo Concluído!")});
        // The inner select orders by document, so 0007 comes first although it is second in the
        // file. The type "EX" and municipality 8147 are not in the file; the import supplies them.
        QCOMPARE(m_f.scalar(QStringLiteral("select list(GUI_TIP || '/' || GUI_INF || '/' || GUI_RAZ || '/' || GUI_MUN, '|') "
                                           "from (select * from GUIA order by GUI_INF)"))
                     .toString(),
                 QStringLiteral("EX/0007/VIAGENS LUA/8147|EX/0012/AGENCIA DO SOL/8147"));
        QFile::remove(arquivo.fileName());
        m_f.dm->pUsuarioZelto = false;
        TFrmCadGuia outra(nullptr, *m_f.dm, false);
        // This screen is never shown, so isVisible would be false for any button. isVisibleTo asks
        // whether the button would appear if the screen did.
        QVERIFY(!outra.BtnImporta->isVisibleTo(&outra));
    }

    // The payment form's guide list: blocked guides are left out, the list stands on the first
    // name starting with the typed text, and the chosen guide comes back.
    void escolhePeloNome()
    {
        guia(QStringLiteral("EX"), QStringLiteral("001"), QStringLiteral("ALFA TUR"), QStringLiteral("GUI_CTD"),
             QStringLiteral("'5'"));
        guia(QStringLiteral("EX"), QStringLiteral("002"), QStringLiteral("BETA TUR"), QStringLiteral("GUI_CTD"),
             QStringLiteral("'6'"));
        guia(QStringLiteral("EX"), QStringLiteral("003"), QStringLiteral("ALFA VIAGENS"));
        guia(QStringLiteral("EX"), QStringLiteral("004"), QStringLiteral("BETANIA"));
        m_f.exec(QStringLiteral("update GUIA set GUI_BLQ = 'S' where GUI_INF = '001'"));
        MessageRecorder rec;
        // Both start with values the checks below refuse, so the test cannot pass unless the
        // script has run.
        int linhas = -1;
        bool consulta = true;
        rec.queueForm([&](QDialog *d) {
            auto *tela = qobject_cast<TFrmCadGuia *>(d);
            if (!tela)
                return int(QDialog::Rejected);
            linhas = tela->CDSCadastro->RecordCount();
            consulta = tela->BtnConsulta->isEnabled();
            // The script accepts without moving the current record, so the guide that comes back
            // is the one the screen placed itself on.
            tela->setResult(QDialog::Accepted);
            return int(QDialog::Accepted);
        });
        GuiaEscolhido g;
        // The typed text is in small letters and the names in capitals, so case does not matter.
        // BETA TUR and BETANIA both match; the first by name is taken.
        QVERIFY(escolheGuia(nullptr, QStringLiteral("bet"), g));
        // Four guides less the blocked 001. BETANIA and ALFA VIAGENS are still in the list, so the
        // typed text positions the list and does not filter it.
        QCOMPARE(linhas, 3);
        QVERIFY(!consulta);
        QCOMPARE(g.GUI_TIP, QStringLiteral("EX"));
        QCOMPARE(g.GUI_INF, QStringLiteral("002"));
        QCOMPARE(g.GUI_RAZ, QStringLiteral("BETA TUR"));
        QCOMPARE(g.GUI_CTD, QStringLiteral("6"));
    }

    // The customer registration opens one guide: an unblocked one for changing, a blocked one
    // on its record page with the warning.
    void abreGuiaDoCliente_data()
    {
        QTest::addColumn<QString>("bloqueado");
        // The dataset state as an int, so that the table and the comparison use a plain type.
        QTest::addColumn<int>("estado");
        QTest::addColumn<QStringList>("avisos");
        QTest::newRow("livre") << "N" << int(dsEdit) << QStringList();
        QTest::newRow("bloqueado") << "S" << int(dsBrowse) << QStringList{"Guia bloqueado! Favor verificar."};
    }
    void abreGuiaDoCliente()
    {
        QFETCH(QString, bloqueado);
        QFETCH(int, estado);
        QFETCH(QStringList, avisos);
        // A second guide, which also comes first by name: it shows that the screen opens the
        // document asked for and not simply the first row.
        guia(QStringLiteral("EX"), QStringLiteral("001"), QStringLiteral("ALFA TUR"));
        guia(QStringLiteral("CPF"), QStringLiteral("12345678909"), QStringLiteral("MARIA"));
        m_f.exec(QStringLiteral("update GUIA set GUI_BLQ = '%1' where GUI_INF = '12345678909'").arg(bloqueado));
        MessageRecorder rec;
        TFrmCadGuia tela(nullptr, *m_f.dm, true, QStringLiteral("CPF"), QStringLiteral("12345678909"),
                         QStringLiteral("A"));
        tela.show();
        // The state may change only after show has returned, so the comparison is repeated while
        // events are processed.
        QTRY_COMPARE(int(tela.CDSCadastro->State()), estado);
        // For the blocked guide the browse state can match at once, before the warning has
        // appeared. The short wait lets pending events run before the messages are compared.
        QTest::qWait(20);
        QCOMPARE(tela.CDSCadastro->FieldByName(QStringLiteral("GUI_RAZ"))->AsString(), QStringLiteral("MARIA"));
        QCOMPARE(rec.texts(MessageKind::Information), avisos);
        QCOMPARE(tela.PagPrincipal->currentWidget(), tela.TabCadastro);
    }
};

PDV_TEST_MAIN(TstCadGuia)
#include "tst_cadguia.moc"
