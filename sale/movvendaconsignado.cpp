#include <sale/movvendaconsignado.h>
#include <platform/relogio.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/formats.h>
#include <core/messages.h>
#include <core/sistema.h>
#include <core/textpage.h>
#include <fiscal/ecf/registrocaixa.h>
#include <framework/cadastro.h>
#include <framework/parametro.h>
#include <platform/pdverror.h>
#include <sale/camposvenda.h>
#include <sale/conestoqueconsignado.h>
#include <sale/extratoremessa.h>
#include <sale/leitorrfid.h>
#include <sale/movvendaconsignadoselcodigobarras.h>
#include <sale/movvendaconsignadoselcodigobarrasaviso.h>

#include <QtCore/QLocale>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

const QString kMsgPerdeSelecao = QStringLiteral("Você perderá a seleção de todos os itens!");

// The hourglass while a look-up or a dialog runs, lifted on every way out.
struct AcertoAmpulheta {
    AcertoAmpulheta() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~AcertoAmpulheta() { QApplication::restoreOverrideCursor(); }
    AcertoAmpulheta(const AcertoAmpulheta &) = delete;
    AcertoAmpulheta &operator=(const AcertoAmpulheta &) = delete;
};

const QLocale &acertoBr()
{
    static const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    return br;
}
QString acertoMoeda(Currency v)
{
    return acertoBr().toString(v.toDouble(), 'f', 2);
}
QString acertoQtde(Currency v, int decimais)
{
    QString t = acertoBr().toString(v.toDouble(), 'f', decimais);
    if (t.contains(acertoBr().decimalPoint())) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(acertoBr().decimalPoint()))
            t.chop(1);
    }
    return t;
}
QString acertoTexto(const TClientDataSet &d, const char *campo)
{
    return d.FieldByName(QLatin1String(campo))->AsString().trimmed();
}
int acertoInteiro(const TClientDataSet &d, const char *campo)
{
    return d.FieldByName(QLatin1String(campo))->AsInteger();
}
Currency acertoValor(const TClientDataSet &d, const char *campo)
{
    return d.FieldByName(QLatin1String(campo))->AsCurrency();
}
QTableWidgetItem *acertoCelula(const QString &t, bool direita = false)
{
    auto *it = new QTableWidgetItem(t);
    it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (direita)
        it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return it;
}
QTableWidgetItem *acertoMarca(bool marcada)
{
    auto *it = new QTableWidgetItem;
    it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    it->setCheckState(marcada ? Qt::Checked : Qt::Unchecked);
    return it;
}

} // namespace

