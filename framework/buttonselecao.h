// The "F6-Seleção" button that screens place on their search panels.
#pragma once

#include <framework/selecao.h>

#include <QtWidgets/QPushButton>
#include <functional>

class TFrmDM;

// TButtonSelecaoPDV owns the point-of-sale catalogue (Filtros) for the screen's lifetime. The
// screen's click handler reads AbrirTela(): true opens the dialog (ExecutaSelecao), false means
// it was asked only to clear (LimpaRetornosSelecaoTela) and calls Filtros()->ClearRetornosSelecaoTela().
class TButtonSelecaoPDV : public QPushButton, public TSelecaoHost {
    Q_OBJECT
public:
    // `dm`: the data module the program's dialog selects in (none: it does not open).
    explicit TButtonSelecaoPDV(TFrmDM *dm, QWidget *parent = nullptr);
    ~TButtonSelecaoPDV() override;

    TFiltroPDV *Filtros() const { return m_filtros.get(); }
    TFrmDM *Modulo() const { return m_dm; }
    bool AbrirTela() const { return m_abrirTela; }
    void LimpaRetornosSelecaoTela();
    void SetNegrito(bool negrito) override;

    // The selection dialog of this button (the data module's ExecutaSelecao): true when closed
    // with OK. The program's dialog (AbreDialogoSelecao) unless another is given; an empty one
    // puts the program's back.
    using Dialogo = std::function<bool(TButtonSelecaoPDV *botao)>;
    void SetDialogo(Dialogo dialogo) { m_dialogo = std::move(dialogo); }
    // The button's dialog; false for no button.
    static bool ExecutaSelecao(TButtonSelecaoPDV *botao);

private:
    TFrmDM *m_dm;
    std::unique_ptr<TFiltroPDV> m_filtros;
    Dialogo m_dialogo;
    bool m_abrirTela = true;
};
