// The NF-e kit's settings objects: DANFE printing, the e-mail of notes, the audit window's size,
// the certificate-name list that tells its owner when it is replaced, and the reader of long INI
// values (OAuth2 tokens).
#pragma once

#include <kit/nfce/zovnfcetype.h>
#include <kit/nfe/zovnfetype.h>

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

class TCustomIniFile;

namespace nfe {

// What the DANFE prints. Non-positive sizes of the additional-information box fall back to 68
// columns and 7 lines.
class TDanfeSettings {
public:
#define NFE_PROP(Tipo, Nome, Padrao)                                                                                   \
public:                                                                                                                \
    Tipo Nome() const                                                                                                  \
    {                                                                                                                  \
        return f##Nome;                                                                                                \
    }                                                                                                                  \
    void Set##Nome(const Tipo &v)                                                                                      \
    {                                                                                                                  \
        f##Nome = v;                                                                                                   \
    }                                                                                                                  \
                                                                                                                       \
private:                                                                                                               \
    Tipo f##Nome = Padrao;

    NFE_PROP(QString, FraseContingencia,
             QStringLiteral("Danfe em contingência - Impresso em decorrência de problemas técnicos"))
    NFE_PROP(QString, FraseHomologacao, QStringLiteral("SEM VALOR FISCAL"))
    NFE_PROP(QString, ModeloRetrato, {})
    NFE_PROP(QString, ModeloPaisagem, {})
    NFE_PROP(QString, ModeloDanfeSimplificado, {})
    NFE_PROP(QString, ModeloRetratoCancelamento, {})
    NFE_PROP(int, QtdeCopias, 1)
    NFE_PROP(QString, LogotipoEmitente, {})
    NFE_PROP(QString, LineDelimiter, QStringLiteral("|"))
    NFE_PROP(bool, ImprimirVolume, false)
    NFE_PROP(bool, ImprimirDuplicata, true)
    NFE_PROP(bool, MensagemPartilhaAutomatica, false)
    NFE_PROP(bool, MensagemFCP, false)
    NFE_PROP(bool, ImprimirUnidadeTributada, false)
    NFE_PROP(QString, ModeloRTMCCe, {})
    NFE_PROP(bool, ImprimirObsCont, false)
    NFE_PROP(TImprimirFrenteVersoKind, ImprimirFrenteVerso, fvDesabilitado)
    NFE_PROP(bool, ImprimirLocalRetiradaEntrega, true)
    NFE_PROP(bool, InfCplQuebrarLinhaAut, false)
    NFE_PROP(QString, ConfigTextoRodapeEsq, {})
    NFE_PROP(QString, ConfigTextoRodapeDir, {})
    NFE_PROP(bool, MensagemIcmsDesonerado, false)
    NFE_PROP(QString, ModeloDanfeXmlResumo, {})
    NFE_PROP(QString, EmailEmitente, {})
    NFE_PROP(bool, ImprimirVlrTotalDanfeSimplificado, false)
    NFE_PROP(bool, MensagemIcmsMonofasico, false)
    NFE_PROP(bool, ExibirAcrescimoEDesconto, false)
#undef NFE_PROP

public:
    int InfCplMaxCol() const
    {
        return fInfCplMaxCol;
    }
    void SetInfCplMaxCol(int v)
    {
        fInfCplMaxCol = v > 0 ? v : 68;
    }
    int InfCplMaxRow() const
    {
        return fInfCplMaxRow;
    }
    void SetInfCplMaxRow(int v)
    {
        fInfCplMaxRow = v > 0 ? v : 7;
    }

    // "name=value" lines, each ended by a line break, in the report's order; Booleans as 0 / -1.
    // An empty template of the four DANFE pages takes its default under the program's folder,
    // which is then also stored.
    QString GetParams();

private:
    int fInfCplMaxCol = 68;
    int fInfCplMaxRow = 7;
};

// The mail of notes. The secrets (Senha, tokens, ClientSecret) live in memory; SalvarSegredos
// writes them protected with the installation's key and CarregarSegredos reads them back.
class TzovEmailSettings : public nfce::EmailSettingsBase {
public:
    bool ConteudoHtml = false;
    bool UseSecureBlackBox = false;
    int QtdeTentativas = 0;
    TUseTLS UseTLS = utNoTLSSupport;
    bool UseOAuth2 = false;
    QString ClientId;
    QString ClientSecret;
    QString TenantId;

    // Senha, RefreshToken, AccessToken and ClientSecret under their own keys of aSecao, each as
    // Encrypt gives it ("ZOV1:"); an empty secret removes its key. False when the file refuses.
    bool SalvarSegredos(TCustomIniFile &aIni, const QString &aSecao, const QByteArray &aChave) const;
    // The four back from their keys (long values read whole); a value written in plain is taken
    // as it stands; a protected one that the key cannot open raises EzovConfigINIException.
    void CarregarSegredos(const TCustomIniFile &aIni, const QString &aSecao, const QByteArray &aChave,
                          const QString &aPathLog = {});
};

// The size of the window that shows the audit report; the component only keeps it.
class TAuditorSettings {
public:
    QString HeightHtml;
    QString WidthHtml;
};

// The certificate-name list: replacing its whole text tells OnSetText, once, after the lines are in.
class TzovCertStringNFe {
public:
    virtual ~TzovCertStringNFe() = default;
    std::function<void(const QString &aText)> OnSetText;

    QString Text() const;
    void SetText(const QString &aText);
    QStringList &Lines() { return fLines; }
    const QStringList &Lines() const { return fLines; }

protected:
    virtual void DoSetText(const QString &aText);

private:
    QStringList fLines;
};

// A value of the file behind aIni, read whole up to 100,000 characters (longer ones are cut);
// a missing key gives aDefault.
QString LerStringIni(const TCustomIniFile &aIni, const QString &aSecao, const QString &aChave, const QString &aDefault);

} // namespace nfe
