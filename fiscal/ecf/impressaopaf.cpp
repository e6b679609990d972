/*
 * Builds the reports a till prints as managerial reports on its fiscal printer: configuration,
 * program identification, issued DAVs, payment means, till statement and gift card receipt. Those
 * with database content read it through the connection's read transaction, turn the rows into
 * fixed-width lines with the LinhaPaf helpers and hand the list to the printer, mostly through
 * imprime. The report index comes from the station's ini file at each print. The till statement is
 * assembled by extrato from sections switched on by property flags. Its sales section may print
 * part of the list itself, so extrato can return just the tail.
 */
#include "impressaopaf.h"
#include <platform/relogio.h>

#include <fiscal/ecf/registrocaixa.h>
#include <fiscal/paf/dm_arquivoauxiliar.h>

#include <cloud/zeltonuvemapi.h>
#include <core/check.h>
#include <core/clientdataset.h>
#include <core/dateutils.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/files.h>
#include <core/formats.h>
#include <core/inifile.h>
#include <core/messages.h>
#include <core/screenhelpers.h>
#include <core/textutils.h>
#include <platform/ecf/pdvecf.h>
#include <platform/pdverror.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDebug>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <array>
#include <memory>
#include <utility>

namespace LinhaPaf {

// Gives exactly n characters: longer text is cut on the right and shorter text is filled with
// blanks, so Pad("CHEQUE", 15) is 6 letters and 9 blanks. The report columns rest on this. The
// test for n <= 0 is needed because QString::left takes a negative count as the whole text.
QString Pad(const QString &x, int n)
{
    return n <= 0 ? QString() : x.left(n).leftJustified(n, QLatin1Char(' '));
}

// The mask formats the amount and its length also sets the least width of the cell: "###,##0.00"
// gives 10 columns. rightJustified does not cut, so an amount longer than its mask keeps all its
// digits and pushes the rest of the line to the right.
QString Num(Currency valor, const QString &mascara)
{
    return FormatarMoeda(mascara, 1, false, valor).rightJustified(mascara.size(), QLatin1Char(' '));
}

// A negative count is raised to 0 and gives an empty string.
QString Dashes(int n)
{
    return QString(qMax(n, 0), QLatin1Char('-'));
}

QString Zeros(qint64 valor, int n)
{
    return PreencherZeros(n, true, valor);
}

} // namespace LinhaPaf

using namespace LinhaPaf;

