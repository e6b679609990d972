// The program's key-based text scrambler: PAF control counts, the PAF auxiliary file
// and a few stored settings are kept in this form so they cannot be edited by hand.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QString>

// The installation's scrambling key: 16 different symbols of
// "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ". Read from the environment variable
// PDV_TEXT_KEY, else the program's default. Stored values can only be read back with
// the key that wrote them, so every till sharing a database uses the same key. The key
// is never logged or shown.
QString chaveEmbaralhamento();

// Scrambles a short text (characters outside Latin-1 become "?"). Each character
// becomes two key symbols; random filler groups of MinV to MaxV symbols go between
// them (one more in front). MaxV above the filler alphabet's size is drawn as the
// whole filler alphabet. An invalid key (fewer than 16 symbols, a symbol outside the
// alphabet or repeated) gives the empty text.
QString EmbaralhaTexto(const QString &texto, const QString &chave, int minV, int maxV);
// The same as Latin-1 bytes, for lines written to a file.
QByteArray EmbaralhaBytes(const QString &texto, const QString &chave, int minV, int maxV);

// The reverse of EmbaralhaTexto. Symbols outside the key are ignored. Failure (invalid
// key, odd number of key symbols) gives the failure mark.
QString DesembaralhaTexto(const QString &texto, const QString &chave);
// The same for a Latin-1 text, such as a line read from a file.
QString DesembaralhaBytes(QByteArrayView texto, const QString &chave);

// The one-character text with code 1 that DesembaralhaTexto answers on failure.
QString falhaDesembaralha();

// `quantidade` symbols drawn at random from `alfabeto` without repetition; at most
// the whole alphabet, nothing for 0 or less.
QString SorteiaCaracteres(const QString &alfabeto, int quantidade);
