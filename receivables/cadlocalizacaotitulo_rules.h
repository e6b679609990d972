// The checks and writes of the title holders registration "Portadores", apart from its screen.
#pragma once

#include <core/result.h>

#include <QtCore/QString>

class FbDatabase;
class FbTransaction;

namespace CadLocalizacaoTitulo {

enum class Situacao { Ativos, Inativos, Ambos };

// The list: LZT_COD, LZT_NOM, LZT_SIT, LZT_PAD and SIT_DES ("Ativo"/"Inativo"), by the chosen
// situation.
QString SQLLista(Situacao situacao);

// The field a refusal of the save puts the focus on.
enum class Campo { Nenhum, Codigo, Padrao };

struct Recusa {
    QString texto;
    Campo campo = Campo::Nenhum;
};

// The checks of F8 in their order: an empty code, a code already registered (on insert), and
// a holder left unmarked as default while no other one is. Empty texto: the save may go on.
Recusa ValidaGravacao(FbDatabase &conexao, const QString &codigo, bool inserindo, bool padrao);

// Inside the save's transaction: every other holder loses the default mark.
void LimpaOutrosPadroes(FbTransaction &t, int codigo);

} // namespace CadLocalizacaoTitulo