TFrmMovVendaConsignado::TFrmMovVendaConsignado(QWidget *parent, TFrmDM &dm, const QString &parametro,
                                               PortaoVenda *portao)
    : TFrmlibFormZelto(parent),
      m_dm(dm),
      m_parametro(parametro),
      m_portao(portao),
      m_regras(std::make_unique<TMovVendaConsignadoRules>(dm.Conexao(), dm.QryPropriedade(), dm.Sistema()))
{
    setObjectName(QStringLiteral("FrmMovVendaConsignado"));
    setWindowTitle(QStringLiteral("Venda de remessa consignada"));
    m_regras->tela = this;
    m_regras->beep = [](int) { QApplication::beep(); };
    m_regras->setaDireita = [this] {
        QWidget *alvo = QApplication::focusWidget() ? QApplication::focusWidget() : this;
        QApplication::postEvent(alvo, new QKeyEvent(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier));
    };
    m_regras->aviso = [this](const QString &texto) {
        TFrmMovVendaConsignadoSelCodigoBarrasAviso aviso(this, texto, m_dm.Sistema().GetPathData());
        return Messages::execModal(&aviso) == QDialog::Accepted;
    };

    GRBSelecao = new QGroupBox(QStringLiteral("Seleção"), this);
    GRBSelecao->setObjectName(QStringLiteral("GRBSelecao"));
    CBTipo = new QComboBox(GRBSelecao);
    CBTipo->setObjectName(QStringLiteral("CBTipo"));
    CBTipo->addItems({QStringLiteral("CPF"), QStringLiteral("CNPJ"), QStringLiteral("RUC")});
    CBTipo->setEnabled(false);
    EdtSelecao = new QLineEdit(GRBSelecao);
    EdtSelecao->setObjectName(QStringLiteral("EdtSelecao"));
    BtnProcuraSelecao = new QPushButton(QStringLiteral("..."), GRBSelecao);
    BtnProcuraSelecao->setObjectName(QStringLiteral("BtnProcuraSelecao"));
    LblSelecaoRotulo = new QLabel(GRBSelecao);
    LblSelecaoRotulo->setObjectName(QStringLiteral("LblSelecao"));
    EdtRemessa = new QLineEdit(GRBSelecao);
    EdtRemessa->setObjectName(QStringLiteral("EdtRemessa"));
    EdtRemessa->setToolTip(QStringLiteral("Dica: Utilize vírgula para selecionar mais de uma remessa. (Ex: 1,2,3)"));
    CBStatusConsignado = new QComboBox(GRBSelecao);
    CBStatusConsignado->setObjectName(QStringLiteral("CBStatusConsignado"));
    CBStatusConsignado->addItems({QStringLiteral("Ambos"), QStringLiteral("Liberada"), QStringLiteral("Pendente")});
    CBAcerto = new QComboBox(GRBSelecao);
    CBAcerto->setObjectName(QStringLiteral("CBAcerto"));
    CBAcerto->addItems({QStringLiteral("Remessa"), QStringLiteral("Produto")});
    auto *sel = new QGridLayout(GRBSelecao);
    sel->addWidget(CBTipo, 0, 0);
    sel->addWidget(EdtSelecao, 0, 1);
    sel->addWidget(BtnProcuraSelecao, 0, 2);
    sel->addWidget(LblSelecaoRotulo, 0, 3, 1, 3);
    sel->addWidget(new QLabel(QStringLiteral("Remessa"), GRBSelecao), 1, 0);
    sel->addWidget(EdtRemessa, 1, 1);
    sel->addWidget(new QLabel(QStringLiteral("Status"), GRBSelecao), 1, 2);
    sel->addWidget(CBStatusConsignado, 1, 3);
    sel->addWidget(new QLabel(QStringLiteral("Agrupar por"), GRBSelecao), 1, 4);
    sel->addWidget(CBAcerto, 1, 5);
    BtnConsulta = new QPushButton(QStringLiteral("F12-Consulta"), this);
    BtnConsulta->setObjectName(QStringLiteral("BtnConsulta"));

    DBGRemessa = new QTableWidget(0, 10, this);
    DBGRemessa->setObjectName(QStringLiteral("DBGRemessa"));
    DBGRemessa->setHorizontalHeaderLabels({QStringLiteral("S"), QStringLiteral("Remessa"), QStringLiteral("Emissão"),
                                           QStringLiteral("Nota fiscal"), QStringLiteral("Código"),
                                           QStringLiteral("Vendedor"), QStringLiteral("Pauta"), QStringLiteral("Saldo"),
                                           QStringLiteral("Valor total"), QStringLiteral("Status")});
    DBGPesquisa = new QTableWidget(0, 17, this);
    DBGPesquisa->setObjectName(QStringLiteral("DBGPesquisa"));
    for (QTableWidget *g : {DBGRemessa, DBGPesquisa}) {
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setSelectionMode(QAbstractItemView::SingleSelection);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }

    PnlGrade = new QWidget(this);
    PnlGrade->setObjectName(QStringLiteral("PnlGrade"));
    auto *grade = new QGridLayout(PnlGrade);
    grade->addWidget(new QLabel(QStringLiteral("Quantidade"), PnlGrade), 0, 0);
    for (int i = 0; i < 14; ++i) {
        const QString n = CamposVenda::pos2(i + 1);
        LblGrade[size_t(i)] = new QLabel(PnlGrade);
        LblGrade[size_t(i)]->setObjectName(QStringLiteral("GRD_G") + n);
        EdtSaldo[size_t(i)] = new QLineEdit(PnlGrade);
        EdtSaldo[size_t(i)]->setObjectName(QStringLiteral("ETE_Q") + n);
        EdtSaldo[size_t(i)]->setReadOnly(true);
        DBEGrade[size_t(i)] = new QLineEdit(PnlGrade);
        DBEGrade[size_t(i)]->setObjectName(QStringLiteral("DBEGrade") + n);
        DBEGrade[size_t(i)]->setMaxLength(5);
        grade->addWidget(LblGrade[size_t(i)], 0, i + 1);
        grade->addWidget(EdtSaldo[size_t(i)], 1, i + 1);
        grade->addWidget(DBEGrade[size_t(i)], 2, i + 1);
        connect(DBEGrade[size_t(i)], &QLineEdit::editingFinished, this, [this, i] { editaGrade(i + 1); });
    }
    EdtSaldoQtd = new QLineEdit(PnlGrade);
    EdtSaldoQtd->setObjectName(QStringLiteral("ETE_QTD"));
    EdtSaldoQtd->setReadOnly(true);
    DBEQtd = new QLineEdit(PnlGrade);
    DBEQtd->setObjectName(QStringLiteral("DBEQtd"));
    DBEQtd->setMaxLength(5);
    grade->addWidget(EdtSaldoQtd, 1, 15);
    grade->addWidget(DBEQtd, 2, 15);
    connect(DBEQtd, &QLineEdit::editingFinished, this, [this] { editaQtd(); });

    GrpCodBarra = new QGroupBox(QStringLiteral("F11-Código de barras"), this);
    GrpCodBarra->setObjectName(QStringLiteral("GrpCodBarra"));
    EdtCodBarra = new QLineEdit(GrpCodBarra);
    EdtCodBarra->setObjectName(QStringLiteral("EdtCodBarra"));
    EdtCodBarra->setMaxLength(26);
    BtnRFID = new QPushButton(QStringLiteral("RFID"), GrpCodBarra);
    BtnRFID->setObjectName(QStringLiteral("BtnRFID"));
    auto *barra = new QHBoxLayout(GrpCodBarra);
    barra->addWidget(EdtCodBarra);
    barra->addWidget(BtnRFID);
    BtnRFID->setVisible(m_portao
                        && Propriedades(m_dm.QryPropriedade()).texto(QStringLiteral("PRS_RFID")).trimmed()
                               == QLatin1String("S"));

    LblQtde = new QLabel(QStringLiteral("Qtde. acertada"), this);
    LblQtde->setObjectName(QStringLiteral("LblQtde"));
    LblVlr = new QLabel(QStringLiteral("Valor. acertado"), this);
    LblVlr->setObjectName(QStringLiteral("LblVlr"));
    const auto total = [this](const char *nome) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nome));
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
        return e;
    };
    CEQtde = total("CEQtde");
    CEVlr = total("CEVlr");
    CEQtdeAcertada = total("CEQtdeAcertada");
    CEVlrAcertada = total("CEVlrAcertada");

    const auto botao = [this](const QString &texto, const char *nome) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(QLatin1String(nome));
        b->setAutoDefault(false);
        return b;
    };
    BtnIncluiCod = botao(QStringLiteral("F2-Inclui"), "BtnIncluiCod");
    BtnParcial = botao(QStringLiteral("F3-Parcial"), "BtnParcial");
    BtnGravaItem = botao(QStringLiteral("Grava"), "BtnGravaItem");
    BtnCancelaItem = botao(QStringLiteral("Cancela"), "BtnCancelaItem");
    BtnExtrato = botao(QStringLiteral("Extrato"), "BtnExtrato");
    BtnGrava = botao(QStringLiteral("F8-Grava"), "BtnGrava");

    auto *topo = new QHBoxLayout;
    topo->addWidget(GRBSelecao, 1);
    topo->addWidget(BtnConsulta);
    auto *totais = new QHBoxLayout;
    totais->addWidget(new QLabel(QStringLiteral("Quantidade"), this));
    totais->addWidget(CEQtde);
    totais->addWidget(new QLabel(QStringLiteral("Valor"), this));
    totais->addWidget(CEVlr);
    totais->addWidget(LblQtde);
    totais->addWidget(CEQtdeAcertada);
    totais->addWidget(LblVlr);
    totais->addWidget(CEVlrAcertada);
    auto *botoes = new QHBoxLayout;
    for (QPushButton *b : {BtnIncluiCod, BtnParcial, BtnGravaItem, BtnCancelaItem})
        botoes->addWidget(b);
    botoes->addStretch();
    botoes->addWidget(BtnExtrato);
    botoes->addWidget(BtnGrava);
    auto *l = new QVBoxLayout(this);
    l->addLayout(topo);
    l->addWidget(DBGRemessa, 1);
    l->addWidget(DBGPesquisa, 1);
    l->addWidget(PnlGrade);
    l->addWidget(GrpCodBarra);
    l->addLayout(totais);
    l->addLayout(botoes);
    resize(980, 600);

    DBGPesquisa->hide();
    PnlGrade->hide();
    GrpCodBarra->hide();

    connect(EdtSelecao, &QLineEdit::editingFinished, this, &TFrmMovVendaConsignado::EdtSelecaoExit);
    connect(EdtSelecao, &QLineEdit::textEdited, this, [this](const QString &t) { EdtSelecao->setText(t.toUpper()); });
    connect(EdtCodBarra, &QLineEdit::textEdited, this, [this](const QString &t) { EdtCodBarra->setText(t.toUpper()); });
    connect(BtnProcuraSelecao, &QPushButton::clicked, this, &TFrmMovVendaConsignado::BtnProcuraSelecaoClick);
    connect(BtnConsulta, &QPushButton::clicked, this, &TFrmMovVendaConsignado::BtnConsultaClick);
    connect(CBAcerto, &QComboBox::currentIndexChanged, this, [this] {
        if (!LblSelecaoRotulo->text().isEmpty())
            BtnConsultaClick();
    });
    connect(DBGRemessa, &QTableWidget::cellClicked, this, &TFrmMovVendaConsignado::DBGRemessaCellClick);
    connect(DBGPesquisa, &QTableWidget::cellClicked, this, &TFrmMovVendaConsignado::DBGPesquisaCellClick);
    connect(DBGRemessa->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TFrmMovVendaConsignado::DBGRemessaTitleClick);
    connect(DBGPesquisa->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TFrmMovVendaConsignado::DBGPesquisaTitleClick);
    connect(BtnIncluiCod, &QPushButton::clicked, this, &TFrmMovVendaConsignado::BtnIncluiCodClick);
    connect(BtnParcial, &QPushButton::clicked, this, &TFrmMovVendaConsignado::BtnParcialClick);
    connect(BtnGravaItem, &QPushButton::clicked, this, &TFrmMovVendaConsignado::BtnGravaItemClick);
    connect(BtnCancelaItem, &QPushButton::clicked, this, &TFrmMovVendaConsignado::BtnCancelaItemClick);
    connect(BtnGrava, &QPushButton::clicked, this, &TFrmMovVendaConsignado::BtnGravaClick);
    connect(BtnExtrato, &QPushButton::clicked, this, &TFrmMovVendaConsignado::ImprimeExtrato);
    connect(EdtCodBarra, &QLineEdit::returnPressed, this, &TFrmMovVendaConsignado::EdtCodBarraEnter);
    connect(BtnRFID, &QPushButton::clicked, this, &TFrmMovVendaConsignado::BtnRFIDClick);
    for (QWidget *w : GRBSelecao->findChildren<QWidget *>())
        w->installEventFilter(this);
    EdtCodBarra->installEventFilter(this);

    mostraItens();
    mostraTotais();
    atualizaBotoes();
}

