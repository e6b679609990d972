/*
 * Keeps a note's correction letters through their life: typed and stored with status '1', sent
 * through the NF-e component, then marked '2' with protocol and signed XML. Abre loads the rows
 * and puts the state back to Navegando, and the methods that write to the database end by calling
 * it, so the last letter in m_cartas is the one the buttons, the sending and the printing work on.
 * Inclui and Altera change just the state; Grava decides from it between insert and update.
 * Replies and files pass through the small text helpers at the top, which turn whatever can't be
 * read into empty text or code 0.
 */
#include <fiscal/notas/movnotafiscalcce_rules.h>
#include <platform/relogio.h>

#include <fiscal/email/envioemail.h>
#include <fiscal/notas/emailnfe.h>
#include <fiscal/notas/nfe.h>

#include <cloud/envioxmlcloud.h>
#include <core/check.h>
#include <core/dm.h>
#include <core/dm_fiscalconfig.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/messages.h>
#include <core/sistema.h>
#include <core/textutils.h>
#include <core/transactionguard.h>
#include <kit/nfce/zovnfceutils.h>
#include <kit/nfe/zovnfe.h>
#include <platform/pdverror.h>

#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QXmlStreamReader>

namespace {

// Column order of the print dataset. CarregaXmlCCe walks this list twice, once to create the
// fields and once to build the record, so a name added here lands in the same position in both. A
// name gets a value when it also stands left of the "=" in the mapping file.
const QStringList &cceCamposImpressao()
{
    static const QStringList campos = {QStringLiteral("versao1"),
                                       QStringLiteral("evento_versao"),
                                       QStringLiteral("infEvento_Id1"),
                                       QStringLiteral("infEvento_cOrgao1"),
                                       QStringLiteral("infEvento_tpAmb1"),
                                       QStringLiteral("CNPJ"),
                                       QStringLiteral("infEvento_chNFe1"),
                                       QStringLiteral("dhEvento"),
                                       QStringLiteral("infEvento_tpEvento1"),
                                       QStringLiteral("infEvento_nSeqEvento1"),
                                       QStringLiteral("verEvento"),
                                       QStringLiteral("versao2"),
                                       QStringLiteral("descEvento"),
                                       QStringLiteral("xCorrecao"),
                                       QStringLiteral("xCondUso"),
                                       QStringLiteral("Algorithm1"),
                                       QStringLiteral("SignatureMethod_Algorithm"),
                                       QStringLiteral("URI"),
                                       QStringLiteral("Algorithm2"),
                                       QStringLiteral("DigestValue"),
                                       QStringLiteral("SignatureValue"),
                                       QStringLiteral("X509Certificate"),
                                       QStringLiteral("retEvento_versao"),
                                       QStringLiteral("infEvento_Id2"),
                                       QStringLiteral("infEvento_tpAmb2"),
                                       QStringLiteral("verAplic"),
                                       QStringLiteral("infEvento_cOrgao2"),
                                       QStringLiteral("cStat"),
                                       QStringLiteral("xMotivo"),
                                       QStringLiteral("infEvento_chNFe2"),
                                       QStringLiteral("infEvento_tpEvento2"),
                                       QStringLiteral("infEvento_nSeqEvento2"),
                                       QStringLiteral("CPFDest"),
                                       QStringLiteral("emailDest"),
                                       QStringLiteral("dhRegEvento"),
                                       QStringLiteral("nProt"),
                                       QStringLiteral("CNPJDest")};
    return campos;
}

// A file that can't be opened and an empty one both give empty text: registraAceita then finds no
// accepted letter, and the mapping gives no paths.
QString cceLe(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The reply part of a letter (retEvento) and a child of its infEvento.
QString cceRetorno(const QString &tag, const QString &xml)
{
    // A processed letter holds two infEvento, the one sent and the one answered, so the search
    // starts at retEvento. In a reply such as retEnvEvento with its own cStat 128 and an inner
    // retEvento with cStat 135, the result is 135. Without a retEvento the first infEvento of the
    // whole text is used.
    const qsizetype r = xml.indexOf(QLatin1String("<retEvento"));
    const QString parte = r < 0 ? xml : xml.mid(r);
    const qsizetype i = parte.indexOf(QLatin1String("<infEvento"));
    return i < 0 ? QString() : nfce::GetValorTag(tag, parte.mid(i)).trimmed();
}

// Text that isn't a number gives 0, which cceAceita refuses, so a missing or garbled cStat counts
// as a letter not accepted.
int cceCodigo(const QString &t)
{
    bool ok = false;
    const int n = t.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// The one test for acceptance, shared by the fresh reply and the kept file; both paths must agree,
// or a letter refused on sending could later be recorded as accepted.
bool cceAceita(int cStat)
{
    return cStat == 135 || cStat == 128;
}

// Every value of the letter's XML by its path of element names ending in the mapping's path;
// "@name" as the last step reads an attribute. The first match wins.
QMap<QString, QString> cceValores(const QString &xml, const QList<QPair<QString, QStringList>> &mapa)
{
    QMap<QString, QString> valores;
    QXmlStreamReader r(xml);
    QStringList pilha;
    // Compares from the end of both lists, so a mapping path may leave out the outer elements:
    // "infEvento/cStat" fits procEventoNFe/retEvento/infEvento/cStat. An empty path fits anywhere,
    // which lets a lone "@name" take the first element that has that attribute.
    const auto confere = [&](const QStringList &caminho, const QStringList &atual) {
        if (caminho.size() > atual.size())
            return false;
        for (qsizetype i = 0; i < caminho.size(); ++i)
            if (caminho.at(caminho.size() - 1 - i) != atual.at(atual.size() - 1 - i))
                return false;
        return true;
    };
    // The loop also ends at malformed XML; the values found up to there are kept and returned.
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            pilha << r.name().toString();
            const QXmlStreamAttributes atributos = r.attributes();
            for (const auto &[campo, caminho] : mapa) {
                if (valores.contains(campo) || caminho.isEmpty())
                    continue;
                // Attributes exist just on the start element, so they are read here, after the
                // element's own name is on the stack. The "@" step is cut off before the elements
                // are compared.
                if (caminho.constLast().startsWith(QLatin1Char('@'))) {
                    const QStringList elementos = caminho.mid(0, caminho.size() - 1);
                    if (confere(elementos, pilha) && atributos.hasAttribute(caminho.constLast().mid(1)))
                        valores.insert(campo, atributos.value(caminho.constLast().mid(1)).toString());
                }
            }
        } else if (r.isCharacters() && !r.isWhitespace()) {
            // Whitespace between tags was skipped by the condition above; otherwise the
            // indentation after an outer element could be taken as its first value and shut out
            // the real one.
            for (const auto &[campo, caminho] : mapa)
                if (!valores.contains(campo) && !caminho.isEmpty() && !caminho.constLast().startsWith(QLatin1Char('@'))
                    && confere(caminho, pilha))
                    valores.insert(campo, r.text().toString());
        } else if (r.isEndElement() && !pilha.isEmpty()) {
            // The stack must shrink with each closing tag, or later siblings would be compared as
            // if nested inside earlier ones.
            pilha.removeLast();
        }
    }
    return valores;
}

} // namespace

