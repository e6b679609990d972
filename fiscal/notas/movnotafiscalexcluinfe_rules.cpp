/*
 * Cancels, inutiliza or unlinks an electronic note and records the result. Confirma drives it all:
 * question, checks, component preparation, an optional situation query, the request to the
 * authority, then one transaction over the note and its sale link. The request comes before that
 * transaction, so a refusal never reaches it. Replies travel in m_xmlNFe and m_protocolo, which
 * the request methods fill and Confirma stores. If a cancellation throws or returns certain codes,
 * the event logs in the recipient XML folder are searched and the document is rebuilt from them. A
 * small adapter per model lets the same rules serve NF-e and NFC-e.
 */
#include <fiscal/notas/movnotafiscalexcluinfe_rules.h>
#include <platform/relogio.h>

#include <fiscal/notas/certificado.h>
#include <fiscal/notas/nfe.h>
#include <fiscal/paf/movregistrospafecf_rules.h>

#include <core/check.h>
#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/dm_fiscalconfig.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/messages.h>
#include <core/sistema.h>
#include <core/sqlcomando.h>
#include <core/textutils.h>
#include <core/transactionguard.h>
#include <kit/nfce/zovnfce.h>
#include <kit/nfce/zovnfceutils.h>
#include <kit/nfe/zovnfe.h>
#include <platform/pdverror.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace {

// A child of the first `pai` element, whatever attributes its start tag carries.
QString excNfeFilho(const QString &pai, const QString &tag, const QString &xml)
{
    // The search is for "<" plus the name without the closing bracket, so "infEvento" also finds
    // <infEvento Id="...">. The text is cut at the start only: the result is the first `tag` from
    // there on, or empty when `pai` isn't found.
    const qsizetype i = xml.indexOf(QLatin1Char('<') + pai);
    return i < 0 ? QString() : nfce::GetValorTag(tag, xml.mid(i)).trimmed();
}

// Gives 0 for empty or non-numeric text, and 0 is on none of the lists of accepted codes; " 135 "
// gives 135.
int excNfeCodigo(const QString &texto)
{
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// A file that can't be opened reads as empty text, which the log search then passes over because
// no key matches in it.
QString excNfeLe(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Creates the folder when needed, replaces an existing file and throws on failure, so a caller
// that can go on without the file has to catch.
void excNfeEscreve(const QString &caminho, const QString &texto)
{
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(texto.toUtf8()) < 0)
        throw PdvError(QStringLiteral("Não foi possível gravar o arquivo ") + caminho);
}

// Used for replies found in the logs and for the rebuilt document. CancelaNota and Confirma keep
// their own lists for direct replies, so a change here doesn't reach them.
bool excNfeAceito(int cStat)
{
    return cStat == 101 || cStat == 135 || cStat == 128;
}

// Adapts the NF-e component to the interface the rules use. It borrows the component, which must
// outlive it.
class ComponenteNFe : public ComponenteCancelamento {
public:
    explicit ComponenteNFe(nfe::TzovNFe &c) : m_c(c) {}
    QString Modelo() const override { return QStringLiteral("55"); }
    QString ConsultarNF(const QString &chave) override { return m_c.ConsultarNF(chave); }
    QString InutilizarNF(const QString &ano, const QString &cnpj, const QString &serie, const QString &numero,
                         const QString &justificativa) override
    {
        // The number goes in twice, as the first and the last of the range, so just this one note
        // is covered.
        return m_c.InutilizarNF(QString(), ano, cnpj, Modelo(), serie, numero, numero, justificativa);
    }
    QString CancelarNF(const QString &chave, const QString &protocolo, const QString &justificativa,
                       const QDateTime &agora, const QString &fuso) override
    {
        // The time is sent as local time without an offset, for example 2024-05-03T14:07:09, and
        // the zone travels separately in `fuso`.
        return m_c.CancelarNFeEvento(chave, protocolo, justificativa,
                                     agora.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")), 1, fuso,
                                     QStringLiteral("1"));
    }
    void GerarXMLCancelamentoDestinatario(const QString &chave, const QString &pedido, const QString &retorno,
                                          const QString &salvarComo) override
    {
        m_c.GerarXMLCancelamentoDestinatario(chave, pedido, retorno, salvarComo);
    }

private:
    nfe::TzovNFe &m_c;
};

// The NFC-e counterpart: the same calls, but another date format for the cancellation and the
// certificate's own expiry date on offer.
class ComponenteNFCe : public ComponenteCancelamento {
public:
    explicit ComponenteNFCe(nfce::TzovNFCe &c) : m_c(c) {}
    QString Modelo() const override { return QStringLiteral("65"); }
    QString ConsultarNF(const QString &chave) override { return m_c.ConsultarNF(chave); }
    QString InutilizarNF(const QString &ano, const QString &cnpj, const QString &serie, const QString &numero,
                         const QString &justificativa) override
    {
        return m_c.InutilizarNF(QString(), ano, cnpj, Modelo(), serie, numero, numero, justificativa);
    }
    // The program's short date and time; the component converts it.
    QString CancelarNF(const QString &chave, const QString &protocolo, const QString &justificativa,
                       const QDateTime &agora, const QString &fuso) override
    {
        return m_c.CancelarNF(chave, protocolo, justificativa, agora.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), 1,
                              fuso, QStringLiteral("1"));
    }
    void GerarXMLCancelamentoDestinatario(const QString &chave, const QString &pedido, const QString &retorno,
                                          const QString &salvarComo) override
    {
        m_c.GerarXMLCancelamentoDestinatario(chave, pedido, retorno, salvarComo);
    }
    QDate VencimentoCertificado() override { return m_c.GetVencimentoCertificado().date(); }

private:
    nfce::TzovNFCe &m_c;
};

} // namespace

