/*
 * Holds the rules behind guide registration: list queries, defaults for a new guide, checks on
 * leaving a field and before saving, two printed reports and the reading of an agency import. The
 * methods work on the caller's TClientDataSet and answer with a value, a failure text, or a
 * refusal that names the control to return to, so no window is touched here. Three settings
 * trimmed in the constructor steer them: ginf the document types and automatic numbering, utds the
 * administration code, bgu the required fields. Work common to other partner registrations goes to
 * m_parceiro, set up with the prefix GUI, and the lookups made here run on the connection's read
 * transaction.
 */
#include <registrations/cadguia_rules.h>
#include <registrations/cadtransportadora_rules.h>

#include <core/clientdataset.h>
#include <core/fbdatabase.h>
#include <core/gridhelpers.h>
#include <core/textpage.h>
#include <core/textutils.h>
#include <core/validators.h>
#include <registrations/conenderecocep_rules.h>

#include <QtCore/QVariant>

#include <algorithm>

namespace {

// Reads through FindField, so a column the dataset does not carry gives an empty string just as a
// blank one does. Callers can therefore test for missing data with isEmpty() alone.
QString textoGuia(const TClientDataSet &ds, const char *campo)
{
    const TField *f = ds.FindField(QLatin1String(campo));
    return f ? f->AsString().trimmed() : QString();
}

// The characters of `valor` laid into the 9s of `mascara`, the other characters as written.
QString aplicaMascaraGuia(const QString &mascara, const QString &valor)
{
    QString r;
    int i = 0;
    for (const QChar c : mascara) {
        if (c == QLatin1Char('9')) {
            // Stops at the first 9 with no character left, so a short value keeps the separator
            // before it: "01310" in "99999-999" gives "01310-". An empty value gives an empty
            // result, since the masks used here begin with a 9. Characters beyond the last 9 are
            // dropped.
            if (i >= valor.size())
                break;
            r += valor.at(i++);
        } else {
            r += c;
        }
    }
    return r;
}

// The area code is padded or cut to exactly two characters, so the number starts at the sixth
// position even when the code is blank.
QString foneGuia(const QString &ddd, const QString &numero)
{
    return QStringLiteral("(") + ddd.leftJustified(2, QLatin1Char(' '), true) + QStringLiteral(") ") + numero;
}

} // namespace

CadGuiaRules::CadGuiaRules(FbDatabase &conexao, ConfiguracaoGuia configuracao)
    : m_conexao(conexao), m_cfg(std::move(configuracao)), m_parceiro(conexao, QStringLiteral("GUI"))
{
    // Trimmed once here because the methods below compare these settings with exact one-character
    // values; a padded "S " would match none of them.
    m_cfg.ginf = m_cfg.ginf.trimmed();
    m_cfg.utds = m_cfg.utds.trimmed();
    m_cfg.bgu = m_cfg.bgu.trimmed();
}

CadGuiaRules::~CadGuiaRules() = default;

QString CadGuiaRules::SQLLista(SituacaoGuia situacao)
{
    // The outer join keeps guides that have no municipality. Mun_Nom and Mun_Est must stay in the
    // select, as the reports and the state registration check read them from the dataset.
    const QString base =
        QStringLiteral("select GUIA.*, Mun_Nom, Mun_Est from GUIA left outer join MUNICIPIO on Mun_Cod = GUI_Mun");
    switch (situacao) {
    case SituacaoGuia::NaoBloqueados:
        return base + QStringLiteral(" Where GUI_BLQ = 'N'");
    case SituacaoGuia::Bloqueados:
        return base + QStringLiteral(" Where GUI_BLQ = 'S'");
    // Adds no condition, so a guide whose GUI_BLQ is null appears in this list and in neither of
    // the filtered ones.
    case SituacaoGuia::Ambos:
        break;
    }
    return base;
}

QString CadGuiaRules::SQLListaVazia()
{
    // Can append its own Where because the Ambos query ends without one. The result has the same
    // columns as the real list but matches no guide saved with a document, which ValidaGravacao
    // demands.
    return SQLLista(SituacaoGuia::Ambos) + QStringLiteral(" Where GUI_INF is null");
}

QString CadGuiaRules::TextoSituacao(SituacaoGuia situacao)
{
    switch (situacao) {
    case SituacaoGuia::NaoBloqueados:
        return QStringLiteral("Não bloqueados");
    case SituacaoGuia::Bloqueados:
        return QStringLiteral("Bloqueados");
    case SituacaoGuia::Ambos:
        break;
    }
    return QStringLiteral("Ambos");
}

