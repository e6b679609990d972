/*
 * Answers the printer dialog with a preset reply and turns the last recorded job into text, lists
 * and bytes that a test can compare. The readers all start from that last job, printed or
 * previewed, and an empty job stands in before anything is recorded. Raw printer codes share the
 * item lists with text, so linha, texto and onde skip them while codigos takes nothing else.
 */
#include <tests/support/textpagerecorder.h>

#include <cmath>

namespace TestSupport {

bool TextPageRecorder::configura(TextPageOptions &opcoes)
{
    dialogos.append(opcoes);
    return respostaSetup;
}

const TextPageJob &TextPageRecorder::ultimo() const
{
    // Static because the result is a reference: it must outlive the call when nothing was
    // recorded.
    static const TextPageJob vazio;
    return saidas.isEmpty() ? vazio : saidas.last().job;
}

QList<TextPlacement> TextPageRecorder::linha(int pagina, int linha) const
{
    QList<TextPlacement> l;
    const TextPageJob &j = ultimo();
    if (pagina < 1 || pagina > j.paginas.size())
        return l;
    for (const TextPlacement &p : j.paginas.at(pagina - 1).itens)
        if (p.linha == linha && p.alinhamento != TextAlign::Bruto)
            l << p;
    return l;
}

QString TextPageRecorder::texto(int pagina, int numero) const
{
    const TextFontSize padrao = ultimo().opcoes.fontePadrao;
    QString s;
    for (const TextPlacement &p : linha(pagina, numero)) {
        const TextFaces f = p.alinhamento == TextAlign::Simples ? 0 : p.fontes;
        // Columns of the default grid taken by one character. With a default of 10 characters per
        // inch and a face of 5, the step is 2, so a text starting at column 3 fills columns 3, 5
        // and 7.
        const double passo = double(caracteresPorPolegada(padrao)) / caracteresPorPolegada(f, padrao);
        const double inicio = p.inicio(padrao);
        for (int i = 0; i < p.texto.size(); ++i) {
            const int coluna = int(std::lround(inicio + i * passo));
            if (coluna < 1)
                continue;
            // Pads with blanks up to the column, so the index below exists. Where two placements
            // meet, the later one overwrites.
            if (s.size() < coluna)
                s = s.leftJustified(coluna, QLatin1Char(' '));
            s[coluna - 1] = p.texto.at(i);
        }
    }
    return s;
}

const TextPlacement *TextPageRecorder::acha(const QString &texto, int pagina, int *naPagina) const
{
    const TextPageJob &j = ultimo();
    for (int k = 0; k < j.paginas.size(); ++k) {
        if (pagina && pagina != k + 1)
            continue;
        for (const TextPlacement &p : j.paginas.at(k).itens)
            if (p.texto == texto) {
                if (naPagina)
                    *naPagina = k + 1;
                // Points into the recorded job, so use it before another document is recorded.
                return &p;
            }
    }
    return nullptr;
}

QStringList TextPageRecorder::onde(const QString &inicio) const
{
    QStringList l;
    const TextPageJob &j = ultimo();
    for (int k = 0; k < j.paginas.size(); ++k)
        for (const TextPlacement &p : j.paginas.at(k).itens)
            if (p.alinhamento != TextAlign::Bruto && p.texto.startsWith(inicio))
                l << QStringLiteral("%1:%2:%3").arg(k + 1).arg(p.linha).arg(p.coluna);
    return l;
}

QStringList TextPageRecorder::lista() const
{
    QStringList l;
    const TextPageJob &j = ultimo();
    for (int k = 0; k < j.paginas.size(); ++k)
        for (const TextPlacement &p : j.paginas.at(k).itens) {
            const char *a = p.alinhamento == TextAlign::Direita ? ">" : p.alinhamento == TextAlign::Simples ? "=" : p.alinhamento == TextAlign::Bruto ? "#" : "<";
            // The text is the last argument, so a "%1" inside it is not taken for a marker.
            l << QStringLiteral("%1:%2:%3%4[%5] %6")
                     .arg(k + 1)
                     .arg(p.linha)
                     .arg(p.coluna)
                     .arg(QLatin1String(a))
                     .arg(p.fontes)
                     .arg(p.alinhamento == TextAlign::Bruto ? QString::fromLatin1(p.codigos.toHex(' ')) : p.texto);
        }
    return l;
}

QByteArray TextPageRecorder::codigos() const
{
    QByteArray b;
    for (const TextPage &pg : ultimo().paginas)
        for (const TextPlacement &p : pg.itens)
            if (p.alinhamento == TextAlign::Bruto)
                b += p.codigos;
    return b;
}

} // namespace TestSupport