ComponenteCancelamento::~ComponenteCancelamento() = default;

// The shared pointer owns the adapter, not the component behind it.
std::shared_ptr<ComponenteCancelamento> ComponenteCancelamento::nfe(nfe::TzovNFe &componente)
{
    return std::make_shared<ComponenteNFe>(componente);
}

std::shared_ptr<ComponenteCancelamento> ComponenteCancelamento::nfce(nfce::TzovNFCe &componente)
{
    return std::make_shared<ComponenteNFCe>(componente);
}

// Gathers what the rules need from the data module for one model. `componente` stays empty when
// the module has no component of the right type; Confirma reports that, so the dialog can still
// open.
ExcluiNfeServicos ExcluiNfeServicos::doModulo(TFrmDM &dm, const QString &modelo)
{
    ExcluiNfeServicos s;
    const bool nfce = modelo == QLatin1String("65");
    auto *cNfe = dynamic_cast<nfe::TzovNFe *>(dm.zovNFe());
    auto *cNfce = dynamic_cast<nfce::TzovNFCe *>(dm.zovNFCe());
    if (nfce && cNfce)
        s.componente = ComponenteCancelamento::nfce(*cNfce);
    else if (!nfce && cNfe)
        s.componente = ComponenteCancelamento::nfe(*cNfe);
    s.nfe = dm.NFe();
    s.pastaXmlDestinatario = dm.Sistema().GetPathDataSistemaXMLDestinatario();
    s.pastaErroXml = dm.Sistema().GetPathDataSistemaErroXML();
    // The lambda keeps a reference to the data module and bare component pointers, so the services
    // must not outlive the module.
    s.preparaComponente = [&dm, nfce, cNfe, cNfce](const NotaCancelamento &n, bool desvincula,
                                                   const std::function<void(const QString &)> &lbl) {
        // Unlinking an NFC-e talks to nobody.
        if (nfce && desvincula)
            return true;
        // FiscalNoteConfig takes both components by reference, so both must exist whichever model
        // is being handled; the last test adds the concrete type that this model needs.
        if (!dynamic_cast<NfeComponent *>(dm.zovNFe()) || !dynamic_cast<NfeComponent *>(dm.zovNFCe())
            || (nfce ? !cNfce : !cNfe))
            PDV_SERVICO_AUSENTE("componente da nota fiscal eletrônica");
        if (!dm.Certificado() || !dm.NFe())
            PDV_SERVICO_AUSENTE("certificado digital");
        FiscalNoteConfig config(dm.Sistema(), dm.Conexao(), dm.QryPropriedade(),
                                *dynamic_cast<NfeComponent *>(dm.zovNFe()),
                                *dynamic_cast<NfeComponent *>(dm.zovNFCe()));
        // The configuration is loaded for the note's own fiscal document, state and protocol, and
        // has to be in place before the certificate and the service are checked.
        const LoadConfigResult r = config.LoadConfig(QString::number(n.NFS_DOF), n.DOF_INF, n.DOF_EST, n.NFS_PTC);
        if (!r) {
            Messages::error(r.message());
            return false;
        }
        const Propriedades prop(dm.QryPropriedade());
        const int forma = prop.inteiro(nfce ? QStringLiteral("PRS_CFEM") : QStringLiteral("PRS_AFEN"));
        NfeComponent &c = nfce ? static_cast<NfeComponent &>(*cNfce) : static_cast<NfeComponent &>(*cNfe);
        QDate validade = n.DOF_DTV;
        // For an NFC-e, an expiry that is missing or not later than 30/12/1899, the zero day of
        // Delphi dates, counts as not filled in, and the date is read from the certificate itself.
        if (nfce && (!validade.isValid() || validade <= QDate(1899, 12, 30)))
            validade = cNfce->GetVencimentoCertificado().date();
        if (!dm.Certificado()->VerificaCertificado(c, dm.Conexao(), forma, n.NFS_DOF, validade, n.DOF_TPC))
            return false;
        // Unlinking an NF-e stops after the configuration and the certificate; the service status
        // matters just when a request will be sent.
        if (desvincula)
            return true;
        return nfce ? dm.NFe()->VerificaStatusNFCE(dm.Conexao(), *cNfce, forma, dm.QryPropriedade(), lbl)
                    : dm.NFe()->VerificaStatusNFE(dm.Conexao(), *cNfe, forma, dm.QryPropriedade(), lbl);
    };
    return s;
}

