/*
 * Builds the list statements for the fiscal pickers and checks codes before they are saved. The
 * static methods return SQL text, a ListaFiscal with its bound values, or a refusal, where an
 * empty Recusa means accepted. The CEST search, the next information code and the NCM confirmation
 * share the one query object m_qry, so each must have read what it needs before another of them
 * runs. SubstituiNcm uses its own statements inside one transaction, and takes the new code as
 * already confirmed through ConfirmaNcmAtivo.
 */
#include <registrations/fiscalcodes_rules.h>

#include <core/fbdatabase.h>
#include <core/formats.h>
#include <core/lookupsql.h>
#include <core/sqlquery.h>
#include <core/transactionguard.h>
#include <core/validators.h>
#include <fiscal/paf/dm_relatoriospaf.h>

#include <QtCore/QDebug>
#include <QtCore/QRegularExpression>

FiscalCodesRules::FiscalCodesRules(FbDatabase &conexao) : m_conexao(conexao), m_qry(std::make_unique<TSQLQuery>(conexao)) {}

FiscalCodesRules::~FiscalCodesRules() = default;

// The situation is cut to its first letter in upper case, so "inativo" binds "I". With "84.71,
// abc, 22" the pieces become P1 = 8471, the impossible condition and P3 = 22, joined by "or".
ListaFiscal FiscalCodesRules::SQLNcm(const QString &situacao, const QString &selecao)
{
    ListaFiscal l;
    const QString sit = situacao.trimmed().isEmpty() ? QStringLiteral("A") : situacao.trimmed().left(1).toUpper();
    l.sql = QStringLiteral("select * from NCM where NCM_SIT = :SIT");
    l.params.insert(QStringLiteral("SIT"), sit);
    QStringList pedacos;
    static const QRegularExpression digitos(QStringLiteral("^\\d{1,8}$"));
    for (const QString &p : selecao.split(QLatin1Char(','))) {
        const QString t = p.trimmed().remove(QLatin1Char('.'));
        if (t.isEmpty())
            continue;
        // A piece that is no code prefix matches nothing.
        if (!digitos.match(t).hasMatch()) {
            pedacos << QStringLiteral("1 = 0");
            continue;
        }
        // The number comes from the pieces already collected, impossible ones included, so names
        // may skip a number but two pieces never share one.
        const QString nome = QStringLiteral("P%1").arg(pedacos.size() + 1);
        pedacos << QStringLiteral("NCM_COD starting with :") + nome;
        l.params.insert(nome, t);
    }
    // The parentheses keep the "or" list under the situation test; without them the second prefix
    // would bring in codes of every situation. An empty selection adds nothing and lists the whole
    // situation, while one made only of invalid pieces lists no row.
    if (!pedacos.isEmpty())
        l.sql += QStringLiteral(" and (") + pedacos.join(QStringLiteral(" or ")) + QStringLiteral(")");
    return l;
}

// The length is taken after trimming: "84" and "84713012" pass, "8471" is refused and the refusal
// names DBECodigo as its field.
Recusa FiscalCodesRules::ValidaCodigoNcm(const QString &codigo)
{
    const int n = int(codigo.trimmed().size());
    if (n == 2 || n == 8)
        return std::nullopt;
    return RecusaCadastro{QStringLiteral("Permitido cadastrar NCM com 2 ou 8 dígitos, favor verificar!"), false,
                          QStringLiteral("DBECodigo")};
}

