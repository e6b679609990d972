/*
 * Takes consumer notes (NFC-e, model 65) from a list row to an authorised, denied or
 * offline-issued state, then delivers them as print, e-mail, WhatsApp message and cloud copy. A
 * note passes through generation, signing, validation and transmission; a separate query by key
 * stores an authorisation or denial that the authority already holds, or resets the note. The
 * steps hand their results on through members of the console (the XML, the signed contingency
 * event, the last situation answer) and through the current row of the note dataset, so their
 * order matters. Signing, sending and delivery are called through a replaceable set of services,
 * one of which refuses the emission steps and another of which calls back into the console. Each
 * key sent in normal emission is recorded as pending beforehand, and keys left behind by a note
 * that went on under another number are later cancelled or voided.
 */
#include "movnotafiscalnfce_console.h"
#include <platform/pontoteste.h>
#include <platform/relogio.h>

#include <cloud/envioxmlcloud.h>
#include <cloud/ferwhatsappinstancias.h>
#include <cloud/whatsappcontroller.h>
#include <cloud/zeltonuvemapi.h>
#include <core/check.h>
#include <core/dm.h>
#include <core/dm_fiscalconfig.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/inifile.h>
#include <core/lookupsql.h>
#include <core/messages.h>
#include <core/nfecomponents.h>
#include <core/sistema.h>
#include <core/sqlquery.h>
#include <core/textutils.h>
#include <core/transactionguard.h>
#include <fiscal/notas/certificado.h>
#include <fiscal/notas/documentofiscal.h>
#include <fiscal/notas/emailnfe.h>
#include <fiscal/notas/nfe.h>
#include <fiscal/notas/nfe_geranota.h>
#include <fiscal/notas/notafiscalxml_p.h>
#include <fiscal/paf/dm_arquivoauxiliar.h>
#include <fiscal/paf/dm_relatoriospaf.h>
#include <fiscal/tributos/ibpt.h>
#include <kit/nfce/zovnfce.h>
#include <kit/nfce/zovnfcedatasets.h>
#include <kit/nfce/zovnfceexception.h>
#include <kit/nfce/zovnfceutils.h>
#include <platform/fiscalxml/zovverudidu.h>

#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>
#include <QtCore/QRegularExpression>
#include <QtCore/QSaveFile>
#include <QtCore/QVariantMap>
#include <QtNetwork/QHostInfo>

NfceEmissaoServicos::~NfceEmissaoServicos() = default;

// The macro has to leave the function on its own, since no return follows it in a method that
// yields bool. An implementation that supplies no printing inherits this refusal; the two methods
// below do the same for e-mail and WhatsApp.
bool NfceEmissaoServicos::ImprimeDanfce(TMovNotaFiscalNFCeConsole &)
{
    PDV_SERVICO_AUSENTE("impressão do DANFCE");
}
bool NfceEmissaoServicos::EnviaEmailNFCe(TMovNotaFiscalNFCeConsole &)
{
    PDV_SERVICO_AUSENTE("e-mail da NFC-e");
}
void NfceEmissaoServicos::EnviaWhatsAppNFCe(TMovNotaFiscalNFCeConsole &)
{
    PDV_SERVICO_AUSENTE("WhatsApp da NFC-e");
}

// With this set of services a fresh note still gets its XML generated, because enviaNota calls
// GeraXmlNFCe on the console first; the run then stops here, at the first step taken through the
// services, and nothing reaches the authority.
bool NfceEmissaoPendente::AssinaNFCe(TMovNotaFiscalNFCeConsole &)
{
    PDV_SERVICO_AUSENTE("assinatura da NFC-e");
}
bool NfceEmissaoPendente::ValidaNFCe(TMovNotaFiscalNFCeConsole &)
{
    PDV_SERVICO_AUSENTE("validação da NFC-e");
}
bool NfceEmissaoPendente::EnviaNFCe(TMovNotaFiscalNFCeConsole &)
{
    PDV_SERVICO_AUSENTE("envio da NFC-e");
}
void NfceEmissaoPendente::ConsultaSituacaoNFCe(TMovNotaFiscalNFCeConsole &, const QString &)
{
    PDV_SERVICO_AUSENTE("consulta da NFC-e");
}

// Gathers from the data module what a console needs. The emission services are kept by address and
// the module is captured by reference in the chooser below, so both must outlive the returned
// bundle and whoever uses it.
NfceConsoleServicos NfceConsoleServicos::doModulo(TFrmDM &dm, NfceEmissaoServicos &emissao)
{
    NfceConsoleServicos s;
    s.preencheDoModulo(dm);
    // The cast gives null when the module has no component or one of another type. That is
    // accepted here; componenteNFCe refuses later, at the moment a step really needs the
    // component.
    s.componente = dynamic_cast<NfeComponent *>(dm.zovNFCe());
    s.nota.dataSets = dm.zovNFCeDataSets();
    s.nota.nfe = dm.NFe();
    s.nota.ibpt = dm.LibIBPT();
    s.emissao = &emissao;
    s.webService = dm.WebService();
    s.nota.versaoPrograma = TFrmDM::VersaoSistema();
    s.nuvem = dm.WebService();
    // Every road that sends the note (its console, the sale's close) offers the same chooser.
    s.escolheInstanciaWhatsApp = [&dm](const QStringList &instancias) {
        // The branch code is read when the chooser is called, not when the bundle is built, so a
        // change of the current property row in between is respected.
        return EscolheInstanciaWhatsApp(dm.Conexao(), dm.Sistema(), contratoInstalacao(),
                                        Propriedades(dm.QryPropriedade()).inteiro(QStringLiteral("PRS_COD")),
                                        instancias, dm.Sistema().GetPathDataSistemaLog());
    };
    return s;
}

using namespace notafiscalxml;

namespace {

// Builds the list's select with the caller's expression for the SELECAO column put in place of %1.
// The text ends in a space so that a where clause can be appended directly. The client, issuer and
// XML tables are joined with outer joins, so a note lacking any of them still appears. Column
// positions matter: FiltraSelecao sorts by the fifth one, NFS_NRO, and a column inserted before it
// would change the order of the list.
QString colunasLista(const QString &selecao)
{
    return QStringLiteral(
               "select NFS_COD, DOF_MOD, NFS_SER, NFS_SUB, NFS_NRO, NFS_DTE, NFS_TON, NFS_DHD, NFS_TGN, NFS_CHA, "
               "NFS_RCB, "
               "NFS_PTC, NFS_STS, NFS_TIN, NFS_TUF, NFS_TPC, NFS_INC, "
               // A note issued off line is stored as authorised before the authority has it: only
               // its empty protocol tells it apart, and the cashier must see it still to be sent.
               "Cast(Trim(Case when NFS_STS = '3' and NFS_TGN = '2' and Coalesce(Trim(NFS_PTC), '') = '' "
               "then 'Pendente de Envio' else Case NFS_STS when '1' then 'Digitação' when '2' then 'Rejeitada' "
               "when '3' then 'Autorizada' when '4' then 'Cancelado' when '5' then 'Inutilizada' "
               "when '6' then 'Lote Em Processamento' when '7' then 'Denegada' else '' end end) as Varchar(30)) as "
               "STATUS, "
               "NFS_PLC, NFS_PUF, CLI.CLI_INE, CLI.CLI_RAZ, CLI.CLI_BAI, CLI.CLI_EMA, CLI.CLI_END, CLI.CLI_NRO, "
               "CLI.CLI_PAS, "
               "CLIMUN.MUN_NOM, CLIMUN.MUN_IBG, CLIMUN.MUN_EST, NFS_TNM, NFS_TCN, NFE_XML, %1, DOF_RAZ, DOF_COD, "
               "DOFMUN.MUN_EST as DOF_MUN_EST, DOF_INF, DOF_LGM, NFE_ARX, NFE_XRN, DOF_TPC, DOF_DTV, NFS_ORI, NFS_MOV, "
               "NFS_NFP "
               "from NOTAFISCAL NF left outer join DOCUMENTOFISCAL DOF on DOF_COD = NF.NFS_DOF "
               "left outer join MUNICIPIO DOFMUN on DOFMUN.MUN_COD = DOF.DOF_MUN "
               "left outer join CLIENTE CLI on CLI_TIP = NF.NFS_TPC and CLI_INF = NF.NFS_INC "
               "left outer join MUNICIPIO CLIMUN on CLIMUN.MUN_COD = CLI.CLI_MUN "
               "left outer join NOTAFISCALNFE on NFE_NFS = NFS_COD ")
        .arg(selecao);
}

// What the authority's server sent instead of a lot answer, in a line the operator can read: a
// SOAP fault's reason, else the text of the page without its markup.
QString motivoSemRetornoNfce(const QString &resposta)
{
    // Accepts the element with or without a namespace prefix and with attributes, and captures up
    // to the next tag. A Text element prefixed soap with a language attribute and the content "Bad
    // request" yields just "Bad request".
    static const QRegularExpression razao(QStringLiteral("<(?:[A-Za-z0-9_]+:)?(?:Text|faultstring)[^>]*>([^<]*)<"));
    static const QRegularExpression marcacao(QStringLiteral("<[^>]*>"));
    const QRegularExpressionMatch m = razao.match(resposta);
    // Each tag becomes a space rather than nothing, so words from neighbouring elements do not run
    // together. The surplus spaces are collapsed before the cut to 200 characters, so layout
    // whitespace does not use up the limit.
    QString texto = m.hasMatch() ? m.captured(1) : QString(resposta).replace(marcacao, QStringLiteral(" "));
    texto = texto.simplified().left(200);
    return texto.isEmpty() ? QStringLiteral("resposta vazia") : texto;
}

} // namespace

TMovNotaFiscalNFCeConsole::TMovNotaFiscalNFCeConsole(FbDatabase &conexao, const TClientDataSet &propriedade,
                                                     const NfceConsoleServicos &servicos, const QString &origem,
                                                     const QString &codigo, bool epec, QObject *parent)
    : ConsoleNotaRules(conexao, propriedade, ModeloConsole::nfce(), servicos, origem, codigo, epec, parent),
      m_servicos(servicos)
{
    // mkpath also creates missing parents and succeeds when the folder is already there, so this
    // can run for each console opened.
    QDir().mkpath(sistema().GetPathDataSistema() + QStringLiteral("ErroXML"));
}

TMovNotaFiscalNFCeConsole::~TMovNotaFiscalNFCeConsole() = default;

// In the opening list every row starts selected, because SELECAO is the constant 'S'.
// FiltraSelecao uses the same columns but works the mark out from the saved codes.
QString TMovNotaFiscalNFCeConsole::SqlEntrada() const
{
    return colunasLista(QStringLiteral("Cast('S' as Varchar(1)) as SELECAO"));
}

NfeComponent *TMovNotaFiscalNFCeConsole::componenteLista() const
{
    return m_servicos.componente;
}

