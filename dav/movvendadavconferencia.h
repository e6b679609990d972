// "Conferência": the sale lines of one DAV summed per product, colour, unit, grid and price, with
// the pieces of each size, for checking the goods against the document; read-only, exported to a
// worksheet by the "Excel" button.
#pragma once

#include <framework/cadastro.h>

#include <QtCore/QHash>

#include <array>
#include <memory>

class QLabel;
class TFrmDM;

// TFrmMovVendaDavConferencia: Parametro is the DAV_COD. The button bar and the editing buttons
// are hidden and "F5-Mostra folha de dados" stays disabled. PnlGradeItens shows the current
// row's size labels above its pieces. BtnExcelClick asks, builds CDSExcel (a row of labels before
// each grid after the first, whose labels are the column titles) and exports it.
class TFrmMovVendaDavConferencia : public TFrmCadastro {
    Q_OBJECT
public:
    TFrmMovVendaDavConferencia(QWidget *aOwner, TFrmDM &dm, TParametro *parametro);
    TFrmMovVendaDavConferencia(QWidget *aOwner, TFrmDM &dm, bool modal, const QString &davCod);
    ~TFrmMovVendaDavConferencia() override;

    void SetPaginaPesquisa() override;
    void BtnExcelClick() override;

    QWidget *PnlGradeItens = nullptr;
    std::array<QLabel *, 14> LblTamanhos{};
    std::array<QLabel *, 14> LblQuantidades{};
    std::unique_ptr<TClientDataSet> CDSExcel;

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    void monta();
    void mostraGrade();
    TFrmDM &m_dm;
    QHash<QString, QString> m_formatos;
};

// The opener's factory of "TFrmMovVendaDavConferencia"; the DAV editor's registration installs it.
void RegistraTelaMovVendaDavConferencia(TFrmDM &dm);
