/*
 * Builds and prices the items of a movement held in memory. A barcode reading is resolved to a
 * product and size, then either raises the quantity of the line that already has the product or
 * adds a new line. Product data is read again from the database for each operation, so checks use
 * the stock as it stands then. Changes to a line by barcode are made on a copy, which enters the
 * movement only after the stock check passes, and the totals are recalculated afterwards. A
 * shortage is not always a refusal: the gate can release it.
 */
#include <movements/movoutrosmovtos_itens.h>

#include <access/geraocorrenciasenha.h>
#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/formats.h>
#include <core/textutils.h>
#include <sale/codigounico.h>
#include <sale/entradaproduto.h>
#include <sale/produtoinativo.h>

namespace {

// One product row as the item entry reads it: stock per size, labels, prices.
struct TProdutoItens {
    // False when no row matched; the other fields then stay zero or empty, and callers that do not
    // test it work with zero stock and zero price.
    bool achou = false;
    int PRO_COD = 0, PRO_GRD = 0;
    QString PRO_CCP;
    Currency PRO_QTD, PRO_VLR, PRO_VLA, PRO_PRC;
    std::array<int, 14> q{};
    std::array<QString, 14> g;
};

// Finds a product by internal code or by PRO_CCP and returns the first row. Any column name other
// than PRO_CCP is treated as PRO_COD.
TProdutoItens leProdutoItens(FbDatabase &db, const QString &campo, const QVariant &valor)
{
    QStringList colunas{QStringLiteral("PRO_COD"), QStringLiteral("PRO_GRD"), QStringLiteral("PRO_CCP"),
                        QStringLiteral("PRO_QTD"), QStringLiteral("PRO_VLR"), QStringLiteral("PRO_VLA"),
                        QStringLiteral("PRO_PRC")};
    // Adds the stock and label columns in pairs after the seven fixed ones. Size i, counted from
    // 0, is thus read from columns 7 + 2 * i and 8 + 2 * i: the third size has its stock in 11 and
    // its label in 12.
    for (int i = 1; i <= 14; ++i)
        colunas << QStringLiteral("PRO_Q%1").arg(i, 2, 10, QLatin1Char('0'))
                << QStringLiteral("PRO_G%1").arg(i, 2, 10, QLatin1Char('0'));
    // The key column is one of two names chosen here; the value is bound.
    FbStatement st(db.readTransaction(),
                   QStringLiteral("select ") + colunas.join(QStringLiteral(", "))
                       + QStringLiteral(" from PRODUTO where ")
                       + (campo == QLatin1String("PRO_CCP") ? QStringLiteral("PRO_CCP") : QStringLiteral("PRO_COD"))
                       + QStringLiteral(" = ?"));
    st.setParam(0, valor);
    st.execute();
    TProdutoItens p;
    if (!st.next())
        return p;
    const auto dinheiro = [&st](int c) { return st.isNull(c) ? Currency() : Currency::fromVariant(st.value(c)); };
    p.achou = true;
    p.PRO_COD = st.value(0).toInt();
    p.PRO_GRD = st.isNull(1) ? 0 : st.value(1).toInt();
    p.PRO_CCP = st.value(2).toString().trimmed();
    p.PRO_QTD = dinheiro(3);
    p.PRO_VLR = dinheiro(4);
    p.PRO_VLA = dinheiro(5);
    p.PRO_PRC = dinheiro(6);
    for (int i = 0; i < 14; ++i) {
        p.q[size_t(i)] = st.isNull(7 + 2 * i) ? 0 : st.value(7 + 2 * i).toInt();
        p.g[size_t(i)] = st.isNull(8 + 2 * i) ? QString() : st.value(8 + 2 * i).toString().trimmed();
    }
    return p;
}

QString quantidadeTexto(Currency v)
{
    return v.toPlainString();
}

} // namespace

TMovOutrosMovtosItens::TMovOutrosMovtosItens(TFrmDM &dm, PortaoVenda &portao, int tipo, bool atacado)
    : m_dm(dm), m_portao(portao), m_tipo(tipo), m_atacado(atacado)
{
}

// Trimmed so that the comparisons with a single letter also hold for values padded with blanks.
QString TMovOutrosMovtosItens::propriedade(const char *c) const
{
    return Propriedades(m_dm.QryPropriedade()).texto(QLatin1String(c)).trimmed();
}

QString TMovOutrosMovtosItens::referencia(int PRO_COD) const
{
    const TProdutoItens p = leProdutoItens(m_dm.Conexao(), QStringLiteral("PRO_COD"), PRO_COD);
    return MaskApply(GetMascaraProduto(Propriedades(m_dm.QryPropriedade())), p.PRO_CCP).trimmed();
}

