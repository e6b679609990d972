/*
 * Shows the summed lines of one DAV in a list, with a strip of size labels and piece counts for
 * the current row, and exports them to a worksheet. Both constructors run monta, which builds the
 * strip and hooks the list dataset, and then CriaTela. From then on the dataset drives the screen:
 * opening prepares its fields and scrolling refills the strip through mostraGrade. The export
 * works on a second dataset, CDSExcel, built from the list at each run.
 */
#include <dav/movvendadavconferencia.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/messages.h>
#include <dav/davcampos.h>
#include <dav/movvendadavconferencia_rules.h>
#include <framework/dbgrid.h>
#include <framework/formulario.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

TFrmMovVendaDavConferencia::TFrmMovVendaDavConferencia(QWidget *aOwner, TFrmDM &dm, TParametro *parametro)
    : TFrmCadastro(aOwner, &dm, parametro), m_dm(dm)
{
    // monta uses TabPesquisaGrid and CDSCadastro, so the base constructor must already have
    // created them.
    monta();
    CriaTela();
}

TFrmMovVendaDavConferencia::TFrmMovVendaDavConferencia(QWidget *aOwner, TFrmDM &dm, bool modal, const QString &davCod)
    : TFrmCadastro(aOwner, &dm, modal, davCod), m_dm(dm)
{
    monta();
    CriaTela();
}

// Defined here, where clientdataset.h is included, because the unique_ptr CDSExcel needs the
// complete type to delete it.
TFrmMovVendaDavConferencia::~TFrmMovVendaDavConferencia() = default;

void TFrmMovVendaDavConferencia::monta()
{
    setObjectName(QStringLiteral("FrmMovVendaDavConferencia"));
    setWindowTitle(QStringLiteral("Conferência"));
    resize(900, 520);
    CDSExcel = std::make_unique<TClientDataSet>();
    CDSExcel->SetName(QStringLiteral("CDSExcel"));

    PnlGradeItens = new QWidget(TabPesquisaGrid);
    PnlGradeItens->setObjectName(QStringLiteral("PnlGradeItens"));
    auto *grade = new QGridLayout(PnlGradeItens);
    grade->setContentsMargins(0, 0, 0, 0);
    // The arrays count from 0 but names and fields from 1: index 0 is named with itPos(1) and
    // later shows PRO_G and DAI_Q of position 1.
    for (int i = 0; i < 14; ++i) {
        LblTamanhos[size_t(i)] = new QLabel(PnlGradeItens);
        LblTamanhos[size_t(i)]->setObjectName(QStringLiteral("LblTamanho") + itPos(i + 1));
        LblQuantidades[size_t(i)] = new QLabel(PnlGradeItens);
        LblQuantidades[size_t(i)]->setObjectName(QStringLiteral("LblQuantidade") + itPos(i + 1));
        for (QLabel *l : {LblTamanhos[size_t(i)], LblQuantidades[size_t(i)]}) {
            l->setAlignment(Qt::AlignCenter);
            l->setFrameShape(QFrame::Box);
            l->setMinimumWidth(36);
        }
        grade->addWidget(LblTamanhos[size_t(i)], 0, i);
        grade->addWidget(LblQuantidades[size_t(i)], 1, i);
    }
    PnlGradeItens->setEnabled(false);
    if (QLayout *l = TabPesquisaGrid->layout())
        l->addWidget(PnlGradeItens);

    // The product mask is read again at each opening, so the list follows the current setting.
    CDSCadastro->AfterOpen = [this](TClientDataSet &ds) {
        DavConferencia::PreparaLista(ds, GetMascaraProduto(Propriedades(m_dm.QryPropriedade())));
    };
    CDSCadastro->AfterScroll = [this](TClientDataSet &) { mostraGrade(); };
    // After the base's own handling of each state change, the sheet view stays off.
    connect(CDSCadastro, &TClientDataSet::stateChanged, this, [this] { BtnMostra->setEnabled(false); });
    connect(CDSCadastro, &TClientDataSet::dataSetChanged, this, [this] { BtnMostra->setEnabled(false); });
}

