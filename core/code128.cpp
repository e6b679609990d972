#include <core/code128.h>

#include <platform/pdverror.h>

#include <algorithm>
#include <numeric>

namespace {

// Symbol values 0 to 106 (106 is the stop, seven elements); each digit is an element's width.
const char *const padroes[107] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};

constexpr int inicioB = 104;
constexpr int inicioC = 105;
constexpr int parada = 106;

bool paresDeDigitos(const QString &t)
{
    if (t.isEmpty() || t.size() % 2 != 0)
        return false;
    return std::all_of(t.cbegin(), t.cend(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

} // namespace

QList<int> Code128::larguras(const QString &texto, Subconjunto subconjunto)
{
    if (texto.isEmpty())
        throw PdvError(QStringLiteral("Código de barras sem conteúdo"));
    QList<int> valores;
    if (paresDeDigitos(texto)) {
        valores << inicioC;
        for (qsizetype i = 0; i < texto.size(); i += 2)
            valores << texto.mid(i, 2).toInt();
    } else if (subconjunto == Subconjunto::C) {
        throw PdvError(QStringLiteral("Código de barras \"%1\": o subconjunto C pede um número par de dígitos").arg(texto));
    } else {
        valores << inicioB;
        for (QChar c : texto) {
            const ushort u = c.unicode();
            if (u < 32 || u > 127)
                throw PdvError(QStringLiteral("Código de barras \"%1\": caractere \"%2\" não permitido").arg(texto, QString(c)));
            valores << int(u - 32);
        }
    }
    int soma = valores.first();
    for (qsizetype i = 1; i < valores.size(); ++i)
        soma += valores[i] * int(i);
    valores << soma % 103 << parada;

    QList<int> saida;
    for (int v : std::as_const(valores))
        for (const char *p = padroes[v]; *p; ++p)
            saida << (*p - '0');
    return saida;
}

int Code128::modulos(const QList<int> &larguras)
{
    return std::accumulate(larguras.cbegin(), larguras.cend(), 0);
}

QImage Code128::imagem(const QString &texto, int altura, Subconjunto subconjunto)
{
    const QList<int> l = larguras(texto, subconjunto);
    QImage img(modulos(l) + 20, std::max(1, altura), QImage::Format_Mono);
    img.fill(1);
    int x = 10;
    for (qsizetype n = 0; n < l.size(); ++n) {
        if (n % 2 == 0)
            for (int k = 0; k < l[n]; ++k)
                for (int y = 0; y < img.height(); ++y)
                    img.setPixel(x + k, y, 0);
        x += l[n];
    }
    return img;
}
