/*
 * Runs a sale's cashback against an external web service: it picks a campaign for each item,
 * checks and holds the balance a customer redeems, posts the sale, and cancels a posting. At the
 * close, Reserva settles everything that may refuse the sale and keeps the result in m_venda and
 * m_posta; Posta then sends it. Pedido writes the same data as JSON, from which PostaPedido can
 * post without that state. Both end in the controller's Grava, which rereads the people from the
 * database, builds the body and interprets the answer. Service failures come back in result
 * structs; only PostaPedido turns one into an exception.
 */
#include "cashback.h"

#include <cloud/zeltonuvemapi.h>
#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/formats.h>
#include <core/messages.h>
#include <core/sistema.h>
#include <platform/pdverror.h>
#include <core/operacoesexternas.h>
#include <core/transactionguard.h>
#include <sale/movvenda_rules.h>

#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QUrl>

namespace {

// Drops whatever is not a digit, so "12.345-6" gives "123456". Text without digits gives an empty
// string, which Saldo and Grava take as no document.
QString somenteDigitosCsb(const QString &t)
{
    QString r;
    for (const QChar c : t)
        if (c.isDigit())
            r += c;
    return r;
}

// Blanks at either end are cut so that the emptiness tests and the comparisons with fixed texts
// below are not upset by column padding.
QString textoCsb(const FbStatement &st, const char *coluna)
{
    return st.value(QLatin1String(coluna)).toString().trimmed();
}

// The settings of a call's programme: rows read in a transaction of their own.
struct LeituraCsb {
    explicit LeituraCsb(FbDatabase &db) : tr(db) {}
    // A destructor must not throw, so a failed commit is only logged; the users of this struct
    // only read, and nothing is lost. They declare it before their statement, which is therefore
    // destroyed first, ahead of the commit.
    ~LeituraCsb()
    {
        try {
            tr.commit();
        } catch (...) {
            qWarning().noquote() << "Cashback: leitura das configurações não encerrada:" << errorText();
        }
    }
    FbTransaction tr;
};

// A filter campaign's stored selection, when it is a plain condition on the product's columns:
// column names of PRODUTO, numbers, quoted texts, comparisons, AND/OR/NOT/IN/IS NULL/LIKE/BETWEEN
// and balanced parentheses. Its leading AND is dropped so the caller can put it in parentheses.
bool selecaoSegura(const QString &texto, const QSet<QString> &colunas, QString &condicao)
{
    // A word passes only if it stands here or is a column of PRODUTO. SELECT, UNION or a function
    // name such as UPPER is refused, unless the table has a column of that name.
    static const QSet<QString> palavras = {QStringLiteral("AND"),     QStringLiteral("OR"),
                                           QStringLiteral("NOT"),     QStringLiteral("IN"),
                                           QStringLiteral("IS"),      QStringLiteral("NULL"),
                                           QStringLiteral("LIKE"),    QStringLiteral("BETWEEN"),
                                           QStringLiteral("CONTAINING"), QStringLiteral("STARTING"),
                                           QStringLiteral("WITH")};
    QStringList tokens;
    int nivel = 0;
    // The loop header does not advance i. Each branch must move it past what it read or return, or
    // the scan would never end.
    for (int i = 0; i < texto.size();) {
        const QChar c = texto.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            int j = i;
            while (j < texto.size() && (texto.at(j).isLetterOrNumber() || texto.at(j) == QLatin1Char('_')))
                ++j;
            // Compared in upper case, because the caller loads the column names in upper case too.
            const QString palavra = texto.mid(i, j - i).toUpper();
            if (!palavras.contains(palavra) && !colunas.contains(palavra))
                return false;
            tokens << palavra;
            i = j;
        } else if (c.isDigit()) {
            int j = i;
            while (j < texto.size() && (texto.at(j).isDigit() || texto.at(j) == QLatin1Char('.')))
                ++j;
            tokens << texto.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('\'')) {
            // A doubled quote is part of the text, not its end: in 'D''AGUA' the scan jumps over
            // the pair and stops at the last quote, giving one token. A text that is never closed
            // refuses the whole selection.
            int j = i + 1;
            for (;;) {
                if (j >= texto.size())
                    return false;
                if (texto.at(j) == QLatin1Char('\'')) {
                    if (j + 1 < texto.size() && texto.at(j + 1) == QLatin1Char('\'')) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            tokens << texto.mid(i, j - i + 1);
            i = j + 1;
        } else if (QStringLiteral("=<>!,+-").contains(c)) {
            tokens << QString(c);
            ++i;
        } else if (c == QLatin1Char('(') || c == QLatin1Char(')')) {
            // The level is tested at each parenthesis, not just at the end. In "X = 1) OR (Y = 2"
            // the counts match, but the first ")" would close the parenthesis the caller puts
            // around the condition; here the level falls to -1 and the text is refused.
            nivel += c == QLatin1Char('(') ? 1 : -1;
            if (nivel < 0)
                return false;
            tokens << QString(c);
            ++i;
        } else {
            // Outside quotes any other character, such as a semicolon, a double quote, a slash or
            // an asterisk, refuses the selection.
            return false;
        }
    }
    if (nivel != 0)
        return false;
    // The stored text may begin with AND because it was meant to follow another condition; "(AND
    // ...)" would not parse. An empty selection is accepted and leaves an empty condition, for
    // which the caller adds nothing.
    if (!tokens.isEmpty() && tokens.first() == QLatin1String("AND"))
        tokens.removeFirst();
    condicao = tokens.join(QLatin1Char(' '));
    return true;
}

// Text that is not a JSON object, or one without the key "selecao", gives an empty string, just as
// an empty selection does.
QString selecaoArmazenada(const QVariant &json)
{
    return QJsonDocument::fromJson(json.toString().toUtf8()).object().value(QStringLiteral("selecao")).toString();
}

// An empty list accepts every price table. Otherwise both sides are wrapped in commas so that
// whole numbers are compared: with "12,3" and pauta 1, the text ",12,3," does not contain ",1,".
// The list must have no blanks around its inner commas, since only its ends are trimmed.
bool pautaAceita(const QString &pat, int pauta)
{
    if (pat.trimmed().isEmpty())
        return true;
    return (QLatin1Char(',') + pat.trimmed() + QLatin1Char(',')).contains(QStringLiteral(",%1,").arg(pauta));
}

// Takes an amount sent either as a JSON number or as text with a decimal point. A missing field, a
// null or text that is not a number gives zero, so the caller cannot tell it from a real zero.
Currency moedaJsonCsb(const QJsonValue &v)
{
    if (v.isDouble())
        return Currency::fromDouble(v.toDouble());
    bool ok = false;
    const double d = v.toString().toDouble(&ok);
    return ok ? Currency::fromDouble(d) : Currency();
}

// An unknown date becomes 1899-12-30 rather than an empty text, so the body always carries a
// well-formed date.
QString dataViruda(const QDate &d)
{
    return (d.isValid() ? d : QDate(1899, 12, 30)).toString(QStringLiteral("yyyy-MM-dd"));
}

// Empty and "N" both become "N/I"; other values are sent as stored, without blanks at the ends.
QString generoViruda(const QString &sexo)
{
    const QString s = sexo.trimmed();
    return s.isEmpty() || s == QLatin1String("N") ? QStringLiteral("N/I") : s;
}

// Rounded before formatting, so the text shows the same cents that the checks in Confirma compare.
QString reaisCsb(const Currency &v)
{
    return QStringLiteral("R$ ") + FormatFloat(QStringLiteral(",0.00"), v.roundTo(2));
}

} // namespace

// --- people ---

QString TVOPessoaViruda::Documento() const
{
    return somenteDigitosCsb(FDocumento);
}

// Only a number of exactly 11 digits, area code included, is formatted: "11912345678" gives "(11)
// 91234-5678". Any other length gives an empty text, and CorpoGerar then leaves the phone out of
// the body.
QString TVOPessoaViruda::Celular() const
{
    const QString d = somenteDigitosCsb(FCelular);
    if (d.size() != 11)
        return {};
    return QStringLiteral("(%1) %2-%3").arg(d.left(2), d.mid(2, 5), d.mid(7));
}

// --- programme and campaigns ---

bool TDAOCashbackViruda::VerificaPlataforma(int programa)
{
    LeituraCsb l(m_db);
    FbStatement st(l.tr, QStringLiteral("select CSB_TIP from CASHBACK where CSB_COD = ?"));
    st.setParam(0, programa);
    st.execute();
    // A programme that does not exist answers false, as does one with a CSB_TIP other than 1.
    // Reserva then leaves the sale without cashback and does not refuse it.
    return st.next() && st.value(0).toInt() == 1;
}

// True means that the programme has no usable campaign. Types F and T count by themselves; other
// types count once per item row, since count() skips the null TCI_COD that the left join gives a
// campaign without items. A single item campaign with no items gives 0 and true; a single T
// campaign gives 1 and false.
bool TDAOCashbackViruda::VerificaCampanha(int programa)
{
    LeituraCsb l(m_db);
    FbStatement st(l.tr, QStringLiteral("select cast(count(iif(TCS_TIP in ('F','T'), 1, TCI_COD)) as integer) as QTD "
                                        "from CASHBACKTIPO left join CASHBACKTIPOITENS on TCI_TCS = TCS_COD "
                                        "where TCS_CSB = ? and TCS_SIT = 'A'"));
    st.setParam(0, programa);
    st.execute();
    return !st.next() || st.value(0).toInt() == 0;
}

// An unknown programme comes back with its number but with URL, ID and KEY empty.
// VerificaCancelamento relies on the empty URL to refuse, and pedidoViruda refuses it because it
// does not begin with https.
TVirudaParametro TDAOCashbackViruda::GetCashbackById(int programa)
{
    TVirudaParametro p;
    p.PRS_PCSB = programa;
    LeituraCsb l(m_db);
    FbStatement st(l.tr, QStringLiteral("select CSB_URL, CSB_UID, CSB_KEY from CASHBACK where CSB_COD = ?"));
    st.setParam(0, programa);
    st.execute();
    if (st.next()) {
        p.URL = textoCsb(st, "CSB_URL");
        p.ID = textoCsb(st, "CSB_UID");
        p.KEY = textoCsb(st, "CSB_KEY");
    }
    return p;
}

// The document is set before the query, so a customer who is not registered is still posted,
// identified by the document alone.
TVOPessoaViruda TDAOPessoa::GetClienteById(const QString &inscricao)
{
    TVOPessoaViruda p;
    p.FDocumento = inscricao;
    LeituraCsb l(m_db);
    FbStatement st(l.tr, QStringLiteral("select CLI_RAZ, CLI_DDC, CLI_CEL, CLI_EMA, CLI_SEX, CLI_DTI, CLI_TIP, CLI_END, "
                                        "CLI_NRO, CLI_CPL, CLI_BAI, CLI_CEP, MUN_NOM, MUN_EST from CLIENTE "
                                        "left join MUNICIPIO on MUN_COD = CLI_MUN where CLI_TIP = ? and CLI_INF = ?"));
    // The kind of document follows from its length: 11 characters make it a CPF, anything else a
    // CNPJ. The text must therefore arrive without punctuation, as Documento() gives it.
    st.setParam(0, inscricao.size() == 11 ? QStringLiteral("CPF") : QStringLiteral("CNPJ"));
    st.setParam(1, inscricao);
    st.execute();
    if (st.next()) {
        p.Nome = textoCsb(st, "CLI_RAZ");
        // Area code and number are stored apart; joined, they should make the 11 digits that
        // Celular() demands.
        p.FCelular = textoCsb(st, "CLI_DDC") + textoCsb(st, "CLI_CEL");
        p.Email = textoCsb(st, "CLI_EMA");
        p.Sexo = textoCsb(st, "CLI_SEX");
        p.Nascimento = st.value(QStringLiteral("CLI_DTI")).toDate();
        p.Tipo = textoCsb(st, "CLI_TIP");
        p.Endereco = textoCsb(st, "CLI_END");
        p.Numero = st.value(QStringLiteral("CLI_NRO")).toInt();
        p.Complemento = textoCsb(st, "CLI_CPL");
        p.Bairro = textoCsb(st, "CLI_BAI");
        p.CEP = textoCsb(st, "CLI_CEP");
        p.Municipio = textoCsb(st, "MUN_NOM");
        p.UF = textoCsb(st, "MUN_EST");
    }
    return p;
}

// Contact data comes from the CLIENTE row with the same document type and number. The left join
// keeps an employee who has no such row, with code, document and name only. An unknown code gives
// an empty person, code included.
TVOPessoaViruda TDAOPessoa::GetVendedorById(int codigo)
{
    TVOPessoaViruda p;
    LeituraCsb l(m_db);
    FbStatement st(l.tr, QStringLiteral("select FUN_COD, FUN_INF, FUN_NOM, CLI_DDC, CLI_CEL, CLI_EMA, CLI_SEX, CLI_DTI "
                                        "from FUNCIONARIO left join CLIENTE on CLI_TIP = FUN_TIP and CLI_INF = FUN_INF "
                                        "where FUN_COD = ?"));
    st.setParam(0, codigo);
    st.execute();
    if (st.next()) {
        p.Codigo = textoCsb(st, "FUN_COD");
        p.FDocumento = textoCsb(st, "FUN_INF");
        p.Nome = textoCsb(st, "FUN_NOM");
        p.FCelular = textoCsb(st, "CLI_DDC") + textoCsb(st, "CLI_CEL");
        p.Email = textoCsb(st, "CLI_EMA");
        p.Sexo = textoCsb(st, "CLI_SEX");
        p.Nascimento = st.value(QStringLiteral("CLI_DTI")).toDate();
    }
    return p;
}

// Of what is read here, CorpoGerar sends only the name, as the description of the purchase.
TVOPessoaViruda TDAOPessoa::GetGuiaById(const QString &inscricao)
{
    TVOPessoaViruda p;
    p.FDocumento = inscricao;
    LeituraCsb l(m_db);
    FbStatement st(l.tr, QStringLiteral("select GUI_RAZ, GUI_DDC, GUI_CEL, GUI_EMA from GUIA where GUI_TIP = ? and GUI_INF = ?"));
    st.setParam(0, inscricao.size() == 11 ? QStringLiteral("CPF") : QStringLiteral("CNPJ"));
    st.setParam(1, inscricao);
    st.execute();
    if (st.next()) {
        p.Nome = textoCsb(st, "GUI_RAZ");
        p.FCelular = textoCsb(st, "GUI_DDC") + textoCsb(st, "GUI_CEL");
        p.Email = textoCsb(st, "GUI_EMA");
    }
    return p;
}

// Gathers the product's candidates from three kinds of active campaign, by listed product (P), for
// everything (T) and by filter (F), and returns the one with the highest percentage. With no
// candidate it returns a default Campanha, whose empty uid is what callers test.
TDAOCampanhaViruda::Campanha TDAOCampanhaViruda::MelhorCampanha(int produto, int pauta)
{
    QList<Campanha> candidatas;
    LeituraCsb l(m_db);
    // The price table is checked here rather than in SQL, because TCS_PAT holds a comma-separated
    // list.
    const auto junta = [&](FbStatement &st) {
        while (st.next())
            if (pautaAceita(textoCsb(st, "TCS_PAT"), pauta))
                candidatas << Campanha{st.value(QStringLiteral("TCS_COD")).toInt(), textoCsb(st, "TCS_UID"),
                                       Currency::fromVariant(st.value(QStringLiteral("TCS_PER")))};
    };
    {
        FbStatement st(l.tr, QStringLiteral("select TCS_COD, TCS_UID, TCS_PER, TCS_PAT from CASHBACKTIPO "
                                            "join CASHBACKTIPOITENS on TCI_TCS = TCS_COD where TCS_TIP = 'P' "
                                            "and TCS_SIT = 'A' and TCS_CSB = ? and TCI_PRO = ?"));
        st.setParam(0, m_programa);
        st.setParam(1, produto);
        st.execute();
        junta(st);
    }
    {
        FbStatement st(l.tr, QStringLiteral("select TCS_COD, TCS_UID, TCS_PER, TCS_PAT from CASHBACKTIPO "
                                            "where TCS_TIP = 'T' and TCS_SIT = 'A' and TCS_CSB = ?"));
        st.setParam(0, m_programa);
        st.execute();
        junta(st);
    }
    struct Filtro {
        Campanha campanha;
        QStringList condicoes;
    };
    // The filters are collected first and run against PRODUTO afterwards, once the campaign query
    // has been closed.
    QList<Filtro> filtros;
    {
        FbStatement st(l.tr, QStringLiteral("select TCS_COD, TCS_UID, TCS_PER, TCS_PAT, TCS_GRU, TCS_GRUJ, TCS_MAR, "
                                            "TCS_MARJ, TCS_CLO, TCS_CLOJ, TCS_COR from CASHBACKTIPO where TCS_TIP = 'F' "
                                            "and TCS_SIT = 'A' and TCS_CSB = ?"));
        st.setParam(0, m_programa);
        st.execute();
        QSet<QString> colunas;
        bool colunasLidas = false;
        while (st.next()) {
            if (!pautaAceita(textoCsb(st, "TCS_PAT"), pauta))
                continue;
            // The column names are read at most once per call, and only when a filter campaign
            // accepts the price table.
            if (!colunasLidas) {
                FbStatement c(l.tr, QStringLiteral("select trim(RDB$FIELD_NAME) from RDB$RELATION_FIELDS "
                                                   "where RDB$RELATION_NAME = 'PRODUTO'"));
                c.execute();
                while (c.next())
                    colunas.insert(c.value(0).toString().trimmed().toUpper());
                colunasLidas = true;
            }
            Filtro f{{st.value(QStringLiteral("TCS_COD")).toInt(), textoCsb(st, "TCS_UID"),
                      Currency::fromVariant(st.value(QStringLiteral("TCS_PER")))},
                     {}};
            bool valida = true;
            // The first column of each pair tells whether the filter is in use, the second holds
            // its JSON. One selection that fails the check drops the whole campaign: ignoring just
            // that filter would give cashback on products the campaign leaves out.
            for (const auto &[marca, json] : {std::pair{"TCS_GRU", "TCS_GRUJ"}, std::pair{"TCS_MAR", "TCS_MARJ"},
                                              std::pair{"TCS_CLO", "TCS_CLOJ"}}) {
                if (textoCsb(st, marca).isEmpty())
                    continue;
                QString condicao;
                const QString selecao = selecaoArmazenada(st.value(QLatin1String(json)));
                if (!selecaoSegura(selecao, colunas, condicao)) {
                    valida = false;
                    break;
                }
                if (!condicao.isEmpty())
                    f.condicoes << QStringLiteral("(%1)").arg(condicao);
            }
            const QString cores = textoCsb(st, "TCS_COR");
            if (valida && !cores.isEmpty()) {
                QStringList lista;
                // Each colour is converted to an integer and written back, so the stored text
                // itself never enters the SQL. One bad entry, even the empty one in "3,,5",
                // invalidates the campaign.
                for (const QString &c : cores.split(QLatin1Char(','))) {
                    bool ok = false;
                    const int cor = c.trimmed().toInt(&ok);
                    if (!ok) {
                        valida = false;
                        break;
                    }
                    lista << QString::number(cor);
                }
                if (valida)
                    f.condicoes << QStringLiteral("PRO_COR in (%1)").arg(lista.join(QLatin1Char(',')));
            }
            if (!valida) {
                qWarning().noquote() << "Cashback: campanha" << f.campanha.codigo
                                     << "com seleção de produtos inválida, desconsiderada";
                continue;
            }
            filtros << f;
        }
    }
    for (const Filtro &f : std::as_const(filtros)) {
        // The conditions have to be joined as SQL text, since columns and operators cannot be
        // parameters; each one has passed selecaoSegura or was built from integers. A product of a
        // campaign with colours 1 and 2 is tested with "PRO_COD = ? and PRO_COR in (1,2)". A
        // campaign without conditions matches any product that exists.
        QString sql = QStringLiteral("select first 1 1 from PRODUTO where PRO_COD = ?");
        for (const QString &c : f.condicoes)
            sql += QStringLiteral(" and ") + c;
        FbStatement st(l.tr, sql);
        st.setParam(0, produto);
        st.execute();
        if (st.next())
            candidatas << f.campanha;
    }
    Campanha melhor;
    bool achou = false;
    // Only a strictly higher percentage replaces the best so far, so a tie goes to the earlier
    // candidate: listed product, then general, then filter. The flag achou lets a first campaign
    // of zero percent or less win over having none.
    for (const Campanha &c : std::as_const(candidatas))
        if (!achou || c.percentual > melhor.percentual) {
            melhor = c;
            achou = true;
        }
    return melhor;
}

// A campaign found but without a uid counts as none, the same test CalculaCampanha applies.
bool TDAOCampanhaViruda::ExisteCampanha(int produto, int pauta)
{
    return !MelhorCampanha(produto, pauta).uid.isEmpty();
}

// Turns the sale's items into one line per campaign, with the deduction spread over them in
// proportion. The amounts keep their decimals here and are rounded to cents only when CorpoGerar
// writes them.
QList<TVOItemViruda> TDAOCampanhaViruda::CalculaCampanha(const QList<Item> &itens, int pauta, const Currency &total,
                                                         const Currency &deducao,
                                                         const std::function<bool(const QString &)> &pergunta)
{
    struct Linha {
        int codigo;
        QString uid;
        Currency valor;
    };
    QList<Linha> linhas;
    for (const Item &i : itens) {
        const Campanha c = MelhorCampanha(i.produto, pauta);
        // The share of the total left after the deduction. With total 100 and deducao 10 the
        // factor is 0.9, and an item of 50 counts as 45. A zero total would divide by zero, so the
        // items then keep their full value.
        const double fator = total == Currency() ? 1.0 : 1.0 - deducao.toDouble() / total.toDouble();
        const Currency parte = Currency::fromDouble(i.subtotal.toDouble() * fator);
        // Items are added up by campaign code, not by uid; two items of 45 and 18 under the same
        // campaign become one line of 63.
        auto it = std::find_if(linhas.begin(), linhas.end(), [&](const Linha &l) { return l.codigo == c.codigo; });
        if (it == linhas.end())
            linhas << Linha{c.codigo, c.uid, parte};
        else
            it->valor = it->valor + parte;
    }
    bool gera = false;
    // The question comes once for the whole sale, and only if some line has a campaign with a uid.
    // Without a callback the answer counts as no.
    if (std::any_of(linhas.cbegin(), linhas.cend(), [](const Linha &l) { return !l.uid.isEmpty(); }))
        gera = pergunta && pergunta(QStringLiteral("Deseja gerar cashback?"));
    QList<TVOItemViruda> r;
    // A refusal does not remove lines: they go out under CASHBACK_0 with their value. A sale with
    // at least one item therefore never gives an empty list, and Reserva will mark it for posting
    // even after a "no".
    for (const Linha &l : std::as_const(linhas))
        r << TVOItemViruda{gera && !l.uid.isEmpty() ? QString::number(l.codigo) : QStringLiteral("CASHBACK_0"),
                           l.valor};
    return r;
}

// --- the platform's client ---

TControllerCashbackViruda::TControllerCashbackViruda(FbDatabase &db, CashbackConfig config)
    : m_db(db), m_config(std::move(config))
{
    // A certificate file given by the caller wins; the installation's setting is read only when
    // there is none.
    if (m_config.arquivoCA.isEmpty())
        m_config.arquivoCA = configuracaoInstalacao(QStringLiteral("CASHBACK_CA_FILE"));
}

// Each call replaces the file, so it holds the last failure of its kind and no history. Without a
// folder, or when the file cannot be opened, nothing is written and the caller is not told.
void TControllerCashbackViruda::log(const QString &arquivo, const QStringList &linhas) const
{
    // The files carry the customer's document, name, birth date, phone and address: the
    // owner's alone, the folder too.
    constexpr QFileDevice::Permissions soDono = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (m_config.pastaLog.isEmpty())
        return;
    QDir().mkpath(m_config.pastaLog);
    QFile::setPermissions(m_config.pastaLog, soDono | QFileDevice::ExeOwner);
    QFile f(QDir(m_config.pastaLog).filePath(arquivo));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate, soDono)) {
        f.setPermissions(soDono);  // a file left by an older version kept its permissions
        f.write(linhas.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
    }
}

