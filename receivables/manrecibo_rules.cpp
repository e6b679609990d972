/*
 * Builds the in-memory record of a free receipt, looks up the people named on it and lays it out
 * as one page of text. NovoReciboLivre starts a record from the shop's branch; the two Localiza
 * functions choose a query by kind and hand it to pessoaRecibo, which reads one row at most.
 * ImprimeReciboLivre takes the finished record, splits the amount in words through
 * LinhasExtensoReciboLivre and places each piece by line and column. The queries run on the
 * connection's read transaction.
 */
#include <receivables/manrecibo_rules.h>

#include <core/clientdataset.h>
#include <core/dateutils.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/formats.h>
#include <core/numberwords.h>
#include <core/textpage.h>

namespace {

const QString kFillerLivre = QStringLiteral("x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x");

// The rules start at column 2, so 79 hyphens end exactly at column 80, the last one of the page.
QString hifens()
{
    return QString(79, QLatin1Char('-'));
}

} // namespace

// Sets the date and its three parts together so that they cannot disagree: 5 March 2024 gives 5,
// NomeMes(3) and 2024. An invalid date clears the parts, and NomeMes is then not called, because
// an invalid QDate has month 0.
void ReciboLivre::defineEmissao(const QDate &data)
{
    RCB_DTE = data;
    RCB_DIA = data.isValid() ? data.day() : 0;
    RCB_MES = data.isValid() ? NomeMes(data.month()) : QString();
    RCB_ANO = data.isValid() ? data.year() : 0;
}

ReciboLivre NovoReciboLivre(FbDatabase &conexao, const TClientDataSet &propriedade, const QDate &hoje)
{
    ReciboLivre r;
    r.defineEmissao(hoje);
    const Propriedades prop(propriedade);
    // The left join keeps a branch without a matching municipality: the row still comes, so the
    // issuer's document and name are filled while the place stays empty.
    FbStatement st(conexao.readTransaction(),
                   QStringLiteral("select FIL_TIP, FIL_INF, FIL_RAZ, MUN_NOM, MUN_EST from FILIAL "
                                  "left join MUNICIPIO on MUN_COD = FIL_MUN where FIL_COD = ?"));
    st.setParam(0, prop.inteiro(QStringLiteral("PRS_COD")));
    st.execute();
    if (st.next()) {
        r.tipoEmitente = st.value(0).toString().trimmed();
        r.RCB_EIN = st.value(1).toString().trimmed();
        r.RCB_ERA = st.value(2).toString().trimmed().toUpper();
        r.RCB_EME = st.value(3).toString();
        r.RCB_EEM = st.value(4).toString().trimmed();
        // With a two-letter state the place takes at most 36 + 1 + 2 = 39 characters. Without a
        // municipality it is a single blank, not an empty text.
        r.RCB_LOC = r.RCB_EME.left(36) + QLatin1Char(' ') + r.RCB_EEM;
    }
    return r;
}

namespace {

// The queries passed in must take the document kind and the document as their two parameters, in
// that order, and return six columns in the order read below, since both are matched by position.
std::optional<PessoaRecibo> pessoaRecibo(FbDatabase &conexao, const QString &sql, const QString &tipo,
                                         const QString &documento)
{
    FbStatement st(conexao.readTransaction(), sql);
    st.setParam(0, tipo.trimmed());
    st.setParam(1, documento.trimmed());
    st.execute();
    if (!st.next())
        return std::nullopt;
    PessoaRecibo p;
    p.tipo = st.value(0).toString().trimmed();
    p.documento = st.value(1).toString().trimmed();
    p.nome = st.value(2).toString().trimmed().toUpper();
    p.inscricao = st.value(3).toString().trimmed();
    p.municipio = st.value(4).toString().trimmed().toUpper();
    p.estado = st.value(5).toString().trimmed().toUpper();
    return p;
}

const QString kClienteRecibo =
    QStringLiteral("select CLI_TIP, CLI_INF, CLI_RAZ, CLI_INE, MUN_NOM, MUN_EST from CLIENTE "
                   "left join MUNICIPIO on MUN_COD = CLI_MUN where CLI_TIP = ? and CLI_INF = ?");
const QString kFilialRecibo =
    QStringLiteral("select FIL_TIP, FIL_INF, FIL_RAZ, FIL_INE, MUN_NOM, MUN_EST from FILIAL "
                   "left join MUNICIPIO on MUN_COD = FIL_MUN where FIL_TIP = ? and FIL_INF = ?");

} // namespace

std::optional<PessoaRecibo> LocalizaPagadorRecibo(FbDatabase &conexao, int tipoPagador, const QString &tipoDocumento,
                                                  const QString &documento)
{
    switch (tipoPagador) {
    case 0:
    case 1: return pessoaRecibo(conexao, kClienteRecibo, tipoDocumento, documento);
    case 2:
        // An employee's query has no state registration or place to give; three typed nulls hold
        // those positions so that pessoaRecibo can read the same six columns.
        return pessoaRecibo(conexao,
                            QStringLiteral("select FUN_TIP, FUN_INF, FUN_NOM, cast(null as varchar(20)), "
                                           "cast(null as varchar(40)), cast(null as varchar(2)) from FUNCIONARIO "
                                           "where FUN_TIP = ? and FUN_INF = ?"),
                            tipoDocumento, documento);
    case 3: return pessoaRecibo(conexao, kFilialRecibo, tipoDocumento, documento);
    default: return std::nullopt;
    }
}

