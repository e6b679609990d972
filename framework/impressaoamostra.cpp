/*
 * Builds made-up report rows in two steps, so a template can be laid out without real data.
 * Statement columns or dataset fields are first reduced to a name, a broad kind and a size, and
 * rows of texts are then generated from that list alone. Both sources meet in the same
 * intermediate list, so the generator needs neither a database nor an open dataset.
 */
#include <framework/impressaoamostra.h>
#include <platform/relogio.h>

#include <core/clientdataset.h>
#include <core/fbdatabase.h>
#include <core/formats.h>

#include <QtCore/QDate>

QList<CampoAmostra> CamposAmostra(const QList<FbColumn> &colunas)
{
    QList<CampoAmostra> campos;
    for (const FbColumn &c : colunas) {
        CampoAmostra a{c.name, CampoAmostra::Tipo::Outro, c.length};
        switch (c.type) {
        case FbType::SmallInt:
        case FbType::Integer:
        // Firebird keeps NUMERIC and DECIMAL values in scaled integers, so a NUMERIC(9,2) column
        // can arrive as Integer with a non-zero scale; testing the type alone would show it as a
        // whole number.
        case FbType::BigInt: a.tipo = c.scale != 0 ? CampoAmostra::Tipo::Decimal : CampoAmostra::Tipo::Inteiro; break;
        case FbType::Numeric:
        case FbType::Float:
        case FbType::Double: a.tipo = CampoAmostra::Tipo::Decimal; break;
        case FbType::Date:
        case FbType::Time:
        case FbType::Timestamp: a.tipo = CampoAmostra::Tipo::Data; break;
        case FbType::Char:
        case FbType::VarChar: a.tipo = CampoAmostra::Tipo::Texto; break;
        default: break;
        }
        campos << a;
    }
    return campos;
}

QList<CampoAmostra> CamposAmostra(const TClientDataSet &ds)
{
    QList<CampoAmostra> campos;
    for (int i = 0; i < ds.FieldCount(); ++i) {
        const TField *f = ds.Fields(i);
        CampoAmostra a{f->FieldName(), CampoAmostra::Tipo::Outro, f->Size()};
        switch (f->DataType()) {
        case ftInteger:
        case ftLargeint: a.tipo = CampoAmostra::Tipo::Inteiro; break;
        case ftCurrency:
        case ftFloat: a.tipo = CampoAmostra::Tipo::Decimal; break;
        case ftDate:
        case ftTime:
        case ftDateTime: a.tipo = CampoAmostra::Tipo::Data; break;
        case ftString: a.tipo = CampoAmostra::Tipo::Texto; break;
        // Types not listed stay Outro; the field is still added, keeping the dataset's order.
        default: break;
        }
        campos << a;
    }
    return campos;
}

QList<ReportRecord> LinhasAmostra(const QList<CampoAmostra> &campos, int linhas)
{
    QList<ReportRecord> registros;
    // Read once, so every row counts from the same day even if midnight passes during the loop.
    const QDate hoje = Relogio::hoje();
    for (int i = 0; i < linhas; ++i) {
        ReportRecord r;
        for (const CampoAmostra &c : campos) {
            QString valor;
            switch (c.tipo) {
            case CampoAmostra::Tipo::Inteiro: valor = QString::number(i + 2); break;
            case CampoAmostra::Tipo::Decimal: valor = FormatFloat(QStringLiteral(",0.00"), double((i + 1) * 2)); break;
            case CampoAmostra::Tipo::Data: valor = hoje.addDays(i + 1).toString(QStringLiteral("dd/MM/yyyy")); break;
            // A size of 5 gives "XXXXX"; zero gives an empty text.
            case CampoAmostra::Tipo::Texto: valor = QString(c.tamanho, QLatin1Char('X')); break;
            case CampoAmostra::Tipo::Outro: break;
            }
            // Reached for Outro too, so the record still carries that field's name, with an empty
            // text.
            r.campos.insert(c.nome, valor);
        }
        registros << r;
    }
    return registros;
}
