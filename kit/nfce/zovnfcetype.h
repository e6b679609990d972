// The NFC-e kit's enumerations with their text forms, and its settings objects (DANFCE, ESC/POS,
// e-mail, Integrador). The enumerations' order is stored and compared: it binds.
#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

namespace nfce {

// The schema package of the layout.
enum TVersaoEsquema {
    pl_006n, pl_006p, pl_006q, pl_006r, pl_007a,
    pl_008a, pl_008b, pl_008c, pl_008d, pl_008e, pl_008f,
    pl_008g, pl_008h, pl_008i, pl_008i1,
    pl_009, pl_009g, pl_009k, pl_009m, pl_009n, pl_009o
};
// The tax authority's integration manual: it selects templates, web services, folders and rules.
enum TVersaoManual { vm50, vm50a, vm50b, vm60 };
enum TAmbienteKind { akProducao, akHomologacao };
enum TCertificadoKind { ckMemory, ckLocalMachine, ckFile, ckActiveDiretory, ckSmartCard };
enum TFormatoDanfce { fdNormal, fdMensagemEletronica };
enum TUseTLS { utNoTLSSupport, utUseImplicitTLS, utUseRequireTLS, utUseExplicitTLS };
enum TTipoAutor { taEmpresaEmitente, taEmpresaDestinataria, taEmpresa, taFisco, taRFB, taOutrosOrgaos };

// "pl_006n" .. "pl_009o", compared without regard to case; another text raises
// EzovNFCeVersaoEsquemaInvalidaException naming every package.
TVersaoEsquema StrToVersaoEsquema(const QString &Texto, const QString &aPathLog = {});
QString VersaoEsquemaToStr(TVersaoEsquema aVersao);
// The names of the packages given, in their order, joined by ", ".
QString VersoesEsquemaToStr(const QList<TVersaoEsquema> &aVersoes);
// pl_006n..pl_007a vm50, pl_008a..pl_008f vm50a, pl_008g..pl_008i1 vm50b, pl_009.. vm60; an
// ordinal outside raises EzovNFCeVersaoManualException.
TVersaoManual VersaoEsquemaToVersaoManual(int aVersao, const QString &aPathLog = {});

// "5.0", "5.0a", "5.0b", "6.0".
QString VersaoManualToStr(TVersaoManual aVersao);
// "5.0", "5.0a", "5.0b", "6.0" compared exactly; anything else raises
// EzovNFCeVersaoManualException.
TVersaoManual StrToVersaoManual(const QString &aTexto, const QString &aPathLog = {});
// The versao of the service requests: "3.00", "3.10", "3.10", "4.00".
QString VersaoManualToVersaoLayout(TVersaoManual aVersao);

QString AmbienteKindToStr(TAmbienteKind aAmbiente);  // the tpAmb digit
// "MEMORY", "LOCALMACHINE", "FILE", "ACTIVEDIRECTORY", "SMARTCARD" in any case; anything else ckFile.
TCertificadoKind StrToCertificadoKind(const QString &Texto);
// The store name the signing server is told for a kind (both kits' settings files write it).
QString RepositorioCertificado(TCertificadoKind k);
QString FormatoDanfceToStr(TFormatoDanfce aFormato);
// "" and "NORMAL" fdNormal, "MENSAGEMELETRONICA"; another text raises EzovNFCeCheckParamsException.
TFormatoDanfce StrToFormatoDanfce(const QString &Texto, const QString &aPathLog = {});
QString UseTLSToStr(TUseTLS aUseTLS);
// The four names in any case; another text raises EzovNFCeConfigException.
TUseTLS StrToUseTLS(const QString &Texto, const QString &aPathLog = {});
QString TipoAutorToStr(TTipoAutor aTipo);  // the tpAutor code

// What the DANFCE prints. The data module sets it through the setters; GetParams gives the
// lines the report reads. TokenNFCe (the CSC) stays in memory only.
class TDanfceSettings {
public:
    TDanfceSettings();

