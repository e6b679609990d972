/*
 * Supplies the base of the SAT drivers, the loading of functions from the device's library, and
 * the parsing of replies and status texts. The base reads library name, activation code and
 * session number from its owner at each call, so it keeps no copies that could go stale. Each
 * device command here just throws, which leaves a driver to supply the ones its model has. A reply
 * enters through SetRetornoStr, which splits it and fills the numbered and text fields. The status
 * conversions work from text tables whose order must match the enum values.
 */
#include <sat/pdvsatclass.h>
#include <sat/pdvsat.h>
#include <sat/gerador.h>

#include <QtCore/QFileInfo>
#include <QtCore/QLibrary>

TPdvSATClass::TPdvSATClass(TPdvSAT *AOwner) : fpOwner(AOwner)
{
    if (!AOwner)
        throw EPdvSATErro(QStringLiteral("Essa Classe deve ser instanciada por TPdvSAT"));
}

TPdvSATClass::~TPdvSATClass()
{
    // The derived driver is already destroyed at this point, so the call names this class's own
    // version explicitly.
    TPdvSATClass::UnLoadDLLFunctions();
}

QString TPdvSATClass::NomeDLL() const
{
    return fpOwner->NomeDLL();
}

QByteArray TPdvSATClass::codigoDeAtivacao() const
{
    return fpOwner->codigoDeAtivacao();
}

int TPdvSATClass::numeroSessao() const
{
    return fpOwner->numeroSessao();
}

void TPdvSATClass::ErroNaoImplementado(const QString &procedure) const
{
    // Both texts go into one arg call, so a "%2" inside the procedure name would not be replaced.
    // The commands below have no return statement and rely on this method never returning
    // normally.
    throw EPdvSATErro(QStringLiteral("Procedure: %1 \r\n não implementada para o SAT: %2").arg(procedure, ModeloStr)
                      + QStringLiteral("\r\n\r\nAjude no desenvolvimento do PdvSAT. \r\nAcesse nosso Forum em: ")
                      + QStringLiteral("https://forum.pdv.local/sat"));
}

void TPdvSATClass::LoadDLLFunctions()
{
    ErroNaoImplementado(QStringLiteral("LoadDLLFunctions"));
}

// Function pointers handed out by LoadDLLFunction are not reset here. They are invalid once the
// library is unloaded, and LoadDLLFunction skips a slot that is not null, so their holder must
// null them before loading again.
void TPdvSATClass::UnLoadDLLFunctions()
{
    if (m_library) {
        if (!NomeDLL().isEmpty() && m_library->isLoaded())
            m_library->unload();
        // Destroying a QLibrary does not unload the library by itself, hence the explicit unload
        // before it.
        m_library.reset();
    }
}

// Resolves one exported function into slot, loading the library on first need. A slot already
// filled is left alone, so repeated calls are cheap; on failure the slot stays null and
// EPdvSATErro is thrown.
void TPdvSATClass::LoadDLLFunction(const QString &nome, void *&slot)
{
    if (slot)
        return;
    const QString caminho = NomeDLL();
    // A path with a folder must name an existing file; a bare name is left to the system's search.
    if (caminho.contains(QLatin1Char('/')) || caminho.contains(QLatin1Char('\\'))) {
        if (!QFileInfo(caminho).isFile())
            throw EPdvSATErro(QStringLiteral("Arquivo não encontrado: ") + caminho);
    }
    const QString erro = QStringLiteral("Erro ao carregar a função: %1 na Biblioteca: %2").arg(nome, caminho);
    if (caminho.isEmpty())
        throw EPdvSATErro(erro);
    if (!m_library || m_library->fileName() != caminho) {
        m_library = std::make_unique<QLibrary>();
        // The file keeps its maker's name ("SAT.DLL"): no suffix or prefix is guessed.
        m_library->setFileNameAndVersion(caminho, QString());
    }
    if (!m_library->isLoaded() && !m_library->load())
        throw EPdvSATErro(erro);
    slot = reinterpret_cast<void *>(m_library->resolve(nome.toLatin1().constData()));
    if (!slot)
        throw EPdvSATErro(erro);
}

QString TPdvSATClass::AssociarAssinatura(const QByteArray &, const QByteArray &)
{
    ErroNaoImplementado(QStringLiteral("AssociarAssinatura"));
}

QString TPdvSATClass::AtivarSAT(int, const QByteArray &, int)
{
    ErroNaoImplementado(QStringLiteral("AtivarSAT"));
}

