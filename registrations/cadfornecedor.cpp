/*
 * Drives the supplier form: it wires the inscription box, passes each decision to m_regras and
 * turns the answers into messages, focus moves or a switch to another record. Both constructors
 * run inicia() and then CriaTela(). Pressing change stores the record's kind and number in
 * m_tipoAntes and m_numeroAntes, and saiInscricao() hands them to the rules when the box is left.
 * Deleting asks the rules first and reaches the base form only without a refusal.
 */
#include <registrations/cadfornecedor.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/messages.h>
#include <framework/cadastro_rules.h>
#include <framework/dbedit.h>
#include <framework/formulario.h>

#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>

TFrmCadFornecedor::TFrmCadFornecedor(QWidget *aOwner, TFrmDM &dm, TParametro *parametro)
    : TFrmCadParceiro(aOwner, dm, parametro)
{
    // inicia() comes first because it creates m_regras, which regras() dereferences without a null
    // check.
    inicia();
    CriaTela();
}

TFrmCadFornecedor::TFrmCadFornecedor(QWidget *aOwner, TFrmDM &dm, bool modal, const QString &paramer,
                                     const QString &paramer2)
    : TFrmCadParceiro(aOwner, dm, modal, paramer, paramer2)
{
    inicia();
    CriaTela();
}

TFrmCadFornecedor::~TFrmCadFornecedor() = default;

void TFrmCadFornecedor::inicia()
{
    // The rules are created before monta(), which receives them by reference.
    m_regras = std::make_unique<CadFornecedorRules>(m_dm.Conexao());
    setObjectName(QStringLiteral("FrmCadFornecedor"));
    setWindowTitle(QStringLiteral("Fornecedores"));
    SQLCadastro = CadFornecedorRules::SQLLista();
    monta(*m_regras, QStringLiteral("FORNECEDOR"), CadFornecedorRules::Tipos(), false);
    CDSCadastro->OnNewRecord = [](TClientDataSet &ds) { CadFornecedorRules::NovoRegistro(ds); };
    // The number goes in as its digits, so a CNPJ typed or pasted with dots and slash fits the
    // column's 14 characters.
    connect(DBEInscricao, &QLineEdit::textEdited, DBEInscricao, [this](const QString &t) {
        // Typing "12.345" leaves "12345" in the box. A box with an input mask is left alone, since
        // the mask's own separators are part of its text.
        QString digitos;
        for (const QChar c : t)
            if (c.isDigit())
                digitos += c;
        if (digitos == t || !DBEInscricao->inputMask().isEmpty())
            return;
        // setText() does not emit textEdited, so the signal is sent by hand for the other
        // listeners to see the cleaned text. This handler then runs once more, finds only digits
        // and returns, which ends the recursion.
        DBEInscricao->setText(digitos);
        emit DBEInscricao->textEdited(digitos);
    });
}

bool TFrmCadFornecedor::eventFilter(QObject *watched, QEvent *event)
{
    // The number is typed as it comes, dots and slash included; the kind follows it on leaving.
    if (watched == DBEInscricao && event->type() == QEvent::FocusIn)
        if (TField *f = CDSCadastro->FindField(QStringLiteral("FOR_INF"))) {
            // The base filter runs first, so the empty mask set afterwards is the one that stays
            // while the operator types. Its result is still what the filter returns.
            const bool r = TFrmCadParceiro::eventFilter(watched, event);
            f->SetEditMask(QString());
            DBEInscricao->Refresh();
            return r;
        }
    return TFrmCadParceiro::eventFilter(watched, event);
}

