/*
 * Takes electronic invoices (model 55) from the note's row to an authorised, denied or rejected
 * result, and later settles what an unanswered send left open. Each note passes through generate,
 * sign, validate and send; the steps hand the document on in `m_xmlNFe`, which after the post
 * holds the authority's reply instead. Emission form 1 is normal and 2 is EPEC, and nearly every
 * branch turns on that form against the one stored in `NFS_TGN`. Status queries rebuild the same
 * result from the receipt, the stored batch and the files the component leaves on disk. A note
 * counts as authorised only with its processed XML at hand.
 */
#include "movnotafiscalnfe_console.h"
#include <platform/relogio.h>

#include <fiscal/notas/certificado.h>
#include <fiscal/notas/emailnfe.h>
#include <fiscal/notas/nfe.h>
#include <fiscal/notas/notafiscalxml_p.h>
#include <fiscal/paf/dm_arquivoauxiliar.h>
#include <fiscal/paf/dm_relatoriospaf.h>
#include <fiscal/paf/movregistrospafecf_rules.h>

#include <cloud/envioxmlcloud.h>
#include <core/dm.h>
#include <core/dm_fiscalconfig.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/inifile.h>
#include <core/messages.h>
#include <core/sistema.h>
#include <core/sqlquery.h>
#include <core/textutils.h>
#include <core/transactionguard.h>
#include <kit/nfce/zovnfceutils.h>
#include <kit/nfe/zovnfe.h>
#include <kit/nfe/zovnfeexception.h>
#include <kit/nfe/zovnfeutils.h>
#include <platform/fiscalxml/zovverudidu.h>
#include <platform/pdverror.h>

#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>

// The cast gives null when the module's object is not an `nfe::TzovNFe`. That is not an error
// here: the methods that need the component raise through `componente()`, while
// `ResolveChavesPendentes` just returns.
NfeConsoleServicos NfeConsoleServicos::doModulo(TFrmDM &dm)
{
    NfeConsoleServicos s;
    s.preencheDoModulo(dm);
    s.componente = dynamic_cast<nfe::TzovNFe *>(dm.zovNFe());
    s.nota = NfeNotaServicos::doModulo(dm);
    s.nuvem = dm.WebService();
    return s;
}

namespace {

// Text common to the note lists, ending in a blank and without a WHERE so that a condition can
// follow. The outer joins keep a note whose client, city or stored XML is absent. `DOF_MUN_EST` is
// the issuer's state and `MUN_EST` the client's; `PRO_UND` counts the items that have no unit. The
// status names in the CASE are the key to the `NFS_STS` values written further down.
QString colunasListaNFe()
{
    return QStringLiteral(
        "select Cast('S' as Varchar(1)) as SELECAO, "
        "Cast(Case NFS_STS when '1' then 'Digitação' when '2' then 'Rejeitada' when '3' then 'Autorizada' "
        "when '4' then 'Cancelado' when '5' then 'Inutilizada' when '6' then 'Lote Em Processamento' "
        "when '7' then 'Denegada' else '' end as Varchar(30)) as STATUS, "
        "DOF_MOD, NFS_SER, NFS_DTE, NFS_NRO, NFS_CHA, NFS_RCB, NFS_PTC, NFS_COD, NFS_SUB, NFS_TON, NFS_PLC, "
        "NFS_TIN, NFS_PUF, NFS_TUF, DOFMUN.MUN_EST as DOF_MUN_EST, CLIMUN.MUN_EST, CLIMUN.MUN_IBG, CLIMUN.MUN_NOM, "
        "(select count(*) from NOTAFISCALITENS where NFI_NFS = NFS_COD and coalesce(NFI_UND, '') = '') as PRO_UND, "
        "NFS_TNM, NFS_TCN, NFE_XML, NFS_DHD, NFS_TGN, NFS_STS, NFS_TPC, NFS_INC, CLI.CLI_INE, CLI.CLI_RAZ, "
        "CLI.CLI_BAI, CLI.CLI_EMA, CLI.CLI_END, CLI.CLI_NRO, CLI.CLI_PAS, DOF_RAZ, DOF_COD, DOF_INF, DOF_LGM, "
        "NFE_ARX, NFE_XRN, DOF_TPC, DOF_DTV, NFS_SEN, NFS_FPN "
        "from NOTAFISCAL NF left outer join DOCUMENTOFISCAL DOF on DOF_COD = NF.NFS_DOF "
        "left outer join MUNICIPIO DOFMUN on DOFMUN.MUN_COD = DOF.DOF_MUN "
        "left outer join CLIENTE CLI on CLI_TIP = NF.NFS_TPC and CLI_INF = NF.NFS_INC "
        "left outer join MUNICIPIO CLIMUN on CLIMUN.MUN_COD = CLI.CLI_MUN "
        "left outer join NOTAFISCALNFE on NFE_NFS = NFS_COD ");
}

// The text after the first `marca` (and the character after it), as the reply pickers read it.
QString depoisDe(const QString &xml, const QString &marca)
{
    // With the marker `<protNFe`, the extra character skipped is the blank or the `>` that closes
    // the name, so the result starts inside or just after the start tag. A missing marker gives an
    // empty string, which the readers below take as "no protocol".
    const qsizetype i = xml.indexOf(marca);
    return i < 0 ? QString() : xml.mid(i + marca.size() + 1);
}

// A child of the first `pai` element, whatever attributes (namespace, Id) its start tag carries.
QString filho(const QString &pai, const QString &tag, const QString &xml)
{
    // The name is matched as a prefix, so `<infProt` finds both `<infProt>` and `<infProt
    // Id="...">`. The text handed on runs from there to the end of the document, not to the
    // parent's end tag: ask for tags the parent itself carries.
    const qsizetype i = xml.indexOf(QLatin1Char('<') + pai);
    return i < 0 ? QString() : nfce::GetValorTag(tag, xml.mid(i));
}

// The code, reason, number and time of the note's protocol in a receipt or situation answer.
struct Protocolo {
    // Zero stands for "no code read"; the callers test and print it as such.
    int cStat = 0;
    QString xMotivo, nProt;
    QDateTime recebimento;
};

Protocolo protocoloDe(const QString &resposta)
{
    const QString prot = depoisDe(resposta, QStringLiteral("<protNFe>"));
    Protocolo p;
    p.cStat = ConsoleNotaRules::codigoStatus(filho(QStringLiteral("infProt"), QStringLiteral("cStat"), prot));
    p.xMotivo = filho(QStringLiteral("infProt"), QStringLiteral("xMotivo"), prot);
    // Trimmed because the callers decide by `isEmpty()` whether to fall back on another source for
    // the number.
    p.nProt = filho(QStringLiteral("infProt"), QStringLiteral("nProt"), prot).trimmed();
    p.recebimento =
        ConsoleNotaRules::DataHoraResposta(filho(QStringLiteral("infProt"), QStringLiteral("dhRecbto"), prot));
    return p;
}

nfe::TzovNFe &componente(nfe::TzovNFe *c)
{
    // Turns a missing component into an error at the point of use, so callers can work with a
    // reference and need no null test of their own.
    if (!c)
        PDV_SERVICO_AUSENTE("componente da NF-e");
    return *c;
}

} // namespace

using namespace notafiscalxml;

TMovNotaFiscalNFeConsole::TMovNotaFiscalNFeConsole(FbDatabase &conexao, const TClientDataSet &propriedade,
                                                   const NfeConsoleServicos &servicos, const QString &origem,
                                                   const QString &codigo, bool epec, QObject *parent)
    : ConsoleNotaRules(conexao, propriedade, ModeloConsole::nfe(), servicos, origem, codigo, epec, parent),
      m_servicos(servicos)
{
    // 8 is the value outside a run. `Executa` sets 99 before it goes through the notes and 8 again
    // after, and the error paths put 8 back as well.
    m_tagBotao = 8;
}

