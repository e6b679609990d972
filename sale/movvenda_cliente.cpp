/*
 * Puts a customer on the sale header and keeps the header, the customer strip and the restriction
 * flags in step. Identification picks a registered customer, runs the refusal checks, writes the
 * header and then goes through the warnings and releases; a refused release takes the customer off
 * again. pAdverteCliente is the shared memory of who was already warned about, so it decides
 * whether those questions are asked at all. The releases read the customer from the header, so the
 * header has to be written before they run, and their notes go to the sale's occurrence list.
 */
#include <sale/movvenda_cliente.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/messages.h>
#include <core/sqlquery.h>
#include <core/textutils.h>
#include <core/validators.h>
#include <sale/camposvenda.h>
#include <sale/movvenda_rules.h>
#include <sale/servicosvenda.h>

using CamposVenda::aparado;

TMovVendaCliente::TMovVendaCliente(TFrmDM &dm, VendaEmCurso &venda, ServicosVenda &servicos, TVisao &visao)
    : m_dm(dm), m_venda(venda), m_servicos(servicos), m_visao(visao)
{
}

TMovVendaCliente::~TMovVendaCliente() = default;

// The value is trimmed because callers compare it with one-letter codes, and a padded column would
// otherwise match none of them.
QString TMovVendaCliente::propriedade(const char *campo) const
{
    return Propriedades(m_dm.QryPropriedade()).texto(QLatin1String(campo)).trimmed();
}

