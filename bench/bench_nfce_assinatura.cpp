// The NFC-e signing road in process against its two yardsticks, measured in one run: a 50-item
// note built by the layout, signed with its QR code (AssinarNota) and validated against the
// authority's schema, beside one RSA-2048 signature (OpenSSL) and an xmlsec1 sign + verify pair
// of the same note (two processes). Targets: at most 10 signatures and a quarter of the pair.
// The floor beside them: the finished note signed by the same signer and validated by the same
// schema check with nothing around them (one reading and one writing of the note for the
// signature, one reading for the schema), which no rework of the datasets can go under; it is
// measured beside each note, and once more in a run of its own.
#include <kit/nfce/zovnfce.h>
#include <platform/certificados/certificatestore.h>
#include <platform/fiscalxml/zovvira.h>
#include <tests/kit/notadoconsole.h>
#include <tests/support/testcertificates.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void escreve(const QString &arquivo, const QString &texto)
{
    QFile f(arquivo);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(texto.toUtf8());
}

bool xmlsec1(const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("xmlsec1"), args);
    p.waitForFinished(60000);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "xmlsec1 %s: %s\n", qPrintable(args.first()), p.readAll().constData());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? std::max(3, QString::fromLocal8Bit(argv[1]).toInt()) : 20;
    QTemporaryDir dir;
    QString erro;
    const QString senha = QStringLiteral("bench-1");
    if (!TestSupport::makePkcs12(dir.path(), QStringLiteral("LOJA"), QStringLiteral("LOJA:12345678000195"), senha, &erro)) {
        std::fprintf(stderr, "certificado: %s\n", qPrintable(erro));
        return 1;
    }
    const QString servidores = dir.filePath(QStringLiteral("nfceServidoresHom.ini"));
    escreve(servidores, QStringLiteral("[SP]\r\n[URLQRCODE]\r\nSP=https://hom.sp/qrcode\r\n[URLCONSULTACHAVE]\r\nSP=https://hom.sp/consulta\r\n"));

    nfce::TzovNFCe c{CertificateStore(dir.path())};
    c.SetDiretorioLogErro(dir.filePath(QStringLiteral("logerro")));
    c.SetUF(QStringLiteral("SP"));
    c.SetCNPJ(QStringLiteral("12345678000195"));
    c.SetArquivoServidoresHom(servidores);
    c.SetArquivoServidoresProd(servidores);
    c.SetDiretorioTemplates(dir.filePath(QStringLiteral("Templates/")));
    c.SenhaCertificado = senha;
    c.SetNomeCertificadoTexto(QStringLiteral("LOJA"));
    c.DanfceSettings().SetTokenNFCe(QStringLiteral("CSC-DO-BENCHMARK"));
    c.DanfceSettings().SetIdTokenNFCe(QStringLiteral("000001"));
    TzovVerUdidu u;
    const QString xsd = QDir(QStringLiteral(PDV_XSD_DIR)).filePath(QStringLiteral("nfe_v4.00.xsd"));

    // The layout is built from the dictionary once, as the data module does when the console
    // configures it; each note then starts from an emptied set, as the console's F9 does.
    std::vector<double> montagem;
    std::unique_ptr<nfce::TzovNFCeCustomDataSet> layout;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        layout = nfce::CriarLayout(nfce::pl_009o);
        layout->SetDiretorioLogErro(dir.filePath(QStringLiteral("logerro")));
        layout->SetXMLDicionario(QStringLiteral(PDV_NFCE_DICIONARIO));
        montagem.push_back(t.nsecsElapsed() / 1e6);
    }
    // The floor's signer, with its key read before the first note as the road's is.
    TzovVirA signer{CertificateStore(dir.path())};
    signer.Configure(QStringLiteral("TipoCertificado"), QStringLiteral("ckMemory"));
    signer.Configure(QStringLiteral("NomeCertificado"), QStringLiteral("LOJA"));
    signer.Configure(QStringLiteral("SenhaCertificado"), senha);
    QString semAssinatura, id;
    const auto pisoUmaVez = [&] {
        QElapsedTimer t;
        t.start();
        const QString x = signer.SignXmlById(semAssinatura, id);
        u.ValidateSchema(x, c.GetNamespaceNFe(), xsd);
        return t.nsecsElapsed() / 1e6;
    };
    std::vector<double> road, fill, save, sign, schema, pisoIntercalado;
    QString assinada;
    for (int i = 0; i <= n; ++i) {
        QElapsedTimer t;
        t.start();
        layout->LoteNFCe().clear();
        preencheNotaDoConsole(*layout, nfce::pl_009o, 50, {}, {{"nNF_B08", QString::number(100 + i)}});
        const double t0 = t.nsecsElapsed() / 1e6;
        layout->Salvar();
        const double t1 = t.nsecsElapsed() / 1e6;
        assinada = c.AssinarNota(layout->LoteNFCe().last());
        const double t2 = t.nsecsElapsed() / 1e6;
        u.ValidateSchema(assinada, c.GetNamespaceNFe(), xsd);
        const double t3 = t.nsecsElapsed() / 1e6;
        if (qEnvironmentVariableIsSet("BENCH_PARTES"))
            std::printf("fill %.2f save %.2f sign %.2f schema %.2f\n", t0, t1 - t0, t2 - t1, t3 - t2);
        if (i == 0) {
            // The floor: the first note, its signature taken off, signed again and validated.
            semAssinatura = assinada;
            semAssinatura.remove(QRegularExpression(QStringLiteral("<Signature[ >].*</Signature>")));
            id = QRegularExpression(QStringLiteral("Id=\"(NFe[0-9]{44})\"")).match(assinada).captured(1);
            pisoUmaVez(); // its key read
        } else { // the first run loads the schema and the key
            road.push_back(t3);
            fill.push_back(t0);
            save.push_back(t1 - t0);
            sign.push_back(t2 - t1);
            schema.push_back(t3 - t2);
            // Beside each note, so both sides meet the machine of the same moment.
            pisoIntercalado.push_back(pisoUmaVez());
        }
    }

    // The floor again, its runs one after the other with nothing between them.
    std::vector<double> piso;
    for (int i = 0; i < n; ++i)
        piso.push_back(pisoUmaVez());

    CertificateKeyPair par;
    if (!CertificateStore(dir.path()).loadKeyPair(QStringLiteral("LOJA"), senha.toUtf8(), &par, &erro)) {
        std::fprintf(stderr, "chave: %s\n", qPrintable(erro));
        return 1;
    }
    BIO *bio = BIO_new_mem_buf(par.privateKeyPem.constData(), int(par.privateKeyPem.size()));
    EVP_PKEY *chave = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    const QByteArray dados = assinada.left(1024).toUtf8();
    std::vector<double> rsa;
    for (int i = 0; i < n * 5; ++i) {
        QElapsedTimer t;
        t.start();
        EVP_MD_CTX *ctx = EVP_MD_CTX_new();
        unsigned char sig[1024];
        size_t tamanho = sizeof sig;
        EVP_DigestSignInit(ctx, nullptr, EVP_sha1(), nullptr, chave);
        EVP_DigestSign(ctx, sig, &tamanho, reinterpret_cast<const unsigned char *>(dados.constData()), size_t(dados.size()));
        EVP_MD_CTX_free(ctx);
        rsa.push_back(t.nsecsElapsed() / 1e6);
    }
    EVP_PKEY_free(chave);

    QString modelo = assinada;
    modelo.replace(QRegularExpression(QStringLiteral("<DigestValue>[^<]*</DigestValue>")), QStringLiteral("<DigestValue></DigestValue>"));
    modelo.replace(QRegularExpression(QStringLiteral("<SignatureValue>[^<]*</SignatureValue>")), QStringLiteral("<SignatureValue></SignatureValue>"));
    modelo.replace(QRegularExpression(QStringLiteral("<X509Certificate>[^<]*</X509Certificate>")), QStringLiteral("<X509Certificate/>"));
    const QString entrada = dir.filePath(QStringLiteral("modelo.xml"));
    const QString saida = dir.filePath(QStringLiteral("assinado.xml"));
    escreve(entrada, modelo);
    const QString idAttr = QStringLiteral("http://www.portalfiscal.inf.br/nfe:infNFe");
    std::vector<double> par1;
    for (int i = 0; i < std::max(3, n / 4); ++i) {
        QElapsedTimer t;
        t.start();
        if (!xmlsec1({QStringLiteral("--sign"), QStringLiteral("--pkcs12"), dir.filePath(QStringLiteral("LOJA.pfx")), QStringLiteral("--pwd"), senha,
                      QStringLiteral("--id-attr:Id"), idAttr, QStringLiteral("--output"), saida, entrada})
            || !xmlsec1({QStringLiteral("--verify"), QStringLiteral("--id-attr:Id"), idAttr, QStringLiteral("--trusted-pem"),
                         dir.filePath(QStringLiteral("LOJA.crt")), saida}))
            return 1;
        par1.push_back(t.nsecsElapsed() / 1e6);
    }

    const double a = mediana(road), r = mediana(rsa), x = mediana(par1), f = mediana(pisoIntercalado),
                 fs = mediana(piso);
    std::printf("layout built from the dictionary (once a session): median %.2f ms\n", mediana(montagem));
    std::printf("50-item note built + signed + schema-validated: median %.2f ms (n=%d)\n", a, int(road.size()));
    std::printf("one RSA-2048 signature:                         median %.3f ms -> %.1fx (target <= 10x)\n", r, a / r);
    std::printf("xmlsec1 sign + verify pair:                     median %.1f ms -> %.3fx (target <= 0.25x)\n", x, a / x);
    std::printf("  parts: fill %.2f, save %.2f, sign %.2f, schema %.2f ms\n", mediana(fill), mediana(save), mediana(sign), mediana(schema));
    std::printf("floor, the finished note signed + schema-validated beside each note: median %.2f ms -> %.1fx RSA; "
                "road / floor %.2f\n",
                f, f / r, a / f);
    std::printf("the same floor run alone, one after the other: median %.2f ms; road / that floor %.2f\n", fs, a / fs);
    return a <= 10 * r && a <= 0.25 * x ? 0 : 2;
}