TMovNotaFiscalNFeConsole::~TMovNotaFiscalNFeConsole() = default;

QString TMovNotaFiscalNFeConsole::SqlEntrada() const
{
    // The list query is shared as it stands; any filter has to come from the caller.
    return colunasListaNFe();
}

NfeComponent *TMovNotaFiscalNFeConsole::componenteLista() const
{
    return m_servicos.componente;
}

void TMovNotaFiscalNFeConsole::AlternaSelecao()
{
    // With a single note there is nothing to choose between, so its mark stays as loaded.
    if (!m_cdsNota.Active() || m_cdsNota.RecordCount() <= 1)
        return;
    alternaMarca();
}

bool TMovNotaFiscalNFeConsole::IniciaAutomaticamente() const
{
    // Occurrences still waiting to be read stop the automatic start, otherwise the same failing
    // note would be sent again unasked. Origins 1, 2 and 5 do not start by themselves either.
    if (!m_ocorrencias.isEmpty())
        return false;
    return m_origem != QLatin1String("1") && m_origem != QLatin1String("2") && m_origem != QLatin1String("5");
}

bool TMovNotaFiscalNFeConsole::PodeExecutar()
{
    // A denied note is final and may not be run again.
    return m_cdsNota.Active() && !notaDenegada();
}

TMovNotaFiscalNFeConsole::FimExecucao TMovNotaFiscalNFeConsole::Executa()
{
    if (!PodeExecutar())
        return FimExecucao::Recusada;
    mostra(QString());
    m_tagBotao = 99;
    // The certificate is checked once, before the first note, and not at all for an empty list. A
    // refusal here comes before any note is touched.
    if (!m_cdsNota.IsEmpty() && !verificaCertificado(m_servicos.componente, formaDaEstacao()))
        return FimExecucao::Recusada;
    // Cleared only once the run is really going ahead, so a refused start keeps the earlier
    // messages.
    m_ocorrencias.clear();
    percorreNotas();
    m_tagBotao = 8;
    // Looked at after the loop because the status is a result of it: a denial stored by
    // `gravaDenegacao` is what sends the denied XML to the cloud. Authorised notes are sent from
    // `entregaAutorizada`.
    if (texto("NFS_STS") == QLatin1String("7"))
        TEnvioXmlCloud(m_db, m_comuns.pastasXml).SetXML(TEnvioXmlCloud::TStatus::stsDenegada, texto("NFS_COD").toInt(),
                                    Propriedades(m_prop).inteiro(QStringLiteral("PRS_AAMB")));
    return fimDaExecucao();
}

bool TMovNotaFiscalNFeConsole::enviaNota()
{
    // The order is fixed and the first false ends the note. A step with nothing left to do answers
    // true: for a note already sent, generation leaves `m_xmlNFe` alone, signing and sending
    // return at once through `enviadaSob`, and the chain still succeeds.
    return GeraXmlNFe() && AssinaXmlNFe() && ValidaXmlNFe() && EnviaNFe();
}

void TMovNotaFiscalNFeConsole::registraPagamentos()
{
    // Only notes flagged 'S' in `NFS_SEN` have their payments recorded here.
    if (texto("NFS_SEN") != QLatin1String("S"))
        return;
    registraPagamentosNota(
        QStringLiteral("select MOP_FPA, MOP_TCT, MOP_VLR, MOV_DTE, NFS_DHD, NFS_TON, NFS_FPN from NOTAFISCAL "
                       "left outer join MOVIMENTO on MOV_COD = NFS_MOV "
                       "left outer join MOVIMENTOPARCELAS on MOP_MOV = NFS_MOV "
                       "where NFS_COD = :NFS_COD"),
        [](FbStatement &st, PafRegisters &paf) {
            // Columns are read by position, so the SELECT and these indexes must change together:
            // 0 to 2 are the instalment's form, card type and value, 3 the sale's date, 4 to 6 the
            // note's own date, total and payment name. A note without a sale still gives one row
            // through the outer joins, with nulls that read as form 0.
            const int fpa = st.value(0).toInt();
            if (fpa != 0) {
                const int forma = formaPagamentoPaf(fpa, st.value(1).toInt());
                // The query yields a row per instalment, so a sale paid in two parts gives two
                // entries, each with its own value and the sale's date.
                paf.RelatorioA02(st.value(3).toDate(), forma, 3, Currency::fromVariant(st.value(2)));
                return;
            }
            // A note not made from a sale pays by its payment form's name.
            const QString nome = st.value(6).toString().trimmed().toUpper();
            // The name must match exactly after trimming and upper-casing: " cheque " gives 2,
            // "Cartao" gives 10, and everything else, an empty name included, gives 1. The whole
            // note total goes under that one form.
            const int forma = nome == QLatin1String("CHEQUE") ? 2 : nome == QLatin1String("CARTAO") ? 10 : 1;
            paf.RelatorioA02(st.value(4).toDateTime().date(), forma, 3, Currency::fromVariant(st.value(5)));
        });
}

bool TMovNotaFiscalNFeConsole::GeraXmlNFe()
{
    // Reset for each note. `AssinaXmlNFe` skips signing while this is set, so a value left by the
    // previous note would let an unsigned document through.
    m_reenvioAssinada = false;
    // Sent under a key whose answer never came: that very note goes again, as first signed.
    if (formaDaEstacao() == 1 && texto("NFS_TGN") != QLatin1String("2")
        && retomaAssinadaPendente(QStringLiteral("<--- NF-e enviada sem resposta: a mesma nota assinada vai de novo")))
        return true;
    // Lives only for this call, and the signal connections end with it. Whatever later steps need
    // is copied out below: the XML into `m_xmlNFe` and the key into the row.
    TMovNotaFiscalNFeRules regras(m_db, m_prop, m_servicos.nota, texto("NFS_COD").toInt(), m_layoutDanfe);
    // Set before generating, because the emission form is part of the document being built.
    regras.SetFormaEmissao(m_formaDaNota);
    connect(&regras, &TMovNotaFiscalNFeRules::statusChanged, this, &TMovNotaFiscalNFeConsole::statusChanged);
    connect(&regras, &TMovNotaFiscalNFeRules::erro, this, [](const QString &t) { Messages::error(t); });
    try {
        if (!regras.GeraXmlNFe())
            return false;
    } catch (...) {
        // The button goes back to its idle value before the exception leaves, since `Executa` will
        // not reach its own reset.
        m_tagBotao = 8;
        throw;
    }
    if (regras.XmlNFe().isEmpty())
        return true; // sent before: the later steps settle it
    // The new key goes into the row together with the XML. `transmite` takes the key from
    // `NFS_CHA` to name and find files, so a row still holding an older key would make it look for
    // another note's files.
    m_xmlNFe = regras.XmlNFe();
    m_cdsNota.Edit();
    m_cdsNota.FieldByName(QStringLiteral("NFS_CHA"))->SetAsString(regras.Chave());
    m_cdsNota.Post();
    return true;
}

