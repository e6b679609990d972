/*
 * Lays out the fiscal receipt of a sale or a cancellation as tagged text lines for a receipt
 * printer. The base class chooses the documents and the layout and keeps a two-way link with
 * TPdvSAT; the ESC/POS class then appends header, body, notes and footer to the printer's Buffer
 * in print order and sends them with Imprimir. The documents must be set and the printer checked
 * before the first part is generated, since the parts read both without testing. The printer's
 * column counts and its support for the page-mode tag decide how lines are wrapped and whether
 * logo and QR code get text beside them.
 */
#include <sat/pdvsatextrato.h>

#include <sat/conversao.h>
#include <sat/pdvsat.h>
#include <sat/pdvsatclass.h>

#include <core/formats.h>
#include <core/textutils.h>

#include <QtCore/QDir>

#include <algorithm>

namespace {

// Drops everything but digits, so a key with a letter prefix or a document with punctuation comes
// out bare: "12.345-6" gives "123456".
QString digitos(const QString &t)
{
    QString r;
    for (QChar c : t)
        if (c.isDigit())
            r += c;
    return r;
}

QString formatarCNPJCPF(const QString &doc)
{
    // The digit count picks the mask: 14 for a CNPJ, 11 for a CPF. Any other length comes back as
    // typed, merely trimmed, and an empty document stays empty.
    const QString d = digitos(doc);
    if (d.size() == 14)
        return MascaraCPFCNPJ(d, QStringLiteral("CNPJ"));
    if (d.size() == 11)
        return MascaraCPFCNPJ(d, QStringLiteral("CPF"));
    return doc.trimmed();
}

// The key's digits in groups of four.
QString chaveAgrupada(const QString &id)
{
    // A 44-digit key makes 11 groups with 10 spaces between them, 54 characters, which is the size
    // the footers compare with the line width.
    const QString d = digitos(id);
    QStringList grupos;
    for (int i = 0; i < d.size(); i += 4)
        grupos << d.mid(i, 4);
    return grupos.join(QLatin1Char(' '));
}

// Discounts get their minus sign from the mask ("-,0.00"), so callers pass the amount itself as a
// positive number.
QString moeda(Currency v, const QString &mascara = QStringLiteral(",0.00"))
{
    return FormatFloat(mascara, v);
}

// Spreads the parts between "|" over the width with equal gaps, the remainder to the last gaps; tags
// take no columns.
QString espalhar(const QString &texto, int largura)
{
    const QStringList partes = texto.split(QLatin1Char('|'));
    int ocupado = 0;
    // Widths are counted without tags, so a part such as "<n>1,00</n>" takes four columns.
    for (const QString &p : partes)
        ocupado += int(TPdvPosPrinter::RemoverTags(p).size());
    // A single part is padded on the right. Leaving here also keeps the gap count below from being
    // zero, which would divide by zero.
    if (partes.size() == 1)
        return texto + QString(std::max(0, largura - ocupado), QLatin1Char(' '));
    const int lacunas = int(partes.size()) - 1;
    // Parts already wider than the line leave no free columns: they are joined without gaps,
    // nothing is cut and the result exceeds the width.
    const int livre = std::max(0, largura - ocupado);
    const int base = livre / lacunas;
    const int resto = livre % lacunas;
    QString r = partes.first();
    // For "A|B|C" over 10 columns, 7 are free for 2 gaps: base 3, remainder 1, so the first gap
    // gets 3 spaces and the second 4.
    for (int i = 1; i <= lacunas; ++i)
        r += QString(base + (i > lacunas - resto ? 1 : 0), QLatin1Char(' ')) + partes.at(i);
    return r;
}

// Greedy word wrap; line breaks in the text are kept, a word longer than a line is cut.
QString quebrarLinhas(const QString &texto, int colunas)
{
    // With no positive width the cutting loop below would never shorten the word, so the text goes
    // back unwrapped.
    if (colunas <= 0)
        return texto;
    QStringList saida;
    const QStringList linhas = QString(texto).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
    for (const QString &linha : linhas) {
        QString atual;
        // Skipping empty parts collapses runs of spaces and drops indentation.
        const QStringList palavras = linha.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (QString p : palavras) {
            // The pending line is flushed first to keep the word order. At 4 columns "abcdefghij"
            // yields "abcd" and "efgh", and "ij" starts the next line, where following words may
            // join it.
            while (p.size() > colunas) {
                if (!atual.isEmpty()) {
                    saida << atual;
                    atual.clear();
                }
                saida << p.left(colunas);
                p = p.mid(colunas);
            }
            if (atual.isEmpty())
                atual = p;
            else if (atual.size() + 1 + p.size() <= colunas)
                atual += QLatin1Char(' ') + p;
            else {
                saida << atual;
                atual = p;
            }
        }
        // Runs even when no word was found, so a blank line in the text stays a blank line.
        saida << atual;
    }
    return saida.join(QLatin1Char('\n'));
}

QString negrito(const QString &texto, const QString &trecho)
{
    // Replacing an empty string would insert the tags at every position of the text.
    if (trecho.isEmpty())
        return texto;
    // Every occurrence is made bold. The match is literal, so the excerpt must be escaped the same
    // way as the text.
    QString r = texto;
    return r.replace(trecho, QStringLiteral("<n>") + trecho + QStringLiteral("</n>"));
}

// An invalid date or time formats as an empty string, leaving the separator in place.
QString dataHora(const QDate &d, const QTime &t)
{
    return d.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" - ") + t.toString(QStringLiteral("hh:mm:ss"));
}

// Pads to nine digits in three groups: 123456 becomes 000, 123 and 456 with the group separator
// between them.
QString serie(int nserieSAT)
{
    return FormatFloat(QStringLiteral("000,000,000"), double(nserieSAT));
}

} // namespace

