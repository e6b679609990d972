// The option search of a screen ("Busca"): finds a label or check box by the words of its
// caption, brings its pages to the front and draws a red frame around it.
#pragma once

#include <framework/cadastro.h>

#include <QtCore/QPointer>

class QLineEdit;

// TFrmFiltroComponente: a registration screen in lookup mode over an in-memory list of the owner
// screen's visible labels and check boxes (those on hidden tabs left out). Opened only through
// TFiltroComponentes::New; the frame it draws stays on the owner screen until the search is
// closed again or the screen closes. Never changes anything on the owner but pages and frames.
class TFrmFiltroComponente : public TFrmCadastro {
    Q_OBJECT
public:
    TFrmFiltroComponente(QWidget *aOwner, TFrmDM *dm);

    QLineEdit *EdtBusca = nullptr;

    // After the modal run: on OK the chosen option is framed, otherwise earlier frames go.
    void AplicaResultado(int resultado);
    // Every frame this search drew on the screen (names beginning with "BRDZELTO").
    static void RemoveMolduras(QWidget *tela);

protected:
    void FormCreate() override;
    void FormShow() override;

protected slots:
    void BtnConsultaClick() override;

private:
    void listaComponentes();
    QPointer<QWidget> m_tela;
};

namespace TFiltroComponentes {
// Opens the search modally for the screen and applies the choice.
void New(QWidget *aOwner, TFrmDM *dm);
}
