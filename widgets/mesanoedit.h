// The "mm/yyyy" period edits of the report dialogs.
#pragma once

class QLineEdit;

// Completes the edit's text (NormalizaMesAno); when it is then no month, the edit takes the
// focus back.
void ValidaMesAnoEdit(QLineEdit *edtMesAno);
// Moves the edit's month one back or forward. A text that is no month throws
// EConvertError.
void AvancaMesAnoEdit(QLineEdit *edtMesAno, bool anterior);