ListaFiscal FiscalCodesRules::SQLCest(const QString &ncm)
{
    const QString codigo = ncm.trimmed().left(8);
    // One query per length, longest first, so the most specific level that has rows wins. For
    // 84713012 the tries are 84713012, 8471301, 847130 and so on down to 84; if only 8471 has
    // rows, the statement returned is bound to 8471 with length 4. An NCM shorter than 2
    // characters skips the loop and gets the final statement.
    for (int n = int(codigo.size()); n >= 2; --n) {
        m_qry->SetCommandText(QStringLiteral("select * from CEST where CES_NCM = :CES_NCM and char_length(CES_NCM) = %1").arg(n));
        m_qry->SetParam(QStringLiteral("CES_NCM"), codigo.left(n));
        m_qry->Open();
        const bool achou = !m_qry->IsEmpty();
        // Closed before the return as well as before the next try, because m_qry serves the other
        // methods too; the caller runs the returned statement itself.
        m_qry->Close();
        if (achou)
            return {QStringLiteral("select * from CEST where CES_NCM = :CES_NCM   and char_length(CES_NCM) = %1").arg(n),
                    {{QStringLiteral("CES_NCM"), codigo.left(n)}}};
    }
    return {QStringLiteral("select * from CEST where CES_NCM is null"), {}};
}

QString FiscalCodesRules::CaptionCest(const QString &ncm)
{
    return QStringLiteral("CEST - NCM ") + MaskApply(QStringLiteral("9999.99.99;0; "), ncm.trimmed());
}

// The parameter only selects among fixed digits and its text never enters the statement. With a
// shop in SP, "ESP" gives prefix 1, "SRJ" gives 6 and "SEX" gives 7, while a bare "S" lists 5, 6
// and 7.
QString FiscalCodesRules::SQLCfop(const QString &parametro, const QString &estadoLoja)
{
    const QString p = parametro.trimmed().toUpper();
    if (p.isEmpty())
        return QStringLiteral("select * from CFOP");
    const bool entrada = p.startsWith(QLatin1Char('E'));
    const QString estado = p.mid(1, 2);
    const char *const proprio = entrada ? "1" : "5";
    const char *const outro = entrada ? "2" : "6";
    const char *const exterior = entrada ? "3" : "7";
    QString sql = QStringLiteral("select * from CFOP where ");
    if (estado.isEmpty())
        return sql + QStringLiteral("Cfo_Cod starting with %1 or Cfo_Cod starting with %2 or Cfo_Cod starting with %3")
                         .arg(QLatin1String(proprio), QLatin1String(outro), QLatin1String(exterior));
    // EX is tested before the shop's own state, and a state that is neither falls to the
    // other-state digit.
    const char *d = estado == QLatin1String("EX") ? exterior : estado == estadoLoja.trimmed().toUpper() ? proprio : outro;
    return sql + QStringLiteral("Cfo_Cod starting with ") + QLatin1String(d);
}

