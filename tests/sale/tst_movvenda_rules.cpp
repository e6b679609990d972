// The sale screen's rules against a copy of the upgraded database and the printer emulator:
// the resumed sale of this printer, the buttons by printer state and till, the totals, Esc with
// returns, the error texts and the transient message.
#include <sale/movvenda_rules.h>

#include <core/check.h>
#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/fbdatabase.h>
#include <fiscal/ecf/dm_cancelacupom.h>
#include <fiscal/ecf/dm_ecf.h>
#include <fiscal/paf/dm_arquivoauxiliar.h>
#include <platform/ecf/ecfemulator.h>
#include <platform/ecf/pdvecf.h>
#include <tests/sale/vendafixture.h>
#include <tests/support/fakevisaovenda.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

namespace {

// Serial that counts as this printer's own. Sales inserted under it are the ones the rules load; a
// row that uses another text, such as "OUTRA-SERIE", checks that foreign sales stay out.
const QString kSerie = VendaFixture::serie();

// Takes text, so amounts such as 0.01 or 14.5 reach Currency without passing through a double. The
// decimal separator is a dot, unlike the comma in the messages shown to the cashier.
Currency m(const QString &v)
{
    return Currency::fromString(v);
}

} // namespace

// Qt Test runs init() and cleanup() around each data row, so a row starts with its own database,
// printer emulator and station, and nothing carries over. A test first puts settings, till, coupon
// and sale in place through m_f, then calls tela(), which loads them into the rules, and only then
// acts and compares. Results are read from the rules' datasets, from the database through scalar()
// and from the emulator.
class TstMovVendaRules : public QObject {
    Q_OBJECT

    VendaFixture m_f;
    // Built over objects that belong to m_f, so it lives only between init() and cleanup() and has
    // to go before the fixture is taken down.
    std::unique_ptr<EcfStation> m_estacao;

    EcfEmulator &ecf() { return m_f.ecf(); }
    void exec(const QString &sql, const QVariantList &params = {}) { m_f.exec(sql, params); }
    QVariant scalar(const QString &sql) { return m_f.scalar(sql); }
    void setting(const char *campo, const QVariant &valor) { m_f.setting(campo, valor); }
    void abreCaixa() { m_f.abreCaixa(); }
    void vendaAberta(int cod, const QString &serie, const Currency &total, const QStringList &itens = {})
    {
        m_f.vendaAberta(cod, serie, total, itens);
    }
    void cupom(const QString &estado) { m_f.cupom(estado); }
    // Builds the rules and runs Carrega(), so what the load must see, such as the printer state
    // and the open sale, has to be set before this call. The caller keeps the result in a local
    // variable, so the rules are gone before cleanup() drops the station and data module they were
    // given.
    std::unique_ptr<TMovVendaRules> tela()
    {
        auto r = std::make_unique<TMovVendaRules>(*m_f.dm, *m_estacao, m_f.servicos, m_f.visaoVenda);
        r->Carrega();
        return r;
    }

private slots:
    void initTestCase()
    {
        // Set once, before the first init() builds a fixture, so the data root lies under the
        // test's temporary folder.
        qputenv("PDV_DATA_ROOT", QFile::encodeName(TestSupport::tempRoot() + QStringLiteral("/venda-data")));
    }
    void init()
    {
        QString error;
        // A failed setup ends init() here with its reason, and Qt Test then skips the test body,
        // which would otherwise use a station that was not built.
        QVERIFY2(m_f.monta(&error), qPrintable(error));
        // The station's ini file lies in the fixture's own directory, so station settings saved by
        // one row are not read by the next.
        m_estacao = std::make_unique<EcfStation>(*m_f.dm->ECF(), m_f.dir->filePath(QStringLiteral("estacao.ini")));
        m_estacao->setPropriedade(&m_f.dm->QryPropriedade());
        m_estacao->VerificaECF();
    }
    void cleanup()
    {
        // The station goes first because it was built on the data module's ECF, which belongs to
        // the fixture.
        m_estacao.reset();
        m_f.desmonta();
    }

