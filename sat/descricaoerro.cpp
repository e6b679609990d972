// The operator's texts of the SAT's rejection codes.
#include <sat/pdvsatclass.h>

#include <QtCore/QHash>

namespace {

const QString kNaoIdentificado = QStringLiteral("Erro não identificado");

const QHash<int, QString> &textosVenda()
{
    static const QHash<int, QString> t{
        {1002, QStringLiteral("Código da UF não confere com a Tabela do IBGE")},
        {1003, QStringLiteral("Alerta Código da UF do emitente não confere com a UF do SAT")},
        {1004, QStringLiteral("Versão do leiaute do arquivo de entrada do SAT não é válida")},
        {1005, QStringLiteral("Alerta Versão do leiaute do arquivo de entrada do SAT não é a mais atual")},
        {1019, QStringLiteral("Numeração dos itens não é seqüencial crescente")},
        {1073, QStringLiteral("Valor do desconto sobre o subtotal do CF-e (vDescSubtot) inválido")},
        {1074, QStringLiteral("Valor do acréscimo sobre o subtotal do CF-e (vAcresSubtot) inválido")},
        {1084, QStringLiteral("Formato do Certificado Digital do Aplicativo Comercial inválido")},
        {1085, QStringLiteral("Erro Assinatura do Aplicativo Comercial não confere com o registro do SAT")},
        {1203, QStringLiteral("Emitente não autorizado para uso do SAT")},
        {1207, QStringLiteral("CNPJ do emitente inválido")},
        {1220, QStringLiteral("Valor do rateio do desconto sobre subtotal do item (N) inválido")},
        {1222, QStringLiteral("Assinatura do Aplicativo Comercial não é válida")},
        {1224, QStringLiteral("CNPJ da Software House inválido")},
        {1226, QStringLiteral("Código da UF do emitente diverge da UF receptora")},
        {1228, QStringLiteral("Valor do rateio do acréscimo sobre subtotal do item (N) inválido")},
        {1229, QStringLiteral("IE do emitente não informada")},
        {1230, QStringLiteral("IE do emitente não autorizada para uso do SAT")},
        {1234, QStringLiteral("Alerta CNPJ do destinatário inválido")},
        {1235, QStringLiteral("Alerta CPF do destinatário inválido")},
        {1237, QStringLiteral("Alerta Nome do destinatário com tamanho inválido")},
        {1258, QStringLiteral("Data/hora inválida. Problemas com o relógio interno do SAT-CF-e")},
        {1287, QStringLiteral("Código Município do FG - ISSQN: dígito inválido. Exceto 4305871, 2201919, 2202251, 2201988, 2611533, 3117836, 3152131, 4305569, 5203939, 5203962")},
        {1408, QStringLiteral("Valor total do CF-e-SAT maior que o somatório dos valores de Meio de Pagamento empregados em seu pagamento")},
        {1409, QStringLiteral("Valor total do CF-e-SAT supera o máximo permitido no arquivo de Parametrização de Uso")},
        {1450, QStringLiteral("Modelo do documento fiscal inválido (diferente de 59)")},
        {1455, QStringLiteral("Assinatura do Aplicativo Comercial não é válida")},
        {1457, QStringLiteral("Código de Natureza da Operação para ISSQN inválido")},
        {1459, QStringLiteral("Código do produto ou serviço do Item (N) em branco")},
        {1460, QStringLiteral("GTIN do item (N) inválido | Validação do dígito verificador")},
        {1461, QStringLiteral("Descrição do produto ou serviço do Item (N) em branco")},
        {1462, QStringLiteral("CFOP do Item (N) inválido (diferente de 5.xxx)")},
        {1463, QStringLiteral("Unidade comercial do produto ou serviço do Item (N) em branco")},
        {1464, QStringLiteral("Quantidade Comercial do Item (N) inválida (zero ou negativa)")},
        {1465, QStringLiteral("Valor unitário do Item (N) inválido (zero ou negativo)")},
        {1467, QStringLiteral("Regra de cálculo do Item (N) inválido (diferente de \"A\" e \"T\")")},
        {1468, QStringLiteral("Valor do desconto do Item (N) inválido (negativo ou maior que o valor do item)")},
        {1469, QStringLiteral("Valor de outras despesas acessórias do Item (N) inválido (negativo)")},
        {1470, QStringLiteral("Valor do item (N) maior que o limite permitido")},
        {1471, QStringLiteral("Origem da mercadoria do Item (N) inválido (diferente de 0, 1, 2, 3, 4, 5, 6, 7, 8)")},
        {1472, QStringLiteral("CST do Item (N) inválido (diferente de 00, 01, 12, 13, 14, 20, 21, 72, 73, 74, 90)")},
        {1473, QStringLiteral("Alíquota efetiva do ICMS do item (N) não é maior ou igual a zero")},
        {1475, QStringLiteral("Valor do ICMS do Item (N) não informado ou diferente do calculado")},
        {1476, QStringLiteral("Código de situação da operação - Simples Nacional - do Item (N) inválido (diferente de 102, 300 e 500)")},
        {1477, QStringLiteral("Código de situação da operação - Simples Nacional - do Item (N) inválido (diferente de 900)")},
        {1478, QStringLiteral("Código de Situação Tributária do PIS do Item (N) inválido (diferente de 01 e 02)")},
        {1479, QStringLiteral("Base de cálculo do PIS do Item (N) inválido (negativa)")},
        {1480, QStringLiteral("Alíquota do PIS do Item (N) inválida (negativa)")},
        {1482, QStringLiteral("Código de Situação Tributária do PIS do Item (N) inválido (diferente de 03)")},
        {1483, QStringLiteral("Quantidade vendida do PIS do Item (N) inválida (negativa)")},
        {1484, QStringLiteral("Alíquota do PIS em reais do Item (N) inválida (negativa)")},
        {1486, QStringLiteral("Código de Situação Tributária do PIS do Item (N) inválido (diferente de 04, 06, 07, 08 e 09)")},
        {1487, QStringLiteral("Código de Situação Tributária do PIS do Item (N) inválido (diferente de 49)")},
        {1488, QStringLiteral("Código de Situação Tributária do PIS do Item (N) inválido (diferente de 99)")},
        {1490, QStringLiteral("Código de Situação Tributária da COFINS do Item (N) inválido (diferente de 01 e 02)")},
        {1491, QStringLiteral("Base de cálculo da COFINS do Item (N) inválido (negativa)")},
        {1492, QStringLiteral("Alíquota da COFINS do Item (N) inválida (negativa)")},
        {1494, QStringLiteral("Código de Situação Tributária da COFINS do Item (N) inválido (diferente de 03)")},
        {1496, QStringLiteral("Alíquota da COFINS em reais do Item (N) inválida (negativa)")},
        {1498, QStringLiteral("Código de Situação Tributária da COFINS do Item (N) inválido (diferente de 04, 06, 07, 08 e 09)")},
        {1499, QStringLiteral("Código de Situação Tributária da COFINS do Item (N) inválido (diferente de 49)")},
        {1500, QStringLiteral("Código de Situação Tributária da COFINS do Item (N) inválido (diferente de 99)")},
        {1501, QStringLiteral("Operação com tributação de ISSQN sem informar a Inscrição Municipal")},
        {1503, QStringLiteral("Valor das deduções para o ISSQN do Item (N) inválido (negativo ou maior que o valor do item)")},
        {1505, QStringLiteral("Alíquota efetiva do ISSQN do item (N) não é maior ou igual a 2,00 (2%) e menor ou igual a 5,00 (5%)")},
        {1507, QStringLiteral("Indicador de rateio para ISSQN inválido (diferente de S e N)")},
        {1509, QStringLiteral("Código do Município do Fato Gerador do ISSQN do item (N) inválido")},
        {1510, QStringLiteral("Código de Natureza da Operação para ISSQN inválido")},
        {1511, QStringLiteral("Código de Serviço do Item (N) não corresponde à Lista de Serviços")},
        {1527, QStringLiteral("Código do Meio de Pagamento inválido")},
        {1528, QStringLiteral("Valor do Meio de Pagamento inválido (zero ou negativo)")},
        {1533, QStringLiteral("Valor aproximado dos tributos do CF-e-SAT menor que zero")},
        {1534, QStringLiteral("Valor aproximado dos tributos do Produto do Item (N) menor que zero")},
        {1535, QStringLiteral("Alerta: Código da credenciadora de cartão de débito ou crédito inválido")},
        {1536, QStringLiteral("Alerta: Código da credenciadora de cartão de débito ou crédito não informado para meio de pagamento cartão de débito ou crédito")},
        {1537, QStringLiteral("Alerta: Código de Autenticação de Pagamento de cartão de débito ou crédito não informado para meio de pagamento cartão de débito ou crédito")},
        {1601, QStringLiteral("Alerta Código de regime tributário é incompatível com o grupo de ICMS00")},
        {1602, QStringLiteral("Alerta Código de regime tributário é incompatível com o grupo de ICMS40")},
        {1603, QStringLiteral("Alerta Código de regime tributário é incompatível com o grupo de ICMSSN102")},
        {1604, QStringLiteral("Alerta Código de regime tributário é incompatível com o grupo de ICMSSN900")},
        {1751, QStringLiteral("Código de produto ANP do Item (N) não informado para combustível")},
        {1752, QStringLiteral("código de produto informado fora do padrão ANP")},
        {1998, QStringLiteral("Não é possível gerar o cupom com os dados de entrada informados, pois resultam valores negativos")},
        {1999, QStringLiteral("Erro não identificado")},
    };
    return t;
}

const QHash<int, QString> &textosCancelamento()
{
    static const QHash<int, QString> t{
        {1210, QStringLiteral("Intervalo de tempo entre a emissão do CF-e a ser cancelado e a emissão do respectivo CF-e de cancelamento é maior que 30 (trinta) minutos")},
        {1218, QStringLiteral("Erro Chave de acesso do CF-e-SAT já consta como cancelado")},
        {1232, QStringLiteral("CNPJ do destinatário do CF-e de cancelamento diferente daquele do CF-e a ser cancelado")},
        {1233, QStringLiteral("CPF do destinatário do CF-e de cancelamento diferente daquele do CF-e a ser cancelado")},
        {1258, QStringLiteral("Data/hora inválida. Problemas com o relógio interno do SAT-CF-e")},
        {1270, QStringLiteral("Chave de acesso do CFe a ser cancelado inválido")},
        {1412, QStringLiteral("CFe de cancelamento não corresponde a um CFe emitido nos 30 minutos anteriores ao pedido de cancelamento")},
        {1454, QStringLiteral("CNPJ da Software House inválido")},
        {1455, QStringLiteral("Assinatura do Aplicativo Comercial não é válida")},
        {1999, QStringLiteral("Erro não identificado")},
    };
    return t;
}

} // namespace

QString DescricaoErroVenda(int codigo)
{
    return textosVenda().value(codigo, kNaoIdentificado);
}

QString DescricaoErroCancelamento(int codigo)
{
    return textosCancelamento().value(codigo, kNaoIdentificado);
}
