// The enumerations of the fiscal layouts (CF-e, events, payments) and their code texts.
#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <initializer_list>

// Field kinds shared by the fiscal XML writer and reader; the ordinal is stored by layouts, keep the order.
enum TfisTipoCampo {
    tcStr, tcInt, tcDat, tcDatHor, tcEsp,
    tcDe2, tcDe3, tcDe4, tcDe5, tcDe6, tcDe7, tcDe8, tcDe10, tcDe1,
    tcHor, tcDatCFe, tcHorCFe, tcDatVcto, tcDatHorCFe, tcBoolStr, tcStrOrig, tcNumStr, tcInt64, tcDatBol
};

// When a document writer writes the signature element; no code text.
enum TfisTagAssinatura { taSempre, taNunca, taSomenteSeAssinada, taSomenteParaNaoAssinada };

enum TfisTipoEmissao { teNormal, teContingencia, teSCAN, teDPEC, teFSDA, teSVCAN, teSVCRS, teSVCSP, teOffLine };

enum TfisTipoAmbiente { taProducao, taHomologacao };

enum TfisOrigemMercadoria {
    oeNacional, oeEstrangeiraImportacaoDireta, oeEstrangeiraAdquiridaBrasil, oeNacionalConteudoImportacaoSuperior40,
    oeNacionalProcessosBasicos, oeNacionalConteudoImportacaoInferiorIgual40, oeEstrangeiraImportacaoDiretaSemSimilar,
    oeEstrangeiraAdquiridaBrasilSemSimilar, oeNacionalConteudoImportacaoSuperior70, oeReservadoParaUsoFuturo, oeVazio
};

enum TfisCSTIcms {
    cst00, cst10, cst20, cst30, cst40, cst41, cst45, cst50, cst51, cst60, cst70, cst80, cst81, cst90,
    cstPart10, cstPart90, cstRep41, cstVazio, cstICMSOutraUF, cstICMSSN, cstRep60, cst02, cst15, cst53, cst61,
    cst01, cst12, cst13, cst14, cst21, cst72, cst73, cst74
};

enum TfisCSOSNIcms {
    csosnVazio, csosn101, csosn102, csosn103, csosn201, csosn202, csosn203, csosn300, csosn400, csosn500, csosn900
};

enum TfisCstPis {
    pis01, pis02, pis03, pis04, pis05, pis06, pis07, pis08, pis09,
    pis49, pis50, pis51, pis52, pis53, pis54, pis55, pis56,
    pis60, pis61, pis62, pis63, pis64, pis65, pis66, pis67,
    pis70, pis71, pis72, pis73, pis74, pis75, pis98, pis99
};

enum TfisCstCofins {
    cof01, cof02, cof03, cof04, cof05, cof06, cof07, cof08, cof09,
    cof49, cof50, cof51, cof52, cof53, cof54, cof55, cof56,
    cof60, cof61, cof62, cof63, cof64, cof65, cof66, cof67,
    cof70, cof71, cof72, cof73, cof74, cof75, cof98, cof99
};