TFrmMovVendaConsignado::~TFrmMovVendaConsignado() = default;

QString TFrmMovVendaConsignado::LblSelecao() const
{
    return LblSelecaoRotulo->text();
}

bool TFrmMovVendaConsignado::Executa(const TAcertoVendaTextos &t)
{
    setWindowTitle(t.Caption);
    BtnGrava->setText(t.BtnGrava);
    LblVlr->setText(t.LblVlr);
    LblQtde->setText(t.LblQtde);
    DBGPesquisa->setHorizontalHeaderLabels(
        {QStringLiteral("S"), QStringLiteral("Emissão"), QStringLiteral("Nota fiscal"), QStringLiteral("Status"),
         QStringLiteral("Código"), QStringLiteral("Produto"), QStringLiteral("Quantidade"),
         QStringLiteral("Valor unitário"), QStringLiteral("Valor total"), t.QTD, t.VLR, QStringLiteral("Cod."),
         QStringLiteral("Vendedor"), QStringLiteral("Pauta"), QStringLiteral("Cfop"), QStringLiteral("Apelido"),
         QStringLiteral("Cor")});
    GrpCodBarra->setVisible(t.GrpCodBarraVisivel);
    EdtCodBarra->setEnabled(t.EdtCodBarraHabilitado);
    EdtSelecao->setFocus();
    return Messages::execModal(this) == QDialog::Accepted;
}

