// The NF-e issuing screen against the authority's stand-in: a stored note built, signed, sent
// and authorised with its digests, DANFE and payment entries; denials, refusals, a dropped
// connection, the status step of a note sent before, and the screen used as the cashier does.
#include "nfeemissaofixture.h"

#include <fiscal/consoles/movnotafiscalnfe.h>
#include <fiscal/consoles/movnotafiscalnfe_console.h>
#include <fiscal/notas/certificado.h>
#include <fiscal/notas/nfe.h>
#include <fiscal/paf/movregistrospafecf_rules.h>
#include <fiscal/tributos/ibpt.h>

#include <core/fbdatabase.h>
#include <core/inifile.h>
#include <core/sistema.h>
#include <core/sqlquery.h>
#include <kit/nfe/zovnfe.h>
#include <kit/nfe/zovnfedatasets.h>
#include <platform/certificados/certificatestore.h>
#include <platform/ecf/ecfemulator.h>
#include <tests/support/documentofiscal.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/reportrecorder.h>
#include <tests/support/sefazstub.h>
#include <tests/support/sqlteste.h>
#include <tests/support/tempdatabase.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testcertificates.h>
#include <tests/support/testsupport.h>

#include <QtCore/QDateTime>
#include <QtCore/QScopeGuard>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTextEdit>

#include <tests/support/testmain.h>

namespace {

const QString kNs = QStringLiteral("http://www.portalfiscal.inf.br/nfe");
const QString kAcaoEnvio = kNs + QStringLiteral("/wsdl/NfeAutorizacao4/NfeAutorizacaoLote");
const QString kAcaoConsulta = kNs + QStringLiteral("/wsdl/NfeConsulta4/nfeConsultaNF");
const QString kAcaoRecibo = kNs + QStringLiteral("/wsdl/NFeRetAutorizacao4/NFeRetAutorizacao4");

// A synchronous lot answer with the note's protocol.
QString retEnviNFe(const QString &chave, int cStatLote, const QString &motivoLote, int cStat, const QString &motivo)
{
    return QStringLiteral(
               "<retEnviNFe xmlns=\"%1\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic>"
               "<cStat>%2</cStat><xMotivo>%3</xMotivo><cUF>35</cUF><dhRecbto>2024-05-06T07:08:09-03:00"
               "</dhRecbto><protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4"
               "</verAplic><chNFe>%4</chNFe><dhRecbto>2024-05-06T07:08:09-03:00</dhRecbto>"
               "<nProt>135240000012345</nProt><cStat>%5</cStat><xMotivo>%6</xMotivo></infProt></protNFe>"
               "</retEnviNFe>")
        .arg(kNs)
        .arg(cStatLote)
        .arg(motivoLote, chave)
        .arg(cStat)
        .arg(motivo);
}

} // namespace

class TstMovNotaFiscalNFe : public QObject, protected NfeEmissaoFixture {
    Q_OBJECT

    QString nota(const char *coluna)
    {
        return valor(QStringLiteral("select %1 from NOTAFISCAL where NFS_COD = 20").arg(QLatin1String(coluna)))
            .toString();
    }
    QString nfeColuna(const char *coluna)
    {
        return valor(QStringLiteral("select %1 from NOTAFISCALNFE where NFE_NFS = 20").arg(QLatin1String(coluna)))
            .toString();
    }
    // The console on note 20 with its list open and the component pointed at the stand-in.
    std::unique_ptr<TMovNotaFiscalNFeConsole> console(const QString &origem = QStringLiteral("1"))
    {
        auto c =
            std::make_unique<TMovNotaFiscalNFeConsole>(*m_db, m_prop, servicos(), origem, QStringLiteral("20"), false);
        abreConsole(*c);
        return c;
    }
    // The key the note will carry: the building stores its random code, so every build gives it.
    QString chave()
    {
        TMovNotaFiscalNFeRules r(*m_db, m_prop, servicos().nota, 20);
        r.GeraXmlNFe();
        return r.Chave();
    }
    int pedidos(const QString &acao) const
    {
        int n = 0;
        for (const StubServer::Request &r : m_sefaz->requests())
            n += SefazStub::acao(r) == acao;
        return n;
    }

private slots:
    void initTestCase()
    {
        QString erro;
        // The authority judges the fixture's notes on their own day.
        QVERIFY2(preparaEmissao(QStringLiteral("nfetela"), &erro, QDateTime(QDate(2024, 5, 2), QTime(12, 0))),
                 qPrintable(erro));
        semeiaCadastros();
        semeiaEmitente();
        sql(QStringLiteral(
            "insert into NOTAFISCAL (NFS_COD, NFS_DOF, NFS_SER, NFS_NRO, NFS_SIT, NFS_SEN, NFS_DTE, NFS_TPC, NFS_INC, "
            "NFS_OPC, NFS_CFO, NFS_STS, NFS_TGN, NFS_FIN, NFS_REG, NFS_ICF, NFS_IPC, NFS_FPC, NFS_TON, NFS_TOP, "
            "NFS_FPN, NFS_DOP) values (20, 3, '1', 123, 'A', 'S', '2024-05-02', 'J', '11222333000181', 2, '5102', '1', "
            "'1', "
            "'1', '3', '0', '1', '9', 100, 100, 'CHEQUE', 'S')"));
        sql(QStringLiteral(
            "insert into NOTAFISCALITENS (NFI_COD, NFI_NFS, NFI_PRO, NFI_CFO, NFI_CST, NFI_PN1, NFI_UND, NFI_QTD, "
            "NFI_VLR, NFI_TOT, NFI_MBI, NFI_STP, NFI_STC) values (200, 20, 11, '5102', '040', 'CAMISA', 'UN', 1, 100, "
            "100, '3', '07', '07')"));
        sql(QStringLiteral("insert into NOTAFISCALPARCELAS (NFP_NFS, NFP_NRO, NFP_DTV, NFP_NFE, NFP_VLR) values "
                           "(20, 1, '2024-05-02', '01', 100)"));
    }

