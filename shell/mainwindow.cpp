/*
 * Shows one centred label and opens the Firebird file it is given, using that label for either the
 * path and engine version or the failure text.
 */
#include "mainwindow.h"

#include <core/fbdatabase.h>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtWidgets/QLabel>

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , m_status(new QLabel(this))
{
    setWindowTitle(QStringLiteral("Vezidazozo PDV"));
    m_status->setObjectName(QStringLiteral("LblStatus"));
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setMargin(24);
    setCentralWidget(m_status);
    resize(640, 240);
}

bool MainWindow::openDatabase(const QString &path)
{
    FbDatabase::prepareEmbeddedEnvironment();
    FbDatabase db;
    FbConnectParams params;
    params.database = path;
    params.password = qEnvironmentVariable("PDV_DB_PASSWORD", QStringLiteral("masterkey"));
    try {
        if (QFileInfo::exists(path)) {
            db.attach(params);
        } else {
            // Firebird creates the database file but not the folders above it, so the path is made
            // first; mkpath changes nothing when the folders are already there.
            QDir().mkpath(QFileInfo(path).absolutePath());
            db.create(params);
        }
        m_status->setText(tr("Banco de dados: %1\nFirebird %2").arg(QDir::toNativeSeparators(path), db.engineVersion()));
        return true;
    } catch (const FbError &e) {
        m_status->setText(tr("Não foi possível abrir o banco de dados %1:\n%2").arg(path, e.message()));
        return false;
    }
}
