// The text-page document of ordinary, dot-matrix and roll printers ("RDPDocumento"): texts placed
// by line and column in the printer's type faces, pages, raw printer codes, a preview, and the
// printer the shop chose. No widgets here: where the pages go (printer dialog, paper, preview
// window) is a TextPageDevice the program gives (widgets/textpageprinter.h).
#pragma once

#include <core/dmcomponents.h>
#include <core/gridhelpers.h>

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

// Type faces of a placed text, combined with |. No face is the document's default type.
namespace TextFace {
enum : unsigned {
    Comp20 = 1,   // 20 characters per inch
    Comp17 = 2,   // 17
    Comp12 = 4,   // 12
    Normal = 8,   // 10
    Negrito = 16, // bold, with any size
    Italico = 32,
    Sublinhado = 64,
    Expandido = 128, // 5 characters per inch
};
} // namespace TextFace
using TextFaces = unsigned;

// The printer models the document writes for (the model map turns an installed printer's name
// into one of them).
enum class TextPrinterModel { Epson, Rima, Grafico, HP, Bobina };
// The document's default type size, the grid's width unit.
enum class TextFontSize { S05cpp, S10cpp, S12cpp, S17cpp, S20cpp };
// Accented letters: transliterated for the printer's code page, or printed without accents.
enum class TextAccents { Transliterate, SemAcento };

// Characters per inch of a type size and of a face set (the default size when no size face).
int caracteresPorPolegada(TextFontSize tamanho);
int caracteresPorPolegada(TextFaces faces, TextFontSize padrao);

enum class TextAlign {
    Esquerda, // starts at the column
    Direita,  // ends in the column before
    Simples,  // starts at the column, default type
    Bruto,    // raw printer codes sent at that point
};

struct TextPlacement {
    int linha = 0;
    int coluna = 0;
    QString texto;
    TextFaces fontes = 0;
    TextAlign alinhamento = TextAlign::Esquerda;
    QByteArray codigos; // Bruto only

    // Where the text starts and ends, in columns of the page's grid (fractional for other sizes);
    // the first column is 1.0.
    double inicio(TextFontSize padrao) const;
    double fim(TextFontSize padrao) const;
};

struct TextPage {
    QList<TextPlacement> itens;
};

// What the printer dialog and the preview are told, and the paper's grid.
struct TextPageOptions {
    TextPrinterModel impressora = TextPrinterModel::Epson;
    TextFontSize fontePadrao = TextFontSize::S10cpp;
    int colunas = 80;
    int linhas = 66;
    int linhasPorPolegada = 6;
    TextAccents acentuacao = TextAccents::Transliterate;
    bool preview = false;
    int previewZoom = -1;
    QString captionSetup;
    QString captionPreview;
    QString titulo;
    int copias = 1;
    bool botaoImprimir = true;
    bool botaoSetup = true;
    bool botaoGravar = true;
    bool botaoLer = true;
    bool botaoProcurar = true;
    QString fonte = QStringLiteral("Courier New");
    // The installed printer chosen by name; empty is the desktop's default printer.
    QString impressoraEscolhida;
};

// A finished document as it leaves for the printer or the preview.
struct TextPageJob {
    TextPageOptions opcoes;
    QStringList mapeamento;
    QList<TextPage> paginas;
};

// Where a document goes. The program's is the desktop's printers and a preview window; tests record.
class TextPageDevice {
public:
    virtual ~TextPageDevice();
    virtual QStringList impressorasInstaladas() const = 0;
    // The printer dialog; false when the operator leaves it. It may change the chosen printer
    // and the number of copies.
    virtual bool configura(TextPageOptions &opcoes) = 0;
    virtual void imprime(const TextPageJob &job) = 0;
    // The preview window, modal; its print button only when the options show it.
    virtual void mostra(const TextPageJob &job) = 0;
};

// TTextPageDocument: one for the run, held by the data module. A report opens it, places its texts,
// turns pages and closes it, which prints or previews; the options the report set stay on it for
// the next report, as the shop's other reports expect. Without a device from the program the
// printer operations refuse (ServicoAusente) instead of losing the report.
class TTextPageDocument : public TextReportPrinter {
public:
    explicit TTextPageDocument(const TextPrintSettings &padrao = {});

    void SetDispositivo(TextPageDevice *dispositivo) { m_dispositivo = dispositivo; }
    TextPageDevice *Dispositivo() const { return m_dispositivo; }

    TextPageOptions &Opcoes() { return m_opcoes; }
    const TextPageOptions &Opcoes() const { return m_opcoes; }

    // Starts an empty document on page 1.
    void Abrir();
    bool Aberto() const { return m_aberto; }
    // The printer dialog with CaptionSetup.
    bool Setup();
    void Imp(int linha, int coluna, const QString &texto) override;
    void ImpD(int linha, int coluna, const QString &texto) override;
    void ImpF(int linha, int coluna, const QString &texto, TextFaces fontes) override;
    void ImpD(int linha, int coluna, const QString &texto, TextFaces fontes) override;
    // Raw printer codes as decimal numbers separated by blanks ("27 64").
    void ImpASCII(int linha, int coluna, const QString &codigos);
    void Novapagina() override;
    int PaginaAtual() const { return int(m_paginas.size()); }
    // Ends the document: the preview when Preview is on, else the printer. Closing a document that
    // is not open does nothing.
    void Fechar();
    // Ends an open document without sending it anywhere (a report that failed half-way).
    void Descarta();

    QStringList Mapeamento() const override { return m_mapeamento; }
    void SetMapeamento(const QStringList &mapeamento) override { m_mapeamento = mapeamento; }
    void SelecionaImpressora(const QString &nome) override { m_opcoes.impressoraEscolhida = nome; }
    // The desktop's default printer (the printer list's index -1).
    void SelecionaImpressoraPadrao() { m_opcoes.impressoraEscolhida.clear(); }
    QStringList ImpressorasInstaladas() const;

private:
    TextPageDevice &dispositivo() const;
    void coloca(TextPlacement p);

    TextPageDevice *m_dispositivo = nullptr;
    TextPageOptions m_opcoes;
    QStringList m_mapeamento;
    QList<TextPage> m_paginas;
    bool m_aberto = false;
};
