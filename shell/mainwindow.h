// First window of the till until the start screen takes over: opens the default
// database and tells where it is and which engine serves it.
#pragma once

#include <QtWidgets/QMainWindow>

class QLabel;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    // Creates the database file when missing; returns false and shows why otherwise.
    bool openDatabase(const QString &path);

private:
    QLabel *m_status = nullptr;
};
