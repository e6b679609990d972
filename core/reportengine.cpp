#include <core/reportengine.h>

#include <core/code128.h>

#include <platform/pdverror.h>

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QSaveFile>
#include <QtGui/QFontMetricsF>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>

#include <qrencode.h>

#include <algorithm>
#include <cmath>

ReportDevice::~ReportDevice() = default;

struct ReportTemplate::Comando {
    enum class Tipo { Texto, Par, Separador, Espaco, QrCode, Barras, Detalhe, Se, Senao };
    Tipo tipo = Tipo::Texto;
    QChar alinhamento = QLatin1Char('e');
    bool negrito = false;
    bool expandido = false;
    QString texto, direita, nome;
    int colunas = 0;
    QList<Comando> filhos;
};

namespace {

using Comando = ReportTemplate::Comando;

// A record with nothing in any field is what an empty dataset gives: no record at all.
bool reportRegistroVazio(const ReportRecord &r)
{
    return std::all_of(r.campos.cbegin(), r.campos.cend(), [](const QString &v) { return v.isEmpty(); });
}

QList<ReportRecord> reportRegistros(const QJsonArray &itens)
{
    QList<ReportRecord> saida;
    for (const QJsonValue &item : itens) {
        ReportRecord r;
        for (const QJsonValue &v : item.toArray()) {
            const QJsonObject o = v.toObject();
            const QString nome = o.value(QStringLiteral("Name")).toString();
            if (o.value(QStringLiteral("Type")).toString() == QLatin1String("dataset"))
                r.detalhes.insert(nome, reportRegistros(o.value(QStringLiteral("Items")).toArray()));
            else
                r.campos.insert(nome, o.value(QStringLiteral("Value")).toString());
        }
        if (!reportRegistroVazio(r))
            saida << r;
    }
    return saida;
}

// Empty, "False" and a zero amount ("0", "0,00") are false.
bool reportVerdadeiro(const QString &v)
{
    static const QRegularExpression zero(QStringLiteral("^[0.,]+$"));
    return !v.isEmpty() && !zero.match(v).hasMatch() && v.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
}

// Words first; a word longer than the line is cut.
QStringList reportQuebra(const QString &texto, int largura)
{
    QStringList linhas;
    largura = std::max(1, largura);
    QString t = texto;
    t.remove(QLatin1Char('\r'));
    for (const QString &paragrafo : t.split(QLatin1Char('\n'))) {
        QString atual;
        for (QString palavra : paragrafo.split(QLatin1Char(' '))) {
            while (palavra.size() > largura) {
                if (!atual.isEmpty()) {
                    linhas << atual;
                    atual.clear();
                }
                linhas << palavra.left(largura);
                palavra = palavra.mid(largura);
            }
            if (atual.isEmpty())
                atual = palavra;
            else if (atual.size() + 1 + palavra.size() <= largura)
                atual += QLatin1Char(' ') + palavra;
            else {
                linhas << atual;
                atual = palavra;
            }
        }
        linhas << atual;
    }
    return linhas;
}

class ReportLayout {
public:
    ReportLayout(ReportPage &pagina, QList<const ReportRecord *> pilha)
        : m_pagina(pagina), m_pilha(std::move(pilha))
    {
    }

    void executa(const QList<Comando> &comandos)
    {
        for (const Comando &c : comandos)
            executa(c);
    }

private:
    QString campo(const QString &nome) const
    {
        for (const ReportRecord *r : m_pilha) {
            const auto it = r->campos.constFind(nome);
            if (it != r->campos.cend())
                return *it;
        }
        return {};
    }

    QString preenche(const QString &texto) const
    {
        static const QRegularExpression marca(QStringLiteral("\\{([A-Za-z0-9_]+)\\}"));
        QString saida;
        qsizetype pos = 0;
        for (auto it = marca.globalMatch(texto); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            saida += texto.mid(pos, m.capturedStart() - pos) + campo(m.captured(1));
            pos = m.capturedEnd();
        }
        return saida + texto.mid(pos);
    }

    void coloca(const QString &texto, int coluna, bool negrito, bool expandido)
    {
        ReportItem i;
        i.linha = m_pagina.linhas;
        i.coluna = coluna;
        i.texto = texto;
        i.colunas = int(texto.size()) * (expandido ? 2 : 1);
        i.negrito = negrito;
        i.expandido = expandido;
        if (!texto.isEmpty())
            m_pagina.itens << i;
    }