    // A sale the printer or the database still holds is never resumed without the item road that
    // keeps it in step with the printer: the rules refuse, name what is missing and touch nothing.
    void retomadaSemItens_data()
    {
        QTest::addColumn<QString>("estado");
        QTest::addColumn<bool>("carregada");
        // In all four rows this equals carregada: an open sale of this printer is what causes the
        // refusal, whatever the printer state.
        QTest::addColumn<bool>("recusa");
        QTest::newRow("cupom em VENDA") << "VENDA" << true << true;
        QTest::newRow("cupom em PAGAMENTO") << "PAGAMENTO" << true << true;
        // Even with a free printer the sale in the database is enough to be refused.
        QTest::newRow("venda carregada com a impressora livre") << "LIVRE" << true << true;
        QTest::newRow("nada a retomar") << "LIVRE" << false << false;
    }
    void retomadaSemItens()
    {
        QFETCH(QString, estado);
        QFETCH(bool, carregada);
        QFETCH(bool, recusa);
        m_f.abreCaixa();
        cupom(estado);
        if (carregada)
            vendaAberta(41, kSerie, m(QStringLiteral("10")), {QStringLiteral("10")});
        // No FakeItensVenda is attached to these rules, unlike in the two tests that follow; that
        // is the absent service the exception names.
        auto r = tela();
        QString falta;
        try {
            r->RetomaVenda();
        } catch (const ServicoAusente &e) {
            falta = e.servico();
        }
        // falta stays a null string when nothing is thrown, so the last row also proves that
        // RetomaVenda() passes without the item service when there is nothing to resume.
        QCOMPARE(falta, recusa ? QStringLiteral("itens da venda") : QString());
        if (carregada)
            QCOMPARE(scalar(QStringLiteral("select MOV_MOT from MOVIMENTO where MOV_COD = 41")).toInt(), 1);
        // The state is asked of the printer again, so a coupon cancelled or opened before the
        // refusal would show up here.
        QCOMPARE(m_estacao->VerificaEstadoECF(), estado);

        // The consignment's coupon opening goes through the same road.
        falta.clear();
        try {
            r->AbreCupom(true);
        } catch (const ServicoAusente &e) {
            falta = e.servico();
        }
        // Expected in every row, also in the one where RetomaVenda() had nothing to refuse:
        // opening a coupon needs the item service even with no sale loaded.
        QCOMPARE(falta, QStringLiteral("itens da venda"));
    }

    // The coupon left in payment is cancelled with the screen's side of the cancel: the panels show
    // the cancelled coupon, the pending card transactions are given up and this printer's
    // interrupted sales are read again.
    void cancelamentoNaTela()
    {
        struct TelaCancelamento : CouponCancelView {
            int mostrado = 0, tefCancelado = 0;
            QString filtro;
            QString VerificaEstadoECF(TPdvECF &ecf) override { return EstadoECFNome(ecf.Estado()); }
            bool ValidaCaixaMovimento(bool, const QDate &) override { return true; }
            bool AutorizaVenda(const QString &, const QString &) override { return true; }
            int TagCancelaCupom() override { return 0; }
            bool TelaVendaAberta() override { return true; }
            // Must be true for this test: it reports pending card transactions, which the cancel
            // is then expected to give up exactly once.
            bool TefTemPendentes() override { return true; }
            void TefCancelarPendentes() override { ++tefCancelado; }
            bool TefCancelaCartao(const QString &, const QString &, const QString &, const Currency &) override
            {
                return true;
            }
            void MostraCupomCancelado() override { ++mostrado; }
            // Keeps the condition text instead of running it, so the test can look for the
            // printer's serial in it.
            void RecarregaVendasInterrompidas(const QString &where) override { filtro = where; }
        } telaCancelamento;
        // Attached before the rules are built, so the cancel started inside RetomaVenda() finds
        // it.
        m_f.visaoVenda.telaCancelamento = &telaCancelamento;
        m_f.abreCaixa();
        cupom(QStringLiteral("PAGAMENTO"));
        vendaAberta(41, kSerie, m(QStringLiteral("10")), {QStringLiteral("10")});
        auto r = tela();
        // Constructing it over the rules is enough to supply the item service; without it
        // RetomaVenda() throws ServicoAusente. It is declared after r and so is destroyed before
        // the rules it refers to.
        FakeItensVenda itensVenda(*r);
        QVERIFY(r->RetomaVenda().contains(QLatin1String("foi cancelado com a venda 41")));
        QCOMPARE(telaCancelamento.mostrado, 1);
        QCOMPARE(telaCancelamento.tefCancelado, 1);
        // The reload must be limited to this printer, so its serial has to be part of the
        // condition.
        QVERIFY2(telaCancelamento.filtro.contains(kSerie), qPrintable(telaCancelamento.filtro));
        m_f.visaoVenda.telaCancelamento = nullptr;
    }

