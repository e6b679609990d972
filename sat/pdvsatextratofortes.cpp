/*
 * Builds the receipt as roll-width report pages and sends them to a device, a file or a stream.
 * Each print method lets the base choose the documents, layout and stream, then calls Executar,
 * which checks the output settings, gets the pages from GerarPaginas and delivers them.
 * GerarPaginas fills one record through the campos methods, and paginasDoExtrato renders it with
 * the text template modeloExtrato. Field and detail names link the two, so a name changed on one
 * side must change on the other. ImprimeQRCodeLateral acts on several groups at once: it moves the
 * consumer, SAT and message texts from their own panels to beside the QR code.
 */
#include <sat/pdvsatextrato.h>

#include <sat/conversao.h>
#include <sat/pdvsatclass.h>

#include <core/formats.h>
#include <core/textutils.h>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <cmath>

namespace {

// Keeps the digits and drops everything else, so a document ID with a letter prefix and a
// punctuated taxpayer number both come out as bare digits. Text with no digits gives an empty
// string.
QString numerosDe(const QString &t)
{
    QString r;
    for (QChar c : t)
        if (c.isDigit())
            r += c;
    return r;
}

// Groups the digits of an ID in fours for reading: 44 digits give 11 groups. When the count is not
// a multiple of four, the last group is shorter.
QString agrupada(const QString &id)
{
    const QString d = numerosDe(id);
    QStringList g;
    for (int i = 0; i < d.size(); i += 4)
        g << d.mid(i, 4);
    return g.join(QLatin1Char(' '));
}

// Chooses the mask by the number of digits, not by any stored type: 14 digits is a CNPJ and 11 a
// CPF. Any other length is printed as it was given, only trimmed, so an unusual value still shows.
QString documento(const QString &doc)
{
    const QString d = numerosDe(doc);
    if (d.size() == 14)
        return MascaraCPFCNPJ(d, QStringLiteral("CNPJ"));
    if (d.size() == 11)
        return MascaraCPFCNPJ(d, QStringLiteral("CPF"));
    return doc.trimmed();
}

// The mask may carry a sign of its own. Callers pass a positive amount with "-,0.00" or "+,0.00"
// to print a discount or a surcharge.
QString dinheiro(Currency v, const QString &m = QStringLiteral(",0.00"))
{
    return FormatFloat(m, v);
}


} // namespace

// A hidden logo gives a null image, which paginasDoExtrato then leaves out of the report's images.
QImage TPdvSATExtratoFortes::LogoDoRelatorio() const
{
    if (!LogoVisible)
        return {};
    QImage arquivo;
    // The file is read again at each call. One that is missing or fails to load is not an error:
    // control falls through to PictureLogo.
    if (!Logo.isEmpty() && QFileInfo::exists(Logo) && arquivo.load(Logo))
        return arquivo;
    return PictureLogo.width() + PictureLogo.height() > 0 ? PictureLogo : QImage();
}

