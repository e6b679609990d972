#include <registrations/cadfilial.h>

#include <core/clientdataset.h>
#include <core/datasetprovider.h>
#include <core/dm.h>
#include <core/dm_fiscalconfig.h>
#include <core/dm_rules.h>
#include <core/messages.h>
#include <core/nfecomponents.h>
#include <core/pictures.h>
#include <core/textutils.h>
#include <core/validators.h>
#include <fiscal/notas/nfe.h>
#include <framework/dbedit.h>
#include <framework/formulario.h>
#include <platform/certificados/certificatestore.h>
#include <registrations/camposligados.h>

#include <QtCore/QFile>
#include <QtGui/QKeyEvent>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>

TFrmCadFilial::TFrmCadFilial(QWidget *aOwner, TFrmDM &dm, TParametro *parametro, NfeConsultaCadastro &consulta)
    : TFrmCadParceiro(aOwner, dm, parametro), m_consulta(consulta)
{
    inicia();
    CriaTela();
}

TFrmCadFilial::TFrmCadFilial(QWidget *aOwner, TFrmDM &dm, NfeConsultaCadastro &consulta, bool modal,
                             const QString &paramer, const QString &paramer2)
    : TFrmCadParceiro(aOwner, dm, modal, paramer, paramer2), m_consulta(consulta)
{
    inicia();
    CriaTela();
}

TFrmCadFilial::~TFrmCadFilial() = default;

QString TFrmCadFilial::propriedade(const char *campo) const
{
    return Propriedades(m_dm.QryPropriedade()).texto(QLatin1String(campo)).trimmed();
}

int TFrmCadFilial::filialPropria() const
{
    return Propriedades(m_dm.QryPropriedade()).inteiro(QStringLiteral("PRS_COD"));
}