// ---- base -------------------------------------------------------------------------------------------

TPdvSATExtratoClass::~TPdvSATExtratoClass()
{
    // Clears the component's pointer to this object before the object goes away.
    SetPdvSAT(nullptr);
}

// Keeps the link one to one in both directions: the old component forgets this receipt, and a
// receipt the new component held before forgets that component.
void TPdvSATExtratoClass::SetPdvSAT(TPdvSAT *AValue)
{
    if (AValue == m_pdvSAT)
        return;
    // The old component is cleared just when it still points here; by now it may hold another
    // receipt.
    if (m_pdvSAT && m_pdvSAT->m_extrato == this)
        m_pdvSAT->m_extrato = nullptr;
    m_pdvSAT = AValue;
    if (m_pdvSAT) {
        // The displaced receipt's field is written directly, as the component's own pointer is
        // overwritten on the next line.
        if (m_pdvSAT->m_extrato && m_pdvSAT->m_extrato != this)
            m_pdvSAT->m_extrato->m_pdvSAT = nullptr;
        m_pdvSAT->m_extrato = this;
    }
}

QString TPdvSATExtratoClass::CalcularConteudoQRCode(const QString &ID, const QDateTime &dEmi_hEmi, Currency vCFe,
                                                    const QString &CNPJCPF, const QString &assinaturaQRCODE)
{
    // Five fields joined by "|". A consumer without a document leaves the fourth field empty
    // rather than dropping it, so the signature stays in fifth place. The footers pass the ID as
    // digits without its prefix.
    return ID + QLatin1Char('|') + dEmi_hEmi.toString(QStringLiteral("yyyyMMddHHmmss")) + QLatin1Char('|')
        + FormatarDecimalPonto(2, vCFe) + QLatin1Char('|') + CNPJCPF.trimmed() + QLatin1Char('|') + assinaturaQRCODE;
}

QString TPdvSATExtratoClass::GetPathPDF() const
{
    // With the separator option, "C:/out" gives "C:/out/SAT/" and an empty path gives the relative
    // "SAT/". A path already ending in either slash gets no second one. Without the option the
    // path is returned untouched.
    QString p = PathPDF;
    if (UsaSeparadorPathPDF) {
        if (!p.isEmpty() && !p.endsWith(QLatin1Char('/')) && !p.endsWith(QLatin1Char('\\')))
            p += QLatin1Char('/');
        p += QStringLiteral("SAT/");
    }
    return p;
}

void TPdvSATExtratoClass::SetDocumentos(TCFe *ACFe, TCFeCanc *ACFeCanc, TPdvSATExtratoLayOut ALayOut,
                                        QIODevice *AStream)
{
    // The component is demanded just when a document was not passed in, so a receipt given its
    // documents works without one.
    auto exigeSAT = [this]() {
        if (!m_pdvSAT)
            throw EPdvSATErro(QStringLiteral("Componente PdvSAT não atribuído"));
    };
    if (ACFe) {
        // Only the pointer is kept. The caller's document must outlive the printing that follows.
        m_cfe = ACFe;
    } else {
        exigeSAT();
        m_cfe = &m_pdvSAT->CFe;
    }
    // The cancellation document is looked up for this layout alone; the other layouts leave
    // m_cfeCanc as it was.
    if (ALayOut == lCancelamento) {
        if (ACFeCanc) {
            m_cfeCanc = ACFeCanc;
        } else {
            exigeSAT();
            m_cfeCanc = &m_pdvSAT->CFeCanc;
        }
    }
    m_layOut = ALayOut;
    m_stream = AStream;
    // A text already set is respected; the default, which depends on the issuer's cUF, fills in
    // just for an empty one.
    if (MsgAppQRCode.isEmpty()) {
        const QString app = m_cfe->ide.cUF == 35 ? QStringLiteral("De olho na nota")
                                                 : QStringLiteral("Sua Nota Tem Valor");
        MsgAppQRCode = QStringLiteral("Consulte o QR Code pelo aplicativo  \"%1\", disponível na AppStore (Apple) "
                                      "e PlayStore (Android)").arg(app);
    }
}

// These base versions select documents and layout and print nothing; the ESC/POS overrides call
// them first and then generate the lines.
void TPdvSATExtratoClass::ImprimirExtrato(TCFe *ACFe) { SetDocumentos(ACFe, nullptr, lCompleto); }
void TPdvSATExtratoClass::ImprimirExtratoResumido(TCFe *ACFe) { SetDocumentos(ACFe, nullptr, lResumido); }
void TPdvSATExtratoClass::ImprimirExtratoCancelamento(TCFe *ACFe, TCFeCanc *ACFeCanc)
{
    SetDocumentos(ACFe, ACFeCanc, lCancelamento);
}
void TPdvSATExtratoClass::ImprimirExtrato(QIODevice *AStream, TCFe *ACFe)
{
    SetDocumentos(ACFe, nullptr, lCompleto, AStream);
}
void TPdvSATExtratoClass::ImprimirExtratoResumido(QIODevice *AStream, TCFe *ACFe)
{
    SetDocumentos(ACFe, nullptr, lResumido, AStream);
}
void TPdvSATExtratoClass::ImprimirExtratoCancelamento(QIODevice *AStream, TCFe *ACFe, TCFeCanc *ACFeCanc)
{
    SetDocumentos(ACFe, ACFeCanc, lCancelamento, AStream);
}

// ---- ESC/POS ----------------------------------------------------------------------------------------

