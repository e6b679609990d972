/*
 * Looks up the issuer, customer and carrier that a note made from a stored sale needs, and decides
 * whether the typed data may go on to become that note. The lookups run as parameterised queries
 * on one database connection and return an empty optional when no row matches. Confirma ties them
 * together: it takes a snapshot of the dialog's values and returns the first refusal, with the
 * field to focus, or nothing when the note is accepted. What lies outside the database, namely the
 * issuer's configuration, the certificate's expiry and the fiscal printer, is reached through
 * ServicosDocFiscalNota, whose implementation here works on the data module.
 */
#include <fiscal/notas/movvendadocfiscalnotafiscal_rules.h>
#include <platform/relogio.h>

#include <core/check.h>
#include <core/dm.h>
#include <core/dm_fiscalconfig.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/inifile.h>
#include <core/nfecomponents.h>
#include <core/sistema.h>
#include <core/sqlcomando.h>
#include <core/textutils.h>
#include <core/validators.h>
#include <fiscal/ecf/dm_ecf.h>

ServicosDocFiscalNota::~ServicosDocFiscalNota() = default;

namespace {

// Implements the services on the components the data module owns. It keeps just a reference, so
// the module must outlive it.
class ServicosModulo final : public ServicosDocFiscalNota {
public:
    explicit ServicosModulo(TFrmDM &dm) : m_dm(dm) {}

    Result<> LoadConfig(const QString &documento, const QString &cnpj, const QString &uf) override
    {
        // Both components must be present even if the note will use one of them, because
        // FiscalNoteConfig takes the two by reference.
        auto *nfe = dynamic_cast<NfeComponent *>(m_dm.zovNFe());
        auto *nfce = dynamic_cast<NfeComponent *>(m_dm.zovNFCe());
        if (!nfe || !nfce)
            PDV_SERVICO_AUSENTE("NF-e");
        const LoadConfigResult r = FiscalNoteConfig(m_dm.Sistema(), m_dm.Conexao(), m_dm.QryPropriedade(), *nfe, *nfce)
                                       .LoadConfig(documento, cnpj, uf, QString());
        if (!r)
            return Failure(r.message());
        return {};
    }

    QDateTime VencimentoCertificado(const QString &modelo) override
    {
        // Model "65" reads the certificate from the NFC-e component; any other model reads it from
        // the NF-e one.
        NfeComponent *componente = modelo == QLatin1String("65") ? dynamic_cast<NfeComponent *>(m_dm.zovNFCe())
                                                                 : dynamic_cast<NfeComponent *>(m_dm.zovNFe());
        if (!componente)
            PDV_SERVICO_AUSENTE("NF-e");
        try {
            return componente->GetVencimentoCertificado();
        } catch (const std::exception &) {
            // No certificate to read counts as none installed.
            return {};
        }
    }

    // A station with no ECF object or no auxiliary register has no printer to ask, so it answers
    // true and Confirma goes on to the note's number.
    bool VerificaImpressoraEmLinha() override
    {
        TPdvECF *ecf = m_dm.ECF();
        const TArquivoAuxiliar *registro = m_dm.pArquivoAuxiliar();
        if (!ecf || !registro)
            return true;
        EcfStation estacao(*ecf, EcfStation::caminhoIniEstacao(m_dm.Sistema()));
        return estacao.VerificaImpressoraEmLinha(*registro);
    }

private:
    TFrmDM &m_dm;
};

// Ends inside an open where clause with a trailing space, so each caller's condition must begin
// with "and". The column order is tied to the indexes read in emissor(). The left join keeps an
// issuer whose municipality is not found; its state is then empty.
const char kSelectEmissor[] = "select DOF_COD, DOF_MOD, MUN_EST, DOF_INF, DOF_TPC, DOF_NRA from DOCUMENTOFISCAL "
                              "left join MUNICIPIO on MUN_COD = DOF_MUN where DOF_SIT = 'A' ";

} // namespace

std::unique_ptr<ServicosDocFiscalNota> ServicosDocFiscalNotaDoModulo(TFrmDM &dm)
{
    return std::make_unique<ServicosModulo>(dm);
}

TMovVendaDocFiscalNotaFiscalRules::TMovVendaDocFiscalNotaFiscalRules(FbDatabase &db) : m_db(db) {}

