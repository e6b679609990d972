// The rules of the fiscal note editor "Notas fiscais": the list and its filter, the note's nested
// items, instalments and references, a new note's and item's defaults, the issuer document, the
// item amounts, the note totals with the Simples texts, the instalments, the save checks, the
// save in one unit of work and the routing of "F4-Anula".
#pragma once

#include <core/currency.h>
#include <core/datasetprovider.h>
#include <core/result.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class FbDatabase;
class FbTransaction;
class TClientDataSet;
class dodedadorezevSoap;
struct TDadosNotaOrigem;

// TModo of the editor: after F2 or after F3.
enum class TModo { tmInclusao, tmAlteracao };

// Where a refusal sends the user: the tab brought to the front and the control that takes the focus.
enum class AbaNota { Nenhuma, Itens, Fatura, Transportador, Adicionais, Exportacao, Referenciada };
enum class CampoNota {
    Nenhum,
    Documento,
    Operacao,
    Cfop,
    Colaborador,
    ItemCfop,
    ItemPreco,
    GradeReferencias,
    IncluiReferencia,
    LocalEmbarque,
    UFEmbarque,
    GradeParcelas,
    Quantidade,
    CstItem,
    ChaveReferencia,
    SerieReferencia,
    EcfReferencia,
    CooReferencia,
    DataReferencia,
};
struct FocoNota {
    AbaNota aba = AbaNota::Nenhuma;
    CampoNota campo = CampoNota::Nenhum;
};

// The list filter of the search page.
struct FiltroNota {
    QDate de, ate;
    bool todos = false; // the status box on "Todos"
    QString documento; // EdtDocFiscal, a DOF_COD
    QString movimento; // Paramer with Paramer3 "NFEDEV"
    QString status; // "1" Digitação .. "7" Denegada; empty with "Todos"
    enum class Emissao { Normal, Epec, Ambos } emissao = Emissao::Ambos;
};

// What the "F11- Fiscal" menu offers on the current note.
struct AcoesFiscaisNota {
    bool exporta = false; // "NF-e Exporta"
    bool email = false; // "Envia Por E-mail"
    bool situacao = false; // "NF-e Situação"
};

// The answer of "NF-e Situação" to the user: an information, or for an NFC-e's unknown code an error.
struct SituacaoNota {
    bool erro = false;
    QString mensagem;
};

// The colour of a note in the list.
enum class CorNota { Padrao, Contingencia, Inativa };

// The three datasets nested in the note, each with its provider, linked to the note by NFS_COD.
struct NotaFiscalDetalhes {
    NotaFiscalDetalhes(FbDatabase &db, TClientDataSet &nota);
    ~NotaFiscalDetalhes();
    TDataSetProvider dspItens, dspParcelas, dspRef;
    std::unique_ptr<TClientDataSet> itens, parcelas, ref;
    // Opens the three over the note's current row.
    void Abre();
};

// A note built from a movement or a DAV: the editor's datasets (the note already begun as by
// "F2-Inclui"), its opening parameters and the settings the build reads.
struct GeracaoNota {
    TClientDataSet *nota = nullptr, *itens = nullptr, *parcelas = nullptr, *ref = nullptr;
    QString parametro; // the movement or DAV code
    QString parametro2; // discount percentage on every unit price
    QString tipo; // the movement kind "4", "5", "6", "8"
    int prsOde = 0; // PRS_ODE: the operation of returns, below 1 none
    bool precoTransferencia = false; // PRS_UPT "S"
    bool somenteDevolvidos = false; // PRS_NDSR "S"
    int forma = 0;
    QDate hoje;
    // The operation statement picked by the kind and its parameters.
    struct Operacao {
        QString sql;
        QVariantList params;
    };
};

// How "F4-Anula" goes on once the checks passed.
enum class RotaAnulacao { CancelaNFe, CancelaNFCe, Anula };

class MovNotaFiscalRules {
public:
    // prsAfen: the settings' NF-e issuing form (1 normal, 2 contingency).
    MovNotaFiscalRules(FbDatabase &db, int prsAfen, dodedadorezevSoap *webService = nullptr);

    // The list statement without filter (mSQLEntrada) and with the filter, dates, movement and
    // document bound as parameters in `params`.
    static QString SQLEntrada();
    static QString SQLLista(const FiltroNota &filtro, QVariantMap &params);
    // The menu items of an electronic note by its status and emission form.
    static AcoesFiscaisNota AcoesFiscais(const QString &modelo, const QString &status, const QString &NFS_TGN);
    // Inactive notes in red, EPEC notes of model 55 or 65 in fuchsia.
    static CorNota Cor(const QString &modelo, const QString &NFS_TGN, const QString &NFS_SIT);
    // PRS_GSCL "S" (older databases lack the column): the item, instalment and reference grids
    // paint their current row.
    static bool DestacaLinhaAtual(const TClientDataSet &propriedade);
    // The authority's situation reply (already cleaned) read as the message shown: the
    // authorisation or cancellation with its date, a cancellation event, or the reason.
    static SituacaoNota MensagemSituacao(const QString &resposta, bool nfce);
    static QString SQLItens();
    static QString SQLParcelas();
    static QString SQLRef();
    // Field set-up of the opened list: columns the database or the rules fill are not required.
    static void PreparaDataSet(TClientDataSet &ds);

