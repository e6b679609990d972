// The rules of the product's further barcodes "Código de barras": the list of one product, the
// size a new barcode is proposed for and the save's checks.
#pragma once

#include <registrations/recusacadastro.h>

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>

class FbDatabase;
class TClientDataSet;

// CadProdutoCodBarraRules: over the station's connection, for one product (its PRO_COD). A
// barcode belongs to one product at most, whatever the size. It never shows a box.
class CadProdutoCodBarraRules {
public:
    CadProdutoCodBarraRules(FbDatabase &conexao, int produto);

    // The product's barcodes with the size label of each ("TAM"), empty for a size the product
    // does not use.
    QString SQL() const;
    // The product's used sizes: (label, position 1..14) in position order; empty without a grid.
    QList<QPair<QString, int>> Tamanhos();
    // The first size of `tamanhos` without a barcode among the loaded rows, else the first size;
    // 0 without sizes.
    static int TamanhoProposto(const QList<QPair<QString, int>> &tamanhos, const TClientDataSet &codigos);
    // The barcode as stored: trimmed and upper case.
    static QString Normaliza(const QString &codigo);
    // Empty barcode, or one that a product already has when a new row is saved.
    Recusa VerificaGravacao(const QString &codigo, bool inserindo);

private:
    FbDatabase &m_conexao;
    int m_produto;
};
