/*
 * Completes a sale's customer, guide, seller, account and loyalty card while it is being paid. The
 * Sai methods look up the value now in the sale, copy the related names and discounts into it, or
 * answer that a list must be offered instead. The Poe methods write a row already picked, without
 * that lookup. Results stay in the sale's in-memory datasets; the SQL here just selects. A refusal
 * leaves its focus and clear flag in m_foco and m_limpa, which the next call overwrites, so they
 * have to be read straight after the call that failed.
 */
#include <payment/movvendapagtopartes_rules.h>
#include <payment/movvendapagto_rules.h>

#include <access/informaoperador_rules.h>
#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/messages.h>
#include <core/textutils.h>
#include <core/validators.h>
#include <sale/movvenda_rules.h>
#include <sale/servicosvenda.h>

namespace {

// Guards the writes below: a dataset that is just being browsed is left as it is.
bool editandoPartes(const TClientDataSet &ds) { return ds.State() == dsEdit || ds.State() == dsInsert; }

} // namespace

TMovVendaPagtoPartesRules::TMovVendaPagtoPartesRules(TFrmDM &dm, VendaEmCurso &venda, ServicosVenda &servicos,
                                                     TMovVendaPagtoRules &pagto)
    : m_dm(dm), m_venda(venda), m_servicos(servicos), m_pagto(pagto)
{
}

QString TMovVendaPagtoPartesRules::texto(const char *campo) const
{
    // A field absent from the dataset reads as empty, so callers cannot tell it from a blank one.
    // The writers use FieldByName instead.
    const TField *f = m_venda.CDSCadastro().FindField(QLatin1String(campo));
    return f ? f->AsString().trimmed() : QString();
}

QString TMovVendaPagtoPartesRules::prop(const char *campo) const
{
    return Propriedades(m_dm.QryPropriedade()).texto(QLatin1String(campo)).trimmed();
}

// Result carries just the message, so the field to focus and whether to clear it travel in
// members. An empty message means there is no text left to show. T has to be named by the caller
// because no argument reveals it.
template<typename T>
Result<T> TMovVendaPagtoPartesRules::recusa(const QString &mensagem, const QString &foco, bool limpa)
{
    m_foco = foco;
    m_limpa = limpa;
    return Failure(mensagem);
}

// Length and check digits decide together. A valid 14-character number gives CNPJ, a valid
// 11-character one CPF, and six characters give EX. With guia set, whatever fails those tests is
// EX too: "42" is EX for a guide but has an empty type for a customer.
QString TMovVendaPagtoPartesRules::TipoDocumento(const QString &documento, bool guia)
{
    const QString d = documento.trimmed();
    if (d.size() == 14 && ValidarCNPJ(d))
        return QStringLiteral("CNPJ");
    if (d.size() == 11 && ValidarCPF(d))
        return QStringLiteral("CPF");
    if (guia || d.size() == 6)
        return QStringLiteral("EX");
    return QString();
}

// Takes over the buyer's document when the sale has no customer yet and CLIENTE knows that
// document. It writes just the type and number and returns true; the name, discount and checks
// belong to SaiCliente.
bool TMovVendaPagtoPartesRules::AssumeDocumentoComprador()
{
    TClientDataSet &cab = m_venda.CDSCadastro();
    const QString documento = m_venda.pDocumentoComprador.trimmed();
    if (!editandoPartes(cab) || documento.isEmpty() || !texto("MOV_INC").isEmpty())
        return false;
    const QString tipo = TipoDocumento(documento, false);
    // EX documents are never assumed. One that fits no type goes on with an empty type and is left
    // to the query.
    if (tipo == QLatin1String("EX"))
        return false;
    FbStatement st(m_dm.Conexao().readTransaction(),
                   QStringLiteral("select 1 from CLIENTE where CLI_TIP = ? and CLI_INF = ?"));
    st.setParam(0, tipo);
    st.setParam(1, documento);
    st.execute();
    if (!st.next())
        return false;
    cab.FieldByName(QStringLiteral("MOV_TPC"))->SetAsString(tipo);
    cab.FieldByName(QStringLiteral("MOV_INC"))->SetAsString(documento);
    return true;
}

