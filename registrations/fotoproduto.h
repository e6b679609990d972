// Product pictures: the front and back pictures the product screen keeps in IMAGEM, the
// back-office picture client, and the rules of the picture viewer "Pesquisa foto" (local table,
// head-office database or the back-office API).
#pragma once

#include <core/result.h>
#include <registrations/cadproduto_grava.h>

#include <QtCore/QByteArray>
#include <QtCore/QJsonArray>
#include <QtCore/QString>
#include <QtGui/QImage>

#include <optional>

class FbDatabase;
class TClientDataSet;

namespace FotoProduto {
// Deletes "Imagem.JPG" and "Imagem.BMP" of `pastaTemporaria` (the user's temporary documents
// folder, ending in "/"); errors are ignored.
void DeletaImagem(const QString &pastaTemporaria);
// A picture file made ready for IMAGEM: at most 550 pixels wide, JPEG of quality 75, through the
// temporary "Imagem" files of `pastaTemporaria`, which are gone afterwards. The user's file is only
// read. A file that is no picture is refused with the system's text.
Result<QByteArray> DoArquivo(const QString &arquivo, const QString &pastaTemporaria);
// A pasted picture as JPEG of the default quality; empty for a null image.
QByteArray DaAreaTransferencia(const QImage &imagem);
// The product's front (1) and back (2) pictures of IMAGEM; none for product 0.
ImagensProduto Carrega(FbDatabase &conexao, int produto);
} // namespace FotoProduto

// The back-office server's connection and the status of its last reply.
struct ParametroRetaguarda {
    QString url;       // base address, without a final "/"
    QString usuario;
    QString senha;
    QString token;
    int filial = 0;
    int stCode = 0;
    QString stText;
    QString arquivoCA; // certificate authorities trusted besides the system's (https)
    int timeoutMs = 60000;

    // The installation's: scheme (BACKOFFICE_SCHEME, "http" by default, the server may speak only
    // http), host PRS_IPS and port PRS_APIP, the credentials and token of the installation, the CA
    // file BACKOFFICE_CA_FILE.
    static ParametroRetaguarda DaInstalacao(const QString &host, int porta);
};

// One picture as the back office keeps it.
struct FotoRetaguarda {
    int imgCod = 0, imgOri = 0, imgInt = 0, imgEmp = 0, imgFil = 0;
    QByteArray imgBlo;   // the picture's bytes
    QString imgOb1, imgOb2, imgOb3;
};

// The back-office picture client: the login and the picture query. Credentials and token are
// never logged. Transport failures throw PdvError with the system's text.
namespace ClienteFotoRetaguarda {
// POST /public/login with Basic credentials; the reply body on status 200, else empty.
QString Auth(ParametroRetaguarda &parametros);
// GET /dideduvu/imagem/s with the headers emp, ori and int: updates the picture from the reply,
// loads the reply into `resposta` (IMG_COD, IMG_ORI, IMG_INT, IMG_EMP, IMG_FIL, IMG_BLO), stores
// the status in the parameters; the reply as an array, nothing when it is not JSON.
std::optional<QJsonArray> Consultar(TClientDataSet &resposta, FotoRetaguarda &foto, ParametroRetaguarda &parametros);
// The controller: the login's answer becomes the token, then the query.
std::optional<QJsonArray> ConsultarComLogin(TClientDataSet &resposta, FotoRetaguarda &foto,
                                            ParametroRetaguarda &parametros);
} // namespace ClienteFotoRetaguarda

// What the viewer shows.
struct FotosVisualizador {
    bool conectado = false;     // the viewer has a picture connection: shown only then
    QByteArray frente, costa;
    QStringList erros;          // the error texts to show, in order
};

// PesFotoRules: where the viewer reads a product's two pictures, by the store mode (PRS_OFF) and
// the API switch (PRS_APIW). Codes are bound, never written into the statements.
class PesFotoRules {
public:
    PesFotoRules(FbDatabase &local, ServicosCadProduto &servicos, const QString &off, const QString &apiw,
                 const ParametroRetaguarda &retaguarda);

    // `fotosProduto` the product-pictures flag; the model's pictures are the fallback.
    FotosVisualizador Carrega(int empresa, int produto, int modelo, bool fotosProduto);

private:
    FotosVisualizador local(int produto);
    FotosVisualizador matriz(int empresa, int produto, int modelo, bool fotosProduto);
    FotosVisualizador api(int empresa, int produto, int modelo, bool fotosProduto);

    FbDatabase &m_local;
    ServicosCadProduto &m_servicos;
    QString m_off, m_apiw;
    ParametroRetaguarda m_retaguarda;
};
