// The manual inclusion of the sale screen ("F2-Inclui"): the item dialog's product, quantity and
// price registered in the open coupon through the item road.
#pragma once

#include <QtCore/QString>

#include <functional>

class TFrmDM;
class TMovVendaItens;
class TMovVendaRules;
struct TItemVendaDialogo;

// TMovVendaInclusao: F2 of one sale screen, beside TMovVendaRules and TMovVendaItens. The item
// dialog of the payment subsystem is the hook ItemDialogo (unset counts as cancelled); with
// "F2-Automático" (Automatico) and free inclusion the dialog comes back until it is cancelled.
class TMovVendaInclusao {
public:
    TMovVendaInclusao(TFrmDM &dm, TMovVendaRules &venda, TMovVendaItens &itens);

    // Answers how many items were included.
    int BtnIncluiClick();

    // The item dialog: true when confirmed, with the values typed.
    std::function<bool(TItemVendaDialogo &valores)> ItemDialogo;
    // The screen's option "F2-Automático".
    std::function<bool()> Automatico;

private:
    bool incluiUma(bool &confirmado);
    QString propriedade(const char *campo) const;

    TFrmDM &m_dm;
    TMovVendaRules &m_venda;
    TMovVendaItens &m_itens;
};