// Reads the issuer code saved in the user's local ini. A missing, blank or non-numeric entry
// becomes 0, which EmissorPadrao takes as nothing remembered.
int TMovVendaDocFiscalNotaFiscalRules::EmissorLembrado(const TSistema &sistema)
{
    const TIniFile ini(sistema.GetPathUserSistema() + QStringLiteral("ZeltoPdvLocal"));
    return ini.ReadString(QStringLiteral("Configura Impressora"), QStringLiteral("EdtDocFiscal_Text"), QString())
        .trimmed()
        .toInt();
}

// Runs the shared select with the extra condition and returns its first row. Pass an invalid
// QVariant when the condition has no placeholder; otherwise the value is bound to the single "?".
// Null columns come out as empty text or 0.
std::optional<EmissorNota> TMovVendaDocFiscalNotaFiscalRules::emissor(const QString &condicao,
                                                                      const QVariant &valor) const
{
    FbStatement st(m_db.readTransaction(), QLatin1String(kSelectEmissor) + condicao);
    if (valor.isValid())
        st.setParam(0, valor);
    st.execute();
    std::optional<EmissorNota> e;
    if (st.next()) {
        e.emplace();
        e->codigo = st.value(0).toInt();
        e->modelo = st.value(1).toString().trimmed();
        e->estado = st.value(2).toString().trimmed();
        e->cnpj = st.value(3).toString().trimmed();
        e->tipoCertificado = st.value(4).toString().trimmed().toInt();
        e->numeroAtual = st.value(5).toLongLong();
    }
    st.close();
    return e;
}

// A sale counts as made to a final consumer when no registration is given or its type is CPF. A
// CNPJ or "EX" customer with a registration does not.
bool TMovVendaDocFiscalNotaFiscalRules::ConsumidorFinal(const QString &tipo, const QString &inscricao)
{
    return inscricao.trimmed().isEmpty() || tipo.trimmed() == QLatin1String("CPF");
}

std::optional<EmissorNota> TMovVendaDocFiscalNotaFiscalRules::EmissorPadrao(int lembrado, bool consumidor) const
{
    // A remembered code is final: if that issuer is no longer active or is not of type 'N', the
    // result is empty and no other issuer is proposed.
    if (lembrado > 0)
        return emissor(QStringLiteral("and DOF_TIP = 'N' and DOF_COD = ?"), lembrado);
    // With active type 'N' issuers 3 (model 55), 5 (model 65) and 7 (model 55), a consumer gets 5
    // and anyone else gets 7. Without a model 65 issuer the consumer falls through to 7 as well.
    // The subquery repeats the status and type filters because max() must pick among eligible
    // rows; an inactive highest code would otherwise leave the outer select with no match.
    if (consumidor)
        if (std::optional<EmissorNota> nfce = emissor(
                QStringLiteral("and DOF_TIP = 'N' and DOF_COD = (select max(DOF_COD) from DOCUMENTOFISCAL "
                               "where DOF_SIT = 'A' and DOF_TIP = 'N' and DOF_MOD = '65' and DOF_COD < 99)"),
                QVariant()))
            return nfce;
    return emissor(QStringLiteral("and DOF_TIP = 'N' and DOF_COD = (select max(DOF_COD) from DOCUMENTOFISCAL "
                                  "where DOF_SIT = 'A' and DOF_TIP = 'N' and DOF_COD < 99)"),
                   QVariant());
}

// Unlike EmissorPadrao, this accepts an active document of any DOF_TIP and has no upper limit on
// the code.
std::optional<EmissorNota> TMovVendaDocFiscalNotaFiscalRules::EmissorAtivo(int codigo) const
{
    return emissor(QStringLiteral("and DOF_COD = ?"), codigo);
}

// Type and registration must both match, so the same number stored under another type is not
// found.
std::optional<ClienteNota> TMovVendaDocFiscalNotaFiscalRules::Cliente(const QString &tipo,
                                                                      const QString &inscricao) const
{
    FbStatement st(m_db.readTransaction(),
                   QStringLiteral("select CLI_TIP, CLI_INF, CLI_RAZ, MUN_EST from CLIENTE "
                                  "left join MUNICIPIO on MUN_COD = CLI_MUN where CLI_TIP = ? and CLI_INF = ?"));
    st.setParam(0, tipo.trimmed());
    st.setParam(1, inscricao.trimmed());
    st.execute();
    std::optional<ClienteNota> c;
    if (st.next()) {
        c.emplace();
        c->tipo = st.value(0).toString().trimmed();
        c->inscricao = st.value(1).toString().trimmed();
        c->nome = st.value(2).toString().trimmed();
        c->estado = st.value(3).toString().trimmed();
    }
    st.close();
    return c;
}