    void executa(const Comando &c)
    {
        const int w = m_pagina.colunas;
        switch (c.tipo) {
        case Comando::Tipo::Texto: {
            const int fator = c.expandido ? 2 : 1;
            for (const QString &l : reportQuebra(preenche(c.texto), w / fator)) {
                const int ocupa = int(l.size()) * fator;
                const int coluna = c.alinhamento == QLatin1Char('c') ? (w - ocupa) / 2
                    : c.alinhamento == QLatin1Char('d')              ? w - ocupa
                                                                     : 0;
                coloca(l, coluna, c.negrito, c.expandido);
                ++m_pagina.linhas;
            }
            break;
        }
        case Comando::Tipo::Par: {
            const QString direita = preenche(c.direita);
            QStringList esquerda = reportQuebra(preenche(c.texto), w);
            const QString ultima = esquerda.takeLast();
            for (const QString &l : std::as_const(esquerda)) {
                coloca(l, 0, c.negrito, false);
                ++m_pagina.linhas;
            }
            if (ultima.size() + 1 + direita.size() > w) {
                coloca(ultima, 0, c.negrito, false);
                ++m_pagina.linhas;
                coloca(direita.right(w), w - int(std::min<qsizetype>(w, direita.size())), c.negrito, false);
            } else {
                coloca(ultima, 0, c.negrito, false);
                coloca(direita, w - int(direita.size()), c.negrito, false);
            }
            ++m_pagina.linhas;
            break;
        }
        case Comando::Tipo::Separador: {
            ReportItem i;
            i.tipo = ReportItem::Tipo::Separador;
            i.linha = m_pagina.linhas++;
            i.colunas = w;
            m_pagina.itens << i;
            break;
        }
        case Comando::Tipo::Espaco:
            ++m_pagina.linhas;
            break;
        case Comando::Tipo::QrCode: {
            const QString conteudo = preenche(c.texto);
            if (conteudo.isEmpty())
                break;
            ReportItem i;
            i.tipo = ReportItem::Tipo::QrCode;
            i.colunas = std::min(w, c.colunas);
            i.coluna = (w - i.colunas) / 2;
            i.linha = m_pagina.linhas;
            // Square: a line is two columns high.
            i.linhas = (i.colunas + 1) / 2;
            i.texto = conteudo;
            m_pagina.itens << i;
            m_pagina.linhas += i.linhas;
            break;
        }
        case Comando::Tipo::Barras: {
            const QString conteudo = preenche(c.texto);
            if (conteudo.isEmpty())
                break;
            Code128::larguras(conteudo);  // a text no barcode holds fails here, not at the printer
            ReportItem i;
            i.tipo = ReportItem::Tipo::Barras;
            i.colunas = w;
            i.linha = m_pagina.linhas;
            i.linhas = c.colunas;
            i.texto = conteudo;
            m_pagina.itens << i;
            m_pagina.linhas += i.linhas;
            break;
        }
        case Comando::Tipo::Detalhe: {
            const ReportRecord *atual = m_pilha.first();
            int n = 0;
            for (const ReportRecord &r : atual->detalhes.value(c.nome)) {
                if (c.colunas > 0 && n++ >= c.colunas)
                    break;
                m_pilha.prepend(&r);
                executa(c.filhos);
                m_pilha.removeFirst();
            }
            break;
        }
        case Comando::Tipo::Se:
        case Comando::Tipo::Senao:
            if (reportVerdadeiro(campo(c.nome)) == (c.tipo == Comando::Tipo::Se))
                executa(c.filhos);
            break;
        }
    }