void TFrmCadFilial::inicia()
{
    m_regras = std::make_unique<CadFilialRules>(m_dm.Conexao());
    setObjectName(QStringLiteral("FrmCadFilial"));
    setWindowTitle(QStringLiteral("Filiais"));
    monta(*m_regras, QStringLiteral("FILIAL"), CadFilialRules::Tipos(), true);
    // A branch keeps no contact person, post box or extension.
    for (TDBEdit *e : {DBEContato, DBECaixaPostal, DBERamal})
        e->setVisible(false);
    for (QLabel *l : TabInformacoes->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        if (l->text() == QLatin1String("Contato") || l->text() == QLatin1String("Caixa postal")
            || l->text() == QLatin1String("Ramal"))
            l->setVisible(false);
    LblFundacao->setText(QStringLiteral("Início das atividades"));

    PnlTributacao = new QWidget(TabInformacoes);
    PnlTributacao->setObjectName(QStringLiteral("PnlTributacao"));
    auto *g = new QGridLayout(PnlTributacao);
    g->setContentsMargins(0, 0, 0, 0);
    DBEEncerramento = EditorLigado(PnlTributacao, CDSCadastro, "DBEEncerramento", "FIL_DTF", 10);
    DBERntrc = EditorLigado(PnlTributacao, CDSCadastro, "DBERntrc", "FIL_RNTRC", 10);
    DBESuframa = EditorLigado(PnlTributacao, CDSCadastro, "DBESuframa", "FIL_ISF", 9);
    DBCTributacao = ComboLigado(PnlTributacao, CDSCadastro, QStringLiteral("DBCTributacao"), QStringLiteral("FIL_TIPE"),
                                {{QStringLiteral("Não informado"), QStringLiteral("N")},
                                 {QStringLiteral("Lucro real"), QStringLiteral("R")},
                                 {QStringLiteral("Lucro presumido"), QStringLiteral("P")}});
    DBCControlaMovimento =
        CaixaLigada(PnlTributacao, CDSCadastro, QStringLiteral("DBCControlaMovimento"), QStringLiteral("FIL_CMPF"),
                    QStringLiteral("Controla movimento de produtos exclusivo por filial"));
    g->addWidget(new QLabel(QStringLiteral("Encerramento das atividades"), PnlTributacao), 0, 0);
    g->addWidget(DBEEncerramento, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Documento RNTRC"), PnlTributacao), 0, 2);
    g->addWidget(DBERntrc, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("Inscrição SUFRAMA"), PnlTributacao), 0, 4);
    g->addWidget(DBESuframa, 0, 5);
    g->addWidget(new QLabel(QStringLiteral("Tributação"), PnlTributacao), 1, 0);
    g->addWidget(DBCTributacao, 1, 1);
    g->addWidget(DBCControlaMovimento, 1, 2, 1, 4);
    if (auto *li = qobject_cast<QGridLayout *>(TabInformacoes->layout()))
        li->addWidget(PnlTributacao, li->rowCount(), 0, 1, li->columnCount());

    BtnLogo = new QPushButton(QStringLiteral("F7-Logo"), PnlBotao);
    BtnLogo->setObjectName(QStringLiteral("BtnLogo"));
    BtnLogo->setAutoDefault(false);
    if (auto *l = qobject_cast<QBoxLayout *>(PnlBotao->layout()))
        l->insertWidget(l->count() > 0 ? l->count() - 1 : 0, BtnLogo);
    connect(BtnLogo, &QPushButton::clicked, this, &TFrmCadFilial::BtnLogoClick);

    // The registry button asks the state registry first.
    disconnect(BtnConsultaSituacao, &QToolButton::clicked, nullptr, nullptr);
    connect(BtnConsultaSituacao, &QToolButton::clicked, this, &TFrmCadFilial::ConsultaCadastroFilial);
    disconnect(BtnConsultaSintegra, &QToolButton::clicked, nullptr, nullptr);
    connect(BtnConsultaSintegra, &QToolButton::clicked, this, &TFrmCadFilial::ConsultaSintegraFilial);

    CDSCadastro->OnNewRecord = [this](TClientDataSet &ds) {
        try {
            m_regras->NovoRegistro(ds);
        } catch (const PdvError &) {
            Messages::caughtError();
        }
    };
    connect(CDSCadastro, &TClientDataSet::stateChanged, this, [this] { estadoLogo(); });
    connect(CDSCadastro, &TClientDataSet::currentChanged, this, [this] { estadoLogo(); });
    connect(CDSCadastro, &TClientDataSet::dataSetChanged, this, [this] { estadoLogo(); });
}

void TFrmCadFilial::FormCreate()
{
    const ListaFiliais lista =
        CadFilialRules::Lista(Parametro, Parametro2, filialPropria(), propriedade("PRS_URST"), propriedade("PRS_RDST"));
    SQLCadastro = lista.sql;
    for (auto it = lista.params.cbegin(); it != lista.params.cend(); ++it)
        CDSCadastro->SetParam(it.key(), it.value());
    TFrmCadParceiro::FormCreate();
    // Parametro2 is the restriction switch here, not a name to look for.
    if (CDSCadastro->Active() && !Parametro2.isEmpty())
        CDSCadastro->First();
    estadoLogo();
}

void TFrmCadFilial::estadoLogo()
{
    if (!BtnLogo)
        return;
    const bool linha = CDSCadastro->Active() && !CDSCadastro->IsEmpty() && !editando();
    BtnLogo->setEnabled(
        linha
        && CadFilialRules::PodeLogo(CDSCadastro->FieldByName(QStringLiteral("FIL_COD"))->AsInteger(), filialPropria()));
}

QWidget *TFrmCadFilial::focoInclusao() const
{
    return DBECodigo;
}

void TFrmCadFilial::saiInscricao()
{
    TField *inf = CDSCadastro->FieldByName(QStringLiteral("FIL_INF"));
    const Result<bool> r = CadFilialRules::SaiInscricao(
        CDSCadastro->FieldByName(QStringLiteral("FIL_TIP"))->AsString().trimmed(), inf->AsString());
    if (!r) {
        Messages::information(r.message());
        focaDepois(DBEInscricao);
    }
}

std::optional<RecusaParceiro> TFrmCadFilial::validaGravacao()
{
    return m_regras->ValidaGravacao(*CDSCadastro, CDSCadastro->State() == dsInsert);
}

void TFrmCadFilial::BtnAlteraClick()
{
    TFrmCadParceiro::BtnAlteraClick();
    if (!editando())
        return;
    const bool matriz = CDSCadastro->FieldByName(QStringLiteral("FIL_COD"))->AsInteger() == 1;
    // The head office keeps its names, inscription and address: only its tax data change.
    PnlCabecalho->setEnabled(!matriz);
    for (QWidget *w : TabInformacoes->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        w->setEnabled(!matriz || w == PnlTributacao);
    if (matriz) {
        DBCTributacao->setFocus();
        return;
    }
    const bool local = propriedade("PRS_OFF") == QLatin1String("S");
    DBCTipo->setEnabled(local);
    DBEInscricao->setEnabled(local);
    BtnConsultaSituacao->setEnabled(local);
    DBERazao->setFocus();
}

void TFrmCadFilial::BtnExcluiClick()
{
    if (CDSCadastro->Active() && !CDSCadastro->IsEmpty()) {
        if (const auto recusa =
                CadFilialRules::RecusaExclusao(CDSCadastro->FieldByName(QStringLiteral("FIL_COD"))->AsInteger())) {
            Messages::information(*recusa);
            return;
        }
    }
    TFrmCadParceiro::BtnExcluiClick();
}

void TFrmCadFilial::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F7 && event->modifiers() == Qt::NoModifier) {
        event->accept();
        if (BtnLogo->isEnabled() && BtnLogo->isVisible())
            BtnLogo->click();
        return;
    }
    TFrmCadParceiro::FormKeyDown(event);
}