    void init()
    {
        propriedades();
        QDir(dest()).removeRecursively();
        QDir().mkpath(dest());
        m_sefaz->respostaDaAutoridade(kAcaoEnvio);
        // A number of its own for each case: the authority refuses one it authorised before.
        sql(QStringLiteral("update NOTAFISCAL set NFS_STS = '1', NFS_TGN = '1', NFS_PTC = null, NFS_RCB = null, "
                           "NFS_CHA = null, NFS_DHD = null, NFS_MD5 = null, NFS_SEN = 'S', NFS_CNF = 0, "
                           "NFS_NRO = NFS_NRO + 1 where NFS_COD = 20"));
        sql(QStringLiteral("delete from NOTAFISCALNFE where NFE_NFS = 20"));
        // Each case is a note of its own: no key an earlier case left awaiting its answer.
        sql(QStringLiteral("delete from NFCECHAVEPENDENTE"));
        sql(QStringLiteral("delete from RELATORIOA02"));
    }

    // The authority judges the note and authorises it: everything of the authorisation is stored
    // in one go, the DANFE is drawn and the note's payment, by its form's name, enters the PAF.
    void autorizadaPelaAutoridade()
    {
        MessageRecorder mensagens;
        const QString estacao = TSistema::GetInstance()->GetPathDataSistema() + QStringLiteral("ViduRID_PAF_ECF.ini");
        TIniFile(estacao).WriteString(QStringLiteral("Propriedade Sistema"), QStringLiteral("CBLocalImpressao_Text"),
                                      QStringLiteral("BALCAO"));
        m_impressora.saidas.clear();
        auto c = console();
        mensagens.clear(); // the configuration's notices about the test's missing templates
        const TMovNotaFiscalNFeConsole::FimExecucao fim = c->Executa();
        QVERIFY2(c->Ocorrencias().isEmpty(),
                 qPrintable(c->Ocorrencias().join('\n') + mensagens.texts(MessageKind::Error).join('|')));
        QCOMPARE(fim, TMovNotaFiscalNFeConsole::FimExecucao::SemOcorrencias);
        const QList<SefazAutoridade::NotaAutorizada> ledger = m_sefaz->autoridade().autorizadas();
        QCOMPARE(ledger.size(), 1);
        const SefazAutoridade::NotaAutorizada &a = ledger.constFirst();
        QCOMPARE(nota("NFS_STS"), QStringLiteral("3"));
        QCOMPARE(nota("NFS_CHA"), a.chave);
        QCOMPARE(nota("NFS_PTC"), a.protocolo);
        QCOMPARE(nota("NFS_TGN"), QStringLiteral("1"));
        QCOMPARE(valor(QStringLiteral("select NFS_DHD from NOTAFISCAL where NFS_COD = 20")).toDateTime(),
                 TMovNotaFiscalNFeConsole::DataHoraResposta(a.dhRecbto));
        QFile processada(dest() + a.chave + QStringLiteral("-nfe.xml"));
        QVERIFY(processada.open(QIODevice::ReadOnly));
        QCOMPARE(nfeColuna("NFE_XML"), QString::fromUtf8(processada.readAll()));
        QVERIFY(nfeColuna("NFE_XRN").contains(QStringLiteral("<enviNFe")));
        QVERIFY(nfeColuna("NFE_XRN").contains(QStringLiteral("<Signature")));
        PDV_VERIFICA_DOCUMENTO_FISCAL(nfeColuna("NFE_XML"));
        PDV_VERIFICA_DOCUMENTO_FISCAL(nfeColuna("NFE_XRN"));
        // The digest of the twelve joined fields, as the PAF register file recomputes it.
        {
            FbTransaction t(*m_db);
            FbStatement st(t, PafDigestNota::sqlNotas(false));
            st.execute();
            bool achou = false;
            while (st.next()) {
                if (st.value(0).toInt() != 20)
                    continue;
                QVariantList campos;
                for (int i = 1; i <= 12; ++i)
                    campos << st.value(i);
                QCOMPARE(st.value(14).toString(), PafDigestNota::nota(campos));
                achou = true;
            }
            QVERIFY(achou);
        }
        QVERIFY(!valor(QStringLiteral("select NFI_MD5 from NOTAFISCALITENS where NFI_COD = 200")).toString().isEmpty());
        // Printed on the station's printer, with the authorised key.
        QCOMPARE(m_impressora.saidas.size(), 1);
        QCOMPARE(m_impressora.saidas.constLast().tipo, QStringLiteral("imprime"));
        QCOMPARE(m_impressora.saidas.constLast().impressora, QStringLiteral("BALCAO"));
        QVERIFY(m_impressora.ultimoTexto().join('\n').contains(a.chave));
        QCOMPARE(valor(QStringLiteral("select count(*) from RELATORIOA02")).toInt(), 1);
        QCOMPARE(valor(QStringLiteral("select A02_FPA from RELATORIOA02")).toInt(), 2);
        QCOMPARE(valor(QStringLiteral("select A02_TIP from RELATORIOA02")).toInt(), 3);
        QCOMPARE(valor(QStringLiteral("select cast(A02_VLR * 100 as integer) from RELATORIOA02")).toInt(), 10000);
        QVERIFY2(mensagens.texts(MessageKind::Error).isEmpty(),
                 qPrintable(mensagens.texts(MessageKind::Error).join('|')));

        // Issued again: no exchange with the authority, only the DANFE once more.
        const int envios = pedidos(kAcaoEnvio);
        auto outra = console();
        QCOMPARE(outra->Executa(), TMovNotaFiscalNFeConsole::FimExecucao::SemOcorrencias);
        QCOMPARE(pedidos(kAcaoEnvio), envios);
        QCOMPARE(m_sefaz->autoridade().autorizadas().size(), 1);
        QCOMPARE(m_impressora.saidas.size(), 2);

        // The preview mode of the component's INI shows the DANFE instead of printing it.
        const QString ini = TSistema::GetInstance()->GetPathDataSistema() + QStringLiteral("nfeConfig.ini");
        TIniFile(ini).WriteInteger(QStringLiteral("NFE"), QStringLiteral("CbTipoImpDANFE_ItemIndex"), 1);
        QVERIFY(outra->ImprimeDanfe());
        QFile::remove(ini);
        QFile::remove(estacao);
        QCOMPARE(m_impressora.saidas.size(), 3);
        QCOMPARE(m_impressora.saidas.constLast().tipo, QStringLiteral("mostra"));
        QVERIFY(m_impressora.ultimoTexto().join('\n').contains(a.chave));

        // The screen's layout names a file of the component's DANFE settings: a missing one is what fails.
        nfe::TDanfeSettings &ds = m_componente->DanfeSettings();
        const QString falta = p(QStringLiteral("sem/Paisagem-loja.rtm"));
        ds.SetModeloPaisagem(falta);
        mensagens.clear();
        outra->SetLayoutDanfe(1);
        QVERIFY(outra->ImprimeDanfe());
        outra->SetLayoutDanfe(2);
        QVERIFY_THROWS_EXCEPTION(std::exception, outra->ImprimeDanfe());
        QVERIFY2(mensagens.texts(MessageKind::Error).join('|').contains(QStringLiteral("Paisagem-loja.rtm")),
                 qPrintable(mensagens.texts(MessageKind::Error).join('|')));
        ds.SetModeloPaisagem(QString());
    }

