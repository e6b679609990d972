#include <sat/pdvsatextrato.h>

#include <sat/conversao.h>
#include <sat/pdvsatclass.h>

#include <core/code128.h>
#include <core/formats.h>
#include <core/textutils.h>

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtGui/QTextDocument>

#include <qrencode.h>

namespace {

QString esc(const QString &t)
{
    return t.toHtmlEscaped();
}

QString numerosDe(const QString &t)
{
    QString r;
    for (QChar c : t)
        if (c.isDigit())
            r += c;
    return r;
}

QString agrupada(const QString &id)
{
    const QString d = numerosDe(id);
    QStringList g;
    for (int i = 0; i < d.size(); i += 4)
        g << d.mid(i, 4);
    return g.join(QLatin1Char(' '));
}

QString documento(const QString &doc)
{
    const QString d = numerosDe(doc);
    if (d.size() == 14)
        return MascaraCPFCNPJ(d, QStringLiteral("CNPJ"));
    if (d.size() == 11)
        return MascaraCPFCNPJ(d, QStringLiteral("CPF"));
    return doc.trimmed();
}

QString dinheiro(Currency v, const QString &m = QStringLiteral(",0.00"))
{
    return FormatFloat(m, v);
}

// One module per pixel with a quiet zone of one module; the content goes as UTF-8 with its mark.
QImage qrCode(const QString &conteudo)
{
    const QByteArray dados = QByteArray("\xEF\xBB\xBF") + conteudo.toUtf8();
    QRcode *qr = QRcode_encodeString8bit(dados.constData(), 0, QR_ECLEVEL_M);
    if (!qr)
        throw EPdvSATErro(QStringLiteral("Não foi possível gerar o QR Code do extrato"));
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

QString linha() { return QStringLiteral("<hr/>"); }

QString par(const QString &esq, const QString &dir, const QString &estilo = QString())
{
    return QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\"%3><tr><td>%1</td>"
                          "<td align=\"right\">%2</td></tr></table>")
        .arg(esq, dir, estilo.isEmpty() ? QString() : QStringLiteral(" style=\"%1\"").arg(estilo));
}

QString centro(const QString &t, int px = 9, bool negrito = false)
{
    return QStringLiteral("<p align=\"center\" style=\"font-size:%1px;%2\">%3</p>")
        .arg(px).arg(negrito ? QStringLiteral("font-weight:bold;") : QString(), t);
}

} // namespace

QImage TPdvSATExtratoFortes::LogoDoRelatorio() const
{
    if (!LogoVisible)
        return {};
    QImage arquivo;
    if (!Logo.isEmpty() && QFileInfo::exists(Logo) && arquivo.load(Logo))
        return arquivo;
    return PictureLogo.width() + PictureLogo.height() > 0 ? PictureLogo : QImage();
}