// Looks for the placeholder customer registered with an all-zero number, first as CPF with eleven
// digits, then as CNPJ with fourteen. Empty when neither is registered.
std::optional<ClienteNota> TMovVendaDocFiscalNotaFiscalRules::ConsumidorGenerico() const
{
    if (auto c = Cliente(QStringLiteral("CPF"), QString(11, QLatin1Char('0'))))
        return c;
    return Cliente(QStringLiteral("CNPJ"), QString(14, QLatin1Char('0')));
}

// "EX" is what remains when both validators reject the text; it has no check of its own.
QString TMovVendaDocFiscalNotaFiscalRules::TipoPelaInscricao(const QString &inscricao)
{
    if (ValidarCPF(inscricao))
        return QStringLiteral("CPF");
    if (ValidarCNPJ(inscricao))
        return QStringLiteral("CNPJ");
    return QStringLiteral("EX");
}

bool TMovVendaDocFiscalNotaFiscalRules::TemTransportadora() const
{
    return Sql::existe(m_db, QStringLiteral("select first 1 TSP_COD from TRANSPORTADORA"), {});
}

// An empty optional means there is no such carrier, while an empty string means the carrier exists
// with a blank name.
std::optional<QString> TMovVendaDocFiscalNotaFiscalRules::Transportadora(int codigo) const
{
    FbStatement st(m_db.readTransaction(), QStringLiteral("select TSP_RAZ from TRANSPORTADORA where TSP_COD = ?"));
    st.setParam(0, codigo);
    st.execute();
    std::optional<QString> r;
    if (st.next())
        r = st.value(0).toString().trimmed();
    st.close();
    return r;
}

bool TMovVendaDocFiscalNotaFiscalRules::UfCadastrada(const QString &sigla) const
{
    return Sql::existe(m_db, QStringLiteral("select EST_SIG from ESTADO where EST_SIG = ?"), {sigla.trimmed()});
}

// Stricter than a lookup in ESTADO: the state must have at least one municipality registered.
// Confirma uses this one for the shipping place.
bool TMovVendaDocFiscalNotaFiscalRules::UfDeMunicipio(const QString &sigla) const
{
    return Sql::existe(m_db, QStringLiteral("select first 1 MUN_COD from MUNICIPIO where MUN_EST = ?"),
                       {sigla.trimmed()});
}

// Numbers are unique per fiscal document, so number 120 under document 3 does not block 120 under
// document 4.
bool TMovVendaDocFiscalNotaFiscalRules::NumeroUsado(int docFiscal, qint64 numero) const
{
    return Sql::existe(m_db, QStringLiteral("select first 1 NFS_COD from NOTAFISCAL where NFS_DOF = ? and NFS_NRO = ?"),
                       {docFiscal, numero});
}

// Punctuation is dropped before the length decides the type: 11 digits are checked as CPF, 14 as
// CNPJ, and any other count is refused at once. On refusal the result is empty and the reason is
// left in mensagem, by this method or by the validator.
std::optional<QString> TMovVendaDocFiscalNotaFiscalRules::ConsumidorFormatado(const QString &texto, QString &mensagem)
{
    const QString digitos = SomenteNumeros(texto);
    mensagem.clear();
    if (digitos.size() != 11 && digitos.size() != 14) {
        mensagem = QStringLiteral("CPF/CNPJ inválido, favor verificar!");
        return std::nullopt;
    }
    const bool cpf = digitos.size() == 11;
    const bool valido = cpf ? ValidarCPF(digitos, false, &mensagem) : ValidarCNPJ(digitos, false, &mensagem);
    if (!valido)
        return std::nullopt;
    return FormataCPFCNPJ(cpf ? QStringLiteral("CPF") : QStringLiteral("CNPJ"), digitos);
}

