/*
 * Keeps a payment's cheques in a list in memory and decides what may enter it. A row starts in
 * Novo(), is filled by typing, by Captura() or by the device in Imprime(), and enters the list
 * through Grava(), which runs recusaCheque() first. Grava() and Imprime() share m_foco, the field
 * to focus after a refusal, cleared once their checks pass. Imprime() changes just the row passed
 * to it, so a printed row still has to go through Grava().
 */
#include <cash/infcheque_rules.h>

#include <core/clientdataset.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/screenhelpers.h>
#include <core/validators.h>
#include <platform/cheque/trocacheque.h>

namespace {

// Keyboard and mouse stay blocked while the device works, released on every way out.
struct BloqueioInfCheque {
    BloqueioInfCheque() { BloqueiaEntradaUsuario(true); }
    ~BloqueioInfCheque() { BloqueiaEntradaUsuario(false); }
    // A copy would release the block in its own destructor while the first object still needs it.
    BloqueioInfCheque(const BloqueioInfCheque &) = delete;
    BloqueioInfCheque &operator=(const BloqueioInfCheque &) = delete;
};

} // namespace

// The settings dataset is kept by reference and the connection as a plain pointer, so both must
// outlive this object. The options are copied.
TInfChequeRules::TInfChequeRules(const TClientDataSet &propriedade, const TOpcoesCheque &opcoes, FbDatabase *conexao,
                                 const QDate &hoje)
    : m_propriedade(propriedade), m_opcoes(opcoes), m_conexao(conexao), m_hoje(hoje)
{
}

Currency TInfChequeRules::CETotal() const
{
    Currency t;
    for (const ChequeInformado &c : m_cheques)
        t += c.CHQ_VLR;
    return t;
}

// The cheque date is the till's date, but the due date starts at m_hoje, fixed when the object was
// built.
ChequeInformado TInfChequeRules::Novo() const
{
    ChequeInformado c;
    c.CHQ_DTA = mData;
    c.CHQ_PER = mPeriodo;
    c.CHQ_FUN = mFuncionario;
    c.CHQ_DTV = m_hoje;
    c.CHQ_TPC = Parametro;
    c.CHQ_INF = Parametro2;
    c.CLI_RAZ = mCOL_RAZ;
    c.CHQ_ETI = QStringLiteral("CPF");
    c.CHQ_TER = QStringLiteral("N");
    return c;
}

void TInfChequeRules::Captura(ChequeInformado &c, const QString &linha)
{
    c.CAPTURA = linha.trimmed();
    // A blank line leaves the bank fields as they were and, with CAPTURA now empty, open for
    // typing again.
    if (c.CAPTURA.isEmpty())
        return;
    const DadosCheque d = DivideCMC7(c.CAPTURA);
    c.CHQ_BCO = d.banco;
    c.CHQ_AGE = d.agencia;
    c.CHQ_CMP = d.compensacao;
    c.CHQ_NRO = d.numero;
    c.CHQ_CTA = d.conta;
}

bool TInfChequeRules::SaiDocumento(ChequeInformado &c) const
{
    const QString doc = c.CHQ_INF.trimmed();
    // With any other length or wrong check digits the kind already in the row stays, and the query
    // below uses it.
    if (doc.size() == 14 && ValidarCNPJ(doc))
        c.CHQ_TPC = QStringLiteral("CNPJ");
    else if (doc.size() == 11 && ValidarCPF(doc))
        c.CHQ_TPC = QStringLiteral("CPF");
    // Without a connection or a document there is nothing to look up, and true keeps the picker
    // closed.
    if (!m_conexao || doc.isEmpty())
        return true;
    FbStatement st(m_conexao->readTransaction(),
                   QStringLiteral("select CLI_RAZ from CLIENTE where CLI_TIP = ? and CLI_INF = ? and CLI_BLQ = 'N'"));
    st.setParam(0, c.CHQ_TPC);
    st.setParam(1, doc);
    st.execute();
    if (!st.next())
        return false;
    c.CLI_RAZ = st.value(0).toString().trimmed();
    return true;
}

QString TInfChequeRules::recusaCheque(const ChequeInformado &c, const TClientDataSet &propriedade)
{
    if (c.CHQ_VLR <= Currency())
        return QStringLiteral("Favor Informar Valor!");
    bool numero = false;
    // Digits alone pass: an empty text or one with dots fails the conversion, and "000" converts
    // to 0 and is refused too.
    const qlonglong documento = c.CHQ_INF.trimmed().toLongLong(&numero);
    if (!numero || documento == 0)
        return QStringLiteral("Cliente Consumidor Final! Favor Alterar!");
    const Propriedades p(propriedade);
    // Bank data that came from a CMC7 line are not typed, so not asked for.
    if (p.texto(QStringLiteral("PRS_GICV")) != QLatin1String("S") || !DadosBancariosEditaveis(c))
        return {};
    const auto pede = [&](const char *campo) { return p.texto(QLatin1String(campo)) == QLatin1String("S"); };
    if (pede("PRS_CHQB") && c.CHQ_BCO.trimmed().isEmpty())
        return QStringLiteral("Favor Informar o Banco do Cheque!");
    if (pede("PRS_CHQA") && c.CHQ_AGE.trimmed().isEmpty())
        return QStringLiteral("Favor Informar a Agência do Cheque!");
    if (pede("PRS_CHQC") && c.CHQ_CTA.trimmed().isEmpty())
        return QStringLiteral("Favor Informar a Conta do Cheque!");
    if (pede("PRS_CHQN") && c.CHQ_NRO == 0)
        return QStringLiteral("Favor Informar o Número do Cheque!");
    return {};
}

