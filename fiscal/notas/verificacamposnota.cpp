/*
 * Tests the data of one fiscal document and turns each fault into a text line. The two public
 * functions build a Verificacao for their model and run executa, which loads a header row through
 * cabecalho, checks dates, issuer and recipient, then calls produtos and transportador and finally
 * looks for the tax tables. cabecalho has to run first, because it sets the prefix that linhaDe
 * puts before every line. Its queries give columns from different tables the same names, so the
 * later checks read one set of keys whatever the origin. Checks do not stop at the first fault:
 * all lines gather in the caller's list.
 */
#include "verificacamposnota.h"
#include <platform/relogio.h>

#include "notafiscalxml_p.h"

#include <core/checkdigits.h>
#include <core/clientdataset.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/formats.h>
#include <core/sistema.h>
#include <core/textutils.h>
#include <core/transactionguard.h>
#include <core/validators.h>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QVariantMap>

using notafiscalxml::linha;

namespace {

using Linha = QVariantMap;

// Runs the query under its own TransactionGuard and gives the first row, or an empty map when
// there is none; callers test isEmpty() to tell a row that was not found. The keys of params must
// match the :NAMES in the SQL, without the colon.
Linha primeira(FbDatabase &db, const QString &sql, const QVariantMap &params)
{
    TransactionGuard leitura(db);
    FbStatement st(leitura.transaction(), sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        st.setParam(it.key(), it.value());
    st.execute();
    return st.next() ? linha(st) : Linha();
}

// The same as primeira for every row, in the order the SQL gives; no rows make an empty list, so
// the caller's loop simply does nothing.
QList<Linha> todas(FbDatabase &db, const QString &sql, const QVariantMap &params)
{
    TransactionGuard leitura(db);
    FbStatement st(leitura.transaction(), sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        st.setParam(it.key(), it.value());
    st.execute();
    QList<Linha> r;
    while (st.next())
        r << linha(st);
    return r;
}

// A column that is absent from the row or null reads as empty text. The checks rely on this: a row
// that was not found fails the tests for required fields instead of needing a test of its own.
QString t(const Linha &l, const char *c)
{
    return l.value(QLatin1String(c)).toString();
}

// True when the first eleven characters are one repeated digit; shorter text is never repeated.
// The check digits alone cannot refuse such numbers: for 11111111111 the first sum is 54, 540 mod
// 11 is 1, the second sum is 65, 650 mod 11 is 1, so both digits agree.
bool repetido(const QString &identidade)
{
    const QString onze = identidade.left(11);
    if (onze.size() != 11)
        return false;
    for (QChar d = u'0'; d <= u'9'; d = QChar(d.unicode() + 1))
        if (onze == QString(11, d))
            return true;
    return false;
}

// The registration refused by the check library; a library that cannot be loaded refuses nothing.
bool inscricaoRecusada(const QString &inscricao, const QString &uf, bool zeroInvalido)
{
    // The library's own message is dropped, since each caller adds its own line. zeroInvalido
    // travels as "S" or "N": the issuer and the recipient pass true, the carrier false.
    QString mensagem;
    return ValidaInscricaoEstadual(inscricao, uf.trimmed(), zeroInvalido ? QStringLiteral("S") : QStringLiteral("N"),
                                   mensagem)
           == InscricaoEstadualResultado::Recusada;
}

// The type may be stored as a word or as one letter. The comparison is exact, so the caller trims
// first.
bool ehCpf(const QString &tipo)
{
    return tipo == QLatin1String("CPF") || tipo == QLatin1String("F");
}
bool ehCnpj(const QString &tipo)
{
    return tipo == QLatin1String("CNPJ") || tipo == QLatin1String("J");
}

// Reads the customer typed in the dialog, by type and number together. The left join keeps a
// customer without a city, whose MUN_ columns then come back null and are reported by the city
// checks.
const QString kCliente = QStringLiteral(
    "select CLI_TIP, CLI_INF, CLI_PAS, CLI_INE, CLI_RAZ, CLI_END, CLI_BAI, CLI_ICM, MUN_NOM, MUN_EST, MUN_IBG "
    "from CLIENTE left outer join MUNICIPIO on MUN_COD = CLI_MUN where CLI_TIP = :TIP and CLI_INF = :INF");

// The columns cabecalho may fill in from the typed customer. They repeat the select list of
// kCliente; a column added there but not here would stay null for the origin "C".
const char *const kColunasCliente[] = {"CLI_PAS", "CLI_TIP", "CLI_INF", "CLI_INE", "CLI_RAZ", "CLI_END",
                                       "CLI_BAI", "CLI_ICM", "MUN_NOM", "MUN_EST", "MUN_IBG"};

// A 13-digit code whose last digit is its EAN-13 check digit; any other 13-character code fails.
bool ean13Valido(const QString &ean)
{
    // The caller passes only 13-character text. Example: in 1234567890128 the odd places add up to
    // 26 and the even ones to 22, 26 + 3 x 22 = 92, and 8 completes 100, so it passes.
    for (const QChar c : ean)
        if (!c.isDigit())
            return false;
    return ean.right(1) == DigitoEAN13(ean.left(12));
}

// Both models go through the same checks; the value picks the branches where their rules or the
// order of their lines differ.
enum class Modelo { NFe, NFCe };

// The state of one run, built on the stack by the public functions. Most members are references to
// the caller's objects, so it must not outlive that call. achados is the caller's own list, which
// is why lines already found survive an exception.
struct Verificacao {
    FbDatabase &db;
    const TClientDataSet &prop;
    const TSistema &sistema;
    const TDadosVerificaNota &d;
    QStringList &achados;
    Modelo modelo;
    // Set by cabecalho for a stored note and for an NF-e of origin "C"; otherwise it stays empty
    // and lines carry the fault's text alone.
    QString prefixo;
    // Size of achados when the run began, so that lines the caller already had are not counted in
    // the result.
    int inicial = 0;

    void linhaDe(const QString &texto) { achados << prefixo + texto; }

    int executa();
    Linha cabecalho(bool &clienteFalta);
    void produtos(const Linha &nota);
    void transportador(const Linha &nota);
};

// Gives the row that holds the document's header and customer, and sets prefixo where there is a
// number to show. clienteFalta becomes true only on the last path, when the typed customer has no
// row; the "N" path may return an empty row without setting it.
Linha Verificacao::cabecalho(bool &clienteFalta)
{
    const QString o = d.Origem;
    clienteFalta = false;
    if (o == QLatin1String("N")) {
        // NFS_DOF is renamed DOF_COD for the issuer's query in executa. The second MUNICIPIO join
        // is the carrier's city; its TRA_ names keep it from colliding with the customer's MUN_EST
        // and MUN_IBG.
        const Linha n = primeira(
            db,
            QStringLiteral("select NF.*, CLI.CLI_TIP, CLI.CLI_INF, CLI.CLI_PAS, CLI.CLI_INE, CLI.CLI_RAZ, CLI.CLI_END, "
                           "CLI.CLI_BAI, CLI.CLI_ICM, CM.MUN_NOM, CM.MUN_EST, CM.MUN_IBG, NF.NFS_DOF as DOF_COD, "
                           "TM.MUN_EST as TRA_MUN_EST, TM.MUN_IBG as TRA_MUN_IBG from NOTAFISCAL NF "
                           "left outer join CLIENTE CLI on CLI.CLI_TIP = NF.NFS_TPC and CLI.CLI_INF = NF.NFS_INC "
                           "left outer join MUNICIPIO CM on CM.MUN_COD = CLI.CLI_MUN "
                           "left outer join MUNICIPIO TM on TM.MUN_COD = NF.NFS_TMU where NF.NFS_COD = :COD"),
            {{QStringLiteral("COD"), notafiscalxml::inteiro64(d.NotaFiscal)}});
        prefixo = VerificaCamposNota::Nota(t(n, "NFS_SER"), t(n, "NFS_SUB"), t(n, "NFS_NRO"), QStringLiteral("N"));
        return n;
    }
    if (o == QLatin1String("C") && modelo == Modelo::NFe) {
        // The sale's number and date take the names NFS_NRO and NFS_DTE, so that the prefix and
        // the 30-day test read a sale as they read a note. An NFC-e of origin "C" does not come
        // here: it uses the typed customer below.
        Linha n = primeira(db,
                           QStringLiteral("select first 1 MOV_SEQ as NFS_NRO, MOV_DTE as NFS_DTE, CLI_TIP, CLI_INF, "
                                          "CLI_PAS, CLI_INE, CLI_RAZ, CLI_END, CLI_BAI, CLI_ICM, MUN_NOM, MUN_EST, "
                                          "MUN_IBG from MOVIMENTO left outer join CLIENTE on CLI_TIP = MOV_TPC and "
                                          "CLI_INF = MOV_INC left outer join MUNICIPIO on MUN_COD = CLI_MUN "
                                          "where MOV_DTF = :DTF and MOV_PEF = :PEF and MOV_MCF = :MCF and "
                                          "MOV_MOT = :MOT"),
                           {{QStringLiteral("DTF"), d.CXA_DTE},
                            {QStringLiteral("PEF"), d.CXA_PER},
                            {QStringLiteral("MCF"), d.CXA_COD},
                            {QStringLiteral("MOT"), d.MOV_MOT}});
        // The typed customer only fills gaps, column by column: a value that came with the sale
        // wins, and empty text counts as a value because only null is replaced. When the sale has
        // no customer row, all the columns come from the typed one.
        if (!d.CLI_INF.trimmed().isEmpty()) {
            const Linha c =
                primeira(db, kCliente, {{QStringLiteral("TIP"), d.CLI_TIP}, {QStringLiteral("INF"), d.CLI_INF}});
            for (const char *coluna : kColunasCliente)
                if (n.value(QLatin1String(coluna)).isNull())
                    n.insert(QLatin1String(coluna), c.value(QLatin1String(coluna)));
        }
        prefixo = VerificaCamposNota::Nota(QString(), QString(), t(n, "NFS_NRO"), QStringLiteral("C"));
        return n;
    }
    Linha c = primeira(db, kCliente, {{QStringLiteral("TIP"), d.CLI_TIP}, {QStringLiteral("INF"), d.CLI_INF}});
    clienteFalta = c.isEmpty();
    return c;
}

// Collects the products according to the origin, then applies the same NCM and EAN tests to each.
// A product that appears in two items is reported twice.
void Verificacao::produtos(const Linha &)
{
    const QString o = d.Origem;
    const bool digitados = o == QLatin1String("V") || o == QLatin1String("D");
    QList<Linha> lista;
    if (digitados) {
        // A typed code without a product row is skipped here, whereas the stored items below use a
        // left join: an item whose product is gone arrives with null columns and fails the NCM
        // test.
        for (const QString &codigo : d.mPRO_COD) {
            const Linha p =
                primeira(db, QStringLiteral("select PRO_CCP, PRO_CFI, PRO_EAN from PRODUTO where PRO_COD = :COD"),
                         {{QStringLiteral("COD"), notafiscalxml::inteiro64(codigo)}});
            if (!p.isEmpty())
                lista << p;
        }
    } else if (o == QLatin1String("N")) {
        lista = todas(db,
                      QStringLiteral("select PRO_CCP, PRO_CFI, PRO_EAN from NOTAFISCALITENS left outer join PRODUTO on "
                                     "PRO_COD = NFI_PRO where NFI_NFS = :COD order by NFI_COD"),
                      {{QStringLiteral("COD"), notafiscalxml::inteiro64(d.NotaFiscal)}});
    } else if (o == QLatin1String("C")) {
        // Items whose MOI_SIT is 'C' are left out. The coalesce keeps those with a null MOI_SIT,
        // since null <> 'C' is not true in SQL and would drop them.
        lista = todas(db,
                      QStringLiteral("select PRO_CCP, PRO_CFI, PRO_EAN from MOVIMENTO join MOVIMENTOITENS on MOI_MOV = "
                                     "MOV_COD left outer join PRODUTO on PRO_COD = MOI_PRO where MOV_DTF = :DTF and "
                                     "MOV_PEF = :PEF and MOV_MCF = :MCF and MOV_MOT = :MOT and "
                                     "coalesce(MOI_SIT, '') <> 'C'"),
                      {{QStringLiteral("DTF"), d.CXA_DTE},
                       {QStringLiteral("PEF"), d.CXA_PER},
                       {QStringLiteral("MCF"), d.CXA_COD},
                       {QStringLiteral("MOT"), d.MOV_MOT}});
    }
    const QString mascara = GetMascaraProduto(Propriedades(prop));
    // The full eight characters are required for an NFC-e and for stored items; an NF-e with typed
    // products only needs some NCM. Example: "2203" passes for an NF-e of origin "V" but fails for
    // an NFC-e of the same sale.
    const bool oito = modelo == Modelo::NFCe || !digitados;
    for (const Linha &p : lista) {
        const QString ccp = t(p, "PRO_CCP");
        const QString codigo = (mascara.isEmpty() ? ccp : MaskApply(mascara, ccp, QLatin1Char(' '))).trimmed();
        const QString produto = QStringLiteral(" [PRODUTO ") + codigo;
        const QString ncm = t(p, "PRO_CFI").trimmed();
        if (oito ? ncm.size() != 8 : ncm.isEmpty())
            linhaDe(produto
                    + (digitados
                           ? QStringLiteral("] --> Favor definir o NCM(Nomenclatura Comum do Mercosul) do Produto.")
                           : QStringLiteral("] --> Favor definir o NCM(Nomenclatura Comum do Mercosul) Completo do "
                                            "Produto.")));
        // A blank EAN is accepted. With 13 characters only the check digit can fail; any other
        // length is tested for 8, 12 or 14 alone. So "12345" gets the second line, and no EAN gets
        // both.
        const QString ean = t(p, "PRO_EAN").trimmed();
        if (ean.size() == 13 && !ean13Valido(ean))
            linhaDe(produto + QStringLiteral("] --> Favor informar EAN(Código de barras) válido."));
        if (!ean.isEmpty() && ean.size() != 8 && ean.size() != 12 && ean.size() != 13 && ean.size() != 14)
            linhaDe(produto + QStringLiteral("] --> Favor Informar EAN Trib. com 8,12,13,14 números."));
    }
}

// Brings the carrier into five local values, from the stored note or from the dialog's code, and
// then tests them alike. Without a carrier nothing is tested, not even the plate.
void Verificacao::transportador(const Linha &nota)
{
    const bool daNota = d.Origem == QLatin1String("N");
    QString identidade, documento, inscricao, ibge, uf;
    if (daNota) {
        identidade = t(nota, "NFS_TCN").trimmed();
        documento = SomenteNumeros(identidade);
        inscricao = SomenteNumeros(t(nota, "NFS_TIN"));
        ibge = t(nota, "TRA_MUN_IBG").trimmed();
        uf = t(nota, "TRA_MUN_EST").trimmed();
    } else {
        identidade = d.Transportadora.trimmed();
        bool numero = false;
        // The dialog's text must be the carrier's numeric code. Other text, or a code without a
        // row, leaves the document and the IBGE code empty, so the user gets the CNPJ/CPF and IBGE
        // lines instead of silence.
        const int codigo = identidade.toInt(&numero);
        if (numero) {
            const Linha c =
                primeira(db,
                         QStringLiteral("select TSP_INF, TSP_INE, MUN_IBG, MUN_EST from TRANSPORTADORA left "
                                        "outer join MUNICIPIO on MUN_COD = TSP_MUN where TSP_COD = :COD"),
                         {{QStringLiteral("COD"), codigo}});
            documento = SomenteNumeros(t(c, "TSP_INF"));
            inscricao = SomenteNumeros(t(c, "TSP_INE"));
            ibge = t(c, "MUN_IBG").trimmed();
            uf = t(c, "MUN_EST").trimmed();
        }
    }
    if (identidade.isEmpty())
        return;
    // The three document tests are lambdas because the two models run them in a different order,
    // and the order of the calls is the order of the lines shown.
    const auto t1 = [&] {
        if (documento.size() != 11 && documento.size() != 14)
            linhaDe(QStringLiteral("[TRANSPORTADOR] --> Favor definir CNPJ/CPF."));
    };
    // The length chooses the validator: 11 digits are a CPF, 14 a CNPJ. Other lengths were
    // reported by t1 and add nothing here.
    const auto t23 = [&] {
        if (documento.size() == 11 && !ValidarCPF(documento))
            linhaDe(QStringLiteral("[TRANSPORTADOR] --> Favor definir CPF."));
        if (documento.size() == 14 && !ValidarCNPJ(documento))
            linhaDe(QStringLiteral("[TRANSPORTADOR] --> Favor definir CNPJ."));
    };
    const auto t5 = [&] {
        if (repetido(documento))
            linhaDe(QStringLiteral("[TRANSPORTADOR] --> Favor definir CNPJ/CPF. Válido."));
    };
    // Only a stored note has these columns; for the other origins both are empty, so the plate
    // checks ask for daNota.
    const QString placa = t(nota, "NFS_PLC").trimmed();
    const QString ufPlaca = t(nota, "NFS_PUF").trimmed();
    // The plate missing beside a given UF is tested here for the NF-e only; for the NFC-e executa
    // does it among the issuer's lines.
    if (modelo == Modelo::NFe) {
        t1();
        t23();
        if (daNota && !ufPlaca.isEmpty() && placa.isEmpty())
            linhaDe(QStringLiteral("[TRANSPORTADOR] --> Favor definir PLACA."));
        t5();
    } else {
        t1();
        t5();
        t23();
    }
    // The state registration is tested only for a document longer than a CPF, and only when both
    // the registration and its state are known.
    if (!inscricao.isEmpty() && !uf.isEmpty() && documento.size() > 11 && inscricaoRecusada(inscricao, uf, false))
        linhaDe(QStringLiteral("IE do Transportador inválida"));
    if (ibge.isEmpty())
        linhaDe(QStringLiteral("[TRANSPORTADOR] --> Favor definir o código do IBGE."));
    // The plate's UF must be a row of ESTADO, so a mistyped one is reported like a missing one.
    if (daNota && !placa.isEmpty()
        && primeira(db, QStringLiteral("select EST_SIG from ESTADO where EST_SIG = :UF"),
                    {{QStringLiteral("UF"), ufPlaca}})
               .isEmpty())
        linhaDe(QStringLiteral("[TRANSPORTADOR] --> Favor definir a UF para a placa do veículo."));
}

// Runs the checks in the order in which their lines are to appear and gives the number of lines
// added. Moving a block changes the order the user sees.
int Verificacao::executa()
{
    inicial = int(achados.size());
    const QString o = d.Origem;
    bool clienteFalta = false;
    const Linha n = cabecalho(clienteFalta);
    // A stored note names its own series; every other origin uses the dialog's. If the series has
    // no row, the name, address, district and city below all read as empty and each adds its line.
    const Linha emitente = primeira(
        db,
        QStringLiteral("select DOF_INF, DOF_INE, DOF_RAZ, DOF_END, DOF_BAI, MUN_NOM, MUN_EST from DOCUMENTOFISCAL left "
                       "outer join MUNICIPIO on MUN_COD = DOF_MUN where DOF_COD = :COD"),
        {{QStringLiteral("COD"),
          o == QLatin1String("N") ? n.value(QStringLiteral("DOF_COD")) : QVariant(d.DocFiscal)}});

    // While true, the recipient block is skipped, so a customer who is not there does not bring a
    // line for each of its fields.
    bool semCliente = clienteFalta;
    if (modelo == Modelo::NFe) {
        if (clienteFalta && (o == QLatin1String("V") || o == QLatin1String("D")))
            linhaDe(QStringLiteral("[DESTINATÁRIO] --> Favor definir CNPJ/CPF."));
        if (o == QLatin1String("N") || o == QLatin1String("C")) {
            // The distance counts in both directions: 30 days before or after today passes, 31
            // fails. A missing date fails too.
            const QDate emissao = n.value(QStringLiteral("NFS_DTE")).toDate();
            if (!emissao.isValid() || qAbs(emissao.daysTo(Relogio::hoje())) > 30)
                linhaDe(QStringLiteral(" [NOTA FISCAL] --> Data de emissão a mais de 30 dias da data atual."));
        }
    } else {
        if (o == QLatin1String("N")) {
            // For a stored NFC-e the note itself tells whether the buyer was identified; an NFC-e
            // without a customer is accepted.
            semCliente = t(n, "NFS_INC").trimmed().isEmpty();
            const QString sentido = t(n, "NFS_SEN").trimmed();
            const QString cfop = t(n, "NFS_CFO").trimmed();
            if (sentido == QLatin1String("E") || sentido == QLatin1String("F") || sentido == QLatin1String("G"))
                linhaDe(VerificaCamposNota::Rejeicao(706));
            // The first digit matters only with an identified customer, while the list below
            // applies to every NFC-e note. Example: 6102 with a customer gets 707 and 725, without
            // one only 725.
            if (!semCliente && !cfop.startsWith(QLatin1Char('5')))
                linhaDe(VerificaCamposNota::Rejeicao(707));
            if (t(n, "NFS_FIN").trimmed() != QLatin1String("1"))
                linhaDe(VerificaCamposNota::Rejeicao(715));
            static const QStringList validos = {QStringLiteral("5101"), QStringLiteral("5102"), QStringLiteral("5103"),
                                                QStringLiteral("5104"), QStringLiteral("5115"), QStringLiteral("5405"),
                                                QStringLiteral("5656"), QStringLiteral("5667"), QStringLiteral("5933")};
            if (!validos.contains(cfop))
                linhaDe(VerificaCamposNota::Rejeicao(725));
        }
    }
    if (o == QLatin1String("N")) {
        const QDate saida = n.value(QStringLiteral("NFS_DTS")).toDate();
        // A date up to 30 December 1899 counts as not informed. Date and time must then be both
        // present or both absent; each half alone has its own line.
        const bool comData = saida.isValid() && saida > QDate(1899, 12, 30);
        const bool comHora = !t(n, "NFS_HRS").trimmed().isEmpty();
        if (comData && !comHora)
            linhaDe(QStringLiteral("[NOTA FISCAL] --> Informada a data de Saída/Entrada mas não informada a hora de "
                                   "Saída/Entrada."));
        if (!comData && comHora)
            linhaDe(QStringLiteral("[NOTA FISCAL] --> Informada a hora de Saída/Entrada mas não informado a data de "
                                   "Saída/Entrada."));
    }

    // Issuer.
    const QString cnpj = t(emitente, "DOF_INF");
    // A CNPJ whose digits amount to zero is refused without asking the validator.
    if (notafiscalxml::inteiro64(SomenteNumeros(cnpj)) == 0 || !ValidarCNPJ(cnpj))
        linhaDe(VerificaCamposNota::Rejeicao(207));
    if (t(emitente, "DOF_RAZ").trimmed().size() < 2)
        linhaDe(QStringLiteral(" [EMITENTE] --> Razão Social/Nome deve conter no mínimo 2 caracteres."));
    if (t(emitente, "DOF_END").trimmed().size() < 2)
        linhaDe(QStringLiteral(" [EMITENTE] --> Logradouro/Endereço deve conter no mínimo 2 caracteres."));
    if (t(emitente, "DOF_BAI").trimmed().size() < 2)
        linhaDe(QStringLiteral(" [EMITENTE] --> Bairro deve conter no mínimo 2 caracteres."));
    if (t(emitente, "MUN_NOM").trimmed().size() < 2)
        linhaDe(QStringLiteral(" [EMITENTE] --> Município deve conter no mínimo 2 caracteres."));
    // Unlike transportador, this does not depend on the note naming a carrier: a plate's UF
    // without the plate is enough.
    if (modelo == Modelo::NFCe && o == QLatin1String("N") && !t(n, "NFS_PUF").trimmed().isEmpty()
        && t(n, "NFS_PLC").trimmed().isEmpty())
        linhaDe(QStringLiteral(" [TRANSPORTADOR] --> Favor informar a placa."));
    if (inscricaoRecusada(t(emitente, "DOF_INE"), t(emitente, "MUN_EST"), true))
        linhaDe(VerificaCamposNota::Rejeicao(209));

    // Recipient.
    if (!semCliente) {
        const QString inf = t(n, "CLI_INF");
        const QString tipo = t(n, "CLI_TIP").trimmed();
        // The value 1 marks a customer in Brazil, whose document is checked. Any other value takes
        // the foreign branch, which checks no document but asks for the state "EX" and the IBGE
        // code 9999999.
        if (notafiscalxml::inteiro64(t(n, "CLI_PAS")) == 1) {
            // A document without digits gets one line and skips the validators. Otherwise the
            // stored type chooses the validator; a type that is neither CPF nor CNPJ has no check
            // digits tested.
            if (notafiscalxml::inteiro64(SomenteNumeros(inf)) == 0) {
                linhaDe(QStringLiteral("[DESTINATÁRIO] --> Favor definir CNPJ/CPF."));
            } else if (ehCpf(tipo)) {
                if (!ValidarCPF(inf))
                    linhaDe(VerificaCamposNota::Rejeicao(208));
            } else if (ehCnpj(tipo) && !ValidarCNPJ(inf)) {
                linhaDe(VerificaCamposNota::Rejeicao(208));
            }
            // Separate from the chain above, because a repeated digit can pass the check digits.
            if (repetido(inf))
                linhaDe(QStringLiteral("[DESTINATÁRIO] --> Favor definir CNPJ/CPF. Válido."));
        } else {
            if (t(n, "MUN_EST").trimmed() != QLatin1String("EX"))
                linhaDe(QStringLiteral(" [DESTINATÁRIO] --> Favor definir UF \"EX\" para NF-e fora do BRASIL."));
            if (t(n, "MUN_IBG").trimmed() != QLatin1String("9999999"))
                linhaDe(QStringLiteral("[DESTINATÁRIO] --> Favor definir IBGE \"9999999\" para NF-e fora do BRASIL."));
        }
        // From here on the tests hold for customers in Brazil and abroad.
        if (t(n, "MUN_NOM").trimmed().size() < 2)
            linhaDe(QStringLiteral("[DESTINATÁRIO] --> Município deve conter no mínimo 2 caracteres."));
        if (t(n, "MUN_IBG").trimmed().isEmpty())
            linhaDe(QStringLiteral("[DESTINATÁRIO] --> Favor definir o código do IBGE."));
        // The registration is tested only when CLI_ICM is "S"; for other customers its content is
        // ignored.
        if (t(n, "CLI_ICM").trimmed() == QLatin1String("S")
            && inscricaoRecusada(t(n, "CLI_INE"), t(n, "MUN_EST"), true))
            linhaDe(VerificaCamposNota::Rejeicao(210));
        if (t(n, "CLI_RAZ").trimmed().size() < 2)
            linhaDe(QStringLiteral("[DESTINATÁRIO] --> Razão Social/Nome deve conter no mínimo 2 caracteres."));
        if (t(n, "CLI_END").trimmed().size() < 2)
            linhaDe(QStringLiteral("[DESTINATÁRIO] --> Logradouro/Endereço deve conter no mínimo 2 caracteres."));
        if (t(n, "CLI_BAI").isEmpty())
            linhaDe(QStringLiteral("[DESTINATÁRIO] --> Favor definir o bairro."));
    }

    produtos(n);
    transportador(n);

    // The approximate-tax tables, looked for without creating their folder.
    const QDir ibpt(sistema.GetPathData() + QStringLiteral("IBPT/"));
    const QString uf = t(emitente, "MUN_EST").trimmed();
    // With a known issuer state, a file for that state must exist: "SP" looks for TabelaIBPTaxSP*.
    // With a blank state the folder alone is enough.
    if (!ibpt.exists()
        || (!uf.isEmpty()
            && ibpt.entryList({QStringLiteral("TabelaIBPTax") + uf + QLatin1Char('*')}, QDir::Files).isEmpty()))
        linhaDe(QStringLiteral(" [IBPT] --> Arquivos IBPT não encontrados, Favor verificar!"));
    return int(achados.size()) - inicial;
}

} // namespace

namespace VerificaCamposNota {

// Builds the prefix from the parts that are not blank. Each later part brings its own leading
// spaces, so without series and sub-series the text starts with them: number 57 of type "C" gives
// "  Venda: 57".
QString Nota(const QString &serie, const QString &subSerie, const QString &numero, const QString &tipo)
{
    QString r;
    if (!serie.trimmed().isEmpty())
        r += QStringLiteral("Série.: ") + serie.trimmed();
    if (!subSerie.trimmed().isEmpty())
        r += QStringLiteral("   Sub Série.: ") + subSerie.trimmed();
    if (!numero.trimmed().isEmpty()) {
        if (tipo == QLatin1String("N"))
            r += QStringLiteral("   Num.: ") + numero.trimmed();
        else if (tipo == QLatin1String("C") || tipo == QLatin1String("V"))
            r += QStringLiteral("  Venda: ") + numero.trimmed();
    }
    return r;
}

// The texts start with a space because linhaDe joins them directly to the prefix. A code used in a
// check needs its case here: the empty default would leave a line with the prefix alone.
QString Rejeicao(int codigo)
{
    switch (codigo) {
    case 207: return QStringLiteral(" --> Erro: [207] - CNPJ do Emitente Inválido");
    case 208: return QStringLiteral(" --> Erro: [208] - CNPJ do Destinatário Inválido");
    case 209: return QStringLiteral(" --> Erro: [209] - IE do Emitente Inválida");
    case 210: return QStringLiteral(" --> Erro: [210] - IE do Destinatário Inválida");
    case 706: return QStringLiteral(" --> Erro: [706] - NFC-e para operação de entrada");
    case 707: return QStringLiteral(" --> Erro: [707] - NFC-e para operação interestadual ou com o exterior");
    case 715: return QStringLiteral(" --> Erro: [715] - NFC-e com finalidade inválida");
    case 725: return QStringLiteral(" --> Erro: [725] - NFC-e com CFOP inválido");
    default: return {};
    }
}

int VerificaCamposNFe(FbDatabase &db, const TClientDataSet &propriedade, const TSistema &sistema,
                      const TDadosVerificaNota &dados, QStringList &achados)
{
    // The values are matched by position to the members of Verificacao, so reordering those means
    // changing both functions. The last {} is the empty prefix; inicial keeps its default until
    // executa sets it.
    Verificacao v{db, propriedade, sistema, dados, achados, Modelo::NFe, {}};
    return v.executa();
}

int VerificaCamposNFCe(FbDatabase &db, const TClientDataSet &propriedade, const TSistema &sistema,
                       const TDadosVerificaNota &dados, QStringList &achados)
{
    Verificacao v{db, propriedade, sistema, dados, achados, Modelo::NFCe, {}};
    return v.executa();
}

} // namespace VerificaCamposNota
