// The notices poll of the main frame: whether the hub has current notices, every two hours.
#pragma once

#include <cloud/aviso.h>

#include <QtCore/QMutex>
#include <QtCore/QThread>
#include <QtCore/QWaitCondition>


// ThreadAvisos: made stopped; start() polls at once and then after every interval, until Termina().
// It touches no widget: temAvisos is queued to the receiver's thread. A failed poll changes nothing.
class ThreadAvisos : public QThread {
    Q_OBJECT
public:
    static constexpr int kIntervaloMs = 7200000;

    ThreadAvisos(QString sistema, TControllerAviso controller, int intervaloMs = kIntervaloMs);
    ~ThreadAvisos() override;

    // Ends the wait at once and the loop after the poll under way.
    void Termina();

signals:
    void temAvisos(bool tem);

protected:
    void run() override;

private:
    QString m_sistema;
    TControllerAviso m_controller;
    int m_intervaloMs;
    QMutex m_mutex;
    QWaitCondition m_acorda;
    bool m_termina = false;
};
