/*
 * Fills the return list of a sale and decides, from the settings, manager passwords and the gate,
 * which products, prices and amounts may come back. A read code goes through EntraCodigo or
 * EntraEtiqueta into entra, which posts a row at once; a typed item starts with Inclui, is filled
 * by ProdutoSai and the size and price steps, and is stored by Grava. New rows on both paths are
 * loaded and checked by CarregaProduto. The list, the labels and the unique codes are datasets of
 * the host's sale, tied together by DEV_MOI, while the prices per size and the editing state are
 * members here. Fecha comes last and answers whether the dialog may close.
 */
#include <sale/movvendadevolucao_rules.h>
#include <platform/relogio.h>

#include <access/geraocorrenciasenha.h>
#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/formats.h>
#include <core/inifile.h>
#include <core/messages.h>
#include <core/sistema.h>
#include <core/textutils.h>
#include <core/transactionguard.h>
#include <sale/camposvenda.h>
#include <sale/entradaproduto.h>
#include <sale/feravisoproduto_rules.h>
#include <sale/movvenda_devolucao.h>
#include <sale/movvenda_itens.h>
#include <sale/produtoinativo.h>
#include <sale/servicosvenda.h>
#include <sale/vendaemcurso.h>

using namespace CamposVenda;

namespace {

const QString kNaoEncontrado = QStringLiteral("Produto não encontrado!");

// Positions run from 1 to 14 in field names, while the arrays of this class are indexed by
// position minus one.
QString qtdCampo(int posicao)
{
    return QStringLiteral("DEV_Q") + pos2(posicao);
}
QString gradeCampo(int posicao)
{
    return QStringLiteral("DEV_G") + pos2(posicao);
}

// An option of the installation, kept with the station's other choices; off unless set.
bool opcaoDevolucao(const TSistema &sistema, const char *chave)
{
    // The file is opened on each call, so nothing is cached here. Blanks and case are ignored: " s
    // " counts as "S", and a missing key gives an empty text, which does not.
    const TIniFile ini(sistema.GetPathDataSistema() + QStringLiteral("ZeltoLocal"));
    return ini.ReadString(QStringLiteral("Devolucao"), QLatin1String(chave), QString()).trimmed().toUpper()
           == QLatin1String("S");
}

// A closed or empty list gives zero without asking for the aggregate, so the limits in Fecha
// compare against 0 when nothing is being returned.
Currency agregado(const TClientDataSet &ds, const char *nome)
{
    if (!ds.Active() || ds.IsEmpty())
        return Currency();
    return moeda(ds.AggregateValue(QLatin1String(nome)));
}

// The values of the item editor's row, kept while the insert is cancelled and merged.
struct TstLinhaDevolucao {
    int produto = 0;
    QString ccp, nome, promo, rfid, colecao;
    // Kept as a variant so that a null DEV_GRD, the mark of a product without sizes, survives the
    // copy and is not turned into a number.
    QVariant grade;
    Currency qtd, valor, subtot;
    // Index 0 holds position 1, in both arrays.
    std::array<int, 14> q{};
    std::array<QString, 14> g;
};

} // namespace

TMovVendaDevolucaoRules::THost::~THost() = default;

// Every SUBTOT computed in this class comes from here, so rows agree to the cent. With 3 pieces at
// 0,335 the product is 1,005, or 100,5 cents, which goes to the even 100 and gives 1,00; 1,015
// would go to 102 cents and give 1,02.
Currency ValorLinhaDevolucao(Currency quantidade, Currency preco)
{
    // Four-decimal product first, then cents with halves to the even neighbour.
    return Currency::fromDecimal((quantidade * preco * 100).roundHalfEven(), 2);
}

// Both references must outlive this object, which keeps them without owning them.
TMovVendaDevolucaoRules::TMovVendaDevolucaoRules(TFrmDM &dm, THost &host)
    : m_dm(dm), m_host(host)
{
    // "N" means that the price of that size was not typed by hand; PrecoSai turns it to "S".
    mAltPreco.fill(QStringLiteral("N"));
    TClientDataSet &dev = Lista();
    // The datasets belong to the sale, so they are created only when still closed. A return that
    // already has rows keeps them when the dialog is opened again.
    if (!dev.Active())
        dev.CreateDataSet();
    for (TClientDataSet *ds : {&m_host.Venda().CDSEpc(), &m_host.Venda().CDSUnico()})
        if (!ds->Active())
            ds->CreateDataSet();
}

TMovVendaDevolucaoRules::~TMovVendaDevolucaoRules() = default;

// Asked of the host on each use; no copy of the list is held here, and moving its cursor moves it
// for whoever else uses the same dataset.
TClientDataSet &TMovVendaDevolucaoRules::Lista() const
{
    return m_host.Venda().CDSDevolucao();
}

// The trimming matters because the results are compared with single letters: "S " would otherwise
// match no mode and fall through to the remaining branches.
QString TMovVendaDevolucaoRules::propriedade(const char *c) const
{
    return Propriedades(m_dm.QryPropriedade()).texto(QLatin1String(c)).trimmed();
}

int TMovVendaDevolucaoRules::propriedadeInteiro(const char *c) const
{
    return Propriedades(m_dm.QryPropriedade()).inteiro(QLatin1String(c));
}

Currency TMovVendaDevolucaoRules::propriedadeValor(const char *c) const
{
    return moeda(Propriedades(m_dm.QryPropriedade()).valor(QLatin1String(c)));
}

// For messages and occurrence texts only. The list keeps the plain code in DEV_CCP, which is what
// has to be passed in here.
QString TMovVendaDevolucaoRules::mascara(const QString &ccp) const
{
    return MaskApply(GetMascaraProduto(Propriedades(m_dm.QryPropriedade())), ccp.trimmed()).trimmed();
}

// A 1 records the release under the seller type, any other value under the manager type. Callers
// pass 1 after LiberaOperador has named someone and 0 after a manager password. The text gathers
// in the sale, not in this object.
void TMovVendaDevolucaoRules::ocorrencia(const QString &texto, int usuario)
{
    AdicionaOcorrencia(m_host.Venda().mOcorrenciaSenha, texto, usuario == 1 ? tuVendedor : tuGerente, tpDevolucao, 0);
}

bool TMovVendaDevolucaoRules::portao(const char *chave, const QString &descricao)
{
    // The gate gets the name of the setting concerned, a summary of the sale and the address of
    // the sale's occurrences, so that it can work on the same record that ocorrencia adds to.
    VendaEmCurso &v = m_host.Venda();
    return m_host.Portao().autorizaOperacao(QLatin1String(chave), 3, descricao, v.GetResumoVenda(),
                                            &v.mOcorrenciaSenha);
}

// ---- Code entry ----

TMovVendaDevolucaoRules::TEntrada TMovVendaDevolucaoRules::EntraCodigo(const QString &entrada)
{
    // A 26-character reading carries the code in its last 12 characters: mid(14, 12) skips the
    // first 14. Other lengths are looked up as they are.
    QString texto = entrada.trimmed();
    if (texto.size() == 26)
        texto = texto.mid(14, 12);
    // Blank input gets the same notice as an unknown code and never reaches the lookup.
    if (texto.isEmpty()) {
        ExibeAvisoProduto(m_dm.Sistema(), kNaoEncontrado, 0);
        return TEntrada::Lista;
    }
    const TCodigoLido lido = LeCodigoProduto(m_dm.Conexao(), Propriedades(m_dm.QryPropriedade()), texto);
    switch (lido.tipo) {
    case TCodigoLido::CodigoBarras:
        // The host is asked for every barcode, before entra, so that a refused piece neither
        // changes the list nor leaves a record in CDSUnico.
        if (!m_host.VerificaCodigoUnico(lido))
            return TEntrada::Lista;
        // Type "U" marks a unique piece. The flag keeps it off the rows of ordinary pieces, and
        // the barcode itself is passed on so that entra can record it for a later removal.
        return entra(lido.p.FCampo, lido.p.FCodigo, lido.p.FPosicaoGrade.toInt(), QStringLiteral("N"),
                     lido.tipoCodigo == QLatin1String("U") ? QStringLiteral("S") : QStringLiteral("N"), QString(),
                     lido.barras.codigo);
    case TCodigoLido::CodigoProduto:
        // A product with sizes needs them typed: the item editor takes the code.
        if (lido.PRO_GRD != 0)
            return TEntrada::Manual;
        // Size 0 means that no size applies, so entra counts only the total quantity.
        return entra(QStringLiteral("PRO_COD"), QString::number(lido.PRO_COD), 0, QStringLiteral("N"),
                     QStringLiteral("N"), QString(), QString());
    case TCodigoLido::Interno:
        return entra(lido.p.FCampo, lido.p.FCodigo, lido.p.FPosicaoGrade.toInt(), QStringLiteral("N"),
                     QStringLiteral("N"), QString(), QString());
    // Both leave the switch and end in the notice below it.
    case TCodigoLido::NaoEncontrado:
    case TCodigoLido::Ignorado: break;
    }
    ExibeAvisoProduto(m_dm.Sistema(), kNaoEncontrado, 0);
    return TEntrada::Lista;
}