void TFrmCadFilial::BtnLogoClick()
{
    if (!BtnLogo->isEnabled())
        return;
    TFrmCadFilialLogo logo(this, m_dm, CDSCadastro->FieldByName(QStringLiteral("FIL_COD"))->AsInteger());
    Messages::execModal(&logo);
}

void TFrmCadFilial::ConsultaCadastroFilial()
{
    TClientDataSet &ds = *CDSCadastro;
    if (!editando() || !ValidarCNPJ(ds.FieldByName(QStringLiteral("FIL_INF"))->AsString()))
        return;
    if (DBEInscricao->hasFocus())
        DBEApelido->setFocus();
    bool preenchido = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString motivo;
    try {
        const EmissorConsulta emissor = m_regras->Emissor();
        if (emissor.codigo <= 0 || !CertificateStore().names().contains(emissor.certificado)) {
            motivo = QStringLiteral("Nenhum Certificado Válido Encontrado para a Consulta Cadastral!");
        } else {
            auto *nfe = dynamic_cast<NfeComponent *>(m_dm.zovNFe());
            auto *nfce = dynamic_cast<NfeComponent *>(m_dm.zovNFCe());
            LoadConfigResult configurado = false;
            if (nfe && nfce)
                configurado = FiscalNoteConfig(m_dm.Sistema(), m_dm.Conexao(), m_dm.QryPropriedade(), *nfe, *nfce)
                                  .LoadConfig(QString::number(emissor.codigo), emissor.cnpj, emissor.uf, QString());
            if (!configurado) {
                motivo = configurado.message();
            } else {
                const TField *uf = ds.FindField(QStringLiteral("MUN_EST"));
                TDadosClientes resposta;
                resposta.DadosClientes(m_consulta,
                                       SomenteNumeros(ds.FieldByName(QStringLiteral("FIL_INF"))->AsString()),
                                       ds.FieldByName(QStringLiteral("FIL_TIP"))->AsString().trimmed(),
                                       uf ? uf->AsString().trimmed() : QString());
                preenchido = m_regras->PoeRespostaCadastro(ds, resposta);
            }
        }
    } catch (const PdvError &) {
        QApplication::restoreOverrideCursor();
        Messages::caughtError();
        return;
    }
    QApplication::restoreOverrideCursor();
    if (!motivo.isEmpty())
        Messages::information(motivo);
    if (preenchido) {
        mostraTipo();
        DBEApelido->setFocus();
        return;
    }
    ConsultaSituacaoCadastral();
}

void TFrmCadFilial::ConsultaSintegraFilial()
{
    if (!editando())
        return;
    TField *ie = CDSCadastro->FieldByName(QStringLiteral("FIL_INE"));
    const QString antes = ie->AsString();
    ConsultaSintegra();
    if (ie->AsString() == antes)
        return;
    ie->SetAsString(SomenteNumeros(ie->AsString()));
    DBEDDD->setFocus();
}

