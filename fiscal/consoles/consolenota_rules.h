// What the two electronic-note consoles (NFC-e and NF-e) share beneath their own rules: the list
// of open notes of the model and its marks, the certificate check before a run, the signing, schema
// and DANFE steps, the authorised and denied stores, the situation queries, the PAF payment entries,
// the readings of the authority's replies and the occurrence lines. What differs between the two
// models is stated once, in `ModeloConsole`.
#pragma once

#include <functional>

#include <cloud/envioxmlcloud.h>
#include <core/clientdataset.h>
#include <core/datasetprovider.h>

#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>

class dodedadorezevSoap;
class FbDatabase;
class FbStatement;
class FbTransaction;
class NfeComponent;
class PafRegisters;
class TCertificado;
class TEmail;
class TFrmDM;
class TSQLQuery;
class TNFe;
class TSistema;
class TPdvECF;

// The console's model: the list's where clause, its order, the settings field of the emission
// form and the window's titles.
struct ModeloConsole {
    QString modeloLista; // DOF_MOD as the list's where clause tests it
    QString campoForma; // the settings field of the station's emission form
    QString ordemLista; // the list's order clause
    QString titulo, tituloContingencia;
    const char *componente = ""; // the component, as a missing service names it
    QString quebraErro; // the line break between "Erro:" and the reason in a failed step's box
    QString nome; // the note's name in the status line

    static ModeloConsole nfce();
    static ModeloConsole nfe();
};

// What both consoles work with besides their component, owned by the data module or the program.
struct ConsoleServicos {
    TCertificado *certificado = nullptr; // the certificate check before a run
    TEmail *email = nullptr; // whether an authorised note can be e-mailed
    const TSQLQuery *acesso = nullptr; // the identified user, for the e-mail check
    TSQLQuery *consulta = nullptr; // a look-up dataset of the data module
    TPdvECF *ecf = nullptr; // the PAF payment register's printer data
    QString serieEcf;
    PastasXmlCloud pastasXml; // where the authorised notes' copy for the cloud is written
    // The till's folders: the refused notes' copies, the kit's and the station's INIs.
    const TSistema *sistema = nullptr;

    // Fills these with the data module's.
    void preencheDoModulo(TFrmDM &dm);
};

// ConsoleNotaRules: the base of TMovNotaFiscalNFCeConsole and TMovNotaFiscalNFeConsole. Its boxes
// (the denial refusal, a failed step's reason) go through the message service only; the widget
// shows the list, the status text (statusChanged) and the occurrence lines.
class ConsoleNotaRules : public QObject {
    Q_OBJECT
public:
    ~ConsoleNotaRules() override;

    QString Origem() const { return m_origem; }
    QString Codigo() const { return m_codigo; }
    bool EPEC() const { return m_epec; }
    const TClientDataSet &Propriedade() const { return m_prop; }

    // The list's statement and where clause for the origin and the emission form.
    virtual QString SqlEntrada() const = 0;
    QString ClausulaWhere() const;
    QString Titulo() const;
    bool ProtocoloVisivel() const;
    // PRS_GSCL "S", when the settings row has that field: the list highlights its current row.
    bool DestacaLinhaAtual() const;

    // Opens the list and configures the component for the first note's issuer (an error
    // display, origin "99", opens none). Errors of the configuration reach the caller.
    void AbreLista();
    TClientDataSet &CDSNota() { return m_cdsNota; }
    bool ListaAberta() const { return m_cdsNota.Active(); }
    // Sets every row to empty (`marcar` false) or 'S'.
    void MarcaTodos(bool marcar);

    QStringList &Ocorrencias() { return m_ocorrencias; }
    void AdicionaOcorrencia(const QString &linha) { m_ocorrencias << linha; }

    // How a run (F9) ended: refused before anything changed, or with or without occurrences.
    enum class FimExecucao { Recusada, ComOcorrencias, SemOcorrencias };

    QString XmlNFe() const { return m_xmlNFe; }
    // 8 after a failed step, as the save button's mark.
    int TagBotao() const { return m_tagBotao; }
    int TagNota() const { return m_tagNota; }

    // "Série.: 1   Sub Série.: 2   Num.: 3" with each part only when it has a value.
    static QString Nota(const QString &serie, const QString &subSerie, const QString &numero);
    // The keys earlier notes left pending under a new number, asked of the authority in normal
    // emission and settled; each model's own.
    virtual void ResolveChavesPendentes() = 0;

