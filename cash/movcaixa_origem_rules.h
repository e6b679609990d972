// What F5 of the till screen opens for a movement: the document behind it; the sale's documents
// of F9 that print on the ordinary printer; and the fiscal note of a sale made at the till.
#pragma once

#include <cash/movcaixa_rules.h>
#include <core/currency.h>
#include <fiscal/notas/tipomovimento.h>

#include <QtCore/QString>

#include <optional>

class FbDatabase;

// The screen behind a movement, opened modally on that movement only.
struct OrigemCaixa {
    enum class Tela { Nenhuma, Cadastro, Venda };
    Tela tela = Tela::Nenhuma;
    QString classe;    // the registered screen's class
    QString titulo;    // its caption
    QString where;     // the opener condition
    QString parametro; // the first parameter ("Outros Movtos": the movement class)
    QString aviso;     // shown instead of a screen when nothing is left behind the movement
};

class MovCaixaOrigemRules {
public:
    explicit MovCaixaOrigemRules(FbDatabase &db) : m_db(db) {}

    // Kinds with a document behind them.
    static bool TemOrigem(int tipo);
    // The movement class of "Outros Movtos" for kinds 10, 11, 12, 14 and 16; 0 otherwise.
    static int ClasseOutrosMovtos(int tipo);

    // What to open for the movement; Nenhuma (with or without a notice) when nothing.
    OrigemCaixa Origem(const LinhaCaixa &l) const;

private:
    bool existe(const QString &sql, const LinhaCaixa &l, int classe = 0) const;

    FbDatabase &m_db;
};

// "Carne de pagamento" printed from a stored template: the conditions of its header (the
// movement's first instalment) and of its items (every instalment of the movement).
struct CarneModelo {
    QString whereCampos;
    QString whereItens;
    static CarneModelo Da(const LinhaCaixa &l);
};

// The note a sale already has.
struct NotaDaVenda {
    int NFS_COD = 0;
    QString DOF_MOD;
};

// The sale behind a till movement, as the note's dialog starts from it.
struct VendaNotaCaixa {
    int MOV_COD = 0;
    QString MOV_FPA, MOV_TPC, MOV_INC, MOV_VAV, CLI_RAZ, MUN_EST;
    Currency MOV_TOT, MOV_VFR, QUANTIDADE;
    int consignados = 0;   // items still out on consignment ('V')
    int TSP_COD = 0;       // the customer's carrier, 0 for none
    QString TSP_RAZ;
    Currency PRO_PSB, PRO_PSL;
};

// What the note editor checks before a note is built (NF-e or NFC-e).
struct VerificacaoNotaCaixa {
    QString NotaFiscal;
    QString Origem;
    QString CXA_DTE, CXA_PER, CXA_COD;
    int MOV_MOT = 1;
    int DocFiscal = 0;
    int Transportadora = 0;
    QString CLI_TIP, CLI_INF;
};

// What the note generator is given for a till sale.
struct NotaVendaCaixa {
    int DocFiscal = 0;
    int Movimento = 0;
    Currency VolQtd;
    QString VolEspecie, VolMarca, Placa, PlacaUF;
    QString CLI_TPC, CLI_INC;
    QString LocalEmbarque, UFEmbarque;
    QString Pauta;
    int Transportador = 0;
    int Frete = 0;
    Currency ValorFrete, PesoBruto, PesoLiquido;
    int Indicador = 0;
};

class MovCaixaNotaFiscalRules {
public:
    explicit MovCaixaNotaFiscalRules(FbDatabase &db) : m_db(db) {}

    // The first note made of the sale, with its document's model.
    std::optional<NotaDaVenda> NotaExistente(int MOV_COD) const;
    // The finished sale of the movement (class 1) with its carrier, weights and consigned items.
    std::optional<VendaNotaCaixa> LeVenda(const LinhaCaixa &l) const;

    static TTipoMovimento TipoMovimento(const VendaNotaCaixa &v);
    // The freight code of the dialog's entry: its position + 1, 9 for "no freight" (the sixth).
    static int Frete(int indice);
    // The customer check of models other than NF-e and NFC-e; empty when the note may be made.
    static QString ConfereCliente(const QString &modelo, bool comDocumento, const QString &tipo,
                                  const QString &documento);
    // The warning of a failed note, from the failure's text.
    static QString MensagemFalha(const QString &erro);

private:
    FbDatabase &m_db;
};
