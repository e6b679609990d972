// The till explorer: seeded sequences of what cashiers do at the counter, played on the real
// program (its own main, offscreen, the printer, the TEF client and the back office's stand-ins)
// on a fresh copy of one station per sequence. After every action the ledgers are read against
// each other: each stored sale's tenders add up to its total, the TEF client's money is the card
// tenders stored (or named with its amount where the cashier was told), the printer's day is
// the stored sales plus the open coupon, the drawer's sales cash is the cash tenders, the screen's
// total is the printer's subtotal; the drawer's movement is the printer's cash (with its Z's once
// the day's Z is printed), the printed cash statement's balance is the drawer's and the "Caixas"
// screen's, its summary rows add up to it, each sale's change in the screen's column is what its
// tenders paid beyond its total, each title's balance is its amount less its payments, and the
// settlements' cash is what those payments took; a DAV is sold once, by a stored sale holding its
// items, and none stays held with no sale on the screen; each store credit's balance lies between
// its amount and zero, the sales' credit tenders are what the credits' payments took, a sale's
// change kept as credit is the credit it made and its return tender the pieces it took back (on the
// printer station). Kills fall at the program's crash points (the till runs in a child process, and
// the next start goes on with the rest of the sequence); the printer refuses an item when told, the
// TEF host refuses a charge or its receipt's print fails ("cartao ~tef-recusa", "~tef-impressao").
// A cheque goes with its data, the customer it asks for typed afterwards; each stored cheque is its
// tender. The same catalogue runs on an electronic-note station (where the mode allows it: no
// printer, drawer entries or coupon cancelling; the books, the DAV and the return for credit on its
// own screens) beside the authority's program on the loopback: its ledger holds exactly the stored
// authorised notes, each stored document passes its schema and signature, each note's payment
// group is its sale's tenders, a stored sale has its note or waits in the list of sales without
// one, and no note number repeats or is skipped unless voided. The authority stops, stays silent
// or loses its answer at the next request of a service when told ("autoridade ~sefaz-perde-evento"),
// the notes left go from the main frame's console ("envia-pendentes"), and right after a send that
// met no failure no note is still out. Kills also fall inside the DAV's
// finish and the store credit's records. On the printer station a card also goes through the TEF
// API (its host told to refuse) or is typed as taken on the shop's own terminal; on an MF-e station
// (the printer station with the state's MF-e, its integrator's stand-in beside the sequence) the
// card is announced to a POS terminal, paid there and confirmed, the integrator told to refuse or
// stay silent at the announcement, the status or the fiscal answer, or to lose the announcement's
// answer, the till then killed while its box waits for the cashier ("!pos sem resposta"); a start
// names such an announcement once. The TEF API's confirmed money
// is its card tenders stored and nothing waits unnamed; each payment a POS terminal holds is a POS
// tender of a stored sale or was named to give back there (the cashier then does), and each stored
// POS tender is a payment it holds; a cancelled coupon's typed card is named to give back. A broken
// sequence prints its seed and steps and is shrunk to the fewest actions that still break it, to be
// kept as a named row of `sequencias` (`sequenciasNfce` on the note station, `outrasRedes` for the
// TEF API and the shop's terminal, `sequenciasMfe` on the MF-e station).
// PIX and cashback go through the shop's online-balances stand-in beside each sequence (its charges
// wait for the customer, who pays them with its command; it refuses or loses answers when told,
// "pix ~pix-falha", "cashback ~cashback-perde"): each paid charge is a stored sale's PIX tender or
// was named with its amount, each sale the cashback platform holds is stored with its redemption,
// each stored redemption is there or owed and named, and the balance offered is the platform's
// less what stored sales hold. A gift card pays on the printer and MF-e stations (the same stand-in
// serves the maker's cloud: it fails the balance's read or loses the post's answer when told,
// "presente ~presente-perde", refuses the post itself, "~presente-lancamento-recusa", or takes it,
// loses the answer and refuses it sent again, "~presente-lancamento-perde", and a card short of
// balance is refused): each card's balance there is its activation less the stored sales' gift
// card tenders, or the difference was named, no cancelled sale keeps a hold on a card, and a post
// the cloud refused leaves no stored sale paying with the card, the cashier told the cloud's text;
// the last coupon's cancel meets the same two post orders at its reversal ("cancela
// ~presente-lancamento-recusa"), each card it owes then named with its amount.
//
//   tst_explorador                        the named rows and the CI budget (PDV_EXPLORADOR_SEQUENCIAS
//                                         sequences from seed PDV_EXPLORADOR_SEMENTE, 24 steps each)
//   cmake --build build --target explorador-longo   the hand run with a bigger budget
//   PDV_EXPLORADOR_SEMENTE=n PDV_EXPLORADOR_SEQUENCIAS=1 tst_explorador orcamento   replays seed n
//                                         (orcamentoNfce on the note station);
//   PDV_EXPLORADOR_ROTEIRO="abre; bipa 1; dinheiro" replays a sequence given as text;
//   PDV_EXPLORADOR_DETALHE=1 prints every run's own output, PDV_EXPLORADOR_SEM_ENCOLHER=1 skips shrinking,
//   PDV_EXPLORADOR_GUARDA=1 keeps each sequence's station folder; orcamentoMfe runs a sixth of the
//   budget on the MF-e station (PDV_EXPLORADOR_SEQUENCIAS_MFE sets it)
#include "caixateste.h"
#include "explorador_catalogo.h"

#include <payment/cartaopresente.h>
#include <sale/movvenda.h>
#include <sale/movvenda_rules.h>
#include <sale/movvendanotafiscal.h>
#include <sale/movvendanotafiscal_rules.h>
#include <shell/principal.h>

#include <core/clientdataset.h>
#include <core/currency.h>
#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/formats.h>
#include <core/sistema.h>
#include <core/textpage.h>
#include <framework/cadastro.h>
#include <framework/dbgrid.h>
#include <payment/posmfe.h>
#include <platform/ecf/ecfemulator.h>
#include <platform/integrador/integradorvalidador.h>
#include <platform/integrador/validadorposemulator.h>
#include <platform/saldos/saldosemulator.h>
#include <platform/tef/pdvtefapi.h>
#include <platform/tef/pdvtefd.h>
#include <tests/support/documentofiscal.h>
#include <tests/support/tempdatabase.h>
#include <tests/support/testmain.h>
#include <tests/support/testsupport.h>
#include <tests/support/textpagerecorder.h>

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QRandomGenerator>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTableWidget>

#include <algorithm>
#include <csignal>
#include <cstdio>

#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <netinet/in.h>

int vezidazozoMain(int argc, char *argv[]);

using namespace CaixaTeste;
using Explorador::Acao;
using Explorador::Tipo;

