// The NF-e rules of the note, its references, the parties and places, and the kit's adjustments,
// over a note filled as the program fills it: the violation's text, the readings of numbers and
// dates, the per-item walk, and the cases where a rule fires or passes.
#include "nferegrasnota.h"

#include <kit/nfe/zovnfeexception.h>
#include <platform/pdverror.h>

#include <tests/support/testmain.h>
#include <QtCore/QDir>
#include <QtCore/QLocale>
#include <QtTest/QTest>

// Inside the namespace: the folder's tests share a build unit with the NFC-e kit's.
namespace nfe {

using namespace nferegrasteste;

namespace {

// A rule with no code and no field, and a per-item rule that counts the items it judged.
class RegrasSemCodigo : public TzovNFeRule {
public:
    // The two empty arguments are the code and the field. The message still prints their places,
    // so violacao() expects "[GY01]:  - ..." with two spaces and a text ending in "Verifique o
    // Campo: ".
    RegrasSemCodigo()
        : TzovNFeRule(QStringLiteral("GY01"), {}, {},
                      QStringLiteral("Número de ocorrências do Grupo da Duplicata maior que 120"))
    {
    }
    void execute() override
    {
        // The base execute() comes first, so a rule with no data set ends in the "DataSet não
        // configurado" message instead of the GY01 violation. With a data set attached, control
        // goes on to the unconditional violation below.
        TzovNFeRule::execute();
        GeraErroRegra();
    }
};

// Leaves execute() to the template, which walks the items and calls ExpressaoDeValidacao() for
// each one it reaches. A false result is the refusal; porItem() uses the record kept here to see
// how far the walk went.
class RegrasPorItem : public TzovNFeTemplateItem {
public:
    RegrasPorItem()
        : TzovNFeTemplateItem(QStringLiteral("T01"), QStringLiteral("cProd_I02"), QStringLiteral("999"),
                              QStringLiteral("Rejeição: item recusado"))
    {
    }
    // Products in the order they were judged. It is public so that porItem() can read it after
    // execute() has thrown.
    QStringList julgados;

protected:
    bool ExpressaoDeValidacao() override
    {
        // Recorded before the verdict, so the refused item is in the list too. Were it noted only
        // after passing, porItem() could not tell a refused item from one that was not reached.
        julgados << Campo(QStringLiteral("cProd_I02"));
        return Campo(QStringLiteral("cProd_I02")) != QLatin1String("RECUSADO");
    }
};

// A handle on the base class's helpers: it opens GrupoInformado() to the tests and lends
// VerificaDataAnterior() an instance. The tests attach a data set but do not execute it, so its
// empty text does not matter.
class RegrasInformado : public TzovNFeRule {
public:
    RegrasInformado() : TzovNFeRule(QStringLiteral("T02"), {}, {}, {}) {}
    bool informado(const QString &g) const { return GrupoInformado(g); }
};

} // namespace

// Each slot with a _data twin runs once per row of that twin. The notes are built inside the
// slots, so a field changed for one row does not reach the next.
class TstZovNFeRules : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before the first test, so the program root already points to the temporary
    // folder when the first note is built. The slash at the end is part of the value.
    void initTestCase() { qputenv("PDV_PROGRAM_ROOT", TestSupport::tempRoot().toUtf8() + '/'); }