    // The default document of the list box: the typed default (EdtDocFiscal_Text) when active,
    // else the document of the last note below 99. Empty when none.
    QString DocumentoLista(const QString &padrao) const;
    // The default issuer of a new note with all its data (the columns of the document look-up),
    // or nothing: the typed default when active, else the last note's below 99 and not 90.
    std::optional<QVariantMap> DocumentoPadrao(const QString &padrao) const;

    // NFS_REG of the issuer's Simples option: 'N' '3', 'S' '2', anything else '1'.
    static QString RegimeDaOpcao(const QString &DOF_OSF);
    // Only a model 02 note has its number typed.
    static bool NumeroEditavel(const QString &modelo);
    // The issuer's Simples Nacional ME or EPP: the CSOSN captions and the credit panel.
    static bool SimplesMeEpp(const QString &DOF_OSF);
    // The state whose taxation applies to the note.
    static QString UfTributado(const TClientDataSet &nota);

    // The defaults of a new note (its key from GEN_NFS_COD).
    void NovaNota(TClientDataSet &nota) const;
    // The issuer document row `doc` (NFS_DOF or DOF_COD, DOF_MOD, DOF_SER, DOF_SUB, DOF_NRA,
    // DOF_OSF, DOF_SFI, MUN_EST, DOF_ERC, EST_VPI) taken by the note.
    void AplicaDocumento(TClientDataSet &nota, const QVariantMap &doc) const;
    // The defaults of a new item of the note (its key from GEN_NFI_COD).
    void NovoItem(const TClientDataSet &nota, TClientDataSet &item) const;
    // A new instalment's integration flag, unless the user is typing in the grid.
    static void NovaParcela(TClientDataSet &parcelas);

    // The current item's amounts; nothing unless it is in edit or insert.
    void CalculaItem(const TClientDataSet &nota, TClientDataSet &item) const;
    // Shares, taxes, totals, Simples texts and instalments of the note. `forma` is the payment
    // form of the instalments tab. False (nothing written) when an item cannot be edited.
    bool CalculaTotais(TClientDataSet &nota, TClientDataSet &itens, TClientDataSet &parcelas, int forma,
                       const QDate &hoje) const;
    // The Simples credit of the last CalculaTotais.
    Currency CreditoNota() const { return m_credito; }
    // Rebuilds the instalments: count shares of whole units, the last one the rest.
    void GeraParcelasNota(const TClientDataSet &nota, TClientDataSet &parcelas, int count, Currency total, int forma,
                          const QDate &hoje) const;
    // After the user posted the current instalment: its column ("NFP_VLR" or "NFP_DTV") gives
    // the adjustment. The warning to show, if any.
    static QString AjustaParcelas(const TClientDataSet &nota, TClientDataSet &parcelas, const QString &campo);
    static bool ParcelaZerada(TClientDataSet &parcelas);
    static bool ParcelasDiferemTotal(const TClientDataSet &nota, TClientDataSet &parcelas);
    // The NF-e payment data the user typed on the current instalment, against the grid's lists:
    // the NF-e payment form ("01" .. "99"), the integration ('1' integrated, '2' not; a card's
    // payment must say) and the card brand. The refusal says which.
    static Result<void> ValidaPagamentoParcela(const TClientDataSet &parcelas);
    // The codes of those lists, as the grid offers them.
    static const QStringList &FormasPagamentoNFe();
    static const QStringList &BandeirasNFe();

    // The tabs the note's recipient, purpose and CFOP show.
    static bool AbaExportacao(const TClientDataSet &nota);
    static bool AbaReferenciada(const TClientDataSet &nota);
    // "F2-Inclui" of the items: the document, the CFOP and, but for an NFC-e, the recipient first.
    static Result<void> PodeIncluirItem(const TClientDataSet &nota, FocoNota &foco);
    // "F8-Grava" of an item: a value where the purpose needs one, the export CST or CSOSN.
    static Result<void> ValidaItem(const TClientDataSet &nota, const TClientDataSet &item, FocoNota &foco);
    // "Inclui" of the references: the recipient first; one key only unless the note is a return.
    static Result<void> PodeIncluirReferencia(const TClientDataSet &nota, const TClientDataSet &ref,
                                              const QString &tipoTexto, const QString &finalidadeTexto, FocoNota &foco);
    // "Grava" of the reference being typed (modo 1 new, 2 changed; nfrCod its number).
    static Result<void> GravaReferencia(const TClientDataSet &nota, TClientDataSet &ref, int modo, int &nfrCod,
                                        FocoNota &foco);

