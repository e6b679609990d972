/*
 * Exercises the XML writer, which appends groups and fields to one string and collects its
 * findings in a list of alerts. A field with bad content is normally still written, so the tests
 * compare the string and the alerts separately. Only a date field given text and a file that
 * cannot be written are expected to throw. Each test that writes builds its own TGerador, because
 * output, alerts and the path of open groups accumulate in the object from call to call.
 */
#include <sat/gerador.h>

#include <platform/pdverror.h>

#include <QtCore/QFile>
#include <QtCore/QLocale>
#include <QtCore/QTemporaryDir>
#include <QtCore/QXmlStreamReader>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

namespace {

// Rebuilds the full alert text, so expectations can be compared whole. With the two defaults left
// empty, X01 and v give "TAG: ID:X01/v() - " followed by the message and a full stop. All markers
// are replaced in a single arg() call, so a percent sequence inside a value is not taken for a
// marker.
QString geradorTesteAlerta(const QString &id, const QString &tag, const QString &msg, const QString &nivel = QString(),
                           const QString &descricao = QString())
{
    return QStringLiteral("TAG:%1 ID:%2/%3(%4) - %5.").arg(nivel, id, tag, descricao, msg);
}

// atEnd() also turns true when parsing stops on an error, so the loop ends for broken input too
// and hasError() decides the result. An element left open counts as an error as well.
bool geradorTesteXmlBemFormado(const QString &xml)
{
    QXmlStreamReader leitor(xml);
    while (!leitor.atEnd())
        leitor.readNext();
    return !leitor.hasError();
}

} // namespace

