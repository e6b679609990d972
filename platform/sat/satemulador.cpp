// A SAT CF-e device as its maker's library presents it: sixteen C exports taking byte strings and
// answering a "|"-separated reply the library keeps. Built as the loadable library the SAT component
// binds by name; its memory is the file of SatEmuladorEstado.
#include "satemuladorcfe.h"
#include <platform/relogio.h>
#include "satemuladorestado.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonArray>
#include <QtCore/QRandomGenerator>
#include <QtCore/QRegularExpression>
#include <QtCore/QString>

// Answers each exported call along one path: the export builds a Dispositivo, which loads the
// stored memory, logs the call and takes a scripted entry if one fits, then hands its own rules to
// atende, which saves the memory and returns the reply. Sales and cancellations run in venda and
// cancelamento, which share the counter ultimoCFe and the record ultimaVenda. Between calls the
// process itself keeps only the bytes of the last reply, so one call affects the next through the
// saved memory alone. An export that bypassed atende would lose both its changes and its log
// entry.
#define SAT_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Owns the bytes behind the pointer last handed to the caller. The next export call replaces them,
// so a caller copies the reply before calling again and never frees it.
QByteArray g_resposta;

// A null argument becomes an empty string, so the checks further on treat it like an empty one.
// Arguments are read as UTF-8 whatever code page the replies use.
QString texto(const char *p)
{
    return p ? QString::fromUtf8(p) : QString();
}

// The device answers in its code page: single-byte unless its memory says UTF-8.
const char *devolve(const QJsonObject &estado, const QString &resposta)
{
    // The bytes go to the global, not to a local, because the returned pointer must outlive this
    // function.
    g_resposta = estado.value(QStringLiteral("utf8")).toBool() ? resposta.toUtf8() : resposta.toLatin1();
    return g_resposta.constData();
}

// Builds a reply in which position carries the meaning, so empty fields must stay in the list.
// Session 123 with "08000" and {"SAT em operação", "", ""} gives "123|08000|SAT em operação||".
// With no further fields the reply ends at the code, without a trailing bar.
QString campos(int sessao, const QString &codigo, const QStringList &resto)
{
    return QString::number(sessao) + QLatin1Char('|') + codigo + (resto.isEmpty() ? QString() : QLatin1Char('|') + resto.join(QLatin1Char('|')));
}

// Takes the first element of that name in the text, so a caller that wants one inside a certain
// group cuts the text there first. An element with attributes or with child elements does not
// match, and a missing element gives the same empty string as an empty one.
QString tag(const QString &xml, const QString &nome)
{
    const QRegularExpression re(QLatin1Char('<') + nome + QStringLiteral(">([^<]*)</") + nome + QLatin1Char('>'));
    return re.match(xml).captured(1);
}

// Drops punctuation, so a CNPJ typed with dots, slash and dash compares and pads like a bare one.
QString digitos(const QString &s)
{
    QString r;
    for (QChar c : s)
        if (c.isDigit())
            r += c;
    return r;
}

