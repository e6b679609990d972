/*
 * Checks, saves, inactivates and deletes a product together with its dependent rows: colour
 * variations, images, price tables and bar codes. It also fills the price and colour datasets
 * whose columns Grava later reads back through DetalhesProduto. Lookups and checks of typed values
 * run on the database's read transaction, while Grava, Exclui and Inativa drop whatever is still
 * open on m_escrita and do their writing in one new transaction. Grava does not call Verifica and
 * Exclui does not call VerificaExclusao, so those checks hold only when the caller runs them
 * first. The stored hash PRO_MD5 is renewed only for new rows and for rows whose old hash still
 * matched before the write.
 */
#include <registrations/cadproduto_grava.h>
#include <platform/relogio.h>

#include <cloud/zeltonuvemapi.h>
#include <core/checkdigits.h>
#include <core/clientdataset.h>
#include <core/databaseerror.h>
#include <core/datasetprovider.h>
#include <core/fbdatabase.h>
#include <core/pafcontrol.h>
#include <core/sqlcomando.h>
#include <core/textutils.h>
#include <core/transactionguard.h>
#include <fiscal/paf/dm_relatoriospaf.h>

#include <QtCore/QDateTime>
#include <QtCore/QSet>

#include <ibase.h>

#include <algorithm>

namespace {

// Two digits with a leading zero, so that "PRO_G" + nn(1) names PRO_G01 and nn(14) gives "14".
QString nn(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// The columns every colour variation takes from the record.
const char *const kColunasVariacao[] = {
    "PRO_EAN", "PRO_NOM", "PRO_APE", "PRO_UND", "PRO_VLR", "PRO_VLA", "PRO_VPV", "PRO_VPA", "PRO_PRC", "PRO_VLT",
    "PRO_PSB", "PRO_PSL", "PRO_ICM", "PRO_ATG", "PRO_GRD", "PRO_G01", "PRO_G02", "PRO_G03", "PRO_G04", "PRO_G05",
    "PRO_G06", "PRO_G07", "PRO_G08", "PRO_G09", "PRO_G10", "PRO_G11", "PRO_G12", "PRO_G13", "PRO_G14", "PRO_TRI",
    "PRO_GRU", "PRO_SGR", "PRO_CLO", "PRO_SCL", "PRO_CFI", "PRO_TER", "PRO_MAR", "PRO_SMR", "PRO_ORI", "PRO_TPC",
    "PRO_BLC", "PRO_BST", "PRO_FIL", "PRO_TPF", "PRO_INF", "PRO_CES", "PRO_MLT", "PRO_IMG", "PRO_CPL"};
// Codes written as NULL below 1, texts written as NULL when empty.
const char *const kCodigosNulos[] = {"PRO_ATG", "PRO_GRD", "PRO_GRU", "PRO_SGR", "PRO_CLO",
                                     "PRO_SCL", "PRO_MAR", "PRO_SMR", "PRO_TPC", "PRO_MLT"};
// Every name in these two lists must also stand in kColunasVariacao: gravaVariacoes consults them
// only while it walks that array, so a name put here alone would have no effect.
const char *const kTextosNulos[] = {"PRO_EAN", "PRO_APE", "PRO_CFI", "PRO_TPF", "PRO_INF", "PRO_CES"};

} // namespace

// State that one Grava call shares with gravaVariacoes. It holds references, so it must not
// outlive the guard created just before it.
struct CadProdutoGravaRules::Gravacao {
    TransactionGuard &guarda;
    FbTransaction &t;
    // An existing product whose hash no longer matched is kept out of this list, so saving it does
    // not give it a fresh, matching PRO_MD5.
    QList<int> escritos;   // products whose hash follows their new values
};

CadProdutoGravaRules::CadProdutoGravaRules(FbTransaction &escrita, const ConfigProduto &config,
                                           const PerfilRegionalHash &perfil)
    : m_escrita(escrita), m_config(config), m_perfil(perfil)
{
}

// Builds the regional formats used by TextoHash from the installation settings. They must match
// the formats the older hashes were made with, otherwise intacto can recognise a row only by its
// stock form.
PerfilRegionalHash CadProdutoGravaRules::PerfilInstalacao()
{
    PerfilRegionalHash p;
    const QString sep = configuracaoInstalacao(QStringLiteral("HASH_SEPARADOR_DECIMAL"), QStringLiteral(","));
    // Only the first character counts. An empty setting has no character to read and leaves the
    // separator that p was built with.
    if (!sep.isEmpty())
        p.separadorDecimal = sep.at(0);
    p.dataCurta = configuracaoInstalacao(QStringLiteral("HASH_DATA_CURTA"), p.dataCurta);
    p.horaLonga = configuracaoInstalacao(QStringLiteral("HASH_HORA_LONGA"), p.horaLonga);
    return p;
}

// --- field entry ---

CadProdutoGravaRules::Codigo CadProdutoGravaRules::SaiCodigo(const QString &digitado, int produto)
{
    // Returns the text as it should stand in the field plus, when it cannot be used, the refusal
    // to show. A text still empty after the padding step comes back without a refusal; Verifica
    // refuses an empty code at save time.
    Codigo c;
    c.texto = RetiraCaracteresEspeciais(digitado, false, true);
    bool numero = false;
    // The conversion fails on letters and on numbers beyond 64 bits, leaving numero false.
    const qint64 n = c.texto.trimmed().toLongLong(&numero);
    // With a fixed length in dcs and dma "N" the text is rebuilt from the number: with dcs 6,
    // "123" becomes "000123". This must come before the duplicate search, which compares the
    // complete text with PRO_CCP.
    if (m_config.dcs > 0 && m_config.dma == QLatin1String("N"))
        c.texto = PreencherZeros(m_config.dcs, true, numero ? n : 0);
    if (c.texto.trimmed().isEmpty())
        return c;
    // The product's own row is left out through PRO_COD <> ?, so leaving the field with an
    // unchanged code is not taken for a duplicate.
    FbTransaction &t = m_escrita.database().readTransaction();
    if (Sql::existe(t, QStringLiteral("select PRO_COD from PRODUTO where PRO_CCP = ? and PRO_COD <> ?"),
                    {c.texto, produto}))
        c.recusa = RecusaCadastro(QStringLiteral("Código de produto já cadastrado!"), false, QStringLiteral("DBECodigo"));
    else if (numero && n == 0 && m_config.dma == QLatin1String("N"))
        c.recusa = RecusaCadastro(QStringLiteral("Código de produto zerado, favor verificar!"), false,
                                  QStringLiteral("DBECodigo"));
    return c;
}

// Completes a typed model code and checks that it is free. Unlike SaiCodigo it receives no record
// to leave out, so a code present in MODELO is refused whichever record is open.
CadProdutoGravaRules::Codigo CadProdutoGravaRules::SaiModelo(const QString &digitado)
{
    Codigo c;
    c.texto = digitado.trimmed();
    // An empty text is not completed: it would turn into a code of zeros instead of leaving by the
    // return below.
    if (m_config.dma == QLatin1String("N") && !c.texto.isEmpty())
        c.texto = CompletaZeros(c.texto, m_config.dmd, QStringLiteral("N"));
    if (c.texto.isEmpty())
        return c;
    // A duplicate is reported ahead of a wrong length. The length must equal dmd exactly: with dmd
    // 5 and a dma other than "N", "AB" is refused because nothing completes it.
    FbTransaction &t = m_escrita.database().readTransaction();
    if (Sql::existe(t, QStringLiteral("select MDL_COD from MODELO where MDL_CCP = ?"), {c.texto}))
        c.recusa = RecusaCadastro(QStringLiteral("Produto já cadastrado!"), false, QStringLiteral("DBEModeloCCP"));
    else if (c.texto.size() != m_config.dmd)
        c.recusa = RecusaCadastro(QStringLiteral("Favor informar ") + QString::number(m_config.dmd)
                                      + QStringLiteral(" dígitos para o modelo!"),
                                  false, QStringLiteral("DBEModeloCCP"));
    return c;
}

// A size may be unticked only while no bar code exists for the product at that position. The
// position is the 1 to 14 that Grava writes to CBA_TAM; no value returned means the change is
// allowed.
Recusa CadProdutoGravaRules::DesmarcaTamanho(int produto, int posicao)
{
    const int n = Sql::valor(m_escrita.database().readTransaction(),
                             QStringLiteral("select Cast(count(CBA_COD) as Integer) as QTD \rfrom CODIGOBARRAS \rwhere "
                                            "CBA_PRO = ? \r  and CBA_TAM = ? "),
                             {produto, posicao})
                      .toInt();
    if (n > 0)
        return RecusaCadastro(QStringLiteral("Grade com código de barras, não é possivel desmarcar!"));
    return std::nullopt;
}

// The table that drives Procura and the classification loop in Verifica. Each entry ties a screen
// field to its dataset column, its lookup table and its messages; an empty situacao means the
// table has no status to check. It is built on the first call and then shared, so a new entry here
// is also checked at save.
const QList<CampoClassificacao> &CadProdutoGravaRules::Classificacoes()
{
    static const QList<CampoClassificacao> campos = [] {
        // All the parameters have the same type, so two arguments in the wrong order still
        // compile. Keep the order coluna, tabela, chave, nome, situacao when adding an entry.
        auto c = [](const char *edit, const char *coluna, const char *tabela, const char *chave, const char *nome,
                    const char *situacao, const char *inativo, const char *naoCadastrado, const char *tela,
                    const char *foco, const char *rotulo) {
            CampoClassificacao f;
            f.edit = QLatin1String(edit);
            f.coluna = QLatin1String(coluna);
            f.tabela = QLatin1String(tabela);
            f.chave = QLatin1String(chave);
            f.nome = QLatin1String(nome);
            f.situacao = QLatin1String(situacao);
            // The messages carry accents and are decoded as UTF-8; the identifiers are plain
            // ASCII, for which Latin-1 is enough.
            f.inativo = QString::fromUtf8(inativo);
            f.naoCadastrado = QString::fromUtf8(naoCadastrado);
            f.tela = QLatin1String(tela);
            f.foco = QLatin1String(foco);
            f.rotulo = QLatin1String(rotulo);
            return f;
        };
        // Adds the parent of a dependent classification. For the subgroup, pai PRO_GRU is the
        // column read from the product and chavePai SGR_GRU is the column of SUBGRUPO that must
        // hold the same value.
        auto sub = [](CampoClassificacao f, const char *pai, const char *chavePai, const char *semPai,
                      const char *editPai) {
            f.pai = QLatin1String(pai);
            f.chavePai = QLatin1String(chavePai);
            f.semPai = QString::fromUtf8(semPai);
            f.editPai = QLatin1String(editPai);
            return f;
        };
        // The order matters: Verifica stops at the first failure, and each parent stands before
        // its child, so an unknown group is reported before the subgroup that depends on it.
        return QList<CampoClassificacao>{
            c("DBEColecao", "PRO_CLO", "COLECAO", "CLO_COD", "CLO_NOM", "CLO_SIT", "Coleção inativa, favor verificar!",
              "Coleção não cadastrada, favor verificar!", "TFrmCadColecao", "DBESubColecao", "LblColecao"),
            sub(c("DBESubColecao", "PRO_SCL", "SUBCOLECAO", "SCL_COD", "SCL_NOM", "", "",
                  "Subcoleção não cadastrada, favor verificar!", "TFrmCadSubColecao", "DBEGrupo", "LblSubColecao"),
                "PRO_CLO", "SCL_CLO", "Favor informar a coleção!", "DBEColecao"),
            c("DBEGrupo", "PRO_GRU", "GRUPO", "GRU_COD", "GRU_NOM", "GRU_SIT", "Grupo inativo, favor verificar!",
              "Grupo não cadastrado, favor verificar!", "TFrmCadGrupo", "DBEMarca", "LblGrupo"),
            sub(c("DBESubGrupo", "PRO_SGR", "SUBGRUPO", "SGR_COD", "SGR_NOM", "", "",
                  "Subgrupo não cadastrado, favor verificar!", "TFrmCadSubGrupo", "DBEMarca", "LblSubGrupo"),
                "PRO_GRU", "SGR_GRU", "Favor informar o grupo!", "DBEGrupo"),
            c("DBEMarca", "PRO_MAR", "MARCA", "MAR_COD", "MAR_NOM", "MAR_SIT", "Marca inativa, favor verificar!",
              "Marca não cadastrada, favor verificar!", "TFrmCadMarca", "DBESubmarca", "LblMarca"),
            sub(c("DBESubmarca", "PRO_SMR", "SUBMARCA", "SMR_COD", "SMR_NOM", "", "",
                  "Submarca não cadastrada, favor verificar!", "TFrmCadSubMarca", "DBEGrade", "LblSubMarca"),
                "PRO_MAR", "SMR_MAR", "Favor informar a marca!", "DBEMarca"),
            c("DBEModelo", "MDL_CCP", "MODELO", "MDL_CCP", "MDL_NOM", "MDL_SIT", "Modelo inativo, favor verificar!",
              "Modelo não cadastrado, favor verificar!", "TFrmCadModelo", "DBEArtigo", "LblModelo"),
            c("DBEArtigo", "PRO_ATG", "ARTIGO", "ATG_COD", "ATG_NOM", "ATG_SIT", "Artigo inativo, favor verificar!",
              "Artigo não cadastrado, favor verificar!", "TFrmCadArtigo", "DBECor", "LblArtigo"),
            c("DBECor", "PRO_COR", "COR", "COR_COD", "COR_NOM", "COR_SIT", "Cor inativa, favor verificar!",
              "Cor não cadastrada, favor verificar!", "TFrmCadCor", "DBEEan", "LblCor"),
            c("DBEModelista", "PRO_MLT", "MODELISTA", "MLT_COD", "MLT_NOM", "", "",
              "Modelista não cadastrado, favor verificar!", "TFrmCadModelista", "DBELocalizacao", "LblModelista"),
            c("DBELocalizacao", "LOC_CCP", "LOCALIZACAO", "LOC_CCP", "LOC_NOM", "", "",
              "Localização não cadastrada, favor verificar!", "TFrmCadLocalizacao", "BtnGrava", "LblLocalizacao"),
        };
    }();
    return campos;
}

// Finds an entry by its exact dataset column and gives null when there is none. The model and the
// location are listed under MDL_CCP and LOC_CCP, not under a PRO_ column. The pointer leads into
// the static list, so the caller must not delete it.
const CampoClassificacao *CadProdutoGravaRules::Classificacao(const QString &coluna)
{
    for (const CampoClassificacao &c : Classificacoes())
        if (c.coluna == coluna)
            return &c;
    return nullptr;
}

// Looks up one classification and returns its code, name and status. The result is returned just
// as it was built both when a numeric key cannot be read and when no row matches; Verifica treats
// those as not registered.
CadProdutoGravaRules::Achado CadProdutoGravaRules::Procura(const CampoClassificacao &campo, const QString &texto,
                                                           const QVariant &pai)
{
    Achado a;
    // A child code means nothing without its parent. A null parent converts to 0 and is therefore
    // caught here as well, before any query.
    if (!campo.pai.isEmpty() && pai.toInt() <= 0) {
        a.busca = Busca::SemPai;
        return a;
    }
    // The suffix of the key column decides the kind of search: keys ending in _CCP are codes typed
    // as text, the others are integers.
    const bool porTexto = campo.chave.endsWith(QLatin1String("_CCP"));
    QVariant valor;
    if (porTexto) {
        // The text is raised to upper case because the query applies upper() to the column. Model
        // codes are completed as in SaiModelo, so with dmd 5 a typed "12" looks for "00012".
        QString t = texto.trimmed().toUpper();
        if (campo.tabela == QLatin1String("MODELO") && m_config.dma == QLatin1String("N") && !t.isEmpty())
            t = CompletaZeros(t, m_config.dmd, QStringLiteral("N"));
        valor = t;
    } else {
        bool ok = false;
        // Empty text, letters and values too large for an int all fail here and count as not
        // found, without reaching the database.
        const int n = texto.trimmed().toInt(&ok);
        if (!ok)
            return a;
        valor = n;
    }
    // For the two tables searched by text, the code handed back is the internal MDL_COD or LOC_COD
    // and not the key that was typed.
    const QString codigo = campo.tabela == QLatin1String("MODELO")        ? QStringLiteral("MDL_COD")
                           : campo.tabela == QLatin1String("LOCALIZACAO") ? QStringLiteral("LOC_COD")
                                                                          : campo.chave;
    // Table and column names come from campo, while the typed value and the parent are bound as
    // parameters. A table without status selects the literal 'A', which keeps the status at index
    // 2 in either case.
    QString sql = QStringLiteral("select %1, %2, %3 from %4 where ")
                      .arg(codigo, campo.nome, campo.situacao.isEmpty() ? QStringLiteral("'A'") : campo.situacao, campo.tabela);
    QVariantList params;
    if (porTexto) {
        sql += QStringLiteral("upper(%1) = ?").arg(campo.chave);
    } else {
        sql += campo.chave + QStringLiteral(" = ?");
    }
    params << valor;
    // The parent narrows the search: subgroup 3 of group 1 is not found when the product is in
    // group 2. Its parameter must follow valor, since both are bound by position.
    if (!campo.pai.isEmpty()) {
        sql += QStringLiteral(" and %1 = ?").arg(campo.chavePai);
        params << pai.toInt();
    }
    FbStatement st(m_escrita.database().readTransaction(), sql);
    for (int i = 0; i < params.size(); ++i)
        st.setParam(i, params.at(i));
    st.execute();
    if (!st.next())
        return a;
    a.codigo = st.value(0);
    a.nome = st.value(1).toString();
    const QString sit = st.value(2).toString().trimmed();
    st.close();
    // Where the table has a status, anything but "A" counts as inactive, a null included. Code and
    // name are filled in either way, so the caller can still show what was found.
    a.busca = !campo.situacao.isEmpty() && sit != QLatin1String("A") ? Busca::Inativo : Busca::Achou;
    return a;
}

// An inactive NCM gets the same answer as an unknown one. Verifica tests only that the code is
// filled and has 8 characters, so existence has to be asked here.
bool CadProdutoGravaRules::NcmExiste(const QString &ncm)
{
    return Sql::existe(m_escrita.database().readTransaction(),
                       QStringLiteral("select NCM_COD from NCM where NCM_COD = ? and NCM_SIT = 'A'"), {ncm.trimmed()});
}

// CES_NCM may hold just the beginning of an NCM. The given NCM is cut to the length of each row
// before comparing, so a row with "6109" accepts "61091000". The cast gives the parameter a type,
// which Firebird needs inside substring.
bool CadProdutoGravaRules::CestExiste(const QString &cest, const QString &ncm)
{
    return Sql::existe(m_escrita.database().readTransaction(),
                       QStringLiteral("select CES_COD from CEST where CES_COD = ? and CES_NCM = substring(cast(? as "
                                      "varchar(20)) from 1 for CHAR_LENGTH(CES_NCM))"),
                       {cest.trimmed(), ncm.trimmed()});
}

// Returns exactly 14 labels, with index 0 for GRD_G01 and empty text for unused positions. No
// value means that the grid does not exist, which differs from a grid with blank labels.
std::optional<QStringList> CadProdutoGravaRules::RotulosGrade(int grade)
{
    QStringList colunas;
    for (int i = 1; i <= 14; ++i)
        colunas << QStringLiteral("GRD_G") + nn(i);
    FbStatement st(m_escrita.database().readTransaction(),
                   QStringLiteral("select ") + colunas.join(QStringLiteral(", ")) + QStringLiteral(" from GRADE where GRD_COD = ?"));
    st.setParam(0, grade);
    st.execute();
    if (!st.next())
        return std::nullopt;
    QStringList r;
    for (int i = 0; i < 14; ++i)
        r << st.value(i).toString().trimmed();
    st.close();
    return r;
}

// --- save ---

Recusa CadProdutoGravaRules::Verifica(const TClientDataSet &ds, const DetalhesProduto &d)
{
    // Verifica returns the first problem found, with the field to focus, or no value when the
    // record may be saved. A column the dataset lacks reads as empty text here and as zero below,
    // so a missing mandatory column is refused just like a blank one.
    auto texto = [&](const char *c) {
        const TField *f = ds.FindField(QLatin1String(c));
        return f ? f->AsString().trimmed() : QString();
    };
    auto moeda = [&](const char *c) {
        const TField *f = ds.FindField(QLatin1String(c));
        return f ? f->AsCurrency() : Currency();
    };
    auto recusa = [](const char *msg, const char *foco) {
        return RecusaCadastro(QString::fromUtf8(msg), false, QLatin1String(foco));
    };
    // In model mode PRO_CCP is not examined, because gravaVariacoes composes it for each colour
    // from the model code. At least one colour is required, since each colour becomes a product
    // row.
    if (m_config.codigoModelo()) {
        if (texto("MDL_CCP").isEmpty())
            return recusa("Código do produto não informado, favor verificar!", "DBEModeloCCP");
        if (!d.cores || d.cores->IsEmpty())
            return recusa("Informe ao menos uma variação de cor!", "TabCores");
    } else {
        const QString ccp = texto("PRO_CCP");
        if (ccp.isEmpty())
            return recusa("Código do produto não informado, favor verificar!", "DBECodigo");
        // The ends were already trimmed, so this concerns inner spaces: "12 3" is refused while "
        // 123" passes.
        if (ccp.contains(QLatin1Char(' ')))
            return recusa("Código do produto não pode conter espaços, favor verificar!", "DBECodigo");
    }
    if (texto("PRO_UND").isEmpty())
        return recusa("Favor informar a unidade!", "DBEUnidade");
    // Rate and tax situation must agree: "T" with a rate of 0 is refused, and so is any other
    // situation with a rate such as 18.
    const QString tri = texto("PRO_TRI");
    if (tri == QLatin1String("T") && moeda("PRO_ICM").isZero())
        return recusa("Situação tributária \"Tributado\" não permitida aliquota de ICMS zero, favor verificar!", "DBEIcms");
    if (tri != QLatin1String("T") && moeda("PRO_ICM").raw() > 0)
        return recusa("Situação tributária não permite aliquota de ICMS superior a zero, favor verificar!", "DBEIcms");
    const QString ncm = texto("PRO_CFI");
    if (ncm.isEmpty())
        return recusa("Favor informar o NCM!", "DBENcm");
    if (ncm.size() != 8)
        return recusa("Favor informar o NCM com 8 dígitos!", "DBENcm");
    if (texto("PRO_CES").isEmpty() && tri == QLatin1String("S"))
        return recusa("Favor informar o CEST!", "DBECest");
    const QString ean = texto("PRO_EAN");
    if (!ean.isEmpty() && !QList<qsizetype>{8, 12, 13, 14}.contains(ean.size()))
        return recusa("Favor informar EAN tributável com 8,12,13,14 números!", "DBEEan");
    FbTransaction &t = m_escrita.database().readTransaction();
    // The tax rule is compulsory only where at least one active fiscal document type has DOF_OSF
    // 'N' or 'S'. Without such a type the product may be saved with no PRO_TPC.
    const TField *tpc = ds.FindField(QStringLiteral("PRO_TPC"));
    if ((!tpc || tpc->AsInteger() <= 0)
        && Sql::existe(t,
                       QStringLiteral("select first 1 DOF_COD from DOCUMENTOFISCAL where DOF_SIT = 'A' and (DOF_OSF = "
                                      "'N' or DOF_OSF = 'S')"),
                       {}))
        return recusa("Favor informar tributação para o produto!", "DBETributacao");

    // A code the table does not have (a picker cancelled, a code typed and left) is refused here.
    for (const CampoClassificacao &c : Classificacoes()) {
        // Classifications are optional: a column that is absent, null or blank is skipped, and
        // only a filled one has to exist.
        const TField *f = ds.FindField(c.coluna);
        if (!f || f->IsNull() || f->AsString().trimmed().isEmpty())
            continue;
        // A numeric code of 0 or less counts as not filled in, the same reading gravaVariacoes
        // applies to the columns in kCodigosNulos.
        if (!c.chave.endsWith(QLatin1String("_CCP")) && f->AsInteger() <= 0)
            continue;
        // In model mode the typed model code may be a new one that gravaVariacoes is about to
        // insert, so its absence from MODELO is no error.
        if (c.tabela == QLatin1String("MODELO") && m_config.codigoModelo())
            continue;
        // A child filled in with an empty parent comes back as SemPai, and the focus then goes to
        // the parent's field, where the correction has to be made.
        const TField *pai = c.pai.isEmpty() ? nullptr : ds.FindField(c.pai);
        const Achado a = Procura(c, f->AsString(), pai ? pai->Value() : QVariant());
        if (a.busca == Busca::SemPai)
            return RecusaCadastro(c.semPai, false, c.editPai);
        if (a.busca == Busca::NaoAchou)
            return RecusaCadastro(c.naoCadastrado, false, c.edit);
        if (a.busca == Busca::Inativo)
            return RecusaCadastro(c.inativo, false, c.edit);
    }
    if (const TField *grd = ds.FindField(QStringLiteral("PRO_GRD")); grd && grd->AsInteger() > 0
        && !RotulosGrade(grd->AsInteger()))
        return recusa("Grade não cadastrada, favor verificar!", "DBEGrade");

    const int grade = ds.FindField(QStringLiteral("PRO_GRD")) ? ds.FieldByName(QStringLiteral("PRO_GRD"))->AsInteger() : 0;
    // The queries below run only when the grid differs from the one in gradeOld. In model mode one
    // published variation is enough to block the whole model; with own codes only this product is
    // looked at.
    if (grade != d.gradeOld) {
        const int produto = ds.FieldByName(QStringLiteral("PRO_COD"))->AsInteger();
        const int modelo = ds.FindField(QStringLiteral("PRO_MDL")) ? ds.FieldByName(QStringLiteral("PRO_MDL"))->AsInteger() : 0;
        bool publicado = false;
        if (m_config.codigoModelo() && modelo > 0)
            publicado =
                Sql::existe(t,
                            QStringLiteral("select first 1 MDL_COD from MODELO left join PRODUTO on PRO_MDL = MDL_COD "
                                           "left join ECOMMERCEESTOQUE on ECE_PRO = PRO_COD where MDL_COD = ? and "
                                           "ECE_PRO is not null"),
                            {modelo});
        else if (m_config.codigoProprio() && produto > 0)
            publicado = Sql::existe(t, QStringLiteral("select first 1 ECE_PRO from ECOMMERCEESTOQUE where ECE_PRO = ?"),
                                    {produto});
        if (publicado)
            return recusa("Não é pemitido alterar a grade para produtos publicados no ecommerce!", "DBEGrade");
        if (produto > 0
            && Sql::existe(t, QStringLiteral("select first 1 MOI_PRO from MOVIMENTOITENS where MOI_PRO = ?"),
                           {produto}))
            return recusa("Não é pemitido alterar a grade para produtos com movimentação!", "DBEGrade");
    }
    return std::nullopt;
}

Result<int> CadProdutoGravaRules::Grava(TClientDataSet &ds, TDataSetProvider &provider, const DetalhesProduto &d)
{
    // Returns the code under which the product was stored, which may differ from the one proposed.
    // Errors thrown by the post or the apply go on to the caller, while those raised in the later
    // steps come back as a Failure. The insert state is noted now because a post ends dsInsert,
    // and a repeated attempt then runs in dsEdit although it still inserts.
    const bool inserindo = ds.State() == dsInsert;
    const bool hash = m_config.ecp == QLatin1String("S");
    // Anything pending from earlier on the write transaction is discarded, so that it cannot be
    // committed along with this save.
    if (m_escrita.isActive())
        m_escrita.rollback();
    TransactionGuard guarda(m_escrita);
    FbTransaction &t = guarda.transaction();
    Gravacao g{guarda, t, {}};

    auto campo = [&](const QString &n) { return ds.FieldByName(n); };
    bool eraAtivo = false, ficaAtivo = false;
    int grade = 0;
    int produto = 0;
    // A new product's code is proposed as the highest + 1 when the screen opens, and checked
    // again here; another till can still store a product under it before this insert. Its key
    // refuses this insert (never an overwrite), the provider undoes the transaction, and the
    // save starts again with the next free code.
    for (int tentativa = 1;; ++tentativa) {
        // On a repeated attempt the transaction has already been rolled back. Starting a new one
        // also lets the search for a free code see what the other till committed.
        if (!t.isActive())
            t.start();
        // A failed attempt may have listed the code that another till now owns. Left in the list,
        // that product would have its hash rewritten at the end.
        g.escritos.clear();
        // After a failed apply the new record is already posted, so it must be put back in edit
        // before its code can change.
        if (inserindo && ds.State() == dsBrowse)
            ds.Edit();
        if (inserindo) {
            // The code moves upwards only: with 120 proposed and 121 now the highest, livre is 122
            // and is taken. A lower number that happens to be unused also gives way to livre.
            const int proposto = campo(QStringLiteral("PRO_COD"))->AsInteger();
            const int livre =
                Sql::valor(t, QStringLiteral("select coalesce(max(PRO_COD), 0) + 1 from PRODUTO"), {}).toInt();
            if (proposto < livre
                || Sql::existe(t, QStringLiteral("select PRO_COD from PRODUTO where PRO_COD = ?"), {proposto}))
                campo(QStringLiteral("PRO_COD"))->SetAsInteger(livre);
            // PRO_DEM is one of the values in the hash. The time is cut to whole seconds, so
            // 10:15:30.750 is stored as 10:15:30.
            if (hash)
                campo(QStringLiteral("PRO_DEM"))
                    ->SetAsDateTime(QDateTime(
                        Relogio::hoje(),
                        QTime::fromMSecsSinceStartOfDay(Relogio::horaAtual().msecsSinceStartOfDay() / 1000 * 1000)));
        }
        produto = campo(QStringLiteral("PRO_COD"))->AsInteger();
        // The active products the fiscal files count: one more or one less as this row enters or
        // leaves the active ones.
        eraAtivo = !inserindo
                   && Sql::valor(t, QStringLiteral("select PRO_SIT from PRODUTO where PRO_COD = ?"), {produto})
                              .toString()
                              .trimmed()
                          == QLatin1String("A");
        // The old status comes from the table and the new one from the dataset, which is why both
        // are taken before the apply. For a new product eraAtivo is false, so it counts as one
        // more if it enters active.
        ficaAtivo = campo(QStringLiteral("PRO_SIT"))->AsString().trimmed() == QLatin1String("A");
        // The check must precede the apply: afterwards the row would hold new values beside the
        // old hash and would fail even if it had been intact. A row that fails keeps its old
        // PRO_MD5.
        if (hash && !inserindo && intacto(t, produto))
            g.escritos << produto;
        if (hash && inserindo)
            g.escritos << produto;

        // PRO_IMG changes only if the images were loaded. Otherwise two empty sides would wrongly
        // say that the product has no picture.
        if (d.imagens.carregadas)
            campo(QStringLiteral("PRO_IMG"))
                ->SetAsString(d.imagens.frente || d.imagens.costa ? QStringLiteral("S") : QStringLiteral("N"));
        grade = campo(QStringLiteral("PRO_GRD"))->AsInteger();
        // Copies the grid label of each ticked position and clears the rest: P02 "S" with GRD_G02
        // "M" sets PRO_G02 to "M". Without a grid all 14 are cleared. The bar code step further
        // down reads these labels to choose its positions.
        for (int i = 1; i <= 14; ++i) {
            TField *rotulo = campo(QStringLiteral("PRO_G") + nn(i));
            const TField *marcado = ds.FindField(QStringLiteral("P") + nn(i));
            const TField *daGrade = ds.FindField(QStringLiteral("GRD_G") + nn(i));
            if (grade > 0 && marcado && daGrade && marcado->AsString() == QLatin1String("S"))
                rotulo->SetAsString(daGrade->AsString());
            else
                rotulo->Clear();
        }
        // Mirrors the prices in columns of the product dataset where those exist: table 7 goes to
        // PRV_P007 and PRP_P007. A table without such columns is skipped.
        if (d.pauta) {
            TClientDataSet &p = *d.pauta;
            p.CheckBrowseMode();
            for (p.First(); !p.Eof(); p.Next()) {
                const QString n = PreencherZeros(3, true, p.FieldByName(QStringLiteral("EPP_PAT"))->AsInteger());
                if (TField *f = ds.FindField(QStringLiteral("PRV_P") + n))
                    f->SetAsCurrency(p.FieldByName(QStringLiteral("EPP_PRV"))->AsCurrency());
                if (TField *f = ds.FindField(QStringLiteral("PRP_P") + n))
                    f->SetAsCurrency(p.FieldByName(QStringLiteral("EPP_PRP"))->AsCurrency());
            }
        }

        QString erroApply;
        bool chaveRepetida = false;
        // The temporary handler captures local variables by reference, so the caller's handler
        // must be put back on every way out, including the exception path.
        auto reconcilia = ds.OnReconcileError;
        // The first error is the one reported, and its codes alone decide whether a repeated
        // attempt is worthwhile. The two codes cover a violated primary or unique constraint and a
        // duplicate in a unique index.
        ds.OnReconcileError = [&erroApply, &chaveRepetida](TClientDataSet &, TUpdateKind, const EDatabaseError &e) {
            if (erroApply.isEmpty()) {
                erroApply = e.message();
                chaveRepetida = e.gdsCodes().contains(isc_unique_key_violation) || e.gdsCodes().contains(isc_no_dup);
            }
            return raSkip;
        };
        // The provider borrows this transaction so that the product row is committed or undone
        // together with the images, prices and bar codes written afterwards.
        FbTransaction *anterior = provider.Transaction();
        provider.SetTransaction(&t);
        int erros = 0;
        try {
            if (ds.State() == dsEdit || ds.State() == dsInsert)
                ds.Post();
            // The argument 0 tolerates no failed record, so a single error makes the apply fail.
            erros = ds.ApplyUpdates(0);
        } catch (...) {
            // Undone here; the failure goes on to the handler that shows and logs it.
            provider.SetTransaction(anterior);
            ds.OnReconcileError = reconcilia;
            throw;
        }
        provider.SetTransaction(anterior);
        ds.OnReconcileError = reconcilia;
        if (erros > 0) {
            // The record stays in the change log as inserted; the provider rolled the transaction back.
            if (inserindo && chaveRepetida && tentativa < 20 && !t.isActive()) {
                // The violated key may belong to another column, in which case a new PRO_COD would
                // not help. A short transaction therefore checks that this code is really taken;
                // it is closed again because the top of the loop starts its own. After 20 attempts
                // the error is returned.
                t.start();
                const bool tomado =
                    Sql::existe(t, QStringLiteral("select PRO_COD from PRODUTO where PRO_COD = ?"), {produto});
                t.rollback();
                if (tomado)
                    continue;
            }
            guarda.rollback();
            return Failure(erroApply);
        }
        break;
    }
    produto = ds.FieldByName(QStringLiteral("PRO_COD"))->AsInteger();

    // The product row is written but not committed. A failure in any step below rolls it back too,
    // so no product remains with half of its details.
    try {
        if (m_config.codigoModelo() && d.cores)
            gravaVariacoes(g, ds, *d.cores, d.pauta);
        if (d.imagens.carregadas) {
            // Side 1 is the front and side 2 the back. The old image is deleted even when there is
            // no new one, which is how a removed picture leaves the table.
            for (int ori : {1, 2}) {
                const std::optional<QByteArray> &lado = ori == 1 ? d.imagens.frente : d.imagens.costa;
                Sql::executa(t, QStringLiteral("delete from IMAGEM where IMG_ORI = ? and IMG_INT = ?"), {ori, produto});
                if (lado)
                    Sql::executa(
                        t,
                        QStringLiteral("insert into IMAGEM (IMG_COD, IMG_ORI, IMG_INT, IMG_BLO) values (-1, ?, ?, ?)"),
                        {ori, produto, *lado});
            }
        }
        // In model mode gravaVariacoes has already written the price tables for each colour, so
        // this block serves products with their own code.
        if (d.pauta && !m_config.codigoModelo()) {
            TClientDataSet &p = *d.pauta;
            for (p.First(); !p.Eof(); p.Next()) {
                const int pauta = p.FieldByName(QStringLiteral("EPP_PAT"))->AsInteger();
                const Currency prv = p.FieldByName(QStringLiteral("EPP_PRV"))->AsCurrency();
                // A price of zero or less means that the product is not in that table, so its row
                // is removed instead of stored.
                if (prv.raw() <= 0)
                    Sql::executa(t, QStringLiteral("delete from PAUTAPRODUTO where EPP_PAT = ? and EPP_PRO = ?"),
                                 {pauta, produto});
                else
                    Sql::executa(
                        t,
                        QStringLiteral("update or insert into PAUTAPRODUTO (EPP_PAT, EPP_PRO, EPP_PRV, EPP_PRP) "
                                       "values (?, ?, ?, ?) matching (EPP_PAT, EPP_PRO)"),
                        {pauta, produto, QVariant::fromValue(prv),
                         QVariant::fromValue(p.FieldByName(QStringLiteral("EPP_PRP"))->AsCurrency())});
            }
        }
        if (!d.observacao.trimmed().isEmpty())
            Sql::executa(t, QStringLiteral("update PRODUTO   set PRO_OBS = ? where PRO_COD = ? "),
                         {d.observacao, produto});
        // Codes are generated only for own product codes without a fixed length. The generated
        // code depends on nothing but product and position, so saving again produces the same
        // values.
        if (m_config.codigoProprio() && m_config.dcs == 0) {
            // Without a grid there is one code, at position 0. With labels in PRO_G01 and PRO_G03
            // the positions are 1 and 3.
            QList<int> posicoes;
            if (grade <= 0)
                posicoes << 0;
            else
                for (int i = 1; i <= 14; ++i)
                    if (!ds.FieldByName(QStringLiteral("PRO_G") + nn(i))->AsString().trimmed().isEmpty())
                        posicoes << i;
            for (int i : posicoes)
                Sql::executa(
                    t,
                    QStringLiteral("update or insert into CODIGOBARRAS (CBA_COD, CBA_PRO, CBA_TAM) values(?, ?, ?) "),
                    {CodigoBarrasGerado(produto, i), produto, i});
        }
        // Every till reads PRO_MD5 in the stock form: the hash follows the row as it was stored.
        for (int p : std::as_const(g.escritos))
            Sql::executa(t, QStringLiteral("update PRODUTO set PRO_MD5 = ? where PRO_COD = ?"), {hashEstoque(t, p), p});
        // The counter moves only when the status changed: +1 on entering the active products, -1
        // on leaving them. It uses the same transaction, so the count and the row cannot disagree
        // after a failure.
        if (hash && eraAtivo != ficaAtivo)
            GravaControlePAF(t, QStringLiteral("PRO"), ficaAtivo ? 1 : -1);
        guarda.commit();
    } catch (const std::exception &e) {
        guarda.rollback();
        qWarning("Product %d not saved: %s", produto, qUtf8Printable(errorText(e)));
        return Failure(errorText(e));
    }
    return produto;
}

// Writes the model and then one PRODUTO row per colour, inside Grava's open transaction and after
// the main product row was stored. Errors are thrown, and Grava undoes everything. It also adds to
// g.escritos, so it has to finish before Grava renews the hashes.
void CadProdutoGravaRules::gravaVariacoes(Gravacao &g, TClientDataSet &ds, TClientDataSet &cores, TClientDataSet *pauta)
{
    FbTransaction &t = g.t;
    auto campo = [&](const QString &n) { return ds.FieldByName(n); };
    int modelo = campo(QStringLiteral("PRO_MDL"))->AsInteger();
    const QString mdlCcp = campo(QStringLiteral("MDL_CCP"))->AsString().trimmed();
    const QString nome = campo(QStringLiteral("PRO_NOM"))->AsString();
    // An existing model takes the code and name now on the record; a record without a model gets a
    // new one, linked to the colours through PRO_MDL below.
    if (modelo != 0) {
        Sql::executa(t, QStringLiteral("update MODELO   set MDL_CCP = ?,       MDL_NOM = ? where MDL_COD = ? "),
                     {mdlCcp, nome, modelo});
    } else {
        modelo = Sql::valor(t, QStringLiteral("select coalesce(max(MDL_COD), 0) + 1 from MODELO"), {}).toInt();
        Sql::executa(t, QStringLiteral("insert into MODELO (MDL_COD, MDL_CCP, MDL_NOM)            VALUES (?, ?, ?)"),
                     {modelo, mdlCcp, nome});
    }
    const int produto = campo(QStringLiteral("PRO_COD"))->AsInteger();
    cores.CheckBrowseMode();
    cores.First();
    // A record without colour was stored as a plain product, and the first colour takes over that
    // row. With product 500 just saved as the highest code and colours 3 and 7 listed, colour 3
    // becomes product 500 and colour 7 gets 501.
    if (campo(QStringLiteral("PRO_COR"))->AsInteger() == 0 && !cores.Eof()) {
        cores.Edit();
        cores.FieldByName(QStringLiteral("PRO_COD"))->SetAsInteger(produto);
        cores.Post();
    }
    // The order is binding: v is filled further down with these five values first and then those
    // of kColunasVariacao, and is bound by position.
    QStringList colunas{QStringLiteral("PRO_COD"), QStringLiteral("PRO_CCP"), QStringLiteral("PRO_MDL"),
                        QStringLiteral("PRO_COR"), QStringLiteral("PRO_SIT")};
    for (const char *c : kColunasVariacao)
        colunas << QLatin1String(c);
    QStringList marcas;
    for (int i = 0; i < colunas.size(); ++i)
        marcas << QStringLiteral("?");
    const QString sql = QStringLiteral("update or insert into PRODUTO (") + colunas.join(QStringLiteral(", "))
        + QStringLiteral(") values (") + marcas.join(QStringLiteral(", ")) + QStringLiteral(") matching (PRO_COD)");
    // A new variation is only ever inserted: a product another till saved under the same code
    // is refused by the key, never overwritten, and the variation takes the next code.
    const QString insere = QStringLiteral("insert into PRODUTO (") + colunas.join(QStringLiteral(", "))
                           + QStringLiteral(") values (") + marcas.join(QStringLiteral(", ")) + QStringLiteral(")");
    QSet<QString> codigosNulos, textosNulos;
    for (const char *c : kCodigosNulos)
        codigosNulos << QLatin1String(c);
    for (const char *c : kTextosNulos)
        textosNulos << QLatin1String(c);
    const bool hash = m_config.ecp == QLatin1String("S");
    for (cores.First(); !cores.Eof(); cores.Next()) {
        int codigo = cores.FieldByName(QStringLiteral("PRO_COD"))->AsInteger();
        // AdicionaCores appends colours with code -1, so a code of 0 or less marks a variation
        // that has no product row yet.
        const bool novo = codigo <= 0;
        if (novo) {
            codigo = Sql::valor(t, QStringLiteral("select coalesce(max(PRO_COD), 0) + 1 from PRODUTO"), {}).toInt();
        } else if (hash && codigo != produto && intacto(t, codigo)) {
            // Noted before the row is rewritten. The main product is excluded because Grava
            // already judged it, and its row now holds new values beside the old hash.
            g.escritos << codigo;
        }
        const int cor = cores.FieldByName(QStringLiteral("COR_COD"))->AsInteger();
        // The product code is the model code followed by the colour padded to dco digits: model
        // "00012" with colour 7 and dco 3 gives "00012007".
        QVariantList v{codigo, mdlCcp + PreencherZeros(m_config.dco, true, cor), modelo, cor,
                       cores.FieldByName(QStringLiteral("PRO_SIT"))->AsString()};
        for (const char *c : kColunasVariacao) {
            const QString n = QLatin1String(c);
            // The values come from the main record and not from the colour row, so every variation
            // gets the same names, prices and classifications.
            const TField *f = campo(n);
            // A brand of 0 is stored as NULL, while a price of 0 stays 0 because PRO_VLR is in
            // neither list.
            if (codigosNulos.contains(n) && f->AsInteger() < 1)
                v << QVariant();
            else if (textosNulos.contains(n) && f->AsString().trimmed().isEmpty())
                v << QVariant();
            else
                v << (f->IsNull() ? QVariant() : f->Value());
        }
        if (novo) {
            for (int tentativa = 1;; ++tentativa) {
                try {
                    Sql::executa(t, insere, v);
                    break;
                } catch (const FbError &e) {
                    const bool repetida =
                        e.gdsCodes().contains(isc_unique_key_violation) || e.gdsCodes().contains(isc_no_dup);
                    // An error other than a repeated key, or the twentieth refusal, goes up to
                    // Grava, which rolls back the whole save.
                    if (!repetida || tentativa >= 20)
                        throw;
                    // The failed insert was undone alone; the transaction goes on.
                    codigo = std::max(
                        codigo + 1,
                        Sql::valor(t, QStringLiteral("select coalesce(max(PRO_COD), 0) + 1 from PRODUTO"), {}).toInt());
                    // The open transaction may not see the row that caused the refusal, so the
                    // highest + 1 could yield the same number again. Taking at least codigo + 1
                    // ensures progress: 501 refused with 500 still the visible maximum leads to
                    // 502. Position 0 of v is PRO_COD.
                    v[0] = codigo;
                }
            }
            // Added only after the insert succeeded, because the code may have changed on the way.
            if (hash)
                g.escritos << codigo;
        } else {
            Sql::executa(t, sql, v);
        }
        // PRO_DEM is not among the copied columns, so existing variations keep theirs and a new
        // one takes the value of the record. It enters the hash and must be in place before Grava
        // computes it.
        if (novo)
            Sql::executa(t, QStringLiteral("update PRODUTO set PRO_DEM = ? where PRO_COD = ?"),
                         {campo(QStringLiteral("PRO_DEM"))->Value(), codigo});
        if (!pauta)
            continue;
        // The price dataset is rewound for each colour, since every variation gets its own copy of
        // the price rows.
        for (pauta->First(); !pauta->Eof(); pauta->Next())
            Sql::executa(t,
                         QStringLiteral("update or insert into PAUTAPRODUTO ( EPP_PAT, EPP_PRO, EPP_PRV, EPP_PRP) "
                                        "values (?, ?, ?, ?) matching (EPP_PAT, EPP_PRO)"),
                         {pauta->FieldByName(QStringLiteral("EPP_PAT"))->AsInteger(), codigo,
                          QVariant::fromValue(pauta->FieldByName(QStringLiteral("EPP_PRV"))->AsCurrency()),
                          QVariant::fromValue(pauta->FieldByName(QStringLiteral("EPP_PRP"))->AsCurrency())});
    }
}

// --- delete ---

ExclusaoProduto CadProdutoGravaRules::VerificaExclusao(int produto)
{
    // The stock is examined first: a product with both stock and movements gets the plain refusal,
    // without the offer to inactivate. A negative quantity blocks the deletion as well.
    ExclusaoProduto e;
    FbTransaction &t = m_escrita.database().readTransaction();
    if (Sql::existe(t, QStringLiteral("select PRO_COD from PRODUTO where PRO_COD = ? and PRO_QTD <> 0"), {produto})) {
        e.recusa = RecusaCadastro(QStringLiteral("Produto com quantidade não pode ser excluído!"));
        return e;
    }
    // Sales, returns and the online store keep pointing at the product: it can only be inactivated.
    if (Sql::existe(t, QStringLiteral("select first 1 MOI_PRO from MOVIMENTOITENS where MOI_PRO = ?"), {produto})
        || Sql::existe(t, QStringLiteral("select first 1 ECE_PRO from ECOMMERCEESTOQUE where ECE_PRO = ?"),
                       {produto})) {
        e.recusa = RecusaCadastro(QStringLiteral("Produto com movimentação não pode ser excluído! Deseja inativá-lo?"));
        e.ofereceInativar = true;
    }
    return e;
}

Result<> CadProdutoGravaRules::Exclui(TClientDataSet &ds, TDataSetProvider &provider)
{
    // Code and model are read now because the record is gone from the dataset after ds.Delete(). A
    // dataset without PRO_MDL gives model 0.
    const int produto = ds.FieldByName(QStringLiteral("PRO_COD"))->AsInteger();
    const int modelo = ds.FindField(QStringLiteral("PRO_MDL")) ? ds.FieldByName(QStringLiteral("PRO_MDL"))->AsInteger() : 0;
    if (m_escrita.isActive())
        m_escrita.rollback();
    TransactionGuard guarda(m_escrita);
    FbTransaction &t = guarda.transaction();
    QString erroApply;
    auto reconcilia = ds.OnReconcileError;
    FbTransaction *anterior = provider.Transaction();
    try {
        Sql::executa(t, QStringLiteral("delete from CODIGOBARRAS CBA where CBA_PRO = ? "), {produto});
        // The model goes only with its last product: if it has two colours, deleting one of them
        // leaves the model for the other.
        Sql::executa(
            t,
            QStringLiteral(
                "Delete from MODELO MDL where MDL_COD = ? and (Select Count(*) from PRODUTO where PRO_COD <> ? "
                "and PRO_MDL = MDL.MDL_COD) = 0 "),
            {modelo, produto});
        Sql::executa(t, QStringLiteral("delete from PAUTAPRODUTO where EPP_PRO = ? "), {produto});
        Sql::executa(t, QStringLiteral("delete from PAUTAPRODUTOTAMANHO where PPT_PRO = ?"), {produto});
        Sql::executa(t, QStringLiteral("delete from PRODUTOPAUTATAMANHO where PMT_PRO = ?"), {produto});
        // Limited to the two image sides that Grava writes; rows with another IMG_ORI stay even if
        // they have the same number in IMG_INT.
        Sql::executa(t, QStringLiteral("delete from IMAGEM where IMG_INT = ? and IMG_ORI in (1, 2)"), {produto});
        ds.OnReconcileError = [&erroApply](TClientDataSet &, TUpdateKind, const EDatabaseError &e) {
            if (erroApply.isEmpty())
                erroApply = e.message();
            return raSkip;
        };
        // The delete of the product row joins the transaction that already removed its dependent
        // rows, so either all of them go or none.
        provider.SetTransaction(&t);
        ds.Delete();
        const int erros = ds.ApplyUpdates(0);
        provider.SetTransaction(anterior);
        ds.OnReconcileError = reconcilia;
        if (erros > 0) {
            guarda.rollback();
            // The rollback restores the tables and this restores the dataset, where the record
            // would otherwise remain marked as deleted.
            ds.CancelUpdates();
            return Failure(erroApply);
        }
        guarda.commit();
    } catch (...) {
        // Undone here; the failure goes on to the handler that shows and logs it.
        provider.SetTransaction(anterior);
        ds.OnReconcileError = reconcilia;
        throw;
    }
    return {};
}

// Switches the product to inactive without going through the dataset, so a record open on the
// screen does not change by itself.
void CadProdutoGravaRules::Inativa(int produto)
{
    if (m_escrita.isActive())
        m_escrita.rollback();
    TransactionGuard guarda(m_escrita);
    // Intactness is judged before the update and the hash written after it. PRO_SIT is not one of
    // the hashed columns, but an intact row may carry the regional form and leaves here with the
    // stock form.
    const bool hash = m_config.ecp == QLatin1String("S") && intacto(guarda.transaction(), produto);
    Sql::executa(guarda.transaction(), QStringLiteral("update PRODUTO set PRO_SIT = 'I' where PRO_COD = ?"), {produto});
    if (hash)
        Sql::executa(guarda.transaction(), QStringLiteral("update PRODUTO set PRO_MD5 = ? where PRO_COD = ?"),
                     {hashEstoque(guarda.transaction(), produto), produto});
    guarda.commit();
}

// --- hash ---

QString CadProdutoGravaRules::TextoHash(const QVariantList &v, const PerfilRegionalHash &perfil)
{
    // Joins the values without separators, and nulls leave no trace: "12", "CAMISA" and "T" begin
    // the text as "12CAMISAT".
    QString texto;
    for (int i = 0; i < v.size(); ++i) {
        const QVariant &x = v.at(i);
        if (x.isNull())
            continue;
        // The positions belong to the select in intacto: 3, 4 and 5 are PRO_ICM, PRO_VLR and
        // PRO_QTD, and 6 is PRO_DEM. Changing that column order without changing these numbers
        // would make old hashes fail.
        if (i == 6)
            texto += perfil.dataHora(x.toDateTime());
        else if (i == 3 || i == 4 || i == 5)
            texto += perfil.decimal(x);
        else
            texto += x.toString();
    }
    return texto;
}

// Computes the stock form of the hash from the row as transaction t sees it, so it must run after
// the updates it should cover. A missing product gives an empty text, and achou, when passed,
// tells whether the row was found.
QString CadProdutoGravaRules::hashEstoque(FbTransaction &t, int produto, bool *achou)
{
    FbStatement st(t, QStringLiteral("select PRO_CCP, PRO_CES, PRO_CFI, PRO_NOM, PRO_TRI, PRO_ICM, PRO_VLR, PRO_QTD, PRO_DEM "
                                     "from PRODUTO where PRO_COD = ?"));
    st.setParam(0, produto);
    st.execute();
    const bool tem = st.next();
    if (achou)
        *achou = tem;
    if (!tem)
        return QString();
    const QString h = PafDigest::produto(st.value(0), st.value(1), st.value(2), st.value(3), st.value(4), st.value(5),
                                         st.value(6), st.value(7), st.value(8).toDateTime());
    st.close();
    return h;
}

// Tells whether PRO_MD5 still matches the row. Two forms are accepted, the text in the
// installation's regional formats and the stock form. The transaction is passed in so that a save
// can judge the row inside its own work.
bool CadProdutoGravaRules::intacto(FbTransaction &t, int produto)
{
    FbStatement st(t, QStringLiteral("select PRO_CCP, PRO_NOM, PRO_TRI, PRO_ICM, PRO_VLR, PRO_QTD, PRO_DEM, PRO_MD5 "
                                     "from PRODUTO where PRO_COD = ?"));
    st.setParam(0, produto);
    st.execute();
    if (!st.next())
        return false;
    // The first seven columns in the order TextoHash expects; the eighth, PRO_MD5, is the value to
    // compare and stays out of the text.
    QVariantList v;
    for (int i = 0; i < 7; ++i)
        v << st.value(i);
    const QString guardado = st.value(7).toString().trimmed();
    st.close();
    // A row without a hash counts as not intact, so editing an existing product that never had one
    // does not create it.
    if (guardado.isEmpty())
        return false;
    // Tried first because the values are already at hand; the stock form costs another query.
    if (guardado == MD5Texto(TextoHash(v, m_perfil)))
        return true;
    return guardado == hashEstoque(t, produto);
}

// The same check for callers outside a save. It uses the read transaction and so does not cover
// changes still uncommitted on m_escrita.
bool CadProdutoGravaRules::Intacto(int produto)
{
    return intacto(m_escrita.database().readTransaction(), produto);
}

// --- prices ---

QString CadProdutoGravaRules::CodigoBarrasGerado(int produto, int posicao)
{
    // One digit, eight for the product and three for the position make the twelve that EAN-13
    // needs before its check digit. Product 123 at position 2 gives "100000123002", and the
    // weighted sum 17 adds the digit 3. A product code above eight digits would not fit.
    const QString doze = QStringLiteral("1") + PreencherZeros(8, true, produto) + PreencherZeros(3, true, posicao);
    return doze + DigitoEAN13(doze);
}

Currency CadProdutoGravaRules::PrecoPeloCusto(Currency custo) const
{
    // The markup multiplies the cost, and the result is rounded to cde places: 2.5 on a cost of
    // 10.33 is 25.825, or 25.8 with cde 1.
    return (m_config.mkp * custo).roundTo(m_config.cde);
}

// The percentage by which a price exceeds the cost: 15 on a cost of 10 gives 50.00, and 8 gives
// -20.00.
Currency CadProdutoGravaRules::Acrescimo(Currency preco, Currency custo)
{
    // Without a positive cost there is no percentage to speak of; returning zero also avoids a
    // division by zero.
    if (custo.raw() <= 0)
        return Currency();
    return ((preco / custo - Currency::fromDecimal(1, 0)) * Currency::fromDecimal(100, 0)).roundTo(2);
}

// The reverse of Acrescimo: a cost of 10 with 50 % gives 15.00. Both round to two places, so a
// round trip may lose a cent: 1000.00 on a cost of 300.00 is 233.33 %, which leads back to 999.99.
Currency CadProdutoGravaRules::PrecoPeloPercentual(Currency custo, Currency percentual)
{
    return (custo * (Currency::fromDecimal(100, 0) + percentual) / Currency::fromDecimal(100, 0)).roundTo(2);
}

// With tpp "P" this and AtacadoSegueVarejo are both true, so code that carries one price to the
// other must not let the two changes trigger each other.
bool CadProdutoGravaRules::VarejoSegueAtacado() const
{
    return m_config.tpp == QLatin1String("P") || m_config.upv == QLatin1String("N");
}

bool CadProdutoGravaRules::AtacadoSegueVarejo() const
{
    return m_config.tpp == QLatin1String("P") || m_config.upa == QLatin1String("N");
}

// Fills the dataset with one row for each active price table: first those where the product has a
// price, then the rest at zero. With tables 1, 2 and 3 and a price only in 3, the order is 3, 1,
// 2. The cost serves only to show the percentage.
void CadProdutoGravaRules::CarregaPauta(TClientDataSet &pauta, int produto, Currency custo)
{
    // The columns are defined on the first call alone; later calls reuse them and merely reopen or
    // empty the dataset.
    if (pauta.FieldCount() == 0) {
        pauta.AddField(QStringLiteral("EPP_PAT"), ftInteger);
        pauta.AddField(QStringLiteral("EPP_PRO"), ftInteger);
        pauta.AddField(QStringLiteral("EPT_NOM"), ftString, 40)->SetDisplayLabel(QStringLiteral("Pauta"));
        pauta.AddField(QStringLiteral("ACRESCIMO"), ftCurrency)->SetDisplayLabel(QStringLiteral("Acréscimo %"));
        pauta.AddField(QStringLiteral("EPP_PRV"), ftCurrency)->SetDisplayLabel(QStringLiteral("Preço normal"));
        pauta.AddField(QStringLiteral("EPP_PRP"), ftCurrency)->SetDisplayLabel(QStringLiteral("Preço promoção"));
        for (const char *c : {"EPP_PAT", "EPP_PRO"})
            pauta.FieldByName(QLatin1String(c))->SetVisible(false);
        for (const char *c : {"ACRESCIMO", "EPP_PRV", "EPP_PRP"})
            pauta.FieldByName(QLatin1String(c))->SetDisplayFormat(QStringLiteral(",0.00"));
        pauta.CreateDataSet();
    } else if (!pauta.Active()) {
        pauta.CreateDataSet();
    }
    pauta.EmptyDataSet();
    FbTransaction &t = m_escrita.database().readTransaction();
    QSet<int> com;
    auto acrescenta = [&](int pat, const QString &nome, Currency prv, Currency prp) {
        pauta.Append();
        pauta.FieldByName(QStringLiteral("EPP_PAT"))->SetAsInteger(pat);
        pauta.FieldByName(QStringLiteral("EPP_PRO"))->SetAsInteger(produto);
        pauta.FieldByName(QStringLiteral("EPT_NOM"))->SetAsString(nome);
        pauta.FieldByName(QStringLiteral("EPP_PRV"))->SetAsCurrency(prv);
        pauta.FieldByName(QStringLiteral("EPP_PRP"))->SetAsCurrency(prp);
        pauta.FieldByName(QStringLiteral("ACRESCIMO"))->SetAsCurrency(Acrescimo(prv, custo));
        pauta.Post();
        // Remembers the tables already listed, so the second query does not add them again with a
        // zero price.
        com << pat;
    };
    if (produto > 0) {
        // The status test in the where clause drops prices of inactive tables despite the left
        // join. Those rows are not listed, and since Grava handles only listed tables, their
        // stored prices stay as they are.
        FbStatement st(t, QStringLiteral("select EPP_PAT, EPT_NOM, EPP_PRV, EPP_PRP from PAUTAPRODUTO left join PAUTA on "
                                         "EPT_PAT = EPP_PAT where EPP_PRO = ? and EPT_SIT = 'A' order by EPP_PAT"));
        st.setParam(0, produto);
        st.execute();
        while (st.next())
            acrescenta(st.value(0).toInt(), st.value(1).toString(), Currency::fromVariant(st.value(2)),
                       Currency::fromVariant(st.value(3)));
        st.close();
    }
    FbStatement st(t, QStringLiteral("select EPT_PAT, EPT_NOM from PAUTA where EPT_SIT = 'A' order by EPT_PAT"));
    st.execute();
    while (st.next())
        if (!com.contains(st.value(0).toInt()))
            acrescenta(st.value(0).toInt(), st.value(1).toString(), Currency(), Currency());
    st.close();
    // The loaded rows become the starting point of the change log, so they do not count as
    // insertions made by the user.
    pauta.MergeChangeLog();
    pauta.First();
}

// Lists the products of a model as its colours, each with its own product code and status. With
// model 0, as for a new record, the list is merely emptied.
void CadProdutoGravaRules::CarregaCores(TClientDataSet &cores, int modelo)
{
    if (cores.FieldCount() == 0) {
        cores.AddField(QStringLiteral("PRO_COD"), ftInteger)->SetVisible(false);
        cores.AddField(QStringLiteral("PRO_SIT"), ftString, 1)->SetDisplayLabel(QStringLiteral("Inativo"));
        cores.AddField(QStringLiteral("COR_COD"), ftInteger)->SetDisplayLabel(QStringLiteral("Código"));
        cores.AddField(QStringLiteral("COR_NOM"), ftString, 40)->SetDisplayLabel(QStringLiteral("Descrição"));
        cores.CreateDataSet();
    } else if (!cores.Active()) {
        cores.CreateDataSet();
    }
    cores.EmptyDataSet();
    if (modelo > 0) {
        FbStatement st(m_escrita.database().readTransaction(),
                       QStringLiteral("Select PRO_COD, PRO_SIT, COR_COD, COR_NOM from PRODUTO left join COR on COR_COD = "
                                      "PRO_COR  where PRO_MDL = ? order by PRO_COR"));
        st.setParam(0, modelo);
        st.execute();
        while (st.next())
            cores.AppendRecord({st.value(0), st.value(1), st.value(2), st.value(3)});
        st.close();
    }
    cores.MergeChangeLog();
    // The index also places colours added later, so gravaVariacoes meets the lowest colour code
    // first when it gives away the main product's row.
    cores.SetIndexFieldNames(QStringLiteral("COR_COD"));
    cores.First();
}

// Adds the chosen colours that are not yet listed and returns how many were added. Codes that COR
// does not have are passed over without an error.
int CadProdutoGravaRules::AdicionaCores(TClientDataSet &cores, const QList<int> &codigos)
{
    // An empty list would produce "in ()", which is not valid SQL.
    if (codigos.isEmpty())
        return 0;
    QStringList marcas;
    QVariantList valores;
    for (int c : codigos) {
        marcas << QStringLiteral("?");
        valores << c;
    }
    FbStatement st(m_escrita.database().readTransaction(),
                   QStringLiteral("Select COR_COD, COR_NOM from COR where COR_COD in (") + marcas.join(QStringLiteral(", "))
                       + QStringLiteral(")"));
    for (int i = 0; i < valores.size(); ++i)
        st.setParam(i, valores.at(i));
    st.execute();
    QList<QPair<int, QString>> achadas;
    while (st.next())
        achadas.append({st.value(0).toInt(), st.value(1).toString()});
    st.close();
    cores.CheckBrowseMode();
    int novas = 0;
    for (const auto &[cor, nome] : achadas) {
        // A colour already listed keeps its row, and with it the product code and status it has.
        if (cores.Locate(QStringLiteral("COR_COD"), QVariantList{cor}))
            continue;
        // The code -1 marks a colour without a product: gravaVariacoes inserts it under a new
        // code, and until then RemoveCor may take it out.
        cores.AppendRecord({-1, QStringLiteral("A"), cor, nome});
        ++novas;
    }
    return novas;
}

// Only a colour not yet saved can be taken out, which its negative code shows. One with a product
// row stays and can be made inactive through AlternaSituacaoCor.
bool CadProdutoGravaRules::RemoveCor(TClientDataSet &cores)
{
    if (!cores.Active() || cores.IsEmpty() || cores.FieldByName(QStringLiteral("PRO_COD"))->AsInteger() >= 0)
        return false;
    cores.Delete();
    return true;
}

// Switches the current colour between active and inactive in the dataset only; the table follows
// when Grava writes the variations. Any status other than "I", a blank one included, becomes "I".
void CadProdutoGravaRules::AlternaSituacaoCor(TClientDataSet &cores)
{
    if (!cores.Active() || cores.IsEmpty())
        return;
    cores.Edit();
    TField *sit = cores.FieldByName(QStringLiteral("PRO_SIT"));
    sit->SetAsString(sit->AsString() == QLatin1String("I") ? QStringLiteral("A") : QStringLiteral("I"));
    cores.Post();
}
