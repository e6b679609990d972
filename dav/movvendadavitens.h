// "Itens documento auxiliar venda (DAV)": the lines of the DAV chosen in the editor, one per size,
// chosen for the sale with F6 and turned into it with "F8-Confirma".
#pragma once

#include <widgets/libformzelto.h>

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
class TVendaDav;
struct ConfigDav;

// TFrmMovVendaDavItens: opened modally by the DAV editor's "F7-Gera venda" with the DAV's code,
// number, mode, surcharge and discount, the header the new sale takes and, in mode "V", the sale
// it goes into. OK once the conversion was carried out. Rules: MovVendaDavItensRules.
class TFrmMovVendaDavItens : public TFrmlibFormZelto {
    Q_OBJECT
public:
    TFrmMovVendaDavItens(QWidget *owner, FbDatabase &db, const ConfigDav &config, int davCod, qint64 davSeq,
                         const QString &modo, const Currency &acrescimo, const Currency &desconto,
                         QList<QPair<QString, QVariant>> cabecalho, TVendaDav *venda, ServicosVenda &servicos);
    ~TFrmMovVendaDavItens() override;

    MovVendaDavItensRules &Rules() const { return *m_rules; }
    TDBGrid *DBGPesquisa = nullptr;
    TDBGrid *DBGItensCanc = nullptr;
    QTabWidget *PagItens = nullptr;
    QWidget *TabItensCanc = nullptr;
    QPushButton *BtnMarca = nullptr, *BtnConfirma = nullptr, *BtnCancela = nullptr;
    QLabel *CeItensVenda = nullptr, *CeValorVenda = nullptr, *CeItensDev = nullptr, *CeValorDev = nullptr,
           *CeItensSaldo = nullptr, *CeValorSaldo = nullptr;

protected:
    void FormKeyDown(QKeyEvent *event) override;

private slots:
    void BtnMarcaClick();
    void BtnConfirmaClick();

private:
    void totais();

    std::unique_ptr<MovVendaDavItensRules> m_rules;
    QString m_modo;
    QList<QPair<QString, QVariant>> m_cabecalho;
    TVendaDav *m_venda;
    ServicosVenda &m_servicos;
};