void TMovNotaFiscalNFCeConsole::AlternaSelecao()
{
    if (m_cdsNota.IsEmpty())
        return;
    alternaMarca();
}

// Rebuilds the list from the codes that marcaSelecao collected: m_selecaoNfe decides which notes
// are listed and m_selecao which of them are marked. With "10,11,12" in the first and "11" in the
// second, three rows come back and only note 11 carries 'S'. marcaSelecao must therefore have run
// before, or the list comes back for the code -1 alone.
void TMovNotaFiscalNFCeConsole::FiltraSelecao()
{
    // The codes are the list's own integers; nothing else reaches the statement.
    const auto codigos = [](const QString &lista) {
        QStringList r;
        for (const QString &c : lista.split(QLatin1Char(','), Qt::SkipEmptyParts))
            r << QString::number(c.trimmed().toLongLong());
        // An empty in() list is not valid SQL, so -1 stands in for no codes. A fragment that is
        // not a number converts to 0 and cannot alter the statement.
        return r.isEmpty() ? QStringLiteral("-1") : r.join(QLatin1Char(','));
    };
    // The sort goes by column position: the fifth column of colunasLista is NFS_NRO, the note's
    // number.
    m_dspNota.SetSQL(
        colunasLista(QStringLiteral("Cast(Case when NFS_COD in(%1) Then 'S' else 'N' end as Varchar(1)) as SELECAO")
                         .arg(codigos(m_selecao)))
        + QStringLiteral("Where NFS_COD in(%1)").arg(codigos(m_selecaoNfe)) + QStringLiteral(" order by 5 "));
}

// Three conditions must hold together: no occurrence recorded, an origin of "3" or "4", and the
// property's PRS_INFA set to 'S'. The first one keeps a console whose last run left a message from
// starting again by itself before the operator has read it.
bool TMovNotaFiscalNFCeConsole::IniciaAutomaticamente() const
{
    if (!m_ocorrencias.isEmpty())
        return false;
    if (m_origem != QLatin1String("3") && m_origem != QLatin1String("4"))
        return false;
    return Propriedades(m_prop).texto(QStringLiteral("PRS_INFA")) == QLatin1String("S");
}

void TMovNotaFiscalNFCeConsole::MostraStatus(const QString &t)
{
    emit statusChanged(t);
}

