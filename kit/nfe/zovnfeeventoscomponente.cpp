// The NF-e component's event operations: each copies the settings into the events component,
// picks the service where the event asks for one, forwards the call and, for the sends, wraps a
// failure in its own prefix.
#include <kit/nfe/zovnfe.h>

#include <kit/nfe/zovnfeeventos.h>
#include <kit/nfe/zovnfeexception.h>
#include <kit/nfe/zovnfeinterface.h>
#include <kit/nfe/zovnfexmllogs.h>
#include <platform/fiscalxml/zovverudidu.h>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <functional>

namespace nfe {

namespace {

// A failure of the forwarded call raised again as the component's own, logged in its folder.
QString evcComPrefixo(const QString &aPrefixo, const QString &aPastaErro, const std::function<QString()> &aChamada)
{
    // The callers' lambdas capture their parameters by reference. That holds because aChamada runs
    // to its end here and is not kept, so no reference outlives the call. An exception that is
    // neither ServicoAusente nor a PdvError leaves unchanged, without prefix.
    try {
        return aChamada();
    } catch (const ServicoAusente &) {
        // This handler has to stand before the PdvError one, since handlers are tried in order and
        // a broader one placed first could take the exception. The bare throw passes on the same
        // object, so the caller can still catch ServicoAusente by its type and tell it from a
        // failed event.
        throw;
    } catch (const PdvError &e) {
        // Only the message text survives: the original type is replaced by EzovNFeException. A
        // failure "X" in the correction letter reaches the caller as "Erro ao enviar CCe: X". Code
        // that must react to a more specific exception has to do so inside aChamada.
        throw EzovNFeException(aPrefixo + e.message(), aPastaErro);
    }
}

// The contingency service of one call: the configured mode is back whatever the call does.
class EvcModoSvcRs {
public:
    // The old mode is saved in the initializer list, so it is read before the body overwrites it
    // with moSVCRS. Create the guard after Eventos() has returned the object and before the
    // interface is fetched, so that all later steps of the call see the contingency mode.
    explicit EvcModoSvcRs(TzovNFeEventos &e) : m_eventos(e), m_modo(e.ModoOperacao) { e.ModoOperacao = moSVCRS; }
    // Runs on a normal return, after the result has been computed, and also while an exception
    // unwinds. As the guard lives inside the lambda, the mode is already restored when
    // evcComPrefixo builds the prefixed exception.
    ~EvcModoSvcRs() { m_eventos.ModoOperacao = m_modo; }
    // A copy would restore the mode a second time, possibly in the middle of another call, so
    // copying is forbidden.
    EvcModoSvcRs(const EvcModoSvcRs &) = delete;
    EvcModoSvcRs &operator=(const EvcModoSvcRs &) = delete;

private:
    // Not owned; the events object must outlive the guard, which writes to it in its destructor.
    TzovNFeEventos &m_eventos;
    TModoOperacao m_modo;
};

} // namespace

// Shared start for operations that need nothing set between the two steps. Sends to the national
// service don't use it, because they call ConfigurarWsNacional between Eventos() and
// ObterInterfaceVersao().
TzovNFeEventos &TzovNFe::eventosComAdaptador()
{
    TzovNFeEventos &e = Eventos();
    // Called for its effect; whatever it returns is dropped. A failure here leaves before the
    // caller gets the object, so no event is started.
    ObterInterfaceVersao();
    return e;
}

// ---- correction letter, cancellation, manifestation, actor, prorogation cancellation ----------------

QString TzovNFe::EnviarCCe(const QString &aNotaID, const QString &aTextoCorrecao, const QString &aDataHoraEvento,
                           const QString &aOrgao, const QString &aIdLote, int aSequenciaEvento,
                           const QString &aFusoHorario)
{
    // Fetched outside the wrapper: an exception raised by Eventos() itself reaches the caller
    // without the "Erro ao enviar CCe: " prefix. Most sends below that capture e follow the same
    // pattern.
    TzovNFeEventos &e = Eventos();
    return evcComPrefixo(QStringLiteral("Erro ao enviar CCe: "), FDiretorioLogErro, [&] {
        ObterInterfaceVersao();
        // Done inside the lambda, so a PdvError from the text treatment also gets the prefix.
        // CaracteresRemoverAcentos decides how the accents are handled, and the caller's own
        // string stays as it was.
        const QString texto = TzovVerUdidu::DynamicRemoveAccents(aTextoCorrecao, CaracteresRemoverAcentos);
        return e.EnviarCCe(aNotaID, texto, aDataHoraEvento, aOrgao, aIdLote, aSequenciaEvento, aFusoHorario);
    });
}

// Takes a letter whose XML is already built, so no accent treatment is applied to it. Both
// preparation steps run inside the lambda here, which means that their PdvErrors carry the prefix
// too, unlike in the overload that takes the separate fields.
QString TzovNFe::EnviarCCe(const QString &aIdLote, const QString &aXmlCCe)
{
    return evcComPrefixo(QStringLiteral("Erro ao enviar CCe: "), FDiretorioLogErro,
                         [&] { return eventosComAdaptador().EnviarCCe(aIdLote, aXmlCCe); });
}

// Not wrapped by evcComPrefixo: exceptions of the preparation and of the events component arrive
// with their own type and text. A caller that handles the other sends by their prefix has to treat
// this one separately.
QString TzovNFe::CancelarNFeEvento(const QString &aNotaID, const QString &aNumProtocolo, const QString &aJustificativa,
                                   const QString &aDataHoraEvento, int aSequenciaEvento, const QString &aFusoHorario,
                                   const QString &aIdLote)
{
    TzovNFeEventos &e = eventosComAdaptador();
    // The order matters: accents are removed from the plain text first and Escape comes last. The
    // other way round, the accent step would run over the entities that Escape had already put in,
    // such as the "&amp;" standing for "&".
    const QString justificativa =
        TzovVerUdidu::Escape(TzovVerUdidu::DynamicRemoveAccents(aJustificativa, CaracteresRemoverAcentos));
    // The lot id moves from last place in this method to first place in the forwarded call. The
    // neighbouring arguments are strings too, so a swap would still compile.
    return e.CancelarNFeEvento(aIdLote, aNotaID, aNumProtocolo, justificativa, aDataHoraEvento, aSequenciaEvento,
                               aFusoHorario);
}

// Like the cancellation, this send raises failures without a prefix of its own. The last parameter
// is unnamed and ignored, so a value passed there has no effect on the event.
QString TzovNFe::EnviarManifestacaoDestinatario(int aTpEvento, const QString &aNotaID, const QString &aCNPJCPF,
                                                const QString &aJustificativa, const QString &aDataHoraEvento,
                                                int aSequenciaEvento, const QString &aFusoHorario, const QString &)
{
    TzovNFeEventos &e = Eventos();
    // UF and UFWS become "AN", so the address is looked up in the national section of the servers
    // file instead of the issuer's state. It has to be done before the interface is fetched and
    // the event is sent.
    e.ConfigurarWsNacional();
    ObterInterfaceVersao();
    const QString justificativa =
        TzovVerUdidu::Escape(TzovVerUdidu::DynamicRemoveAccents(aJustificativa, CaracteresRemoverAcentos));
    // The time zone goes before the sequence here, while this method receives them the other way
    // round.
    return e.ManifestacaoDestinatario(aTpEvento, aNotaID, aCNPJCPF, justificativa, aDataHoraEvento, aFusoHorario,
                                      aSequenciaEvento);
}

QString TzovNFe::EnviarAtorInteressado(const QString &aIdLote, const QString &aXmlAtorInteressado)
{
    TzovNFeEventos &e = Eventos();
    return evcComPrefixo(QStringLiteral("Erro ao enviar o Ator Interessado: "), FDiretorioLogErro, [&] {
        // This belongs inside the lambda, so that a PdvError in the setup is reported as a failure
        // of this event. The national sends wrapped below keep one order: address, interface, then
        // the call.
        e.ConfigurarWsNacional();
        ObterInterfaceVersao();
        return e.EnviarAtorInteressado(aIdLote, aXmlAtorInteressado);
    });
}

// Builds the event from separate fields. The overload above takes finished XML with just a lot id,
// and the number of arguments tells the two apart.
QString TzovNFe::EnviarAtorInteressado(const QString &aChaveNFe, const QString &aOrgao, const QString &aDataHoraEvento,
                                       const QString &aIdLote, const QString &aOrgaoAutor,
                                       const QString &aCnpjCpfAutorizado, const QString &aVersaoAplicativo,
                                       int aSequenciaEvento, int aTpAutor, int aTpAutorizacao,
                                       const QString &aFusoHorario)
{
    TzovNFeEventos &e = Eventos();
    return evcComPrefixo(QStringLiteral("Erro ao enviar o Ator Interessado: "), FDiretorioLogErro, [&] {
        e.ConfigurarWsNacional();
        ObterInterfaceVersao();
        // The two integer codes are turned into text while the arguments are built, inside the
        // lambda, so a PdvError from a conversion carries the prefix. The author code uses a
        // conversion of its own for this event; the proof of delivery goes through TipoAutorToStr
        // instead, and the two should not be exchanged. The application version also moves behind
        // both codes.
        return e.EnviarAtorInteressado(aChaveNFe, aOrgao, aDataHoraEvento, aIdLote, aOrgaoAutor, aCnpjCpfAutorizado,
                                       TipoAutorAtorInteressadoToStr(aTpAutor), TipoAutorizacaoToStr(aTpAutorizacao),
                                       aVersaoAplicativo, aSequenciaEvento, aFusoHorario);
    });
}

QString TzovNFe::CancelarPedidoProrrogacao(const QString &aIdLote, const QString &aChaveNFe,
                                           const QString &aNumProtocolo, const QString &aDataHoraEvento,
                                           TTipoCancelamentoPedidoProrrogacao aTpEvento, int aSequenciaEvento,
                                           const QString &aFusoHorario)
{
    TzovNFeEventos &e = Eventos();
    return evcComPrefixo(QStringLiteral("Erro ao enviar o cancelamento do Pedido de Prorrogação: "), FDiretorioLogErro,
                         [&] {
                             // There is no ConfigurarWsNacional here: the request stays with the
                             // state set in the component, as it does for the correction letter
                             // and for the prorogation request that this event cancels.
                             ObterInterfaceVersao();
                             return e.CancelarPedidoProrrogacao(aIdLote, aChaveNFe, aNumProtocolo, aDataHoraEvento,
                                                                TipoCancelamentoPedidoProrrogacaoToStr(aTpEvento),
                                                                aSequenciaEvento, aFusoHorario);
                         });
}

// ---- delivery, failed delivery, reconciliation, prorogation ---------------------------------------------

QString TzovNFe::EnviarComprovanteEntrega(const QString &aChaveNFe, const QString &aOrgao,
                                          const QString &aDataHoraEvento, const QString &aIdLote,
                                          const QString &aOrgaoAutor, const QString &aDataHoraEntrega,
                                          const QString &aVersaoAplicativo, const QString &aFusoHorario,
                                          const QString &aNumDocIdent, const QString &aNomeAssinanteComp,
                                          const QString &aLatitude, const QString &aLongitude,
                                          const QString &aPathImagemEntrega, int aSequenciaEvento, int aTpAutor)
{
    TzovNFeEventos &e = Eventos();
    return evcComPrefixo(QStringLiteral("Erro ao enviar o Comprovante Entrega: "), FDiretorioLogErro, [&] {
        e.ConfigurarWsNacional();
        ObterInterfaceVersao();
        // The author code is converted and placed after the application version, although it comes
        // last in this method. The image is forwarded as a path; nothing here opens the file or
        // checks that it exists.
        return e.EnviarComprovanteEntrega(aChaveNFe, aOrgao, aDataHoraEvento, aIdLote, aOrgaoAutor, aDataHoraEntrega,
                                          aVersaoAplicativo, TipoAutorToStr(aTpAutor), aFusoHorario, aNumDocIdent,
                                          aNomeAssinanteComp, aLatitude, aLongitude, aPathImagemEntrega,
                                          aSequenciaEvento);
    });
}

// For XML that the caller has prepared. It uses the same national setup and the same prefix as the
// overload with separate fields, so the error text does not show which of the two was called.
QString TzovNFe::EnviarComprovanteEntrega(const QString &aIdLote, const QString &aXmlComprovanteEntrega)
{
    TzovNFeEventos &e = Eventos();
    return evcComPrefixo(QStringLiteral("Erro ao enviar o Comprovante Entrega: "), FDiretorioLogErro, [&] {
        e.ConfigurarWsNacional();
        ObterInterfaceVersao();
        return e.EnviarComprovanteEntrega(aIdLote, aXmlComprovanteEntrega);
    });
}

QString TzovNFe::CancelarComprovanteEntrega(const QString &aIdLote, const QString &aChaveNFe,
                                            const QString &aNumProtocoloEvento, const QString &aOrgao,
                                            const QString &aOrgaoAutor, const QString &aVersaoAplicativo,
                                            const QString &aDataHoraEvento, const QString &aFusoHorario,
                                            int aSequenciaEvento, int aTpAutor)
{
    TzovNFeEventos &e = Eventos();
    return evcComPrefixo(
        QStringLiteral("Erro ao enviar o Cancelamento do Comprovante Entrega: "), FDiretorioLogErro, [&] {
            e.ConfigurarWsNacional();
            ObterInterfaceVersao();
            // The order changes on the way: the event date moves up to directly after aOrgao,
            // before the author's organ and the version. All of these are strings, so the compiler
            // would not notice a mistake when either signature is changed.
            return e.CancelarComprovanteEntrega(aIdLote, aChaveNFe, aNumProtocoloEvento, aOrgao, aDataHoraEvento,
                                                aOrgaoAutor, aVersaoAplicativo, TipoAutorToStr(aTpAutor), aFusoHorario,
                                                aSequenciaEvento);
        });
}

// Same setup and prefix as the cancellation by fields; aIdLote and the XML are forwarded
// untouched.
QString TzovNFe::CancelarComprovanteEntrega(const QString &aIdLote, const QString &aXmlCancelamentoComprovanteEntrega)
{
    TzovNFeEventos &e = Eventos();
    return evcComPrefixo(QStringLiteral("Erro ao enviar o Cancelamento do Comprovante Entrega: "), FDiretorioLogErro,
                         [&] {
                             e.ConfigurarWsNacional();
                             ObterInterfaceVersao();
                             return e.CancelarComprovanteEntrega(aIdLote, aXmlCancelamentoComprovanteEntrega);
                         });
}

QString TzovNFe::EnviarInsucessoEntrega(const QString &aChaveNFe, const QString &aOrgao, const QString &aDataHoraEvento,
                                        const QString &aIdLote, const QString &aOrgaoAutor,
                                        const QString &aDataHoraTentativaEntrega, const QString &aVersaoAplicativo,
                                        const QString &aFusoHorario, const QString &aNumTentativa,
                                        const QString &aLatitude, const QString &aLongitude,
                                        const QString &aPathImagemTentativaEntrega, const QString &aJustMotivo,
                                        int aSequenciaEvento, int aTpMotivo)
{
    TzovNFeEventos &e = Eventos();
    return evcComPrefixo(QStringLiteral("Erro ao enviar o Insucesso na Entrega: "), FDiretorioLogErro, [&] {
        // Must come first in the lambda, so that the address setup, the interface and the send all
        // run in moSVCRS. It needs its name: an unnamed temporary would be destroyed at the end of
        // this statement, and the rest would run in the configured mode.
        EvcModoSvcRs svc(e);
        e.ConfigurarWsNacional();
        ObterInterfaceVersao();
        // The reason code is converted to text and placed before the free justification. The
        // justification is passed as received: unlike in the cancellation and the manifestation,
        // no accent removal or escaping happens at this level.
        return e.EnviarInsucessoEntrega(aChaveNFe, aOrgao, aDataHoraEvento, aIdLote, aOrgaoAutor,
                                        aDataHoraTentativaEntrega, aVersaoAplicativo, aFusoHorario, aNumTentativa,
                                        aLatitude, aLongitude, aPathImagemTentativaEntrega,
                                        TipoMotivoInsucessoToStr(aTpMotivo), aJustMotivo, aSequenciaEvento);
    });
}

QString TzovNFe::EnviarInsucessoEntrega(const QString &aIdLote, const QString &aXmlInsucessoEntrega)
{
    TzovNFeEventos &e = Eventos();
    return evcComPrefixo(QStringLiteral("Erro ao enviar o Insucesso na Entrega: "), FDiretorioLogErro, [&] {
        // The XML form needs the guard as well, since the service is chosen from the state of the
        // events object and not from the document passed in.
        EvcModoSvcRs svc(e);
        e.ConfigurarWsNacional();
        ObterInterfaceVersao();
        return e.EnviarInsucessoEntrega(aIdLote, aXmlInsucessoEntrega);
    });
}

QString TzovNFe::CancelarInsucessoEntrega(const QString &aIdLote, const QString &aChaveNFe,
                                          const QString &aNumProtocoloEvento, const QString &aOrgao,
                                          const QString &aOrgaoAutor, const QString &aVersaoAplicativo,
                                          const QString &aDataHoraEvento, const QString &aFusoHorario,
                                          int aSequenciaEvento)
{
    TzovNFeEventos &e = Eventos();
    return evcComPrefixo(
        QStringLiteral("Erro ao enviar o Cancelamento do Insucesso na Entrega: "), FDiretorioLogErro, [&] {
            // The cancellation runs with the same mode and national address as the failed delivery
            // event it refers to. If one of them is moved to another service, the other has to be
            // looked at too.
            EvcModoSvcRs svc(e);
            e.ConfigurarWsNacional();
            ObterInterfaceVersao();
            // Here the arguments keep this method's own order, with both organs side by side. The
            // cancellation of the proof of delivery puts the date between them, so the two calls
            // cannot serve as a pattern for each other.
            return e.CancelarInsucessoEntrega(aIdLote, aChaveNFe, aNumProtocoloEvento, aOrgao, aOrgaoAutor,
                                              aVersaoAplicativo, aDataHoraEvento, aFusoHorario, aSequenciaEvento);
        });
}

QString TzovNFe::CancelarInsucessoEntrega(const QString &aIdLote, const QString &aXmlCancelamentoInsucessoEntrega)
{
    TzovNFeEventos &e = Eventos();
    return evcComPrefixo(QStringLiteral("Erro ao enviar o Cancelamento do Insucesso na Entrega: "), FDiretorioLogErro,
                         [&] {
                             // Destroyed when the lambda returns, so the configured mode is back
                             // before the caller sees either the result or the exception.
                             EvcModoSvcRs svc(e);
                             e.ConfigurarWsNacional();
                             ObterInterfaceVersao();
                             return e.CancelarInsucessoEntrega(aIdLote, aXmlCancelamentoInsucessoEntrega);
                         });
}

QString TzovNFe::EnviarConciliacaoFinanceira(const QString &aChaveNFe, const QString &aOrgao,
                                             const QString &aVersaoAplicativo, const QString &aDataHoraEvento,
                                             const QString &aIdLote, const QString &aFusoHorario, int aSequenciaEvento,
                                             const QString &aIndicadorPagamento, const QString &aTipoPagamento,
                                             const QString &aDescricaoPagamento, const QString &aValorPagamento,
                                             const QString &aDataPagamento, const QString &aCNPJPagamento,
                                             const QString &aUFPagamento, const QString &aCNPJInstituicaoFinanceira,
                                             const QString &aBandeira, const QString &aNumeroAutorizacao,
                                             const QString &aCNPJRecebedor, const QString &aUFRecebedor)
{
    TzovNFeEventos &e = Eventos();
    return evcComPrefixo(QStringLiteral("Erro ao enviar a Conciliação Financeira: "), FDiretorioLogErro, [&] {
        EvcModoSvcRs svc(e);
        e.ConfigurarWsNacional();
        ObterInterfaceVersao();
        // Apart from the sequence, every argument is a string, amounts and dates included, and
        // they are forwarded in this method's order. Nothing is converted or checked here, so an
        // empty or badly formed value goes on as it is.
        return e.EnviarConciliacaoFinanceira(
            aChaveNFe, aOrgao, aVersaoAplicativo, aDataHoraEvento, aIdLote, aFusoHorario, aSequenciaEvento,
            aIndicadorPagamento, aTipoPagamento, aDescricaoPagamento, aValorPagamento, aDataPagamento, aCNPJPagamento,
            aUFPagamento, aCNPJInstituicaoFinanceira, aBandeira, aNumeroAutorizacao, aCNPJRecebedor, aUFRecebedor);
    });
}

QString TzovNFe::EnviarConciliacaoFinanceira(const QString &aIdLote, const QString &aXmlConciliacaoFinanceira)
{
    TzovNFeEventos &e = Eventos();
    return evcComPrefixo(QStringLiteral("Erro ao enviar a Conciliação financeira: "), FDiretorioLogErro, [&] {
        // The mode is switched for this single call; the next event starts again from the mode
        // that was configured.
        EvcModoSvcRs svc(e);
        e.ConfigurarWsNacional();
        ObterInterfaceVersao();
        return e.EnviarConciliacaoFinanceira(aIdLote, aXmlConciliacaoFinanceira);
    });
}

QString TzovNFe::CancelarConciliacaoFinanceira(const QString &aChaveNFe, const QString &aOrgao,
                                               const QString &aVersaoAplicativo, const QString &aDataHoraEvento,
                                               const QString &aIdLote, const QString &aFusoHorario,
                                               int aSequenciaEvento, const QString &aNumProtocoloEvento)
{
    TzovNFeEventos &e = Eventos();
    return evcComPrefixo(
        QStringLiteral("Erro ao enviar o Cancelamento da Conciliação Financeira: "), FDiretorioLogErro, [&] {
            EvcModoSvcRs svc(e);
            e.ConfigurarWsNacional();
            ObterInterfaceVersao();
            // The key comes first and the lot id fifth, with the protocol of the event at the end.
            // In the cancellations of the two delivery events the lot id comes first, so arguments
            // copied from those calls would land in the wrong places without a compiler error.
            return e.CancelarConciliacaoFinanceira(aChaveNFe, aOrgao, aVersaoAplicativo, aDataHoraEvento, aIdLote,
                                                   aFusoHorario, aSequenciaEvento, aNumProtocoloEvento);
        });
}

QString TzovNFe::CancelarConciliacaoFinanceira(const QString &aIdLote, const QString &aXmlConciliacaoFinanceira)
{
    TzovNFeEventos &e = Eventos();
    return evcComPrefixo(QStringLiteral("Erro ao cancelar a Conciliação financeira: "), FDiretorioLogErro, [&] {
        // Same sequence as in the overload by fields: mode, address, interface, call.
        EvcModoSvcRs svc(e);
        e.ConfigurarWsNacional();
        ObterInterfaceVersao();
        return e.CancelarConciliacaoFinanceira(aIdLote, aXmlConciliacaoFinanceira);
    });
}

// The quantities per item are not parameters. They are collected beforehand through AdicionarItens
// on the same events object, one call for each item, and must be there before this method runs.
QString TzovNFe::EnviarPedidoProrrogacao(const QString &aIdLote, const QString &aChaveNFe, const QString &aNumProtocolo,
                                         const QString &aDataHoraEvento, const QString &aOrgao,
                                         TTipoPedidoProrrogacao aTpEvento, int aSequenciaEvento,
                                         const QString &aFusoHorario)
{
    TzovNFeEventos &e = Eventos();
    return evcComPrefixo(QStringLiteral("Erro ao enviar o Pedido de Prorrogação: "), FDiretorioLogErro, [&] {
        ObterInterfaceVersao();
        // The reply is kept in a local because the list has to be emptied after the send and
        // before the return.
        const QString retorno =
            e.EnviarPedidoProrrogacao(aIdLote, aChaveNFe, aNumProtocolo, aDataHoraEvento, aOrgao,
                                      TipoPedidoProrrogacaoToStr(aTpEvento), aSequenciaEvento, aFusoHorario);
        // Reached only when the send has returned. The next request then starts with an empty list
        // instead of repeating these items. If the send throws, this line is skipped and the items
        // stay, so a repeated attempt should not add them again.
        e.ItensQuantidade().LimparLista();
        return retorno;
    });
}

// The items are already in the XML, so this form does not touch the collected list: anything added
// through AdicionarItens remains there for the next request by fields.
QString TzovNFe::EnviarPedidoProrrogacao(const QString &aIdLote, const QString &aXmlPedProrrogacao)
{
    return evcComPrefixo(QStringLiteral("Erro ao enviar o Pedido de Prorrogação: "), FDiretorioLogErro,
                         [&] { return eventosComAdaptador().EnviarPedidoProrrogacao(aIdLote, aXmlPedProrrogacao); });
}

void TzovNFe::AdicionarItens(const QString &aNumItens, const QString &aQtdeItens)
{
    // Eventos() is called just for its effect of creating the object on first use; the line below
    // relies on m_eventos being set afterwards. Once the object exists it is used directly, so
    // adding several items does not go through Eventos() each time.
    if (!m_eventos)
        Eventos();
    m_eventos->ItensQuantidade().AdicionarItens(aNumItens, aQtdeItens);
}

// ---- EPEC and the letter's own steps --------------------------------------------------------------------

QString TzovNFe::EnviarEPEC(const QString &aXMLEpecAssinado)
{
    TzovNFeEventos &e = Eventos();
    // Expects an EPEC that is already signed. MontarEPEC and AssinarEPEC are the steps before it,
    // called separately by the user of the component.
    return evcComPrefixo(QStringLiteral("Erro ao enviar EPEC: "), FDiretorioLogErro, [&] {
        e.ConfigurarWsNacional();
        ObterInterfaceVersao();
        return e.EnviarEPEC(aXMLEpecAssinado);
    });
}

QString TzovNFe::MontarEPEC(const QString &aIdLote, const QString &aXmlEnvio, const QString &aDHEvento,
                            const QString &aFusoHorario)
{
    // Returns the built XML without fetching the interface or choosing a service; failures arrive
    // without a prefix.
    return Eventos().MontarXmlEPEC(aIdLote, aXmlEnvio, aDHEvento, aFusoHorario);
}

QString TzovNFe::MontarXmlCCe(const QString &aChaveNFe, const QString &aTextoCorrecao, const QString &aDataHoraEvento,
                              const QString &aOrgao, int aSequenciaEvento, const QString &aFusoHorario)
{
    // The key comes first and no lot id is taken; the lot id is given later, to the EnviarCCe
    // overload that accepts XML.
    return Eventos().MontarXmlCCe(aChaveNFe, aTextoCorrecao, aDataHoraEvento, aOrgao, aSequenciaEvento, aFusoHorario);
}

QString TzovNFe::AssinarCCe(const QString &aXmlCCe)
{
    return Eventos().AssinarCCe(aXmlCCe);
}

QString TzovNFe::AssinarEPEC(const QString &aXMLEpec)
{
    // The interface is fetched before signing here, which AssinarCCe does not do.
    return eventosComAdaptador().AssinarEPEC(aXMLEpec);
}

// Builds the Id from its parts without using the events component, so it works before any event
// object exists. The event type is fixed to 110110, that of the correction letter.
QString TzovNFe::GerarIdCCe(const QString &aChaveNFe, int aSeqEvento)
{
    // Only the length is checked: 44 characters that are not digits would pass. An empty key is
    // refused here as well.
    if (aChaveNFe.size() != 44)
        throw EzovNFeGerarIdCCeException(QStringLiteral("Chave inválida para Gerar ID da CCe."), FDiretorioLogErro);
    // Sequences start at 1; zero and negative numbers raise instead of producing an Id such as one
    // ending in "00".
    if (aSeqEvento <= 0)
        throw EzovNFeGerarIdCCeException(QStringLiteral("Sequência Evento inválida para Gerar ID da CCe."),
                                         FDiretorioLogErro);
    // The number is padded with zeros to two digits: 1 gives "01" and 12 gives "12". With the 8
    // characters of the beginning and the 44 of the key, the Id has 54 characters. The width is a
    // minimum, so 100 would keep its three digits and give 55.
    return QStringLiteral("ID110110") + aChaveNFe + QStringLiteral("%1").arg(aSeqEvento, 2, 10, QLatin1Char('0'));
}

QString TzovNFe::GerarXMLCCeDestinatario(const QString &aIDEvento, const QString &aLogEvento,
                                         const QString &aLogRetEvento, const QString &aSalvarComo)
{
    return Eventos().GerarXMLCCeDestinatario(aIDEvento, aLogEvento, aLogRetEvento, aSalvarComo);
}

QString TzovNFe::GerarXMLCancelamentoDestinatario(const QString &aIDNFe, const QString &aContentLogPedCanc,
                                                  const QString &aContentLogRetCanc, const QString &aSalvarComo)
{
    // Does not go through the events component: the folders, the state and the layout version are
    // the NF-e component's own, handed over as arguments.
    return GerarXmlCancDestinatario(aIDNFe, aContentLogPedCanc, aContentLogRetCanc, DiretorioLog(),
                                    DiretorioTemplates(), FUF, aSalvarComo, fVersaoManual, FDiretorioLogErro);
}

QString TzovNFe::GerarXMLEPECDestinatario(const QString &aIDEvento, const QString &aLogEvento,
                                          const QString &aLogRetEvento, const QString &aSalvarComo)
{
    // RemoveBOM is applied to the returned text alone. The other recipient XML methods here hand
    // back the text as they receive it.
    return TzovVerUdidu::RemoveBOM(
        Eventos().GerarXMLEPECDestinatario(aIDEvento, aLogEvento, aLogRetEvento, aSalvarComo));
}

QString TzovNFe::GerarXMLManifestoDestinatario(const QString &aIDEvento, const QString &aLogEvento,
                                               const QString &aLogRetEvento, const QString &aSalvarComo)
{
    return Eventos().GerarXMLManifestoDestinatario(aIDEvento, aLogEvento, aLogRetEvento, aSalvarComo);
}

QString TzovNFe::GerarXMLAtorInteressadoDestinatario(const QString &aIDEvento, const QString &aLogEvento,
                                                     const QString &aLogRetEvento, const QString &aSalvarComo)
{
    return Eventos().GerarXMLDestinatarioAtorInteressado(aIDEvento, aLogEvento, aLogRetEvento, aSalvarComo);
}

QString TzovNFe::GerarXMLComprovanteEntregaDestinatario(const QString &aIDEvento, const QString &aLogEvento,
                                                        const QString &aLogRetEvento, const QString &aSalvarComo)
{
    return Eventos().GerarXMLDestinatarioComprovanteEntrega(aIDEvento, aLogEvento, aLogRetEvento, aSalvarComo);
}

QString TzovNFe::GerarXMLCancelamentoComprovanteEntregaDestinatario(const QString &aIDEvento, const QString &aLogEvento,
                                                                    const QString &aLogRetEvento,
                                                                    const QString &aSalvarComo)
{
    return Eventos().GerarXMLDestinatarioCancelamentoComprovanteEntrega(aIDEvento, aLogEvento, aLogRetEvento,
                                                                        aSalvarComo);
}

QString TzovNFe::GerarXMLInsucessoEntregaDestinatario(const QString &aIDEvento, const QString &aLogEvento,
                                                      const QString &aLogRetEvento, const QString &aSalvarComo)
{
    return Eventos().GerarXMLDestinatarioInsucessoEntrega(aIDEvento, aLogEvento, aLogRetEvento, aSalvarComo);
}

QString TzovNFe::GerarXMLCancelamentoInsucessoEntregaDestinatario(const QString &aIDEvento, const QString &aLogEvento,
                                                                  const QString &aLogRetEvento,
                                                                  const QString &aSalvarComo)
{
    return Eventos().GerarXMLDestinatarioCancelamentoInsucessoEntrega(aIDEvento, aLogEvento, aLogRetEvento,
                                                                      aSalvarComo);
}

QString TzovNFe::GerarXMLConciliacaoFinanceiraDestinatario(const QString &aIDEvento, const QString &aLogEvento,
                                                           const QString &aLogRetEvento, const QString &aSalvarComo)
{
    return Eventos().GerarXMLDestinatarioConciliacaoFinanceira(aIDEvento, aLogEvento, aLogRetEvento, aSalvarComo);
}

QString TzovNFe::GerarXMLCancelamentoConciliacaoFinanceiraDestinatario(const QString &aIDEvento,
                                                                       const QString &aLogEvento,
                                                                       const QString &aLogRetEvento,
                                                                       const QString &aSalvarComo)
{
    return Eventos().GerarXMLDestinatarioCancelamentoConciliacaoFinanceira(aIDEvento, aLogEvento, aLogRetEvento,
                                                                           aSalvarComo);
}

// Accepts either the path of an existing file or the part of the file name that precedes
// "-cce.xml" in the recipient folder.
void TzovNFe::EnviarCCeDestinatario(const QString &aCCe)
{
    TzovNFeEventos &e = eventosComAdaptador();
    // An existing file wins. Otherwise the argument is taken as a name: "X" with the folder
    // "/dest" gives "/dest/X-cce.xml". cleanPath removes a doubled slash when the folder already
    // ends in one. The built path is not checked here, and a mistyped path also ends up in this
    // second branch.
    const QString arquivo = QFileInfo(aCCe).isFile()
                                ? aCCe
                                : QDir::cleanPath(TzovVerUdidu::ExpandPath(e.DiretorioXmlDestinatario)
                                                  + QLatin1Char('/') + aCCe + QStringLiteral("-cce.xml"));
    e.EnviarCCeDestinatario(arquivo);
}

void TzovNFe::ImprimirCCe(const QString &aXmlCCe, const QString &aImpressora)
{
    // This and the three methods that follow pass their argument through XmlOuArquivo first, so
    // all four accept the letter in the same forms.
    Eventos().ImprimirCCe(XmlOuArquivo(aXmlCCe), aImpressora);
}

void TzovNFe::VisualizarCCe(const QString &aXmlCCe)
{
    Eventos().VisualizarCCe(XmlOuArquivo(aXmlCCe));
}

void TzovNFe::EditarModeloCCe(const QString &aXmlCCe)
{
    Eventos().EditarModeloCCe(XmlOuArquivo(aXmlCCe));
}

void TzovNFe::ExportarCCe(const QString &aXmlCCe, const QString &aSalvarComo)
{
    Eventos().ExportarCCe(XmlOuArquivo(aXmlCCe), aSalvarComo);
}

// ---- DF-e ------------------------------------------------------------------------------------------------

QString TzovNFe::ConsultarDistribuicaoDFe(const QString &aCodigoUF, const QString &aCNPJCPF, const QString &aNSU,
                                          TNSUKind aTipoNSU)
{
    // The trailing empty value is the key, which a query by NSU does not use.
    return eventosComAdaptador().ConsultarDistribuicaoDFe(aCodigoUF, aCNPJCPF, aNSU, aTipoNSU, {});
}

QString TzovNFe::ConsultarDistribuicaoDFeChave(const QString &aCodigoUF, const QString &aCNPJCPF, const QString &aChave)
{
    // The query goes by the key, selected with nkConsChNFe. The NSU argument still has to be
    // filled, so it gets fifteen zeros.
    return eventosComAdaptador().ConsultarDistribuicaoDFe(aCodigoUF, aCNPJCPF, QStringLiteral("000000000000000"),
                                                          nkConsChNFe, aChave);
}

QString TzovNFe::ConsultarNFeDestinadas(int, int, const QString &)
{
    // Raises on every call, before any setup or request, and ignores its arguments. The message
    // names the method to use instead.
    throw EzovNFeDeprecatedException(
        QStringLiteral("O método ConsultarNFeDestinadas está obsoleto. Utilize: ConsultarDistribuicaoDFe"),
        FDiretorioLogErro);
}

QString TzovNFe::DownloadNFe(const QString &, const QString &)
{
    // Also raises on every call; its replacement takes the key of the note rather than an XML
    // request.
    throw EzovNFeDeprecatedException(
        QStringLiteral("O método DownloadNFe está obsoleto. Utilize: ConsultarDistribuicaoDFeChave"),
        FDiretorioLogErro);
}

} // namespace nfe
