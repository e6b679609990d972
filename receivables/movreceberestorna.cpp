/*
 * Shows the payments made on a receivable and lets the operator reverse one or print its receipt.
 * carrega fills m_pagamentos and the table row for row, so the current row number is the index of
 * the payment that atual returns and mostraDetalhes spells out. A reversal passes checks, a
 * confirmation and the operator's identification before Estorna runs, and the list is then read
 * again. Opened with a where clause, the same form is a viewer with the reversal and receipt
 * buttons hidden. The factory registered at the end creates it by class name.
 */
#include <receivables/movreceberestorna.h>

#include <access/informaoperador.h>
#include <cash/servicoscaixa.h>
#include <core/dm.h>
#include <core/formats.h>
#include <core/inifile.h>
#include <core/messages.h>
#include <core/screenhelpers.h>
#include <core/sistema.h>
#include <fiscal/paf/dm_arquivoauxiliar.h>
#include <framework/cadastro.h>
#include <framework/formulario.h>
#include <framework/parametro.h>
#include <platform/ecf/pdvecf.h>
#include <platform/pdverror.h>
#include <receivables/manrecibo.h>
#include <receivables/movreceberbaixa_rules.h>
#include <receivables/servicosreceber.h>

#include <QtCore/QDebug>
#include <QtCore/QScopeGuard>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// Zero still prints digits, so an empty field means that there is nothing to show, not an amount
// of zero.
QString moedaTela(const Currency &v)
{
    return FormatFloat(QStringLiteral("###,##0.00"), v);
}

} // namespace

bool TFrmMovReceberEstorna::ImprimeReciboComoCarne() const
{
    // An option of the installation, kept with the station's other choices.
    const TIniFile ini(m_dm.Sistema().GetPathDataSistema() + QStringLiteral("ZeltoLocal"));
    // A missing entry reads as empty and so counts as no; case and surrounding blanks do not
    // matter.
    return ini.ReadString(QStringLiteral("Recebimento"), QStringLiteral("ImprimeReciboComoCarne"), QString())
               .trimmed()
               .toUpper()
           == QLatin1String("S");
}

