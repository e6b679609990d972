// The rules of the return dialog of the sale screens ("Devolução de produtos"): reading the
// returned pieces into the sale's return list, the item editor, deletion, and the checks that
// refuse a return or ask for a manager, the gate or an operator to release it.
#pragma once

#include <core/currency.h>
#include <platform/relogio.h>

#include <QtCore/QDate>
#include <QtCore/QString>

#include <array>
#include <functional>
#include <memory>

class PortaoVenda;
class TClientDataSet;
class TFrmDM;
class TValorDev;
class VendaEmCurso;
struct TCodigoLido;

// TMovVendaDevolucaoRules: one per showing of the dialog, over the host sale's return, tag and
// unique-piece lists. It fills only those lists, the sale's occurrence list and, at closing, the
// release notes of the header; the host stores them with the sale. Boxes go through the message
// service, the operator release through the host. Database errors reach the caller.
class TMovVendaDevolucaoRules {
public:
    // What the dialog asks of the sale screen that opened it; it outlives the rules.
    class THost {
    public:
        virtual ~THost();
        virtual VendaEmCurso &Venda() = 0;
        virtual PortaoVenda &Portao() = 0;
        // The return price of a product for the sale's customer (size 1..14, 0 for any).
        virtual std::unique_ptr<TValorDev> CarregaPrecoDevolucao(int produto, int grade, int tamanho) = 0;
        // The unique-piece check of a returned barcode; true lets the piece in.
        virtual bool VerificaCodigoUnico(const TCodigoLido &lido) = 0;
        // The counter sale refreshes the digest of the product rows it reads; the fiscal-note sale does not.
        virtual bool AtualizaDigesto() const = 0;
        // Writes the release notes into the sale header; an empty text leaves its field as it is.
        virtual void GravaObservacoes(const QString &MOV_OB2, const QString &MOV_OB3) = 0;
        // The operator release dialog: true with an active employee's code and password typed.
        virtual bool LiberaOperador(const QString &caption, const QString &titulo, int &operador, QString &nome) = 0;
        // The product registration as a search dialog ("..."): true with PRO_COD chosen.
        virtual bool SelecionaProduto(int &PRO_COD) = 0;
    };

    // Where the code entry left the dialog.
    enum class TEntrada {
        Lista, // a piece went in (or was refused): the focus goes to the list
        Codigo, // refused, the code field keeps the focus
        Manual, // a grid product by shop code: the item editor takes the code
        LinhaAberta // a new row was refused and waits in the editor for "Cancela"
    };
    // Leaving the product field of the item editor.
    enum class TProduto { Aceito, Recusado, NaoEncontrado };
    // F8 of the item editor.
    enum class TGrava { Gravado, FocoQuantidade, FocoGrade, Recusado };

    TMovVendaDevolucaoRules(
        TFrmDM &dm, THost &host);
    ~TMovVendaDevolucaoRules();
    TMovVendaDevolucaoRules(const TMovVendaDevolucaoRules &) = delete;
    TMovVendaDevolucaoRules &operator=(const TMovVendaDevolucaoRules &) = delete;

    TClientDataSet &Lista() const;

    // Enter in the code field: a barcode, a 26-character label, a shop code or an internal code.
    TEntrada EntraCodigo(const QString &texto);
    // One tag of an RFID reading.
    TEntrada EntraEtiqueta(const QString &epc, int produto, int tamanho);

    // F2: the manual-inclusion rule, then a new row at the end of the list.
    bool Inclui();
    // The product field left: the shop code looked up and accepted into the open row.
    TProduto ProdutoSai(const QString &codigo);
    // A product accepted into the open new row; false when a rule refused it.
    bool CarregaProduto(int PRO_COD);
    void ReiniciaPergunta() { mMensagem = false; }

    // Size edits: which positions may be typed, and whether the quantity edit may.
    struct TGradeHabilitada {
        std::array<bool, 14> tamanho{};
        bool quantidade = true;
    };
    TGradeHabilitada HabilitaGrade();
    void EntraTamanho(int posicao);
    void AtualizaTotalGrade();
    // The unit price typed: the bound, the question about the other sizes, the row value.
    void EntraPreco();
    bool PrecoSai();

    TGrava Grava();
    // F3; false with the message shown when the row cannot be changed.
    bool Altera();
    void Cancela();
    // "Item selecionado": asks `pergunta`, then removes the row with its tags (and unique codes).
    bool ExcluiSelecionado(const QString &pergunta, bool unicos);
    // "Leitura código único": one piece of the code's row.
    void ExcluiCodigoUnico(const QString &codigo);
    // One tag of a removal reading; false when the tag is not in the sale's list.
    bool ExcluiEtiqueta(const QString &epc, const QString &tamanho);

    // The closing rules; false keeps the dialog open.
    bool Fecha();
    // The value limit of the whole return, marked on the rows.
    void MarcaLimiteValor();

    Currency mVlr;
    bool mAltera = false;
    Currency mVenda;
    std::array<Currency, 14> mPrecoTam{};
    std::array<QString, 14> mAltPreco;
    Currency mPrecoEntrada;
    int mPos = 0;
    bool mMensagem = false;
    QString PRO_MD5;
    QString pObs3;

private:
    QString propriedade(const char *campo) const;
    int propriedadeInteiro(const char *campo) const;
    Currency propriedadeValor(const char *campo) const;
    QString mascara(const QString &ccp) const;
    void ocorrencia(const QString &texto, int usuario);
    bool portao(const char *chave, const QString &descricao);
    bool aceitaProduto(int PRO_COD);
    bool colecaoVencida(const QString &codigo, const QDate &CLO_DTV);
    bool corBloqueada(const QString &codigo);
    bool limitePreco(Currency digitado);
    bool promocao();
    bool saldoEstoque();
    bool liberaPorModo(const char *campo, const QString &modo, const QString &motivo);
    void mescla();
    TEntrada entra(const QString &campo, const QString &valor, int tamanho, const QString &rfid, const QString &unico,
                   const QString &epc, const QString &barras);
    QString digesto(const QString &campo, const QString &valor, QString *gravado);
    void removeUm(int DEV_MOI, int tamanho);

    TFrmDM &m_dm;
    THost &m_host;
};

// The value of a row: quantity × unit price to the cent, halves to the even cent.
Currency ValorLinhaDevolucao(Currency quantidade, Currency preco);
