// Printing a stored document template of one kind through the document printing dialog
// ("TFrmImpressao", opened by class name): with exactly one template of the kind it prints at
// once, otherwise the operator chooses one.
#pragma once

#include <QtCore/QString>

class QWidget;
class TConfiguraImpressao;

namespace ImpressaoDocumento {

enum class Resultado { Impresso, Desistiu, NaoCadastrado, Indisponivel };

// Fills the job's fCodigoDocto and fCodigoRelatorio with the chosen template's DOC_DOT and
// DOC_COD and prints it. No template of the kind: "Documento <kind> não cadastrado!". Without the dialog in the program the operator is told, the log keeps
// it, and nothing prints.
Resultado Imprime(QWidget *owner, const QString &tipoDocto, TConfiguraImpressao &job);

} // namespace ImpressaoDocumento