QString TPdvSATClass::AtualizarSoftwareSAT()
{
    ErroNaoImplementado(QStringLiteral("AtualizarSoftwareSAT"));
}

QString TPdvSATClass::BloquearSAT()
{
    ErroNaoImplementado(QStringLiteral("BloquearSAT"));
}

QString TPdvSATClass::CancelarUltimaVenda(const QByteArray &, const QByteArray &)
{
    ErroNaoImplementado(QStringLiteral("CancelarUltimaVenda"));
}

QString TPdvSATClass::ComunicarCertificadoICPBRASIL(const QByteArray &)
{
    ErroNaoImplementado(QStringLiteral("ComunicarCertificadoICPBRASIL"));
}

QString TPdvSATClass::ConfigurarInterfaceDeRede(const QByteArray &)
{
    ErroNaoImplementado(QStringLiteral("ConfigurarInterfaceDeRede"));
}

QString TPdvSATClass::ConsultarNumeroSessao(int)
{
    ErroNaoImplementado(QStringLiteral("ConsultarNumeroSessao"));
}

QString TPdvSATClass::ConsultarSAT()
{
    ErroNaoImplementado(QStringLiteral("ConsultarSAT"));
}

QString TPdvSATClass::ConsultarStatusOperacional()
{
    ErroNaoImplementado(QStringLiteral("ConsultarStatusOperacional"));
}

QString TPdvSATClass::DesbloquearSAT()
{
    ErroNaoImplementado(QStringLiteral("DesbloquearSAT"));
}

QString TPdvSATClass::EnviarDadosVenda(const QByteArray &)
{
    ErroNaoImplementado(QStringLiteral("EnviarDadosVenda"));
}

QString TPdvSATClass::ExtrairLogs()
{
    ErroNaoImplementado(QStringLiteral("ExtrairLogs"));
}

QString TPdvSATClass::TesteFimAFim(const QByteArray &)
{
    ErroNaoImplementado(QStringLiteral("TesteFimAFim"));
}

QString TPdvSATClass::TrocarCodigoDeAtivacao(const QByteArray &, int, const QByteArray &)
{
    ErroNaoImplementado(QStringLiteral("TrocarCodigoDeAtivacao"));
}

QString TPdvSATClass::ConsultarUltimaSessaoFiscal()
{
    ErroNaoImplementado(QStringLiteral("ConsultarUltimaSessaoFiscal"));
}

void TPdvSATConfig::SetEhUTF8(bool valor)
{
    // 65001 is the UTF-8 code page. Switching off resets only that value: 65001 becomes 0, while
    // 1252 stays 1252.
    if (valor)
        PaginaDeCodigo = 65001;
    else if (PaginaDeCodigo == 65001)
        PaginaDeCodigo = 0;
}

// PaginaDeCodigo is not reset here, so the chosen text encoding survives a Clear.
void TPdvSATConfig::Clear()
{
    infCFe_versaoDadosEnt = 0.07;
    ide_CNPJ.clear();
    ide_numeroCaixa = 0;
    ide_tpAmb = taHomologacao;
    emit_CNPJ.clear();
    emit_IE.clear();
    emit_IM.clear();
    emit_cRegTrib = RTSimplesNacional;
    emit_cRegTribISSQN = RTISSMicroempresaMunicipal;
    emit_indRatISSQN = irSim;
    ArqSchema.clear();
}