// entrada is the document the field held on entry, compared below to tell a changed customer from
// the same one. Nenhuma means finished, another value names the list to offer, and a failure is a
// refusal. Returning a list or a refusal early skips the loyalty, warning and discount steps,
// while MOV_TPC may already have been rewritten.
Result<TListaParte> TMovVendaPagtoPartesRules::SaiCliente(const QString &entrada)
{
    m_foco.clear();
    m_limpa = false;
    m_historico = false;
    TClientDataSet &cab = m_venda.CDSCadastro();
    if (!editandoPartes(cab))
        return TListaParte::Nenhuma;
    const auto campo = [&cab](const char *c) { return cab.FieldByName(QLatin1String(c)); };
    // Has to be read before the branches below overwrite GRC_DST; the last step compares the two
    // to see whether the group discount moved.
    const Currency grupoAntes = campo("GRC_DST")->AsCurrency();
    const QString forma = texto("MOV_FPA");
    const QString inc = texto("MOV_INC");
    const QString foco = QStringLiteral("DBEColaborador");
    FbTransaction &tr = m_dm.Conexao().readTransaction();
    const auto limpaCliente = [&] {
        campo("COL_RAZ")->Clear();
        campo("CLI_BLQ")->SetAsString(QStringLiteral("N"));
        campo("GRC_DST")->SetAsCurrency(Currency());
    };
    if (forma == QLatin1String("6")) {
        // Payroll: the customer is an active employee.
        if (inc.isEmpty()) {
            campo("COL_RAZ")->Clear();
        } else {
            const QString tipo = TipoDocumento(inc, false);
            // Payroll keeps a six-character document with an empty type instead of EX. Both
            // queries read the type back from the sale, so they search with what was stored.
            campo("MOV_TPC")->SetAsString(tipo == QLatin1String("EX") ? QString() : tipo);
            FbStatement st(tr, QStringLiteral("select FUN_NOM from FUNCIONARIO where FUN_TIP = ? and FUN_INF = ? "
                                              "and FUN_SIT = 'A'"));
            st.setParam(0, texto("MOV_TPC"));
            st.setParam(1, inc);
            st.execute();
            // No active employee matches, so the list is offered before the name or the discount
            // is touched.
            if (!st.next())
                return TListaParte::Funcionarios;
            campo("COL_RAZ")->SetAsString(st.value(0).toString().trimmed());
            FbStatement g(tr, QStringLiteral("select GRC_DST from CLIENTE left outer join GRUPOCLIENTE on GRC_COD = CLI_GRC "
                                             "where CLI_TIP = ? and CLI_INF = ?"));
            g.setParam(0, texto("MOV_TPC"));
            g.setParam(1, inc);
            g.execute();
            // An employee with no CLIENTE row gets zero, so the previous customer's group discount
            // does not stay behind.
            campo("GRC_DST")->SetAsCurrency(g.next() ? Currency::fromVariant(g.value(0)) : Currency());
        }
    } else if (inc.isEmpty()) {
        // Form 7 cannot go on without a customer. Form 5 clears the old customer's data just when
        // PRS_CCCS is S, and the remaining forms always clear it.
        if (forma == QLatin1String("7"))
            return TListaParte::Clientes;
        if (!(forma == QLatin1String("5") && prop("PRS_CCCS") != QLatin1String("S")))
            limpaCliente();
    } else {
        const QString tipo = TipoDocumento(inc, false);
        campo("MOV_TPC")->SetAsString(tipo);
        const bool avista = forma == QLatin1String("1") || forma == QLatin1String("3");
        // Applies to forms 1 and 3 and comes before the lookup, so an invalid number is refused
        // rather than answered with the customer list.
        if (avista && prop("PRS_VINF") == QLatin1String("S") && !m_pagto.DocumentoValido(inc))
            return recusa<TListaParte>(tipo + QStringLiteral(" inválido, favor verificar!"), foco, true);
        // The outer joins keep the customer's row when it has no guide, seller or group. With
        // inner joins such a customer would look unregistered and bring up the list.
        FbStatement st(tr, QStringLiteral("select CLI_RAZ, CLI_BLQ, CLI_TPG, CLI_ING, GUI_RAZ, GUI_CTD, CLI_FUN, FUN_COD, "
                                          "FUN_NOM, GRC_DST from CLIENTE "
                                          "left outer join GUIA on GUI_TIP = CLI_TPG and GUI_INF = CLI_ING "
                                          "left outer join FUNCIONARIO on FUN_COD = CLI_FUN "
                                          "left outer join GRUPOCLIENTE on GRC_COD = CLI_GRC "
                                          "where CLI_TIP = ? and CLI_INF = ?"));
        st.setParam(0, tipo);
        st.setParam(1, inc);
        st.execute();
        if (!st.next())
            return TListaParte::Clientes;
        // Tested after the lookup, so an unknown document gets the list and a registered customer
        // that is not a CNPJ gets the refusal, before its name is copied.
        if (avista && prop("PRS_ECNP") == QLatin1String("S") && tipo != QLatin1String("CNPJ"))
            return recusa<TListaParte>(QStringLiteral("Venda não permitida para cliente ") + tipo
                                           + QStringLiteral(", favor verificar!"),
                                       foco, true);
        campo("COL_RAZ")->SetAsString(st.value(0).toString().trimmed());
        campo("CLI_BLQ")->SetAsString(st.value(1).toString().trimmed());
        // The customer's guide fills a gap only: one already in the sale is kept.
        if (!st.value(3).toString().trimmed().isEmpty() && texto("MOV_ING").isEmpty() && prop("PRS_GUI") != QLatin1String("N")) {
            campo("MOV_TPG")->SetAsString(st.value(2).toString().trimmed());
            campo("MOV_ING")->SetAsString(st.value(3).toString().trimmed());
            campo("GUI_RAZ")->SetAsString(st.value(4).toString().trimmed());
            campo("GUI_CTD")->SetAsString(st.value(5).toString().trimmed());
        }
        // The customer's own seller, unless the cashier kept the same customer and chose another.
        const int vendedor = st.value(6).toInt();
        // FUN_COD comes from the join, so a seller code with no FUNCIONARIO row is ignored.
        // Example: the customer's seller is 12 and the sale has 7. A newly entered customer
        // changes it to 12; leaving the field with the same customer keeps 7, unless PRS_AVC is N.
        if (st.value(7).toInt() > 0 && vendedor > 0 && vendedor != campo("MOV_FUN")->AsInteger()
            && !(inc == entrada.trimmed() && prop("PRS_AVC") != QLatin1String("N"))) {
            campo("MOV_FUN")->SetAsInteger(vendedor);
            campo("FUN_NOM")->SetAsString(st.value(8).toString().trimmed());
        }
        // Forms 8 and 9 take no group discount. Writing zero, rather than skipping the write, also
        // removes one left by an earlier form.
        const bool semGrupo = forma == QLatin1String("8") || forma == QLatin1String("9");
        campo("GRC_DST")->SetAsCurrency(semGrupo ? Currency() : Currency::fromVariant(st.value(9)));
    }
    // Another customer does not keep the loyalty card nor its discount.
    if (prop("PRS_UCF") == QLatin1String("S") && campo("MOV_CTF")->AsInteger() > 0 && texto("MOV_INC") != entrada.trimmed()) {
        campo("MOV_CTF")->SetAsInteger(0);
        campo("MOV_DSP")->SetAsCurrency(Currency());
        campo("MOV_CCF")->SetAsCurrency(Currency());
        m_pagto.RecalculaTotalPagamento();
    }
    // The restriction marks, explained once per customer.
    m_pagto.VerificaCliente();
    const TMarcasCliente &marcas = m_pagto.Marcas();
    const QString tipo = texto("MOV_TPC");
    const QString atual = texto("MOV_INC");
    // pAdverteCliente remembers the last customer that passed here, so leaving the field again
    // does not repeat the messages. It is set after the registration check succeeds; a customer
    // refused there is checked again next time.
    if (!atual.isEmpty() && atual != m_venda.pAdverteCliente) {
        // A customer whose mandatory data is missing stays off the sale (the check explains).
        const UsuarioAtual usuario{m_dm.pUsuarioZelto, m_dm.pUsuariogerente, m_dm.pUsuarioSupervisor};
        if (!DmRules(m_dm.Conexao(), m_dm.QryPropriedade(), usuario).ValidaCadastroCliente(tipo, atual, DialogosCliente))
            return recusa<TListaParte>(QString(), QStringLiteral("DBEColaborador"), true);
        m_venda.pAdverteCliente = atual;
        const bool historico = prop("PRS_VHCA") == QLatin1String("S");
        if (marcas.AlertaCliente) {
            m_servicos.listaNegraMsg(tipo, atual, QStringLiteral("Cliente"), Currency());
            // Either mark is enough to ask for the history, and only with PRS_VHCA set to S.
            m_historico = m_historico || historico;
        }
        if (marcas.Adverte) {
            Messages::information(!marcas.AvisoAdverte.isEmpty()
                                      ? marcas.AvisoAdverte
                                      : QStringLiteral("Cliente com advertência ou com crediário em aberto, favor "
                                                       "verificar histórico do cliente!"));
            m_historico = m_historico || historico;
        }
        m_servicos.validaChequeDevolvidoCliente(tipo, atual);
    }
    // Runs last because it needs the final GRC_DST. Going from 0 to 5 passes true; 5 before and
    // after passes false. A refusal here keeps the customer and takes its focus from the payment
    // rules.
    const Result<> r = m_pagto.RecalculaDescontoCondicao(campo("GRC_DST")->AsCurrency() != grupoAntes,
                                                         campo("CDP_DES")->AsCurrency());
    if (!r)
        return recusa<TListaParte>(r.message(), m_pagto.Foco(), false);
    return TListaParte::Nenhuma;
}

