// The rules of the size grid registration: fourteen contiguous size labels per grid, the
// proposed code, and a grid in use by movements or products kept as it is.
#pragma once

#include <registrations/recusacadastro.h>

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>
#include <memory>

class FbDatabase;
class TSQLQuery;

// CadGradeRules: what TFrmCadGrade asks before it includes, alters, deletes or saves a grid,
// and which label boxes are live. Labels are GRD_G01..GRD_G14; position n is the size index
// of every per-size column. It never shows a box.
class CadGradeRules {
public:
    static constexpr int kTamanhos = 14;
    using Rotulos = std::array<QString, kTamanhos>;

    explicit CadGradeRules(FbDatabase &conexao);
    ~CadGradeRules();

    // The highest grid code plus 1 (1 on an empty table). Throws LookupSqlError.
    int ProximoCodigo();
    // Some movement item's product has the grid.
    bool EmUsoMovimento(int grade);
    // Some product has the grid.
    bool EmUsoProduto(int grade);

    // F3: "Grade possui movimentos, não pode ser alterada!" for a grid movements use.
    Recusa ValidaAltera(int grade);
    // F4: movements first ("... não pode ser excluida!"), then products (an error box).
    Recusa ValidaExclui(int grade);
    // F8: the empty code, a new grid whose code exists, and labels that are empty at position
    // 1 or leave a gap (the grid would have sizes without an index).
    Recusa ValidaGrava(const QString &codigo, bool inserindo, const Rotulos &rotulos);

    // Which label boxes are enabled while editing: box 1 always, box n+1 when label n is filled.
    static std::array<bool, kTamanhos> Habilitados(bool editando, const Rotulos &rotulos);
    // Leaving box `posicao` (1..14) while editing; the focus target is "DBEGradeNN".
    static Recusa ValidaSaida(int posicao, const Rotulos &rotulos);
    static QString NomeCaixa(int posicao);
    static QString Campo(int posicao);

private:
    FbDatabase &m_conexao;
    std::unique_ptr<TSQLQuery> m_qry;
};
