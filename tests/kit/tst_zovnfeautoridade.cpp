// What the authority refuses of an NF-e, as the real one does: each note built to break one rule
// is refused with its published code, nothing of it enters the ledger as authorised and its
// number stays free for the note made right. Also the asynchronous road (the protocols of every
// note of the lot only through the receipt) and the events of a note after its authorisation
// (the cancellation deadline, nothing on a cancelled note), and an authority restarted over its
// ledger.
#include <kit/nfe/zovnfe.h>
#include <kit/nfe/zovnfeutils.h>
#include <platform/certificados/certificatestore.h>
#include <platform/relogio.h>
#include <tests/kit/nfenotateste.h>
#include <tests/support/sefazstub.h>
#include <tests/support/testcertificates.h>
#include <tests/support/testsupport.h>

#include <tests/support/testmain.h>
#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimeZone>
#include <QtTest/QTest>

#include <optional>

namespace nfe {

namespace {

// These constants are built in the order they stand in, and the three service addresses below
// start from this one, so it has to stay first.
const QString kAutNs = QStringLiteral("http://www.portalfiscal.inf.br/nfe");
const QString kAutEnvio = kAutNs + QStringLiteral("/wsdl/NfeAutorizacao4/NfeAutorizacaoLote");
const QString kAutRecibo = kAutNs + QStringLiteral("/wsdl/NFeRetAutorizacao4/NFeRetAutorizacao4");
const QString kAutEvento = kAutNs + QStringLiteral("/wsdl/NFeRecepcaoEvento4/NFeRecepcaoEvento4");
// Carries no zone, and the authority takes such a time as the state's own hour. The sample notes
// are issued at 10:00 -03:00 the same day, so noon receives them two hours after emission.
const QDateTime kAutDia(QDate(2024, 5, 2), QTime(12, 0));

// A recipient in the issuer's own state, for the rules that look at where the goods go.
const QString kAutDestinatario = QStringLiteral(
    "</emit><dest><CPF>11144477735</CPF><xNome>MARIA</xNome><enderDest><xLgr>RUA B</xLgr><nro>20</nro>"
    "<xBairro>CENTRO</xBairro><cMun>3550308</cMun><xMun>SAO PAULO</xMun><UF>SP</UF></enderDest>"
    "<indIEDest>9</indIEDest></dest>");

} // namespace

// One authority and its ledger serve the whole run, so a number authorised in one test is taken
// for those after it. Hence the separate ranges: 301 to 325, 340, 351 to 353, 361, 401 to 408 and
// 411 to 416. The tests that restart an authority build their own over a ledger file and use 381
// to 384, 391 to 393 and 421.
class TstZovNFeAutoridade : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir{TestSupport::tempRoot() + QStringLiteral("/nfeautoridade-XXXXXX")};
    // Declared after m_dir, so it is destroyed first and the authority is gone before its folder
    // is removed.
    std::unique_ptr<SefazStub> m_sefaz;

    // Points the client at the shared authority. Tests that start their own call
    // nfenotateste::configura() with that one instead.
    void configura(TzovNFe &c) { nfenotateste::configura(c, *m_sefaz, m_dir.path()); }
    bool autorizada(const QString &chave) const
    {
        // Looks for the exact access key in the ledger as it stands now. The list also holds what
        // earlier tests authorised, so callers ask about one key and not about the size of the
        // list.
        for (const SefazAutoridade::NotaAutorizada &a : m_sefaz->autoridade().autorizadas())
            if (a.chave == chave)
                return true;
        return false;
    }
    // The note's own answer in a reply.
    static QString situacao(const QString &retorno)
    {
        // Reads the cStat inside infProt, because the reply has another one outside it for the
        // lot. A lot can be answered 104 while a note in it is refused with 610.
        return GetValorTagFilho(QStringLiteral("infProt"), QStringLiteral("cStat"), retorno);
    }

private slots:
    // Runs once, before the tests. When a check fails here QtTest runs none of them, so they can
    // use m_sefaz without testing it for null.
    void initTestCase()
    {
        const QString falha = nfenotateste::preparaLoja(m_dir.path());
        QVERIFY2(falha.isEmpty(), qPrintable(falha));
        // Another company's certificate in the shop's store.
        QString erro;
        QVERIFY2(TestSupport::makePkcs12(CertificateStore::defaultFolder(), QStringLiteral("OUTRA"),
                                         QStringLiteral("OUTRA EMPRESA LTDA:44555666000199"), nfenotateste::senha,
                                         &erro),
                 qPrintable(erro));
        m_sefaz = std::make_unique<SefazStub>();
        QVERIFY(m_sefaz->start());
    }
    // QtTest calls this before each test function and each data row, so a clock moved or a
    // deadline lengthened by one does not reach the next. The ledger is not emptied: notes already
    // authorised stay so.
    void init()
    {
        m_sefaz->respostaDaAutoridade(kAutEnvio);
        m_sefaz->respostaDaAutoridade(kAutRecibo);
        m_sefaz->respostaDaAutoridade(kAutEvento);
        m_sefaz->autoridade().defineRelogio(kAutDia);
        m_sefaz->autoridade().defineAmbiente(2);
        m_sefaz->autoridade().definePrazoCancelamento(24);
    }