QString TPdvSATExtratoFortes::GerarHTML(QList<QImage> *imagens) const
{
    const bool cancelamento = LayOut() == lCancelamento;
    const bool resumido = LayOut() == lResumido;
    const TCFe &c = *CFe();
    QString h;
    // Issuer header.
    const auto &e = c.Emit.EnderEmit;
    QString end = esc(e.xLgr);
    if (!e.nro.isEmpty())
        end += QStringLiteral(", ") + esc(e.nro);
    if (!e.xCpl.isEmpty())
        end += QStringLiteral(" - ") + esc(e.xCpl);
    end += QStringLiteral("<br/>");
    QStringList resto;
    if (!e.xBairro.isEmpty())
        resto << esc(e.xBairro);
    if (!e.xMun.isEmpty())
        resto << esc(e.xMun);
    if (e.CEP != 0) {
        const QString cep = QStringLiteral("%1").arg(e.CEP, 8, 10, QLatin1Char('0'));
        resto << cep.left(5) + QLatin1Char('-') + cep.mid(5);
    }
    end += resto.join(QStringLiteral(" - "));
    const QString nomes = centro(esc(c.Emit.xFant), 16, true) + centro(esc(c.Emit.xNome)) + centro(end);
    if (!LogoDoRelatorio().isNull()) {
        const QString img = QStringLiteral("<img src=\"logo.png\" width=\"%1\" height=\"%2\"/>").arg(LogoWidth).arg(LogoHeigth);
        if (ImprimeLogoLateral)
            h += QStringLiteral("<table width=\"100%\" cellspacing=\"0\"><tr><td valign=\"top\">%1</td><td>%2</td></tr></table>")
                     .arg(img, nomes);
        else
            h += centro(img) + nomes;
    } else {
        h += nomes;
    }
    QString cnpj = QStringLiteral("CNPJ:") + esc(c.Emit.CNPJ);
    if (!c.Emit.IE.isEmpty())
        cnpj += QStringLiteral(" IE:") + esc(c.Emit.IE);
    if (!c.Emit.IM.isEmpty())
        cnpj += QStringLiteral(" IM:") + esc(c.Emit.IM);
    h += centro(cnpj, 11);

    const bool teste = c.ide.tpAmb == taHomologacao;
    const QString numero = teste ? QStringLiteral("000000")
        : cancelamento ? QString::number(CFeCanc()->ide.nCFe)
                       : QStringLiteral("%1").arg(c.ide.nCFe, 6, 10, QLatin1Char('0'));
    h += centro(QStringLiteral("EXTRATO N° %1 do CUPOM FISCAL ELETRÔNICO - SAT").arg(numero), 9, true);
    if (cancelamento)
        h += centro(QStringLiteral("CANCELAMENTO"), 11, true);
    if (teste) {
        const QString setas(40, QLatin1Char('>'));
        h += centro(QStringLiteral("= T E S T E =")) + centro(setas + QStringLiteral("<br/>") + setas
                                                              + QStringLiteral("<br/>") + setas);
    }
    if (cancelamento)
        h += centro(QStringLiteral("DADOS DO CUPOM FISCAL ELETRÔNICO CANCELADO"), 9, true);
    const QString doc = c.Dest.CNPJCPF.trimmed();
    if (!ImprimeQRCodeLateral && (!doc.isEmpty() || ImprimeCPFNaoInformado)) {
        h += linha() + QStringLiteral("<p>CPF/CNPJ Consumidor: ")
            + (doc.isEmpty() ? QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO") : documento(doc)) + QStringLiteral("</p>");
        if (!c.Dest.xNome.isEmpty())
            h += QStringLiteral("<p>Razão Social/Nome: ") + esc(c.Dest.xNome) + QStringLiteral("</p>");
        h += linha();
    }

    if (!cancelamento) {
        if (!resumido) {
            h += centro(QStringLiteral("#|COD|DESC|QTD|UN| VL UN R$|(VLTR R$)*| VL ITEM R$")) + linha();
            for (int i = 0; i < c.Det.Count(); ++i) {
                const auto &d = *c.Det.Items(i);
                const auto &p = d.Prod;
                const QString cod = ImprimeCodigoEan && !p.cEAN.trimmed().isEmpty() ? p.cEAN.trimmed() : p.cProd.trimmed();
                const QString qtd = FormatFloat(QStringLiteral(",0.####"), p.qCom);
                const QString vun = FormatFloat(p.EhCombustivel ? QStringLiteral(",0.000") : MaskvUnCom, p.vUnCom);
                const QString trib = d.Imposto.vItem12741 > Currency()
                    ? QStringLiteral(" (") + dinheiro(d.Imposto.vItem12741) + QStringLiteral(") ") : QString();
                QString texto = esc(cod + QLatin1Char(' ') + p.xProd.trimmed());
                if (!ImprimeEmUmaLinha && !d.infAdProd.isEmpty())
                    texto += QLatin1Char('-') + esc(d.infAdProd).replace(QLatin1Char(';'), QStringLiteral("<br/>"));
                texto += QLatin1Char(' ') + esc(qtd + QLatin1Char(' ') + p.uCom.trimmed() + QStringLiteral(" X ") + vun + trib);
                h += QStringLiteral("<table width=\"100%\" cellspacing=\"0\"><tr><td>%1</td><td>%2</td>"
                                    "<td align=\"right\" valign=\"bottom\">%3</td></tr></table>")
                         .arg(QStringLiteral("%1").arg(d.nItem, 3, 10, QLatin1Char('0')), texto, dinheiro(p.vProd));
                if (ImprimeDescAcrescItem) {
                    if (p.vDesc > Currency())
                        h += par(QStringLiteral("desconto sobre item"), dinheiro(p.vDesc, QStringLiteral("-,0.00")));
                    if (p.vOutro > Currency())
                        h += par(QStringLiteral("acréscimo sobre item"), dinheiro(p.vOutro, QStringLiteral("+,0.00")));
                    if (p.vRatDesc > Currency())
                        h += par(QStringLiteral("rateio de desconto sobre subtotal"), dinheiro(p.vRatDesc, QStringLiteral("-,0.00")));
                    if (p.vRatAcr > Currency())
                        h += par(QStringLiteral("rateio de acréscimo sobre subtotal"), dinheiro(p.vRatAcr, QStringLiteral("+,0.00")));
                }
                if (d.Imposto.ISSQN.vDeducISSQN > Currency()) {
                    h += par(QStringLiteral("Dedução para ISSQN"), dinheiro(d.Imposto.ISSQN.vDeducISSQN, QStringLiteral("-,0.00")));
                    h += par(QStringLiteral("Base de cálculo ISSQN"), dinheiro(d.Imposto.ISSQN.vBC));
                }
            }
        }
        const auto &t = c.Total;
        const Currency dif = t.ICMSTot.vOutro - t.ICMSTot.vDesc;
        if (dif != Currency() || t.DescAcrEntr.vDescSubtot != Currency() || t.DescAcrEntr.vAcresSubtot != Currency())
            h += par(QStringLiteral("Total Bruto de Itens"), dinheiro(t.ICMSTot.vProd));
        if (dif != Currency())
            h += par(QStringLiteral("Total de descontos / acréscimos sobre item"),
                     dif < Currency() ? dinheiro(Currency() - dif, QStringLiteral("-,0.00")) : dinheiro(dif, QStringLiteral("+,0.00")));
        if (t.DescAcrEntr.vDescSubtot > Currency())
            h += par(QStringLiteral("Desconto sobre subtotal"), dinheiro(t.DescAcrEntr.vDescSubtot, QStringLiteral("-,0.00")));
        if (t.DescAcrEntr.vAcresSubtot > Currency())
            h += par(QStringLiteral("Acréscimo sobre subtotal"), dinheiro(t.DescAcrEntr.vAcresSubtot, QStringLiteral("+,0.00")));
    }
    h += par(QStringLiteral("TOTAL R$"), dinheiro(c.Total.vCFe), QStringLiteral("font-size:13px;font-weight:bold;"));
    if (!cancelamento) {
        for (int i = 0; i < c.Pagto.Count(); ++i)
            h += par(esc(CodigoMPParaDescricao(c.Pagto.Items(i)->cMP)), dinheiro(c.Pagto.Items(i)->vMP));
        if (c.Pagto.vTroco > Currency())
            h += par(QStringLiteral("Troco R$"), dinheiro(c.Pagto.vTroco), QStringLiteral("font-size:13px;"));
        QStringList obs;
        if (c.Emit.cRegTrib == RTSimplesNacional)
            obs << QStringLiteral("ICMS a ser recolhido conforme LC 123/2006 - Simples Nacional");
        for (int i = 0; i < c.obsFisco.Count(); ++i)
            obs << c.obsFisco.Items(i)->xCampo + QLatin1Char('-') + c.obsFisco.Items(i)->xTexto;
        for (const QString &o : obs)
            h += QStringLiteral("<p>") + esc(o) + QStringLiteral("</p>");
        const auto &en = c.Entrega;
        if (!(en.xLgr + en.nro + en.xCpl + en.xBairro + en.xMun).trimmed().isEmpty()) {
            QString t = QStringLiteral("ENDEREÇO DE ENTREGA: ") + en.xLgr;
            if (!en.nro.isEmpty()) t += QStringLiteral(", ") + en.nro;
            if (!en.xCpl.isEmpty()) t += QLatin1Char(' ') + en.xCpl;
            if (!en.xBairro.isEmpty()) t += QLatin1Char(' ') + en.xBairro;
            if (!en.xMun.isEmpty()) t += QLatin1Char(' ') + en.xMun + QLatin1Char('-') + en.UF;
            h += QStringLiteral("<p>") + esc(t) + QStringLiteral("</p>");
        }
        const bool lei = ImprimeMsgOlhoNoImposto && c.Total.vCFeLei12741 > Currency();
        if (!c.InfAdic.infCpl.isEmpty() || lei) {
            h += QStringLiteral("<p>OBSERVAÇÕES DO CONTRIBUINTE</p>");
            if (!c.InfAdic.infCpl.isEmpty())
                h += QStringLiteral("<p style=\"font-family:monospace;font-weight:bold;\">")
                    + esc(c.InfAdic.infCpl).replace(QLatin1Char(';'), QStringLiteral("<br/>")) + QStringLiteral("</p>");
            if (c.Total.vCFeLei12741 > Currency())
                h += par(QStringLiteral("Valor aproximado dos Tributos deste Cupom<br/>(Conforme Lei Fed. 12.741/2012)"),
                         QStringLiteral("<b>") + dinheiro(c.Total.vCFeLei12741) + QStringLiteral("</b>"));
            if (!resumido && !ImprimeQRCodeLateral)
                h += QStringLiteral("<p>* Valor Aproximado dos Tributos dos Itens</p>");
        }
    }

    // Footer: the SAT data, the key and the QR code of a document, the sale's then the cancellation's.
    auto rodape = [&](const QString &id, int serie, const QDateTime &dh, Currency total, const QString &dest,
                      const QString &assinatura, bool consumidor) {
        const QString serieTxt = FormatFloat(QStringLiteral("000,000,000"), double(serie));
        const QString quando = dh.toString(QStringLiteral("dd/MM/yyyy - HH:mm:ss"));
        if (!ImprimeQRCodeLateral)
            h += centro(QStringLiteral("SAT N°: <b>") + serieTxt + QStringLiteral("</b><br/>") + quando);
        h += centro(agrupada(id));
        // The key's halves as Code 128 subset C, 26 pixels high.
        const QString chave = numerosDe(id);
        for (const QString &metade : {chave.left(22), chave.mid(22, 22)}) {
            if (metade.isEmpty())
                continue;
            const int n = imagens ? int(imagens->size()) : 0;
            if (imagens)
                imagens->append(Code128::imagem(metade, 1, Code128::Subconjunto::C));
            h += centro(QStringLiteral("<img src=\"imagem%1.png\" width=\"%2\" height=\"26\"/>")
                            .arg(n)
                            .arg(std::min(int(LarguraBobina - 16), int(Code128::modulos(Code128::larguras(metade)) + 20) * 2)));
        }
        if (!ImprimeQRCode)
            return;
        const QImage qr = qrCode(CalcularConteudoQRCode(numerosDe(id), dh, total, dest.trimmed(), assinatura));
        const int n = imagens ? int(imagens->size()) : 0;
        if (imagens)
            imagens->append(qr);
        const QString img = QStringLiteral("<img src=\"imagem%1.png\" width=\"135\" height=\"135\"/>").arg(n);
        if (ImprimeQRCodeLateral) {
            QString lado;
            if (consumidor) {
                QString nome = c.Dest.xNome.trimmed();
                if (nome.isEmpty() && ImprimeCPFNaoInformado && dest.trimmed().isEmpty())
                    nome = QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO");
                QString t = nome;
                if (!dest.trimmed().isEmpty())
                    t = documento(dest) + (nome.isEmpty() ? QString() : QStringLiteral(" - ") + nome);
                if (!t.isEmpty())
                    lado += QStringLiteral("<b>Consumidor</b><br/>") + esc(t) + QStringLiteral("<br/>");
            }
            lado += QStringLiteral("<b>N° Série SAT </b>") + serieTxt + QStringLiteral("<br/>") + quando;
            if (consumidor && !MsgAppQRCode.isEmpty())
                lado += QStringLiteral("<br/>") + esc(MsgAppQRCode);
            h += QStringLiteral("<table width=\"100%\"><tr><td align=\"center\">%1</td><td>%2</td></tr></table>")
                     .arg(img, lado);
        } else {
            h += centro(img);
        }
    };
    rodape(c.infCFe.ID, c.ide.nserieSAT, QDateTime(c.ide.dEmi(), c.ide.hEmi()), c.Total.vCFe, c.Dest.CNPJCPF,
           c.ide.assinaturaQRCODE, true);
    if (cancelamento) {
        const TCFeCanc &k = *CFeCanc();
        h += linha() + centro(QStringLiteral("DADOS DO CUPOM FISCAL ELETRÔNICO DE CANCELAMENTO"), 8, true);
        rodape(k.infCFe.ID, k.ide.nserieSAT, QDateTime(k.ide.dEmi(), k.ide.hEmi()), k.Total.vCFe, k.Dest.CNPJCPF,
               k.ide.assinaturaQRCODE, false);
    }
    if (!ImprimeQRCodeLateral && !MsgAppQRCode.isEmpty())
        h += linha() + centro(esc(MsgAppQRCode));
    QStringList fim;
    if (!Sistema.isEmpty())
        fim << esc(Sistema);
    if (!Site.isEmpty())
        fim << esc(Site);
    if (!fim.isEmpty())
        h += centro(fim.join(QStringLiteral("<br/>")));
    return QStringLiteral("<html><head><meta charset=\"utf-8\"/></head><body style=\"font-family:sans-serif;"
                          "font-size:11px;\">")
        + h + QStringLiteral("</body></html>");
}

void TPdvSATExtratoFortes::Executar()
{
    struct Fim {
        TPdvSATExtratoFortes *self;
        ~Fim() { self->SetStreamNulo(); }
    } fim{this};
    const bool cancelamento = LayOut() == lCancelamento;
    QString titulo = cancelamento ? QStringLiteral("CFeCan-") + agrupada(CFeCanc()->infCFe.ID)
                                  : QStringLiteral("CFe-") + agrupada(CFe()->infCFe.ID);
    titulo.replace(QLatin1Char(' '), QLatin1Char('_'));
    QIODevice *stream = Stream();
    const TPdvSATExtratoFiltro filtro = stream ? fiPDF : Filtro;
    if (filtro == fiNenhum) {
        if (!m_dispositivo)
            throw EPdvSATErro(QStringLiteral("Nenhum dispositivo de impressão associado ao extrato"));
        const QList<ReportPage> paginas = GerarPaginas();
        if (MostraPreview)
            m_dispositivo->mostra(paginas, titulo);
        else
            m_dispositivo->imprime(paginas, Impressora, std::max(1, NumCopias));
        return;
    }
    if (filtro == fiSVG || filtro == fiPNG)
        throw EPdvSATErro(QStringLiteral("Formato de saída do extrato não suportado: %1")
                              .arg(filtro == fiSVG ? QStringLiteral("SVG") : QStringLiteral("PNG")));

    QList<QImage> imagens;
    const QString html = GerarHTML(&imagens);
    const QString extensao = filtro == fiPDF ? QStringLiteral(".pdf") : QStringLiteral(".html");
    QString arquivo;
    if (!stream) {
        arquivo = NomeDocumento.isEmpty() ? titulo : NomeDocumento;
        if (QFileInfo(arquivo).fileName() == arquivo)
            arquivo = QDir(GetPathPDF().isEmpty() ? QStringLiteral(".") : GetPathPDF()).filePath(arquivo);
        const QFileInfo info(arquivo);
        arquivo = info.path() + QLatin1Char('/') + info.completeBaseName() + extensao;
        if (!QDir().mkpath(info.path()))
            throw EPdvSATErro(QStringLiteral("Não foi possível criar a pasta %1").arg(info.path()));
    }
    const QImage logo = LogoDoRelatorio();
    if (filtro == fiHTML) {
        QString saida = html;
        if (!logo.isNull()) {
            QByteArray png;
            QBuffer b(&png);
            b.open(QIODevice::WriteOnly);
            logo.save(&b, "PNG");
            saida.replace(QStringLiteral("src=\"logo.png\""),
                          QStringLiteral("src=\"data:image/png;base64,%1\"").arg(QString::fromLatin1(png.toBase64())));
        }
        for (int i = 0; i < imagens.size(); ++i) {
            QByteArray png;
            QBuffer b(&png);
            b.open(QIODevice::WriteOnly);
            imagens[i].save(&b, "PNG");
            saida.replace(QStringLiteral("src=\"imagem%1.png\"").arg(i),
                          QStringLiteral("src=\"data:image/png;base64,%1\"").arg(QString::fromLatin1(png.toBase64())));
        }
        QSaveFile f(arquivo);
        if (!f.open(QIODevice::WriteOnly) || f.write(saida.toUtf8()) < 0 || !f.commit())
            throw EPdvSATErro(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(arquivo, f.errorString()));
        ArquivoPDF = arquivo;
        return;
    }

    QTextDocument doc;
    if (!logo.isNull())
        doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("logo.png")), logo);
    for (int i = 0; i < imagens.size(); ++i)
        doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("imagem%1.png").arg(i)), imagens[i]);
    doc.setDocumentMargin(0);
    doc.setHtml(html);
    // 96 px per inch: the paper width in millimetres.
    const double larguraMm = qRound(LarguraBobina * 25.4 / 96.0);
    const double textoMm = larguraMm - MargemEsquerda - MargemDireita;
    doc.setTextWidth(textoMm * 96.0 / 25.4);
    const double alturaMm = doc.size().height() * 25.4 / 96.0 + MargemSuperior + MargemInferior
        + EspacoFinal * 25.4 / 96.0;

    auto escrever = [&](QPdfWriter &pdf) {
        pdf.setTitle(titulo);
        pdf.setResolution(96);
        pdf.setPageSize(QPageSize(QSizeF(larguraMm, FormularioContinuo ? alturaMm : 297), QPageSize::Millimeter));
        pdf.setPageMargins(QMarginsF(MargemEsquerda, MargemSuperior, MargemDireita, MargemInferior),
                           QPageLayout::Millimeter);
        doc.setPageSize(pdf.pageLayout().paintRectPixels(96).size());
        QPainter p;
        if (!p.begin(&pdf))
            throw EPdvSATErro(QStringLiteral("Não foi possível gerar o PDF do extrato"));
        for (int c = 0; c < std::max(1, stream ? 1 : NumCopias); ++c) {
            if (c > 0)
                pdf.newPage();
            doc.drawContents(&p);
        }
        p.end();
    };
    if (stream) {
        QPdfWriter pdf(stream);
        escrever(pdf);
        return;
    }
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly))
        throw EPdvSATErro(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(arquivo, f.errorString()));
    {
        QPdfWriter pdf(&f);
        escrever(pdf);
    }
    if (!f.commit())
        throw EPdvSATErro(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(arquivo, f.errorString()));
    ArquivoPDF = arquivo;
}

