// The settings row: the key-value rows of PROPRIEDADE turned into the one record that every
// screen reads (the data module's QryPropriedade()), plus the branch's name and place.
#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <platform/pdverror.h>

class FbDatabase;
class FbTransaction;
class TClientDataSet;

// The one failure of a load: "Erro ao ler as propriedades!" + CR + what went wrong.
class ErroPropriedades : public PdvError {
public:
    using PdvError::PdvError;
};

// The value column a setting is written to.
enum class ColunaPropriedade { Inteiro, Caracter, Texto, Data, Numero };

// TPropriedades: loads and writes settings rows. Carrega is what the start screen, the station
// settings screen and every settings reload call; it never shows anything and never reads
// PROPSISTEMA. The dataset's fields decide what is loaded, so a screen that keeps only a few
// settings passes a dataset with just those fields.
class TPropriedades {
public:
    // Closes the dataset, makes its table anew with one record, copies each PROPRIEDADE row into
    // the field named as its PRP_COD (by the field's type: text from PRP_CHA when PRP_TIP is "C",
    // else PRP_STR; integers from PRP_INT; dates from PRP_DTA; memos from PRP_STR; decimals from
    // PRP_NUM; a null value gives "", 0 or 30/12/1899) and, with CarregaFilial, the branch fields
    // from FILIAL/MUNICIPIO of FIL_COD = PRS_COD. Then posts the record. Throws ErroPropriedades;
    // the record is then left unposted.
    static void Carrega(FbDatabase &Conexao, TClientDataSet &CDSPropriedade, bool CarregaFilial);

    // Defines every field of the settings row on a closed dataset without fields (the data
    // module's QryPropriedade); does nothing when it has fields already.
    static void DefineCampos(TClientDataSet &CDSPropriedade);

    // "update or insert into PROPRIEDADE (PRP_COD, <column>) ... matching (PRP_COD)". A flag or
    // mode letter is written with PRP_TIP "C" and a text with PRP_TIP "S", so both read back
    // from the column they were written to; integers and dates leave PRP_TIP as it is.
    static void Grava(FbTransaction &transaction, const QString &codigo, ColunaPropriedade coluna,
                      const QVariant &valor);
};