bool TMovNotaFiscalNFeConsole::AssinaXmlNFe()
{
    // A note issued in EPEC, with the station now back to normal and a receipt or protocol on the
    // row. Its document was signed then and is sent from `NFE_XML` as stored; a new signature
    // would make it differ from what the event announced.
    const bool epecEmNormal = texto("NFS_TGN") == QLatin1String("2") && formaDaEstacao() == 1
                              && (!texto("NFS_RCB").trimmed().isEmpty() || !texto("NFS_PTC").trimmed().isEmpty());
    // Three cases need no signature: already sent under this form, an EPEC note going out in
    // normal mode, and a pending note taken up again as first signed.
    if (enviadaSob(formaDaEstacao()) || epecEmNormal || m_reenvioAssinada)
        return true;
    const auto assina = [this](const QString &xml) { return componente(m_servicos.componente).AssinarNota(xml); };
    // In EPEC the signed note waits aside; what goes out is its event, signed too.
    return assinaNota(assina, formaDaEstacao() == 2, [this](const QString &assinada) {
        nfe::TzovNFe &c = componente(m_servicos.componente);
        // One reading of the clock serves both the event's time and the date the offset is looked
        // up for, so the two cannot fall on different days around midnight.
        const QDateTime agora = Relogio::agora();
        const QString uf = texto("DOF_MUN_EST").trimmed();
        // The offset depends on the issuer's state and on the date. Without the note service an
        // empty offset is passed on.
        const QString fuso = m_servicos.nota.nfe ? m_servicos.nota.nfe->GetFuso(uf, agora.date()) : QString();
        return c.AssinarEPEC(
            c.MontarEPEC(QStringLiteral("1"), assinada, agora.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")), fuso));
    });
}

bool TMovNotaFiscalNFeConsole::ValidaXmlNFe()
{
    // A receipt or a protocol means the document has already been to the authority, so there is no
    // new XML to check.
    if (!texto("NFS_RCB").trimmed().isEmpty() || !texto("NFS_PTC").trimmed().isEmpty())
        return true;
    // The flag tells `validaNota` whether the station is in normal emission; in EPEC `m_xmlNFe`
    // carries the signed event, not the note.
    return validaNota(QStringLiteral("---> Validando XML da NF-e"), formaDaEstacao() == 1, [this] {
        nfe::TzovNFe &c = componente(m_servicos.componente);
        // Against the official schema here, before anything is posted; the sending itself
        // does not check it a second time.
        c.ValidarEsquemaAntesEnvio = true;
        // The component is shared with the sending, so the switch must go off on every way out, a
        // validation that throws included.
        auto semSegunda = qScopeGuard([&c] { c.ValidarEsquemaAntesEnvio = false; });
        c.ValidarLoteParaEnvio(QStringLiteral("1"), m_xmlNFe);
    });
}

void TMovNotaFiscalNFeConsole::gravaDigests(FbTransaction &t)
{
    // Runs in the caller's transaction: if storing the authorisation fails, the renewed digests
    // are undone with it.
    PafDigestNota::RenovaNota(t, texto("NFS_COD").toInt());
}

// The common end of the three roads to an authorisation: the direct send, the EPEC event and the
// receipt query. Database first, in one transaction, and the screen row only after the commit, so
// the operator never sees as authorised what was not stored. `lote` null leaves `NFE_XRN` as it
// is; a pointer to text, even empty, writes the column. `marcador` names the step in the error
// messages.
bool TMovNotaFiscalNFeConsole::gravaAutorizacao(const QString &chave, const QString &nProt,
                                                const QDateTime &recebimento, const QString *lote,
                                                const QString &processada, const QString &marcador)
{
    try {
        TransactionGuard guarda(m_db);
        gravaNotaAutorizada(guarda.transaction(), formaDaEstacao(), nProt, recebimento, &chave);
        gravaDigests(guarda.transaction());
        // `NFE_ARX` is emptied because the link from key to batch file has served its purpose once
        // the processed note itself is stored.
        QVariantMap nfe{{QStringLiteral("NFE_XML"), processada}, {QStringLiteral("NFE_ARX"), QString()}};
        if (lote)
            nfe.insert(QStringLiteral("NFE_XRN"), *lote);
        gravaNotaFiscalNFe(guarda.transaction(), nfe);
        // In the same transaction as the note: the key stops being pending exactly when its answer
        // is stored. Released on its own, a failure in between would lose track of a key the
        // authority holds.
        liberaChavePendente(guarda.transaction());
        guarda.commit();
    } catch (const std::exception &e) {
        // Nothing was stored: the files stay, and the next status query recovers the note.
        m_tagBotao = 8;
        guardaErroXml(QStringLiteral(" Linha ") + marcador, m_xmlNFe);
        Messages::error(QStringLiteral("Erro Linha: ") + marcador + QLatin1Char('\r') + errorText(e));
        m_ocorrencias << notaAtual() + QStringLiteral(" --> Autorizada pela SEFAZ, mas não gravada: ") + errorText(e);
        return false;
    }
    // From here on the note is stored; what follows only brings the object and the row into line
    // with the database.
    m_tipoNfe = texto("NFS_TGN");
    QVariantMap outros{{QStringLiteral("NFS_CHA"), chave}, {QStringLiteral("NFE_ARX"), QString()}};
    if (lote)
        outros.insert(QStringLiteral("NFE_XRN"), *lote);
    // An unreadable time is left out, so the date already on the row is not replaced by an invalid
    // one.
    if (recebimento.isValid())
        outros.insert(QStringLiteral("NFS_DHD"), recebimento);
    mostraAutorizada(formaDaEstacao(), nProt, processada, outros);
    return true;
}

bool TMovNotaFiscalNFeConsole::gravaDenegacao(const QString &chave, const QString &nProt, const QString &denegada,
                                              const QString &arquivo)
{
    // A denial is stored only with its XML. Without it the status stays as it was and the note can
    // be queried again.
    if (denegada.isEmpty()) {
        Messages::error(QStringLiteral("Xml da nota fiscal Denegada não encontrado, Favor verificar!"));
        return false;
    }
    // The caller supplies the protocol and the name for the error file; the result says whether
    // the denial was stored.
    return gravaNotaDenegada(chave, nProt, denegada, arquivo);
}

QString TMovNotaFiscalNFeConsole::processadaDaChave(const QString &chave) const
{
    // Reads the component's `-nfe.xml` file for the key and accepts it only if `autorizaChave`
    // finds this key authorised in it. A missing, unreadable or foreign file all give an empty
    // string, and the callers treat that as "not authorised", whatever the reply's code says.
    nfe::TzovNFe &c = componente(m_servicos.componente);
    const QString xml = leTexto(c.GetDiretorioXmlDestinatario() + soNome(chave) + QStringLiteral("-nfe.xml"));
    return autorizaChave(xml, chave) ? xml : QString();
}

bool TMovNotaFiscalNFeConsole::digestDisputado(const QString &chave)
{
    // Text in the `Erro-` file named after the key is the whole test. The two digests are read
    // only to be shown, and either may be missing. True means the occurrence has been added, so
    // the caller reports nothing more.
    nfe::TzovNFe &c = componente(m_servicos.componente);
    const QString erro = leTexto(c.GetDiretorioXmlDestinatario() + QStringLiteral("Erro-") + soNome(chave));
    if (erro.isEmpty())
        return false;
    const QString sefaz = digestDaAutoridade(erro);
    const QString enviado = digestDoLote(texto("NFE_XRN"));
    // The signed batch is never edited: the authority holds another document under this key.
    m_ocorrencias << notaAtual()
                         + QStringLiteral(" --> Digest da SEFAZ (%1) difere do digest do lote assinado (%2)")
                               .arg(sefaz.isEmpty() ? QStringLiteral("não informado") : sefaz,
                                    enviado.isEmpty() ? QStringLiteral("não encontrado") : enviado);
    return true;
}

bool TMovNotaFiscalNFeConsole::EnviaNFe()
{
    // Already sent under the station's form counts as success, so running a finished note again
    // posts nothing.
    if (enviadaSob(formaDaEstacao()))
        return true;
    mostra(QStringLiteral("---> Enviando NF-e"));
    // `m_passo` follows the progress inside `transmite` and `registraEpec`; when one of them
    // throws, it names the step in the saved error file.
    m_passo.clear();
    try {
        return transmite();
    } catch (const nfe::EzovNFeSemRespostaException &e) {
        m_tagBotao = 8;
        // Saves whatever `m_xmlNFe` holds at that moment: the signed document if the post itself
        // failed, the reply if the failure came later.
        guardaErroXml(QStringLiteral(" Linha ") + m_passo, m_xmlNFe);
        mostra(QStringLiteral("<--- Falha no Envio da NF-e ou na Obtenção do Recibo"));
        // Noted for silence only; the general handler below does not set it, since other errors
        // say nothing about whether the authority is answering.
        m_autoridadeSilenciosa = true;
        // "No connection" is a special case of "no answer", told apart by the cast. Only here is
        // the pending key released: in the other case the authority may hold the note, and the key
        // must stay until it is queried.
        if (dynamic_cast<const nfe::EzovNFeSemConexaoException *>(&e)) {
            // The post never left: the number is free for the EPEC key.
            TransactionGuard guarda(m_db);
            liberaChavePendente(guarda.transaction());
            guarda.commit();
        }
        // Sent in normal emission (its key kept as awaiting the answer, unless the post never
        // left): the operator may issue it in EPEC rather than hold the goods.
        if (formaDaEstacao() == 1 && texto("NFS_TGN") != QLatin1String("2")
            && Messages::confirm(
                errorText(e)
                + QStringLiteral("\n\nA SEFAZ não respondeu. Deseja emitir a NF-e em contingência EPEC?"))) {
            // Hands the choice of EPEC to the caller of the chain. No occurrence is added, because
            // the note is not finished but about to be issued in the other form.
            m_semResposta = true;
            return false;
        }
        m_ocorrencias << notaAtual() + QStringLiteral(" --> Erro no envio: ") + errorText(e);
        return false;
    } catch (const std::exception &e) {
        // A dropped connection or a failing road: the note stays as it was, the send's log and
        // references stay for the next run.
        m_tagBotao = 8;
        // The pending key is deliberately not released here, as the error does not tell whether
        // the document arrived.
        guardaErroXml(QStringLiteral(" Linha ") + m_passo, m_xmlNFe);
        mostra(QStringLiteral("<--- Falha no Envio da NF-e ou na Obtenção do Recibo"));
        m_ocorrencias << notaAtual() + QStringLiteral(" --> Erro no envio: ") + errorText(e);
        return false;
    }
}

// Posts the note, reads the reply and stores the outcome. True comes back only when an
// authorisation was stored; a denial, a rejection or an unreadable reply gives false. Exceptions
// go up to `EnviaNFe`, which sorts them into silence and other failures.
bool TMovNotaFiscalNFeConsole::transmite()
{
    nfe::TzovNFe &c = componente(m_servicos.componente);
    const QString nota = notaAtual();
    const QString guardada = texto("NFE_XML");
    // Besides the form, the stored XML must exist here, because it is the document that will be
    // posted in place of `m_xmlNFe`.
    const bool epecEmNormal =
        texto("NFS_TGN") == QLatin1String("2") && formaDaEstacao() == 1 && !guardada.trimmed().isEmpty();
    // In EPEC only the event is sent, so none of the batch handling below applies.
    if (formaDaEstacao() == 2)
        return registraEpec();
    m_passo = QStringLiteral("Envio 2");
    // Until the authority answers, the key sent holds the note's number, with the note as signed.
    if (!epecEmNormal)
        registraChavePendente(nfce::GetChaveIdInfNFe(m_xmlNFe), m_xmlNFe);
    // The reply replaces the document in `m_xmlNFe`. If the call throws, the assignment does not
    // happen and the signed note is still there for the error file. The pending key was recorded
    // before this line so that a crash or lost answer during the post leaves a trace.
    m_xmlNFe = c.EnviarNFSincrono(QStringLiteral("1"), epecEmNormal ? guardada : m_xmlNFe, false);
    mostra(QStringLiteral("---> Obtendo o Número do Protocolo"));
    m_passo = QStringLiteral("Envio 3");
    // Not fatal: the missing recipient file is tried for again below, by querying the key.
    if (!c.FalhaArquivoDestinatario().isEmpty())
        qWarning().noquote() << "NF-e: arquivo do destinatário não gerado:" << c.FalhaArquivoDestinatario();
    const QString resposta = m_xmlNFe;
    // Two levels of answer are kept apart, the batch's code and reason here and the note's own,
    // inside `infProt`, below. A batch refused as a whole has no protocol, so its code may be the
    // only one, and later tests look at both.
    const int cStatLote = codigoStatus(nfce::GetValorTag(QStringLiteral("cStat"), resposta));
    const QString xMotivoLote = nfce::GetValorTag(QStringLiteral("xMotivo"), resposta);
    const QString protocolo = depoisDe(resposta, QStringLiteral("<protNFe"));
    const int cStat = codigoStatus(filho(QStringLiteral("infProt"), QStringLiteral("cStat"), protocolo));
    const QString xMotivo = filho(QStringLiteral("infProt"), QStringLiteral("xMotivo"), protocolo);
    const QString nProt = nfce::GetValorTag(QStringLiteral("nProt"), protocolo).trimmed();
    const QDateTime recebimento = DataHoraResposta(nfce::GetValorTag(QStringLiteral("dhRecbto"), protocolo));
    m_passo = QStringLiteral("Envio 4");
    // With no code at either level the text is not a reply of the service. The tags are stripped
    // and the first 200 characters shown; the pending key stays, as nothing was answered about it.
    if (cStatLote == 0 && cStat == 0) {
        // Not an answer of the authority (a page, a fault): the row stays as it was.
        m_ocorrencias
            << nota + QStringLiteral(" --> A SEFAZ não processou a NF-e: ")
                   + QString(resposta).remove(QRegularExpression(QStringLiteral("<[^>]*>"))).simplified().left(200);
        return false;
    }
    mostra(QStringLiteral("<--- ") + xMotivoLote);

    // The key the document carries (a stored EPEC note keeps its own).
    QString chave = texto("NFS_CHA").trimmed();
    const QString idNota = nfce::GetValorTag(QStringLiteral("chNFe"), protocolo).trimmed();
    if (chave.isEmpty())
        chave = idNota;
    const QString pasta = c.GetDiretorioXmlDestinatario();
    QString lote, nomeLote, erro3;
    m_passo = QStringLiteral("Envio 9");
    // Only for an authorisation or a duplicate is the batch that was sent looked up again, to be
    // stored with the note and to let the component rebuild the processed file.
    if (cStat == 100 || cStat == 204 || cStatLote == 204) {
        const QString fim = chave + QStringLiteral("-env-sinc-lot.xml");
        // The recipient folder goes before the log folder, and the first name in alphabetical
        // order with the key's ending wins. The name may have anything in front, hence `endsWith`.
        // The inner `break` leaves one folder's list only, which is why `nomeLote` is tested again
        // after it.
        for (const QString &dir : {pasta, c.DiretorioLog()}) {
            for (const QString &nome : QDir(dir).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name)) {
                if (nome.endsWith(fim)) {
                    nomeLote = nome;
                    lote = leTexto(dir + nome);
                    break;
                }
            }
            if (!nomeLote.isEmpty())
                break;
        }
        m_passo = QStringLiteral("23");
        const QString arquivo = pasta + soNome(chave) + QStringLiteral("-nfe.xml");
        // Needed when the send left no processed note, as with a duplicate. Without the batch
        // there is nothing to join the protocol to, so the query is not made.
        if (!QFile::exists(arquivo) && !lote.isEmpty()) {
            // Writes a file named by the key whose content points to the batch, in the `env-lot=`
            // form that `RecriaArquivosLote` takes apart. It must be in place before the query
            // that follows.
            escreveTexto(pasta + soNome(chave), QStringLiteral("env-lot=") + nomeLote);
            m_passo = QStringLiteral("24");
            // The returned text is dropped: the query is made for the file it leaves in the
            // folder, which `processadaDaChave` reads next.
            c.ConsultarNF(chave);
            if (!c.FalhaArquivoDestinatario().isEmpty())
                qWarning().noquote() << "NF-e: arquivo do destinatário não gerado:" << c.FalhaArquivoDestinatario();
        }
    }
    // Read after the query, so that a file just rebuilt is seen.
    QString processada = processadaDaChave(chave);
    if (processada.isEmpty() && autorizacao(cStat))
        erro3 = QStringLiteral("Arquivo XML não encontrado: ") + pasta + soNome(chave) + QStringLiteral("-nfe.xml");

    // Matches a code at either level: a 204 given for the batch counts just like one given for the
    // note.
    const auto umDe = [&](std::initializer_list<int> codigos) {
        for (int n : codigos)
            if (n == cStat || n == cStatLote)
                return true;
        return false;
    };
    // Only with the processed note: a duplicate (204) whose "Erro-" file names another digest is not ours.
    const bool autorizada = !processada.isEmpty() && (autorizacao(cStat) || umDe({204, 635, 106}));
    // Tested before denial and rejection, so a duplicate whose processed note was found ends as
    // authorised and not as an error.
    if (autorizada) {
        m_passo = QStringLiteral("Envio 12");
        // A duplicate's answer carries no protocol: the processed note's own is the one (its
        // infProt may carry an Id, so it is read by the element's name).
        QString prot = nProt;
        if (prot.isEmpty())
            prot = filho(QStringLiteral("infProt"), QStringLiteral("nProt"), processada).trimmed();
        QDateTime quando = recebimento;
        // Number and time must come from the same protocol. Example: the reply has no `nProt`, the
        // file supplies one, `prot` differs from the empty `nProt`, and the time is therefore read
        // from the file too.
        if (!quando.isValid() || prot != nProt)
            quando = DataHoraResposta(filho(QStringLiteral("infProt"), QStringLiteral("dhRecbto"), processada));
        return gravaAutorizacao(chave, prot, quando, &lote, processada, m_passo);
    }
    if (TNFe::RetornaErroDenegada(cStat)) {
        const QString denegacao = depoisDe(resposta, QStringLiteral("<protNFe>"));
        const QString chaveDen = nfce::GetValorTag(QStringLiteral("chNFe"), denegacao).trimmed();
        // The key named in the denial's protocol wins over the row's, as the `-den.xml` file is
        // looked up by it.
        const QString k = chaveDen.isEmpty() ? chave : chaveDen;
        // The result is ignored on purpose of the flow: stored or not, a denied note was not sent
        // successfully, and false ends the chain.
        gravaDenegacao(k, nProt, leTexto(pasta + soNome(k) + QStringLiteral("-den.xml")), QStringLiteral(" Denegada "));
        return false;
    }
    // Comes before the release below: while the authority holds another document under this key,
    // the key stays pending.
    if ((cStat == 204 || cStatLote == 204) && digestDisputado(chave))
        return false;
    // A rejection answers for the key sent; a duplicate says a note of the number stands.
    if (cStat != 204 && cStatLote != 204 && cStat != 539 && cStatLote != 539) {
        // A transaction of its own, since nothing else is stored for a rejection. Codes 204 and
        // 539 at either level skip it, because there a note of that number exists at the
        // authority.
        TransactionGuard guarda(m_db);
        liberaChavePendente(guarda.transaction());
        guarda.commit();
    }
    QString linha =
        nota + QStringLiteral("\rErro1: %1  %2\rErro2: %3  %4").arg(cStatLote).arg(xMotivoLote).arg(cStat).arg(xMotivo);
    if (!erro3.isEmpty())
        linha += QStringLiteral("\rErro3: ") + erro3;
    m_ocorrencias << linha;
    return false;
}

// Sends the signed EPEC event and, once registered, stores the note that was signed beside it. The
// answer has two levels, like the normal one: the batch's code and the event's.
bool TMovNotaFiscalNFeConsole::registraEpec()
{
    nfe::TzovNFe &c = componente(m_servicos.componente);
    m_passo = QStringLiteral("Envio 2");
    // As in the normal send, the reply takes the place of the signed event; the signed note itself
    // is in `m_xmlAssinadoEPEC` and is not affected.
    m_xmlNFe = c.EnviarEPEC(m_xmlNFe);
    mostra(QStringLiteral("---> Obtendo o Número do Protocolo"));
    m_passo = QStringLiteral("Envio 3");
    const QString resposta = m_xmlNFe;
    const int cStatLote = codigoStatus(nfe::GetCStat(resposta));
    const QString xMotivoLote = nfce::GetValorTag(QStringLiteral("xMotivo"), resposta);
    // The event's own answer follows the batch's.
    const qsizetype inicio = resposta.indexOf(QLatin1String("<infEvento"));
    // `<infEvento` has 10 characters, so 11 also skips the blank or `>` after the name. Cutting
    // here makes the same `GetCStat` that read the batch's code read the event's.
    const QString evento = inicio < 0 ? QString() : resposta.mid(inicio + 11);
    const int cStat = codigoStatus(nfe::GetCStat(evento));
    const QString xMotivo = nfce::GetValorTag(QStringLiteral("xMotivo"), evento);
    const QString nProt = nfe::GetNProt(evento).trimmed();
    // The event's own key comes first; the row's is used when the reply names none.
    QString chave = nfe::GetChNFe(evento).trimmed();
    if (chave.isEmpty())
        chave = texto("NFS_CHA").trimmed();
    const QDateTime registro = DataHoraResposta(nfce::GetValorTag(QStringLiteral("dhRegEvento"), evento));
    mostra(QStringLiteral("<--- ") + (xMotivo.isEmpty() ? xMotivoLote : xMotivo));
    // 136 is the one code taken as registered. The signed note is required too, because it is what
    // gets stored as the note's XML; without it there would be a protocol and no document.
    if (cStat != 136 || m_xmlAssinadoEPEC.trimmed().isEmpty()) {
        m_ocorrencias << notaAtual() + QStringLiteral(" --> %1  %2").arg(cStat ? cStat : cStatLote)
                                           .arg(xMotivo.isEmpty() ? xMotivoLote : xMotivo);
        return false;
    }
    // Registered: the signed note is the note's document until it is sent back in normal mode.
    m_passo = QStringLiteral("31");
    // An unreadable registration time is replaced by the clock. The null batch keeps `NFE_XRN`
    // untouched, since no batch was sent.
    return gravaAutorizacao(chave, nProt, registro.isValid() ? registro : Relogio::agora(), nullptr,
                            m_xmlAssinadoEPEC, m_passo);
}

// Puts back on disk, from the database, the files that tie a key or receipt to its batch, so a
// query can work even after the folder was emptied or on another machine.
void TMovNotaFiscalNFeConsole::RecriaArquivosLote()
{
    if (formaDaEstacao() != 1)
        return;
    nfe::TzovNFe &c = componente(m_servicos.componente);
    const QString pasta = c.GetDiretorioXmlDestinatario();
    const QString arx = texto("NFE_ARX").trimmed();
    // The same link is written under the receipt's name and under the key's, as either may be what
    // the note is asked by. An empty name or link writes nothing.
    for (const char *campo : {"NFS_RCB", "NFS_CHA"}) {
        const QString nome = soNome(texto(campo));
        if (!nome.isEmpty() && !arx.isEmpty())
            escreveTexto(pasta + nome, arx);
    }
    // `env-lot=` has 8 characters: from "env-lot=abc.xml" this leaves "abc.xml", the batch file's
    // name. A shorter or empty link leaves nothing, and the method ends.
    const QString lote = soNome(arx.mid(8));
    if (lote.isEmpty())
        return;
    // Removed even when there is no stored batch to write, so a stale file cannot be taken for
    // this note's.
    QFile::remove(pasta + lote);
    if (!texto("NFE_XRN").trimmed().isEmpty())
        escreveTexto(pasta + lote, texto("NFE_XRN"));
}

// Completes a note the situation query found authorised: asks by receipt if there is one, gets
// hold of the processed XML and stores both. `protocolo` is the number from the situation query,
// used when the receipt's reply has none. True means the note is stored, now or before.
bool TMovNotaFiscalNFeConsole::ConsultaReciboNFe(const QString &protocolo)
{
    const int forma = formaDaEstacao();
    // Already stored under this form: true at once, without asking the authority. For EPEC this is
    // the only way to true, as the next test ends the other forms.
    if (autorizacaoGuardada(forma))
        return true;
    if (forma != 1)
        return false;
    mostra(QStringLiteral("---> Consultando Recibo da NF-e"));
    mostra(QStringLiteral("---> Obtendo o Número do Protocolo"));
    nfe::TzovNFe &c = componente(m_servicos.componente);
    const QString chave = texto("NFS_CHA").trimmed();
    int cStatRecibo = 0;
    QString xMotivoRecibo;
    Protocolo prot;
    QString processada;
    try {
        // Starts from the situation reply kept by `ConsultaNFe`; the receipt's reply replaces it
        // only if the note has a receipt.
        QString resposta = m_respostaSituacao;
        const QString recibo = texto("NFS_RCB").trimmed();
        if (!recibo.isEmpty()) {
            resposta = m_servicos.nota.nfe ? m_servicos.nota.nfe->RemoveInvalidoXml(c.ConsultarRecibo(recibo))
                                           : c.ConsultarRecibo(recibo);
            cStatRecibo = codigoStatus(filho(QStringLiteral("retConsReciNFe"), QStringLiteral("cStat"), resposta));
            xMotivoRecibo = filho(QStringLiteral("retConsReciNFe"), QStringLiteral("xMotivo"), resposta);
        }
        m_xmlNFe = resposta;
        prot = protocoloDe(resposta);
        if (prot.nProt.isEmpty())
            prot.nProt = protocolo;
        processada = processadaDaChave(chave);
        // A second attempt at the processed file, made only when the database holds the batch. The
        // query's text is again dropped and the file read afresh.
        if (processada.isEmpty() && !texto("NFE_XRN").trimmed().isEmpty()) {
            c.ConsultarNF(chave);
            processada = processadaDaChave(chave);
        }
    } catch (const std::exception &e) {
        // The failure does not end the method: what was read before it is still judged below.
        // Without a processed note that ends in the occurrence, so the operator is told.
        qWarning().noquote() << "NF-e: consulta do recibo falhou:" << errorText(e);
        m_tagBotao = 8;
    }
    if (!xMotivoRecibo.isEmpty())
        mostra(QStringLiteral("<--- ") + xMotivoRecibo);
    if (!prot.xMotivo.isEmpty())
        mostra(QStringLiteral("<--- ") + prot.xMotivo);
    // The processed note is required in each case; the codes alone never suffice.
    const bool autorizada =
        !processada.isEmpty()
        && (autorizacao(prot.cStat) || prot.cStat == 204 || prot.cStat == 635 || cStatRecibo == 106);
    if (!autorizada) {
        if (prot.cStat == 204 && processada.isEmpty()) {
            digestDisputado(chave);
            return false;
        }
        m_ocorrencias << notaAtual()
                             + QStringLiteral(" --> Erro1: %1  %2   --> Erro2: %3  %4")
                                   .arg(cStatRecibo)
                                   .arg(xMotivoRecibo)
                                   .arg(prot.cStat)
                                   .arg(prot.xMotivo);
        return false;
    }
    // A reply without a usable time leaves it to the processed note's own protocol.
    if (!prot.recebimento.isValid())
        prot.recebimento =
            DataHoraResposta(nfce::GetValorTag(QStringLiteral("dhRecbto"), processada, QStringLiteral("infProt")));
    // The null batch keeps the one already stored in `NFE_XRN`.
    return gravaAutorizacao(chave, prot.nProt, prot.recebimento, nullptr, processada, QStringLiteral("Recibo"));
}

// Asks the authority how a key stands and brings the row into line: authorised notes are completed
// and delivered, errors put the row back or leave it waiting, and denials are stored.
void TMovNotaFiscalNFeConsole::ConsultaNFe(const QString &chave)
{
    const Propriedades prop(m_prop);
    const int forma = formaDaEstacao();
    // Authorised, with protocol and XML, under the station's own form: the answer is known, so no
    // query is made.
    const bool guardada = texto("NFS_TGN") == QString::number(forma) && !texto("NFS_PTC").trimmed().isEmpty()
                          && texto("NFS_STS") == QLatin1String("3") && !texto("NFE_XML").trimmed().isEmpty();
    int situacao = 0;
    QString xMotivo, nProt;
    // Cleared for each note; `ConsultaReciboNFe` would otherwise start from the previous note's
    // reply.
    m_respostaSituacao.clear();
    if (guardada) {
        // Stands in for the reply that was not asked for, 125 in EPEC and 100 in normal, so that
        // the branch for authorised notes below is taken.
        situacao = forma == 2 ? 125 : 100;
    } else if (forma == 1) {
        nfe::TzovNFe &c = componente(m_servicos.componente);
        // Zero or less switches the query off, and the note is left exactly as it is.
        const int tentativas = prop.inteiro(QStringLiteral("PRS_ITEC"));
        if (tentativas <= 0)
            return;
        // The first function asks, the second reads each reply into the locals captured by
        // reference and returns the code, by which `consultaSituacao` can judge the attempt.
        consultaSituacao([&] { return c.ConsultarNF(chave); }, m_servicos.nota.nfe,
                         [&](const QString &resposta) {
                             situacao = codigoStatus(
                                 filho(QStringLiteral("retConsSitNFe"), QStringLiteral("cStat"), resposta));
                             xMotivo = filho(QStringLiteral("retConsSitNFe"), QStringLiteral("xMotivo"), resposta);
                             nProt = filho(QStringLiteral("infProt"), QStringLiteral("nProt"),
                                           depoisDe(resposta, QStringLiteral("<protNFe>")))
                                         .trimmed();
                             return situacao;
                         });
    }

    // Delivery waits for the storing: nothing is printed, mailed or sent to the cloud unless
    // `ConsultaReciboNFe` reports the note as stored.
    if (autorizacao(situacao) || situacao == 125) {
        if (ConsultaReciboNFe(nProt))
            entregaAutorizada();
        return;
    }
    nfe::TzovNFe &c = componente(m_servicos.componente);
    if (TNFe::RetornaErro(situacao, TNFe::SistemaPdv)) {
        // Before the receipt is asked, so the component finds the batch files in its folder again.
        RecriaArquivosLote();
        int cStatRecibo = 0;
        QString xMotivoRecibo;
        Protocolo prot;
        QString processada;
        bool entrega = false;
        try {
            const QString recibo = texto("NFS_RCB").trimmed();
            QString resposta = m_respostaSituacao;
            if (!recibo.isEmpty()) {
                // A receipt that cannot be asked leaves the situation answer to decide.
                try {
                    resposta = m_servicos.nota.nfe ? m_servicos.nota.nfe->RemoveInvalidoXml(c.ConsultarRecibo(recibo))
                                                   : c.ConsultarRecibo(recibo);
                } catch (const std::exception &e) {
                    m_tagBotao = 8;
                    xMotivoRecibo = errorText(e);
                }
                // When the receipt could not be asked, `resposta` is still the situation reply,
                // which has no receipt code. The reason is then left alone, so the error text set
                // in the handler reaches the occurrence.
                cStatRecibo = codigoStatus(filho(QStringLiteral("retConsReciNFe"), QStringLiteral("cStat"), resposta));
                if (cStatRecibo != 0)
                    xMotivoRecibo = filho(QStringLiteral("retConsReciNFe"), QStringLiteral("xMotivo"), resposta);
                m_xmlNFe = resposta;
            }
            prot = protocoloDe(resposta);
            processada = processadaDaChave(chave);
            // One transaction for one of three outcomes: authorised after all, still waiting, or
            // back to editing.
            TransactionGuard guarda(m_db);
            if (!processada.isEmpty() && autorizacao(prot.cStat)) {
                FbStatement st(
                    guarda.transaction(),
                    QStringLiteral("Update NOTAFISCAL    set NFS_STS = :NFS_STS,        NFS_PTC = :NFS_PTC,   "
                                   "     NFS_DHD = :NFS_DHD   where NFS_COD = :NFS_COD "));
                st.setParam(QStringLiteral("NFS_STS"), QStringLiteral("3"));
                st.setParam(QStringLiteral("NFS_PTC"), prot.nProt);
                // An unreadable time is stored as null rather than as an invalid date.
                st.setParam(QStringLiteral("NFS_DHD"),
                            prot.recebimento.isValid() ? QVariant(prot.recebimento) : QVariant());
                st.setParam(QStringLiteral("NFS_COD"), texto("NFS_COD").toInt());
                st.execute();
                gravaDigests(guarda.transaction());
                gravaNotaFiscalNFe(guarda.transaction(), {{QStringLiteral("NFE_XML"), processada}});
                liberaChavePendente(guarda.transaction());
                // Set before the commit, which is why the handler below takes it back: a failed
                // commit must not lead to a printed DANFE.
                entrega = true;
            } else if (situacao == 656) {
                FbStatement st(
                    guarda.transaction(),
                    QStringLiteral("Update NOTAFISCAL    set NFS_STS = :NFS_STS  where NFS_COD = :NFS_COD "));
                // Status 6 is the "Lote Em Processamento" of the list. Key, receipt and pending
                // record are kept, so the note can be asked about again later.
                st.setParam(QStringLiteral("NFS_STS"), QStringLiteral("6"));
                st.setParam(QStringLiteral("NFS_COD"), texto("NFS_COD").toInt());
                st.execute();
            } else {
                FbStatement st(
                    guarda.transaction(),
                    QStringLiteral("Update NOTAFISCAL    set NFS_STS = :NFS_STS,        NFS_PTC = :NFS_PTC,   "
                                   "     NFS_RCB = :NFS_RCB,        NFS_CHA = :NFS_CHA   where NFS_COD = :NFS_COD "));
                // Status 1 is "Digitação": without key, receipt and protocol the note is treated
                // as never sent, and the next run generates it anew. The pending key is released
                // with it.
                st.setParam(QStringLiteral("NFS_STS"), QStringLiteral("1"));
                st.setParam(QStringLiteral("NFS_PTC"), QVariant());
                st.setParam(QStringLiteral("NFS_RCB"), QVariant());
                st.setParam(QStringLiteral("NFS_CHA"), QVariant());
                st.setParam(QStringLiteral("NFS_COD"), texto("NFS_COD").toInt());
                st.execute();
                liberaChavePendente(guarda.transaction());
            }
            guarda.commit();
        } catch (const std::exception &e) {
            entrega = false;
            m_tagBotao = 8;
            guardaErroXml(QStringLiteral(" Denegada "), m_xmlNFe);
            Messages::error(QStringLiteral("Erro : ") + errorText(e));
        }
        // Printing comes after the commit and outside the `try`, so a printer fault cannot undo or
        // be reported as a failure of the storing.
        if (entrega) {
            ImprimeDanfe();
            return;
        }
        m_ocorrencias << notaAtual()
                             + QStringLiteral(" --> Erro1: %1  %2 --> Erro2: %3  %4   --> Erro3: %5  %6")
                                   .arg(situacao)
                                   .arg(xMotivo)
                                   .arg(cStatRecibo)
                                   .arg(xMotivoRecibo)
                                   .arg(prot.cStat)
                                   .arg(prot.xMotivo);
        return;
    }
    if (TNFe::RetornaErroDenegada(situacao)) {
        QString resposta = m_respostaSituacao;
        try {
            const QString recibo = texto("NFS_RCB").trimmed();
            // With a receipt its reply replaces the situation reply; if asking fails, the
            // situation reply stays and the denial is still handled.
            if (!recibo.isEmpty())
                resposta = c.ConsultarRecibo(recibo);
        } catch (const std::exception &e) {
            qWarning().noquote() << "NF-e: consulta do recibo da denegada falhou:" << errorText(e);
            m_tagBotao = 8;
        }
        const QString prot = depoisDe(resposta, QStringLiteral("<protNFe>"));
        const QString n = filho(QStringLiteral("infProt"), QStringLiteral("nProt"), prot).trimmed();
        const QString denegada = leTexto(c.GetDiretorioXmlDestinatario() + soNome(chave) + QStringLiteral("-den.xml"));
        // The situation query's number is the fallback. An empty `-den.xml` makes `gravaDenegacao`
        // refuse, and the row keeps its state.
        gravaDenegacao(chave, n.isEmpty() ? nProt : n, denegada, QStringLiteral("Denegada"));
    }
}

// Runs after the authorisation is stored. The print's result is not looked at, and a failed e-mail
// only resets the button, so neither keeps the XML from going to the cloud.
void TMovNotaFiscalNFeConsole::entregaAutorizada()
{
    ImprimeDanfe();
    const Propriedades prop(m_prop);
    if (emailConfigurado()) {
        nfe::TzovNFe &c = componente(m_servicos.componente);
        if (!TEmailNfe::EnviaEmail(
                m_db, m_prop, sistema(), c, texto("NFS_COD").toInt(), [this](const QString &t) { mostra(t); }, false))
            m_tagBotao = 8;
    }
    TEnvioXmlCloud(m_db, m_comuns.pastasXml).SetXML(TEnvioXmlCloud::TStatus::stsAutorizada, texto("NFS_COD").toInt(),
                                prop.inteiro(QStringLiteral("PRS_AAMB")));
}

bool TMovNotaFiscalNFeConsole::ImprimeDanfe()
{
    const TIniFile config(sistema().GetPathDataSistema() + QStringLiteral("nfeConfig.ini"));
    // Without the entry the value is 0, which prints instead of showing the preview.
    const int tipoImpressao = config.ReadInteger(QStringLiteral("NFE"), QStringLiteral("CbTipoImpDANFE_ItemIndex"), 0);
    const TIniFile estacao(sistema().GetPathDataSistema() + QStringLiteral("ViduRID_PAF_ECF.ini"));
    const QString impressora =
        estacao.ReadString(QStringLiteral("Propriedade Sistema"), QStringLiteral("CBLocalImpressao_Text"), QString())
            .trimmed();
    const QString xml = xmlParaImprimir([] {});
    const int forma = formaDaEstacao();
    const bool mesmaForma = texto("NFS_TGN") == QString::number(forma);
    // Nothing to print is not an error, hence true. It applies when the note belongs to the
    // station's form and has no XML, and either the form is EPEC or there is no protocol yet.
    if (mesmaForma && xml.isEmpty() && (forma == 2 || texto("NFS_PTC").isEmpty()))
        return true;
    return imprimeNota([&] {
        nfe::TzovNFe &c = componente(m_servicos.componente);
        mostra(QStringLiteral("---> Imprimindo DANFE"));
        // The layout is a file of the component's DANFE settings; the configuration puts the label and 80 mm
        // layouts in its cancellation and correction-letter slots. An empty slot leaves the component's default.
        const nfe::TDanfeSettings &ds = c.DanfeSettings();
        const QString modelos[] = {ds.ModeloRetrato(), ds.ModeloPaisagem(), ds.ModeloDanfeSimplificado(),
                                   ds.ModeloRetratoCancelamento(), ds.ModeloRTMCCe()};
        // The layout number runs from 1 to 5 and is forced into that range before it becomes an
        // index: 0 gives index 0, 3 gives 2, and 9 gives 4. The array's order is therefore part of
        // the configuration's meaning.
        const QString modelo = modelos[qBound(1, m_layoutDanfe, 5) - 1];
        // The INI's preview mode shows the DANFE; otherwise it goes to the station's printer, or to the
        // system's current one when none is named.
        if (tipoImpressao == 1)
            c.VisualizarDanfe(QStringLiteral("1"), xml, modelo);
        else
            c.ImprimirDanfe(QStringLiteral("1"), xml, modelo, impressora);
    });
}

namespace {

// The reasons the authority takes (15 to 255 characters) for a key settled after EPEC.
const QString kNfeJustificativaCancelamento =
    QStringLiteral("NF-e sem resposta da SEFAZ no envio, substituida pela NF-e emitida em contingencia EPEC");
const QString kNfeJustificativaInutilizacao =
    QStringLiteral("NF-e sem resposta da SEFAZ no envio, nao recebida; emitida em contingencia EPEC com outro numero");

} // namespace

// Settles keys sent in normal mode whose answer never came and whose note then went out under
// another number. Each is queried, then cancelled if it was authorised or its number voided if it
// was never received. Returns quietly in EPEC or without a component, leaving the keys for a later
// run.
void TMovNotaFiscalNFeConsole::ResolveChavesPendentes()
{
    if (formaDaEstacao() != 1 || !m_servicos.componente)
        return;
    nfe::TzovNFe &c = *m_servicos.componente;
    struct Pendente {
        QString chave, uf;
        int numero = 0;
    };
    QList<Pendente> pendentes;
    {
        // The block ends the reading before the first query to the authority, so no transaction
        // stays open during slow calls, and `resolveChave` can write without this one in the way.
        TransactionGuard leitura(m_db);
        // Keys of model 55 whose note went on under another number, of the issuer the component signs for.
        FbStatement st(
            leitura.transaction(),
            QStringLiteral("select NCP_CHA, NCP_NRO, MUN_EST from NFCECHAVEPENDENTE "
                           "join NOTAFISCAL on NFS_COD = NCP_NFS "
                           "left outer join DOCUMENTOFISCAL on DOF_COD = NFS_DOF "
                           "left outer join MUNICIPIO on MUN_COD = DOF_MUN "
                           "where NCP_SIT is null and NCP_NRO <> NFS_NRO and substring(NCP_CHA from 21 for 2) "
                           "= '55' and substring(NCP_CHA from 7 for 14) = :CNPJ order by NCP_DTH"));
        // Digits only, because the key holds the CNPJ without punctuation, in its positions 7 to
        // 20.
        st.setParam(QStringLiteral("CNPJ"), SomenteNumeros(c.CNPJ()));
        st.execute();
        while (st.next())
            pendentes << Pendente{st.value(0).toString().trimmed(), st.value(2).toString().trimmed(),
                                  st.value(1).toInt()};
    }
    // Each key has its own `try`: a failure is reported and the next key is still handled.
    for (const Pendente &p : pendentes) {
        const QString nota = QStringLiteral("Chave %1 (Num.: %2)").arg(p.chave).arg(p.numero);
        try {
            mostra(QStringLiteral("---> Consultando a chave enviada sem resposta"));
            const QString resposta = c.ConsultarNF(p.chave);
            // The code of the query itself decides the road; the protocol inside the reply is
            // needed only for the cancellation.
            const int cStat = codigoStatus(filho(QStringLiteral("retConsSitNFe"), QStringLiteral("cStat"), resposta));
            const QString xMotivo = filho(QStringLiteral("retConsSitNFe"), QStringLiteral("xMotivo"), resposta);
            if (cStat == 101 || cStat == 151) {
                // Already cancelled at the authority, so only the record is closed, with the
                // query's reply as its proof and no protocol number.
                resolveChave(p.chave, QStringLiteral("C"), QString(), resposta,
                             QStringLiteral("<--- Chave enviada sem resposta cancelada"));
            } else if (autorizacao(cStat)) {
                // Authorised after all, its answer lost: the note of the number is the EPEC one.
                const QString nProt = filho(QStringLiteral("infProt"), QStringLiteral("nProt"),
                                            depoisDe(resposta, QStringLiteral("<protNFe")))
                                          .trimmed();
                mostra(QStringLiteral("---> Cancelamento da chave enviada sem resposta"));
                // The event's time and the date for its offset come from the same reading of the
                // clock.
                const QDateTime agora = Relogio::agora();
                const QString fuso = m_servicos.nota.nfe ? m_servicos.nota.nfe->GetFuso(p.uf, agora.date()) : QString();
                const QString evento = c.CancelarNFeEvento(p.chave, nProt, kNfeJustificativaCancelamento,
                                                           agora.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")), 1,
                                                           fuso, QStringLiteral("1"));
                // The event's own code, inside `infEvento`, decides and not the batch's: a batch
                // may be accepted while its event is refused.
                const int cEvento = codigoStatus(filho(QStringLiteral("infEvento"), QStringLiteral("cStat"), evento));
                const QString mEvento = filho(QStringLiteral("infEvento"), QStringLiteral("xMotivo"), evento);
                // 573: the same event registered before (a run stopped before storing it).
                if (cEvento == 135 || cEvento == 136 || cEvento == 155 || cEvento == 573)
                    resolveChave(p.chave, QStringLiteral("C"),
                                 filho(QStringLiteral("infEvento"), QStringLiteral("nProt"), evento).trimmed(), evento,
                                 QStringLiteral("<--- Chave enviada sem resposta cancelada"));
                else
                    m_ocorrencias
                        << nota + QStringLiteral(" --> Cancelamento recusado: %1  %2").arg(cEvento).arg(mEvento);
            } else if (cStat == 217) {
                // Never received: the number is voided, so the series has no gap.
                mostra(QStringLiteral("---> Env. Inutilização"));
                // The pieces come from the key, counted from 0: `mid(2, 2)` is the year, `mid(6,
                // 14)` the CNPJ and `mid(22, 3)` the series, where "001" becomes "1". First and
                // last number are the same, so just this one is voided.
                const QString inut =
                    c.InutilizarNF(QString(), p.chave.mid(2, 2), p.chave.mid(6, 14), QStringLiteral("55"),
                                   QString::number(p.chave.mid(22, 3).toInt()), QString::number(p.numero),
                                   QString::number(p.numero), kNfeJustificativaInutilizacao);
                // Refusals add an occurrence and leave the key unresolved, so the query above
                // selects it again next time.
                const int cInut = codigoStatus(filho(QStringLiteral("infInut"), QStringLiteral("cStat"), inut));
                const QString mInut = filho(QStringLiteral("infInut"), QStringLiteral("xMotivo"), inut);
                if (cInut == 102 || cInut == 256 || cInut == 563)
                    resolveChave(p.chave, QStringLiteral("I"),
                                 filho(QStringLiteral("infInut"), QStringLiteral("nProt"), inut).trimmed(), inut,
                                 QStringLiteral("<--- Número da chave enviada sem resposta inutilizado"));
                else
                    m_ocorrencias << nota + QStringLiteral(" --> Inutilização recusada: %1  %2").arg(cInut).arg(mInut);
            } else {
                // Any other code proves neither receipt nor absence. Cancelling or voiding on it
                // could be wrong, so the key stays pending and the operator sees the reason.
                m_ocorrencias << nota
                                     + QStringLiteral(" --> Situação da chave enviada sem resposta: %1  %2")
                                           .arg(cStat)
                                           .arg(xMotivo);
            }
        } catch (const std::exception &e) {
            // Asked again on the next run.
            m_ocorrencias << nota + QStringLiteral(" --> A chave enviada sem resposta não foi resolvida: ")
                                 + errorText(e);
        }
    }
}