// Loads the note at once, so opcoes() and Fuso() can be called straight after construction.
TMovNotaFiscalExcluiNfeRules::TMovNotaFiscalExcluiNfeRules(FbDatabase &conexao, const TClientDataSet &propriedade,
                                                           ExcluiNfeServicos servicos, int NFS_COD, QObject *parent)
    : QObject(parent), m_db(conexao), m_prop(propriedade), m_servicos(std::move(servicos))
{
    m_nota.NFS_COD = NFS_COD;
    Recarrega();
}

TMovNotaFiscalExcluiNfeRules::~TMovNotaFiscalExcluiNfeRules() = default;

void TMovNotaFiscalExcluiNfeRules::Recarrega()
{
    const int cod = m_nota.NFS_COD;
    // Everything but the code is reset first. If the row is gone, `existe` is false and no value
    // of the earlier load survives.
    m_nota = NotaCancelamento();
    m_nota.NFS_COD = cod;
    FbTransaction t(m_db, true, true);
    // The left joins keep the note's row when it has no fiscal document, municipality or sale;
    // those fields then come back null, and desvinculaVenda relies on an invalid MOV_DTF to stop.
    FbStatement st(
        t, QStringLiteral("select NFS_DOF, NFS_ORI, NFS_MOV, NFS_STS, NFS_SIT, NFS_CHA, NFS_PTC, NFS_NRO, NFS_SER, "
                          "NFS_MOD, NFS_DTE, DOF_INF, MUN_EST, DOF_TPC, DOF_DTV, MOV_DTF, MOV_PEF, MOV_MCF "
                          "from NOTAFISCAL left join DOCUMENTOFISCAL on DOF_COD = NFS_DOF "
                          "left join MUNICIPIO on MUN_COD = DOF_MUN left join MOVIMENTO on MOV_COD = NFS_MOV "
                          "where NFS_COD = ?"));
    st.setParam(0, cod);
    st.execute();
    if (st.next()) {
        m_nota.existe = true;
        m_nota.NFS_DOF = st.value(0).toInt();
        m_nota.NFS_ORI = st.value(1).toInt();
        m_nota.NFS_MOV = st.value(2).toInt();
        // Status and situation are compared with exact strings such as "1" and "A", so padding
        // blanks have to go.
        m_nota.NFS_STS = st.value(3).toString().trimmed();
        m_nota.NFS_SIT = st.value(4).toString().trimmed();
        m_nota.NFS_CHA = st.value(5).toString().trimmed();
        m_nota.NFS_PTC = st.value(6).toString().trimmed();
        m_nota.NFS_NRO = st.value(7).toString().trimmed();
        m_nota.NFS_SER = st.value(8).toString().trimmed();
        m_nota.NFS_MOD = st.value(9).toString().trimmed();
        m_nota.NFS_DTE = st.value(10).toDate();
        m_nota.DOF_INF = st.value(11).toString().trimmed();
        m_nota.DOF_EST = st.value(12).toString().trimmed();
        m_nota.DOF_TPC = st.value(13).toInt();
        m_nota.DOF_DTV = st.value(14).toDate();
        m_nota.MOV_DTF = st.value(15).toDate();
        m_nota.MOV_PEF = st.value(16).toString().trimmed();
        m_nota.MOV_MCF = st.value(17).toString().trimmed();
    }
    st.close();
    t.commit();
}

// Works out what the dialog offers from status, situation and origin. Status "1" turns the annul
// choice into an inutilização and changes its default text; both default texts are longer than the
// 15 characters Confirma asks for.
TMovNotaFiscalExcluiNfeRules::Opcoes TMovNotaFiscalExcluiNfeRules::opcoes() const
{
    Opcoes o;
    const bool digitacao = m_nota.NFS_STS == QLatin1String("1");
    o.justificativa =
        digitacao ? QStringLiteral("NOTA FISCAL INUTILIZADA") : QStringLiteral("CANCELAMENTO DA NOTA FISCAL");
    o.legendaAnula = digitacao ? QStringLiteral("Inutiliza a Nota Fiscal") : QStringLiteral("Cancela Nota Fiscal");
    o.legendaDesvincula = QStringLiteral("Desvincula Pedido de Venda / Venda / Transferência");
    const bool ativa = m_nota.NFS_SIT == QLatin1String("A");
    if (EhNFCe()) {
        // Origin 3 on an NFC-e opens both choices whatever the situation. For other origins
        // annulling needs an active note and unlinking an origin above 1.
        if (m_nota.NFS_ORI == 3) {
            o.anulaHabilitado = o.desvinculaHabilitado = true;
            o.legendaDesvincula = QStringLiteral("Desvincula Devolução de Venda");
        } else {
            o.anulaHabilitado = ativa;
            o.desvinculaHabilitado = m_nota.NFS_ORI > 1;
        }
        o.desvinculaSelecionado = false;
    } else {
        // For an NF-e the two choices exclude each other through status "7". Status "7" with
        // origin 2 offers unlinking alone and preselects it; an active note with status "3" offers
        // annulling alone.
        o.anulaHabilitado = m_nota.NFS_STS != QLatin1String("7") && ativa;
        o.desvinculaHabilitado = m_nota.NFS_STS == QLatin1String("7") && m_nota.NFS_ORI > 1;
        o.desvinculaSelecionado = o.desvinculaHabilitado;
    }
    return o;
}

