// An empty database brought to the current version once per test run, copied per test.
#pragma once

#include <schema/versao.h>

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace TestSupport {

// The upgraded template lives under PDV_TEST_TMP, named after the schema's digest, so
// a changed base step or catalogue builds a new one; a QLockFile keeps parallel test
// processes from building it twice.
class TemplateDatabase {
public:
    // Copies the template to path (building it first when needed); false with the
    // reason in *error when the template cannot be built.
    static bool copyTo(const QString &path, QString *error = nullptr);
    // Copies an empty database, made once per run by the layer's own create, to path.
    static bool copyEmptyTo(const QString &path, QString *error = nullptr);
    // Path of the template file for the current schema.
    static QString templatePath();
};

// Answers the upgrade engine's questions and records them; runs the progress form's
// worker without a display.
class VersaoRecorder : public VersaoInteraction {
public:
    bool answer = true;
    QStringList confirms;
    QStringList informations;
    QStringList errors;
    QStringList progressTexts;  // every percentage text of the last run
    QString finalText;          // completion text or error text of the last run
    int progressRuns = 0;

    bool confirm(const QString &text) override;
    void information(const QString &text) override;
    void error(const QString &text) override;
    bool runProgress(TVersao &engine) override;
};

} // namespace TestSupport
