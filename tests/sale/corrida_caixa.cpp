// One till of the several-tills races on the private server: it gets ready for one action on a
// shared record, writes "PRONTO", waits for a line on its input and then acts, while another copy
// of this program does the same. Arguments: the database ("host/port:path"; PDV_SYSDBA_PASSWORD
// gives the password), the till's folder, the printer serial, the action and its argument:
// "peca PRO_COD" (one piece on a counter coupon under the manager's-password stock rule, then F8),
// "consignado CPF" (F11: every piece the customer holds settled into a counter coupon, then F8),
// "cliente EX-code" (a new customer saved under the proposed code), "credito CPF" (one piece paid
// with the customer's store credit marked on the payment form's credit list, the rest in cash),
// "presente CARD" (one piece paid with the gift card, the cloud's cards kept in the folder
// "presente" beside the till's), "cashback CPF" (one piece with the customer's whole cashback
// balance redeemed, the platform given by CSB_URL, its certificate by PDV_CASHBACK_CA),
// "titulo CPF" (the customer's open title of till entry 10 settled in cash at "Contas a
// receber"), "produto OWN-code" (a new product saved on the product screen under the code it
// proposes).
// Writes "OK value" (the sale's MOV_COD, the customer's or the product's code, the settlement's
// till entry) or "MSG text" (the last box the
// till showed), then "ECF LIVRE" or "ECF OCUPADA" and each box as "BOX text"; exit 0 when the
// run went to its end.
#include <core/sistema.h>
#include <framework/dbedit.h>
#include <payment/cadsaldoabatimento_rules.h>
#include <payment/movvendapagto_rules.h>
#include <payment/movvendapagtocredito_rules.h>
#include <payment/servicossaldo.h>
#include <platform/relogio.h>
#include <receivables/movreceberbaixa_rules.h>
#include <registrations/cadcliente_rules.h>
#include <registrations/cadproduto.h>
#include <sale/movvenda_consignado.h>
#include <sale/movvendaconsignado_rules.h>
#include <tests/cash/caixafixture.h>
#include <tests/receivables/receberfixture.h>
#include <tests/registrations/cadastrofixture.h>
#include <tests/sale/caixateste.h>
#include <tests/sale/cartaopresentelivro.h>
#include <tests/support/messagerecorder.h>

#include <QtCore/QTextStream>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include <functional>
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
        m_regras = std::make_unique<TMovVendaConsignadoRules>(db, m_prop, *TSistema::GetInstance());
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

// The payment form as the cashier fills it: the store credit marked on the customer's credit
// list, a gift card's line, or the cashback she redeems; what is left in cash.
class CorridaPagamento : public TPagamentoSimples {
public:
    CorridaPagamento(CaixaTeste &caixa, const QString &forma, const QString &argumento, const QString &cliente)
        : m_caixa(caixa), m_forma(forma), m_argumento(argumento), m_cliente(cliente)
    {
    }
    bool Pagamento(VendaEmCurso &venda, TMovVendaParcelas &parcelas) override
    {
        TClientDataSet &cab = venda.CDSCadastro();
        if (cab.State() == dsBrowse)
            cab.Edit();
        // The customer named on the payment form.
        if (!m_cliente.isEmpty()) {
            cab.FieldByName(QStringLiteral("MOV_TPC"))->SetAsString(QStringLiteral("CPF"));
            cab.FieldByName(QStringLiteral("MOV_INC"))->SetAsString(m_cliente);
            cab.FieldByName(QStringLiteral("COL_RAZ"))->SetAsString(QStringLiteral("MARIA"));
        }
        TMovVendaPagtoRules pagto(*m_caixa.dm, venda, parcelas, m_caixa.servicos);
        Currency presente;
        if (m_forma == QLatin1String("credito")) {
            TMovVendaPagtoCreditoRules credito(*m_caixa.dm, venda, pagto, m_caixa.servicos);
            const Result<TParametroSaldoAbatimento> p = credito.Utiliza();
            if (!p) {
                Messages::information(p.message());
                return false;
            }
            TCadSaldoAbatimentoRules dialogo(p.value());
            dialogo.Lista().First();
            const Result<> marcado = dialogo.Selecao();
            const Result<> gravado = marcado ? dialogo.Grava() : Result<>(Failure(marcado.message()));
            if (!gravado) {
                Messages::information(gravado.message());
                return false;
            }
            credito.Confirma(true);
        } else if (m_forma == QLatin1String("cashback")) {
            // The whole balance the platform shows her.
            cab.FieldByName(QStringLiteral("MOV_CSB"))->SetAsCurrency(Currency::fromString(m_argumento));
            pagto.RecalculaTotalPagamento();
        } else if (m_forma == QLatin1String("presente")) {
            presente = CamposVenda::moeda(cab, "MOV_TOT");
        }
        TPagamentoLinha dinheiro;
        dinheiro.MOP_VLR = CamposVenda::moeda(cab, "MOV_TOT") - CamposVenda::moeda(cab, "MOV_ABT");
        linhas = {dinheiro};
        if (!TPagamentoSimples::Pagamento(venda, parcelas))
            return false;
        if (presente > Currency()) {
            TClientDataSet &cartoes = venda.CDSCartaoPresente();
            cartoes.Append();
            cartoes.FieldByName(QStringLiteral("MCP_CRP"))->SetAsString(m_argumento);
            cartoes.FieldByName(QStringLiteral("MCP_VLR"))->SetAsCurrency(presente);
            cartoes.Post();
            if (cab.State() == dsBrowse)
                cab.Edit();
            cab.FieldByName(QStringLiteral("MOV_CRP"))->SetAsCurrency(presente);
            TClientDataSet &p = venda.CDSParcelas();
            p.First();
            p.Edit();
            p.FieldByName(QStringLiteral("MOP_FPA"))->SetAsInteger(-5);
            p.FieldByName(QStringLiteral("MOP_CRP"))->SetAsInteger(m_argumento.toInt());
            p.Post();
            parcelas.TotalParcelas();
        }
        // Both tills' forms show the same money before either presses F8.
        if (m_largada)
            m_largada();
        return true;
    }
    std::function<void()> m_largada;

private:
    CaixaTeste &m_caixa;
    QString m_forma, m_argumento, m_cliente;
};

