// Business services of the data module that many screens share: the rights check,
// document and product-code masks, instalments of a sale, the movement-date check
// against the open cash register, customer-record completeness and unique-piece
// barcodes. No widgets: dialogs of other screens come in as arguments of the rule that opens them.
#pragma once

#include <core/currency.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <functional>

class FbDatabase;
class FbTransaction;
class TClientDataSet;

// Read-only view of the settings row (fields PRS_...). A field that the row lacks, or a
// closed row, reads as null / empty.
class Propriedades {
public:
    explicit Propriedades(const TClientDataSet &row) : m_row(row) {}
    QVariant valor(const QString &campo) const;
    QString texto(const QString &campo) const;
    // 0 when null or not a number.
    int inteiro(const QString &campo) const;

private:
    const TClientDataSet &m_row;
};

// The kind of the current user, as the start screen and the password prompts set it.
struct UsuarioAtual {
    bool zelto = false;      // pUsuarioZelto: maker support
    bool gerente = false;    // pUsuariogerente
    bool supervisor = false; // pUsuarioSupervisor
};

// Digits as a CPF ("F"/"CPF": 999.999.999-99) or a CNPJ ("J"/"CNPJ": 99.999.999/9999-99);
// any other kind gives the text unchanged. Letters of an alphanumeric CNPJ keep their place.
QString FormataCPFCNPJ(const QString &tipo, const QString &numero);

// Edit mask of product-code fields, from PRS_DCS or PRS_DMD/PRS_DAT/PRS_DCO and PRS_DMA.
QString GetMascaraProduto(const Propriedades &prop);

// FPN_NFE of the FORMAPAGTONF row of the internal payment method; empty when none.
QString GetFormaNfe(FbTransaction &transaction, int forma);

// One barcode row (CBA_COD, CBA_TIP, CBA_SIT).
struct CodigoBarrasRow {
    QString codigo;
    QString tipo;
    QString situacao;
};

// Screens of other parts that the customer check opens. Unset hooks count as cancelled.
struct ClienteIncompletoDialogos {
    // The customer warning dialog: 0 closed/cancelled, 1 "F7-Libera", 2 "F8-Corrige".
    std::function<int(const QString &mensagem, bool liberaVisivel)> aviso;
    // The customer registration in edit mode on this customer, modally.
    std::function<void(const QString &tipo, const QString &inscricao)> abreCadastro;
    // The manager password prompt with this title: true when given correctly.
    std::function<bool(const QString &titulo)> senhaGerente;
};

// DmRules: the services above over the data module's connection, its settings row and
// the kind of the current user (all owned by the data module, which outlives this object).
// Every rule reads the settings when called, so a reloaded settings row takes effect at
// once. Rules return their answer; boxes go through the message service.
class DmRules {
public:
    // What the open-till check writes once it has accepted a movement. The program's is
    // RegistroCaixaPaf (fiscal/ecf/registrocaixa.h): the PAF register R01 while the fiscal printer
    // is in use. A failure it throws refuses the movement.
    class TServicos {
    public:
        virtual ~TServicos();
        virtual void RelatorioR01(TClientDataSet &cdsCaixa) = 0;
    };

    DmRules(FbDatabase &conexao, const TClientDataSet &propriedade, const UsuarioAtual &usuario, TServicos &servicos);
    // For the rules that write nothing: ValidaCaixaMovimento on such an object refuses every
    // movement (ServicoAusente) rather than accept one without its R01.
    DmRules(FbDatabase &conexao, const TClientDataSet &propriedade, const UsuarioAtual &usuario);

    // Whether the current user may use the control named `componente` with tag `tag`.
    // Menu items ("MEN...") are checked against PRS_OPSG (managers) or PRS_GOPS (operators)
    // by whole names of the ";"-separated list; an empty list allows every menu item.
    bool VerificaPermissao(const QString &tela, const QString &componente, int tag) const;

    // PRS_EPC 'S' always, 'G' managers only.
    bool GetExibePrecoCusto() const;

    // Rebuilds the instalment rows of a sale (`venda`: MOV_COD, MOV_DTE, MOV_CDP, MOV_FLJ,
    // MOV_CRP, MOV_ADT, MOV_ABT, MOV_DEV) in `parcelas` from the payment condition. Money is
    // exact; the remainder goes to the first instalment with PRS_GAUP 'N', to the last
    // otherwise. Database errors (FbError) reach the caller.
    void GeraParcelas(TClientDataSet &venda, TClientDataSet &parcelas, int forma, Currency total);

    // Whether a movement dated `data` may be recorded in the open register `cdsCaixa`
    // (refreshed here). An accepted one gets its R01 through the services. A refusal releases
    // the keyboard and mouse block, shows its information box and answers false.
    bool ValidaCaixaMovimento(TClientDataSet &cdsCaixa, bool verificaData, const QDate &data);

    // Whether the sale may go on with this customer as far as mandatory fields go
    // (PRS_BCL, the list of TELA 'TFrmCadCliente'). Database errors reach the caller.
    bool ValidaCadastroCliente(const QString &cliTip, const QString &cliInf, const ClienteIncompletoDialogos &dialogos);

    // Unique-piece barcode rules for one code in one movement (`barrasMovimento`: MOB_CBA).
    // `sentido` "-" removes a piece, "S" exit, "E" entry. Refusals go to `avisoProduto`
    // (the product warning dialog of the screen asking), or to an information box without one.
    bool ValidaCodigoBarrasUnico(const QString &sentido, const CodigoBarrasRow &codigoBarras,
                                 const TClientDataSet &barrasMovimento,
                                 const std::function<void(const QString &mensagem)> &avisoProduto = {}) const;

    // Runs `abreEstoqueDiario` when the daily stock has not been taken for the fiscal
    // printer's date. Database errors reach the caller. Once the stock is seen taken for a date,
    // later calls for that date read nothing: every close asks.
    void MontaEstoqueDiario(const QDateTime &dataHoraECF, const std::function<void(const QDateTime &)> &abreEstoqueDiario);

    // The engine version; "1.5" when it cannot be asked.
    QString GetVersaoFirebird() const;

private:
    bool recusaCaixa(const QString &mensagem);

    FbDatabase &m_db;
    const TClientDataSet &m_propriedade;
    const UsuarioAtual &m_usuario;
    TServicos &m_servicos;
    QDate m_estoqueDiarioTomado; // the printer's date the daily stock was last seen taken for
};
