#include <payment/movvendacondicao.h>
#include <payment/movvendacondicao_rules.h>
#include <payment/movvendapagto.h>
#include <payment/movvendapagto_rules.h>
#include <payment/movvendapagtoconfirma_rules.h>
#include <payment/movvendapagtomulticartao.h>
#include <payment/movvendapagtonotafiscal.h>
#include <payment/movvendapagtonotafiscal_rules.h>
#include <payment/movvendapagtonotafiscalconfirma_rules.h>
#include <payment/pagamentovenda.h>
#include <payment/posmfe.h>

#include <core/check.h>
#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/messages.h>
#include <sale/movvenda.h>
#include <sale/movvenda_cliente.h>
#include <sale/movvenda_devolucaotela.h>
#include <sale/movvenda_rules.h>
#include <sale/movvendanotafiscal.h>
#include <sale/movvendanotafiscal_rules.h>
#include <sale/movvendapagtoclientebloq.h>

#include <QtWidgets/QLabel>

namespace {

// The POS payments of `cartoes` given back, or named to the cashier: the customer paid them on
// the terminal for what the sale no longer holds. They stay pending for the coupon `cupom`.
void devolvePos(TFrmDM &dm, TClientDataSet &cartoes, const QString &cupom)
{
    if (!cartoes.Active() || cartoes.IsEmpty() || !TMovVendaPagtoMultiCartaoRules::MFeAtivo(dm.Sistema()))
        return;
    bool pos = false;
    for (cartoes.First(); !cartoes.Eof() && !pos; cartoes.Next())
        pos = cartoes.FieldByName(QStringLiteral("IDPAGAMENTO"))->AsString().trimmed().toInt() > 0
              && cartoes.FieldByName(QStringLiteral("TEF"))->AsString() != QLatin1String("S");
    if (!pos)
        return;
    try {
        TMFePagamentoPosEstacao mfe(dm.Conexao(), dm.Sistema(), cupom);
        TPosMFe estacao(TPosMFe::ArquivoEstacao(dm.Sistema()), mfe, cupom);
        const QStringList falhas = TMovVendaPagtoMultiCartaoRules::DevolvePos(estacao, cartoes);
        if (!falhas.isEmpty())
            Messages::warning(falhas.join(QLatin1Char('\r')));
    } catch (...) {
        Messages::caughtError();
    }
}

// "Pagamento com múltiplos cartões" over the form's card datasets; the coupon number names the
// TEF transactions.
class TMultiCartaoTela : public TDialogoMultiCartao {
public:
    TMultiCartaoTela(
        TFrmDM &dm, QWidget *dono, TClientDataSet &tef, const QString &cupom, int condicao,
        TMovVendaPagtoMultiCartaoRules::TChamador chamador = TMovVendaPagtoMultiCartaoRules::TChamador::Pagamento)
        : m_dm(dm), m_dono(dono), m_tef(tef), m_cupom(cupom), m_condicao(condicao), m_chamador(chamador)
    {
    }
    bool MultiCartao(TClientDataSet &cdsCartao, int maximoParcelas) override
    {
        Currency total;
        for (cdsCartao.First(); !cdsCartao.Eof(); cdsCartao.Next())
            total += cdsCartao.FieldByName(QStringLiteral("VALOR"))->AsCurrency();
        TMovVendaPagtoMultiCartaoRules rules(m_dm, cdsCartao, m_tef, total, m_cupom);
        rules.SetChamador(m_chamador, TMovVendaPagtoMultiCartaoRules::QtdParcelasVenda(m_dm.Conexao(), m_condicao));
        TMFePagamentoPosEstacao mfe(m_dm.Conexao(), m_dm.Sistema(), m_cupom);
        // A payment the terminal took waits with the station's cards for its sale.
        TPosMFe pos(TPosMFe::ArquivoEstacao(m_dm.Sistema()), mfe, m_cupom);
        rules.SetMFe(&pos);
        TFrmMovVendaPagtoMultiCartao tela(m_dono, m_dm, rules, cdsCartao, maximoParcelas);
        mfe.SetEspera(&tela);
        return Messages::execModal(&tela) == QDialog::Accepted;
    }
    void DevolvePos(TClientDataSet &cdsCartao) override { devolvePos(m_dm, cdsCartao, m_cupom); }

private:
    TFrmDM &m_dm;
    QWidget *m_dono;
    TClientDataSet &m_tef;
    QString m_cupom;
    int m_condicao = 0;
    TMovVendaPagtoMultiCartaoRules::TChamador m_chamador;
};

// "Libera emitente" and "Libera terceiros": the customer's release dialog under the party's
// caption and title, the outside issuer named under it.
class TLiberaPartePagto : public TMovVendaPagtoConfirmaRules::TVisao {
public:
    TLiberaPartePagto(QWidget *dono, FbDatabase &db) : m_dono(dono), m_db(db) {}
    bool LiberaParte(const QString &legenda, const QString &titulo, const QString &subtitulo, int &operador,
                     QString &nome) override
    {
        TFrmMovVendaPagtoClienteBloq libera(m_dono, m_db);
        libera.setWindowTitle(legenda);
        libera.LblTitulo->setText(titulo);
        libera.LblSubTitulo->setText(subtitulo);
        libera.PnlSubTitulo->setVisible(!subtitulo.isEmpty());
        if (Messages::execModal(&libera) != QDialog::Accepted)
            return false;
        operador = libera.Operador();
        nome = libera.PnlOperador->text();
        return true;
    }

private:
    QWidget *m_dono;
    FbDatabase &m_db;
};

// The payment given up: the cards its multi-card dialog charged are undone.
void desfazCartoesPagamento(TFrmDM &dm, TMovVendaPagtoRules &rules)
{
    if (!rules.CDSTEF().Active() || rules.CDSTEF().IsEmpty())
        return;
    try {
        TMovVendaPagtoMultiCartaoRules::DesfazCartoes(dm, rules.CDSCartao(), rules.CDSTEF());
    } catch (...) {
        Messages::caughtError();
    }
}

// The payment given up after its cards were confirmed: a POS payment the customer made on the
// terminal is not the sale's any more; it stays pending for its coupon and the cashier is told
// to give it back there (or to take it again for this sale). Cards of a dialog left with Esc were
// named there already.
void devolvePosPagamento(TFrmDM &dm, TMovVendaPagtoRules &rules, const QString &cupom)
{
    const TClientDataSet &confirmados = rules.CDSMultiCartao();
    if (confirmados.Active() && !confirmados.IsEmpty())
        devolvePos(dm, rules.CDSCartao(), cupom);
}

// "Condição de Pagto" for the sale of `tela`: false when the operator leaves without one.
bool escolheCondicaoVenda(TFrmDM &dm, QWidget *tela, VendaEmCurso &venda, ServicosVenda &servicos,
                          const TParametroCondicaoPagamento &parametro, TCondicaoEscolhida &escolha)
{
    TMovVendaCondicaoRules rules(dm.Conexao(), dm.QryPropriedade(), parametro,
                                 venda.CDSCadastro().FieldByName(QStringLiteral("MOV_DTE"))->AsDate(), servicos,
                                 venda.mOcorrenciaSenha);
    rules.Carrega();
    TFrmMovVendaCondicao dialogo(tela, rules);
    if (Messages::execModal(&dialogo) != QDialog::Accepted)
        return false;
    escolha = rules.Escolha();
    return true;
}

} // namespace