QString TMovNotaFiscalNFCeConsole::DataHoraXml(const QDateTime &momento, const QString &uf) const
{
    // Without the NFe helper the time is still formatted, but carries no UTC offset, as in
    // 2024-01-31T10:05:00. With it the issuer's state is passed on as well.
    PDV_CHECK(m_servicos.nota.nfe, return momento.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
    return TMovNotaFiscalNFCeRules::DataHoraXml(*m_servicos.nota.nfe, momento, uf);
}

bool TMovNotaFiscalNFCeConsole::VerificaCertificadoNota()
{
    return verificaCertificado(m_servicos.componente, formaDaEstacao());
}

// Collects the code of each listed note and, separately, of those marked 'S', as comma-separated
// text for FiltraSelecao. The walk leaves the dataset past its last row, so a caller that needs a
// current row must position it again. The lists are appended to and not cleared here; a repeated
// code makes no difference inside an in() list.
void TMovNotaFiscalNFCeConsole::marcaSelecao()
{
    for (m_cdsNota.First(); !m_cdsNota.Eof(); m_cdsNota.Next()) {
        const QString cod = texto("NFS_COD");
        m_selecaoNfe += (m_selecaoNfe.isEmpty() ? QString() : QStringLiteral(",")) + cod;
        if (texto("SELECAO") == QLatin1String("S"))
            m_selecao += (m_selecao.isEmpty() ? QString() : QStringLiteral(",")) + cod;
    }
}

// The order of the tests counts: emptiness and denial are asked only of an open dataset, and
// denial only when there is a row to ask about. A denied note cannot be run again.
bool TMovNotaFiscalNFCeConsole::PodeExecutar()
{
    return m_cdsNota.Active() && !m_cdsNota.IsEmpty() && !notaDenegada();
}

// Runs the emission over the notes. The refusals come before the messages are cleared, so a run
// turned down for its certificate leaves the occurrences of the previous run on display. The print
// choice is kept in m_imprime because entregaAutorizada, reached much later, is what acts on it.
TMovNotaFiscalNFCeConsole::FimExecucao TMovNotaFiscalNFCeConsole::Executa(bool imprime)
{
    if (!PodeExecutar())
        return FimExecucao::Recusada;
    m_imprime = imprime;
    if (!VerificaCertificadoNota())
        return FimExecucao::Recusada;
    if (!m_servicos.emissao)
        PDV_SERVICO_AUSENTE("emissão da NFC-e");
    MostraStatus(QString());
    // IniciaAutomaticamente also looks at this list, so what is added from here on decides whether
    // the console may start by itself again.
    m_ocorrencias.clear();
    // The selection has to be saved before the notes are walked, since ImprimeDanfce rebuilds the
    // list from it while the run is still going on.
    if (m_epec)
        marcaSelecao();

    percorreNotas();
    return fimDaExecucao();
}

// The chain stops at the first step that returns false, and each step relies on what the one
// before left in the console: the key in the row, the XML in m_xmlNFe, the signed event. A note
// that is being resent passes through the early steps without being changed.
bool TMovNotaFiscalNFCeConsole::enviaNota()
{
    NfceEmissaoServicos &e = *m_servicos.emissao;
    return GeraXmlNFCe() && e.AssinaNFCe(*this) && e.ValidaNFCe(*this) && e.EnviaNFCe(*this);
}

void TMovNotaFiscalNFCeConsole::consultaNota(const QString &chave)
{
    m_servicos.emissao->ConsultaSituacaoNFCe(*this, chave);
}

// Registers each parcel of the note as a payment record. The sale's parcel must match the note's
// parcel number: joined on the sale alone, a note with three parcels against a sale with three
// would give nine rows and register nine payments.
void TMovNotaFiscalNFCeConsole::registraPagamentos()
{
    registraPagamentosNota(
        QStringLiteral("select NFP_NRO, NFP_FPA, NFP_VLR, NFS_DTE, MOP_TCT from NOTAFISCAL "
                       "left outer join NOTAFISCALPARCELAS on NFP_NFS = NFS_COD "
                       "left outer join MOVIMENTO on MOV_COD = NFS_MOV "
                       "left outer join MOVIMENTOPARCELAS on MOP_MOV = NFS_MOV and MOP_NRO = NFP_NRO "
                       "where NFS_COD = :NFS_COD"),
        [](FbStatement &st, PafRegisters &paf) {
            // The outer join returns one row even for a note without parcels, with a null parcel
            // number; there is nothing to register for it. The positions used here and below
            // follow the select list: 0 parcel number, 1 payment form, 2 value, 3 note date, 4
            // MOP_TCT.
            if (st.isNull(0) || st.value(0).toInt() == 0)
                return;
            const int forma = formaPagamentoPaf(st.value(1).toInt(), st.value(4).toInt());
            paf.RelatorioA02(st.value(3).toDate(), forma, 4, Currency::fromVariant(st.value(2)));
        });
}

void TMovNotaFiscalNFCeConsole::GravaNotaFiscalInf(int codigo)
{
    TMovNotaFiscalNFCeRules::GravaNotaFiscalInf(m_db, texto("NFS_COD").toInt(), codigo);
}

// Tells whether the note already exists as a signed document that must go out unchanged. That is
// so when it was sent under the station's present form, or when it was issued offline (NFS_TGN
// '2') and the station is back in normal emission (1). Generation, signing and validation all
// return at once for it. EnviaNFCe tests only the first case, so the offline note does go on to be
// transmitted, from its stored XML.
bool TMovNotaFiscalNFCeConsole::reenvioPendente() const
{
    const int cfem = formaDaEstacao();
    if (enviadaSob(cfem))
        return true;
    return texto("NFS_TGN") == QLatin1String("2") && cfem == 1;
}

// Produces the note's XML and key, unless a signed document already exists for it. A true result
// means the next step may run, not that a new XML was made.
bool TMovNotaFiscalNFCeConsole::GeraXmlNFCe()
{
    // Cleared for each note: left set by an earlier one, it would make AssinaNFCe skip the
    // signature of a newly generated XML.
    m_reenvioAssinada = false;
    if (reenvioPendente())
        return true;
    // Sent under a key whose answer never came: that very note goes again, as first signed.
    if (formaDaEstacao() == 1 && texto("NFS_TGN") != QLatin1String("2")
        && retomaAssinadaPendente(QStringLiteral("<--- NFC-e enviada sem resposta: a mesma nota assinada vai de novo")))
        return true;
    const int cfem = formaDaEstacao();
    // The rule object lives only for this call, so its XML and key are copied out below. The
    // connection forwards its progress messages to the console's own signal and ends when the
    // object is destroyed.
    TMovNotaFiscalNFCeRules regras(m_db, m_prop, m_servicos.nota, texto("NFS_COD").toInt(), cfem);
    connect(&regras, &TMovNotaFiscalNFCeRules::statusChanged, this, &TMovNotaFiscalNFCeConsole::statusChanged);
    regras.GeraXmlNFCe();
    m_xmlNFe = regras.XmlNFe();
    // The later steps take the key from NFS_CHA in the current row, so it has to be there before
    // signing and sending. The file name of the contingency copy below already uses it.
    m_cdsNota.Edit();
    m_cdsNota.FieldByName(QStringLiteral("NFS_CHA"))->SetAsString(regras.Chave());
    m_cdsNota.Post();

    if (cfem == 2) {
        // Whole or not at all: a kill while writing never leaves half a copy.
        const QString arquivo = sistema().GetPathDataSistemaXMLDestinatario() + texto("NFS_CHA")
                                + QStringLiteral("-EPEC.xml");
        QSaveFile copia(arquivo);
        const QByteArray bytes = m_xmlNFe.toUtf8();
        // commit is reached only after a complete write, and without it QSaveFile drops its
        // temporary file and leaves any earlier copy untouched. A failure here is only logged: the
        // copy is an extra, and the issue of the note goes on.
        if (!copia.open(QIODevice::WriteOnly) || copia.write(bytes) != bytes.size() || !copia.commit())
            qWarning().noquote() << "NFC-e: cópia EPEC não gravada em" << arquivo << copia.errorString();
    }
    // Said once the console holds the XML: the screen shows it with this status.
    MostraStatus(QStringLiteral("<--- Arquivo XML da Nota Fiscal Gerado com Sucesso!"));
    return true;
}

// This is the working set of services. Each call lands back in the console method of the same
// name, so the console can reach its own steps through the interface and a different set can take
// their place without changes to enviaNota or entregaAutorizada.
bool NfceEmissaoComponente::AssinaNFCe(TMovNotaFiscalNFCeConsole &console)
{
    return console.AssinaNFCe();
}
bool NfceEmissaoComponente::ValidaNFCe(TMovNotaFiscalNFCeConsole &console)
{
    return console.ValidaNFCe();
}
bool NfceEmissaoComponente::EnviaNFCe(TMovNotaFiscalNFCeConsole &console)
{
    return console.EnviaNFCe();
}
void NfceEmissaoComponente::ConsultaSituacaoNFCe(TMovNotaFiscalNFCeConsole &console, const QString &chave)
{
    console.ConsultaSituacaoNFCe(chave);
}
bool NfceEmissaoComponente::ImprimeDanfce(TMovNotaFiscalNFCeConsole &console)
{
    return console.ImprimeDanfce();
}
void NfceEmissaoComponente::EnviaWhatsAppNFCe(TMovNotaFiscalNFCeConsole &console)
{
    console.EnviaWhatsAppNFCe();
}
bool NfceEmissaoComponente::EnviaEmailNFCe(TMovNotaFiscalNFCeConsole &console)
{
    return console.EnviaEmailNFCe();
}

namespace {

// Every use of the component goes through here, so a missing or different component ends in one
// clear refusal instead of a null dereference. The returned reference still belongs to the
// bundle's owner.
nfce::TzovNFCe &componenteNFCe(NfeComponent *componente)
{
    auto *c = dynamic_cast<nfce::TzovNFCe *>(componente);
    if (!c)
        PDV_SERVICO_AUSENTE("componente da NFC-e");
    return *c;
}

// The authority already holds a note of this number: this key (204) or another one (539).
bool duplicidade(int cStat)
{
    return cStat == 204 || cStat == 539;
}

} // namespace

// A document that already carries its signature is left alone: signing again would produce bytes
// other than those the customer or the authority may hold. The flag m_reenvioAssinada covers the
// note resumed by GeraXmlNFCe, which reenvioPendente does not recognise. Under form 2 the second
// callback supplies the contingency event as well.
bool TMovNotaFiscalNFCeConsole::AssinaNFCe()
{
    if (reenvioPendente() || m_reenvioAssinada)
        return true;
    return assinaNota([this](const QString &xml) { return componenteNFCe(m_servicos.componente).AssinarNota(xml); },
                      formaDaEstacao() == 2, [this](const QString &assinada) { return eventoContingencia(assinada); });
}

// Wraps the already signed note in the contingency event and signs that in turn. The event's time
// is the present moment written for the issuer's state, not the note's own emission time.
QString TMovNotaFiscalNFCeConsole::eventoContingencia(const QString &assinada)
{
    nfce::TzovNFCe &c = componenteNFCe(m_servicos.componente);
    const QString momento = DataHoraXml(Relogio::agora(), texto("DOF_MUN_EST").trimmed());
    return c.AssinarEPEC(c.MontarEPEC(QStringLiteral("1"), assinada, momento));
}

// Skips notes resent from storage, but not one resumed by GeraXmlNFCe as signed and unanswered:
// that one is not signed again, yet its XML is validated once more.
bool TMovNotaFiscalNFCeConsole::ValidaNFCe()
{
    if (reenvioPendente())
        return true;
    return validaNota(QStringLiteral("---> Validando XML da NFC-e"), formaDaEstacao() == 1, [this] {
        nfce::TzovNFCe &c = componenteNFCe(m_servicos.componente);
        // The flag is set on the component the console shares, so it also stays off for the send
        // that follows. The explicit validation of the lot on the next line is the schema check
        // made here.
        c.ValidarEsquemaAntesEnvio = false;
        c.ValidarLoteParaEnvio(QStringLiteral("1"), m_xmlNFe);
    });
}

// Runs transmiteNFCe and turns its failures into what the cashier sees. m_passo moves forward
// during the transmission, so the message and the saved error file tell how far it got. The
// handler for a silent authority stands first because C++ takes the first handler that matches.
bool TMovNotaFiscalNFCeConsole::EnviaNFCe()
{
    if (enviadaSob(formaDaEstacao()))
        return true;
    MostraStatus(QString());
    MostraStatus(QStringLiteral("---> Enviando NFC-e"));
    m_passo = QStringLiteral("Envio 1");
    try {
        return transmiteNFCe();
    } catch (const nfce::EzovNFCeSemRespostaException &e) {
        guardaErroXml(QStringLiteral(" Linha ") + m_passo, m_xmlNFe);
        // Only a request that never left proves that the authority cannot hold the key. After any
        // other silence the key stays pending, so the same signed note can go again or the key can
        // be settled later.
        if (dynamic_cast<const nfce::EzovNFCeSemConexaoException *>(&e)) {
            // The post never left: the number is free for the contingency key.
            TransactionGuard guarda(m_db);
            liberaChavePendente(guarda.transaction());
            guarda.commit();
        }
        MostraStatus(QStringLiteral("<--- Falha no Envio da NFC-e ou na Obtenção do Recibo"));
        // Sent in normal emission (its key kept as awaiting the answer, unless the post never
        // left): the cashier may go on in offline contingency rather than hold the customer.
        if (formaDaEstacao() == 1 && texto("NFS_TGN") != QLatin1String("2")
            && Messages::confirm(
                e.message()
                + QStringLiteral("\n\nA SEFAZ não respondeu. Deseja emitir a NFC-e em contingência off-line?"))) {
            // The cashier accepted contingency, so this is not treated as an error: the two flags
            // tell the run that the authority is silent, and false ends the attempt without an
            // exception. The question is asked only in normal emission and for a note not already
            // issued offline.
            m_semResposta = true;
            m_autoridadeSilenciosa = true;
            return false;
        }
        m_tagBotao = 8;
        Messages::error(QStringLiteral("Erro Linha: ") + m_passo + QLatin1Char('\n') + e.message());
        // Rethrown without naming the exception, which keeps its real type for the outer handlers.
        throw;
    } catch (const PdvError &e) {
        m_tagBotao = 8;
        guardaErroXml(QStringLiteral(" Linha ") + m_passo, m_xmlNFe);
        MostraStatus(QStringLiteral("<--- Falha no Envio da NFC-e ou na Obtenção do Recibo"));
        // The test looks for this exact text in the message. It swaps a technical line for one
        // about the connection; in both cases the exception still goes on to the caller.
        if (e.message().contains(QLatin1String("403 - Forbidden")))
            Messages::information(
                QStringLiteral("Acessso negado a URL da receita, verifique sua internet e tente novamente!"));
        else
            Messages::error(QStringLiteral("Erro Linha: ") + m_passo + QLatin1Char('\n') + e.message());
        throw;
    }
}

// Under form 2 stores the signed note as issued and contacts nobody. Otherwise it sends the lot
// synchronously, reads the codes of the lot and of the protocol, and looks for the recipient XML
// that proves the authorisation. It returns true only once the note has been stored; denial,
// rejection and an unreadable answer all return false with a message left behind, while failures
// of the connection leave as exceptions to EnviaNFCe.
bool TMovNotaFiscalNFCeConsole::transmiteNFCe()
{
    const int cfem = formaDaEstacao();
    const QString chave = texto("NFS_CHA").trimmed();
    const QString nota = notaAtual();
    const QString uf = texto("DOF_MUN_EST").trimmed();

    if (cfem == 2) {
        // Offline contingency: nothing goes to the authority; the signed note is kept as issued.
        if (m_xmlAssinadoEPEC.isEmpty()) {
            // Without the signed event there is nothing to keep as issued, so the row is left
            // unchanged and the note gets an occurrence.
            m_ocorrencias << nota + QStringLiteral("\nErro1: 0  \nErro2: 0  ");
            m_tagNota = 99;
            return false;
        }
        const QDateTime agora = Relogio::agora();
        // The status and the signed XML are written in one transaction, so a note cannot be marked
        // as issued without its document. The dataset is changed only after the commit, so a
        // failed write does not show on screen as done.
        TransactionGuard guarda(m_db);
        // The key goes with the row: the later send, query, e-mail and cancellation read it there.
        FbStatement st(guarda.transaction(),
                       QStringLiteral("update NOTAFISCAL set NFS_TGN = :NFS_TGN, NFS_DHD = :NFS_DHD, "
                                      "NFS_STS = :NFS_STS, NFS_CHA = :NFS_CHA where NFS_COD = :NFS_COD"));
        st.setParam(QStringLiteral("NFS_CHA"), chave);
        st.setParam(QStringLiteral("NFS_TGN"), QString::number(cfem));
        st.setParam(QStringLiteral("NFS_DHD"), agora);
        st.setParam(QStringLiteral("NFS_STS"), QStringLiteral("3"));
        st.setParam(QStringLiteral("NFS_COD"), texto("NFS_COD").toInt());
        st.execute();
        gravaNotaFiscalNFe(guarda.transaction(), {{QStringLiteral("NFE_XML"), m_xmlAssinadoEPEC}});
        guarda.commit();
        m_cdsNota.Edit();
        m_cdsNota.FieldByName(QStringLiteral("NFS_TGN"))->SetAsString(QString::number(cfem));
        m_cdsNota.FieldByName(QStringLiteral("NFS_DHD"))->SetAsDateTime(agora);
        m_cdsNota.FieldByName(QStringLiteral("NFE_XML"))->SetAsString(m_xmlAssinadoEPEC);
        // STATUS is worked out by the list's query and has no column of its own to be re-read
        // here, so its text is set by hand along with NFS_STS.
        m_cdsNota.FieldByName(QStringLiteral("STATUS"))->SetAsString(QStringLiteral("Autorizada"));
        m_cdsNota.FieldByName(QStringLiteral("NFS_STS"))->SetAsString(QStringLiteral("3"));
        m_cdsNota.Post();
        m_tagNota = 99;
        return true;
    }

    nfce::TzovNFCe &c = componenteNFCe(m_servicos.componente);
    const QString xmlGuardado = texto("NFE_XML");
    // An offline note goes out exactly as it was issued, because its key and signature are already
    // in use. GeraXmlNFCe returned early for it, so m_xmlNFe does not hold its document. Both
    // conditions are needed: an offline mark without stored XML falls back to the console's XML.
    const bool guardadaEmContingencia = texto("NFS_TGN") == QLatin1String("2") && !xmlGuardado.trimmed().isEmpty();
    const QString enviar = guardadaEmContingencia ? xmlGuardado : m_xmlNFe;
    // Until the authority answers, the key sent holds the note's number.
    if (!guardadaEmContingencia)
        registraChavePendente(chave, enviar);
    // The pending key is recorded before the request leaves. If the program stops between these
    // two test points, the database still knows which key may have reached the authority.
    PONTO_TESTE("nota por enviar");
    // From here on m_xmlNFe holds the answer and no longer the note; the document sent survives in
    // enviar. An error file saved after this point therefore contains the authority's reply.
    m_xmlNFe = c.EnviarNFSincrono(QStringLiteral("1"), enviar, false);
    PONTO_TESTE("nota enviada");
    m_passo = QStringLiteral("Envio 2");
    MostraStatus(QStringLiteral("---> Obtendo o Número do Protocolo"));

    const QString resposta = m_xmlNFe;
    // Read from the whole reply, so it is the first code in it, the lot's own. A processed lot may
    // say 104 here while the protocol further down says 100; the two are kept apart as cStatLote
    // and cStat. A missing element becomes 0.
    const int cStatLote = nfce::GetValorTag(QStringLiteral("cStat"), resposta).trimmed().toInt();
    const QString xMotivoLote = nfce::GetValorTag(QStringLiteral("xMotivo"), resposta);
    // From the protocol on, so the look-ups find its elements and not the batch's.
    const qsizetype inicioProtocolo = resposta.indexOf(QLatin1String("<protNFe"));
    const QString protocolo = inicioProtocolo < 0 ? QString() : resposta.mid(inicioProtocolo);
    int cStat = nfce::GetValorTag(QStringLiteral("cStat"), protocolo).trimmed().toInt();
    const QString xMotivo = nfce::GetValorTag(QStringLiteral("xMotivo"), protocolo);
    QString nProt = nfce::GetValorTag(QStringLiteral("nProt"), protocolo).trimmed();
    // The time of receipt comes from the protocol when there is one; otherwise the whole reply is
    // searched.
    const QDateTime recebimento =
        DataHoraResposta(nfce::GetValorTag(QStringLiteral("dhRecbto"), protocolo.isEmpty() ? resposta : protocolo));
    // A duplicate can be reported for the lot alone, with no protocol element. The code is then
    // carried over to the note, so the tests below treat both kinds alike, and the digits in the
    // reason text serve as the number. A protocol number that did arrive is not replaced.
    if (nProt.isEmpty() && cStatLote == 204) {
        cStat = 204;
        nProt = SomenteNumeros(xMotivoLote);
    }
    // Neither code could be read, so the answer says nothing about the key. It is left pending,
    // because the note may still have been received.
    if (cStatLote == 0 && cStat == 0) {
        // No lot answer at all (a fault, a page, a server error): the operator reads what came.
        m_ocorrencias << nota + QStringLiteral("\nA SEFAZ não processou a NFC-e: ") + motivoSemRetornoNfce(resposta);
        MostraStatus(QStringLiteral("<--- Falha no Envio da NFC-e ou na Obtenção do Recibo"));
        m_tagNota = 99;
        return false;
    }
    MostraStatus(QStringLiteral("<--- ") + xMotivoLote);

    const QString pasta = c.DiretorioXmlDestinatario();
    // The batch as sent, so a later run can rebuild the recipient XML without sending again.
    QString lote, logLote;
    QString arx = texto("NFE_ARX").trimmed(), xrn = texto("NFE_XRN");
    // These codes mean that the note was authorised now or that one with this key or number
    // already stands, which are the cases where the recipient XML may have to be rebuilt from the
    // lot sent.
    if (cStat == 100 || cStat == 204 || cStatLote == 204 || cStatLote == 539) {
        const QString fim = chave + QStringLiteral("-env-sinc-lot.xml");
        for (const QString &nome : QDir(pasta).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name)) {
            // Only the end of the name is known, the key plus a fixed suffix, so the folder is
            // scanned. Entries come sorted by name and the first match wins.
            if (nome.endsWith(fim)) {
                logLote = nome.left(100);
                lote = leTexto(pasta + nome);
                break;
            }
        }
        if (!logLote.isEmpty()) {
            // Stored in its own transaction before the recipient XML is looked for. If anything
            // below fails, the next run still finds the lot and can rebuild from it.
            TransactionGuard guarda(m_db);
            gravaNotaFiscalNFe(guarda.transaction(),
                               {{QStringLiteral("NFE_XRN"), lote}, {QStringLiteral("NFE_ARX"), logLote}});
            guarda.commit();
            // The update went to the database and not to the dataset row, so the local copies are
            // brought up to date for recuperaDestinatario.
            arx = logLote;
            xrn = lote;
        }
    }

    const QString arquivo = pasta + chave + QStringLiteral("-nfce.xml");
    // The component builds the recipient XML from its send log and a situation query: its files
    // are written again from the stored batch first, in case they were lost.
    const auto recuperaDestinatario = [&] {
        // Two files are needed: one named by the bare key that points to the log, and the log
        // itself with the lot's content. The query that follows is what makes the component
        // produce the recipient XML.
        escreveTexto(pasta + chave, QStringLiteral("env-lot=") + arx);
        escreveTexto(c.DiretorioLog() + arx, xrn);
        try {
            c.ConsultarNF(chave);
        } catch (const PdvError &e) {
            // The file stays missing and the steps below say why (a disputed digest leaves its
            // file); the note keeps its batch for the next run.
            qWarning("NFC-e %s: arquivo do destinatário não gerado: %s", qPrintable(chave), qPrintable(e.message()));
        }
    };
    m_passo = QStringLiteral("Envio 16");
    // Rebuilding costs a query to the authority, so it happens only when the file is missing and
    // the name of a stored lot is known.
    if (!QFile::exists(arquivo) && !arx.isEmpty())
        recuperaDestinatario();

    QString autorizado = leTexto(arquivo);
    QString erro3;
    // The code says authorised but the document is absent. The note is not stored as authorised on
    // the code alone; this text explains why in the occurrence.
    if (autorizado.isEmpty() && (cStat == 100 || cStat == 150))
        erro3 = QStringLiteral("Arquivo XML não encontrado: ") + arquivo;
    // A file named after the key is not enough: its protocol must authorise this key.
    if (!autorizado.isEmpty() && !autorizaChave(autorizado, chave))
        autorizado.clear();

    // The authority processed a note whose digest differs from the batch kept: that is said, and
    // nothing is stored as authorised (a signed document is never edited to match).
    m_passo = QStringLiteral("Envio 22");
    // digestDisputado adds its own line to the occurrences, so it is asked last, when no
    // authorised file was found and the code speaks of a duplicate. Its result then keeps the
    // general line below from being added.
    const bool reparaDigest = autorizado.isEmpty() && (cStat == 204 || cStatLote == 539) && digestDisputado(chave);
    // The document decides, not the code: a reply of 204 whose file carries a protocol authorising
    // this key counts as success.
    const bool autorizada = !autorizado.isEmpty();

    if (autorizada) {
        m_passo = QStringLiteral("23");
        // A duplicate's reply may bring no protocol number, while the authorised file holds it in
        // its infProt element.
        if (nProt.isEmpty())
            nProt = nfce::GetValorTag(QStringLiteral("nProt"), autorizado, QStringLiteral("infProt")).trimmed();
        // The authorised note, its XML and the release of the pending key are committed together.
        // Released on its own, the key could be forgotten while the note still looked unsent; the
        // dataset follows only after the commit.
        TransactionGuard guarda(m_db);
        gravaNotaAutorizada(guarda.transaction(), cfem, nProt, recebimento, &chave);
        gravaNotaFiscalNFe(guarda.transaction(), {{QStringLiteral("NFE_XRN"), lote},
                                                  {QStringLiteral("NFE_XML"), autorizado},
                                                  {QStringLiteral("NFE_ARX"), QString()}});
        liberaChavePendente(guarda.transaction());
        guarda.commit();
        mostraAutorizada(cfem, nProt, autorizado, {{QStringLiteral("NFE_ARX"), QString()}});
        return true;
    }

    if (!reparaDigest)
        m_ocorrencias << nota
                             + QStringLiteral(" --> Erro1: %1  %2   --> Erro2: %3  %4")
                                   .arg(cStat)
                                   .arg(xMotivo)
                                   .arg(cStatLote)
                                   .arg(erro3);
    // Denial codes first: 205 also reads as a rejection, and a denied note must not be sent again.
    if (TNFe::RetornaErroDenegada(cStat)) {
        m_passo = QStringLiteral("31");
        const QString denegada = leTexto(pasta + chave + QStringLiteral("-den.xml"));
        // Without the denial document nothing is written: the note keeps its status, and its key
        // stays pending.
        if (denegada.isEmpty()) {
            Messages::error(QStringLiteral("Xml da nota fiscal Denegada não encontrado, Favor verificar!"));
            return false;
        }
        gravaNotaDenegada(chave, nProt, denegada, QStringLiteral(" Denegada "));
    } else {
        m_passo = QStringLiteral("98");
        QString linha =
            nota
            + QStringLiteral("\nErro1: %1  %2\nErro2: %3  %4").arg(cStatLote).arg(xMotivoLote).arg(cStat).arg(xMotivo);
        if (!erro3.isEmpty())
            linha += QStringLiteral("\nErro3: ") + erro3;
        m_ocorrencias << linha;
        // A rejection answers for the key sent; a duplicate says a note of the number stands.
        if (!duplicidade(cStat) && !duplicidade(cStatLote)) {
            // Both codes were tested, since either level can report the duplicate. A lot code of
            // 104 with a protocol code of 539 keeps the key pending; with an ordinary rejection in
            // the protocol instead, the key is released and the note may get a new one.
            TransactionGuard guarda(m_db);
            liberaChavePendente(guarda.transaction());
            guarda.commit();
        }
    }
    m_tagNota = 99;
    return false;
}

