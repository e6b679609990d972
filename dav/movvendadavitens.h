// "Itens documento auxiliar venda (DAV)": the lines of the DAV chosen in the editor, one per size,
// chosen for the sale with F6 and turned into it with "F8-Confirma".
#pragma once

#include <core/currency.h>
#include <widgets/libformzelto.h>

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QVariant>

#include <memory>

class MovVendaDavItensRules;
class QLabel;
class QPushButton;
class QTabWidget;
class ServicosVenda;
class TDBGrid;
class TFrmDM;
class TVendaDav;
class TVendaNotaFiscalDav;
struct ConfigDav;

// TFrmMovVendaDavItens: opened modally by the DAV editor's "F7-Gera venda" / "F7-Gera N.F." with
// the DAV's header, the mode, the header the new sale takes and, in modes "V" and "VN", the sale
// it goes into. OK once the conversion was carried out; mode "N" hands the DAV to the NF-e screen
// or the note editor and closes without a result. Rules: MovVendaDavItensRules.
class TFrmMovVendaDavItens : public TFrmlibFormZelto {
    Q_OBJECT
public:
    // The DAV's header as the editor has it (its current row); its customer, date and price list
    // serve modes "VN" and "N".
    struct Dav {
        int DAV_COD = 0;
        qint64 DAV_SEQ = 0;
        QString DAV_TPC, DAV_INC, CLI_RAZ, EPT_NOM;
        QDate DAV_DTE;
        int DAV_EPT = 0;
        Currency DAV_ACR, DAV_DES;
        // Position of the editor's document kind ("CPF", "CNPJ", "EX").
        int tipoIndice = 0;
    };
    // `venda` is the counter sale of mode "V", `vendaNota` the fiscal-note sale of mode "VN".
    TFrmMovVendaDavItens(QWidget *owner, TFrmDM &dm, const ConfigDav &config, const Dav &dav, const QString &modo,
                         QList<QPair<QString, QVariant>> cabecalho, TVendaDav *venda, TVendaNotaFiscalDav *vendaNota,
                         ServicosVenda &servicos);
    ~TFrmMovVendaDavItens() override;

    MovVendaDavItensRules &Rules() const { return *m_rules; }
    TDBGrid *DBGPesquisa = nullptr;
    TDBGrid *DBGItensCanc = nullptr;
    QTabWidget *PagItens = nullptr;
    QWidget *TabItensCanc = nullptr;
    QPushButton *BtnMarca = nullptr, *BtnRFID = nullptr, *BtnConfirma = nullptr, *BtnCancela = nullptr;
    QLabel *CeItensVenda = nullptr, *CeValorVenda = nullptr, *CeItensDev = nullptr, *CeValorDev = nullptr,
           *CeItensSaldo = nullptr, *CeValorSaldo = nullptr;

protected:
    void FormKeyDown(QKeyEvent *event) override;

private slots:
    void BtnMarcaClick();
    void BtnRFIDClick();
    void BtnConfirmaClick();

private:
    void totais();
    void confirmaVenda();
    void confirmaVendaNota();
    void confirmaNota();

    std::unique_ptr<MovVendaDavItensRules> m_rules;
    QString m_modo;
    QList<QPair<QString, QVariant>> m_cabecalho;
    TVendaDav *m_venda;
    TVendaNotaFiscalDav *m_vendaNota;
    ServicosVenda &m_servicos;
    TFrmDM &m_dm;
    FbDatabase &m_db;
    Dav m_dav;
};
