#include <registrations/conenderecocep.h>
#include <widgets/screenwidgets.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/messages.h>
#include <platform/pdverror.h>
#include <registrations/cadmunicipio.h>
#include <registrations/fiscalcodes.h>

#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

TFrmConEnderecoCEP::TFrmConEnderecoCEP(QWidget *parent, TFrmDM &dm, std::unique_ptr<TPdvCEP> servico)
    : TFrmlibFormZelto(parent),
      m_dm(dm),
      m_regras(std::make_unique<ConEnderecoCEPRules>(dm.Conexao(), std::move(servico)))
{
    setObjectName(QStringLiteral("FrmConEnderecoCEP"));
    setWindowTitle(QStringLiteral("Consulta Endereço CEP"));
    resize(860, 480);
    auto *raiz = new QVBoxLayout(this);
    auto *campos = new QGridLayout;
    EdtCEP = new QLineEdit(this);
    EdtCEP->setObjectName(QStringLiteral("EdtCEP"));
    EdtCEP->setMaxLength(9);
    EdtCEP->setMaximumWidth(110);
    EdtEndereco = new QLineEdit(this);
    EdtEndereco->setObjectName(QStringLiteral("EdtEndereco"));
    EdtEndereco->setMaxLength(60);
    EdtMunicipio = new QLineEdit(this);
    EdtMunicipio->setObjectName(QStringLiteral("EdtMunicipio"));
    EdtMunicipio->setMaximumWidth(90);
    EdtMunicipio->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,7}")), EdtMunicipio));
    BtnMunicipio = new QToolButton(this);
    BtnMunicipio->setObjectName(QStringLiteral("BtnMunicipio"));
    BtnMunicipio->setText(QStringLiteral("..."));
    BtnMunicipio->setFocusPolicy(Qt::NoFocus);
    LblMunicipio = new QLabel(this);
    LblMunicipio->setObjectName(QStringLiteral("LblMunicipio"));
    LblUF = new QLabel(this);
    LblUF->setObjectName(QStringLiteral("LblUF"));
    BtnConsulta = new QPushButton(QStringLiteral("F12-Consulta"), this);
    BtnConsulta->setObjectName(QStringLiteral("BtnConsulta"));
    BtnConsulta->setAutoDefault(false);
    campos->addWidget(new QLabel(QStringLiteral("CEP"), this), 0, 0);
    campos->addWidget(EdtCEP, 1, 0);
    campos->addWidget(new QLabel(QStringLiteral("Endereço"), this), 0, 1);
    campos->addWidget(EdtEndereco, 1, 1);
    campos->addWidget(new QLabel(QStringLiteral("Município"), this), 0, 2, 1, 4);
    campos->addWidget(EdtMunicipio, 1, 2);
    campos->addWidget(BtnMunicipio, 1, 3);
    campos->addWidget(LblMunicipio, 1, 4);
    campos->addWidget(LblUF, 1, 5);
    campos->addWidget(BtnConsulta, 1, 6);
    campos->setColumnStretch(1, 2);
    campos->setColumnStretch(4, 1);
    raiz->addLayout(campos);
    GrdEnderecos = new QTableWidget(0, 6, this);
    GrdEnderecos->setObjectName(QStringLiteral("GrdEnderecos"));
    GrdEnderecos->setHorizontalHeaderLabels({QStringLiteral("CEP"), QStringLiteral("Endereço"),
                                             QStringLiteral("Complemento"), QStringLiteral("Bairro"),
                                             QStringLiteral("Município"), QStringLiteral("UF")});
    GrdEnderecos->setSelectionBehavior(QAbstractItemView::SelectRows);
    GrdEnderecos->setSelectionMode(QAbstractItemView::SingleSelection);
    GrdEnderecos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrdEnderecos->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    GrdEnderecos->verticalHeader()->setVisible(false);
    raiz->addWidget(GrdEnderecos, 1);

    for (QWidget *w : {static_cast<QWidget *>(EdtCEP), static_cast<QWidget *>(EdtMunicipio),
                       static_cast<QWidget *>(GrdEnderecos)})
        w->installEventFilter(this);
    connect(BtnConsulta, &QPushButton::clicked, this, &TFrmConEnderecoCEP::Pesquisa);
    connect(BtnMunicipio, &QToolButton::clicked, this, &TFrmConEnderecoCEP::procuraMunicipio);
    connect(GrdEnderecos, &QTableWidget::cellDoubleClicked, this, [this] {
        if (LinhaAtual())
            accept();
    });
}

TFrmConEnderecoCEP::~TFrmConEnderecoCEP() = default;

const LinhaEnderecoCEP *TFrmConEnderecoCEP::LinhaAtual() const
{
    const int r = GrdEnderecos->currentRow();
    return r >= 0 && r < m_linhas.size() ? &m_linhas.at(r) : nullptr;
}

void TFrmConEnderecoCEP::Pesquisa()
{
    const QString cep = EdtCEP->text().trimmed();
    const int municipio = EdtMunicipio->text().trimmed().toInt();
    if (m_interativo) {
        if (const auto recusa = ConEnderecoCEPRules::ValidaPesquisa(cep, EdtEndereco->text(), municipio)) {
            Messages::information(recusa->texto);
            if (QWidget *w = findChild<QWidget *>(recusa->foco))
                w->setFocus();
            return;
        }
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        m_linhas = m_regras->Pesquisa(cep, EdtEndereco->text(), municipio, LblMunicipio->text(), LblUF->text());
    } catch (const std::exception &) {
        QApplication::restoreOverrideCursor();
        m_linhas.clear();
        mostraLinhas();
        Messages::information(errorText(std::current_exception()));
        return;
    }
    QApplication::restoreOverrideCursor();
    mostraLinhas();
    if (m_interativo && GrdEnderecos->rowCount() > 0)
        GrdEnderecos->setFocus();
}

