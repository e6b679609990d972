#include <fiscal/blocox/ferblocox.h>
#include <platform/relogio.h>

#include <fiscal/blocox/blocox.h>
#include <fiscal/blocox/fertotalizadorespaf.h>

#include <core/clientdataset.h>
#include <core/datasetprovider.h>
#include <core/fbdatabase.h>
#include <core/messages.h>
#include <core/transactionguard.h>
#include <framework/dbedit.h>
#include <framework/dbgrid.h>
#include <framework/formulario.h>
#include <framework/parametro.h>

#include <QtCore/QEvent>
#include <QtCore/QScopeGuard>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>

namespace {

// The first day of the month of ETQ_MES (yyyymm).
const char *const MesDoDocumento = "cast(substring(ETQ_MES from 1 for 4) || '-' || substring(ETQ_MES from 5 for 2) || "
                                   "'-01' as date)";

const char *const Tipos[] = {"Aguardando", "Sucesso", "Erro", "Cancelado"};

} // namespace

TFrmFerBlocoX::TFrmFerBlocoX(QWidget *aOwner, TFrmDM &dm, TParametro *parametro, CriaBlocoX criaDriver)
    : TFrmCadastro(aOwner, &dm, parametro), m_criaDriver(std::move(criaDriver))
{
    monta();
    CriaTela();
}

TFrmFerBlocoX::~TFrmFerBlocoX() = default;

QString TFrmFerBlocoX::SqlEntrada()
{
    const QString mes = QString::fromLatin1(MesDoDocumento);
    return QStringLiteral("select cast('Estoque' as varchar(10)) as TIPO, ETQ_STS as R02_STS, dateadd(1 month to %1) "
                          "as R02_DTE, cast(ETQ_DHT as date) as R02_ERS, ETQ_REC as R02_REC, ETQ_MEN as R02_MEN, "
                          "ETQ_MES, cast(null as integer) as R02_CRO, cast(null as integer) as R02_CRZ, "
                          "cast(case ETQ_STS when 0 then 'Aguardando' when 1 then 'Sucesso' when 2 then 'Erro' "
                          "when 3 then 'Cancelado' end as varchar(10)) as STATUS from ESTOQUEPAF ")
        .arg(mes);
}

QString TFrmFerBlocoX::SqlLista(bool comInicio, bool comFim, bool comStatus)
{
    const QString mes = QString::fromLatin1(MesDoDocumento);
    QString w = QStringLiteral("where (%1 >= :OBRIGACAO ").arg(mes);
    if (comInicio)
        w += QStringLiteral("and dateadd(1 month to %1) >= :INICIO ").arg(mes);
    if (comFim)
        w += QStringLiteral("and dateadd(1 month to %1) <= :FIM ").arg(mes);
    if (comStatus)
        w += QStringLiteral("and ETQ_STS = :STS ");
    w += QStringLiteral(") or (ETQ_STS in (0, 2) and substring(ETQ_MES from 5 for 2) = '12') order by ETQ_MES");
    return SqlEntrada() + w;
}

