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
enum class Modo { Ecf, Nfce };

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
};

struct Acao {
    Tipo tipo = Tipo::Abre;
    int produto = 0; // Bipa: the product code (1 to 3)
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

    bool podeAgir(const Acao &a) const;
    void aplica(const Acao &a);
};

// The peers' failures a card tender can meet: the TEF host refusing the charge, the TEF
// receipt's print failing at the coupon's close.
const QList<QByteArray> &falhasDePar();
bool levaCartao(Tipo t);

// The crash points of the item road and of the sale's close the kills fall on.
const QList<QByteArray> &pontosDoItem();
const QList<QByteArray> &pontosDoFechamento();
// The electronic-note close's crash points; on that mode's item road a kill falls at the scan's end.
const QList<QByteArray> &pontosDoFechamentoNfce();

// `passos` actions from `semente`; kills fall on about one action in `umaMorteEm` that can
// carry one (0: none), peers fail on about one scan in `umaFalhaEm`.
QList<Acao> gera(quint64 semente, int passos, int umaMorteEm = 12, int umaFalhaEm = 10, Modo modo = Modo::Ecf);

// The sequence with the actions whose preconditions no longer hold dropped, as the model replays
// it: what a shrunk sequence keeps.
QList<Acao> validos(const QList<Acao> &acoes, Modo modo = Modo::Ecf);

} // namespace Explorador
