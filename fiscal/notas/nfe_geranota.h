// The fiscal note of a stored sale: its issuer series, sale, customer, settings and commercial
// operation read, the destination state, note CFOP, surcharge, discount and price factor worked
// out, the NOTAFISCAL row inserted in typing status (numbered by the note trigger), its lines
// with their taxes, the tax totals and texts, the change, instalments, references and digests.
#pragma once

#include <core/currency.h>
#include <core/result.h>

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

class FbDatabase;
class FbTransaction;
class TNFe;
class dodedadorezevSoap;

// A Simples Nacional item's ICMS credit: the issuer's rate (DOF_SFI) on the item's operation
// (value, freight, insurance, expenses and surcharge less discount, in cents), to cents. The
// note's credit text, the item field and the NF-e's credit all come from here.
Currency CreditoSimplesNacional(Currency valor, Currency frete, Currency seguro, Currency desconto, Currency outras,
                                Currency acrescimo, Currency taxa);

// NFS_ORI of each origin: 2, 2, 3, 9, -1, 12, 2.
enum class TOrigem { ToPreVenda, ToVenda, ToDevolucaoVenda, ToInventario, ToCupomFiscal, ToInutilizaFaixa, ToExpedicao };

class TGeraNota {
public:
    // The cloud service numbers the series that are not numbered locally; without one those
    // series refuse the note.
    explicit TGeraNota(dodedadorezevSoap *webService);

    // What the caller sets before the call.
    QString DocFiscal;          // DOF_COD of the series
    QString Movimento;          // MOV_COD of the sale
    TOrigem Origem = TOrigem::ToPreVenda;
    int NumNF = 0;              // model 02 only
    QString CLI_TPC;            // a recipient that replaces the sale's customer
    QString CLI_INC;
    QString Pauta = QStringLiteral("V");
    int CodigoPauta = 0;
    int Transportador = 0;
    int Frete = 0;
    Currency ValorFrete;
    Currency VolQtd;
    QString VolEspecie;
    QString VolMarca;
    Currency PesoBruto;
    Currency PesoLiquido;
    QString Placa;
    QString PlacaUF;
    QString LocalEmbarque;
    QString UFEmbarque;
    QDate Emissao;              // today
    QDate Saida;                // today; an invalid date stores null
    QString Hora;               // "HH:MM" of the creation
    int Indicador = 0;          // 0 in person, 1 internet, 2 telephone, 3 other
    QString NotaFiscalPaulista;
    QString Obs8;
    QString Obs9;
    int NFS_NFS = 0;            // an earlier note of the same sale the new one refers to
    int OperacaoComercial = 0;
    Currency PercDesconto;
    bool RemConsignado = false;

    // The whole note in its own transaction on `conexao`, committed at the end. A refusal is
    // shown to the user, rolls the note back and answers ""; any failure rolls it back whole and
    // reaches the caller. Answers the new NFS_COD as text.
    QString GeraNotaFiscal(FbDatabase &conexao);
    // The same inside `transacao` (the caller commits): a refusal comes back with the text to
    // show ("" when the series numbering has shown its own) and leaves the caller to roll back;
    // database failures throw.
    Result<int> GeraNota(FbTransaction &transacao);

    int CodNotaGerada() const { return m_codNotaGerada; }
    QString ModNotaGerada() const { return m_modNotaGerada; }
    // Worked out by the header: 1 when nothing is spread into the prices.
    double FatorPreco() const { return m_fatorPreco; }
    Currency Acrescimo() const { return m_acrescimo; }
    Currency Desconto() const { return m_desconto; }
    QString CFOPNota() const { return m_cfop; }
    QString UFDestino() const { return m_ufDestino; }
    QString UFTributacao() const { return m_ufTributacao; }

