#include <fiscal/paf/davdigest.h>

#include <core/currency.h>
#include <core/files.h>

#include <QtCore/QDateTime>
#include <QtCore/QTime>

namespace DavDigest {

QString Texto(std::initializer_list<QVariant> colunas)
{
    const PerfilRegionalHash perfil;
    QString texto;
    for (const QVariant &v : colunas) {
        if (v.isNull() || !v.isValid())
            continue;
        switch (v.typeId()) {
        case QMetaType::QDate: texto += v.toDate().toString(perfil.dataCurta); break;
        case QMetaType::QTime: texto += v.toTime().toString(perfil.horaLonga); break;
        case QMetaType::QDateTime: texto += perfil.dataHora(v.toDateTime()); break;
        case QMetaType::Int:
        case QMetaType::LongLong: texto += QString::number(v.toLongLong()); break;
        case QMetaType::Double: texto += perfil.decimal(v); break;
        default:
            if (v.userType() == qMetaTypeId<Currency>())
                texto += perfil.decimal(v);
            else
                // Fixed-length columns keep their blanks in the stored row; the digest is of the value.
                texto += v.toString().trimmed();
        }
    }
    return texto;
}

QString Digest(const QString &texto)
{
    return CalculaMD5(texto, true);
}

QString Cabecalho(const QVariant &seq, const QVariant &dte, const QVariant &frm, const QVariant &tot,
                  const QVariant &inc)
{
    return Digest(Texto({seq, dte, frm, tot, inc}));
}

QString Item(const QVariant &dav, const QVariant &pro, const QVariant &qtd, const QVariant &pru, const QVariant &sit)
{
    return Digest(Texto({dav, pro, qtd, pru, sit}));
}

} // namespace DavDigest
