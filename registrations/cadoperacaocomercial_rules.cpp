/*
 * Holds the rules behind the commercial operation form: the list query, the choices that depend on
 * the direction, the defaults of a new record and the checks before saving. Nothing here keeps
 * state or touches a widget or the database; each function works from its arguments alone. The
 * checks return an empty Recusa to accept, or the first refusal found, carrying a message and the
 * name of a field. Direction is the letter E or S, trimmed and uppercased before it is compared.
 */
#include <registrations/cadoperacaocomercial_rules.h>

#include <QtCore/QRegularExpression>

namespace {

// CFOP is joined three times under its own alias because an operation has three codes. The left
// joins keep operations whose codes or nature are blank; their names come back null. The text ends
// before any where clause, which SQLLista appends.
const char *const kSqlEntrada =
    "select OPC.*,        Case  OPC_SIT           when 'E' then 'Entrada'           when 'S' then 'Saída'        end as "
    "Situacao,        Case  OPC_ICM           when 'S' then 'Sim'           when 'N' then 'Não'        end as ICMS, "
    "ES.CFO_NOM, EF.CFO_NOM as CFO_NOMF, EX.CFO_NOM as CFO_NOMX, NOP_NOM from OPERACAOCOMERCIAL OPC left join CFOP ES on "
    "ES.CFO_COD = OPC_CFO left join CFOP EF on EF.CFO_COD = OPC_CFF left join CFOP EX on EX.CFO_COD = OPC_CFX left join "
    "NATUREZAOPERACAO on NOP_COD = OPC_NOP ";

// The focus names are spelled like the widget members of TFrmCadOperacaoComercial, so renaming one
// there means checking the strings here.
Recusa refusaOpc(const char *texto, const char *foco)
{
    return RecusaCadastro(QString::fromUtf8(texto), false, QLatin1String(foco));
}

} // namespace