    // One rule broken per row: "de=para" on the unsigned note (several separated by "|"), a clock
    // of the authority's, or the certificate it is signed with.
    void recusa_data()
    {
        QTest::addColumn<int>("numero");
        QTest::addColumn<QString>("troca");
        QTest::addColumn<QString>("relogio"); // the authority's clock, ISO; empty: the note's day
        QTest::addColumn<QString>("certificado");
        QTest::addColumn<int>("cStat");
        const QString loja = QStringLiteral("LOJA");
        // Only the last check digit changes, from 81 to 82, so the number keeps its length and
        // form and fails on the digit alone.
        QTest::newRow("CNPJ do emitente com dígito errado")
            << 301 << "<emit><CNPJ>11222333000181=<emit><CNPJ>11222333000182" << "" << loja << 207;
        // The note is left as it is. OUTRA belongs to 44555666000199 while the issuer is
        // 11222333000181, so the signer and the issuer differ.
        QTest::newRow("certificado de outra empresa") << 302 << "" << "" << "OUTRA" << 213;
        // The authority's clock moves and the note keeps its date: from 2 May to 11 June is 29 +
        // 11 = 40 days.
        QTest::newRow("emissão normal de 40 dias atrás") << 303 << "" << "2024-06-11T12:00:00" << loja << 228;
        // The authority reads 09:00 and the note says 10:00, an emission one hour in the future.
        QTest::newRow("emissão depois da recepção") << 304 << "" << "2024-05-02T09:00:00" << loja << 703;
        QTest::newRow("nota de produção no ambiente de teste") << 305 << "<tpAmb>2=<tpAmb>1" << "" << loja << 252;
        // Both unit prices drop together, so they still agree with each other, and what no longer
        // fits is quantity times price against the item's value.
        QTest::newRow("quantidade vezes preço não é o valor")
            << 306 << "<vUnCom>10.00=<vUnCom>9.00|<vUnTrib>10.00=<vUnTrib>9.00" << "" << loja << 629;
        // 10.00 at 18% is 1.80, and the note says 1.90. The same 1.90 goes into the total,
        // recognised by the vICMSDeson that follows it, so the total still matches the item and
        // the multiplication is the rule broken.
        QTest::newRow("ICMS que não é base vezes alíquota")
            << 307 << "<vICMS>1.80</vICMS></ICMS00>=<vICMS>1.90</vICMS></ICMS00>|<vICMS>1.80</vICMS><vICMSDeson>=<vICMS>1.90</vICMS><vICMSDeson>"
            << "" << loja << 528;
        // The issuer stays at CRT 3, which does not go with a CSOSN. The total still shows the
        // 1.80 that the item no longer has, so this row also expects 591 to come ahead of the
        // codes for totals.
        QTest::newRow("CSOSN de emissor do regime normal")
            << 308
            << "<ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>10.00</vBC><pICMS>18.00</pICMS><vICMS>1.80</vICMS>"
               "</ICMS00>=<ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102>"
            << "" << loja << 591;
        // The reverse of the row above: the item keeps its CST and the issuer becomes CRT 1.
        QTest::newRow("CST de emissor do Simples") << 309 << "<CRT>3</CRT>=<CRT>1</CRT>" << "" << loja << 590;
        // kAutDestinatario begins with the closing emit tag that the replacement takes out, so the
        // recipient lands right after the issuer. Buyer and issuer are both in SP, while 6102 is a
        // code for sales to another state.
        QTest::newRow("CFOP interestadual para o próprio estado")
            << 310 << "</emit>=" + kAutDestinatario + "|<CFOP>5102=<CFOP>6102" << "" << loja << 523;
        // The replacement works on a copy, as the constant is shared with the row above. Here the
        // buyer is in RJ and the item keeps 5102, a code for sales within the state.
        QTest::newRow("CFOP estadual para outro estado")
            << 311 << "</emit>=" + QString(kAutDestinatario).replace("<UF>SP</UF></enderDest>", "<UF>RJ</UF></enderDest>")
            << "" << loja << 522;
        // The text to change includes vICMS and vICMSDeson so that it matches the total. In the
        // item vBC is followed by pICMS. The items add up to 10.00 against a total of 11.00.
        QTest::newRow("total da base do ICMS") << 312 << "<vBC>10.00</vBC><vICMS>1.80</vICMS><vICMSDeson>=<vBC>11.00</vBC><vICMS>1.80</vICMS><vICMSDeson>"
                                               << "" << loja << 531;
        // From here to the row for 604, a total of 0.00 gets an amount that no item has. vNF stays
        // at 10.00, so with 10.00 of freight it would be off as well. The code expected is still
        // that of the total changed, not 610.
        QTest::newRow("total da base do ST que nenhum item tem") << 313 << "<vBCST>0.00=<vBCST>280.00" << "" << loja << 533;
        QTest::newRow("total do ST que nenhum item tem") << 314 << "<vST>0.00=<vST>14.40" << "" << loja << 534;
        QTest::newRow("total do frete") << 315 << "<vFrete>0.00=<vFrete>10.00" << "" << loja << 535;
        QTest::newRow("total do seguro") << 316 << "<vSeg>0.00=<vSeg>1.00" << "" << loja << 536;
        QTest::newRow("total do IPI que nenhum item tem") << 317 << "<vIPI>0.00=<vIPI>24.69" << "" << loja << 538;
        QTest::newRow("total do II") << 318 << "<vII>0.00=<vII>1.00" << "" << loja << 601;
        QTest::newRow("total do PIS") << 319 << "<vPIS>0.00=<vPIS>0.17" << "" << loja << 602;
        QTest::newRow("total da COFINS") << 320 << "<vCOFINS>0.00=<vCOFINS>0.76" << "" << loja << 603;
        QTest::newRow("outras despesas que nenhum item tem") << 321 << "<vOutro>0.00=<vOutro>2.00" << "" << loja << 604;
        // With vNF at 12.00 the payment of 10.00 is short too, yet the row expects 610 and not
        // 865: the note's own sum is judged before its payments.
        QTest::newRow("total da nota") << 322 << "<vNF>10.00=<vNF>12.00" << "" << loja << 610;
        QTest::newRow("pagamentos abaixo da nota") << 323 << "<vPag>10.00=<vPag>9.00" << "" << loja << 865;
        QTest::newRow("pagamentos acima da nota sem troco") << 324 << "<vPag>10.00=<vPag>20.00" << "" << loja << 866;
        // 20.00 paid for a note of 10.00 calls for 10.00 of change, and the note declares 5.00.
        QTest::newRow("troco que não é a diferença")
            << 325 << "<vPag>10.00</vPag></detPag>=<vPag>20.00</vPag></detPag><vTroco>5.00</vTroco>" << "" << loja << 869;
    }
    // Sends the altered note, checks the refusal in the reply and in the ledger, then sends the
    // unaltered note under the same number. That second sending is what shows that the refusal did
    // not take the number.
    void recusa()
    {
        QFETCH(int, numero);
        QFETCH(QString, troca);
        QFETCH(QString, relogio);
        QFETCH(QString, certificado);
        QFETCH(int, cStat);
        QString xml = nfenotateste::nota(numero);
        // An empty troca gives no parts, so the rows that change only the clock or the certificate
        // send the note untouched.
        for (const QString &t : troca.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
            const QString de = t.section(QLatin1Char('='), 0, 0);
            // Stops the row when the text to change is not in the note. Otherwise a change to the
            // sample note could leave a row that breaks nothing.
            QVERIFY2(xml.contains(de), qPrintable(de));
            // Replaces the first occurrence only, so a tag found in both the item and the total
            // needs enough neighbouring text in the row to pick the right one. What follows the
            // first equals sign is taken whole as the new text.
            xml.replace(xml.indexOf(de), de.size(), t.section(QLatin1Char('='), 1));
        }
        if (!relogio.isEmpty())
            m_sefaz->autoridade().defineRelogio(QDateTime::fromString(relogio, Qt::ISODate));
        TzovNFe c;
        configura(c);
        // Comes after configura(), so the row's certificate is the last one set.
        c.SetNomeCertificado(certificado);
        const QString chave = nfenotateste::chave(numero);
        // Counted beforehand because the ledger already holds the decisions of earlier rows and
        // tests. The check below is for exactly one more.
        const int decisoes = m_sefaz->autoridade().decisoes().size();
        // The alterations are made before signing, so the signature covers the altered text and
        // the refusal comes from the rule under test.
        const QString r = c.EnviarNFSincrono(QStringLiteral("1"), c.AssinarNota(xml), false);
        QCOMPARE(situacao(r), QString::number(cStat));
        // Compared by its beginning, so the authority may add details after the published text.
        QVERIFY2(GetValorTagFilho(QStringLiteral("infProt"), QStringLiteral("xMotivo"), r)
                     .startsWith(SefazAutoridade::motivo(cStat)),
                 qPrintable(r));
        QVERIFY(!autorizada(chave));
        // The refusal is in the authority's ledger with its code.
        const QList<SefazAutoridade::Decisao> d = m_sefaz->autoridade().decisoes();
        QCOMPARE(d.size(), decisoes + 1);
        QCOMPARE(d.constLast().cStat, cStat);

        // The number is still free: the note made right takes it.
        m_sefaz->autoridade().defineRelogio(kAutDia);
        // A fresh client, since the first one may still be set to sign with OUTRA.
        TzovNFe certa;
        configura(certa);
        QCOMPARE(situacao(certa.EnviarNFSincrono(QStringLiteral("1"), certa.AssinarNota(nfenotateste::nota(numero)), false)),
                 QStringLiteral("100"));
        QVERIFY(autorizada(chave));
    }