// Check digit of an access key. Weights run 2 to 9 from the rightmost digit and start again at 2.
// For "123" the sum is 3*2 + 2*3 + 1*4 = 16, 16 % 11 is 5, and the digit is 6.
int digitoModulo11(const QString &numero)
{
    int soma = 0, peso = 2;
    for (int i = numero.size() - 1; i >= 0; --i) {
        soma += numero.at(i).digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    // Remainders 0 and 1 would give 11 and 10, which do not fit one digit, so both become 0.
    const int dv = 11 - soma % 11;
    return dv >= 10 ? 0 : dv;
}

// One command in progress: the memory it loaded, its session number and the scripted entry it
// took, if any. Commands change the memory through estado(), and the changes reach the file only
// when atende runs.
class Dispositivo {
public:
    Dispositivo(const QString &comando, int sessao, const QStringList &argumentos)
        : m_comando(comando), m_sessao(sessao), m_estado(SatEmuladorEstado::le())
    {
        // The call is logged before any check, so refused and scripted calls show up too.
        // Arguments are stored as given, which is why the exports pass "***" in place of
        // activation codes.
        QJsonArray chamadas = m_estado.value(QStringLiteral("chamadas")).toArray();
        QJsonArray args;
        for (const QString &a : argumentos)
            args.append(a);
        chamadas.append(QJsonObject{{QStringLiteral("comando"), comando},
                                    {QStringLiteral("sessao"), sessao},
                                    {QStringLiteral("argumentos"), args}});
        // Keeps the log at its latest 50 calls: the 51st pushes out the oldest.
        while (chamadas.size() > 50)
            chamadas.removeFirst();
        m_estado[QStringLiteral("chamadas")] = chamadas;
        // Takes the first queued entry meant for this command or for "*" and removes it, so each
        // entry serves one call. Entries for other commands keep their place and order. The
        // shortened queue is saved by atende with the rest of the memory.
        QJsonArray fila = m_estado.value(QStringLiteral("roteiro")).toArray();
        for (int i = 0; i < fila.size(); ++i) {
            const QJsonObject e = fila.at(i).toObject();
            const QString c = e.value(QStringLiteral("comando")).toString();
            if (c == comando || c == QLatin1String("*")) {
                m_roteiro = e;
                fila.removeAt(i);
                break;
            }
        }
        m_estado[QStringLiteral("roteiro")] = fila;
    }

    // A scripted reply replaces the device's own; otherwise `responde` runs.
    template<typename F>
    const char *atende(F responde)
    {
        QString resposta;
        // With a scripted "resposta" the command's rules do not run at all: no sale is issued, no
        // code is changed and no session is stored. The log entry and the used-up script entry are
        // still saved. The mark {sessao} lets a script echo a number it cannot know beforehand.
        if (m_roteiro.contains(QStringLiteral("resposta"))) {
            resposta = m_roteiro.value(QStringLiteral("resposta")).toString();
            resposta.replace(QStringLiteral("{sessao}"), QString::number(m_sessao));
        } else {
            resposta = responde();
            // Stored before the session number is altered below, so a later query for this session
            // still finds the reply with its true number.
            guardaSessao(resposta);
            // Lets a script make the reply carry another session number while the command itself
            // runs normally. Only the part before the first bar changes: "123|08000|..." with
            // sessaoResposta 999 becomes "999|08000|...".
            if (m_roteiro.contains(QStringLiteral("sessaoResposta"))) {
                const int i = resposta.indexOf(QLatin1Char('|'));
                resposta = QString::number(m_roteiro.value(QStringLiteral("sessaoResposta")).toInt())
                           + (i < 0 ? QString() : resposta.mid(i));
            }
        }
        // The one place where the memory is written, after the command's changes and the session
        // record are in it.
        SatEmuladorEstado::grava(m_estado);
        return devolve(m_estado, resposta);
    }

    QString resposta(const QString &codigo, const QStringList &resto) const { return campos(m_sessao, codigo, resto); }

    // The codes every command with an activation code checks first, in the command's own range.
    QString recusa(const QString &ativacao, int base, bool exigeAtivado = true) const
    {
        // The first two digits name the command: base 6000 gives "06", so a wrong code is answered
        // "06001" and a device not yet activated "06002". An empty result means the command may go
        // on. The code is compared first, so a device without a stored code answers 001 to any
        // code that is not empty.
        const QString prefixo = QString::number(base / 1000).rightJustified(2, QLatin1Char('0'));
        if (ativacao != m_estado.value(QStringLiteral("codigoAtivacao")).toString())
            return resposta(prefixo + QStringLiteral("001"), {QStringLiteral("Código de ativação inválido"), QString(), QString()});
        if (exigeAtivado && !m_estado.value(QStringLiteral("ativado")).toBool())
            return resposta(prefixo + QStringLiteral("002"), {QStringLiteral("SAT ainda não ativado"), QString(), QString()});
        return {};
    }

    // Hands out a reference, not a copy: what a command sets here is what atende writes to the
    // file.
    QJsonObject &estado() { return m_estado; }
    int sessao() const { return m_sessao; }
    const QString &comando() const { return m_comando; }

private:
    void guardaSessao(const QString &resposta)
    {
        // Files the reply under the session number as text, replacing an earlier reply of the same
        // number. ConsultarNumeroSessao reads it back from here.
        QJsonObject sessoes = m_estado.value(QStringLiteral("sessoes")).toObject();
        sessoes[QString::number(m_sessao)] = resposta;
        // A device remembers a limited number of sessions.
        while (sessoes.size() > 100)
            sessoes.remove(sessoes.begin().key());
        m_estado[QStringLiteral("sessoes")] = sessoes;
        // Only sales and cancellations count as fiscal sessions, and their refusals are kept just
        // like their successes. ConsultarUltimaSessaoFiscal returns this text.
        if (m_comando == QLatin1String("EnviarDadosVenda") || m_comando == QLatin1String("CancelarUltimaVenda"))
            m_estado[QStringLiteral("ultimaSessaoFiscal")] = resposta;
    }

    QString m_comando;
    int m_sessao;
    QJsonObject m_estado;
    QJsonObject m_roteiro;
};

// Encodes the UTF-8 form of the document, so the document in a reply does not depend on the
// reply's own code page, and no bar inside it can split the fields.
QString base64(const QString &xml)
{
    return QString::fromLatin1(xml.toUtf8().toBase64());
}

// Removes a leading XML declaration and the blanks around it, because the callers test how the
// document starts. A declaration that is never closed stays in place, and the text then fails
// those tests.
QString semDeclaracao(QString xml)
{
    xml = xml.trimmed();
    if (xml.startsWith(QLatin1String("<?"))) {
        const int fim = xml.indexOf(QLatin1String("?>"));
        if (fim >= 0)
            xml = xml.mid(fim + 2).trimmed();
    }
    return xml;
}

// Pads with zeros on the left and never cuts, so 42 in 6 places is "000042". The access key relies
// on these fixed widths.
QString sequencia(int n, int casas)
{
    return QString::number(n).rightJustified(casas, QLatin1Char('0'));
}

QString dataHoraDispositivo(const QDateTime &agora)
{
    return agora.toString(QStringLiteral("yyyyMMddHHmmss"));
}

// The data version the device takes, as its status reports it ("00.07" is 0.07).
QString versaoLayout(const QJsonObject &estado)
{
    // A memory that names no layout stands for 0.07. Both the check of a sale and the operational
    // status take the version from here, so they agree.
    const QString v = estado.value(QStringLiteral("versaoLayout")).toString();
    return v.isEmpty() ? QStringLiteral("0.07") : v;
}

// Issues a sale: checks it, lets SatEmuladorCfe compute the amounts, adds the device's own fields,
// signs, and only then uses up a number. A refusal returns before ultimoCFe is changed, so refused
// sales leave no gap in the numbering.
QString venda(Dispositivo &d, const QString &dados)
{
    QJsonObject &estado = d.estado();
    QString xml = semDeclaracao(dados);
    if (!xml.startsWith(QLatin1String("<CFe")) || !xml.contains(QLatin1String("<infCFe")))
        return d.resposta(QStringLiteral("06010"), {QStringLiteral("1999"), QStringLiteral("Erro de validação do conteúdo."), QString(), QString()});
    // The signature of the software house must be there with content. It goes into the QR code
    // text, and its closing tag marks where assinaturaQRCODE is inserted later.
    if (tag(xml, QStringLiteral("signAC")).isEmpty())
        return d.resposta(QStringLiteral("06010"), {QStringLiteral("1222"), QStringLiteral("Erro de validação do conteúdo."), QString(), QString()});
    if (estado.value(QStringLiteral("bloqueado")).toBool())
        return d.resposta(QStringLiteral("06004"), {QStringLiteral("SAT bloqueado pelo contribuinte"), QString(), QString()});
    // What the device computes: a sale its rules refuse is not issued.
    const SatEmuladorCfe::Completo completo = SatEmuladorCfe::valores(xml, versaoLayout(estado));
    if (completo.erro != 0)
        return d.resposta(QStringLiteral("06010"), {QString::number(completo.erro), QStringLiteral("Erro de validação do conteúdo."),
                                                    QString(), QString()});
    // From here on the text is the computed document and no longer what the till sent. The key
    // must exist before either of the two signatures below is made.
    xml = SatEmuladorCfe::emitente(completo.xml, estado);
    SatEmuladorCfe::garanteChave(estado);

    const QDateTime agora = Relogio::agora();
    // Numbers run from 1 to 999999 and then start again: a last number of 0 gives 1, 41 gives 42,
    // and 999999 gives 1. The counter itself moves only after signing.
    const int nCFe = estado.value(QStringLiteral("ultimoCFe")).toInt() % 999999 + 1;
    // The lower bound of 100000 keeps the random part at six digits without padding.
    const int cNF = QRandomGenerator::global()->bounded(100000, 999999);
    const int serie = estado.value(QStringLiteral("numeroSerie")).toInt();
    const int cUF = estado.value(QStringLiteral("cUF")).toInt();
    // The search starts at the emit group because tag returns the first CNPJ it meets, and another
    // one may stand earlier in the document.
    const QString emitCNPJ = digitos(tag(xml.mid(xml.indexOf(QLatin1String("<emit>"))), QStringLiteral("CNPJ"))).rightJustified(14, QLatin1Char('0'));
    // Gives 43 digits: state 2, year and month 4, CNPJ 14, model 59, serial number 9, sale number
    // 6, random part 6. With the check digit that makes 44. cancelamento cuts the key at these
    // positions, so a changed width here has to be followed there.
    const QString corpo = sequencia(cUF, 2) + agora.toString(QStringLiteral("yyMM")) + emitCNPJ + QStringLiteral("59")
                          + sequencia(serie, 9) + sequencia(nCFe, 6) + sequencia(cNF, 6);
    const int cDV = digitoModulo11(corpo);
    const QString chave = QStringLiteral("CFe") + corpo + QString::number(cDV);

    // The device's parts of the issued document, around what the till sent.
    const QRegularExpression abre(QStringLiteral("<infCFe([^>]*)>"));
    // The version written on the issued document follows the attributes the till sent: 0.08 when
    // they mention it, 0.07 otherwise.
    const QString versao = abre.match(xml).captured(1).contains(QLatin1String("0.08")) ? QStringLiteral("0.08") : QStringLiteral("0.07");
    // The till's own attributes are kept through \1, which brings its leading blank along. The Id
    // is the full key with its "CFe" prefix, since the signature refers to the element by it.
    xml.replace(abre, QStringLiteral("<infCFe versao=\"") + versao + QStringLiteral("\"\\1 versaoSB=\"010000\" Id=\"") + chave + QStringLiteral("\">"));
    // Puts the device's identification ahead of what the till wrote in the ide group. Number,
    // random part, date and check digit must be the same values that formed the key.
    xml.replace(QStringLiteral("<ide>"), QStringLiteral("<ide><cUF>") + sequencia(cUF, 2) + QStringLiteral("</cUF><cNF>") + sequencia(cNF, 6)
                + QStringLiteral("</cNF><mod>59</mod><nserieSAT>") + sequencia(serie, 9) + QStringLiteral("</nserieSAT><nCFe>")
                + sequencia(nCFe, 6) + QStringLiteral("</nCFe><dEmi>") + agora.toString(QStringLiteral("yyyyMMdd"))
                + QStringLiteral("</dEmi><hEmi>") + agora.toString(QStringLiteral("HHmmss")) + QStringLiteral("</hEmi><cDV>")
                + QString::number(cDV) + QStringLiteral("</cDV><tpAmb>2</tpAmb>"));
    const QString dest = digitos(tag(xml.mid(qMax(0, xml.indexOf(QLatin1String("<dest")))), QStringLiteral("CPF")));
    // The text signed for the QR code: key without its "CFe" prefix, date and time, total,
    // customer's CPF and signAC, parted by bars. The CPF is empty for a sale without one, but its
    // bar stays.
    const QString qrcode = chave.mid(3) + QLatin1Char('|') + dataHoraDispositivo(agora) + QLatin1Char('|') + completo.vCFe
                           + QLatin1Char('|') + dest + QLatin1Char('|') + tag(xml, QStringLiteral("signAC"));
    xml.replace(QStringLiteral("</signAC>"), QStringLiteral("</signAC><assinaturaQRCODE>")
                                                 + SatEmuladorCfe::assinaturaQRCode(estado, qrcode)
                                                 + QStringLiteral("</assinaturaQRCODE>"));
    // Has to be the last change to the document, as the signature holds a digest of the infCFe
    // element.
    xml = SatEmuladorCfe::assina(xml, chave, estado);

    estado[QStringLiteral("ultimoCFe")] = nCFe;
    QJsonArray chaves = estado.value(QStringLiteral("chaves")).toArray();
    chaves.append(chave);
    estado[QStringLiteral("chaves")] = chaves;
    // All that a cancellation needs to know about the sale. A new sale replaces the record, so
    // only the latest one can be cancelled.
    estado[QStringLiteral("ultimaVenda")] = QJsonObject{{QStringLiteral("chave"), chave},
                                                        {QStringLiteral("emissao"), agora.toString(Qt::ISODate)},
                                                        {QStringLiteral("cancelada"), false}};
    // The reply reads session|06000|0000|message|||document|time|key|total|CPF|, with the document
    // in Base64. The two empty fields ahead of it hold its position.
    return d.resposta(QStringLiteral("06000"), {QStringLiteral("0000"), QStringLiteral("Emitido com sucesso + conteúdo notas."), QString(),
                                                QString(), base64(xml), dataHoraDispositivo(agora), chave,
                                                tag(xml, QStringLiteral("vCFe")), dest, QString()});
}

// Cancels the latest sale under a new number and key. The checks run from the sale to the
// document: right key, not yet cancelled, recent enough, right kind of XML. Each failure returns
// before the memory is touched.
QString cancelamento(Dispositivo &d, const QString &chave, const QString &dados)
{
    QJsonObject &estado = d.estado();
    QJsonObject ultima = estado.value(QStringLiteral("ultimaVenda")).toObject();
    if (ultima.isEmpty() || ultima.value(QStringLiteral("chave")).toString() != chave)
        return d.resposta(QStringLiteral("07007"), {QStringLiteral("1270"), QStringLiteral("Chave de acesso do CFe a ser cancelado inválido"), QString(), QString()});
    if (ultima.value(QStringLiteral("cancelada")).toBool())
        return d.resposta(QStringLiteral("07007"), {QStringLiteral("1218"), QStringLiteral("Chave de acesso do CF-e-SAT já consta como cancelado"), QString(), QString()});
    const QDateTime emissao = QDateTime::fromString(ultima.value(QStringLiteral("emissao")).toString(), Qt::ISODate);
    const QDateTime agora = Relogio::agora();
    // Exactly 30 minutes still passes: a sale of 10:00:00 can be cancelled at 10:30:00 but not at
    // 10:30:01.
    if (emissao.secsTo(agora) > 30 * 60)
        return d.resposta(QStringLiteral("07007"), {QStringLiteral("1412"), QStringLiteral("CFe de cancelamento não corresponde a um CFe emitido nos 30 minutos anteriores ao pedido de cancelamento"), QString(), QString()});
    QString xml = semDeclaracao(dados);
    if (!xml.startsWith(QLatin1String("<CFeCanc")))
        return d.resposta(QStringLiteral("07007"), {QStringLiteral("1999"), QStringLiteral("Erro não identificado"), QString(), QString()});

    const int nCFe = estado.value(QStringLiteral("ultimoCFe")).toInt() % 999999 + 1;
    // The cancellation's key is the sale's key with another sale number. The 31 characters from
    // position 3 run from state to serial number, the six from position 40 are the random part,
    // and positions 34 to 39 between them take the new number. The check digit is worked out anew.
    const QString corpo = chave.mid(3, 31) + sequencia(nCFe, 6) + chave.mid(40, 6);
    const int cDV = digitoModulo11(corpo);
    const QString novaChave = QStringLiteral("CFe") + corpo + QString::number(cDV);
    const QRegularExpression abre(QStringLiteral("<infCFe([^>]*)>"));
    xml.replace(abre, QStringLiteral("<infCFe versao=\"0.07\" Id=\"") + novaChave + QStringLiteral("\"\\1>"));
    // The fields are cut from the sale's key instead of the memory, so they match that key even if
    // the memory's serial number or state was changed since.
    xml.replace(QStringLiteral("<ide>"), QStringLiteral("<ide><cUF>") + chave.mid(3, 2) + QStringLiteral("</cUF><cNF>") + chave.mid(40, 6)
                + QStringLiteral("</cNF><mod>59</mod><nserieSAT>") + chave.mid(25, 9) + QStringLiteral("</nserieSAT><nCFe>")
                + sequencia(nCFe, 6) + QStringLiteral("</nCFe><dEmi>") + agora.toString(QStringLiteral("yyyyMMdd"))
                + QStringLiteral("</dEmi><hEmi>") + agora.toString(QStringLiteral("HHmmss")) + QStringLiteral("</hEmi><cDV>")
                + QString::number(cDV) + QStringLiteral("</cDV><tpAmb>2</tpAmb>"));
    estado[QStringLiteral("ultimoCFe")] = nCFe;
    // The record stays with its mark instead of being removed, so a second attempt is told the
    // sale is already cancelled, not that its key is unknown.
    ultima[QStringLiteral("cancelada")] = true;
    estado[QStringLiteral("ultimaVenda")] = ultima;
    return d.resposta(QStringLiteral("07000"), {QStringLiteral("0000"), QStringLiteral("Cupom cancelado com sucesso + conteúdo CF-e-SAT cancelado."),
                                                QString(), QString(), base64(xml), dataHoraDispositivo(agora), novaChave,
                                                QString(), QString(), QString()});
}

QString statusOperacional(Dispositivo &d)
{
    const QJsonObject &e = d.estado();
    const QDateTime agora = Relogio::agora();
    const QString ultimaChave = e.value(QStringLiteral("ultimaVenda")).toObject().value(QStringLiteral("chave")).toString();
    // Before the first sale the key fields hold 44 zeros, the length of a real key without its
    // "CFe" prefix.
    const QString lista = ultimaChave.isEmpty() ? QString(44, QLatin1Char('0')) : ultimaChave.mid(3);
    // The fields are read by position. Serial number, clock, layout version, keys and blocked
    // state come from the memory or the moment, while the network, battery and storage fields are
    // fixed texts.
    return d.resposta(QStringLiteral("10000"),
                      {QStringLiteral("Resposta com Sucesso."), QString(), QString(),
                       sequencia(e.value(QStringLiteral("numeroSerie")).toInt(), 9), QStringLiteral("DHCP"),
                       QStringLiteral("192.168.0.10"), QStringLiteral("00:11:22:33:44:55"), QStringLiteral("255.255.255.0"),
                       QStringLiteral("192.168.0.1"), QStringLiteral("8.8.8.8"), QStringLiteral("8.8.4.4"),
                       QStringLiteral("CONECTADO"), QStringLiteral("ALTO"), QStringLiteral("8 GB"), QStringLiteral("1 GB"),
                       dataHoraDispositivo(agora), QStringLiteral("01.00.00"), QStringLiteral("0") + versaoLayout(e), lista, lista, lista,
                       dataHoraDispositivo(agora), dataHoraDispositivo(agora), QStringLiteral("20150101000000"),
                       QStringLiteral("20300101000000"),
                       QString::number(e.value(QStringLiteral("bloqueado")).toBool() ? 2 : 0)});
}

} // namespace

