// "Venda de remessa consignada": the settlement of a customer's consignment, opened by F11 of the
// sale screens; the operator marks what the customer keeps and the sale sells it.
#pragma once

#include <sale/movvenda_consignado.h>
#include <sale/movvendaconsignado_rules.h>
#include <widgets/libformzelto.h>

#include <array>
#include <memory>

class PortaoVenda;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TClientDataSet;
class TFrmDM;

// TFrmMovVendaConsignado: made with the parameter "V" by the sale. The customer document in
// EdtSelecao (or the consignment query behind "...") lists the customer's balance rows by shipment
// (DBGRemessa) or by product (DBGPesquisa, with the size panel, F2, F3 and the barcode field).
// F8 closes with OK once the cash register takes a movement of today; the host then reads
// CDSCadastro. It writes nothing to the database.
class TFrmMovVendaConsignado : public TFrmlibFormZelto, public AcertoConsignado {
    Q_OBJECT
public:
    // `portao` is the sale's gate, needed by the RFID reader; without it there is no RFID button.
    TFrmMovVendaConsignado(QWidget *parent, TFrmDM &dm, const QString &parametro, PortaoVenda *portao = nullptr);
    ~TFrmMovVendaConsignado() override;

    bool Executa(const TAcertoVendaTextos &textos) override;
    TClientDataSet &CDSCadastro() override { return m_regras->CDSCadastro(); }
    QString LblSelecao() const override;
    TMovVendaConsignadoRules &Regras() { return *m_regras; }

    // Looks the customer up by CBTipo and the document and, when registered, queries its rows.
    bool CarregaCliente(const QString &documento);
    void EdtSelecaoExit();
    void BtnProcuraSelecaoClick();
    void BtnConsultaClick();
    void DBGRemessaCellClick(int linha, int coluna);
    void DBGPesquisaCellClick(int linha, int coluna);
    void DBGRemessaTitleClick(int coluna);
    void DBGPesquisaTitleClick(int coluna);
    void BtnIncluiCodClick();
    void BtnParcialClick();
    void BtnGravaItemClick();
    void BtnCancelaItemClick();
    void BtnGravaClick();
    void EdtCodBarraEnter();
    void BtnRFIDClick();
    // "Extrato": the statement of the current shipment (of the item row by product, else of the
    // shipment list) on the text printer.
    void ImprimeExtrato();

    QGroupBox *GRBSelecao;
    QLineEdit *EdtSelecao;
    QLabel *LblSelecaoRotulo;
    QPushButton *BtnProcuraSelecao;
    QComboBox *CBTipo;
    QLineEdit *EdtRemessa;
    QComboBox *CBStatusConsignado;
    QComboBox *CBAcerto;
    QPushButton *BtnConsulta;
    QTableWidget *DBGRemessa;
    QTableWidget *DBGPesquisa;
    QWidget *PnlGrade;
    std::array<QLabel *, 14> LblGrade{};
    std::array<QLineEdit *, 14> EdtSaldo{};
    std::array<QLineEdit *, 14> DBEGrade{};
    QLineEdit *EdtSaldoQtd;
    QLineEdit *DBEQtd;
    QGroupBox *GrpCodBarra;
    QLineEdit *EdtCodBarra;
    QPushButton *BtnRFID;
    QLabel *LblQtde;
    QLabel *LblVlr;
    QLineEdit *CEQtde;
    QLineEdit *CEVlr;
    QLineEdit *CEQtdeAcertada;
    QLineEdit *CEVlrAcertada;
    QPushButton *BtnIncluiCod;
    QPushButton *BtnParcial;
    QPushButton *BtnGravaItem;
    QPushButton *BtnCancelaItem;
    QPushButton *BtnExtrato;
    QPushButton *BtnGrava;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int r) override;

private:
    bool confirmaNovaConsulta();
    void mostraRemessas();
    void mostraItens();
    void mostraGrade();
    void mostraTotais();
    void atualizaBotoes();
    void focaGrade();
    void editaGrade(int tamanho);
    void editaQtd();
    bool ativo(QWidget *w) const;

    TFrmDM &m_dm;
    QString m_parametro;
    PortaoVenda *m_portao;
    std::unique_ptr<TMovVendaConsignadoRules> m_regras;
    bool m_editandoSelecao = true;
    bool m_naBarra = false;
};