    // Installation switches, off unless set (PDV_<KEY> or Credenciais.ini); read at each call.
    struct Chaves {
        bool precoPautaComDesconto = false;
        bool cst90Em5403 = false;
        bool parcelasSemTroco = false;
        bool trocaCFOP401 = false;
    };

private:
    struct Linha;
    struct Rateio;
    // Tax totals of the lines, for the header.
    struct Somas {
        Currency baseIcms, icms, diferido, baseSt, st, pis, cofins, fcp, partilhaDestino, partilhaOrigem;
        Currency icmsDesonerado, pisDesonerado, cofinsDesonerado, creditoSimples;
    };
    QVariant v(const char *campo) const { return m_valores.value(QLatin1String(campo)); }
    QString t(const char *campo) const { return m_valores.value(QLatin1String(campo)).toString().trimmed(); }
    // The series, sale, customer, settings and operations read, then the states, CFOP and
    // price factor worked out from them.
    Result<int> preparaCabecalho(FbTransaction &transacao, bool &notaExistente);
    void leSerie(FbTransaction &transacao);
    void leVenda(FbTransaction &transacao);
    void assumeDestinatario(FbTransaction &transacao);
    void leConfiguracoes(FbTransaction &transacao);
    Result<int> operacaoComercial(FbTransaction &transacao, int mov);
    void leOperacoes(FbTransaction &transacao, int operacao);
    void estadosDaNota();
    Result<void> cfopDaNota();
    Result<void> fatoresDaNota();
    Result<int> insereCabecalho(FbTransaction &transacao, bool notaExistente, int nroParcelas);
    QList<QVariantMap> consultaItens(FbTransaction &transacao);
    void primeiraPassada(const QList<QVariantMap> &itens, bool porTamanho);
    // The unit price of the line; semFator, when given, gets it before the price factor.
    Currency precoUnitario(const QVariantMap &item, Currency &quantidade, Currency &diferencaPauta,
                           Currency *semFator = nullptr) const;
    void tributaLinha(FbTransaction &transacao, const QVariantMap &item, const TNFe &nfe, Linha &l) const;
    // Each line laid out, taxed step by step and inserted.
    void gravaLinhas(FbTransaction &transacao, const QList<QVariantMap> &itens, bool porTamanho, TNFe &nfe);
    void rateiaLinha(const QVariantMap &item, Linha &l, Rateio &r) const;
    static void substituicaoNoPreco(Linha &l);
    void icmsLinha(Linha &l, bool suframa);
    void ipiLinha(Linha &l) const;
    void pisCofinsLinha(const QVariantMap &item, Linha &l);
    void cfopItemLinha(const QVariantMap &item, const TNFe &nfe, Linha &l);
    void suframaLinha(const QVariantMap &item, Linha &l, const QString &sfm, bool suframa);
    void partilhaLinha(Linha &l);
    void adicionalLinha(FbTransaction &transacao, const QVariantMap &item, bool porTamanho, Linha &l) const;
    void insereLinha(FbTransaction &transacao, const QVariantMap &item, const Linha &l) const;
    void fechaNota(FbTransaction &transacao, const QList<QVariantMap> &parcelas);

    dodedadorezevSoap *m_webService;
    Chaves m_chaves;
    QVariantMap m_valores;   // the series, the sale with its customer, the settings and operations
    QString m_modelo;
    QString m_regime;        // '1' Simples Nacional, '2' above its sub-limit, '3' normal
    QString m_ufEmitente;
    bool m_consumidor = false;   // models 65 and 59
    int m_codNotaGerada = 0;
    QString m_modNotaGerada;
    double m_fatorPreco = 1;
    bool m_fatorEspalha = false;   // the factor carries the surcharge and the discount
    Currency m_acrescimo;
    Currency m_desconto;
    QString m_cfop;
    QString m_ufDestino;
    QString m_ufTributacao;
    // Sums of the item pass, which lays the lines out.
    Currency m_totalProdutos;
    Currency m_totalSemFator;   // the products total before the price factor
    Currency m_totalDescontoItens;
    Currency m_diferencaPauta;
    Currency m_totalDevolucoes;
    Currency m_basePromocional;
    int m_ultimoPromocional = 0;
    int m_qtdLinhas = 0;
    Currency m_totalNota;
    Somas m_somas;
};
