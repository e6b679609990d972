#include <payment/cadcontratocartao.h>
#include <payment/cadcontratocartao_rules.h>

#include <core/clientdataset.h>
#include <core/datasetprovider.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/messages.h>
#include <framework/dbedit.h>
#include <framework/formulario.h>
#include <framework/parametro.h>

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

namespace {

bool editandoContrato(const TClientDataSet &ds) { return ds.State() == dsEdit || ds.State() == dsInsert; }

TDBEdit *editorContrato(QWidget *pai, TClientDataSet *ds, const char *nome, const char *campo, bool somenteLeitura)
{
    auto *e = new TDBEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->SetDataSource(ds);
    e->SetDataField(QLatin1String(campo));
    e->setReadOnly(somenteLeitura);
    return e;
}

QComboBox *listaContrato(QWidget *pai, const char *nome)
{
    auto *c = new QComboBox(pai);
    c->setObjectName(QLatin1String(nome));
    return c;
}

} // namespace

TFrmCadContratoCartao::TFrmCadContratoCartao(QWidget *aOwner, TFrmDM &dm, TParametro *parametro)
    : TFrmCadastro(aOwner, &dm, parametro), m_dm(dm)
{
    monta();
    CriaTela();
}

TFrmCadContratoCartao::~TFrmCadContratoCartao() = default;

