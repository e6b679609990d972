/*
 * Carries the marked notes of a console's list through sending, consultation and storing, for both
 * the NFC-e and the NF-e. percorreNotas moves through m_cdsNota, and most helpers work on its
 * current row, so that cursor is their unspoken argument. m_xmlNFe passes the XML from signing to
 * validation, m_formaDaNota puts one note in contingency over the station's setting, and m_tagNota
 * reports an authorised one. What must last is written by SQL in transactions, while the edits to
 * the row are a working copy dropped at the end of the run. Keys sent without an answer wait in
 * NFCECHAVEPENDENTE.
 */
#include "consolenota_rules.h"

#include <fiscal/email/envioemail.h>
#include <fiscal/notas/certificado.h>
#include <fiscal/notas/documentofiscal.h>
#include <fiscal/notas/nfe.h>
#include <fiscal/notas/notafiscalxml_p.h>
#include <fiscal/paf/dm_arquivoauxiliar.h>
#include <fiscal/paf/dm_relatoriospaf.h>

#include <core/check.h>
#include <core/dm.h>
#include <core/dm_fiscalconfig.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/messages.h>
#include <core/nfecomponents.h>
#include <core/sistema.h>
#include <core/sqlquery.h>
#include <core/textutils.h>
#include <core/transactionguard.h>
#include <kit/nfce/zovnfceutils.h>
#include <platform/pdverror.h>

#include <QtCore/QDir>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>

ModeloConsole ModeloConsole::nfce()
{
    // The values fill the members by position, so their order must follow the struct's. The first
    // is pasted into the SQL of ClausulaWhere as it stands, which is why it brings its own quotes.
    return {QStringLiteral("'65'"),
            QStringLiteral("PRS_CFEM"),
            QStringLiteral(" order by 5 "),
            QStringLiteral("Geração e Impressão da NFC-e"),
            QStringLiteral("Geração e Impressão da NFC-e em Contingência Off-Line"),
            "componente NFC-e",
            QStringLiteral("\n"),
            QStringLiteral("NFC-e")};
}

ModeloConsole ModeloConsole::nfe()
{
    return {QStringLiteral("55"),
            QStringLiteral("PRS_AFEN"),
            QStringLiteral(" order by 6 "),
            QStringLiteral("Geração e Impressão da NF-e"),
            QStringLiteral("Geração e Impressão da NF-e em Contingência EPEC"),
            "componente da NF-e",
            QStringLiteral("\r"),
            QStringLiteral("NF-e")};
}

// Several members are addresses of the module's own objects, so the module must outlive this
// struct. Without an auxiliary file the ECF serial is left empty.
void ConsoleServicos::preencheDoModulo(TFrmDM &dm)
{
    certificado = dm.Certificado();
    email = dm.Email();
    acesso = &dm.QryAcesso();
    consulta = &dm.QryPesGeral();
    ecf = dm.ECF();
    pastasXml = PastasXmlCloud::doSistema(dm.Sistema());
    sistema = &dm.Sistema();
    serieEcf = dm.pArquivoAuxiliar() ? dm.pArquivoAuxiliar()->NumeroSerie20() : QString();
}

ConsoleNotaRules::ConsoleNotaRules(FbDatabase &conexao, const TClientDataSet &propriedade, const ModeloConsole &modelo,
                                   const ConsoleServicos &servicos, const QString &origem, const QString &codigo,
                                   bool epec, QObject *parent)
    : QObject(parent),
      m_db(conexao),
      m_prop(propriedade),
      m_modelo(modelo),
      m_comuns(servicos),
      m_origem(origem),
      m_codigo(codigo),
      m_epec(epec),
      m_dspNota(conexao)
{
    m_dspNota.SetTableName(QStringLiteral("NOTAFISCAL"));
    // Rows are located by key alone, so a column another station changed meanwhile does not make
    // an update miss its row.
    m_dspNota.SetUpdateMode(upWhereKeyOnly);
    m_cdsNota.SetProvider(&m_dspNota);
}

ConsoleNotaRules::~ConsoleNotaRules() = default;