void TFrmFerBlocoX::monta()
{
    setObjectName(QStringLiteral("FrmFerBlocoX"));
    setWindowTitle(QStringLiteral("Manutenção Bloco X"));
    resize(900, 560);

    auto *selecao = qobject_cast<QHBoxLayout *>(GRBSelecao->layout());
    auto *periodo = new QGroupBox(QStringLiteral("Período"), GRBSelecao);
    periodo->setObjectName(QStringLiteral("GrpPeriodo"));
    auto *lp = new QHBoxLayout(periodo);
    EdtInicio = new QDateEdit(periodo);
    EdtInicio->setObjectName(QStringLiteral("EdtInicio"));
    EdtFim = new QDateEdit(periodo);
    EdtFim->setObjectName(QStringLiteral("EdtFim"));
    for (QDateEdit *d : {EdtInicio, EdtFim}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->installEventFilter(this);
        lp->addWidget(d);
    }
    auto *tipo = new QGroupBox(QStringLiteral("Tipo movimento"), GRBSelecao);
    auto *lt = new QHBoxLayout(tipo);
    CbbTipo = new QComboBox(tipo);
    CbbTipo->setObjectName(QStringLiteral("CbbTipo"));
    CbbTipo->addItem(QStringLiteral("Estoque"));
    CbbTipo->installEventFilter(this);
    lt->addWidget(CbbTipo);
    auto *status = new QGroupBox(QStringLiteral("Status"), GRBSelecao);
    auto *ls = new QHBoxLayout(status);
    CbbStatus = new QComboBox(status);
    CbbStatus->setObjectName(QStringLiteral("CbbStatus"));
    for (const char *t : Tipos)
        CbbStatus->addItem(QString::fromLatin1(t));
    CbbStatus->addItem(QStringLiteral("Todos"));
    CbbStatus->setCurrentIndex(4);
    CbbStatus->installEventFilter(this);
    ls->addWidget(CbbStatus);
    if (selecao) {
        selecao->insertWidget(0, periodo);
        selecao->insertWidget(1, tipo);
        selecao->insertWidget(2, status);
    }

    // The documents are followed here, not edited: the list is a statement of the stock table.
    for (QPushButton *b : {BtnInclui, BtnAltera, BtnExclui, BtnGrava, BtnCancela})
        b->setVisible(false);
    auto *botoes = PnlBotao->layout();
    const auto botao = [&](const char *nome, const char *texto) {
        auto *b = new QPushButton(QString::fromUtf8(texto), PnlBotao);
        b->setObjectName(QLatin1String(nome));
        b->setEnabled(false);
        if (botoes)
            botoes->addWidget(b);
        return b;
    };
    BtnReprocessa = botao("BtnReprocessa", "Reprocessa");
    BtnReenvia = botao("BtnReenvia", "Reenvia");
    BtnConsultaProcessamento = botao("BtnConsultaProcessamento", "Consulta processamento");
    connect(BtnReprocessa, &QPushButton::clicked, this, &TFrmFerBlocoX::BtnReprocessaClick);
    connect(BtnReenvia, &QPushButton::clicked, this, &TFrmFerBlocoX::BtnReenviaClick);
    connect(BtnConsultaProcessamento, &QPushButton::clicked, this, &TFrmFerBlocoX::BtnConsultaProcessamentoClick);

    auto *form = new QFormLayout(TabCadastro);
    const auto somenteLeitura = [&](const char *nome, const char *campo, const char *rotulo) {
        TDBEdit *e = EditorLigado(TabCadastro, CDSCadastro, nome, campo);
        e->setReadOnly(true);
        form->addRow(QString::fromUtf8(rotulo), e);
    };
    somenteLeitura("DBEMovimento", "R02_DTE", "Movimento");
    somenteLeitura("DBEStatus", "STATUS", "Status");
    somenteLeitura("DBETransmissao", "R02_ERS", "Transmissão");
    somenteLeitura("DBERecibo", "R02_REC", "Recibo");
    somenteLeitura("DBETipo", "TIPO", "Tipo");
    MemMensagem = new QPlainTextEdit(TabCadastro);
    MemMensagem->setObjectName(QStringLiteral("MemMensagem"));
    MemMensagem->setReadOnly(true);
    form->addRow(QStringLiteral("Mensagem"), MemMensagem);

    CDSCadastro->AfterOpen = [](TClientDataSet &ds) {
        const QList<QPair<const char *, const char *>> titulos{
            {"TIPO", "Tipo"},         {"R02_STS", " "},     {"R02_DTE", "Movimento"}, {"R02_ERS", "Transmissão"},
            {"R02_REC", "Recibo"},    {"R02_MEN", "Mensagem"}, {"STATUS", "Status"}};
        for (int i = 0; i < ds.FieldCount(); ++i) {
            TField *f = ds.Fields(i);
            f->SetVisible(false);
            for (const auto &[campo, titulo] : titulos)
                if (f->FieldName().compare(QLatin1String(campo), Qt::CaseInsensitive) == 0) {
                    f->SetVisible(true);
                    f->SetDisplayLabel(QString::fromUtf8(titulo));
                }
        }
        // The status column is its icon alone.
        if (TField *s = ds.FindField(QStringLiteral("R02_STS"))) {
            s->SetDisplayWidth(3);
            s->OnGetText = [](const TField &, bool) { return QString(); };
        }
    };
    const QIcon icones[] = {style()->standardIcon(QStyle::SP_BrowserReload),
                            style()->standardIcon(QStyle::SP_DialogApplyButton),
                            style()->standardIcon(QStyle::SP_MessageBoxCritical),
                            style()->standardIcon(QStyle::SP_DialogCancelButton)};
    DBGPesquisa->IconeCelula = [icones](const TClientDataSet &ds, int row, const TField *f) {
        if (!f || f->FieldName() != QLatin1String("R02_STS") || ds.IsEmpty())
            return QIcon();
        const QVariant v = ds.valueAt(row, ds.fieldIndex(QStringLiteral("R02_STS")));
        const int s = v.isNull() ? -1 : v.toInt();
        return s >= 0 && s <= 3 ? icones[s] : QIcon();
    };
    CDSCadastro->OnDataChange = [this](TClientDataSet &, TField *) { DSCadastroDataChange(); };
    CDSCadastro->AfterScroll = [this](TClientDataSet &) { DSCadastroDataChange(); };
}

