/*
 * Turns receipt text marked with angle-bracket tags into ESC/POS bytes and sends them to a printer
 * port. Callers fill Buffer with tagged lines; Imprimir passes each one through TraduzirTags,
 * repeats the result for the copies and writes it. TraduzirTags is a single left-to-right scan
 * that relies on the two tag lists to tell a command from literal text, and on the barcode and QR
 * helpers for their byte sequences. Ativar has to come before Imprimir. The height and page-region
 * methods only compute values or text for a caller laying out page mode.
 */
#include <core/pdvposprinter.h>

#include <core/codepage1252.h>

#include <platform/pdverror.h>

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>

#include <algorithm>

namespace {

constexpr char ESC = 0x1B;
constexpr char GS = 0x1D;

// Taking ints lets callers mix characters, sizes and computed values in braces without narrowing
// errors; each value keeps only its low 8 bits.
QByteArray bytes(std::initializer_list<int> valores)
{
    QByteArray b;
    for (int v : valores)
        b.append(char(v));
    return b;
}

// Tags whose text runs up to their closing tag.
const QStringList &tagsDeConteudo()
{
    static const QStringList t{QStringLiteral("code128"), QStringLiteral("code128c"), QStringLiteral("qrcode"),
                               QStringLiteral("qrcode_tipo"), QStringLiteral("qrcode_error"),
                               QStringLiteral("mp_regiao")};
    return t;
}

const QStringList &tagsSimples()
{
    static const QStringList t{QStringLiteral("zera"), QStringLiteral("reset"), QStringLiteral("ae"),
                               QStringLiteral("ce"), QStringLiteral("ad"), QStringLiteral("c"), QStringLiteral("fn"),
                               QStringLiteral("n"), QStringLiteral("e"), QStringLiteral("linha_simples"),
                               QStringLiteral("logo"), QStringLiteral("mp"), QStringLiteral("corte"),
                               QStringLiteral("pular_linhas"), QStringLiteral("lt")};
    return t;
}

QByteArray code128(const QString &dados, bool subsetC)
{
    QByteArray corpo;
    const QByteArray ascii = dados.toLatin1();
    // Subset C packs two digits per byte, so the data must be digits only. An odd last digit goes
    // out in subset B: "12345" becomes {C, 12, 34, {B, '5', a body of 7 bytes.
    if (subsetC) {
        corpo = "{C";
        for (int i = 0; i + 1 < ascii.size(); i += 2)
            corpo.append(char((ascii[i] - '0') * 10 + (ascii[i + 1] - '0')));
        if (ascii.size() % 2)
            corpo.append("{B").append(ascii.right(1));
    } else {
        corpo = "{B" + ascii;
    }
    // Height 50 dots, bar width 2, human text below.
    return bytes({GS, 'h', 50, GS, 'w', 2, GS, 'H', 2, GS, 'k', 73, int(corpo.size())}) + corpo + "\n";
}

QByteArray qrcode(const QByteArray &dados, int modelo, int erro, int modulo)
{
    // The length sent counts the three bytes 49, 80, 48 ahead of the data, and goes low byte
    // first: 300 bytes of data give 303, sent as 47 and 1. Model, module size and correction level
    // must reach the printer before the data is stored, and the print command comes last.
    const int n = int(dados.size()) + 3;
    QByteArray b = bytes({GS, '(', 'k', 4, 0, 49, 65, modelo == 1 ? 49 : 50, 0});
    b += bytes({GS, '(', 'k', 3, 0, 49, 67, modulo});
    b += bytes({GS, '(', 'k', 3, 0, 49, 69, 48 + std::clamp(erro, 0, 3)});
    b += bytes({GS, '(', 'k', n % 256, n / 256, 49, 80, 48}) + dados;
    b += bytes({GS, '(', 'k', 3, 0, 49, 81, 48});
    return b + "\n";
}

} // namespace

TPdvPosPrinter::TPdvPosPrinter(QObject *parent)
    : QObject(parent)
{
}

void TPdvPosPrinter::Ativar()
{
    m_ativo = true;
}

int TPdvPosPrinter::CalcularAlturaTexto(int linhas) const
{
    return std::max(0, linhas) * AlturaLinha;
}