// Falls back to "-03:00" when there is no service or it has no zone for the state, so the field
// never starts empty.
QString TMovNotaFiscalExcluiNfeRules::Fuso() const
{
    const QString f = m_servicos.nfe ? m_servicos.nfe->GetFuso(m_nota.DOF_EST) : QString();
    return f.isEmpty() ? QStringLiteral("-03:00") : f;
}

QDateTime TMovNotaFiscalExcluiNfeRules::DataHoraRecebimento(const QString &dhRecbto)
{
    // Keeps the digits and cuts them at the seconds, which drops the offset without converting:
    // "2024-05-03T14:07:09-03:00" becomes 20240503140709. Text that is too short gives an invalid
    // date, and Confirma stores null for it.
    return QDateTime::fromString(SomenteNumeros(dhRecbto).left(14), QStringLiteral("yyyyMMddHHmmss"));
}

// Returns Nada when it stopped before asking the authority, Fecha when the situation query gave an
// answer it can't go on from, Abandonado when the request wasn't accepted, and Ok after the
// commit. Missing services and database errors come out as exceptions.
TMovNotaFiscalExcluiNfeRules::Fim TMovNotaFiscalExcluiNfeRules::Confirma(bool desvincula, const QString &justificativa,
                                                                         const QString &fuso)
{
    // Cleared first, so the notice about a sale from an earlier try can't show up after this one.
    m_vendaSemNota = 0;
    // The note may have changed since the dialog opened, so the decisions below use a fresh copy.
    Recarrega();
    if (!m_nota.existe)
        return Fim::Nada;
    const QString sts = m_nota.NFS_STS;
    mostra(QString());
    const QString pergunta = desvincula                  ? QStringLiteral("Deseja Desvincular a Nota Fiscal?")
                             : sts == QLatin1String("1") ? QStringLiteral("Deseja Inutilizar a Nota Fiscal?")
                                                         : QStringLiteral("Deseja Cancelar a Nota Fiscal?");
    if (!Messages::confirm(pergunta))
        return Fim::Nada;
    // True leads to a cancellation and false to an inutilização. The status gives the first
    // answer, and the situation query below may change it.
    bool cancela = true;
    if (sts == QLatin1String("3"))
        cancela = true;
    else if (sts == QLatin1String("1"))
        cancela = false;
    // Counted after trimming, so 14 letters and a blank are refused. The check applies to
    // unlinking as well.
    if (justificativa.trimmed().size() < 15) {
        Messages::information(QStringLiteral("Favor informar a justificativa com no mínimo 15 caracteres!"));
        return Fim::Nada;
    }
    if (!m_servicos.componente)
        PDV_SERVICO_AUSENTE("componente da nota fiscal eletrônica");
    // The preparation shows its own message when it refuses, so nothing is added here. Without a
    // preparation function the step is skipped.
    if (m_servicos.preparaComponente
        && !m_servicos.preparaComponente(m_nota, desvincula, [this](const QString &t) { mostra(t); }))
        return Fim::Nada;

    // The situation query: a note not known as authorised may be so at the authority.
    QString protocoloConsulta;
    // Status "2" and "6" are queried, and so is an NFC-e past status "1" that has no protocol:
    // with status "3" and an empty NFS_PTC it is queried, with a protocol it isn't.
    const bool consulta = (!desvincula && sts == QLatin1String("2")) || sts == QLatin1String("6")
                          || (EhNFCe() && m_nota.NFS_PTC.isEmpty() && excNfeCodigo(sts) > 1);
    if (consulta && !desvincula) {
        m_xmlNFe.clear();
        m_xmlNFe = m_servicos.nfe
                       ? m_servicos.nfe->RemoveInvalidoXml(m_servicos.componente->ConsultarNF(m_nota.NFS_CHA))
                       : m_servicos.componente->ConsultarNF(m_nota.NFS_CHA);
        const int cStat = excNfeCodigo(nfce::GetValorTag(QStringLiteral("cStat"), m_xmlNFe));
        const QString xMotivo = nfce::GetValorTag(QStringLiteral("xMotivo"), m_xmlNFe).trimmed();
        const QString nProt = nfce::GetValorTag(QStringLiteral("nProt"), m_xmlNFe).trimmed();
        const QString dhRecbto = nfce::GetValorTag(QStringLiteral("dhRecbto"), m_xmlNFe).trimmed();
        // Only an authorisation's protocol counts: a denial carries one too.
        if (!nProt.isEmpty() && (cStat == 100 || cStat == 150)) {
            // The protocol gets its own transaction and is committed before the cancellation is
            // tried, so it is kept even if that request then fails.
            TransactionGuard g(m_db);
            const QDateTime recebido = DataHoraRecebimento(dhRecbto);
            Sql::executa(g.transaction(),
                         QStringLiteral("update NOTAFISCAL set NFS_PTC = ?, NFS_DHD = ? where NFS_COD = ?"),
                         {nProt, recebido.isValid() ? QVariant(recebido) : QVariant(), m_nota.NFS_COD});
            g.commit();
            // The copy in memory must follow the update, because the note isn't read again before
            // the request.
            m_nota.NFS_PTC = nProt;
            protocoloConsulta = nProt;
            cancela = true;
        } else if (cStat == 217) {
            // With this code the number is given up through an inutilização instead of a
            // cancellation.
            cancela = false;
        } else {
            Messages::error(QString::number(cStat) + QStringLiteral("  ") + xMotivo);
            return Fim::Fecha;
        }
    } else if (consulta && EhNFCe()) {
        // NFC-e unlinking asks nothing of the authority.
    }

    // Holds the new status for the note: "5" after an inutilização, "4" after a cancellation, and
    // empty when neither request was made.
    QString fragmento;
    bool inativa = false;
    QString xmc;
    if (!desvincula) {
        m_xmlNFe.clear();
        m_protocolo.clear();
        mostra(QString());
        bool anulou = false;
        if (!cancela || sts == QLatin1String("1")) {
            if (!InutilizaNota(justificativa))
                return Fim::Abandonado;
            fragmento = QStringLiteral("5");
            anulou = true;
        }
        // Status "2" and "6" get here with `cancela` still true, which means the query has just
        // confirmed a protocol. Status "3" goes straight to the cancellation.
        if (!anulou
            && ((cancela && (sts == QLatin1String("2") || sts == QLatin1String("6"))) || sts == QLatin1String("3"))) {
            const QString protocolo = protocoloConsulta.isEmpty() ? m_nota.NFS_PTC : protocoloConsulta;
            const int r = CancelaNota(protocolo, justificativa, fuso);
            // The recovery from the logs may hand back 0, 218 or 420; they aren't on this list, so
            // the note keeps its state.
            if (!(r == 101 || r == 128 || r == 135 || r == 151))
                return Fim::Abandonado;
            fragmento = QStringLiteral("4");
        }
        // Taken now because m_xmlNFe is shared: CancelaNota has replaced the raw reply with the
        // final document, and that is what gets stored.
        xmc = m_xmlNFe;
        inativa = true;
    }

    // Opened after the authority has answered. Status, digest, items and sale link are committed
    // together, and an exception before the commit leaves none of them changed.
    TransactionGuard g(m_db);
    FbTransaction &t = g.transaction();
    if (inativa) {
        if (!fragmento.isEmpty()) {
            gravaNotaFiscalNFe(t, QStringLiteral("NFE_XMC"), xmc);
            // NFS_MOV is nulled in the table while m_nota keeps the old sale number, which
            // desvinculaVenda and `venda` below still need.
            Sql::executa(t,
                         QStringLiteral("update NOTAFISCAL set NFS_SIT = 'I', NFS_STS = ?, NFS_PCC = ?, "
                                        "NFS_MOV = null where NFS_COD = ?"),
                         {fragmento, m_protocolo, m_nota.NFS_COD});
        } else {
            // No request was made, so the stored status stays as it is; the note just turns
            // inactive and loses its sale.
            Sql::executa(t, QStringLiteral("update NOTAFISCAL set NFS_SIT = 'I', NFS_MOV = null where NFS_COD = ?"),
                         {m_nota.NFS_COD});
        }
        // The PAF register checks the digest of the status now stored.
        PafDigestNota::RenovaNota(t, m_nota.NFS_COD);
        Sql::executa(t, QStringLiteral("update NOTAFISCALITENS set NFI_ETQ = 'N' where NFI_NFS = ?"), {m_nota.NFS_COD});
        // An NF-e frees the sale it came from. For an NFC-e the sale's rows are left alone here,
        // and the user is told about the sale instead.
        if (!EhNFCe() && (m_nota.NFS_ORI == 2 || m_nota.NFS_ORI == 3))
            desvinculaVenda(t);
    } else if (m_nota.NFS_ORI == 2 || m_nota.NFS_ORI == 3) {
        desvinculaVenda(t);
        Sql::executa(t, QStringLiteral("update NOTAFISCAL set NFS_MOV = null where NFS_COD = ?"), {m_nota.NFS_COD});
    }
    // Must be read before Recarrega, which brings back the null just written to NFS_MOV.
    const int venda = inativa && !fragmento.isEmpty() && EhNFCe() ? m_nota.NFS_MOV : 0;
    g.commit();
    // Set after the commit, so a failed commit leads to no notice.
    m_vendaSemNota = venda;
    mostra(QString());
    Recarrega();
    return Fim::Ok;
}