// Builds the whole JSON first and then cuts the empty fields out of the text. The uncut version
// goes to serializado, which Grava writes to its log; the bytes sent are the returned ones.
QByteArray TControllerCashbackViruda::CorpoGerar(const TVOVendaViruda &v, QByteArray *serializado)
{
    QJsonObject endereco{{QStringLiteral("city"), v.Cliente.Municipio},
                         {QStringLiteral("complement"), v.Cliente.Complemento},
                         {QStringLiteral("neighborhood"), v.Cliente.Bairro},
                         {QStringLiteral("number"), QString::number(v.Cliente.Numero)},
                         {QStringLiteral("state"), v.Cliente.UF},
                         {QStringLiteral("street"), v.Cliente.Endereco},
                         {QStringLiteral("zipCode"), v.Cliente.CEP}};
    QJsonObject cliente{{QStringLiteral("address"), QJsonArray{endereco}},
                        {QStringLiteral("birth_date"), dataViruda(v.Cliente.Nascimento)},
                        {QStringLiteral("document_number"), v.Cliente.Documento()},
                        {QStringLiteral("email"), v.Cliente.Email},
                        {QStringLiteral("gender"), generoViruda(v.Cliente.Sexo)},
                        {QStringLiteral("id"), QString()},
                        {QStringLiteral("name"), v.Cliente.Nome},
                        {QStringLiteral("phone"), v.Cliente.Celular()},
                        {QStringLiteral("type_customer"), v.Cliente.Tipo}};
    QJsonObject vendedor{{QStringLiteral("birth_date"), dataViruda(v.Vendedor.Nascimento)},
                         {QStringLiteral("code"), v.Vendedor.Codigo},
                         {QStringLiteral("document_number"), v.Vendedor.Documento()},
                         {QStringLiteral("email"), v.Vendedor.Email},
                         {QStringLiteral("gender"), generoViruda(v.Vendedor.Sexo)},
                         {QStringLiteral("name"), v.Vendedor.Nome},
                         {QStringLiteral("phone"), v.Vendedor.Celular()}};
    QJsonArray produtos;
    // The lines get their final rounding to cents here, after CalculaCampanha has added them up.
    for (const TVOItemViruda &i : v.Itens)
        produtos.append(QJsonObject{{QStringLiteral("id"), QString()},
                                    {QStringLiteral("identifier"), i.Codigo},
                                    {QStringLiteral("name"), QString()},
                                    {QStringLiteral("value_purchase"), i.Valor.roundTo(2).toDouble()}});
    // The discount is sent as 0 because CalculaCampanha has already taken the deductions off the
    // product lines.
    const QJsonObject corpo{{QStringLiteral("customer"), cliente},
                            {QStringLiteral("description_purchase"), v.Guia.Nome},
                            {QStringLiteral("dh_launch"), QString()},
                            {QStringLiteral("products"), produtos},
                            {QStringLiteral("seller"), vendedor},
                            {QStringLiteral("ticket_number"), somenteDigitosCsb(v.CodigoMovimento)},
                            {QStringLiteral("value_discount"), 0},
                            {QStringLiteral("value_rescue"), v.ValorResgatado.roundTo(2).toDouble()}};
    QByteArray t = QJsonDocument(corpo).toJson(QJsonDocument::Compact);
    if (serializado)
        *serializado = t;
    // The commas in these patterns depend on the key order, which QJsonObject keeps alphabetical;
    // a new or renamed key can leave a stray comma.
    // {"id":"","identifier":"7","name":"","value_purchase":45} becomes
    // {"identifier":"7","value_purchase":45}. Quotes inside a value are escaped in JSON, so a
    // customer's text cannot match a pattern.
    for (const char *vazio : {"\"products\":[],", ",\"phone\":\"\"", ",\"email\":\"\"", "\"address\":[],",
                              "\"id\":\"\",", ",\"name\":\"\"", ",\"description_purchase\":\"\"", ",\"dh_launch\":\"\""})
        t.replace(vazio, "");
    return t;
}