void TPdvSATExtratoFortes::Executar()
{
    // The destructor drops the stream on every way out of Executar, including the early returns
    // and exceptions. Without it, the next call without a stream would still see the old pointer
    // and write PDF to it.
    struct Fim {
        TPdvSATExtratoFortes *self;
        ~Fim() { self->SetStreamNulo(); }
    } fim{this};
    // A cancellation takes its title from the cancelling document, while the pages also read the
    // sale, so both must be set by now.
    const bool cancelamento = LayOut() == lCancelamento;
    QString titulo = cancelamento ? QStringLiteral("CFeCan-") + agrupada(CFeCanc()->infCFe.ID)
                                  : QStringLiteral("CFe-") + agrupada(CFe()->infCFe.ID);
    // The title doubles as the default file name, so the spaces between the groups of four become
    // underscores: an ID starting 35190811 gives "CFe-3519_0811" and so on.
    titulo.replace(QLatin1Char(' '), QLatin1Char('_'));
    QIODevice *stream = Stream();
    // A stream is always PDF, whatever Filtro holds.
    const TPdvSATExtratoFiltro filtro = stream ? fiPDF : Filtro;
    // This refusal and the missing-device one come before GerarPaginas, so a setting that cannot
    // be served fails before any page is built or any file touched.
    if (filtro == fiSVG || filtro == fiPNG)
        throw EPdvSATErro(QStringLiteral("Formato de saída do extrato não suportado: %1")
                              .arg(filtro == fiSVG ? QStringLiteral("SVG") : QStringLiteral("PNG")));
    if (filtro == fiNenhum && !m_dispositivo)
        throw EPdvSATErro(QStringLiteral("Nenhum dispositivo de impressão associado ao extrato"));
    const QList<ReportPage> paginas = GerarPaginas();
    if (filtro == fiNenhum) {
        // The dialog gets local copies, so what the operator picks there holds for this print only
        // and leaves Impressora and NumCopias as they were.
        QString impressora = Impressora;
        // Zero or negative NumCopias still prints one copy.
        int copias = std::max(1, NumCopias);
        // The operator leaving the printer dialog prints nothing.
        if (MostraSetup && !m_dispositivo->configura(impressora, copias))
            return;
        // Preview takes the place of printing here: the pages go to the preview or to the printer,
        // not to both, and the preview is not given the chosen printer or the copies.
        if (MostraPreview)
            m_dispositivo->mostra(paginas, titulo);
        else
            m_dispositivo->imprime(paginas, impressora, copias);
        return;
    }
    // Only the writing of a file or stream has its errors converted. What GerarPaginas or the
    // device throws reaches the caller unchanged.
    try {
        if (stream) {
            ReportOutput::pdf(paginas, *stream, titulo);
            return;
        }
        QString arquivo = NomeDocumento.isEmpty() ? titulo : NomeDocumento;
        // A bare name goes into the PDF folder, or the current folder when none is set. A name
        // that already has a path is kept where it points.
        if (QFileInfo(arquivo).fileName() == arquivo)
            arquivo = QDir(GetPathPDF().isEmpty() ? QStringLiteral(".") : GetPathPDF()).filePath(arquivo);
        const QFileInfo info(arquivo);
        // The extension always follows the output kind, replacing the last suffix of the given
        // name: "cupom.html" with fiPDF is written as "cupom.pdf".
        arquivo = info.path() + QLatin1Char('/') + info.completeBaseName() + (filtro == fiPDF ? QStringLiteral(".pdf") : QStringLiteral(".html"));
        // mkpath creates the missing parent folders too and succeeds when the folder already
        // exists, so a false result is a real failure.
        if (!QDir().mkpath(info.path()))
            throw EPdvSATErro(QStringLiteral("Não foi possível criar a pasta %1").arg(info.path()));
        if (filtro == fiHTML)
            ReportOutput::gravaTexto(ReportOutput::html(paginas), arquivo);
        else
            ReportOutput::pdf(paginas, arquivo, titulo);
        // Set only after the writer returns, so a failed write keeps the previous path. Output to
        // a stream returns earlier and leaves it alone too.
        ArquivoPDF = arquivo;
    } catch (const EPdvSATErro &) {
        // An EPdvSATErro goes on as it is. Other PdvError failures are turned into one below with
        // the same message, so callers can catch a single type for output errors.
        throw;
    } catch (const PdvError &e) {
        throw EPdvSATErro(e.message());
    }
}


// The base call has to come first in all six overloads: Executar takes no arguments and reads the
// documents, the layout and the stream back through the base's getters.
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
// The stream given here serves this one call. Executar forgets it at the end but neither closes
// nor deletes it, so it stays the caller's.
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

