// Helper of the fiscal-note close's crash test and of its two-tills run: sells product "101"
// (120.00) on fiscal-note sales, each paid 60 in cash and 60 in store credit due in 30 days, to
// customer 12345678909 with cashback posted to the stand-in kept in the folder. Arguments: the
// database (a file, or "host/port:path" with PDV_SYSDBA_PASSWORD set), the folder, the number of
// sales (1 if absent), and the fiscal document (DOCUMENTOFISCAL code) the notes are numbered in:
// given, the program's own note generator makes each sale's note, else no note is made. F8 is
// pressed again while the close asks to finish again.
// Built with the close's crash points, so it dies where PDV_MATA_EM names. Writes one "MSG text"
// line per box shown; exit 0 when every sale was stored.
#include <sale/movvendanotafiscal_fechamento.h>
#include <sale/movvendanotafiscal_rules.h>

#include <core/operacoesexternas.h>
#include <shell/notavenda.h>
#include <tests/sale/fechamentonotafiscalteste.h>
#include <tests/sale/notafiscalfixture.h>
#include <tests/sale/saldolivro.h>
#include <tests/support/fakefechamento.h>
#include <tests/support/messagerecorder.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 3)
        return 2;
    const QString pasta = a.at(2);
    const int vendas = a.size() > 3 ? a.at(3).toInt() : 1;
    const QString documento = a.size() > 4 ? a.at(4) : QString();
    QTextStream out(stdout);
    MessageRecorder mensagens;
    mensagens.setDefaultReply(MessageReply::No);
    int gravadas = 0;
    try {
        NotaFiscalFixture f;
        f.roots = std::make_unique<QTemporaryDir>(QDir(pasta).filePath(QStringLiteral("raizes-XXXXXX")));
        f.raizes();
        f.camposTexto = {QStringLiteral("PRS_PQTD"), QStringLiteral("PRS_VQTD"), QStringLiteral("PRS_LVD"),
                         QStringLiteral("PRS_UCS"),  QStringLiteral("PRS_CCCD"), QStringLiteral("PRS_PCSB")};
        f.abre(a.at(1));
        f.setting("PRS_PCSB", QStringLiteral("1"));
        SaldoLivro cashback(QDir(pasta).filePath(QStringLiteral("cashback")), OperacoesExternas::kCashback);
        FakeFechamento servicos;
        servicos.cashback = &cashback;
        if (!documento.isEmpty()) {
            // As the program's close services make it: the generator over the stored sale.
            servicos.geraNotaFiscalVenda = [&f](const TNotaFiscalVenda &n) {
                TGeraNota gerador(nullptr);
                gerador.DocFiscal = n.DocFiscal;
                PreparaNotaVenda(gerador, n);
                gerador.NotaFiscalPaulista = n.NotaFiscalPaulista;
                return gerador.GeraNotaFiscal(f.dm->Conexao());
            };
        }
        VisaoFechamentoTeste visao;
        TMovVendaNotaFiscalRules venda(*f.dm, f.servicos, f.redistribui);
        TMovVendaNotaFiscalFechamento fecha(*f.dm, venda, servicos, visao);
        PagamentoTeste pagto;
        pagto.forma = QStringLiteral("4");
        pagto.linhas = {TPagamentoLinha{1, Currency::fromDecimal(60, 0)},
                        TPagamentoLinha{4, Currency::fromDecimal(60, 0), QDate::currentDate().addDays(30)}};
        // Cash and store credit, as the payment form gives the note their kinds.
        pagto.linhas[0].MOP_NFE = QStringLiteral("01");
        pagto.linhas[1].MOP_NFE = QStringLiteral("05");
        venda.Carrega();
        // Each stored sale leaves the screen reloaded for the next.
        for (int v = 0; v < vendas; ++v) {
            if (!venda.EdtProduto(QStringLiteral("101")))
                throw PdvError(QStringLiteral("produto 101 não lançado"));
            TClientDataSet &cab = venda.CDSCadastro();
            if (cab.State() == dsBrowse)
                cab.Edit();
            cab.FieldByName(QStringLiteral("MOV_TPC"))->SetAsString(QStringLiteral("CPF"));
            cab.FieldByName(QStringLiteral("MOV_INC"))->SetAsString(SaldoLivro::kCliente);
            if (!documento.isEmpty()) {
                cab.FieldByName(QStringLiteral("DOCFISCAL"))->SetAsString(documento);
                venda.mDOF_MOD = QStringLiteral("65");
            }
            TFimPagamento fim = fecha.BtnPagamentoClick(pagto);
            for (int vez = 0; vez < 3 && fim == TFimPagamento::Erro; ++vez)
                fim = fecha.BtnPagamentoClick(pagto);
            if (fim == TFimPagamento::Gravada)
                ++gravadas;
            else
                out << "FIM " << int(fim) << '\n';
        }
    } catch (const std::exception &e) {
        out << "FALHA " << e.what() << '\n';
        return 3;
    }
    for (const MessageRecorder::Shown &m : mensagens.shown())
        out << "MSG " << QString(m.text).replace(QLatin1Char('\r'), QLatin1Char(' ')) << '\n';
    return gravadas == vendas ? 0 : 1;
}
