// Steps that load the reference rows of the fiscal code tables: the NF-e model, one
// municipality, CFOP codes, the CST/CSOSN codes of the Simples Nacional regime, the
// countries and the chapters of the goods classification.
#include <schema/steplibrary.h>

namespace Schema {

namespace {

// Turns a text into an SQL string literal, for the statements here that are built as text and have
// no parameters. An empty text gives two quotes, an empty literal, and not NULL; a caller that
// needs NULL has to write the word itself, as paisRows does for the code of its last rows.
QString quoted(const QString &text)
{
    // An apostrophe inside a literal is written twice in SQL, so D'OESTE becomes 'D''OESTE'; left
    // single, it would end the literal early and break the statement. The text is copied first
    // because replace changes the string it is called on, and the argument is const.
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("\'\'")) + QLatin1Char('\'');
}

// Chapters of the goods classification, in order '01' to '99'.
const char *const kNcmCapitulos[] = {
    "Animais vivos",
    "Carnes e miudezas, comestíveis",
    "Peixes e crustáceos, moluscos e outros invertebrados aquáticos",
    "Leite e laticínios; ovos de aves; mel natural; produtos comestíveis de origem animal, não especificados nem compreendidos noutros Capítulos",
    "Outros produtos de origem animal, não especificados nem compreendidos noutros Capítulos",
    "Plantas vivas e produtos de floricultura",
    "Produtos hortícolas, plantas, raízes e tubérculos, comestíveis",
    "Frutas; cascas de frutos cítricos e de melões",
    "Café, chá, mate e especiarias",
    "Cereais",
    "Produtos da indústria de moagem; malte; amidos e féculas; inulina; glúten de trigo",
    "Sementes e frutos oleaginosos; grãos, sementes e frutos diversos; plantas industriais ou medicinais; palhas e forragens",
    "Gomas, resinas e outros sucos e extratos vegetais",
    "Matérias para entrançar e outros produtos de origem vegetal, não especificados nem compreendidos noutros Capítulos",
    "Gorduras e óleos animais ou vegetais; produtos da sua dissociação; gorduras alimentares elaboradas; ceras de origem animal ou vegetal",
    "Preparações de carne, de peixes ou de crustáceos, de moluscos ou de outros invertebrados aquáticos",
    "Açúcares e produtos de confeitaria",
    "Cacau e suas preparações",
    "Preparações à base de cereais, farinhas, amidos, féculas ou de leite; produtos de pastelaria",
    "Preparações de produtos hortícolas, de frutas ou de outras partes de plantas",
    "Preparações alimentícias diversas",
    "Bebidas, líquidos alcoólicos e vinagres",
    "Resíduos e desperdícios das indústrias alimentares; alimentos preparados para animais",
    "Fumo (tabaco) e seus sucedâneos manufaturados",
    "Sal; enxofre; terras e pedras; gesso, cal e cimento",
    "Minérios, escórias e cinzas",
    "Combustíveis minerais, óleos minerais e produtos da sua destilação; matérias betuminosas; ceras minerais",
    "Produtos químicos inorgânicos; compostos inorgânicos ou orgânicos de metais preciosos, de elementos radioativos, de metais das terras raras ou de isótopos",
    "Produtos químicos orgânicos",
    "Produtos farmacêuticos",
    "Adubos (fertilizantes)",
    "Extratos tanantes e tintoriais; taninos e seus derivados; pigmentos e outras matérias corantes; tintas e vernizes; mástiques; tintas de escrever",
    "Óleos essenciais e resinóides; produtos de perfumaria ou de toucador preparados e preparações cosméticas",
    "Sabões, agentes orgânicos de superfície, preparações para lavagem, preparações lubrificantes, ceras artificiais, ceras preparadas, produtos de conservação e limpeza, velas e artigos semelhantes",
    "Matérias albuminóides; produtos à base de amidos ou de féculas modificados; colas; enzimas",
    "Pólvoras e explosivos; artigos de pirotecnia; fósforos; ligas pirofóricas; matérias inflamáveis",
    "Produtos para fotografia e cinematografia",
    "Produtos diversos das indústrias químicas",
    "Plásticos e suas obras",
    "Borracha e suas obras",
    "Peles, exceto as peles com pelo, e couros",
    "Obras de couro; artigos de correeiro ou de seleiro; artigos de viagem, bolsas e artigos semelhantes; obras de tripa",
    "Peles com pelo e suas obras; peles com pelo artificiais",
    "Madeira, carvão vegetal e obras de madeira",
    "Cortiça e suas obras",
    "Obras de espartaria ou de cestaria",
    "Pastas de madeira ou de outras matérias fibrosas celulósicas; papel ou cartão para reciclar (desperdícios e aparas)",
    "Papel e cartão; obras de pasta de celulose, de papel ou de cartão",
    "Livros, jornais, gravuras e outros produtos das indústrias gráficas; textos manuscritos ou datilografados, planos e plantas",
    "Seda",
    "Lã, pelos finos ou grosseiros; fios e tecidos de crina",
    "Algodão",
    "Outras fibras têxteis vegetais; fios de papel e tecidos de fios de papel",
    "Filamentos sintéticos ou artificiais; lâminas e formas semelhantes de matérias têxteis sintéticas ou artificiais",
    "Fibras sintéticas ou artificiais, descontínuas",
    "Pastas (ouates), feltros e falsos tecidos; fios especiais; cordéis, cordas e cabos; artigos de cordoaria",
    "Tapetes e outros revestimentos para pisos (pavimentos), de matérias têxteis",
    "Tecidos especiais; tecidos tufados; rendas; tapeçarias; passamanarias; bordados",
    "Tecidos impregnados, revestidos, recobertos ou estratificados; artigos para usos técnicos de matérias têxteis",
    "Tecidos de malha",
    "Vestuário e seus acessórios, de malha",
    "Vestuário e seus acessórios, exceto de malha",
    "Outros artigos têxteis confeccionados; sortidos; artefatos de matérias têxteis, calçados, chapéus e artefatos de uso semelhante, usados; trapos",
    "Calçados, polainas e artefatos semelhantes, e suas partes",
    "Chapéus e artefatos de uso semelhante, e suas partes",
    "Guarda-chuvas, sombrinhas, guarda-sóis, bengalas, bengalas-assentos, chicotes, e suas partes",
    "Penas e penugem preparadas, e suas obras; flores artificiais; obras de cabelo",
    "Obras de pedra, gesso, cimento, amianto, mica ou de matérias semelhantes",
    "Produtos cerâmicos",
    "Vidro e suas obras",
    "Pérolas naturais ou cultivadas, pedras preciosas ou semipreciosas e semelhantes, metais preciosos, metais folheados ou chapeados de metais preciosos, e suas obras; bijuterias; moedas",
    "Ferro fundido, ferro e aço",
    "Obras de ferro fundido, ferro ou aço",
    "Cobre e suas obras",
    "Níquel e suas obras",
    "Alumínio e suas obras",
    "(Reservado para uma eventual utilização futura no SH)",
    "Chumbo e suas obras",
    "Zinco e suas obras",
    "Estanho e suas obras",
    "Outros metais comuns; ceramais (\"cermets\"); obras dessas matérias",
    "Ferramentas, artefatos de cutelaria e talheres, e suas partes, de metais comuns",
    "Obras diversas de metais comuns",
    "Reatores nucleares, caldeiras, máquinas, aparelhos e instrumentos mecânicos, e suas partes",
    "Máquinas, aparelhos e materiais elétricos, e suas partes; aparelhos de gravação ou de reprodução de som, aparelhos de gravação ou de reprodução de imagens e de som em televisão, e suas partes",
    "Veículos e material para vias férreas ou semelhantes, e suas partes; aparelhos mecânicos (incluídos os eletromecânicos) de sinalização para vias de comunicação",
    "Veículos automóveis, tratores, ciclos e outros veículos terrestres, suas partes e acessórios",
    "Aeronaves e aparelhos espaciais, e suas partes",
    "Embarcações e estruturas flutuantes",
    "Instrumentos e aparelhos de óptica, de fotografia, de cinematografia, de medida, de controle ou de precisão; instrumentos e aparelhos médico-cirúrgicos; suas partes e acessórios",
    "Artigos de relojoaria",
    "Instrumentos musicais; suas partes e acessórios",
    "Armas e munições; suas partes e acessórios",
    "Móveis; mobiliário médico-cirúrgico; colchões, almofadas e semelhantes; aparelhos de iluminação não especificados nem compreendidos noutros Capítulos; anúncios, cartazes ou tabuletas luminosos",
    "Brinquedos, jogos, artigos para divertimento ou para esporte; suas partes e acessórios",
    "Obras diversas",
    "Objetos de arte, de coleção e antiguidades",
    "(Reservado para usos especiais pelas Partes Contratantes)",
    "Operações especiais (utilizado exclusivamente pelo Brasil para classificar operações especiais na exportação)",
};

// Country code, name and ISO letters (blanks where the table has none), after
// BRASIL, in ascending order of the code.
struct PaisRow {
    // Feeds two columns in paisRows: PAI_IBG gets it padded to five digits and PAI_SIS gets it
    // without its last digit. 132 gives 00132 and 13.
    int codigo;
    // Read as Latin-1, so it has to stay plain ASCII. An accented letter in a UTF-8 source would
    // turn into two wrong characters, which is why the names are written without accents.
    const char *nome;
    // Stored as written, blanks included. A country without letters therefore gets two blanks in
    // PAI_SGI, not NULL and not an empty text, and a search for missing letters has to look for
    // blanks.
    const char *sigla;
};
// The place of a row decides its PAI_COD, since paisRows counts the rows as it goes: the first one
// is 2, the next 3. Inserting, removing or moving a row shifts the code of each row after it, and
// databases loaded earlier would then disagree with new ones about which country a code means. A
// new country is better added by a step of its own than in the middle of this table.
const PaisRow kPaises[] = {
    {132, "AFEGANISTAO", "AF"},
    {175, "ALBANIA, REPUBLICA  DA", "AL"},
    {230, "ALEMANHA", "DE"},
    {310, "BURKINA FASO", "BF"},
    {370, "ANDORRA", "AD"},
    {400, "ANGOLA", "AO"},
    {418, "ANGUILLA", "AI"},
    {434, "ANTIGUA E BARBUDA", "AG"},
    {477, "ANTILHAS HOLANDESAS", "AN"},
    {531, "ARABIA SAUDITA", "SA"},
    {590, "ARGELIA", "DZ"},
    {639, "ARGENTINA", "AR"},
    {647, "ARMENIA, REPUBLICA DA", "AM"},
    {655, "ARUBA", "AW"},
    {698, "AUSTRALIA", "AU"},
    {728, "AUSTRIA", "AT"},
    {736, "AZERBAIJAO, REPUBLICA DO", "AZ "},
    {779, "BAHAMAS, ILHAS", "BS"},
    {809, "BAHREIN, ILHAS", "BH"},
    {817, "BANGLADESH", "BD"},
    {833, "BARBADOS", "BB"},
    {850, "BELARUS, REPUBLICA DA", "BY"},
    {876, "BELGICA", "BE"},
    {884, "BELIZE", "BZ"},
    {906, "BERMUDAS", "BM"},
    {930, "MIANMAR (BIRMANIA)", "  "},
    {973, "BOLIVIA", "BO"},
    {981, "BOSNIA-HERZEGOVINA (REPUBLICA DA)", "BA"},
    {1015, "BOTSUANA", "BW"},
    {1082, "BRUNEI", "BN"},
    {1112, "BULGARIA, REPUBLICA DA", "BG"},
    {1155, "BURUNDI", "BI"},
    {1198, "BUTAO", "BT"},
    {1279, "CABO VERDE, REPUBLICA DE", "CV"},
    {1376, "CAYMAN, ILHAS", "KY"},
    {1414, "CAMBOJA", "KH"},
    {1457, "CAMAROES", "CM"},
    {1490, "CANADA", "CA"},
    {1504, "GUERNSEY,ILHA DO CANAL(ALDERNEY E SARK)", "  "},
    {1508, "JERSEY, ILHA DO CANAL", "  "},
    {1511, "CANARIAS, ILHAS", "  "},
    {1538, "CAZAQUISTAO, REPUBLICA DO", "KZ"},
    {1546, "CATAR", "  "},
    {1589, "CHILE", "CL"},
    {1600, "CHINA, REPUBLICA POPULAR", "CN"},
    {1619, "FORMOSA (TAIWAN)", "TW"},
    {1635, "CHIPRE", "CY"},
    {1651, "COCOS(KEELING),ILHAS", "  "},
    {1694, "COLOMBIA", "CO"},
    {1732, "COMORES, ILHAS", "KM"},
    {1775, "CONGO", "CG"},
    {1830, "COOK, ILHAS", "CK"},
    {1872, "COREIA (DO NORTE), REP.POP.DEMOCRATICA", "KP"},
    {1902, "COREIA (DO SUL), REPUBLICA DA", "KR"},
    {1937, "COSTA DO MARFIM", "CI"},
    {1953, "CROACIA (REPUBLICA DA)", "HR"},
    {1961, "COSTA RICA", "CR"},
    {1988, "COVEITE", "  "},
    {1996, "CUBA", "CU"},
    {2291, "BENIN", "  "},
    {2321, "DINAMARCA", "DK"},
    {2356, "DOMINICA,ILHA", "DM"},
    {2399, "EQUADOR", "EC"},
    {2402, "EGITO", "EG"},
    {2437, "ERITREIA", "ER"},
    {2445, "EMIRADOS ARABES UNIDOS", "AE"},
    {2453, "ESPANHA", "ES"},
    {2461, "ESLOVENIA, REPUBLICA DA", "SI"},
    {2470, "ESLOVACA, REPUBLICA", "SK"},
    {2496, "ESTADOS UNIDOS", "US"},
    {2518, "ESTONIA, REPUBLICA DA", "EE"},
    {2534, "ETIOPIA", "ET"},
    {2550, "FALKLAND (ILHAS MALVINAS)", "FK"},
    {2593, "FEROE, ILHAS", "FO"},
    {2674, "FILIPINAS", "PH"},
    {2712, "FINLANDIA", "FI"},
    {2755, "FRANCA", "FR"},
    {2810, "GABAO", "GA"},
    {2852, "GAMBIA", "GM"},
    {2895, "GANA", "GH"},
    {2917, "GEORGIA, REPUBLICA DA", "GE"},
    {2933, "GIBRALTAR", "GI"},
    {2976, "GRANADA", "GD"},
    {3018, "GRECIA", "GR"},
    {3050, "GROENLANDIA", "GL"},
    {3093, "GUADALUPE", "GP"},
    {3131, "GUAM", "GU"},
    {3174, "GUATEMALA", "GT"},
    {3212, "GUIANA FRANCESA", "GF"},
    {3255, "GUIANA", "GY"},
    {3298, "GUINE", "GN "},
    {3310, "GUINE-EQUATORIAL", "GQ"},
    {3344, "GUINE-BISSAU", "GW"},
    {3417, "HAITI", "HT"},
    {3450, "HONDURAS", "HN"},
    {3514, "HONG KONG", "HK"},
    {3557, "HUNGRIA, REPUBLICA DA", "HU"},
    {3573, "IEMEN", "YE"},
    {3595, "MAN, ILHA DE", "  "},
    {3611, "INDIA", "IN"},
    {3654, "INDONESIA", "ID"},
    {3697, "IRAQUE", "IQ"},
    {3727, "IRA, REPUBLICA ISLAMICA DO", "IR"},
    {3751, "IRLANDA", "IE"},
    {3794, "ISLANDIA", "IS"},
    {3832, "ISRAEL", "IL"},
    {3867, "ITALIA", "IT"},
    {3913, "JAMAICA", "JM"},
    {3964, "JOHNSTON, ILHAS", "  "},
    {3999, "JAPAO", "JP"},
    {4030, "JORDANIA", "JO"},
    {4111, "KIRIBATI", "KI"},
    {4200, "LAOS, REP.POP.DEMOCR.DO", "LA"},
    {4260, "LESOTO", "LS"},
    {4278, "LETONIA, REPUBLICA DA", "  "},
    {4316, "LIBANO", "LB"},
    {4340, "LIBERIA", "LR"},
    {4383, "LIBIA", "LY"},
    {4405, "LIECHTENSTEIN", "LI"},
    {4421, "LITUANIA, REPUBLICA DA", "LT"},
    {4456, "LUXEMBURGO", "LU"},
    {4472, "MACAU", "MO"},
    {4499, "MACEDONIA, ANT.REP.IUGOSLAVA", "MK"},
    {4502, "MADAGASCAR", "MG"},
    {4525, "MADEIRA, ILHA DA", "  "},
    {4553, "MALASIA", "MY"},
    {4588, "MALAVI", "MW"},
    {4618, "MALDIVAS", "MV"},
    {4642, "MALI", "ML"},
    {4677, "MALTA", "MT"},
    {4723, "MARIANAS DO NORTE", "MP"},
    {4740, "MARROCOS", "MA"},
    {4766, "MARSHALL,ILHAS", "MH"},
    {4774, "MARTINICA", "MQ"},
    {4855, "MAURICIO", "MU"},
    {4880, "MAURITANIA", "MR"},
    {4885, "MAYOTTE (ILHAS FRANCESAS)", "YT"},
    {4901, "MIDWAY, ILHAS", "  "},
    {4936, "MEXICO", "MX"},
    {4944, "MOLDAVIA, REPUBLICA DA", "MD"},
    {4952, "MONACO", "MC"},
    {4979, "MONGOLIA", "MN"},
    {4985, "MONTENEGRO", "  "},
    {4995, "MICRONESIA", "FM"},
    {5010, "MONTSERRAT,ILHAS", "MS"},
    {5053, "MOCAMBIQUE", "MZ"},
    {5070, "NAMIBIA", "NA"},
    {5088, "NAURU", "NR"},
    {5118, "CHRISTMAS,ILHA (NAVIDAD)", "  "},
    {5177, "NEPAL", "NP"},
    {5215, "NICARAGUA", "NI"},
    {5258, "NIGER", "NE"},
    {5282, "NIGERIA", "NG"},
    {5312, "NIUE,ILHA", "NU"},
    {5355, "NORFOLK,ILHA", "  "},
    {5380, "NORUEGA", "NO"},
    {5428, "NOVA CALEDONIA", "NC"},
    {5452, "PAPUA NOVA GUINE", "PG"},
    {5487, "NOVA ZELANDIA", "NZ"},
    {5517, "VANUATU", "VU"},
    {5568, "OMA", "OM"},
    {5665, "PACIFICO,ILHAS DO (POSSESSAO DOS EUA)", "  "},
    {5738, "PAISES BAIXOS (HOLANDA)", "NL"},
    {5754, "PALAU", "PW"},
    {5762, "PAQUISTAO", "PK"},
    {5800, "PANAMA", "PA"},
    {5860, "PARAGUAI", "PY"},
    {5894, "PERU", "PE"},
    {5932, "PITCAIRN,ILHA", "  "},
    {5991, "POLINESIA FRANCESA", "PF"},
    {6033, "POLONIA, REPUBLICA DA", "PL"},
    {6076, "PORTUGAL", "PT"},
    {6114, "PORTO RICO", "PR"},
    {6238, "QUENIA", "KE"},
    {6254, "QUIRGUIZ, REPUBLICA", "  "},
    {6289, "REINO UNIDO", "GB"},
    {6408, "REPUBLICA CENTRO-AFRICANA", "CF"},
    {6475, "REPUBLICA DOMINICANA", "DO"},
    {6602, "REUNIAO, ILHA", "  "},
    {6653, "ZIMBABUE", "ZW"},
    {6700, "ROMENIA", "RO"},
    {6750, "RUANDA", "RW"},
    {6769, "RUSSIA, FEDERACAO DA", "RU"},
    {6777, "SALOMAO, ILHAS", "  "},
    {6858, "SAARA OCIDENTAL", "EH"},
    {6874, "EL SALVADOR", "SV"},
    {6904, "SAMOA", "WS"},
    {6912, "SAMOA AMERICANA", "AS"},
    {6955, "SAO CRISTOVAO E NEVES,ILHAS", "  "},
    {6971, "SAN MARINO", "SM"},
    {7005, "SAO PEDRO E MIQUELON", "  "},
    {7056, "SAO VICENTE E GRANADINAS", "VC"},
    {7102, "SANTA HELENA", "SH"},
    {7153, "SANTA LUCIA", "LC"},
    {7200, "SAO TOME E PRINCIPE, ILHAS", "ST"},
    {7285, "SENEGAL", "SN"},
    {7315, "SEYCHELLES", "SC"},
    {7358, "SERRA LEOA", "SL"},
    {7370, "SERVIA", "  "},
    {7412, "CINGAPURA", "  "},
    {7447, "SIRIA, REPUBLICA ARABE DA", "  "},
    {7480, "SOMALIA", "SO"},
    {7501, "SRI LANKA", "LK"},
    {7544, "SUAZILANDIA", "SZ"},
    {7560, "AFRICA DO SUL", "  "},
    {7595, "SUDAO", "SD"},
    {7641, "SUECIA", "SE"},
    {7676, "SUICA", "CH"},
    {7706, "SURINAME", "SR"},
    {7722, "TADJIQUISTAO, REPUBLICA DO", "  "},
    {7765, "TAILANDIA", "TH"},
    {7803, "TANZANIA, REP.UNIDA DA", "TZ"},
    {7820, "TERRITORIO BRIT.OC.INDICO", "  "},
    {7838, "DJIBUTI", "  "},
    {7889, "CHADE", "  "},
    {7919, "TCHECA, REPUBLICA", "  "},
    {7951, "TIMOR LESTE", "TL"},
    {8001, "TOGO", "TG"},
    {8109, "TONGA", "TO"},
    {8150, "TRINIDAD E TOBAGO", "TT"},
    {8206, "TUNISIA", "TN"},
    {8230, "TURCAS E CAICOS,ILHAS", "  "},
    {8249, "TURCOMENISTAO, REPUBLICA DO", "TM"},
    {8273, "TURQUIA", "TR"},
    {8281, "TUVALU", "TV"},
    {8311, "UCRANIA", "UA"},
    {8338, "UGANDA", "UG"},
    {8451, "URUGUAI", "UY"},
    {8478, "UZBEQUISTAO, REPUBLICA DO", "UZ"},
    {8486, "VATICANO, EST.DA CIDADE DO", "VA"},
    {8508, "VENEZUELA", "VE"},
    {8583, "VIETNA", "VN"},
    {8630, "VIRGENS,ILHAS (BRITANICAS)", "VG"},
    {8664, "VIRGENS,ILHAS (E.U.A.)", "VI"},
    {8705, "FIJI", "  "},
    {8737, "WAKE, ILHA", "  "},
    {8753, "WALLIS E FUTUNA, ILHAS", "WF"},
    {8885, "CONGO, REPUBLICA DEMOCRATICA DO", "  "},
    {8907, "ZAMBIA", "ZM"},
    {8958, "ZONA DO CANAL DO PANAMA", "  "},
};

// Combines each origin with each code of the regime, 3 times 10, and returns 30 insert statements.
// The origin's digit stands in front of the three digits of the code: 0 and 101 give 0101, 2 and
// 900 give 2900. The code is written as a quoted text because a number would lose the leading zero
// of the first ten.
QStringList cstRows()
{
    // The index is the digit put in front of the code, so the order of the three texts is part of
    // the data. Each ends in a separator because the name of the code is appended directly: 1 and
    // 300 give code 1300 with the name "ESTRANGEIRA - IMPORTACAO DIRETA - IMUNE".
    static const char *const origens[] = {"NACIONAL - ", "ESTRANGEIRA - IMPORTACAO DIRETA - ",
                                          "ESTRANGEIRA - ADQUIRIDA MERC.INTERNO - "};
    // The codes are plain digits and are read as Latin-1, while the names have accents and must go
    // through fromUtf8. Mixing up the two conversions would damage the names without any error.
    static const QPair<const char *, const char *> csosn[] = {
        {"101", "TRIBUTADA PELO SIMPLES NACIONAL COM PERMISSÃO DE CRÉDITO"},
        {"102", "TRIBUTADA PELO SIMPLES NACIONAL SEM PERMISSÃO DE CRÉDITO"},
        {"103", "ISENÇÃO DO ICMS  NO SIMPLES NACIONAL PARA FAIXA DE RECEITA BRUTA"},
        {"201", "TRIB. PELO SIMPLES NAC. COM PERMISSÃO DE CRÉD. E COM COBRANÇA DO ICMS POR ST"},
        {"202", "TRIB. PELO SIMPLES NAC. SEM PERMISSÃO DE CRÉD. E COM COBRANÇA DO ICMS POR ST"},
        {"203", "ISENÇÃO DO ICMS NOS SIMPLES NAC. PARA FAIXA DE RECEITA BRUTA E COM COB. DO ICMS POR ST"},
        {"300", "IMUNE"},
        {"400", "NÃO TRIBUTADA PELO SIMPLES NACIONAL"},
        {"500", "ICMS COBRADO ANTERIORMENTE POR ST(SUBSTITUÍDO) OU POR ANTECIPAÇÃO"},
        {"900", "OUTROS"},
    };
    QStringList out;
    // The limit repeats the number of entries in origens and has to change together with it. Both
    // texts go in with a single arg call, which fills the two places in one pass, so a percent
    // sign within a name would not be taken for a placeholder.
    for (int o = 0; o < 3; ++o)
        for (const auto &c : csosn)
            out << QStringLiteral("INSERT INTO CST (CST_COD, CST_NOM, CST_REG) VALUES (%1, %2, '1')")
                       .arg(quoted(QString::number(o) + QString::fromLatin1(c.first)),
                            quoted(QString::fromUtf8(origens[o]) + QString::fromUtf8(c.second)));
    return out;
}

// Builds the insert of one country; shared by Brazil, the table and the rows without a code, so
// that the column order is written in one place. The ibg text enters the statement unquoted, which
// lets a caller pass the word NULL, so it has to be either digits or NULL. The letters and the
// name go through quoted and may hold any text.
QString paisInsert(int cod, const QString &ibg, int sis, const QString &sgi, const QString &nome)
{
    // The first arg fills %1, and the second call fills the other four places in one pass. If the
    // texts were chained one by one, a percent sign followed by a digit in an earlier text could
    // be replaced by a later value.
    return QStringLiteral("INSERT INTO PAIS (PAI_COD, PAI_IBG, PAI_SIS, PAI_SGI, PAI_NOM) VALUES (%1, %2, %3, %4, %5)")
        .arg(cod)
        .arg(ibg, QString::number(sis), quoted(sgi), quoted(nome));
}

// Position in the table gives the code, except that positions 90 to 99 take 190 to
// 199 and positions 190 to 199 take 290 to 299.
int paisCodigo(int posicao)
{
    // Position 89 stays 89, 90 becomes 190, 99 becomes 199 and 100 stays 100; likewise 190 becomes
    // 290 and 200 stays 200. The codes remain distinct because the positions 190 to 199, whose
    // numbers the first range takes, move on to 290 themselves. That holds up to position 289: a
    // position 290 would collide with the code given to position 190. The result is a code and
    // must not be passed in again, as 190 would turn into 290.
    if ((posicao >= 90 && posicao <= 99) || (posicao >= 190 && posicao <= 199))
        return posicao + 100;
    return posicao;
}

// Returns the inserts in the order of their positions: Brazil, then the table, then the entries
// without a country code. One counter runs through all three parts, so PAI_COD follows from the
// order here and not from the data of the row.
QStringList paisRows()
{
    QStringList out;
    // Written by hand so that Brazil takes code 1 ahead of the ascending table. Its values follow
    // the same rule as the others: 1058 padded to five digits is 01058, and without the last digit
    // it is 105.
    out << paisInsert(1, QStringLiteral("01058"), 105, QStringLiteral("BR"), QStringLiteral("BRASIL"));
    // Starts at 1 because Brazil has used that position; the loop counts up before using the
    // value, so the first row of the table gets 2.
    int posicao = 1;
    for (const PaisRow &p : kPaises) {
        ++posicao;
        // For the first row this gives PAI_COD 2, PAI_IBG 00132, PAI_SIS 13 and the letters AF.
        // The division drops the last digit, so PAI_SIS does not identify a country: 1504 and 1508
        // both give 150.
        out << paisInsert(paisCodigo(posicao), QStringLiteral("%1").arg(p.codigo, 5, 10, QLatin1Char('0')),
                          p.codigo / 10, QString::fromLatin1(p.sigla), QString::fromLatin1(p.nome));
    }
    // These entries have no country code, so PAI_IBG is NULL and the number beside each name is
    // the finished PAI_SIS, not to be divided by ten. They lie above what the table produces,
    // whose highest code, 8958, gives 895.
    static const QPair<int, const char *> semCodigo[] = {
        {990, "PROVISAO DE NAVIOS E AERONAVES"},
        {994, "A DESIGNAR"},
        {995, "BANCOS CENTRAIS"},
        {997, "ORGANIZACOES INTERNACIONAIS"},
    };
    // Carries on the count from the last row of the table, so adding a country above moves the
    // codes of these four as well. The text NULL becomes the SQL word because paisInsert leaves
    // that argument unquoted; passed through quoted it would be a text of four letters.
    for (const auto &s : semCodigo)
        out << paisInsert(paisCodigo(++posicao), QStringLiteral("NULL"), s.first, QStringLiteral("  "),
                          QString::fromLatin1(s.second));
    return out;
}

// Numbers the chapters by their place in the table, since the titles carry no number of their own.
// The reserved chapters, 77 and 98, therefore need their lines too: without the line for 77, lead
// would move from 78 to 77 and each later title would sit under the wrong code.
QStringList ncmRows()
{
    QStringList out;
    int capitulo = 0;
    // The counter goes up before it is used, so the first title gets '01' and the tenth '10'; the
    // padding keeps the codes two characters long and sorts them correctly as text. The title is
    // filled in last, after the number, so nothing in it can be taken for a placeholder. It brings
    // its own quotes from quoted, while those around the code are part of the statement.
    for (const char *titulo : kNcmCapitulos)
        out << QStringLiteral("INSERT INTO NCM (NCM_COD, NCM_NOM) VALUES ('%1', %2)")
                   .arg(++capitulo, 2, 10, QLatin1Char('0'))
                   .arg(quoted(QString::fromUtf8(titulo)));
    return out;
}

} // namespace