class TstGerador : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this slot once before the others, so the comma of the Brazilian locale is in
    // force for all of them, and 1234.5 must still come out as 1234.50.
    void initTestCase()
    {
        // Written numbers must not follow the machine's locale.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    }

    // In ocorrencias, 1 makes the field mandatory, 0 optional, and a negative count suppresses it.
    // An empty alerta means that no alert at all may be raised.
    void campo_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("ocorrencias");
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<bool>("suprimir");
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("alerta");

        const QString nenhum = geradorTesteAlerta("X01", "v", "Nenhum valor informado");
        QTest::newRow("decimal com duas casas") << int(tcDe2) << 1 << 15 << 1 << QVariant(1234.5) << false
                                                << "<v>1234.50</v>" << "";
        // With suprimir on, the decimals go only when the fraction is zero: 15.0 becomes 15, but
        // 15.5 keeps both places as 15.50.
        QTest::newRow("sem decimais, valor inteiro") << int(tcDe2) << 1 << 15 << 1 << QVariant(15.0) << true
                                                     << "<v>15</v>" << "";
        QTest::newRow("sem decimais, valor com fração") << int(tcDe2) << 1 << 15 << 1 << QVariant(15.5) << true
                                                        << "<v>15.50</v>" << "";
        // The double nearest to 1.005 lies slightly below it, so rounding the raw binary value
        // would give 1.00. The expected 1.01 requires rounding the decimal value, with halves
        // moving away from zero, as the negative row also shows.
        QTest::newRow("meio arredonda para longe do zero") << int(tcDe2) << 1 << 15 << 1 << QVariant(1.005) << false
                                                           << "<v>1.01</v>" << "";
        QTest::newRow("negativo arredondado") << int(tcDe2) << 1 << 15 << 1 << QVariant(-2.345) << false
                                              << "<v>-2.35</v>" << "";
        QTest::newRow("três casas") << int(tcDe3) << 1 << 15 << 1 << QVariant(0.1) << false << "<v>0.100</v>" << "";
        QTest::newRow("quatro casas de moeda") << int(tcDe4) << 1 << 15 << 1 << QVariant(12.3456) << false
                                               << "<v>12.3456</v>" << "";
        // Text that is not a number is written as zero without an alert or exception, and with two
        // places even though this type otherwise writes three.
        QTest::newRow("decimal ilegível") << int(tcDe3) << 1 << 15 << 1 << QVariant(QStringLiteral("abc")) << false
                                          << "<v>0.00</v>" << "";
        QTest::newRow("decimal opcional zero") << int(tcDe2) << 1 << 15 << 0 << QVariant(0.0) << false << "" << "";
        // The text has 13 digits, a separator and 2 decimals, 16 characters in all. The limit of
        // 15 is stretched by one for the separator, so no alert is raised.
        QTest::newRow("max 15 aceita 16 caracteres") << int(tcDe2) << 1 << 15 << 1 << QVariant(1234567890123.45)
                                                     << false << "<v>1234567890123.45</v>" << "";
        // With suprimir on, the limit stays at 15, so the same 16 characters raise an alert. The
        // value is still written uncut.
        QTest::newRow("sem decimais o max não cresce")
            << int(tcDe2) << 1 << 15 << 1 << QVariant(1234567890123.45) << true << "<v>1234567890123.45</v>"
            << geradorTesteAlerta("X01", "v", "Tamanho maior que o máximo permitido [1234567890123.45]");
        // The minimum doubles as a width: 7 with a minimum of 3 is padded to 007. In the next row
        // the text 007 is turned into a number first, and with a minimum of 0 nothing restores the
        // zeros.
        QTest::newRow("inteiro com zeros à esquerda") << int(tcInt) << 3 << 3 << 1 << QVariant(7) << false
                                                      << "<v>007</v>" << "";
        QTest::newRow("inteiro de texto 007") << int(tcInt) << 0 << 3 << 1 << QVariant(QStringLiteral("007"))
                                              << false << "<v>7</v>" << "";
        // Zero is a real value for a mandatory integer but counts as absent for an optional one,
        // which is left out entirely.
        QTest::newRow("inteiro obrigatório zero") << int(tcInt) << 1 << 3 << 1 << QVariant(0) << false << "<v>0</v>"
                                                  << "";
        QTest::newRow("inteiro opcional zero") << int(tcInt) << 1 << 3 << 0 << QVariant(0) << false << "" << "";
        QTest::newRow("inteiro ilegível") << int(tcInt) << 1 << 3 << 1 << QVariant(QStringLiteral("x")) << false
                                          << "<v>0</v>" << "";
        // 35261234567890 does not fit in 32 bits, so any narrowing on the way would change the
        // digits.
        QTest::newRow("inteiro de 64 bits") << int(tcInt64) << 1 << 20 << 1 << QVariant(qint64(35261234567890))
                                            << false << "<v>35261234567890</v>" << "";
        // "abc" is both too short and not numeric for this type, so the empty alert column proves
        // that a negative count skips the checks as well as the writing.
        QTest::newRow("ocorrências negativas não escrevem nem alertam")
            << int(tcEsp) << 5 << 5 << -1 << QVariant(QStringLiteral("abc")) << false << "" << "";
        // Midnight is taken as no time given: a mandatory field becomes an empty tag with an
        // alert, and an optional one disappears. A real 00:00:00 cannot be written through these
        // types.
        QTest::newRow("hora obrigatória à meia-noite é vazia")
            << int(tcHor) << 1 << 8 << 1 << QVariant(QTime(0, 0)) << false << "<v/>" << nenhum;
        QTest::newRow("hora opcional à meia-noite fica de fora")
            << int(tcHorCFe) << 1 << 6 << 0 << QVariant(QTime(0, 0)) << false << "" << "";
        QTest::newRow("hora") << int(tcHor) << 8 << 8 << 1 << QVariant(QTime(9, 8, 7)) << false << "<v>09:08:07</v>"
                              << "";
        QTest::newRow("hora CF-e") << int(tcHorCFe) << 6 << 6 << 1 << QVariant(QTime(13, 5, 9)) << false
                                   << "<v>130509</v>" << "";
        // 1899-12-30 counts as no date even when a time of 10:00 comes with it, so the time does
        // not rescue the value.
        QTest::newRow("data e hora na data zero é vazia")
            << int(tcDatHor) << 1 << 19 << 1 << QVariant(QDateTime(QDate(1899, 12, 30), QTime(10, 0))) << false
            << "<v/>" << nenhum;
        // One moment feeds the date rows below. Day 16 cannot be mistaken for a month, so swapped
        // parts would show, and the 450 milliseconds must be dropped without changing the seconds.
        const QDateTime momento(QDate(2026, 12, 16), QTime(9, 8, 7, 450));
        QTest::newRow("data") << int(tcDat) << 10 << 10 << 1 << QVariant(momento.date()) << false
                              << "<v>2026-12-16</v>" << "";
        QTest::newRow("data e hora sem milésimos") << int(tcDatHor) << 19 << 19 << 1 << QVariant(momento) << false
                                                   << "<v>2026-12-16T09:08:07</v>" << "";
        QTest::newRow("data CF-e") << int(tcDatCFe) << 8 << 8 << 1 << QVariant(momento) << false << "<v>20261216</v>"
                                   << "";
        QTest::newRow("data de vencimento") << int(tcDatVcto) << 10 << 10 << 1 << QVariant(momento) << false
                                            << "<v>16/12/2026</v>" << "";
        QTest::newRow("data e hora CF-e") << int(tcDatHorCFe) << 14 << 14 << 1 << QVariant(momento) << false
                                          << "<v>20261216090807</v>" << "";
        QTest::newRow("data de boleto") << int(tcDatBol) << 8 << 8 << 1 << QVariant(momento) << false
                                        << "<v>16122026</v>" << "";
        QTest::newRow("verdadeiro") << int(tcBoolStr) << 1 << 5 << 1 << QVariant(true) << false << "<v>true</v>" << "";
        // Unlike a numeric zero, false is written even when the field is optional.
        QTest::newRow("falso nunca é vazio") << int(tcBoolStr) << 1 << 5 << 0 << QVariant(false) << false
                                             << "<v>false</v>" << "";
        // The blanks around 42 are removed before padding, so the result is 00042 and the spaces
        // do not use up the width of 5.
        QTest::newRow("número em texto com zeros") << int(tcNumStr) << 5 << 5 << 1 << QVariant(QStringLiteral(" 42 "))
                                                   << false << "<v>00042</v>" << "";
        // This type expects digits only, but a breach is merely reported: 12a goes into the XML
        // unchanged beside the alert.
        QTest::newRow("especial que não é só dígitos")
            << int(tcEsp) << 1 << 5 << 1 << QVariant(QStringLiteral("12a")) << false << "<v>12a</v>"
            << geradorTesteAlerta("X01", "v", "Conteúdo inválido");
        QTest::newRow("texto menor que o mínimo")
            << int(tcStr) << 3 << 10 << 1 << QVariant(QStringLiteral("ab")) << false << "<v>ab</v>"
            << geradorTesteAlerta("X01", "v", "Tamanho menor que o mínimo permitido [ab]");
        // Text made only of blanks counts as empty, so the optional field is left out.
        QTest::newRow("texto opcional em branco") << int(tcStr) << 1 << 10 << 0 << QVariant(QStringLiteral("   "))
                                                  << false << "" << "";
        // A minimum of 0 allows a mandatory field to be empty: the tag is written and the
        // missing-value alert is not raised.
        QTest::newRow("texto obrigatório vazio com mínimo 0") << int(tcStr) << 0 << 10 << 1 << QVariant(QString())
                                                              << false << "<v/>" << "";
        QTest::newRow("texto original é aparado só pela limpeza")
            << int(tcStrOrig) << 1 << 10 << 1 << QVariant(QStringLiteral(" a ")) << false << "<v>a</v>" << "";
    }
    void campo()
    {
        QFETCH(int, tipo);
        QFETCH(int, min);
        QFETCH(int, max);
        QFETCH(int, ocorrencias);
        QFETCH(QVariant, valor);
        QFETCH(bool, suprimir);
        QFETCH(QString, xml);
        QFETCH(QString, alerta);
        TGerador gerador;
        gerador.Opcoes.SuprimirDecimais = suprimir;
        // The id X01 and the tag v are fixed because the expected XML and alerts in the rows are
        // spelled with them.
        gerador.wCampo(TfisTipoCampo(tipo), QStringLiteral("X01"), QStringLiteral("v"), min, max, ocorrencias, valor);
        QCOMPARE(gerador.ArquivoFormatoXML, xml);
        // Comparing the whole list also catches surplus alerts, not just a missing one.
        QCOMPARE(gerador.ListaDeAlertas, alerta.isEmpty() ? QStringList() : QStringList{alerta});
    }

    void campoDeDataComValorQueNaoEData()
    {
        TGerador gerador;
        // Date fields are stricter than numeric ones: unreadable text throws here, where a number
        // would silently become zero.
        QVERIFY_THROWS_EXCEPTION(PdvError, gerador.wCampo(tcDat, "X01", "v", 10, 10, 1, QStringLiteral("hoje")));
    }

    void separadorDecimalDaOpcao()
    {
        TGerador gerador;
        gerador.Opcoes.DecimalChar = QLatin1Char(',');
        gerador.wCampo(tcDe2, "X01", "v", 1, 15, 1, 1234.5);
        QCOMPARE(gerador.ArquivoFormatoXML, QStringLiteral("<v>1234,50</v>"));
    }

    void alertasNoCaminhoDosGrupos()
    {
        TGerador gerador;
        gerador.wGrupo("a");
        gerador.wGrupo("b");
        // The argument after the value is a description. It appears only in the alert, in the
        // brackets after the tag name.
        gerador.wCampo(tcStr, "X01", "c", 1, 3, 1, QString(), "d");
        gerador.wCampo(tcStr, "X02", "c", 1, 3, 1, QStringLiteral("abcdef"), "d");
        // Closing b removes its step from the path at once; an alert raised from here on would
        // show only <a>.
        gerador.wGrupo("/b");
        // The minimum of 0 keeps this empty field from alerting, which is why the list below has
        // two entries for three fields.
        gerador.wCampo(tcStr, "X03", "e", 0, 3, 1, QString());
        gerador.wGrupo("/a");
        QCOMPARE(gerador.ArquivoFormatoXML, QStringLiteral("<a><b><c/><c>abcdef</c></b><e/></a>"));
        QCOMPARE(gerador.ListaDeAlertas,
                 (QStringList{QStringLiteral("TAG:<a><b> ID:X01/c(d) - Nenhum valor informado."),
                              QStringLiteral("TAG:<a><b> ID:X02/c(d) - Tamanho maior que o máximo permitido [abcdef].")}));
        QCOMPARE(gerador.FTagNivel, QString());
    }

    void caminhoDosGrupos()
    {
        TGerador gerador;
        // The entry between bars holds the element name and the name of its first attribute. A
        // group that matches is written to the XML as usual but stays out of the path used in
        // alerts.
        gerador.FIgnorarTagNivel = QStringLiteral("|CFe xmlns|");
        gerador.wGrupo(QStringLiteral("CFe xmlns=\"x\""));
        gerador.wGrupo(QStringLiteral("infCFe versao=\"0.08\""));
        gerador.wGrupo(QStringLiteral("det nItem=\"1\""));
        gerador.wGrupo(QStringLiteral("prod"));
        QCOMPARE(gerador.FTagNivel, QStringLiteral("<infCFe versao=\"0.08\"><det nItem=\"1\"><prod>"));
        gerador.wGrupo(QStringLiteral("/prod"));
        // The bare /det takes away the step <det nItem="1">, attribute included. This differs from
        // infCFe below, whose step survives its closing.
        gerador.wGrupo(QStringLiteral("/det"));
        QCOMPARE(gerador.FTagNivel, QStringLiteral("<infCFe versao=\"0.08\">"));
        // Opened with attributes and not ignored: its bare closing leaves it in the path.
        gerador.wGrupo(QStringLiteral("/infCFe"));
        QCOMPARE(gerador.FTagNivel, QStringLiteral("<infCFe versao=\"0.08\">"));
        QCOMPARE(gerador.ArquivoFormatoXML,
                 QStringLiteral("<CFe xmlns=\"x\"><infCFe versao=\"0.08\"><det nItem=\"1\"><prod></prod></det></infCFe>"));
    }

    void tagVaziaPorExtensoEPrefixo()
    {
        TGerador gerador;
        // With the short form off, an empty field is written as an opening and a closing tag
        // instead of <c/>.
        gerador.Opcoes.TagVaziaNoFormatoResumido = false;
        // The prefix goes before group and field names alike, after the slash in closing tags, and
        // does not touch attribute names.
        gerador.Prefixo = QStringLiteral("ns:");
        gerador.wGrupo("a");
        // The true before the attribute is the default for cleaning the text, spelled out only to
        // reach the last argument.
        gerador.wCampo(tcStr, "X01", "c", 0, 3, 1, QString(), QString(), true, QStringLiteral("t=\"1\""));
        gerador.wGrupo("/a");
        QCOMPARE(gerador.ArquivoFormatoXML, QStringLiteral("<ns:a><ns:c t=\"1\"></ns:c></ns:a>"));
    }

    void somenteValidar()
    {
        TGerador gerador;
        // In this mode fields are checked and their alerts kept, but they are not written. Groups
        // still are, so the output is an empty shell and not an empty string.
        gerador.Opcoes.SomenteValidar = true;
        gerador.wGrupo("a");
        gerador.wCampo(tcStr, "X01", "c", 1, 3, 1, QString());
        gerador.wGrupo("/a");
        QCOMPARE(gerador.ArquivoFormatoXML, QStringLiteral("<a></a>"));
        QCOMPARE(gerador.ListaDeAlertas.size(), 1);
    }

    void identacao()
    {
        TGerador gerador;
        gerador.Opcoes.IdentarXML = true;
        gerador.Opcoes.TamanhoIdentacao = 2;
        // The XML declaration goes through the group call, but must not open a level: config still
        // starts at column zero, and only tipoInter is indented by two spaces. Each piece ends
        // with CR LF, the last one included.
        gerador.wGrupo(QStringLiteral("?xml version=\"1.0\" encoding=\"UTF-8\"?"), QString(), false);
        gerador.wGrupo("config");
        gerador.wCampo(tcInt, "C01", "tipoInter", 1, 5, 1, 1);
        gerador.wGrupo("/config");
        QCOMPARE(gerador.ArquivoFormatoXML,
                 QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<config>\r\n  <tipoInter>1</tipoInter>\r\n"
                                "</config>\r\n"));
    }

    // Each row gives raw text and what must stand between the tags after cleaning. An empty
    // quebraLinha removes line breaks altogether.
    void limpeza_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<bool>("retirarAcentos");
        QTest::addColumn<QString>("quebraLinha");
        QTest::addColumn<QString>("escrito");
        QTest::newRow("acento, e comercial e sinais") << "Ação & <b>" << true << "" << "Acao &amp; &lt;b&gt;";
        QTest::newRow("acentos mantidos") << "Ação & <b>" << false << "" << "Ação &amp; &lt;b&gt;";
        // The apostrophe becomes a numeric reference and the quotation mark a named one; readers
        // get the same characters back, but the comparison here is on the exact spelling.
        QTest::newRow("aspas e apóstrofo") << "d'água \"x\"" << true << "" << "d&#39;agua &quot;x&quot;";
        QTest::newRow("CR LF some") << "a\r\nb" << true << "" << "ab";
        QTest::newRow("CR sozinho some") << "a\rb" << true << "" << "ab";
        QTest::newRow("LF sozinho some") << "a\nb" << true << "" << "ab";
        // CR LF counts as one break, so a single bar is written and not two.
        QTest::newRow("quebra trocada pela da opção") << "a\r\nb" << true << "|" << "a|b";
        QTest::newRow("dois espaços viram um") << "a  b" << true << "" << "a b";
        QTest::newRow("muitos espaços viram um") << "a      b" << true << "" << "a b";
        QTest::newRow("símbolo fora da página de código") << "ok ✓" << false << "" << "ok ?";
        // The emoji takes two UTF-16 units, yet must yield a single question mark. Replacing unit
        // by unit would give two.
        QTest::newRow("emoji vira uma interrogação") << "ok 😀!" << false << "" << "ok ?!";
        // The euro sign turns into a space, which leaves three in a row. They come out as one, so
        // runs of spaces must be collapsed after the replacement, not before.
        QTest::newRow("euro vira espaço sem acentos") << "5 € x" << true << "" << "5 x";
        QTest::newRow("tabulação vira espaço") << "a\tb" << true << "" << "a b";
        // Each letter is replaced by one character, so the length is kept: Æ gives A, Ø the digit
        // 0, ß gives B, Þ gives b and ÷ a slash.
        QTest::newRow("letras especiais") << "ÆØßÞ ñÿ÷" << true << "" << "A0Bb ny/";
        QTest::newRow("aparado") << "  a  " << true << "" << "a";
    }
    void limpeza()
    {
        QFETCH(QString, valor);
        QFETCH(bool, retirarAcentos);
        QFETCH(QString, quebraLinha);
        QFETCH(QString, escrito);
        TGerador gerador;
        gerador.Opcoes.RetirarAcentos = retirarAcentos;
        gerador.Opcoes.QuebraLinha = quebraLinha;
        // Bounds of 0 and 60 fit all the rows, so only the cleaning can influence the result.
        gerador.wCampo(tcStr, "X01", "t", 0, 60, 1, valor);
        QCOMPARE(gerador.ArquivoFormatoXML, QStringLiteral("<t>") + escrito + QStringLiteral("</t>"));
    }

    void semLimpezaOTextoVaiComoEsta()
    {
        TGerador gerador;
        // The final false turns cleaning off. Accents, double spaces and even a bare & then go out
        // unchanged, so the caller has to supply text already fit for XML.
        gerador.wCampo(tcStr, "X01", "t", 0, 60, 1, QStringLiteral("a+b/c=="), QString(), false);
        gerador.wCampo(tcStr, "X01", "t", 0, 60, 1, QStringLiteral("Ação  &"), QString(), false);
        QCOMPARE(gerador.ArquivoFormatoXML, QStringLiteral("<t>a+b/c==</t><t>Ação  &</t>"));
    }

    void atributosDoGrupo_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("escrito");
        QTest::newRow("e comercial") << "obsFisco xCampo=\"a&b\"" << "<obsFisco xCampo=\"a&amp;b\">";
        QTest::newRow("menor que") << "x v=\"1 < 2\"" << "<x v=\"1 &lt; 2\">";
        // Only the first and last quotation marks of the first value delimit it; the two around oi
        // belong to the content and are escaped. The attribute w that follows must still be
        // recognised.
        QTest::newRow("aspas dentro do valor") << "x v=\"diz \"oi\"\" w=\"2\"" << "<x v=\"diz &quot;oi&quot;\" w=\"2\">";
        QTest::newRow("apóstrofo em aspas simples") << "x v='d'agua'" << "<x v='d&#39;agua'>";
        QTest::newRow("válido fica igual") << "infCFe versao=\"0.08\" Id=\"CFe35\" versaoDadosEnt=\"0.08\""
                                          << "<infCFe versao=\"0.08\" Id=\"CFe35\" versaoDadosEnt=\"0.08\">";
        // References that are already valid, whether named, decimal or hexadecimal, must not be
        // escaped again: &amp; stays as it is and does not become &amp;amp;.
        QTest::newRow("referência válida fica igual") << "x v=\"a&amp;b &#39; &#x41;\"" << "<x v=\"a&amp;b &#39; &#x41;\">";
        QTest::newRow("aspas do outro tipo ficam") << "x v='diz \"oi\"'" << "<x v='diz \"oi\"'>";
        QTest::newRow("declaração fica igual") << "?xml version=\"1.0\" encoding=\"UTF-8\"?"
                                              << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
        // The slash at the end closes the element and is not part of the value. Inside the address
        // only the & needs escaping.
        QTest::newRow("elemento que se fecha") << "Transform Algorithm=\"http://a/b#c&d\"/"
                                              << "<Transform Algorithm=\"http://a/b#c&amp;d\"/>";
        QTest::newRow("sem atributos") << "ide" << "<ide>";
    }
    void atributosDoGrupo()
    {
        QFETCH(QString, tag);
        QFETCH(QString, escrito);
        TGerador gerador;
        gerador.wGrupo(tag, QString(), false);
        QCOMPARE(gerador.ArquivoFormatoXML, escrito);
        // A declaration has no root element and is no document by itself, so the parser check is
        // skipped for it.
        if (!escrito.startsWith(QLatin1String("<?"))) {
            QString fechado = escrito;
            // The group was only opened, so an end tag is added before parsing unless the element
            // closes itself. The name is the part of the tag before the first space: for x v="1 <
            // 2" the addition is </x>.
            if (!fechado.endsWith(QLatin1String("/>")))
                fechado += QStringLiteral("</") + tag.section(QLatin1Char(' '), 0, 0) + QLatin1Char('>');
            QVERIFY2(geradorTesteXmlBemFormado(fechado), qPrintable(fechado));
        }
    }

    void cnpjCpf_data()
    {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<bool>("obrigatorio");
        QTest::addColumn<bool>("preencheZeros");
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QStringList>("alertas");
        const QString invalido = QStringLiteral("Conteúdo inválido");
        QTest::newRow("CPF com máscara") << "111.444.777-35" << true << true << "<CPF>11144477735</CPF>"
                                         << QStringList();
        // For 111444777 the weighted sum of the second check digit is 204; 204 mod 11 is 6 and 11
        // - 6 gives 5, so a number ending in 36 fails. It is written all the same, with one alert
        // under the CPF id.
        QTest::newRow("CPF inválido") << "111.444.777-36" << true << true << "<CPF>11144477736</CPF>"
                                      << QStringList{geradorTesteAlerta("C03", "CPF", invalido, {}, "CPF")};
        QTest::newRow("CNPJ com máscara") << "00.000.000/0001-91" << true << true << "<CNPJ>00000000000191</CNPJ>"
                                          << QStringList();
        // Twelve digits are not a CPF length, so the number is treated as a CNPJ and filled on the
        // left with two zeros to reach 14.
        QTest::newRow("12 dígitos preenchidos com zeros") << "000000000191" << true << true
                                                          << "<CNPJ>00000000000191</CNPJ>" << QStringList();
        // Without the filling the same number stays at 12 digits and is reported twice: once as a
        // CNPJ, and once under both ids because its length fits neither document.
        QTest::newRow("12 dígitos sem preencher")
            << "000000000191" << true << false << "<CNPJ>000000000191</CNPJ>"
            << QStringList{geradorTesteAlerta("C02", "CNPJ", invalido, {}, "CNPJ"),
                           geradorTesteAlerta("C02-C03", "CNPJ-CPF", invalido, {}, "CNPJ/CPF")};
        // Letters count as their character code minus 48, so A is 17. The weighted sums are 459
        // and 424; their remainders by 11 are 8 and 6, which give the check digits 3 and 5.
        QTest::newRow("CNPJ alfanumérico válido") << "12.ABC.345/01DE-35" << true << true
                                                  << "<CNPJ>12ABC34501DE35</CNPJ>" << QStringList();
        QTest::newRow("CNPJ alfanumérico em minúsculas") << "12.abc.345/01de-35" << true << true
                                                         << "<CNPJ>12ABC34501DE35</CNPJ>" << QStringList();
        QTest::newRow("CNPJ alfanumérico com dígito errado")
            << "12.ABC.345/01DE-36" << true << true << "<CNPJ>12ABC34501DE36</CNPJ>"
            << QStringList{geradorTesteAlerta("C02", "CNPJ", invalido, {}, "CNPJ")};
        // An empty optional number writes nothing even with filling on; it must not grow into
        // fourteen zeros.
        QTest::newRow("vazio opcional") << "" << false << true << "" << QStringList();
        QTest::newRow("vazio obrigatório sem preencher") << "" << true << false << "<CNPJ/>" << QStringList();
        // The 15 digits are cut at the end to the first 14, which form a valid CNPJ, so the lost
        // digit leaves no alert.
        QTest::newRow("mais de 14 dígitos é cortado") << "000000000001910" << true << true
                                                      << "<CNPJ>00000000000191</CNPJ>" << QStringList();
    }
    void cnpjCpf()
    {
        QFETCH(QString, numero);
        QFETCH(bool, obrigatorio);
        QFETCH(bool, preencheZeros);
        QFETCH(QString, xml);
        QFETCH(QStringList, alertas);
        TGerador gerador;
        gerador.wCampoCNPJCPF(QStringLiteral("C02"), QStringLiteral("C03"), numero, obrigatorio, preencheZeros);
        QCOMPARE(gerador.ArquivoFormatoXML, xml);
        QCOMPARE(gerador.ListaDeAlertas, alertas);
    }

    void documentoDeQuemPodeEstarNoExterior()
    {
        TGerador gerador;
        gerador.wCampoCNPJ(QStringLiteral("E02"), QStringLiteral("00.000.000/0001-91"), 1058, true);
        gerador.wCampoCPF(QStringLiteral("E03"), QStringLiteral("111.444.777-35"), 1058, true);
        // With 249 in place of 1058 the number is neither written nor checked: 123 is no valid
        // CNPJ, yet the result is an empty tag and no alert.
        gerador.wCampoCNPJ(QStringLiteral("E02"), QStringLiteral("123"), 249, true);
        QCOMPARE(gerador.ArquivoFormatoXML,
                 QStringLiteral("<CNPJ>00000000000191</CNPJ><CPF>11144477735</CPF><CNPJ/>"));
        // Has to come before the next call, because alerts accumulate in the same object and 123
        // with 1058 does raise one.
        QVERIFY(gerador.ListaDeAlertas.isEmpty());
        gerador.wCampoCPF(QStringLiteral("E03"), QStringLiteral("123"), 1058, true);
        QVERIFY(gerador.ListaDeAlertas.contains(geradorTesteAlerta("E03", "CPF", "Conteúdo inválido", {}, "CPF")));
    }

    void salvaNaPaginaDeCodigo1252()
    {
        // The directory and its contents are removed when this object goes out of scope, so the
        // test leaves no files behind.
        QTemporaryDir pasta;
        QVERIFY(pasta.isValid());
        TGerador gerador;
        // Accents must stay on, otherwise the saved text would hold nothing that tells one
        // encoding from another.
        gerador.Opcoes.RetirarAcentos = false;
        gerador.wCampo(tcStr, "X01", "t", 0, 60, 1, QStringLiteral("Maçã €"));
        const QString caminho = pasta.filePath(QStringLiteral("doc.xml"));
        QVERIFY(gerador.SalvarArquivo(caminho, fgXML));
        QFile arquivo(caminho);
        QVERIFY(arquivo.open(QIODevice::ReadOnly));
        // In code page 1252 ç, ã and the euro sign take one byte each, E7, E3 and 80; UTF-8 would
        // need two, two and three. Saving also adds a final CR LF.
        QCOMPARE(arquivo.readAll(), QByteArray("<t>Ma\xE7\xE3 \x80</t>\r\n"));
        // The directory falta was never created, so the file cannot be opened, and the failure
        // must arrive as an exception and not as a false result.
        QVERIFY_THROWS_EXCEPTION(PdvError, gerador.SalvarArquivo(pasta.filePath("falta/doc.xml")));
    }
};

PDV_TEST_GUILESS_MAIN(TstGerador)
#include "tst_gerador.moc"