    // The save checks in order; the first refusal comes back with where to go. A normal note
    // that may not keep references loses them here, silently.
    Result<void> ValidaGravacao(TClientDataSet &nota, TClientDataSet &itens, TClientDataSet &ref,
                                TClientDataSet &parcelas, const QString &finalidadeTexto, FocoNota &foco) const;
    // What the save needs to know of how editing began and how the screen was opened.
    struct Gravacao {
        TModo modo = TModo::tmInclusao;
        int qtdItensAltera = 0;
        QString parametro; // the DAV code when parametro3 is "D"
        QString parametro3;
        // Model 02: the fiscal printer allows a paper consumer invoice (it tells the user when not);
        // required for such a note, whose save is refused without it.
        std::function<bool()> impressoraPermite;
    };
    // The save after the checks: items pass, numbering, apply of the note with its rows, the
    // movement linked to the number the database gave, model-02 digests, PAF counts, one commit;
    // then the DAV of a note made from one. A refusal (the numbering's, already shown: empty
    // text) or an apply error rolls everything back and leaves the note in edit.
    Result<void> Grava(TClientDataSet &nota, TClientDataSet &itens, const Gravacao &g) const;

    // --- taxes, look-ups and header fields ---

    // Settings the tax rules read: PRS_CFC, PRS_CFNF ("S" on), PRS_AAMB (2 homologation).
    void SetPropriedades(const QString &cfc, const QString &cfnf, int aamb);
    // The note CFOP from the operation for the taxed state, then the purpose by the CFOP.
    void AplicaCfopOperacao(TClientDataSet &nota, const QString &uf, int operacao) const;
    // While the note is edited with purpose 1 or 4: 4 for a return CFOP, else 1.
    static void DefineFinalidadeCFOP(TClientDataSet &nota);
    // The current item's CFOP, CST or CSOSN, rates, ST, sharing and PIS/COFINS/IPI codes from the
    // operation and the state rules of its tax class; nothing unless the item is edited.
    void AplicaTributacaoItem(TClientDataSet &nota, TClientDataSet &item, int tributacao) const;
    // Every item through AplicaTributacaoItem and CalculaItem, then the totals.
    void RecalculaItens(TClientDataSet &nota, TClientDataSet &itens, TClientDataSet &parcelas, int forma,
                        const QDate &hoje) const;

    // The issuer document of a code, active (a typed code never finds document 90).
    std::optional<QVariantMap> ProcuraDocumento(int codigo, bool digitado) const;
    // A document found by ProcuraDocumento taken by the note being edited; a typed one also sets
    // the generation type.
    void AplicaDocumentoDigitado(TClientDataSet &nota, const QVariantMap &doc, bool digitado) const;
    // The operation of a code (exit operations only on an NFC-e), with its CFOPs.
    std::optional<QVariantMap> ProcuraOperacao(const TClientDataSet &nota, int codigo) const;
    // The operation taken by the note; its items taxed again.
    void AplicaOperacao(TClientDataSet &nota, TClientDataSet &itens, TClientDataSet &parcelas, const QVariantMap &op,
                        bool novaNota, int forma, const QDate &hoje) const;
    // Whether the CFOP fits the note's direction (and an NFC-e's list); `item` for an item's CFOP.
    bool CfopValido(const TClientDataSet &nota, const QString &cfop, bool item) const;
    // The new note CFOP given to every item.
    static void AjustaCfopItens(TClientDataSet &itens, const QString &cfop);
    // The kind of a typed recipient document; the validator's refusal when the length is that of
    // a CNPJ or CPF and its digits are wrong.
    static Result<QString> TipoDocumento(const QString &documento, const QString &tipoAtual);
    // The unblocked customer of kind and document.
    std::optional<QVariantMap> ProcuraCliente(const QString &tipo, const QString &documento) const;
    // The customer row taken by the note (with its carrier), then the taxes again.
    void AplicaCliente(TClientDataSet &nota, TClientDataSet &itens, TClientDataSet &parcelas,
                       const QVariantMap &cliente, int forma, const QDate &hoje) const;
    // An NFC-e for an unidentified consumer: the recipient and carrier cleared, taxes again.
    void ConsumidorSemIdentificacao(TClientDataSet &nota, TClientDataSet &itens, TClientDataSet &parcelas, int forma,
                                    const QDate &hoje) const;
    // Another customer kind: the customer's columns cleared, the typed number kept.
    static void LimpaColaborador(TClientDataSet &nota);
    // The carrier's municipality of the typed code, or the municipality cleared.
    void ProcuraMunicipioTransportador(TClientDataSet &nota) const;
    // The product of a typed reference with its tax class.
    std::optional<QVariantMap> ProcuraProduto(const QString &referencia) const;
    std::optional<QVariantMap> ProcuraProduto(int codigo) const;
    // The product taken by the current item, "DIVERSOS" for a note of several, the item taxed.
    // `itensAntes` the items the note had, `escolhido` picked with "..." (one posted item is enough).
    void AplicaProduto(TClientDataSet &nota, TClientDataSet &item, const QVariantMap &produto, int itensAntes,
                       bool escolhido) const;

