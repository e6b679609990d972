// F11 of the counter sale on a database copy: the settled shipment lines become items sold out of
// consignment and the stored header names the shipments, the customer, the seller and the origin.
#include <sale/movvenda_consignado.h>
#include <sale/feravisoproduto.h>
#include <sale/movvendaconsignado.h>
#include <sale/movvenda_itens.h>
#include <sale/movvenda_rules.h>

#include <core/clientdataset.h>
#include <core/machineaddress.h>
#include <fiscal/ecf/dm_ecf.h>
#include <tests/sale/vendafixture.h>
#include <tests/support/fakevisaovenda.h>
#include <tests/support/messagerecorder.h>

#include <QtCore/QFile>
#include <QtCore/QMap>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTableWidget>

#include <functional>
#include <utility>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

namespace {

// Runs the F11 settlement on real sale rules and a test database, with the settlement form and the
// sale screen replaced by fakes. AcertoFalso turns short texts into shipment lines,
// VisaoConsignadoFalsa hands it to TMovVendaConsignado, and BtnConsignadoClick then asks the
// screen callback for each product while the coupon openings reach FakeItensVenda. Results are
// compared with the recorded calls and with the header of sale 500 read back from MOVIMENTO. One
// test instead uses the real settlement form, to check its bar code box. The form must be placed
// in the fake screen before the click, which takes ownership of it.
constexpr int kVendaConsignado = 500;
// Kept as digits, as the database and pAdverteCliente hold it; the screen label shows it as
// 123.456.789-09.
const QString kCpfConsignado = QStringLiteral("12345678909");

// The settlement form as a list the test fills; "120:1:2" is shipment 120, seller 1, 2 pieces;
// "120:1:01=2/03=1" a gridded line with 2 pieces of size 01 and 1 of size 03; a trailing
// ":obs" gives the shipment an observation; a leading "-" leaves the line unselected; "@6.00"
// after the pieces is the line's share of its item's discount, billed off the shipment's price.
class AcertoFalso : public AcertoConsignado {
public:
    TClientDataSet lista;
    // What Executa answers: false stands for a form closed without OK.
    bool confirma = true;
    TAcertoVendaTextos textos;
    QMap<int, Currency> precos; // the unit price each line (ETE_COD) shows