void TFrmConEnderecoCEP::mostraLinhas()
{
    GrdEnderecos->setRowCount(0);
    GrdEnderecos->setRowCount(int(m_linhas.size()));
    for (int i = 0; i < m_linhas.size(); ++i) {
        const LinhaEnderecoCEP &l = m_linhas.at(i);
        const QString colunas[] = {l.CEP, l.Endereco, l.Complemento, l.Bairro, l.Municipio, l.UF};
        for (int c = 0; c < 6; ++c)
            GrdEnderecos->setItem(i, c, new QTableWidgetItem(colunas[c]));
    }
    if (!m_linhas.isEmpty())
        GrdEnderecos->setCurrentCell(0, 0);
}

void TFrmConEnderecoCEP::FormShow()
{
    TFrmlibFormZelto::FormShow();
    m_interativo = true;
    QWidget *alvo = m_linhas.isEmpty() ? static_cast<QWidget *>(EdtCEP) : static_cast<QWidget *>(GrdEnderecos);
    QTimer::singleShot(0, alvo, [alvo] { alvo->setFocus(); });
}

void TFrmConEnderecoCEP::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F12 && event->modifiers() == Qt::NoModifier) {
        event->accept();
        // The field being left formats itself first.
        BtnConsulta->setFocus();
        Pesquisa();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && GrdEnderecos->hasFocus()) {
        event->accept();
        if (LinhaAtual())
            accept();
        return;
    }
    TFrmlibFormZelto::keyPressEvent(event);
}

bool TFrmConEnderecoCEP::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == EdtCEP && event->type() == QEvent::FocusIn) {
        EdtCEP->setText(ConEnderecoCEPRules::EntraCEP(EdtCEP->text()));
    } else if (watched == EdtCEP && event->type() == QEvent::FocusOut) {
        EdtCEP->setText(ConEnderecoCEPRules::SaiCEP(EdtCEP->text()));
    } else if (watched == EdtMunicipio && event->type() == QEvent::FocusOut && !m_procurando) {
        if (FocoMovidoPeloOperador(static_cast<QFocusEvent *>(event)))
            saiMunicipio();
    } else if (watched == GrdEnderecos && event->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(event);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && LinhaAtual()) {
            accept();
            return true;
        }
    }
    return TFrmlibFormZelto::eventFilter(watched, event);
}

void TFrmConEnderecoCEP::saiMunicipio()
{
    const QString texto = EdtMunicipio->text().trimmed();
    if (texto.isEmpty()) {
        LblMunicipio->clear();
        LblUF->clear();
        return;
    }
    std::optional<QPair<QString, QString>> m;
    try {
        m = m_regras->Municipio(texto.toInt());
    } catch (const std::exception &) {
        Messages::caughtError();
        return;
    }
    if (!m) {
        QTimer::singleShot(0, this, [this] { procuraMunicipio(); });
        return;
    }
    LblMunicipio->setText(m->first);
    LblUF->setText(m->second);
}

void TFrmConEnderecoCEP::procuraMunicipio()
{
    m_procurando = true;
    TFrmCadMunicipio picker(this, m_dm, true);
    const bool ok = Messages::execModal(&picker) == QDialog::Accepted && picker.CDSCadastro->Active()
                 && !picker.CDSCadastro->IsEmpty();
    m_procurando = false;
    if (!ok) {
        EdtMunicipio->setFocus();
        return;
    }
    const TClientDataSet &p = *picker.CDSCadastro;
    EdtMunicipio->setText(QString::number(p.FieldByName(QStringLiteral("MUN_COD"))->AsInteger()));
    LblMunicipio->setText(p.FieldByName(QStringLiteral("MUN_NOM"))->AsString().trimmed());
    LblUF->setText(p.FieldByName(QStringLiteral("MUN_EST"))->AsString().trimmed());
    BtnConsulta->setFocus();
}

TCamposCEP ConsultaCEP(TFrmDM &dm, const QString &cep, QWidget *owner)
{
    TCamposCEP resultado;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TFrmConEnderecoCEP tela(owner, dm, std::make_unique<TPdvCEP>(ConEnderecoCEPRules::ConfiguracaoInstalacao()));
    tela.EdtCEP->setText(ConEnderecoCEPRules::SaiCEP(cep));
    tela.SetInterativo(false);
    tela.Pesquisa();
    QApplication::restoreOverrideCursor();
    const LinhaEnderecoCEP *escolhida = nullptr;
    if (tela.Linhas().size() == 1)
        escolhida = &tela.Linhas().first();
    else if (Messages::execModal(&tela) == QDialog::Accepted)
        escolhida = tela.LinhaAtual();
    if (!escolhida)
        return resultado;
    try {
        resultado = tela.Regras().Toma(*escolhida);
    } catch (const std::exception &) {
        Messages::caughtError();
    }
    return resultado;
}
