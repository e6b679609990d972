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
Q_DECLARE_METATYPE(Campos)

namespace {

const QDateTime kEmissao(QDate(2026, 12, 14), QTime(10, 0), QTimeZone(-3 * 3600));

// A rule that reports or passes as told, for the engine's own cases.
class RegraDeTeste : public TzovNFCeRule {
public:
    RegraDeTeste(const QString &nome, bool falha, QStringList &rodadas)
        : TzovNFCeRule(nome, QStringLiteral("mod_B06"), QStringLiteral("999"), QStringLiteral("Rejeição: de teste")), m_falha(falha),
          m_rodadas(rodadas)
    {
    }
    void execute() override
    {
        TzovNFCeRule::execute();
        m_rodadas << Name();
        if (m_falha)
            Rejeitar();
    }

private:
    bool m_falha;
    QStringList &m_rodadas;
};

class ControladorDeTeste : public TzovControllerRulesNFCe {
public:
    QList<QPair<QString, bool>> lista;
    QStringList rodadas;
    TVersaoManual versao = vm50;

protected:
    void CarregarRegras(TVersaoManual v) override
    {
        versao = v;
        for (const auto &[nome, falha] : lista)
            Registrar(std::make_unique<RegraDeTeste>(nome, falha, rodadas));
    }
};

} // namespace

class TstZovNFCeRules : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir{TestSupport::tempRoot() + QStringLiteral("/nfcerules-XXXXXX")};
    std::unique_ptr<TzovNFCeDataSets> m_ds;

    static void set(TzovNFCeDataSets &ds, const Campos &valores)
    {
        for (const auto &[c, v] : valores)
            ds.Campo(c).SetAsString(v);
    }
    // Changes fields of the saved note, each in its own group's record.
    void muda(const Campos &valores)
    {
        for (const auto &[nome, valor] : valores) {
            TClientDataSet *t = m_ds->Campo(nome).Field().DataSet();
            t->First();
            t->Edit();
            m_ds->Campo(nome).SetAsString(valor);
            t->Post();
        }
    }
    // The console's note with the issuer's address, saved with the rules off.
    void novaNota()
    {
        m_ds = std::make_unique<TzovNFCeDataSets>();
        m_ds->SetVersaoEsquema(20);
        m_ds->SetXMLDicionario(TestSupport::buildPath("PDV_NFCE_DICIONARIO"));
        m_ds->SetDiretorioLogErro(m_dir.filePath(QStringLiteral("erro")));
        TzovNFCeDataSets &ds = *m_ds;
        ds.Incluir();
        set(ds, {{"versao_A02", "4.00"}, {"cUF_B02", "35"}, {"cNF_B03", "123"}, {"natOp_B04", "VENDA"}, {"mod_B06", "65"}, {"serie_B07", "1"},
                 {"nNF_B08", "77"}, {"dhEmi_B09", kEmissao.toString(Qt::ISODate)}, {"tpNF_B11", "1"}, {"idDest_B11a", "1"},
                 {"cMunFG_B12", "3550308"}, {"tpImp_B21", "4"}, {"tpEmis_B22", "1"}, {"tpAmb_B24", "2"}, {"finNFe_B25", "1"},
                 {"indFinal_B25a", "1"}, {"indPres_B25b", "1"}, {"procEmi_B26", "0"}, {"verProc_B27", "PDV"}, {"CNPJ_C02", "12345678000195"},
                 {"xNome_C03", "LOJA"}, {"cMun_C10", "3550308"}, {"UF_C12", "SP"}, {"IE_C17", "110042490114"}, {"CRT_C21", "1"},
                 {"modFrete_X02", "9"}, {"vNF_W16", "10.00"}});
        ds.IncluirItem();
        set(ds, {{"nItem_H02", "1"}, {"cProd_I02", "P1"}, {"xProd_I04", "CAMISETA"}, {"Orig_N11", "0"}, {"CSOSN_N12a", "102"}});
        ds.SalvarItem();
        ds.IncluirPart(QStringLiteral("YA"));
        set(ds, {{"indPag_YA01b", "0"}, {"tPag_YA02", "01"}, {"vPag_YA03", "10.00"}});
        ds.SalvarPart(QStringLiteral("YA"));
        ds.Salvar();
    }
    // The code of the rule reported, empty when the note passes.
    QString aplica(const QString &excecoes, const QDateTime &agora, int versao = 20, QString *mensagem = nullptr)
    {
        TzovControllerRulesNFCe c;
        c.SetNFCeDataSet(&m_ds->DataSetAtivo());
        c.SetExcecoesDeRegras(excecoes);
        c.SetVersaoEsquema(TVersaoEsquema(versao));
        c.SetAgora(agora);
        try {
            c.AplicarRegras();
        } catch (const EzovNFCeRuleException &e) {
            if (mensagem)
                *mensagem = e.message();
            return e.message().mid(1, e.message().indexOf(QLatin1Char(']')) - 1);
        }
        return {};
    }