// Empty unless the last Confirma cancelled or inutilizou an NFC-e that had a sale; the dialog
// shows the text as it closes.
QString TMovNotaFiscalExcluiNfeRules::AvisoDaVenda() const
{
    if (m_vendaSemNota <= 0)
        return {};
    return QStringLiteral("A venda %1 continua registrada e os seus valores permanecem no caixa.\r"
                          "Cancele ou devolva a venda, se for o caso.")
        .arg(m_vendaSemNota);
}

// Clears the note number from the sale and its receivables. It works on the copy in memory, so it
// must run before the note is reloaded.
void TMovNotaFiscalExcluiNfeRules::desvinculaVenda(FbTransaction &t)
{
    // The sale's rows are found by date, PEF and MCF, so without a sale or its date there is no
    // key to update by.
    if (m_nota.NFS_MOV <= 0 || !m_nota.MOV_DTF.isValid())
        return;
    // RECEBER takes the two codes as numbers and MOVIMENTO takes them as text: "007" is sent as 7
    // here and as "007" in the next statement.
    Sql::executa(t,
                 QStringLiteral("update RECEBER set REC_NTF = null where REC_DTA = ? and REC_PER = ? and REC_MCX = ?"),
                 {m_nota.MOV_DTF, m_nota.MOV_PEF.toInt(), m_nota.MOV_MCF.toInt()});
    Sql::executa(
        t, QStringLiteral("update MOVIMENTO set MOV_NTF = null where MOV_DTF = ? and MOV_PEF = ? and MOV_MCF = ?"),
        {m_nota.MOV_DTF, m_nota.MOV_PEF, m_nota.MOV_MCF});
}

