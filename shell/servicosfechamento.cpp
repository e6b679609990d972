// The program's services of the sale's close.
#include <shell/servicosfechamento.h>
#include <platform/relogio.h>

#include <payment/posmfe.h>
#include <core/tefestacao.h>

#include <core/check.h>
#include <platform/tef/pdvtefapi.h>
#include <platform/tef/pdvtefd.h>

#include <access/geraocorrenciasenha.h>
#include <access/senhagerenteautorizacao_rules.h>
#include <core/conexaomatriz.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/messages.h>
#include <fiscal/consoles/movnotafiscalnfce.h>
#include <fiscal/consoles/movnotafiscalnfe.h>
#include <fiscal/ecf/dm_cancelacupom.h>
#include <fiscal/ecf/dm_ecf.h>
#include <fiscal/ecf/impressaopaf.h>
#include <fiscal/notas/nfe_geranota.h>
#include <fiscal/paf/dm_arquivoauxiliar.h>
#include <fiscal/paf/movestoquediario.h>
#include <fiscal/tributos/impostometro.h>
#include <framework/formzelto_rules.h>
#include <framework/impressaodocumento.h>
#include <payment/atualizaparcelas_rules.h>
#include <payment/controllerdivulgadigital.h>
#include <payment/divulgadigital_rules.h>
#include <payment/movtefapi.h>
#include <payment/pagamentovenda.h>
#include <payment/servicossaldo.h>
#include <platform/ecf/pdvecf.h>
#include <platform/pdverror.h>
#include <registrations/validacliente.h>
#include <shell/notavenda.h>
#include <shell/telaspendentes.h>
#include <widgets/reportprinter.h>

#include <cloud/zeltonuvemapi.h>

#include <QtCore/QDebug>
#include <receivables/movreceberdividirparcelas.h>
#include <receivables/notapromissoria.h>

namespace {

// A step the shop's settings ask for that this program does not do yet: the sale stays as it is
// and the log keeps what was left undone.
void semServico(const char *passo, int movimento)
{
    qWarning().noquote() << "Venda: sem serviço para" << passo << "na venda" << movimento;
}

} // namespace

ServicosFechamento::ServicosFechamento(TFrmDM &dm, Autorizacao &autorizacao, PafAuxiliaryFile &arquivoAuxiliar,
                                       CouponCancelServices &cancelamento, EcfStation *estacao)
    : m_dm(dm),
      m_autorizacao(autorizacao),
      m_cancelamento(cancelamento),
      m_arquivoAuxiliar(arquivoAuxiliar),
      m_estacao(estacao)
{
}

bool ServicosFechamento::Autoriza(const QString &propriedade, const QString &descricao, const QString &resumoVenda,
                                  TListaOcorrencia &ocorrencias)
{
    return m_autorizacao.AutorizaOperacao(m_dm.Conexao(), propriedade, descricao, 0, 0, resumoVenda, &ocorrencias,
                                          QString());
}

bool ServicosFechamento::SenhaGerente(const QString &titulo)
{
    return m_autorizacao.PedeSenhaGerente(m_dm.Conexao(), titulo);
}

void ServicosFechamento::GravaOcorrencias(FbTransaction &tr, const TListaOcorrencia &lista, int periodo,
                                          const QDate &data, int caixa)
{
    ::GravaOcorrencias(tr, lista, periodo, data, caixa);
}

bool ServicosFechamento::VerificaNumSerie() { return m_arquivoAuxiliar.VerificaNumSerie(); }

void ServicosFechamento::GravaGrandeTotal()
{
    if (TPdvECF *ecf = m_dm.ECF()) {
        m_arquivoAuxiliar.ArquivoAuxiliar(0, Currency::fromDouble(ecf->GrandeTotal()));
        m_arquivoAuxiliar.ArquivoAuxiliar(1, Currency());
    }
}

void ServicosFechamento::CancelaCupomErro(int MOV_COD)
{
    if (!m_dm.ECF() || !m_dm.pArquivoAuxiliar()) {
        qWarning().noquote() << "Venda: cupom da venda" << MOV_COD << "não cancelado: sem impressora ou arquivo auxiliar";
        return;
    }
    CouponCancellation cancelamento(m_dm.writeTransaction(), *m_dm.ECF(), m_dm.QryPropriedade(),
                                    m_dm.pArquivoAuxiliar()->NumeroSerie20(), m_cancelamento);
    try {
        cancelamento.CancelaCupom(QString(), MOV_COD);
    } catch (const ECancelaMovimento &) {
        Messages::caughtError();
    }
}

// The customer checks on the data module's connection, with the data module's release note;
// the validator shows the reasons itself.
QString ServicosFechamento::ListaNegraMsg(const QString &tpc, const QString &inc, const QString &titulo,
                                          const Currency &valor)
{
    TValidaCliente valida(m_dm.Conexao(), &m_dm.Sistema(),
                          [this] { return ConectaMatriz(m_dm.Sistema(), m_dm.Conexao(), false); }, &m_dm);
    return valida.ListaNegraMsg(tpc, inc, m_dm.pLiberadoListaNegra, valor, titulo);
}