// The functions stored here hold the data module by reference and run later, so it must outlive
// the returned object and the rules that keep it. A component of another type leaves componente
// null, which Envia checks before sending.
CCeServicos CCeServicos::doModulo(TFrmDM &dm)
{
    CCeServicos s;
    s.componente = dynamic_cast<nfe::TzovNFe *>(dm.zovNFe());
    s.nfe = dm.NFe();
    s.pastaXmlDestinatario = dm.Sistema().GetPathDataSistemaXMLDestinatario();
    s.pastaDados = dm.Sistema().GetPathDataSistema();
    s.configura = [&dm](int NFS_DOF, const QString &NFS_PTC) {
        if (!dynamic_cast<NfeComponent *>(dm.zovNFe()) || !dynamic_cast<NfeComponent *>(dm.zovNFCe()))
            PDV_SERVICO_AUSENTE("componente da NF-e");
        QString cnpj, uf;
        {
            // The block closes this transaction before LoadConfig works on the same connection.
            // The left join still returns the issuer when its city is missing, with an empty
            // state.
            FbTransaction t(dm.Conexao(), true, true);
            FbStatement st(t, QStringLiteral("select DOF_INF, MUN_EST from DOCUMENTOFISCAL left join MUNICIPIO on "
                                             "MUN_COD = DOF_MUN where DOF_COD = ?"));
            st.setParam(0, NFS_DOF);
            st.execute();
            if (st.next()) {
                cnpj = st.value(0).toString().trimmed();
                uf = st.value(1).toString().trimmed();
            }
            st.close();
            t.commit();
        }
        FiscalNoteConfig config(dm.Sistema(), dm.Conexao(), dm.QryPropriedade(),
                                *dynamic_cast<NfeComponent *>(dm.zovNFe()),
                                *dynamic_cast<NfeComponent *>(dm.zovNFCe()));
        // A refusal is shown here, so Envia stops on false without a message of its own.
        const LoadConfigResult r = config.LoadConfig(QString::number(NFS_DOF), cnpj, uf, NFS_PTC);
        if (!r) {
            Messages::error(r.message());
            return false;
        }
        return true;
    };
    s.enviaCloud = [&dm](int NFS_COD) {
        TEnvioXmlCloud(dm)
            .SetXML(TEnvioXmlCloud::TStatus::stsCCE, NFS_COD,
                    Propriedades(dm.QryPropriedade()).inteiro(QStringLiteral("PRS_AAMB")));
    };
    s.enviaEmail = [&dm](int NFS_COD, const std::function<void(const QString &)> &status) {
        if (!dm.Email())
            PDV_SERVICO_AUSENTE("e-mail");
        auto *c = dynamic_cast<NfeComponent *>(dm.zovNFe());
        if (!c)
            PDV_SERVICO_AUSENTE("componente da NF-e");
        // When the e-mail settings don't pass this check, the letter is simply not mailed; Envia
        // carries on to its closing message.
        if (!dm.Email()->VerificaConfEmailINI(dm.Sistema(), Propriedades(dm.QryPropriedade()).texto(QStringLiteral("PRS_ESM")),
                                              dm.QryAcesso(), dm.QryPesGeral()))
            return;
        TEmailNfe::EnviaEmailCCE(dm.Conexao(), dm.QryPropriedade(), dm.Sistema(), *c, NFS_COD, status, false);
    };
    return s;
}