// Works in three stages. Up to the header access, a false return leaves the customer fields as
// they were. Then the choice is written, and last come the warnings, where a refusal is undone by
// limpaCliente. A new check that can refuse belongs in the first stage, or it has to call
// limpaCliente too.
bool TMovVendaCliente::IdentificaCliente()
{
    TClienteEscolhido c;
    // The buyer gave her CPF/CNPJ when the coupon opened: a registered customer of that document
    // is she, asked no second time; otherwise the list starts from it (her registration, or her
    // row under the grid's Enter).
    const QString comprador = SomenteNumeros(m_venda.pDocumentoComprador);
    // Once a customer is on the sale, pAdverteCliente is filled and the coupon's document no
    // longer counts: the list opens from the present customer instead. The list is also the
    // fallback when the document has no registration.
    if (m_venda.pAdverteCliente.trimmed().isEmpty() && !comprador.isEmpty()) {
        if (!clienteDoDocumento(comprador, c) && !m_servicos.selecionaCliente(comprador, c))
            return false;
    } else if (!m_servicos.selecionaCliente(m_venda.pAdverteCliente, c)) {
        return false;
    }
    const QString tipo = c.CLI_TIP.trimmed();
    if (!validaCadastroCliente(tipo, c.CLI_INF))
        return false;
    if (propriedade("PRS_VINF") == QLatin1String("S") && !ValidaCPFouCNPJ(c.CLI_INF)) {
        Messages::information(c.CLI_TIP
                              + (NotaFiscal ? QStringLiteral(" inválido, favor verificar!")
                                            : QStringLiteral(" inválido, favor Verificar!")));
        return false;
    }
    const QString ecnp = propriedade("PRS_ECNP");
    // PRS_ECNP restricts sales to CNPJ customers. For a CPF customer "S" stops here, "G" goes on
    // after a confirmation plus, on the counter sale, the manager password, and other values let
    // the sale pass.
    if (ecnp == QLatin1String("S") && tipo != QLatin1String("CNPJ")) {
        Messages::information(
            QStringLiteral("Venda não permitida para cliente ") + c.CLI_TIP
            + (NotaFiscal ? QStringLiteral(", favor verificar!") : QStringLiteral(", favor Verificar!")));
        return false;
    }
    if (ecnp == QLatin1String("G") && tipo != QLatin1String("CNPJ")) {
        if (!Messages::confirm(QStringLiteral("Venda para cliente ") + c.CLI_TIP
                               + (NotaFiscal ? QStringLiteral(" somente com senha de gerente, deseja continuar?")
                                             : QStringLiteral(" somente com senha de gerente, deseja Continuar?"))))
            return false;
        if (!NotaFiscal && !m_servicos.pedeSenhaGerente(QStringLiteral("Venda para cliente ") + c.CLI_TIP))
            return false;
    }

    TClientDataSet &cab = m_venda.CDSCadastro();
    if (NotaFiscal)
        m_venda.AbreCupom(false);
    // A header already in edit or insert is left as it is, so values typed but not yet posted
    // survive the identification.
    if (cab.IsEmpty())
        cab.Append();
    else if (cab.State() == dsBrowse)
        cab.Edit();
    cab.FieldByName(QStringLiteral("MOV_TPC"))->SetAsString(tipo);
    cab.FieldByName(QStringLiteral("MOV_INC"))->SetAsString(c.CLI_INF);
    cab.FieldByName(QStringLiteral("COL_RAZ"))->SetAsString(c.CLI_RAZ);
    {
        TSQLQuery q(m_dm.Conexao());
        // The left join keeps a customer who has no group. GRC_DST is then null and still gets
        // copied, which removes the value of a previously identified customer from the header.
        q.SetCommandText(QStringLiteral("select * from CLIENTE left join GRUPOCLIENTE on GRC_COD = CLI_GRC "
                                        "where CLI_TIP = cast(:TIP as varchar(4)) and CLI_INF = cast(:INF as varchar(20))"));
        q.SetParam(QStringLiteral("TIP"), tipo);
        q.SetParam(QStringLiteral("INF"), c.CLI_INF);
        q.Open();
        if (!q.IsEmpty()) {
            TField *dtf = q.FindField(QStringLiteral("CLI_DTF"));
            // A filled CLI_DTF is what makes a customer inactive; the date itself is not compared
            // with today.
            mClienteInativo = dtf && !dtf->IsNull();
            if (TField *dst = q.FindField(QStringLiteral("GRC_DST")))
                cab.FieldByName(QStringLiteral("GRC_DST"))->SetValue(dst->Value());
            TField *pat = q.FindField(QStringLiteral("CLI_PAT"));
            // The customer's own price list replaces the one on the header only when it exists in
            // PAUTA with EPT_SIT 'A'. Otherwise MOV_EPT keeps its present value.
            if (pat && !pat->IsNull()) {
                TSQLQuery p(m_dm.Conexao());
                p.SetCommandText(
                    QStringLiteral("select EPT_PAT, EPT_NOM from PAUTA where EPT_PAT = :PAT and EPT_SIT = 'A'"));
                p.SetParam(QStringLiteral("PAT"), pat->AsInteger());
                p.Open();
                if (!p.IsEmpty()) {
                    cab.FieldByName(QStringLiteral("MOV_EPT"))->SetAsInteger(pat->AsInteger());
                    if (TField *nom = cab.FindField(QStringLiteral("EPT_NOM")))
                        nom->SetValue(p.FieldByName(QStringLiteral("EPT_NOM"))->Value());
                }
            }
        }
    }
    // Posting leaves the counter header in browse. LiberaClienteRestrito relies on that state to
    // know that it must edit and store the operator's release by itself.
    if (!NotaFiscal)
        cab.Post();

    const QString rotulo = MascaraCPFCNPJ(c.CLI_INF, tipo) + QStringLiteral(" ") + c.CLI_RAZ;
    mClienteBloqueado = m_servicos.listaNegra(tipo, c.CLI_INF, Currency(), true);
    mClienteEncAtividades = m_servicos.clienteEncerramentoAtividades(tipo, c.CLI_INF);
    // The strip shows one alert picture for three separate reasons, but the flags stay apart
    // because each has its own property key in the releases below.
    const bool alerta = mClienteBloqueado || mClienteEncAtividades || mClienteInativo;
    QString aviso;
    const bool adverte = m_servicos.adverteCrediarioCliente(tipo, c.CLI_INF, alerta, &aviso);
    m_visao.MostraCliente(rotulo, alerta, adverte);

    bool ok = true;
    // Picking the same customer again refreshes the header and the strip, but repeats neither the
    // warnings nor the release questions, and ok stays true.
    if (c.CLI_INF != m_venda.pAdverteCliente) {
        m_venda.pAdverteCliente = c.CLI_INF;
        // Open or overdue store credit: warned here, so that the checks below still run.
        if (adverte && !aviso.isEmpty()) {
            Messages::information(aviso);
            if (propriedade("PRS_VHCA") == QLatin1String("S"))
                m_visao.MostraHistorico();
        }
        if (ImgPreVendaVisivel)
            Messages::information(QStringLiteral("Cliente com pré-venda em aberto!"));
        if (alerta) {
            m_servicos.listaNegraMsg(tipo, c.CLI_INF, QStringLiteral("Cliente"), Currency());
            if (propriedade("PRS_VHCA") == QLatin1String("S"))
                m_visao.MostraHistorico();
            // Each restriction needs its own release, and the first refusal ends the chain. A
            // customer both blocked and inactive must pass PRS_BLC and then PRS_BLCI.
            bool recusado = false;
            if (mClienteBloqueado)
                recusado = LiberaClienteRestrito(QStringLiteral("PRS_BLC"));
            if (!recusado && mClienteEncAtividades)
                recusado = LiberaClienteRestrito(QStringLiteral("PRS_BLCE"));
            if (!recusado && mClienteInativo)
                recusado = LiberaClienteRestrito(QStringLiteral("PRS_BLCI"));
            if (recusado) {
                limpaCliente();
                ok = false;
            }
        }
        // GetConsignadoAberto takes the customer from pAdverteCliente and the header, so it can
        // run only after both were set and while the customer is still on the sale.
        if (ok) {
            m_servicos.validaChequeDevolvidoCliente(tipo, c.CLI_INF);
            GetConsignadoAberto();
        }
    }
    m_visao.HabilitaBotao();
    return ok;
}