ListaFiscal FiscalCodesRules::SQLCfopCondicao(const QString &parametro2)
{
    // The anchors make the pattern cover the whole text, so a condition with anything after the
    // closing quote is not accepted. Case and spacing are free, and only the one to four digits
    // are captured for binding.
    static const QRegularExpression prefixo(QStringLiteral("^\\s*where\\s+CFO_COD\\s+starting\\s+with\\s+'(\\d{1,4})'\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = prefixo.match(parametro2);
    if (!m.hasMatch()) {
        qWarning().noquote() << "Condição de CFOP não aceita:" << parametro2;
        return {QStringLiteral("select * from CFOP where CFO_COD is null"), {}};
    }
    return {QStringLiteral("select * from CFOP where CFO_COD starting with :PREFIXO"),
            {{QStringLiteral("PREFIXO"), m.captured(1)}}};
}

QString FiscalCodesRules::SQLCst(const QString &parametro)
{
    const QString p = parametro.trimmed();
    if (p.isEmpty())
        return QStringLiteral("select * from CST ");
    // Two outcomes only: "1" filters on 1, and other text, "2" for example, filters on 3.
    return QStringLiteral("select * from CST where CST_REG = ") + (p == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("3"));
}

// The situations go in pairs that share a range: "02" and "52" both list 301 to 399. The
// comparison is on the exact two characters, so "2" falls to the last statement and lists 999.
QString FiscalCodesRules::SQLEnquadramentoIpi(const QString &situacaoIpi)
{
    const QString base = QStringLiteral("Select IPI_COD, IPI_DES from ENQUADRAMENTOIPI ");
    const QString s = situacaoIpi.trimmed();
    if (s == QLatin1String("02") || s == QLatin1String("52"))
        return base + QStringLiteral(" where IPI_COD >= 301    and IPI_COD <= 399 ");
    if (s == QLatin1String("04") || s == QLatin1String("54"))
        return base + QStringLiteral(" where IPI_COD >= 01    and IPI_COD <= 99 ");
    if (s == QLatin1String("05") || s == QLatin1String("55"))
        return base + QStringLiteral(" where IPI_COD >= 101    and IPI_COD <= 199 ");
    return base + QStringLiteral(" where IPI_COD = 999 ");
}

int FiscalCodesRules::ProximoCodigoInformacaoFiscal()
{
    QVariant v;
    MaxCodigo(QStringLiteral("TABINFOFISCAL"), QStringLiteral("TIF_COD"), *m_qry, v, true,
              QStringLiteral(" TIF_COD >= 100 "));
    // With no code from 100 up, a null or zero value becomes 0 in toInt and the floor turns it
    // into 100, so the proposed code never falls in the system's range.
    return std::max(v.toInt(), 100);
}

Recusa FiscalCodesRules::ValidaExclusaoInformacaoFiscal(int codigo)
{
    // The limit is the same one the proposal above starts from: 99 is refused, 100 may be deleted.
    if (codigo >= 100)
        return std::nullopt;
    return RecusaCadastro{QStringLiteral("Observação fiscal não permitido ") + QStringLiteral("excluir")};
}

Recusa FiscalCodesRules::ValidaInscricaoST(const QString &inscricao, const QString &uf)
{
    const QString ie = inscricao.trimmed();
    if (ie.isEmpty() || uf.trimmed().isEmpty())
        return std::nullopt;
    const RecusaCadastro invalida{QStringLiteral("Inscrição estadual inválida!"), false, QStringLiteral("DBEInscricao")};
    // Answered here, in upper or lower case, so the outcome for this word does not depend on the
    // state's check.
    if (ie.compare(QLatin1String("ISENTO"), Qt::CaseInsensitive) == 0)
        return invalida;
    QString mensagem;
    switch (ValidaInscricaoEstadual(ie, uf.trimmed().toUpper(), QStringLiteral("S"), mensagem, false)) {
    case InscricaoEstadualResultado::Aceita:
        return std::nullopt;
    case InscricaoEstadualResultado::Recusada:
        return invalida;
    case InscricaoEstadualResultado::NaoVerificada:
        break;
    }
    // A registration nobody could check is not taken as good.
    return RecusaCadastro{QStringLiteral("Não foi possível validar a inscrição estadual!\r") + mensagem, false,
                          QStringLiteral("DBEInscricao")};
}

QString FiscalCodesRules::SQLNcmEmUso(const QString &situacao)
{
    const QString s = situacao.trimmed().toUpper();
    const QString condicao = s == QLatin1String("I") || s == QLatin1String("A")
        ? QStringLiteral("  and NCM_SIT = '") + s + QStringLiteral("'")
        : QString();
    // The join is a left one, so without a condition products whose code has no NCM row are still
    // counted, grouped under a null code. A situation condition drops them, since their NCM_SIT is
    // null.
    return QStringLiteral("select NCM_COD, NCM_NOM, cast(count(*) as integer) as ITENS from PRODUTO "
                          "left join NCM on NCM_COD = PRO_CFI where PRO_CFI is not null")
        + condicao + QStringLiteral(" group by NCM_COD, NCM_NOM");
}

QString FiscalCodesRules::ConfirmaNcmAtivo(const QString &codigo, QString *descricao)
{
    const QString c = codigo.trimmed();
    if (c.isEmpty())
        return QString();
    // A hit leaves m_qry open on the row found, which is why the fields are read before Close.
    // `descricao` is written only on a hit; on a miss the caller's text stays as it was.
    if (!locateSqlBound(QStringLiteral("NCM"), *m_qry, {QStringLiteral("NCM_COD")}, {c}, QString(),
                        QStringLiteral(" NCM_SIT = 'A' ")))
        return QString();
    const QString achado = m_qry->FieldByName(QStringLiteral("NCM_COD"))->AsString().trimmed();
    if (descricao)
        *descricao = m_qry->FieldByName(QStringLiteral("NCM_NOM"))->AsString();
    m_qry->Close();
    return achado;
}

// Only the new code is checked for being empty. The count returned covers products moved with or
// without a new hash, and is 0 when none used the old code.
Result<int> FiscalCodesRules::SubstituiNcm(const QString &novo, const QString &antigo)
{
    if (novo.trimmed().isEmpty())
        return Failure(QStringLiteral("Favor definir o novo NCM!"));
    try {
        TransactionGuard guarda(m_conexao);
        FbTransaction &t = guarda.transaction();
        // The NCM enters the stock hash: a product whose stored row was intact gets the hash of
        // its new row, as every writer of PRO_MD5 does; one already altered stays flagged.
        FbStatement produtos(t, QStringLiteral("select PRO_COD, PRO_CCP, PRO_CES, PRO_NOM, PRO_TRI, PRO_ICM, PRO_VLR, "
                                               "PRO_QTD, PRO_DEM, PRO_MD5, PRO_CFI from PRODUTO where PRO_CFI = ?"));
        produtos.setParam(0, antigo.trimmed());
        produtos.execute();
        struct Movido {
            int cod;
            QString md5;
        };
        QList<Movido> movidos;
        while (produtos.next()) {
            // Indexes follow the select list: 0 is PRO_COD, 9 the stored hash and 10 the present
            // NCM. Changing the column order means changing the PafDigest calls too.
            const auto v = [&produtos](int i) { return produtos.value(i); };
            const QString guardado = v(9).toString().trimmed().toUpper();
            // The stored hash is compared with one computed from the old NCM, v(10); only on a
            // match is a second one computed with the new code in the same position. An empty md5
            // marks a row whose PRO_MD5 must stay untouched.
            const bool intacto = !guardado.isEmpty()
                                 && guardado == PafDigest::produto(v(1), v(2), v(10), v(3), v(4), v(5),
                                                                   v(6), v(7), v(8).toDateTime());
            movidos.append({v(0).toInt(), intacto ? PafDigest::produto(v(1), v(2), novo.trimmed(), v(3), v(4), v(5),
                                                                       v(6), v(7), v(8).toDateTime())
                                                  : QString()});
        }
        // All rows are gathered and the cursor closed before the first update, because the updates
        // change PRO_CFI, the column the select filters on.
        produtos.close();
        FbStatement comHash(t, QStringLiteral("update PRODUTO set PRO_CFI = ?, PRO_MD5 = ? where PRO_COD = ?"));
        FbStatement semHash(t, QStringLiteral("update PRODUTO set PRO_CFI = ? where PRO_COD = ?"));
        for (const Movido &m : std::as_const(movidos)) {
            FbStatement &st = m.md5.isEmpty() ? semHash : comHash;
            // The position of PRO_COD depends on the statement: 2 when the hash is written, 1 when
            // it is not.
            int i = 0;
            st.setParam(i++, novo.trimmed());
            if (!m.md5.isEmpty())
                st.setParam(i++, m.md5);
            st.setParam(i, m.cod);
            st.execute();
        }
        // Reached only after every product was updated; an exception before it skips the commit. A
        // PdvError becomes the failure text, other exception types go on to the caller.
        guarda.commit();
        return int(movidos.size());
    } catch (const PdvError &e) {
        return Failure(QStringLiteral("Erro: ") + e.message());
    }
}
