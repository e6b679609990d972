// Date edits that take a date typed from the keyboard.
#pragma once

class QDateEdit;

// A date edit only overwrites a selected section: entered by a click or with the caret between
// digits, the typed date was dropped without a word. Afterwards entering the edit selects the
// day (a click: the section clicked), so "01122026" or "01/12/2026" typed gives that date.
void AceitaDataDigitada(QDateEdit *edit);