namespace {

// ---------------------------------------------------------------------------------------------
// The child: the program's main with the cashier playing the actions.

// The password of the note station's throw-away certificate, made by the parent, typed by the child.
const char *const kSenhaPfxExp = "senha-da-loja";

// The cheque's data the cashier types on its tab (F3): the bank, agency and account, and a
// number from this one up, one the shop never took (the same cheque twice is refused).
const char *const kChequeBancoExp = "001";
const int kChequeNumeroExp = 100;

QList<Acao> g_acoes; // the rest of the sequence this run plays
int g_primeira = 0; // the number of its first action in the whole sequence

TFrmMovVenda *vendaExp()
{
    return janela<TFrmMovVenda>("FrmMovVenda");
}

// The station's mode, as the parent told the run.
bool nfceExp()
{
    return qgetenv("PDV_EXPLORADOR_MODO") == "nfce";
}

bool vendaNaFrenteExp()
{
    if (nfceExp())
        return venda() && (!QApplication::activeModalWidget() || QApplication::activeModalWidget() == venda());
    TFrmMovVenda *v = vendaExp();
    return v && (!QApplication::activeModalWidget() || QApplication::activeModalWidget() == v);
}

int itensExp()
{
    if (nfceExp())
        return itensNaVenda();
    TFrmMovVenda *v = vendaExp();
    return v && v->Rules().CDSItens().Active() ? v->Rules().CDSItens().RecordCount() : 0;
}

bool focoNoCodigoExp()
{
    if (nfceExp())
        return vendaProntaParaBipar();
    TFrmMovVenda *v = vendaExp();
    return vendaNaFrenteExp() && QApplication::focusWidget() == v->EdtProduto;
}

bool quadroLivre()
{
    return principal() && !vendaExp() && !venda() && !QApplication::activeModalWidget()
           && !QApplication::activePopupWidget() && modulo() && modulo()->Conexao().isAttached();
}

bool nfceExp();

// The printer's stand-in; none on a note station, whose emulator is never switched on.
EcfEmulator *impressora()
{
    return modulo() && !nfceExp() ? dynamic_cast<EcfEmulator *>(modulo()->ECF()) : nullptr;
}

Currency dinheiroDe(double v)
{
    return Currency::fromDouble(v).roundTo(2);
}

void quebra(const QString &invariante, const QString &detalhe)
{
    std::printf("QUEBRA %s: %s\n", qPrintable(invariante), qPrintable(detalhe));
    std::fflush(stdout);
}

// One row of a read of committed data, in a transaction of its own beside the program's.
QVariantList linha(const QString &sql)
{
    QVariantList l;
    try {
        FbTransaction tr(modulo()->Conexao());
        FbStatement st(tr, sql);
        st.execute();
        if (st.next())
            for (int i = 0; i < st.columnCount(); ++i)
                l << st.value(i);
        st.close();
    } catch (const std::exception &e) {
        quebra(QStringLiteral("leitura da base"), QString::fromUtf8(e.what()) + QStringLiteral(" em ") + sql);
    }
    return l;
}

Currency valorSql(const QString &sql)
{
    const QVariant v = linha(sql).value(0);
    return v.isNull() ? Currency() : v.value<Currency>();
}

// The cashier was told of an amount: some box of this run named it.
bool avisadoDe(const Currency &valor)
{
    const QString texto = valor.toPlainString().replace(QLatin1Char('.'), QLatin1Char(','));
    return !g_caixas.filter(texto).isEmpty();
}

void confereLivros();
void confereDavs();
void confereCreditos();
void confereOutrasRedes(const QString &vendasGravadas);
void devolveNoPosExp();
void confereSaldos(const QString &vendasGravadas);
void conferePresente(const QString &vendasGravadas);

// The day's net sales in the Z printed during the sequence (the printer's day starts again from
// zero after it), zero before it.
Currency vendaDoZ();
// The electronic notes, on a note station: the authority's ledger holds exactly the notes stored
// as authorised (less those it registered as cancelled), each stored document passes its schema
// and signature, each note's payment group is its sale's tenders, kind by kind, with the change
// the cash gave back, and no note number repeats or is skipped unless the authority voided it.
QSet<QString> g_documentosVerificados; // documents already verified in this run, by their text
bool g_notasEnviadas = false; // the console just sent the notes left, the authority answering

void confereNumeracaoNotas(const QList<std::pair<int, int>> &inutilizadas);

void confereNotas()
{
    QSet<QString> autorizadas, canceladas;
    QList<std::pair<int, int>> inutilizadas; // the ranges of model 65 the authority voided
    {
        QFile f(TSistema::GetInstance()->GetPathData() + QStringLiteral("autoridade/livro.txt"));
        if (f.open(QIODevice::ReadOnly))
            for (const QString &l : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                const QStringList c = l.split(QLatin1Char(' '));
                if (c.value(0) == QLatin1String("A"))
                    autorizadas << c.value(2);
                else if (c.value(0) == QLatin1String("E")
                         && (c.value(1) == QLatin1String("110111") || c.value(1) == QLatin1String("110112")))
                    canceladas << c.value(2);
                else if (c.value(0) == QLatin1String("I") && c.value(2) == QLatin1String("65"))
                    inutilizadas << std::pair{c.value(4).toInt(), c.value(5).toInt()};
            }
    }
    // A number whose note the authority cancelled (a key sent without an answer, replaced by its
    // contingency note) is accounted for as a voided one.
    for (const QString &k : std::as_const(canceladas))
        if (k.mid(20, 2) == QLatin1String("65"))
            inutilizadas << std::pair{k.mid(25, 9).toInt(), k.mid(25, 9).toInt()};
    // A number a key sent without an answer still holds waits for its note or its voiding.
    for (const QVariant &n : linha(QStringLiteral("select list(NCP_NRO, ' ') from NFCECHAVEPENDENTE where NCP_SIT is "
                                                  "null and NCP_NRO is not null")))
        for (const QString &k : n.toString().split(QLatin1Char(' '), Qt::SkipEmptyParts))
            inutilizadas << std::pair{k.toInt(), k.toInt()};
    confereNumeracaoNotas(inutilizadas);
    QSet<QString> guardadas;
    struct Nota {
        int cod = 0, mov = 0;
        QString xml;
    };
    QList<Nota> notas;
    try {
        FbTransaction tr(modulo()->Conexao());
        FbStatement st(tr, QStringLiteral("select n.NFS_COD, n.NFS_CHA, n.NFS_STS, n.NFS_MOV, x.NFE_XML, x.NFE_XMC "
                                          "from NOTAFISCAL n left join NOTAFISCALNFE x on x.NFE_NFS = n.NFS_COD "
                                          "where n.NFS_MOD = '65'"));
        st.execute();
        while (st.next()) {
            if (st.value(2).toInt() == 3)
                guardadas << st.value(1).toString().trimmed();
            for (int i = 4; i <= 5; ++i) {
                const QString xml = st.value(i).toString();
                if (xml.trimmed().isEmpty() || g_documentosVerificados.contains(xml))
                    continue;
                if (const QString f = TestSupport::verificaDocumentoFiscal(xml); !f.isEmpty())
                    quebra(QStringLiteral("nota guardada verifica"),
                           QStringLiteral("nota %1: %2").arg(st.value(0).toInt()).arg(f.left(300)));
                g_documentosVerificados << xml;
            }
            if (st.value(2).toInt() == 3)
                notas << Nota{st.value(0).toInt(), st.value(3).toInt(), st.value(4).toString()};
        }
        st.close();
    } catch (const std::exception &e) {
        quebra(QStringLiteral("leitura da base"), QString::fromUtf8(e.what()));
    }
    const QSet<QString> valendo = autorizadas - canceladas;
    // A note still out: a key sent without an answer the till holds to settle at its next send
    // (what the authority holds of it is found there), and a note stored in offline contingency
    // with no protocol stored (not sent yet, or its answer lost). Right after the console sent the
    // notes left, none may stay so.
    QSet<QString> pendentes, contingencia;
    for (const QVariant &c :
         linha(QStringLiteral("select list(trim(NCP_CHA), ' ') from NFCECHAVEPENDENTE where NCP_SIT "
                              "is null")))
        for (const QString &k : c.toString().split(QLatin1Char(' '), Qt::SkipEmptyParts))
            pendentes << k;
    for (const QVariant &c :
         linha(QStringLiteral("select list(trim(NFS_CHA), ' ') from NOTAFISCAL where NFS_MOD = '65' "
                              "and NFS_STS = '3' and NFS_TGN = '2' and coalesce(trim(NFS_PTC), '') = ''")))
        for (const QString &k : c.toString().split(QLatin1Char(' '), Qt::SkipEmptyParts))
            contingencia << k;
    if (g_notasEnviadas && (!pendentes.isEmpty() || !contingencia.isEmpty()))
        quebra(QStringLiteral("notas enviadas"), QStringLiteral("chaves sem resposta %1; em contingência sem envio %2")
                                                     .arg(QStringList(pendentes.values()).join(QLatin1Char(' ')),
                                                          QStringList(contingencia.values()).join(QLatin1Char(' '))));
    g_notasEnviadas = false;
    // One sale, one note: no two keys the authority holds for a stored note's sale.
    {
        QMap<int, QStringList> porVenda;
        try {
            FbTransaction tr(modulo()->Conexao());
            FbStatement st(tr, QStringLiteral("select trim(NFS_CHA), NFS_MOV from NOTAFISCAL where NFS_MOD = '65' and "
                                              "NFS_MOV is not null"));
            st.execute();
            while (st.next())
                if (valendo.contains(st.value(0).toString()))
                    porVenda[st.value(1).toInt()] << st.value(0).toString();
            st.close();
        } catch (const std::exception &e) {
            quebra(QStringLiteral("leitura da base"), QString::fromUtf8(e.what()));
        }
        for (auto it = porVenda.cbegin(); it != porVenda.cend(); ++it)
            if (it.value().size() > 1)
                quebra(QStringLiteral("uma nota por venda"),
                       QStringLiteral("venda %1: %2").arg(it.key()).arg(it.value().join(QLatin1Char(' '))));
    }
    // A contingency note the authority took with its answer lost is out on both sides.
    const QSet<QString> naAutoridade = valendo - pendentes - contingencia;
    const QSet<QString> naBase = guardadas - contingencia;
    if (naAutoridade != naBase) {
        QStringList soNaAutoridade = QStringList((naAutoridade - naBase).values());
        QStringList soNaBase = QStringList((naBase - naAutoridade).values());
        quebra(QStringLiteral("autoridade = notas autorizadas"),
               QStringLiteral("só na autoridade: %1; só na base: %2")
                   .arg(soNaAutoridade.join(QLatin1Char(' ')), soNaBase.join(QLatin1Char(' '))));
    }
    // A stored sale has its note, or waits for it where the cashier issues the sales' notes.
    if (const QVariantList l = linha(QStringLiteral(
            "select count(*), list(m.MOV_COD) from MOVIMENTO m where m.MOV_MOT = 1 and m.MOV_DTF is not null and not "
            "exists (select 1 from NOTAFISCAL n where n.NFS_MOV = m.MOV_COD) and not exists (select 1 from "
            "NOTAVENDAPENDENTE p where p.NVP_MOV = m.MOV_COD)"));
        l.value(0).toInt() > 0)
        quebra(QStringLiteral("venda com nota ou na lista das sem nota"),
               QStringLiteral("vendas %1 sem nota e fora da lista").arg(l.value(1).toString()));
    // The payment group against the sale's tenders, each kind by the note's code for it.
    static const QRegularExpression detPag(QStringLiteral("<detPag>(.*?)</detPag>"),
                                           QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tPag(QStringLiteral("<tPag>([^<]*)</tPag>"));
    static const QRegularExpression vPag(QStringLiteral("<vPag>([^<]*)</vPag>"));
    static const QRegularExpression vTroco(QStringLiteral("<vTroco>([^<]*)</vTroco>"));
    for (const Nota &n : std::as_const(notas)) {
        QMap<QString, Currency> naNota, naVenda;
        for (auto it = detPag.globalMatch(n.xml); it.hasNext();) {
            const QString d = it.next().captured(1);
            naNota[tPag.match(d).captured(1)] += Currency::fromString(vPag.match(d).captured(1));
        }
        const Currency trocoNota = Currency::fromString(
            vTroco.match(n.xml).captured(1).isEmpty() ? QStringLiteral("0") : vTroco.match(n.xml).captured(1));
        Currency pago;
        try {
            FbTransaction tr(modulo()->Conexao());
            // The goods taken back pay for nothing the note sells: they are no payment of it.
            FbStatement st(tr, QStringLiteral("select coalesce(f.FPN_NFE, 'sem código ' || p.MOP_FPA), sum(p.MOP_VLR) "
                                              "from MOVIMENTOPARCELAS p left join FORMAPAGTONF f on f.FPN_COD = "
                                              "p.MOP_FPA where p.MOP_MOV = %1 and p.MOP_FPA <> 0 group by 1")
                                   .arg(n.mov));
            st.execute();
            while (st.next()) {
                naVenda[st.value(0).toString().trimmed()] += st.value(1).value<Currency>();
                pago += st.value(1).value<Currency>();
            }
            st.close();
        } catch (const std::exception &e) {
            quebra(QStringLiteral("leitura da base"), QString::fromUtf8(e.what()));
        }
        // Change kept as the customer's credit is no change handed back; a sale the returned goods
        // paid whole is "no payment".
        const QVariantList venda = linha(
            QStringLiteral("select MOV_TOT, MOV_TTC, (select coalesce(sum(MOP_VLR), 0) from MOVIMENTOPARCELAS where "
                           "MOP_MOV = MOV_COD and MOP_FPA = 0) from MOVIMENTO where MOV_COD = %1")
                .arg(n.mov));
        const Currency troco = venda.value(1).toInt() == 2
                                   ? Currency()
                                   : pago + venda.value(2).value<Currency>() - venda.value(0).value<Currency>();
        if (naVenda.isEmpty())
            naVenda[QStringLiteral("90")] = Currency();
        const auto texto = [](const QMap<QString, Currency> &m) {
            QStringList l;
            for (auto it = m.cbegin(); it != m.cend(); ++it)
                l << it.key() + QLatin1Char(':') + it.value().toPlainString();
            return l.join(QLatin1Char(' '));
        };
        if (naNota != naVenda || trocoNota != troco)
            quebra(QStringLiteral("pagamentos da nota = parcelas da venda"),
                   QStringLiteral("nota %1: na nota %2 troco %3, na venda %4 troco %5")
                       .arg(n.cod)
                       .arg(texto(naNota), trocoNota.toPlainString(), texto(naVenda), troco.toPlainString()));
    }
}

// The notes' numbers, series by series: none taken twice, none skipped unless the authority voided it.
void confereNumeracaoNotas(const QList<std::pair<int, int>> &inutilizadas)
{
    QMap<int, QList<int>> porSerie;
    try {
        FbTransaction tr(modulo()->Conexao());
        FbStatement st(tr, QStringLiteral("select NFS_DOF, NFS_NRO from NOTAFISCAL where NFS_MOD = '65' and NFS_NRO "
                                          "is not null order by NFS_DOF, NFS_NRO"));
        st.execute();
        while (st.next())
            porSerie[st.value(0).toInt()] << st.value(1).toInt();
        st.close();
    } catch (const std::exception &e) {
        quebra(QStringLiteral("leitura da base"), QString::fromUtf8(e.what()));
    }
    const auto inutilizado = [&](int n) {
        return std::any_of(inutilizadas.cbegin(), inutilizadas.cend(),
                           [n](const std::pair<int, int> &f) { return f.first <= n && n <= f.second; });
    };
    for (auto it = porSerie.cbegin(); it != porSerie.cend(); ++it) {
        const QList<int> &numeros = it.value();
        QStringList repetidos, pulados;
        for (qsizetype i = 1; i < numeros.size(); ++i)
            if (numeros.at(i) == numeros.at(i - 1))
                repetidos << QString::number(numeros.at(i));
        for (int n = 1; !numeros.isEmpty() && n < numeros.last(); ++n)
            if (!numeros.contains(n) && !inutilizado(n))
                pulados << QString::number(n);
        if (!repetidos.isEmpty() || !pulados.isEmpty())
            quebra(QStringLiteral("numeração das notas"),
                   QStringLiteral("série %1: repetidos %2; pulados sem inutilização %3")
                       .arg(it.key())
                       .arg(repetidos.join(QLatin1Char(' ')), pulados.join(QLatin1Char(' '))));
    }
}

// The other tenders' ledgers. The cheques the sales took: one stored cheque per cheque tender,
// of its value and with the data the cashier typed.
void confereOutrasFormas(const QString &vendasGravadas)
{
    const QVariantList tenders = linha(QStringLiteral("select count(*), sum(MOP_VLR) from MOVIMENTOPARCELAS where "
                                                      "MOP_FPA = 2 and MOP_MOV in ")
                                       + vendasGravadas);
    const QVariantList cheques = linha(QStringLiteral("select count(*), sum(CHQ_VLR), count(case when CHQ_BCO = '%1' "
                                                      "and CHQ_NRO >= %2 then 1 end) from CHEQUE where CHQ_ORI = 6")
                                           .arg(QLatin1String(kChequeBancoExp))
                                           .arg(kChequeNumeroExp));
    const auto moeda = [](const QVariant &v) { return v.isNull() ? Currency() : v.value<Currency>(); };
    if (tenders.value(0).toInt() != cheques.value(0).toInt() || moeda(tenders.value(1)) != moeda(cheques.value(1))
        || cheques.value(2).toInt() != cheques.value(0).toInt())
        quebra(
            QStringLiteral("cheques = parcelas em cheque"),
            QStringLiteral("%1 parcela(s) em cheque de %2; %3 cheque(s) guardado(s) de %4, %5 com os dados digitados")
                .arg(tenders.value(0).toInt())
                .arg(moeda(tenders.value(1)).toPlainString())
                .arg(cheques.value(0).toInt())
                .arg(moeda(cheques.value(1)).toPlainString())
                .arg(cheques.value(2).toInt()));
}

// What must hold whatever the cashier did: checked after every action, with the screen at rest.
void confereInvariantes()
{
    // Each stored sale: its tenders add up to its total, what the customer handed over beyond it
    // given back from the cash he handed (the cash tender keeps the note, the drawer the net), or
    // kept as his credit (the change's kind 2), which never leaves the drawer.
    Currency dinheiroLiquido;
    const QString vendasGravadas =
        QStringLiteral("(select MOV_COD from MOVIMENTO where MOV_MOT = 1 and MOV_DTF is not null)");
    {
        FbTransaction tr(modulo()->Conexao());
        FbStatement st(tr,
                       QStringLiteral("select m.MOV_COD, m.MOV_TOT, (select sum(p.MOP_VLR) from MOVIMENTOPARCELAS p "
                                      "where p.MOP_MOV = m.MOV_COD), (select sum(p.MOP_VLR) from MOVIMENTOPARCELAS p "
                                      "where p.MOP_MOV = m.MOV_COD and p.MOP_FPA = 1), m.MOV_TTC from MOVIMENTO m "
                                      "where m.MOV_MOT = 1 and m.MOV_DTF is not null"));
        st.execute();
        const auto moeda = [](const QVariant &v) { return v.isNull() ? Currency() : v.value<Currency>(); };
        while (st.next()) {
            const Currency total = moeda(st.value(1));
            const Currency pago = moeda(st.value(2));
            const Currency dinheiro = moeda(st.value(3));
            const Currency troco = pago - total;
            const bool emCredito = st.value(4).toInt() == 2;
            if (troco < Currency() || (!emCredito && troco > dinheiro))
                quebra(QStringLiteral("parcelas somam o total"),
                       QStringLiteral("venda %1: total %2, parcelas %3, das quais %4 em dinheiro")
                           .arg(st.value(0).toInt())
                           .arg(total.toPlainString(), pago.toPlainString(), dinheiro.toPlainString()));
            dinheiroLiquido += emCredito ? dinheiro : dinheiro - troco;
        }
        st.close();
    }
    // The TEF client's money: what it confirmed is the card tenders stored on its contracts (a
    // card on the shop's own terminal never passes through it); nothing waits
    // undecided unless the cashier was told of it with its amount.
    {
        const TefEmulator tef(TSistema::GetInstance()->GetPathDataSistema() + QStringLiteral("TEF"));
        Currency confirmado;
        for (const TTefTransacao &t : tef.Confirmadas())
            confirmado += dinheiroDe(t.valor);
        const Currency cartoes =
            valorSql(QStringLiteral("select sum(MOP_VLR) from MOVIMENTOPARCELAS where MOP_FPA = 3 and MOP_CTC in "
                                    "(select CTC_COD from CONTRATOCARTAO where CTC_STS = 2) and MOP_MOV in ")
                     + vendasGravadas);
        if (confirmado != cartoes && !avisadoDe(confirmado - cartoes))
            quebra(QStringLiteral("TEF = cartões gravados"),
                   QStringLiteral("TEF confirmou %1, a base tem %2 em cartão")
                       .arg(confirmado.toPlainString(), cartoes.toPlainString()));
        for (const TTefTransacao &t : tef.Pendentes())
            if (!avisadoDe(dinheiroDe(t.valor)))
                quebra(QStringLiteral("TEF sem pendência calada"),
                       QStringLiteral("transação %1 de %2 pendente sem aviso")
                           .arg(t.nsu, dinheiroDe(t.valor).toPlainString()));
    }
    // The printer's day: the stored sales and the coupon open on it.
    if (EcfEmulator *ecf = impressora()) {
        const bool aberto = ecf->Estado() == TPdvECFEstado::estVenda;
        const Currency liquido =
            dinheiroDe(ecf->VendaBruta() - ecf->TotalDescontos() - ecf->TotalCancelamentos() + ecf->TotalAcrescimos())
            - (aberto ? dinheiroDe(ecf->Subtotal()) : Currency());
        const Currency base = dinheiroDe(qEnvironmentVariable("PDV_EXPLORADOR_DIA0").toDouble()) - vendaDoZ();
        const Currency gravado = valorSql(QStringLiteral(
            "select sum(MOV_TOT) from MOVIMENTO where MOV_MOT = 1 and MOV_DTF is not null and MOV_ECF is not null"));
        if (liquido - base != gravado && !avisadoDe(liquido - base - gravado))
            quebra(QStringLiteral("impressora = vendas gravadas"),
                   QStringLiteral("cupons fechados na impressora %1, vendas gravadas %2")
                       .arg((liquido - base).toPlainString(), gravado.toPlainString()));
        // The screen's total is the printer's subtotal of the open coupon.
        if (TFrmMovVenda *v = vendaExp(); v && aberto && itensExp() > 0) {
            const Currency tela = Currency::fromString(
                v->PnlTotalCupom->text().remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.')));
            if (tela != dinheiroDe(ecf->Subtotal()))
                quebra(QStringLiteral("tela = impressora"),
                       QStringLiteral("total na tela %1, subtotal do cupom %2")
                           .arg(v->PnlTotalCupom->text(), dinheiroDe(ecf->Subtotal()).toPlainString()));
        }
    }
    // The titles to receive: the sales' ones are their crediário tenders; a credit (a title of
    // negative amount) is not one.
    {
        const Currency titulos =
            valorSql(QStringLiteral("select sum(REC_VLR) from RECEBER where REC_ORI = 2 and REC_VLR > 0"));
        const Currency crediario =
            valorSql(QStringLiteral("select sum(MOP_VLR) from MOVIMENTOPARCELAS where MOP_FPA = 4 and MOP_MOV in ")
                     + vendasGravadas);
        if (titulos != crediario)
            quebra(QStringLiteral("títulos = crediário das vendas"),
                   QStringLiteral("títulos %1, parcelas de crediário %2")
                       .arg(titulos.toPlainString(), crediario.toPlainString()));
    }
    // The drawer: the sales' cash in the till's movements is the cash tenders stored, net of change.
    {
        const Currency gaveta =
            valorSql(QStringLiteral("select sum(MCX_DIN) from MOVIMENTOCAIXA where MCX_TIP in (8, 14)"));
        if (gaveta != dinheiroLiquido)
            quebra(QStringLiteral("gaveta = dinheiro das vendas"),
                   QStringLiteral("movimento do caixa %1, parcelas em dinheiro menos o troco %2")
                       .arg(gaveta.toPlainString(), dinheiroLiquido.toPlainString()));
    }
    confereLivros();
    if (nfceExp())
        confereNotas();
    confereOutrasFormas(vendasGravadas);
    confereDavs();
    confereCreditos();
    confereOutrasRedes(vendasGravadas);
    confereSaldos(vendasGravadas);
    conferePresente(vendasGravadas);
}

// A money text of the screens ("1.234,56") as money; empty text is zero.
Currency dinheiroDaTela(QString texto)
{
    texto = texto.trimmed().remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    return texto.isEmpty() ? Currency() : Currency::fromString(texto);
}

// The payment form at rest: what it shows as due or as change is what its instalments pay
// beyond the amount to pay, never another figure.
void confereTelaPagamento()
{
    QWidget *m = QApplication::activeModalWidget();
    auto *total = m ? m->findChild<QLineEdit *>(QStringLiteral("DBCVenda")) : nullptr;
    auto *troco = m ? m->findChild<QLineEdit *>(QStringLiteral("DBCTroco")) : nullptr;
    auto *rotulo = m ? m->findChild<QLabel *>(QStringLiteral("LblTroco")) : nullptr;
    if (!total || !troco || !rotulo) {
        quebra(QStringLiteral("tela do pagamento"), QStringLiteral("sem o total a pagar ou o troco"));
        return;
    }
    // The amount to pay is already net of the goods returned: their row pays nothing more.
    Currency pago;
    for (const QString &p : parcelas())
        if (!p.endsWith(QStringLiteral(" Devolução")))
            pago += dinheiroDaTela(p.section(QLatin1Char(' '), 0, 0));
    const Currency diferenca = pago - dinheiroDaTela(total->text());
    Currency mostrado = dinheiroDaTela(troco->text()).abs();
    if (rotulo->text() == QLatin1String("Falta") || dinheiroDaTela(troco->text()) < Currency())
        mostrado = -mostrado;
    if (mostrado != diferenca)
        quebra(QStringLiteral("tela: falta = total - pago"),
               QStringLiteral("total a pagar %1, parcelas %2, a tela mostra %3 %4")
                   .arg(total->text(), parcelas().join(QLatin1Char('|')), rotulo->text(), troco->text()));
}

// The manual cash entry in front: the amount and the history, then F8.
void lancamentoExp(const char *valor, const char *historico)
{
    QWidget *m = QApplication::activeModalWidget();
    QWidget *dinheiro = m->findChild<QWidget *>(QStringLiteral("CEDinheiro"));
    QWidget *texto = m->findChild<QWidget *>(QStringLiteral("EdtHistorico"));
    if (!dinheiro || !texto) {
        falha(QStringLiteral("lançamento manual sem os campos"));
        return;
    }
    dinheiro->setFocus();
    tecla(Qt::Key_A, Qt::ControlModifier);
    digita(QLatin1String(valor));
    texto->setFocus();
    digita(QLatin1String(historico));
    tecla(Qt::Key_F8);
}

// The seller typed on the payment form, where its focus starts.
void vendedor()
{
    confereTelaPagamento();
    tecla(Qt::Key_A, Qt::ControlModifier);
    digita(QStringLiteral("1"));
    tecla(Qt::Key_Return);
}

// The card's network on the multi-card form, then F8 charges it.
void cobraCartao()
{
    QWidget *m = QApplication::activeModalWidget();
    if (auto *rede = m->findChild<QComboBox *>(QStringLiteral("DBCRede"))) {
        rede->setFocus();
        // The TEF client's network, down the list from where it stands.
        for (int i = 0; i < rede->count() && !rede->currentText().contains(QLatin1String("REDE CARTOES")); ++i)
            QTest::keyClick(rede, Qt::Key_Down);
    }
    tecla(Qt::Key_F8);
}

// F12 closes the coupon; with a kill on the action, the till dies where it names.
std::function<void()> fechaCupom(const QByteArray &mata)
{
    return [mata] {
        if (!mata.isEmpty())
            qputenv("PDV_MATA_EM", mata);
        tecla(Qt::Key_F12);
    };
}

bool mfeExp();
void condicaoExp(const QString &nome);

bool vendaLivre()
{
    TFrmMovVenda *v = vendaExp();
    return vendaNaFrenteExp() && v->LblStatusCupom->text() == QLatin1String("LIVRE") && itensExp() == 0
           && QApplication::focusWidget() == v->EdtProduto;
}

// The steps of one action and the state the screen rests in once it is done.
struct PassosDaAcao {
    QList<Passo> passos;
    std::function<bool()> fim;
};

PassosDaAcao passosDosLivros(const Acao &a);
PassosDaAcao passosDaTroca(const Acao &a);
PassosDaAcao passosDasRedes(const Acao &a);
PassosDaAcao passosDosSaldos(const Acao &a);
PassosDaAcao passosDaAutoridade(const Acao &a);
bool consoleParadoExp();
PassosDaAcao passosDoPresente(const Acao &a);
PassosDaAcao passosDoEstornoPresente(const Acao &a);
// ---------------------------------------------------------------------------------------------
// The electronic-note station's counter: the fiscal-note sale screen, its payment form, "Finaliza
// venda" and the NFC-e console that sends the note to the authority, then the DANFCE closed.

bool vendaLivreNfce()
{
    return vendaProntaParaBipar() && itensNaVenda() == 0;
}

// The modal window on top made the active one again, as a window manager does (the offscreen
// platform leaves none active once a modal window over another closes).
void reativaModalExp()
{
    QTimer::singleShot(0, [] {
        QWidget *m = QApplication::activeModalWidget();
        if (m && !QApplication::activeWindow())
            m->activateWindow();
    });
}

// The DANFCE's preview closed. The console under it may go on with an earlier note's key and
// then wait for the cashier, made active again.
void fechaDanfceExp()
{
    qobject_cast<QAbstractButton *>(filho("BtnFechar"))->click();
    reativaModalExp();
}

// F12 closes the sale (the kill set first), F9 sends its note, the DANFCE on screen is closed;
// a note the authority did not take leaves the console with what went wrong, read and closed.
QList<Passo> fechaNfce(const QString &n, const QByteArray &mata)
{
    auto enviou = std::make_shared<bool>(false);
    return {{n + QStringLiteral(": F12"), modal("FrmMovVendaDocFiscalNotaFiscal"), fechaCupom(mata)},
            {n + QStringLiteral(": F9 envia a nota"),
             [] {
                 auto *b = qobject_cast<QPushButton *>(filho("BtnGrava"));
                 return modal("FrmMovNotaFiscalNFCe")() && b && b->isEnabled();
             },
             [enviou] {
                 tecla(Qt::Key_F9);
                 // A note left undecided (a silent consult) keeps the console with no active window.
                 reativaModalExp();
                 *enviou = true;
             }},
            {n + QStringLiteral(": fecha o DANFCE"),
             [enviou] { return modal("FrmPreviewRelatorio")() || (*enviou && consoleParadoExp()); },
             [] {
                 if (modal("FrmPreviewRelatorio")())
                     fechaDanfceExp();
                 else
                     fecha(QApplication::activeModalWidget());
             }},
            // The sale's note printed, the console may go on to an earlier note's key and stay
            // with what the authority did not answer: read and closed.
            {n + QStringLiteral(": fecha as ocorrências"),
             [] { return consoleParadoExp() || !(modal("FrmMovNotaFiscalNFCe")() || modal("FrmPreviewRelatorio")()); },
             [] {
                 if (consoleParadoExp())
                     fecha(QApplication::activeModalWidget());
             }}};
}

// ---------------------------------------------------------------------------------------------
// The other tenders, on either station.

TefEmulator *tefExp()
{
    return modulo() && modulo()->TEF() ? dynamic_cast<TefEmulator *>(modulo()->TEF()->Cliente()) : nullptr;
}

// The charge's F8 on the multi-card form, the TEF host told first to refuse it or the receipt's
// print at the close to fail; a refused charge is charged again once its refusal was read, as the
// cashier does (the host takes the next one).
qsizetype g_caixasNaCobranca = 0; // the boxes read when the last charge was asked

QList<Passo> cobraExp(const QString &n, const Acao &a)
{
    const QByteArray falha = a.falhaPar;
    return {{n + QStringLiteral(": F8 cobra"), modal("FrmMovVendaPagtoMultiCartao"),
             [=] {
                 g_caixasNaCobranca = g_caixas.size();
                 if (TefEmulator *t = tefExp()) {
                     if (falha == "tef-recusa")
                         t->recusaProxima();
                     else if (falha == "tef-impressao")
                         t->falhaProximaImpressao(QStringLiteral("Erro de comunicação com o ECF"));
                 }
                 cobraCartao();
             }},
            {n + QStringLiteral(": recusado, F8 cobra outra vez"),
             [=] {
                 return falha != "tef-recusa" || modal("FrmMovVendaDocFiscal")()
                        || (modal("FrmMovVendaPagtoMultiCartao")() && g_caixas.size() > g_caixasNaCobranca);
             },
             [] {
                 if (modal("FrmMovVendaPagtoMultiCartao")())
                     cobraCartao();
             }}};
}

// The first instalment's method taken from its cell's list: its first letter opens the list on
// a method of that letter (Cartão, Crediário and Cheque share theirs), the arrows go on to it.
void formaDaPrimeiraExp(Qt::Key letra, const QString &forma)
{
    auto *grade = QApplication::activeModalWidget()->findChild<QTableView *>(QStringLiteral("DBGParcelas"));
    grade->setFocus();
    grade->setCurrentIndex(grade->model()->index(0, colunaParcela(grade, "Forma pagamento")));
    QTest::keyClick(grade, letra);
    auto *lista = grade->findChild<QComboBox *>(QStringLiteral("CBFormaParcela"));
    if (!lista) {
        falha(QStringLiteral("a célula da forma não abriu sua lista"));
        return;
    }
    // The arrows walk the list to it.
    const int alvo = lista->findText(forma);
    for (int i = 0; i < lista->count() && alvo >= 0 && lista->currentIndex() != alvo; ++i)
        QTest::keyClick(lista, lista->currentIndex() > alvo ? Qt::Key_Up : Qt::Key_Down);
    if (lista->currentText() != forma) {
        QStringList itens;
        for (int i = 0; i < lista->count(); ++i)
            itens << lista->itemText(i);
        falha(QStringLiteral("a lista de formas ficou em \"%1\" (%2)")
                  .arg(lista->currentText(), itens.join(QLatin1Char('|'))));
    }
    QTest::keyClick(lista, Qt::Key_Return);
}

PassosDaAcao passosDoCheque(const Acao &a)
{
    const QString n = a.texto();
    const bool nfce = nfceExp();
    const char *pagto = nfce ? "FrmMovVendaPagtoNotaFiscal" : "FrmMovVendaPagto";
    auto avisos = std::make_shared<int>(0);
    const QString obrigatorio = QStringLiteral("Cliente obrigatório para venda com cheque!");
    QList<Passo> l{
        {n, focoNoCodigoExp, [] { tecla(Qt::Key_F8); }},
        {n + QStringLiteral(": A VISTA CARTAO"), modal("FrmMovVendaCondicao"),
         [] {
             tecla(Qt::Key_Down);
             tecla(Qt::Key_Return);
         }},
        {n + QStringLiteral(": F6 e F2 divide"), modal(pagto),
         [nfce] {
             if (!nfce)
                 vendedor();
             tecla(Qt::Key_F6);
             tecla(Qt::Key_F2);
         }},
        {n + QStringLiteral(": a primeira em cheque"), [pagto] { return modal(pagto)() && parcelas().size() == 2; },
         [] { formaDaPrimeiraExp(Qt::Key_C, QStringLiteral("Cheque")); }},
        {n + QStringLiteral(": 10,00 em cheque"),
         [] { return parcelas().value(0).endsWith(QLatin1String(" Cheque")) && !QApplication::activePopupWidget(); },
         [] { valorDaPrimeiraParcela(QStringLiteral("10,00")); }},
        {n + QStringLiteral(": F3, os dados do cheque e F8"),
         [pagto] { return modal(pagto)() && parcelas().value(0).startsWith(QLatin1String("10,00")); },
         [avisos, obrigatorio] {
             *avisos = caixasCom(obrigatorio);
             // Three digits of bank move on to the agency by themselves.
             tecla(Qt::Key_F3);
             tecla(Qt::Key_A, Qt::ControlModifier);
             digita(QLatin1String(kChequeBancoExp));
             for (const QString &campo :
                  {QStringLiteral("1234"), QStringLiteral("56789"),
                   QString::number(kChequeNumeroExp
                                   + linha(QStringLiteral("select count(*) from CHEQUE")).value(0).toInt())}) {
                 tecla(Qt::Key_A, Qt::ControlModifier);
                 digita(campo);
                 tecla(Qt::Key_Tab);
             }
             confereTelaPagamento();
             tecla(Qt::Key_F8);
         }},
        // The cheque asks for the customer: typed in its field, its notice read. A sale that knows
        // her already (the customer typed at an earlier Esc of its payment) goes on to the card.
        {n + QStringLiteral(": o cliente"),
         [pagto, avisos, obrigatorio] {
             return (modal(pagto)() && caixasCom(obrigatorio) > *avisos) || modal("FrmMovVendaPagtoMultiCartao")();
         },
         [] {
             if (modal("FrmMovVendaPagtoMultiCartao")())
                 return;
             escreve(QApplication::activeModalWidget()->findChild<QWidget *>(QStringLiteral("DBEColaborador")),
                     QStringLiteral("11444777000161"));
             tecla(Qt::Key_Tab);
         }},
        {n + QStringLiteral(": F8 outra vez"),
         [pagto] { return modal(pagto)() || modal("FrmMovVendaPagtoMultiCartao")(); },
         [] {
             if (modal("FrmMovVendaPagtoMultiCartao")())
                 return;
             // The split and the cheque stay as the cashier made them.
             if (parcelas().size() != 2 || !parcelas().value(0).startsWith(QLatin1String("10,00"))
                 || !parcelas().value(0).endsWith(QLatin1String(" Cheque")))
                 quebra(QStringLiteral("divisão mantida com o cliente"),
                        QStringLiteral("as parcelas ficaram %1").arg(parcelas().join(QLatin1Char('|'))));
             confereTelaPagamento();
             tecla(Qt::Key_F8);
         }},
    };
    l << cobraExp(n, a);
    if (nfce)
        return {l << fechaNfce(n, a.mata), vendaLivreNfce};
    l << Passo{n + QStringLiteral(": F12"), modal("FrmMovVendaDocFiscal"), fechaCupom(a.mata)};
    return {l, vendaLivre};
}

PassosDaAcao passosNfceDe(const Acao &a)
{
    const QString n = a.texto();
    const char *pagto = "FrmMovVendaPagtoNotaFiscal";
    switch (a.tipo) {
    case Tipo::Bipa: {
        // The same product scanned again adds to its line: the total tells the piece was taken.
        auto antes = std::make_shared<QString>();
        const int produto = a.produto;
        return {{{n, vendaProntaParaBipar,
                  [=] {
                      *antes = totalNaVenda();
                      bipa(QStringLiteral("%1").arg(produto, 6, 10, QLatin1Char('0')));
                  }}},
                [=] { return totalNaVenda() != *antes && vendaProntaParaBipar(); }};
    }
    case Tipo::Dinheiro:
    case Tipo::Troco: {
        const bool troco = a.tipo == Tipo::Troco;
        QList<Passo> l{{n, vendaProntaParaBipar, [] { tecla(Qt::Key_F8); }},
                       {n + QStringLiteral(": A VISTA"), modal("FrmMovVendaCondicao"), [] { tecla(Qt::Key_Return); }},
                       {n + QStringLiteral(": F8"), modal(pagto), [troco] {
                            confereTelaPagamento();
                            if (troco) {
                                tecla(Qt::Key_F6);
                                digita(QStringLiteral("1"));
                                digita(QStringLiteral("000,00"));
                            }
                            tecla(Qt::Key_F8);
                        }}};
        return {l << fechaNfce(n, a.mata), vendaLivreNfce};
    }
    case Tipo::Cartao: {
        QList<Passo> l{{n, vendaProntaParaBipar, [] { tecla(Qt::Key_F8); }},
                       {n + QStringLiteral(": A VISTA CARTAO"), modal("FrmMovVendaCondicao"),
                        [] {
                            tecla(Qt::Key_Down);
                            tecla(Qt::Key_Return);
                        }},
                       {n + QStringLiteral(": F8"), modal(pagto),
                        [] {
                            confereTelaPagamento();
                            tecla(Qt::Key_F8);
                        }},
                       {n + QStringLiteral(": F8 cobra"), modal("FrmMovVendaPagtoMultiCartao"), cobraCartao}};
        return {l << fechaNfce(n, a.mata), vendaLivreNfce};
    }
    case Tipo::Dividido: {
        QList<Passo> l{{n, vendaProntaParaBipar, [] { tecla(Qt::Key_F8); }},
                       {n + QStringLiteral(": A VISTA CARTAO"), modal("FrmMovVendaCondicao"),
                        [] {
                            tecla(Qt::Key_Down);
                            tecla(Qt::Key_Return);
                        }},
                       {n + QStringLiteral(": F6 e F2 divide"), modal(pagto),
                        [] {
                            tecla(Qt::Key_F6);
                            tecla(Qt::Key_F2);
                        }},
                       {n + QStringLiteral(": a primeira em dinheiro"),
                        [pagto] { return modal(pagto)() && parcelas().size() == 2; },
                        [] { formaDaPrimeiraParcela(Qt::Key_D, QStringLiteral("Dinheiro")); }},
                       {n + QStringLiteral(": 10,00 em dinheiro"),
                        [] {
                            return parcelas().value(0).endsWith(QLatin1String(" Dinheiro"))
                                   && !QApplication::activePopupWidget();
                        },
                        [] { valorDaPrimeiraParcela(QStringLiteral("10,00")); }},
                       {n + QStringLiteral(": F8"),
                        [pagto] { return modal(pagto)() && parcelas().value(0).startsWith(QLatin1String("10,00")); },
                        [] {
                            confereTelaPagamento();
                            tecla(Qt::Key_F8);
                        }},
                       {n + QStringLiteral(": F8 cobra"), modal("FrmMovVendaPagtoMultiCartao"), cobraCartao}};
        return {l << fechaNfce(n, a.mata), vendaLivreNfce};
    }
    case Tipo::Crediario: {
        QList<Passo> l{{n, vendaProntaParaBipar, [] { tecla(Qt::Key_F8); }},
                       {n + QStringLiteral(": 3X CREDIARIO"), modal("FrmMovVendaCondicao"),
                        [] {
                            tecla(Qt::Key_Down);
                            tecla(Qt::Key_Down);
                            tecla(Qt::Key_Return);
                        }},
                       {n + QStringLiteral(": o cliente"), modal(pagto),
                        [] {
                            escreve(filho("DBEColaborador"), QStringLiteral("11444777000161"));
                            tecla(Qt::Key_Tab);
                        }},
                       {n + QStringLiteral(": F8"), modal(pagto), [] {
                            confereTelaPagamento();
                            tecla(Qt::Key_F8);
                        }}};
        return {l << fechaNfce(n, a.mata), vendaLivreNfce};
    }
    case Tipo::EscCondicao:
        return {{{n, vendaProntaParaBipar, [] { tecla(Qt::Key_F8); }},
                 {n + QStringLiteral(": Esc"), modal("FrmMovVendaCondicao"), [] { tecla(Qt::Key_Escape); }}},
                [] { return vendaProntaParaBipar() && itensNaVenda() > 0; }};
    case Tipo::EscPagamento:
        return {{{n, vendaProntaParaBipar, [] { tecla(Qt::Key_F8); }},
                 {n + QStringLiteral(": A VISTA"), modal("FrmMovVendaCondicao"), [] { tecla(Qt::Key_Return); }},
                 {n + QStringLiteral(": Esc"), modal(pagto), [] { tecla(Qt::Key_Escape); }}},
                [] { return vendaProntaParaBipar() && itensNaVenda() > 0; }};
    case Tipo::Abre:
        return {{{n, quadroLivre, [] { principal()->acao(QStringLiteral("MenMovVenda"))->trigger(); }}},
                vendaProntaParaBipar};
    case Tipo::Sai: return {{{n, vendaProntaParaBipar, [] { tecla(Qt::Key_Escape); }}}, quadroLivre};
    case Tipo::Cheque: return passosDoCheque(a);
    case Tipo::Extrato:
    case Tipo::BaixaParcial:
    case Tipo::BaixaTotal: return passosDosLivros(a);
    case Tipo::Dav:
    case Tipo::EscDavEditor:
    case Tipo::DavVenda:
    case Tipo::EscDav:
    case Tipo::Troca:
    case Tipo::Credito:
    case Tipo::EscCredito:
    case Tipo::EscDevolucao: return passosDaTroca(a);
    case Tipo::Suprimento:
    case Tipo::Sangria:
    case Tipo::Cancela:
    case Tipo::ReducaoZ:
    case Tipo::TefApi:
    case Tipo::TefApiDividido:
    case Tipo::Pos:
    case Tipo::PosMfe:
    case Tipo::PosMfeDividido:
    case Tipo::EscPosMfe:
    case Tipo::EscFinalizaPosMfe:
    case Tipo::DivideFinalizaPosMfe:
    case Tipo::Presente:
    case Tipo::PresenteDividido: break;
    case Tipo::Pix:
    case Tipo::PixDividido:
    case Tipo::Cashback: return passosDosSaldos(a);
    case Tipo::Autoridade:
    case Tipo::EnviaPendentes: return passosDaAutoridade(a);
    }
    falha(QStringLiteral("a ação %1 não é deste modo").arg(n));
    return {};
}

PassosDaAcao passosDe(const Acao &a)
{
    if (nfceExp())
        return passosNfceDe(a);
    const QString n = a.texto();
    switch (a.tipo) {
    case Tipo::Extrato:
    case Tipo::ReducaoZ:
    case Tipo::BaixaParcial:
    case Tipo::BaixaTotal: return passosDosLivros(a);
    case Tipo::Dav:
    case Tipo::DavVenda:
    case Tipo::EscDav:
    case Tipo::Troca:
    case Tipo::Credito:
    case Tipo::EscCredito:
    case Tipo::EscDevolucao:
    case Tipo::EscDavEditor: return passosDaTroca(a);
    case Tipo::TefApi:
    case Tipo::TefApiDividido:
    case Tipo::Pos:
    case Tipo::PosMfe:
    case Tipo::PosMfeDividido:
    case Tipo::EscPosMfe:
    case Tipo::EscFinalizaPosMfe:
    case Tipo::DivideFinalizaPosMfe: return passosDasRedes(a);
    case Tipo::Pix:
    case Tipo::PixDividido:
    case Tipo::Cashback: return passosDosSaldos(a);
    case Tipo::Presente:
    case Tipo::PresenteDividido: return passosDoPresente(a);
    case Tipo::Abre:
        return {{{n, quadroLivre, [] { principal()->acao(QStringLiteral("MenMovVenda"))->trigger(); }}},
                [] { return focoNoCodigoExp(); }};
    case Tipo::Bipa: {
        auto antes = std::make_shared<int>(0);
        auto caixas = std::make_shared<qsizetype>(0);
        const int produto = a.produto;
        const bool recusa = a.falhaImpressora;
        const QByteArray mata = a.mata;
        QList<Passo> passos{{n, focoNoCodigoExp, [=] {
                                 *antes = itensExp();
                                 *caixas = g_caixas.size();
                                 if (recusa && impressora())
                                     impressora()->failCommand(QStringLiteral("VendeItem"),
                                                               QStringLiteral("Erro de comunicação com o ECF"));
                                 if (!mata.isEmpty())
                                     qputenv("PDV_MATA_EM", mata);
                                 digita(QString::number(produto));
                                 tecla(Qt::Key_Return);
                             }}};
        // The printer's refusal read, the cashier scans the piece again unless the sale took it anyway.
        if (recusa)
            passos << Passo{n + QStringLiteral(": outra vez"),
                            [=] { return g_caixas.size() > *caixas && focoNoCodigoExp(); },
                            [=] {
                                if (itensExp() != *antes)
                                    return;
                                digita(QString::number(produto));
                                tecla(Qt::Key_Return);
                            }};
        return {passos, [=] { return itensExp() == *antes + 1 && focoNoCodigoExp(); }};
    }
    case Tipo::Sai: return {{{n, focoNoCodigoExp, [] { tecla(Qt::Key_Escape); }}}, quadroLivre};
    case Tipo::Dinheiro:
    case Tipo::Troco: {
        const bool troco = a.tipo == Tipo::Troco;
        return {{{n, focoNoCodigoExp, [] { tecla(Qt::Key_F8); }},
                 {n + QStringLiteral(": A VISTA"), modal("FrmMovVendaCondicao"),
                  [] { condicaoExp(QStringLiteral("A VISTA")); }},
                 {n + QStringLiteral(": o vendedor, F8"), modal("FrmMovVendaPagto"),
                  [troco] {
                      vendedor();
                      confereTelaPagamento();
                      if (troco) {
                          // A note bigger than any sale of the catalogue over the amount due.
                          tecla(Qt::Key_F6);
                          digita(QStringLiteral("1"));
                          digita(QStringLiteral("000,00"));
                      }
                      tecla(Qt::Key_F8);
                  }},
                 {n + QStringLiteral(": F12"), modal("FrmMovVendaDocFiscal"), fechaCupom(a.mata)}},
                vendaLivre};
    }
    case Tipo::Cartao:
        return {{{n, focoNoCodigoExp, [] { tecla(Qt::Key_F8); }},
                 {n + QStringLiteral(": A VISTA CARTAO"), modal("FrmMovVendaCondicao"),
                  [] { condicaoExp(QStringLiteral("A VISTA CARTAO")); }},
                 {n + QStringLiteral(": o vendedor, F8"), modal("FrmMovVendaPagto"),
                  [] {
                      vendedor();
                      tecla(Qt::Key_F8);
                  }},
                 cobraExp(n, a).value(0),
                 cobraExp(n, a).value(1),
                 {n + QStringLiteral(": F12"), modal("FrmMovVendaDocFiscal"), fechaCupom(a.mata)}},
                vendaLivre};
    case Tipo::Dividido:
        return {{{n, focoNoCodigoExp, [] { tecla(Qt::Key_F8); }},
                 {n + QStringLiteral(": A VISTA CARTAO"), modal("FrmMovVendaCondicao"),
                  [] { condicaoExp(QStringLiteral("A VISTA CARTAO")); }},
                 {n + QStringLiteral(": o vendedor, F6 e F2 divide"), modal("FrmMovVendaPagto"),
                  [] {
                      vendedor();
                      tecla(Qt::Key_F6);
                      tecla(Qt::Key_F2);
                  }},
                 {n + QStringLiteral(": a primeira em dinheiro"),
                  [] { return modal("FrmMovVendaPagto")() && parcelas().size() == 2; },
                  [] { formaDaPrimeiraParcela(Qt::Key_D, QStringLiteral("Dinheiro")); }},
                 {n + QStringLiteral(": 10,00 em dinheiro"),
                  [] {
                      return parcelas().value(0).endsWith(QLatin1String(" Dinheiro"))
                             && !QApplication::activePopupWidget();
                  },
                  [] { valorDaPrimeiraParcela(QStringLiteral("10,00")); }},
                 {n + QStringLiteral(": F8"),
                  [] { return modal("FrmMovVendaPagto")() && parcelas().value(0).startsWith(QLatin1String("10,00")); },
                  [] {
                      confereTelaPagamento();
                      tecla(Qt::Key_F8);
                  }},
                 cobraExp(n, a).value(0),
                 cobraExp(n, a).value(1),
                 {n + QStringLiteral(": F12"), modal("FrmMovVendaDocFiscal"), fechaCupom(a.mata)}},
                vendaLivre};
    case Tipo::Crediario:
        return {{{n, focoNoCodigoExp, [] { tecla(Qt::Key_F8); }},
                 {n + QStringLiteral(": 3X CREDIARIO"), modal("FrmMovVendaCondicao"),
                  [] { condicaoExp(QStringLiteral("3X CREDIARIO")); }},
                 {n + QStringLiteral(": o vendedor e o cliente"), modal("FrmMovVendaPagto"),
                  [] {
                      vendedor();
                      escreve(QApplication::activeModalWidget()->findChild<QWidget *>(QStringLiteral("DBEColaborador")),
                              QStringLiteral("11444777000161"));
                      tecla(Qt::Key_Tab);
                  }},
                 // What the customer's record tells (an open credit) is read first.
                 {n + QStringLiteral(": F8"), modal("FrmMovVendaPagto"),
                  [] {
                      confereTelaPagamento();
                      tecla(Qt::Key_F8);
                  }},
                 {n + QStringLiteral(": F12"), modal("FrmMovVendaDocFiscal"), fechaCupom(a.mata)}},
                vendaLivre};
    case Tipo::EscCondicao:
        return {{{n, focoNoCodigoExp, [] { tecla(Qt::Key_F8); }},
                 {n + QStringLiteral(": Esc"), modal("FrmMovVendaCondicao"), [] { tecla(Qt::Key_Escape); }}},
                [] { return focoNoCodigoExp() && itensExp() > 0; }};
    case Tipo::EscPagamento:
        return {{{n, focoNoCodigoExp, [] { tecla(Qt::Key_F8); }},
                 {n + QStringLiteral(": A VISTA"), modal("FrmMovVendaCondicao"),
                  [] { condicaoExp(QStringLiteral("A VISTA")); }},
                 {n + QStringLiteral(": Esc"), modal("FrmMovVendaPagto"), [] { tecla(Qt::Key_Escape); }}},
                [] { return focoNoCodigoExp() && itensExp() > 0; }};
    case Tipo::Cancela: {
        if (!a.falhaPar.isEmpty())
            return passosDoEstornoPresente(a);
        auto vistas = std::make_shared<qsizetype>(0);
        return {{{n, quadroLivre,
                  [vistas] {
                      *vistas = g_caixas.size();
                      g_respondeSim << QStringLiteral("Confirma o cancelamento da venda?")
                                    << QStringLiteral("Deseja cancelar o comprovante do cartão");
                      g_proximaEntrada = QStringLiteral("CLIENTE DESISTIU");
                      principal()->acao(QStringLiteral("MenCancelaCupom"))->trigger();
                  }}},
                [vistas] {
                    if (!quadroLivre() || g_caixas.size() <= *vistas)
                        return false;
                    g_respondeSim.removeAll(QStringLiteral("Confirma o cancelamento da venda?"));
                    g_respondeSim.removeAll(QStringLiteral("Deseja cancelar o comprovante do cartão"));
                    // The last coupon is the printer's last document here: the till may not say otherwise.
                    for (qsizetype i = *vistas; i < g_caixas.size(); ++i)
                        if (g_caixas.at(i).contains(QStringLiteral("cancelar apenas o último documento"),
                                                    Qt::CaseInsensitive))
                            quebra(QStringLiteral("último cupom cancelável"), g_caixas.at(i));
                    return true;
                }};
    }
    case Tipo::Suprimento:
    case Tipo::Sangria: {
        const bool suprimento = a.tipo == Tipo::Suprimento;
        auto gravados = std::make_shared<int>(0);
        return {{{n, quadroLivre,
                  [suprimento, gravados] {
                      *gravados = caixasCom(QStringLiteral("Lançamento gravado com sucesso!"));
                      principal()
                          ->acao(suprimento ? QStringLiteral("MenMovSuprimento") : QStringLiteral("MenMovSangria"))
                          ->trigger();
                  }},
                 {n + QStringLiteral(": 5,00"), modal("FrmMovOpNaoFiscal"),
                  [suprimento] { lancamentoExp("5,00", suprimento ? "TROCO" : "COFRE"); }}},
                [gravados] {
                    return quadroLivre() && caixasCom(QStringLiteral("Lançamento gravado com sucesso!")) > *gravados;
                }};
    }
    case Tipo::Cheque: return passosDoCheque(a);
    case Tipo::Autoridade:
    case Tipo::EnviaPendentes: break;
    }
    return {};
}

// ---------------------------------------------------------------------------------------------
// The till's own books: the drawer against the printer's cash and its Z, the printed cash
// statement against the drawer and the "Caixas" screen, each title's balance against its
// payments; the statement, the Z and the settlements at "Contas a receber" as actions.

TestSupport::TextPageRecorder g_paginas; // the page printer's documents of this run

QStringList fitaExp()
{
    return EcfEmulator(TPdvECFModelo::ecfBematech, EcfEmulator::defaultFolder()).tape();
}

// The last Z the sequence printed (the station's own before the first action do not count), as
// tape lines; empty without one.
QStringList reducaoDoDia()
{
    const QStringList fita = fitaExp();
    const QRegularExpression cabecalho(QStringLiteral("REDUÇÃO Z"));
    if (fita.filter(cabecalho).size() <= qEnvironmentVariableIntValue("PDV_EXPLORADOR_Z0"))
        return {};
    return fita.mid(fita.lastIndexOf(QRegularExpression(QStringLiteral(".*REDUÇÃO Z.*"))));
}

// The amount ending the first line of the tape's lines that starts with `rotulo`.
Currency valorNaFita(const QStringList &linhas, const QString &rotulo)
{
    for (const QString &l : linhas)
        if (l.startsWith(rotulo)) {
            const QStringList partes = l.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            return dinheiroDaTela(partes.value(partes.size() - 1));
        }
    return {};
}

Currency vendaDoZ()
{
    const QStringList z = reducaoDoDia();
    return valorNaFita(z, QStringLiteral("VENDA BRUTA DIÁRIA")) - valorNaFita(z, QStringLiteral("CANCELAMENTO ICMS"))
           - valorNaFita(z, QStringLiteral("DESCONTO ICMS")) + valorNaFita(z, QStringLiteral("ACRÉSCIMO ICMS"));
}

// The printer's cash of the day: its cash method's total, with the Z's where one was printed.
Currency dinheiroDaImpressora(EcfEmulator &ecf)
{
    ecf.LerTotaisFormaPagamento();
    const std::optional<TPdvECFFormaPagamento> dinheiro = ecf.AchaFPGIndice(QStringLiteral("01"));
    if (!dinheiro)
        return {};
    return dinheiroDe(dinheiro->Total) + valorNaFita(reducaoDoDia(), dinheiro->Descricao);
}

// The drawer's money the printer saw: every movement of the till but its opening, which the back
// office made.
Currency gavetaSemAbertura()
{
    return valorSql(QStringLiteral("select sum(MCX_DIN) from MOVIMENTOCAIXA where MCX_TIP <> 1"));
}

void confereLivros()
{
    if (EcfEmulator *ecf = impressora(); ecf && ecf->Estado() != TPdvECFEstado::estVenda) {
        const Currency naImpressora = dinheiroDaImpressora(*ecf);
        const Currency gaveta = gavetaSemAbertura();
        if (naImpressora != gaveta && !avisadoDe(naImpressora - gaveta))
            quebra(QStringLiteral("gaveta = dinheiro da impressora"),
                   QStringLiteral("a gaveta moveu %1, a impressora (e a sua redução Z) tem %2 em dinheiro")
                       .arg(gaveta.toPlainString(), naImpressora.toPlainString()));
    }
    // Each title's balance is its amount less what its payments took off it.
    {
        FbTransaction tr(modulo()->Conexao());
        FbStatement st(tr, QStringLiteral("select r.REC_COD, r.REC_VLR, r.REC_SLD, (select sum(p.PRE_VLP - p.PRE_MUL - "
                                          "p.PRE_JUR + p.PRE_DES) from RECEBERPAGTO p where p.PRE_DTA = r.REC_DTA and "
                                          "p.PRE_PER = r.REC_PER and p.PRE_MCX = r.REC_MCX and p.PRE_REC = r.REC_COD) "
                                          "from RECEBER r"));
        st.execute();
        const auto moeda = [](const QVariant &v) { return v.isNull() ? Currency() : v.value<Currency>(); };
        while (st.next())
            if (moeda(st.value(2)) != moeda(st.value(1)) - moeda(st.value(3)))
                quebra(QStringLiteral("saldo do título = seus pagamentos"),
                       QStringLiteral("título %1: valor %2, pago %3, saldo %4")
                           .arg(st.value(0).toInt())
                           .arg(moeda(st.value(1)).toPlainString(), moeda(st.value(3)).toPlainString(),
                                moeda(st.value(2)).toPlainString()));
        st.close();
    }
    // The settlements' cash in the drawer is what the titles' payments took.
    const Currency recebido =
        valorSql(QStringLiteral("select sum(MCX_DIN) from MOVIMENTOCAIXA where MCX_TIP in (6, 7)"));
    // A credit spent moves no cash: its payments are not counted.
    const Currency pago = valorSql(QStringLiteral("select sum(p.PRE_VLP) from RECEBERPAGTO p join RECEBER r on "
                                                  "r.REC_DTA = p.PRE_DTA and r.REC_PER = p.PRE_PER and r.REC_MCX = "
                                                  "p.PRE_MCX and r.REC_COD = p.PRE_REC where r.REC_VLR > 0"));
    if (recebido != pago)
        quebra(QStringLiteral("gaveta = títulos recebidos"),
               QStringLiteral("recebimentos no caixa %1, pagamentos dos títulos %2")
                   .arg(recebido.toPlainString(), pago.toPlainString()));
}

QWidget *caixasExp()
{
    QWidget *c = janela<QWidget>("FrmMovCaixa");
    QWidget *m = QApplication::activeModalWidget();
    return c && (!m || m == c) ? c : nullptr;
}

// What "Caixas" shows once the day is listed: the balance row's cash and value, and each
// movement's number, kind and change.
struct TelaCaixas {
    Currency saldoDinheiro, saldoValor;
    struct Linha {
        int codigo = 0;
        QString tipo, troco;
    };
    QList<Linha> linhas;
};

TelaCaixas leCaixas(QWidget *c)
{
    TelaCaixas t;
    auto *totais = c->findChild<QTableWidget *>(QStringLiteral("DBGTotais"));
    auto *lista = c->findChild<QTableWidget *>(QStringLiteral("DBGPesquisa"));
    if (!totais || !lista) {
        quebra(QStringLiteral("tela Caixas"), QStringLiteral("sem a lista ou os totais"));
        return t;
    }
    const auto coluna = [](QTableWidget *g, const QString &titulo) {
        for (int k = 0; k < g->columnCount(); ++k)
            if (g->horizontalHeaderItem(k) && g->horizontalHeaderItem(k)->text() == titulo)
                return k;
        return -1;
    };
    const auto texto = [](QTableWidget *g, int r, int k) { return g->item(r, k) ? g->item(r, k)->text() : QString(); };
    t.saldoDinheiro = dinheiroDaTela(texto(totais, 1, coluna(totais, QStringLiteral("Dinheiro"))));
    t.saldoValor = dinheiroDaTela(texto(totais, 1, coluna(totais, QStringLiteral("Valor"))));
    const int troco = coluna(lista, QStringLiteral("Troco"));
    for (int r = 0; r < lista->rowCount(); ++r)
        t.linhas << TelaCaixas::Linha{texto(lista, r, 0).toInt(), texto(lista, r, 2), texto(lista, r, troco)};
    return t;
}

// The cash statement as printed against the drawer and the screen: its summary rows' totals add
// to its balance line, its balance's cash is the drawer's, the screen's balance is its balance,
// and each sale's change on the screen is what its tenders paid beyond its total.
void confereExtrato(const TelaCaixas &tela)
{
    QStringList linhas;
    for (int p = 1; p <= g_paginas.paginas(); ++p)
        for (int l = 0; l <= 90; ++l)
            if (const QList<TextPlacement> partes = g_paginas.linha(p, l); !partes.isEmpty()) {
                // Each placement is one field of the line: their texts in print order.
                QStringList t;
                for (const TextPlacement &parte : partes)
                    t << parte.texto.trimmed();
                linhas << t.join(QLatin1Char(' '));
            }
    const qsizetype resumo = linhas.indexOf(QRegularExpression(QStringLiteral("RESUMO\\b.*")));
    const qsizetype saldo = linhas.indexOf(QRegularExpression(QStringLiteral("^SALDO (ATUAL|PROXIMO CAIXA)\\b.*")));
    if (resumo < 0 || saldo < resumo) {
        quebra(QStringLiteral("extrato impresso"),
               QStringLiteral("sem o resumo e o saldo: ") + linhas.join(QStringLiteral(" | ")));
        return;
    }
    // A summary row: its kind, then cash, cheque, card, credit and its total.
    const auto valores = [](const QString &l) {
        QList<Currency> v;
        for (const QString &p : l.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            if (p.contains(QRegularExpression(QStringLiteral("^-?[0-9.]+,[0-9]{2}$"))))
                v << dinheiroDaTela(p);
        return v;
    };
    Currency somaTotais;
    for (qsizetype i = resumo + 1; i < saldo; ++i)
        if (const QList<Currency> v = valores(linhas.at(i)); v.size() >= 5)
            somaTotais += v.last();
    const QList<Currency> sld = valores(linhas.at(saldo));
    if (sld.size() < 5) {
        quebra(QStringLiteral("extrato impresso"), QStringLiteral("linha do saldo: ") + linhas.at(saldo));
        return;
    }
    if (somaTotais != sld.last())
        quebra(QStringLiteral("extrato: Total = saldo"),
               QStringLiteral("as linhas do resumo somam %1, o saldo diz %2: %3")
                   .arg(somaTotais.toPlainString(), sld.last().toPlainString(),
                        linhas.mid(resumo, saldo - resumo + 1).join(QStringLiteral(" | "))));
    const Currency gaveta = valorSql(QStringLiteral("select sum(MCX_DIN) from MOVIMENTOCAIXA"));
    if (sld.first() != gaveta)
        quebra(QStringLiteral("extrato: dinheiro = gaveta"),
               QStringLiteral("o saldo impresso tem %1 em dinheiro, a gaveta %2")
                   .arg(sld.first().toPlainString(), gaveta.toPlainString()));
    if (tela.saldoValor != sld.last() || tela.saldoDinheiro != sld.first())
        quebra(QStringLiteral("Caixas = extrato"),
               QStringLiteral("a tela mostra saldo %1 (dinheiro %2), o extrato %3 (dinheiro %4)")
                   .arg(tela.saldoValor.toPlainString(), tela.saldoDinheiro.toPlainString(), sld.last().toPlainString(),
                        sld.first().toPlainString()));
    for (const TelaCaixas::Linha &l : tela.linhas) {
        // A cancelled coupon gave the customer's money back whole: no change is left of it.
        if (l.tipo == QLatin1String("Venda cancelada") && dinheiroDaTela(l.troco) != Currency())
            quebra(QStringLiteral("Caixas: troco da venda cancelada"),
                   QStringLiteral("movimento %1: a coluna Troco mostra %2").arg(l.codigo).arg(l.troco));
        if (l.tipo != QLatin1String("Venda"))
            continue;
        const QVariantList v = linha(QStringLiteral("select m.MOV_COD, (select sum(p.MOP_VLR) from MOVIMENTOPARCELAS p "
                                                    "where p.MOP_MOV = m.MOV_COD) - m.MOV_TOT, m.MOV_TTC from "
                                                    "MOVIMENTO m where m.MOV_MOT = 1 and m.MOV_MCF = %1")
                                         .arg(l.codigo));
        if (v.isEmpty())
            continue;
        // Change kept as the customer's credit is no cash handed back.
        const Currency troco =
            v.value(1).isNull() || v.value(2).toInt() == 2 ? Currency() : v.value(1).value<Currency>();
        if (dinheiroDaTela(l.troco) != troco)
            quebra(
                QStringLiteral("Caixas: troco da venda"),
                QStringLiteral("movimento %1 (venda %2): a coluna Troco mostra %3, as parcelas passam do total em %4")
                    .arg(l.codigo)
                    .arg(v.value(0).toInt())
                    .arg(l.troco, troco.toPlainString()));
    }
}

QWidget *receberExp()
{
    QWidget *m = QApplication::activeModalWidget();
    auto *r = janela<TFrmCadastro>("FrmMovReceber");
    return r && (!m || m == r) ? r : nullptr;
}

QWidget *campoExp(const char *nome)
{
    QWidget *m = QApplication::activeModalWidget();
    if (!m)
        m = janela<QWidget>("FrmMovReceber");
    return m ? m->findChild<QWidget *>(QLatin1String(nome)) : nullptr;
}

PassosDaAcao passosDosLivros(const Acao &a)
{
    const QString n = a.texto();
    switch (a.tipo) {
    case Tipo::Extrato: {
        auto tela = std::make_shared<TelaCaixas>();
        auto saidas = std::make_shared<qsizetype>(0);
        return {{{n, quadroLivre, [] { principal()->acao(QStringLiteral("MenMovCaixa"))->trigger(); }},
                 {n + QStringLiteral(": a senha do caixa e F12"),
                  [] { return caixasExp() && caixasExp()->findChild<QLineEdit *>(QStringLiteral("EdtSenha")); },
                  [] {
                      // The warning the screen may show as it opens hands the activation to the main
                      // frame where no window manager gives it back: the key goes to the field itself.
                      auto *senha = caixasExp()->findChild<QLineEdit *>(QStringLiteral("EdtSenha"));
                      caixasExp()->activateWindow();
                      escreve(senha, QStringLiteral("1234"));
                      QTest::keyClick(senha, Qt::Key_F12);
                  }},
                 {n + QStringLiteral(": F9 pré-visualiza o extrato"),
                  [] {
                      QWidget *c = caixasExp();
                      auto *b = c ? c->findChild<QPushButton *>(QStringLiteral("BtnImprime")) : nullptr;
                      auto *lista = c ? c->findChild<QTableWidget *>(QStringLiteral("DBGPesquisa")) : nullptr;
                      return b && b->isEnabled() && lista && lista->rowCount() > 0;
                  },
                  [tela, saidas] {
                      QWidget *c = caixasExp();
                      *tela = leCaixas(c);
                      *saidas = g_paginas.saidas.size();
                      c->activateWindow();
                      c->findChild<QPushButton *>(QStringLiteral("BtnImprime"))->setFocus();
                      g_menuEscolha = QStringLiteral("MenPreExtratoCaixa");
                      tecla(Qt::Key_F9);
                  }},
                 {n + QStringLiteral(": confere o extrato, fecha Caixas"),
                  [saidas] { return caixasExp() && g_menuEscolha.isEmpty() && g_paginas.saidas.size() > *saidas; },
                  [tela] {
                      confereExtrato(*tela);
                      caixasExp()->close();
                  }}},
                [] { return quadroLivre() && !janela<QWidget>("FrmMovCaixa"); }};
    }
    case Tipo::ReducaoZ: {
        auto vistas = std::make_shared<int>(0);
        return {{{n, quadroLivre,
                  [vistas] {
                      *vistas = caixasCom(QStringLiteral("Deseja imprimir a Redução Z"));
                      // A day of cancelled coupons only is asked about first: the cashier goes on.
                      g_respondeSim << QStringLiteral("Deseja imprimir a Redução Z")
                                    << QStringLiteral("Nenhuma movimentação referente ao dia");
                      principal()->acao(QStringLiteral("MenRZ"))->trigger();
                  }}},
                [vistas] {
                    if (!quadroLivre() || caixasCom(QStringLiteral("Deseja imprimir a Redução Z")) <= *vistas)
                        return false;
                    g_respondeSim.removeAll(QStringLiteral("Deseja imprimir a Redução Z"));
                    g_respondeSim.removeAll(QStringLiteral("Nenhuma movimentação referente ao dia"));
                    return true;
                }};
    }
    case Tipo::BaixaParcial:
    case Tipo::BaixaTotal: {
        const bool parcial = a.tipo == Tipo::BaixaParcial;
        return {{{n, quadroLivre, [] { principal()->acao(QStringLiteral("MenMovReceber"))->trigger(); }},
                 {n + QStringLiteral(": o cliente e F12"),
                  [] {
                      QWidget *e = campoExp("EdtSelecao");
                      return receberExp() && e && e->isVisible() && e->isEnabled();
                  },
                  [] {
                      escreve(campoExp("EdtSelecao"), QStringLiteral("11444777000161"));
                      tecla(Qt::Key_F12);
                  }},
                 {n + QStringLiteral(": o título mais antigo, F6"),
                  [] {
                      auto *r = qobject_cast<TFrmCadastro *>(receberExp());
                      return r && r->DBGPesquisa->model()->rowCount() > 0;
                  },
                  [] {
                      // A title paid whole stays listed: the first one with a balance left.
                      auto *r = qobject_cast<TFrmCadastro *>(receberExp());
                      QAbstractItemModel *m = r->DBGPesquisa->model();
                      int saldo = -1;
                      for (int k = 0; k < m->columnCount() && saldo < 0; ++k)
                          if (m->headerData(k, Qt::Horizontal).toString().contains(QLatin1String("Saldo")))
                              saldo = k;
                      int linha = 0;
                      while (saldo >= 0 && linha + 1 < m->rowCount()
                             && dinheiroDaTela(m->index(linha, saldo).data().toString()) <= Currency())
                          ++linha;
                      r->DBGPesquisa->setFocus();
                      r->DBGPesquisa->setCurrentIndex(m->index(linha, 0));
                      tecla(Qt::Key_F6);
                  }},
                 {n + (parcial ? QStringLiteral(": 1,00 dele, F8") : QStringLiteral(": F8 o toma como está")),
                  modal("FrmMovReceberSeleciona"),
                  [parcial] {
                      if (parcial) {
                          QWidget *total = campoExp("CETotalReceber");
                          total->setFocus();
                          tecla(Qt::Key_A, Qt::ControlModifier);
                          digita(QStringLiteral("1,00"));
                      }
                      tecla(Qt::Key_F8);
                  }},
                 {n + QStringLiteral(": F7 baixa"),
                  [] {
                      auto *b = qobject_cast<QPushButton *>(campoExp("BtnBaixa"));
                      return receberExp() && b && b->isEnabled();
                  },
                  [] {
                      qobject_cast<TFrmCadastro *>(receberExp())->DBGPesquisa->setFocus();
                      tecla(Qt::Key_F7);
                  }},
                 {n + QStringLiteral(": F8 em dinheiro"), modal("FrmMovBaixa"), [] { tecla(Qt::Key_F8); }},
                 {n + QStringLiteral(": fecha Contas a receber"),
                  [] {
                      auto *b = qobject_cast<QPushButton *>(campoExp("BtnBaixa"));
                      return receberExp() && b && !b->isEnabled();
                  },
                  [] { receberExp()->close(); }}},
                [] { return quadroLivre() && !janela<QWidget>("FrmMovReceber"); }};
    }
    default: break;
    }
    return {};
}

// ---------------------------------------------------------------------------------------------
// The DAV and the return for store credit: a DAV made in its editor and brought to a sale by the
// sale's F10, a return at F6-Devolução whose change stays as the customer's credit, that credit
// spent at a later sale; a DAV is sold at most once, with the sale's items; each credit's balance
// is its movements and never below zero; each sale's return and credit tenders are what the
// return and the credit moved.

const QString kClienteExp = QStringLiteral("11444777000161");

TFrmCadastro *davsExp()
{
    QWidget *m = QApplication::activeModalWidget();
    auto *d = janela<TFrmCadastro>("FrmMovVendaDAV");
    return d && (!m || m == d) ? d : nullptr;
}

QWidget *campoDoModal(const char *nome, const char *janelaSemModal = nullptr)
{
    QWidget *m = QApplication::activeModalWidget();
    if (!m && janelaSemModal)
        m = janela<QWidget>(janelaSemModal);
    return m ? m->findChild<QWidget *>(QLatin1String(nome)) : nullptr;
}

// The customers' pick list the sale opens to identify who returns a piece.
TFrmCadastro *clientesExp()
{
    QWidget *m = QApplication::activeModalWidget();
    return m && m->objectName() == QLatin1String("FrmCadCliente") && m->isVisible() ? qobject_cast<TFrmCadastro *>(m)
                                                                                    : nullptr;
}

void confereDavs()
{
    // A DAV taken by a sale is finished by it; a cancelled sale gives it back.
    FbTransaction tr(modulo()->Conexao());
    {
        FbStatement st(tr, QStringLiteral("select d.DAV_COD, d.DAV_SIT, m.MOV_COD, m.MOV_MOT, m.MOV_DTF from "
                                          "DOCUMENTOAUXILIARVENDA d left join MOVIMENTO m on m.MOV_COD = d.DAV_MOV "
                                          "where d.DAV_MOV is not null"));
        st.execute();
        while (st.next()) {
            const int dav = st.value(0).toInt();
            if (st.isNull(2) || st.value(3).toInt() != 1 || st.value(1).toString().trimmed() != QLatin1String("F"))
                quebra(QStringLiteral("DAV vendido uma vez"),
                       QStringLiteral("DAV %1 (%2) ligado à venda %3 de motivo %4")
                           .arg(dav)
                           .arg(st.value(1).toString(), st.value(2).toString(), st.value(3).toString()));
            else if (!st.isNull(4)) {
                // A stored sale of a DAV holds its sale lines, piece for piece.
                const QVariantList dif =
                    linha(QStringLiteral(
                              "select count(*) from (select p.PRO, sum(p.Q) as Q from ("
                              "select DAI_PRO as PRO, DAI_QTD as Q from DOCUMENTOAUXILIARVENDAITENS where DAI_DAV = "
                              "%1 and DAI_SIT = 'S' union all select MOI_PRO, -MOI_QTD from MOVIMENTOITENS where "
                              "MOI_MOV = %2 and MOI_SIT <> 'C') p group by p.PRO) where Q <> 0")
                              .arg(dav)
                              .arg(st.value(2).toInt()));
                if (dif.value(0).toInt() != 0)
                    quebra(QStringLiteral("itens do DAV = itens da venda"),
                           QStringLiteral("DAV %1 e venda %2 diferem em %3 produto(s)")
                               .arg(dav)
                               .arg(st.value(2).toInt())
                               .arg(dif.value(0).toInt()));
            }
        }
        st.close();
    }
    // Every stored sale from a DAV is the one its DAV names: no DAV went to two sales.
    const QVariantList davs = linha(QStringLiteral(
        "select (select count(*) from MOVIMENTO where MOV_MOT = 1 and MOV_DTF is not null and MOV_ORI = 2), "
        "(select count(*) from DOCUMENTOAUXILIARVENDA d join MOVIMENTO m on m.MOV_COD = d.DAV_MOV where "
        "m.MOV_MOT = 1 and m.MOV_DTF is not null) from RDB$DATABASE"));
    if (davs.value(0).toInt() != davs.value(1).toInt())
        quebra(QStringLiteral("DAV vendido uma vez"), QStringLiteral("%1 venda(s) de DAV gravadas, %2 DAV(s) vendidos")
                                                          .arg(davs.value(0).toInt())
                                                          .arg(davs.value(1).toInt()));
    // With no sale on the screen no DAV stays held by this till.
    if (!vendaExp() || itensExp() == 0) {
        const int presos = linha(QStringLiteral("select count(*) from DOCUMENTOAUXILIARVENDA where DAV_SIT = 'A' and "
                                                "DAV_MAC is not null and trim(DAV_MAC) <> ''"))
                               .value(0)
                               .toInt();
        if (presos > 0)
            quebra(QStringLiteral("DAV solto"),
                   QStringLiteral("%1 DAV(s) abertos presos sem venda na tela").arg(presos));
    }
}

void confereCreditos()
{
    // A credit is a title of negative amount: its balance runs from that amount up to zero.
    {
        FbTransaction tr(modulo()->Conexao());
        FbStatement st(tr, QStringLiteral("select REC_COD, REC_VLR, REC_SLD from RECEBER where REC_VLR < 0 and "
                                          "(REC_SLD > 0 or REC_SLD < REC_VLR)"));
        st.execute();
        while (st.next())
            quebra(
                QStringLiteral("crédito nunca abaixo de zero"),
                QStringLiteral("crédito %1: valor %2, saldo %3")
                    .arg(st.value(0).toInt())
                    .arg(st.value(1).value<Currency>().toPlainString(), st.value(2).value<Currency>().toPlainString()));
        st.close();
    }
    const QString vendas = QStringLiteral("(select MOV_COD from MOVIMENTO where MOV_MOT = 1 and MOV_DTF is not null)");
    // What the stored sales paid with credit is what the credits' movements took off them.
    const Currency gasto = valorSql(
        QStringLiteral("select sum(MOP_VLR) from MOVIMENTOPARCELAS where MOP_FPA = -1 and MOP_MOV in ") + vendas);
    const Currency abatido = valorSql(QStringLiteral("select -sum(p.PRE_VLP) from RECEBERPAGTO p join RECEBER r on "
                                                     "r.REC_DTA = p.PRE_DTA and r.REC_PER = p.PRE_PER and r.REC_MCX = "
                                                     "p.PRE_MCX and r.REC_COD = p.PRE_REC where r.REC_VLR < 0"));
    if (gasto != abatido)
        quebra(QStringLiteral("crédito gasto = crédito abatido"),
               QStringLiteral("parcelas em crédito %1, abatido dos créditos %2")
                   .arg(gasto.toPlainString(), abatido.toPlainString()));
    // Each sale's credit made is its change kept as credit; its return tender is its return's
    // pieces.
    FbTransaction tr(modulo()->Conexao());
    FbStatement st(
        tr, QStringLiteral("select m.MOV_COD, m.MOV_TTC, (select sum(p.MOP_VLR) from MOVIMENTOPARCELAS p where "
                           "p.MOP_MOV = m.MOV_COD) - m.MOV_TOT, (select -sum(r.REC_VLR) from RECEBER r where "
                           "r.REC_DTA = m.MOV_DTF and r.REC_PER = m.MOV_PEF and r.REC_MCX = m.MOV_MCF and r.REC_VLR "
                           "< 0), (select sum(p.MOP_VLR) from MOVIMENTOPARCELAS p where p.MOP_MOV = m.MOV_COD and "
                           "p.MOP_FPA = 0), (select cast(sum(i.MOI_QTD * i.MOI_PRU) as numeric(15, 2)) from "
                           "MOVIMENTOITENS i join MOVIMENTO "
                           "d on d.MOV_COD = i.MOI_MOV where d.MOV_MOT = 8 and d.MOV_DTF = m.MOV_DTF and d.MOV_PEF "
                           "= m.MOV_PEF and d.MOV_MCF = m.MOV_MCF and d.MOV_SIT <> 'C') from MOVIMENTO m where "
                           "m.MOV_MOT = 1 and m.MOV_DTF is not null"));
    st.execute();
    const auto moeda = [](const QVariant &v) { return v.isNull() ? Currency() : v.value<Currency>().roundTo(2); };
    while (st.next()) {
        const Currency troco = moeda(st.value(2)), credito = moeda(st.value(3));
        if ((st.value(1).toInt() == 2 ? troco : Currency()) != credito)
            quebra(QStringLiteral("troco em crédito = crédito feito"),
                   QStringLiteral("venda %1: troco %2 (tipo %3), crédito feito %4")
                       .arg(st.value(0).toInt())
                       .arg(troco.toPlainString(), st.value(1).toString(), credito.toPlainString()));
        if (moeda(st.value(4)) != moeda(st.value(5)))
            quebra(QStringLiteral("devolução = peças devolvidas"),
                   QStringLiteral("venda %1: parcela de devolução %2, peças devolvidas %3")
                       .arg(st.value(0).toInt())
                       .arg(moeda(st.value(4)).toPlainString(), moeda(st.value(5)).toPlainString()));
    }
    st.close();
}

// The station's own screens for the return and the credit: the note station's payment form asks
// for no seller, its sale shows the goods taken back in two labels, its close sends the note.
const char *pagtoExp()
{
    return nfceExp() ? "FrmMovVendaPagtoNotaFiscal" : "FrmMovVendaPagto";
}

void vendedorExp()
{
    if (nfceExp())
        confereTelaPagamento();
    else
        vendedor();
}

const TClientDataSet *devolucaoExp()
{
    if (nfceExp())
        return venda() ? &venda()->Rules().CDSDevolucao() : nullptr;
    return vendaExp() ? &vendaExp()->Rules().CDSDevolucao() : nullptr;
}

bool semDevolucaoExp()
{
    return devolucaoExp() && devolucaoExp()->IsEmpty();
}

QString rotuloDevolucaoExp()
{
    if (nfceExp())
        return venda() ? venda()->LblQtdDevolucao->text() + QLatin1Char(' ') + venda()->LblValorDevolucao->text()
                       : QString();
    return vendaExp() ? vendaExp()->LblQtdDevolucao->text() : QString();
}

QList<Passo> fechaExp(const QString &n, const QByteArray &mata)
{
    if (nfceExp())
        return fechaNfce(n, mata);
    return {{n + QStringLiteral(": F12"), modal("FrmMovVendaDocFiscal"), fechaCupom(mata)}};
}

const char *devolucaoNomeExp()
{
    return nfceExp() ? "FrmMovVendaNotaFiscalDevolucao" : "FrmMovVendaDevolucao";
}

bool vendaLivreExp()
{
    return nfceExp() ? vendaLivreNfce() : vendaLivre();
}

// The payment form's way to the customer's credits: A VISTA, the seller and the customer, the
// list of credits opened at "Utiliza".
QList<Passo> ateOsCreditos(const QString &n)
{
    return {{n, focoNoCodigoExp, [] { tecla(Qt::Key_F8); }},
            {n + QStringLiteral(": A VISTA"), modal("FrmMovVendaCondicao"),
             [] {
                 if (!nfceExp())
                     return condicaoExp(QStringLiteral("A VISTA"));
                 tecla(Qt::Key_Return);
             }},
            {n + QStringLiteral(": o vendedor e o cliente"), modal(pagtoExp()),
             [] {
                 vendedorExp();
                 escreve(campoDoModal("DBEColaborador"), kClienteExp);
                 tecla(Qt::Key_Tab);
             }},
            {n + QStringLiteral(": Utiliza"),
             [] {
                 auto *b = qobject_cast<QPushButton *>(campoDoModal("BtnCredito"));
                 return modal(pagtoExp())() && b && b->isVisible() && b->isEnabled();
             },
             [] { qobject_cast<QPushButton *>(campoDoModal("BtnCredito"))->click(); }}};
}

// F6 on the sale: the customer picked from the list by her CNPJ, the return dialog open.
QList<Passo> ateADevolucao(const QString &n)
{
    return {{n + QStringLiteral(": F6 devolução"), focoNoCodigoExp, [] { tecla(Qt::Key_F6); }},
            // The list opens on the shop's customers (an empty one is searched by her CNPJ); a sale
            // that knows its customer goes straight to the return.
            {n + QStringLiteral(": clientes, o CNPJ e F12 se a lista vem vazia"),
             [] {
                 QWidget *e = clientesExp() ? campoDoModal("EdtSelecao") : nullptr;
                 return modal(devolucaoNomeExp())()
                        || (clientesExp()
                            && (clientesExp()->DBGPesquisa->model()->rowCount() > 0
                                || (e && e->isVisible() && e->isEnabled())));
             },
             [] {
                 if (!clientesExp() || clientesExp()->DBGPesquisa->model()->rowCount() > 0)
                     return;
                 escreve(campoDoModal("EdtSelecao"), kClienteExp);
                 tecla(Qt::Key_F12);
             }},
            {n + QStringLiteral(": Enter a escolhe"),
             [] {
                 return modal(devolucaoNomeExp())()
                        || (clientesExp() && clientesExp()->DBGPesquisa->model()->rowCount() > 0);
             },
             [] {
                 if (!clientesExp())
                     return;
                 clientesExp()->DBGPesquisa->setFocus();
                 tecla(Qt::Key_Return);
             }}};
}

// What returned calças are worth: what the customer paid for one at her latest sale here (the
// sale's discounts and redemptions spread over its items taken off; the explorer types no freight),
// else the list price. The shop leaves the return's price mode unset, which prices by that sale.
Currency calcasDevolvidasExp(int pecas)
{
    const QVariant pago = linha(QStringLiteral("select first 1 cast(i.MOI_VLQ as double precision) / i.MOI_QTD from "
                                               "MOVIMENTO m join MOVIMENTOITENS i on i.MOI_MOV = m.MOV_COD where "
                                               "m.MOV_INC = '%1' and m.MOV_MOT = 1 and m.MOV_SIT is distinct from "
                                               "'R' and i.MOI_PRO = 2 and i.MOI_QTD <> 0 order by m.MOV_DTE desc, "
                                               "m.MOV_COD desc")
                                    .arg(kClienteExp))
                              .value(0);
    const double unidade = pago.isNull() ? 0.0 : pago.toDouble();
    return dinheiroDe((unidade >= 0.005 ? unidade : 89.80) * pecas);
}

PassosDaAcao passosDaTroca(const Acao &a)
{
    const QString n = a.texto();
    switch (a.tipo) {
    case Tipo::Dav: {
        const int produto = a.produto;
        return {{{n, quadroLivre, [] { principal()->acao(QStringLiteral("MenMovDocumentoAuxiliarVenda"))->trigger(); }},
                 {n + QStringLiteral(": F2 inclui"), [] { return davsExp() && davsExp()->BtnInclui->isEnabled(); },
                  [] {
                      davsExp()->activateWindow();
                      QTest::keyClick(davsExp()->DBGPesquisa, Qt::Key_F2);
                  }},
                 {n + QStringLiteral(": o vendedor, a condição, o produto, F8"),
                  [] {
                      QWidget *v = campoDoModal("DBEVendedor", "FrmMovVendaDAV");
                      return davsExp() && v && v->isVisible() && v->isEnabled();
                  },
                  [produto] {
                      for (const char *nome : {"DBEVendedor", "DBECondicaoPagto"}) {
                          escreve(campoDoModal(nome, "FrmMovVendaDAV"), QStringLiteral("1"));
                          tecla(Qt::Key_Return);
                      }
                      QTest::keyClick(campoDoModal("DBEObs", "FrmMovVendaDAV"), Qt::Key_F11);
                      digita(QString::number(produto));
                      tecla(Qt::Key_Return);
                      tecla(Qt::Key_F8);
                  }},
                 {n + QStringLiteral(": gravado, fecha"),
                  [] {
                      auto *b = qobject_cast<QPushButton *>(campoDoModal("BtnImprime", "FrmMovVendaDAV"));
                      return davsExp() && davsExp()->BtnInclui->isEnabled() && b && b->isEnabled();
                  },
                  [] { davsExp()->close(); }}},
                [] { return quadroLivre() && !janela<QWidget>("FrmMovVendaDAV"); }};
    }
    case Tipo::EscDavEditor: {
        auto davs = std::make_shared<int>(0);
        return {{{n, quadroLivre,
                  [davs] {
                      *davs = linha(QStringLiteral("select count(*) from DOCUMENTOAUXILIARVENDA where DAV_SIT <> 'C'"))
                                  .value(0)
                                  .toInt();
                      principal()->acao(QStringLiteral("MenMovDocumentoAuxiliarVenda"))->trigger();
                  }},
                 {n + QStringLiteral(": F2 inclui"), [] { return davsExp() && davsExp()->BtnInclui->isEnabled(); },
                  [] {
                      davsExp()->activateWindow();
                      QTest::keyClick(davsExp()->DBGPesquisa, Qt::Key_F2);
                  }},
                 {n + QStringLiteral(": o vendedor, a condição, a bermuda, Esc"),
                  [] {
                      QWidget *v = campoDoModal("DBEVendedor", "FrmMovVendaDAV");
                      return davsExp() && v && v->isVisible() && v->isEnabled();
                  },
                  [] {
                      for (const char *nome : {"DBEVendedor", "DBECondicaoPagto"}) {
                          escreve(campoDoModal(nome, "FrmMovVendaDAV"), QStringLiteral("1"));
                          tecla(Qt::Key_Return);
                      }
                      QTest::keyClick(campoDoModal("DBEObs", "FrmMovVendaDAV"), Qt::Key_F11);
                      digita(QStringLiteral("3"));
                      tecla(Qt::Key_Return);
                      // Esc in the barcode field moves to the items; Esc there leaves the DAV, yes.
                      g_respondeSim << QStringLiteral("Deseja cancelar?");
                      tecla(Qt::Key_Escape);
                      tecla(Qt::Key_Escape);
                  }},
                 {n + QStringLiteral(": fora da edição, fecha"),
                  [] { return davsExp() && davsExp()->BtnInclui->isEnabled(); },
                  [davs] {
                      g_respondeSim.removeAll(QStringLiteral("Deseja cancelar?"));
                      const int agora =
                          linha(QStringLiteral("select count(*) from DOCUMENTOAUXILIARVENDA where DAV_SIT <> 'C'"))
                              .value(0)
                              .toInt();
                      if (agora > *davs)
                          quebra(QStringLiteral("DAV deixado com Esc"),
                                 QStringLiteral("%1 DAV(s) antes, %2 depois do Esc").arg(*davs).arg(agora));
                      davsExp()->close();
                  }}},
                [] { return quadroLivre() && !janela<QWidget>("FrmMovVendaDAV"); }};
    }
    case Tipo::DavVenda:
    case Tipo::EscDav: {
        const bool vende = a.tipo == Tipo::DavVenda;
        const QByteArray mata = a.mata;
        QList<Passo> passos{{n, focoNoCodigoExp, [] { tecla(Qt::Key_F10); }},
                            {n + QStringLiteral(": marca o primeiro, F7"),
                             [] {
                                 auto *d = qobject_cast<TFrmCadastro *>(QApplication::activeModalWidget());
                                 return modal("FrmMovVendaDAV")() && d && d->DBGPesquisa->model()->rowCount() > 0;
                             },
                             [] {
                                 auto *d = qobject_cast<TFrmCadastro *>(QApplication::activeModalWidget());
                                 const QModelIndex celula = d->DBGPesquisa->model()->index(0, 0);
                                 QTest::mouseClick(d->DBGPesquisa->viewport(), Qt::LeftButton, {},
                                                   d->DBGPesquisa->visualRect(celula).center());
                                 QTest::keyClick(d->DBGPesquisa, Qt::Key_F7);
                             }}};
        if (vende)
            passos << Passo{
                n + QStringLiteral(": F8 traz os itens, Enter confirma"), modal("FrmMovVendaDavItens"), [mata] {
                    auto *grade =
                        QApplication::activeModalWidget()->findChild<QTableView *>(QStringLiteral("DBGPesquisa"));
                    if (!grade) {
                        falha(QStringLiteral("Itens do DAV sem a lista"));
                        return;
                    }
                    grade->setFocus();
                    g_soEnter = true;
                    if (!mata.isEmpty())
                        qputenv("PDV_MATA_EM", mata);
                    QTest::keyClick(grade, Qt::Key_F8);
                }};
        else
            passos << Passo{n + QStringLiteral(": Esc nos itens"), modal("FrmMovVendaDavItens"),
                            [] { tecla(Qt::Key_Escape); }}
                   << Passo{n + QStringLiteral(": Esc na lista"),
                            [] { return modal("FrmMovVendaDAV")() || focoNoCodigoExp(); },
                            [] {
                                if (modal("FrmMovVendaDAV")())
                                    tecla(Qt::Key_Escape);
                            }};
        return {passos, [vende] { return focoNoCodigoExp() && itensExp() == (vende ? 1 : 0); }};
    }
    case Tipo::Troca: {
        const QByteArray mata = a.mata;
        QList<Passo> passos{{n + QStringLiteral(": bipa a bermuda"), focoNoCodigoExp, [] {
                                 digita(QStringLiteral("3"));
                                 tecla(Qt::Key_Return);
                             }}};
        passos << ateADevolucao(n);
        passos << QList<Passo>{
            // Two calças back for one bermuda: a credit larger than a one-piece sale, which a
            // later sale spends only in part.
            {n + QStringLiteral(": a calça volta"), modal(devolucaoNomeExp()),
             [] {
                 // Bought elsewhere or long ago: the cashier goes on with Enter.
                 g_soEnter = true;
                 escreve(campoDoModal("EdtProduto"), QStringLiteral("2"));
                 tecla(Qt::Key_Return);
             }},
            {n + QStringLiteral(": outra calça"),
             [] {
                 auto *g = qobject_cast<QTableView *>(campoDoModal("DBGItens"));
                 return modal(devolucaoNomeExp())() && g && g->model()->rowCount() == 1;
             },
             [] {
                 g_soEnter = true;
                 escreve(campoDoModal("EdtProduto"), QStringLiteral("2"));
                 tecla(Qt::Key_Return);
             }},
            {n + QStringLiteral(": Esc volta à venda"),
             [] {
                 auto *g = qobject_cast<QTableView *>(campoDoModal("DBGItens"));
                 return modal(devolucaoNomeExp())() && g && g->model()->rowCount() >= 1;
             },
             [] {
                 // A customer who bought the piece here is not asked: the Enter is not left for
                 // the next question.
                 g_soEnter = false;
                 campoDoModal("DBGItens")->setFocus();
                 tecla(Qt::Key_Escape);
             }},
            {n + QStringLiteral(": F8"),
             [] { return focoNoCodigoExp() && itensExp() == 1 && devolucaoExp() && !semDevolucaoExp(); },
             [] {
                 const QString valor = FormatFloat(QStringLiteral(",0.00"), calcasDevolvidasExp(2));
                 if (!rotuloDevolucaoExp().contains(valor))
                     quebra(QStringLiteral("devolução na tela"),
                            QStringLiteral("duas calças devolvidas de %1, a tela diz \"%2\"")
                                .arg(valor, rotuloDevolucaoExp()));
                 tecla(Qt::Key_F8);
             }},
            // The note station keeps change as credit on the crediário's condition only (the
            // printer station by the change's kind): its return for credit goes on 3X CREDIARIO.
            {n + (nfceExp() ? QStringLiteral(": 3X CREDIARIO") : QStringLiteral(": A VISTA")),
             modal("FrmMovVendaCondicao"),
             [] {
                 if (!nfceExp())
                     return condicaoExp(QStringLiteral("A VISTA"));
                 tecla(Qt::Key_Down);
                 tecla(Qt::Key_Down);
                 tecla(Qt::Key_Return);
             }},
            {n + QStringLiteral(": o vendedor, o troco em crédito, F8"), modal(pagtoExp()), [] {
                 vendedorExp();
                 auto *tipo = QApplication::activeModalWidget()->findChild<QComboBox *>(QStringLiteral("DBCTipoTroco"));
                 if (!tipo || !tipo->isVisible() || tipo->currentText() != QStringLiteral("2-Crédito"))
                     falha(QStringLiteral("tipo do troco: \"%1\"").arg(tipo ? tipo->currentText() : QString()));
                 tecla(Qt::Key_F8);
             }}};
        passos << fechaExp(n, mata);
        return {passos, vendaLivreExp};
    }
    case Tipo::Credito: {
        QList<Passo> passos = ateOsCreditos(n);
        passos << QList<Passo>{{n + QStringLiteral(": F6 marca, F8 confirma"), modal("FrmCadSaldoAbatimento"),
                                [] {
                                    campoDoModal("DBGPesquisa")->setFocus();
                                    tecla(Qt::Key_F6);
                                    tecla(Qt::Key_F8);
                                }},
                               {n + QStringLiteral(": o resto em dinheiro, F8"),
                                [] {
                                    return modal(pagtoExp())()
                                           && parcelas().filter(QRegularExpression(QStringLiteral(" Crédito$"))).size()
                                                  == 1;
                                },
                                [] {
                                    confereTelaPagamento();
                                    tecla(Qt::Key_F8);
                                }}};
        passos << fechaExp(n, a.mata);
        return {passos, vendaLivreExp};
    }
    case Tipo::EscCredito: {
        QList<Passo> passos = ateOsCreditos(n);
        passos << QList<Passo>{
            // The cashier marks the credit, then thinks better of it; the list again, F8 with
            // nothing marked.
            {n + QStringLiteral(": F6 marca, Esc nos créditos"), modal("FrmCadSaldoAbatimento"),
             [] {
                 campoDoModal("DBGPesquisa")->setFocus();
                 tecla(Qt::Key_F6);
                 tecla(Qt::Key_Escape);
             }},
            {n + QStringLiteral(": Utiliza outra vez"),
             [] {
                 auto *b = qobject_cast<QPushButton *>(campoDoModal("BtnCredito"));
                 return modal(pagtoExp())() && b && b->isVisible() && b->isEnabled();
             },
             [] {
                 if (!parcelas().filter(QRegularExpression(QStringLiteral(" Crédito$"))).isEmpty())
                     quebra(QStringLiteral("crédito sem marca"), QStringLiteral("parcelas depois de Esc nos créditos: ")
                                                                     + parcelas().join(QLatin1Char('|')));
                 qobject_cast<QPushButton *>(campoDoModal("BtnCredito"))->click();
             }},
            {n + QStringLiteral(": F8 sem marcar"), modal("FrmCadSaldoAbatimento"),
             [] {
                 campoDoModal("DBGPesquisa")->setFocus();
                 tecla(Qt::Key_F8);
             }},
            {n + QStringLiteral(": Esc se os créditos ficaram"),
             [] { return modal("FrmCadSaldoAbatimento")() || modal(pagtoExp())(); },
             [] {
                 if (modal("FrmCadSaldoAbatimento")())
                     tecla(Qt::Key_Escape);
             }},
            {n + QStringLiteral(": nenhum crédito nas parcelas, Esc"), modal(pagtoExp()), [] {
                 if (!parcelas().filter(QRegularExpression(QStringLiteral(" Crédito$"))).isEmpty())
                     quebra(QStringLiteral("crédito sem marca"),
                            QStringLiteral("parcelas depois de F8 sem marcar: ") + parcelas().join(QLatin1Char('|')));
                 confereTelaPagamento();
                 tecla(Qt::Key_Escape);
             }}};
        return {passos, [] { return focoNoCodigoExp() && itensExp() > 0; }};
    }
    case Tipo::EscDevolucao: {
        auto antes = std::make_shared<int>(0);
        QList<Passo> passos{{n, focoNoCodigoExp, [antes] { *antes = itensExp(); }}};
        passos << ateADevolucao(n);
        const auto linhas = [] {
            auto *g = qobject_cast<QTableView *>(campoDoModal("DBGItens"));
            return modal(devolucaoNomeExp())() && g ? g->model()->rowCount() : -1;
        };
        // A piece into the return, F4 takes it off again; Esc in the code field moves to the list,
        // Esc there leaves the dialog.
        passos << Passo{n + QStringLiteral(": a calça na devolução"), modal(devolucaoNomeExp()),
                        [] {
                            g_soEnter = true;
                            escreve(campoDoModal("EdtProduto"), QStringLiteral("2"));
                            tecla(Qt::Key_Return);
                        }}
               << Passo{n + QStringLiteral(": F4 a tira"), [linhas] { return linhas() == 1; },
                        [] {
                            g_soEnter = false;
                            // The note station's dialog asks it in capitals.
                            g_respondeSim << QStringLiteral("Confirma a exclusão")
                                          << QStringLiteral("Confirma a Exclusão");
                            campoDoModal("DBGItens")->setFocus();
                            tecla(Qt::Key_F4);
                        }}
               << Passo{n + QStringLiteral(": Esc na devolução vazia"), [linhas] { return linhas() == 0; },
                        [] {
                            g_respondeSim.removeAll(QStringLiteral("Confirma a exclusão"));
                            g_respondeSim.removeAll(QStringLiteral("Confirma a Exclusão"));
                            campoDoModal("EdtProduto")->setFocus();
                            tecla(Qt::Key_Escape);
                        }}
               << Passo{n + QStringLiteral(": Esc na lista vazia"),
                        [] {
                            return focoNoCodigoExp()
                                   || (modal(devolucaoNomeExp())()
                                       && QApplication::focusWidget() == campoDoModal("DBGItens"));
                        },
                        [] {
                            if (modal(devolucaoNomeExp())())
                                tecla(Qt::Key_Escape);
                        }};
        return {passos, [antes] { return focoNoCodigoExp() && itensExp() == *antes && semDevolucaoExp(); }};
    }
    default: break;
    }
    return {};
}

// ---------------------------------------------------------------------------------------------
// The other card roads: the TEF API's network charged through its client, a card typed as taken
// on the shop's own terminal, and on the MF-e station the POS network announced to the terminal
// through the integrator, its payment confirmed, then the coupon closed. The TEF API's books hold
// what it confirmed and what waits; the integrator's what each terminal took and gave back.

bool mfeExp()
{
    return qgetenv("PDV_EXPLORADOR_MODO") == "mfe";
}

TefApiEmulator *tefApiExp()
{
    return modulo() && modulo()->TEFAPI() ? dynamic_cast<TefApiEmulator *>(modulo()->TEFAPI()->Cliente()) : nullptr;
}

QString livroIntegradorExp()
{
    return IntegradorValidadorEmulator::PastasPadrao().livro;
}

// The cashier was told to give an amount back on the terminal.
bool mandadoEstornar(const Currency &valor)
{
    const QString texto = valor.toPlainString().replace(QLatin1Char('.'), QLatin1Char(','));
    for (const QString &c : std::as_const(g_caixas))
        if (c.contains(texto) && c.contains(QLatin1String("estorne"), Qt::CaseInsensitive))
            return true;
    return false;
}

// The POS tenders of the stored sales, by their payment code.
QMultiMap<QString, Currency> cartoesPosGravados()
{
    QMultiMap<QString, Currency> m;
    try {
        FbTransaction tr(modulo()->Conexao());
        FbStatement st(tr, QStringLiteral("select p.MOP_NSU, p.MOP_VLR from MOVIMENTOPARCELAS p join MOVIMENTO m on "
                                          "m.MOV_COD = p.MOP_MOV where m.MOV_MOT = 1 and m.MOV_DTF is not null and "
                                          "p.MOP_FPA = 3 and p.MOP_CTC in (select POS_CTC from CONTRATOCARTAOPOS)"));
        st.execute();
        while (st.next())
            m.insert(st.value(0).toString().trimmed(), st.value(1).value<Currency>());
        st.close();
    } catch (const std::exception &e) {
        quebra(QStringLiteral("leitura da base"), QString::fromUtf8(e.what()));
    }
    return m;
}

// What the cashier does on the terminal when a box told him to: the payment the terminal holds
// with no stored sale, of the amount the box named, given back there. One the till keeps pending
// (the start names it again) waits until the customer at the counter is served, her sale paid
// another way; one whose announcement got no answer is named once, so it goes back at once.
void devolveNoPosExp()
{
    if (!mfeExp())
        return;
    QSet<int> guardados;
    if (itensExp() > 0)
        for (const QJsonValue &v : TefArquivo::le(TPosMFe::ArquivoEstacao(*TSistema::GetInstance()))
                                       .value(QStringLiteral("pendentes"))
                                       .toArray())
            if (const int id = v.toObject().value(QStringLiteral("id")).toInt(); id > 0)
                guardados << id;
    ValidadorPosEmulator livro(livroIntegradorExp());
    QMultiMap<QString, Currency> gravados = cartoesPosGravados();
    for (const ValidadorPosEmulator::Pagamento &p : livro.Pagamentos()) {
        if (p.pago <= 0 || p.estornado)
            continue;
        const Currency valor = Currency::fromDouble(double(p.pago) / 100).roundTo(2);
        if (gravados.contains(p.nsu, valor)) {
            gravados.remove(p.nsu, valor);
            continue;
        }
        if (mandadoEstornar(valor) && !guardados.contains(p.id))
            livro.Estorna(p.id);
    }
}

// A start that named an announcement whose answer was lost (no number to ask the integrator by,
// only the terminal knows whether the customer paid) names it once: nothing of that amount and
// terminal stays recorded for the next start to name again.
void confereAvisoUnicoPosExp()
{
    if (!mfeExp())
        return;
    const QJsonArray pendentes = TefArquivo::le(TPosMFe::ArquivoEstacao(*TSistema::GetInstance())).value(QStringLiteral("pendentes")).toArray();
    for (const QJsonValue &v : pendentes) {
        const QJsonObject o = v.toObject();
        if (o.value(QStringLiteral("id")).toInt() > 0)
            continue;
        const Currency valor = Currency::fromDouble(o.value(QStringLiteral("valor")).toDouble()).roundTo(2);
        const QString texto = FormatFloat(QStringLiteral("###,##0.00"), valor);
        for (const QString &c : std::as_const(g_caixas))
            if (c.contains(QStringLiteral("Cartões pendentes"))
                && c.contains(QStringLiteral("anunciado de R$ ") + texto)
                && c.contains(o.value(QStringLiteral("serial")).toString()))
                quebra(QStringLiteral("início nomeia o anúncio sem resposta uma vez"),
                       QStringLiteral("o anúncio de %1 no POS %2 foi nomeado e continua à espera do próximo início")
                           .arg(valor.toPlainString(), o.value(QStringLiteral("serial")).toString()));
    }
}

// The TEF API's and the integrator's money against the card tenders stored for it.
void confereOutrasRedes(const QString &vendasGravadas)
{
    {
        const TefApiEmulator api(TSistema::GetInstance()->GetPathDataSistema() + QStringLiteral("TefApi"));
        Currency confirmado;
        for (const TPdvTEFResp &r : api.Confirmadas())
            confirmado += dinheiroDe(r.valorTotal);
        const Currency cartoes =
            valorSql(QStringLiteral("select sum(MOP_VLR) from MOVIMENTOPARCELAS where MOP_FPA = 3 and MOP_CTC in "
                                    "(select CTC_COD from CONTRATOCARTAO where CTC_STS = 4) and MOP_MOV in ")
                     + vendasGravadas);
        if (confirmado != cartoes && !avisadoDe(confirmado - cartoes))
            quebra(QStringLiteral("TEF API = cartões gravados"),
                   QStringLiteral("a TEF API confirmou %1, a base tem %2 nos seus cartões")
                       .arg(confirmado.toPlainString(), cartoes.toPlainString()));
        for (const TPdvTEFResp &r : api.Pendentes())
            if (!avisadoDe(dinheiroDe(r.valorTotal)))
                quebra(QStringLiteral("TEF API sem pendência calada"),
                       QStringLiteral("transação %1 de %2 pendente sem aviso")
                           .arg(r.nsu, dinheiroDe(r.valorTotal).toPlainString()));
    }
    // A cancelled coupon's card typed as taken on the shop's own terminal: the cashier was told to
    // give its amount back there, once, when the coupon was cancelled (the sales already judged
    // are kept in the station's folder, across the till's kills).
    {
        QFile f(TSistema::GetInstance()->GetPathData() + QStringLiteral("explorador-cancelados.txt"));
        QSet<QString> vistos;
        if (f.open(QIODevice::ReadOnly))
            for (const QString &l : QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                vistos << l;
        f.close();
        QStringList novos;
        try {
            FbTransaction tr(modulo()->Conexao());
            FbStatement st(tr,
                           QStringLiteral("select p.MOP_MOV, p.MOP_VLR from MOVIMENTOPARCELAS p join MOVIMENTO m on "
                                          "m.MOV_COD = p.MOP_MOV where m.MOV_MOT = 7 and p.MOP_FPA = 3 and "
                                          "p.MOP_CTC in (select CTC_COD from CONTRATOCARTAO where CTC_STS = 1) and "
                                          "p.MOP_CTC not in (select POS_CTC from CONTRATOCARTAOPOS)"));
            st.execute();
            while (st.next()) {
                const QString venda = st.value(0).toString();
                if (vistos.contains(venda))
                    continue;
                if (!novos.contains(venda))
                    novos << venda;
                if (!mandadoEstornar(st.value(1).value<Currency>()))
                    quebra(QStringLiteral("cupom cancelado nomeia o cartão a devolver"),
                           QStringLiteral("venda %1: o cartão de %2 da maquininha sem aviso de estorno")
                               .arg(venda, st.value(1).value<Currency>().toPlainString()));
            }
            st.close();
        } catch (const std::exception &e) {
            quebra(QStringLiteral("leitura da base"), QString::fromUtf8(e.what()));
        }
        if (!novos.isEmpty() && f.open(QIODevice::Append))
            f.write((novos.join(QLatin1Char('\n')) + QLatin1Char('\n')).toLatin1());
    }
    if (!mfeExp())
        return;
    // Each payment a terminal holds is a POS tender of a stored sale, or the cashier was told to
    // give it back; each stored POS tender is a payment the terminal holds.
    QMultiMap<QString, Currency> gravados = cartoesPosGravados();
    for (const ValidadorPosEmulator::Pagamento &p : ValidadorPosEmulator(livroIntegradorExp()).Pagamentos()) {
        if (p.pago <= 0 || p.estornado)
            continue;
        const Currency valor = Currency::fromDouble(double(p.pago) / 100).roundTo(2);
        if (gravados.contains(p.nsu, valor))
            gravados.remove(p.nsu, valor);
        else if (!avisadoDe(valor))
            quebra(QStringLiteral("integrador = cartões POS gravados"),
                   QStringLiteral("pagamento %1 de %2 pago no POS%3 sem venda gravada nem aviso")
                       .arg(p.id)
                       .arg(valor.toPlainString(),
                            p.documento.isEmpty() ? QString() : QStringLiteral(" (documento %1)").arg(p.documento)));
    }
    for (auto it = gravados.cbegin(); it != gravados.cend(); ++it)
        quebra(QStringLiteral("cartão POS gravado sem pagamento no POS"),
               QStringLiteral("NSU %1 de %2").arg(it.key(), it.value().toPlainString()));
    // A payment the fiscal answer tied to a coupon is a POS tender of that coupon's sale (stored,
    // or cancelled since), given back or not: named to give back does not excuse it.
    QSet<QString> deVendas;
    try {
        FbTransaction tr(modulo()->Conexao());
        FbStatement st(tr,
                       QStringLiteral("select p.MOP_NSU from MOVIMENTOPARCELAS p join MOVIMENTO m on "
                                      "m.MOV_COD = p.MOP_MOV where m.MOV_MOT in (1, 7) and m.MOV_DTF is not null "
                                      "and p.MOP_FPA = 3 and p.MOP_CTC in (select POS_CTC from CONTRATOCARTAOPOS)"));
        st.execute();
        while (st.next())
            deVendas << st.value(0).toString().trimmed();
        st.close();
    } catch (const std::exception &e) {
        quebra(QStringLiteral("leitura da base"), QString::fromUtf8(e.what()));
    }
    for (const ValidadorPosEmulator::Pagamento &p : ValidadorPosEmulator(livroIntegradorExp()).Pagamentos())
        if (!p.documento.isEmpty() && !deVendas.contains(p.nsu.trimmed()))
            quebra(QStringLiteral("POS vinculado ao cupom sem o cartão"),
                   QStringLiteral("pagamento %1 de %2 vinculado ao documento %3, que não tem esse cartão")
                       .arg(p.id)
                       .arg(Currency::fromDouble(double(p.pago) / 100).roundTo(2).toPlainString(), p.documento));
}

// The network chosen on the multi-card form's current line, down or up the list to it.
bool redeExp(const QString &nome)
{
    auto *rede = filho("DBCRede") ? qobject_cast<QComboBox *>(filho("DBCRede")) : nullptr;
    if (!rede)
        return false;
    rede->setFocus();
    const int alvo = rede->findText(nome, Qt::MatchContains);
    for (int i = 0; i < rede->count() && alvo >= 0 && rede->currentIndex() != alvo; ++i)
        QTest::keyClick(rede, rede->currentIndex() > alvo ? Qt::Key_Up : Qt::Key_Down);
    if (!rede->currentText().contains(nome)) {
        falha(QStringLiteral("rede \"%1\" em vez de %2").arg(rede->currentText(), nome));
        return false;
    }
    return true;
}

void comboExp(const char *campo, const QString &texto)
{
    auto *c = qobject_cast<QComboBox *>(filho(campo));
    if (!c) {
        falha(QStringLiteral("cartões sem %1").arg(QLatin1String(campo)));
        return;
    }
    c->setFocus();
    const int alvo = c->findText(texto, Qt::MatchContains);
    for (int i = 0; i < c->count() && alvo >= 0 && c->currentIndex() != alvo; ++i)
        QTest::keyClick(c, c->currentIndex() > alvo ? Qt::Key_Up : Qt::Key_Down);
    if (!c->currentText().contains(texto))
        falha(QStringLiteral("%1 ficou em \"%2\"").arg(QLatin1String(campo), c->currentText()));
}

QPushButton *botaoPosExp(const char *nome)
{
    QWidget *m = QApplication::activeModalWidget();
    auto *b = m && m->objectName() == QLatin1String("FrmMovVendaPagtoMultiCartao")
                  ? m->findChild<QPushButton *>(QLatin1String(nome))
                  : nullptr;
    return b && b->isVisible() && b->isEnabled() ? b : nullptr;
}

// The integrator told to refuse or stay silent at its next request of one kind.
void falhaIntegradorExp(const QByteArray &falha, const char *qual, const char *metodo)
{
    if (!falha.startsWith(QByteArray("mfe-") + qual + '-'))
        return;
    IntegradorValidadorEmulator::OrdenaFalha(livroIntegradorExp(), QLatin1String(metodo),
                                             falha.endsWith("-erro")     ? QStringLiteral("erro")
                                             : falha.endsWith("-perde") ? QStringLiteral("perde")
                                                                        : QStringLiteral("silencio"),
                                             1);
}

// The POS line: its network, Conectar POS (asked again after a refusal or silence was read),
// Confirmar pagamento POS (asked again the same way), the payment code on the line. With `esc`
// the cashier leaves at the confirmation instead: Esc at the cards, then at the payment.
QList<Passo> posMfeExp(const QString &n, const Acao &a, bool esc)
{
    const QByteArray falha = a.falhaPar;
    // A kill inside the dialog falls there; the others at the coupon's close.
    const QByteArray mata = Explorador::pontosDoPosMfe().contains(a.mata) ? a.mata : QByteArray();
    auto caixas = std::make_shared<qsizetype>(0);
    QList<Passo> l{
        {n + QStringLiteral(": a rede do POS e Conectar POS"), [] { return botaoPosExp("BtnConectarPOS") != nullptr; },
         [=] {
             if (!redeExp(QStringLiteral("POS MFE")))
                 return;
             if (!mata.isEmpty())
                 qputenv("PDV_MATA_EM", mata);
             // Killed before the cashier reads that the customer may have paid.
             if (mata == "pos sem resposta")
                 g_mataNaCaixa = QStringLiteral("sem resposta do integrador: o cliente pode já ter pago");
             falhaIntegradorExp(falha, "envio", "EnviarPagamento");
             *caixas = g_caixas.size();
             aperta(botaoPosExp("BtnConectarPOS"));
         }},
    };
    // The answer lost and the box read: the cashier leaves instead of connecting again.
    if (esc && falha == "mfe-envio-perde") {
        l << Passo{n + QStringLiteral(": sem resposta, Esc nos cartões"),
                   [=] { return botaoPosExp("BtnConectarPOS") && g_caixas.size() > *caixas; },
                   [] { tecla(Qt::Key_Escape); }};
        return l;
    }
    l << QList<Passo>{
        // A refusal or a silence read: Conectar POS again, the integrator answers now.
        {n + QStringLiteral(": Conectar POS outra vez"),
         [=] {
             return botaoPosExp("BtnConfirmarPagamentoPOS")
                    || (botaoPosExp("BtnConectarPOS") && g_caixas.size() > *caixas);
         },
         [=] {
             if (QPushButton *b = botaoPosExp("BtnConectarPOS"))
                 aperta(b);
         }},
        {n + QStringLiteral(": Confirmar pagamento POS"),
         [] { return botaoPosExp("BtnConfirmarPagamentoPOS") != nullptr; },
         [=] {
             falhaIntegradorExp(falha, "status", "VerificarStatusValidador");
             *caixas = g_caixas.size();
             aperta(botaoPosExp("BtnConfirmarPagamentoPOS"));
         }},
    };
    const auto pago = [] {
        QWidget *m = QApplication::activeModalWidget();
        auto *nsu = m && m->objectName() == QLatin1String("FrmMovVendaPagtoMultiCartao")
                        ? m->findChild<QLineEdit *>(QStringLiteral("DBENSU"))
                        : nullptr;
        return nsu && !nsu->text().isEmpty();
    };
    if (esc) {
        l << Passo{n + QStringLiteral(": Esc nos cartões"),
                   [=] { return pago() || (botaoPosExp("BtnConfirmarPagamentoPOS") && g_caixas.size() > *caixas); },
                   [] { tecla(Qt::Key_Escape); }};
        return l;
    }
    l << Passo{n + QStringLiteral(": sem resposta, Confirmar outra vez"),
               [=] { return pago() || (botaoPosExp("BtnConfirmarPagamentoPOS") && g_caixas.size() > *caixas); },
               [=] {
                   if (!pago())
                       aperta(botaoPosExp("BtnConfirmarPagamentoPOS"));
               }};
    l << Passo{n + QStringLiteral(": pago no POS, F8"), pago, [=] {
                   falhaIntegradorExp(falha, "fiscal", "RespostaFiscal");
                   tecla(Qt::Key_F8);
               }};
    return l;
}

// The condition walked to by the arrows: the list opens on the one the sale last took.
void condicaoExp(const QString &nome)
{
    auto *g = qobject_cast<QTableView *>(filho("DBGCadastro"));
    if (!g) {
        falha(QStringLiteral("condições sem a lista"));
        return;
    }
    g->setFocus();
    const auto linhaDe = [g, &nome](int r) {
        for (int k = 0; k < g->model()->columnCount(); ++k)
            if (g->model()->index(r, k).data().toString().trimmed() == nome)
                return true;
        return false;
    };
    int alvo = -1;
    for (int r = 0; r < g->model()->rowCount() && alvo < 0; ++r)
        if (linhaDe(r))
            alvo = r;
    for (int i = 0; i < g->model()->rowCount() && alvo >= 0 && g->currentIndex().row() != alvo; ++i)
        QTest::keyClick(g, g->currentIndex().row() > alvo ? Qt::Key_Up : Qt::Key_Down);
    if (alvo < 0 || g->currentIndex().row() != alvo)
        falha(QStringLiteral("a condição %1 não foi achada").arg(nome));
    tecla(Qt::Key_Return);
}

PassosDaAcao passosDasRedes(const Acao &a)
{
    const QString n = a.texto();
    const bool dividido = a.tipo == Tipo::TefApiDividido || a.tipo == Tipo::PosMfeDividido;
    QList<Passo> l{{n, focoNoCodigoExp, [] { tecla(Qt::Key_F8); }},
                   {n + QStringLiteral(": A VISTA CARTAO"), modal("FrmMovVendaCondicao"),
                    [] { condicaoExp(QStringLiteral("A VISTA CARTAO")); }}};
    if (dividido)
        l << Passo{n + QStringLiteral(": o vendedor, F6 e F2 divide"), modal("FrmMovVendaPagto"),
                   [] {
                       vendedor();
                       tecla(Qt::Key_F6);
                       tecla(Qt::Key_F2);
                   }}
          << Passo{n + QStringLiteral(": a primeira em dinheiro"),
                   [] { return modal("FrmMovVendaPagto")() && parcelas().size() == 2; },
                   [] { formaDaPrimeiraParcela(Qt::Key_D, QStringLiteral("Dinheiro")); }}
          << Passo{n + QStringLiteral(": 10,00 em dinheiro"),
                   [] {
                       return parcelas().value(0).endsWith(QLatin1String(" Dinheiro"))
                              && !QApplication::activePopupWidget();
                   },
                   [] { valorDaPrimeiraParcela(QStringLiteral("10,00")); }}
          << Passo{n + QStringLiteral(": F8"),
                   [] { return modal("FrmMovVendaPagto")() && parcelas().value(0).startsWith(QLatin1String("10,00")); },
                   [] {
                       confereTelaPagamento();
                       tecla(Qt::Key_F8);
                   }};
    else
        l << Passo{n + QStringLiteral(": o vendedor, F8"), modal("FrmMovVendaPagto"), [] {
                       vendedor();
                       tecla(Qt::Key_F8);
                   }};
    switch (a.tipo) {
    case Tipo::TefApi:
    case Tipo::TefApiDividido: {
        const QByteArray falha = a.falhaPar;
        l << Passo{n + QStringLiteral(": a rede da TEF API, F8 cobra"), modal("FrmMovVendaPagtoMultiCartao"),
                   [=] {
                       g_caixasNaCobranca = g_caixas.size();
                       if (TefApiEmulator *t = tefApiExp(); t && falha == "tefapi-recusa")
                           t->RecusaProxima(QStringLiteral("TRANSACAO NEGADA"));
                       if (redeExp(QStringLiteral("TEF API")))
                           tecla(Qt::Key_F8);
                   }}
          << Passo{n + QStringLiteral(": negada, F8 cobra outra vez"),
                   [=] {
                       return falha != "tefapi-recusa" || modal("FrmMovVendaDocFiscal")()
                              || (modal("FrmMovVendaPagtoMultiCartao")() && g_caixas.size() > g_caixasNaCobranca);
                   },
                   [] {
                       if (modal("FrmMovVendaPagtoMultiCartao")())
                           tecla(Qt::Key_F8);
                   }};
        break;
    }
    case Tipo::Pos:
        l << Passo{
            n + QStringLiteral(": a maquininha, a bandeira, a transação, NSU e autorização, F8"),
            modal("FrmMovVendaPagtoMultiCartao"), [] {
                if (!redeExp(QStringLiteral("MAQUININHA POS")))
                    return;
                comboExp("DBCBandeira", QStringLiteral("VISA"));
                comboExp("DBCTransacao", QStringLiteral("CRÉDITO A VISTA"));
                // A payment code the shop never typed: the same NSU twice is refused.
                const int n =
                    linha(QStringLiteral("select count(*) from MOVIMENTOPARCELAS where MOP_FPA = 3")).value(0).toInt();
                escreve(filho("DBENSU"), QString::number(700000 + n));
                escreve(filho("DBEAutorizacao"), QStringLiteral("AUT%1").arg(n));
                tecla(Qt::Key_F8);
            }};
        break;
    case Tipo::PosMfe:
    case Tipo::PosMfeDividido: l << posMfeExp(n, a, false); break;
    case Tipo::EscPosMfe:
        l << posMfeExp(n, a, true)
          << Passo{n + QStringLiteral(": Esc no pagamento"), modal("FrmMovVendaPagto"), [] { tecla(Qt::Key_Escape); }};
        return {l, [] { return focoNoCodigoExp() && itensExp() > 0; }};
    case Tipo::EscFinalizaPosMfe:
        // The card paid and confirmed: the cashier leaves at "Finaliza" and then the payment.
        l << posMfeExp(n, a, false)
          << Passo{n + QStringLiteral(": Esc no finaliza"), modal("FrmMovVendaDocFiscal"),
                   [] { tecla(Qt::Key_Escape); }}
          << Passo{n + QStringLiteral(": Esc no pagamento"), modal("FrmMovVendaPagto"), [] { tecla(Qt::Key_Escape); }};
        return {l, [] { return focoNoCodigoExp() && itensExp() > 0; }};
    case Tipo::DivideFinalizaPosMfe:
        // Paid and confirmed, Esc at "Finaliza": the cashier splits the sale there, 10,00 in cash,
        // and takes the card's new amount on the POS.
        l << posMfeExp(n, a, false)
          << Passo{n + QStringLiteral(": Esc no finaliza"), modal("FrmMovVendaDocFiscal"),
                   [] { tecla(Qt::Key_Escape); }}
          << Passo{n + QStringLiteral(": F6 e F2 divide"), modal("FrmMovVendaPagto"),
                   [] {
                       tecla(Qt::Key_F6);
                       tecla(Qt::Key_F2);
                   }}
          << Passo{n + QStringLiteral(": a primeira em dinheiro"),
                   [] { return modal("FrmMovVendaPagto")() && parcelas().size() == 2; },
                   [] { formaDaPrimeiraParcela(Qt::Key_D, QStringLiteral("Dinheiro")); }}
          << Passo{n + QStringLiteral(": 10,00 em dinheiro"),
                   [] {
                       return parcelas().value(0).endsWith(QLatin1String(" Dinheiro"))
                              && !QApplication::activePopupWidget();
                   },
                   [] { valorDaPrimeiraParcela(QStringLiteral("10,00")); }}
          << Passo{n + QStringLiteral(": F8"),
                   [] { return modal("FrmMovVendaPagto")() && parcelas().value(0).startsWith(QLatin1String("10,00")); },
                   [] { tecla(Qt::Key_F8); }}
          << posMfeExp(n + QStringLiteral(": o resto"), Acao{Tipo::PosMfe}, false);
        break;
    default: break;
    }
    l << Passo{n + QStringLiteral(": F12"), modal("FrmMovVendaDocFiscal"), fechaCupom(a.mata)};
    return {l, vendaLivre};
}

// ---------------------------------------------------------------------------------------------
// The customer's money held online: a PIX charge the customer pays on her phone, her cashback
// redeemed and earned at the cashback platform, both served by the shop's stand-in program beside
// the station (vezidazozo-saldos, its books in the data root's saldos/). Each paid charge is the PIX
// tender of a stored sale, or the cashier was told of it with its amount; each sale the platform
// took is a stored sale with the redemption it stored, and each stored redemption is at the
// platform or named; the balance the payment form shows is the platform's less what the shop's
// stored sales hold of it.

const QString kResgateExp = QStringLiteral("Cliente com saldo para cashback, resgatar agora?");

QString pastaSaldosExp()
{
    return TSistema::GetInstance()->GetPathData() + QStringLiteral("saldos/");
}

// A command of the stand-in, as the shop (or the customer's bank) gives it.
void saldosExp(const QStringList &argumentos)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(TestSupport::buildPath("SALDOS"), argumentos);
    if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        falha(QStringLiteral("vezidazozo-saldos %1 falhou").arg(argumentos.join(QLatin1Char(' '))));
}

QList<LancamentoServico> livroExp(const char *servico)
{
    return LivroServicoEmulator(pastaSaldosExp() + QLatin1String(servico)).Lancamentos();
}

// The charge the customer has in front of her: the provider's last one not paid yet.
QString cobrancaAbertaExp()
{
    const PixEmulator pix(pastaSaldosExp() + QStringLiteral("pix"));
    QString id;
    for (const LancamentoServico &l : pix.Lancamentos())
        if (l.operacao == QLatin1String("cobranca") && pix.Estado(l.chave) == QLatin1String("ACTIVE"))
            id = l.chave;
    return id;
}

Currency centavosExp(qint64 c)
{
    return Currency::fromDecimal(c, 2);
}

// What the shop's stored sales redeemed that the platform has not taken: held off the balance.
Currency cashbackRetidoExp(const QString &vendasGravadas)
{
    QSet<QString> tomadas;
    for (const LancamentoServico &l : livroExp("cashback"))
        if (l.operacao == QLatin1String("venda"))
            tomadas << l.chave;
    Currency retido;
    try {
        FbTransaction tr(modulo()->Conexao());
        FbStatement st(tr, QStringLiteral("select MOV_COD, MOV_CSB from MOVIMENTO where MOV_CSB > 0 and MOV_COD in ")
                               + vendasGravadas);
        st.execute();
        while (st.next())
            if (!tomadas.contains(QString::number(st.value(0).toInt())))
                retido += st.value(1).value<Currency>();
        st.close();
    } catch (const std::exception &e) {
        quebra(QStringLiteral("leitura da base"), QString::fromUtf8(e.what()));
    }
    return retido;
}

void confereSaldos(const QString &vendasGravadas)
{
    // PIX: the charges paid against the stored PIX tenders, charge by charge.
    QMap<QString, Currency> pagas;
    for (const LancamentoServico &l : livroExp("pix"))
        if (l.operacao == QLatin1String("pago"))
            pagas[l.chave] += centavosExp(l.centavos);
    QMap<QString, Currency> gravadas;
    try {
        FbTransaction tr(modulo()->Conexao());
        FbStatement st(tr, QStringLiteral("select MOP_MOV, MOP_IPX, MOP_VLR from MOVIMENTOPARCELAS where MOP_FPA = 9 "
                                          "and MOP_MOV in ")
                               + vendasGravadas);
        st.execute();
        while (st.next()) {
            const QString id = st.value(1).toString().trimmed();
            const Currency valor = st.value(2).value<Currency>();
            if (pagas.value(id) != valor + gravadas.value(id))
                quebra(QStringLiteral("PIX gravado = cobrança paga"),
                       QStringLiteral("venda %1: parcela PIX de %2 na cobrança \"%3\", que tem %4 pago")
                           .arg(st.value(0).toInt())
                           .arg(valor.toPlainString(), id, pagas.value(id).toPlainString()));
            gravadas[id] += valor;
        }
        st.close();
    } catch (const std::exception &e) {
        quebra(QStringLiteral("leitura da base"), QString::fromUtf8(e.what()));
    }
    // A paid charge no stored sale holds is named by its id and amount; once named (at a start, at
    // its coupon's cancel) the shop settles it with the customer, so later runs remember it.
    QFile avisadas(pastaSaldosExp() + QStringLiteral("pix-avisadas.txt"));
    QStringList nomeadas;
    if (avisadas.open(QIODevice::ReadOnly))
        nomeadas = QString::fromUtf8(avisadas.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    avisadas.close();
    for (auto it = pagas.cbegin(); it != pagas.cend(); ++it) {
        if (gravadas.contains(it.key()) || nomeadas.contains(it.key()))
            continue;
        if (g_caixas.filter(it.key()).isEmpty() || !avisadoDe(it.value())) {
            quebra(QStringLiteral("PIX pago sem venda calado"),
                   QStringLiteral("cobrança %1 de %2 paga, em venda gravada nenhuma, sem aviso")
                       .arg(it.key(), it.value().toPlainString()));
            continue;
        }
        if (avisadas.open(QIODevice::Append))
            avisadas.write(it.key().toUtf8() + '\n');
        avisadas.close();
    }
    // Cashback: each sale the platform holds (not cancelled) is stored with that redemption.
    QMap<QString, Currency> resgates;
    QSet<QString> canceladas;
    for (const LancamentoServico &l : livroExp("cashback")) {
        if (l.operacao == QLatin1String("venda"))
            resgates[l.chave] += centavosExp(-l.centavos);
        else if (l.operacao == QLatin1String("cancelamento"))
            canceladas << l.chave;
    }
    for (auto it = resgates.cbegin(); it != resgates.cend(); ++it) {
        if (canceladas.contains(it.key()))
            continue;
        const QVariantList v = linha(QStringLiteral("select count(*), max(MOV_CSB) from MOVIMENTO where MOV_COD = %1 "
                                                    "and MOV_COD in %2")
                                         .arg(it.key().toInt())
                                         .arg(vendasGravadas));
        const Currency gravado = v.value(1).isNull() ? Currency() : v.value(1).value<Currency>();
        if (v.value(0).toInt() == 0 && !avisadoDe(it.value()))
            quebra(QStringLiteral("cashback sem venda gravada"),
                   QStringLiteral("a plataforma tem a venda %1 (resgate %2), que não está gravada")
                       .arg(it.key(), it.value().toPlainString()));
        else if (v.value(0).toInt() > 0 && gravado != it.value())
            quebra(QStringLiteral("resgate na plataforma = resgate gravado"),
                   QStringLiteral("venda %1: a plataforma resgatou %2, a venda gravou %3")
                       .arg(it.key(), it.value().toPlainString(), gravado.toPlainString()));
    }
    // Each stored redemption is at the platform (cancelled with its coupon or not), or owed to it
    // in the sale's record of outside operations and named to the cashier.
    try {
        FbTransaction tr(modulo()->Conexao());
        FbStatement st(tr, QStringLiteral("select m.MOV_COD, m.MOV_CSB, (select count(*) from OPERACAOEXTERNA o where "
                                          "o.OPX_SRV = 'CASHBACK' and o.OPX_MOV = m.MOV_COD and o.OPX_STS = 'D') "
                                          "from MOVIMENTO m where m.MOV_CSB > 0 and m.MOV_COD in ")
                               + vendasGravadas);
        st.execute();
        while (st.next()) {
            const Currency valor = st.value(1).value<Currency>();
            if (resgates.contains(QString::number(st.value(0).toInt())))
                continue;
            if (st.value(2).toInt() == 0)
                quebra(QStringLiteral("resgate gravado na plataforma"),
                       QStringLiteral("venda %1: resgate de %2 gravado, nem na plataforma nem devido a ela")
                           .arg(st.value(0).toInt())
                           .arg(valor.toPlainString()));
            else if (!avisadoDe(valor))
                quebra(QStringLiteral("resgate devido calado"),
                       QStringLiteral("venda %1: resgate de %2 devido à plataforma, sem aviso ao caixa")
                           .arg(st.value(0).toInt())
                           .arg(valor.toPlainString()));
        }
        st.close();
    } catch (const std::exception &e) {
        quebra(QStringLiteral("leitura da base"), QString::fromUtf8(e.what()));
    }
}

// The redemption dialog's balance: the platform's, less what stored sales hold of it; a sale not
// stored may hold its part a while more (one killed before its commit, another till's closing).
void confereSaldoDoResgate()
{
    auto *rotulo = qobject_cast<QLabel *>(campoDoModal("LblSaldo"));
    const QString vendas = QStringLiteral("(select MOV_COD from MOVIMENTO where MOV_MOT = 1 and MOV_DTF is not null)");
    const Currency plataforma =
        centavosExp(CashbackEmulator(pastaSaldosExp() + QStringLiteral("cashback")).Saldo(kClienteExp));
    const Currency livre = plataforma - cashbackRetidoExp(vendas);
    const Currency fechando = valorSql(QStringLiteral("select sum(SRS_VLR) from SALDORESERVA where SRS_SRV = "
                                                      "'CASHBACK' and SRS_MOV not in ")
                                       + vendas);
    const Currency tela = rotulo ? dinheiroDaTela(rotulo->text().remove(QStringLiteral("R$"))) : Currency();
    if (!rotulo || tela > livre || tela < livre - fechando)
        quebra(QStringLiteral("saldo do cashback na tela"),
               QStringLiteral("a tela mostra \"%1\", a plataforma tem %2, das quais %3 retidas por vendas gravadas e "
                              "até %4 por outras")
                   .arg(rotulo ? rotulo->text() : QString(), plataforma.toPlainString(),
                        (plataforma - livre).toPlainString(), fechando.toPlainString()));
}

PassosDaAcao passosDosSaldos(const Acao &a)
{
    const QString n = a.texto();
    const bool nfce = nfceExp();
    const char *pagto = nfce ? "FrmMovVendaPagtoNotaFiscal" : "FrmMovVendaPagto";
    const QByteArray falhaS = a.falhaPar;
    const auto livre = [nfce] { return nfce ? vendaLivreNfce() : vendaLivre(); };
    QList<Passo> l{{n, focoNoCodigoExp, [] { tecla(Qt::Key_F8); }}};
    if (a.tipo == Tipo::Cashback) {
        // A sale that knew its customer offered her balance as the form opened, and the form asks
        // once: that answer was no, so the cashier redeems at "Resgate de cashback".
        auto oferecido = std::make_shared<bool>(false);
        l << Passo{n + QStringLiteral(": A VISTA"), modal("FrmMovVendaCondicao"), [] { tecla(Qt::Key_Return); }}
          << Passo{n + QStringLiteral(": o vendedor e o cliente"), modal(pagto),
                   [nfce, oferecido] {
                       if (!nfce)
                           vendedor();
                       QWidget *painel = campoDoModal("PnlCashback");
                       *oferecido = painel && painel->isVisible();
                       // Her balance is offered as the customer is typed: yes, redeem now.
                       g_respondeSim << kResgateExp;
                       escreve(campoDoModal("DBEColaborador"), kClienteExp);
                       tecla(Qt::Key_Tab);
                   }}
          << Passo{n + QStringLiteral(": Resgate de cashback, o saldo já oferecido"),
                   [pagto, oferecido] {
                       if (modal("FrmMovVendaCashback")())
                           return true;
                       auto *b = qobject_cast<QPushButton *>(campoDoModal("BtnCashback"));
                       return *oferecido && modal(pagto)() && b && b->isVisible() && b->isEnabled();
                   },
                   [] {
                       if (!modal("FrmMovVendaCashback")())
                           qobject_cast<QPushButton *>(campoDoModal("BtnCashback"))->click();
                   }}
          << Passo{n + QStringLiteral(": 1,00 do saldo, F8"), modal("FrmMovVendaCashback"),
                   [] {
                       g_respondeSim.removeAll(kResgateExp);
                       confereSaldoDoResgate();
                       campoDoModal("DBECashback")->setFocus();
                       tecla(Qt::Key_A, Qt::ControlModifier);
                       digita(QStringLiteral("1,00"));
                       tecla(Qt::Key_F8);
                   }}
          << Passo{n + QStringLiteral(": o resto em dinheiro, F8"), modal(pagto), [falhaS] {
                       if (falhaS == "cashback-falha")
                           saldosExp({QStringLiteral("falha"), QStringLiteral("cashback"), QStringLiteral("3")});
                       else if (falhaS == "cashback-perde")
                           saldosExp({QStringLiteral("perde"), QStringLiteral("1")});
                       confereTelaPagamento();
                       tecla(Qt::Key_F8);
                   }};
        return {l << fechaExp(n, a.mata), livre};
    }
    const bool dividido = a.tipo == Tipo::PixDividido;
    l << Passo{n + QStringLiteral(": A VISTA CARTAO"), modal("FrmMovVendaCondicao"), [] {
                   tecla(Qt::Key_Down);
                   tecla(Qt::Key_Return);
               }};
    // A PIX charge names its payer: the customer typed first.
    l << Passo{n + QStringLiteral(": o vendedor e o cliente"), modal(pagto), [nfce] {
                   if (!nfce)
                       vendedor();
                   escreve(campoDoModal("DBEColaborador"), kClienteExp);
                   tecla(Qt::Key_Tab);
               }};
    if (dividido)
        l << Passo{n + QStringLiteral(": F6 e F2 divide"), modal(pagto), [] {
                       tecla(Qt::Key_F6);
                       tecla(Qt::Key_F2);
                   }};
    l << Passo{n + QStringLiteral(": a primeira em Pix"),
               [pagto, dividido] { return modal(pagto)() && parcelas().size() == (dividido ? 2 : 1); },
               [] { formaDaPrimeiraExp(Qt::Key_P, QStringLiteral("Pix")); }};
    if (dividido)
        l << Passo{
            n + QStringLiteral(": 10,00 em Pix"),
            [] { return parcelas().value(0).endsWith(QLatin1String(" Pix")) && !QApplication::activePopupWidget(); },
            [] { valorDaPrimeiraParcela(QStringLiteral("10,00")); }};
    auto caixas = std::make_shared<qsizetype>(0);
    l << Passo{n + QStringLiteral(": F8"),
               [pagto, dividido] {
                   return modal(pagto)() && !QApplication::activePopupWidget()
                          && parcelas().value(0).endsWith(QLatin1String(" Pix"))
                          && (!dividido || parcelas().value(0).startsWith(QLatin1String("10,00")));
               },
               [falhaS, caixas] {
                   *caixas = g_caixas.size();
                   if (falhaS == "pix-falha")
                       saldosExp({QStringLiteral("falha"), QStringLiteral("pix"), QStringLiteral("1")});
                   confereTelaPagamento();
                   tecla(Qt::Key_F8);
               }};
    if (dividido)
        l << cobraExp(n, a);
    // The provider refused the charge: told, back at the payment; F8 asks it again.
    if (falhaS == "pix-falha") {
        l << Passo{n + QStringLiteral(": cobrança recusada, F8 outra vez"),
                   [pagto, caixas] { return modal(pagto)() && g_caixas.size() > *caixas; }, [] { tecla(Qt::Key_F8); }};
        // The card charged before the refusal is shown again: F8 goes on with it.
        if (dividido)
            l << Passo{n + QStringLiteral(": o cartão já cobrado, F8"),
                       [] { return modal("FrmMovVendaPagtoMultiCartao")() || modal("FrmMovVendaPix")(); },
                       [] {
                           if (modal("FrmMovVendaPagtoMultiCartao")())
                               tecla(Qt::Key_F8);
                       }};
    }
    if (falhaS == "pix-aguarda") {
        // The customer never pays: F8 tells so, the cashier cancels the charge's window and takes
        // the amount in cash instead.
        l << Passo{n + QStringLiteral(": não pago, F8 verifica"), modal("FrmMovVendaPix"),
                   [caixas] {
                       *caixas = caixasCom(QStringLiteral("Pagamento ainda não efetuado!"));
                       tecla(Qt::Key_F8);
                   }}
          << Passo{n + QStringLiteral(": Cancela"),
                   [caixas] {
                       return modal("FrmMovVendaPix")()
                              && caixasCom(QStringLiteral("Pagamento ainda não efetuado!")) > *caixas;
                   },
                   [] { qobject_cast<QAbstractButton *>(campoDoModal("BtnCancela"))->click(); }}
          << Passo{n + QStringLiteral(": em dinheiro"), modal(pagto),
                   [] { formaDaPrimeiraExp(Qt::Key_D, QStringLiteral("Dinheiro")); }}
          << Passo{n + QStringLiteral(": F8"),
                   [pagto] {
                       return modal(pagto)() && !QApplication::activePopupWidget()
                              && parcelas().value(0).endsWith(QLatin1String(" Dinheiro"));
                   },
                   [] {
                       confereTelaPagamento();
                       tecla(Qt::Key_F8);
                   }};
        return {l << fechaExp(n, a.mata), livre};
    }
    // The customer pays the charge on her phone; F8 reads it paid.
    l << Passo{n + QStringLiteral(": o cliente paga, F8 verifica"), modal("FrmMovVendaPix"), [] {
                   const QString id = cobrancaAbertaExp();
                   if (id.isEmpty())
                       falha(QStringLiteral("nenhuma cobrança PIX por pagar"));
                   else
                       saldosExp({QStringLiteral("paga"), id});
                   tecla(Qt::Key_F8);
               }};
    return {l << fechaExp(n, a.mata), livre};
}

// ---------------------------------------------------------------------------------------------
// The authority failing: its program told to fail at the next request of one service (stopped,
// silent, or carrying it out and losing the answer); the notes left unsent (in contingency, or
// sent without an answer) sent again from the main frame's console.

// A silent authority holds a post longer than the station waits (its nfceConfig.ini).
const char *const kEsperaAutoridadeExp = "3000";

bool consoleParadoExp()
{
    if (!modal("FrmMovNotaFiscalNFCe")())
        return false;
    // A run over holds F9 back while its occurrences are shown.
    auto *b = qobject_cast<QPushButton *>(filho("BtnGrava"));
    auto *paginas = qobject_cast<QTabWidget *>(filho("PagNota"));
    return (b && b->isEnabled()) || (paginas && paginas->count() > 1 && paginas->isTabVisible(1));
}

void ordenaAutoridadeExp(const QByteArray &falhaPar)
{
    const QList<QByteArray> p = falhaPar.split('-'); // sefaz, the order, the service
    QStringList args{QString::fromLatin1(p.value(1)), QString::fromLatin1(p.value(2)), QStringLiteral("1")};
    if (p.value(1) != "falha")
        args << QStringLiteral("--espera") << QLatin1String(kEsperaAutoridadeExp);
    QProcess c;
    c.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    c.start(TestSupport::buildPath("PDV_AUTORIDADE"), args);
    if (!c.waitForFinished(20000) || c.exitStatus() != QProcess::NormalExit || c.exitCode() != 0)
        falha(QStringLiteral("vezidazozo-autoridade %1 falhou").arg(args.join(QLatin1Char(' '))));
}

bool semOrdensDaAutoridadeExp()
{
    QFile ordens(TSistema::GetInstance()->GetPathData() + QStringLiteral("autoridade/ordens.txt"));
    return !ordens.open(QIODevice::ReadOnly) || ordens.readAll().trimmed().isEmpty();
}

PassosDaAcao passosDaAutoridade(const Acao &a)
{
    const QString n = a.texto();
    if (a.tipo == Tipo::Autoridade) {
        const QByteArray f = a.falhaPar;
        return {{{n, quadroLivre, [f] { ordenaAutoridadeExp(f); }}}, quadroLivre};
    }
    auto enviou = std::make_shared<bool>(false);
    const QByteArray mata = a.mata;
    // A failure ordered before the send may leave a key for the next one.
    auto semOrdens = std::make_shared<bool>(false);
    QList<Passo> l{{n, quadroLivre,
                    [semOrdens] {
                        *semOrdens = semOrdensDaAutoridadeExp();
                        principal()->acao(QStringLiteral("MenMovNotaFiscalNFCe"))->trigger();
                    }},
                   {n + QStringLiteral(": F9 envia"), modal("FrmMovNotaFiscalNFCe"), [enviou, mata] {
                        if (!mata.isEmpty())
                            qputenv("PDV_MATA_EM", mata);
                        // An empty list leaves nothing to send: the console is closed. A run whose
                        // note met a silent consult leaves the console waiting with no active window.
                        if (consoleParadoExp()) {
                            tecla(Qt::Key_F9);
                            reativaModalExp();
                        } else {
                            fecha(QApplication::activeModalWidget());
                        }
                        *enviou = true;
                    }}};
    // Each note the console prints is closed; the console, left with what went wrong, is read and
    // closed; a console that closed by itself leaves the main frame.
    for (int i = 0; i < 40; ++i)
        l << Passo{
            n + QStringLiteral(": fecha o que ficou"),
            [enviou] { return modal("FrmPreviewRelatorio")() || (*enviou && (consoleParadoExp() || quadroLivre())); },
            [] {
                if (modal("FrmPreviewRelatorio")())
                    fechaDanfceExp();
                else if (consoleParadoExp())
                    fecha(QApplication::activeModalWidget());
            }};
    return {l, [semOrdens] {
                if (!quadroLivre())
                    return false;
                // With no failure ordered before or left after, every note out was settled by this send.
                g_notasEnviadas = *semOrdens && semOrdensDaAutoridadeExp();
                return true;
            }};
}

// The gift card: its balance at the maker's cloud, served by the same stand-in (its books in
// saldos/presente). Each card's balance there is its activation less the gift card tenders of the
// stored sales, or the cashier was told the difference; a hold on a card's balance belongs to a
// stored sale (whose use may still be owed to the cloud), never to one that died unstored.

const QString kCartaoInteiroExp = QStringLiteral("7001"); // pays whole sales
const QString kCartaoDivididoExp = QStringLiteral("7002"); // 10,00 of a split
const QString kCartaoSemSaldoExp = QStringLiteral("7003"); // 0,01 left: refused for 10,00

void conferePresente(const QString &vendasGravadas)
{
    const QString pasta = pastaSaldosExp() + QStringLiteral("presente");
    QMap<QString, Currency> ativado;
    for (const LancamentoServico &l : LivroServicoEmulator(pasta).Lancamentos())
        if (l.operacao == QLatin1String("ativacao"))
            ativado[l.conta] += centavosExp(l.centavos);
    const CartaoPresenteEmulator nuvem(pasta);
    for (auto it = ativado.cbegin(); it != ativado.cend(); ++it) {
        const Currency gasto =
            valorSql(QStringLiteral("select sum(MOP_VLR) from MOVIMENTOPARCELAS where MOP_FPA = -5 and MOP_CRP = '%1' "
                                    "and MOP_MOV in %2")
                         .arg(it.key(), vendasGravadas));
        const Currency esperado = it.value() - gasto;
        const Currency naNuvem = centavosExp(nuvem.Saldo(it.key()));
        if (naNuvem != esperado && !avisadoDe((esperado - naNuvem).abs()))
            quebra(QStringLiteral("saldo do cartão presente = ativação - vendas gravadas"),
                   QStringLiteral("cartão %1: ativado %2, vendas gravadas %3, a nuvem tem %4")
                       .arg(it.key(), it.value().toPlainString(), gasto.toPlainString(), naNuvem.toPlainString()));
    }
    // A hold still counting (no outside operation of its sale done or dropped) is a stored sale's,
    // or an unfinished one's that the till may still take up again; never a cancelled sale's.
    const QVariantList r = linha(QStringLiteral(
        "select count(*), max(r.SRS_MOV) from SALDORESERVA r where r.SRS_SRV = 'PRESENTE' and r.SRS_MOV not in "
        "(select MOV_COD from MOVIMENTO where MOV_MOT = 1) and not exists (select 1 from OPERACAOEXTERNA o where "
        "o.OPX_SRV = r.SRS_SRV and o.OPX_MOV = r.SRS_MOV and o.OPX_STS in ('C', 'X'))"));
    if (r.value(0).toInt() > 0)
        quebra(QStringLiteral("reserva do cartão presente de venda cancelada"),
               QStringLiteral("%1 reserva(s), a da venda %2, que não está gravada nem aberta")
                   .arg(r.value(0).toInt())
                   .arg(r.value(1).toInt()));
}

// The cloud told to refuse the sale's post (after taking it and losing the answer, for
// "presente-lancamento-perde"), with the sale it is ordered for and the boxes read so far.
struct LancamentoPresenteExp {
    int movimento = 0;
    int avisos = 0;
    int recusas = 0; // ordered
};

void ordenaLancamentoPresenteExp(const QByteArray &falha, LancamentoPresenteExp &l)
{
    if (!Explorador::presenteDesfazVenda(falha))
        return;
    TFrmMovVenda *v = vendaExp();
    l.movimento = v ? v->Rules().CDSCadastro().FieldByName(QStringLiteral("MOV_COD"))->AsInteger() : 0;
    l.avisos = caixasCom(CartaoPresenteEmulator::kLancamentoRecusado);
    // Refused as many times as the close tries; after a lost answer once, or the sale's cancel
    // could not give back what the cloud took.
    l.recusas = falha == "presente-lancamento-perde" ? 1 : 3;
    if (falha == "presente-lancamento-perde")
        saldosExp(
            {QStringLiteral("perde"), QStringLiteral("presente"), QStringLiteral("lancamento"), QStringLiteral("1")});
    saldosExp({QStringLiteral("falha"), QStringLiteral("presente"), QStringLiteral("lancamento"),
               QString::number(l.recusas)});
}

// A post the cloud refused leaves no stored sale paying with the card, and the cashier read the
// cloud's text; what the cloud took of it first went back with the sale's cancel (the balances'
// invariant reads that).
void confereLancamentoRecusadoExp(const LancamentoPresenteExp &l)
{
    CartaoPresenteEmulator nuvem(pastaSaldosExp() + QStringLiteral("presente"));
    const int restantes = nuvem.LancamentosARecusar();
    // What is left of the order is not another sale's.
    nuvem.RecusaProximosLancamentos(0);
    // The close stopped before its post.
    if (restantes >= l.recusas)
        return;
    const QVariantList r = linha(QStringLiteral("select count(*), coalesce(sum(p.MOP_VLR), 0) from MOVIMENTO m join "
                                                "MOVIMENTOPARCELAS p on p.MOP_MOV = m.MOV_COD where m.MOV_COD = %1 and "
                                                "m.MOV_MOT = 1 and m.MOV_DTF is not null and p.MOP_FPA = -5")
                                     .arg(l.movimento));
    if (r.value(0).toInt() > 0)
        quebra(QStringLiteral("lançamento do cartão presente recusado sem parcela gravada"),
               QStringLiteral("a venda %1 ficou gravada com R$ %2 no cartão presente que a nuvem recusou")
                   .arg(l.movimento)
                   .arg(r.value(1).value<Currency>().toPlainString()));
    if (caixasCom(CartaoPresenteEmulator::kLancamentoRecusado) <= l.avisos)
        quebra(QStringLiteral("lançamento do cartão presente recusado avisado"),
               QStringLiteral("venda %1: nenhuma caixa com \"%2\"")
                   .arg(l.movimento)
                   .arg(CartaoPresenteEmulator::kLancamentoRecusado));
}

PassosDaAcao passosDoPresente(const Acao &a)
{
    const QString n = a.texto();
    const QByteArray falhaP = a.falhaPar;
    const bool dividido = a.tipo == Tipo::PresenteDividido;
    const QString cartao = falhaP == "presente-recusa" ? kCartaoSemSaldoExp
                           : dividido                  ? kCartaoDivididoExp
                                                       : kCartaoInteiroExp;
    // The card pays: the amount due read off the payment form (or the split's 10,00).
    auto valor = std::make_shared<QString>(QStringLiteral("10,00"));
    auto caixas = std::make_shared<int>(0);
    auto lancamento = std::make_shared<LancamentoPresenteExp>();
    const bool pagaNoCartao = falhaP != "presente-falha" && falhaP != "presente-recusa";
    QList<Passo> l{
        {n, focoNoCodigoExp,
         [] {
             // A refusal a killed close never met is not this sale's.
             CartaoPresenteEmulator(pastaSaldosExp() + QStringLiteral("presente")).RecusaProximosLancamentos(0);
             tecla(Qt::Key_F8);
         }},
        {n + QStringLiteral(": A VISTA"), modal("FrmMovVendaCondicao"), [] { condicaoExp(QStringLiteral("A VISTA")); }},
        {n + QStringLiteral(": o vendedor, Cartão presente"), modal("FrmMovVendaPagto"),
         [valor, dividido] {
             vendedor();
             auto *total = qobject_cast<QLineEdit *>(campoDoModal("DBCVenda"));
             if (!dividido && total)
                 *valor = total->text();
             qobject_cast<QPushButton *>(campoDoModal("BtnCartaoPresente"))->click();
         }},
        {n + QStringLiteral(": F2 e o cartão ") + cartao, modal("FrmMovVendaCartaoPresente"), [cartao, falhaP, caixas] {
             *caixas = caixasCom(kFalhaAcessoCartao);
             if (falhaP == "presente-falha")
                 saldosExp({QStringLiteral("falha"), QStringLiteral("presente"), QStringLiteral("1")});
             tecla(Qt::Key_F2);
             escreve(campoDoModal("DBECartao"), cartao);
             tecla(Qt::Key_Tab);
         }}};
    const auto naLista = [] {
        auto *b = qobject_cast<QPushButton *>(campoDoModal("BtnInclui"));
        return modal("FrmMovVendaCartaoPresente")() && b && b->isEnabled();
    };
    if (falhaP == "presente-falha") {
        // The cloud failed the balance: told, the line dropped; the sale is paid in cash.
        l << Passo{n + QStringLiteral(": saldo não lido, Esc"),
                   [naLista, caixas] { return naLista() && caixasCom(kFalhaAcessoCartao) > *caixas; },
                   [] { tecla(Qt::Key_Escape); }};
    } else {
        l << Passo{n + QStringLiteral(": o valor, F8"),
                   [] {
                       return modal("FrmMovVendaCartaoPresente")()
                              && QApplication::focusWidget() == campoDoModal("DBEValor");
                   },
                   [valor, caixas, falhaP] {
                       *caixas = caixasCom(QStringLiteral("Valor informado maior que o saldo disponível"));
                       if (falhaP == "presente-recusa")
                           *valor = QStringLiteral("10,00");
                       tecla(Qt::Key_A, Qt::ControlModifier);
                       digita(*valor);
                       tecla(Qt::Key_F8);
                   }};
        if (falhaP == "presente-recusa")
            // More than the card holds: told, the line given up at Esc.
            l << Passo{n + QStringLiteral(": saldo insuficiente, Esc"),
                       [caixas] {
                           return modal("FrmMovVendaCartaoPresente")()
                                  && caixasCom(QStringLiteral("Valor informado maior que o saldo disponível"))
                                         > *caixas;
                       },
                       [] {
                           g_respondeSim << QStringLiteral("Deseja cancelar?");
                           // The value's field takes the first Esc back to what it held.
                           tecla(Qt::Key_Escape);
                           if (modal("FrmMovVendaCartaoPresente")())
                               tecla(Qt::Key_Escape);
                       }};
        else
            l << Passo{n + QStringLiteral(": Esc"), naLista, [] { tecla(Qt::Key_Escape); }};
    }
    l << Passo{n + QStringLiteral(": F8"),
               [] { return modal("FrmMovVendaPagto")() && !QApplication::activePopupWidget(); },
               [falhaP, pagaNoCartao, lancamento] {
                   g_respondeSim.removeAll(QStringLiteral("Deseja cancelar?"));
                   const bool noCartao = !parcelas().filter(QStringLiteral("presente"), Qt::CaseInsensitive).isEmpty();
                   if (noCartao != pagaNoCartao)
                       quebra(QStringLiteral("parcela do cartão presente"),
                              QStringLiteral("parcelas %1").arg(parcelas().join(QLatin1Char('|'))));
                   if (falhaP == "presente-perde")
                       saldosExp({QStringLiteral("perde"), QStringLiteral("presente"), QStringLiteral("1")});
                   ordenaLancamentoPresenteExp(falhaP, *lancamento);
                   confereTelaPagamento();
                   tecla(Qt::Key_F8);
               }};
    l << fechaExp(n, a.mata);
    if (Explorador::presenteDesfazVenda(falhaP))
        l << Passo{n + QStringLiteral(": o lançamento recusado"), vendaLivre,
                   [lancamento] { confereLancamentoRecusadoExp(*lancamento); }};
    return {l, vendaLivre};
}

// The last coupon cancelled with the cloud told to refuse the reversal of its gift card
// ("cancela ~presente-lancamento-recusa") or to take it and lose the answer ("~presente-lancamento-
// perde"); with a kill on the action, the till dies once the cancel is stored, before the post.
// Each card the cancelled sale paid with is then named to the cashier with its amount; the
// balances' invariant reads the card against the stored sales at every step after, also after
// the next start, which sends the reversal again.
PassosDaAcao passosDoEstornoPresente(const Acao &a)
{
    const QString n = a.texto();
    const QByteArray falha = a.falhaPar;
    const QByteArray mata = a.mata;
    auto vistas = std::make_shared<qsizetype>(0);
    auto canceladaAntes = std::make_shared<int>(0);
    QList<Passo> l{
        {n, quadroLivre, [=] {
             *vistas = g_caixas.size();
             *canceladaAntes = linha(QStringLiteral("select coalesce(max(MOV_COD), 0) from MOVIMENTO where MOV_MOT = 7"))
                                   .value(0)
                                   .toInt();
             CartaoPresenteEmulator nuvem(pastaSaldosExp() + QStringLiteral("presente"));
             nuvem.RecusaProximosLancamentos(0);
             nuvem.PerdeProximasRespostas(0);
             if (falha == "presente-lancamento-perde")
                 saldosExp({QStringLiteral("perde"), QStringLiteral("presente"), QStringLiteral("lancamento"),
                            QStringLiteral("1")});
             else
                 saldosExp({QStringLiteral("falha"), QStringLiteral("presente"), QStringLiteral("lancamento"),
                            QStringLiteral("1")});
             g_respondeSim << QStringLiteral("Confirma o cancelamento da venda?")
                           << QStringLiteral("Deseja cancelar o comprovante do cartão");
             g_proximaEntrada = QStringLiteral("CLIENTE DESISTIU");
             if (!mata.isEmpty())
                 qputenv("PDV_MATA_EM", mata);
             principal()->acao(QStringLiteral("MenCancelaCupom"))->trigger();
         }}};
    l << Passo{n + QStringLiteral(": o estorno do cartão presente avisado"),
               [vistas] { return quadroLivre() && g_caixas.size() > *vistas; },
               [vistas, canceladaAntes] {
                   g_respondeSim.removeAll(QStringLiteral("Confirma o cancelamento da venda?"));
                   g_respondeSim.removeAll(QStringLiteral("Deseja cancelar o comprovante do cartão"));
                   CartaoPresenteEmulator nuvem(pastaSaldosExp() + QStringLiteral("presente"));
                   // An order the cancel never met (no gift card on the coupon) is no later sale's.
                   nuvem.RecusaProximosLancamentos(0);
                   nuvem.PerdeProximasRespostas(0);
                   const int venda = linha(QStringLiteral("select coalesce(max(MOV_COD), 0) from MOVIMENTO where "
                                                          "MOV_MOT = 7"))
                                         .value(0)
                                         .toInt();
                   if (venda <= *canceladaAntes)
                       return;
                   // A use the cloud refused took nothing: there is nothing to give back.
                   if (linha(QStringLiteral("select count(*) from OPERACAOEXTERNA where OPX_SRV = 'PRESENTE' and "
                                            "OPX_MOV = %1 and OPX_STS = 'X'")
                                 .arg(venda))
                           .value(0)
                           .toInt()
                       > 0)
                       return;
                   const QStringList cartoes =
                       linha(QStringLiteral("select list(trim(MOP_CRP) || '=' || MOP_VLR, ';') from MOVIMENTOPARCELAS "
                                            "where MOP_MOV = %1 and MOP_FPA = -5")
                                 .arg(venda))
                           .value(0)
                           .toString()
                           .split(QLatin1Char(';'), Qt::SkipEmptyParts);
                   const QStringList vistasAgora = g_caixas.mid(*vistas);
                   for (const QString &c : cartoes) {
                       const QString cartao = c.section(QLatin1Char('='), 0, 0);
                       const QString valor = FormatFloat(QStringLiteral("###,##0.00"),
                                                         Currency::fromString(c.section(QLatin1Char('='), 1)));
                       const QString nome = QStringLiteral("Cartão presente %1: R$ %2").arg(cartao, valor);
                       if (vistasAgora.filter(nome).isEmpty())
                           quebra(QStringLiteral("estorno do cartão presente não lançado avisado"),
                                  QStringLiteral("venda %1: nenhuma caixa com \"%2\"; caixas: %3")
                                      .arg(venda)
                                      .arg(nome, vistasAgora.join(QStringLiteral(" | "))));
                   }
               }};
    return {l, quadroLivre};
}

// The cashback the sale earned, shown once it is stored wherever the close stands: the cashier
// reads it and presses Ok.
void leCashbackGanhoExp()
{
    auto *t = new QTimer(QCoreApplication::instance());
    QObject::connect(t, &QTimer::timeout, [] {
        QWidget *m = QApplication::activeModalWidget();
        if (!m || m->objectName() != QLatin1String("FrmCadClienteCashback"))
            return;
        auto *texto = m->findChild<QLabel *>(QStringLiteral("LblCashback"));
        g_caixas << QStringLiteral("cashback: ") + (texto ? texto->text() : QString());
        passo(QStringLiteral("cashback ganho: Ok"));
        if (auto *ok = m->findChild<QAbstractButton *>(QStringLiteral("BtnOk")))
            ok->click();
    });
    t->start(100);
}

QList<Passo> roteiroExp()
{
    leCashbackGanhoExp();
    // An authority that does not answer: the cashier takes offline contingency for the note.
    if (nfceExp())
        g_respondeSim << QStringLiteral("Tempo esgotado na comunicação com o servidor");
    QList<Passo> l{{QStringLiteral("tela inicial: OK"), modal("FrmAcesso"), clica("FrmAcesso", "BtnOk")}};
    // The start itself, before the first action: after a kill it must have told what it left.
    // The start's own checks run once the frame is up: they are done when its timer has fired
    // and no wait for a peer (the integrator's, with its wait cursor) is under way.
    l << Passo{QStringLiteral("confere o início"),
               [] {
                   const auto *t = principal() ? principal()->findChild<QTimer *>(QStringLiteral("TimerTef")) : nullptr;
                   return quadroLivre() && (!t || !t->isActive()) && !QApplication::overrideCursor();
               },
               [] {
                   // The page printer's documents are kept to be read (the cash statement).
                   modulo()->RDPDocumento().SetDispositivo(&g_paginas);
                   confereAvisoUnicoPosExp();
                   devolveNoPosExp();
                   confereInvariantes();
               }};
    // A coupon the start found open on the printer and kept with its sale (a kill on the item
    // road): the cashier takes it up and cancels it, so the sequence goes on from a free till.
    auto retoma = std::make_shared<bool>(false);
    l << Passo{QStringLiteral("cupom deixado aberto: retoma a venda"), quadroLivre, [retoma] {
                   *retoma = impressora() && impressora()->Estado() != TPdvECFEstado::estLivre;
                   if (*retoma)
                       principal()->acao(QStringLiteral("MenMovVenda"))->trigger();
               }};
    l << Passo{QStringLiteral("cupom deixado aberto: Esc cancela"), [retoma] { return !*retoma || focoNoCodigoExp(); },
               [retoma] {
                   if (!*retoma)
                       return;
                   g_respondeSim << QStringLiteral("Confirma o cancelamento da venda?");
                   tecla(Qt::Key_Escape);
               }};
    l << Passo{QStringLiteral("confere a venda retomada"), quadroLivre, [retoma] {
                   g_respondeSim.removeAll(QStringLiteral("Confirma o cancelamento da venda?"));
                   if (*retoma)
                       confereInvariantes();
                   std::printf("INICIO\n");
                   std::fflush(stdout);
               }};
    for (qsizetype i = 0; i < g_acoes.size(); ++i) {
        const Acao &a = g_acoes.at(i);
        PassosDaAcao p = passosDe(a);
        l << p.passos;
        const int numero = g_primeira + int(i);
        const bool mata = !a.mata.isEmpty();
        l << Passo{QStringLiteral("confere depois de ") + a.texto(), p.fim, [numero, mata] {
                       // The point was not on this road: the till dies at the action's end instead.
                       if (mata)
                           std::raise(SIGKILL);
                       devolveNoPosExp();
                       confereInvariantes();
                       std::printf("FEITO %d\n", numero);
                       std::fflush(stdout);
                   }};
    }
    l << Passo{QStringLiteral("fim da sequência"), [] { return true; },
               [] {
                   std::fflush(stdout);
                   std::_Exit(g_falhas.isEmpty() ? 0 : 1);
               }};
    return l;
}

// Where the program stood when a step never came: the frame's printer state and its till menus.
void ondeEstavaExp()
{
    if (TFrmPrincipalPAF *p = principal()) {
        const auto *estado = p->findChild<QLabel *>(QStringLiteral("LblStatusCupom"));
        std::fprintf(stderr, "  quadro: estado \"%s\"", estado ? qPrintable(estado->text()) : "-");
        for (const char *m : {"MenMovVenda", "MenMovSuprimento", "MenMovSangria"})
            if (QAction *a = p->acao(QLatin1String(m)))
                std::fprintf(stderr, ", %s %s", m, a->isEnabled() ? "habilitado" : "desabilitado");
        std::fprintf(stderr, "\n");
    }
    if (EcfEmulator *ecf = impressora())
        std::fprintf(stderr, "  impressora: estado %d\n", int(ecf->Estado()));
}

void comecaExp()
{
    if (qEnvironmentVariableIsEmpty("PDV_EXPLORADOR_CAIXA"))
        return;
    // A sale to a customer of the cashback programme earns her cashback.
    g_respondeSim = {QStringLiteral("Deseja sair da venda?"), QStringLiteral("Abandonar sessão do sistema?"),
                     QStringLiteral("Deseja dividir a entrada?"), QStringLiteral("Deseja gerar cashback?"),
                     // The POS payment not found yet: the cashier asks the integrator again.
                     QStringLiteral("Pagamento não encontrado, deseja tentar novamente?")};
    if (qgetenv("PDV_EXPLORADOR_CAIXA") == "abertura")
        CaixaTeste::comeca([] {
            return QList<Passo>{
                {QStringLiteral("primeira entrada: OK cria a base"), modal("FrmAcesso"), clica("FrmAcesso", "BtnOk")},
                {QStringLiteral("base criada: fecha o programa"), quadroLivre, [] { principal()->close(); }}};
        });
    else if (qgetenv("PDV_EXPLORADOR_CAIXA") == "configura")
        CaixaTeste::comeca([] {
            return QList<Passo>{
                {QStringLiteral("tela inicial: OK"), modal("FrmAcesso"), clica("FrmAcesso", "BtnOk")},
                {QStringLiteral("configurações"), quadroLivre,
                 [] { principal()->acao(QStringLiteral("MenCadConfigura"))->trigger(); }},
                {QStringLiteral("configurações: as formas da impressora, F8"), modal("FrmCadPropriedade"),
                 [] {
                     QWidget *m = QApplication::activeModalWidget();
                     if (auto *carrega = m->findChild<QPushButton *>(QStringLiteral("BtnCarregaFormaPagto")))
                         carrega->click();
                     // The "ECF" page: the printer's payment methods the till pays with.
                     for (const auto &[campo, codigo] : std::initializer_list<std::pair<const char *, const char *>>{
                              {"EdtDinheiroECF", "01"},
                              {"EdtChequeECF", "02"},
                              {"EdtCartaoPOSECF", "03"},
                              {"EdtCrediarioECF", "04"},
                              {"EdtDevolucaoECF", "07"},
                              {"EdtCreditoECF", "08"},
                              {"EdtPresenteECF", "09"},
                              {"EdtTEFConsChequeECF", "02"},
                              {"EdtTEFCartaoECF", "03"},
                              {"EdtPagamento", "04"},
                              {"EdtRecebimento", "03"},
                              {"EdtSangria", "01"},
                              {"EdtSuprimento", "02"},
                              {"EdtRelatorioGerencial", "01"}}) {
                         auto *e = m->findChild<QLineEdit *>(QLatin1String(campo));
                         if (!e) {
                             falha(QStringLiteral("Configurações sem %1").arg(QLatin1String(campo)));
                             continue;
                         }
                         e->clear();
                         QTest::keyClicks(e, QLatin1String(codigo));
                     }
                     tecla(Qt::Key_F8);
                 }},
                {QStringLiteral("configurações gravadas: fecha o programa"),
                 [] { return quadroLivre() && !janela<QWidget>("FrmCadPropriedade"); }, [] { principal()->close(); }}};
        });
    else if (qgetenv("PDV_EXPLORADOR_CAIXA") == "emissor")
        // The electronic-note station's issuer of model 65, its certificate imported from its file.
        CaixaTeste::comeca([] {
            QList<Passo> l{{QStringLiteral("tela inicial: OK"), modal("FrmAcesso"), clica("FrmAcesso", "BtnOk")},
                           {QStringLiteral("documentos fiscais"), quadroLivre,
                            [] { principal()->acao(QStringLiteral("MenCadDocFiscal"))->trigger(); }}};
            l << emissor("65", "001", false, qEnvironmentVariable("PDV_EXPLORADOR_PFX"), QLatin1String(kSenhaPfxExp));
            l << Passo{QStringLiteral("emissor gravado: fecha Documentos fiscais"),
                       [] {
                           auto *b = qobject_cast<QPushButton *>(filho("BtnInclui"));
                           return modal("FrmCadDocFiscal")() && b && b->isEnabled();
                       },
                       [] { QApplication::activeModalWidget()->close(); }};
            l << Passo{QStringLiteral("fecha o programa"),
                       [] { return quadroLivre() && !janela<QWidget>("FrmCadDocFiscal"); },
                       [] { principal()->close(); }};
            return l;
        });
    else
        // A note's console waits on the authority's answer: a busy machine takes longer there.
        // The integrator silent is waited for up to its limit.
        CaixaTeste::comeca(roteiroExp, ondeEstavaExp, nfceExp() || mfeExp() ? 60000 : 30000);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(comecaExp)

// ---------------------------------------------------------------------------------------------
// The parent: the station made once, a copy per sequence, the runs, the shrinking.

namespace {

QString g_estacao; // the station every sequence copies
QString g_dia0; // the printer's day before the first sale
QString g_z0; // the Z reductions on the station's tape before the first action
Explorador::Modo g_modo = Explorador::Modo::Ecf; // the mode the sequences now run in
QString g_estacaoNfce; // the electronic-note station, made on its mode's first sequence
quint16 g_portaSaldos = 0; // the online balances' port, named in the stations' cashback programme

// The balances' port outlives each sequence's stand-in, so between two sequences it is free: a port
// the kernel hands out for port 0 (another test's server, any client's own end) could take it then.
// One below the kernel's range is taken only by whoever asks for it by number.
quint16 portaForaDaFaixaDoKernel()
{
    int baixa = 32768;
    QFile faixa(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    if (faixa.open(QIODevice::ReadOnly))
        baixa = QString::fromLatin1(faixa.readAll()).simplified().section(QLatin1Char(' '), 0, 0).toInt();
    if (baixa <= 12000)
        return 0;
    for (int tentativa = 0; tentativa < 50; ++tentativa) {
        const auto porta = quint16(10000 + QRandomGenerator::global()->bounded(baixa - 10000));
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(porta);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool livre = s >= 0 && ::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
        if (s >= 0)
            ::close(s);
        if (livre)
            return porta;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// The online balances' stand-in (PIX and cashback) beside a station: the example shop's programme
// and contract, its charges waiting for the customer's payment, on the port the station's
// programme names; stopped with the sequence or with this process.

class SaldosExp {
public:
    SaldosExp(const QProcessEnvironment &env, quint16 porta)
    {
        m_p.setProcessEnvironment(env);
        m_p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_p.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        m_p.start(TestSupport::buildPath("SALDOS"),
                  {QStringLiteral("inicia"), QStringLiteral("--porta"), QString::number(porta),
                   QStringLiteral("--aguarda"), QStringLiteral("--cliente"), QStringLiteral("LOJA-EXEMPLO"),
                   QStringLiteral("--chave"), QStringLiteral("chave-exemplo"), QStringLiteral("--usuario"),
                   QStringLiteral("loja-exemplo"), QStringLiteral("--senha"), QStringLiteral("senha-exemplo"),
                   QStringLiteral("--conta"), QStringLiteral("CONTA-EXEMPLO")});
        QByteArray saida;
        while (m_p.waitForReadyRead(30000) && !(saida += m_p.readAllStandardOutput()).contains("porta ")) {}
        for (const QString &l : QString::fromUtf8(saida).split(QLatin1Char('\n'))) {
            if (l.startsWith(QLatin1String("cashback: ")))
                m_url = l.section(QLatin1Char(' '), 1, 1);
            if (l.startsWith(QLatin1String("porta ")))
                m_porta = quint16(l.mid(6).trimmed().toUInt());
        }
    }
    ~SaldosExp()
    {
        m_p.terminate();
        if (!m_p.waitForFinished(10000)) {
            m_p.kill();
            m_p.waitForFinished();
        }
    }
    bool ok() const { return !m_url.isEmpty() && m_porta > 0; }
    QString url() const { return m_url; }
    quint16 porta() const { return m_porta; }

private:
    QProcess m_p;
    QString m_url;
    quint16 m_porta = 0;
};

bool roda(const QString &programa, const QStringList &argumentos, const QProcessEnvironment &env,
          QString *saida = nullptr, int esperaMs = 120000);

// The gift card on the printer's payment form, and the shop's cards sold and activated before the
// first day: two to pay with, one nearly spent.
bool preparaPresente(const QString &raiz, const QProcessEnvironment &env, QString *erro)
{
    const QString arquivo = raiz + QStringLiteral("/loja-saldos/propriedades-presente.txt");
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write("# Gift cards at the payment.\nPRS_UCPR=S\n") <= 0) {
        *erro = QStringLiteral("arquivos da retaguarda não gravados");
        return false;
    }
    f.close();
    if (!roda(TestSupport::buildPath("PDV_RETAGUARDA"), {QStringLiteral("propriedades"), arquivo}, env)) {
        *erro = QStringLiteral("a retaguarda recusou o cartão presente");
        return false;
    }
    // The printer takes the gift card under a form of its own (without one it would count as cash).
    try {
        EcfEmulator ecf(TPdvECFModelo::ecfBematech, raiz + QStringLiteral("/data/ecf-emulator/"));
        ecf.Ativar();
        ecf.ProgramaFormaPagamento(QStringLiteral("CARTAO PRESENTE"), false, QStringLiteral("09"));
    } catch (const std::exception &e) {
        *erro = QStringLiteral("a forma do cartão presente não foi programada: ") + QString::fromUtf8(e.what());
        return false;
    }
    for (const auto &[cartao, valor] : {std::pair{kCartaoInteiroExp, "900,00"}, std::pair{kCartaoDivididoExp, "900,00"},
                                        std::pair{kCartaoSemSaldoExp, "0,01"}})
        if (!roda(TestSupport::buildPath("SALDOS"), {QStringLiteral("ativa"), cartao, QLatin1String(valor)}, env)) {
            *erro = QStringLiteral("o cartão presente %1 não foi ativado").arg(cartao);
            return false;
        }
    return true;
}

// The back office's cashback programme (its address the stand-in's), the PIX contract with its
// account, PIX allowed at the payment (with its note code on a note station), and the shop's
// customer's cashback earned before the first day.
bool preparaSaldos(const QString &raiz, const QProcessEnvironment &env, bool nfce, QString *erro)
{
    SaldosExp saldos(env, g_portaSaldos ? g_portaSaldos : portaForaDaFaixaDoKernel());
    if (!saldos.ok()) {
        *erro = QStringLiteral("vezidazozo-saldos não começou");
        return false;
    }
    g_portaSaldos = saldos.porta();
    const QString pasta = raiz + QStringLiteral("/loja-saldos/");
    QDir().mkpath(pasta);
    const auto grava = [&](const char *nome, const QString &texto) {
        QFile f(pasta + QLatin1String(nome));
        return f.open(QIODevice::WriteOnly) && f.write(texto.toUtf8()) > 0;
    };
    if (!grava("cashback.csv", QStringLiteral("CSB_COD;CSB_NOM;CSB_TIP;CSB_URL;CSB_UID;CSB_KEY\n"
                                              "1;VIRUDA;1;%1;LOJA-EXEMPLO;chave-exemplo\n")
                                   .arg(saldos.url()))
        || !grava("propriedades-pix.txt", QStringLiteral("# PIX among the payment's methods.\nPRS_UPP=S\n"))
        || !grava("formaspagtonf-pix.csv", QStringLiteral("FPN_COD;FPN_NFE\n9;17\n"))) {
        *erro = QStringLiteral("arquivos da retaguarda não gravados");
        return false;
    }
    const QString exemplo = qEnvironmentVariable("PDV_RETAGUARDA_EXEMPLO") + QLatin1Char('/');
    QList<QStringList> comandos{
        {QStringLiteral("carrega"), QStringLiteral("CONTA"), exemplo + QStringLiteral("contas.csv")},
        {QStringLiteral("carrega"), QStringLiteral("CONTRATOZOV"), exemplo + QStringLiteral("contratozov.csv")},
        {QStringLiteral("carrega"), QStringLiteral("CONTRATOZOVCONTAS"),
         exemplo + QStringLiteral("contratozovcontas.csv")},
        {QStringLiteral("carrega"), QStringLiteral("CASHBACK"), pasta + QStringLiteral("cashback.csv")},
        {QStringLiteral("carrega"), QStringLiteral("CASHBACKTIPO"), exemplo + QStringLiteral("cashbacktipo.csv")},
        {QStringLiteral("propriedades"), exemplo + QStringLiteral("propriedades-saldos.txt")},
        {QStringLiteral("propriedades"), pasta + QStringLiteral("propriedades-pix.txt")}};
    if (nfce)
        comandos << QStringList{QStringLiteral("carrega"), QStringLiteral("FORMAPAGTONF"),
                                pasta + QStringLiteral("formaspagtonf-pix.csv")};
    for (const QStringList &c : std::as_const(comandos))
        if (!roda(TestSupport::buildPath("PDV_RETAGUARDA"), c, env)) {
            *erro = QStringLiteral("a retaguarda recusou: ") + c.join(QLatin1Char(' '));
            return false;
        }
    if (!roda(TestSupport::buildPath("SALDOS"),
              {QStringLiteral("credita"), QStringLiteral("11444777000161"), QStringLiteral("50,00")}, env)) {
        *erro = QStringLiteral("o cashback da cliente não foi creditado");
        return false;
    }
    return nfce || preparaPresente(raiz, env, erro);
}

// The station's copy: its connection list names the template's database by its whole path and
// stays behind, so the copy's first start lists its own; the template's log stays behind too.
bool copiaPasta(const QString &de, const QString &para)
{
    QDirIterator it(de, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    QDir().mkpath(para);
    while (it.hasNext()) {
        const QString origem = it.next();
        const QString destino = para + origem.mid(de.size());
        if (it.fileName() == QLatin1String("Conexao.ini") || origem.contains(QLatin1String("/Log/")))
            continue;
        if (it.fileInfo().isDir())
            QDir().mkpath(destino);
        else if (!QFile::copy(origem, destino))
            return false;
    }
    return true;
}

QProcessEnvironment ambienteDe(const QString &raiz)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *r : {"data", "user", "docs", "program"})
        env.insert(QStringLiteral("PDV_%1_ROOT")
                       .arg(qstrcmp(r, "docs") == 0 ? QStringLiteral("DOCUMENTS") : QString::fromLatin1(r).toUpper()),
                   raiz + QLatin1Char('/') + QLatin1String(r));
    env.insert(QStringLiteral("PDV_SYSTEM_NAME"), QStringLiteral("vezidazozo"));
    env.insert(QStringLiteral("TMPDIR"), raiz);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_QPA_OFFSCREEN_SCREENS"), QStringLiteral("1366x768"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
    env.remove(QStringLiteral("PDV_MATA_EM"));
    if (!g_dia0.isEmpty())
        env.insert(QStringLiteral("PDV_EXPLORADOR_DIA0"), g_dia0);
    if (!g_z0.isEmpty())
        env.insert(QStringLiteral("PDV_EXPLORADOR_Z0"), g_z0);
    // A note station keeps the shop's zone, by which the authority judges a note's time.
    if (g_modo == Explorador::Modo::Nfce) {
        env.insert(QStringLiteral("PDV_EXPLORADOR_MODO"), QStringLiteral("nfce"));
        env.insert(QStringLiteral("TZ"), QStringLiteral("America/Sao_Paulo"));
    }
    if (g_modo == Explorador::Modo::Mfe)
        env.insert(QStringLiteral("PDV_EXPLORADOR_MODO"), QStringLiteral("mfe"));
    return env;
}

bool roda(const QString &programa, const QStringList &argumentos, const QProcessEnvironment &env, QString *saida,
          int esperaMs)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(saida ? QProcess::SeparateChannels : QProcess::ForwardedChannels);
    if (saida)
        p.setReadChannel(QProcess::StandardOutput);
    p.start(programa, argumentos);
    const bool terminou = p.waitForFinished(esperaMs);
    if (saida)
        *saida = QString::fromUtf8(p.readAllStandardOutput()) + QStringLiteral("\nSTDERR\n")
                 + QString::fromUtf8(p.readAllStandardError());
    return terminou && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The station as the back office sets it up for a printer shop: the installation's file, the
// database the first start makes, the example shop's settings and registrations, the open till.
bool preparaEstacao(const QString &raiz, QString *erro)
{
    for (const char *r : {"data", "user", "docs", "program"})
        QDir().mkpath(raiz + QLatin1Char('/') + QLatin1String(r));
    const QProcessEnvironment env = ambienteDe(raiz);
    if (!roda(TestSupport::buildPath("PDV_INSTALA"), {QCoreApplication::applicationFilePath()}, env)) {
        *erro = QStringLiteral("a instalação falhou");
        return false;
    }
    QProcessEnvironment abertura = env;
    abertura.insert(QStringLiteral("PDV_EXPLORADOR_CAIXA"), QStringLiteral("abertura"));
    if (!roda(QCoreApplication::applicationFilePath(), {QStringLiteral("--abertura")}, abertura, nullptr, 180000)) {
        *erro = QStringLiteral("a primeira entrada não criou a base");
        return false;
    }
    const QString exemplo = qEnvironmentVariable("PDV_RETAGUARDA_EXEMPLO") + QLatin1Char('/');
    QList<QStringList> comandos{{QStringLiteral("propriedades"), exemplo + QStringLiteral("propriedades.txt")}};
    for (const auto &[tabela, arquivo] :
         std::initializer_list<std::pair<const char *, const char *>>{{"ESTADO", "estados.csv"},
                                                                      {"MUNICIPIO", "municipios.csv"},
                                                                      {"FILIAL", "filial.csv"},
                                                                      {"FUNCIONARIO", "funcionarios.csv"},
                                                                      {"PAUTA", "pautas.csv"},
                                                                      {"CONDICAOPAGTO", "condicoes.csv"},
                                                                      {"PAUTACONDICAO", "pautacondicoes.csv"},
                                                                      {"FORMAPAGTO", "formaspagto.csv"},
                                                                      {"ADMINISTRADORACARTAO", "administradoras.csv"},
                                                                      {"BANDEIRACARTAO", "bandeiras.csv"},
                                                                      {"CONTRATOCARTAO", "contratoscartao.csv"},
                                                                      {"NCM", "ncm.csv"},
                                                                      {"PRODUTO", "produtos.csv"},
                                                                      {"PAUTAPRODUTO", "pautaprodutos.csv"},
                                                                      {"CLIENTE", "clientes.csv"}})
        comandos << QStringList{QStringLiteral("carrega"), QString::fromLatin1(tabela),
                                exemplo + QString::fromLatin1(arquivo)};
    comandos << QStringList{QStringLiteral("ibpt"), exemplo + QStringLiteral("TabelaIBPTaxSP26.1.A.csv")};
    // The shop's TEF API network beside its classic TEF one.
    {
        const QString adm = raiz + QStringLiteral("/tefapi-adm.csv"), ctc = raiz + QStringLiteral("/tefapi-ctc.csv");
        QFile a(adm), c(ctc);
        if (!a.open(QIODevice::WriteOnly) || !c.open(QIODevice::WriteOnly)
            || a.write("ADC_COD;ADC_NOM;ADC_BDC\n4;TEF API;\n") <= 0
            || c.write("CCT_COD;CTC_COD;CTC_STS;CTC_BAN;CTC_GER;CTC_CCA;CTC_CCP;CTC_CCD;CTC_CDA;CTC_CDP;CTC_CDD\n"
                       "4;4;4;1;0;S;N;N;S;N;N\n")
                   <= 0) {
            *erro = QStringLiteral("a rede da TEF API não foi escrita");
            return false;
        }
        comandos << QStringList{QStringLiteral("carrega"), QStringLiteral("ADMINISTRADORACARTAO"), adm}
                 << QStringList{QStringLiteral("carrega"), QStringLiteral("CONTRATOCARTAO"), ctc};
    }
    comandos << QStringList{QStringLiteral("abre-caixa"), QStringLiteral("--funcionario"), QStringLiteral("1"),
                            QStringLiteral("--valor"), QStringLiteral("100,00")};
    for (const QStringList &c : std::as_const(comandos))
        if (!roda(TestSupport::buildPath("PDV_RETAGUARDA"), c, env)) {
            *erro = QStringLiteral("a retaguarda recusou: ") + c.join(QLatin1Char(' '));
            return false;
        }
    if (!preparaSaldos(raiz, env, false, erro))
        return false;
    // The settings screen as the first day has it: the printer's payment methods on the ECF page.
    QProcessEnvironment configura = env;
    configura.insert(QStringLiteral("PDV_EXPLORADOR_CAIXA"), QStringLiteral("configura"));
    if (!roda(QCoreApplication::applicationFilePath(), {QStringLiteral("--abertura")}, configura, nullptr, 180000)) {
        *erro = QStringLiteral("as configurações não foram gravadas");
        return false;
    }
    EcfEmulator ecf(TPdvECFModelo::ecfBematech, raiz + QStringLiteral("/data/ecf-emulator/"));
    ecf.Ativar();
    g_dia0 = QString::number(ecf.VendaBruta() - ecf.TotalDescontos() - ecf.TotalCancelamentos() + ecf.TotalAcrescimos(),
                             'f', 2);
    g_z0 = QString::number(ecf.tape().filter(QRegularExpression(QStringLiteral("REDUÇÃO Z"))).size());
    return true;
}

// ---------------------------------------------------------------------------------------------
// The electronic-note station and the authority beside each of its sequences.

// The authority's program on a station's loopback, started with that station's folders and
// stopped with the sequence (or with this process, should it die first).
class AutoridadeExp {
public:
    explicit AutoridadeExp(const QProcessEnvironment &env)
    {
        m_p.setProcessEnvironment(env);
        m_p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_p.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        m_p.start(TestSupport::buildPath("PDV_AUTORIDADE"), {});
        QByteArray saida;
        while (m_p.waitForReadyRead(60000) && !(saida += m_p.readAllStandardOutput()).contains("porta ")) {}
        m_ok = saida.contains("porta ");
    }
    ~AutoridadeExp()
    {
        m_p.terminate();
        if (!m_p.waitForFinished(10000)) {
            m_p.kill();
            m_p.waitForFinished();
        }
    }
    bool ok() const { return m_ok; }

private:
    QProcess m_p;
    bool m_ok = false;
};

// The station as the back office sets up an electronic-note shop: the installation, the first
// start, the example shop's note settings and registrations, the open till, the shop's A1
// certificate made by the authority's program and imported on the NFC-e issuer's record.
// The station waits two seconds for the authority, not the kit's thirty: a silence costs little.
const QByteArray kEsperaDaEstacaoExp = "\r\n[NFCE]\r\nTimeOut=2000\r\n";

bool preparaEstacaoNfce(const QString &raiz, QString *erro)
{
    for (const char *r : {"data", "user", "docs", "program", "loja"})
        QDir().mkpath(raiz + QLatin1Char('/') + QLatin1String(r));
    const QProcessEnvironment env = ambienteDe(raiz);
    if (!roda(TestSupport::buildPath("PDV_INSTALA"), {QCoreApplication::applicationFilePath()}, env)) {
        *erro = QStringLiteral("a instalação falhou");
        return false;
    }
    {
        QFile exemplo(qEnvironmentVariable("PDV_RETAGUARDA_EXEMPLO") + QStringLiteral("/nfceConfig.ini"));
        QFile ini(raiz + QStringLiteral("/program/nfceConfig.ini"));
        if (!exemplo.open(QIODevice::ReadOnly) || !ini.open(QIODevice::WriteOnly)
            || ini.write(exemplo.readAll() + kEsperaDaEstacaoExp) <= 0) {
            *erro = QStringLiteral("nfceConfig.ini não gravado");
            return false;
        }
    }
    QProcessEnvironment abertura = env;
    abertura.insert(QStringLiteral("PDV_EXPLORADOR_CAIXA"), QStringLiteral("abertura"));
    if (!roda(QCoreApplication::applicationFilePath(), {QStringLiteral("--abertura")}, abertura, nullptr, 180000)) {
        *erro = QStringLiteral("a primeira entrada não criou a base");
        return false;
    }
    const QString exemplo = qEnvironmentVariable("PDV_RETAGUARDA_EXEMPLO") + QLatin1Char('/');
    bool recusou = false;
    carregaLojaNfce(
        [&](const QStringList &c) {
            if (!recusou && !roda(TestSupport::buildPath("PDV_RETAGUARDA"), c, env)) {
                *erro = QStringLiteral("a retaguarda recusou: ") + c.join(QLatin1Char(' '));
                recusou = true;
            }
        },
        exemplo);
    if (recusou)
        return false;
    if (!roda(TestSupport::buildPath("PDV_RETAGUARDA"),
              {QStringLiteral("abre-caixa"), QStringLiteral("--funcionario"), QStringLiteral("1"),
               QStringLiteral("--valor"), QStringLiteral("100,00")},
              env)) {
        *erro = QStringLiteral("a retaguarda não abriu o caixa");
        return false;
    }
    {
        QProcess c;
        c.setProcessEnvironment(env);
        c.setProcessChannelMode(QProcess::ForwardedChannels);
        c.start(TestSupport::buildPath("PDV_AUTORIDADE"),
                {QStringLiteral("certificado"), raiz + QStringLiteral("/loja/LOJA.pfx")});
        c.write(QByteArray(kSenhaPfxExp) + '\n');
        c.closeWriteChannel();
        if (!c.waitForFinished(60000) || c.exitStatus() != QProcess::NormalExit || c.exitCode() != 0) {
            *erro = QStringLiteral("a autoridade não fez o certificado");
            return false;
        }
    }
    AutoridadeExp autoridade(env);
    if (!autoridade.ok()) {
        *erro = QStringLiteral("a autoridade não começou");
        return false;
    }
    if (!preparaSaldos(raiz, env, true, erro))
        return false;
    QProcessEnvironment configura = env;
    configura.insert(QStringLiteral("PDV_EXPLORADOR_CAIXA"), QStringLiteral("emissor"));
    configura.insert(QStringLiteral("PDV_EXPLORADOR_PFX"), raiz + QStringLiteral("/loja/LOJA.pfx"));
    if (!roda(QCoreApplication::applicationFilePath(), {QStringLiteral("--abertura")}, configura, nullptr, 180000)) {
        *erro = QStringLiteral("o emissor da NFC-e não foi gravado");
        return false;
    }
    return true;
}

// The MF-e station: the printer station with the state's MF-e taking cards on POS terminals, as
// the back office sets it up (its station file, the CF-e's issuer, the POS network's contract and
// terminal).
bool preparaEstacaoMfe(const QString &raiz, QString *erro)
{
    if (!preparaEstacao(raiz, erro))
        return false;
    const QProcessEnvironment env = ambienteDe(raiz);
    const QString exemplo = qEnvironmentVariable("PDV_RETAGUARDA_EXEMPLO") + QLatin1Char('/');
    QList<QStringList> comandos{{QStringLiteral("cfesat"), exemplo + QStringLiteral("cfesat.txt")}};
    for (const auto &[tabela, arquivo] :
         std::initializer_list<std::pair<const char *, const char *>>{{"DOCUMENTOFISCAL", "documentofiscalmfe.csv"},
                                                                      {"CONTRATOCARTAO", "contratocartaomfe.csv"},
                                                                      {"CONTRATOCARTAOPOS", "contratoscartaopos.csv"}})
        comandos << QStringList{QStringLiteral("carrega"), QString::fromLatin1(tabela),
                                exemplo + QString::fromLatin1(arquivo)};
    for (const QStringList &c : std::as_const(comandos))
        if (!roda(TestSupport::buildPath("PDV_RETAGUARDA"), c, env)) {
            *erro = QStringLiteral("a retaguarda recusou: ") + c.join(QLatin1Char(' '));
            return false;
        }
    return true;
}

// The integrator's stand-in beside an MF-e station's sequence: the customer pays each payment
// announced at once; it outlives the till's kills and stops with the sequence.
class IntegradorExp {
public:
    explicit IntegradorExp(const QProcessEnvironment &env)
    {
        m_p.setProcessEnvironment(env);
        m_p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_p.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        m_p.start(TestSupport::buildPath("PDV_INTEGRADOR"), {QStringLiteral("inicia")});
        QByteArray saida;
        while (m_p.waitForReadyRead(30000) && !(saida += m_p.readAllStandardOutput()).contains("Para parar")) {}
        m_ok = saida.contains("Para parar");
    }
    ~IntegradorExp()
    {
        m_p.terminate();
        if (!m_p.waitForFinished(10000)) {
            m_p.kill();
            m_p.waitForFinished();
        }
    }
    bool ok() const { return m_ok; }

private:
    QProcess m_p;
    bool m_ok = false;
};

QString g_estacaoMfe; // the MF-e station, made on its mode's first sequence

// Faults known and being mended elsewhere: a break they explain is printed, not failed, until
// the mend lands (then its entry goes and the break fails again).
struct FalhaConhecida {
    const char *nome;
    const char *quebra; // the start of the break's text
    const char *passo; // the action after which it shows
};
// None open: a mended fault's entry goes, and its row passes plainly.
const QList<FalhaConhecida> kFalhasConhecidas;

QString falhaConhecida(const QString &quebra)
{
    for (const FalhaConhecida &f : kFalhasConhecidas)
        if (quebra.startsWith(QString::fromUtf8(f.quebra)) && quebra.endsWith(QString::fromUtf8(f.passo)))
            return QString::fromUtf8(f.nome);
    return {};
}

// The breaks no known fault explains, in order. A ledger a known fault broke stays off by that
// amount afterwards: its later breaks are the same fault's.
QStringList quebrasNovas(const QStringList &quebras, QStringList *conhecidas = nullptr)
{
    QStringList novas;
    QSet<QString> ledgersConhecidos;
    for (const QString &q : quebras) {
        const QString ledger = q.section(QLatin1Char(':'), 0, 0);
        QString f = falhaConhecida(q);
        if (f.isEmpty() && ledgersConhecidos.contains(ledger))
            f = QStringLiteral("consequência de uma falha conhecida");
        if (f.isEmpty()) {
            novas << q;
            continue;
        }
        ledgersConhecidos << ledger;
        if (conhecidas)
            *conhecidas << f + QStringLiteral(": ") + q;
    }
    return novas;
}

struct Resultado {
    QStringList quebras; // "invariant: detail", or a step that never came
    int passos = 0; // actions played
    int mortes = 0; // kills that fell
    QString registro; // what the runs printed, for the failure message
};

// One sequence on a fresh copy of the station: runs of the program until every action is
// played, a new start after each kill.
Resultado executa(const QList<Acao> &acoes)
{
    Resultado r;
    QTemporaryDir raiz(TestSupport::tempRoot() + QStringLiteral("/explorador-XXXXXX"));
    // PDV_EXPLORADOR_GUARDA: the station's folder stays, with its log, for the developer to read.
    if (qEnvironmentVariableIsSet("PDV_EXPLORADOR_GUARDA")) {
        raiz.setAutoRemove(false);
        std::fprintf(stderr, "estação em %s\n", qPrintable(raiz.path()));
    }
    const bool nfce = g_modo == Explorador::Modo::Nfce;
    const bool mfe = g_modo == Explorador::Modo::Mfe;
    if (!copiaPasta(nfce ? g_estacaoNfce : mfe ? g_estacaoMfe : g_estacao, raiz.path())) {
        r.quebras << QStringLiteral("a estação não foi copiada");
        return r;
    }
    const QProcessEnvironment env = ambienteDe(raiz.path());
    // A note station's authority lives through the sequence: the till's kills are not its own.
    std::unique_ptr<AutoridadeExp> autoridade;
    if (nfce) {
        autoridade = std::make_unique<AutoridadeExp>(env);
        if (!autoridade->ok()) {
            r.quebras << QStringLiteral("a autoridade não começou");
            return r;
        }
    }
    std::unique_ptr<IntegradorExp> integrador;
    if (mfe) {
        integrador = std::make_unique<IntegradorExp>(env);
        if (!integrador->ok()) {
            r.quebras << QStringLiteral("o integrador não começou");
            return r;
        }
    }
    // The online balances live through the sequence too, on the port the station's programme names.
    SaldosExp saldos(env, g_portaSaldos);
    if (!saldos.ok()) {
        r.quebras << QStringLiteral("vezidazozo-saldos não começou");
        return r;
    }
    int proxima = 0;
    bool reinicio = false;
    QSet<QString> vistas;
    for (int rodada = 0; rodada <= acoes.size(); ++rodada) {
        QStringList argumentos{QStringLiteral("--sequencia"), QString::number(proxima), textoDe(acoes.mid(proxima))};
        if (reinicio)
            argumentos << QStringLiteral("--reinicio");
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QCoreApplication::applicationFilePath(), argumentos);
        const bool terminou = p.waitForFinished(300000);
        const QString saida = QString::fromUtf8(p.readAllStandardOutput());
        const QString erros = QString::fromUtf8(p.readAllStandardError());
        r.registro += saida;
        // PDV_EXPLORADOR_DETALHE: every run's own words, for the developer replaying a seed.
        if (qEnvironmentVariableIsSet("PDV_EXPLORADOR_DETALHE"))
            std::fprintf(stderr, "%s\n%s\n", qPrintable(saida), qPrintable(erros));
        int feito = proxima - 1;
        bool noInicio = true; // the start's own check comes before the first action of a run
        for (const QString &l : saida.split(QLatin1Char('\n'))) {
            // Each break once, with the action after which it first showed.
            if (l.startsWith(QLatin1String("QUEBRA ")) && !vistas.contains(l)) {
                vistas << l;
                const int passo = feito + 1;
                r.quebras << (noInicio || passo >= acoes.size() ? QStringLiteral("%1 (no início)").arg(l.mid(7))
                                                                : QStringLiteral("%1 (depois do passo %2: %3)")
                                                                      .arg(l.mid(7))
                                                                      .arg(passo)
                                                                      .arg(acoes.at(passo).texto()));
            }
            if (l == QLatin1String("INICIO"))
                noInicio = false;
            if (l.startsWith(QLatin1String("FEITO ")))
                feito = l.mid(6).toInt();
        }
        for (const QString &l : erros.split(QLatin1Char('\n')))
            if (l.startsWith(QLatin1String("FALHA: "))) {
                r.quebras << l.mid(7);
                r.registro += l + QLatin1Char('\n');
            }
        r.passos = feito + 1;
        if (!terminou) {
            p.kill();
            p.waitForFinished();
            r.quebras << QStringLiteral("o programa parou depois do passo %1").arg(feito);
            return r;
        }
        // A kill fell on the action after the last one done: the next start goes on after it.
        if (const int morta = feito + 1; p.exitStatus() == QProcess::CrashExit && morta < acoes.size()
                                         && !acoes.at(morta).mata.isEmpty() && r.quebras.isEmpty()) {
            ++r.mortes;
            proxima = morta + 1;
            reinicio = true;
            continue;
        }
        // A run that ends well has played every action it was given.
        if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 && r.quebras.isEmpty() && feito + 1 < acoes.size())
            r.quebras << (saida.contains(QLatin1String("INICIO"))
                              ? QStringLiteral("o programa terminou depois do passo %1 de %2").arg(feito).arg(acoes.size())
                              : QStringLiteral("o programa não abriu depois do passo %1").arg(feito));
        if (p.exitStatus() != QProcess::NormalExit || (p.exitCode() != 0 && r.quebras.isEmpty()))
            r.quebras << QStringLiteral("o programa terminou com %1 depois do passo %2").arg(p.exitCode()).arg(feito);
        if (!r.quebras.isEmpty())
            r.registro += erros.right(4000);
        return r;
    }
    return r;
}

// The fewest actions that still break an invariant: drop one action at a time (and the
// kills and peer failures on the rest) while the sequence, replayed, still breaks.
bool quebraNova(const Resultado &r)
{
    return !quebrasNovas(r.quebras).isEmpty();
}

// Shrinking replays the sequence many times: it stops at PDV_EXPLORADOR_ENCOLHE_S seconds
// (120 by default) with the shortest form found so far.
QList<Acao> encolhe(QList<Acao> acoes)
{
    QElapsedTimer relogio;
    relogio.start();
    bool ok = false;
    const qint64 limite = 1000LL * qEnvironmentVariableIntValue("PDV_EXPLORADOR_ENCOLHE_S", &ok);
    const qint64 ate = ok ? limite : 120000;
    const auto quebraNovaNoTempo = [&](const QList<Acao> &l) {
        return relogio.elapsed() < ate && quebraNova(executa(l));
    };
    bool encolheu = true;
    while (encolheu && relogio.elapsed() < ate) {
        encolheu = false;
        for (qsizetype i = acoes.size() - 1; i >= 0; --i) {
            QList<Acao> menor = acoes;
            menor.removeAt(i);
            menor = Explorador::validos(menor, g_modo);
            if (menor.size() < acoes.size() && quebraNovaNoTempo(menor)) {
                acoes = menor;
                encolheu = true;
            }
        }
        for (qsizetype i = 0; i < acoes.size(); ++i) {
            if (acoes.at(i).mata.isEmpty() && !acoes.at(i).falhaImpressora && acoes.at(i).falhaPar.isEmpty())
                continue;
            QList<Acao> sem = acoes;
            sem[i].mata.clear();
            sem[i].falhaImpressora = false;
            sem[i].falhaPar.clear();
            sem = Explorador::validos(sem, g_modo);
            if (quebraNovaNoTempo(sem)) {
                acoes = sem;
                encolheu = true;
            }
        }
    }
    return acoes;
}

int inteiroDoAmbiente(const char *nome, int padrao)
{
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(nome, &ok);
    return ok ? v : padrao;
}

} // namespace

class TstExplorador : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_estacao;
    std::unique_ptr<QTemporaryDir> m_estacaoNfce;
    std::unique_ptr<QTemporaryDir> m_estacaoMfe;

    // The printer station, made once on its first use: an entry of only the other stations makes none.
    bool estacao()
    {
        if (m_estacao)
            return true;
        m_estacao =
            std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/explorador-estacao-XXXXXX"));
        QString erro;
        if (!preparaEstacao(m_estacao->path(), &erro)) {
            m_estacao.reset();
            QTest::qFail(qPrintable(erro), __FILE__, __LINE__);
            return false;
        }
        g_estacao = m_estacao->path();
        return true;
    }

    // The MF-e station, made once on its mode's first use.
    bool estacaoMfe()
    {
        if (m_estacaoMfe)
            return true;
        m_estacaoMfe =
            std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/explorador-estacao-mfe-XXXXXX"));
        QString erro;
        if (!preparaEstacaoMfe(m_estacaoMfe->path(), &erro)) {
            m_estacaoMfe.reset();
            QTest::qFail(qPrintable(erro), __FILE__, __LINE__);
            return false;
        }
        g_estacaoMfe = m_estacaoMfe->path();
        return true;
    }

    // The electronic-note station, made once on its mode's first use.
    bool estacaoNfce()
    {
        if (m_estacaoNfce)
            return true;
        m_estacaoNfce = std::make_unique<QTemporaryDir>(TestSupport::tempRoot()
                                                        + QStringLiteral("/explorador-estacao-nfce-XXXXXX"));
        g_modo = Explorador::Modo::Nfce;
        QString erro;
        const bool ok = preparaEstacaoNfce(m_estacaoNfce->path(), &erro);
        g_modo = Explorador::Modo::Ecf;
        if (!ok) {
            m_estacaoNfce.reset();
            QTest::qFail(qPrintable(erro), __FILE__, __LINE__);
            return false;
        }
        g_estacaoNfce = m_estacaoNfce->path();
        return true;
    }

    // One sequence: no broken invariant, or its seed, steps and shrunk form in the failure.
    static QString relato(const QString &titulo, const QList<Acao> &acoes, const Resultado &r)
    {
        return QStringLiteral("%1\npassos: %2\nquebras:\n  %3\n%4")
            .arg(titulo, textoDe(acoes), r.quebras.join(QStringLiteral("\n  ")), r.registro.right(3000));
    }

private slots:
    void initTestCase() { TestSupport::useTestLockFolder(); }

    // The catalogue: a sequence reads back from its text, the same seed gives the same sequence,
    // and every generated sequence keeps its preconditions.
    void geradorReproduz()
    {
        for (quint64 semente : {1ULL, 2ULL, 77ULL, 123456789ULL}) {
            const QList<Acao> a = Explorador::gera(semente, 40);
            QCOMPARE(Explorador::gera(semente, 40), a);
            QCOMPARE(Explorador::leSequencia(textoDe(a)).value_or(QList<Acao>()), a);
            QCOMPARE(Explorador::validos(a), a);
        }
        QVERIFY(Explorador::gera(1, 40) != Explorador::gera(2, 40));
        QVERIFY(!Explorador::leSequencia(QStringLiteral("abre; bipa 9")));
        QVERIFY(!Explorador::leSequencia(QStringLiteral("abre; voa")));
    }

    // The note station's catalogue: no printer refusals, drawer entries or coupon cancelling.
    void geradorNfce()
    {
        using Explorador::Modo;
        for (quint64 semente : {1ULL, 5ULL, 99ULL}) {
            const QList<Acao> a = Explorador::gera(semente, 60, 4, 2, Modo::Nfce);
            QCOMPARE(Explorador::validos(a, Modo::Nfce), a);
            Explorador::Modelo m;
            m.modo = Modo::Nfce;
            for (const Acao &x : a) {
                QVERIFY2(!x.falhaImpressora && x.tipo != Tipo::Suprimento && x.tipo != Tipo::Sangria
                             && x.tipo != Tipo::Cancela,
                         qPrintable(x.texto()));
                // A kill on the note station's item road falls at its end; on a close at its points,
                // those of a DAV's finish only where the sale came from one, or in its note's send
                // (the only points of a send of the notes left).
                const bool peloItem = x.tipo == Tipo::Bipa || x.tipo == Tipo::DavVenda;
                const bool noEnvio = Explorador::pontosDoEnvioNfce().contains(x.mata);
                QVERIFY2(x.mata.isEmpty() || (peloItem && x.mata == "fim do item")
                             || (x.tipo == Tipo::EnviaPendentes && noEnvio)
                             || (!peloItem && x.tipo != Tipo::EnviaPendentes
                                 && (Explorador::pontosDoFechamentoNfce().contains(x.mata) || noEnvio
                                     || Explorador::pontosDaDavEDoCredito(m, x.tipo).contains(x.mata))),
                         qPrintable(x.texto()));
                m.aplica(x);
            }
        }
        // A peer's failure only on a card tender, and none on the note station's own terminal.
        QVERIFY(!Explorador::leSequencia(QStringLiteral("abre; bipa 1 ~tef-recusa")));
        QVERIFY(!Explorador::leSequencia(QStringLiteral("abre; bipa 1; dinheiro ~tef-recusa")));
        QVERIFY(!Explorador::leSequencia(QStringLiteral("abre; bipa 1; cartao ~voa")));
        QCOMPARE(Explorador::validos(*Explorador::leSequencia(QStringLiteral("abre; bipa 1; cartao ~tef-recusa")),
                                     Modo::Nfce)
                     .size(),
                 2);
        QVERIFY(Explorador::validos(*Explorador::leSequencia(QStringLiteral("suprimento; abre; bipa 1 ~impressora")),
                                    Modo::Nfce)
                    .size()
                == 1);
    }

    // The other card roads in the catalogue: the MF-e's POS only on its station, which takes no
    // TEF or typed card; each peer's failure only on the tender that meets that peer.
    void geradorMfe()
    {
        using Explorador::Modo;
        for (quint64 semente : {3ULL, 8ULL, 41ULL}) {
            const QList<Acao> a = Explorador::gera(semente, 60, 6, 2, Modo::Mfe);
            QCOMPARE(Explorador::gera(semente, 60, 6, 2, Modo::Mfe), a);
            QCOMPARE(Explorador::validos(a, Modo::Mfe), a);
            QCOMPARE(Explorador::leSequencia(textoDe(a)).value_or(QList<Acao>()), a);
            for (const Acao &x : a) {
                QVERIFY2(!Explorador::levaCartao(x.tipo) && x.tipo != Tipo::TefApi && x.tipo != Tipo::TefApiDividido
                             && x.tipo != Tipo::Pos,
                         qPrintable(x.texto()));
                QVERIFY2(x.falhaPar.isEmpty() || Explorador::falhasDe(x.tipo).contains(x.falhaPar)
                             || Explorador::falhaDeSaldo(x.tipo, x.falhaPar),
                         qPrintable(x.texto()));
            }
        }
        struct Caso {
            const char *passos;
            Modo modo;
            int validos; // -1: the text does not read
        };
        for (const Caso &c :
             {Caso{"abre; bipa 1; posmfe ~tef-recusa", Modo::Mfe, -1},
              Caso{"abre; bipa 1; cartao ~mfe-status-erro", Modo::Ecf, -1},
              Caso{"abre; bipa 1; tefapi ~mfe-envio-erro", Modo::Ecf, -1},
              Caso{"abre; bipa 1; esc-posmfe ~mfe-fiscal-erro", Modo::Mfe, -1},
              Caso{"abre; bipa 1; posmfe ~mfe-status-silencio", Modo::Ecf, 2},
              Caso{"abre; bipa 1; cartao; tefapi; pos", Modo::Mfe, 2},
              Caso{"abre; bipa 1; tefapi ~tefapi-recusa; bipa 2; pos", Modo::Nfce, 3},
              Caso{"abre; bipa 1; posmfe-dividido ~mfe-fiscal-silencio; bipa 2; esc-posmfe", Modo::Mfe, 5}}) {
            const std::optional<QList<Acao>> l = Explorador::leSequencia(QLatin1String(c.passos));
            QCOMPARE(l.has_value(), c.validos >= 0);
            if (l)
                QCOMPARE(int(Explorador::validos(*l, c.modo).size()), c.validos);
        }
    }

    // Sequences kept by name: the roads beside the walked ones that once broke, shrunk.
    void sequencias_data()
    {
        QTest::addColumn<QString>("passos");
        QTest::newRow("dinheiro e cartão na mesma venda")
            << QStringLiteral("abre; bipa 1; bipa 2; dividido; bipa 3; cartao");
        QTest::newRow("troco depois de Esc no pagamento")
            << QStringLiteral("abre; bipa 2; esc-pagamento; esc-condicao; troco; sai; sangria; suprimento");
        QTest::newRow("impressora recusa o item") << QStringLiteral("abre; bipa 1 ~impressora; bipa 3; dinheiro");
        QTest::newRow("morte com o cupom impresso")
            << QStringLiteral("abre; bipa 1; cartao !cupom impresso; abre; bipa 2; dinheiro");
        QTest::newRow("morte depois da gravação")
            << QStringLiteral("abre; bipa 2; dividido !gravada; abre; bipa 1; cartao");
        QTest::newRow("suprimento depois da venda cancelada no início")
            << QStringLiteral("abre; bipa 1; dinheiro !cupom subtotalizado; suprimento; sangria");
        QTest::newRow("crediário ao cliente da loja")
            << QStringLiteral("abre; bipa 2; bipa 3; crediario; bipa 1; dinheiro");
        QTest::newRow("cupom em dinheiro cancelado")
            << QStringLiteral("abre; bipa 1; troco; sai; cancela; abre; bipa 2; dinheiro");
        // The cancelled coupon's row kept the change its sale handed back.
        QTest::newRow("cupom com troco cancelado, Caixas e extrato")
            << QStringLiteral("abre; bipa 1; troco; sai; cancela; extrato");
        QTest::newRow("cupom no crediário cancelado") << QStringLiteral("abre; bipa 3; crediario; sai; cancela");
        QTest::newRow("cupom no cartão cancelado") << QStringLiteral("abre; bipa 2; dividido; sai; cancela");
        QTest::newRow("suprimento depois da morte com o cartão gravado")
            << QStringLiteral("abre; bipa 2; cartao !gravada; suprimento");
        QTest::newRow("morte no item") << QStringLiteral("abre; bipa 1; bipa 2 !item vendido; abre; bipa 3; troco");
        QTest::newRow("extrato e redução Z depois de troco, suprimento e sangria")
            << QStringLiteral("abre; bipa 1; troco; sai; suprimento; sangria; extrato; reducao-z; extrato");
        QTest::newRow("redução Z de um dia só de cupom cancelado")
            << QStringLiteral("abre; bipa 2; bipa 3 !item vendido; reducao-z; extrato");
        QTest::newRow("crediário recebido em parte e inteiro, extrato")
            << QStringLiteral("abre; bipa 2; crediario; sai; baixa-parcial; baixa-total; baixa-parcial; extrato");
        // The other tenders.
        QTest::newRow("cheque e cartão, o cliente pedido pelo cheque")
            << QStringLiteral("abre; bipa 1; bipa 3; cheque; bipa 2; cheque");
        QTest::newRow("cupom com cheque cancelado") << QStringLiteral("abre; bipa 2; cheque; sai; cancela");
        QTest::newRow("morte com o cheque gravado")
            << QStringLiteral("abre; bipa 2; cheque !gravada; abre; bipa 1; cheque");
        // The TEF host refusing (told to the cashier, charged again) and its receipt not printed.
        QTest::newRow("cartão negado e cobrado outra vez")
            << QStringLiteral("abre; bipa 1; cartao ~tef-recusa; bipa 2; dividido ~tef-recusa; bipa 3; dinheiro");
        QTest::newRow("comprovante do cartão não impresso")
            << QStringLiteral("abre; bipa 2; dividido ~tef-impressao; bipa 1; cartao");
        QTest::newRow("cheque com o cartão negado, cupom cancelado")
            << QStringLiteral("abre; bipa 3; cheque ~tef-recusa; sai; cancela");
        QTest::newRow("início depois do cupom no cartão cancelado")
            << QStringLiteral("abre; bipa 2; cartao; sai; cancela; abre; bipa 3 !item gravado; abre; bipa 1; dinheiro");
        QTest::newRow("morte com o comprovante por imprimir") << QStringLiteral(
            "abre; bipa 1; cartao ~tef-impressao !cupom impresso; abre; bipa 2; cheque !cartoes confirmados; "
            "abre; bipa 3; troco");
        // The DAV and the return for credit.
        QTest::newRow("DAV vendido, cupom cancelado, o DAV vendido de novo")
            << QStringLiteral("dav 2; abre; esc-dav; dav-venda; dinheiro; sai; cancela; abre; dav-venda; cartao");
        QTest::newRow("DAV deixado com Esc no editor, outro vendido")
            << QStringLiteral("esc-dav-editor; dav 2; abre; dav-venda; dinheiro");
        QTest::newRow("DAV no crediário e no crédito da troca")
            << QStringLiteral("dav 1; dav 3; abre; dav-venda; crediario; troca; dav-venda; credito; sai; extrato");
        QTest::newRow("troca cancelada leva o crédito") << QStringLiteral("abre; troca; sai; cancela; extrato");
        QTest::newRow("troca de uma peça comprada pelo cliente")
            << QStringLiteral("abre; bipa 2; crediario; troca; sai; extrato");
        QTest::newRow("calças de uma compra com cashback voltam pelo que a cliente pagou")
            << QStringLiteral("abre; bipa 2; cashback; troca; sai; extrato");
        QTest::newRow("crédito gasto, cupom cancelado, o crédito gasto de novo")
            << QStringLiteral("abre; troca; bipa 1; credito; sai; cancela; abre; bipa 3; esc-credito; credito");
        QTest::newRow("crédito gasto em parte, outra troca, o cupom do crédito cancelado") << QStringLiteral(
            "abre; troca; bipa 1; credito; sai; extrato; abre; troca; bipa 3; bipa 2; credito; sai; cancela; extrato");
        QTest::newRow("crédito marcado e deixado, a venda em dinheiro")
            << QStringLiteral("abre; troca; bipa 1; esc-credito; dinheiro; sai; extrato");
        QTest::newRow("devolução outra vez na venda do cliente já dito")
            << QStringLiteral("abre; bipa 1; esc-devolucao; esc-devolucao; crediario");
        QTest::newRow("Esc na devolução e nos créditos")
            << QStringLiteral("abre; troca; bipa 2; esc-devolucao; esc-credito; dividido");
        QTest::newRow("morte no item do DAV")
            << QStringLiteral("dav 2; dav 1; abre; dav-venda !item vendido; abre; dav-venda; dinheiro");
        QTest::newRow("morte na troca impressa e na gravada")
            << QStringLiteral("abre; troca !cupom impresso; abre; troca !gravada; abre; bipa 1; troco");
        QTest::newRow("morte com o crédito antes do commit")
            << QStringLiteral("abre; troca; bipa 1; credito !antes do commit; abre; bipa 2; dinheiro; sai; extrato");
        // PIX and cashback.
        QTest::newRow("PIX inteiro, PIX com cartão, cashback resgatado")
            << QStringLiteral("abre; bipa 1; pix; bipa 2; pix-dividido; bipa 3; cashback");
        QTest::newRow("cobrança PIX recusada e pedida outra vez, com o cartão já cobrado")
            << QStringLiteral("abre; bipa 1; pix ~pix-falha; bipa 2; pix-dividido ~pix-falha");
        QTest::newRow("PIX não pago, recebido em dinheiro")
            << QStringLiteral("abre; bipa 3; pix ~pix-aguarda; bipa 1; pix");
        QTest::newRow("cashback recusado pela plataforma: o caixa sabe o valor devido")
            << QStringLiteral("abre; bipa 3; cashback ~cashback-falha");
        QTest::newRow("resgate devido à plataforma fica retido nas vendas seguintes")
            << QStringLiteral("abre; bipa 3; cashback ~cashback-falha; bipa 1; cashback; bipa 2; cashback");
        QTest::newRow("resposta do cashback perdida, lançado uma vez")
            << QStringLiteral("abre; bipa 1; cashback ~cashback-perde; bipa 2; cashback");
        QTest::newRow("cliente já dita na devolução: o saldo oferecido ao abrir, resgatado pelo botão")
            << QStringLiteral("abre; bipa 1; esc-devolucao; cashback");
        QTest::newRow("cupom do PIX cancelado: o caixa sabe qual cobrança devolver")
            << QStringLiteral("abre; bipa 2; pix; sai; cancela; abre; bipa 1; dinheiro");
        QTest::newRow("cupons do PIX e do cashback cancelados") << QStringLiteral(
            "abre; bipa 2; pix; sai; cancela; abre; bipa 1; cashback; sai; cancela; abre; bipa 3; cashback");
        QTest::newRow("morte com o PIX pago antes da gravação") << QStringLiteral(
            "abre; bipa 1; pix !cupom subtotalizado; abre; bipa 2; pix-dividido !cupom impresso; abre; "
            "bipa 3; dinheiro");
        QTest::newRow("morte com o resgate antes do commit e gravado")
            << QStringLiteral("abre; bipa 2; cashback !antes do commit; abre; bipa 1; cashback !gravada; abre; bipa 3; "
                              "cashback");
    }
    void sequencias()
    {
        if (g_modo == Explorador::Modo::Ecf && !estacao())
            return;
        QFETCH(QString, passos);
        const std::optional<QList<Acao>> acoes = Explorador::leSequencia(passos);
        QVERIFY(acoes);
        QCOMPARE(Explorador::validos(*acoes, g_modo), *acoes);
        const Resultado r = executa(*acoes);
        QStringList explicadas;
        if (quebrasNovas(r.quebras, &explicadas).isEmpty() && !explicadas.isEmpty())
            QEXPECT_FAIL("", qPrintable(explicadas.first()), Abort);
        std::fprintf(stderr, "%s: %d passos, %d morte(s), %d quebra(s)\n", QTest::currentDataTag(), r.passos, r.mortes,
                     int(r.quebras.size()));
        QVERIFY2(r.quebras.isEmpty(), qPrintable(relato(QString::fromLatin1(QTest::currentDataTag()), *acoes, r)));
    }

    // The same on the electronic-note station, beside the authority.
    void sequenciasNfce_data()
    {
        QTest::addColumn<QString>("passos");
        QTest::newRow("nfce: dinheiro, troco e cartão")
            << QStringLiteral("abre; bipa 1; dinheiro; bipa 2; troco; bipa 3; cartao");
        QTest::newRow("nfce: dividido e crediário")
            << QStringLiteral("abre; bipa 1; bipa 2; dividido; bipa 3; crediario");
        QTest::newRow("nfce: Esc na condição e no pagamento")
            << QStringLiteral("abre; bipa 2; esc-condicao; esc-pagamento; dinheiro; sai");
        QTest::newRow("nfce: morte com a venda gravada")
            << QStringLiteral("abre; bipa 1; dinheiro !gravada; abre; bipa 2; cartao");
        QTest::newRow("nfce: morte antes do commit")
            << QStringLiteral("abre; bipa 1; cartao !antes do commit; abre; bipa 3; dinheiro");
        QTest::newRow("nfce: morte no fim da venda")
            << QStringLiteral("abre; bipa 2; dividido !fim; abre; bipa 1; troco");
        QTest::newRow("nfce: cheque e cartão") << QStringLiteral("abre; bipa 1; bipa 3; cheque; bipa 2; dinheiro");
        QTest::newRow("nfce: morte com o cheque gravado")
            << QStringLiteral("abre; bipa 2; cheque !gravada; abre; bipa 1; cheque");
        QTest::newRow("nfce: morte depois do item")
            << QStringLiteral("abre; bipa 1; bipa 2 !fim do item; abre; bipa 3; dinheiro");
        QTest::newRow("nfce: PIX, PIX com cartão, cashback, PIX não pago") << QStringLiteral(
            "abre; bipa 1; pix; bipa 2; pix-dividido ~pix-falha; bipa 3; cashback; bipa 1; pix ~pix-aguarda");
        QTest::newRow("nfce: resgate recusado e devido, outro resgatado") << QStringLiteral(
            "abre; bipa 1; cashback ~cashback-falha; bipa 2; cashback ~cashback-perde; bipa 3; cashback");
        QTest::newRow("nfce: cliente já dita na devolução: o saldo oferecido ao abrir, resgatado pelo botão")
            << QStringLiteral("abre; bipa 1; esc-devolucao; cashback");
        QTest::newRow("nfce: mortes com o PIX pago e com o resgate") << QStringLiteral(
            "abre; bipa 1; pix !antes do commit; abre; bipa 2; cashback !antes do commit; abre; bipa 3; "
            "cashback !gravada; abre; bipa 1; pix");
    }
    void sequenciasNfce()
    {
        if (!estacaoNfce())
            return;
        g_modo = Explorador::Modo::Nfce;
        sequencias();
        g_modo = Explorador::Modo::Ecf;
    }

    // The authority failing at each kind of request on the note station, the notes left unsent
    // sent again from the main frame's console, and kills while a note is out.
    void sequenciasAutoridade_data()
    {
        QTest::addColumn<QString>("passos");
        QTest::newRow("autoridade parada no envio, nota enviada depois")
            << QStringLiteral("autoridade ~sefaz-falha-autoriza; abre; bipa 1; dinheiro; sai; envia-pendentes");
        QTest::newRow("autoridade calada no envio: contingência, enviada depois")
            << QStringLiteral("autoridade ~sefaz-silencia-autoriza; abre; bipa 1; dinheiro; sai; envia-pendentes");
        QTest::newRow("autoridade autoriza e perde a resposta")
            << QStringLiteral("autoridade ~sefaz-perde-autoriza; abre; bipa 2; cartao; sai; envia-pendentes; abre; "
                              "bipa 1; dinheiro");
        QTest::newRow("consulta e status parados, consulta calada")
            << QStringLiteral("autoridade ~sefaz-falha-consulta; autoridade ~sefaz-falha-status; abre; bipa 1; "
                              "dinheiro; sai; autoridade ~sefaz-silencia-consulta; abre; bipa 3; troco");
        QTest::newRow("morte com a nota por enviar e com a resposta na mão")
            << QStringLiteral("abre; bipa 1; dinheiro !nota por enviar; abre; bipa 2; dinheiro !nota enviada; "
                              "envia-pendentes; abre; bipa 3; dinheiro");
        // The next sale's note authorised and printed, the console asked about the key the silent
        // send left and met the silent consult: it stayed open with that occurrence.
        QTest::newRow("nota autorizada depois da calada, a chave pendente sem resposta")
            << QStringLiteral("autoridade ~sefaz-silencia-consulta; autoridade ~sefaz-silencia-autoriza; abre; bipa 1; "
                              "dinheiro; bipa 3; dinheiro");
        // The key whose answer was lost is cancelled by substitution once its substitute stands,
        // that event's answer lost too: registered again (a duplicate) at the next send. The number
        // a silent send left is voided once the authority says it never came; the voiding refused,
        // it is voided at the next note. Nothing stays out after.
        QTest::newRow("cancelamento por substituição sem resposta, inutilização recusada, feitos depois")
            << QStringLiteral("autoridade ~sefaz-perde-autoriza; abre; bipa 2; cartao; sai; autoridade ~sefaz-perde-evento; "
                              "envia-pendentes; autoridade ~sefaz-silencia-autoriza; abre; bipa 1; dinheiro; sai; "
                              "autoridade ~sefaz-falha-inutiliza; envia-pendentes; abre; bipa 3; dinheiro; sai; "
                              "envia-pendentes");
        // The contingency note the authority took with its answer lost is out, not missing; sent
        // again it meets the silent consult (the console left waiting with no active window), then
        // it is settled.
        // The authority stopped at the next sale's note and silent at the consult of the key an
        // earlier silent send left: the console stayed with its occurrences and no active window.
        QTest::newRow("autoridade parada na nota seguinte, a chave pendente sem resposta")
            << QStringLiteral("autoridade ~sefaz-silencia-autoriza; abre; bipa 1; dinheiro; sai; autoridade "
                              "~sefaz-silencia-consulta; autoridade ~sefaz-falha-autoriza; abre; bipa 3; dividido");
        QTest::newRow("nota em contingência autorizada sem resposta, a consulta calada, acertada depois")
            << QStringLiteral("autoridade ~sefaz-silencia-autoriza; abre; bipa 1; dinheiro; sai; autoridade "
                              "~sefaz-perde-autoriza; envia-pendentes; autoridade ~sefaz-silencia-consulta; "
                              "envia-pendentes; envia-pendentes");
    }
    void sequenciasAutoridade()
    {
        if (!estacaoNfce())
            return;
        g_modo = Explorador::Modo::Nfce;
        sequencias();
        g_modo = Explorador::Modo::Ecf;
    }

    // Kills inside the DAV's finish and the store credit's records, then the next start.
    void sequenciasMortes_data()
    {
        QTest::addColumn<QString>("passos");
        QTest::newRow("morte no fim do DAV, antes e depois do commit")
            << QStringLiteral("dav 2; dav 1; dav 3; abre; dav-venda !dav antes do commit; abre; dav-venda !dav "
                              "finalizado; abre; dav-venda; dinheiro; sai; extrato");
        // The hold of a sale that died before its coupon closed kept the credit from the next sale
        // ("Crédito 1 já foi utilizado em outro caixa!") until it ran out.
        QTest::newRow("crédito da venda morta depois da reserva gasto na seguinte")
            << QStringLiteral("abre; troca; bipa 1; credito !credito reservado; abre; troca; bipa 2; credito");
        QTest::newRow("morte no crédito do troco e no abatido")
            << QStringLiteral("abre; troca !credito do troco; abre; troca; bipa 1; credito !credito abatido; abre; "
                              "troca; bipa 3; credito; sai; extrato");
    }
    void sequenciasMortes() { sequencias(); }

    // The books' actions on the electronic-note station, with kills in the DAV's finish and the credit's records.
    void sequenciasNfceLivros_data()
    {
        QTest::addColumn<QString>("passos");
        QTest::newRow("nfce: crediário recebido em parte e inteiro, extrato")
            << QStringLiteral("abre; bipa 2; crediario; sai; baixa-parcial; baixa-total; baixa-parcial; extrato");
        QTest::newRow("nfce: DAV deixado com Esc, vendido, morte no seu fechamento")
            << QStringLiteral("dav 1; dav 2; dav 3; esc-dav-editor; abre; esc-dav; dav-venda !fim do item; abre; "
                              "dav-venda; dinheiro !dav fechado; abre; dav-venda; cartao; sai; extrato");
        // The note of a sale the returned goods paid whole had an empty payment group, and the
        // credit's payment no type: the authority refused both by its schema.
        QTest::newRow("nfce: troca paga pelas peças devolvidas, o crédito gasto")
            << QStringLiteral("abre; troca; bipa 1; esc-credito; esc-devolucao; credito; troca; sai; extrato");
        // The customer typed at the credit's Esc stays with the sale: the cheque asks for none.
        QTest::newRow("nfce: cheque numa venda que já sabe o cliente")
            << QStringLiteral("abre; troca; bipa 2; esc-credito; bipa 1; cheque");
        QTest::newRow("nfce: mortes no crédito do troco, no abatido e no reservado")
            << QStringLiteral("abre; troca !credito do troco; abre; troca; bipa 1; credito !credito abatido; abre; "
                              "troca; bipa 3; credito !credito reservado; abre; troca; bipa 2; credito; sai; extrato");
    }
    void sequenciasNfceLivros()
    {
        if (!estacaoNfce())
            return;
        g_modo = Explorador::Modo::Nfce;
        sequencias();
        g_modo = Explorador::Modo::Ecf;
    }

    // The budget: seeded sequences; a broken one is shrunk and printed as a row to keep.
    void orcamento()
    {
        if (g_modo == Explorador::Modo::Ecf && !estacao())
            return;
        int sequencias = inteiroDoAmbiente("PDV_EXPLORADOR_SEQUENCIAS", 4);
        // The MF-e station walks the POS roads only (its integrator's silences are waited out): a
        // sixth of the budget unless told.
        if (g_modo == Explorador::Modo::Mfe)
            sequencias = inteiroDoAmbiente("PDV_EXPLORADOR_SEQUENCIAS_MFE", qMax(1, sequencias / 6));
        const int primeira = inteiroDoAmbiente("PDV_EXPLORADOR_SEMENTE", 1);
        const int passos = inteiroDoAmbiente("PDV_EXPLORADOR_PASSOS", 24);
        int totalPassos = 0, mortes = 0, conhecidas = 0;
        QStringList quebradas;
        // PDV_EXPLORADOR_ROTEIRO replays one sequence given as text instead of the seeds.
        const std::optional<QList<Acao>> dado = Explorador::leSequencia(qEnvironmentVariable("PDV_EXPLORADOR_ROTEIRO"));
        const bool porTexto = dado && !dado->isEmpty();
        if (porTexto && Explorador::validos(*dado, g_modo) != *dado)
            QFAIL(qPrintable(QStringLiteral("o roteiro dado faz o que a tela não deixa: ") + textoDe(*dado)
                             + QStringLiteral("\nválido: ") + textoDe(Explorador::validos(*dado, g_modo))));
        for (int s = primeira; s < primeira + (porTexto ? 1 : sequencias); ++s) {
            const QList<Acao> acoes = porTexto ? *dado : Explorador::gera(quint64(s), passos, 12, 10, g_modo);
            const Resultado r = executa(acoes);
            totalPassos += r.passos;
            mortes += r.mortes;
            QStringList explicadas;
            const QStringList novas = quebrasNovas(r.quebras, &explicadas);
            conhecidas += int(explicadas.size());
            for (const QString &q : std::as_const(explicadas))
                std::fprintf(stderr, "semente %d: quebra conhecida, %s\n", s, qPrintable(q));
            std::fprintf(stderr, "semente %d: %d passos, %d morte(s), %d quebra(s)\n", s, r.passos, r.mortes,
                         int(novas.size()));
            if (novas.isEmpty())
                continue;
            std::fprintf(stderr, "%s\n", qPrintable(relato(QStringLiteral("semente %1").arg(s), acoes, r)));
            const QList<Acao> menor = qEnvironmentVariableIsSet("PDV_EXPLORADOR_SEM_ENCOLHER") ? acoes : encolhe(acoes);
            const Resultado rm = executa(menor);
            quebradas << QStringLiteral(
                             "semente %1 encolhida: QTest::newRow(\"...\") << QStringLiteral(\"%2\");  // %3")
                             .arg(s)
                             .arg(textoDe(menor), rm.quebras.value(0, r.quebras.value(0)));
        }
        std::fprintf(stderr, "explorador: %d sequência(s), %d passo(s), %d morte(s), %d quebra(s), %d conhecida(s)\n",
                     porTexto ? 1 : sequencias, totalPassos, mortes, int(quebradas.size()), conhecidas);
        QVERIFY2(quebradas.isEmpty(), qPrintable(quebradas.join(QLatin1Char('\n'))));
    }

    // The budget on the electronic-note station.
    void orcamentoNfce()
    {
        if (!estacaoNfce())
            return;
        g_modo = Explorador::Modo::Nfce;
        orcamento();
        g_modo = Explorador::Modo::Ecf;
    }

    // The other card roads on the printer station: the TEF API, its host refusing, and a card
    // typed as taken on the shop's own terminal; alone, split with cash, beside a TEF card.
    void outrasRedes_data()
    {
        QTest::addColumn<QString>("passos");
        QTest::newRow("TEF API e maquininha, sozinhos e com dinheiro")
            << QStringLiteral("abre; bipa 1; tefapi; bipa 2; tefapi-dividido; bipa 3; pos; bipa 1; cartao");
        QTest::newRow("TEF API negada e cobrada outra vez, cupom cancelado")
            << QStringLiteral("abre; bipa 2; tefapi ~tefapi-recusa; sai; cancela; abre; bipa 1; tefapi-dividido");
        QTest::newRow("cupom da maquininha cancelado") << QStringLiteral("abre; bipa 3; pos; sai; cancela");
        // The TEF API prints its own receipt: its coupon stayed the printer's last document, and
        // the cancel, counting a receipt after it, refused it as not the last.
        QTest::newRow("cupom da TEF API cancelado depois de um cartão TEF")
            << QStringLiteral("abre; bipa 1; cartao; bipa 2; tefapi; sai; cancela");
        // The cancel gave the TEF API's card to the station's classic client, which never held it:
        // the customer stayed charged, told only until the till started again.
        QTest::newRow("cupom da TEF API cancelado, o cartão devolvido pela TEF API")
            << QStringLiteral("abre; bipa 1; cartao; troca; bipa 1; bipa 1 ~impressora; esc-devolucao; tefapi "
                              "~tefapi-recusa; sai; cancela; abre; bipa 1; dinheiro !gravada; abre; bipa 3; dinheiro");
        QTest::newRow("morte com o cartão da maquininha")
            << QStringLiteral("abre; bipa 2; pos !cupom impresso; abre; bipa 1; pos !gravada; abre; bipa 3; pos; sai; "
                              "cancela");
        QTest::newRow("morte com a TEF API por confirmar") << QStringLiteral(
            "abre; bipa 1; tefapi !cupom impresso; abre; bipa 2; tefapi-dividido !gravada; abre; bipa 3; tefapi "
            "!cartoes confirmados; abre; bipa 1; dinheiro");
    }
    void outrasRedes() { sequencias(); }

    // The gift card on the printer station: alone and split with cash, the cloud failing the
    // balance, a card short of balance, the post's answer lost, the coupon cancelled, kills with
    // its hold committed and its use posted, then the next start.
    void presente_data()
    {
        QTest::addColumn<QString>("passos");
        QTest::newRow("cartão presente sozinho e com dinheiro")
            << QStringLiteral("abre; bipa 1; presente; bipa 2; presente-dividido; bipa 3; dinheiro");
        QTest::newRow("cartão presente: saldo não lido, saldo curto, resposta do lançamento perdida")
            << QStringLiteral("abre; bipa 1; presente ~presente-falha; bipa 2; presente ~presente-recusa; bipa 3; "
                              "presente-dividido ~presente-perde; bipa 1; presente");
        QTest::newRow("cupom do cartão presente cancelado")
            << QStringLiteral("abre; bipa 2; presente-dividido; sai; cancela; abre; bipa 1; presente");
        // The cancelled sale's row keeps its gift card amount: "Caixas" counted it in the balance.
        QTest::newRow("cupom do cartão presente cancelado, Caixas e extrato")
            << QStringLiteral("abre; bipa 2; presente-dividido; sai; cancela; extrato");
        QTest::newRow("morte com o cartão presente reservado e lançado")
            << QStringLiteral("abre; bipa 1; presente !presente reservado; abre; bipa 2; presente-dividido !presente "
                              "lancado; abre; bipa 3; presente !gravada; abre; bipa 1; presente");
        // The coupon said the card paid and the sale stayed stored with a use the cloud never took.
        QTest::newRow("cartão presente: lançamento recusado pela nuvem, a venda refeita")
            << QStringLiteral("abre; bipa 1; presente ~presente-lancamento-recusa; bipa 1; presente-dividido "
                              "~presente-lancamento-recusa; bipa 2; presente; sai; cancela");
        QTest::newRow("cartão presente: lançamento tomado, a resposta perdida, recusado ao reenviar")
            << QStringLiteral("abre; bipa 2; presente-dividido ~presente-lancamento-perde; bipa 3; presente");
        // The cancelled sale's cash movement kept its gift card part: "Caixas" counted it, the
        // statement did not.
        QTest::newRow("cartão presente: cupom cancelado e o extrato do caixa")
            << QStringLiteral("abre; bipa 1; presente-dividido; sai; cancela; extrato");
        QTest::newRow("cartão presente: lançamento recusado e o extrato do caixa")
            << QStringLiteral("abre; bipa 1; presente-dividido ~presente-lancamento-recusa; sai; extrato");
        QTest::newRow("cartão presente: morte com a venda gravada, o lançamento recusado no início")
            << QStringLiteral("abre; bipa 1; presente ~presente-lancamento-recusa !gravada; abre; bipa 2; dinheiro");
        // The cancel's reversal failing after the cancel is stored: the cashier told each card and
        // its amount, the reversal sent again at the next start under its key (taken once).
        QTest::newRow("cartão presente: cupom cancelado, o estorno recusado e enviado de novo no início")
            << QStringLiteral("abre; bipa 2; presente-dividido; sai; cancela ~presente-lancamento-recusa; abre; bipa 1; "
                              "dinheiro !gravada; abre; bipa 3; presente");
        QTest::newRow("cartão presente: cupom cancelado, a resposta do estorno perdida")
            << QStringLiteral("abre; bipa 1; presente; sai; cancela ~presente-lancamento-perde; abre; bipa 2; "
                              "presente-dividido");
        QTest::newRow("cartão presente: morte com o cancelamento gravado, o estorno recusado no início")
            << QStringLiteral("abre; bipa 2; presente-dividido; sai; cancela ~presente-lancamento-recusa !estorno "
                              "presente devido; abre; bipa 1; dinheiro");
    }
    void presente() { sequencias(); }

    // The MF-e station: the POS payment announced, paid and confirmed, alone and split with cash;
    // the integrator refusing or silent at each request, the customer paid and its answer lost,
    // Esc at the dialogs, the coupon cancelled, kills on the road, then the next start.
    void sequenciasMfe_data()
    {
        QTest::addColumn<QString>("passos");
        QTest::newRow("mfe: cartão presente sozinho e com dinheiro, morte com ele reservado")
            << QStringLiteral("abre; bipa 1; presente; bipa 2; presente-dividido !presente reservado; abre; bipa 3; "
                              "presente-dividido; bipa 1; posmfe");
        QTest::newRow("mfe: cartão presente, lançamento recusado e tomado com a resposta perdida")
            << QStringLiteral("abre; bipa 1; presente ~presente-lancamento-recusa; bipa 2; presente-dividido "
                              "~presente-lancamento-perde; bipa 3; presente");
        QTest::newRow("mfe: POS sozinho e com dinheiro")
            << QStringLiteral("abre; bipa 1; posmfe; bipa 2; posmfe-dividido; bipa 3; dinheiro");
        QTest::newRow("mfe: integrador recusa o anúncio e a situação")
            << QStringLiteral("abre; bipa 1; posmfe ~mfe-envio-erro; bipa 2; posmfe-dividido ~mfe-status-erro");
        QTest::newRow("mfe: pago no POS, a resposta perdida, Esc")
            << QStringLiteral("abre; bipa 3; esc-posmfe ~mfe-status-silencio; posmfe");
        QTest::newRow("mfe: Esc depois do pagamento no POS, outra vez, e a venda no POS")
            << QStringLiteral("abre; bipa 1; esc-posmfe; esc-posmfe ~mfe-envio-erro; posmfe-dividido");
        QTest::newRow("mfe: resposta fiscal recusada e sem resposta")
            << QStringLiteral("abre; bipa 1; posmfe ~mfe-fiscal-erro; bipa 2; posmfe-dividido ~mfe-fiscal-silencio; "
                              "bipa 3; dinheiro");
        QTest::newRow("mfe: cupom do POS cancelado")
            << QStringLiteral("abre; bipa 2; posmfe-dividido; sai; cancela; abre; bipa 1; posmfe");
        QTest::newRow("mfe: anúncio feito, a resposta perdida, Conectar outra vez")
            << QStringLiteral("abre; bipa 1; posmfe ~mfe-envio-perde; bipa 2; posmfe-dividido ~mfe-envio-perde");
        QTest::newRow("mfe: anúncio feito, a resposta perdida, Esc")
            << QStringLiteral("abre; bipa 3; esc-posmfe ~mfe-envio-perde; posmfe");
        QTest::newRow("mfe: anúncio sem resposta, Esc, morte com outro valor pago no POS e o início")
            << QStringLiteral("abre; bipa 3; esc-posmfe ~mfe-envio-perde; bipa 1; posmfe !pos pago; abre; bipa 2; posmfe");
        QTest::newRow("mfe: morte no diálogo do POS, anunciado, pago e por confirmar")
            << QStringLiteral("abre; bipa 1; posmfe !pos anunciado; abre; bipa 2; posmfe !pos pago; abre; bipa 3; "
                              "posmfe-dividido !pos por confirmar; abre; bipa 1; posmfe");
        QTest::newRow("mfe: morte com o POS pago, no cupom impresso e na gravada") << QStringLiteral(
            "abre; bipa 1; posmfe !cupom subtotalizado; abre; bipa 2; posmfe !cupom impresso; abre; bipa 3; "
            "posmfe-dividido !gravada; abre; bipa 1; posmfe !cartoes confirmados; abre; bipa 2; posmfe");
        // The till dies as it tells the lost answer: the start names the payment, a later start no more.
        QTest::newRow("mfe: anúncio sem resposta, morte antes do caixa ler, o início")
            << QStringLiteral("abre; bipa 1; posmfe ~mfe-envio-perde !pos sem resposta; abre; bipa 2; posmfe "
                              "!cupom impresso");
        // The condition chooser opens on the one the sale last took (A VISTA CARTAO after Esc at
        // the POS): the cashier walks back to the cash or crediário condition before paying.
        QTest::newRow("mfe: pago no POS, Esc, a venda em dinheiro com troco")
            << QStringLiteral("abre; bipa 1; esc-posmfe; troco");
        // The card paid on the terminal and given up at Esc, the sale then paid in cash: the close
        // confirmed the payment with the coupon, the customer charged twice and nothing left to name.
        QTest::newRow("mfe: pago no POS, Esc, a venda em dinheiro antes de estornar")
            << QStringLiteral("abre; bipa 1; esc-posmfe; dinheiro; bipa 2; posmfe");
        // Paid and confirmed, then Esc at "Finaliza" and at the payment: the customer's payment was
        // left with no sale and no word; the sale paid in cash, then the card taken again for the next.
        QTest::newRow("mfe: pago e confirmado, Esc no finaliza e no pagamento, dinheiro e o POS outra vez")
            << QStringLiteral("abre; bipa 1; esc-finaliza-posmfe; dinheiro; bipa 2; esc-finaliza-posmfe; posmfe");
        // The same, the sale split at the payment: the card's lines made anew for the new amount
        // dropped the payment the customer had made for the old one without a word.
        QTest::newRow("mfe: pago e confirmado, Esc no finaliza, a venda dividida com dinheiro")
            << QStringLiteral("abre; bipa 1; divide-finaliza-posmfe; bipa 2; posmfe");
        QTest::newRow("mfe: anúncio ou situação sem resposta, Esc, troco e crediário")
            << QStringLiteral("abre; bipa 1; esc-posmfe ~mfe-envio-perde; troco; bipa 2; "
                              "esc-posmfe ~mfe-status-silencio; crediario");
    }
    void sequenciasMfe()
    {
        if (!estacaoMfe())
            return;
        g_modo = Explorador::Modo::Mfe;
        sequencias();
        g_modo = Explorador::Modo::Ecf;
    }

    // The budget on the MF-e station.
    void orcamentoMfe()
    {
        if (!estacaoMfe())
            return;
        g_modo = Explorador::Modo::Mfe;
        orcamento();
        g_modo = Explorador::Modo::Ecf;
    }
};

int main(int argc, char *argv[])
{
    if (argc >= 2 && qstrcmp(argv[1], "--abertura") == 0) {
        // The first start alone: the database made, the program closed.
        int argc1 = 1;
        const int rc = vezidazozoMain(argc1, argv);
        return rc == 0 && g_falhas.isEmpty() ? 0 : 1;
    }
    if (argc >= 4 && qstrcmp(argv[1], "--sequencia") == 0) {
        g_primeira = atoi(argv[2]);
        const std::optional<QList<Acao>> acoes = Explorador::leSequencia(QString::fromUtf8(argv[3]));
        if (!acoes) {
            std::fprintf(stderr, "FALHA: sequência ilegível: %s\n", argv[3]);
            return 3;
        }
        g_acoes = *acoes;
        qputenv("PDV_EXPLORADOR_CAIXA", "sequencia");
        int argc1 = 1;
        const int rc = vezidazozoMain(argc1, argv);
        return rc == 0 && g_falhas.isEmpty() ? 0 : 1;
    }
    // A budget of sequences runs longer than a test function's default limit.
    if (qEnvironmentVariableIsEmpty("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", "7200000");
    QApplication app(argc, argv);
    TstExplorador t;
    // "-exceto f,g" as the folders' programs take it, so the printer and note stations run apart.
    PdvTest::Argumentos args(t, argc, argv);
    return QTest::qExec(&t, args.argc(), args.argv());
}

#include "tst_explorador.moc"