    void violacao()
    {
        NotaRegras nota;
        nota.campos({{"serie_B07", "890"}});
        // rodar() gives back the violation's text, or an empty string when the rule passes. The
        // whole text is compared here: rule in brackets, rejection code, message, then the field
        // to check after a CR LF.
        const QString gb07 = rodar(QStringLiteral("GB07"), vm50a, nota);
        QCOMPARE(gb07, QStringLiteral("[GB07]: 266 - Rejeição: Série utilizada fora da faixa permitida no WebService "
                                      "(0-899).\r\nVerifique o Campo: serie_B07"));
        // The line the exception leaves goes to the set's folder.
        QFile log(QDir(nota.ds.DiretorioLogErro()).filePath(QStringLiteral("nfe_exception.log")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(log.readAll()).contains(QStringLiteral("[GB07]: 266")));

        RegrasSemCodigo gy01;
        // This rule refuses without looking at the note, so an unchanged note is enough. fechado()
        // hands over the data set that the rule reads.
        gy01.SetDataSet(&nota.fechado());
        try {
            gy01.execute();
            QFAIL("não recusou");
        } catch (const EzovNFeRuleException &e) {
            QCOMPARE(e.message(), QStringLiteral("[GY01]:  - Número de ocorrências do Grupo da Duplicata maior que "
                                                 "120.\r\nVerifique o Campo: "));
        }

        RegrasSemCodigo semDataSet;
        try {
            semDataSet.execute();
            QFAIL("não recusou");
        } catch (const EzovNFeRuleException &e) {
            QCOMPARE(e.message(), QStringLiteral("DataSet não configurado para validação da NFe."));
        }
    }

    void valorDecimal_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<double>("valor");
        QTest::addColumn<bool>("erro");
        // Point and comma are both accepted as the decimal separator, and empty text reads as zero
        // instead of failing.
        QTest::newRow("ponto decimal") << "1234.56" << 1234.56 << false;
        QTest::newRow("vírgula decimal") << "1234,56" << 1234.56 << false;
        QTest::newRow("vazio") << "" << 0.0 << false;
        QTest::newRow("segundo ponto") << "1.234.56" << 0.0 << true;
        // A thousands separator is not dropped: "1.234,56" holds two separators and is an error,
        // just as "1.234.56" is. The 0.0 in the error rows is a filler, since the conversion
        // throws before any comparison.
        QTest::newRow("milhar e vírgula") << "1.234,56" << 0.0 << true;
        QTest::newRow("letras") << "12A" << 0.0 << true;
    }
    void valorDecimal()
    {
        QFETCH(QString, texto);
        QFETCH(double, valor);
        QFETCH(bool, erro);
        // Whatever the process's number format.
        for (const QLocale &l : {QLocale(QLocale::Portuguese, QLocale::Brazil), QLocale(QLocale::English)}) {
            QLocale::setDefault(l);
            try {
                // For a bad text ValorDecimal() throws inside this comparison and the catch
                // confirms that an error was due. If it returned a value instead, the check on the
                // next line would fail the row.
                QCOMPARE(ValorDecimal(texto), valor);
                QVERIFY(!erro);
            } catch (const EConvertError &) {
                QVERIFY(erro);
            }
        }
        // The default locale belongs to the whole process, so it is set back to C before later
        // tests run.
        QLocale::setDefault(QLocale::c());
    }

