// The one price service of the till: what a product costs in a sale, a pre-sale document, a
// return or a price query, by price list or by the product's own columns, by size and promotion.
#pragma once

#include <core/currency.h>
#include <sale/produtoprecoretorno.h>
#include <sale/tiporetorno.h>

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <array>
#include <memory>
#include <optional>

class FbDatabase;
class TSistema;
class TSQLQuery;

// TLibProdutoPreco: built once on a connection (the main frame keeps one in the data module),
// it reads the four price settings at creation; the caller then sets the product, list, kind of
// sale and size and calls GetValor for each product. It never writes to the database; a product
// missing from the price list is told through the product warning (ExibeAvisoProduto) and
// answered with ProdutoPauta rtNao and Valor 0. Database errors reach the caller.
class TLibProdutoPreco {
public:
    // Throws ETipoNaoDefinido when PRS_TPPL or PRS_PPDT holds something other than "S", "N"
    // or nothing.
    // `Sistema`: where the product warning finds its sound.
    TLibProdutoPreco(FbDatabase &Conexao, const TSistema &Sistema);
    ~TLibProdutoPreco();
    static std::shared_ptr<TLibProdutoPreco> New(FbDatabase &Conexao, const TSistema &Sistema)
    {
        return std::make_shared<TLibProdutoPreco>(Conexao, Sistema);
    }

    int CodigoProduto() const { return FCodigoProduto; }
    void SetCodigoProduto(int v) { FCodigoProduto = v; }
    int CodigoPauta() const { return FCodigoPauta; }
    void SetCodigoPauta(int v) { FCodigoPauta = v; }
    int Grade() const { return FGrade; }
    void SetGrade(int v) { FGrade = v; }
    // "1".."14"; empty or "0" is no particular size.
    QString PosicaoGrade() const { return FPosicaoGrade; }
    void SetPosicaoGrade(const QString &v) { FPosicaoGrade = v; }
    // "V" retail, "A" wholesale.
    QString PautaVarejoAtacado() const { return FPautaVarejoAtacado; }
    void SetPautaVarejoAtacado(const QString &v) { FPautaVarejoAtacado = v; }
    // A price the caller already fixed; 0 is none.
    Currency Valor() const { return FValor; }
    void SetValor(Currency v) { FValor = v; }
    TRetorno ConsultaPreco() const { return FConsultaPreco; }
    void SetConsultaPreco(TRetorno v) { FConsultaPreco = v; }
    TRetorno RemessaConsignada() const { return FRemessaConsignada; }
    void SetRemessaConsignada(TRetorno v) { FRemessaConsignada = v; }
    TRetorno BuscaPrecoPorTamanho() const { return FBuscaPrecoPorTamanho; }
    void SetBuscaPrecoPorTamanho(TRetorno v) { FBuscaPrecoPorTamanho = v; }
    TRetorno ValidaProdutoPauta() const { return FValidaProdutoPauta; }
    void SetValidaProdutoPauta(TRetorno v) { FValidaProdutoPauta = v; }
    // 1: the product's plain price PRO_PRC and nothing else.
    int BuscaPrecoPor() const { return FBuscaPrecoPor; }
    void SetBuscaPrecoPor(int v) { FBuscaPrecoPor = v; }
    QString TipoPauta() const { return FTipoPauta; }
    void SetTipoPauta(const QString &v) { FTipoPauta = v; }
    TRetorno TrabalhaPrecoPromocional() const { return FTrabalhaPrecoPromocional; }
    void SetTrabalhaPrecoPromocional(TRetorno v) { FTrabalhaPrecoPromocional = v; }
    TRetorno TrabalhaPrecoPorTamanho() const { return FTrabalhaPrecoPorTamanho; }
    void SetTrabalhaPrecoPorTamanho(TRetorno v) { FTrabalhaPrecoPorTamanho = v; }
    QString DiferencaPauta() const { return FDiferencaPauta; }
    void SetDiferencaPauta(const QString &v) { FDiferencaPauta = v; }
    // Carried for the caller; the price does not depend on them.
    QString CodigoComposto() const { return FCodigoComposto; }
    void SetCodigoComposto(const QString &v) { FCodigoComposto = v; }
    QString Linha() const { return FLinha; }
    void SetLinha(const QString &v) { FLinha = v; }
    QString Situacao() const { return FSituacao; }
    void SetSituacao(const QString &v) { FSituacao = v; }
    TRetorno RFID() const { return FRFID; }
    void SetRFID(TRetorno v) { FRFID = v; }
    TRetorno CodigoUnico() const { return FCodigoUnico; }
    void SetCodigoUnico(TRetorno v) { FCodigoUnico = v; }

    // A new answer per call, owned by the caller.
    std::unique_ptr<TLibProdutoPrecoRetorno> GetValor();

    // The product's price columns as the caller just read them with its row (PRO_VLR, PRO_VPV,
    // PRO_VLA, PRO_VPA, PRO_PDPV, PRO_PDPA, PRO_CLO, in that order): the next GetValor for that
    // product uses them instead of reading them again, and forgets them.
    struct PrecosLidos {
        int produto = 0;
        std::array<QVariant, 7> colunas;
    };
    void SetPrecosLidos(const PrecosLidos &v) { FPrecosLidos = v; }

private:
    struct Preco {
        Currency valor;
        TRetorno promocao = rtNao;
    };
    Preco regraPromocao(Currency normal, Currency promocional) const;
    TRetorno regraValorInformado(Currency informado, Currency promocional) const;
    int posicaoInformada() const;
    void precoPauta(TLibProdutoPrecoRetorno &r);
    void tamanhosPauta(TLibProdutoPrecoRetorno &r);
    void precoProduto(TLibProdutoPrecoRetorno &r);
    QString permiteDescontoColecao(const QString &permite, int colecao);

    FbDatabase &m_db;
    const TSistema &m_sistema;
    std::unique_ptr<TSQLQuery> m_qry;
    int FCodigoProduto = 0;
    int FCodigoPauta = 0;
    int FGrade = 0;
    QString FPosicaoGrade;
    QString FPautaVarejoAtacado;
    Currency FValor;
    TRetorno FConsultaPreco = rtNao;
    TRetorno FRemessaConsignada = rtNao;
    TRetorno FBuscaPrecoPorTamanho = rtSim;
    TRetorno FValidaProdutoPauta = rtSim;
    int FBuscaPrecoPor = 0;
    QString FTipoPauta;
    TRetorno FTrabalhaPrecoPromocional = rtNao;
    TRetorno FTrabalhaPrecoPorTamanho = rtNao;
    QString FDiferencaPauta;
    std::optional<PrecosLidos> FPrecosLidos;
    QString FCodigoComposto;
    QString FLinha;
    QString FSituacao;
    TRetorno FRFID = rtNao;
    TRetorno FCodigoUnico = rtNao;
};

// The reference price a printed document shows for an item: a price look-up of the product on
// the sale's price list and retail or wholesale choice, a product missing from the list not
// refused (its price is then 0).
Currency PrecoReferenciaDocumento(TLibProdutoPreco &lib, int pauta, int produto, int grade,
                                  const QString &varejoAtacado);
