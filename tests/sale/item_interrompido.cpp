// Helper of the item road's crash test: rings up items of MEIA SOQUETE ("12") on the world the
// test left in a folder, built with the item road's crash points. Arguments: the folder, the point
// to die at and how many items are rung up before that point is armed. Exit 0 when every item
// was stored.
#include <sale/movvenda_itens.h>
#include <sale/movvenda_rules.h>

#include <tests/sale/vendafixture.h>
#include <tests/support/messagerecorder.h>

#include <QtCore/QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4)
        return 2;
    MessageRecorder mensagens;
    mensagens.setDefaultReply(MessageReply::No);
    try {
        VendaItensFixture f;
        f.abre(args.at(1));
        TMovVendaRules venda(*f.m_dm, *f.m_estacao, f.m_servicos, f.m_visaoVenda);
        venda.Carrega();
        TMovVendaItens itens(*f.m_dm, *f.m_estacao, *f.m_aux, venda, f.m_servicos, f.m_visaoItens);
        itens.Liga();
        const int antes = args.at(3).toInt();
        for (int i = 0; i < antes; ++i)
            if (!itens.EdtProdutoEnter(QStringLiteral("12")) || itens.UltimoItem() == 0)
                return 1;
        qputenv("PDV_MATA_EM", args.at(2).toUtf8());
        itens.EdtProdutoEnter(QStringLiteral("12"));
        return mensagens.texts(MessageKind::Error).isEmpty() ? 0 : 1;
    } catch (const std::exception &e) {
        qWarning("item_interrompido: %s", e.what());
        return 3;
    }
}
