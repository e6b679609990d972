/*
 * Cleans identification data as it is stored and converts one fiscal printer's record to a text
 * line and back. The setters reduce their input to digits or cut it to a fixed length, so readers
 * get the stored form without further work. LinhaDados and SetLinhaDados must agree on field
 * order, the decimal comma and the moment format. The list methods at the end order and total the
 * pre-sale documents.
 */
#include <fiscal/paf/pdvpafclass.h>

#include <core/currency.h>

#include <platform/pdverror.h>

#include <algorithm>

namespace {

// Digits are picked out before the cut, so punctuation uses up none of the 14 places:
// "12.345.678/0001-95" gives "12345678000195".
QString digitos14(const QString &v)
{
    QString r;
    for (QChar c : v)
        if (c >= u'0' && c <= u'9')
            r += c;
    return r.left(14).trimmed();
}

double duasCasas(double v)
{
    return Currency::fromDouble(v).roundTo(2).toDouble();
}

int inteiroOuZero(const QString &v)
{
    bool ok = false;
    const int n = v.trimmed().toInt(&ok);
    return ok ? n : 0;
}

int parteData(const QString &v)
{
    bool ok = false;
    const int n = v.toInt(&ok);
    return ok ? n : 0;
}

} // namespace

void TPdvECFEmpresa::SetCNPJ(const QString &v)
{
    m_cnpj = digitos14(v);
}

void TPdvECFEmpresa::SetIE(const QString &v)
{
    // The match is exact; any other text is reduced to its digits.
    m_ie = v == QLatin1String("ISENTO") ? v : digitos14(v);
}

void TPdvECFEmpresa::SetIM(const QString &v)
{
    m_im = digitos14(v);
}

void TPdvECFArquivo::SetMD5(const QString &v)
{
    // The cut comes before the trim, so leading spaces count towards the 32.
    m_md5 = v.left(32).trimmed().toUpper();
}

void TPdvECFArquivo::SetNome(const QString &v)
{
    m_nome = v.left(40).trimmed();
}

int TPdvECFArquivos::Add(const QString &Nome)
{
    New().SetNome(Nome);
    return Count() - 1;
}

void TPdvAACECF::SetValorGT(double v)
{
    m_valorGT = duasCasas(v);
}

QString TPdvAACECF::LinhaDados() const
{
    // 1234.50 becomes "1234,5" and 100.00 becomes "100": the loop stops once the point is gone,
    // which keeps the zeros of the whole part.
    QString gt = QString::number(m_valorGT, 'f', 2);
    // The general number form: no trailing zeros, the shop's decimal comma.
    while (gt.contains(QLatin1Char('.')) && (gt.endsWith(QLatin1Char('0')) || gt.endsWith(QLatin1Char('.'))))
        gt.chop(1);
    gt.replace(QLatin1Char('.'), QLatin1Char(','));
    // An unset moment still fills its field, and SetLinhaDados reads it back as midnight on 30
    // December 1899.
    const QString momento = DtHrAtualizado.isValid() ? DtHrAtualizado.toString(QStringLiteral("yyyyMMddhhmmss"))
                                                     : QStringLiteral("18991230000000");
    return NumeroSerie + QLatin1Char('|') + QString::number(CRO) + QLatin1Char('|') + gt + QLatin1Char('|') + momento
           + QLatin1Char('|') + QString::number(CNI);
}

void TPdvAACECF::SetLinhaDados(const QString &linha)
{
    const QStringList campos = linha.split(QLatin1Char('|'));
    if (campos.size() < 4)
        return;
    const QString m = campos.at(3).trimmed();
    // Missing or non-numeric parts count as 0, so a bare "20240131" means midnight, while a
    // missing month or day makes the date invalid.
    const QDate dia(parteData(m.mid(0, 4)), parteData(m.mid(4, 2)), parteData(m.mid(6, 2)));
    const QTime hora(parteData(m.mid(8, 2)), parteData(m.mid(10, 2)), parteData(m.mid(12, 2)));
    // Thrown before the first assignment, so a bad moment leaves the object as it was.
    if (!dia.isValid() || !hora.isValid())
        throw PdvError(QStringLiteral("'%1' não é uma data e hora válida").arg(m));
    QString gt = campos.at(2).trimmed();
    gt.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double valor = gt.toDouble(&ok);
    NumeroSerie = campos.at(0);
    CRO = inteiroOuZero(campos.at(1));
    SetValorGT(ok ? valor : 0);
    DtHrAtualizado = QDateTime(dia, hora);
    CNI = campos.size() > 4 ? inteiroOuZero(campos.at(4)) : 0;
}

void TPdvECFDAVs::Ordenar()
{
    // Undated documents take the 1899 day and sort ahead of later ones; within a day "10" precedes
    // "9" because the numbers compare as text.
    const auto chave = [](const TPdvECFDAV &d) {
        return (d.DtEmissao.isValid() ? d.DtEmissao.toString(QStringLiteral("yyyyMMdd")) : QStringLiteral("18991230"))
               + d.Numero.trimmed();
    };
    std::stable_sort(m_itens.begin(), m_itens.end(),
                     [&chave](const TPdvECFDAV &a, const TPdvECFDAV &b) { return chave(a) < chave(b); });
}

double TPdvECFDAVs::ValorTotalAcumulado() const
{
    double total = 0;
    for (const TPdvECFDAV &d : m_itens)
        total += d.Valor;
    return total;
}