// The label's own code travels along with the product because ExcluiEtiqueta later finds the row
// through it. The "S" also keeps labelled pieces on rows apart from scanned ones.
TMovVendaDevolucaoRules::TEntrada TMovVendaDevolucaoRules::EntraEtiqueta(const QString &epc, int produto, int tamanho)
{
    return entra(QStringLiteral("PRO_COD"), QString::number(produto), tamanho, QStringLiteral("S"), QStringLiteral("N"),
                 epc, QString());
}

// Computes the digest of a product's current values and, when gravado is given, hands back the
// stored one from the same reading, so that the two can be compared. An unknown product gives an
// empty text and leaves gravado untouched. The name in campo becomes part of the SQL text, so it
// must be a column name fixed in the code.
QString TMovVendaDevolucaoRules::digesto(const QString &campo, const QString &valor, QString *gravado)
{
    FbStatement st(m_dm.Conexao().readTransaction(),
                   QStringLiteral("select PRO_CCP, PRO_CES, PRO_CFI, PRO_NOM, PRO_TRI, PRO_ICM, PRO_VLR, PRO_QTD, "
                                  "PRO_DEM, PRO_MD5 from PRODUTO where ")
                       + campo + QStringLiteral(" = ?"));
    st.setParam(0, valor);
    st.execute();
    if (!st.next())
        return QString();
    // Column 9 is PRO_MD5, the last one selected. A null becomes an empty text.
    if (gravado)
        *gravado = st.isNull(9) ? QString() : st.value(9).toString().trimmed();
    return TMovVendaItens::DigestoProduto(st.value(0), st.value(1), st.value(2), st.value(3), st.value(4), st.value(5),
                                          st.value(6), st.value(7), st.value(8).toDateTime());
}

// Resolves the key to a product, then adds one piece to a row with the same product, price and
// flags, or appends a new row. Codigo is returned for a size out of range, and LinhaAberta when
// the product was refused with its new row still open, which the caller then has to deal with. The
// other outcomes, success included, return Lista.
TMovVendaDevolucaoRules::TEntrada TMovVendaDevolucaoRules::entra(const QString &campo, const QString &valor,
                                                                 int tamanho, const QString &rfid, const QString &unico,
                                                                 const QString &epc, const QString &barras)
{
    // The key field is one of two names this class chooses; the value is bound.
    const bool porCodigo = campo == QLatin1String("PRO_COD");
    QVariant chave;
    if (porCodigo) {
        // PRO_COD is compared as a number, so text that is not an integer is reported as not found
        // before any query runs.
        bool ok = false;
        const int n = valor.trimmed().toInt(&ok);
        if (!ok) {
            ExibeAvisoProduto(m_dm.Sistema(), kNaoEncontrado, 0);
            return TEntrada::Lista;
        }
        chave = n;
    } else {
        chave = valor;
    }
    int PRO_COD = 0, PRO_GRD = 0;
    {
        // The inner block ends this statement before the price, the list and the further queries
        // are dealt with; only the two numbers leave it.
        FbStatement st(
            m_dm.Conexao().readTransaction(),
            QStringLiteral("select PRO_COD, PRO_GRD from PRODUTO left outer join COLECAO on CLO_COD = PRO_CLO "
                           "where ")
                + (porCodigo ? QStringLiteral("PRO_COD") : QStringLiteral("PRO_CCP")) + QStringLiteral(" = ?"));
        st.setParam(0, chave);
        st.execute();
        if (!st.next()) {
            ExibeAvisoProduto(m_dm.Sistema(), kNaoEncontrado, 0);
            return TEntrada::Lista;
        }
        PRO_COD = st.value(0).toInt();
        PRO_GRD = st.isNull(1) ? 0 : st.value(1).toInt();
    }
    // The size becomes both a field suffix and an array index further down, so a product with
    // sizes needs 1 to 14 here. A 0 or a 15 stops before the list is touched.
    if (PRO_GRD > 0 && (tamanho < 1 || tamanho > 14)) {
        Messages::information(QStringLiteral("Código de barras com grade inválida, favor verificar!"));
        return TEntrada::Codigo;
    }
    const bool digestoAtual = m_host.AtualizaDigesto();
    QString gravado;
    // Taken before the piece enters the list: the stored and the computed digest of this moment
    // decide below whether the row's digest may be renewed.
    if (digestoAtual)
        PRO_MD5 = digesto(QStringLiteral("PRO_COD"), QString::number(PRO_COD), &gravado);

    // The price has to be known first because it is part of the search that follows.
    std::unique_ptr<TValorDev> preco = m_host.CarregaPrecoDevolucao(PRO_COD, PRO_GRD, tamanho);
    TClientDataSet &dev = Lista();
    // The price in the key keeps pieces of one product returned at different prices on separate
    // rows, and the two flags keep labelled and unique pieces apart from plain ones.
    if (dev.Locate(QStringLiteral("DEV_PRO;DEV_VLR;RFID;CUNI"),
                   {PRO_COD, QVariant::fromValue(preco->Valor), rfid, unico})) {
        dev.Edit();
        dev.FieldByName(QStringLiteral("DEV_QTD"))->SetAsCurrency(moeda(dev, "DEV_QTD") + Currency::fromDecimal(1, 0));
        // With size 0 only the total grows, as the product has no position to count on.
        if (tamanho > 0 && tamanho <= 14)
            dev.FieldByName(qtdCampo(tamanho))->SetAsInteger(inteiro(dev, qtdCampo(tamanho)) + 1);
    } else {
        dev.Append();
        // Two kinds of refusal are told apart by the dataset's state. A declined question has
        // already cancelled the row inside CarregaProduto, so the list is back in browse; a
        // product that was not accepted leaves the row in insertion.
        if (!CarregaProduto(PRO_COD))
            return dev.State() == dsInsert ? TEntrada::LinhaAberta : TEntrada::Lista;
        dev.FieldByName(QStringLiteral("DEV_QTD"))->SetAsCurrency(Currency::fromDecimal(1, 0));
        if (PRO_GRD > 0 && tamanho > 0 && tamanho <= 14) {
            // A zero at this position makes the host load the price again without a size, and that
            // answer then supplies both the size table and the fallback price.
            if (preco->PrecoTam[size_t(tamanho - 1)].isZero())
                preco = m_host.CarregaPrecoDevolucao(PRO_COD, PRO_GRD, 0);
            dev.FieldByName(qtdCampo(tamanho))->SetAsInteger(1);
            // A list without prices per size leaves the product's price: never a piece at 0,00.
            const Currency tam = preco->PrecoTam[size_t(tamanho - 1)];
            dev.FieldByName(QStringLiteral("DEV_VLR"))->SetAsCurrency(tam.isZero() ? preco->Valor : tam);
        }
        dev.FieldByName(QStringLiteral("RFID"))->SetAsString(rfid);
        dev.FieldByName(QStringLiteral("CUNI"))->SetAsString(unico);
    }
    // Has to follow the quantity and the price, since it reads both back from the row: a second
    // piece at 49,90 turns the subtotal into 99,80.
    dev.FieldByName(QStringLiteral("SUBTOT"))
        ->SetAsCurrency(ValorLinhaDevolucao(moeda(dev, "DEV_QTD"), moeda(dev, "DEV_VLR")));
    dev.Post();
    // The digest follows the row only when it matched before; a row changed elsewhere keeps its own.
    if (digestoAtual && !PRO_MD5.isEmpty() && PRO_MD5 == gravado) {
        TransactionGuard g(m_dm.Conexao());
        FbStatement up(g.transaction(), QStringLiteral("update PRODUTO set PRO_MD5 = ? where PRO_COD = ?"));
        // Computed again from the product's row rather than taken from PRO_MD5, which describes it
        // as it was before the return.
        up.setParam(0, digesto(QStringLiteral("PRO_COD"), QString::number(PRO_COD), nullptr));
        up.setParam(1, PRO_COD);
        up.execute();
        g.commit();
    }
    // Links the posted row to its label and unique records; the deletions below search by it.
    const int moi = inteiro(dev, "DEV_MOI");
    if (rfid == QLatin1String("S")) {
        TClientDataSet &e = m_host.Venda().CDSEpc();
        // One record per label, even when several labels add up on the same row, so that each can
        // be taken out by itself.
        e.Append();
        e.FieldByName(QStringLiteral("MOE_CEC"))->SetAsString(epc);
        e.FieldByName(QStringLiteral("MOE_MOI"))->SetAsInteger(moi);
        e.FieldByName(QStringLiteral("MOE_SIT"))->SetAsString(QStringLiteral("E"));
        e.Post();
    }
    if (unico == QLatin1String("S")) {
        TClientDataSet &u = m_host.Venda().CDSUnico();
        u.Append();
        u.FieldByName(QStringLiteral("MOB_CBA"))->SetAsString(barras);
        u.FieldByName(QStringLiteral("MOB_MOI"))->SetAsInteger(moi);
        // ExcluiCodigoUnico searches with this situation as well as the barcode, so a record
        // without it would not be found there.
        u.FieldByName(QStringLiteral("MOB_SIT"))->SetAsString(QStringLiteral("E"));
        u.Post();
    }
    // Becomes the price that limitePreco measures a typed price against.
    mVlr = moeda(dev, "DEV_VLR");
    return TEntrada::Lista;
}

