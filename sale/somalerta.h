// The player of a warning's alert sound.
#pragma once

#include <QtCore/QString>

#include <memory>

// TSomAlerta: loaded once with a wave file, then played without waiting; a play stops the
// one before. A failing player stays silent: a warning never waits on the sound card.
class TSomAlerta {
public:
    virtual ~TSomAlerta() = default;
    virtual void Carrega(const QString &arquivo) = 0;
    virtual void Toca() = 0;
};

// The station's player. Qt Multimedia (and the sound system's libraries under it) lives in a
// module of its own, libpdv_sale_som, loaded on the first file: the program starts without it.
class TSomAlertaQt : public TSomAlerta {
public:
    TSomAlertaQt();
    ~TSomAlertaQt() override;
    void Carrega(const QString &arquivo) override;
    void Toca() override;

private:
    std::unique_ptr<TSomAlerta> m_player;
};
