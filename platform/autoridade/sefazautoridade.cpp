#include <platform/autoridade/sefazautoridade.h>

#include <QtCore/QCryptographicHash>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlschemas.h>
#include <zlib.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

const char *const kNsNFe = "http://www.portalfiscal.inf.br/nfe";

// ---- the XML, read with libxml2 alone ------------------------------------------------------------

using Documento = std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)>;

Documento leDocumento(const QByteArray &bytes)
{
    return Documento(xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, nullptr, XML_PARSE_NONET | XML_PARSE_NOCDATA),
                     &xmlFreeDoc);
}

QString nomeLocal(xmlNodePtr n) { return n && n->name ? QString::fromUtf8(reinterpret_cast<const char *>(n->name)) : QString(); }

xmlNodePtr filho(xmlNodePtr pai, const char *nome)
{
    for (xmlNodePtr c = pai ? pai->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && nomeLocal(c) == QLatin1String(nome))
            return c;
    return nullptr;
}

QList<xmlNodePtr> filhos(xmlNodePtr pai, const char *nome = nullptr)
{
    QList<xmlNodePtr> r;
    for (xmlNodePtr c = pai ? pai->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && (!nome || nomeLocal(c) == QLatin1String(nome)))
            r << c;
    return r;
}

// The first element named so below n (n included), depth first.
xmlNodePtr busca(xmlNodePtr n, const char *nome)
{
    for (; n; n = n->next) {
        if (n->type == XML_ELEMENT_NODE) {
            if (nomeLocal(n) == QLatin1String(nome))
                return n;
            if (xmlNodePtr d = busca(n->children, nome))
                return d;
        }
    }
    return nullptr;
}

xmlNodePtr caminho(xmlNodePtr n, std::initializer_list<const char *> nomes)
{
    for (const char *nome : nomes)
        n = filho(n, nome);
    return n;
}

QString texto(xmlNodePtr n)
{
    if (!n)
        return {};
    xmlChar *t = xmlNodeGetContent(n);
    const QString r = QString::fromUtf8(reinterpret_cast<const char *>(t));
    xmlFree(t);
    return r;
}

QString atributo(xmlNodePtr n, const char *nome)
{
    if (!n)
        return {};
    xmlChar *t = xmlGetProp(n, reinterpret_cast<const xmlChar *>(nome));
    const QString r = t ? QString::fromUtf8(reinterpret_cast<const char *>(t)) : QString();
    xmlFree(t);
    return r;
}

// The element as a document of its own, with the namespaces it uses declared on it.
QByteArray elementoSozinho(xmlNodePtr n)
{
    Documento d(xmlNewDoc(reinterpret_cast<const xmlChar *>("1.0")), &xmlFreeDoc);
    xmlNodePtr copia = xmlDocCopyNode(n, d.get(), 1);
    xmlDocSetRootElement(d.get(), copia);
    xmlChar *buf = nullptr;
    int tamanho = 0;
    xmlDocDumpMemoryEnc(d.get(), &buf, &tamanho, "UTF-8");
    const QByteArray r(reinterpret_cast<const char *>(buf), tamanho);
    xmlFree(buf);
    return r;
}

// Amounts in cents, exactly as written ("100.00", "0.5"); the schema already vouched for the form.
qint64 centavos(const QString &valor)
{
    const QString v = valor.trimmed();
    if (v.isEmpty())
        return 0;
    const qsizetype ponto = v.indexOf(QLatin1Char('.'));
    const QString inteira = ponto < 0 ? v : v.left(ponto);
    QString fracao = ponto < 0 ? QString() : v.mid(ponto + 1);
    fracao = (fracao + QStringLiteral("00")).left(2);
    return inteira.toLongLong() * 100 + fracao.toLongLong();
}

QString reais(qint64 c) { return QStringLiteral("%1.%2").arg(c / 100).arg(c % 100, 2, 10, QLatin1Char('0')); }

// ---- schemas ---------------------------------------------------------------------------------------

