// The SAT CF-e (electronic tax receipt, model 59) held in memory, with its XML text and files.
#pragma once

#include <sat/colecao.h>
#include <sat/conversao.h>
#include <sat/emissao.h>
#include <sat/signature.h>

#include <core/currency.h>

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QString>

// TCFe is one CF-e: what the till fills for a sale and sends to the SAT device (the application form) and
// what the device returns as the issued document (the full form). The SAT component reuses one object
// from sale to sale: Clear starts from nothing, ClearSessao keeps the station's part (versions, the fixed
// part of ide, the issuer). Amounts are Currency; quantities and unit prices double. The model checks
// nothing: the writer reports layout problems as alert lines.
class TCFe {
public:
    class TInfCFe {
    public:
        Currency versao;
        Currency versaoDadosEnt;
        int versaoSB = 0;
        QString ID;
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
        TfisTipoAmbiente tpAmb = taHomologacao;
        QString CNPJ;
        QString signAC;
        QString assinaturaQRCODE;
        int numeroCaixa = 0;

        void Clear();
        // The fields of one sale only.
        void ClearSessao();
    };

    class TenderEmit {
    public:
        QString xLgr, nro, xCpl, xBairro, xMun;
        int CEP = 0;
        void Clear();
    };

    class TEmit {
    public:
        QString CNPJ, xNome, xFant, IE, IM;
        TenderEmit EnderEmit;
        TfisRegTrib cRegTrib = RTSimplesNacional;
        TfisRegTribISSQN cRegTribISSQN = RTISSNenhum;
        TfisindRatISSQN indRatISSQN = irSim;
        void Clear();
    };

    class TDest {
    public:
        QString CNPJCPF, xNome;
        void Clear();
    };

    class TEntrega {
    public:
        QString xLgr, nro, xCpl, xBairro, xMun, UF;
        void Clear();
    };

    class TobsFiscoDetCollectionItem {
    public:
        QString xCampoDet, xTextoDet;
    };
    using TobsFiscoDetCollection = TColecao<TobsFiscoDetCollectionItem>;

    class TProd {
    public:
        QString cProd, cEAN, xProd, NCM, CEST, CFOP, uCom;
        bool EhCombustivel = false;
        double qCom = 0;
        double vUnCom = 0;
        Currency vProd;
        TfisindRegra indRegra = irArredondamento;
        Currency vDesc, vOutro, vItem, vRatDesc, vRatAcr;
        TobsFiscoDetCollection obsFiscoDet;
        qint64 cANP = 0;
        void Clear();
    };

    class TICMS {
    public:
        TfisOrigemMercadoria orig = oeNacional;
        TfisCSTIcms CST = cst00;
        TfisCSOSNIcms CSOSN = csosnVazio;
        Currency pICMS, vICMS;
        void Clear();
    };

    class TPIS {
    public:
        TfisCstPis CST = pis01;
        Currency vBC, pPIS, vPIS, qBCProd, vAliqProd;
        void Clear();
    };

    class TPISST {
    public:
        Currency vBc, pPis, qBCProd, vAliqProd, vPIS;
        void Clear();
    };

    class TCOFINS {
    public:
        TfisCstCofins CST = cof01;
        Currency vBC, pCOFINS, vCOFINS, vAliqProd, qBCProd;
        void Clear();
    };

    class TCOFINSST {
    public:
        Currency vBC, pCOFINS, qBCProd, vAliqProd, vCOFINS;
        void Clear();
    };

    class TISSQN {
    public:
        Currency vDeducISSQN, vBC, vAliq, vISSQN;
        int cMunFG = 0;
        QString cListServ, cServTribMun;
        int cNatOp = 0;
        TfisindIncentivo indIncFisc = iiNao;
        void Clear();
    };

    class TImposto {
    public:
        Currency vItem12741;
        TICMS ICMS;
        TPIS PIS;
        TPISST PISST;
        TCOFINS COFINS;
        TCOFINSST COFINSST;
        TISSQN ISSQN;
        void Clear();
    };

    class TDetCollectionItem {
    public:
        int nItem = 0;
        TProd Prod;
        TImposto Imposto;
        QString infAdProd;
    };
    using TDetCollection = TColecao<TDetCollectionItem>;

