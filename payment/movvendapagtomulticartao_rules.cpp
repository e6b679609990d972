#include <payment/movvendapagtomulticartao_rules.h>
#include <payment/movvendapagtoconfirma_rules.h>
#include <payment/tefapi_rules.h>

#include <core/check.h>
#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/inifile.h>
#include <core/sistema.h>
#include <platform/pdverror.h>
#include <platform/tef/pdvtefapi.h>
#include <platform/tef/pdvtefd.h>

#include <QtCore/QScopeGuard>

namespace {

const QString kMaior = QStringLiteral("A soma dos pagamentos não pode ser maior que o total pago com cartão, favor verificar!");
const QString kMenor = QStringLiteral("A soma dos pagamentos não pode ser menor que o total pago com cartão, favor verificar!");
const QString kZero = QStringLiteral("Valor informado não pode ser zero, favor verificar!");

bool parcelado(int transacao) { return transacao == 2 || transacao == 3 || transacao == 6; }

} // namespace

TMovVendaPagtoMultiCartaoRules::TMovVendaPagtoMultiCartaoRules(TFrmDM &dm, TClientDataSet &cartoes, TClientDataSet &tef,
                                                               const Currency &total, const QString &cupom)
    : m_dm(dm), m_cartoes(cartoes), m_tef(tef), m_total(total.roundTo(2)), m_cupom(cupom)
{
}

Currency TMovVendaPagtoMultiCartaoRules::Soma() const
{
    Currency soma;
    TClientDataSet &c = m_cartoes;
    const int atual = c.RecNo();
    for (c.First(); !c.Eof(); c.Next())
        soma += c.FieldByName(QStringLiteral("VALOR"))->AsCurrency();
    c.SetRecNo(atual);
    return soma.roundTo(2);
}

int TMovVendaPagtoMultiCartaoRules::tipoContrato(int rede) const
{
    FbStatement st(m_dm.Conexao().readTransaction(), QStringLiteral("select CTC_STS from CONTRATOCARTAO where CTC_COD = ?"));
    st.setParam(0, rede);
    st.execute();
    return st.next() ? st.value(0).toInt() : 0;
}

bool TMovVendaPagtoMultiCartaoRules::transacaoPermitida(int rede, int transacao) const
{
    static const char *const flags[] = {"CTC_CCA", "CTC_CCP", "CTC_CCD", "CTC_CDA", "CTC_CDP", "CTC_CDD"};
    if (transacao < 1 || transacao > 6)
        return false;
    FbStatement st(m_dm.Conexao().readTransaction(),
                   QStringLiteral("select %1 from CONTRATOCARTAO where CTC_COD = ?").arg(QLatin1String(flags[transacao - 1])));
    st.setParam(0, rede);
    st.execute();
    return st.next() && st.value(0).toString().trimmed() == QLatin1String("S");
}

TMovVendaPagtoMultiCartaoRules::Resposta TMovVendaPagtoMultiCartaoRules::linhaCompleta() const
{
    const TClientDataSet &c = m_cartoes;
    if (c.FieldByName(QStringLiteral("REDE"))->AsInteger() == 0)
        return recusa(QStringLiteral("Favor informar a administradora!"), QStringLiteral("DBCRede"));
    if (c.FieldByName(QStringLiteral("BANDEIRA"))->AsInteger() == 0)
        return recusa(QStringLiteral("Favor informar a bandeira!"), QStringLiteral("DBCBandeira"));
    if (c.FieldByName(QStringLiteral("TEF"))->AsString() != QLatin1String("S")
        && c.FieldByName(QStringLiteral("TRANSACAO"))->AsInteger() == 0)
        return recusa(QStringLiteral("Favor informar a transação!"), QStringLiteral("DBCTransacao"));
    return {};
}

