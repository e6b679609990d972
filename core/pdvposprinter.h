// The roll printer's tag driver: receipt lines written with tags, turned into ESC/POS bytes when printed.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

// TPdvPosPrinter keeps the receipt as lines of tagged text (Buffer) and prints them translated into
// ESC/POS commands, the text in code page 1252. The bytes go to the file or device named by Porta
// (a serial or USB printer is a device file) and are always kept in Capturado, so what a receipt
// sends can be read back. A tag the model cannot do (TagsNaoSuportadas) is dropped; "<" that starts
// no known tag prints as text, and "</lt>" prints "<" where text must never be taken for a tag.
class TPdvPosPrinter : public QObject {
    Q_OBJECT
public:
    explicit TPdvPosPrinter(QObject *parent = nullptr);

    struct TConfigLogo {
        bool IgnorarLogo = false;
        // Key codes of the logo stored in the printer.
        int KeyCode1 = 32;
        int KeyCode2 = 32;
    };

    QStringList Buffer;
    int ColunasFonteNormal = 48;
    int ColunasFonteCondensada = 64;
    int ColunasFonteExpandida = 24;
    // Line height in dots, for page-mode regions.
    int AlturaLinha = 30;
    // Dots per QR-code module.
    int LarguraModuloQRCode = 4;
    int LinhasEntreCupons = 5;
    bool CortaPapel = true;
    QStringList TagsNaoSuportadas;
    TConfigLogo ConfigLogo;
    // Empty: the bytes are only captured.
    QString Porta;

    bool Ativo() const { return m_ativo; }
    void Ativar();
    void Desativar() { m_ativo = false; }

    int CalcularAlturaTexto(int linhas) const;
    int CalcularAlturaQRCodeAlfaNumM(const QString &conteudo) const;
    QString ConfigurarRegiaoModoPagina(int esquerda, int topo, int altura, int largura, int espacoLinhas) const;

    // Prints the buffer the given number of times and empties it. Throws PdvError when Porta cannot
    // be written or the driver is not active.
    void Imprimir(int copias = 1);
    // The ESC/POS bytes of tagged text, as Imprimir sends them.
    QByteArray TraduzirTags(const QString &texto) const;
    // What the printer got since the last Limpar.
    QByteArray Capturado;

    // Text to print as it is: every "<" becomes "</lt>".
    static QString EscaparTexto(const QString &texto);
    // The text without any tag ("<" up to the next ">").
    static QString RemoverTags(const QString &texto);

private:
    bool m_ativo = false;
};
