// The books of the gift-card, cashback and PIX stand-ins.
#include <platform/saldos/saldosemulator.h>
#include <platform/relogio.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QLockFile>
#include <QtCore/QSaveFile>

#include <algorithm>

namespace {

// Ledger and orders live only in these files and are read again on each call, so another process
// given the same folder sees the same state.
const QString kLivro = QStringLiteral("livro.txt");
const QString kFalhas = QStringLiteral("falhas.txt");
const QString kPerdidas = QStringLiteral("perdidas.txt");
const QString kLancamentosRecusados = QStringLiteral("lancamentos-recusados.txt");
constexpr QChar kSeparador = QLatin1Char('|');

// A debit of 500 cents reads "debito|key|card|-500". Fields go in unescaped, so none may hold '|'
// or a line break: the reader splits on both.
QString linhaLivro(const LancamentoServico &l)
{
    return QStringList{l.operacao, l.chave, l.conta, QString::number(l.centavos)}.join(kSeparador) + QLatin1Char('\n');
}

} // namespace

LivroServicoEmulator::LivroServicoEmulator(const QString &pasta) : m_pasta(pasta)
{
    // Opening a file for append creates the file but not its folder, so the folder has to be there
    // first.
    QDir().mkpath(pasta);
}

QList<LancamentoServico> LivroServicoEmulator::Lancamentos() const
{
    QFile f(QDir(m_pasta).filePath(kLivro));
    QList<LancamentoServico> r;
    // No ledger yet reads as an empty one.
    if (!f.open(QIODevice::ReadOnly))
        return r;
    // A line cut by a kill while it was written was never taken.
    for (const QString &linha : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        const QStringList c = linha.split(kSeparador);
        // This also drops the empty piece that follows the last line break.
        if (c.size() != 4)
            continue;
        r << LancamentoServico{c.at(0), c.at(1), c.at(2), c.at(3).toLongLong()};
    }
    return r;
}

namespace {

// An order of the test for the next calls: how many are left and the text they answer.
void gravaOrdemServico(const QString &arquivo, int vezes, const QString &texto)
{
    // The count stands on the first line and the text on the second, so the text must be a single
    // line. The file is replaced whole: a new order overrides what was left of the one before.
    QSaveFile f(arquivo);
    if (f.open(QIODevice::WriteOnly)) {
        f.write(QByteArray::number(vezes) + '\n' + texto.toUtf8());
        f.commit();
    }
}

// True, with the order's text, when one call of the order is still due; that call is used up.
bool consomeOrdemServico(const QString &arquivo, QString &texto)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> partes = f.readAll().split('\n');
    // Closed before the rewrite, which replaces this same file.
    f.close();
    // An empty file or a first line that is no number gives 0, which means no order.
    const int vezes = partes.value(0).toInt();
    if (vezes <= 0)
        return false;
    texto = QString::fromUtf8(partes.value(1));
    // An order of 2 goes 2, 1, 0: two calls get its text and the third finds nothing due.
    gravaOrdemServico(arquivo, vezes - 1, texto);
    return true;
}

// Looks without using the order up, so Movimenta can let a lost answer go ahead of a refusal and
// still leave it for respostaPerdida().
bool ordemPendente(const QString &arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) && f.readLine().trimmed().toInt() > 0;
}

} // namespace

void LivroServicoEmulator::RecusaProximas(int vezes, const QString &texto)
{
    gravaOrdemServico(QDir(m_pasta).filePath(kFalhas), vezes, texto);
}

void LivroServicoEmulator::PerdeProximasRespostas(int vezes)
{
    gravaOrdemServico(QDir(m_pasta).filePath(kPerdidas), vezes, kSemResposta);
}

// The posts that obey these orders ask here before checking their arguments, so even a call that
// would be refused anyway uses one up.
bool LivroServicoEmulator::recusaOrdenada(RespostaServico &r)
{
    QString texto;
    if (!consomeOrdemServico(QDir(m_pasta).filePath(kFalhas), texto))
        return false;
    r = {false, texto, {}};
    // Set for this kind of refusal alone, which lets a caller tell a service that does not answer
    // from one that said no.
    r.ordenada = true;
    return true;
}

// To be called only after the ledger write succeeded: the line stays in the book while the caller
// sees a failure, and a repeat of the post then meets the operation already taken.
bool LivroServicoEmulator::respostaPerdida(RespostaServico &r)
{
    QString texto;
    if (!consomeOrdemServico(QDir(m_pasta).filePath(kPerdidas), texto))
        return false;
    r = {false, kSemResposta, {}};
    return true;
}

