/*
 * Builds the carrier registration screen on top of TFrmCadParceiro and leaves its decisions to
 * CadTransportadoraRules. Both constructors run inicia, which creates the rules and ties them to
 * the dataset, before CriaTela. Leaving the inscription and checking a save both pass the dataset
 * to the rules, together with whether a record is being inserted. Refusals come back as values,
 * and for the inscription this screen shows the message and chooses where the focus goes.
 */
#include <registrations/cadtransportadora.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/messages.h>
#include <framework/dbedit.h>
#include <framework/formulario.h>

#include <QtWidgets/QComboBox>

TFrmCadTransportadora::TFrmCadTransportadora(QWidget *aOwner, TFrmDM &dm, TParametro *parametro)
    : TFrmCadParceiro(aOwner, dm, parametro)
{
    inicia();
    CriaTela();
}

TFrmCadTransportadora::TFrmCadTransportadora(QWidget *aOwner, TFrmDM &dm, bool modal, const QString &paramer,
                                             const QString &paramer2)
    : TFrmCadParceiro(aOwner, dm, modal, paramer, paramer2)
{
    inicia();
    CriaTela();
}

TFrmCadTransportadora::~TFrmCadTransportadora() = default;

void TFrmCadTransportadora::inicia()
{
    // The rules come first: monta receives them by reference, and regras() dereferences this
    // pointer without a check.
    m_regras = std::make_unique<CadTransportadoraRules>(m_dm.Conexao());
    setObjectName(QStringLiteral("FrmCadTransportadora"));
    setWindowTitle(QStringLiteral("Transportadoras"));
    SQLCadastro = CadTransportadoraRules::SQLLista();
    monta(*m_regras, QStringLiteral("TRANSPORTADORA"), CadTransportadoraRules::Tipos(), true);
    CDSCadastro->OnNewRecord = [this](TClientDataSet &ds) { m_regras->NovoRegistro(ds); };
}

void TFrmCadTransportadora::saiInscricao()
{
    Result<QString> r = QString();
    try {
        r = m_regras->SaiInscricao(*CDSCadastro, CDSCadastro->State() == dsInsert);
    } catch (const std::exception &) {
        Messages::caughtError();
        return;
    }
    // SaiInscricao may have padded, stripped or cleared TSP_INF, so the editor is refreshed on a
    // refusal as well as on success.
    DBEInscricao->Refresh();
    if (!r) {
        Messages::information(r.message());
        // A duplicate opens kind and number again from the kind; a wrong number stays to fix.
        if (r.message().endsWith(QStringLiteral(" Já Cadastrado para outra Transportadora!"))) {
            DBCTipo->setEnabled(true);
            DBEInscricao->setEnabled(true);
            focaDepois(DBCTipo);
        } else {
            focaDepois(DBEInscricao);
        }
        return;
    }
    if (!r.value().isEmpty())
        focaDepois(findChild<QWidget *>(r.value()));
}

std::optional<RecusaParceiro> TFrmCadTransportadora::validaGravacao()
{
    return m_regras->ValidaGravacao(*CDSCadastro, CDSCadastro->State() == dsInsert);
}

void RegistraTelaCadTransportadora(TFrmDM &dm)
{
    // The factory keeps a reference to dm, so dm must outlive every opening of the screen through
    // it.
    TFormulario::RegistrarFabrica(QStringLiteral("TFrmCadTransportadora"), &TFrmCadTransportadora::staticMetaObject,
                                  [&dm](QWidget *owner, TParametro *parametro) -> QWidget * {
                                      return new TFrmCadTransportadora(owner, dm, parametro);
                                  });
}
