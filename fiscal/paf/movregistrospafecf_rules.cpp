/*
 * Builds the PAF-ECF register file from the database. MontaArquivo fills the shared writer m_paf
 * one register type after another, then GravaEAssina saves the file and has it signed. Many rows
 * carry RegistroValido, which compares a digest recomputed from the row's columns with the one
 * stored beside it; the list and order of those columns must therefore be the same where digests
 * are written and where they are checked. PafDigestNota holds both sides for fiscal notes, and
 * RegistrosPafComum holds the steps that do not need the printer.
 */
#include "movregistrospafecf_rules.h"
#include <platform/relogio.h>

#include "dm_integridadepaf.h"
#include "dm_relatoriospaf.h"
#include "pdvpaf.h"

#include <core/clientdataset.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/pafcontrol.h>
#include <platform/ecf/pdvecf.h>

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>

#include <cmath>

namespace {

// Halves to the even neighbour, to two decimals.
Currency duasCasasPar(Currency v)
{
    // The product is rounded to whole hundredths, and multiplying by 100 again gives the raw form
    // with four decimals. So 2.345 becomes 234.5, then 234, and ends as 2.34, while 2.355 becomes
    // 235.5, then 236, and ends as 2.36.
    return Currency::fromRaw((v * 100).roundHalfEven() * 100);
}

Currency dinheiro(const QVariant &v)
{
    return Currency::fromVariant(v);
}

QString texto(const QVariant &v)
{
    // Null becomes an empty string, so a missing column and an empty one look the same in the file
    // and in comparisons.
    return v.isNull() ? QString() : v.toString();
}

// The payment-means label of an A02 payment code (empty for a code outside the groups).
const char *const SqlMeioA02 =
    "case when A02_FPA = 1 then '1 - DINHEIRO' when A02_FPA = 2 then '2 - CHEQUE' "
    "when A02_FPA in (10, 11, 12, 30) then '3 - CARTAO CREDITO' when A02_FPA in (20, 21, 22) then '4 - CARTAO DEBITO' "
    "when A02_FPA = 4 then '5 - CREDIARIO' end";

// These codes are not those of SqlMeioA02: 3 has a label here and none there, and 10 has one there
// and none here. An unlisted code gives an empty label, and its row is still written.
QString meioR07(int fpa)
{
    switch (fpa) {
    case 1: return QStringLiteral("DINHEIRO");
    case 2: return QStringLiteral("CHEQUE");
    case 3: return QStringLiteral("CARTAO POS");
    case 4: return QStringLiteral("CREDIARIO");
    case 5: return QStringLiteral("DEVOLUCAO");
    case 6: return QStringLiteral("CREDITO LOJA");
    default: return {};
    }
}

// The statement must select these nine columns under these names. The digest takes PRO_VLR and
// PRO_QTD even where the register shows another price or quantity column.
QString digestoProduto(const FbStatement &st)
{
    return PafDigest::produto(st.value(QStringLiteral("PRO_CCP")), st.value(QStringLiteral("PRO_CES")),
                              st.value(QStringLiteral("PRO_CFI")), st.value(QStringLiteral("PRO_NOM")),
                              st.value(QStringLiteral("PRO_TRI")), st.value(QStringLiteral("PRO_ICM")),
                              st.value(QStringLiteral("PRO_VLR")), st.value(QStringLiteral("PRO_QTD")),
                              st.value(QStringLiteral("PRO_DEM")).toDateTime());
}

// Only the stored side is trimmed and put in upper case, so the computed digest has to arrive in
// upper case already. A null stored digest becomes empty and does not match a computed one.
bool igual(const QString &calculado, const QVariant &guardado)
{
    return calculado == texto(guardado).trimmed().toUpper();
}

// Both ends are included and positions count from zero: colunas(st, 1, 12) gives twelve values and
// leaves out the key in column 0.
QVariantList colunas(const FbStatement &st, int de, int ate)
{
    QVariantList v;
    for (int c = de; c <= ate; ++c)
        v << st.value(c);
    return v;
}

} // namespace