    QString FraseContingencia() const { return fFraseContingencia; }
    void SetFraseContingencia(const QString &v) { fFraseContingencia = v; }
    QString FraseHomologacao() const { return fFraseHomologacao; }
    void SetFraseHomologacao(const QString &v) { fFraseHomologacao = v; }
    int QtdeCopias() const { return fQtdeCopias; }
    void SetQtdeCopias(int v) { fQtdeCopias = v; }
    QString LogotipoEmitente() const { return fLogotipoEmitente; }
    void SetLogotipoEmitente(const QString &v) { fLogotipoEmitente = v; }
    QString LineDelimiter() const { return fLineDelimiter; }
    void SetLineDelimiter(const QString &v) { fLineDelimiter = v; }
    int InfCplMaxCol() const { return fInfCplMaxCol; }
    void SetInfCplMaxCol(int v) { fInfCplMaxCol = v; }
    int InfCplMaxRow() const { return fInfCplMaxRow; }
    void SetInfCplMaxRow(int v) { fInfCplMaxRow = v; }
    QString ModeloDanfce() const { return FModeloDanfce; }
    void SetModeloDanfce(const QString &v) { FModeloDanfce = v; }
    QString ModeloDanfceMensagemEletronica() const { return FModeloDanfceMensagemEletronica; }
    void SetModeloDanfceMensagemEletronica(const QString &v) { FModeloDanfceMensagemEletronica = v; }
    TFormatoDanfce FormatoDanfce() const { return FFormatoDanfce; }
    void SetFormatoDanfce(TFormatoDanfce v) { FFormatoDanfce = v; }
    bool ExibirDetalhamento() const { return FExibirDetalhamento; }
    void SetExibirDetalhamento(bool v) { FExibirDetalhamento = v; }
    bool ExibirAcrescimoEDesconto() const { return FExibirAcrescimoEDesconto; }
    void SetExibirAcrescimoEDesconto(bool v) { FExibirAcrescimoEDesconto = v; }
    QString TokenNFCe() const { return FTokenNFCe; }
    void SetTokenNFCe(const QString &v) { FTokenNFCe = v; }
    QString IdTokenNFCe() const { return FIdTokenNFCe; }
    void SetIdTokenNFCe(const QString &v) { FIdTokenNFCe = v; }
    QString ParamsAvancados() const { return FParamsAvancados; }
    void SetParamsAvancados(const QString &v) { FParamsAvancados = v; }
    bool InfCplQuebrarLinhaAut() const { return fInfCplQuebrarLinhaAut; }
    void SetInfCplQuebrarLinhaAut(bool v) { fInfCplQuebrarLinhaAut = v; }
    bool ImprimirFrete() const { return FImprimirFrete; }
    void SetImprimirFrete(bool v) { FImprimirFrete = v; }
    bool ImprimirFreteProduto() const { return FImprimirFreteProduto; }
    void SetImprimirFreteProduto(bool v) { FImprimirFreteProduto = v; }
    bool ImprimirISSQNProduto() const { return FImprimirISSQNProduto; }
    void SetImprimirISSQNProduto(bool v) { FImprimirISSQNProduto = v; }
    bool ImprimecAut() const { return FImprimecAut; }
    void SetImprimecAut(bool v) { FImprimecAut = v; }
    bool MensagemIcmsMonofasico() const { return FMensagemIcmsMonofasico; }
    void SetMensagemIcmsMonofasico(bool v) { FMensagemIcmsMonofasico = v; }

