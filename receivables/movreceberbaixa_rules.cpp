/*
 * Settles the selected titles: it turns the grid's rows into a till entry, payment rows and a
 * receipt, and keeps the TEF card approvals in step with them. Titulos collects the rows,
 * PodeBaixar checks the till and the total, Grava stores everything in one transaction, and
 * DepoisDaGravacao then prints, writes the fiscal records and confirms the cards. The entry number
 * in m_entrada links the approvals to the settlement. Until the commit, a failure undoes the
 * approvals; after it the settlement stands, so the cards are confirmed even when a later step
 * fails.
 */
#include <receivables/movreceberbaixa_rules.h>
#include <platform/relogio.h>

#include <cash/servicoscaixa.h>
#include <core/check.h>
#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/formats.h>
#include <core/inifile.h>
#include <core/messages.h>
#include <core/operacoesexternas.h>
#include <core/screenhelpers.h>
#include <core/sistema.h>
#include <core/textutils.h>
#include <core/transactionguard.h>
#include <fiscal/ecf/dm_cupomnaofiscal.h>
#include <fiscal/ecf/dm_ecf.h>
#include <fiscal/ecf/registrocaixa.h>
#include <fiscal/paf/dm_arquivoauxiliar.h>
#include <fiscal/paf/dm_relatoriospaf.h>
#include <platform/ecf/pdvecf.h>
#include <platform/pdverror.h>
#include <platform/tef/pdvtefd.h>
#include <receivables/recibopagamento.h>
#include <receivables/servicosreceber.h>

#include <QtCore/QDebug>

namespace {

// The printer's counters arrive as text; text that is not a number gives 0.
int contadorBaixa(const QString &texto)
{
    return texto.trimmed().toInt();
}

// A step of the recording: its number goes into the message of any failure from there on.
class PassoBaixa {
public:
    // Lets the recording say "passo = 7" as a plain assignment between its steps.
    void operator=(int n) { m_n = n; }
    int numero() const { return m_n; }

private:
    // A failure before the first numbered step is reported as step 3.
    int m_n = 3;
};

// Step 10 gives "Erro ao gerar a baixa linha 10" and the cause after a carriage return, so the
// number tells which part of Grava was running.
QString erroBaixa(int passo, const QString &texto)
{
    return QStringLiteral("Erro ao gerar a baixa linha ") + QString::number(passo) + QLatin1Char('\r') + texto;
}

} // namespace

// The printer and the auxiliary file are dereferenced while the members are built, so neither may
// be null. The object passes itself to m_impressao, which can then reach MontaEstoqueDiario, so it
// must live as long as the printing does.
RelatoriosReceber::RelatoriosReceber(TFrmDM &dm, ServicosCaixa &servicos)
    : m_dm(dm),
      m_servicos(servicos),
      m_impressao(*dm.ECF(), dm.Conexao(), dm.QryPropriedade(), *dm.pArquivoAuxiliar(), *this)
{
    m_impressao.setModeloImpressora(servicos.estacao().pImpECF());
    m_impressao.setIniEstacao(servicos.estacao().iniEstacao());
}

void RelatoriosReceber::MontaEstoqueDiario(const QDateTime &dataHoraECF)
{
    const UsuarioAtual usuario{m_dm.pUsuarioZelto, m_dm.pUsuariogerente, m_dm.pUsuarioSupervisor};
    // The rules object is built for this one call with the present user; opening the stock day is
    // handed back to the till's services.
    DmRules(m_dm.Conexao(), m_dm.QryPropriedade(), usuario).MontaEstoqueDiario(dataHoraECF, [this](const QDateTime &d) {
        m_servicos.abreEstoqueDiario(d);
    });
}

// Both arguments are kept by reference and must outlive the rules.
MovReceberBaixaRules::MovReceberBaixaRules(TFrmDM &dm, ServicosReceber &servicos) : m_dm(dm), m_servicos(servicos) {}

QString MovReceberBaixaRules::prs(const char *campo) const
{
    return Propriedades(m_dm.QryPropriedade()).texto(QLatin1String(campo)).trimmed();
}

int MovReceberBaixaRules::tipoPDV() const
{
    return m_servicos.caixa().arquivoAuxiliar().TipoPDV();
}

bool MovReceberBaixaRules::ReciboBaixaGerencial() const
{
    // An option of the installation, kept with the station's other choices.
    const TIniFile ini(m_dm.Sistema().GetPathDataSistema() + QStringLiteral("ZeltoLocal"));
    // Read from the file at each call. Case and blanks do not matter, and a missing key counts as
    // no.
    return ini.ReadString(QStringLiteral("Recebimento"), QStringLiteral("ReciboBaixaGerencial"), QString())
               .trimmed()
               .toUpper()
           == QLatin1String("S");
}

