// The manual inclusion of the sale screen ("F2-Inclui"): the item dialog's product, quantity and
// price registered in the open coupon through the item road.
#pragma once

#include <QtCore/QString>

class TFrmDM;
class TMovVendaItens;
class TMovVendaRules;
struct TItemVendaDialogo;

// TMovVendaInclusao: F2 of one sale screen, beside TMovVendaRules and TMovVendaItens. The item
// dialog of the payment subsystem is the screen's (TVisao::ItemDialogo); with "F2-Automático"
// (TVisao::Automatico) and free inclusion the dialog comes back until it is cancelled.
class TMovVendaInclusao {
public:
    // What F2 asks of the sale screen. Given at construction; it outlives this object.
    class TVisao {
    public:
        virtual ~TVisao() = default;
        // The item dialog: true when confirmed, with the values typed.
        virtual bool ItemDialogo(TItemVendaDialogo &valores) = 0;
        // The screen's option "F2-Automático".
        virtual bool Automatico() = 0;
    };

    TMovVendaInclusao(TFrmDM &dm, TMovVendaRules &venda, TMovVendaItens &itens, TVisao &visao);

    // Answers how many items were included.
    int BtnIncluiClick();

private:
    bool incluiUma(bool &confirmado);
    QString propriedade(const char *campo) const;

    TFrmDM &m_dm;
    TMovVendaRules &m_venda;
    TMovVendaItens &m_itens;
    TVisao &m_visao;
};
