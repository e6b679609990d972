#include "ferwhatsappinstancias.h"

#include <core/messages.h>

#include <QtCore/QScopeGuard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

TFrmFerWhatsAppInstancias::TFrmFerWhatsAppInstancias(std::unique_ptr<TFrmFerWhatsAppInstanciasRules> rules,
                                                     QWidget *parent)
    : QDialog(parent), m_rules(std::move(rules))
{
    setObjectName(QStringLiteral("FrmFerWhatsAppInstancias"));
    setWindowTitle(QStringLiteral("Instancias WhatsApp"));
    auto *layout = new QVBoxLayout(this);
    LblTitulo = new QLabel(QStringLiteral("Gerenciador instancias WhatsApp"), this);
    LblTitulo->setObjectName(QStringLiteral("LblTitulo"));
    layout->addWidget(LblTitulo);
    layout->addWidget(new QLabel(QStringLiteral("Confirme o WhatsApp para envio"), this));
    CbxInstancias = new QComboBox(this);
    CbxInstancias->setObjectName(QStringLiteral("CbxInstancias"));
    layout->addWidget(CbxInstancias);

    // The pages have no tabs: the use chooses the page.
    PgcPaginas = new QStackedWidget(this);
    PgcPaginas->setObjectName(QStringLiteral("PgcPaginas"));
    auto *instancias = new QWidget(PgcPaginas);
    auto *campos = new QFormLayout(instancias);
    auto edit = [instancias](const char *nome) {
        auto *e = new QLineEdit(instancias);
        e->setObjectName(QLatin1String(nome));
        e->setReadOnly(true);
        return e;
    };
    EdtFilial = edit("EdtFilial");
    EdtDescricao = edit("EdtDescricao");
    EdtNumero = edit("EdtNumero");
    EdtNome = edit("EdtNome");
    campos->addRow(QStringLiteral("Filial"), EdtFilial);
    campos->addRow(QStringLiteral("Descrição"), EdtDescricao);
    campos->addRow(QStringLiteral("Número"), EdtNumero);
    campos->addRow(QStringLiteral("Nome"), EdtNome);
    PgcPaginas->addWidget(instancias);
    DBCGAutenticacao = new QTableWidget(0, 6, PgcPaginas);
    DBCGAutenticacao->setObjectName(QStringLiteral("DBCGAutenticacao"));
    DBCGAutenticacao->setHorizontalHeaderLabels({QStringLiteral("Status"), QStringLiteral("Data"),
                                                 QStringLiteral("Nome"), QStringLiteral("Número"),
                                                 QStringLiteral("Tipo"), QString()});
    DBCGAutenticacao->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBCGAutenticacao->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBCGAutenticacao->verticalHeader()->hide();
    PgcPaginas->addWidget(DBCGAutenticacao);
    PgcPaginas->setCurrentIndex(0);
    layout->addWidget(PgcPaginas);

    auto *botoes = new QHBoxLayout;
    BtnConfirmar = new QPushButton(QStringLiteral("Confirma"), this);
    BtnConfirmar->setObjectName(QStringLiteral("BtnConfirmar"));
    BtnConfirmar->setDefault(true);
    BtnCancelar = new QPushButton(QStringLiteral("Cancela"), this);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    botoes->addStretch();
    botoes->addWidget(BtnConfirmar);
    botoes->addWidget(BtnCancelar);
    layout->addLayout(botoes);
    connect(BtnConfirmar, &QPushButton::clicked, this, &TFrmFerWhatsAppInstancias::BtnConfirmarClick);
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(CbxInstancias, &QComboBox::currentIndexChanged, this, &TFrmFerWhatsAppInstancias::CbxInstanciasChange);
    resize(463, 194);
}

TFrmFerWhatsAppInstancias::~TFrmFerWhatsAppInstancias() = default;

void TFrmFerWhatsAppInstancias::FormShow()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    auto restaura = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    const QSignalBlocker bloqueio(CbxInstancias);
    CbxInstancias->clear();
    if (mMovimento > 0) {
        CbxInstancias->addItems(m_rules->InstanciasDoMovimento(mMovimento));
        PgcPaginas->setCurrentWidget(DBCGAutenticacao);
        BtnConfirmar->hide();
        BtnCancelar->setText(QStringLiteral("Fechar"));
        resize(526, 349);
    } else {
        m_instancias = m_rules->Instancias(Instancias);
        for (const TLinhaInstanciaWhatsApp &l : std::as_const(m_instancias))
            CbxInstancias->addItem(l.INSTANCIA_NOME);
    }
    if (CbxInstancias->count() > 0)
        CbxInstancias->setCurrentIndex(0);
    CbxInstanciasChange();
}

