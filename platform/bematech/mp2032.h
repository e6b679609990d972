// The Bematech roll printer's line library ("MP2032.DLL"): the one entry the till uses, FormataTX,
// loaded by name when the vendor's library is installed, and the stand-in that captures the calls.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>

class QLibrary;

// Mp2032: FormataTX(8-bit text, letter type, italic, underline, expanded, bold). The answer is the
// library's; the till does not look at it.
class Mp2032 {
public:
    virtual ~Mp2032();
    virtual int FormataTX(const QByteArray &texto, int tipoLetra, int italico, int sublinhado, int expandido,
                          int enfatizado) = 0;

    // The library in `arquivo` (kept by its Windows name, no suffix guessed); nullptr when it does not
    // load or has no FormataTX.
    static std::unique_ptr<Mp2032> carrega(const QString &arquivo);
};

// Mp2032Emulator: keeps each call and appends it to the capture file (when one is given) as the line
// "FormataTX <bytes in hex> 1 0 0 0 0", so a shop without the printer can see what would have printed.
// Answers 1, as the library does when the printer takes the line.
class Mp2032Emulator final : public Mp2032 {
public:
    struct Chamada {
        QByteArray texto;
        int tipoLetra, italico, sublinhado, expandido, enfatizado;
    };
    explicit Mp2032Emulator(const QString &arquivoCaptura = {});

    int FormataTX(const QByteArray &texto, int tipoLetra, int italico, int sublinhado, int expandido,
                  int enfatizado) override;
    const QList<Chamada> &chamadas() const { return m_chamadas; }
    // Everything sent, in order.
    QByteArray bytes() const;

private:
    QString m_arquivo;
    QList<Chamada> m_chamadas;
};

// The program's library: MP2032.DLL of the program folder when it loads, else the emulator capturing to
// "mp2032/FormataTX.txt" under the data root.
Mp2032 &mp2032();
// Replaces it for the run (null: back to the program's); the caller keeps ownership.
void setMp2032(Mp2032 *biblioteca);