    // What the authority's tolerance lets through: a cent of rounding between the items and a total.
    void umCentavoDeArredondamento()
    {
        TzovNFe c;
        configura(c);
        QString xml = nfenotateste::nota(340);
        // Followed by vFrete, this vProd is the one in the totals. It becomes 10.01 while the item
        // stays at 10.00, and vNF, left at 10.00, is a cent away from it too.
        xml.replace(QStringLiteral("<vProd>10.00</vProd><vFrete>"), QStringLiteral("<vProd>10.01</vProd><vFrete>"));
        QCOMPARE(situacao(c.EnviarNFSincrono(QStringLiteral("1"), c.AssinarNota(xml), false)), QStringLiteral("100"));
    }

    // A lot sent for a receipt: the reply is the receipt alone; its query brings the protocol of
    // every note of the lot, each judged on its own.
    void loteAssincronoPeloRecibo()
    {
        TzovNFe c;
        configura(c);
        // The refused note goes in the middle, so the test sees that notes before and after it are
        // authorised all the same.
        QString quebrada = nfenotateste::nota(352);
        quebrada.replace(QStringLiteral("<vNF>10.00"), QStringLiteral("<vNF>12.00"));
        const QString lote = c.AssinarNota(nfenotateste::nota(351) + quebrada + nfenotateste::nota(353));
        const QString retorno = c.EnviarNF(QStringLiteral("1"), lote, false);
        // 103 says that the lot was received and nothing about its notes, which is why no protocol
        // may appear in this reply.
        QCOMPARE(GetValorTag(QStringLiteral("cStat"), retorno), QStringLiteral("103"));
        QVERIFY(!retorno.contains(QLatin1String("<protNFe")));
        const QString recibo = GetValorTag(QStringLiteral("nRec"), retorno);
        QCOMPARE(recibo.size(), 15);
        const QString consulta = c.ConsultarRecibo(recibo);
        // 104 says that the lot was processed. It comes even with one note refused, so the outcome
        // of each note has to be read from its own protocol.
        QCOMPARE(GetValorTag(QStringLiteral("cStat"), consulta), QStringLiteral("104"));
        QCOMPARE(consulta.count(QLatin1String("<protNFe")), 3);
        QVERIFY(autorizada(nfenotateste::chave(351)));
        QVERIFY(!autorizada(nfenotateste::chave(352)));
        QVERIFY(autorizada(nfenotateste::chave(353)));
        // The refused note gets a protocol entry as well, with its key and the 610 for a total of
        // 12.00 against items of 10.00.
        QVERIFY(consulta.contains(QStringLiteral("<chNFe>%1</chNFe>").arg(nfenotateste::chave(352))));
        QVERIFY(consulta.contains(QLatin1String("<cStat>610</cStat>")));
    }