// Must run after any change to items, prices, discounts or returned value, since the totals are
// stored and not computed on reading. The result is not held at zero: deductions above the
// products give a negative total.
void TMovOutrosMovtosItens::CalculaTotais(TMovimentoOutros &m)
{
    Currency total;
    // Each line is rounded to cents before it is added, so the total equals the sum of the line
    // values as money. Three lines of 0.3333 at 10.00 give 3.33 each and 9.99 together, where the
    // unrounded sum would round to 10.00.
    for (const TItemOutrosMovtos &i : m.itens)
        total += (i.MOI_QTD * i.MOI_PRU).roundTo(2);
    m.MOV_TOP = total;
    m.MOV_TOT = m.MOV_TOP + m.MOV_ACR - m.MOV_DSP - m.MOV_DES - m.MOV_DAD - m.MOV_DEV;
}

// Changes the price list of the whole movement and reprices the lines already entered, replacing
// any price typed by hand. Letters other than A and C take PRO_VLR.
void TMovOutrosMovtosItens::AplicaPauta(TMovimentoOutros &m, const QString &MOV_VAV) const
{
    m.MOV_VAV = MOV_VAV;
    for (TItemOutrosMovtos &i : m.itens) {
        const TProdutoItens p = leProdutoItens(m_dm.Conexao(), QStringLiteral("PRO_COD"), i.MOI_PRO);
        // A product gone from the registration keeps the price the line has.
        if (!p.achou)
            continue;
        i.MOI_PRU = MOV_VAV == QLatin1String("A") ? p.PRO_VLA : MOV_VAV == QLatin1String("C") ? p.PRO_PRC : p.PRO_VLR;
    }
    CalculaTotais(m);
}

// Gives the price for a new line. It starts from the station's choice, which stands for kinds
// other than 4, 5 and 8, and is also the fallback when MOV_VAV holds none of the three known
// letters.
Currency TMovOutrosMovtosItens::PrecoUnitario(const TMovimentoOutros &m, int PRO_COD, bool codigoBarras) const
{
    const TProdutoItens p = leProdutoItens(m_dm.Conexao(), QStringLiteral("PRO_COD"), PRO_COD);
    const auto pauta = [&](const QString &vav) -> std::optional<Currency> {
        if (vav == QLatin1String("A"))
            return p.PRO_VLA;
        if (vav == QLatin1String("V"))
            return p.PRO_VLR;
        if (vav == QLatin1String("C"))
            return p.PRO_PRC;
        return std::nullopt;
    };
    Currency preco = m_atacado ? p.PRO_VLA : p.PRO_VLR;
    if (m_tipo == 4 || m_tipo == 5)
        preco = pauta(m.MOV_VAV).value_or(preco);
    if (m_tipo == 8) {
        const bool caixaPauta =
            propriedade("PRS_UPV") == QLatin1String("S") && propriedade("PRS_UPA") == QLatin1String("S");
        if (caixaPauta) {
            // With both properties on, list C applies to a return only when the product came by
            // barcode. A typed product keeps the station's price: PRO_VLA for a wholesale station,
            // otherwise PRO_VLR.
            if (m.MOV_VAV != QLatin1String("C") || codigoBarras)
                preco = pauta(m.MOV_VAV).value_or(preco);
        } else if (propriedade("PRS_UPV") == QLatin1String("S")) {
            // With just one of the two properties on, that price is used whatever the station or
            // the movement's list says.
            preco = p.PRO_VLR;
        } else if (propriedade("PRS_UPA") == QLatin1String("S")) {
            preco = p.PRO_VLA;
        }
    }
    return preco;
}

// Asks the gate to let a shortage through, as PRS_VQE directs. The refusal text is caught in
// mensagem instead of being shown here, so that callers can return it as their failure.
bool TMovOutrosMovtosItens::libera(const QString &ref, const QString &recusa, QString &mensagem)
{
    TListaOcorrencia notas;
    return LiberaFaltaEstoque(m_portao, propriedade("PRS_VQE"), ref,
                              QStringLiteral("Inclusão do produto ") + ref + QStringLiteral(" sem saldo em estoque"),
                              recusa, QString(), notas, [&mensagem](const QString &t) { mensagem = t; });
}

