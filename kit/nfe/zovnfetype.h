// The NF-e kit's enumerations and their text forms. The members' order is stored and compared:
// it binds.
#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

namespace nfe {

// The tax authority's integration manual.
enum TVersaoManual { vm202a, vm30, vm40, vm50, vm50a, vm60 };
enum TModoOperacao { moNormal, moSVCAN, moSVCRS, moEPEC };
enum TAmbienteKind { akProducao, akHomologacao };
// Stored and handed to the NFC-e kit by number: the same order as nfce::TCertificadoKind.
enum TCertificadoKind { ckMemory, ckLocalMachine, ckFile, ckActiveDiretory, ckSmartCard };
enum TImprimirFrenteVersoKind { fvDesabilitado, fvVertical, fvHorizontal };
enum TUseTLS { utNoTLSSupport, utUseImplicitTLS, utUseRequireTLS, utUseExplicitTLS };
enum TLogFilter {
    lfXml,
    lfNFe,
    lfEnvLot,
    lfRec,
    lfPedRec,
    lfProRec,
    lfDen,
    lfPedCan,
    lfCan,
    lfPedInu,
    lfInu,
    lfPedSit,
    lfSit,
    lfPedSta,
    lfSta,
    lfCustom
};
enum TLayoutConvKind { lkTXTDic, lkTXTDataSet, lkTXTRec, lkTXTJson };
enum TNSUKind { nkUltimo, nkEspecifico, nkConsChNFe };
enum TAutoUpdaterNFeOption { auNFeReiniciarAplicacao, auNFeNaoAtualizarRTMs, auNFeNaoMostrarProgresso };
enum TTipoPedidoProrrogacao { tEPP1, tEPP2 };
enum TTipoCancelamentoPedidoProrrogacao { tECPP1, tECPP2 };

// The schema packages of the national layout, oldest first, by family.
// clang-format off
enum TVersaoEsquema {
    pl_005a, pl_005b, pl_005c, pl_005d, pl_005f,
    pl_006e, pl_006f, pl_006g, pl_006i, pl_006j,
    pl_006m, pl_006n, pl_006p, pl_006q, pl_006r, pl_006s, pl_006t, pl_006u, pl_006v,
    pl_008a, pl_008b, pl_008c, pl_008d, pl_008e, pl_008f, pl_008g, pl_008h, pl_008i, pl_008i1, pl_008i2,
    pl_009, pl_009g, pl_009i, pl_009j, pl_009k, pl_009m, pl_009n, pl_009o, pl_009p, pl_009q,
    pl_010a, pl_010b
};
// clang-format on
constexpr int QtdeVersoesEsquema = pl_010b + 1;

// "2.0.2a", "3.0", "4.0", "5.0", "5.0a", "6.0"; a value outside gives "".
QString VersaoManualToStr(TVersaoManual aVersao);
// One of the six texts, case counting; another raises EzovNFeVersaoManualException.
TVersaoManual StrToVersaoManual(const QString &aTexto, const QString &aPathLog = {});
QString VersaoEsquemaToStr(TVersaoEsquema aVersao);
// The package's name in any case; another raises EzovNFeVersaoManualException naming all.
TVersaoEsquema StrToVersaoEsquema(const QString &aTexto, const QString &aPathLog = {});
// The names of the packages present, oldest first, joined by ", ".
QString VersoesEsquemaToStr(const QList<TVersaoEsquema> &aVersoes);
// The manual a package belongs to; an ordinal outside raises EzovNFeVersaoManualException.
TVersaoManual VersaoEsquemaToVersaoManual(int aVersao, const QString &aPathLog = {});

// "SVCAN", "SVCRS", "EPEC", otherwise "NORMAL".
QString ModoOperacaoToStr(TModoOperacao aModo);
// Any case; another text raises EzovNFeModoOperacaoException.
TModoOperacao StrToModoOperacao(const QString &aTexto, const QString &aPathLog = {});
QString AmbienteKindToStr(TAmbienteKind aAmbiente); // the tpAmb digit
QString CertificadoKindToStr(TCertificadoKind aKind);
// Any case; another text gives ckFile.
TCertificadoKind StrToCertificadoKind(const QString &aTexto);
QString ImprimirFrenteVersoKindToStr(TImprimirFrenteVersoKind aKind);
// "VERTICAL" or "HORIZONTAL" in any case; another text gives fvDesabilitado.
TImprimirFrenteVersoKind StrToImprimirFrenteVersoKind(const QString &aTexto);
QString UseTLSToStr(TUseTLS aUseTLS);
// Any case; another text raises EzovNFeModoOperacaoException.
TUseTLS StrToUseTLS(const QString &aTexto, const QString &aPathLog = {});

// Event codes and the event fields' codes; a code outside their set gives "".
QString TipoPedidoProrrogacaoToStr(TTipoPedidoProrrogacao aTipo);
QString TipoCancelamentoPedidoProrrogacaoToStr(TTipoCancelamentoPedidoProrrogacao aTipo);
QString TipoAutorAtorInteressadoToStr(int aTipo);
QString TipoAutorizacaoToStr(int aTipo);
QString TipoAutorToStr(int aTipo);
QString TipoMotivoInsucessoToStr(int aTipo);
QString GetDescricaoEventoManifestacao(int aCodigo);

} // namespace nfe