    ReportPage &m_pagina;
    QList<const ReportRecord *> m_pilha;
};

QImage reportQrImagem(const QString &conteudo)
{
    const QByteArray dados = conteudo.toUtf8();
    QRcode *qr = QRcode_encodeString8bit(dados.constData(), 0, QR_ECLEVEL_M);
    if (!qr)
        throw PdvError(QStringLiteral("Não foi possível gerar o QR Code do documento"));
    const int w = qr->width;
    QImage img(w + 2, w + 2, QImage::Format_Mono);
    img.fill(1);
    for (int y = 0; y < w; ++y)
        for (int x = 0; x < w; ++x)
            if (qr->data[y * w + x] & 1)
                img.setPixel(x + 1, y + 1, 0);
    QRcode_free(qr);
    return img;
}

QFont reportFonte(QPaintDevice *dispositivo, double larguraColunaPontos, bool negrito)
{
    QFont f(QStringLiteral("DejaVu Sans Mono"));
    f.setStyleHint(QFont::Monospace);
    f.setBold(negrito);
    f.setPixelSize(std::max(1, int(std::lround(larguraColunaPontos / 0.6))));
    const double avanco = QFontMetricsF(f, dispositivo).horizontalAdvance(QLatin1Char('M'));
    if (avanco > 0)
        f.setPixelSize(std::max(1, int(std::floor(f.pixelSize() * larguraColunaPontos / avanco))));
    return f;
}

} // namespace

// ---- data -----------------------------------------------------------------------------------------

ReportData ReportData::fromJson(const QString &json)
{
    QJsonParseError erro;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &erro);
    if (erro.error != QJsonParseError::NoError || !doc.isArray())
        throw PdvError(QStringLiteral("Dados do relatório inválidos: %1").arg(erro.errorString()));
    ReportData d;
    for (const QJsonValue &v : doc.array()) {
        const QJsonObject o = v.toObject();
        d.datasets.insert(o.value(QStringLiteral("Name")).toString(), reportRegistros(o.value(QStringLiteral("Items")).toArray()));
    }
    return d;
}

// ---- template -------------------------------------------------------------------------------------

