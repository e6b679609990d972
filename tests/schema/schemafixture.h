// A copy of the upgraded template database per test, with one-line helpers to write and
// read it the way the program's writers do (each call in its own transaction).
#pragma once

#include <tests/support/sqlteste.h>
#include <core/currency.h>
#include <core/fbdatabase.h>

#include "../support/templatedatabase.h"
#include "../support/testsupport.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <memory>

class SchemaFixture {
public:
    // False (with the reason) when the template cannot be built or copied.
    bool open(QString *error)
    {
        close();
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/schema-XXXXXX"));
        m_path = m_dir->filePath(QStringLiteral("test.fdb"));
        if (!TestSupport::TemplateDatabase::copyTo(m_path, error))
            return false;
        m_db = std::make_unique<FbDatabase>();
        m_db->attach(params());
        return true;
    }
    void close()
    {
        if (m_db)
            m_db->detach();
        m_db.reset();
    }
    FbConnectParams params() const
    {
        FbConnectParams p;
        p.database = m_path;
        p.password = QStringLiteral("masterkey");
        return p;
    }
    FbDatabase &db() { return *m_db; }
    QString path() const { return m_path; }

    void exec(const QString &sql, const QVariantList &args = {}) { TestSupport::executaSql(*m_db, sql, args); }
    // The engine's text of the failure, empty when the statement passed.
    QString failure(const QString &sql, const QVariantList &args = {})
    {
        try {
            exec(sql, args);
        } catch (const FbError &e) {
            return e.message();
        }
        return {};
    }
    QVariant value(const QString &sql, const QVariantList &args = {})
    {
        FbTransaction tr(*m_db);
        FbStatement st(tr, sql);
        for (int i = 0; i < args.size(); ++i)
            st.setParam(i, args.at(i));
        st.execute();
        QVariant v = st.next() ? st.value(0) : QVariant();
        st.close();
        tr.commit();
        return v;
    }
    QString text(const QString &sql, const QVariantList &args = {}) { return value(sql, args).toString().trimmed(); }
    qint64 number(const QString &sql, const QVariantList &args = {}) { return value(sql, args).toLongLong(); }
    // Decimal column as text with two decimals ("42.00").
    QString money(const QString &sql, const QVariantList &args = {})
    {
        const QVariant v = value(sql, args);
        const double d = v.metaType() == QMetaType::fromType<Currency>() ? v.value<Currency>().toDouble()
                                                                          : v.toString().toDouble();
        return QString::number(d, 'f', 2);
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    std::unique_ptr<FbDatabase> m_db;
};
