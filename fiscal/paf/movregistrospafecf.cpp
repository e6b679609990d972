/*
 * Takes the user from the period dialog to a signed register file. TFrmRegistrosPAFECF collects
 * the period and an optional product condition and passes them to GeraRegistrosPAFECF, which
 * checks the services it needs, builds the rules object for the station's mode and runs it in a
 * waiting window. That window starts the work from a timer, moves its gauge at each reported step
 * and keeps the path or the exception for the caller. The dialog closes only when the run reports
 * success.
 */
#include "movregistrospafecf.h"
#include <platform/relogio.h>

#include "dm_arquivoauxiliar.h"
#include "movregistrospafecf_rules.h"
#include "movregistrospafnfce.h"
#include "movregistrospafnfce_rules.h"
#include "pdvpaf.h"

#include <core/check.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/messages.h>
#include <core/screenhelpers.h>
#include <framework/formulario.h>
#include <framework/selecaoform.h>

#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

bool GeraRegistrosPAFECF(QWidget *owner, TFrmDM &dm, PafAuxiliaryFile &auxiliar, const QString &Selecao,
                         const QDate &DTI, const QDate &DTF)
{
    // The cast also gives null when the service is of another type, so both cases are reported as
    // a missing PdvPAF.
    auto *paf = dynamic_cast<TPdvPAF *>(dm.PdvPAF());
    if (!paf)
        PDV_SERVICO_AUSENTE("PdvPAF");
    // The window's failure goes on to the caller; a signed file is told with its full path.
    const auto roda = [](TFrmAguardeRegistrosPAF &dlg) {
        const bool ok = dlg.exec() == QDialog::Accepted;
        // Checked before the result, because a failed run also ends as a plain Rejected and would
        // otherwise look like a cancel.
        if (dlg.Falha())
            std::rethrow_exception(dlg.Falha());
        if (ok)
            Messages::information(QStringLiteral("Arquivo gerado com sucesso em\r")
                                  + QDir::toNativeSeparators(dlg.Caminho()));
        return ok;
    };
    // A value other than "N" takes the NFC-e path, which needs the EAD signer and returns before
    // the printer is asked for.
    if (Propriedades(dm.QryPropriedade()).texto(QStringLiteral("PRS_NFCE")) != QLatin1String("N")) {
        if (!dm.PdvEAD())
            PDV_SERVICO_AUSENTE("PdvEAD");
        const TInformacaoFilial filial = PafAuxiliaryFile::InformacaoFilial(dm.Conexao(), dm.QryPropriedade());
        // The missing branch was told; a file without its establishment is none.
        if (!filial.Ok)
            return false;
        dm.SetInfFilial(std::make_shared<TInformacaoFilial>(filial));
        RegistrosPafNfce rules(dm.writeTransaction(), *paf, *dm.PdvEAD(), dm.QryPropriedade(), filial,
                               PafAuxiliaryFile::DiretorioPAFECF(dm.Sistema()));
        TFrmMovRegistrosPAFNFCe dlg(owner, rules, DTI, DTF, Selecao);
        return roda(dlg);
    }
    if (!dm.ECF())
        PDV_SERVICO_AUSENTE("ECF");
    // The auxiliary data must be readable before the run: the file name, the E3 register and the
    // R01 register are made from it. Without it the answer is false and no window opens.
    const TArquivoAuxiliar registro = auxiliar.ArquivoAuxiliar(1, Currency());
    if (!registro.Ok)
        return false;
    const TInformacaoFilial filial = PafAuxiliaryFile::InformacaoFilial(dm.Conexao(), dm.QryPropriedade());
    // The window keeps a reference to these rules, so they are declared before it and are
    // destroyed after it.
    RegistrosPafEcf rules(dm.writeTransaction(), *paf, *dm.ECF(), dm.QryPropriedade(), registro, filial,
                          PafAuxiliaryFile::DiretorioPAFECF(dm.Sistema()));
    TFrmMovRegistrosPAFECF dlg(owner, rules, Selecao, DTI, DTF);
    return roda(dlg);
}

