// Keyboard and mouse blocked while the fiscal printer and the database work, released around
// every box that asks or tells the operator something.
#pragma once

#include <core/messages.h>

#include <functional>

// TBloqueioEntrada blocks input through `bloqueia` for its lifetime and stands in front of the
// message service meanwhile, so each box finds the input free and the work after it finds it
// blocked again. With an empty `bloqueia` it does nothing. Not for nesting across threads.
class TBloqueioEntrada : public MessageService {
public:
    explicit TBloqueioEntrada(std::function<void(bool)> bloqueia);
    ~TBloqueioEntrada() override;
    TBloqueioEntrada(const TBloqueioEntrada &) = delete;
    TBloqueioEntrada &operator=(const TBloqueioEntrada &) = delete;

    MessageReply show(const MessageRequest &request) override;
    InputReply input(const InputRequest &request) override;
    int execModal(QDialog *form) override;

private:
    std::function<void(bool)> m_bloqueia;
    MessageService *m_anterior = nullptr; // the service that shows the boxes, given back at the end
};