void TFrmMovVendaDavConferencia::FormCreate()
{
    // Statement and parameter are set before the base's FormCreate, so they are in place for
    // whatever it does with the list. A Parametro that is not a number becomes DAV 0.
    SQLCadastro = DavConferencia::SQLLista();
    CDSCadastro->SetParam(QStringLiteral("DAV"), Parametro.trimmed().toInt());
    TFrmCadastro::FormCreate();
    PnlBotao->setVisible(false);
    for (QPushButton *b : {BtnInclui, BtnAltera, BtnExclui, BtnGrava, BtnCancela})
        b->setVisible(false);
    BtnMostra->setEnabled(false);
    // Fills the strip once without waiting for a scroll.
    mostraGrade();
}

void TFrmMovVendaDavConferencia::FormShow()
{
    TFrmCadastro::FormShow();
    BtnMostra->setEnabled(false);
    GridPesquisa()->setFocus();
}

void TFrmMovVendaDavConferencia::SetPaginaPesquisa()
{
    TFrmCadastro::SetPaginaPesquisa();
    BtnMostra->setEnabled(false);
}

void TFrmMovVendaDavConferencia::mostraGrade()
{
    // Without a current row every label is blanked, so no sizes of an earlier row remain.
    const bool linha = CDSCadastro->Active() && !CDSCadastro->IsEmpty();
    for (int i = 1; i <= 14; ++i) {
        LblTamanhos[size_t(i - 1)]->setText(linha ? itTexto(*CDSCadastro, QStringLiteral("PRO_G") + itPos(i))
                                                  : QString());
        // A size without pieces shows "0", unlike the blank of an empty list. Three characters are
        // kept, so 999 is the largest count shown whole.
        const int pecas = linha ? itInteiro(*CDSCadastro, QStringLiteral("DAI_Q") + itPos(i)) : 0;
        LblQuantidades[size_t(i - 1)]->setText(linha ? QString::number(pecas).left(3) : QString());
    }
}

void TFrmMovVendaDavConferencia::BtnExcelClick()
{
    if (!Messages::confirm(QStringLiteral("Exportar Dados para Planilha Excel ?")))
        return;
    // Cleared before the work, so a failed export does not leave the previous result here;
    // answering no keeps it.
    UltimaExportacao.clear();
    try {
        DavConferencia::MontaPlanilha(m_dm.Conexao(), *CDSCadastro, *CDSExcel);
        PBExecucao->setValue(0);
        // At least 1, because a QProgressBar with minimum and maximum both 0 turns into a busy
        // indicator.
        PBExecucao->setMaximum(std::max(CDSExcel->RecordCount(), 1));
        PBExecucao->setVisible(true);
        // This call and the one with false bracket the export and share m_formatos, so they must
        // stay paired around it.
        DavConferencia::ConfiguraFormatosExcel(true, *CDSExcel, m_formatos);
        UltimaExportacao = ExportaDataSetExcel(windowTitle(), CDSExcel.get());
        DavConferencia::ConfiguraFormatosExcel(false, *CDSExcel, m_formatos);
    } catch (...) {
        // Hides the bar on failure too, then passes the same exception on to the caller.
        PBExecucao->setVisible(false);
        throw;
    }
    PBExecucao->setVisible(false);
    // Page and focus change only while the list is browsing.
    if (CDSCadastro->State() == dsBrowse) {
        SetPaginaPesquisa();
        GridPesquisa()->setFocus();
    }
}

void RegistraTelaMovVendaDavConferencia(TFrmDM &dm)
{
    // The factory keeps a reference to dm, which must outlive every screen opened through it.
    TFormulario::RegistrarFabrica(QStringLiteral("TFrmMovVendaDavConferencia"),
                                  &TFrmMovVendaDavConferencia::staticMetaObject,
                                  [&dm](QWidget *owner, TParametro *parametro) -> QWidget * {
                                      return new TFrmMovVendaDavConferencia(owner, dm, parametro);
                                  });
}
