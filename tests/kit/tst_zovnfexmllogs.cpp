// The NF-e reply pickers and log readers, and the recipient files built from the logs: the
// nfeProc of a receipt's notes (authorised and denied), the digest and status refusals written
// as "Erro-" files, and the checks of the cancellation, manifestation and voiding builders.
#include <kit/nfe/zovnfeexception.h>
#include <kit/nfe/zovnfetemplates.h>
#include <kit/nfe/zovnfeutils.h>
#include <kit/nfe/zovnfexmllogs.h>
#include <platform/fiscalxml/zovverudidu.h>

#include <tests/support/testsupport.h>

#include <tests/support/testmain.h>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <functional>

namespace nfe {

namespace {

// Declared on the root of the batch, reply and event fixtures. logsProt() leaves it out because
// its protNFe is placed inside a root that already declares it.
const QString kLogsNs = QStringLiteral("http://www.portalfiscal.inf.br/nfe");

// Builds a 44-digit key that varies with the note: 31 fixed digits, n padded to three, nine fixed
// digits, then n % 10. For n = 1 the key ends in 0011123456781. Keep n between 0 and 999, since a
// fourth digit would make the key longer than 44. The last digit is plain n % 10; no checksum is
// computed.
QString logsChave(int n)
{
    return QStringLiteral("3524051122233300018155001000000") + QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'))
           + QStringLiteral("112345678") + QString::number(n % 10);
}

// One NFe as it sits in a sent batch. The digest is a short token such as D1 and not a real hash,
// because the tests compare it as text with the digVal that logsProt() puts in the reply. The key
// is written in the Id with the NFe prefix.
QString logsNota(const QString &chave, const QString &digest)
{
    return QStringLiteral("<NFe xmlns=\"%1\"><infNFe Id=\"NFe%2\" versao=\"4.00\"><ide><nNF>1</nNF></ide></infNFe>"
                          "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo><Reference>"
                          "<DigestValue>%3</DigestValue></Reference></SignedInfo></Signature></NFe>")
        .arg(kLogsNs, chave, digest);
}

// One protocol of a reply. The placeholder for the last two digits of the key is used twice, in
// the Id and in nProt: key 4 ends in 84, which gives Id ID13584 and nProt 135240000000084. The two
// differ on purpose of the check in nfeProcPelaChave(), so keep them distinct.
QString logsProt(const QString &chave, const QString &cStat, const QString &digVal)
{
    // An empty digVal drops the whole element instead of leaving an empty one, which is the shape
    // of a reply that carries no digest.
    return QStringLiteral(
               "<protNFe versao=\"4.00\"><infProt Id=\"ID135%1\"><tpAmb>2</tpAmb><verAplic>SP</verAplic>"
               "<chNFe>%2</chNFe><dhRecbto>2024-05-17T10:20:30-03:00</dhRecbto><nProt>1352400000000%1</nProt>%3"
               "<cStat>%4</cStat><xMotivo>motivo</xMotivo></infProt></protNFe>")
        .arg(chave.right(2), chave, digVal.isEmpty() ? QString() : QStringLiteral("<digVal>%1</digVal>").arg(digVal),
             cStat);
}

// Joins the notes without separators, so the index of a note in the list is also its position in
// the batch text.
QString logsLote(const QStringList &notas)
{
    return QStringLiteral("<enviNFe xmlns=\"%1\" versao=\"4.00\"><idLote>1</idLote><indSinc>0</indSinc>%2</enviNFe>")
        .arg(kLogsNs, notas.join(QString()));
}

// The 104 here is the status of the receipt as a whole. Each protNFe carries its own cStat, and a
// reader that took the first one in the text would get 104 for every note.
QString logsRecibo(const QStringList &prots)
{
    return QStringLiteral(
               "<retConsReciNFe xmlns=\"%1\" versao=\"4.00\"><tpAmb>2</tpAmb><cStat>104</cStat>%2</retConsReciNFe>")
        .arg(kLogsNs, prots.join(QString()));
}

// Has to return void because QVERIFY leaves through a plain return. A failed open ends this helper
// but not the calling test, which goes on to its next line. The file is closed when f goes out of
// scope, so its content is on disk before the code under test reads it.
void logsGravar(const QString &arquivo, const QString &texto)
{
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(texto.toUtf8());
}

// A file that can't be opened reads as an empty string, so a comparison with expected text fails
// instead of stopping the test. The file is opened without text mode, which leaves line ends as
// they were written.
QString logsLer(const QString &arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Turns a failure into a value that QCOMPARE can check: the message of the PdvError, or an empty
// string when f returns normally. Exceptions of unrelated types are not caught and leave the test.
QString logsMensagem(const std::function<void()> &f)
{
    try {
        f();
    } catch (const PdvError &e) {
        return e.message();
    }
    return {};
}

// One event request in its batch envelope. The Id joins the event type, the key and the sequence
// 01, so type 110111 gives ID110111, the 44 digits of the key and 01. Only tpEvento and the Id
// follow the type; the detail keeps the cancellation text even for 110110 or 210200, so tests of
// other types don't depend on the description.
QString logsEvento(const QString &chave, const QString &tpEvento)
{
    return QStringLiteral(
               "<envEvento xmlns=\"%1\" versao=\"1.00\"><idLote>1</idLote><evento xmlns=\"%1\" versao=\"1.00\">"
               "<infEvento Id=\"ID%3%2%4\"><cOrgao>35</cOrgao><tpAmb>2</tpAmb><CNPJ>11222333000181</CNPJ>"
               "<chNFe>%2</chNFe><dhEvento>2024-05-17T10:20:30-03:00</dhEvento><tpEvento>%3</tpEvento>"
               "<nSeqEvento>1</nSeqEvento><verEvento>1.00</verEvento><detEvento versao=\"1.00\">"
               "<descEvento>Cancelamento</descEvento><nProt>135240000000001</nProt><xJust>Cliente desistiu</xJust>"
               "</detEvento></infEvento></evento></envEvento>")
        .arg(kLogsNs, chave, tpEvento, QStringLiteral("01"));
}

// The reply holds two statuses: 128 for the batch, which is fixed, and the one passed in, which
// belongs to the event. The tests vary the inner one, so code that stopped at the first cStat
// would see 128 each time. The text also opens with an XML declaration, which is not allowed in
// the middle of a document and so can't be carried along when the reply is embedded.
QString logsRetEvento(const QString &chave, const QString &cStat)
{
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<retEnvEvento xmlns=\"%1\" "
               "versao=\"1.00\"><idLote>1</idLote>"
               "<tpAmb>2</tpAmb><cStat>128</cStat><xMotivo>Lote processado</xMotivo><retEvento versao=\"1.00\">"
               "<infEvento><tpAmb>2</tpAmb><cStat>%3</cStat><xMotivo>motivo</xMotivo><chNFe>%2</chNFe>"
               "</infEvento></retEvento></retEnvEvento>")
        .arg(kLogsNs, chave, cStat);
}

} // namespace

// Methods share one temporary folder, and those that write there use file or folder names of their
// own. The two that need a clean destination create a further QTemporaryDir, so one test's
// leftovers can't satisfy another's file checks.
class TstZovNFeXmlLogs : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir{TestSupport::tempRoot() + QStringLiteral("/nfelogs-XXXXXX")};
    // Handed to the code under test as its error folder. The path ends in a slash, and the folder
    // isn't created here.
    QString m_erros;

private slots:
    void initTestCase()
    {
        // A failure in initTestCase() makes Qt Test skip the other test functions, so none of them
        // runs with paths built on an invalid folder.
        QVERIFY(m_dir.isValid());
        m_erros = m_dir.filePath(QStringLiteral("erros/"));
    }

