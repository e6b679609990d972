// The text-page document's device on the desktop: the installed printers, the printer dialog,
// printing the pages with QPainter and the preview window.
#pragma once

#include <core/textpage.h>

#include <functional>

class QPainter;
class QPrinter;

// TextPagePrinter: the program's one device (shell/ligacao.cpp gives it to the data module's
// document). Each placement is drawn at its line and column in a fixed-pitch font scaled to its
// type face's characters per inch. Raw printer codes have no meaning on a page printer's driver
// and are left out of the drawing.
class TextPagePrinter : public TextPageDevice {
public:
    // The preview's "E-mail" button: the program's report e-mail tool over the pages on screen
    // (none: the preview has no such button).
    using EnviaEmail = std::function<void(const TextPageJob &job)>;
    explicit TextPagePrinter(EnviaEmail enviaEmail = {});

    QStringList impressorasInstaladas() const override;
    bool configura(TextPageOptions &opcoes) override;
    void imprime(const TextPageJob &job) override;
    void mostra(const TextPageJob &job) override;

    // Draws the pages on a printer (one page each, new pages between them).
    static void desenha(const TextPageJob &job, QPrinter &printer);
    static void desenhaPagina(const TextPageJob &job, const TextPage &pagina, QPainter &painter, double pontosPorPolegada);

private:
    EnviaEmail m_enviaEmail;
};