    // The cancellation within the authority's deadline only; a cancelled note takes no other event.
    void eventosDepoisDaAutorizacao()
    {
        TzovNFe c;
        configura(c);
        const QString autorizacao = c.EnviarNFSincrono(QStringLiteral("1"), c.AssinarNota(nfenotateste::nota(361)), false);
        QCOMPARE(situacao(autorizacao), QStringLiteral("100"));
        const QString chave = nfenotateste::chave(361);
        // The cancellation has to quote the protocol of the authorisation.
        const QString protocolo = GetValorTagFilho(QStringLiteral("infProt"), QStringLiteral("nProt"), autorizacao);
        // An event's answer stands in infEvento, not in the infProt that situacao() reads.
        const auto evento = [](const QString &r) {
            return GetValorTagFilho(QStringLiteral("infEvento"), QStringLiteral("cStat"), r);
        };
        const QString justificativa = QStringLiteral("VENDA DESFEITA PELO CLIENTE");
        // 25 hours later: past the 24 the authority allows.
        m_sefaz->autoridade().defineRelogio(kAutDia.addSecs(25 * 3600));
        QCOMPARE(evento(c.CancelarNFeEvento(chave, protocolo, justificativa, QStringLiteral("2024-05-03T13:00:00"), 1,
                                            QStringLiteral("-03:00"), QStringLiteral("1"))),
                 QStringLiteral("501"));
        // A longer deadline set on the authority takes it.
        m_sefaz->autoridade().definePrazoCancelamento(48);
        // The same event with the same sequence number 1 is now registered, so the refusal above
        // did not use up that sequence. 25 hours fit in the new 48.
        QCOMPARE(evento(c.CancelarNFeEvento(chave, protocolo, justificativa, QStringLiteral("2024-05-03T13:00:00"), 1,
                                            QStringLiteral("-03:00"), QStringLiteral("1"))),
                 QStringLiteral("135"));
        // Sequence 1 again, but of another kind of event. The refusal expected is for the note's
        // state, as it is now cancelled.
        QCOMPARE(evento(c.EnviarCCe(chave, QStringLiteral("ONDE SE LE CAMISA LEIA-SE CAMISETA"),
                                    QStringLiteral("2024-05-03T13:05:00"), QStringLiteral("35"), QStringLiteral("1"), 1,
                                    QStringLiteral("-03:00"))),
                 QStringLiteral("580"));
    }

