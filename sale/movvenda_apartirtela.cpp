/*
 * Puts two buttons of the sale screen to work: one opens a menu of source documents to copy into
 * the sale, the other brings in a DAV. The work is done by TMovVendaIncluiAPartir, which is given
 * this object as its TVisao and calls back through it for document picking, return prices and
 * labels. Control therefore runs from click to rules to these overrides, and the totals are
 * redrawn at the end. The returns and cancel parts are bound to the screen later than this one, so
 * they are looked up at use rather than in the constructor.
 */
#include <sale/movvenda_apartirtela.h>

#include <core/check.h>
#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/messages.h>
#include <core/screenhelpers.h>
#include <framework/formulario.h>
#include <framework/parametro.h>
#include <sale/movvenda.h>
#include <sale/movvenda_apartir.h>
#include <sale/movvenda_devolucao.h>
#include <sale/movvenda_devolucaotela.h>
#include <sale/movvenda_itens.h>
#include <sale/movvendacancela.h>
#include <sale/vendadav.h>

#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

TMovVendaIncluiAPartirTela::TMovVendaIncluiAPartirTela(TFrmMovVenda &tela, TMovVendaItens &itens)
    : QObject(&tela), m_tela(tela), m_itens(itens)
{
    // De finds the object by this exact name, so the two strings must stay equal.
    setObjectName(QStringLiteral("MovVendaIncluiAPartir"));
    // The rules keep a reference to this object as their view, so they must not outlive it; owning
    // them here ensures that.
    m_rules = std::make_unique<TMovVendaIncluiAPartir>(m_tela.Dm(), tela.Rules(), itens, *this);

    PMNInclui = new QMenu(&tela);
    PMNInclui->setObjectName(QStringLiteral("PMNInclui"));
    // The mode is captured by value in each action's slot, so it outlives this local lambda.
    const auto entrada = [this](const char *nome, const QString &texto, int modo) {
        QAction *a = PMNInclui->addAction(texto);
        a->setObjectName(QLatin1String(nome));
        connect(a, &QAction::triggered, this, [this, modo] { IncluiAPartir(modo); });
        return a;
    };
    MenIncluiDevConsignado = entrada("MenIncluiDevConsignado", QStringLiteral("Devolução de remessa consignada (pauta)"), 0);
    MenIncluiVenda = entrada("MenIncluiVenda", QStringLiteral("Valor da venda original"), 1);
    MenIncluiPauta = entrada("MenIncluiPauta", QStringLiteral("Valor de pauta"), 2);
    MenIncluiDevVenda = entrada("MenIncluiDevVenda", QStringLiteral("Devolução de venda (pauta)"), 3);
    MenIncluiTransferencia = entrada("MenIncluiTransferencia", QStringLiteral("Entrada por transferência (pauta)"), 4);
    connect(tela.BtnIncluiAPartir, &QPushButton::clicked, this, &TMovVendaIncluiAPartirTela::BtnApartirClick);
    connect(tela.BtnDAV, &QPushButton::clicked, this, &TMovVendaIncluiAPartirTela::BtnDAVClick);
}

// Defined here, where TVendaDav is a complete type; the header only forward-declares it, and
// unique_ptr needs the full type to delete it.
TMovVendaIncluiAPartirTela::~TMovVendaIncluiAPartirTela() = default;

TMovVendaIncluiAPartirTela *TMovVendaIncluiAPartirTela::De(TFrmMovVenda *tela)
{
    return tela ? tela->findChild<TMovVendaIncluiAPartirTela *>(QStringLiteral("MovVendaIncluiAPartir"),
                                                                Qt::FindDirectChildrenOnly)
                : nullptr;
}

void TMovVendaIncluiAPartirTela::BtnApartirClick()
{
    if (!m_rules->PodeIncluir())
        return;
    const QList<int> modos = TMovVendaIncluiAPartir::ModosOferecidos(
        Propriedades(m_tela.Dm().QryPropriedade()).inteiro(QStringLiteral("PRS_PIVA")));
    // The position in this list is the mode number passed to IncluiAPartir, so the order must
    // match modes 0 to 4.
    const QList<QAction *> acoes{MenIncluiDevConsignado, MenIncluiVenda, MenIncluiPauta, MenIncluiDevVenda,
                                 MenIncluiTransferencia};
    for (int m = 0; m < acoes.size(); ++m)
        acoes.at(m)->setVisible(modos.contains(m));
    if (modos.isEmpty())
        return;
    // Rising from the bottom, over the button.
    QPushButton *b = m_tela.BtnIncluiAPartir;
    const QPoint canto = b->mapToGlobal(QPoint(0, 0));
    // The height is estimated at 18 pixels per offered entry. With the button's corner at (400,
    // 700), 100 wide and 40 high, three entries give x = 300 and y = 700 - 40 - 54 + 50 = 656.
    PMNInclui->popup(QPoint(canto.x() - b->width(), canto.y() - b->height() - 18 * int(modos.size()) + 50));
}