// The official schema, parsed once per run; the errors of one validation as "line: text".
QStringList validaEsquema(xmlDocPtr doc, const QString &xsd)
{
    static QMutex mutex;
    static QMap<QString, xmlSchemaPtr> cache;
    xmlSchemaPtr esquema = nullptr;
    {
        QMutexLocker l(&mutex);
        esquema = cache.value(xsd);
        if (!esquema) {
            const QByteArray caminhoXsd = QDir(qEnvironmentVariable("PDV_XSD_DIR")).filePath(xsd).toUtf8();
            xmlSchemaParserCtxtPtr p = xmlSchemaNewParserCtxt(caminhoXsd.constData());
            esquema = xmlSchemaParse(p);
            xmlSchemaFreeParserCtxt(p);
            if (!esquema)
                return {QStringLiteral("esquema %1 não carregou").arg(xsd)};
            cache.insert(xsd, esquema);
        }
    }
    QStringList erros;
    xmlSchemaValidCtxtPtr v = xmlSchemaNewValidCtxt(esquema);
    xmlSchemaSetValidStructuredErrors(
        v, [](void *ctx, xmlErrorPtr e) {
            static_cast<QStringList *>(ctx)->append(QStringLiteral("%1: %2").arg(e->line).arg(QString::fromUtf8(e->message).trimmed()));
        },
        &erros);
    const int r = xmlSchemaValidateDoc(v, doc);
    xmlSchemaFreeValidCtxt(v);
    if (r != 0 && erros.isEmpty())
        erros << QStringLiteral("documento recusado pelo esquema %1").arg(xsd);
    return erros;
}

QStringList validaElemento(xmlNodePtr n, const QString &xsd)
{
    const Documento d = leDocumento(elementoSozinho(n));
    return d ? validaEsquema(d.get(), xsd) : QStringList{QStringLiteral("elemento ilegível")};
}

// ---- signatures --------------------------------------------------------------------------------------

// xmlsec1 checks the enveloped signature of the element whose Id it references, with the key of
// the certificate the signature carries (the test certificates have no chain to check).
bool assinaturaConfere(const QByteArray &documento, const QString &elementoComId)
{
    QTemporaryDir pasta(QDir::tempPath() + QStringLiteral("/sefaz-assinatura-XXXXXX"));
    const QString arquivo = pasta.filePath(QStringLiteral("documento.xml"));
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(documento);
    f.close();
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("xmlsec1"), {QStringLiteral("--verify"), QStringLiteral("--insecure"), QStringLiteral("--enabled-key-data"),
                                        QStringLiteral("x509"), QStringLiteral("--id-attr:Id"),
                                        QLatin1String(kNsNFe) + QLatin1Char(':') + elementoComId, arquivo});
    if (!p.waitForFinished(60000))
        return false;
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// ---- the access key ------------------------------------------------------------------------------------

int digitoChave(const QString &chave43)
{
    int soma = 0, peso = 2;
    for (qsizetype i = chave43.size() - 1; i >= 0; --i) {
        soma += chave43.at(i).digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

QString zeros(const QString &t, int n) { return t.trimmed().rightJustified(n, QLatin1Char('0')); }

QString sha1Hex(const QString &t)
{
    return QString::fromLatin1(QCryptographicHash::hash(t.toUtf8(), QCryptographicHash::Sha1).toHex());
}

QString agoraComFuso() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QStringLiteral("-03:00"); }

// The request's content: the lot inside the SOAP body, or the compressed lot (Base64 of gzip).
Documento conteudoDoPedido(const QByteArray &envelope)
{
    const Documento soap = leDocumento(envelope);
    if (!soap)
        return Documento(nullptr, &xmlFreeDoc);
    if (xmlNodePtr zip = busca(xmlDocGetRootElement(soap.get()), "nfeDadosMsgZip")) {
        const QByteArray comprimido = QByteArray::fromBase64(texto(zip).trimmed().toLatin1());
        z_stream z{};
        if (inflateInit2(&z, 15 + 32) != Z_OK)
            return Documento(nullptr, &xmlFreeDoc);
        QByteArray saida;
        char buf[16384];
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(comprimido.constData()));
        z.avail_in = uInt(comprimido.size());
        int r = Z_OK;
        while (r == Z_OK) {
            z.next_out = reinterpret_cast<Bytef *>(buf);
            z.avail_out = sizeof buf;
            r = inflate(&z, Z_NO_FLUSH);
            saida.append(buf, int(sizeof buf - z.avail_out));
        }
        inflateEnd(&z);
        return r == Z_STREAM_END ? leDocumento(saida) : Documento(nullptr, &xmlFreeDoc);
    }
    xmlNodePtr msg = busca(xmlDocGetRootElement(soap.get()), "nfeDadosMsg");
    const QList<xmlNodePtr> conteudo = filhos(msg);
    if (conteudo.size() != 1)
        return Documento(nullptr, &xmlFreeDoc);
    return leDocumento(elementoSozinho(conteudo.first()));
}

QString motivoCurto(const QString &m) { return m.left(255); }

} // namespace

SefazAutoridade::SefazAutoridade() = default;

void SefazAutoridade::registraCsc(int id, const QString &csc)
{
    QMutexLocker l(&m_mutex);
    m_csc.insert(id, csc);
}