TFrmCadFilialLogo::TFrmCadFilialLogo(QWidget *parent, TFrmDM &dm, int filial)
    : QDialog(parent), m_dm(dm), m_filial(filial)
{
    setObjectName(QStringLiteral("FrmCadFilialLogo"));
    setWindowTitle(QStringLiteral("Logomarca"));
    auto *raiz = new QVBoxLayout(this);
    ImgLogo = new QLabel(this);
    ImgLogo->setObjectName(QStringLiteral("ImgLogo"));
    ImgLogo->setMinimumSize(320, 200);
    ImgLogo->setAlignment(Qt::AlignCenter);
    raiz->addWidget(ImgLogo, 1);
    auto *botoes = new QHBoxLayout;
    BtnInclui = new QPushButton(QStringLiteral("F2-Inclui"), this);
    BtnInclui->setObjectName(QStringLiteral("BtnInclui"));
    BtnExclui = new QPushButton(QStringLiteral("F4-Exclui"), this);
    BtnExclui->setObjectName(QStringLiteral("BtnExclui"));
    BtnCancela = new QPushButton(QStringLiteral("Cancela"), this);
    BtnCancela->setObjectName(QStringLiteral("BtnCancela"));
    for (QPushButton *b : {BtnInclui, BtnExclui, BtnCancela}) {
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    raiz->addLayout(botoes);
    connect(BtnInclui, &QPushButton::clicked, this, &TFrmCadFilialLogo::BtnIncluiClick);
    connect(BtnExclui, &QPushButton::clicked, this, &TFrmCadFilialLogo::BtnExcluiClick);
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);
    EscolheArquivo = [](QWidget *pai) {
        return QFileDialog::getOpenFileName(pai, QString(), QString(),
                                            QStringLiteral("JPG (*.JPG *.jpg);;BMP (*.BMP *.bmp)"));
    };
    le();
}

void TFrmCadFilialLogo::le()
{
    try {
        m_logo = CadFilialRules(m_dm.Conexao()).Logo(m_filial);
    } catch (const PdvError &) {
        m_logo.clear();
        Messages::caughtError();
    }
    mostra();
}

void TFrmCadFilialLogo::mostra()
{
    const QImage imagem = imagemDoBlob(m_logo, m_logo.isEmpty());
    if (imagem.isNull())
        ImgLogo->clear();
    else
        ImgLogo->setPixmap(QPixmap::fromImage(imagem).scaled(ImgLogo->minimumSize(), Qt::KeepAspectRatio));
    BtnInclui->setEnabled(!TemLogo());
    BtnExclui->setEnabled(TemLogo());
}

bool TFrmCadFilialLogo::grava(const QByteArray &logo)
{
    Result<bool> r = true;
    try {
        r = CadFilialRules(m_dm.Conexao()).GravaLogo(m_filial, logo);
    } catch (const PdvError &) {
        Messages::caughtError();
        le();
        return false;
    }
    if (!r)
        Messages::information(r.message());
    le();
    return r.ok();
}

void TFrmCadFilialLogo::BtnIncluiClick()
{
    if (!BtnInclui->isEnabled())
        return;
    const QString arquivo = EscolheArquivo ? EscolheArquivo(this) : QString();
    if (arquivo.isEmpty())
        return;
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        Messages::information(QStringLiteral("Não foi possível abrir o arquivo ") + arquivo);
        return;
    }
    grava(f.readAll());
}

void TFrmCadFilialLogo::BtnExcluiClick()
{
    if (!BtnExclui->isEnabled())
        return;
    if (!Messages::confirm(QStringLiteral("Confirma a Exclusão?")))
        return;
    grava(QByteArray());
}

void TFrmCadFilialLogo::keyPressEvent(QKeyEvent *event)
{
    if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_F2) {
        BtnIncluiClick();
        return;
    }
    if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_F4) {
        BtnExcluiClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

void RegistraTelaCadFilial(TFrmDM &dm, NfeConsultaCadastro &consulta)
{
    TFormulario::RegistrarFabrica(QStringLiteral("TFrmCadFilial"), &TFrmCadFilial::staticMetaObject,
                                  [&dm, &consulta](QWidget *owner, TParametro *parametro) -> QWidget * {
                                      return new TFrmCadFilial(owner, dm, parametro, consulta);
                                  });
}
