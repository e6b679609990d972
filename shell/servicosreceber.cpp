/*
 * Answers the receivables screen from the data module, building the TEF client on first use and a
 * fresh customer validator for each question.
 */
#include <shell/servicosreceber.h>

#include <core/conexaomatriz.h>
#include <core/currency.h>
#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/tefestacao.h>
#include <registrations/listanegracliente.h>
#include <registrations/validacliente.h>

ServicosReceberPrograma::ServicosReceberPrograma(TFrmDM &dm, ServicosCaixa &caixa) : m_dm(dm), m_caixa(caixa) {}

// Defined here because the header only declares TefEstacao, and unique_ptr needs the complete type
// to delete it.
ServicosReceberPrograma::~ServicosReceberPrograma() = default;

TPdvTEFD *ServicosReceberPrograma::tef()
{
    // Later calls get the same client. It stays owned by this object, so callers must neither
    // delete the pointer nor keep it longer than the service.
    if (!m_tef)
        m_tef = std::make_unique<TefEstacao>(m_dm);
    return m_tef.get();
}

bool ServicosReceberPrograma::clienteBarrado(const QString &tipo, const QString &inscricao)
{
    TValidaCliente valida(m_dm.Conexao(), &m_dm.Sistema(),
                          [this] { return ConectaMatriz(m_dm.Sistema(), m_dm.Conexao(), false); }, &m_dm);
    return valida.ListaNegra(tipo, inscricao, m_dm.pLiberadoListaNegra, Currency(), false, false);
}

void ServicosReceberPrograma::atualizaListaNegra(const QString &tipo, const QString &inscricao)
{
    AtualizaListaNegraCliente(m_dm.Conexao(), tipo, inscricao,
                              [this] { return ConectaMatriz(m_dm.Sistema(), m_dm.Conexao(), false); });
}

bool ServicosReceberPrograma::naListaLiberacao(const QString &tipo, const QString &inscricao)
{
    FbStatement st(m_dm.Conexao().readTransaction(),
                   QStringLiteral("select PRP_STR from PROPRIEDADE where PRP_COD = 'PRS_ELNE'"));
    st.execute();
    // A missing PRS_ELNE row answers false; the order of the test keeps value(0) from being read
    // without a row.
    return st.next() && ListaNegraContem(st.value(0).toString(), tipo, inscricao);
}