// Puts a chosen employee into the sale. The registration check precedes the writes, so a refusal
// leaves the previous customer whole. Focus is set at the start and cleared on success, which lets
// both failures return without setting it.
Result<> TMovVendaPagtoPartesRules::PoeFuncionarioFolha(const QString &tipo, const QString &inscricao,
                                                        const QString &nome)
{
    m_foco = QStringLiteral("DBEColaborador");
    m_limpa = false;
    TClientDataSet &cab = m_venda.CDSCadastro();
    if (!editandoPartes(cab))
        return {};
    const auto campo = [&cab](const char *c) { return cab.FieldByName(QLatin1String(c)); };
    if (inscricao.trimmed().isEmpty())
        return Failure(QString());
    const UsuarioAtual usuario{m_dm.pUsuarioZelto, m_dm.pUsuariogerente, m_dm.pUsuarioSupervisor};
    if (!DmRules(m_dm.Conexao(), m_dm.QryPropriedade(), usuario)
             .ValidaCadastroCliente(tipo.trimmed(), inscricao.trimmed(), DialogosCliente))
        return Failure(QString());
    campo("MOV_TPC")->SetAsString(tipo.trimmed());
    campo("MOV_INC")->SetAsString(inscricao.trimmed());
    campo("COL_RAZ")->SetAsString(nome.trimmed());
    FbStatement g(m_dm.Conexao().readTransaction(),
                  QStringLiteral("select GRC_DST from CLIENTE left outer join GRUPOCLIENTE on GRC_COD = CLI_GRC "
                                 "where CLI_TIP = ? and CLI_INF = ?"));
    g.setParam(0, tipo.trimmed());
    g.setParam(1, inscricao.trimmed());
    g.execute();
    campo("GRC_DST")->SetAsCurrency(g.next() ? Currency::fromVariant(g.value(0)) : Currency());
    m_foco.clear();
    return {};
}

