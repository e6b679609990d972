// The network configuration document of the SAT device (interface, Wi-Fi security, address, proxy).
#pragma once

#include <sat/gerador.h>
#include <sat/leitor.h>

#include <QtCore/QByteArray>
#include <QtCore/QString>

enum TTipoInterface { infETHE, infWIFI };
enum TSegSemFio { segNONE, segWEP, segWPA, segWPA2, segWPA_PERSONAL, segWPA_ENTERPRISE };
enum TTipoLan { lanDHCP, lanPPPoE, lanIPFIX };

// The codes of the document; reading ignores case and gives the first member for an unknown code.
QString TipoInterfaceParaTexto(TTipoInterface valor);
TTipoInterface TextoParaTipoInterface(bool &ok, const QString &texto);
// segNONE has the empty code.
QString SegSemFioParaTexto(TSegSemFio valor);
TSegSemFio TextoParaSegSemFio(bool &ok, const QString &texto);
QString TipoLanParaTexto(TTipoLan valor);
TTipoLan TextoParaTipoLan(bool &ok, const QString &texto);

// TRede is how the SAT device reaches the network; the SAT component writes it as the indented config
// document the device's configuration command takes, or reads a given one. It carries the Wi-Fi key and
// the PPPoE and proxy passwords: they go to the device only, never into an alert line or the log.
class TRede {
public:
    TRede() = default;

    TTipoInterface tipoInter = infETHE;
    QString SSID;
    TSegSemFio seg = segNONE;
    QString codigo;
    TTipoLan tipoLan = lanDHCP;
    QString lanIP, lanMask, lanGW, lanDNS1, lanDNS2;
    QString usuario, senha;
    // 0 no proxy, 1 proxy with configuration, 2 transparent proxy.
    int proxy = 0;
    QString proxy_ip;
    int proxy_porta = 0;
    QString proxy_user, proxy_senha;

    void Clear();
    // The document, indented by three blanks per level after its declaration line, in UTF-8.
    QByteArray AsXMLString() const;
    // Replaces the model with what the text holds.
    void SetXMLString(const QByteArray &AValue);
    // Throws PdvError naming the file.
    bool LoadFromFile(const QString &AFileName);
    // The text does not depend on ApenasTagsAplicacao. Throws PdvError naming the file.
    bool SaveToFile(const QString &AFileName, bool ApenasTagsAplicacao = false);
};

// TRedeW writes a TRede; problems are alert lines, without the value of a secret field.
class TRedeW {
public:
    explicit TRedeW(const TRede &AOwner) : Rede(AOwner) {}

    TGerador Gerador;
    const TRede &Rede;

    bool GerarXml();
};

// TRedeR fills a TRede, cleared first, from Leitor.Arquivo; a text without config leaves it cleared.
class TRedeR {
public:
    explicit TRedeR(TRede &AOwner) : Rede(AOwner) {}

    TLeitor Leitor;
    TRede &Rede;

    bool LerXml();
};
