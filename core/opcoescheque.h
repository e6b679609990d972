// The cheque device and CMC7 reader the station INI names.
#pragma once

#include <QtCore/QString>

class TSistema;

// The station's cheque device ("Propriedade Sistema" of the station INI).
struct TOpcoesCheque {
    enum Modelo { Nenhum = 0, PertoChek = 1, Matricial = 2, BematechDP20 = 3, PertoPay = 4 };
    int modelo = Nenhum;
    // The dot-matrix printer's name; empty is the desktop's default printer.
    QString localImpressora;
    // The CMC7 capture field is shown.
    bool leitoraCMC7 = false;

    // The options of the station INI (ViduRID_PAF_ECF.ini in the system's data folder).
    static TOpcoesCheque Estacao(const TSistema &sistema);
};
