#include <core/textpage.h>

#include <core/check.h>

TextPageDevice::~TextPageDevice() = default;

int caracteresPorPolegada(TextFontSize tamanho)
{
    switch (tamanho) {
    case TextFontSize::S05cpp:
        return 5;
    case TextFontSize::S10cpp:
        return 10;
    case TextFontSize::S12cpp:
        return 12;
    case TextFontSize::S17cpp:
        return 17;
    case TextFontSize::S20cpp:
        return 20;
    }
    return 10;
}

int caracteresPorPolegada(TextFaces faces, TextFontSize padrao)
{
    if (faces & TextFace::Expandido)
        return 5;
    if (faces & TextFace::Comp20)
        return 20;
    if (faces & TextFace::Comp17)
        return 17;
    if (faces & TextFace::Comp12)
        return 12;
    if (faces & TextFace::Normal)
        return 10;
    return caracteresPorPolegada(padrao);
}

double TextPlacement::inicio(TextFontSize padrao) const
{
    if (alinhamento != TextAlign::Direita)
        return coluna;
    // Ends in the column before: its right edge is the left edge of `coluna`.
    const double largura = double(texto.size()) * caracteresPorPolegada(padrao) / caracteresPorPolegada(fontes, padrao);
    return coluna - largura;
}

double TextPlacement::fim(TextFontSize padrao) const
{
    if (alinhamento == TextAlign::Direita)
        return coluna;
    const TextFaces f = alinhamento == TextAlign::Simples ? 0 : fontes;
    return coluna + double(texto.size()) * caracteresPorPolegada(padrao) / caracteresPorPolegada(f, padrao);
}

TTextPageDocument::TTextPageDocument(const TextPrintSettings &padrao)
{
    m_opcoes.linhas = padrao.linhas;
    m_opcoes.colunas = padrao.colunas;
    m_opcoes.linhasPorPolegada = padrao.linhasPorPolegada;
    m_opcoes.preview = padrao.preview;
    m_opcoes.fonte = padrao.fonte;
}

TextPageDevice &TTextPageDocument::dispositivo() const
{
    if (!m_dispositivo)
        PDV_SERVICO_AUSENTE("impressora de relatórios");
    return *m_dispositivo;
}

QStringList TTextPageDocument::ImpressorasInstaladas() const { return dispositivo().impressorasInstaladas(); }

void TTextPageDocument::Abrir()
{
    m_paginas = {TextPage{}};
    m_aberto = true;
}

bool TTextPageDocument::Setup() { return dispositivo().configura(m_opcoes); }

void TTextPageDocument::coloca(TextPlacement p)
{
    PDV_CHECK(m_aberto, return);
    m_paginas.last().itens.append(std::move(p));
}

void TTextPageDocument::Imp(int linha, int coluna, const QString &texto)
{
    coloca({linha, coluna, texto, 0, TextAlign::Simples, {}});
}

void TTextPageDocument::ImpD(int linha, int coluna, const QString &texto)
{
    coloca({linha, coluna, texto, 0, TextAlign::Direita, {}});
}

void TTextPageDocument::ImpF(int linha, int coluna, const QString &texto, TextFaces fontes)
{
    coloca({linha, coluna, texto, fontes, TextAlign::Esquerda, {}});
}

void TTextPageDocument::ImpD(int linha, int coluna, const QString &texto, TextFaces fontes)
{
    coloca({linha, coluna, texto, fontes, TextAlign::Direita, {}});
}

void TTextPageDocument::ImpASCII(int linha, int coluna, const QString &codigos)
{
    QByteArray bytes;
    for (const QString &n : codigos.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int v = n.toInt(&ok);
        PDV_CHECK(ok && v >= 0 && v <= 255, continue);
        bytes.append(char(v));
    }
    coloca({linha, coluna, QString(), 0, TextAlign::Bruto, bytes});
}

void TTextPageDocument::Novapagina()
{
    PDV_CHECK(m_aberto, return);
    m_paginas.append(TextPage{});
}

void TTextPageDocument::Fechar()
{
    if (!m_aberto)
        return;
    m_aberto = false;
    const TextPageJob job{m_opcoes, m_mapeamento, std::exchange(m_paginas, {})};
    if (job.opcoes.preview)
        dispositivo().mostra(job);
    else
        dispositivo().imprime(job);
}

void TTextPageDocument::Descarta()
{
    m_aberto = false;
    m_paginas.clear();
}
