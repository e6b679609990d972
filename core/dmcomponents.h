// What the data module asks of the device and fiscal-note components that other libraries
// supply, and the settings it gives them when it creates them.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

class TPdvTEFD;
class TPdvTEFAPI;

// Each interface holds only what the data module itself calls; the subsystem that owns the real
// component derives from it and adds its own operations. The data module creates them through
// TFrmDM::Factories() and owns them for the whole run.

// Electronic signature of the PAF files ("PdvEAD"); the fiscal printer signs through it.
class EadComponent {
public:
    virtual ~EadComponent();
    // Appends the signature line to a finished file.
    virtual void AssinaArquivo(const QString &arquivo) = 0;
};

// The classic TEF client ("TEF").
class TPdvECF;
struct TefSettings {
    TPdvECF *ecf = nullptr;          // the printer the client prints its receipts on
    bool multiplosCartoes = true;    // several cards per sale
    bool autoFinalizarCupom = false; // the coupon is not finished by the component
    int esperaSts = 7;               // seconds waiting for the status file
};
class TefComponent {
public:
    virtual ~TefComponent();
    // The client the sale's close and the coupon cancel drive; null: none on this station.
    virtual TPdvTEFD *Cliente() { return nullptr; }
};

// The TEF API client ("TEFAPI"); the data module de-initialises it when it goes.
class TefApiComponent {
public:
    virtual ~TefApiComponent();
    virtual bool Inicializado() const = 0;
    virtual void DesInicializar() = 0;
    // The client the payment screens charge cards through; null: none on this station.
    virtual TPdvTEFAPI *Cliente() { return nullptr; }
};

// The holders over the platform's two clients, which the program's factories make.
class TefClienteComponent : public TefComponent {
public:
    explicit TefClienteComponent(std::unique_ptr<TPdvTEFD> cliente);
    ~TefClienteComponent() override;
    TPdvTEFD *Cliente() override { return m_cliente.get(); }

private:
    std::unique_ptr<TPdvTEFD> m_cliente;
};
class TefApiClienteComponent : public TefApiComponent {
public:
    explicit TefApiClienteComponent(std::unique_ptr<TPdvTEFAPI> cliente);
    ~TefApiClienteComponent() override;
    bool Inicializado() const override;
    void DesInicializar() override;
    TPdvTEFAPI *Cliente() override { return m_cliente.get(); }

private:
    std::unique_ptr<TPdvTEFAPI> m_cliente;
};

// The PAF register file writer ("PdvPAF").
struct PafWriterSettings {
    int linhasBuffer = 1000;
    QString path = QStringLiteral(".\\");
    // The installation's signer: every PAF file is signed with it.
    EadComponent *ead = nullptr;
};
class PafWriterComponent {
public:
    virtual ~PafWriterComponent();
};

// The Bloco X component ("PdvBlocoX1").
struct BlocoXSettings {
    QString versaoEsquema = QStringLiteral("erv0204");
    QString uf = QStringLiteral("SP"); // until the shop's state is configured
};
class BlocoXComponent {
public:
    virtual ~BlocoXComponent();
};

// The NF-e (model 55) and NFC-e (model 65) components ("zovNFe", "zovNFCe").
class NFeComponent {
public:
    virtual ~NFeComponent();
    // The CNPJ of the company responsible for the system.
    virtual void ConfigurarSoftwareHouse(const QString &cnpj) = 0;
};
class NFCeComponent {
public:
    virtual ~NFCeComponent();
    virtual void ConfigurarSoftwareHouse(const QString &cnpj) = 0;
};

// Settings of the communication components, read by the clients that use them.
struct FtpSettings {          // "FTPPrincipal"
    bool passivo = true;
    bool ipv4 = true;
};
struct TcpClientSettings {    // "Cliente"
    QString host;
    int porta = 34005;
};
struct TcpServerSettings {    // "Servidor"
    int portaPadrao = 34115;
};
struct IpWatchSettings {      // "IP"
    bool ativo = true;
    bool historico = false;
    QString arquivoHistorico = QStringLiteral("iphist.dat");
};
struct DataSnapSettings {     // "ConexaoDataSnap" with "DSProviderConnectionDS"
    QString protocolo = QStringLiteral("tcp/ip");
    QString host = QStringLiteral("localhost");
    int porta = 41000;
    QString contexto = QStringLiteral("datasnap/");
    QString classeServidor = QStringLiteral("TServerMethods1");
};
struct RestConnectionSettings { // "DSRestConnection": the head-office REST clients start from it
    QString host = QStringLiteral("localhost");
    int porta = 46000;
};

// The text-printing component of ordinary and dot-matrix printers ("RDPDocumento").
struct TextPrintSettings {
    QString comandos = QStringLiteral("Epson");
    int linhas = 66;
    int colunas = 80;
    int linhasPorPolegada = 6;
    bool retrato = true;
    QString fonte = QStringLiteral("Courier New");
    bool preview = false;
    bool reduzParaCaber = true;
    bool usaSpooler = true;
};