// ---- Accepting a product ----

bool TMovVendaDevolucaoRules::colecaoVencida(const QString &codigo, const QDate &CLO_DTV)
{
    // The result is true when the return may go on, despite the name. That covers mode "S", a
    // missing or zero date (30/12/1899) and the deadline day itself: a collection valid until
    // today is still accepted.
    const QString modo = propriedade("PRS_DFPC");
    if (modo == QLatin1String("S") || !CLO_DTV.isValid() || CLO_DTV <= QDate(1899, 12, 30) || Relogio::hoje() <= CLO_DTV)
        return true;
    if (modo == QLatin1String("N")) {
        Messages::information(
            QStringLiteral("Produto ") + codigo
            + QStringLiteral(" está fora do prazo de validade da coleção para devolução, Favor verificar!"));
        return false;
    }
    // "G" needs the manager's password and "V" an identified operator; a letter with no branch
    // here goes straight to the gate.
    if (modo == QLatin1String("G")) {
        if (!m_host.Portao().pedeSenhaGerente(QStringLiteral("Produto ") + codigo
                                              + QStringLiteral(" está com a coleção vencida!")))
            return false;
        // A single note is held, so a later release replaces an earlier one. Fecha passes it on
        // with GravaObservacoes.
        pObs3 = QStringLiteral("Liberada Dev. pelo gerente ");
        ocorrencia(QStringLiteral("Devolução do produto ") + codigo
                       + QStringLiteral(" com a coleção vencida liberada com senha gerente."),
                   0);
    } else if (modo == QLatin1String("V")) {
        int operador = 0;
        QString nome;
        const QString t = QStringLiteral("Libera devolução fora do prazo da coleção");
        if (!m_host.LiberaOperador(t, t, operador, nome))
            return false;
        const QString quem = QString::number(operador) + QStringLiteral(" - ") + nome;
        pObs3 = QStringLiteral("Liberada Dev. por ") + quem;
        ocorrencia(QStringLiteral("Devolução do produto ") + codigo
                       + QStringLiteral(" com a coleção vencida liberada por ") + quem + QLatin1Char('.'),
                   1);
    }
    // The password or the operator above is not enough on its own; the gate can still refuse.
    return portao("PRS_DFPC",
                  QStringLiteral("Devolução do produto ") + codigo + QStringLiteral(" com a coleção vencida"));
}

// Answers true when the return may go on, despite the name. It expects the caller to have found a
// blocked colour already. "S" refuses without appeal, "L" needs the manager's password before the
// gate, and other modes depend on the gate alone.
bool TMovVendaDevolucaoRules::corBloqueada(const QString &codigo)
{
    const QString modo = propriedade("PRS_DVCR");
    if (modo == QLatin1String("S")) {
        Messages::information(QStringLiteral("Produto ") + codigo
                              + QStringLiteral(" com cor bloqueada para devolução, favor verificar!"));
        return false;
    }
    if (modo == QLatin1String("L")) {
        if (!m_host.Portao().pedeSenhaGerente(QStringLiteral("Produto ") + codigo
                                              + QStringLiteral(" com cor bloqueada para devolução!")))
            return false;
        ocorrencia(QStringLiteral("Devolução do produto ") + codigo
                       + QStringLiteral(" com a cor bloqueada liberada com senha gerente."),
                   0);
    }
    return portao("PRS_DVCR", QStringLiteral("Devolução do produto ") + codigo
                                  + QStringLiteral(" com cor bloqueada para devolução"));
}

// Runs the checks in a fixed order and stops at the first refusal: barred collection, expired
// collection, blocked colour, inactive product. The outer joins keep a product without collection
// or colour in the result; its nulls become empty texts, which match none of the blocking values.
bool TMovVendaDevolucaoRules::aceitaProduto(int PRO_COD)
{
    FbStatement st(m_dm.Conexao().readTransaction(),
                   QStringLiteral("select PRO_CCP, PRO_SIT, CLO_BDV, CLO_DTV, COR_BDV from PRODUTO "
                                  "left outer join COLECAO on CLO_COD = PRO_CLO "
                                  "left outer join COR on COR_COD = PRO_COR where PRO_COD = ?"));
    st.setParam(0, PRO_COD);
    st.execute();
    if (!st.next())
        return false;
    const auto txt = [&st](int i) { return st.isNull(i) ? QString() : st.value(i).toString().trimmed(); };
    const QString codigo = mascara(txt(0));
    const QString situacao = txt(1), colecaoBloqueada = txt(2), corBloqueio = txt(4);
    const QDate validade = st.isNull(3) ? QDate() : st.value(3).toDate();
    // Everything needed has been copied out, so the statement is closed before the checks below,
    // which may wait on a message or a password.
    st.close();
    // Both must hold: the setting at "S" and the collection marked "N" in CLO_BDV.
    if (propriedade("PRS_OVCL") == QLatin1String("S") && colecaoBloqueada == QLatin1String("N")) {
        Messages::information(QStringLiteral("Devolução de peça(s) de coleção não permitida, favor verificar!"));
        return false;
    }
    if (!colecaoVencida(codigo, validade))
        return false;
    if (propriedade("PRS_DVCR") != QLatin1String("N") && corBloqueio == QLatin1String("S") && !corBloqueada(codigo))
        return false;
    VendaEmCurso &v = m_host.Venda();
    // Receives the sale's occurrences and the gate, so a release given inside it is handled with
    // the same means as the releases of this class.
    if (!VerificaProdutoInativo(m_dm.Conexao(), m_dm.QryPropriedade(), PRO_COD, nullptr, &v.mOcorrenciaSenha,
                                v.GetResumoVenda(), m_host.Portao(), m_dm.Sistema()))
        return false;
    // A separate bar from the check above: with PRS_BMPI at "S" a product in situation "I" is
    // refused with no way to release it.
    if (propriedade("PRS_BMPI") == QLatin1String("S") && situacao == QLatin1String("I")) {
        Messages::information(QStringLiteral("Produto definido como \"inativo\", favor verificar!"));
        return false;
    }
    return true;
}

