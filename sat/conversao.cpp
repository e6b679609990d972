#include <sat/conversao.h>

QString TabelaEnumToStr(int valor, const QStringList &textos, const QList<int> &valores)
{
    QString resultado;
    const qsizetype n = qMin(textos.size(), valores.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (valores.at(i) == valor)
            resultado = textos.at(i);
    }
    return resultado;
}

int TabelaStrToEnum(bool &ok, const QString &texto, const QStringList &textos, const QList<int> &valores)
{
    ok = false;
    int resultado = valores.isEmpty() ? 0 : valores.first();
    const qsizetype n = qMin(textos.size(), valores.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (QString::compare(textos.at(i), texto, Qt::CaseInsensitive) == 0) {
            ok = true;
            resultado = valores.at(i);
        }
    }
    return resultado;
}

namespace {

const QStringList &conversaoTextosOrigem()
{
    static const QStringList t{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ""};
    return t;
}

const QStringList &conversaoTextosCSOSN()
{
    static const QStringList t{"", "101", "102", "103", "201", "202", "203", "300", "400", "500", "900"};
    return t;
}

const std::initializer_list<TfisCSTIcms> conversaoValoresCST{
    cstVazio, cst00, cst10, cst20, cst30, cst40, cst41, cst45, cst50, cst51, cst60, cst70, cst80, cst81, cst90,
    cstICMSOutraUF, cstICMSSN, cstPart10, cstPart90, cstRep41, cstRep60, cst02, cst15, cst53, cst61};

const QStringList &conversaoTextosCST()
{
    static const QStringList t{"",   "00", "10", "20", "30", "40", "41", "45", "50", "51", "60", "70", "80",
                               "81", "90", "90", "SN", "10", "90", "41", "60", "02", "15", "53", "61"};
    return t;
}

const QStringList &conversaoTextosCSTLeitura()
{
    static const QStringList t{"",   "00", "10", "20", "30", "40", "41", "45", "50",     "51",     "60",    "70",    "80",
                               "81", "90", "91", "SN", "10part", "90part", "41rep", "60rep", "02", "15", "53", "61"};
    return t;
}

// PIS and COFINS share their codes; the members follow them in order.
const QStringList &conversaoTextosCstPisCofins()
{
    static const QStringList t{"01", "02", "03", "04", "05", "06", "07", "08", "09", "49", "50",
                               "51", "52", "53", "54", "55", "56", "60", "61", "62", "63", "64",
                               "65", "66", "67", "70", "71", "72", "73", "74", "75", "98", "99"};
    return t;
}

QList<int> conversaoOrdinais(int quantos)
{
    QList<int> v;
    for (int i = 0; i < quantos; ++i)
        v.append(i);
    return v;
}

const std::initializer_list<TfisCodigoMP> conversaoValoresMP{
    mpDinheiro, mpCheque, mpCartaodeCredito, mpCartaodeDebito, mpCreditoLoja, mpValeAlimentacao, mpValeRefeicao,
    mpValePresente, mpValeCombustivel, mpBoletoBancario, mpDepositoBancario, mpPagamentoInstantaneo,
    mpTransfBancario, mpProgramaFidelidade, mpSemPagamento, mpOutros};

} // namespace

QString TipoEmissaoParaTexto(TfisTipoEmissao valor)
{
    return TabelaEnumToStr(valor, {"1", "2", "3", "4", "5", "6", "7", "8", "9"},
                           {teNormal, teContingencia, teSCAN, teDPEC, teFSDA, teSVCAN, teSVCRS, teSVCSP, teOffLine});
}

QString TipoAmbienteParaTexto(TfisTipoAmbiente valor)
{
    return TabelaEnumToStr(valor, {"1", "2"}, {taProducao, taHomologacao});
}

TfisTipoAmbiente TextoParaTipoAmbiente(bool &ok, const QString &texto)
{
    return TabelaStrToEnum(ok, texto, {"1", "2"}, {taProducao, taHomologacao});
}

QString OrigemMercadoriaParaTexto(TfisOrigemMercadoria valor)
{
    return TabelaEnumToStr(int(valor), conversaoTextosOrigem(), conversaoOrdinais(oeVazio + 1));
}

