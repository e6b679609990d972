// The MF-e driver: every SAT command as a request of component "MF-e" to the state's integrator program.
#pragma once

#include <sat/pdvintegrador.h>
#include <sat/pdvsatclass.h>

// TPdvSATMFe_integrador_XML takes the owner's integrator for its whole life and answers its session number
// (the component's) and its log (into the component's log, so the integrator keeps no file of its own); the
// program's own answers are given back when the driver goes. XML data goes as one line in a CDATA section.
// The four payment-validator messages run in a command frame of the component; their replies are XML.
class TPdvSATMFe_integrador_XML : public TPdvSATClass, private TPdvIntegradorEventos {
public:
    // Raises "Componente PdvIntegrador não atribuido a PdvSAT" when the owner has no integrator.
    explicit TPdvSATMFe_integrador_XML(TPdvSAT *AOwner);
    ~TPdvSATMFe_integrador_XML() override;

    void LoadDLLFunctions() override {}
    void UnLoadDLLFunctions() override {}

    QString AssociarAssinatura(const QByteArray &CNPJvalue, const QByteArray &assinaturaCNPJs) override;
    QString AtivarSAT(int subComando, const QByteArray &CNPJ, int cUF) override;
    QString AtualizarSoftwareSAT() override;
    QString BloquearSAT() override;
    QString CancelarUltimaVenda(const QByteArray &chave, const QByteArray &dadosCancelamento) override;
    QString ComunicarCertificadoICPBRASIL(const QByteArray &certificado) override;
    QString ConfigurarInterfaceDeRede(const QByteArray &dadosConfiguracao) override;
    QString ConsultarNumeroSessao(int cNumeroDeSessao) override;
    QString ConsultarSAT() override;
    QString ConsultarStatusOperacional() override;
    QString DesbloquearSAT() override;
    QString EnviarDadosVenda(const QByteArray &dadosVenda) override;
    QString ExtrairLogs() override;
    QString TesteFimAFim(const QByteArray &dadosVenda) override;
    QString TrocarCodigoDeAtivacao(const QByteArray &codigoDeAtivacaoOuEmergencia, int opcao,
                                   const QByteArray &novoCodigo) override;

    // The caller owns the reply; a failed exchange throws after the component's frame has ended.
    TRespostaPagamento *EnviarPagamento(TEnviarPagamento &Pagamento);
    TRespostaStatusPagamento *EnviarStatusPagamento(TStatusPagamento &StatusPagamento);
    TRespostaVerificarStatusValidador *VerificarStatusValidador(TVerificarStatusValidador &AVerificarStatusValidador);
    TRetornoRespostaFiscal *RespostaFiscal(TRespostaFiscal &ARespostaFiscal);

    // One line, runs of blanks to one, no blank between tags, in a CDATA section ("|||" before its end for
    // the network data).
    static QString LimparXML(const QString &xml, bool rede = false);

private:
    void GetNumeroSessao(int &NumeroSessao) override;
    void GravarLog(const QString &ALogLine, bool &Tratado) override;
    QString comando(const QString &metodo, const QStringList &parametros);
    template<typename R, typename F>
    R *pagamento(const QString &nome, F chamada);

    TPdvIntegrador *m_integrador;
    TPdvIntegradorEventos *m_eventosAnteriores;
};