    // The status code of a reply's element, 0 when it does not read.
    static int codigoStatus(const QString &texto);
    // The digits of an authority's time read as year, month, day, hour, minute and second; the
    // offset is ignored. Invalid when it does not read.
    static QDateTime DataHoraResposta(const QString &texto);

signals:
    void statusChanged(const QString &texto);

protected:
    ConsoleNotaRules(FbDatabase &conexao, const TClientDataSet &propriedade, const ModeloConsole &modelo,
                     const ConsoleServicos &servicos, const QString &origem, const QString &codigo, bool epec,
                     QObject *parent);

    // The component the list's first note configures; none leaves it as it is.
    virtual NfeComponent *componenteLista() const = 0;

    // The notes of a run, once the model's checks let it start: each marked note is built, signed,
    // checked and sent (`enviaNota`), in contingency on the series' next number when its key sent
    // before still awaits an answer. A send the authority left unanswered, for which the cashier
    // took contingency, goes once more under contingency for that note alone. A sent note is asked
    // its situation (`consultaNota`); one this run issued gets its PAF payment entries. Then the
    // list is read again and, unless the authority did not answer in this run, the keys earlier
    // notes left pending are settled.
    void percorreNotas();
    // The model's steps within it, on the current note.
    virtual bool enviaNota() = 0;
    virtual void consultaNota(const QString &chave) = 0;
    // The cloud that numbers the model's series, for a new number in contingency; may be none.
    virtual dodedadorezevSoap *nuvemDaSerie() const = 0;
    virtual void registraPagamentos() = 0;
    // The end of a run that went through its notes.
    FimExecucao fimDaExecucao() const;
    // The emission form of the current note: the station's (the settings field of the model),
    // unless the console set one for this note alone (m_formaDaNota).
    int formaDaEstacao() const;
    // The till's folders the services carry; refused when they carry none.
    const TSistema &sistema() const;
    QString texto(const char *campo) const;
    // The current row's `Nota`.
    QString notaAtual() const;
    // The current row's selection mark turned over.
    void alternaMarca();
    // True, after saying why, when the current note is denied and may not be run.
    bool notaDenegada();
    // The certificate check of the current note under the emission form `forma`; a note already
    // authorised under it needs none.
    bool verificaCertificado(NfeComponent *componente, int forma);
    // Whether the station's e-mail settings (PRS_ESM) let an authorised note be e-mailed.
    bool emailConfigurado() const;
    // The kept copy of a refused note (its number and `sufixo` name the file).
    void guardaErroXml(const QString &sufixo, const QString &conteudo);
    void gravaNotaFiscalNFe(FbTransaction &t, const QVariantMap &colunas);
    // A step of the current note (signing, validation, printing) run; a failure marks the save
    // button, shows `falha` on the status line, keeps the note in the error file `arquivoErro`
    // (when given), says why in a box and raises again.
    void executaPasso(const std::function<void()> &passo, const QString &falha, const QString &arquivoErro = {});
    // The signing step: `assina` signs the note; in contingency the signed note waits aside and
    // its event, built and signed by `evento`, goes out in its place. False when nothing is left
    // to send.
    bool assinaNota(const std::function<QString(const QString &)> &assina, bool contingencia,
                    const std::function<QString(const QString &)> &evento);
    // The schema check of the note before it is sent, under `titulo`: `valida` runs only in
    // normal emission. True: the run goes on.
    bool validaNota(const QString &titulo, bool normal, const std::function<void()> &valida);
    // The note's XML to print: outside the cash register the list is read again first (its marks
    // survive; `refaz` runs between the cancel and the refresh), so the stored XML is printed.
    QString xmlParaImprimir(const std::function<void()> &refaz);
    // The DANFE step: `imprime` shows or prints the note; a failure says why and raises.
    bool imprimeNota(const std::function<void()> &imprime);
    // The denial of the current note stored with its key, protocol and the denied XML; false,
    // after saying why (the XML kept in the error file `arquivo`), when the store failed.
    bool gravaNotaDenegada(const QString &chave, const QString &nProt, const QString &denegada, const QString &arquivo);
    // Called inside the store of an answer of the authority for the current note's number: its
    // pending keys are dropped.
    virtual void notaRespondida(FbTransaction &t);