int TPdvPosPrinter::CalcularAlturaQRCodeAlfaNumM(const QString &conteudo) const
{
    // Alphanumeric capacity of each version at correction level M.
    static const int capacidade[] = {20, 38, 61, 90, 122, 154, 178, 221, 262, 311, 366, 419, 483, 528,
                                     600, 656, 734, 816, 909, 970, 1035, 1134, 1248, 1326, 1451, 1542,
                                     1637, 1732, 1839, 1994, 2113, 2238, 2369, 2506, 2632, 2780, 2894,
                                     3054, 3220, 3391};
    // Content longer than the last capacity keeps version 40, the largest. Otherwise the first
    // version that fits wins: 100 characters pass 90 and fit 122, so version 5, which is 17 + 4 *
    // 5 = 37 modules a side.
    int versao = 40;
    for (int v = 0; v < 40; ++v) {
        if (conteudo.size() <= capacidade[v]) {
            versao = v + 1;
            break;
        }
    }
    return (17 + 4 * versao) * LarguraModuloQRCode;
}

QString TPdvPosPrinter::ConfigurarRegiaoModoPagina(int esquerda, int topo, int altura, int largura,
                                                   int espacoLinhas) const
{
    // The order here is left, top, height, width, spacing, and TraduzirTags reads the five values
    // back by position, so both must change together.
    return QStringLiteral("<mp_regiao>%1,%2,%3,%4,%5</mp_regiao>")
        .arg(esquerda).arg(topo).arg(altura).arg(largura).arg(espacoLinhas);
}

QString TPdvPosPrinter::EscaparTexto(const QString &texto)
{
    QString r = texto;
    // The closing form works because TraduzirTags prints '<' for either form of lt: "a<b" becomes
    // "a</lt>b" and prints as "a<b".
    return r.replace(QLatin1Char('<'), QStringLiteral("</lt>"));
}

QString TPdvPosPrinter::RemoverTags(const QString &texto)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QString r = texto;
    return r.remove(tag);
}