    // Creates the fields first, then appends one record per text. ETE_COD counts every line from
    // 1, unselected ones included, so in "120:2:2", "-133:2:1" the unselected line is number 2.
    explicit AcertoFalso(const QStringList &linhas)
    {
        for (const char *c : {"SELECAO", "MOV_COD", "MOV_FUN", "MOV_CNV", "MOV_EPT", "ETE_COD", "ETE_PRO", "ETE_GRD"})
            lista.AddField(QLatin1String(c), ftInteger);
        for (const char *c : {"MOV_OB2", "FUN_NOM", "CNV_DES", "MOV_VAV", "ETE_TPC", "ETE_INC"})
            lista.AddField(QLatin1String(c), ftString, 80);
        for (const char *c : {"ETE_PRU", "QTD", "VLR", "ETE_QTD", "ETE_DES"})
            lista.AddField(QLatin1String(c), ftCurrency);
        // Creates Q01 to Q14. The two-digit padding matters because the size in a line, such as
        // "03", is appended to "Q" to find its field.
        for (int i = 1; i <= 14; ++i)
            lista.AddField(QStringLiteral("Q%1").arg(i, 2, 10, QLatin1Char('0')), ftInteger);
        lista.CreateDataSet();
        int ete = 0;
        // Taken by copy because the leading "-" is removed from the text before it is split.
        for (QString l : linhas) {
            const bool marcada = !l.startsWith(QLatin1Char('-'));
            if (!marcada)
                l.remove(0, 1);
            QStringList p = l.split(QLatin1Char(':'));
            const Currency desconto = Currency::fromString(p.at(2).section(QLatin1Char('@'), 1));
            p[2] = p.at(2).section(QLatin1Char('@'), 0, 0);
            lista.Append();
            // Writes into the record being appended, so it may be used only between Append and
            // Post.
            const auto poe = [this](const char *c, const QVariant &v) { lista.FieldByName(QLatin1String(c))->SetValue(v); };
            poe("SELECAO", marcada ? 1 : 0);
            poe("MOV_COD", p.at(0).toInt());
            poe("MOV_FUN", p.at(1).toInt());
            poe("FUN_NOM", QStringLiteral("VENDEDOR %1").arg(p.at(1)));
            poe("MOV_CNV", 1);
            poe("CNV_DES", QStringLiteral("LOJA"));
            poe("MOV_VAV", QStringLiteral("V"));
            poe("MOV_EPT", 0);
            poe("ETE_COD", ++ete);
            poe("ETE_PRO", 10);
            // The full price is stored even on a discounted line, with the discount apart in
            // ETE_DES. The settlement itself has to work out the price charged.
            poe("ETE_PRU", QVariant::fromValue(Currency::fromString(QStringLiteral("25.90"))));
            poe("ETE_TPC", QStringLiteral("CPF"));
            poe("ETE_INC", kCpfConsignado);
            // A gridded line fills ETE_GRD and its size fields, leaving QTD, ETE_QTD and ETE_DES
            // unset. "01=2/03=1" writes Q01 = 2 and Q03 = 1.
            if (p.at(2).contains(QLatin1Char('='))) {
                poe("ETE_GRD", 1);
                for (const QString &t : p.at(2).split(QLatin1Char('/')))
                    poe(QStringLiteral("Q%1").arg(t.section(QLatin1Char('='), 0, 0)).toLatin1().constData(),
                        t.section(QLatin1Char('='), 1).toInt());
            } else {
                poe("QTD", QVariant::fromValue(Currency::fromString(p.at(2))));
                poe("ETE_QTD", QVariant::fromValue(Currency::fromString(p.at(2))));
                poe("ETE_DES", QVariant::fromValue(desconto));
            }
            precos[ete] = Currency::fromString(QStringLiteral("25.90"));
            // The line's discount is spread over its pieces, rounded to four places: 2 pieces with
            // 5.80 off give 25.90 - 2.90 = 23.00 each. A line with "@" therefore needs a plain
            // quantity above zero, not a list of sizes.
            if (desconto > Currency())
                precos[ete] -= (desconto / Currency::fromString(p.at(2))).roundTo(4);
            // The observation is the fourth part of the text, so it cannot itself contain a colon.
            if (p.size() > 3)
                poe("MOV_OB2", p.at(3));
            lista.Post();
        }
    }
    // Answers at once without opening a window and keeps the texts it was given.
    bool Executa(const TAcertoVendaTextos &t) override
    {
        textos = t;
        return confirma;
    }
    // Refers to the fake's own list, so it is valid only while the form lives.
    TClientDataSet &CDSCadastro() override { return lista; }
    QString LblSelecao() const override { return QStringLiteral("MARIA DA SILVA"); }
};

// The sale screen as F11 sees it: hands over the settlement form once, records what is shown,
// and lets the test answer the item road and the occurrences list.
class VisaoConsignadoFalsa : public TMovVendaConsignado::TVisao {
public:
    // Raw pointer set by the test; ownership passes on in CriaAcerto.
    AcertoConsignado *acerto = nullptr;
    // Accepts every product unless a test replaces it.
    std::function<bool(const TParametroProduto &)> produto = [](const TParametroProduto &) { return true; };
    std::function<bool(const QString &, const QString &, bool)> ocorrencias = [](const QString &, const QString &,
                                                                                 bool) { return true; };
    QString cliente;