void TPdvSATExtratoFortes::ImprimirExtrato(TCFe *ACFe)
{
    TPdvSATExtratoClass::ImprimirExtrato(ACFe);
    Executar();
}
void TPdvSATExtratoFortes::ImprimirExtratoResumido(TCFe *ACFe)
{
    TPdvSATExtratoClass::ImprimirExtratoResumido(ACFe);
    Executar();
}
void TPdvSATExtratoFortes::ImprimirExtratoCancelamento(TCFe *ACFe, TCFeCanc *ACFeCanc)
{
    TPdvSATExtratoClass::ImprimirExtratoCancelamento(ACFe, ACFeCanc);
    Executar();
}
void TPdvSATExtratoFortes::ImprimirExtrato(QIODevice *AStream, TCFe *ACFe)
{
    TPdvSATExtratoClass::ImprimirExtrato(AStream, ACFe);
    Executar();
}
void TPdvSATExtratoFortes::ImprimirExtratoResumido(QIODevice *AStream, TCFe *ACFe)
{
    TPdvSATExtratoClass::ImprimirExtratoResumido(AStream, ACFe);
    Executar();
}
void TPdvSATExtratoFortes::ImprimirExtratoCancelamento(QIODevice *AStream, TCFe *ACFe, TCFeCanc *ACFeCanc)
{
    TPdvSATExtratoClass::ImprimirExtratoCancelamento(AStream, ACFe, ACFeCanc);
    Executar();
}

