/*
 * Decides whether a guarded operation may go ahead, from settings in PROPRIEDADE and from what the
 * user types or a manager answers. Screens enter through the free routines at the end, which take
 * the gate from the data module and hand it that module's connection. The gate reads a mode
 * letter, then passes, refuses, asks for a password or opens one of the dialogs it was given.
 * Typed text goes through normaliza before confere compares it with the support and manager
 * passwords. Sale and export checks can hand over to AutorizaOperacao, which opens the dialogs.
 */
#include <access/senhagerenteautorizacao_rules.h>

#include <access/senhasuporte.h>

#include <core/check.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/messages.h>
#include <core/sistema.h>
#include <framework/parametro.h>

#include <QtCore/QHash>

namespace {

// Starts with a space because it is appended directly to the description.
const QString kGerente = QStringLiteral(" liberada com senha gerente.");
constexpr int kTamanhoNota = 300;

// PRP_STR of PRS_GSGE and PRS_SSPP, and the switch's PRP_CHA, in one read.
struct Senhas {
    QString gerente;
    QString segunda;
};

Senhas leSenhas(FbDatabase &db)
{
    Senhas s;
    FbTransaction &tr = db.readTransaction();
    FbStatement st(tr, QStringLiteral(
        "select PRP_COD, PRP_STR from PROPRIEDADE where PRP_COD in ('PRS_GSGE', 'PRS_SSPP')"));
    st.execute();
    while (st.next()) {
        // The query lets in two codes, so what is not PRS_GSGE is PRS_SSPP; a third code in its
        // list would land in segunda.
        if (st.value(0).toString() == QStringLiteral("PRS_GSGE"))
            s.gerente = st.value(1).toString();
        else
            s.segunda = st.value(1).toString();
    }
    return s;
}

TParametroSenhaGerenteAutorizacao payload(int tipo, const QString &descricao, int funcionario,
                                          const QString &resumo, const QString &json)
{
    TParametroSenhaGerenteAutorizacao p;
    p.Tipo = tTipoSolicitacao(tipo);
    p.Descricao = descricao;
    p.Funcionario = funcionario;
    p.ResumoVenda = resumo;
    p.DescricaoJson = json;
    return p;
}

} // namespace

QString SenhaGerente::normaliza(const QString &digitada)
{
    // The cut comes before the trim, so leading spaces use up places: two spaces and "abcdefgh"
    // become "ABCDEF".
    return digitada.toUpper().left(Tamanho).trimmed();
}

QString SenhaGerente::armazenada(const QString &valor)
{
    return valor.trimmed().toUpper();
}

QString SenhaGerente::senhaSuporte()
{
    return armazenada(installationCredential(InstallationCredential::SupportPassword));
}

Autorizacao::~Autorizacao() = default;

Autorizacao &Autorizacao::doModulo(const TFrmDM &dm)
{
    Autorizacao *gate = dm.Autorizador();
    if (!gate)
        PDV_SERVICO_AUSENTE("portão de autorização");
    return *gate;
}

AutorizacaoDialogos::~AutorizacaoDialogos() = default;

// Keeps a reference, not a copy: the dialogs must outlive the gate.
TAutorizacaoRules::TAutorizacaoRules(AutorizacaoDialogos &dialogos) : m_dialogos(dialogos) {}

// Tries the support password, then gerente, then segunda; one match is enough. Senha is not cut to
// Tamanho here, as the prompts do that beforehand.
bool SenhaGerente::confere(FbDatabase &Conexao, const QString &Senha)
{
    const Senhas senhas = leSenhas(Conexao);
    const QString s = Senha.trimmed().toUpper();
    // A cancelled prompt arrives as an empty string and is refused here.
    if (s.isEmpty())
        return false;
    const QString suporte = SenhaGerente::senhaSuporte();
    if (!suporte.isEmpty() && s == suporte)
        return true;
    const QString gerente = SenhaGerente::armazenada(senhas.gerente);
    if (!gerente.isEmpty() && s == gerente)
        return true;
    const QString segunda = SenhaGerente::armazenada(senhas.segunda);
    return !segunda.isEmpty() && s == segunda;
}

bool TAutorizacaoRules::ConfereSenhaGerente(FbDatabase &Conexao, const QString &Senha)
{
    return SenhaGerente::confere(Conexao, Senha);
}