// The numbering is not the payer's: 0 is a branch here but a customer in LocalizaPagadorRecibo, so
// a kind from one list must not be passed to the other.
std::optional<PessoaRecibo> LocalizaEmitenteRecibo(FbDatabase &conexao, int tipoEmitente, const QString &tipoDocumento,
                                                   const QString &documento)
{
    if (tipoEmitente == 0)
        return pessoaRecibo(conexao, kFilialRecibo, tipoDocumento, documento);
    if (tipoEmitente == 1)
        return pessoaRecibo(conexao, kClienteRecibo, tipoDocumento, documento);
    return std::nullopt;
}

// Cuts by character count at 59, not at word ends. Words of 40 characters get 19 of filler on the
// first line and a second line of filler alone; words of 80 fill the first line and leave 21 for
// the second, followed by 38 of filler.
QPair<QString, QString> LinhasExtensoReciboLivre(const QString &palavras)
{
    const QString p = palavras.trimmed();
    const int n = int(p.size());
    const QString l1 = p.left(59) + kFillerLivre.left(qMax(0, 59 - n));
    QString l2;
    if (n < 60) {
        l2 = kFillerLivre;
    } else {
        const QString resto = p.mid(59, 120);
        // Trimming drops the blank that leads the second line when the cut falls between two
        // words.
        l2 = (resto + kFillerLivre.left(qMax(0, 59 - int(resto.size())))).trimmed();
    }
    return {l1, l2};
}

bool ImprimeReciboLivre(TTextPageDocument &doc, const ReciboLivre &r)
{
    TextPageOptions &o = doc.Opcoes();
    o.colunas = 80;
    o.linhas = 33;
    o.linhasPorPolegada = 6;
    o.fontePadrao = TextFontSize::S10cpp;
    o.copias = 1;
    o.preview = false;
    o.previewZoom = 115;
    o.captionSetup = QStringLiteral("RECIBO");
    o.captionPreview = QStringLiteral("RECIBO");
    doc.SelecionaImpressoraPadrao();
    doc.Abrir();
    // The setup comes after Abrir, so leaving it has to discard the open document before
    // returning; Fechar is reached only when the whole page has been placed.
    if (!doc.Setup()) {
        doc.Descarta();
        return false;
    }
    doc.Imp(2, 2, hifens());
    doc.Imp(3, 2, QStringLiteral("                                    RECIBO              R$ (                  )"));
    doc.ImpD(3, 80, FormatFloat(QStringLiteral("###,###,###,##0.00;"), r.RCB_VLR));
    doc.Imp(4, 2, hifens());
    doc.Imp(6, 2, QStringLiteral("Recebi(emos) de.: "));
    doc.Imp(6, 20, r.RCB_CNO.left(48));
    doc.Imp(7, 2, QStringLiteral("CPF/CPNJ........: "));
    doc.Imp(7, 20, r.RCB_CIN);
    int d = 0;
    if (!r.RCB_CMU.trimmed().isEmpty()) {
        doc.Imp(8, 20, r.RCB_CMU + QLatin1Char('-') + r.RCB_CES);
        d = 1;
    }
    doc.Imp(9 + d, 2, hifens());
    const QPair<QString, QString> extenso = LinhasExtensoReciboLivre(ValorPorExtenso(r.RCB_VLR));
    doc.Imp(11 + d, 2, QStringLiteral("A Importancia de: "));
    doc.Imp(11 + d, 20, extenso.first);
    doc.Imp(12 + d, 20, extenso.second);
    doc.Imp(14 + d, 2, hifens());
    doc.Imp(16 + d, 2, QStringLiteral("Referente.......: "));
    doc.Imp(16 + d, 20, r.RCB_RF1);
    doc.Imp(17 + d, 20, r.RCB_RF2);
    doc.Imp(18 + d, 20, r.RCB_RF3);
    doc.Imp(19 + d, 2, hifens());
    const QDate &e = r.RCB_DTE;
    // Day, month and year come from RCB_DTE itself, not from RCB_DIA, RCB_MES and RCB_ANO, and the
    // place from RCB_EME and RCB_EEM, not from RCB_LOC; changing only those derived fields does
    // not change this line.
    doc.Imp(23 + d, 2,
            r.RCB_EME.trimmed() + QLatin1Char('-') + r.RCB_EEM + QStringLiteral(", ")
                + FormatDateTime(QStringLiteral("dd"), e) + QStringLiteral(" de ")
                + (e.isValid() ? NomeMes(e.month()) : QString()) + QStringLiteral(" de ")
                + FormatDateTime(QStringLiteral("yyyy"), e));
    doc.Imp(29 + d, 39, QString(40, QLatin1Char('-')));
    doc.Imp(30 + d, 39, r.RCB_ERA.left(40));
    doc.Imp(31 + d, 39, QStringLiteral("CPF/CPNJ: "));
    doc.Imp(31 + d, 49, r.RCB_EIN);
    doc.Imp(32 + d, 2, hifens());
    doc.Fechar();
    return true;
}