    // Only this printer's unfinished sale comes back; in "PAGAMENTO" it is cancelled with its coupon
    // and the operator told.
    void retomada_data()
    {
        QTest::addColumn<QString>("serie");
        QTest::addColumn<QString>("estado");
        QTest::addColumn<bool>("carregada");
        // In these rows 1 is a sale still open and 7 one cancelled together with its coupon.
        QTest::addColumn<int>("motivo");       // MOV_MOT afterwards
        QTest::addColumn<bool>("continua");    // still the sale in progress after showing

        // The sale of the other serial is not loaded and its row keeps MOV_MOT 1, so it is neither
        // resumed nor cancelled from here.
        QTest::newRow("outra serie nao aparece") << "OUTRA-SERIE" << "LIVRE" << false << 1 << false;
        QTest::newRow("em VENDA continua") << kSerie << "VENDA" << true << 1 << true;
        QTest::newRow("em PAGAMENTO cancela") << kSerie << "PAGAMENTO" << true << 7 << false;
        // With a free printer the sale stays loaded, without a notice and without refilling the
        // on-screen roll.
        QTest::newRow("impressora livre fica carregada") << kSerie << "LIVRE" << true << 1 << true;
        // The printer refuses the cancel: the sale stays, the cashier is told its amount and what to do.
        QTest::newRow("em PAGAMENTO sem cancelar") << kSerie << "PAGAMENTO-RECUSA" << true << 1 << true;
    }
    void retomada()
    {
        QFETCH(QString, serie);
        QFETCH(QString, estado);
        QFETCH(bool, carregada);
        QFETCH(int, motivo);
        QFETCH(bool, continua);
        // A sale is only ever rung up into an open till; its cancel moves the till too.
        const bool recusa = estado == QLatin1String("PAGAMENTO-RECUSA");
        // "PAGAMENTO-RECUSA" exists only in the data table. It is turned back into the real state
        // before cupom() uses it and before it is compared with pEstado.
        if (recusa)
            estado = QStringLiteral("PAGAMENTO");
        m_f.abreCaixa();
        cupom(estado);
        vendaAberta(41, serie, m(QStringLiteral("10")), {QStringLiteral("10")});
        auto r = tela();
        QCOMPARE(r->pEstado, estado);
        // Every try of the cancel refused.
        for (int i = 0; recusa && i < 5; ++i)
            ecf().failCommand(QStringLiteral("CancelaCupom"), QStringLiteral("Erro de comunicação com o ECF"));
        // tela() alone has loaded the sale; RetomaVenda() has not run yet. The count is 0 for the
        // other serial.
        QCOMPARE(r->CDSCadastro().RecordCount(), carregada ? 1 : 0);
        if (carregada)
            QCOMPARE(r->CDSItens().RecordCount(), 1);
        bool bobina = false;
        FakeItensVenda itensVenda(*r);
        // Records whether RetomaVenda() asks for the on-screen roll to be rebuilt, which is
        // expected only for a loaded sale whose coupon is still in VENDA.
        itensVenda.refazBobinaTela = [&] { bobina = true; };
        // The returned text is the notice for the operator. It is empty unless the coupon was in
        // payment, where it tells either that the cancel went through or that it failed.
        const QString aviso = r->RetomaVenda();
        // The coupon in payment is never cancelled without the operator being told.
        QCOMPARE(aviso.contains(QLatin1String("estava em pagamento na impressora e foi cancelado com a venda 41. "
                                              "Valor cancelado: R$ 10,00; registre a venda novamente.")),
                 motivo == 7);
        QCOMPARE(aviso.contains(QStringLiteral("não pôde ser cancelado. Valor no cupom: R$ 10,00. Verifique a "
                                              "impressora e abra a venda")),
                 recusa);
        QCOMPARE(aviso.isEmpty(), motivo != 7 && !recusa);
        // A cancelled sale leaves the dataset empty, while a refused cancel keeps its one record,
        // so the cashier still has the sale on the screen.
        QCOMPARE(r->CDSCadastro().RecordCount(), continua ? 1 : 0);
        // Read from the table and not from the dataset, so a change made only in memory would not
        // pass.
        QCOMPARE(scalar(QStringLiteral("select MOV_MOT from MOVIMENTO where MOV_COD = 41")).toInt(), motivo);
        QCOMPARE(bobina, estado == QLatin1String("VENDA") && carregada);
        // A continued sale must carry the number of the coupon the printer has open.
        if (estado == QLatin1String("VENDA"))
            QCOMPARE(r->pNumCOO, ecf().NumCupom().toInt());
        // A cancel has to reach all sides: the item is marked C in the database, the tape shows
        // the cancelled coupon and the printer is free for the next sale.
        if (motivo == 7) {
            QCOMPARE(scalar(QStringLiteral("select MOI_SIT from MOVIMENTOITENS where MOI_MOV = 41")).toString(),
                     QStringLiteral("C"));
            QVERIFY(ecf().tape().join(QLatin1Char('\n')).contains(QLatin1String("CUPOM FISCAL CANCELADO")));
            QCOMPARE(m_estacao->VerificaEstadoECF(), QStringLiteral("LIVRE"));
        }
    }