TFrmMovReceberEstorna::TFrmMovReceberEstorna(QWidget *owner, TFrmDM &dm, ServicosReceber &servicos,
                                             const ContextoEstorno &contexto, const QString &whereOrigem)
    : TFrmlibFormZelto(owner),
      m_dm(dm),
      m_servicos(servicos),
      m_contexto(contexto),
      m_whereOrigem(whereOrigem),
      m_regras(std::make_unique<MovReceberEstornaRules>(dm, servicos))
{
    setObjectName(QStringLiteral("FrmMovReceberEstorna"));
    setWindowTitle(QStringLiteral("Pagamentos"));
    auto *raiz = new QVBoxLayout(this);
    // The eight headings and the celulas list in carrega must keep the same order, since cells are
    // placed by position.
    DBGPesquisa = new QTableWidget(0, 8, this);
    DBGPesquisa->setObjectName(QStringLiteral("DBGPesquisa"));
    DBGPesquisa->setHorizontalHeaderLabels({QStringLiteral("Caixa"), QStringLiteral("Período baixa"),
                                            QStringLiteral("Lançamento baixa"), QStringLiteral("Pagamento"),
                                            QStringLiteral("Multa"), QStringLiteral("Juro"), QStringLiteral("Desconto"),
                                            QStringLiteral("Valor pagamento")});
    DBGPesquisa->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGPesquisa->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGPesquisa->setEditTriggers(QAbstractItemView::NoEditTriggers);
    raiz->addWidget(DBGPesquisa);
    auto *detalhes = new QTabWidget(this);
    detalhes->setObjectName(QStringLiteral("PagDetalhe"));
    const auto grade = [this](const char *nome, const QStringList &colunas) {
        auto *g = new QTableWidget(0, int(colunas.size()), this);
        g->setObjectName(QLatin1String(nome));
        g->setHorizontalHeaderLabels(colunas);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        return g;
    };
    DBGPagtos = grade("DBGPagtos", {QStringLiteral("Caixa"), QStringLiteral("Período"), QStringLiteral("Lançamento"),
                                    QStringLiteral("Parcela"), QStringLiteral("Valor pagamento"),
                                    QStringLiteral("Multa"), QStringLiteral("Juro"), QStringLiteral("Desconto")});
    DBGCheque = grade("DBGCheque", {QStringLiteral("Número"), QStringLiteral("Valor"), QStringLiteral("Vencimento")});
    detalhes->addTab(DBGPagtos, QStringLiteral("Outros títulos"));
    detalhes->addTab(DBGCheque, QStringLiteral("Cheques"));
    raiz->addWidget(detalhes);
    // The record page: the settlement's entry, what it paid of the title and how.
    auto *ficha = new QGridLayout;
    const auto valor = [this](const char *nome) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(nome));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    LblHistorico = valor("LblHistorico");
    LblHistorico->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    LblTotal = valor("LblTotal");
    auto *baixa = new QGroupBox(QStringLiteral("Baixa"), this);
    auto *lb = new QFormLayout(baixa);
    lb->addRow(QStringLiteral("Histórico"), LblHistorico);
    lb->addRow(QStringLiteral("Total"), LblTotal);
    auto *formas = new QGroupBox(QStringLiteral("Forma de pagamento"), this);
    auto *lf = new QFormLayout(formas);
    const struct {
        QLabel **rotulo;
        const char *nome;
        const char *texto;
    } campos[] = {{&LblDinheiro, "LblDinheiro", "Dinheiro"},
                  {&LblCheque, "LblCheque", "Cheque"},
                  {&LblCartao, "LblCartao", "Cartão"},
                  {&LblTroco, "LblTroco", "Troco"},
                  {&LblPix, "LblPix", "Pix"},
                  {&LblDeposito, "LblDeposito", "Depósito"}};
    for (const auto &c : campos) {
        *c.rotulo = valor(c.nome);
        lf->addRow(QString::fromUtf8(c.texto), *c.rotulo);
    }
    ficha->addWidget(baixa, 0, 0);
    ficha->addWidget(formas, 0, 1);
    raiz->addLayout(ficha);
    // Details follow the current cell. The signal also comes when only the column changes, and the
    // details are then read again.
    connect(DBGPesquisa, &QTableWidget::currentCellChanged, this, [this] { mostraDetalhes(); });
    auto *botoes = new QHBoxLayout;
    ChkIntTecnica = new QCheckBox(QStringLiteral("Intervenção Técnica?"), this);
    ChkIntTecnica->setObjectName(QStringLiteral("ChkIntTecnica"));
    botoes->addWidget(ChkIntTecnica);
    botoes->addStretch();
    BtnGrava = new QPushButton(QStringLiteral("F8-Estorna"), this);
    BtnGrava->setObjectName(QStringLiteral("BtnGrava"));
    BtnImprime = new QPushButton(QStringLiteral("F9-Recibo"), this);
    BtnImprime->setObjectName(QStringLiteral("BtnImprime"));
    BtnCancela = new QPushButton(QStringLiteral("Cancela"), this);
    BtnCancela->setObjectName(QStringLiteral("BtnCancela"));
    // Without autoDefault, Enter does not press a button of the dialog, so a stray Enter does not
    // start a reversal.
    for (QPushButton *b : {BtnGrava, BtnImprime, BtnCancela}) {
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    raiz->addLayout(botoes);
    connect(BtnGrava, &QPushButton::clicked, this, &TFrmMovReceberEstorna::BtnGravaClick);
    connect(BtnImprime, &QPushButton::clicked, this, &TFrmMovReceberEstorna::BtnImprimeClick);
    // Accepted tells the caller that the list got shorter: opened with 3 payments and closed with
    // 2 gives Accepted, 3 and 3 gives Rejected. m_registros therefore keeps the count from opening
    // and is not updated by later reloads.
    connect(BtnCancela, &QPushButton::clicked, this,
            [this] { done(int(m_pagamentos.size()) < m_registros ? QDialog::Accepted : QDialog::Rejected); });
    // A where clause makes this a viewer. Hiding the buttons also takes F8 and F9 out of use,
    // because keyPressEvent does not click hidden ones.
    const bool visao = !m_whereOrigem.isEmpty();
    BtnGrava->setVisible(!visao);
    BtnImprime->setVisible(!visao);
    ChkIntTecnica->setVisible(false);
    try {
        // A fiscal station whose printer does not answer may reverse with technical intervention:
        // nothing then goes to the printer. The receipt goes to the fiscal printer only while it is
        // free; a station without one prints the free receipt on paper.
        const bool fiscal = m_servicos.caixa().arquivoAuxiliar().TipoPDV() == 0;
        if (fiscal && !visao) {
            bool emLinha = false;
            // A printer that throws is treated as one that does not answer; the inner catch keeps
            // the error from skipping the loading of the payments.
            try {
                emLinha = m_dm.ECF() && m_dm.ECF()->EmLinha(1);
            } catch (const std::exception &e) {
                qWarning().noquote() << "Pagamentos: impressora fiscal sem resposta:" << errorText(e);
            }
            ChkIntTecnica->setVisible(!emLinha);
            ChkIntTecnica->setEnabled(!emLinha);
        }
        // Has to be known before carrega, which enables the receipt button only for LIVRE. A
        // station without a fiscal printer counts as free.
        m_estado = fiscal ? m_servicos.caixa().estacao().VerificaEstadoECF() : QStringLiteral("LIVRE");
        carrega();
    } catch (const PdvError &) {
        Messages::caughtError();
    }
    m_registros = int(m_pagamentos.size());
    if (!m_pagamentos.isEmpty())
        DBGPesquisa->selectRow(int(m_pagamentos.size()) - 1);
}

