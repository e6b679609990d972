// A copy of the upgraded template database for the stock, cash and settings tests, with
// helpers for statements, single values and running one upgrade step's content again.
#pragma once

#include <schema/steplibrary.h>

#include <core/currency.h>
#include <core/fbdatabase.h>
#include <core/sistema.h>

#include "../support/tempdatabase.h"
#include "../support/templatedatabase.h"
#include "../support/testsupport.h"

#include <QtCore/QTemporaryDir>
#include <QtCore/QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace SchemaTest {

// What a step's work sees when a test runs the step on its own.
class StepContextForTest : public Schema::StepContext {
public:
    StepContextForTest(FbTransaction &tr, QString number, QString folder)
        : m_tr(tr), m_number(std::move(number)), m_folder(std::move(folder))
    {
    }
    QString stepNumber() const override { return m_number; }
    FbTransaction &transaction() override { return m_tr; }
    void executeSql(const QString &sql) override
    {
        FbStatement st(m_tr, sql);
        st.execute();
    }
    QString programFolder() const override { return m_folder; }
    QString dataFolder() const override { return TSistema::GetInstance()->GetPathDataSistema(); }
    QString userFolder() const override { return TSistema::GetInstance()->GetPathUserSistema(); }
    QString blocoXCode() const override { return QStringLiteral("0000000000000"); }
    void afterCommit(std::function<void()> fn) override { m_after.push_back(std::move(fn)); }
    void runCommitted()
    {
        for (auto &fn : m_after)
            fn();
    }

private:
    FbTransaction &m_tr;
    QString m_number;
    QString m_folder;
    std::vector<std::function<void()>> m_after;
};

class Database {
public:
    Database()
        : m_dir(TestSupport::tempRoot() + QStringLiteral("/schema-XXXXXX")),
          m_path(m_dir.filePath(QStringLiteral("t.fdb")))
    {
        QString error;
        if (!TestSupport::TemplateDatabase::copyTo(m_path, &error))
            qFatal("template: %s", qPrintable(error));
        m_db = attachNew();
    }

    QString path() const { return m_path; }
    QString folder() const { return m_dir.path(); }
    FbDatabase &db() { return *m_db; }

    FbConnectParams params() const
    {
        FbConnectParams p;
        p.database = m_path;
        p.password = QStringLiteral("masterkey");
        return p;
    }

    std::unique_ptr<FbDatabase> attachNew() const
    {
        auto db = std::make_unique<FbDatabase>();
        db->attach(params());
        return db;
    }

    // Runs one statement in its own transaction and commits; throws FbError.
    void exec(const QString &sql, const QVariantList &params = {})
    {
        FbTransaction tr(*m_db);
        {
            FbStatement st(tr, sql);
            for (int i = 0; i < params.size(); ++i)
                st.setParam(i, params.at(i));
            st.execute();
        }
        tr.commit();
    }

    // The first column of the first row (null when no row).
    QVariant value(const QString &sql, const QVariantList &params = {})
    {
        FbTransaction tr(*m_db);
        QVariant v;
        {
            FbStatement st(tr, sql);
            for (int i = 0; i < params.size(); ++i)
                st.setParam(i, params.at(i));
            st.execute();
            if (st.next())
                v = st.value(0);
            st.close();
        }
        tr.commit();
        return v;
    }

    // The engine's error text of a failing statement, empty when it succeeds.
    QString failure(const QString &sql, const QVariantList &params = {})
    {
        try {
            exec(sql, params);
        } catch (const FbError &e) {
            return e.message();
        }
        return {};
    }

    // The step's registered statements and work, with their guards, in one transaction.
    void runStep(const QString &number, const QString &programFolder = QString())
    {
        FbTransaction tr(*m_db);
        StepContextForTest ctx(tr, number, programFolder.isEmpty() ? folder() : programFolder);
        for (const Schema::StepAction &a : Schema::StepLibrary::instance().content(number).actions) {
            if (a.work) {
                a.work(ctx);
                continue;
            }
            try {
                for (const QString &sql : a.statements) {
                    try {
                        FbStatement st(tr, sql);
                        st.execute();
                        if (Schema::isDdl(sql))
                            tr.commitRetaining();
                    } catch (const FbError &) {
                        if (a.guard != Schema::Guard::Own)
                            throw;
                    }
                }
            } catch (const FbError &) {
                if (a.guard != Schema::Guard::Group)
                    throw;
            }
        }
        tr.commit();
        ctx.runCommitted();
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<FbDatabase> m_db;
};

// A value read back as a number, money or not.
inline double toNumber(const QVariant &v)
{
    if (v.metaType() == QMetaType::fromType<Currency>())
        return v.value<Currency>().toDouble();
    return v.toDouble();
}

} // namespace SchemaTest
