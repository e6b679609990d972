// The reader of the CF-e XML: an issued CF-e returned by the SAT device or stored as a file, or an
// application-form text.
#pragma once

#include <sat/leitor.h>

class TCFe;

// TCFeR fills a TCFe from the text in Leitor.Arquivo by plain text search (the layout TCFeW writes). An
// issued CF-e (it holds <nserieSAT>) replaces the document; any other text is added to what the document
// holds (its items and payments appended). Absent groups are skipped, absent fields read as empty or zero
// and unknown codes as the first of their table; only an unreadable date or item number throws PdvError.
class TCFeR {
public:
    explicit TCFeR(TCFe &AOwner);
    TCFeR(const TCFeR &) = delete;
    TCFeR &operator=(const TCFeR &) = delete;

    TLeitor Leitor;
    TCFe &CFe;

    bool LerXml();

private:
    void LerItem(int nItem);
};
