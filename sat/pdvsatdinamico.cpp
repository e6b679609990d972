/*
 * Forwards each SAT command to a library export bound at run time. LoadDLLFunctions fills an array
 * of untyped slots by name; a command then picks its slot, casts it to the export's signature and
 * calls it with the session number and activation code fetched at that moment. The reply is turned
 * into a QString before the command returns. Binding has to come before the first command, and
 * unloading empties the slots again.
 */
#include <sat/pdvsatdinamico.h>
#include <core/codepage1252.h>

namespace {

// Entry i is bound into slot i, so this order must match the slot enum in the header. A name added
// in one place alone would send every later command to the wrong export.
const char *const kNomes[] = {
    "AssociarAssinatura", "AtivarSAT", "AtualizarSoftwareSAT", "BloquearSAT", "CancelarUltimaVenda",
    "ComunicarCertificadoICPBRASIL", "ConfigurarInterfaceDeRede", "ConsultarNumeroSessao", "ConsultarSAT",
    "ConsultarStatusOperacional", "DesbloquearSAT", "EnviarDadosVenda", "ExtrairLogs", "TesteFimAFim",
    "TrocarCodigoDeAtivacao", "ConsultarUltimaSessaoFiscal"};

using F_S = const char *(*)(int);
using F_SC = const char *(*)(int, const char *);
using F_SCT = const char *(*)(int, const char *, const char *);
using F_SCTT = const char *(*)(int, const char *, const char *, const char *);
using F_SCI = const char *(*)(int, const char *, int);
using F_Ativar = const char *(*)(int, int, const char *, const char *, int);
using F_Trocar = const char *(*)(int, const char *, int, const char *, const char *);

// Copies and decodes the reply at once, so the result keeps no pointer into the library's memory.
// A null reply gives a null QString.
QString texto(const char *resposta)
{
    return resposta ? CodePage1252::decode(QByteArray(resposta)) : QString();
}

template<typename F>
F entrada(void *slot)
{
    // The cast checks nothing: the F_ type written at the call site is the sole record of the
    // export's parameters, and a wrong one corrupts the call.
    return reinterpret_cast<F>(slot);
}

} // namespace

TPdvSATDinamico::~TPdvSATDinamico()
{
    TPdvSATDinamico::UnLoadDLLFunctions();
}

void TPdvSATDinamico::LoadDLLFunctions()
{
    // The loop ends before the last enum entry, so a failure in these slots leaves by exception,
    // with the earlier ones still bound.
    for (int i = 0; i < ConsultarUltimaSessaoFiscal_; ++i)
        LoadDLLFunction(QLatin1String(kNomes[i]), m_slots[i]);
    try {
        LoadDLLFunction(QLatin1String(kNomes[ConsultarUltimaSessaoFiscal_]), m_slots[ConsultarUltimaSessaoFiscal_]);
    } catch (const EPdvSATErro &) {
        // Older libraries lack it; only that command then fails.
        m_slots[ConsultarUltimaSessaoFiscal_] = nullptr;
    }
}

void TPdvSATDinamico::UnLoadDLLFunctions()
{
    TPdvSATClass::UnLoadDLLFunctions();
    // The addresses pointed into the released library. They must also be null for the next load,
    // because LoadDLLFunction leaves a bound slot as it is.
    for (void *&slot : m_slots)
        slot = nullptr;
}

bool TPdvSATDinamico::SemFuncoes() const
{
    // One bound slot is enough for false, so a load that stopped halfway doesn't count as empty.
    for (void *slot : m_slots)
        if (slot)
            return false;
    return true;
}

QString TPdvSATDinamico::AssociarAssinatura(const QByteArray &CNPJvalue, const QByteArray &assinaturaCNPJs)
{
    // The QByteArray returned by codigoDeAtivacao() lives until the end of the full expression, so
    // its constData() stays valid through the call and the decoding.
    return texto(entrada<F_SCTT>(m_slots[AssociarAssinatura_])(numeroSessao(), codigoDeAtivacao().constData(),
                                                               CNPJvalue.constData(), assinaturaCNPJs.constData()));
}

QString TPdvSATDinamico::AtivarSAT(int subComando, const QByteArray &CNPJ, int cUF)
{
    // The subcommand sits between session and activation code, hence a signature of its own.
    return texto(entrada<F_Ativar>(m_slots[AtivarSAT_])(numeroSessao(), subComando, codigoDeAtivacao().constData(),
                                                        CNPJ.constData(), cUF));
}

QString TPdvSATDinamico::AtualizarSoftwareSAT()
{
    return texto(entrada<F_SC>(m_slots[AtualizarSoftwareSAT_])(numeroSessao(), codigoDeAtivacao().constData()));
}

QString TPdvSATDinamico::BloquearSAT()
{
    return texto(entrada<F_SC>(m_slots[BloquearSAT_])(numeroSessao(), codigoDeAtivacao().constData()));
}

