// The catalogue that gives each rule class its name, code, field and message per manual list,
// the lists in run order and the controller that builds and runs them.
#include <kit/nfe/zovnferegras_p.h>

#include <core/check.h>

#include <QtCore/QRegularExpression>

namespace nfe {

namespace regras {

// Turns one literal of space-separated codes into a list, so the tables below can stay on one line
// each. Only the plain space separates: a tab or a line break in the literal would stay inside a
// code. "SP RJ PR" gives three entries, and an empty literal gives an empty list.
QStringList codigos(const char *aCodigos)
{
    // SkipEmptyParts makes doubled, leading or trailing spaces harmless: "SP  RJ" still gives two
    // entries, where a plain split would put an empty code between them. The bytes are read as
    // Latin-1, which is enough because the codes are plain ASCII letters.
    return QString::fromLatin1(aCodigos).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// The origin states of a pair of lists whose other half is ufDestino7. The two share no state, so
// an origin found here and a destination found there are always two different states. Keep them
// disjoint when a state is added to either one.
const QStringList &ufOrigem7()
{
    // Built on the first call and kept for the rest of the program, so the reference handed out
    // stays valid and later calls split nothing. The initialisation of a local static also holds
    // when two threads arrive together.
    static const QStringList l = codigos("SP RJ PR MG RS SC");
    return l;
}

// The destination half of the pair with ufOrigem7. ES stands here and not among the origins, so an
// operation that leaves ES is not matched by the pair, while one from SP to ES is.
const QStringList &ufDestino7()
{
    // The order of the codes carries no meaning; a lookup needs only the presence of the state. A
    // code must be written in capitals and spelled exactly as the note gives it, since a plain
    // list search tells upper case from lower case.
    static const QStringList l = codigos("AM RR AP PA TO RO AC MA PI CE RN PE PB SE AL BA ES");
    return l;
}

namespace {

// The note, its references, the issuer, the recipient, the places and the adjustments.
std::vector<Entrada> catalogoNota()
{
    // Each row reads: mask of manual lists, class, name, code, field, message. A class may have
    // several rows if their masks do not overlap, which is how its texts vary by manual: GB22_1
    // gives code 557 under L40 and L50 but 711 under L50a, and GB13 points to refNFe_B13 or
    // refNFe_BA02. Were two masks to overlap, CriarRegraNFe would take the earlier row. Class and
    // name are different keys: GB12_1 is what the lists use, GB12.1 is what the exceptions use.
    return {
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
}

// The items and their taxes.
std::vector<Entrada> catalogoItens()
{
    // A long message is written as adjacent literals that the compiler joins, so the space at the
    // end of the first piece must stay or two words run together. GN16_NT005_2012 and
    // GN16_NT006_2013 have the same mask and the same name, GN16: CriarLista picks one of them,
    // and an exception for GN16 holds whichever it picks. GN16_04 is a separate rule whose name
    // has an underscore, so that exception does not reach it.
    return {
        {L40 | L50 | L50a, "GI01", "GI01", "", "", "Número de ocorrências da Declaração de Importação maior que 100"},
        {L40 | L50 | L50a, "GI18", "GI18", "", "", "Número de ocorrências das Adições maior que 100"},
        {L40 | L50 | L50a, "GI03", "GI03", "611", "cEAN_I03", "Rejeição: cEAN inválido"},
        {L40 | L50 | L50a, "GI12", "GI12", "612", "cEANTrib_I12", "Rejeição: cEANTrib inválido"},
        {L40 | L50, "GI05_2", "GI05.2", "777", "NCM_I05", "Rejeição: Obrigatória a informação do NCM completo"},
        {L40 | L50 | L50a, "GI05_3", "GI05.3", "471", "NCM_I05", "Rejeição: Informado NCM=00 indevidamente"},
        {L50a, "GI05_10", "GI05.10", "777", "NCM_I05", "Rejeição: Obrigatória a informação do NCM completo"},
        {L40 | L50 | L50a, "GI08", "GI08", "518", "CFOP_I08", "Rejeição: CFOP de entrada para NF-e de saída"},
        {L40 | L50 | L50a, "GI08_1", "GI08.1", "519", "CFOP_I08", "Rejeição: CFOP de saída para NF-e de entrada"},
        {L40 | L50 | L50a, "GI08_2", "GI08.2", "520", "CFOP_I08",
         "Rejeição: CFOP de operação com exterior e UF destinatário difere de EX"},
        {L40 | L50 | L50a, "GI08_3", "GI08.3", "521", "CFOP_I08",
         "Rejeição: CFOP de Operação Estadual e UF do emitente difere da UF do destinatário para destinatário "
         "contribuinte do ICMS"},
        {L40 | L50, "GI08_4", "GI08.4", "522", "CFOP_I08",
         "Rejeição: CFOP de Operação Estadual e UF emitente difere UF destinatário"},
        {L50a, "GI08_4", "GI08.4", "732", "CFOP_I08", "Rejeição: CFOP de operação interestadual e idDest <> 2"},
        {L40 | L50, "GI08_5", "GI08.5", "523", "CFOP_I08",
         "Rejeição: CFOP não é de Operação Estadual e UF emitente igual UF destinatário"},
        {L50a, "GI08_5_NT005_2013", "GI08.5", "733", "CFOP_I08", "Rejeição: CFOP de operação interna e idDest <> 1"},
        {L40 | L50 | L50a, "GI08_7", "GI08.7", "525", "CFOP_I08",
         "Rejeição: CFOP de importação e não informado dados da DI"},
        {L40 | L50, "GI08_8", "GI08.8", "526", "CFOP_I08",
         "Rejeição: CFOP de Exportação e não informado Local de Embarque"},
        {L50a, "GI08_8_NT005_2013", "GI08.8", "526", "CFOP_I08",
         "Rejeição: CFOP de Exportação e não informado Local de Embarque"},
        {L50a, "GI08_9", "GI08.9", "731", "CFOP_I08", "Rejeição: CFOP de operação com Exterior e idDest <> 3"},
        {L50a, "GI08_10", "GI08.10", "732", "CFOP_I08", "Rejeição: CFOP de operação interestadual e idDest <> 2"},
        {L50a, "GI08_12", "GI08.12", "327", "CFOP_I08",
         "Rejeição: CFOP inválido para Nota Fiscal com finalidade de devolução"},
        {L50a, "GI08_13", "GI08.13", "328", "CFOP_I08",
         "Rejeição: CFOP de devolução de mercadoria para NF-e que não tem finalidade de devolução de mercadoria"},
        {L50a, "GI08_120_NT005_2013", "GI08.20", "597", "",
         "Rejeição: CFPO de importação e não informado dados de IPI"},
        {L50a, "GI08_130_NT005_2013", "GI08.30", "599", "", "Rejeição: CFOP de Importação e não informado dados de II"},
        {L50a, "I08_190_NT015_002", "I08.190", "701", "CFOP_I08",
         "Rejeição: Não informado nota fiscal referenciada (CFOP de Exportação Indireta)"},
        {L50a, "GI17_10", "GI17.10", "483", "vDesc_I17", "Rejeição: Valor do desconto maior que valor do produto"},
        {L50a, "GI23_10", "GI23.10", "376", "dDesemb_I23", "Rejeição: Data do Desembaraço Aduaneiro inválida"},
        {L50a, "GI23_b", "GI23.b", "330", "vAFRMM_I23b",
         "Rejeição: Informar o Valor da AFRMM na importação por via marítima"},
        {L50a, "GI23_d", "GI23.d", "331", "CNPJ_I23d",
         "Rejeição: Informar o CNPJ do adquirente ou do encomendante nesta forma de importação"},
        {L50a, "GI23d_1", "GI23d.1", "332", "CNPJ_I23d",
         "Rejeição: CNPJ do adquirente ou do encomendante da importação inválido"},
        {L50a, "GI23_e", "GI23.e", "333", "UFTerceiro_I23e",
         "Rejeição: Informar a UF do adquirente ou do encomendante nesta forma de importação"},
        {L50a, "GI29_a", "GI29.a", "334", "nDraw_I29a",
         "Rejeição: Número do processo de drawback não informado na importação"},
        {L50a, "GI50", "GI50", "336", "detExport_I50",
         "Rejeição: Informado o grupo de exportação no item para CFOP que não é de exportação"},
        {L50a, "GI51", "GI51", "338", "nDraw_I51",
         "Rejeição: Número do processo de drawback não informado na exportação"},
        {L50a, "GI54", "GI54", "342", "chNFe_I54",
         "Rejeição: Chave de Acesso informada na Exportação Indireta com DV inválido"},
        {L50a, "GI54_1", "GI54.1", "343", "chNFe_I54",
         "Rejeição: Modelo da NF-e informada na Exportação Indireta diferente de 55"},
        {L50 | L50a, "GL101_NT003_2012", "GL101", "660", "",
         "Rejeição: CFOP de Combustível e não informado grupo de combustível da NF-e."},
        {L50a, "GL102a", "GL102a", "461", "pMixGN_L102a",
         "Rejeição: Informado percentual de Gás Natural na mistura para produto diferente de GLP"},
        {L50a, "GLA11_10", "GLA11.10", "379", "encerrante_LA11",
         "Rejeição: Grupo de Encerrante na NF-e (modelo 55) para CFOP diferente de venda de combustível para "
         "consumidor final"},
        {L50a, "GLA16_10", "GLA16.10", "380", "vEncFin_LA16",
         "Rejeição: Valor do Encerrante final não é superior ao Encerrante inicial"},
        {L50a, "GLB01_3", "GLB01.3", "350", "nRECOPI_LB01", "Rejeição: Número RECOPI inválido"},
        {L40, "GN12", "GN12", "527", "CST_N12", "Rejeição: Operação de Exportação com informação de ICMS incompatível"},
        {L50 | L50a, "GN12", "GN12", "527", "CST_N12 ou CSOSN_N12a",
         "Rejeição: Operação de Exportação com informação de ICMS incompatível"},
        {L50 | L50a, "GN16_NT005_2012", "GN16", "663", "orig_N11",
         " Rejeição: Alíquota do ICMS com valor superior a 4 por cento na operação de saída interestadual com produtos "
         "importados"},
        {L50 | L50a, "GN16_NT006_2013", "GN16", "663", "orig_N11",
         " Rejeição: Alíquota do ICMS com valor superior a 4 por cento na operação de saída interestadual com produtos "
         "importados"},
        {L50a, "GN16_04", "GN16_04", "663", "pICMS_N16",
         "Rejeição: Alíquota do ICMS com valor superior a 4 por cento na operação de saída interestadual com produtos "
         "importados"},
        {L50a, "GN16a", "GN16a", "351", "vICMSOp_N16a",
         "Rejeição: Valor do ICMS da Operação no CST=51 difere do produto BC e Alíquota"},
        {L50a, "GN16c", "GN16c", "352", "vICMSDif_N16c",
         "Rejeição: Valor do ICMS Diferido no CST=51 difere do produto Valor ICMS Operação e percentual diferimento"},
        {L40 | L50, "GN17", "GN17", "528", "vICMS_N17", "Rejeição: Valor do ICMS difere do produto BC e Alíquota"},
        {L50a, "GN17_NT005_2013", "GN17", "528", "vICMS_N17",
         "Rejeição: Valor do ICMS difere do produto BC e Alíquota"},
        {L50a, "GN17_2", "GN17_2", "528", "vICMS_N17", "Rejeição: Valor do ICMS difere do produto BC e Alíquota"},
        {L40, "GN28", "GN28", "625", "motDesICMS_N28",
         "Rejeição: Inscrição SUFRAMA deve ser informada na venda com isenção para ZFM"},
        {L40, "GN28_1", "GN28.1", "626", "motDesICMS_N28",
         "Rejeição: O CFOP de operação isenta para ZFM deve ser 6109 ou 6110"},
        {L40 | L50, "GN28_2", "GN28.2", "627", "motDesICMS_N28",
         "Rejeição: O valor do ICMS desonerado deve ser informado"},
        {L50 | L50a, "GN28_NT003_2012", "GN28", "625", "motDesICMS_N28",
         "Rejeição: Inscrição SUFRAMA deve ser informada na venda com isenção para ZFM"},
        {L50 | L50a, "GN28_1_NT003_2012", "GN28.1", "626", "motDesICMS_N28",
         "Rejeição: CFOP de operação isenta para ZFM diferente do previsto"},
        {L50a, "GN28_2_NT005_2013", "GN28_2", "626", "motDesICMS_N28",
         "Rejeição: CFOP de operação isenta para ZFM diferente do previsto"},
        {L50a, "N12_70_NT003_2015", "N12.70", "508", "indIEDest_E16a",
         "Rejeição: CST incompatível na operação com Não Contribuinte."},
        {L50a, "N12_80_NT003_2015", "N12.80", "529", "indIEDest_E16a",
         "Rejeição: CST incompatível na operação com Contribuinte Isento de Inscrição Estadual"},
        {L50a, "N12a_70_NT003_2015", "N12a.70", "600", "CSOSN_N12a",
         "Rejeição: CSOSN incompatível na operação com Não Contribuinte"},
        {L50a, "N16_20_NT003_2015", "N16.20", "693", "orig_N11",
         "Rejeição: Alíquota de ICMS superior a definida para a operação interestadual"},
        {L50a, "N23_10_NT003_2015", "N23.10", "806", "vICMSST_N23",
         "Rejeição: Operação com ICMS-ST sem informação do CEST"},
        {L50a, "GO09_10", "GO09_10", "388", "cEnq_O06",
         "Rejeição: Código de Situação Tributária do IPI incompatível com o Código de Enquadramento Legal do IPI"},
        {L50a, "GQ01_2", "GQ01_2", "745", "", "Rejeição: NF-e sem grupo do PIS"},
        {L50a, "GS01_2", "GS01_2", "748", "", "Rejeição: NF-e sem grupo do COFINS"},
        {L40 | L50 | L50a, "GU01", "GU01", "530", "",
         "Rejeição: Operação com tributação de ISSQN sem informar a Inscrição Municipal"},
        {L40 | L50, "GU05", "GU05", "287", "cMunFG_U05",
         "Rejeição: Código do município de ocorrência do fato gerador do ISSQN"},
        {L50a, "GU05_10", "GU05.10", "287", "cMunFG_U05",
         "Rejeição: Código Município do Fato Gerador de ISSQN inexistente"},
        {L50a, "U14_10_NT015_002", "U14.10", "389", "cMun_U14", "Rejeição: Código do Município ISSQN inexistente"},
    };
}

// The totals, transport, billing, export and the partition of interstate ICMS.
std::vector<Entrada> catalogoTotais()
{
    // Many totals come in two rows, one class for L40 and one for L50 and L50a, with the same name
    // and code: GW03 and GW03_NT003_2012 are both called GW03 and both give 531. An exception
    // written for GW03 therefore holds under all three manuals. Both GW16_NT rows carry L50a
    // alone, so they can be created only with vm50a, a point CriarLista depends on.
    return {
        {L40, "GW03", "GW03", "531", "", "Rejeição: Total da BC ICMS difere do somatório dos itens"},
        {L40, "GW04", "GW04", "532", "", "Rejeição: Total do ICMS difere do somatório dos itens"},
        {L40, "GW05", "GW05", "533", "", "Rejeição: Total da BC ICMS-ST difere do somatório dos itens"},
        {L40, "GW06", "GW06", "534", "", "Rejeição: Total do ICMS-ST difere do somatório dos itens"},
        {L40, "GW07", "GW07", "564", "", "Rejeição: Total do Produto/Serviço difere do somatório dos itens"},
        {L40, "GW09", "GW09", "536", "", "Rejeição: Total do Seguro difere do somatório dos itens"},
        {L40, "GW10", "GW10", "537", "", "Rejeição: Total do Desconto difere do somatório dos itens"},
        {L40, "GW11", "GW11", "601", "vII_P04", "Rejeição: Total do vII difere do somatório dos itens"},
        {L40, "GW12", "GW12", "538", "", "Rejeição: Total do IPI difere do somatório dos itens"},
        {L40, "GW13", "GW13", "602", "vPIS_Q09",
         "Rejeição: Total do PIS difere do somatório dos itens sujeitos ao ICMS"},
        {L40, "GW14", "GW14", "603", "vCOFINS_S11",
         "Rejeição: Total do COFINS difere do somatório dos itens sujeitos ao ICMS"},
        {L40, "GW15", "GW15", "604", "vOutro_I17a", "Rejeição: Total do vOutro difere do somatório dos itens"},
        {L40, "GW18", "GW18", "605", "vProd_I11",
         "Rejeição: Total do vServ difere do somatório do vProd dos itens sujeito ao ISSQN"},
        {L40, "GW19", "GW19", "606", "vBC_U02", "Rejeição: Total do vBC do ISS difere do somatório dos itens"},
        {L40, "GW20", "GW20", "607", "vISSQN_U04", "Rejeição: Total do ISS difere do somatório dos itens"},
        {L40, "GW21", "GW21", "608", "vPIS_Q09",
         "Rejeição: Total do PIS difere do somatório dos itens sujeitos ao ISSQN"},
        {L40, "GW22", "GW22", "609", "vCOFINS_S11",
         "Rejeição: Total do COFINS difere do somatório dos itens sujeitos ao ISSQN"},
        {L50 | L50a, "GW03_NT003_2012", "GW03", "531", "", "Rejeição: Total da BC ICMS difere do somatório dos itens"},
        {L50 | L50a, "GW04_NT003_2012", "GW04", "532", "", "Rejeição: Total do ICMS difere do somatório dos itens"},
        {L50 | L50a, "GW05_NT003_2012", "GW05", "533", "",
         "Rejeição: Total da BC ICMS-ST difere do somatório dos itens"},
        {L50 | L50a, "GW06_NT003_2012", "GW06", "534", "", "Rejeição: Total do ICMS-ST difere do somatório dos itens"},
        {L50 | L50a, "GW07_NT003_2012", "GW07", "564", "",
         "Rejeição: Total do Produto/Serviço difere do somatório dos itens"},
        {L50 | L50a, "GW09_NT003_2012", "GW09", "536", "", "Rejeição: Total do Seguro difere do somatório dos itens"},
        {L50 | L50a, "GW10_NT003_2012", "GW10", "537", "", "Rejeição: Total do Desconto difere do somatório dos itens"},
        {L50 | L50a, "GW11_NT003_2012", "GW11", "601", "vII_P04",
         "Rejeição: Total do vII difere do somatório dos itens"},
        {L50 | L50a, "GW12_NT003_2012", "GW12", "538", "", "Rejeição: Total do IPI difere do somatório dos itens"},
        {L50 | L50a, "GW13_NT003_2012", "GW13", "602", "vPIS_Q09",
         "Rejeição: Total do PIS difere do somatório dos itens sujeitos ao ICMS"},
        {L50 | L50a, "GW14_NT003_2012", "GW14", "603", "vCOFINS_S11",
         "Rejeição: Total do COFINS difere do somatório dos itens sujeitos ao ICMS"},
        {L50 | L50a, "GW15_NT003_2012", "GW15", "604", "vOutro_I17a",
         "Rejeição: Total do vOutro difere do somatório dos itens"},
        {L50 | L50a, "GW18_NT003_2012", "GW18", "605", "vProd_I11",
         "Rejeição: Total do vServ difere do somatório do vProd dos itens sujeito ao ISSQN"},
        {L50 | L50a, "GW19_NT003_2012", "GW19", "606", "vBC_U02",
         "Rejeição: Total do vBC do ISS difere do somatório dos itens"},
        {L50 | L50a, "GW20_NT003_2012", "GW20", "607", "vISSQN_U04",
         "Rejeição: Total do ISS difere do somatório dos itens"},
        {L50 | L50a, "GW21_NT003_2012", "GW21", "608", "vPIS_Q09",
         "Rejeição: Total do PIS difere do somatório dos itens sujeitos ao ISSQN"},
        {L50 | L50a, "GW22_NT003_2012", "GW22", "609", "vCOFINS_S11",
         "Rejeição: Total do COFINS difere do somatório dos itens sujeitos ao ISSQN"},
        {L40, "GW08", "GW08", "535", "", "Rejeição: Total do Frete difere do somatório dos itens"},
        {L50 | L50a, "GW08_NT003_2012", "GW08", "535", "", "Rejeição: Total do Frete difere do somatório dos itens"},
        {L50a, "GW04a", "GW04.a", "795", "vICMSDeson_W04a",
         "Rejeição: Total do ICMS desonerado difere do somatório dos itens"},
        {L50a, "GW16_NT003_2012", "GW16", "610", "vNF_W16",
         "Rejeição: Total da NF difere do somatório dos Valores compõe o valor Total da NF"},
        {L50a, "GW16_NT005_2013", "GW16", "610", "vNF_W16",
         "Rejeição: Total da NF difere do somatório dos Valores compõe o valor Total da NF"},
        {L50 | L50a, "GW16b_NT003_2013", "GW16b", "685", "vTotTrib_W16a",
         "Rejeição: Total do Valor Aproximado dos Tributos difere do somatório dos itens"},
        {L50a, "GW16a", "GW16a", "685", "vTotTrib_W16a",
         "Rejeição: Total do Valor Aproximado dos Tributos difere do somatório dos itens"},
        {L50a, "GW22b", "GW22b", "364", "vDeducao_W22b",
         "Rejeição: Total do valor da dedução do ISS difere do somatório dos itens"},
        {L50a, "GW22c", "GW22c", "365", "vOutro_W22c",
         "Rejeição: Total de outras retenções difere do somatório dos itens"},
        {L50a, "GW22d", "GW22d", "366", "vDescIncond_W22d",
         "Rejeição: Total do desconto incondicionado ISS difere do somatório dos itens"},
        {L50a, "GW22e", "GW22e", "367", "vDescCond_W22e",
         "Rejeição: Total do desconto condicionado ISS difere do somatório dos itens"},
        {L50a, "GW22f", "GW22f", "368", "vISSRet_W22f", "Rejeição: Total de ISS retido difere do somatório dos itens"},
        {L40 | L50 | L50a, "GX04", "GX04", "542", "CNPJ_X04", "Rejeição: CNPJ do transportador inválido"},
        {L40 | L50 | L50a, "GX05", "GX05", "543", "CPF_X05", "Rejeição: CPF do transportador inválido"},
        {L40 | L50 | L50a, "GX07", "GX07", "559", "UF_X10", "Rejeição: UF do Transportador não informada"},
        {L40 | L50 | L50a, "GX17", "GX17", "288", "cMunFG_X17",
         "Rejeição: Código do município do FG - Transporte: dígito inválido"},
        {L50a, "GX04_1", "GX04.1", "362", "CNPJ_X04", "Rejeição: Venda de combustível sem informação do Transportador"},
        {L40 | L50 | L50a, "GY01", "GY01", "", "", "Número de ocorrências do Grupo da Duplicata maior que 120"},
        {L50a, "GZA01", "GZA01", "355", "", "Rejeição: Informar o local de saída do Pais no caso da exportação"},
        {L50a, "GZA01_1", "GZA01.1", "356", "",
         "Rejeição: Informar o local de saída do Pais somente no caso da exportação"},
        {L50a, "GZB02", "GZB02", "359", "xNEmp_ZB02",
         "Rejeição: NF-e de venda a Órgão Público sem informa a Nota de Empenho"},
        {L50a, "NA01_20_NT003_2015", "GNA01.20", "694", "ICMSUFDest_NA07",
         "Rejeição: Não informado o grupo de ICMS para a UF de destino"},
        {L50a, "NA01_30_NT003_2015", "GNA01.30", "695", "ICMSUFDest_NA07",
         "Rejeição: Informado indevidamente o grupo de ICMS para a UF de destino"},
        {L50a, "NA09_10_NT003_2015", "GNA09.10", "697", "pICMSInter_NA09",
         "Rejeição: Alíquota interestadual do ICMS para produtos importados com origem diferente dos previstos "},
        {L50a, "NA09_20_NT003_2015", "NA09.20", "697", "pICMSInter_NA09",
         "Rejeição: Alíquota interestadual do ICMS com origem diferente do previsto"},
        {L50a, "NA09_30_NT003_2015", "GNA09.30", "698", "pICMSInter_NA09",
         "Rejeição: Alíquota interestadual do ICMS imcompátivel com as UF envolvidas na operação"},
        {L50a, "NA11_10_NT003_2015", "NA11.10", "699", "pICMSInterPart_NA11",
         "Rejeição: Percentual do ICMS interestadual para a UF de destino difere do previsto para o ano da data de "
         "emissão"},
        {L50a, "NA13_10_NT003_2015", "NA13.10", "793", "vFCPUFDest_NA13",
         "Rejeição: Valor do ICMS relativo ao Fundo de Combate à Pobreza na UF de destino difere do calculado"},
        {L50a, "W04c_10_NT003_2015", "W04c.10", "798", "vFCPUFDest_W04c",
         "Rejeição: Valor total do ICMS relativo Fundo de Combate à Pobreza (FCP) da UF de destino difere do somatório "
         "do valor dos itens"},
        {L50a, "W04e_10_NT003_2015", "W04e.10", "799", "vICMSUFDest_W04e",
         "Rejeição: Valor do ICMS de partilha da UF do destinatário difere do somatório dos itens"},
        {L50a, "W04g_10_NT003_2015", "W04g.10", "800", "vICMSUFRemet_W04g",
         "Rejeição: Valor total do ICMS Interestadual da UF do remetente difere do somatório dos itens"},
    };
}

} // namespace

// Joins the three partial catalogues into one table that CriarRegraNFe scans from the top. The
// order of rows does not decide the order in which rules run, which comes from the manual lists
// further down. It matters only between rows of one class with a manual in common, where the first
// one wins.
const std::vector<Entrada> &catalogo()
{
    // One row per class and the lists that give it the same name, code, field and message.
    static const std::vector<Entrada> c = [] {
        // The note's rows come first and the other two groups are appended, so a class repeated in
        // a later group under the same manual would be hidden by its row here.
        std::vector<Entrada> todas = catalogoNota();
        // The braces build a temporary list that lives until the loop ends. Its elements are
        // constant, so the rows are copied and not moved, a cost paid once because the result is
        // kept in the static.
        for (const std::vector<Entrada> &grupo : {catalogoItens(), catalogoTotais()})
            todas.insert(todas.end(), grupo.begin(), grupo.end());
        return todas;
    }();
    return c;
}

} // namespace regras

namespace {

// Maps a class name to the function that constructs it. The catalogue holds the texts and this
// table holds the code, joined only by the spelling of the class name. A new class needs an entry
// in both, or CriarRegraNFe returns null for it.
const QHash<QString, regras::Fabrica> &catFabricas()
{
    static const QHash<QString, regras::Fabrica> f = [] {
        // Works on a copy of the note's table, which the two merges below then extend. The
        // finished hash is never changed afterwards, so iterators taken from it stay valid.
        QHash<QString, regras::Fabrica> todas = regras::classesNota();
        // Merging a QHash replaces the value of a key that is already there, without notice. A
        // class name must therefore belong to one of the three groups only; if it stood in two,
        // the items would override the note, and the totals would override both.
        todas.insert(regras::classesItens());
        todas.insert(regras::classesTotais());
        return todas;
    }();
    return f;
}

// Translates a manual version into the single bit that the catalogue's masks are tested against.
// For example vm50 gives L50, which matches a row marked L40 | L50 and not one marked L50a alone.
int catLista(TVersaoManual aVersao)
{
    switch (aVersao) {
    case vm40: return regras::L40;
    case vm50: return regras::L50;
    case vm50a: return regras::L50a;
    // Every version without a case of its own ends here, vm60 included, and CriarLista uses that
    // to reach the adjustments. Adding a case for vm60 would cut the Quarm classes off from their
    // rows, because LAjuste is the only mask they carry.
    default: return regras::LAjuste;
    }
}

} // namespace

// Creates one rule from its class name, with the texts that the given manual assigns to it. It
// finds the first catalogue row that matches both manual and class, then calls the factory of that
// class. GB22_1 with vm50a passes over the row with 557 and is built with 711; GB06 with vm40 has
// no row and gives null. The caller owns the result and must still hand it the data sets and the
// time before execute, as AplicarRegras does.
std::unique_ptr<TzovNFeRule> CriarRegraNFe(const QString &aClasse, TVersaoManual aVersao)
{
    const int lista = catLista(aVersao);
    for (const regras::Entrada &e : regras::catalogo()) {
        // Both conditions must hold on the same row, so a class known only to another manual
        // counts as not found. The comparison is exact and case-sensitive: the name used is the
        // class, such as GB12_1, and not the rule name GB12.1.
        if (!(e.listas & lista) || aClasse != QLatin1String(e.classe))
            continue;
        // catFabricas returns the same static hash on each call, so this iterator may be compared
        // with the cend of the next call. If it returned a copy, the two would belong to different
        // containers and the comparison would mean nothing.
        const auto f = catFabricas().constFind(aClasse);
        // Gives up at once and does not look for another row, because the factory depends on the
        // class alone and a further row of the same class would meet the same gap.
        if (f == catFabricas().cend())
            return nullptr;
        // Names, fields and messages are decoded as UTF-8 because the messages hold accented
        // Portuguese text. Reading them as Latin-1, as is done for the class names, would garble
        // words such as "Rejeição".
        const QString nome = QString::fromUtf8(e.nome);
        // The adjustments get their name only, with field, code and message empty, and a fixed
        // vm50. The version passed in served just to select the LAjuste rows and is not handed on
        // to the rule.
        if (lista == regras::LAjuste)
            return (*f)(nome, {}, {}, {}, vm50);
        // The factory takes the field before the code, while a catalogue row has the code before
        // the field. Both arguments are strings here, so the compiler would not notice a swap, and
        // the rule would be built with, say, 502 as its field and ID_A03 as its code.
        return (*f)(nome, QString::fromUtf8(e.campo), QString::fromUtf8(e.codigo), QString::fromUtf8(e.mensagem),
                    aVersao);
    }
    return nullptr;
}

namespace {

// The classes that run under manual 4.0. A catalogue row marked L40 is not enough to make a rule
// run: its class must also stand here. To add a rule, write its row with the right mask, register
// its factory and put the class in the list of each manual concerned.
const std::vector<const char *> &catListaManual40()
{
    // The position in the list is the position in the run and does not follow the catalogue: GN28
    // runs before GW03, and GI05_2 comes near the end. Order can be seen from outside, because
    // AplicarRegras stops at the first rule that throws, so moving an entry may change which
    // failure is reported for a note that breaks several rules.
    static const std::vector<const char *> l{
        "GA03",    "GB07",   "GB09",   "GB10_2", "GB10a",  "GB12",   "GB12_1", "GB13",   "GB17",   "GB20d",  "GB20e",
        "GB20i",   "GB22",   "GB22_1", "GB23",   "GB25",   "GB25_1", "GB25_2", "GB26",   "GB28",   "GC02",   "GC02_a",
        "GC02_a1", "GC10",   "GC10_1", "GC17",   "GD01",   "GE02",   "GE02_1", "GE02_2", "GE03",   "GE10",   "GE10_1",
        "GE10_2",  "GE14",   "GE14_1", "GE17",   "GF02",   "GF02_a", "GF07",   "GF07_1", "GF07_2", "GG02",   "GG02_a",
        "GG07",    "GG07_1", "GG07_2", "GI03",   "GI12",   "GI08",   "GI08_1", "GI08_2", "GI08_3", "GI08_4", "GI08_5",
        "GI08_7",  "GI08_8", "GN12",   "GN17",   "GU01",   "GU05",   "GX04",   "GX05",   "GX07",   "GX17",   "GI01",
        "GI18",    "GY01",   "GN28",   "GN28_1", "GN28_2", "GW03",   "GW04",   "GW05",   "GW06",   "GW07",   "GW08",
        "GW09",    "GW10",   "GW12",   "GW11",   "GW13",   "GW14",   "GW15",   "GW18",   "GW19",   "GW20",   "GW21",
        "GW22",    "GI05_2", "GI05_3",
    };
    return l;
}

// The classes for manual 5.0. Where a class differs from the one used for 4.0, the list names the
// variant: GB09 gives way to GB09_1_NT003_2012 and GW03 to GW03_NT003_2012, while a class that
// serves both, such as GN28_2, keeps its plain name. Listing a plain GW03 here would find no row,
// since its mask is L40 alone.
const std::vector<const char *> &catListaManual50()
{
    // Every entry must be a class with an L50 row, apart from "@GN16". That one is a marker and
    // not a class, and CriarLista must replace it before the catalogue is asked. It also fixes the
    // place in the run where the chosen GN16 variant goes.
    static const std::vector<const char *> l{
        "GA03",
        "GB07",
        "GB10_2",
        "GB10a",
        "GB12",
        "GB12_1",
        "GB13",
        "GB17",
        "GB20d",
        "GB20e",
        "GB20i",
        "GB22",
        "GB22_1",
        "GB23",
        "GB25",
        "GB25_1",
        "GB25_2",
        "GB26",
        "GB28",
        "GC02",
        "GC02_a",
        "GC02_a1",
        "GC10",
        "GC10_1",
        "GC17",
        "GD01",
        "GE02",
        "GE02_1",
        "GE02_2",
        "GE03",
        "GE10",
        "GE10_1",
        "GE10_2",
        "GE14",
        "GE14_1",
        "GE17",
        "GF02",
        "GF02_a",
        "GF07",
        "GF07_1",
        "GF07_2",
        "GG02",
        "GG02_a",
        "GG07",
        "GG07_1",
        "GG07_2",
        "GI03",
        "GI12",
        "GI08",
        "GI08_1",
        "GI08_2",
        "GI08_3",
        "GI08_4",
        "GI08_5",
        "GI08_7",
        "GI08_8",
        "GN12",
        "GN17",
        "GU01",
        "GU05",
        "GX04",
        "GX05",
        "GX07",
        "GX17",
        "GI01",
        "GI18",
        "GY01",
        "GN28_2",
        "GW03_NT003_2012",
        "GW04_NT003_2012",
        "GW05_NT003_2012",
        "GW06_NT003_2012",
        "GW07_NT003_2012",
        "GW08_NT003_2012",
        "GW09_NT003_2012",
        "GW10_NT003_2012",
        "GW11_NT003_2012",
        "GW12_NT003_2012",
        "GW13_NT003_2012",
        "GW14_NT003_2012",
        "GW15_NT003_2012",
        "GW18_NT003_2012",
        "GW19_NT003_2012",
        "GW20_NT003_2012",
        "GW21_NT003_2012",
        "GW22_NT003_2012",
        "J02_c_NT003_2012",
        "GB09_1_NT003_2012",
        "GL101_NT003_2012",
        "GN28_NT003_2012",
        "GN28_1_NT003_2012",
        "GI05_2",
        "GI05_3",
        "@GN16",
        "GB13a_NT003_2013",
        "GB13b_NT003_2013",
        "GB20_NT003_2013",
        "GB20ha_NT003_2013",
        "GB20ia_NT003_2013",
        "GB20m_NT003_2013",
        "GB25_3_NT003_2013",
        "GW16b_NT003_2013",
    };
    return l;
}

// The classes for manual 5.0a. Many names are the same as in the 5.0 list but get other texts
// through the catalogue: GB09_1_NT003_2012 reports dEmi_B09 under 5.0 and dhEmi_B09 here. Sharing
// a class name between lists therefore does not mean sharing its field, code or message.
const std::vector<const char *> &catListaManual50a()
{
    // This list has two markers, "@GN16" and "@GW16", the second for a total that has rows for
    // L50a only. Names close to a marker are ordinary classes and run in addition to it: GN16_04,
    // GN16a, GW16a and GW16b_NT003_2013 stand here in their own right.
    static const std::vector<const char *> l{
        "GA03",
        "GB06",
        "GB06_1",
        "GB26_1",
        "GB07",
        "GB10_3",
        "GB12",
        "GB12_1",
        "GB13",
        "GB17",
        "GB20d",
        "GB20e",
        "GB20i",
        "GB21_2",
        "GB22",
        "GB22_1",
        "GB22_3",
        "GB23",
        "GB25",
        "GB25_1",
        "GB25_2",
        "GB25_3",
        "GB25_4",
        "GB25b",
        "GB25_7",
        "GB26",
        "GB28",
        "GC02",
        "GC02_a",
        "GC02_a1",
        "GC10",
        "GC10_1",
        "GC17",
        "GC18_14",
        "GC18_40",
        "GD01",
        "GD01_2",
        "GE02",
        "GE02_1",
        "GE02_2",
        "GE03",
        "GE10",
        "GE10_1",
        "GE10_2_NT005_2013",
        "GE14_NT005_2013",
        "GE14_1_NT005_2013",
        "GE17",
        "GF02",
        "GF02_a",
        "GF07",
        "GF07_1",
        "GF07_2",
        "GG02",
        "GG02_a",
        "GG07",
        "GG07_1",
        "GG07_2",
        "GI03",
        "GI12",
        "GI08",
        "GI08_1",
        "GI08_2",
        "GI08_3",
        "GI08_4",
        "GI08_5_NT005_2013",
        "GI08_7",
        "GI08_8_NT005_2013",
        "GI08_9",
        "GI08_10",
        "GI08_12",
        "GI08_13",
        "GI17_10",
        "GI23_10",
        "GN12",
        "GN17_NT005_2013",
        "GU01",
        "GU05_10",
        "GX04",
        "GX05",
        "GX07",
        "GX17",
        "GI01",
        "GI18",
        "GY01",
        "GW03_NT003_2012",
        "GW04_NT003_2012",
        "GW04a",
        "GW05_NT003_2012",
        "GW06_NT003_2012",
        "GW07_NT003_2012",
        "GW08_NT003_2012",
        "GW09_NT003_2012",
        "GW10_NT003_2012",
        "GW11_NT003_2012",
        "GW12_NT003_2012",
        "GI08_120_NT005_2013",
        "GI08_130_NT005_2013",
        "GW13_NT003_2012",
        "GW14_NT003_2012",
        "GW15_NT003_2012",
        "GW18_NT003_2012",
        "GW19_NT003_2012",
        "GW20_NT003_2012",
        "GW21_NT003_2012",
        "GW22_NT003_2012",
        "J02_c_NT003_2012",
        "GB09_1_NT003_2012",
        "GB09_2",
        "GL101_NT003_2012",
        "GN28_NT003_2012",
        "GN28_1_NT003_2012",
        "GE01",
        "GE03a",
        "GE03a_1",
        "GE03a_2",
        "GE03a_3",
        "GE04",
        "GE05",
        "GE12",
        "GE12_1",
        "GE12_2",
        "GE12_3",
        "GE16a",
        "GE17_1",
        "GE17_2",
        "GE17_3",
        "GI23_b",
        "GI23_d",
        "GI23d_1",
        "GI23_e",
        "GI29_a",
        "GI50",
        "GI51",
        "GI54",
        "GI54_1",
        "GL102a",
        "GLB01_3",
        "GN16_04",
        "GN16a",
        "GN16c",
        "GN17_2",
        "GN28_2_NT005_2013",
        "GO09_10",
        "GQ01_2",
        "GS01_2",
        "GW16a",
        "GW22b",
        "GW22c",
        "GW22d",
        "GW22e",
        "GW22f",
        "GX04_1",
        "GZA01",
        "GZA01_1",
        "GZB02",
        "GI05_10",
        "GI05_3",
        "GLA11_10",
        "GLA16_10",
        "@GN16",
        "N16_20_NT003_2015",
        "GW16b_NT003_2013",
        "NA01_20_NT003_2015",
        "NA01_30_NT003_2015",
        "NA09_10_NT003_2015",
        "NA09_30_NT003_2015",
        "NA13_10_NT003_2015",
        "W04c_10_NT003_2015",
        "W04e_10_NT003_2015",
        "W04g_10_NT003_2015",
        "E16a_30_NT003_2015",
        "N12_70_NT003_2015",
        "N12_80_NT003_2015",
        "N12a_70_NT003_2015",
        "N23_10_NT003_2015",
        "NA09_20_NT003_2015",
        "NA11_10_NT003_2015",
        "@GW16",
        "BA02_40_NT015_002",
        "U14_10_NT015_002",
        "B09_30_NT015_002",
        "G07_20_NT015_002",
        "I08_190_NT015_002",
    };
    return l;
}

// The classes of each manual's list in run order; "@GN16" and "@GW16" take their class from the
// schema package.
const std::vector<const char *> &catListaManual(TVersaoManual aVersao)
{
    // Static because the function returns a reference: a local vector would be gone when the
    // caller starts its loop. A version without a list yields this empty one, so CriarLista
    // returns no rules instead of failing.
    static const std::vector<const char *> nenhuma;
    switch (aVersao) {
    case vm40: return catListaManual40();
    case vm50: return catListaManual50();
    case vm50a: return catListaManual50a();
    default: return nenhuma;
    }
}

} // namespace

// Builds the rules of one run, in run order, and passes their ownership to the caller. For
// trAjustes the result is the four Quarm rules, whatever the schema. For trRejeicoes the schema
// version gives the manual, the manual gives the list, and the schema is used again to resolve the
// markers. The rules come without data sets or time, which AplicarRegras sets on each before
// running it.
std::vector<std::unique_ptr<TzovNFeRule>> TzovControllerRulesNFe::CriarLista(int aTipoRegra, TVersaoEsquema aVersao)
{
    std::vector<std::unique_ptr<TzovNFeRule>> lista;
    // Shared by the adjustments and the rejections, so both go through the same check before a
    // rule enters the list. It captures lista by reference and appends to it, which makes the
    // order of calls the order of the run.
    const auto criar = [&](const QString &aClasse, TVersaoManual aVersaoManual) {
        // A null here means that the class has no row for this manual or no factory. The check
        // stands before push_back so that null never gets into lista: AplicarRegras dereferences
        // each element without testing it.
        std::unique_ptr<TzovNFeRule> r = CriarRegraNFe(aClasse, aVersaoManual);
        // Every class of the lists is in the catalogue, with its factory.
        PDV_CHECK(r, return );
        // Ownership moves into the list and r is empty afterwards, so anything still to be done to
        // the rule has to go through lista.back(), as the change of manual below does.
        lista.push_back(std::move(r));
    };
    // Adjustments are settled before the schema is looked at, so aVersao plays no part in them and
    // no manual list is read.
    if (aTipoRegra == trAjustes) {
        // vm60 is passed because it has no case in catLista and so leads to LAjuste. With vm50a,
        // for example, the lookup would ask for an L50a row of Quarm1 and find none. The four are
        // created, and later run, in the order written here.
        for (const char *c : {"Quarm1", "Quarm2", "Quarm3", "Quarm4"})
            criar(QLatin1String(c), vm60);
        return lista;
    }
    // Any other kind of rule gives an empty list. AplicarRegras then runs nothing and leaves
    // fExecutadas empty, with no error raised.
    if (aTipoRegra != trRejeicoes)
        return lista;
    // The manual chooses the list and the catalogue rows, but it is too coarse for the two
    // markers, so aVersao is still needed inside the loop.
    const TVersaoManual versao = VersaoEsquemaToVersaoManual(aVersao);
    for (const char *c : catListaManual(versao)) {
        // A copy is taken because a marker is replaced in it, while the static list must keep the
        // marker for the next run, which may use another schema.
        QString classe = QLatin1String(c);
        // Both tests are for equality with one schema and not for a range. GN16_NT006_2013 is
        // taken for pl_006s and GN16_NT005_2012 for every other schema that reaches the marker;
        // GW16_NT005_2013 is taken for pl_008a and GW16_NT003_2012 otherwise. So with pl_008a
        // "@GN16" becomes GN16_NT005_2012 and "@GW16" becomes GW16_NT005_2013. A new schema value
        // falls into the second branch of both until it is named here.
        if (classe == QLatin1String("@GN16"))
            classe = aVersao == pl_006s ? QStringLiteral("GN16_NT006_2013") : QStringLiteral("GN16_NT005_2012");
        else if (classe == QLatin1String("@GW16"))
            classe = aVersao == pl_008a ? QStringLiteral("GW16_NT005_2013") : QStringLiteral("GW16_NT003_2012");
        // The rule must be created with the list's own manual first and have it changed
        // afterwards. GI08_8_NT005_2013 and both GW16_NT classes have L50a rows only, so asking
        // for them with vm50 would give null. The prefix tested below ends in an underscore on
        // purpose of matching these two alone: GW16a and GW16b_NT003_2013 do not begin with
        // "GW16_" and keep vm50a.
        criar(classe, versao);
        // Two entries of the 5.0a list are created with the manual before it; neither reads it.
        if (versao == vm50a
            && (classe == QLatin1String("GI08_8_NT005_2013") || classe.startsWith(QLatin1String("GW16_"))))
            lista.back()->SetVersaoManual(vm50);
    }
    return lista;
}

// Tells whether the free text in fExcecoesDeRegras mentions the rule by name. The text is cut into
// candidate names and each is compared whole, so GB12 does not exempt GB12.1. From "GB12.1, GW16.
// e GX04" come GB12.1, GW16, e and GX04. Case counts, and the name is the catalogue's, not the
// class: writing GB12_1 does not exempt GB12.1. A rejection code such as 685 exempts nothing
// either. Empty text exempts no rule.
bool TzovControllerRulesNFe::RegraExcetuada(const QString &aNome) const
{
    // A rule's name is letters, digits, points and underscores; anything else separates names,
    // and a point that ends a name (the end of a sentence) is not part of it.
    static const QRegularExpression separador(QStringLiteral("[^A-Za-z0-9._]+"));
    // Taken by value because the loop body shortens it. The text is split again on each call, so
    // nothing is cached that could fall behind a change to the exceptions.
    for (QString nome : fExcecoesDeRegras.split(separador, Qt::SkipEmptyParts)) {
        // A point inside a name must survive while one at its end must go, which the separator
        // pattern cannot tell apart. "GW04.a." becomes GW04.a, and "GX04..." loses all three
        // points. A piece made only of points ends up empty, which stops the loop and matches no
        // named rule. Points at the start are kept, so ".GX04" does not match GX04.
        while (nome.endsWith(QLatin1Char('.')))
            nome.chop(1);
        // An exact comparison and not a search in the text: with a search, an exception for GW16a
        // would also switch off GW16.
        if (nome == aNome)
            return true;
    }
    return false;
}

// Runs one kind of rule over the current note: builds the list, gives each rule its data and time,
// skips those the exceptions name and executes the rest in order. The schema version, data sets,
// time and exceptions must be in place before the call, since they are read from the members. A
// rule that throws ends the run, so the rules after it are not executed. Either way fListRules is
// empty afterwards, while fExecutadas keeps the names of the rules that were started.
void TzovControllerRulesNFe::AplicarRegras(int aTipoRegra)
{
    // Cleared before the list is built, so that the record never mixes two runs. A call for the
    // adjustments followed by one for the rejections leaves only the names of the second.
    fExecutadas.clear();
    // Stands before the try because there is nothing to undo yet: if building the list throws, the
    // assignment does not take place. The rules live in the member only while this method runs.
    fListRules = CriarLista(aTipoRegra, fVersaoEsquema);
    try {
        // Iterates over the member itself, so nothing called from a rule may change fListRules,
        // for example by starting AplicarRegras again on the same controller. That would destroy
        // the rule being executed and invalidate the loop.
        for (const std::unique_ptr<TzovNFeRule> &r : fListRules) {
            r->SetDataSet(fNFeDataSets);
            // All rules of a run receive the same fAgora and not a fresh reading of the clock.
            // Checks that depend on the time, such as a late or a future issue date, thus judge
            // the note against a single moment.
            r->SetAgora(fAgora);
            // Asked by the rule's own name, so one exception covers each variant that has that
            // name: GN16 skips whichever GN16 class the schema selected. A skipped rule leaves no
            // trace in fExecutadas.
            if (RegraExcetuada(r->Name()))
                continue;
            // Recorded before execute and not after it, so when a rule throws its name is already
            // there and is the last in the list. After a failed run the last entry therefore tells
            // which rule stopped it.
            fExecutadas << r->Name();
            r->execute();
        }
    } catch (...) {
        // Undone here; the failure goes on to the caller of the save, which shows and logs it.
        fListRules.clear();
        // The bare throw passes on the same exception object with its full type. Throwing a caught
        // copy by its base type would lose what a derived exception adds.
        throw;
    }
    // Releases the rules after a normal run, as the catch block does after a failure, so none of
    // them goes on holding the note's data sets between runs.
    fListRules.clear();
}

} // namespace nfe
