// Whether an inactive product may be moved, by the shop's setting PRS_BMPI: freely, never, with
// the manager password or through the authorization gate.
#pragma once

#include <access/geraocorrenciasenha.h>

#include <QtCore/QString>

#include <functional>

class FbDatabase;
class TClientDataSet;

// What the check needs of the authorization gate. The program points these at its gate at
// start (PedeSenhaGerente / AutorizaOperacao on the data module's connection); unset, a
// release is refused, so nothing inactive moves without a gate.
struct ProdutoInativoPortao {
    std::function<bool(const QString &titulo)> pedeSenhaGerente;
    // (switch, description, sale summary, the gate's own occurrence list) -> released.
    std::function<bool(const QString &propriedade, const QString &descricao, const QString &resumoVenda,
                       TListaOcorrencia &ocorrencias)>
        autorizaOperacao;

    static ProdutoInativoPortao &instalado();
};

// VerificaProdutoInativo: true when product PRO_COD may be moved. A release is added to
// Ocorrencias and appended to *EdtObs when they are given. A refusal shows the product warning
// "Produto <code> - <name> inativo, favor verificar!" and answers false. The code is PRO_CCP
// through the product-code mask of the settings row. Database errors reach the caller.
bool VerificaProdutoInativo(FbDatabase &Conexao, const TClientDataSet &Propriedade, int Produto, QString *EdtObs,
                            TListaOcorrencia *Ocorrencias, const QString &Descricao,
                            const ProdutoInativoPortao &Portao = ProdutoInativoPortao::instalado());