// Reads the whole dataset, not just its marked rows, and leaves the cursor on the first row, so a
// caller that needs its position must keep it.
QList<TituloBaixa> MovReceberBaixaRules::Titulos(TClientDataSet &ds)
{
    QList<TituloBaixa> r;
    const auto moeda = [&ds](const char *f) { return ds.FieldByName(QLatin1String(f))->AsCurrency(); };
    const auto inteiro = [&ds](const char *f) { return ds.FieldByName(QLatin1String(f))->AsInteger(); };
    for (ds.First(); !ds.Eof(); ds.Next()) {
        TituloBaixa t;
        t.totalReceber = moeda("TOTALRECEBER");
        t.desconto = moeda("DESCONTO");
        // The same test of a selected row as in the grid's rules: a title with nothing to receive
        // but a discount of 50.00 is still settled.
        if ((t.totalReceber + t.desconto).isZero())
            continue;
        t.multa = moeda("MULTA");
        t.juro = moeda("JURO");
        t.REC_DTA = ds.FieldByName(QStringLiteral("REC_DTA"))->AsDate();
        t.REC_PER = inteiro("REC_PER");
        t.REC_MCX = inteiro("REC_MCX");
        t.REC_COD = inteiro("REC_COD");
        t.REC_TIP = inteiro("REC_TIP");
        t.REC_ORI = inteiro("REC_ORI");
        t.REC_TPC = ds.FieldByName(QStringLiteral("REC_TPC"))->AsString().trimmed();
        t.REC_INF = ds.FieldByName(QStringLiteral("REC_INF"))->AsString().trimmed();
        // Carried along because DevedoresBarrados looks only at titles with the mark.
        t.marcado = ds.FieldByName(QStringLiteral("SELECAO"))->AsString() == QLatin1String("X");
        r << t;
    }
    ds.First();
    return r;
}

// Splits the settled principal into the columns of one till entry. Debts are grouped by kind in
// REC_TIP; credits, with a negative total, by their origin in REC_ORI.
CashMovement MovReceberBaixaRules::Movimento(const PagamentoBaixa &p, const QList<TituloBaixa> &titulos)
{
    Currency proprio, shop, folha, devolucao, manual, troco;
    for (const TituloBaixa &t : titulos) {
        const Currency principal = t.principal();
        if (t.totalReceber > Currency()) {
            if (t.REC_TIP == 1)
                proprio += principal;
            else if (t.REC_TIP == 2)
                shop += principal;
            else if (t.REC_TIP == 3)
                folha += principal;
        } else if (t.totalReceber < Currency()) {
            if (t.REC_ORI == 2 || t.REC_ORI == 3)
                devolucao += principal;
            else if (t.REC_ORI == 4 || t.REC_ORI == 17)
                manual += principal;
            else if (t.REC_ORI == 5)
                troco += principal;
        }
    }
    CashMovement m;
    m.MCX_TIP = CashKind::RecebimentoCrediario;
    m.MCX_VLR = p.total;
    // The entry holds the cash that stays in the drawer: 100.00 handed over with 20.00 change
    // gives MCX_DIN 80.00 and MCX_TRO 20.00.
    m.MCX_DIN = p.dinheiro - p.troco;
    m.MCX_TRO = p.troco.abs();
    m.MCX_CHQ = p.cheque.abs();
    m.MCX_CRT = p.cartao.abs();
    // Settled debts enter with the sign turned and used credits as positive amounts: 80.00 of own
    // credit gives MCX_CRD -80.00, and a return credit of -30.00 gives MCX_CDV 30.00.
    m.MCX_CRD = -proprio;
    m.MCX_CRS = -shop;
    m.MCX_FLH = -folha;
    m.MCX_CDV = devolucao.abs();
    m.MCX_CRM = manual.abs();
    m.MCX_TCR = troco.abs();
    m.MCX_HIS = p.historico;
    // An operator number below 1 is stored as 0.
    m.MCX_FUN = p.operador >= 1 ? p.operador : 0;
    return m;
}

// Used for both the stored card instalments and the A02 records, so the two always carry the same
// code. Values outside the table, 1 included, give 10.
int MovReceberBaixaRules::TipoTransacaoCartao(int CRT_TRS)
{
    switch (CRT_TRS) {
    case 2: return 11;
    case 3: return 12;
    case 4: return 20;
    case 5: return 21;
    case 6: return 22;
    default: return 10;
    }
}