bool TFrmMovVendaConsignado::ativo(QWidget *w) const
{
    return w->isVisibleTo(this) && w->isEnabled();
}

void TFrmMovVendaConsignado::focaGrade()
{
    (DBGPesquisa->isVisibleTo(this) ? DBGPesquisa : DBGRemessa)->setFocus();
}

bool TFrmMovVendaConsignado::confirmaNovaConsulta()
{
    if (m_regras->QtdeAcertada() <= Currency())
        return true;
    if (Messages::confirm(QStringLiteral("Deseja realmente fazer uma nova consulta?\n") + kMsgPerdeSelecao))
        return true;
    focaGrade();
    return false;
}

bool TFrmMovVendaConsignado::eventFilter(QObject *watched, QEvent *event)
{
    const bool naSelecao = watched->isWidgetType() && GRBSelecao->isAncestorOf(static_cast<QWidget *>(watched));
    if (naSelecao && event->type() == QEvent::FocusIn && !m_editandoSelecao) {
        // Entering the selection starts a new choice of customer.
        if (!confirmaNovaConsulta())
            return false;
        m_editandoSelecao = true;
        m_regras->Limpa();
        mostraRemessas();
        mostraItens();
        mostraTotais();
        atualizaBotoes();
    } else if (watched == EdtCodBarra && event->type() == QEvent::FocusIn) {
        if (EdtSelecao->text().trimmed().isEmpty()) {
            Messages::information(QStringLiteral("Favor informar o cliente!"));
            EdtSelecao->setFocus();
            return false;
        }
        m_naBarra = true;
        EdtCodBarra->end(false);
        GRBSelecao->setEnabled(false);
        atualizaBotoes();
    } else if (watched == EdtCodBarra && event->type() == QEvent::FocusOut && m_naBarra) {
        m_naBarra = false;
        GRBSelecao->setEnabled(true);
        atualizaBotoes();
        EdtCodBarra->clear();
    }
    return TFrmlibFormZelto::eventFilter(watched, event);
}

void TFrmMovVendaConsignado::EdtSelecaoExit()
{
    if (!m_editandoSelecao || m_regras->EmEdicao() || !GRBSelecao->isEnabled())
        return;
    const QString documento = EdtSelecao->text().trimmed();
    const QString tipo = TMovVendaConsignadoRules::TipoDocumento(documento);
    if (!tipo.isEmpty())
        CBTipo->setCurrentText(tipo);
    if (!documento.isEmpty() && !m_regras->NomeCliente(CBTipo->currentText(), documento).isEmpty())
        CarregaCliente(documento);
    else
        BtnProcuraSelecaoClick();
}

