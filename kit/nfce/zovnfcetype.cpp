#include <kit/nfce/zovnfcetype.h>

#include <kit/nfce/zovnfceexception.h>

namespace nfce {

QString VersaoManualToStr(TVersaoManual aVersao)
{
    switch (aVersao) {
    case vm50:
        return QStringLiteral("5.0");
    case vm50a:
        return QStringLiteral("5.0a");
    case vm50b:
        return QStringLiteral("5.0b");
    case vm60:
        return QStringLiteral("6.0");
    }
    return {};
}

TVersaoManual StrToVersaoManual(const QString &aTexto, const QString &aPathLog)
{
    for (TVersaoManual v : {vm50, vm50a, vm50b, vm60}) {
        if (aTexto == VersaoManualToStr(v))
            return v;
    }
    throw EzovNFCeVersaoManualException::CreateFmt(
        QStringLiteral("Versão do Manual informada: %s não é suportada. \rUtilize: 5.0, 5.0a, 5.0b ou 6.0"), {aTexto}, aPathLog);
}

QString VersaoManualToVersaoLayout(TVersaoManual aVersao)
{
    switch (aVersao) {
    case vm50:
        return QStringLiteral("3.00");
    case vm50a:
    case vm50b:
        return QStringLiteral("3.10");
    case vm60:
        return QStringLiteral("4.00");
    }
    return {};
}

} // namespace nfce
