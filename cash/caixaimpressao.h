// The cash statement of one till ("extrato do caixa"): its data selection and its layouts, on a
// page printer and on roll printers.
#pragma once

#include <core/currency.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <memory>

class FbDatabase;
class TClientDataSet;
class TSQLQuery;
class TTextPageDocument;

// The till columns that every row of the till screen's movement list carries.
struct CaixaDaLista {
    QDate MCX_DTA;
    int MCX_PER = 0;
    QDateTime CXA_DHA, CXA_DHF, CXA_DHT;
    int CXA_FUN = 0;
    QString FUN_NOM;
    QString CXA_OB1, CXA_OB2, CXA_OB3;
    Currency CXA_QTD;

    // The till of that date and period; an empty record when there is none.
    static CaixaDaLista Le(FbDatabase &conexao, const QDate &data, int periodo);
};

// TCaixaImpressao: made by the till screen for the till on display (and by whoever owns a roll
// printer), then SelecaoImpressao, then one print method, then freed. It only reads the database;
// a database error leaves the statement unprinted and reaches the caller, which shows it. The
// connection, document, settings row and the list's till belong to the caller.
class TCaixaImpressao {
public:
    TCaixaImpressao(FbDatabase &Con, TTextPageDocument &RDP, const CaixaDaLista &CDS, const TClientDataSet &QryProp,
                    const QDate &DataB, int Per, bool CaixaF, const QString &LicS, const QString &Mas);
    ~TCaixaImpressao();

    // Opens the eight datasets the layouts read.
    void SelecaoImpressao();
    // The statement on a 160-column, 66-line text page: `PermiteImprimir` false is the preview
    // without its print buttons, true asks for the printer first; `Detalhar` gives the summary one
    // column per tender.
    void ImprimeCaixa(bool PermiteImprimir, bool Detalhar);

    // The roll printers' layouts, for a caller that owns one (no screen calls them). Bobina: 75
    // columns at 17 characters per inch through the printer dialog. Bematech: 64-character lines,
    // one FormataTX of the line library (platform/bematech/mp2032.h) each. DarumaDR700 (45) and
    // EpsonTM88 (42): text lines and raw printer codes on the document's printer, no dialog; the
    // Epson pass blocks keyboard and mouse and gives them back on every way out. The shared document
    // is closed and its printer mapping restored also when a database error ends the pass.
    void ImprimeCaixaBobina();
    void ImprimeCaixaBematech();
    void ImprimeCaixaDarumaDR700();
    void ImprimeCaixaEpsonTM88();

    bool CaixaFechado() const { return m_caixaFechado; }

    TSQLQuery &mSQLResumo() const { return *m_resumo; }
    TSQLQuery &mSQLEstoque() const { return *m_estoque; }
    TSQLQuery &mSQLReceber() const { return *m_receber; }
    TSQLQuery &mSQLPagto() const { return *m_pagto; }
    TSQLQuery &mSQLVendas() const { return *m_vendas; }
    TSQLQuery &mSQLProdutos() const { return *m_produtos; }
    TSQLQuery &mSQLCheques() const { return *m_cheques; }
    TSQLQuery &mSQLChequesPagto() const { return *m_chequesPagto; }

private:
    class Pagina;
    class Rolo;
    class Bobina;
    class Estreito;
    void imprimeRoloEstreito(bool epson);

    FbDatabase &m_conexao;
    TTextPageDocument &m_documento;
    CaixaDaLista m_lista;
    const TClientDataSet &m_propriedade;
    QDate m_data;
    int m_periodo = 0;
    bool m_caixaFechado = false;
    QString m_licenca;
    QString m_mascara;
    std::unique_ptr<TSQLQuery> m_resumo, m_estoque, m_receber, m_pagto, m_vendas, m_produtos, m_cheques,
        m_chequesPagto;
};
