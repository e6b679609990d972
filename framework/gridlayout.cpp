/*
 * Turns grid columns into the layout JSON and back, and keeps that JSON per screen, grid and user
 * in table TELA. To save, columns pass through ElementosDasColunas and EscreveJson to
 * TelaLayoutStore::Grava; to load, the row from Le passes through LeJson to ColunasDoLayout. The
 * GridLayout functions keep no state of their own, but some change the dataset they are given,
 * such as the chooser's cursor or a field's display width. The store alone touches the database,
 * reading in its read transaction and writing in a separate guarded one.
 */
#include <framework/gridlayout.h>

#include <core/clientdataset.h>
#include <core/fbdatabase.h>
#include <core/transactionguard.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

namespace {

QString textoDe(const QVariant &v)
{
    // Bytes are decoded as UTF-8 and other types go through toString, so Le gets plain text
    // whichever way the column is delivered. A null value gives an empty text.
    if (v.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(v.toByteArray());
    return v.toString();
}

} // namespace

namespace GridLayout {

QByteArray EscreveJson(const QList<TFieldsDTO> &fields)
{
    QByteArray out = "{\"fields\":[";
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const TFieldsDTO &f = fields[i];
        if (i > 0)
            out += ',';
        out += "{\"displayName\":";
        escreveTextoJson(out, f.displayName);
        out += ",\"displayWidth\":" + QByteArray::number(f.displayWidth) + ",\"fieldName\":";
        escreveTextoJson(out, f.fieldName);
        out += ",\"width\":" + QByteArray::number(f.width) + '}';
    }
    out += "]}";
    return out;
}

Result<QList<TFieldsDTO>> LeJson(const QByteArray &json)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    // Broken JSON reports the parser's reason, while valid JSON that is an array reports "not a
    // JSON object". An object without "fields", or with one that is no array, is no failure: it
    // gives an empty list.
    if (parseError.error != QJsonParseError::NoError || !doc.isObject())
        return Failure(parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                                     : QStringLiteral("not a JSON object"));
    // Qt keeps the last value of a repeated member, which is the filled "fields" array.
    QList<TFieldsDTO> lidos;
    for (const QJsonValue &v : doc.object().value(QLatin1String("fields")).toArray()) {
        const QJsonObject o = v.toObject();
        TFieldsDTO f;
        f.displayName = o.value(QLatin1String("displayName")).toString();
        f.displayWidth = o.value(QLatin1String("displayWidth")).toInt(0);
        f.fieldName = o.value(QLatin1String("fieldName")).toString();
        f.width = o.value(QLatin1String("width")).toInt(0);
        lidos.append(f);
    }
    return lidos;
}

QList<TFieldsDTO> ElementosDasColunas(const QList<TColumn> &colunas)
{
    QList<TFieldsDTO> out;
    for (const TColumn &c : colunas) {
        if (c.FieldName.isEmpty())
            continue;
        // The -1 makes ColunasDoLayout take the pixel width when the layout is read back: a column
        // 120 wide returns as 120. With 0 or more there, the stored width would be ignored.
        out.append({c.Title, -1, c.FieldName, c.Width});
    }
    return out;
}

QList<TColumn> ColunasDoLayout(const QList<TFieldsDTO> &fields, TClientDataSet *dataSet)
{
    QList<TColumn> out;
    for (const TFieldsDTO &f : fields) {
        if (f.fieldName.isEmpty())
            continue;
        TColumn c;
        c.FieldName = f.fieldName;
        c.Title = f.displayName;
        if (f.displayWidth >= 0) {
            // Without a dataset, or without this field in it, the column is still listed; just the
            // display width has nowhere to go.
            if (TField *field = dataSet ? dataSet->FindField(f.fieldName) : nullptr)
                field->SetDisplayWidth(f.displayWidth);
        } else {
            c.Width = f.width;
        }
        out.append(c);
    }
    return out;
}

QList<TColumn> ColunasPadrao(const TClientDataSet &dataSet)
{
    QList<TColumn> out;
    for (int i = 0; i < dataSet.FieldCount(); ++i) {
        const TField *f = dataSet.Fields(i);
        // Width 0 leaves the size to the field's own display width.
        if (f->Visible())
            out.append({f->FieldName(), f->DisplayLabel(), 0, true});
    }
    return out;
}

QList<TColumn> ColunasDoSeletor(TClientDataSet &lista)
{
    QList<TColumn> out;
    if (!lista.Active())
        return out;
    // The walk moves the caller's cursor and leaves it at the end of the list.
    lista.First();
    while (!lista.Eof()) {
        const QString nome = lista.FieldByName(QStringLiteral("NOME_CAMPO"))->AsString();
        if (!nome.isEmpty()) {
            TColumn c;
            c.FieldName = nome;
            c.Title = lista.FieldByName(QStringLiteral("DESCRICAO_CAMPO"))->AsString();
            const int tamanho = lista.FieldByName(QStringLiteral("TAMANHO_CAMPO"))->AsInteger();
            if (tamanho > 0)
                c.Width = tamanho;
            out.append(c);
        }
        lista.Next();
    }
    return out;
}

