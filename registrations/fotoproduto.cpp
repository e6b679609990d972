/*
 * Prepares product pictures for storage and fetches them for display from the local database, the
 * head office database or the back-office HTTP service. PesFotoRules picks the source from two
 * settings and returns front and back in one FotosVisualizador. On the HTTP path each picture
 * needs a login and then a query, whose JSON answer fills both a FotoRetaguarda and a dataset. An
 * empty byte array stands for "no picture" when the viewer's sources are read.
 */
#include <registrations/fotoproduto.h>

#include <cloud/zeltonuvemapi.h>
#include <core/clientdataset.h>
#include <core/fbdatabase.h>
#include <core/pictures.h>
#include <core/sistema.h>
#include <fiscal/notas/nfe.h>

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtGui/QImageReader>

namespace {

// The picture bytes inside a JSON text: base64 as the back office sends them, else the text's bytes.
QByteArray bytesDaFoto(const QJsonValue &v)
{
    const QByteArray texto = v.toString().toLatin1();
    // Strict decoding is what makes the fallback work: one character outside the alphabet fails
    // the whole text, which is then kept as it came. "QUJD" becomes "ABC", while "A*BC" stays
    // "A*BC". A missing or null value gives no bytes.
    const auto decodificado = QByteArray::fromBase64Encoding(texto, QByteArray::AbortOnBase64DecodingErrors);
    return decodificado ? *decodificado : texto;
}

QJsonValue chave(const QJsonObject &o, std::initializer_list<const char *> nomes)
{
    // The first name present wins even when its value is null; the later spellings are tried only
    // if the key is absent.
    for (const char *n : nomes)
        if (o.contains(QLatin1String(n)))
            return o.value(QLatin1String(n));
    return QJsonValue();
}

// Numbers may come as JSON numbers or as text: 12 and "12" both give 12. Null, "12a" and a
// fraction such as 2.5 give 0.
int numero(const QJsonValue &v)
{
    if (v.isDouble())
        return v.toInt();
    bool ok = false;
    const int n = v.toString().toInt(&ok);
    return ok ? n : 0;
}

// Makes the spellings meet: "imgBlo", "img_blo" and "IMG_BLO" all become "IMGBLO".
QString normaliza(QString nome) { return nome.remove(QLatin1Char('_')).toUpper(); }

// An object becomes one row, an array one row per object; keys meet the columns of the same name
// (case and underscores aside).
void importaJson(TClientDataSet &ds, const QJsonValue &conteudo)
{
    // Array elements that are not objects are left out, so they produce no empty rows.
    QList<QJsonObject> linhas;
    if (conteudo.isArray()) {
        for (const QJsonValue &e : conteudo.toArray())
            if (e.isObject())
                linhas << e.toObject();
    } else if (conteudo.isObject()) {
        linhas << conteudo.toObject();
    }
    for (const QJsonObject &o : linhas) {
        ds.Append();
        for (auto it = o.begin(); it != o.end(); ++it) {
            // The dataset must already have its columns and be open, which preparaResposta sees
            // to. A key without a column is ignored, and a column without a key is not assigned.
            for (int i = 0; i < ds.FieldCount(); ++i) {
                TField *f = ds.Fields(i);
                if (normaliza(f->FieldName()) != normaliza(it.key()))
                    continue;
                if (f->DataType() == ftBlob)
                    f->SetValue(bytesDaFoto(it.value()));
                else if (f->DataType() == ftInteger)
                    f->SetAsInteger(numero(it.value()));
                else
                    f->SetAsString(it.value().toVariant().toString());
            }
        }
        ds.Post();
    }
}

void preparaResposta(TClientDataSet &ds)
{
    // Handles a dataset without columns, one with columns but closed, and one already open.
    // Emptying it at the end matters because the viewer reuses one dataset for all its requests,
    // and rows of the previous picture would otherwise stay.
    if (ds.FieldCount() == 0) {
        for (const char *c : {"IMG_COD", "IMG_ORI", "IMG_INT", "IMG_EMP", "IMG_FIL"})
            ds.AddField(QLatin1String(c), ftInteger);
        ds.AddField(QStringLiteral("IMG_BLO"), ftBlob);
        ds.CreateDataSet();
    } else if (!ds.Active()) {
        ds.CreateDataSet();
    }
    ds.EmptyDataSet();
}

QString textoStatus(const RespostaHttp &r)
{
    // "HTTP/1.1 500 Internal Server Error" gives "Internal Server Error".
    const QStringList partes = r.linhaStatus.split(QLatin1Char(' '));
    // A status line without a reason phrase has fewer than three parts and gives an empty text.
    return partes.mid(2).join(QLatin1Char(' '));
}

// With `completo` false only the owner, company and branch carry values; the other keys are still
// sent, as 0 or empty text. The query uses that form and passes the origin in a header.
QByteArray corpoFoto(const FotoRetaguarda &f, bool completo)
{
    QJsonObject o;
    o.insert(QStringLiteral("Img_cod"), completo ? f.imgCod : 0);
    o.insert(QStringLiteral("Img_ori"), completo ? f.imgOri : 0);
    o.insert(QStringLiteral("Img_int"), f.imgInt);
    o.insert(QStringLiteral("Img_emp"), f.imgEmp);
    o.insert(QStringLiteral("Img_fil"), f.imgFil);
    o.insert(QStringLiteral("Img_blo"), completo ? QString::fromLatin1(f.imgBlo.toBase64()) : QString());
    o.insert(QStringLiteral("Img_ob1"), completo ? f.imgOb1 : QString());
    o.insert(QStringLiteral("Img_ob2"), completo ? f.imgOb2 : QString());
    o.insert(QStringLiteral("Img_ob3"), completo ? f.imgOb3 : QString());
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Parameters are bound in list order, and only the first row is read. No row and a null picture
// both come back as empty bytes, so callers cannot tell them apart.
QByteArray lerFoto(FbDatabase &db, const QString &sql, const QVariantList &params)
{
    FbStatement st(db.readTransaction(), sql);
    for (int i = 0; i < params.size(); ++i)
        st.setParam(i, params.at(i));
    st.execute();
    const QByteArray b = st.next() ? st.value(0).toByteArray() : QByteArray();
    st.close();
    return b;
}

} // namespace

// --- the product screen's pictures ---

void FotoProduto::DeletaImagem(const QString &pastaTemporaria)
{
    TNFe().DeletaImagem(pastaTemporaria);
}

Result<QByteArray> FotoProduto::DoArquivo(const QString &arquivo, const QString &pastaTemporaria)
{
    QImageReader leitor(arquivo);
    if (!leitor.canRead())
        return Failure(QStringLiteral("Arquivo não é uma imagem válida!"));
    // The user's file is only read: the work is done on a copy in the temporary folder.
    const QString copia = pastaTemporaria + QStringLiteral("Imagem.BMP");
    // QFile::copy does not overwrite, so a copy left from an earlier run would make this one fail.
    // The folder must end with its separator, since the name is simply appended.
    QFile::remove(copia);
    if (!QFile::copy(arquivo, copia)) {
        DeletaImagem(pastaTemporaria);
        return Failure(QStringLiteral("Arquivo não é uma imagem válida!"));
    }
    const QString jpg = RedimensionaImagemJPG(copia, 550, 75, QStringLiteral("Imagem"));
    QByteArray bytes;
    // Getting the copy's own path back means there is no JPG to read; bytes stays empty and the
    // picture is refused below.
    if (jpg != copia) {
        QFile f(jpg);
        if (f.open(QIODevice::ReadOnly))
            bytes = f.readAll();
    }
    // The result is in memory and the file object is out of scope by now, so the file is closed
    // before the folder is cleaned.
    DeletaImagem(pastaTemporaria);
    if (bytes.isEmpty())
        return Failure(QStringLiteral("Arquivo não é uma imagem válida!"));
    return bytes;
}

QByteArray FotoProduto::DaAreaTransferencia(const QImage &imagem)
{
    if (imagem.isNull())
        return QByteArray();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // JPG has no transparency, so an image with an alpha channel is converted to plain RGB before
    // saving.
    const QImage rgb = imagem.hasAlphaChannel() ? imagem.convertToFormat(QImage::Format_RGB32) : imagem;
    rgb.save(&buffer, "JPG");
    return bytes;
}

ImagensProduto FotoProduto::Carrega(FbDatabase &conexao, int produto)
{
    ImagensProduto i;
    // Set even for a product without a valid code, so the caller sees a finished load with no
    // pictures.
    i.carregadas = true;
    if (produto <= 0)
        return i;
    FbStatement st(conexao.readTransaction(),
                   QStringLiteral("select IMG_ORI, IMG_BLO from IMAGEM where IMG_INT = ? and IMG_ORI in (1, 2) order by IMG_COD"));
    st.setParam(0, produto);
    st.execute();
    while (st.next()) {
        // Each side is filled once, and the order by IMG_COD makes the lowest code win: with codes
        // 7 and 9 both of origin 1, the front is 7. A row with a null picture also fills its side,
        // with empty bytes.
        std::optional<QByteArray> &lado = st.value(0).toInt() == 1 ? i.frente : i.costa;
        if (!lado)
            lado = st.value(1).toByteArray();
    }
    st.close();
    return i;
}

// --- the back-office client ---

ParametroRetaguarda ParametroRetaguarda::DaInstalacao(const QString &host, int porta)
{
    ParametroRetaguarda p;
    // Only "https", in any case and with outer spaces ignored, selects the secure scheme; other
    // values give plain http. The address is left without a final slash, because the request paths
    // begin with one.
    const QString esquema = configuracaoInstalacao(QStringLiteral("BACKOFFICE_SCHEME"), QStringLiteral("http")).trimmed().toLower();
    p.url = (esquema == QLatin1String("https") ? QStringLiteral("https://") : QStringLiteral("http://")) + host.trimmed()
        + QLatin1Char(':') + QString::number(porta);
    p.usuario = installationCredential(InstallationCredential::BackOfficeUser);
    p.senha = installationCredential(InstallationCredential::BackOfficePassword);
    p.token = installationCredential(InstallationCredential::BackOfficeToken);
    p.arquivoCA = configuracaoInstalacao(QStringLiteral("BACKOFFICE_CA_FILE"));
    return p;
}

// Returns the whole body of a 200 answer as the token. Any other HTTP status gives an empty token
// without an exception, so the query that follows still runs and reports its own status. Only
// status 0, no answer at all, throws.
QString ClienteFotoRetaguarda::Auth(ParametroRetaguarda &p)
{
    TUtilEndpoint::Pedido pedido;
    pedido.metodo = "POST";
    pedido.url = p.url + QStringLiteral("/public/login");
    pedido.timeoutMs = p.timeoutMs;
    pedido.arquivoCA = p.arquivoCA;
    pedido.cabecalhos = {QByteArrayLiteral("Content-Type: application/json"),
                         QByteArrayLiteral("Authorization: Basic ") + (p.usuario + QLatin1Char(':') + p.senha).toUtf8().toBase64()};
    QJsonObject corpo;
    corpo.insert(QStringLiteral("nome"), p.usuario);
    corpo.insert(QStringLiteral("senha"), p.senha);
    corpo.insert(QStringLiteral("contrato"), QString());
    corpo.insert(QStringLiteral("filial"), p.filial);
    pedido.corpo = QJsonDocument(corpo).toJson(QJsonDocument::Compact);
    const RespostaHttp r = TUtilEndpoint::DoRequest(pedido);
    if (r.status == 0)
        throw PdvError(QStringLiteral("\rNão foi possível se conectar a API.\rVerifique se a API está configurada no Zelto "
                                      "Configurador.\rVerifique se o serviço da API está instalado e ativo.\rVerifique se há "
                                      "conexão com o servidor.\rVerifique se o banco de rodando.\r\r")
                       + r.erro);
    return r.status == 200 ? QString::fromUtf8(r.corpo) : QString();
}

std::optional<QJsonArray> ClienteFotoRetaguarda::Consultar(TClientDataSet &resposta, FotoRetaguarda &foto,
                                                           ParametroRetaguarda &p)
{
    TUtilEndpoint::Pedido pedido;
    pedido.metodo = "GET";
    pedido.url = p.url + QStringLiteral("/dideduvu/imagem/s");
    pedido.timeoutMs = p.timeoutMs;
    pedido.arquivoCA = p.arquivoCA;
    pedido.corpo = corpoFoto(foto, false);
    pedido.cabecalhos = {QByteArrayLiteral("Authorization: Bearer ") + p.token.toUtf8(),
                         QByteArrayLiteral("Content-Type: application/json"),
                         QByteArrayLiteral("Accept-Charset: utf-8, *;q=0.8"),
                         QByteArrayLiteral("Accept: application/json, text/plain; q=0.9, text/html;q=0.8,"),
                         QByteArrayLiteral("emp: ") + QByteArray::number(foto.imgEmp),
                         QByteArrayLiteral("ori: ") + QByteArray::number(foto.imgOri),
                         QByteArrayLiteral("int: ") + QByteArray::number(foto.imgInt)};
    const RespostaHttp r = TUtilEndpoint::DoRequest(pedido);
    if (r.status == 0)
        throw PdvError(QStringLiteral("Não foi possível se conectar a API.\r") + r.erro);
    // The dataset is prepared only after an answer arrived. The status goes into `p` before the
    // body is parsed, so a caller that gets nullopt for a body that is not JSON can still read it.
    preparaResposta(resposta);
    p.stCode = r.status;
    p.stText = textoStatus(r);
    QJsonParseError erro;
    const QJsonDocument doc = QJsonDocument::fromJson(r.corpo, &erro);
    if (erro.error != QJsonParseError::NoError)
        return std::nullopt;
    QJsonArray lista;
    if (doc.isArray()) {
        lista = doc.array();
        // `foto` is overwritten by each object and ends with the last one, while the dataset
        // receives a row for each and is left on the first. An empty array leaves `foto`
        // unchanged.
        for (const QJsonValue &e : lista) {
            if (!e.isObject())
                continue;
            const QJsonObject o = e.toObject();
            foto.imgBlo = bytesDaFoto(chave(o, {"imgBlo", "img_blo", "IMG_BLO"}));
            foto.imgCod = numero(chave(o, {"imgCod", "IMG_COD"}));
            foto.imgOri = numero(o.value(QStringLiteral("imgOri")));
            foto.imgInt = numero(o.value(QStringLiteral("imgInt")));
            foto.imgEmp = numero(o.value(QStringLiteral("imgEmp")));
            foto.imgFil = numero(o.value(QStringLiteral("imgFil")));
        }
        importaJson(resposta, lista);
    } else if (doc.isObject()) {
        // For a single object only the picture goes into `foto`; its code, origin and owner stay
        // as the caller set them, and the full row is in the dataset.
        foto.imgBlo = bytesDaFoto(chave(doc.object(), {"imgBlo", "img_blo", "IMG_BLO"}));
        lista.append(doc.object());
        importaJson(resposta, doc.object());
    }
    resposta.First();
    return lista;
}

std::optional<QJsonArray> ClienteFotoRetaguarda::ConsultarComLogin(TClientDataSet &resposta, FotoRetaguarda &foto,
                                                                   ParametroRetaguarda &p)
{
    // Each query logs in again, replacing any token `p` already had.
    p.token = Auth(p);
    return Consultar(resposta, foto, p);
}

// --- the viewer ---

PesFotoRules::PesFotoRules(FbDatabase &local, ServicosCadProduto &servicos, const QString &off, const QString &apiw,
                           const ParametroRetaguarda &retaguarda)
    : m_local(local), m_servicos(servicos), m_off(off.trimmed().toUpper()), m_apiw(apiw.trimmed().toUpper()),
      m_retaguarda(retaguarda)
{
}

FotosVisualizador PesFotoRules::Carrega(int empresa, int produto, int modelo, bool fotosProduto)
{
    // The offline setting is tested first, so "S" there reads the local database whatever the
    // second setting says. The constructor trimmed and upper-cased both, so " s" counts as "S".
    if (m_off == QLatin1String("S"))
        return local(produto);
    if (m_apiw != QLatin1String("S"))
        return matriz(empresa, produto, modelo, fotosProduto);
    return api(empresa, produto, modelo, fotosProduto);
}

FotosVisualizador PesFotoRules::local(int produto)
{
    // Company and model play no part here: the two sides are origins 1 and 2 of the product
    // itself.
    FotosVisualizador f;
    f.conectado = true;
    f.frente = lerFoto(m_local, QStringLiteral("select IMG_BLO from IMAGEM where IMG_ORI = 1   and IMG_INT = ?"), {produto});
    f.costa = lerFoto(m_local, QStringLiteral("select IMG_BLO from IMAGEM where IMG_ORI = 2   and IMG_INT = ?"), {produto});
    return f;
}

FotosVisualizador PesFotoRules::matriz(int empresa, int produto, int modelo, bool fotosProduto)
{
    FotosVisualizador f;
    const std::unique_ptr<FbDatabase> db = m_servicos.ConectaMatriz();
    // No connection returns with `conectado` false and both sides empty, which tells it apart from
    // a product without pictures.
    if (!db)
        return f;
    f.conectado = true;
    const QString sql = QStringLiteral("select IMG_BLO  from IMAGEM  Where IMG_ORI = ?   and IMG_EMP = ?   and IMG_INT = ?");
    if (!fotosProduto) {
        f.frente = lerFoto(*db, sql, {5, empresa, produto});
        f.costa = lerFoto(*db, sql, {6, empresa, produto});
        return f;
    }
    f.frente = lerFoto(*db, sql, {12, empresa, produto});
    // Each side falls back to the model on its own: a product with a front but no back keeps its
    // front from origin 12 and takes the back from the model's origin 3. A model of 0 means there
    // is none to ask.
    if (f.frente.isEmpty() && modelo > 0)
        f.frente = lerFoto(*db, sql, {2, empresa, modelo});
    f.costa = lerFoto(*db, sql, {13, empresa, produto});
    if (f.costa.isEmpty() && modelo > 0)
        f.costa = lerFoto(*db, sql, {3, empresa, modelo});
    return f;
}

FotosVisualizador PesFotoRules::api(int empresa, int produto, int modelo, bool fotosProduto)
{
    FotosVisualizador f;
    f.conectado = true;
    TClientDataSet resposta;
    auto pede = [&](int origem, int dono, QByteArray &lado) {
        // Every request works on its own copy of the settings, so the token and status of one
        // picture do not carry over to the next or into m_retaguarda.
        ParametroRetaguarda p = m_retaguarda;
        FotoRetaguarda foto;
        foto.imgEmp = empresa;
        foto.imgInt = dono;
        foto.imgOri = origem;
        ClienteFotoRetaguarda::ConsultarComLogin(resposta, foto, p);
        // Only statuses below 202 go on to the picture; the others are recorded in `erros`, and
        // the side stays empty.
        if (p.stCode >= 202) {
            f.erros << QStringLiteral("Retorno: ") + QString::number(p.stCode) + QStringLiteral(" : ") + p.stText;
            return false;
        }
        if (foto.imgBlo.isEmpty())
            return false;
        // The dataset's current row, the first one, is preferred; the bytes in `foto` are used
        // when the column is missing or null.
        const TField *blo = resposta.Active() && !resposta.IsEmpty() ? resposta.FindField(QStringLiteral("IMG_BLO")) : nullptr;
        lado = blo && !blo->IsNull() ? blo->AsBytes() : foto.imgBlo;
        return true;
    };
    try {
        if (!fotosProduto) {
            pede(5, produto, f.frente);
            pede(6, produto, f.costa);
            return f;
        }
        // Both sides are requested before the test, since joining the calls with && would skip the
        // second one. The model is asked only when neither side came: with a front and no back,
        // the back stays empty.
        const bool frente = pede(12, produto, f.frente);
        const bool costa = pede(13, produto, f.costa);
        if (!frente && !costa && modelo > 0) {
            pede(2, modelo, f.frente);
            pede(3, modelo, f.costa);
        }
    } catch (const std::exception &e) {
        // A connection failure ends the remaining requests, but a side already loaded stays in the
        // result, and the message is added to `erros` instead of being thrown.
        f.erros << QStringLiteral("Não foi possivel encontrar fotos. ") + errorText(e);
    }
    return f;
}