    // EPEC contingency: the note is built and signed, its EPEC event registered by the national
    // environment (the authority's ledger holds the event, no authorisation), and the note is
    // stored as issued in contingency with the event's protocol and its signed document. Back in
    // normal mode the same note, under the same key, is sent once and authorised.
    void contingenciaEpec()
    {
        MessageRecorder mensagens;
        // The EPEC is the national environment's: its own section of the server list, which the
        // authority's stand-in writes with the state's.
        propriedades(2);
        const qsizetype autorizadas = m_sefaz->autoridade().autorizadas().size();
        const int envios = pedidos(kAcaoEnvio);
        auto c = console();
        mensagens.clear();
        const TMovNotaFiscalNFeConsole::FimExecucao fim = c->Executa();
        QVERIFY2(c->Ocorrencias().isEmpty(),
                 qPrintable(c->Ocorrencias().join('\n') + mensagens.texts().join('|')));
        QCOMPARE(fim, TMovNotaFiscalNFeConsole::FimExecucao::SemOcorrencias);
        const QString chave = nota("NFS_CHA");
        QCOMPARE(chave.mid(34, 1), QStringLiteral("4"));
        QCOMPARE(nota("NFS_STS"), QStringLiteral("3"));
        QCOMPARE(nota("NFS_TGN"), QStringLiteral("2"));
        QCOMPARE(m_sefaz->autoridade().autorizadas().size(), autorizadas);
        QCOMPARE(pedidos(kAcaoEnvio), envios);
        const QStringList eventos = m_sefaz->autoridade().eventos().filter(QStringLiteral("110140:") + chave);
        QCOMPARE(eventos.size(), 1);
        QCOMPARE(nota("NFS_PTC"), eventos.constFirst().section(QLatin1Char(':'), 2));
        QVERIFY(nfeColuna("NFE_XML").contains(QStringLiteral("<tpEmis>4</tpEmis>")));
        QVERIFY(nfeColuna("NFE_XML").contains(QStringLiteral("<Signature")));
        PDV_VERIFICA_DOCUMENTO_FISCAL(nfeColuna("NFE_XML"));

        propriedades(1);
        auto normal = console();
        QCOMPARE(normal->Executa(), TMovNotaFiscalNFeConsole::FimExecucao::SemOcorrencias);
        QVERIFY2(normal->Ocorrencias().isEmpty(), qPrintable(normal->Ocorrencias().join('\n')));
        const QList<SefazAutoridade::NotaAutorizada> ledger = m_sefaz->autoridade().autorizadas();
        QCOMPARE(ledger.size(), autorizadas + 1);
        QCOMPARE(ledger.constLast().chave, chave);
        QCOMPARE(nota("NFS_TGN"), QStringLiteral("1"));
        PDV_VERIFICA_DOCUMENTO_FISCAL(nfeColuna("NFE_XML"));
        QCOMPARE(nota("NFS_PTC"), ledger.constLast().protocolo);
        QCOMPARE(pedidos(kAcaoEnvio), envios + 1);
    }

