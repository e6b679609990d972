/*
 * Carries a sale's cheque instalments through reading, numbering, printing and the checks on who
 * issued them. The instalment dataset with its current row is the shared state: code lines and
 * device readings are written to it, the print routines take their values from it, and proxima
 * moves it to the next cheque. Texts for the user go through m_visao, a message box or the
 * returned Result, where an empty failure message means there is nothing more to say. Documents
 * typed or chosen pass through triagem, which sets the marks and can refuse the person.
 */
#include <payment/movvendapagtocheque_rules.h>

#include <access/geraocorrenciasenha.h>
#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/formats.h>
#include <core/inifile.h>
#include <core/messages.h>
#include <core/numberwords.h>
#include <core/screenhelpers.h>
#include <core/sistema.h>
#include <core/textpage.h>
#include <core/textutils.h>
#include <core/validators.h>
#include <platform/cheque/impressoracheque.h>
#include <platform/cheque/trocacheque.h>
#include <platform/pdverror.h>
#include <sale/movvenda_rules.h>
#include <sale/servicosvenda.h>

#include <QtCore/QDebug>

namespace {

const QString kLeitura = QStringLiteral("Erro na leitura! Tente novamente.");
const QString kBanco = QStringLiteral("Favor informar o banco do cheque!");
const QString kSemParcela = QStringLiteral("Favor selecionar parcela de cheque!");
// A device that never frees itself must not hang the till.
constexpr int kEsperaMaxima = 200;

// Keyboard and mouse blocked for one device exchange, released on every way out.
struct EntradaBloqueada {
    EntradaBloqueada() { BloqueiaEntradaUsuario(true); }
    ~EntradaBloqueada() { BloqueiaEntradaUsuario(false); }
    EntradaBloqueada(const EntradaBloqueada &) = delete;
    EntradaBloqueada &operator=(const EntradaBloqueada &) = delete;
};

TField *campo_chq(const TClientDataSet &ds, const char *nome) { return ds.FieldByName(QLatin1String(nome)); }
// Trimmed, so a field holding just blanks counts as empty in the checks below.
QString texto_chq(const TClientDataSet &ds, const char *nome) { return campo_chq(ds, nome)->AsString().trimmed(); }
// Does nothing when the row is already being edited or inserted, so callers need not know the
// state.
void edita_chq(TClientDataSet &ds)
{
    if (ds.State() != dsEdit && ds.State() != dsInsert)
        ds.Edit();
}
void grava_chq(TClientDataSet &ds)
{
    if (ds.State() == dsEdit || ds.State() == dsInsert)
        ds.Post();
}
bool editando_chq(const TClientDataSet &ds) { return ds.State() == dsEdit || ds.State() == dsInsert; }

// Indexed by month number minus one. The names come from here and not from the system's locale, so
// the printed month does not depend on the machine.
const char *const kMeses_chq[] = {"JANEIRO", "FEVEREIRO", "MARCO",    "ABRIL",   "MAIO",     "JUNHO",
                              "JULHO",   "AGOSTO",    "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};

} // namespace

TMovVendaPagtoChequeRules::TMovVendaPagtoChequeRules(TFrmDM &dm, VendaEmCurso &venda, ServicosVenda &servicos,
                                                     TTextPageDocument &documento, TVisaoCheque &visao,
                                                     const TOpcoesCheque &opcoes, const QDate &hoje)
    : m_dm(dm), m_venda(venda), m_servicos(servicos), m_documento(documento), m_visao(visao), m_opcoes(opcoes),
      m_hoje(hoje)
{
}

QString TMovVendaPagtoChequeRules::prop(const char *nome) const
{
    return Propriedades(m_dm.QryPropriedade()).texto(QLatin1String(nome));
}

TClientDataSet &TMovVendaPagtoChequeRules::parcelas() const { return m_venda.CDSParcelas(); }

QString TMovVendaPagtoChequeRules::TextoErroLeitorCheque(int codigo)
{
    return ::TextoErroLeitorCheque(codigo);
}

void TMovVendaPagtoChequeRules::ExibeErroLeitorCheque(int codigo, bool naEtiqueta)
{
    // The label is used during a device exchange, when a message box would stop the sequence and
    // wait for an answer.
    if (naEtiqueta)
        m_visao.MensagemImpressora(TextoErroLeitorCheque(codigo));
    else
        Messages::information(TextoErroLeitorCheque(codigo) + QLatin1Char('!'));
}

bool TMovVendaPagtoChequeRules::ParcelaCheque() const
{
    const TClientDataSet &p = parcelas();
    // MOP_FPA equal to 2 marks a cheque. A closed or empty dataset gives false, which is what
    // Leitura and Imprime rely on before touching the row.
    return p.Active() && !p.IsEmpty() && campo_chq(p, "MOP_FPA")->AsInteger() == 2;
}

void TMovVendaPagtoChequeRules::proxima()
{
    TClientDataSet &p = parcelas();
    grava_chq(p);
    // On the last instalment the cursor stays where it is, so no reading or printing runs off the
    // end.
    if (p.RecNo() < p.RecordCount())
        p.Next();
}

// Uses one cheque as the model for those after it. With number 100 on row 1, blank cheques on rows
// 2 and 4 and a cheque already numbered 555 on row 3, row 2 becomes 101, row 4 becomes 102 and row
// 3 keeps 555. Bank, agency and account are copied to the same blank rows.
void TMovVendaPagtoChequeRules::CopiaDadosCheque(int linha)
{
    TClientDataSet &p = parcelas();
    // Row numbers start at 1, so anything outside 1 to RecordCount is ignored.
    if (!p.Active() || p.IsEmpty() || linha < 1 || linha > p.RecordCount())
        return;
    // Pending changes are posted before the cursor moves, and the number read below is the stored
    // one.
    grava_chq(p);
    p.SetRecNo(linha);
    const int numero = campo_chq(p, "CHQ_NRO")->AsInteger();
    if (campo_chq(p, "MOP_FPA")->AsInteger() != 2 || campo_chq(p, "CHQ_NRO")->IsNull() || numero == 0)
        return;
    // Taken before the loop, since the same field objects will show other rows once the cursor
    // moves. The compensation code joins only when m_copiaCompensacao is set.
    const QVariant banco = campo_chq(p, "CHQ_BCO")->Value(), agencia = campo_chq(p, "CHQ_AGE")->Value(),
                   conta = campo_chq(p, "CHQ_CTA")->Value(),
                   compensacao = m_copiaCompensacao ? campo_chq(p, "CHQ_CMP")->Value() : QVariant();
    int proximo = numero;
    // Keeps the bound controls from following the cursor through each row; EnableControls at the
    // end lets them show the result.
    p.DisableControls();
    for (p.Next(); !p.Eof(); p.Next()) {
        // Skipped rows do not use up a number, so the sequence runs without gaps across the
        // cheques that get filled.
        if (campo_chq(p, "MOP_FPA")->AsInteger() != 2 || campo_chq(p, "CHQ_NRO")->AsInteger() != 0)
            continue;
        p.Edit();
        // A null in the model row leaves the target's own value alone instead of erasing it.
        if (!banco.isNull())
            campo_chq(p, "CHQ_BCO")->SetValue(banco);
        if (!agencia.isNull())
            campo_chq(p, "CHQ_AGE")->SetValue(agencia);
        if (!conta.isNull())
            campo_chq(p, "CHQ_CTA")->SetValue(conta);
        if (!compensacao.isNull() && !compensacao.toString().trimmed().isEmpty())
            campo_chq(p, "CHQ_CMP")->SetValue(compensacao);
        campo_chq(p, "CHQ_NRO")->SetAsInteger(++proximo);
        p.Post();
    }
    // Back to the model row before the controls are enabled, so the user sees the same instalment
    // as before.
    p.SetRecNo(linha);
    p.EnableControls();
}

bool TMovVendaPagtoChequeRules::Captura(const QString &linha)
{
    TClientDataSet &p = parcelas();
    if (!editando_chq(p))
        return false;
    // A line of 30 characters or fewer is taken as incomplete and thrown away; 31 go on to be
    // split. Clearing the field leaves it ready for another pass.
    if (linha.size() <= 30) {
        campo_chq(p, "CAPTURA")->Clear();
        return false;
    }
    const DadosCheque d = DivideCMC7(linha);
    campo_chq(p, "CHQ_BCO")->SetAsString(d.banco);
    campo_chq(p, "CHQ_AGE")->SetAsString(d.agencia);
    campo_chq(p, "CHQ_NRO")->SetAsInteger(d.numero);
    campo_chq(p, "CHQ_CTA")->SetAsString(d.conta);
    // Emptied before proxima posts the row, so the raw line is not stored with the cheque.
    campo_chq(p, "CAPTURA")->Clear();
    proxima();
    // The current row is now the next cheque, or the same one at the end. It is opened for edit so
    // the next code line is accepted, since Captura refuses a row that is not in edit.
    edita_chq(p);
    return true;
}

// Turns a device reply into a stored cheque. A reply of 26 characters or fewer after trimming, or
// one LeituraCheque cannot interpret, is shown as received next to the error text, and the row is
// left unchanged.
bool TMovVendaPagtoChequeRules::leCheque(const QString &r, bool compensacao)
{
    const std::optional<DadosCheque> c = r.trimmed().size() > 26 ? LeituraCheque(r) : std::nullopt;
    if (!c) {
        m_visao.Resposta(r);
        m_visao.MensagemImpressora(kLeitura);
        return false;
    }
    guardaLido(*c, compensacao);
    return true;
}

// Posts the reading at once, so a later failure in the same exchange does not lose it. Without the
// compensation flag the CHQ_CMP already in the row stays.
void TMovVendaPagtoChequeRules::guardaLido(const DadosCheque &c, bool compensacao)
{
    TClientDataSet &p = parcelas();
    edita_chq(p);
    campo_chq(p, "CHQ_BCO")->SetAsString(c.banco);
    campo_chq(p, "CHQ_AGE")->SetAsString(c.agencia);
    campo_chq(p, "CHQ_CTA")->SetAsString(c.conta);
    campo_chq(p, "CHQ_NRO")->SetAsInteger(c.numero);
    if (compensacao)
        campo_chq(p, "CHQ_CMP")->SetAsString(c.compensacao);
    p.Post();
}

void TMovVendaPagtoChequeRules::esperaDispositivo()
{
    ChequePrinterPorts &d = m_servicos.impressoraCheque();
    // The body is empty because the call itself does the waiting. The loop ends when the device
    // reports 0 or after kEsperaMaxima polls, and the caller carries on the same way in both
    // cases.
    for (int i = 0; i < kEsperaMaxima && d.SerialBusy(50) != 0; ++i) {
    }
}

// Turns an optional device failure into a Result. A status of zero or more has a reader text of
// its own, shown on the label; a negative one is reported through the failure's text alone.
Result<> TMovVendaPagtoChequeRules::falha(const std::optional<FalhaCheque> &f)
{
    if (!f)
        return {};
    if (f->status >= 0)
        ExibeErroLeitorCheque(f->status, true);
    return Failure(f->texto);
}

Result<> TMovVendaPagtoChequeRules::Leitura()
{
    if (!ParcelaCheque())
        return Failure(kSemParcela);
    ChequePrinterPorts &d = m_servicos.impressoraCheque();
    if (m_opcoes.modelo == TOpcoesCheque::PertoChek) {
        EntradaBloqueada bloqueio;
        m_visao.MensagemImpressora(QStringLiteral("Insira o cheque"));
        QString r;
        // The result lives inside the if, and the branch is taken on failure, so a successful
        // command falls through to the next step. The same form is used for each command below.
        if (const Result<> e = falha(ComandoPertoChek(d, QStringLiteral("="), &r)); !e)
            return e;
        // The empty message tells the page to stay silent, because leCheque has already put the
        // error on the label. The cheque is stored before the eject command, so a failed eject
        // keeps the reading.
        if (!leCheque(r, true))
            return Failure(QString());
        if (const Result<> e = falha(ComandoPertoChek(d, QStringLiteral(">"), nullptr)); !e)
            return e;
        m_visao.MensagemImpressora(QStringLiteral("Retire o cheque"));
        // The text asking for the cheque stays up while the device is busy and is cleared
        // afterwards.
        esperaDispositivo();
        m_visao.MensagemImpressora(QString());
    } else if (m_opcoes.modelo == TOpcoesCheque::PertoPay) {
        EntradaBloqueada bloqueio;
        QString r;
        m_visao.MensagemImpressora(QStringLiteral("Insira o cheque"));
        // The reading is judged by its length; the eject's reply is not looked at.
        if (const Result<> e = falha(ComandoPertoPay(d, QStringLiteral("="), &r, false)); !e)
            return e;
        if (!leCheque(r, true))
            return Failure(QString());
        if (const Result<> e = falha(ComandoPertoPay(d, QStringLiteral(">"), &r, false)); !e)
            return e;
        m_visao.MensagemImpressora(QStringLiteral("Retire o cheque"));
        m_visao.MensagemImpressora(QString());
    }
    proxima();
    return {};
}

// Chooses the dates to print from the PRS_GIDC setting. For a sale on 10 March due on 10 April: 1
// prints 10 March; 2 prints 10 March plus "BOM P/" 10 April; 3 prints 10 April; 4 prints 10 April
// plus "EMISSAO" 10 March; 5 prints 10 April plus "BOM P/" 10 April. Another value gives invalid
// dates, which the print routines leave out.
TMovVendaPagtoChequeRules::DatasCheque TMovVendaPagtoChequeRules::datas() const
{
    const QDate vencimento = campo_chq(parcelas(), "MOP_DTV")->AsDate();
    const QString modo = prop("PRS_GIDC").trimmed();
    if (modo == QLatin1String("1"))
        return {m_hoje, {}, {}};
    if (modo == QLatin1String("2"))
        return {m_hoje, vencimento, QStringLiteral("BOM P/")};
    if (modo == QLatin1String("3"))
        return {vencimento, {}, {}};
    if (modo == QLatin1String("4"))
        return {vencimento, m_hoje, QStringLiteral("EMISSAO")};
    if (modo == QLatin1String("5"))
        return {vencimento, vencimento, QStringLiteral("BOM P/")};
    return {};
}

Result<> TMovVendaPagtoChequeRules::Imprime()
{
    if (!ParcelaCheque())
        return Failure(kSemParcela);
    TClientDataSet &p = parcelas();
    // Typed values are posted and the following cheques numbered before printing, because the
    // print routines read the dataset and afterwards move on to the next row.
    grava_chq(p);
    CopiaDadosCheque(p.RecNo());
    switch (m_opcoes.modelo) {
    case TOpcoesCheque::PertoChek:
        return imprimePerto(false);
    case TOpcoesCheque::PertoPay:
        return imprimePerto(true);
    case TOpcoesCheque::Matricial:
        return imprimeMatricial();
    case TOpcoesCheque::BematechDP20:
        return imprimeBematech();
    default:
        return {};
    }
}

Result<> TMovVendaPagtoChequeRules::imprimePerto(bool pertoPay)
{
    TClientDataSet &p = parcelas();
    const DatasCheque d = datas();
    RoteiroCheque ro;
    ro.pertoPay = pertoPay;
    ro.data = d.data;
    // A mention makes sense only beside its date, so it is dropped when there is no second one.
    ro.mencao = d.segunda.isValid() ? d.mencao : QString();
    ro.dataMencao = d.segunda;
    ro.municipio = prop("MUN_NOM").trimmed();
    ro.favorecido = prop("PRS_FIC").trimmed();
    // Rounding comes before the division by 100, so a fraction of a cent is settled by roundTo and
    // not by the division.
    ro.centavos = campo_chq(p, "MOP_VLR")->AsCurrency().roundTo(2).raw() / 100;
    ro.insira = pertoPay ? QStringLiteral("Insira o Cheque") : QStringLiteral("Insira o cheque");
    ro.retire = pertoPay ? QStringLiteral("Retire o cheque") : QStringLiteral("Retire o Cheque");
    // The callbacks capture this object and the dataset by reference. The printing call below runs
    // while both exist; the script must not be kept for later use.
    ro.rotulo = [this](const QString &t) { m_visao.MensagemImpressora(t); };
    ro.respostaCurta = [this](const QString &t) { m_visao.Resposta(t); };
    // Stores the cheque the device has just read and returns the bank as it now stands in the row,
    // so the printing goes on with the bank of the paper inserted and not with one typed earlier.
    ro.lido = [this, pertoPay, &p](const DadosCheque &c) {
        guardaLido(c, pertoPay);
        return texto_chq(p, "CHQ_BCO");
    };
    // Input stays blocked until this method returns, on failure as well as on success.
    EntradaBloqueada bloqueio;
    if (const Result<> r = falha(ImprimeChequePerto(m_servicos.impressoraCheque(), ro)); !r)
        return r;
    proxima();
    return {};
}

Result<> TMovVendaPagtoChequeRules::imprimeMatricial()
{
    TClientDataSet &p = parcelas();
    // Text that is not a number converts to 0, so an empty bank and an unreadable one are refused
    // alike.
    const int banco = texto_chq(p, "CHQ_BCO").toInt();
    if (banco == 0)
        return Failure(kBanco);
    // Used as they are when neither layout is found: 80 columns and all positions zero.
    int l[10] = {};
    int tamanho = 80;
    {
        FbTransaction &tr = m_dm.Conexao().readTransaction();
        // The bank's own layout is tried first and layout 1 is the fallback. For bank 237 the
        // codes are 237, then 1, and the first row found ends the search.
        for (const int codigo : {banco, 1}) {
            FbStatement q(tr, QStringLiteral("select CHL_TAM, CHL_LVR, CHL_CVR, CHL_LE1, CHL_CE1, CHL_LE2, CHL_LNM, "
                                             "CHL_LDT, CHL_CDI, CHL_CAN from CHEQUELAYOUT where CHL_COD = ?"));
            q.setParam(0, codigo);
            q.execute();
            if (q.next()) {
                tamanho = q.value(0).toInt();
                // The first column is the width, so position i comes from column i + 1. The order
                // of the select list and the names given below must stay in step.
                for (int i = 0; i < 9; ++i)
                    l[i] = q.value(i + 1).toInt();
                break;
            }
        }
    }
    const int LVR = l[0], CVR = l[1], LE1 = l[2], CE1 = l[3], LE2 = l[4], LNM = l[5], LDT = l[6], CDI = l[7],
              CAN = l[8];
    const DatasCheque d = datas();
    const Currency valor = campo_chq(p, "MOP_VLR")->AsCurrency();
    Result<> resultado;
    TTextPageDocument &doc = m_documento;
    // The document is handed in from outside and its options may hold another print's values, so
    // those the cheque depends on are set on each call.
    TextPageOptions &o = doc.Opcoes();
    o.linhas = 24;
    o.colunas = tamanho;
    o.linhasPorPolegada = 8;
    o.preview = false;
    o.captionSetup = QStringLiteral("Impressão de Cheque");
    if (m_opcoes.localImpressora.isEmpty())
        doc.SelecionaImpressoraPadrao();
    else
        doc.SelecionaImpressora(m_opcoes.localImpressora);
    // Everything between Abrir and Fechar can throw. The handler discards the document, so no
    // half-filled cheque is closed as complete, and turns the error into the result.
    try {
        doc.Abrir();
        doc.Imp(LVR, CVR + 2, QLatin1Char('(') + FormatFloat(QStringLiteral("#,##0.00"), valor).trimmed() + QLatin1Char(')'));
        // The filler is the first character of PRS_ILV, repeated after the amount in words so that
        // nothing can be added behind it. An empty setting gives no filler.
        const QString preenchimento = prop("PRS_ILV").left(1);
        const QString extenso = ValorPorExtenso(valor) + QLatin1Char(' ') + preenchimento.repeated(58);
        // The first line has room up to a fixed width, less its starting column. With CE1 at 10 it
        // takes 53 characters, and the second line takes up to 115 more from column 2. The cut
        // falls on a character, not on a word, and qMax keeps a large CE1 from giving a negative
        // length.
        const int primeira = qMax(0, 63 - CE1);
        doc.Imp(LE1, CE1, extenso.left(primeira));
        doc.Imp(LE2, 2, extenso.mid(primeira, qMax(0, 125 - CE1)));
        const QString favorecido = prop("PRS_CNM").trimmed();
        if (!favorecido.isEmpty())
            doc.Imp(LNM, 3, favorecido);
        // An invalid date means the setting asks for none, and it would also give no valid index
        // into the month table.
        if (d.data.isValid()) {
            doc.ImpD(LDT, CDI, prop("MUN_NOM").trimmed().left(20) + QStringLiteral("  ") + d.data.toString(QStringLiteral("dd")));
            doc.Imp(LDT, CDI + 3, QLatin1String(kMeses_chq[d.data.month() - 1]));
            doc.Imp(LDT, CAN, d.data.toString(QStringLiteral("yyyy")));
        }
        if (d.segunda.isValid()) {
            // Mode 4 prints day and month alone, in a column of its own and without the mention;
            // the other modes print the mention and the full date.
            if (prop("PRS_GIDC").trimmed() == QLatin1String("4"))
                doc.Imp(18, 30, d.segunda.toString(QStringLiteral("dd/MM")));
            else
                doc.Imp(18, 43, d.mencao + QStringLiteral("  ") + d.segunda.toString(QStringLiteral("dd/MM/yyyy")));
        }
        doc.Fechar();
    } catch (const std::exception &e) {
        doc.Descarta();
        resultado = Failure(errorText(e));
    }
    proxima();
    return resultado;
}

Result<> TMovVendaPagtoChequeRules::imprimeBematech()
{
    TClientDataSet &p = parcelas();
    const int banco = texto_chq(p, "CHQ_BCO").toInt();
    if (banco == 0)
        return Failure(kBanco);
    const DatasCheque d = datas();
    // The mention and its date travel as one text, for example "BOM P/ 10/04/2030"; without a
    // second date it stays empty.
    QString mencao = d.mencao;
    if (d.segunda.isValid())
        mencao += QLatin1Char(' ') + d.segunda.toString(QStringLiteral("dd/MM/yyyy"));
    int r = 0;
    {
        // The inner block releases keyboard and mouse as soon as the printer answers, before the
        // row moves on or a message is returned.
        EntradaBloqueada bloqueio;
        // The bank goes as three digits, so 1 becomes 001. The thousands mark is removed from the
        // amount, so 1.234,50 goes as 1234,50. The town is cut to 30 characters, and a missing
        // date goes as an empty text.
        r = m_servicos.impressoraCheque().Bematech_DP_ImprimeCheque(
            QStringLiteral("%1").arg(banco, 3, 10, QLatin1Char('0')),
            FormatFloat(QStringLiteral("#,##0.00"), campo_chq(p, "MOP_VLR")->AsCurrency()).trimmed().remove(QLatin1Char('.')),
            prop("PRS_CNM").trimmed(), prop("MUN_NOM").trimmed().left(30),
            d.data.isValid() ? d.data.toString(QStringLiteral("ddMMyyyy")) : QString(), mencao);
    }
    proxima();
    switch (r) {
    case 0: return Failure(QStringLiteral("Erro de comunicação com a impressora. Verifique."));
    case -2: return Failure(QStringLiteral("Parâmetro inválido. Verifique."));
    case -3: return Failure(QStringLiteral("Banco não encontrado no arquivo de bancos. Verifique."));
    default: return {};
    }
}

// True lets the sale go on. The setting is looked at first, so the returned cheques are not
// queried when it is empty or N, and a person without any passes under the other modes too.
bool TMovVendaPagtoChequeRules::VerificaChequeDevolvido(const QString &tipo, const QString &documento,
                                                        const QString &papel)
{
    const QString modo = prop("PRS_ACHD").trimmed();
    if (modo.isEmpty() || modo == QLatin1String("N"))
        return true;
    const QString lista = m_servicos.chequesDevolvidosEmitente(tipo, documento);
    if (lista.trimmed().isEmpty())
        return true;
    // A and S show the same warning; A then lets the sale continue and S refuses it.
    if (modo == QLatin1String("A") || modo == QLatin1String("S")) {
        Messages::information(papel + QStringLiteral(" com cheque(s) devolvido(s)! \n") + lista);
        return modo == QLatin1String("A");
    }
    if (modo == QLatin1String("L")) {
        if (!m_servicos.pedeSenhaGerente(papel + QStringLiteral(" com cheque(s) devolvido(s) ") + lista))
            return false;
        AdicionaOcorrencia(m_venda.mOcorrenciaSenha,
                           QStringLiteral("Venda para ") + papel
                               + QStringLiteral(" com cheque(s) devolvido(s) liberada com senha gerente."),
                           tuGerente, tpVendaPagto, 0);
    }
    return m_servicos.autorizaOperacao(QStringLiteral("PRS_ACHD"), tpVendaPagto,
                                       QStringLiteral("Venda para ") + papel + QLatin1Char(' ')
                                           + MascaraCPFCNPJ(documento, tipo)
                                           + QStringLiteral(" com cheque(s) devolvido(s)\n") + lista,
                                       m_venda.GetResumoVenda(), &m_venda.mOcorrenciaSenha);
}

void TMovVendaPagtoChequeRules::TipoTerceiro(int indice)
{
    TClientDataSet &p = parcelas();
    // The choice is taken only while the sale's header is being edited and there is an instalment
    // to write to.
    if (!editando_chq(m_venda.CDSCadastro()) || !p.Active() || p.IsEmpty())
        return;
    edita_chq(p);
    campo_chq(p, "CHQ_ETI")->SetAsString(indice == 0 ? QStringLiteral("CNPJ") : QStringLiteral("CPF"));
    campo_chq(p, "LabelInscricao")->SetAsString(indice == 0 ? QStringLiteral("Insc. Est.") : QStringLiteral("RG"));
}

// Screens one person, third party or issuer, each with separate marks and a separately remembered
// document. Marks can be worked out on every call, while the messages and the returned-cheque
// check are skipped when the document is the one last accepted.
Result<> TMovVendaPagtoChequeRules::triagem(const QString &tipoBruto, const QString &documento, bool terceiro,
                                            bool marcas)
{
    const QString tipo = tipoBruto.trimmed();
    Marcas &m = terceiro ? m_marcasTerceiro : m_marcasEmitente;
    if (marcas) {
        m.alerta = m_servicos.listaNegra(tipo, documento, Currency());
        m.aviso.clear();
        // The credit warning is not looked up for someone already on the blacklist, so the two
        // marks are not set together here.
        m.adverte = !m.alerta && m_servicos.adverteCrediarioCliente(tipo, documento, m.alerta, &m.aviso);
    }
    // A reference, so the assignments below update the member for the right person. Leaving the
    // field again with the same document returns here and does not repeat the messages.
    QString &lembrado = terceiro ? m_adverteTerceiro : m_adverteEmitente;
    if (documento == lembrado)
        return {};
    // Remembered before any message opens: a dialog can take the focus from the field and start
    // its exit check, which then finds the same document and returns at once.
    lembrado = documento;
    if (m.alerta)
        m_servicos.listaNegraMsg(tipo, documento, terceiro ? QStringLiteral("Terceiros") : QStringLiteral("Emitente"),
                                 Currency());
    else if (m.adverte && !m.aviso.isEmpty())
        Messages::information(m.aviso);
    if (!VerificaChequeDevolvido(tipo, documento, terceiro ? QStringLiteral("Terceiro") : QStringLiteral("Emitente"))) {
        // After a refusal the document is forgotten, so leaving the field again asks again instead
        // of letting it through as already seen.
        lembrado.clear();
        m_foco = terceiro ? QStringLiteral("DBEInscricao") : QStringLiteral("DBEEmitente");
        return Failure(QString());
    }
    return {};
}

Result<> TMovVendaPagtoChequeRules::SaiInscricaoTerceiro()
{
    TClientDataSet &p = parcelas();
    if (!editando_chq(m_venda.CDSCadastro()) || !p.Active() || p.IsEmpty())
        return {};
    const QString documento = texto_chq(p, "CHQ_EIN");
    if (documento.isEmpty())
        return {};
    edita_chq(p);
    // The length decides the kind, 14 for CNPJ and 11 for CPF, and the number must also be valid.
    // Anything else is cleared and accepted as no document, so the user is not held in the field.
    if (documento.size() == 14 && ValidarCNPJ(documento, true))
        campo_chq(p, "CHQ_ETI")->SetAsString(QStringLiteral("CNPJ"));
    else if (documento.size() == 11 && ValidarCPF(documento, true))
        campo_chq(p, "CHQ_ETI")->SetAsString(QStringLiteral("CPF"));
    else {
        campo_chq(p, "CHQ_EIN")->Clear();
        return {};
    }
    // Read back from the row, where the branch above has just written it.
    const QString tipo = texto_chq(p, "CHQ_ETI");
    dadosTerceiro(tipo, documento);
    return triagem(tipo, documento, true);
}

void TMovVendaPagtoChequeRules::dadosTerceiro(const QString &tipo, const QString &documento)
{
    TClientDataSet &p = parcelas();
    FbStatement q(m_dm.Conexao().readTransaction(),
                  QStringLiteral("select CLI_RAZ, CLI_DDD, CLI_FON, CLI_INE from CLIENTE where CLI_TIP = ? and CLI_INF = ?"));
    q.setParam(0, tipo);
    q.setParam(1, documento);
    q.execute();
    // A registered customer overwrites the four fields, empty values included. For an unknown
    // document they stay as typed, so a third party need not be registered.
    if (q.next()) {
        campo_chq(p, "CHQ_ENO")->SetValue(q.value(0));
        campo_chq(p, "CHQ_EDD")->SetValue(q.value(1));
        campo_chq(p, "CHQ_EFO")->SetValue(q.value(2));
        campo_chq(p, "CHQ_EIE")->SetValue(q.value(3));
    }
}

Result<> TMovVendaPagtoChequeRules::TerceiroEscolhido(const QString &tipo, const QString &documento, const QString &nome)
{
    TClientDataSet &p = parcelas();
    if (!p.Active() || p.IsEmpty() || documento.trimmed().isEmpty())
        return {};
    edita_chq(p);
    campo_chq(p, "CHQ_ETI")->SetAsString(tipo.trimmed());
    campo_chq(p, "CHQ_EIN")->SetAsString(documento.trimmed());
    // The name from the list goes in first; dadosTerceiro then replaces it with the one on record,
    // so it remains only when no record is found.
    campo_chq(p, "CHQ_ENO")->SetAsString(nome.trimmed());
    campo_chq(p, "LabelInscricao")->SetAsString(tipo.trimmed() == QLatin1String("CNPJ") ? QStringLiteral("Insc. Est.")
                                                                                        : QStringLiteral("RG"));
    dadosTerceiro(tipo.trimmed(), documento.trimmed());
    return triagem(tipo, documento.trimmed(), true);
}

Result<> TMovVendaPagtoChequeRules::EmitenteEscolhido(const QString &tipo, const QString &documento, const QString &nome)
{
    TClientDataSet &cab = m_venda.CDSCadastro();
    // Unlike the third party's row, the header is not opened here; without an edit in progress the
    // choice changes nothing.
    if (!editando_chq(cab) || documento.trimmed().isEmpty())
        return {};
    campo_chq(cab, "MOV_TPE")->SetAsString(tipo.trimmed());
    campo_chq(cab, "MOV_INE")->SetAsString(documento.trimmed());
    campo_chq(cab, "MOV_NME")->SetAsString(nome.trimmed());
    return triagem(tipo, documento.trimmed(), false, false);
}

Result<> TMovVendaPagtoChequeRules::SaiEmitente()
{
    TClientDataSet &cab = m_venda.CDSCadastro();
    if (!editando_chq(cab))
        return {};
    const QString documento = texto_chq(cab, "MOV_INE");
    if (documento.isEmpty())
        return {};
    // Same length rule as for the third party, but an invalid issuer is refused and the text is
    // kept, so the user can correct it. m_foco names the field to return to.
    if (documento.size() == 14 && ValidarCNPJ(documento, true))
        campo_chq(cab, "MOV_TPE")->SetAsString(QStringLiteral("CNPJ"));
    else if (documento.size() == 11 && ValidarCPF(documento, true))
        campo_chq(cab, "MOV_TPE")->SetAsString(QStringLiteral("CPF"));
    else {
        m_foco = QStringLiteral("DBEEmitente");
        return Failure(QStringLiteral("Inscrição CPF/CNPJ inválida!"));
    }
    const QString tipo = texto_chq(cab, "MOV_TPE");
    FbStatement q(m_dm.Conexao().readTransaction(),
                  QStringLiteral("select CLI_RAZ from CLIENTE where CLI_TIP = ? and CLI_INF = ?"));
    q.setParam(0, tipo);
    q.setParam(1, documento);
    q.execute();
    // A document without a customer record leaves the current name in place.
    if (q.next())
        campo_chq(cab, "MOV_NME")->SetValue(q.value(0));
    // Runs last, when the kind is settled and the header already carries the issuer, so a refusal
    // here does not undo what was written.
    return triagem(tipo, documento, false);
}
