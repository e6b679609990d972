// The NFC-e kit's business rules of the identification, issuer and recipient groups over the
// project's dictionary: a console's note that passes, each case changing a few fields and
// expecting the one rule reported; the exception list; and the order of a list of test rules.
#include <kit/nfce/zovnfcedatasets.h>
#include <kit/nfce/zovnfceexception.h>
#include <kit/nfce/zovnfcerules.h>
#include <kit/nfce/zovxmldataset.h>
#include <tests/support/testsupport.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QLocale>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimeZone>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

using namespace nfce;

using Campos = QList<QPair<QString, QString>>;
// Lets a test table hold the type in a QVariant, which addColumn and QFETCH need. The alias is
// what makes the macro usable: the full type has a comma between its two QString arguments, and
// the preprocessor would read that as two macro arguments.
Q_DECLARE_METATYPE(Campos)
using ListaDeCampos = QList<Campos>;
// One Campos for each item or payment of a note, so a row can describe notes with several of them.
Q_DECLARE_METATYPE(ListaDeCampos)

namespace {

// Fixed moment with its own offset of three hours behind UTC. Most cases derive their "now" from
// it, so the results depend neither on the day the tests run nor on the machine's time zone.
const QDateTime kEmissao(QDate(2026, 12, 14), QTime(10, 0), QTimeZone(-3 * 3600));
// The description of every item novaNota() builds, because the note is issued with tpAmb_B24 = 2.
// GI04_1 reports a first item with another text in that environment, and accepts it when tpAmb_B24
// is 1.
const QString kItemHomologacao = QStringLiteral("NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");

// The registrations of one manual version, without running them.
class ListaDeRegras : public TzovControllerRulesNFCe {
public:
    // Loads the list without a dataset, since nothing is executed here. The class does not
    // override CarregarRegras, so the call made inside the constructor reaches the real
    // registrations.
    explicit ListaDeRegras(TVersaoManual v) { CarregarRegras(v); }
    QStringList codigos() const
    {
        QStringList out;
        for (const auto &r : Regras())
            out << r->Name();
        return out;
    }
};

// A rule that reports or passes as told, for the engine's own cases.
class RegraDeTeste : public TzovNFCeRule {
public:
    // The arguments after the name are the field named in the report, the three-character message
    // code and the message text. The name is what the exception list and the report's brackets
    // work with.
    RegraDeTeste(const QString &nome, bool falha, QStringList &rodadas)
        : TzovNFCeRule(nome, QStringLiteral("mod_B06"), QStringLiteral("999"), QStringLiteral("Rejeição: de teste")), m_falha(falha),
          m_rodadas(rodadas)
    {
    }
    // The name is recorded before Rejeitar(), which leaves by exception. That is why a failing
    // rule still shows in rodadas: GB12 appears there in the row where it is also the one
    // reported.
    void execute() override
    {
        TzovNFCeRule::execute();
        m_rodadas << Name();
        if (m_falha)
            Rejeitar();
    }

private:
    bool m_falha;
    // Refers to the list of the controller that registers the rule, not to a copy. The record can
    // therefore be read after the run, when the controller has already dropped its rules.
    QStringList &m_rodadas;
};

// Swaps the real registrations for a list given by the case, so that the exception list and the
// stop on the first failure can be checked apart from any fiscal rule.
class ControladorDeTeste : public TzovControllerRulesNFCe {
public:
    QList<QPair<QString, bool>> lista;
    QStringList rodadas;
    // Starts with a value other than the vm50b that excecoes() expects, so the comparison there
    // also proves that CarregarRegras was called with the version derived from the schema.
    TVersaoManual versao = vm50;

protected:
    // Called by the engine during AplicarRegras. The rules are created here in the order of lista,
    // and that order decides which failure comes first.
    void CarregarRegras(TVersaoManual v) override
    {
        versao = v;
        for (const auto &[nome, falha] : lista)
            Registrar(std::make_unique<RegraDeTeste>(nome, falha, rodadas));
    }
};

} // namespace