// ---- the settling of a sent note ----------------------------------------------------------------

namespace {

// The text of an element of an authority's reply (any namespace), inside the first `pai` when
// given; empty when the reply is not XML or lacks it.
QString valorResposta(nfce::TzovNFCe &c, const QString &tag, const QString &xml, const QString &pai = {})
{
    // Servers can answer with a page or plain text. Such a reply yields an empty value here, which
    // the callers read as no code, rather than a parsing error.
    if (!TzovVerUdidu::IsValidXml(xml))
        return {};
    return c.GetUtils().GetValueTag(tag, xml, pai).trimmed();
}

// What a receipt (or, without a receipt, the situation answer) says of the note's protocol.
struct ProtocoloLido {
    // Zero and empty mean that the part was not read. leRecibo fills the lot's two fields and
    // leProtocolo the others, so a situation answer without a receipt leaves the lot part at its
    // defaults.
    int cStatLote = 0;
    QString xMotivoLote;
    int cStat = 0;
    QString xMotivo, nProt;
    QDateTime recebimento;
};

// The receipt's own code and reason.
void leRecibo(nfce::TzovNFCe &c, const QString &resposta, ProtocoloLido &p)
{
    p.cStatLote = ConsoleNotaRules::codigoStatus(
        valorResposta(c, QStringLiteral("cStat"), resposta, QStringLiteral("retConsReciNFe")));
    p.xMotivoLote = valorResposta(c, QStringLiteral("xMotivo"), resposta, QStringLiteral("retConsReciNFe"));
}

// The code, reason, number and time of the note's protocol in a reply.
void leProtocolo(nfce::TzovNFCe &c, const QString &resposta, ProtocoloLido &p)
{
    // The search is limited to infProt because a reply can carry another cStat outside the
    // protocol, and that one describes the request and not the note.
    p.cStat =
        ConsoleNotaRules::codigoStatus(valorResposta(c, QStringLiteral("cStat"), resposta, QStringLiteral("infProt")));
    p.xMotivo = valorResposta(c, QStringLiteral("xMotivo"), resposta, QStringLiteral("infProt"));
    p.nProt = valorResposta(c, QStringLiteral("nProt"), resposta, QStringLiteral("infProt"));
    p.recebimento = ConsoleNotaRules::DataHoraResposta(
        valorResposta(c, QStringLiteral("dhRecbto"), resposta, QStringLiteral("infProt")));
}

} // namespace