TFrmMovReceberEstorna::~TFrmMovReceberEstorna() = default;

void TFrmMovReceberEstorna::carrega()
{
    m_pagamentos = m_whereOrigem.isEmpty() ? m_regras->Pagamentos(m_contexto.REC_DTA, m_contexto.REC_PER,
                                                                  m_contexto.REC_MCX, m_contexto.REC_COD)
                                           : m_regras->PagamentosDaOrigem(m_whereOrigem);
    DBGPesquisa->setRowCount(int(m_pagamentos.size()));
    for (int i = 0; i < m_pagamentos.size(); ++i) {
        const PagamentoEstorno &p = m_pagamentos.at(i);
        const QStringList celulas{FormatDateTime(QStringLiteral("dd/mm/yyyy"), p.PRE_DTB),
                                  QString::number(p.PRE_PEB),
                                  QString::number(p.PRE_MCB),
                                  FormatDateTime(QStringLiteral("dd/mm/yyyy"), p.PRE_DTP),
                                  moedaTela(p.PRE_MUL),
                                  moedaTela(p.PRE_JUR),
                                  moedaTela(p.PRE_DES),
                                  moedaTela(p.PRE_VLP)};
        for (int c = 0; c < celulas.size(); ++c)
            DBGPesquisa->setItem(i, c, new QTableWidgetItem(celulas.at(c)));
    }
    // Called directly because the current row number can stay the same while the payment behind it
    // changes. With the middle one of three payments gone, row 1 stays current but holds what was
    // row 2, and no signal announces it.
    mostraDetalhes();
    const bool linhas = !m_pagamentos.isEmpty();
    // The permission is asked for only when there are rows. The receipt button has no permission
    // test here, just rows and a free printer.
    BtnGrava->setEnabled(
        linhas && TFrmCadastro::Permite(&m_dm, QStringLiteral("FrmMovReceberEstorna"), QStringLiteral("BtnGrava"), 0));
    BtnImprime->setEnabled(linhas && m_estado == QLatin1String("LIVRE"));
}

