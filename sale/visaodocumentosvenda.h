// The view both sale screens give the returns and the consignment settlement they share: what the
// counter sale's (TMovVendaDevolucaoTela) and the fiscal-note sale's (TMovVendaNotaFiscalVisao)
// views answer alike.
#pragma once

#include <sale/movvenda_consignado.h>
#include <sale/movvenda_devolucao.h>

#include <QtCore/QObject>

#include <memory>

class QWidget;
class ServicosVenda;
class VendaEmCurso;

// VisaoDocumentosVenda lives as a child of its sale screen and goes with it. It opens the
// occurrences list over the screen, with the sale's releases through the program's gate; the
// customer's cashback and the head office are the program's sale services.
class VisaoDocumentosVenda : public QObject, public TMovVendaDevolucao::TVisao, public TMovVendaConsignado::TVisao {
    Q_OBJECT
public:
    VisaoDocumentosVenda(QWidget &tela, ServicosVenda &servicos, VendaEmCurso &venda);
    ~VisaoDocumentosVenda() override;

    void CarregaSaldoCashback(const QString &plataforma, const QString &inscricao) override;
    std::unique_ptr<FbDatabase> ConectaMatriz() override;
    bool Ocorrencias(const QString &titulo, const QString &texto, bool libera) override;
    void BloqueiaEntrada(bool bloqueia) override;
    // The hourglass on; off takes every one still set away.
    void Cursor(bool ampulheta) override;

private:
    QWidget &m_pai;
    ServicosVenda &m_servicos;
    VendaEmCurso &m_venda;
};