QStringList CadGuiaRules::Tipos() const
{
    // With ginf "S" a guide must be identified by CPF or CNPJ; ValidaGravacao enforces the same
    // pair, so both places have to change together.
    if (m_cfg.ginf == QLatin1String("S"))
        return {QStringLiteral("CPF"), QStringLiteral("CNPJ")};
    return {QStringLiteral("CNPJ"), QStringLiteral("CPF"), QStringLiteral("CEI"), QStringLiteral("EX")};
}

QString CadGuiaRules::TextoNome(const QString &tipo) { return CadParceiroRules::TextoRazao(tipo); }

QString CadGuiaRules::TextoData(const QString &tipo) { return CadParceiroRules::TextoFundacao(tipo); }

QString CadGuiaRules::TextoInscricaoEstadual(const QString &tipo)
{
    // For a CPF the same field holds the identity card number, which is why ValidaGravacao skips
    // the state registration check for that type.
    return tipo.trimmed() == QLatin1String("CPF") ? QStringLiteral("RG") : QStringLiteral("I.E.");
}

QString CadGuiaRules::MascaraDocumento(const QString &tipo) { return MascaraEdicaoCPFCNPJ(tipo); }

void CadGuiaRules::NovoRegistro(TClientDataSet &ds) const
{
    // The initial type has to be one that Tipos() offers, and EX is not offered when ginf is "S".
    ds.FieldByName(QStringLiteral("GUI_TIP"))
        ->SetAsString(m_cfg.ginf == QLatin1String("S") ? QStringLiteral("CPF") : QStringLiteral("EX"));
    ds.FieldByName(QStringLiteral("GUI_BLQ"))->SetAsString(QStringLiteral("N"));
    ds.FieldByName(QStringLiteral("GUI_PCG"))->SetAsCurrency(Currency());
}

QString CadGuiaRules::PreencheDocumentoEX(const QString &documento)
{
    return CadTransportadoraRules::PreencheEX(documento);
}

// Looks for the exact pair of type and document, so an EX code must be passed in its filled form
// to be found.
bool CadGuiaRules::existe(const QString &tipo, const QString &documento)
{
    FbStatement st(m_conexao.readTransaction(),
                   QStringLiteral("select 1 from GUIA where GUI_TIP = ? and GUI_INF = ?"));
    st.setParam(0, tipo);
    st.setParam(1, documento);
    st.execute();
    return st.next();
}

QString CadGuiaRules::ProximoCodigoEX()
{
    // The partner rules propose a starting number and the loop steps over codes already taken: if
    // 7 is proposed and "007" and "008" exist, the result is "009". Each candidate is looked up
    // with the same zero filling as the returned code.
    qint64 codigo = m_parceiro.ProximoEX(QStringLiteral("GUIA"), 3).toLongLong();
    while (existe(QStringLiteral("EX"), PreencherZeros(3, true, codigo)))
        ++codigo;
    return PreencherZeros(3, true, codigo);
}

// Success carries the name of the control to move to, or an empty string when the focus needs no
// redirecting. Failure carries the message for a duplicate document.
Result<QString> CadGuiaRules::SaiDocumento(TClientDataSet &ds, bool insercao)
{
    TField *tipoCampo = ds.FieldByName(QStringLiteral("GUI_TIP"));
    TField *doc = ds.FieldByName(QStringLiteral("GUI_INF"));
    const QString tipo = tipoCampo->AsString().trimmed();
    const QString documento = doc->AsString().trimmed();
    if (documento.isEmpty()) {
        // Automatic numbering happens just with ginf "N". It overrides whatever type was chosen,
        // because the generated code is valid only as EX; with other settings a blank document is
        // left for ValidaGravacao to refuse.
        if (m_cfg.ginf != QLatin1String("N"))
            return QString();
        tipoCampo->SetAsString(QStringLiteral("EX"));
        doc->SetAsString(ProximoCodigoEX());
        return QStringLiteral("DBEApelido");
    }
    QString final = documento;
    if (tipo == QLatin1String("EX")) {
        // The code is filled before the duplicate lookup, since the raw typed text might not match
        // the stored form. It is written back only if it differs from the field's content.
        final = PreencheDocumentoEX(documento);
        if (final != doc->AsString())
            doc->SetAsString(final);
    }
    // Checked on insertion only: while changing a guide, the lookup would find that guide's own
    // row. A duplicate is cleared from the field so that it cannot remain in the record.
    if (insercao && existe(tipo, final)) {
        doc->Clear();
        return Failure(tipo + QStringLiteral(" Já Cadastrado para outro Guia!"));
    }
    return QString();
}

