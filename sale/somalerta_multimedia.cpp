// The alert sound's player on Qt Multimedia, built as the module libpdv_sale_som that
// TSomAlertaQt loads the first time a warning has a sound.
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
    // The table itself is never destroyed either, so the effects stay the run's.
    static auto *efeitos = new QHash<QString, QSoundEffect *>;
    QSoundEffect *&efeito = (*efeitos)[arquivo];
    if (!efeito) {
        efeito = new QSoundEffect;
        efeito->setSource(QUrl::fromLocalFile(arquivo));
    }
    return efeito;
}

class SomAlertaMultimedia : public TSomAlerta {
public:
    void Carrega(const QString &arquivo) override { m_efeito = efeitoAlerta(arquivo); }
    void Toca() override
    {
        if (!m_efeito)
            return;
        // Errors (no device, a broken file) only leave the effect in its error status.
        m_efeito->stop();
        m_efeito->play();
    }

private:
    QSoundEffect *m_efeito = nullptr;
};

} // namespace

extern "C" Q_DECL_EXPORT TSomAlerta *pdv_som_alerta()
{
    return new SomAlertaMultimedia;
}
