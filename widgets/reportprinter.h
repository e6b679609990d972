// The document engine's device on the desktop: the installed printers, the preview window, the
// template designer with its live preview, and the save dialog.
#pragma once

#include <core/reportengine.h>

#include <functional>

class QPrinter;
class TSistema;

// ReportPrinter: the program's one device for template reports (the NFC-e component gets it from
// shell/servicosfiscais.cpp). Each page is drawn on a paper of its own size, so a roll report
// keeps its length; a printer the desktop does not know is refused, never swapped for another.
class ReportPrinter : public ReportDevice {
public:
    // The preview's "E-mail" button: the program's report e-mail tool over the pages on screen
    // (none: the preview has no such button).
    using EnviaEmail = std::function<void(const QList<ReportPage> &paginas, const QString &titulo)>;
    // The designer keeps its size in the user's system folder that `sistema` names.
    explicit ReportPrinter(const TSistema &sistema, EnviaEmail enviaEmail = {});

    void imprime(const QList<ReportPage> &paginas, const QString &impressora, int copias) override;
    void mostra(const QList<ReportPage> &paginas, const QString &titulo) override;
    bool edita(QString &modelo, const ReportData &dados, const QString &titulo,
               const QString &recusaPrevia = QString()) override;
    QString escolheArquivo(const QString &filtro, const QString &extensao) override;
    bool configura(QString &impressora, int &copias) override;

    // Draws the pages on a printer, one paper each.
    static void desenha(const QList<ReportPage> &paginas, QPrinter &printer);

private:
    const TSistema &m_sistema;
    EnviaEmail m_enviaEmail;
};