    void dataAnterior_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<bool>("anterior");
        QTest::newRow("véspera às 23:59") << "2016-06-30T23:59:00-03:00" << true;
        // One minute before the reference of 00:01 on the same day, yet not earlier: only the
        // calendar dates are compared. The row before it, 23:59 of the previous day, is earlier.
        QTest::newRow("o próprio dia à meia-noite") << "2016-07-01T00:00:00-03:00" << false;
        QTest::newRow("só a data") << "2016-06-30" << true;
        QTest::newRow("dia seguinte") << "2016-07-02" << false;
    }
    void dataAnterior()
    {
        QFETCH(QString, data);
        QFETCH(bool, anterior);
        NotaRegras nota;
        RegrasInformado r;
        r.SetDataSet(&nota.fechado());
        QCOMPARE(r.VerificaDataAnterior(data, QStringLiteral("2016-07-01T00:01:00-03:00")), anterior);
        // An empty date throws its own conversion exception; it counts neither as earlier nor as
        // later.
        QVERIFY_THROWS_EXCEPTION(EzovNFEConvertDateException,
                                 r.VerificaDataAnterior(QString(), QStringLiteral("2016-07-01")));
    }

    // Bad input in a rule's field is that rule's rejection.
    void entradaRuim_data()
    {
        QTest::addColumn<QString>("classe");
        QTest::addColumn<CamposNFe>("campos");
        QTest::newRow("série não numérica") << "GB07" << CamposNFe{{"serie_B07", "1A"}};
        QTest::newRow("emissão vazia na data") << "B09_30_NT015_002" << CamposNFe{{"dhEmi_B09", ""}};
        // A valid date, but GB09.2 judges the time of day, and there is none to read.
        QTest::newRow("emissão sem hora") << "GB09_2" << CamposNFe{{"dhEmi_B09", "2026-12-14"}};
        QTest::newRow("Id curto") << "GA03" << CamposNFe{{"ID_A03", "NFe3512"}};
        // After the "NFe" prefix come two digits for the state and then the year, so "AB" stands
        // where the year is read.
        QTest::newRow("ano da chave não numérico") << "J02_c_NT003_2012" << CamposNFe{{"ID_A03", "NFe35AB"}};
    }
    void entradaRuim()
    {
        QFETCH(QString, classe);
        QFETCH(CamposNFe, campos);
        NotaRegras nota;
        nota.campos(campos);
        const QString falha = rodar(classe, vm50a, nota);
        // The opening bracket and the field line show that the failure came out as a rule's
        // violation. A bare conversion error, or an empty result from a rule that passed, would
        // not match.
        QVERIFY2(falha.startsWith(QLatin1Char('[')) && falha.contains(QStringLiteral("Verifique o Campo:")),
                 qPrintable(falha));
    }

    void regras_data()
    {
        QTest::addColumn<QString>("classe");
        QTest::addColumn<int>("versao");
        QTest::addColumn<CamposNFe>("campos");
        QTest::addColumn<QList<CamposNFe>>("refs");
        QTest::addColumn<QString>("dispara");
        const QList<CamposNFe> semRefs;
        // The version travels through the table as an int, and regras() casts it back to
        // TVersaoManual.
        const auto v = [](TVersaoManual m) { return int(m); };

        // The four GB07 rows hold both edges of the refused range: 889 passes, 890 and 899 fire,
        // 900 passes.
        QTest::newRow("GB07 889") << "GB07" << v(vm50) << CamposNFe{{"serie_B07", "889"}} << semRefs << "";
        QTest::newRow("GB07 890") << "GB07" << v(vm50) << CamposNFe{{"serie_B07", "890"}} << semRefs << "GB07";
        QTest::newRow("GB07 899") << "GB07" << v(vm50) << CamposNFe{{"serie_B07", "899"}} << semRefs << "GB07";
        QTest::newRow("GB07 900") << "GB07" << v(vm50) << CamposNFe{{"serie_B07", "900"}} << semRefs << "";
        for (const char *p : {"0", "3"})
            QTest::addRow("GB26 passa %s", p) << "GB26" << v(vm40) << CamposNFe{{"procEmi_B26", p}} << semRefs << "";
        for (const char *p : {"1", "2"})
            QTest::addRow("GB26 dispara %s", p)
                << "GB26" << v(vm40) << CamposNFe{{"procEmi_B26", p}} << semRefs << "GB26";
        QTest::newRow("GB22.1 contingência off-line")
            << "GB22_1" << v(vm50a) << CamposNFe{{"tpEmis_B22", "9"}, {"xJust_B29", "SEM REDE"}} << semRefs << "GB22.1";
        // The same date as the next row, 40 days before 2026-12-14. Only the emission type
        // differs, and it alone lifts the limit. The third row, 2026-11-14, is 30 days back and
        // still passes in normal emission.
        QTest::newRow("GB09.1 40 dias em contingência passa")
            << "GB09_1_NT003_2012" << v(vm50) << CamposNFe{{"dEmi_B09", "2026-11-04"}, {"tpEmis_B22", "5"}} << semRefs
            << "";
        QTest::newRow("GB09.1 40 dias em emissão normal")
            << "GB09_1_NT003_2012" << v(vm50) << CamposNFe{{"dEmi_B09", "2026-11-04"}} << semRefs << "GB09.1";
        QTest::newRow("GB09.1 30 dias passa")
            << "GB09_1_NT003_2012" << v(vm50) << CamposNFe{{"dEmi_B09", "2026-11-14"}} << semRefs << "";

        QTest::newRow("GB10.2 saída antes da emissão")
            << "GB10_2" << v(vm40) << CamposNFe{{"dSaiEnt_B10", "2026-12-13"}} << semRefs << "GB10.2";
        QTest::newRow("GB10.2 saída no dia")
            << "GB10_2" << v(vm40) << CamposNFe{{"dSaiEnt_B10", "2026-12-14"}} << semRefs << "";
        // GB28 changes with the manual's version. In 5.0 the contingency is compared with the
        // note's emission, so the 13th passes and the 15th fires. In 5.0a the time of day decides:
        // on the same 13th, 10:08 fires and 09:00 passes.
        QTest::newRow("GB28 5.0 contingência antes da emissão")
            << "GB28" << v(vm50) << CamposNFe{{"dhCont_B28", "2026-12-13T09:00:00-03:00"}} << semRefs << "";
        QTest::newRow("GB28 5.0 contingência depois da emissão")
            << "GB28" << v(vm50) << CamposNFe{{"dhCont_B28", "2026-12-15T09:00:00-03:00"}} << semRefs << "GB28";
        QTest::newRow("GB28 5.0a contingência 8 minutos à frente")
            << "GB28" << v(vm50a) << CamposNFe{{"dhCont_B28", "2026-12-13T10:08:00-03:00"}} << semRefs << "GB28";
        QTest::newRow("GB28 5.0a contingência de ontem")
            << "GB28" << v(vm50a) << CamposNFe{{"dhCont_B28", "2026-12-13T09:00:00-03:00"}} << semRefs << "";
        QTest::newRow("GE02.1 sem CNPJ nem CPF")
            << "GE02_1" << v(vm40) << CamposNFe{{"CPF_E03", ""}} << semRefs << "GE02.1";
        QTest::newRow("GE02 estrangeiro com CNPJ")
            << "GE02" << v(vm40) << CamposNFe{{"UF_E12", "EX"}, {"CNPJ_E02", "11222333000181"}} << semRefs << "GE02";
        // The last check digit is off by one: 11144477735, used in other rows, is the valid
        // number.
        QTest::newRow("GE03 CPF inválido")
            << "GE03" << v(vm40) << CamposNFe{{"CPF_E03", "11144477736"}} << semRefs << "GE03";
        // The NULL marker counts as no CPF, so the check digits are not judged. The lower case
        // here shows that the marker is recognised in either case.
        QTest::newRow("GE03 NULL passa") << "GE03" << v(vm40) << CamposNFe{{"CPF_E03", "null"}} << semRefs << "";
        QTest::newRow("GE14.1 país vazio")
            << "GE14_1" << v(vm40) << CamposNFe{{"cPais_E14", ""}} << semRefs << "GE14.1";
        QTest::newRow("GE10.1 município de outra UF")
            << "GE10_1" << v(vm40) << CamposNFe{{"cMun_E10", "3304557"}} << semRefs << "GE10.1";
        QTest::newRow("GE12.3 interna para outra UF sem consumo na UF")
            << "GE12_3" << v(vm50a) << CamposNFe{{"indFinal_B25a", "0"}, {"UF_E12", "RJ"}} << semRefs << "GE12.3";
        QTest::newRow("GC02a CPF sem o grupo avulsa")
            << "GC02_a" << v(vm40) << CamposNFe{{"CPF_C02a", "11144477735"}} << semRefs << "GC02a";
        // The same CPF as in the row above. One filled field of group D, xOrgao_D03, is enough to
        // make the note an "avulsa" and let the CPF through.
        QTest::newRow("GC02a CPF da avulsa passa")
            << "GC02_a" << v(vm40) << CamposNFe{{"CPF_C02a", "11144477735"}, {"xOrgao_D03", "SEFAZ"}} << semRefs << "";
        // The first two digits of a municipality code give its state: 33 here, which does not
        // agree with the SP in UF_F09.
        QTest::newRow("GF07.2 local de retirada de outra UF")
            << "GF07_2" << v(vm40) << CamposNFe{{"cMun_F07", "3304557"}, {"UF_F09", "SP"}} << semRefs << "GF07.2";
        QTest::newRow("GF07.2 sem local de retirada") << "GF07_2" << v(vm40) << CamposNFe{} << semRefs << "";

        // The key without its three-letter prefix. This relies on the Id being the second entry of
        // the base note, so inserting a field before it would break the rows below.
        const QString chave = NotaRegras::base().at(1).second.mid(3);
        QTest::newRow("GA03 chave íntegra") << "GA03" << v(vm50a) << CamposNFe{} << semRefs << "";
        // "X" cannot equal any computed check digit, so the row holds whatever key the base note
        // has.
        QTest::newRow("GA03 dígito trocado") << "GA03" << v(vm50a) << CamposNFe{{"cDV_B23", "X"}} << semRefs << "GA03";
        QTest::newRow("GB13b a mesma chave duas vezes")
            << "GB13b_NT003_2013" << v(vm50) << CamposNFe{}
            << QList<CamposNFe>{{{"refNFe_B13", chave}}, {{"refNFe_B13", chave}}} << "GB13b";
        QTest::newRow("GB13b chaves diferentes")
            << "GB13b_NT003_2013" << v(vm50) << CamposNFe{}
            << QList<CamposNFe>{{{"refNFe_B13", chave}}, {{"refNFe_B13", "9" + chave.mid(1)}}} << "";
        const CamposNFe nota12{
            {"CNPJ_B17", "11222333000181"}, {"mod_B18", "01"}, {"serie_B19", "1"}, {"nNF_B20", "12"}};
        CamposNFe nota1 = nota12;
        // Index 3 is nNF_B20 in the list above; a field added before it would make this line
        // change something else. The references are then 12 followed by 1, a descending pair.
        nota1[3].second = QStringLiteral("1");
        QTest::newRow("GB20 nota 1 depois da 12")
            << "GB20_NT003_2013" << v(vm50) << CamposNFe{} << QList<CamposNFe>{nota12, nota1} << "GB20";
        QTest::newRow("GB25 complementar sem referência")
            << "GB25" << v(vm40) << CamposNFe{{"finNFe_B25", "2"}} << semRefs << "GB25";
        // Rebuilds a key with only the CNPJ exchanged: 2 digits of state, 4 of year and month and
        // 14 of CNPJ make 20, and the rest is taken from position 20 on.
        QTest::newRow("GB25.2 CNPJ da referência difere")
            << "GB25_2" << v(vm40) << CamposNFe{{"finNFe_B25", "2"}}
            << QList<CamposNFe>{{{"refNFe_B13", "35" + chave.mid(2, 4) + "99888777000166" + chave.mid(20)}}}
            << "GB25.2";
        QTest::newRow("BA02.40 a própria chave") << "BA02_40_NT015_002" << v(vm50a) << CamposNFe{}
                                                 << QList<CamposNFe>{{{"refNFe_BA02", chave}}} << "BA02.40";
    }
    void regras()
    {
        QFETCH(QString, classe);
        QFETCH(int, versao);
        QFETCH(CamposNFe, campos);
        QFETCH(QList<CamposNFe>, refs);
        QFETCH(QString, dispara);
        NotaRegras nota;
        nota.campos(campos);
        // References are added in list order, which GB20 depends on.
        for (const CamposNFe &r : refs)
            nota.parte(QStringLiteral("NREF"), r);
        nota.item();
        // disparou() reduces the violation's text to the rule's code, empty when nothing fired.
        // That code can differ from the class name: GB09_1_NT003_2012 reports GB09.1.
        QCOMPARE(disparou(rodar(classe, TVersaoManual(versao), nota)), dispara);
    }

    // The time of day counts, not the date.
    void horaDeEmissao_data()
    {
        QTest::addColumn<QString>("emissao");
        QTest::addColumn<QString>("dispara");
        QTest::newRow("ontem às 23:00") << "2026-12-13T23:00:00-03:00"
                                        << "GB09.2";
        QTest::newRow("hoje 10:04") << "2026-12-14T10:04:00-03:00"
                                    << "";
        // The last second that passes; the next row, one second later at 10:06:00, is refused.
        QTest::newRow("hoje 10:05:59") << "2026-12-14T10:05:59-03:00"
                                       << "";
        QTest::newRow("hoje 10:06") << "2026-12-14T10:06:00-03:00"
                                    << "GB09.2";
        QTest::newRow("hoje 09:00") << "2026-12-14T09:00:00-03:00"
                                    << "";
    }
    void horaDeEmissao()
    {
        QFETCH(QString, emissao);
        QFETCH(QString, dispara);
        NotaRegras nota;
        nota.campos({{"dhEmi_B09", emissao}});
        QCOMPARE(disparou(rodar(QStringLiteral("GB09_2"), vm50a, nota)), dispara);
    }

    void ajustes()
    {
        NotaRegras estrangeiro;
        estrangeiro.campos({{"UF_E12", "EX"}, {"CNPJ_E02", "11222333000181"}, {"CPF_E03", "11144477735"}});
        QCOMPARE(disparou(rodar(QStringLiteral("GE02"), vm40, estrangeiro)), QStringLiteral("GE02"));
        // One note goes through the whole sequence, so the order matters: GE02 refuses it, Quarm1
        // empties the CNPJ and marks the CPF as NULL, Quarm2 leaves the CNPJ empty, and GE02 then
        // passes.
        QCOMPARE(rodar(QStringLiteral("Quarm1"), vm60, estrangeiro), QString());
        QCOMPARE(estrangeiro.ds.Campo(QStringLiteral("CNPJ_E02")).AsString(), QString());
        QCOMPARE(estrangeiro.ds.Campo(QStringLiteral("CPF_E03")).AsString(), QStringLiteral("NULL"));
        QCOMPARE(rodar(QStringLiteral("Quarm2"), vm60, estrangeiro), QString());
        QCOMPARE(estrangeiro.ds.Campo(QStringLiteral("CNPJ_E02")).AsString(), QString());
        QCOMPARE(rodar(QStringLiteral("GE02"), vm40, estrangeiro), QString());

        NotaRegras cpf;
        QCOMPARE(rodar(QStringLiteral("Quarm2"), vm60, cpf), QString());
        // On a note that is not for a foreign recipient, Quarm2 does write the NULL marker in the
        // empty CNPJ.
        QCOMPARE(cpf.ds.Campo(QStringLiteral("CNPJ_E02")).AsString(), QStringLiteral("NULL"));

        for (const char *codigo : {"", "0", "12345678"}) {
            NotaRegras n;
            n.campos({{"cNF_B03", codigo}, {"verProc_B27", ""}});
            QCOMPARE(rodar(QStringLiteral("Quarm3"), vm60, n, agora(), false), QString());
            QCOMPARE(rodar(QStringLiteral("Quarm4"), vm60, n, agora(), false), QString());
            // An empty code and one that starts with zero are both replaced by 77, while 12345678
            // is kept.
            QCOMPARE(n.ds.Campo(QStringLiteral("cNF_B03")).AsString(),
                     QString::fromLatin1(*codigo && codigo[0] != '0' ? codigo : "77"));
            QCOMPARE(n.ds.Campo(QStringLiteral("verProc_B27")).AsString(), QStringLiteral("1.0"));
        }
        NotaRegras versao;
        QCOMPARE(rodar(QStringLiteral("Quarm4"), vm60, versao, agora(), false), QString());
        // With verProc_B27 not blanked beforehand, Quarm4 leaves PDV there; the 1.0 above is only
        // the filler for an empty field.
        QCOMPARE(versao.ds.Campo(QStringLiteral("verProc_B27")).AsString(), QStringLiteral("PDV"));
    }

    void grupoInformado()
    {
        NotaRegras nota;
        nota.item();
        RegrasInformado r;
        r.SetDataSet(&nota.fechado());
        // The key of the item, its own number and an empty text are no content.
        QVERIFY(!r.informado(QStringLiteral("DI")));
        // No field of group D is filled in this note. The second note below fills one and leaves
        // CNPJ_D02 empty, and a single filled field is enough for the group to count.
        QVERIFY(!r.informado(QStringLiteral("D")));
        QVERIFY(r.informado(QStringLiteral("I")));

        NotaRegras avulsa;
        avulsa.campos({{"xOrgao_D03", "SEFAZ"}, {"CNPJ_D02", ""}});
        RegrasInformado a;
        a.SetDataSet(&avulsa.fechado());
        QVERIFY(a.informado(QStringLiteral("D")));
    }

    void semDestinatario()
    {
        for (const char *classe : {"GE01", "GE05"}) {
            NotaRegras com;
            QCOMPARE(rodar(QLatin1String(classe), vm50a, com), QString());
            NotaRegras sem(pl_008a, false);
            // Cancel drops the recipient record, and the check after it makes sure the table is
            // empty. Without that, a rule firing for another reason could look like the missing
            // recipient.
            sem.ds.E().Cancel();
            QVERIFY(sem.ds.E().IsEmpty());
            QCOMPARE(disparou(rodar(QLatin1String(classe), vm50a, sem)), QLatin1String(classe));
        }
    }

    void porItem()
    {
        NotaRegras nota;
        nota.item({{"cProd_I02", "A"}});
        nota.item({{"cProd_I02", "RECUSADO"}});
        nota.item({{"cProd_I02", "C"}});
        RegrasPorItem r;
        // The flag does not stop a direct call: execute() still walks the items and refuses.
        r.SetEnabled(false);
        r.SetDataSet(&nota.fechado());
        QVERIFY_THROWS_EXCEPTION(EzovNFeRuleException, r.execute());
        // The walk ends at the first refusal, because the violation is an exception: the third
        // item, "C", is not judged.
        QCOMPARE(r.julgados, (QStringList{QStringLiteral("A"), QStringLiteral("RECUSADO")}));

        NotaRegras semItens;
        RegrasPorItem vazio;
        vazio.SetDataSet(&semItens.fechado());
        // With no items there is nothing to judge, so the rule passes without one call to the
        // expression.
        vazio.execute();
        QVERIFY(vazio.julgados.isEmpty());
    }
};

} // namespace nfe

using TstZovNFeRulesGlobal = nfe::TstZovNFeRules;
// The macro stands outside the namespace and names the class through the global alias. The moc
// file has to follow the class, since its generated code needs the full definition.
PDV_TEST_GUILESS_MAIN(TstZovNFeRulesGlobal)
#include "tst_zovnferules.moc"
