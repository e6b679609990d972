// The station's SAT/MF-e wrapper: the device component, the integrator and the two receipt layouts, set up
// from the station file CFESAT.ini and the issuer's data.
#pragma once

#include <sat/pdvintegrador.h>
#include <core/pdvposprinter.h>
#include <sat/pdvsat.h>
#include <sat/pdvsatextrato.h>
#include <sat/vfpe.h>

#include <core/currency.h>
#include <core/result.h>

#include <QtCore/QList>
#include <QtGui/QImage>

#include <memory>

class FbDatabase;
class TSistema;

// The two software-house CNPJs of the installation (production and the MF-e test environment).
struct TCFeSATInstalacao {
    QString CNPJSoftwareHouse;
    QString CNPJSoftwareHouseTeste;
};

// The station file's keys the wrapper reads, with their defaults. Secrets are kept encoded in the file
// ("{PWDEx}" + the system's password encoding); a plain value written earlier still reads, and the wrapper
// writes it back encoded, the file readable by its owner only.
class TCFeSATIni {
public:
    // CFESAT.ini in the system's data folder.
    static QString Arquivo(const TSistema &sistema);
    // The station's file; `sistema` encodes and decodes the secrets.
    explicit TCFeSATIni(const TSistema &sistema);
    TCFeSATIni(const TSistema &sistema, const QString &arquivo);

    QString texto(const char *chave, const QString &padrao = {}) const;
    int inteiro(const char *chave, int padrao) const;
    bool logico(const char *chave, bool padrao) const;
    // A secret key's value, decoded.
    QString segredo(const char *chave) const;
    // Rewrites plain secrets encoded; false when the file cannot be written (it is then read as it is).
    bool ProtegeSegredos();

    static const char *const Segredos[];
    // Every key of the station file, as the back office writes them; ends with nullptr.
    static const char *const Chaves[];

private:
    const TSistema *m_sistema;
    QString m_arquivo;
};

// A card payment to be taken on a POS terminal.
class TCfePagtoPOS {
public:
    QString SerialPOS;
    Currency ValorPOS;
    Currency IcmsBase;
};

// The sale models the emission builds a CF-e from.
class TCfeProduto {
public:
    QString PRO_EAN;
    TfisCstPis PIS_CST = pis01;
    Currency ICMS_ICMS;
    TfisCstCofins COFINS_CST = cof01;
    Currency PRO_IBP;
    QString SAT_CFO;
    Currency PRO_QTD;
    Currency PIS_vBC;
    QString PRO_CCP;
    Currency COFINS_vBC;
    Currency PIS_pPIS;
    Currency COFINS_pCOFINS;
    QString PRO_NOM;
    QString PRO_UND;
    TfisCSTIcms ICMS_CST = cst00;
    TfisOrigemMercadoria ICMS_Origem = oeNacional;
    TfisCSOSNIcms ICMS_CSOSN = csosnVazio;
    QString PRO_CFI;
    Currency PRO_VLR;
    int nItem = 0;
    Currency PRO_VLD;
    Currency PRO_DES;
};

class TCfePagto {
public:
    int Admin = 0;
    Currency Valor;
    TfisCodigoMP Forma = mpDinheiro;
};

class TCfeVenda {
public:
    QString InfComplementar, EntregaNro, EntregaRua, EntregaBairro, CNPJCPF, EntregaUF, EntregaMunicipio, Nome,
        EntregaComplemento;
    Currency TotalIBPT, TotalDesconto;
    QList<TCfePagto> Pagamento;
    QList<TCfeProduto> Produtos;
};

