// The main frame as the screens of the areas see it, so they need not link the program's shell.
#pragma once

#include <QtCore/QString>

// What the sale screen asks of the main frame it runs in: the frame's "Cancela cupom" (Esc with
// a coupon in "VENDA" or "PAGAMENTO"), whether that cancellation asked the screen to stay
// (answered once), the frame's mirror of the printer state and its due-task counter. The main frame
// is the one implementation; the sale screen gets it from the frame that opens it.
class PrincipalDaVenda {
public:
    virtual void CancelaCupomPrincipal() = 0;
    virtual bool PrincipalPedeFicar() = 0;
    virtual void HabilitaBotaoPrincipal(const QString &Estado) = 0;
    // The count of due tasks the task agenda hands over when it closes.
    virtual void MostraTarefasPrincipal(int qtd) = 0;

protected:
    PrincipalDaVenda() = default;
    virtual ~PrincipalDaVenda();
    PrincipalDaVenda(const PrincipalDaVenda &) = delete;
    PrincipalDaVenda &operator=(const PrincipalDaVenda &) = delete;
};
