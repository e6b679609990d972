#include <kit/nfe/zovnfesettings.h>

#include <core/inifile.h>
#include <kit/nfe/zovnfeexception.h>
#include <platform/fiscalxml/zovverudidu.h>

namespace nfe {

namespace {

QString cfgBoolAsMinusOne(bool b)
{
    return b ? QStringLiteral("-1") : QStringLiteral("0");
}

// The template's default under the program's folder, kept in the property once given.
QString cfgComPadrao(QString &modelo, const char *padrao)
{
    if (modelo.isEmpty())
        modelo = TzovVerUdidu::ExpandPath(QLatin1String(padrao));
    return modelo;
}

const char *const cfgKSegredos[] = {"Senha", "RefreshToken", "AccessToken", "ClientSecret"};
constexpr int cfgKMaxValorIni = 100000;

} // namespace

QString TDanfeSettings::GetParams()
{
    const QStringList lines{
        QStringLiteral("ModeloRetrato=") + cfgComPadrao(fModeloRetrato, "Templates\\Vm50a\\Danfe\\retrato.rtm"),
        QStringLiteral("ModeloPaisagem=") + cfgComPadrao(fModeloPaisagem, "Templates\\Vm50a\\Danfe\\paisagem.rtm"),
        QStringLiteral("LogotipoEmitente=") + fLogotipoEmitente,
        QStringLiteral("FraseContingencia=") + fFraseContingencia,
        QStringLiteral("FraseHomologacao=") + fFraseHomologacao,
        QStringLiteral("QtdeCopias=") + QString::number(fQtdeCopias),
        QStringLiteral("ImprimirVolume=") + cfgBoolAsMinusOne(fImprimirVolume),
        QStringLiteral("ImprimirDuplicata=") + cfgBoolAsMinusOne(fImprimirDuplicata),
        QStringLiteral("ImprimirUnidadeTributada=") + cfgBoolAsMinusOne(fImprimirUnidadeTributada),
        QStringLiteral("ModeloRetratoCancelamento=")
            + cfgComPadrao(fModeloRetratoCancelamento, "Templates\\Vm50a\\Danfe\\RetratoCanc.rtm"),
        QStringLiteral("MensagemPartilhaAutomatica=") + cfgBoolAsMinusOne(fMensagemPartilhaAutomatica),
        QStringLiteral("MensagemFCP=") + cfgBoolAsMinusOne(fMensagemFCP),
        QStringLiteral("ImprimirFrenteVerso=") + ImprimirFrenteVersoKindToStr(fImprimirFrenteVerso),
        QStringLiteral("ImprimirLocalRetiradaEntrega=") + cfgBoolAsMinusOne(fImprimirLocalRetiradaEntrega),
        QStringLiteral("InfCplQuebrarLinhaAut=") + cfgBoolAsMinusOne(fInfCplQuebrarLinhaAut),
        QStringLiteral("MensagemIcmsDesonerado=") + cfgBoolAsMinusOne(fMensagemIcmsDesonerado),
        QStringLiteral("ModeloDanfeXmlResumo=")
            + cfgComPadrao(fModeloDanfeXmlResumo, "Templates\\Vm50a\\Danfe\\Resumo.rtm"),
        QStringLiteral("EmailEmitente=") + fEmailEmitente,
    };
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

bool TzovEmailSettings::SalvarSegredos(TCustomIniFile &aIni, const QString &aSecao, const QByteArray &aChave) const
{
    const QString valores[] = {FSenha, FRefreshToken, FAccessToken, ClientSecret};
    for (int i = 0; i < 4; ++i) {
        const QString chave = QLatin1String(cfgKSegredos[i]);
        const bool ok = valores[i].isEmpty()
                            ? (!aIni.ValueExists(aSecao, chave) || aIni.DeleteKey(aSecao, chave))
                            : aIni.WriteString(aSecao, chave, TzovVerUdidu::Encrypt(valores[i], aChave));
        if (!ok)
            return false;
    }
    return true;
}

void TzovEmailSettings::CarregarSegredos(const TCustomIniFile &aIni, const QString &aSecao, const QByteArray &aChave,
                                         const QString &aPathLog)
{
    QString valores[4];
    for (int i = 0; i < 4; ++i) {
        const QString lido = aIni.ReadString(aSecao, QLatin1String(cfgKSegredos[i]), {}).left(cfgKMaxValorIni);
        try {
            valores[i] = TzovVerUdidu::Decrypt(lido, aChave);
        } catch (const PdvError &) {
            // The value itself never goes into the message or the log.
            throw EzovConfigINIException(QStringLiteral("Não foi possível ler o valor protegido de ")
                                             + QLatin1String(cfgKSegredos[i]),
                                         aPathLog);
        }
    }
    FSenha = valores[0];
    FRefreshToken = valores[1];
    FAccessToken = valores[2];
    ClientSecret = valores[3];
}

QString TzovCertStringNFe::Text() const
{
    return fLines.isEmpty() ? QString() : fLines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void TzovCertStringNFe::SetText(const QString &aText)
{
    QString t = aText;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (t.endsWith(QLatin1Char('\n')))
        t.chop(1);
    fLines = t.isEmpty() ? QStringList() : t.split(QLatin1Char('\n'));
    DoSetText(aText);
}

void TzovCertStringNFe::DoSetText(const QString &aText)
{
    if (OnSetText)
        OnSetText(aText);
}

QString LerStringIni(const TCustomIniFile &aIni, const QString &aSecao, const QString &aChave, const QString &aDefault)
{
    // From the file itself, as the other programs of the station see it.
    const TIniFile arquivo(aIni.FileName(), aIni.encoding());
    return arquivo.ReadString(aSecao, aChave, aDefault).left(cfgKMaxValorIni);
}

} // namespace nfe
