// The till explorer's catalogue and generator.
#include "explorador_catalogo.h"

#include <QtCore/QRegularExpression>

namespace Explorador {

namespace {

struct NomeTipo {
    Tipo tipo;
    const char *nome;
};

constexpr NomeTipo kNomes[] = {
    {Tipo::Abre, "abre"},
    {Tipo::Bipa, "bipa"},
    {Tipo::Sai, "sai"},
    {Tipo::Dinheiro, "dinheiro"},
    {Tipo::Troco, "troco"},
    {Tipo::Cartao, "cartao"},
    {Tipo::Dividido, "dividido"},
    {Tipo::Crediario, "crediario"},
    {Tipo::EscCondicao, "esc-condicao"},
    {Tipo::EscPagamento, "esc-pagamento"},
    {Tipo::Suprimento, "suprimento"},
    {Tipo::Sangria, "sangria"},
    {Tipo::Cancela, "cancela"},
    {Tipo::Extrato, "extrato"},
    {Tipo::ReducaoZ, "reducao-z"},
    {Tipo::BaixaParcial, "baixa-parcial"},
    {Tipo::BaixaTotal, "baixa-total"},
    {Tipo::Cheque, "cheque"},
    {Tipo::Dav, "dav"},
    {Tipo::DavVenda, "dav-venda"},
    {Tipo::EscDav, "esc-dav"},
    {Tipo::Troca, "troca"},
    {Tipo::Credito, "credito"},
    {Tipo::EscCredito, "esc-credito"},
    {Tipo::EscDevolucao, "esc-devolucao"},
    {Tipo::EscDavEditor, "esc-dav-editor"},
    {Tipo::TefApi, "tefapi"},
    {Tipo::TefApiDividido, "tefapi-dividido"},
    {Tipo::Pos, "pos"},
    {Tipo::PosMfe, "posmfe"},
    {Tipo::PosMfeDividido, "posmfe-dividido"},
    {Tipo::EscPosMfe, "esc-posmfe"},
    {Tipo::EscFinalizaPosMfe, "esc-finaliza-posmfe"},
    {Tipo::DivideFinalizaPosMfe, "divide-finaliza-posmfe"},
    {Tipo::Pix, "pix"},
    {Tipo::PixDividido, "pix-dividido"},
    {Tipo::Cashback, "cashback"},
    {Tipo::Autoridade, "autoridade"},
    {Tipo::EnviaPendentes, "envia-pendentes"},
    {Tipo::Presente, "presente"},
    {Tipo::PresenteDividido, "presente-dividido"},
};

bool temProduto(Tipo t)
{
    return t == Tipo::Bipa || t == Tipo::Dav;
}

// SplitMix64: small, fast, the same numbers on every machine.
class GeradorExplorador {
public:
    explicit GeradorExplorador(quint64 semente) : m_estado(semente) {}
    quint64 proximo()
    {
        quint64 z = (m_estado += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    int ate(int n) { return n <= 0 ? 0 : int(proximo() % quint64(n)); }

private:
    quint64 m_estado;
};

bool ehPagamento(Tipo t)
{
    return t == Tipo::Dinheiro || t == Tipo::Troco || t == Tipo::Cartao || t == Tipo::Dividido || t == Tipo::Crediario
           || t == Tipo::Cheque || t == Tipo::Troca || t == Tipo::Credito || t == Tipo::TefApi
           || t == Tipo::TefApiDividido || t == Tipo::Pos || t == Tipo::PosMfe || t == Tipo::PosMfeDividido || t == Tipo::Pix
           || t == Tipo::PixDividido || t == Tipo::Cashback || ehPresente(t);
}

// The printer station's other card roads: the TEF API and the shop's own terminal typed.
bool soNaImpressora(Tipo t)
{
    return t == Tipo::TefApi || t == Tipo::TefApiDividido || t == Tipo::Pos;
}

bool peloMfe(Tipo t)
{
    return t == Tipo::PosMfe || t == Tipo::PosMfeDividido || t == Tipo::EscPosMfe || t == Tipo::EscFinalizaPosMfe
           || t == Tipo::DivideFinalizaPosMfe;
}

} // namespace

QString Acao::texto() const
{
    QString t;
    for (const NomeTipo &n : kNomes)
        if (n.tipo == tipo)
            t = QLatin1String(n.nome);
    if (temProduto(tipo))
        t += QLatin1Char(' ') + QString::number(produto);
    if (falhaImpressora)
        t += QStringLiteral(" ~impressora");
    if (!falhaPar.isEmpty())
        t += QStringLiteral(" ~") + QString::fromLatin1(falhaPar);
    if (!mata.isEmpty())
        t += QStringLiteral(" !") + QString::fromLatin1(mata);
    return t;
}

std::optional<Acao> Acao::le(const QString &texto)
{
    QString resto = texto.trimmed();
    Acao a;
    if (const qsizetype i = resto.indexOf(QLatin1Char('!')); i >= 0) {
        a.mata = resto.mid(i + 1).trimmed().toLatin1();
        resto = resto.left(i).trimmed();
        if (a.mata.isEmpty())
            return std::nullopt;
    }
    if (resto.endsWith(QLatin1String("~impressora"))) {
        a.falhaImpressora = true;
        resto.chop(int(qstrlen("~impressora")));
        resto = resto.trimmed();
    }
    if (const qsizetype i = resto.indexOf(QLatin1Char('~')); i >= 0 && !a.falhaImpressora) {
        a.falhaPar = resto.mid(i + 1).trimmed().toLatin1();
        resto = resto.left(i).trimmed();
        if (!falhasDePar().contains(a.falhaPar) && !falhasDeSaldo().contains(a.falhaPar)
            && !falhasDaAutoridade().contains(a.falhaPar) && !falhasDoPresente().contains(a.falhaPar))
            return std::nullopt;
    }
    const QStringList palavras = resto.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (palavras.isEmpty())
        return std::nullopt;
    bool achou = false;
    for (const NomeTipo &n : kNomes)
        if (palavras.first() == QLatin1String(n.nome)) {
            a.tipo = n.tipo;
            achou = true;
        }
    if (!achou)
        return std::nullopt;
    if (!a.falhaPar.isEmpty() && !falhasDe(a.tipo).contains(a.falhaPar) && !falhaDeSaldo(a.tipo, a.falhaPar)
        && (a.tipo != Tipo::Autoridade || !falhasDaAutoridade().contains(a.falhaPar)))
        return std::nullopt;
    if (a.tipo == Tipo::Autoridade && a.falhaPar.isEmpty())
        return std::nullopt;
    if (temProduto(a.tipo)) {
        bool ok = false;
        a.produto = palavras.value(1).toInt(&ok);
        if (!ok || a.produto < 1 || a.produto > 3 || palavras.size() != 2)
            return std::nullopt;
        if (a.falhaImpressora && a.tipo != Tipo::Bipa)
            return std::nullopt;
    } else if (palavras.size() != 1 || a.falhaImpressora) {
        return std::nullopt;
    }
    return a;
}

QString textoDe(const QList<Acao> &acoes)
{
    QStringList l;
    for (const Acao &a : acoes)
        l << a.texto();
    return l.join(QStringLiteral("; "));
}

std::optional<QList<Acao>> leSequencia(const QString &texto)
{
    QList<Acao> l;
    for (const QString &parte : texto.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const std::optional<Acao> a = Acao::le(parte);
        if (!a)
            return std::nullopt;
        l << *a;
    }
    return l;
}

const QList<QByteArray> &falhasDePar()
{
    static const QList<QByteArray> l{"tef-recusa",          "tef-impressao",      "tefapi-recusa",
                                     "mfe-envio-erro",      "mfe-envio-silencio", "mfe-status-erro",
                                     "mfe-status-silencio", "mfe-fiscal-erro",    "mfe-fiscal-silencio",
                                     "mfe-envio-perde"};
    return l;
}

QList<QByteArray> falhasDe(Tipo t)
{
    if (levaCartao(t))
        return {"tef-recusa", "tef-impressao"};
    if (t == Tipo::TefApi || t == Tipo::TefApiDividido)
        return {"tefapi-recusa"};
    if (t == Tipo::PosMfe || t == Tipo::PosMfeDividido)
        return {"mfe-envio-erro",      "mfe-envio-silencio", "mfe-status-erro",    "mfe-status-silencio",
                "mfe-fiscal-erro",     "mfe-fiscal-silencio", "mfe-envio-perde"};
    if (t == Tipo::EscPosMfe)
        return {"mfe-envio-erro", "mfe-status-silencio", "mfe-envio-perde"};
    return {};
}

bool levaCartao(Tipo t)
{
    return t == Tipo::Cartao || t == Tipo::Dividido || t == Tipo::Cheque;
}

const QList<QByteArray> &falhasDeSaldo()
{
    static const QList<QByteArray> l{"pix-falha", "pix-aguarda", "cashback-falha", "cashback-perde"};
    return l;
}

bool falhaDeSaldo(Tipo t, const QByteArray &falha)
{
    if (falha.startsWith("presente-"))
        return (ehPresente(t) && falhasDoPresente().contains(falha))
               || (t == Tipo::Cancela && falhasDoEstornoPresente().contains(falha));
    if (falha == "pix-falha")
        return t == Tipo::Pix || t == Tipo::PixDividido;
    // A charge never paid is taken in cash instead: the split's card beside it is not walked.
    if (falha == "pix-aguarda")
        return t == Tipo::Pix;
    return falha.startsWith("cashback-") && falhasDeSaldo().contains(falha) && t == Tipo::Cashback;
}

bool Modelo::podeAgir(const Acao &a) const
{
    // The authority is the note station's, told to fail and its notes sent from the main frame.
    if (a.tipo == Tipo::Autoridade || a.tipo == Tipo::EnviaPendentes)
        return modo == Modo::Nfce && !vendaAberta
               && (a.tipo != Tipo::Autoridade || a.falhaPar.isEmpty() || falhasDaAutoridade().contains(a.falhaPar));
    // The gift card is on the printer's payment form (the printer and MF-e stations).
    if (ehPresente(a.tipo))
        return modo != Modo::Nfce && !diaEncerrado && vendaAberta && itens > 0
               && (a.falhaPar.isEmpty() || falhasDoPresente().contains(a.falhaPar));
    // The last coupon cancelled with the cloud refusing or losing its gift card's reversal.
    if (a.tipo == Tipo::Cancela && !a.falhaPar.isEmpty())
        return modo != Modo::Nfce && !diaEncerrado && !vendaAberta && cupomCancelavel
               && falhasDoEstornoPresente().contains(a.falhaPar);
    // The MF-e station walks the POS roads; the online balances are the other two stations'.
    if (modo == Modo::Mfe && (a.tipo == Tipo::Pix || a.tipo == Tipo::PixDividido || a.tipo == Tipo::Cashback))
        return false;
    // The online balances fail on either of those stations.
    if (!a.falhaPar.isEmpty() && falhaDeSaldo(a.tipo, a.falhaPar))
        return !diaEncerrado && vendaAberta && itens > 0;
    // The note station's cards are its own terminal's: no TEF host to fail.
    if (!a.falhaPar.isEmpty() && (modo == Modo::Nfce || !falhasDe(a.tipo).contains(a.falhaPar)))
        return false;
    // The MF-e's POS only on its station, which takes no card by TEF or typed; the TEF API and
    // the typed terminal on the printer station (the note station's card is its own terminal's).
    if ((peloMfe(a.tipo) && modo != Modo::Mfe) || (soNaImpressora(a.tipo) && modo != Modo::Ecf)
        || (modo == Modo::Mfe && levaCartao(a.tipo)))
        return false;
    // No printer to refuse an item, no drawer entries or coupon to cancel from the main frame, no Z.
    if (modo == Modo::Nfce
        && (a.falhaImpressora || a.tipo == Tipo::Suprimento || a.tipo == Tipo::Sangria || a.tipo == Tipo::Cancela
            || a.tipo == Tipo::ReducaoZ || !livrosNaNfce(a.tipo)))
        return false;
    // After the Z the printer takes nothing more that day; the statement prints on the page printer.
    if (diaEncerrado)
        return a.tipo == Tipo::Extrato;
    switch (a.tipo) {
    case Tipo::Abre:
    case Tipo::Suprimento:
    case Tipo::Sangria: return !vendaAberta;
    case Tipo::Cancela: return !vendaAberta && cupomCancelavel;
    case Tipo::Bipa: return vendaAberta && itens < 6 && !davNaVenda;
    case Tipo::Sai: return vendaAberta && itens == 0;
    case Tipo::Dinheiro:
    case Tipo::Troco:
    case Tipo::Cartao:
    case Tipo::Dividido:
    case Tipo::Crediario:
    case Tipo::Cheque:
    case Tipo::EscCondicao:
    case Tipo::EscPagamento: return vendaAberta && itens > 0;
    case Tipo::Extrato:
    case Tipo::ReducaoZ: return !vendaAberta;
    case Tipo::BaixaParcial:
    case Tipo::BaixaTotal: return !vendaAberta && titulos > 0;
    case Tipo::Dav:
    case Tipo::EscDavEditor: return !vendaAberta;
    case Tipo::DavVenda:
    case Tipo::EscDav: return vendaAberta && itens == 0 && davs > 0;
    case Tipo::Troca: return vendaAberta && itens == 0;
    case Tipo::Credito:
    case Tipo::EscCredito: return vendaAberta && itens > 0 && credito;
    case Tipo::EscDevolucao: return vendaAberta && itens > 0 && !davNaVenda;
    case Tipo::TefApi:
    case Tipo::TefApiDividido:
    case Tipo::Pos:
    case Tipo::PosMfe:
    case Tipo::PosMfeDividido:
    case Tipo::EscPosMfe:
    case Tipo::EscFinalizaPosMfe:
    case Tipo::DivideFinalizaPosMfe:
    case Tipo::Pix:
    case Tipo::PixDividido:
    case Tipo::Cashback:
    case Tipo::Presente:
    case Tipo::PresenteDividido: return vendaAberta && itens > 0;
    case Tipo::Autoridade:
    case Tipo::EnviaPendentes: return false; // above
    }
    return false;
}

void Modelo::aplica(const Acao &a)
{
    if (!a.mata.isEmpty()) {
        // The till died and started again: the main frame, no sale on the screen. A crediário
        // sale may or may not have stayed: its titles are not counted, so a settlement always
        // finds one.
        vendaAberta = false;
        itens = 0;
        cupomCancelavel = false;
        titulosDoCupom = 0;
        // A credit the action made or spent may or may not have stayed; a DAV brought in may
        // have been sold: neither is counted.
        if (a.tipo == Tipo::Troca || a.tipo == Tipo::Credito)
            credito = false;
        if (a.tipo == Tipo::DavVenda)
            --davs;
        davNaVenda = davDoCupom = creditoDoCupom = gastouCredito = false;
        return;
    }
    switch (a.tipo) {
    case Tipo::Abre: vendaAberta = true; break;
    case Tipo::Sai: vendaAberta = false; break;
    case Tipo::Bipa:
        // A piece the printer refused is scanned again: it ends in the sale either way.
        ++itens;
        // The item opens a coupon: the last closed one is no longer the printer's last document.
        cupomCancelavel = false;
        break;
    case Tipo::Dinheiro:
    case Tipo::Troco:
    case Tipo::Cartao:
    case Tipo::Dividido:
    case Tipo::Crediario:
    case Tipo::Cheque:
    case Tipo::Troca:
    case Tipo::Credito:
    case Tipo::TefApi:
    case Tipo::TefApiDividido:
    case Tipo::Pos:
    case Tipo::PosMfe:
    case Tipo::PosMfeDividido:
    case Tipo::DivideFinalizaPosMfe:
    case Tipo::Pix:
    case Tipo::PixDividido:
    case Tipo::Cashback:
    case Tipo::Presente:
    case Tipo::PresenteDividido:
        titulosDoCupom = a.tipo == Tipo::Crediario ? 3 : 0;
        titulos += titulosDoCupom;
        itens = 0;
        cupomCancelavel = true;
        davDoCupom = davNaVenda;
        davNaVenda = false;
        creditoDoCupom = a.tipo == Tipo::Troca;
        gastouCredito = a.tipo == Tipo::Credito;
        // What is left of a credit after a sale spent it is not known: the model forgets it.
        if (a.tipo == Tipo::Troca || a.tipo == Tipo::Credito)
            credito = a.tipo == Tipo::Troca;
        break;
    case Tipo::Dav: ++davs; break;
    case Tipo::DavVenda:
        --davs;
        ++itens;
        davNaVenda = true;
        cupomCancelavel = false;
        break;
    case Tipo::EscDav:
    case Tipo::EscCredito:
    case Tipo::EscDevolucao:
    case Tipo::EscDavEditor:
    case Tipo::EscPosMfe:
    case Tipo::EscFinalizaPosMfe: break;
    case Tipo::Suprimento:
    case Tipo::Sangria: cupomCancelavel = false; break;
    case Tipo::Cancela:
        titulos -= titulosDoCupom;
        titulosDoCupom = 0;
        cupomCancelavel = false;
        if (davDoCupom)
            ++davs;
        if (creditoDoCupom)
            credito = false;
        if (gastouCredito)
            credito = true;
        davDoCupom = creditoDoCupom = gastouCredito = false;
        break;
    case Tipo::EscCondicao:
    case Tipo::EscPagamento:
    case Tipo::Extrato:
    case Tipo::Autoridade:
    case Tipo::EnviaPendentes: break;
    case Tipo::ReducaoZ:
        diaEncerrado = true;
        cupomCancelavel = false;
        break;
    case Tipo::BaixaParcial: cupomCancelavel = false; break;
    case Tipo::BaixaTotal:
        --titulos;
        cupomCancelavel = false;
        break;
    }
    // The cloud refused the card's post: the till cancelled the coupon with its sale.
    if (ehPresente(a.tipo) && presenteDesfazVenda(a.falhaPar)) {
        cupomCancelavel = false;
        if (davDoCupom)
            ++davs;
        davDoCupom = false;
    }
}

const QList<QByteArray> &pontosDoItem()
{
    static const QList<QByteArray> l{"cupom aberto",     "cabecalho da venda",   "item vendido",
                                     "auxiliar do item", "item antes do commit", "item gravado"};
    return l;
}

const QList<QByteArray> &pontosDoFechamento()
{
    static const QList<QByteArray> l{"cupom subtotalizado",
                                     "pagamento na impressora",
                                     "cupom impresso",
                                     "r04",
                                     "transacao",
                                     "registros paf",
                                     "receber",
                                     "caixa",
                                     "cabecalho gravado",
                                     "antes do commit",
                                     "gravada",
                                     "postada",
                                     "cartoes confirmados",
                                     "fim"};
    return l;
}

const QList<QByteArray> &pontosDoPosMfe()
{
    static const QList<QByteArray> l{"pos anunciado", "pos pago", "pos por confirmar", "pos sem resposta"};
    return l;
}

const QList<QByteArray> &pontosDoFechamentoNfce()
{
    static const QList<QByteArray> l{"transacao", "receber", "cabecalho gravado",   "caixa", "antes do commit",
                                     "gravada",   "postada", "cartoes confirmados", "fim"};
    return l;
}

QList<Acao> gera(quint64 semente, int passos, int umaMorteEm, int umaFalhaEm, Modo modo)
{
    // Weights: the counter's everyday roads often, the drawer's and the way back less.
    struct Peso {
        Tipo tipo;
        int peso;
    };
    static constexpr Peso kPesos[] = {
        {Tipo::Abre, 10},
        {Tipo::Bipa, 30},
        {Tipo::Sai, 3},
        {Tipo::Dinheiro, 8},
        {Tipo::Troco, 5},
        {Tipo::Cartao, 7},
        {Tipo::Dividido, 6},
        {Tipo::Crediario, 5},
        {Tipo::EscCondicao, 3},
        {Tipo::EscPagamento, 3},
        {Tipo::Suprimento, 2},
        {Tipo::Sangria, 2},
        {Tipo::Cancela, 4},
        {Tipo::Extrato, 2},
        {Tipo::ReducaoZ, 1},
        {Tipo::BaixaParcial, 3},
        {Tipo::BaixaTotal, 3},
        {Tipo::Cheque, 4},
        {Tipo::Dav, 3},
        {Tipo::DavVenda, 4},
        {Tipo::EscDav, 2},
        {Tipo::Troca, 3},
        {Tipo::Credito, 4},
        {Tipo::EscCredito, 2},
        {Tipo::EscDevolucao, 2},
        {Tipo::EscDavEditor, 1},
        {Tipo::Pix, 4},
        {Tipo::PixDividido, 3},
        {Tipo::Cashback, 3},
        {Tipo::Presente, 3},
        {Tipo::PresenteDividido, 3},
        // The other card roads, each on the station that has it (without weights the budget never
        // walked them: only the named rows did).
        {Tipo::TefApi, 4},
        {Tipo::TefApiDividido, 3},
        {Tipo::Pos, 3},
        {Tipo::PosMfe, 7},
        {Tipo::PosMfeDividido, 5},
        {Tipo::EscPosMfe, 2},
        {Tipo::Autoridade, 4},
        {Tipo::EnviaPendentes, 2},
    };
    GeradorExplorador g(semente);
    Modelo m;
    m.modo = modo;
    // The online balances fail on either station; the printer and the TEF host only on the printer's.
    const int umaFalhaDeSaldoEm = umaFalhaEm;
    if (modo == Modo::Nfce)
        umaFalhaEm = 0;
    QList<Acao> l;
    while (l.size() < passos) {
        // The Z closes the day: it falls only in the sequence's last quarter, so most of it is a day.
        const auto pode = [&](Tipo t) {
            return m.podeAgir(Acao{t, 1}) && (t != Tipo::ReducaoZ || 4 * l.size() >= 3 * passos);
        };
        int total = 0;
        for (const Peso &p : kPesos)
            if (pode(p.tipo))
                total += p.peso;
        // After the day's Z only its statement is left: the day ends there.
        if (m.diaEncerrado && !l.isEmpty() && l.last().tipo == Tipo::Extrato)
            break;
        int sorteio = g.ate(total);
        Acao a;
        for (const Peso &p : kPesos) {
            if (!pode(p.tipo))
                continue;
            if (sorteio < p.peso) {
                a.tipo = p.tipo;
                break;
            }
            sorteio -= p.peso;
        }
        if (a.tipo == Tipo::Bipa) {
            a.produto = 1 + g.ate(3);
            a.falhaImpressora = umaFalhaEm > 0 && g.ate(umaFalhaEm) == 0;
        }
        if (a.tipo == Tipo::Dav)
            a.produto = 1 + g.ate(3);
        if (modo == Modo::Ecf && levaCartao(a.tipo) && umaFalhaEm > 0 && g.ate(umaFalhaEm) == 0)
            a.falhaPar = falhasDePar().at(g.ate(2));
        // The other roads' peers fail more often: their failures are what those roads are walked for.
        if (const QList<QByteArray> f = falhasDe(a.tipo);
            !levaCartao(a.tipo) && !f.isEmpty() && umaFalhaEm > 0 && g.ate(3) == 0)
            a.falhaPar = f.at(g.ate(int(f.size())));
        if ((a.tipo == Tipo::Pix || a.tipo == Tipo::PixDividido || a.tipo == Tipo::Cashback) && umaFalhaDeSaldoEm > 0
            && g.ate(umaFalhaDeSaldoEm) == 0) {
            QList<QByteArray> falhas;
            for (const QByteArray &f : falhasDeSaldo())
                if (falhaDeSaldo(a.tipo, f))
                    falhas << f;
            a.falhaPar = falhas.at(g.ate(int(falhas.size())));
        }
        if (a.tipo == Tipo::Autoridade)
            a.falhaPar = falhasDaAutoridade().at(g.ate(int(falhasDaAutoridade().size())));
        if (a.tipo == Tipo::EnviaPendentes && umaMorteEm > 0 && g.ate(umaMorteEm) == 0)
            a.mata = pontosDoEnvioNfce().at(g.ate(int(pontosDoEnvioNfce().size())));
        // As the other roads' peers, the cloud fails often on the gift card's: its failures are
        // what the road is walked for.
        if (ehPresente(a.tipo) && umaFalhaDeSaldoEm > 0 && g.ate(3) == 0)
            a.falhaPar = falhasDoPresente().at(g.ate(int(falhasDoPresente().size())));
        // A DAV's items go through the item road, its crash points with them.
        const bool peloItem = (a.tipo == Tipo::Bipa && !a.falhaImpressora) || a.tipo == Tipo::DavVenda;
        if (umaMorteEm > 0 && (ehPagamento(a.tipo) || peloItem) && g.ate(umaMorteEm) == 0) {
            if (modo == Modo::Nfce && (a.tipo == Tipo::Bipa || a.tipo == Tipo::DavVenda)) {
                a.mata = "fim do item";
            } else {
                QList<QByteArray> pontos = peloItem             ? pontosDoItem()
                                           : modo == Modo::Nfce ? pontosDoFechamentoNfce()
                                                                : pontosDoFechamento();
                pontos << pontosDaDavEDoCredito(m, a.tipo);
                if (modo == Modo::Nfce)
                    pontos << pontosDoEnvioNfce();
                // The POS dialog's money moves before the close's.
                if (a.tipo == Tipo::PosMfe || a.tipo == Tipo::PosMfeDividido)
                    pontos = pontosDoPosMfe() + pontos;
                if (ehPresente(a.tipo))
                    pontos << pontosDoPresente() << pontosDoPresente();
                a.mata = pontos.at(g.ate(int(pontos.size())));
                // A lost answer's kill mostly falls while its box waits for the cashier.
                if (a.falhaPar == "mfe-envio-perde" && g.ate(2) == 0)
                    a.mata = "pos sem resposta";
            }
        }
        l << a;
        m.aplica(a);
    }
    return l;
}

// ---------------------------------------------------------------------------------------------
// The crash points inside the DAV's finish and the store credit's records.

bool livrosNaNfce(Tipo)
{
    return true;
}

QList<QByteArray> pontosDaDavEDoCredito(const Modelo &m, Tipo t)
{
    QList<QByteArray> l;
    // The printer station finishes the DAV as its items come in; the note station in the sale's close.
    if (t == Tipo::DavVenda && m.modo == Modo::Ecf)
        l << "dav antes do commit"
          << "dav finalizado";
    if (m.modo == Modo::Nfce && m.davNaVenda && t != Tipo::DavVenda)
        l << "dav fechado";
    if (t == Tipo::Troca)
        l << "credito do troco";
    if (t == Tipo::Credito)
        l << "credito reservado"
          << "credito abatido";
    return l;
}

// ---------------------------------------------------------------------------------------------
// The authority failing.

const QList<QByteArray> &falhasDaAutoridade()
{
    static const QList<QByteArray> l{"sefaz-falha-autoriza", "sefaz-silencia-autoriza", "sefaz-perde-autoriza",
                                     "sefaz-falha-consulta", "sefaz-silencia-consulta", "sefaz-falha-status",
                                     "sefaz-falha-evento",   "sefaz-perde-evento",      "sefaz-falha-inutiliza"};
    return l;
}

const QList<QByteArray> &pontosDoEnvioNfce()
{
    static const QList<QByteArray> l{"nota por enviar", "nota enviada"};
    return l;
}

QList<Acao> validos(const QList<Acao> &acoes, Modo modo)
{
    Modelo m;
    m.modo = modo;
    QList<Acao> l;
    for (const Acao &a : acoes)
        if (m.podeAgir(a)) {
            l << a;
            m.aplica(a);
        }
    return l;
}

// ---------------------------------------------------------------------------------------------
// The gift card.

bool ehPresente(Tipo t)
{
    return t == Tipo::Presente || t == Tipo::PresenteDividido;
}

const QList<QByteArray> &pontosDoPresente()
{
    static const QList<QByteArray> l{"presente reservado", "presente lancado"};
    return l;
}

bool presenteDesfazVenda(const QByteArray &falha)
{
    return falha == "presente-lancamento-recusa" || falha == "presente-lancamento-perde";
}

const QList<QByteArray> &falhasDoEstornoPresente()
{
    static const QList<QByteArray> l{"presente-lancamento-recusa", "presente-lancamento-perde"};
    return l;
}

const QList<QByteArray> &falhasDoPresente()
{
    static const QList<QByteArray> l{"presente-falha", "presente-perde", "presente-recusa",
                                     "presente-lancamento-recusa", "presente-lancamento-perde"};
    return l;
}

} // namespace Explorador