void TFrmMovVendaConsignado::BtnProcuraSelecaoClick()
{
    TParametro p;
    p.Modal = true;
    p.AOwner = this;
    p.Parametro = m_parametro;
    std::unique_ptr<TFrmCadastro> lista;
    {
        AcertoAmpulheta ampulheta;
        lista = EscolheNoCadastro(QStringLiteral("TFrmConEstoqueConsignado"), p);
    }
    if (!lista) {
        EdtSelecao->setFocus();
        return;
    }
    const TClientDataSet &linha = *lista->CDSCadastro;
    CBTipo->setCurrentText(linha.FieldByName(QStringLiteral("ETE_TPC"))->AsString().trimmed());
    auto *consulta = qobject_cast<TFrmConEstoqueConsignado *>(lista.get());
    const TField *remessa = linha.FindField(QStringLiteral("MOI_MOV"));
    if (consulta && consulta->CbxAgrupado && consulta->CbxAgrupado->currentIndex() == 3 && remessa)
        EdtRemessa->setText(remessa->AsString());
    else
        EdtRemessa->clear();
    const QString documento = linha.FieldByName(QStringLiteral("ETE_INC"))->AsString().trimmed();
    lista.reset();
    CarregaCliente(documento);
}

bool TFrmMovVendaConsignado::CarregaCliente(const QString &documento)
{
    const QString nome = m_regras->NomeCliente(CBTipo->currentText(), documento);
    if (nome.isEmpty())
        return false;
    EdtSelecao->setText(documento.trimmed());
    LblSelecaoRotulo->setText(nome);
    m_editandoSelecao = true;
    BtnConsultaClick();
    m_editandoSelecao = false;
    atualizaBotoes();
    return true;
}

void TFrmMovVendaConsignado::BtnConsultaClick()
{
    if (!confirmaNovaConsulta())
        return;
    {
        AcertoAmpulheta ampulheta;
        const bool produto = CBAcerto->currentIndex() == 1;
        m_regras->agrupamento =
            produto ? TMovVendaConsignadoRules::Agrupamento::Produto : TMovVendaConsignadoRules::Agrupamento::Remessa;
        m_regras->status = static_cast<TMovVendaConsignadoRules::Status>(CBStatusConsignado->currentIndex());
        if (!m_regras->Consulta(CBTipo->currentText(), EdtSelecao->text(), EdtRemessa->text()))
            return;
        DBGPesquisa->setVisible(produto);
        PnlGrade->setVisible(produto);
        GrpCodBarra->setVisible(produto);
        EdtCodBarra->setEnabled(true);
        DBGRemessa->setVisible(!produto);
        mostraRemessas();
        mostraItens();
        mostraTotais();
    }
    m_editandoSelecao = false;
    focaGrade();
    atualizaBotoes();
}

void TFrmMovVendaConsignado::mostraRemessas()
{
    TClientDataSet &r = m_regras->CDSRemessa();
    const int atual = r.RecNo();
    DBGRemessa->setRowCount(0);
    for (r.First(); !r.Eof(); r.Next()) {
        const int n = DBGRemessa->rowCount();
        DBGRemessa->insertRow(n);
        DBGRemessa->setItem(n, 0, acertoMarca(acertoInteiro(r, "SELECAO") == 1));
        DBGRemessa->setItem(n, 1, acertoCelula(acertoTexto(r, "MOV_COD"), true));
        DBGRemessa->setItem(
            n, 2,
            acertoCelula(r.FieldByName(QStringLiteral("ETE_DTE"))->AsDate().toString(QStringLiteral("dd/MM/yyyy"))));
        DBGRemessa->setItem(n, 3, acertoCelula(acertoTexto(r, "MOV_NTF"), true));
        DBGRemessa->setItem(n, 4, acertoCelula(acertoTexto(r, "MOV_FUN"), true));
        DBGRemessa->setItem(n, 5, acertoCelula(acertoTexto(r, "FUN_NOM")));
        DBGRemessa->setItem(n, 6, acertoCelula(acertoTexto(r, "PAUTA")));
        DBGRemessa->setItem(n, 7, acertoCelula(acertoQtde(acertoValor(r, "QTDE"), 4), true));
        DBGRemessa->setItem(n, 8, acertoCelula(acertoMoeda(acertoValor(r, "VLRTOTAL")), true));
        DBGRemessa->setItem(n, 9, acertoCelula(acertoTexto(r, "STATUS")));
    }
    if (atual > 0 && atual <= r.RecordCount()) {
        r.SetRecNo(atual);
        DBGRemessa->setCurrentCell(atual - 1, DBGRemessa->currentColumn() < 0 ? 0 : DBGRemessa->currentColumn());
    }
}