bool TAutorizacaoRules::PedeSenhaGerente(FbDatabase &Conexao, const QString &Titulo)
{
    QString senha;
    if (Titulo.size() < 66) {
        InputRequest pedido;
        pedido.caption = Titulo;
        pedido.prompt = QStringLiteral("Digite a senha do gerente:");
        pedido.passwordChar = QLatin1Char('*');
        pedido.maxLength = SenhaGerente::Tamanho;
        const InputReply resposta = Messages::input(pedido);
        // Text left in a cancelled box is dropped, so it is neither checked nor answered with the
        // wrong-password message.
        senha = SenhaGerente::normaliza(resposta.accepted ? resposta.text : QString());
    } else {
        // The long title reads as the description; the same length limit as every prompt.
        senha = SenhaGerente::normaliza(m_dialogos.inputBoxZelto(QStringLiteral("Digite a sua senha:"), Titulo));
    }
    if (ConfereSenhaGerente(Conexao, senha))
        return true;
    if (!senha.isEmpty())
        Messages::information(QStringLiteral("Senha inválida!"));
    return false;
}

bool TAutorizacaoRules::PedeSenhaSuporte(const QString &Titulo)
{
    return pedeSenhaSuporteInput(Titulo);
}

// The two mode tests exclude each other, so at most one dialog opens and at most one occurrence is
// added. A switch without a row gives an empty modo and the operation passes, since resultado
// starts as true and neither branch changes it.
bool TAutorizacaoRules::AutorizaOperacao(FbDatabase &Conexao, const QString &Propriedade, const QString &Descricao,
                                         int Tipo, int Funcionario, const QString &ResumoVenda,
                                         TListaOcorrencia *Ocorrencias, const QString &DescricaoJson)
{
    // One row built on PRS_GSGE with the switch as a sub-select: without that row nothing is read.
    QString gerente;
    QString modo;
    {
        FbTransaction &tr = Conexao.readTransaction();
        FbStatement st(tr, QStringLiteral(
            "select p.PRP_STR as PRS_GSGE, (select s.PRP_CHA from PROPRIEDADE s where s.PRP_COD = :SWITCH) as MODO "
            "from PROPRIEDADE p where p.PRP_COD = 'PRS_GSGE'"));
        st.setParam(QStringLiteral("SWITCH"), Propriedade);
        st.execute();
        if (st.next()) {
            gerente = st.value(0).toString();
            modo = st.value(1).toString().trimmed();
        }
    }
    // The letters A and K count for this switch alone: "A" opens the remote request on PRS_BDEV,
    // but passes without a dialog on PRS_EDEX.
    const bool devolucao = Propriedade.trimmed().toUpper() == QStringLiteral("PRS_BDEV");
    // A description of 320 characters enters the note as its first 300, followed by the whole
    // retorno; the dialogs still get all 320.
    const QString nota = Descricao.left(kTamanhoNota);
    bool resultado = true;

    if (modo == QStringLiteral("F") || (devolucao && modo == QStringLiteral("A"))) {
        const ResultadoAutorizacao r =
            m_dialogos.solicitaAutorizacao(Conexao, payload(0, Descricao, Funcionario, ResumoVenda, DescricaoJson));
        resultado = r.ok;
        // A refusal has a protocol too and is noted as well.
        if (r.protocolo != 0 && Ocorrencias)
            AdicionaOcorrencia(*Ocorrencias, nota + r.retorno, tuAutorizacao, tpVenda, r.protocolo);
    }

    if (modo == QStringLiteral("J") || (devolucao && modo == QStringLiteral("K"))) {
        // With no manager password set, the operation passes before the dialog opens and nothing
        // is noted.
        if (gerente.trimmed().isEmpty())
            return true;
        const ResultadoAutorizacao r =
            m_dialogos.senhaGerente(Conexao, payload(Tipo, Descricao, Funcionario, ResumoVenda, DescricaoJson));
        resultado = r.ok;
        // A protocol other than 0 belongs to a remote answer obtained inside the dialog.
        // Acceptance with protocol 0 came from the manager password and is noted below as
        // tuGerente; a refusal with protocol 0 leaves no note.
        if (r.protocolo != 0 && Ocorrencias)
            AdicionaOcorrencia(*Ocorrencias, nota + r.retorno, tuAutorizacao, tpVenda, r.protocolo);
        if (resultado && r.protocolo == 0 && Ocorrencias)
            AdicionaOcorrencia(*Ocorrencias, nota + kGerente, tuGerente, tpVenda, 0);
    }
    return resultado;
}

