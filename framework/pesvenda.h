// The sale look-up "Vendas": one stored sale with its items, instalments, returned items and
// cheques, read-only, with its reversal ("F8-Cancela") and its authentication with the
// shopping mall ("F11-Autentica").
#pragma once

#include <core/currency.h>
#include <core/datasetprovider.h>
#include <framework/cadastro.h>
#include <framework/pesvenda_rules.h>

#include <QtCore/QDate>

class QComboBox;
class QLabel;
class QTableWidget;
class TFrmDM;

// TFrmPesVenda: opened modally by the screen behind a record that has a sale, with the where
// clause of that sale. It checks the reversal rules (PesVendaRules), asks the reason and the
// confirmation and closes with 1; the opener then carries out the reversal (Executa does it
// through the program's callback). A confirmed mall authentication is stored in MOV_ATT and
// closes with 2. It never inserts or deletes.
class TFrmPesVenda : public TFrmCadastro {
    Q_OBJECT
public:
    using Servicos = PesVendaServicos;

    TFrmPesVenda(QWidget *aOwner, TFrmDM &dm, TParametro *parametro, Servicos &servicos);
    TFrmPesVenda(QWidget *aOwner, TFrmDM &dm, Servicos &servicos, const QString &whereOrigem,
                 const QString &parametro = QStringLiteral("1"), const QString &parametro2 = QString(),
                 bool retorna = true);

    // Opens the look-up modally for the sale of the where clause and, after a confirmed
    // reversal, runs the program's reversal. The modal result.
    static int Executa(QWidget *owner, TFrmDM &dm, Servicos &servicos, const QString &whereOrigem,
                       const QString &parametro = QStringLiteral("1"), const QString &parametro2 = QString(),
                       bool retorna = true, int funcionario = 0);
    // The program's reversal for the current sale and mMotivoCancel; false without a sale.
    bool EstornaVenda();

    // Change given: the instalments' total minus the sale's total (0 without instalments).
    Currency Troco() const { return m_troco; }

    QString mSQLEntrada;
    QString mMotivoCancel;
    // The employee the reversal is made by (the till's selection area); 0: the sale's.
    int mFuncionario = 0;

    TClientDataSet *CDSItens = nullptr;
    TClientDataSet *CDSParcelas = nullptr;
    TClientDataSet *CDSFormaPagto = nullptr;
    TClientDataSet *CDSAdministradora = nullptr;
    TClientDataSet *CDSBandeira = nullptr;
    TClientDataSet *CDSDevolucao = nullptr;
    TClientDataSet *CDSCheque = nullptr;

    QTabWidget *PagItens = nullptr;
    QWidget *TabProdutos = nullptr;
    QWidget *TabOutras = nullptr;
    QWidget *TabFatura = nullptr;
    QWidget *TabDevolucao = nullptr;
    QWidget *TabCheque = nullptr;
    TDBGrid *DBGItens = nullptr;
    TDBGrid *DBGParcelas = nullptr;
    TDBGrid *DBGDevolucao = nullptr;
    TDBGrid *DBGCheque = nullptr;
    QTableWidget *GrdTamanhos = nullptr;
    QTableWidget *GrdTamanhosDevolucao = nullptr;
    QComboBox *CBXFormaPagto = nullptr;
    QComboBox *CBXTipoCliente = nullptr;
    QLabel *LblSituacao = nullptr;
    QLabel *LblTipo = nullptr;
    QLabel *LblQuantidade = nullptr;
    QLabel *LblTroco = nullptr;
    QLabel *LblTotais = nullptr;
    QPushButton *BtnEstorna = nullptr;
    QPushButton *BtnAutentica = nullptr;
    QPushButton *BtnFecha = nullptr;

protected:
    void FormCreate() override;
    void FormKeyDown(QKeyEvent *event) override;

private slots:
    void BtnEstornaClick();
    void BtnAutenticaClick();
    void CBXTipoClienteChange(int index);

private:
    void monta();
    void criaDatasets();
    void abreDetalhes();
    void defineCampos(TClientDataSet *ds);
    void abreComCampos(TClientDataSet *ds);
    void DSCadastroDataChange();
    void HabilitaBotoes();
    void mostraTamanhos(QTableWidget *grade, TClientDataSet &itens);
    void carregaDevolucao();
    void carregaCheques();
    QString propriedade(const char *campo) const;

    TFrmDM &m_dm;
    Servicos &m_servicos;
    std::unique_ptr<TDataSetProvider> m_dspItens, m_dspParcelas, m_dspDevolucao, m_dspCheque;
    Currency m_troco;
    int m_casasQtd = 0;
};

// Makes "TFrmPesVenda" known to the screen opener, its screens made with these services, which
// outlive them; call once at start.
void RegistraTelaPesVenda(TFrmDM &dm, TFrmPesVenda::Servicos &servicos);
