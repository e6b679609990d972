/*
 * Turns design-time settings into ready NFC-e objects: the component itself and the datasets that
 * can be linked to it. The component comes first, since the datasets' factory takes it as an
 * argument and attaches the new datasets to it. Both results are shared pointers, and the system
 * object supplies the folders.
 */
#include <kit/nfce/zovnfcefabrica.h>

#include <core/sistema.h>
#include <kit/nfce/zovnfceinstalacao.h>

namespace nfce {

QString ArquivoChaveNFCe(const TSistema &sistema)
{
    // Plain concatenation, so the folder has to bring its own trailing separator.
    return sistema.GetPathDataSistema() + QStringLiteral("ChaveNFCe.key");
}

std::shared_ptr<TzovNFCe> CriaComponenteNFCe(const NfceDesignSettings &design, const TSistema &sistema)
{
    auto c = std::make_shared<TzovNFCe>(CertificateStore(), ArquivoChaveNFCe(sistema));
    // Held by reference, as is e below, so the setters change the component's own settings rather
    // than a copy.
    TDanfceSettings &d = c->DanfceSettings();
    d.SetFraseContingencia(design.danfce.fraseContingencia);
    d.SetFraseHomologacao(design.danfce.fraseHomologacao);
    d.SetFormatoDanfce(design.danfce.formatoNormal ? fdNormal : fdMensagemEletronica);
    d.SetExibirDetalhamento(design.danfce.exibirDetalhamento);
    d.SetExibirAcrescimoEDesconto(design.danfce.acrescimoDesconto);
    d.SetImprimirFrete(design.danfce.frete);
    d.SetImprimirFreteProduto(design.danfce.freteItem);
    d.SetImprimirISSQNProduto(design.danfce.issqnItem);
    d.SetImprimecAut(design.danfce.imprimeAutorizados);
    d.SetMensagemIcmsMonofasico(design.danfce.mensagemIcmsMonofasico);
    c->AtualizarArquivoServidores = design.atualizaServidores;
    c->ConexaoSegura = design.conexaoSegura;
    TEscPosSettings &e = c->EscPosSettings();
    e.SetModeloEscPos(design.escPos.modelo);
    e.SetColunasFonteNormalEscPos(design.escPos.colunas);
    e.SetEspacoEntreLinhasEscPos(design.escPos.espacoEntreLinhas);
    e.SetLinhasEntreCuponsEscPos(design.escPos.linhasEntreCupons);
    e.SetCortaPapelEscPos(design.escPos.cortaPapel);
    e.SetPaginaDeCodigoEscPos(design.escPos.paginaCodigo);
    e.SetQtdeCopiasEscPos(design.escPos.copias);
    e.SetResumidoEscPos(design.escPos.resumido);
    return c;
}

std::shared_ptr<TzovNFCeDataSets> CriaDataSetsNFCe(const NfeDataSetsDesignSettings &design,
                                                   const std::shared_ptr<TzovNFCe> &componente, const TSistema &sistema)
{
    // The program's first start puts the dictionary and the schemas where the configuration looks.
    InstalarArquivosNFCe(PastaComArquivosDoPrograma(sistema.GetPathSistema(), QStringLiteral("NFCe")),
                         sistema.GetPathData());
    auto ds = std::make_shared<TzovNFCeDataSets>();
    ds->SetValidaRegrasNegocio(design.validaRegrasNegocio);
    ds->SetValidaRegrasNegocioBrevan(design.validaRegrasKit);
    // A null component is accepted: the datasets are then returned configured but unlinked. Both
    // validation switches are already set when linking happens.
    if (componente)
        componente->LigarDataSets(ds);
    return ds;
}

} // namespace nfce