namespace {

RespostaHttp pedidoViruda(const TVirudaParametro &p, const CashbackConfig &c, const QByteArray &metodo,
                          const QString &url, const QByteArray &corpo)
{
    // The API key and the customer's data travel in every call: only over TLS.
    if (!url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
        // The refusal is returned like any other answer, with just erro filled in, and no request
        // is sent.
        RespostaHttp recusa;
        recusa.erro = QStringLiteral("O endereço do programa de cashback deve ser https.");
        return recusa;
    }
    TUtilEndpoint::Pedido pedido;
    pedido.metodo = metodo;
    pedido.url = url;
    pedido.corpo = corpo;
    pedido.timeoutMs = c.timeoutMs;
    pedido.arquivoCA = c.arquivoCA;
    pedido.userAgent = "insomnia/2021.4.1";
    pedido.cabecalhos = {QByteArrayLiteral("Content-Type: application/json"),
                         QByteArrayLiteral("Accept: text/html, */*"), "x-client-id: " + p.ID.toUtf8(),
                         "x-api-key: " + p.KEY.toUtf8()};
    return TUtilEndpoint::DoRequest(pedido);
}

// Cuts the protocol from the status line for messages: "HTTP/1.1 404 Not Found" gives "404 Not
// Found". A line without a space is returned whole.
QString textoStatusCsb(const RespostaHttp &r)
{
    const QString linha = r.linhaStatus.trimmed();
    const int i = linha.indexOf(QLatin1Char(' '));
    return i > 0 ? linha.mid(i + 1) : linha;
}

const QString kSemConexaoViruda = QStringLiteral("Não foi possível se conectar ao ambiente VIRUDA.");

} // namespace