TPdvPosPrinter &TPdvSATExtratoESCPOS::Impressora_()
{
    // The generating methods use m_posPrinter directly, so each printing entry point goes through
    // here before the first of them.
    if (!m_posPrinter)
        throw EPdvSATErro(QStringLiteral("Componente PosPrinter não associado"));
    return *m_posPrinter;
}

bool TPdvSATExtratoESCPOS::ModoQRLateral() const
{
    // This answer moves data between parts of the receipt: when true, the header omits the
    // consumer and the footer prints consumer, serial number and date beside the QR code. Since
    // ImprimeQRCode takes part, turning the QR code off brings those lines back to their usual
    // places.
    return ImprimeQRCode && ImprimeQRCodeLateral && !m_posPrinter->TagsNaoSuportadas.contains(QStringLiteral("<mp>"));
}

bool TPdvSATExtratoESCPOS::ModoLogoLateral() const
{
    // Independent of the QR code's mode; both merely share the need for the page-mode tag.
    return !m_posPrinter->ConfigLogo.IgnorarLogo && ImprimeLogoLateral
        && !m_posPrinter->TagsNaoSuportadas.contains(QStringLiteral("<mp>"));
}

// Columns of the condensed font, to be used for text under the <c> tag; N() serves lines in the
// normal font. Mixing them up breaks the alignment on paper.
int TPdvSATExtratoESCPOS::W() const { return m_posPrinter->ColunasFonteCondensada; }
int TPdvSATExtratoESCPOS::N() const { return m_posPrinter->ColunasFonteNormal; }

// One call adds one buffer entry, tags included. Nothing goes to the printer until Imprimir.
void TPdvSATExtratoESCPOS::Linha(const QString &texto) { m_posPrinter->Buffer << texto; }