TfisOrigemMercadoria TextoParaOrigemMercadoria(bool &ok, const QString &texto)
{
    return TfisOrigemMercadoria(TabelaStrToEnum(ok, texto, conversaoTextosOrigem(), conversaoOrdinais(oeVazio + 1)));
}

QString CSOSNIcmsParaTexto(TfisCSOSNIcms valor)
{
    return TabelaEnumToStr(int(valor), conversaoTextosCSOSN(), conversaoOrdinais(csosn900 + 1));
}

TfisCSOSNIcms TextoParaCSOSNIcms(bool &ok, const QString &texto)
{
    return TfisCSOSNIcms(TabelaStrToEnum(ok, texto, conversaoTextosCSOSN(), conversaoOrdinais(csosn900 + 1)));
}

QString CSTIcmsParaTexto(TfisCSTIcms valor)
{
    return TabelaEnumToStr(valor, conversaoTextosCST(), conversaoValoresCST);
}

TfisCSTIcms TextoParaCSTIcms(bool &ok, const QString &texto)
{
    return TabelaStrToEnum(ok, texto, conversaoTextosCSTLeitura(), conversaoValoresCST);
}

QString CstPisParaTexto(TfisCstPis valor)
{
    return TabelaEnumToStr(int(valor), conversaoTextosCstPisCofins(), conversaoOrdinais(pis99 + 1));
}

TfisCstPis TextoParaCstPis(bool &ok, const QString &texto)
{
    return TfisCstPis(TabelaStrToEnum(ok, texto, conversaoTextosCstPisCofins(), conversaoOrdinais(pis99 + 1)));
}

QString CstCofinsParaTexto(TfisCstCofins valor)
{
    return TabelaEnumToStr(int(valor), conversaoTextosCstPisCofins(), conversaoOrdinais(cof99 + 1));
}

TfisCstCofins TextoParaCstCofins(bool &ok, const QString &texto)
{
    return TfisCstCofins(TabelaStrToEnum(ok, texto, conversaoTextosCstPisCofins(), conversaoOrdinais(cof99 + 1)));
}

QString RegTribParaTexto(TfisRegTrib valor)
{
    return TabelaEnumToStr(valor, {"0", "1", "3"}, {RTRegimeNormal, RTSimplesNacional, RTRegimeNormal});
}

TfisRegTrib TextoParaRegTrib(bool &ok, const QString &texto)
{
    return TabelaStrToEnum(ok, texto, {"0", "1", "3"}, {RTRegimeNormal, RTSimplesNacional, RTRegimeNormal});
}

QString RegTribISSQNParaTexto(TfisRegTribISSQN valor)
{
    return TabelaEnumToStr(valor, {"0", "1", "2", "3", "4", "5", "6"},
                           {RTISSNenhum, RTISSMicroempresaMunicipal, RTISSEstimativa, RTISSSociedadeProfissionais,
                            RTISSCooperativa, RTISSMEI, RTISSMEEPP});
}

TfisRegTribISSQN TextoParaRegTribISSQN(bool &ok, const QString &texto)
{
    return TabelaStrToEnum(ok, texto, {"0", "1", "2", "3", "4", "5", "6"},
                           {RTISSNenhum, RTISSMicroempresaMunicipal, RTISSEstimativa, RTISSSociedadeProfissionais,
                            RTISSCooperativa, RTISSMEI, RTISSMEEPP});
}

QString IndRatISSQNParaTexto(TfisindRatISSQN valor)
{
    return TabelaEnumToStr(valor, {"S", "N"}, {irSim, irNao});
}

TfisindRatISSQN TextoParaIndRatISSQN(bool &ok, const QString &texto)
{
    return TabelaStrToEnum(ok, texto, {"S", "N"}, {irSim, irNao});
}

QString IndRegraParaTexto(TfisindRegra valor)
{
    return TabelaEnumToStr(valor, {"A", "T"}, {irArredondamento, irTruncamento});
}

TfisindRegra TextoParaIndRegra(bool &ok, const QString &texto)
{
    return TabelaStrToEnum(ok, texto, {"A", "T"}, {irArredondamento, irTruncamento});
}

