// The kinds of registration a selection page can list, in their stored order.
#pragma once

// No enumerator has an explicit value, so each number is its position from 0: tcColaborador is 0,
// tcCliente 1, tcBanco 4. A new kind goes after tcTags, because one inserted earlier would shift
// the number of all that follow it.
enum TTipoConsulta {
    tcColaborador, tcCliente, tcRepresentante, tcFormaPagto, tcBanco, tcMunicipio,
    tcEstado, tcCfop, tcGrupo, tcMarca, tcLocalDeposito, tcOperacaoComercial,
    tcPauta, tcDocFiscal, tcPlanoContas, tcCentroCustos, tcFilial, tcProduto,
    tcLocalizacao, tcAvisoDebito, tcOpFinanceira, tcModelo, tcArtigo, tcCor,
    tcFornecedor, tcFuncionario, tcGrade, tcColecao, tcGrupoMatPrima, tcConta,
    tcEstilista, tcCobrador, tcEtiqueta, tcMateriaPrima, tcEtiquetaComposicao, tcEquipamento,
    tcOperador, tcOperacao, tcMatPrimaAgrupada, tcGrupoCliente, tcGrupoRepresentante, tcCronograma,
    tcLocalizacaoMatPrima, tcTamanhoMatPrima, tcTipoMatPrima, tcSituacaoOP, tcSituacaoAuxOP, tcOperadorCaixa,
    tcClassificacoes, tcCategoriaFiscal, tcTransportador, tcUnidade, tcModelista, tcGuia,
    tcCanalVenda, tcOperacaoHistorico, tcVendedor, tcProdutor, tcPalm, tcCorretor,
    tcOpFinanceiraReceber, tcOpFinanceiraPagar, tcClasProduto, tcModFiscal, tcTipoDisponibilidade, tcTipoObrigacao,
    tcPlaca, tcLocacao, tcGrupoFornecedor, tcFichaTecnicaItens, tcModeloParteItens, tcModeloCor,
    tcLocalizacaoProduto, tcLocalizacaoEquipamento, tcRepresentanteMeta, tcClassificacaoModelo, tcClassificacaoProduto, tcClassificacaoMateriaPrima,
    tcCustoPrecoVenda, tcAuditoria, tcCondicaoPagamento, tcNCM, tcAtividadeComercial, tcPiloteira,
    tcCategoriaComercial, tcContratoServico, tcModeloPrioridade, tcUFMunicipio, tcGrupoMaquina, tcTipoMovimento,
    tcIntermediadorEcommerce, tcEcommerce, tcLinhaProducao, tcTags
};

// tsTodos is 0, so a value-initialised TSituacao means no restriction by status.
enum TSituacao { tsTodos, tsAtivo, tsInativo };
// stSim is 0 and stNao is 1, so a plain truth test reads the reverse of the names; compare with
// the enumerator.
enum TSelecaoTodos { stSim, stNao };
// cAnd is 0 and therefore what a value-initialised TCondicao holds.
enum TCondicao { cAnd, cOr };