// Checks one size typed in the grid and then refreshes the line's quantity. Positions count from 1
// to 14, and others are ignored as success. Only kinds 4 and 6 compare with the stock here.
Result<> TMovOutrosMovtosItens::ValidaQuantidadeTamanho(TMovimentoOutros &, TItemOutrosMovtos &linha, int posicao)
{
    if (posicao < 1 || posicao > 14)
        return {};
    int &q = linha.MOI_Q[size_t(posicao - 1)];
    if ((m_tipo == 4 || m_tipo == 6) && q > 0) {
        const TProdutoItens p = leProdutoItens(m_dm.Conexao(), QStringLiteral("PRO_COD"), linha.MOI_PRO);
        const int estoque = p.q[size_t(posicao - 1)];
        if (q > estoque) {
            const QString ref = MaskApply(GetMascaraProduto(Propriedades(m_dm.QryPropriedade())), p.PRO_CCP).trimmed();
            const QString recusa = QStringLiteral("Há (") + QString::number(estoque)
                                   + QStringLiteral(") Peças no Tamanho (") + p.g[size_t(posicao - 1)]
                                   + QStringLiteral(") do Código (") + ref + QStringLiteral(") Disponível no Estoque.");
            QString mensagem;
            if (!libera(ref, recusa, mensagem)) {
                // q refers to the line itself, so a refused quantity is cleared in the caller's
                // line as well.
                q = 0;
                return Failure(mensagem);
            }
        }
    }
    // The quantity of a grid line is the sum of its sizes: 2, 0 and 3 give 5. A typed total would
    // be overwritten here.
    int soma = 0;
    for (int v : linha.MOI_Q)
        soma += v;
    linha.MOI_QTD = Currency::fromDecimal(soma, 0);
    return {};
}

// Checks a whole line, and only when MOV_SIT is S. The caller passes the line with the new
// quantity already in it, because the comparison is with the full quantity and not with the
// increase.
Result<> TMovOutrosMovtosItens::VerificaEstoqueItem(const TMovimentoOutros &m, const TItemOutrosMovtos &linha)
{
    if (m.MOV_SIT != QLatin1String("S"))
        return {};
    const TProdutoItens p = leProdutoItens(m_dm.Conexao(), QStringLiteral("PRO_COD"), linha.MOI_PRO);
    const QString ref = MaskApply(GetMascaraProduto(Propriedades(m_dm.QryPropriedade())), p.PRO_CCP).trimmed();
    QString mensagem;
    // The product's own grid decides the check. Each short size needs its own release, and the
    // first refusal ends the loop. Wanting 3 of a size with 2 in stock asks; wanting 2 does not.
    if (p.PRO_GRD > 0) {
        for (int i = 0; i < 14; ++i) {
            if (linha.MOI_Q[size_t(i)] <= 0 || linha.MOI_Q[size_t(i)] <= p.q[size_t(i)])
                continue;
            if (!libera(ref,
                        QStringLiteral("Há (") + QString::number(p.q[size_t(i)])
                            + QStringLiteral(") Peças no Tamanho (") + p.g[size_t(i)] + QStringLiteral(") do Código (")
                            + ref + QStringLiteral(") Disponível no Estoque."),
                        mensagem))
                return Failure(mensagem);
        }
    } else if (linha.MOI_QTD > p.PRO_QTD
               && !libera(ref,
                          QStringLiteral("Há (") + quantidadeTexto(p.PRO_QTD) + QStringLiteral(") Peças do Código (")
                              + ref + QStringLiteral(") Disponível no Estoque."),
                          mensagem)) {
        return Failure(mensagem);
    }
    return {};
}