void TFrmMovVendaConsignado::mostraItens()
{
    TClientDataSet &d = m_regras->CDSCadastro();
    const int atual = d.RecNo();
    DBGPesquisa->setRowCount(0);
    for (int n = 1; n <= d.RecordCount(); ++n) {
        d.SetRecNo(n);
        const int r = n - 1;
        DBGPesquisa->insertRow(r);
        DBGPesquisa->setItem(r, 0, acertoMarca(acertoInteiro(d, "SELECAO") == 1));
        DBGPesquisa->setItem(
            r, 1,
            acertoCelula(d.FieldByName(QStringLiteral("ETE_DTE"))->AsDate().toString(QStringLiteral("dd/MM/yyyy"))));
        DBGPesquisa->setItem(r, 2, acertoCelula(acertoTexto(d, "MOV_NTF"), true));
        DBGPesquisa->setItem(r, 3, acertoCelula(acertoTexto(d, "STATUS")));
        DBGPesquisa->setItem(r, 4, acertoCelula(acertoTexto(d, "PRO_CCP")));
        DBGPesquisa->setItem(r, 5, acertoCelula(acertoTexto(d, "PRO_NOM")));
        DBGPesquisa->setItem(r, 6, acertoCelula(acertoQtde(acertoValor(d, "ETE_QTD"), 4), true));
        DBGPesquisa->setItem(r, 7, acertoCelula(acertoMoeda(acertoValor(d, "ETE_PRU")), true));
        DBGPesquisa->setItem(r, 8, acertoCelula(acertoMoeda(acertoValor(d, "VALOR")), true));
        DBGPesquisa->setItem(r, 9, acertoCelula(acertoQtde(acertoValor(d, "QTD"), 5), true));
        DBGPesquisa->setItem(r, 10, acertoCelula(acertoMoeda(acertoValor(d, "VLR")), true));
        DBGPesquisa->setItem(r, 11, acertoCelula(acertoTexto(d, "MOV_FUN"), true));
        DBGPesquisa->setItem(r, 12, acertoCelula(acertoTexto(d, "FUN_NOM")));
        DBGPesquisa->setItem(r, 13, acertoCelula(acertoTexto(d, "EPT_NOM")));
        DBGPesquisa->setItem(r, 14, acertoCelula(acertoTexto(d, "NFS_CFO")));
        DBGPesquisa->setItem(r, 15, acertoCelula(acertoTexto(d, "PRO_APE")));
        DBGPesquisa->setItem(r, 16, acertoCelula(acertoTexto(d, "COR_NOM")));
    }
    if (atual > 0 && atual <= d.RecordCount()) {
        d.SetRecNo(atual);
        DBGPesquisa->setCurrentCell(atual - 1, DBGPesquisa->currentColumn() < 0 ? 0 : DBGPesquisa->currentColumn());
    }
    mostraGrade();
}

void TFrmMovVendaConsignado::mostraGrade()
{
    const TClientDataSet &d = m_regras->CDSCadastro();
    const bool linha = !d.IsEmpty();
    const bool edita = m_regras->EmEdicao();
    for (int i = 1; i <= 14; ++i) {
        const QString n = CamposVenda::pos2(i);
        LblGrade[size_t(i - 1)]->setText(linha ? d.FieldByName(QStringLiteral("GRD_G") + n)->AsString().trimmed()
                                               : QString());
        EdtSaldo[size_t(i - 1)]->setText(linha ? d.FieldByName(QStringLiteral("ETE_Q") + n)->AsString() : QString());
        DBEGrade[size_t(i - 1)]->setText(linha ? d.FieldByName(QStringLiteral("Q") + n)->AsString() : QString());
        DBEGrade[size_t(i - 1)]->setEnabled(m_regras->TamanhoHabilitado(i));
    }
    EdtSaldoQtd->setText(linha ? acertoQtde(acertoValor(d, "ETE_QTD"), 4) : QString());
    DBEQtd->setText(linha ? acertoQtde(acertoValor(d, "QTD"), 5) : QString());
    DBEQtd->setEnabled(m_regras->QtdHabilitada());
    PnlGrade->setEnabled(edita);
}

void TFrmMovVendaConsignado::mostraTotais()
{
    const TMovVendaConsignadoRules &r = *m_regras;
    CEQtde->setText(acertoQtde(r.QtdeDisponivel(), 4));
    CEVlr->setText(acertoMoeda(r.VlrDisponivel()));
    CEQtdeAcertada->setText(acertoQtde(r.QtdeAcertada(), 5));
    CEVlrAcertada->setText(acertoMoeda(r.VlrAcertado()));
}

void TFrmMovVendaConsignado::atualizaBotoes()
{
    const bool navega = !m_regras->EmEdicao();
    const bool produto = m_regras->agrupamento == TMovVendaConsignadoRules::Agrupamento::Produto;
    const bool vazio = m_regras->CDSCadastro().IsEmpty();
    const bool livre = !m_editandoSelecao && navega && !m_naBarra;
    BtnIncluiCod->setEnabled(livre && produto);
    BtnParcial->setEnabled(livre && produto && !vazio);
    BtnGrava->setEnabled(livre && m_regras->QtdeAcertada() != Currency());
    BtnGravaItem->setEnabled(!navega);
    BtnExtrato->setEnabled(navega && !vazio);
    BtnCancelaItem->setEnabled(!navega);
    PnlGrade->setEnabled(!navega);
    EdtCodBarra->setEnabled(navega && !vazio);
    BtnRFID->setEnabled(navega && !vazio);
}

