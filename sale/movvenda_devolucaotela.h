// F6 and F11 of the sale screen: binds "F6-Devolução" and "F11-Consignado" of TFrmMovVenda to the
// returns and the consignment settlement, and hands the consignment check of returns to the
// finish (F8). Other roads reach the return price through De(tela)->Devolucao().
#pragma once

#include <QtCore/QObject>

#include <functional>
#include <memory>

class FbDatabase;
class TFrmMovVenda;
class TMovVendaConsignado;
class TMovVendaDevolucao;
class AcertoConsignado;

// TMovVendaDevolucaoTela lives as a child of the sale screen (LigaDevolucao) and goes with it.
// The return dialog and the settlement form are this folder's stand-ins unless the program sets
// others through Servicos(); the head office connection and the cashback balance come from the
// program too (unset: none).
class TMovVendaDevolucaoTela : public QObject {
    Q_OBJECT
public:
    struct TServicos {
        // The return dialog; unset: TFrmMovVendaDevolucao.
        std::function<void(TFrmMovVenda &, TMovVendaDevolucao &)> dialogoDevolucao;
        // The settlement form in sale mode; unset: TFrmMovVendaConsignado.
        std::function<std::unique_ptr<AcertoConsignado>(TFrmMovVenda &)> acertoConsignado;
        std::function<std::unique_ptr<FbDatabase>()> conectaMatriz;
        std::function<void(const QString &plataforma, const QString &inscricao)> carregaSaldoCashback;
    };
    static TServicos &Servicos();

    explicit TMovVendaDevolucaoTela(TFrmMovVenda &tela);
    ~TMovVendaDevolucaoTela() override;

    TMovVendaDevolucao &Devolucao() const { return *m_devolucao; }
    TMovVendaConsignado &Consignado() const { return *m_consignado; }

    static TMovVendaDevolucaoTela *De(TFrmMovVenda *tela);

private slots:
    void BtnDevolucaoClick();
    void BtnConsignadoClick();

private:
    bool ocorrencias(const QString &titulo, const QString &texto, bool libera);

    TFrmMovVenda &m_tela;
    std::unique_ptr<TMovVendaDevolucao> m_devolucao;
    std::unique_ptr<TMovVendaConsignado> m_consignado;
};

// Made by TFrmMovVenda after the item entry and the finish are bound.
void LigaDevolucao(TFrmMovVenda &tela);