// Expects digits only: 14 of them are looked up as a CNPJ, any other length as a CPF. When nothing
// is found, c is left untouched for the list that the caller opens next.
bool TMovVendaCliente::clienteDoDocumento(const QString &documento, TClienteEscolhido &c) const
{
    const QString tipo = documento.size() == 14 ? QStringLiteral("CNPJ") : QStringLiteral("CPF");
    TSQLQuery q(m_dm.Conexao());
    q.SetCommandText(
        QStringLiteral("select CLI_TIP, CLI_INF, CLI_RAZ from CLIENTE "
                       "where CLI_TIP = cast(:TIP as varchar(4)) and CLI_INF = cast(:INF as varchar(20))"));
    q.SetParam(QStringLiteral("TIP"), tipo);
    q.SetParam(QStringLiteral("INF"), documento);
    q.Open();
    if (q.IsEmpty())
        return false;
    c = {q.FieldByName(QStringLiteral("CLI_TIP"))->AsString().trimmed(),
         q.FieldByName(QStringLiteral("CLI_INF"))->AsString().trimmed(),
         q.FieldByName(QStringLiteral("CLI_RAZ"))->AsString().trimmed()};
    return true;
}

// Takes back what the identification wrote. The counter sale had posted the header, so it is
// reopened and posted again; the note sale is still in edit and stays so.
void TMovVendaCliente::limpaCliente()
{
    TClientDataSet &cab = m_venda.CDSCadastro();
    if (cab.State() == dsBrowse)
        cab.Edit();
    for (const char *c : {"MOV_TPC", "MOV_INC", "COL_RAZ"})
        cab.FieldByName(QLatin1String(c))->Clear();
    if (NotaFiscal) {
        // FindField lets a header without one of these columns pass, while the three customer
        // columns above are required.
        for (const char *c : {"CLI_BLQ", "MOV_TPG", "MOV_ING", "GUI_RAZ", "GUI_CTD", "MOV_FUN", "FUN_NOM"})
            if (TField *f = cab.FindField(QLatin1String(c)))
                f->Clear();
        mClienteBloqueado = mClienteEncAtividades = mClienteInativo = false;
    } else {
        cab.Post();
    }
    // Forgetting the customer makes a new attempt with the same one go through the warnings and
    // releases again.
    m_venda.pAdverteCliente.clear();
    m_visao.MostraCliente(QString(), false, false);
}

// The property's letter picks the way: "S" refuses at once, "L" asks for the manager password
// first, "V" asks for an operator after the authorization gate, and other letters depend on the
// gate alone. Mind the direction: true means refused, so each dialog that is turned down returns
// true.
bool TMovVendaCliente::LiberaClienteRestrito(const QString &chave, TTipo tipo, const Currency &valor)
{
    const bool pagamento = tipo == tpVendaPagto;
    const QString letra = Propriedades(m_dm.QryPropriedade()).texto(chave).trimmed();
    // Keys other than the first two get the wording for inactive customers, so a new restriction
    // key needs its own branch here.
    const QString oque = chave == QLatin1String("PRS_BLC")    ? QStringLiteral("com restrições")
                         : chave == QLatin1String("PRS_BLCE") ? QStringLiteral("que encerrou as atividades")
                                                              : QStringLiteral("inativo");
    const TClientDataSet &cab = m_venda.CDSCadastro();
    if (letra == QLatin1String("S")) {
        // The payment explains why before it refuses; the identification has explained already.
        if (pagamento)
            m_servicos.listaNegraMsg(aparado(cab, "MOV_TPC"), aparado(cab, "MOV_INC"), QStringLiteral("Cliente"), valor);
        return true;
    }
    if (letra == QLatin1String("L")) {
        // The payment's title drops the first "que" of the wording (and keeps the blank before it).
        const QString titulo = QStringLiteral("Cliente ")
                             + (pagamento && oque.startsWith(QLatin1String("que")) ? oque.mid(3) : oque);
        if (!m_servicos.pedeSenhaGerente(titulo))
            return true;
        ocorrencia(QStringLiteral("Venda para cliente ") + oque
                       + (pagamento ? QStringLiteral(" liberada com senha gerente.") : QStringLiteral(" com senha gerente.")),
                   tuGerente, tipo);
    }
    const QString descricao = QStringLiteral("Venda para cliente ")
                              + MascaraCPFCNPJ(aparado(cab, "MOV_INC"), aparado(cab, "MOV_TPC")) + QStringLiteral(" ")
                              + aparado(cab, "COL_RAZ") + QStringLiteral(" ") + oque;
    // Every letter except "S" comes through this gate, "L" only once the password was accepted.
    if (!m_servicos.autorizaOperacao(chave, tipo, descricao, m_venda.GetResumoVenda(), &m_venda.mOcorrenciaSenha))
        return true;
    if (letra == QLatin1String("V")) {
        int operador = 0;
        QString nome;
        if (!m_visao.LiberaCliente(operador, nome))
            return true;
        TClientDataSet &c = m_venda.CDSCadastro();
        // The state found is remembered, so that a header the caller holds open is not posted
        // before its time.
        const bool editando = c.State() == dsEdit || c.State() == dsInsert;
        if (!editando)
            c.Edit();
        c.FieldByName(QStringLiteral("MOV_OLV"))->SetAsInteger(operador);
        // The payment form keeps the header in edit; the identification stores it at once.
        if (!editando)
            c.Post();
        ocorrencia(QStringLiteral("Venda para cliente ") + oque + QStringLiteral(" liberada por ")
                       + QString::number(operador) + QStringLiteral(" - ") + nome + QStringLiteral("."),
                   tuVendedor, tipo);
    }
    return false;
}