ReportTemplate ReportTemplate::parse(const QString &texto)
{
    ReportTemplate t;
    t.m_texto = texto;
    auto raiz = std::make_shared<QList<Comando>>();
    QList<QList<Comando> *> pilha;
    bool temBanda = false, bandaFechada = false;
    const QStringList linhas = QString(texto).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
    for (int n = 0; n < linhas.size(); ++n) {
        const QString linha = linhas[n].trimmed();
        const auto falha = [&](const QString &motivo) {
            return PdvError(QStringLiteral("Modelo de relatório inválido na linha %1: %2").arg(n + 1).arg(motivo));
        };
        if (linha.isEmpty() || linha.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype doisPontos = linha.indexOf(QLatin1Char(':'));
        const QString cabeca = (doisPontos < 0 ? linha : linha.left(doisPontos)).trimmed();
        QString resto = doisPontos < 0 ? QString() : linha.mid(doisPontos + 1);
        if (resto.startsWith(QLatin1Char(' ')))
            resto.remove(0, 1);
        const QStringList palavras = cabeca.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QString cmd = palavras.value(0).toLower();
        if (cmd == QLatin1String("pagina")) {
            for (const QString &p : palavras.mid(1)) {
                const QString chave = p.section(QLatin1Char('='), 0, 0).toLower();
                bool ok = false;
                const double valor = p.section(QLatin1Char('='), 1).toDouble(&ok);
                if (!ok || valor <= 0)
                    throw falha(QStringLiteral("valor inválido em \"%1\"").arg(p));
                if (chave == QLatin1String("colunas"))
                    t.m_pagina.colunas = int(valor);
                else if (chave == QLatin1String("largura"))
                    t.m_pagina.larguraMm = valor;
                else if (chave == QLatin1String("margem"))
                    t.m_pagina.margemMm = valor;
                else
                    throw falha(QStringLiteral("\"%1\" desconhecido").arg(chave));
            }
            continue;
        }
        if (cmd == QLatin1String("banda")) {
            if (temBanda || palavras.size() != 2)
                throw falha(QStringLiteral("uma única banda com o nome do seu conjunto de dados"));
            temBanda = true;
            t.m_dataset = palavras[1];
            pilha << raiz.get();
            continue;
        }
        if (pilha.isEmpty())
            throw falha(bandaFechada ? QStringLiteral("comando depois do fim da banda") : QStringLiteral("comando fora da banda"));
        if (cmd == QLatin1String("fim")) {
            pilha.removeLast();
            bandaFechada = pilha.isEmpty();
            continue;
        }
        Comando c;
        if (cmd == QLatin1String("texto") || cmd == QLatin1String("par")) {
            c.tipo = cmd == QLatin1String("texto") ? Comando::Tipo::Texto : Comando::Tipo::Par;
            for (const QString &p : palavras.mid(1)) {
                if (p == QLatin1String("e") || p == QLatin1String("c") || p == QLatin1String("d"))
                    c.alinhamento = p.at(0);
                else if (p == QLatin1String("n"))
                    c.negrito = true;
                else if (p == QLatin1String("x"))
                    c.expandido = true;
                else
                    throw falha(QStringLiteral("opção \"%1\" desconhecida").arg(p));
            }
            if (c.tipo == Comando::Tipo::Par) {
                const qsizetype barra = resto.indexOf(QLatin1Char('|'));
                if (barra < 0)
                    throw falha(QStringLiteral("\"par\" sem \"|\""));
                c.texto = resto.left(barra).trimmed();
                c.direita = resto.mid(barra + 1).trimmed();
            } else {
                c.texto = resto;
            }
        } else if (cmd == QLatin1String("linha")) {
            c.tipo = Comando::Tipo::Separador;
        } else if (cmd == QLatin1String("espaco")) {
            c.tipo = Comando::Tipo::Espaco;
        } else if (cmd == QLatin1String("qrcode")) {
            c.tipo = Comando::Tipo::QrCode;
            c.colunas = palavras.value(1).toInt();
            if (c.colunas <= 0)
                throw falha(QStringLiteral("\"qrcode\" sem a largura em colunas"));
            c.texto = resto;
        } else if (cmd == QLatin1String("barras")) {
            c.tipo = Comando::Tipo::Barras;
            c.colunas = palavras.value(1).toInt();
            if (c.colunas <= 0)
                throw falha(QStringLiteral("\"barras\" sem a altura em linhas"));
            c.texto = resto;
        } else if (cmd == QLatin1String("detalhe") || cmd == QLatin1String("se") || cmd == QLatin1String("senao")) {
            if (palavras.size() != 2 && !(cmd == QLatin1String("detalhe") && palavras.size() == 3 && palavras[2].toInt() > 0))
                throw falha(QStringLiteral("\"%1\" pede um nome").arg(cmd));
            c.colunas = palavras.value(2).toInt();  // a detail's first records only
            c.tipo = cmd == QLatin1String("detalhe") ? Comando::Tipo::Detalhe
                : cmd == QLatin1String("se")         ? Comando::Tipo::Se
                                                     : Comando::Tipo::Senao;
            c.nome = palavras[1];
            pilha.last()->append(c);
            pilha << &pilha.last()->last().filhos;
            continue;
        } else {
            throw falha(QStringLiteral("comando \"%1\" desconhecido").arg(cmd));
        }
        pilha.last()->append(c);
    }
    if (!temBanda)
        throw PdvError(QStringLiteral("Modelo de relatório inválido: sem banda"));
    if (!pilha.isEmpty())
        throw PdvError(QStringLiteral("Modelo de relatório inválido: falta \"fim\""));
    t.m_comandos = raiz;
    return t;
}

ReportTemplate ReportTemplate::load(const QString &arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw PdvError(QStringLiteral("Não foi possível ler o modelo %1: %2").arg(arquivo, f.errorString()));
    return parse(QString::fromUtf8(f.readAll()));
}

QList<ReportPage> ReportTemplate::render(const ReportData &dados) const
{
    QList<ReportPage> paginas;
    if (!m_comandos)
        return paginas;
    for (const ReportRecord &r : dados.datasets.value(m_dataset)) {
        ReportPage p = m_pagina;
        ReportLayout(p, {&r}).executa(*m_comandos);
        paginas << p;
    }
    return paginas;
}

// ---- outputs --------------------------------------------------------------------------------------

QStringList ReportPage::linhasTexto() const
{
    QList<QString> linhasPagina(linhas, QString(colunas, QLatin1Char(' ')));
    QHash<int, QStringList> qr;  // the QR code's content stands on its first line
    for (const ReportItem &i : itens) {
        if (i.linha < 0 || i.linha >= linhas)
            continue;
        QString &l = linhasPagina[i.linha];
        if (i.tipo == ReportItem::Tipo::Separador)
            l = QString(colunas, QLatin1Char('-'));
        else if (i.tipo == ReportItem::Tipo::QrCode || i.tipo == ReportItem::Tipo::Barras)
            qr[i.linha] = reportQuebra(i.texto, colunas);
        else
            l.replace(i.coluna, std::min<qsizetype>(i.texto.size(), colunas - i.coluna), i.texto.left(colunas - i.coluna));
    }
    QStringList saida;
    for (int n = 0; n < linhas; ++n) {
        if (qr.contains(n)) {
            saida << qr[n];
            // The square's other lines hold nothing else.
            for (const ReportItem &i : itens) {
                if ((i.tipo == ReportItem::Tipo::QrCode || i.tipo == ReportItem::Tipo::Barras) && i.linha == n)
                    n += i.linhas - 1;
            }
            continue;
        }
        static const QRegularExpression fimEmBranco(QStringLiteral("\\s+$"));
        saida << QString(linhasPagina[n]).remove(fimEmBranco);
    }
    return saida;
}

void ReportOutput::desenha(QPainter &painter, const ReportPage &pagina, double pontosPorMm)
{
    const double col = pagina.larguraColunaMm() * pontosPorMm;
    const double lin = pagina.alturaLinhaMm() * pontosPorMm;
    const double x0 = pagina.margemMm * pontosPorMm;
    const double y0 = pagina.margemMm * pontosPorMm;
    const QFont normal = reportFonte(painter.device(), col, false);
    const QFont negrito = reportFonte(painter.device(), col, true);
    painter.setPen(Qt::black);
    for (const ReportItem &i : pagina.itens) {
        const QRectF r(x0 + i.coluna * col, y0 + i.linha * lin, i.colunas * col, i.linhas * lin);
        switch (i.tipo) {
        case ReportItem::Tipo::Separador:
            painter.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
            break;
        case ReportItem::Tipo::QrCode: {
            const double lado = std::min(r.width(), r.height());
            const QRectF q(r.center().x() - lado / 2, r.top(), lado, lado);
            painter.drawImage(q, reportQrImagem(i.texto));
            break;
        }
        case ReportItem::Tipo::Barras: {
            // Whole modules of at least a device dot, so every bar keeps its width.
            const QList<int> larguras = Code128::larguras(i.texto);
            const int total = Code128::modulos(larguras) + 20;
            const double modulo = std::max(1.0, std::floor(r.width() / total));
            double x = r.center().x() - modulo * total / 2 + 10 * modulo;
            // A gap below keeps two barcodes in a row apart.
            const double altura = std::max(lin * 0.5, r.height() - lin * 0.4);
            for (qsizetype n = 0; n < larguras.size(); ++n) {
                if (n % 2 == 0)
                    painter.fillRect(QRectF(x, r.top(), larguras[n] * modulo, altura), Qt::black);
                x += larguras[n] * modulo;
            }
            break;
        }
        case ReportItem::Tipo::Texto:
            painter.save();
            painter.setFont(i.negrito ? negrito : normal);
            if (i.expandido) {
                painter.translate(r.left(), r.top());
                painter.scale(2, 1);
                painter.drawText(QRectF(0, 0, r.width() / 2, r.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, i.texto);
            } else {
                painter.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, i.texto);
            }
            painter.restore();
            break;
        }
    }
}

void ReportOutput::pdf(const QList<ReportPage> &paginas, const QString &arquivo)
{
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly))
        throw PdvError(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(arquivo, f.errorString()));
    {
        QPdfWriter pdf(&f);
        pdf.setResolution(300);
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setCreator(QStringLiteral("Vezidazozo PDV"));
        const double pontosPorMm = 300 / 25.4;
        const auto tamanho = [](const ReportPage &p) {
            return QPageSize(QSizeF(p.larguraPaginaMm(), std::max(p.alturaPaginaMm(), 20.0)), QPageSize::Millimeter);
        };
        if (!paginas.isEmpty())
            pdf.setPageSize(tamanho(paginas.first()));
        QPainter painter;
        if (!painter.begin(&pdf))
            throw PdvError(QStringLiteral("Não foi possível gravar o arquivo %1").arg(arquivo));
        for (int n = 0; n < paginas.size(); ++n) {
            if (n > 0) {
                pdf.setPageSize(tamanho(paginas[n]));
                pdf.newPage();
            }
            desenha(painter, paginas[n], pontosPorMm);
        }
        painter.end();
    }
    if (!f.commit())
        throw PdvError(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(arquivo, f.errorString()));
}