private slots:
    void regras_data()
    {
        QTest::addColumn<Campos>("campos");
        QTest::addColumn<int>("minutos");   // now, in minutes after the emission
        QTest::addColumn<QString>("esperada");
        QTest::addColumn<QString>("so");   // the one rule run ("only:"); empty: all
        const QString cpf = QStringLiteral("52998224725"), cnpj = QStringLiteral("11222333000181");
        QTest::newRow("nota do console passa") << Campos{} << 0 << "" << "";
        QTest::newRow("chave que não confere") << Campos{{"cDV_B23", "0"}} << 0 << "GA03" << "";
        QTest::newRow("modelo 55") << Campos{{"mod_B06", "55"}} << 0 << "GB06_2" << "";
        QTest::newRow("SCAN 900 passa GB07_1") << Campos{{"tpEmis_B22", "3"}, {"serie_B07", "900"}} << 0 << "" << "GB07_1";
        QTest::newRow("SCAN 999 passa GB07_1") << Campos{{"tpEmis_B22", "3"}, {"serie_B07", "999"}} << 0 << "" << "GB07_1";
        QTest::newRow("SCAN 899") << Campos{{"tpEmis_B22", "3"}, {"serie_B07", "899"}} << 0 << "GB07_1" << "GB07_1";
        QTest::newRow("SCAN 1000") << Campos{{"tpEmis_B22", "3"}, {"serie_B07", "1000"}} << 0 << "GB07_1" << "GB07_1";
        QTest::newRow("SCAN antes de tudo: série fora da faixa normal") << Campos{{"tpEmis_B22", "3"}, {"serie_B07", "900"}} << 0 << "GB26_1" << "";
        QTest::newRow("série 889 pelo contribuinte") << Campos{{"serie_B07", "889"}} << 0 << "" << "";
        QTest::newRow("série 890 pelo contribuinte") << Campos{{"serie_B07", "890"}} << 0 << "GB26_1" << "";
        QTest::newRow("Fisco 890 e 899 passam GB26") << Campos{{"procEmi_B26", "1"}, {"serie_B07", "890"}} << 0 << "" << "GB26";
        QTest::newRow("Fisco 899") << Campos{{"procEmi_B26", "1"}, {"serie_B07", "899"}} << 0 << "" << "GB26";
        QTest::newRow("Fisco 889") << Campos{{"procEmi_B26", "1"}, {"serie_B07", "889"}} << 0 << "GB26" << "GB26";
        QTest::newRow("Fisco 900") << Campos{{"procEmi_B26", "1"}, {"serie_B07", "900"}} << 0 << "GB26" << "GB26";
        QTest::newRow("Fisco sem grupo avulsa") << Campos{{"procEmi_B26", "1"}, {"serie_B07", "890"}} << 0 << "GD01_2" << "";
        QTest::newRow("série com texto: rejeição, não erro de conversão") << Campos{{"serie_B07", "1A"}} << 0 << "GB26_1" << "";
        QTest::newRow("6 minutos adiantada") << Campos{} << -6 << "GB09.1" << "";
        QTest::newRow("6 minutos atrasada") << Campos{} << 6 << "GB09_4" << "";
        QTest::newRow("exatamente 5 minutos") << Campos{} << 5 << "" << "";
        QTest::newRow("de ontem, mesma hora") << Campos{} << 24 * 60 << "GB09_4" << "";
        QTest::newRow("perto da meia-noite") << Campos{{"dhEmi_B09", "2026-12-14T23:58:00-03:00"}} << 14 * 60 + 2 << "" << "";
        QTest::newRow("data vazia: rejeição") << Campos{{"dhEmi_B09", ""}} << 0 << "GB09.1" << "";
        QTest::newRow("off-line 168 horas") << Campos{{"tpEmis_B22", "9"}, {"dhCont_B28", "2026-12-14T10:00:00-03:00"}, {"xJust_B29", "SEM INTERNET NA LOJA"},
                                                      {"dhEmi_B09", "2026-12-14T10:00:00-03:00"}}
                                             << 168 * 60 - 10 * 60 << "" << "";
        QTest::newRow("off-line 169 horas") << Campos{{"tpEmis_B22", "9"}, {"dhCont_B28", "2026-12-14T00:00:00-03:00"}, {"xJust_B29", "SEM INTERNET NA LOJA"}}
                                             << 169 * 60 - 10 * 60 << "GB09_5" << "";
        QTest::newRow("contingência sem justificativa") << Campos{{"tpEmis_B22", "9"}} << 0 << "GB22.1" << "";
        QTest::newRow("município do fato gerador de outra UF") << Campos{{"cMunFG_B12", "3304557"}} << 0 << "GB12.1" << "";
        QTest::newRow("CNPJ do emitente inválido") << Campos{{"CNPJ_C02", "12345678000100"}} << 0 << "GC02" << "";
        QTest::newRow("emitente sem IE") << Campos{{"IE_C17", ""}} << 0 << "GC17" << "";
        QTest::newRow("CPF do destinatário inválido") << Campos{{"CPF_E03", "52998224700"}} << 0 << "GE03" << "";
        QTest::newRow("CPF null não é identificação") << Campos{{"CPF_E03", "null"}, {"indPres_B25b", "4"}} << 0 << "" << "GE01_2";
        QTest::newRow("CPF NULL não é validado") << Campos{{"CPF_E03", "NULL"}} << 0 << "" << "GE03";
        QTest::newRow("destinatário CNPJ alfanumérico") << Campos{{"CNPJ_E02", "12ABC34501DE35"}, {"xNome_E04", "NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"}} << 0 << "" << "";
        QTest::newRow("destinatário com o CNPJ do emitente") << Campos{{"CNPJ_E02", "12345678000195"}, {"xNome_E04", "NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"}} << 0 << "GE02_20" << "";
        QTest::newRow("homologação com outro nome") << Campos{{"CPF_E03", cpf}, {"xNome_E04", "MARIA"}} << 0 << "GE04" << "";
        QTest::newRow("estrangeiro com colchete") << Campos{{"idEstrangeiro_E03a", "AB[12"}} << 0 << "GE03a_60" << "";
        QTest::newRow("estrangeiro válido") << Campos{{"idEstrangeiro_E03a", "AB-12/3.4"}} << 0 << "" << "";
        QTest::newRow("ex minúsculo: GE10 não, GE10.1 sim") << Campos{{"xLgr_E06", "RUA A"}, {"UF_E12", "ex"}, {"cMun_E10", "9999999"}} << 0 << "GE10.1" << "";
        QTest::newRow("rua sem país") << Campos{{"CPF_E03", cpf}, {"xNome_E04", "NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"},
                                                {"xLgr_E06", "RUA A"}, {"cMun_E10", "3550308"}, {"UF_E12", "SP"}}
                                       << 0 << "GE14_1" << "";
        QTest::newRow("entrega a domicílio sem documento") << Campos{{"indPres_B25b", "4"}} << 0 << "GE01_2" << "";
        QTest::newRow("retirada no exterior 9999999") << Campos{{"UF_F09", "EX"}, {"cMun_F07", "9999999"}} << 0 << "" << "GF07";
        QTest::newRow("retirada no exterior com município") << Campos{{"UF_F09", "EX"}, {"cMun_F07", "3550308"}} << 0 << "GF07" << "";
        QTest::newRow("entrega com CNPJ inválido") << Campos{{"CNPJ_G02", "11222333000100"}} << 0 << "GG02" << "";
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
        QCOMPARE(aplica(so.isEmpty() ? QString() : QStringLiteral("only:") + so, kEmissao.addSecs(minutos * 60), 20, &mensagem), esperada);
        if (!esperada.isEmpty())
            QVERIFY2(mensagem.contains(QStringLiteral("\r\nVerifique o Campo: ")), qPrintable(mensagem));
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
        QFile log(m_dir.filePath(QStringLiteral("erro/nfce_exception.log")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(log.readAll()).contains(QStringLiteral("[GA03]: 502")));
        // A field this dataset version lacks ends the check with the dataset's own error.
        TzovControllerRulesNFCe antigo;
        antigo.SetNFCeDataSet(&m_ds->DataSetAtivo());
        antigo.SetVersaoEsquema(pl_006n);
        antigo.SetAgora(kEmissao);
        muda({{"cDV_B23", Campo("Id_A03").right(1)}});
        QVERIFY_THROWS_EXCEPTION(EzovDataSetFieldNotFoundException, antigo.AplicarRegras());
        QVERIFY(antigo.Regras().empty());
    }

    void excecoes_data()
    {
        QTest::addColumn<QString>("excecoes");
        QTest::addColumn<QStringList>("rodadas");
        QTest::addColumn<QString>("reportada");
        QTest::newRow("vazia: todas, a primeira falha") << "" << QStringList{"GA03", "GB12"} << "GB12";
        QTest::newRow("GB12.1 pula GB12.1 e GB12") << "GB12.1" << QStringList{"GA03", "GB22"} << "GB22";
        QTest::newRow("gb12.1 não pula") << "gb12.1" << QStringList{"GA03", "GB12"} << "GB12";
        QTest::newRow("ONLY:GA03") << "ONLY:GA03" << QStringList{"GA03"} << "";
        QTest::newRow("only:GA03;GB11 não roda nenhuma") << "only:GA03;GB11" << QStringList{} << "";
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
        QLocale::setDefault(QLocale(localidade));
        QCOMPARE(TzovNFCeRule::ConverteValor(QStringLiteral("10,00")), 10.0);
        QCOMPARE(TzovNFCeRule::ConverteValor(QStringLiteral("10.00")), 10.0);
        QCOMPARE(TzovNFCeRule::ConverteValor(QStringLiteral("1234.56")), 1234.56);
        QCOMPARE(TzovNFCeRule::ConverteValor(QString()), 0.0);
        QVERIFY_THROWS_EXCEPTION(EzovNFCeRuleException, TzovNFCeRule::ConverteValor(QStringLiteral("dez")));
        QLocale::setDefault(antes);
    }

private:
    QString Campo(const char *nome) const { return m_ds->Campo(QLatin1String(nome)).AsString(); }
};

PDV_TEST_GUILESS_MAIN(TstZovNFCeRules)
#include "tst_zovnfcerules.moc"
