// The NFC-e console's rules: the list of open model-65 notes, the selection, the run that takes
// each selected note through building, signing, validation, sending and the situation query, and
// the building of the note's XML into the NFC-e entry datasets.
#pragma once

#include <functional>

#include <fiscal/consoles/consolenota_rules.h>
#include <fiscal/consoles/movnotafiscalnfce_rules.h>

#include <core/currency.h>

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

class dodedadorezevSoap;
class FbDatabase;
class FbTransaction;
class NfeComponent;
class TCertificado;
class TEmail;
class TSQLQuery;
class TFrmDM;
class TLibIBPT;
class TNFe;
class TPdvECF;
class TzovNFCeDataSets;
class TMovNotaFiscalNFCeConsole;

// What follows the building of a note's XML: signing, validation against the schema, sending to
// the tax authority and the situation query (which prints and delivers an authorised note). The
// program gives them to the console when it makes it; each works on the console's current note.
// The delivery of an authorised note (DANFCE, e-mail, WhatsApp) is refused as a missing service
// unless the program's steps give it.
class NfceEmissaoServicos {
public:
    virtual ~NfceEmissaoServicos();
    virtual bool AssinaNFCe(TMovNotaFiscalNFCeConsole &console) = 0;
    virtual bool ValidaNFCe(TMovNotaFiscalNFCeConsole &console) = 0;
    virtual bool EnviaNFCe(TMovNotaFiscalNFCeConsole &console) = 0;
    virtual void ConsultaSituacaoNFCe(TMovNotaFiscalNFCeConsole &console, const QString &chave) = 0;
    // Prints (or shows) the DANFCE of the current note; a failure raises and ends the run.
    virtual bool ImprimeDanfce(TMovNotaFiscalNFCeConsole &console);
    // E-mails the current note; false when it could not be sent (the run goes on).
    virtual bool EnviaEmailNFCe(TMovNotaFiscalNFCeConsole &console);
    // Sends the DANFCE to the customer's phone; only a note without XML raises.
    virtual void EnviaWhatsAppNFCe(TMovNotaFiscalNFCeConsole &console);
};

// The program's emission steps until the signing and sending of the NFC-e are built: each one
// refuses as a service the program does not have yet, which ends the run with its message.
class NfceEmissaoPendente : public NfceEmissaoServicos {
public:
    bool AssinaNFCe(TMovNotaFiscalNFCeConsole &console) override;
    bool ValidaNFCe(TMovNotaFiscalNFCeConsole &console) override;
    bool EnviaNFCe(TMovNotaFiscalNFCeConsole &console) override;
    void ConsultaSituacaoNFCe(TMovNotaFiscalNFCeConsole &console, const QString &chave) override;
};

// The program's emission steps: signing, validation, the synchronous sending and the situation
// query over the data module's NFC-e component, and the DANFCE of an authorised note.
class NfceEmissaoComponente : public NfceEmissaoServicos {
public:
    bool AssinaNFCe(TMovNotaFiscalNFCeConsole &console) override;
    bool ValidaNFCe(TMovNotaFiscalNFCeConsole &console) override;
    bool EnviaNFCe(TMovNotaFiscalNFCeConsole &console) override;
    void ConsultaSituacaoNFCe(TMovNotaFiscalNFCeConsole &console, const QString &chave) override;
    bool ImprimeDanfce(TMovNotaFiscalNFCeConsole &console) override;
    void EnviaWhatsAppNFCe(TMovNotaFiscalNFCeConsole &console) override;
    bool EnviaEmailNFCe(TMovNotaFiscalNFCeConsole &console) override;
};

// What the console works with, all owned by the data module or the program (the certificate,
// e-mail and payment register ones in ConsoleServicos).
struct NfceConsoleServicos : ConsoleServicos {
    NfeComponent *componente = nullptr; // the NFC-e component, configured by LoadConfig
    NfceNotaServicos nota; // the datasets and tables the building reads
    NfceEmissaoServicos *emissao = nullptr; // signing, sending and the situation query
    dodedadorezevSoap *webService = nullptr; // the cloud numbering of a series, for a new number
    // The WhatsApp instance chooser (sending kind "1"): the chosen instance, empty for none.
    std::function<QString(const QStringList &)> escolheInstanciaWhatsApp;
    // The maker's cloud, for the series it numbers when a sale's missing note is issued here.
    dodedadorezevSoap *nuvem = nullptr;

    static NfceConsoleServicos doModulo(TFrmDM &dm, NfceEmissaoServicos &emissao);
};

// TMovNotaFiscalNFCeConsole: made by the console with the origin, the note and the contingency-
// transmission flag. The widget shows its list, its status text (statusChanged) and its
// occurrence lines; it never shows a box itself except through the message service for the
// denial refusal and the certificate check, as the till always did.
class TMovNotaFiscalNFCeConsole : public ConsoleNotaRules {
    Q_OBJECT
public:
    TMovNotaFiscalNFCeConsole(FbDatabase &conexao, const TClientDataSet &propriedade,
                              const NfceConsoleServicos &servicos, const QString &origem, const QString &codigo,
                              bool epec, QObject *parent = nullptr);
    ~TMovNotaFiscalNFCeConsole() override;