// Writes the product into the current row, which the caller must already have in insertion or
// edit. It also renews the prices per size and the reference price. On false, only a declined
// question has cancelled the row; after the other refusals it is still open.
bool TMovVendaDevolucaoRules::CarregaProduto(int PRO_COD)
{
    TClientDataSet &dev = Lista();
    if (!aceitaProduto(PRO_COD))
        return false;
    // Three fixed columns come first, so size i is read from column 2 + i: size 1 from column 3
    // and size 14 from column 16.
    QStringList grades;
    for (int i = 1; i <= 14; ++i)
        grades << QStringLiteral("PRO_G") + pos2(i);
    FbStatement st(m_dm.Conexao().readTransaction(), QStringLiteral("select PRO_CCP, PRO_NOM, PRO_GRD, ")
                                                         + grades.join(QStringLiteral(", "))
                                                         + QStringLiteral(" from PRODUTO where PRO_COD = ?"));
    st.setParam(0, PRO_COD);
    st.execute();
    if (!st.next())
        return false;
    dev.FieldByName(QStringLiteral("DEV_PRO"))->SetAsInteger(PRO_COD);
    dev.FieldByName(QStringLiteral("DEV_CCP"))->SetAsString(st.value(0).toString().trimmed());
    dev.FieldByName(QStringLiteral("PRO_NOM"))->SetAsString(st.value(1).toString().trimmed());
    // Records that the collection was checked by aceitaProduto, so the closing in Fecha skips this
    // row.
    dev.FieldByName(QStringLiteral("COLECAOLIB"))->SetAsString(QStringLiteral("S"));
    const int grade = st.isNull(2) ? 0 : st.value(2).toInt();
    // A null or non-positive PRO_GRD means no sizes. The size names are emptied, because the row
    // may have held another product before, and the quantity starts at 1 unless one is already
    // there. With sizes the quantity is left to their sum.
    if (grade < 1) {
        dev.FieldByName(QStringLiteral("DEV_GRD"))->Clear();
        for (int i = 1; i <= 14; ++i)
            dev.FieldByName(gradeCampo(i))->SetAsString(QString());
        if (moeda(dev, "DEV_QTD").isZero())
            dev.FieldByName(QStringLiteral("DEV_QTD"))->SetAsCurrency(Currency::fromDecimal(1, 0));
    } else {
        dev.FieldByName(QStringLiteral("DEV_GRD"))->SetAsInteger(grade);
        for (int i = 1; i <= 14; ++i)
            dev.FieldByName(gradeCampo(i))
                ->SetAsString(st.isNull(2 + i) ? QString() : st.value(2 + i).toString().trimmed());
    }
    st.close();
    // Prices typed for the previous product must not hold for this one.
    mAltPreco.fill(QStringLiteral("N"));
    const std::unique_ptr<TValorDev> preco = m_host.CarregaPrecoDevolucao(PRO_COD, grade < 1 ? 0 : grade, 0);
    // Asked when PRS_DCV is not "N", the host found no earlier sale of the product (Retorno false)
    // and mMensagem is still off.
    if (propriedade("PRS_DCV") != QLatin1String("N") && !preco->Retorno && !mMensagem) {
        if (!Messages::confirm(
                QStringLiteral("Nenhuma venda com este produto encontrada para este cliente, deseja continuar?"))) {
            // Puts the list back in browse; entra relies on that state to tell this answer from a
            // refused product.
            Cancela();
            return false;
        }
    }
    // Set whether or not the question appeared, and cleared by Grava, so products loaded in
    // between raise no further question.
    mMensagem = true;
    dev.FieldByName(QStringLiteral("DEV_VLR"))->SetAsCurrency(preco->Valor);
    dev.FieldByName(QStringLiteral("PROMO"))->SetAsString(preco->Promocao);
    mPrecoTam = preco->PrecoTam;
    // Sizes without a price of their own take the product's.
    for (Currency &c : mPrecoTam)
        if (c.isZero())
            c = preco->Valor;
    mVlr = preco->Valor;
    return true;
}

// ---- The item editor ----

bool TMovVendaDevolucaoRules::Inclui()
{
    // Mode "S" takes the password first and the gate second. Once Grava stores the item, mescla
    // writes the matching occurrence.
    const QString modo = propriedade("PRS_ISBD");
    // The manager's box names what it releases, as the gate does.
    if (modo == QLatin1String("S")
        && !m_host.Portao().pedeSenhaGerente(QStringLiteral("Inclusão manual de produtos na devolução de venda")))
        return false;
    if (!portao("PRS_ISBD", QStringLiteral("Inclusão manual de produtos na devolução de venda")))
        return false;
    // Bars typing altogether, even when the gate has agreed.
    if (modo == QLatin1String("A")) {
        Messages::information(QStringLiteral("Inclusão manual não permitida. Favor usar o leitor!"));
        return false;
    }
    // Marks the row as new for HabilitaGrade. The appended row stays open until Grava or Cancela
    // ends it.
    mAltera = false;
    Lista().Append();
    return true;
}

// Runs when the code field is left. Without an open row there is nothing to fill, so it refuses
// before any query.
TMovVendaDevolucaoRules::TProduto TMovVendaDevolucaoRules::ProdutoSai(const QString &codigo)
{
    TClientDataSet &dev = Lista();
    if (dev.State() != dsInsert && dev.State() != dsEdit)
        return TProduto::Recusado;
    QString ccp = codigo.trimmed();
    const int dcs = propriedadeInteiro("PRS_DCS");
    // Short numeric codes are filled up to the PRS_DCS width: with a width of 6, "123" goes to
    // PreencherZeros as the number 123. "12A" is not a number and is searched as typed, as are
    // codes already long enough.
    if (!ccp.isEmpty() && ccp.size() < dcs) {
        bool ok = false;
        const qint64 n = ccp.toLongLong(&ok);
        ccp = ok ? PreencherZeros(dcs, true, n) : ccp;
    }
    int PRO_COD = 0;
    {
        FbStatement st(m_dm.Conexao().readTransaction(),
                       QStringLiteral("select PRO_COD from PRODUTO where PRO_CCP = ?"));
        st.setParam(0, ccp);
        st.execute();
        // An empty code counts as not found whatever the query returned.
        if (ccp.isEmpty() || !st.next())
            return TProduto::NaoEncontrado;
        PRO_COD = st.value(0).toInt();
    }
    return CarregaProduto(PRO_COD) ? TProduto::Aceito : TProduto::Recusado;
}

// Tells the dialog which fields take input and, on an open row, also clears quantities of sizes
// that no longer apply. Grava calls it for both effects.
TMovVendaDevolucaoRules::TGradeHabilitada TMovVendaDevolucaoRules::HabilitaGrade()
{
    TGradeHabilitada h;
    TClientDataSet &dev = Lista();
    // The state is tested along with the emptiness so that a first row still being inserted is not
    // taken for an empty list.
    if (!dev.Active() || (dev.IsEmpty() && dev.State() == dsBrowse)) {
        h.quantidade = true;
        return h;
    }
    const bool editando = dev.State() == dsInsert || dev.State() == dsEdit;
    // When prices are kept per size, altering a row opens just the sizes that already hold pieces;
    // the row has one price, and a size added here would take it over.
    if (propriedade("PRS_PPDT") == QLatin1String("S") && mAltera) {
        h.quantidade = false;
        for (int i = 1; i <= 14; ++i)
            h.tamanho[size_t(i - 1)] = !aparado(dev, gradeCampo(i)).isEmpty() && inteiro(dev, qtdCampo(i)) > 0;
        return h;
    }
    const int grade = inteiro(dev, "DEV_GRD");
    for (int i = 1; i <= 14; ++i) {
        const bool pode = grade > 0 && !aparado(dev, gradeCampo(i)).isEmpty();
        h.tamanho[size_t(i - 1)] = pode;
        // Happens when the code on the row is changed to a product with fewer sizes or none.
        // Pieces left on a hidden size would still count in the total. The write needs an open
        // row, hence the state test.
        if (!pode && editando && inteiro(dev, qtdCampo(i)) > 0)
            dev.FieldByName(qtdCampo(i))->SetAsInteger(0);
    }
    // Either the quantity is typed directly or it comes from the sizes through AtualizaTotalGrade,
    // not both.
    h.quantidade = grade == 0;
    return h;
}

