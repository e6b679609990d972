// The cancellation CF-e: the document that cancels a sale's CF-e by its access key, with its writer and reader.
#pragma once

#include <sat/cfew.h>
#include <sat/colecao.h>
#include <sat/emissao.h>
#include <sat/leitor.h>
#include <sat/signature.h>

#include <core/currency.h>

#include <QtCore/QByteArray>
#include <QtCore/QString>

// TCFeCanc is one cancellation: the till fills the key of the sale to cancel (chCanc), the software house's
// CNPJ and signature and the till number, sends the application form to the SAT device and gets the issued
// cancellation back in the full form. Its parts are smaller than the sale's and of their own classes.
class TCFeCanc {
public:
    // The root's attributes and the cancellation's own emission date and time.
    class TInfCFe : public TEmissaoCFe {
    public:
        Currency versao;
        QString ID;
        QString chCanc;
        void Clear();
    };

    class Tide : public TEmissaoCFe {
    public:
        int cUF = 0;
        int cNF = 0;
        int modelo = 0;
        int nserieSAT = 0;
        int nCFe = 0;
        int cDV = 0;
        QString CNPJ;
        QString signAC;
        QString assinaturaQRCODE;
        int numeroCaixa = 0;
        void Clear();
        void ClearSessao();
    };

    class TenderEmit {
    public:
        QString xLgr, nro, xCpl, xBairro, xMun;
        int CEP = 0;
    };

    class TEmit {
    public:
        QString CNPJ, xNome, xFant;
        TenderEmit EnderEmit;
        QString IE, IM;
    };

    class TDest {
    public:
        QString CNPJCPF;
    };

    class TTotal {
    public:
        Currency vCFe;
    };

    // The observation items are the sale's, so both writers share one routine.
    using TobsFiscoCollectionItem = TCFe::TobsFiscoCollectionItem;
    using TobsFiscoCollection = TCFe::TobsFiscoCollection;

    class TInfAdic {
    public:
        TobsFiscoCollection obsFisco;
    };

    TCFeCanc();
    TCFeCanc(const TCFeCanc &) = delete;
    TCFeCanc &operator=(const TCFeCanc &) = delete;

    TInfCFe infCFe;
    Tide ide;
    TEmit Emit;
    TDest Dest;
    TTotal Total;
    TInfAdic InfAdic;
    TSignature signature;

    bool RetirarAcentos = true;
    bool RetirarEspacos = true;
    bool IdentarXML = false;
    int TamanhoIdentacao = 3;

    QString NomeArquivo;

    void Clear();
    // The per-document part; XMLOriginal and NomeArquivo stay.
    void ClearSessao();

    // The document as UTF-8 XML with its declaration (narrowed to code page 1252 first); it becomes
    // XMLOriginal. The writer's alerts are not kept.
    QByteArray GerarXML(bool ApenasTagsAplicacao);
    // Replaces the document with what the text holds and keeps the bytes as given.
    void SetXMLString(const QByteArray &AValue);
    QByteArray XMLOriginal() const { return m_xmlOriginal; }
    // The text last generated or read; the full form generated when none is held.
    QByteArray AsXMLString();

    // Reads the file; AsXMLString then gives its bytes as they are. Throws PdvError naming the file.
    bool LoadFromFile(const QString &AFileName);
    // Writes AsXMLString through a temporary file renamed over the target; an empty text leaves an existing
    // file as it was. Throws PdvError naming the file.
    bool SaveToFile(const QString &AFileName);

private:
    QByteArray m_xmlOriginal;
};

// A batch of cancellations (the SAT component's batch files).
class TLoteCFeCancCollection : public TColecao<TCFeCanc> {
};

// TCFeCancW writes a TCFeCanc into Gerador.ArquivoFormatoXML, declaration included. Of its options only
// AjustarTagNro and GerarTagAssinatura count. Problems are alert lines; GerarXml is false while one is there.
class TCFeCancW {
public:
    explicit TCFeCancW(TCFeCanc &AOwner);
    TCFeCancW(const TCFeCancW &) = delete;
    TCFeCancW &operator=(const TCFeCancW &) = delete;

    bool ApenasTagsAplicacao = false;
    TGerador Gerador;
    TCFeCanc &CFeCanc;
    TCFeW::TGeradorOpcoes Opcoes;

    // Each call starts a fresh text and a fresh alert list.
    bool GerarXml(bool ApenasTagsAplicacao);
    // The digits of infCFe.ID followed by "-can-cfe.xml".
    QString ObterNomeArquivo() const;

private:
    void GerarIde();
    void GerarEmit();
    void GerarInfAdic();
};

// TCFeCancR fills a TCFeCanc, cleared first, from the text in Leitor.Arquivo. Absent groups are skipped and
// absent fields read as empty or zero; an unreadable date throws PdvError.
class TCFeCancR {
public:
    explicit TCFeCancR(TCFeCanc &AOwner);
    TCFeCancR(const TCFeCancR &) = delete;
    TCFeCancR &operator=(const TCFeCancR &) = delete;

    TLeitor Leitor;
    TCFeCanc &CFeCanc;

    bool LerXml();
};