void TFrmFerBlocoX::FormCreate()
{
    const QDate hoje = Relogio::hoje();
    EdtInicio->setDate(QDate(hoje.year(), hoje.month(), 1));
    EdtFim->setDate(hoje);
    mSqlEntrada = SqlEntrada() + QStringLiteral("where ETQ_MES is null ");
    SQLCadastro = mSqlEntrada;
    GRBSelecao->setVisible(true);
    TFrmCadastro::FormCreate();
}

void TFrmFerBlocoX::FormShow()
{
    TFrmCadastro::FormShow();
    if (m_consultado)
        return;
    m_consultado = true;
    BtnConsulta->click();
}

bool TFrmFerBlocoX::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn
        && (watched == EdtInicio || watched == EdtFim || watched == CbbTipo || watched == CbbStatus)
        && GRBSelecao->property("Tag").toInt() == 0)
        GRBSelecaoEnter();
    return TFrmCadastro::eventFilter(watched, event);
}

void TFrmFerBlocoX::GRBSelecaoEnter()
{
    // A new selection: the list stays empty until F12.
    GRBSelecao->setProperty("Tag", 1);
    if (CDSCadastro->State() == dsEdit || CDSCadastro->State() == dsInsert)
        CDSCadastro->Cancel();
    AbreLista(mSqlEntrada);
    DSCadastroDataChange();
}

void TFrmFerBlocoX::BtnConsultaClick()
{
    TFrmCadastro::BtnConsultaClick();
    const bool comInicio = EdtInicio->date().isValid();
    const bool comFim = EdtFim->date().isValid();
    const int status = CbbStatus->currentIndex();
    const bool comStatus = status >= 0 && status <= 3;
    if (CDSCadastro->State() == dsEdit || CDSCadastro->State() == dsInsert)
        CDSCadastro->Cancel();
    // The dates and the status are bound: nothing typed reaches the statement's text.
    CDSCadastro->SetParam(QStringLiteral("OBRIGACAO"), QDate::fromString(Parametro2.trimmed(), QStringLiteral("MM/dd/yyyy")));
    if (comInicio)
        CDSCadastro->SetParam(QStringLiteral("INICIO"), EdtInicio->date());
    if (comFim)
        CDSCadastro->SetParam(QStringLiteral("FIM"), EdtFim->date());
    if (comStatus)
        CDSCadastro->SetParam(QStringLiteral("STS"), status);
    GRBSelecao->setProperty("Tag", 0);
    AbreLista(SqlLista(comInicio, comFim, comStatus));
    if (DBGPesquisa->isVisible())
        DBGPesquisa->setFocus();
    DSCadastroStateChange();
    DSCadastroDataChange();
}

void TFrmFerBlocoX::DSCadastroDataChange()
{
    const bool linha = CDSCadastro->Active() && !CDSCadastro->IsEmpty() && CDSCadastro->State() == dsBrowse
                       && GRBSelecao->property("Tag").toInt() == 0;
    const TField *s = linha ? CDSCadastro->FindField(QStringLiteral("R02_STS")) : nullptr;
    const int status = s && !s->IsNull() ? s->AsInteger() : -1;
    BtnReenvia->setEnabled(linha && (status == 2 || status == 3));
    BtnReprocessa->setEnabled(linha && status == 2);
    BtnConsultaProcessamento->setEnabled(linha);
    const TField *m = linha ? CDSCadastro->FindField(QStringLiteral("R02_MEN")) : nullptr;
    MemMensagem->setPlainText(m ? m->AsString() : QString());
}

void TFrmFerBlocoX::volta(const QString &tipo, const QDate &movimento)
{
    BtnConsultaClick();
    CDSCadastro->First();
    while (!CDSCadastro->Eof()) {
        if (CDSCadastro->FieldByName(QStringLiteral("TIPO"))->AsString().trimmed() == tipo
            && CDSCadastro->FieldByName(QStringLiteral("R02_DTE"))->AsDateTime().date() == movimento)
            break;
        CDSCadastro->Next();
    }
    if (CDSCadastro->Eof())
        CDSCadastro->First();
    if (PagPrincipal->currentWidget() == TabPesquisa && DBGPesquisa->isVisible())
        DBGPesquisa->setFocus();
}