// Called when a size gets the focus; shows that size's price on the row. A position outside 1 to
// 14 or a row that is not open is ignored.
void TMovVendaDevolucaoRules::EntraTamanho(int n)
{
    TClientDataSet &dev = Lista();
    if (n < 1 || n > 14 || (dev.State() != dsInsert && dev.State() != dsEdit))
        return;
    const size_t i = size_t(n - 1);
    dev.FieldByName(QStringLiteral("DEV_VLR"))->SetAsCurrency(mPrecoTam[i]);
    // The host is asked for this size's own price unless PRS_DCV is "N" or the price was typed by
    // hand, which has to survive moving between the sizes. The reference price follows, so the
    // limit is measured against the size being edited.
    if (propriedade("PRS_DCV") != QLatin1String("N") && mAltPreco[i] == QLatin1String("N")) {
        const std::unique_ptr<TValorDev> p =
            m_host.CarregaPrecoDevolucao(inteiro(dev, "DEV_PRO"), inteiro(dev, "DEV_GRD"), n);
        dev.FieldByName(QStringLiteral("DEV_VLR"))->SetAsCurrency(p->Valor);
        dev.FieldByName(QStringLiteral("PROMO"))->SetAsString(p->Promocao);
        mPrecoTam[i] = p->Valor;
        mVlr = p->Valor;
    }
    // Tells PrecoSai which size a typed price belongs to.
    mPos = n;
}

// Two pieces in one size and one in another make a DEV_QTD of 3, and the subtotal takes that whole
// quantity at the price now on the row.
void TMovVendaDevolucaoRules::AtualizaTotalGrade()
{
    TClientDataSet &dev = Lista();
    if (dev.State() != dsInsert && dev.State() != dsEdit)
        return;
    int soma = 0;
    for (int i = 1; i <= 14; ++i)
        soma += inteiro(dev, qtdCampo(i));
    dev.FieldByName(QStringLiteral("DEV_QTD"))->SetAsCurrency(Currency::fromDecimal(soma, 0));
    dev.FieldByName(QStringLiteral("SUBTOT"))
        ->SetAsCurrency(ValorLinhaDevolucao(moeda(dev, "DEV_QTD"), moeda(dev, "DEV_VLR")));
}

// Has to run when the price field is entered: PrecoSai compares with this value to know whether
// the price was really changed.
void TMovVendaDevolucaoRules::EntraPreco()
{
    mPrecoEntrada = moeda(Lista(), "DEV_VLR");
}

// Tells whether a typed price is within the allowed excess over the loaded one, or was released.
bool TMovVendaDevolucaoRules::limitePreco(Currency digitado)
{
    const Currency limite = propriedadeValor("PRS_PMPD");
    // Without a loaded price there is nothing to measure the excess against.
    if (limite <= Currency() || mVlr.isZero())
        return true;
    // Excess in percent. With a loaded price of 50,00, typing 60,00 gives 60 * 100 / 50 - 100 =
    // 20,00, which passes a limit of 20; 61,00 gives 22,00 and needs a release. A lower price
    // gives a negative excess and passes.
    const Currency excesso = (digitado * 100 / mVlr - Currency::fromDecimal(100, 0)).roundTo(2);
    if (excesso <= limite)
        return true;
    const QString modo = propriedade("PRS_PAPD");
    if (modo == QLatin1String("S")) {
        Messages::information(QStringLiteral("Valor maior do que permitido! Favor verificar!"));
        return false;
    }
    // Here the gate comes before the password or the operator, so when it refuses neither is asked
    // for.
    if (!portao("PRS_PAPD", QStringLiteral("Valor do produto maior do que permitido")))
        return false;
    if (modo == QLatin1String("L")) {
        if (!m_host.Portao().pedeSenhaGerente(QStringLiteral("Valor do produto menor do que permitido")))
            return false;
        ocorrencia(QStringLiteral("Valor do produto maior do que permitido liberada com senha gerente."), 0);
    } else if (modo == QLatin1String("V")) {
        int operador = 0;
        QString nome;
        if (!m_host.LiberaOperador(QStringLiteral("Libera valor do produto menor do que permitido"),
                                   QStringLiteral("Valor do produto menor do que permitido"), operador, nome))
            return false;
        AdicionaOcorrencia(m_host.Venda().mOcorrenciaSenha,
                           QStringLiteral("Valor do produto maior do que permitido liberada por ")
                               + QString::number(operador) + QStringLiteral(" - ") + nome + QLatin1Char('.'),
                           tuVendedor, tpVenda, 0);
    }
    return true;
}

// On a refusal the loaded price goes back into the open row and false is returned. An accepted
// price is spread to the sizes and the subtotal is renewed.
bool TMovVendaDevolucaoRules::PrecoSai()
{
    TClientDataSet &dev = Lista();
    const Currency digitado = moeda(dev, "DEV_VLR");
    const bool editando = dev.State() == dsInsert || dev.State() == dsEdit;
    if (propriedade("PRS_PAPD") != QLatin1String("N") && !limitePreco(digitado)) {
        if (editando)
            dev.FieldByName(QStringLiteral("DEV_VLR"))->SetAsCurrency(mVlr);
        return false;
    }
    // A yes gives the new price to all 14 sizes, a no only to the size last entered. The "S" in
    // mAltPreco keeps EntraTamanho from loading the host's price over it.
    if (digitado != mPrecoEntrada) {
        if (Messages::confirm(QStringLiteral("Atualizar valor para todos os tamanhos da grade?"))) {
            mPrecoTam.fill(digitado);
            mAltPreco.fill(QStringLiteral("S"));
        } else if (mPos >= 1 && mPos <= 14) {
            mPrecoTam[size_t(mPos - 1)] = digitado;
            mAltPreco[size_t(mPos - 1)] = QStringLiteral("S");
        }
    }
    if (editando)
        dev.FieldByName(QStringLiteral("SUBTOT"))->SetAsCurrency(ValorLinhaDevolucao(moeda(dev, "DEV_QTD"), digitado));
    return true;
}

// Concerns rows whose PROMO is "S". A zero quantity, a normal price or the mode "S" passes without
// asking.
bool TMovVendaDevolucaoRules::promocao()
{
    TClientDataSet &dev = Lista();
    const QString modo = propriedade("PRS_DEVP");
    if (moeda(dev, "DEV_QTD").isZero() || modo == QLatin1String("S") || aparado(dev, "PROMO") != QLatin1String("S"))
        return true;
    return liberaPorModo("PRS_DEVP", modo, QStringLiteral(" vendido em promoção"));
}

// A setting's refusal ("N"), manager's release ("L") and the gate, for the current row; `motivo`
// follows the product code in every text.
bool TMovVendaDevolucaoRules::liberaPorModo(const char *campo, const QString &modo, const QString &motivo)
{
    // The letter in modo has to be the value of the setting named in campo, since the gate
    // receives the name and the branches here use the letter. Modes other than "N" and "L" depend
    // on the gate alone.
    const QString codigo = mascara(aparado(Lista(), "DEV_CCP"));
    if (modo == QLatin1String("N")) {
        Messages::information(QStringLiteral("Produto ") + codigo + motivo + QStringLiteral(" não pode ser devolvido!"));
        return false;
    }
    const QString pedido = QStringLiteral("Devolução do produto ") + codigo + motivo;
    if (modo == QLatin1String("L")) {
        if (!m_host.Portao().pedeSenhaGerente(pedido))
            return false;
        ocorrencia(pedido + QStringLiteral(" liberada com senha gerente."), 0);
    }
    return portao(campo, pedido);
}

// Mode "S" needs no look at the stock and returns before the query.
bool TMovVendaDevolucaoRules::saldoEstoque()
{
    TClientDataSet &dev = Lista();
    const QString modo = propriedade("PRS_DEVE");
    if (modo == QLatin1String("S"))
        return true;
    {
        FbStatement st(m_dm.Conexao().readTransaction(),
                       QStringLiteral("select PRO_QTD from PRODUTO where PRO_COD = ?"));
        st.setParam(0, inteiro(dev, "DEV_PRO"));
        st.execute();
        // A product with stock passes, and so does one that is not found; a balance of zero or
        // below needs the release.
        if (!st.next() || moeda(st.value(0)) > Currency())
            return true;
    }
    return liberaPorModo("PRS_DEVE", modo, QStringLiteral(" sem saldo em estoque"));
}

