// A product as a DAV line takes it: its code, name, unit, colour, grid and labels, its own prices
// and what a return of it looks at (its collection's deadline and its colour's return block).
#pragma once

#include <core/currency.h>

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <array>

class FbDatabase;

struct ProdutoDav {
    int cod = 0;
    QString ccp, nom, und, cor, sit;
    int grd = 0;
    Currency qtd;
    std::array<QString, 14> rotulos;
    Currency vlr, vpv, vla, vpa;
    QDate validadeColecao;
    QString corBloqueada;
};

// The product by PRO_CCP (`campo` "PRO_CCP") or by PRO_COD (any other); the value is bound. False
// when there is none (or a PRO_COD that is no number).
bool LeProdutoDav(FbDatabase &db, const QString &campo, const QVariant &valor, ProdutoDav &p);

// The labels GRD_G01..GRD_G14 of a size grid; empty and false when there is no such grid.
bool LeRotulosGrade(FbDatabase &db, int grade, std::array<QString, 14> &rotulos);