// The coupon closes without the text when the table cannot be read; the log keeps why, and the
// cashier is told once a run, so the manager hears of it before the day is out.
QString ServicosFechamento::Impostometro(const QString &serie, const QString &cro, const Currency &total,
                                         const Currency &desconto, const QString &coo)
{
    try {
        return ::Impostometro(m_dm.Conexao(), m_dm.QryPropriedade(), m_dm.LibIBPT(), serie, cro, coo, desconto, total);
    } catch (const std::exception &e) {
        qWarning().noquote() << "Venda: cupom" << coo << "sem o texto dos tributos aproximados:" << errorText(e);
        if (!m_avisouTributos) {
            m_avisouTributos = true;
            Messages::warning(QStringLiteral("O cupom sairá sem o texto dos tributos aproximados:\r") + errorText(e)
                              + QStringLiteral("\rAvise o gerente para carregar a tabela do IBPT."));
        }
        return {};
    }
}

// The sale and its customer as the marketing service reads them; the post's failure is logged
// by the client and the sale goes on.
void ServicosFechamento::DivulgaDigital(int MOV_COD, const Currency &totalPagar)
{
    const Propriedades prop(m_dm.QryPropriedade());
    TVOParametroDivulgaDigital p;
    p.URL = prop.texto(QStringLiteral("PRS_DDUR")).trimmed();
    p.Token = prop.texto(QStringLiteral("PRS_DDTK")).trimmed();
    p.arquivoCA = configuracaoInstalacao(QStringLiteral("DIVULGA_DIGITAL_CA_FILE")).trimmed();
    std::optional<TVODivulgaDigitalVenda> venda = DivulgaDigitalRules(m_dm.Conexao()).Venda(MOV_COD, totalPagar);
    if (!venda)
        return;
    p.Venda = *venda;
    TControllerDivulgaDigital::Grava(p);
}

namespace {

// The daily stock check after the linked coupon, as the other printer documents do it.
class EstoqueDiarioVenda : public TImpressao::TServicos {
public:
    explicit EstoqueDiarioVenda(TFrmDM &dm) : m_dm(dm) {}
    void MontaEstoqueDiario(const QDateTime &dataHoraECF) override
    {
        const UsuarioAtual u{m_dm.pUsuarioZelto, m_dm.pUsuariogerente, m_dm.pUsuarioSupervisor};
        DmRules(m_dm.Conexao(), m_dm.QryPropriedade(), u).MontaEstoqueDiario(dataHoraECF, [this](const QDateTime &d) {
            TFrmMovEstoqueDiario::Executa(nullptr, d, m_dm.writeTransaction());
        });
    }

private:
    TFrmDM &m_dm;
};

} // namespace

// Booklet, promissory note and coupon copy in the linked coupon of the sale's fiscal coupon.
void ServicosFechamento::ImprimeVinculado(const TImpressaoVinculada &impressao)
{
    if (!m_estacao || !m_dm.ECF() || !m_dm.pArquivoAuxiliar()) {
        semServico("o comprovante vinculado", impressao.movimento);
        return;
    }
    EstoqueDiarioVenda estoque(m_dm);
    TImpressao imp(*m_dm.ECF(), m_dm.Conexao(), m_dm.QryPropriedade(), *m_dm.pArquivoAuxiliar(), estoque);
    imp.setModeloImpressora(m_estacao->pImpECF());
    imp.setIniEstacao(m_estacao->iniEstacao());
    imp.setTabelasIBPT(m_dm.LibIBPT());
    TImpressao::TVinculado v;
    v.Data = impressao.data;
    v.Periodo = impressao.periodo;
    v.Numero = impressao.caixa;
    v.Carne = impressao.carne;
    v.NotaPromissoria = impressao.promissoria;
    v.Valor = impressao.valor;
    v.NumCupom = impressao.cupom;
    v.MOV_COD = impressao.movimento;
    v.Operador = impressao.operador;
    v.MOV_TPC = impressao.tipo;
    v.MOV_INC = impressao.inscricao;
    v.FormaPagto = impressao.forma;
    v.Funcionario = impressao.vendedor;
    imp.Imprime_Carne_Promissoria_Vinculado_1(*m_estacao, v);
}

// The promissory notes of the sale's receivables from their stored template (document kind 7).
void ServicosFechamento::ImprimePromissoria(int periodo, int caixa, const QDate &data)
{
    TNotaPromissoria(m_dm.Conexao(), m_dm.QryPropriedade()).Imprime(nullptr, data, periodo, caixa);
}

// The booklet from its stored template (document kind 3), as the till's F9 prints it.
void ServicosFechamento::ImprimeCarnePagamento(const QString &whereCampos, const QString &whereItens)
{
    TConfiguraImpressao job;
    job.fWhereCampos = whereCampos;
    job.fWhereItens = whereItens;
    ImpressaoDocumento::Imprime(nullptr, QStringLiteral("3"), job);
}