int ChaveUsuario(const TClientDataSet *qryAcesso)
{
    const TField *f = qryAcesso && qryAcesso->Active() ? qryAcesso->FindField(QStringLiteral("USU_COL")) : nullptr;
    if (f && f->AsInteger() > 0)
        return f->AsInteger();
    return 1;
}

bool PodeConfigurarGrid(bool supervisor, const TClientDataSet *qryAcesso)
{
    if (supervisor)
        return true;
    const TField *f = qryAcesso && qryAcesso->Active() ? qryAcesso->FindField(QStringLiteral("USU_CTP")) : nullptr;
    return f && f->AsString() == QLatin1String("S");
}

} // namespace GridLayout

TelaLayoutStore::Linha TelaLayoutStore::Le(const QString &tela, const QString &grid, int usuario) const
{
    Linha linha;
    FbTransaction &tr = m_db.readTransaction();
    FbStatement st(tr, QStringLiteral("Select * from TELA where TEL_FOR = :TEL_FOR   and TEL_GRD = :TEL_GRD "
                                      "  and TEL_USU = :TEL_USU"));
    st.setParam(QStringLiteral("TEL_FOR"), tela);
    st.setParam(QStringLiteral("TEL_GRD"), grid);
    st.setParam(QStringLiteral("TEL_USU"), usuario);
    st.execute();
    // One row at most is read. Without a row, encontrada stays false and the texts stay empty,
    // which tells a missing layout from a stored but empty one.
    if (st.next()) {
        linha.encontrada = true;
        linha.ind = textoDe(st.value(QStringLiteral("TEL_IND"))).trimmed();
        linha.tpi = textoDe(st.value(QStringLiteral("TEL_TPI"))).trimmed();
        const QVariant ccu = st.value(QStringLiteral("TEL_CCU"));
        linha.ccu = ccu.typeId() == QMetaType::QByteArray ? ccu.toByteArray() : ccu.toString().toUtf8();
        const QVariant col = st.value(QStringLiteral("TEL_COL"));
        linha.col = col.typeId() == QMetaType::QByteArray ? col.toByteArray() : col.toString().toUtf8();
    }
    st.close();
    return linha;
}

void TelaLayoutStore::Grava(const QString &tela, const QString &grid, int usuario, const QByteArray &ccu,
                            const QString &ind, const QString &tpi) const
{
    TransactionGuard guard(m_db);
    // The layout JSON is plain ASCII, so the text column holds its bytes unchanged.
    const QString json = QString::fromLatin1(ccu);
    FbStatement upd(guard.transaction(),
                    QStringLiteral("update TELA set TEL_COL = null, TEL_IND = :TEL_IND, TEL_TPI = :TEL_TPI, "
                                   "TEL_CCU = :TEL_CCU where TEL_FOR = :TEL_FOR and TEL_GRD = :TEL_GRD "
                                   "and TEL_USU = :TEL_USU"));
    upd.setParam(QStringLiteral("TEL_IND"), ind);
    upd.setParam(QStringLiteral("TEL_TPI"), tpi);
    upd.setParam(QStringLiteral("TEL_CCU"), json);
    upd.setParam(QStringLiteral("TEL_FOR"), tela);
    upd.setParam(QStringLiteral("TEL_GRD"), grid);
    upd.setParam(QStringLiteral("TEL_USU"), usuario);
    upd.execute();
    // No row changed means this user has no layout for the grid yet, so one is inserted. Both
    // statements share the guard's transaction, and the generator is asked for a new TEL_COD just
    // on this path.
    if (upd.rowsAffected() == 0) {
        FbStatement ins(guard.transaction(),
                        QStringLiteral("insert into TELA (TEL_COD, TEL_FOR, TEL_GRD, TEL_COL, TEL_IND, TEL_TPI, "
                                       "TEL_USU, TEL_CCU) values (gen_id(GEN_TEL_COD, 1), :TEL_FOR, :TEL_GRD, "
                                       "null, :TEL_IND, :TEL_TPI, :TEL_USU, :TEL_CCU)"));
        ins.setParam(QStringLiteral("TEL_FOR"), tela);
        ins.setParam(QStringLiteral("TEL_GRD"), grid);
        ins.setParam(QStringLiteral("TEL_IND"), ind);
        ins.setParam(QStringLiteral("TEL_TPI"), tpi);
        ins.setParam(QStringLiteral("TEL_USU"), usuario);
        ins.setParam(QStringLiteral("TEL_CCU"), json);
        ins.execute();
    }
    guard.commit();
}

void escreveTextoJson(QByteArray &out, const QString &texto)
{
    out += '"';
    for (const QChar c : texto) {
        const ushort u = c.unicode();
        switch (u) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '/': out += "\\/"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (u < 32 || u > 127)
                out += "\\u" + QByteArray::number(u, 16).rightJustified(4, '0').toUpper();
            else
                out += char(u);
        }
    }
    out += '"';
}
