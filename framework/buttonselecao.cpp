#include "buttonselecao.h"

#include <framework/selfiltro.h>

TButtonSelecaoPDV::TButtonSelecaoPDV(TFrmDM *dm, QWidget *parent)
    : QPushButton(QStringLiteral("F6-Seleção"), parent), m_dm(dm), m_filtros(std::make_unique<TFiltroPDV>(this))
{
}

TButtonSelecaoPDV::~TButtonSelecaoPDV() = default;

void TButtonSelecaoPDV::LimpaRetornosSelecaoTela()
{
    m_abrirTela = false;
    // The flag comes back even when the screen's handler throws.
    struct Volta {
        bool &flag;
        ~Volta() { flag = true; }
    } volta{m_abrirTela};
    click();
}

void TButtonSelecaoPDV::SetNegrito(bool negrito)
{
    QFont f = font();
    f.setBold(negrito);
    setFont(f);
}

bool TButtonSelecaoPDV::ExecutaSelecao(TButtonSelecaoPDV *botao)
{
    if (!botao)
        return false;
    return botao->m_dialogo ? botao->m_dialogo(botao) : AbreDialogoSelecao(botao);
}