// Turns the editor's new row into additions to the list. A row in insertion cannot be added to
// another one, so its values are copied, the insertion is cancelled, and the pieces are then
// located or appended. It reads mPrecoTam, which therefore has to belong to this item still.
void TMovVendaDevolucaoRules::mescla()
{
    TClientDataSet &dev = Lista();
    TstLinhaDevolucao s;
    s.produto = inteiro(dev, "DEV_PRO");
    s.ccp = aparado(dev, "DEV_CCP");
    s.nome = aparado(dev, "PRO_NOM");
    s.promo = aparado(dev, "PROMO");
    s.rfid = aparado(dev, "RFID");
    s.colecao = aparado(dev, "COLECAOLIB");
    s.grade = dev.FieldByName(QStringLiteral("DEV_GRD"))->Value();
    s.qtd = moeda(dev, "DEV_QTD");
    s.valor = moeda(dev, "DEV_VLR");
    s.subtot = moeda(dev, "SUBTOT");
    for (int i = 1; i <= 14; ++i) {
        s.q[size_t(i - 1)] = inteiro(dev, qtdCampo(i));
        s.g[size_t(i - 1)] = aparado(dev, gradeCampo(i));
    }
    // From here on the dataset stands on some other row; only the copy describes the typed item.
    dev.Cancel();

    // With soPosicao at 0 the quantities of all sizes are written, otherwise only that position's.
    // The size names are written in both cases, so the row can take other sizes later.
    const auto novaLinha = [&](Currency qtd, Currency valor, Currency subtot, int soPosicao) {
        dev.Append();
        dev.FieldByName(QStringLiteral("DEV_PRO"))->SetAsInteger(s.produto);
        dev.FieldByName(QStringLiteral("DEV_CCP"))->SetAsString(s.ccp);
        dev.FieldByName(QStringLiteral("PRO_NOM"))->SetAsString(s.nome);
        dev.FieldByName(QStringLiteral("PROMO"))->SetAsString(s.promo);
        // Typed rows have no RFID flag; "N" is the value the searches here and in entra use for
        // pieces without a label.
        dev.FieldByName(QStringLiteral("RFID"))->SetAsString(s.rfid.isEmpty() ? QStringLiteral("N") : s.rfid);
        dev.FieldByName(QStringLiteral("COLECAOLIB"))->SetAsString(s.colecao);
        if (s.grade.isNull())
            dev.FieldByName(QStringLiteral("DEV_GRD"))->Clear();
        else
            dev.FieldByName(QStringLiteral("DEV_GRD"))->SetValue(s.grade);
        for (int i = 1; i <= 14; ++i) {
            dev.FieldByName(gradeCampo(i))->SetAsString(s.g[size_t(i - 1)]);
            if (soPosicao == 0 || soPosicao == i)
                dev.FieldByName(qtdCampo(i))->SetAsInteger(s.q[size_t(i - 1)]);
        }
        dev.FieldByName(QStringLiteral("DEV_QTD"))->SetAsCurrency(qtd);
        dev.FieldByName(QStringLiteral("DEV_VLR"))->SetAsCurrency(valor);
        dev.FieldByName(QStringLiteral("SUBTOT"))->SetAsCurrency(subtot);
        dev.Post();
    };
    const QString rfid = s.rfid.isEmpty() ? QStringLiteral("N") : s.rfid;
    // One row for the whole item, unless prices are kept per size and the product has sizes.
    if (propriedade("PRS_PPDT") != QLatin1String("S") || s.grade.isNull() || s.grade.toInt() < 1) {
        // Only a row of the same price takes the pieces: a later removal recomputes it at its price.
        // The merged row is valued as a whole: pieces of a net price with more decimals than
        // cents, each rounded, would credit more than the customer paid.
        if (dev.Locate(QStringLiteral("DEV_PRO;RFID;DEV_VLR"), {s.produto, rfid, QVariant::fromValue(s.valor)})) {
            dev.Edit();
            // Three pieces at 3,336 are worth 10,008 and so 10,01 as one row; rounded one by one
            // they would make 3,34 each and 10,02.
            const Currency total = moeda(dev, "DEV_QTD") + s.qtd;
            dev.FieldByName(QStringLiteral("DEV_QTD"))->SetAsCurrency(total);
            for (int i = 1; i <= 14; ++i)
                dev.FieldByName(qtdCampo(i))->SetAsInteger(inteiro(dev, qtdCampo(i)) + s.q[size_t(i - 1)]);
            dev.FieldByName(QStringLiteral("SUBTOT"))->SetAsCurrency(ValorLinhaDevolucao(total, s.valor));
            dev.Post();
        } else {
            novaLinha(s.qtd, s.valor, s.subtot, 0);
        }
    } else {
        // Each size goes in at its own price: 2 pieces at 50,00 and 1 at 60,00 become two rows of
        // 100,00 and 60,00.
        for (int i = 1; i <= 14; ++i) {
            const int q = s.q[size_t(i - 1)];
            // Sizes without a name or without pieces add nothing.
            if (s.g[size_t(i - 1)].isEmpty() || q <= 0)
                continue;
            const Currency p = mPrecoTam[size_t(i - 1)];
            const Currency qtd = Currency::fromDecimal(q, 0);
            // Sizes with equal prices meet on one row: the first appends it and the next ones find
            // it here.
            if (dev.Locate(QStringLiteral("DEV_PRO;DEV_VLR;RFID"), {s.produto, QVariant::fromValue(p), rfid})) {
                dev.Edit();
                const Currency total = moeda(dev, "DEV_QTD") + qtd;
                dev.FieldByName(QStringLiteral("DEV_QTD"))->SetAsCurrency(total);
                dev.FieldByName(qtdCampo(i))->SetAsInteger(inteiro(dev, qtdCampo(i)) + q);
                dev.FieldByName(QStringLiteral("SUBTOT"))->SetAsCurrency(ValorLinhaDevolucao(total, p));
                dev.Post();
            } else {
                novaLinha(qtd, p, ValorLinhaDevolucao(qtd, p), i);
            }
        }
    }
    // The password was given in Inclui; it is recorded only now, when the item really enters the
    // list. The code comes from the copy, because the typed row is gone.
    if (propriedade("PRS_ISBD") == QLatin1String("S"))
        ocorrencia(QStringLiteral("Inclusão manual do produto ") + mascara(s.ccp)
                       + QStringLiteral(" na devolução liberada com senha gerente."),
                   0);
}

// Checks and stores the editor's row. On any result other than Gravado the row is still open, and
// the two focus results tell the dialog which input to return to.
TMovVendaDevolucaoRules::TGrava TMovVendaDevolucaoRules::Grava()
{
    TClientDataSet &dev = Lista();
    if (dev.State() != dsInsert && dev.State() != dsEdit)
        return TGrava::Recusado;
    // Also clears leftover sizes, so it must come before the quantity tests below.
    const bool grade = !HabilitaGrade().quantidade;
    if (moeda(dev, "DEV_QTD").isZero()) {
        Messages::information(QStringLiteral("Favor informar a quantidade!"));
        return grade ? TGrava::FocoGrade : TGrava::FocoQuantidade;
    }
    if (!promocao() || !saldoEstoque())
        return TGrava::Recusado;
    if (grade) {
        int soma = 0;
        for (int i = 1; i <= 14; ++i)
            soma += inteiro(dev, qtdCampo(i));
        // A total of 3 against sizes that add up to 2 is sent back to the sizes; storing it would
        // leave pieces with no size.
        if (Currency::fromDecimal(soma, 0) != moeda(dev, "DEV_QTD").roundTo(2)) {
            Messages::information(QStringLiteral("A quantidade informada na grade difere da quantidade total!"));
            return TGrava::FocoGrade;
        }
    }
    // An altered row is posted where it stands, while a new one may join an existing row.
    if (dev.State() == dsEdit)
        dev.Post();
    else
        mescla();
    const QString bdev = propriedade("PRS_BDEV");
    // The stored row changes the running sum, so all rows are marked again. Nothing is refused
    // here; Fecha acts on the marks.
    if (bdev == QLatin1String("B") || bdev == QLatin1String("G") || bdev == QLatin1String("A")
        || bdev == QLatin1String("K"))
        MarcaLimiteValor();
    mAltera = false;
    // The next item may raise the question about a missing earlier sale again.
    mMensagem = false;
    return TGrava::Gravado;
}