namespace {

Currency valorImp(const QVariant &v)
{
    return Currency::fromVariant(v);
}

// A null column becomes empty text, so the fields of a left join that found no row print as blanks
// and still fill their width through Pad.
QString textoImp(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

// The transaction belongs to the connection and is lent by reference; the reports run their
// selects on it and never commit or close it.
FbTransaction &leituraImp(FbDatabase &db)
{
    return db.readTransaction();
}

// A value cell of the payment-means report: the amount right-aligned in 16 characters.
QString celulaMeio(Currency v)
{
    return (Espacos(16) + FormatFloat(QStringLiteral("#,###,###,##0.00"), v)).right(16);
}

// One row of the payment report: 15 columns of label, 16 of document name and 16 of amount, which
// add up to the 47 columns of the dashed rules around it.
QString linhaMeio(const QString &rotulo, Currency v)
{
    return Pad(rotulo, 15) + Pad(QStringLiteral("CUPOM FISCAL"), 16) + celulaMeio(v);
}

QString dataHoraImp(const QVariant &v)
{
    return FormatDateTime(QStringLiteral("dd/mm/yy hh:mm"), v.toDateTime());
}

// 30/12/1899 at midnight is the zero of the Delphi date type, so a column holding it carries no
// real moment. Null, invalid and zero dates all give false; extrato relies on this to tell a
// closed till from an open one.
bool depoisDoZero(const QVariant &v)
{
    const QDateTime d = v.toDateTime();
    return d.isValid() && d > QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

} // namespace

TImpressao::TServicos::~TServicos() = default;

TImpressao::TImpressao(TPdvECF &ecf, FbDatabase &conexao, const TClientDataSet &propriedade,
                       const TArquivoAuxiliar &auxiliar, TServicos &servicos)
    : m_ecf(ecf), m_conexao(conexao), m_propriedade(propriedade), m_auxiliar(auxiliar), m_servicos(servicos)
{
}

// Every read of the ini path goes through here, so that an empty path is reported through
// PDV_SERVICO_AUSENTE at the point of use and not taken for an ini file without settings.
const QString &TImpressao::iniEstacao() const
{
    if (m_ini.isEmpty())
        PDV_SERVICO_AUSENTE("ViduRID_PAF_ECF.ini");
    return m_ini;
}

int TImpressao::LocalizaGerencial() const
{
    return IndiceGerencial(iniEstacao());
}

// Reads the number of the managerial report to print under. A missing key falls back to "0" and
// gives index 0, while a key holding blank or non-numeric text leaves ok false and raises the
// error. Blanks around the number are accepted.
int TImpressao::IndiceGerencial(const QString &ini)
{
    const QString valor =
        TIniFile(ini).ReadString(QStringLiteral("Propriedade Sistema"), QStringLiteral("EdtRelatorioGerencial_Text"),
                                 QStringLiteral("0"));
    bool ok = false;
    const int indice = valor.trimmed().toInt(&ok);
    if (!ok)
        throw PdvError(QStringLiteral(" Nenhum Relatório Gerencial Programado, Favor Verificar!"));
    return indice;
}

// A property counts as switched on only when its text is exactly "S"; blank, lower case or
// anything else is off.
bool TImpressao::flag(const char *campo) const
{
    return Propriedades(m_propriedade).texto(QLatin1String(campo)) == QLatin1String("S");
}

// The common way out for the report lists. The index is looked up first, so a bad ini setting
// raises its error before the printer receives anything. MontaEstoqueDiario runs after the report,
// with the printer's own date and time, and is not reached when the report fails. Each call makes
// one separate report.
void TImpressao::imprime(const QStringList &linhas)
{
    const int indice = LocalizaGerencial();
    m_ecf.RelatorioGerencial(linhas, 1, indice);
    m_servicos.MontaEstoqueDiario(m_ecf.DataHora());
}

// Only "W" selects the first text; an empty or unknown PRS_PREQ prints as profile V.
void TImpressao::ParametroConfiguracao()
{
    QStringList l;
    l << Dashes(47) << QStringLiteral("          PARAMETROS DE CONFIGURACAO           ") << Dashes(47);
    if (Propriedades(m_propriedade).texto(QStringLiteral("PRS_PREQ")) == QLatin1String("W"))
        l << QStringLiteral("Perfil de Requisitos Configurado: W - UF: MS e PI");
    else
        l << QStringLiteral("Perfil de Requisitos Configurado: V - UF: SC");
    imprime(l);
}

// Collects the whole list before printing, so an error while it is being put together leaves the
// printer untouched. Most values come from m_auxiliar, the date of the report from the
// installation's configuration, and the checksums from the executable and the MD5 list on disk.
void TImpressao::IdentificacaoPAF_ECF()
{
    // Each value takes 33 columns after its label, cut or filled by Pad, so a long name or address
    // cannot run onto a second line.
    const auto valor = [](const char *rotulo, const QString &v) { return QLatin1String(rotulo) + Pad(v, 33); };
    const TArquivoAuxiliar &a = m_auxiliar;
    const QString cabecalho = QStringLiteral("             IDENTIFICACAO DO PAF-ECF          ");
    // m_executavel takes the place of the running program when it is set; otherwise the checksum
    // is taken from the application's own file.
    const QString executavel = m_executavel.isEmpty() ? QCoreApplication::applicationFilePath() : m_executavel;
    QStringList l;
    l << Dashes(47) << cabecalho << Dashes(47);
    l << valor("NUMERO LAUDO : ", a.NumLaudo.trimmed());
    l << valor("EMISSÃO LAUDO: ", configuracaoInstalacao(QStringLiteral("DataEmissaoLaudo")));
    l << Dashes(47) << QStringLiteral("             EMPRESA DESENVOLVEDORA            ");
    // The number is reduced to its digits first because the mask puts in its own dots, slash and
    // dash; stored punctuation would otherwise take up digit positions.
    l << valor("CNPJ         : ", MaskApply(QStringLiteral("99.999.999/9999-99;0; "), SomenteNumeros(a.CNPJZelto), QLatin1Char(' ')));
    l << valor("RAZAO SOCIAL : ", a.RazaoSocialZelto.trimmed());
    l << valor("ENDERECO     : ", a.EnderecoZelto.trimmed());
    l << valor("BAIRRO       : ", a.BairroZelto.trimmed());
    l << valor("MUNICIPIO    : ", a.MunicipioZelto.trimmed() + QStringLiteral("  UF: ") + a.UFZelto.trimmed());
    l << valor("TELEFONE     : ", a.TelefoneZelto.trimmed());
    l << valor("CONTATO      : ", a.ContatoZelto.trimmed());
    l << Dashes(47) << cabecalho;
    l << valor("APLICATIVO   : ", a.Aplicativo.trimmed());
    l << valor("VERSAO       : ", a.Versao.trimmed());
    l << valor("EXECUTAVEL   : ", QStringLiteral("VeziDAZOZO.exe"));
    // Without a file at that path the line still prints, with a blank value, and no checksum is
    // attempted.
    l << valor("MD5          : ", QFileInfo::exists(executavel) ? CalculaMD5(executavel, false) : QString());
    l << valor("ArqMD5.txt   : ", a.MD5TXT.trimmed());
    l << valor("VERSAO ER    : ", MaskApply(QStringLiteral("99.99;0 "), QStringLiteral("0206"), QLatin1Char(' ')));
    if (m_arqMD5.isEmpty())
        PDV_SERVICO_AUSENTE("ArqMD5.txt");
    // A list that cannot be opened adds no lines, and the report goes on with the serial number.
    // Only an empty path is reported, just above.
    QFile f(m_arqMD5);
    if (f.open(QIODevice::ReadOnly)) {
        // The records are of fixed width, and Latin-1 decoding keeps one character per byte, so
        // the positions used below hold even with accented names.
        for (const QString &linha : QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'))) {
            // Dropping the carriage return lets files with either kind of line ending give the
            // same text.
            const QString t = QString(linha).remove(QLatin1Char('\r'));
            // Only records starting with "N3" are listed. After those two characters come 50
            // positions of name, at 2 to 51, and 32 of checksum, at 52 to 83. The name is trimmed,
            // so a short one is followed by a single blank and then its checksum.
            if (t.startsWith(QLatin1String("N3")))
                l << t.mid(2, 50).trimmed() + QLatin1Char(' ') + t.mid(52, 32);
        }
    }
    l << valor("NUMERO SERIE : ", a.NumeroSerie.left(20));
    imprime(l);
}

// Returns false only when the period has no DAV, after telling the user. A failure while building
// or printing is thrown on to the caller, unlike in ImprimeExtratoCaixa, which shows the error and
// returns false.
bool TImpressao::ImprimeDavEmitidos(const QDate &Inicial, const QDate &Final)
{
    // The fields stand in print order, not in the order of the select: the title is column 5 and
    // the total column 2. The brace list that fills a Dav must follow this order.
    struct Dav {
        QString titulo;
        int seq;
        QDate dte;
        int cov;
        int coo;
        Currency tot;
    };
    // All rows are read before anything is printed, and the inner block ends the statement before
    // the message or the printer is used.
    QList<Dav> davs;
    {
        FbStatement st(leituraImp(m_conexao),
                       QStringLiteral("select DAV_SEQ, DAV_DTE, DAV_TOT, DAV_COV, DAV_COO, case DAV_FRM when 'C' then "
                                      "'CONDICIONAL' when 'P' then 'PED.  VENDA' when 'O' then 'ORCAMENTO  ' else '' end "
                                      "from DOCUMENTOAUXILIARVENDA where DAV_MOT = 2 and DAV_DTE between ? and ? "
                                      "order by DAV_SEQ"));
        // Both ends of the period are included, as between takes them in.
        st.setParam(0, Inicial);
        st.setParam(1, Final);
        st.execute();
        while (st.next())
            davs.append({textoImp(st.value(5)), st.value(0).toInt(), st.value(1).toDate(), st.value(3).toInt(),
                         st.value(4).toInt(), valorImp(st.value(2))});
    }
    // This comes before the input lock, so the user can still answer the message and the early
    // return has nothing to undo.
    if (davs.isEmpty()) {
        ExibeMensagemTipo(QStringLiteral("Não há DAV Emitidos para esta data!"), QStringLiteral("I"));
        return false;
    }
    // From here on each way out must release the lock: the catch block does it on failure, the
    // line after it on success.
    BloqueiaEntradaUsuario(true);
    try {
        QStringList l;
        l << Dashes(48) << Espacos(17) + QStringLiteral("DAV EMITIDOS")
          << QStringLiteral("Título     DAV   Emissão  COO D CCO C     Valor");
        // A document number takes 6 columns, five digits and a blank. Zero or less, as a null
        // column converts to, leaves the 6 columns empty, so the value column stays in place. A
        // full row is 10+1+5+1+8+1+6+6+10 = 48 columns, the length of the dashed rule.
        const auto contador = [](int v) { return v > 0 ? Zeros(v, 5) + QLatin1Char(' ') : Espacos(6); };
        for (const Dav &d : std::as_const(davs))
            l << Pad(d.titulo, 10) + QLatin1Char(' ') + Zeros(d.seq, 5) + QLatin1Char(' ')
                     + FormatDateTime(QStringLiteral("dd/mm/yy"), d.dte) + QLatin1Char(' ') + contador(d.cov)
                     + contador(d.coo) + Num(d.tot, QStringLiteral("###,##0.00"));
        imprime(l);
    } catch (...) {
        // Undone here; the failure goes on to the handler that shows and logs it.
        BloqueiaEntradaUsuario(false);
        throw;
    }
    BloqueiaEntradaUsuario(false);
    return true;
}

// Prints one block per day and then the totals of the period. Both queries share the column list
// and the filter, so a change to colunas or origem reaches days and period alike and the two stay
// comparable.
void TImpressao::ImprimeMeiosPagamentos(const QDate &Inicial, const QDate &Final)
{
    // The six sums are cash, cheque, credit card, debit card, store credit and all of them
    // together, and the code below reads them by these positions. MOV_TCT splits the card amount:
    // 10, 11, 12 and 30 are credit, 20, 21 and 22 debit. The last sum takes MCX_CRT whole, so a
    // card amount with another code counts there and in neither card line.
    const QString colunas = QStringLiteral(
        "sum(coalesce(MCX_DIN, 0)), sum(coalesce(MCX_CHQ, 0)), "
        "sum(case when MOV_TCT in (10, 11, 12, 30) then coalesce(MCX_CRT, 0) else 0 end), "
        "sum(case when MOV_TCT in (20, 21, 22) then coalesce(MCX_CRT, 0) else 0 end), sum(coalesce(MCX_RCB, 0)), "
        "sum(coalesce(MCX_DIN, 0) + coalesce(MCX_CHQ, 0) + coalesce(MCX_CRT, 0) + coalesce(MCX_RCB, 0))");
    // The joins are left joins, but the conditions on MOV_DTE and MOV_NFE drop rows without a
    // sale, so only sales of this printer's serial remain. The date tested is that of the
    // document, not that of the till.
    const QString origem = QStringLiteral(
        " from CAIXA left join MOVIMENTOCAIXA on MCX_DTA = CXA_DTA and MCX_PER = CXA_PER and MCX_TIP = 8 "
        "left join MOVIMENTO on MOV_DTF = MCX_DTA and MOV_PEF = MCX_PER and MOV_MCF = MCX_COD and MOV_MOT = 1 "
        "where cast(MOV_DTE as date) between ? and ? and MOV_NFE = ?");
    struct Dia {
        QDate data;
        std::array<Currency, 6> v;
    };
    QList<Dia> dias;
    {
        // Grouping by the date alone makes each row one whole day, in ascending order; the loop
        // that prints the blocks depends on both.
        FbStatement st(leituraImp(m_conexao), QStringLiteral("select cast(MOV_DTE as date), ") + colunas + origem
                                               + QStringLiteral(" group by 1 order by 1"));
        st.setParam(0, Inicial);
        st.setParam(1, Final);
        st.setParam(2, m_auxiliar.NumeroSerie20());
        st.execute();
        while (st.next()) {
            Dia d{st.value(0).toDate(), {}};
            // Column 0 is the date, so sum i is found in column i + 1 here, while the period query
            // below has no date and starts at column 0.
            for (int i = 0; i < 6; ++i)
                d.v[size_t(i)] = valorImp(st.value(i + 1));
            dias.append(d);
        }
    }
    std::array<Currency, 6> periodo{};
    {
        FbStatement st(leituraImp(m_conexao), QStringLiteral("select ") + colunas + origem);
        st.setParam(0, Inicial);
        st.setParam(1, Final);
        st.setParam(2, m_auxiliar.NumeroSerie20());
        st.execute();
        if (st.next())
            for (int i = 0; i < 6; ++i)
                periodo[size_t(i)] = valorImp(st.value(i));
    }

    const QString cabecalho = QStringLiteral("MEIO PAGTO.    DOCUMENTO                  TOTAL");
    const auto linhaData = [](const QDate &d) {
        return QStringLiteral("DATA: ") + FormatDateTime(QStringLiteral("dd/mm/yyyy"), d)
               + QStringLiteral(" ------------------------------");
    };
    // Closes a day's block. The 31 blanks and the 16 columns of celulaMeio put the sum under the
    // amounts of the rows above.
    const auto totalDia = [](QStringList &l, Currency v) {
        l << QStringLiteral("TOTAL DO DIA                   ----------------") << Espacos(31) + celulaMeio(v);
    };
    QStringList l;
    l << Dashes(47) << Espacos(15) + QStringLiteral("MEIOS DE PAGAMENTO") + Espacos(15);
    // Starting from the first day keeps the loop from closing a block before any row is printed.
    // With no rows, today's date heads a single block that has no payment lines and a zero total.
    QDate atual = dias.isEmpty() || !dias.first().data.isValid() ? Relogio::hoje() : dias.first().data;
    l << linhaData(atual) << cabecalho;
    Currency doDia;
    Currency acumulado;
    for (const Dia &d : std::as_const(dias)) {
        // A change of date closes the block before and opens the next. With days 1 and 2, the
        // total of day 1 is printed when day 2 arrives, and that of day 2 after the loop; without
        // that last call the final day would have no total.
        if (d.data != atual) {
            totalDia(l, doDia);
            l << linhaData(d.data) << cabecalho;
            atual = d.data;
        }
        l << linhaMeio(QStringLiteral("DINHEIRO"), d.v[0]) << linhaMeio(QStringLiteral("CHEQUE"), d.v[1]);
        // Both card lines whenever either has an amount: one line would lose the other.
        if (!d.v[2].isZero() || d.v[3].isZero())
            l << linhaMeio(QStringLiteral("CARTAO_CREDITO"), d.v[2]);
        // With debit 20.00 and no credit, only this card line is printed. With both at zero only
        // the credit line is, showing 0.00, so each day has at least one card line.
        if (!d.v[3].isZero())
            l << linhaMeio(QStringLiteral("CARTAO_DEBITO"), d.v[3]);
        l << linhaMeio(QStringLiteral("CREDIARIO"), d.v[4]);
        // Assigned, not added, because the row already holds the whole day; only acumulado sums
        // across days.
        doDia = d.v[5];
        acumulado += d.v[5];
    }
    totalDia(l, doDia);
    l << Dashes(47) << Pad(QStringLiteral("TOTAL ACUMULADO"), 31) + celulaMeio(acumulado) << Dashes(47)
      << QStringLiteral("TOTAL DO PERIODO SOLICITADO");
    l << linhaMeio(QStringLiteral("DINHEIRO"), periodo[0]) << linhaMeio(QStringLiteral("CHEQUE"), periodo[1])
      << linhaMeio(QStringLiteral("CARTAO_CREDITO"), periodo[2]) << linhaMeio(QStringLiteral("CARTAO_DEBITO"), periodo[3])
      << linhaMeio(QStringLiteral("CREDIARIO"), periodo[4]) << linhaMeio(QStringLiteral("SOMA TOTAL"), periodo[5]);
    imprime(l);
}

// Three-letter label of a till movement kind, used in the first 3 columns of the summary. A kind
// absent from the table, such as 28, gives an empty string, which the caller pads to blanks.
QString TImpressao::RotuloMovimento(int tipo)
{
    static const QHash<int, const char *> rotulos{
        {1, "Ini"},  {2, "Rec"},  {3, "Pag"},  {4, "Che"},  {5, "Rcb"},  {6, "RCr"},  {7, "ECr"},
        {8, "Ven"},  {9, "ETf"},  {10, "STf"}, {11, "OEn"}, {12, "OSa"}, {13, "EMv"}, {14, "VCa"},
        {15, "EPg"}, {16, "Dev"}, {17, "Ccr"}, {18, "Ecr"}, {99, "Fch"}};
    const char *r = rotulos.value(tipo, nullptr);
    return r ? QString::fromLatin1(r) : QString();
}

// Tipo decides two things: 0 asks the user first and, in extrato, limits the statement to this
// printer's documents; any other value prints at once and covers the whole till. A refusal and a
// failed print both return false, but only the failure shows an error.
bool TImpressao::ImprimeExtratoCaixa(const QDate &DataBase, int Periodo, int Tipo)
{
    if (Tipo == 0 && ExibeMensagemTipo(QStringLiteral("Deseja imprimir o extrato do caixa?"), QStringLiteral("C")) != mrYes)
        return false;
    BloqueiaEntradaUsuario(true);
    try {
        // extrato runs to its end before this imprime begins, yet it may already have sent earlier
        // parts from the sales section. A failure can therefore come after some paper has been
        // printed.
        imprime(extrato(DataBase, Periodo, Tipo));
    } catch (const std::exception &e) {
        try {
            // Closes a report the failure may have left open on the printer. It has its own try so
            // that an error in closing neither hides the first one nor skips the release of the
            // input lock below.
            m_ecf.FechaRelatorio();
        } catch (const std::exception &) {
            // Nothing was left open: the failure to show is the first one.
        }
        BloqueiaEntradaUsuario(false);
        Messages::error(QStringLiteral("Erro ao Imprimir o caixa!") + QLatin1Char('\r') + errorText(e));
        return false;
    }
    BloqueiaEntradaUsuario(false);
    return true;
}

// Reads the same ini key as IndiceGerencial by another rule: text that is not a number becomes 0,
// as QString::toInt gives on failure, and only -1 counts as no report programmed.
int TImpressao::IndiceRelatorioGerencial(const QString &ini)
{
    const int indice = TIniFile(ini)
                           .ReadString(QStringLiteral("Propriedade Sistema"), QStringLiteral("EdtRelatorioGerencial_Text"),
                                       QStringLiteral("0"))
                           .trimmed()
                           .toInt();
    if (indice == -1)
        throw PdvError(QStringLiteral(" Nenhum relatório gerencial programado, favor verificar!"));
    return indice;
}

// Errors take two routes. A report index that is not programmed is thrown to the caller, since the
// lookup stands outside the try. Anything that fails later, from a malformed message to the
// printer itself, is logged and returned as false, without a message to the user.
bool TImpressao::ImprimeRecargaCartaoPresenteECF(const QString &json)
{
    // A printer without a managerial report is the shop's to fix: the sender hears of it first.
    const int indice = IndiceRelatorioGerencial(iniEstacao());
    try {
        // Text that is not valid JSON yields an empty object, so it ends in the check below and
        // needs no test of its own.
        const QJsonObject r = QJsonDocument::fromJson(json.toUtf8()).object();
        // This is Qt's date format, where MM is the month; the masks given to FormatDateTime in
        // this code write the month as mm.
        const QDate data = QDate::fromString(r.value(QStringLiteral("FMCRP_DTA")).toString(), QStringLiteral("dd/MM/yyyy"));
        // The three numeric fields must be JSON numbers. Without the test, a missing or quoted one
        // would turn silently into 0 and give a receipt with a zero balance or a search for
        // movement 0.
        if (!data.isValid() || !r.value(QStringLiteral("FMCRP_PER")).isDouble() ||
            !r.value(QStringLiteral("FMCRP_MCX")).isDouble() || !r.value(QStringLiteral("FMCRP_SLD")).isDouble())
            throw PdvError(QStringLiteral("Recibo de cartão presente inválido: ") + json);
        const QStringList linhas = corpoRecargaCartaoPresente(data, r.value(QStringLiteral("FMCRP_PER")).toInt(),
                                                              r.value(QStringLiteral("FMCRP_MCX")).toInt(),
                                                              Currency::fromDouble(r.value(QStringLiteral("FMCRP_SLD")).toDouble()));
        m_ecf.RelatorioGerencial(linhas, 1, indice);
        m_servicos.MontaEstoqueDiario(m_ecf.DataHora());
    } catch (const std::exception &e) {
        try {
            m_ecf.FechaRelatorio();
        } catch (const std::exception &) {
            // Nothing was left open: the failure to log is the first one.
        }
        qWarning().noquote() << "Recibo de recarga de cartão presente não impresso:" << errorText(e);
        return false;
    }
    return true;
}

// Builds the receipt from the till movement found by date, period and number. The branch data and
// payments are read from the database, but saldo is printed as received. A missing movement is an
// error, while a missing branch only leaves its texts blank.
QStringList TImpressao::corpoRecargaCartaoPresente(const QDate &data, int periodo, int lancamento, Currency saldo)
{
    FbTransaction &t = leituraImp(m_conexao);
    const QString S = Dashes(47);
    const QString B = Espacos(47);
    QString razao, inscricao, municipio, estado;
    {
        // The branch is the one whose code is stored in the PROPRIEDADE row PRS_COD. The left join
        // keeps its name and registration even when the city is not found.
        FbStatement st(t, QStringLiteral("select FIL_RAZ, FIL_INF, MUN_NOM, MUN_EST from FILIAL left join MUNICIPIO on "
                                         "MUN_COD = FIL_MUN where FIL_COD = (select PRP_INT from PROPRIEDADE where "
                                         "PRP_COD = 'PRS_COD')"));
        st.execute();
        if (st.next()) {
            razao = textoImp(st.value(0));
            inscricao = textoImp(st.value(1));
            municipio = textoImp(st.value(2));
            estado = textoImp(st.value(3));
        }
    }
    QStringList l;
    {
        FbStatement st(t, QStringLiteral("select MCX_INT, MCX_VLR, MCX_DIN, MCX_CHQ, MCX_CRT, MCX_DPT, MCX_PIX from "
                                         "MOVIMENTOCAIXA where MCX_DTA = ? and MCX_PER = ? and MCX_COD = ?"));
        st.setParam(0, data);
        st.setParam(1, periodo);
        st.setParam(2, lancamento);
        st.execute();
        // Raised before any line reaches the printer; ImprimeRecargaCartaoPresenteECF logs it and
        // returns false.
        if (!st.next())
            throw PdvError(QStringLiteral("Movimento de caixa %1 de %2 período %3 não encontrado.")
                               .arg(lancamento)
                               .arg(data.toString(QStringLiteral("dd/MM/yyyy")))
                               .arg(periodo));
        const Currency valor = valorImp(st.value(1));
        const QString m = QStringLiteral("####,##0.00");
        l << Pad(razao, 48) << S;
        l << QStringLiteral("                CARTAO PRESENTE                ") << S;
        l << QStringLiteral("Codigo do cartao  Valor recarga Saldo do cartao");
        // The widths 17+1+13+1+15 make 47 columns, in line with the rules. Both masks also fix the
        // width of their cell, so shortening one would move the columns from under the heading.
        l << Pad(textoImp(st.value(0)), 17) + QLatin1Char(' ') + Num(valor, QStringLiteral("#,###,###0.00")) +
                 QLatin1Char(' ') + Num(saldo, QStringLiteral("###,###,###0.00"))
          << S;
        l << B << QStringLiteral("PAGAMENTO                                      ") << S;
        l << QStringLiteral("Caixa               Período          Lançamento");
        l << data.toString(QStringLiteral("dd/MM/yyyy")) + Espacos(14) + Zeros(periodo, 3) + Espacos(16) +
                 Zeros(lancamento, 4);
        l << B;
        l << QStringLiteral("                          Dinheiro: ") + Num(valorImp(st.value(2)), m);
        l << QStringLiteral("                            Cheque: ") + Num(valorImp(st.value(3)), m);
        l << QStringLiteral("                            Cartao: ") + Num(valorImp(st.value(4)), m);
        l << QStringLiteral("                          Deposito: ") + Num(valorImp(st.value(5)), m);
        l << QStringLiteral("                               Pix: ") + Num(valorImp(st.value(6)), m);
        l << QStringLiteral("                             TOTAL: ") + Num(valor, m) << S;
    }
    {
        // Only the rows with MCRC_PAR = 1 are listed, and the amount printed is MCRC_TOT.
        FbStatement st(t, QStringLiteral("select ADC_NOM, BDC_NOM, MCRC_TPA, MCRC_TOT from MOVIMENTOCAIXARECEBERCARTAO "
                                         "left join ADMINISTRADORACARTAO on ADC_COD = MCRC_ADC left join BANDEIRACARTAO "
                                         "on BDC_COD = MCRC_BAN where MCRC_DTA = ? and MCRC_PER = ? and MCRC_MCX = ? "
                                         "and MCRC_PAR = 1 order by MCRC_COD"));
        st.setParam(0, data);
        st.setParam(1, periodo);
        st.setParam(2, lancamento);
        st.execute();
        bool titulo = false;
        while (st.next()) {
            // std::exchange gives the old value and sets the flag, so the heading is printed with
            // the first row only. The same flag then decides on the closing rule, and a receipt
            // without cards shows no card section.
            if (!std::exchange(titulo, true))
                l << B << QStringLiteral("CARTÃO ========================================") << S
                  << QStringLiteral("Rede         Bandeira      Parcelas       Valor");
            l << Pad(textoImp(st.value(0)), 12) + QLatin1Char(' ') + Pad(textoImp(st.value(1)), 13) + QLatin1Char(' ') +
                     Pad(textoImp(st.value(2)), 8) + QLatin1Char(' ') +
                     Num(valorImp(st.value(3)), QStringLiteral("####,##0.00"));
        }
        if (titulo)
            l << S;
    }
    {
        FbStatement st(t, QStringLiteral("select CHQ_DTV, CHQ_BCO, CHQ_AGE, CHQ_CTA, CHQ_NRO, CHQ_VLR from CHEQUE where "
                                         "CHQ_DTA = ? and CHQ_PER = ? and CHQ_MCX = ? order by CHQ_COD"));
        st.setParam(0, data);
        st.setParam(1, periodo);
        st.setParam(2, lancamento);
        st.execute();
        bool titulo = false;
        while (st.next()) {
            // The heading appears with the first cheque only, as in the card section. A row is
            // 10+1+3+1+4+1+11+1+6+1+8 = 47 columns.
            if (!std::exchange(titulo, true))
                l << B << QStringLiteral("CHEQUES =======================================") << S
                  << QStringLiteral("Vencimento Bco Age  Conta       Numero    Valor");
            l << st.value(0).toDate().toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ') +
                     Pad(textoImp(st.value(1)), 3) + QLatin1Char(' ') + Pad(textoImp(st.value(2)), 4) + QLatin1Char(' ') +
                     Pad(textoImp(st.value(3)), 11) + QLatin1Char(' ') + Pad(textoImp(st.value(4)), 6) + QLatin1Char(' ') +
                     Num(valorImp(st.value(5)), QStringLiteral("####0.00"));
        }
        if (titulo)
            l << S;
    }
    // The place-and-date line carries the day of printing, which may differ from the movement's
    // date shown above it.
    const QDate hoje = Relogio::hoje();
    l << Pad(municipio + QLatin1Char('/') + estado + QStringLiteral(", ") + hoje.toString(QStringLiteral("dd")) +
                 QStringLiteral(" de ") + NomeMes(hoje.month()) + QStringLiteral(" de ") +
                 hoje.toString(QStringLiteral("yyyy")),
             48);
    l << B << B << B << S;
    l << Pad(razao, 48);
    l << Pad(QStringLiteral("CNPJ: ") + MascaraCPFCNPJ(SomenteNumeros(inscricao), QStringLiteral("CNPJ")), 48) << S;
    return l;
}

// Totals the till's sales by payment condition and then by payment form. An empty serie covers all
// printers. extratoVendas appends the result below its own totals.
QStringList TImpressao::totalizacoes(FbTransaction &t, const QDate &D, int P, const QString &serie)
{
    // With a serial the sales are this printer's only, as the sales list above the totals.
    const QString doEcf = serie.isEmpty() ? QString() : QStringLiteral(" and MOV.MOV_NFE = :S");
    // Prepares, binds and runs one query. The parameters are named, so :D may occur twice in a
    // query and is still bound once. S is bound under the same condition that puts doEcf in the
    // text, and the two must change together.
    const auto consulta = [&](const QString &sql) {
        auto st = std::make_unique<FbStatement>(t, sql);
        st->setParam(QStringLiteral("D"), D);
        st->setParam(QStringLiteral("P"), P);
        if (!serie.isEmpty())
            st->setParam(QStringLiteral("S"), serie);
        st->execute();
        return st;
    };
    // Value of a document's items, quantity times price, counting only items with MOI_DTE filled.
    // The outer coalesce makes a document without such items count as 0 and not as null, which
    // would wipe out its adjustment in the sums.
    const QString itens = QStringLiteral("coalesce((select sum(I.MOI_QTD * I.MOI_PRU) from MOVIMENTOITENS I "
                                         "where I.MOI_MOV = MOV.MOV_COD and I.MOI_DTE is not null), 0)");
    const QString m = QStringLiteral("##,##0.00");
    QStringList l;

    // By payment condition, then the returns.
    Currency bruto, liquido;
    {
        // The inner select works out one gross and one adjustment per sale, and the outer one sums
        // them by condition. Items of 100.00 with MOV_ACR 5.00 and MOV_DES 10.00 give a gross of
        // 100.00 and a net of 95.00.
        auto st = consulta(QStringLiteral("select V.MOV_CDP, V.CDP_NOM, cast(coalesce(sum(V.BRUTO), 0) as numeric(15,2)), "
                                          "cast(coalesce(sum(V.BRUTO + V.AJUSTE), 0) as numeric(15,2)) from (select "
                                          "MOV.MOV_CDP, CDP.CDP_NOM, %1 as BRUTO, coalesce(MOV.MOV_ACR, 0) + "
                                          "coalesce(MOV.MOV_VFR, 0) - coalesce(MOV.MOV_DSP, 0) - coalesce(MOV.MOV_DES, 0) "
                                          "- coalesce(MOV.MOV_DAD, 0) as AJUSTE from MOVIMENTO MOV left join CONDICAOPAGTO "
                                          "CDP on CDP.CDP_COD = MOV.MOV_CDP and CDP.CDP_FLJ = MOV.MOV_FLJ where "
                                          "MOV.MOV_DTF = :D and MOV.MOV_PEF = :P and MOV.MOV_MOT = 1%2) V "
                                          "group by V.MOV_CDP, V.CDP_NOM order by V.MOV_CDP")
                               .arg(itens, doEcf));
        bool cabecalho = false;
        while (st->next()) {
            // Prints the heading with the first condition only.
            if (!std::exchange(cabecalho, true))
                l << QStringLiteral("TOTALIZACAO POR CONDICAO DE PAGAMENTO =========");
            const Currency b = valorImp(st->value(2));
            const Currency lq = valorImp(st->value(3));
            l << Zeros(st->value(0).toInt(), 2) + QLatin1Char(' ') + Pad(textoImp(st->value(1)), 10) + QLatin1Char(' ')
                     + Num(b, m) + QStringLiteral(" - ") + Num(lq, m) + QStringLiteral(" = ") + Num(lq - b, m);
            // These totals cover sales alone; returns are taken off once, in the total line below.
            bruto += b;
            liquido += lq;
        }
    }
    Currency devolucao;
    {
        auto st = consulta(QStringLiteral("select cast(coalesce(sum(%1), 0) as numeric(15,2)) from MOVIMENTO MOV where "
                                          "MOV.MOV_DTF = :D and MOV.MOV_PEF = :P and MOV.MOV_MOT = 8%2")
                               .arg(itens, doEcf));
        if (st->next())
            devolucao = valorImp(st->value(0));
    }
    // A return total above zero gets its own row under code 00 and is then taken from both gross
    // and net. Anything else is reset to zero, so it cannot raise the totals.
    if (devolucao > Currency())
        l << QStringLiteral("00 DEVOLUCAO  ") + Num(devolucao, m) + QStringLiteral(" - ") + Num(devolucao, m)
                 + QStringLiteral(" = ") + Num(Currency(), m);
    else
        devolucao = Currency();
    l << Dashes(47)
      << QStringLiteral("Total") + Espacos(9) + Num(bruto - devolucao, m) + QStringLiteral(" - ")
             + Num(liquido - devolucao, m) + QStringLiteral(" = ") + Num(liquido - bruto, m);

    // By payment form: at sight and on term, with what a return left over on the sale.
    const auto parcelas = [&](const char *vencimento) {
        // One conditional sum, used five times with a different condition. Amounts that do not
        // match count as 0, so a single pass over the instalments fills all five forms.
        const QString soma = QStringLiteral("coalesce(sum(case when %1 then MOP.MOP_VLR else 0 end), 0)");
        // The comparison sign goes in as text: "=" takes instalments due on the till's own date,
        // ">" those due later, and one due earlier falls in neither. The five sums are cash,
        // cheque, debit card, credit card and store credit, the same order as the formas table
        // below.
        auto st = consulta(QStringLiteral("select %2, %3, %4, %5, %6 from MOVIMENTO MOV left join MOVIMENTOPARCELAS MOP "
                                          "on MOP.MOP_MOV = MOV.MOV_COD where MOV.MOV_DTF = :D and MOV.MOV_PEF = :P and "
                                          "MOV.MOV_MOT = 1 and MOP.MOP_DTV %1 :D%7")
                               .arg(QLatin1String(vencimento), soma.arg(QStringLiteral("MOP.MOP_FPA = 1")),
                                    soma.arg(QStringLiteral("MOP.MOP_FPA = 2")),
                                    soma.arg(QStringLiteral("MOP.MOP_FPA = 3 and MOV.MOV_TCT in (20, 21, 22)")),
                                    soma.arg(QStringLiteral("MOP.MOP_FPA = 3 and MOV.MOV_TCT in (10, 11, 12, 30)")),
                                    soma.arg(QStringLiteral("MOP.MOP_FPA in (4, 6, 7, 8)")), doEcf));
        std::array<Currency, 5> v{};
        if (st->next())
            for (int i = 0; i < 5; ++i)
                v[size_t(i)] = valorImp(st->value(i));
        return v;
    };
    const auto vista = parcelas("=");
    const auto prazo = parcelas(">");
    // Adds up what returns took beyond the sale's MOV_TOP, as a negative amount: MOV_TOP 30.00
    // with MOV_DEV 50.00 gives -20.00. Sales whose return does not exceed it count as 0.
    const auto sobra = [&](const char *formas) {
        auto st = consulta(QStringLiteral("select coalesce(sum(case when MOV.MOV_DEV > MOV.MOV_TOP then "
                                          "coalesce(MOV.MOV_TOP, 0) - coalesce(MOV.MOV_DEV, 0) else 0 end), 0) from "
                                          "MOVIMENTO MOV where MOV.MOV_DTF = :D and MOV.MOV_PEF = :P and MOV.MOV_MOT = 1 "
                                          "and MOV.MOV_FPA in (%1)%2")
                               .arg(QLatin1String(formas), doEcf));
        return st->next() ? valorImp(st->value(0)) : Currency();
    };
    const Currency sobraDinheiro = sobra("1");
    const Currency sobraCrediario = sobra("4, 6, 7, 8, 9");
    l << QStringLiteral("TOTALIZACAO POR FORMA DE PAGAMENTO ============")
      << QStringLiteral("A Vista ---------------| A Prazo --------------");
    const QString mf = QStringLiteral("###,##0.00");
    // Row i here is printed with vista[i] and prazo[i], so the order and the number of rows must
    // match the sums in parcelas. Only cash and store credit have a remainder to add.
    const struct {
        const char *aVista;
        const char *aPrazo;
        Currency sobra;
    } formas[] = {{"Dinheiro    ", " | Dinheiro    ", sobraDinheiro},
                  {"Cheque      ", " | Cheque      ", Currency()},
                  {"Cartao Deb. ", " | Cartao Deb. ", Currency()},
                  {"Cartao Cred ", " | Cartao Cred ", Currency()},
                  {"Crediario   ", " | Crediario   ", sobraCrediario}};
    for (size_t i = 0; i < std::size(formas); ++i) {
        // The remainder is zero or negative and lowers the at-sight column only: 100.00 in cash
        // with -20.00 left over prints 80.00.
        const Currency aVista = formas[i].sobra + vista[i];
        // Tests the parts and not their sum, so a form whose sales and remainder cancel out, such
        // as 20.00 and -20.00, still shows its row.
        if (formas[i].sobra.isZero() && vista[i].isZero() && prazo[i].isZero())
            continue;
        l << QLatin1String(formas[i].aVista) + Num(aVista, mf) + QLatin1String(formas[i].aPrazo) + Num(prazo[i], mf);
    }
    return l;
}

// What a till statement selects: the till, and with this printer only, its serial and the
// condition that a till row is of this printer's documents.
struct TImpressao::Extrato {
    // A reference to the connection's transaction. The struct is built in extrato and handed to
    // the sections by const reference during that one call, and it must not be kept longer.
    FbTransaction &t;
    QDate D;
    int P = 0;
    bool desteEcf = false;
    // Filled in either case; desteEcf is what tells a section whether to filter by it.
    QString serie;
    // Carries one positional placeholder for the serial and names the MCX_ columns without an
    // alias, so it fits only queries that have MOVIMENTOCAIXA under its own name. Each use needs
    // the serial bound at the matching position.
    QString doR06;
};

// Summary by movement kind.
void TImpressao::extratoResumo(QStringList &l, const Extrato &e)
{
    FbTransaction &t = e.t;
    const QDate &D = e.D;
    const int P = e.P;
    const bool desteEcf = e.desteEcf;
    const QString &serie = e.serie;
    const QString &doR06 = e.doR06;
    // PRS_ISC decides whether store credit takes part in the opening row and in the balance.
    const bool comCredito = flag("PRS_ISC");
    // The left join finds the sale behind a movement, for the test on its printer. Movements
    // without a sale stay in, with MOV_NFE null.
    QString sql = QStringLiteral(
        "select MCX_TIP, sum(coalesce(MCX_DIN, 0)), sum(coalesce(MCX_CHQ, 0)), sum(coalesce(MCX_CRT, 0)), "
        "sum(coalesce(MCX_RCB, 0)), sum(coalesce(MCX_VLR, 0)) from MOVIMENTOCAIXA left join MOVIMENTO on "
        "MOV_DTF = MCX_DTA and MOV_PEF = MCX_PER and MOV_MCF = MCX_COD and MOV_MOT = 1 "
        "where MCX_DTA = ? and MCX_PER = ? and MCX_VLR <> 0");
    // The reversal of a receipt or payment (kind 28) has no document of its own: it belongs
    // to the printer of the document it reverses, or this printer's cash would keep a
    // cancelled receipt.
    if (desteEcf)
        sql += QStringLiteral(" and (MOV_NFE = ? or ") + doR06
               + QStringLiteral(" or MCX_TIP in (1, 4, 5, 9, 10, 11, 12, 13, 15, 16, 17, 18, 99) or ")
               + recebimentoDaEstacao(QStringLiteral("MOVIMENTOCAIXA"), QStringLiteral("?"))
               + QStringLiteral(" "
                                "or (MCX_TIP = 28 and exists (select 1 from MOVIMENTOCAIXA O where "
                                "O.MCX_MCX = MOVIMENTOCAIXA.MCX_COD and O.MCX_TIP in (2, 3) and exists (select 1 "
                                "from RELATORIOR06 where R06_NFE = ? and R06_MCD = O.MCX_DTA and "
                                "R06_MCP = O.MCX_PER and R06_MCC = O.MCX_COD))))");
    sql += QStringLiteral(" group by MCX_TIP order by MCX_TIP");
    FbStatement st(t, sql);
    st.setParam(0, D);
    st.setParam(1, P);
    if (desteEcf)
        for (int i = 2; i <= 6; ++i)
            st.setParam(i, serie);
    st.execute();
    l << QStringLiteral("RESUMO ========================================")
      << QStringLiteral("    Dinheir  Cheque  Cartao Crediario     Total");
    Currency din, chq, crt, crd;
    while (st.next()) {
        const int tipo = st.value(0).toInt();
        const Currency totDin = valorImp(st.value(1));
        const Currency totChq = valorImp(st.value(2));
        const Currency totCrt = valorImp(st.value(3));
        const Currency totCrd = valorImp(st.value(4));
        Currency c = totCrd;
        // The opening row shows no credit when the flag is off. Other kinds keep their credit in
        // the row, even though the balance line then leaves it out.
        if (tipo == 1 && !comCredito)
            c = Currency();
        // The row's total is the sum of its parts, as the balance line's is: a receipt of
        // store credit brings its cash in and takes the same credit out.
        const Currency tt = totDin + totChq + totCrt + c;
        // A kind without a label prints none rather than the label of the row before.
        l << Pad(RotuloMovimento(tipo), 3) + Num(totDin, QStringLiteral("####0.00"))
                 + Num(totChq, QStringLiteral("####0.00")) + Num(totCrt, QStringLiteral("####0.00"))
                 + Num(c, QStringLiteral("######0.00")) + Num(tt, QStringLiteral("######0.00"));
        din += totDin;
        chq += totChq;
        crt += totCrt;
        crd += totCrd;
    }
    // The balance uses the same widths as the rows, 3+8+8+8+10+10 = 47. With the flag off the
    // credit cell prints zero and the total is cash, cheque and card only, so the columns stay
    // aligned either way.
    QString sld = QStringLiteral("SLD") + Num(din, QStringLiteral("####0.00")) + Num(chq, QStringLiteral("####0.00"))
                  + Num(crt, QStringLiteral("####0.00"));
    if (comCredito)
        sld += Num(crd, QStringLiteral("######0.00")) + Num(din + chq + crt + crd, QStringLiteral("######0.00"));
    else
        sld += Num(Currency(), QStringLiteral("######0.00")) + Num(din + chq + crt, QStringLiteral("######0.00"));
    l << Dashes(47) << sld << QString();
}

// Stock of a closed till.
void TImpressao::extratoEstoque(QStringList &l, const Extrato &e, const QVariantList &caixa)
{
    FbTransaction &t = e.t;
    const QDate &D = e.D;
    const int P = e.P;
    // Each sum picks its movements by MOV_MOT. Kind 9 goes both ways: MOV_SIT "S" counts as other
    // outgoings and "E" as other incomings. Items without MOI_DTE are left out.
    FbStatement st(
        t, QStringLiteral(
               "select sum(case when MOV_MOT = 1 then MOI_QTD else 0 end), sum(case when MOV_MOT = 4 then MOI_QTD else "
               "0 end), "
               "sum(case when MOV_MOT = 6 or (MOV_MOT = 9 and MOV_SIT = 'S') then MOI_QTD else 0 end), "
               "sum(case when MOV_MOT = 5 or (MOV_MOT = 9 and MOV_SIT = 'E') then MOI_QTD else 0 end), "
               "sum(case when MOV_MOT = 3 then MOI_QTD else 0 end), sum(case when MOV_MOT = 8 then MOI_QTD else 0 end) "
               "from MOVIMENTO left join MOVIMENTOITENS on MOI_MOV = MOV_COD "
               "where MOV_DTF = ? and MOV_PEF = ? and MOI_DTE is not null"));
    st.setParam(0, D);
    st.setParam(1, P);
    st.execute();
    std::array<Currency, 6> q{};
    if (st.next())
        for (int i = 0; i < 6; ++i)
            q[size_t(i)] = valorImp(st.value(i));
    // The names are bound by position, so they must follow the order of the sums in the select.
    const auto [vendas, trSaida, outSaidas, outEntradas, trEntrada, devolucao] = q;
    const Currency saldo = valorImp(caixa[10]);
    const QString mascara = QStringLiteral("###,##0.##");
    l << QStringLiteral("ESTOQUE =======================================");
    // Outgoings are added back and incomings taken off. A final stock of 100 after 5 sold and 1
    // returned gives 100 + 5 - 1 = 104 at the start, and the lines below then lead from 104 down
    // to 100.
    l << QStringLiteral(" Saldo Inicial......: ")
             + Num(saldo + vendas + trSaida + outSaidas - devolucao - trEntrada - outEntradas, mascara);
    // Zero movements are skipped when printed, but they are part of the sum above in any case, so
    // leaving out a line never breaks the arithmetic on paper.
    const QList<QPair<const char *, Currency>> partes{
        {" (-) Vendas.........: ", vendas},    {" (-) Transferencia..: ", trSaida},
        {" (-) Outras Saidas..: ", outSaidas}, {" (+) Devolucao......: ", devolucao},
        {" (+) Transferencia..: ", trEntrada}, {" (+) Outras Entradas: ", outEntradas}};
    for (const auto &[rotulo, v] : partes)
        if (!v.isZero())
            l << QLatin1String(rotulo) + Num(v, mascara);
    l << QStringLiteral(" (=) Saldo Final....: ") + Num(saldo, mascara) << QString();
}

// Receipts and payments.
void TImpressao::extratoRecebimentos(QStringList &l, const Extrato &e)
{
    FbTransaction &t = e.t;
    const QDate &D = e.D;
    const int P = e.P;
    const bool desteEcf = e.desteEcf;
    const QString &serie = e.serie;
    const QString &doR06 = e.doR06;
    // Kind 2 gives the receipts and kind 3 the payments, each as a section of its own. Only cash
    // and cheque amounts are counted.
    for (int tipo : {2, 3}) {
        QString sql = QStringLiteral("select MCX_COD, MCX_HIS, coalesce(MCX_DIN, 0) + coalesce(MCX_CHQ, 0) "
                                     "from MOVIMENTOCAIXA where MCX_DTA = ? and MCX_PER = ? and MCX_TIP = ?");
        if (desteEcf)
            sql += QStringLiteral(" and ") + doR06;
        FbStatement st(t, sql + QStringLiteral(" order by MCX_COD"));
        st.setParam(0, D);
        st.setParam(1, P);
        st.setParam(2, tipo);
        // Position 3 exists only when doR06 was added to the text, so the two conditions must stay
        // the same.
        if (desteEcf)
            st.setParam(3, serie);
        st.execute();
        QStringList linhas;
        Currency soma;
        while (st.next()) {
            // The sign of a payment is turned, so one stored as -50.00 prints, and is summed, as
            // 50.00.
            const Currency v = tipo == 3 ? -valorImp(st.value(2)) : valorImp(st.value(2));
            linhas << Zeros(st.value(0).toInt(), 6) + QLatin1Char(' ') + Pad(textoImp(st.value(1)), 29)
                          + Num(v, QStringLiteral("##,##0.00"));
            soma += v;
        }
        // The rows are gathered apart from l, so a kind without movements leaves no heading or
        // zero total behind.
        if (linhas.isEmpty())
            continue;
        l << (tipo == 2 ? QStringLiteral("RECEBIMENTOS ================================")
                        : QStringLiteral("PAGAMENTOS =================================="))
          << QStringLiteral("Lancto Historico                        Valor") << linhas << Dashes(45)
          << (tipo == 2 ? QStringLiteral("            TOTAL DOS RECEBIMENTOS: ")
                        : QStringLiteral("              TOTAL DOS PAGAMENTOS: "))
                 + Num(soma, QStringLiteral("##,##0.00"));
    }
}

// Sales; a FiscNET printer takes them in reports of 70 lines.
void TImpressao::extratoVendas(QStringList &l, const Extrato &e)
{
    FbTransaction &t = e.t;
    const QDate &D = e.D;
    const int P = e.P;
    const bool desteEcf = e.desteEcf;
    const QString &serie = e.serie;
    QString sql = QStringLiteral(
        "select MCX_COD, coalesce(CLI_RAZ, MOV_OBS), coalesce(MOV_TOP, 0) - coalesce(MOV_DEV, 0), "
        "(coalesce(MOV_ACR, 0) + coalesce(MOV_VFR, 0)) - (coalesce(MOV_DES, 0) + coalesce(MOV_DAD, 0) + "
        "coalesce(MOV_DSP, 0)), coalesce(MOV_TOT, 0) - coalesce(MOV_DEV, 0) from MOVIMENTOCAIXA "
        "left join MOVIMENTO on MOV_DTF = MCX_DTA and MOV_PEF = MCX_PER and MOV_MCF = MCX_COD and MOV_MOT = 1 "
        "left join CLIENTE on CLI_TIP = MOV_TPC and CLI_INF = MOV_INC "
        "where MCX_DTA = ? and MCX_PER = ? and MCX_TIP = 8");
    if (desteEcf)
        sql += QStringLiteral(" and MOV_NFE = ?");
    FbStatement st(t, sql + QStringLiteral(" order by MCX_COD"));
    st.setParam(0, D);
    st.setParam(1, P);
    if (desteEcf)
        st.setParam(2, serie);
    st.execute();
    int contagem = 0;
    Currency venda, acrDes, total;
    bool cabecalho = false;
    while (st.next()) {
        if (!cabecalho) {
            l << QStringLiteral("VENDAS ========================================")
              << QStringLiteral("Lcto Cliente                  Acr/Des     Total");
            cabecalho = true;
        }
        // Checked before a row is added, so a part is sent only when another sale follows: 70
        // sales make one report, 71 make two. The breaks come at 70, 140 and so on up to 560;
        // beyond that the rest stays in one list.
        if (m_modelo == 9 && contagem > 0 && contagem <= 560 && contagem % 70 == 0) {
            l << Espacos(35) + QStringLiteral("CONTINUA...");
            // A full report is printed from inside the listing. The clear that follows is what
            // keeps these lines from being printed again with the next part.
            imprime(l);
            l.clear();
        }
        const Currency ad = valorImp(st.value(3));
        const Currency tt = valorImp(st.value(4));
        l << Zeros(st.value(0).toInt(), 4) + QLatin1Char(' ') + Pad(textoImp(st.value(1)).left(50), 25)
                 + Num(ad, QStringLiteral("###0.00")) + Num(tt, QStringLiteral("###,##0.00"));
        // The count and the three sums run on across the parts, so the closing lines cover the
        // whole till and not just the last report.
        ++contagem;
        venda += valorImp(st.value(2));
        acrDes += ad;
        total += tt;
    }
    if (cabecalho) {
        l << Dashes(47) << QStringLiteral("VENDAS: ") + Zeros(contagem, 3)
          << QStringLiteral("TOTAL.: ") + Num(venda, QStringLiteral("##,##0.00")) + QLatin1Char(' ')
                 + Num(acrDes, QStringLiteral("##0.00")) + QLatin1Char(' ') + Num(total, QStringLiteral("##,##0.00"));
        // The further totals are added only for installations listed under this key. An empty
        // serial asks for all printers, matching the sales listed above when desteEcf is off.
        if (contratoListado("CONTRATOS_TOTALIZACAO_PAGAMENTO", contratoInstalacao()))
            l << totalizacoes(t, D, P, desteEcf ? serie : QString());
    }
}

// Products sold.
void TImpressao::extratoProdutos(QStringList &l, const Extrato &e)
{
    FbTransaction &t = e.t;
    const QDate &D = e.D;
    const int P = e.P;
    const bool desteEcf = e.desteEcf;
    const QString &serie = e.serie;
    // Only items with MOI_DTE filled count, and sales without such items drop out through the
    // inner join. The left join keeps a sold product whose register entry is missing, with code
    // and name blank. Ordering by column 3 puts the largest quantity first.
    QString sql = QStringLiteral(
        "select PRO_CCP, PRO_NOM, sum(MOI_QTD) from MOVIMENTO join MOVIMENTOITENS on MOI_MOV = MOV_COD and "
        "MOI_DTE is not null left join PRODUTO on PRO_COD = MOI_PRO where MOV_DTF = ? and MOV_PEF = ? and MOV_MOT = 1");
    if (desteEcf)
        sql += QStringLiteral(" and MOV_NFE = ?");
    FbStatement st(t, sql + QStringLiteral(" group by PRO_CCP, PRO_NOM order by 3 desc"));
    st.setParam(0, D);
    st.setParam(1, P);
    if (desteEcf)
        st.setParam(2, serie);
    st.execute();
    const QString mascara = GetMascaraProduto(Propriedades(m_propriedade));
    bool cabecalho = false;
    while (st.next()) {
        if (!cabecalho) {
            l << QStringLiteral("PRODUTOS ======================================")
              << QStringLiteral("Codigo         Descricao               Qtdade");
            cabecalho = true;
        }
        // With no product mask configured, the code is printed as stored.
        const QString codigo =
            mascara.isEmpty() ? textoImp(st.value(0)) : MaskApply(mascara, textoImp(st.value(0)), QLatin1Char(' '));
        l << Pad(codigo, 15) + Pad(textoImp(st.value(1)), 23) + Num(valorImp(st.value(2)), QStringLiteral("###,##0"));
    }
}

// Cheques sent with the closing.
void TImpressao::extratoCheques(QStringList &l, const Extrato &e, int fechamento)
{
    FbTransaction &t = e.t;
    const QDate &D = e.D;
    const int P = e.P;
    FbStatement st(t, QStringLiteral("select CHQ_BCO, CHQ_AGE, CHQ_CTA, CHQ_NRO, CHQ_VLR, CHQ_DTV, CHQ_DTE from CHEQUE "
                                     "where CHQ_BDT = ? and CHQ_BPE = ? and CHQ_BMC = ? and CHQ_BKP = 'N' "
                                     "order by CHQ_DTA, CHQ_PER, CHQ_MCX, CHQ_DTV, CHQ_COD"));
    st.setParam(0, D);
    st.setParam(1, P);
    st.setParam(2, fechamento);
    st.execute();
    Currency soma;
    qint64 dias = 0;
    int quantos = 0;
    while (st.next()) {
        if (quantos == 0)
            l << QStringLiteral("CHEQUES ENVIADOS ==============================")
              << QStringLiteral("Bco Ag    Conta      Numero    Valor     Vcto");
        const QDate vencimento = st.value(5).toDate();
        const QDate emissao = st.value(6).toDate();
        l << Pad(textoImp(st.value(0)), 4) + Pad(textoImp(st.value(1)), 6) + Pad(textoImp(st.value(2)), 11)
                 + Pad(textoImp(st.value(3)), 7) + Num(valorImp(st.value(4)), QStringLiteral("#,##0.00"))
                 + QLatin1Char(' ') + FormatDateTime(QStringLiteral("dd/mm/yy"), vencimento);
        soma += valorImp(st.value(4));
        // Days run from issue to due date. A cheque lacking either date adds no days but still
        // counts in the number the average is divided by.
        if (emissao.isValid() && vencimento.isValid())
            dias += emissao.daysTo(vencimento);
        ++quantos;
    }
    // Besides leaving out an empty section, this keeps the average below from dividing by zero.
    if (quantos > 0) {
        // The average in whole days, halves to the even number.
        const qint64 media = (Currency::fromRaw(dias * Currency::Scale) / qint64(quantos)).roundHalfEven();
        l << Dashes(47)
          << Pad(QStringLiteral("MEDIA: ") + FormatFloat(QStringLiteral("###,##0"), double(media))
                     + QStringLiteral(" DIAS"),
                 28)
                 + QStringLiteral("TOTAL: ") + Num(soma, QStringLiteral("###,##0.00"));
    }
}

// Reads the till and its last movement, writes the heading, then lets each section that is
// switched on append to the list. The order of the calls is the order on paper. The result is what
// remains to be printed, as extratoVendas may already have sent the beginning.
QStringList TImpressao::extrato(const QDate &D, int P, int Tipo)
{
    FbTransaction &t = leituraImp(m_conexao);
    const QString doR06 = QStringLiteral("exists (select 1 from RELATORIOR06 where R06_NFE = ? and R06_MCD = MCX_DTA "
                                         "and R06_MCP = MCX_PER and R06_MCC = MCX_COD)");
    // Tipo 0 limits the sections that look at desteEcf to this printer; stock and cheques do not
    // look at it.
    const Extrato e{t, D, P, Tipo == 0, m_auxiliar.NumeroSerie20(), doR06};
    QStringList l;

    // The till and its closing movement.
    QVariantList caixa;
    // Stays 0 unless the last movement is a closing one, of kind 99.
    int fechamento = 0;
    {
        // Gives one row per movement, each repeating the till's data, in order of MCX_COD. A till
        // without movements still gives one row because of the left join, with kind and code null,
        // read below as 0.
        FbStatement st(t, QStringLiteral("select coalesce(MCX_DTA, CXA_DTA), coalesce(MCX_PER, CXA_PER), CXA_DHA, "
                                         "CXA_DHF, CXA_DHT, CXA_FUN, FUN_NOM, CXA_OB1, CXA_OB2, CXA_OB3, CXA_QTD, "
                                         "MCX_TIP, MCX_COD from CAIXA left join MOVIMENTOCAIXA on MCX_DTA = CXA_DTA "
                                         "and MCX_PER = CXA_PER left join FUNCIONARIO on FUN_COD = CXA_FUN "
                                         "where CXA_DTA = ? and CXA_PER = ? order by MCX_COD"));
        st.setParam(0, D);
        st.setParam(1, P);
        st.execute();
        int tipoUltimo = 0;
        int codUltimo = 0;
        while (st.next()) {
            // The first row supplies the 11 heading values, and the later ones only move
            // tipoUltimo and codUltimo forward. Sections reach these values by index, so the order
            // of the select must not change without them.
            if (caixa.isEmpty())
                for (int c = 0; c < 11; ++c)
                    caixa << st.value(c);
            tipoUltimo = st.value(11).toInt();
            codUltimo = st.value(12).toInt();
        }
        // Only the last movement counts: a closing followed by any other movement is not taken as
        // the till's closing.
        if (tipoUltimo == 99)
            fechamento = codUltimo;
    }
    if (caixa.isEmpty())
        caixa = {D, P, QVariant(), QVariant(), QVariant(), 0, QString(), QString(), QString(), QString(), 0};

    l << Pad(QStringLiteral("CAIXA......: ") + FormatDateTime(QStringLiteral("dd/mm/yyyy"), caixa[0].toDate()) + Espacos(16)
                 + QStringLiteral("PER.: ") + textoImp(caixa[1]),
             48);
    l << QStringLiteral("ABERTURA...: ") + dataHoraImp(caixa[2]);
    // A closing time that is null or zero means the till is still open. This also holds back the
    // stock section below.
    const bool fechado = depoisDoZero(caixa[3]);
    if (fechado)
        l << QStringLiteral("FECHAMENTO.: ") + dataHoraImp(caixa[3]);
    if (depoisDoZero(caixa[4]))
        l << QStringLiteral("TRANSMISSAO: ") + dataHoraImp(caixa[4]);
    l << Pad(QStringLiteral("FUNCIONARIO: ") + Zeros(caixa[5].toInt(), 5) + QStringLiteral(" - ") + textoImp(caixa[6]).left(40), 48);
    if (!textoImp(caixa[7]).trimmed().isEmpty())
        l << QStringLiteral("OBSERVACAO.: ") + textoImp(caixa[7]);
    // The second and third notes print without a label, indented by two blanks, and only when they
    // have text.
    for (int i : {8, 9})
        if (!textoImp(caixa[i]).isEmpty())
            l << Pad(QStringLiteral("  ") + textoImp(caixa[i]), 48);
    l << QString();
    if (flag("PRS_IRMC"))
        extratoResumo(l, e);
    if (flag("PRS_IMEC") && fechado)
        extratoEstoque(l, e, caixa);
    if (flag("PRS_IPRC"))
        extratoRecebimentos(l, e);
    if (flag("PRS_IVEC"))
        extratoVendas(l, e);
    if (flag("PRS_IPV"))
        extratoProdutos(l, e);
    if (flag("PRS_ICHC"))
        extratoCheques(l, e, fechamento);
    return l;
}
