/*
 * Posts a manual till operation by checking the entry, printing it when a fiscal printer is in
 * use, and then writing it to the database. Confirma drives the sequence: imprime fills a list of
 * issued documents with their counters, and grava writes the cash movement, the cheques and the
 * fiscal registers from that list in a single transaction. Printing comes first because the
 * registers need the printer's counters. A failure after printing has begun therefore goes to
 * compensa, which asks the printer to cancel and tells the operator which documents still stand.
 */
#include <cash/movopnaofiscal_rules.h>
#include <platform/relogio.h>

#include <cash/pagamentodiario.h>
#include <cash/servicoscaixa.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/messages.h>
#include <core/movimentocaixa.h>
#include <core/screenhelpers.h>
#include <core/transactionguard.h>
#include <fiscal/ecf/dm_cupomnaofiscal.h>
#include <fiscal/ecf/dm_ecf.h>
#include <fiscal/ecf/registrocaixa.h>
#include <fiscal/paf/dm_arquivoauxiliar.h>
#include <fiscal/paf/dm_relatoriospaf.h>
#include <platform/ecf/pdvecf.h>
#include <platform/pdverror.h>

#include <QtCore/QDebug>

// The match is exact and case-sensitive, so "su" gives nullopt. SA and PG share kind and sign, as
// do SU and RC; within each pair only the code and title differ, and the code decides how the
// operation is printed.
std::optional<OperacaoNaoFiscal> operacaoNaoFiscal(const QString &codigo)
{
    if (codigo == QLatin1String("SU"))
        return OperacaoNaoFiscal{codigo, QStringLiteral("Suprimento"), CashKind::RecebimentoManual, 1};
    if (codigo == QLatin1String("SA"))
        return OperacaoNaoFiscal{codigo, QStringLiteral("Sangria"), CashKind::PagamentoManual, -1};
    if (codigo == QLatin1String("PG"))
        return OperacaoNaoFiscal{codigo, QStringLiteral("Pagamento"), CashKind::PagamentoManual, -1};
    if (codigo == QLatin1String("RC"))
        return OperacaoNaoFiscal{codigo, QStringLiteral("Recebimento"), CashKind::RecebimentoManual, 1};
    return std::nullopt;
}

// Adds up one of the two lists, depending on the direction of the money; the other is ignored even
// if it holds rows. Typed cheques of zero or less are skipped, so 100, 0 and 50 give 150, and
// grava applies the same filter when it inserts them. Marked cheques are added as they are.
Currency LancamentoNaoFiscal::cheque(bool entrada) const
{
    Currency total;
    if (entrada) {
        for (const ChequeInformado &c : cheques)
            if (c.CHQ_VLR > Currency())
                total += c.CHQ_VLR;
    } else {
        for (const ChequeMarcado &c : baixas)
            total += c.CHQ_VLR;
    }
    return total;
}

// One document the printer issued for the operation, its counters read right after it, and the
// tenders it carried (1 cash, 2 cheque).
struct TMovOpNaoFiscalRules::Documento {
    int coo = 0, gnf = 0, cro = 0, ccf = 0;
    QList<std::pair<int, Currency>> formas;
};

namespace {

const QString kRecusaFormaDinheiro = QStringLiteral("Forma de Pagamento não Cadastrada");
const QString kRecusaFormaCheque = QStringLiteral("Forma de Pagamento não Cadastrada!");

// A refusal after the input block: released before its box.
void recusa(const QString &texto)
{
    BloqueiaEntradaUsuario(false);
    Messages::information(texto);
}

// Turns a printer counter into a number: "000123" gives 123, and blank or non-numeric text gives 0
// instead of an error.
int contador(const QString &texto) { return texto.trimmed().toInt(); }

// Marks a refusal the operator has already seen. Confirma catches it apart from other errors, so
// no second box appears and no cancel is sent to the printer.
class FalhaImpressao : public PdvError {
public:
    using PdvError::PdvError;
};

} // namespace

TMovOpNaoFiscalRules::TMovOpNaoFiscalRules(TFrmDM &dm, ServicosCaixa &servicos, const OperacaoNaoFiscal &operacao,
                                           bool emLinha)
    : m_dm(dm), m_servicos(servicos), m_operacao(operacao)
{
    // Decided once, when the rules are built: a printer that starts or stops answering later does
    // not change it for this screen.
    m_intervencaoVisivel = TipoPDV() == 0 && !emLinha;
}