    // The functions under test are called here, while the rows are built, and pickers() just
    // compares two strings. A crash or an exception in one of them therefore shows up in this
    // function and not under the name of its row.
    void pickers_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("esperado");
        const QString sit =
            QStringLiteral("<retConsSitNFe xmlns=\"%1\" versao=\"4.00\"><tpAmb>2</tpAmb><cStat>100</cStat>"
                           "<xMotivo>Autorizado</xMotivo></retConsSitNFe>")
                .arg(kLogsNs);
        QTest::newRow("cStat sob raiz com versao") << GetValorTag(QStringLiteral("cStat"), sit) << "100";
        QTest::newRow("elemento só com o namespace") << GetValorTag(
            QStringLiteral("infProt"), QStringLiteral("<infProt xmlns=\"%1\"><nProt>1</nProt></infProt>").arg(kLogsNs))
                                                     << "<nProt>1</nProt>";
        // An opening tag without its closing tag counts as not found: the result is empty, not the
        // rest of the text.
        QTest::newRow("sem fechamento") << GetValorTag(QStringLiteral("cStat"), QStringLiteral("<cStat>100")) << "";
        QTest::newRow("filho do infProt com Id")
            << GetValorTagFilho(QStringLiteral("infProt"), QStringLiteral("nProt"),
                                QStringLiteral("<x><infProt Id=\"ID1\"><nProt>135</nProt></infProt></x>"))
            << "135";
        QTest::newRow("cStat ausente") << GetCStat(QStringLiteral("<x/>")) << "";
        // GetCStat() takes the three characters after the opening tag without looking for the
        // closing one. With a one-digit value that is the digit and the first two characters of
        // the closing tag. The row pins this, so replacing it with a real tag search would change
        // the result.
        QTest::newRow("cStat de um dígito") << GetCStat(QStringLiteral("<cStat>1</cStat>")) << "1</";
        const QString texto = QStringLiteral("a & b < c > d");
        QTest::newRow("escape") << TratarCaracteresEspeciaisXml(texto) << "a &amp; b &lt; c &gt; d";
        // Escaping must be repeatable: the & of an existing &amp; is left alone, otherwise the
        // second pass would give &amp;amp;.
        QTest::newRow("escape duas vezes")
            << TratarCaracteresEspeciaisXml(TratarCaracteresEspeciaisXml(texto)) << "a &amp; b &lt; c &gt; d";
        QTest::newRow("CDATA mantém < e >")
            << TratarCaracteresEspeciaisXml(QStringLiteral("<![CDATA[a<b>]]>")) << "<![CDATA[a<b>]]>";
        // The number of digits picks the tag: 11 give CPF and 14 give CNPJ.
        QTest::newRow("CPF com a marca") << MontarTagCNPJCPF(true, QStringLiteral("11144477735"))
                                         << "<CPF>11144477735</CPF>";
        QTest::newRow("CNPJ com a marca")
            << MontarTagCNPJCPF(true, QStringLiteral("11222333000181")) << "<CNPJ>11222333000181</CNPJ>";
        const QString lote = logsLote({logsNota(logsChave(1), QStringLiteral("D1"))});
        // The index counts from zero, so 1 is past the end of a batch of one. That gives an empty
        // string and no exception.
        QTest::newRow("segunda nota de um lote de uma") << TzovNFeXmlUtils::GetNota(1, lote, false) << "";
        // With the last argument true, a note that has no protocol isn't returned. The same call
        // with false, in the next row, finds it.
        QTest::newRow("primeira nota sem protocolo") << TzovNFeXmlUtils::GetNota(0, lote, true) << "";
        // The 60 characters are exactly the opening of the tag: 12 up to the quote, 3 for NFe, 44
        // for the key and 1 for the closing quote. The row also shows that the returned text
        // starts at infNFe and not at the surrounding NFe.
        QTest::newRow("primeira nota") << TzovNFeXmlUtils::GetNota(0, lote, false).left(60)
                                       << "<infNFe Id=\"NFe" + logsChave(1) + "\"";
        QTest::newRow("chave pelo Id") << TzovNFeXmlUtils::getIDNotaXPath(lote, false) << logsChave(1);
        QTest::newRow("Id inteiro") << TzovNFeXmlUtils::getIDNotaXPath(lote, true) << "NFe" + logsChave(1);
        QTest::newRow("atributo versao") << TzovNFeXmlUtils::GetXMLAttribute(lote, QStringLiteral("infNFe"),
                                                                             QStringLiteral("versao"))
                                         << "4.00";
        // Packs two counts into one value so that a single row covers both ways of counting: 1 *
        // 10 + 1 = 11.
        QTest::newRow("notas do lote") << QString::number(TzovNFeXmlUtils::GetNumNotas(lote) * 10
                                                          + TzovNFeXmlUtils::GetNumNotasXPath(lote))
                                       << "11";
        // Two envelopes in a row make a text with two roots, which is no well-formed document, so
        // the search has to work on the plain text. The cancellation comes second on purpose: a
        // search that stopped at the first event would miss it.
        const QString eventos =
            logsEvento(logsChave(2), QStringLiteral("110110")) + logsEvento(logsChave(1), QStringLiteral("110111"));
        QTest::newRow("cancelada pelo segundo evento")
            << QString::number(TzovNFeXmlUtils::NFeIsCancelado(logsChave(1), eventos)) << "1";
        // Key 2 has an event of its own and there is a 110111 in the same text, but for key 1.
        // Type and key must match within the same event.
        QTest::newRow("carta de correção não cancela")
            << QString::number(TzovNFeXmlUtils::NFeIsCancelado(logsChave(2), eventos)) << "0";
    }
    void pickers()
    {
        QFETCH(QString, valor);
        QFETCH(QString, esperado);
        QCOMPARE(valor, esperado);
    }

    void chavesDoRecibo()
    {
        const QString recibo = logsRecibo({logsProt(logsChave(1), QStringLiteral("100"), QStringLiteral("D1")),
                                           logsProt(logsChave(2), QStringLiteral("110"), QStringLiteral("D2")),
                                           logsProt(logsChave(3), QStringLiteral("100"), QStringLiteral("D3"))});
        QStringList chaves;
        // Keeps the keys whose own protocol has the requested status, in the order of the reply: 1
        // and 3 are picked and 2, with 110, is left out.
        TzovNFeXMLLogs::ListaChavesLogRecibo(recibo, 100, &chaves, {}, m_erros);
        QCOMPARE(chaves, (QStringList{logsChave(1), logsChave(3)}));
        QCOMPARE(logsMensagem([&] { TzovNFeXMLLogs::ListaChavesLogRecibo(recibo, 0, &chaves, {}, m_erros); }),
                 QStringLiteral("O cStat deve ser informado."));
        QCOMPARE(logsMensagem([&] { TzovNFeXMLLogs::ListaChavesLogRecibo(recibo, 100, nullptr, {}, m_erros); }),
                 QStringLiteral("Lista não foi instanciada."));
        // A text that is neither a path nor a file of the folder is the log itself.
        QCOMPARE(TzovNFeXMLLogs::LoadLog(QStringLiteral("nao-e-arquivo.xml"), m_dir.path(), m_erros),
                 QStringLiteral("nao-e-arquivo.xml"));
        // Unlike the bare name above, a text with a folder path is taken as a file, and its
        // absence is an error.
        QCOMPARE(
            logsMensagem([&] { TzovNFeXMLLogs::LoadLog(m_dir.filePath(QStringLiteral("falta.xml")), {}, m_erros); }),
            QStringLiteral("Arquivo de Log %1 não existe.").arg(m_dir.filePath(QStringLiteral("falta.xml"))));
    }

    // Runs the whole path from a receipt number. A file named after the receipt, in the
    // destination folder, holds the name of the batch log; that log is read from the log folder,
    // and each of its notes is paired with its protocol from LogConsRec.
    void nfeProcDeUmRecibo()
    {
        const QString pasta = m_dir.filePath(QStringLiteral("recibo/"));
        // mkpath() also creates the parent, which is the destination folder itself.
        QVERIFY(QDir().mkpath(pasta + QStringLiteral("log")));
        const QString recibo = QStringLiteral("351000000000001");
        logsGravar(pasta + QStringLiteral("log/lote-env-lot.xml"),
                   logsLote({logsNota(logsChave(1), QStringLiteral("D1")), logsNota(logsChave(2), QStringLiteral("D2")),
                             logsNota(logsChave(3), QStringLiteral("D3"))}));
        logsGravar(pasta + recibo, QStringLiteral("env-lot=lote-env-lot.xml\r\n"));
        TzovNFeXmlDestinatario d;
        d.DiretorioLog = pasta + QStringLiteral("log/");
        d.DiretorioXmlDestinatario = pasta;
        d.LogConsRec = logsRecibo({logsProt(logsChave(1), QStringLiteral("100"), QStringLiteral("D1")),
                                   logsProt(logsChave(2), QStringLiteral("110"), QStringLiteral("D2")),
                                   logsProt(logsChave(3), QStringLiteral("150"), QStringLiteral("D3"))});
        d.Template = TzovNFeTemplates::LoadTemplate(vm60, QStringLiteral("SP"), QStringLiteral("envioxml_dest.xml"));
        QStringList gravados;
        // Called for each file written, so the list records both the names and the order of
        // writing.
        d.OnXmlDestinatario = [&](const QString &arquivo) { gravados << QFileInfo(arquivo).fileName(); };
        QCOMPARE(d.GerarXmlDestinatario(recibo, m_erros), QString());
        // Authorised notes (100 and 150) are written first and denied ones (110) after them with
        // another suffix, so the order is 1, 3, 2 although the batch holds 1, 2, 3. Sorting or
        // merging the two groups would break this.
        QCOMPARE(gravados,
                 (QStringList{logsChave(1) + QStringLiteral("-nfe.xml"), logsChave(3) + QStringLiteral("-nfe.xml"),
                              logsChave(2) + QStringLiteral("-den.xml")}));
        // The file that links the receipt to its batch is removed once the notes are written.
        QVERIFY(!QFile::exists(pasta + recibo));
        const QString proc = logsLer(pasta + logsChave(2) + QStringLiteral("-den.xml"));
        QVERIFY2(TzovVerUdidu::IsValidXml(proc), qPrintable(proc));
        QVERIFY(proc.contains(QStringLiteral("<cStat>110</cStat>")));
        QVERIFY(proc.contains(QStringLiteral("Id=\"NFe%1\" versao=\"4.00\"").arg(logsChave(2))));

        // Twenty digits match neither of the accepted forms, shown by the 15-digit receipt here
        // and the 44-digit key in nfeProcPelaChave(). This refusal is thrown, while success
        // returned an empty string.
        QCOMPARE(
            logsMensagem([&] { d.GerarXmlDestinatario(QStringLiteral("12345678901234567890"), m_erros); }),
            QStringLiteral(
                "O Número informado: 12345678901234567890 não se refere nem a um Recibo e nem a uma Chave de NFe"));
    }

    // Fixes the order of the two checks: the digest is compared first and the status after it.
    // Status 225 without a digVal is therefore reported as a digest difference, and the status
    // message needs a reply whose digest matches.
    void protocoloQueNaoServe_data()
    {
        QTest::addColumn<QString>("cStat");
        QTest::addColumn<QString>("digVal");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("autorizada com outro digest")
            << "100"
            << "OUTRO"
            << "O digVal encontrado no Xml de Envio D1 difere do digVal de processamento OUTRO ";
        // The two spaces at the end are what remains around the empty digVal in the message.
        QTest::newRow("rejeitada, sem digVal")
            << "225"
            << ""
            << "O digVal encontrado no Xml de Envio D1 difere do digVal de processamento  ";
        QTest::newRow("rejeitada com o mesmo digest") << "539"
                                                      << "D1"
                                                      << "O xml não está autorizado, cstat de retorno: 539 ";
    }
    // Uses the overload without arguments, which takes the key, both logs and the target file from
    // the properties. The refusal comes back as the return value and isn't thrown.
    void protocoloQueNaoServe()
    {
        QFETCH(QString, cStat);
        QFETCH(QString, digVal);
        QFETCH(QString, mensagem);
        QTemporaryDir dir(TestSupport::tempRoot() + QStringLiteral("/nfelogs-erro-XXXXXX"));
        TzovNFeXmlDestinatario d;
        d.DiretorioXmlDestinatario = dir.path();
        d.ChaveNFe = logsChave(1);
        d.LogEnvio = logsLote({logsNota(logsChave(1), QStringLiteral("D1"))});
        d.LogConsRec = logsRecibo({logsProt(logsChave(1), cStat, digVal)});
        d.SalvarComo = dir.filePath(logsChave(1) + QStringLiteral("-nfe.xml"));
        d.Template = TzovNFeTemplates::LoadTemplate(vm60, QStringLiteral("SP"), QStringLiteral("envioxml_dest.xml"));
        QCOMPARE(d.GerarXmlDestinatario(), mensagem);
        // A refused note must leave nothing under the normal name. The same message goes to a file
        // called Erro- plus the key, without an extension, in the destination folder.
        QVERIFY(!QFile::exists(dir.filePath(logsChave(1) + QStringLiteral("-nfe.xml"))));
        QCOMPARE(logsLer(dir.filePath(QStringLiteral("Erro-") + logsChave(1))), mensagem);
    }

    // The same path as for a receipt, with the linking file named after the key and the situation
    // reply in LogConsChave. Two details differ from that test and must work as well: the linking
    // line has no line end, and the folders have no trailing slash.
    void nfeProcPelaChave()
    {
        QTemporaryDir dir(TestSupport::tempRoot() + QStringLiteral("/nfelogs-chave-XXXXXX"));
        logsGravar(dir.filePath(QStringLiteral("lote.xml")), logsLote({logsNota(logsChave(4), QStringLiteral("D4"))}));
        logsGravar(dir.filePath(logsChave(4)), QStringLiteral("env-lot=lote.xml"));
        TzovNFeXmlDestinatario d;
        d.DiretorioLog = dir.path();
        d.DiretorioXmlDestinatario = dir.path();
        d.Template = TzovNFeTemplates::LoadTemplate(vm60, QStringLiteral("SP"), QStringLiteral("envioxml_dest.xml"));
        d.LogConsChave =
            QStringLiteral("<retConsSitNFe xmlns=\"%1\" versao=\"4.00\"><cStat>100</cStat>%2</retConsSitNFe>")
                .arg(kLogsNs, logsProt(logsChave(4), QStringLiteral("100"), QStringLiteral("D4")));
        d.GerarXmlDestinatario(logsChave(4), m_erros);
        const QString proc = logsLer(dir.filePath(logsChave(4) + QStringLiteral("-nfe.xml")));
        QVERIFY2(TzovVerUdidu::IsValidXml(proc), qPrintable(proc));
        // The Id in the result is built from nProt: 135240000000084 for key 4. The Id of the reply
        // was ID13584, so copying it would fail here.
        QVERIFY(
            proc.contains(QStringLiteral("<infProt Id=\"ID1352400000000") + logsChave(4).right(2) + QLatin1Char('"')));
        QVERIFY(!QFile::exists(dir.filePath(logsChave(4))));

        // A situation reply without a protocol for the note.
        d.LogConsChave =
            QStringLiteral("<retConsSitNFe xmlns=\"%1\" versao=\"4.00\"><cStat>217</cStat></retConsSitNFe>")
                .arg(kLogsNs);
        // The linking file is gone by now, so the key and the batch are set directly. LogEnvio is
        // given as a path this time, while protocoloQueNaoServe() passes the text itself. A
        // missing protocol is thrown, unlike a wrong digest or status, and the message quotes the
        // whole reply.
        d.ChaveNFe = logsChave(4);
        d.LogEnvio = dir.filePath(QStringLiteral("lote.xml"));
        QCOMPARE(logsMensagem([&] { d.GerarXmlDestinatario(); }),
                 QStringLiteral("NFe Id: %1 não encontrada no Log : %2 ").arg(logsChave(4), d.LogConsChave));
    }

    // The id passed in is the Id of the event without its ID letters: 6 digits of type, 44 of key
    // and 2 of sequence. The request log is always for key 5, so each refusal row changes one
    // thing: the status, the form of the id, the key in the id or the key in the reply.
    void cancelamento_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("cStat");
        QTest::addColumn<QString>("chaveRetorno");
        QTest::addColumn<QString>("mensagem");
        const QString chave = logsChave(5);
        QTest::newRow("homologado") << QStringLiteral("110111") + chave + QStringLiteral("01") << "135" << chave << "";
        QTest::newRow("fora do prazo também")
            << QStringLiteral("110111") + chave + QStringLiteral("01") << "155" << chave << "";
        QTest::newRow("cStat 573") << QStringLiteral("110111") + chave + QStringLiteral("01") << "573" << chave
                                   << "Não se trata de cancelamento de NF-e homologado.";
        QTest::newRow("id com o prefixo NFe")
            << QStringLiteral("NFe") + chave << "135" << chave << "A Chave deve ser composta apenas por Números";
        QTest::newRow("id de outra nota")
            << QStringLiteral("110111") + logsChave(6) + QStringLiteral("01") << "135" << chave
            << "ID informado não confere com a chave do log de pedido de cancelamento.";
        QTest::newRow("retorno de outra nota")
            << QStringLiteral("110111") + chave + QStringLiteral("01") << "135" << logsChave(6)
            << "A chave do log de pedido de cancelamento não confere com a chave do log de retorno de cancelamento.";
    }
    void cancelamento()
    {
        QFETCH(QString, id);
        QFETCH(QString, cStat);
        QFETCH(QString, chaveRetorno);
        QFETCH(QString, mensagem);
        TzovNFeEventoXmlCancelamentoDestinatario d;
        d.PathLog = m_erros;
        d.IdNFe = id;
        d.Template = TzovNFeTemplates::LoadTemplate(vm60, QStringLiteral("SP"), QStringLiteral("eventoxml_dest.xml"));
        // The setters run outside logsMensagem(), so these logs must be accepted on assignment.
        // The mismatches are expected to surface in the generation below.
        d.SetLogPedCanc(logsEvento(logsChave(5), QStringLiteral("110111")));
        d.SetLogRetCanc(logsRetEvento(chaveRetorno, cStat));
        QString xml;
        QCOMPARE(logsMensagem([&] { xml = d.GerarXmlCancelamentoDestinatario(); }), mensagem);
        if (mensagem.isEmpty()) {
            QVERIFY2(TzovVerUdidu::IsValidXml(xml), qPrintable(xml));
            // The event reply is taken out of its batch envelope before it is embedded.
            QVERIFY(xml.contains(QStringLiteral("<retEvento")) && !xml.contains(QStringLiteral("retEnvEvento")));
        }
    }

    // The request is checked when it is assigned, the status of the reply not until generation. A
    // reply with 573 is therefore accepted by SetLogRetMan() and refused later.
    void pedidosRecusadosNaAtribuicao()
    {
        TzovNFeEventoXmlCancelamentoDestinatario c;
        c.PathLog = m_erros;
        QCOMPARE(logsMensagem([&] { c.SetLogPedCanc(logsEvento(logsChave(5), QStringLiteral("110110"))); }),
                 QStringLiteral("O conteúdo do Log de pedido de Cancelamento é inválido."));
        TzovNFeEventoXmlManifestacaoDestinatario m;
        m.PathLog = m_erros;
        // Set before the request, because SetLogPedMan() is expected to accept 210200 and refuse
        // 210210 for this type.
        m.TipoEvento = QStringLiteral("210200");
        QCOMPARE(logsMensagem([&] { m.SetLogPedMan(logsEvento(logsChave(5), QStringLiteral("210210"))); }),
                 QStringLiteral("O conteúdo do Log de pedido de Manifestação é inválido."));
        m.SetLogPedMan(logsEvento(logsChave(5), QStringLiteral("210200")));
        m.SetLogRetMan(logsRetEvento(logsChave(5), QStringLiteral("573")));
        m.IdNFe = QStringLiteral("210200") + logsChave(5) + QStringLiteral("01");
        m.Template =
            TzovNFeTemplates::LoadTemplate(vm60, QStringLiteral("SP"), QStringLiteral("manxmlevento_dest.xml"));
        QCOMPARE(logsMensagem([&] { m.GerarXmlManifestacaoDestinatario(m_erros); }),
                 QStringLiteral("Não se trata de um manifesto de destinatário."));
        // Replacing the reply is enough to go on: the failed generation leaves the request, id and
        // template in place.
        m.SetLogRetMan(logsRetEvento(logsChave(5), QStringLiteral("135")));
        QVERIFY(TzovVerUdidu::IsValidXml(m.GerarXmlManifestacaoDestinatario(m_erros)));
    }

    void construtoresLivres()
    {
        const QString chave = logsChave(7);
        // The event form from a request log that holds an envEvento.
        const QString canc = GerarXmlCancDestinatario(
            chave, logsEvento(chave, QStringLiteral("110111")), logsRetEvento(chave, QStringLiteral("135")), {}, {},
            QStringLiteral("SP"), m_dir.filePath(QStringLiteral("canc/proc.xml")), vm60, m_erros);
        QVERIFY(canc.contains(QStringLiteral("<procEventoNFe")));
        QCOMPARE(logsLer(m_dir.filePath(QStringLiteral("canc/proc.xml"))), canc);
        // The older form: infCanc with its retCancNFe.
        const QString antigo =
            QStringLiteral("<cancNFe xmlns=\"%1\" versao=\"2.00\"><infCanc Id=\"ID%2\"><tpAmb>2</tpAmb>"
                           "<xServ>CANCELAR</xServ><chNFe>%2</chNFe></infCanc></cancNFe>")
                .arg(kLogsNs, chave);
        // Filling two of the three placeholders leaves %3 in the text, and each later arg() call
        // puts its status there. With 101 the older form is accepted, with 220 it is refused.
        const QString retAntigo =
            QStringLiteral("<retCancNFe xmlns=\"%1\" versao=\"2.00\"><infCanc><cStat>%3</cStat><chNFe>%2</chNFe>"
                           "</infCanc></retCancNFe>")
                .arg(kLogsNs, chave);
        QVERIFY(GerarXmlCancDestinatario(chave, antigo, retAntigo.arg(QStringLiteral("101")), {}, {},
                                         QStringLiteral("SP"), {}, vm60, m_erros)
                    .contains(QStringLiteral("<procCancNFe")));
        QCOMPARE(logsMensagem([&] {
                     GerarXmlCancDestinatario(chave, antigo, retAntigo.arg(QStringLiteral("220")), {}, {},
                                              QStringLiteral("SP"), {}, vm60, m_erros);
                 }),
                 QStringLiteral("Não se trata de cancelamento de NF-e homologado."));
        // The reply still holds its unfilled %3 here and in the next check, so both show that a
        // malformed request or a missing template is reported before the status is judged.
        QCOMPARE(logsMensagem([&] {
                     GerarXmlCancDestinatario(chave, QStringLiteral("<a>"), retAntigo, {}, {}, QStringLiteral("SP"), {},
                                              vm60, m_erros);
                 }),
                 QStringLiteral("O log de pedido de cancelamento deve ser um Xml válido."));
        // A given template folder is searched by state, then file name: tpl, SP, cancxml_dest.xml.
        // The calls that leave the folder empty do find a template.
        QCOMPARE(logsMensagem([&] {
                     GerarXmlCancDestinatario(chave, antigo, retAntigo, {}, m_dir.filePath(QStringLiteral("tpl")),
                                              QStringLiteral("SP"), {}, vm40, m_erros);
                 }),
                 QStringLiteral("Arquivo de template não encontrado: %1")
                     .arg(m_dir.filePath(QStringLiteral("tpl/SP/cancxml_dest.xml"))));

        // The voiding, approved (102) or not.
        const QString idInut = QStringLiteral("352411222333000181550010000001000000010");
        const QString ped =
            QStringLiteral(
                "<inutNFe xmlns=\"%1\" versao=\"4.00\"><infInut Id=\"ID%2\"><tpAmb>2</tpAmb></infInut></inutNFe>")
                .arg(kLogsNs, idInut);
        // The status placeholder stays open here too, so one text serves both the approved and the
        // refused reply.
        const QString ret =
            QStringLiteral("<retInutNFe xmlns=\"%1\" versao=\"4.00\"><infInut><cStat>%2</cStat></infInut></retInutNFe>")
                .arg(kLogsNs);
        QVERIFY(GerarXmlInutDestinatario(idInut, ped, ret.arg(QStringLiteral("102")), {}, {}, QStringLiteral("SP"), {},
                                         vm60, m_erros)
                    .contains(QStringLiteral("<ProcInutNFe")));
        QCOMPARE(logsMensagem([&] {
                     GerarXmlInutDestinatario(idInut, ped, ret.arg(QStringLiteral("241")), {}, {}, QStringLiteral("SP"),
                                              {}, vm60, m_erros);
                 }),
                 QStringLiteral("Não se trata de uma inutilização de faixa homologada."));
    }
};

} // namespace nfe

using TstZovNFeXmlLogsGlobal = nfe::TstZovNFeXmlLogs;
// The alias gives the macro a name without the namespace. The moc file is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
PDV_TEST_GUILESS_MAIN(TstZovNFeXmlLogsGlobal)
#include "tst_zovnfexmllogs.moc"