// Creates the note's row the first time and afterwards touches just the named column. A column
// name can't be a bound parameter, so it is put into the text; the value is bound.
void TMovNotaFiscalExcluiNfeRules::gravaNotaFiscalNFe(FbTransaction &t, const QString &coluna, const QString &valor)
{
    // Column names are this file's own.
    Sql::executa(t,
                 QStringLiteral("update or insert into NOTAFISCALNFE (NFE_NFS, %1) values (?, ?) matching (NFE_NFS)")
                     .arg(coluna),
                 {m_nota.NFS_COD, valor});
}

// Asks the authority to void the note's number and returns whether that may be recorded. The reply
// and its protocol are left in m_xmlNFe and m_protocolo for Confirma.
bool TMovNotaFiscalExcluiNfeRules::InutilizaNota(const QString &justificativa)
{
    mostra(QStringLiteral("---> Env. Inutilização"));
    QString resposta;
    try {
        // Goes through a number to lose leading zeros: "001" is sent as "1".
        const int serie = excNfeCodigo(m_nota.NFS_SER);
        // The year is the last two digits of the note's date, so 2024 goes out as "24".
        resposta =
            m_servicos.componente->InutilizarNF(m_nota.NFS_DTE.toString(QStringLiteral("yy")), m_nota.DOF_INF,
                                                QString::number(serie), m_nota.NFS_NRO, LimpaTexto(justificativa));
    } catch (...) {
        // Updates the status line and passes the exception on; the dialog shows it, and nothing
        // has been stored for this request.
        mostra(QStringLiteral("<--- Retorno apresentou Erros"));
        throw;
    }
    m_xmlNFe = m_servicos.nfe ? m_servicos.nfe->RemoveInvalidoXml(resposta) : resposta;
    mostra(QStringLiteral("<--- Retorno"));
    const QString cStatTexto = excNfeFilho(QStringLiteral("infInut"), QStringLiteral("cStat"), m_xmlNFe);
    const int cStat = excNfeCodigo(cStatTexto);
    const QString xMotivo = excNfeFilho(QStringLiteral("infInut"), QStringLiteral("xMotivo"), m_xmlNFe);
    m_protocolo = excNfeFilho(QStringLiteral("infInut"), QStringLiteral("nProt"), m_xmlNFe);
    const QString mensagem = cStatTexto + QStringLiteral(": ") + xMotivo;
    // 256 is on the accepted list below but not on this one, so the user sees its message and the
    // note is still recorded as voided.
    if (cStat != 102 && cStat != 563)
        Messages::warning(mensagem);
    return cStat == 102 || cStat == 256 || cStat == 563;
}

