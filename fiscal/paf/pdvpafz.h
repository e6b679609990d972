// The writer of the PAF Z file: the sales identified by the buyer's CPF or CNPJ.
#pragma once

#include <fiscal/paf/pdvpafvw.h>

#include <QtCore/QDateTime>

// One buyer document's totals (amounts in reais).
struct TRegistroZ4 {
    QString CPF_CNPJ;
    Currency VL_TOTAL_MENSAL;
    Currency VL_TOTAL_VENDAS;
    Currency VL_TOTAL_OUTRAS_SAIDAS;
    QDate DATA_INI;
    QDate DATA_FIM;
};

class TPAF_Z : public TPafArquivoSimples {
public:
    TRegistroX1 RegistroZ1;
    TRegistroX1 RegistroZ2;
    TRegistroX3 RegistroZ3;
    TPdvPAFLista<TRegistroZ4> RegistroZ4;
    TRegistroX9 RegistroZ9;
    // The generation time every Z4 line carries; unset: taken once when the Z4 lines start.
    QDateTime Agora;

    // Z1, Z2, Z3, the Z4 lines in list order, Z9.
    void WriteRegistroZ1(TLayoutPAF Layout);
    void LimpaRegistros();
};
