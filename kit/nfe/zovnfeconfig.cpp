// The NF-e component's own INI file: its settings, the DANFE's and the mail's, read through the
// setters and written back with the secrets protected by the installation's key.
#include <kit/nfe/zovnfe.h>

#include <core/check.h>
#include <core/inifile.h>
#include <kit/nfce/zovnfce.h>
#include <kit/nfce/zovnfceutils.h>
#include <kit/nfe/zovnfeexception.h>
#include <kit/nfe/zovnfesettings.h>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace nfe {

namespace {

const QString cfgArquivoPadrao = QStringLiteral("nfeConfig.ini");

static_assert(int(ckMemory) == int(nfce::ckMemory) && int(ckLocalMachine) == int(nfce::ckLocalMachine)
                  && int(ckFile) == int(nfce::ckFile) && int(ckActiveDiretory) == int(nfce::ckActiveDiretory)
                  && int(ckSmartCard) == int(nfce::ckSmartCard),
              "the kits number the certificate kinds alike");

} // namespace

QString TzovNFe::ResolverArquivoConfig(const QString &aConfigFile) const
{
    const QString programa = nfce::GetDiretorioAtual();
    if (aConfigFile.isEmpty())
        return programa + cfgArquivoPadrao;
    const QFileInfo info(aConfigFile);
    if (info.isFile())
        return info.absoluteFilePath();
    const QString texto = QDir::fromNativeSeparators(aConfigFile);
    const qsizetype barra = texto.lastIndexOf(QLatin1Char('/'));
    const QString pasta = barra < 0 ? QString() : texto.left(barra + 1);
    const QString nome = texto.mid(barra + 1);
    if (info.isDir())
        return pasta + cfgArquivoPadrao;
    if (!pasta.isEmpty() && QFileInfo(pasta).isDir() && !nome.isEmpty())
        return aConfigFile;
    if (!nome.isEmpty() && QFileInfo::exists(programa + nome))
        return programa + nome;
    if (!nome.isEmpty() && pasta.isEmpty())
        return programa + nome;
    return programa + cfgArquivoPadrao;
}

TCustomIniFile &TzovNFe::ConfigINI()
{
    if (!FConfigINI)
        FConfigINI = std::make_unique<TMemIniFile>(ResolverArquivoConfig({}));
    return *FConfigINI;
}

void TzovNFe::LoadConfig(const QString &aConfigFile)
{
    if (SectionINI.isEmpty())
        SectionINI = QStringLiteral("NFE");
    const QString arquivo = ResolverArquivoConfig(aConfigFile);
    if (!QFileInfo(arquivo).isFile())
        throw EzovConfigINIException::CreateFmt(QStringLiteral("Arquivo %s não foi encontrado"), {arquivo},
                                                FDiretorioLogErro);
    // Read into memory: loading writes nothing back to the file.
    FConfigINI = std::make_unique<TMemIniFile>(arquivo);
    CarregarConfiguracoes(*FConfigINI);
}

void TzovNFe::LoadConfig(TCustomIniFile *aIniContent)
{
    if (SectionINI.isEmpty())
        SectionINI = QStringLiteral("NFE");
    if (!aIniContent)
        throw EzovConfigINIException(QStringLiteral("O parâmetro não pode ser nil para realizar o LoadConfig"),
                                     FDiretorioLogErro);
    FConfigINI.reset();
    struct Vazio {
        TzovNFe &c;
        ~Vazio() { c.FConfigINI = std::make_unique<TMemIniFile>(QString()); }
    } vazio{*this};
    CarregarConfiguracoes(*aIniContent);
}

void TzovNFe::SaveConfig(const QString &aConfigFile)
{
    if (SectionINI.isEmpty())
        SectionINI = QStringLiteral("NFE");
    if (!aConfigFile.isEmpty())
        FConfigINI = std::make_unique<TMemIniFile>(ResolverArquivoConfig(aConfigFile));
    TCustomIniFile &ini = ConfigINI();
    SalvarConfiguracoes(ini);
    if (!ini.UpdateFile())
        throw EzovNFeConfigException(QStringLiteral("Erro ao salvar configurações: ") + ini.lastError(),
                                     FDiretorioLogErro);
}

