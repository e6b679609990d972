#include <fiscal/ecf/dm_cupomnaofiscal.h>

#include <fiscal/ecf/dm_ecf.h>

#include <core/fbdatabase.h>
#include <core/messages.h>
#include <core/screenhelpers.h>
#include <core/transactionguard.h>
#include <platform/ecf/pdvecf.h>
#include <platform/pdverror.h>

#include <QtCore/QDebug>

namespace {

const QString kLivre = QStringLiteral("LIVRE");
const QString kNaoFiscal = QStringLiteral("NAO FISCAL");
const QString kPagamento = QStringLiteral("PAGAMENTO");

// The printer answers with the box shown and input blocked again for the next round.
void mostraErro(const QString &passo)
{
    BloqueiaEntradaUsuario(false);
    Messages::error(errorText() + passo);
    BloqueiaEntradaUsuario(true);
}

// Releases the input block when the receipt ends, whichever way.
struct LiberaEntrada {
    ~LiberaEntrada() { BloqueiaEntradaUsuario(false); }
};

} // namespace

EcfNaoFiscal::EcfNaoFiscal(TPdvECF &ecf, EcfStation &estacao) : m_ecf(ecf), m_estacao(estacao) {}

bool EcfNaoFiscal::abre()
{
    for (int rodada = 0; rodada < kTentativas; ++rodada) {
        try {
            const QString estado = m_estacao.VerificaEstadoECF();
            if (estado == kNaoFiscal)
                return true;
            if (estado == kLivre) {
                m_ecf.AbreNaoFiscal();
                if (m_estacao.VerificaEstadoECF() == kNaoFiscal)
                    return true;
            }
        } catch (const std::exception &) {
            // mostraErro shows the failure's own text with the step.
            mostraErro(QStringLiteral("  Abre não fiscal"));
        }
    }
    qWarning().noquote() << "Comprovante não fiscal não aberto: a impressora não ficou livre nem em não fiscal";
    return false;
}

bool EcfNaoFiscal::fecha(const QString &Obs)
{
    const int modelo = m_estacao.pImpECF();
    // Daruma and Epson keep the receipt "NAO FISCAL" until it is closed; the others answer
    // "PAGAMENTO" once it is totalled.
    const QString aberto = modelo == 1 || modelo == 10 ? kNaoFiscal : kPagamento;
    for (int rodada = 0; rodada < kTentativas; ++rodada) {
        try {
            const QString estado = m_estacao.VerificaEstadoECF();
            if (estado == kLivre)
                return true;
            if (estado == aberto)
                m_ecf.FechaNaoFiscal(Obs);
        } catch (const std::exception &) {
            BloqueiaEntradaUsuario(false);
            Messages::error(errorText() + QStringLiteral("   Fecha não fiscal"));
            return false;
        }
    }
    qWarning().noquote() << "Comprovante não fiscal não fechado: estado" << m_estacao.VerificaEstadoECF();
    return false;
}

bool EcfNaoFiscal::CupomNaoFiscal(const QString &Forma, Currency Total, Currency Dinheiro, Currency Cheque,
                                  Currency Cartao, bool Pagar, const QString &Obs)
{
    LiberaEntrada libera;
    BloqueiaEntradaUsuario(true);
    if (!abre())
        return false;
    const EcfStationCodes &c = m_estacao.codigos();
    m_ecf.RegistraItemNaoFiscal(Forma, Total.abs().toDouble());
    m_ecf.SubtotalizaNaoFiscal();
    const bool pagaDinheiro = Pagar ? !Dinheiro.isZero() && Total.abs() > Cheque.abs() : !Dinheiro.isZero();
    if (pagaDinheiro)
        m_ecf.EfetuaPagamentoNaoFiscal(c.DinheiroECF, Dinheiro.abs().toDouble());
    if (!Cheque.isZero())
        m_ecf.EfetuaPagamentoNaoFiscal(c.ChequeECF, Cheque.abs().toDouble());
    if (!Cartao.isZero())
        m_ecf.EfetuaPagamentoNaoFiscal(c.CartaoPOSECF, Cartao.abs().toDouble());
    return fecha(Obs);
}

void EcfNaoFiscal::GravaVinculado(FbTransaction &transacao, TPdvECF &ecf, int MOV_COD)
{
    bool numerico = false;
    const int coo = ecf.NumCupom().toInt(&numerico);
    TransactionGuard guard(transacao);
    FbStatement st(guard.transaction(),
                   QStringLiteral("update RELATORIOR04 set R04_CFV = :R04_CFV where R04_MOV = :R04_MOV"));
    st.setParam(QStringLiteral("R04_CFV"), numerico ? coo : 0);
    st.setParam(QStringLiteral("R04_MOV"), MOV_COD);
    st.execute();
    guard.commit();
}
