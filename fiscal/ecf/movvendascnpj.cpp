/*
 * Runs the screen that turns a range of months, and optionally a choice of customers, into the
 * sales file. Showing it fills both months, the arrows step them, and the selection leaves its SQL
 * condition in mSqlSelecao, which the save then passes to the totals query. The save validates
 * first, queries next and writes only when there are totals; the dialog closes only after a file
 * was written. The rules themselves are in VendasCpfCnpj, so this code handles focus, cursor and
 * messages.
 */
#include <fiscal/ecf/movvendascnpj.h>
#include <platform/relogio.h>

#include <fiscal/ecf/movvendascnpj_rules.h>
#include <fiscal/paf/dm_arquivoauxiliar.h>
#include <fiscal/paf/pdvpaf.h>

#include <core/check.h>
#include <core/dm.h>
#include <core/messages.h>
#include <framework/formulario.h>
#include <framework/selecaoform.h>
#include <widgets/mesanoedit.h>

#include <QtCore/QDate>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

TFrmMovVendasCNPJ::TFrmMovVendasCNPJ(QWidget *aOwner, TFrmDM &dm) : TFrmRelatorio(aOwner, &dm), m_dm(dm)
{
    setObjectName(QStringLiteral("FrmMovVendasCNPJ"));
    setWindowTitle(QStringLiteral("Vendas Identificadas pelo CPF/CNPJ"));
    auto *layout = new QVBoxLayout(ClientArea());
    auto *grp = new QGroupBox(QStringLiteral("Selecione o período"), ClientArea());
    grp->setObjectName(QStringLiteral("GrpSelecao"));
    auto *g = new QGridLayout(grp);
    // The mask fills empty positions with blanks but its slash is fixed, so an untouched edit does
    // not read as an empty text. ValidaPeriodo allows for that.
    auto mes = [grp](const char *nome) {
        auto *e = new QLineEdit(grp);
        e->setObjectName(QLatin1String(nome));
        e->setInputMask(QStringLiteral("99/9999; "));
        return e;
    };
    // The edit and the direction are captured by value because the click comes long after the
    // constructor has returned. The arrow takes no focus itself; Avanca puts it on the edit that
    // was stepped.
    auto seta = [grp, this](Qt::ArrowType tipo, QLineEdit *edit, bool anterior) {
        auto *b = new QToolButton(grp);
        b->setArrowType(tipo);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, [this, edit, anterior] { Avanca(edit, anterior); });
        return b;
    };
    EdtInicial = mes("EdtInicial");
    EdtFinal = mes("EdtFinal");
    UpdInicialAnterior = seta(Qt::LeftArrow, EdtInicial, true);
    UpdInicialProximo = seta(Qt::RightArrow, EdtInicial, false);
    UpdFinalAnterior = seta(Qt::LeftArrow, EdtFinal, true);
    UpdFinalProximo = seta(Qt::RightArrow, EdtFinal, false);
    g->addWidget(new QLabel(QStringLiteral("Mês inicial"), grp), 0, 0);
    g->addWidget(EdtInicial, 0, 1);
    g->addWidget(UpdInicialAnterior, 0, 2);
    g->addWidget(UpdInicialProximo, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("Mês final"), grp), 1, 0);
    g->addWidget(EdtFinal, 1, 1);
    g->addWidget(UpdFinalAnterior, 1, 2);
    g->addWidget(UpdFinalProximo, 1, 3);
    layout->addWidget(grp);
    BtnSelecao = new QPushButton(QStringLiteral("F6-Seleção"), ClientArea());
    BtnSelecao->setObjectName(QStringLiteral("BtnSelecao"));
    BtnSelecao->setFocusPolicy(Qt::NoFocus);
    // Keeps Enter in a month edit from opening the selection.
    BtnSelecao->setAutoDefault(false);
    layout->addWidget(BtnSelecao, 0, Qt::AlignLeft);
    connect(BtnSelecao, &QPushButton::clicked, this, &TFrmMovVendasCNPJ::BtnSelecaoClick);
}

// Each showing puts both months back to the current one, so saving at once covers just that month:
// on 15/03/2024 both read 03/2024. The customer selection is not touched here.
void TFrmMovVendasCNPJ::FormShow()
{
    TFrmRelatorio::FormShow();
    const QString atual = Relogio::hoje().toString(QStringLiteral("MM/yyyy"));
    EdtInicial->setText(atual);
    EdtFinal->setText(atual);
    EdtInicial->setFocus();
}

// Only a conversion error is swallowed; another exception goes on to the caller. The focus is set
// after the try, so it returns to the edit whether or not the month moved.
void TFrmMovVendasCNPJ::Avanca(QLineEdit *edit, bool anterior)
{
    try {
        AvancaMesAnoEdit(edit, anterior);
    } catch (const EConvertError &) {
        // A month half typed stays as it is.
    }
    edit->setFocus();
}

// F6 counts only without Shift, Ctrl or Alt. It goes through the button's click, so key and mouse
// share one path; other keys go to the base form.
void TFrmMovVendasCNPJ::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F6 && event->modifiers() == Qt::NoModifier) {
        event->accept();
        BtnSelecao->click();
        return;
    }
    TFrmRelatorio::FormKeyDown(event);
}