QString SefazAutoridade::motivo(int cStat)
{
    switch (cStat) {
    case 100: return QStringLiteral("Autorizado o uso da NF-e");
    case 101: return QStringLiteral("Cancelamento de NF-e homologado");
    case 102: return QStringLiteral("Inutilizacao de numero homologado");
    case 104: return QStringLiteral("Lote processado");
    case 128: return QStringLiteral("Lote de Evento Processado");
    case 135: return QStringLiteral("Evento registrado e vinculado a NF-e");
    case 136: return QStringLiteral("Evento registrado, mas nao vinculado a NF-e");
    case 204: return QStringLiteral("Rejeicao: Duplicidade de NF-e");
    case 215: return QStringLiteral("Rejeicao: Falha no schema XML");
    case 217: return QStringLiteral("Rejeicao: NF-e nao consta na base de dados da SEFAZ");
    case 222: return QStringLiteral("Rejeicao: Protocolo de Autorizacao de Uso difere do cadastrado");
    case 225: return QStringLiteral("Rejeicao: Falha no Schema XML da NFe");
    case 241: return QStringLiteral("Rejeicao: Um numero da faixa ja foi utilizado");
    case 253: return QStringLiteral("Rejeicao: Digito Verificador da chave de acesso composta invalida");
    case 297: return QStringLiteral("Rejeicao: Assinatura difere do calculado");
    case 462: return QStringLiteral("Rejeicao: Codigo Identificador do CSC no QR-Code nao cadastrado na SEFAZ");
    case 464: return QStringLiteral("Rejeicao: Codigo de Hash no QR-Code difere do calculado");
    case 494: return QStringLiteral("Rejeicao: Chave de Acesso inexistente");
    case 502: return QStringLiteral("Rejeicao: Erro na Chave de Acesso - Campo Id nao corresponde a concatenacao dos campos correspondentes");
    case 531: return QStringLiteral("Rejeicao: Total da BC ICMS difere do somatorio dos itens");
    case 532: return QStringLiteral("Rejeicao: Total do ICMS difere do somatorio dos itens");
    case 537: return QStringLiteral("Rejeicao: Total do Desconto difere do somatorio dos itens");
    case 539: return QStringLiteral("Rejeicao: Duplicidade de NF-e, com diferenca na Chave de Acesso");
    case 564: return QStringLiteral("Rejeicao: Total do Produto / Servico difere do somatorio dos itens");
    case 572:
        return QStringLiteral("Rejeicao: Erro Atributo ID do evento nao corresponde a concatenacao dos campos (ID + "
                              "tpEvento + chNFe + nSeqEvento)");
    case 573: return QStringLiteral("Rejeicao: Duplicidade de Evento");
    case 574: return QStringLiteral("Rejeicao: O autor do evento diverge do emissor da NF-e");
    case 610: return QStringLiteral("Rejeicao: Total da NF difere do somatorio dos Valores compoe o valor Total da NF");
    case 865: return QStringLiteral("Rejeicao: Total dos pagamentos menor que o total da nota");
    case 866: return QStringLiteral("Rejeicao: Ausencia de troco quando o valor dos pagamentos informados for maior que o total da nota");
    case 869: return QStringLiteral("Rejeicao: Valor do troco incorreto");
    default: return QStringLiteral("Rejeicao: codigo %1").arg(cStat);
    }
}

QString SefazAutoridade::novoProtocolo() { return QStringLiteral("13526%1").arg(m_proximoProtocolo++, 10, 10, QLatin1Char('0')); }