// The logo's box (@LOGO@: its columns and lines) and the end space (@FIM@) are the receipt's settings.
const char *const modeloExtrato = R"(
banda CFe
se LogoLateral
lado imagem @LOGO@ : Logo
se xFant
texto c n : {xFant}
fim
texto c : {xNome}
texto c : {Endereco}
texto c : {Endereco2}
fim
fim
senao LogoLateral
imagem @LOGO@ c : Logo
se xFant
texto c n : {xFant}
fim
texto c : {xNome}
texto c : {Endereco}
texto c : {Endereco2}
fim
texto c a : {CNPJLinha}
espaco
texto c n a : EXTRATO N° {Numero} do CUPOM FISCAL ELETRÔNICO - SAT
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
texto c a : #|COD|DESC|QTD|UN| VL UN R$|(VLTR R$)*| VL ITEM R$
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
se Lateral
lado qrcode 20 bom : {QRCode}
detalhe Lado
se Negrito
texto c n : {Texto}
fim
se Pequeno
texto c a : {Texto}
fim
se Normal
texto c : {Texto}
fim
fim
fim
fim
senao Lateral
qrcode 24 bom : {QRCode}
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
@FIM@fim
)";

// The template tests flags and optional texts with the same `se`, so false is an empty string,
// just like a text that is not there.
QString verdade(bool b)
{
    return b ? QStringLiteral("True") : QString();
}

// Names are read as Latin-1, so keep them to plain ASCII and spelled exactly as in the template.
ReportRecord registro(std::initializer_list<std::pair<const char *, QString>> campos)
{
    ReportRecord r;
    for (const auto &[nome, valor] : campos)
        r.campos.insert(QString::fromLatin1(nome), valor);
    return r;
}

} // namespace

// The issuer, the document's number and kind, the consumer.
void TPdvSATExtratoFortes::camposCabecalho(ReportRecord &r) const
{
    const bool cancelamento = LayOut() == lCancelamento;
    const bool resumido = LayOut() == lResumido;
    // The issuer, address and consumer come from the sale even on a cancellation; only the number
    // below may come from the cancelling document.
    const TCFe &c = *CFe();
    auto &f = r.campos;
    const auto &e = c.Emit.EnderEmit;
    f[QStringLiteral("xFant")] = c.Emit.xFant;
    f[QStringLiteral("LogoLateral")] = verdade(ImprimeLogoLateral);
    f[QStringLiteral("Lateral")] = verdade(ImprimeQRCodeLateral);
    f[QStringLiteral("xNome")] = c.Emit.xNome;
    // Each part brings its own separator, so an empty one leaves no stray comma or dash: street,
    // number and complement give "Rua A, 10 - Sala 2", and without the number "Rua A - Sala 2".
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
    // The postal code is stored as a number and so loses its leading zeros. Padding to eight
    // digits restores them before the split: 1310100 becomes "01310100" and prints as "01310-100".
    // Zero means none and is left out.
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
    // The test environment is checked first, so a test receipt shows zeros whether it is a sale or
    // a cancellation. A sale's number is padded to six digits, 123 giving "000123"; a longer one
    // is not cut.
    f[QStringLiteral("Numero")] = teste ? QStringLiteral("000000")
        : cancelamento ? QString::number(CFeCanc()->ide.nCFe)
                       : QStringLiteral("%1").arg(c.ide.nCFe, 6, 10, QLatin1Char('0'));
    f[QStringLiteral("Cancelamento")] = verdade(cancelamento);
    f[QStringLiteral("Venda")] = verdade(!cancelamento);
    f[QStringLiteral("Teste")] = verdade(teste);
    f[QStringLiteral("Setas")] = QString(40, QLatin1Char('>'));
    const QString doc = c.Dest.CNPJCPF.trimmed();
    // The separate panel is for the layout with the QR code below. In the side layout
    // camposRodapes writes the consumer next to the code, and showing both would repeat it. With
    // no document number, the panel depends on ImprimeCPFNaoInformado.
    f[QStringLiteral("PainelConsumidor")] = verdade(!ImprimeQRCodeLateral && (!doc.isEmpty() || ImprimeCPFNaoInformado));
    f[QStringLiteral("DocConsumidor")] = doc.isEmpty() ? QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO") : documento(doc);
    f[QStringLiteral("NomeConsumidor")] = c.Dest.xNome;
    f[QStringLiteral("ComItens")] = verdade(!cancelamento && !resumido);
}