    // Failures ordered in the authority's orders file meet the next post of their service only:
    // stopped (108, nothing judged), silent (nothing judged, no answer) or losing the answer of what
    // it did; the post after it is judged as ever.
    void ordensPorServico_data()
    {
        // The number gives the access key in every row, but a note is sent under it only in the
        // autoriza and evento rows. Those for 404 to 406 ask for the status or about a note that
        // was not sent.
        QTest::addColumn<QString>("servico");
        QTest::addColumn<QString>("ordem");
        QTest::addColumn<int>("numero");
        QTest::newRow("envio parado") << "autoriza" << "falha" << 401;
        QTest::newRow("envio calado") << "autoriza" << "silencia" << 402;
        QTest::newRow("envio autorizado, resposta perdida") << "autoriza" << "perde" << 403;
        QTest::newRow("status parado") << "status" << "falha" << 404;
        QTest::newRow("consulta parada") << "consulta" << "falha" << 405;
        QTest::newRow("consulta calada") << "consulta" << "silencia" << 406;
        QTest::newRow("cancelamento parado") << "evento" << "falha" << 407;
        QTest::newRow("cancelamento registrado, resposta perdida") << "evento" << "perde" << 408;
    }
    void ordensPorServico()
    {
        QFETCH(QString, servico);
        QFETCH(QString, ordem);
        QFETCH(int, numero);
        m_sefaz->autoridade().defineRelogio(kAutDia);
        const QString ordens = m_dir.filePath(QStringLiteral("ordens.txt"));
        // The rows share this file name, so it is removed first to keep an earlier row's order
        // from meeting this row's posts.
        QFile::remove(ordens);
        m_sefaz->defineOrdens(ordens);
        const QString chave = nfenotateste::chave(numero);
        TzovNFe c;
        configura(c);
        // Kept under the 1500 given to the silent and losing orders, so the client gives up before
        // they end and the call fails for lack of an answer.
        c.TimeOut = 700;
        QString protocolo;
        // A cancellation needs an authorised note. It is sent before the order is written, so the
        // order meets the cancellation alone.
        if (servico == QLatin1String("evento")) {
            const QString r = c.EnviarNFSincrono(QStringLiteral("1"), c.AssinarNota(nfenotateste::nota(numero)), false);
            QCOMPARE(situacao(r), QStringLiteral("100"));
            protocolo = GetValorTagFilho(QStringLiteral("infProt"), QStringLiteral("nProt"), r);
        }
        // Searches the registered events for type 110111, the cancellation, followed by this
        // note's key.
        const auto registrado = [&] {
            return !m_sefaz->autoridade().eventos().filter(QStringLiteral("110111:") + chave).isEmpty();
        };
        QString erro;
        // The last number depends on the order: for falha it is the cStat to answer, 108, and for
        // the others how long the silence lasts. The 1 makes the order good for a single post.
        QVERIFY2(SefazStub::ordena(ordens, servico, ordem, 1, ordem == QLatin1String("falha") ? 108 : 1500, &erro),
                 qPrintable(erro));
        // Makes the row's call and returns whether an answer came, leaving its text in r. It is
        // used twice with the same content, first against the order and then after it is spent.
        const auto chama = [&](QString *r) {
            try {
                if (servico == QLatin1String("autoriza"))
                    *r = c.EnviarNFSincrono(QStringLiteral("1"), c.AssinarNota(nfenotateste::nota(numero)), false);
                else if (servico == QLatin1String("status"))
                    *r = c.StatusDoServico();
                else if (servico == QLatin1String("consulta"))
                    *r = c.ConsultarNF(chave);
                else
                    *r = c.CancelarNFeEvento(chave, protocolo, QStringLiteral("VENDA DESFEITA PELO CLIENTE"),
                                             QStringLiteral("2024-05-02T12:30:00"), 1, QStringLiteral("-03:00"),
                                             QStringLiteral("1"));
                return true;
            } catch (const std::exception &) {
                // No answer is what the silent and the lost orders make: checked below.
                return false;
            }
        };
        QString r;
        const bool respondeu = chama(&r);
        // Waits for the stub to finish the silence before the ledger is read and the second call
        // is made. The client gave up earlier, so its return does not mean that the authority is
        // done.
        QVERIFY(m_sefaz->aguardaSilencios(5000));
        // Only falha sends an answer. The silent and the losing orders look the same to the
        // client, and the ledger checks below tell them apart.
        QCOMPARE(respondeu, ordem == QLatin1String("falha"));
        if (respondeu)
            QVERIFY2(r.contains(QLatin1String("<cStat>108</cStat>")) && !r.contains(QLatin1String("<protNFe")), qPrintable(r));
        // Only a lost answer leaves what was asked done.
        if (servico == QLatin1String("autoriza"))
            QCOMPARE(autorizada(chave), ordem == QLatin1String("perde"));
        if (servico == QLatin1String("evento"))
            QCOMPARE(registrado(), ordem == QLatin1String("perde"));
        // The order is spent: the next post is the authority's own.
        QString depois;
        QVERIFY(chama(&depois));
        QVERIFY2(!depois.contains(QLatin1String("<cStat>108</cStat>")), qPrintable(depois));
        // After a lost answer the note is already in the ledger, so sending it again gives 204, a
        // duplicate. After a stop or a silence nothing was judged and the same note is authorised
        // with 100.
        if (servico == QLatin1String("autoriza"))
            QCOMPARE(situacao(depois), QString::fromLatin1(ordem == QLatin1String("perde") ? "204" : "100"));
        // init() does not touch the orders file, so it is detached here for the tests that share
        // this authority.
        m_sefaz->defineOrdens(QString());
    }