void TMovVendaIncluiAPartirTela::IncluiAPartir(int modo)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        m_rules->IncluiAPartir(modo);
    } catch (const std::exception &) {
        // Override cursors stack, so each exit path pops exactly one; here it goes before the
        // message, which would otherwise show under the wait cursor.
        QApplication::restoreOverrideCursor();
        Messages::caughtError();
        m_tela.HabilitaBotao(QString());
        return;
    }
    QApplication::restoreOverrideCursor();
    // Runs whether or not the rules included anything, as their result is not examined.
    m_tela.AtualizaTotais();
}

void TMovVendaIncluiAPartirTela::BtnDAVClick()
{
    TItemMostrado m;
    try {
        if (!m_rules->ImportaDav(m))
            return;
    } catch (const std::exception &) {
        // Lifts the input block before the message, since an exception may have skipped the
        // release on the normal path.
        BloqueiaEntradaUsuario(false);
        Messages::caughtError();
        return;
    }
    m_tela.LblDescricao->setText(m.descricao);
    m_tela.LblUnidade->setText(m.unidade);
    m_tela.PnlQtde->setText(m.quantidade);
    m_tela.PnlUnitario->setText(m.unitario);
    m_tela.PnlPrecoTotal->setText(m.total);
    m_tela.AtualizaTotais();
    // Written after AtualizaTotais so that this text is the one left showing; an empty total
    // becomes "0,00 ".
    m_tela.PnlTotalCupom->setText(m.totalCupom.isEmpty() ? QStringLiteral("0,00 ") : m.totalCupom);
    m_tela.LblGrade->clear();
}

bool TMovVendaIncluiAPartirTela::ConsultaVendas(const QString &letra, QList<TDocumentoOrigem> &documentos)
{
    // A round trip: the rules ask their view for documents, and the view hands the request back to
    // EscolheVendas of the same rules.
    return m_rules->EscolheVendas(letra, documentos);
}

bool TMovVendaIncluiAPartirTela::TelaDav()
{
    // Built at the first opening and then reused. The cancel part is looked up only that once, so
    // if it is not bound by then, TVendaDav keeps a null pointer for it.
    if (!m_vendaDav) {
        // The item cancel is bound to the screen after this part; it is looked up when needed.
        auto *cancela = m_tela.findChild<TMovVendaCancela *>();
        m_vendaDav =
            std::make_unique<TVendaDav>(m_tela.Dm(), m_tela.Rules(), m_itens, cancela ? &cancela->Rules() : nullptr);
    }
    return AbreEditorDav(&m_tela, QStringLiteral("V"), *m_vendaDav);
}

bool TMovVendaIncluiAPartirTela::CarregaPautaPadrao()
{
    // The counter sale keeps the list chosen when its coupon was opened.
    return true;
}

TPrecoDevolucao TMovVendaIncluiAPartirTela::CarregaPrecoDevolucao(int pro, int grd, int tamanho)
{
    // The returns part is bound after this one: it is looked up when a price is needed.
    TMovVendaDevolucaoTela *devolucao = TMovVendaDevolucaoTela::De(&m_tela);
    // Without a returns part the price list decides.
    if (!devolucao)
        return m_rules->PrecoPauta(pro, grd, tamanho);
    // When the returns part gives no value, the defaults go back: Promocao "N" and Retorno false.
    TPrecoDevolucao p;
    if (const std::unique_ptr<TValorDev> v = devolucao->Devolucao().CarregaPrecoDevolucao(pro, grd, tamanho)) {
        p.Valor = v->Valor;
        p.Promocao = v->Promocao;
        p.Retorno = v->Retorno;
    }
    return p;
}

void TMovVendaIncluiAPartirTela::MostraCliente(const QString &rotulo)
{
    m_tela.LblCliente->setText(rotulo);
    // A filled label leaves the pictures as they are; only clearing the customer hides them.
    if (rotulo.isEmpty())
        for (QLabel *l : {m_tela.IMGAlertaCliente, m_tela.ImgAdverte, m_tela.ImgPreVenda})
            l->hide();
}

void TMovVendaIncluiAPartirTela::AtualizaQtdDevolucao()
{
    if (TMovVendaDevolucaoTela *devolucao = TMovVendaDevolucaoTela::De(&m_tela))
        devolucao->Devolucao().AtualizaQtdDevolucao();
    m_tela.AtualizaTotais();
}

void TMovVendaIncluiAPartirTela::HabilitaBotao()
{
    m_tela.HabilitaBotao(QString());
}

void LigaIncluiAPartir(TFrmMovVenda &tela, TMovVendaItens &itens)
{
    // A repeated call keeps the first object and its connections, so one click never runs twice.
    // The screen, as QObject parent, deletes it.
    if (!TMovVendaIncluiAPartirTela::De(&tela))
        new TMovVendaIncluiAPartirTela(tela, itens);
}
