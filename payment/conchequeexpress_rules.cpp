/*
 * Validates and completes the record behind the cheque query without touching a widget. The
 * document check fills in the customer from the CLIENTE table, the capture cuts the reader's line
 * into the cheque fields, and Consulta decides whether the record may go ahead. Refusals come back
 * as a Result; those of Consulta also leave the name of the field to focus in m_foco, read through
 * Foco. The connection, settings and reader are held by reference and must outlive the object.
 */
#include <payment/conchequeexpress_rules.h>

#include <payment/movvendapagtocheque_rules.h>

#include <core/checkdigits.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/screenhelpers.h>
#include <core/textutils.h>
#include <core/validators.h>
#include <platform/cheque/impressoracheque.h>

namespace {

// In the order of TConsultaChequeExpress: the position found here is cast straight to the enum, so
// a new kind needs its setting at the same index.
const char *const kSettings[] = {"PRS_BCC", "PRS_PLC", "PRS_DVC", "PRS_PRC", "PRS_DBC", "PRS_CAC", "PRS_COC", "PRS_CPC"};

// Blocks the user's input for as long as the object lives. The destructor lifts the block on
// whichever return ends the capture, and copying is disabled because a second destructor would
// lift it too early.
struct EntradaBloqueadaConsulta {
    EntradaBloqueadaConsulta() { BloqueiaEntradaUsuario(true); }
    ~EntradaBloqueadaConsulta() { BloqueiaEntradaUsuario(false); }
    EntradaBloqueadaConsulta(const EntradaBloqueadaConsulta &) = delete;
    EntradaBloqueadaConsulta &operator=(const EntradaBloqueadaConsulta &) = delete;
};

} // namespace

// The logon and password are reduced to one flag and not stored. A logon of blanks counts as
// missing; either of the two being present is enough to silence the notice.
TConChequeExpressRules::TConChequeExpressRules(FbDatabase &conexao, const TClientDataSet &propriedades,
                                               ChequePrinterPorts &leitor, int modeloLeitor, const QString &logon,
                                               const QString &senha, const QDate &hoje)
    : m_conexao(conexao), m_propriedades(propriedades), m_leitor(leitor), m_modelo(modeloLeitor),
      m_temLogon(!logon.trimmed().isEmpty() || !senha.isEmpty()), m_hoje(hoje)
{
}

TDadosChequeExpress TConChequeExpressRules::Novo() const
{
    TDadosChequeExpress d;
    d.vencimento = m_hoje;
    return d;
}

// Reads the settings row again at each call, so a change in it shows up without rebuilding the
// object.
QList<TConsultaChequeExpress> TConChequeExpressRules::Habilitadas() const
{
    QList<TConsultaChequeExpress> l;
    const Propriedades p(m_propriedades);
    for (int i = 0; i < 8; ++i)
        if (p.texto(QLatin1String(kSettings[i])).trimmed() == QLatin1String("S"))
            l << TConsultaChequeExpress(i);
    return l;
}

QString TConChequeExpressRules::AvisoLogon() const
{
    return m_temLogon ? QString() : QStringLiteral("Favor Informar o Logon e Senha antes de gerar a consulta!");
}

// Foco is set only here, so its value means something only right after Consulta has failed; a
// later success does not clear it.
Result<> TConChequeExpressRules::recusa(const QString &texto, const char *foco)
{
    m_foco = QLatin1String(foco);
    return Failure(texto);
}

// The length picks the check: 14 characters are tested as CNPJ, 11 as CPF, and any other length is
// refused. The query needs the kind found here, since it matches on both type and number. A valid
// document that is not registered still succeeds, with the name left empty.
Result<> TConChequeExpressRules::SaiDocumento(TDadosChequeExpress &d) const
{
    const QString doc = d.documento.trimmed();
    if (doc.size() == 14 && ValidarCNPJ(doc))
        d.tipo = QStringLiteral("CNPJ");
    else if (doc.size() == 11 && ValidarCPF(doc))
        d.tipo = QStringLiteral("CPF");
    else {
        d.documento.clear();
        d.nome.clear();
        d.ddd.clear();
        d.cep.clear();
        return Failure(QStringLiteral("Favor Informar o CPF ou CNPJ do Cliente!"));
    }
    FbStatement q(m_conexao.readTransaction(),
                  QStringLiteral("select CLI_RAZ, CLI_DDD, CLI_FON, CLI_CEP from CLIENTE where CLI_TIP = ? and CLI_INF = ?"));
    q.setParam(0, d.tipo);
    q.setParam(1, doc);
    q.execute();
    if (q.next()) {
        d.nome = q.value(0).toString().trimmed();
        d.ddd = q.value(1).toString().trimmed();
        d.fone = q.value(2).toString().trimmed();
        d.cep = q.value(3).toString().trimmed();
    } else {
        d.nome.clear();
        d.ddd.clear();
        d.cep.clear();
    }
    return {};
}

