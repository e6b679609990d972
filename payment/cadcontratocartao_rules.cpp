/*
 * Supplies the card contract screen with its list query, a new row's starting values, the check
 * made before saving and the look-up texts. Nothing is kept between calls: the rows live in the
 * dataset or connection the caller passes in. AntesDeGravar also corrects fields of the row it
 * checks, so it has to run while that row can still be written. Its answer is a text and a control
 * name, and an empty text lets the save go on.
 */
#include <payment/cadcontratocartao_rules.h>

#include <core/clientdataset.h>
#include <core/fbdatabase.h>

namespace {

// Expects the code in column 0 and the name in column 1. The code enters the text without padding
// and the name loses its outer blanks: 3 and "LOJA  " give (3, "3-LOJA"). The rows keep the order
// the query gives them.
QList<QPair<int, QString>> lista(FbDatabase &conexao, const QString &sql)
{
    QList<QPair<int, QString>> l;
    FbStatement st(conexao.readTransaction(), sql);
    st.execute();
    while (st.next())
        l << qMakePair(st.value(0).toInt(), st.value(0).toString() + QLatin1Char('-') + st.value(1).toString().trimmed());
    return l;
}

} // namespace

QString CadContratoCartaoRules::SQLLista()
{
    // The left joins keep a contract in the list when its administrator, brand or customer is not
    // registered; those columns then come back null. The STATUS texts repeat those of Situacao, so
    // a new kind has to be added in both places.
    return QStringLiteral(
        "select C.*, A.ADC_NOM as REDE, B.BDC_NOM as BANDEIRA, "
        "case C.CTC_STS when 1 then 'POS' when 2 then 'TEF' when 3 then 'Inativo' else '' end as STATUS, "
        "L.CLI_RAZ from CONTRATOCARTAO C left join ADMINISTRADORACARTAO A on A.ADC_COD = C.CTC_COD "
        "left join BANDEIRACARTAO B on B.BDC_COD = C.CTC_BAN "
        "left join CLIENTE L on L.CLI_TIP = C.CTC_TPC and L.CLI_INF = C.CTC_INC order by C.CTC_COD");
}

void CadContratoCartaoRules::NovoRegistro(TClientDataSet &ds)
{
    // A field the dataset does not have is skipped, so the defaults also work on a dataset with
    // fewer fields.
    const auto poe = [&ds](const char *campo, const QVariant &v) {
        if (TField *f = ds.FindField(QLatin1String(campo)))
            f->SetValue(v);
    };
    poe("CTC_COD", 1);
    poe("CCT_COD", 1);
    poe("CTC_STS", 1);
    for (const char *c : {"CTC_CCA", "CTC_CCP", "CTC_CCD", "CTC_CDA", "CTC_CDP", "CTC_CDD"})
        poe(c, QStringLiteral("S"));
    poe("CTC_GER", QStringLiteral("0"));
    poe("CTC_BAN", 0);
    poe("CTC_TPC", QStringLiteral("CNPJ"));
}

CadContratoCartaoRules::Recusa CadContratoCartaoRules::AntesDeGravar(TClientDataSet &ds)
{
    const int codigo = ds.FieldByName(QStringLiteral("CTC_COD"))->AsInteger();
    if (codigo == 0)
        return {QStringLiteral("Favor Informar Administradora de Cartão!"), QStringLiteral("DBLCBAdministradora")};
    // The old key follows the administrator.
    if (TField *chave = ds.FindField(QStringLiteral("CCT_COD")))
        if (chave->AsInteger() != codigo)
            chave->SetAsInteger(codigo);
    TField *ger = ds.FieldByName(QStringLiteral("CTC_GER"));
    if (ds.FieldByName(QStringLiteral("CTC_STS"))->AsInteger() != 2) {
        ger->SetAsString(QStringLiteral("0"));
        return {};
    }
    // CTC_GER is text and must hold the number alone: "04" reads as 4 and passes, while "00",
    // blanks or "04-CliSiTef" convert to 0 and are refused.
    if (ger->AsString().trimmed().toInt() == 0)
        return {QStringLiteral("Favor Informar o Gerenciador!"), QStringLiteral("DBCGerenciador")};
    return {};
}

QString CadContratoCartaoRules::Situacao(int sts)
{
    switch (sts) {
    case 1: return QStringLiteral("POS");
    case 2: return QStringLiteral("TEF");
    case 3: return QStringLiteral("Inativo");
    default: return QString();
    }
}

QStringList CadContratoCartaoRules::Gerenciadores()
{
    // The two-digit prefix equals the entry's position, counted from 0; inserting an entry in the
    // middle would break that match.
    return {QStringLiteral("00-Nenhum"),      QStringLiteral("01-TefDial"),   QStringLiteral("02-TefDisc"),
            QStringLiteral("03-HiperTef"),    QStringLiteral("04-CliSiTef"),  QStringLiteral("05-TefGpu"),
            QStringLiteral("06-VeSPague"),    QStringLiteral("07-Banese"),    QStringLiteral("08-TefAuttar"),
            QStringLiteral("09-GoodCard"),    QStringLiteral("10-FoxWin"),    QStringLiteral("11-CliDTEF"),
            QStringLiteral("12-Petrocard"),   QStringLiteral("13-CrediShop"), QStringLiteral("14-TicketCar"),
            QStringLiteral("15-ConvCard"),    QStringLiteral("16-Cappta"),    QStringLiteral("17-PayGo"),
            QStringLiteral("18-PayGoWeb"),    QStringLiteral("19-CliSiTefModular"), QStringLiteral("20-TefDirecao")};
}

QList<QPair<int, QString>> CadContratoCartaoRules::Administradoras(FbDatabase &conexao)
{
    return lista(conexao, QStringLiteral("select ADC_COD, ADC_NOM from ADMINISTRADORACARTAO order by ADC_COD"));
}

QList<QPair<int, QString>> CadContratoCartaoRules::Bandeiras(FbDatabase &conexao)
{
    return lista(conexao, QStringLiteral("select BDC_COD, BDC_NOM from BANDEIRACARTAO order by BDC_COD"));
}

QString CadContratoCartaoRules::NomeCliente(FbDatabase &conexao, const QString &tipo, const QString &documento)
{
    FbStatement st(conexao.readTransaction(),
                   QStringLiteral("select CLI_RAZ from CLIENTE where CLI_TIP = ? and CLI_INF = ?"));
    st.setParam(0, tipo.trimmed());
    st.setParam(1, documento.trimmed());
    st.execute();
    return st.next() ? st.value(0).toString().trimmed() : QString();
}
