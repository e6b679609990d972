#include "mesanoedit.h"

#include <core/dateutils.h>

#include <QtWidgets/QLineEdit>

void ValidaMesAnoEdit(QLineEdit *edtMesAno)
{
    edtMesAno->setText(NormalizaMesAno(edtMesAno->text()));
    if (!MesAnoValido(edtMesAno->text()))
        edtMesAno->setFocus();
}

void AvancaMesAnoEdit(QLineEdit *edtMesAno, bool anterior)
{
    edtMesAno->setText(AvancaMesAno(edtMesAno->text(), anterior));
}