// ---- the receipt on the document engine's grid (printer and preview) ---------------------------

namespace {

// The side panels of the graphic receipt have no room on a text grid: their lines follow the QR code.
const char *const modeloExtrato = R"(
banda CFe
se xFant
texto c n : {xFant}
fim
texto c : {xNome}
texto c : {Endereco}
texto c : {Endereco2}
texto c : {CNPJLinha}
espaco
texto c n : EXTRATO N° {Numero} do CUPOM FISCAL ELETRÔNICO - SAT
se Cancelamento
texto c n : CANCELAMENTO
fim
se Teste
texto c : = T E S T E =
texto c : {Setas}
texto c : {Setas}
texto c : {Setas}
fim
se Cancelamento
texto c n : DADOS DO CUPOM FISCAL ELETRÔNICO CANCELADO
fim
se PainelConsumidor
linha
texto : CPF/CNPJ Consumidor: {DocConsumidor}
se NomeConsumidor
texto : Razão Social/Nome: {NomeConsumidor}
fim
linha
fim
se ComItens
texto c : #|COD|DESC|QTD|UN| VL UN R$|(VLTR R$)*| VL ITEM R$
linha
detalhe Item
par : {Numero} {Texto} | {Valor}
detalhe Ajuste
par : {Nome} | {Valor}
fim
fim
espaco
fim
detalhe Total
par : {Nome} | {Valor}
fim
par n : TOTAL R$ | {vCFe}
se Venda
espaco
detalhe Pagto
par : {Nome} | {Valor}
fim
se vTroco
par : Troco R$ | {vTroco}
fim
detalhe ObsFisco
texto : {Texto}
fim
se Entrega
espaco
texto : {Entrega}
fim
se Contribuinte
espaco
texto : OBSERVAÇÕES DO CONTRIBUINTE
detalhe Cpl
texto n : {Texto}
fim
se Lei
par : Valor aproximado dos Tributos deste Cupom (Conforme Lei Fed. 12.741/2012) | {Lei}
fim
se Asterisco
texto : * Valor Aproximado dos Tributos dos Itens
fim
fim
fim
detalhe Rodape
linha
se Titulo
texto c n : {Titulo}
fim
se PainelSAT
texto c : SAT N°: {Serie}
texto c : {Quando}
fim
texto c : {Chave}
barras 3 : {Chave1}
barras 3 : {Chave2}
espaco
se QRCode
qrcode 24 : {QRCode}
fim
detalhe Lado
texto c : {Texto}
fim
fim
se MsgApp
linha
texto c : {MsgApp}
fim
se Sistema
texto c : {Sistema}
fim
se Site
texto c : {Site}
fim
fim
)";