// Each slot with a matching _data slot runs once per row of its table. Cases that need a note
// build it again with novaNota(), so the changes made by one row do not reach the next.
class TstZovNFCeRules : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir{TestSupport::tempRoot() + QStringLiteral("/nfcerules-XXXXXX")};
    // Replaced by every novaNota(), which ends the life of the previous dataset. References and
    // pointers taken from it, such as those from DataSetAtivo() or FindDataSet(), must be taken
    // again after that call.
    std::unique_ptr<TzovNFCeDataSets> m_ds;

    // Writes to the records being included at the moment, so it belongs between an Incluir call
    // and its matching Salvar. Fields are set in list order and a later value replaces an earlier
    // one, which is how a case's fields override the defaults set just before them.
    static void set(TzovNFCeDataSets &ds, const Campos &valores)
    {
        for (const auto &[c, v] : valores)
            ds.Campo(c).SetAsString(v);
    }
    // Changes fields of the saved note, each in its own group's record.
    void muda(const Campos &valores)
    {
        for (const auto &[nome, valor] : valores) {
            // The field itself tells which group it belongs to, so one list may mix fields of the
            // identification, the totals and the payment without naming their datasets.
            TClientDataSet *t = m_ds->Campo(nome).Field().DataSet();
            // Goes to the first record because a rule's walk or the building of the note may have
            // left the group elsewhere. With several items or payments, only the first is
            // therefore changed; a case that needs another one changed passes it to novaNota().
            t->First();
            t->Edit();
            m_ds->Campo(nome).SetAsString(valor);
            // Each field is posted on its own, and the note is not saved again. The change lands
            // on an already finished note, which is how a case gets a value that disagrees with
            // the rest, such as a wrong cDV_B23.
            t->Post();
        }
    }
    // The console's note with the issuer's address, saved with the rules off: one item of R$ 10.00
    // paid in cash unless the case gives its items (each changing the console's item) and payments.
    void novaNota(const QList<Campos> &itens = {Campos{}}, const QList<Campos> &pagamentos = {Campos{}},
                  const QDateTime &emissao = kEmissao, bool regras = false, int duplicatas = 0)
    {
        // A new dataset for each note. The schema version, the dictionary, the log folder and the
        // rules switch are all set before Incluir() opens the note.
        m_ds = std::make_unique<TzovNFCeDataSets>();
        m_ds->SetVersaoEsquema(20);
        m_ds->SetXMLDicionario(TestSupport::buildPath("PDV_NFCE_DICIONARIO"));
        m_ds->SetDiretorioLogErro(m_dir.filePath(QStringLiteral("erro")));
        m_ds->SetValidaRegrasNegocio(regras);
        TzovNFCeDataSets &ds = *m_ds;
        // The defaults agree with each other: one item of 1 x 10.00, a product total of 10.00, a
        // note total of 10.00 and a cash payment of 10.00. The totals stay at 10.00 however many
        // items are passed, so a case that needs other totals has to set them.
        ds.Incluir();
        set(ds, {{"versao_A02", "4.00"}, {"cUF_B02", "35"}, {"cNF_B03", "123"}, {"natOp_B04", "VENDA"}, {"mod_B06", "65"}, {"serie_B07", "1"},
                 {"nNF_B08", "77"}, {"dhEmi_B09", emissao.toString(Qt::ISODate)}, {"tpNF_B11", "1"}, {"idDest_B11a", "1"},
                 {"cMunFG_B12", "3550308"}, {"tpImp_B21", "4"}, {"tpEmis_B22", "1"}, {"tpAmb_B24", "2"}, {"finNFe_B25", "1"},
                 {"indFinal_B25a", "1"}, {"indPres_B25b", "1"}, {"procEmi_B26", "0"}, {"verProc_B27", "PDV"}, {"CNPJ_C02", "12345678000195"},
                 {"xNome_C03", "LOJA"}, {"cMun_C10", "3550308"}, {"UF_C12", "SP"}, {"IE_C17", "110042490114"}, {"CRT_C21", "1"},
                 {"modFrete_X02", "9"}, {"vProd_W07", "10.00"}, {"vNF_W16", "10.00"}});
        // Items are numbered from 1 in list order. An empty Campos gives the unchanged console
        // item, while an empty list would give a note with no item at all.
        for (int i = 0; i < itens.size(); ++i) {
            ds.IncluirItem();
            set(ds, {{"nItem_H02", QString::number(i + 1)}, {"cProd_I02", "P1"}, {"cEAN_I03", "SEM GTIN"}, {"xProd_I04", kItemHomologacao},
                     {"NCM_I05", "61091000"}, {"CFOP_I08", "5102"}, {"uCom_I09", "UN"}, {"qCom_I10", "1"}, {"vUnCom_I10a", "10.00"},
                     {"vProd_I11", "10.00"}, {"cEANTrib_I12", "SEM GTIN"}, {"uTrib_I13", "UN"}, {"qTrib_I14", "1"}, {"vUnTrib_I14a", "10.00"},
                     {"indTot_I17b", "1"}, {"Orig_N11", "0"}, {"CSOSN_N12a", "102"}});
            set(ds, itens[i]);
            ds.SalvarItem();
        }
        // Works like the items: every entry starts as 10.00 in cash and then takes the case's
        // fields. Two entries therefore pay 20.00 unless they state their own amounts.
        for (const Campos &pagamento : pagamentos) {
            ds.IncluirPart(QStringLiteral("YA"));
            set(ds, {{"indPag_YA01b", "0"}, {"tPag_YA02", "01"}, {"vPag_YA03", "10.00"}});
            set(ds, pagamento);
            ds.SalvarPart(QStringLiteral("YA"));
        }
        // The numbers come out as 001, 002 and so on, each of 5.00. No invoice group is filled
        // here, which is what the GY01 cases need.
        for (int i = 1; i <= duplicatas; ++i) {
            ds.IncluirPart(QStringLiteral("DUP"));
            set(ds, {{"nDup_Y08", QStringLiteral("00%1").arg(i)}, {"vDup_Y10", "5.00"}});
            ds.SalvarPart(QStringLiteral("DUP"));
        }
        // Comes last, once all groups have been saved. With regras on, this is the call that can
        // throw, and the exception leaves novaNota() with m_ds already pointing to the new
        // dataset.
        ds.Salvar();
    }
    // The code of the rule reported, empty when the note passes.
    QString aplica(const QString &excecoes, const QDateTime &agora, int versao = 20, QString *mensagem = nullptr)
    {
        // A new controller for every run, so no exception list, version or clock carries over from
        // the previous call. A note must have been built first, since m_ds is read right away.
        TzovControllerRulesNFCe c;
        c.SetNFCeDataSet(&m_ds->DataSetAtivo());
        c.SetExcecoesDeRegras(excecoes);
        c.SetVersaoEsquema(TVersaoEsquema(versao));
        // Gives the rules the moment to compare the emission with, in place of the machine's
        // clock.
        c.SetAgora(agora);
        try {
            c.AplicarRegras();
        } catch (const EzovNFCeRuleException &e) {
            // Written only when a rule rejects or a value fails to convert. When the note passes,
            // the caller's string keeps whatever it held before.
            if (mensagem)
                *mensagem = e.message();
            // Takes the text between the brackets. In "[GA03]: 502 - ..." the closing bracket is
            // at index 5, so four characters are taken from index 1, giving "GA03". A conversion
            // error carries no such brackets, so its caller reads the message and ignores this
            // result.
            return e.message().mid(1, e.message().indexOf(QLatin1Char(']')) - 1);
        }
        return {};
    }

