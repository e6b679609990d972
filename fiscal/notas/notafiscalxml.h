// The note pipeline both electronic notes share: from a stored note (its row with the issuer's
// and the customer's columns, and its items) to the groups of the layout, written into the
// model's datasets through NotaXmlDestino. The NFC-e console (model 65) and the NF-e screen
// (model 55) each gather their rows and call these writers; what sets the two models apart in a
// group they share is ModeloNota, and nowhere else.
#pragma once

#include <core/currency.h>

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

class FbDatabase;
class TNFe;
class TPdvIBPTax;

namespace notafiscalxml {

// The model's datasets as the writers see them: a field by its layout name, and the repeated
// parts (payments, authorised downloads) opened and saved.
class NotaXmlDestino {
public:
    virtual ~NotaXmlDestino() = default;
    virtual void campo(const char *nome, const QString &valor) = 0;
    virtual void incluirPart(const QString &parte) = 0;
    virtual void salvarPart(const QString &parte) = 0;
};

// Where the two models differ inside a group both write.
struct ModeloNota {
    QString modelo; // mod_B06
    int digitosFone = 9; // digits of the phone after its area code
    bool inscricaoSubstituto = false; // the issuer's ST registration in the customer's state (IEST)
    bool partilhaInterestadual = false; // the totals of an interstate sale to a final consumer
    bool ipiDevolvido = false; // the returned IPI in the totals; otherwise zero
    bool integracaoPix = false; // a PIX payment tells its integration
    bool unidadeLimpa = false; // the item's units cleaned as the item's texts are
    bool descricaoHomologacao = false; // the first item's description in homologation says so
    bool creditoSimples900 = false; // CSOSN 900 carries the Simples credit
    bool transporte = false; // the note's freight modality, carrier and vehicle; otherwise modality 9 alone

    static ModeloNota nfe();
    static ModeloNota nfce();
};

// The note's numeric code (cNF): the stored one, or a new one stored at once in a transaction of
// its own, so a later build of the note gives the same access key. Never 0: a stored 0 reads as
// "no code".
QString codigoNumerico(FbDatabase &db, int codigoNota, const QString &armazenado);

// The identification both models write alike (B02 to B27 but the dates, destination, print,
// emission form and presence): the layout's version, the state's code `cUF`, the numeric code,
// the nature of the operation (a complementary note's, the CFOP's for a commercial operation of
// group C, the nature's for group N when it has one, else the operation's name), model, series,
// number, direction, municipality, environment, purpose and the program's version.
void escreveIdentificacao(NotaXmlDestino &d, const QVariantMap &n, const ModeloNota &m, const QString &cUF,
                          const QString &cnf, int ambiente, const QString &versaoPrograma);
// A note issued in contingency: when it went into it and why.
void escreveContingencia(NotaXmlDestino &d, const QString &dataHora);

// The issuer (C02 to C21) from the note's DOF_ columns, its municipality (DOF_MUN_*) and NFS_REG;
// the NF-e's IEST from FST_INE.
void escreveEmitente(NotaXmlDestino &d, const QVariantMap &n, const ModeloNota &m);

// The customer's address (E06 to E13) from the CLI_ columns and the municipality (MUN_*).
void escreveEnderecoDestinatario(NotaXmlDestino &d, const QVariantMap &n);
// The customer's country (E14, E15) by its registration code CLI_PAS.
void escrevePaisDestinatario(NotaXmlDestino &d, FbDatabase &db, const QVariantMap &n);
// The recipient's CNPJ (a registration text of 14 characters) or CPF (11), its digits
// zero-filled; another length writes neither. Answers true for a CPF.
bool escreveDocumentoDestinatario(NotaXmlDestino &d, const QString &inscricao);
// One more party allowed to download the note's XML (autXML), the shop's accountant: a CPF of
// 11 characters, else a CNPJ.
void escreveAutorizadoXml(NotaXmlDestino &d, const QString &documento);

// An item's product group (I02 to I17b) from its row; `numero` counts from 1. `cfopNota` names a
// fiscal-adjustment note's product; `homologacao` with the model's mark replaces the first
// item's description.
void escreveProduto(NotaXmlDestino &d, const QVariantMap &i, const ModeloNota &m, int numero, const QString &fin,
                    const QString &cfopNota, bool homologacao);

// An item's ICMS group by the note's regime, with the Simples credit of `taxaSimples` where the
// situation carries it, then its CEST by NCM, situation and ST. Answers the situation written
// (empty: no group).
QString escreveIcmsItem(NotaXmlDestino &d, FbDatabase &db, const TNFe &nfe, const QVariantMap &i, const ModeloNota &m,
                        bool simples, Currency taxaSimples);

// A sale item's approximate tax by the issuer state's table, added to the note's.
void escreveTributoItem(NotaXmlDestino &d, TPdvIBPTax &tabela, const QVariantMap &i, Currency &federal,
                        Currency &estadual);

// An item's IPI group: the taxed situations carry base, rate and value.
void escreveIpi(NotaXmlDestino &d, const QVariantMap &i);

// The note's totals (ICMSTot) from its stored sums: one rule for both models. `tributos` is the
// items' approximate tax, written when not zero.
void escreveTotais(NotaXmlDestino &d, const QVariantMap &n, const ModeloNota &m, Currency tributos);

// One payment (detPag): indPag by its due date against the emission, the card group of types
// 03 and 04, and a PIX's integration where the model tells it. Answers the amount to cents, for
// the change.
Currency escrevePagamento(NotaXmlDestino &d, FbDatabase &db, const ModeloNota &m, const QVariantMap &parcela,
                          const QString &tPag, const QDate &emissao);
// The change of the note, when the payments written exceed its total.
void escreveTroco(NotaXmlDestino &d, Currency pagos, Currency totalNota);

// The transport (X02 to X10, X19, X20): the model that carries it maps the note's freight form
// NFS_FPC to the modality and writes the carrier and the vehicle; the other writes modality 9
// ("no transport") alone.
void escreveTransporte(NotaXmlDestino &d, const QVariantMap &n, const ModeloNota &m);

// The additional information: the contributor's text (Z03) and the tax authority's (Z02, at most
// 2,000 characters), each written when it has any.
void escreveInformacoesAdicionais(NotaXmlDestino &d, const QString &contribuinte, const QString &fisco);

// The program's technical responsible (infRespTec) from the installation's settings; left out
// without a CNPJ, as an empty group is refused by the schema.
void escreveResponsavelTecnico(NotaXmlDestino &d, const QDate &hoje, int ambiente);

} // namespace notafiscalxml
