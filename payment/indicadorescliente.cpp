#include "indicadorescliente.h"

#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/formats.h>
#include <payment/cashback.h>

namespace {

Currency moedaIndicador(const TClientDataSet &ds, const char *campo)
{
    const TField *f = ds.FindField(QLatin1String(campo));
    return f ? f->AsCurrency() : Currency();
}

QString textoIndicador(const TClientDataSet &ds, const char *campo)
{
    const TField *f = ds.FindField(QLatin1String(campo));
    return f ? f->AsString().trimmed() : QString();
}

bool pertoDe(const QDate &b, const QDate &hoje, int janela)
{
    return b.isValid() && b.addDays(-janela) <= hoje && hoje <= b.addDays(janela);
}

} // namespace

QDate TIndicadoresClienteRules::AniversarioNoAno(const QDate &nascimento, int ano)
{
    if (!nascimento.isValid())
        return {};
    if (nascimento.month() == 2 && nascimento.day() == 29)
        return QDate(ano, 3, 1);
    return QDate(ano, nascimento.month(), nascimento.day());
}

TPontosFidelidade TIndicadoresClienteRules::MostraPontosFidelidade(const QString &tipo, const QString &documento) const
{
    TPontosFidelidade p;
    const Propriedades prop(m_dm.QryPropriedade());
    if (prop.texto(QStringLiteral("PRS_UCF")).trimmed() != QLatin1String("P") || tipo.trimmed().isEmpty()
        || documento.trimmed().isEmpty())
        return p;
    p.calculado = true;
    const Currency liquido = moedaIndicador(m_cab, "MOV_TOT") - moedaIndicador(m_cab, "MOV_DEV");
    const Currency acima = Currency::fromVariant(prop.valor(QStringLiteral("PRS_TPV")));
    const Currency abaixo = Currency::fromVariant(prop.valor(QStringLiteral("PRS_TPD")));
    const QString forma = textoIndicador(m_cab, "MOV_FPA");
    if ((liquido > acima || liquido < abaixo) && forma != QLatin1String("8") && forma != QLatin1String("9")) {
        const Currency porCem = Currency::fromVariant(prop.valor(QStringLiteral("PRS_CFP")));
        // Whole points only: the fraction of a point is never given.
        p.venda = int((porCem.toDouble() * liquido.toDouble()) / 100.0 + 1e-9);
    }
    FbTransaction tr(m_dm.Conexao());
    FbStatement st(tr, QStringLiteral("select coalesce(sum(MCF_PNT), 0) - coalesce(sum(MCF_VBR), 0) "
                                      "from MOVIMENTOCARTAOFIDELIDADE where MCF_TPC = ? and MCF_INC = ?"));
    st.setParam(0, tipo.trimmed());
    st.setParam(1, documento.trimmed());
    st.execute();
    if (st.next())
        p.acumulados = st.value(0).toInt();
    tr.commit();
    return p;
}

TAniversario TIndicadoresClienteRules::VerificaAniversario(const QDate &nascimento, const QDate &hoje) const
{
    TAniversario a;
    const int janela = Propriedades(m_dm.QryPropriedade()).inteiro(QStringLiteral("PRS_DAD"));
    const int ano = hoje.year();
    const QString tipo = textoIndicador(m_cab, "MOV_TPC"), documento = textoIndicador(m_cab, "MOV_INC");
    FbTransaction tr(m_dm.Conexao());
    QDate b;
    if (nascimento.isValid()) {
        b = AniversarioNoAno(nascimento, ano);
    } else if (!documento.isEmpty()) {
        FbStatement st(tr, QStringLiteral("select CLI_DTI from CLIENTE where CLI_TIP = ? and CLI_INF = ?"));
        st.setParam(0, tipo);
        st.setParam(1, documento);
        st.execute();
        if (st.next())
            b = AniversarioNoAno(st.value(0).toDate(), ano);
    }
    if (pertoDe(b, hoje, janela)) {
        a.perto = true;
        a.data = b.toString(QStringLiteral("dd/MM/yyyy"));
        tr.commit();
        return a;
    }
    QString texto;
    if (!documento.isEmpty()) {
        FbStatement st(tr, QStringLiteral("select CLA_RAZ, CLA_DTI from CLIENTEANIVERSARIO where CLA_TIP = ? and "
                                          "CLA_INF = ? order by CLA_COD"));
        st.setParam(0, tipo);
        st.setParam(1, documento);
        st.execute();
        while (st.next()) {
            const QDate d = AniversarioNoAno(st.value(1).toDate(), ano);
            if (!pertoDe(d, hoje, janela))
                continue;
            const QString data = d.toString(QStringLiteral("dd/MM/yyyy"));
            if (texto.isEmpty())
                a.data = data;
            texto += QStringLiteral("\n") + st.value(0).toString().trimmed() + QStringLiteral(" - ") + data;
        }
    }
    tr.commit();
    a.dica = QStringLiteral("Aniversariantes") + texto;
    a.perto = !texto.isEmpty();
    return a;
}

TOfertaCashback TIndicadoresClienteRules::OfereceCashback(const std::optional<TVORetornoSaldoViruda> &saldo,
                                                          const Currency &resgatado, bool estavaVisivel)
{
    TOfertaCashback o;
    o.visivel = saldo.has_value() && saldo->SaldoCliente > Currency();
    if (o.visivel && resgatado == Currency()) {
        o.saldo = QStringLiteral("R$ ") + FormatFloat(QStringLiteral(",0.00"), saldo->SaldoCliente.roundTo(2));
        o.pergunta = !estavaVisivel;
    }
    return o;
}