void ConsoleNotaRules::percorreNotas()
{
    m_autoridadeSilenciosa = false;
    for (m_cdsNota.First(); !m_cdsNota.Eof(); m_cdsNota.Next()) {
        // These three belong to one note; left over from the previous one they could force
        // contingency or register payments for a note that was not authorised.
        m_tagNota = 0;
        m_formaDaNota = 0;
        m_semResposta = false;
        if (texto("SELECAO") != QLatin1String("S"))
            continue;
        // A note stored in contingency before is sent now; its payments were registered then.
        const bool jaEmitida = texto("NFS_STS") == QLatin1String("3");
        // A station in contingency needs a usable number before it sends; when none is obtained
        // the reason is already in m_ocorrencias and the run goes on with the next note.
        if (formaDaEstacao() == 2 && !novoNumeroParaContingencia(nuvemDaSerie()))
            continue;
        bool enviada = enviaNota();
        // The second attempt is for silence alone: a send that failed with m_semResposta unset is
        // not repeated in contingency.
        if (!enviada && m_semResposta) {
            // The station's setting stays: contingency is this note's alone.
            m_formaDaNota = 2;
            enviada = novoNumeroParaContingencia(nuvemDaSerie()) && enviaNota();
        }
        // The key is read from the row again here, since the send may have gone through a new
        // number.
        if (enviada)
            consultaNota(texto("NFS_CHA"));
        // mostraAutorizada sets 99 and status 3 on the row; the two together with jaEmitida keep a
        // note's payments from being registered a second time when a contingency note is sent
        // later.
        if (m_tagNota == 99 && texto("NFS_STS") == QLatin1String("3") && !jaEmitida)
            registraPagamentos();
    }
    // The override is cleared first so the title and filters follow the station again.
    // CancelUpdates then drops the row edits and Refresh reads what the transactions really
    // stored.
    m_formaDaNota = 0;
    m_cdsNota.CancelUpdates();
    m_cdsNota.Refresh();
    // Keys earlier notes left behind are settled after the notes, once their substitutes may
    // stand; an authority that just gave no answer is not asked, so a sale in an outage costs
    // the cashier one wait only.
    if (!m_autoridadeSilenciosa)
        ResolveChavesPendentes();
}

ConsoleNotaRules::FimExecucao ConsoleNotaRules::fimDaExecucao() const
{
    return m_ocorrencias.isEmpty() ? FimExecucao::SemOcorrencias : FimExecucao::ComOcorrencias;
}

int ConsoleNotaRules::formaDaEstacao() const
{
    // Zero means no override, so the station's own setting from the property record applies.
    if (m_formaDaNota != 0)
        return m_formaDaNota;
    return Propriedades(m_prop).inteiro(m_modelo.campoForma);
}

QString ConsoleNotaRules::texto(const char *campo) const
{
    // A closed list or an unknown column reads as empty text, so callers compare without checking
    // first; a misspelt column name therefore looks like a blank value.
    const TField *f = m_cdsNota.Active() ? m_cdsNota.FindField(QLatin1String(campo)) : nullptr;
    return f ? f->AsString() : QString();
}

QString ConsoleNotaRules::ClausulaWhere() const
{
    QString where = QStringLiteral("Where DOF_MOD = %1   and NFS_SIT = 'A' ").arg(m_modelo.modeloLista);
    static const QStringList origensNota = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                            QStringLiteral("4"), QStringLiteral("5")};
    // EPEC comes before the origin and lists the contingency notes whatever the code; an origin
    // outside 1 to 5 adds no filter by code.
    if (m_epec) {
        where += QStringLiteral(" and (NFS_STS in ('1','2','3','6') and NFS_TGN = '2') ");
    } else if (origensNota.contains(m_origem)) {
        // The code is the program's own note code: only its digits go into the text.
        where += QStringLiteral(" and NFS_COD = ") + QString::number(m_codigo.trimmed().toLongLong());
        // In contingency a note under form 1 is listed with status 1, 2 or 6 but not 3: one
        // already authorised normally must not be issued again. Status 3 is let in only under form
        // 2, where it still has to be sent.
        if (formaDaEstacao() == 2)
            where += QStringLiteral(" and ((NFS_STS in ('1','2','3','6') and NFS_TGN = '2') or "
                                    "     (NFS_STS in ('1','2','6') and NFS_TGN = '1')) ");
    }
    return where;
}

QString ConsoleNotaRules::Titulo() const
{
    return formaDaEstacao() == 2 ? m_modelo.tituloContingencia : m_modelo.titulo;
}

bool ConsoleNotaRules::ProtocoloVisivel() const
{
    return formaDaEstacao() == 1;
}

bool ConsoleNotaRules::DestacaLinhaAtual() const
{
    const TField *f = m_prop.Active() ? m_prop.FindField(QStringLiteral("PRS_GSCL")) : nullptr;
    return f && f->AsString().trimmed() == QLatin1String("S");
}

void ConsoleNotaRules::AbreLista()
{
    m_ocorrencias.clear();
    // Origin 99 opens no list, but the occurrences of the previous run are cleared all the same.
    if (m_origem == QLatin1String("99"))
        return;
    notafiscalxml::abreListaNotas(m_cdsNota, m_dspNota, SqlEntrada() + ClausulaWhere() + m_modelo.ordemLista);
    NfeComponent *componente = componenteLista();
    if (m_cdsNota.IsEmpty() || !componente)
        return;
    FiscalNoteConfig config(sistema(), m_db, m_prop, *componente, *componente);
    // The component is configured once, from the row the list opens on, not for each note.
    const LoadConfigResult r =
        config.LoadConfig(texto("DOF_COD"), texto("DOF_INF"), texto("DOF_MUN_EST"), texto("NFS_PTC"));
    if (!r.ok()) {
        // Without a configured component no note may be run: the list goes with the refusal.
        m_cdsNota.Close();
        throw PdvError(r.message());
    }
}

