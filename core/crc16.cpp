#include <core/crc16.h>

quint16 Crc16Arc(const QByteArray &dados)
{
    quint16 crc = 0;
    for (const char c : dados) {
        crc ^= quint8(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? quint16((crc >> 1) ^ 0xA001) : quint16(crc >> 1);
    }
    return crc;
}
