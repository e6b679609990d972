// A printer shop across the new year on the real program, every process on a clock of its own
// made by libfaketime from one file that the test rewrites (the program, the printer emulator in
// it, the embedded Firebird and the back office's stand-in all read it). 31 December 2026 at
// 23:57: a new station, its settings, one piece sold in cash; the clock passes midnight with the
// program open and the Z of 31 December is printed at 00:04 on 1 January. The stand-in closes that
// till and opens 1 January's; on it the till sells once, makes December's Sintegra (the month the
// screen proposes) and December's SPED ("Vendas do período") and prints its own Z. On 30 and
// 31 January the same customer buys on "3X CREDIARIO", each sale with its Z. Then a table of named
// checks over the database, the printer's tape and the two files: the Z of 31 December is its
// drawer, the tills are each day's, the December files carry December's period and version and
// list the December sale alone, and the instalments fall due the condition's days after the sale.
// Run as tst_anonovo_nfce, an electronic-note shop beside the authority's program: its NFC-e
// issuer recorded and one piece sold at 23:50 on 31 December, the note authorised; the next till
// opened after midnight and at 00:20 on 1 January the first note of the year: its key's year and
// month 2701, the series' next number, its issue time dated 1 January in the state's offset, and
// the authority's authorisation, checked by name against the database and the authority's ledger.
#include "caixateste.h"

#include <sale/movvendanotafiscal.h>
#include <shell/principal.h>

#include <core/clientdataset.h>
#include <core/currency.h>
#include <core/dm.h>
#include <core/fbdatabase.h>
#include <platform/ecf/ecfemulator.h>
#include <platform/relogio.h>
#include <tests/support/tempdatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTextEdit>

#include <csignal>
#include <cstdio>

int vezidazozoMain(int argc, char *argv[]);

using namespace CaixaTeste;