namespace {

// The voided or cancelled number's reason, as the authority takes it (15 to 255 characters).
const QString kJustificativaSubstituicao =
    QStringLiteral("NFC-e sem resposta da SEFAZ no envio, substituida pela NFC-e emitida em contingencia");
const QString kChaveCancelada = QStringLiteral("<--- Chave enviada sem resposta cancelada por substituição");
const QString kJustificativaInutilizacao =
    QStringLiteral("NFC-e sem resposta da SEFAZ no envio, nao recebida; emitida em contingencia com outro numero");

} // namespace

// Settles keys sent without an answer whose note has since gone on under another number. Each key
// is queried: one already cancelled is closed, an authorised one is cancelled by substitution once
// its substitute is authorised, and one the authority never received has its number voided. Any
// other outcome leaves the key open for the next run. Nothing is done outside normal emission,
// since each path needs the authority.
void TMovNotaFiscalNFCeConsole::ResolveChavesPendentes()
{
    if (formaDaEstacao() != 1)
        return;
    {
        // This cheap look comes first so that the usual case of no such key returns without
        // requiring the component. A key whose number is still the note's own is passed over,
        // because the note itself will send it again.
        TransactionGuard leitura(m_db);
        FbStatement st(
            leitura.transaction(),
            QStringLiteral("select first 1 1 from NFCECHAVEPENDENTE join NOTAFISCAL on NFS_COD = NCP_NFS "
                           "where NCP_SIT is null and NCP_NRO <> NFS_NRO and substring(NCP_CHA from 21 for 2) = '65'"));
        st.execute();
        if (!st.next())
            return;
    }
    nfce::TzovNFCe &c = componenteNFCe(m_servicos.componente);
    // The keys are copied into plain values so that the read transaction is over before the first
    // request to the authority, which may take long.
    struct Pendente {
        QString chave, substituta, protocoloSubstituta, uf;
        int numero = 0;
        bool substitutaAutorizada = false;
    };
    QList<Pendente> pendentes;
    {
        TransactionGuard leitura(m_db);
        // Keys whose note went on under another number, of the issuer the component signs for.
        FbStatement st(
            leitura.transaction(),
            QStringLiteral("select NCP_CHA, NCP_NRO, NFS_CHA, NFS_STS, NFS_PTC, MUN_EST from NFCECHAVEPENDENTE "
                           "join NOTAFISCAL on NFS_COD = NCP_NFS "
                           "left outer join DOCUMENTOFISCAL on DOF_COD = NFS_DOF "
                           "left outer join MUNICIPIO on MUN_COD = DOF_MUN "
                           "where NCP_SIT is null and NCP_NRO <> NFS_NRO and substring(NCP_CHA from 7 for 14) = :CNPJ "
                           "and substring(NCP_CHA from 21 for 2) = '65' "
                           "order by NCP_DTH"));
        // The key is matched by position: SQL counts from 1, so 7 for 14 is the issuer's CNPJ and
        // 21 for 2 the model. The same CNPJ is taken further down with mid(6, 14), which counts
        // from 0.
        st.setParam(QStringLiteral("CNPJ"), SomenteNumeros(c.CNPJ()));
        st.execute();
        while (st.next()) {
            Pendente p;
            p.chave = st.value(0).toString().trimmed();
            p.numero = st.value(1).toInt();
            p.substituta = st.value(2).toString().trimmed();
            p.protocoloSubstituta = st.value(4).toString().trimmed();
            // Status '3' alone is not enough, because a note issued offline has it before the
            // authority knows the note. The protocol number is what shows that the substitute was
            // really authorised.
            p.substitutaAutorizada = st.value(3).toString() == QLatin1String("3") && !p.protocoloSubstituta.isEmpty();
            p.uf = st.value(5).toString().trimmed();
            pendentes << p;
        }
    }
    for (const Pendente &p : pendentes) {
        const QString nota = QStringLiteral("Chave %1 (Num.: %2)").arg(p.chave).arg(p.numero);
        // The handlers sit inside the loop, so an ordinary failure with one key leaves a message
        // and the next key is still tried.
        try {
            MostraStatus(QStringLiteral("---> Consultando a chave enviada sem resposta"));
            const QString resposta = m_servicos.nota.nfe
                                         ? m_servicos.nota.nfe->RemoveInvalidoXml(c.ConsultarNF(p.chave))
                                         : c.ConsultarNF(p.chave);
            const int cStat =
                codigoStatus(valorResposta(c, QStringLiteral("cStat"), resposta, QStringLiteral("retConsSitNFe")));
            const QString xMotivo =
                valorResposta(c, QStringLiteral("xMotivo"), resposta, QStringLiteral("retConsSitNFe"));
            // The key is already cancelled at the authority, so only the record is closed. No
            // protocol number is stored with it, but the full answer is.
            if (cStat == 101 || cStat == 151) {
                resolveChave(p.chave, QStringLiteral("C"), QString(), resposta, kChaveCancelada);
            } else if (autorizacao(cStat)) {
                // Authorised after all: cancelled by substitution, which the authority takes only
                // once the substitute is authorised.
                if (!p.substitutaAutorizada)
                    continue;
                // The number of the authorisation itself, which the cancellation request has to
                // quote.
                const QString nProt = valorResposta(c, QStringLiteral("nProt"), resposta, QStringLiteral("infProt"));
                MostraStatus(QStringLiteral("---> Cancelamento por substituição"));
                // The first two digits of the key are the issuer's state code. The offset of that
                // state goes along with the local time, and the substitute's key tells the
                // authority which note takes this one's place.
                const QString evento = c.CancelarNFSubstituicao(
                    p.chave, nProt, kJustificativaSubstituicao,
                    Relogio::agora().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), 1,
                    m_servicos.nota.nfe ? m_servicos.nota.nfe->GetFuso(p.uf) : QString(), p.chave.left(2),
                    m_servicos.nota.versaoPrograma, p.substituta, nfce::taEmpresaEmitente, QStringLiteral("1"));
                const int cEvento =
                    codigoStatus(valorResposta(c, QStringLiteral("cStat"), evento, QStringLiteral("infEvento")));
                const QString mEvento =
                    valorResposta(c, QStringLiteral("xMotivo"), evento, QStringLiteral("infEvento"));
                // 573: the same event registered before (a run stopped before storing it); 218: cancelled.
                if (cEvento == 135 || cEvento == 136 || cEvento == 155 || cEvento == 573 || cEvento == 218)
                    resolveChave(p.chave, QStringLiteral("C"),
                                 valorResposta(c, QStringLiteral("nProt"), evento, QStringLiteral("infEvento")), evento,
                                 kChaveCancelada);
                else
                    m_ocorrencias << nota
                                         + QStringLiteral("\nCancelamento por substituição recusado: %1  %2")
                                               .arg(cEvento)
                                               .arg(mEvento);
            } else if (cStat == 217) {
                // Never received: the number is voided, so the series has no gap.
                MostraStatus(QStringLiteral("---> Env. Inutilização"));
                // The arguments are cut out of the key, counting from 0: position 2 gives the
                // two-digit year, 6 the CNPJ and 22 the series. A series written "001" is passed
                // as "1", since the conversion drops the leading zeros. The same number is given
                // as start and end, so exactly one number is voided.
                const QString retorno =
                    c.InutilizarNF(QString(), p.chave.mid(2, 2), p.chave.mid(6, 14), QStringLiteral("65"),
                                   QString::number(p.chave.mid(22, 3).toInt()), QString::number(p.numero),
                                   QString::number(p.numero), kJustificativaInutilizacao);
                const QString inut = m_servicos.nota.nfe ? m_servicos.nota.nfe->RemoveInvalidoXml(retorno) : retorno;
                const int cInut =
                    codigoStatus(valorResposta(c, QStringLiteral("cStat"), inut, QStringLiteral("infInut")));
                const QString mInut = valorResposta(c, QStringLiteral("xMotivo"), inut, QStringLiteral("infInut"));
                // Besides 102, the codes for a number already voided or already requested also
                // close the key. A run that stopped after the authority accepted the request but
                // before the result was stored is completed this way.
                if (cInut == 102 || cInut == 256 || cInut == 563)
                    resolveChave(p.chave, QStringLiteral("I"),
                                 valorResposta(c, QStringLiteral("nProt"), inut, QStringLiteral("infInut")), inut,
                                 QStringLiteral("<--- Número da chave enviada sem resposta inutilizado"));
                else
                    m_ocorrencias << nota + QStringLiteral("\nInutilização recusada: %1  %2").arg(cInut).arg(mInut);
            } else {
                // Any other situation proves neither receipt nor absence, so the key stays open
                // and only the message is left.
                m_ocorrencias
                    << nota
                           + QStringLiteral("\nSituação da chave enviada sem resposta: %1  %2").arg(cStat).arg(xMotivo);
            }
        } catch (const nfce::EzovNFCeSemRespostaException &e) {
            // The authority still silent: every key waits for the next run.
            m_ocorrencias << nota + QStringLiteral("\nA SEFAZ não respondeu sobre a chave enviada: ") + e.message();
            m_autoridadeSilenciosa = true;
            // A silent authority would make each remaining key wait for its own timeout, so the
            // loop ends here.
            break;
        } catch (const PdvError &e) {
            // The key was not closed, so it is picked up again by the next run.
            m_ocorrencias << nota + QStringLiteral("\nA chave enviada sem resposta não foi resolvida: ") + e.message();
        }
    }
}

QString TMovNotaFiscalNFCeConsole::xmlAutorizado() const
{
    nfce::TzovNFCe &c = componenteNFCe(m_servicos.componente);
    const QString chave = texto("NFS_CHA").trimmed();
    // With an empty key the name would shrink to the bare suffix and could match a file that
    // belongs to no note.
    if (chave.isEmpty())
        return {};
    const QString xml = leTexto(c.DiretorioXmlDestinatario() + chave + QStringLiteral("-nfce.xml"));
    // A file named after the key counts only when its protocol authorises this very key.
    return autorizaChave(xml, chave) ? xml : QString();
}