void ConsoleNotaRules::MarcaTodos(bool marcar)
{
    notafiscalxml::marcaTodasNotas(m_cdsNota, marcar);
}

void ConsoleNotaRules::alternaMarca()
{
    // An unmarked row holds an empty text, not "N"; percorreNotas looks for "S" alone.
    const bool marcado = texto("SELECAO") == QLatin1String("S");
    m_cdsNota.Edit();
    m_cdsNota.FieldByName(QStringLiteral("SELECAO"))->SetAsString(marcado ? QString() : QStringLiteral("S"));
    m_cdsNota.Post();
}

// Blank parts are left out with their labels: series 1, no sub-series and number 25 give "Série.:
// 1   Num.: 25".
QString ConsoleNotaRules::Nota(const QString &serie, const QString &subSerie, const QString &numero)
{
    QString t;
    if (!serie.trimmed().isEmpty())
        t += QStringLiteral("Série.: ") + serie.trimmed();
    if (!subSerie.trimmed().isEmpty())
        t += QStringLiteral("   Sub Série.: ") + subSerie.trimmed();
    if (!numero.trimmed().isEmpty())
        t += QStringLiteral("   Num.: ") + numero.trimmed();
    return t;
}

QString ConsoleNotaRules::notaAtual() const
{
    return Nota(texto("NFS_SER"), texto("NFS_SUB"), texto("NFS_NRO"));
}

QDateTime ConsoleNotaRules::DataHoraResposta(const QString &t)
{
    // The first fourteen digits are date and time; the digits of an offset such as -03:00 come
    // after them and are dropped, so the time stays as the authority wrote it. A shorter text
    // gives an invalid value, which gravaNotaAutorizada stores as null.
    return QDateTime::fromString(SomenteNumeros(t).left(14), QStringLiteral("yyyyMMddHHmmss"));
}

bool ConsoleNotaRules::notaDenegada()
{
    // Status 7 is the one gravaNotaDenegada stores.
    if (texto("NFS_STS") != QLatin1String("7"))
        return false;
    Messages::information(QStringLiteral("Não é permitido imprimir Nota fiscal Denegada, Favor Verificar!"));
    return true;
}

bool ConsoleNotaRules::verificaCertificado(NfeComponent *componente, int forma)
{
    TCertificado *certificado = m_comuns.certificado;
    // A note that already has its protocol under this form needs no certificate, so this comes
    // before the checks for the service and the component.
    if (texto("NFS_TGN") == QString::number(forma) && !texto("NFS_PTC").trimmed().isEmpty())
        return true;
    if (!certificado)
        PDV_SERVICO_AUSENTE("certificado digital");
    if (!componente)
        PDV_SERVICO_AUSENTE(m_modelo.componente);
    QDate validade = m_cdsNota.FieldByName(QStringLiteral("DOF_DTV"))->AsDateTime().date();
    // An empty date may arrive as Delphi's zero day; both cases ask the component for the
    // certificate's own expiry.
    if (!validade.isValid() || validade <= QDate(1899, 12, 30))
        validade = componente->GetVencimentoCertificado().date();
    return certificado->VerificaCertificado(*componente, m_db, forma, texto("DOF_COD").toInt(), validade,
                                            texto("DOF_TPC").toInt());
}

bool ConsoleNotaRules::emailConfigurado() const
{
    // The order matters: each service is tested before it is used, and a missing one means "not
    // configured" instead of an error.
    return m_comuns.email && m_comuns.acesso && m_comuns.consulta
           && m_comuns.email->VerificaConfEmailINI(sistema(), Propriedades(m_prop).texto(QStringLiteral("PRS_ESM")),
                                                   *m_comuns.acesso, *m_comuns.consulta);
}

const TSistema &ConsoleNotaRules::sistema() const
{
    // The line after this dereferences the pointer, so the macro has to leave the function.
    if (!m_comuns.sistema)
        PDV_SERVICO_AUSENTE("TSistema");
    return *m_comuns.sistema;
}

void ConsoleNotaRules::guardaErroXml(const QString &sufixo, const QString &conteudo)
{
    const QString pasta = sistema().GetPathDataSistemaErroXML();
    QDir().mkpath(pasta);
    // The note's number and the suffix make the name: number 123 with " Validacao" gives "123
    // Validacao.xml".
    notafiscalxml::escreveTexto(pasta + notafiscalxml::soNome(texto("NFS_NRO")) + sufixo + QStringLiteral(".xml"),
                                conteudo);
}