// The lookup runs first because it sets the document kind and the postal code; the given values
// are then laid over its result. If the document is refused, the record stays as the lookup
// cleared it.
void TConChequeExpressRules::ClienteEscolhido(TDadosChequeExpress &d, const QString &documento, const QString &nome,
                                              const QString &ddd, const QString &fone) const
{
    d.documento = documento.trimmed();
    if (!SaiDocumento(d))
        return;
    d.nome = nome.trimmed();
    d.ddd = ddd.trimmed();
    d.fone = fone.trimmed();
}

void TConChequeExpressRules::SaiNumero(TDadosChequeExpress &d)
{
    d.digito = d.numero.trimmed().isEmpty() ? QString() : DigitoControleCheque(d.numero.trimmed());
}

// The record is written only after the line has passed its length check, so a failed reading
// leaves it untouched. With any other reader model the call succeeds and changes nothing.
Result<> TConChequeExpressRules::Captura(TDadosChequeExpress &d, TVisaoCheque &status)
{
    QString r;
    EntradaBloqueadaConsulta bloqueio;
    if (m_modelo == 1) {
        if (!m_leitor.EnvComm(QStringLiteral("=")))
            return Failure(QStringLiteral("Erro na transmissão do comando!"));
        status.MensagemImpressora(QStringLiteral("Insira o Cheque"));
        if (!m_leitor.RecComm(50, r))
            return Failure(QStringLiteral("Erro na recepção do comando!"));
        // The reply carries a code in its second to fourth characters. Text that is no number
        // converts to 0 and goes on to the length check below.
        const int codigo = r.mid(1, 3).trimmed().toInt();
        if (codigo >= 1) {
            status.MensagemImpressora(TMovVendaPagtoChequeRules::TextoErroLeitorCheque(codigo));
            return Failure(QString());
        }
    } else if (m_modelo == 4) {
        status.MensagemImpressora(QStringLiteral("Insira o Cheque"));
        if (!m_leitor.ProcessaComando(QStringLiteral("="), r))
            return Failure(QStringLiteral("Erro na transmissão do comando!"));
        if (r.trimmed().size() <= 26) {
            status.MensagemImpressora(QStringLiteral("Erro na leitura! Tente novamente."));
            return Failure(QString());
        }
    } else {
        return {};
    }
    // The last field cut below ends at index 26, so at least 27 characters are needed.
    if (r.trimmed().size() <= 26) {
        status.MensagemImpressora(QStringLiteral("Erro na leitura! Tente novamente."));
        return Failure(QString());
    }
    // For example, "000000112340000056789000123" gives banco "001", agencia "1234", conta
    // "0000056789" and numero "000123". The first four characters are skipped.
    d.captura = r;
    d.banco = r.mid(4, 3);
    d.agencia = r.mid(7, 4);
    d.conta = r.mid(11, 10);
    d.numero = r.mid(21, 6).trimmed();
    SaiNumero(d);
    // The cheque's data is already taken, so the replies to the eject command are not checked and
    // cannot undo the capture.
    QString ejeta;
    if (m_modelo == 1) {
        m_leitor.EnvComm(QStringLiteral(">"));
        m_leitor.RecComm(50, ejeta);
        status.MensagemImpressora(QStringLiteral("Retire o Cheque"));
        // Polls until the port is no longer busy, at most 200 times, so a reader that never
        // becomes free cannot hold the input blocked for good.
        for (int i = 0; i < 200 && m_leitor.SerialBusy(50) != 0; ++i) {
        }
    } else {
        m_leitor.ProcessaComando(QStringLiteral(">"), ejeta);
        status.MensagemImpressora(QStringLiteral("Retire o Cheque"));
    }
    status.MensagemImpressora(QString());
    return {};
}

// A query may be about the customer alone: bank, branch, account and due date are required only
// once a cheque number is given. The checks stop at the first failure.
Result<> TConChequeExpressRules::Consulta(const TDadosChequeExpress &d, TConsultaChequeExpress tipo)
{
    if (d.documento.trimmed().isEmpty())
        return recusa(QStringLiteral("Favor Informar o CPF ou CNPJ do Cliente!"), "EdtInforma");
    if (!d.numero.trimmed().isEmpty()) {
        if (d.banco.trimmed().isEmpty())
            return recusa(QStringLiteral("Favor Informar o Banco!"), "EdtBanco");
        if (d.agencia.trimmed().isEmpty())
            return recusa(QStringLiteral("Favor Informar a Agência!"), "EdtAgencia");
        if (d.conta.trimmed().isEmpty())
            return recusa(QStringLiteral("Favor Informar a Conta!"), "EdtConta");
        if (!d.vencimento.isValid())
            return recusa(QStringLiteral("Favor Informar o Vencimento!"), "DEVencimento");
    }
    // Tested before the settings, so this kind gets its own message whether or not it is enabled.
    if (tipo == TConsultaChequeExpress::Captura)
        return recusa(QStringLiteral("Favor Capturar as informações do cheque!"), "BtnCaptura");
    if (!Habilitada(tipo))
        return recusa(QString(), "EdtInforma");
    return {};
}
