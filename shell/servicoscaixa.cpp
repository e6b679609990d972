/*
 * Serves the till's screens by passing their requests to the fiscal services, the data module or a
 * selection screen. The object holds references only, so the data module and the fiscal services
 * must outlive it. Choosers answer false when nothing was picked and fill the caller's record only
 * after a choice. Notes and Pix charges are worked on through the data module's connection.
 */
#include <shell/servicoscaixa.h>

#include <QtWidgets/QApplication>
#include <fiscal/paf/movestoquediario.h>
#include <payment/controllerpix.h>

#include <cash/movcaixa_origem_rules.h>
#include <fiscal/consoles/movnotafiscalnfce.h>
#include <fiscal/notas/nfe_geranota.h>
#include <registrations/cadcliente.h>
#include <shell/notavenda.h>
#include <shell/servicosfiscais.h>
#include <shell/telaspendentes.h>

#include <access/informaoperador_rules.h>

#include <access/senhagerenteautorizacao_rules.h>
#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/messages.h>
#include <framework/cadastro.h>
#include <framework/parametro.h>

#include <QtCore/QDateTime>
#include <QtCore/QDebug>
#include <receivables/notapromissoria.h>

EcfStation &ServicosCaixaPrograma::estacao() { return m_fiscais.estacao(); }

PafAuxiliaryFile &ServicosCaixaPrograma::arquivoAuxiliar() { return m_fiscais.arquivoAuxiliar(); }

bool ServicosCaixaPrograma::pedeSenhaGerente(const QString &titulo) { return PedeSenhaGerente(m_dm, titulo); }

void ServicosCaixaPrograma::abreEstoqueDiario(const QDateTime &dataHoraECF)
{
    // The screen works in the data module's write transaction; its parent is null when no window
    // of the program is active.
    TFrmMovEstoqueDiario::Executa(QApplication::activeWindow(), dataHoraECF, m_dm.writeTransaction());
}

bool ServicosCaixaPrograma::selecionaPlano(QWidget *owner, PlanoEscolhido &escolhido)
{
    TParametro parametro;
    parametro.Modal = true;
    parametro.AOwner = owner;
    const std::unique_ptr<TFrmCadastro> lista = EscolheNoCadastro(QStringLiteral("TFrmCadPlano"), parametro);
    if (!lista)
        return false;
    // The chosen plan is the list's current record. The dataset belongs to the list, which dies on
    // return, so the values are copied out here.
    const TClientDataSet &ds = *lista->CDSCadastro;
    escolhido.PLA_COD = ds.FieldByName(QStringLiteral("PLA_COD"))->AsInteger();
    escolhido.PLA_NOM = ds.FieldByName(QStringLiteral("PLA_NOM"))->AsString().trimmed();
    escolhido.PLA_TIP = ds.FieldByName(QStringLiteral("PLA_TIP"))->AsString().trimmed();
    return true;
}

bool ServicosCaixaPrograma::selecionaCliente(QWidget *owner, ClienteCheque &escolhido)
{
    // A local record takes the choice, so a cancelled selection leaves the caller's data as it
    // was.
    ClienteEscolhidoCadastro c;
    if (!EscolheCliente(owner, m_dm, QString(), c))
        return false;
    escolhido.CLI_TIP = c.CLI_TIP;
    escolhido.CLI_INF = c.CLI_INF;
    escolhido.CLI_RAZ = c.CLI_RAZ;
    return true;
}

bool ServicosCaixaPrograma::selecionaVendedor(QWidget *, VendedorEscolhido &escolhido)
{
    FuncionarioEscolhido f;
    if (!escolheFuncionario(true, false, f))
        return false;
    escolhido.FUN_COD = f.FUN_COD;
    escolhido.FUN_NOM = f.FUN_NOM;
    return true;
}

void ServicosCaixaPrograma::imprimeNotaPromissoria(int periodo, int caixa, const QDate &data)
{
    // The date moves to the front here, while period and till keep their order; both are int, so
    // swapping them would still compile.
    TNotaPromissoria(m_dm.Conexao(), m_dm.QryPropriedade()).Imprime(nullptr, data, periodo, caixa);
}

void ServicosCaixaPrograma::abreNotaFiscal(const QString &modelo, int NFS_COD)
{
    // Model "65" ends here; any other model, "55" included, falls through to the log entry and the
    // notice.
    if (modelo == QLatin1String("65"))
        return CarregaNFCeAplicativoProprio(m_dm, m_fiscais.emissaoNFCe(), QString::number(NFS_COD), QStringLiteral("2"));
    qWarning().noquote() << "Caixa: a tela da NF-e não está neste programa; nota" << NFS_COD << "não aberta.";
    Messages::information(TelasPendentes::aviso(QStringLiteral("Nota fiscal eletrônica")));
}

int ServicosCaixaPrograma::verificaCamposNota(const QString &modelo, const VerificacaoNotaCaixa &dados)
{
    qWarning().noquote() << "Caixa: sem conferência prévia dos campos da nota modelo" << modelo << "do movimento"
                         << dados.CXA_COD << "; o emissor confere a nota ao enviá-la.";
    return 0;
}

int ServicosCaixaPrograma::geraNotaFiscal(const NotaVendaCaixa &nota)
{
    TGeraNota gerador(m_dm.WebService());
    gerador.DocFiscal = QString::number(nota.DocFiscal);
    PreparaNotaVenda(gerador, nota);
    // The number comes back as text: "123" gives 123, while an empty or non-numeric text gives 0.
    return gerador.GeraNotaFiscal(m_dm.Conexao()).toInt();
}

// The order matters: active charges are queried again first, so that one found paid now can be in
// the list read below. With no active charge the controller is not built.
QString ServicosCaixaPrograma::pixSemVenda()
{
    // A charge paid after its dialog closed is still active in the record: ask again.
    if (!TDAOPix(m_dm.Conexao()).Ativos().isEmpty())
        TControllerPix(m_dm.Conexao(), RuzevSpeedConfig::daInstalacao(m_dm.Sistema())).ReleAtivos();
    return TDAOPix::AvisoPagosSemVenda(TDAOPix(m_dm.Conexao()).PagosSemVenda());
}