TMovNotaFiscalCCeRules::TMovNotaFiscalCCeRules(FbDatabase &conexao, const TClientDataSet &propriedade,
                                               CCeServicos servicos, int NFS_COD, QObject *parent)
    : QObject(parent), m_db(conexao), m_prop(propriedade), m_servicos(std::move(servicos)), m_nfs(NFS_COD)
{
}

TMovNotaFiscalCCeRules::~TMovNotaFiscalCCeRules() = default;

// Rereads everything from the database and drops any edit in progress. Pointers got from Atual()
// before this call are invalid after it, because the list they point into is cleared.
void TMovNotaFiscalCCeRules::Abre()
{
    m_cartas.clear();
    m_estado = Estado::Navegando;
    FbTransaction t(m_db, true, true);
    {
        FbStatement st(
            t, QStringLiteral("select NFS_CHA, NFS_DOF, MUN_EST, NFS_PTC from NOTAFISCAL left join DOCUMENTOFISCAL "
                              "on DOF_COD = NFS_DOF left join MUNICIPIO on MUN_COD = DOF_MUN "
                              "where NFS_COD = ?"));
        st.setParam(0, m_nfs);
        st.execute();
        if (st.next()) {
            m_chave = st.value(0).toString().trimmed();
            m_dof = st.value(1).toInt();
            m_uf = st.value(2).toString().trimmed();
            m_ptc = st.value(3).toString().trimmed();
        }
        st.close();
    }
    // Ordering by NFC_EVT makes the last element the highest event number, which Atual(), the
    // limit in Inclui and the buttons count on.
    FbStatement st(t, QStringLiteral("select NFC_EVT, NFC_STS, NFC_PTC, NFC_TEX, NFC_XML from NOTAFISCALCCE "
                                     "where NFC_NFS = ? order by NFC_EVT"));
    st.setParam(0, m_nfs);
    st.execute();
    while (st.next()) {
        Carta c;
        c.evt = st.value(0).toInt();
        c.sts = st.value(1).toString().trimmed();
        c.ptc = st.value(2).toString().trimmed();
        c.tex = st.value(3).toString();
        c.xml = st.value(4).toString();
        m_cartas << c;
    }
    st.close();
    t.commit();
}