bool TMovVendaDevolucaoRules::Altera()
{
    TClientDataSet &dev = Lista();
    if (dev.IsEmpty())
        return false;
    // Each labelled piece has its record in CDSEpc, and a typed quantity would no longer match
    // those records.
    if (aparado(dev, "RFID") == QLatin1String("S")) {
        Messages::information(QStringLiteral("Não é possível alterar itens incluidos com RFID!"));
        return false;
    }
    mAltera = true;
    dev.Edit();
    // The row holds a single price, which becomes the price of every size, so that moving between
    // them does not bring back prices of an earlier item.
    if (propriedade("PRS_PPDT") == QLatin1String("S"))
        mPrecoTam.fill(moeda(dev, "DEV_VLR"));
    // A price typed during the change is measured against the one the row has now.
    mVlr = moeda(dev, "DEV_VLR");
    return true;
}

// Can be called in any state: without an open row only the alteration mark is dropped, and posted
// rows are not touched. CarregaProduto and Fecha depend on that.
void TMovVendaDevolucaoRules::Cancela()
{
    TClientDataSet &dev = Lista();
    mAltera = false;
    if (dev.State() == dsInsert || dev.State() == dsEdit)
        dev.Cancel();
}

// ---- Deleting ----

bool TMovVendaDevolucaoRules::ExcluiSelecionado(const QString &pergunta, bool unicos)
{
    TClientDataSet &dev = Lista();
    if (dev.IsEmpty() || !Messages::confirm(pergunta))
        return false;
    // Read before anything is deleted, as it is the only link to the labels and unique codes.
    const int moi = inteiro(dev, "DEV_MOI");
    TClientDataSet &epc = m_host.Venda().CDSEpc();
    // A row of several pieces has several labels, so the search repeats until none is left. The
    // loop below does the same for unique codes, and only when unicos is set.
    while (epc.Locate(QStringLiteral("MOE_MOI"), moi))
        epc.Delete();
    TClientDataSet &unico = m_host.Venda().CDSUnico();
    while (unicos && unico.Locate(QStringLiteral("MOB_MOI"), moi))
        unico.Delete();
    dev.Delete();
    return true;
}

// Takes one piece off the row with this DEV_MOI; a row no longer in the list is ignored.
void TMovVendaDevolucaoRules::removeUm(int DEV_MOI, int tamanho)
{
    TClientDataSet &dev = Lista();
    if (!dev.Locate(QStringLiteral("DEV_MOI"), DEV_MOI))
        return;
    // The last piece takes the row with it, so no row with a zero quantity remains.
    if (moeda(dev, "DEV_QTD") <= Currency::fromDecimal(1, 0)) {
        dev.Delete();
        return;
    }
    dev.Edit();
    dev.FieldByName(QStringLiteral("DEV_QTD"))->SetAsCurrency(moeda(dev, "DEV_QTD") - Currency::fromDecimal(1, 0));
    if (tamanho > 0 && tamanho <= 14)
        dev.FieldByName(qtdCampo(tamanho))->SetAsInteger(inteiro(dev, qtdCampo(tamanho)) - 1);
    // Valued again at the row's own price: 3 pieces at 10,00 become 2 and 20,00.
    dev.FieldByName(QStringLiteral("SUBTOT"))
        ->SetAsCurrency(ValorLinhaDevolucao(moeda(dev, "DEV_QTD"), moeda(dev, "DEV_VLR")));
    dev.Post();
}

// Removes one unique piece by its barcode. Blank input does nothing, and a code that is not part
// of this return only brings the notice.
void TMovVendaDevolucaoRules::ExcluiCodigoUnico(const QString &codigo)
{
    const QString cba = codigo.trimmed();
    if (cba.isEmpty())
        return;
    TClientDataSet &u = m_host.Venda().CDSUnico();
    if (!u.Locate(QStringLiteral("MOB_CBA;MOB_SIT"), {cba, QStringLiteral("E")})) {
        ExibeAvisoProduto(m_dm.Sistema(),
                          QStringLiteral("Código de barras único não informado no movimento de devolução!"), 0);
        return;
    }
    const int moi = inteiro(u, "MOB_MOI");
    // The record in CDSUnico has no size, so it is read from CODIGOBARRAS. If it is missing or
    // null, 0 remains and only the total is reduced.
    int tamanho = 0;
    {
        FbStatement st(m_dm.Conexao().readTransaction(),
                       QStringLiteral("select CBA_TAM from CODIGOBARRAS where CBA_COD = ?"));
        st.setParam(0, cba);
        st.execute();
        if (st.next() && !st.isNull(0))
            tamanho = st.value(0).toInt();
    }
    u.Delete();
    removeUm(moi, tamanho);
}

// Returns false without a message when the label is not part of this return, leaving the answer to
// the caller.
bool TMovVendaDevolucaoRules::ExcluiEtiqueta(const QString &epc, const QString &tamanho)
{
    TClientDataSet &e = m_host.Venda().CDSEpc();
    if (!e.Locate(QStringLiteral("MOE_CEC"), epc.trimmed()))
        return false;
    const int moi = inteiro(e, "MOE_MOI");
    e.Delete();
    // "00" stands for no size, "05" for position 5. Text that is not a number also converts to 0,
    // and then only the total is reduced.
    removeUm(moi, tamanho == QLatin1String("00") ? 0 : tamanho.toInt());
    return true;
}

// ---- The value limit and the closing ----

void TMovVendaDevolucaoRules::MarcaLimiteValor()
{
    // Marks the rows whose running sum goes beyond a percentage of the customer's latest earlier
    // sale. In the query, "is distinct from" keeps sales with a null MOV_SIT, which a plain <>
    // would drop.
    TClientDataSet &dev = Lista();
    const TClientDataSet &cab = m_host.Venda().CDSCadastro();
    // The sale being typed is the customer's too; only the ones before it count.
    FbStatement st(m_dm.Conexao().readTransaction(),
                   QStringLiteral("select first 1 MOV_TOT from MOVIMENTO where MOV_TPC = ? and MOV_INC = ? "
                                  "and MOV_MOT = 1 and MOV_SIT is distinct from 'R' and MOV_COD <> ? "
                                  "order by MOV_COD desc"));
    st.setParam(0, aparado(cab, "MOV_TPC"));
    st.setParam(1, aparado(cab, "MOV_INC"));
    st.setParam(2, inteiro(cab, "MOV_COD"));
    st.execute();
    // Without an earlier sale the base is zero, so any row with a positive value is over the
    // limit.
    const Currency total = st.next() ? moeda(st.value(0)) : Currency();
    st.close();
    // With a last sale of 200,00 and PRS_LPPD at 50 the limit is 100,00. Rows of 60,00, 50,00 and
    // 30,00 add up to 60, 110 and 140, so the second and third are marked. The order of the list
    // therefore decides which rows carry the mark.
    mVenda = total * propriedadeValor("PRS_LPPD") / 100;

    const int tamanhoErro = dev.FieldByName(QStringLiteral("ERRO"))->Size();
    Currency soma;
    for (dev.First(); !dev.Eof(); dev.Next()) {
        soma += moeda(dev, "SUBTOT");
        dev.Edit();
        if (soma <= mVenda) {
            dev.FieldByName(QStringLiteral("ERRO"))->Clear();
            dev.FieldByName(QStringLiteral("NR"))->SetAsInteger(0);
        } else {
            // The text is cut to the size of the field, or to 10 characters when the field reports
            // no size.
            dev.FieldByName(QStringLiteral("ERRO"))
                ->SetAsString(QStringLiteral("% Acima Permitido").left(tamanhoErro > 0 ? tamanhoErro : 10));
            // Fecha adds up NR to see whether a release is needed. A row released before keeps its
            // 0 there and shows only the text.
            dev.FieldByName(QStringLiteral("NR"))->SetAsInteger(aparado(dev, "LIBERADA") == QLatin1String("S") ? 0 : 1);
        }
        dev.Post();
    }
    dev.First();
}

