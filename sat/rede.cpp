#include <sat/rede.h>

#include <sat/xmltexto.h>

QString TipoInterfaceParaTexto(TTipoInterface valor)
{
    return TabelaEnumToStr(valor, {"ETHE", "WIFI"}, {infETHE, infWIFI});
}

TTipoInterface TextoParaTipoInterface(bool &ok, const QString &texto)
{
    return TabelaStrToEnum(ok, texto, {"ETHE", "WIFI"}, {infETHE, infWIFI});
}

QString SegSemFioParaTexto(TSegSemFio valor)
{
    return TabelaEnumToStr(valor, {"", "WEP", "WPA", "WPA2", "WPAPERSONAL", "WPAENTERPRISE"},
                           {segNONE, segWEP, segWPA, segWPA2, segWPA_PERSONAL, segWPA_ENTERPRISE});
}

TSegSemFio TextoParaSegSemFio(bool &ok, const QString &texto)
{
    return TabelaStrToEnum(ok, texto, {"", "WEP", "WPA", "WPA2", "WPAPERSONAL", "WPAENTERPRISE"},
                           {segNONE, segWEP, segWPA, segWPA2, segWPA_PERSONAL, segWPA_ENTERPRISE});
}

QString TipoLanParaTexto(TTipoLan valor)
{
    return TabelaEnumToStr(valor, {"DHCP", "PPPoE", "IPFIX"}, {lanDHCP, lanPPPoE, lanIPFIX});
}

TTipoLan TextoParaTipoLan(bool &ok, const QString &texto)
{
    return TabelaStrToEnum(ok, texto, {"DHCP", "PPPoE", "IPFIX"}, {lanDHCP, lanPPPoE, lanIPFIX});
}

void TRede::Clear()
{
    *this = TRede();
}

QByteArray TRede::AsXMLString() const
{
    TRedeW escritor(*this);
    escritor.Gerador.Opcoes.IdentarXML = true;
    escritor.Gerador.Opcoes.TamanhoIdentacao = 3;
    escritor.GerarXml();
    return escritor.Gerador.ArquivoFormatoXML.toUtf8();
}

void TRede::SetXMLString(const QByteArray &AValue)
{
    TRedeR leitor(*this);
    leitor.Leitor.Arquivo = XmlTexto::Decodifica(AValue);
    leitor.LerXml();
}

bool TRede::LoadFromFile(const QString &AFileName)
{
    SetXMLString(XmlTexto::Le(AFileName));
    return true;
}

bool TRede::SaveToFile(const QString &AFileName, bool ApenasTagsAplicacao)
{
    Q_UNUSED(ApenasTagsAplicacao);
    XmlTexto::Grava(AFileName, AsXMLString());
    return true;
}