// Takes the settings' state first, then the state of the note's own document as read by Abre.
// "-03:00" stands in when there is no lookup object or it gives nothing.
QString TMovNotaFiscalCCeRules::Fuso() const
{
    // The branch's state, as the settings row names it.
    const QString uf = Propriedades(m_prop).texto(QStringLiteral("MUN_EST"));
    const QString f = m_servicos.nfe ? m_servicos.nfe->GetFuso(uf.isEmpty() ? m_uf : uf) : QString();
    return f.isEmpty() ? QStringLiteral("-03:00") : f;
}

// Works out the buttons from the state, the last letter and the text, without changing anything.
// With 14 characters typed after trimming, grava is false and the count reads "14 caracteres
// digitados."; at 15 it turns true. The upper limit is not shown here, it comes as a refusal from
// Grava.
TMovNotaFiscalCCeRules::Botoes TMovNotaFiscalCCeRules::botoes(const QString &texto) const
{
    Botoes b;
    const bool navegando = m_estado == Estado::Navegando;
    const Carta *c = Atual();
    b.panelCCe = !navegando;
    b.situacao = !m_cartas.isEmpty() || !navegando;
    b.inclui = navegando;
    // Status '1' marks a letter not yet accepted; once it is '2', changing or deleting it would
    // part the table from what was registered.
    b.altera = b.exclui = navegando && c && c->sts == QLatin1String("1");
    b.grava = !navegando && texto.trimmed().size() >= 15;
    b.envia = navegando && c;
    // One button serves both ends: it stays enabled for any current letter, and the caption tells
    // whether F9 sends or prints.
    b.legendaEnvia = c && c->sts != QLatin1String("1") ? QStringLiteral("F9-Imprime") : QStringLiteral("F9-Envia");
    b.contagem = QString::number(texto.trimmed().size()) + QStringLiteral(" caracteres digitados.");
    return b;
}

Result<QString> TMovNotaFiscalCCeRules::Inclui()
{
    const Carta *c = Atual();
    // Tests the highest event number, not the count of rows: after letter 20, still at status '1',
    // is deleted, the last is 19 and a new one is allowed again. A refusal leaves the state
    // untouched.
    if (c && c->evt >= kMaximoCartas)
        return Failure(QStringLiteral("Você atingiu o número máximo de 20 correções!"));
    m_estado = Estado::Incluindo;
    return c ? c->tex : QString();
}

void TMovNotaFiscalCCeRules::Altera()
{
    if (Atual() && Atual()->sts == QLatin1String("1"))
        m_estado = Estado::Alterando;
}

void TMovNotaFiscalCCeRules::Cancela()
{
    m_estado = Estado::Navegando;
}

QString TMovNotaFiscalCCeRules::TextoGravado(const QString &texto)
{
    QString t = texto;
    // The pair goes first; replacing the single characters before it would turn one Windows line
    // break into two blanks. "a\r\nb" becomes "a b".
    t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return LimpaTexto(t);
}

