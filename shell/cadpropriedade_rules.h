// Rules of the station settings screen: the cheque-filling codes, the time-out, the checks
// before saving, the settings rows it writes and the search for the cheque printer's port.
#pragma once

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <functional>

class ChequePrinterPorts;
class FbDatabase;

// One settings row the screen writes: key, column kind and value.
struct ValorPropriedade {
    QString codigo;
    int coluna = 0;  // ColunaPropriedade as int (Inteiro, Caracter, Texto, Data)
    QVariant valor;
};

// CadPropriedadeRules: what TFrmCadPropriedade decides; never opens a box.
class CadPropriedadeRules {
public:
    // The items of "Impressão do cheque"; stored as the first character.
    static QStringList ModosCheque();
    // Stored letter -> item index; outside "0".."F": item 4.
    static int IndiceModoCheque(const QString &codigo);
    // "TimeOut": a text that is not a number is 5000.
    static int TimeOutBlocoX(const QString &texto);

    // The checks of "F8-Confirma"; empty when it may write, else the message and the page. The
    // DAV copies count only when the DAV is printed (impressaoDAV 0 is "Não Imprime").
    struct Recusa {
        QString mensagem;
        QString pagina;
    };
    static Recusa Valida(int impressaoDAV, int viasDAV, bool checkExpress, const QString &logon,
                         const QString &senha, int consultasMarcadas);

    // Writes every row in one transaction (a transaction left open is rolled back first);
    // database errors reach the caller after the rollback, and nothing is half-written.
    static void Grava(FbDatabase &conexao, const QList<ValorPropriedade> &valores);

    // "Localiza Impressora": COM1..COM6 at 9600, 4800, 2400, 1200; segue gets each candidate
    // (port, speed) so the combos show it. Answers the message when none answered, else empty.
    static QString LocalizaImpressora(ChequePrinterPorts &portas,
                                      const std::function<void(const QString &, const QString &)> &segue);

    // CheckExpress.ini keeps the password scrambled with the installation key; a clear value
    // of an older file still reads.
    static QString ProtegeSenha(const QString &senha);
    static QString LeSenha(const QString &gravada);
};