namespace PafDigestNota {

// Note and item digests are made here for storing and for checking alike, so a change to the
// method makes the stored ones stop matching until Restaura has run.
QString nota(const QVariantList &campos)
{
    return PafDigest::md5(campos);
}

// Columns 1 to 12, DOF_INF to MODELO, are the digest's input, in this order; NFS_TOP and NFS_MD5
// stand after them so that they stay out. Inserting or moving a column among the first thirteen
// changes the digests. With periodo the statement takes two parameters, the initial and the final
// date, both included.
QString sqlNotas(bool periodo)
{
    return QStringLiteral(
               "select NFS_COD, coalesce(DOF_INF, '') as DOF_INF, NFS_DTE, NFS_DES, NFS_ACR, NFS_TON, NFS_STS, "
               "CLI_RAZ, NFS_INC, NFS_NRO, NFS_SER, coalesce(NFS_CHA, '') as NFS_CHA, "
               "coalesce(NFS_MOD, '01') as MODELO, NFS_TOP, NFS_MD5 from NOTAFISCAL "
               "left join DOCUMENTOFISCAL on NFS_DOF = DOF_COD "
               "left join CLIENTE on CLI_TIP = NFS_TPC and CLI_INF = NFS_INC "
               "where NFS_DOP = 'S' and NFS_DOF is not null "
               "and (DOF_MOD = '02' or (DOF_MOD = '55' and NFS_STS not in ('1', '2', '6')))")
        + (periodo ? QStringLiteral(" and NFS_DTE between ? and ? order by NFS_COD") : QStringLiteral(" order by NFS_COD"));
}

// Columns 1 to 16, DOF_INF to MODELO, feed the item digest, and NFI_MD5 follows them. The left
// join keeps an item whose product no longer exists, with a null PRO_CCP. The order by NFI_COD
// also fixes the item numbers that registrosJ gives out.
QString sqlItens()
{
    return QStringLiteral(
        "select NFI_COD, coalesce(DOF_INF, '') as DOF_INF, NFS_DTE, PRO_CCP, NFI_PN1, NFI_QTD, NFI_UND, NFI_VLR, "
        "NFI_DES, NFI_ACR, NFI_TOT, NFI_CST, NFI_ICP, NFS_NRO, NFS_SER, coalesce(NFS_CHA, '') as NFS_CHA, "
        "coalesce(NFS_MOD, '01') as MODELO, NFI_MD5 from NOTAFISCALITENS "
        "join NOTAFISCAL on NFS_COD = NFI_NFS left join DOCUMENTOFISCAL on NFS_DOF = DOF_COD "
        "left join PRODUTO on PRO_COD = NFI_PRO where NFI_NFS = ? order by NFI_COD");
}

// Recomputes the digests of the notes that sqlNotas selects, whatever their date, and of their
// items. The stored digests are overwritten without being compared, so rows marked as changed
// match again afterwards. Everything is read before the first update, and there is no commit here:
// the caller owns the transaction.
void Restaura(FbTransaction &t)
{
    QList<QPair<QVariant, QString>> notas;
    QList<QPair<QVariant, QString>> itens;
    {
        FbStatement st(t, sqlNotas(false));
        st.execute();
        while (st.next())
            notas.append({st.value(0), nota(colunas(st, 1, 12))});
    }
    {
        FbStatement st(t, sqlItens());
        for (const auto &n : notas) {
            st.setParam(0, n.first);
            st.execute();
            // A note without items simply yields no row here.
            while (st.next())
                itens.append({st.value(0), nota(colunas(st, 1, 16))});
            // The same prepared statement serves each note, so its cursor is closed before the
            // next execution.
            st.close();
        }
    }
    FbStatement upNota(t, QStringLiteral("update NOTAFISCAL set NFS_MD5 = ? where NFS_COD = ?"));
    for (const auto &n : notas) {
        upNota.setParam(0, n.second);
        upNota.setParam(1, n.first);
        upNota.execute();
    }
    FbStatement upItem(t, QStringLiteral("update NOTAFISCALITENS set NFI_MD5 = ? where NFI_COD = ?"));
    for (const auto &i : itens) {
        upItem.setParam(0, i.second);
        upItem.setParam(1, i.first);
        upItem.execute();
    }
}

// Renews the digests of one note and its items after a change, without a commit. An unknown code
// returns before anything is written.
void RenovaNota(FbTransaction &t, int NFS_COD)
{
    QString digest;
    {
        // Repeats the first thirteen columns of sqlNotas and must follow that list exactly, or
        // registrosJ will find the renewed note invalid. The filter on model and status is left
        // out, so the note gets its digest whatever its state.
        FbStatement st(
            t, QStringLiteral("select NFS_COD, coalesce(DOF_INF, '') as DOF_INF, NFS_DTE, NFS_DES, NFS_ACR, NFS_TON, "
                              "NFS_STS, CLI_RAZ, NFS_INC, NFS_NRO, NFS_SER, coalesce(NFS_CHA, '') as NFS_CHA, "
                              "coalesce(NFS_MOD, '01') as MODELO from NOTAFISCAL "
                              "left join DOCUMENTOFISCAL on NFS_DOF = DOF_COD "
                              "left join CLIENTE on CLI_TIP = NFS_TPC and CLI_INF = NFS_INC where NFS_COD = ?"));
        st.setParam(0, NFS_COD);
        st.execute();
        if (!st.next())
            return;
        digest = nota(colunas(st, 1, 12));
    }
    QList<QPair<QVariant, QString>> itens;
    {
        FbStatement st(t, sqlItens());
        st.setParam(0, NFS_COD);
        st.execute();
        while (st.next())
            itens.append({st.value(0), nota(colunas(st, 1, 16))});
    }
    FbStatement upNota(t, QStringLiteral("update NOTAFISCAL set NFS_MD5 = ? where NFS_COD = ?"));
    upNota.setParam(0, digest);
    upNota.setParam(1, NFS_COD);
    upNota.execute();
    FbStatement upItem(t, QStringLiteral("update NOTAFISCALITENS set NFI_MD5 = ? where NFI_COD = ?"));
    for (const auto &i : itens) {
        upItem.setParam(0, i.second);
        upItem.setParam(1, i.first);
        upItem.execute();
    }
}

} // namespace PafDigestNota

