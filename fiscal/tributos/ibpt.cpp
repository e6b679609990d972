/*
 * Loads the IBPT approximate tax table, answers look-ups in it, exports it and queries the IBPT
 * web service about one product or service. A table comes from a file, a device, a list of lines
 * or a download; each source is turned into the lines of Arquivo, which CarregarItens parses into
 * records plus an index by code. Procurar and Exportar read those records and throw while there
 * are none, so a table has to be loaded first. The API calls do not use the table: they need the
 * token and the CNPJ, and turn the flat JSON reply into a DTO. TLibIBPT keeps one table per state,
 * taken from a local folder or else downloaded and stored there.
 */
#include "ibpt.h"

#include <cloud/webservice.h>
#include <cloud/zeltonuvemapi.h>
#include <core/codepage1252.h>
#include <core/messages.h>
#include <core/textutils.h>
#include <core/validators.h>

#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringDecoder>

#include <cmath>

namespace {

const QString kNaoAberta = QStringLiteral("Tabela de itens ainda não foi aberta!");
// The layout of a data line by index: 0 code, 1 exception, 2 table, 3 description, 4 to 7 the
// federal national, federal imported, state and municipal rates, 8 and 9 the validity, 10 key, 11
// version, 12 source. The fixed indexes in CarregarItens are only in range once a line is known to
// have this many columns.
constexpr int kColunasIbpt = 13;
constexpr int kTimeoutMs = 30000;

// A file's or a reply's text: UTF-8 when it is (or says so), else code page 1252.
QString decodifica(const QByteArray &bruto, bool utf8Declarado)
{
    // The byte order mark settles the matter before any declared charset, and its three bytes are
    // dropped so they do not end up in the first column of the first line.
    if (bruto.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bruto.mid(3));
    // A declared UTF-8 is taken at its word: invalid bytes become replacement characters here,
    // with no second attempt in code page 1252.
    if (utf8Declarado)
        return QString::fromUtf8(bruto);
    // With nothing declared, the bytes are tried as UTF-8 and the decoder's error state decides.
    // An accented word in code page 1252, such as one with the bytes E7 E3, is not valid UTF-8 and
    // falls to the other decoder; plain ASCII reads the same either way.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString texto = utf8.decode(bruto);
    return utf8.hasError() ? CodePage1252::decode(bruto) : texto;
}

// Splits a text into lines whatever its line ends. An empty text gives an empty list, which
// CarregarItens reports as a table that was not downloaded.
QStringList linhasDe(const QString &texto)
{
    QString t = texto;
    // The CR LF pairs go first; replacing the single CR before them would turn each pair into two
    // breaks and put an empty line, which ends the table, after every row.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList linhas = t.split(QLatin1Char('\n'));
    if (!linhas.isEmpty() && linhas.constLast().isEmpty())
        linhas.removeLast(); // the break that ends the last line
    return linhas;
}

// Reads a date with two-digit day and month and a four-digit year; anything else gives an invalid
// QDate, which CarregarItens uses as its test for a bad validity.
QDate data(const QString &texto)
{
    return QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
}

// General format, up to 15 significant digits, "." as the mark, no grouping: 13.45, 7, 0.65.
QString numero(double v)
{
    return QString::number(v, 'g', 15);
}

// Escapes text for both the XML and the HTML export. It goes over the source one character at a
// time, so the "&" of an entity just added is not escaped again.
QString escapaXml(const QString &texto)
{
    QString r;
    r.reserve(texto.size());
    for (const QChar c : texto) {
        switch (c.unicode()) {
        case '&': r += QStringLiteral("&amp;"); break;
        case '<': r += QStringLiteral("&lt;"); break;
        case '>': r += QStringLiteral("&gt;"); break;
        case '"': r += QStringLiteral("&quot;"); break;
        case '\'': r += QStringLiteral("&#39;"); break;
        default: r += c;
        }
    }
    return r;
}

// Makes a field of exactly the given width: shorter text is padded with blanks on the right,
// longer text is cut, so the columns after it keep their position.
QString ajusta(const QString &texto, int largura)
{
    return texto.leftJustified(largura, QLatin1Char(' '), true);
}

QString taxaTxt(double v)
{
    return numero(v * 100).left(4).rightJustified(4, QLatin1Char('0'));
}

// A value set on the object wins; a blank one falls back to the installation's setting under that
// key. The result is trimmed in both cases and may still be empty, which the caller has to handle.
QString instalacao(const QString &valor, const char *chave)
{
    return valor.trimmed().isEmpty() ? configuracaoInstalacao(QString::fromLatin1(chave)).trimmed() : valor.trimmed();
}

// One GET over the installation's client; a failed connection or a status outside 200-299 throws.
QString obtem(const QString &url, const QString &arquivoCA, QString *json = nullptr)
{
    TUtilEndpoint::Pedido p;
    p.url = url;
    p.timeoutMs = kTimeoutMs;
    p.arquivoCA = arquivoCA;
    p.cabecalhos = {QByteArrayLiteral("Accept: */*")};
    const RespostaHttp r = TUtilEndpoint::DoRequest(p);
    // Status 0 stands for no HTTP reply at all, so the connection's own error text is used when
    // there is one. It has to be told apart before the range test below, which would report it as
    // "HTTP 0".
    if (r.status == 0)
        throw PdvError(r.erro.isEmpty() ? QStringLiteral("Sem resposta de %1").arg(url) : r.erro);
    if (r.status < 200 || r.status > 299)
        throw PdvError(r.linhaStatus.trimmed().isEmpty() ? QStringLiteral("HTTP %1").arg(r.status)
                                                         : r.linhaStatus.trimmed());
    // The charset is looked for in the lower-cased content type, since servers write it as UTF-8
    // or utf-8. Without it, decodifica judges by the bytes.
    const bool utf8 = r.tipoConteudo.toLower().contains("utf-8");
    const QString texto = decodifica(r.corpo, utf8);
    if (json)
        *json = texto;
    return texto;
}

// A value of the web query: trimmed, in code page 1252, percent-encoded.
QString valorConsulta(const QString &v)
{
    // The service gets its text in code page 1252, so "ã" goes out as %E3 and not as the two bytes
    // of UTF-8. A blank value gives an empty string and the parameter is still sent, as "name=".
    const QString t = v.trimmed();
    return t.isEmpty() ? QString() : QString::fromLatin1(CodePage1252::encode(t).toPercentEncoding());
}

// "0.##" with "." as the mark.
QString valorUnitario(double v)
{
    // Two decimals are written first and the idle zeros taken off after: 12.50 gives 12.5, 7 gives
    // 7. The loop stops at the mark, so the zeros of the whole part stay: 100.00 becomes "100."
    // and then 100.
    QString t = QString::number(std::round(v * 100) / 100, 'f', 2);
    while (t.endsWith(QLatin1Char('0')))
        t.chop(1);
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    return t;
}

// The reply as name=value lines, as IBPT's flat JSON reads once braces and quotes are gone.
QHash<QString, QString> respostaParaLista(const QString &json)
{
    // The order of the replacements matters. {"Codigo":"123","Nacional":4.2} loses its braces, is
    // broken at each comma followed by a quote, and only then loses its quotes, leaving Codigo=123
    // and Nacional=4.2. Were the quotes removed first, a comma between fields would look like one
    // inside a value.
    QString t = json;
    t.remove(QLatin1Char('{')).remove(QLatin1Char('}'));
    t.replace(QStringLiteral(",\""), QStringLiteral("\n"));
    t.remove(QLatin1Char('"'));
    t.replace(QLatin1Char(':'), QLatin1Char('='));
    QHash<QString, QString> r;
    for (const QString &linha : t.split(QLatin1Char('\n'))) {
        // Only the first "=" separates name from value; later ones stay in the value. A line
        // without one is passed over.
        const int igual = linha.indexOf(QLatin1Char('='));
        if (igual < 0)
            continue;
        const QString nome = linha.left(igual).trimmed();
        // The first value of a repeated name is kept.
        if (!r.contains(nome))
            r.insert(nome, linha.mid(igual + 1));
    }
    return r;
}

// Fills the fields that the product and the service replies share. A name missing from the reply
// leaves an empty text, a zero or an invalid date instead of failing, so the caller cannot tell a
// missing rate from a zero one here.
void preencheConsulta(TPdvIBPTaxConsultaDTO &d, const QHash<QString, QString> &v)
{
    auto texto = [&](const char *nome) { return v.value(QString::fromLatin1(nome)); };
    auto taxa = [&](const char *nome) { return TPdvIBPTax::LeTaxa(texto(nome)); };
    // Tax amounts are rounded to four decimals before they become Currency: 1.23456 gives 1.2346.
    // The rates above stay as doubles, unrounded.
    auto tributo = [&](const char *nome) { return Currency::fromDouble(std::round(taxa(nome) * 10000) / 10000); };
    d.Codigo = texto("Codigo");
    d.UF = texto("UF");
    d.Descricao = texto("Descricao");
    d.Nacional = taxa("Nacional");
    d.Estadual = taxa("Estadual");
    d.Municipal = taxa("Municipal");
    d.Importado = taxa("Importado");
    d.VigenciaInicio = data(texto("VigenciaInicio"));
    d.VigenciaFim = data(texto("VigenciaFim"));
    d.Chave = texto("Chave");
    d.Versao = texto("Versao");
    d.Fonte = texto("Fonte");
    d.Valor = taxa("Valor");
    d.ValorTributoNacional = tributo("ValorTributoNacional");
    d.ValorTributoEstadual = tributo("ValorTributoEstadual");
    d.ValorTributoMunicipal = tributo("ValorTributoMunicipal");
    d.ValorTributoImportado = tributo("ValorTributoImportado");
}

} // namespace

