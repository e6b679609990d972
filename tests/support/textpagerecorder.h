// The text-page document's device in tests: what the printer dialog was asked, and every document
// printed or previewed, kept as placements to compare.
#pragma once

#include <core/textpage.h>

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace TestSupport {

class TextPageRecorder : public TextPageDevice {
public:
    struct Saida {
        bool preview = false;
        TextPageJob job;
    };

    QStringList instaladas;
    bool respostaSetup = true;
    QList<TextPageOptions> dialogos; // each printer dialog, with the options it was shown
    QList<Saida> saidas;

    QStringList impressorasInstaladas() const override { return instaladas; }
    bool configura(TextPageOptions &opcoes) override;
    void imprime(const TextPageJob &job) override { saidas.append({false, job}); }
    void mostra(const TextPageJob &job) override { saidas.append({true, job}); }

    // The last document (an empty one when none left).
    const TextPageJob &ultimo() const;
    int paginas() const { return int(ultimo().paginas.size()); }
    // The placements of one line of a page (pages from 1) of the last document.
    QList<TextPlacement> linha(int pagina, int linha) const;
    // The line as it reads on paper: each character at its column of the page's grid (a wider
    // face takes several columns per character, so only its first column holds it).
    QString texto(int pagina, int linha) const;
    // The first placement whose text is `texto` (page 0: any), or nullptr.
    const TextPlacement *acha(const QString &texto, int pagina = 0, int *naPagina = nullptr) const;
    // Placements whose text starts with `inicio`, over the whole document, as "page:line:column".
    QStringList onde(const QString &inicio) const;
    // Every placement of the last document, one per line: "p:l:c<ALIGN>[faces] text".
    QStringList lista() const;
    // The raw printer codes of the last document in order.
    QByteArray codigos() const;
};

} // namespace TestSupport
