#include <framework/recargacartaopresente.h>

#include <framework/formzelto_rules.h>

namespace RecargaCartaoPresente {

namespace {
// "0.00" with a point whatever the station's separators: 1234.5 -> 1234.50.
QString saldoSqlRecarga(const Currency &saldo)
{
    const qint64 centavos = saldo.roundTo(2).raw() / 100;
    const qint64 a = centavos < 0 ? -centavos : centavos;
    return QStringLiteral("%1%2.%3")
        .arg(centavos < 0 ? QStringLiteral("-") : QString())
        .arg(a / 100)
        .arg(a % 100, 2, 10, QLatin1Char('0'));
}
} // namespace

Consultas Monta(const QDate &data, int periodo, int lancamento, const Currency &saldo)
{
    const QString dia = QLatin1Char('\'') + data.toString(QStringLiteral("MM/dd/yyyy")) + QLatin1Char('\'');
    const QString per = QString::number(periodo);
    const QString lan = QString::number(lancamento);
    const QString sld = saldoSqlRecarga(saldo);
    Consultas c;
    c.mestre = QStringLiteral(
                   "select MCX_INT as CARTAO_PRESENTE, MCX_DTA as DATA_CAIXA, MCX_PER as PERIODO_CAIXA, "
                   "MCX_COD as LANCAMENTO_CAIXA, MCX_VLR as VALOR, MCX_VLR as VALOR_RECARGA, %1 as SALDO_CARTAO, "
                   "MCX_DTA as DATA_EMISSAO, MCX_HIS as HISTORICO, MCX_DIN as DINHEIRO, MCX_CHQ as CHEQUE, "
                   "MCX_CRT as CARTAO, MCX_CRD as CREDIARIO, MCX_CRS as CREDSHOP, MCX_FLH as FOLHA, MCX_BLT as BOLETO, "
                   "MCX_DPT as DEPOSITO, MCX_PIX as PIX, MCX_RCB as A_RECEBER, MCX_CTA as CONTA, "
                   "DPT.CTA_NOM as CONTA_NOME, MCX_CTX as CONTA_PIX, PIX.CTA_NOM as CONTA_PIX_NOME "
                   "from MOVIMENTOCAIXA left join CONTA DPT on DPT.CTA_COD = MCX_CTA "
                   "left join CONTA PIX on PIX.CTA_COD = MCX_CTX "
                   "where MCX_DTA = %2 and MCX_PER = %3 and MCX_COD = %4")
                   .arg(sld, dia, per, lan);
    c.itens = QStringLiteral(
                  "select 'CARTAO' as TIPO, ADC_NOM as REDE, BDC_NOM as BANDEIRA, MCRC_TPA as PARCELAS, "
                  "MCRC_TOT as VALOR_CARTAO, cast(null as date) as EMISSAO, cast(null as date) as VENCIMENTO, "
                  "cast(null as varchar(3)) as COMPLEMENTO, cast(null as varchar(3)) as BANCO, "
                  "cast(null as varchar(10)) as AGENCIA, cast(null as varchar(11)) as CONTA, "
                  "cast(null as integer) as NUMERO, cast(null as numeric(18,2)) as VALOR_CHEQUE "
                  "from MOVIMENTOCAIXARECEBERCARTAO left join ADMINISTRADORACARTAO on ADC_COD = MCRC_ADC "
                  "left join BANDEIRACARTAO on BDC_COD = MCRC_BAN "
                  "where MCRC_DTA = %1 and MCRC_PER = %2 and MCRC_MCX = %3 and MCRC_PAR = 1 "
                  "union all "
                  "select 'CHEQUE', cast(null as varchar(40)), cast(null as varchar(40)), cast(null as integer), "
                  "cast(null as numeric(18,2)), CHQ_DTE, CHQ_DTV, CHQ_CMP, CHQ_BCO, CHQ_AGE, CHQ_CTA, CHQ_NRO, CHQ_VLR "
                  "from CHEQUE where CHQ_DTA = %1 and CHQ_PER = %2 and CHQ_MCX = %3")
                  .arg(dia, per, lan);
    c.subItens = QStringLiteral(
                     "select case REC_TIP when 1 then 'CREDIÁRIO' when 2 then 'CREDSHOP' when 3 then 'FOLHA' "
                     "when 7 then 'BOLETO' end as TIPO, REC_COD as PARCELA, REC_TPC as CLIENTE_TIPO, "
                     "REC_INF as CLIENTE_INSCRICAO, CLI_RAZ as CLIENTE_RAZAO, REC_DTE as EMISSAO, "
                     "REC_DTV as VENCIMENTO, REC_VLT as VALOR_FATURA, REC_VLR as VALOR_PARCELA, "
                     "REC_NTP as TOTAL_PARCELAS from RECEBER left join CLIENTE on CLI_TIP = REC_TPC and "
                     "CLI_INF = REC_INF where REC_DTA = %1 and REC_PER = %2 and REC_MCX = %3")
                     .arg(dia, per, lan);
    return c;
}

} // namespace RecargaCartaoPresente

ImpressaoDocumento::Resultado ImprimeRecargaCartaoPresente(QWidget *owner, const QDate &data, int periodo,
                                                           int lancamento, const Currency &saldo)
{
    const RecargaCartaoPresente::Consultas consultas = RecargaCartaoPresente::Monta(data, periodo, lancamento, saldo);
    TConfiguraImpressao job;
    job.fCodigoDocto = 47;
    job.fSqlCampos = consultas.mestre;
    job.fSqlItens = consultas.itens;
    job.fSqlSubItens = consultas.subItens;
    return ImpressaoDocumento::Imprime(owner, QStringLiteral("47"), job);
}
