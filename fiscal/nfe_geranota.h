// The fiscal note of a stored sale: its issuer series, sale, customer, settings and commercial
// operation read, the destination state, note CFOP, surcharge, discount and price factor worked
// out, and the NOTAFISCAL row inserted in typing status, numbered by the note trigger.
#pragma once

#include <core/currency.h>
#include <core/result.h>

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

class FbTransaction;
class dodedadorezevSoap;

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

    // Steps up to the inserted header, inside `transacao` (the caller's guard): a refusal comes
    // back with the text to show ("" when the series numbering has shown its own) and leaves the
    // caller to roll back; database failures throw. Answers the new NFS_COD.
    Result<int> GeraCabecalho(FbTransaction &transacao);

    int CodNotaGerada() const { return m_codNotaGerada; }
    QString ModNotaGerada() const { return m_modNotaGerada; }
    // Worked out by the header: 1 when nothing is spread into the prices.
    double FatorPreco() const { return m_fatorPreco; }
    Currency Acrescimo() const { return m_acrescimo; }
    Currency Desconto() const { return m_desconto; }
    QString CFOPNota() const { return m_cfop; }
    QString UFDestino() const { return m_ufDestino; }
    QString UFTributacao() const { return m_ufTributacao; }

private:
    QVariant v(const char *campo) const { return m_valores.value(QLatin1String(campo)); }
    QString t(const char *campo) const { return m_valores.value(QLatin1String(campo)).toString().trimmed(); }

    dodedadorezevSoap *m_webService;
    QVariantMap m_valores;   // the series, the sale with its customer and the settings
    int m_codNotaGerada = 0;
    QString m_modNotaGerada;
    double m_fatorPreco = 1;
    Currency m_acrescimo;
    Currency m_desconto;
    QString m_cfop;
    QString m_ufDestino;
    QString m_ufTributacao;
    // Sums of the item pass, which lays the lines out.
    Currency m_totalProdutos;
    Currency m_totalDescontoItens;
    Currency m_diferencaPauta;
};