    // Item tax fields left with a new value: the amounts that follow.
    enum class CampoTributo { BaseIcms, AliquotaIpi, BaseIpi, AliquotaPis, BasePis, AliquotaCofins, BaseCofins };
    static void SaiCampoTributo(TClientDataSet &item, CampoTributo campo);
    // The IPI situation chosen: an exit note takes the exit code, "03"/"53" zero the IPI.
    static void SituacaoIpi(const TClientDataSet &nota, TClientDataSet &item);
    // The IPI situations that carry a base, a rate and a value (00, 49, 50, 99); the others write the
    // situation alone, so their rate stays closed and at zero.
    static bool IpiComValor(const QString &NFI_STI);
    // A return whose IPI goes back as returned IPI (Simples issuer, or an operation without IPI):
    // its items carry the IPI rate whatever their situation.
    static bool IpiDevolvido(const TClientDataSet &nota);
    // Which PIS or COFINS edits a situation opens; the closed ones are zeroed.
    struct EditsContribuicao {
        bool base = false, aliquota = false, valor = false;
    };
    static EditsContribuicao SituacaoContribuicao(TClientDataSet &item, bool cofins);
    // The typed CST or CSOSN is one the note allows (an NFC-e's restricted list); found, a
    // Simples CSOSN without rate zeroes it.
    bool ValidaCst(const TClientDataSet &nota, TClientDataSet &item) const;
    // The CST list's condition on an NFC-e ("" for other models).
    static QString RestricaoCst(const TClientDataSet &nota);

    // Header fields left: the exit date, the carrier's document, a state.
    static Result<void> ValidaSaida(const TClientDataSet &nota);
    static Result<void> ValidaDocumentoTransportador(const QString &documento);
    // The intermediary's CNPJ, when given, through the validator.
    static Result<void> ValidaCnpjIntermediador(const QString &cnpj);
    Result<void> ValidaUF(const QString &uf, bool semExterior) const;
    // What the plate field keeps of a typed text: letters in upper case and digits.
    static QString FiltraPlaca(const QString &texto);
    // The recipient's stored document as shown: a valid CNPJ or CPF with its mask, any other
    // document as its bare digits.
    static QString DocumentoExibido(const QString &documento);

    // A fiscal-document record of that code, active or not (the list's filter).
    bool DocumentoExiste(int codigo) const;
    // The note's latest correction letter is authorised ("Envia CCe Por E-mail").
    bool TemCartaAutorizada(int nfs) const;
    // The issuer's DOF_COD, DOF_INF and state MUN_EST, as the components are configured for it.
    QStringList Emissor(int documento) const;

    // --- notes from movements and DAVs ---

    // The operation statement of a movement kind ("D" a DAV's sale); a kind none fits is refused.
    static Result<GeracaoNota::Operacao> SQLOperacaoMovimento(const QString &tipo, int prsOde);
    // The note of movement g.parametro of kind g.tipo, its items, totals and, for a return, its
    // references, left on screen unsaved. True when the operation chooser must follow.
    Result<bool> GeraNotaMovimento(const GeracaoNota &g, const TDadosNotaOrigem &d) const;
    // The note of DAV g.parametro with the lines of its marked products.
    Result<bool> GeraNotaDAV(const GeracaoNota &g, const TDadosNotaOrigem &d) const;

    // "F4-Anula": the refusals, or the dialog to open.
    static Result<RotaAnulacao> Anulacao(const TClientDataSet &nota, const QDateTime &agora, int tipoPDV);

private:
    void aplicaOperacaoGerada(TClientDataSet &nota, const QVariantMap &op) const;
    void aplicaDestinatarioGerado(TClientDataSet &nota, const QString &tipo, const QString &documento) const;
    void aplicaTransporteGerado(TClientDataSet &nota, const TDadosNotaOrigem &d) const;
    void adicionaItemGerado(TClientDataSet &nota, TClientDataSet &itens, const QVariantMap &linha, Currency quantidade,
                            Currency base, Currency desconto) const;

    FbDatabase &m_db;
    int m_prsAfen;
    dodedadorezevSoap *m_webService;
    mutable Currency m_credito;
    QString m_cfc, m_cfnf;
    int m_aamb = 1;
};