    void botoes_data()
    {
        QTest::addColumn<QString>("estado");
        QTest::addColumn<bool>("caixa");
        QTest::addColumn<QStringList>("itens");
        QTest::addColumn<QString>("total");
        // The text has seven places and the sixth is a dot in every row, so A stands in the
        // seventh. "I...D.A" reads as inclui, dav and incluiAPartir enabled and the rest disabled.
        QTest::addColumn<QString>("ligados");   // inclui, cancelaItem, devolucao, pagamento, dav, incluiAPartir

        // A closed till takes away only the inclusion of items; the DAV and the inclusion from
        // other documents stay enabled on a free printer.
        QTest::newRow("sem caixa nada inclui") << "LIVRE" << false << QStringList() << "0" << "....D.A";
        QTest::newRow("livre com caixa") << "LIVRE" << true << QStringList() << "0" << "I...D.A";
        // Once a coupon is open, dav and incluiAPartir go off, and item cancel, returns and
        // payment come on.
        QTest::newRow("venda com total") << "VENDA" << true << QStringList{QStringLiteral("10")} << "10" << "ICVP...";
        // With a total of zero there is nothing to pay, so only P is missing compared with the row
        // above.
        QTest::newRow("itens cancelados sem total") << "VENDA" << true << QStringList{QStringLiteral("C10")} << "0"
                                                    << "ICV....";
        QTest::newRow("venda sem caixa") << "VENDA" << false << QStringList{QStringLiteral("10")} << "10" << ".CVP...";
        QTest::newRow("pagamento") << "PAGAMENTO" << true << QStringList() << "0" << "I......";
        // The open amount of 10 is what switches payment on here; the row above has the same
        // printer state without a sale and gets no P. Item cancel and returns stay off in both.
        QTest::newRow("pagamento deixado por um fechamento que falhou")
            << "PAGAMENTO" << true << QStringList{QStringLiteral("10")} << "10" << "I..P...";
    }
    void botoes()
    {
        QFETCH(QString, estado);
        QFETCH(bool, caixa);
        QFETCH(QStringList, itens);
        QFETCH(QString, total);
        QFETCH(QString, ligados);
        // Coupon, till and sale all have to be in place before tela() loads them.
        cupom(estado);
        if (caixa)
            abreCaixa();
        if (!itens.isEmpty())
            vendaAberta(52, kSerie, m(total), itens);
        auto r = tela();
        QString visto;
        // Captures the state handed on to the main window, which must be the same one the returned
        // struct carries.
        m_f.visaoVenda.habilitaBotaoPrincipal = [&](const QString &e) { visto = e; };
        // Called with an empty state, and the struct still reports the printer's: the rules find
        // the current state themselves.
        const TBotoesVenda b = r->HabilitaBotao(QString());
        QCOMPARE(b.estado, estado);
        QCOMPARE(visto, estado);
        // Folds the flags into one text, so a failed comparison shows all buttons at once. The
        // fixed dot keeps the sixth place.
        const QString obtido = QString(b.inclui ? QLatin1Char('I') : QLatin1Char('.'))
                               + (b.cancelaItem ? QLatin1Char('C') : QLatin1Char('.'))
                               + (b.devolucao ? QLatin1Char('V') : QLatin1Char('.'))
                               + (b.pagamento ? QLatin1Char('P') : QLatin1Char('.'))
                               + (b.dav ? QLatin1Char('D') : QLatin1Char('.'))
                               + QLatin1Char('.')
                               + (b.incluiAPartir ? QLatin1Char('A') : QLatin1Char('.'));
        QCOMPARE(obtido, ligados);
        QCOMPARE(r->VerificaCaixa(), caixa ? QStringLiteral("CAIXA LIVRE") : QStringLiteral("CAIXA FECHADO"));
    }

    void consignado()
    {
        // With this setting alone the consignment button is enabled but not visible; the two flags
        // are separate.
        setting("PRS_UEC", QStringLiteral("S"));
        auto r = tela();
        QVERIFY(!r->HabilitaBotao(QString()).consignadoVisivel);
        QVERIFY(r->HabilitaBotao(QString()).consignado);
        // Changed after the rules were loaded, and the next HabilitaBotao() already follows it, so
        // no new Carrega() is needed.
        setting("PRS_ECP", QStringLiteral("S"));
        QVERIFY(r->HabilitaBotao(QString()).consignadoVisivel);
        // The returns dataset has to be created before a record can be appended. A single return
        // is enough to disable the consignment button.
        r->CDSDevolucao().CreateDataSet();
        r->CDSDevolucao().AppendRecord({1});
        QVERIFY(!r->HabilitaBotao(QString()).consignado);
    }