// Tests the initial date first, so with both fields wrong the message and the focus go to the
// initial one. *foco is written only on failure.
Result<PeriodoRegistros> ValidaPeriodoRegistros(const QString &inicial, const QString &final_, int *foco)
{
    const QString formato = QStringLiteral("dd/MM/yyyy");
    // fromString gives an invalid date for an incomplete field as well as for an impossible day
    // such as 31/02, so both end in the same message.
    PeriodoRegistros p{QDate::fromString(inicial.trimmed(), formato), QDate::fromString(final_.trimmed(), formato)};
    if (!p.inicial.isValid()) {
        *foco = 0;
        return Failure(QStringLiteral("Favor informar a data inicial!"));
    }
    if (!p.final_.isValid()) {
        *foco = 1;
        return Failure(QStringLiteral("Favor informar a data final!"));
    }
    return p;
}

TFrmAguardeRegistrosPAF::TFrmAguardeRegistrosPAF(QWidget *aOwner, const QString &nome, const QString &texto)
    : TFrmRelatorio(aOwner, nullptr)
{
    setObjectName(nome);
    setWindowTitle(QStringLiteral("Aguarde..."));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(420, 150);
    auto *layout = new QVBoxLayout(ClientArea());
    Label1 = new QLabel(texto, ClientArea());
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("AGUARDE"), ClientArea());
    Label2->setObjectName(QStringLiteral("Label2"));
    QFont f = Label2->font();
    f.setBold(true);
    Label2->setFont(f);
    LblStatus = new QLabel(QStringLiteral("Atual: Iniciando "), ClientArea());
    LblStatus->setObjectName(QStringLiteral("LblStatus"));
    Gauge = new QProgressBar(ClientArea());
    Gauge->setObjectName(QStringLiteral("Gauge"));
    // Nine matches the PAF-ECF run: MontaArquivo reports six register types (U, A, P, E, J, R) and
    // GravaEAssina three closing steps. Adding or removing a step there means changing this range.
    Gauge->setRange(0, 9);
    Gauge->setValue(0);
    for (QLabel *l : {Label1, Label2})
        l->setAlignment(Qt::AlignCenter);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addWidget(LblStatus);
    layout->addWidget(Gauge);
    BtnGrava->hide();
    BtnCancela->hide();
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(0);
    connect(Timer1, &QTimer::timeout, this, &TFrmAguardeRegistrosPAF::Timer1Timer);
}

void TFrmAguardeRegistrosPAF::FormShow()
{
    TFrmRelatorio::FormShow();
    Timer1->start();
}