void TFrmMovReceberEstorna::mostraDetalhes()
{
    // Everything is cleared first, so an empty selection or a failed query leaves no figures of
    // another payment on screen.
    DBGPagtos->setRowCount(0);
    DBGCheque->setRowCount(0);
    for (QLabel *l : {LblHistorico, LblTotal, LblDinheiro, LblCheque, LblCartao, LblTroco, LblPix, LblDeposito})
        l->clear();
    const PagamentoEstorno *p = atual();
    if (!p)
        return;
    const CashMovement &m = p->movimento;
    LblHistorico->setText(m.MCX_HIS.trimmed());
    LblTotal->setText(moedaTela(m.MCX_VLR));
    LblDinheiro->setText(moedaTela(p->dinheiro()));
    LblCheque->setText(moedaTela(m.MCX_CHQ));
    LblCartao->setText(moedaTela(m.MCX_CRT));
    // No change given leaves the field empty.
    LblTroco->setText(p->troco() > Currency() ? moedaTela(p->troco()) : QString());
    LblPix->setText(moedaTela(m.MCX_PIX));
    LblDeposito->setText(moedaTela(m.MCX_DPT));
    // The labels above come from the payment already in memory; the two tables need further reads,
    // so an error there leaves the labels filled.
    try {
        const QList<PagamentoEstorno> outros = m_regras->OutrosTitulos(*p);
        DBGPagtos->setRowCount(int(outros.size()));
        for (int i = 0; i < outros.size(); ++i) {
            const PagamentoEstorno &o = outros.at(i);
            // Here the amount comes before fine, interest and discount, while the main table has
            // it last.
            const QStringList celulas{FormatDateTime(QStringLiteral("dd/mm/yyyy"), o.PRE_DTA),
                                      QString::number(o.PRE_PER),
                                      QString::number(o.PRE_MCX),
                                      QString::number(o.PRE_REC),
                                      moedaTela(o.PRE_VLP),
                                      moedaTela(o.PRE_MUL),
                                      moedaTela(o.PRE_JUR),
                                      moedaTela(o.PRE_DES)};
            for (int c = 0; c < celulas.size(); ++c)
                DBGPagtos->setItem(i, c, new QTableWidgetItem(celulas.at(c)));
        }
        const QStringList cheques = m_regras->Cheques(*p);
        DBGCheque->setRowCount(int(cheques.size()));
        for (int i = 0; i < cheques.size(); ++i) {
            // Each cheque arrives as one string with its fields joined by '|', and they land in
            // the columns in that order: number, amount, due date.
            const QStringList celulas = cheques.at(i).split(QLatin1Char('|'));
            for (int c = 0; c < celulas.size(); ++c)
                DBGCheque->setItem(i, c, new QTableWidgetItem(celulas.at(c)));
        }
    } catch (const PdvError &) {
        Messages::caughtError();
    }
}

// The pointer goes into m_pagamentos and is valid only until the next carrega. Null stands for no
// current row, as in an empty table, where currentRow gives -1. Row numbers serve as list indexes,
// so sorting the table on its own would return the wrong payment.
const PagamentoEstorno *TFrmMovReceberEstorna::atual() const
{
    const int linha = DBGPesquisa->currentRow();
    return linha >= 0 && linha < m_pagamentos.size() ? &m_pagamentos.at(linha) : nullptr;
}

void TFrmMovReceberEstorna::keyPressEvent(QKeyEvent *event)
{
    QPushButton *botao = event->key() == Qt::Key_F8       ? BtnGrava
                         : event->key() == Qt::Key_F9     ? BtnImprime
                         : event->key() == Qt::Key_Escape ? BtnCancela
                                                          : nullptr;
    // With a modifier, as in Shift+F8, the key goes to the base class. Without one it is consumed
    // even if its button is disabled or hidden. Escape goes through BtnCancela so that the result
    // reflects reversals already made; QDialog's own Escape would give Rejected.
    if (botao && event->modifiers() == Qt::NoModifier) {
        event->accept();
        if (botao->isEnabled() && botao->isVisible())
            botao->click();
        return;
    }
    TFrmlibFormZelto::keyPressEvent(event);
}