// The parameter is a whole where clause, but it is only matched, never pasted into the query. Text
// of any other shape gives the plain list of active operations.
QString CadOperacaoComercialRules::SQLLista(const QString &parametro, QVariantMap *params)
{
    const QString base = QString::fromUtf8(kSqlEntrada) + QStringLiteral(" where OPC_ATV = 'A' ");
    // Anchored at both ends, so extra conditions prevent a match. Case is ignored: "where opc_atv
    // = 'a' and opc_sit = 'e'" matches and binds SIT as "E".
    static const QRegularExpression sit(QStringLiteral("^\\s*where\\s+OPC_ATV\\s*=\\s*'A'\\s+and\\s+OPC_SIT\\s*=\\s*'([ES])'\\s*$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = sit.match(parametro);
    if (!m.hasMatch())
        return base;
    if (params)
        params->insert(QStringLiteral("SIT"), m.captured(1).toUpper());
    // The text holds :SIT even when params is null, so the caller must then bind it itself.
    return base + QStringLiteral(" and OPC_SIT = :SIT ");
}

QList<QPair<int, QString>> CadOperacaoComercialRules::TiposOperacao(const QString &situacao)
{
    if (situacao.trimmed().toUpper() == QLatin1String("S"))
        return {{4, QStringLiteral("Venda/Remessa consignada")},
                {12, QString::fromUtf8("Saída por transferência")},
                {2, QString::fromUtf8("Outras saídas")},
                {10, QString::fromUtf8("Devolução de compra")},
                {7, QString::fromUtf8("Nota fiscal saída")},
                {13, QString::fromUtf8("Devolução de compra para industrialização")}};
    // Any direction other than S, blank included, gets the entry list. Codes 10 and 13 are in both
    // lists, so a code alone does not tell the direction.
    return {{9, QString::fromUtf8("Devolução de venda")},
            {1, QString::fromUtf8("Devolução de consignado/Outras entradas")},
            {11, QString::fromUtf8("Entrada por transferência")},
            {10, QString::fromUtf8("Devolução de compra")},
            {3, QStringLiteral("Compra")},
            {6, QStringLiteral("Nota fiscal entrada")},
            {13, QString::fromUtf8("Devolução de compra para industrialização")},
            {14, QString::fromUtf8("Importação")}};
}

QString CadOperacaoComercialRules::PrefixoCfop(const QString &situacao, DestinoCfop destino)
{
    // Anything but E counts as an exit: a blank direction with Interestadual gives "6".
    const bool entrada = situacao.trimmed().toUpper() == QLatin1String("E");
    switch (destino) {
    case DestinoCfop::Interno: return entrada ? QStringLiteral("1") : QStringLiteral("5");
    case DestinoCfop::Interestadual: return entrada ? QStringLiteral("2") : QStringLiteral("6");
    case DestinoCfop::Exterior: break;
    }
    return entrada ? QStringLiteral("3") : QStringLiteral("7");
}

// Returns the inclusive lowest and highest code. Comparison is on two-digit text: " 54 " gives 1
// to 99, while "4" falls through to 999 alone.
QPair<int, int> CadOperacaoComercialRules::FaixaIpi(const QString &situacaoIpi)
{
    const QString s = situacaoIpi.trimmed();
    if (s == QLatin1String("02") || s == QLatin1String("52"))
        return {301, 399};
    if (s == QLatin1String("04") || s == QLatin1String("54"))
        return {1, 99};
    if (s == QLatin1String("05") || s == QLatin1String("55"))
        return {101, 199};
    return {999, 999};
}

QVariantMap CadOperacaoComercialRules::Padroes()
{
    // OPC_MOT must be a kind offered for the default OPC_SIT: 4 is in the S list of TiposOperacao
    // but not in the E list.
    return {{QStringLiteral("OPC_SIT"), QStringLiteral("S")},  {QStringLiteral("OPC_MOT"), 4},
            {QStringLiteral("OPC_ICM"), QStringLiteral("N")},  {QStringLiteral("OPC_CST"), QStringLiteral("41")},
            {QStringLiteral("OPC_CSO"), QStringLiteral("101")}, {QStringLiteral("OPC_PIT"), QStringLiteral("N")},
            {QStringLiteral("OPC_STP"), QStringLiteral("99")},  {QStringLiteral("OPC_CFT"), QStringLiteral("N")},
            {QStringLiteral("OPC_STC"), QStringLiteral("99")},  {QStringLiteral("OPC_IPI"), QStringLiteral("N")},
            {QStringLiteral("OPC_EIPI"), 999},                  {QStringLiteral("OPC_DIB"), QStringLiteral("T")},
            {QStringLiteral("OPC_C109"), QStringLiteral("N")}, {QStringLiteral("OPC_GNO"), QStringLiteral("C")},
            {QStringLiteral("OPC_CDQ"), 2},                     {QStringLiteral("OPC_CDU"), 2},
            // Set here, so a new operation is in the list of active ones.
            {QStringLiteral("OPC_ATV"), QStringLiteral("A")}};
}

Recusa CadOperacaoComercialRules::ValidaGravacao(const Gravacao &g)
{
    if (g.codigo.trimmed().isEmpty())
        return refusaOpc("Favor informar código!", "DBECodigo");
    // The duplicate test applies only to inserts, since a record being edited already has its code
    // in the table.
    if (g.inserindo && g.codigoExiste)
        return refusaOpc("Operação comercial já cadastrada!", "DBECodigo");
    if (g.gno.trimmed().toUpper() == QLatin1String("N") && g.natureza == 0)
        return refusaOpc("Informe a natureza da operação!", "DBENatureza");
    const bool saida = g.situacao.trimmed().toUpper() == QLatin1String("S");
    const bool entrada = g.situacao.trimmed().toUpper() == QLatin1String("E");
    // Refuses only the first digit of the opposite direction, and blank codes pass. For an exit,
    // "1102" in the state field is refused and "5102" accepted.
    auto contraria = [&](const QString &cfop, QChar deSaida, QChar deEntrada) {
        const QString c = cfop.trimmed();
        return !c.isEmpty() && ((saida && c.startsWith(deSaida)) || (entrada && c.startsWith(deEntrada)));
    };
    if (contraria(g.cfopInterno, QLatin1Char('1'), QLatin1Char('5')))
        return refusaOpc("Código CFOP no Estado não condiz com a situação informada!", "DBECfop");
    if (contraria(g.cfopInterestadual, QLatin1Char('2'), QLatin1Char('6')))
        return refusaOpc("Código CFOP fora do estado não condiz com a situação informada!", "DBECfopFora");
    if (contraria(g.cfopExterior, QLatin1Char('3'), QLatin1Char('7')))
        return refusaOpc("Código CFOP para o exterior não condiz com a situação informada!", "DBECfopExterior");
    return std::nullopt;
}

Recusa CadOperacaoComercialRules::ValidaInformacao(const QList<InformacaoOperacao> &atuais, const InformacaoOperacao &nova)
{
    // Codes are compared across the whole list before any state, so a row repeating both gets the
    // code message.
    for (const InformacaoOperacao &i : atuais)
        if (i.codigo == nova.codigo)
            return refusaOpc("Informação fiscal já cadastrada!", "DBGInformacao");
    // States match without regard to case or outer spaces: "sp " collides with "SP", and two blank
    // states collide too.
    for (const InformacaoOperacao &i : atuais)
        if (i.uf.trimmed().compare(nova.uf.trimmed(), Qt::CaseInsensitive) == 0)
            return RecusaCadastro(QString::fromUtf8("Informação fiscal já cadastrada para o estado de ") + nova.uf.trimmed()
                                      + QLatin1Char('!'),
                                  false, QStringLiteral("DBGInformacao"));
    return std::nullopt;
}