// On success r is left as it came, so the caller's fresh answer keeps ok = true. The flush brings
// a write error out here, where it can still be reported, and not when the file closes.
bool LivroServicoEmulator::lanca(const LancamentoServico &l, RespostaServico &r)
{
    QFile f(QDir(m_pasta).filePath(kLivro));
    // One write per operation: a kill leaves the line whole or cut, never half of a movement.
    if (!f.open(QIODevice::Append) || f.write(linhaLivro(l).toUtf8()) < 0 || !f.flush()) {
        r = {false, QStringLiteral("Livro do serviço não gravado"), {}};
        return false;
    }
    return true;
}

// --- gift cards ---

void CartaoPresenteEmulator::Ativa(const QString &cartao, qint64 centavos)
{
    // The answer is dropped; an activation that could not be written shows up later as an unknown
    // card.
    RespostaServico r;
    lanca({QStringLiteral("ativacao"), Relogio::hoje().toString(Qt::ISODate), cartao, centavos}, r);
}

QDate CartaoPresenteEmulator::Ativacao(const QString &cartao) const
{
    // The first activation line decides, even if the card was activated again.
    for (const LancamentoServico &l : Lancamentos())
        if (l.conta == cartao && l.operacao == QLatin1String("ativacao")) {
            const QDate d = QDate::fromString(l.chave, Qt::ISODate);
            // A book written before activations were dated: known, of no day.
            return d.isValid() ? d : QDate(2000, 1, 1);
        }
    return {};
}

RespostaServico CartaoPresenteEmulator::Consulta()
{
    // A lost answer is a post's: the reads before it (the close asks each balance first) pass.
    RespostaServico r;
    if (recusaOrdenada(r))
        return r;
    // An empty answer is a success, since ok starts true.
    return {};
}

void CartaoPresenteEmulator::RecusaProximosLancamentos(int vezes, const QString &texto)
{
    // Kept apart from the general refusals so that reads through Consulta() neither meet nor use
    // up these.
    gravaOrdemServico(QDir(pasta()).filePath(kLancamentosRecusados), vezes, texto);
}

int CartaoPresenteEmulator::LancamentosARecusar() const
{
    QFile f(QDir(pasta()).filePath(kLancamentosRecusados));
    return f.open(QIODevice::ReadOnly) ? std::max(0, f.readLine().trimmed().toInt()) : 0;
}

// Sums the card's lines whatever their operation: activated with 5000 and debited -2000 gives
// 3000. A card used up gives 0, while one without an activation line gives -1 even if other lines
// name it.
qint64 CartaoPresenteEmulator::Saldo(const QString &cartao) const
{
    qint64 saldo = 0;
    bool existe = false;
    for (const LancamentoServico &l : Lancamentos())
        if (l.conta == cartao) {
            existe = existe || l.operacao == QLatin1String("ativacao");
            saldo += l.centavos;
        }
    return existe ? saldo : -1;
}

// Ordered refusals come first, then under the lock the check for a repeat, the balances and the
// write. Nothing is written until every card has passed, which is what makes a refusal cover the
// whole movement.
RespostaServico CartaoPresenteEmulator::Movimenta(const QString &chave, const QMap<QString, qint64> &cartoes,
                                                  const QString &operacao)
{
    RespostaServico r;
    if (recusaOrdenada(r))
        return r;
    // Refused as the service answers: nothing written, the caller told why. An answer to lose
    // comes first: the post is taken, then refused when sent again.
    if (QString texto; !ordemPendente(QDir(pasta()).filePath(kPerdidas))
                       && consomeOrdemServico(QDir(pasta()).filePath(kLancamentosRecusados), texto))
        return {false, texto, {}};
    if (chave.trimmed().isEmpty() || cartoes.isEmpty())
        return {false, QStringLiteral("Movimento sem lançamento de caixa ou sem cartões"), {}};
    // The balance is read and the movement written as one step: two tills' processes posting at
    // once never both find the balance whole.
    QLockFile trava(QDir(pasta()).filePath(QStringLiteral("livro.lock")));
    // Waits up to ten seconds; the lock is released at whichever return ends the method.
    if (!trava.tryLock(10000))
        return {false, QStringLiteral("Serviço ocupado"), {}};
    // What this key already moved, added up per card. The operation is part of the match, so
    // another operation under the same key is a movement of its own.
    QMap<QString, qint64> anterior;
    for (const LancamentoServico &l : Lancamentos())
        if (l.chave == chave && l.operacao == operacao)
            anterior[l.conta] += l.centavos;
    // Has to come before the balance check. A card of 500 debited by 500 whose answer was lost now
    // stands at 0; the repeat would be refused for lack of balance instead of being confirmed.
    if (!anterior.isEmpty()) {
        // Cards and amounts must both agree: after A -500 and B -300, the same key with A -500
        // alone is refused.
        if (anterior == cartoes)
            return {true, {}, chave};
        return {false, QStringLiteral("Movimento %1 já lançado com outros valores").arg(chave), {}};
    }
    // Map keys are unique, so each card appears once and can be checked by itself. With 300 left,
    // -300 passes and -301 is refused.
    for (auto it = cartoes.cbegin(); it != cartoes.cend(); ++it) {
        const qint64 saldo = Saldo(it.key());
        if (saldo < 0)
            return {false, QStringLiteral("Cartão %1 não encontrado").arg(it.key()), {}};
        if (saldo + it.value() < 0)
            return {false, QStringLiteral("Cartão %1 sem saldo suficiente").arg(it.key()), {}};
    }
    // All cards go in one append because a repeat compares the whole set; a book holding one card
    // of two would make the honest repeat look like other values.
    QString linhas;
    for (auto it = cartoes.cbegin(); it != cartoes.cend(); ++it)
        linhas += linhaLivro({operacao, chave, it.key(), it.value()});
    QFile f(QDir(pasta()).filePath(kLivro));
    if (!f.open(QIODevice::Append) || f.write(linhas.toUtf8()) < 0 || !f.flush())
        return {false, QStringLiteral("Livro do serviço não gravado"), {}};
    if (respostaPerdida(r))
        return r;
    return {true, {}, chave};
}