// Limits are tested on the trimmed text as typed, before TextoGravado: 15 and 1000 characters
// pass, 14 and 1001 are refused. A refusal keeps the state, so the user can go on typing; success
// reloads and returns to Navegando.
Result<bool> TMovNotaFiscalCCeRules::Grava(const QString &texto)
{
    const qsizetype n = texto.trimmed().size();
    if (n < 15)
        return Failure(QStringLiteral("Você Deve Informar no Mínimo 15 Caracteres!"));
    if (n > 1000)
        return Failure(QStringLiteral("Você Deve Informar no Máximo 1000 Caracteres!"));
    const QString gravado = TextoGravado(texto);
    TransactionGuard g(m_db);
    if (m_estado == Estado::Incluindo) {
        int evt = 0;
        {
            // The number is taken in the same transaction as the insert. No letters gives 1,
            // letters 1 to 3 give 4, and if an unsent 3 was deleted, 3 is used again.
            FbStatement st(g.transaction(),
                           QStringLiteral("select coalesce(max(NFC_EVT), 0) + 1 from NOTAFISCALCCE where NFC_NFS = ?"));
            st.setParam(0, m_nfs);
            st.execute();
            evt = st.next() ? st.value(0).toInt() : 1;
            st.close();
        }
        FbStatement st(g.transaction(), QStringLiteral("insert into NOTAFISCALCCE (NFC_NFS, NFC_EVT, NFC_STS, NFC_TEX) "
                                                       "values (?, ?, '1', ?)"));
        st.setParam(0, m_nfs);
        st.setParam(1, evt);
        st.setParam(2, gravado);
        st.execute();
        st.close();
    } else if (m_estado == Estado::Alterando && Atual()) {
        // The status in the condition protects a letter accepted from elsewhere since it was read:
        // the update then matches no row and the registered text stays.
        FbStatement st(g.transaction(), QStringLiteral("update NOTAFISCALCCE set NFC_TEX = ? where NFC_NFS = ? and "
                                                       "NFC_EVT = ? and NFC_STS = '1'"));
        st.setParam(0, gravado);
        st.setParam(1, m_nfs);
        st.setParam(2, Atual()->evt);
        st.execute();
        st.close();
    }
    g.commit();
    Abre();
    return true;
}

// Does nothing unless the last letter is still at status '1'. The delete repeats that condition,
// so a letter accepted meanwhile survives, and the reload shows how it stands.
void TMovNotaFiscalCCeRules::Exclui()
{
    const Carta *c = Atual();
    if (!c || c->sts != QLatin1String("1"))
        return;
    TransactionGuard g(m_db);
    FbStatement st(g.transaction(),
                   QStringLiteral("delete from NOTAFISCALCCE where NFC_NFS = ? and NFC_EVT = ? and NFC_STS = '1'"));
    st.setParam(0, m_nfs);
    st.setParam(1, c->evt);
    st.execute();
    st.close();
    g.commit();
    Abre();
}

// The event number in the name keeps the letters of one note apart: letter 3 gives the note's key
// followed by "_CCe_3.xml". Envia looks for this same name to recover an earlier send.
QString TMovNotaFiscalCCeRules::arquivoRenomeado(int evt) const
{
    return QDir(m_servicos.pastaXmlDestinatario)
        .filePath(m_chave + QStringLiteral("_CCe_") + QString::number(evt) + QStringLiteral(".xml"));
}

bool TMovNotaFiscalCCeRules::registraAceita(int evt, const QString &arquivo)
{
    // Two copies on purpose: the one cleaned by RemoveInvalidoXml is used to read the status and
    // protocol, the raw one is stored.
    const QString bruto = cceLe(arquivo);
    const QString xml = m_servicos.nfe ? m_servicos.nfe->RemoveInvalidoXml(bruto) : bruto;
    if (xml.isEmpty() || !cceAceita(cceCodigo(cceRetorno(QStringLiteral("cStat"), xml))))
        return false;
    TransactionGuard g(m_db);
    FbStatement st(g.transaction(), QStringLiteral("update NOTAFISCALCCE set NFC_PTC = ?, NFC_STS = '2', NFC_XML = ? "
                                                   "where NFC_NFS = ? and NFC_EVT = ?"));
    st.setParam(0, cceRetorno(QStringLiteral("nProt"), xml));
    // The letter as signed: a character changed after signing breaks its signature.
    st.setParam(1, bruto);
    st.setParam(2, m_nfs);
    st.setParam(3, evt);
    st.execute();
    st.close();
    g.commit();
    return true;
}

