// The product warning as the rules and services call it, without widgets: the coloured,
// always-on-top dialog of the sale screens (its widget lives in sale/feravisoproduto.h).
#pragma once

#include <QtCore/QString>

class TSistema;

// Shows the warning modally through the message service: Tipo 1 asks with "Sim"/"Não", any
// other kind shows "OK"; the alert sound is Erro.wav of the system's data folder. True when it
// closed with OK or Sim. Defined in the widget file.
bool ExibeAvisoProduto(const TSistema &sistema, const QString &Mensagem, int Tipo);

namespace AvisoProduto {
// Top of the message area: 152 for one line, 120 for two or three, 32 for more.
int topoMensagem(const QString &mensagem);
// Erro.wav of the data folder when it exists, else empty (no sound).
QString arquivoSom(const QString &pastaDados);
} // namespace AvisoProduto