bool TRedeW::GerarXml()
{
    Gerador.ListaDeAlertas.clear();
    Gerador.ArquivoFormatoXML = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    if (Gerador.Opcoes.IdentarXML)
        Gerador.ArquivoFormatoXML += QStringLiteral("\r\n");

    const auto texto = [this](const char *id, const char *tag, int max, int ocorrencias, const QString &valor,
                              const char *descricao) {
        Gerador.wCampo(tcStr, QLatin1String(id), QLatin1String(tag), 1, max, ocorrencias, valor,
                       QString::fromUtf8(descricao));
    };
    // A key or a password over its size is reported without its value.
    const auto segredo = [this](const char *id, const char *tag, int max, const QString &valor, const char *descricao) {
        const int tamanho = int(valor.trimmed().size());
        if (tamanho > max)
            Gerador.wAlerta(QLatin1String(id), QLatin1String(tag), QString::fromUtf8(descricao),
                            QStringLiteral("Tamanho maior que o máximo permitido"));
        Gerador.wCampo(tcStr, QLatin1String(id), QLatin1String(tag), 1, qMax(max, tamanho), 0, valor,
                       QString::fromUtf8(descricao));
    };

    Gerador.wGrupo(QStringLiteral("config"));
    texto("C01", "tipoInter", 4, 1, TipoInterfaceParaTexto(Rede.tipoInter),
          "Tipo de interface de rede utilizada pelo Equipamento");
    if (Rede.tipoInter == infWIFI) {
        texto("C02", "SSID", 32, 0, Rede.SSID, "Nome da rede sem fio do estabelecimento");
        texto("C03", "seg", 25, 0, SegSemFioParaTexto(Rede.seg), "Se a rede sem fio possui algum tipo de segurança");
        segredo("C04", "codigo", 64, Rede.codigo, "Frase ou chave de acesso à rede sem fio");
    }
    texto("C05", "tipoLan", 8, 1, TipoLanParaTexto(Rede.tipoLan), "Tipo de Rede LAN utilizada");
    if (Rede.tipoLan == lanPPPoE) {
        texto("C11", "usuario", 64, 0, Rede.usuario, "Se a rede necessitar de usuário para obtenção do endereço IP");
        segredo("C12", "senha", 64, Rede.senha, "Se a rede necessitar de senha para obtenção do endereço IP");
    } else if (Rede.tipoLan == lanIPFIX) {
        texto("C06", "lanIP", 15, 0, Rede.lanIP, "Endereço IP");
        texto("C07", "lanMask", 15, 0, Rede.lanMask, "Máscara de sub-rede");
        texto("C08", "lanGW", 15, 0, Rede.lanGW, "Gateway Padrão");
        texto("C09", "lanDNS1", 15, 0, Rede.lanDNS1, "DNS preferencial");
        texto("C10", "lanDNS2", 15, 0, Rede.lanDNS2, "DNS alternativo");
    }
    Gerador.wCampo(tcInt, QStringLiteral("C13"), QStringLiteral("proxy"), 1, 1, 1, Rede.proxy,
                   QStringLiteral("0= Não usa proxy, 1= Proxy com configuração, 2= Proxy transparente"));
    if (Rede.proxy > 0) {
        texto("C14", "proxy_ip", 15, 0, Rede.proxy_ip, "Endereço IP do Servidor Proxy");
        Gerador.wCampo(tcInt, QStringLiteral("C15"), QStringLiteral("proxy_porta"), 1, 5, 0, Rede.proxy_porta,
                       QStringLiteral("Porta TCP do Servidor Proxy"));
        texto("C16", "proxy_user", 64, 0, Rede.proxy_user, "Se o proxy necessitar de usuário para navegação");
        segredo("C17", "proxy_senha", 64, Rede.proxy_senha, "Se o proxy necessitar de senha para navegação");
    }
    Gerador.wGrupo(QStringLiteral("/config"));
    return Gerador.ListaDeAlertas.isEmpty();
}

bool TRedeR::LerXml()
{
    Rede.Clear();
    if (Leitor.rExtrai(1, QStringLiteral("config")).isEmpty())
        return true;
    bool ok = false;
    const auto texto = [this](const char *tag) { return Leitor.rCampo(tcStr, QLatin1String(tag)).toString(); };
    const auto inteiro = [this](const char *tag) { return Leitor.rCampo(tcInt, QLatin1String(tag)).toInt(); };
    Rede.tipoInter = TextoParaTipoInterface(ok, texto("tipoInter"));
    Rede.SSID = texto("SSID");
    Rede.seg = TextoParaSegSemFio(ok, texto("seg"));
    Rede.codigo = texto("codigo");
    Rede.tipoLan = TextoParaTipoLan(ok, texto("tipoLan"));
    Rede.lanIP = texto("lanIP");
    Rede.lanMask = texto("lanMask");
    Rede.lanGW = texto("lanGW");
    Rede.lanDNS1 = texto("lanDNS1");
    Rede.lanDNS2 = texto("lanDNS2");
    Rede.usuario = texto("usuario");
    Rede.senha = texto("senha");
    Rede.proxy = inteiro("proxy");
    Rede.proxy_ip = texto("proxy_ip");
    Rede.proxy_porta = inteiro("proxy_porta");
    Rede.proxy_user = texto("proxy_user");
    Rede.proxy_senha = texto("proxy_senha");
    return true;
}