Result<bool> CadGuiaRules::SaiMunicipio(TClientDataSet &ds)
{
    const TField *f = ds.FieldByName(QStringLiteral("GUI_MUN"));
    // Codes from 15000 up are treated as foreign: 14999 goes on to the partner rules and 15000 is
    // refused before they run. A null municipality is passed on as well.
    if (!f->IsNull() && f->AsInteger() >= 15000)
        return Failure(QStringLiteral("Município do exterior não permitido para guia, favor verificar!"));
    return m_parceiro.SaiMunicipio(ds);
}

void CadGuiaRules::PoeMunicipio(TClientDataSet &ds, int codigo, const QString &nome, const QString &uf,
                                const QString &cep) const
{
    m_parceiro.PoeMunicipio(ds, codigo, nome, uf, cep);
}

void CadGuiaRules::PoeEndereco(TClientDataSet &ds, const TCamposCEP &campos) const
{
    m_parceiro.PoeEndereco(ds, campos);
}

QStringList CadGuiaRules::CamposObrigatorios()
{
    FbStatement st(m_conexao.readTransaction(),
                   QStringLiteral("select TEL_OBG from TELA where TEL_FOR = ? and TEL_OBG is not null"));
    st.setParam(0, QStringLiteral("TFrmCadGuia"));
    st.execute();
    QStringList campos;
    // Each row may hold several field names separated by semicolons, and all rows are merged.
    // Names are trimmed and repeats dropped regardless of case, keeping the first spelling:
    // "GUI_FON; gui_fon;;GUI_CEL" gives GUI_FON and GUI_CEL.
    while (st.next())
        for (const QString &c : st.value(0).toString().split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (!c.trimmed().isEmpty() && !campos.contains(c.trimmed(), Qt::CaseInsensitive))
                campos << c.trimmed();
    return campos;
}

void CadGuiaRules::AplicaCamposObrigatorios(TClientDataSet &ds, const QStringList &campos) const
{
    if (m_cfg.bgu == QLatin1String("N"))
        return;
    for (const QString &nome : campos) {
        TField *f = ds.FieldByName(nome);
        f->SetRequired(true);
        // A field filled with spaces is not null, so it is cleared to make it count as missing for
        // a required field.
        if (!f->IsNull() && f->AsString().trimmed().isEmpty())
            f->Clear();
    }
}

// Returns nothing when the guide may be saved, otherwise the first refusal found, with its message
// and the control to correct. It also fills in blank address data, so the dataset must be open for
// editing when it is called.
std::optional<RecusaGuia> CadGuiaRules::ValidaGravacao(TClientDataSet &ds)
{
    const QString tipo = textoGuia(ds, "GUI_TIP");
    const QString documento = textoGuia(ds, "GUI_INF");
    if (documento.isEmpty())
        return RecusaGuia{QStringLiteral("Por Favor Informe o ") + tipo + QStringLiteral("!"), QStringLiteral("DBEDocumento")};
    if (tipo == QLatin1String("CNPJ") && !ValidarCNPJ(documento))
        return RecusaGuia{QStringLiteral("Inscrição CNPJ inválida!"), QStringLiteral("DBEDocumento")};
    if (tipo == QLatin1String("CPF") && !ValidarCPF(documento))
        return RecusaGuia{QStringLiteral("Inscrição CPF inválida!"), QStringLiteral("DBEDocumento")};
    if (textoGuia(ds, "GUI_RAZ").isEmpty())
        return RecusaGuia{tipo == QLatin1String("CPF") ? QStringLiteral("Por Favor Informe o Nome!")
                                                       : QStringLiteral("Por Favor Informe a Razão Social!"),
                          QStringLiteral("DBERazao")};
    const QString uf = textoGuia(ds, "MUN_EST");
    const QString ie = textoGuia(ds, "GUI_INE");
    // The number's format depends on the state, so without a municipality's UF there is nothing to
    // check it against. A blank registration is accepted.
    if (!ie.isEmpty() && !uf.isEmpty() && tipo != QLatin1String("CPF")) {
        QString mensagem;
        if (ValidaInscricaoEstadual(ie, uf, QStringLiteral("N"), mensagem) == InscricaoEstadualResultado::Recusada)
            return RecusaGuia{mensagem, QStringLiteral("DBEInscricaoEstadual")};
    }
    if (m_cfg.utds == QLatin1String("1") || m_cfg.utds == QLatin1String("5")) {
        bool ok = false;
        const qint64 codigo = textoGuia(ds, "GUI_CTD").toLongLong(&ok);
        // With utds "1" or "5" the administration code is mandatory: blank, non-numeric and zero
        // values are refused alike.
        if (!ok || codigo == 0)
            return RecusaGuia{QStringLiteral("Favor informar o código na administração!"), QStringLiteral("DBECodigoAdm")};
        // Negative codes are accepted without the uniqueness check, so several guides may share
        // one.
        if (codigo >= 1) {
            FbStatement st(m_conexao.readTransaction(),
                           QStringLiteral("select GUI_CTD from GUIA where not (GUI_TIP = ? and GUI_INF = ?) "
                                          "and GUI_CTD is not null"));
            st.setParam(0, tipo);
            st.setParam(1, documento);
            st.execute();
            // Compared here as numbers rather than in the query, so a stored "0012" clashes with a
            // typed 12. Stored values that are not numeric are passed over, and the query has
            // already left out the guide being saved by its type and document.
            while (st.next()) {
                bool n = false;
                if (st.value(0).toString().trimmed().toLongLong(&n) == codigo && n)
                    return RecusaGuia{QStringLiteral("Código na administração já cadastrado para outro guia! Favor verificar!"),
                                      QStringLiteral("DBECodigoAdm")};
            }
        }
    }
    // Blank postal code and address get placeholders instead of a refusal. The record card then
    // shows the former as "00000-000".
    if (textoGuia(ds, "GUI_CEP").isEmpty())
        ds.FieldByName(QStringLiteral("GUI_CEP"))->SetAsString(QStringLiteral("00000000"));
    if (textoGuia(ds, "GUI_END").isEmpty())
        ds.FieldByName(QStringLiteral("GUI_END"))->SetAsString(QStringLiteral("."));
    // Tipos() already limits the choice, but a record loaded with another type can still arrive
    // here.
    if (m_cfg.ginf == QLatin1String("S") && tipo != QLatin1String("CPF") && tipo != QLatin1String("CNPJ"))
        return RecusaGuia{QStringLiteral("Apenas é permitido informar um documento como CPF ou CNPJ!"), QStringLiteral("DBCTipo")};
    return std::nullopt;
}

void CadGuiaRules::ImprimeFicha(TextReportPrinter &doc, const TClientDataSet &ds, const QDateTime &agora)
{
    const auto t = [&ds](const char *c) { return textoGuia(ds, c); };
    const QString traco(79, QLatin1Char('-'));
    doc.ImpF(2, 1, QStringLiteral("FICHA CADASTRAL"), TextFace::Negrito);
    doc.Imp(2, 64, agora.toString(QStringLiteral("dd/MM/yyyy hh:mm")));
    doc.Imp(4, 1, traco);
    const QString inscricao = t("GUI_INF");
    // The mask is chosen by length, not by type: 11 characters are laid out as a CPF and 12 or
    // more as a CNPJ, so "12345678901" prints as "123.456.789-01". Shorter documents, such as the
    // EX code "007", print unchanged.
    const QString documento = inscricao.size() == 11  ? aplicaMascaraGuia(QStringLiteral("999.999.999-99"), inscricao)
                              : inscricao.size() >= 12 ? aplicaMascaraGuia(QStringLiteral("99.999.999/9999-99"), inscricao)
                                                       : inscricao;
    doc.Imp(6, 1, QStringLiteral("CPF/CNPJ/EX.: ") + documento);
    doc.Imp(8, 1, QStringLiteral("I.E/RG......: ") + t("GUI_INE").leftJustified(20));
    doc.Imp(10, 1, QStringLiteral("RAZAO SOCIAL: ") + t("GUI_RAZ"));
    doc.Imp(12, 1, QStringLiteral("FANTASIA....: ") + t("GUI_NMF"));
    doc.Imp(14, 1, QStringLiteral("ENDERECO....: ") + t("GUI_END").leftJustified(50) + QStringLiteral("NRO.: ")
                       + PreencherZeros(5, true, t("GUI_NRO").toLongLong()));
    doc.Imp(16, 1, QStringLiteral("BAIRRO......: ") + t("GUI_BAI").leftJustified(31) + QStringLiteral("COMPLEMENTO.: ")
                       + t("GUI_CPL"));
    doc.Imp(18, 1, QStringLiteral("MUNICIPIO...: ") + t("MUN_NOM").leftJustified(40) + QStringLiteral("UF.: ")
                       + t("MUN_EST").leftJustified(5) + QStringLiteral("CEP.: ")
                       + aplicaMascaraGuia(QStringLiteral("99999-999"), t("GUI_CEP")));
    // Each of the first two numbers is cut and then padded to a fixed width, so the labels after
    // them keep their columns. The area code takes 5 of the 18 positions, leaving 13 for the
    // telephone itself.
    doc.Imp(20, 1, QStringLiteral("TELEFONE....: ") + foneGuia(t("GUI_DDD"), t("GUI_FON")).left(18).leftJustified(18)
                       + QStringLiteral("FAX.: ") + foneGuia(t("GUI_DDF"), t("GUI_FAX")).left(19).leftJustified(19)
                       + QStringLiteral("CELULAR.: ") + foneGuia(t("GUI_DDC"), t("GUI_CEL")));
    doc.Imp(22, 1, QStringLiteral("CONTATO.....: ") + t("GUI_CON"));
    doc.Imp(24, 1, traco);
}

void CadGuiaRules::ImprimeRelacao(TextReportPrinter &doc, TClientDataSet &ds, const QString &situacao,
                                  const QDateTime &agora)
{
    constexpr int kPrimeira = 5, kUltima = 61;
    int pagina = 0;
    int linha = kUltima + 1;
    const auto cabecalho = [&] {
        // The first heading goes on the page already open; a page break is needed only from the
        // second one on.
        if (pagina > 0)
            doc.Novapagina();
        ++pagina;
        doc.ImpF(1, 1, QStringLiteral("RELACAO DE GUIAS"), TextFace::Negrito);
        doc.ImpD(1, 137, agora.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
        doc.Imp(2, 1, QStringLiteral("Situacao..: ") + situacao);
        doc.ImpD(2, 137, QStringLiteral("Pagina.: ") + PreencherZeros(4, true, pagina));
        doc.Imp(3, 1, QString(136, QLatin1Char('-')));
        doc.ImpF(4, 1, QStringLiteral("Guias"), TextFace::Comp17);
        doc.ImpF(4, 36, QStringLiteral("Telefone"), TextFace::Comp17);
        doc.ImpF(4, 51, QStringLiteral("Celular"), TextFace::Comp17);
        doc.ImpF(4, 66, QStringLiteral("Contato"), TextFace::Comp17);
        doc.ImpF(4, 103, QStringLiteral("Municipio"), TextFace::Comp17);
        doc.ImpF(4, 134, QStringLiteral("UF"), TextFace::Comp17);
        linha = kPrimeira;
    };
    // The loop moves the caller's dataset, so its position is kept here and restored at the end,
    // unless there was no current record.
    const int atual = ds.RecNo();
    for (ds.First(); !ds.Eof(); ds.Next()) {
        if (linha > kUltima)
            cabecalho();
        const auto t = [&ds](const char *c) { return textoGuia(ds, c); };
        doc.ImpF(linha, 1, t("GUI_RAZ").left(34), TextFace::Comp17);
        if (!t("GUI_FON").isEmpty())
            doc.ImpF(linha, 36, foneGuia(t("GUI_DDD"), t("GUI_FON")), TextFace::Comp17);
        if (!t("GUI_CEL").isEmpty())
            doc.ImpF(linha, 51, foneGuia(t("GUI_DDC"), t("GUI_CEL")), TextFace::Comp17);
        doc.ImpF(linha, 66, t("GUI_CON").left(35), TextFace::Comp17);
        // The town is forced to exactly 30 characters, so after the space the UF lands in column
        // 134, under its heading.
        doc.ImpF(linha, 103, t("MUN_NOM").leftJustified(30, QLatin1Char(' '), true) + QStringLiteral(" ") + t("MUN_EST"),
                 TextFace::Comp17);
        ++linha;
    }
    // An empty list still prints one page with its heading.
    if (pagina == 0)
        cabecalho();
    if (atual > 0)
        ds.SetRecNo(atual);
}

// Reads fixed-width lines: the code in the first 5 characters, the name in 40 characters from the
// ninth. "00012   CENTRO" gives code "0012" and name "CENTRO".
Result<QList<AgenciaImportada>> CadGuiaRules::LeAgencias(const QStringList &linhas)
{
    QList<AgenciaImportada> r;
    for (const QString &linha : linhas) {
        if (linha.trimmed().isEmpty())
            continue;
        bool ok = false;
        const qint64 codigo = linha.left(5).trimmed().toLongLong(&ok);
        // One line without a numeric code rejects the whole import, so the caller never receives a
        // partial list. The message quotes the start of that line; blank lines are skipped before
        // this test.
        if (!ok)
            return Failure(QStringLiteral("Não foi possível abrir os arquivos ") + linha.left(50));
        r.append({PreencherZeros(4, true, codigo), linha.mid(8, 40).trimmed()});
    }
    return r;
}