    void totais_data()
    {
        QTest::addColumn<QString>("vav");
        QTest::addColumn<QStringList>("valores");  // MOV_TOP, MOV_DEV, GRC_DST, CDP_ACR, CDP_DES, MOV_VFR, MOV_CSB
        QTest::addColumn<QString>("dpv");
        QTest::addColumn<QStringList>("esperado"); // MOV_ACR, MOV_DES, MOV_TOT, MOV_PAC, MOV_PDE, DESPAUTA, ACRPAUTA

        // Splits on single spaces, so a double space would add an empty entry and shift the values
        // against the field lists in totais().
        auto l = [](const char *s) { return QString::fromLatin1(s).split(QLatin1Char(' ')); };
        // The price table takes 10% of 100, which is 10, and the group then takes 5% of the
        // remaining 90, which is 4.50. That gives a discount of 14.50 and a total of 85.50.
        // MOV_PDE shows only the 10 of the price table, not the group's 5.
        QTest::newRow("pauta varejo com grupo") << "V" << l("100 0 5 0 0 0 0") << "-10"
                                                << l("0 14.5 85.5 0 10 10 0");
        // 0.5% of 1.00 is 0.005, which rounds up to 0.01 and leaves 0.99.
        QTest::newRow("meio centavo sobe") << "V" << l("1 0 0 0 0 0 0") << "-0.5" << l("0 0.01 0.99 0 0.5 0.5 0");
        // The same half cent, this time from the group's discount with a price table percentage of
        // zero; MOV_PDE therefore stays 0.
        QTest::newRow("grupo meio centavo sobe") << "X" << l("1 0 0.5 0 0 0 0") << "0" << l("0 0.01 0.99 0 0 0 0");
        QTest::newRow("percentual zero sem acrescimo") << "V" << l("100 0 0 0 0 0 0") << "0"
                                                       << l("0 0 100 0 0 0 0");
        // The surcharges build on each other: 2% of 100 gives 102, and 1% of 102 gives 1.02, so
        // MOV_ACR is 3.02. MOV_PAC holds the plain sum of the percentages, 2 + 1 = 3, and ACRPAUTA
        // only the 2.
        QTest::newRow("acrescimo da pauta e da condicao") << "V" << l("100 0 0 1 0 0 0") << "2"
                                                          << l("3.02 0 103.02 3 0 0 2");
        // Returns of 80 exceed the products of 50, so no base is left for a discount and MOV_DES
        // is 0. The total stays at 50 and does not go negative, while the 10% is still reported in
        // MOV_PDE and DESPAUTA.
        QTest::newRow("devolucao acima dos produtos") << "V" << l("50 80 5 0 0 0 0") << "-10"
                                                      << l("0 0 50 0 10 10 0");
        // With MOV_VAV "A" the -10 of the price table is not applied. Freight is added and
        // cashback subtracted: 100 + 10 - 5 = 105.
        QTest::newRow("frete e cashback sem pauta") << "A" << l("100 0 0 0 0 10 5") << "-10"
                                                    << l("0 0 105 0 0 0 0");
    }
    void totais()
    {
        QFETCH(QString, vav);
        QFETCH(QStringList, valores);
        QFETCH(QString, dpv);
        QFETCH(QStringList, esperado);
        setting("PRS_UPV", QStringLiteral("S"));
        setting("PRS_DPV", QVariant::fromValue(m(dpv)));
        auto r = tela();
        TClientDataSet &c = r->CDSCadastro();
        // The record is only filled in memory and never posted; Cancel() at the end discards it.
        c.Append();
        c.FieldByName(QStringLiteral("MOV_VAV"))->SetAsString(vav);
        // Same order as the values in each row, because both lists are walked with one index.
        const QStringList campos{QStringLiteral("MOV_TOP"), QStringLiteral("MOV_DEV"), QStringLiteral("GRC_DST"),
                                 QStringLiteral("CDP_ACR"), QStringLiteral("CDP_DES"), QStringLiteral("MOV_VFR"),
                                 QStringLiteral("MOV_CSB")};
        for (int i = 0; i < campos.size(); ++i)
            c.FieldByName(campos[i])->SetAsCurrency(m(valores[i]));
        r->CalculaTotalVenda();
        // Same order as the expected values; a field added here needs a value in every row.
        const QStringList saidas{QStringLiteral("MOV_ACR"), QStringLiteral("MOV_DES"), QStringLiteral("MOV_TOT"),
                                 QStringLiteral("MOV_PAC"), QStringLiteral("MOV_PDE"), QStringLiteral("DESPAUTA"),
                                 QStringLiteral("ACRPAUTA")};
        for (int i = 0; i < saidas.size(); ++i)
            QCOMPARE(c.FieldByName(saidas[i])->AsCurrency(), m(esperado[i]));
        c.Cancel();
    }