// Posts one sale. The caller need only fill in the customer's document, the seller's code, the
// guide's document, the amounts, the lines and the movement code, because the three people are
// replaced by what the database holds now.
TVORetornoViruda TControllerCashbackViruda::Grava(int programa, TVOVendaViruda venda)
{
    TVORetornoViruda r;
    const TVirudaParametro p = TDAOCashbackViruda(m_db).GetCashbackById(programa);
    TDAOPessoa pessoas(m_db);
    venda.Cliente = pessoas.GetClienteById(venda.Cliente.Documento());
    venda.Vendedor = pessoas.GetVendedorById(venda.Vendedor.Codigo.toInt());
    // The guide is optional: without a document no query is made, and the empty name makes
    // CorpoGerar leave out the description.
    venda.Guia = venda.Guia.Documento().isEmpty() ? TVOPessoaViruda() : pessoas.GetGuiaById(venda.Guia.Documento());
    QByteArray serializado;
    const QByteArray corpo = CorpoGerar(venda, &serializado);
    const QString url = p.URL + QStringLiteral("/cashback");
    const RespostaHttp h = pedidoViruda(p, m_config, "POST", url, corpo);
    const QString titulo = QStringLiteral("Erro ao realizar lançamento de cashback!");
    // Status 0 means that no HTTP answer was obtained, so the transport's own error is shown. The
    // carriage return separates the lines of the message.
    if (h.status == 0) {
        r.Erro = kSemConexaoViruda + QLatin1Char('\r') + h.erro;
        return r;
    }
    // Created (201) as well as 200; a success without the ticket could not be cancelled, so
    // it goes to the failures below.
    if (h.status >= 200 && h.status < 300) {
        const QJsonObject o = QJsonDocument::fromJson(h.corpo).object();
        const QString id = o.value(QStringLiteral("id")).toVariant().toString();
        if (!id.isEmpty()) {
            r.Sucesso = true;
            r.Autenticacao = id;
            r.ValorCashback = moedaJsonCsb(o.value(QStringLiteral("value_cashback")));
            return r;
        }
    }
    const QString arquivo = QDir(m_config.pastaLog).filePath(QStringLiteral("JSON_GERAR.txt"));
    // An error nested this way has no plain text for the cashier, so request and answer go to the
    // log and the message names that file. The match is on raw bytes and needs the answer written
    // without blanks.
    if (h.corpo.contains("\"message\":{\"error\":{\"message\"")) {
        log(QStringLiteral("JSON_GERAR.txt"), {QStringLiteral("Json Request - POST ") + url, QString::fromUtf8(serializado),
                                              QStringLiteral("Json Result"), QString::fromUtf8(h.corpo)});
        r.Erro = titulo + QStringLiteral("\rInforme a Viruda o Log gerado em ") + arquivo;
        return r;
    }
    const QJsonObject o = QJsonDocument::fromJson(h.corpo).object();
    // A message that is plain text is meant for people: it is shown as it is and nothing is
    // logged.
    if (o.value(QStringLiteral("message")).isString()) {
        r.Erro = titulo + QLatin1Char('\r') + o.value(QStringLiteral("message")).toString();
        return r;
    }
    // What remains, including a success status without an id, is logged in full and shown with its
    // status and body.
    log(QStringLiteral("JSON_GERAR.txt"),
        {QStringLiteral("Json Request - POST ") + url, QString::fromUtf8(serializado),
         titulo + QLatin1Char('\r') + QString::number(h.status) + QLatin1Char('\r') + textoStatusCsb(h),
         QString::fromUtf8(h.corpo)});
    r.Erro = titulo + QLatin1Char('\r') + textoStatusCsb(h) + QLatin1Char('\r') + QString::fromUtf8(h.corpo);
    return r;
}

