// The component's configuration file, the refresh of the two server lists and the request to the
// local updater.
#include <kit/nfce/zovnfce.h>
#include <platform/relogio.h>
#include <kit/nfce/zovnfceconverter.h>
#include <kit/nfce/zovnfceexception.h>
#include <kit/nfce/zovnfceutils.h>

#include <core/check.h>
#include <core/files.h>
#include <core/inifile.h>
#include <platform/roots.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryDir>

namespace nfce {

namespace {

// The lines a genuine list carries (the national portal's page of each environment).
const QLatin1String kMarcaProducao("endereco=https://www.nfe.fazenda.gov.br/portal/webServices.aspx");
const QLatin1String kMarcaHomologacao("endereco=https://hom.nfe.fazenda.gov.br/portal/webServices.aspx");

// The station's program folder, where the NF-e's own file is looked for too.
QString configPastaPrograma()
{
    QString pasta = PlatformRoots::programFolder();
    IncluirBarraDiretorio(pasta);
    return pasta;
}

bool configTemMarca(const QString &arquivo, const QString &marca)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QString texto = QString::fromLatin1(f.readAll());
    for (QString linha : texto.split(QLatin1Char('\n'))) {
        linha.remove(QLatin1Char('\r'));
        linha.remove(QLatin1Char(' '));
        if (linha.compare(marca, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

// ---- protected values ---------------------------------------------------------------------------

QByteArray TzovNFCe::ChaveProtecao()
{
    if (!m_chaveProtecao.isEmpty())
        return m_chaveProtecao;
    if (ArquivoChaveProtecao.isEmpty())
        PDV_SERVICO_AUSENTE("chave de proteção do NFC-e");
    try {
        m_chaveProtecao = TzovVerUdidu::InstallationKey(ArquivoChaveProtecao);
    } catch (const PdvError &e) {
        throw EzovConfigINIException(e.message(), FDiretorioLogErro);
    }
    return m_chaveProtecao;
}

QString TzovNFCe::Encrypt(const QString &aValor)
{
    if (aValor.isEmpty())
        return {};
    return TzovVerUdidu::Encrypt(aValor, ChaveProtecao());
}

QString TzovNFCe::Decrypt(const QString &aValor)
{
    // A value written in plain (by hand or by an older writer) is read as it stands.
    if (!TzovVerUdidu::IsEncrypted(aValor))
        return aValor;
    return TzovVerUdidu::Decrypt(aValor, ChaveProtecao());
}

// ---- the configuration file ---------------------------------------------------------------------

QString TzovNFCe::ResolverArquivoConfig(const QString &aConfigFile) const
{
    const QString padrao = configPastaPrograma() + QStringLiteral("nfceConfig.ini");
    if (aConfigFile.isEmpty())
        return padrao;
    const QFileInfo info(aConfigFile);
    if (info.isFile())
        return aConfigFile;
    if (info.isDir()) {
        // As the folder part of the text: a folder written without its separator loses its last name.
        QString texto = QDir::fromNativeSeparators(aConfigFile);
        return texto.left(texto.lastIndexOf(QLatin1Char('/')) + 1) + QStringLiteral("nfceConfig.ini");
    }
    const QString junto = configPastaPrograma() + info.fileName();
    return QFileInfo::exists(junto) ? junto : padrao;
}

TCustomIniFile &TzovNFCe::ConfigINI()
{
    if (!FConfigINI)
        FConfigINI = std::make_unique<TMemIniFile>(ResolverArquivoConfig({}));
    return *FConfigINI;
}

void TzovNFCe::LoadConfig(const QString &aConfigFile)
{
    const QString arquivo = ResolverArquivoConfig(aConfigFile);
    if (!QFileInfo::exists(arquivo))
        throw EzovConfigINIException::CreateFmt(QStringLiteral("Arquivo %s não foi encontrado"), {arquivo}, FDiretorioLogErro);
    FConfigINI = std::make_unique<TMemIniFile>(arquivo);
    LerConfiguracoes(*FConfigINI);
}

void TzovNFCe::LoadConfig(TCustomIniFile *aIniContent)
{
    if (!aIniContent)
        throw EzovConfigINIException(QStringLiteral("O parâmetro não pode ser nil para realizar o LoadConfig"), FDiretorioLogErro);
    FConfigINI.reset();
    struct Vazio {
        TzovNFCe &c;
        ~Vazio() { c.FConfigINI = std::make_unique<TMemIniFile>(QString()); }
    } vazio{*this};
    LerConfiguracoes(*aIniContent);
}

void TzovNFCe::SaveConfig(const QString &aConfigFile)
{
    if (!aConfigFile.isEmpty())
        FConfigINI = std::make_unique<TMemIniFile>(aConfigFile);
    TCustomIniFile &ini = ConfigINI();
    GravarConfiguracoes(ini);
    if (!ini.UpdateFile())
        throw EzovNFCeConfigException(QStringLiteral("Erro ao salvar configurações: ") + ini.lastError(), FDiretorioLogErro);
}

void TzovNFCe::SaveConfig(TCustomIniFile *aIniContent)
{
    if (!aIniContent)
        throw EzovConfigINIException(QStringLiteral("Parâmetro não pode ser nil para realizar o SaveConfig"), FDiretorioLogErro);
    FConfigINI.reset();
    struct Vazio {
        TzovNFCe &c;
        ~Vazio() { c.FConfigINI = std::make_unique<TMemIniFile>(QString()); }
    } vazio{*this};
    GravarConfiguracoes(*aIniContent);
}

void TzovNFCe::LerConfiguracoes(TCustomIniFile &ini)
{
    const QString m = SectionINI;
    const QString integ = QStringLiteral("INTEGRADOR"), mail = QStringLiteral("MAIL"), danfce = QStringLiteral("DANFCE"),
                  escpos = QStringLiteral("ESCPOS");
    const auto s = [&ini](const QString &sec, const char *k, const QString &padrao) { return ini.ReadString(sec, QLatin1String(k), padrao); };
    const auto i = [&ini](const QString &sec, const char *k, int padrao) { return ini.ReadInteger(sec, QLatin1String(k), padrao); };
    const auto b = [&ini](const QString &sec, const char *k, bool padrao) { return ini.ReadBool(sec, QLatin1String(k), padrao); };
    try {
        SetDiretorioLogErro(s(m, "DiretorioLogErro", {}));
        SetDiretorioLog(s(m, "DiretorioLog", QStringLiteral("\\Log")));
        SetCNPJ(s(m, "CNPJ", {}));
        CaminhoCertificado = s(m, "CaminhoCertificado", {});
        SenhaCertificado = Decrypt(s(m, "SenhaCertificado", {}));
        FNomeCertificado = s(m, "NomeCertificado", {});
        HashCertificado = s(m, "HashCertificado", {});
        FTipoCertificado = StrToCertificadoKind(s(m, "TipoCertificado", {}));
        PinCode = Decrypt(s(m, "PinCode", {}));
        SetDiretorioTemplates(s(m, "DiretorioTemplates", QStringLiteral("\\Templates")));
        SetDiretorioEsquemas(s(m, "DiretorioEsquemas", QStringLiteral("\\Esquemas")));
        SetArquivoServidoresHom(s(m, "ArquivoServidoresHom", QStringLiteral("nfceServidoresHom.ini")));
        SetArquivoServidoresProd(s(m, "ArquivoServidoresProd", QStringLiteral("nfceServidoresProd.ini")));
        AtualizarArquivoServidores = b(m, "AtualizarArquivoServidores", true);
        FAmbiente = TAmbienteKind(qBound(0, i(m, "Ambiente", 2) - 1, 1));
        ValidarEsquemaAntesEnvio = ini.ValueExists(m, QStringLiteral("ValidarEsquema")) ? b(m, "ValidarEsquema", false)
                                                                                         : b(m, "ValidarEsquemaAntesEnvio", false);
        IgnoreInvalidCertificates = b(m, "IgnoreInvalidCertificates", false);
        ConexaoSegura = b(m, "ConexaoSegura", true);
        Proxy = s(m, "Proxy", {});
        Senha = Decrypt(s(m, "Senha", {}));
        Usuario = s(m, "Usuario", {});
        TimeOut = i(m, "TimeOut", 0);
        CaracteresRemoverAcentos = s(m, "CaracteresRemoverAcentos", CaracteresRemoverAcentos);
        const QString versao = s(m, "VersaoManual", VersaoManualToStr(fVersaoManual));
        static const QStringList versoes{QStringLiteral("5.0"), QStringLiteral("5.0a"), QStringLiteral("5.0b"), QStringLiteral("6.0")};
        if (!versoes.contains(versao))
            throw EzovNFCeVersaoManualException(QStringLiteral("Versão do Manual informada: %1 não é suportada. \rUtilize: 5.0, 5.0a, 5.0b ou 6.0")
                                                    .arg(versao),
                                                FDiretorioLogErro);
        SetVersaoManual(StrToVersaoManual(versao, FDiretorioLogErro));
        SetUF(s(m, "UF", QStringLiteral("SP")));
        MaxSizeLoteEnvio = i(m, "MaxSizeLoteEnvio", 500);
        SetDiretorioXmlDestinatario(s(m, "DiretorioXmlDestinatario", QStringLiteral("XmlDestinatario\\")));
        SetDiretorioTemporario(s(m, "DiretorioTemporario", ExpandirDiretorio(TzovVerUdidu::GetTempDir())));
        SalvarLogsEmDisco = b(m, "SalvarLogsEmDisco", true);
        IdCSRT = s(m, "IdCSRT", {});
        CSRT = Decrypt(s(m, "CSRT", {}));
        SetHttpLibs(s(m, "HttpLibs", {}));
        UtilizarEscPOS = b(m, "UtilizarEscPOS", false);

        FIntegrador.Ativar = b(integ, "Ativar", false);
        FIntegrador.SetDiretorioEntrada(s(integ, "DiretorioEntrada", QStringLiteral("C:\\Integrador\\Input")));
        FIntegrador.SetDiretorioSaida(s(integ, "DiretorioSaida", QStringLiteral("C:\\Integrador\\Output")));
        FIntegrador.TimeOut = i(integ, "TimeOut", 30);
        FIntegrador.NumeroSessao = i(integ, "NumeroSessao", 111111);

        TzovEmailSettings &e = FEmailSettings;
        e.SetServidorSmtp(ini.ValueExists(mail, QStringLiteral("Servidor")) ? s(mail, "Servidor", {}) : s(mail, "ServidorSmtp", {}));
        e.SetEmailRemetente(s(mail, "EmailRemetente", {}));
        e.SetEmailDestinatario(s(mail, "EmailDestinatario", {}));
        e.SetAssunto(s(mail, "Assunto", {}));
        e.SetMensagem(s(mail, "Mensagem", {}));
        e.SetUsuario(s(mail, "Usuario", {}));
        e.SetSenha(Decrypt(s(mail, "Senha", {})));
        e.SetPorta(i(mail, "Porta", 0));
        e.SetAutenticacao(b(mail, "Autenticacao", false));
        e.SetTimeOut(i(mail, "TimeOut", 30000));
        e.SetCCo(s(mail, "CCo", {}));
        e.SetCC(s(mail, "CC", {}));
        e.SetConteudoHtml(b(mail, "ConteudoHtml", false));
        e.SetUseSecureBlackBox(b(mail, "UseSecureBlackBox", false));
        e.SetAnexarDanfcePDF(b(m, "AnexarDanfcePDF", true));
        e.SetQtdeTentativas(i(mail, "QtdeTentativas", 3));
        e.SetUseTLS(StrToUseTLS(s(mail, "UseTLS", QStringLiteral("UseRequireTLS")), FDiretorioLogErro));

        TDanfceSettings &d = FDanfceSettings;
        d.SetFraseHomologacao(s(danfce, "FraseHomologacao", d.FraseHomologacao()));
        d.SetLogotipoEmitente(s(danfce, "LogotipoEmitente", {}));
        d.SetFraseContingencia(s(danfce, "FraseContingencia", d.FraseContingencia()));
        d.SetLineDelimiter(s(danfce, "LineDelimiter", d.LineDelimiter()));
        d.SetQtdeCopias(i(danfce, "QtdeCopias", 1));
        d.SetInfCplMaxCol(i(danfce, "InfCplMaxCol", 68));
        d.SetInfCplMaxRow(i(danfce, "InfCplMaxRow", 7));
        d.SetInfCplQuebrarLinhaAut(b(danfce, "InfCplQuebrarLinhaAut", false));
        d.SetModeloDanfce(s(danfce, "ModeloDanfce", d.ModeloDanfce()));
        d.SetModeloDanfceMensagemEletronica(s(danfce, "ModeloDanfceMensagemEletronica", d.ModeloDanfceMensagemEletronica()));
        d.SetFormatoDanfce(StrToFormatoDanfce(s(danfce, "FormatoDanfce", FormatoDanfceToStr(d.FormatoDanfce())), FDiretorioLogErro));
        d.SetExibirDetalhamento(b(danfce, "ExibirDetalhamento", d.ExibirDetalhamento()));
        d.SetExibirAcrescimoEDesconto(b(danfce, "ExibirAcrescimoEDesconto", d.ExibirAcrescimoEDesconto()));
        d.SetTokenNFCe(Decrypt(s(danfce, "TokenNFCe", d.TokenNFCe())));
        d.SetIdTokenNFCe(Decrypt(s(danfce, "IdTokenNFCe", d.IdTokenNFCe())));
        d.SetParamsAvancados(s(danfce, "ParamsAvancados", d.ParamsAvancados()));
        d.SetImprimirFrete(b(danfce, "ImprimirFrete", d.ImprimirFrete()));
        d.SetImprimirFreteProduto(b(danfce, "ImprimirFreteProduto", d.ImprimirFreteProduto()));
        d.SetImprimirISSQNProduto(b(danfce, "ImprimirISSQNProduto", d.ImprimirISSQNProduto()));
        d.SetImprimecAut(b(danfce, "ImprimecAut", d.ImprimecAut()));
        d.SetMensagemIcmsMonofasico(b(danfce, "MensagemIcmsMonofasico", false));

        TEscPosSettings &p = FEscPosSettings;
        p.SetModeloEscPos(i(escpos, "ModeloEscPos", p.ModeloEscPos()));
        p.SetColunasFonteNormalEscPos(i(escpos, "ColunasFonteNormalEscPos", p.ColunasFonteNormalEscPos()));
        p.SetEspacoEntreLinhasEscPos(i(escpos, "EspacoEntreLinhasEscPos", p.EspacoEntreLinhasEscPos()));
        p.SetLinhasEntreCuponsEscPos(i(escpos, "LinhasEntreCuponsEscPos", p.LinhasEntreCuponsEscPos()));
        p.SetPaginaDeCodigoEscPos(i(escpos, "PaginaDeCodigoEscPos", p.PaginaDeCodigoEscPos()));
        p.SetQtdeCopiasEscPos(i(escpos, "QtdeCopiasEscPos", p.QtdeCopiasEscPos()));
        p.SetPortaEscPos(s(escpos, "PortaEscPos", p.PortaEscPos()));
        p.SetCortaPapelEscPos(b(escpos, "CortaPapelEscPos", p.CortaPapelEscPos()));
        p.SetImprimeNomeFantasiaEscPos(b(escpos, "ImprimeNomeFantasiaEscPos", p.ImprimeNomeFantasiaEscPos()));
        p.SetImprimeDescAcrescItemEscPos(b(escpos, "ImprimeDescAcrescItemEscPos", p.ImprimeDescAcrescItemEscPos()));
        p.SetResumidoEscPos(b(escpos, "ResumidoEscPos", p.ResumidoEscPos()));

        GetConversor();  // takes the templates folder just read
    } catch (const std::exception &e) {
        throw EzovNFCeConfigException(QStringLiteral("Erro ao carregar configurações: ") + errorText(e), FDiretorioLogErro);
    }
}

void TzovNFCe::GravarConfiguracoes(TCustomIniFile &ini)
{
    const QString m = SectionINI;
    const QString integ = QStringLiteral("INTEGRADOR"), mail = QStringLiteral("MAIL"), danfce = QStringLiteral("DANFCE"),
                  escpos = QStringLiteral("ESCPOS");
    QStringList falhas;
    const auto s = [&](const QString &sec, const QString &k, const QString &v) {
        if (!ini.WriteString(sec, k, v))
            falhas << ini.lastError();
    };
    const auto i = [&](const QString &sec, const QString &k, int v) { s(sec, k, QString::number(v)); };
    const auto b = [&](const QString &sec, const QString &k, bool v) { s(sec, k, v ? QStringLiteral("1") : QStringLiteral("0")); };
    try {
        s(m, QStringLiteral("DiretorioLogErro"), FDiretorioLogErro);
        s(m, QStringLiteral("Repositorio"), RepositorioCertificado(FTipoCertificado));
        s(m, QStringLiteral("CNPJ"), FCNPJ);
        s(m, QStringLiteral("DiretorioTemplates"), FDiretorioTemplates);
        s(m, QStringLiteral("DiretorioEsquemas"), FDiretorioEsquemas);
        s(m, QStringLiteral("ArquivoServidoresHom"), FArquivoServidoresHom);
        s(m, QStringLiteral("ArquivoServidoresProd"), FArquivoServidoresProd);
        i(m, QStringLiteral("Ambiente"), FAmbiente == akProducao ? 1 : 2);
        s(m, QStringLiteral("DiretorioLog"), FDiretorioLog);
        b(m, ini.ValueExists(m, QStringLiteral("ValidarEsquema")) ? QStringLiteral("ValidarEsquema") : QStringLiteral("ValidarEsquemaAntesEnvio"),
          ValidarEsquemaAntesEnvio);
        b(m, QStringLiteral("IgnoreInvalidCertificates"), IgnoreInvalidCertificates);
        QString nome = FNomeCertificado;
        s(m, QStringLiteral("NomeCertificado"), nome.remove(QLatin1Char('\r')).replace(QLatin1Char('\n'), QString()));
        s(m, QStringLiteral("HashCertificado"), HashCertificado);
        s(m, QStringLiteral("CaminhoCertificado"), CaminhoCertificado);
        s(m, QStringLiteral("SenhaCertificado"), Encrypt(SenhaCertificado));
        s(m, QStringLiteral("PinCode"), Encrypt(PinCode));
        b(m, QStringLiteral("ConexaoSegura"), ConexaoSegura);
        s(m, QStringLiteral("Proxy"), Proxy);
        s(m, QStringLiteral("Senha"), Encrypt(Senha));
        s(m, QStringLiteral("Usuario"), Usuario);
        i(m, QStringLiteral("TimeOut"), TimeOut);
        s(m, QStringLiteral("CaracteresRemoverAcentos"), CaracteresRemoverAcentos);
        s(m, QStringLiteral("VersaoManual"), VersaoManualToStr(fVersaoManual));
        s(m, QStringLiteral("UF"), FUF);
        b(m, QStringLiteral("AtualizarArquivoServidores"), AtualizarArquivoServidores);
        i(m, QStringLiteral("MaxSizeLoteEnvio"), MaxSizeLoteEnvio);
        s(m, QStringLiteral("DiretorioXmlDestinatario"), fDiretorioXmlDestinatario);
        s(m, QStringLiteral("DiretorioTemporario"), DiretorioTemporario());
        b(m, QStringLiteral("SalvarLogsEmDisco"), SalvarLogsEmDisco);
        s(m, QStringLiteral("IdCSRT"), IdCSRT);
        s(m, QStringLiteral("CSRT"), Encrypt(CSRT));
        s(m, QStringLiteral("HttpLibs"), FHttpLibs);
        b(m, QStringLiteral("UtilizarEscPOS"), UtilizarEscPOS);

        b(integ, QStringLiteral("Ativar"), FIntegrador.Ativar);
        s(integ, QStringLiteral("DiretorioEntrada"), FIntegrador.DiretorioEntrada());
        s(integ, QStringLiteral("DiretorioSaida"), FIntegrador.DiretorioSaida());
        i(integ, QStringLiteral("TimeOut"), FIntegrador.TimeOut);
        i(integ, QStringLiteral("NumeroSessao"), FIntegrador.NumeroSessao);

        const TzovEmailSettings &e = FEmailSettings;
        s(mail, ini.ValueExists(mail, QStringLiteral("Servidor")) ? QStringLiteral("Servidor") : QStringLiteral("ServidorSmtp"), e.ServidorSmtp());
        s(mail, QStringLiteral("EmailRemetente"), e.EmailRemetente());
        s(mail, QStringLiteral("Assunto"), e.Assunto());
        s(mail, QStringLiteral("Mensagem"), e.Mensagem());
        s(mail, QStringLiteral("Usuario"), e.Usuario());
        s(mail, QStringLiteral("Senha"), Encrypt(e.Senha()));
        i(mail, QStringLiteral("TimeOut"), e.TimeOut());
        s(mail, QStringLiteral("EmailDestinatario"), e.EmailDestinatario());
        s(mail, QStringLiteral("CCo"), e.CCo());
        s(mail, QStringLiteral("CC"), e.CC());
        b(mail, QStringLiteral("Autenticacao"), e.Autenticacao());
        i(mail, QStringLiteral("Porta"), e.Porta());
        b(mail, QStringLiteral("ConteudoHtml"), e.ConteudoHtml());
        b(mail, QStringLiteral("UseSecureBlackBox"), e.UseSecureBlackBox());
        b(m, QStringLiteral("AnexarDanfcePDF"), e.AnexarDanfcePDF());
        i(mail, QStringLiteral("QtdeTentativas"), e.QtdeTentativas());
        s(mail, QStringLiteral("UseTLS"), UseTLSToStr(e.UseTLS()));

        const TDanfceSettings &d = FDanfceSettings;
        s(danfce, QStringLiteral("LogotipoEmitente"), d.LogotipoEmitente());
        s(danfce, QStringLiteral("FraseContingencia"), d.FraseContingencia());
        s(danfce, QStringLiteral("FraseHomologacao"), d.FraseHomologacao());
        s(danfce, QStringLiteral("ModeloDanfce"), d.ModeloDanfce());
        s(danfce, QStringLiteral("ModeloDanfceMensagemEletronica"), d.ModeloDanfceMensagemEletronica());
        s(danfce, QStringLiteral("FormatoDanfce"), FormatoDanfceToStr(d.FormatoDanfce()));
        b(danfce, QStringLiteral("ExibirDetalhamento"), d.ExibirDetalhamento());
        b(danfce, QStringLiteral("ExibirAcrescimoEDesconto"), d.ExibirAcrescimoEDesconto());
        s(danfce, QStringLiteral("TokenNFCe"), Encrypt(d.TokenNFCe()));
        s(danfce, QStringLiteral("IdTokenNFCe"), Encrypt(d.IdTokenNFCe()));
        s(danfce, QStringLiteral("LineDelimiter"), d.LineDelimiter());
        i(danfce, QStringLiteral("QtdeCopias"), d.QtdeCopias());
        i(danfce, QStringLiteral("InfCplMaxCol"), d.InfCplMaxCol());
        i(danfce, QStringLiteral("InfCplMaxRow"), d.InfCplMaxRow());
        s(danfce, QStringLiteral("ParamsAvancados"), d.ParamsAvancados());
        b(danfce, QStringLiteral("InfCplQuebrarLinhaAut"), d.InfCplQuebrarLinhaAut());
        b(danfce, QStringLiteral("ImprimirFrete"), d.ImprimirFrete());
        b(danfce, QStringLiteral("ImprimirFreteProduto"), d.ImprimirFreteProduto());
        b(danfce, QStringLiteral("ImprimirISSQNProduto"), d.ImprimirISSQNProduto());
        b(danfce, QStringLiteral("ImprimecAut"), d.ImprimecAut());
        b(danfce, QStringLiteral("MensagemIcmsMonofasico"), d.MensagemIcmsMonofasico());

        const TEscPosSettings &p = FEscPosSettings;
        i(escpos, QStringLiteral("ModeloEscPos"), p.ModeloEscPos());
        s(escpos, QStringLiteral("PortaEscPos"), p.PortaEscPos());
        i(escpos, QStringLiteral("ColunasFonteNormalEscPos"), p.ColunasFonteNormalEscPos());
        i(escpos, QStringLiteral("EspacoEntreLinhasEscPos"), p.EspacoEntreLinhasEscPos());
        i(escpos, QStringLiteral("LinhasEntreCuponsEscPos"), p.LinhasEntreCuponsEscPos());
        b(escpos, QStringLiteral("CortaPapelEscPos"), p.CortaPapelEscPos());
        i(escpos, QStringLiteral("PaginaDeCodigoEscPos"), p.PaginaDeCodigoEscPos());
        i(escpos, QStringLiteral("QtdeCopiasEscPos"), p.QtdeCopiasEscPos());
        b(escpos, QStringLiteral("ImprimeNomeFantasiaEscPos"), p.ImprimeNomeFantasiaEscPos());
        b(escpos, QStringLiteral("ImprimeDescAcrescItemEscPos"), p.ImprimeDescAcrescItemEscPos());
        b(escpos, QStringLiteral("ResumidoEscPos"), p.ResumidoEscPos());
    } catch (const std::exception &e) {
        throw EzovNFCeConfigException(QStringLiteral("Erro ao salvar configurações: ") + errorText(e), FDiretorioLogErro);
    }
    if (!falhas.isEmpty())
        throw EzovNFCeConfigException(QStringLiteral("Erro ao salvar configurações: ") + falhas.constFirst(), FDiretorioLogErro);
}

// ---- server lists -----------------------------------------------------------------------------

namespace {

// The first service address of the list that is not https. The sections of links printed for
// the consumer ("URLQRCODE" and the like) are never posted to and may be plain http.
QString configEnderecoInseguro(const TMemIniFile &lista)
{
    QString secao;
    for (const QString &linha : lista.GetStrings()) {
        const QString l = linha.trimmed();
        if (l.startsWith(QLatin1Char('[')) && l.endsWith(QLatin1Char(']'))) {
            secao = l.mid(1, l.size() - 2).trimmed();
            continue;
        }
        if (secao.startsWith(QLatin1String("URL"), Qt::CaseInsensitive))
            continue;
        const QString valor = l.section(QLatin1Char('='), 1).trimmed();
        if (valor.contains(QLatin1String("://")) && !valor.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
            return valor;
    }
    return {};
}

QString configBackup(const QString &lista)
{
    const QString nome = QFileInfo(lista).fileName();
    QString r = lista;
    const qsizetype at = r.indexOf(nome, 0, Qt::CaseInsensitive);
    return at < 0 ? r : r.replace(at, nome.size(), QStringLiteral("bkp_") + nome);
}

} // namespace

void TzovNFCe::UpdateIniServidores()
{
    if (!AtualizarArquivoServidores || EnderecoServidores.trimmed().isEmpty())
        return;
    const QDateTime inicio = Relogio::agora();
    const QString listas[2] = {ArquivoServidoresProd(), ArquivoServidoresHom()};
    bool antigas = false;
    for (const QString &l : listas) {
        const QFileInfo info(l);
        antigas = antigas || !info.exists() || info.lastModified().msecsTo(inicio) / 3600000 >= 4;
    }
    if (!antigas)
        return;
    const QString backups[2] = {configBackup(listas[0]), configBackup(listas[1])};
    try {
        for (int k = 0; k < 2; ++k)
            if (QFileInfo::exists(listas[k]))
                CopiarArquivo(listas[k], backups[k]);
    } catch (const std::exception &e) {
        qWarning("NFC-e: listas de servidores não atualizadas: %s", qUtf8Printable(errorText(e)));
        for (const QString &b : backups)
            QFile::remove(b);
        return;
    }
    try {
        // Both lists are fetched and checked in a work folder first; a list replaces its file
        // only when both came whole, carry their marker and name the state's section.
        QTemporaryDir trabalho(DiretorioTemporario() + QStringLiteral("servidores-XXXXXX"));
        if (!trabalho.isValid())
            throw EzovNFCeException(QStringLiteral("Não foi possível criar a pasta de trabalho das listas de servidores."), FDiretorioLogErro);
        const QString base = EnderecoServidores.endsWith(QLatin1Char('/')) ? EnderecoServidores.chopped(1) : EnderecoServidores;
        const QString modelo = ModeloListas.toLower();
        const QString zips[2] = {QStringLiteral("/ini-servidores/%1/%1ServidoresProd.zip").arg(modelo),
                                 QStringLiteral("/ini-servidores/%1/%1ServidoresHom.zip").arg(modelo)};
        const QString marcas[2] = {kMarcaProducao, kMarcaHomologacao};
        QString novas[2];
        for (int k = 0; k < 2; ++k) {
            const QString pasta = trabalho.path() + (k == 0 ? QStringLiteral("/prod/") : QStringLiteral("/hom/"));
            QDir().mkpath(pasta);
            const QString zip = pasta + QStringLiteral("lista.zip");
            try {
                GetGov().UpdateResource(base + zips[k], zip);
            } catch (const EFiscalXmlError &e) {
                throw EzovNFCeException(e.message(), FDiretorioLogErro);
            }
            const Result<QString> entrada = DescompactaArquivo(zip, false);
            if (!entrada || entrada->isEmpty())
                throw EzovNFCeException(QStringLiteral("Lista de servidores inválida: ")
                                            + (entrada ? zip : entrada.message()),
                                        FDiretorioLogErro);
            novas[k] = pasta + entrada.value();
            if (!configTemMarca(novas[k], marcas[k]))
                throw EzovNFCeException(QStringLiteral("Lista de servidores sem a marca do portal: ") + zips[k],
                                        FDiretorioLogErro);
            const TMemIniFile lista(novas[k]);
            if (!FUF.isEmpty() && !lista.SectionExists(FUF))
                throw EzovNFCeException(
                    QStringLiteral("Lista de servidores sem a seção da UF %1: %2").arg(FUF, zips[k]),
                    FDiretorioLogErro);
            const QString inseguro = configEnderecoInseguro(lista);
            if (!inseguro.isEmpty())
                throw EzovNFCeException(
                    QStringLiteral("Lista de servidores com endereço sem https: %1 (%2)").arg(inseguro, zips[k]),
                    FDiretorioLogErro);
        }
        for (int k = 0; k < 2; ++k) {
            CopiarArquivo(novas[k], listas[k]);
            QFile f(listas[k]);
            if (!f.open(QIODevice::ReadWrite) || !f.setFileTime(inicio, QFileDevice::FileModificationTime))
                throw EzovNFCeException(QStringLiteral("Não foi possível datar a lista ") + listas[k], FDiretorioLogErro);
        }
    } catch (const std::exception &e) {
        qWarning("NFC-e: listas de servidores não atualizadas: %s", qUtf8Printable(errorText(e)));
        for (int k = 0; k < 2; ++k)
            if (QFileInfo::exists(backups[k])) {
                QFile::remove(listas[k]);
                QFile::copy(backups[k], listas[k]);
            }
    }
    for (const QString &b : backups)
        QFile::remove(b);
}

// ---- the local updater ------------------------------------------------------------------------

bool TzovNFCe::AtualizarVersao(const QString &aVersao, int aOpcoes)
{
    if (aVersao.trimmed().isEmpty())
        throw EzovNFCeAutoUpdaterException(QStringLiteral("Favor preencher o parâmetro aVersao"), FDiretorioLogErro);
    if (!IsEnderecoIP(aVersao))
        throw EzovNFCeAutoUpdaterException(QStringLiteral("Parâmetro aVersao com valor inválido."), FDiretorioLogErro);
    if (FAmbiente == akProducao && !QFileInfo::exists(ArquivoServidoresProd()))
        throw EzovNFCeAutoUpdaterException::CreateFmt(QStringLiteral("Caminho do arquivo de servidor de Produção inválido. %s"),
                                                      {ArquivoServidoresProd()}, FDiretorioLogErro);
    if (FAmbiente == akHomologacao && !QFileInfo::exists(ArquivoServidoresHom()))
        throw EzovNFCeAutoUpdaterException::CreateFmt(QStringLiteral("Caminho do arquivo de servidor de Homologação inválido. %s"),
                                                      {ArquivoServidoresHom()}, FDiretorioLogErro);
    const QString esquemas = DiretorioEsquemas(), templates = DiretorioTemplates();
    if (!QFileInfo(esquemas).isDir())
        throw EzovNFCeAutoUpdaterException::CreateFmt(QStringLiteral("Caminho da pasta Esquemas inválido. %s"), {esquemas}, FDiretorioLogErro);
    if (!QFileInfo(templates).isDir())
        throw EzovNFCeAutoUpdaterException::CreateFmt(QStringLiteral("Caminho da pasta Templates inválido. %s"), {templates}, FDiretorioLogErro);
    const auto um = [aOpcoes](int o) { return (aOpcoes & o) ? QStringLiteral("1") : QStringLiteral("0"); };
    const QStringList conteudo{QStringLiteral("pastaEsquemas=") + FDiretorioEsquemas, QStringLiteral("pastaTemplates=") + FDiretorioTemplates,
                               QStringLiteral("pastaInis=") + QFileInfo(GetServidoresIni()).absolutePath(),
                               QStringLiteral("reiniciarAplicacao=") + um(auNFCeReiniciarAplicacao),
                               QStringLiteral("naoAtualizarRTMs=") + um(auNFCeNaoAtualizarRTMs),
                               QStringLiteral("naoMostrarProgresso=") + um(auNFCeNaoMostrarProgresso)};
    // The caller's thread waits on the reply: a bounded wait, not the old practically endless one.
    const int limiteMs = qBound(1, TimeOutAtualizador, 3600) * 1000;
    QString resposta;
    try {
        resposta = GetGov().RequestAutoUpdaterLocal(aVersao, ModeloListas.toUpper(),
                                                    conteudo.join(QStringLiteral("\r\n")), QStringLiteral("GET"),
                                                    EnderecoAtualizador, limiteMs, QCoreApplication::applicationPid());
    } catch (const EFiscalXmlError &e) {
        throw EzovNFCeAutoUpdaterException(e.message(), FDiretorioLogErro);
    }
    return !resposta.isEmpty();
}

} // namespace nfce
