// "Totalizadores PAF para Bloco X": the names the Z-reduction documents give the printer's
// totalizer codes (TOTALIZADORPAF).
#pragma once

#include <framework/cadastro.h>

#include <functional>

class TDBEdit;

// TFrmFerTotalizadoresPAF: searching, inserting, editing, deleting and saving are the base
// screen's; a new row starts with the printer's serial. A duplicate row gets the engine's key
// error through the post handler and stores nothing.
class TFrmFerTotalizadoresPAF : public TFrmCadastro {
    Q_OBJECT
public:
    TFrmFerTotalizadoresPAF(QWidget *aOwner, TFrmDM &dm, TParametro *parametro,
                            std::function<QString()> serieImpressora);
    ~TFrmFerTotalizadoresPAF() override;

    static QString SqlLista();

    TDBEdit *DBENumeroSerie = nullptr;
    TDBEdit *DBETotalizadorImpressora = nullptr;
    TDBEdit *DBETotalizadorBlocoX = nullptr;

protected:
    void FormCreate() override;

private:
    std::function<QString()> m_serie;
};

void RegistraTelaTotalizadoresPAF(TFrmDM &dm, std::function<QString()> serieImpressora);