void ConsoleNotaRules::gravaNotaFiscalNFe(FbTransaction &t, const QVariantMap &colunas)
{
    notafiscalxml::gravaNotaFiscalNFe(t, texto("NFS_COD").toInt(), colunas);
}

// Runs one step of the issue. On an exception it marks m_tagBotao with 8, shows the failure line,
// keeps the XML when a file suffix was given, tells the operator and throws again, so the steps
// after it do not run. The file is written before the message, and is therefore there while the
// operator reads it.
void ConsoleNotaRules::executaPasso(const std::function<void()> &passo, const QString &falha,
                                    const QString &arquivoErro)
{
    try {
        passo();
    } catch (const std::exception &e) {
        m_tagBotao = 8;
        mostra(falha);
        if (!arquivoErro.isEmpty())
            guardaErroXml(arquivoErro, m_xmlNFe);
        Messages::error(QStringLiteral("Erro: ") + m_modelo.quebraErro + errorText(e));
        throw;
    }
}

bool ConsoleNotaRules::assinaNota(const std::function<QString(const QString &)> &assina, bool contingencia,
                                  const std::function<QString(const QString &)> &evento)
{
    mostra(QStringLiteral("---> Início do Processo de Assinatura Digital"));
    executaPasso(
        [&] {
            // Cleared before signing, so a failure cannot leave the previous note's signed XML
            // here.
            m_xmlAssinadoEPEC.clear();
            m_xmlNFe = assina(m_xmlNFe);
            // In contingency the signed note is set aside and m_xmlNFe becomes the event built
            // from it: validation and sending then work on the event.
            if (contingencia) {
                m_xmlAssinadoEPEC = m_xmlNFe;
                m_xmlNFe = evento(m_xmlAssinadoEPEC);
            }
        },
        QStringLiteral("<--- Falha no Processo de Assinatura Digital"));
    mostra(QStringLiteral("<--- Processo de Assinatura Digital OK"));
    // An empty result counts as unsigned even when no step threw.
    return !m_xmlNFe.trimmed().isEmpty();
}

bool ConsoleNotaRules::validaNota(const QString &titulo, bool normal, const std::function<void()> &valida)
{
    mostra(titulo);
    executaPasso(
        [&] {
            // When normal is false there is nothing to validate and the step passes. Errors leave
            // through executaPasso's exception, so a return from this method means the note may go
            // on.
            if (!normal)
                return;
            valida();
            mostra(QStringLiteral("<--- XML Validado com Sucesso"));
        },
        QStringLiteral("<--- XML com Erros de Formatação"), QStringLiteral(" Validacao"));
    return true;
}

QString ConsoleNotaRules::xmlParaImprimir(const std::function<void()> &refaz)
{
    // Taken before the list is read again: should the stored column come back empty, the XML the
    // row held is printed instead.
    QString xml = texto("NFE_XML");
    if (m_origem != QLatin1String("2")) {
        // The run's stores wrote the note to the database: print what was stored.
        notafiscalxml::releListaNotas(m_cdsNota, refaz);
        if (!texto("NFE_XML").isEmpty())
            xml = texto("NFE_XML");
    }
    return xml;
}

bool ConsoleNotaRules::imprimeNota(const std::function<void()> &imprime)
{
    executaPasso(imprime, QStringLiteral("<--- Falha na Impressão do DANFE "));
    mostra(QStringLiteral("<--- Impressão do DANFE OK"));
    return true;
}

bool ConsoleNotaRules::gravaNotaDenegada(const QString &chave, const QString &nProt, const QString &denegada,
                                         const QString &arquivo)
{
    // Unlike executaPasso, a failure here ends in false and not in an exception. The authority's
    // answer is written to a file first, since the rollback leaves no copy of it in the database.
    try {
        TransactionGuard guarda(m_db);
        gravaNotaFiscalNFe(guarda.transaction(), {{QStringLiteral("NFE_XMC"), denegada}});
        notaRespondida(guarda.transaction());
        FbStatement st(guarda.transaction(),
                       QStringLiteral("update NOTAFISCAL    set NFS_STS = :NFS_STS,        NFS_PTC = :NFS_PTC,        "
                                      "NFS_CHA = :NFS_CHA   where NFS_COD = :NFS_COD "));
        st.setParam(QStringLiteral("NFS_STS"), QStringLiteral("7"));
        st.setParam(QStringLiteral("NFS_PTC"), nProt);
        st.setParam(QStringLiteral("NFS_CHA"), chave);
        st.setParam(QStringLiteral("NFS_COD"), texto("NFS_COD").toInt());
        st.execute();
        guarda.commit();
    } catch (const std::exception &e) {
        m_tagBotao = 8;
        guardaErroXml(arquivo, denegada);
        Messages::error(QStringLiteral("Erro : ") + errorText(e));
        return false;
    }
    return true;
}