int TMovOpNaoFiscalRules::TipoPDV() const { return m_servicos.arquivoAuxiliar().TipoPDV(); }

bool TMovOpNaoFiscalRules::planoVisivel() const
{
    return Propriedades(m_dm.QryPropriedade()).texto(QStringLiteral("PRS_IPLL")) == QLatin1String("S");
}

// Accepts only a whole number, with blanks around it allowed: " 12 " looks up account 12, while
// "12a" gives nullopt without a query. An unknown code and an account whose PLA_TIP is 'S' give
// nullopt too, so the caller cannot tell these cases apart.
std::optional<QString> TMovOpNaoFiscalRules::planoAnalitico(const QString &codigo) const
{
    bool ok = false;
    const int cod = codigo.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    FbStatement st(m_dm.Conexao().readTransaction(),
                   QStringLiteral("select PLA_NOM, PLA_TIP from PLANODECONTAS where PLA_COD = ?"));
    st.setParam(0, cod);
    st.execute();
    if (!st.next() || st.value(1).toString() == QLatin1String("S"))
        return std::nullopt;
    return st.value(0).toString();
}

// Builds the user and the register object afresh at each call, so the check runs with whoever is
// logged in now and with today's date from Relogio.
bool TMovOpNaoFiscalRules::verificaTill()
{
    const UsuarioAtual usuario{m_dm.pUsuarioZelto, m_dm.pUsuariogerente, m_dm.pUsuarioSupervisor};
    RegistroCaixaPaf registro(m_dm);
    return DmRules(m_dm.Conexao(), m_dm.QryPropriedade(), usuario, registro)
        .ValidaCaixaMovimento(m_dm.CDSCaixa(), true, Relogio::hoje());
}

// Runs the whole posting and reports whether it was stored, and which field should take the focus
// if not. Up to the input block each refusal simply returns; after it, each way out must release
// the input before its box, or the operator could not answer it.
ConfirmacaoNaoFiscal TMovOpNaoFiscalRules::Confirma(const LancamentoNaoFiscal &l)
{
    // The tick counts only while the option is visible. Once it does, the entry is no longer
    // fiscal: the serial number and grand total checks, the printing and the fiscal registers are
    // all left out.
    const bool intervencao = m_intervencaoVisivel && l.intervencaoTecnica;
    const bool fiscal = TipoPDV() == 0 && !intervencao;
    if (!verificaTill())
        return {};
    if (fiscal && (!m_servicos.arquivoAuxiliar().VerificaNumSerie() || !m_servicos.arquivoAuxiliar().VerificaGrandeTotal()))
        return {};
    // Blanks pass: the history is tested as typed.
    if (l.historico.isEmpty()) {
        Messages::information(QStringLiteral("Favor Informar Histórico do lançamento!"));
        return {false, CampoNaoFiscal::Historico};
    }
    // The direction picks the list: typed cheques for money in, marked cheques for money out.
    const Currency cheque = l.cheque(m_operacao.entrada());
    const Currency total = l.dinheiro + cheque;
    if (total.isZero()) {
        Messages::information(QStringLiteral("Favor Informar o valor para lançamento!"));
        return {false, CampoNaoFiscal::Dinheiro};
    }
    if (planoVisivel() && l.plano.trimmed().isEmpty()) {
        Messages::information(QStringLiteral("Favor Informar o Plano de Contas!"));
        return {false, CampoNaoFiscal::Plano};
    }
    // Posting without the fiscal printer is a manager's decision, and the log keeps it.
    if (intervencao) {
        // Asked after the field checks, so the manager is not called for an entry with a missing
        // history, value or account. A refused password ends the posting with no field to focus.
        if (!m_servicos.pedeSenhaGerente(QStringLiteral("Intervenção técnica")))
            return {};
        qWarning().noquote() << "Lançamento manual" << m_operacao.codigo << "sem impressora fiscal (intervenção técnica)"
                             << "liberado com senha do gerente:" << total.toPlainString();
    }

    BloqueiaEntradaUsuario(true);
    // The write transaction is shared through the data module. Work left uncommitted in it is
    // dropped here, so that it cannot be committed along with this posting.
    if (m_dm.writeTransaction().isActive())
        m_dm.writeTransaction().rollback();

    Propriedades prop(m_dm.QryPropriedade());
    // A PRS_LPD of zero or less means no daily limit. The check must stay ahead of the printing,
    // so that a refusal leaves no document behind.
    if (m_operacao.saida() && Currency::fromVariant(prop.valor(QStringLiteral("PRS_LPD"))) > Currency()) {
        TPagamentoDiario limite(m_dm.Conexao());
        // The limit is counted on the open till's date, which can differ from today's when a till
        // stays open past midnight.
        limite.SetDataCaixa(openTillFrom(m_dm.CDSCaixa()).CXA_DTA);
        limite.SetValorPagamento(total);
        if (limite.Excedido()) {
            recusa(QStringLiteral("Saldo para pagamento diário ultrapassado, favor verificar!"));
            return {false, CampoNaoFiscal::Dinheiro};
        }
    }

    // This flag also goes to grava as its fiscal argument, so the fiscal registers are written
    // only for an entry that was printed.
    const bool imprime = fiscal && total > Currency();
    QList<Documento> documentos;
    // This handler needs no compensa, because a payment form is refused before any document is
    // issued. It must stand before the general one, which would catch the same exception and show
    // a second box.
    try {
        if (imprime)
            this->imprime(l, cheque, documentos);
    } catch (const FalhaImpressao &) {
        // Already told to the operator where the payment form was refused.
        return {false, CampoNaoFiscal::Dinheiro};
    } catch (...) {
        const QString erro = errorText();
        qWarning().noquote() << "Operação não fiscal:" << erro;
        BloqueiaEntradaUsuario(false);
        Messages::error(erro);
        // The list holds only the documents completed before the failure. If the cash document
        // came out and the cheque document failed, it has one element.
        compensa(documentos);
        return {};
    }
    // Only grava is repeated on a conflict. The printing stays outside the retry, so every attempt
    // writes the same documents and counters and nothing is printed twice.
    try {
        // The register's row is moved by every till's entries: a conflict with another till's
        // post is tried again in a new transaction, as a sale's close does.
        retryOnConflict(
            m_dm.writeTransaction(), [&] { grava(l, cheque, imprime, documentos); }, ConflictRetry{12, 10, 150});
    } catch (...) {
        const QString erro = errorText();
        qWarning().noquote() << "Operação não fiscal:" << erro;
        BloqueiaEntradaUsuario(false);
        Messages::error(erro);
        if (imprime)
            compensa(documentos);
        return {};
    }
    BloqueiaEntradaUsuario(false);
    Messages::information(QStringLiteral("Lançamento gravado com sucesso!"));
    return {true, CampoNaoFiscal::Nenhum};
}