Result<> TInfChequeRules::Grava(const ChequeInformado &c, int linha)
{
    const QString recusa = recusaCheque(c, m_propriedade);
    if (!recusa.isEmpty()) {
        // The refusal text itself is the key, so a message reworded in recusaCheque() must change
        // here as well or Foco() comes back empty.
        static const QHash<QString, QString> foco{
            {QStringLiteral("Favor Informar Valor!"), QStringLiteral("CHQ_VLR")},
            {QStringLiteral("Cliente Consumidor Final! Favor Alterar!"), QStringLiteral("CHQ_INF")},
            {QStringLiteral("Favor Informar o Banco do Cheque!"), QStringLiteral("CHQ_BCO")},
            {QStringLiteral("Favor Informar a Agência do Cheque!"), QStringLiteral("CHQ_AGE")},
            {QStringLiteral("Favor Informar a Conta do Cheque!"), QStringLiteral("CHQ_CTA")},
            {QStringLiteral("Favor Informar o Número do Cheque!"), QStringLiteral("CHQ_NRO")}};
        m_foco = foco.value(recusa);
        return Failure(recusa);
    }
    m_foco.clear();
    // With two rows held, 1 replaces the second, while 2 or -1 appends a third.
    if (linha >= 0 && linha < m_cheques.size())
        m_cheques[linha] = c;
    else
        m_cheques << c;
    return {};
}

// Rows after the removed one move up by one, so an index kept from before no longer fits them.
void TInfChequeRules::Exclui(int linha)
{
    if (linha >= 0 && linha < m_cheques.size())
        m_cheques.removeAt(linha);
}

bool TInfChequeRules::ImprimeDisponivel() const
{
    return m_opcoes.modelo == TOpcoesCheque::PertoChek || m_opcoes.modelo == TOpcoesCheque::PertoPay;
}

Result<> TInfChequeRules::Imprime(ChequeInformado &c, ChequePrinterPorts &porta,
                                  const std::function<void(const QString &)> &rotulo)
{
    if (c.CHQ_VLR.isZero()) {
        m_foco = QStringLiteral("CHQ_VLR");
        return Failure(QStringLiteral("Favor Informar Valor!"));
    }
    if (!c.CHQ_DTV.isValid()) {
        m_foco = QStringLiteral("CHQ_DTV");
        return Failure(QStringLiteral("Favor Informar Vencimento!"));
    }
    m_foco.clear();
    if (!ImprimeDisponivel()) {
        rotulo(QString());
        return {};
    }
    const Propriedades p(m_propriedade);
    const QString modo = p.texto(QStringLiteral("PRS_GIDC")).trimmed();
    RoteiroCheque ro;
    ro.pertoPay = m_opcoes.modelo == TOpcoesCheque::PertoPay;
    // PRS_GIDC picks the dates: "3", "4" and "5" date the cheque with its due date, other values
    // with today. "2" and "5" add the due date as a mention, "4" adds today's.
    const bool peloVencimento = modo == QLatin1String("3") || modo == QLatin1String("4") || modo == QLatin1String("5");
    ro.data = peloVencimento ? c.CHQ_DTV : m_hoje;
    if (modo == QLatin1String("2") || modo == QLatin1String("5")) {
        ro.mencao = QStringLiteral("BOM P/");
        ro.dataMencao = c.CHQ_DTV;
    } else if (modo == QLatin1String("4")) {
        ro.mencao = QStringLiteral("EMISSAO");
        ro.dataMencao = m_hoje;
    }
    ro.municipio = p.texto(QStringLiteral("MUN_NOM"));
    ro.favorecido = p.texto(QStringLiteral("PRS_FIC"));
    // Rounding to two decimals comes first, so the integer division cannot cut off part of a cent.
    ro.centavos = c.CHQ_VLR.roundTo(2).raw() / 100;
    ro.rotulo = rotulo;
    // Captures the caller's row by reference, so data read before a later failure stays in it.
    ro.lido = [&c](const DadosCheque &d) {
        c.CHQ_BCO = d.banco;
        c.CHQ_AGE = d.agencia;
        c.CHQ_CTA = d.conta;
        c.CHQ_NRO = d.numero;
        c.CHQ_CMP = d.compensacao;
        return c.CHQ_BCO;
    };
    rotulo(QString());
    // Taken after the checks, so a refusal for a missing amount or date does not touch the input
    // block.
    BloqueioInfCheque bloqueio;
    const std::optional<FalhaCheque> f = ImprimeChequePerto(porta, ro);
    if (!f)
        return {};
    if (f->status < 0)
        return Failure(f->texto);
    // A status on the print command goes to the label; those before it to a box.
    if (f->impressao) {
        rotulo(TextoErroLeitorCheque(f->status));
        return Failure(QString());
    }
    return Failure(TextoErroLeitorCheque(f->status) + QLatin1Char('!'));
}
