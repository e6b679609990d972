#include <registrations/ferncm.h>

#include <core/clientdataset.h>
#include <core/datasetprovider.h>
#include <core/dm.h>
#include <core/messages.h>
#include <framework/dbgrid.h>
#include <framework/gridlayout.h>
#include <registrations/fiscalcodes.h>

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

TFrmFerNCM::TFrmFerNCM(QWidget *parent, TFrmDM &dm)
    : TFrmlibFormZelto(parent), m_dm(dm), m_regras(std::make_unique<FiscalCodesRules>(m_dm.Conexao()))
{
    setObjectName(QStringLiteral("FrmFerNCM"));
    setWindowTitle(QStringLiteral("Atualiza NCM"));
    resize(760, 520);
    auto *raiz = new QVBoxLayout(this);
    auto *topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Situação"), this));
    CbbSituacao = new QComboBox(this);
    CbbSituacao->setObjectName(QStringLiteral("CbbSituacao"));
    CbbSituacao->addItems({QStringLiteral("Inativos"), QStringLiteral("Ativos"), QStringLiteral("Todos")});
    topo->addWidget(CbbSituacao);
    topo->addStretch();
    raiz->addLayout(topo);

    CDSNcm = new TClientDataSet(this);
    CDSNcm->SetName(QStringLiteral("CDSNcm"));
    m_dsp = std::make_unique<TDataSetProvider>(m_dm.Conexao());
    CDSNcm->SetProvider(m_dsp.get());
    DBGNcm = new TDBGrid(this);
    DBGNcm->setObjectName(QStringLiteral("DBGNcm"));
    DBGNcm->SetDataSource(CDSNcm);
    raiz->addWidget(DBGNcm, 1);

    auto *edits = new QGridLayout;
    EdtNcmNovo = new QLineEdit(this);
    EdtNcmNovo->setObjectName(QStringLiteral("EdtNcmNovo"));
    EdtNcmNovo->setMaxLength(8);
    LblNcmNovo = new QLabel(this);
    LblNcmNovo->setObjectName(QStringLiteral("LblNcmNovo"));
    ChkPesquisa = new QCheckBox(QStringLiteral("NCM Pesquisa"), this);
    ChkPesquisa->setObjectName(QStringLiteral("ChkPesquisa"));
    EdtNcmPesquisa = new QLineEdit(this);
    EdtNcmPesquisa->setObjectName(QStringLiteral("EdtNcmPesquisa"));
    EdtNcmPesquisa->setMaxLength(8);
    EdtNcmPesquisa->setEnabled(false);
    LblNcmPesquisa = new QLabel(this);
    LblNcmPesquisa->setObjectName(QStringLiteral("LblNcmPesquisa"));
    LblNcmPesquisa->setEnabled(false);
    edits->addWidget(new QLabel(QStringLiteral("NCM Novo"), this), 0, 0);
    edits->addWidget(EdtNcmNovo, 0, 1);
    edits->addWidget(LblNcmNovo, 0, 2);
    edits->addWidget(ChkPesquisa, 1, 0);
    edits->addWidget(EdtNcmPesquisa, 1, 1);
    edits->addWidget(LblNcmPesquisa, 1, 2);
    edits->setColumnStretch(2, 1);
    raiz->addLayout(edits);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    BtnConfirma = new QPushButton(QStringLiteral("F8-Confirma"), this);
    BtnConfirma->setObjectName(QStringLiteral("BtnConfirma"));
    BtnConfirma->setAutoDefault(false);
    BtnCancela = new QPushButton(QStringLiteral("Cancela"), this);
    BtnCancela->setObjectName(QStringLiteral("BtnCancela"));
    BtnCancela->setAutoDefault(false);
    botoes->addWidget(BtnConfirma);
    botoes->addWidget(BtnCancela);
    raiz->addLayout(botoes);

    connect(CbbSituacao, &QComboBox::currentIndexChanged, this, [this] { abreLista(); });
    connect(EdtNcmNovo, &QLineEdit::editingFinished, this, [this] { confirmaCodigo(EdtNcmNovo, LblNcmNovo, m_novo); });
    connect(EdtNcmNovo, &QLineEdit::textEdited, this, [this] { m_novo.clear(); LblNcmNovo->clear(); });
    connect(EdtNcmPesquisa, &QLineEdit::editingFinished, this,
            [this] { confirmaCodigo(EdtNcmPesquisa, LblNcmPesquisa, m_pesquisa); });
    connect(EdtNcmPesquisa, &QLineEdit::textEdited, this, [this] { m_pesquisa.clear(); LblNcmPesquisa->clear(); });
    connect(ChkPesquisa, &QCheckBox::toggled, this, [this](bool marcado) {
        EdtNcmPesquisa->setEnabled(marcado);
        LblNcmPesquisa->setEnabled(marcado);
        if (!marcado) {
            // A code typed before the box was unticked never survives it.
            EdtNcmPesquisa->clear();
            LblNcmPesquisa->clear();
            m_pesquisa.clear();
        }
    });
    connect(BtnConfirma, &QPushButton::clicked, this, &TFrmFerNCM::BtnConfirmaClick);
    connect(BtnCancela, &QPushButton::clicked, this, &TFrmFerNCM::BtnCancelaClick);
    connect(CDSNcm, &TClientDataSet::dataSetChanged, this, [this] { estados(); });
    abreLista();
}

