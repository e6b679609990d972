// The message service on real windows: QMessageBox for boxes, a small prompt dialog for input.
#pragma once

#include <core/messages.h>

// Installed by the program at start (Messages::setService). Buttons read "Sim", "Não", "OK" and
// "Cancelar"; Esc answers No or Cancel. Never used by tests, which install the recorder instead.
class MessageDialogs : public MessageService {
public:
    MessageReply show(const MessageRequest &request) override;
    InputReply input(const InputRequest &request) override;
    int execModal(QDialog *form) override;
};