TMovVendaPagtoMultiCartaoRules::Resposta TMovVendaPagtoMultiCartaoRules::Adicional()
{
    if (!m_cartoes.IsEmpty()) {
        const Resposta r = linhaCompleta();
        if (!r.ok)
            return r;
    }
    if (m_cartoes.State() == dsEdit || m_cartoes.State() == dsInsert)
        m_cartoes.Post();
    QVariantMap ultima;
    if (!m_cartoes.IsEmpty()) {
        m_cartoes.Last();
        for (const char *c : {"REDE", "BANDEIRA", "TRANSACAO", "TEF", "GERENCIADOR", "PARCELAS"})
            ultima.insert(QLatin1String(c), m_cartoes.FieldByName(QLatin1String(c))->Value());
    }
    const Currency resto = m_total - Soma();
    m_cartoes.Append();
    for (auto i = ultima.cbegin(); i != ultima.cend(); ++i)
        m_cartoes.FieldByName(i.key())->SetValue(i.value());
    const bool tef = ultima.value(QStringLiteral("TEF")).toString() == QLatin1String("S");
    m_cartoes.FieldByName(QStringLiteral("INTEGRACAO"))
        ->SetAsString(Propriedades(m_dm.QryPropriedade()).texto(QStringLiteral("PRS_INNF")) == QLatin1String("S") || tef
                          ? QStringLiteral("1")
                          : QStringLiteral("2"));
    m_cartoes.FieldByName(QStringLiteral("VALOR"))->SetAsCurrency(resto);
    m_cartoes.Post();
    return {};
}

TMovVendaPagtoMultiCartaoRules::Resposta TMovVendaPagtoMultiCartaoRules::Exclui()
{
    if (m_cartoes.IsEmpty())
        return {};
    if (!m_cartoes.FieldByName(QStringLiteral("NSU"))->AsString().trimmed().isEmpty())
        return recusa(QStringLiteral("Transação TEF não pode ser excluída!"), QStringLiteral("DBGCartao"));
    if (m_cartoes.RecordCount() <= 1)
        return {};
    const Currency valor = m_cartoes.FieldByName(QStringLiteral("VALOR"))->AsCurrency();
    m_cartoes.Delete();
    m_cartoes.Last();
    m_cartoes.Edit();
    m_cartoes.FieldByName(QStringLiteral("VALOR"))
        ->SetAsCurrency(m_cartoes.FieldByName(QStringLiteral("VALOR"))->AsCurrency() + valor);
    m_cartoes.Post();
    return {};
}

QDate TMovVendaPagtoMultiCartaoRules::Vencimento(int transacao, int i, const QDate &hoje)
{
    QDate d;
    if (transacao == 4)
        d = hoje.addDays(1);
    else if (transacao == 98)
        d = hoje;
    else
        d = hoje.addMonths(i - 1).addDays(30);
    while (d.dayOfWeek() > 5)
        d = d.addDays(1);
    return d;
}

