#include <sale/somalerta.h>

#include <QtCore/QHash>
#include <QtCore/QUrl>
#include <QtMultimedia/QSoundEffect>

namespace {

// One effect per file for the whole run, never destroyed nor pointed at another file: Qt 6.4's
// sample cache waits for good when a sample is let go after a file failed to load, which would
// freeze the till on the next warning.
QSoundEffect *efeitoAlerta(const QString &arquivo)
{
    static QHash<QString, QSoundEffect *> efeitos;
    QSoundEffect *&efeito = efeitos[arquivo];
    if (!efeito) {
        efeito = new QSoundEffect;
        efeito->setSource(QUrl::fromLocalFile(arquivo));
    }
    return efeito;
}

} // namespace

void TSomAlertaQt::Carrega(const QString &arquivo)
{
    m_efeito = efeitoAlerta(arquivo);
}

void TSomAlertaQt::Toca()
{
    if (!m_efeito)
        return;
    // Errors (no device, a broken file) only leave the effect in its error status.
    m_efeito->stop();
    m_efeito->play();
}