// Works on a letter at status '1' while nothing is being edited, and returns silently otherwise.
// The order is recovery from a kept reply, configuration, sending, keeping the file, recording,
// and last the cloud and e-mail copies. A refused letter keeps status '1', so it can be corrected
// and sent again.
void TMovNotaFiscalCCeRules::Envia(const QString &fuso)
{
    const Carta *c = Atual();
    if (!c || c->sts != QLatin1String("1") || m_estado != Estado::Navegando)
        return;
    // Copied because Abre clears the list that c points into, while the event number and text are
    // still needed afterwards.
    const Carta carta = *c;
    const QString renomeado = arquivoRenomeado(carta.evt);
    // An accepted letter whose recording failed: its kept reply records it, a resend would be a duplicate.
    if (QFileInfo::exists(renomeado) && registraAceita(carta.evt, renomeado)) {
        Abre();
        const QString xml = cceLe(renomeado);
        mostra(QString());
        Messages::information(cceRetorno(QStringLiteral("cStat"), xml) + QStringLiteral(" - ")
                              + cceRetorno(QStringLiteral("xMotivo"), xml));
        return;
    }
    // Checked after the recovery above, which needs neither the component nor its configuration.
    if (!m_servicos.componente)
        PDV_SERVICO_AUSENTE("componente da NF-e");
    if (m_servicos.configura && !m_servicos.configura(m_dof, m_ptc))
        return;
    mostra(QStringLiteral("Montando a Carta de Correção Eletrônica"));
    mostra(QStringLiteral("Enviando a Carta de Correção Eletrônica"));
    // The time is sent without an offset; the offset goes separately as fuso, so the two must
    // belong to the same zone.
    const QDateTime agora = Relogio::agora();
    QString resposta;
    try {
        resposta = m_servicos.componente->EnviarCCe(m_chave, carta.tex.trimmed(),
                                                    agora.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")),
                                                    m_chave.left(2), QStringLiteral("1"), carta.evt, fuso);
    } catch (...) {
        // Clears the progress text before the error travels on to the caller, or the screen would
        // keep saying that the letter is being sent.
        mostra(QString());
        throw;
    }
    const QString mmXML = m_servicos.nfe ? m_servicos.nfe->RemoveInvalidoXml(resposta) : resposta;
    // The component's file name has no event number, so it is renamed to the letter's own. This
    // happens before the database is touched: if recording fails, the next F9 finds the file and
    // records it without sending again.
    const QString processada = QDir(m_servicos.pastaXmlDestinatario).filePath(m_chave + QStringLiteral("-cce.xml"));
    if (QFileInfo::exists(processada) && !QFileInfo::exists(renomeado))
        QFile::rename(processada, renomeado);
    const int cStat = cceCodigo(cceRetorno(QStringLiteral("cStat"), mmXML));
    const QString linha = QString::number(cStat) + QStringLiteral(" - ") + cceRetorno(QStringLiteral("xMotivo"), mmXML);
    mostra(QString());
    if (!cceAceita(cStat)) {
        Messages::error(linha);
        return;
    }
    {
        const QString bruto = cceLe(renomeado);
        TransactionGuard g(m_db);
        FbStatement st(g.transaction(), QStringLiteral("update NOTAFISCALCCE set NFC_PTC = ?, NFC_STS = '2', "
                                                       "NFC_XML = ? where NFC_NFS = ? and NFC_EVT = ?"));
        // The protocol comes from the reply in memory, while the XML comes from the renamed file,
        // which holds the letter together with its answer.
        st.setParam(0, cceRetorno(QStringLiteral("nProt"), mmXML));
        // Stored as signed, byte for byte: the copy printed, mailed and exported must still verify.
        st.setParam(1, bruto);
        st.setParam(2, m_nfs);
        st.setParam(3, carta.evt);
        st.execute();
        st.close();
        g.commit();
    }
    // Reloading now makes the letter show as accepted and printable even if the steps below fail.
    Abre();
    // The letter is recorded: the copies after it may fail without undoing it.
    try {
        // A cloud failure goes just to the log, while an e-mail failure is shown to the user;
        // neither stops the closing message with the reply's code and reason.
        if (m_servicos.enviaCloud)
            m_servicos.enviaCloud(m_nfs);
    } catch (const std::exception &) {
        qWarning("Carta de correção da nota %d não enviada à nuvem: %s", m_nfs, qPrintable(errorText()));
    }
    if (m_servicos.enviaEmail) {
        try {
            m_servicos.enviaEmail(m_nfs, [this](const QString &t) { mostra(t); });
        } catch (const std::exception &) {
            Messages::caughtError();
        }
    }
    mostra(QString());
    Messages::information(linha);
}