    // Keys sent to the authority whose answer never came (NFCECHAVEPENDENTE), both models: while
    // one stands, its number is not issued under another key, and a note sent again under it is
    // the one first signed.
    // The key of the current note's number sent without an answer of the authority, empty for none.
    QString chavePendente() const;
    // Keeps the key sent and the note as signed and sent under it.
    void registraChavePendente(const QString &chave, const QString &assinada);
    // The signed note sent under the current number's key still awaiting its answer, empty for none.
    QString notaAssinadaPendente() const;
    // Takes that note to go again as first signed: one built and signed anew under the key would
    // differ (its emission time at least) from the one the authority may hold. True when there was
    // one: its key is back on the note and `aviso` on the status line.
    bool retomaAssinadaPendente(const QString &aviso);
    // Drops the pending keys of the current note's number (the authority answered for it).
    void liberaChavePendente(FbTransaction &t);
    static int numeroDaChave(const QString &chave);
    // In contingency, for a note whose key sent in normal emission still awaits the authority's
    // answer: the note takes the series' next number (its first key stays pending), the series
    // brought in step with the cloud `nuvem` first when it numbers it. False, with an occurrence
    // line, when the number could not be taken.
    bool novoNumeroParaContingencia(dodedadorezevSoap *nuvem);
    // Stores how a pending key was settled: 'C' cancelled, 'I' its number voided; `mensagem` on
    // the status line.
    void resolveChave(const QString &chave, const QString &situacao, const QString &protocolo, const QString &resposta,
                      const QString &mensagem);
    // The note's situation asked up to PRS_ITEC times, one second apart, until an answer ends
    // the retries. `consulta` asks the authority; its answer is kept in m_respostaSituacao (less
    // what XML cannot carry, by `nfe` when given) and read by `le`, which answers its code.
    void consultaSituacao(const std::function<QString()> &consulta, const TNFe *nfe,
                          const std::function<int(const QString &)> &le);
    // NOTAFISCAL of the current note stored as authorised ('3') under `forma` with its protocol
    // and time (none when invalid); with `chave`, its key too and the receipt cleared.
    void gravaNotaAutorizada(FbTransaction &t, int forma, const QString &nProt, const QDateTime &recebimento,
                             const QString *chave);
    // The current row shown as authorised under `forma`, with its protocol and document, after
    // the store committed; `outros` are further columns (an invalid value clears the column).
    void mostraAutorizada(int forma, const QString &nProt, const QString &xml, const QVariantMap &outros = {});
    // Whether the current note was sent under `forma` already (it has a receipt or a protocol).
    bool enviadaSob(int forma) const;
    // Whether the receipt step finds the current note already stored as authorised under `forma`.
    bool autorizacaoGuardada(int forma) const;
    // The PAF payment entries of the current note in one transaction: `sql` reads its payments
    // (the note's code as :NFS_COD) and `registra` writes the entry of each row read.
    void registraPagamentosNota(const QString &sql, const std::function<void(FbStatement &, PafRegisters &)> &registra);
    // The PAF payment register's kind of a payment: its card type for a card (3), the other
    // electronic forms as 4, the rest as they are.
    static int formaPagamentoPaf(int formaPagamento, int tipoCartao);
    // A situation query's answer that ends the retries: an error, a denial or an authorisation.
    static bool situacaoDefinitiva(int cStat);
    // A pause between two situation queries that keeps the screen painting (but takes no input,
    // so the run cannot be started again under itself).
    static void esperaConsulta(int ms);
    // The digest the authority's "Erro-" file names for the key, empty when none.
    static QString digestDaAutoridade(const QString &erro);
    // The digest of a kept signed batch, empty when it has none.
    static QString digestDoLote(const QString &lote);
    void mostra(const QString &t) { emit statusChanged(t); }

    FbDatabase &m_db;
    const TClientDataSet &m_prop;
    const ModeloConsole m_modelo;
    const ConsoleServicos m_comuns;
    QString m_origem, m_codigo;
    bool m_epec = false;
    TDataSetProvider m_dspNota;
    TClientDataSet m_cdsNota;
    QStringList m_ocorrencias;
    QString m_xmlNFe;
    QString m_xmlAssinadoEPEC;
    bool m_reenvioAssinada = false; // the note goes again as first signed under its pending key
    QString m_passo; // where the send stands, for its error file and message
    QString m_respostaSituacao;
    int m_tagNota = 0;
    int m_tagBotao = 0;
    int m_formaDaNota = 0; // 0: the station's form; else the current note's own (contingency taken for it)
    bool m_semResposta = false; // the send had no answer and the cashier took contingency for the note
    bool m_autoridadeSilenciosa = false; // this run met an authority that did not answer
};
