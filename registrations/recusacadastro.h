// What a registration rule answers when it refuses: the shop's text, the box it goes in and
// the control that takes the focus back.
#pragma once

#include <QtCore/QString>

#include <optional>
#include <utility>

struct RecusaCadastro {
    explicit RecusaCadastro(QString t, bool e = false, QString f = QString())
        : texto(std::move(t)), erro(e), foco(std::move(f))
    {
    }
    QString texto;
    bool erro = false;   // an error box; otherwise an information box
    QString foco;        // objectName of the control to focus, empty to leave the focus
};

// Empty when the rule lets the operation go on.
using Recusa = std::optional<RecusaCadastro>;