    // Seven "name=value" lines, each ended by a line break; Booleans as 0 / -1.
    QString GetParams() const;

private:
    QString FModeloDanfce;
    QString FModeloDanfceMensagemEletronica;
    QString fLogotipoEmitente;
    QString fFraseContingencia;
    QString fFraseHomologacao;
    int fQtdeCopias = 1;
    QString fLineDelimiter;
    int fInfCplMaxRow = 7;
    int fInfCplMaxCol = 68;
    TFormatoDanfce FFormatoDanfce = fdNormal;
    bool FExibirDetalhamento = false;
    bool FExibirAcrescimoEDesconto = false;
    QString FTokenNFCe;
    QString FIdTokenNFCe;
    QString FParamsAvancados;
    bool fInfCplQuebrarLinhaAut = false;
    bool FImprimirFrete = false;
    bool FImprimirFreteProduto = false;
    bool FImprimirISSQNProduto = false;
    bool FImprimecAut = false;
    bool FMensagemIcmsMonofasico = false;
};

// The receipt printer used when the DANFCE goes through the ESC/POS library.
class TEscPosSettings {
public:
    int ModeloEscPos() const { return fModeloEscPos; }
    void SetModeloEscPos(int v) { fModeloEscPos = v; }
    QString PortaEscPos() const { return fPortaEscPos; }
    void SetPortaEscPos(const QString &v) { fPortaEscPos = v; }
    int ColunasFonteNormalEscPos() const { return fColunasFonteNormalEscPos; }
    void SetColunasFonteNormalEscPos(int v) { fColunasFonteNormalEscPos = v; }
    int EspacoEntreLinhasEscPos() const { return fEspacoEntreLinhasEscPos; }
    void SetEspacoEntreLinhasEscPos(int v) { fEspacoEntreLinhasEscPos = v; }
    int LinhasEntreCuponsEscPos() const { return fLinhasEntreCuponsEscPos; }
    void SetLinhasEntreCuponsEscPos(int v) { fLinhasEntreCuponsEscPos = v; }
    bool CortaPapelEscPos() const { return FCortaPapelEscPos; }
    void SetCortaPapelEscPos(bool v) { FCortaPapelEscPos = v; }
    int PaginaDeCodigoEscPos() const { return fPaginaDeCodigoEscPos; }
    void SetPaginaDeCodigoEscPos(int v) { fPaginaDeCodigoEscPos = v; }
    int QtdeCopiasEscPos() const { return fQtdeCopiasEscPos; }
    void SetQtdeCopiasEscPos(int v) { fQtdeCopiasEscPos = v; }
    bool ResumidoEscPos() const { return fResumidoEscPos; }
    void SetResumidoEscPos(bool v) { fResumidoEscPos = v; }
    bool ImprimeDescAcrescItemEscPos() const { return fImprimeDescAcrescItemEscPos; }
    void SetImprimeDescAcrescItemEscPos(bool v) { fImprimeDescAcrescItemEscPos = v; }
    bool ImprimeNomeFantasiaEscPos() const { return fImprimeNomeFantasiaEscPos; }
    void SetImprimeNomeFantasiaEscPos(bool v) { fImprimeNomeFantasiaEscPos = v; }

