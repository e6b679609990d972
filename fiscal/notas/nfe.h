// The fiscal layer's stateless services (TNFe, one instance on the data module as NFe): code
// tables, text helpers of the XML, housekeeping of the component's files, the item CFOP, the
// SUFRAMA batch file and the other-station check of a note; and the recipient data of a taxpayer
// registry reply (TDadosClientes).
#pragma once

#include <core/currency.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <functional>

class FbDatabase;
class FbTransaction;
class NfeConsultaCadastro;
class TClientDataSet;
class TSistema;
namespace nfce {
class TzovNFCe;
}
namespace nfe {
class TzovNFe;
}

// The text between the first opening tag `tag` (with or without attributes) and the first closing
// tag after it, once the NF-e namespace declaration is taken out of the opening tags; empty when
// either is missing. Plain text search, as the authority's replies are read.
QString GetValorTag(const QString &tag, const QString &xml);

class TNFe {
public:
    // Exact text comparison: "5.202" or " 5202" is not found.
    bool CFOPDevolucao(const QString &CFOP) const;
    // The CFOPs that stay outside the interstate ICMS sharing.
    bool CFOPPartilha(const QString &CFOP) const;
    // The two-digit IBGE code of an upper-case state abbreviation; "" for anything else.
    QString R_Cod_Uf_IBGE(const QString &Uf) const;

    // The CEST of a product's NCM: only for the CSTs with substitution ("10", "30", "60", "70",
    // "201", "202", "203", "500", and "90"/"900" when ICMSST > 0); the longest NCM prefix with a
    // CEST row of a category other than 28 wins; "" when none. Database errors reach the caller.
    QString LocateCest(FbTransaction &Conexao, const QString &NCM, const QString &CST, Currency ICMSST) const;

    // Accented letters and the signs of the table made plain (ª º # § £ ¡ a blank, € a C), then
    // trimmed.
    QString RemoveInvalidoXml(const QString &Str) const;
    // True when any transport-volume field is filled.
    bool ValidaVolume(Currency Qtde, const QString &Especie, const QString &Marca, const QString &NumVol,
                      Currency PLiquido, Currency PBruto) const;

    // Deletes the component's "*.xml" logs in the user's log folder dated more than 30 whole days
    // before today. A file that cannot be deleted is passed over; nothing is ever shown.
    void DeletaLogNfe(const TSistema &sistema) const;
    void DeletaLogNfe(const QString &pasta, const QDate &hoje) const;
    // Deletes "Imagem.JPG" and "Imagem.BMP" of the user's temporary documents folder.
    void DeletaImagem(const TSistema &sistema) const;
    void DeletaImagem(const QString &pasta) const;

    // The UTC offset of a state for the date-time elements ("-03:00"); "" for an abbreviation that
    // is no state. Acre is at -05:00 from 10 November 2013 on.
    QString GetFuso(const QString &Uf) const;
    QString GetFuso(const QString &Uf, const QDate &hoje) const;
    // The authority's denial codes (110, 205, 301, 302); callers test them before any rejection
    // set, since 205 is in both.
    static bool RetornaErroDenegada(int cStat);
    // The authority's codes that end an attempt as a rejection, for the system named: this
    // program passes SistemaPdv; sibling products of the family get their own set. 100, 150 and
    // 110 never are; the name is compared exactly.
    static bool RetornaErro(int mCodMot2, const QString &mSistema);
    static inline const QString SistemaPdv = QStringLiteral("VIDURID");

    // Whether the NFC-e may go on with the station's issue form PRS_AFEN: 1 (normal) at once; 2
    // (contingency) after asking the authority, which with 107 (in operation) puts the settings
    // row back to 1 and shows "<--- Servidor em operação"; any other answer or a failure keeps 2
    // and still answers true. Other values answer false. `Lbl` shows the steps.
    bool VerificaStatusNFCE(FbDatabase &Conexao, nfce::TzovNFCe &zovNFCe, int PRS_AFEN, TClientDataSet &QryPropriedade,
                            const std::function<void(const QString &)> &Lbl) const;
    // The same for the NF-e with the NF-e component.
    bool VerificaStatusNFE(FbDatabase &Conexao, nfe::TzovNFe &zovNFe, int PRS_AFEN, TClientDataSet &QryPropriedade,
                           const std::function<void(const QString &)> &Lbl) const;
    // The local date and time, unchanged.
    QDateTime HorarioVerao() const;