QString SefazAutoridade::autoriza(const QByteArray &envelope, bool registra)
{
    QMutexLocker l(&m_mutex);
    const QString dh = agoraComFuso();
    QString cUF = QStringLiteral("35");   // the authority's own state until the note tells
    const auto retorno = [&](int cStat, const QString &xMotivo, const QString &prot) {
        return QStringLiteral("<retEnviNFe xmlns=\"%1\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SEFAZ_TESTE_4.00</verAplic>"
                              "<cStat>%2</cStat><xMotivo>%3</xMotivo><cUF>%4</cUF><dhRecbto>%5</dhRecbto>%6</retEnviNFe>")
            .arg(QLatin1String(kNsNFe)).arg(cStat).arg(motivoCurto(xMotivo).toHtmlEscaped(), cUF, dh, prot);
    };
    const Documento lote = conteudoDoPedido(envelope);
    if (!lote)
        return retorno(215, motivo(215) + QStringLiteral(" [lote ilegivel]"), {});
    const QStringList errosLote = validaEsquema(lote.get(), QStringLiteral("enviNFe_v4.00.xsd"));
    if (!errosLote.isEmpty()) {
        m_decisoes << Decisao{{}, 225, errosLote.first()};
        return retorno(225, motivo(225) + QStringLiteral(" [") + errosLote.first() + QLatin1Char(']'), {});
    }

    xmlNodePtr nfe = filho(xmlDocGetRootElement(lote.get()), "NFe");
    xmlNodePtr inf = filho(nfe, "infNFe");
    xmlNodePtr ide = filho(inf, "ide");
    cUF = texto(filho(ide, "cUF"));
    const QString chave = atributo(inf, "Id").mid(3);
    const QString digest = texto(busca(filho(nfe, "Signature"), "DigestValue")).trimmed();
    const QString tpAmb = texto(filho(ide, "tpAmb"));
    const QString tpEmis = texto(filho(ide, "tpEmis"));
    xmlNodePtr tot = caminho(inf, {"total", "ICMSTot"});
    const auto protocolo = [&](int cStat, const QString &xMotivo, const QString &nProt) {
        m_decisoes << Decisao{chave, cStat, xMotivo};
        return QStringLiteral("<protNFe versao=\"4.00\"><infProt><tpAmb>%1</tpAmb><verAplic>SEFAZ_TESTE_4.00</verAplic><chNFe>%2</chNFe>"
                              "<dhRecbto>%3</dhRecbto>%4%5<cStat>%6</cStat><xMotivo>%7</xMotivo></infProt></protNFe>")
            .arg(tpAmb, chave, dh, nProt.isEmpty() ? QString() : QStringLiteral("<nProt>%1</nProt>").arg(nProt),
                 digest.isEmpty() ? QString() : QStringLiteral("<digVal>%1</digVal>").arg(digest))
            .arg(cStat)
            .arg(motivoCurto(xMotivo).toHtmlEscaped());
    };
    const auto recusa = [&](int cStat, const QString &detalhe = {}) {
        return retorno(104, motivo(104), protocolo(cStat, motivo(cStat) + detalhe, {}));
    };

    // The signature of the note, over its infNFe.
    const QByteArray nota = elementoSozinho(nfe);
    if (!assinaturaConfere(nota, QStringLiteral("infNFe")))
        return recusa(297);

    // The access key against the note's own fields.
    xmlNodePtr emitente = filho(inf, "emit");
    const QString documento = filho(emitente, "CNPJ") ? texto(filho(emitente, "CNPJ")) : zeros(texto(filho(emitente, "CPF")), 14);
    const QString dhEmi = texto(filho(ide, "dhEmi"));
    const QString composta = zeros(texto(filho(ide, "cUF")), 2) + dhEmi.mid(2, 2) + dhEmi.mid(5, 2) + documento +
                             zeros(texto(filho(ide, "mod")), 2) + zeros(texto(filho(ide, "serie")), 3) + zeros(texto(filho(ide, "nNF")), 9) +
                             tpEmis + zeros(texto(filho(ide, "cNF")), 8);
    if (chave.left(43) != composta)
        return recusa(502);
    const QString cDV = texto(filho(ide, "cDV"));
    if (chave.right(1) != cDV || cDV.toInt() != digitoChave(composta))
        return recusa(253);

    // The QR code: its hash with the CSC the shop registered under its identifier.
    if (texto(filho(ide, "mod")) == QLatin1String("65")) {
        const QString qr = texto(caminho(nfe, {"infNFeSupl", "qrCode"})).trimmed();
        QString entrada, hash, chaveQr;
        int idCsc = -1;
        bool formaOk = true;
        const qsizetype p = qr.indexOf(QLatin1String("?p="));
        if (p >= 0) {
            QStringList partes = qr.mid(p + 3).split(QLatin1Char('|'));
            hash = partes.takeLast();
            entrada = partes.join(QLatin1Char('|'));
            const bool offline = tpEmis == QLatin1String("9");
            formaOk = partes.size() == (offline ? 7 : 4) && partes.value(1) == QLatin1String("2") && partes.value(2) == tpAmb;
            if (formaOk && offline) {
                const QString digestHex = QString::fromLatin1(digest.toLatin1().toHex());
                formaOk = partes.at(3) == dhEmi.mid(8, 2) && centavos(partes.at(4)) == centavos(texto(filho(tot, "vNF"))) &&
                          partes.at(5).compare(digestHex, Qt::CaseInsensitive) == 0;
            }
            chaveQr = partes.value(0);
            idCsc = partes.isEmpty() ? -1 : partes.last().toInt();
        } else {
            const qsizetype q = qr.indexOf(QLatin1Char('?'));
            const qsizetype h = qr.indexOf(QLatin1String("&cHashQRCode="));
            formaOk = q >= 0 && h > q;
            entrada = formaOk ? qr.mid(q + 1, h - q - 1) : QString();
            hash = formaOk ? qr.mid(h + 13) : QString();
            static const QRegularExpression chaveRe(QStringLiteral("chNFe=([0-9]{44})")), idRe(QStringLiteral("cIdToken=([0-9]+)"));
            chaveQr = chaveRe.match(entrada).captured(1);
            idCsc = idRe.match(entrada).hasMatch() ? idRe.match(entrada).captured(1).toInt() : -1;
        }
        if (!formaOk || chaveQr != chave)
            return recusa(464);
        if (!m_csc.contains(idCsc))
            return recusa(462);
        if (sha1Hex(entrada + m_csc.value(idCsc)).compare(hash, Qt::CaseInsensitive) != 0)
            return recusa(464);
    }

    // A number the authority authorised before.
    const QString numero = QStringList{texto(filho(ide, "cUF")), tpAmb, documento, texto(filho(ide, "mod")),
                                       QString::number(texto(filho(ide, "serie")).toInt()), QString::number(texto(filho(ide, "nNF")).toLongLong())}
                               .join(QLatin1Char('|'));
    if (m_porNumero.contains(numero)) {
        const NotaAutorizada &a = m_porNumero.value(numero);
        if (a.chave == chave)
            return recusa(204, QStringLiteral(" [nProt:%1]").arg(a.protocolo));
        return recusa(539, QStringLiteral(" [chNFe:%1][nProt:%2]").arg(a.chave, a.protocolo));
    }

    // The sums of the items against the totals.
    qint64 vProd = 0, vDesc = 0, vBC = 0, vICMS = 0;
    for (xmlNodePtr det : filhos(inf, "det")) {
        xmlNodePtr prod = filho(det, "prod");
        if (texto(filho(prod, "indTot")) == QLatin1String("1"))
            vProd += centavos(texto(filho(prod, "vProd")));
        vDesc += centavos(texto(filho(prod, "vDesc")));
        for (xmlNodePtr grupo : filhos(caminho(det, {"imposto", "ICMS"}))) {
            vBC += centavos(texto(filho(grupo, "vBC")));
            vICMS += centavos(texto(filho(grupo, "vICMS")));
        }
    }
    const auto total = [&](const char *nome) { return centavos(texto(filho(tot, nome))); };
    const auto difere = [](qint64 itens, qint64 totalNota) {
        return QStringLiteral(" [itens %1, total %2]").arg(reais(itens), reais(totalNota));
    };
    if (vProd != total("vProd"))
        return recusa(564, difere(vProd, total("vProd")));
    if (vDesc != total("vDesc"))
        return recusa(537, difere(vDesc, total("vDesc")));
    // In the authority's order: the tax, then its base.
    if (vICMS != total("vICMS"))
        return recusa(532, difere(vICMS, total("vICMS")));
    if (vBC != total("vBC"))
        return recusa(531, difere(vBC, total("vBC")));
    const qint64 vNF = total("vProd") - total("vDesc") - total("vICMSDeson") + total("vST") + total("vFCPST") + total("vFrete") +
                       total("vSeg") + total("vOutro") + total("vII") + total("vIPI") + total("vIPIDevol");
    if (vNF != total("vNF"))
        return recusa(610, difere(vNF, total("vNF")));

    // Payments less change are the note's total.
    xmlNodePtr pag = filho(inf, "pag");
    qint64 pagos = 0;
    bool semPagamento = true;
    for (xmlNodePtr det : filhos(pag, "detPag")) {
        pagos += centavos(texto(filho(det, "vPag")));
        semPagamento = semPagamento && texto(filho(det, "tPag")) == QLatin1String("90");
    }
    if (!semPagamento) {
        xmlNodePtr troco = filho(pag, "vTroco");
        if (pagos < total("vNF"))
            return recusa(865, difere(pagos, total("vNF")));
        if (pagos > total("vNF") && !troco)
            return recusa(866);
        if (pagos - centavos(texto(troco)) != total("vNF"))
            return recusa(869, QStringLiteral(" [pagos %1, troco %2, total %3]").arg(reais(pagos), reais(centavos(texto(troco))), reais(total("vNF"))));
    }

    if (!registra)
        return {};
    NotaAutorizada a;
    a.chave = chave;
    a.protocolo = novoProtocolo();
    a.digest = digest;
    a.nfe = QString::fromUtf8(nota);
    a.dhRecbto = dh;
    m_porNumero.insert(numero, a);
    return retorno(104, motivo(104), protocolo(100, motivo(100), a.protocolo));
}