void TPdvSATExtratoESCPOS::GerarCabecalho(bool cancelamento)
{
    const TCFe &c = *CFe();
    const auto &e = c.Emit.EnderEmit;
    // Blank parts are skipped together with their separators, so a missing complement leaves no
    // double space.
    QString endereco = e.xLgr.trimmed();
    if (!e.nro.trimmed().isEmpty())
        endereco += QStringLiteral(", ") + e.nro.trimmed();
    endereco += QLatin1Char(' ');
    if (!e.xCpl.trimmed().isEmpty())
        endereco += e.xCpl.trimmed() + QLatin1Char(' ');
    if (!e.xBairro.trimmed().isEmpty())
        endereco += e.xBairro.trimmed() + QLatin1Char(' ');
    // The postal code is a number and loses leading zeros: 1234567 is padded to "01234567" and
    // printed as "01234-567".
    const QString cep = QStringLiteral("%1").arg(e.CEP, 8, 10, QLatin1Char('0'));
    endereco += e.xMun.trimmed() + QLatin1Char('-') + CodigoUFParaSigla(c.ide.cUF) + QLatin1Char(' ') + cep.left(5)
        + QLatin1Char('-') + cep.mid(5);

    const QString fant = c.Emit.xFant.trimmed();
    if (ModoLogoLateral()) {
        QString texto = fant.isEmpty() ? QString() : fant + QLatin1Char('\n');
        texto += c.Emit.xNome + QLatin1Char('\n') + endereco;
        // The text gets half the line less two columns, 30 when W() is 64. Wrapping comes before
        // escaping, so escape sequences neither count as columns nor get split.
        texto = quebrarLinhas(texto, W() / 2 - 2);
        const int linhas = int(texto.count(QLatin1Char('\n'))) + 1;
        // The trade name is made bold, or the company name when there is none. Text and excerpt
        // are both escaped so that they still match.
        texto = negrito(TPdvPosPrinter::EscaparTexto(texto),
                        TPdvPosPrinter::EscaparTexto(fant.isEmpty() ? c.Emit.xNome : fant));
        // Both regions share this height, the text's own but at least 230, so neither is cut short
        // by the other.
        const int h = std::max(230, m_posPrinter->CalcularAlturaTexto(linhas));
        QString logo = QStringLiteral("</zera><mp>") + m_posPrinter->ConfigurarRegiaoModoPagina(0, 0, h, 290, 0);
        // One line feed fewer than there are text lines moves the logo down beside taller text.
        if (AjusteDeAlturaLogoLateral)
            logo += QString(linhas - 1, QChar(10));
        Linha(logo + QStringLiteral("</logo>"));
        // The second region starts at 290, where the first one's width ends. The closing page-mode
        // tag must come here, after both regions are filled.
        Linha(m_posPrinter->ConfigurarRegiaoModoPagina(290, 0, h, 325, 0) + QStringLiteral("</ae><c>") + texto
              + QStringLiteral("</mp>"));
    } else {
        Linha(QStringLiteral("</zera></ce></logo>"));
        Linha(QStringLiteral("<n>") + TPdvPosPrinter::EscaparTexto(c.Emit.xFant) + QStringLiteral("</n>"));
        Linha(QStringLiteral("<c>") + TPdvPosPrinter::EscaparTexto(c.Emit.xNome));
        Linha(TPdvPosPrinter::EscaparTexto(quebrarLinhas(endereco, W())));
    }

    QString ident = QStringLiteral("</ce><c>CNPJ:") + formatarCNPJCPF(c.Emit.CNPJ) + QStringLiteral(" IE:")
        + c.Emit.IE.trimmed();
    // A registration of "0" is treated like a blank one and left out.
    if (!c.Emit.IM.trimmed().isEmpty() && c.Emit.IM.trimmed() != QLatin1String("0"))
        ident += QStringLiteral(" IM:") + c.Emit.IM.trimmed();
    Linha(ident);

    // A cancellation shows its own document's number, while the environment is read from the sale.
    // In the test environment the number is zeros whatever its value; otherwise 12 becomes
    // "000012".
    const int nCFe = cancelamento ? CFeCanc()->ide.nCFe : c.ide.nCFe;
    const QString numero = c.ide.tpAmb == taHomologacao ? QStringLiteral("000000")
                                                        : QStringLiteral("%1").arg(nCFe, 6, 10, QLatin1Char('0'));
    Linha(QStringLiteral("</ce><c><n>EXTRATO No. <e>") + numero + QStringLiteral("</e>")
          + QStringLiteral(" do CUPOM FISCAL ELETRÔNICO - SAT</n>"));
    if (cancelamento) {
        Linha(QStringLiteral("</ce></fn><n>CANCELAMENTO</n>"));
        Linha(QStringLiteral("<c><n>DADOS DO CUPOM FISCAL ELETRÔNICO CANCELADO</n>"));
    }
    if (c.ide.tpAmb == taHomologacao) {
        Linha(QStringLiteral("</ce></fn>"));
        Linha(QStringLiteral(" = T E S T E ="));
        Linha(QStringLiteral(" "));
        for (int i = 0; i < 3; ++i)
            Linha(QString(N(), QLatin1Char('>')));
        Linha(QStringLiteral(" "));
    }
    // With the QR code at the side, GerarRodape prints the consumer instead.
    if (!ModoQRLateral()) {
        // Remembers whether a consumer line came out, so that the closing rule isn't drawn under
        // nothing.
        bool impresso = false;
        const QString doc = c.Dest.CNPJCPF.trimmed();
        if (ImprimeCPFNaoInformado || !doc.isEmpty()) {
            Linha(QStringLiteral("</ae><c></linha_simples>"));
            Linha(QStringLiteral("CPF/CNPJ do Consumidor: ")
                  + (doc.isEmpty() ? QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO") : formatarCNPJCPF(doc)));
            impresso = true;
        }
        if (!c.Dest.xNome.trimmed().isEmpty()) {
            Linha(QStringLiteral("Razão Social/Nome: ") + TPdvPosPrinter::EscaparTexto(c.Dest.xNome));
            impresso = true;
        }
        if (impresso && !cancelamento)
            Linha(QStringLiteral("</linha_simples>"));
    }
}

void TPdvSATExtratoESCPOS::GerarItens()
{
    const TCFe &c = *CFe();
    Linha(QStringLiteral("</ae><c>") + espalhar(QStringLiteral("#|COD|DESC|QTD|UN|VL UN R$|(VL TR R$)*|VL ITEM R$"), W()));
    Linha(QStringLiteral("</linha_simples>"));
    for (int i = 0; i < c.Det.Count(); ++i) {
        const auto &det = *c.Det.Items(i);
        const auto &p = det.Prod;
        const QString numero = QStringLiteral("%1").arg(det.nItem, 3, 10, QLatin1Char('0'));
        // The EAN needs both the option and a non-blank value; otherwise the product's own code is
        // used.
        const QString codigo = ImprimeCodigoEan && !p.cEAN.trimmed().isEmpty() ? p.cEAN.trimmed() : p.cProd.trimmed();
        const QString descricao = p.xProd.trimmed();
        // Whole quantities lose their decimals: 3.000 prints as "3", while 1.5 doesn't survive the
        // round trip through an integer and takes the mask.
        const QString qtd = p.qCom == double(qint64(p.qCom)) ? QString::number(qint64(p.qCom))
                                                             : FormatFloat(MaskqCom, p.qCom);
        const QString un = p.uCom.trimmed();
        const QString vun = FormatFloat(p.EhCombustivel ? QStringLiteral(",0.000") : MaskvUnCom, p.vUnCom);
        const Currency vtr = det.Imposto.vItem12741;
        // Without an approximate tax a single space still separates the unit price from the total.
        const QString trib = vtr > Currency() ? QStringLiteral(" (") + moeda(vtr) + QStringLiteral(") ")
                                              : QStringLiteral(" ");
        const QString total = moeda(p.vProd);
        if (ImprimeEmUmaLinha) {
            QString linha = numero + QLatin1Char(' ') + codigo + QLatin1Char(' ') + QStringLiteral("[DesProd] ") + qtd
                + QLatin1Char(' ') + un + QStringLiteral(" X ") + vun + trib + total;
            // The 9 gives back the length of the "[DesProd]" placeholder. If W() is 48 and the
            // line measures 45, the description gets 48 - 45 + 9 = 12 columns, cut or padded to
            // fit. When the other fields leave no room it disappears.
            const int espaco = std::max(0, W() - int(linha.size()) + 9);
            const QString desc = descricao.left(espaco).leftJustified(espaco, QLatin1Char(' '));
            // Escaping follows the cut, since escaped text can be longer than what is printed.
            linha.replace(QStringLiteral("[DesProd]"), TPdvPosPrinter::EscaparTexto(desc));
            Linha(QStringLiteral("</ae><c>") + linha);
        } else {
            Linha(QStringLiteral("</ae><c>") + numero + QLatin1Char(' ') + codigo + QLatin1Char(' ')
                  + TPdvPosPrinter::EscaparTexto(descricao));
            // Under 48 columns the three parts are spread evenly. From 48 up the quantity, unit
            // and price fill fixed columns, 15 + 1 + 6 + 3 + 13 = 38, which line up from item to
            // item unless a value overflows its field.
            const QString valores = W() < 48
                ? qtd + QLatin1Char('|') + un + QStringLiteral(" X ") + vun + QLatin1Char('|') + trib + total
                : qtd.leftJustified(15) + QLatin1Char(' ') + un.leftJustified(6) + QStringLiteral(" X ")
                    + vun.leftJustified(13) + QLatin1Char('|') + trib + total;
            Linha(QStringLiteral("</ae><c>") + espalhar(valores, W()));
        }
        // Set when an adjustment line is printed, so that a blank line separates this item from
        // the next; the last item gets none.
        bool extra = false;
        auto valor = [&](const QString &rotulo, Currency v, const QString &mascara) {
            Linha(QStringLiteral("</ae><c>") + espalhar(rotulo + QLatin1Char('|') + moeda(v, mascara), W()));
            extra = true;
        };
        const QString menos = QStringLiteral("-,0.00");
        const QString mais = QStringLiteral("+,0.00");
        if (ImprimeDescAcrescItem) {
            if (p.vDesc > Currency())
                valor(QStringLiteral("desconto sobre item"), p.vDesc, menos);
            if (p.vOutro > Currency())
                valor(QStringLiteral("acréscimo sobre item"), p.vOutro, mais);
            if (p.vRatDesc > Currency())
                valor(QStringLiteral("rateio de desconto sobre subtotal"), p.vRatDesc, menos);
            if (p.vRatAcr > Currency())
                valor(QStringLiteral("rateio de acréscimo sobre subtotal"), p.vRatAcr, mais);
        }
        // The ISSQN deduction doesn't depend on ImprimeDescAcrescItem, and its calculation base is
        // shown just along with it.
        if (det.Imposto.ISSQN.vDeducISSQN > Currency()) {
            valor(QStringLiteral("dedução para ISSQN"), det.Imposto.ISSQN.vDeducISSQN, menos);
            valor(QStringLiteral("base de cálculo ISSQN"), det.Imposto.ISSQN.vBC, menos);
        }
        if (extra && i < c.Det.Count() - 1)
            Linha(QStringLiteral(" "));
    }
}

void TPdvSATExtratoESCPOS::GerarTotais()
{
    const TCFe &c = *CFe();
    const auto &t = c.Total;
    Linha(QStringLiteral("</ae><c> "));
    // Surcharges less discounts of the items. With 2.00 and 5.00, d is -3.00 and prints as 3.00
    // under the minus mask; equal amounts cancel out and print no line.
    const Currency d = t.ICMSTot.vOutro - t.ICMSTot.vDesc;
    // The gross total appears just when some adjustment makes it worth comparing with the final
    // total.
    if (d != Currency() || t.DescAcrEntr.vDescSubtot != Currency() || t.DescAcrEntr.vAcresSubtot != Currency())
        Linha(espalhar(QStringLiteral("Total Bruto de Itens|") + moeda(t.ICMSTot.vProd), W()));
    if (d != Currency()) {
        const bool negativo = d < Currency();
        Linha(espalhar(QStringLiteral("Total de descontos/acréscimos sobre item|")
                           + moeda(negativo ? Currency() - d : d,
                                   negativo ? QStringLiteral("-,0.00") : QStringLiteral("+,0.00")),
                       W()));
    }
    if (t.DescAcrEntr.vDescSubtot > Currency())
        Linha(espalhar(QStringLiteral("Desconto sobre subtotal|") + moeda(t.DescAcrEntr.vDescSubtot, QStringLiteral("-,0.00")), W()));
    if (t.DescAcrEntr.vAcresSubtot > Currency())
        Linha(espalhar(QStringLiteral("Acréscimo sobre subtotal|") + moeda(t.DescAcrEntr.vAcresSubtot, QStringLiteral("+,0.00")), W()));
    // The expanded font has its own column count; spreading over W() or N() would overrun the
    // line.
    Linha(QStringLiteral("</ae></fn><e>")
          + espalhar(QStringLiteral("TOTAL R$|") + moeda(t.vCFe), m_posPrinter->ColunasFonteExpandida)
          + QStringLiteral("</e>"));
}

void TPdvSATExtratoESCPOS::GerarTotaisCancelamento()
{
    // The amount comes from the cancelled sale, not from the cancellation document.
    Linha(QStringLiteral("</ae></fn><n>TOTAL R$</n> ") + moeda(CFe()->Total.vCFe));
}

void TPdvSATExtratoESCPOS::GerarPagamentos()
{
    const TCFe &c = *CFe();
    // Payments are set in the normal font, so their lines are spread over N() instead of W().
    Linha(QStringLiteral("</ae></fn> "));
    for (int i = 0; i < c.Pagto.Count(); ++i) {
        const auto &mp = *c.Pagto.Items(i);
        Linha(espalhar(CodigoMPParaDescricao(mp.cMP) + QLatin1Char('|') + moeda(mp.vMP), N()));
    }
    if (c.Pagto.vTroco > Currency())
        Linha(espalhar(QStringLiteral("Troco R$|") + moeda(c.Pagto.vTroco), N()));
}

void TPdvSATExtratoESCPOS::GerarObsFisco()
{
    const TCFe &c = *CFe();
    const bool simples = c.Emit.cRegTrib == RTSimplesNacional;
    // The same three conditions that lead to text below, so the blank line never stands alone.
    if (c.InfAdic.obsFisco.Count() > 0 || c.obsFisco.Count() > 0 || simples)
        Linha(QStringLiteral("</ae><c> "));
    if (simples)
        Linha(QStringLiteral("ICMS a ser recolhido conforme LC 123/2006 - Simples Nacional"));
    // The notes can sit in two lists; those under InfAdic come first, each as field, hyphen and
    // text.
    for (const auto *lista : {&c.InfAdic.obsFisco, &c.obsFisco})
        for (int i = 0; i < lista->Count(); ++i)
            Linha(TPdvPosPrinter::EscaparTexto(lista->Items(i)->xCampo + QLatin1Char('-') + lista->Items(i)->xTexto));
}

void TPdvSATExtratoESCPOS::GerarDadosEntrega()
{
    const auto &e = CFe()->Entrega;
    // The state is not part of the test, so an address holding nothing but a UF prints no block.
    if ((e.xLgr + e.nro + e.xCpl + e.xBairro + e.xMun).trimmed().isEmpty())
        return;
    QString texto = QStringLiteral("ENDEREÇO DE ENTREGA: ") + e.xLgr.trimmed() + QLatin1Char(' ');
    if (!e.nro.trimmed().isEmpty())
        texto += QStringLiteral(", ") + e.nro.trimmed();
    texto += QLatin1Char(' ');
    if (!e.xCpl.trimmed().isEmpty())
        texto += e.xCpl.trimmed() + QLatin1Char(' ');
    if (!e.xBairro.trimmed().isEmpty())
        texto += e.xBairro.trimmed() + QLatin1Char(' ');
    texto += e.xMun.trimmed() + QLatin1Char('-') + e.UF.trimmed();
    // Wrap, escape, then bold: the bold tags go in last so that they are neither counted as
    // columns nor escaped.
    texto = negrito(TPdvPosPrinter::EscaparTexto(quebrarLinhas(texto, W())), QStringLiteral("ENDEREÇO DE ENTREGA:"));
    Linha(QStringLiteral("</ae><c> "));
    Linha(texto);
}

void TPdvSATExtratoESCPOS::GerarObsContribuinte(bool resumido)
{
    const TCFe &c = *CFe();
    const bool lei = ImprimeMsgOlhoNoImposto && c.Total.vCFeLei12741 > Currency();
    // Returns before the heading, which would otherwise stand without content.
    if (c.InfAdic.infCpl.isEmpty() && !lei)
        return;
    Linha(QStringLiteral("</ae></fn> "));
    Linha(QStringLiteral("OBSERVAÇÕES DO CONTRIBUINTE"));
    if (!c.InfAdic.infCpl.isEmpty()) {
        QString cpl = c.InfAdic.infCpl;
        // A semicolon stands for a line break, which the wrapping preserves: "a;b" prints on two
        // lines.
        cpl.replace(QLatin1Char(';'), QLatin1Char('\n'));
        Linha(QStringLiteral("<c>") + TPdvPosPrinter::EscaparTexto(quebrarLinhas(cpl, W())));
    }
    // The asterisk refers to the item table's tax column, absent from the short receipt. With the
    // QR code at the side, GerarRodape adds this legend to the side text.
    if (!resumido && !ModoQRLateral())
        Linha(QStringLiteral("<c>*Valor aproximado dos tributos do item"));
    if (lei) {
        // The bold tags may sit inside the spread text because their characters take no columns
        // there.
        Linha(QStringLiteral("<c>") + espalhar(QStringLiteral("Valor aproximado dos tributos deste cupom R$|<n>")
                                                   + moeda(c.Total.vCFeLei12741) + QStringLiteral("</n>"),
                                               W()));
        Linha(QStringLiteral("(conforme Lei Fed. 12.741/2012)"));
    }
}

void TPdvSATExtratoESCPOS::GerarChave(const QString &chave, bool cancelamento)
{
    // Falls back to plain code128 on a printer that lists code128c as unsupported.
    const QString tag = m_posPrinter->TagsNaoSuportadas.contains(QStringLiteral("<code128c>"))
        ? QStringLiteral("code128") : QStringLiteral("code128c");
    const bool subsetC = tag == QLatin1String("code128c");
    auto barra = [&](const QString &k) {
        Linha(QLatin1Char('<') + tag + QLatin1Char('>') + k + QStringLiteral("</") + tag + QLatin1Char('>'));
    };
    // rSim forces one line. rAuto accepts it just for code128c, on a cancellation or when the key
    // fits in N() - 2: with 44 digits, 48 columns give one barcode (46 >= 44) and 42 give two (40
    // < 44).
    const bool umaLinha = ImprimeChaveEmUmaLinha == rSim
        || (ImprimeChaveEmUmaLinha == rAuto && subsetC && (cancelamento || N() - 2 >= chave.size()));
    if (umaLinha) {
        barra(chave);
    } else {
        // Subset C encodes digits in pairs, so each half of a 44-digit key needs an even length,
        // here 22.
        barra(chave.left(22));
        barra(chave.mid(22));
    }
}

void TPdvSATExtratoESCPOS::GerarRodape(bool cancelamento)
{
    // Prints the sale's own key and QR code, on a cancellation too; GerarRodapeCancelamento then
    // adds those of the cancellation.
    const TCFe &c = *CFe();
    const QString dh = dataHora(c.ide.dEmi(), c.ide.hEmi());
    if (ModoQRLateral()) {
        Linha(QStringLiteral(" "));
    } else {
        if (!cancelamento)
            Linha(QStringLiteral("</fn></linha_simples>"));
        Linha(QStringLiteral("</ce></fn>SAT No. <n>") + serie(c.ide.nserieSAT) + QStringLiteral("</n>"));
        Linha(dh);
    }
    const QString k = digitos(c.infCFe.ID);
    const QString agrupada = chaveAgrupada(c.infCFe.ID);
    // For a 44-digit key, 54 columns or more print it in groups, 44 to 53 print it unbroken, and
    // fewer split it into two lines of 22.
    const QString cabe = agrupada.size() <= W() ? agrupada : k;
    if (cabe.size() > W()) {
        Linha(QStringLiteral("</ce><c>") + k.left(22));
        Linha(k.mid(22));
    } else {
        Linha(QStringLiteral("</ce><c>") + cabe);
    }
    GerarChave(k, false);
    // The application message goes with the QR code, so it is left out here as well.
    if (!ImprimeQRCode)
        return;
    const QString qr = QStringLiteral("<qrcode_tipo>2</qrcode_tipo><qrcode_error>0</qrcode_error><qrcode>")
        + CalcularConteudoQRCode(k, QDateTime(c.ide.dEmi(), c.ide.hEmi()), c.Total.vCFe, c.Dest.CNPJCPF.trimmed(),
                                 c.ide.assinaturaQRCODE)
        + QStringLiteral("</qrcode>");
    if (ModoQRLateral()) {
        const QString doc = c.Dest.CNPJCPF.trimmed();
        QString nome = c.Dest.xNome.trimmed();
        // The placeholder needs both name and document missing, and the option on; with the option
        // off the consumer line is dropped altogether.
        if (nome.isEmpty() && ImprimeCPFNaoInformado && doc.isEmpty())
            nome = QStringLiteral("NÃO IDENTIFICADO");
        QString lado;
        if (!doc.isEmpty() || !nome.isEmpty())
            lado += QStringLiteral("Consumidor: ") + formatarCNPJCPF(doc)
                + (!doc.isEmpty() && !nome.isEmpty() ? QStringLiteral(" - ") : QString()) + nome + QLatin1Char('\n');
        lado += QStringLiteral("No.Série do SAT:") + serie(c.ide.nserieSAT) + QLatin1Char('\n') + dh + QLatin1Char('\n');
        if (!MsgAppQRCode.isEmpty())
            lado += QLatin1Char('\n') + MsgAppQRCode + QLatin1Char('\n');
        if (!cancelamento && ImprimeMsgOlhoNoImposto)
            lado += QStringLiteral("\n*Valor aproximado dos tributos do item");
        // Wrapped to the side column before the escaping and bold tags are added, for the count of
        // lines below to match what is printed.
        lado = quebrarLinhas(lado, W() / 2 - 2);
        const int linhas = int(lado.count(QLatin1Char('\n'))) + 1;
        lado = negrito(negrito(TPdvPosPrinter::EscaparTexto(lado), QStringLiteral("Consumidor:")),
                       QStringLiteral("No.Série do SAT:"));
        // The QR code's height is calculated from its string; the taller of code and text sets the
        // height of both regions.
        const int q = m_posPrinter->CalcularAlturaQRCodeAlfaNumM(TPdvPosPrinter::RemoverTags(qr));
        const int h = std::max(q, m_posPrinter->CalcularAlturaTexto(linhas));
        // Centres the code in the left 290, taking half its height as its width: q = 300 gives
        // (290 - 150) / 2 = 70, leaving a region 220 wide. From 580 up the margin is 0.
        const int esquerda = std::max(0, 290 - q / 2) / 2;
        Linha(QStringLiteral("<mp>") + m_posPrinter->ConfigurarRegiaoModoPagina(esquerda, 0, h, 290 - esquerda, 0) + qr);
        Linha(m_posPrinter->ConfigurarRegiaoModoPagina(290, 0, h, 325, 0) + QStringLiteral("</ce><c>") + lado
              + QStringLiteral("</mp>"));
    } else {
        Linha(qr);
        // On a cancellation the message is held back here, and GerarRodapeCancelamento prints it
        // after the second QR code.
        if (!cancelamento && !MsgAppQRCode.isEmpty())
            Linha(QStringLiteral("</ce><c>") + quebrarLinhas(MsgAppQRCode, W()));
    }
}

void TPdvSATExtratoESCPOS::GerarRodapeCancelamento()
{
    // Key, serial number, signature, total and consumer all come from the cancellation document
    // from here on.
    const TCFeCanc &c = *CFeCanc();
    const QString dh = dataHora(c.ide.dEmi(), c.ide.hEmi());
    Linha(QStringLiteral("</fn></linha_simples>"));
    Linha(QStringLiteral("</ce><n>DADOS DO CUPOM FISCAL ELETRÔNICO DE CANCELAMENTO</n>"));
    if (!ModoQRLateral()) {
        Linha(QStringLiteral("SAT No. <n>") + serie(c.ide.nserieSAT) + QStringLiteral("</n>"));
        Linha(dh);
    }
    const QString k = digitos(c.infCFe.ID);
    const QString agrupada = chaveAgrupada(c.infCFe.ID);
    Linha(QStringLiteral("<c>") + (agrupada.size() > W() ? k : agrupada));
    // Passing true lets rAuto print the code128c barcode on one line whatever the column count.
    GerarChave(k, true);
    if (!ImprimeQRCode)
        return;
    const QString qr = QStringLiteral("<qrcode_tipo>2</qrcode_tipo><qrcode_error>0</qrcode_error><qrcode>")
        + CalcularConteudoQRCode(k, QDateTime(c.ide.dEmi(), c.ide.hEmi()), c.Total.vCFe, c.Dest.CNPJCPF.trimmed(),
                                 c.ide.assinaturaQRCODE)
        + QStringLiteral("</qrcode>");
    if (ModoQRLateral()) {
        QString lado = quebrarLinhas(QStringLiteral("No.Série do SAT:") + serie(c.ide.nserieSAT) + QLatin1Char('\n') + dh,
                                     W() / 2 - 2);
        const int linhas = int(lado.count(QLatin1Char('\n'))) + 1;
        lado = negrito(lado, QStringLiteral("No.Série do SAT:"));
        const int q = m_posPrinter->CalcularAlturaQRCodeAlfaNumM(TPdvPosPrinter::RemoverTags(qr));
        const int h = std::max(q, m_posPrinter->CalcularAlturaTexto(linhas));
        // Same centring as in GerarRodape, so the two QR codes of a cancellation line up when
        // their heights are equal.
        const int esquerda = std::max(0, 290 - q / 2) / 2;
        Linha(QStringLiteral("<mp>") + m_posPrinter->ConfigurarRegiaoModoPagina(esquerda, 0, h, 290 - esquerda, 0) + qr);
        Linha(m_posPrinter->ConfigurarRegiaoModoPagina(290, 0, h, 325, 0) + QStringLiteral("</ce><c>") + lado
              + QStringLiteral("</mp>"));
    } else {
        Linha(qr);
        if (!MsgAppQRCode.isEmpty())
            Linha(QStringLiteral("</ce><c>") + quebrarLinhas(MsgAppQRCode, W()));
    }
}

void TPdvSATExtratoESCPOS::GerarFechamento()
{
    const QString sistema = Sistema.trimmed();
    // The hyphen joins the two texts just when both exist; with neither, the rule above them is
    // omitted too.
    if (!sistema.isEmpty() || !Site.isEmpty()) {
        Linha(QStringLiteral("</linha_simples>"));
        Linha(QStringLiteral("</ce><c>")
              + TPdvPosPrinter::EscaparTexto(quebrarLinhas(
                  sistema + (!sistema.isEmpty() && !Site.isEmpty() ? QStringLiteral(" - ") : QString()) + Site, W())));
    }
    Linha(m_posPrinter->CortaPapel ? QStringLiteral("</corte>") : QStringLiteral("</pular_linhas>"));
    Linha(QStringLiteral("</reset>"));
}

void TPdvSATExtratoESCPOS::Imprimir()
{
    // Sends the whole buffer at once, which is why a failure while generating prints no partial
    // receipt from here.
    m_posPrinter->Imprimir(NumCopias);
}

void TPdvSATExtratoESCPOS::ImprimirExtrato(TCFe *ACFe)
{
    // Must come first: it sets the document the parts below read. A missing document or printer
    // then raises an error before any line is buffered.
    TPdvSATExtratoClass::ImprimirExtrato(ACFe);
    Impressora_().Ativar();
    GerarCabecalho(false);
    GerarItens();
    GerarTotais();
    GerarPagamentos();
    GerarObsFisco();
    GerarDadosEntrega();
    GerarObsContribuinte(false);
    GerarRodape(false);
    GerarFechamento();
    Imprimir();
}

void TPdvSATExtratoESCPOS::ImprimirExtratoResumido(TCFe *ACFe)
{
    TPdvSATExtratoClass::ImprimirExtratoResumido(ACFe);
    Impressora_().Ativar();
    GerarCabecalho(false);
    GerarTotais();
    GerarPagamentos();
    GerarObsFisco();
    GerarDadosEntrega();
    // The short receipt skips GerarItens, and true removes the legend that explains the item
    // table.
    GerarObsContribuinte(true);
    GerarRodape(false);
    GerarFechamento();
    Imprimir();
}

void TPdvSATExtratoESCPOS::ImprimirExtratoCancelamento(TCFe *ACFe, TCFeCanc *ACFeCanc)
{
    TPdvSATExtratoClass::ImprimirExtratoCancelamento(ACFe, ACFeCanc);
    Impressora_().Ativar();
    GerarCabecalho(true);
    GerarTotaisCancelamento();
    // The cancelled sale's footer precedes the cancellation's own, so the paper carries both keys.
    GerarRodape(true);
    GerarRodapeCancelamento();
    GerarFechamento();
    Imprimir();
}

namespace {
[[noreturn]] void semStream()
{
    throw EPdvSATErro(QStringLiteral("Este componente de impressão não da suporte a impressão em Stream"));
}
} // namespace

// The stream versions raise the error before touching any state; their arguments are ignored.
void TPdvSATExtratoESCPOS::ImprimirExtrato(QIODevice *, TCFe *) { semStream(); }
void TPdvSATExtratoESCPOS::ImprimirExtratoResumido(QIODevice *, TCFe *) { semStream(); }
void TPdvSATExtratoESCPOS::ImprimirExtratoCancelamento(QIODevice *, TCFe *, TCFeCanc *) { semStream(); }

QString TPdvSATExtratoESCPOS::GerarImpressaoFiscalMFe(TCFe *ACFe)
{
    SetDocumentos(ACFe, nullptr, lCompleto);
    // A document without a key has nothing to identify it in the text, so it is refused before the
    // buffer is touched.
    if (!CFe() || CFe()->infCFe.ID.isEmpty())
        throw EPdvSATErro(QStringLiteral("Nenhum CFe carregado na memória"));
    TPdvPosPrinter &impressora = Impressora_();
    const bool qr = ImprimeQRCode;
    // The result is plain text, so the QR code is left out. This also turns off ModoQRLateral,
    // which puts consumer, serial number and date back on ordinary lines.
    ImprimeQRCode = false;
    // Its destructor runs on return and on an exception alike, so the caller's QR setting comes
    // back and these lines can't leak into the next printed receipt.
    struct Restaura {
        TPdvSATExtratoESCPOS *self;
        TPdvPosPrinter &impressora;
        bool qr;
        ~Restaura()
        {
            impressora.Buffer.clear();
            self->ImprimeQRCode = qr;
        }
    } restaura{this, impressora, qr};
    GerarCabecalho(false);
    GerarItens();
    GerarTotais();
    GerarPagamentos();
    GerarObsFisco();
    GerarDadosEntrega();
    GerarObsContribuinte(false);
    GerarRodape(false);
    GerarFechamento();
    // The returned text is built before restaura is destroyed and clears the buffer. Neither
    // Ativar nor Imprimir is called, so nothing is printed.
    return TPdvPosPrinter::RemoverTags(impressora.Buffer.join(QLatin1Char('\n')));
}
