#include "pesvenda_rules.h"

#include <core/lookupsql.h>
#include <core/messages.h>
#include <core/sqlliteral.h>
#include <core/sqlquery.h>

PesVendaRules::PesVendaRules(FbDatabase &db) : m_db(db) {}

bool PesVendaRules::HabilitaCancela(const PesVendaEstado &e)
{
    return e.navegando && e.temWhere && e.mot == 1 && e.parametro == QLatin1String("1") && e.parametro2.isEmpty()
        && e.sit != QLatin1String("C") && e.retorna && e.prsBev != QLatin1String("S") && e.ecf == 0;
}

bool PesVendaRules::HabilitaAutentica(const PesVendaEstado &e)
{
    return e.navegando && e.temWhere && e.mot == 1 && e.parametro == QLatin1String("1") && e.parametro2.isEmpty()
        && e.sit != QLatin1String("C") && e.prsUtds.trimmed() == QLatin1String("3") && e.att.isEmpty() && e.fpa >= 1
        && e.fpa <= 3;
}

QString PesVendaRules::ImpedimentoEstorno(const PesVendaChave &c) const
{
    TSQLQuery q(m_db);
    if (locateSqlBound(QStringLiteral("CAIXA"), q, {QStringLiteral("CXA_DTA"), QStringLiteral("CXA_PER")}, {c.dtf, c.pef},
                       QString(), QStringLiteral(" CXA_DHF is not null")))
        return QStringLiteral("Caixa está fechado, não é permitido cancelar a venda!");
    if (locateSqlBound(QStringLiteral("RECEBER"), q,
                       {QStringLiteral("REC_DTA"), QStringLiteral("REC_PER"), QStringLiteral("REC_MCX")},
                       {c.dtf, c.pef, c.mcf}, QString(), QStringLiteral(" REC_DTP is not null")))
        return QStringLiteral("Existem pagamentos para o crediário, não é permitido cancelar a venda!");
    if (locateSqlBound(QStringLiteral("CHEQUE"), q,
                       {QStringLiteral("CHQ_DTA"), QStringLiteral("CHQ_PER"), QStringLiteral("CHQ_MCX")},
                       {c.dtf, c.pef, c.mcf}, QString(), QStringLiteral(" CHQ_STS > 1")))
        return QStringLiteral("Existem cheques baixados referente a venda, não é permitido cancelar a venda!");
    return QString();
}

QString PesVendaRules::ValidaMotivo(const QString &motivo)
{
    return motivo.trimmed().isEmpty() ? QStringLiteral("Obrigatório informar o motivo do cancelamento!") : QString();
}

QString PesVendaRules::SQLEntrada()
{
    return QStringLiteral(
        "select MOVIMENTO.* , VEN.FUN_NOM, GUI_RAZ, CDP_NOM, "
        "case MOV_TIC "
        " when 1 then (select max(CLI_RAZ) from CLIENTE where CLI_TIP = MOV_TPC and CLI_INF = MOV_INC) "
        " when 2 then (select max(FUN_NOM) from FUNCIONARIO F where F.FUN_TIP = MOV_TPC and F.FUN_INF = MOV_INC) "
        " when 3 then (select max(FIL_RAZ) from FILIAL where FIL_TIP = MOV_TPC and FIL_INF = MOV_INC) "
        "end as COL_RAZ, CNV_DES "
        "from MOVIMENTO "
        "left outer join FUNCIONARIO VEN on VEN.FUN_COD = MOV_FUN "
        "left outer join GUIA on GUI_TIP = MOV_TPG and GUI_INF = MOV_ING "
        "left outer join CONDICAOPAGTO on CDP_COD = MOV_CDP and CDP_FLJ = MOV_FLJ "
        "left outer join CANALVENDA on CNV_COD = MOV_CNV ");
}

QString PesVendaRules::WhereCaixa(const QDate &data, int periodo, int movimento)
{
    return QStringLiteral(" where MOV_DTF = ") + SqlLiteral::date(data) + QStringLiteral("   and MOV_PEF = ")
        + QString::number(periodo) + QStringLiteral("   and MOV_MCF = ") + QString::number(movimento)
        + QStringLiteral("   and MOV_MOT = 1 ");
}

PesVendaServicos::~PesVendaServicos() = default;

bool PesVendaRules::Estorna(const PesVendaChave &chave, const QString &prsBev, PesVendaServicos &servicos,
                            QString *motivo) const
{
    if (prsBev == QLatin1String("E")
        && !servicos.autorizaVenda(QStringLiteral("Estorno de vendas"), QStringLiteral("VENDA")))
        return false;
    const QString impedimento = ImpedimentoEstorno(chave);
    if (!impedimento.isEmpty()) {
        Messages::information(impedimento);
        return false;
    }
    InputRequest pedido;
    pedido.caption = TituloMotivo();
    pedido.prompt = PerguntaMotivo();
    // The text typed counts even when the box is closed without confirming.
    const QString texto = Messages::input(pedido).text;
    if (motivo)
        *motivo = texto;
    const QString falta = ValidaMotivo(texto);
    if (!falta.isEmpty()) {
        Messages::information(falta);
        return false;
    }
    if (!Messages::confirm(PerguntaConfirma()))
        return false;
    return servicos.validaCaixa(chave.dte);
}