// --- cashback ---

void CashbackEmulator::Credita(const QString &documento, qint64 centavos)
{
    RespostaServico r;
    // The document serves as key and as account, a credit having no sale to be keyed on.
    lanca({QStringLiteral("credito"), documento, documento, centavos}, r);
}

// An unknown customer gives 0, the same as one with nothing left; Conhecido() tells them apart.
qint64 CashbackEmulator::Saldo(const QString &documento) const
{
    qint64 saldo = 0;
    for (const LancamentoServico &l : Lancamentos())
        if (l.conta == documento)
            saldo += l.centavos;
    return saldo;
}

bool CashbackEmulator::Conhecido(const QString &documento) const
{
    const QList<LancamentoServico> livro = Lancamentos();
    return std::any_of(livro.cbegin(), livro.cend(), [&](const LancamentoServico &l) { return l.conta == documento; });
}

namespace {

const QString kPrefixoCashback = QStringLiteral("CB-");

} // namespace

// The sale code is the key: a repeat is looked for under the lock before the balance is checked,
// since the first post may already have spent that balance.
RespostaServico CashbackEmulator::GravaVenda(const QString &venda, const QString &documento, qint64 resgatado,
                                             qint64 gerado)
{
    RespostaServico r;
    if (recusaOrdenada(r))
        return r;
    if (venda.trimmed().isEmpty() || documento.trimmed().isEmpty())
        return {false, QStringLiteral("Venda sem número ou sem cliente"), {}};
    // Read and written as one step, as the gift cards' movements.
    QLockFile trava(QDir(pasta()).filePath(QStringLiteral("livro.lock")));
    if (!trava.tryLock(10000))
        return {false, QStringLiteral("Serviço ocupado"), {}};
    const QString autenticacao = kPrefixoCashback + venda;
    const QList<LancamentoServico> livro = Lancamentos();
    for (const LancamentoServico &l : livro)
        if (l.operacao == QLatin1String("venda") && l.chave == venda) {
            // The redemption is stored negated, hence the sign. The earnings are not compared.
            if (l.conta != documento || l.centavos != -resgatado)
                return {false, QStringLiteral("Venda %1 já lançada com outros valores").arg(venda), {}};
            // The earnings answered are those in the book: a sale first posted with 150 and
            // repeated with 200 still answers 150.
            qint64 ganho = 0;
            for (const LancamentoServico &g : livro)
                if (g.operacao == QLatin1String("cashback") && g.chave == venda)
                    ganho += g.centavos;
            return {true, {}, autenticacao, ganho};
        }
    // The balance is the one before this sale, so its own earnings cannot pay for its redemption.
    if (resgatado < 0 || gerado < 0 || resgatado > Saldo(documento))
        return {false, QStringLiteral("Saldo de cashback insuficiente"), {}};
    // The sale and what it earned in one write: a kill leaves both or neither.
    QString linhas = linhaLivro({QStringLiteral("venda"), venda, documento, -resgatado});
    // The sale's line is written even with nothing redeemed, as it is what marks the code as
    // taken. Zero earnings need no line: a repeat sums none and answers 0 as well.
    if (gerado > 0)
        linhas += linhaLivro({QStringLiteral("cashback"), venda, documento, gerado});
    QFile f(QDir(pasta()).filePath(kLivro));
    if (!f.open(QIODevice::Append) || f.write(linhas.toUtf8()) < 0 || !f.flush())
        return {false, QStringLiteral("Livro do serviço não gravado"), {}};
    if (respostaPerdida(r))
        return r;
    return {true, {}, autenticacao, gerado};
}

