/*
 * Turns what was typed or scanned into a product key, and decides whether a line short of stock
 * may go in. LeCodigoProduto tries the barcode table first; after that the length decides, under
 * 13 characters being a product code and exactly 13 an internal label. Its answer carries a
 * TParametroProduto, whose column and text CodigoBusca converts into a value fit for binding. The
 * two column lists feed the product select, and TLinhaLida keeps the row it found for the item
 * that follows.
 */
#include <sale/entradaproduto.h>

#include <core/fbdatabase.h>
#include <core/textutils.h>
#include <sale/camposvenda.h>
#include <sale/codigounico.h>
#include <sale/servicosvenda.h>

#include <QtCore/QStringList>

// The one virtual of the interface that is not pure; its body here gives the class a single home
// for its virtual table.
EntradaItensVenda::~EntradaItensVenda() = default;

// For PRO_COD the text "00123" becomes the integer 123, while for PRO_CCP it stays text with its
// zeros. An empty or non-numeric PRO_COD is refused after `codigo` has already received the text,
// so use `codigo` only when the result is true.
bool CodigoBusca(const TParametroProduto &Parametro, QVariant &codigo)
{
    if (Parametro.FCampo != QLatin1String("PRO_COD") && Parametro.FCampo != QLatin1String("PRO_CCP"))
        return false;
    codigo = Parametro.FCodigo;
    if (Parametro.FCampo == QLatin1String("PRO_COD")) {
        bool ok = false;
        const int cod = Parametro.FCodigo.trimmed().toInt(&ok);
        if (!ok)
            return false;
        codigo = cod;
    }
    return true;
}

// Names and values share the same index. The statement must be standing on a row; the copy then
// remains valid after the statement moves on or ends.
void TLinhaLida::copia(const FbStatement &q)
{
    colunas = q.columns();
    valores.resize(size_t(colunas.size()));
    for (int i = 0; i < int(colunas.size()); ++i)
        valores[size_t(i)] = q.value(i);
}

const QString &ColunasProdutoLinhaVenda()
{
    // Joined once, on the first call, and handed out by reference afterwards. The size columns
    // take positions 4 to 17, after the four leading ones.
    static const QString colunas = [] {
        QStringList c{QStringLiteral("PRO_COD"), QStringLiteral("PRO_CCP"), QStringLiteral("PRO_NOM"),
                      QStringLiteral("PRO_GRD")};
        for (int s = 1; s <= 14; ++s)
            c << QStringLiteral("PRO_G") + CamposVenda::pos2(s);
        c << QStringLiteral("PRO_VLR") << QStringLiteral("PRO_TRI") << QStringLiteral("PRO_ICM")
          << QStringLiteral("PRO_UND") << QStringLiteral("PRO_BLC") << QStringLiteral("PRO_CES")
          << QStringLiteral("PRO_CFI");
        return c.join(QStringLiteral(", "));
    }();
    return colunas;
}

// Extends the shorter list at its end, so the positions of its 25 columns hold in both: PRO_SIT
// comes next at 25 and PRO_QTD at 26.
const QString &ColunasProdutoItemVenda()
{
    static const QString colunas =
        ColunasProdutoLinhaVenda()
        + QStringLiteral(", PRO_SIT, PRO_QTD, PRO_MD5, PRO_DEM, PRO_PRC, PRO_VPV, PRO_VLA, PRO_VPA, PRO_PDPV, "
                         "PRO_PDPA, PRO_CLO");
    return colunas;
}

