// The built-in datasets of the sale documents: the sale (type 4), the sale by size grid (5), the
// pre-sale (6), the product labels (20) and the transport labels (212).
#pragma once

#include <core/currency.h>

#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QString>

#include <functional>

class FbDatabase;
class Propriedades;
class TConfiguraImpressao;
struct ReportData;

// What the counter sale's price rules are asked for an item's reference price.
struct PedidoPrecoReferencia {
    int pauta = 0;
    int produto = 0;
    int grade = 0;
    QString varejoAtacado;
};
using PrecoReferencia = std::function<Currency(const PedidoPrecoReferencia &)>;
// A product's picture from the online store in a size ("@500_375.jpg"); empty when there is none.
using BuscaFotoProduto = std::function<QByteArray(int produto, const QString &tamanho)>;

namespace ImpressaoVenda {

bool TemDados(int tipoDocumento);

// The datasets of `tipoDocumento` and the name of its master pipeline. In print mode the rows
// come from the job's conditions; in the designer mode from the newest sale, pre-sale or
// transport list. Types 4 and 6 need `preco`; an item's FOTO comes from `foto`, none without it.
ReportData Dados(FbDatabase &db, int tipoDocumento, TConfiguraImpressao &job, const Propriedades &prop,
                 const PrecoReferencia &preco, QString *principal, const BuscaFotoProduto &foto = {});

// The consignment's settlement deadline of a sale of situation `situacao` made on `emissao`:
// empty but for a consignment shipment ('R').
QString PrazoRemessa(const QString &situacao, const QDate &emissao, const QString &tipoPrazo, int dias);

} // namespace ImpressaoVenda