void TFrmCadContratoCartao::monta()
{
    setObjectName(QStringLiteral("FrmCadContratoCartao"));
    setWindowTitle(QStringLiteral("Contratos cartões de crédito"));
    resize(760, 520);
    if (DspCadastro)
        DspCadastro->SetTableName(QStringLiteral("CONTRATOCARTAO"));
    auto *form = new QFormLayout(TabCadastro);
    DBLCBAdministradora = listaContrato(TabCadastro, "DBLCBAdministradora");
    form->addRow(QStringLiteral("Administradora"), DBLCBAdministradora);
    DBCSituacao = listaContrato(TabCadastro, "DBCSituacao");
    for (int k = 1; k <= 3; ++k)
        DBCSituacao->addItem(CadContratoCartaoRules::Situacao(k), k);
    form->addRow(QStringLiteral("Situação"), DBCSituacao);

    auto *transacoes = new QGroupBox(QStringLiteral("Transações"), TabCadastro);
    transacoes->setObjectName(QStringLiteral("GRBTransacoes"));
    auto *lt = new QFormLayout(transacoes);
    const struct {
        QCheckBox **caixa;
        const char *nome, *texto, *campo;
    } marcas[] = {{&DBCCreditoVista, "DBCCreditoVista", "Crédito a vista", "CTC_CCA"},
                  {&DBCCreditoParceladoLoja, "DBCCreditoParceladoLoja", "Crédito parcelado estabelecimento", "CTC_CCP"},
                  {&DBCCreditoParceladoAdm, "DBCCreditoParceladoAdm", "Crédito parcelado administradora", "CTC_CCD"},
                  {&DBCDebitoVista, "DBCDebitoVista", "Débito a vista", "CTC_CDA"},
                  {&DBCDebitoPre, "DBCDebitoPre", "Débito pré-datado", "CTC_CDP"},
                  {&DBCDebitoParcelado, "DBCDebitoParcelado", "Débito parcelado", "CTC_CDD"}};
    for (const auto &m : marcas) {
        auto *c = new QCheckBox(QString::fromUtf8(m.texto), transacoes);
        c->setObjectName(QLatin1String(m.nome));
        *m.caixa = c;
        lt->addRow(c);
        const QString campo = QLatin1String(m.campo);
        connect(c, &QCheckBox::toggled, this, [this, campo](bool sim) {
            if (editandoContrato(*CDSCadastro))
                CDSCadastro->FieldByName(campo)->SetAsString(sim ? QStringLiteral("S") : QStringLiteral("N"));
        });
    }
    form->addRow(transacoes);
    DBENumero = editorContrato(TabCadastro, CDSCadastro, "DBENumero", "CTC_NRO", true);
    form->addRow(QStringLiteral("Número do contrato"), DBENumero);
    DBETerminal = editorContrato(TabCadastro, CDSCadastro, "DBETerminal", "CTC_TER", true);
    form->addRow(QStringLiteral("Terminal"), DBETerminal);
    DBLCBBandeira = listaContrato(TabCadastro, "DBLCBBandeira");
    form->addRow(QStringLiteral("Bandeira padrão"), DBLCBBandeira);

    auto *cliente = new QGroupBox(QStringLiteral("Cliente"), TabCadastro);
    auto *lc = new QHBoxLayout(cliente);
    DBETipoDocumento = editorContrato(cliente, CDSCadastro, "DBETipoDocumento", "CTC_TPC", true);
    DBETipoDocumento->setMaximumWidth(60);
    DBEDocumento = editorContrato(cliente, CDSCadastro, "DBEDocumento", "CTC_INC", false);
    DBEDocumento->setMaxLength(14);
    BtnCliente = new QToolButton(cliente);
    BtnCliente->setObjectName(QStringLiteral("BtnCliente"));
    BtnCliente->setText(QStringLiteral("..."));
    LblCliente = new QLabel(cliente);
    LblCliente->setObjectName(QStringLiteral("LblCliente"));
    lc->addWidget(DBETipoDocumento);
    lc->addWidget(DBEDocumento);
    lc->addWidget(BtnCliente);
    lc->addWidget(LblCliente, 1);
    form->addRow(cliente);
    DBCGerenciador = listaContrato(TabCadastro, "DBCGerenciador");
    const QStringList gerenciadores = CadContratoCartaoRules::Gerenciadores();
    for (int k = 0; k < gerenciadores.size(); ++k)
        DBCGerenciador->addItem(gerenciadores.at(k), k);
    form->addRow(QStringLiteral("Gerenciador"), DBCGerenciador);

    // The lists write their column while editing.
    const auto liga = [this](QComboBox *lista, const QString &campo, bool texto) {
        connect(lista, &QComboBox::activated, this, [this, lista, campo, texto](int i) {
            if (!editandoContrato(*CDSCadastro))
                return;
            const QVariant v = lista->itemData(i);
            CDSCadastro->FieldByName(campo)->SetValue(texto ? QVariant(v.toString()) : v);
        });
    };
    liga(DBLCBAdministradora, QStringLiteral("CTC_COD"), false);
    liga(DBCSituacao, QStringLiteral("CTC_STS"), false);
    liga(DBLCBBandeira, QStringLiteral("CTC_BAN"), false);
    liga(DBCGerenciador, QStringLiteral("CTC_GER"), true);
    connect(CDSCadastro, &TClientDataSet::stateChanged, this, &TFrmCadContratoCartao::mostra);
    connect(CDSCadastro, &TClientDataSet::currentChanged, this, &TFrmCadContratoCartao::mostra);
    connect(CDSCadastro, &TClientDataSet::dataSetChanged, this, &TFrmCadContratoCartao::mostra);
    connect(CDSCadastro, &TClientDataSet::rowChanged, this, &TFrmCadContratoCartao::mostra);
    connect(DBEDocumento, &QLineEdit::editingFinished, this, &TFrmCadContratoCartao::DBEDocumentoExit);
    connect(BtnCliente, &QToolButton::clicked, this, &TFrmCadContratoCartao::BtnClienteClick);
    // Include and delete: for the shops that keep their own registrations.
    const bool proprios =
        Propriedades(m_dm.QryPropriedade()).texto(QStringLiteral("PRS_OFF")).trimmed() != QLatin1String("N");
    BtnInclui->setVisible(proprios);
    BtnExclui->setVisible(proprios);
    CDSCadastro->OnNewRecord = [](TClientDataSet &ds) { CadContratoCartaoRules::NovoRegistro(ds); };
}

void TFrmCadContratoCartao::FormCreate()
{
    SQLCadastro = CadContratoCartaoRules::SQLLista();
    for (const auto &[codigo, texto] : CadContratoCartaoRules::Administradoras(m_dm.Conexao()))
        DBLCBAdministradora->addItem(texto, codigo);
    for (const auto &[codigo, texto] : CadContratoCartaoRules::Bandeiras(m_dm.Conexao()))
        DBLCBBandeira->addItem(texto, codigo);
    TFrmCadastro::FormCreate();
    mostra();
}

