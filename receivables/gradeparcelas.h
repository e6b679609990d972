#pragma once

#include <QtCore/QString>

#include <functional>

class TClientDataSet;
class TDBGrid;

// The instalment grid shared by the store-card split and the title generation: only the value
// and the due date are typed, the column last entered says which of the two the operator changed,
// the operator cannot add rows, and each row posted while the dataset's tag is 1 runs
// `aoGravar` once (the tag is dropped meanwhile so its own posts do not re-enter).
namespace GradeParcelas {
void Arma(TDBGrid *grade, TClientDataSet &parcelas, QString &campoAlterado,
          std::function<void(TClientDataSet &)> aoGravar);
}