// Issues the documents and appends each to documentos as soon as it is complete. The list belongs
// to Confirma, so it still shows what was printed when an exception leaves this method halfway.
void TMovOpNaoFiscalRules::imprime(const LancamentoNaoFiscal &l, Currency cheque, QList<Documento> &documentos)
{
    TPdvECF &ecf = *m_dm.ECF();
    const EcfStationCodes &codigos = m_servicos.estacao().codigos();
    // Both payment forms are known before the first printer command.
    std::optional<TPdvECFFormaPagamento> fpgDinheiro, fpgCheque;
    // A failed read is handled like a form that was not found: the cause goes to the log, and the
    // operator sees the refusal text.
    const auto acha = [&](const QString &indice, const QString &recusaTexto) {
        std::optional<TPdvECFFormaPagamento> f;
        try {
            f = ecf.AchaFPGIndice(indice);
        } catch (const std::exception &e) {
            qWarning().noquote() << "Operação não fiscal: forma de pagamento da impressora não lida:" << errorText(e);
            f.reset();
        }
        if (!f) {
            recusa(recusaTexto);
            throw FalhaImpressao(recusaTexto);
        }
        return f;
    };
    // Only a tender with a value is looked up, so a cash-only entry does not need the cheque form
    // to be registered in the printer.
    if (!l.dinheiro.isZero())
        fpgDinheiro = acha(codigos.DinheiroECF, kRecusaFormaDinheiro);
    if (!cheque.isZero())
        fpgCheque = acha(codigos.ChequeECF, kRecusaFormaCheque);

    // The counters must be read before another document is issued, as they would then describe the
    // later one.
    const auto fechaDocumento = [&](QList<std::pair<int, Currency>> formas) {
        Documento d;
        d.coo = contador(ecf.NumCupom());
        d.gnf = contador(ecf.NumGNF());
        d.cro = contador(ecf.NumCRO());
        d.ccf = contador(ecf.NumCCF());
        d.formas = std::move(formas);
        documentos << d;
    };
    // Cash 100 and cheque 50 on "SU" or "SA" give two documents, with tenders {1, 100} and {2,
    // 50}. On "PG" or "RC" the same values give one document carrying both.
    if (m_operacao.porForma()) {
        const bool sangria = m_operacao.codigo == QLatin1String("SA");
        const QString descricao = sangria ? QStringLiteral("SANGRIA") : QStringLiteral("SUPRIMENTO");
        const auto documento = [&](Currency valor, const QString &obs, const TPdvECFFormaPagamento &fpg, int forma) {
            if (sangria)
                ecf.Sangria(valor.toDouble(), obs, descricao, fpg.Descricao);
            else
                ecf.Suprimento(valor.toDouble(), obs, descricao, fpg.Descricao);
            fechaDocumento({{forma, valor}});
        };
        // The optional doubles as a flag: it is set only if the tender has a value and its form
        // was found.
        if (fpgDinheiro)
            documento(l.dinheiro, QStringLiteral("Forma: Dinheiro   ") + l.historico, *fpgDinheiro, 1);
        if (fpgCheque)
            documento(cheque, QStringLiteral("Forma: Cheque    ") + l.historico, *fpgCheque, 2);
        return;
    }
    const QString totalizador =
        m_operacao.codigo == QLatin1String("PG") ? codigos.CNFPagamentoECF : codigos.CNFRecebimentoECF;
    EcfNaoFiscal naoFiscal(ecf, m_servicos.estacao());
    BloqueiaEntradaUsuario(true);
    // A false result becomes an exception, so that Confirma goes on to compensa instead of storing
    // an entry whose receipt was not completed.
    if (!naoFiscal.CupomNaoFiscal(totalizador, l.dinheiro + cheque, l.dinheiro, cheque, Currency(), false,
                                  l.historico))
        throw EPdvECFError(QStringLiteral("O comprovante não fiscal não foi concluído pela impressora."));
    BloqueiaEntradaUsuario(true);
    QList<std::pair<int, Currency>> formas;
    if (l.dinheiro > Currency())
        formas << std::pair{1, l.dinheiro};
    if (cheque > Currency())
        formas << std::pair{2, cheque};
    fechaDocumento(formas);
}