void TFrmCadContratoCartao::mostra()
{
    const bool ativo = CDSCadastro->Active() && (!CDSCadastro->IsEmpty() || CDSCadastro->State() == dsInsert);
    const bool editando = editandoContrato(*CDSCadastro);
    const auto valor = [this, ativo](const char *campo) {
        const TField *f = ativo ? CDSCadastro->FindField(QLatin1String(campo)) : nullptr;
        return f ? f->AsString().trimmed() : QString();
    };
    const auto poe = [](QComboBox *lista, const QVariant &v) {
        const QSignalBlocker b(lista);
        lista->setCurrentIndex(lista->findData(v));
    };
    poe(DBLCBAdministradora, valor("CTC_COD").toInt());
    poe(DBCSituacao, valor("CTC_STS").toInt());
    poe(DBLCBBandeira, valor("CTC_BAN").toInt());
    poe(DBCGerenciador, valor("CTC_GER").toInt());
    // A saved contract keeps its administrator.
    DBLCBAdministradora->setEnabled(CDSCadastro->State() == dsInsert);
    for (QComboBox *l : {DBCSituacao, DBLCBBandeira, DBCGerenciador})
        l->setEnabled(editando);
    const QList<QPair<QCheckBox *, const char *>> marcas = {
        {DBCCreditoVista, "CTC_CCA"}, {DBCCreditoParceladoLoja, "CTC_CCP"}, {DBCCreditoParceladoAdm, "CTC_CCD"},
        {DBCDebitoVista, "CTC_CDA"},  {DBCDebitoPre, "CTC_CDP"},            {DBCDebitoParcelado, "CTC_CDD"}};
    for (const auto &[caixa, campo] : marcas) {
        const QSignalBlocker b(caixa);
        caixa->setChecked(valor(campo) == QLatin1String("S"));
        caixa->setEnabled(editando);
    }
    DBEDocumento->setEnabled(editando);
    BtnCliente->setEnabled(editando);
    LblCliente->setText(ativo ? CadContratoCartaoRules::NomeCliente(m_dm.Conexao(), valor("CTC_TPC"), valor("CTC_INC"))
                              : QString());
}

void TFrmCadContratoCartao::BtnIncluiClick()
{
    TFrmCadastro::BtnIncluiClick();
    DBLCBAdministradora->setFocus();
}

void TFrmCadContratoCartao::BtnAlteraClick()
{
    TFrmCadastro::BtnAlteraClick();
    DBCSituacao->setFocus();
}

void TFrmCadContratoCartao::BtnGravaClick()
{
    if (editandoContrato(*CDSCadastro)) {
        const CadContratoCartaoRules::Recusa r = CadContratoCartaoRules::AntesDeGravar(*CDSCadastro);
        if (!r.texto.isEmpty()) {
            Messages::information(r.texto);
            if (QWidget *w = findChild<QWidget *>(r.foco))
                w->setFocus();
            return;
        }
        // The list row shows the names chosen.
        const auto texto = [](QComboBox *l) { return l->currentText().section(QLatin1Char('-'), 1); };
        for (const auto &[campo, valor] :
             {qMakePair("REDE", texto(DBLCBAdministradora)), qMakePair("BANDEIRA", texto(DBLCBBandeira)),
              qMakePair("STATUS", CadContratoCartaoRules::Situacao(CDSCadastro->FieldByName(QStringLiteral("CTC_STS"))->AsInteger()))})
            if (TField *f = CDSCadastro->FindField(QLatin1String(campo)))
                f->SetAsString(valor);
    }
    TFrmCadastro::BtnGravaClick();
}

void TFrmCadContratoCartao::DBEDocumentoExit()
{
    if (!editandoContrato(*CDSCadastro) || DBEDocumento->text().trimmed().isEmpty())
        return;
    const QString nome = CadContratoCartaoRules::NomeCliente(m_dm.Conexao(), DBETipoDocumento->text(),
                                                             DBEDocumento->text());
    if (!nome.isEmpty()) {
        LblCliente->setText(nome);
        return;
    }
    BtnClienteClick();
}

void TFrmCadContratoCartao::BtnClienteClick()
{
    // A program without the customer registration keeps the document for the shop to register.
    if (!TFormulario::FabricaRegistrada(QStringLiteral("TFrmCadCliente"))) {
        Messages::information(QStringLiteral("Cadastro de clientes: esta função ainda não está disponível nesta "
                                             "versão do sistema."));
        DBEDocumento->setFocus();
        return;
    }
    TParametro parametro;
    parametro.AOwner = this;
    parametro.Modal = true;
    delete TFormulario::Abre(QStringLiteral("TFrmCadCliente"), parametro);
    DBEDocumento->setFocus();
}
