// The upgrade run behind the progress form: its worker thread and the form's rules.
#pragma once

#include <schema/versao.h>

#include <QtCore/QObject>
#include <QtCore/QThread>

// TProgressoVersaoRules: what the progress form shows, without widgets. Starts with
// the design texts, takes the engine's progress numbers, and ends in the completion
// state or with the failure text. The form binds its labels and gauges to it.
class TProgressoVersaoRules {
public:
    explicit TProgressoVersaoRules(const QString &versaoPrograma = QString());

    QString versaoNova() const { return m_versaoNova; }    // LblVersaoNova, masked
    QString emProcesso() const { return m_emProcesso; }    // LblEmProcesso
    QString concluido() const { return m_concluido; }      // LblAtualizaConcluido
    bool completed() const { return m_completed; }
    bool failed() const { return m_failed; }
    QString errorText() const { return m_error; }
    const VersaoProgresso &progress() const { return m_progress; }
    // Product picture shown for an executable name ("VEZIDAZOZO"): its index, -1 for none.
    static int productPicture(const QString &executableName);

    void apply(const VersaoProgresso &progress);
    void complete();
    // The text of the error dialog: "Erro na atualização do banco: " + error.
    QString fail(const QString &error);

private:
    QString m_versaoNova;
    QString m_emProcesso;
    QString m_concluido;
    bool m_completed = false;
    bool m_failed = false;
    QString m_error;
    VersaoProgresso m_progress;
};

// TProcessoVersaoThread: runs the engine's catalogue on its own thread and attachment.
// On a failure it rolls the step back, cycles the database through shutdown and online
// and closes the attachment; either way the attachment is freed in this thread.
class TProcessoVersaoThread : public QThread {
    Q_OBJECT
public:
    explicit TProcessoVersaoThread(TVersao &engine, QObject *parent = nullptr);
    bool succeeded() const { return m_ok; }
    QString error() const { return m_error; }

signals:
    void progressChanged(const VersaoProgresso &progress);
    void finishedRun(bool ok, const QString &error);

protected:
    void run() override;

private:
    class Sink;
    TVersao &m_engine;
    bool m_ok = false;
    QString m_error;
};

// One confirmed run without a display: starts the worker, applies its progress to the
// rules on this thread, shows the failure through the engine's interaction, and
// returns true when the catalogue ran to its end. The form uses the same worker and rules.
class TProcessoVersaoRun : public QObject {
    Q_OBJECT
public:
    explicit TProcessoVersaoRun(TVersao &engine, QObject *parent = nullptr);
    ~TProcessoVersaoRun() override;
    TProgressoVersaoRules &rules() { return m_rules; }
    const QStringList &texts() const { return m_texts; }  // every percentage text shown
    void start();
    bool wait();  // runs an event loop until the worker ends
    bool isFinished() const { return m_finished; }
    bool succeeded() const { return m_ok; }

signals:
    void changed();
    void finished(bool ok);

private:
    void onProgress(const VersaoProgresso &p);
    void onFinished(bool ok, const QString &error);

    TVersao &m_engine;
    TProgressoVersaoRules m_rules;
    TProcessoVersaoThread *m_thread = nullptr;
    QStringList m_texts;
    bool m_finished = false;
    bool m_ok = false;
};