// Writes the movement, the cheques and the fiscal registers under one guard, committed on the last
// line. An exception on the way skips the commit and reaches Confirma. The method may run several
// times for one entry, so it must not print or change documentos.
void TMovOpNaoFiscalRules::grava(const LancamentoNaoFiscal &l, Currency cheque, bool fiscal,
                                 const QList<Documento> &documentos)
{
    TransactionGuard guard(m_dm.writeTransaction());
    FbTransaction &t = guard.transaction();
    // Read inside the transaction, not taken from the screen's dataset, so each retry works with
    // the till's current row.
    const OpenTill caixa = readOpenTill(t);
    const int sinal = m_operacao.sinal;
    CashMovement mov;
    mov.MCX_TIP = m_operacao.MCX_TIP;
    // The sign is applied to all three values: a withdrawal of 100 in cash and 50 in cheques is
    // stored as -150, -100 and -50.
    mov.MCX_VLR = (l.dinheiro + cheque) * sinal;
    mov.MCX_DIN = l.dinheiro * sinal;
    mov.MCX_CHQ = cheque * sinal;
    mov.MCX_HIS = m_operacao.titulo.toUpper().trimmed() + QLatin1Char(' ') + l.historico;
    // The account as typed: text that is no number gives 0; an empty or hidden field is null.
    if (planoVisivel() && !l.plano.trimmed().isEmpty())
        mov.MCX_PLA = l.plano.trimmed().toInt();
    const Result<RecordedCashMovement> gravado = recordCashMovement(t, caixa, mov);
    if (!gravado)
        throw PdvError(gravado.message());
    // The keys of the recorded movement tie the cheques and the R06 rows below to it.
    const RecordedCashMovement &r = gravado.value();

    if (m_operacao.entrada() && cheque > Currency()) {
        for (const ChequeInformado &c : l.cheques)
            if (c.CHQ_VLR > Currency())
                InsereCheque(t, c, r.MCX_COD, 5, c.CHQ_VLR);
    }
    if (m_operacao.saida() && cheque > Currency()) {
        // Only a cheque still open is paid out: one another till paid meanwhile stops the whole post.
        FbStatement st(t, QStringLiteral("update CHEQUE set CHQ_STS = 2, CHQ_BDT = ?, CHQ_BPE = ?, CHQ_BMC = ? "
                                         "where CHQ_DTA = ? and CHQ_MCX = ? and CHQ_PER = ? and CHQ_COD = ? "
                                         "and CHQ_STS = 1"));
        for (const ChequeMarcado &c : l.baixas) {
            // The first three parameters record which movement paid the cheque out; the other four
            // are the cheque's own key.
            st.setParam(0, r.MCX_DTA);
            st.setParam(1, r.MCX_PER);
            st.setParam(2, r.MCX_COD);
            st.setParam(3, c.CHQ_DTA);
            st.setParam(4, c.CHQ_MCX);
            st.setParam(5, c.CHQ_PER);
            st.setParam(6, c.CHQ_COD);
            st.execute();
            // No row changed means the cheque is no longer open or its key was not found. The
            // exception prevents the commit, so cheques already updated in this loop are not
            // written off either.
            if (st.rowsAffected() != 1)
                throw PdvError(QStringLiteral("Cheque já baixado em outro lançamento, favor verificar!"));
        }
    }

    if (fiscal) {
        TPdvECF &ecf = *m_dm.ECF();
        PafRegisters paf(t, ecf, m_dm.pArquivoAuxiliar() ? m_dm.pArquivoAuxiliar()->NumeroSerie20() : QString());
        paf.setModeloImpressora(m_servicos.estacao().pImpECF());
        const UsuarioAtual usuario{m_dm.pUsuarioZelto, m_dm.pUsuariogerente, m_dm.pUsuarioSupervisor};
        DmRules dmRules(m_dm.Conexao(), m_dm.QryPropriedade(), usuario);
        const auto estoqueDiario = [&](const QDateTime &dataHora) {
            dmRules.MontaEstoqueDiario(dataHora, [this](const QDateTime &d) { m_servicos.abreEstoqueDiario(d); });
        };
        // One R06 per printed document, each with its own R07 rows; A02 once per tender.
        for (const Documento &d : documentos) {
            // An "SU" with both tenders gives two R06 rows with one R07 each; a "PG" with both
            // gives one R06 with two R07.
            paf.RelatorioR06(d.coo, d.gnf, 0, 0, d.cro, QStringLiteral("CN"), r.MCX_DTA, r.MCX_PER, r.MCX_COD, false,
                             estoqueDiario);
            for (const auto &[forma, valor] : d.formas)
                paf.RelatorioR07(forma, 0, d.coo, d.ccf, d.gnf, d.cro, valor);
        }
        // Signed as the till's movement: a withdrawal or payment lowers the day's totals, as it
        // lowers the printer's payment forms.
        if (l.dinheiro > Currency())
            paf.RelatorioA02(Relogio::hoje(), 1, 2, l.dinheiro * sinal);
        if (cheque > Currency())
            paf.RelatorioA02(Relogio::hoje(), 2, 2, cheque * sinal);
    }
    guard.commit();
}

