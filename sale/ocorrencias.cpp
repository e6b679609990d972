/*
 * Shows a list of occurrences and closes with OK or Cancel to tell the caller whether to go on.
 * The constructor hides the continue and release buttons, the caller reveals what it needs, and
 * FormShow then settles whether the release is enabled. The release button passes the setting
 * PRS_PDMC and the object from SetLiberacao to TOcorrenciasRules::Libera, which decides the steps.
 * TLiberacaoOcorrenciasVenda carries out those steps for a sale, with its permission, customer
 * dialog and authorization gate.
 */
#include <sale/movvendapagtoclientebloq.h>
#include <sale/ocorrencias.h>
#include <sale/servicosvenda.h>
#include <sale/vendaemcurso.h>

#include <access/senhagerenteautorizacao_rules.h>
#include <core/check.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/messages.h>
#include <core/textpage.h>

#include <QtGui/QFont>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TFrmOcorrencias::TFrmOcorrencias(QWidget *parent, TFrmDM &dm) : TFrmlibFormZelto(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("FrmOcorrencias"));
    setWindowTitle(QStringLiteral("Ocorrências"));
    MemOcorrencia = new QPlainTextEdit(this);
    MemOcorrencia->setObjectName(QStringLiteral("MemOcorrencia"));
    MemOcorrencia->setReadOnly(true);
    QFont courier(QStringLiteral("Courier"));
    // The style hint asks for another typewriter font where Courier is missing, so that columns in
    // the lines still align.
    courier.setStyleHint(QFont::TypeWriter);
    MemOcorrencia->setFont(courier);
    const auto botao = [this](const char *nome, const QString &texto) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(QLatin1String(nome));
        b->setAutoDefault(false);
        return b;
    };
    BtnFecha = botao("BtnFecha", QStringLiteral("Fecha"));
    BtnConfirma = botao("BtnConfirma", QStringLiteral("F8-Continua"));
    // Hidden explicitly, which is the flag that isHidden reports to the key handling.
    BtnConfirma->setVisible(false);
    BtnImprime = botao("BtnImprime", QStringLiteral("F9-Imprime"));
    BtnLibera = botao("BtnLibera", QStringLiteral("F7-Libera"));
    BtnLibera->setVisible(false);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(BtnImprime);
    botoes->addStretch();
    // Without "F8-Continua" the release takes its place.
    botoes->addWidget(BtnConfirma);
    botoes->addWidget(BtnLibera);
    botoes->addWidget(BtnFecha);
    auto *l = new QVBoxLayout(this);
    l->addWidget(MemOcorrencia);
    l->addLayout(botoes);
    resize(640, 360);
    connect(BtnFecha, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnConfirma, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnImprime, &QPushButton::clicked, this, &TFrmOcorrencias::BtnImprimeClick);
    connect(BtnLibera, &QPushButton::clicked, this, &TFrmOcorrencias::BtnLiberaClick);
}

void TFrmOcorrencias::FormShow()
{
    TFrmlibFormZelto::FormShow();
    const QString pdmc = Propriedades(m_dm.QryPropriedade()).texto(QStringLiteral("PRS_PDMC"));
    // isHidden tells whether the button itself was hidden, whatever the state of the dialog, so
    // the caller must reveal the button before the dialog is shown.
    BtnLibera->setEnabled(!BtnLibera->isHidden() && TOcorrenciasRules::LiberaHabilitado(pdmc));
}

void TFrmOcorrencias::BtnLiberaClick()
{
    // With no release set there is nothing to ask, and the dialog closes with Cancel.
    PDV_CHECK(m_liberacao, reject(); return );
    const QString pdmc = Propriedades(m_dm.QryPropriedade()).texto(QStringLiteral("PRS_PDMC"));
    // OK only after every step released: a refused release must not let the caller go on.
    if (TOcorrenciasRules::Libera(pdmc, *m_liberacao))
        accept();
    else
        reject();
}

void TFrmOcorrencias::BtnImprimeClick()
{
    // The document belongs to the data module and is borrowed by reference, so its options are set
    // again for each printing, before it is opened.
    TTextPageDocument &doc = m_dm.RDPDocumento();
    try {
        doc.Opcoes().colunas = 80;
        doc.Opcoes().linhasPorPolegada = 6;
        doc.Opcoes().preview = true;
        doc.Opcoes().captionSetup = windowTitle();
        doc.Opcoes().captionPreview = windowTitle();
        doc.Abrir();
        // The split keeps blank lines, so the paper follows the screen; an empty memo still gives
        // one empty line and thus one page.
        TOcorrenciasRules::Imprime(doc, MemOcorrencia->toPlainText().split(QLatin1Char('\n')), windowTitle());
        doc.Fechar();
    } catch (const std::exception &) {
        // The document is discarded before the message box opens; the dialog stays up and printing
        // can be tried again.
        doc.Descarta();
        Messages::information(errorText(std::current_exception()));
    }
}

void TFrmOcorrencias::FormKeyDown(QKeyEvent *event)
{
    QPushButton *atalho = nullptr;
    switch (event->key()) {
    case Qt::Key_F7: atalho = BtnLibera; break;
    case Qt::Key_F8: atalho = BtnConfirma; break;
    case Qt::Key_F9: atalho = BtnImprime; break;
    case Qt::Key_Escape: atalho = BtnFecha; break;
    default: break;
    }
    if (atalho) {
        event->accept();
        // click() already ignores a disabled button but not a hidden one, hence the second test. A
        // key whose button is unavailable is still consumed and does not reach the base form.
        if (atalho->isEnabled() && !atalho->isHidden())
            atalho->click();
        return;
    }
    TFrmlibFormZelto::FormKeyDown(event);
}

// Keeps the references and the parent pointer without owning them; they must outlive this object.
TLiberacaoOcorrenciasVenda::TLiberacaoOcorrenciasVenda(QWidget *pai, TFrmDM &dm, PortaoVenda &portao,
                                                       VendaEmCurso &venda)
    : m_pai(pai), m_dm(dm), m_portao(portao), m_venda(venda)
{
}

bool TLiberacaoOcorrenciasVenda::AutorizaVenda(const QString &titulo, const QString &tipo)
{
    // The leading :: reaches the free function; without it the lookup would stop at this
    // two-parameter member.
    return ::AutorizaVenda(m_dm, titulo, tipo);
}

bool TLiberacaoOcorrenciasVenda::LiberaCliente()
{
    TFrmMovVendaPagtoClienteBloq liberacao(m_pai, m_dm.Conexao());
    return Messages::execModal(&liberacao) == QDialog::Accepted;
}

bool TLiberacaoOcorrenciasVenda::AutorizaOperacao(const QString &chave, int tipo, const QString &descricao)
{
    // The summary is taken at the moment of the request, and the gate gets the sale's own list to
    // note the release in.
    return m_portao.autorizaOperacao(chave, tipo, descricao, m_venda.GetResumoVenda(), &m_venda.mOcorrenciaSenha);
}