QString SefazAutoridade::consulta(const QByteArray &envelope) const
{
    QMutexLocker l(&m_mutex);
    const Documento pedido = conteudoDoPedido(envelope);
    if (!pedido)
        return {};
    const QString chave = texto(busca(xmlDocGetRootElement(pedido.get()), "chNFe")).trimmed();
    for (const NotaAutorizada &a : m_porNumero) {
        if (a.chave != chave)
            continue;
        const int cStat = a.cancelada ? 101 : 100;
        return QStringLiteral(
                   "<retConsSitNFe xmlns=\"%1\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SEFAZ_TESTE_4.00</verAplic>"
                   "<cStat>%2</cStat><xMotivo>%3</xMotivo><cUF>%4</cUF><dhRecbto>%5</dhRecbto><chNFe>%6</chNFe>"
                   "<protNFe "
                   "versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SEFAZ_TESTE_4.00</verAplic><chNFe>%6</chNFe>"
                   "<dhRecbto>%7</dhRecbto><nProt>%8</nProt><digVal>%9</digVal><cStat>100</cStat>"
                   "<xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>%10</retConsSitNFe>")
            .arg(QLatin1String(kNsNFe))
            .arg(cStat)
            .arg(motivo(cStat), chave.left(2), agoraComFuso(), chave, a.dhRecbto, a.protocolo, a.digest)
            // A cancelled note's situation carries its registered event.
            .arg(a.cancelada ? QStringLiteral("<procEventoNFe versao=\"1.00\">") + a.retornoCancelamento
                                   + QStringLiteral("</procEventoNFe>")
                             : QString());
    }
    return {};
}