SAT_EXPORT const char *AssociarAssinatura(int numeroSessao, const char *codigoDeAtivacao, const char *CNPJvalue, const char *assinaturaCNPJs)
{
    Dispositivo d(QStringLiteral("AssociarAssinatura"), numeroSessao, {QStringLiteral("***"), texto(CNPJvalue), texto(assinaturaCNPJs)});
    return d.atende([&] {
        const QString r = d.recusa(texto(codigoDeAtivacao), 13000);
        if (!r.isEmpty())
            return r;
        // Two CNPJs of 14 digits are expected in one string. Punctuation is ignored, so only the
        // 28 digits count.
        if (digitos(texto(CNPJvalue)).size() != 28)
            return d.resposta(QStringLiteral("13002"), {QStringLiteral("Erro de validação dos CNPJs"), QString(), QString()});
        d.estado()[QStringLiteral("signAC")] = texto(assinaturaCNPJs);
        return d.resposta(QStringLiteral("13000"), {QStringLiteral("Assinatura do AC Registrada"), QString(), QString()});
    });
}

SAT_EXPORT const char *AtivarSAT(int numeroSessao, int subComando, const char *codigoDeAtivacao, const char *CNPJ, int cUF)
{
    Dispositivo d(QStringLiteral("AtivarSAT"), numeroSessao,
                  {QString::number(subComando), QStringLiteral("***"), texto(CNPJ), QString::number(cUF)});
    // Does its own checks, as there is no stored activation code to compare with yet. An active
    // device refuses first, so a repeated activation cannot replace its code or CNPJ.
    return d.atende([&] {
        QJsonObject &e = d.estado();
        if (e.value(QStringLiteral("ativado")).toBool())
            return d.resposta(QStringLiteral("04003"), {QStringLiteral("SAT já ativado"), QString(), QString()});
        // The same minimum of 8 characters holds when TrocarCodigoDeAtivacao changes the code.
        if (texto(codigoDeAtivacao).size() < 8)
            return d.resposta(QStringLiteral("04001"), {QStringLiteral("Erro na criação do certificado"), QString(), QString()});
        e[QStringLiteral("ativado")] = true;
        e[QStringLiteral("codigoAtivacao")] = texto(codigoDeAtivacao);
        e[QStringLiteral("cnpjContribuinte")] = digitos(texto(CNPJ));
        e[QStringLiteral("cUF")] = cUF;
        return d.resposta(QStringLiteral("04000"), {QStringLiteral("Ativado corretamente"), QString(), QString()});
    });
}

