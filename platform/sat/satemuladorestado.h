// The memory of the SAT device emulator, shared by the emulator library and whoever prepares it.
#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>

// The emulator keeps what a SAT keeps (activation code and state, serial number, the replies of past
// sessions, the keys it issued, the last fiscal session) in one JSON file, read and written back on every
// call, so each load of the library sees the same device. A script of replies may be queued in it: the
// next call of a command takes the first entry for that command ("*" matches any) and answers its
// "resposta" ("{sessao}" becomes the session sent), or, with "sessaoResposta", answers as it would but
// with that session number in place of the sent one. Each call is noted under "chamadas" (command and
// arguments, the activation code masked), so one can see what the device was sent.
namespace SatEmuladorEstado {

// PlatformRoots::allUsersData() + "sat-emulator/".
QString pasta();
// pasta() + "estado.json".
QString arquivo();
// The memory as stored, or a new device (activated, code "12345678", serial 900004019) when none is.
QJsonObject le();
// Written through a temporary file renamed over it.
void grava(const QJsonObject &estado);

// Queues one scripted reply for a command.
void roteiro(const QString &comando, const QString &resposta);
// Queues a reply of another session for a command, the device otherwise answering as usual.
void roteiroOutraSessao(const QString &comando, int sessaoResposta);

} // namespace SatEmuladorEstado