QString SefazAutoridade::recebeEvento(const QByteArray &envelope, bool registra)
{
    QMutexLocker l(&m_mutex);
    const QString dh = agoraComFuso();
    const auto lote = [&](int cStat, const QString &eventos) {
        return QStringLiteral("<retEnvEvento xmlns=\"%1\" versao=\"1.00\"><idLote>1</idLote><tpAmb>2</tpAmb><verAplic>SEFAZ_TESTE</verAplic>"
                              "<cOrgao>35</cOrgao><cStat>%2</cStat><xMotivo>%3</xMotivo>%4</retEnvEvento>")
            .arg(QLatin1String(kNsNFe)).arg(cStat).arg(motivoCurto(motivo(cStat)).toHtmlEscaped(), eventos);
    };
    const Documento pedido = conteudoDoPedido(envelope);
    if (!pedido)
        return lote(215, {});
    xmlNodePtr raiz = xmlDocGetRootElement(pedido.get());
    if (!validaEsquema(pedido.get(), QStringLiteral("envEvento_v1.00.xsd")).isEmpty())
        return lote(215, {});
    // Each event's details by its own schema (the lot's lets any details through).
    static const QMap<QString, QString> detalhes{{QStringLiteral("110110"), QStringLiteral("e110110_v1.00.xsd")},
                                                 {QStringLiteral("110111"), QStringLiteral("e110111_v1.00.xsd")},
                                                 {QStringLiteral("110112"), QStringLiteral("e110112_v1.00.xsd")},
                                                 {QStringLiteral("110130"), QStringLiteral("e110130_v1.00.xsd")},
                                                 {QStringLiteral("110131"), QStringLiteral("e110131_v1.00.xsd")},
                                                 {QStringLiteral("110140"), QStringLiteral("e110140NFCe_v1.00.xsd")},
                                                 {QStringLiteral("110150"), QStringLiteral("e110150_v1.00.xsd")},
                                                 {QStringLiteral("110192"), QStringLiteral("e110192_v1.00.xsd")},
                                                 {QStringLiteral("110193"), QStringLiteral("e110193_v1.00.xsd")},
                                                 {QStringLiteral("110750"), QStringLiteral("e110750_v1.00.xsd")},
                                                 {QStringLiteral("110751"), QStringLiteral("e110751_v1.00.xsd")},
                                                 {QStringLiteral("111500"), QStringLiteral("e111500_v1.00.xsd")},
                                                 {QStringLiteral("111501"), QStringLiteral("e111501_v1.00.xsd")},
                                                 {QStringLiteral("111502"), QStringLiteral("e111502_v1.00.xsd")},
                                                 {QStringLiteral("111503"), QStringLiteral("e111503_v1.00.xsd")},
                                                 {QStringLiteral("210200"), QStringLiteral("e210200_v1.00.xsd")},
                                                 {QStringLiteral("210210"), QStringLiteral("e210210_v1.00.xsd")},
                                                 {QStringLiteral("210220"), QStringLiteral("e210220_v1.00.xsd")},
                                                 {QStringLiteral("210240"), QStringLiteral("e210240_v1.00.xsd")}};
    QString respostas;
    bool algumJulgado = false;
    for (xmlNodePtr evento : filhos(raiz, "evento")) {
        xmlNodePtr inf = filho(evento, "infEvento");
        const QString tpEvento = texto(filho(inf, "tpEvento"));
        const QString chave = texto(filho(inf, "chNFe"));
        const auto resposta = [&](int cStat, const QString &nProt = {}) {
            m_decisoes << Decisao{chave, cStat, motivo(cStat)};
            return QStringLiteral("<retEvento versao=\"1.00\"><infEvento><tpAmb>2</tpAmb><verAplic>SEFAZ_TESTE</verAplic><cOrgao>%1</cOrgao>"
                                  "<cStat>%2</cStat><xMotivo>%3</xMotivo><chNFe>%4</chNFe><tpEvento>%5</tpEvento><nSeqEvento>%6</nSeqEvento>"
                                  "<dhRegEvento>%7</dhRegEvento>%8</infEvento></retEvento>")
                .arg(texto(filho(inf, "cOrgao")))
                .arg(cStat)
                .arg(motivo(cStat), chave, tpEvento, texto(filho(inf, "nSeqEvento")), dh,
                     nProt.isEmpty() ? QString() : QStringLiteral("<nProt>%1</nProt>").arg(nProt));
        };
        // The NF-e's EPEC carries the note's recipient; the NFC-e's does not.
        const QString esquemaDetalhe = tpEvento == QLatin1String("110140") && chave.mid(20, 2) == QLatin1String("55")
                                           ? QStringLiteral("e110140_v1.00.xsd")
                                           : detalhes.value(tpEvento);
        if (esquemaDetalhe.isEmpty() || !validaElemento(filho(inf, "detEvento"), esquemaDetalhe).isEmpty())
            return lote(215, {});
        if (!assinaturaConfere(elementoSozinho(evento), QStringLiteral("infEvento"))) {
            respostas += resposta(297);
            algumJulgado = true;
            continue;
        }
        if (!registra)
            continue;
        const QString nSeq = texto(filho(inf, "nSeqEvento"));
        const QString idEsperado =
            QStringLiteral("ID") + tpEvento + chave + QStringLiteral("%1").arg(nSeq.toInt(), 2, 10, QLatin1Char('0'));
        if (atributo(inf, "Id") != idEsperado) {
            respostas += resposta(572);
            algumJulgado = true;
            continue;
        }
        // An NF-e's issuer events come from the document the key names (a CPF as "000" + CPF);
        // the recipient's manifestations from whoever the event says.
        const QString autor = texto(filho(inf, "CNPJ")).isEmpty() ? QStringLiteral("000") + texto(filho(inf, "CPF"))
                                                                  : texto(filho(inf, "CNPJ"));
        if (chave.mid(20, 2) == QLatin1String("55") && !tpEvento.startsWith(QLatin1String("2102"))
            && autor != chave.mid(6, 14)) {
            respostas += resposta(574);
            algumJulgado = true;
            continue;
        }
        const QString registro = tpEvento + QLatin1Char('|') + chave + QLatin1Char('|') + QString::number(nSeq.toInt());
        if (m_registrados.contains(registro)) {
            respostas += resposta(573);
            algumJulgado = true;
            continue;
        }
        const auto nota = std::find_if(m_porNumero.begin(), m_porNumero.end(), [&](const NotaAutorizada &a) { return a.chave == chave; });
        if (tpEvento == QLatin1String("110140")) {
            const QString nProt = novoProtocolo();
            m_registrados.insert(registro);
            m_eventos << tpEvento + QLatin1Char(':') + chave + QLatin1Char(':') + nProt;
            respostas += resposta(136, nProt);
            algumJulgado = true;
            continue;
        }
        if (nota == m_porNumero.end())
            continue;   // a note this authority never saw: the test's own answer goes
        algumJulgado = true;
        if (tpEvento == QLatin1String("110111") || tpEvento == QLatin1String("110112")) {
            if (nota->cancelada) {
                respostas += resposta(573);
                continue;
            }
            if (texto(caminho(inf, {"detEvento", "nProt"})).trimmed() != nota->protocolo) {
                respostas += resposta(222);
                continue;
            }
            nota->cancelada = true;
            nota->protocoloCancelamento = novoProtocolo();
            m_registrados.insert(registro);
            m_eventos << tpEvento + QLatin1Char(':') + chave + QLatin1Char(':') + nota->protocoloCancelamento;
            nota->retornoCancelamento = resposta(135, nota->protocoloCancelamento);
            respostas += nota->retornoCancelamento;
            continue;
        }
        const QString nProt = novoProtocolo();
        m_registrados.insert(registro);
        m_eventos << tpEvento + QLatin1Char(':') + chave + QLatin1Char(':') + nProt;
        respostas += resposta(135, nProt);
    }
    return algumJulgado ? lote(128, respostas) : QString();
}