    // An authority started again over its ledger file: what it authorised, cancelled and voided
    // stands, so the number of a note it holds, cancelled or voided never takes another note nor
    // a voiding, and its protocols go on from where they were.
    void livroDepoisDeReiniciar()
    {
        const QString livro = m_dir.filePath(QStringLiteral("livro.txt"));
        QFile::remove(livro);
        // Ledger and clock are set before start(), so the authority has both from its first post.
        // The result is null when it does not start, which callers check. The move is written out
        // because a local inside a conditional expression is not moved by itself.
        const auto inicia = [&] {
            auto sefaz = std::make_unique<SefazStub>();
            sefaz->autoridade().defineLivro(livro);
            sefaz->autoridade().defineRelogio(kAutDia);
            return sefaz->start() ? std::move(sefaz) : nullptr;
        };
        // First and last number are the same, so one call voids a single number.
        const auto inutiliza = [](TzovNFe &c, int nNF) {
            return GetValorTagFilho(QStringLiteral("infInut"), QStringLiteral("cStat"),
                                    c.InutilizarNF(QString(), QStringLiteral("24"), QStringLiteral("11222333000181"),
                                                   QStringLiteral("55"), QStringLiteral("1"), QString::number(nNF),
                                                   QString::number(nNF), QStringLiteral("NUMERO NAO USADO PELA LOJA")));
        };
        const auto envia = [](TzovNFe &c, int nNF) {
            return c.EnviarNFSincrono(QStringLiteral("1"), c.AssinarNota(nfenotateste::nota(nNF)), false);
        };
        // Declared outside the block so that the protocols of the first authority can be compared
        // with those of the second.
        QStringList protocolos;
        {
            // The block ends the first authority before another opens the same ledger file. From
            // there on, what the second one knows comes from that file.
            std::unique_ptr<SefazStub> sefaz = inicia();
            QVERIFY(sefaz);
            TzovNFe c;
            nfenotateste::configura(c, *sefaz, m_dir.path());
            // Leaves 382 out, to be voided below. In the list first() is then the protocol of 381,
            // the note to be cancelled, and last() that of 383.
            for (int nNF : {381, 383}) {
                const QString autorizacao = envia(c, nNF);
                QCOMPARE(situacao(autorizacao), QStringLiteral("100"));
                protocolos << GetValorTagFilho(QStringLiteral("infProt"), QStringLiteral("nProt"), autorizacao);
            }
            QCOMPARE(GetValorTagFilho(QStringLiteral("infEvento"), QStringLiteral("cStat"),
                                      c.CancelarNFeEvento(nfenotateste::chave(381), protocolos.first(),
                                                          QStringLiteral("VENDA DESFEITA PELO CLIENTE"),
                                                          QStringLiteral("2024-05-02T12:30:00"), 1,
                                                          QStringLiteral("-03:00"), QStringLiteral("1"))),
                     QStringLiteral("135"));
            QCOMPARE(inutiliza(c, 382), QStringLiteral("102"));
        }

        std::unique_ptr<SefazStub> sefaz = inicia();
        QVERIFY(sefaz);
        TzovNFe c;
        nfenotateste::configura(c, *sefaz, m_dir.path());
        const auto consulta = [&](int nNF) {
            return GetValorTag(QStringLiteral("cStat"), c.ConsultarNF(nfenotateste::chave(nNF)));
        };
        // One answer per state after the restart: 381 cancelled, 383 authorised and 384 unknown to
        // the ledger.
        QCOMPARE(consulta(381), QStringLiteral("101"));
        QCOMPARE(consulta(383), QStringLiteral("100"));
        QCOMPARE(consulta(384), QStringLiteral("217"));
        QVERIFY(GetValorTagFilho(QStringLiteral("infProt"), QStringLiteral("nProt"),
                                 c.ConsultarNF(nfenotateste::chave(383)))
                == protocolos.last());
        // 383 and 381 are both duplicates, the second although it was cancelled. 382 has no note
        // and is refused with 206 because it was voided.
        QCOMPARE(situacao(envia(c, 383)), QStringLiteral("204"));
        QCOMPARE(situacao(envia(c, 381)), QStringLiteral("204"));
        QCOMPARE(situacao(envia(c, 382)), QStringLiteral("206"));
        // Voiding 382 again gives 256, already voided, and voiding 383 gives 241, as a note uses
        // that number.
        QCOMPARE(inutiliza(c, 382), QStringLiteral("256"));
        QCOMPARE(inutiliza(c, 383), QStringLiteral("241"));
        const QString nova = envia(c, 384);
        QCOMPARE(situacao(nova), QStringLiteral("100"));
        const QString protocolo = GetValorTagFilho(QStringLiteral("infProt"), QStringLiteral("nProt"), nova);
        // The protocols are compared as text, which follows the order of their numbers as long as
        // both have the same length.
        QVERIFY2(!protocolos.contains(protocolo) && protocolo > protocolos.last(), qPrintable(protocolo));
        // 381, 383 and 384. The cancelled note still counts as authorised, while the voided number
        // and the refused sendings add nothing.
        QCOMPARE(sefaz->autoridade().autorizadas().size(), 3);
    }