void TzovNFe::SaveConfig(TCustomIniFile *aIniContent)
{
    if (SectionINI.isEmpty())
        SectionINI = QStringLiteral("NFE");
    if (!aIniContent)
        throw EzovConfigINIException(QStringLiteral("O parâmetro não pode ser nil para realizar o SaveConfig"),
                                     FDiretorioLogErro);
    FConfigINI.reset();
    struct Vazio {
        TzovNFe &c;
        ~Vazio() { c.FConfigINI = std::make_unique<TMemIniFile>(QString()); }
    } vazio{*this};
    SalvarConfiguracoes(*aIniContent);
}

void TzovNFe::CarregarConfiguracoes(TCustomIniFile &aIni)
{
    const QString m = SectionINI, mail = QStringLiteral("MAIL"), danfe = QStringLiteral("DANFE");
    const auto s = [&aIni](const QString &sec, const char *k, const QString &padrao) {
        return aIni.ReadString(sec, QLatin1String(k), padrao);
    };
    const auto i = [&aIni](const QString &sec, const char *k, int padrao) {
        return aIni.ReadInteger(sec, QLatin1String(k), padrao);
    };
    const auto b = [&aIni](const QString &sec, const char *k, bool padrao) {
        return aIni.ReadBool(sec, QLatin1String(k), padrao);
    };
    try {
        SetDiretorioLogErro(s(m, "DiretorioLogErro", FDiretorioLogErro));
        SetDiretorioLog(s(m, "DiretorioLog", DiretorioLog()));
        SetCNPJ(s(m, "CNPJ", FCNPJ));
        CaminhoCertificado = s(m, "CaminhoCertificado", CaminhoCertificado);
        SenhaCertificado = m_via->Decrypt(s(m, "SenhaCertificado", {}));
        SetNomeCertificado(s(m, "NomeCertificado", FNomeCertificado.Text()));
        // Any other text is a file certificate, which keeps no PIN; the file's own key stays.
        FTipoCertificado = StrToCertificadoKind(s(m, "TipoCertificado", CertificadoKindToStr(FTipoCertificado)));
        SetVersaoManual(StrToVersaoManual(s(m, "VersaoManual", VersaoManualToStr(fVersaoManual)), FDiretorioLogErro));
        SetDiretorioTemplates(s(m, "DiretorioTemplates", FDiretorioTemplates));
        SetDiretorioEsquemas(s(m, "DiretorioEsquemas", FDiretorioEsquemas));
        SetArquivoServidoresHom(
            s(m, "ArquivoServidoresHom",
              FArquivoServidoresHom.isEmpty() ? QStringLiteral("nfeServidoresHom.ini") : FArquivoServidoresHom));
        SetArquivoServidoresProd(
            s(m, "ArquivoServidoresProd",
              FArquivoServidoresProd.isEmpty() ? QStringLiteral("nfeServidoresProd.ini") : FArquivoServidoresProd));
        // Only 1 and 2 name an environment: another number would send to neither.
        const QString ambiente = s(m, "Ambiente", QStringLiteral("2")).trimmed();
        if (ambiente == QLatin1String("1"))
            SetAmbiente(akProducao);
        else if (ambiente == QLatin1String("2"))
            SetAmbiente(akHomologacao);
        else
            throw EzovNFeConfigException::CreateFmt(
                QStringLiteral("o Ambiente %s é inválido. Informe 1 (Produção) ou 2 (Homologação)."), {ambiente},
                FDiretorioLogErro);
        ValidarEsquemaAntesEnvio = b(m, "ValidarEsquema", false);
        IgnoreInvalidCertificates = b(m, "IgnoreInvalidCertificates", false);
        PinCode = FTipoCertificado == ckFile ? QString() : m_via->Decrypt(s(m, "PinCode", {}));
        ConexaoSegura = b(m, "ConexaoSegura", true);
        Proxy = s(m, "Proxy", {});
        Senha = m_via->Decrypt(s(m, "Senha", {}));
        Usuario = s(m, "Usuario", {});
        TimeOut = i(m, "TimeOut", 0);
        CaracteresRemoverAcentos = s(m, "CaracteresRemoverAcentos", CaracteresRemoverAcentos);
        SetUF(s(m, "UF", QStringLiteral("SP")));
        m_via->SetDiretorioTemporario(s(m, "DiretorioTemporario", m_via->DiretorioTemporario()));
        SetModoOperacao(StrToModoOperacao(s(m, "ModoOperacao", QStringLiteral("Normal")), FDiretorioLogErro));
        SalvarLogsEmDisco = b(m, "SalvarLogsEmDisco", true);
        AnexarDanfePDF = b(m, "AnexarDanfePDF", true);
        AtualizarArquivoServidores = b(m, "AtualizarArquivoServidores", true);
        IdCSRT = s(m, "IdCSRT", {});
        CSRT = m_via->Decrypt(s(m, "CSRT", {}));
        HttpLibs = s(m, "HttpLibs", {});

        TzovEmailSettings &e = EmailSettings();
        e.SetServidorSmtp(s(mail, "Servidor", {}));
        e.SetEmailRemetente(s(mail, "EmailRemetente", {}));
        e.SetEmailDestinatario(s(mail, "EmailDestinatario", {}));
        e.SetAssunto(s(mail, "Assunto", {}));
        e.SetMensagem(s(mail, "Mensagem", {}));
        e.SetUsuario(s(mail, "Usuario", {}));
        e.SetPorta(i(mail, "Porta", 0));
        e.SetAutenticacao(b(mail, "Autenticacao", false));
        e.SetTimeOut(i(mail, "TimeOut", 30000));
        e.SetCCo(s(mail, "CCo", {}));
        e.SetCC(s(mail, "CC", {}));
        e.ConteudoHtml = b(mail, "ConteudoHtml", false);
        e.UseSecureBlackBox = b(mail, "UseSecureBlackBox", false);
        e.QtdeTentativas = i(mail, "QtdeTentativas", 3);
        e.UseTLS = StrToUseTLS(s(mail, "UseTLS", QStringLiteral("UseRequireTLS")), FDiretorioLogErro);
        e.SetProvedorOAuth(s(mail, "ProvedorOAuth", {}));
        e.SetExpireIn(s(mail, "ExpireIn", {}));
        e.UseOAuth2 = b(mail, "UseOAuth2", false);
        e.ClientId = s(mail, "ClientId", {});
        e.TenantId = s(mail, "TenantId", {});
        // The password, both tokens and the client secret, each protected under its own key.
        e.CarregarSegredos(aIni, mail, m_via->ChaveProtecao(), FDiretorioLogErro);

        TDanfeSettings &d = FDanfeSettings;
        d.SetFraseHomologacao(s(danfe, "FraseHomologacao", d.FraseHomologacao()));
        d.SetLogotipoEmitente(s(danfe, "LogotipoEmitente", {}));
        d.SetFraseContingencia(s(danfe, "FraseContingencia", d.FraseContingencia()));
        d.SetModeloRetrato(s(danfe, "ModeloRetrato", d.ModeloRetrato()));
        d.SetModeloPaisagem(s(danfe, "ModeloPaisagem", d.ModeloPaisagem()));
        d.SetModeloDanfeSimplificado(s(danfe, "ModeloDanfeSimplificado", d.ModeloDanfeSimplificado()));
        d.SetLineDelimiter(s(danfe, "LineDelimiter", d.LineDelimiter()));
        d.SetQtdeCopias(i(danfe, "QtdeCopias", 1));
        d.SetInfCplMaxCol(i(danfe, "InfCplMaxCol", 68));
        d.SetInfCplMaxRow(i(danfe, "InfCplMaxRow", 7));
        d.SetInfCplQuebrarLinhaAut(b(danfe, "InfCplQuebrarLinhaAut", false));
        d.SetImprimirVolume(b(danfe, "ImprimirVolume", false));
        d.SetImprimirDuplicata(b(danfe, "ImprimirDuplicata", true));
        d.SetMensagemPartilhaAutomatica(b(danfe, "MensagemPartilhaAutomatica", true));
        d.SetMensagemFCP(b(danfe, "MensagemFCP", false));
        d.SetImprimirUnidadeTributada(b(danfe, "ImprimirUnidadeTributada", false));
        DanfeSimplificado = b(danfe, "DanfeSimplificado", false);
        d.SetModeloRTMCCe(s(danfe, "ModeloRTMCCe", d.ModeloRTMCCe()));
        d.SetImprimirObsCont(b(danfe, "ImprimirObsCont", true));
        d.SetModeloRetratoCancelamento(s(danfe, "ModeloRetratoCancelamento", d.ModeloRetratoCancelamento()));
        d.SetImprimirFrenteVerso(
            StrToImprimirFrenteVersoKind(s(danfe, "ImprimirFrenteVerso", QStringLiteral("Desabilitado"))));
        d.SetImprimirLocalRetiradaEntrega(b(danfe, "ImprimirLocalRetiradaEntrega", false));
        d.SetMensagemIcmsDesonerado(b(danfe, "MensagemIcmsDesonerado", true));
        d.SetModeloDanfeXmlResumo(s(danfe, "ModeloDanfeXmlResumo", d.ModeloDanfeXmlResumo()));
        d.SetEmailEmitente(s(danfe, "EmailEmitente", d.EmailEmitente()));
        d.SetImprimirVlrTotalDanfeSimplificado(b(danfe, "ImprimirVlrTotalDanfeSimplificado", true));
        d.SetMensagemIcmsMonofasico(b(danfe, "MensagemIcmsMonofasico", true));
        d.SetExibirAcrescimoEDesconto(b(danfe, "ExibirAcrescimoEDesconto", d.ExibirAcrescimoEDesconto()));

        MaxSizeLoteEnvio = i(m, "MaxSizeLoteEnvio", 500);
        SetDiretorioXmlDestinatario(s(m, "DiretorioXmlDestinatario", GetDiretorioXmlDestinatario()));
        SetDiretorioDownloads(s(m, "DiretorioDownloads", DiretorioDownloads()));
    } catch (const ServicoAusente &) {
        throw;
    } catch (const PdvError &e) {
        throw EzovNFeConfigException(QStringLiteral("Erro ao carregar configurações: ") + e.message(),
                                     FDiretorioLogErro);
    }
}

