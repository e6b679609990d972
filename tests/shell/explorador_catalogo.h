// The till explorer's catalogue: what a cashier can do at the counter, when each action can be
// taken (a model of what the screen shows), its weight, and the seeded generator that picks a
// sequence of them. The same seed gives the same sequence; a sequence reads and writes as text
// ("abre; bipa 2; dinheiro !gravada"), so a broken one is kept as a named row and replayed.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace Explorador {

// The station's fiscal mode: a fiscal printer's coupons, or electronic notes (NFC-e) sent to the
// authority, where the drawer's manual entries and the coupon's cancellation are not on the menu.
// A printer station of a state where cards are paid on POS terminals through the MF-e's
// integrator (its validator ties each payment to the coupon): no TEF client there.
enum class Modo { Ecf, Nfce, Mfe };

enum class Tipo {
    Abre, // opens the sale from the main frame
    Bipa, // scans a product by its code
    Sai, // Esc leaves the empty sale
    Dinheiro, // F8, A VISTA, the amount due in cash, F12
    Troco, // the same with a note larger than the total: change given
    Cartao, // A VISTA CARTAO, the card charged through the TEF client, F12
    Dividido, // A VISTA CARTAO split: part in cash, the rest on the card
    Crediario, // 3X CREDIARIO to the shop's customer: three titles to receive
    EscCondicao, // F8, then Esc at the payment condition
    EscPagamento, // F8, A VISTA, then Esc at the payment form
    Suprimento, // a supply into the drawer from the main frame
    Sangria, // a withdrawal from the drawer
    Cancela, // "Cancela cupom" on the main frame: the last coupon, with its reason
    // The till's own books.
    Extrato, // "Caixas": the day listed with the cashier's password, F9 previews the cash statement
    ReducaoZ, // the day's Z from the fiscal menu: the printer takes no other document that day
    BaixaParcial, // "Contas a receber": the customer's oldest open title, part of it paid in cash
    BaixaTotal, // the same, the title paid whole
    // The other tenders.
    Cheque, // A VISTA CARTAO split: 10,00 by cheque with its data, F8 asks for the customer, typed; the rest on the
            // card
    // The DAV and the return for store credit.
    Dav, // the DAV editor from the main frame: a DAV of one product, F8 saves it
    DavVenda, // F10 on the free sale: the first open DAV marked, F7, its items brought with F8
    EscDav, // F10, the DAV marked, F7, then Esc at its items and at the list
    Troca, // the bermuda scanned, F6-Devolução to the shop's customer, two calças back, the change as her credit
    Credito, // F8, A VISTA, the customer's credit marked at "Utiliza", the rest in cash, F12
    EscCredito, // the same up to the credits' list: F6 and Esc there, then F8 with none marked, Esc at the payment
    EscDevolucao, // F6 on a sale with items, the customer, a piece into the return and F4 off it, Esc
    EscDavEditor, // the DAV editor: F2, the seller, a product scanned, then Esc leaves it unsaved
    // The other card roads: the TEF API, the shop's stand-alone terminal, the MF-e's POS.
    TefApi, // A VISTA CARTAO on the TEF API's network, charged through its client, F12
    TefApiDividido, // the same split: 10,00 in cash, the rest through the TEF API
    Pos, // A VISTA CARTAO typed as taken on the shop's own terminal: its network, NSU and authorisation
    PosMfe, // A VISTA CARTAO on the MF-e station: the POS network, Conectar POS, Confirmar pagamento POS, F8, F12
    PosMfeDividido, // the same split: 10,00 in cash, the rest on the POS
    EscPosMfe, // Conectar POS, the customer pays, then Esc at the cards and at the payment: given back
    // Paid on the POS and confirmed, F8 at the cards, then Esc at "Finaliza" and at the payment (named rows only:
    // no weight, so the seeds' sequences stay as they were)
    EscFinalizaPosMfe,
    // The same up to Esc at "Finaliza"; then the sale split there, 10,00 in cash and the rest to the POS
    // (named rows only)
    DivideFinalizaPosMfe,
    // The customer's money held by online services: PIX and cashback.
    Pix, // A VISTA CARTAO, the instalment turned to Pix, F8: the charge, the customer pays it, F12
    PixDividido, // A VISTA CARTAO split: 10,00 by Pix, the rest on the card
    Cashback, // F8, A VISTA, the shop's customer: 1,00 of her cashback redeemed, the rest in cash
    // The tax authority failing on the note station.
    Autoridade, // the authority told to fail at the next request of one service ("autoridade ~sefaz-silencia-autoriza")
    EnviaPendentes, // "Geração e Impressão da NFC-e" from the main frame: the notes left unsent, F9
    // The gift card, its balance at the maker's cloud (printer and MF-e stations).
    Presente, // F8, A VISTA, "Cartão presente": a card pays the whole sale
    PresenteDividido, // the same, 10,00 on the card and the rest in cash
};

struct Acao {
    Tipo tipo = Tipo::Abre;
    int produto = 0; // Bipa, Dav: the product code (1 to 3)
    bool falhaImpressora = false; // Bipa: the printer refuses the item once ("~impressora")
    QByteArray mata; // the crash point where the till dies during this action ("!ponto"), or empty
    // A card tender: the outside peer told to fail at its request ("~tef-recusa"), or empty.
    QByteArray falhaPar;

