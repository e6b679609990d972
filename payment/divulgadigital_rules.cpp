#include <payment/divulgadigital_rules.h>

#include <core/fbdatabase.h>

std::optional<TVODivulgaDigitalVenda> DivulgaDigitalRules::Venda(int MOV_COD, const Currency &totalPagar)
{
    TVODivulgaDigitalVenda v;
    FbTransaction &tr = m_db.readTransaction();
    FbStatement mov(tr, QStringLiteral("select MOV_TPC, MOV_INC, MOV_DTE from MOVIMENTO where MOV_COD = ?"));
    mov.setParam(0, MOV_COD);
    mov.execute();
    if (!mov.next())
        return std::nullopt;
    const QString tpc = mov.value(0).toString().trimmed();
    v.CPFCNPJ = mov.value(1).toString().trimmed();
    v.DataPedido = mov.value(2).toDate();
    v.NumeroPedido = MOV_COD;
    v.ValorTransacao = totalPagar;
    FbStatement cli(tr, QStringLiteral("select CLI_RAZ, CLI_DDC, CLI_CEL, CLI_DTI, CLI_EMA from CLIENTE "
                                       "where CLI_TIP = ? and CLI_INF = ?"));
    cli.setParam(0, tpc);
    cli.setParam(1, v.CPFCNPJ);
    cli.execute();
    if (cli.next()) {
        v.NomeCliente = cli.value(0).toString().trimmed();
        const QString ddd = cli.value(1).toString().trimmed(), celular = cli.value(2).toString().trimmed();
        if (celular.size() > 7 && ddd.size() > 1)
            v.Celular = ddd + celular;
        v.Nascimento = cli.value(3).toDate();
        v.Email = cli.value(4).toString().trimmed();
    }
    return v;
}