// Here id is the service's own ticket, the one Grava returned in Autenticacao, not the movement
// code.
TVORetornoViruda TControllerCashbackViruda::Cancela(int programa, const QString &id, const QString &motivo)
{
    TVORetornoViruda r;
    const TVirudaParametro p = TDAOCashbackViruda(m_db).GetCashbackById(programa);
    // The id becomes part of the path, so it is encoded: a slash inside it turns into %2F and does
    // not start another path segment.
    const QString url = p.URL + QStringLiteral("/cashback/") + QString::fromLatin1(QUrl::toPercentEncoding(id)) +
                        QStringLiteral("/cancel");
    const QByteArray corpo =
        QJsonDocument(QJsonObject{{QStringLiteral("reason"), motivo}}).toJson(QJsonDocument::Compact);
    const RespostaHttp h = pedidoViruda(p, m_config, "PUT", url, corpo);
    if (h.status == 0) {
        r.Erro = kSemConexaoViruda + QLatin1Char('\r') + h.erro;
        return r;
    }
    // Unlike Grava, only 200 counts as success. Autenticacao then carries a text for display, not
    // an id.
    if (h.status == 200) {
        const QJsonObject o = QJsonDocument::fromJson(h.corpo).object();
        r.Sucesso = true;
        r.Autenticacao = QStringLiteral("Cancelamento de cashback efetuada com sucesso!\r cashback_id --> ") +
                         o.value(QStringLiteral("id")).toVariant().toString() +
                         QStringLiteral(" | situacao_cashback --> ") +
                         o.value(QStringLiteral("situacao_cashback")).toVariant().toString();
        return r;
    }
    log(QStringLiteral("JSON_CANCELA.txt"), {QString::fromUtf8(h.corpo)});
    r.Erro = QStringLiteral("Erro ao realizar cancelamento de cashback!\r") + QString::fromUtf8(h.corpo);
    return r;
}

