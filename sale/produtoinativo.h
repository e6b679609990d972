// Whether an inactive product may be moved, by the shop's setting PRS_BMPI: freely, never, with
// the manager password or through the authorization gate.
#pragma once

#include <access/geraocorrenciasenha.h>

#include <QtCore/QString>

class FbDatabase;
class PortaoVenda;
class TClientDataSet;
class TSistema;

// VerificaProdutoInativo: true when product PRO_COD may be moved. A release goes through Portao
// (the manager password, or the gate for PRS_BMPI with the sale summary Descricao); it is added
// to Ocorrencias and appended to *EdtObs when they are given. A refusal shows the product warning
// "Produto <code> - <name> inativo, favor verificar!" and answers false. The code is PRO_CCP
// through the product-code mask of the settings row. Database errors reach the caller.
// Sistema: where the product warning finds its sound.
bool VerificaProdutoInativo(FbDatabase &Conexao, const TClientDataSet &Propriedade, int Produto, QString *EdtObs,
                            TListaOcorrencia *Ocorrencias, const QString &Descricao, PortaoVenda &Portao,
                            const TSistema &Sistema);
// The same check on the product's columns a caller has just read (PRO_CCP, PRO_NOM, PRO_SIT),
// with no read of its own.
bool VerificaProdutoInativo(const TClientDataSet &Propriedade, const QString &PRO_CCP, const QString &PRO_NOM,
                            const QString &PRO_SIT, QString *EdtObs, TListaOcorrencia *Ocorrencias,
                            const QString &Descricao, PortaoVenda &Portao, const TSistema &Sistema);