    QString SqlEntrada() const override;

    // The selection column.
    void AlternaSelecao();
    // In contingency transmission: points the list at exactly the notes of the run, keeping the
    // user's marks ('S' or 'N'); the caller refreshes the list.
    void FiltraSelecao();

    // Whether the automatic start runs the list at once.
    bool IniciaAutomaticamente() const;

    // False, after saying why, when the current note cannot be run (a denied note).
    bool PodeExecutar();
    // The run (F9) over the selected rows: refused by PodeExecutar or the certificate check
    // before anything changes; an exception of a step reaches the caller. `imprime` is the
    // answer of the contingency mode's printing question.
    FimExecucao Executa(bool imprime = true);
    // The preview of the current note as it would be sent (built and signed, never sent), with
    // the standard template; false when the certificate check or a step stopped it. A failure of
    // a step raises.
    bool PreveDanfe();

    // The steps on the current note.
    bool GeraXmlNFCe();
    bool VerificaCertificadoNota();
    // Signing, schema check and synchronous sending over the NFC-e component; each returns
    // whether the run goes on. Signing and checking failures raise after saying why.
    bool AssinaNFCe();
    bool ValidaNFCe();
    bool EnviaNFCe();
    // The settling of a sent note: its situation asked up to PRS_ITEC times, one second apart;
    // authorised notes confirmed by the receipt and delivered, 656 kept in processing ('6'),
    // rejections back to typing ('1') without key, protocol and receipt, denials stored ('7').
    // Errors of the component reach the caller; store failures are shown and the run goes on.
    void ConsultaSituacaoNFCe(const QString &chave);
    // Whether the current note is (now) stored as authorised; stores an authorisation it finds.
    bool ConsultaReciboNFCe(const QString &protocolo);
    // Writes the component's pointer files and the batch file again from the stored batch.
    void RecriaArquivosLote();
    // Prints the current note's DANFCE (or shows it, by nfeConfig.ini) on the station's NFC-e
    // printer, else its receipt printer, else the current one. Outside the cash register the list
    // is read again first so the stored XML is printed. A failure says why and raises.
    bool ImprimeDanfce();
    // Sends the DANFCE as a PDF to the customer's mobile through the WhatsApp service, as the
    // station's "WhatsApp" settings say. Only a note without XML raises; every other outcome is
    // a line of the WhatsApp log and the run goes on.
    void EnviaWhatsAppNFCe();
    // E-mails the current note to the customer (and accountant); false when it was not sent.
    bool EnviaEmailNFCe();
    // The keys notes left behind when they went to offline contingency under a new number, asked
    // of the authority in normal emission: one it authorised is cancelled by substitution (110112)
    // once its substitute is authorised, one it never received has its number voided; each is
    // kept with how it was settled. What cannot be settled now stays, with an occurrence line.
    // Called by the run after its notes, unless the authority did not answer in it.
    void ResolveChavesPendentes();
    // The status code the last situation query settled on (0 when nothing was asked).
    int SituacaoNFCe() const { return m_situacao; }
    // Records that the current note carries the fiscal-information text (failures ignored).
    void GravaNotaFiscalInf(int codigo);

    void SetXmlNFe(const QString &xml) { m_xmlNFe = xml; }
    bool Imprime() const { return m_imprime; }
    // Set by the sending step at its end and by the receipt step on an authorisation.
    void SetTagNota(int tag) { m_tagNota = tag; }

    void MostraStatus(const QString &texto);
    // Date and time as the authority reads them, with the state's offset.
    QString DataHoraXml(const QDateTime &momento, const QString &uf) const;

private:
    NfeComponent *componenteLista() const override;
    bool reenvioPendente() const;
    // The emission form of the current note: the station's PRS_CFEM, or offline contingency (2)
    // for a note the cashier sent on in contingency after the authority did not answer.
    int formaEmissao() const;
    // A note whose key sent in normal emission still awaits the authority's answer takes the
    // series' next number before it goes in offline contingency (see the base).
    bool novoNumeroParaContingencia();
    bool transmiteNFCe();
    // The contingency event of the signed note, built and signed for the authority; kept, not sent.
    QString eventoContingencia(const QString &assinada);
    // The item groups of the note; adds each sale item's federal and state approximate tax.
    void registraPagamentos();
    void marcaSelecao();
    void entregaAutorizada();
    bool gravaAutorizacao(const QString &nProt, const QDateTime &recebimento, const QString &xml,
                          const QString &marcador);
    void gravaSituacao(const QString &status, bool limpaChave);
    void gravaDenegacao(const QString &nProt, const QString &xml);
    QString xmlAutorizado() const;
    // The authority processed another document under the key than the lot kept (its "Erro-"
    // file names its digest): adds the occurrence line and returns true. Nothing is edited.
    bool digestDisputado(const QString &chave);

    NfceConsoleServicos m_servicos;
    QString m_selecao, m_selecaoNfe;
    bool m_imprime = true;
    int m_situacao = 0;
    int m_formaNota = 0; // 0: the station's emission form
    bool m_semResposta = false; // the send had no answer and the cashier took contingency
    bool m_autoridadeSilenciosa = false; // this run met an authority that did not answer
};
