// The payment condition chooser of the counter sale: which conditions are listed, what each one
// costs and in how many instalments, the preview of its due dates and the manager release.
#pragma once

#include <core/currency.h>
#include <sale/movvenda_fechamento.h>

#include <QtCore/QDate>
#include <QtCore/QString>

#include <memory>

class FbDatabase;
class PortaoVenda;
class Propriedades;
class TClientDataSet;
class TListaOcorrencia;

// TMovVendaCondicaoRules: the rules of "Condição de Pagto" (TFrmMovVendaCondicao) for one F8 of
// the counter sale. It lists the active conditions that fit the settings, the sale kind and the
// amount in CDSCadastro (one row per condition, with Total, CDP_VEZ and Parcela), previews the
// current row's instalments in CDSParcela, and lets a manager release the conditions whose
// minimum is above the amount; the release is noted in the sale's occurrence list. Statements
// take the amount and the price list as parameters. It never shows a box: the password prompt is
// the gate's.
class TMovVendaCondicaoRules {
public:
    TMovVendaCondicaoRules(FbDatabase &conexao, const TClientDataSet &propriedade,
                           const TParametroCondicaoPagamento &parametro, const QDate &dataVenda, PortaoVenda &portao,
                           TListaOcorrencia &ocorrencias);
    ~TMovVendaCondicaoRules();

    TClientDataSet &CDSCadastro() const { return *m_cdsCadastro; }
    TClientDataSet &CDSParcela() const { return *m_cdsParcela; }

    // The listing as the chooser opens it: by the price list's conditions (PRS_TPTA other than
    // "S") or by the conditions' own retail or wholesale columns, locked, then positioned on the
    // sale's condition and method (the first row when the sale has none). Database errors reach
    // the caller.
    void Carrega();
    // Positions the listing on the sale's condition and method, else on its first row.
    void Posiciona();
    // Fills the preview from the current row: nothing unless its Total is above 0.
    void MostraParcelas();
    // F5: locked asks the manager password and, accepted, notes the release and lists the
    // conditions above the amount too; released locks again without asking. True when the
    // state changed.
    bool Libera();
    bool Liberado() const { return m_liberado; }
    // The current row as the sale takes it.
    TCondicaoEscolhida Escolha() const;

    // The method codes in use by the settings: "0,1" and the methods switched on.
    static QString FormasPagamentoEmUso(const Propriedades &prop);
    // "3 - Cartão" for 3; empty for 0 and unknown codes.
    static QString TextoForma(int forma);

    static QString textoLiberacao();

private:
    enum class Listagem { Pauta, Condicao, CondicaoLiberacao };
    void lista(Listagem listagem);
    void preenche(const QString &sql, bool comValor, bool comPauta, int diasFixos);
    Currency baseValores() const;
    QString prop(const char *campo) const;

    FbDatabase &m_conexao;
    const TClientDataSet &m_propriedade;
    TParametroCondicaoPagamento m_parametro;
    QDate m_dataVenda;
    PortaoVenda &m_portao;
    TListaOcorrencia &m_ocorrencias;
    std::unique_ptr<TClientDataSet> m_cdsCadastro;
    std::unique_ptr<TClientDataSet> m_cdsParcela;
    bool m_liberado = false;
};