// The order of the checks decides which message the user sees first, since each one returns
// immediately. With validaNotaFiscal off, only the model "02" checks at the end apply, and any
// other model is accepted as it stands.
std::optional<RecusaNota> TMovVendaDocFiscalNotaFiscalRules::Confirma(const ConfirmaNota &d,
                                                                      ServicosDocFiscalNota &servicos) const
{
    const QString &modelo = d.emissor.modelo;
    const auto recusa = [](const QString &mensagem, FocoFinalizaNota foco) { return RecusaNota{mensagem, foco}; };
    if (d.validaNotaFiscal) {
        // Configured for this issuer before its certificate is read.
        if (const Result<> configurado = servicos.LoadConfig(d.docFiscal.trimmed(), d.emissor.cnpj, d.emissor.estado);
            !configurado)
            return recusa(configurado.message(), FocoFinalizaNota::DocFiscal);
        // Certificate type 1 is the A3 kind, refused before any attempt to read its expiry.
        if (d.emissor.codigo > 0 && d.emissor.tipoCertificado == 1)
            return recusa(QStringLiteral("Certificado A3 não permitido, favor verificar!"), FocoFinalizaNota::DocFiscal);
        if (modelo == QLatin1String("55") || modelo == QLatin1String("65")) {
            const QDateTime vence = servicos.VencimentoCertificado(modelo);
            // An invalid date is how the service reports a certificate it could not read, so it is
            // refused just like an expired one. Models 01 and 02 skip this step.
            if (!vence.isValid() || vence < Relogio::agora())
                return recusa(QStringLiteral("Certificado vencido ou não instalado, favor verificar!"),
                              FocoFinalizaNota::DocFiscal);
        }
        static const QStringList modelos{QStringLiteral("55"), QStringLiteral("65"), QStringLiteral("02"),
                                         QStringLiteral("01")};
        // An empty model, as left when no issuer was found, is refused here too.
        if (!modelos.contains(modelo))
            return recusa(QStringLiteral("É permitido gerar somente Nota fiscal modelo 01,02,55 ou 65"),
                          FocoFinalizaNota::DocFiscal);
        if (d.docFiscal.trimmed().isEmpty())
            return recusa(QStringLiteral("Favor informar o documento fiscal!"), FocoFinalizaNota::DocFiscal);
        // The customer must contain at least one digit, except on model 65, where the consumer may
        // stay unidentified.
        if (SomenteNumeros(d.cliente).isEmpty() && modelo != QLatin1String("65"))
            return recusa(QStringLiteral("Favor informar o cliente!"), FocoFinalizaNota::Cliente);
        if (d.indicador != 0 && d.embarqueVisivel) {
            if (d.localEmbarque.trimmed().isEmpty())
                return recusa(QStringLiteral("Favor definir o local de embarque!"), FocoFinalizaNota::LocalEmbarque);
            if (!UfDeMunicipio(d.ufEmbarque))
                return recusa(QStringLiteral("Favor definir a UF do local de embarque!"), FocoFinalizaNota::UFEmbarque);
        }
        // A freight value goes only with options 0 and 3. A freight of 50.00 with option 1 is
        // refused, while option 1 with a value of 0 passes.
        if (d.valorFrete > 0 && d.frete != 0 && d.frete != 3)
            return recusa(QStringLiteral("Frete inválido, favor escolher as opções: \r0-Emitente (CIF) \r3-Próprio "
                                         "Remetente"),
                          FocoFinalizaNota::Frete);
        // On model 65 the customer is optional, but one that is typed must be registered under the
        // chosen type.
        if (modelo == QLatin1String("65") && !d.cliente.trimmed().isEmpty() && !Cliente(d.tipoCliente, d.cliente))
            return recusa(QStringLiteral("Cliente não cadastrado, favor verificar!"), FocoFinalizaNota::Cliente);
    }
    // From here on the checks concern model "02", whose number is written by hand, and they run
    // whatever validaNotaFiscal says.
    if (modelo != QLatin1String("02"))
        return std::nullopt;
    // This refusal carries an empty message, so a caller must test the optional itself and not the
    // text to know that the note was refused.
    if (!servicos.VerificaImpressoraEmLinha())
        return recusa(QString(), FocoFinalizaNota::DocFiscal);
    // Blank or non-numeric text converts to 0, so both cases get the same request for a number.
    const qint64 numero = d.numeroNF.trimmed().toLongLong();
    if (numero == 0)
        return recusa(QStringLiteral("Favor Informar o Número da Nota Fiscal!"), FocoFinalizaNota::NumeroNF);
    if (NumeroUsado(d.docFiscal.trimmed().toInt(), numero))
        return recusa(QStringLiteral("Número da Nota Fiscal já Cadastrado!"), FocoFinalizaNota::NumeroNF);
    // Checked last: even with the printer in line and an unused number, a model "02" note is
    // refused unless gera is set.
    if (!d.gera)
        return recusa(QStringLiteral("Nota Fiscal Venda a Consumidor so pode ser gerada para venda!"),
                      FocoFinalizaNota::DocFiscal);
    return std::nullopt;
}
