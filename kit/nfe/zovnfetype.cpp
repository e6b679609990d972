#include <kit/nfe/zovnfetype.h>

#include <kit/nfe/zovnfeexception.h>

#include <QtCore/QStringList>

namespace nfe {

namespace {

const char *const kVersoesManual[] = {"2.0.2a", "3.0", "4.0", "5.0", "5.0a", "6.0"};

const char *const kVersoesEsquema[QtdeVersoesEsquema] = {
    "pl_005a", "pl_005b",  "pl_005c",  "pl_005d", "pl_005f", "pl_006e", "pl_006f", "pl_006g", "pl_006i",
    "pl_006j", "pl_006m",  "pl_006n",  "pl_006p", "pl_006q", "pl_006r", "pl_006s", "pl_006t", "pl_006u",
    "pl_006v", "pl_008a",  "pl_008b",  "pl_008c", "pl_008d", "pl_008e", "pl_008f", "pl_008g", "pl_008h",
    "pl_008i", "pl_008i1", "pl_008i2", "pl_009",  "pl_009g", "pl_009i", "pl_009j", "pl_009k", "pl_009m",
    "pl_009n", "pl_009o",  "pl_009p",  "pl_009q", "pl_010a", "pl_010b"};

QString todasVersoesEsquema()
{
    QStringList nomes;
    for (const char *n : kVersoesEsquema)
        nomes << QString::fromLatin1(n);
    return nomes.join(QStringLiteral(", "));
}

} // namespace

QString VersaoManualToStr(TVersaoManual aVersao)
{
    return aVersao >= vm202a && aVersao <= vm60 ? QString::fromLatin1(kVersoesManual[aVersao]) : QString();
}

TVersaoManual StrToVersaoManual(const QString &aTexto, const QString &aPathLog)
{
    for (int i = vm202a; i <= vm60; ++i) {
        if (aTexto == QLatin1String(kVersoesManual[i]))
            return TVersaoManual(i);
    }
    throw EzovNFeVersaoManualException::CreateFmt(
        QStringLiteral("Versão do Manual informada: %s não é suportada. \rUtilize: 2.0.2a, 3.0, 4.0, 5.0, 5.0a ou 6.0"),
        {aTexto}, aPathLog);
}

QString VersaoEsquemaToStr(TVersaoEsquema aVersao)
{
    return aVersao >= 0 && aVersao < QtdeVersoesEsquema ? QString::fromLatin1(kVersoesEsquema[aVersao]) : QString();
}

TVersaoEsquema StrToVersaoEsquema(const QString &aTexto, const QString &aPathLog)
{
    for (int i = 0; i < QtdeVersoesEsquema; ++i) {
        if (aTexto.compare(QLatin1String(kVersoesEsquema[i]), Qt::CaseInsensitive) == 0)
            return TVersaoEsquema(i);
    }
    throw EzovNFeVersaoManualException::CreateFmt(
        QStringLiteral("Versão de Esquema informado: %s não é suportada. \rUtilize as seguintes versões: %s"),
        {aTexto, todasVersoesEsquema()}, aPathLog);
}

QString VersoesEsquemaToStr(const QList<TVersaoEsquema> &aVersoes)
{
    QStringList nomes;
    for (int i = 0; i < QtdeVersoesEsquema; ++i) {
        if (aVersoes.contains(TVersaoEsquema(i)))
            nomes << QString::fromLatin1(kVersoesEsquema[i]);
    }
    return nomes.join(QStringLiteral(", "));
}

TVersaoManual VersaoEsquemaToVersaoManual(int aVersao, const QString &aPathLog)
{
    if (aVersao >= pl_005a && aVersao <= pl_005f)
        return vm30;
    if (aVersao >= pl_006e && aVersao <= pl_006j)
        return vm40;
    if (aVersao >= pl_006m && aVersao <= pl_006v)
        return vm50;
    if (aVersao >= pl_008a && aVersao <= pl_008i2)
        return vm50a;
    if (aVersao >= pl_009 && aVersao <= pl_010b)
        return vm60;
    throw EzovNFeVersaoManualException(
        QStringLiteral("A Versão de Esquema não está referenciada a nenhuma versão de Manual de Integração."),
        aPathLog);
}

QString ModoOperacaoToStr(TModoOperacao aModo)
{
    switch (aModo) {
    case moSVCAN: return QStringLiteral("SVCAN");
    case moSVCRS: return QStringLiteral("SVCRS");
    case moEPEC: return QStringLiteral("EPEC");
    default: return QStringLiteral("NORMAL");
    }
}

TModoOperacao StrToModoOperacao(const QString &aTexto, const QString &aPathLog)
{
    const QString t = aTexto.toUpper();
    if (t == QLatin1String("NORMAL"))
        return moNormal;
    if (t == QLatin1String("SVCAN"))
        return moSVCAN;
    if (t == QLatin1String("SVCRS"))
        return moSVCRS;
    if (t == QLatin1String("EPEC"))
        return moEPEC;
    throw EzovNFeModoOperacaoException::CreateFmt(
        QStringLiteral("Modo Operação informado: %s não é suportado. \rUtilize: Normal, EPEC, SVCAN ou SVCRS"),
        {aTexto}, aPathLog);
}

QString AmbienteKindToStr(TAmbienteKind aAmbiente)
{
    return aAmbiente == akHomologacao ? QStringLiteral("2") : QStringLiteral("1");
}

QString CertificadoKindToStr(TCertificadoKind aKind)
{
    switch (aKind) {
    case ckMemory: return QStringLiteral("MEMORY");
    case ckLocalMachine: return QStringLiteral("LOCALMACHINE");
    case ckActiveDiretory: return QStringLiteral("ACTIVEDIRECTORY");
    case ckSmartCard: return QStringLiteral("SMARTCARD");
    default: return QStringLiteral("FILE");
    }
}

TCertificadoKind StrToCertificadoKind(const QString &aTexto)
{
    for (TCertificadoKind k : {ckMemory, ckLocalMachine, ckFile, ckActiveDiretory, ckSmartCard}) {
        if (aTexto.toUpper() == CertificadoKindToStr(k))
            return k;
    }
    return ckFile;
}

QString ImprimirFrenteVersoKindToStr(TImprimirFrenteVersoKind aKind)
{
    switch (aKind) {
    case fvVertical: return QStringLiteral("VERTICAL");
    case fvHorizontal: return QStringLiteral("HORIZONTAL");
    default: return QStringLiteral("DESABILITADO");
    }
}

TImprimirFrenteVersoKind StrToImprimirFrenteVersoKind(const QString &aTexto)
{
    const QString t = aTexto.toUpper();
    if (t == QLatin1String("VERTICAL"))
        return fvVertical;
    if (t == QLatin1String("HORIZONTAL"))
        return fvHorizontal;
    return fvDesabilitado;
}

QString UseTLSToStr(TUseTLS aUseTLS)
{
    switch (aUseTLS) {
    case utUseImplicitTLS: return QStringLiteral("UseImplicitTLS");
    case utUseRequireTLS: return QStringLiteral("UseRequireTLS");
    case utUseExplicitTLS: return QStringLiteral("UseExplicitTLS");
    default: return QStringLiteral("NoTLSSupport");
    }
}

TUseTLS StrToUseTLS(const QString &aTexto, const QString &aPathLog)
{
    for (TUseTLS u : {utNoTLSSupport, utUseImplicitTLS, utUseRequireTLS, utUseExplicitTLS}) {
        if (aTexto.toUpper() == UseTLSToStr(u).toUpper())
            return u;
    }
    throw EzovNFeModoOperacaoException::CreateFmt(
        QStringLiteral("UseTLS informado: %s não é suportado. \rUtilize: NoTLSSupport, UseImplicitTLS, UseRequireTLS "
                       "ou UseExplicitTLS"),
        {aTexto}, aPathLog);
}

QString TipoPedidoProrrogacaoToStr(TTipoPedidoProrrogacao aTipo)
{
    return aTipo == tEPP2 ? QStringLiteral("111501") : QStringLiteral("111500");
}

QString TipoCancelamentoPedidoProrrogacaoToStr(TTipoCancelamentoPedidoProrrogacao aTipo)
{
    return aTipo == tECPP2 ? QStringLiteral("111503") : QStringLiteral("111502");
}

namespace {
QString digitoSeEstiver(int aTipo, std::initializer_list<int> aValidos)
{
    for (int v : aValidos) {
        if (v == aTipo)
            return QString::number(aTipo);
    }
    return {};
}
} // namespace

QString TipoAutorAtorInteressadoToStr(int aTipo)
{
    return digitoSeEstiver(aTipo, {1, 2, 3});
}
QString TipoAutorizacaoToStr(int aTipo)
{
    return digitoSeEstiver(aTipo, {0, 1});
}
QString TipoAutorToStr(int aTipo)
{
    return digitoSeEstiver(aTipo, {1, 2, 3, 5, 6, 9});
}
QString TipoMotivoInsucessoToStr(int aTipo)
{
    return digitoSeEstiver(aTipo, {1, 2, 3, 4});
}

QString GetDescricaoEventoManifestacao(int aCodigo)
{
    switch (aCodigo) {
    case 210200: return QStringLiteral("Confirmacao da Operacao");
    case 210210: return QStringLiteral("Ciencia da Operacao");
    case 210220: return QStringLiteral("Desconhecimento da Operacao");
    case 210240: return QStringLiteral("Operacao nao Realizada");
    default: return {};
    }
}

} // namespace nfe