    QString texto() const;
    static std::optional<Acao> le(const QString &texto);
    bool operator==(const Acao &) const = default;
};

QString textoDe(const QList<Acao> &acoes);
// Empty on a word the catalogue does not know.
std::optional<QList<Acao>> leSequencia(const QString &texto);

// What the screen shows, as far as the catalogue's preconditions need it.
struct Modelo {
    Modo modo = Modo::Ecf;
    bool vendaAberta = false;
    int itens = 0;
    bool cupomCancelavel = false; // the printer's last document is a coupon of a stored sale
    bool diaEncerrado = false; // the day's Z printed
    int titulos = 0; // open crediário titles of the shop's customer (at least: kills aside)
    int titulosDoCupom = 0; // of them, those of the last coupon, which its cancelling takes
    int davs = 0; // open DAVs (at least: a DAV a kill took with its sale is not counted)
    bool davNaVenda = false; // the open sale's items came from a DAV: nothing else is scanned
    bool davDoCupom = false; // the last coupon sold a DAV, which its cancelling opens again
    bool credito = false; // the customer holds store credit (at least: a kill or a spend forgets it)
    bool creditoDoCupom = false; // the last coupon made that credit, which its cancelling takes
    bool gastouCredito = false; // the last coupon spent it, which its cancelling gives back

    bool podeAgir(const Acao &a) const;
    void aplica(const Acao &a);
};

// The peers' failures a card tender can meet: the TEF host refusing the charge, the TEF
// receipt's print failing at the coupon's close; the TEF API host refusing; the MF-e's integrator
// refusing ("erro") or silent at the payment's announcement, its status or the fiscal answer, or
// carrying the announcement out and losing its answer ("perde").
const QList<QByteArray> &falhasDePar();
bool levaCartao(Tipo t);
// The failures the action's tender meets (none: it meets no peer).
QList<QByteArray> falhasDe(Tipo t);
// The online balances' failures: the PIX provider refusing the charge ("pix-falha") or the
// customer never paying it ("pix-aguarda": taken in cash instead), the cashback platform refusing
// its requests ("cashback-falha", three times, as many as the close tries) or taking a post and
// losing its answer ("cashback-perde").
const QList<QByteArray> &falhasDeSaldo();
bool falhaDeSaldo(Tipo t, const QByteArray &falha);

// The authority's failures at the next request of a service: stopped (108), silent, or carrying
// the request out and losing its answer ("sefaz-<falha|silencia|perde>-<servico>").
const QList<QByteArray> &falhasDaAutoridade();
// The NFC-e console's crash points while a note is out: its key held before the post, the
// authority's answer come and not yet stored.
const QList<QByteArray> &pontosDoEnvioNfce();

// The crash points of the item road and of the sale's close the kills fall on.
const QList<QByteArray> &pontosDoItem();
const QList<QByteArray> &pontosDoFechamento();
// The POS dialog's crash points on the MF-e station: the payment announced, paid on the terminal,
// the lines about to go back to the payment form; and the till killed while the box that tells a
// lost answer to the announcement waits for the cashier ("pos sem resposta").
const QList<QByteArray> &pontosDoPosMfe();
// The electronic-note close's crash points; on that mode's item road a kill falls at the scan's end.
const QList<QByteArray> &pontosDoFechamentoNfce();
// The gift card's crash points in the close: its hold committed, its use posted to the cloud.
const QList<QByteArray> &pontosDoPresente();
// The gift card's failures: the cloud failing the balance read ("presente-falha"), taking the post
// and losing its answer ("presente-perde"), a card with too little balance ("presente-recusa"); the
// cloud refusing the post itself, the reads answered ("presente-lancamento-recusa"), or taking it,
// losing its answer and refusing it sent again ("presente-lancamento-perde").
const QList<QByteArray> &falhasDoPresente();
bool ehPresente(Tipo t);
// The cloud's failures at a cancelled coupon's reversal of its gift card, once the cancel is
// stored: the post refused, or taken with its answer lost ("cancela ~presente-lancamento-recusa").
const QList<QByteArray> &falhasDoEstornoPresente();
// The failures after which the till cancels the coupon with its sale: the post refused.
bool presenteDesfazVenda(const QByteArray &falha);

// The books' actions the note station walks: the cash statement, "Caixas", the settlements at
// "Contas a receber", the DAV and the return for credit, on that station's own screens.
bool livrosNaNfce(Tipo t);

struct Modelo;
// The crash points inside the DAV's finish (as its items come in on the printer station, in the
// close of its sale on the note station) and the store credit's records (the change kept as
// credit, the credit held and taken off at its spending), for action `t` from the screen `m`.
QList<QByteArray> pontosDaDavEDoCredito(const Modelo &m, Tipo t);

// `passos` actions from `semente`; kills fall on about one action in `umaMorteEm` that can
// carry one (0: none), peers fail on about one scan in `umaFalhaEm`.
QList<Acao> gera(quint64 semente, int passos, int umaMorteEm = 12, int umaFalhaEm = 10, Modo modo = Modo::Ecf);

// The sequence with the actions whose preconditions no longer hold dropped, as the model replays
// it: what a shrunk sequence keeps.
QList<Acao> validos(const QList<Acao> &acoes, Modo modo = Modo::Ecf);

} // namespace Explorador
