// "Histórico cartão presente" and the void of a card's last credit ("Cartão presente").
#pragma once

#include <core/currency.h>
#include <core/result.h>
#include <framework/formzelto.h>

#include <QtCore/QByteArray>
#include <QtCore/QDate>

#include <functional>
#include <memory>

class FbDatabase;
class QLabel;
class QLocalSocket;
class QLineEdit;
class QPushButton;
class QTableView;
class TCartaoPresenteNuvem;
class TClientDataSet;
class TDataSetModel;
class TFrmDM;
class TParametro;
class dodedadorezevSoap;

// The history of one card as the cloud keeps it; only this branch's last credit can be voided.
class TConCartaoPresenteRules {
public:
    TConCartaoPresenteRules(TFrmDM &dm, TCartaoPresenteNuvem &nuvem);
    ~TConCartaoPresenteRules();
    // MOV_TIP, MOV_COD, MOV_FIL, FIL_APE, MOV_DTA, MOV_PER, MOV_MCX, MOV_DES, MOV_VLR, MOV_ULT;
    // AgrMovVlr the card's balance.
    TClientDataSet &CDSMovimento() const { return *m_cds; }
    // One row, SALDO: the balance the list sums to, for the printed list.
    TClientDataSet &CDSTotal() const { return *m_total; }
    // The printed list's title: "Saldo do cartão presente " + the card consulted.
    QString TituloImpressao() const;
    // F12: the card's movements again.
    Result<> Consulta(const QString &cartao);
    // Going back to the card number empties the list.
    void Limpa();
    QString Cartao() const { return m_cartao; }
    Currency Saldo() const;
    // What "F5" on the current row leads to: the credit's cash movement, a sale, another movement.
    enum class Destino { Nenhum, Credito, Venda, OutroMovimento };
    struct Abertura {
        Destino destino = Destino::Nenhum;
        int codigo = 0;   // the sale or movement code
        int motivo = 0;   // its MOV_MOT
        bool estornavel = false;
    };
    Result<Abertura> Abre() const;

private:
    TFrmDM &m_dm;
    TCartaoPresenteNuvem &m_nuvem;
    std::unique_ptr<TClientDataSet> m_cds;
    std::unique_ptr<TClientDataSet> m_total;
    QString m_cartao;
};

// The outside receivables of a credit (REC_GUID set): whether any has a payment, and their
// deletion once the void is committed (TitulosOnlineZelto, the maker's receivables route).
class ReceberOnline {
public:
    virtual ~ReceberOnline() = default;
    virtual Result<> VerificaPagamentos(const QList<qint64> &guids) = 0;
    virtual Result<> Exclui(const QList<qint64> &guids) = 0;
};

// The void of one credit: the cash movement of (date, period, entry) reversed in one transaction
// (negated tenders, MCX_TIP 32), its cheques, card receivables and receivables deleted, the cloud
// told with movement "2"; a refusal of the cloud leaves the database as it was.
class TMovCartaoPresenteEstornaRules {
public:
    TMovCartaoPresenteEstornaRules(TFrmDM &dm, TCartaoPresenteNuvem &nuvem, ReceberOnline *online);
    TFrmDM &Dm() const { return m_dm; }
    // The credit's cash movement (MCX_* with CTA_NOM of the deposit and PIX accounts).
    Result<> Carrega(const QDate &data, int periodo, int lancamento);
    TClientDataSet &CDSCaixa() const { return *m_caixa; }
    // F8: the checks, the question, the transaction and the cloud. `confirma` answers the
    // questions (the screen asks them). Ok: "Estorno realizado com sucesso!" is the screen's.
    Result<> Estorna(const QString &cartao, const std::function<bool(const QString &)> &confirma);
    int NovoLancamento() const { return m_novo; }
    QDate Data() const { return m_data; }
    int Periodo() const { return m_periodo; }
    int Lancamento() const { return m_lancamento; }

private:
    TFrmDM &m_dm;
    TCartaoPresenteNuvem &m_nuvem;
    ReceberOnline *m_online;
    std::unique_ptr<TClientDataSet> m_caixa;
    QDate m_data;
    int m_periodo = 0, m_lancamento = 0, m_novo = 0;
};

// The credit receipt's request to the main frame, as the frame reads the two numbers: WParam the
// till date yyyymmdd and the period; LParam "1", the entry in three digits and the balance in
// cents. Throws EConvertError when either text is no 32-bit integer, or when the entry
// needs more than three digits or the period more than one (the frame would misread the rest).
struct PedidoReciboCartaoPresente {
    qint32 WParam = 0;
    qint32 LParam = 0;
    static PedidoReciboCartaoPresente Monta(const QDate &data, int periodo, int lancamento, const Currency &saldo);
    // The request line of the main frame's socket.
    QByteArray linha() const;
};

// "ChkCartaoPresenteECF_Checked" of the user's ZeltoPdvLocal ("Configura Impressora"): "True"
// sends the credit receipt to the main frame's fiscal printer.
bool ReciboCartaoPresenteNoECF(const QString &arquivoLocal);

// TFrmConCartaoPresente: opened from the main frame's menu and Ctrl+F3, with an optional card
// number (Parametro) that is consulted at once. "F9-Imprime" prints the list with a document of
// kind 46; "Configura Impressão" opens that kind's template configuration.
class TFrmConCartaoPresente : public TFormZelto {
    Q_OBJECT
public:
    TFrmConCartaoPresente(QWidget *aOwner, TFrmDM &dm, TParametro *parametro);
    ~TFrmConCartaoPresente() override;
    QLineEdit *EdtCartao;
    QTableView *DBGMovimento;
    QLabel *LblSaldo;
    QPushButton *BtnConsulta, *BtnMostra, *BtnImprime, *BtnConfiguraImpressao, *BtnRetorna;
    TConCartaoPresenteRules &Rules() { return *m_rules; }

protected:
    void FormKeyPress(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BtnConsultaClick();
    void BtnMostraClick();
    void BtnImprimeClick();
    TFrmDM &m_dm;
    std::unique_ptr<TCartaoPresenteNuvem> m_nuvem;
    std::unique_ptr<TConCartaoPresenteRules> m_rules;
    TDataSetModel *m_modelo;
};

// TFrmMovCartaoPresenteEstorna: the credit's cash movement and "F8-Estorna" (only for the last
// credit of this branch); closes with OK after a void.
class TFrmMovCartaoPresenteEstorna : public TFrmlibFormZelto {
    Q_OBJECT
public:
    TFrmMovCartaoPresenteEstorna(QWidget *aOwner, TMovCartaoPresenteEstornaRules &rules, const QString &pCartaoPresente,
                                 const Currency &pSaldoCartao, bool estornavel);
    ~TFrmMovCartaoPresenteEstorna() override;
    QLabel *LblMovimento;
    QPushButton *BtnEstorna, *BtnImprime, *BtnRetorna;
    // The main frame's socket name (the tests give their own).
    void setNomePrincipal(const QString &nome) { m_nomePrincipal = nome; }

protected:
    void FormKeyPress(QKeyEvent *event) override;

private:
    void BtnEstornaClick();
    void BtnImprimeClick();
    void respostaPrincipal();
    TMovCartaoPresenteEstornaRules &m_rules;
    QString m_cartao;
    Currency m_saldo;
    QString m_nomePrincipal;
    QLocalSocket *m_principal = nullptr;
};
