/*
 * Builds the register file in phases that run in a fixed order on one shared writer, m_paf.
 * MontaArquivo checks the product condition, clears the writer, fills the groups U, A, P, E, D and
 * J, and only then saves and signs. registrosU also fills the P, E and D headers, so registrosE
 * and registrosD add just their detail records. Products, DAVs, their items and changes, and notes
 * are checked against a stored digest or validity test, and the outcome goes into RegistroValido:
 * a row that fails is still written, but marked.
 */
#include "movregistrospafnfce_rules.h"
#include <platform/relogio.h>

#include "davdigest.h"
#include "dm_integridadepaf.h"
#include "movregistrospafecf_rules.h"
#include "pdvpaf.h"

#include <core/clientdataset.h>
#include <core/dmcomponents.h>
#include <core/fbdatabase.h>

namespace {

// A null column reads as an empty string, so callers can trim and compare without a null test of
// their own.
QString nfceTexto(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

Currency nfceDinheiro(const QVariant &v)
{
    return Currency::fromVariant(v);
}

// Letter case does not matter, and blanks around the stored digest are ignored. A null digest
// reads as empty, so it fails against any computed digest that has text.
bool nfceConfere(const QString &calculado, const QVariant &guardado)
{
    return calculado.compare(nfceTexto(guardado).trimmed(), Qt::CaseInsensitive) == 0;
}

// A unit that is null, empty or only blanks becomes UN; a filled one is just trimmed.
QString nfceUnidade(const QVariant &v)
{
    const QString u = nfceTexto(v).trimmed();
    return u.isEmpty() ? QStringLiteral("UN") : u;
}

// The taxation letter and rate of a product as P2 and the D items carry them.
void nfceTributacao(const FbStatement &st, QString &letra, Currency &aliquota)
{
    const QString tri = nfceTexto(st.value(QStringLiteral("PRO_TRI"))).trimmed();
    // S is written as F and any other code passes unchanged. The rate comes from PRO_ICM only for
    // T: T with 18 gives T and 18, while S with 18 gives F and a default Currency, so a rate left
    // in the row is ignored.
    letra = tri == QLatin1String("S") ? QStringLiteral("F") : tri;
    aliquota = tri == QLatin1String("T") ? nfceDinheiro(st.value(QStringLiteral("PRO_ICM"))) : Currency();
}

// The codes are compared exactly, so the caller trims first. A code outside these gives an empty
// title, not an error.
QString nfceTituloDav(const QString &forma)
{
    if (forma == QLatin1String("C"))
        return QStringLiteral("Condicional");
    if (forma == QLatin1String("P"))
        return QStringLiteral("Pedido venda");
    if (forma == QLatin1String("O"))
        return QStringLiteral("Orçamento");
    return {};
}

} // namespace

// The transaction, writer, signer and property dataset are kept as references and must outlive
// this object. The branch data and the folder are copied, so later changes to the caller's own do
// not reach a run.
RegistrosPafNfce::RegistrosPafNfce(FbTransaction &transacao, TPdvPAF &paf, EadComponent &ead,
                                   const TClientDataSet &propriedade, const TInformacaoFilial &filial,
                                   const QString &pasta)
    : m_transacao(transacao), m_paf(paf), m_ead(ead), m_propriedade(propriedade), m_filial(filial), m_pasta(pasta)
{
}

// Only the final date enters the name, so two runs that end on the same day share it even when
// they start on different days.
QString RegistrosPafNfce::NomeArquivo(const QDate &DTF)
{
    return QStringLiteral("Registros do PAF-NFC-e ") + DTF.toString(QStringLiteral("ddMMyyyy"))
           + QStringLiteral(".txt");
}

QString RegistrosPafNfce::MontaArquivo(const QDate &DTI, const QDate &DTF, const QString &Selecao, const Status &status)
{
    // Must come before any phase: registrosE joins Selecao to its SQL text as it stands, so a
    // condition that is not accepted has to stop the run here.
    RegistrosPafComum::ValidaSelecao(Selecao);
    const auto passo = [&](const char *t) {
        // Calling an empty std::function would throw, and the default argument of MontaArquivo is
        // an empty one.
        if (status)
            status(QString::fromUtf8(t));
    };
    m_paf.SetLayout(TPdvPAF::TLayout::lpPAFNFCe);
    // The writer is shared and may still hold the registers of an earlier run.
    m_paf.Clear();
    passo("Atual: Registro Tipo U");
    // Runs first because it also fills the P1, E1 and D1 headers that belong with the details
    // added below.
    registrosU();
    passo("Atual: Registro Tipo A");
    // The callback turns the numeric type into the code written: 4 gives "1" and every other value
    // gives "2".
    RegistrosPafComum::RegistrosA(m_transacao, m_paf, DTI, DTF,
                                  [](int tipo) { return tipo == 4 ? QStringLiteral("1") : QStringLiteral("2"); });
    passo("Atual: Registro Tipo P");
    RegistrosPafComum::RegistrosP(m_transacao, m_paf, m_propriedade, true);
    passo("Atual: Registro Tipo E");
    registrosE(Selecao);
    passo("Atual: Registro Tipo D");
    registrosD(DTI, DTF);
    passo("Atual: Registro Tipo J");
    registrosJ(DTI, DTF);
    // Set before saving, since GravaEAssina needs the bare name along with the folder.
    mLocal = NomeArquivo(DTF);
    return RegistrosPafComum::GravaEAssina(m_paf, m_pasta, mLocal, passo,
                                           [this](const QString &arquivo) { m_ead.AssinaArquivo(arquivo); });
}

void RegistrosPafNfce::registrosU()
{
    TPdvPAFIdentificacao id;
    id.CNPJ = m_filial.CNPJFilial.trimmed();
    id.IE = m_filial.InscricaoEstadual.trimmed();
    id.IM = m_filial.InscricaoMunicipal.trimmed();
    id.RAZAOSOCIAL = m_filial.RazaoSocial.trimmed();
    id.UF = m_filial.UF.trimmed();
    // These copies are taken before InclusaoExclusao is set, so only U1 carries the result of the
    // integrity question.
    m_paf.RegistroP1 = id;
    m_paf.RegistroE1 = id;
    m_paf.RegistroD1 = id;
    id.InclusaoExclusao = PafIntegridade(m_transacao).GeraInterrogacaoU1(true);
    m_paf.RegistroU1 = id;
}

void RegistrosPafNfce::registrosE(const QString &Selecao)
{
    // Only the details are emptied here; E1 was filled by registrosU and must stay.
    m_paf.RegistroE2.Clear();
    m_paf.RegistroE3 = {};
    // Selecao narrows the active products and has to fit between the PRO_SIT test and the order
    // clause. When it is empty, all active products are listed.
    FbStatement st(RegistrosPafComum::leituraDe(m_transacao),
                   QStringLiteral("select PRO_CCP, PRO_CES, PRO_CFI, PRO_NOM, PRO_UND, PRO_TRI, PRO_ICM, PRO_VLR, "
                                  "PRO_QTD, PRO_QEM, PRO_DEM, PRO_MD5 from PRODUTO where PRO_SIT = 'A' ")
                       + Selecao + QStringLiteral(" order by PRO_CCP"));
    st.execute();
    // Read once, so that all the stock records carry the same issue time however long the loop
    // takes.
    const QDateTime hoje = Relogio::agora();
    while (st.next()) {
        TPdvPAFE2 &e = m_paf.RegistroE2.New();
        e.COD_MERC = nfceTexto(st.value(QStringLiteral("PRO_CCP")));
        e.CEST = nfceTexto(st.value(QStringLiteral("PRO_CES")));
        e.NCM = nfceTexto(st.value(QStringLiteral("PRO_CFI")));
        e.DESC_MERC = nfceTexto(st.value(QStringLiteral("PRO_NOM")));
        e.UN_MED = nfceUnidade(st.value(QStringLiteral("PRO_UND")));
        // The stock field has three decimals: a fraction of a unit is stock too.
        e.QTDE_EST = nfceDinheiro(st.value(QStringLiteral("PRO_QEM"))).roundTo(3);
        e.DATAEMISSAO = hoje;
        e.DATAESTOQUE = st.value(QStringLiteral("PRO_DEM")).toDateTime();
        // ProdutoValido receives the whole row. Columns that no field above uses, such as PRO_VLR
        // or PRO_MD5, should not be dropped from the select without checking what it reads.
        e.RegistroValido = RegistrosPafComum::ProdutoValido(st);
    }
}

void RegistrosPafNfce::registrosD(const QDate &DTI, const QDate &DTF)
{
    // D1 came from registrosU and is kept; only the documents and what hangs from them are
    // rebuilt.
    m_paf.RegistroD2.Clear();
    FbTransaction &t = RegistrosPafComum::leituraDe(m_transacao);
    // A DAV without a registered customer is a DAV all the same: it stays in the file.
    FbStatement davs(t, QStringLiteral("select DAV_COD, DAV_SEQ, DAV_DTE, DAV_FRM, DAV_TOT, DAV_INC, DAV_MD5, CLI_RAZ "
                                       "from DOCUMENTOAUXILIARVENDA "
                                       "left join CLIENTE on CLI_TIP = DAV_TPC and CLI_INF = DAV_INC "
                                       "where DAV_MOT = 2 and DAV_SIT <> 'C' and DAV_DTE between ? and ? "
                                       "order by DAV_SEQ"));
    // Prepared once and executed again for each DAV with its DAV_COD, as is the statement for the
    // changes below.
    FbStatement itens(t, QStringLiteral("select DAI_DAV, DAI_PRO, DAI_QTD, DAI_PRU, DAI_SIT, DAI_DTE, DAI_MD5, "
                                        "PRO_CCP, PRO_NOM, PRO_UND, PRO_TRI, PRO_ICM "
                                        "from DOCUMENTOAUXILIARVENDAITENS join PRODUTO on PRO_COD = DAI_PRO "
                                        "where DAI_DAV = ? order by DAI_DAV, DAI_COD"));
    FbStatement alteracoes(t, QStringLiteral("select D04_DAV, D04_DTA, D04_HRA, D04_PRO, D04_QTD, D04_PRU, D04_SIT, "
                                             "D04_TIP, D04_MD5, PRO_CCP, PRO_NOM, PRO_UND, PRO_TRI, PRO_ICM "
                                             "from RELATORIOD04 join PRODUTO on PRO_COD = D04_PRO "
                                             "where D04_DAV = ? order by D04_DAV, D04_COD"));
    // The between includes both DTI and DTF.
    davs.setParam(0, DTI);
    davs.setParam(1, DTF);
    davs.execute();
    while (davs.next()) {
        // The reference stays in use while the items and changes are added. That works because
        // nothing else is added to RegistroD2 until the next turn of the loop.
        TRegistroD2 &d = m_paf.RegistroD2.New();
        // Padded with zeros on the left to 13 digits: 123 becomes 0000000000123.
        d.NUM_DAV =
            QString::number(davs.value(QStringLiteral("DAV_SEQ")).toLongLong()).rightJustified(13, QLatin1Char('0'));
        d.DT_DAV = QDateTime(davs.value(QStringLiteral("DAV_DTE")).toDate(), QTime(0, 0));
        d.TIT_DAV = nfceTituloDav(nfceTexto(davs.value(QStringLiteral("DAV_FRM"))).trimmed());
        d.VLT_DAV = nfceDinheiro(davs.value(QStringLiteral("DAV_TOT")));
        d.NOME_CLIENTE = nfceTexto(davs.value(QStringLiteral("CLI_RAZ")));
        d.CPF_CNPJ = nfceTexto(davs.value(QStringLiteral("DAV_INC"))).trimmed();
        // The digest is computed from the raw columns, not from the fields just filled: the padded
        // number or the spelled-out title would give another text and fail the comparison.
        d.RegistroValido = nfceConfere(
            DavDigest::Cabecalho(davs.value(QStringLiteral("DAV_SEQ")), davs.value(QStringLiteral("DAV_DTE")),
                                 davs.value(QStringLiteral("DAV_FRM")), davs.value(QStringLiteral("DAV_TOT")),
                                 davs.value(QStringLiteral("DAV_INC"))),
            davs.value(QStringLiteral("DAV_MD5")));

        itens.setParam(0, davs.value(QStringLiteral("DAV_COD")));
        itens.execute();
        // Numbering starts again at 1 for each DAV. Cancelled items are not filtered out, so they
        // take a number too and are told apart by IND_CANC.
        int numero = 0;
        while (itens.next()) {
            TRegistroD3 &i = d.RegistroD3.New();
            i.NUM_ITEM = ++numero;
            i.DT_INCLUSAO = QDateTime(itens.value(QStringLiteral("DAI_DTE")).toDate(), QTime(0, 0));
            i.COD_ITEM = nfceTexto(itens.value(QStringLiteral("PRO_CCP")));
            i.DESC_ITEM = nfceTexto(itens.value(QStringLiteral("PRO_NOM")));
            i.QTDE_ITEM = nfceDinheiro(itens.value(QStringLiteral("DAI_QTD")));
            i.UNI_ITEM = nfceUnidade(itens.value(QStringLiteral("PRO_UND")));
            i.VL_UNIT = nfceDinheiro(itens.value(QStringLiteral("DAI_PRU")));
            nfceTributacao(itens, i.SIT_TRIB, i.ALIQ);
            i.IND_CANC = nfceTexto(itens.value(QStringLiteral("DAI_SIT"))).trimmed() == QLatin1String("C")
                             ? QStringLiteral("S")
                             : QStringLiteral("N");
            i.DEC_QTDE_ITEM = 2;
            i.DEC_VL_UNIT = 2;
            i.RegistroValido = nfceConfere(
                DavDigest::Item(itens.value(QStringLiteral("DAI_DAV")), itens.value(QStringLiteral("DAI_PRO")),
                                itens.value(QStringLiteral("DAI_QTD")), itens.value(QStringLiteral("DAI_PRU")),
                                itens.value(QStringLiteral("DAI_SIT"))),
                itens.value(QStringLiteral("DAI_MD5")));
        }
        // Closed before the next DAV sets a new parameter and executes the same statement again.
        itens.close();

        alteracoes.setParam(0, davs.value(QStringLiteral("DAV_COD")));
        alteracoes.execute();
        while (alteracoes.next()) {
            TRegistroD4 &a = d.RegistroD4.New();
            // Takes the number already padded in D2, so the change record and its document show
            // the same text.
            a.NUM_DAV = d.NUM_DAV;
            a.DT_ALT = QDateTime(alteracoes.value(QStringLiteral("D04_DTA")).toDate(), QTime(0, 0));
            a.COD_ITEM = nfceTexto(alteracoes.value(QStringLiteral("PRO_CCP")));
            a.DESC_ITEM = nfceTexto(alteracoes.value(QStringLiteral("PRO_NOM")));
            a.QTDE_ITEM = nfceDinheiro(alteracoes.value(QStringLiteral("D04_QTD")));
            a.UNI_ITEM = nfceTexto(alteracoes.value(QStringLiteral("PRO_UND"))).trimmed();
            a.VL_UNIT = nfceDinheiro(alteracoes.value(QStringLiteral("D04_PRU")));
            nfceTributacao(alteracoes, a.SIT_TRIB, a.ALIQ);
            a.IND_CANC = nfceTexto(alteracoes.value(QStringLiteral("D04_SIT"))).trimmed() == QLatin1String("C")
                             ? QStringLiteral("S")
                             : QStringLiteral("N");
            a.TIP_ALT = nfceTexto(alteracoes.value(QStringLiteral("D04_TIP"))).trimmed();
            a.DEC_QTDE_ITEM = 2;
            a.DEC_VL_UNIT = 2;
            // The digest takes the first eight columns by position, D04_DAV to D04_TIP. Reordering
            // the select list, or inserting a column among them, would make sound rows fail.
            a.RegistroValido =
                nfceConfere(DavDigest::Digest(DavDigest::Texto(
                                {alteracoes.value(0), alteracoes.value(1), alteracoes.value(2), alteracoes.value(3),
                                 alteracoes.value(4), alteracoes.value(5), alteracoes.value(6), alteracoes.value(7)})),
                            alteracoes.value(QStringLiteral("D04_MD5")));
        }
        alteracoes.close();
    }
}

void RegistrosPafNfce::registrosJ(const QDate &DTI, const QDate &DTF)
{
    m_paf.RegistroJ1.Clear();
    // The test on DOF_MOD drops notes without a matching DOCUMENTOFISCAL row despite the left
    // join. A missing CLIENTE row does not drop the note.
    FbStatement st(
        RegistrosPafComum::leituraDe(m_transacao),
        QStringLiteral("select coalesce(DOF_INF, '') as DOF_INF, NFS_DTE, NFS_DES, NFS_ACR, NFS_TON, NFS_STS, "
                       "CLI_RAZ, NFS_INC, NFS_NRO, NFS_SER, coalesce(NFS_CHA, '') as NFS_CHA, "
                       "coalesce(NFS_MOD, '01') as MODELO, NFS_TOP, NFS_MD5 from NOTAFISCAL "
                       "left join DOCUMENTOFISCAL on NFS_DOF = DOF_COD "
                       "left join CLIENTE on CLI_TIP = NFS_TPC and CLI_INF = NFS_INC "
                       "where NFS_DOP = 'S' and NFS_DOF is not null and DOF_MOD = '65' "
                       "and NFS_STS not in ('1', '2', '6') and NFS_DTE between ? and ?"));
    st.setParam(0, DTI);
    st.setParam(1, DTF);
    st.execute();
    while (st.next()) {
        TPdvPAFJ1 &j = m_paf.RegistroJ1.New();
        const Currency des = nfceDinheiro(st.value(QStringLiteral("NFS_DES")));
        const Currency acr = nfceDinheiro(st.value(QStringLiteral("NFS_ACR")));
        j.CNPJ = nfceTexto(st.value(QStringLiteral("DOF_INF")));
        j.DATA_EMISSAO = st.value(QStringLiteral("NFS_DTE")).toDate();
        // Works back from NFS_TOP to the amount before discount and surcharge: with 95 in NFS_TOP,
        // a surcharge of 5 and a discount of 10, the subtotal is 95 - 5 + 10 = 100.
        j.SUBTOTAL = nfceDinheiro(st.value(QStringLiteral("NFS_TOP"))) - acr + des;
        j.DESC_SUBTOTAL = des;
        j.INDICADOR_DESC = QStringLiteral("V");
        j.ACRES_SUBTOTAL = acr;
        j.INDICADOR_ACRES = QStringLiteral("V");
        j.VALOR_LIQUIDO = nfceDinheiro(st.value(QStringLiteral("NFS_TON")));
        j.CHAVE_NF = nfceTexto(st.value(QStringLiteral("NFS_CHA")));
        j.NUMERO_NOTA = nfceTexto(st.value(QStringLiteral("NFS_NRO")));
        j.SERIE_NOTA = nfceTexto(st.value(QStringLiteral("NFS_SER")));
        j.CPFCNPJ_CLIENTE = nfceTexto(st.value(QStringLiteral("NFS_INC")));
        j.TIPOEMISSAO = QStringLiteral("1");
        // Columns 0 to 11 run from DOF_INF to MODELO, in the order the digest is computed. NFS_TOP
        // and NFS_MD5 come after them and stay out, so new columns belong at the end of the
        // select.
        QVariantList campos;
        for (int c = 0; c <= 11; ++c)
            campos << st.value(c);
        j.RegistroValido = nfceConfere(PafDigestNota::nota(campos), st.value(QStringLiteral("NFS_MD5")));
    }
}