    void novoCabecalho()
    {
        // One sales channel and one seller are inserted, and the new header is expected to come up
        // with both already chosen.
        exec(QStringLiteral("insert into CANALVENDA (CNV_COD, CNV_DES) values (1, 'LOJA')"));
        exec(QStringLiteral("insert into FUNCIONARIO (FUN_COD, FUN_NOM, FUN_VND) values (7, 'ANA', 'S')"));
        abreCaixa();
        auto r = tela();
        QCOMPARE(r->mQtdVendedor, 1);
        QCOMPARE(r->mFormatItens, QStringLiteral(",0.000"));
        // Set before Append(), because the new record should take its price table from here: V in
        // MOV_VAV, shown as VAREJO in PAUTA.
        r->mPautaRetorno = {QStringLiteral("V"), 0};
        TClientDataSet &c = r->CDSCadastro();
        // The test sets none of the fields compared next, so their values come from what the rules
        // do on a new record.
        c.Append();
        QCOMPARE(c.FieldByName(QStringLiteral("MOV_MOT"))->AsInteger(), 1);
        QCOMPARE(c.FieldByName(QStringLiteral("MOV_NFE"))->AsString(), kSerie);
        QCOMPARE(c.FieldByName(QStringLiteral("MOV_VAV"))->AsString(), QStringLiteral("V"));
        QCOMPARE(c.FieldByName(QStringLiteral("MOV_FUN"))->AsInteger(), 7);
        QCOMPARE(c.FieldByName(QStringLiteral("MOV_CNV"))->AsInteger(), 1);
        QCOMPARE(c.FieldByName(QStringLiteral("CNV_DES"))->AsString(), QStringLiteral("LOJA"));
        QCOMPARE(c.FieldByName(QStringLiteral("MOV_TPC"))->AsString(), QStringLiteral("CPF"));
        QCOMPARE(c.FieldByName(QStringLiteral("PAUTA"))->AsString(), QStringLiteral("VAREJO"));
        // The one value typed by the test, used further down to recognise the header after it has
        // been read back.
        c.FieldByName(QStringLiteral("MOV_TOP"))->SetAsCurrency(m(QStringLiteral("30")));
        c.Post();
        // The test assigns no key, so a positive MOV_COD shows that one was given by the time of
        // the post.
        QVERIFY(c.FieldByName(QStringLiteral("MOV_COD"))->AsInteger() > 0);
        // The header written through the provider comes back as this printer's open sale.
        QCOMPARE(c.ApplyUpdates(0), 0);
        // Reads the sale again, so the 30 compared below has made the trip through the database.
        r->RecarregaVenda();
        QCOMPARE(r->CDSCadastro().RecordCount(), 1);
        QCOMPARE(r->CDSCadastro().FieldByName(QStringLiteral("MOV_TOP"))->AsCurrency(), m(QStringLiteral("30")));
    }

