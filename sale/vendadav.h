// The open counter sale as a pre-sale document (DAV) turned into it sees it: the coupon, the item
// road, the item cancel and the sale's lists, reached by the DAV screens through the opener's
// parameter while the sale's F10 has them open.
#pragma once

#include <core/currency.h>
#include <framework/parametro.h>

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QVariant>

class QWidget;
class TClientDataSet;
class TFrmDM;
class TMovVendaCancelaRules;
class TMovVendaItens;
class VendaEmCurso;
struct TParametroProduto;

// TVendaDav: made once by the sale screen's F10 and handed to the DAV editor in TParametro's
// SubParametro. Every line goes through the sale's own item road (printer, MOVIMENTOITENS, R05)
// and every cancel through its item cancel. It remembers, per sale, the DAV lines already on the
// coupon, so a conversion started again after a refusal never registers a line twice.
class TVendaDav : public TSubParametro {
public:
    TVendaDav(TFrmDM &dm, VendaEmCurso &venda, TMovVendaItens &itens, TMovVendaCancelaRules *cancela);
    ~TVendaDav() override;

    // The open till accepts a movement of today (its refusal already shown).
    bool CaixaAceita();
    // The sale's stock check, with its own messages and release; `posicao` "1".."15".
    bool VerificaEstoque(const QString &posicao, int PRO_COD, const Currency &quantidade);
    // The DAV header fields (MOV_ name, value) the new sale header takes, while the DAV goes in.
    void Inicia(const QList<QPair<QString, QVariant>> &cabecalho);
    void Termina();
    // The coupon open on the printer with the sale header stored.
    bool AbreCupom();
    // One line registered at the DAV's quantity: the new item's MOI_COD, 0 when refused.
    int Registra(const TParametroProduto &p, const Currency &quantidade);
    // The item just registered (MOI_COD) cancelled on the printer, as cancelled in the sale and in R05.
    bool CancelaUltimo(int MOI_COD);

    int MOV_COD() const;
    int MOV_ECF() const;
    int CCF() const;
    TClientDataSet &Cabecalho() const;
    TClientDataSet &Devolucao() const;
    TClientDataSet &Epc() const;
    TClientDataSet &Unico() const;

    // Whether line `chave` of the DAV is on this sale's coupon already; marking it so.
    bool NoCupom(int DAV_COD, const QString &chave) const;
    void MarcaNoCupom(int DAV_COD, const QString &chave);

private:
    TFrmDM &m_dm;
    VendaEmCurso &m_venda;
    TMovVendaItens &m_itens;
    TMovVendaCancelaRules *m_cancela;
    QSet<QString> m_noCupom;
};

// The DAV editor opened by a sale's F10 in `modo` ("V", "VN") over the sale as the DAV reaches it;
// true after its OK.
bool AbreEditorDav(QWidget *owner, const QString &modo, TSubParametro &venda);