    // A kill in the middle of a ledger line leaves it without its end. The restart drops it (its
    // reply never went out), so the next decision's line stands on its own and a second restart
    // still knows it: no number authorised twice, no protocol given twice, also the correction
    // letter's, which no note holds.
    void livroComLinhaCortada_data()
    {
        // What gets appended to the ledger, without a line end. The first row stops 30 digits into
        // the 44 of the key. The event row already has the four spaces of a whole event line, so
        // counting its fields would not show that it was cut: the missing line end does.
        QTest::addColumn<QString>("corte");
        QTest::newRow("no meio de uma autorização")
            << QStringLiteral("A 35|2|11222333000181|55|1|392 ") + nfenotateste::chave(392).left(30);
        QTest::newRow("na primeira letra") << QStringLiteral("A");
        QTest::newRow("no meio de um evento")
            << QStringLiteral("E 110110 ") + nfenotateste::chave(391) + QStringLiteral(" 2 1352");
    }
    void livroComLinhaCortada()
    {
        QFETCH(QString, corte);
        const QString livro = m_dir.filePath(QStringLiteral("livro-cortado.txt"));
        // Every row starts from an empty ledger with its own authority, which lets them all use
        // the numbers 391 to 393.
        QFile::remove(livro);
        const auto inicia = [&] {
            auto sefaz = std::make_unique<SefazStub>();
            sefaz->autoridade().defineLivro(livro);
            sefaz->autoridade().defineRelogio(kAutDia);
            return sefaz->start() ? std::move(sefaz) : nullptr;
        };
        const auto envia = [](TzovNFe &c, int nNF) {
            return c.EnviarNFSincrono(QStringLiteral("1"), c.AssinarNota(nfenotateste::nota(nNF)), false);
        };
        const auto protocolo = [](const QString &r) {
            return GetValorTagFilho(QStringLiteral("infProt"), QStringLiteral("nProt"), r);
        };
        // Protocols given so far, in order: the authorisation of 391, its correction letter and,
        // after the first restart, the authorisation of 392.
        QStringList dados;
        {
            std::unique_ptr<SefazStub> sefaz = inicia();
            QVERIFY(sefaz);
            TzovNFe c;
            nfenotateste::configura(c, *sefaz, m_dir.path());
            const QString autorizacao = envia(c, 391);
            QCOMPARE(situacao(autorizacao), QStringLiteral("100"));
            dados << protocolo(autorizacao);
            const QString carta =
                c.EnviarCCe(nfenotateste::chave(391), QStringLiteral("ONDE SE LE CAMISA LEIA-SE CAMISETA"),
                            QStringLiteral("2024-05-02T12:00:00"), QStringLiteral("35"), QStringLiteral("1"), 1,
                            QStringLiteral("-03:00"));
            QCOMPARE(GetValorTagFilho(QStringLiteral("infEvento"), QStringLiteral("cStat"), carta),
                     QStringLiteral("135"));
            dados << GetValorTagFilho(QStringLiteral("infEvento"), QStringLiteral("nProt"), carta);
        }
        {
            // The first authority is already closed here. The block closes the file as well, so
            // the cut text is on disk before the next authority reads it.
            QFile f(livro);
            QVERIFY(f.open(QIODevice::Append));
            f.write(corte.toUtf8());
        }
        {
            std::unique_ptr<SefazStub> sefaz = inicia();
            QVERIFY(sefaz);
            TzovNFe c;
            nfenotateste::configura(c, *sefaz, m_dir.path());
            // In the first row the cut line names this very number. It must still be free, as that
            // line was dropped.
            const QString autorizacao = envia(c, 392);
            QCOMPARE(situacao(autorizacao), QStringLiteral("100"));
            QVERIFY2(!dados.contains(protocolo(autorizacao)), qPrintable(protocolo(autorizacao)));
            dados << protocolo(autorizacao);
        }
        std::unique_ptr<SefazStub> sefaz = inicia();
        QVERIFY(sefaz);
        TzovNFe c;
        nfenotateste::configura(c, *sefaz, m_dir.path());
        // 204 shows that the line written after the cut one was read back. Had it been joined to
        // the cut text, 392 could have been authorised a second time.
        QCOMPARE(situacao(envia(c, 392)), QStringLiteral("204"));
        QCOMPARE(situacao(envia(c, 391)), QStringLiteral("204"));
        QCOMPARE(protocolo(c.ConsultarNF(nfenotateste::chave(392))), dados.last());
        const QString nova = envia(c, 393);
        QCOMPARE(situacao(nova), QStringLiteral("100"));
        QVERIFY2(!dados.contains(protocolo(nova)), qPrintable(protocolo(nova)));
        QCOMPARE(sefaz->autoridade().autorizadas().size(), 3);
        // Every line of the ledger is a whole decision.
        QFile f(livro);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // A file that ends with a line end splits into a last empty piece. The next check relies
        // on that to see that the last line is complete, and the loop leaves the piece out.
        const QList<QByteArray> linhas = f.readAll().split('\n');
        QCOMPARE(linhas.constLast(), QByteArray());
        // A whole line is recognised by its spaces: four in an event and six in the others.
        // Cancellation lines, 110111, are exempt from the count.
        for (const QByteArray &l : linhas.mid(0, linhas.size() - 1))
            QVERIFY2(l.count(' ') == (l.startsWith('E') ? 4 : 6) || l.startsWith("E 110111"), l.constData());
    }