    // Eleven "name=value" lines, each ended by a line break; Booleans as 1 / 0.
    QString GetParams() const;

private:
    int fPaginaDeCodigoEscPos = 2;
    int fColunasFonteNormalEscPos = 48;
    int fModeloEscPos = 1;
    int fEspacoEntreLinhasEscPos = 10;
    bool FCortaPapelEscPos = true;
    QString fPortaEscPos;
    int fLinhasEntreCuponsEscPos = 3;
    int fQtdeCopiasEscPos = 1;
    bool fImprimeNomeFantasiaEscPos = false;
    bool fImprimeDescAcrescItemEscPos = false;
    bool fResumidoEscPos = false;
};

// The mail account and message both kits' e-mail settings carry: the SMTP server and login, the
// addresses, subject and text, and the OAuth2 tokens. The secrets stay in memory.
class EmailSettingsBase {
public:
    virtual ~EmailSettingsBase() = default;
    virtual QString Assunto() const { return FAssunto; }
    virtual bool Autenticacao() const { return FAutenticacao; }
    virtual QString CC() const { return FCC; }
    virtual QString CCo() const { return FCCo; }
    virtual QString EmailDestinatario() const { return FEmailDestinatario; }
    virtual QString EmailRemetente() const { return FEmailRemetente; }
    virtual QString Mensagem() const { return FMensagem; }
    virtual int Porta() const { return FPorta; }
    virtual QString Senha() const { return FSenha; }
    virtual QString ServidorSmtp() const { return FServidorSmtp; }
    virtual QString Usuario() const { return FUsuario; }
    virtual int TimeOut() const { return FTimeOut; }
    virtual void SetAssunto(const QString &v) { FAssunto = v; }
    virtual void SetAutenticacao(bool v) { FAutenticacao = v; }
    virtual void SetCC(const QString &v) { FCC = v; }
    virtual void SetCCo(const QString &v) { FCCo = v; }
    virtual void SetEmailDestinatario(const QString &v) { FEmailDestinatario = v; }
    virtual void SetEmailRemetente(const QString &v) { FEmailRemetente = v; }
    virtual void SetMensagem(const QString &v) { FMensagem = v; }
    virtual void SetPorta(int v) { FPorta = v; }
    virtual void SetSenha(const QString &v) { FSenha = v; }
    virtual void SetServidorSmtp(const QString &v) { FServidorSmtp = v; }
    virtual void SetUsuario(const QString &v) { FUsuario = v; }
    virtual void SetTimeOut(int v) { FTimeOut = v; }
    // OAuth2: with it the login is Usuario with AccessToken as its bearer token, no password.
    virtual void SetAccessToken(const QString &v) { FAccessToken = v; }
    virtual void SetExpireIn(const QString &v) { FExpireIn = v; }
    virtual void SetRefreshToken(const QString &v) { FRefreshToken = v; }
    virtual void SetProvedorOAuth(const QString &v) { FProvedorOAuth = v; }
    QString AccessToken() const { return FAccessToken; }
    QString ExpireIn() const { return FExpireIn; }
    QString RefreshToken() const { return FRefreshToken; }
    QString ProvedorOAuth() const { return FProvedorOAuth; }

protected:
    QString FEmailDestinatario, FEmailRemetente, FServidorSmtp, FUsuario, FSenha, FAssunto, FMensagem;
    int FPorta = 0;
    bool FAutenticacao = false;
    QString FCCo, FCC;
    int FTimeOut = 0;
    QString FAccessToken, FExpireIn, FRefreshToken, FProvedorOAuth;
};

// The mail of the DANFCE to the customer. Senha (the SMTP password) stays in memory only.
class TzovEmailSettings : public EmailSettingsBase {
public:
    bool AnexarDanfcePDF() const { return FAnexarDanfce; }
    void SetAnexarDanfcePDF(bool v) { FAnexarDanfce = v; }
    bool ConteudoHtml() const { return FConteudoHtml; }
    void SetConteudoHtml(bool v) { FConteudoHtml = v; }
    bool UseSecureBlackBox() const { return FUseSecureBlackBox; }
    void SetUseSecureBlackBox(bool v) { FUseSecureBlackBox = v; }
    int QtdeTentativas() const { return FQtdeTentativas; }
    void SetQtdeTentativas(int v) { FQtdeTentativas = v; }
    TUseTLS UseTLS() const { return FUseTLS; }
    void SetUseTLS(TUseTLS v) { FUseTLS = v; }
    bool UseOAuth2() const { return FUseOAuth2; }
    void SetUseOAuth2(bool v) { FUseOAuth2 = v; }
    QString ClientId() const { return FClientId; }
    void SetClientId(const QString &v) { FClientId = v; }
    QString ClientSecret() const { return FClientSecret; }
    void SetClientSecret(const QString &v) { FClientSecret = v; }
    QString TenantId() const { return FTenantId; }
    void SetTenantId(const QString &v) { FTenantId = v; }

private:
    bool FAnexarDanfce = true;
    bool FConteudoHtml = false;
    bool FUseSecureBlackBox = false;
    int FQtdeTentativas = 0;
    TUseTLS FUseTLS = utNoTLSSupport;
    QString FClientId, FClientSecret, FTenantId;
    bool FUseOAuth2 = false;
};

// The two folders of Ceará's Integrador program. While Ativar is on, a folder must exist and
// the two must differ (in any letter case); a refused value leaves the old one. Set Ativar
// before the folders. Windows paths go through the platform roots.
class TzovIntegrador {
public:
    bool Ativar = false;
    int NumeroSessao = 0;
    int TimeOut = 0;  // seconds

    QString DiretorioEntrada() const { return FDiretorioEntrada; }
    void SetDiretorioEntrada(const QString &Value);
    QString DiretorioSaida() const { return FDiretorioSaida; }
    void SetDiretorioSaida(const QString &Value);

private:
    QString FDiretorioEntrada;
    QString FDiretorioSaida;
};

} // namespace nfce
