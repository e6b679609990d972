/*
 * Lays out a sale as plain text for a fixed-width font: title, customer, items, returned items,
 * totals and instalments. monta builds the lines from top to bottom, adding up quantities and
 * values as it prints them, and MontaResumoVenda joins them and turns a failure into an empty
 * text. The header is read from its current row, so the caller must have it on the sale; the other
 * datasets are read by position through Linha.
 */
#include <queries/montaresumovenda.h>

#include <core/clientdataset.h>
#include <core/currency.h>
#include <core/formats.h>
#include <platform/pdverror.h>

#include <QtCore/QDate>
#include <QtCore/QDebug>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <exception>
#include <stdexcept>

namespace {

// The line width the layout is counted for. Product columns with their blanks make
// 13+1+41+1+14+1+14+1+14 = 100, and the titles' blanks also add up to it, as in 41+15+44, so a
// changed width means recounting them.
constexpr int kLargura = 100;

QString blancos(int n) { return QString(n, QLatin1Char(' ')); }
// Blanks after, cut to n.
QString corta(const QString &texto, int n) { return texto.leftJustified(n, QLatin1Char(' '), true); }
// Blanks after up to n; never cut.
QString esquerda(const QString &texto, int n) { return texto.leftJustified(n, QLatin1Char(' ')); }
// Blanks in front up to n; never cut.
QString direita(const QString &texto, int n) { return texto.rightJustified(n, QLatin1Char(' ')); }

QString quantidade(Currency v) { return FormatFloat(QStringLiteral(",0."), v); }
QString unitario(Currency v) { return FormatFloat(QStringLiteral("###,##0.00"), v); }
QString total(Currency v) { return FormatFloat(QStringLiteral(",0.00"), v); }

QString nomeForma(int codigo)
{
    switch (codigo) {
    case 0: return QStringLiteral("Devolução");
    case 1: return QStringLiteral("Dinheiro");
    case 2: return QStringLiteral("Cheque");
    case 3: return QStringLiteral("Cartão");
    case 4: return QStringLiteral("Crediário");
    case 5: return QStringLiteral("Cred Shop");
    case 6: return QStringLiteral("Débito Folha");
    case 7: return QStringLiteral("Boleto");
    case 8: return QStringLiteral("Dep. Bancário");
    case 9: return QStringLiteral("Pix");
    case 10: return QStringLiteral("Cartão TEF");
    case -5: return QStringLiteral("Cartão presente");
    case -4: return QStringLiteral("Depósito matriz");
    case -1: return QStringLiteral("Crédito");
    default: return QString::number(codigo); // no such form in the till: its code at least
    }
}

// One row of a dataset read by position, so the caller's cursor stays where it is.
class Linha {
public:
    // Keeps a reference to the dataset, so it must not outlive it.
    Linha(const TClientDataSet &ds, int linha) : m_ds(ds), m_linha(linha) {}
    QVariant valor(const char *nome) const
    {
        // A missing column raises an error naming it instead of reading as empty; MontaResumoVenda
        // then logs it and gives no summary.
        const int i = m_ds.fieldIndex(QLatin1String(nome));
        if (i < 0)
            throw PdvError(QString::fromLatin1(nome));
        return m_ds.valueAt(m_linha, i);
    }
    QString texto(const char *nome) const
    {
        const QVariant v = valor(nome);
        return v.isNull() ? QString() : v.toString();
    }
    Currency moeda(const char *nome) const { return Currency::fromVariant(valor(nome)); }
    int inteiro(const char *nome) const { return valor(nome).toInt(); }
    QDate data(const char *nome) const
    {
        // The column may hold a date or a date with time; both end as a plain date, which the day
        // count needs.
        const QVariant v = valor(nome);
        return v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
    }

private:
    const TClientDataSet &m_ds;
    int m_linha;
};

// A dataset that is not open counts as having no rows, so its part of the summary is left out.
int linhas(const TClientDataSet &ds) { return ds.Active() ? ds.viewRowCount() : 0; }

QString campo(const TClientDataSet &cab, const char *nome) { return cab.FieldByName(QLatin1String(nome))->AsString(); }
Currency valorCab(const TClientDataSet &cab, const char *nome)
{
    return cab.FieldByName(QLatin1String(nome))->AsCurrency();
}

QString linhaProduto(const QString &codigo, const QString &mascara, const QString &nome, Currency qtd, Currency pru,
                     Currency subtotal)
{
    const QString ccp = codigo.trimmed();
    const QString impresso = mascara.isEmpty() ? ccp : MaskApply(mascara, ccp, QLatin1Char(' '));
    // Code and name are cut to their columns, but the numbers are not: one wider than 14 pushes
    // the line out rather than losing digits.
    return corta(impresso, 13) + QLatin1Char(' ') + corta(nome, 41) + QLatin1Char(' ') + direita(quantidade(qtd), 14)
           + QLatin1Char(' ') + direita(unitario(pru), 14) + QLatin1Char(' ') + direita(unitario(subtotal), 14);
}

QString cliente(const TClientDataSet &cab)
{
    // Without a document number the sale is printed as a final consumer's, even if COL_RAZ has a
    // name.
    const QString inscricao = campo(cab, "MOV_INC").trimmed();
    if (inscricao.isEmpty())
        return QStringLiteral("Cliente.: CONSUMIDOR FINAL");
    const QString tipo = campo(cab, "MOV_TPC").trimmed();
    QString documento;
    if (tipo == QLatin1String("CPF"))
        documento = QStringLiteral("CPF.: ") + MaskApply(QStringLiteral("999.999.999-99;0;"), inscricao);
    else if (tipo == QLatin1String("CNPJ"))
        documento = QStringLiteral("CNPJ.: ") + MaskApply(QStringLiteral("99.999.999/9999-99;0;"), inscricao);
    else
        documento = tipo + QStringLiteral(".: ") + campo(cab, "MOV_INC");
    // Label and name share 75 columns, which leaves the name 65. The widest masked document,
    // "CNPJ.: " with 18 characters, fills the remaining 25.
    return corta(QStringLiteral("Cliente.: ") + campo(cab, "COL_RAZ"), 75) + documento;
}

QStringList monta(const TClientDataSet &cab, const TClientDataSet &itens, const TClientDataSet &devolucao,
                  const TClientDataSet &parcelas, const QString &mascara)
{
    QStringList t{QString()};
    const int nItens = linhas(itens);
    const int nDevolvidos = linhas(devolucao);
    // With neither items nor returns the single empty line is the whole result, so the text is one
    // line break; only a failure gives a truly empty text.
    if (nItens == 0 && nDevolvidos == 0)
        return t;

    t << QString() << QString();
    const QString forma = campo(cab, "MOV_FPA").trimmed();
    // The origin is tested first: a consignment settlement keeps its title whatever MOV_FPA says.
    if (cab.FieldByName(QStringLiteral("MOV_ORI"))->AsInteger() == 3)
        t << blancos(29) + QStringLiteral("RESUMO DA VENDA (ACERTO CONSIGNADO)") + blancos(36);
    else if (forma == QLatin1String("10"))
        t << blancos(29) + QStringLiteral("RESUMO DA VENDA (REMESSA CONSIGNADA)") + blancos(35);
    else if (forma == QLatin1String("11"))
        t << blancos(35) + QStringLiteral("RESUMO DA VENDA (PRÉ-VENDA)") + blancos(38);
    else
        t << blancos(41) + QStringLiteral("RESUMO DA VENDA") + blancos(44);
    const QString separador(kLargura, QLatin1Char('-'));
    t << separador;
    const QString guia = campo(cab, "GUI_RAZ");
    if (!guia.trimmed().isEmpty())
        t << QStringLiteral("Guia....: ") + guia;
    t << cliente(cab);
    t << QString()
      << QStringLiteral("Código        Produto                                       Quantidade       Unitário"
                        "          Total")
      << separador;

    Currency qtdItens, totalItens;
    for (int i = 0; i < nItens; ++i) {
        const Linha l(itens, i);
        const Currency qtd = l.moeda("MOI_QTD"), pru = l.moeda("MOI_PRU");
        // Worked out from quantity and price, not read from a SUBTOTAL column. Lines of 2 x 10.50
        // and 3 x 4.00 add up to 5 pieces and 33.00.
        const Currency subtotal = qtd * pru;
        t << linhaProduto(l.texto("PRO_CCP"), mascara, l.texto("PRO_NOM"), qtd, pru, subtotal);
        qtdItens += qtd;
        totalItens += subtotal;
    }

    Currency qtdDevolvida, valorDevolvido;
    if (nDevolvidos > 0) {
        t << QStringLiteral("DEVOLUÇÃO");
        // The returned items come in one of two layouts, and the presence of DEV_CCP switches
        // code, quantity and price together. PRO_NOM is needed in both.
        const bool proprios = devolucao.FindField(QStringLiteral("DEV_CCP")) != nullptr;
        for (int i = 0; i < nDevolvidos; ++i) {
            const Linha l(devolucao, i);
            const Currency qtd = l.moeda(proprios ? "DEV_QTD" : "MOI_QTD");
            const Currency pru = l.moeda(proprios ? "DEV_VLR" : "MOI_PRU");
            const Currency subtotal = qtd * pru;
            t << linhaProduto(l.texto(proprios ? "DEV_CCP" : "PRO_CCP"), mascara, l.texto("PRO_NOM"), qtd, pru,
                              subtotal);
            qtdDevolvida += qtd;
            valorDevolvido += subtotal;
        }
    }

    t << separador;
    // The parts measure 35, 27, 20 and 18 columns. When nothing was returned, 27 blanks take the
    // middle part's place so the total stays at the right edge.
    t << esquerda(QStringLiteral("Quantidade de peças.: ") + quantidade(qtdItens), 35)
             + (qtdDevolvida > Currency()
                    ? direita(QStringLiteral("Peças devolvidas: ") + quantidade(qtdDevolvida), 27)
                    : blancos(27))
             + QStringLiteral("Total dos produtos: ") + direita(total(totalItens), 18);

    // The labels are 17 characters long, so 65 + 17 + 18 ends at column 100, under the products'
    // total. A new label must keep that length.
    const auto ajuste = [&t](const char *rotulo, Currency valor) {
        t << blancos(65) + QString::fromUtf8(rotulo) + direita(total(valor), 18);
    };
    if (valorDevolvido > Currency())
        ajuste("(-) Devolucao..: ", valorDevolvido);
    const struct {
        const char *rotulo, *campo;
    } ajustes[] = {{"(-) Desconto...: ", "MOV_DES"},
                   {"(+) Acrescimo..: ", "MOV_ACR"},
                   {"(+) Frete nota.: ", "MOV_VFR"},
                   {"(=) Total geral: ", "MOV_TOT"}};
    // These amounts are printed as stored: the grand total is MOV_TOT and is not recalculated from
    // the lines above. A zero amount gets no line, the grand total included.
    for (const auto &a : ajustes) {
        const Currency v = valorCab(cab, a.campo);
        if (v != Currency())
            ajuste(a.rotulo, v);
    }

    t << QString();
    const QString condicao = campo(cab, "CDP_NOM");
    if (!condicao.trimmed().isEmpty())
        t << QStringLiteral("Condição de pagamento: ") + condicao;

    const int nParcelas = linhas(parcelas);
    if (nParcelas > 0) {
        t << QString()
          << QStringLiteral("Par Dias Vencimento          Valor Forma pagamento        Banco    Agência        Conta"
                            "       Número");
        const QDate emissao = cab.FieldByName(QStringLiteral("MOV_DTE"))->AsDate();
        // The cheque columns are optional, but CHQ_BCO speaks for the four: when it exists,
        // CHQ_AGE, CHQ_CTA and CHQ_NRO must too, or Linha raises an error.
        const bool cheque = parcelas.FindField(QStringLiteral("CHQ_BCO")) != nullptr;
        for (int i = 0; i < nParcelas; ++i) {
            const Linha l(parcelas, i);
            const QDate vencimento = l.data("MOP_DTV");
            // The distance in days without sign: issued 10 May and due 9 June gives 30. It is 0
            // when either date is missing.
            const qint64 dias = emissao.isValid() && vencimento.isValid() ? qAbs(emissao.daysTo(vencimento)) : 0;
            // Instalment 2 prints as "002". These columns take 56 characters and the cheque
            // columns below another 44, again 100 in all.
            QString s = QStringLiteral("%1").arg(l.inteiro("MOP_NRO"), 3, 10, QLatin1Char('0')) + QLatin1Char(' ')
                        + esquerda(QString::number(dias), 4) + QLatin1Char(' ')
                        + FormatDateTime(QStringLiteral("dd/mm/yyyy"), vencimento) + QLatin1Char(' ')
                        + direita(total(l.moeda("MOP_VLR")), 14) + QLatin1Char(' ')
                        + esquerda(nomeForma(l.inteiro("MOP_FPA")), 21);
            if (cheque)
                s += QLatin1Char(' ') + direita(l.texto("CHQ_BCO").trimmed(), 6) + QLatin1Char(' ')
                     + direita(l.texto("CHQ_AGE").trimmed(), 10) + QLatin1Char(' ')
                     + direita(l.texto("CHQ_CTA").trimmed(), 12) + QLatin1Char(' ')
                     + direita(l.texto("CHQ_NRO").trimmed(), 12);
            t << s;
        }
    }
    return t;
}

} // namespace

QString MontaResumoVenda(const TClientDataSet &cabecalho, const TClientDataSet &itens, const TClientDataSet &devolucao,
                         const TClientDataSet &parcelas, const QString &mascara)
{
    try {
        const QStringList t = monta(cabecalho, itens, devolucao, parcelas, mascara);
        QString texto;
        // The last line is ended like the others, so the text can be followed directly by more.
        for (const QString &l : t)
            texto += l + QStringLiteral("\r\n");
        return texto;
    } catch (const std::exception &e) {
        // A release still goes ahead without its summary.
        qWarning().noquote() << "Venda: resumo da venda:" << errorText(e);
    } catch (...) {
        qWarning() << "Venda: resumo da venda não montado.";
    }
    // Reached only after an error, already logged above; the caller sees an empty text and no
    // exception.
    return {};
}