    // The CFOP to store on a note item, from the start CFOP, the product, the operation, the
    // customer and the tax rule's CFOPs.
    QString ConfigCFOPItem(const QString &PRS_CFNF, const QString &CFOP, const QString &Terceiros,
                           const QString &Tributacao, Currency SAS, const QString &CFOPNota,
                           const QString &TributaICMS, const QString &Contribuinte,
                           const QString &CfopSaidaContribuinte, const QString &CfopSaidaNaoContribuinte,
                           bool TrocaCFOP401) const;

    // FPN_NFE of the own payment-form code; "" when there is no row.
    QString GetFormaNfe(FbTransaction &Conexao, int Forma) const;

    // Writes the SUFRAMA batch file of note NFS into `pasta`, the folder the user chose: NFS_NRO,
    // the four-digit year of NFS_DTE and ".SIN"; an empty `pasta` (the choice cancelled) writes
    // nothing. Answers the file written, or "". Database and file errors reach the caller.
    QString GeraSINSUFRAMA(FbTransaction &Conexao, int NFS, const QString &pasta) const;
    // The eleven lines of the batch file, each ended by CR LF.
    QString ConteudoSINSUFRAMA(FbTransaction &Conexao, int NFS) const;

    // False, after telling the user, when note Codigo is no longer in typing status (issued from
    // another station); True otherwise, also for a code with no note.
    bool ValidaNF(FbTransaction &Conexao, int Codigo) const;

private:
    bool verificaStatus(FbDatabase &Conexao, const std::function<QString()> &status, const QString &modelo,
                        int PRS_AFEN, TClientDataSet &QryPropriedade,
                        const std::function<void(const QString &)> &Lbl) const;
};

// The recipient data of one taxpayer registry reply; a failed query leaves every value empty.
class TDadosClientes {
public:
    // Runs the query for document Inscricao of kind Tipo in state UF and takes the reply.
    void DadosClientes(NfeConsultaCadastro &zovNFe, const QString &Inscricao, const QString &Tipo,
                       const QString &UF);
    // Takes the values of a reply XML: cStat and xMotivo always; the rest only for cStat 111.
    void LeResposta(const QString &xml);

    int CodMot() const { return m_codMot; }
    void SetCodMot(int v) { m_codMot = v; }
    QString xMotivo() const { return m_xMotivo; }
    void SetxMotivo(const QString &v) { m_xMotivo = v; }
    QString IE() const { return m_ie; }
    void SetIE(const QString &v) { m_ie = v; }
    QString Nome() const { return m_nome; }
    void SetNome(const QString &v) { m_nome = v; }
    QString Fantasia() const { return m_fantasia; }
    void SetFantasia(const QString &v) { m_fantasia = v; }
    QDate Abertura() const { return m_abertura; }
    void SetAbertura(const QDate &v) { m_abertura = v; }
    QString xLgr() const { return m_xLgr; }
    void SetxLgr(const QString &v) { m_xLgr = v; }
    int Nro() const { return m_nro; }
    void SetNro(int v) { m_nro = v; }
    QString xCpl() const { return m_xCpl; }
    void SetxCpl(const QString &v) { m_xCpl = v; }
    QString xBairro() const { return m_xBairro; }
    void SetxBairro(const QString &v) { m_xBairro = v; }
    QString xMun() const { return m_xMun; }
    void SetxMun(const QString &v) { m_xMun = v; }
    QString UF() const { return m_uf; }
    void SetUF(const QString &v) { m_uf = v; }
    QString CEP() const { return m_cep; }
    void SetCEP(const QString &v) { m_cep = v; }
    QString cMun() const { return m_cMun; }
    void SetcMun(const QString &v) { m_cMun = v; }
    QString xRegApur() const { return m_xRegApur; }
    void SetxRegApur(const QString &v) { m_xRegApur = v; }

private:
    int m_codMot = 0;
    QString m_xMotivo;
    QString m_ie;
    QString m_nome;
    QString m_fantasia;
    QDate m_abertura;
    QString m_xLgr;
    int m_nro = 0;
    QString m_xCpl;
    QString m_xBairro;
    QString m_xMun;
    QString m_uf;
    QString m_cep;
    QString m_cMun;
    QString m_xRegApur;
};
