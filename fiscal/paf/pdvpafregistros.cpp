/*
 * Tests and text conversions for PAF register fields: the document tests hand over to the
 * validators, and the three Paf functions return converted copies without touching the caller's
 * value.
 */
#include <fiscal/paf/pdvpafregistros.h>

#include <core/validators.h>

bool CNPJValido(const QString &cnpj)
{
    return cnpj.isEmpty() || ValidarCNPJ(cnpj);
}

bool IEValida(const QString &ie, const QString &uf)
{
    if (ie.trimmed().isEmpty())
        return false;
    QString mensagem;
    return ValidaInscricaoEstadual(ie, uf, QStringLiteral("N"), mensagem) != InscricaoEstadualResultado::Recusada;
}

QString PafDigitos(QString v)
{
    for (QChar c : {u'.', u'-', u'/', u','})
        v.remove(c);
    return v;
}

QString PafSimples(const QString &v)
{
    // One character comes out for each one that goes in, so a name keeps its length and its column
    // width.
    QString r;
    r.reserve(v.size());
    for (QChar c : v) {
        const char16_t u = c.unicode();
        QChar o = c;
        if (u == 0xD7)
            o = u'x';
        else if (u == 0xF7)
            o = u'/';
        else if (u == 0xD8 || u == 0xF8)
            o = u'0';
        else if (u == 0xDE || u == 0xFE)
            o = u'b';
        else if (u == 0xDF)
            o = u'B';
        else if (u == 0xF0)
            o = u'o';
        else if (u >= 0xC0 && u <= 0xFF) {
            // Decomposition puts the base letter first, so Ç becomes C plus a cedilla and C is
            // kept. Æ has no decomposition and turns into a blank below.
            const QString base = QString(c).normalized(QString::NormalizationForm_D);
            if (!base.isEmpty() && base.at(0).unicode() < 0x80)
                o = base.at(0);
        }
        const char16_t ou = o.unicode();
        if ((ou < 0x20 || ou > 0x7E) && ou != 13 && ou != 10 && ou != 8)
            o = u' ';
        r += o;
    }
    return r;
}

QString PafMaiusculas(QString v)
{
    for (QChar &c : v)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return v;
}