// Starts with its own line break, so Grava can append one line per title straight after the
// heading.
QString MovReceberBaixaRules::LinhaRecibo(const TituloBaixa &t)
{
    return QStringLiteral("\r\nCaixa: ") + FormatDateTime(QStringLiteral("dd/mm/yyyy"), t.REC_DTA)
           + QStringLiteral(" Per: ") + QString::number(t.REC_PER) + QStringLiteral(" Lancto: ")
           + QString::number(t.REC_MCX) + QStringLiteral(" Parcela: ") + QString::number(t.REC_COD);
}

// Only own credit and payroll get a heading; for the other kinds the receipt text begins with the
// title lines.
QString MovReceberBaixaRules::Cabecalho(const DevedorBaixa &d)
{
    if (d.selecao != 0 && d.selecao != 2)
        return {};
    return (d.tipo + QStringLiteral(": ") + MascaraCPFCNPJ(d.documento, d.tipo) + QStringLiteral("  ") + d.nome)
        .trimmed();
}

// Own credit searched without a document may mix titles of several debtors, so the name of a
// single row would mislead.
QString MovReceberBaixaRules::ClienteDialogo(const DevedorBaixa &d, const QString &nomeDaLinha)
{
    if (d.selecao == 0 && d.documento.trimmed().isEmpty())
        return QStringLiteral("(AGRUPADO)");
    return nomeDaLinha;
}

// A total of zero is accepted, as when a credit of 60.00 cancels a debt of 60.00; only a negative
// one is refused.
Result<> MovReceberBaixaRules::PodeBaixar(const Currency &total) const
{
    if (!readOpenTill(m_dm.Conexao().readTransaction()).aberto)
        return Failure(QStringLiteral("Não existe caixa aberto, favor verificar!"));
    if (total < Currency())
        return Failure(QStringLiteral("Total da baixa não pode ser inferior a R$ 0.00, favor verificar!"));
    return {};
}

bool MovReceberBaixaRules::EstacaoFiscal() const
{
    return tipoPDV() == 0 && prs("PRS_NFCE") != QLatin1String("S");
}

// The one test that decides whether a non-fiscal receipt is printed. Grava and DepoisDaGravacao
// both ask it with the same payment, so they agree. A total of zero gets no receipt.
bool MovReceberBaixaRules::CondicaoFiscal(const PagamentoBaixa &p) const
{
    return EstacaoFiscal() && !p.intervencaoTecnica && p.total > Currency();
}

Result<> MovReceberBaixaRules::VerificaImpressora() const
{
    const QString estado = m_servicos.caixa().estacao().VerificaEstadoECF();
    // "NAO FISCAL" is accepted beside "LIVRE"; it is the state in which CancelaNaoFiscalAberto
    // cancels an open receipt.
    if (estado != QLatin1String("LIVRE") && estado != QLatin1String("NAO FISCAL"))
        return Failure(QStringLiteral("Favor verificar o estado da impressora fiscal!"));
    return {};
}

// Acts only when the printer reports a non-fiscal receipt open. An exception is logged and not
// passed on, so the caller carries on.
void MovReceberBaixaRules::CancelaNaoFiscalAberto()
{
    try {
        if (m_dm.ECF() && m_servicos.caixa().estacao().VerificaEstadoECF() == QLatin1String("NAO FISCAL"))
            m_dm.ECF()->CancelaNaoFiscal();
    } catch (const std::exception &e) {
        qWarning().noquote() << "Contas a receber: comprovante não fiscal aberto não cancelado:" << errorText(e);
    }
}

// A station without TEF has nothing to settle and returns at once. An exception is only logged, so
// it does not stop the caller.
void MovReceberBaixaRules::AcertaCartoes()
{
    TPdvTEFD *tef = m_servicos.tef();
    if (!tef)
        return;
    try {
        TRecuperacaoCartoes(m_dm.Conexao(), *tef).Executa();
    } catch (const std::exception &e) {
        qWarning().noquote() << "Contas a receber: acerto dos cartões pendentes:" << errorText(e);
    }
}

// Takes the approvals back in two steps: first those the TEF service still holds as pending, then
// the operations recorded for this entry. Exceptions stay inside, so callers can still return the
// reason that brought them here.
void MovReceberBaixaRules::DesfazCartoes()
{
    TPdvTEFD *tef = m_servicos.tef();
    if (!tef)
        return;
    try {
        if (tef->TemTransacoesPendentes())
            tef->CancelarTransacoesPendentes();
        // The recorded operations are looked up by entry number, so this step needs one to have
        // been drawn.
        if (m_entrada > 0)
            for (const OperacoesExternas::Operacao &o : OperacoesExternas::Lista(
                     m_dm.Conexao(), QStringLiteral("RD"), OperacoesExternas::kCartao, 0, m_entrada))
                OperacoesExternas::Desfaz(m_dm.Conexao(), o.servico, o.identificador);
    } catch (const std::exception &e) {
        // What is left pending is settled by the next payment or the next start.
        qWarning().noquote() << "Contas a receber: cartões TEF do lançamento" << m_entrada
                             << "não desfeitos:" << errorText(e);
    }
}