// The items with their adjustments; none on a cancellation or a short receipt.
void TPdvSATExtratoFortes::camposItens(ReportRecord &r) const
{
    const bool cancelamento = LayOut() == lCancelamento;
    const bool resumido = LayOut() == lResumido;
    const TCFe &c = *CFe();
    QList<ReportRecord> &itens = r.detalhes[QStringLiteral("Item")];
    // The layout tests sit in the loop condition, so a cancellation or short receipt ends before
    // its first item.
    for (int i = 0; !cancelamento && !resumido && i < c.Det.Count(); ++i) {
        const auto &d = *c.Det.Items(i);
        const auto &p = d.Prod;
        // The EAN replaces the product code only when asked for and not blank, so an item without
        // one still shows its own code.
        const QString cod = ImprimeCodigoEan && !p.cEAN.trimmed().isEmpty() ? p.cEAN.trimmed() : p.cProd.trimmed();
        const QString qtd = FormatFloat(QStringLiteral(",0.####"), p.qCom);
        // Fuel has a fixed three-decimal unit price; other items follow MaskvUnCom.
        const QString vun = FormatFloat(p.EhCombustivel ? QStringLiteral(",0.000") : MaskvUnCom, p.vUnCom);
        const QString trib = d.Imposto.vItem12741 > Currency()
            ? QStringLiteral(" (") + dinheiro(d.Imposto.vItem12741) + QStringLiteral(")") : QString();
        // Joins the item into one text that the template wraps: code 123, name CAFE, quantity 2
        // and unit UN give "123 CAFE 2 UN X " followed by the unit price and, when there is one,
        // the approximate tax in brackets.
        QString texto = cod + QLatin1Char(' ') + p.xProd.trimmed();
        // The item's extra notes appear only when the one-line setting is off, with each semicolon
        // starting a new line.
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
        // Amounts are stored positive and the mask adds the sign. A zero amount gives no line.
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
        // Kept outside the ImprimeDescAcrescItem test, so the ISSQN deduction and its base show
        // even when item discounts and surcharges are switched off.
        if (d.Imposto.ISSQN.vDeducISSQN > Currency()) {
            ajuste(QStringLiteral("Dedução para ISSQN"), dinheiro(d.Imposto.ISSQN.vDeducISSQN, QStringLiteral("-,0.00")));
            ajuste(QStringLiteral("Base de cálculo ISSQN"), dinheiro(d.Imposto.ISSQN.vBC));
        }
        // The list stores a copy, so the item is added only once its adjustments are in; lines
        // added to it afterwards would not print.
        itens << it;
    }
}