// The consumer note of a coupon, numbered by hand, in its own transaction: a refusal has been
// shown and leaves nothing; a failure rolls it back and reaches the close, which tells the user.
void ServicosFechamento::GeraNotaFiscal(const TNotaFiscalManual &nota)
{
    TGeraNota gerador(m_dm.WebService());
    gerador.DocFiscal = QString::number(nota.DOF_COD);
    gerador.Movimento = QString::number(nota.MOV_COD);
    if (!nota.MOV_VAV.trimmed().isEmpty())
        gerador.Pauta = nota.MOV_VAV.trimmed();
    gerador.Origem = TOrigem::ToCupomFiscal;
    gerador.Transportador = nota.transportador;
    gerador.Frete = nota.frete;
    gerador.NumNF = nota.numero;
    gerador.GeraNotaFiscal(m_dm.Conexao());
}

// The sale's store-card receivable split into the network's instalments; leaving the dialog keeps
// it whole, as the close expects.
void ServicosFechamento::DivideCredshop(const TDivisaoCredshop &divisao)
{
    TCredshop credshop(m_dm, OrigemDivisao::Venda);
    credshop.Data = divisao.data;
    credshop.Periodo = divisao.periodo;
    credshop.Movimento = divisao.movimento;
    credshop.Receber = divisao.receber;
    credshop.DataCaixaAtual = divisao.dataCaixaAtual;
    credshop.PeriodoAtual = divisao.periodoAtual;
    if (!credshop.DivideCredshop(nullptr, Relogio::hoje()))
        qInfo().noquote() << "Venda: o crediário shopping do movimento de caixa" << divisao.movimento
                          << "ficou sem divisão.";
}

// The fiscal-note sale's note from the stored sale, in its own transaction.
QString ServicosFechamento::GeraNotaFiscalVenda(const TNotaFiscalVenda &nota)
{
    TGeraNota gerador(m_dm.WebService());
    gerador.DocFiscal = nota.DocFiscal;
    PreparaNotaVenda(gerador, nota);
    gerador.NotaFiscalPaulista = nota.NotaFiscalPaulista;
    return gerador.GeraNotaFiscal(m_dm.Conexao());
}

void ServicosFechamento::AbreNotaEletronica(const QString &modelo, const QString &NFS_COD, const QString &origem)
{
    if (modelo == QLatin1String("65") && m_emissaoNFCe)
        return CarregaNFCeAplicativoProprio(m_dm, *m_emissaoNFCe, NFS_COD, origem);
    if (modelo == QLatin1String("55"))
        return CarregaNFeAplicativoProprio(m_dm, NFS_COD, origem);
    qWarning().noquote() << "Venda: sem a tela da nota modelo" << modelo << "; nota" << NFS_COD << "não aberta.";
    Messages::information(TelasPendentes::aviso(QStringLiteral("Nota fiscal eletrônica")));
}

void ServicosFechamento::ImprimeComprovanteTefApi(const QStringList &comprovante)
{
    if (m_tefApi)
        return m_tefApi->ImprimeComprovante(comprovante);
    qWarning().noquote() << "Venda: comprovante do TEF API sem o cliente do programa; não impresso.";
}

std::unique_ptr<PagamentoVenda> ServicosFechamento::Pagamento(TFrmMovVenda &tela)
{
    // The condition chooser, then the payment form.
    return std::make_unique<TPagamentoVendaTelas>(m_dm, tela, m_saldo);
}

std::unique_ptr<PagamentoVenda> ServicosFechamento::PagamentoNotaFiscal(TFrmMovVendaNotaFiscal &tela)
{
    return std::make_unique<TPagamentoNotaFiscalTelas>(m_dm, tela, m_saldo);
}

void ServicosFechamento::AtualizaParcelas(TClientDataSet &parcelas, const QString &campo, int forma, const QDate &emissao,
                                          Currency total)
{
    const bool cartaoPorFaixa = Propriedades(m_dm.QryPropriedade()).texto(QStringLiteral("PRS_GAUP")).trimmed() == QLatin1String("N");
    ::AtualizaParcelas(parcelas, campo, forma, total, emissao, QStringLiteral("MOP_NRO"), false, cartaoPorFaixa);
}

ServicoSaldoVenda *ServicosFechamento::CartaoPresente()
{
    return m_saldo ? &m_saldo->CartaoPresenteVenda() : nullptr;
}

ServicoSaldoVenda *ServicosFechamento::Cashback()
{
    return m_saldo ? &m_saldo->CashbackVenda() : nullptr;
}

ServicosFechamento::~ServicosFechamento() = default;

TPdvTEFD *ServicosFechamento::Tef()
{
    if (!m_tef) {
        m_tef = std::make_unique<TefEstacao>(m_dm);
        m_pos = TPosMFe::Estacao(m_dm);
        m_tef->SetPos(m_pos.get());
    }
    return m_tef.get();
}
