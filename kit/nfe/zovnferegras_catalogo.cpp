#include <kit/nfe/zovnferegras_p.h>

namespace nfe {

namespace regras {

const std::vector<Entrada> &catalogo()
{
    // One row per class and the lists that give it the same name, code, field and message.
    static const std::vector<Entrada> c{
        // The note, its references, the issuer, the recipient, the places and the adjustments.
        {L40 | L50 | L50a, "GA03", "GA03", "502", "ID_A03",
         "Rejeição: Erro na Chave de Acesso - Campo ID não corresponde à concatenação dos campos correspondentes"},
        {L50a, "GB06", "GB06", "765", "mod_B06", "Rejeição: Lote só poderá conter NF-e ou NFC-e"},
        {L50a, "GB06_1", "GB06.1", "450", "mod_B06", "Rejeição: Modelo da NF-e diferente de 55"},
        {L40 | L50 | L50a, "GB07", "GB07", "266", "serie_B07",
         "Rejeição: Série utilizada fora da faixa permitida no WebService (0-899)"},
        {L40, "GB09", "GB09.1", "228", "dEmi_B09", "Rejeição: Data de Emissão muito atrasada"},
        {L50, "GB09_1_NT003_2012", "GB09.1", "228", "dEmi_B09", "Rejeição: Data de Emissão muito atrasada"},
        {L50a, "GB09_1_NT003_2012", "GB09.1", "228", "dhEmi_B09", "Rejeição: Data de Emissão muito atrasada"},
        {L50a, "GB09_2", "GB09.2", "703", "dhEmi_B09",
         "Rejeição: Data-Hora de Emissão posterior ao horário de recebimento "},
        {L40 | L50, "GB10_2", "GB10.2", "506", "dSaiEnt_B10", "Rejeição: Data de Saída menor que a Data de Emissão"},
        {L50a, "GB10_3", "GB10.3", "506", "dhSaiEnt_B10", "Rejeição: Data de Saída menor que a Data de Emissão"},
        {L40 | L50, "GB10a", "GB10a", "NT 2011.004 (Item 2.1)", "hSaiEnt_B10a",
         "Rejeição: Hora Saída (hSaiEnt_B10a) não pode ser informada sem sua respectiva Data de Saída (dSaiEnt_B10)"},
        {L40 | L50 | L50a, "GB12", "GB12", "270", "cMunFG_B12",
         "Rejeição: Código Município do fato gerador: dígito inválido"},
        {L40 | L50 | L50a, "GB12_1", "GB12.1", "271", "cMunFG_B12",
         "Rejeição: Código do Município do Fato Gerador difere da UF do Emitente"},
        {L40 | L50, "GB13", "GB13", "547", "refNFe_B13",
         "Rejeição: Dígito Verificador da Chave de Acesso da NF-e Referenciada inválido."},
        {L50a, "GB13", "GB13", "547", "refNFe_BA02",
         "Rejeição: Dígito Verificador da Chave de Acesso da NF-e Referenciada inválido."},
        {L50, "GB13a_NT003_2013", "GB13a", "679", "refNFe_B13",
         "Rejeição: Modelo da NF-e referenciada diferente de 55"},
        {L50, "GB13b_NT003_2013", "GB13b", "680", "refNFe_B13",
         "Rejeição: Duplicidade de NF-e referenciada (Chave de Acesso referenciada mais de uma vez)"},
        {L40 | L50, "GB17", "GB17", "548", "CNPJ_B17", "Rejeição: CNPJ da NF Referenciada inválido"},
        {L50a, "GB17", "GB17", "548", "CNPJ_BA06", "Rejeição: CNPJ da NF Referenciada inválido"},
        {L50, "GB20_NT003_2013", "GB20", "681", "refNF_B20",
         "Rejeição: Duplicidade de NF Modelo 1 referenciada (CNPJ, Modelo, Série e Número)"},
        {L40 | L50 | L50a, "GB20d", "GB20d", "549", "CNPJ_B20d",
         "Rejeição: CNPJ da NF Referenciada de produtor inválido"},
        {L40 | L50 | L50a, "GB20e", "GB20e", "550", "CPF_B20e",
         "Rejeição: CPF da NF Referenciada de produtor inválido"},
        {L50, "GB20ha_NT003_2013", "GB20ha", "682", "refNFP_B20ha",
         "Rejeição: Duplicidade de NF de Produtor referenciada (IE, Modelo, Série e Número)"},
        {L40 | L50 | L50a, "GB20i", "GB20i", "552", "refCTe_B20i",
         "Rejeição: Dígito Verificador da Chave de Acesso do CT-e Referenciado inválido."},
        {L50, "GB20ia_NT003_2013", "GB20ia", "683", "refCTe_B20i",
         "Rejeição: Modelo do CT-e referenciado diferente de 57"},
        {L50, "GB20m_NT003_2013", "GB20m", "684", "refECF_B20m",
         "Rejeição: Duplicidade de Cupom Fiscal referenciado (Modelo, Número de Ordem e COO)"},
        {L50a, "GB21_2", "GB21.2", "710", "tpImp_B21", "Rejeição: NF-e com formato de DANFE inválido"},
        {L40 | L50 | L50a, "GB22", "GB22", "556", "tpEmis_B22",
         "Rejeição: Justificativa de entrada em Contingencia não deve ser informado para tipo de emissão Normal"},
        {L40 | L50, "GB22_1", "GB22.1", "557", "tpEmis_B22",
         "Rejeição: A Justificativa de entrada em Contingência deve ser informada"},
        {L50a, "GB22_1", "GB22.1", "711", "tpEmis_B22", "Rejeição: NF-e com contingência off-line "},
        {L50a, "GB22_3", "GB22.3", "570", "tpEmis_B22",
         "Rejeição: Tipo de Emissão 3, 6 ou 7 só é válido nas contingências SCAN/SVC"},
        {L40 | L50 | L50a, "GB23", "GB23", "253", "cDV_B23",
         "Rejeição: Dígito Verificador da chave de acesso composta inválida"},
        {L40 | L50 | L50a, "GB25", "GB25", "254", "finNFe_B25",
         "Rejeição: NF-e complementar não possui NF referenciada"},
        {L40 | L50 | L50a, "GB25_1", "GB25.1", "255", "finNFe_B25",
         "Rejeição: NF-e complementar possui mais de uma NF referenciada"},
        {L40 | L50 | L50a, "GB25_2", "GB25.2", "269", "finNFe_B25",
         "Rejeição: CNPJ Emitente da NF Complementar difere do CNPJ da NF Referenciada"},
        {L50a, "GB25_3", "GB25.3", "254", "finNFe_B25", "Rejeição: NF-e complementar não possui NF referenciada"},
        {L50, "GB25_3_NT003_2013", "GB25.3", "678", "retNFe_B13 ou cUF_B15",
         "Rejeição: NF referenciada com UF diferente da NF-e complementar"},
        {L50a, "GB25_4", "GB25.4", "255", "finNfe_B25",
         "Rejeição: NF-e complementar possui mais de uma NF referenciada"},
        {L50a, "GB25_7", "GB25.7", "321", "finNFe_B25",
         "Rejeição: NF-e de devolução de mercadoria não possui documento fiscal referenciado"},
        {L50a, "GB25b", "GB25b", "794", "indPres_B25b",
         "Rejeição: NF-e com indicativo de NFC-e com entrega a domicílio"},
        {L40 | L50 | L50a, "GB26", "GB26", "451", "procEmi_B26", "Rejeição: Processo de Emissão informado inválido"},
        {L50a, "GB26_1", "GB26.1", "370", "procEmi_B26", "Rejeição: Nota Fiscal Avulsa com tipo de emissão inválido"},
        {L40 | L50 | L50a, "GB28", "GB28", "558", "dhCont_B28",
         "Rejeição: Data de entrada em contingência posterior a data de emissão"},
        {L50 | L50a, "J02_c_NT003_2012", "J02c", "615", "",
         "Rejeição: Chave de Acesso inválida (Ano < 06 ou Ano maior que Ano corrente)."},
        {L50a, "BA02_40_NT015_002", "BA02.40", "316", "refNFe_BA02",
         "Rejeição: Nota Fiscal referenciada com a mesma Chave de Acesso da Nota Fiscal atual"},
        {L50a, "B09_30_NT015_002", "B09.30", "315", "dhEmi_B09",
         "Rejeição: Data da emissão da anterior ao início da autorização de Nota Fiscal na UF"},
        {L40 | L50 | L50a, "GC02", "GC02", "207", "CNPJ_C02", "Rejeição: CNPJ do emitente inválido"},
        {L40 | L50 | L50a, "GC02_a", "GC02a", "407", "CPF_C02a",
         "Rejeição: O CPF só pode ser informado no campo emitente para a NF-e avulsa"},
        {L40 | L50, "GC02_a1", "GC02a.1", "401", "CPF_C02a", "Rejeição: CPF do remetente inválido"},
        {L50a, "GC02_a1", "GC02a.1", "401", "CPF_C02a", "Rejeição: CPF do emitente inválido"},
        {L40 | L50 | L50a, "GC10", "GC10", "272", "cMun_C10",
         "Rejeição: Código Município deo emitente: Dígito inválido"},
        {L40 | L50 | L50a, "GC10_1", "GC10.1", "273", "cMun_C10",
         "Rejeição: Código Município do Emitente difere da UF do emitente"},
        {L40 | L50 | L50a, "GC17", "GC17", "229", "IE_C17", "Rejeição: IE do Emitente não informada"},
        {L50a, "GC18_14", "GC18.14", "347", "IEST_C18",
         "Rejeição: Informada IE do substituto tributário em operação com o Exterior"},
        {L50a, "GC18_40", "GC18.40", "363", "IEST_C18",
         "Rejeição: IE do substituto tributário idêntica à IE do emitente ou do destinatário"},
        {L40 | L50 | L50a, "GD01", "GD01", "403", "",
         "Rejeição: O grupo de informações da NF-e avulsa é de uso exclusivo do Fisco"},
        {L50a, "GD01_2", "GD01.2", "369", "ProcEmi", "Rejeição: Não informado o grupo avulsa na emissão pelo Fisco"},
        {L50a, "GE01", "GE01", "719", "", "Rejeição: NF-e sem a identificação do destinatário"},
        {L40 | L50 | L50a, "GE02", "GE02", "507", "CNPJ_E02",
         "Rejeição: O CNPJ do Destinatário/remetente não deve ser informado em operação com o exterior"},
        {L40 | L50 | L50a, "GE02_1", "GE02.1", "508", "CNPJ_E02",
         "Rejeição: O CNPJ com conteúdo nulo só é válido em operação com exterior"},
        {L40 | L50 | L50a, "GE02_2", "GE02.2", "208", "CNPJ_E02", "Rejeição: CNPJ do destinatário inválido"},
        {L40 | L50 | L50a, "GE03", "GE03", "237", "CPF_E03", "Rejeição: CPF do destinatário inválido"},
        {L50a, "GE03a", "GE03a", "720", "idEstrangeiro_E03a",
         "Rejeição: Na operação com Exterior deve ser informada tag idEstrangeiro"},
        {L50a, "GE03a_1", "GE03a.1", "721", "idEstrangeiro_E03a",
         "Rejeição: Operação interestadual deve informar CNPJ ou CPF"},
        {L50a, "GE03a_2", "GE03a.2", "722", "indPres_B25b",
         "Rejeição: Operação interna com idEstrangeiro informado deve ser presencial"},
        {L50a, "GE03a_3", "GE03a.3", "723", "idEstrangeiro_E03a",
         "Rejeição: Operação interna com idEstrangeiro informado deve ser para consumidor final"},
        {L50a, "GE04", "GE04", "724", "xNome_E04", "Rejeição: NF-e sem o nome do destinatário"},
        {L50a, "GE05", "GE05", "726", "enderDest_E05", "Rejeição: NF-e sem a informação de endereço do destinatário"},
        {L40 | L50 | L50a, "GE10", "GE10", "274", "cMun_E10",
         "Rejeição: Código do Município do Destinatário: dígito inválido"},
        {L40 | L50 | L50a, "GE10_1", "GE10.1", "275", "cMun_E10",
         "Rejeição: Código do Município do Destinatário difere da UF do destinatário"},
        {L40 | L50, "GE10_2", "GE10.2", "509", "cMun_E10",
         "Rejeição: Informado Código do Município Diferente de 9999999 para operação com exterior"},
        {L50a, "GE10_2_NT005_2013", "GE10.2", "509", "cMun_E10",
         "Rejeição: Informado Código do Município Diferente de 9999999 para operação com exterior"},
        {L50a, "GE12", "GE12", "727", "UF_E12", "Rejeição: Operação com Exterior e UF diferente de EX"},
        {L50a, "GE12_1", "GE12.1", "771", "UF_C12", "Rejeição: Operação Interestadual e UF de destino com EX"},
        {L50a, "GE12_2", "GE12.2", "772", "UF_C12",
         "Rejeição: Operação Interestadual e UF de destino igual à UF do emitente"},
        {L50a, "GE12_3", "GE12.3", "773", "UF_C12",
         "Rejeição: Operação Interna e UF de destino difere da UF do emitente"},
        {L40 | L50, "GE14", "GE14", "510", "cPais_E14",
         "Rejeição: Operação com Exterior e Código País destinatário é 1058 (Brasil) ou não informado"},
        {L40 | L50, "GE14_1", "GE14.1", "511", "cPais_E14",
         "Rejeição: Não é de Operação com Exterior e Código País destinatário difere de 1058(Brasil)"},
        {L50a, "GE14_NT005_2013", "GE14", "510", "cPais_E14",
         "Rejeição: Operação com Exterior e Código País destinatário é 1058 (Brasil) ou não informado"},
        {L50a, "GE14_1_NT005_2013", "GE14.1", "511", "cPais_E14",
         "Rejeição: Não é de Operação com Exterior e Código País destinatário difere de 1058(Brasil)"},
        {L50a, "GE16a", "GE16.a", "790", "indIEDest_E16a",
         "Rejeição: Operação com Exterior para destinatário Contribuinte de ICMS"},
        {L40 | L50 | L50a, "GE17", "GE17", "210", "IE_E17", "Rejeição: IE do Destinatário inválida"},
        {L50a, "GE17_1", "GE17.1", "728", "IE_E17", "Rejeição: NF-e sem informação da IE do destinatário"},
        {L50a, "GE17_2", "GE17.2", "791", "IE_E17",
         "Rejeição: NF-e com indicação de destinatário isentode IE, com a informação da IE do destinatário"},
        {L50a, "GE17_3", "GE17.3", "792", "IE_E17",
         "Rejeição: Informada a IE do destinatário para operação com destinatário no Exterior"},
        {L50a, "E16a_30_NT003_2015", "E16a.30", "805", "indIEDest_E16a",
         "Rejeição: A SEFAZ do destinatário não permite Contribuinte Isento de Inscrição Estadual."},
        {L40 | L50 | L50a, "GF02", "GF02", "512", "CNPJ_F02", "Rejeição: CNPJ do local de Retirada inválido"},
        {L40 | L50 | L50a, "GF02_a", "GF02a", "540", "CPF_F02a", "Rejeição: CPF do local de Retirada inválido"},
        {L40 | L50 | L50a, "GF07", "GF07", "513", "cMun_F07",
         "Rejeição: Código Município do Local de Retirada deve ser 9999999 para UF = EX"},
        {L40 | L50 | L50a, "GF07_1", "GF07.1", "276", "cMun_F07",
         "Rejeição: Código Município do Local de Retirada: dígito inválido"},
        {L40 | L50 | L50a, "GF07_2", "GF07.2", "277", "cMun_F07",
         "Rejeição: Código do Município do Local de Retirada difere da UF do Local de Retirada"},
        {L40 | L50 | L50a, "GG02", "GG02", "514", "CNPJ_G02", "Rejeição: CNPJ do local de Entrega inválido"},
        {L40 | L50 | L50a, "GG02_a", "GG02a", "541", "CPF_G02a", "Rejeição: CPF do local de Entrega inválido"},
        {L40 | L50 | L50a, "GG07", "GG07", "515", "cMun_G07",
         "Rejeição: Código Município do Local de Entrega deve ser 9999999 para UF = EX"},
        {L40 | L50 | L50a, "GG07_1", "GG07.1", "279", "cMun_G07",
         "Rejeição: Código Município do Local de Entrega: dígito inválido"},
        {L40 | L50 | L50a, "GG07_2", "GG07.2", "279", "cMun_G07",
         "Rejeição: Código do Município do Local de Entrega difere da UF do Local de Entrega"},
        {L50a, "G07_20_NT015_002", "G07.20", "278", "cMun_G07",
         "Rejeição: Código do munícípio do local de entrega inexistente"},
        {LAjuste, "Quarm1", "Quarm1", "", "", ""},
        {LAjuste, "Quarm2", "Quarm2", "", "", ""},
        {LAjuste, "Quarm3", "Quarm3", "", "", ""},
        {LAjuste, "Quarm4", "Quarm4", "", "", ""},
    };
    return c;
}

} // namespace regras

namespace {

const QHash<QString, regras::Fabrica> &catFabricas()
{
    static const QHash<QString, regras::Fabrica> f = [] {
        QHash<QString, regras::Fabrica> todas = regras::classesNota();
        return todas;
    }();
    return f;
}

int catLista(TVersaoManual aVersao)
{
    switch (aVersao) {
    case vm40: return regras::L40;
    case vm50: return regras::L50;
    case vm50a: return regras::L50a;
    default: return regras::LAjuste;
    }
}

} // namespace

std::unique_ptr<TzovNFeRule> CriarRegraNFe(const QString &aClasse, TVersaoManual aVersao)
{
    const int lista = catLista(aVersao);
    for (const regras::Entrada &e : regras::catalogo()) {
        if (!(e.listas & lista) || aClasse != QLatin1String(e.classe))
            continue;
        const auto f = catFabricas().constFind(aClasse);
        if (f == catFabricas().cend())
            return nullptr;
        const QString nome = QString::fromUtf8(e.nome);
        if (lista == regras::LAjuste)
            return (*f)(nome, {}, {}, {}, vm50);
        return (*f)(nome, QString::fromUtf8(e.campo), QString::fromUtf8(e.codigo), QString::fromUtf8(e.mensagem),
                    aVersao);
    }
    return nullptr;
}

} // namespace nfe