// Tells whether the authority holds another document under this key, judged by the error file that
// a query leaves in the recipient folder. The query must therefore have run before. The presence
// of the authority's digest in that file decides; the digest of the stored lot is read only for
// the message. A true result has already added the note's line, so callers must not add a general
// one.
bool TMovNotaFiscalNFCeConsole::digestDisputado(const QString &chave)
{
    nfce::TzovNFCe &c = componenteNFCe(m_servicos.componente);
    const QString erro = leTexto(c.DiretorioXmlDestinatario() + QStringLiteral("Erro-") + soNome(chave));
    const QString sefaz = digestDaAutoridade(erro);
    if (sefaz.isEmpty())
        return false;
    const QString enviado = digestDoLote(texto("NFE_XRN"));
    // The signed lot is never edited: the authority holds another document under this key, and
    // what the shop keeps must be the one it authorised.
    m_ocorrencias << notaAtual()
                         + QStringLiteral(" --> Digest da SEFAZ (%1) difere do digest do lote assinado (%2)")
                               .arg(sefaz, enviado.isEmpty() ? QStringLiteral("não encontrado") : enviado);
    return true;
}

// Puts back on disk the files from which the component works out a note's result, using what the
// database keeps. Only normal emission has them, and without a stored log name there is nothing to
// point to.
void TMovNotaFiscalNFCeConsole::RecriaArquivosLote()
{
    if (formaDaEstacao() != 1)
        return;
    nfce::TzovNFCe &c = componenteNFCe(m_servicos.componente);
    const QString log = soNome(texto("NFE_ARX"));
    if (log.isEmpty())
        return;
    // The column keeps the bare log name; the pointer line is the component's own form.
    const QString pasta = c.DiretorioXmlDestinatario();
    // The component may look the lot up by receipt or by key, so a pointer file is written for
    // each of the two that the note has.
    for (const char *campo : {"NFS_RCB", "NFS_CHA"}) {
        const QString nome = soNome(texto(campo));
        if (!nome.isEmpty())
            escreveTexto(pasta + nome, QStringLiteral("env-lot=") + log);
    }
    const QString lote = c.DiretorioLog() + log;
    // The log is written afresh from NFE_XRN, so that what the component reads is the lot the
    // database kept. If the old file cannot be removed, it is left as it is.
    QFile::remove(lote);
    const QString xrn = texto("NFE_XRN");
    if (!QFileInfo::exists(lote) && !xrn.trimmed().isEmpty())
        escreveTexto(lote, xrn);
}

// Stores an authorisation found by a query, in one transaction with its XML and the release of the
// pending key. A failure is shown and reported as false rather than thrown, with the caller's
// marker naming the place in the message and in the error file. The dataset row is updated only
// after a successful commit.
bool TMovNotaFiscalNFCeConsole::gravaAutorizacao(const QString &nProt, const QDateTime &recebimento, const QString &xml,
                                                 const QString &marcador)
{
    const int forma = formaDaEstacao();
    try {
        TransactionGuard guarda(m_db);
        gravaNotaAutorizada(guarda.transaction(), forma, nProt, recebimento, nullptr);
        gravaNotaFiscalNFe(guarda.transaction(), {{QStringLiteral("NFE_XML"), xml}});
        liberaChavePendente(guarda.transaction());
        guarda.commit();
    } catch (const PdvError &e) {
        m_tagBotao = 8;
        guardaErroXml(QStringLiteral(" Linha ") + marcador, m_xmlNFe);
        if (e.message().contains(QLatin1String("403 - Forbidden")))
            Messages::information(
                QStringLiteral("Acessso negado a URL da receita, verifique sua internet e tente novamente!"));
        else
            Messages::error(QStringLiteral("Erro Linha: ") + marcador + QLatin1Char('\n') + e.message());
        return false;
    }
    // An unreadable time of receipt is left out, so the row keeps the date it had instead of being
    // given an invalid one.
    QVariantMap outros;
    if (recebimento.isValid())
        outros.insert(QStringLiteral("NFS_DHD"), recebimento);
    mostraAutorizada(forma, nProt, xml, outros);
    return true;
}

// Decides from the receipt, or from the situation answer when there is no receipt, whether the
// note is authorised, and stores it if so. ConsultaSituacaoNFCe must have run just before, because
// the situation answer is taken from m_respostaSituacao. True means that the authorisation is
// stored, including when it already was; each false from a refused authorisation has left an
// occurrence.
bool TMovNotaFiscalNFCeConsole::ConsultaReciboNFCe(const QString &protocolo)
{
    const int cfem = formaDaEstacao();
    if (autorizacaoGuardada(cfem))
        return true;
    MostraStatus(QStringLiteral("---> Consultando Recibo da NFC-e"));
    MostraStatus(QStringLiteral("---> Obtendo o Número do Protocolo"));

    ProtocoloLido p;
    QString autorizado;
    nfce::TzovNFCe &c = componenteNFCe(m_servicos.componente);
    if (cfem == 1) {
        try {
            const QString recibo = texto("NFS_RCB").trimmed();
            // A note sent synchronously has no receipt: the situation answer carries its protocol.
            QString resposta = m_respostaSituacao;
            if (!recibo.isEmpty()) {
                resposta = m_servicos.nota.nfe ? m_servicos.nota.nfe->RemoveInvalidoXml(c.ConsultarRecibo(recibo))
                                               : c.ConsultarRecibo(recibo);
                m_xmlNFe = resposta;
                leRecibo(c, resposta, p);
            }
            leProtocolo(c, resposta, p);
            // A situation answer can come without a protocol element. Its outer code and reason
            // are then used instead, so that the message does not end up as a bare 0.
            if (recibo.isEmpty() && p.cStat == 0) {
                p.cStat =
                    codigoStatus(valorResposta(c, QStringLiteral("cStat"), resposta, QStringLiteral("retConsSitNFe")));
                p.xMotivo = valorResposta(c, QStringLiteral("xMotivo"), resposta, QStringLiteral("retConsSitNFe"));
                p.recebimento = DataHoraResposta(
                    valorResposta(c, QStringLiteral("dhRecbto"), resposta, QStringLiteral("retConsSitNFe")));
            }
            // The number the caller took from the situation answer fills the gap when the receipt
            // brought none.
            if (p.nProt.isEmpty())
                p.nProt = protocolo;
        } catch (const PdvError &e) {
            // A failed query does not end the method: the authorised file may already be on disk,
            // so the search below still runs.
            qWarning().noquote() << "NFC-e: consulta do recibo falhou:" << errorText(e);
            m_tagBotao = 8;
        }
        try {
            autorizado = xmlAutorizado();
            // One query lets the component build the missing file from the stored lot, and the
            // folder is then read a second time. Without a stored lot the query could not help and
            // is skipped.
            if (autorizado.isEmpty() && !texto("NFE_XRN").trimmed().isEmpty()) {
                c.ConsultarNF(texto("NFS_CHA").trimmed());
                autorizado = xmlAutorizado();
            }
        } catch (const PdvError &e) {
            qWarning().noquote() << "NFC-e: consulta da nota autorizada falhou:" << errorText(e);
            m_tagBotao = 8;
        }
    } else {
        // In contingency there is no receipt to ask for. The code and time come from the XML the
        // console holds, and the document to store is the signed event.
        const QString resposta = m_xmlNFe;
        p.cStat = codigoStatus(valorResposta(c, QStringLiteral("cStat"), resposta));
        p.xMotivo = valorResposta(c, QStringLiteral("xMotivo"), resposta);
        p.recebimento =
            DataHoraResposta(valorResposta(c, QStringLiteral("dhRegEPEC"), resposta, QStringLiteral("infEPECReg")));
        p.nProt = protocolo;
        autorizado = m_xmlAssinadoEPEC;
    }
    MostraStatus(QStringLiteral("<--- ") + (p.xMotivoLote + QLatin1Char(' ') + p.xMotivo).trimmed());

    bool autorizada = false;
    // In normal emission a good code counts only together with the authorised file; 204 and 635
    // qualify on the same terms. The lot code 106 stands outside that pair, so it passes without a
    // file at first and is turned back by the check for an empty document further down.
    if (cfem == 1)
        autorizada =
            (!autorizado.isEmpty() && (autorizacao(p.cStat) || p.cStat == 204 || p.cStat == 635)) || p.cStatLote == 106;
    else
        autorizada = p.cStat == 125 || p.cStat == 150;
    // No recipient XML because the authority holds the note under another digest: said (the
    // note's line), never mended.
    if (cfem == 1 && !autorizada && autorizado.isEmpty() && (p.cStat == 204 || autorizacao(p.cStat))
        && digestDisputado(texto("NFS_CHA").trimmed()))
        return false;
    // A lot answer of 106 without the authorised file gives nothing to store.
    if (autorizada && autorizado.isEmpty())
        autorizada = false;
    if (!autorizada) {
        const QString nota = notaAtual();
        m_ocorrencias << nota
                             + QStringLiteral(" --> Erro1: %1  %2   --> Erro2: %3  %4")
                                   .arg(p.cStatLote)
                                   .arg(p.xMotivoLote)
                                   .arg(p.cStat)
                                   .arg(p.xMotivo);
        return false;
    }
    // Only the contingency form falls back on the station's clock. In normal emission the time of
    // receipt belongs to the authority, so an absent one stays absent.
    if (!p.recebimento.isValid() && cfem == 2)
        p.recebimento = Relogio::agora();
    return gravaAutorizacao(p.nProt, p.recebimento, autorizado, QStringLiteral("Recibo"));
}

// Delivers a stored note in a fixed order: print, e-mail, WhatsApp, cloud. A false result from
// printing or e-mail does not stop the rest, and a failed e-mail only marks the button state; an
// exception from one of them, however, skips those after it.
void TMovNotaFiscalNFCeConsole::entregaAutorizada()
{
    NfceEmissaoServicos &e = *m_servicos.emissao;
    if (m_imprime)
        e.ImprimeDanfce(*this);
    const Propriedades prop(m_prop);
    if (emailConfigurado()) {
        if (!e.EnviaEmailNFCe(*this))
            m_tagBotao = 8;
    }
    e.EnviaWhatsAppNFCe(*this);
    TEnvioXmlCloud(m_db, m_comuns.pastasXml).SetXML(TEnvioXmlCloud::TStatus::stsAutorizada, texto("NFS_COD").toInt(),
                                prop.inteiro(QStringLiteral("PRS_CAMB")));
}

