#include "telaspendentes.h"

namespace {

const TelaPendente kPendentes[] = {
    // Registrations.
    {"TFrmCadCliente", "cadastros"},
    {"TFrmCadFornecedor", "cadastros"},
    {"TFrmCadVendedor", "cadastros"},
    {"TFrmCadGuia", "cadastros"},
    {"TFrmCadTransportadora", "cadastros"},
    // Movements.
    {"TFrmMovVendaNotaFiscal", "venda com nota fiscal"},
    {"TFrmMovNotaFiscal", "notas fiscais"},
    {"TFrmMovVendaDAV", "DAV"},
    {"TFrmMovReceber", "contas a receber"},
    {"TFrmMovOutrosMovtos", "outros movimentos"},
    // Queries and reports.
    {"TFrmConHistoricoCliente", "consultas"},
    {"TFrmConEstoqueConsignado", "consignação"},
    {"TFrmConCartaoPresente", "pagamento"},
    {"TFrmRelSintegra", "Sintegra"},
    // Tools.
    {"TFrmFerPertoCheque", "impressora de cheques"},
    {"TFrmFerDP20Cheque", "impressora de cheques"},
    {"TFrmFerDP20Modelo", "impressora de cheques"},
    {"EditarModeloDanfe", "NF-e"},
    {"TFrmFerDocFiscal", "impressora fiscal"},
    {"TFrmFerInutilizaNFe", "NF-e"},
    {"TFrmFerAtualizaListaNegra", "consultas"},
    {"TFrmFerTotalizadoresPAF", "Bloco X"},
    {"TFrmFerBlocoX", "Bloco X"},
    // Fiscal menu.
    {"TFrmEcfLeituraMemoriaFiscal", "impressora fiscal"},
    {"ArquivoMF", "impressora fiscal"},
    {"ArquivoMFD", "impressora fiscal"},
    {"TFrmEcfMemoriaFitaDetalhe", "impressora fiscal"},
    {"TBlocoX", "Bloco X"},
    {"TFrmMovVendasCNPJ", "impressora fiscal"},
    {"TFrmEcfCargaAliquotas", "impressora fiscal"},
    {"TFrmEcfCargaFormas", "impressora fiscal"},
    {"TFrmEcfCargaComprovanteNaoFiscal", "impressora fiscal"},
    {"TFrmEcfCargaRelatorioGerencial", "impressora fiscal"},
    {"TFrmEcfVendasPeriodo", "impressora fiscal"},
    {"TFrmCadIdentificacaoPAFNFCe", "NFC-e"},
    {nullptr, nullptr},
};

} // namespace

namespace TelasPendentes {

const TelaPendente *lista() { return kPendentes; }

bool pendente(const QString &tela)
{
    for (const TelaPendente *p = kPendentes; p->tela; ++p)
        if (tela == QLatin1String(p->tela))
            return true;
    return false;
}

QString aviso(const QString &caption)
{
    return QStringLiteral("%1: esta função ainda não está disponível nesta versão do sistema.").arg(caption);
}

} // namespace TelasPendentes