QString IndIncentivoParaTexto(TfisindIncentivo valor)
{
    return TabelaEnumToStr(valor, {"1", "2"}, {iiSim, iiNao});
}

TfisindIncentivo TextoParaIndIncentivo(bool &ok, const QString &texto)
{
    return TabelaStrToEnum(ok, texto, {"1", "2"}, {iiSim, iiNao});
}

QString CodigoMPParaTexto(TfisCodigoMP valor)
{
    return TabelaEnumToStr(valor, {"01", "02", "03", "04", "05", "10", "11", "12", "13", "15", "16", "17", "18",
                                   "19", "90", "99"},
                           conversaoValoresMP);
}

TfisCodigoMP TextoParaCodigoMP(bool &ok, const QString &texto)
{
    return TabelaStrToEnum(ok, texto, {"01", "02", "03", "04", "05", "10", "11", "12", "13", "15", "16", "17", "18",
                                       "19", "90", "99"},
                           conversaoValoresMP);
}

QString CodigoMPParaDescricao(TfisCodigoMP valor)
{
    return TabelaEnumToStr(valor,
                           {QStringLiteral("Dinheiro"), QStringLiteral("Cheque"), QStringLiteral("Cartão de Crédito"),
                            QStringLiteral("Cartão de Débito"), QStringLiteral("Crédito Loja"),
                            QStringLiteral("Vale Alimentação"), QStringLiteral("Vale Refeição"),
                            QStringLiteral("Vale Presente"), QStringLiteral("Vale Combustível"),
                            QStringLiteral("Boleto Bancário"), QStringLiteral("Depósito Bancário"),
                            QStringLiteral("Pagamento Instantâneo (PIX)"), QStringLiteral("Transferência Bancária"),
                            QStringLiteral("Programa de Fidelidade"), QStringLiteral("Sem Pagamento"),
                            QStringLiteral("Outros")},
                           conversaoValoresMP);
}

QString TpEventoParaTexto(TfisTpEvento valor)
{
    // Each kind's text is its own name without "te", first letter upper-cased; a few have none.
    static const QStringList textos = [] {
#define PDV_FIS_NOME_EVENTO(nome) QStringLiteral(#nome),
        const QStringList nomes{PDV_FIS_TP_EVENTOS(PDV_FIS_NOME_EVENTO)};
#undef PDV_FIS_NOME_EVENTO
        static const QStringList semTexto{
            "teComprEntrega",        "teCancComprEntrega",    "teInclusaoDFe",
            "teAutorizadoSubstituicao", "teAutorizadoAjuste", "teLiberacaoPrazoCancelado",
            "tePagamentoOperacao",   "teConfirmaServMDFe",    "teAlteracaoPagtoServMDFe",
            "teInsucessoEntregaNFe", "teCancInsucessoEntregaNFe"};
        QStringList t;
        for (const QString &nome : nomes) {
            if (semTexto.contains(nome))
                t.append(QString());
            else if (nome == QLatin1String("teCancSubst"))
                t.append(QStringLiteral("CancelamentoPorSubstituicao"));
            else
                t.append(nome.mid(2, 1).toUpper() + nome.mid(3));
        }
        return t;
    }();
    return TabelaEnumToStr(int(valor), textos, conversaoOrdinais(int(textos.size())));
}

namespace {
const QStringList siglasUF{"RO", "AC", "AM", "RR", "PA", "AP", "TO", "MA", "PI", "CE", "RN", "PB", "PE", "AL",
                           "SE", "BA", "MG", "ES", "RJ", "SP", "PR", "SC", "RS", "MS", "MT", "GO", "DF"};
const QList<int> codigosUF{11, 12, 13, 14, 15, 16, 17, 21, 22, 23, 24, 25, 26, 27,
                           28, 29, 31, 32, 33, 35, 41, 42, 43, 50, 51, 52, 53};
} // namespace

QString CodigoUFParaSigla(int codigo)
{
    return TabelaEnumToStr(codigo, siglasUF, codigosUF);
}

int SiglaUFParaCodigo(const QString &sigla)
{
    bool ok = false;
    const int codigo = TabelaStrToEnum(ok, sigla.trimmed(), siglasUF, codigosUF);
    return ok ? codigo : 0;
}
