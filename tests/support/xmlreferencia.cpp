/*
 * Replaces the clock-dependent parts of a note with fixed marks, then compares the result as UTF-8
 * bytes with a stored copy. In recording mode the same normalised bytes are stored instead and
 * nothing is compared.
 */
#include "xmlreferencia.h"

#include "testsupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QSaveFile>

namespace TestSupport {

QString xmlSemRelogio(const QString &xml)
{
    QString r = xml;
    static const QRegularExpression momento(
        QStringLiteral("\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}([-+]\\d{2}:\\d{2})?"));
    // The offset is kept, so a note whose time zone changed still differs; without an offset the
    // group is empty.
    r.replace(momento, QStringLiteral("AAAA-MM-DDThh:mm:ss\\1"));
    // cUF(2) AAMM(4) CNPJ(14) mod(2) serie(3) nNF(9) tpEmis(1) cNF(8) cDV(1).
    static const QRegularExpression chave(QStringLiteral("(NFe\\d{2})\\d{4}(\\d{37})\\d"));
    r.replace(chave, QStringLiteral("\\1AAMM\\2D"));
    static const QRegularExpression digito(QStringLiteral("<cDV>\\d</cDV>"));
    r.replace(digito, QStringLiteral("<cDV>D</cDV>"));
    return r;
}

QString comparaReferencia(const QString &xml, const QString &nome)
{
    const QString arquivo = QDir(buildPath("PDV_NOTAS_REFERENCIA")).filePath(nome);
    const QByteArray obtido = xmlSemRelogio(xml).toUtf8();
    if (qEnvironmentVariableIntValue("PDV_GRAVA_REFERENCIAS") == 1) {
        QSaveFile f(arquivo);
        if (!f.open(QIODevice::WriteOnly) || f.write(obtido) != obtido.size() || !f.commit())
            return QStringLiteral("não gravou ") + arquivo;
        return {};
    }
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("sem a referência ") + arquivo;
    const QByteArray esperado = f.readAll();
    if (obtido == esperado)
        return {};
    qsizetype i = 0;
    // Stops at the end of the shorter text too, so a truncated note is reported at its length.
    while (i < obtido.size() && i < esperado.size() && obtido.at(i) == esperado.at(i))
        ++i;
    // A difference at byte 100 shows 200 bytes from byte 20; one at byte 30 shows them from the
    // start.
    const qsizetype de = qMax<qsizetype>(0, i - 80);
    return QStringLiteral("%1 difere no byte %2:\nreferência: ...%3\nobtido:     ...%4")
        .arg(nome)
        .arg(i)
        .arg(QString::fromUtf8(esperado.mid(de, 200)), QString::fromUtf8(obtido.mid(de, 200)));
}

} // namespace TestSupport