void TMovVendaPagtoMultiCartaoRules::parcelas(const QDate &hoje, bool carteira)
{
    const TClientDataSet &c = m_cartoes;
    const auto campo = [&c](const char *nome) { return c.FieldByName(QLatin1String(nome)); };
    const int n = qMax(1, campo("PARCELAS")->AsInteger());
    const int transacao = carteira ? 98 : campo("TRANSACAO")->AsInteger();
    const bool arredonda = Propriedades(m_dm.QryPropriedade()).texto(QStringLiteral("PRS_GAUP")) != QLatin1String("N");
    const QList<Currency> valores = TMovVendaPagtoConfirmaRules::ValoresCartao(campo("VALOR")->AsCurrency(), n, arredonda);
    if (!m_tef.Active())
        m_tef.CreateDataSet();
    for (int i = 1; i <= n; ++i) {
        m_tef.Append();
        m_tef.FieldByName(QStringLiteral("CRT_PAR"))->SetAsInteger(i);
        m_tef.FieldByName(QStringLiteral("CRT_TPAR"))->SetAsInteger(n);
        m_tef.FieldByName(QStringLiteral("CRT_RED"))->SetAsString(campo("REDE")->AsString());
        m_tef.FieldByName(QStringLiteral("CRT_BAN"))->SetAsString(campo("BANDEIRA")->AsString());
        m_tef.FieldByName(QStringLiteral("CRT_TRS"))->SetAsString(QString::number(transacao));
        m_tef.FieldByName(QStringLiteral("VALOR"))->SetAsCurrency(campo("VALOR")->AsCurrency());
        for (const auto &[destino, origem] : {qMakePair("CRT_NSU", "NSU"), qMakePair("INTEGRACAO", "INTEGRACAO"),
                                              qMakePair("AUTORIZACAO", "AUTORIZACAO"), qMakePair("IDPAGAMENTO", "IDPAGAMENTO"),
                                              qMakePair("BANDEIRAMFE", "BANDEIRAMFE"),
                                              qMakePair("ADQUIRENTEMFE", "ADQUIRENTEMFE")})
            m_tef.FieldByName(QLatin1String(destino))->SetAsString(campo(origem)->AsString());
        m_tef.FieldByName(QStringLiteral("CRT_DVE"))->SetValue(Vencimento(transacao, i, hoje));
        m_tef.FieldByName(QStringLiteral("CRT_VLR"))->SetAsCurrency(valores.at(i - 1));
        m_tef.Post();
    }
}

TMovVendaPagtoMultiCartaoRules::Resposta TMovVendaPagtoMultiCartaoRules::cobraTefApi()
{
    TefApiComponent *componente = m_dm.TEFAPI();
    TPdvTEFAPI *cliente = componente ? componente->Cliente() : nullptr;
    if (!cliente)
        PDV_SERVICO_AUSENTE("TEF API");
    m_dm.ImagemComprovante.clear();
    m_dm.ImagemComprovanteCliente.clear();
    m_dm.mCanceladoPeloOperador = false;
    cliente->LimparRespostasTEF();
    if (!cliente->Inicializado()) {
        try {
            TTefApiInicio inicio(m_dm);
            if (inicio.ConfiguraTEFAPI())
                inicio.InicializaTEFAPI();
        } catch (...) {
            return recusa(QStringLiteral("Falha ao ativar TEF PAYGO, favor verificar conexão!\n") + errorText(),
                          QStringLiteral("DBGCartao"));
        }
        if (!cliente->Inicializado())
            return recusa(QString(), QStringLiteral("DBGCartao"));
    }
    TClientDataSet &c = m_cartoes;
    const int transacao = c.FieldByName(QStringLiteral("TRANSACAO"))->AsInteger();
    bool aprovado = false;
    {
        m_dm.mTipoItemTefApi = 1;
        const auto volta = qScopeGuard([this] { m_dm.mTipoItemTefApi = -1; });
        aprovado = cliente->EfetuarPagamento(c.FieldByName(QStringLiteral("VALOR"))->AsCurrency().toDouble(), transacao,
                                             transacao == 6 ? 0 : c.FieldByName(QStringLiteral("PARCELAS"))->AsInteger());
    }
    const QList<TPdvTEFResp> respostas = cliente->RespostasTEF();
    if (!aprovado || respostas.isEmpty() || !respostas.last().sucesso) {
        if (m_dm.fCanceladoTef) {
            m_tef.EmptyDataSet();
            return {false, QString(), QString(), true};
        }
        return recusa(respostas.isEmpty() ? QString() : respostas.last().textoEspecialOperador,
                      QStringLiteral("DBGCartao"));
    }
    const TPdvTEFResp &r = respostas.last();
    c.Edit();
    c.FieldByName(QStringLiteral("PARCELAS"))->SetAsInteger(r.parcelas > 0 ? r.parcelas : 1);
    c.FieldByName(QStringLiteral("NSU"))->SetAsString(r.nsu);
    c.FieldByName(QStringLiteral("AUTORIZACAO"))->SetAsString(r.autorizacao);
    c.FieldByName(QStringLiteral("INTEGRACAO"))
        ->SetAsString(Propriedades(m_dm.QryPropriedade()).texto(QStringLiteral("PRS_INNF")) == QLatin1String("S")
                          ? QStringLiteral("1")
                          : QStringLiteral("2"));
    c.Post();
    parcelas(QDate::currentDate(), !r.carteiraDigital.isEmpty());
    return {};
}