// Sends the cancellation event and returns the code to act on, or 0 when there is none. It handles
// its standard exceptions itself, so Confirma judges the number alone.
int TMovNotaFiscalExcluiNfeRules::CancelaNota(const QString &protocolo, const QString &justificativa,
                                              const QString &fuso)
{
    m_xmlNFe.clear();
    mostra(QStringLiteral("---> Cancelando NFe"));
    int resultado = 0;
    try {
        const QDateTime agora = Relogio::agora();
        m_xmlNFe = m_servicos.componente->CancelarNF(m_nota.NFS_CHA, protocolo, LimpaTexto(justificativa), agora, fuso);
        mostra(QStringLiteral("<--- Retorno"));
        // The result is read under infEvento because the batch envelope around it can carry a
        // cStat of its own.
        const QString cStatTexto = excNfeFilho(QStringLiteral("infEvento"), QStringLiteral("cStat"), m_xmlNFe);
        resultado = excNfeCodigo(cStatTexto);
        const QString xMotivo = excNfeFilho(QStringLiteral("infEvento"), QStringLiteral("xMotivo"), m_xmlNFe);
        m_protocolo = excNfeFilho(QStringLiteral("infEvento"), QStringLiteral("nProt"), m_xmlNFe);
        const QString mensagem = cStatTexto + QStringLiteral(": ") + xMotivo;
        // The protocol is already in m_protocolo here, so GravaXmlCancelamento is free to replace
        // m_xmlNFe with the complete document.
        if (resultado == 101 || resultado == 135 || resultado == 151 || resultado == 128)
            GravaXmlCancelamento();
        else if (resultado == 218 || resultado == 420 || resultado == 573)
            resultado = RecuperaXmlCancelamento(false);
        // `resultado` may now come from the logs, but `mensagem` still quotes the first reply. If
        // 573 came back and the logs gave 0, the warning shows the 573 text.
        if (!(resultado == 101 || resultado == 135 || resultado == 151 || resultado == 218 || resultado == 420
              || resultado == 128))
            Messages::warning(mensagem);
    } catch (const std::exception &) {
        // What was held of the reply goes to the error folder; the logs may still tell the outcome.
        try {
            // The copy has its own try block, so a full disk or a missing folder doesn't stop the
            // recovery below.
            excNfeEscreve(QDir(m_servicos.pastaErroXml).filePath(m_nota.NFS_NRO + QStringLiteral("-can.xml")),
                          m_xmlNFe);
        } catch (const std::exception &) {
            qWarning("Cópia da resposta do cancelamento não gravada");
        }
        // The component's own words first; the logs may still show the event was registered.
        Messages::caughtError();
        // The event may have been registered although its reply was lost. If the logs prove it,
        // the accepted code is returned and Confirma goes on; otherwise 0 makes it give up.
        try {
            resultado = RecuperaXmlCancelamento(true);
        } catch (const std::exception &) {
            Messages::caughtError();
            resultado = 0;
        }
    }
    return resultado;
}

// Finds the latest request and reply for this note's key among the event files. With `aceitos`
// set, replies without an accepted code are passed over. The result speaks for the reply alone, so
// `pedido` may still be empty on true.
bool TMovNotaFiscalExcluiNfeRules::procuraLogs(bool aceitos, QString &pedido, QString &retorno, QString &pathPedido,
                                               QString &pathRetorno) const
{
    const QDir pasta(m_servicos.pastaXmlDestinatario);
    QFileInfoList arquivos = pasta.entryInfoList({QStringLiteral("*.xml")}, QDir::Files);
    // Oldest first, so a later match replaces an earlier one.
    std::sort(arquivos.begin(), arquivos.end(), [](const QFileInfo &a, const QFileInfo &b) {
        // Equal times are settled by file name, so the same folder always gives the same choice.
        return a.lastModified() == b.lastModified() ? a.fileName() < b.fileName() : a.lastModified() < b.lastModified();
    });
    bool achouRetorno = false;
    for (const QFileInfo &f : arquivos) {
        const QString nome = f.fileName();
        if (nome.endsWith(QLatin1String("-caneve-ret.xml"))) {
            const QString xml = excNfeLe(f.absoluteFilePath());
            // Starts at the reply element so that the fields are not taken from what comes before
            // it. indexOf gives -1 when it is missing, and the maximum with 0 then keeps the whole
            // text.
            const QString ret = xml.mid(qMax<qsizetype>(0, xml.indexOf(QLatin1String("<retEvento"))));
            if (excNfeFilho(QStringLiteral("infEvento"), QStringLiteral("chNFe"), ret) != m_nota.NFS_CHA)
                continue;
            if (aceitos
                && !excNfeAceito(excNfeCodigo(excNfeFilho(QStringLiteral("infEvento"), QStringLiteral("cStat"), ret))))
                continue;
            retorno = xml;
            pathRetorno = f.absoluteFilePath();
            achouRetorno = true;
        } else if (nome.endsWith(QLatin1String("-caneve-env.xml"))) {
            const QString xml = excNfeLe(f.absoluteFilePath());
            const QString ev = xml.mid(qMax<qsizetype>(0, xml.indexOf(QLatin1String("<evento"))));
            if (excNfeFilho(QStringLiteral("infEvento"), QStringLiteral("chNFe"), ev) != m_nota.NFS_CHA)
                continue;
            // A request has no result code, so the key is the one test it has to pass.
            pedido = xml;
            pathPedido = f.absoluteFilePath();
        }
    }
    return achouRetorno;
}