TPagamentoVendaTelas::TPagamentoVendaTelas(TFrmDM &dm, TFrmMovVenda &tela, TServicosSaldo *saldo)
    : m_dm(dm), m_tela(tela), m_saldo(saldo)
{
}

TPagamentoVendaTelas::~TPagamentoVendaTelas() = default;

bool TPagamentoVendaTelas::Condicao(const TParametroCondicaoPagamento &parametro, TCondicaoEscolhida &escolha)
{
    return escolheCondicaoVenda(m_dm, &m_tela, m_tela.Rules(), m_tela.Servicos(), parametro, escolha);
}

bool TPagamentoVendaTelas::Pagamento(VendaEmCurso &venda, TMovVendaParcelas &parcelas)
{
    // The sale screen's returns part is made with it; without it the returns cannot be checked.
    TMovVendaDevolucaoTela *devolucao = TMovVendaDevolucaoTela::De(&m_tela);
    PDV_CHECK(devolucao, return false);
    TMovVendaCliente cliente(m_dm, venda, m_tela.Servicos(), m_tela.VisaoCliente());
    TLiberaPartePagto libera(&m_tela, m_dm.Conexao());
    TMovVendaPagtoRules rules(m_dm, venda, parcelas, m_tela.Servicos());
    TMovVendaPagtoConfirmaRules confirma(m_dm, venda, parcelas, m_tela.Servicos(), rules, cliente,
                                         devolucao->Devolucao(), libera);
    TMultiCartaoTela multiCartao(m_dm, &m_tela, rules.CDSTEF(),
                                 venda.CDSCadastro().FieldByName(QStringLiteral("MOV_ECF"))->AsString(),
                                 venda.CDSCadastro().FieldByName(QStringLiteral("MOV_CDP"))->AsInteger());
    TFrmMovVendaPagto tela(&m_tela, rules, confirma, venda, multiCartao);
    tela.SetServicosSaldo(m_saldo);
    if (Messages::execModal(&tela) != QDialog::Accepted) {
        desfazCartoesPagamento(m_dm, rules);
        devolvePosPagamento(m_dm, rules, venda.CDSCadastro().FieldByName(QStringLiteral("MOV_ECF"))->AsString());
        return false;
    }
    const TClientDataSet &cab = venda.CDSCadastro();
    const auto moeda = [&cab](const char *campo) { return cab.FieldByName(QLatin1String(campo))->AsCurrency(); };
    m_acrescimo = moeda("MOV_ACR");
    m_desconto = moeda("MOV_DES");
    m_frete = moeda("MOV_VFR");
    m_nomeCliente = cab.FieldByName(QStringLiteral("COL_RAZ"))->AsString().trimmed();
    m_colaborador = cab.FieldByName(QStringLiteral("MOV_INC"))->AsString().trimmed();
    m_tef = rules.CDSTEF().Active() && !rules.CDSTEF().IsEmpty();
    return true;
}