// Writes the four guide fields together so that name and code match the document. The values are
// trimmed but not looked up.
void TMovVendaPagtoPartesRules::PoeGuia(const QString &tipo, const QString &inscricao, const QString &nome,
                                        const QString &codigoAdm)
{
    TClientDataSet &cab = m_venda.CDSCadastro();
    if (!editandoPartes(cab))
        return;
    cab.FieldByName(QStringLiteral("MOV_TPG"))->SetAsString(tipo.trimmed());
    cab.FieldByName(QStringLiteral("MOV_ING"))->SetAsString(inscricao.trimmed());
    cab.FieldByName(QStringLiteral("GUI_RAZ"))->SetAsString(nome.trimmed());
    cab.FieldByName(QStringLiteral("GUI_CTD"))->SetAsString(codigoAdm.trimmed());
}

Result<TListaParte> TMovVendaPagtoPartesRules::SaiGuia()
{
    m_foco.clear();
    m_limpa = false;
    TClientDataSet &cab = m_venda.CDSCadastro();
    if (!editandoPartes(cab))
        return TListaParte::Nenhuma;
    const auto campo = [&cab](const char *c) { return cab.FieldByName(QLatin1String(c)); };
    QString guia = texto("MOV_ING");
    const QString modo = prop("PRS_GUI");
    // With PRS_GUI at O or B an empty guide is not accepted: it falls through to the query and,
    // finding no row, brings up the list.
    if (guia.isEmpty() && modo != QLatin1String("O") && modo != QLatin1String("B")) {
        for (const char *c : {"MOV_ING", "GUI_RAZ", "GUI_CTD"})
            campo(c)->Clear();
        return TListaParte::Nenhuma;
    }
    const QString tipo = TipoDocumento(guia, true);
    campo("MOV_TPG")->SetAsString(tipo);
    bool numero = false;
    const qint64 codigo = guia.toLongLong(&numero);
    // Short numeric codes are padded to three digits before the search, and the sale keeps the
    // padded form: 7 becomes 007 and 42 becomes 042. Codes of three or more characters, or with
    // letters, are searched as typed.
    if (tipo == QLatin1String("EX") && numero && codigo >= 0 && guia.size() < 3) {
        guia = PreencherZeros(3, true, codigo);
        campo("MOV_ING")->SetAsString(guia);
    }
    // A null GUI_BLQ counts as not blocked. A blocked guide finds no row and so gets the same list
    // as an unknown one.
    FbStatement st(m_dm.Conexao().readTransaction(),
                   QStringLiteral("select GUI_RAZ, GUI_CTD from GUIA where GUI_TIP = ? and GUI_INF = ? "
                                  "and coalesce(GUI_BLQ, 'N') = 'N'"));
    st.setParam(0, tipo);
    st.setParam(1, guia);
    st.execute();
    if (!st.next())
        return TListaParte::Guias;
    campo("GUI_RAZ")->SetAsString(st.value(0).toString().trimmed());
    campo("GUI_CTD")->SetAsString(st.value(1).toString().trimmed());
    return TListaParte::Nenhuma;
}