// Asks for the balance and the redemption rules of one customer. A document without digits returns
// at once with Erro empty, which is why Reserva keeps a fallback text for that case.
TVORetornoSaldoViruda TControllerCashbackViruda::Saldo(int programa, const QString &documento)
{
    TVORetornoSaldoViruda r;
    const QString digitos = somenteDigitosCsb(documento);
    if (digitos.isEmpty())
        return r;
    const TVirudaParametro p = TDAOCashbackViruda(m_db).GetCashbackById(programa);
    const RespostaHttp h =
        pedidoViruda(p, m_config, "GET", p.URL + QStringLiteral("/cashback/amount?document_number=") + digitos, {});
    if (h.status == 0) {
        r.Erro = kSemConexaoViruda + QLatin1Char('\r') + h.erro;
        return r;
    }
    if (h.status == 200) {
        const QJsonObject o = QJsonDocument::fromJson(h.corpo).object();
        // The status alone decides success. Fields missing from the answer become zero or false,
        // so an unreadable body reads as a balance of zero.
        r.Sucesso = true;
        r.SaldoCliente = moedaJsonCsb(o.value(QStringLiteral("amount")));
        r.PercentualVenda = moedaJsonCsb(o.value(QStringLiteral("percent_rescue_by_purchase")));
        r.Ilimitado = o.value(QStringLiteral("unlimited_ransom")).toBool();
        r.ValorMaximo = moedaJsonCsb(o.value(QStringLiteral("value_max_ransom")));
        r.ValorMinimo = moedaJsonCsb(o.value(QStringLiteral("value_min_ransom")));
        return r;
    }
    log(QStringLiteral("JSON_SALDO.txt"), {QStringLiteral("Erro ao realizar busca de saldo!\r") +
                                               QString::number(h.status) + QLatin1Char('\r') + textoStatusCsb(h),
                                           QString::fromUtf8(h.corpo)});
    // Status 422 is taken to mean that the customer is unknown to the service; any other failure
    // points to the configuration.
    r.Erro = h.status == 422 ? QStringLiteral("Cliente não cadastrado na Viruda")
                             : QStringLiteral("Erro ao consultar a Viruda, verificar a configuração.");
    return r;
}

// --- the redemption dialog ---

TMovVendaCashbackRules::TMovVendaCashbackRules(const TVORetornoSaldoViruda &saldo, const Currency &aPagar,
                                               const Currency &resgatado)
    : m_saldo(saldo), m_aPagar(aPagar), m_resgatado(resgatado)
{
    // The rule is chosen in this order: 1 unlimited, 3 a percentage of the purchase, 2 a minimum
    // and a maximum. Unlimited wins even if a percentage came as well.
    m_tipo = saldo.Ilimitado ? 1 : saldo.PercentualVenda > Currency() ? 3 : 2;
    // A redemption already made is proposed again unchanged; the calculation below is only for a
    // sale that has none.
    m_proposta = resgatado;
    if (resgatado != Currency())
        return;
    const Currency s = saldo.SaldoCliente;
    switch (m_tipo) {
    case 1:
        m_proposta = std::min(aPagar, s);
        break;
    case 3: {
        // With 200 to pay and 10 percent the limit is 20.00; a balance of 50 proposes 20.00 and a
        // balance of 15 proposes 15. It is rounded to cents as in Confirma, so the proposal does
        // not exceed the limit checked there.
        const Currency parte = Currency::fromDouble(aPagar.toDouble() * saldo.PercentualVenda.toDouble() / 100.0).roundTo(2);
        m_proposta = s >= parte ? parte : s;
        break;
    }
    default:
        // Nothing is proposed unless both the sale and the balance reach the minimum. With minimum
        // 10, maximum 50 and balance 60, a sale of 30 proposes 30, a sale of 80 proposes 50 and a
        // sale of 8 proposes nothing.
        if (aPagar >= saldo.ValorMinimo && saldo.ValorMinimo <= s)
            m_proposta = aPagar <= s && aPagar <= saldo.ValorMaximo ? aPagar : std::min(saldo.ValorMaximo, s);
        break;
    }
    // A negative balance or amount to pay would otherwise give a negative proposal, which Confirma
    // refuses.
    if (m_proposta < Currency())
        m_proposta = Currency();
}

QString TMovVendaCashbackRules::Titulo() const
{
    switch (m_tipo) {
    case 1:
        return QStringLiteral("RESGATE DE CASHBACK - (ILIMITADO)");
    case 3:
        return QStringLiteral("RESGATE DE CASHBACK - (") + FormatFloat(QStringLiteral(",0.##"), m_saldo.PercentualVenda) +
               QStringLiteral("% SOB A COMPRA)");
    default:
        return QStringLiteral("RESGATE DE CASHBACK -(MÍNIMO | MÁXIMO)");
    }
}

QString TMovVendaCashbackRules::Saldo() const
{
    return reaisCsb(m_saldo.SaldoCliente);
}

QString TMovVendaCashbackRules::Legenda1() const
{
    switch (m_tipo) {
    case 1:
        return QStringLiteral("Valor para resgate é");
    case 3:
        return QStringLiteral("Valor máximo para resgate:");
    default:
        return QStringLiteral("Valor mínimo para resgate: ");
    }
}

QString TMovVendaCashbackRules::Valor1() const
{
    switch (m_tipo) {
    case 1:
        return QStringLiteral("Ilimitado");
    case 3:
        // The percentage applies to the sale before redemption, so what was already redeemed is
        // added back: 20 redeemed and 80 still to pay at 10 percent show R$ 10,00, not R$ 8,00.
        return reaisCsb(Currency::fromDouble((m_resgatado + m_aPagar).toDouble() * m_saldo.PercentualVenda.toDouble() / 100.0));
    default:
        return reaisCsb(m_saldo.ValorMinimo);
    }
}

QString TMovVendaCashbackRules::Legenda2() const
{
    // Only the minimum and maximum rule has a second limit to show; the other rules leave this
    // line and its value empty.
    return m_tipo == 2 ? QStringLiteral("Valor máximo para resgate:") : QString();
}

QString TMovVendaCashbackRules::Valor2() const
{
    return m_tipo == 2 ? reaisCsb(m_saldo.ValorMaximo) : QString();
}