void TFrmMovReceberEstorna::BtnGravaClick()
{
    const PagamentoEstorno *p = atual();
    if (!p)
        return;
    // A copy, because carrega replaces the list that p points into, and the dialogs opened on the
    // way run their own event loops.
    const PagamentoEstorno pagamento = *p;
    // A tick counts only while the box is visible, that is when the printer did not answer at
    // opening. With intervention the serial number check is skipped and DepoisDoEstorno is told
    // so.
    const bool intervencao = ChkIntTecnica->isVisible() && ChkIntTecnica->isChecked();
    try {
        // The printer must be the one of this station, unless it is out of the way; the check
        // says itself why not.
        if (!intervencao && m_servicos.caixa().arquivoAuxiliar().TipoPDV() == 0
            && !m_servicos.caixa().arquivoAuxiliar().VerificaNumSerie())
            return;
        if (const Result<> r = m_regras->PodeEstornar(pagamento); !r) {
            Messages::information(r.message());
            return;
        }
        // The wording of the question depends on whether the same settlement also paid other
        // titles.
        const bool outros = !m_regras->OutrosTitulos(pagamento).isEmpty();
        if (!Messages::confirm(MovReceberEstornaRules::Pergunta(outros))) {
            DBGPesquisa->setFocus();
            return;
        }
        TFrmInformaOperador informa(this, m_dm, QStringLiteral("N"));
        if (Messages::execModal(&informa) != QDialog::Accepted)
            return;
        const int operador = informa.EdtOperador->text().trimmed().toInt();
        // The cash movement returned here is what DepoisDoEstorno works from, so that step can
        // only follow a successful reversal.
        const Result<RecordedCashMovement> e = m_regras->Estorna(pagamento, operador, m_contexto.cliente);
        if (!e) {
            Messages::information(e.message());
            // A settlement reversed at another till leaves this list.
            carrega();
            return;
        }
        // A failure here is only reported: Estorna has already returned success, so the list is
        // reloaded either way.
        if (const Result<> depois = m_regras->DepoisDoEstorno(pagamento, e.value(), intervencao); !depois)
            Messages::information(depois.message());
        carrega();
    } catch (const PdvError &) {
        Messages::caughtError();
    }
    DBGPesquisa->setFocus();
}

void TFrmMovReceberEstorna::BtnImprimeClick()
{
    // Unlike in BtnGravaClick the pointer is used directly, since nothing here reloads the list.
    const PagamentoEstorno *p = atual();
    if (!p)
        return;
    try {
        if (m_servicos.caixa().arquivoAuxiliar().TipoPDV() == 0) {
            if (p->movimento.MCX_VLR > Currency()) {
                // Input stays blocked while the printer works. The guard lifts the block on every
                // way out, including an exception, which would otherwise leave the operator locked
                // out.
                BloqueiaEntradaUsuario(true);
                const auto desbloqueia = qScopeGuard([] { BloqueiaEntradaUsuario(false); });
                RelatoriosReceber relatorios(m_dm, m_servicos.caixa());
                // The station's option picks between the booklet layout, which is given the
                // settlement's date, period and entry number, and a management report whose text
                // is built from the payment itself.
                if (ImprimeReciboComoCarne())
                    relatorios.impressao().RGCarne_1(p->PRE_DTB, p->PRE_PEB, p->PRE_MCB, true);
                else
                    m_dm.ECF()->RelatorioGerencial(MovReceberEstornaRules::ReciboGerencial(*p), 1,
                                                   relatorios.impressao().LocalizaGerencial());
            }
        } else {
            // The operator may change any field before printing.
            TFrmManRecibo recibo(this, m_dm, m_servicos.hoje());
            recibo.Preenche(m_regras->ReciboSemImpressora(*p, m_contexto.cliente));
            QApplication::setOverrideCursor(Qt::WaitCursor);
            const auto cursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
            Messages::execModal(&recibo);
        }
    } catch (const PdvError &) {
        Messages::caughtError();
    }
    DBGPesquisa->setFocus();
}

// dm and servicos are captured by reference and must outlive the registration; contexto is copied
// into the factory.
void RegistraTelaMovReceberEstorna(TFrmDM &dm, ServicosReceber &servicos,
                                   const std::function<ContextoEstorno(QWidget *owner)> &contexto)
{
    TFormulario::RegistrarFabrica(QStringLiteral("TFrmMovReceberEstorna"), &TFrmMovReceberEstorna::staticMetaObject,
                                  [&dm, &servicos, contexto](QWidget *owner, TParametro *parametro) -> QWidget * {
                                      // No parameter, or one with an empty clause, opens the
                                      // normal form with the context asked for at that moment.
                                      // With a clause the context stays default and contexto is
                                      // not called, since the clause alone finds the payments.
                                      const QString where = parametro ? parametro->WhereOrigem : QString();
                                      return new TFrmMovReceberEstorna(
                                          owner, dm, servicos, where.isEmpty() ? contexto(owner) : ContextoEstorno(),
                                          where);
                                  });
}