void ConsoleNotaRules::notaRespondida(FbTransaction &t)
{
    // The key is released in the caller's transaction: if storing the answer fails, the key stays
    // pending and can still be settled.
    liberaChavePendente(t);
}

// Asks up to PRS_ITEC times and stops at the first definitive status. The last answer stays in
// m_respostaSituacao, definitive or not, for the caller to read; a count of 0 asks nothing and
// leaves that member as it was.
void ConsoleNotaRules::consultaSituacao(const std::function<QString()> &consulta, const TNFe *nfe,
                                        const std::function<int(const QString &)> &le)
{
    const int tentativas = Propriedades(m_prop).inteiro(QStringLiteral("PRS_ITEC"));
    for (int tentativa = 1; tentativa <= tentativas; ++tentativa) {
        // The pause falls between attempts, so three attempts cost two waits of one second.
        if (tentativa > 1)
            esperaConsulta(1000);
        const QString resposta = consulta();
        m_respostaSituacao = nfe ? nfe->RemoveInvalidoXml(resposta) : resposta;
        if (situacaoDefinitiva(le(m_respostaSituacao)))
            break;
    }
}

void ConsoleNotaRules::gravaNotaAutorizada(FbTransaction &t, int forma, const QString &nProt,
                                           const QDateTime &recebimento, const QString *chave)
{
    // With a key the update also replaces NFS_CHA and clears the receipt; without one both stay as
    // they are. Nothing is committed here: the caller's transaction decides, together with its
    // other writes.
    FbStatement st(
        t, chave ? QStringLiteral("update NOTAFISCAL    set NFS_CHA = :NFS_CHA,        NFS_TGN = :NFS_TGN,        "
                                  "NFS_DHD = :NFS_DHD,        NFS_PTC = :NFS_PTC,        NFS_STS = :NFS_STS,        "
                                  "NFS_RCB = null   where NFS_COD = :NFS_COD  ")
                 : QStringLiteral("update NOTAFISCAL    set NFS_TGN = :NFS_TGN,        NFS_DHD = :NFS_DHD,        "
                                  "NFS_PTC = :NFS_PTC,        NFS_STS = :NFS_STS   where NFS_COD = :NFS_COD  "));
    if (chave)
        st.setParam(QStringLiteral("NFS_CHA"), *chave);
    st.setParam(QStringLiteral("NFS_TGN"), QString::number(forma));
    st.setParam(QStringLiteral("NFS_DHD"), recebimento.isValid() ? QVariant(recebimento) : QVariant());
    st.setParam(QStringLiteral("NFS_PTC"), nProt);
    st.setParam(QStringLiteral("NFS_STS"), QStringLiteral("3"));
    st.setParam(QStringLiteral("NFS_COD"), texto("NFS_COD").toInt());
    st.execute();
}

// Repeats on the row what was stored, because percorreNotas and the printing read the row and not
// the table. It belongs after the store: the 99 set at the end is taken as proof of authorisation.
void ConsoleNotaRules::mostraAutorizada(int forma, const QString &nProt, const QString &xml, const QVariantMap &outros)
{
    m_cdsNota.Edit();
    m_cdsNota.FieldByName(QStringLiteral("NFS_TGN"))->SetAsString(QString::number(forma));
    m_cdsNota.FieldByName(QStringLiteral("NFS_RCB"))->SetAsString(QString());
    m_cdsNota.FieldByName(QStringLiteral("NFS_PTC"))->SetAsString(nProt);
    m_cdsNota.FieldByName(QStringLiteral("NFE_XML"))->SetAsString(xml);
    for (auto it = outros.cbegin(); it != outros.cend(); ++it) {
        TField *f = m_cdsNota.FieldByName(it.key());
        // An invalid variant means null and empties the field; a date is set as a date, so no text
        // conversion comes between.
        if (!it.value().isValid())
            f->Clear();
        else if (it.value().typeId() == QMetaType::QDateTime)
            f->SetAsDateTime(it.value().toDateTime());
        else
            f->SetAsString(it.value().toString());
    }
    m_cdsNota.FieldByName(QStringLiteral("STATUS"))->SetAsString(QStringLiteral("Autorizada"));
    m_cdsNota.FieldByName(QStringLiteral("NFS_STS"))->SetAsString(QStringLiteral("3"));
    m_cdsNota.Post();
    m_tagNota = 99;
}

