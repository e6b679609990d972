// One till of the DAV races on the private server: it gets ready for one action on stored DAVs,
// writes "PRONTO", waits for a line on its input and then acts, while another copy of this
// program does the same. Arguments: the database ("host/port:path"; PDV_SYSDBA_PASSWORD gives
// the password), the till's folder, the printer serial, the action and its DAV codes:
// "venda DAV" (the DAV's lines on a counter coupon and F8; the early check before the wait),
// "vendaconferida DAV" (the same, the early check already passed when the wait ends) or
// "mescla DAV DAV..." (the DAVs merged into a new one). Writes "OK n" (the sale's MOV_COD or the
// new DAV's code) or "MSG text" for the refusal, then "ECF LIVRE" or "ECF OCUPADA" for its printer;
// exit 0 when the run went to its end.
#include <dav/davregistros.h>
#include <dav/movvendadav_rules.h>
#include <dav/movvendadavitens_rules.h>
#include <sale/vendadav.h>
#include <tests/dav/davfixture.h>
#include <tests/sale/caixateste.h>
#include <tests/support/messagerecorder.h>

#include <QtCore/QTextStream>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

// Ready, then the go of the test, which starts both tills together.
void aguardaLargada(QTextStream &out)
{
    out << "PRONTO\n";
    out.flush();
    std::string linha;
    std::getline(std::cin, linha);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 6)
        return 2;
    const QString acao = a.at(4);
    QList<int> davs;
    for (int i = 5; i < a.size(); ++i)
        davs << a.at(i).toInt();
    QTextStream out(stdout);
    MessageRecorder mensagens;
    mensagens.setDefaultReply(MessageReply::No);
    try {
        CaixaTeste caixa;
        caixa.monta(a.at(2), a.at(1), a.at(3));
        FbDatabase &db = caixa.dm->Conexao();
        Result<int> r = Failure(QString());
        if (acao == QLatin1String("mescla")) {
            DavRegistros registros(db, a.at(3));
            DavDialogosTeste dialogos;
            MovVendaDavRules regras(db, registros, ConfigDav(), QStringLiteral("2"), QString(), dialogos, nullptr);
            DavDataSets d(db, regras);
            for (int cod : davs) {
                if (!d.lista.Locate(QStringLiteral("DAV_COD"), cod))
                    throw PdvError(QStringLiteral("DAV %1 fora da lista").arg(cod));
                MovVendaDavRules::MarcaSelecao(d.lista);
            }
            aguardaLargada(out);
            r = regras.Mescla(d.lista, d.linhas, d.devolucao, 0);
        } else {
            const int dav = davs.value(0);
            const qint64 seq = TestSupport::valorSql(db,
                                                     QStringLiteral("select DAV_SEQ from DOCUMENTOAUXILIARVENDA "
                                                                    "where DAV_COD = ?"),
                                                     {dav})
                                   .toLongLong();
            const ConfigDav config;
            MovVendaDavItensRules regras(db, config, dav, seq, QStringLiteral("V"), Currency(), Currency(), a.at(3));
            regras.Carrega();
            TVendaDav venda(*caixa.dm, *caixa.venda, *caixa.itens, nullptr);
            const bool conferida = acao == QLatin1String("vendaconferida");
            Result<void> passo;
            if (conferida)
                passo = regras.VerificaVendaDav();
            aguardaLargada(out);
            if (passo && !conferida)
                passo = regras.VerificaVendaDav();
            if (passo && !regras.ConfereVenda(venda))
                passo = Failure(QStringLiteral("conferência recusada"));
            if (passo)
                passo = regras.GeraVenda(venda, {}, [](int &) { return false; });
            if (passo) {
                const int mov = venda.MOV_COD();
                if (caixa.paga() != TFimPagamento::Gravada)
                    passo = Failure(QStringLiteral("venda não gravada"));
                else
                    r = mov;
            }
            if (!passo)
                r = Failure(passo.message());
        }
        if (r)
            out << "OK " << r.value() << '\n';
        else
            out << "MSG " << r.message() << '\n';
        // What the till's printer holds now: a refused sale must leave it free.
        out << "ECF " << (caixa.ecf && caixa.ecf->Estado() == TPdvECFEstado::estLivre ? "LIVRE" : "OCUPADA") << '\n';
        for (const MessageRecorder::Shown &m : mensagens.shown())
            out << "BOX "
                << QString(m.text)
                       .replace(QLatin1Char('\r'), QLatin1Char(' '))
                       .replace(QLatin1Char('\n'), QLatin1Char(' '))
                << '\n';
        out.flush();
        return 0;
    } catch (const std::exception &e) {
        out << "FALHA " << e.what() << '\n';
        return 3;
    }
}