bool TMovVendaCliente::validaCadastroCliente(const QString &tipo, const QString &inscricao)
{
    // User and rules are built on each call, so a change of user or of its rank counts from the
    // next customer on.
    const UsuarioAtual usuario{m_dm.pUsuarioZelto, m_dm.pUsuariogerente, m_dm.pUsuarioSupervisor};
    DmRules regras(m_dm.Conexao(), m_dm.QryPropriedade(), usuario);
    ClienteIncompletoDialogos d;
    d.aviso = [this](const QString &mensagem, bool libera) { return m_visao.AvisoCliente(mensagem, libera); };
    d.abreCadastro = [this](const QString &t, const QString &i) { m_servicos.abreCadastroCliente(t, i); };
    d.senhaGerente = [this](const QString &titulo) { return m_servicos.pedeSenhaGerente(titulo); };
    return regras.ValidaCadastroCliente(tipo, inscricao, d);
}

void TMovVendaCliente::ocorrencia(const QString &mensagem, TTipoUsuario usuario, TTipo tipo)
{
    AdicionaOcorrencia(m_venda.mOcorrenciaSenha, mensagem, usuario, tipo, 0);
}

// Marks the customer as warned before showing anything, so identifying the same one later on the
// reloaded sale brings no warning boxes. An empty inscription clears both the mark and the strip.
void TMovVendaCliente::MostraClienteVenda()
{
    const TClientDataSet &cab = m_venda.CDSCadastro();
    if (!cab.Active() || cab.IsEmpty())
        return;
    const QString tipo = aparado(cab, "MOV_TPC"), inscricao = aparado(cab, "MOV_INC");
    m_venda.pAdverteCliente = inscricao;
    if (inscricao.isEmpty()) {
        m_visao.MostraCliente(QString(), false, false);
        return;
    }
    // Only the pictures are worked out here; the three mCliente flags keep their values.
    const bool alerta = m_servicos.listaNegra(tipo, inscricao, Currency());
    const bool adverte = m_servicos.adverteCrediarioCliente(tipo, inscricao, alerta);
    m_visao.MostraCliente(MascaraCPFCNPJ(inscricao, tipo) + QStringLiteral(" ") + aparado(cab, "COL_RAZ"), alerta, adverte);
}

void TMovVendaCliente::GetConsignadoAberto()
{
    if (propriedade("PRS_ICA") != QLatin1String("S"))
        return;
    TSQLQuery q(m_dm.Conexao());
    q.SetCommandText(QStringLiteral("select sum(ETE_QTD) as QTD from ESTOQUETERCEIROS where ETE_TPC = cast(:TPC as varchar(4)) "
                                    "and ETE_INC = :INC"));
    q.SetParam(QStringLiteral("TPC"), aparado(m_venda.CDSCadastro(), "MOV_TPC"));
    q.SetParam(QStringLiteral("INC"), m_venda.pAdverteCliente);
    q.Open();
    TField *f = q.FindField(QStringLiteral("QTD"));
    // A sum over no rows comes back as one row with null, so a customer without pieces is
    // recognized by the null test as well as by the zero comparison.
    if (f && !f->IsNull() && f->AsCurrency() > Currency())
        Messages::information(QStringLiteral("Cliente com consignado em aberto!"));
}
