// An exit by transfer sent to the receiving branch: the fixed-width transfer file, the FTP
// upload (libcurl) and "F6-Exporta" of the other-movements screen, which marks the movement as
// transmitted only when the file reached the server.
#pragma once

#include <core/currency.h>
#include <platform/relogio.h>
#include <core/result.h>

#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>
#include <functional>
#include <memory>

class TFrmDM;

struct TItemTransferencia {
    int MOI_PRO = 0;
    QString PRO_CCP;
    std::array<int, 14> MOI_Q{};
    Currency MOI_QTD, MOI_PRU;
};

struct TTransferencia {
    int MOV_COD = 0;
    int MOV_FIL = 0; // destination branch
    int PRS_COD = 0; // this shop, the origin
    QDate MOV_DTF;
    int MOV_PEF = 0;
    int MOV_MCF = 0;
    QList<TItemTransferencia> itens;
};

// "tr_005_012_03032025_1_0027.txt".
QString NomeArquivoTransferencia(const TTransferencia &t);
// Header, one record per item and the trailer (no line break after it), Latin-1. A value wider
// than its field would reach the receiver as another value, so it refuses the file instead,
// naming the value.
Result<QByteArray> ArquivoTransferencia(const TTransferencia &t);

// Where a file goes: the server (host, or host:port), its login, passive mode and the folders
// created (an existing one is fine) and entered from the FTP root, in order.
struct DestinoFTP {
    QString host, usuario, senha;
    bool passivo = false;
    QStringList pastas;
};

// The FTP client: uploads one local file under `nome` into the destination's last folder,
// replacing a file of that name. `status` hears the progress texts.
class ClienteFTP {
public:
    virtual ~ClienteFTP();
    virtual Result<> envia(const DestinoFTP &destino, const QString &arquivoLocal, const QString &nome,
                           const std::function<void(const QString &)> &status) = 0;
};
std::unique_ptr<ClienteFTP> ClienteFTPCurl();

// The local work folder of the transfer files: setting PASTA_TRANSFERENCIA of the installation
// (default "ZeltoExpTr") under the data root.
QString PastaTransferencia();

// TExportaTransferencia: "F6-Exporta" of one movement of kind 4 over the data module's connection,
// settings row and FTP server choice. Messages go through the message service.
class TExportaTransferencia {
public:
    TExportaTransferencia(
        TFrmDM &dm, ClienteFTP &ftp);

    // The whole export: the checks and the re-send question, the file, the upload, MOV_DTT set
    // only when the upload worked; the local file is always gone afterwards. True when sent.
    bool Exporta(int MOV_COD);
    // The movement as the file carries it (MOV_COD 0 when there is none).
    TTransferencia Carrega(int MOV_COD) const;

    // The FTP status texts, and the name of the file being sent.
    std::function<void(const QString &)> status;
    std::function<void(const QString &)> transferindo;

private:
    DestinoFTP destino() const;

    TFrmDM &m_dm;
    ClienteFTP &m_ftp;
};
