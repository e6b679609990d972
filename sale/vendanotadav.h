// The open fiscal-note sale as a pre-sale document (DAV) turned into it sees it: the sale kept in
// memory, its stock check, its price list and its own product road, reached by the DAV screens
// through the opener's parameter while the sale's F10 has them open.
#pragma once

#include <core/currency.h>
#include <framework/parametro.h>

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QVariant>

class TClientDataSet;
class TMovVendaNotaFiscalRules;
struct TParametroProduto;

// TVendaNotaFiscalDav: made by the fiscal-note sale's F10 and handed to the DAV editor in
// TParametro's SubParametro. Nothing is written here: the lines go into the sale in memory through
// its Produto and the DAV is finished by the sale's own closing.
class TVendaNotaFiscalDav : public TSubParametro {
public:
    explicit TVendaNotaFiscalDav(TMovVendaNotaFiscalRules &venda);
    ~TVendaNotaFiscalDav() override;

    // The open till accepts a movement of today (its refusal already shown).
    bool CaixaAceita();
    // The sale's stock check of one DAV line, with its own messages and release; `posicao` "1".."15".
    bool Estoque(int PRO_COD, const QString &posicao, const Currency &quantidade);
    // The DAV header fields (MOV_ name, value) a new sale header takes, while the DAV goes in.
    void Inicia(const QList<QPair<QString, QVariant>> &cabecalho);
    void Termina();
    // The header appended with the DAV's fields when the sale has none yet.
    void AbreCabecalho();
    // The sale's price-list prompt: false when refused.
    bool CarregaPauta();
    // The DAV's list on the sale as it stands (0: none, so a list already on the sale is cleared).
    void PoePauta(int EPT_PAT, const QString &EPT_NOM);
    // One line at the DAV's quantity: the MOI_COD of the line it went into, 0 when refused.
    int Produto(const TParametroProduto &p, const Currency &quantidade);

    TClientDataSet &Cabecalho() const;
    TClientDataSet &Devolucao() const;
    TClientDataSet &Epc() const;
    TClientDataSet &Unico() const;

private:
    TMovVendaNotaFiscalRules &m_venda;
};