// TCFeSAT: built per task (a stored receipt to print or turn into a PDF, a POS card payment, a CF-e to
// emit). Building it reads CFESAT.ini and talks to no device: the device is initialised and asked for its
// status at the first operation that needs it, so a stored receipt prints without one. With an MF-e each
// request gets its own session: the caller's number (mNumeroSecao, 1 or more) goes with the first only.
// Used from the user-interface thread. Receipts on paper (and their preview) go to the report device the
// program gives; without one a paper receipt is refused and only PDFs are made.
class TCFeSAT : private TPdvSATEventos {
public:
    // sistema: the station file (arquivoIni empty: its CFESAT.ini), the log and the CF-e folders.
    TCFeSAT(const TSistema &sistema, const QString &mDOF_INF, const QString &mDOF_INE, const QString &mDOF_OSF,
            const QImage &mDOF_LGM, int mNumeroSecao, const TCFeSATInstalacao &instalacao = {},
            const QString &arquivoIni = {}, ReportDevice *dispositivo = nullptr);
    ~TCFeSAT() override;
    TCFeSAT(const TCFeSAT &) = delete;
    TCFeSAT &operator=(const TCFeSAT &) = delete;

    TPdvSAT &PdvSAT() { return *m_sat; }
    TPdvIntegrador &PdvIntegrador() { return *m_integrador; }
    TPdvPosPrinter &PdvPosPrinter() { return *m_posPrinter; }
    TPdvSATExtratoFortes &PdvSATExtratoFortes() { return *m_fortes; }
    TPdvSATExtratoESCPOS &PdvSATExtratoESCPOS() { return *m_escpos; }
    QString pChaveZelto() const { return m_chaveZelto; }
    void SetpChaveZelto(const QString &v) { m_chaveZelto = v; }
    bool MFe() const;

    // The receipt of a stored CF-e; with Email the PDF beside the XML (same name, ".pdf") instead of
    // paper. A file that does not load is refused with its name; the PDF path when one was made.
    Result<QString> ImprimeCfe(const QString &mFilePath, bool Email);
    Result<QString> ImprimeCfeCanc(const QString &mFilePath, const QString &mFilePathCan, bool Email);

    // MF-e POS card payments. Exchange failures throw (EComandoIntegradorException).
    int MFEEnviarPagamento(const TCfePagtoPOS &PagtoPOS);
    // The caller owns the reply.
    std::unique_ptr<TRespostaVerificarStatusValidador> MFEVerificarStatus(int IdPagamento);
    // The note's card lines with a POS payment id get the fiscal answer; each reply's id is committed to
    // that line's MOP_IDR in its own transaction, so a failure later keeps what was answered.
    void MFERespostaFiscal(FbDatabase &Conexao, int Codigo);
    // The fiscal answer of one POS payment of a counter sale's coupon `documento`: the
    // validator's reply id, empty when it gave none. Exchange failures throw.
    QString MFERespostaFiscalPagamento(int IdPagamento, const QString &Nsu, const QString &Autorizacao,
                                       const QString &Documento);
    void SalvaXmlMFE(const QString &mXML, const QString &mArquivo);
    bool MFEAtivo();

    // Emission.
    QString carregaXML(const TCfeVenda &CfeVenda);
    QString EnviaCfe(const QString &mXMLCfe);
    QString CancelaCfe(const QString &mFilePath);
    // An unknown state is refused.
    Result<QString> AtivarSat(const QString &mCNPJ, const QString &mUF);
    QString AssociarAssinatura(const QString &mDOF_INF);
    QString ConsultarStatus();
    bool ConsultarSAT();
    static QString GetChaveXML(const QString &aTag, const QString &aXml);
    // A failure of the text shows "Problemas ao ler o Tag..." and gives what was found so far.
    static QString LerTag(const QString &aTag, const QString &aXml);

private:
    void GetcodigoDeAtivacao(QByteArray &Chave) override;
    void GetsignAC(QByteArray &Chave) override;
    void GetNumeroSessao(int &NumeroSessao) override;
    // Initialises the device once and takes its layout version.
    void Dispositivo();
    QString pastaXmlMFE() const;

    TCFeSATIni m_ini;
    std::unique_ptr<TPdvSAT> m_sat;
    std::unique_ptr<TPdvIntegrador> m_integrador;
    std::unique_ptr<TPdvPosPrinter> m_posPrinter;
    std::unique_ptr<TPdvSATExtratoFortes> m_fortes;
    std::unique_ptr<TPdvSATExtratoESCPOS> m_escpos;
    int m_numeroSecao = 0;
    bool m_numeroSecaoUsado = false;
    QString m_chaveZelto;
};