void TFrmMovVendaConsignado::ImprimeExtrato()
{
    const bool produto = m_regras->agrupamento == TMovVendaConsignadoRules::Agrupamento::Produto;
    TClientDataSet &origem = produto ? m_regras->CDSCadastro() : m_regras->CDSRemessa();
    if (!origem.Active() || origem.IsEmpty())
        return;
    const int remessa = origem.FieldByName(QStringLiteral("MOV_COD"))->AsInteger();
    try {
        ExtratoRemessa::Executa(m_dm.RDPDocumento(), m_dm.Conexao(), remessa,
                                Propriedades(m_dm.QryPropriedade()).texto(QStringLiteral("FIL_RAZ")).trimmed());
    } catch (const std::exception &) {
        Messages::information(errorText(std::current_exception()));
    }
}

void TFrmMovVendaConsignado::DBGRemessaCellClick(int linha, int coluna)
{
    TClientDataSet &r = m_regras->CDSRemessa();
    if (r.IsEmpty() || linha < 0 || linha >= r.RecordCount())
        return;
    r.SetRecNo(linha + 1);
    if (coluna != 0)
        return;
    if (!m_regras->SelecionaRemessa())
        focaGrade();
    r.SetRecNo(linha + 1);
    mostraRemessas();
    mostraItens();
    mostraTotais();
    atualizaBotoes();
}

void TFrmMovVendaConsignado::DBGPesquisaCellClick(int linha, int coluna)
{
    TClientDataSet &d = m_regras->CDSCadastro();
    if (d.IsEmpty() || linha < 0 || linha >= d.RecordCount() || m_regras->EmEdicao())
        return;
    d.SetRecNo(linha + 1);
    if (coluna == 0 && !m_regras->SelecionaItem())
        focaGrade();
    d.SetRecNo(linha + 1);
    mostraItens();
    mostraTotais();
    atualizaBotoes();
}

void TFrmMovVendaConsignado::DBGRemessaTitleClick(int coluna)
{
    if (coluna != 0 || m_regras->CDSRemessa().IsEmpty())
        return;
    m_regras->SelecionaTodasRemessas();
    mostraRemessas();
    mostraItens();
    mostraTotais();
    atualizaBotoes();
}

void TFrmMovVendaConsignado::DBGPesquisaTitleClick(int coluna)
{
    if (coluna != 0 || m_regras->EmEdicao())
        return;
    if (m_regras->SelecionaTodosItens())
        DBGPesquisa->horizontalHeaderItem(0)->setText(m_regras->TodosItens() ? QStringLiteral("D")
                                                                             : QStringLiteral("S"));
    mostraItens();
    mostraTotais();
    atualizaBotoes();
}

void TFrmMovVendaConsignado::BtnIncluiCodClick()
{
    TMovVendaConsignadoRules &r = *m_regras;
    GRBSelecao->setEnabled(false);
    {
        TFrmMovVendaConsignadoSelCodigoBarras dialogo(this, r);
        dialogo.EdtCodigo->setText(r.CodCCP());
        for (;;) {
            if (Messages::execModal(&dialogo) != QDialog::Accepted)
                break;
            const QString codigo = dialogo.EdtCodigo->text().trimmed();
            if (dialogo.mPRO_CCP) {
                r.Distribui(codigo, dialogo.Tamanhos(), dialogo.Quantidade());
                dialogo.EdtCodigo->clear();
                break;
            }
            if (codigo.isEmpty())
                continue;
            TMovVendaConsignadoRules::Peca peca;
            const bool lido = r.InterpretaCodigo(codigo, peca);
            dialogo.EdtCodigo->clear();
            if (!lido || !r.ConfereAntesDeContar(peca) || !r.ContaPeca(peca))
                break;
            mostraItens();
        }
    }
    mostraItens();
    mostraTotais();
    focaGrade();
    GRBSelecao->setEnabled(true);
    atualizaBotoes();
}

void TFrmMovVendaConsignado::BtnParcialClick()
{
    if (m_regras->CDSCadastro().IsEmpty())
        return;
    m_regras->Parcial();
    DBGPesquisa->setEnabled(false);
    GRBSelecao->setEnabled(false);
    mostraGrade();
    atualizaBotoes();
    for (QLineEdit *e : DBEGrade)
        if (e->isEnabled()) {
            e->setFocus();
            return;
        }
    DBEQtd->setFocus();
}

