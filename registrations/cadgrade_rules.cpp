/*
 * Answers whether a size grid may be altered, deleted or saved, and which size boxes can be typed
 * in. Use by movements and products and an existing code are looked up in the database through one
 * shared query object; the label rules are plain functions of the fourteen texts. A refusal
 * carries its text, whether it is an error and the box to focus, and an empty result means go on.
 */
#include <registrations/cadgrade_rules.h>

#include <core/lookupsql.h>
#include <core/sqlquery.h>

#include <QtCore/QVariant>

namespace {

const QString kTamanho = QStringLiteral("Favor Informar um Tamanho para a Grade!");
const QString kAnterior = QStringLiteral("Favor Informar o Tamanho para a Grade Anterior!");

// A label of blanks only counts as empty in every rule below.
bool preenchido(const QString &s) { return !s.trimmed().isEmpty(); }

} // namespace

CadGradeRules::CadGradeRules(FbDatabase &conexao) : m_conexao(conexao), m_qry(std::make_unique<TSQLQuery>(conexao)) {}

// Defined here because the header only declares TSQLQuery, and the unique_ptr needs the full type
// to delete it.
CadGradeRules::~CadGradeRules() = default;

int CadGradeRules::ProximoCodigo()
{
    QVariant v;
    MaxCodigo(QStringLiteral("GRADE"), QStringLiteral("GRD_COD"), *m_qry, v, true);
    return v.toInt();
}

bool CadGradeRules::EmUsoMovimento(int grade)
{
    // Goes from the movements through their items to the product's grid. Movements without items
    // have a null PRO_GRD, which matches no grid code.
    return locateSqlBound(QStringLiteral("MOVIMENTO left join MOVIMENTOITENS on MOI_MOV = MOV_COD left join PRODUTO on "
                                         "PRO_COD = MOI_PRO"),
                          *m_qry, {QStringLiteral("PRO_GRD")}, {grade});
}

bool CadGradeRules::EmUsoProduto(int grade)
{
    return locateSqlBound(QStringLiteral("PRODUTO"), *m_qry, {QStringLiteral("PRO_GRD")}, {grade});
}

Recusa CadGradeRules::ValidaAltera(int grade)
{
    if (EmUsoMovimento(grade))
        return RecusaCadastro{QStringLiteral("Grade possui movimentos, não pode ser alterada!")};
    return std::nullopt;
}

Recusa CadGradeRules::ValidaExclui(int grade)
{
    if (EmUsoMovimento(grade))
        return RecusaCadastro{QStringLiteral("Grade possui movimentos, não pode ser excluida!")};
    // Reached only without movements, so it catches a grid that is merely assigned to a product.
    // The `true` makes the form show an error box.
    if (EmUsoProduto(grade))
        return RecusaCadastro{QStringLiteral("Não é possível excluir! Pois ja houve movimentação no produto"), true};
    return std::nullopt;
}

Recusa CadGradeRules::ValidaGrava(const QString &codigo, bool inserindo, const Rotulos &rotulos)
{
    const QString c = codigo.trimmed();
    if (c.isEmpty())
        return RecusaCadastro{QStringLiteral("Favor Informar Código!"), false, QStringLiteral("DBECodigo")};
    bool numero = false;
    const int n = c.toInt(&numero);
    // On a change the grid's own code would be found, so only an insert is looked up, and only
    // when the text reads as a whole number.
    if (inserindo && numero && locateSqlBound(QStringLiteral("GRADE"), *m_qry, {QStringLiteral("GRD_COD")}, {n}))
        return RecusaCadastro{QStringLiteral("Grade Já Cadastrada!"), false, QStringLiteral("DBECodigo")};
    if (!preenchido(rotulos[0]))
        return RecusaCadastro{kTamanho, false, NomeCaixa(1)};
    // Finds the first gap. With "P", "", "G" the loop stops at i = 2, and NomeCaixa(2) names the
    // empty box, since i counts from 0 and box names from 1.
    for (int i = 1; i < kTamanhos; ++i)
        if (preenchido(rotulos[size_t(i)]) && !preenchido(rotulos[size_t(i - 1)]))
            return RecusaCadastro{kAnterior, false, NomeCaixa(i)};
    return std::nullopt;
}

std::array<bool, CadGradeRules::kTamanhos> CadGradeRules::Habilitados(bool editando, const Rotulos &rotulos)
{
    std::array<bool, kTamanhos> h{};
    h[0] = editando;
    // With "P" and "M" filled during an edit, boxes 1 to 3 are enabled and the rest are not.
    // Outside an edit all are false.
    for (int i = 1; i < kTamanhos; ++i)
        h[size_t(i)] = editando && preenchido(rotulos[size_t(i - 1)]);
    return h;
}

// Looks only at the box being left and its neighbours; ValidaGrava() goes through the whole row at
// saving.
Recusa CadGradeRules::ValidaSaida(int posicao, const Rotulos &rotulos)
{
    if (posicao < 1 || posicao > kTamanhos)
        return std::nullopt;
    const size_t i = size_t(posicao - 1);
    if (posicao == 1) {
        if (!preenchido(rotulos[0]))
            return RecusaCadastro{kTamanho, false, NomeCaixa(1)};
        return std::nullopt;
    }
    // Leaving a filled box 3 while box 2 is empty sends the focus to box 2.
    if (preenchido(rotulos[i]) && !preenchido(rotulos[i - 1]))
        return RecusaCadastro{kAnterior, false, NomeCaixa(posicao - 1)};
    // Emptying box 2 while box 3 still holds a label sends the focus back to box 2. The test on
    // posicao comes first because the last box has no i + 1.
    if (posicao < kTamanhos && !preenchido(rotulos[i]) && preenchido(rotulos[i + 1]))
        return RecusaCadastro{kTamanho, false, NomeCaixa(posicao)};
    return std::nullopt;
}

// Position 3 gives "DBEGrade03". The form names its boxes with this same function, which is how a
// refusal's focus target is found.
QString CadGradeRules::NomeCaixa(int posicao) { return QStringLiteral("DBEGrade%1").arg(posicao, 2, 10, QLatin1Char('0')); }

QString CadGradeRules::Campo(int posicao) { return QStringLiteral("GRD_G%1").arg(posicao, 2, 10, QLatin1Char('0')); }