namespace RegistrosPafComum {

// With work open on the given transaction, reading goes through it and sees its uncommitted
// changes. Otherwise the database's read transaction serves.
FbTransaction &leituraDe(FbTransaction &transacao)
{
    return transacao.isActive() ? transacao : transacao.database().readTransaction();
}

void ValidaSelecao(const QString &Selecao)
{
    // The product condition enters the statement text: only the form SelecaoProdutos makes.
    static const QRegularExpression formaSelecao(QStringLiteral("^\\s*(and PRO_COD in \\([0-9,]+\\)\\s*)?$"));
    // An empty or blank selection passes and means no limit. " and PRO_COD in (7,12) " passes too,
    // while a list with letters or spaces between the numbers throws.
    if (!formaSelecao.match(Selecao).hasMatch())
        throw PdvError(QStringLiteral("Seleção de produtos inválida."));
}

// Fills A2 with one row per date, means of payment and document type. The type's text comes from
// the callback, so each kind of file can write it in its own way.
void RegistrosA(FbTransaction &transacao, TPdvPAF &paf, const QDate &DTI, const QDate &DTF,
                const std::function<QString(int tipo)> &tipoDocumento)
{
    paf.RegistroA2.Clear();
    struct Linha {
        QDate dte;
        QString meio;
        int tipo;
        Currency valor;
    };
    QList<Linha> linhas;
    {
        // The inner select gives the case expression a name, so that the outer one can group by
        // the label and not by the code. Codes 10 and 12 with 50.00 and 30.00 on the same date and
        // type become one credit card row of 80.00.
        FbStatement st(leituraDe(transacao),
                       QStringLiteral("select DTE, MEIO, TIP, sum(VLR) from (select A02_DTE as DTE, %1 as MEIO, "
                                      "A02_TIP as TIP, A02_VLR as VLR from RELATORIOA02 "
                                      "where A02_DTE between ? and ?) group by DTE, MEIO, TIP "
                                      "order by DTE, MEIO, TIP")
                           .arg(QLatin1String(SqlMeioA02)));
        st.setParam(0, DTI);
        st.setParam(1, DTF);
        st.execute();
        while (st.next())
            linhas.append({st.value(0).toDate(), texto(st.value(1)), st.value(2).toInt(), dinheiro(st.value(3))});
    }
    // The integrity checks start after the totals are read whole and their statement is gone.
    PafIntegridade integridade(transacao);
    for (const Linha &l : linhas) {
        TPdvPAFA2 &a = paf.RegistroA2.New();
        a.DT = l.dte;
        a.MEIO_PGTO = l.meio;
        a.TIPO_DOC = tipoDocumento(l.tipo);
        // The sign is dropped after the summing, so a group that totals -20.00 is written as
        // 20.00.
        a.VL = l.valor.abs();
        // The check gets the database's type number and not the text made by the callback, since
        // it has to find the same group again.
        a.RegistroValido = integridade.GeraInterrogacaoA2(l.dte, l.tipo, l.meio);
    }
}

// Writes the active products once per price enabled in the settings: PRS_UPV gives a pass with
// PRO_VLR and PRS_UPA one with PRO_VLA. With both set to "S" each product appears twice, the
// PRO_VLR rows first. With neither, P2 stays empty.
void RegistrosP(FbTransaction &transacao, TPdvPAF &paf, const TClientDataSet &propriedade, bool tributacaoLivre)
{
    paf.RegistroP2.Clear();
    const Propriedades prop(propriedade);
    QList<QPair<QString, bool>> passes;
    if (prop.texto(QStringLiteral("PRS_UPV")) == QLatin1String("S"))
        passes.append({QStringLiteral("PRO_VLR"), true});
    if (prop.texto(QStringLiteral("PRS_UPA")) == QLatin1String("S"))
        passes.append({QStringLiteral("PRO_VLA"), false});
    if (passes.isEmpty())
        return;
    FbStatement st(leituraDe(transacao),
                   QStringLiteral("select PRO_CCP, PRO_CES, PRO_CFI, PRO_NOM, PRO_UND, PRO_TER, PRO_TRI, "
                                  "PRO_ICM, PRO_VLR, PRO_VLA, PRO_QTD, PRO_DEM, PRO_MD5 from PRODUTO "
                                  "where PRO_SIT = 'A' order by PRO_CCP"));
    for (const auto &passe : passes) {
        st.execute();
        while (st.next()) {
            TPdvPAFP2 &p = paf.RegistroP2.New();
            p.COD_MERC_SERV = texto(st.value(QStringLiteral("PRO_CCP")));
            p.CEST = texto(st.value(QStringLiteral("PRO_CES")));
            p.NCM = texto(st.value(QStringLiteral("PRO_CFI")));
            p.DESC_MERC_SERV = texto(st.value(QStringLiteral("PRO_NOM")));
            p.UN_MED = texto(st.value(QStringLiteral("PRO_UND"))).trimmed();
            if (p.UN_MED.isEmpty())
                p.UN_MED = QStringLiteral("UN");
            p.IAT = QStringLiteral("T");
            p.IPPT = texto(st.value(QStringLiteral("PRO_TER"))).trimmed() == QLatin1String("S") ? QStringLiteral("T")
                                                                                                : QStringLiteral("P");
            const QString tri = texto(st.value(QStringLiteral("PRO_TRI"))).trimmed();
            // "S" is written as "F". "I", "N" and "T" go out unchanged, and so does another code
            // if tributacaoLivre is set; without it, ST is not assigned and keeps its initial
            // value.
            if (tri == QLatin1String("S"))
                p.ST = QStringLiteral("F");
            else if (tributacaoLivre || tri == QLatin1String("I") || tri == QLatin1String("N")
                     || tri == QLatin1String("T"))
                p.ST = tri;
            // The rate is written only for "T"; the other codes get zero even when PRO_ICM holds a
            // value.
            p.ALIQ = tri == QLatin1String("T") ? dinheiro(st.value(QStringLiteral("PRO_ICM"))) : Currency();
            p.VL_UNIT = duasCasasPar(dinheiro(st.value(passe.first)));
            // The digest does not depend on the pass's price column, so a product has the same
            // validity in both passes.
            p.RegistroValido = igual(digestoProduto(st), st.value(QStringLiteral("PRO_MD5")));
        }
        st.close();
    }
}

// Saves the filled writer under pasta and nome, then lets the callback sign the saved file, and
// returns its path. Each of the three passo calls is one step of the waiting window's gauge.
QString GravaEAssina(TPdvPAF &paf, const QString &pasta, const QString &nome,
                     const std::function<void(const char *texto)> &passo,
                     const std::function<void(const QString &arquivo)> &assina)
{
    QString destino = pasta;
    // A slash is added only when one is missing. An empty folder stays empty, because "/" before
    // the name would point to the root directory.
    if (!destino.isEmpty() && !destino.endsWith(QLatin1Char('/')) && !destino.endsWith(QLatin1Char('\\')))
        destino += QLatin1Char('/');
    passo("Atual: Assinando arquivo");
    // The writer's own signing is back as it was for the next file, whatever this run's outcome.
    struct Restaura {
        TPdvPAF &paf;
        bool antes;
        // The old value is read when restaura is built, so that line must stay above the one that
        // sets Assinar to false.
        ~Restaura() { paf.Assinar = antes; }
    } restaura{paf, paf.Assinar};
    // The writer's own signing is off during the save because the callback signs the finished
    // file.
    paf.Assinar = false;
    passo("Atual: Finalizando");
    const QString caminho = paf.SaveToFile_RegistrosPAF(destino + nome);
    passo("Atual: Gerando EAD");
    try {
        assina(caminho);
    } catch (...) {
        // An unsigned register file is worth nothing to the tax office.
        QFile::remove(caminho);
        // The bare throw passes on the same exception, with its type, after the file is removed.
        throw;
    }
    return caminho;
}

// The product check for code outside this unit: the statement must supply the nine columns of
// digestoProduto and PRO_MD5.
bool ProdutoValido(const FbStatement &st)
{
    return igual(digestoProduto(st), st.value(QStringLiteral("PRO_MD5")));
}

} // namespace RegistrosPafComum