// Carries out what SaiInscricao() decided. An exception from the rules is reported and ends the
// step with the screen as it was.
void TFrmCadFornecedor::saiInscricao()
{
    using Acao = SaidaInscricaoFornecedor::Acao;
    SaidaInscricaoFornecedor s;
    try {
        s = m_regras->SaiInscricao(*CDSCadastro, CDSCadastro->State() == dsInsert, m_tipoAntes, m_numeroAntes);
    } catch (const std::exception &) {
        Messages::caughtError();
        return;
    }
    // Kind and number are shown again before the outcome is looked at, because the rules may have
    // changed both fields, also when they refuse: a normalised number or the restored old values.
    mostraTipo();
    DBEInscricao->Refresh();
    if (s.acao == Acao::Recusa) {
        Messages::information(s.texto);
        focaDepois(DBEInscricao);
        return;
    }
    if (s.acao == Acao::AbreExistente) {
        // The supplier exists: its record is opened for change instead of a second one.
        CadastroRules::Cancela(*CDSCadastro);
        DSCadastroStateChange();
        if (CDSCadastro->Locate(QStringLiteral("FOR_TIP;FOR_INF"), {s.tipo, s.numero})) {
            // The change starts from the event loop, after the handling of the focus change has
            // finished, and only if the button is enabled by then.
            QTimer::singleShot(0, this, [this] {
                if (BtnAltera->isEnabled())
                    BtnAlteraClick();
            });
        } else {
            // Locate() searches the rows of the dataset; a supplier stored in the table but not
            // among them gets the message and the search page instead.
            Messages::information(s.texto);
            SetPaginaPesquisa();
        }
        return;
    }
    if (!s.foco.isEmpty())
        focaDepois(findChild<QWidget *>(s.foco));
}

std::optional<RecusaParceiro> TFrmCadFornecedor::validaGravacao()
{
    return m_regras->ValidaGravacao(*CDSCadastro, CDSCadastro->State() == dsInsert);
}

QString TFrmCadFornecedor::nomeFantasiaConsulta(const QString &fantasia, const QString &razao) const
{
    return CadFornecedorRules::NomeFantasiaConsulta(fantasia, razao);
}

QWidget *TFrmCadFornecedor::focoAposConsulta() const { return DBEInscricaoEstadual; }

QWidget *TFrmCadFornecedor::focoInclusao() const { return DBEInscricao; }

void TFrmCadFornecedor::BtnAlteraClick()
{
    // The values are taken before the base form starts the edit. SaiInscricao() compares against
    // them to tell an untouched inscription from a changed one, and puts them back on a refusal.
    if (CDSCadastro->Active() && !CDSCadastro->IsEmpty()) {
        m_tipoAntes = CDSCadastro->FieldByName(QStringLiteral("FOR_TIP"))->AsString().trimmed();
        m_numeroAntes = CDSCadastro->FieldByName(QStringLiteral("FOR_INF"))->AsString().trimmed();
    }
    TFrmCadParceiro::BtnAlteraClick();
}

void TFrmCadFornecedor::BtnExcluiClick()
{
    if (!CDSCadastro->Active() || CDSCadastro->IsEmpty())
        return;
    // A failing query also stops the deletion: without an answer on payables and products the base
    // form is not called.
    std::optional<QString> recusa;
    try {
        recusa = m_regras->RecusaExclusao(CDSCadastro->FieldByName(QStringLiteral("FOR_TIP"))->AsString(),
                                          CDSCadastro->FieldByName(QStringLiteral("FOR_INF"))->AsString());
    } catch (const std::exception &) {
        Messages::caughtError();
        return;
    }
    if (recusa) {
        Messages::information(*recusa);
        return;
    }
    TFrmCadParceiro::BtnExcluiClick();
}

void RegistraTelaCadFornecedor(TFrmDM &dm)
{
    // The factory keeps a reference to dm, so dm must outlive every form opened through it.
    TFormulario::RegistrarFabrica(QStringLiteral("TFrmCadFornecedor"), &TFrmCadFornecedor::staticMetaObject,
                                  [&dm](QWidget *owner, TParametro *parametro) -> QWidget * {
                                      return new TFrmCadFornecedor(owner, dm, parametro);
                                  });
}
