// The rules of the state registration "Estados", which the tax and fiscal-document screens also
// open as a pick list (EST_SIG, EST_NOM).
#pragma once

#include <core/result.h>

#include <QtCore/QChar>
#include <QtCore/QString>

#include <memory>

class FbDatabase;
class TClientDataSet;
class TSQLQuery;

// CadEstadoRules: the list statement with the region's name, the keys the abbreviation takes,
// a new state's region and the checks of a save. It never shows a box.
class CadEstadoRules {
public:
    explicit CadEstadoRules(FbDatabase &conexao);
    ~CadEstadoRules();

    // Every state, with the empty column REGIAO the screen shows the region's name in.
    static QString SQLLista();
    // 1 "Norte" ... 6 "Exterior"; empty for anything else.
    static QString NomeRegiao(const QString &regiao);
    // The abbreviation takes letters A-Z and a-z, Backspace and Enter only.
    static bool TeclaSigla(QChar tecla);
    // A new state: region 1.
    static void NovoRegistro(TClientDataSet &ds);
    // "Favor Informar Sigla!" for an empty abbreviation, "Estado Já Cadastrado!" for one that
    // exists when inserting. Database failures reach the caller.
    Result<void> ValidaGravacao(const QString &sigla, bool inclusao);

private:
    std::unique_ptr<TSQLQuery> m_qry;
};