RegistrosPafEcf::RegistrosPafEcf(FbTransaction &transacao, TPdvPAF &paf, TPdvECF &ecf,
                                 const TClientDataSet &propriedade, const TArquivoAuxiliar &auxiliar,
                                 const TInformacaoFilial &filial, const QString &pasta)
    : m_transacao(transacao), m_paf(paf), m_ecf(ecf), m_propriedade(propriedade), m_auxiliar(auxiliar),
      m_filial(filial), m_pasta(pasta)
{
}

FbTransaction &RegistrosPafEcf::leitura()
{
    return RegistrosPafComum::leituraDe(m_transacao);
}

// Turns the list of chosen codes into an SQL condition. Each part is parsed as a number and
// written again, and parts that do not parse are dropped: "7, x,012" gives " and PRO_COD in (7,12)
// ".
QString RegistrosPafEcf::SelecaoProdutos(const QString &codigos)
{
    QStringList numeros;
    for (const QString &c : codigos.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 n = c.trimmed().toLongLong(&ok);
        if (ok)
            numeros << QString::number(n);
    }
    // Without a usable code the condition is empty, which registrosE reads as the whole active
    // stock.
    if (numeros.isEmpty())
        return {};
    return QStringLiteral(" and PRO_COD in (") + numeros.join(QLatin1Char(',')) + QStringLiteral(") ");
}

// Joins brand, model, version, the last 14 characters of the serial number and the final date as
// eight digits. The initial date is not part of the name, so two periods with the same end get the
// same name.
QString RegistrosPafEcf::NomeArquivo(const TArquivoAuxiliar &auxiliar, const QDate &DTF)
{
    return auxiliar.MarcaTNCI.trimmed() + auxiliar.ModeloTNCI.trimmed() + auxiliar.VersaoTNCI.trimmed()
           + auxiliar.NumeroSerie20().right(14) + DTF.toString(QStringLiteral("ddMMyyyy")) + QStringLiteral(".txt");
}

// Gives the partial totalizer code of an item from its tax code and rate. Taxed codes get a
// numbered rate, the other groups a fixed code, and a tax code in none of the lists gives an empty
// string.
QString RegistrosPafEcf::TotalizadorParcial(const QString &CST, Currency Aliquota)
{
    // The first character is skipped, so "000" is looked up as "00" and "0102" as "102". The bars
    // force a whole match; without them "10" would be found inside "101".
    const QString chave = QLatin1Char('|') + CST.mid(1, 3).trimmed() + QLatin1Char('|');
    if (QStringLiteral("|00|20|50|51|90|101|102|900|").contains(chave)) {
        // The rate becomes hundredths in at least four digits: 18 gives "1800" and 7 gives "0700".
        const QString taxa = QString::number(std::llround(Aliquota.toDouble() * 100)).rightJustified(4, QLatin1Char('0'));
        // One rate, one code for the whole file.
        for (const QString &codigo : std::as_const(mListaAliq))
            if (codigo.mid(2) == QLatin1Char('T') + taxa)
                return codigo;
        // A new rate takes the next number. If 18 comes first and 7 second, they become "01T1800"
        // and "02T0700", and a later 18 gets "01T1800" again from the list.
        ++mIndiceT;
        const QString codigo = QString::number(mIndiceT).rightJustified(2, QLatin1Char('0')) + QLatin1Char('T') + taxa;
        mListaAliq << codigo;
        return codigo;
    }
    if (QStringLiteral("|41|400|").contains(chave))
        return QStringLiteral("N01");
    if (QStringLiteral("|40|103|").contains(chave))
        return QStringLiteral("I01");
    if (QStringLiteral("|10|30|60|70|201|202|203|500|").contains(chave))
        return QStringLiteral("F01");
    return {};
}

// Builds the whole file and returns its path. The register methods share m_paf, and the last step
// writes what they have collected there. An exception from a step ends the run and goes to the
// caller.
QString RegistrosPafEcf::MontaArquivo(const QString &Selecao, const QDate &DTI, const QDate &DTF,
                                      const Status &status)
{
    // Comes first, so a refused selection throws before the writer is cleared and before the
    // condition reaches a statement.
    RegistrosPafComum::ValidaSelecao(Selecao);
    const auto passo = [&](const char *t) {
        if (status)
            status(QString::fromUtf8(t));
    };
    // Rate numbers belong to one file: without the reset, a second run of the same object would
    // not start again at 01.
    mIndiceT = 0;
    mListaAliq.clear();
    // registrosR adds its R01 without clearing the list itself, so it depends on this call;
    // otherwise the R01 of an earlier file would be written again.
    m_paf.Clear();
    passo("Atual: Registro Tipo U");
    registrosU();
    passo("Atual: Registro Tipo A");
    registrosA(DTI, DTF);
    passo("Atual: Registro Tipo P");
    registrosP();
    passo("Atual: Registro Tipo E");
    registrosE(Selecao);
    passo("Atual: Registro Tipo J");
    registrosJ(DTI, DTF);
    passo("Atual: Registro Tipo R");
    registrosR(DTI, DTF);
    mLocal = NomeArquivo(m_auxiliar, DTF);
    // The printer signs this file.
    return RegistrosPafComum::GravaEAssina(m_paf, m_pasta, mLocal, passo,
                                           [this](const QString &arquivo) { m_ecf.AssinaArquivoComEAD(arquivo); });
}

// Puts the establishment's data at the head of the P, E and U registers.
void RegistrosPafEcf::registrosU()
{
    m_paf.SetLayout(TPdvPAF::TLayout::lpPAFECF);
    TPdvPAFIdentificacao id;
    id.CNPJ = m_filial.CNPJFilial.trimmed();
    id.IE = m_filial.InscricaoEstadual.trimmed();
    id.IM = m_filial.InscricaoMunicipal.trimmed();
    id.RAZAOSOCIAL = m_filial.RazaoSocial.trimmed();
    m_paf.RegistroP1 = id;
    m_paf.RegistroE1 = id;
    // The mark is set after the copies to P1 and E1, so it reaches U1 alone. Moving this line up
    // would put it in all three.
    id.InclusaoExclusao = PafIntegridade(m_transacao).GeraInterrogacaoU1(false);
    m_paf.RegistroU1 = id;
}