QString verdade(bool b)
{
    return b ? QStringLiteral("True") : QString();
}

ReportRecord registro(std::initializer_list<std::pair<const char *, QString>> campos)
{
    ReportRecord r;
    for (const auto &[nome, valor] : campos)
        r.campos.insert(QString::fromLatin1(nome), valor);
    return r;
}

} // namespace

QList<ReportPage> TPdvSATExtratoFortes::GerarPaginas() const
{
    const bool cancelamento = LayOut() == lCancelamento;
    const bool resumido = LayOut() == lResumido;
    const TCFe &c = *CFe();
    ReportRecord r;
    auto &f = r.campos;
    const auto &e = c.Emit.EnderEmit;
    f[QStringLiteral("xFant")] = c.Emit.xFant;
    f[QStringLiteral("xNome")] = c.Emit.xNome;
    QString end = e.xLgr;
    if (!e.nro.isEmpty())
        end += QStringLiteral(", ") + e.nro;
    if (!e.xCpl.isEmpty())
        end += QStringLiteral(" - ") + e.xCpl;
    f[QStringLiteral("Endereco")] = end;
    QStringList resto;
    if (!e.xBairro.isEmpty())
        resto << e.xBairro;
    if (!e.xMun.isEmpty())
        resto << e.xMun;
    if (e.CEP != 0) {
        const QString cep = QStringLiteral("%1").arg(e.CEP, 8, 10, QLatin1Char('0'));
        resto << cep.left(5) + QLatin1Char('-') + cep.mid(5);
    }
    f[QStringLiteral("Endereco2")] = resto.join(QStringLiteral(" - "));
    QString cnpj = QStringLiteral("CNPJ:") + c.Emit.CNPJ;
    if (!c.Emit.IE.isEmpty())
        cnpj += QStringLiteral(" IE:") + c.Emit.IE;
    if (!c.Emit.IM.isEmpty())
        cnpj += QStringLiteral(" IM:") + c.Emit.IM;
    f[QStringLiteral("CNPJLinha")] = cnpj;

    const bool teste = c.ide.tpAmb == taHomologacao;
    f[QStringLiteral("Numero")] = teste ? QStringLiteral("000000")
        : cancelamento ? QString::number(CFeCanc()->ide.nCFe)
                       : QStringLiteral("%1").arg(c.ide.nCFe, 6, 10, QLatin1Char('0'));
    f[QStringLiteral("Cancelamento")] = verdade(cancelamento);
    f[QStringLiteral("Venda")] = verdade(!cancelamento);
    f[QStringLiteral("Teste")] = verdade(teste);
    f[QStringLiteral("Setas")] = QString(40, QLatin1Char('>'));
    const QString doc = c.Dest.CNPJCPF.trimmed();
    f[QStringLiteral("PainelConsumidor")] = verdade(!ImprimeQRCodeLateral && (!doc.isEmpty() || ImprimeCPFNaoInformado));
    f[QStringLiteral("DocConsumidor")] = doc.isEmpty() ? QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO") : documento(doc);
    f[QStringLiteral("NomeConsumidor")] = c.Dest.xNome;
    f[QStringLiteral("ComItens")] = verdade(!cancelamento && !resumido);

    QList<ReportRecord> &itens = r.detalhes[QStringLiteral("Item")];
    for (int i = 0; !cancelamento && !resumido && i < c.Det.Count(); ++i) {
        const auto &d = *c.Det.Items(i);
        const auto &p = d.Prod;
        const QString cod = ImprimeCodigoEan && !p.cEAN.trimmed().isEmpty() ? p.cEAN.trimmed() : p.cProd.trimmed();
        const QString qtd = FormatFloat(QStringLiteral(",0.####"), p.qCom);
        const QString vun = FormatFloat(p.EhCombustivel ? QStringLiteral(",0.000") : MaskvUnCom, p.vUnCom);
        const QString trib = d.Imposto.vItem12741 > Currency()
            ? QStringLiteral(" (") + dinheiro(d.Imposto.vItem12741) + QStringLiteral(")") : QString();
        QString texto = cod + QLatin1Char(' ') + p.xProd.trimmed();
        if (!ImprimeEmUmaLinha && !d.infAdProd.isEmpty())
            texto += QLatin1Char('-') + QString(d.infAdProd).replace(QLatin1Char(';'), QLatin1Char('\n'));
        texto += QLatin1Char(' ') + qtd + QLatin1Char(' ') + p.uCom.trimmed() + QStringLiteral(" X ") + vun + trib;
        ReportRecord it = registro({{"Numero", QStringLiteral("%1").arg(d.nItem, 3, 10, QLatin1Char('0'))},
                                    {"Texto", texto},
                                    {"Valor", dinheiro(p.vProd)}});
        auto &ajustes = it.detalhes[QStringLiteral("Ajuste")];
        const auto ajuste = [&](const QString &nome, const QString &valor) {
            ajustes << registro({{"Nome", nome}, {"Valor", valor}});
        };
        if (ImprimeDescAcrescItem) {
            if (p.vDesc > Currency())
                ajuste(QStringLiteral("desconto sobre item"), dinheiro(p.vDesc, QStringLiteral("-,0.00")));
            if (p.vOutro > Currency())
                ajuste(QStringLiteral("acréscimo sobre item"), dinheiro(p.vOutro, QStringLiteral("+,0.00")));
            if (p.vRatDesc > Currency())
                ajuste(QStringLiteral("rateio de desconto sobre subtotal"), dinheiro(p.vRatDesc, QStringLiteral("-,0.00")));
            if (p.vRatAcr > Currency())
                ajuste(QStringLiteral("rateio de acréscimo sobre subtotal"), dinheiro(p.vRatAcr, QStringLiteral("+,0.00")));
        }
        if (d.Imposto.ISSQN.vDeducISSQN > Currency()) {
            ajuste(QStringLiteral("Dedução para ISSQN"), dinheiro(d.Imposto.ISSQN.vDeducISSQN, QStringLiteral("-,0.00")));
            ajuste(QStringLiteral("Base de cálculo ISSQN"), dinheiro(d.Imposto.ISSQN.vBC));
        }
        itens << it;
    }

    QList<ReportRecord> &totais = r.detalhes[QStringLiteral("Total")];
    if (!cancelamento) {
        const auto &t = c.Total;
        const Currency dif = t.ICMSTot.vOutro - t.ICMSTot.vDesc;
        if (dif != Currency() || t.DescAcrEntr.vDescSubtot != Currency() || t.DescAcrEntr.vAcresSubtot != Currency())
            totais << registro({{"Nome", QStringLiteral("Total Bruto de Itens")}, {"Valor", dinheiro(t.ICMSTot.vProd)}});
        if (dif != Currency())
            totais << registro({{"Nome", QStringLiteral("Total de descontos / acréscimos sobre item")},
                                {"Valor", dif < Currency() ? dinheiro(Currency() - dif, QStringLiteral("-,0.00"))
                                                           : dinheiro(dif, QStringLiteral("+,0.00"))}});
        if (t.DescAcrEntr.vDescSubtot > Currency())
            totais << registro({{"Nome", QStringLiteral("Desconto sobre subtotal")},
                                {"Valor", dinheiro(t.DescAcrEntr.vDescSubtot, QStringLiteral("-,0.00"))}});
        if (t.DescAcrEntr.vAcresSubtot > Currency())
            totais << registro({{"Nome", QStringLiteral("Acréscimo sobre subtotal")},
                                {"Valor", dinheiro(t.DescAcrEntr.vAcresSubtot, QStringLiteral("+,0.00"))}});
    }
    f[QStringLiteral("vCFe")] = dinheiro(c.Total.vCFe);

    if (!cancelamento) {
        for (int i = 0; i < c.Pagto.Count(); ++i)
            r.detalhes[QStringLiteral("Pagto")] << registro({{"Nome", CodigoMPParaDescricao(c.Pagto.Items(i)->cMP)},
                                                             {"Valor", dinheiro(c.Pagto.Items(i)->vMP)}});
        f[QStringLiteral("vTroco")] = c.Pagto.vTroco > Currency() ? dinheiro(c.Pagto.vTroco) : QString();
        auto &obs = r.detalhes[QStringLiteral("ObsFisco")];
        if (c.Emit.cRegTrib == RTSimplesNacional)
            obs << registro({{"Texto", QStringLiteral("ICMS a ser recolhido conforme LC 123/2006 - Simples Nacional")}});
        for (int i = 0; i < c.obsFisco.Count(); ++i)
            obs << registro({{"Texto", c.obsFisco.Items(i)->xCampo + QLatin1Char('-') + c.obsFisco.Items(i)->xTexto}});
        const auto &en = c.Entrega;
        if (!(en.xLgr + en.nro + en.xCpl + en.xBairro + en.xMun).trimmed().isEmpty()) {
            QString t = QStringLiteral("ENDEREÇO DE ENTREGA: ") + en.xLgr;
            if (!en.nro.isEmpty()) t += QStringLiteral(", ") + en.nro;
            if (!en.xCpl.isEmpty()) t += QLatin1Char(' ') + en.xCpl;
            if (!en.xBairro.isEmpty()) t += QLatin1Char(' ') + en.xBairro;
            if (!en.xMun.isEmpty()) t += QLatin1Char(' ') + en.xMun + QLatin1Char('-') + en.UF;
            f[QStringLiteral("Entrega")] = t;
        }
        const bool lei = ImprimeMsgOlhoNoImposto && c.Total.vCFeLei12741 > Currency();
        f[QStringLiteral("Contribuinte")] = verdade(!c.InfAdic.infCpl.isEmpty() || lei);
        for (const QString &l : c.InfAdic.infCpl.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            r.detalhes[QStringLiteral("Cpl")] << registro({{"Texto", l}});
        f[QStringLiteral("Lei")] = c.Total.vCFeLei12741 > Currency() ? dinheiro(c.Total.vCFeLei12741) : QString();
        f[QStringLiteral("Asterisco")] = verdade(!resumido && !ImprimeQRCodeLateral);
    }

    // The footers: the sale's, then the cancellation's.
    auto &rodapes = r.detalhes[QStringLiteral("Rodape")];
    const auto rodape = [&](const QString &titulo, const QString &id, int serie, const QDateTime &dh, Currency total,
                            const QString &dest, const QString &assinatura, bool consumidor) {
        const QString chave = numerosDe(id);
        const QString serieTxt = FormatFloat(QStringLiteral("000,000,000"), double(serie));
        const QString quando = dh.toString(QStringLiteral("dd/MM/yyyy - HH:mm:ss"));
        ReportRecord p = registro({{"Titulo", titulo},
                                   {"PainelSAT", verdade(!ImprimeQRCodeLateral)},
                                   {"Serie", serieTxt},
                                   {"Quando", quando},
                                   {"Chave", agrupada(id)},
                                   {"Chave1", chave.left(22)},
                                   {"Chave2", chave.mid(22, 22)},
                                   {"QRCode", ImprimeQRCode ? CalcularConteudoQRCode(chave, dh, total, dest.trimmed(), assinatura)
                                                            : QString()}});
        if (ImprimeQRCodeLateral) {
            auto &lado = p.detalhes[QStringLiteral("Lado")];
            if (consumidor) {
                QString nome = c.Dest.xNome.trimmed();
                if (nome.isEmpty() && ImprimeCPFNaoInformado && dest.trimmed().isEmpty())
                    nome = QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO");
                QString t = nome;
                if (!dest.trimmed().isEmpty())
                    t = documento(dest) + (nome.isEmpty() ? QString() : QStringLiteral(" - ") + nome);
                if (!t.isEmpty())
                    lado << registro({{"Texto", QStringLiteral("Consumidor")}}) << registro({{"Texto", t}});
            }
            lado << registro({{"Texto", QStringLiteral("N° Série SAT ") + serieTxt}}) << registro({{"Texto", quando}});
            if (consumidor && !MsgAppQRCode.isEmpty())
                lado << registro({{"Texto", MsgAppQRCode}});
        }
        rodapes << p;
    };
    rodape(QString(), c.infCFe.ID, c.ide.nserieSAT, QDateTime(c.ide.dEmi(), c.ide.hEmi()), c.Total.vCFe, c.Dest.CNPJCPF,
           c.ide.assinaturaQRCODE, true);
    if (cancelamento) {
        const TCFeCanc &k = *CFeCanc();
        rodape(QStringLiteral("DADOS DO CUPOM FISCAL ELETRÔNICO DE CANCELAMENTO"), k.infCFe.ID, k.ide.nserieSAT,
               QDateTime(k.ide.dEmi(), k.ide.hEmi()), k.Total.vCFe, k.Dest.CNPJCPF, k.ide.assinaturaQRCODE, false);
    }
    f[QStringLiteral("MsgApp")] = ImprimeQRCodeLateral ? QString() : MsgAppQRCode;
    f[QStringLiteral("Sistema")] = Sistema;
    f[QStringLiteral("Site")] = Site;

    // The paper in millimetres, as the PDF; 48 columns on 80 mm paper, fewer on narrower rolls.
    const double papelMm = qRound(LarguraBobina * 25.4 / 96.0);
    const double larguraMm = std::max(20.0, papelMm - MargemEsquerda - MargemDireita);
    const int colunas = std::max(24, int(larguraMm * 48 / 76));
    const QString pagina = QStringLiteral("pagina colunas=%1 largura=%2 margem=%3\n")
                               .arg(colunas)
                               .arg(larguraMm, 0, 'f', 1)
                               .arg(std::max(0.5, (MargemEsquerda + MargemDireita) / 2), 0, 'f', 1);
    ReportData dados;
    dados.datasets[QStringLiteral("CFe")] << r;
    return ReportTemplate::parse(pagina + QString::fromUtf8(modeloExtrato)).render(dados);
}
