// The item entry of the sale screen: binds the code field, the barcode window, the price-list
// chooser and the item panels of TFrmMovVenda to the item road and the customer identification.
#pragma once

#include <QtCore/QObject>

#include <functional>
#include <memory>

class PafAuxiliaryFile;
class QPushButton;
class TFrmMovVenda;
class TMovVendaCliente;
class TMovVendaItens;
class TMovVendaInclusao;
class TMovVendaRules;
class TListaOcorrencia;
struct TClienteEscolhido;

// TMovVendaEntrada lives as a child of the sale screen from its creation (LigaEntradaItens) and
// goes with it. It owns the item road and the customer identification of that screen and fills
// their screen hooks; the hooks of other parts (customer screen, manager password, gate) come
// from the program through Servicos().
class TMovVendaEntrada : public QObject {
    Q_OBJECT
public:
    // What the program gives every sale screen: the PAF auxiliary file of the data module and
    // the screens of the shell and registrations. Unset entries count as cancelled.
    struct TServicos {
        PafAuxiliaryFile *arquivoAuxiliar = nullptr;
        std::function<bool(const QString &titulo)> pedeSenhaGerente;
        // The gate, given the sale's summary and its occurrence list for the release to join.
        std::function<bool(const QString &chave, int tipo, const QString &descricao, const QString &resumo,
                           TListaOcorrencia *ocorrencias)>
            autorizaOperacao;
        std::function<bool(const QString &busca, TClienteEscolhido &escolhido)> selecionaCliente;
        std::function<bool(int codigoPadrao, int &EPT_PAT, QString &EPT_SIT)> escolheListaPreco;
        std::function<QString(const QString &uf)> documentoComprador;
        // The customer registration in edit mode on one customer (the warning's "F8-Corrige").
        std::function<void(const QString &tipo, const QString &inscricao)> abreCadastroCliente;
        // The product registration in selection mode (the item dialog's "..."): true with PRO_COD.
        std::function<bool(int &PRO_COD)> selecionaProduto;
    };
    static TServicos &Servicos();
    // The gate bound to one sale: releases are kept in its occurrence list, stored with the sale.
    static std::function<bool(const QString &chave, int tipo, const QString &descricao)> AutorizaNaVenda(
        TMovVendaRules &venda);

    explicit TMovVendaEntrada(TFrmMovVenda &tela);
    ~TMovVendaEntrada() override;

    TMovVendaItens &Itens() const { return *m_itens; }
    TMovVendaCliente &Cliente() const { return *m_cliente; }
    TMovVendaInclusao &Inclusao() const { return *m_inclusao; }
    // The reader button inside the screen's RFID panel.
    QPushButton *BtnRFID = nullptr;

    // The one entry of the open sale screen, else null.
    static TMovVendaEntrada *De(TFrmMovVenda *tela);

private slots:
    void EdtProdutoKeyPress();
    void BtnIncluiCodigoBarrasClick();
    void BtnRFIDClick();
    void BtnIncluiClick();
    void MenPautaPadraoClick();

private:
    TFrmMovVenda &m_tela;
    std::unique_ptr<PafAuxiliaryFile> m_auxiliarProprio;
    std::unique_ptr<TMovVendaItens> m_itens;
    std::unique_ptr<TMovVendaCliente> m_cliente;
    std::unique_ptr<TMovVendaInclusao> m_inclusao;
};

// Made by TFrmMovVenda once its rules exist.
void LigaEntradaItens(TFrmMovVenda &tela);