    // Esc after "Deseja sair da venda?": a sale with returns stays while the printer is in a sale.
    void saida_data()
    {
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QString>("devolucao");
        QTest::addColumn<bool>("principalPedeFicar");
        QTest::addColumn<bool>("fecha");
        QTest::addColumn<QString>("mensagem");
        // How often the main window is asked to cancel the coupon: once in the rows with an open
        // coupon, never with a free printer.
        QTest::addColumn<int>("cancelamentos");
        QTest::addColumn<QString>("naLista"); // returns typed but MOV_DEV read back as 0 by a reload

        const QString aviso = QStringLiteral("Venda possui devolução, deve ser cancelada antes de sair!");
        QTest::newRow("devolucao com cupom em venda") << "VENDA" << "15" << false << false << aviso << 1 << "";
        QTest::newRow("devolucao com cupom em pagamento") << "PAGAMENTO" << "15" << false << false << aviso << 1 << "";
        // MOV_DEV is 0 but the list still holds 15, so looking at the header field alone would let
        // this sale go.
        QTest::newRow("devolucao so na lista depois de recarga") << "VENDA" << "0" << false << false << aviso << 1 << "15";
        // The cancel is offered and declined, yet the screen closes: without returns an open
        // coupon does not hold the operator.
        QTest::newRow("sem devolucao sai") << "VENDA" << "0" << false << true << "" << 1 << "";
        QTest::newRow("livre com devolucao sai") << "LIVRE" << "15" << false << true << "" << 0 << "";
        // The main window can keep the screen open with no message, even where the sale itself
        // gives no reason.
        QTest::newRow("principal pede para ficar") << "LIVRE" << "0" << true << false << "" << 0 << "";
    }
    void saida()
    {
        QFETCH(QString, estado);
        QFETCH(QString, devolucao);
        QFETCH(bool, principalPedeFicar);
        QFETCH(bool, fecha);
        QFETCH(QString, mensagem);
        QFETCH(int, cancelamentos);
        QFETCH(QString, naLista);
        cupom(estado);
        vendaAberta(61, kSerie, m(QStringLiteral("10")), {QStringLiteral("10")});
        auto r = tela();
        int pedidos = 0;
        // Only counts the request and leaves the coupon as it is, so SaidaVenda() has to decide
        // with the coupon still open.
        m_f.visaoVenda.cancelaCupomPrincipal = [&] { ++pedidos; };   // the operator declined the cancellation
        m_f.visaoVenda.principalPedeFicar = [&] { return principalPedeFicar; };
        TClientDataSet &c = r->CDSCadastro();
        // The change is posted to the loaded dataset only, not applied to the database, which is
        // enough for SaidaVenda() to see it.
        c.Edit();
        c.FieldByName(QStringLiteral("MOV_DEV"))->SetAsCurrency(m(devolucao));
        c.Post();
        // Fills the returns list independently of MOV_DEV, to let the two disagree.
        if (!naLista.isEmpty()) {
            TClientDataSet &d = r->CDSDevolucao();
            if (!d.Active())
                d.CreateDataSet();
            d.Append();
            d.FieldByName(QStringLiteral("SUBTOT"))->SetAsCurrency(m(naLista));
            d.Post();
        }
        const TSaidaVenda s = r->SaidaVenda();
        QCOMPARE(s.fecha, fecha);
        QCOMPARE(s.mensagem, mensagem);
        QCOMPARE(pedidos, cancelamentos);
        // Holds in every row, whether the screen closes or stays.
        QCOMPARE(c.FieldByName(QStringLiteral("MOV_TTC"))->AsInteger(), 1);
    }

    void erroGravacao_data()
    {
        QTest::addColumn<QString>("erro");
        QTest::addColumn<QString>("texto");

        QTest::newRow("chave repetida") << "Key violation." << "Informação já existente !";
        // The field name is taken from between the quotes of the original error and put into the
        // message.
        QTest::newRow("campo sem valor") << "Field 'MOV_FUN' must have a value"
                                         << "O campo MOV_FUN Deve Ser Preenchido!";
        QTest::newRow("campo obrigatorio") << "Field value required" << "Existem campos obrigatórios não preenchidos, verifique!";
        QTest::newRow("data invalida") << "'31/02/2024' is not a valid date" << "Data inválida!";
        // An error that matches none of the known texts is shown unchanged, so its cause is not
        // lost.
        QTest::newRow("outro erro") << "lock conflict on no wait transaction" << "lock conflict on no wait transaction";
    }
    void erroGravacao()
    {
        QFETCH(QString, erro);
        QFETCH(QString, texto);
        auto r = tela();
        // Collects the messages from here on, so the handlers can run without anyone answering a
        // dialog.
        MessageRecorder rec;
        // The handler hooked to every dataset of the sale shows the text and aborts the post.
        for (TClientDataSet *ds : {&r->CDSCadastro(), &r->CDSItens(), &r->CDSDevolucao(), &r->CDSEpc()})
            QCOMPARE(ds->OnPostError(*ds, EDatabaseError(erro)), daAbort);
        // Four datasets are tried, so the same text must come exactly four times.
        QCOMPARE(rec.texts(MessageKind::Information), QStringList(4, texto));
    }

    void erroReconciliacao()
    {
        auto r = tela();
        MessageRecorder rec;
        // The answer depends on the case: the failed insert of the header aborts, while the failed
        // delete of an item further down is cancelled.
        QCOMPARE(r->CDSCadastro().OnReconcileError(r->CDSCadastro(), ukInsert, EDatabaseError(QStringLiteral("X"))),
                 raAbort);
        QCOMPARE(r->CDSItens().OnReconcileError(r->CDSItens(), ukDelete, EDatabaseError(QStringLiteral("Y"))), raCancel);
        // Each error gives two warnings in order, first what could not be done and then the
        // original text. The outer parentheses keep the commas inside the braces from being read
        // as further macro arguments.
        QCOMPARE(rec.texts(MessageKind::Warning),
                 (QStringList{QStringLiteral("Não foi possível inserir os dados."),
                              QStringLiteral("Mensagem de erro:\r\rInforme a mensagem abaixo ao suporte!\r\rX"),
                              QStringLiteral("Não foi possível excluir os dados."),
                              QStringLiteral("Mensagem de erro:\r\rInforme a mensagem abaixo ao suporte!\r\rY")}));
    }