private slots:
    void regras_data()
    {
        // With the last column empty the version's whole list runs, and the expected code is the
        // first failure. With a code there, that rule runs alone, for values which an earlier rule
        // of the list would reject or which a later one would.
        QTest::addColumn<Campos>("campos");
        QTest::addColumn<int>("minutos");   // now, in minutes after the emission
        QTest::addColumn<QString>("esperada");
        QTest::addColumn<QString>("so");   // the one rule run ("only:"); empty: all
        const QString cpf = QStringLiteral("52998224725"), cnpj = QStringLiteral("11222333000181");
        QTest::newRow("nota do console passa") << Campos{} << 0 << "" << "";
        // The key's check digit is set when the note is saved, and this row overwrites it. The row
        // relies on the digit of this particular note not being 0.
        QTest::newRow("chave que não confere") << Campos{{"cDV_B23", "0"}} << 0 << "GA03" << "";
        QTest::newRow("modelo 55") << Campos{{"mod_B06", "55"}} << 0 << "GB06_2" << "";
        // The four rows around GB07_1 fix both ends of its range for tpEmis_B22 = 3: 900 and 999
        // pass, 899 and 1000 are reported.
        QTest::newRow("SCAN 900 passa GB07_1") << Campos{{"tpEmis_B22", "3"}, {"serie_B07", "900"}} << 0 << "" << "GB07_1";
        QTest::newRow("SCAN 999 passa GB07_1") << Campos{{"tpEmis_B22", "3"}, {"serie_B07", "999"}} << 0 << "" << "GB07_1";
        QTest::newRow("SCAN 899") << Campos{{"tpEmis_B22", "3"}, {"serie_B07", "899"}} << 0 << "GB07_1" << "GB07_1";
        QTest::newRow("SCAN 1000") << Campos{{"tpEmis_B22", "3"}, {"serie_B07", "1000"}} << 0 << "GB07_1" << "GB07_1";
        // The same note that GB07_1 accepts alone. Run with the whole list it stops at GB26_1,
        // because series 900 is above the 889 that the rule still accepts from the taxpayer.
        QTest::newRow("SCAN antes de tudo: série fora da faixa normal") << Campos{{"tpEmis_B22", "3"}, {"serie_B07", "900"}} << 0 << "GB26_1" << "";
        QTest::newRow("série 889 pelo contribuinte") << Campos{{"serie_B07", "889"}} << 0 << "" << "";
        QTest::newRow("série 890 pelo contribuinte") << Campos{{"serie_B07", "890"}} << 0 << "GB26_1" << "";
        // For procEmi_B26 = 1 the accepted series are the ones closed to the taxpayer: 890 and 899
        // pass, while 889 and 900 are reported.
        QTest::newRow("Fisco 890 e 899 passam GB26") << Campos{{"procEmi_B26", "1"}, {"serie_B07", "890"}} << 0 << "" << "GB26";
        QTest::newRow("Fisco 899") << Campos{{"procEmi_B26", "1"}, {"serie_B07", "899"}} << 0 << "" << "GB26";
        QTest::newRow("Fisco 889") << Campos{{"procEmi_B26", "1"}, {"serie_B07", "889"}} << 0 << "GB26" << "GB26";
        QTest::newRow("Fisco 900") << Campos{{"procEmi_B26", "1"}, {"serie_B07", "900"}} << 0 << "GB26" << "GB26";
        // The series is right for this issuer, so the run gets past the series rules and stops at
        // the next group the note lacks.
        QTest::newRow("Fisco sem grupo avulsa") << Campos{{"procEmi_B26", "1"}, {"serie_B07", "890"}} << 0 << "GD01_2" << "";
        QTest::newRow("série com texto: rejeição, não erro de conversão") << Campos{{"serie_B07", "1A"}} << 0 << "GB26_1" << "";
        // A negative count puts "now" before the emission, so -6 is a note dated six minutes in
        // the future. Five minutes is still accepted, as the row of exactly 5 shows for a late
        // note.
        QTest::newRow("6 minutos adiantada") << Campos{} << -6 << "GB09.1" << "";
        QTest::newRow("6 minutos atrasada") << Campos{} << 6 << "GB09_4" << "";
        QTest::newRow("exatamente 5 minutos") << Campos{} << 5 << "" << "";
        // Now is 24 hours later at the same time of day. A comparison of the clock times alone
        // would find no difference, so the row makes sure the date counts too.
        QTest::newRow("de ontem, mesma hora") << Campos{} << 24 * 60 << "GB09_4" << "";
        // Emission at 23:58 and now at 10:00 plus 14 h 02 min, which is 00:02 of the next day. The
        // two are four minutes apart, within the limit, although the date has changed.
        QTest::newRow("perto da meia-noite") << Campos{{"dhEmi_B09", "2026-12-14T23:58:00-03:00"}} << 14 * 60 + 2 << "" << "";
        QTest::newRow("data vazia: rejeição") << Campos{{"dhEmi_B09", ""}} << 0 << "GB09.1" << "";
        QTest::newRow("off-line 168 horas") << Campos{{"tpEmis_B22", "9"}, {"dhCont_B28", "2026-12-14T10:00:00-03:00"}, {"xJust_B29", "SEM INTERNET NA LOJA"},
                                                      {"dhEmi_B09", "2026-12-14T10:00:00-03:00"}}
                                             << 168 * 60 - 10 * 60 << "" << "";
        // The minutes count from kEmissao at 10:00, so subtracting 10 hours puts now 169 hours
        // after midnight of the 14th, the start of the contingency in dhCont_B28.
        QTest::newRow("off-line 169 horas") << Campos{{"tpEmis_B22", "9"}, {"dhCont_B28", "2026-12-14T00:00:00-03:00"}, {"xJust_B29", "SEM INTERNET NA LOJA"}}
                                             << 169 * 60 - 10 * 60 << "GB09_5" << "";
        QTest::newRow("contingência sem justificativa") << Campos{{"tpEmis_B22", "9"}} << 0 << "GB22.1" << "";
        // A municipality code starts with the two digits of its state: 33 here against the 35 in
        // cUF_B02.
        QTest::newRow("município do fato gerador de outra UF") << Campos{{"cMunFG_B12", "3304557"}} << 0 << "GB12.1" << "";
        // Only the two check digits differ from the issuer's default number, which ends in 95.
        QTest::newRow("CNPJ do emitente inválido") << Campos{{"CNPJ_C02", "12345678000100"}} << 0 << "GC02" << "";
        QTest::newRow("emitente sem IE") << Campos{{"IE_C17", ""}} << 0 << "GC17" << "";
        QTest::newRow("CPF do destinatário inválido") << Campos{{"CPF_E03", "52998224700"}} << 0 << "GE03" << "";
        QTest::newRow("CPF null não é identificação") << Campos{{"CPF_E03", "null"}, {"indPres_B25b", "4"}} << 0 << "" << "GE01_2";
        QTest::newRow("CPF NULL não é validado") << Campos{{"CPF_E03", "NULL"}} << 0 << "" << "GE03";
        // The name is filled because a recipient in tpAmb_B24 = 2 must carry this exact text; with
        // another name the run would stop at GE04, as a row below shows. What is left to check is
        // that letters in the CNPJ are accepted.
        QTest::newRow("destinatário CNPJ alfanumérico") << Campos{{"CNPJ_E02", "12ABC34501DE35"}, {"xNome_E04", "NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"}} << 0 << "" << "";
        QTest::newRow("destinatário com o CNPJ do emitente") << Campos{{"CNPJ_E02", "12345678000195"}, {"xNome_E04", "NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"}} << 0 << "GE02_20" << "";
        QTest::newRow("homologação com outro nome") << Campos{{"CPF_E03", cpf}, {"xNome_E04", "MARIA"}} << 0 << "GE04" << "";
        QTest::newRow("estrangeiro com colchete") << Campos{{"idEstrangeiro_E03a", "AB[12"}} << 0 << "GE03a_60" << "";
        QTest::newRow("estrangeiro válido") << Campos{{"idEstrangeiro_E03a", "AB-12/3.4"}} << 0 << "" << "";
        QTest::newRow("ex minúsculo: GE10 não, GE10.1 sim") << Campos{{"xLgr_E06", "RUA A"}, {"UF_E12", "ex"}, {"cMun_E10", "9999999"}} << 0 << "GE10.1" << "";
        // A valid CPF, the expected name and a municipality that matches the state get the run
        // past the earlier recipient rules, leaving the missing country as the first failure.
        QTest::newRow("rua sem país") << Campos{{"CPF_E03", cpf}, {"xNome_E04", "NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"},
                                                {"xLgr_E06", "RUA A"}, {"cMun_E10", "3550308"}, {"UF_E12", "SP"}}
                                       << 0 << "GE14_1" << "";
        QTest::newRow("entrega a domicílio sem documento") << Campos{{"indPres_B25b", "4"}} << 0 << "GE01_2" << "";
        QTest::newRow("retirada no exterior 9999999") << Campos{{"UF_F09", "EX"}, {"cMun_F07", "9999999"}} << 0 << "" << "GF07";
        QTest::newRow("retirada no exterior com município") << Campos{{"UF_F09", "EX"}, {"cMun_F07", "3550308"}} << 0 << "GF07" << "";
        QTest::newRow("entrega com CNPJ inválido") << Campos{{"CNPJ_G02", "11222333000100"}} << 0 << "GG02" << "";
        // The state says RJ, but the municipality code starts with 35, the digits of SP.
        QTest::newRow("entrega de outra UF") << Campos{{"UF_G09", "RJ"}, {"cMun_G07", "3550308"}} << 0 << "GG07.2" << "";
        Q_UNUSED(cnpj);
    }
    void regras()
    {
        QFETCH(Campos, campos);
        QFETCH(int, minutos);
        QFETCH(QString, esperada);
        QFETCH(QString, so);
        novaNota();
        muda(campos);
        QString mensagem;
        // The note stays the same and only the clock moves. A named rule becomes "only:" plus its
        // code, and an empty exception list runs everything.
        QCOMPARE(aplica(so.isEmpty() ? QString() : QStringLiteral("only:") + so, kEmissao.addSecs(minutos * 60), 20, &mensagem), esperada);
        if (!esperada.isEmpty())
            QVERIFY2(mensagem.contains(QStringLiteral("\r\nVerifique o Campo: ")), qPrintable(mensagem));
    }

    // Each manual version's list: its size, its ends, the rows only one version has, and the
    // version every rule was registered for.
    void listas_data()
    {
        QTest::addColumn<int>("versao");
        QTest::addColumn<int>("total");
        QTest::addColumn<QStringList>("inicio");
        QTest::addColumn<QStringList>("fim");
        // The totals and the two ends fix each list, so adding, removing or moving a rule there
        // needs the row updated on purpose. The order matters because the first failure is the one
        // reported.
        QTest::newRow("vm50") << int(vm50) << 113 << QStringList{"GA03", "GB07", "GB07_1", "GB09.1", "GB09_5"} << QStringList{"GZC01"};
        QTest::newRow("vm50a") << int(vm50a) << 139 << QStringList{"GA03", "GB26_1", "GB07_1", "GB09.1", "GB09_4"} << QStringList{"GZA01_2", "GB06_4"};
        QTest::newRow("vm50b") << int(vm50b) << 158 << QStringList{"GA03", "GB26_1"} << QStringList{"GI08.04", "GI50.10", "GN23.10"};
        QTest::newRow("vm60") << int(vm60) << 161 << QStringList{"GA03", "GB26_1"} << QStringList{"YA09_10", "W04b_10", "GW16"};
    }
    void listas()
    {
        QFETCH(int, versao);
        QFETCH(int, total);
        QFETCH(QStringList, inicio);
        QFETCH(QStringList, fim);
        const ListaDeRegras lista{TVersaoManual(versao)};
        const QStringList codigos = lista.codigos();
        QCOMPARE(codigos.size(), total);
        QCOMPARE(codigos.mid(0, inicio.size()), inicio);
        // The last entries are compared from the end of the list, so fim may hold as many codes as
        // the row wants to fix.
        QCOMPARE(codigos.mid(codigos.size() - fim.size()), fim);
        for (const auto &r : lista.Regras()) {
            QCOMPARE(int(r->VersaoManual()), versao);
            QVERIFY2(r->Mensagem().startsWith(QStringLiteral("Rejeição: ")), qPrintable(r->Name()));
            QCOMPARE(r->CodMensagem().size(), 3);
        }
        // Rows of one version only; the old total of the note right after GW15 up to vm50b.
        QCOMPARE(codigos.contains(QStringLiteral("GYA04a_10")), versao == vm50b);
        QCOMPARE(codigos.contains(QStringLiteral("GZA01_30")), versao == vm50b);
        QCOMPARE(codigos.contains(QStringLiteral("GZA01_41")), versao == vm60);
        // Relies on the versions being declared from oldest to newest: the rule is in vm50 and
        // vm50a and gone from vm50b on.
        QCOMPARE(codigos.contains(QStringLiteral("GL101")), versao <= vm50a);
        if (versao != vm60)
            QCOMPARE(codigos.indexOf(QStringLiteral("GW16")), codigos.indexOf(QStringLiteral("GW15")) + 1);
        // Counts instead of only looking for the code, so a rule registered twice fails as well.
        QCOMPARE(codigos.count(QStringLiteral("GW04a_10")), versao == vm50 ? 0 : 1);
    }

    // The first failure decides, in the order of each version's list. The project's dictionary
    // is of the current layout, where the oldest manual's reference field is missing: that rule
    // is left out here.
    void primeiraFalha_data()
    {
        QTest::addColumn<Campos>("campos");
        QTest::addColumn<int>("esquema");
        QTest::addColumn<QString>("esperada");
        const QString cnpjs = QStringLiteral("emitente e destinatário com CNPJ inválido, ");
        // Both numbers have wrong check digits, so two rules could reject the note. The issuer's
        // is expected in all four versions because it comes first in each list.
        const Campos doisCnpjs{{"CNPJ_C02", "12345678000100"}, {"CNPJ_E02", "11222333000100"}};
        // The three schemas lead to three manual versions. The same series is rejected under GB07
        // in the oldest and under GB26_1 in the later ones.
        QTest::newRow("série 900 em vm50") << Campos{{"serie_B07", "900"}} << int(pl_007a) << "GB07";
        QTest::newRow("série 900 em vm50a") << Campos{{"serie_B07", "900"}} << int(pl_008f) << "GB26_1";
        QTest::newRow("série 900 em vm60") << Campos{{"serie_B07", "900"}} << int(pl_009o) << "GB26_1";
        for (const auto &[nome, esquema] : {std::pair{"vm50", pl_007a}, {"vm50a", pl_008a}, {"vm50b", pl_008i}, {"vm60", pl_009o}})
            QTest::newRow(qPrintable(cnpjs + QLatin1String(nome))) << doisCnpjs << int(esquema) << "GC02";
    }
    void primeiraFalha()
    {
        QFETCH(Campos, campos);
        QFETCH(int, esquema);
        QFETCH(QString, esperada);
        novaNota();
        muda(campos);
        QString mensagem;
        QCOMPARE(aplica(QStringLiteral("GB12a"), kEmissao, esquema, &mensagem), esperada);
        if (esperada == QLatin1String("GC02"))
            QVERIFY2(mensagem.startsWith(QStringLiteral("[GC02]: 207 - ")), qPrintable(mensagem));
        // Left out as "GB07", the series rule is skipped in the version where it carries that code only.
        if (esperada.startsWith(QLatin1String("GB"))) {
            const QString semGB07 = aplica(QStringLiteral("GB12a;GB07"), kEmissao, esquema);
            // Where GB07 was the report, leaving it out must change the outcome, to another rule
            // or to none. Where GB26_1 was the report, the extra exception must change nothing.
            QVERIFY2(esperada == QLatin1String("GB07") ? semGB07 != esperada : semGB07 == esperada, qPrintable(semGB07));
        }
    }

    // One rule at a time on notes built for it: items and taxes, totals, transport, payment and
    // export. Each row names the rule, the version and whether it reports.
    void itensETotais_data()
    {
        QTest::addColumn<ListaDeCampos>("itens");
        QTest::addColumn<ListaDeCampos>("pagamentos");
        QTest::addColumn<Campos>("nota");
        QTest::addColumn<int>("duplicatas");
        QTest::addColumn<int>("esquema");
        QTest::addColumn<QString>("regra");
        QTest::addColumn<bool>("reporta");
        // One unchanged item and one cash payment of 10.00, both as a list with one empty entry.
        // An empty list would leave the group out of the note.
        const ListaDeCampos um{Campos{}}, dinheiro{Campos{}};
        const auto item = [](const Campos &c) { return ListaDeCampos{c}; };
        // Keeps the rows short: the common arguments come first, and the schema, payments and
        // duplicates have defaults. A row that changes the payments has to give the schema too,
        // since it stands before them.
        const auto linha = [&](const char *nome, const ListaDeCampos &itens, const Campos &nota, const char *regra, bool reporta,
                               int esquema = pl_009o, const ListaDeCampos &pagamentos = ListaDeCampos{Campos{}}, int duplicatas = 0) {
            // The values must be streamed in the order of the addColumn calls above, which is not
            // the order of this function's parameters.
            QTest::newRow(nome) << itens << pagamentos << nota << duplicatas << esquema << QString::fromLatin1(regra) << reporta;
        };
        // product data
        linha("SEM GTIN", item({{"cEAN_I03", "SEM GTIN"}}), {}, "GI03", false);
        linha("SEM GTIN entre brancos", item({{"cEAN_I03", "  SEM GTIN  "}}), {}, "GI03", false);
        // The last digit closes the GTIN sum. For 123456789012 the digits in odd places add to 26
        // and those in even places to 22, so 26 + 3 x 22 = 92, and 8 completes it to 100. The next
        // row ends in 3 and is reported.
        linha("GTIN válido", item({{"cEAN_I03", "1234567890128"}}), {}, "GI03", false);
        linha("GTIN com dígito errado", item({{"cEAN_I03", "1234567890123"}}), {}, "GI03", true);
        linha("GTIN tributável errado", item({{"cEANTrib_I12", "1234567890123"}}), {}, "GI12", true);
        linha("NCM 00", item({{"NCM_I05", "00"}}), {}, "GI05_4", false);
        linha("NCM 99", item({{"NCM_I05", "99"}}), {}, "GI05_4", true);
        linha("NCM de oito dígitos", um, {}, "GI05_4", false);
        linha("homologação, primeiro item com outra descrição", item({{"xProd_I04", "CAMISETA"}}), {}, "GI04_1", true);
        linha("produção, primeiro item com outra descrição", item({{"xProd_I04", "CAMISETA"}}), {{"tpAmb_B24", "1"}}, "GI04_1", false);
        // CFOP
        linha("importação 3102 sem DI", item({{"CFOP_I08", "3102"}}), {}, "GI08.7", true);
        linha("importação 3201 sem IPI", item({{"CFOP_I08", "3201"}}), {}, "GI08.7a", false);
        linha("importação 3102 sem IPI", item({{"CFOP_I08", "3102"}}), {}, "GI08.7a", true);
        linha("exportação 7101 com NCM de 6", item({{"CFOP_I08", "7101"}, {"NCM_I05", "610910"}}), {}, "GI08.6", true);
        linha("entrada 1102 com NCM de 6", item({{"CFOP_I08", "1102"}, {"NCM_I05", "610910"}}), {}, "GI08.6", false);
        linha("CFOP fora da NFC-e", item({{"CFOP_I08", "5949"}}), {}, "GI08.9", true);
        linha("CFOP de transporte", item({{"CFOP_I08", "5353"}}), {}, "GI08.04", true);
        linha("CFOP 5102 não é de transporte", um, {}, "GI08.04", false);
        linha("saída em nota de entrada", um, {{"tpNF_B11", "0"}}, "GI08.1", true);
        // quantities and values
        linha("3 x 3,333 contra 10,00", item({{"qCom_I10", "3"}, {"vUnCom_I10a", "3.333"}}), {}, "GI10.a", false);
        // 3 x 3.333 is 9.999. Against 10.00 the difference is 0.001 and passes; against 10.02 it
        // is 0.021 and is reported.
        linha("3 x 3,333 contra 10,02", item({{"qCom_I10", "3"}, {"vUnCom_I10a", "3.333"}, {"vProd_I11", "10.02"}}), {}, "GI10.a", true);
        // With finNFe_B25 = 4 the two comparisons ending in ".a" are skipped, while GI10.a1 still
        // reports the same 10.02 against 1 x 10.00.
        linha("finalidade 4 não testa GI10.a", item({{"vProd_I11", "10.02"}}), {{"finNFe_B25", "4"}}, "GI10.a", false);
        linha("finalidade 4 não testa GI14.a", item({{"vProd_I11", "10.02"}}), {{"finNFe_B25", "4"}}, "GI14.a", false);
        linha("finalidade 4 testa GI10.a1", item({{"vProd_I11", "10.02"}}), {{"finNFe_B25", "4"}}, "GI10.a1", true);
        linha("tributável a 0,01 do produto", item({{"vProd_I11", "10.01"}}), {}, "GI14.a", false);
        linha("desconto igual ao produto", item({{"vDesc_I17", "10.00"}}), {}, "GI17_100", false);
        linha("desconto maior que o produto", item({{"vDesc_I17", "10.01"}}), {}, "GI17_100", true);
        // ICMS
        const Campos icms00{{"CSOSN_N12a", ""}, {"CST_N12", "00"}, {"vBC_N15", "100.00"}, {"pICMS_N16", "18.00"}};
        // 18 % of 100.00 is 18.00. Both 19.00 and 17.00 are 1.00 away and pass, and 19.01 is 1.01
        // away and is reported, so the limit itself is accepted in either direction.
        linha("ICMS 19,00 de 18 % sobre 100,00", item(icms00 + Campos{{"vICMS_N17", "19.00"}}), {}, "GN17", false);
        linha("ICMS 17,00 de 18 % sobre 100,00", item(icms00 + Campos{{"vICMS_N17", "17.00"}}), {}, "GN17", false);
        linha("ICMS 19,01 de 18 % sobre 100,00", item(icms00 + Campos{{"vICMS_N17", "19.01"}}), {}, "GN17", true);
        linha("regime normal com CSOSN", um, {{"CRT_C21", "3"}}, "GN12a", true);
        linha("regime normal com CST vazio", item({{"CSOSN_N12a", ""}}), {{"CRT_C21", "3"}}, "GN12_30", true);
        linha("CST 60 com 5405", item({{"CSOSN_N12a", ""}, {"CST_N12", "60"}, {"CFOP_I08", "5405"}}), {}, "GN12_44", false);
        linha("CST 60 com 5102", item({{"CSOSN_N12a", ""}, {"CST_N12", "60"}}), {}, "GN12_44", true);
        linha("CSOSN 500 com 5102", item({{"CSOSN_N12a", "500"}}), {}, "GN12a_44", true);
        // The text of the amount matters, not only its value: "0.00" passes without a CEST, while
        // "0" counts as filled and asks for one. Writing the zeros the same way in these rows
        // would lose the difference.
        linha("ICMS-ST 0.00 sem CEST", item({{"CSOSN_N12a", ""}, {"CST_N12", "60"}, {"vICMSST_N23", "0.00"}}), {}, "GN23.10", false);
        linha("ICMS-ST 0 sem CEST nem UF", item({{"CSOSN_N12a", ""}, {"CST_N12", "60"}, {"vICMSST_N23", "0"}}), {}, "GN23.10", true);
        linha("ICMS-ST 0 com CEST", item({{"CSOSN_N12a", ""}, {"CST_N12", "60"}, {"vICMSST_N23", "0"}, {"CEST_I05c", "2806300"}}), {}, "GN23.10", false);
        linha("isenção ZFM com CFOP 5102", item({{"motDesICMS_N28", "7"}}), {}, "GN28_20", true);
        linha("isenção ZFM com CFOP 5109", item({{"motDesICMS_N28", "7"}, {"CFOP_I08", "5109"}}), {}, "GN28_20", false);
        linha("ICMS para a UF do destinatário", item({{"vBCUFDest_NA03", "10.00"}}), {}, "NA01_10", true);
        // IPI, ISSQN
        linha("IPI imune com enquadramento 301", item({{"CST_O09", "02"}, {"cEnq_O06", "301"}}), {}, "GO09_10", false);
        linha("IPI imune com enquadramento 999", item({{"CST_O09", "02"}, {"cEnq_O06", "999"}}), {}, "GO09_10", true);
        linha("IPI suspenso com enquadramento 101", item({{"CST_O09", "04"}, {"cEnq_O06", "101"}}), {}, "GO09_10", true);
        linha("IPI tributado: qualquer enquadramento", item({{"CST_O09", "50"}, {"cEnq_O06", "999"}}), {}, "GO09_10", false);
        const Campos servico{{"Orig_N11", ""}, {"CSOSN_N12a", ""}, {"vBC_U02", "10.00"}, {"vAliq_U03", "5.00"}, {"vISSQN_U04", "0.50"}};
        // The service item clears the origin and the CSOSN and carries an ISSQN of 5 % over 10.00,
        // or 0.50. The lack of ICMS is accepted for an issuer in DF and reported for the default
        // one in SP.
        linha("serviço sem ICMS no DF", item(servico), {{"UF_C12", "DF"}}, "GU01_1", false);
        linha("serviço sem ICMS em SP", item(servico), {}, "GU01_1", true);
        linha("município do ISSQN no exterior", item({{"cMunFG_U05", "9999999"}}), {{"UF_E12", "EX"}}, "GU05", false);
        linha("município do ISSQN 9999999 em SP", item({{"cMunFG_U05", "9999999"}}), {{"UF_E12", "SP"}}, "GU05", true);
        linha("item sem município do ISSQN", um, {}, "GU05", false);
        // totals within 0.5
        const ListaDeCampos frete{Campos{{"vFrete_I15", "10.20"}}, Campos{{"vFrete_I15", "5.10"}}};
        // The items add to 10.20 + 5.10 = 15.30. The totals are 0.40, 0.50 and 0.60 away, so
        // exactly 0.50 must pass. These amounts have no exact binary form, so an unrounded
        // comparison could fail the middle row.
        linha("frete 15,30 contra 15,70", frete, {{"vFrete_W08", "15.70"}}, "GW08", false);
        linha("frete 15,30 contra 15,80 (no limite)", frete, {{"vFrete_W08", "15.80"}}, "GW08", false);
        linha("frete 15,30 contra 15,90", frete, {{"vFrete_W08", "15.90"}}, "GW08", true);
        linha("CST 51 fora da base", item({{"CSOSN_N12a", ""}, {"CST_N12", "51"}, {"vBC_N15", "100.00"}}), {{"vBC_W03", "0.00"}}, "GW03", false);
        // The note gives no ICMS total, so an item's 5.00 is over the limit as soon as it is
        // counted. With reason 7 it is left out of the sum and the rule passes; with reason 9 it
        // counts and is reported.
        linha("CST 40 desonerado 7 fora do ICMS", item({{"CSOSN_N12a", ""}, {"CST_N12", "40"}, {"motDesICMS_N28", "7"}, {"vICMS_N17", "5.00"}}),
              {}, "GW04", false);
        linha("CST 40 desonerado 9 conta no ICMS", item({{"CSOSN_N12a", ""}, {"CST_N12", "40"}, {"motDesICMS_N28", "9"}, {"vICMS_N17", "5.00"}}),
              {}, "GW04", true);
        linha("ICMS desonerado de dois itens", ListaDeCampos{Campos{{"vICMSDeson_N28a", "3.00"}}, Campos{{"vICMSDeson_N28a", "3.00"}}},
              {{"vICMSDeson_W04a", "6.00"}, {"vProd_W07", "20.00"}}, "GW04a_10", false);
        linha("produtos somam 10,00 contra 10,60", um, {{"vProd_W07", "10.60"}}, "GW07", true);
        linha("serviço conta em vServ", item(servico), {{"vServ_W18", "10.00"}}, "GW18", false);
        // The same note is used for both PIS rules. The service item is left out of the sum behind
        // GW13 and enters the one behind GW21, where its 2.00 matches vPIS_W21.
        linha("serviço sem ICMS fora do PIS do ICMS", item(servico + Campos{{"vPIS_Q09", "2.00"}}), {{"vPIS_W21", "2.00"}}, "GW13", false);
        linha("serviço no PIS do ISSQN", item(servico + Campos{{"vPIS_Q09", "2.00"}}), {{"vPIS_W21", "2.00"}}, "GW21", false);
        // ISSQN totals within 1.0
        const Campos deducao = servico + Campos{{"vDeducao_U07", "5.00"}};
        // Without the total field the rule reports nothing, even though the item deducts 5.00.
        // Once the total is there, 6.00 is on the limit of 1.00 and passes, and 6.50 is past it.
        linha("dedução sem total", item(deducao), {}, "GW22b_1", false);
        linha("dedução 5,00 contra 6,00", item(deducao), {{"vDeducao_W22b", "6.00"}}, "GW22b_1", false);
        linha("dedução 5,00 contra 6,50", item(deducao), {{"vDeducao_W22b", "6.50"}}, "GW22b_1", true);
        // exact sums
        linha("FCP 1,00 contra 1,00", item({{"vFCP_N17c", "1.00"}}), {{"vFCP_W04h", "1.00"}}, "W04b_10", false);
        linha("FCP 1,00 contra 0,99", item({{"vFCP_N17c", "1.00"}}), {{"vFCP_W04h", "0.99"}}, "W04b_10", true);
        // Thirty additions of 0.10 gather error in binary floating point, and this comparison has
        // no tolerance to hide it. The row fails if the sum is compared without rounding.
        linha("FCP de 30 itens de 0,10 contra 3,00", ListaDeCampos(30, Campos{{"vFCP_N17c", "0.10"}}),
              {{"vFCP_W04h", "3.00"}, {"vProd_W07", "300.00"}}, "W04b_10", false);
        // 100.10 + 0.20 - 0.30 is exactly 100.00 in decimal, but not necessarily in binary
        // arithmetic, so this guards the exact comparison of vm60 against false reports.
        const Campos totalExato{{"vProd_W07", "100.10"}, {"vFrete_W08", "0.20"}, {"vDesc_W10", "0.30"}, {"vNF_W16", "100.00"}};
        linha("total exato em vm60", um, totalExato, "GW16", false);
        // Products less discount give 90.00, so the note's 90.40 is 0.40 too high. That is within
        // what vm50b accepts and is reported by vm60, which compares exactly.
        const Campos total9040{{"vProd_W07", "100.00"}, {"vDesc_W10", "10.00"}, {"vNF_W16", "90.40"}};
        linha("total 90,40 em vm50b", um, total9040, "GW16", false, pl_008i);
        linha("total 90,40 em vm60", um, total9040, "GW16", true);
        linha("nota de entrada: total não conferido", um, total9040 + Campos{{"tpNF_B11", "0"}}, "GW16", false);
        // The tax enters the sum: 10.00 + 5.00 = 15.00 against the note's unchanged 10.00.
        linha("ST soma no total da nota", um, {{"vST_W06", "5.00"}}, "GW16", true);
        // limits
        linha("10000,00 sem destinatário", um, {{"vNF_W16", "10000.00"}}, "GW16b", false);
        // The limit is itself accepted: 10000.00 passes without a recipient, one cent more needs
        // one, and a CPF is enough to satisfy the rule.
        linha("10000,01 sem destinatário", um, {{"vNF_W16", "10000.01"}}, "GW16b", true);
        linha("10000,01 com CPF", um, {{"vNF_W16", "10000.01"}, {"CPF_E03", "52998224725"}}, "GW16b", false);
        linha("200000,00", um, {{"vNF_W16", "200000.00"}}, "GW16_30", false);
        linha("200000,01", um, {{"vNF_W16", "200000.01"}}, "GW16_30", true);
        linha("10000,01 sem nome em vm50", um, {{"vNF_W16", "10000.01"}}, "GW16c", true, pl_007a);
        // transport
        linha("sem frete, venda presencial", um, {}, "GX02", false);
        linha("frete do emitente, venda presencial", um, {{"modFrete_X02", "0"}}, "GX02", true);
        linha("frete do emitente, entrega a domicílio", um, {{"modFrete_X02", "0"}, {"indPres_B25b", "4"}}, "GX02", false);
        linha("entrega a domicílio sem transportador", um, {{"indPres_B25b", "4"}}, "GX03_2", true);
        linha("entrega a domicílio com o nome do transportador", um, {{"indPres_B25b", "4"}, {"xNome_X06", "MOTOBOY"}}, "GX03_2", false);
        linha("transportador em venda presencial", um, {{"xNome_X06", "MOTOBOY"}}, "GX03", true);
        linha("combustível sem transportador", item({{"CFOP_I08", "5656"}}), {}, "GX04_1", true);
        linha("veículo de transporte", um, {{"placa_X19", "ABC1234"}}, "GX18", true);
        // billing and payment
        linha("uma duplicata sem fatura", um, {}, "GY01", false, pl_009o, dinheiro, 1);
        // The last argument is the number of duplicates novaNota() adds. One without an invoice
        // group passes and the second makes the rule report.
        linha("duas duplicatas sem fatura", um, {}, "GY01", true, pl_009o, dinheiro, 2);
        const ListaDeCampos quaseCem{Campos{{"vPag_YA03", "50.00"}}, Campos{{"vPag_YA03", "49.99"}}};
        const ListaDeCampos curtoCem{Campos{{"vPag_YA03", "50.00"}}, Campos{{"vPag_YA03", "49.97"}}};
        const ListaDeCampos centoEVinte{Campos{{"vPag_YA03", "120.00"}}};
        const Campos cem{{"vNF_W16", "100.00"}};
        linha("pagos 99,99 de 100,00", um, cem, "YA03_10", false, pl_009o, quaseCem);
        // Two cents short is still accepted and three cents, in the next row, is not. The payments
        // are added before the comparison: 50.00 + 49.98 = 99.98.
        linha("pagos 99,98 de 100,00 (no limite)", um, cem, "YA03_10", false, pl_009o,
              ListaDeCampos{Campos{{"vPag_YA03", "50.00"}}, Campos{{"vPag_YA03", "49.98"}}});
        linha("pagos 99,97 de 100,00", um, cem, "YA03_10", true, pl_009o, curtoCem);
        // 120.00 paid for 100.00 leaves 20.00 of change. YA03_20 asks for the change to be given,
        // and YA09_10 checks its amount.
        linha("120,00 com troco 20,00: YA03_20", um, cem + Campos{{"vTroco_YA09", "20.00"}}, "YA03_20", false, pl_009o, centoEVinte);
        linha("120,00 com troco 20,00: YA09_10", um, cem + Campos{{"vTroco_YA09", "20.00"}}, "YA09_10", false, pl_009o, centoEVinte);
        linha("120,00 com troco 19,97", um, cem + Campos{{"vTroco_YA09", "19.97"}}, "YA09_10", true, pl_009o, centoEVinte);
        linha("120,00 com troco 19,98 (no limite)", um, cem + Campos{{"vTroco_YA09", "19.98"}}, "YA09_10", false, pl_009o, centoEVinte);
        linha("120,00 sem troco: YA03_20", um, cem, "YA03_20", true, pl_009o, centoEVinte);
        // With no change field YA09_10 has nothing to compare and passes. The missing change is
        // reported by YA03_20 in the row before, so the two rules do not overlap.
        linha("120,00 sem troco: YA09_10", um, cem, "YA09_10", false, pl_009o, centoEVinte);
        linha("duplicata mercantil", um, {}, "YA02-10", true, pl_009o, ListaDeCampos{Campos{{"tPag_YA02", "14"}}});
        linha("pagamentos somam 10,00 em vm50b", um, {{"vNF_W16", "11.00"}}, "GW16e", false, pl_008i);
        // vm50b compares with a tolerance of 1.00: payments of 10.00 pass against a note of 11.00
        // and are reported against 11.01.
        linha("pagamentos somam 10,00 contra 11,01", um, {{"vNF_W16", "11.01"}}, "GW16e", true, pl_008i);
        linha("cartão sem tipo de integração", um, {}, "GYA04a_10", true, pl_008i, ListaDeCampos{Campos{{"tPag_YA02", "03"}, {"tBand_YA06", "01"}}});
        // export
        linha("exportação só com a UF de saída", um, {{"idDest_B11a", "3"}, {"UFSaidaPais_ZA02", "SP"}}, "GZA01_1", false);
        linha("exportação sem local de saída", um, {{"idDest_B11a", "3"}}, "GZA01_1", true);
        const Campos saida{{"UFSaidaPais_ZA02", "SP"}, {"xLocExporta_ZA03", "SANTOS"}, {"xLocDespacho_ZA04", "SANTOS"}};
        // A domestic note is reported by GZA01_2 only with all three fields filled. The next row
        // takes the first two and passes.
        linha("nota interna com os três campos de exportação", um, saida, "GZA01_2", true);
        linha("nota interna com dois campos de exportação", um, Campos{saida[0], saida[1]}, "GZA01_2", false);
        linha("grupo de exportação em vm60", um, {{"UFSaidaPais_ZA02", "SP"}}, "GZA01_41", true);
        // The dictionary lacks the fields this rule reads, and here that makes the rule pass
        // instead of ending the run with an error.
        linha("campos de embarque ausentes do dicionário", um, {}, "GZA01_30", false, pl_008i);
        linha("dados de compra", um, {{"xPed_ZB03", "123"}}, "GZB01", true);
    }
    void itensETotais()
    {
        QFETCH(ListaDeCampos, itens);
        QFETCH(ListaDeCampos, pagamentos);
        QFETCH(Campos, nota);
        QFETCH(int, duplicatas);
        QFETCH(int, esquema);
        QFETCH(QString, regra);
        QFETCH(bool, reporta);
        // The rules switch stays off so that saving does not reject the note. The header and total
        // fields are changed afterwards, and then the one rule runs under the row's schema.
        novaNota(itens, pagamentos, kEmissao, false, duplicatas);
        muda(nota);
        QString mensagem;
        const QString obtida = aplica(QStringLiteral("only:") + regra, kEmissao, esquema, &mensagem);
        // A rule that should stay silent must return an empty code. The message is printed on
        // failure because a conversion error also ends up here as an unexpected result.
        QVERIFY2(obtida == (reporta ? regra : QString()), qPrintable(mensagem));
    }

    // The reports of the fault-prone totals, as the cashier reads them.
    void relatorioDosTotais()
    {
        novaNota();
        muda({{"vProd_W07", "100.00"}, {"vDesc_W10", "10.00"}, {"vNF_W16", "90.40"}});
        QString mensagem;
        QCOMPARE(aplica(QStringLiteral("only:GW16"), kEmissao, pl_009o, &mensagem), QStringLiteral("GW16"));
        QCOMPARE(mensagem, QStringLiteral("[GW16]: 610 - Rejeição: Total da NF difere do somatório dos Valores compõe o valor Total da NF."
                                          "\r\nVerifique o Campo: vNF_W16"));
        // The two payments add to 9.97 against the note's 10.00, three cents short and so one cent
        // past what the rule accepts.
        novaNota({Campos{}}, {Campos{{"vPag_YA03", "5.00"}}, Campos{{"vPag_YA03", "4.97"}}});
        QCOMPARE(aplica(QStringLiteral("only:YA03_10"), kEmissao, pl_009o, &mensagem), QStringLiteral("YA03_10"));
        QVERIFY2(mensagem.startsWith(QStringLiteral("[YA03_10]: 865 - ")) && mensagem.endsWith(QStringLiteral("Verifique o Campo: vPag_YA03")),
                 qPrintable(mensagem));
        // An amount that is no number ends the check with the conversion error, not a report.
        novaNota();
        muda({{"vFrete_W08", "dez"}});
        // The result is ignored on purpose, as the conversion error has no rule code to extract;
        // only the message is compared.
        aplica(QStringLiteral("only:GW08"), kEmissao, pl_009o, &mensagem);
        QCOMPARE(mensagem, QStringLiteral("'dez' não é um valor numérico válido."));
    }

    // The item walk stops on the item that fails: the second of three here.
    void itemQueFalha()
    {
        // The second and third items both break the rule, so finding the walk on item 2 shows that
        // it stopped at the first failure and did not go on to the last.
        novaNota({Campos{}, Campos{{"indTot_I17b", "0"}}, Campos{{"indTot_I17b", "0"}}});
        QString mensagem;
        QCOMPARE(aplica(QStringLiteral("only:GI17b"), kEmissao, pl_009o, &mensagem), QStringLiteral("GI17b"));
        QVERIFY(mensagem.endsWith(QStringLiteral("Verifique o Campo: indTot_I17b")));
        // The same item dataset that the rules walk, so its current record after the run tells
        // where the walk ended.
        TXmlDataSetNFCe &itens = m_ds->DataSetAtivo().FindDataSet(QStringLiteral("H"));
        QCOMPARE(itens.FieldByName(QStringLiteral("nItem_H02"))->AsString(), QStringLiteral("2"));
        QCOMPARE(m_ds->Campo(QStringLiteral("indTot_I17b")).AsString(), QStringLiteral("0"));
        // A walk that passes leaves the items past the last one.
        QCOMPARE(aplica(QStringLiteral("only:GI03"), kEmissao, pl_009o), QString());
        QVERIFY(itens.Eof());
        QCOMPARE(itens.FieldByName(QStringLiteral("nItem_H02"))->AsString(), QStringLiteral("3"));
    }

    // With the switch on, saving the note runs the version's whole list: a right note passes
    // every rule and joins the lot; a wrong total is reported and the note stays out of it.
    void regrasAoSalvar()
    {
        // No clock is passed when Salvar() runs the rules, so the note is dated at the present
        // moment to stay within the emission limits. kEmissao would not do here.
        const QDateTime agora = QDateTime::currentDateTime().toOffsetFromUtc(-3 * 3600);
        novaNota({Campos{}}, {Campos{}}, agora, true);
        QCOMPARE(m_ds->LoteNFCe().size(), 1);
        QString mensagem;
        try {
            // The item carries a freight of 1.00 while the note has no freight total, a difference
            // above the 0.5 that GW08 accepts. The exception comes out of novaNota() itself.
            novaNota({Campos{{"vFrete_I15", "1.00"}}}, {Campos{}}, agora, true);
        } catch (const EzovNFCeRuleException &e) {
            mensagem = e.message();
        }
        QVERIFY2(mensagem.startsWith(QStringLiteral("[GW08]: 535 - ")), qPrintable(mensagem));
        // m_ds was replaced before the exception, so this is the second note's own lot and not the
        // one that held the first note.
        QCOMPARE(m_ds->LoteNFCe().size(), 0);
    }

    // The report's text, and its log in the dataset's error folder.
    void relatorio()
    {
        novaNota();
        muda({{"cDV_B23", "0"}});
        QString mensagem;
        QCOMPARE(aplica({}, kEmissao, 20, &mensagem), QStringLiteral("GA03"));
        QCOMPARE(mensagem, QStringLiteral("[GA03]: 502 - Rejeição: Erro na Chave de Acesso - Campo ID não corresponde à concatenação dos campos "
                                          "correspondentes.\r\nVerifique o Campo: ID_A03"));
        // The folder is the one novaNota() gave to SetDiretorioLogErro. The log is searched for
        // the report and not compared as a whole, as other text may surround it.
        QFile log(m_dir.filePath(QStringLiteral("erro/nfce_exception.log")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(log.readAll()).contains(QStringLiteral("[GA03]: 502")));
        // A field this dataset version lacks ends the check with the dataset's own error.
        TzovControllerRulesNFCe antigo;
        antigo.SetNFCeDataSet(&m_ds->DataSetAtivo());
        antigo.SetVersaoEsquema(pl_006n);
        antigo.SetAgora(kEmissao);
        // Puts the right check digit back, taken from the end of the saved key. Otherwise GA03
        // would reject the note first and the run would not reach the missing field.
        muda({{"cDV_B23", Campo("Id_A03").right(1)}});
        QVERIFY_THROWS_EXCEPTION(EzovDataSetFieldNotFoundException, antigo.AplicarRegras());
        // The loaded rules are dropped even when the run ends by an exception.
        QVERIFY(antigo.Regras().empty());
    }

    void excecoes_data()
    {
        QTest::addColumn<QString>("excecoes");
        QTest::addColumn<QStringList>("rodadas");
        QTest::addColumn<QString>("reportada");
        QTest::newRow("vazia: todas, a primeira falha") << "" << QStringList{"GA03", "GB12"} << "GB12";
        // Leaving out GB12.1 also leaves out GB12, whose code is contained in it. After GA03 the
        // next rule to run is then GB22.
        QTest::newRow("GB12.1 pula GB12.1 e GB12") << "GB12.1" << QStringList{"GA03", "GB22"} << "GB22";
        // Rule codes are compared with regard to case, unlike the "only:" prefix, which the next
        // row accepts in capitals.
        QTest::newRow("gb12.1 não pula") << "gb12.1" << QStringList{"GA03", "GB12"} << "GB12";
        QTest::newRow("ONLY:GA03") << "ONLY:GA03" << QStringList{"GA03"} << "";
        // After "only:" a second code does not widen the choice: no rule runs, so nothing is
        // reported. The last row shows the same when "only:" comes second.
        QTest::newRow("only:GA03;GB11 não roda nenhuma") << "only:GA03;GB11" << QStringList{} << "";
        // With no code after it, the prefix is as good as an empty list and every rule runs until
        // the first failure.
        QTest::newRow("only: sozinho") << "only:" << QStringList{"GA03", "GB12"} << "GB12";
        QTest::newRow("GB11;only:GA03 não roda nenhuma") << "GB11;only:GA03" << QStringList{} << "";
    }
    void excecoes()
    {
        QFETCH(QString, excecoes);
        QFETCH(QStringList, rodadas);
        QFETCH(QString, reportada);
        novaNota();
        ControladorDeTeste c;
        // GA03 passes and the other three would all reject, so whichever is reported shows which
        // ones were skipped before it.
        c.lista = {{QStringLiteral("GA03"), false}, {QStringLiteral("GB12"), true}, {QStringLiteral("GB12.1"), true}, {QStringLiteral("GB22"), true}};
        c.SetNFCeDataSet(&m_ds->DataSetAtivo());
        c.SetExcecoesDeRegras(excecoes);
        c.SetVersaoEsquema(pl_008i1);
        QString obtida;
        try {
            c.AplicarRegras();
        } catch (const EzovNFCeRuleException &e) {
            obtida = e.message().mid(1, e.message().indexOf(QLatin1Char(']')) - 1);
        }
        QCOMPARE(c.rodadas, rodadas);
        QCOMPARE(obtida, reportada);
        QCOMPARE(c.versao, vm50b);
        QVERIFY(c.Regras().empty());
    }

    void semDataSet()
    {
        TzovControllerRulesNFCe c;
        // Running without a dataset is answered with the kit's own exception, and no rule is left
        // loaded.
        QVERIFY_THROWS_EXCEPTION(EzovNFCeRuleException, c.AplicarRegras());
        QVERIFY(c.Regras().empty());
    }

    void converteValor_data()
    {
        QTest::addColumn<QString>("localidade");
        QTest::newRow("vírgula") << "pt_BR";
        QTest::newRow("ponto") << "en_US";
    }
    void converteValor()
    {
        QFETCH(QString, localidade);
        const QLocale antes;
        // Changes the default of the whole process, so the previous one is kept and put back at
        // the end for the slots that follow.
        QLocale::setDefault(QLocale(localidade));
        // Comma and point must both be read as the decimal separator under both locales. Empty
        // text counts as zero, while text that is no number throws, which is how the "dez" of
        // relatorioDosTotais() ends a check.
        QCOMPARE(TzovNFCeRule::ConverteValor(QStringLiteral("10,00")), 10.0);
        QCOMPARE(TzovNFCeRule::ConverteValor(QStringLiteral("10.00")), 10.0);
        QCOMPARE(TzovNFCeRule::ConverteValor(QStringLiteral("1234.56")), 1234.56);
        QCOMPARE(TzovNFCeRule::ConverteValor(QString()), 0.0);
        QVERIFY_THROWS_EXCEPTION(EzovNFCeRuleException, TzovNFCeRule::ConverteValor(QStringLiteral("dez")));
        QLocale::setDefault(antes);
    }

private:
    // Reads the value from the group's current record, so after a walk over the items it depends
    // on where that walk stopped.
    QString Campo(const char *nome) const { return m_ds->Campo(QLatin1String(nome)).AsString(); }
};

PDV_TEST_GUILESS_MAIN(TstZovNFCeRules)
#include "tst_zovnfcerules.moc"
