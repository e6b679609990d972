// The NF-e's events component: every event is checked (nothing is built, signed or logged when a
// check fails), built from its template, each infEvento signed, the lot checked and sent by its
// road, and the reply returned whatever its status; an accepted event writes its recipient file.
// The NF-e component copies its settings into it before handing it out.
#pragma once

#include <kit/nfe/zovnfeeventosbase.h>
#include <kit/nfe/zovnfexmllogs.h>

#include <functional>

namespace nfe {

class TzovNFeEventos : public TzovEventos {
public:
    TzovNFeEventos(TzovVirA &aGov, TzovVerUdidu &aUtils, TzovEmailSettings *aEmailSettings,
                   const QString &aDiretorioLogErro, Relogio aRelogio = {});

    QString GetTpEvento() const override { return FTpEvento; }
    QString DiretorioDownloads;
    // Recipient files of EPEC only when on; the NF-e component copies its own value.
    bool SalvarLogsEmDisco = true;
    std::function<void(const QString &aFileName)> OnDownloadNFe;
    std::function<void(const QString &aFileName)> OnXmlCanDestinatario;
    TzovAdicionaPedidoProrrogacao &ItensQuantidade() { return FItensQuantidade; }
    // Why the last accepted event left no recipient file; the reply was returned all the same.
    QString FalhaArquivoDestinatario() const { return m_falhaArquivoDestinatario; }

    // The pieces of the checks -------------------------------------------------------------------
    // Every character a digit; "" counts as digits.
    static bool SomenteNumeros(const QString &aTexto);
    // "+HH:MM" or "-HH:MM", six characters.
    static bool ValidarFusoHorario(const QString &aTexto);
    // Empty (now is used), "yyyy-mm-ddThh:nn:ss", or a Brazilian "dd/mm/yyyy hh:nn:ss" whatever the
    // machine's locale.
    static bool ValidarDataHora(const QString &aTexto);
    static bool CodigoOrgaoValido(int aCodigo);
    // The event's date as the XML writes it: the text when it has that form, else the Brazilian
    // form read, else now; without the zone.
    QString FormatarDataHoraEvento(const QString &aDataHora) const;
    // The issuer as an element (CPF for 11 characters, else CNPJ) with manual 6.0 or aSempre;
    // the bare document before.
    QString MontarTagCNPJCPF(bool aSempre = false) const;

    // Cancellation (110111) -------------------------------------------------------------------------
    QString CancelarNFeEvento(const QString &aIdLote, const QString &aNotaID, const QString &aNumProtocolo,
                              const QString &aJustificativa, const QString &aDataHoraEvento, int aSequenciaEvento,
                              const QString &aFusoHorario);

protected:
    // The senders of route A: each event kind's command and log suffixes.
    enum class Membro {
        CCe,
        ComprovanteEntrega,
        CancComprovanteEntrega,
        InsucessoEntrega,
        CancInsucessoEntrega,
        AtorInteressado,
        PedidoProrrogacao
    };
    // Route A: the component's own lot send of a signed event; the reply and the two log names.
    QString EnviarLoteEvento(Membro aMembro, const QString &aIdLote, const QString &aXmlAssinado, QString *aLogEnvio,
                             QString *aLogRetorno);
    // Route D: the prorogation request's cancellation, the reply as posted.
    QString EnviarCancelamentoPedidoProrrogacao(const QString &aIdLote, const QString &aXml);
    // Route E: a signed EPEC lot, the reply as posted.
    QString EnviarLoteEPEC(const QString &aXmlEPECAssinado);
    QString GetCaminhoEsquema(const QString &aNome) const;

    // The checks' raisers.
    void VerificarParametro(bool aCondicao, const QString &aMensagem) const;
    void ChecarChave(const QString &aChave) const;
    void ChecarEmitente() const;
    void ChecarOrgao(const QString &aOrgao, const std::function<bool(int)> &aRegra, bool aAutor = false) const;
    void ChecarSequencia(int aSequencia, int aMaximo) const;
    void ValidarParametrosEvento(const QString &aDataHora, const QString &aChave, const QString &aFuso) const;
    // "<infEvento>" reply's first cStat / the first cStat under retEvento, namespaces ignored.
    static QString StatusInfEvento(const QString &aRetorno);
    static QString StatusRetEvento(const QString &aRetorno, bool aSoInfEvento = false);
    // A recipient file after the authority took the event: a failure is kept and logged, never
    // raised, so the reply still reaches the caller.
    void destinatarioSemPerderRetorno(const std::function<void()> &aGerar);
    // A third party's key names files only as 44 digits.
    static bool ChaveValida(const QString &aChave);

    QString FTpEvento;
    TzovAdicionaPedidoProrrogacao FItensQuantidade;
    QString m_falhaArquivoDestinatario;
};

} // namespace nfe