    // The authority keeps São Paulo's clock whatever zone its own clock is read in: the reception
    // time it writes and the emission it holds a note's against (the note's: 10:00 at -03:00).
    void relogioDoEstado_data()
    {
        QTest::addColumn<int>("numero");
        // When this one is invalid the authority goes by the program's clock, so each row gives a
        // valid time in one of the two clock columns.
        QTest::addColumn<QDateTime>("relogio"); // the authority's; invalid: the program's clock
        QTest::addColumn<QDateTime>("programa"); // the program's clock
        QTest::addColumn<int>("cStat");
        QTest::addColumn<QString>("dhRecbto");
        const QDate dia(2024, 5, 2);
        QTest::newRow("hora do estado sem fuso")
            << 411 << QDateTime(dia, QTime(12, 0)) << QDateTime() << 100 << "2024-05-02T12:00:00-03:00";
        // 15:00 UTC is 12:00 at -03:00, two hours after the note's 10:00.
        QTest::newRow("relógio em UTC, nota duas horas antes")
            << 412 << QDateTime(dia, QTime(15, 0), Qt::UTC) << QDateTime() << 100 << "2024-05-02T12:00:00-03:00";
        // 12:00 UTC is 09:00 at -03:00, so the note is an hour ahead and is refused. Read without
        // its zone, the same 12:00 would let it through.
        QTest::newRow("relógio em UTC, nota uma hora à frente")
            << 413 << QDateTime(dia, QTime(12, 0), Qt::UTC) << QDateTime() << 703 << "2024-05-02T09:00:00-03:00";
        // 14:00 at +02:00 is 12:00 UTC and so 09:00 at -03:00, the same instant as the row above
        // in another zone.
        QTest::newRow("relógio a +02:00, nota uma hora à frente")
            << 414 << QDateTime(dia, QTime(14, 0), QTimeZone(2 * 3600)) << QDateTime() << 703
            << "2024-05-02T09:00:00-03:00";
        // 13:30 UTC is 10:30 at -03:00, half an hour after the emission. Here the time comes from
        // the program's clock.
        QTest::newRow("relógio do programa em UTC")
            << 415 << QDateTime() << QDateTime(dia, QTime(13, 30), Qt::UTC) << 100 << "2024-05-02T10:30:00-03:00";
        QTest::newRow("relógio do programa em UTC, nota uma hora à frente")
            << 416 << QDateTime() << QDateTime(dia, QTime(12, 0), Qt::UTC) << 703 << "2024-05-02T09:00:00-03:00";
    }
    void relogioDoEstado()
    {
        QFETCH(int, numero);
        QFETCH(QDateTime, relogio);
        QFETCH(QDateTime, programa);
        QFETCH(int, cStat);
        QFETCH(QString, dhRecbto);
        // Holds the program's clock only in the rows that give one. As a local it lasts through
        // the sending and is released on return, also when a check fails and leaves early.
        std::optional<RelogioFixo> fixo;
        if (programa.isValid())
            fixo.emplace(programa, true);
        // Called with an invalid time too: that replaces the clock set in init() and leaves the
        // authority on the program's clock.
        m_sefaz->autoridade().defineRelogio(relogio);
        TzovNFe c;
        configura(c);
        const QString r = c.EnviarNFSincrono(QStringLiteral("1"), c.AssinarNota(nfenotateste::nota(numero)), false);
        QCOMPARE(situacao(r), QString::number(cStat));
        // Refused notes carry a reception time as well, so it is checked in the 703 rows too.
        QCOMPARE(GetValorTagFilho(QStringLiteral("infProt"), QStringLiteral("dhRecbto"), r), dhRecbto);
    }

    // The situation of a cancelled note, read again after a restart, as its schema has it: the
    // protocol and the cancellation's event with the authority's reply to it.
    void situacaoDaCanceladaNoEsquema()
    {
        const QString livro = m_dir.filePath(QStringLiteral("livro-situacao.txt"));
        QFile::remove(livro);
        const auto inicia = [&] {
            auto sefaz = std::make_unique<SefazStub>();
            sefaz->autoridade().defineLivro(livro);
            sefaz->autoridade().defineRelogio(kAutDia);
            return sefaz->start() ? std::move(sefaz) : nullptr;
        };
        // Asks the authority directly with a request written by hand, without the client, and
        // checks its reply against the schema. A failed check returns from this lambda only;
        // QtTest still records the failure for the test.
        const auto confere = [](SefazStub &sefaz, const QString &chave) {
            const QString pedido =
                QStringLiteral(
                    "<soap12:Envelope "
                    "xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Body><nfeDadosMsg>"
                    "<consSitNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
                    "<xServ>CONSULTAR</xServ><chNFe>%1</chNFe></consSitNFe></nfeDadosMsg></soap12:Body></"
                    "soap12:Envelope>")
                    .arg(chave);
            const QString situacao = sefaz.autoridade().consulta(pedido.toUtf8());
            QVERIFY2(situacao.contains(QLatin1String("<cStat>101</cStat>")), qPrintable(situacao));
            QVERIFY2(situacao.contains(QLatin1String("<procEventoNFe")), qPrintable(situacao));
            const QStringList erros =
                SefazAutoridade::errosEsquema(situacao.toUtf8(), QStringLiteral("retConsSitNFe_v4.00.xsd"));
            QVERIFY2(erros.isEmpty(), qPrintable(erros.join(QLatin1Char('\n'))));
        };
        const QString chave = nfenotateste::chave(421);
        {
            std::unique_ptr<SefazStub> sefaz = inicia();
            QVERIFY(sefaz);
            TzovNFe c;
            nfenotateste::configura(c, *sefaz, m_dir.path());
            const QString autorizacao =
                c.EnviarNFSincrono(QStringLiteral("1"), c.AssinarNota(nfenotateste::nota(421)), false);
            QCOMPARE(situacao(autorizacao), QStringLiteral("100"));
            QCOMPARE(GetValorTagFilho(
                         QStringLiteral("infEvento"), QStringLiteral("cStat"),
                         c.CancelarNFeEvento(
                             chave, GetValorTagFilho(QStringLiteral("infProt"), QStringLiteral("nProt"), autorizacao),
                             QStringLiteral("VENDA DESFEITA PELO CLIENTE"), QStringLiteral("2024-05-02T12:00:00"), 1,
                             QStringLiteral("-03:00"), QStringLiteral("1"))),
                     QStringLiteral("135"));
            // Checked once by the authority that registered the cancellation and again below by
            // one that has just the ledger file, so the file has to keep enough to write the event
            // and its reply again.
            confere(*sefaz, chave);
        }
        std::unique_ptr<SefazStub> sefaz = inicia();
        QVERIFY(sefaz);
        confere(*sefaz, chave);
    }
};

} // namespace nfe

using TstZovNFeAutoridadeGlobal = nfe::TstZovNFeAutoridade;
// Takes the alias, a plain name without the namespace. The moc include after it is needed because
// a class with Q_OBJECT is defined in this source file and not in a header.
PDV_TEST_GUILESS_MAIN(TstZovNFeAutoridadeGlobal)
#include "tst_zovnfeautoridade.moc"