QString SefazAutoridade::inutiliza(const QByteArray &envelope, bool registra)
{
    QMutexLocker l(&m_mutex);
    const Documento pedido = conteudoDoPedido(envelope);
    xmlNodePtr raiz = pedido ? xmlDocGetRootElement(pedido.get()) : nullptr;
    xmlNodePtr inf = filho(raiz, "infInut");
    const auto resposta = [&](int cStat, const QString &nProt = {}) {
        m_decisoes << Decisao{atributo(inf, "Id"), cStat, motivo(cStat)};
        return QStringLiteral("<retInutNFe xmlns=\"%1\" versao=\"4.00\"><infInut><tpAmb>2</tpAmb><verAplic>SEFAZ_TESTE_4.00</verAplic>"
                              "<cStat>%2</cStat><xMotivo>%3</xMotivo><cUF>%4</cUF><ano>%5</ano><CNPJ>%6</CNPJ><mod>%7</mod><serie>%8</serie>"
                              "<nNFIni>%9</nNFIni><nNFFin>%10</nNFFin><dhRecbto>%11</dhRecbto>%12</infInut></retInutNFe>")
            .arg(QLatin1String(kNsNFe))
            .arg(cStat)
            .arg(motivo(cStat), texto(filho(inf, "cUF")), texto(filho(inf, "ano")), texto(filho(inf, "CNPJ")), texto(filho(inf, "mod")),
                 texto(filho(inf, "serie")), texto(filho(inf, "nNFIni")))
            .arg(texto(filho(inf, "nNFFin")), agoraComFuso(), nProt.isEmpty() ? QString() : QStringLiteral("<nProt>%1</nProt>").arg(nProt));
    };
    if (!pedido || !validaEsquema(pedido.get(), QStringLiteral("inutNFe_v4.00.xsd")).isEmpty())
        return resposta(215);
    if (!assinaturaConfere(elementoSozinho(raiz), QStringLiteral("infInut")))
        return resposta(297);
    if (!registra)
        return {};
    const qint64 ini = texto(filho(inf, "nNFIni")).toLongLong(), fim = texto(filho(inf, "nNFFin")).toLongLong();
    const QString serie = QString::number(texto(filho(inf, "serie")).toInt());
    for (auto i = m_porNumero.cbegin(); i != m_porNumero.cend(); ++i) {
        const QStringList c = i.key().split(QLatin1Char('|'));
        if (c.value(2) == texto(filho(inf, "CNPJ")) && c.value(3) == texto(filho(inf, "mod")) && c.value(4) == serie &&
            c.value(5).toLongLong() >= ini && c.value(5).toLongLong() <= fim)
            return resposta(241);
    }
    // Nothing of its own to refuse: the test's answer (by default the voiding granted) goes.
    m_inutilizacoes << serie + QLatin1Char(':') + QString::number(ini) + QLatin1Char('-') + QString::number(fim);
    return {};
}