Currency TPagamentoVendaTelas::Acrescimo() const { return m_acrescimo; }
Currency TPagamentoVendaTelas::Frete() const { return m_frete; }
Currency TPagamentoVendaTelas::Desconto() const { return m_desconto; }
QString TPagamentoVendaTelas::NomeCliente() const { return m_nomeCliente; }
QString TPagamentoVendaTelas::Colaborador() const { return m_colaborador; }
bool TPagamentoVendaTelas::TransacoesTef() const { return m_tef; }

TPagamentoNotaFiscalTelas::TPagamentoNotaFiscalTelas(TFrmDM &dm, TFrmMovVendaNotaFiscal &tela, TServicosSaldo *saldo)
    : m_dm(dm), m_tela(tela), m_saldo(saldo)
{
}

TPagamentoNotaFiscalTelas::~TPagamentoNotaFiscalTelas() = default;

bool TPagamentoNotaFiscalTelas::Condicao(const TParametroCondicaoPagamento &parametro, TCondicaoEscolhida &escolha)
{
    return escolheCondicaoVenda(m_dm, &m_tela, m_tela.Rules(), m_tela.Servicos(), parametro, escolha);
}

bool TPagamentoNotaFiscalTelas::Pagamento(VendaEmCurso &venda, TMovVendaParcelas &parcelas)
{
    TMovVendaNotaFiscalRules &nota = m_tela.Rules();
    // The screen's customer and returns parts are made with it; without them the sale cannot be checked.
    PDV_CHECK(nota.Cliente() && nota.Devolucao(), return false);
    TMovVendaPagtoNotaFiscalRules rules(m_dm, venda, parcelas, m_tela.Servicos());
    rules.SetPreVenda(nota.mPreVendaDesconto, nota.mPreVendaAcrescimo);
    TLiberaPartePagto libera(&m_tela, m_dm.Conexao());
    TMovVendaPagtoNotaFiscalConfirmaRules confirma(m_dm, nota, parcelas, m_tela.Servicos(), rules, *nota.Cliente(),
                                                   *nota.Devolucao(), libera);
    // The multi-card dialog offers this sale the POS contracts; a POS payment waits for the
    // sale's code like the counter's for its coupon.
    TMultiCartaoTela multiCartao(m_dm, &m_tela, rules.CDSTEF(),
                                 venda.CDSCadastro().FieldByName(QStringLiteral("MOV_COD"))->AsString(),
                                 venda.CDSCadastro().FieldByName(QStringLiteral("MOV_CDP"))->AsInteger(),
                                 TMovVendaPagtoMultiCartaoRules::TChamador::PagamentoNotaFiscal);
    TFrmMovVendaPagtoNotaFiscal tela(&m_tela, rules, confirma, venda, multiCartao);
    tela.SetServicosSaldo(m_saldo);
    if (Messages::execModal(&tela) != QDialog::Accepted) {
        desfazCartoesPagamento(m_dm, rules);
        devolvePosPagamento(m_dm, rules, venda.CDSCadastro().FieldByName(QStringLiteral("MOV_COD"))->AsString());
        return false;
    }
    return true;
}
