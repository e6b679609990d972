// The CRC-16/ARC checksum the PAF work files and the auxiliary file carry.
#pragma once

#include <QtCore/QByteArray>

// Reflected polynomial 0xA001, initial value 0, no final exclusive-or ("123456789" gives 0xBB3D).
quint16 Crc16Arc(const QByteArray &dados);