QString SefazAutoridade::confereConsulta(const QByteArray &envelope, const QString &xsd, const QString &raiz,
                                         const QString &versao) const
{
    QMutexLocker l(&m_mutex);
    const Documento pedido = conteudoDoPedido(envelope);
    if (pedido && validaEsquema(pedido.get(), xsd).isEmpty())
        return {};
    return QStringLiteral(
               "<%1 xmlns=\"%2\" versao=\"%3\"><tpAmb>2</tpAmb><verAplic>SEFAZ_TESTE</verAplic><cStat>215</cStat>"
               "<xMotivo>%4</xMotivo><dhResp>%5</dhResp></%1>")
        .arg(raiz, QLatin1String(kNsNFe), versao, motivo(215), agoraComFuso());
}

QList<SefazAutoridade::NotaAutorizada> SefazAutoridade::autorizadas() const
{
    QMutexLocker l(&m_mutex);
    return m_porNumero.values();
}

QList<SefazAutoridade::Decisao> SefazAutoridade::decisoes() const
{
    QMutexLocker l(&m_mutex);
    return m_decisoes;
}

QStringList SefazAutoridade::eventos() const
{
    QMutexLocker l(&m_mutex);
    return m_eventos;
}

QStringList SefazAutoridade::inutilizacoes() const
{
    QMutexLocker l(&m_mutex);
    return m_inutilizacoes;
}
