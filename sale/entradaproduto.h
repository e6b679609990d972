// The printer-free part of ringing up a product, shared by the counter sale and the fiscal-note
// sale: what a typed or scanned code points at, and the release of a stock shortage.
#pragma once

#include <access/geraocorrenciasenha.h>
#include <core/currency.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <functional>
#include <vector>

class PortaoVenda;

// One product to add to the open sale, with the defaults of a plain typed code.
struct TParametroProduto {
    QString FCampo; // "PRO_COD" or "PRO_CCP"
    QString FCodigo;
    QString FSituacao = QStringLiteral("S");
    QString FPosicaoGrade; // "01".."14", empty = no size given
    Currency FValor; // forced price; 0 = looked-up price
    QString FRFID = QStringLiteral("N");
    QString FCodigoUnico = QStringLiteral("N");
    QString FPromocao;
    int FEstoqueTerceiros = 0;
    Currency FQuantidade = Currency::fromDecimal(1, 0);
    bool FEcfEstoque = true;
    bool FEcfAbreCupom = false;
    QString FLinhaRFID = QStringLiteral("1");
    QString FEPC;
    QString FCodigoBarras;
};

// The value a product is looked up by in its search column (FCampo): only the two columns the
// callers use, and a product code that is a number. False when refused.
bool CodigoBusca(const TParametroProduto &Parametro, QVariant &codigo);

// EntradaItensVenda: the item road of a sale screen as the roads that bring items from elsewhere
// reach it (the consignment settlement, the pre-sale document, the include-from menu). The counter
// sale's TMovVendaItens registers each item on the printer and stores it; the fiscal-note sale's
// rules keep it in memory until F8.
class EntradaItensVenda {
public:
    virtual ~EntradaItensVenda();
    // Adds or merges the product's line(s); false when no product matches or a line was refused.
    virtual bool Produto(const TParametroProduto &Parametro) = 0;
    // Makes sure the sale is started; true = go on.
    virtual bool AbreCupom(bool Consignado) = 0;
    // A pre-sale document's lines are going in (`quantidade` the line's, for the stock check).
    virtual void LinhaDav(bool importando, Currency quantidade) = 0;
};

// What a code typed in the product field points at.
struct TCodigoLido {
    enum Tipo {
        // Nothing matched (a product code of up to 12 characters not registered).
        NaoEncontrado,
        // A 13-character label on an installation without product-code digits, or a text longer
        // than 13 characters: no product code at all.
        Ignorado,
        // A registered barcode: `p` by PRO_COD with its size, `barras` its row, `tipoCodigo` 'U' for
        // a unique piece ('N' when PRS_CUNI is 'N').
        CodigoBarras,
        // An internal EAN-13 label decoded into `p` (the product may still be missing).
        Interno,
        // A product code found in PRO_CCP: `p` by PRO_COD at size "00" when it has no grid.
        CodigoProduto,
    };
    Tipo tipo = NaoEncontrado;
    TParametroProduto p;
    CodigoBarrasRow barras;
    QString tipoCodigo = QStringLiteral("N");
    // The barcode's last movement kind.
    int CBA_TMO = 0;
    // The product found by its code (CodigoProduto).
    int PRO_COD = 0;
    int PRO_GRD = 0;
    QString PRO_CCP;
    QString PRO_SIT;
    Currency PRO_QTD;
};

// A row as a statement stood on it: its columns and their values (none when nothing was read).
struct TLinhaLida {
    QList<FbColumn> colunas;
    std::vector<QVariant> valores;
    void copia(const FbStatement &q);
};

// The product columns a counter-sale item line carries for its screen, tape and printer.
const QString &ColunasProdutoLinhaVenda();
// Those and the columns the item's checks read from the same row (status, stock, digest,
// prices, cost): what the item road reads of a product, instead of its whole row.
const QString &ColunasProdutoItemVenda();

// The barcode table first, then a 13-character internal label, then a product code left-padded
// to PRS_DCS digits. Every typed value is bound. With `linhaToda`, a product found by its code is
// read with the item road's columns (ColunasProdutoItemVenda) into it, so the item that follows
// need not read it again; it stays empty otherwise.
TCodigoLido LeCodigoProduto(FbDatabase &db, const Propriedades &prop, const QString &texto,
                            TLinhaLida *linhaToda = nullptr);

// One stock shortage under PRS_VQE: 'S' refuses; 'L' asks the manager password ("Senha") and
// then the gate; any other letter goes to the gate alone (kind 6). A refusal shows `recusa`
// through `aviso`; a release under 'L' notes "Inclusão do produto <codigo> sem saldo em estoque
// liberada com senha gerente." in the sale's occurrences. True when released.
bool LiberaFaltaEstoque(PortaoVenda &portao, const QString &vqe, const QString &codigo, const QString &descricao,
                        const QString &recusa, const QString &resumo, TListaOcorrencia &ocorrencias,
                        const std::function<void(const QString &)> &aviso);