void RegistrosPafEcf::registrosA(const QDate &DTI, const QDate &DTF)
{
    // The PAF-ECF file writes the document type as its plain number.
    RegistrosPafComum::RegistrosA(m_transacao, m_paf, DTI, DTF, [](int tipo) { return QString::number(tipo); });
}

void RegistrosPafEcf::registrosP()
{
    RegistrosPafComum::RegistrosP(m_transacao, m_paf, m_propriedade, false);
}

// Writes the daily stock, E2 per product and one E3 for the printer and the stock date. Selecao is
// joined to the statement text as it comes, so it must have passed ValidaSelecao, as MontaArquivo
// makes sure.
void RegistrosPafEcf::registrosE(const QString &Selecao)
{
    m_paf.RegistroE2.Clear();
    FbStatement st(leitura(), QStringLiteral("select PRO_CCP, PRO_CES, PRO_CFI, PRO_NOM, PRO_UND, PRO_TRI, PRO_ICM, "
                                             "PRO_VLR, PRO_QTD, PRO_QEM, PRO_DEM, PRO_MD5 from PRODUTO "
                                             "where PRO_SIT = 'A' ")
                                  + Selecao + QStringLiteral(" order by PRO_CCP"));
    st.execute();
    // E3 is valid only if all the listed products are. A partial selection is judged by its own
    // products, and an empty list counts as valid.
    bool todosValidos = true;
    bool primeiro = true;
    QDateTime dataEstoque;
    while (st.next()) {
        TPdvPAFE2 &e = m_paf.RegistroE2.New();
        e.COD_MERC = texto(st.value(QStringLiteral("PRO_CCP")));
        e.CEST = texto(st.value(QStringLiteral("PRO_CES")));
        e.NCM = texto(st.value(QStringLiteral("PRO_CFI")));
        e.DESC_MERC = texto(st.value(QStringLiteral("PRO_NOM")));
        e.UN_MED = texto(st.value(QStringLiteral("PRO_UND"))).trimmed();
        if (e.UN_MED.isEmpty())
            e.UN_MED = QStringLiteral("UN");
        // The quantity is the one copied by the daily snapshot, not the current PRO_QTD. It is
        // rounded to whole units, halves to the even one: 2.5 gives 2 and 3.5 gives 4.
        e.QTDE_EST = Currency::fromRaw(dinheiro(st.value(QStringLiteral("PRO_QEM"))).roundHalfEven() * Currency::Scale);
        e.RegistroValido = igual(digestoProduto(st), st.value(QStringLiteral("PRO_MD5")));
        todosValidos = todosValidos && e.RegistroValido;
        // The date of the first product in PRO_CCP order stands for the whole list, as the
        // snapshot stamps all products with one date. With no product it stays an invalid date.
        if (primeiro)
            dataEstoque = st.value(QStringLiteral("PRO_DEM")).toDateTime();
        primeiro = false;
    }
    TPdvPAFE3 &e3 = m_paf.RegistroE3;
    e3 = {};
    e3.NUM_FAB = m_auxiliar.NumeroSerie.trimmed();
    e3.TIPO_ECF = m_auxiliar.TipoECF.trimmed();
    e3.MARCA_ECF = m_auxiliar.MarcaECF.trimmed();
    e3.MODELO_ECF = m_auxiliar.ModeloECF.trimmed();
    e3.DT_EST = dataEstoque;
    e3.RegistroValido = todosValidos;
}

// Writes one J1 per fiscal note of the period, with its items as J2 below it. The item statement
// is prepared once and run again for each note while the note cursor stays open.
void RegistrosPafEcf::registrosJ(const QDate &DTI, const QDate &DTF)
{
    m_paf.RegistroJ1.Clear();
    FbTransaction &t = leitura();
    FbStatement notas(t, PafDigestNota::sqlNotas(true));
    FbStatement itens(t, PafDigestNota::sqlItens());
    notas.setParam(0, DTI);
    notas.setParam(1, DTF);
    notas.execute();
    while (notas.next()) {
        const QString modelo = texto(notas.value(QStringLiteral("MODELO"))).trimmed();
        // Models 55 and 65 have their own document types; other models, including the '01' that
        // the query puts in place of a null, become "1".
        const QString tipoDoc = modelo == QLatin1String("55")   ? QStringLiteral("2")
                                : modelo == QLatin1String("65") ? QStringLiteral("3")
                                                                : QStringLiteral("1");
        TPdvPAFJ1 &j = m_paf.RegistroJ1.New();
        j.CNPJ = texto(notas.value(QStringLiteral("DOF_INF")));
        j.DATA_EMISSAO = notas.value(QStringLiteral("NFS_DTE")).toDate();
        const Currency des = dinheiro(notas.value(QStringLiteral("NFS_DES")));
        const Currency acr = dinheiro(notas.value(QStringLiteral("NFS_ACR")));
        // Undoes the surcharge and the discount to get back to the subtotal: a NFS_TOP of 105.00
        // with a surcharge of 10.00 and a discount of 5.00 gives 100.00.
        j.SUBTOTAL = dinheiro(notas.value(QStringLiteral("NFS_TOP"))) - acr + des;
        j.DESC_SUBTOTAL = des;
        j.INDICADOR_DESC = QStringLiteral("V");
        j.ACRES_SUBTOTAL = acr;
        j.INDICADOR_ACRES = QStringLiteral("V");
        j.VALOR_LIQUIDO = dinheiro(notas.value(QStringLiteral("NFS_TON")));
        j.INDICADOR_CANC = texto(notas.value(QStringLiteral("NFS_STS"))).trimmed() == QLatin1String("4")
                               ? QStringLiteral("S")
                               : QStringLiteral("N");
        j.VAL_CANC_ACRES = Currency();
        j.ORDEM_APLIC_DES_ACRES = QStringLiteral("D");
        j.NOME_CLIENTE = texto(notas.value(QStringLiteral("CLI_RAZ")));
        j.CPFCNPJ_CLIENTE = texto(notas.value(QStringLiteral("NFS_INC")));
        j.NUMERO_NOTA = texto(notas.value(QStringLiteral("NFS_NRO")));
        j.SERIE_NOTA = texto(notas.value(QStringLiteral("NFS_SER")));
        j.CHAVE_NF = texto(notas.value(QStringLiteral("NFS_CHA")));
        j.TIPO_DOC = tipoDoc;
        // Must take the same columns as Restaura and RenovaNota, 1 to 12; the items below use 1 to
        // 16 in the same way.
        j.RegistroValido = igual(PafDigestNota::nota(colunas(notas, 1, 12)), notas.value(QStringLiteral("NFS_MD5")));

        itens.setParam(0, notas.value(0));
        itens.execute();
        // Item numbers are counted afresh for each note and are not read from the database.
        int numero = 0;
        while (itens.next()) {
            TPdvPAFJ2 &i = j.RegistroJ2.New();
            i.CNPJ = j.CNPJ;
            i.DATA_EMISSAO = j.DATA_EMISSAO;
            i.NUMERO_ITEM = QString::number(++numero);
            i.CODIGO_PRODUTO = texto(itens.value(QStringLiteral("PRO_CCP")));
            i.DESCRICAO = texto(itens.value(QStringLiteral("NFI_PN1")));
            i.QUANTIDADE = dinheiro(itens.value(QStringLiteral("NFI_QTD"))).roundTo(2);
            i.UNIDADE = texto(itens.value(QStringLiteral("NFI_UND")));
            i.VALOR_UNITARIO = dinheiro(itens.value(QStringLiteral("NFI_VLR"))).roundTo(2);
            const Currency desc = dinheiro(itens.value(QStringLiteral("NFI_DES")));
            const Currency acres = dinheiro(itens.value(QStringLiteral("NFI_ACR")));
            i.DESCONTO_ITEM = desc.roundTo(2);
            i.ACRESCIMO_ITEM = acres.roundTo(2);
            // Rounded once, after the sum, and not built from the rounded parts. A total of 50.00
            // with a discount of 5.00 and a surcharge of 2.00 gives 47.00.
            i.VALOR_LIQUIDO = (dinheiro(itens.value(QStringLiteral("NFI_TOT"))) - desc + acres).roundTo(2);
            // The first use of a rate fixes its number, so the order of notes and items decides
            // the codes in the file.
            i.TOTALIZADOR_PARCIAL = TotalizadorParcial(texto(itens.value(QStringLiteral("NFI_CST"))),
                                                       dinheiro(itens.value(QStringLiteral("NFI_ICP"))));
            i.CASAS_DECIMAIS_QTDE = QStringLiteral("2");
            i.CASAS_DECIMAIS_VAL_UNIT = QStringLiteral("2");
            i.NUMERO_NOTA = j.NUMERO_NOTA;
            i.SERIE_NOTA = j.SERIE_NOTA;
            i.CHAVE_NF = j.CHAVE_NF;
            i.TIPO_DOC = j.TIPO_DOC;
            i.RegistroValido = igual(PafDigestNota::nota(colunas(itens, 1, 16)), itens.value(QStringLiteral("NFI_MD5")));
        }
        itens.close();
    }
}