    class TICMSTot {
    public:
        Currency vICMS, vProd, vDesc, vPIS, vCOFINS, vPISST, vCOFINSST, vOutro;
    };
    class TISSQNtot {
    public:
        Currency vBC, vISS, vPIS, vCOFINS, vPISST, vCOFINSST;
    };
    class TDescAcrEntr {
    public:
        Currency vDescSubtot, vAcresSubtot;
    };
    class TTotal {
    public:
        TICMSTot ICMSTot;
        Currency vCFe;
        TISSQNtot ISSQNtot;
        TDescAcrEntr DescAcrEntr;
        Currency vCFeLei12741;
        void Clear();
    };

    class TMPCollectionItem {
    public:
        TfisCodigoMP cMP = mpDinheiro;
        Currency vMP;
        int cAdmC = 0;
        QString cAut;
    };
    // The payments and the change the device gave.
    class TMPCollection : public TColecao<TMPCollectionItem> {
    public:
        Currency vTroco;
        void Clear()
        {
            TColecao<TMPCollectionItem>::Clear();
            vTroco = Currency();
        }
    };

    class TobsFiscoCollectionItem {
    public:
        QString xCampo, xTexto;
    };
    using TobsFiscoCollection = TColecao<TobsFiscoCollectionItem>;

    // Layouts up to 0.07 keep the observations for the tax authority here.
    class TInfAdic {
    public:
        QString infCpl;
        TobsFiscoCollection obsFisco;
        void Clear();
    };

    TCFe();
    TCFe(const TCFe &) = delete;
    TCFe &operator=(const TCFe &) = delete;

    TInfCFe infCFe;
    Tide ide;
    TEmit Emit;
    TDest Dest;
    TEntrega Entrega;
    TDetCollection Det;
    TTotal Total;
    TMPCollection Pagto;
    TInfAdic InfAdic;
    // The observations for the tax authority at document level (layouts from 0.08).
    TobsFiscoCollection obsFisco;
    TSignature signature;

    // Handed to the writers.
    bool RetirarAcentos = true;
    bool RetirarEspacos = true;
    bool IdentarXML = false;
    int TamanhoIdentacao = 3;
    bool AjustarTagNro = true;

    // The file last loaded or saved.
    QString NomeArquivo;

    void Clear();
    void ClearSessao();

    // The document as UTF-8 XML with its declaration, narrowed to code page 1252 first (a character the
    // code page lacks becomes "?"); it becomes XMLOriginal. The writer's alerts are not kept: a caller
    // that must know whether the layout holds runs a TCFeW itself.
    QByteArray GerarXML(bool ApenasTagsAplicacao);
    // Fills the document from an XML text (UTF-8 when it says so, else code page 1252) and keeps the
    // bytes as given in XMLOriginal. A returned CF-e replaces the document; an application-form text is
    // added to what it holds. Throws PdvError on an unreadable date or item number.
    void SetXMLString(const QByteArray &AValue);
    QByteArray XMLOriginal() const { return m_xmlOriginal; }
    // The text last generated, set or loaded; the full form generated when none is held.
    QByteArray AsXMLString();

    // Reads the file as lines (its encoding by byte-order mark, else code page 1252) ending in CR LF.
    // Throws PdvError naming the file when it cannot be read.
    bool LoadFromFile(const QString &AFileName);
    // Writes AsXMLString through a temporary file renamed over the target, so a failed write leaves an
    // existing file as it was. Throws PdvError naming the file.
    bool SaveToFile(const QString &AFileName);

    // Fills the document from INI text (it holds "[", "]" and "="; "\xNN" stands for that byte) or an INI
    // file, appending items, payments and observations to what it holds; dates are "dd/MM/yyyy hh:mm:ss"
    // (a date alone, or "hh:mm" without seconds, also reads). A text that is no INI nor a file name, or
    // a missing file, throws PdvError and changes nothing; a failure while reading clears the document
    // and gives false.
    bool LoadFromIni(const QString &IniArquivoOuString);

private:
    QByteArray m_xmlOriginal;
};

// A batch of CF-e documents (the SAT component's batch files).
class TLoteCFeCollection : public TColecao<TCFe> {
};
