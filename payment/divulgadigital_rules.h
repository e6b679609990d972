// The finished sale as the digital-marketing service reads it: the sale's customer and date from
// the database, the amount the customer paid from the close.
#pragma once

#include <payment/controllerdivulgadigital.h>

#include <optional>

class FbDatabase;

// DivulgaDigitalRules: made by the program's close services after the sale's commit, on the data
// module's connection; reads only. Database errors reach the caller.
class DivulgaDigitalRules {
public:
    explicit DivulgaDigitalRules(FbDatabase &db) : m_db(db) {}

    // The sale MOV_COD with its customer's name, mobile (area code and number, when the number has
    // more than seven digits), birth date and e-mail; none when the sale is not stored. A sale
    // without a registered customer keeps the service's default mobile.
    std::optional<TVODivulgaDigitalVenda> Venda(int MOV_COD, const Currency &totalPagar);

private:
    FbDatabase &m_db;
};