// Writes the single R01 of the file and hangs R02, R04 and R06 below it. The R01 is created even
// when the period has no row; the values from the table are then empty or zero, and the data of
// the printer, the branch and the program are still filled in.
void RegistrosPafEcf::registrosR(const QDate &DTI, const QDate &DTF)
{
    FbTransaction &t = leitura();
    TPdvPAFR01 &r01 = m_paf.RegistroR01.New();
    QString chave;
    {
        FbStatement st(t, QStringLiteral("select first 1 R01_NFE, R01_INF, R01_DSB, R01_HSB, R01_NSE, R01_DTI, "
                                         "R01_DTF, R01_VEP, R01_MD5 from RELATORIOR01 where R01_DTI between ? and ?"));
        st.setParam(0, DTI);
        st.setParam(1, DTF);
        st.execute();
        const bool achou = st.next();
        // Returns null when no row was found, so the assignments below need no check of their own.
        // It reads from st and is usable only inside this block.
        const auto v = [&](const char *c) { return achou ? st.value(QLatin1String(c)) : QVariant(); };
        // The search key for the child tables keeps its blanks and is cut to 20 characters, while
        // NUM_FAB gets the trimmed text for the file.
        chave = texto(v("R01_NFE")).left(20);
        r01.NUM_FAB = texto(v("R01_NFE")).trimmed();
        r01.DT_INST_SB = v("R01_DSB").toDate();
        // A missing installation date falls back to today and a missing time to midnight, so both
        // fields hold a valid value.
        if (!r01.DT_INST_SB.isValid())
            r01.DT_INST_SB = Relogio::hoje();
        r01.HR_INST_SB = v("R01_HSB").toTime();
        if (!r01.HR_INST_SB.isValid())
            r01.HR_INST_SB = QTime(0, 0);
        r01.NUM_SEQ_ECF = v("R01_NSE").toInt();
        r01.DT_INI = v("R01_DTI").toDate();
        r01.DT_FIN = v("R01_DTF").toDate();
        r01.ER_PAF_ECF = texto(v("R01_VEP")).trimmed();
        // The digest takes the serial number trimmed and whole, not the 20-character key.
        r01.RegistroValido = igual(PafDigest::md5({texto(v("R01_NFE")).trimmed(), v("R01_INF")}), v("R01_MD5"));
    }
    r01.TIPO_ECF = m_auxiliar.TipoECF.trimmed();
    r01.MARCA_ECF = m_auxiliar.MarcaECF.trimmed();
    r01.MODELO_ECF = m_auxiliar.ModeloECF.trimmed();
    r01.VERSAO_SB = m_auxiliar.VersaoSBECF.trimmed();
    r01.CNPJ = m_filial.CNPJFilial.trimmed();
    r01.IE = m_filial.InscricaoEstadual.trimmed();
    r01.CNPJ_SH = m_auxiliar.CNPJZelto.trimmed();
    r01.IE_SH = m_auxiliar.IncricaoEstadualZelto.trimmed();
    r01.IM_SH = m_auxiliar.IncricaoMunicipalZelto.trimmed();
    r01.NOME_SH = m_auxiliar.DenominacaoZelto.trimmed();
    r01.NOME_PAF = m_auxiliar.Aplicativo.trimmed();
    r01.VER_PAF = m_auxiliar.Versao.trimmed();
    r01.COD_MD5 = m_auxiliar.MD5.trimmed();
    // The mark is set when the control value and the row count for R01 differ, for instance 12
    // against 11.
    r01.InclusaoExclusao = ValorControlePAF(t, QStringLiteral("R01")) != ContaRegistrosPAF(t, QStringLiteral("R01"));

    // The children copy NUM_SEQ_ECF from r01, so it has to be filled before these calls.
    registrosR02(t, r01, chave, DTI, DTF);
    registrosR04(t, r01, chave, DTI, DTF);
    registrosR06(t, r01, chave, DTI, DTF);
}