// Undoes a sale by appending one opposite line, never by removing any; that line is also what
// refuses a second cancellation.
RespostaServico CashbackEmulator::Cancela(const QString &autenticacao)
{
    RespostaServico r;
    if (recusaOrdenada(r))
        return r;
    // "CB-123" gives sale "123". Without the prefix the code stays empty, matches no line and ends
    // as not found.
    const QString venda =
        autenticacao.startsWith(kPrefixoCashback) ? autenticacao.mid(kPrefixoCashback.size()) : QString();
    QString documento;
    qint64 liquido = 0;
    bool existe = false;
    for (const LancamentoServico &l : Lancamentos()) {
        if (venda.isEmpty() || l.chave != venda)
            continue;
        if (l.operacao == QLatin1String("cancelamento"))
            return {false, QStringLiteral("Cashback %1 já cancelado").arg(autenticacao), {}};
        // Credits are keyed by document, which might equal a sale code, so only the sale's own two
        // operations count.
        if (l.operacao == QLatin1String("venda") || l.operacao == QLatin1String("cashback")) {
            existe = true;
            documento = l.conta;
            // A redemption of 500 and earnings of 150 add up to -350; the cancellation writes 350
            // and the balance is back where it was.
            liquido += l.centavos;
        }
    }
    if (!existe)
        return {false, QStringLiteral("Cashback %1 não encontrado").arg(autenticacao), {}};
    if (!lanca({QStringLiteral("cancelamento"), venda, documento, -liquido}, r))
        return r;
    return {true, {}, autenticacao};
}

// --- PIX ---

QString PixEmulator::Cria(const QString &conta, qint64 centavos, RespostaServico *resposta)
{
    RespostaServico r;
    if (!recusaOrdenada(r)) {
        if (centavos <= 0) {
            r = {false, QStringLiteral("Valor da cobrança inválido"), {}};
        } else {
            int n = 0;
            // Ids follow the number of charges in the book, payments not counted: after two
            // charges the next is "PIX-000003". The book only grows, so the numbering goes on
            // after a restart.
            for (const LancamentoServico &l : Lancamentos())
                n += l.operacao == QLatin1String("cobranca") ? 1 : 0;
            const QString id = QStringLiteral("PIX-%1").arg(n + 1, 6, 10, QLatin1Char('0'));
            if (lanca({QStringLiteral("cobranca"), id, conta, centavos}, r))
                r.autenticacao = id;
        }
    }
    // The pointer may be null; the empty id then tells of the refusal without its reason.
    if (resposta)
        *resposta = r;
    return r.ok ? r.autenticacao : QString();
}

RespostaServico PixEmulator::Paga(const QString &id)
{
    const QString estado = Estado(id);
    if (estado.isEmpty())
        return {false, QStringLiteral("Cobrança %1 não encontrada").arg(id), {}};
    if (estado == QLatin1String("LIQUIDATED"))
        return {false, QStringLiteral("Cobrança %1 já paga").arg(id), {}};
    RespostaServico r;
    // The payment copies account and amount from the charge's line, so the caller cannot pay
    // another value.
    for (const LancamentoServico &l : Lancamentos())
        if (l.operacao == QLatin1String("cobranca") && l.chave == id) {
            lanca({QStringLiteral("pago"), id, l.conta, l.centavos}, r);
            break;
        }
    return r;
}

// A payment line settles the state at once. A charge line only sets it provisionally, because its
// payment comes further down the book.
QString PixEmulator::Estado(const QString &id) const
{
    QString estado;
    for (const LancamentoServico &l : Lancamentos())
        if (l.chave == id) {
            if (l.operacao == QLatin1String("pago"))
                return QStringLiteral("LIQUIDATED");
            if (l.operacao == QLatin1String("cobranca"))
                estado = QStringLiteral("ACTIVE");
        }
    return estado;
}

qint64 PixEmulator::Valor(const QString &id) const
{
    for (const LancamentoServico &l : Lancamentos())
        if (l.operacao == QLatin1String("cobranca") && l.chave == id)
            return l.centavos;
    // Cria() takes no charge of zero or less, so 0 stands for an unknown id.
    return 0;
}