void TPdvSATExtratoFortes::camposTotais(ReportRecord &r) const
{
    const bool cancelamento = LayOut() == lCancelamento;
    const TCFe &c = *CFe();
    auto &f = r.campos;
    QList<ReportRecord> &totais = r.detalhes[QStringLiteral("Total")];
    if (!cancelamento) {
        const auto &t = c.Total;
        // Surcharges and discounts on items are netted into one figure: 3 of surcharge and 5 of
        // discount give -2. Equal amounts give zero and no line.
        const Currency dif = t.ICMSTot.vOutro - t.ICMSTot.vDesc;
        // The gross total is worth a line only when something stands between it and the final
        // total; otherwise the two would show the same sale twice.
        if (dif != Currency() || t.DescAcrEntr.vDescSubtot != Currency() || t.DescAcrEntr.vAcresSubtot != Currency())
            totais << registro({{"Nome", QStringLiteral("Total Bruto de Itens")}, {"Valor", dinheiro(t.ICMSTot.vProd)}});
        // A negative difference is turned positive before formatting because the mask supplies the
        // minus sign; -2 is formatted as 2 with "-,0.00".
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
    // Outside the sale test, since the template prints this total for a cancellation as well.
    // There it is still the sale's amount.
    f[QStringLiteral("vCFe")] = dinheiro(c.Total.vCFe);
}

// What only a sale shows: payments, tax notes, delivery, the taxpayer's notes.
void TPdvSATExtratoFortes::camposVenda(ReportRecord &r) const
{
    const bool cancelamento = LayOut() == lCancelamento;
    const bool resumido = LayOut() == lResumido;
    const TCFe &c = *CFe();
    auto &f = r.campos;
    if (!cancelamento) {
        for (int i = 0; i < c.Pagto.Count(); ++i)
            r.detalhes[QStringLiteral("Pagto")] << registro({{"Nome", CodigoMPParaDescricao(c.Pagto.Items(i)->cMP)},
                                                             {"Valor", dinheiro(c.Pagto.Items(i)->vMP)}});
        // No change due is stored as empty text, which hides the line; a formatted zero would make
        // the template print it.
        f[QStringLiteral("vTroco")] = c.Pagto.vTroco > Currency() ? dinheiro(c.Pagto.vTroco) : QString();
        auto &obs = r.detalhes[QStringLiteral("ObsFisco")];
        if (c.Emit.cRegTrib == RTSimplesNacional)
            obs << registro({{"Texto", QStringLiteral("ICMS a ser recolhido conforme LC 123/2006 - Simples Nacional")}});
        for (int i = 0; i < c.obsFisco.Count(); ++i)
            obs << registro({{"Texto", c.obsFisco.Items(i)->xCampo + QLatin1Char('-') + c.obsFisco.Items(i)->xTexto}});
        const auto &en = c.Entrega;
        // The parts are joined only to see whether there is any address. The state is not among
        // them, so a state alone does not open the delivery block.
        if (!(en.xLgr + en.nro + en.xCpl + en.xBairro + en.xMun).trimmed().isEmpty()) {
            QString t = QStringLiteral("ENDEREÇO DE ENTREGA: ") + en.xLgr;
            if (!en.nro.isEmpty()) t += QStringLiteral(", ") + en.nro;
            if (!en.xCpl.isEmpty()) t += QLatin1Char(' ') + en.xCpl;
            if (!en.xBairro.isEmpty()) t += QLatin1Char(' ') + en.xBairro;
            // The state is attached to the city, so it is printed only when there is a city.
            if (!en.xMun.isEmpty()) t += QLatin1Char(' ') + en.xMun + QLatin1Char('-') + en.UF;
            f[QStringLiteral("Entrega")] = t;
        }
        const bool lei = ImprimeMsgOlhoNoImposto && c.Total.vCFeLei12741 > Currency();
        // The block opens for the notes, for the tax total, or for both; with neither, its heading
        // is not printed.
        f[QStringLiteral("Contribuinte")] = verdade(!c.InfAdic.infCpl.isEmpty() || lei);
        // Semicolons separate the notes and empty pieces are dropped, so "A;;B" gives two lines
        // without a gap.
        for (const QString &l : c.InfAdic.infCpl.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            r.detalhes[QStringLiteral("Cpl")] << registro({{"Texto", l}});
        f[QStringLiteral("Lei")] = c.Total.vCFeLei12741 > Currency() ? dinheiro(c.Total.vCFeLei12741) : QString();
        // In the side layout this note goes into the text beside the QR code instead, so the two
        // conditions must stay opposite or it would print twice.
        f[QStringLiteral("Asterisco")] = verdade(!resumido && !ImprimeQRCodeLateral);
    }
}

void TPdvSATExtratoFortes::camposRodapes(ReportRecord &r) const
{
    const bool cancelamento = LayOut() == lCancelamento;
    const bool resumido = LayOut() == lResumido;
    const TCFe &c = *CFe();
    auto &f = r.campos;
    // The footers: the sale's, then the cancellation's.
    auto &rodapes = r.detalhes[QStringLiteral("Rodape")];
    // Builds one footer and appends it, so the order of the calls is the order on paper.
    // `consumidor` marks the sale's footer, the one that also carries the consumer, the app
    // message and the item tax note.
    const auto rodape = [&](const QString &titulo, const QString &id, int serie, const QDateTime &dh, Currency total,
                            const QString &dest, const QString &assinatura, bool consumidor) {
        // Bare digits are needed here: the barcodes cut the key by position and the QR code
        // content takes it without its prefix.
        const QString chave = numerosDe(id);
        const QString serieTxt = FormatFloat(QStringLiteral("000,000,000"), double(serie));
        const QString quando = dh.toString(QStringLiteral("dd/MM/yyyy - HH:mm:ss"));
        // The key is split over two barcodes, positions 0 to 21 and 22 to 43, so 44 digits fill
        // both evenly. With ImprimeQRCode off the QR content is simply left empty.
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
                // The placeholder is used only when both name and document are missing, so it can
                // never end up joined to a real number.
                if (nome.isEmpty() && ImprimeCPFNaoInformado && dest.trimmed().isEmpty())
                    nome = QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO");
                QString t = nome;
                // A document with a name gives "number - name", and either one alone is shown by
                // itself.
                if (!dest.trimmed().isEmpty())
                    t = documento(dest) + (nome.isEmpty() ? QString() : QStringLiteral(" - ") + nome);
                // With nothing to show, the "Consumidor" heading is dropped along with the text.
                if (!t.isEmpty())
                    lado << registro({{"Texto", QStringLiteral("Consumidor")}, {"Negrito", verdade(true)}})
                         << registro({{"Texto", t}, {"Normal", verdade(true)}});
            }
            lado << registro({{"Texto", QStringLiteral("N° Série SAT ") + serieTxt}, {"Negrito", verdade(true)}})
                 << registro({{"Texto", quando}, {"Normal", verdade(true)}});
            // The app message and the items' tax note (moved here from the taxpayer notes) in small print.
            if (consumidor && !MsgAppQRCode.isEmpty())
                lado << registro({{"Texto", MsgAppQRCode}, {"Pequeno", verdade(true)}});
            if (consumidor && !cancelamento && !resumido)
                lado << registro({{"Texto", QStringLiteral("* Valor Aproximado dos Tributos dos Itens")}, {"Pequeno", verdade(true)}});
        }
        // Appended last because the list keeps a copy; side texts added to `p` after this would be
        // lost.
        rodapes << p;
    };
    // The sale's footer is printed on every layout, so a cancellation shows the cancelled
    // document's key and QR code before its own.
    rodape(QString(), c.infCFe.ID, c.ide.nserieSAT, QDateTime(c.ide.dEmi(), c.ide.hEmi()), c.Total.vCFe, c.Dest.CNPJCPF,
           c.ide.assinaturaQRCODE, true);
    if (cancelamento) {
        const TCFeCanc &k = *CFeCanc();
        // The cancelling document supplies its own key, date, total and signature. The false at
        // the end keeps the consumer and the messages from appearing a second time.
        rodape(QStringLiteral("DADOS DO CUPOM FISCAL ELETRÔNICO DE CANCELAMENTO"), k.infCFe.ID, k.ide.nserieSAT,
               QDateTime(k.ide.dEmi(), k.ide.hEmi()), k.Total.vCFe, k.Dest.CNPJCPF, k.ide.assinaturaQRCODE, false);
    }
    // In the side layout the message is already beside the sale's QR code, so the one at the foot
    // is left empty.
    f[QStringLiteral("MsgApp")] = ImprimeQRCodeLateral ? QString() : MsgAppQRCode;
    f[QStringLiteral("Sistema")] = Sistema;
    f[QStringLiteral("Site")] = Site;
}