void TFrmMovVendaConsignado::editaGrade(int tamanho)
{
    QLineEdit *e = DBEGrade[size_t(tamanho - 1)];
    if (!m_regras->EmEdicao() || !e->isEnabled())
        return;
    TClientDataSet &d = m_regras->CDSCadastro();
    d.FieldByName(QStringLiteral("Q") + CamposVenda::pos2(tamanho))->SetAsInteger(e->text().trimmed().toInt());
    m_regras->SaiTamanho();
    mostraGrade();
}

void TFrmMovVendaConsignado::editaQtd()
{
    if (!m_regras->EmEdicao() || !DBEQtd->isEnabled())
        return;
    Currency q;
    if (!TryStrToCurr(DBEQtd->text().trimmed(), &q))
        q = Currency();
    m_regras->CDSCadastro().FieldByName(QStringLiteral("QTD"))->SetAsCurrency(q);
    m_regras->SaiQtd();
    mostraGrade();
}

void TFrmMovVendaConsignado::BtnGravaItemClick()
{
    if (!m_regras->EmEdicao())
        return;
    // What is typed but not yet left counts as left.
    for (int i = 1; i <= 14; ++i)
        editaGrade(i);
    editaQtd();
    m_regras->GravaItem();
    DBGPesquisa->setEnabled(true);
    GRBSelecao->setEnabled(true);
    mostraItens();
    mostraTotais();
    atualizaBotoes();
    focaGrade();
}

void TFrmMovVendaConsignado::BtnCancelaItemClick()
{
    if (!m_regras->EmEdicao())
        return;
    m_regras->CancelaItem();
    DBGPesquisa->setEnabled(true);
    GRBSelecao->setEnabled(true);
    mostraItens();
    mostraTotais();
    atualizaBotoes();
    focaGrade();
}

void TFrmMovVendaConsignado::BtnGravaClick()
{
    if (!BtnGrava->isEnabled())
        return;
    const UsuarioAtual u{m_dm.pUsuarioZelto, m_dm.pUsuariogerente, m_dm.pUsuarioSupervisor};
    RegistroCaixaPaf registro(m_dm);
    if (!DmRules(m_dm.Conexao(), m_dm.QryPropriedade(), u, registro)
             .ValidaCaixaMovimento(m_dm.CDSCaixa(), true, Relogio::hoje()))
        return;
    done(QDialog::Accepted);
}

void TFrmMovVendaConsignado::EdtCodBarraEnter()
{
    const TMovVendaConsignadoRules::Leitura l = m_regras->LeCodigo(EdtCodBarra->text());
    EdtCodBarra->clear();
    switch (l) {
    case TMovVendaConsignadoRules::Leitura::Vazia: focaGrade(); return;
    case TMovVendaConsignadoRules::Leitura::AbreInclusao: BtnIncluiCodClick(); return;
    default: break;
    }
    mostraItens();
    mostraTotais();
    EdtCodBarra->setFocus();
}

void TFrmMovVendaConsignado::BtnRFIDClick()
{
    if (!m_portao)
        return;
    {
        AcertoAmpulheta ampulheta;
        TFrmLeitorRFID leitor(this, m_dm.Conexao(), m_dm.QryPropriedade(), *m_portao, true, QStringLiteral("D"),
                              &m_regras->CDSEpc(), &m_regras->CDSCadastro(), false, QString(), QString());
        if (Messages::execModal(&leitor) == QDialog::Accepted)
            m_regras->LeRfid(leitor.Rules().CDSValidas());
    }
    mostraItens();
    mostraTotais();
    focaGrade();
    atualizaBotoes();
}

void TFrmMovVendaConsignado::keyPressEvent(QKeyEvent *event)
{
    QPushButton *alvo = nullptr;
    switch (event->key()) {
    case Qt::Key_F2: alvo = BtnIncluiCod; break;
    case Qt::Key_F3: alvo = BtnParcial; break;
    case Qt::Key_F8: alvo = BtnGrava; break;
    case Qt::Key_F12:
        if (ativo(GRBSelecao))
            alvo = BtnConsulta;
        break;
    case Qt::Key_F11:
        if (ativo(GrpCodBarra) && EdtCodBarra->isEnabled())
            EdtCodBarra->setFocus();
        event->accept();
        return;
    case Qt::Key_Escape:
        if (EdtCodBarra->hasFocus()) {
            focaGrade();
            event->accept();
            return;
        }
        if (ativo(BtnCancelaItem)) {
            BtnCancelaItem->click();
            event->accept();
            return;
        }
        break;
    default: break;
    }
    if (alvo) {
        if (ativo(alvo)) {
            alvo->setFocus();
            alvo->click();
        }
        event->accept();
        return;
    }
    TFrmlibFormZelto::keyPressEvent(event);
}

void TFrmMovVendaConsignado::done(int r)
{
    if (r != QDialog::Accepted && m_regras->QtdeAcertada() > Currency()
        && !Messages::confirm(QStringLiteral("Deseja realmente sair do acerto consignado?\n") + kMsgPerdeSelecao))
        return;
    TFrmlibFormZelto::done(r);
}