QByteArray TPdvPosPrinter::TraduzirTags(const QString &texto) const
{
    QByteArray saida;
    // Column count and QR settings start afresh on each call, so a font tag or qrcode_tipo affects
    // a rule or QR code only when it comes earlier in the same text.
    int colunas = ColunasFonteNormal;
    int qrModelo = 2;
    int qrErro = 0;
    // Listing either the opening or the closing form of a tag turns off both.
    auto suportada = [this](const QString &nome) {
        return !TagsNaoSuportadas.contains(QLatin1Char('<') + nome + QLatin1Char('>'))
            && !TagsNaoSuportadas.contains(QStringLiteral("</") + nome + QLatin1Char('>'));
    };
    int i = 0;
    const int n = int(texto.size());
    while (i < n) {
        const QChar ch = texto.at(i);
        if (ch != QLatin1Char('<')) {
            int fim = int(texto.indexOf(QLatin1Char('<'), i));
            if (fim < 0)
                fim = n;
            QString trecho = texto.mid(i, fim - i);
            trecho.replace(QLatin1Char('\r'), QString());
            saida += CodePage1252::encode(trecho);
            i = fim;
            continue;
        }
        const int fecha = int(texto.indexOf(QLatin1Char('>'), i));
        const bool fechamento = fecha > 0 && texto.mid(i, 2) == QLatin1String("</");
        const QString nome = fecha > 0 ? texto.mid(i + (fechamento ? 2 : 1), fecha - i - (fechamento ? 2 : 1))
                                       : QString();
        // A '<' that starts no known tag is printed as it is and the scan moves one character, so
        // the rest comes out as plain text. Names are case-sensitive.
        if (fecha < 0 || !(tagsSimples().contains(nome) || tagsDeConteudo().contains(nome))) {
            saida += '<';
            ++i;
            continue;
        }
        i = fecha + 1;
        if (!fechamento && tagsDeConteudo().contains(nome)) {
            const QString fim = QStringLiteral("</") + nome + QLatin1Char('>');
            // Without its closing tag the content runs to the end of the text. An unsupported tag
            // is skipped together with its content, so the raw data is not printed as text.
            int f = int(texto.indexOf(fim, i));
            if (f < 0)
                f = n;
            const QString dados = texto.mid(i, f - i);
            i = std::min(n, f + int(fim.size()));
            if (!suportada(nome))
                continue;
            if (nome == QLatin1String("code128c"))
                saida += code128(dados, true);
            else if (nome == QLatin1String("code128"))
                saida += code128(dados, false);
            else if (nome == QLatin1String("qrcode_tipo"))
                qrModelo = dados.toInt();
            else if (nome == QLatin1String("qrcode_error"))
                qrErro = dados.toInt();
            else if (nome == QLatin1String("qrcode"))
                saida += qrcode(CodePage1252::encode(dados), qrModelo, qrErro, LarguraModuloQRCode);
            else if (nome == QLatin1String("mp_regiao")) {
                const QStringList p = dados.split(QLatin1Char(','));
                // A region without exactly five values is ignored. The tag gives height before
                // width while the command wants width first, each as low byte then high byte: 300
                // goes as 44, 1.
                if (p.size() == 5) {
                    const int x = p[0].toInt(), y = p[1].toInt(), h = p[2].toInt(), w = p[3].toInt();
                    saida += bytes({ESC, 'W', x % 256, x / 256, y % 256, y / 256, w % 256, w / 256, h % 256,
                                    h / 256});
                    saida += bytes({ESC, '3', p[4].toInt()});
                }
            }
            continue;
        }
        // Handled before the support check, so escaped text keeps its '<' whatever
        // TagsNaoSuportadas holds.
        if (nome == QLatin1String("lt")) {
            saida += '<';
            continue;
        }
        if (!suportada(nome))
            continue;
        // From here only n, e and mp tell opening from closing; the others act the same in both
        // forms, so "</ce>" centres too.
        if (nome == QLatin1String("zera") || nome == QLatin1String("reset")) {
            saida += bytes({ESC, '@'});
            colunas = ColunasFonteNormal;
        } else if (nome == QLatin1String("ae")) {
            saida += bytes({ESC, 'a', 0});
        } else if (nome == QLatin1String("ce")) {
            saida += bytes({ESC, 'a', 1});
        } else if (nome == QLatin1String("ad")) {
            saida += bytes({ESC, 'a', 2});
        } else if (nome == QLatin1String("c")) {
            saida += bytes({ESC, '!', 1});
            colunas = ColunasFonteCondensada;
        } else if (nome == QLatin1String("fn")) {
            saida += bytes({ESC, '!', 0});
            colunas = ColunasFonteNormal;
        } else if (nome == QLatin1String("n")) {
            saida += bytes({ESC, 'E', fechamento ? 0 : 1});
        } else if (nome == QLatin1String("e")) {
            saida += bytes({GS, '!', fechamento ? 0 : 0x10});
            colunas = fechamento ? ColunasFonteNormal : ColunasFonteExpandida;
        } else if (nome == QLatin1String("linha_simples")) {
            // The rule is as wide as the font last chosen in this text.
            saida += QByteArray(colunas, '-') + '\n';
        } else if (nome == QLatin1String("logo")) {
            if (!ConfigLogo.IgnorarLogo)
                saida += bytes({GS, '(', 'L', 6, 0, 48, 69, ConfigLogo.KeyCode1, ConfigLogo.KeyCode2, 1, 1});
        } else if (nome == QLatin1String("mp")) {
            // Page mode in, and at its end the regions printed together and back to standard mode.
            saida += fechamento ? bytes({ESC, 0x0C, ESC, 'S'}) : bytes({ESC, 'L'});
        } else if (nome == QLatin1String("corte")) {
            saida += bytes({GS, 'V', 66, 0});
        } else if (nome == QLatin1String("pular_linhas")) {
            saida += QByteArray(LinhasEntreCupons, '\n');
        }
    }
    return saida;
}

void TPdvPosPrinter::Imprimir(int copias)
{
    if (!m_ativo)
        throw PdvError(QStringLiteral("Impressora de bobina não ativada"));
    QByteArray dados;
    for (const QString &linha : std::as_const(Buffer))
        dados += TraduzirTags(linha) + '\n';
    QByteArray tudo;
    // Zero or negative copies still print one.
    for (int c = 0; c < std::max(1, copias); ++c)
        tudo += dados;
    // Emptied before the port is opened, so after a failed write the caller has to fill Buffer
    // again to retry.
    Buffer.clear();
    // With no port set, the bytes go only to Capturado; with one, they are added there only after
    // the write succeeded.
    if (!Porta.isEmpty()) {
        QFile f(Porta);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Append) || f.write(tudo) != tudo.size())
            throw PdvError(QStringLiteral("Não foi possível escrever na impressora %1: %2").arg(Porta, f.errorString()));
    }
    Capturado += tudo;
}