TMovVendaPagtoMultiCartaoRules::Resposta TMovVendaPagtoMultiCartaoRules::cobraTef()
{
    TefComponent *componente = m_dm.TEF();
    TPdvTEFD *cliente = componente ? componente->Cliente() : nullptr;
    if (!cliente)
        PDV_SERVICO_AUSENTE("TEF");
    TClientDataSet &c = m_cartoes;
    TTefTransacao r;
    // The client prints under the station's card tender when the coupon closes.
    if (!cliente->CRT(c.FieldByName(QStringLiteral("VALOR"))->AsCurrency().toDouble(), QString(), m_cupom, r)) {
        if (m_dm.fCanceladoTef) {
            m_tef.EmptyDataSet();
            return {false, QString(), QString(), true};
        }
        return recusa(QString(), QStringLiteral("DBGCartao"));
    }
    c.Edit();
    if (!parcelado(c.FieldByName(QStringLiteral("TRANSACAO"))->AsInteger()))
        c.FieldByName(QStringLiteral("PARCELAS"))->SetAsInteger(1);
    c.FieldByName(QStringLiteral("NSU"))->SetAsString(r.nsu);
    c.FieldByName(QStringLiteral("AUTORIZACAO"))->SetAsString(r.autorizacao);
    c.FieldByName(QStringLiteral("INTEGRACAO"))
        ->SetAsString(Propriedades(m_dm.QryPropriedade()).texto(QStringLiteral("PRS_INNF")) == QLatin1String("S")
                          ? QStringLiteral("1")
                          : QStringLiteral("2"));
    c.Post();
    parcelas(QDate::currentDate(), false);
    return {};
}