// Defines an export that only checks the activation code and reports success. The export's name,
// turned into text, is also the command name in the log, and scripted entries are matched against
// it. A base below 10000 is padded to the five digits of a reply code.
#define SAT_SIMPLES(nome, base, texto_ok)                                                                      \
    SAT_EXPORT const char *nome(int numeroSessao, const char *codigoDeAtivacao)                                 \
    {                                                                                                           \
        Dispositivo d(QStringLiteral(#nome), numeroSessao, {QStringLiteral("***")});                           \
        return d.atende([&] {                                                                                   \
            const QString r = d.recusa(texto(codigoDeAtivacao), base);                                          \
            return r.isEmpty() ? d.resposta(QString::number(base).rightJustified(5, QLatin1Char('0')),         \
                                            {QStringLiteral(texto_ok), QString(), QString()})                  \
                               : r;                                                                             \
        });                                                                                                     \
    }

SAT_SIMPLES(AtualizarSoftwareSAT, 14000, "Software Atualizado com Sucesso")

SAT_EXPORT const char *BloquearSAT(int numeroSessao, const char *codigoDeAtivacao)
{
    Dispositivo d(QStringLiteral("BloquearSAT"), numeroSessao, {QStringLiteral("***")});
    return d.atende([&] {
        const QString r = d.recusa(texto(codigoDeAtivacao), 16000);
        if (!r.isEmpty())
            return r;
        // The flag is stored at once: from the next call on, venda refuses with 06004 and the
        // status reports 2, until DesbloquearSAT clears it.
        d.estado()[QStringLiteral("bloqueado")] = true;
        return d.resposta(QStringLiteral("16000"), {QStringLiteral("Equipamento SAT será bloqueado."), QString(), QString()});
    });
}

SAT_EXPORT const char *DesbloquearSAT(int numeroSessao, const char *codigoDeAtivacao)
{
    Dispositivo d(QStringLiteral("DesbloquearSAT"), numeroSessao, {QStringLiteral("***")});
    return d.atende([&] {
        const QString r = d.recusa(texto(codigoDeAtivacao), 17000);
        if (!r.isEmpty())
            return r;
        d.estado()[QStringLiteral("bloqueado")] = false;
        return d.resposta(QStringLiteral("17000"), {QStringLiteral("Equipamento SAT será desbloqueado."), QString(), QString()});
    });
}

SAT_EXPORT const char *CancelarUltimaVenda(int numeroSessao, const char *codigoDeAtivacao, const char *chave, const char *dadosCancelamento)
{
    Dispositivo d(QStringLiteral("CancelarUltimaVenda"), numeroSessao, {QStringLiteral("***"), texto(chave), texto(dadosCancelamento)});
    return d.atende([&] {
        const QString r = d.recusa(texto(codigoDeAtivacao), 7000);
        return r.isEmpty() ? cancelamento(d, texto(chave), texto(dadosCancelamento)) : r;
    });
}

SAT_EXPORT const char *ComunicarCertificadoICPBRASIL(int numeroSessao, const char *codigoDeAtivacao, const char *certificado)
{
    Dispositivo d(QStringLiteral("ComunicarCertificadoICPBRASIL"), numeroSessao, {QStringLiteral("***"), texto(certificado)});
    return d.atende([&] {
        const QString r = d.recusa(texto(codigoDeAtivacao), 5000);
        if (!r.isEmpty())
            return r;
        if (texto(certificado).trimmed().isEmpty())
            return d.resposta(QStringLiteral("05002"), {QStringLiteral("Certificado inválido"), QString(), QString()});
        return d.resposta(QStringLiteral("05000"), {QStringLiteral("Certificado transmitido com sucesso"), QString(), QString()});
    });
}

SAT_EXPORT const char *ConfigurarInterfaceDeRede(int numeroSessao, const char *codigoDeAtivacao, const char *dadosConfiguracao)
{
    // The configuration holds passwords: the device notes only its size.
    Dispositivo d(QStringLiteral("ConfigurarInterfaceDeRede"), numeroSessao,
                  {QStringLiteral("***"), QString::number(qstrlen(dadosConfiguracao))});
    // Checks only that a config element opens in the text. No network setting is stored, so the
    // status keeps reporting its fixed addresses.
    return d.atende([&] {
        const QString r = d.recusa(texto(codigoDeAtivacao), 12000);
        if (!r.isEmpty())
            return r;
        if (!texto(dadosConfiguracao).contains(QLatin1String("<config>")))
            return d.resposta(QStringLiteral("12003"), {QStringLiteral("Erro de validação do conteúdo"), QString(), QString()});
        return d.resposta(QStringLiteral("12000"), {QStringLiteral("Rede Configurada com Sucesso"), QString(), QString()});
    });
}

SAT_EXPORT const char *ConsultarNumeroSessao(int numeroSessao, const char *codigoDeAtivacao, int cNumeroDeSessao)
{
    Dispositivo d(QStringLiteral("ConsultarNumeroSessao"), numeroSessao, {QStringLiteral("***"), QString::number(cNumeroDeSessao)});
    const QJsonObject sessoes = d.estado().value(QStringLiteral("sessoes")).toObject();
    const QString guardada = sessoes.value(QString::number(cNumeroDeSessao)).toString();
    return d.atende([&] {
        const QString r = d.recusa(texto(codigoDeAtivacao), 11000);
        if (!r.isEmpty())
            return r;
        if (guardada.isEmpty())
            return d.resposta(QStringLiteral("11003"), {QStringLiteral("Sessão não existe"), QString(), QString()});
        // The old reply goes back unchanged, with the session number it was first given and not
        // that of this query. atende then files it under the query's session as well.
        return guardada;
    });
}

SAT_EXPORT const char *ConsultarSAT(int numeroSessao)
{
    Dispositivo d(QStringLiteral("ConsultarSAT"), numeroSessao, {});
    // Takes no activation code, so it answers even on a device that was never activated.
    return d.atende([&] { return d.resposta(QStringLiteral("08000"), {QStringLiteral("SAT em operação"), QString(), QString()}); });
}

SAT_EXPORT const char *ConsultarStatusOperacional(int numeroSessao, const char *codigoDeAtivacao)
{
    Dispositivo d(QStringLiteral("ConsultarStatusOperacional"), numeroSessao, {QStringLiteral("***")});
    return d.atende([&] {
        const QString r = d.recusa(texto(codigoDeAtivacao), 10000);
        return r.isEmpty() ? statusOperacional(d) : r;
    });
}

SAT_EXPORT const char *EnviarDadosVenda(int numeroSessao, const char *codigoDeAtivacao, const char *dadosVenda)
{
    Dispositivo d(QStringLiteral("EnviarDadosVenda"), numeroSessao, {QStringLiteral("***"), texto(dadosVenda)});
    return d.atende([&] {
        const QString r = d.recusa(texto(codigoDeAtivacao), 6000);
        return r.isEmpty() ? venda(d, texto(dadosVenda)) : r;
    });
}

SAT_EXPORT const char *ExtrairLogs(int numeroSessao, const char *codigoDeAtivacao)
{
    Dispositivo d(QStringLiteral("ExtrairLogs"), numeroSessao, {QStringLiteral("***")});
    return d.atende([&] {
        // The false lets a device that is not activated give its log, though the code still has to
        // match the stored one.
        const QString r = d.recusa(texto(codigoDeAtivacao), 15000, false);
        if (!r.isEmpty())
            return r;
        QStringList linhas;
        // The constructor has already logged this very call, so the list ends with it: after one
        // ConsultarSAT on an empty log, the decoded text is "ConsultarSAT" and "ExtrairLogs" on
        // two lines.
        for (const QJsonValue &c : d.estado().value(QStringLiteral("chamadas")).toArray())
            linhas << c.toObject().value(QStringLiteral("comando")).toString();
        return d.resposta(QStringLiteral("15000"), {QStringLiteral("Transferência completa"), QString(), QString(),
                                                    base64(linhas.join(QStringLiteral("\r\n")))});
    });
}

SAT_EXPORT const char *TesteFimAFim(int numeroSessao, const char *codigoDeAtivacao, const char *dadosVenda)
{
    Dispositivo d(QStringLiteral("TesteFimAFim"), numeroSessao, {QStringLiteral("***"), texto(dadosVenda)});
    return d.atende([&] {
        const QString r = d.recusa(texto(codigoDeAtivacao), 9000);
        if (!r.isEmpty())
            return r;
        const QString xml = semDeclaracao(texto(dadosVenda));
        if (!xml.startsWith(QLatin1String("<CFe")))
            return d.resposta(QStringLiteral("09001"), {QStringLiteral("Erro ao realizar teste fim a fim"), QString(), QString()});
        // Sends the till's document back without computing, numbering or signing it. Neither
        // ultimoCFe nor ultimaVenda changes, so a test in between does not stop the cancellation
        // of the last sale.
        return d.resposta(QStringLiteral("09000"), {QStringLiteral("Emitido com sucesso"), QString(), QString(), base64(xml),
                                                    dataHoraDispositivo(Relogio::agora()), QString(), QString()});
    });
}

SAT_EXPORT const char *TrocarCodigoDeAtivacao(int numeroSessao, const char *codigoDeAtivacao, int opcao, const char *novoCodigo, const char *confNovoCodigo)
{
    Dispositivo d(QStringLiteral("TrocarCodigoDeAtivacao"), numeroSessao,
                  {QStringLiteral("***"), QString::number(opcao), QStringLiteral("***"), QStringLiteral("***")});
    return d.atende([&] {
        QJsonObject &e = d.estado();
        // Option 2 proves the caller by the emergency code, every other option by the current
        // activation code. Either way it is the activation code that gets replaced.
        const QString atual = opcao == 2 ? e.value(QStringLiteral("codigoEmergencia")).toString()
                                         : e.value(QStringLiteral("codigoAtivacao")).toString();
        // The test for an empty stored code matters: without it, an empty argument would match a
        // device that has no such code.
        if (texto(codigoDeAtivacao) != atual || atual.isEmpty())
            return d.resposta(QStringLiteral("18001"), {QStringLiteral("Código de ativação inválido"), QString(), QString()});
        if (texto(novoCodigo) != texto(confNovoCodigo) || texto(novoCodigo).size() < 8)
            return d.resposta(QStringLiteral("18002"), {QStringLiteral("Código de ativação de emergência Incorreto"), QString(), QString()});
        e[QStringLiteral("codigoAtivacao")] = texto(novoCodigo);
        return d.resposta(QStringLiteral("18000"), {QStringLiteral("Código de ativação alterado com sucesso"), QString(), QString()});
    });
}

#ifndef SAT_SEM_ULTIMA_SESSAO
// Not built when SAT_SEM_ULTIMA_SESSAO is defined, which gives a library where this name cannot be
// found. Its refusals use the range of sales, 06001 and 06002, while an empty memory is answered
// 11003. A stored reply goes back with its original session number.
SAT_EXPORT const char *ConsultarUltimaSessaoFiscal(int numeroSessao, const char *codigoDeAtivacao)
{
    Dispositivo d(QStringLiteral("ConsultarUltimaSessaoFiscal"), numeroSessao, {QStringLiteral("***")});
    const QString ultima = d.estado().value(QStringLiteral("ultimaSessaoFiscal")).toString();
    return d.atende([&] {
        const QString r = d.recusa(texto(codigoDeAtivacao), 6000);
        if (!r.isEmpty())
            return r;
        return ultima.isEmpty() ? d.resposta(QStringLiteral("11003"), {QStringLiteral("Sessão não existe"), QString(), QString()}) : ultima;
    });
}
#endif