// The order of the tests matters: an unknown Tipo is refused even where no manager password is
// set, and only then does an empty PRS_GSGE or mode N let the sale through. F and J go to
// AutorizaOperacao and G asks for a password that confere accepts. The modes left, an empty one
// included, also take the password in PRS_GSDE.
bool TAutorizacaoRules::AutorizaVenda(FbDatabase &Conexao, const QString &Titulo, const QString &Tipo)
{
    QHash<QString, QString> valor;
    {
        FbTransaction &tr = Conexao.readTransaction();
        FbStatement st(tr, QStringLiteral(
            "select PRP_COD, PRP_CHA, PRP_STR from PROPRIEDADE "
            "where PRP_COD in ('PRS_GSGE', 'PRS_BEV', 'PRS_BEPV', 'PRS_GSDE')"));
        st.execute();
        while (st.next()) {
            const QString cod = st.value(0).toString();
            // Switches keep their letter in PRP_CHA and passwords their text in PRP_STR. Both go
            // into one hash, where a missing code later reads as an empty string.
            const bool letra = cod == QStringLiteral("PRS_BEV") || cod == QStringLiteral("PRS_BEPV");
            valor.insert(cod, letra ? st.value(1).toString().trimmed() : st.value(2).toString());
        }
    }
    QString chave;
    if (Tipo == QStringLiteral("VENDA"))
        chave = QStringLiteral("PRS_BEV");
    else if (Tipo == QStringLiteral("PRE_VENDA"))
        chave = QStringLiteral("PRS_BEPV");
    else
        return false;

    const QString modo = valor.value(chave);
    if (valor.value(QStringLiteral("PRS_GSGE")).trimmed().isEmpty() || modo == QStringLiteral("N"))
        return true;
    if (modo == QStringLiteral("F") || modo == QStringLiteral("J"))
        return AutorizaOperacao(Conexao, chave, Titulo, 0, 0, QString(), nullptr, QString());

    InputRequest pedido;
    pedido.caption = Titulo;
    pedido.prompt = QStringLiteral("Digite a senha: ");
    pedido.passwordChar = QLatin1Char('*');
    pedido.maxLength = SenhaGerente::Tamanho;
    const InputReply resposta = Messages::input(pedido);
    const QString senha = SenhaGerente::normaliza(resposta.accepted ? resposta.text : QString());
    bool resultado = false;
    if (modo == QStringLiteral("G")) {
        resultado = ConfereSenhaGerente(Conexao, senha);
    } else {
        const QString alternativa = SenhaGerente::armazenada(valor.value(QStringLiteral("PRS_GSDE")));
        // The test for an empty senha is needed: with PRS_GSDE unset, alternativa is empty too and
        // a cancelled prompt would match it.
        resultado = (!senha.isEmpty() && senha == alternativa) || ConfereSenhaGerente(Conexao, senha);
    }
    if (!resultado && !senha.isEmpty())
        Messages::information(QStringLiteral("Senha inválida!"));
    return resultado;
}

bool TAutorizacaoRules::VerificaPermissaoExcel(FbDatabase &Conexao, const QString &PermissaoExcel)
{
    const QString permissao = PermissaoExcel.trimmed();
    if (permissao == QStringLiteral("S"))
        return true;
    if (permissao == QStringLiteral("N")) {
        Messages::information(QStringLiteral("Permissão bloqueada para exportar documento para excel!"));
        return false;
    }
    if (permissao == QStringLiteral("L"))
        return PedeSenhaGerente(Conexao, QStringLiteral("Liberar Exportação de Documento para Excel"));
    // An empty or unlisted letter lands here. The 2 reaches the payload only in mode J, since mode
    // F sends 0.
    return AutorizaOperacao(Conexao, QStringLiteral("PRS_EDEX"),
                            QStringLiteral("Liberar Exportação de Documento para Excel "), 2, 0, QString(), nullptr,
                            QString());
}

bool PedeSenhaGerente(TFrmDM &dm, const QString &Titulo)
{
    return Autorizacao::doModulo(dm).PedeSenhaGerente(dm.Conexao(), Titulo);
}

bool AutorizaOperacao(TFrmDM &dm, const QString &Propriedade, const QString &Descricao, int Tipo, int Funcionario,
                      const QString &ResumoVenda, TListaOcorrencia *Ocorrencias, const QString &DescricaoJson)
{
    return Autorizacao::doModulo(dm).AutorizaOperacao(dm.Conexao(), Propriedade, Descricao, Tipo, Funcionario,
                                                      ResumoVenda, Ocorrencias, DescricaoJson);
}

bool AutorizaVenda(TFrmDM &dm, const QString &Titulo, const QString &Tipo)
{
    return Autorizacao::doModulo(dm).AutorizaVenda(dm.Conexao(), Titulo, Tipo);
}

bool VerificaPermissaoExcel(TFrmDM &dm)
{
    // PRS_EXCEL comes from the module's settings row rather than from a query in the gate, which
    // receives it as a parameter.
    const Propriedades prop(dm.QryPropriedade());
    return Autorizacao::doModulo(dm).VerificaPermissaoExcel(dm.Conexao(), prop.texto(QStringLiteral("PRS_EXCEL")));
}