// Records each pending approval under the entry's number. It works on the connection and not on
// the settlement's transaction. The identifier from network and NSU is the key confirmaCartoes
// later matches on.
void MovReceberBaixaRules::registraCartoes(int caixa)
{
    TPdvTEFD *tef = m_servicos.tef();
    if (!tef)
        return;
    for (const TTefTransacao &t : tef->TransacoesPendentes())
        OperacoesExternas::Registra(m_dm.Conexao(), 0, OperacoesExternas::kCartao, IdentificadorCartao(t.rede, t.nsu),
                                    Currency::fromDouble(t.valor).roundTo(2), t.rede, t.finalizacao, caixa);
}

// Checks beforehand that the printer has the receipt and the payment forms programmed, so that a
// missing code is reported by name before anything is recorded.
Result<> MovReceberBaixaRules::ConfereComprovante(const PagamentoBaixa &p) const
{
    TPdvECF *ecf = m_dm.ECF();
    if (!ecf)
        PDV_SERVICO_AUSENTE("impressora fiscal");
    const EcfStationCodes &c = m_servicos.caixa().estacao().codigos();
    const QString recebimento = c.CNFRecebimentoECF.trimmed();
    if (recebimento.isEmpty())
        return Failure(QStringLiteral("O código do comprovante não fiscal de recebimento não está nas configurações "
                                      "(página ECF, \"Recebimento\"), favor verificar!"));
    if (!ecf->AchaCNFIndice(recebimento))
        return Failure(QStringLiteral("Comprovante não fiscal %1 (Recebimento) não programado na impressora fiscal, "
                                      "favor verificar as configurações (página ECF)!")
                           .arg(recebimento));
    // Holds references only, so no amounts or codes are copied; the payment and the station codes
    // outlive the loop.
    struct Forma {
        const Currency &valor;
        const QString &codigo;
        const char *rotulo;
    };
    for (const Forma &f : {Forma{p.dinheiro, c.DinheiroECF, "Dinheiro"}, Forma{p.cheque, c.ChequeECF, "Cheque"},
                           Forma{p.cartao, c.CartaoPOSECF, "Cartão POS"}}) {
        // Only forms that were used are checked: a payment all in cash does not need the cheque
        // code programmed.
        if (f.valor.isZero())
            continue;
        if (f.codigo.trimmed().isEmpty() || !ecf->AchaFPGIndice(f.codigo.trimmed()))
            return Failure(QStringLiteral("Forma de pagamento %1 (%2) não programada na impressora fiscal, favor "
                                          "verificar as configurações (página ECF)!")
                               .arg(f.codigo.trimmed(), QString::fromUtf8(f.rotulo)));
    }
    return {};
}