// Opens the selection with the customers last chosen and rebuilds mSqlSelecao from its outcome.
// Cancelling, or a form that fails to open, restores the condition from mSelCliente, so the
// earlier filter stays in force.
void TFrmMovVendasCNPJ::BtnSelecaoClick()
{
    mSqlSelecao.clear();
    // Declared before the form, which receives its address, so that it is destroyed after it.
    TFiltro filtro;
    filtro.SetValor(TipoSelecao::Cliente, mSelCliente);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::unique_ptr<TFrmSelecao> selecao;
    try {
        selecao = std::make_unique<TFrmSelecao>(this, &filtro, m_dm.Conexao());
    } catch (const std::exception &) {
        // Override cursors stack, so the one set above needs exactly one restore on each path, and
        // it comes before the message box opens.
        QApplication::restoreOverrideCursor();
        Messages::caughtError();
        mSqlSelecao = VendasCpfCnpj::CondicaoSelecao(mSelCliente);
        return;
    }
    QApplication::restoreOverrideCursor();
    if (Messages::execModal(selecao.get()) == QDialog::Accepted) {
        const QString lista = selecao->mSelCod(TipoSelecao::Cliente);
        // An accepted empty list gives an empty condition, and the totals then cover every buyer.
        mSqlSelecao = VendasCpfCnpj::CondicaoSelecao(lista);
        if (!lista.trimmed().isEmpty())
            mSelCliente = lista;
    } else {
        mSqlSelecao = VendasCpfCnpj::CondicaoSelecao(mSelCliente);
    }
    // A bold caption tells the operator that a customer filter is active.
    QFont f = BtnSelecao->font();
    f.setBold(!mSqlSelecao.isEmpty());
    BtnSelecao->setFont(f);
    BtnGrava->setFocus();
}

// Validates, totals, writes and signs, in that order. A refused period or an empty result leaves
// the dialog open with the focus on a month edit.
void TFrmMovVendasCNPJ::BtnGravaClick()
{
    VendasCpfCnpj::Campo foco = VendasCpfCnpj::MesInicial;
    const Result<PeriodoMeses> periodo = VendasCpfCnpj::ValidaPeriodo(EdtInicial->text(), EdtFinal->text(), &foco);
    if (!periodo) {
        Messages::information(periodo.message());
        (foco == VendasCpfCnpj::MesFinal ? EdtFinal : EdtInicial)->setFocus();
        return;
    }
    // The cast gives null when the data module's writer is of another type. Writer, printer and
    // auxiliary record are checked together because Grava takes them by reference.
    auto *paf = dynamic_cast<TPdvPAF *>(m_dm.PdvPAF());
    PDV_CHECK(paf && m_dm.ECF() && m_dm.pArquivoAuxiliar(), return);
    // The wait cursor goes back on every way out, an error's included.
    struct Cursor {
        Cursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
        ~Cursor() { QApplication::restoreOverrideCursor(); }
    };
    const QString pasta = PafAuxiliaryFile::DiretorioPAFECF(m_dm.Sistema());
    {
        // Lives only inside this block, so the normal pointer is back before the message boxes
        // below.
        Cursor cursor;
        const QList<TotalComprador> totais = VendasCpfCnpj::Totais(m_dm.Conexao(), periodo.value(), mSqlSelecao);
        if (!totais.isEmpty()) {
            // Uses the branch data already loaded in the data module, and reads it from the
            // database only when there is none.
            const TInformacaoFilial filial = m_dm.pInfFilial()
                                                 ? *m_dm.pInfFilial()
                                                 : PafAuxiliaryFile::InformacaoFilial(m_dm.Conexao(), m_dm.QryPropriedade());
            mArquivo = VendasCpfCnpj::Grava(*paf, *m_dm.ECF(), filial, *m_dm.pArquivoAuxiliar(), totais, periodo.value(),
                                            pasta, VendasCpfCnpj::NomeArquivo(EdtInicial->text(), EdtFinal->text()));
        } else {
            // Drops the path of an earlier save, which the test below would otherwise take for a
            // new file.
            mArquivo.clear();
        }
    }
    if (mArquivo.isEmpty()) {
        Messages::information(QStringLiteral("Sem dados para os filtros informados!"));
        EdtInicial->setFocus();
        return;
    }
    Messages::information(QStringLiteral("Arquivo de Vendas Identificadas pelo CPF/CNPJ gerado com sucesso!\r"
                                         "Arquivo Gerado em: ") +
                          pasta);
    accept();
}

// Registers the screen under its class name so that it can be created by that name. The factory
// keeps a reference to dm, which must therefore outlive the registration; the parameter object is
// ignored.
void RegistraTelaMovVendasCNPJ(TFrmDM &dm)
{
    TFormulario::RegistrarFabrica(QStringLiteral("TFrmMovVendasCNPJ"), &TFrmMovVendasCNPJ::staticMetaObject,
                                  [&dm](QWidget *owner, TParametro *) -> QWidget * {
                                      return new TFrmMovVendasCNPJ(owner, dm);
                                  });
}