TMovVendaPagtoMultiCartaoRules::Resposta TMovVendaPagtoMultiCartaoRules::Confirma()
{
    TClientDataSet &c = m_cartoes;
    if (c.State() == dsEdit || c.State() == dsInsert)
        c.Post();
    const Propriedades prop(m_dm.QryPropriedade());
    const auto campo = [&c](const char *nome) { return c.FieldByName(QLatin1String(nome)); };
    const auto typed = [&campo] { return campo("TEF")->AsString() != QLatin1String("S"); };

    for (c.First(); !c.Eof(); c.Next()) {
        const Resposta r = linhaCompleta();
        if (!r.ok)
            return r;
        FbStatement st(m_dm.Conexao().readTransaction(),
                       QStringLiteral("select ADC_BDC from ADMINISTRADORACARTAO where ADC_COD = ?"));
        st.setParam(0, campo("REDE")->AsInteger());
        st.execute();
        const QString aceitas = st.next() ? st.value(0).toString().trimmed() : QString();
        if (!aceitas.isEmpty()) {
            QStringList codigos;
            for (const QString &b : aceitas.split(QLatin1Char(',')))
                codigos << b.trimmed();
            if (!codigos.contains(QString::number(campo("BANDEIRA")->AsInteger()).rightJustified(2, QLatin1Char('0'))))
                return recusa(QStringLiteral("Bandeira não permitida para essa administradora, favor verificar!"),
                              QStringLiteral("DBCBandeira"));
        }
        if (typed() && campo("INTEGRACAO")->AsString() == QLatin1String("1")
            && campo("AUTORIZACAO")->AsString().trimmed().isEmpty())
            return recusa(QStringLiteral("Favor informar a autorização!"), QStringLiteral("DBEAutorizacao"));
        if (typed() && prop.texto(QStringLiteral("PRS_ONSU")) == QLatin1String("S")
            && campo("NSU")->AsString().trimmed().isEmpty())
            return recusa(QStringLiteral("Favor informar o NSU!"), QStringLiteral("DBENSU"));
    }
    const Currency soma = Soma();
    if (soma > m_total)
        return recusa(kMaior, QStringLiteral("DBEValor"));
    if (soma < m_total)
        return recusa(kMenor, QStringLiteral("DBEValor"));

    // The POS lines' registration with the MF-e comes with the MF-e integrator.
    const TIniFile cfe(TSistema::GetInstance()->GetPathDataSistema() + QStringLiteral("CFESAT.ini"));
    if (cfe.ReadString(QStringLiteral("CFESAT"), QStringLiteral("ChkMFE_Checked"), QStringLiteral("False"))
            .compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        PDV_SERVICO_AUSENTE("MF-e");
    m_dm.pValorTef = Currency();
    m_dm.mUtilizaPixTefApi = QStringLiteral("N");

    for (c.First(); !c.Eof(); c.Next()) {
        const int transacao = campo("TRANSACAO")->AsInteger();
        const int n = campo("PARCELAS")->AsInteger();
        if (typed() && !transacaoPermitida(campo("REDE")->AsInteger(), transacao))
            return recusa(QStringLiteral("Transação não autorizada para esta rede, favor verificar!"),
                          QStringLiteral("DBCTransacao"));
        if (!parcelado(transacao) && transacao != 98 && n != 1)
            return recusa(QStringLiteral("Para a transação informada deve haver apenas uma parcela no cartão!"),
                          QStringLiteral("DBENroPar"));
        if (parcelado(transacao) && n < 2)
            return recusa(QStringLiteral("Para a transação informada deve haver no mínimo 2 parcelas no cartão!"),
                          QStringLiteral("DBENroPar"));
        if (campo("VALOR")->AsCurrency().roundTo(2) <= Currency())
            return recusa(kZero, QStringLiteral("DBEValor"));
        if (!typed())
            m_dm.pValorTef += campo("VALOR")->AsCurrency();
        const QString nsu = campo("NSU")->AsString().trimmed();
        if (nsu.isEmpty())
            continue;
        const int rede = campo("REDE")->AsInteger(), bandeira = campo("BANDEIRA")->AsInteger();
        const QString aut = campo("AUTORIZACAO")->AsString().trimmed();
        const int atual = c.RecNo();
        int iguais = 0;
        for (c.First(); !c.Eof(); c.Next())
            if (campo("REDE")->AsInteger() == rede && campo("BANDEIRA")->AsInteger() == bandeira
                && campo("NSU")->AsString().trimmed() == nsu
                && (aut.isEmpty() || campo("AUTORIZACAO")->AsString().trimmed() == aut))
                ++iguais;
        c.SetRecNo(atual);
        if (iguais > 1)
            return recusa(QStringLiteral("Lançamento em tela de administradora, bandeira e NSU já efetuado. Favor verificar!"),
                          QStringLiteral("DBENSU"));
        const Result<> valida = TValidacao::ValidaCartaoNSU(m_dm.Conexao(), aut, nsu, bandeira, rede);
        if (!valida)
            return recusa(valida.message(), QStringLiteral("DBENSU"));
    }

    if (m_tef.Active() && !m_tef.IsEmpty())
        m_dm.pValorTef += Currency::fromVariant(m_tef.AggregateValue(QStringLiteral("AgrTot")));
    m_dm.fCanceladoTef = false;
    // Charged lines keep their NSU: only the others are charged, each once.
    for (c.First(); !c.Eof(); c.Next()) {
        if (typed() || !campo("NSU")->AsString().trimmed().isEmpty())
            continue;
        const int tipo = tipoContrato(campo("REDE")->AsInteger());
        Resposta r;
        if (tipo == 4)
            r = cobraTefApi();
        else if (tipo == 2)
            r = cobraTef();
        else
            continue;
        if (!r.ok)
            return r;
    }
    c.First();
    return {};
}
