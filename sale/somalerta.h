// The player of a warning's alert sound.
#pragma once

#include <QtCore/QString>

class QSoundEffect;

// TSomAlerta: loaded once with a wave file, then played without waiting; a play stops the
// one before. A failing player stays silent: a warning never waits on the sound card.
class TSomAlerta {
public:
    virtual ~TSomAlerta() = default;
    virtual void Carrega(const QString &arquivo) = 0;
    virtual void Toca() = 0;
};

// The station's player (Qt Multimedia); the sound card is opened only once a file is loaded.
class TSomAlertaQt : public TSomAlerta {
public:
    void Carrega(const QString &arquivo) override;
    void Toca() override;

private:
    QSoundEffect *m_efeito = nullptr;
};