// Tries three readings in order: a registered barcode, a 13-character label that carries product
// and size, and a short product code. The first that fits fixes the key and the size; the rest is
// common to all. Blank input is accepted and does nothing.
Result<> TMovOutrosMovtosItens::LeCodigoBarras(TMovimentoOutros &m, const QString &entrada)
{
    const QString texto = entrada.trimmed();
    if (texto.isEmpty())
        return {};
    const Propriedades prop(m_dm.QryPropriedade());
    const int dcs = prop.inteiro(QStringLiteral("PRS_DCS"));
    const int dmd = prop.inteiro(QStringLiteral("PRS_DMD"));
    const QString invalido = QStringLiteral("Código de barras inválido!");
    QString campo;
    QVariant chave;
    int tamanho = 0;
    {
        FbStatement st(m_dm.Conexao().readTransaction(),
                       QStringLiteral("select CBA_PRO, CBA_TAM from CODIGOBARRAS where CBA_COD = ?"));
        st.setParam(0, texto.left(TamanhoCodigoBarras));
        st.execute();
        // The bound value is cut to the column's length, so the length is tested again here:
        // otherwise a longer reading could match a registered code that is merely its beginning.
        if (texto.size() <= TamanhoCodigoBarras && st.next()) {
            campo = QStringLiteral("PRO_COD");
            chave = st.value(0).toInt();
            tamanho = st.isNull(1) ? 0 : st.value(1).toInt();
        }
    }
    if (campo.isEmpty() && texto.size() == 13 && (dcs + dmd > 0 || propriedade("PRS_OFF") == QLatin1String("N"))) {
        // The size sits in the eleventh and twelfth characters. With a leading 1 the next eight
        // are the internal code: 1000012340057 gives product 1234 and size 5. Text that is not a
        // number gives size 0, which is refused later for a product with grid.
        tamanho = texto.mid(10, 2).toInt();
        if (texto.at(0) == QLatin1Char('1')) {
            campo = QStringLiteral("PRO_COD");
            chave = texto.mid(1, 8).toInt();
        } else {
            campo = QStringLiteral("PRO_CCP");
            chave = dcs <= 0                          ? texto.mid(1, 8)
                    : texto.at(0) == QLatin1Char('9') ? texto.mid(2, 5)
                                                      : QStringLiteral(" ");
        }
    } else if (campo.isEmpty() && texto.size() > 12) {
        return Failure(invalido);
    } else if (campo.isEmpty()) {
        QString ccp = texto;
        // A short numeric code is filled out to PRS_DCS digits before the search; text that is not
        // a number is searched as typed.
        if (ccp.size() < dcs) {
            bool ok = false;
            const qint64 n = ccp.toLongLong(&ok);
            ccp = ok ? PreencherZeros(dcs, true, n) : ccp;
        }
        const TProdutoItens p = leProdutoItens(m_dm.Conexao(), QStringLiteral("PRO_CCP"), ccp);
        // This reading carries no size, so a product with a grid cannot be accepted by it.
        if (!p.achou || p.PRO_GRD != 0)
            return Failure(invalido);
        campo = QStringLiteral("PRO_COD");
        chave = p.PRO_COD;
        tamanho = 0;
    }

    const TProdutoItens p = leProdutoItens(m_dm.Conexao(), campo, chave);
    // A listed line counts only for the very product read, not one whose code begins like it.
    for (TItemOutrosMovtos &linha : m.itens) {
        if (!p.achou || linha.MOI_PRO != p.PRO_COD)
            continue;
        // The copy takes the extra piece: a line with 2 in the size and 4 in all is checked as 3
        // and 5. On refusal the listed line is untouched, and on success it keeps its price.
        TItemOutrosMovtos nova = linha;
        if (linha.MOI_GRD > 0) {
            if (tamanho < 1 || tamanho > 14 || p.g[size_t(tamanho - 1)].isEmpty())
                return Failure(QStringLiteral("Código do Produto Inválido!"));
            ++nova.MOI_Q[size_t(tamanho - 1)];
        }
        nova.MOI_QTD = nova.MOI_QTD + Currency::fromDecimal(1, 0);
        const Result<> estoque = VerificaEstoqueItem(m, nova);
        if (!estoque)
            return estoque;
        linha = nova;
        CalculaTotais(m);
        return {};
    }
    if (!p.achou)
        return Failure(QStringLiteral("Código do Produto Inválido!"));
    // The check works on a copy of the note, which goes back to the movement only when the product
    // is accepted. A refusal returns a failure with empty text, so callers must test the result
    // and not the message.
    QString obs3 = m.MOV_OB3;
    TListaOcorrencia notas;
    if (!VerificaProdutoInativo(m_dm.Conexao(), m_dm.QryPropriedade(), p.PRO_COD, &obs3, &notas, QString(), m_portao,
                                m_dm.Sistema()))
        return Failure(QString());
    m.MOV_OB3 = obs3;
    TItemOutrosMovtos nova;
    nova.MOI_PRO = p.PRO_COD;
    nova.MOI_QTD = Currency::fromDecimal(1, 0);
    nova.MOI_PRU = PrecoUnitario(m, p.PRO_COD, true);
    if (p.PRO_GRD > 0) {
        // A size is valid only if the product has a label for it; the range is tested first
        // because it guards the array index.
        if (tamanho < 1 || tamanho > 14 || p.g[size_t(tamanho - 1)].isEmpty())
            return Failure(QStringLiteral("Código de barras com grade inválida! Favor verificar!"));
        nova.MOI_GRD = p.PRO_GRD;
        nova.MOI_Q[size_t(tamanho - 1)] = 1;
    }
    // Runs after the sizes are filled in, because for a product with a grid the check reads the
    // sizes and not the total.
    const Result<> estoque = VerificaEstoqueItem(m, nova);
    if (!estoque)
        return estoque;
    m.itens << nova;
    CalculaTotais(m);
    return {};
}