void TFrmFerWhatsAppInstancias::CbxInstanciasChange()
{
    if (mMovimento > 0)
        AtualizaAutenticacoes();
    else
        mostraInstancia();
}

void TFrmFerWhatsAppInstancias::mostraInstancia()
{
    const int i = CbxInstancias->currentIndex();
    const TLinhaInstanciaWhatsApp l =
        i >= 0 && i < m_instancias.size() ? m_instancias.at(i) : TLinhaInstanciaWhatsApp();
    EdtFilial->setText(l.FILIAL_NOME);
    EdtDescricao->setText(l.INSTANCIA_APELIDO);
    EdtNumero->setText(l.CONECTADO_NUMERO);
    EdtNome->setText(l.CONECTADO_NOME);
}

void TFrmFerWhatsAppInstancias::AtualizaAutenticacoes()
{
    m_envios = CbxInstancias->currentIndex() < 0 ? QList<TLinhaEnvioWhatsApp>()
                                                 : m_rules->Envios(mMovimento, CbxInstancias->currentText());
    pintaEnvios();
}

void TFrmFerWhatsAppInstancias::pintaEnvios()
{
    DBCGAutenticacao->setRowCount(int(m_envios.size()));
    for (int r = 0; r < m_envios.size(); ++r) {
        const TLinhaEnvioWhatsApp &e = m_envios.at(r);
        const QStringList textos{e.WAU_STS, e.WAU_DTE.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")), e.WAU_APE,
                                 e.WAU_FON, e.WAU_WDT};
        for (int c = 0; c < textos.size(); ++c)
            DBCGAutenticacao->setItem(r, c, new QTableWidgetItem(textos.at(c)));
        const QString status = e.WAU_STS.trimmed().toUpper();
        const bool pendente = status == QLatin1String("PENDENTE");
        DBCGAutenticacao->item(r, 0)->setForeground(status == QLatin1String("SUCESSO") ? Qt::darkGreen
                                                    : pendente                         ? Qt::blue
                                                                                       : Qt::red);
        // Only a pending send can be asked again.
        if (pendente) {
            auto *atualiza = new QToolButton(DBCGAutenticacao);
            atualiza->setObjectName(QStringLiteral("BtnAtualiza"));
            atualiza->setText(QStringLiteral("↻"));
            connect(atualiza, &QToolButton::clicked, this, [this, r] { BtnAtualizaClick(r); });
            DBCGAutenticacao->setCellWidget(r, 5, atualiza);
        } else {
            DBCGAutenticacao->removeCellWidget(r, 5);
        }
    }
}

void TFrmFerWhatsAppInstancias::BtnAtualizaClick(int linha)
{
    if (linha < 0 || linha >= m_envios.size())
        return;
    try {
        if (m_rules->AtualizaEnvio(m_envios[linha]).isEmpty())
            return;
        pintaEnvios();
        Messages::information(QStringLiteral("Atualizado com sucesso!"));
    } catch (const std::exception &) {
        Messages::caughtError();
    }
}

void TFrmFerWhatsAppInstancias::BtnConfirmarClick()
{
    const int i = CbxInstancias->currentIndex();
    if (i < 0 || i >= m_instancias.size())
        return;
    Instancia = m_instancias.at(i).INSTANCIA_NOME;
    accept();
}

QString EscolheInstanciaWhatsApp(FbDatabase &db, const TSistema &sistema, const QString &contrato, int filial,
                                 const QStringList &instancias, const QString &pastaLog)
{
    TFrmFerWhatsAppInstancias form(std::make_unique<TFrmFerWhatsAppInstanciasRules>(
        db, contrato, filial, TControllerApiWhatsApp(TZeltoApiWhatsApp(sistema), pastaLog)));
    form.Instancias = instancias;
    form.FormShow();
    return Messages::execModal(&form) == QDialog::Accepted ? form.Instancia : QString();
}