// Runs the closing rules in the order numbered below. Most refusals return false at once; the one
// for pieces is held until the end.
bool TMovVendaDevolucaoRules::Fecha()
{
    TClientDataSet &dev = Lista();
    // A row still being typed is dropped first, so the totals below count only stored rows.
    Cancela();
    const Currency total = agregado(dev, "AgrTot");
    const QString bdev = propriedade("PRS_BDEV");
    // The amount above the limit that MarcaLimiteValor last computed, as text for the messages.
    const QString x = FormatFloat(QStringLiteral(",0.00"), total - mVenda);
    bool liberouValor = false;

    // 1. The value limit.
    if ((propriedade("PRS_RFID") == QLatin1String("S") || propriedade("PRS_VDVI") == QLatin1String("S"))
        && bdev != QLatin1String("N") && agregado(dev, "AgrNR") > Currency()) {
        // Reached only when some row carries an NR mark. "B" refuses, "G" needs the manager's
        // password, "A" and "K" the gate; another mode goes on without asking.
        const QString descricao = QStringLiteral("Devolução de R$ ") + x + QStringLiteral(" acima do permitido");
        if (bdev == QLatin1String("B")) {
            Messages::information(
                QStringLiteral("Não é permitido devolução de produto não adquirido ou com % Acima do Permitido!"));
            return false;
        }
        if (bdev == QLatin1String("G")) {
            if (!m_host.Portao().pedeSenhaGerente(descricao))
                return false;
            ocorrencia(descricao + QStringLiteral(" liberada com senha gerente."), 0);
            liberouValor = true;
        } else if (bdev == QLatin1String("A") || bdev == QLatin1String("K")) {
            if (!portao("PRS_BDEV", descricao))
                return false;
            liberouValor = true;
        }
        const QString ob2 = total > Currency() ? QStringLiteral("Devolução acima do prazo de ")
                                                     + QString::number(propriedadeInteiro("PRS_LDPD"))
                                                     + QStringLiteral(" dias liberada com senha gerente.")
                                               : QString();
        m_host.GravaObservacoes(ob2, pObs3);
        // The mark lasts in the list: a later MarcaLimiteValor leaves NR at 0 on these rows, so
        // closing again does not ask for the same release.
        for (dev.First(); !dev.Eof(); dev.Next()) {
            dev.Edit();
            dev.FieldByName(QStringLiteral("LIBERADA"))->SetAsString(QStringLiteral("S"));
            dev.FieldByName(QStringLiteral("NR"))->SetAsInteger(0);
            dev.Post();
        }
        dev.First();
    }

    // 2. The note of a value limit released just now.
    if (liberouValor
        && ((total > Currency() && bdev == QLatin1String("B"))
            || (bdev == QLatin1String("G") && propriedadeValor("PRS_LPPD") < Currency::fromDecimal(100, 0)
                && total > mVenda)))
        pObs3 =
            QStringLiteral("Devolução de R$ ") + x + QStringLiteral(" acima do permitido liberada com senha gerente.");

    // 3. The piece limit; a refusal keeps the dialog open but the collection check still runs.
    bool fecha = true;
    // Zero or a negative value means no limit. With a limit of 5 and 8 pieces in the list, the
    // texts speak of 3 above it.
    const int limite = propriedadeInteiro("PRS_MPDV");
    const Currency pecas = agregado(dev, "AgrQtd");
    if (limite > 0 && pecas > Currency::fromDecimal(limite, 0)) {
        const QString n = FormatFloat(QStringLiteral(",0"), pecas - Currency::fromDecimal(limite, 0));
        const QString acima = QStringLiteral("Devolução de ") + n + QStringLiteral(" peças acima do permitido");
        const QString modo = propriedade("PRS_PDAV");
        // The station's strict option comes before the setting and leaves no way to release the
        // excess.
        if (opcaoDevolucao(m_dm.Sistema(), "LimitePecasDevolucaoEstrito")) {
            Messages::information(QStringLiteral("Devolução acima do limite de peças! Favor verificar!"));
            fecha = false;
        } else if (modo == QLatin1String("N")) {
            Messages::information(QStringLiteral("Devolução de ") + n
                                  + QStringLiteral(" peças acima do limite de peças! Favor verificar!"));
            fecha = false;
        } else if (!portao("PRS_PDAV", acima)) {
            fecha = false;
        } else if (modo == QLatin1String("L")) {
            // The gate has already agreed at this point; a password not given still keeps the
            // dialog open.
            if (m_host.Portao().pedeSenhaGerente(acima)) {
                pObs3 = QStringLiteral("Devolução acima do limite de peças liberada pelo gerente ");
                ocorrencia(QStringLiteral("Devolução acima do limite de peças liberada com senha gerente."), 0);
            } else {
                fecha = false;
            }
        } else if (modo == QLatin1String("V")) {
            int operador = 0;
            QString nome;
            if (m_host.LiberaOperador(QStringLiteral("Libera devolução de peças"), acima, operador, nome)) {
                const QString quem = QString::number(operador) + QStringLiteral(" - ") + nome;
                pObs3 = QStringLiteral("Dev. acima do limite de pç liberada por ") + quem;
                ocorrencia(QStringLiteral("Devolução acima do limite de peças liberada por ") + quem + QLatin1Char('.'),
                           1);
            } else {
                fecha = false;
            }
        }
    }

    // 4. The collection deadline of rows the sale placed in the list itself.
    const QString dfpc = propriedade("PRS_DFPC");
    // Rows loaded by CarregaProduto carry "S" in COLECAOLIB and were checked then, so only those
    // marked "N" are looked at.
    if (dfpc != QLatin1String("S")) {
        QString codigo;
        // Stops at the first expired product, which is the one named in the messages and in the
        // occurrence.
        for (dev.First(); !dev.Eof() && codigo.isEmpty(); dev.Next()) {
            if (aparado(dev, "COLECAOLIB") != QLatin1String("N"))
                continue;
            FbStatement st(
                m_dm.Conexao().readTransaction(),
                QStringLiteral("select PRO_CCP, CLO_DTV from PRODUTO left outer join COLECAO on CLO_COD = PRO_CLO "
                               "where PRO_COD = ?"));
            st.setParam(0, inteiro(dev, "DEV_PRO"));
            st.execute();
            // As in colecaoVencida, the deadline day itself still counts as valid, and the zero
            // date means no deadline.
            if (st.next() && !st.isNull(1) && st.value(1).toDate() > QDate(1899, 12, 30)
                && st.value(1).toDate() < Relogio::hoje())
                codigo = mascara(st.value(0).toString());
        }
        dev.First();
        if (!codigo.isEmpty()) {
            const QString fora = QStringLiteral(" fora do prazo de validade da coleção para devolução");
            // Unlike the piece limit, a refusal in this step returns at once.
            if (dfpc == QLatin1String("N")) {
                Messages::information(QStringLiteral("Produto ") + codigo
                                      + QStringLiteral(" está fora do prazo da coleção para devolução!"));
                return false;
            }
            if (dfpc == QLatin1String("G")) {
                if (!m_host.Portao().pedeSenhaGerente(
                        QStringLiteral("Produto ") + codigo
                        + QStringLiteral(
                            " está fora do prazo de validade da coleção para devolução, Favor verificar!")))
                    return false;
                pObs3 = QStringLiteral("Liberada Dev. pelo gerente ");
                ocorrencia(QStringLiteral("Devolução do produto ") + codigo + fora
                               + QStringLiteral(" liberada com senha gerente."),
                           0);
            } else if (dfpc == QLatin1String("V")) {
                int operador = 0;
                QString nome;
                const QString t = QStringLiteral("Libera devolução fora do prazo da coleção");
                if (!m_host.LiberaOperador(t, t, operador, nome))
                    return false;
                const QString quem = QString::number(operador) + QStringLiteral(" - ") + nome;
                pObs3 = QStringLiteral("Liberada Dev. por ") + quem;
                ocorrencia(QStringLiteral("Devolução do produto ") + codigo + fora + QStringLiteral(" liberada por ")
                               + quem + QLatin1Char('.'),
                           1);
            }
            // Asked after the password or the operator, and alone for modes that have no branch
            // above.
            if (!portao("PRS_DFPC", QStringLiteral("Produto ") + codigo + fora))
                return false;
        }
    }

    // With nothing returned, a note of an earlier release must not stay behind.
    if (dev.IsEmpty())
        pObs3.clear();
    // False here can come only from the piece limit.
    return fecha;
}