TFrmFerNCM::~TFrmFerNCM() = default;

void TFrmFerNCM::abreLista()
{
    static const char *const situacoes[] = {"I", "A", ""};
    try {
        m_dsp->SetSQL(FiscalCodesRules::SQLNcmEmUso(QLatin1String(situacoes[std::clamp(CbbSituacao->currentIndex(), 0, 2)])));
        CDSNcm->Close();
        CDSNcm->Open();
    } catch (const PdvError &e) {
        Messages::error(QStringLiteral("Erro: ") + e.message());
        return;
    }
    if (TField *f = CDSNcm->FindField(QStringLiteral("NCM_COD"))) {
        f->SetDisplayLabel(QStringLiteral("NCM Inativo"));
        f->SetEditMask(QStringLiteral("9999.99.99;0; "));
    }
    if (TField *f = CDSNcm->FindField(QStringLiteral("NCM_NOM")))
        f->SetDisplayLabel(QStringLiteral("Descrição"));
    if (TField *f = CDSNcm->FindField(QStringLiteral("ITENS")))
        f->SetDisplayLabel(QStringLiteral("Itens"));
    DBGNcm->SetColumns(GridLayout::ColunasPadrao(*CDSNcm));
    estados();
}

void TFrmFerNCM::estados()
{
    const bool linha = CDSNcm->Active() && !CDSNcm->IsEmpty();
    BtnConfirma->setEnabled(linha);
    EdtNcmNovo->setEnabled(linha);
}

void TFrmFerNCM::confirmaCodigo(QLineEdit *edit, QLabel *rotulo, QString &confirmado)
{
    if (!confirmado.isEmpty() && edit->text().trimmed() == confirmado)
        return;
    QString descricao;
    try {
        confirmado = m_regras->ConfirmaNcmAtivo(edit->text(), &descricao);
    } catch (const PdvError &e) {
        Messages::error(e.message());
        return;
    }
    if (confirmado.isEmpty()) {
        // Not an active code: the NCM list of active codes picks one.
        TFrmCadNCM picker(this, m_dm, true, QStringLiteral("A"));
        if (Messages::execModal(&picker) == QDialog::Accepted && picker.CDSCadastro->Active() && !picker.CDSCadastro->IsEmpty())
            confirmado = m_regras->ConfirmaNcmAtivo(picker.CDSCadastro->FieldByName(QStringLiteral("NCM_COD"))->AsString(),
                                                    &descricao);
    }
    edit->setText(confirmado);
    rotulo->setText(confirmado.isEmpty() ? QString() : descricao);
    if (confirmado.isEmpty())
        edit->setFocus();
    else if (edit == EdtNcmPesquisa)
        EdtNcmNovo->setFocus();
    else
        BtnConfirma->setFocus();
}

void TFrmFerNCM::BtnConfirmaClick()
{
    if (m_novo.isEmpty() || EdtNcmNovo->text().trimmed() != m_novo) {
        m_novo.clear();
        Messages::information(QStringLiteral("Favor definir o novo NCM!"));
        EdtNcmNovo->setFocus();
        return;
    }
    QString antigo;
    if (ChkPesquisa->isChecked()) {
        if (m_pesquisa.isEmpty() || EdtNcmPesquisa->text().trimmed() != m_pesquisa) {
            EdtNcmPesquisa->setFocus();
            return;
        }
        antigo = m_pesquisa;
    } else {
        if (!CDSNcm->Active() || CDSNcm->IsEmpty())
            return;
        antigo = CDSNcm->FieldByName(QStringLiteral("NCM_COD"))->AsString();
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Result<int> r = m_regras->SubstituiNcm(m_novo, antigo);
    QApplication::restoreOverrideCursor();
    if (!r) {
        Messages::error(r.message());
        return;
    }
    Messages::information(QStringLiteral("Atualização Realizada com Sucesso!"));
    abreLista();
    for (QLineEdit *e : {EdtNcmNovo, EdtNcmPesquisa})
        e->clear();
    LblNcmNovo->clear();
    LblNcmPesquisa->clear();
    m_novo.clear();
    m_pesquisa.clear();
    if (ChkPesquisa->isChecked())
        EdtNcmPesquisa->setFocus();
    else
        DBGNcm->setFocus();
}

void TFrmFerNCM::BtnCancelaClick()
{
    if (Messages::confirm(QStringLiteral("Deseja Cancelar?")))
        reject();
}

void TFrmFerNCM::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F8 && BtnConfirma->isEnabled()) {
        event->accept();
        BtnConfirmaClick();
        return;
    }
    TFrmlibFormZelto::keyPressEvent(event);
}