    // Empties the pointer while handing the form over, so a second call returns null instead of
    // creating a second owner of the same object.
    std::unique_ptr<AcertoConsignado> CriaAcerto() override
    {
        return std::unique_ptr<AcertoConsignado>(std::exchange(acerto, nullptr));
    }
    bool Produto(const TParametroProduto &p) override { return produto(p); }
    bool Ocorrencias(const QString &titulo, const QString &texto, bool libera) override
    {
        return ocorrencias(titulo, texto, libera);
    }
    void MostraCliente(const QString &rotulo) override { cliente = rotulo; }
    // Calls that merely refresh or lock the screen have nothing to act on here.
    void AtualizaQtdVenda() override {}
    void HabilitaBotao() override {}
    void BloqueiaEntrada(bool) override {}
    void Cursor(bool) override {}
    bool CarregaPautaPadrao() override { return true; }
};

} // namespace

// Each test and data row starts from the same state: cash open, sellers 1 and 2, the customer
// registered and sale 500 open.
class TstMovVendaConsignado : public QObject {
    Q_OBJECT

    VendaFixture m_f;
    // The station is built on the fixture's data module and the sale rules on the station, so the
    // members are declared in that order and released in the reverse one.
    std::unique_ptr<EcfStation> m_estacao;
    // Created by the tests and not by init, because acerto first changes a property and the sale's
    // seller, and Carrega must run after that.
    std::unique_ptr<TMovVendaRules> m_venda;

private slots:
    void init()
    {
        QString erro;
        // Has to be named before monta runs; codigoDeBarrasNoAcerto later puts the text "T" in
        // this property.
        m_f.camposTexto = {QStringLiteral("PRS_CUNI")};
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        m_f.abreCaixa();
        const QString ini = m_f.dir->filePath(QStringLiteral("estacao.ini"));
        m_estacao = std::make_unique<EcfStation>(*m_f.dm->ECF(), ini);
        m_estacao->setPropriedade(&m_f.dm->QryPropriedade());
        // The same numbers and names that the settlement lines carry for their sellers.
        for (int f : {1, 2})
            m_f.exec(QStringLiteral("insert into FUNCIONARIO (FUN_COD, FUN_NOM, FUN_VND) values (?, ?, 'S')"),
                     {f, QStringLiteral("VENDEDOR %1").arg(f)});
        m_f.exec(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ) values ('CPF', ?, 'MARIA DA SILVA')"),
                 {kCpfConsignado});
        m_f.vendaAberta(kVendaConsignado, VendaFixture::serie(), Currency());
    }
    void cleanup()
    {
        // The sale goes before the station it uses, and both before the fixture's data module.
        m_venda.reset();
        m_estacao.reset();
        m_f.desmonta();
    }

    void acerto_data()
    {
        QTest::addColumn<QStringList>("linhas");
        QTest::addColumn<QString>("tipoPauta");
        QTest::addColumn<QString>("ob3");
        // The seller expected in MOV_FUN afterwards; the sale starts with seller 1.
        QTest::addColumn<int>("vendedor");
        // One entry per product call, as situation/pieces/size, with "-" where the line has no
        // grid.
        QTest::addColumn<QString>("chamadas");
        // One entry per coupon opening: 1 when opened as consignment, 0 when not.
        QTest::addColumn<QString>("aberturas");
        QTest::addColumn<QString>("observacoes");
        // With sellers 2 and 1 among the lines, neither is taken from them: the sale keeps seller
        // 1, which it already had.
        QTest::newRow("duas remessas de vendedores diferentes")
            << QStringList{"120:2:2", "133:1:1"} << "V" << "REF REMESSA(S): 120,133" << 1 << "V/2/-,V/1/-"
            << "1,1" << "";
        // Both lines belong to seller 2, who replaces the sale's seller 1.
        QTest::newRow("um vendedor fica na venda")
            << QStringList{"120:2:2", "133:2:1"} << "V" << "REF REMESSA(S): 120,133" << 2 << "V/2/-,V/1/-"
            << "1,1" << "";
        // The shipment is named once in the header, yet both of its lines are sold.
        QTest::newRow("mesma remessa em duas linhas")
            << QStringList{"120:2:2", "120:2:1"} << "V" << "REF REMESSA(S): 120" << 2 << "V/2/-,V/1/-" << "1,1"
            << "";
        // The unselected line leaves no trace: shipment 133 is not named, its piece is not sold
        // and its observation is not shown.
        QTest::newRow("linha não marcada fica de fora")
            << QStringList{"120:2:2", "-133:2:1:ENTREGAR"} << "V" << "REF REMESSA(S): 120" << 2 << "V/2/-" << "1"
            << "";
        // Each size is a product call of its own, but the coupon opening is asked once for the
        // whole line.
        QTest::newRow("grade com dois tamanhos")
            << QStringList{"120:2:01=2/03=1"} << "V" << "REF REMESSA(S): 120" << 2 << "V/2/01,V/1/03" << "1" << "";
        // The calls look like those of a line without discount. What this row checks is the price,
        // 23.00 instead of 25.90, compared in the product callback.
        QTest::newRow("desconto da peça no preço cobrado") << QStringList{"120:2:2@5.80"} << "V"
                                                           << "REF REMESSA(S): 120" << 2 << "V/2/-"
                                                           << "1"
                                                           << "";
        // With PRS_TPTA "M" and MOV_EPT 0 on the shipment, the coupon is not opened as consignment
        // and the header is expected to hold MOV_VAV "P" instead of "V".
        QTest::newRow("pauta sem lista na remessa")
            << QStringList{"120:2:1"} << "M" << "REF REMESSA(S): 120" << 2 << "V/1/-" << "0" << "";
        // Only the shipment that has an observation appears in the list, prefixed with its number.
        QTest::newRow("observações das remessas")
            << QStringList{"120:2:1:PAGAR NA SEXTA", "133:2:1"} << "V" << "REF REMESSA(S): 120,133" << 2
            << "V/1/-,V/1/-" << "1,1" << "REMESSA 120: PAGAR NA SEXTA";
        QStringList muitas;
        for (int r = 1000; r < 1020; ++r)
            muitas << QStringLiteral("%1:2:1").arg(r);
        // The prefix takes 16 characters and 13 four-digit numbers with 12 commas take 64, exactly
        // 80 together. Shipment 1013 would make it 85, so the text ends at 1012 with no number cut
        // in half, while all 20 lines are still sold.
        QTest::newRow("muitas remessas cortadas em 80")
            << muitas << "V"
            << QStringLiteral("REF REMESSA(S): 1000,1001,1002,1003,1004,1005,1006,1007,1008,1009,1010,1011,1012")
            << 2 << QStringList(QList<QString>(20, QStringLiteral("V/1/-"))).join(QLatin1Char(','))
            << QStringList(QList<QString>(20, QStringLiteral("1"))).join(QLatin1Char(',')) << "";
    }
    void acerto()
    {
        QFETCH(QStringList, linhas);
        QFETCH(QString, tipoPauta);
        m_f.setting("PRS_TPTA", tipoPauta);
        // Gives the sale a known seller, so a stored 2 proves that the settlement changed it. Like
        // the property above, it must be in place before Carrega.
        m_f.exec(QStringLiteral("update MOVIMENTO set MOV_FUN = 1 where MOV_COD = ?"), {kVendaConsignado});
        m_venda = std::make_unique<TMovVendaRules>(*m_f.dm, *m_estacao, m_f.servicos, m_f.visaoVenda);
        m_venda->Carrega();
        QStringList abertas, feitas, vistas;
        QString cliente;
        FakeItensVenda itensVenda(*m_venda);
        // Records how each opening was asked for and answers true so the settlement goes on.
        itensVenda.abreCupom = [&](bool consignado) {
            abertas << QString::number(consignado ? 1 : 0);
            return true;
        };
        VisaoConsignadoFalsa visao;
        TMovVendaConsignado f11(*m_f.dm, *m_venda, visao);
        auto *acerto = new AcertoFalso(linhas);
        // Copied before the click, because the form then belongs to the settlement and may be gone
        // when the product callback or the checks need the prices.
        const QMap<int, Currency> precos = acerto->precos;
        visao.acerto = acerto;
        // Collects faults instead of asserting on the spot: QVERIFY and QCOMPARE return without a
        // value, which a callback returning bool cannot do.
        QStringList problemas;
        visao.produto = [&](const TParametroProduto &p) {
            // FEstoqueTerceiros carries the line's ETE_COD, so it must be above zero; it is also
            // the key used to look up the expected price.
            if (p.FEcfEstoque || p.FCampo != QLatin1String("PRO_COD") || p.FCodigo != QLatin1String("10")
                || p.FEstoqueTerceiros <= 0)
                problemas << QStringLiteral("parâmetro");
            if (p.FValor != precos.value(p.FEstoqueTerceiros))
                problemas << QStringLiteral("preço %1").arg(p.FValor.toDouble());
            // Two pieces of size 01 become "V/2/01".
            feitas << p.FSituacao + QLatin1Char('/') + QString::number(int(p.FQuantidade.toDouble())) + QLatin1Char('/')
                          + (p.FPosicaoGrade.isEmpty() ? QStringLiteral("-") : p.FPosicaoGrade);
            return true;
        };
        visao.ocorrencias = [&](const QString &titulo, const QString &texto, bool libera) {
            // The observations are shown for information, so the list must come without the
            // release option.
            if (titulo != QStringLiteral("Observações das remessas selecionadas") || libera)
                problemas << QStringLiteral("observações");
            vistas << texto;
            return true;
        };
        MessageRecorder msgs;
        f11.BtnConsignadoClick();
        cliente = visao.cliente;
        // A settlement that works shows no message; any text recorded here also explains the
        // failure.
        QVERIFY2(msgs.texts().isEmpty(), qPrintable(msgs.texts().join(QLatin1Char('|'))));
        QVERIFY2(problemas.isEmpty(), qPrintable(problemas.join(QLatin1Char(','))));

        QFETCH(QString, chamadas);
        QCOMPARE(feitas.join(QLatin1Char(',')), chamadas);
        QFETCH(QString, aberturas);
        QCOMPARE(abertas.join(QLatin1Char(',')), aberturas);
        QFETCH(QString, observacoes);
        QCOMPARE(vistas.join(QLatin1Char('|')), observacoes);
        QCOMPARE(cliente, QStringLiteral("123.456.789-09 MARIA DA SILVA"));
        QCOMPARE(m_venda->pAdverteCliente, kCpfConsignado);

        QFETCH(QString, ob3);
        QFETCH(int, vendedor);
        // Joined into one text in SQL, where a single null field makes the whole result null, so a
        // field left unwritten fails the comparison.
        const QString gravado = m_f.scalar(QStringLiteral("select MOV_OB3 || '|' || MOV_ORI || '|' || MOV_FUN || '|' || "
                                                          "MOV_TPC || '|' || MOV_INC || '|' || MOV_VAV from MOVIMENTO "
                                                          "where MOV_COD = %1").arg(kVendaConsignado))
                                    .toString();
        // For one plain line of seller 2 this reads "REF REMESSA(S): 120|3|2|CPF|12345678909|V",
        // with 3 expected in MOV_ORI.
        QCOMPARE(gravado, QStringLiteral("%1|3|%2|CPF|%3|%4")
                              .arg(ob3)
                              .arg(vendedor)
                              .arg(kCpfConsignado, tipoPauta == QLatin1String("M") ? QStringLiteral("P") : QStringLiteral("V")));
    }

    // The settlement form's bar code: a unique piece passes the unique-piece check before it
    // marks a line of its product; a piece of another movement, the same piece twice and an
    // unknown code are refused with their own warnings.
    void codigoDeBarrasNoAcerto()
    {
        // Works whether or not the property already has its record, thanks to the matching clause.
        m_f.exec(QStringLiteral("update or insert into PROPRIEDADE (PRP_COD, PRP_TIP, PRP_CHA) values ('PRS_CUNI', 'C', 'T') "
                                "matching (PRP_COD)"));
        m_f.exec(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_TRI, PRO_VLR, PRO_QTD) "
                                "values (10, '10', 'BLUSA', 'S', 25.90, 5)"));
        m_f.exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_FUN, MOV_ORI) "
                                "values (120, 1, 'F', ?, 1, 0)"),
                 {QDate::currentDate()});
        m_f.exec(QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, MOI_PRU) "
                                "values (12001, 120, 10, 'S', 2, 25.90)"));
        // The shipment's item of 2 pieces is held by the customer as two records of 1 piece, which
        // gives the form two lines of the same product to mark.
        for (int ete : {1, 2})
            m_f.exec(QStringLiteral("insert into ESTOQUETERCEIROS (ETE_COD, ETE_MOI, ETE_TPC, ETE_INC, ETE_PRO, ETE_DTE, "
                                    "ETE_QTD, ETE_PRU) values (?, 12001, 'CPF', ?, 10, ?, 1, 25.90)"),
                     {ete, kCpfConsignado, QDate::currentDate()});
        // All three codes belong to product 10. The unique pieces differ in CBA_TMO, and the form
        // accepts U0001 and refuses U0002; N0001 is not unique.
        for (auto [cod, tip, tmo] : std::initializer_list<std::tuple<const char *, const char *, int>>{
                 {"U0001", "U", 3}, {"U0002", "U", 1}, {"N0001", "N", 0}})
            m_f.exec(QStringLiteral("insert into CODIGOBARRAS (CBA_COD, CBA_PRO, CBA_TIP, CBA_SIT, CBA_TMO) "
                                    "values (?, 10, ?, 'S', ?)"),
                     {QString::fromLatin1(cod), QString::fromLatin1(tip), tmo});
        m_f.setting("PRS_CUNI", QStringLiteral("T"));

        m_f.exec(QStringLiteral("update or insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ) values ('CPF', ?, "
                                "'MARIA DA SILVA') matching (CLI_TIP, CLI_INF)"),
                 {kCpfConsignado});

        TFrmMovVendaConsignado acerto(nullptr, *m_f.dm, QStringLiteral("V"));
        acerto.CBAcerto->setCurrentIndex(1);
        QVERIFY(acerto.CarregaCliente(kCpfConsignado));
        // The marks compared below have one character per line, so they rely on there being
        // exactly two.
        QCOMPARE(acerto.DBGPesquisa->rowCount(), 2);
        MessageRecorder msgs;
        QStringList avisos;
        // Reads one code as the scanner would: queues an answer for a warning that may open, types
        // the code and emits returnPressed, which runs the form's handler directly. The answer
        // notes the warning's text and accepts the dialog. The queued answers are all alike, so it
        // does not matter which of them meets a warning.
        const auto le = [&](const char *codigo) {
            msgs.queueForm([&avisos](QDialog *d) {
                if (auto *a = qobject_cast<TFrmFerAvisoProduto *>(d))
                    avisos << a->LblMensagem->toPlainText();
                return int(QDialog::Accepted);
            });
            acerto.EdtCodBarra->setText(QString::fromLatin1(codigo));
            emit acerto.EdtCodBarra->returnPressed();
        };
        // Shows the check boxes of column 0 as text, "x" for marked and "." for unmarked; "x."
        // means that just the first line is marked.
        const auto marcadas = [&] {
            QString m;
            for (int r = 0; r < acerto.DBGPesquisa->rowCount(); ++r)
                m += acerto.DBGPesquisa->item(r, 0)->checkState() == Qt::Checked ? QLatin1Char('x') : QLatin1Char('.');
            return m;
        };
        le("U0002");
        QCOMPARE(marcadas(), QStringLiteral(".."));
        le("U0001");
        QCOMPARE(marcadas(), QStringLiteral("x."));
        // The second line holds the same product and is still free, yet it must stay unmarked
        // because this piece was already read.
        le("U0001");
        QCOMPARE(marcadas(), QStringLiteral("x."));
        // A code that is not unique passes without the piece check and marks the next free line of
        // its product.
        le("N0001");
        QCOMPARE(marcadas(), QStringLiteral("xx"));
        le("999");
        // One warning for each refused reading, in the order U0002, the repeated U0001 and 999.
        // The two accepted readings add nothing.
        QCOMPARE(avisos, (QStringList{QStringLiteral("Código de barras único bloqueado para Devolução Consignada!"),
                                      QStringLiteral("Código único já informado no movimento"),
                                      QStringLiteral("Código de barras inválido!")}));
        // The box is emptied after a refused code too, ready for the next reading.
        QVERIFY(acerto.EdtCodBarra->text().isEmpty());
    }

    // A write another screen left open is not committed by F11: the header joins it, is stored
    // with it, or stays pending in the sale when that screen rolls back.
    void transacaoDeOutraTela_data()
    {
        QTest::addColumn<bool>("donoGrava");
        QTest::newRow("a outra tela grava") << true;
        QTest::newRow("a outra tela desfaz") << false;
    }
    void transacaoDeOutraTela()
    {
        QFETCH(bool, donoGrava);
        m_venda = std::make_unique<TMovVendaRules>(*m_f.dm, *m_estacao, m_f.servicos, m_f.visaoVenda);
        m_venda->Carrega();
        FakeItensVenda itensVenda(*m_venda);
        itensVenda.abreCupom = [](bool) { return true; };
        FbTransaction &tr = m_f.dm->writeTransaction();
        // The transaction is shared, so it is started only when nothing else has already done so.
        if (!tr.isActive())
            tr.start();
        {
            // Written but not committed: this is the other screen's open work. The enclosing block
            // ends the statement before F11 uses the same transaction.
            FbStatement st(tr, QStringLiteral("insert into FUNCIONARIO (FUN_COD, FUN_NOM, FUN_VND) "
                                              "values (3, 'DA OUTRA TELA', 'S')"));
            st.execute();
        }
        VisaoConsignadoFalsa visao;
        TMovVendaConsignado f11(*m_f.dm, *m_venda, visao);
        visao.acerto = new AcertoFalso({QStringLiteral("120:1:2")});
        MessageRecorder msgs;
        f11.BtnConsignadoClick();
        QVERIFY2(msgs.texts().isEmpty(), qPrintable(msgs.texts().join(QLatin1Char('|'))));
        // F11 must neither commit nor roll back a transaction that it did not start.
        QVERIFY(tr.isActive());
        const QString outra = QStringLiteral("select count(*) from FUNCIONARIO where FUN_COD = 3");
        const QString ob3 = QStringLiteral("select MOV_OB3 from MOVIMENTO where MOV_COD = %1").arg(kVendaConsignado);
        // The query does not see uncommitted writes, so neither the other screen's seller nor the
        // shipment text in the header may show yet.
        QCOMPARE(m_f.scalar(outra).toInt(), 0);
        QVERIFY(m_f.scalar(ob3).isNull());

        TClientDataSet &cab = m_venda->CDSCadastro();
        if (donoGrava) {
            tr.commit();
            QCOMPARE(m_f.scalar(outra).toInt(), 1);
            QCOMPARE(m_f.scalar(ob3).toString(), QStringLiteral("REF REMESSA(S): 120"));
            // The sale has to notice a commit made outside it: with the header stored, no change
            // may remain pending.
            QCOMPARE(cab.ChangeCount(), 0);
        } else {
            tr.rollback();
            QCOMPARE(m_f.scalar(outra).toInt(), 0);
            QVERIFY(m_f.scalar(ob3).isNull());
            // After the rollback the text is gone from the database but kept as a pending change
            // in the sale's dataset, where a later save can still store it.
            QVERIFY(cab.ChangeCount() > 0);
            QCOMPARE(cab.FieldByName(QStringLiteral("MOV_OB3"))->AsString(), QStringLiteral("REF REMESSA(S): 120"));
        }
    }

    // Shipment 120 is held for the station from before its first piece reaches the printer to
    // the settlement's end; one another station holds is refused with nothing rung, one this
    // station left held (stopped mid-way) is taken again.
    void remessaTomada_data()
    {
        QTest::addColumn<QString>("dono"); // who holds shipment 120 before F11: "", "esta", "outra"
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<int>("produtos");
        QTest::addColumn<QString>("depois"); // the holds left afterwards
        QTest::newRow("livre") << ""
                               << "" << 1 << "";
        QTest::newRow("deixada por esta estação") << "esta"
                                                  << "" << 1 << "";
        // Refused before any product call, and the other station's hold must survive untouched.
        QTest::newRow("tomada por outra estação")
            << "outra"
            << "Remessa 120 já foi acertada em outro caixa! Favor atualizar a pesquisa." << 0 << "120:OUTRA";
    }
    void remessaTomada()
    {
        QFETCH(QString, dono);
        QFETCH(QString, mensagem);
        QFETCH(int, produtos);
        QFETCH(QString, depois);
        // The same identification that the settlement writes with its hold, so "esta" really
        // counts as this station.
        const QString estacao = GetIdentificacaoEstacao();
        if (!dono.isEmpty())
            m_f.exec(QStringLiteral("insert into REMESSARESERVA (RMR_MOV, RMR_EST) values (120, ?)"),
                     {dono == QLatin1String("esta") ? estacao : QStringLiteral("OUTRA")});
        m_venda = std::make_unique<TMovVendaRules>(*m_f.dm, *m_estacao, m_f.servicos, m_f.visaoVenda);
        m_venda->Carrega();
        FakeItensVenda itensVenda(*m_venda);
        itensVenda.abreCupom = [](bool) { return true; };
        VisaoConsignadoFalsa visao;
        visao.acerto = new AcertoFalso({QStringLiteral("120:1:2")});
        QStringList seguras;
        visao.produto = [&](const TParametroProduto &) {
            // Looks at the holds while a product is being sold, not afterwards. The query reads
            // committed data, so the hold must already be stored at that point.
            seguras
                << m_f.scalar(QStringLiteral("select list(RMR_MOV || ':' || RMR_EST) from REMESSARESERVA")).toString();
            return true;
        };
        TMovVendaConsignado f11(*m_f.dm, *m_venda, visao);
        MessageRecorder msgs;
        f11.BtnConsignadoClick();
        QCOMPARE(msgs.texts().join(QLatin1Char('|')), mensagem);
        // Checked before the loop, which has nothing to compare when the settlement is refused.
        QCOMPARE(seguras.size(), produtos);
        for (const QString &s : std::as_const(seguras))
            QCOMPARE(s, QStringLiteral("120:") + estacao);
        // With no record left, the SQL list is null and reads as an empty text, which is what the
        // first two rows expect.
        QCOMPARE(m_f.scalar(QStringLiteral("select list(RMR_MOV || ':' || RMR_EST) from REMESSARESERVA")).toString(),
                 depois);
        // Removes the hold that the refused row leaves behind.
        m_f.exec(QStringLiteral("delete from REMESSARESERVA"));
    }

    // The form is adapted to the sale, and closing it without OK changes nothing.
    void acertoCancelado()
    {
        m_venda = std::make_unique<TMovVendaRules>(*m_f.dm, *m_estacao, m_f.servicos, m_f.visaoVenda);
        m_venda->Carrega();
        VisaoConsignadoFalsa visao;
        TMovVendaConsignado f11(*m_f.dm, *m_venda, visao);
        AcertoFalso *acerto = new AcertoFalso({QStringLiteral("120:1:2")});
        // Set before the click, which runs the form and reads the answer.
        acerto->confirma = false;
        visao.acerto = acerto;
        int produtos = 0;
        // Counts the call and still returns true, so a settlement that went on by mistake would
        // not be stopped here.
        visao.produto = [&](const TParametroProduto &) { return ++produtos > 0; };
        f11.BtnConsignadoClick();
        QCOMPARE(produtos, 0);
        // The header of sale 500 must stay without shipment text.
        QVERIFY(m_f.scalar(QStringLiteral("select MOV_OB3 from MOVIMENTO where MOV_COD = %1").arg(kVendaConsignado)).isNull());
    }
};

// As the test class is declared in this source, its meta-object code is included just below.
PDV_TEST_MAIN(TstMovVendaConsignado)
#include "tst_movvenda_consignado.moc"