void TFrmFerBlocoX::BtnConsultaProcessamentoClick()
{
    if (!CDSCadastro->Active() || CDSCadastro->IsEmpty())
        return;
    const QString tipo = CDSCadastro->FieldByName(QStringLiteral("TIPO"))->AsString().trimmed();
    const QDate movimento = CDSCadastro->FieldByName(QStringLiteral("R02_DTE"))->AsDateTime().date();
    const QString recibo = CDSCadastro->FieldByName(QStringLiteral("R02_REC"))->AsString();
    {
        const std::unique_ptr<TBlocoX> driver = m_criaDriver ? m_criaDriver(this) : nullptr;
        if (!driver)
            return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto volta = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        if (tipo == QLatin1String("Estoque"))
            driver->ConsultarProcArquivoMensal(recibo, CDSCadastro->FieldByName(QStringLiteral("ETQ_MES"))->AsString());
        else
            driver->ConsultarProcArquivoReducaoZ(recibo, Parametro, CDSCadastro->FieldByName(QStringLiteral("R02_CRO"))->AsInteger(),
                                                 CDSCadastro->FieldByName(QStringLiteral("R02_CRZ"))->AsInteger());
    }
    volta(tipo, movimento);
    Messages::information(QStringLiteral("Consulta realizada com sucesso!"));
}

void TFrmFerBlocoX::BtnReenviaClick()
{
    if (!CDSCadastro->Active() || CDSCadastro->IsEmpty())
        return;
    const QString tipo = CDSCadastro->FieldByName(QStringLiteral("TIPO"))->AsString().trimmed();
    const QDate movimento = CDSCadastro->FieldByName(QStringLiteral("R02_DTE"))->AsDateTime().date();
    const std::unique_ptr<TBlocoX> driver = m_criaDriver ? m_criaDriver(this) : nullptr;
    if (!driver)
        return;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto cursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        FbDatabase &conexao = DspCadastro->Database();
        if (tipo == QLatin1String("Estoque")) {
            TransactionGuard g(conexao);
            FbStatement st(g.transaction(), QStringLiteral("delete from ESTOQUEPAF where ETQ_MES = ?"));
            st.setParam(0, CDSCadastro->FieldByName(QStringLiteral("ETQ_MES"))->AsString());
            st.execute();
            st.close();
            g.commit();
            driver->VerificaEstoque(false);
        } else {
            // The document is written again by the next check.
            TransactionGuard g(conexao);
            FbStatement st(g.transaction(), QStringLiteral("update RELATORIOR02 set R02_REC = null, R02_STS = 'N' "
                                                           "where R02_NFE = ? and R02_CRO = ? and R02_CRZ = ?"));
            st.setParam(0, Parametro);
            st.setParam(1, CDSCadastro->FieldByName(QStringLiteral("R02_CRO"))->AsInteger());
            st.setParam(2, CDSCadastro->FieldByName(QStringLiteral("R02_CRZ"))->AsInteger());
            st.execute();
            st.close();
            g.commit();
            driver->VerificaReducaoZ();
        }
    }
    volta(tipo, movimento);
}

void TFrmFerBlocoX::BtnReprocessaClick()
{
    if (!CDSCadastro->Active() || CDSCadastro->IsEmpty())
        return;
    InputRequest pedido;
    pedido.caption = QStringLiteral("Reprocessamento de arquivo");
    pedido.prompt = QStringLiteral("Informe o motivo:");
    const InputReply resposta = Messages::input(pedido);
    const QString motivo = resposta.accepted ? resposta.text.trimmed() : QString();
    if (motivo.isEmpty())
        return Messages::information(QStringLiteral("Obrigatório informar o motivo do reprocessamento!"));
    const QString tipo = CDSCadastro->FieldByName(QStringLiteral("TIPO"))->AsString().trimmed();
    const QDate movimento = CDSCadastro->FieldByName(QStringLiteral("R02_DTE"))->AsDateTime().date();
    const std::unique_ptr<TBlocoX> driver = m_criaDriver ? m_criaDriver(this) : nullptr;
    if (!driver)
        return;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto cursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        driver->ReprocessaArquivo(CDSCadastro->FieldByName(QStringLiteral("R02_REC"))->AsString(), motivo);
        if (tipo == QLatin1String("Estoque"))
            driver->VerificaEstoque(false);
        else
            driver->VerificaReducaoZ();
    }
    volta(tipo, movimento);
}

void RegistraTelasBlocoX(TFrmDM &dm, CriaBlocoX criaDriver, std::function<QString()> serieImpressora)
{
    TFormulario::RegistrarFabrica(QStringLiteral("TFrmFerBlocoX"), &TFrmFerBlocoX::staticMetaObject,
                                  [&dm, criaDriver](QWidget *owner, TParametro *p) -> QWidget * {
                                      return new TFrmFerBlocoX(owner, dm, p, criaDriver);
                                  });
    RegistraTelaTotalizadoresPAF(dm, std::move(serieImpressora));
}