#define PDV_FIS_TP_EVENTOS(X)                                                                                  \
    X(teNaoMapeado) X(teCCe) X(teCancelamento) X(teManifDestConfirmacao) X(teManifDestCiencia)                 \
    X(teManifDestDesconhecimento) X(teManifDestOperNaoRealizada) X(teEncerramento) X(teEPEC)                   \
    X(teInclusaoCondutor) X(teMultiModal) X(teRegistroPassagem) X(teRegistroPassagemBRId) X(teEPECNFe)         \
    X(teRegistroCTe) X(teRegistroPassagemNFeCancelado) X(teRegistroPassagemNFeRFID) X(teCTeCancelado)          \
    X(teMDFeCancelado) X(teVistoriaSuframa) X(tePedProrrog1) X(tePedProrrog2) X(teCanPedProrrog1)              \
    X(teCanPedProrrog2) X(teEventoFiscoPP1) X(teEventoFiscoPP2) X(teEventoFiscoCPP1) X(teEventoFiscoCPP2)      \
    X(teRegistroPassagemNFe) X(teConfInternalizacao) X(teCTeAutorizado) X(teMDFeAutorizado)                    \
    X(tePrestDesacordo) X(teGTV) X(teMDFeAutorizado2) X(teNaoEmbarque) X(teMDFeCancelado2)                     \
    X(teMDFeAutorizadoComCTe) X(teRegPasNfeProMDFe) X(teRegPasNfeProMDFeCte) X(teRegPasAutMDFeComCte)          \
    X(teCancelamentoMDFeAutComCTe) X(teAverbacaoExportacao) X(teAutCteComplementar) X(teCancCteComplementar)   \
    X(teCTeSubstituicao) X(teCTeAnulacao) X(teLiberacaoEPEC) X(teLiberacaoPrazoCanc) X(teAutorizadoRedespacho) \
    X(teautorizadoRedespIntermed) X(teAutorizadoSubcontratacao) X(teautorizadoServMultimodal) X(teCancSubst)   \
    X(teAlteracaoPoltrona) X(teComprEntrega) X(teCancComprEntrega) X(teInclusaoDFe)                            \
    X(teAutorizadoSubstituicao) X(teAutorizadoAjuste) X(teLiberacaoPrazoCancelado) X(tePagamentoOperacao)      \
    X(teExcessoBagagem) X(teEncerramentoFisco) X(teComprEntregaNFe) X(teCancComprEntregaNFe)                   \
    X(teAtorInteressadoNFe) X(teComprEntregaCTe) X(teCancComprEntregaCTe) X(teConfirmaServMDFe)                \
    X(teAlteracaoPagtoServMDFe) X(teCancPrestDesacordo) X(teInsucessoEntregaCTe) X(teCancInsucessoEntregaCTe)  \
    X(teInsucessoEntregaNFe) X(teCancInsucessoEntregaNFe) X(teConcFinanceira) X(teCancConcFinanceira)          \
    X(teRegistroPassagemMDFe) X(teCancGenerico) X(tePagIntegLibCredPresAdq) X(teImporALCZFM)                   \
    X(tePerecPerdaRouboFurtoTranspContratFornec) X(teFornecNaoRealizPagAntec) X(teSolicApropCredPres)          \
    X(teDestItemConsPessoal) X(tePerecPerdaRouboFurtoTranspContratAqu) X(teAceiteDebitoApuracaoNotaCredito)    \
    X(teImobilizacaoItem) X(teSolicApropCredCombustivel) X(teSolicApropCredBensServicos)                       \
    X(teManifPedTransfCredIBSSucessao) X(teManifPedTransfCredCBSSucessao)

#define PDV_FIS_ENUM_MEMBRO(nome) nome,
enum TfisTpEvento { PDV_FIS_TP_EVENTOS(PDV_FIS_ENUM_MEMBRO) };
#undef PDV_FIS_ENUM_MEMBRO

enum TfisRegTrib { RTSimplesNacional, RTRegimeNormal };

enum TfisRegTribISSQN {
    RTISSMicroempresaMunicipal, RTISSEstimativa, RTISSSociedadeProfissionais, RTISSCooperativa, RTISSMEI,
    RTISSMEEPP, RTISSNenhum
};

enum TfisindRatISSQN { irSim, irNao };

enum TfisindRegra { irArredondamento, irTruncamento };

enum TfisCodigoMP {
    mpDinheiro, mpCheque, mpCartaodeCredito, mpCartaodeDebito, mpCreditoLoja, mpValeAlimentacao, mpValeRefeicao,
    mpValePresente, mpValeCombustivel, mpBoletoBancario, mpDepositoBancario, mpPagamentoInstantaneo,
    mpTransfBancario, mpProgramaFidelidade, mpSemPagamento, mpOutros
};