// Commits on its own before Confirma opens its transaction, so the event files stay in the
// database even if the later update fails. NFE_CAN takes the reply and NFE_PCN the request.
void TMovNotaFiscalExcluiNfeRules::gravaLogs(const QString &pedido, const QString &retorno)
{
    TransactionGuard g(m_db);
    gravaNotaFiscalNFe(g.transaction(), QStringLiteral("NFE_CAN"), retorno);
    gravaNotaFiscalNFe(g.transaction(), QStringLiteral("NFE_PCN"), pedido);
    g.commit();
}

void TMovNotaFiscalExcluiNfeRules::GravaXmlCancelamento()
{
    QString pedido, retorno, pp, pr;
    // The code isn't filtered here, because the caller has just accepted the reply these files
    // belong to.
    procuraLogs(false, pedido, retorno, pp, pr);
    gravaLogs(pedido, retorno);
    // Replaces the bare reply with the document saved under the note's key, which Confirma then
    // stores in NFE_XMC.
    m_xmlNFe = excNfeLe(QDir(m_servicos.pastaXmlDestinatario).filePath(m_nota.NFS_CHA + QStringLiteral("-caneve.xml")));
}

// Rebuilds the cancellation document from saved request and reply, and returns the code found in
// it, or 0 when there is nothing to build from. After an exception just the folder is searched;
// after a reply code the copies in the database are tried first.
int TMovNotaFiscalExcluiNfeRules::RecuperaXmlCancelamento(bool aposErro)
{
    const QDir pasta(m_servicos.pastaXmlDestinatario);
    if (m_servicos.pastaXmlDestinatario.isEmpty() || !pasta.exists())
        return 0;
    QString pedido, retorno, pathPedido, pathRetorno;
    // Here a reply with an accepted code is required, since it has to prove that the cancellation
    // went through. A found pair is stored in the database as well.
    const auto procura = [&]() {
        if (!procuraLogs(true, pedido, retorno, pathPedido, pathRetorno)) {
            Messages::error(QStringLiteral("Não Foi Possível Encontrar o XML para Cancelamento!"));
            return false;
        }
        gravaLogs(pedido, retorno);
        return true;
    };
    if (aposErro) {
        if (!procura())
            return 0;
    } else {
        bool temLinha = false;
        {
            // The inner block ends this transaction before procura() may open another one to
            // write.
            FbTransaction t(m_db, true, true);
            FbStatement st(t, QStringLiteral("select NFE_CAN, NFE_PCN from NOTAFISCALNFE where NFE_NFS = ?"));
            st.setParam(0, m_nota.NFS_COD);
            st.execute();
            if (st.next()) {
                temLinha = true;
                retorno = st.value(0).toString();
                pedido = st.value(1).toString();
            }
            st.close();
            t.commit();
        }
        if (temLinha && !retorno.trimmed().isEmpty() && !pedido.trimmed().isEmpty()) {
            // The component works from files, so the stored pair is written back under the names
            // the log search also recognises.
            pathRetorno = pasta.filePath(m_nota.NFS_CHA + QStringLiteral("-caneve-ret.xml"));
            pathPedido = pasta.filePath(m_nota.NFS_CHA + QStringLiteral("-caneve-env.xml"));
            excNfeEscreve(pathRetorno, retorno);
            excNfeEscreve(pathPedido, pedido);
        } else if (temLinha) {
            if (!procura())
                return 0;
        }
    }
    const QString destino = pasta.filePath(m_nota.NFS_CHA + QStringLiteral("-can.xml"));
    // Joins request and reply into one file, which is read back below; the code comes from that
    // file and not from the separate logs.
    m_servicos.componente->GerarXMLCancelamentoDestinatario(m_nota.NFS_CHA, pathPedido, pathRetorno, destino);
    const QString arquivo = excNfeLe(destino);
    // The closing bracket is part of the search: <infEvento Id="..."> in the request doesn't
    // match, <infEvento> in the reply does. Without a match the text is taken from <retEvento
    // onwards.
    const qsizetype i = arquivo.indexOf(QLatin1String("<infEvento>"));
    const QString parteRetorno = i < 0 ? QString() : arquivo.mid(i + 1);
    // The reply part: the request's infEvento carries an Id and is passed over.
    const QString depois = parteRetorno.isEmpty()
                               ? arquivo.mid(qMax<qsizetype>(0, arquivo.indexOf(QLatin1String("<retEvento"))))
                               : parteRetorno;
    const int cStat = excNfeCodigo(nfce::GetValorTag(QStringLiteral("cStat"), depois));
    // The shared protocol and document change just for an accepted code. Any other code is
    // returned as it is, and the caller decides on it.
    if (excNfeAceito(cStat)) {
        m_protocolo = nfce::GetValorTag(QStringLiteral("nProt"), depois).trimmed();
        m_xmlNFe = arquivo;
    }
    return cStat;
}