// Prints or shows the DANFCE according to two sets of options: the kind of output comes from the
// data folder's configuration, and the printer from the user's local file.
bool TMovNotaFiscalNFCeConsole::ImprimeDanfce()
{
    const TIniFile config(sistema().GetPathDataSistema() + QStringLiteral("nfeConfig.ini"));
    const int tipoImpressao = config.ReadInteger(QStringLiteral("NFE"), QStringLiteral("CbTipoImpDANFCE_ItemIndex"), 0);
    const TIniFile local(sistema().GetPathUserSistema() + QStringLiteral("ZeltoPdvLocal"));
    QString impressora =
        local.ReadString(QStringLiteral("Configura Impressora"), QStringLiteral("CBLocalImpressaoNFCE_Text"), QString())
            .trimmed();
    // The printer chosen for NFC-e has priority; the general one is used when none was set.
    if (impressora.isEmpty())
        impressora =
            local.ReadString(QStringLiteral("Configura Impressora"), QStringLiteral("CBLocalImpressao_Text"), QString())
                .trimmed();
    // With EPEC the list is narrowed back to the saved selection through this callback while the
    // XML to print is being fetched.
    const QString xml = xmlParaImprimir([this] {
        if (m_epec)
            FiltraSelecao();
    });

    const Propriedades prop(m_prop);
    const int cfem = formaDaEstacao();
    const bool mesmaForma = texto("NFS_TGN") == QString::number(cfem);
    // There is nothing to print yet when the note belongs to the station's present form but has no
    // document: in contingency, or in normal emission without a protocol. True is returned so that
    // this does not count as a failed print.
    if (mesmaForma && xml.isEmpty() && (cfem == 2 || (cfem == 1 && texto("NFS_PTC").isEmpty())))
        return true;

    return imprimeNota([&] {
        nfce::TzovNFCe &c = componenteNFCe(m_servicos.componente);
        nfce::TDanfceSettings &d = c.DanfceSettings();
        // The amount received is taken from the note's total with two decimals. It is set on the
        // shared settings, so it must be renewed before each print or the previous note's value
        // would remain.
        d.SetParamsAvancados(QStringLiteral("ValorRecebido=")
                             + FormatarDecimalPonto(2, m_cdsNota.FieldByName(QStringLiteral("NFS_TON"))->AsCurrency()));
        MostraStatus(QStringLiteral("---> Imprimindo DANFE"));
        // PRS_CDAM equal to 1 picks the standard layout; any other value picks the electronic
        // message one.
        const QString modelo =
            prop.inteiro(QStringLiteral("PRS_CDAM")) == 1 ? d.ModeloDanfce() : d.ModeloDanfceMensagemEletronica();
        if (tipoImpressao == 1)
            c.VisualizarDanfce(QStringLiteral("1"), xml, modelo);
        else
            // Without a configured printer the empty name is the system's current printer.
            c.ImprimirDanfce(QStringLiteral("1"), xml, modelo, impressora);
    });
}

bool TMovNotaFiscalNFCeConsole::EnviaEmailNFCe()
{
    // The component is passed on by reference, so it has to be tested before it is dereferenced.
    if (!m_servicos.componente)
        PDV_SERVICO_AUSENTE("componente da NFC-e");
    return TEmailNfe::EnviaEmailNFCe(
        m_db, m_prop, sistema(), *m_servicos.componente, texto("NFS_COD").toInt(), [this](const QString &t) { MostraStatus(t); },
        true);
}

// Sends the note's PDF to the customer's mobile number. The missing XML is reported before the try
// block and so reaches the caller; failures inside the block end up in the WhatsApp log, and the
// run carries on.
void TMovNotaFiscalNFCeConsole::EnviaWhatsAppNFCe()
{
    if (texto("NFE_XML").isEmpty())
        throw PdvError(QStringLiteral("XML da nota não informado!"));
    TControllerApiWhatsApp controle(TZeltoApiWhatsApp(sistema()), sistema().GetPathDataSistemaLog());
    const QString pdf = sistema().GetPathUserSistemaDocments() + QStringLiteral("Documento.pdf");
    try {
        const QString contrato = contratoInstalacao();
        const QString dominio = configuracaoInstalacao(QStringLiteral("WHATSAPP_DOMINIO_FABRICANTE")).trimmed();
        const QString marcador =
            configuracaoInstalacao(QStringLiteral("WHATSAPP_MARCADOR_CONTRATO_INTERNO"), QStringLiteral("2000"));
        // On a station inside the configured domain the message goes out only for contracts that
        // contain the marker. Without a configured domain the test does not apply.
        if (!dominio.isEmpty() && QHostInfo::localDomainName().compare(dominio, Qt::CaseInsensitive) == 0
            && !contrato.contains(marcador))
            throw PdvError(QStringLiteral("Não faz envio automático no domínio da Zelto!"));

        const TIniFile local(sistema().GetPathUserSistema() + QStringLiteral("ZeltoPdvLocal"));
        // This option drives the rest: "0" sends nothing, "1" lets the operator choose the
        // instance, "2" looks for the one with the configured nickname, and any other value takes
        // the first. A missing setting reads as "0", so an unconfigured station sends nothing.
        const QString tipo = local
                                 .ReadString(QStringLiteral("WhatsApp"),
                                             QStringLiteral("CbxTipoEnvioAutomatico_ItemIndex"), QStringLiteral("0"))
                                 .trimmed();
        const QString apelido =
            local.ReadString(QStringLiteral("WhatsApp"), QStringLiteral("CbxPadraoNotaFiscal_Text"), QString())
                .trimmed();
        if (tipo == QLatin1String("0"))
            throw PdvError(QStringLiteral("Configurado para não fazer o envio automático!"));
        if (tipo == QLatin1String("2") && apelido.isEmpty())
            throw PdvError(QStringLiteral("Instancia padrão não definida nas configurações"));

        TParametros p;
        p.FConexao = &m_db;
        p.FFilial = Propriedades(m_prop).inteiro(QStringLiteral("PRS_COD"));
        p.FContrato = contrato;
        p.FDocumento = 2;
        p.FSistema = QStringLiteral("VIDURID");
        p.FModulo = 99;
        if (!controle.ValidaDocumento(p))
            return;
        const QStringList instancias = controle.getDocumentosInstancia(p).split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (instancias.isEmpty())
            throw PdvError(QStringLiteral("Não existem Instancias do WhatsApp cadastradas para essa filial"));
        QString instancia;
        if (tipo == QLatin1String("1")) {
            // The operator picks the instance in the chooser; leaving it sends nothing.
            if (!m_servicos.escolheInstanciaWhatsApp)
                PDV_SERVICO_AUSENTE("escolha da instância do WhatsApp");
            instancia = m_servicos.escolheInstanciaWhatsApp(instancias);
            // The answer is checked against the list that was offered, so a cancelled choice, or a
            // name that is not in the list, ends here without a log entry.
            if (!instancias.contains(instancia))
                return;
        } else if (tipo == QLatin1String("2")) {
            // The setting keeps a nickname, while the sending service needs the instance itself,
            // so each instance is asked for its nickname until one matches.
            for (const QString &i : instancias)
                if (TControllerApiWhatsApp::getApelidoInstancia(p, i) == apelido) {
                    instancia = i;
                    break;
                }
            if (instancia.isEmpty())
                throw PdvError(QStringLiteral("Instancia padrão não definida nas configurações"));
        } else {
            instancia = instancias.first();
        }

        // The statement is closed and the transaction committed before the number is validated
        // over the network. The missing client is reported only after that, so this exit does not
        // leave the transaction open either.
        QString ddd, celular;
        {
            FbTransaction t(m_db);
            FbStatement st(
                t,
                QStringLiteral("select CLI_DDC, CLI_CEL from CLIENTE where CLI_TIP = :CLI_TIP and CLI_INF = :CLI_INF"));
            st.setParam(QStringLiteral("CLI_TIP"), texto("NFS_TPC"));
            st.setParam(QStringLiteral("CLI_INF"), texto("NFS_INC"));
            st.execute();
            const bool achou = st.next();
            if (achou) {
                ddd = st.value(0).toString().trimmed();
                celular = st.value(1).toString().trimmed();
            }
            st.close();
            t.commit();
            if (!achou)
                throw PdvError(QStringLiteral("Cliente não encontrado na base de dados"));
        }
        const TZeltoApiWhatsApp &api = controle.api();
        // 55 is the country code of Brazil, put before the area code and the mobile number: area
        // code 11 gives a contact starting with 5511. Only the contacts that come back from the
        // check are used.
        const QStringList contatos =
            api.ValidaNumeros(instancia, contrato, (QStringLiteral("55") + ddd + celular).split(QLatin1Char(',')));
        if (contatos.isEmpty())
            throw PdvError(QStringLiteral("Telefone do cliente não é valido"));

        // The component's settings belong to an issuer, so they are loaded for this note's issuer
        // before the PDF is made; a failed load ends the attempt.
        if (m_servicos.componente) {
            FiscalNoteConfig config(sistema(), m_db, m_prop, *m_servicos.componente, *m_servicos.componente);
            const LoadConfigResult r =
                config.LoadConfig(texto("DOF_COD"), texto("DOF_INF"), texto("DOF_MUN_EST"), QString());
            if (!r.ok())
                throw PdvError(r.message());
        }
        nfce::TzovNFCe &c = componenteNFCe(m_servicos.componente);
        // The PDF has a fixed name. An earlier file left in place would pass the existence test
        // below even if this export failed, and another customer's note would be sent.
        QFile::remove(pdf);
        c.ExportarDanfce(QStringLiteral("1"), texto("NFE_XML"), c.DanfceSettings().ModeloDanfce(), 1, pdf);

        TVOWhatsAppMontaMensagem m;
        const QString data = m_cdsNota.FieldByName(QStringLiteral("NFS_DTE"))
                                 ->AsDateTime()
                                 .date()
                                 .toString(QStringLiteral("dd/MM/yyyy"));
        // The note's date serves as both issue and due date in the message.
        m.FArquivoEmissao = data;
        m.FArquivoVencimento = data;
        m.FContrato = contrato;
        m.FOrigem = QStringLiteral("vidurid");
        m.FTipoCampanha = QStringLiteral("whatsapp");
        m.FTipoDocumento = 2;
        m.FContatos = contatos;
        m.FNomeInstancia = instancia;
        if (QFileInfo::exists(pdf))
            m.FArquivo = QFileInfo(pdf).absoluteFilePath();
        if (m.FArquivo.isEmpty())
            throw PdvError(QStringLiteral("Não foi possível gerar PDF"));
        // An empty text is a send the hub refused (it said so): nothing to log as sent.
        const bool enviada = !api.MontaMensagem(m).isEmpty();
        QFile::remove(pdf);
        if (enviada) {
            controle.AddLog(
                QStringLiteral("NFC-e %1 enviada para %2").arg(texto("NFS_NRO"), contatos.join(QLatin1Char(','))),
                true);
            controle.SaveLog();
        }
    } catch (const std::exception &e) {
        // Nothing reaches the cashier: the attempt is in the WhatsApp log and the run goes on.
        QFile::remove(pdf);
        controle.AddLog(errorText(e), false);
        try {
            controle.SaveLog();
        } catch (const std::exception &) {
            // The log file itself cannot be written; the run goes on without it.
        }
    }
}