// Numbers the cheque within its date, period and movement, then inserts it. It neither commits nor
// starts a transaction: the caller owns t, and the row stands or falls with the caller's other
// writes.
void InsereCheque(FbTransaction &t, const ChequeInformado &c, int MCX_COD, int CHQ_ORI, const Currency &CHQ_VLT)
{
    int codigo = 1;
    {
        FbStatement max(t, QStringLiteral("select max(CHQ_COD) from CHEQUE where CHQ_DTA = ? and CHQ_PER = ? "
                                          "and CHQ_MCX = ?"));
        max.setParam(0, c.CHQ_DTA);
        max.setParam(1, c.CHQ_PER);
        max.setParam(2, MCX_COD);
        max.execute();
        // With no cheque yet, max is null, which reads as 0 and gives number 1. Earlier inserts of
        // the same transaction are seen, so three cheques of one entry get 1, 2 and 3.
        if (max.next())
            codigo = max.value(0).toInt() + 1;
    }
    // Only an empty text becomes null; a text of blanks is stored as it is.
    const auto nulo = [](const QString &s) { return s.isEmpty() ? QVariant() : QVariant(s); };
    // CHQ_STS is left to the database's default: a new cheque is open.
    FbStatement st(t,
                   QStringLiteral("insert into CHEQUE (CHQ_DTA, CHQ_PER, CHQ_MCX, CHQ_COD, CHQ_ORI, CHQ_TPC, "
                                  "CHQ_INF, CHQ_FUN, CHQ_BCO, CHQ_AGE, CHQ_CTA, CHQ_CMP, CHQ_NRO, CHQ_VLT, CHQ_VLR, "
                                  "CHQ_DTE, CHQ_DTV, CHQ_TER, CHQ_ENO, CHQ_ETI, CHQ_EIN, CHQ_EIE, CHQ_EDD, CHQ_EFO) "
                                  "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // Parameters are bound by position, so the calls below must keep the order of the column list.
    // A new column needs its name, its question mark and its call at the same place.
    int i = 0;
    st.setParam(i++, c.CHQ_DTA);
    st.setParam(i++, c.CHQ_PER);
    st.setParam(i++, MCX_COD);
    st.setParam(i++, codigo);
    st.setParam(i++, CHQ_ORI);
    st.setParam(i++, c.CHQ_TPC);
    st.setParam(i++, c.CHQ_INF);
    st.setParam(i++, c.CHQ_FUN == 0 ? QVariant() : QVariant(c.CHQ_FUN));
    st.setParam(i++, nulo(c.CHQ_BCO));
    st.setParam(i++, nulo(c.CHQ_AGE));
    st.setParam(i++, nulo(c.CHQ_CTA));
    st.setParam(i++, nulo(c.CHQ_CMP));
    st.setParam(i++, c.CHQ_NRO == 0 ? QVariant() : QVariant(c.CHQ_NRO));
    st.setParam(i++, QVariant::fromValue(CHQ_VLT.roundTo(2)));
    st.setParam(i++, QVariant::fromValue(c.CHQ_VLR.roundTo(2)));
    st.setParam(i++, Relogio::hoje());
    st.setParam(i++, c.CHQ_DTV);
    st.setParam(i++, c.CHQ_TER);
    st.setParam(i++, c.CHQ_ENO);
    st.setParam(i++, c.CHQ_ETI);
    st.setParam(i++, c.CHQ_EIN);
    st.setParam(i++, c.CHQ_EIE);
    st.setParam(i++, c.CHQ_EDD);
    st.setParam(i++, c.CHQ_EFO);
    st.execute();
}

// Works on its own copy of the list and removes what the printer cancelled; what remains is
// reported. Failures of the printer commands are caught here, so they do not replace the error
// already shown.
void TMovOpNaoFiscalRules::compensa(QList<Documento> documentos)
{
    TPdvECF &ecf = *m_dm.ECF();
    bool aberto = false;
    try {
        // The state must be read before the cancel, because it tells which document the cancel
        // hits: the open receipt or the last one issued.
        const TPdvECFEstado e = ecf.Estado();
        aberto = e == TPdvECFEstado::estNaoFiscal || e == TPdvECFEstado::estPagamento;
    } catch (const std::exception &) {
        // A state that cannot be read counts as no receipt open; the cancel below asks the printer.
    }
    // The printer cancels only the open receipt or its last document.
    bool cancelado = false;
    try {
        ecf.CancelaNaoFiscal();
        cancelado = true;
    } catch (const std::exception &e) {
        qWarning().noquote() << "Cancelamento do comprovante não fiscal recusado pela impressora:" << errorText(e);
    }
    // With documents 120 and 121 issued and no receipt open, a successful cancel takes 121 and
    // leaves 120 to report. Had a receipt been open, the cancel would have hit that one, and both
    // would stay listed.
    if (cancelado && !aberto && !documentos.isEmpty())
        documentos.removeLast();
    QStringList coos;
    for (const Documento &d : std::as_const(documentos))
        coos << QString::number(d.coo).rightJustified(6, QLatin1Char('0'));
    // A receipt still open has no entry in the list and so no COO to show.
    if (aberto && !cancelado)
        coos << QStringLiteral("em aberto");
    if (coos.isEmpty())
        return;
    const QString texto = QStringLiteral("O lançamento não foi gravado, mas a impressora fiscal não cancelou "
                                         "o(s) comprovante(s) COO %1 de %2. Confira o caixa!")
                              .arg(coos.join(QStringLiteral(", ")), m_operacao.titulo);
    qWarning().noquote() << texto;
    Messages::error(texto);
}