enum TfisindIncentivo { iiSim, iiNao };

// The generic code lookups every layout table goes through (also the tax files' own tables).
// The text at the position of the last entry of `valores` equal to `valor`; empty when none.
QString TabelaEnumToStr(int valor, const QStringList &textos, const QList<int> &valores);
// The value at the position of the last entry of `textos` equal to `texto` ignoring case; when
// none matches, `ok` is false and the result is the first of `valores`.
int TabelaStrToEnum(bool &ok, const QString &texto, const QStringList &textos, const QList<int> &valores);

template <typename E>
QString TabelaEnumToStr(E valor, const QStringList &textos, std::initializer_list<E> valores)
{
    QList<int> v;
    for (E e : valores)
        v.append(int(e));
    return TabelaEnumToStr(int(valor), textos, v);
}

template <typename E>
E TabelaStrToEnum(bool &ok, const QString &texto, const QStringList &textos, std::initializer_list<E> valores)
{
    QList<int> v;
    for (E e : valores)
        v.append(int(e));
    return E(TabelaStrToEnum(ok, texto, textos, v));
}

QString TipoEmissaoParaTexto(TfisTipoEmissao valor);

QString TipoAmbienteParaTexto(TfisTipoAmbiente valor);
TfisTipoAmbiente TextoParaTipoAmbiente(bool &ok, const QString &texto);

QString OrigemMercadoriaParaTexto(TfisOrigemMercadoria valor);
TfisOrigemMercadoria TextoParaOrigemMercadoria(bool &ok, const QString &texto);

QString CSOSNIcmsParaTexto(TfisCSOSNIcms valor);
TfisCSOSNIcms TextoParaCSOSNIcms(bool &ok, const QString &texto);

// The sharing, repasse and other-state variants write the plain two-digit code but read only from
// their own texts ("10part", "90part", "41rep", "60rep", "91").
QString CSTIcmsParaTexto(TfisCSTIcms valor);
TfisCSTIcms TextoParaCSTIcms(bool &ok, const QString &texto);

QString CstPisParaTexto(TfisCstPis valor);
TfisCstPis TextoParaCstPis(bool &ok, const QString &texto);

QString CstCofinsParaTexto(TfisCstCofins valor);
TfisCstCofins TextoParaCstCofins(bool &ok, const QString &texto);

// "1" Simples Nacional, "3" normal regime; "0" also reads as the normal regime.
QString RegTribParaTexto(TfisRegTrib valor);
TfisRegTrib TextoParaRegTrib(bool &ok, const QString &texto);

QString RegTribISSQNParaTexto(TfisRegTribISSQN valor);
TfisRegTribISSQN TextoParaRegTribISSQN(bool &ok, const QString &texto);

QString IndRatISSQNParaTexto(TfisindRatISSQN valor);
TfisindRatISSQN TextoParaIndRatISSQN(bool &ok, const QString &texto);

QString IndRegraParaTexto(TfisindRegra valor);
TfisindRegra TextoParaIndRegra(bool &ok, const QString &texto);

QString IndIncentivoParaTexto(TfisindIncentivo valor);
TfisindIncentivo TextoParaIndIncentivo(bool &ok, const QString &texto);

QString CodigoMPParaTexto(TfisCodigoMP valor);
TfisCodigoMP TextoParaCodigoMP(bool &ok, const QString &texto);
// The payment means as printed on receipts ("Cartão de Crédito").
QString CodigoMPParaDescricao(TfisCodigoMP valor);

// The event's name as the folder of its stored files; empty for the kinds without one.
QString TpEventoParaTexto(TfisTpEvento valor);

// Two-letter state abbreviation of an IBGE state code; empty for an unknown code.
QString CodigoUFParaSigla(int codigo);
// The IBGE code of a state abbreviation (any case); 0 for an unknown one.
int SiglaUFParaCodigo(const QString &sigla);
