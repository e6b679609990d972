// One till of the several-tills races on the private server: it gets ready for one action on a
// shared record, writes "PRONTO", waits for a line on its input and then acts, while another copy
// of this program does the same. Arguments: the database ("host/port:path"; PDV_SYSDBA_PASSWORD
// gives the password), the till's folder, the printer serial, the action and its argument:
// "peca PRO_COD" (one piece on a counter coupon under the manager's-password stock rule, then F8),
// "consignado CPF" (F11: every piece the customer holds settled into a counter coupon, then F8),
// "cliente EX-code" (a new customer saved under the proposed code).
// Writes "OK value" (the sale's MOV_COD, or the customer's code) or "MSG text" (the last box the
// till showed), then "ECF LIVRE" or "ECF OCUPADA" and each box as "BOX text"; exit 0 when the
// run went to its end.
#include <platform/relogio.h>
#include <registrations/cadcliente_rules.h>
#include <sale/movvenda_consignado.h>
#include <sale/movvendaconsignado_rules.h>
#include <tests/sale/caixateste.h>
#include <tests/support/messagerecorder.h>

#include <QtCore/QTextStream>
#include <QtWidgets/QApplication>

#include <iostream>
#include <string>

namespace {

void corridaLargada(QTextStream &out)
{
    out << "PRONTO\n";
    out.flush();
    std::string linha;
    std::getline(std::cin, linha);
}

// The settlement form as a cashier fills it: the customer's shipments read by the program's own
// query, every piece she holds taken.
class CorridaAcerto : public AcertoConsignado {
public:
    CorridaAcerto(FbDatabase &db, const QString &cpf) : m_cpf(cpf)
    {
        for (const char *c : {"PRS_BAAC", "PRS_TPTA", "PRS_CUNI", "PRS_OFF", "PRS_TBRM"})
            m_prop.AddField(QLatin1String(c), ftString, 5);
        for (const char *c : {"PRS_DCS", "PRS_DMD", "PRS_PPDC", "PRS_QPDC", "PRS_PARC"})
            m_prop.AddField(QLatin1String(c), ftInteger);
        m_prop.CreateDataSet();
        m_prop.AppendRecord({QStringLiteral("N"), QStringLiteral("V"), QStringLiteral("N"), QStringLiteral("S"),
                             QStringLiteral("D"), 0, 0, 100, 100, 30});
        m_regras = std::make_unique<TMovVendaConsignadoRules>(db, m_prop);
        m_regras->tela = &m_tela;
        if (!m_regras->Consulta(QStringLiteral("CPF"), m_cpf, QString()))
            throw PdvError(QStringLiteral("consulta do consignado recusada"));
        m_regras->SelecionaTodasRemessas();
    }
    bool Executa(const TAcertoVendaTextos &) override { return true; }
    TClientDataSet &CDSCadastro() override { return m_regras->CDSCadastro(); }
    QString LblSelecao() const override { return m_regras->NomeCliente(QStringLiteral("CPF"), m_cpf); }

private:
    QString m_cpf;
    QObject m_tela;
    TClientDataSet m_prop;
    std::unique_ptr<TMovVendaConsignadoRules> m_regras;
};

// The counter sale as F11 sees it: the form given once, each settled line through the item road.
class CorridaVisaoConsignado : public TMovVendaConsignado::TVisao {
public:
    CorridaVisaoConsignado(CaixaTeste &caixa, std::unique_ptr<AcertoConsignado> acerto)
        : m_caixa(caixa), m_acerto(std::move(acerto))
    {
    }
    std::unique_ptr<AcertoConsignado> CriaAcerto() override { return std::move(m_acerto); }
    bool Produto(const TParametroProduto &p) override
    {
        const bool foi = m_caixa.itens->Produto(p);
        itens += foi ? 1 : 0;
        return foi;
    }
    bool Ocorrencias(const QString &, const QString &, bool) override { return true; }
    void MostraCliente(const QString &) override {}
    void AtualizaQtdVenda() override {}
    void HabilitaBotao() override {}
    void BloqueiaEntrada(bool) override {}
    void Cursor(bool) override {}
    bool CarregaPautaPadrao() override { return true; }
    int itens = 0;

private:
    CaixaTeste &m_caixa;
    std::unique_ptr<AcertoConsignado> m_acerto;
};

// The last box the till showed: what its cashier read.
QString corridaSenhaPedida;

QString corridaUltimaMensagem(const MessageRecorder &m)
{
    const QStringList t = m.texts();
    if (!t.isEmpty())
        return t.last();
    return corridaSenhaPedida.isEmpty() ? QStringLiteral("(nenhuma mensagem)")
                                        : QStringLiteral("Senha do gerente: ") + corridaSenhaPedida;
}

// F8 for a sale that holds a line still sold; a sale without one was refused.
Result<QString> corridaFecha(CaixaTeste &caixa, const MessageRecorder &mensagens)
{
    TClientDataSet &itens = caixa.venda->CDSItens();
    bool vendido = false;
    for (itens.First(); !itens.Eof(); itens.Next())
        vendido = vendido || CamposVenda::texto(itens, QStringLiteral("MOI_SIT")).trimmed() != QLatin1String("C");
    if (!vendido)
        return Failure(corridaUltimaMensagem(mensagens));
    const int mov = CamposVenda::inteiro(caixa.venda->CDSCadastro(), "MOV_COD");
    if (caixa.paga() != TFimPagamento::Gravada)
        return Failure(QStringLiteral("venda não gravada: ") + corridaUltimaMensagem(mensagens));
    return QString::number(mov);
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
    const QString argumento = a.at(5);
    QTextStream out(stdout);
    MessageRecorder mensagens;
    mensagens.setDefaultReply(MessageReply::No);
    try {
        CaixaTeste caixa;
        caixa.monta(a.at(2), a.at(1), a.at(3));
        FbDatabase &db = caixa.dm->Conexao();
        // A shortage asks for the manager's password, which no one gives here.
        TClientDataSet &p = caixa.dm->QryPropriedade();
        p.Edit();
        p.FieldByName(QStringLiteral("PRS_VQE"))->SetAsString(QStringLiteral("L"));
        p.Post();
        // The manager's password is asked and not given: the prompt is what the cashier reads.
        caixa.servicos.senhaGerente = [](const QString &titulo) {
            corridaSenhaPedida = titulo;
            return false;
        };
        Result<QString> r = Failure(QString());
        if (acao == QLatin1String("peca")) {
            corridaLargada(out);
            caixa.itens->EdtProdutoEnter(argumento);
            r = corridaFecha(caixa, mensagens);
        } else if (acao == QLatin1String("consignado")) {
            CorridaVisaoConsignado visao(caixa, std::make_unique<CorridaAcerto>(db, argumento));
            TMovVendaConsignado f11(*caixa.dm, *caixa.venda, visao);
            corridaLargada(out);
            f11.BtnConsignadoClick();
            r = corridaFecha(caixa, mensagens);
        } else if (acao == QLatin1String("cliente")) {
            TClientDataSet prop;
            for (const char *c : {"PRS_OFF", "PRS_OIC", "PRS_BCL", "PRS_GUI", "PRS_ICC", "PRS_PAGE"})
                prop.AddField(QLatin1String(c), ftString, 20);
            prop.CreateDataSet();
            prop.AppendRecord({QStringLiteral("S")});
            CadClienteRules regras(db, prop);
            const QMap<QString, QVariant> lista{
                {"CLI_TIP", "EX"}, {"CLI_INF", argumento}, {"CLI_RAZ", QStringLiteral("CLIENTE ") + a.at(3).right(1)},
                {"CLI_MUN", 100},  {"CLI_PAS", 1},         {"CLI_BLQ", "N"},
                {"CLI_ICM", "N"},  {"CLI_TPG", "EX"},      {"CLI_ING", ""},
                {"CLI_PTA", "N"},  {"CLI_ICF", "1"},       {"CLI_CTF", 0},
                {"CLI_BLM", "L"},  {"CLI_PAT", 0}};
            const QMap<QString, QString> editores{
                {"CLI_NRO", "0"}, {"CLI_DPV", "0"}, {"CLI_SEX", "F"}, {"CLI_ESC", "N"}};
            corridaLargada(out);
            r = regras.Grava(true, lista, editores, QString(), QString(), Relogio::agora());
        } else {
            return 2;
        }
        if (r)
            out << "OK " << r.value() << '\n';
        else
            out << "MSG "
                << QString(r.message())
                       .replace(QLatin1Char('\r'), QLatin1Char(' '))
                       .replace(QLatin1Char('\n'), QLatin1Char(' '))
                << '\n';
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
        out << "FALHA " << errorText(e) << '\n';
        return 3;
    }
}