    // An incoming note writes no payment entries.
    void entradaSemRegistroPaf()
    {
        sql(QStringLiteral("update NOTAFISCAL set NFS_SEN = 'E' where NFS_COD = 20"));
        auto c = console();
        c->Executa();
        QCOMPARE(nota("NFS_STS"), QStringLiteral("3"));
        QCOMPARE(valor(QStringLiteral("select count(*) from RELATORIOA02")).toInt(), 0);
    }

    // A note the official schema refuses is shown as such and never posted.
    void esquemaAntesDoEnvio()
    {
        sql(QStringLiteral("update PRODUTO set PRO_CFI = '6105' where PRO_COD = 11"));
        auto restaura = qScopeGuard([this] { sql(QStringLiteral("update PRODUTO set PRO_CFI = '61051000' where PRO_COD = 11")); });
        MessageRecorder mensagens;
        auto c = console();
        mensagens.clear();
        const int envios = pedidos(kAcaoEnvio);
        QVERIFY_THROWS_EXCEPTION(std::exception, c->Executa());
        QCOMPARE(pedidos(kAcaoEnvio), envios);
        QCOMPARE(nota("NFS_STS"), QStringLiteral("1"));
        QVERIFY(nota("NFS_PTC").isEmpty());
        const QString erros = mensagens.texts(MessageKind::Error).join('|');
        QVERIFY2(erros.contains(QLatin1String("esquema enviNFe_v4.00.xsd")) && erros.contains(QLatin1String("NCM")),
                 qPrintable(erros));
    }