// Stores the entry, its cheques and card instalments and one payment row per title, prints the
// receipt and commits, in that order. Each failure return first gives the user's input back and
// undoes the card approvals. On success the approvals are still unconfirmed, which
// DepoisDaGravacao must finish.
Result<BaixaGravada> MovReceberBaixaRules::Grava(const PagamentoBaixa &p, const QList<TituloBaixa> &titulos,
                                                 const DevedorBaixa &devedor)
{
    PassoBaixa passo;
    BaixaGravada baixa;
    const bool fiscal = CondicaoFiscal(p);
    if (fiscal) {
        // The money is stored only with its receipt: a receipt the printer cannot print stops
        // here, before the card approvals are tied to an entry.
        Result<> r;
        // An exception from the printer is turned into the same kind of refusal as a failed check,
        // so both leave by one path.
        try {
            r = VerificaImpressora();
            if (r)
                r = ConfereComprovante(p);
        } catch (const std::exception &ex) {
            r = Failure(errorText(ex));
        }
        if (!r) {
            BloqueiaEntradaUsuario(false);
            DesfazCartoes();
            return Failure(r.message());
        }
    }
    // Kept outside the retried block: a second try must know that the paper is already out.
    bool impresso = false;
    // A reason meant for the operator as it stands; when it is set, the message carries no step
    // number.
    QString recusa;
    try {
        // Ends a transaction still open from earlier work, so its changes are not committed
        // together with the settlement.
        if (m_dm.writeTransaction().isActive())
            m_dm.writeTransaction().rollback();
        // Worked out once, since the payment does not change between tries; each try fills in a
        // copy.
        const CashMovement base = Movimento(p, titulos);
        // The entry's number is drawn first so the TEF approvals name it before the recording:
        // a kill in between leaves them to the start-up checks, which undo what no entry holds.
        m_entrada = m_dm.ValorGenerator(QStringLiteral("GEN_MCX_COD"));
        registraCartoes(m_entrada);

        TransactionGuard guard(m_dm.writeTransaction());
        FbTransaction &t = guard.transaction();
        // A till that meets another's settlement of the same title waits for it and tries again:
        // the second try finds the title's balance as the other left it.
        retryOnConflict(t, [&] {
            // A further try may find the transaction ended and then needs a new one.
            if (!t.isActive())
                t.start();
            // The receipt text grows title by title, so without this reset a second try would
            // print the lines of the first one as well.
            baixa = BaixaGravada();
            passo = 7;
            OpenTill caixa = readOpenTill(t);
            // The entry goes where the payment dialog said (the open till's date and period).
            caixa.CXA_DTA = p.data;
            caixa.CXA_PER = p.periodo;
            CashMovement mov = base;
            // The number drawn above is imposed on the entry, because the card approvals already
            // refer to it.
            mov.MCX_COD = m_entrada;
            const Result<RecordedCashMovement> gravado = recordCashMovement(t, caixa, mov);
            // Thrown rather than returned, so the commit is not reached and the catch below does
            // the undoing.
            if (!gravado)
                throw PdvError(gravado.message());
            baixa.entrada = gravado.value();
            const RecordedCashMovement &e = baixa.entrada;

            passo = 9;
            // Cheque lines without a positive value are skipped.
            for (const ChequeInformado &c : p.cheques)
                if (c.CHQ_VLR > Currency())
                    InsereCheque(t, c, e.MCX_COD, 2, p.cheque);

            // The card instalments belong to the settlement on every station.
            FbStatement cartao(t,
                               QStringLiteral("insert into MOVIMENTOCAIXARECEBERCARTAO (MCRC_DTA, MCRC_PER, MCRC_MCX, "
                                              "MCRC_COD, MCRC_ADC, MCRC_BAN, MCRC_TCT, MCRC_PAR, MCRC_TPA, MCRC_VLR, "
                                              "MCRC_TOT, MCRC_DTV, MCRC_NSU, MCRC_AUT) "
                                              "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
            for (const ParcelaCartaoBaixa &c : p.cartoes) {
                // The table's key is the code alone: drawn, never read as the highest + 1.
                const int codigo = int(t.generatorValue(QStringLiteral("GEN_MCRC_COD")));
                int i = 0;
                cartao.setParam(i++, e.MCX_DTA);
                cartao.setParam(i++, e.MCX_PER);
                cartao.setParam(i++, e.MCX_COD);
                cartao.setParam(i++, codigo);
                cartao.setParam(i++, c.CRT_RED);
                cartao.setParam(i++, c.CRT_BAN);
                cartao.setParam(i++, TipoTransacaoCartao(c.CRT_TRS));
                cartao.setParam(i++, c.CRT_PAR);
                cartao.setParam(i++, c.CRT_TPAR);
                // Amounts are rounded to cents before they are bound.
                cartao.setParam(i++, QVariant::fromValue(c.CRT_VLR.roundTo(2)));
                cartao.setParam(i++, QVariant::fromValue(c.VALOR.roundTo(2)));
                // A missing due date, NSU or authorization is stored as null and not as an empty
                // value; longer texts are cut to 100 and 20 characters.
                cartao.setParam(i++, c.CRT_DVE.isValid() ? QVariant(c.CRT_DVE) : QVariant());
                cartao.setParam(i++, c.CRT_NSU.isEmpty() ? QVariant() : QVariant(c.CRT_NSU.left(100)));
                cartao.setParam(i++, c.AUTORIZACAO.isEmpty() ? QVariant() : QVariant(c.AUTORIZACAO.left(20)));
                cartao.execute();
            }

            passo = 10;
            // Numbers the payments of one title: after payments 1 and 2 the next is 3. With none
            // yet, max gives null, which reads as 0, so the first is 1.
            FbStatement maxPagto(t, QStringLiteral("select max(PRE_COD) from RECEBERPAGTO where PRE_DTA = ? and "
                                                   "PRE_PER = ? and PRE_MCX = ? and PRE_REC = ?"));
            FbStatement pagto(t,
                              QStringLiteral("insert into RECEBERPAGTO (PRE_DTA, PRE_PER, PRE_MCX, PRE_REC, PRE_COD, "
                                             "PRE_MUL, PRE_JUR, PRE_DES, PRE_VLP, PRE_DTP, PRE_DTB, PRE_PEB, PRE_MCB) "
                                             "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
            // "with lock" holds the title's row until the transaction ends, so neither its balance
            // nor its next payment number can be taken by another till between the check and the
            // commit.
            FbStatement saldo(t, QStringLiteral("select REC_SLD from RECEBER where REC_DTA = ? and REC_PER = ? "
                                                "and REC_MCX = ? and REC_COD = ? with lock"));
            for (const TituloBaixa &ti : titulos) {
                // The grid was read a moment ago: the title must still hold what this payment takes
                // off it (a debt its balance, a credit its amount), or another till paid it.
                saldo.setParam(0, ti.REC_DTA);
                saldo.setParam(1, ti.REC_PER);
                saldo.setParam(2, ti.REC_MCX);
                saldo.setParam(3, ti.REC_COD);
                saldo.execute();
                const bool achou = saldo.next();
                // The balance must be taken before the statement is closed for its next use.
                const Currency resta = achou ? Currency::fromVariant(saldo.value(0)) : Currency();
                saldo.close();
                const Currency parte = ti.principal();
                // A debt of which 100.00 is to be paid is refused when only 60.00 is left. For
                // credits the signs turn: taking -30.00 is refused at a balance of -20.00 and
                // passes at -50.00. A part of zero is judged as a debt and needs a positive
                // balance.
                if (!achou
                    || (parte >= Currency() ? resta <= Currency() || resta < parte
                                            : resta >= Currency() || resta > parte)) {
                    recusa = QStringLiteral("Título %1 já foi baixado em outro caixa! Favor atualizar a pesquisa.")
                                 .arg(ti.REC_COD);
                    // Leaves the block without a commit, giving up all titles and not just this
                    // one; the test of recusa below turns it into a failure.
                    return;
                }
                maxPagto.setParam(0, ti.REC_DTA);
                maxPagto.setParam(1, ti.REC_PER);
                maxPagto.setParam(2, ti.REC_MCX);
                maxPagto.setParam(3, ti.REC_COD);
                maxPagto.execute();
                const int codigo = maxPagto.next() ? maxPagto.value(0).toInt() + 1 : 1;
                maxPagto.close();
                int i = 0;
                pagto.setParam(i++, ti.REC_DTA);
                pagto.setParam(i++, ti.REC_PER);
                pagto.setParam(i++, ti.REC_MCX);
                pagto.setParam(i++, ti.REC_COD);
                pagto.setParam(i++, codigo);
                pagto.setParam(i++, QVariant::fromValue(ti.multa.roundTo(2)));
                pagto.setParam(i++, QVariant::fromValue(ti.juro.roundTo(2)));
                pagto.setParam(i++, QVariant::fromValue(ti.desconto.roundTo(2)));
                pagto.setParam(i++, QVariant::fromValue(ti.totalReceber.roundTo(2)));
                // The payment date is the workstation's day, while the next three columns point to
                // the till entry, whose date may differ.
                pagto.setParam(i++, m_servicos.hoje());
                pagto.setParam(i++, e.MCX_DTA);
                pagto.setParam(i++, e.MCX_PER);
                pagto.setParam(i++, e.MCX_COD);
                pagto.execute();
                baixa.recibo += LinhaRecibo(ti);
            }
            // Runs inside the settlement's transaction, so its effect on the card operations
            // stands or falls with the entry.
            OperacoesExternas::VenceCaixa(t, e.MCX_COD);

            // The receipt before the commit: what the printer refuses is not stored. Printed once,
            // after the titles were found as the grid showed them.
            passo = 4;
            if (fiscal && !impresso) {
                EcfNaoFiscal naoFiscal(*m_dm.ECF(), m_servicos.caixa().estacao());
                if (!naoFiscal.CupomNaoFiscal(m_servicos.caixa().estacao().codigos().CNFRecebimentoECF, p.total,
                                              p.dinheiro, p.cheque, p.cartao, false, Cabecalho(devedor) + baixa.recibo)) {
                    // Set before the throw, so the catch returns this text instead of a numbered
                    // one.
                    recusa = QStringLiteral("Erro ao gerar o comprovante e será cancelado!");
                    throw PdvError(recusa);
                }
                // Set only after the printer accepted the receipt, so a try that failed earlier
                // can still print.
                impresso = true;
            }

            passo = 11;
            // The commit is inside the retried block, so a conflict that shows up only here can be
            // tried again too, without a second receipt.
            guard.commit();
        });
        // Reached when a title was refused without an exception; such a refusal comes before any
        // receipt of that try.
        if (!recusa.isEmpty()) {
            BloqueiaEntradaUsuario(false);
            DesfazCartoes();
            return Failure(recusa);
        }
    } catch (const std::exception &ex) {
        const QString texto = recusa.isEmpty() ? erroBaixa(passo.numero(), errorText(ex)) : recusa;
        qWarning().noquote() << "Contas a receber: baixa não gravada:" << texto;
        BloqueiaEntradaUsuario(false);
        if (fiscal) {
            // The receipt of a settlement that was not stored goes too: the open one, or the
            // printed one when the commit failed after it.
            try {
                // A printer that is "LIVRE" with nothing printed has no receipt to cancel. The
                // inner try keeps a printer fault from skipping the undoing of the cards.
                if (impresso || m_servicos.caixa().estacao().VerificaEstadoECF() != QLatin1String("LIVRE"))
                    m_dm.ECF()->CancelaNaoFiscal();
            } catch (const std::exception &c) {
                qWarning().noquote() << "Contas a receber: comprovante da baixa não gravada não cancelado:"
                                     << errorText(c);
            }
        }
        DesfazCartoes();
        return Failure(texto);
    }
    return baixa;
}

// Confirms the approvals of a stored settlement one by one. Called with imprime false when the
// printer cannot be used, it confirms them without their receipts.
void MovReceberBaixaRules::confirmaCartoes(int caixa, bool imprime)
{
    TPdvTEFD *tef = m_servicos.tef();
    if (!tef)
        return;
    const QList<OperacoesExternas::Operacao> devidas =
        OperacoesExternas::Lista(m_dm.Conexao(), QStringLiteral("D"), OperacoesExternas::kCartao, 0, caixa);
    // No operation due for this entry means nothing to print or confirm.
    if (devidas.isEmpty())
        return;
    try {
        // Printing has its own try: a paper fault is logged and the confirmation below still
        // happens.
        if (imprime && tef->TemTransacoesPendentes())
            tef->ImprimirTransacoesPendentes();
    } catch (const std::exception &e) {
        qWarning().noquote() << "Contas a receber: comprovantes TEF do lançamento" << caixa
                             << "não impressos:" << errorText(e);
    }
    // The settlement is stored: each of its approvals is owed, with or without its receipt.
    QStringList pendentes;
    for (const TTefTransacao &t : tef->TransacoesPendentes())
        pendentes << IdentificadorCartao(t.rede, t.nsu);
    for (const OperacoesExternas::Operacao &o : devidas) {
        // One try per operation, so a card that fails does not hold back the others.
        try {
            // Only an approval the TEF service still holds is confirmed there; otherwise it is
            // just closed in the records. The identifier is split at its first slash: from
            // "REDE/123" the part sent is "123".
            if (pendentes.contains(o.identificador))
                tef->ConfirmarTransacao(o.rede, o.identificador.section(QLatin1Char('/'), 1));
            OperacoesExternas::Conclui(m_dm.Conexao(), o.servico, o.identificador);
        } catch (const std::exception &e) {
            // Left due: the next payment or start confirms it.
            qWarning().noquote() << "Contas a receber: cartão" << o.identificador << "do lançamento" << caixa
                                 << "não confirmado:" << errorText(e);
        }
    }
}

// Runs once Grava has committed. A failure returned from here reports a print or record that did
// not come out; it does not mean the titles are unpaid, so the settlement must not be entered
// again.
Result<> MovReceberBaixaRules::DepoisDaGravacao(const PagamentoBaixa &p, const BaixaGravada &baixa,
                                                const DevedorBaixa &devedor)
{
    const RecordedCashMovement &e = baixa.entrada;
    const bool fiscal = CondicaoFiscal(p);
    try {
        if (fiscal) {
            // The receipt is already out and the entry stored, so a printer that is not ready ends
            // the work here, with the cards confirmed but their receipts not printed.
            if (const Result<> r = VerificaImpressora(); !r) {
                BloqueiaEntradaUsuario(false);
                confirmaCartoes(e.MCX_COD, false);
                return r;
            }
            TPdvECF &ecf = *m_dm.ECF();
            BloqueiaEntradaUsuario(false);
            // The installation's option chooses between a management report of the entry and the
            // PAF records below; only one of them is made.
            if (ReciboBaixaGerencial()) {
                RelatoriosReceber rel(m_dm, m_servicos.caixa());
                rel.impressao().RGCarne_1(e.MCX_DTA, e.MCX_PER, e.MCX_COD, false);
            } else {
                // A transaction of its own: if writing these records fails, the settlement already
                // committed is untouched.
                TransactionGuard guard(m_dm.writeTransaction());
                FbTransaction &t = guard.transaction();
                PafRegisters paf(t, ecf,
                                 m_dm.pArquivoAuxiliar() ? m_dm.pArquivoAuxiliar()->NumeroSerie20() : QString());
                // The printer model must be given before the first record is written.
                paf.setModeloImpressora(m_servicos.caixa().estacao().pImpECF());
                const UsuarioAtual usuario{m_dm.pUsuarioZelto, m_dm.pUsuariogerente, m_dm.pUsuarioSupervisor};
                DmRules dmRules(m_dm.Conexao(), m_dm.QryPropriedade(), usuario);
                const auto estoqueDiario = [&](const QDateTime &dataHora) {
                    dmRules.MontaEstoqueDiario(dataHora,
                                               [this](const QDateTime &d) { m_servicos.caixa().abreEstoqueDiario(d); });
                };
                paf.RelatorioR06(contadorBaixa(ecf.NumCupom()), contadorBaixa(ecf.NumGNF()), 0, 0,
                                 contadorBaixa(ecf.NumCRO()), QStringLiteral("CN"), e.MCX_DTA, e.MCX_PER, e.MCX_COD,
                                 false, estoqueDiario);
                // Reads the counters from the printer at each call, so every payment record
                // carries the numbers current at that moment.
                const auto r07 = [&](int forma, const Currency &valor) {
                    paf.RelatorioR07(forma, 0, contadorBaixa(ecf.NumCupom()), contadorBaixa(ecf.NumCCF()),
                                     contadorBaixa(ecf.NumGNF()), contadorBaixa(ecf.NumCRO()), valor);
                };
                // Each payment form that was used gets an R07 record and an A02 movement: form 1
                // for cash, 2 for cheques and 3 for cards.
                if (p.dinheiro > Currency()) {
                    r07(1, p.dinheiro);
                    paf.RelatorioA02(p.data, 1, 2, p.dinheiro);
                }
                if (p.cheque > Currency()) {
                    r07(2, p.cheque);
                    paf.RelatorioA02(p.data, 2, 2, p.cheque);
                }
                // Cards give one R07 record with the whole card amount but one A02 movement per
                // instalment, each with its own transaction code.
                if (!p.cartoes.isEmpty()) {
                    r07(3, p.cartao);
                    for (const ParcelaCartaoBaixa &c : p.cartoes)
                        paf.RelatorioA02(p.data, TipoTransacaoCartao(c.CRT_TRS), 2, c.CRT_VLR);
                }
                guard.commit();
            }
        }
        // Comes after the fiscal records, so an exception there goes to the catch, which confirms
        // without printing. Card receipts are asked for only when part of the payment went through
        // TEF.
        confirmaCartoes(e.MCX_COD, p.cartaoTef > Currency());
        // Stations of another type, and payments during a technical intervention, had no receipt
        // from the fiscal printer and get a printed document instead.
        if (tipoPDV() != 0 || p.intervencaoTecnica) {
            ReciboPagamento r;
            r.data = e.MCX_DTA;
            r.periodo = e.MCX_PER;
            r.lancamento = e.MCX_COD;
            r.valor = p.total;
            r.nome = devedor.nome;
            r.tipo = devedor.tipo;
            r.documento = devedor.documento;
            r.hoje = m_servicos.hoje();
            r.agora = Relogio::agora();
            ImprimeReciboPagamento(m_dm.RDPDocumento(), m_dm.Conexao(), m_dm.QryPropriedade(), r);
        }
    } catch (const std::exception &ex) {
        BloqueiaEntradaUsuario(false);
        // The money is recorded, so the approvals must be confirmed whatever failed above; undoing
        // them would leave an entry without its card payment.
        confirmaCartoes(e.MCX_COD, false);
        const QString texto = errorText(ex);
        qWarning().noquote() << "Contas a receber: lançamento" << e.MCX_COD
                             << "gravado, mas depois da gravação:" << texto;
        return Failure(texto);
    }
    return {};
}

// Asks about each debtor once, however many marked titles they have, and returns the barred ones
// in the order they first appear.
QList<QPair<QString, QString>> MovReceberBaixaRules::DevedoresBarrados(const QList<TituloBaixa> &titulos) const
{
    QList<QPair<QString, QString>> vistos, barrados;
    for (const TituloBaixa &t : titulos) {
        if (!t.marcado)
            continue;
        // Document kind and number together identify a debtor; the kind is trimmed so that padding
        // cannot make one debtor look like two.
        const QPair<QString, QString> d{t.REC_TPC.trimmed(), t.REC_INF};
        if (vistos.contains(d))
            continue;
        vistos << d;
        if (m_servicos.clienteBarrado(d.first, d.second))
            barrados << d;
    }
    return barrados;
}

// Takes pairs in the form DevedoresBarrados returns, document kind first and number second; an
// empty list does nothing.
void MovReceberBaixaRules::AtualizaListaNegra(const QList<QPair<QString, QString>> &devedores)
{
    for (const auto &d : devedores)
        m_servicos.atualizaListaNegra(d.first, d.second);
}