// Checks the amount typed against the balance, the sale and the rule in force, and changes
// nothing. The first failed check gives the message.
Result<> TMovVendaCashbackRules::Confirma(const Currency &valor) const
{
    if (valor < Currency())
        return Failure(QStringLiteral("Valor não pode ser negativo, favor verificar!"));
    // Zero is accepted before the limits are looked at, so a redemption can be given up even where
    // a minimum applies.
    if (valor == Currency())
        return {};
    // Both sides are compared in cents, so decimals beyond the second cannot refuse an amount
    // equal to the balance on screen.
    if (valor.roundTo(2) > m_saldo.SaldoCliente.roundTo(2))
        return Failure(QStringLiteral("Valor informado maior que o saldo, favor verificar!"));
    const Currency base = m_resgatado + m_aPagar; // what the sale asks before any redemption
    // The full sale may be redeemed: with 20 redeemed before and 80 to pay, 100 passes and 100.01
    // does not.
    if (base - valor < Currency())
        return Failure(QStringLiteral("Valor informado maior que a venda, favor verificar!"));
    const QString maximo = QStringLiteral("Valor informado maior que o máximo permitido, favor verificar!");
    if (m_tipo == 3
        && valor > Currency::fromDouble(base.toDouble() * m_saldo.PercentualVenda.toDouble() / 100.0).roundTo(2))
        return Failure(maximo);
    if (m_tipo == 2) {
        if (valor < m_saldo.ValorMinimo)
            return Failure(QStringLiteral("Valor informado menor que o mínimo permitido, favor verificar!"));
        if (valor > m_saldo.ValorMaximo)
            return Failure(maximo);
    }
    return {};
}

// --- the close of the sale ---

ServicoCashbackVenda::ServicoCashbackVenda(TFrmDM &dm, TControllerCashbackViruda &controller)
    : m_dm(dm), m_controller(controller)
{
}

// Prepares the cashback of a sale about to close. An empty text lets the sale go on, any other
// text is the reason to stop it. A sale without a valid programme also returns empty, with m_posta
// false, so Posta and Pedido then do nothing.
QString ServicoCashbackVenda::Reserva(VendaEmCurso &venda)
{
    // This must come before m_movimento is changed below: the hold of an earlier attempt is
    // deleted under the movement code it was written with.
    liberaReserva();
    m_posta = false;
    m_retorno = {};
    m_venda = {};
    m_programa = Propriedades(m_dm.QryPropriedade()).inteiro(QStringLiteral("PRS_PCSB"));
    const TClientDataSet &cab = venda.CDSCadastro();
    const Currency resgate = cab.FieldByName(QStringLiteral("MOV_CSB"))->AsCurrency();
    TDAOCashbackViruda dao(m_dm.Conexao());
    if (m_programa <= 0 || !dao.VerificaPlataforma(m_programa))
        return {};
    const QString documento = cab.FieldByName(QStringLiteral("MOV_INC"))->AsString().trimmed();
    // A redemption is taken from the balance the platform has now, not the one shown earlier.
    // The platform counts only what was posted to it: what the shop's other sales hold of the
    // customer's balance comes off it, under the customer's lock, and this sale's hold is written
    // in the same commit. The database decides which till got there first.
    m_movimento = cab.FieldByName(QStringLiteral("MOV_COD"))->AsInteger();
    // Without a redemption nothing is taken from the balance, so there is no lock, no hold and no
    // balance call.
    if (resgate > Currency()) {
        QString recusa;
        FbTransaction tr(m_dm.Conexao());
        try {
            retryOnConflict(
                tr,
                [&] {
                    // The block may run again after a conflict. A refusal left by the earlier
                    // attempt has to be cleared, and the transaction started again if that attempt
                    // ended it.
                    recusa.clear();
                    if (!tr.isActive())
                        tr.start();
                    // The lock has to come before the balance is read, or another till could write
                    // its hold in between. With a balance of 100, 70 held by other sales and 40
                    // asked, the first comparison passes (40 against 100) and the second fails (40
                    // against 30), so the message speaks of another till. The lock stays held
                    // during the web call.
                    const Currency outros =
                        ReservasSaldo::Trava(tr, OperacoesExternas::kCashback, documento, m_movimento);
                    const TVORetornoSaldoViruda s = m_controller.Saldo(m_programa, documento);
                    if (!s.Sucesso)
                        recusa = s.Erro.isEmpty() ? kSemConexaoViruda : s.Erro;
                    else if (resgate.roundTo(2) > s.SaldoCliente.roundTo(2))
                        recusa = QStringLiteral("Valor informado maior que o saldo, favor verificar!");
                    else if (resgate.roundTo(2) > s.SaldoCliente.roundTo(2) - outros)
                        recusa = QStringLiteral("Cashback do cliente %1 já foi utilizado em outro caixa! Favor "
                                                "atualizar a pesquisa.")
                                     .arg(documento);
                    else
                        ReservasSaldo::Grava(tr, OperacoesExternas::kCashback, documento, m_movimento, resgate);
                    // A refusal rolls back, which gives up the lock and leaves no hold behind.
                    if (recusa.isEmpty())
                        tr.commit();
                    else
                        tr.rollback();
                },
                ReservasSaldo::Tentativas());
        } catch (const std::exception &e) {
            // An exception becomes a refusal text after the rollback, so the caller has one way to
            // learn that the sale must stop.
            if (tr.isActive())
                tr.rollback();
            return errorText(e);
        }
        if (!recusa.isEmpty())
            return recusa;
        // Set only after the commit, so liberaReserva never tries to delete a hold that was not
        // stored.
        m_reservado = true;
    }
    // Only the keys of the people are kept; Grava looks up the rest when it posts.
    m_venda.Cliente.FDocumento = documento;
    m_venda.Vendedor.Codigo = cab.FieldByName(QStringLiteral("MOV_FUN"))->AsString().trimmed();
    if (TField *g = cab.FindField(QStringLiteral("MOV_ING")))
        m_venda.Guia.FDocumento = g->AsString().trimmed();
    m_venda.ValorResgatado = resgate;
    // False here means that there is at least one campaign to apply. Otherwise the item list stays
    // empty and only a redemption can cause a post.
    if (!dao.VerificaCampanha(m_programa)) {
        const Currency total = cab.FieldByName(QStringLiteral("MOV_TOP"))->AsCurrency();
        Currency deducao = cab.FieldByName(QStringLiteral("MOV_DEV"))->AsCurrency() - resgate;
        // ACR_DES takes the place of discount less surcharge when the dataset has it; adding both
        // would count them twice. Without it, a discount of 10 and a surcharge of 2 add 8 to the
        // deduction.
        if (TField *f = cab.FindField(QStringLiteral("ACR_DES")))
            deducao = deducao + f->AsCurrency();
        else
            deducao = deducao + cab.FieldByName(QStringLiteral("MOV_DES"))->AsCurrency() -
                      cab.FieldByName(QStringLiteral("MOV_ACR"))->AsCurrency();
        QList<TDAOCampanhaViruda::Item> itens;
        TClientDataSet &ds = venda.CDSItens();
        for (ds.First(); !ds.Eof(); ds.Next()) {
            // Cancelled items, marked "C", must not earn cashback; a dataset without that field
            // counts every item.
            if (TField *sit = ds.FindField(QStringLiteral("MOI_SIT")); sit && sit->AsString() == QLatin1String("C"))
                continue;
            TField *sub = ds.FindField(QStringLiteral("SUBTOTAL"));
            itens << TDAOCampanhaViruda::Item{ds.FieldByName(QStringLiteral("MOI_PRO"))->AsInteger(),
                                              sub ? sub->AsCurrency() : Currency()};
        }
        const int pauta = cab.FieldByName(QStringLiteral("MOV_EPT"))->AsInteger();
        // The question box opens here, after the hold was committed, so no other till waits on the
        // customer's lock while the cashier decides.
        m_venda.Itens = TDAOCampanhaViruda(m_dm.Conexao(), m_programa)
                            .CalculaCampanha(itens, pauta, total, deducao,
                                             [](const QString &t) { return Messages::confirm(t); });
    }
    // A redemption must be posted even with no campaign lines, or the service would not take it
    // from the balance.
    m_posta = !m_venda.Itens.isEmpty() || resgate > Currency();
    return {};
}