// True asks the form to offer the sellers, false means finished, and a failure means the password
// was not confirmed. The callback fills in the password and returns false when none was given.
Result<bool> TMovVendaPagtoPartesRules::SaiVendedor(const QString &entrada,
                                                    const std::function<bool(QString &senha)> &senha)
{
    m_foco.clear();
    m_limpa = false;
    TClientDataSet &cab = m_venda.CDSCadastro();
    if (!editandoPartes(cab))
        return false;
    const QString codigo = texto("MOV_FUN");
    const QString nome = codigo.isEmpty() ? QString() : m_pagto.VendedorAtivo(codigo);
    // Covers both a blank code and a code for which VendedorAtivo gives no name.
    if (nome.isEmpty())
        return true;
    cab.FieldByName(QStringLiteral("FUN_NOM"))->SetAsString(nome);
    // The password is asked only when the seller differs from the one on entry, so passing through
    // the field again does not prompt.
    if (prop("PRS_IOVV") == QLatin1String("S") && codigo != entrada.trimmed()) {
        QString digitada;
        const bool ok = senha(digitada)
                     && Funcionarios::ConfereSenha(m_dm.Conexao(), codigo.toInt(), digitada.toUpper());
        if (!ok) {
            // The name was already written above, so code and name are both removed; otherwise the
            // sale would keep an unconfirmed seller.
            cab.FieldByName(QStringLiteral("MOV_FUN"))->Clear();
            cab.FieldByName(QStringLiteral("FUN_NOM"))->Clear();
            return recusa<bool>(QString(), QStringLiteral("DBEVendedor"), false);
        }
    }
    return false;
}

