// "Inclui a partir" and "F10-DAV" of the sale screen: the entry menu PMNInclui and the DAV button,
// bound to TMovVendaIncluiAPartir, with small stand-ins of the sales query and the DAV screen.
#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>

class QAction;
class QMenu;
class TFrmMovVenda;
class TMovVendaIncluiAPartir;
class TMovVendaItens;
struct TDocumentoOrigem;

// TMovVendaIncluiAPartirTela lives as a child of the sale screen (LigaIncluiAPartir). Until the
// sales query and the DAV screen exist, their places are taken by input boxes: the movement
// codes (checked against what the query would list for the entry) and the DAV number.
class TMovVendaIncluiAPartirTela : public QObject {
    Q_OBJECT
public:
    TMovVendaIncluiAPartirTela(TFrmMovVenda &tela, TMovVendaItens &itens);
    ~TMovVendaIncluiAPartirTela() override;

    TMovVendaIncluiAPartir &Rules() const { return *m_rules; }
    // The one of the open sale screen (the returns part fills its return-price rule), else null.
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
    bool consultaSubstituta(const QString &letra, QList<TDocumentoOrigem> &documentos);
    bool davSubstituto();

    TFrmMovVenda &m_tela;
    std::unique_ptr<TMovVendaIncluiAPartir> m_rules;
};

// Made by the sale screen's item entry once the item road exists.
void LigaIncluiAPartir(TFrmMovVenda &tela, TMovVendaItens &itens);