bool ConsoleNotaRules::enviadaSob(int forma) const
{
    // Either a receipt or a protocol proves the sending, but only under the same form: a receipt
    // obtained under form 1 says nothing for form 2.
    return texto("NFS_TGN") == QString::number(forma)
           && (!texto("NFS_RCB").trimmed().isEmpty() || !texto("NFS_PTC").trimmed().isEmpty());
}

bool ConsoleNotaRules::autorizacaoGuardada(int forma) const
{
    const bool mesmaForma = texto("NFS_TGN") == QString::number(forma);
    // Form 1 asks for status 3 and a protocol. For form 2 a stored NFS_DHD is enough, whatever the
    // status.
    if (forma == 1 && mesmaForma && texto("NFS_STS") == QLatin1String("3") && !texto("NFS_PTC").trimmed().isEmpty())
        return true;
    return forma == 2 && mesmaForma && !m_cdsNota.FieldByName(QStringLiteral("NFS_DHD"))->IsNull();
}

void ConsoleNotaRules::registraPagamentosNota(const QString &sql,
                                              const std::function<void(FbStatement &, PafRegisters &)> &registra)
{
    if (!m_comuns.ecf)
        PDV_SERVICO_AUSENTE("registro de pagamentos");
    // Another station's first note of the day may store a register's first count at the same
    // moment: that is a conflict, and the whole unit runs again on the count it stored.
    TransactionGuard guarda(m_db);
    retryOnConflict(guarda.transaction(), [&] {
        // The first pass finds the guard's transaction active; a repeat after a conflict finds it
        // ended and starts it again.
        if (!guarda.transaction().isActive())
            guarda.transaction().start();
        FbStatement st(guarda.transaction(), sql);
        st.setParam(QStringLiteral("NFS_COD"), texto("NFS_COD").toInt());
        st.execute();
        PafRegisters paf(guarda.transaction(), *m_comuns.ecf, m_comuns.serieEcf);
        // The callback may see the same rows again on a repeat, so what it does must lie within
        // this transaction.
        while (st.next())
            registra(st, paf);
        st.close();
        // The commit is inside the repeated unit, so a conflict that shows only at commit is
        // retried too.
        guarda.transaction().commit();
    });
}

int ConsoleNotaRules::formaPagamentoPaf(int formaPagamento, int tipoCartao)
{
    // Form 3 is replaced by the card's type, and forms 4 to 8 share code 4; others pass unchanged,
    // as 2 gives 2 and 9 gives 9.
    if (formaPagamento == 3)
        return tipoCartao;
    return (formaPagamento >= 4 && formaPagamento <= 8) ? 4 : formaPagamento;
}

bool ConsoleNotaRules::situacaoDefinitiva(int cStat)
{
    // Errors, denials and authorisations end the consultation; any other status is worth asking
    // again.
    return TNFe::RetornaErro(cStat, TNFe::SistemaPdv) || TNFe::RetornaErroDenegada(cStat)
           || notafiscalxml::autorizacao(cStat);
}

int ConsoleNotaRules::codigoStatus(const QString &texto)
{
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    // Text that is not a whole number gives 0, the same as an empty answer.
    return ok ? n : 0;
}

void ConsoleNotaRules::esperaConsulta(int ms)
{
    QEventLoop espera;
    QTimer::singleShot(ms, &espera, &QEventLoop::quit);
    // A local event loop keeps the window painting and timers running during the wait. User input
    // is held back, so a second click cannot start another run inside this one.
    espera.exec(QEventLoop::ExcludeUserInputEvents);
}

QString ConsoleNotaRules::digestDaAutoridade(const QString &erro)
{
    const QLatin1String frase("difere do digVal de processamento");
    const qsizetype p = erro.indexOf(frase);
    // The phrase has 33 characters; 34 also skips the separator after it, leaving the digest.
    // Without the phrase the result is empty.
    return p < 0 ? QString() : erro.mid(p + 34).trimmed();
}

QString ConsoleNotaRules::digestDoLote(const QString &lote)
{
    const qsizetype abre = lote.indexOf(QLatin1String("<DigestValue>"));
    const qsizetype fecha = lote.indexOf(QLatin1String("</DigestValue>"));
    // The opening tag has 13 characters. A missing closing tag gives -1, which is below abre and
    // so also returns empty. With several notes in the batch, the first digest is the one read.
    return abre < 0 || fecha < abre ? QString() : lote.mid(abre + 13, fecha - abre - 13);
}

// ---- keys sent without an answer ----------------------------------------------------------------