namespace {

// Empty, non-numeric or overflowing text gives 0, so a caller cannot tell a bad field from a real
// zero.
int inteiro(const QString &texto)
{
    bool ok = false;
    const int valor = texto.trimmed().toInt(&ok);
    return ok ? valor : 0;
}

// Tells an error code from a message in the third field of a reply: "0000" qualifies, "123" and
// "OK" do not.
bool quatroDigitos(const QString &texto)
{
    const QString t = texto.trimmed();
    if (t.size() != 4)
        return false;
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

void TPdvSATResposta::Clear()
{
    numeroSessao = codigoDeRetorno = codigoDeErro = codigoSEFAZ = 0;
    mensagemRetorno.clear();
    mensagemSEFAZ.clear();
    RetornoLst.clear();
    m_retornoStr.clear();
}

void TPdvSATResposta::SetRetornoStr(const QString &AValue)
{
    Clear();
    m_retornoStr = AValue;
    // Splitting an empty text would give a list with one empty item; skipping it keeps the list
    // empty. Empty fields inside a reply are kept, so the positions below hold.
    if (!AValue.isEmpty())
        RetornoLst = AValue.split(QLatin1Char('|'));
    const int n = int(RetornoLst.size());
    if (n > 1) {
        numeroSessao = inteiro(RetornoLst.at(0));
        codigoDeRetorno = inteiro(RetornoLst.at(1));
    }
    // i is the one-based position of the return message, which moves by one when an error code
    // precedes it. "123456|06000|0000|OK|0|Aviso" has the code, so i is 4 and the message is "OK",
    // the SEFAZ code 0 and its text "Aviso". "123456|08000|OK|0|Aviso" has none, so i stays 3 and
    // gives the same three values.
    int i = 3;
    if (n >= 3 && quatroDigitos(RetornoLst.at(2))) {
        codigoDeErro = RetornoLst.at(2).trimmed().toInt();
        i = 4;
    }
    if (n >= i + 2) {
        mensagemRetorno = RetornoLst.at(i - 1).trimmed();
        codigoSEFAZ = inteiro(RetornoLst.at(i));
        mensagemSEFAZ = RetornoLst.at(i + 1).trimmed();
    } else {
        // Too few fields for the full layout: the whole reply becomes the message, though session
        // and return code were still read if there were at least two fields.
        mensagemRetorno = AValue;
    }
}

void TPdvSATStatus::Clear()
{
    for (QString *t : {&NSERIE, &LAN_MAC, &MT_TOTAL, &MT_USADA, &VER_SB, &VER_LAYOUT, &ULTIMO_CFe, &LISTA_INICIAL,
                       &LISTA_FINAL})
        t->clear();
    // These are starting values, not readings: until a status reply is decoded, the device appears
    // connected, charged and unlocked.
    STATUS_LAN = lanCONECTADO;
    NIVEL_BATERIA = batALTO;
    ESTADO_OPERACAO = opDESBLOQUEADO;
    for (QDateTime *d : {&DH_ATUAL, &DH_CFe, &DH_ULTIMA, &CERT_EMISSAO, &CERT_VENCIMENTO})
        *d = DataHoraZero();
}

namespace {

// The position of each text is the number of its enum value, so neither list may be reordered
// alone.
const QStringList &textosLan()
{
    static const QStringList t{QStringLiteral("CONECTADO"), QStringLiteral("NAO_CONECTADO")};
    return t;
}

const QStringList &textosBateria()
{
    static const QStringList t{QStringLiteral("ALTO"), QStringLiteral("MEDIO"), QStringLiteral("BAIXO")};
    return t;
}

const QStringList &textosEstado()
{
    static const QStringList t{QStringLiteral("DESBLOQUEADO"), QStringLiteral("BLOQUEIO_SEFAZ"),
                               QStringLiteral("BLOQUEIO_CONTRIBUINTE"), QStringLiteral("BLOQUEIO_AUTONOMO"),
                               QStringLiteral("BLOQUEIO_DESATIVACAO")};
    return t;
}

} // namespace

QString StatusLanToStr(TPdvSATStatusLan t)
{
    // value() returns an empty string for a number outside the table, where at() would fail.
    return textosLan().value(int(t));
}

TPdvSATStatusLan StrToStatusLan(bool &ok, const QString &s)
{
    // This conversion never reports failure: apart from "CONECTADO" in any letter case, every
    // text, even an empty one, reads as not connected.
    ok = true;
    return s.compare(QLatin1String("CONECTADO"), Qt::CaseInsensitive) == 0 ? lanCONECTADO : lanNAO_CONECTADO;
}

QString NivelBateriaToStr(TPdvSATNivelBateria t)
{
    return textosBateria().value(int(t));
}

TPdvSATNivelBateria StrToNivelBateria(bool &ok, const QString &s)
{
    // The values stand in the same order as the texts of textosBateria; a new level has to be
    // added to both at the same position.
    return TabelaStrToEnum(ok, s, textosBateria(), {batALTO, batMEDIO, batBAIXO});
}

QString EstadoOperacaoToStr(TPdvSATEstadoOperacao t)
{
    return textosEstado().value(int(t));
}

TPdvSATEstadoOperacao StrToEstadoOperacao(bool &ok, const QString &s)
{
    // The same pairing by position applies to the five operating states and textosEstado.
    return TabelaStrToEnum(ok, s, textosEstado(),
                           {opDESBLOQUEADO, opBLOQUEIO_SEFAZ, opBLOQUEIO_CONTRIBUINTE, opBLOQUEIO_AUTONOMO,
                            opBLOQUEIO_DESATIVACAO});
}