// R02 with their R03.
void RegistrosPafEcf::registrosR02(FbTransaction &t, TPdvPAFR01 &r01, const QString &chave, const QDate &DTI,
                                   const QDate &DTF)
{
    // The period applies to R02_DTM, written as the movement date, and not to the issue date
    // R02_DTE.
    FbStatement st(t,
                   QStringLiteral("select R02_NFE, R02_CRO, R02_COO, R02_CRZ, R02_DTM, R02_DTE, R02_HRE, "
                                  "R02_VBD, R02_MD5 from RELATORIOR02 where R02_NFE = ? and R02_DTM between ? and ?"));
    FbStatement r03(t, QStringLiteral("select R03_NFE, R03_CRZ, R03_CTP, R03_VAT, R03_MD5 from RELATORIOR03 "
                                      "where R03_NFE = ? and R03_CRZ = ? and R03_CRO = ?"));
    st.setParam(0, chave);
    st.setParam(1, DTI);
    st.setParam(2, DTF);
    st.execute();
    while (st.next()) {
        TPdvPAFR02 &r = r01.RegistroR02.New();
        r.NUM_USU = r01.NUM_SEQ_ECF;
        r.CRO = st.value(1).toInt();
        r.COO = st.value(2).toInt();
        r.CRZ = st.value(3).toInt();
        r.DT_MOV = st.value(4).toDate();
        r.DT_EMI = st.value(5).toDate();
        r.HR_EMI = st.value(6).toTime();
        r.VL_VBD = duasCasasPar(dinheiro(st.value(7)));
        r.PAR_ECF = QStringLiteral("N");
        // The digest takes the stored amount, not the rounded VL_VBD; a value with more than two
        // decimals would not match after rounding.
        r.RegistroValido = igual(PafDigest::md5({st.value(0), r.CRO, r.COO, r.CRZ, st.value(4), st.value(5),
                                                 st.value(6), QVariant::fromValue(dinheiro(st.value(7)))}),
                                 st.value(8));
        // The R03 rows are found by serial number, CRZ and CRO, bound in the order of the where
        // clause, which is not the order in which r holds them.
        r03.setParam(0, chave);
        r03.setParam(1, r.CRZ);
        r03.setParam(2, r.CRO);
        r03.execute();
        while (r03.next()) {
            TPdvPAFR03 &p = r.RegistroR03.New();
            p.TOT_PARCIAL = texto(r03.value(2));
            p.VL_ACUM = duasCasasPar(dinheiro(r03.value(3)));
            p.RegistroValido = igual(PafDigest::md5({r03.value(0), r03.value(1).toInt(), r03.value(2),
                                                     QVariant::fromValue(dinheiro(r03.value(3)))}),
                                     r03.value(4));
        }
        r03.close();
    }
}