    // What the authority answers, and what stays of the note.
    void respostas_data()
    {
        QTest::addColumn<int>("cStatLote");
        QTest::addColumn<int>("cStat");
        QTest::addColumn<bool>("denegacao"); // the component's "-den.xml" is there
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("ocorrencia");
        QTest::addColumn<QString>("erro");
        QTest::newRow("denegada com o arquivo") << 104 << 301 << true << "7"
                                                << ""
                                                << "";
        QTest::newRow("denegada sem o arquivo: nada gravado")
            << 104 << 301 << false << "1"
            << ""
            << "Xml da nota fiscal Denegada não encontrado, Favor verificar!";
        QTest::newRow("rejeitada: a linha de ocorrência")
            << 104 << 539 << false << "1"
            << "\rErro1: 104  Lote processado\rErro2: 539  Rejeição: duplicidade"
            << "";
        QTest::newRow("autorizada sem o arquivo da nota processada") << 104 << 100 << false << "1"
                                                                     << "\rErro3: Arquivo XML não encontrado: "
                                                                     << "";
    }
    void respostas()
    {
        QFETCH(int, cStatLote);
        QFETCH(int, cStat);
        QFETCH(bool, denegacao);
        QFETCH(QString, status);
        QFETCH(QString, ocorrencia);
        QFETCH(QString, erro);
        const QString k = chave();
        m_sefaz->resposta(kAcaoEnvio, retEnviNFe(k, cStatLote, QStringLiteral("Lote processado"), cStat,
                                                 cStat == 539 ? QStringLiteral("Rejeição: duplicidade")
                                                              : QStringLiteral("Resposta")));
        // Without a processed note the situation query finds nothing either.
        m_sefaz->resposta(kAcaoConsulta, SefazStub::retConsSitNFe(k, QStringLiteral("217")));
        if (denegacao) {
            QFile f(dest() + k + QStringLiteral("-den.xml"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("<nfeProc>denegada</nfeProc>");
        }
        MessageRecorder mensagens;
        auto c = console();
        mensagens.clear(); // the configuration's notices about the test's missing templates
        c->Executa();
        QCOMPARE(nota("NFS_STS"), status);
        if (status == QLatin1String("7")) {
            QCOMPARE(nfeColuna("NFE_XMC"), QStringLiteral("<nfeProc>denegada</nfeProc>"));
            QCOMPARE(nota("NFS_CHA"), k);
            QCOMPARE(nota("NFS_PTC"), QStringLiteral("135240000012345"));
            // F9 on the denied row is refused.
            c->CDSNota().First();
            QVERIFY(!c->PodeExecutar());
            QCOMPARE(mensagens.texts(MessageKind::Information),
                     QStringList{QStringLiteral("Não é permitido imprimir Nota fiscal Denegada, Favor Verificar!")});
        } else {
            QVERIFY(nota("NFS_PTC").isEmpty());
            QVERIFY(nfeColuna("NFE_XMC").isEmpty());
        }
        if (ocorrencia.isEmpty()) {
            QVERIFY2(c->Ocorrencias().isEmpty(), qPrintable(c->Ocorrencias().join('\n')));
        } else {
            QCOMPARE(c->Ocorrencias().size(), 1);
            QVERIFY2(c->Ocorrencias().constFirst().contains(ocorrencia), qPrintable(c->Ocorrencias().constFirst()));
            QVERIFY(c->Ocorrencias().constFirst().startsWith(QStringLiteral("Série.: 1   Num.: ") + nota("NFS_NRO")));
        }
        if (cStat == 100)
            QVERIFY(c->Ocorrencias().constFirst().endsWith(dest() + k + QStringLiteral("-nfe.xml")));
        QCOMPARE(mensagens.texts(MessageKind::Error), erro.isEmpty() ? QStringList() : QStringList{erro});
        QCOMPARE(valor(QStringLiteral("select count(*) from RELATORIOA02")).toInt(), 0);
    }

    // A dropped connection or a page instead of an answer: an occurrence, the note as it was, the
    // send's log and its reference file kept.
    void semResposta_data()
    {
        QTest::addColumn<int>("http");
        QTest::newRow("página em vez de XML") << 0;
        QTest::newRow("servidor recusa") << 503;
    }
    void semResposta()
    {
        QFETCH(int, http);
        const QString k = chave();
        if (http == 0)
            m_sefaz->respostaBruta(kAcaoEnvio, "<html><body>Servico indisponivel</body></html>");
        else
            m_sefaz->respostaHttp(kAcaoEnvio, http, "<html>Service Unavailable</html>");
        auto c = console();
        QCOMPARE(c->Executa(), TMovNotaFiscalNFeConsole::FimExecucao::ComOcorrencias);
        QCOMPARE(c->Ocorrencias().size(), 1);
        QVERIFY2(c->Ocorrencias().constFirst().startsWith(QStringLiteral("Série.: 1   Num.: ") + nota("NFS_NRO")
                                                          + QStringLiteral(" --> ")),
                 qPrintable(c->Ocorrencias().constFirst()));
        QCOMPARE(nota("NFS_STS"), QStringLiteral("1"));
        QVERIFY(nota("NFS_PTC").isEmpty());
        QVERIFY(!QDir(dest()).entryList({QLatin1Char('*') + k + QStringLiteral("-env-sinc-lot.xml")}).isEmpty());
        QFile referencia(dest() + k);
        QVERIFY(referencia.open(QIODevice::ReadOnly));
        QVERIFY(referencia.readAll().startsWith("env-lot="));
        m_sefaz->respostaDaAutoridade(kAcaoEnvio);
    }

    // The authority not answering the note's post. The operator is asked whether to issue it in
    // EPEC: accepted, the note takes the series' next number while the key sent stays kept, its
    // EPEC event is registered and the DANFE printed; back in normal emission the EPEC note is
    // authorised once and the first key is settled by what the authority holds (cancelled when it
    // was authorised with its answer lost, its number voided when it never arrived). Declined, the
    // note goes again as first signed and is authorised once under its key. Every row ends with
    // one valid note per number, and every stored document passes the schema and its signature.
    void semRespostaEpec_data()
    {
        QTest::addColumn<bool>("chegou"); // the lot reached the authority, only its answer was lost
        QTest::addColumn<bool>("aceita"); // the operator takes EPEC
        QTest::addColumn<QString>("resolvida"); // how the first key ends: "C", "I", "" it is the note's
        QTest::newRow("autorizada sem resposta, EPEC aceita: cancelada") << true << true << "C";
        QTest::newRow("não chegou, EPEC aceita: número inutilizado") << false << true << "I";
        QTest::newRow("EPEC recusada, autorizada sem resposta: a mesma nota") << true << false << "";
        QTest::newRow("EPEC recusada, não chegou: a mesma nota") << false << false << "";
    }
    void semRespostaEpec()
    {
        QFETCH(bool, chegou);
        QFETCH(bool, aceita);
        QFETCH(QString, resolvida);
        const int numero = nota("NFS_NRO").toInt();
        sql(QStringLiteral("update DOCUMENTOFISCAL set DOF_NRA = ? where DOF_COD = 3"), {numero});
        // The situation query answered by the authority itself, not by an earlier case's reply.
        m_sefaz->respostaDaAutoridade(kAcaoConsulta);
        m_sefaz->semResposta(kAcaoEnvio, 3000, chegou);
        m_componente->TimeOut = 1000;
        auto restaura = qScopeGuard([this] { m_componente->TimeOut = 20000; });
        m_impressora.saidas.clear();
        // Only the silent post gets the short wait: from the operator's answer on (the EPEC post,
        // the situation query) the client waits as long as a loaded machine needs.
        struct ResponderAlonga : MessageRecorder {
            std::function<void()> aoPerguntar;
            MessageReply show(const MessageRequest &request) override
            {
                if (request.kind == MessageKind::Confirmation && aoPerguntar)
                    aoPerguntar();
                return MessageRecorder::show(request);
            }
        } mensagens;
        mensagens.aoPerguntar = [this] { m_componente->TimeOut = 20000; };
        mensagens.setDefaultReply(aceita ? MessageReply::Yes : MessageReply::No);
        auto c = console();
        mensagens.clear();
        c->Executa();
        const QStringList perguntas = mensagens.texts(MessageKind::Confirmation);
        QCOMPARE(perguntas.size(), 1);
        QVERIFY2(perguntas.first().endsWith(
                     QStringLiteral("A SEFAZ não respondeu. Deseja emitir a NF-e em contingência EPEC?")),
                 qPrintable(perguntas.first()));
        const QString enviada =
            valor(QStringLiteral("select NCP_CHA from NFCECHAVEPENDENTE where NCP_NFS = 20")).toString().trimmed();
        QCOMPARE(enviada.mid(25, 9).toInt(), numero);
        QCOMPARE(enviada.mid(34, 1), QStringLiteral("1"));
        QVERIFY(m_sefaz->aguardaSilencios(10000));
        m_componente->TimeOut = 20000;
        if (aceita) {
            // Issued in EPEC under the next number, printed; nothing authorised under it yet.
            QVERIFY2(c->Ocorrencias().isEmpty(), qPrintable(c->Ocorrencias().join('\n')));
            QCOMPARE(nota("NFS_NRO").toInt(), numero + 1);
            QCOMPARE(nota("NFS_STS") + nota("NFS_TGN"), QStringLiteral("32"));
            QCOMPARE(nota("NFS_CHA").mid(34, 1), QStringLiteral("4"));
            QCOMPARE(m_sefaz->autoridade().eventos().filter(QStringLiteral("110140:") + nota("NFS_CHA")).size(), 1);
            QCOMPARE(m_impressora.saidas.size(), 1);
            PDV_VERIFICA_DOCUMENTO_FISCAL(nfeColuna("NFE_XML"));
        } else {
            QCOMPARE(c->Ocorrencias().size(), 1);
            QVERIFY2(c->Ocorrencias().constFirst().contains(QLatin1String(" --> Erro no envio: ")),
                     qPrintable(c->Ocorrencias().constFirst()));
            QCOMPARE(nota("NFS_STS"), QStringLiteral("1"));
        }

        // The authority answers again; a while later, so a note built anew would differ.
        QTest::qWait(1100);
        auto normal = console();
        mensagens.clear();
        normal->Executa();
        QVERIFY2(normal->Ocorrencias().isEmpty(), qPrintable(normal->Ocorrencias().join('\n')));
        QVERIFY(mensagens.texts(MessageKind::Confirmation).isEmpty());
        const QString chaveDaNota = nota("NFS_CHA");
        QCOMPARE(nota("NFS_STS") + nota("NFS_TGN"), QStringLiteral("31"));
        QCOMPARE(nota("NFS_NRO").toInt(), resolvida.isEmpty() ? numero : numero + 1);
        if (resolvida.isEmpty())
            QCOMPARE(chaveDaNota, enviada);
        const QList<SefazAutoridade::NotaAutorizada> ledger = m_sefaz->autoridade().autorizadas();
        const auto autorizada =
            std::find_if(ledger.cbegin(), ledger.cend(),
                         [&](const SefazAutoridade::NotaAutorizada &a) { return a.chave == chaveDaNota; });
        QVERIFY(autorizada != ledger.cend());
        QVERIFY(!autorizada->cancelada);
        QCOMPARE(nota("NFS_PTC"), autorizada->protocolo);
        // What the shop keeps is the note the authority authorised.
        const QString guardada = nfeColuna("NFE_XML");
        PDV_VERIFICA_DOCUMENTO_FISCAL(guardada);
        QVERIFY2(guardada.contains(QStringLiteral("<DigestValue>%1</DigestValue>").arg(autorizada->digest)),
                 qPrintable(guardada.left(300)));
        // One valid note for each of the two numbers the run touched, none for the first when it moved on.
        QMap<int, int> validas;
        for (const SefazAutoridade::NotaAutorizada &a : ledger)
            if (!a.cancelada && (a.chave.mid(25, 9).toInt() == numero || a.chave.mid(25, 9).toInt() == numero + 1))
                ++validas[a.chave.mid(25, 9).toInt()];
        QCOMPARE(validas, (QMap<int, int>{{nota("NFS_NRO").toInt(), 1}}));
        QCOMPARE(valor(QStringLiteral("select count(*) from NFCECHAVEPENDENTE where NCP_SIT is null")).toInt(), 0);
        // The note's payment in the PAF register once, whatever road it took.
        QCOMPARE(valor(QStringLiteral("select count(*) from RELATORIOA02")).toInt(), 1);
        if (resolvida.isEmpty()) {
            QCOMPARE(valor(QStringLiteral("select count(*) from NFCECHAVEPENDENTE")).toInt(), 0);
        } else {
            QCOMPARE(
                valor(QStringLiteral("select NCP_SIT from NFCECHAVEPENDENTE where NCP_CHA = ?"), {enviada}).toString(),
                resolvida);
            const QString protocolo =
                valor(QStringLiteral("select NCP_PTC from NFCECHAVEPENDENTE where NCP_CHA = ?"), {enviada}).toString();
            QVERIFY(!protocolo.isEmpty());
            if (resolvida == QLatin1String("C"))
                QCOMPARE(m_sefaz->autoridade().eventos().filter(QStringLiteral("110111:") + enviada + QLatin1Char(':')),
                         QStringList{QStringLiteral("110111:%1:%2").arg(enviada, protocolo)});
            else
                QVERIFY2(m_sefaz->autoridade().inutilizacoes().contains(QStringLiteral("1:%1-%1").arg(numero)),
                         qPrintable(m_sefaz->autoridade().inutilizacoes().join(',')));
        }
    }

    // A note sent before (receipt kept) goes straight to the status step.
    void situacao_data()
    {
        QTest::addColumn<int>("itec");
        QTest::addColumn<QString>("cStat");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("chaveMantida");
        QTest::addColumn<int>("consultas");
        QTest::newRow("656: lote em processamento") << 1 << "656"
                                                    << "6" << true << 1;
        QTest::newRow("217: volta à digitação sem chave") << 1 << "217"
                                                          << "1" << false << 1;
        QTest::newRow("PRS_ITEC 0: nenhuma consulta") << 0 << "217"
                                                      << "1" << true << 0;
    }
    void situacao()
    {
        QFETCH(int, itec);
        QFETCH(QString, cStat);
        QFETCH(QString, status);
        QFETCH(bool, chaveMantida);
        QFETCH(int, consultas);
        propriedades(1, itec);
        const QString k = chave();
        sql(QStringLiteral(
                "update NOTAFISCAL set NFS_CHA = ?, NFS_RCB = '351000000000001', NFS_PTC = '135240000000009' "
                "where NFS_COD = 20"),
            {k});
        m_sefaz->resposta(kAcaoConsulta, SefazStub::retConsSitNFe(k, cStat));
        m_sefaz->resposta(kAcaoRecibo, SefazStub::retConsReciNFe(QStringLiteral("351000000000001")));
        const int antes = pedidos(kAcaoConsulta);
        auto c = console();
        c->Executa();
        QCOMPARE(pedidos(kAcaoConsulta) - antes, consultas);
        QCOMPARE(nota("NFS_STS"), status);
        QCOMPARE(!nota("NFS_CHA").isEmpty(), chaveMantida);
        QCOMPARE(!nota("NFS_RCB").isEmpty(), chaveMantida);
        QCOMPARE(!nota("NFS_PTC").isEmpty(), chaveMantida);
        QCOMPARE(c->Ocorrencias().size(), consultas);
        if (consultas)
            QVERIFY2(c->Ocorrencias().constFirst().contains(QStringLiteral(" --> Erro1: ") + cStat),
                     qPrintable(c->Ocorrencias().constFirst()));
    }

    void dataHoraResposta_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QDateTime>("esperado");
        QTest::newRow("com fuso") << "2024-05-06T07:08:09-03:00" << QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9));
        QTest::newRow("vazio") << "" << QDateTime();
        QTest::newRow("ilegível") << "ontem" << QDateTime();
    }
    void dataHoraResposta()
    {
        QFETCH(QString, texto);
        QFETCH(QDateTime, esperado);
        QCOMPARE(TMovNotaFiscalNFeConsole::DataHoraResposta(texto), esperado);
    }

    // The screen: the fiscal-note sale issues and closes by itself; the note editor waits for F9.
    void tela_data()
    {
        QTest::addColumn<QString>("origem");
        QTest::addColumn<bool>("sozinha");
        QTest::newRow("venda: emite sem tecla") << "3" << true;
        QTest::newRow("editor: espera o F9") << "1" << false;
        QTest::newRow("caixa: espera o F9") << "2" << false;
        QTest::newRow("outros movimentos: espera o F9") << "5" << false;
    }
    void tela()
    {
        QFETCH(QString, origem);
        QFETCH(bool, sozinha);
        configura(*m_componente);
        MessageRecorder mensagens;
        TFrmMovNotaFiscalNFe tela(nullptr, *m_db, m_prop, servicos(), origem, QStringLiteral("20"), false);
        configura(*m_componente);
        QCOMPARE(tela.windowTitle(), QStringLiteral("Geração e Impressão da NF-e"));
        QCOMPARE(tela.CbEmissaoDanfe->currentText(), QStringLiteral("2-Paisagem"));
        tela.show();
        QTRY_VERIFY(!tela.Timer1->isActive());
        QCoreApplication::processEvents();
        QCOMPARE(nota("NFS_STS"), sozinha ? QStringLiteral("3") : QStringLiteral("1"));
        QCOMPARE(tela.isVisible(), !sozinha);
        if (!sozinha) {
            QVERIFY(tela.BtnGrava->isEnabled());
            QTest::keyClick(&tela, Qt::Key_F9);
            QTRY_COMPARE(nota("NFS_STS"), QStringLiteral("3"));
            QVERIFY(!tela.isVisible());
        }
        // Only the configuration's notices about the test's missing templates.
        for (const QString &m : mensagens.texts(MessageKind::Error))
            QVERIFY2(m.contains(QStringLiteral("não encontrado, favor verificar!")), qPrintable(m));
    }

    // The findings holder shows only its occurrences and never issues; EPEC says so in the title.
    void ocorrenciasEEpec()
    {
        TFrmMovNotaFiscalNFe achados(nullptr, *m_db, m_prop, servicos(), QStringLiteral("99"), QString(), false);
        achados.AdicionaOcorrencia(QStringLiteral("Série.: 1   Num.: 123[DESTINATÁRIO] --> Favor definir CNPJ/CPF."));
        achados.show();
        QCoreApplication::processEvents();
        QTRY_VERIFY(!achados.Timer1->isActive());
        QVERIFY(!achados.PnlBotao->isVisible());
        QCOMPARE(achados.PagNota->currentWidget(), achados.TabOcorrencia);
        QVERIFY(achados.REOcorrencia->toPlainText().contains(QStringLiteral("[DESTINATÁRIO]")));
        QCOMPARE(nota("NFS_STS"), QStringLiteral("1"));
        achados.close();

        propriedades(2);
        TFrmMovNotaFiscalNFe epec(nullptr, *m_db, m_prop, servicos(), QStringLiteral("1"), QStringLiteral("20"), false);
        QCOMPARE(epec.windowTitle(), QStringLiteral("Geração e Impressão da NF-e em Contingência EPEC"));
    }
};

PDV_TEST_MAIN(TstMovNotaFiscalNFe)
#include "tst_movnotafiscalnfe.moc"