QString ConsoleNotaRules::chavePendente() const
{
    // Looks under the note's present number. Once novoNumeroParaContingencia has changed it, the
    // first key is no longer found here, though its row is still waiting. A null NCP_SIT means
    // unsettled.
    TransactionGuard leitura(m_db);
    FbStatement st(leitura.transaction(), QStringLiteral("select NCP_CHA from NFCECHAVEPENDENTE where NCP_NFS = :NFS "
                                                         "and NCP_NRO = :NRO and NCP_SIT is null"));
    st.setParam(QStringLiteral("NFS"), texto("NFS_COD").toInt());
    st.setParam(QStringLiteral("NRO"), texto("NFS_NRO").toInt());
    st.execute();
    return st.next() ? st.value(0).toString().trimmed() : QString();
}

void ConsoleNotaRules::registraChavePendente(const QString &chave, const QString &assinada)
{
    TransactionGuard guarda(m_db);
    // Matching on the key makes a repeated send renew its row instead of adding another. The
    // method commits on its own, so the key is on record whatever becomes of the sending.
    FbStatement st(
        guarda.transaction(),
        QStringLiteral("update or insert into NFCECHAVEPENDENTE (NCP_NFS, NCP_CHA, NCP_NRO, NCP_DTH, NCP_NFE) "
                       "values (:NFS, :CHA, :NRO, current_timestamp, :NFE) matching (NCP_CHA)"));
    st.setParam(QStringLiteral("NFS"), texto("NFS_COD").toInt());
    st.setParam(QStringLiteral("CHA"), chave);
    st.setParam(QStringLiteral("NRO"), numeroDaChave(chave));
    st.setParam(QStringLiteral("NFE"), assinada);
    st.execute();
    guarda.commit();
}

QString ConsoleNotaRules::notaAssinadaPendente() const
{
    TransactionGuard leitura(m_db);
    // Rows without the signed XML are passed over, and of several the oldest is taken.
    FbStatement st(leitura.transaction(),
                   QStringLiteral("select NCP_NFE from NFCECHAVEPENDENTE where NCP_NFS = :NFS and NCP_NRO = :NRO "
                                  "and NCP_SIT is null and NCP_NFE is not null order by NCP_DTH"));
    st.setParam(QStringLiteral("NFS"), texto("NFS_COD").toInt());
    st.setParam(QStringLiteral("NRO"), texto("NFS_NRO").toInt());
    st.execute();
    return st.next() ? st.value(0).toString() : QString();
}

bool ConsoleNotaRules::retomaAssinadaPendente(const QString &aviso)
{
    const QString assinada = notaAssinadaPendente();
    if (assinada.isEmpty())
        return false;
    // The signed XML is sent again as it was, so the authority sees the same key and not a second
    // note for the same sale. The row's key is taken from that XML to keep the two in step.
    m_xmlNFe = assinada;
    m_reenvioAssinada = true;
    m_cdsNota.Edit();
    m_cdsNota.FieldByName(QStringLiteral("NFS_CHA"))->SetAsString(nfce::GetChaveIdInfNFe(assinada));
    m_cdsNota.Post();
    mostra(aviso);
    return true;
}

void ConsoleNotaRules::liberaChavePendente(FbTransaction &t)
{
    // Only the keys of the number the authority just answered for: a first key the note left
    // under another number still waits to be settled.
    FbStatement st(
        t, QStringLiteral("delete from NFCECHAVEPENDENTE where NCP_NFS = :NFS and NCP_NRO = :NRO and NCP_SIT is null"));
    // Settled rows, those with NCP_SIT filled, are left in place.
    st.setParam(QStringLiteral("NFS"), texto("NFS_COD").toInt());
    st.setParam(QStringLiteral("NRO"), texto("NFS_NRO").toInt());
    st.execute();
}

int ConsoleNotaRules::numeroDaChave(const QString &chave)
{
    // In the 44-digit access key the number follows 25 digits of state, month, CNPJ, model and
    // series: "000000123" there gives 123. A key that ends before that point gives 0.
    return chave.mid(25, 9).toInt();
}