// Runs Monta on the GUI thread, inside the modal loop of exec(). A normal return stores the path
// and accepts; an exception is stored and rejects, so the caller can tell the two apart through
// Falha().
void TFrmAguardeRegistrosPAF::Timer1Timer()
{
    Timer1->stop();
    try {
        m_caminho = Monta([this](const QString &texto) {
            LblStatus->setText(texto);
            // The gauge counts calls and ignores the text; the limit keeps it at its maximum if a
            // builder reports more steps than the range holds.
            Gauge->setValue(qMin(Gauge->value() + 1, Gauge->maximum()));
            // Monta keeps the event loop from running, so the new text is painted at once and
            // waiting events are handled here, with keyboard and mouse input left out.
            repaint();
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (...) {
        // Kept for the caller, which shows and logs it.
        m_falha = std::current_exception();
        reject();
        return;
    }
    accept();
}

TFrmMovRegistrosPAFECF::TFrmMovRegistrosPAFECF(QWidget *aOwner, RegistrosPafEcf &rules, const QString &Selecao,
                                               const QDate &DTI, const QDate &DTF)
    : TFrmAguardeRegistrosPAF(aOwner, QStringLiteral("FrmMovRegistrosPAFECF"),
                              QStringLiteral("Gerando arquivo dos registros do PAF-ECF")),
      m_rules(rules),
      mSelecao(Selecao),
      mDTI(DTI),
      mDTF(DTF)
{
}

// MontaArquivo sets mLocal before it writes the file, so the name can be copied once it returns.
// If it throws, this window's mLocal stays as it was.
QString TFrmMovRegistrosPAFECF::Monta(const std::function<void(const QString &texto)> &status)
{
    const QString caminho = m_rules.MontaArquivo(mSelecao, mDTI, mDTF, status);
    mLocal = m_rules.mLocal;
    return caminho;
}

TFrmRegistrosPAFECF::TFrmRegistrosPAFECF(QWidget *aOwner, TFrmDM &dm, PafAuxiliaryFile &auxiliar)
    : TFrmRelatorio(aOwner, &dm), m_dm(dm), m_auxiliar(auxiliar)
{
    setObjectName(QStringLiteral("FrmRegistrosPAFECF"));
    setWindowTitle(QStringLiteral("Registros do PAF-ECF"));
    resize(330, 220);
    BtnCancela->setText(QStringLiteral("Fecha"));
    auto *layout = new QVBoxLayout(ClientArea());

    RGEstoque = new QGroupBox(QStringLiteral("Estoque"), ClientArea());
    RGEstoque->setObjectName(QStringLiteral("RGEstoque"));
    auto *estoque = new QHBoxLayout(RGEstoque);
    RbEstoqueTotal = new QRadioButton(QStringLiteral("Estoque total"), RGEstoque);
    RbEstoqueTotal->setObjectName(QStringLiteral("RbEstoqueTotal"));
    RbEstoqueParcial = new QRadioButton(QStringLiteral("Estoque parcial"), RGEstoque);
    RbEstoqueParcial->setObjectName(QStringLiteral("RbEstoqueParcial"));
    RbEstoqueTotal->setChecked(true);
    estoque->addWidget(RbEstoqueTotal);
    estoque->addWidget(RbEstoqueParcial);
    layout->addWidget(RGEstoque);

    GrpPeriodo = new QGroupBox(QStringLiteral("Período"), ClientArea());
    GrpPeriodo->setObjectName(QStringLiteral("GrpPeriodo"));
    auto *periodo = new QGridLayout(GrpPeriodo);
    DEInicial = new QLineEdit(GrpPeriodo);
    DEInicial->setObjectName(QStringLiteral("DEInicial"));
    DEFinal = new QLineEdit(GrpPeriodo);
    DEFinal->setObjectName(QStringLiteral("DEFinal"));
    for (QLineEdit *e : {DEInicial, DEFinal}) {
        e->setInputMask(QStringLiteral("99/99/9999"));
        e->installEventFilter(this);
    }
    periodo->addWidget(new QLabel(QStringLiteral("Inicial"), GrpPeriodo), 0, 0);
    periodo->addWidget(new QLabel(QStringLiteral("Final"), GrpPeriodo), 0, 1);
    periodo->addWidget(DEInicial, 1, 0);
    periodo->addWidget(DEFinal, 1, 1);
    layout->addWidget(GrpPeriodo);

    BtnSelecao = new QPushButton(QStringLiteral("F6-Seleção"), ClientArea());
    BtnSelecao->setObjectName(QStringLiteral("BtnSelecao"));
    // Buttons in a Qt dialog are auto-default, so Enter could otherwise press this one.
    BtnSelecao->setAutoDefault(false);
    BtnSelecao->setEnabled(false);
    layout->addWidget(BtnSelecao, 0, Qt::AlignLeft);

    // The two radio buttons exclude each other inside the group box, so this one signal covers a
    // switch in either direction. It is connected after the initial setChecked, so the handler
    // does not run during construction.
    connect(RbEstoqueTotal, &QRadioButton::toggled, this, &TFrmRegistrosPAFECF::RGEstoqueClick);
    connect(BtnSelecao, &QPushButton::clicked, this, &TFrmRegistrosPAFECF::BtnSelecaoClick);
}

void TFrmRegistrosPAFECF::FormShow()
{
    TFrmRelatorio::FormShow();
    const QString hoje = Relogio::hoje().toString(QStringLiteral("dd/MM/yyyy"));
    DEInicial->setText(hoje);
    DEFinal->setText(hoje);
    DEInicial->setFocus();
}

// Both date fields carry this filter, but only leaving the initial one triggers work. The event is
// still passed on, so the field does its own focus handling.
bool TFrmRegistrosPAFECF::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DEInicial && event->type() == QEvent::FocusOut)
        DEInicialExit();
    return TFrmRelatorio::eventFilter(watched, event);
}

// Pulls the final date up to the initial one when the period is reversed: with day 15 as initial
// and day 10 of the same month as final, both become day 15. While either field is not a valid
// date, nothing changes.
void TFrmRegistrosPAFECF::DEInicialExit()
{
    const QDate ini = QDate::fromString(DEInicial->text(), QStringLiteral("dd/MM/yyyy"));
    const QDate fim = QDate::fromString(DEFinal->text(), QStringLiteral("dd/MM/yyyy"));
    if (ini.isValid() && fim.isValid() && ini > fim)
        DEFinal->setText(DEInicial->text());
}

// Going back to total stock drops both the chosen codes and the condition made from them, so an
// earlier partial choice cannot limit the next file.
void TFrmRegistrosPAFECF::RGEstoqueClick()
{
    const bool parcial = RbEstoqueParcial->isChecked();
    BtnSelecao->setEnabled(parcial);
    if (!parcial) {
        mSelProduto.clear();
        mSqlSelecao.clear();
        QFont f = BtnSelecao->font();
        f.setBold(false);
        BtnSelecao->setFont(f);
    }
}

// F6 goes through click(), so it behaves like the mouse. The key is consumed even while the button
// is disabled and does not reach the base class.
void TFrmRegistrosPAFECF::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F6 && event->modifiers() == Qt::NoModifier) {
        event->accept();
        if (BtnSelecao->isEnabled() && BtnSelecao->isVisible())
            BtnSelecao->click();
        return;
    }
    TFrmRelatorio::FormKeyDown(event);
}