QString ReportOutput::html(const QList<ReportPage> &paginas)
{
    QString saida = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"/><style>"
                                   "pre{font-family:monospace;margin:0}div.pagina{margin:1em auto;padding:%1mm}"
                                   "</style></head><body>\n");
    saida = saida.arg(paginas.isEmpty() ? 4 : paginas.first().margemMm);
    for (const ReportPage &p : paginas) {
        saida += QStringLiteral("<div class=\"pagina\" style=\"width:%1mm\"><pre>").arg(p.larguraMm);
        for (int n = 0; n < p.linhas; ++n) {
            QList<const ReportItem *> daLinha;
            const ReportItem *qr = nullptr;
            const ReportItem *barras = nullptr;
            bool separador = false;
            for (const ReportItem &i : p.itens) {
                if (i.linha != n)
                    continue;
                if (i.tipo == ReportItem::Tipo::QrCode)
                    qr = &i;
                else if (i.tipo == ReportItem::Tipo::Barras)
                    barras = &i;
                else if (i.tipo == ReportItem::Tipo::Separador)
                    separador = true;
                else
                    daLinha << &i;
            }
            if (qr) {
                QByteArray png;
                QBuffer b(&png);
                b.open(QIODevice::WriteOnly);
                reportQrImagem(qr->texto).scaled(200, 200).save(&b, "PNG");
                saida += QStringLiteral("</pre><div style=\"text-align:center\"><img alt=\"QR Code\" width=\"%1\" height=\"%1\" src=\"data:image/png;base64,%2\"/></div><pre>")
                             .arg(int(qr->colunas * 6)).arg(QString::fromLatin1(png.toBase64()));
                n += qr->linhas - 1;
                continue;
            }
            if (barras) {
                QByteArray png;
                QBuffer b(&png);
                b.open(QIODevice::WriteOnly);
                Code128::imagem(barras->texto, 1).save(&b, "PNG");
                saida += QStringLiteral("</pre><div style=\"text-align:center\"><img alt=\"%1\" width=\"100%\" height=\"%2\" "
                                        "style=\"image-rendering:pixelated\" src=\"data:image/png;base64,%3\"/></div><pre>")
                             .arg(barras->texto.toHtmlEscaped()).arg(barras->linhas * 12).arg(QString::fromLatin1(png.toBase64()));
                n += barras->linhas - 1;
                continue;
            }
            if (separador) {
                saida += QString(p.colunas, QLatin1Char('-')) + QLatin1Char('\n');
                continue;
            }
            std::sort(daLinha.begin(), daLinha.end(), [](const ReportItem *a, const ReportItem *b) { return a->coluna < b->coluna; });
            int coluna = 0;
            for (const ReportItem *i : std::as_const(daLinha)) {
                if (i->coluna > coluna)
                    saida += QString(i->coluna - coluna, QLatin1Char(' '));
                QString t = i->texto.toHtmlEscaped();
                if (i->expandido)
                    t = QStringLiteral("<big>") + t + QStringLiteral("</big>");
                if (i->negrito)
                    t = QStringLiteral("<b>") + t + QStringLiteral("</b>");
                saida += t;
                coluna = std::max(coluna, i->coluna) + i->colunas;
            }
            saida += QLatin1Char('\n');
        }
        saida += QStringLiteral("</pre></div>\n");
    }
    return saida + QStringLiteral("</body></html>\n");
}

QString ReportOutput::texto(const QList<ReportPage> &paginas)
{
    QStringList partes;
    for (const ReportPage &p : paginas)
        partes << p.linhasTexto().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    return partes.join(QLatin1Char('\f'));
}

void ReportOutput::gravaTexto(const QString &conteudo, const QString &arquivo)
{
    QSaveFile f(arquivo);
    const QByteArray bytes = conteudo.toUtf8();
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw PdvError(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(arquivo, f.errorString()));
}