// True means the note may go out in contingency, with a new number or with its own; false means it
// must be left, with the reason in m_ocorrencias. For example, a pending key of number 123 in a
// series standing at 130 moves the note to 131.
bool ConsoleNotaRules::novoNumeroParaContingencia(dodedadorezevSoap *nuvem)
{
    // A note already under form 2 keeps its number: its contingency key may be printed.
    if (texto("NFS_TGN") == QLatin1String("2"))
        return true;
    const QString chave = chavePendente();
    // With no unanswered key the present number cannot be standing at the authority through this
    // note, so it is kept.
    if (chave.isEmpty())
        return true;
    // The key sent may have been authorised with its answer lost: the same number under a
    // contingency key would then stand twice (the authority refuses it as a duplicate). The note
    // takes the series' next number in one transaction while its first key stays kept, so no
    // number is lost and none stands twice; the first key is settled once the authority answers.
    const QString nota = notaAtual();
    const int codigo = texto("NFS_COD").toInt();
    int numero = 0;
    {
        TransactionGuard guarda(m_db);
        FbTransaction &t = guarda.transaction();
        // A series numbered by the cloud is brought in step first, as before a note is inserted.
        TDocumentoFiscal documento(t, nuvem);
        documento.Sistema = tipoSistema::tsPDV;
        documento.CodigoDocumento = texto("DOF_COD").toInt();
        if (!documento.AtualizaNumeroAtual()) {
            m_ocorrencias << nota + QStringLiteral("\nNúmero da %1 em contingência não obtido.").arg(m_modelo.nome);
            return false;
        }
        // Raised first and read afterwards: the update holds the series' row until the commit, so
        // another till cannot draw the same number in between.
        FbStatement serie(t, QStringLiteral("update DOCUMENTOFISCAL set DOF_NRA = coalesce(DOF_NRA, 0) + 1 "
                                            "where DOF_COD = (select NFS_DOF from NOTAFISCAL where NFS_COD = :NFS)"));
        serie.setParam(QStringLiteral("NFS"), codigo);
        serie.execute();
        FbStatement le(
            t, QStringLiteral("select DOF_NRA from DOCUMENTOFISCAL where DOF_COD = (select NFS_DOF from NOTAFISCAL "
                              "where NFS_COD = :NFS)"));
        le.setParam(QStringLiteral("NFS"), codigo);
        le.execute();
        numero = le.next() ? le.value(0).toInt() : 0;
        le.close();
        FbStatement usado(t, QStringLiteral("select count(*) from NOTAFISCAL where NFS_NRO = :NRO and NFS_DOF = "
                                            "(select NFS_DOF from NOTAFISCAL where NFS_COD = :NFS)"));
        usado.setParam(QStringLiteral("NRO"), numero);
        usado.setParam(QStringLiteral("NFS"), codigo);
        usado.execute();
        // A missing series reads as 0 and is refused before the count is looked at.
        const bool livre = numero > 0 && usado.next() && usado.value(0).toInt() == 0;
        usado.close();
        // Leaving without the commit also gives up the step of DOF_NRA, so the series does not
        // skip a number.
        if (!livre) {
            m_ocorrencias << nota + QStringLiteral("\nNúmero da Nota Fiscal já Cadastrado!");
            return false;
        }
        // Still the number of the key sent, still not issued: another till may have got there.
        FbStatement nf(t, QStringLiteral("update NOTAFISCAL set NFS_NRO = :NOVO, NFS_CHA = null where NFS_COD = :NFS "
                                         "and NFS_NRO = :NRO and NFS_STS in ('1', '2') and NFS_TGN = '1'"));
        nf.setParam(QStringLiteral("NOVO"), numero);
        nf.setParam(QStringLiteral("NFS"), codigo);
        nf.setParam(QStringLiteral("NRO"), numeroDaChave(chave));
        nf.execute();
        // Zero rows means the number, status or form no longer matches what this run read.
        if (nf.rowsAffected() != 1) {
            m_ocorrencias << nota + QStringLiteral("\nA nota foi alterada em outro caixa; consulte-a de novo.");
            return false;
        }
        guarda.commit();
    }
    // The row follows only after the commit, so it never shows a number that was not stored. The
    // old key is emptied with it, as it belongs to the old number.
    m_cdsNota.Edit();
    m_cdsNota.FieldByName(QStringLiteral("NFS_NRO"))->SetAsInteger(numero);
    m_cdsNota.FieldByName(QStringLiteral("NFS_CHA"))->Clear();
    m_cdsNota.Post();
    mostra(
        QStringLiteral("<--- %1 em contingência com o número %2 (a chave %3 será consultada quando a SEFAZ responder)")
            .arg(m_modelo.nome)
            .arg(numero)
            .arg(chave));
    return true;
}

void ConsoleNotaRules::resolveChave(const QString &chave, const QString &situacao, const QString &protocolo,
                                    const QString &resposta, const QString &mensagem)
{
    TransactionGuard guarda(m_db);
    // The condition on NCP_SIT lets the first settlement stand: a second one for the same key
    // changes no row, though its message is still shown.
    FbStatement st(guarda.transaction(),
                   QStringLiteral("update NFCECHAVEPENDENTE set NCP_SIT = :SIT, NCP_PTC = :PTC, NCP_XML = :XML "
                                  "where NCP_CHA = :CHA and NCP_SIT is null"));
    st.setParam(QStringLiteral("SIT"), situacao);
    // An empty protocol is stored as null, not as empty text.
    st.setParam(QStringLiteral("PTC"), protocolo.isEmpty() ? QVariant() : QVariant(protocolo));
    st.setParam(QStringLiteral("XML"), resposta);
    st.setParam(QStringLiteral("CHA"), chave);
    st.execute();
    guarda.commit();
    mostra(mensagem);
}