// The new record is already in the list when it is handed out, to be filled in place.
// CarregarItens therefore asks for it only after the line has passed all its checks, or a refused
// line would leave an empty record behind.
TPdvIBPTaxRegistro &TPdvIBPTaxRegistros::New()
{
    m_itens.emplace_back();
    return m_itens.back();
}

TPdvIBPTax::TPdvIBPTax() = default;

// Splits one line at ";" with optional double quotes: a;"b;c"; gives the three columns a, b;c and
// an empty one. An empty line gives an empty list, which CarregarItens takes as the end of the
// table.
QStringList TPdvIBPTax::SeparaColunas(const QString &linha)
{
    QStringList colunas;
    const qsizetype n = linha.size();
    if (n == 0)
        return colunas;
    qsizetype i = 0;
    for (;;) {
        if (linha.at(i) == QLatin1Char('"')) {
            QString valor;
            ++i;
            while (i < n) {
                if (linha.at(i) == QLatin1Char('"')) {
                    // Two quotes in a row inside a quoted column stand for one quote of the text;
                    // a single one closes the column. If the closing quote is missing, the column
                    // runs to the end of the line.
                    if (i + 1 < n && linha.at(i + 1) == QLatin1Char('"')) {
                        valor += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                valor += linha.at(i++);
            }
            colunas << valor;
            if (i < n && linha.at(i) != QLatin1Char(';')) {
                // What follows the closing quote is a column of its own.
                qsizetype fim = linha.indexOf(QLatin1Char(';'), i);
                // For example "Ex" 01 gives the columns Ex and 01 with its leading blank. The line
                // then has one column too many, which is how CarregarItens notices it and tries
                // again without those quotes.
                if (fim < 0)
                    fim = n;
                colunas << linha.mid(i, fim - i);
                i = fim;
            }
        } else {
            qsizetype fim = linha.indexOf(QLatin1Char(';'), i);
            if (fim < 0)
                fim = n;
            colunas << linha.mid(i, fim - i);
            i = fim;
        }
        if (i >= n)
            break;
        ++i; // the ";"
        // Blanks and control characters after a separator are skipped, so a quote that follows
        // them still opens a quoted column. Column texts hence have no leading blanks, except in
        // the first column and in text after a closing quote.
        while (i < n && linha.at(i).unicode() >= 1 && linha.at(i).unicode() <= 32)
            ++i;
        // A separator at the end of the line announces one more, empty column: "a;" has two
        // columns. Without this a row whose last field is empty would come out one column short.
        if (i >= n) {
            colunas << QString();
            break;
        }
    }
    return colunas;
}

// Reads a rate with either decimal mark. All commas become points and all points but the last are
// dropped as grouping: "1.234,56" becomes "1.234.56" and then 1234.56. Empty or unreadable text
// gives 0, so a caller that must refuse bad text has to test it beforehand.
double TPdvIBPTax::LeTaxa(const QString &texto)
{
    QString t = texto.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    while (t.count(QLatin1Char('.')) > 1)
        t.remove(t.indexOf(QLatin1Char('.')), 1);
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? v : 0;
}

// The handler is optional. Without one the refused line is left out with no notice, and in both
// cases loading goes on with the next line.
void TPdvIBPTax::erroImportacao(const QString &linha, const QString &erro) const
{
    if (OnErroImportacao)
        OnErroImportacao(linha, erro);
}

// Rebuilds the records and the index from Arquivo and returns how many records were taken. A bad
// line is reported and skipped; only a missing table or one without data lines throws.
int TPdvIBPTax::CarregarItens()
{
    if (Arquivo.isEmpty())
        throw EPdvIBPTax(QStringLiteral("Arquivo de itens não foi baixado!"));
    // Everything taken from an earlier table is cleared before the size check, so a file holding
    // just a heading does not leave old records answering look-ups.
    m_versao.clear();
    Fonte.clear();
    m_chave.clear();
    m_inicio = m_fim = QDate();
    m_itens.Clear();
    m_indice.clear();
    if (Arquivo.size() < 2)
        throw EPdvIBPTax(QStringLiteral("Tabela IBPT sem linhas de dados!"));

    const QStringList primeira = SeparaColunas(Arquivo.at(1));
    if (primeira.size() == kColunasIbpt) {
        m_inicio = data(primeira.at(8));
        m_fim = data(primeira.at(9));
        m_chave = primeira.at(10);
        m_versao = primeira.at(11);
        Fonte = primeira.at(12);
    }
    // Starting at 1 skips the heading and makes n the number of the data line, which most messages
    // below use.
    for (int n = 1; n < Arquivo.size(); ++n) {
        const QString &bruta = Arquivo.at(n);
        QStringList c = SeparaColunas(bruta.trimmed());
        if (c.size() != kColunasIbpt) {
            // A description starting with the word Ex in quotes splits into one column more.
            QString semAspas = bruta;
            const qsizetype p = semAspas.indexOf(QStringLiteral("\"Ex\""));
            if (p >= 0)
                semAspas.replace(p, 4, QStringLiteral("Ex"));
            c = SeparaColunas(semAspas);
        }
        // An entirely empty line ends the table and what follows it is not read. A line of blanks
        // is different: the second split keeps it as one column, so it is reported for its column
        // count and reading goes on.
        if (c.isEmpty())
            break;
        // Tested before the column count, so a row of bare separators is reported as blank
        // whatever its length. The size test keeps the access to column 2 within the list.
        if (c.size() >= 3 && c.at(2).trimmed().isEmpty()) {
            erroImportacao(bruta, QStringLiteral("Linha %1: Registro inválido, registro em branco!").arg(n));
            continue;
        }
        if (c.size() != kColunasIbpt) {
            erroImportacao(bruta, QStringLiteral("Linha %1: Registro inválido, quantidade de colunas \"%2\" diferente "
                                                 "do esperado \"%3\"!")
                                      .arg(n)
                                      .arg(c.size())
                                      .arg(kColunasIbpt));
            continue;
        }
        bool ok = false;
        const int tipo = c.at(2).trimmed().toInt(&ok);
        if (!ok) {
            // Counted from 1 here, as the reader always did.
            erroImportacao(
                bruta, QStringLiteral("Linha %1: '%2' is not a valid integer value").arg(n + 1).arg(c.at(2).trimmed()));
            continue;
        }
        // A rate that is no number or is negative, a validity that is no date and a control
        // character in the code or the description would print a wrong tax text: the line is
        // refused with its reason instead of reading as zero.
        QString recusa;
        // The four rate columns, up to the first refusal. An empty rate is accepted and is stored
        // as 0 by LeTaxa.
        for (int k = 4; k <= 7 && recusa.isEmpty(); ++k) {
            const QString texto = c.at(k).trimmed();
            if (texto.isEmpty())
                continue;
            QString t = texto;
            // The same treatment of marks as in LeTaxa, which reads the column again for the
            // record. The two must be changed together, or a text could be accepted here and then
            // be stored as another number.
            t.replace(QLatin1Char(','), QLatin1Char('.'));
            while (t.count(QLatin1Char('.')) > 1)
                t.remove(t.indexOf(QLatin1Char('.')), 1);
            bool numero = false;
            const double v = t.toDouble(&numero);
            if (!numero)
                recusa = QStringLiteral("Linha %1: Alíquota inválida \"%2\"!").arg(n).arg(texto);
            else if (v < 0)
                recusa = QStringLiteral("Linha %1: Alíquota negativa \"%2\"!").arg(n).arg(texto);
        }
        // The validity of each line is only checked, not stored in its record; empty dates pass.
        for (int k = 8; k <= 9 && recusa.isEmpty(); ++k)
            if (!c.at(k).trimmed().isEmpty() && !data(c.at(k)).isValid())
                recusa = QStringLiteral("Linha %1: Data de vigência inválida \"%2\"!").arg(n).arg(c.at(k).trimmed());
        if (recusa.isEmpty()) {
            // The code, the exception and the description. A tab is a control character too, so
            // one inside any of these texts refuses the line.
            for (int k : {0, 1, 3})
                for (const QChar ch : c.at(k))
                    if (ch.category() == QChar::Other_Control)
                        recusa = QStringLiteral("Linha %1: Caractere de controle no registro!").arg(n);
        }
        if (!recusa.isEmpty()) {
            erroImportacao(bruta, recusa);
            continue;
        }
        TPdvIBPTaxRegistro &r = m_itens.New();
        r.NCM = c.at(0).trimmed();
        r.Excecao = c.at(1).trimmed();
        r.Tabela = quint8(tipo & 0xFF);
        r.Descricao = c.at(3).trimmed();
        r.FederalNacional = LeTaxa(c.at(4));
        r.FederalImportado = LeTaxa(c.at(5));
        r.Estadual = LeTaxa(c.at(6));
        r.Municipal = LeTaxa(c.at(7));
        // The index is keyed by the upper-cased code and holds the position of its first record
        // only. Later records of the same code, with another exception or table, stay in the list
        // and are reached by the scanning look-up.
        const QString chave = r.NCM.toUpper();
        if (!m_indice.contains(chave))
            m_indice.insert(chave, m_itens.Count() - 1);
    }
    return m_itens.Count();
}

// Opens the table from a file. With a blank name it keeps the lines already held, or downloads
// them when there are none and an address is set. True means at least one valid record; a missing
// or unreadable file throws.
bool TPdvIBPTax::AbrirTabela(const QString &AFileName)
{
    if (AFileName.trimmed().isEmpty()) {
        if (Arquivo.isEmpty()) {
            if (URLDownload.trimmed().isEmpty())
                throw EPdvIBPTax(QStringLiteral("URL para download da tabela IBPT não foi informada!"));
            DownloadTabela();
        }
        return !Vazia();
    }
    QFile f(AFileName);
    if (!f.exists())
        throw EPdvIBPTax(QStringLiteral("Arquivo informado \"%1\" não encontrando!").arg(AFileName));
    if (!f.open(QIODevice::ReadOnly))
        throw EPdvIBPTax(QStringLiteral("%1: %2").arg(AFileName, f.errorString()));
    Arquivo = linhasDe(decodifica(f.readAll(), false));
    return CarregarItens() > 0;
}

// The device must already be open for reading, and is read from its current position to its end.
bool TPdvIBPTax::AbrirTabela(QIODevice &AConteudoArquivo)
{
    Arquivo.clear();
    Arquivo = linhasDe(decodifica(AConteudoArquivo.readAll(), false));
    return CarregarItens() > 0;
}

// The lines are joined and split again, so an entry with a line break inside becomes several lines
// and the list follows the same rules as a file. A null list is refused.
bool TPdvIBPTax::AbrirTabela(const QStringList *AConteudoArquivo)
{
    if (!AConteudoArquivo)
        throw PdvError(QStringLiteral("TStringList não pode ser vazio!"));
    Arquivo = linhasDe(AConteudoArquivo->join(QLatin1Char('\n')));
    return CarregarItens() > 0;
}

// Fetches and loads the table. Failures throw, so true means that it was fetched and parsed, not
// that it has records: GetTable asks Vazia afterwards.
bool TPdvIBPTax::DownloadTabela()
{
    if (URLDownload.trimmed().isEmpty())
        throw EPdvIBPTax(QStringLiteral("URL do arquivo .csv não foi informado em \"URLDownload!\""));
    // The reply is received in full before Arquivo is replaced, so a failed request leaves the
    // lines held until then untouched.
    const QString texto = obtem(URLDownload.trimmed(), instalacao(ArquivoCA, "IBPT_CA_FILE"));
    Arquivo = linhasDe(texto);
    CarregarItens();
    return true;
}

// Finds the first record for a code, whatever its exception. On false the output arguments keep
// the values they came with. The exact search goes through the index and ignores case; the partial
// one walks the records in file order and takes the first whose code contains the text, case
// included.
bool TPdvIBPTax::Procurar(const QString &ACodigo, QString &ex, QString &descricao, QString &tabela, double &aliqFedNac,
                          double &aliqFedImp, double &aliqEstadual, double &aliqMunicipal, bool BuscaParcial) const
{
    if (Vazia())
        throw EPdvIBPTax(kNaoAberta);
    const QString codigo = ACodigo.trimmed();
    const TPdvIBPTaxRegistro *achou = nullptr;
    if (!BuscaParcial) {
        if (auto it = m_indice.constFind(codigo.toUpper()); it != m_indice.constEnd())
            achou = &m_itens.GetItem(*it);
    } else {
        for (int i = 0; i < m_itens.Count() && !achou; ++i)
            if (m_itens.GetItem(i).NCM.contains(codigo))
                achou = &m_itens.GetItem(i);
    }
    if (!achou)
        return false;
    ex = achou->Excecao;
    descricao = achou->Descricao;
    tabela = QString::number(achou->Tabela);
    aliqFedNac = achou->FederalNacional;
    aliqFedImp = achou->FederalImportado;
    aliqEstadual = achou->Estadual;
    aliqMunicipal = achou->Municipal;
    return true;
}

// Finds the record for one code, exception and table together, or null. An empty exception matches
// only records without one. The pointer leads into the table's own list, which the next load
// clears, so it must not be kept beyond that.
const TPdvIBPTaxRegistro *TPdvIBPTax::Procurar(const QString &ACodigo, const QString &AEX, int ATabela,
                                               bool BuscaParcial) const
{
    if (Vazia())
        throw EPdvIBPTax(kNaoAberta);
    const QString codigo = ACodigo.trimmed();
    const QString ex = AEX.trimmed();
    // The list is scanned because the index knows just the first record of each code, which may
    // carry another exception or table.
    for (int i = 0; i < m_itens.Count(); ++i) {
        const TPdvIBPTaxRegistro &r = m_itens.GetItem(i);
        const bool casa = BuscaParcial ? r.NCM.contains(codigo) : r.NCM.compare(codigo, Qt::CaseInsensitive) == 0;
        if (casa && r.Excecao.compare(ex, Qt::CaseInsensitive) == 0 && r.Tabela == ATabela)
            return &r;
    }
    return nullptr;
}

// Writes an export in code page 1252, replacing the file. A blank text returns before the file is
// opened, so an existing one is not emptied.
void TPdvIBPTax::escreve(const QString &arquivo, const QString &texto) const
{
    if (texto.trimmed().isEmpty())
        return;
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EPdvIBPTax(QStringLiteral("%1: %2").arg(arquivo, f.errorString()));
    const QByteArray bytes = CodePage1252::encode(texto);
    // Written bytes may still sit in the buffer, so the flush is part of the test: a full disk can
    // show up only there.
    if (f.write(bytes) != bytes.size() || !f.flush())
        throw EPdvIBPTax(QStringLiteral("%1: %2").arg(arquivo, f.errorString()));
}

void TPdvIBPTax::Exportar(const QString &AArquivo, const QString &ADelimitador, bool AQuoted) const
{
    if (Vazia())
        throw EPdvIBPTax(kNaoAberta);
    // The delimiter ends each field instead of separating them, so the last one has it too: with
    // ";" and quotes, a line ends in "description"; before the line break.
    auto campo = [&](const QString &v) {
        return (AQuoted ? QLatin1Char('"') + v + QLatin1Char('"') : v) + ADelimitador;
    };
    QString texto;
    for (int i = 0; i < m_itens.Count(); ++i) {
        const TPdvIBPTaxRegistro &r = m_itens.GetItem(i);
        texto += campo(r.NCM) + campo(r.Excecao) + campo(QString::number(r.Tabela)) + campo(numero(r.FederalNacional))
                 + campo(numero(r.FederalImportado)) + campo(numero(r.Estadual)) + campo(numero(r.Municipal))
                 + campo(r.Descricao) + QStringLiteral("\r\n");
    }
    escreve(AArquivo, texto);
}

void TPdvIBPTax::Exportar(const QString &AArquivo, TPdvIBPTaxExporta ATipo) const
{
    // CSV is the delimited export with ";" and quotes. It leaves here, so its case in the switch
    // below does nothing and is there to name all the kinds.
    if (ATipo == exCSV) {
        Exportar(AArquivo, QStringLiteral(";"), true);
        return;
    }
    if (Vazia())
        throw EPdvIBPTax(kNaoAberta);
    QString texto;
    const QString crlf = QStringLiteral("\r\n");
    switch (ATipo) {
    case exTXT:
        // Fixed widths without separators: code 10, exception 2, table 1, four rates of 4 and
        // description 400, which makes 429 characters before the line end.
        for (int i = 0; i < m_itens.Count(); ++i) {
            const TPdvIBPTaxRegistro &r = m_itens.GetItem(i);
            texto += ajusta(r.NCM, 10) + ajusta(r.Excecao, 2) + ajusta(QString::number(r.Tabela), 1)
                     + taxaTxt(r.FederalNacional) + taxaTxt(r.FederalImportado) + taxaTxt(r.Estadual)
                     + taxaTxt(r.Municipal) + ajusta(r.Descricao, 400) + crlf;
        }
        break;
    case exDSV:
        for (int i = 0; i < m_itens.Count(); ++i) {
            const TPdvIBPTaxRegistro &r = m_itens.GetItem(i);
            QStringList c{r.NCM,
                          r.Excecao,
                          QString::number(r.Tabela),
                          numero(r.FederalNacional),
                          numero(r.FederalImportado),
                          numero(r.Estadual),
                          numero(r.Municipal),
                          r.Descricao};
            // Here the comma only stands between the quoted fields, with none after the last,
            // unlike the CSV export.
            for (QString &v : c)
                v = QLatin1Char('"') + v + QLatin1Char('"');
            texto += c.join(QLatin1Char(',')) + crlf;
        }
        break;
    case exXML:
        // The whole document is one line, with a single break after the closing tag.
        texto = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><IBPTax>");
        for (int i = 0; i < m_itens.Count(); ++i) {
            const TPdvIBPTaxRegistro &r = m_itens.GetItem(i);
            texto +=
                QStringLiteral("<imposto><ncm>%1</ncm><ex>%2</ex><tabela>%3</tabela><aliqFedNac>%4</aliqFedNac>"
                               "<aliqFedImp>%5</aliqFedImp><aliqEst>%6</aliqEst><aliqMun>%7</aliqMun>"
                               "<descricao>%8</descricao></imposto>")
                    .arg(r.NCM, r.Excecao, QString::number(r.Tabela), numero(r.FederalNacional),
                         numero(r.FederalImportado), numero(r.Estadual), numero(r.Municipal), escapaXml(r.Descricao));
        }
        texto += QStringLiteral("</IBPTax>") + crlf;
        break;
    case exHTML: {
        // The page is for reading, so its rates use the decimal mark of the program's default
        // locale; the other exports keep the point that numero writes.
        const QString ponto = QLocale().decimalPoint();
        auto local = [&](double v) { return numero(v).replace(QLatin1Char('.'), ponto); };
        const QStringList cabecalho{QStringLiteral("<html>"),
                                    QStringLiteral("<head>"),
                                    QStringLiteral("<title>Tabela Imposto no Cupom</title>"),
                                    QStringLiteral("<style type=\"text/css\">"),
                                    QStringLiteral("body { font-family: Arial; }"),
                                    QStringLiteral("th { color: white; background-color: black; font-size: 8pt; }"),
                                    QStringLiteral("td { font-size: 8pt; }"),
                                    QStringLiteral("tr.impar { background-color: #DCDCDC; }"),
                                    QStringLiteral("</style>"),
                                    QStringLiteral("</head>"),
                                    QStringLiteral("<body>"),
                                    QStringLiteral("    <table>"),
                                    QStringLiteral("<tr>"),
                                    QStringLiteral("<th>NCM</th>"),
                                    QStringLiteral("<th>Exceção</th>"),
                                    QStringLiteral("<th>Tabela</th>"),
                                    QStringLiteral("<th>Aliq. Federal Nacional</th>"),
                                    QStringLiteral("<th>Aliq. Federal Importado</th>"),
                                    QStringLiteral("<th>Aliq. Estadual</th>"),
                                    QStringLiteral("<th>Aliq. Municipal</th>"),
                                    QStringLiteral("<th>Descrição</th>"),
                                    QStringLiteral("</tr>")};
        texto = cabecalho.join(crlf) + crlf;
        for (int i = 0; i < m_itens.Count(); ++i) {
            const TPdvIBPTaxRegistro &r = m_itens.GetItem(i);
            // The class is for odd rows counted from 1, so it goes to the even indexes: the first
            // row, i = 0, is shaded.
            texto += (i % 2 == 0 ? QStringLiteral("<tr class=\"impar\">") : QStringLiteral("<tr>")) + crlf;
            for (const QString &v :
                 {r.NCM, r.Excecao, QString::number(r.Tabela), local(r.FederalNacional), local(r.FederalImportado),
                  local(r.Estadual), local(r.Municipal), escapaXml(r.Descricao)})
                texto += QStringLiteral("<td>") + v + QStringLiteral("</td>") + crlf;
            texto += QStringLiteral("</tr>") + crlf;
        }
        texto += QStringLiteral("    </table>") + crlf + QStringLiteral("</body>") + crlf + QStringLiteral("</html>")
                 + crlf + crlf;
        break;
    }
    case exCSV: break;
    }
    escreve(AArquivo, texto);
}

// Builds the address from the configured base, the path and the parameters, and returns the text
// of the reply. The values are encoded here, so callers pass them plain.
QString TPdvIBPTax::consulta(const QString &caminho, const QList<std::pair<QString, QString>> &parametros) const
{
    const QString base = instalacao(URLApi, "IBPT_API_URL");
    if (base.isEmpty())
        throw EPdvIBPTax(QStringLiteral("Endereço da API do IBPT não configurado (IBPT_API_URL)."));
    QStringList partes;
    for (const auto &[nome, valor] : parametros)
        partes << nome + QLatin1Char('=') + valorConsulta(valor);
    QString base2 = base;
    // The path starts with its own slash, so those ending the base are removed to leave just one
    // between the two.
    while (base2.endsWith(QLatin1Char('/')))
        base2.chop(1);
    QString json;
    obtem(base2 + caminho + QLatin1Char('?') + partes.join(QLatin1Char('&')), instalacao(ArquivoCA, "IBPT_CA_FILE"),
          &json);
    return CodePage1252::narrow(json);
}

namespace {

// Checked before any request goes out. The CNPJ may be typed with its punctuation, as only its
// digits are validated and later sent.
void confereEmpresa(const QString &token, const QString &cnpj)
{
    if (token.trimmed().isEmpty())
        throw EPdvIBPTax(QStringLiteral("Token não foi configurado no componente PdvIBPTax."));
    if (cnpj.trimmed().isEmpty())
        throw EPdvIBPTax(QStringLiteral("CNPJ não foi configurado no componente PdvIBPTax."));
    if (!ValidarCNPJ(SomenteNumeros(cnpj)))
        throw EPdvIBPTax(QStringLiteral("CNPJ configurado é inválido."));
}

} // namespace

TPdvIBPTaxProdutoDTO TPdvIBPTax::API_ConsultarProduto(const QString &ANCM, const QString &AUF, int AExcecao,
                                                      const QString &ACodigoProprio, const QString &ADescricaoProduto,
                                                      const QString &AUnidadeMedida, double AValorUnitario,
                                                      const QString &AGtin) const
{
    confereEmpresa(Token, CNPJEmpresa);
    if (ANCM.trimmed().isEmpty())
        throw EPdvIBPTax(QStringLiteral("NCM não foi informado."));
    if (AUF.trimmed().isEmpty())
        throw EPdvIBPTax(QStringLiteral("UF não foi informado."));
    // Zero means no exception and is sent as such; only negative numbers are refused.
    if (AExcecao < 0)
        throw EPdvIBPTax(QStringLiteral("Informe 0 quando não houver exceção ou o código da exceção."));
    QList<std::pair<QString, QString>> p{{QStringLiteral("token"), Token},
                                         {QStringLiteral("cnpj"), SomenteNumeros(CNPJEmpresa)},
                                         {QStringLiteral("codigo"), ANCM},
                                         {QStringLiteral("uf"), AUF},
                                         {QStringLiteral("ex"), QString::number(AExcecao)},
                                         {QStringLiteral("descricao"), ADescricaoProduto},
                                         {QStringLiteral("unidadeMedida"), AUnidadeMedida},
                                         {QStringLiteral("valor"), valorUnitario(AValorUnitario)},
                                         {QStringLiteral("gtin"), AGtin}};
    // The caller's own code is the one parameter left out when blank; the others go out with an
    // empty value.
    if (!ACodigoProprio.trimmed().isEmpty())
        p.append({QStringLiteral("codigoInterno"), ACodigoProprio});
    TPdvIBPTaxProdutoDTO d;
    // The reply's text stays in the DTO beside the fields read from it, for a caller that needs
    // something not mapped here.
    d.JSON = consulta(QStringLiteral("/api/v1/produtos"), p);
    const QHash<QString, QString> v = respostaParaLista(d.JSON);
    preencheConsulta(d, v);
    bool ok = false;
    // An exception that is missing from the reply or is no number reads as 0, the same value that
    // stands for no exception in the request.
    d.EX = v.value(QStringLiteral("EX")).trimmed().toInt(&ok);
    if (!ok)
        d.EX = 0;
    return d;
}

// The service counterpart of API_ConsultarProduto: same checks of company, code and state and the
// same reading of the reply, but with no exception, own code or GTIN. Tipo is read apart because
// the shared filling does not cover it.
TPdvIBPTaxServicoDTO TPdvIBPTax::API_ConsultarServico(const QString &ANBS_LC116, const QString &AUF,
                                                      const QString &ADescricaoServico, const QString &AUnidadeMedida,
                                                      double AValorUnitario) const
{
    confereEmpresa(Token, CNPJEmpresa);
    if (ANBS_LC116.trimmed().isEmpty())
        throw EPdvIBPTax(QStringLiteral("Código NBS/LC-116 não foi informado."));
    if (AUF.trimmed().isEmpty())
        throw EPdvIBPTax(QStringLiteral("UF não foi informado."));
    TPdvIBPTaxServicoDTO d;
    d.JSON = consulta(QStringLiteral("/api/v1/servicos"), {{QStringLiteral("token"), Token},
                                                           {QStringLiteral("cnpj"), SomenteNumeros(CNPJEmpresa)},
                                                           {QStringLiteral("codigo"), ANBS_LC116},
                                                           {QStringLiteral("uf"), AUF},
                                                           {QStringLiteral("descricao"), ADescricaoServico},
                                                           {QStringLiteral("unidadeMedida"), AUnidadeMedida},
                                                           {QStringLiteral("valor"), valorUnitario(AValorUnitario)}});
    const QHash<QString, QString> v = respostaParaLista(d.JSON);
    preencheConsulta(d, v);
    d.Tipo = v.value(QStringLiteral("Tipo"));
    return d;
}

// An empty version is allowed: GetTable then looks for the newest one in the folder.
TLibIBPT::TLibIBPT(const QString &versao, const QString &pasta) : m_versao(versao.trimmed()), m_pasta(pasta) {}

TLibIBPT::~TLibIBPT() = default;

// Asks the cloud for the current version of the table. A failed call is logged and gives an empty
// string instead of throwing; a TLibIBPT built with that works from the newest table in its
// folder.
QString TLibIBPT::VersaoNuvem(dodedadorezevSoap &servico, const QString &token)
{
    QString versao;
    try {
        versao = servico.GetAzureVersaoIBPT(token).trimmed();
    } catch (const std::exception &e) {
        qWarning().noquote() << "IBPT: versão da tabela não obtida da nuvem:" << errorText(e);
        return {};
    }
    // The version becomes part of the table's file name and address.
    static const QRegularExpression valida(QStringLiteral("^[A-Za-z0-9._-]{1,20}$"));
    // The pattern admits single dots but no slash or blank, and two dots in a row are refused
    // apart: 24.1.A passes, 24..1 does not. An empty answer is returned as it came, without a
    // warning.
    if (!versao.isEmpty() && (!valida.match(versao).hasMatch() || versao.contains(QStringLiteral("..")))) {
        qWarning().noquote() << "IBPT: versão da tabela recusada:" << versao.left(40);
        return {};
    }
    return versao;
}

// The highest version among the state's files in the folder, or empty when it has none. The
// version is the six characters after the state: TabelaIBPTaxSP24.1.A.csv gives 24.1.A. They are
// compared as text, so 24.2.A comes after 24.1.B.
QString TLibIBPT::UltimaVersaoLocal(const QString &UF) const
{
    const QDir pasta(m_pasta);
    QString maior;
    const QString prefixo = QStringLiteral("TabelaIBPTax") + UF;
    for (const QString &nome :
         pasta.entryList({prefixo + QStringLiteral("*.*")}, QDir::Files | QDir::Hidden | QDir::System)) {
        const QString v = nome.mid(prefixo.size(), 6);
        if (v > maior)
            maior = v;
    }
    return maior;
}

// Returns the state's table, loading it on first use: the local file if it exists, else a download
// that is then saved under the same name. The reference is to a table this object owns. The state
// is trimmed and upper-cased, so "sp" and "SP" share one table.
TPdvIBPTax &TLibIBPT::GetTable(const QString &UF)
{
    QDir().mkpath(m_pasta);
    const QString uf = UF.trimmed().toUpper();
    std::unique_ptr<TPdvIBPTax> &tabela = m_tabelas[uf];
    if (!tabela)
        tabela = std::make_unique<TPdvIBPTax>();
    // Lines in Arquivo mark a table as loaded, so later calls return without touching the disk or
    // the network. The handler at the end depends on this mark.
    if (!tabela->Arquivo.isEmpty())
        return *tabela;
    // Once found, the version is kept in the object and also names the files of the states asked
    // for later. While none is found, each call that gets this far looks again.
    if (m_versao.isEmpty())
        m_versao = UltimaVersaoLocal(uf);
    const QString nome = QStringLiteral("TabelaIBPTax") + uf + m_versao + QStringLiteral(".csv");
    const QString arquivo = QDir(m_pasta).filePath(nome);
    // Skipped lines are kept in the log and told to the operator once the table is read.
    auto ruins = std::make_shared<QStringList>();
    // The handler stays in the table after this method returns, so it holds the name by copy and
    // shares ownership of the list instead of referring to locals.
    tabela->OnErroImportacao = [nome, ruins](const QString &, const QString &erro) {
        qWarning().noquote() << "IBPT:" << nome << erro;
        *ruins << erro;
    };
    const auto avisa = [&nome, ruins] {
        if (ruins->isEmpty())
            return;
        // At most ten reasons are shown, followed by a count of the rest: with 13 bad lines, ten
        // are listed and the last row says 3 more. The log has them all.
        QStringList linhas = ruins->mid(0, 10);
        if (ruins->size() > 10)
            linhas << QStringLiteral("... e mais %1 linha(s).").arg(ruins->size() - 10);
        Messages::warning(QStringLiteral("Tabela IBPT %1: linhas inválidas ignoradas.\r").arg(nome)
                          + linhas.join(QStringLiteral("\r")));
        ruins->clear();
    };
    try {
        if (QFile::exists(arquivo)) {
            tabela->AbrirTabela(arquivo);
            avisa();
            return *tabela;
        }
        QString base = configuracaoInstalacao(QStringLiteral("IBPT_UPDATE_URL")).trimmed();
        // With no update storage set there is nothing to fetch: the empty table answers, and
        // its look-ups say it was never opened.
        if (base.isEmpty())
            return *tabela;
        while (base.endsWith(QLatin1Char('/')))
            base.chop(1);
        // The storage uses the same file name as the local folder, so state and version choose the
        // table in both places.
        tabela->URLDownload = base + QStringLiteral("/updatesistema/IBPT/") + nome;
        tabela->DownloadTabela();
        // Told before the test for an empty table, so when every line was refused the operator
        // sees the reasons before the error.
        avisa();
        // A body with no row in it would be kept and opened by every later run.
        if (tabela->Vazia())
            throw EPdvIBPTax(
                QStringLiteral("A tabela IBPT baixada de %1 não tem nenhum registro válido!").arg(tabela->URLDownload));
        // Written through a scratch name, so a half-written file is never opened as the table.
        const QString temporario = arquivo + QStringLiteral(".tmp");
        // A scratch file left by an interrupted run is removed before a new one is written.
        QFile::remove(temporario);
        QFile f(temporario);
        if (!f.open(QIODevice::WriteOnly))
            throw EPdvIBPTax(QStringLiteral("%1: %2").arg(temporario, f.errorString()));
        // The parsed lines are saved in code page 1252 whatever charset they arrived in; opening
        // the file later finds the charset again from its bytes.
        const QByteArray bytes =
            CodePage1252::encode(tabela->Arquivo.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
        if (f.write(bytes) != bytes.size() || !f.flush()) {
            f.remove();
            throw EPdvIBPTax(QStringLiteral("%1: %2").arg(temporario, f.errorString()));
        }
        // Closed before the rename, as some systems do not rename a file that is still open.
        f.close();
        // QFile::rename does not replace an existing file. None was there when this call began; if
        // another process has saved the table meanwhile, the rename fails, the scratch file is
        // removed and the call throws.
        if (!QFile::rename(temporario, arquivo)) {
            QFile::remove(temporario);
            throw EPdvIBPTax(QStringLiteral("Não foi possível gravar %1").arg(arquivo));
        }
    } catch (...) {
        // Arquivo may already hold lines when a later step fails, for instance the saving. Left
        // there, they would make the next call return this table as loaded.
        tabela->Arquivo.clear(); // the next call tries again
        throw;
    }
    return *tabela;
}