QString TPdvSATDinamico::CancelarUltimaVenda(const QByteArray &chave, const QByteArray &dadosCancelamento)
{
    return texto(entrada<F_SCTT>(m_slots[CancelarUltimaVenda_])(numeroSessao(), codigoDeAtivacao().constData(),
                                                                chave.constData(), dadosCancelamento.constData()));
}

QString TPdvSATDinamico::ComunicarCertificadoICPBRASIL(const QByteArray &certificado)
{
    return texto(entrada<F_SCT>(m_slots[ComunicarCertificadoICPBRASIL_])(numeroSessao(), codigoDeAtivacao().constData(),
                                                                         certificado.constData()));
}

QString TPdvSATDinamico::ConfigurarInterfaceDeRede(const QByteArray &dadosConfiguracao)
{
    return texto(entrada<F_SCT>(m_slots[ConfigurarInterfaceDeRede_])(numeroSessao(), codigoDeAtivacao().constData(),
                                                                     dadosConfiguracao.constData()));
}

QString TPdvSATDinamico::ConsultarNumeroSessao(int cNumeroDeSessao)
{
    // Two sessions travel here: the first argument identifies this call, the last is the session
    // being asked about.
    return texto(entrada<F_SCI>(m_slots[ConsultarNumeroSessao_])(numeroSessao(), codigoDeAtivacao().constData(),
                                                                 cNumeroDeSessao));
}

QString TPdvSATDinamico::ConsultarSAT()
{
    // The one command sent without an activation code.
    return texto(entrada<F_S>(m_slots[ConsultarSAT_])(numeroSessao()));
}

QString TPdvSATDinamico::ConsultarStatusOperacional()
{
    return texto(entrada<F_SC>(m_slots[ConsultarStatusOperacional_])(numeroSessao(), codigoDeAtivacao().constData()));
}

QString TPdvSATDinamico::DesbloquearSAT()
{
    return texto(entrada<F_SC>(m_slots[DesbloquearSAT_])(numeroSessao(), codigoDeAtivacao().constData()));
}

QString TPdvSATDinamico::EnviarDadosVenda(const QByteArray &dadosVenda)
{
    return texto(entrada<F_SCT>(m_slots[EnviarDadosVenda_])(numeroSessao(), codigoDeAtivacao().constData(),
                                                            dadosVenda.constData()));
}

QString TPdvSATDinamico::ExtrairLogs()
{
    return texto(entrada<F_SC>(m_slots[ExtrairLogs_])(numeroSessao(), codigoDeAtivacao().constData()));
}

QString TPdvSATDinamico::TesteFimAFim(const QByteArray &dadosVenda)
{
    return texto(entrada<F_SCT>(m_slots[TesteFimAFim_])(numeroSessao(), codigoDeAtivacao().constData(),
                                                        dadosVenda.constData()));
}

QString TPdvSATDinamico::TrocarCodigoDeAtivacao(const QByteArray &codigoDeAtivacaoOuEmergencia, int opcao,
                                                const QByteArray &novoCodigo)
{
    // The local copy keeps the chosen bytes alive for the call below, whichever source they came
    // from.
    const QByteArray codigo = codigoDeAtivacaoOuEmergencia.isEmpty() ? codigoDeAtivacao() : codigoDeAtivacaoOuEmergencia;
    return texto(entrada<F_Trocar>(m_slots[TrocarCodigoDeAtivacao_])(numeroSessao(), codigo.constData(), opcao,
                                                                     novoCodigo.constData(), novoCodigo.constData()));
}

QString TPdvSATDinamico::ConsultarUltimaSessaoFiscal()
{
    // LoadDLLFunctions tolerates a missing export for this slot alone, so the test is made here,
    // before calling through a null pointer.
    if (!m_slots[ConsultarUltimaSessaoFiscal_])
        throw EPdvSATErro(QStringLiteral("Erro ao carregar a função: %1 na Biblioteca: %2")
                              .arg(QLatin1String(kNomes[ConsultarUltimaSessaoFiscal_]), NomeDLL()));
    return texto(entrada<F_SC>(m_slots[ConsultarUltimaSessaoFiscal_])(numeroSessao(), codigoDeAtivacao().constData()));
}

TPdvSATDinamico_cdecl::TPdvSATDinamico_cdecl(TPdvSAT *AOwner) : TPdvSATDinamico(AOwner)
{
    // Replaces the base's default text, which GetModeloStr returns.
    ModeloStr = QStringLiteral("Emulador_SAT_Dinamico_cdecl");
}

TPdvSATDinamico_stdcall::TPdvSATDinamico_stdcall(TPdvSAT *AOwner) : TPdvSATDinamico(AOwner)
{
    ModeloStr = QStringLiteral("Emulador_SAT_Dinamico");
}
