// The rules of the title charges dialog: the total to receive from the balance, fine, interest
// and discount, the discount limit and the checks of "F8-Confirma". No widgets.
#pragma once

#include <core/currency.h>
#include <core/result.h>

#include <QtCore/QString>

class TClientDataSet;

// The dialog's fields.
struct ValoresSelecao {
    Currency saldo; // CESaldoDevedor, the title's REC_SLD
    Currency multa; // CEMulta
    Currency juro; // CEJuro
    Currency desconto; // CEDesconto
    Currency total; // CETotalReceber
};

// Where the focus goes after a refusal.
enum class CampoSelecao { Multa, Desconto, Total };

// MovReceberSelecionaRules: built by the dialog with PRS_UCR and PRS_DMPR of the settings row and
// the installation's BloqueiaDescontoRecebimento. It returns the texts the dialog shows; it writes
// only the grid row it is given, never the database.
class MovReceberSelecionaRules {
public:
    MovReceberSelecionaRules(const TClientDataSet &propriedades, bool bloqueiaDesconto);

    // Balance + fine + interest - discount.
    static Currency Total(const ValoresSelecao &v);
    // Leaving fine, interest or discount (v.total already recomputed): with PRS_UCR "S" and
    // PRS_DMPR above 0, a discount above (balance + fine + interest) x PRS_DMPR / 100 is refused
    // with "Desconto maior do que o limite permitido de " + PRS_DMPR + "%".
    Result<> SaiEncargo(const ValoresSelecao &v) const;
    // "F8-Confirma", each side rounded to cents: the first refusal and the field to focus.
    static Result<> Confirma(const ValoresSelecao &v, CampoSelecao *foco);

    // A negative total disables the charges; the discount also when the installation blocks it.
    static bool EncargosHabilitados(const ValoresSelecao &v) { return Total(v) >= Currency(); }
    bool DescontoHabilitado(const ValoresSelecao &v) const { return EncargosHabilitados(v) && !m_bloqueiaDesconto; }
    // A payroll title (REC_TIP 3) takes no charges: only the total can change.
    static bool EncargosDoTipo(int tipo) { return tipo != 3; }

    // The confirmed values into the current grid row, marked as selected.
    static void Grava(TClientDataSet &ds, const ValoresSelecao &v);

private:
    QString m_ucr;
    Currency m_dmpr;
    QString m_dmprTexto;
    bool m_bloqueiaDesconto;
};