TCodigoLido LeCodigoProduto(FbDatabase &db, const Propriedades &prop, const QString &texto, TLinhaLida *linhaToda)
{
    TCodigoLido r;
    const QString codigo = texto.trimmed();
    // A code longer than the column (a double scan, a pasted text) is no barcode: the engine would
    // refuse the parameter instead of finding nothing.
    if (codigo.size() <= TamanhoCodigoBarras) {
        FbStatement q(db.readTransaction(),
                      QStringLiteral("select CBA_COD, CBA_PRO, CBA_TAM, CBA_TIP, CBA_SIT, CBA_TMO from CODIGOBARRAS "
                                     "where CBA_COD = :COD"));
        q.setParam(QStringLiteral("COD"), codigo);
        q.execute();
        if (q.next()) {
            const auto campo = [&q](int i) { return q.isNull(i) ? QString() : q.value(i).toString().trimmed(); };
            r.tipo = TCodigoLido::CodigoBarras;
            r.p.FCampo = QStringLiteral("PRO_COD");
            r.p.FCodigo = campo(1);
            r.p.FPosicaoGrade = CamposVenda::pos2(q.isNull(2) ? 0 : q.value(2).toInt());
            // PRS_CUNI 'N' forces the type to 'N' whatever the row says; `barras` still keeps the
            // row's own CBA_TIP.
            r.tipoCodigo =
                prop.texto(QStringLiteral("PRS_CUNI")).trimmed() == QLatin1String("N") ? QStringLiteral("N") : campo(3);
            r.barras = {campo(0), campo(3), campo(4)};
            r.CBA_TMO = q.isNull(5) ? 0 : q.value(5).toInt();
            return r;
        }
    }

    const int dcs = prop.inteiro(QStringLiteral("PRS_DCS"));
    const int dmd = prop.inteiro(QStringLiteral("PRS_DMD"));
    if (codigo.size() < 13) {
        QString ccp = codigo;
        // With PRS_DCS 5, "123" is searched as "00123". A short text that is no number counts as
        // 0, and one that already has enough characters is searched as typed.
        if (ccp.size() < dcs) {
            bool ok = false;
            const qint64 n = ccp.toLongLong(&ok);
            ccp = PreencherZeros(dcs, true, ok ? n : 0);
        }
        FbStatement q(db.readTransaction(),
                      linhaToda ? QStringLiteral("select ") + ColunasProdutoItemVenda()
                                      + QStringLiteral(" from PRODUTO where PRO_CCP = :CCP")
                                : QStringLiteral("select PRO_COD, PRO_GRD, PRO_CCP, PRO_SIT, PRO_QTD from PRODUTO "
                                                 "where PRO_CCP = :CCP"));
        q.setParam(QStringLiteral("CCP"), ccp);
        q.execute();
        if (!q.next())
            return r;
        // These positions fit the short select, which lists the five columns in this order. The
        // long list has another order (PRO_GRD at 3, PRO_CCP at 1), so its positions must come
        // from the names.
        int c[5] = {0, 1, 2, 3, 4};
        if (linhaToda) {
            // The whole row's positions, found by name once and checked by name on every code.
            static const QString nomes[5] = {QStringLiteral("PRO_COD"), QStringLiteral("PRO_GRD"),
                                             QStringLiteral("PRO_CCP"), QStringLiteral("PRO_SIT"),
                                             QStringLiteral("PRO_QTD")};
            thread_local int posicoes[5] = {-1, -1, -1, -1, -1};
            const QList<FbColumn> &colunas = q.columns();
            for (int i = 0; i < 5; ++i) {
                const int p = posicoes[i];
                if (p < 0 || p >= colunas.size() || colunas.at(p).name != nomes[i])
                    posicoes[i] = q.columnIndex(nomes[i]);
                c[i] = posicoes[i];
            }
        }
        r.tipo = TCodigoLido::CodigoProduto;
        r.PRO_COD = q.value(c[0]).toInt();
        r.PRO_GRD = q.isNull(c[1]) ? 0 : q.value(c[1]).toInt();
        r.PRO_CCP = q.value(c[2]).toString().trimmed();
        r.PRO_SIT = q.isNull(c[3]) ? QString() : q.value(c[3]).toString().trimmed();
        r.PRO_QTD = q.isNull(c[4]) ? Currency() : Currency::fromVariant(q.value(c[4]));
        if (linhaToda)
            linhaToda->copia(q);
        r.p.FCampo = QStringLiteral("PRO_COD");
        r.p.FCodigo = QString::number(r.PRO_COD);
        r.p.FPosicaoGrade = QStringLiteral("00");
        return r;
    }
    // Only texts of 13 characters or more get here, since the branch above returns in every case.
    // A 13-character one goes on when PRS_DCS or PRS_DMD gives digits, or when PRS_OFF is 'N'.
    if (codigo.size() > 13
        || (dcs + dmd < 1 && prop.texto(QStringLiteral("PRS_OFF")).trimmed() != QLatin1String("N"))) {
        r.tipo = TCodigoLido::Ignorado;
        return r;
    }
    r.tipo = TCodigoLido::Interno;
    const QChar inicio = codigo.at(0);
    // Label "1000012340057": characters 1 to 8, counted from 0, are "00001234", so PRO_COD is
    // 1234, and characters 10 and 11 give size "05".
    if (inicio == QLatin1Char('1')) {
        r.p.FCampo = QStringLiteral("PRO_COD");
        r.p.FCodigo = QString::number(codigo.mid(1, 8).toInt());
    } else {
        r.p.FCampo = QStringLiteral("PRO_CCP");
        // These labels search by PRO_CCP. With PRS_DCS at 5, "9012345000031" gives code "12345"
        // and size "03"; a first digit other than 1 or 9 leaves a single blank as the code.
        if (dcs < 1)
            r.p.FCodigo = codigo.mid(1, 8);
        else if (inicio == QLatin1Char('9'))
            r.p.FCodigo = codigo.mid(2, 5);
        else
            r.p.FCodigo = QStringLiteral(" ");
    }
    r.p.FPosicaoGrade = codigo.mid(10, 2);
    return r;
}

bool LiberaFaltaEstoque(PortaoVenda &portao, const QString &vqe, const QString &codigo, const QString &descricao,
                        const QString &recusa, const QString &resumo, TListaOcorrencia &ocorrencias,
                        const std::function<void(const QString &)> &aviso)
{
    bool liberado = false;
    // The password comes before the gate, so a manager's refusal ends the matter without asking
    // the gate. An empty `vqe` goes to the gate alone.
    if (vqe != QLatin1String("S")) {
        liberado = true;
        // The manager's box says what it releases; short, so it stays the ordinary password box.
        if (vqe == QLatin1String("L"))
            liberado =
                portao.pedeSenhaGerente(QStringLiteral("Produto ") + codigo + QStringLiteral(" sem saldo em estoque"));
        if (liberado)
            liberado = portao.autorizaOperacao(QStringLiteral("PRS_VQE"), 6, descricao, resumo, &ocorrencias);
    }
    if (!liberado) {
        aviso(recusa);
        return false;
    }
    // Reached only after both the password and the gate agreed, so a refused attempt leaves no
    // such note.
    if (vqe == QLatin1String("L"))
        AdicionaOcorrencia(ocorrencias,
                           QStringLiteral("Inclusão do produto ") + codigo
                               + QStringLiteral(" sem saldo em estoque liberada com senha gerente."),
                           tuGerente, tpVenda, 0);
    return true;
}