// Checks the account of the current instalment row. True asks for the account list; false means
// there is nothing more to do, including when there are no instalments.
Result<bool> TMovVendaPagtoPartesRules::SaiConta(const QString &codigo)
{
    m_foco.clear();
    m_limpa = false;
    if (!editandoPartes(m_venda.CDSCadastro()))
        return false;
    TClientDataSet &p = m_venda.CDSParcelas();
    if (!p.Active() || p.IsEmpty())
        return false;
    const QString c = codigo.trimmed();
    // A blank account is accepted just for form 9 with PRS_OUDB at S. Elsewhere it fails the
    // number conversion below and brings up the list, as does text such as "12a".
    if (c.isEmpty() && p.FieldByName(QStringLiteral("MOP_FPA"))->AsInteger() == 9 && prop("PRS_OUDB") == QLatin1String("S")) {
        if (!editandoPartes(p))
            p.Edit();
        p.FieldByName(QStringLiteral("MOP_CTA"))->Clear();
        p.FieldByName(QStringLiteral("CTA_NOM"))->Clear();
        p.Post();
        return false;
    }
    bool numero = false;
    const int conta = c.toInt(&numero);
    if (!numero)
        return true;
    FbStatement st(m_dm.Conexao().readTransaction(),
                   QStringLiteral("select CTA_NOM from CONTA where CTA_COD = ? and CTA_SIT = 'A'"));
    st.setParam(0, conta);
    st.execute();
    if (!st.next())
        return true;
    PoeConta(conta, st.value(0).toString().trimmed());
    return false;
}

// Needs a current instalment row and does not check the account itself; SaiConta does both before
// calling. Edit is skipped when the row is already open, and Post closes it either way.
void TMovVendaPagtoPartesRules::PoeConta(int codigo, const QString &nome)
{
    TClientDataSet &p = m_venda.CDSParcelas();
    if (!editandoPartes(p))
        p.Edit();
    p.FieldByName(QStringLiteral("MOP_CTA"))->SetAsInteger(codigo);
    p.FieldByName(QStringLiteral("CTA_NOM"))->SetAsString(nome);
    p.Post();
}

// Returns the card number to use without storing it in the sale. With customer card 20, a sale
// holding 0 or 20 returns 20; a sale being edited that holds 15 is first reset to 0 and then
// returns 20.
Result<int> TMovVendaPagtoPartesRules::CartaoFidelidade()
{
    m_foco.clear();
    m_limpa = false;
    TClientDataSet &cab = m_venda.CDSCadastro();
    if (texto("MOV_INC").isEmpty())
        return recusa<int>(QStringLiteral("Cliente não informado, favor verificar!"), QStringLiteral("DBEColaborador"), false);
    FbStatement st(m_dm.Conexao().readTransaction(),
                   QStringLiteral("select CLI_NCF from CLIENTE where CLI_TIP = ? and CLI_INF = ?"));
    st.setParam(0, texto("MOV_TPC"));
    st.setParam(1, texto("MOV_INC"));
    st.execute();
    // A missing customer row and a card number of zero both end in the same refusal.
    const int cartao = st.next() ? st.value(0).toInt() : 0;
    if (cartao == 0)
        return recusa<int>(QStringLiteral("Cliente não possui cartão, favor verificar!"), QString(), false);
    TField *ctf = cab.FieldByName(QStringLiteral("MOV_CTF"));
    // A card of another customer is dropped.
    if (ctf->AsInteger() > 0 && ctf->AsInteger() != cartao && editandoPartes(cab))
        ctf->SetAsInteger(0);
    return ctf->AsInteger() > 0 ? ctf->AsInteger() : cartao;
}