// Registers the steps and the text of their statements. The rows are put together here, when the
// function is called, and no database is needed for that.
void addTabelasFiscaisSteps(StepBuilder &b)
{
    b.step(QStringLiteral("1001102"))
        .guarded(QStringLiteral("INSERT INTO MODFISCAL (MDF_COD, MDF_NOM, MDF_ESP) "
                                "VALUES ('55', 'Nota Fiscal Eletrônica', 'NFE')"));

    // A shop on electronic notes issues model 65 at the counter beside model 55 for companies.
    b.step(QStringLiteral("2502770"))
        .guarded(QStringLiteral("INSERT INTO MODFISCAL (MDF_COD, MDF_NOM, MDF_ESP) "
                                "VALUES ('65', 'Nota Fiscal de Consumidor Eletrônica', 'NFCE')"));

    // This step also takes the CFOP inserts and deletes of the two loops below, which call b
    // without naming a step. A new b.step placed in between would draw those statements into
    // itself.
    b.step(QStringLiteral("1001104"))
        .guarded(QStringLiteral("INSERT INTO MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST, MUN_CEP, MUN_IBG) "
                                "VALUES (9892, 'IPIRANGA DO NORTE', 'MT', NULL, '5104526')"));
    // In CFOP codes the first digit gives the direction and reach: 1 and 2 are entries from within
    // the state and from another state, 5 and 6 the matching exits. That is why the texts come in
    // equal pairs, 1934 with 2934 and 5934 with 6934; a change to one text belongs in its partner
    // too.
    const char *const simbolica[][2] = {
        {"1934", "Entrada simbólica de mercadoria recebida para depósito fechado ou armazém geral"},
        {"2934", "Entrada simbólica de mercadoria recebida para depósito fechado ou armazém geral"},
        {"5934", "Remessa simbólica de mercadoria depositada em armazém geral ou depósito fechado"},
        {"6934", "Remessa simbólica de mercadoria depositada em armazém geral ou depósito fechado"},
    };
    // Each code is a guarded statement of its own and not part of a group, so the four rows do not
    // depend on each other. The texts have accents and go through fromUtf8; the codes are digits.
    for (const auto &c : simbolica)
        b.guarded(QStringLiteral("INSERT INTO CFOP (CFO_COD, CFO_NOM) VALUES ('%1', %2)")
                      .arg(QString::fromLatin1(c[0]), quoted(QString::fromUtf8(c[1]))));
    // Deleting a code the table does not have affects no row and is no error, so databases with
    // some or none of these codes can go through the same statements. The codes do not overlap
    // with the four inserted above, so the order of the two loops does not matter.
    for (const char *cfop : {"5301", "5302", "5303", "5304", "5305", "5306", "5307", "6301", "6302", "6303",
                             "6304", "6305", "6306", "6307", "7301"})
        b.guarded(QStringLiteral("DELETE FROM CFOP WHERE CFO_COD = '%1'").arg(QString::fromLatin1(cfop)));

    // The 30 rows are handed over as one group, unlike the CFOP codes above, which are guarded one
    // by one.
    b.step(QStringLiteral("1100202")).guardedGroup(cstRows());
    // The codes are positions in one list, so the rows belong together: a country loaded under
    // another code would shift nothing else but could take the code of a different row.
    b.step(QStringLiteral("1400201")).guardedGroup(paisRows());
    // One row for each of the 99 chapters, with two digit codes; longer codes of the
    // classification are not loaded by this step.
    b.step(QStringLiteral("1400301")).guardedGroup(ncmRows());
}

} // namespace Schema