namespace {

const QString kAnoCliente = QStringLiteral("52998224725");

// The days of the walk and the moment each run starts.
const QDate kAnoDezembro(2026, 12, 31);
const QDate kAnoJaneiro(2027, 1, 1);
const QDate kAnoDia30(2027, 1, 30);
const QDate kAnoDia31(2027, 1, 31);

QString g_anoDia; // the run this process plays
bool g_anoNfce = false; // the electronic-note shop's run
const char *const kAnoSenhaPfx = "senha-da-loja";

// The shop's A1 file, made by the authority's program in the test's folder.
QString anoPfx()
{
    return QDir(QDir::tempPath()).filePath(QStringLiteral("loja/LOJA.pfx"));
}

// Stops the authority and waits for it to be gone, so the next one finds its ledger closed.
void paraAutoridadeEspera(qint64 &pid)
{
    const qint64 era = pid;
    paraAutoridade(pid);
    for (int i = 0; era > 0 && i < 100 && ::kill(pid_t(era), 0) == 0; ++i)
        QThread::msleep(100);
}

// The clock of every process started from now on, and of a running one within a second.
void anoRelogio(const QDateTime &momento)
{
    QFile f(qEnvironmentVariable("FAKETIME_TIMESTAMP_FILE"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || f.write(momento.toString(QStringLiteral("'@'yyyy-MM-dd hh:mm:ss\n")).toLatin1()) <= 0)
        falha(QStringLiteral("relógio não gravado em %1").arg(f.fileName()));
}

bool anoPrincipalLivre()
{
    return principal() && !QApplication::activeModalWidget() && modulo() && modulo()->Conexao().isAttached();
}

// The main frame reads the till the back office opened for the day.
Passo anoEntrada(const QString &nome, const QDate &dia, std::function<void()> depois = {})
{
    return {nome + QStringLiteral(": quadro principal com o caixa do dia"), anoPrincipalLivre, [nome, dia, depois] {
                if (!modulo()->CDSCaixa().Active() || modulo()->CDSCaixa().IsEmpty())
                    falha(nome + QStringLiteral(": o caixa aberto pela retaguarda não foi lido"));
                else if (const QDate d = modulo()->CDSCaixa().FieldByName(QStringLiteral("CXA_DTA"))->AsDate(); d != dia)
                    falha(nome + QStringLiteral(": caixa de %1").arg(d.toString(QStringLiteral("dd/MM/yyyy"))));
                if (depois)
                    depois();
            }};
}

Passo anoFecha(const QString &nome)
{
    return {nome + QStringLiteral(": encerra o programa"), anoPrincipalLivre, [] { principal()->close(); }};
}

QList<Passo> anoEmDinheiro()
{
    return {{QStringLiteral("o total em dinheiro, F8"), modal("FrmMovVendaPagto"), [] { tecla(Qt::Key_F8); }}};
}

// The customer on the payment screen (her open instalments told first, from the second sale on)
// takes the condition's three instalments.
QList<Passo> anoNoCrediario()
{
    return {
        {QStringLiteral("o CPF da cliente"), modal("FrmMovVendaPagto"),
         [] {
             escreve(QApplication::activeModalWidget()->findChild<QWidget *>(QStringLiteral("DBEColaborador")),
                     kAnoCliente);
             tecla(Qt::Key_Tab);
         }},
        {QStringLiteral("três parcelas no crediário, F8"),
         [] { return modal("FrmMovVendaPagto")() && parcelas().size() == 3; },
         [] {
             if (parcelas()
                 != QStringList{QStringLiteral("29,93 Crediário"), QStringLiteral("29,93 Crediário"),
                                QStringLiteral("29,94 Crediário")})
                 falha(QStringLiteral("parcelas do crediário: %1").arg(parcelas().join(QLatin1Char('|'))));
             tecla(Qt::Key_F8);
         }},
    };
}

// The masked contact fields take the digits from their start.
void anoResponsavel(QWidget *tela)
{
    for (const auto &[campo, texto] : std::initializer_list<std::pair<const char *, QString>>{
             {"EdtRespSintegra", QStringLiteral("ANA")},
             {"EdtDDDSintegra", QStringLiteral("11")},
             {"EdtFoneSintegra", QStringLiteral("55551234")}}) {
        auto *e = tela->findChild<QLineEdit *>(QLatin1String(campo));
        if (!e) {
            falha(QStringLiteral("%1 sem %2").arg(tela->objectName(), QLatin1String(campo)));
            continue;
        }
        e->setFocus();
        tecla(Qt::Key_A, Qt::ControlModifier);
        tecla(Qt::Key_Delete);
        tecla(Qt::Key_Home);
        digita(texto);
    }
}

// 1 January: the month's Sintegra as the screen proposes it (the month before), then December's
// SPED on "Vendas do período".
QList<Passo> anoArquivosDeDezembro()
{
    return {
        {QStringLiteral("Sintegra do mês anterior"), anoPrincipalLivre,
         [] { principal()->acao(QStringLiteral("MenRelSintegra"))->trigger(); }},
        {QStringLiteral("Sintegra: propõe dezembro; o responsável, F8"), modal("FrmRelSintegra"),
         [] {
             QWidget *m = QApplication::activeModalWidget();
             if (auto *mes = m->findChild<QLineEdit *>(QStringLiteral("EdtInicio")); !mes || mes->text() != QLatin1String("12/2026"))
                 falha(QStringLiteral("Sintegra propõe o mês \"%1\"").arg(mes ? mes->text() : QString()));
             anoResponsavel(m);
             tecla(Qt::Key_F8);
         }},
        {QStringLiteral("Sintegra gravado: Fecha"),
         [] { return caixasCom(QStringLiteral("Arquivo Gerado com Sucesso!")) == 1 && modal("FrmRelSintegra")(); },
         [] { QApplication::activeModalWidget()->close(); }},
        {QStringLiteral("vendas do período"), anoPrincipalLivre,
         [] { principal()->acao(QStringLiteral("MenVendasNoPeriodo"))->trigger(); }},
        {QStringLiteral("vendas do período: dezembro no layout do SPED, F8"),
         modal("FrmEcfVendasPeriodo"),
         [] {
             QWidget *t = QApplication::activeModalWidget();
             anoResponsavel(t);
             auto *inicio = t->findChild<QDateEdit *>(QStringLiteral("EdtInicio"));
             auto *fim = t->findChild<QDateEdit *>(QStringLiteral("EdtFinal"));
             auto *layout = t->findChild<QComboBox *>(QStringLiteral("CBlayout"));
             auto *email = t->findChild<QLineEdit *>(QStringLiteral("EdtEmail"));
             if (!inicio || !fim || !layout || !email) {
                 falha(QStringLiteral("Vendas do período sem período, layout ou e-mail"));
                 return;
             }
             // Both proposed as today, in January: the start first, then the end.
             inicio->setFocus();
             inicio->setDate(QDate(2026, 12, 1));
             fim->setFocus();
             fim->setDate(QDate(2026, 12, 31));
             layout->setFocus();
             layout->setCurrentIndex(1);
             escreve(email, QStringLiteral("contador@escritorio.com.br"));
             tecla(Qt::Key_F8);
         }},
        {QStringLiteral("SPED gravado: fecha Vendas do período"),
         [] {
             // Its warnings come in the occurrences list instead of the success box.
             if (modal("FrmOcorrencias")()) {
                 g_caixas << QStringLiteral("ocorrências do SPED");
                 QApplication::activeModalWidget()->close();
                 return false;
             }
             return (caixasCom(QStringLiteral("Arquivo Gerado com Sucesso!")) == 2
                     || caixasCom(QStringLiteral("ocorrências do SPED")) == 1)
                    && modal("FrmEcfVendasPeriodo")();
         },
         [] { QApplication::activeModalWidget()->close(); }},
    };
}

QList<Passo> anoRoteiro()
{
    const Passo ok{QStringLiteral("tela inicial: OK"), modal("FrmAcesso"), clica("FrmAcesso", "BtnOk")};
    QList<Passo> l{ok};
    if (g_anoDia == QLatin1String("abertura"))
        return l << anoFecha(QStringLiteral("base criada"));
    if (g_anoDia == QLatin1String("dezembro")) {
        l << anoEntrada(QStringLiteral("31 de dezembro"), kAnoDezembro,
                        [] { principal()->acao(QStringLiteral("MenCadConfigura"))->trigger(); })
          << formasDaImpressora()
          << vendaDeUmaPeca(QStringLiteral("31 de dezembro"), QStringLiteral("1"), 0, anoEmDinheiro())
          << Passo{QStringLiteral("a loja segue aberta: passa a meia-noite"), anoPrincipalLivre,
                   [] { anoRelogio(QDateTime(kAnoJaneiro, QTime(0, 4))); }}
          << Passo{QStringLiteral("1º de janeiro no relógio"),
                   [] { return Relogio::hoje() == kAnoJaneiro && anoPrincipalLivre(); }, [] {}}
          << reducaoZ(QStringLiteral("31 de dezembro depois da meia-noite"), 1)
          << anoFecha(QStringLiteral("31 de dezembro"));
        return l;
    }
    if (g_anoDia == QLatin1String("janeiro"))
        return l << anoEntrada(QStringLiteral("1º de janeiro"), kAnoJaneiro)
                 << vendaDeUmaPeca(QStringLiteral("1º de janeiro"), QStringLiteral("1"), 0, anoEmDinheiro())
                 << anoArquivosDeDezembro() << reducaoZ(QStringLiteral("1º de janeiro"), 1)
                 << anoFecha(QStringLiteral("1º de janeiro"));
    const QDate dia = g_anoDia == QLatin1String("dia30") ? kAnoDia30 : kAnoDia31;
    const QString nome = dia.toString(QStringLiteral("dd/MM"));
    // "3X CREDIARIO" stands two rows under "A VISTA".
    return l << anoEntrada(nome, dia)
             << vendaDeUmaPeca(QStringLiteral("crediário de ") + nome, QStringLiteral("2"), 2, anoNoCrediario())
             << reducaoZ(nome, 1) << anoFecha(nome);
}

// One piece of 000001 on the fiscal-note screen, cash on "A VISTA": the note sent from its
// console, the DANFCE closed, Esc leaves the sale.
QList<Passo> anoNfceDeUmaPeca(const QString &nome)
{
    return {
        {nome + QStringLiteral(": abre a venda"), [] { return anoPrincipalLivre() && !venda(); },
         [] { principal()->acao(QStringLiteral("MenMovVenda"))->trigger(); }},
        {nome + QStringLiteral(": bipa 000001"), [] { return vendaProntaParaBipar() && itensNaVenda() == 0; },
         [] { bipa(QStringLiteral("000001")); }},
        {nome + QStringLiteral(": 59,90, F8 pagamento"),
         [] { return vendaProntaParaBipar() && totalNaVenda() == QLatin1String("59,90"); }, [] { tecla(Qt::Key_F8); }},
        {nome + QStringLiteral(": A VISTA"), modal("FrmMovVendaCondicao"), [] { tecla(Qt::Key_Return); }},
        {nome + QStringLiteral(": em dinheiro, F8"), modal("FrmMovVendaPagtoNotaFiscal"),
         [nome] {
             if (parcelas() != QStringList{QStringLiteral("59,90 Dinheiro")})
                 falha(nome + QStringLiteral(": parcelas %1").arg(parcelas().join(QLatin1Char('|'))));
             tecla(Qt::Key_F8);
         }},
        {nome + QStringLiteral(": o emissor da NFC-e e F12"), modal("FrmMovVendaDocFiscalNotaFiscal"),
         [] { tecla(Qt::Key_F12); }},
        {nome + QStringLiteral(": F9 envia a nota"),
         [] {
             auto *b = qobject_cast<QPushButton *>(filho("BtnGrava"));
             return modal("FrmMovNotaFiscalNFCe")() && b && b->isEnabled();
         },
         [] { tecla(Qt::Key_F9); }},
        {nome + QStringLiteral(": fecha o DANFCE"), modal("FrmPreviewRelatorio"),
         [] { qobject_cast<QAbstractButton *>(filho("BtnFechar"))->click(); }},
        {nome + QStringLiteral(": Esc sai da venda"),
         [] {
             QWidget *m = QApplication::activeModalWidget();
             return venda() && (!m || m == venda()) && itensNaVenda() == 0;
         },
         [] { tecla(Qt::Key_Escape); }},
    };
}

QList<Passo> anoRoteiroNfce()
{
    QList<Passo> l{{QStringLiteral("tela inicial: OK"), modal("FrmAcesso"), clica("FrmAcesso", "BtnOk")}};
    if (g_anoDia == QLatin1String("abertura"))
        return l << anoFecha(QStringLiteral("base criada"));
    if (g_anoDia == QLatin1String("dezembro")) {
        l << anoEntrada(QStringLiteral("31 de dezembro"), kAnoDezembro,
                        [] { principal()->acao(QStringLiteral("MenCadDocFiscal"))->trigger(); })
          << emissor("65", "001", false, anoPfx(), QLatin1String(kAnoSenhaPfx))
          << Passo{QStringLiteral("emissor gravado: fecha Documentos fiscais"),
                   [] {
                       auto *b = qobject_cast<QPushButton *>(filho("BtnInclui"));
                       return modal("FrmCadDocFiscal")() && b && b->isEnabled();
                   },
                   [] { QApplication::activeModalWidget()->close(); }}
          << anoNfceDeUmaPeca(QStringLiteral("31 de dezembro")) << anoFecha(QStringLiteral("31 de dezembro"));
        return l;
    }
    return l << anoEntrada(QStringLiteral("1º de janeiro"), kAnoJaneiro)
             << anoNfceDeUmaPeca(QStringLiteral("1º de janeiro")) << anoFecha(QStringLiteral("1º de janeiro"));
}

void anoComeca()
{
    g_respondeSim = {QStringLiteral("Deseja sair da venda?"), QStringLiteral("Abandonar sessão do sistema?"),
                     QStringLiteral("Deseja imprimir a Redução Z")};
    // Where a note stood when a step waited too long: what its console said.
    const auto ondeEstava = [] {
        if (auto *o = janela<QTextEdit>("REOcorrencia"))
            std::fprintf(stderr, "  ocorrências: %s\n", qPrintable(o->toPlainText()));
    };
    // A busy machine (the whole suite beside it) can keep a note's console past a minute.
    CaixaTeste::comeca(g_anoNfce ? anoRoteiroNfce : anoRoteiro, ondeEstava, 150000);
}

// One named check of the walk: what it should be and what the program left.
struct AnoConferencia {
    QString nome;
    QString esperado;
    QString obtido;
};

QStringList anoLinhas(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList l;
    for (const QByteArray &b : f.readAll().split('\n'))
        if (const QString s = QString::fromLatin1(b).trimmed(); !s.isEmpty())
            l << s;
    return l;
}

// The files the shop made, found under the test's folders by their content.
QString anoArquivo(const QString &raiz, const QString &nome, const QString &primeiraLinha)
{
    QDirIterator it(raiz, {nome}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString c = it.next();
        if (const QStringList l = anoLinhas(c); !l.isEmpty() && l.first().startsWith(primeiraLinha))
            return c;
    }
    return {};
}

QList<AnoConferencia> anoConfereArquivos(const QString &raiz)
{
    QList<AnoConferencia> t;
    const QStringList sintegra = anoLinhas(anoArquivo(raiz, QStringLiteral("FISCAL.TXT"), QStringLiteral("10")));
    const QStringList r10 = sintegra.filter(QRegularExpression(QStringLiteral("^10")));
    // Record 10: the period's first and last day after the branch's fields, at column 108.
    t << AnoConferencia{QStringLiteral("Sintegra de janeiro: período de dezembro"), QStringLiteral("20261201 20261231"),
                        r10.size() == 1 ? r10.first().mid(107, 8) + QLatin1Char(' ') + r10.first().mid(115, 8)
                                        : QString::number(r10.size())};
    QStringList dias;
    for (const QString &l : sintegra.filter(QRegularExpression(QStringLiteral("^60M"))))
        dias << l.mid(3, 8);
    t << AnoConferencia{QStringLiteral("Sintegra: a redução Z de 31/12 feita em 1º/01"), QStringLiteral("20261231"),
                        dias.join(QLatin1Char(' '))};
    QStringList vendidos;
    for (const QString &l : sintegra.filter(QRegularExpression(QStringLiteral("^60D"))))
        vendidos << l.mid(3, 8) + QLatin1Char(':') + l.mid(31, 14).trimmed() + QLatin1Char(':')
                        + QString::number(l.mid(45, 13).toLongLong() / 1000);
    t << AnoConferencia{QStringLiteral("Sintegra: a venda de dezembro e só ela"), QStringLiteral("20261231:000001:1"),
                        vendidos.join(QLatin1Char(' '))};

    const QStringList sped = anoLinhas(anoArquivo(raiz, QStringLiteral("*.TXT"), QStringLiteral("|0000|")));
    const QStringList abertura = sped.isEmpty() ? QStringList() : sped.first().split(QLatin1Char('|'));
    // The layout of 2026 (the program's version by the year of the period's end), not January's.
    t << AnoConferencia{QStringLiteral("SPED de janeiro: versão e período de dezembro"),
                        QStringLiteral("020 01122026 31122026"),
                        abertura.size() > 5 ? abertura.mid(2, 1).join(QString()) + QLatin1Char(' ') + abertura.at(4)
                                                  + QLatin1Char(' ') + abertura.at(5)
                                            : QStringLiteral("sem o 0000")};
    QStringList reducoes;
    for (const QString &l : sped.filter(QRegularExpression(QStringLiteral("^\\|C405\\|")))) {
        const QStringList c = l.split(QLatin1Char('|'));
        reducoes << c.value(2) + QLatin1Char(' ') + c.value(7);
    }
    t << AnoConferencia{QStringLiteral("SPED: a redução Z de 31/12 com a venda de dezembro"),
                        QStringLiteral("31122026 59,90"), reducoes.join(QLatin1Char('|'))};
    return t;
}

QList<AnoConferencia> anoConfereBase(const QString &banco)
{
    QList<AnoConferencia> t;
    try {
        FbDatabase::prepareEmbeddedEnvironment();
        FbDatabase db;
        FbConnectParams params;
        params.database = banco;
        db.attach(params);
        FbTransaction tr(db);
        const auto texto = [&tr](const QString &sql) {
            try {
                FbStatement st(tr, sql);
                st.execute();
                const QString v = st.next() ? st.value(0).toString() : QString();
                st.close();
                return v;
            } catch (const std::exception &e) {
                return QStringLiteral("erro: ") + QString::fromUtf8(e.what());
            }
        };
        t << AnoConferencia{
            QStringLiteral("caixas: um por dia, cada um aberto e fechado pela retaguarda"),
            QStringLiteral("2026-12-31/2 2027-01-01/2 2027-01-30/2 2027-01-31/2"),
            texto(QStringLiteral("select list(CXA_DTA || '/' || CXA_STS, ' ') from (select CXA_DTA, CXA_STS from CAIXA "
                                 "order by CXA_DTA)"))};
        t << AnoConferencia{
            QStringLiteral("vendas no caixa do seu dia"), QStringLiteral("2026-12-31 2027-01-01 2027-01-30 2027-01-31"),
            texto(QStringLiteral("select list(MOV_DTE, ' ') from (select MOV_DTE from MOVIMENTO where MOV_MOT = 1 and "
                                 "MOV_DTF is not null order by MOV_DTE)"))};
        // The Z printed after midnight belongs to 31 December, issued on 1 January.
        t << AnoConferencia{
            QStringLiteral("redução Z de 31/12: movimento e emissão"), QStringLiteral("2026-12-31 2027-01-01"),
            texto(QStringLiteral("select R02_DTM || ' ' || R02_DTE from RELATORIOR02 where R02_CRZ = (select min(R02_CRZ) "
                                 "from RELATORIOR02)"))};
        t << AnoConferencia{QStringLiteral("gaveta de 31/12"), QStringLiteral("59.90"),
                            texto(QStringLiteral("select cast(cast(sum(MCX_DIN) as numeric(15, 2)) as varchar(20)) from MOVIMENTOCAIXA where "
                                                 "MCX_DTA = (select min(CXA_DTA) from CAIXA) and MCX_TIP <> 1"))};
        // Fixed-day instalments: each the condition's days after the sale, whatever the month's length.
        for (const QDate &venda : {kAnoDia30, kAnoDia31}) {
            const QString d = venda.toString(QStringLiteral("yyyy-MM-dd"));
            QStringList esperado;
            for (int dias : {30, 60, 90})
                esperado << venda.addDays(dias).toString(QStringLiteral("yyyy-MM-dd"));
            t << AnoConferencia{
                QStringLiteral("crediário de %1: vencimentos").arg(venda.toString(QStringLiteral("dd/MM"))),
                esperado.join(QLatin1Char(' ')),
                texto(QStringLiteral("select list(REC_DTV, ' ') from (select REC_DTV from RECEBER where REC_INF = '%1' "
                                     "and REC_DTE = '%2' and REC_VLR > 0 order by REC_DTV)")
                          .arg(kAnoCliente, d))};
        }
        tr.commit();
        db.detach();
    } catch (const std::exception &e) {
        falha(QStringLiteral("base: ") + QString::fromUtf8(e.what()));
    }
    return t;
}

// The Z of each movement day on the printer's tape, with its cash.
QList<AnoConferencia> anoConfereFita()
{
    const QStringList fita = EcfEmulator(TPdvECFModelo::ecfBematech, EcfEmulator::defaultFolder()).tape();
    QStringList zs;
    for (qsizetype i = fita.indexOf(QRegularExpression(QStringLiteral(".*REDUÇÃO Z.*"))); i >= 0;
         i = fita.indexOf(QRegularExpression(QStringLiteral(".*REDUÇÃO Z.*")), i + 1)) {
        const qsizetype movimento = fita.indexOf(QRegularExpression(QStringLiteral("^MOVIMENTO DO DIA: .*")), i);
        const qsizetype dinheiro = fita.indexOf(QRegularExpression(QStringLiteral("^DINHEIRO .*")), i);
        const qsizetype proxima = fita.indexOf(QRegularExpression(QStringLiteral(".*REDUÇÃO Z.*")), i + 1);
        zs << (movimento < 0 ? QStringLiteral("?") : fita.at(movimento).section(QLatin1Char(' '), -1))
                  + QLatin1Char(' ')
                  + (dinheiro < 0 || (proxima >= 0 && dinheiro > proxima) ? QStringLiteral("sem dinheiro")
                                                                          : fita.at(dinheiro).section(QLatin1Char(' '), -1));
    }
    // The credit sales of January put no cash in the drawer.
    return {{QStringLiteral("reduções Z na fita: cada dia com o dinheiro da sua gaveta"),
             QStringLiteral("31/12/2026 59,90|01/01/2027 59,90|30/01/2027 0,00|31/01/2027 0,00"),
             zs.join(QLatin1Char('|'))}};
}

// The electronic-note shop's two notes, December's and January's first, from the database (their
// keys, numbers, states and stored XML) and the authority's decisions.
QList<AnoConferencia> anoConfereNfce(const QString &banco, const QString &autoridade)
{
    struct Nota {
        QString chave, serie, numero, situacao, dhEmi;
    };
    QList<Nota> notas;
    try {
        FbDatabase::prepareEmbeddedEnvironment();
        FbDatabase db;
        FbConnectParams params;
        params.database = banco;
        db.attach(params);
        FbTransaction tr(db);
        FbStatement st(tr,
                       QStringLiteral("select NFS_CHA, NFS_SER, NFS_NRO, NFS_STS, NFE_XML from NOTAFISCAL left "
                                      "join NOTAFISCALNFE on NFE_NFS = NFS_COD where NFS_MOD = '65' order by NFS_COD"));
        st.execute();
        static const QRegularExpression dhEmi(QStringLiteral("<dhEmi>([^<]*)</dhEmi>"));
        while (st.next())
            notas << Nota{st.value(0).toString().trimmed(), st.value(1).toString().trimmed(),
                          st.value(2).toString().trimmed(), st.value(3).toString().trimmed(),
                          dhEmi.match(st.value(4).toString()).captured(1)};
        st.close();
        tr.commit();
        db.detach();
    } catch (const std::exception &e) {
        falha(QStringLiteral("base: ") + QString::fromUtf8(e.what()));
    }
    QStringList decisoes;
    {
        QFile f(autoridade + QStringLiteral("decisoes.txt"));
        if (f.open(QIODevice::ReadOnly))
            decisoes = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    const auto autorizada = [&decisoes](const Nota &n) {
        return n.chave.isEmpty() ? 0 : int(decisoes.filter(n.chave + QStringLiteral(" 100 ")).size());
    };
    const Nota dezembro = notas.value(0), janeiro = notas.value(1);
    QList<AnoConferencia> t{
        {QStringLiteral("NFC-e: uma de 31/12 e uma de 1º/01"), QStringLiteral("2"), QString::number(notas.size())},
        // State 3 is the authorised note.
        {QStringLiteral("NFC-e de 31/12: AAMM da chave, número, autorizada"), QStringLiteral("2612 1 3 1"),
         QStringLiteral("%1 %2 %3 %4")
             .arg(dezembro.chave.mid(2, 4), dezembro.numero, dezembro.situacao)
             .arg(autorizada(dezembro))},
        {QStringLiteral("primeira NFC-e de janeiro: AAMM da chave"), QStringLiteral("2701"), janeiro.chave.mid(2, 4)},
        // The series goes on across the year: the number after December's, in the note and in its key.
        {QStringLiteral("primeira NFC-e de janeiro: o número seguinte ao de dezembro na série"),
         QStringLiteral("%1 %2 %3%4")
             .arg(dezembro.serie)
             .arg(dezembro.numero.toInt() + 1)
             .arg(dezembro.chave.mid(22, 3),
                  QString::number(dezembro.numero.toInt() + 1).rightJustified(9, QLatin1Char('0'))),
         QStringLiteral("%1 %2 %3").arg(janeiro.serie, janeiro.numero, janeiro.chave.mid(22, 12))},
        {QStringLiteral("primeira NFC-e de janeiro: dhEmi de 1º/01 no fuso de SP"),
         QStringLiteral("2027-01-01 00:2 -03:00"),
         janeiro.dhEmi.left(10) + QLatin1Char(' ') + janeiro.dhEmi.mid(11, 4) + QLatin1Char(' ')
             + janeiro.dhEmi.right(6)},
        {QStringLiteral("primeira NFC-e de janeiro: autorizada pela autoridade"), QStringLiteral("3 1"),
         QStringLiteral("%1 %2").arg(janeiro.situacao).arg(autorizada(janeiro))},
    };
    return t;
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(anoComeca)

int main(int argc, char *argv[])
{
    g_anoNfce = !qEnvironmentVariableIsEmpty("PDV_ANONOVO_NFCE");
    if (argc >= 3 && qstrcmp(argv[1], "--dia") == 0) {
        g_anoDia = QString::fromLatin1(argv[2]);
        int argc1 = 1;
        const int rc = vezidazozoMain(argc1, argv);
        return rc == 0 && g_falhas.isEmpty() ? 0 : 1;
    }
    TestSupport::useTestLockFolder();
    QTemporaryDir raiz(TestSupport::tempRoot() + QStringLiteral("/anonovo-XXXXXX"));
    for (const char *r : {"data", "user", "docs", "program"}) {
        QDir().mkpath(raiz.filePath(QString::fromLatin1(r)));
        qputenv(QByteArray("PDV_") + (QByteArray(r) == "docs" ? QByteArray("DOCUMENTS") : QByteArray(r).toUpper())
                    + "_ROOT",
                QFile::encodeName(raiz.filePath(QString::fromLatin1(r))));
    }
    qputenv("PDV_SYSTEM_NAME", "vezidazozo");
    qputenv("TMPDIR", QFile::encodeName(raiz.path()));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QPA_OFFSCREEN_SCREENS", "1366x768");
    // Every process this test starts reads its clock from one file; this one keeps the machine's.
    const QString relogio = QStringLiteral("/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1");
    if (!QFile::exists(relogio)) {
        std::fprintf(stderr, "sem %s (pacote libfaketime)\n", qPrintable(relogio));
        return 1;
    }
    qputenv("LD_PRELOAD", QFile::encodeName(relogio));
    qputenv("FAKETIME_TIMESTAMP_FILE", QFile::encodeName(raiz.filePath(QStringLiteral("relogio.rc"))));
    qputenv("FAKETIME_CACHE_DURATION", "1");
    // The clock jumps at midnight; the waits of the cashier and of the engine keep the real pace.
    qputenv("FAKETIME_DONT_FAKE_MONOTONIC", "1");
    qunsetenv("FAKETIME");
    // The electronic-note station has the kits' dictionaries and the system's data beside it.
    if (g_anoNfce)
        ligaPastasDoPrograma(TestSupport::buildPath("PDV_PROGRAMA_PASTA"), raiz.filePath(QStringLiteral("program")));

    QCoreApplication app(argc, argv);
    const auto roda = [](const QString &programa, const QStringList &argumentos, int esperaMs,
                         const QByteArray &entrada = {}) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(programa, argumentos);
        if (!entrada.isEmpty()) {
            p.write(entrada);
            p.closeWriteChannel();
        }
        if (!p.waitForFinished(esperaMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            falha(QStringLiteral("%1 %2 falhou").arg(QFileInfo(programa).fileName(), argumentos.join(QLatin1Char(' '))));
    };
    const auto retaguarda = [&roda](const QStringList &argumentos) {
        roda(TestSupport::buildPath("PDV_RETAGUARDA"), argumentos, 60000);
    };
    const auto dia = [&roda](const char *nome) {
        if (g_falhas.isEmpty())
            roda(QCoreApplication::applicationFilePath(), {QStringLiteral("--dia"), QLatin1String(nome)}, 180000);
    };
    const auto abreCaixa = [&retaguarda](const QDate &d) {
        retaguarda({QStringLiteral("abre-caixa"), QStringLiteral("--data"), d.toString(QStringLiteral("dd/MM/yyyy")),
                    QStringLiteral("--funcionario"), QStringLiteral("1"), QStringLiteral("--valor"),
                    QStringLiteral("100,00")});
    };

    // 31 December, late: the station installed, its database made, the back office's files.
    anoRelogio(QDateTime(kAnoDezembro, QTime(23, 40)));
    roda(TestSupport::buildPath("PDV_INSTALA"), {QCoreApplication::applicationFilePath()}, 60000);
    dia("abertura");
    const QString exemplo = qEnvironmentVariable("PDV_RETAGUARDA_EXEMPLO") + QLatin1Char('/');
    qint64 autoridade = 0;
    if (g_anoNfce) {
        carregaLojaNfce(retaguarda, exemplo);
        // The shop's certificate made by the authority's program, dated 31 December.
        roda(TestSupport::buildPath("PDV_AUTORIDADE"), {QStringLiteral("certificado"), anoPfx()}, 60000,
             QByteArray(kAnoSenhaPfx) + '\n');
    } else {
        retaguarda({QStringLiteral("propriedades"), exemplo + QStringLiteral("propriedades.txt")});
        for (const auto &[tabela, arquivo] :
             std::initializer_list<std::pair<const char *, const char *>>{{"ESTADO", "estados.csv"},
                                                                          {"MUNICIPIO", "municipios.csv"},
                                                                          {"FILIAL", "filial.csv"},
                                                                          {"FUNCIONARIO", "funcionarios.csv"},
                                                                          {"PAUTA", "pautas.csv"},
                                                                          {"CONDICAOPAGTO", "condicoes.csv"},
                                                                          {"PAUTACONDICAO", "pautacondicoes.csv"},
                                                                          {"FORMAPAGTO", "formaspagto.csv"},
                                                                          {"NCM", "ncm.csv"},
                                                                          {"PRODUTO", "produtos.csv"},
                                                                          {"PAUTAPRODUTO", "pautaprodutos.csv"}})
            retaguarda(
                {QStringLiteral("carrega"), QString::fromLatin1(tabela), exemplo + QString::fromLatin1(arquivo)});
        retaguarda({QStringLiteral("ibpt"), exemplo + QStringLiteral("TabelaIBPTaxSP26.1.A.csv")});
        // The customer of the January credit sales, registered at the head office.
        {
            QFile csv(raiz.filePath(QStringLiteral("clientes.csv")));
            if (!csv.open(QIODevice::WriteOnly))
                falha(QStringLiteral("clientes.csv não gravado"));
            csv.write("CLI_TIP;CLI_INF;CLI_RAZ;CLI_END;CLI_NRO;CLI_BAI;CLI_CEP;CLI_MUN;CLI_PAS;CLI_ICM\n"
                      "CPF;"
                      + kAnoCliente.toLatin1() + ";MARIA DA SILVA;RUA DAS FLORES;10;CENTRO;01001000;7107;1;N\n");
            csv.close();
            retaguarda({QStringLiteral("carrega"), QStringLiteral("CLIENTE"), csv.fileName()});
        }
    }
    abreCaixa(kAnoDezembro);
    anoRelogio(QDateTime(kAnoDezembro, g_anoNfce ? QTime(23, 50) : QTime(23, 57)));
    // The authority is started on each day's clock: a program's made clock starts where the file
    // stands when it starts, and one left running need not follow a jump of the file.
    if (g_anoNfce)
        autoridade = iniciaAutoridade(TestSupport::buildPath("PDV_AUTORIDADE"));
    dia("dezembro");
    // The next day's till, after the Z.
    anoRelogio(QDateTime(kAnoJaneiro, QTime(0, 10)));
    retaguarda({QStringLiteral("fecha-caixa")});
    abreCaixa(kAnoJaneiro);
    // The electronic-note shop's first note of the year comes right after midnight.
    anoRelogio(QDateTime(kAnoJaneiro, g_anoNfce ? QTime(0, 20) : QTime(9, 0)));
    if (g_anoNfce) {
        paraAutoridadeEspera(autoridade);
        autoridade = iniciaAutoridade(TestSupport::buildPath("PDV_AUTORIDADE"));
    }
    dia("janeiro");
    for (const auto &[data, nome] : {std::pair{kAnoDia30, "dia30"}, std::pair{kAnoDia31, "dia31"}}) {
        if (g_anoNfce)
            break;
        anoRelogio(QDateTime(data, QTime(8, 0)));
        retaguarda({QStringLiteral("fecha-caixa")});
        abreCaixa(data);
        anoRelogio(QDateTime(data, QTime(10, 0)));
        dia(nome);
    }
    anoRelogio(QDateTime(kAnoDia31, QTime(20, 0)));
    retaguarda({QStringLiteral("fecha-caixa")});

    paraAutoridade(autoridade);

    QList<AnoConferencia> tabela;
    if (g_falhas.isEmpty() && g_anoNfce)
        tabela << anoConfereNfce(raiz.filePath(QStringLiteral("data/Zelto/vezidazozo/ViduRID.fdb")),
                                 raiz.filePath(QStringLiteral("data/Zelto/autoridade/")));
    else if (g_falhas.isEmpty())
        tabela << anoConfereBase(raiz.filePath(QStringLiteral("data/Zelto/vezidazozo/ViduRID.fdb")))
               << anoConfereFita() << anoConfereArquivos(raiz.path());
    for (const AnoConferencia &c : std::as_const(tabela)) {
        const bool certo = c.esperado == c.obtido;
        std::fprintf(stderr, "%s %s: %s\n", certo ? "ok   " : "FALHA", qPrintable(c.nome), qPrintable(c.obtido));
        if (!certo)
            falha(QStringLiteral("%1: esperado \"%2\", obtido \"%3\"").arg(c.nome, c.esperado, c.obtido));
    }
    if (!g_falhas.isEmpty()) {
        std::fprintf(stderr, "%d falha(s)\n", int(g_falhas.size()));
        return 1;
    }
    std::fprintf(stderr, "ano novo: tudo certo\n");
    return 0;
}