// A setting of the station's settings row, the field added when the row has none.
void corridaPropriedade(CaixaTeste &caixa, const char *campo, const QString &valor)
{
    TClientDataSet &p = caixa.dm->QryPropriedade();
    if (!p.FindField(QLatin1String(campo))) {
        QList<QPair<QString, QVariant>> linha;
        for (int i = 0; i < p.FieldCount(); ++i)
            linha << qMakePair(p.Fields(i)->FieldName(), p.Fields(i)->Value());
        p.Close();
        p.ClearFields();
        for (const auto &c : linha)
            p.AddField(c.first, ftString, 20);
        p.AddField(QLatin1String(campo), ftString, 20);
        p.CreateDataSet();
        p.Append();
        for (const auto &c : linha)
            p.FieldByName(c.first)->SetValue(c.second);
        p.Post();
    }
    p.Edit();
    p.FieldByName(QLatin1String(campo))->SetAsString(valor);
    p.Post();
}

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
Result<QString> corridaFecha(CaixaTeste &caixa, const MessageRecorder &mensagens, PagamentoVenda *pagamento = nullptr)
{
    TClientDataSet &itens = caixa.venda->CDSItens();
    bool vendido = false;
    for (itens.First(); !itens.Eof(); itens.Next())
        vendido = vendido || CamposVenda::texto(itens, QStringLiteral("MOI_SIT")).trimmed() != QLatin1String("C");
    if (!vendido)
        return Failure(corridaUltimaMensagem(mensagens));
    const int mov = CamposVenda::inteiro(caixa.venda->CDSCadastro(), "MOV_COD");
    if (pagamento)
        caixa.fecha->Pagamento = pagamento;
    // A close the program refused shows why; one that ended without a box is the test's fault.
    if ((pagamento ? caixa.fecha->BtnPagamentoClick() : caixa.paga()) != TFimPagamento::Gravada)
        return Failure(mensagens.texts().isEmpty() ? QStringLiteral("venda não gravada sem mensagem")
                                                   : corridaUltimaMensagem(mensagens));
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
        // A slow printer where the settlement rings its first piece and where the close first
        // prints the payment: the other till released at the same moment has made its own
        // checks before this one prints, whatever the two processes' pace.
        const QString lento = acao == QLatin1String("consignado") ? QStringLiteral("VendeItem")
                              : acao == QLatin1String("credito")  ? QStringLiteral("SubtotalizaCupom")
                                                                  : QString();
        if (!lento.isEmpty() && caixa.ecf)
            caixa.ecf->delayCommand(lento, 1000);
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
        } else if (acao == QLatin1String("credito") || acao == QLatin1String("presente")
                   || acao == QLatin1String("cashback")) {
            const QString pastaCaixa = a.at(2);
            if (acao == QLatin1String("credito"))
                corridaPropriedade(caixa, "PRS_PGCT", QStringLiteral("S"));
            // The program's gift-card and cashback services, as the composition gives them.
            CartaoPresenteLivro nuvem(QDir(pastaCaixa).filePath(QStringLiteral("../presente")));
            CashbackConfig config;
            config.arquivoCA = qEnvironmentVariable("PDV_CASHBACK_CA");
            config.pastaLog = QDir(pastaCaixa).filePath(QStringLiteral("cashback"));
            config.timeoutMs = 20000;
            TServicosSaldo saldos(*caixa.dm, config, &nuvem);
            caixa.falso.cartaoPresente = &saldos.CartaoPresenteVenda();
            if (acao == QLatin1String("cashback")) {
                corridaPropriedade(caixa, "PRS_PCSB", QStringLiteral("1"));
                caixa.falso.cashback = &saldos.CashbackVenda();
            }
            const QString cliente = acao == QLatin1String("credito") ? argumento : a.value(6);
            CorridaPagamento pagamento(caixa, acao, argumento, cliente);
            pagamento.m_largada = [&out] { corridaLargada(out); };
            caixa.itens->EdtProdutoEnter(QStringLiteral("000003"));
            r = corridaFecha(caixa, mensagens, &pagamento);
        } else if (acao == QLatin1String("titulo")) {
            FakeServicosCaixa servicosCaixa;
            servicosCaixa.m_estacao = caixa.estacao.get();
            servicosCaixa.m_aux = caixa.aux.get();
            FakeServicosReceber servicos;
            servicos.m_caixa = &servicosCaixa;
            servicos.m_hoje = Relogio::hoje();
            // The grid's row of the title as "Contas a receber" listed it before the race.
            TituloBaixa t;
            {
                FbStatement q(db.readTransaction(),
                              QStringLiteral("select REC_DTA, REC_PER, REC_MCX, REC_COD, REC_TIP, REC_ORI, REC_TPC, "
                                             "REC_INF, REC_SLD from RECEBER where REC_MCX = 10 and REC_INF = ?"));
                q.setParam(0, argumento);
                q.execute();
                if (!q.next())
                    throw PdvError(QStringLiteral("título não encontrado"));
                t.REC_DTA = q.value(0).toDate();
                t.REC_PER = q.value(1).toInt();
                t.REC_MCX = q.value(2).toInt();
                t.REC_COD = q.value(3).toInt();
                t.REC_TIP = q.value(4).toInt();
                t.REC_ORI = q.value(5).toInt();
                t.REC_TPC = q.value(6).toString();
                t.REC_INF = q.value(7).toString();
                t.totalReceber = Currency::fromVariant(q.value(8));
                t.marcado = true;
            }
            PagamentoBaixa p;
            p.data = Relogio::hoje();
            p.periodo = 1;
            p.historico = QStringLiteral("REC. CRED. MARIA");
            p.total = p.dinheiro = t.totalReceber;
            MovReceberBaixaRules regras(*caixa.dm, servicos);
            corridaLargada(out);
            const Result<BaixaGravada> g = regras.Grava(p, {t});
            if (g)
                r = QString::number(g.value().entrada.MCX_COD);
            else
                r = Failure(g.message());
        } else if (acao == QLatin1String("produto")) {
            for (const char *c : {"PRS_OFF", "PRS_TCP"})
                corridaPropriedade(caixa, c, QStringLiteral("S"));
            corridaPropriedade(caixa, "PRS_DCS", QStringLiteral("0"));
            FakeServicosCadProduto servicos;
            TFrmCadProduto tela(nullptr, *caixa.dm, servicos);
            tela.show();
            // F2's code: the highest + 1 as both tills read it before either saves.
            tela.BtnInclui->click();
            // Each till its own code: the argument and the till's number.
            const QString proprio = argumento + a.at(3).right(1);
            tela.DBECodigo->setText(proprio);
            tela.DBECodigo->SetDigitado(true);
            emit tela.DBECodigo->editingFinished();
            QTest::keyClicks(tela.DBENome, QStringLiteral("CAMISETA ") + proprio);
            tela.CDSCadastro->FieldByName(QStringLiteral("PRO_CFI"))->SetAsString(QStringLiteral("61091000"));
            corridaLargada(out);
            tela.BtnGrava->click();
            if (tela.CDSCadastro->ChangeCount() == 0 && tela.CDSCadastro->State() == dsBrowse)
                r = tela.CDSCadastro->FieldByName(QStringLiteral("PRO_COD"))->AsString();
            else
                r = Failure(corridaUltimaMensagem(mensagens));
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
