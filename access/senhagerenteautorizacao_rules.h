// The authorization gate that every screen calls before a guarded operation: the manager
// password, the maker-support password, the per-operation mode letters with the remote
// authorization, the sale permission and the spreadsheet export permission.
#pragma once

#include <access/geraocorrenciasenha.h>

#include <QtCore/QString>

class FbDatabase;
class TFrmDM;
class TParametroSenhaGerenteAutorizacao;

// How one of the gate's dialogs ended: ok when it closed with OK; protocolo and retorno of a
// remote answer obtained in it (0 and empty when the manager password was used).
struct ResultadoAutorizacao {
    bool ok = false;
    int protocolo = 0;
    QString retorno;
};

// AutorizacaoDialogos: the dialogs the gate opens, given to it at construction. padrao() is the
// program's own (the widget file makes them); tests of the gate give scripted ones or run the
// real ones through the message recorder.
class AutorizacaoDialogos {
public:
    virtual ~AutorizacaoDialogos();
    static AutorizacaoDialogos &padrao();

    // TFrmSenhaGerenteAutorizacao, modally.
    virtual ResultadoAutorizacao senhaGerente(FbDatabase &db, const TParametroSenhaGerenteAutorizacao &p) = 0;
    // TFrmSolicitaAutorizacao, modally, without owner.
    virtual ResultadoAutorizacao solicitaAutorizacao(FbDatabase &db, const TParametroSenhaGerenteAutorizacao &p) = 0;
    // InputBoxZelto with a caption, a description, "*" and upper case: the text typed, empty when
    // cancelled.
    virtual QString inputBoxZelto(const QString &caption, const QString &descricao) = 0;
};

namespace SenhaGerente {
// The one length of the manager passwords, for setting them and for checking them.
constexpr int Tamanho = 8;
// A typed password as the prompts compare it: upper case, its first 8 characters, trimmed.
QString normaliza(const QString &digitada);
// A stored password as compared: trimmed, upper case.
QString armazenada(const QString &valor);
// The maker-support password of the installation, as compared; empty when it is not set.
QString senhaSuporte();
// A valid manager password: the maker-support password, PRS_GSGE or PRS_SSPP (each when set),
// compared trimmed and upper-cased; an empty text is refused.
bool confere(FbDatabase &db, const QString &senha);
} // namespace SenhaGerente

// The gate. The program's composition makes one over its data module's settings row and gives it
// to the module (TFrmDM::SetAutorizador); screens call the free routines below on the module they
// were given, and tests of other screens give theirs a scripted gate
// (tests/support/fakeautorizacao.h).
// Settings are read fresh from PROPRIEDADE at each call, so a password changed on another
// station counts at once; the texts of the boxes are the system's own. Passwords are never
// logged, shown or handed back. Database errors reach the caller.
class Autorizacao {
public:
    virtual ~Autorizacao();

    // SenhaGerente::confere in the program's gate.
    virtual bool ConfereSenhaGerente(FbDatabase &Conexao, const QString &Senha) = 0;
    // The standard prompt "Digite a senha do gerente:" with the title as caption (titles of 66
    // characters or more: InputBoxZelto "Digite a sua senha:"); "Senha inválida!" after a wrong
    // password, nothing after a cancelled prompt.
    virtual bool PedeSenhaGerente(FbDatabase &Conexao, const QString &Titulo) = 0;
    virtual bool PedeSenhaSuporte(const QString &Titulo) = 0;
    // The mode letter of the switch Propriedade: "F" (and "A" on PRS_BDEV) the remote request,
    // "J" (and "K" on PRS_BDEV) the manager-password dialog (passes when no manager password is
    // set), any other letter or none passes at once. Releases go into Ocorrencias when given.
    virtual bool AutorizaOperacao(FbDatabase &Conexao, const QString &Propriedade, const QString &Descricao,
                                  int Tipo, int Funcionario, const QString &ResumoVenda,
                                  TListaOcorrencia *Ocorrencias, const QString &DescricaoJson) = 0;
    // Sale-level operations by PRS_BEV ("VENDA") or PRS_BEPV ("PRE_VENDA"); any other kind refuses.
    virtual bool AutorizaVenda(FbDatabase &Conexao, const QString &Titulo, const QString &Tipo) = 0;
    // Export to a spreadsheet by the loaded PRS_EXCEL: "S" free, "N" refused with its message,
    // "L" the manager password, anything else the gate on PRS_EDEX.
    virtual bool VerificaPermissaoExcel(FbDatabase &Conexao, const QString &PermissaoExcel) = 0;

    // The gate the module was given; refused (ServicoAusente) when the composition gave none.
    static Autorizacao &doModulo(const TFrmDM &dm);
};

// TAutorizacaoRules: the program's gate over its dialogs.
class TAutorizacaoRules : public Autorizacao {
public:
    explicit TAutorizacaoRules(AutorizacaoDialogos &dialogos = AutorizacaoDialogos::padrao());

    bool ConfereSenhaGerente(FbDatabase &Conexao, const QString &Senha) override;
    bool PedeSenhaGerente(FbDatabase &Conexao, const QString &Titulo) override;
    bool PedeSenhaSuporte(const QString &Titulo) override;
    bool AutorizaOperacao(FbDatabase &Conexao, const QString &Propriedade, const QString &Descricao, int Tipo,
                          int Funcionario, const QString &ResumoVenda, TListaOcorrencia *Ocorrencias,
                          const QString &DescricaoJson) override;
    bool AutorizaVenda(FbDatabase &Conexao, const QString &Titulo, const QString &Tipo) override;
    bool VerificaPermissaoExcel(FbDatabase &Conexao, const QString &PermissaoExcel) override;

private:
    AutorizacaoDialogos &m_dialogos;
};

// The routines as the screens call them: the module's gate on the module's connection.
bool PedeSenhaGerente(TFrmDM &dm, const QString &Titulo);
bool AutorizaOperacao(TFrmDM &dm, const QString &Propriedade, const QString &Descricao = QString(), int Tipo = 0,
                      int Funcionario = 0, const QString &ResumoVenda = QString(),
                      TListaOcorrencia *Ocorrencias = nullptr, const QString &DescricaoJson = QString());
bool AutorizaVenda(TFrmDM &dm, const QString &Titulo, const QString &Tipo);
// By the module's settings row.
bool VerificaPermissaoExcel(TFrmDM &dm);