// Changes the note's status and, when asked, also wipes its protocol, receipt and key. With the
// key gone, the next run generates a new one, so the pending record of the old key is released in
// the same transaction. Callers must not ask for this while the authority may hold the note.
void TMovNotaFiscalNFCeConsole::gravaSituacao(const QString &status, bool limpaChave)
{
    TransactionGuard guarda(m_db);
    FbStatement st(
        guarda.transaction(),
        limpaChave ? QStringLiteral("update NOTAFISCAL    set NFS_STS = :NFS_STS,        NFS_PTC = :NFS_PTC,        "
                                    "NFS_RCB = :NFS_RCB,        NFS_CHA = :NFS_CHA   where NFS_COD = :NFS_COD ")
                   : QStringLiteral("update NOTAFISCAL    set NFS_STS = :NFS_STS  where NFS_COD = :NFS_COD "));
    st.setParam(QStringLiteral("NFS_STS"), status);
    if (limpaChave) {
        st.setParam(QStringLiteral("NFS_PTC"), QVariant());
        st.setParam(QStringLiteral("NFS_RCB"), QVariant());
        st.setParam(QStringLiteral("NFS_CHA"), QVariant());
    }
    st.setParam(QStringLiteral("NFS_COD"), texto("NFS_COD").toInt());
    st.execute();
    if (limpaChave)
        liberaChavePendente(guarda.transaction());
    guarda.commit();
}

// Stores a denial: the status becomes '7', and the denial document goes to NFE_XMC, which leaves
// NFE_XML as it was. The pending key is released in the same transaction, since the authority has
// given its answer. An empty document is stored as null.
void TMovNotaFiscalNFCeConsole::gravaDenegacao(const QString &nProt, const QString &xml)
{
    TransactionGuard guarda(m_db);
    gravaNotaFiscalNFe(guarda.transaction(), {{QStringLiteral("NFE_XMC"), xml.isEmpty() ? QVariant() : QVariant(xml)}});
    liberaChavePendente(guarda.transaction());
    FbStatement st(guarda.transaction(),
                   QStringLiteral("update NOTAFISCAL    set NFS_STS = :NFS_STS,        NFS_PTC = :NFS_PTC   "
                                  "where NFS_COD = :NFS_COD "));
    st.setParam(QStringLiteral("NFS_STS"), QStringLiteral("7"));
    st.setParam(QStringLiteral("NFS_PTC"), nProt);
    st.setParam(QStringLiteral("NFS_COD"), texto("NFS_COD").toInt());
    st.execute();
    guarda.commit();
}

// Finds out what the authority says of the key and brings the note into line with it. An
// authorised note is stored and delivered, a denied one is closed, and an error leads to another
// look through the receipt and the stored lot before the note is reset to typing. Codes outside
// these groups change nothing. The rest of the method works from m_situacao, whichever way it was
// obtained.
void TMovNotaFiscalNFCeConsole::ConsultaSituacaoNFCe(const QString &chave)
{
    const int cfem = formaDaEstacao();
    const bool mesmaForma = texto("NFS_TGN") == QString::number(cfem);
    const bool guardada = texto("NFS_STS") == QLatin1String("3") && !texto("NFE_XML").trimmed().isEmpty();
    // Both belong to the previous note until cleared. An old answer left here could be read by
    // ConsultaReciboNFCe as this note's protocol.
    m_situacao = 0;
    m_respostaSituacao.clear();
    QString xMotivo, nProt;

    // Contingency has no situation to query. A note already stored under this form is given 125,
    // which the test below accepts along with the authorised codes; any other stays at 0.
    if (cfem == 2) {
        if (mesmaForma && guardada)
            m_situacao = 125;
    } else if (mesmaForma && guardada && !texto("NFS_PTC").trimmed().isEmpty()) {
        // Already stored with its protocol, so the authorised code is assumed without a request
        // and the note goes straight to delivery.
        m_situacao = 100;
    } else {
        nfce::TzovNFCe &c = componenteNFCe(m_servicos.componente);
        // The callback picks the code, reason and protocol number out of the answer into the
        // variables above and hands the code back.
        consultaSituacao([&] { return c.ConsultarNF(chave); }, m_servicos.nota.nfe,
                         [&](const QString &resposta) {
                             m_situacao = codigoStatus(
                                 valorResposta(c, QStringLiteral("cStat"), resposta, QStringLiteral("retConsSitNFe")));
                             xMotivo =
                                 valorResposta(c, QStringLiteral("xMotivo"), resposta, QStringLiteral("retConsSitNFe"));
                             nProt = valorResposta(c, QStringLiteral("nProt"), resposta, QStringLiteral("infProt"));
                             return m_situacao;
                         });
    }

    if (autorizacao(m_situacao) || m_situacao == 125) {
        // Delivery depends on the storing having succeeded, so a customer does not receive a note
        // that the database does not hold as authorised.
        if (ConsultaReciboNFCe(nProt))
            entregaAutorizada();
        return;
    }
    // Denials first: 205 is in both sets, and a denied note must never be reset and sent again.
    if (TNFe::RetornaErroDenegada(m_situacao)) {
        nfce::TzovNFCe &c = componenteNFCe(m_servicos.componente);
        QString resposta = m_respostaSituacao;
        const QString recibo = texto("NFS_RCB").trimmed();
        QString denegada;
        try {
            // A note sent with a receipt has its denial protocol there, so the receipt's answer
            // takes the place of the situation answer.
            if (!recibo.isEmpty()) {
                resposta = m_servicos.nota.nfe ? m_servicos.nota.nfe->RemoveInvalidoXml(c.ConsultarRecibo(recibo))
                                               : c.ConsultarRecibo(recibo);
                m_xmlNFe = resposta;
            }
            if (cfem == 1) {
                const QString n = valorResposta(c, QStringLiteral("nProt"), resposta, QStringLiteral("infProt"));
                // The number from the situation answer is kept when this reply has none.
                if (!n.isEmpty())
                    nProt = n;
                denegada = leTexto(c.DiretorioXmlDestinatario() + soNome(chave) + QStringLiteral("-den.xml"));
            }
            // The database is written before the row on screen; if the write fails, the row still
            // shows the old status.
            gravaDenegacao(nProt, denegada);
            m_cdsNota.Edit();
            m_cdsNota.FieldByName(QStringLiteral("NFS_STS"))->SetAsString(QStringLiteral("7"));
            m_cdsNota.FieldByName(QStringLiteral("NFS_PTC"))->SetAsString(nProt);
            m_cdsNota.Post();
        } catch (const PdvError &e) {
            guardaErroXml(QStringLiteral(" Denegada "), m_xmlNFe);
            Messages::error(QStringLiteral("Erro : ") + e.message());
        }
        return;
    }
    if (!TNFe::RetornaErro(m_situacao, TNFe::SistemaPdv))
        return;

    nfce::TzovNFCe &c = componenteNFCe(m_servicos.componente);
    // The component works from these files, so they must be in place before the receipt is queried
    // and the authorised document is looked for.
    RecriaArquivosLote();
    ProtocoloLido p;
    QString autorizado;
    bool armazenada = false, disputada = false;
    try {
        const QString recibo = texto("NFS_RCB").trimmed();
        if (!recibo.isEmpty()) {
            m_xmlNFe = m_servicos.nota.nfe ? m_servicos.nota.nfe->RemoveInvalidoXml(c.ConsultarRecibo(recibo))
                                           : c.ConsultarRecibo(recibo);
            if (cfem == 1) {
                leRecibo(c, m_xmlNFe, p);
                leProtocolo(c, m_xmlNFe, p);
            }
        }
        autorizado = xmlAutorizado();
        // The receipt authorises another document under this key than the lot kept: said, and
        // the note stays as it is.
        if (cfem == 1 && autorizacao(p.cStat) && autorizado.isEmpty() && digestDisputado(chave))
            disputada = true;
        if (autorizacao(p.cStat) && !autorizado.isEmpty()) {
            // The authorisation found through the receipt is stored and delivered as any other.
            armazenada = gravaAutorizacao(p.nProt, p.recebimento, autorizado, QStringLiteral("Situacao"));
        } else if (disputada) {
            // Authorised by the authority: going back to typing would send it again under a new key.
        } else if (m_situacao == 656) {
            // The key, receipt and protocol are left alone, so the note can be queried again
            // later; '6' shows in the list as a lot still being processed.
            gravaSituacao(QStringLiteral("6"), false);
            m_cdsNota.Edit();
            m_cdsNota.FieldByName(QStringLiteral("NFS_STS"))->SetAsString(QStringLiteral("6"));
            m_cdsNota.Post();
        } else {
            // The authority does not hold the note and no authorised document was found, so it
            // returns to typing without its key and can be generated afresh. The dataset is
            // cleared in the same way below, or the next step would still read the old key from
            // the row.
            gravaSituacao(QStringLiteral("1"), true);
            m_cdsNota.Edit();
            m_cdsNota.FieldByName(QStringLiteral("NFS_STS"))->SetAsString(QStringLiteral("1"));
            for (const char *campo : {"NFS_PTC", "NFS_RCB", "NFS_CHA"})
                m_cdsNota.FieldByName(QLatin1String(campo))->Clear();
            m_cdsNota.Post();
        }
    } catch (const PdvError &e) {
        guardaErroXml(QStringLiteral(" Denegada "), m_xmlNFe);
        Messages::error(QStringLiteral("Erro : ") + e.message());
    }
    // Delivery is kept out of the try block, so an error while printing or sending is not reported
    // as a failure to store the note.
    if (armazenada) {
        entregaAutorizada();
        return;
    }
    // The disputed digest is the note's line.
    if (disputada)
        return;
    // Reached after a reset, after code 656 and after a caught error. The line shows three answers
    // side by side: the situation query, the receipt's lot and the note's protocol, where 0 means
    // that the part was not read.
    const QString nota = notaAtual();
    m_ocorrencias << nota
                         + QStringLiteral(" --> Erro1: %1  %2 --> Erro2: %3  %4   --> Erro3: %5  %6")
                               .arg(m_situacao)
                               .arg(xMotivo)
                               .arg(p.cStatLote)
                               .arg(p.xMotivoLote)
                               .arg(p.cStat)
                               .arg(p.xMotivo);
}

// Shows the DANFCE before the note is sent. It really generates and signs the note, so the row
// gets its key and m_xmlNFe its document just as in a run, but the chain stops before validation
// and transmission.
bool TMovNotaFiscalNFCeConsole::PreveDanfe()
{
    if (!PodeExecutar())
        return false;
    // A note never sent has no protocol: the certificate must still be good to sign it.
    if (texto("NFS_PTC").trimmed().isEmpty() && !VerificaCertificadoNota())
        return false;
    if (!m_servicos.emissao)
        PDV_SERVICO_AUSENTE("emissão da NFC-e");
    // Messages are cleared only after the refusals above, as in Executa, so a refused preview
    // keeps what was on display.
    MostraStatus(QString());
    m_ocorrencias.clear();
    nfce::TzovNFCe &c = componenteNFCe(m_servicos.componente);
    const QString modelo = c.DanfceSettings().ModeloDanfce();
    if (!GeraXmlNFCe() || !m_servicos.emissao->AssinaNFCe(*this))
        return false;
    // In offline contingency the console holds the signed event: the preview is of the note itself.
    c.PreverDanfce(m_xmlAssinadoEPEC.isEmpty() ? m_xmlNFe : m_xmlAssinadoEPEC, modelo);
    return true;
}