bool TMovNotaFiscalCCeRules::CarregaXmlCCe()
{
    // The dataset is rebuilt before any check, so an early return leaves it open, with its columns
    // and no record, ready for a print without data.
    m_cdsCCe.Close();
    m_cdsCCe.ClearFields();
    for (const QString &c : cceCamposImpressao())
        m_cdsCCe.AddField(c, ftString, 1000);
    m_cdsCCe.CreateDataSet();
    const QString mapa = QDir(m_servicos.pastaDados).filePath(QStringLiteral("XmlToCds.xtr"));
    const Carta *c = Atual();
    if (!QFileInfo::exists(mapa)) {
        Messages::information(QStringLiteral("Arquivo XmlToCds.xtr Não Encontrado, Favor Verificar!"));
        return false;
    }
    if (!c)
        return true;
    // A third file name, the key plus "-cce-3.xml" for letter 3, distinct from the component's
    // "-cce.xml" and the kept "_CCe_3.xml", so printing doesn't overwrite either of them.
    const QString arquivo =
        QDir(m_servicos.pastaXmlDestinatario)
            .filePath(m_chave + QStringLiteral("-cce-") + QString::number(c->evt) + QStringLiteral(".xml"));
    QDir().mkpath(m_servicos.pastaXmlDestinatario);
    // Whole or not at all: a kill while writing never leaves half a copy to print from.
    QSaveFile f(arquivo);
    const QByteArray bytes = c->xml.toUtf8();
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        qWarning().noquote() << "CC-e: cópia não gravada em" << arquivo << f.errorString();
    // One line per field: "field=element/element/...[/@attribute]".
    QList<QPair<QString, QStringList>> caminhos;
    for (const QString &linha : cceLe(mapa).split(QLatin1Char('\n'))) {
        // Lines without "=" or with nothing before it are skipped.
        // "nProt=retEvento/infEvento/nProt" gives the field nProt and a path of three steps;
        // trimming also removes the carriage return of a Windows line end, which would otherwise
        // stick to the last step.
        const qsizetype igual = linha.indexOf(QLatin1Char('='));
        if (igual <= 0)
            continue;
        caminhos << qMakePair(linha.left(igual).trimmed(),
                              linha.mid(igual + 1).trimmed().split(QLatin1Char('/'), Qt::SkipEmptyParts));
    }
    const QMap<QString, QString> valores = cceValores(cceLe(arquivo), caminhos);
    QVariantList linha;
    // Goes through the field list and not the map, so a value missing from the XML becomes an
    // empty column and the rest keep their positions.
    for (const QString &campo : cceCamposImpressao())
        linha << valores.value(campo);
    m_cdsCCe.AppendRecord(linha);
    return true;
}