    void mensagemTransitoria()
    {
        auto r = tela();
        // Starts the count. Four ticks return false here, and a fifth without a restart would
        // already end the message.
        r->MensagemSistema();
        for (int i = 0; i < 4; ++i)
            QVERIFY(!r->TickMensagem(true));
        // A new message restarts the count.
        r->MensagemSistema();
        // Without the restart the first of these ticks would be the fifth and return true.
        for (int i = 0; i < 4; ++i)
            QVERIFY(!r->TickMensagem(true));
        // Fifth tick since the restart: the time is up and the counter goes back to zero.
        QVERIFY(r->TickMensagem(true));
        // With false passed in, the tick reports nothing and does not start counting.
        QVERIFY(!r->TickMensagem(false));
        QCOMPARE(r->mSegMensagem, 0);
    }

    void removeCliente()
    {
        // With both settings on and a return in the list, the customer may not be removed. Turning
        // PRS_VDVI off further down lifts the block.
        setting("PRS_BDEV", QStringLiteral("S"));
        setting("PRS_VDVI", QStringLiteral("S"));
        vendaAberta(71, kSerie, m(QStringLiteral("10")));
        // Written to the table before tela(), so the customer arrives through the normal load of
        // the open sale.
        exec(QStringLiteral("update MOVIMENTO set MOV_TPC = 'CPF', MOV_INC = '12345678909' where MOV_COD = 71"));
        auto r = tela();
        r->pAdverteCliente = QStringLiteral("12345678909");
        r->CDSDevolucao().CreateDataSet();
        r->CDSDevolucao().AppendRecord({1});
        const Result<> recusado = r->RemoveCliente();
        QVERIFY(!recusado.ok());
        QCOMPARE(recusado.message(), QStringLiteral("Não é possível alterar o cliente com devoluções informadas!"));
        // The refusal must leave the header as it was, not clear the customer first and complain
        // afterwards.
        QVERIFY(!r->CDSCadastro().FieldByName(QStringLiteral("MOV_INC"))->IsNull());
        // The return stays in the list and the rules are the same object, so this setting alone
        // makes the difference.
        setting("PRS_VDVI", QStringLiteral("N"));
        const Result<> removido = r->RemoveCliente();
        QVERIFY(removido.ok());
        QCOMPARE(removido.message(), QString());
        QVERIFY(r->CDSCadastro().FieldByName(QStringLiteral("MOV_INC"))->IsNull());
        // The remembered customer is cleared together with the header field, so it does not
        // outlast the customer it belongs to.
        QVERIFY(r->pAdverteCliente.isEmpty());
    }

    // The releases of the sale reach the till's occurrence log when the screen closes, with the
    // till open; without one they are dropped.
    void ocorrenciasDaVenda_data()
    {
        QTest::addColumn<bool>("caixaAberto");
        QTest::addColumn<int>("gravadas");
        QTest::newRow("caixa aberto") << true << 2;
        QTest::newRow("sem caixa") << false << 0;
    }
    void ocorrenciasDaVenda()
    {
        QFETCH(bool, caixaAberto);
        QFETCH(int, gravadas);
        if (caixaAberto)
            abreCaixa();
        auto r = tela();
        // The releases are only collected in the list here; nothing reaches the table before
        // GravaOcorrenciasVenda().
        AdicionaOcorrencia(r->mOcorrenciaSenha, QStringLiteral("Exclusão do produto 1 da venda liberada com senha gerente."),
                           tuGerente, tpVenda, 0);
        AdicionaOcorrencia(r->mOcorrenciaSenha, QStringLiteral("Venda para cliente inativo com senha gerente."),
                           tuGerente, tpVenda, 0);
        r->GravaOcorrenciasVenda();
        QCOMPARE(m_f.scalar(QStringLiteral("select count(*) from MOVIMENTOCAIXAOCORRENCIA")).toInt(), gravadas);
        // The list is emptied in both rows, so a second call would not write the same releases
        // again.
        QVERIFY(r->mOcorrenciaSenha.IsEmpty());
        // The lowest MXO_COD belongs to the first release added, so the log keeps the order in
        // which they were given.
        if (gravadas > 0)
            QCOMPARE(m_f.scalar(QStringLiteral("select MXO_DES from MOVIMENTOCAIXAOCORRENCIA order by MXO_COD rows 1"))
                         .toString()
                         .trimmed(),
                     QStringLiteral("Exclusão do produto 1 da venda liberada com senha gerente."));
    }
};

// The moc output is included right after this because the Q_OBJECT class is declared in a .cpp and
// not in a header.
PDV_TEST_MAIN(TstMovVendaRules)
#include "tst_movvenda_rules.moc"
