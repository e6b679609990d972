// The integrity digests of the pre-sale document rows, shared by the DAV records that store
// them and the PAF register file that checks them.
#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <initializer_list>

// The texts the digests are made of: each column's text concatenated without separators, numbers
// in their shortest plain form with the decimal comma, dates dd/mm/yyyy, times hh:mm:ss. The PAF
// register export recomputes them the same way from the stored columns.
namespace DavDigest {
QString Texto(std::initializer_list<QVariant> colunas);
// MD5 of the text in 32 upper-case hexadecimal digits.
QString Digest(const QString &texto);
// DAV_SEQ, DAV_DTE, DAV_FRM, DAV_TOT, DAV_INC.
QString Cabecalho(const QVariant &seq, const QVariant &dte, const QVariant &frm, const QVariant &tot,
                  const QVariant &inc);
// DAI_DAV, DAI_PRO, DAI_QTD, DAI_PRU, DAI_SIT.
QString Item(const QVariant &dav, const QVariant &pro, const QVariant &qtd, const QVariant &pru, const QVariant &sit);
} // namespace DavDigest