// R04 with their R05 and R07.
void RegistrosPafEcf::registrosR04(FbTransaction &t, TPdvPAFR01 &r01, const QString &chave, const QDate &DTI,
                                   const QDate &DTF)
{
    FbStatement st(t, QStringLiteral("select R04_NFE, R04_CRO, R04_COO, R04_CDE, R04_DTE, R04_STD, R04_DST, "
                                     "R04_AST, R04_VTL, R04_ITD, R04_ITA, R04_IDC, R04_ADA, R04_NOM, R04_INC, "
                                     "R04_MD5 from RELATORIOR04 where R04_NFE = ? and R04_DTE between ? and ?"));
    // The left join keeps a sold item whose product has been deleted; its code, description and
    // unit then come out empty.
    FbStatement r05(t, QStringLiteral("select R05_NFE, R05_CRO, R05_COO, R05_NCD, R05_PRO, R05_QTD, R05_PRU, "
                                      "R05_CTP, R05_IDC, R05_ITE, R05_MD5, PRO_CCP, PRO_NOM, PRO_UND, PRO_TER "
                                      "from RELATORIOR05 left join PRODUTO on PRO_COD = R05_PRO "
                                      "where R05_NFE = ? and R05_COO = ? and R05_CRO = ?"));
    FbStatement r07(t, QStringLiteral("select R07_NFE, R07_CRO, R07_COO, R07_CCF, R07_GNF, R07_FPA, R07_VLR, "
                                      "R07_MD5 from RELATORIOR07 where R07_NFE = ? and R07_CRO = ? and R07_COO = ?"));
    st.setParam(0, chave);
    st.setParam(1, DTI);
    st.setParam(2, DTF);
    st.execute();
    while (st.next()) {
        TPdvPAFR04 &r = r01.RegistroR04.New();
        // The children are searched with the serial number of the row itself, cut to 20
        // characters, while the digest below takes it whole.
        const QString nfe = texto(st.value(0)).left(20);
        const int cro = st.value(1).toInt();
        r.NUM_USU = r01.NUM_SEQ_ECF;
        r.NUM_CONT = st.value(3).toInt();
        r.COO = st.value(2).toInt();
        r.DT_INI = st.value(4).toDate();
        r.SUB_DOCTO = duasCasasPar(dinheiro(st.value(5)));
        r.SUB_DESCTO = duasCasasPar(dinheiro(st.value(6)));
        r.SUB_ACRES = duasCasasPar(dinheiro(st.value(7)));
        r.VL_TOT = duasCasasPar(dinheiro(st.value(8)));
        r.TP_DESCTO = texto(st.value(9));
        r.TP_ACRES = texto(st.value(10));
        r.CANC = texto(st.value(11));
        r.VL_CA = Currency();
        r.ORDEM_DA = texto(st.value(12));
        r.NOME_CLI = texto(st.value(13));
        r.CNPJ_CPF = texto(st.value(14));
        // The total enters the digest unrounded and the cancel mark trimmed, although the register
        // gets the rounded total and the mark as it was read.
        r.RegistroValido = igual(PafDigest::R04(texto(st.value(0)), cro, r.COO, r.NUM_CONT, dinheiro(st.value(8)),
                                                texto(st.value(11)).trimmed()),
                                 st.value(15));
        // The two child statements bind their keys differently: R05 takes COO before CRO and R07
        // takes CRO before COO. Both are numbers, so a swap would raise no error and would just
        // find the wrong rows.
        r05.setParam(0, nfe);
        r05.setParam(1, r.COO);
        r05.setParam(2, cro);
        r05.execute();
        while (r05.next()) {
            TPdvPAFR05 &i = r.RegistroR05.New();
            const Currency qtd = dinheiro(r05.value(5));
            const Currency pru = dinheiro(r05.value(6));
            i.NUM_ITEM = r05.value(9).toInt();
            i.COD_ITEM = texto(r05.value(11));
            i.DESC_ITEM = texto(r05.value(12));
            i.UN_MED = texto(r05.value(13));
            i.QTDE_ITEM = duasCasasPar(qtd);
            i.VL_UNIT = duasCasasPar(pru);
            // The product is rounded, not its factors: 1.255 at 2.00 gives 2.51, while a quantity
            // first rounded to 1.26 would give 2.52.
            i.VL_TOT_ITEM = duasCasasPar(qtd * pru);
            i.COD_TOT_PARC = texto(r05.value(7));
            i.IND_CANC = texto(r05.value(8));
            i.IAT = QStringLiteral("T");
            i.IPPT = texto(r05.value(14)).trimmed() == QLatin1String("S") ? QStringLiteral("T") : QStringLiteral("P");
            i.QTDE_DECIMAL = 2;
            i.VL_DECIMAL = 2;
            // The digest uses R05_PRO, the product's internal key, although the file shows
            // PRO_CCP. Quantity and price go in unrounded.
            i.RegistroValido = igual(PafDigest::R05(texto(r05.value(0)), r05.value(1).toInt(), r05.value(2).toInt(),
                                                    r05.value(3).toInt(), r05.value(4).toInt(), qtd, pru,
                                                    texto(r05.value(7)), texto(r05.value(8)).trimmed()),
                                     r05.value(10));
        }
        r05.close();
        r07.setParam(0, nfe);
        r07.setParam(1, cro);
        r07.setParam(2, r.COO);
        r07.execute();
        while (r07.next()) {
            TPdvPAFR07 &p = r.RegistroR07.New();
            // A payment of a sale takes the counter of its R04, and GNF is not set here;
            // registrosR06 fills both.
            p.CCF = r.NUM_CONT;
            p.COO = r.COO;
            p.MP = meioR07(r07.value(5).toInt());
            p.VL_PAGTO = duasCasasPar(dinheiro(r07.value(6)));
            p.IND_EST = QStringLiteral("N");
            // The digest is made of the first five columns, in this order, the last four as
            // integers; the code that stores R07_MD5 has to agree with it.
            p.RegistroValido = igual(PafDigest::md5({r07.value(0), r07.value(1).toInt(), r07.value(2).toInt(),
                                                     r07.value(3).toInt(), r07.value(4).toInt()}),
                                     r07.value(7));
        }
        r07.close();
    }
}

// R06 with their R07.
void RegistrosPafEcf::registrosR06(FbTransaction &t, TPdvPAFR01 &r01, const QString &chave, const QDate &DTI,
                                   const QDate &DTF)
{
    // R06_DHE holds a date and a time. Without the cast, the final date would count as midnight,
    // and a document issued at 14:30 on the last day would be left out.
    FbStatement st(t, QStringLiteral("select R06_NFE, R06_CRO, R06_COO, R06_GNF, R06_GRG, R06_CDC, R06_DEN, "
                                     "R06_DHE, R06_MD5 from RELATORIOR06 "
                                     "where R06_NFE = ? and cast(R06_DHE as date) between ? and ?"));
    FbStatement r07(t, QStringLiteral("select R07_NFE, R07_CRO, R07_COO, R07_CCF, R07_GNF, R07_FPA, R07_VLR, "
                                      "R07_MD5 from RELATORIOR07 where R07_NFE = ? and R07_CRO = ? and R07_COO = ?"));
    st.setParam(0, chave);
    st.setParam(1, DTI);
    st.setParam(2, DTF);
    st.execute();
    while (st.next()) {
        TPdvPAFR06 &r = r01.RegistroR06.New();
        const int cro = st.value(1).toInt();
        const QDateTime dhe = st.value(7).toDateTime();
        r.NUM_USU = r01.NUM_SEQ_ECF;
        r.COO = st.value(2).toInt();
        r.GNF = st.value(3).toInt();
        r.GRG = st.value(4).toInt();
        r.CDC = st.value(5).toInt();
        r.DENOM = texto(st.value(6));
        r.DT_FIN = dhe.date();
        r.HR_FIN = dhe.time();
        // R06_DHE enters the digest as the one value read from the table, although the file splits
        // it into date and time.
        r.RegistroValido =
            igual(PafDigest::md5({st.value(0), cro, r.COO, r.GNF, r.CDC, st.value(6), st.value(7)}), st.value(8));
        // Payments are looked up by the key from R01 together with this document's CRO and COO,
        // bound in that order.
        r07.setParam(0, chave);
        r07.setParam(1, cro);
        r07.setParam(2, r.COO);
        r07.execute();
        while (r07.next()) {
            TPdvPAFR07 &p = r.RegistroR07.New();
            // The payment row's own counter: the document has no coupon counter.
            p.CCF = r07.value(3).toInt();
            p.COO = r.COO;
            p.GNF = r.GNF;
            p.MP = meioR07(r07.value(5).toInt());
            p.VL_PAGTO = duasCasasPar(dinheiro(r07.value(6)));
            p.IND_EST = QStringLiteral("N");
            p.RegistroValido = igual(PafDigest::md5({r07.value(0), r07.value(1).toInt(), r07.value(2).toInt(),
                                                     r07.value(3).toInt(), r07.value(4).toInt()}),
                                     r07.value(7));
        }
        r07.close();
    }
}