// The record laid out on the roll's grid and rendered.
QList<ReportPage> TPdvSATExtratoFortes::paginasDoExtrato(const ReportRecord &r) const
{
    // The paper in millimetres, as the PDF; 48 columns on 80 mm paper, fewer on narrower rolls.
    const double papelMm = qRound(LarguraBobina * 25.4 / 96.0);
    // The default 302 pixels are 79.9 mm, rounded to 80; less two margins of 2 mm, 76 mm remain.
    // The floor of 20 mm keeps large margins from leaving no width or a negative one.
    const double larguraMm = std::max(20.0, papelMm - MargemEsquerda - MargemDireita);
    // Keeps the characters about the same size on any roll: 76 mm gives 48 columns, and a 58 mm
    // roll with the same margins has 54 mm and gives 34.
    const int colunas = std::max(24, int(larguraMm * 48 / 76));
    // The template takes a single margin, so the left and right ones are averaged, with at least
    // 0.5 mm. Both sizes are written with a decimal point in any locale.
    const QString pagina = QStringLiteral("pagina colunas=%1 largura=%2 margem=%3\n")
                               .arg(colunas)
                               .arg(larguraMm, 0, 'f', 1)
                               .arg(std::max(0.5, (MargemEsquerda + MargemDireita) / 2), 0, 'f', 1);
    // Screen pixels (96 an inch) to the grid: a column is the width over the columns, a line two columns.
    const double colunaMm = larguraMm / colunas;
    // With 76 mm over 48 columns, a column is 1.58 mm. The default logo, 77 by 50 pixels, is 20.4
    // by 13.2 mm and so takes 13 columns and 4 lines. The minimum of one keeps a tiny size from
    // becoming zero.
    const auto colunasDe = [&](int px) { return std::max(1, int(std::lround(px * 25.4 / 96.0 / colunaMm))); };
    const auto linhasDe = [&](int px) { return std::max(1, int(std::lround(px * 25.4 / 96.0 / (2 * colunaMm)))); };
    QString modelo = QString::fromUtf8(modeloExtrato);
    // Fills both places where the mark stands, the logo beside the header and the one above it, so
    // either branch of the template gets the same box.
    modelo.replace(QStringLiteral("@LOGO@"), QStringLiteral("%1 %2").arg(colunasDe(LogoWidth)).arg(linhasDe(LogoHeigth)));
    // The template puts its closing `fim` right after the mark, so the inserted text must end with
    // a newline. At the default width, 100 pixels of end space become 8 blank lines.
    modelo.replace(QStringLiteral("@FIM@"), EspacoFinal > 0 ? QStringLiteral("espaco\n").repeated(linhasDe(EspacoFinal)) + QStringLiteral("linha\n")
                                                            : QString());
    ReportData dados;
    // The dataset's name is the one the template's band asks for, and its single record makes one
    // receipt.
    dados.datasets[QStringLiteral("CFe")] << r;
    const QImage logo = LogoDoRelatorio();
    if (!logo.isNull())
        dados.imagens.insert(QStringLiteral("Logo"), logo);
    // The page line goes in front of the template, because it sets the grid on which the rest is
    // laid out.
    QList<ReportPage> paginas = ReportTemplate::parse(pagina + modelo).render(dados);
    // Cut-sheet paper: at least a sheet's length.
    if (!FormularioContinuo) {
        for (ReportPage &p : paginas)
            p.alturaMinimaMm = 297;
    }
    return paginas;
}

// Needs the documents already chosen: the first step reads the sale without a null test, and a
// cancellation also reads the cancelling document. It changes no setting, so the pages can be
// built again with the same result while settings and documents stay the same.
QList<ReportPage> TPdvSATExtratoFortes::GerarPaginas() const
{
    ReportRecord r;
    camposCabecalho(r);
    camposItens(r);
    camposTotais(r);
    camposVenda(r);
    camposRodapes(r);
    return paginasDoExtrato(r);
}
