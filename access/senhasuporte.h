// The maker-support password prompt, asked by the start screen and by the gate's PedeSenhaSuporte.
#pragma once

#include <QtCore/QString>

// An input box with the caption, "Digite a senha da Zelto:", masked; the answer upper-cased, cut to
// 8 characters and trimmed must equal the support password setting, which must be set. "Senha
// inválida!" when something else was typed.
bool pedeSenhaSuporteInput(const QString &titulo);