// Opens the selection with the earlier codes already filled in. The condition is cleared first and
// rebuilt from mSelProduto, also after a cancel, so cancelling keeps the earlier choice. Bold type
// on the button shows that a condition is in force.
void TFrmRegistrosPAFECF::BtnSelecaoClick()
{
    mSqlSelecao.clear();
    TFiltro filtro;
    filtro.SetValor(TipoSelecao::Produto, mSelProduto);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TFrmSelecao selecao(this, &filtro, m_dm.Conexao());
    QApplication::restoreOverrideCursor();
    if (selecao.exec() == QDialog::Accepted) {
        mSelProduto = selecao.mSelCod(TipoSelecao::Produto);
        mSqlSelecao = RegistrosPafEcf::SelecaoProdutos(mSelProduto);
    } else if (!mSelProduto.isEmpty()) {
        mSqlSelecao = RegistrosPafEcf::SelecaoProdutos(mSelProduto);
    }
    BtnGrava->setFocus();
    QFont f = BtnSelecao->font();
    f.setBold(!mSqlSelecao.isEmpty());
    BtnSelecao->setFont(f);
}

// Validates, runs and closes. A false result or an exception leaves the dialog open with the typed
// period, so the user can try again.
void TFrmRegistrosPAFECF::BtnGravaClick()
{
    int foco = 0;
    const Result<PeriodoRegistros> periodo = ValidaPeriodoRegistros(DEInicial->text(), DEFinal->text(), &foco);
    if (!periodo) {
        Messages::information(periodo.message());
        (foco == 0 ? DEInicial : DEFinal)->setFocus();
        return;
    }
    bool ok = false;
    try {
        ok = GeraRegistrosPAFECF(this, m_dm, m_auxiliar, mSqlSelecao, periodo->inicial, periodo->final_);
    } catch (const std::exception &) {
        // Input is released before the message, because a blocked user could not answer it.
        BloqueiaEntradaUsuario(false);
        Messages::caughtError();
        return;
    }
    if (ok)
        accept();
}

// The factory makes a new window at each call, with the owner it is given. It ignores the
// TParametro argument, so menu parameters do not reach this screen.
void RegistraTelasFiscais(TFrmDM &dm, PafAuxiliaryFile &auxiliar)
{
    TFormulario::RegistrarFabrica(QStringLiteral("TFrmRegistrosPAFECF"), &TFrmRegistrosPAFECF::staticMetaObject,
                                  [&dm, &auxiliar](QWidget *owner, TParametro *) -> QWidget * {
                                      return new TFrmRegistrosPAFECF(owner, dm, auxiliar);
                                  });
}