// Sends what Reserva prepared, under the code the sale now has. A failure does not throw, unlike
// in PostaPedido: it is left in m_retorno.erro. After a success m_posta is false, so a second call
// does not post again.
void ServicoCashbackVenda::Posta(int MOV_COD)
{
    if (!m_posta)
        return;
    m_venda.CodigoMovimento = QString::number(MOV_COD);
    const TVORetornoViruda r = m_controller.Grava(m_programa, m_venda);
    // Set after any attempt, failed ones included; whether it worked shows in an empty erro.
    m_retorno.respondeu = true;
    m_retorno.autenticacao = r.Autenticacao;
    m_retorno.gerado = r.ValorCashback;
    m_retorno.erro = r.Sucesso ? QString() : r.Erro;
    // A refused post may be tried again under the same code.
    m_posta = !r.Sucesso;
    // Taken, the platform counts the redemption: the hold has done its work. Refused, the hold
    // stays with the stored sale while its post is owed: the next sale's reserve must not drop it.
    if (r.Sucesso)
        liberaReserva();
    else
        m_reservado = false;
}

// Deletes this sale's hold if there is one. The flag is cleared only when the deletion worked, so
// after a failure the next Reserva or Libera tries again, and the error does not stop the sale.
void ServicoCashbackVenda::liberaReserva()
{
    if (!m_reservado)
        return;
    try {
        ReservasSaldo::Libera(m_dm.Conexao(), OperacoesExternas::kCashback, m_movimento);
        m_reservado = false;
    } catch (const std::exception &e) {
        // Left, the hold stops counting after its validity.
        qWarning().noquote() << "Cashback: reserva não apagada:" << m_movimento << errorText(e);
    }
}

QString ServicoCashbackVenda::Servico() const { return OperacoesExternas::kCashback; }

// Writes the prepared post as bytes that PostaPedido can read back. It has to be called after
// Reserva and before a successful Posta, which clears m_posta and would make this return nothing.
QByteArray ServicoCashbackVenda::Pedido(int MOV_COD)
{
    if (!m_posta)
        return {};
    QJsonArray itens;
    // Amounts are stored as text, not as JSON numbers, so they do not pass through a double and
    // come back exactly as they were.
    for (const TVOItemViruda &i : std::as_const(m_venda.Itens))
        itens.append(QJsonObject{{QStringLiteral("codigo"), i.Codigo}, {QStringLiteral("valor"), i.Valor.toPlainString()}});
    const QJsonObject o{
        {QStringLiteral("programa"), m_programa},
        {QStringLiteral("movimento"), MOV_COD},
        {QStringLiteral("cliente"), m_venda.Cliente.FDocumento},
        {QStringLiteral("vendedor"), m_venda.Vendedor.Codigo},
        {QStringLiteral("guia"), m_venda.Guia.FDocumento},
        {QStringLiteral("resgatado"), m_venda.ValorResgatado.toPlainString()},
        {QStringLiteral("itens"), itens},
    };
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Posts from the stored bytes alone and does not touch m_venda, m_programa or the hold, so it
// works on an object that never ran Reserva. The keys must stay equal to those Pedido writes: a
// key not found reads as empty or zero without an error.
void ServicoCashbackVenda::PostaPedido(int MOV_COD, const QByteArray &pedido)
{
    const QJsonObject o = QJsonDocument::fromJson(pedido).object();
    TVOVendaViruda venda;
    venda.Cliente.FDocumento = o.value(QStringLiteral("cliente")).toString();
    venda.Vendedor.Codigo = o.value(QStringLiteral("vendedor")).toString();
    venda.Guia.FDocumento = o.value(QStringLiteral("guia")).toString();
    venda.ValorResgatado = Currency::fromString(o.value(QStringLiteral("resgatado")).toString());
    venda.CodigoMovimento = QString::number(MOV_COD);
    for (const QJsonValue &v : o.value(QStringLiteral("itens")).toArray()) {
        const QJsonObject i = v.toObject();
        venda.Itens << TVOItemViruda{i.value(QStringLiteral("codigo")).toString(),
                                     Currency::fromString(i.value(QStringLiteral("valor")).toString())};
    }
    const TVORetornoViruda r = m_controller.Grava(o.value(QStringLiteral("programa")).toInt(), venda);
    m_retorno.respondeu = true;
    m_retorno.autenticacao = r.Autenticacao;
    m_retorno.gerado = r.ValorCashback;
    m_retorno.erro = r.Sucesso ? QString() : r.Erro;
    // Thrown last, so m_retorno already holds the failure when the caller catches it.
    if (!r.Sucesso)
        throw PdvError(r.Erro);
}

// Abandons the prepared cashback: the hold goes and later calls of Posta or Pedido do nothing. A
// hold left after a refused post is kept, because Posta has already cleared m_reservado for it.
void ServicoCashbackVenda::Libera()
{
    liberaReserva();
    m_posta = false;
    m_venda = {};
}

// --- the coupon cancel ---

bool CashbackServiceViruda::VerificaPlataforma(int programa)
{
    // A programme number of zero or less means none is configured, and the database is not asked.
    return programa > 0 && TDAOCashbackViruda(m_db).VerificaPlataforma(programa);
}

ServiceAnswer CashbackServiceViruda::VerificaCancelamento(int programa, const QString &venda, const QString &)
{
    // The platform has no question without effect; what can be checked is that it can be reached.
    if (venda.trimmed().isEmpty())
        return {};
    // Only the stored address is looked at and no request goes out. A programme that no longer
    // exists fails here too, since its URL reads as empty.
    if (TDAOCashbackViruda(m_db).GetCashbackById(programa).URL.isEmpty())
        return {false, kSemConexaoViruda};
    return {};
}

ServiceAnswer CashbackServiceViruda::Cancela(int programa, const QString &venda, const QString &motivo)
{
    // Here venda is the service's ticket and goes into the request path. The display text of a
    // success is dropped; the caller gets just the outcome and the error.
    const TVORetornoViruda r = m_controller.Cancela(programa, venda, motivo);
    return {r.Sucesso, r.Erro};
}
