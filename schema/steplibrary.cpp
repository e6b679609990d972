// The step library: builder, the registry of every step's content, and the digest of
// the whole schema.
#include <schema/steplibrary.h>

#include <schema/versaosistema.h>

#include <core/currency.h>

#include <QtCore/QCryptographicHash>
#include <QtCore/QDateTime>
#include <QtCore/QRegularExpression>

namespace Schema {

StepContent &StepBuilder::current()
{
    // operator[] creates empty content for a new number. The reference may become invalid when
    // another step is inserted, so the methods below fetch it again on each call.
    return m_contents[m_current];
}

StepBuilder &StepBuilder::step(const QString &number)
{
    m_current = number;
    // Registers the number even when no action follows. Selecting a number again keeps its earlier
    // actions and appends to them, which lets several areas add to one step.
    current();
    return *this;
}

void describe(StepBuilder &b, const char *table, const ColumnTexts &texts)
{
    for (const auto &t : texts)
        b.run(QStringLiteral("COMMENT ON COLUMN %1.%2 IS '%3'")
                  .arg(QString::fromLatin1(table), QString::fromLatin1(t.first),
                       QString::fromUtf8(t.second).replace(QLatin1Char('\''), QStringLiteral("''"))));
}

StepBuilder &StepBuilder::run(const QString &sql)
{
    current().actions.append({Guard::None, {sql}, {}, {}});
    return *this;
}

StepBuilder &StepBuilder::guarded(const QString &sql)
{
    current().actions.append({Guard::Own, {sql}, {}, {}});
    return *this;
}

StepBuilder &StepBuilder::guardedGroup(const QStringList &sqls)
{
    current().actions.append({Guard::Group, sqls, {}, {}});
    return *this;
}

StepBuilder &StepBuilder::work(const QString &name, StepWork work)
{
    // Only the name enters the schema fingerprint. A change inside the callback leaves the digest
    // as it was unless the name changes too.
    current().actions.append({Guard::None, {}, std::move(work), name});
    return *this;
}

StepBuilder &StepBuilder::forcedCycle()
{
    // The flag belongs to the whole step, so its place in the chain of calls does not matter.
    current().forcedCycle = true;
    return *this;
}

StepLibrary::StepLibrary()
{
    // Actions that different areas add to the same step run in the order of these calls, so moving
    // a line can change the order of statements within a step.
    StepBuilder b;
    addVersaoSteps(b);
    addNotaFiscalSteps(b);
    addTrabalhoSteps(b);
    addPropSistemaSteps(b);
    addVendasSteps(b);
    addDavSteps(b);
    addRelatorioSteps(b);
    addEstoqueSteps(b);
    addCaixaSteps(b);
    addDadosSteps(b);
    addTabelasFiscaisSteps(b);
    addPafSteps(b);
    addPagarSteps(b);
    addCadastrosSteps(b);
    addCabecalhoMovimentoSteps(b);
    addGrantSteps(b);
    m_contents = b.takeContents();
}

const StepLibrary &StepLibrary::instance()
{
    // Built on first use; C++ guarantees a single initialisation even when several threads arrive
    // together.
    static const StepLibrary library;
    return library;
}

const StepContent &StepLibrary::content(const QString &number) const
{
    // Static, so the returned reference stays valid. A caller cannot tell an unregistered number
    // from a step registered without actions.
    static const StepContent empty;
    auto it = m_contents.constFind(number);
    return it == m_contents.constEnd() ? empty : it.value();
}

bool isDdl(const QString &sql)
{
    // Looks only at the first words, after any white space: "  create table X" matches, "UPDATE X"
    // does not. An EXECUTE BLOCK does not match either, even when it changes metadata inside, and
    // neither does a statement that begins with an SQL comment.
    static const QRegularExpression re(
        QStringLiteral("^\\s*(CREATE|ALTER|DROP|RECREATE|COMMENT|DECLARE|GRANT|REVOKE|SET\\s+GENERATOR|"
                       "SET\\s+STATISTICS)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return re.match(sql).hasMatch();
}

QString textForm(const QVariant &v)
{
    if (v.isNull())
        return {};
    if (v.metaType() == QMetaType::fromType<QDate>())
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (v.metaType() == QMetaType::fromType<QTime>())
        return v.toTime().toString(QStringLiteral("hh:mm:ss"));
    if (v.metaType() == QMetaType::fromType<QDateTime>())
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    // At most 15 significant digits, without trailing zeros: 12.50 gives "12,5". From 1e15 upwards
    // the 'g' format switches to an exponent.
    if (v.metaType() == QMetaType::fromType<Currency>())
        return QString::number(v.value<Currency>().toDouble(), 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
    if (v.metaType() == QMetaType::fromType<double>())
        return QString::number(v.toDouble(), 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
    return v.toString();
}

QString taxRegimeComment()
{
    const QChar dash(0x96);
    // A single arg() call replaces every "%1", so all four dashes come from the one character.
    return QStringLiteral("1 %1 SIMPLES NACIONAL / 2 %1 SIMPLES NACIONAL %1 EXCESSO DE SUBLIMITE DE RECEITA BRUTA / "
                          "3 %1 REGIME NORMAL")
        .arg(dash);
}

QString dropTriggerWhereItExists(const QString &name)
{
    // Firebird does not accept DDL directly inside a block, hence the EXECUTE STATEMENT. The name
    // is compared as stored in RDB$TRIGGERS, where unquoted names are upper case, so it has to be
    // passed in upper case.
    return QStringLiteral("EXECUTE BLOCK AS\nBEGIN\n"
                          "  IF (EXISTS (SELECT 1 FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = '%1')) THEN\n"
                          "    EXECUTE STATEMENT 'DROP TRIGGER %1';\nEND")
        .arg(name);
}

QByteArray schemaFingerprint()
{
    QCryptographicHash hash(QCryptographicHash::Md5);
    // The zero byte closes each statement, so "AB", "C" and "A", "BC" give different digests.
    for (const QString &s : baseStatements())
        hash.addData(s.toUtf8() + '\0');
    const StepLibrary &lib = StepLibrary::instance();
    // Follows the catalogue's order, since a QHash has no stable order of its own. Content
    // registered under a number that the catalogue lacks does not enter the digest.
    for (const StepRow &row : VersaoCatalogo::rows()) {
        hash.addData(QByteArray(row.number) + char('A' + int(row.form)));
        const StepContent &c = lib.content(QString::fromLatin1(row.number));
        for (const StepAction &a : c.actions) {
            hash.addData(QByteArray::number(int(a.guard)) + a.workName.toUtf8());
            for (const QString &s : a.statements)
                hash.addData(s.toUtf8() + '\0');
        }
        if (c.forcedCycle)
            hash.addData("!");
    }
    return hash.result().toHex();
}

} // namespace Schema
