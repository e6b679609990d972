// "Inclui a partir" and "F10-DAV" of the sale screen: the entry menu PMNInclui and the DAV button,
// bound to TMovVendaIncluiAPartir, with small stand-ins of the sales query and the DAV screen.
#pragma once

#include <sale/movvenda_apartir.h>

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>

class QAction;
class QMenu;
class TFrmMovVenda;
class TMovVendaItens;
class TVendaDav;

// TMovVendaIncluiAPartirTela lives as a child of the sale screen (LigaIncluiAPartir). Until the
// sales query exists, its place is taken by an input box of the movement codes (checked against
// what the query would list for the entry); F10 opens the DAV editor in mode "V" over this sale.
class TMovVendaIncluiAPartirTela : public QObject, public TMovVendaIncluiAPartir::TVisao {
    Q_OBJECT
public:
    TMovVendaIncluiAPartirTela(TFrmMovVenda &tela, TMovVendaItens &itens);
    ~TMovVendaIncluiAPartirTela() override;

    TMovVendaIncluiAPartir &Rules() const { return *m_rules; }
    // The one of the open sale screen, else null.
    static TMovVendaIncluiAPartirTela *De(TFrmMovVenda *tela);
    QMenu *PMNInclui;
    QAction *MenIncluiDevConsignado;
    QAction *MenIncluiVenda;
    QAction *MenIncluiPauta;
    QAction *MenIncluiDevVenda;
    QAction *MenIncluiTransferencia;

private slots:
    void BtnApartirClick();
    void BtnDAVClick();

private:
    void IncluiAPartir(int modo);

    // The inclusion's view: the stand-in of the sales query, the DAV editor, the returns
    // part's price and the screen's labels.
    bool ConsultaVendas(const QString &letra, QList<TDocumentoOrigem> &documentos) override;
    bool TelaDav() override;
    TPrecoDevolucao CarregaPrecoDevolucao(int MOI_PRO, int MOI_GRD, int tamanho) override;
    void MostraCliente(const QString &rotulo) override;
    void AtualizaQtdDevolucao() override;
    void HabilitaBotao() override;

    TFrmMovVenda &m_tela;
    TMovVendaItens &m_itens;
    std::unique_ptr<TMovVendaIncluiAPartir> m_rules;
    // The sale as the DAV screens reach it; kept for the screen's life, so it remembers the DAV
    // lines already on the coupon.
    std::unique_ptr<TVendaDav> m_vendaDav;
};

// Made by the sale screen's item entry once the item road exists.
void LigaIncluiAPartir(TFrmMovVenda &tela, TMovVendaItens &itens);