void TzovNFe::SalvarConfiguracoes(TCustomIniFile &aIni)
{
    const QString m = SectionINI, mail = QStringLiteral("MAIL"), danfe = QStringLiteral("DANFE");
    bool ok = true;
    const auto s = [&](const QString &sec, const char *k, const QString &v) {
        ok = aIni.WriteString(sec, QLatin1String(k), v) && ok;
    };
    const auto i = [&](const QString &sec, const char *k, int v) {
        ok = aIni.WriteInteger(sec, QLatin1String(k), v) && ok;
    };
    const auto b = [&](const QString &sec, const char *k, bool v) {
        ok = aIni.WriteBool(sec, QLatin1String(k), v) && ok;
    };
    try {
        s(m, "DiretorioLogErro", FDiretorioLogErro);
        s(m, "Repositorio", nfce::RepositorioCertificado(static_cast<nfce::TCertificadoKind>(FTipoCertificado)));
        b(m, "IgnoreInvalidCertificates", IgnoreInvalidCertificates);
        s(m, "CNPJ", FCNPJ);
        s(m, "ArquivoServidoresHom", FArquivoServidoresHom);
        s(m, "ArquivoServidoresProd", FArquivoServidoresProd);
        i(m, "Ambiente", int(FAmbiente) + 1);
        s(m, "DiretorioLog", FDiretorioLog);
        b(m, "ValidarEsquema", ValidarEsquemaAntesEnvio);
        s(m, "DiretorioTemplates", FDiretorioTemplates);
        s(m, "DiretorioEsquemas", FDiretorioEsquemas);
        s(m, "NomeCertificado", FNomeCertificado.Text().remove(QLatin1Char('\r')).remove(QLatin1Char('\n')));
        s(m, "PinCode", FTipoCertificado == ckFile ? QString() : m_via->Encrypt(PinCode));
        s(m, "DiretorioTemporario", m_via->DiretorioTemporario());
        s(m, "ModoOperacao", ModoOperacaoToStr(FModoOperacao));
        b(m, "SalvarLogsEmDisco", SalvarLogsEmDisco);
        s(m, "TipoCertificado", CertificadoKindToStr(FTipoCertificado));
        if (!CaminhoCertificado.isEmpty()) {
            s(m, "CaminhoCertificado", CaminhoCertificado);
            s(m, "SenhaCertificado", m_via->Encrypt(SenhaCertificado));
        }
        b(m, "ConexaoSegura", ConexaoSegura);
        s(m, "Proxy", Proxy);
        s(m, "Senha", m_via->Encrypt(Senha));
        s(m, "Usuario", Usuario);
        i(m, "TimeOut", TimeOut);
        s(m, "CaracteresRemoverAcentos", CaracteresRemoverAcentos);
        s(m, "VersaoManual", VersaoManualToStr(fVersaoManual));
        s(m, "UF", FUF);
        b(m, "AnexarDanfePDF", AnexarDanfePDF);
        b(m, "AtualizarArquivoServidores", AtualizarArquivoServidores);
        s(m, "IdCSRT", IdCSRT);
        s(m, "CSRT", m_via->Encrypt(CSRT));
        s(m, "HttpLibs", HttpLibs);

        const TDanfeSettings &d = FDanfeSettings;
        s(danfe, "LogotipoEmitente", d.LogotipoEmitente());
        s(danfe, "FraseContingencia", d.FraseContingencia());
        s(danfe, "FraseHomologacao", d.FraseHomologacao());
        s(danfe, "ModeloRetrato", d.ModeloRetrato());
        s(danfe, "ModeloPaisagem", d.ModeloPaisagem());
        s(danfe, "ModeloDanfeSimplificado", d.ModeloDanfeSimplificado());
        s(danfe, "ModeloRetratoCancelamento", d.ModeloRetratoCancelamento());
        s(danfe, "ModeloDanfeXmlResumo", d.ModeloDanfeXmlResumo());
        s(danfe, "LineDelimiter", d.LineDelimiter());
        i(danfe, "QtdeCopias", d.QtdeCopias());
        i(danfe, "InfCplMaxCol", d.InfCplMaxCol());
        i(danfe, "InfCplMaxRow", d.InfCplMaxRow());
        b(danfe, "InfCplQuebrarLinhaAut", d.InfCplQuebrarLinhaAut());
        b(danfe, "ImprimirVolume", d.ImprimirVolume());
        b(danfe, "ImprimirDuplicata", d.ImprimirDuplicata());
        b(danfe, "MensagemPartilhaAutomatica", d.MensagemPartilhaAutomatica());
        b(danfe, "MensagemFCP", d.MensagemFCP());
        b(danfe, "ImprimirUnidadeTributada", d.ImprimirUnidadeTributada());
        b(danfe, "DanfeSimplificado", DanfeSimplificado);
        s(danfe, "ModeloRTMCCe", d.ModeloRTMCCe());
        b(danfe, "ImprimirObsCont", d.ImprimirObsCont());
        s(danfe, "ImprimirFrenteVerso", ImprimirFrenteVersoKindToStr(d.ImprimirFrenteVerso()).toUpper());
        b(danfe, "ImprimirLocalRetiradaEntrega", d.ImprimirLocalRetiradaEntrega());
        b(danfe, "MensagemIcmsDesonerado", d.MensagemIcmsDesonerado());
        s(danfe, "EmailEmitente", d.EmailEmitente());
        b(danfe, "ImprimirVlrTotalDanfeSimplificado", d.ImprimirVlrTotalDanfeSimplificado());
        b(danfe, "MensagemIcmsMonofasico", d.MensagemIcmsMonofasico());
        b(danfe, "ExibirAcrescimoEDesconto", d.ExibirAcrescimoEDesconto());

        const TzovEmailSettings &e = EmailSettings();
        s(mail, "Servidor", e.ServidorSmtp());
        s(mail, "EmailRemetente", e.EmailRemetente());
        s(mail, "Assunto", e.Assunto());
        s(mail, "Mensagem", e.Mensagem());
        s(mail, "Usuario", e.Usuario());
        i(mail, "TimeOut", e.TimeOut());
        s(mail, "EmailDestinatario", e.EmailDestinatario());
        s(mail, "CCo", e.CCo());
        s(mail, "CC", e.CC());
        b(mail, "Autenticacao", e.Autenticacao());
        i(mail, "Porta", e.Porta());
        b(mail, "ConteudoHtml", e.ConteudoHtml);
        b(mail, "UseSecureBlackBox", e.UseSecureBlackBox);
        i(mail, "QtdeTentativas", e.QtdeTentativas);
        s(mail, "UseTLS", UseTLSToStr(e.UseTLS));
        s(mail, "ProvedorOAuth", e.ProvedorOAuth());
        s(mail, "ExpireIn", e.ExpireIn());
        b(mail, "UseOAuth2", e.UseOAuth2);
        s(mail, "ClientId", e.ClientId);
        s(mail, "TenantId", e.TenantId);
        ok = e.SalvarSegredos(aIni, mail, m_via->ChaveProtecao()) && ok;

        i(m, "MaxSizeLoteEnvio", MaxSizeLoteEnvio);
        s(m, "DiretorioXmlDestinatario", GetDiretorioXmlDestinatario());
        s(m, "DiretorioDownloads", DiretorioDownloads());
    } catch (const ServicoAusente &) {
        throw;
    } catch (const PdvError &e) {
        throw EzovNFeConfigException(QStringLiteral("Erro ao salvar configurações: ") + e.message(), FDiretorioLogErro);
    }
    if (!ok)
        throw EzovNFeConfigException(QStringLiteral("Erro ao salvar configurações: ") + aIni.lastError(),
                                     FDiretorioLogErro);
}

} // namespace nfe
