#include <payment/cadcontacanal_rules.h>

#include <core/clientdataset.h>
#include <core/fbdatabase.h>
#include <core/lookupsql.h>
#include <core/sqlquery.h>

#include <QtCore/QVariant>

CadContaRules::CadContaRules(FbDatabase &conexao) : m_qry(std::make_unique<TSQLQuery>(conexao)) {}

CadContaRules::~CadContaRules() = default;

QString CadContaRules::SQLLista(const QString &condicao)
{
    return QStringLiteral("select * from CONTA where CTA_SIT = 'A' ") + condicao;
}

void CadContaRules::NovoRegistro(TClientDataSet &ds)
{
    QVariant codigo;
    MaxCodigo(QStringLiteral("CONTA"), QStringLiteral("CTA_COD"), *m_qry, codigo, true);
    ds.FieldByName(QStringLiteral("CTA_COD"))->SetAsInteger(codigo.toInt());
    ds.FieldByName(QStringLiteral("CTA_SIT"))->SetAsString(QStringLiteral("A"));
    ds.FieldByName(QStringLiteral("CTA_DPT"))->SetAsString(QStringLiteral("S"));
    ds.FieldByName(QStringLiteral("CTA_PPX"))->SetAsString(QStringLiteral("S"));
}

CadCanalVendaRules::CadCanalVendaRules(FbDatabase &conexao) : m_qry(std::make_unique<TSQLQuery>(conexao)) {}

CadCanalVendaRules::~CadCanalVendaRules() = default;

QString CadCanalVendaRules::SQLLista(SituacaoCanal situacao)
{
    const QString base = QStringLiteral("select * from CANALVENDA ");
    switch (situacao) {
    case SituacaoCanal::Ativos:
        return base + QStringLiteral(" where CNV_SIT = 'A' ");
    case SituacaoCanal::Inativos:
        return base + QStringLiteral(" where CNV_SIT = 'I' ");
    case SituacaoCanal::Ambos:
        break;
    }
    return base;
}

QString CadCanalVendaRules::SQLListaVazia()
{
    return QStringLiteral("select * from CANALVENDA  Where CNV_COD is null");
}

void CadCanalVendaRules::NovoRegistro(TClientDataSet &ds)
{
    QVariant codigo;
    MaxCodigo(QStringLiteral("CANALVENDA"), QStringLiteral("CNV_COD"), *m_qry, codigo, true);
    ds.FieldByName(QStringLiteral("CNV_COD"))->SetAsInteger(codigo.toInt());
    ds.FieldByName(QStringLiteral("CNV_SIT"))->SetAsString(QStringLiteral("A"));
    ds.FieldByName(QStringLiteral("CNV_ORI"))->SetAsInteger(1);
}

Result<QString> CadCanalVendaRules::PerguntaInativa(int codigo, const QString &situacao)
{
    if (codigo == 1)
        return Failure(QStringLiteral("Canal de venda padrão não pode ser excluído! Favor verificar!"));
    return situacao.trimmed() == QLatin1String("I") ? QStringLiteral("Deseja ativar o canal de vendas?")
                                                    : QStringLiteral("Deseja inativar o canal de vendas?");
}

QString CadCanalVendaRules::SituacaoTrocada(const QString &situacao)
{
    return situacao.trimmed() == QLatin1String("I") ? QStringLiteral("A") : QStringLiteral("I");
}
