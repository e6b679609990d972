/*
 * Writes the CF-e held in a TCFe as XML text, one group after another in document order, through
 * the shared Gerador. GerarXml resets that writer, stores in ApenasTagsAplicacao whether just the
 * till's own fields are wanted, and then calls the group methods, which read the flag to leave out
 * what the device fills in. The data version, tested with versaoMinima, decides which newer fields
 * appear and where obsFisco goes. Faulty values do not stop the writing: they are collected as
 * alerts in Gerador.ListaDeAlertas, and GerarXml returns true when there are none. Each wGrupo
 * that opens a group needs its counterpart starting with a slash.
 */
#include <sat/cfew.h>

#include <sat/cfe.h>
#include <sat/listaservicos.h>

#include <core/checkdigits.h>
#include <core/textutils.h>

#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

namespace {

const QString cfewConteudoInvalido = QStringLiteral("Conteúdo inválido");
const QString cfewMaximoOcorrencias = QStringLiteral("Número de ocorrências maior que o máximo permitido - Máximo ");

// Keeps the amount as a Currency inside the QVariant instead of passing it on as a double.
QVariant cfewMoeda(Currency valor)
{
    return QVariant::fromValue(valor);
}

// Sets an option of the writer for the length of one field and puts it back whatever happens.
class CfewOpcaoTemporaria {
public:
    // The old value is read in the initialiser list, before the body overwrites the option.
    CfewOpcaoTemporaria(bool &opcao, bool valor) : m_opcao(opcao), m_anterior(opcao) { m_opcao = valor; }
    ~CfewOpcaoTemporaria() { m_opcao = m_anterior; }
    // A copy would put the option back a second time, possibly after someone else had changed it.
    CfewOpcaoTemporaria(const CfewOpcaoTemporaria &) = delete;
    CfewOpcaoTemporaria &operator=(const CfewOpcaoTemporaria &) = delete;

private:
    // A reference to the caller's option, which therefore has to outlive this object.
    bool &m_opcao;
    bool m_anterior;
};

// Matches exact upper-case abbreviations: "SP" passes, "sp" and an empty text do not. "EX" is
// accepted besides the states.
bool cfewSiglaUF(const QString &sigla)
{
    static const QStringList siglas{"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA",
                                    "MT", "MS", "MG", "PA", "PB", "PR", "PE", "PI", "RJ", "RN",
                                    "RS", "RO", "RR", "SC", "SP", "SE", "TO", "EX"};
    return siglas.contains(sigla);
}

} // namespace

TCFeW::TCFeW(TCFe &AOwner) : CFe(AOwner)
{
    // The entries are the opening words of group headers. "infCFe versao" fits both forms GerarXml
    // writes, the one starting with versao and the one starting with versaoDadosEnt. A header
    // worded differently would no longer match its entry.
    Gerador.FIgnorarTagNivel = QStringLiteral("|?xml version|CFe xmlns|infCFe versao|obsCont|obsFisco|");
}

// Two decimals with a point whatever the locale: 0.1 becomes "0.10" and 0.08 stays "0.08".
QString TCFeW::TextoVersao(Currency versao)
{
    return QString::number(versao.toDouble(), 'f', 2);
}

// Accepts the 27 IBGE codes of the states and the Federal District, plus 90 and 91. A code left at
// 0 is refused.
bool TCFeW::CodigoUFValido(int cUF)
{
    static const QList<int> codigos{12, 27, 16, 13, 29, 23, 53, 32, 52, 21, 51, 50, 31, 15, 25,
                                    41, 26, 22, 33, 24, 43, 11, 14, 42, 35, 28, 17, 90, 91};
    return codigos.contains(cUF);
}

// A short or absent IE ("ISENTO") is no fault of the sale: the blanks are trimmed when the element is placed.
QString TCFeW::ValorIE(const QString &IE)
{
    const QString ie = SomenteNumeros(IE);
    // "ISENTO" has no digits and becomes twelve blanks; "123.456" becomes "123456" and six blanks.
    // Twelve digits or more are returned as they are.
    return ie.size() < 12 ? ie.leftJustified(12, QLatin1Char(' ')) : ie;
}

// Shared by both places an obsFisco list can have. The four IDs only label the alerts and fields:
// idLista for too many entries, idGrupo for the group, idAlertaCampo for a bad xCampo and idTexto
// for the text. Entries beyond the tenth raise an alert but are still written.
void TCFeW::GerarListaObsFisco(TGerador &gerador, const TCFe::TobsFiscoCollection &lista, const QString &idLista,
                               const QString &idGrupo, const QString &idAlertaCampo, const QString &idTexto)
{
    if (lista.Count() > 10)
        gerador.wAlerta(idLista, QStringLiteral("obsFisco"), QStringLiteral("Observações de interesse do Fisco"),
                        cfewMaximoOcorrencias + QStringLiteral("10"));
    for (int i = 0; i < lista.Count(); ++i) {
        const TCFe::TobsFiscoCollectionItem &obs = *lista.Items(i);
        const QString campo = obs.xCampo.trimmed();
        // xCampo is an attribute of the group header, so it is escaped here and its length is
        // checked by hand below rather than by wCampo.
        gerador.wGrupo(QStringLiteral("obsFisco xCampo=\"") + TGerador::EscapaAtributo(campo) + QLatin1Char('"'), idGrupo);
        // The limit applies to the trimmed text before escaping: "A&B" counts as 3 characters.
        if (campo.size() > 20)
            gerador.wAlerta(idAlertaCampo, QStringLiteral("xCampo"), QStringLiteral("Identificação do Campo"),
                            QStringLiteral("Tamanho maior que o máximo permitido"));
        else if (campo.isEmpty())
            gerador.wAlerta(idAlertaCampo, QStringLiteral("xCampo"), QStringLiteral("Identificação do Campo"),
                            QStringLiteral("Nenhum valor informado"));
        gerador.wCampo(tcStr, idTexto, QStringLiteral("xTexto"), 1, 60, 1, obs.xTexto, QStringLiteral("Conteúdo do Campo"));
        gerador.wGrupo(QStringLiteral("/obsFisco"));
    }
}

// Appends the signature block to the document when the option in quando allows it. The block is
// produced by the signature's own writer and then inserted as finished text.
void TCFeW::GerarAssinatura(TGerador &gerador, TSignature &s, TfisTagAssinatura quando, const QString &ID)
{
    // Signed means all three values are present, unsigned means none is. A partly filled signature
    // is neither, so both conditional options leave it out.
    const bool assinada = !s.DigestValue().isEmpty() && !s.SignatureValue().isEmpty() && !s.X509Certificate().isEmpty();
    const bool semAssinatura = s.DigestValue().isEmpty() && s.SignatureValue().isEmpty() && s.X509Certificate().isEmpty();
    bool gerar = false;
    switch (quando) {
    case taSempre: gerar = true; break;
    case taNunca: gerar = false; break;
    case taSomenteSeAssinada: gerar = assinada; break;
    case taSomenteParaNaoAssinada: gerar = semAssinatura; break;
    }
    if (!gerar)
        return;
    // Changes the signature object itself: its URI becomes the digits of the document's ID, and it
    // has to be set before GerarXML below writes it.
    s.SetURI(SomenteNumeros(ID));
    // The fragment takes over the indentation setting so that it matches the text around it.
    s.Gerador.Opcoes.IdentarXML = gerador.Opcoes.IdentarXML;
    s.GerarXML();
    gerador.wTexto(s.Gerador.ArquivoFormatoXML);
}

// The version is given in hundredths: 8 means 0.08 and 10 means 0.10. Comparing as Currency avoids
// the rounding of a double right at the boundary.
bool TCFeW::versaoMinima(int centesimos) const
{
    return CFe.infCFe.versaoDadosEnt >= Currency::fromDecimal(centesimos, 2);
}

// Pads a purely numeric number of one or two digits to three: "7" becomes "007" and "12" becomes
// "012". "123", "5A" and an empty text are only trimmed, and so is everything when ajustar is
// false.
QString TCFeW::AjustarNro(const QString &nro, bool ajustar)
{
    const QString valor = nro.trimmed();
    if (ajustar && !valor.isEmpty() && valor.size() <= 2 && SomenteNumeros(valor) == valor)
        return valor.rightJustified(3, QLatin1Char('0'));
    return valor;
}

// The punctuation is dropped before the look-up, so "14.01" is searched as 1401. A text without
// digits does not convert and gives false, which is why GerarDetISSQN tests for a blank code
// first.
bool TCFeW::ItemListaServicosValido(const QString &cListServ)
{
    bool ok = false;
    const int codigo = SomenteNumeros(cListServ).toInt(&ok);
    return ok && ItemListaServicos(codigo);
}

// Uses just the digits of the ID, so letters in front of the key do not reach the file name.
QString TCFeW::ObterNomeArquivo() const
{
    return SomenteNumeros(CFe.infCFe.ID) + QStringLiteral("-cfe.xml");
}

// The XML is left in Gerador.ArquivoFormatoXML and is complete even when false is returned; false
// means that alerts were recorded. The caller has to look at both.
bool TCFeW::GerarXml(bool apenasTagsAplicacao)
{
    // Set before any group is written, because the group methods read it rather than take it as a
    // parameter.
    ApenasTagsAplicacao = apenasTagsAplicacao;
    Gerador.ArquivoFormatoXML.clear();
    // A writer used twice must not report the first document's faults against the second.
    Gerador.ListaDeAlertas.clear();
    // Open levels from an earlier run are dropped as well, so nesting starts again at the root.
    Gerador.FTagNivel.clear();

    Gerador.wGrupo(QStringLiteral("CFe"));
    QString infCFe = QStringLiteral("infCFe");
    if (!ApenasTagsAplicacao)
        infCFe += QStringLiteral(" versao=\"") + TextoVersao(CFe.infCFe.versao) + QLatin1Char('"');
    // The data version is the one version attribute present in both modes; versao, versaoSB and Id
    // are left out of the till's own document.
    infCFe += QStringLiteral(" versaoDadosEnt=\"") + TextoVersao(CFe.infCFe.versaoDadosEnt) + QLatin1Char('"');
    if (!ApenasTagsAplicacao) {
        // Padded to six digits: 10203 is written as "010203".
        infCFe += QStringLiteral(" versaoSB=\"") + QString::number(CFe.infCFe.versaoSB).rightJustified(6, QLatin1Char('0'))
                  + QLatin1Char('"');
        infCFe += QStringLiteral(" Id=\"") + TGerador::EscapaAtributo(CFe.infCFe.ID) + QLatin1Char('"');
    }
    Gerador.wGrupo(infCFe, QStringLiteral("A01"));

    GerarIde();
    GerarEmit();
    GerarDest();
    GerarEntrega();
    GerarDet();
    GerarTotal();
    GerarPagto();
    GerarInfAdic();
    // From 0.08 on obsFisco stands directly under infCFe. Before that GerarInfAdic writes it
    // inside infAdic, under the opposite condition, so the block appears in one place at most.
    if (versaoMinima(8))
        GerarObsFisco(false);

    Gerador.wGrupo(QStringLiteral("/infCFe"));
    // The signature lies outside infCFe but inside CFe, so it has to be written between the two
    // closing tags.
    GerarSignature();
    Gerador.wGrupo(QStringLiteral("/CFe"));
    return Gerador.ListaDeAlertas.isEmpty();
}

// In the till's own document this group holds just the CNPJ, signAC and the till number. The
// document numbers, date, time and QR code signature appear in the complete form only.
void TCFeW::GerarIde()
{
    const TCFe::Tide &ide = CFe.ide;
    const bool completo = !ApenasTagsAplicacao;
    Gerador.wGrupo(QStringLiteral("ide"), QStringLiteral("B01"));
    if (completo) {
        Gerador.wCampo(tcInt, QStringLiteral("B02"), QStringLiteral("cUF"), 2, 2, 0, ide.cUF,
                       QStringLiteral("Código IBGE da UF"));
        // wCampo is given no more than a length of two digits, so a two-digit number that is no
        // state code needs this separate check.
        if (!CodigoUFValido(ide.cUF))
            Gerador.wAlerta(QStringLiteral("B02"), QStringLiteral("cUF"), QStringLiteral("Código IBGE da UF"),
                            cfewConteudoInvalido);
        Gerador.wCampo(tcInt, QStringLiteral("B03"), QStringLiteral("cNF"), 6, 6, 0, ide.cNF,
                       QStringLiteral("Código do Documento Fiscal"));
        Gerador.wCampo(tcInt, QStringLiteral("B04"), QStringLiteral("mod"), 2, 2, 0, ide.modelo,
                       QStringLiteral("Modelo do Documento Fiscal"));
        Gerador.wCampo(tcInt, QStringLiteral("B05"), QStringLiteral("nserieSAT"), 9, 9, 0, ide.nserieSAT,
                       QStringLiteral("Série do Documento Fiscal"));
        Gerador.wCampo(tcInt, QStringLiteral("B06"), QStringLiteral("nCFe"), 6, 6, 0, ide.nCFe,
                       QStringLiteral("Número do Cupom Fiscal Eletronico"));
        Gerador.wCampo(tcDatCFe, QStringLiteral("B07"), QStringLiteral("dEmi"), 8, 8, 0, ide.dEmi(),
                       QStringLiteral("Data de emissão"));
        Gerador.wCampo(tcHorCFe, QStringLiteral("B08"), QStringLiteral("hEmi"), 6, 6, 0, ide.hEmi(),
                       QStringLiteral("Hora de emissão"));
        Gerador.wCampo(tcInt, QStringLiteral("B09"), QStringLiteral("cDV"), 1, 1, 0, ide.cDV,
                       QStringLiteral("Digito Verificador"));
        Gerador.wCampo(tcStr, QStringLiteral("B10"), QStringLiteral("tpAmb"), 1, 1, 0, TipoAmbienteParaTexto(ide.tpAmb),
                       QStringLiteral("Identificação do Ambiente"));
    }
    Gerador.wCampoCNPJCPF(QStringLiteral("B11"), QStringLiteral("B11"), ide.CNPJ, true, true);
    Gerador.wCampo(tcStr, QStringLiteral("B12"), QStringLiteral("signAC"), 1, 344, 1, ide.signAC,
                   QStringLiteral("Assinatura do Aplicativo Comercial"));
    // The minimum and maximum are equal, so the signature must have exactly 344 characters, while
    // signAC above may be shorter.
    if (completo)
        Gerador.wCampo(tcStr, QStringLiteral("B13"), QStringLiteral("assinaturaQRCODE"), 344, 344, 0,
                       ide.assinaturaQRCODE, QStringLiteral("Assinatura Digital para uso em QRCODE"));
    Gerador.wCampo(tcInt, QStringLiteral("B14"), QStringLiteral("numeroCaixa"), 3, 3, 1, ide.numeroCaixa,
                   QStringLiteral("Número do Caixa ao qual o SAT está conectado"));
    Gerador.wGrupo(QStringLiteral("/ide"));
}

// The till's own document identifies the issuer by CNPJ, IE and, if present, IM. Name, address and
// cRegTrib are added in the complete form.
void TCFeW::GerarEmit()
{
    const TCFe::TEmit &emitente = CFe.Emit;
    const bool completo = !ApenasTagsAplicacao;
    Gerador.wGrupo(QStringLiteral("emit"), QStringLiteral("C01"));
    Gerador.wCampoCNPJCPF(QStringLiteral("C02"), QStringLiteral("C02"), emitente.CNPJ, true, true);
    if (completo) {
        Gerador.wCampo(tcStr, QStringLiteral("C03"), QStringLiteral("xNome"), 1, 60, 0, emitente.xNome,
                       QStringLiteral("Razão social ou Nome"));
        Gerador.wCampo(tcStr, QStringLiteral("C04"), QStringLiteral("xFant"), 1, 60, 0, emitente.xFant,
                       QStringLiteral("Razão social ou Nome"));
        const TCFe::TenderEmit &ender = emitente.EnderEmit;
        Gerador.wGrupo(QStringLiteral("enderEmit"), QStringLiteral("C05"));
        Gerador.wCampo(tcStr, QStringLiteral("C06"), QStringLiteral("xLgr"), 2, 60, 0, ender.xLgr,
                       QStringLiteral("Logradouro"));
        // Short house numbers are padded only when the AjustarTagNro option is on; the delivery
        // address follows the same option.
        Gerador.wCampo(tcStr, QStringLiteral("C07"), QStringLiteral("nro"), 1, 60, 0,
                       AjustarNro(ender.nro, Opcoes.AjustarTagNro), QStringLiteral("Número do Logradouro"));
        Gerador.wCampo(tcStr, QStringLiteral("C08"), QStringLiteral("xCpl"), 1, 60, 0, ender.xCpl,
                       QStringLiteral("Complemento"));
        Gerador.wCampo(tcStr, QStringLiteral("C09"), QStringLiteral("xBairro"), 2, 60, 0, ender.xBairro,
                       QStringLiteral("Bairro"));
        Gerador.wCampo(tcStr, QStringLiteral("C10"), QStringLiteral("xMun"), 2, 60, 0, ender.xMun,
                       QStringLiteral("Nome do município"));
        Gerador.wCampo(tcInt, QStringLiteral("C11"), QStringLiteral("CEP"), 8, 8, 0, ender.CEP, QStringLiteral("CEP"));
        Gerador.wGrupo(QStringLiteral("/enderEmit"));
    }
    Gerador.wCampo(tcStrOrig, QStringLiteral("C12"), QStringLiteral("IE"), 2, 14, 1, ValorIE(emitente.IE),
                   QStringLiteral("Inscrição Estadual"));
    // The municipal registration also controls cRegTribISSQN below: without an IM neither is
    // written, even when a regime is set.
    const bool temIM = !emitente.IM.trimmed().isEmpty();
    if (temIM)
        Gerador.wCampo(tcStr, QStringLiteral("C13"), QStringLiteral("IM"), 1, 15, 1, emitente.IM,
                       QStringLiteral("Inscrição Municipal"));
    if (completo)
        Gerador.wCampo(tcInt, QStringLiteral("C14"), QStringLiteral("cRegTrib"), 1, 1, 1, RegTribParaTexto(emitente.cRegTrib),
                       QStringLiteral("Código de Regime Tributário"));
    if (temIM && emitente.cRegTribISSQN != RTISSNenhum)
        Gerador.wCampo(tcInt, QStringLiteral("C15"), QStringLiteral("cRegTribISSQN"), 1, 1, 1,
                       RegTribISSQNParaTexto(emitente.cRegTribISSQN),
                       QStringLiteral("Regime Especial de Tributação do ISSQN"));
    Gerador.wCampo(tcStr, QStringLiteral("C16"), QStringLiteral("indRatISSQN"), 1, 1, 1,
                   IndRatISSQNParaTexto(emitente.indRatISSQN),
                   QStringLiteral("Indicador de rateio do Desconto sobre subtotal entre itens sujeitos à tributação "
                                  "pelo ISSQN."));
    Gerador.wGrupo(QStringLiteral("/emit"));
}

// The group is written even for an unidentified customer, in which case it may hold no document
// number.
void TCFeW::GerarDest()
{
    Gerador.wGrupo(QStringLiteral("dest"), QStringLiteral("E01"));
    // Tested on the digits, so a mask with nothing but dots and a dash counts as no number. A
    // number that was given is checked as CNPJ or CPF, each with its own ID.
    if (!SomenteNumeros(CFe.Dest.CNPJCPF).isEmpty())
        Gerador.wCampoCNPJCPF(QStringLiteral("E02"), QStringLiteral("E03"), CFe.Dest.CNPJCPF, false, true);
    Gerador.wCampo(tcStr, QStringLiteral("E04"), QStringLiteral("xNome"), 1, 60, 0, CFe.Dest.xNome,
                   QStringLiteral("Razão social ou Nome"));
    Gerador.wGrupo(QStringLiteral("/dest"));
}

void TCFeW::GerarEntrega()
{
    const TCFe::TEntrega &e = CFe.Entrega;
    // One filled field is enough to write the whole group, and the fields marked as required are
    // then expected too. The texts are not trimmed here, so a single blank counts as filled.
    if (e.xLgr.isEmpty() && e.nro.isEmpty() && e.xCpl.isEmpty() && e.xBairro.isEmpty() && e.xMun.isEmpty()
        && e.UF.isEmpty())
        return;
    Gerador.wGrupo(QStringLiteral("entrega"), QStringLiteral("G01"));
    Gerador.wCampo(tcStr, QStringLiteral("G02"), QStringLiteral("xLgr"), 2, 60, 1, e.xLgr, QStringLiteral("Logradouro"));
    Gerador.wCampo(tcStr, QStringLiteral("G03"), QStringLiteral("nro"), 1, 60, 1, AjustarNro(e.nro, Opcoes.AjustarTagNro),
                   QStringLiteral("Número do Logradouro"));
    Gerador.wCampo(tcStr, QStringLiteral("G04"), QStringLiteral("xCpl"), 1, 60, 0, e.xCpl, QStringLiteral("Complemento"));
    Gerador.wCampo(tcStr, QStringLiteral("G05"), QStringLiteral("xBairro"), 1, 60, 1, e.xBairro, QStringLiteral("Bairro"));
    Gerador.wCampo(tcStr, QStringLiteral("G06"), QStringLiteral("xMun"), 2, 60, 1, e.xMun,
                   QStringLiteral("Nome do município"));
    Gerador.wCampo(tcStr, QStringLiteral("G07"), QStringLiteral("UF"), 2, 2, 1, e.UF, QStringLiteral("Sigla da UF"));
    // The field above is checked for length alone; this catches two letters that are no state, and
    // lower-case ones.
    if (!cfewSiglaUF(e.UF))
        Gerador.wAlerta(QStringLiteral("G07"), QStringLiteral("UF"), QStringLiteral("Sigla da UF"), cfewConteudoInvalido);
    Gerador.wGrupo(QStringLiteral("/entrega"));
}

// Writes the sums in the complete form only, then in both forms the discount or surcharge on the
// subtotal and the approximate taxes.
void TCFeW::GerarTotal()
{
    const TCFe::TTotal &t = CFe.Total;
    const bool completo = !ApenasTagsAplicacao;
    const Currency zero;
    // Shortens the amount fields of this group: all share two decimals and the 3 to 15 length
    // range. A field is required unless 0 is passed for ocorrencias.
    const auto valor = [this](const char *id, const char *tag, Currency v, const char *descricao, int ocorrencias = 1) {
        Gerador.wCampo(tcDe2, QLatin1String(id), QLatin1String(tag), 3, 15, ocorrencias, cfewMoeda(v),
                       QString::fromUtf8(descricao));
    };
    Gerador.wGrupo(QStringLiteral("total"), QStringLiteral("W01"));
    if (completo) {
        const TCFe::TICMSTot &i = t.ICMSTot;
        // The group is left out when none of its amounts is above zero; a single positive one
        // brings in all eight, zeros included.
        if (i.vICMS > zero || i.vProd > zero || i.vDesc > zero || i.vPIS > zero || i.vCOFINS > zero
            || i.vPISST > zero || i.vCOFINSST > zero || i.vOutro > zero) {
            Gerador.wGrupo(QStringLiteral("ICMSTot"), QStringLiteral("W02"));
            valor("W03", "vICMS", i.vICMS, "Valor do ICMS");
            valor("W04", "vProd", i.vProd, "Valor Total Bruto dos Produtos ou Serviços");
            valor("W05", "vDesc", i.vDesc, "Valor do desconto");
            valor("W06", "vPIS", i.vPIS, "Valor do PIS");
            valor("W07", "vCOFINS", i.vCOFINS, "Valor do COFINS");
            valor("W08", "vPISST", i.vPISST, "Valor do PIS ST");
            valor("W09", "vCOFINSST", i.vCOFINSST, "Valor do COFINS ST");
            valor("W10", "vOutro", i.vOutro, "Outras Despesas Acessórias");
            Gerador.wGrupo(QStringLiteral("/ICMSTot"));
        }
        // Stands between the two optional groups and does not depend on them, so a total of zero
        // is still written.
        valor("W11", "vCFe", t.vCFe, "Valor Total do CF-e");
        const TCFe::TISSQNtot &s = t.ISSQNtot;
        if (s.vBC > zero || s.vISS > zero || s.vPIS > zero || s.vCOFINS > zero || s.vPISST > zero
            || s.vCOFINSST > zero) {
            Gerador.wGrupo(QStringLiteral("ISSQNtot"), QStringLiteral("W12"));
            valor("W13", "vBC", s.vBC, "Valor da BC do ICMS");
            valor("W14", "vISS", s.vISS, "Valor do Imposto sobre Serviço");
            valor("W15", "vPIS", s.vPIS, "Valor do PIS");
            valor("W16", "vCOFINS", s.vCOFINS, "Valor do COFINS");
            valor("W17", "vPISST", s.vPISST, "Valor do PIS ST");
            valor("W18", "vCOFINSST", s.vCOFINSST, "Valor do COFINS ST");
            Gerador.wGrupo(QStringLiteral("/ISSQNtot"));
        }
    }
    // What the till asks the device to apportion among the items.
    if (t.DescAcrEntr.vDescSubtot > zero || t.DescAcrEntr.vAcresSubtot > zero) {
        Gerador.wGrupo(QStringLiteral("DescAcrEntr"), QStringLiteral("W19"));
        // Both fields are optional because one positive value is enough to open the group: a
        // discount of 5.00 without a surcharge is a normal case.
        valor("W20", "vDescSubtot", t.DescAcrEntr.vDescSubtot, "Valor de Desconto sobre Subtotal", 0);
        valor("W21", "vAcresSubtot", t.DescAcrEntr.vAcresSubtot, "Valor de Acréscimo sobre Subtotal", 0);
        Gerador.wGrupo(QStringLiteral("/DescAcrEntr"));
    }
    // Outside both conditions above, so it is written in either mode and also when zero.
    valor("W22", "vCFeLei12741", t.vCFeLei12741, "Valor aproximado dos tributos do CFe-SAT – Lei 12741/12.");
    Gerador.wGrupo(QStringLiteral("/total"));
}

// Writes one MP per payment in the order they were added. More than ten raise one alert, and the
// extra ones are still written.
void TCFeW::GerarPagto()
{
    Gerador.wGrupo(QStringLiteral("pgto"), QStringLiteral("WA01"));
    if (CFe.Pagto.Count() > 10)
        Gerador.wAlerta(QStringLiteral("WA02"), QStringLiteral("MP"), QStringLiteral("Grupo de informações sobre Pagamento do CFe"),
                        cfewMaximoOcorrencias + QStringLiteral("10"));
    for (int i = 0; i < CFe.Pagto.Count(); ++i) {
        const TCFe::TMPCollectionItem &mp = *CFe.Pagto.Items(i);
        Gerador.wGrupo(QStringLiteral("MP"), QStringLiteral("WA02"));
        Gerador.wCampo(tcStr, QStringLiteral("WA03"), QStringLiteral("cMP"), 2, 2, 0, CodigoMPParaTexto(mp.cMP),
                       QStringLiteral("Código do Meio de Pagamento"));
        Gerador.wCampo(tcDe2, QStringLiteral("WA04"), QStringLiteral("vMP"), 3, 15, 1, cfewMoeda(mp.vMP),
                       QStringLiteral("Valor do Meio de Pagamento"));
        // Optional, since carregaXML fills it for credit and debit cards alone and leaves it
        // untouched for other means.
        Gerador.wCampo(tcInt, QStringLiteral("WA05"), QStringLiteral("cAdmC"), 3, 3, 0, mp.cAdmC,
                       QStringLiteral("Credenciadora de cartão de débito ou crédito"));
        // The authorisation number belongs to the layout from 0.09 on; under an older data version
        // it is not written even if filled.
        if (versaoMinima(9))
            Gerador.wCampo(tcStr, QStringLiteral("WA07"), QStringLiteral("cAut"), 1, 20, 0, mp.cAut,
                           QStringLiteral("Número da Autorização"));
        Gerador.wGrupo(QStringLiteral("/MP"));
    }
    // The change is not part of what the till sends, so it appears in the complete form only.
    if (!ApenasTagsAplicacao)
        Gerador.wCampo(tcDe2, QStringLiteral("WA06"), QStringLiteral("vTroco"), 3, 15, 1, cfewMoeda(CFe.Pagto.vTroco),
                       QStringLiteral("Valor do troco"));
    Gerador.wGrupo(QStringLiteral("/pgto"));
}

// Holds the shop's text and, for data versions before 0.08, the obsFisco list as well.
void TCFeW::GerarInfAdic()
{
    const TCFe::TInfAdic &inf = CFe.InfAdic;
    // A text of nothing but blanks counts as absent here, although blanks within a real text are
    // preserved below.
    if (inf.infCpl.trimmed().isEmpty() && inf.obsFisco.Count() == 0)
        return;
    Gerador.wGrupo(QStringLiteral("infAdic"), QStringLiteral("Z01"));
    {
        // The shop's complementary text keeps its runs of blanks.
        CfewOpcaoTemporaria espacos(Gerador.Opcoes.RetirarEspacos, false);
        Gerador.wCampo(tcStr, QStringLiteral("Z02"), QStringLiteral("infCpl"), 1, 5000, 0, inf.infCpl,
                       QStringLiteral("Informações complementares de interesse do Contribuinte"));
    }
    // The inner block has ended by now, so blanks in these entries are treated by the writer's
    // normal setting again.
    if (!versaoMinima(8) && !ApenasTagsAplicacao)
        GerarObsFisco(true);
    Gerador.wGrupo(QStringLiteral("/infAdic"));
}

// The two positions have separate lists in the document: CFe.InfAdic.obsFisco for the old place
// and CFe.obsFisco for the new one. Entries are not moved between them, so they must be added to
// the list that fits the data version. The till's own document carries neither.
void TCFeW::GerarObsFisco(bool dentroDeInfAdic)
{
    if (ApenasTagsAplicacao)
        return;
    if (dentroDeInfAdic)
        GerarListaObsFisco(Gerador, CFe.InfAdic.obsFisco, QStringLiteral("Z03"), QStringLiteral("Z04"),
                           QStringLiteral("Z04"), QStringLiteral("Z05"));
    else
        GerarListaObsFisco(Gerador, CFe.obsFisco, QStringLiteral("ZA01"), QStringLiteral("ZA02"), QStringLiteral("ZA02"),
                           QStringLiteral("ZA03"));
}

// The option GerarTagAssinatura decides whether anything is written, by the cases in
// GerarAssinatura.
void TCFeW::GerarSignature()
{
    GerarAssinatura(Gerador, CFe.signature, Opcoes.GerarTagAssinatura, CFe.infCFe.ID);
}

// Takes plain literals for the many amount fields of an item. The description is decoded as UTF-8
// because it may hold accents; ID and tag are plain Latin letters and digits.
void TCFeW::campoMoeda(TfisTipoCampo tipo, const char *id, const char *tag, int min, int max, int ocorrencias,
                       Currency v, const char *descricao)
{
    Gerador.wCampo(tipo, QLatin1String(id), QLatin1String(tag), min, max, ocorrencias, cfewMoeda(v),
                   QString::fromUtf8(descricao));
}

// The text counterpart of campoMoeda: min and max are numbers of characters, and ocorrencias is 1
// for a required field and 0 for an optional one.
void TCFeW::campoTexto(const char *id, const char *tag, int min, int max, int ocorrencias, const QString &v,
                       const char *descricao)
{
    Gerador.wCampo(tcStr, QLatin1String(id), QLatin1String(tag), min, max, ocorrencias, v,
                   QString::fromUtf8(descricao));
}

// Writes one det per item, in the order product, taxes, additional text. nItem comes from the item
// itself and is not renumbered here.
void TCFeW::GerarDet()
{
    for (int n = 0; n < CFe.Det.Count(); ++n) {
        // Not const, because GerarDetProd stores the rounding rule in the item.
        TCFe::TDetCollectionItem &det = *CFe.Det.Items(n);
        const TCFe::TImposto &imp = det.Imposto;
        Gerador.wGrupo(QStringLiteral("det nItem=\"%1\"").arg(det.nItem), QStringLiteral("H01"));
        GerarDetProd(det.Prod);
        GerarDetImposto(imp);

        campoTexto("V01", "infAdProd", 1, 500, 0, det.infAdProd, "Informações adicionais do Produto");
        Gerador.wGrupo(QStringLiteral("/det"));
    }
    // Checked once after the loop: all items have been written by then, and 501 of them give a
    // single alert.
    if (CFe.Det.Count() > 500)
        Gerador.wAlerta(QStringLiteral("H02"), QStringLiteral("nItem"), QStringLiteral("Numero do item"),
                        cfewMaximoOcorrencias + QStringLiteral("500"));
}

// Besides writing the product it replaces indRegra in the document, so a value set earlier, such
// as the one from carregaXML, does not survive. The rule has to match the decimals of vUnCom
// chosen further down.
void TCFeW::GerarDetProd(TCFe::TProd &prod)
{
    const bool completo = !ApenasTagsAplicacao;
    // Fuel is sold by a truncated unit price with three decimals.
    prod.indRegra = prod.EhCombustivel ? irTruncamento : irArredondamento;
    Gerador.wGrupo(QStringLiteral("prod"), QStringLiteral("I01"));
    campoTexto("I02", "cProd", 1, 60, 1, prod.cProd, "Código do produto ou serviço");
    const bool v010 = versaoMinima(10);
    // A copy, so the placeholder below goes into the XML without changing the item.
    QString ean = prod.cEAN;
    // From 0.10 on the barcode is required, and an item without one says so in words. "SEM GTIN"
    // has eight characters and so meets the minimum length of the field.
    if (v010 && ean.trimmed().isEmpty())
        ean = QStringLiteral("SEM GTIN");
    campoTexto("I03", "cEAN", 8, 14, v010 ? 1 : 0, ean, "Código de Barra do Item");
    campoTexto("I04", "xProd", 1, 120, 1, prod.xProd, "Descrição do Produto ou Serviço");
    campoTexto("I05", "NCM", 2, 8, v010 ? 1 : 0, prod.NCM, "Código NCM");
    if (versaoMinima(8))
        campoTexto("I05w", "CEST", 7, 7, 0, prod.CEST, "Código Identificador da Substitução Tributária");
    // Reduced to its digits first, so "5.102" is written as 5102 and fits the fixed length of
    // four.
    Gerador.wCampo(tcEsp, QStringLiteral("I06"), QStringLiteral("CFOP"), 4, 4, 1, SomenteNumeros(prod.CFOP),
                   QStringLiteral("CFOP"));
    campoTexto("I07", "uCom", 1, 6, 1, prod.uCom, "Unidade Comercial");
    Gerador.wCampo(tcDe4, QStringLiteral("I08"), QStringLiteral("qCom"), 5, 15, 1, prod.qCom,
                   QStringLiteral("Quantidade Comercial"));
    // Fuel gets three decimals, other goods two: 5.899 keeps its last digit only for fuel. This
    // goes together with the truncation rule set at the top.
    Gerador.wCampo(prod.EhCombustivel ? tcDe3 : tcDe2, QStringLiteral("I09"), QStringLiteral("vUnCom"), 3, 15, 1,
                   prod.vUnCom, QStringLiteral("Valor Unitário de Comercialização"));
    if (completo)
        campoMoeda(tcDe2, "I10", "vProd", 3, 15, 1, prod.vProd, "Valor Total Bruto dos Produtos ou Serviços");
    campoTexto("I11", "indRegra", 1, 1, 1, IndRegraParaTexto(prod.indRegra), "Item do Pedido de Compra da DI – adição");
    campoMoeda(tcDe2, "I12", "vDesc", 3, 15, 0, prod.vDesc, "Valor do desconto");
    campoMoeda(tcDe2, "I13", "vOutro", 3, 15, 0, prod.vOutro, "Outras Despesas Acessórias");
    // The net value and the shares of the subtotal discount and surcharge are results the device
    // works out, so the till's document omits them.
    if (completo) {
        campoMoeda(tcDe2, "I14", "vItem", 3, 15, 1, prod.vItem, "Valor líquido do Item");
        campoMoeda(tcDe2, "I15", "vRatDesc", 3, 15, 0, prod.vRatDesc, "Rateio do desconto sobre subtotal");
        campoMoeda(tcDe2, "I16", "vRatAcr", 3, 15, 0, prod.vRatAcr, "Rateio do acréscimo sobre subtotal");
    }
    // The notes of this item, separate from the obsFisco of the document. As there, the name is an
    // attribute and has to be escaped by hand.
    for (int k = 0; k < prod.obsFiscoDet.Count(); ++k) {
        const TCFe::TobsFiscoDetCollectionItem &obs = *prod.obsFiscoDet.Items(k);
        Gerador.wGrupo(QStringLiteral("obsFiscoDet xCampoDet=\"") + TGerador::EscapaAtributo(obs.xCampoDet)
                           + QLatin1Char('"'),
                       QStringLiteral("I18"));
        campoTexto("I19", "xTextoDet", 1, 60, 1, obs.xTextoDet, "Conteúdo do Campo");
        Gerador.wGrupo(QStringLiteral("/obsFiscoDet"));
    }
    // Optional even from 0.10 on, and not written at all under an older data version.
    if (v010)
        Gerador.wCampo(tcInt64, QStringLiteral("I20"), QStringLiteral("cANP"), 9, 9, 0, prod.cANP,
                       QStringLiteral("Código ANP referente ao Produto"));
    Gerador.wGrupo(QStringLiteral("/prod"));
}

// PIS and COFINS share their layout; only the values, the tags and the IDs differ.
struct TCFeW::Contribuicao {
    int cst; // ordinal of the situation, pis01 = cof01 = 0
    // The situation as it is written to the CST tag; cst above serves only to choose the group.
    QString codigo;
    // GerarDetImposto fills these by position. All five have the same type, so a changed order
    // here would compile and silently swap amounts.
    Currency vBC, aliquota, valor, qBCProd, vAliqProd;
};

// Writes the taxes of one item in a fixed order: approximate taxes, ISSQN or ICMS, PIS, PIS ST,
// COFINS, COFINS ST. The two ST groups appear only when one of their values is above zero.
void TCFeW::GerarDetImposto(const TCFe::TImposto &imp)
{
    const bool completo = !ApenasTagsAplicacao;
    const Currency zero;
    Gerador.wGrupo(QStringLiteral("imposto"), QStringLiteral("M01"));
    campoMoeda(tcDe2, "M02", "vItem12741", 3, 15, 0, imp.vItem12741,
               "Valor aproximado dos tributos do Produto ou serviço – Lei 12741/12");

    // The nature of the operation marks a service: from 1 up the item is handled under ISSQN, at 0
    // under ICMS, so both groups cannot occur together.
    if (imp.ISSQN.cNatOp > 0)
        GerarDetISSQN(imp.ISSQN);
    else
        GerarDetICMS(imp.ICMS);

    // The letter Q leads the field IDs of PIS as S does those of COFINS below;
    // GerarDetContribuicao appends the two digits.
    GerarDetContribuicao({int(imp.PIS.CST), CstPisParaTexto(imp.PIS.CST), imp.PIS.vBC, imp.PIS.pPIS, imp.PIS.vPIS,
                          imp.PIS.qBCProd, imp.PIS.vAliqProd},
                         QStringLiteral("PIS"), QStringLiteral("Q"), "pPIS", "Alíquota do PIS (em percentual)", "vPIS",
                         "Valor do PIS", "Grupo PIS outras operações");

    const TCFe::TPISST &pisst = imp.PISST;
    if (pisst.vBc > zero || pisst.pPis > zero || pisst.qBCProd > zero || pisst.vAliqProd > zero || pisst.vPIS > zero) {
        Gerador.wGrupo(QStringLiteral("PISST"), QStringLiteral("R01"));
        // Without quantity or rate per unit the tax is given by base and percentage. With vBc 100
        // and both of the others 0 the sum is 0 and R02 and R03 are written; a quantity of 2
        // selects R04 and R05 instead.
        if (pisst.vAliqProd + pisst.qBCProd <= zero) {
            campoMoeda(tcDe2, "R02", "vBC", 3, 15, 0, pisst.vBc, "Valor da BC do ICMS");
            campoMoeda(tcDe4, "R03", "pPIS", 5, 5, 0, pisst.pPis, "Alíquota do PIS (em percentual)");
        } else {
            campoMoeda(tcDe4, "R04", "qBCProd", 5, 16, 0, pisst.qBCProd, "BC da CIDE");
            campoMoeda(tcDe4, "R05", "vAliqProd", 5, 15, 0, pisst.vAliqProd, "Valor da alíquota (em reais)");
        }
        // The amount of the tax itself is left out of the till's document, as with the other taxes
        // of the item.
        if (completo)
            campoMoeda(tcDe2, "R06", "vPIS", 3, 15, 1, pisst.vPIS, "Valor do PIS");
        Gerador.wGrupo(QStringLiteral("/PISST"));
    }

    GerarDetContribuicao({int(imp.COFINS.CST), CstCofinsParaTexto(imp.COFINS.CST), imp.COFINS.vBC, imp.COFINS.pCOFINS,
                          imp.COFINS.vCOFINS, imp.COFINS.qBCProd, imp.COFINS.vAliqProd},
                         QStringLiteral("COFINS"), QStringLiteral("S"), "pCOFINS", "Alíquota da COFINS (em percentual)",
                         "vCOFINS", "Valor do COFINS", "");

    const TCFe::TCOFINSST &cofst = imp.COFINSST;
    if (cofst.vBC > zero || cofst.pCOFINS > zero || cofst.qBCProd > zero || cofst.vAliqProd > zero
        || cofst.vCOFINS > zero) {
        Gerador.wGrupo(QStringLiteral("COFINSST"), QStringLiteral("T01"));
        // The same choice as for PIS ST: a positive quantity or rate per unit takes the place of
        // base and percentage.
        if (cofst.vAliqProd + cofst.qBCProd <= zero) {
            campoMoeda(tcDe2, "T02", "vBC", 3, 15, 0, cofst.vBC, "Valor da BC do ICMS");
            campoMoeda(tcDe4, "T03", "pCOFINS", 5, 5, 0, cofst.pCOFINS, "Alíquota da COFINS (em percentual)");
        } else {
            campoMoeda(tcDe4, "T04", "qBCProd", 4, 16, 0, cofst.qBCProd, "BC da CIDE");
            campoMoeda(tcDe4, "T05", "vAliqProd", 4, 15, 0, cofst.vAliqProd, "Valor da alíquota (em reais)");
        }
        if (completo)
            campoMoeda(tcDe2, "T06", "vCOFINS", 1, 15, 0, cofst.vCOFINS, "Valor do COFINS");
        Gerador.wGrupo(QStringLiteral("/COFINSST"));
    }
    Gerador.wGrupo(QStringLiteral("/imposto"));
}

// Writes the service tax of an item. If deductions, base, rate and tax are all zero nothing is
// written, even though cNatOp led here.
void TCFeW::GerarDetISSQN(const TCFe::TISSQN &iss)
{
    const bool completo = !ApenasTagsAplicacao;
    const Currency zero;
    if (iss.vDeducISSQN > zero || iss.vBC > zero || iss.vAliq > zero || iss.vISSQN > zero) {
        Gerador.wGrupo(QStringLiteral("ISSQN"), QStringLiteral("U01"));
        // Required, so once the group is open a deduction of zero is written as well.
        campoMoeda(tcDe2, "U02", "vDeducISSQN", 3, 15, 1, iss.vDeducISSQN, "Valor das deduções para ISSQN");
        if (completo)
            campoMoeda(tcDe2, "U03", "vBC", 3, 15, 1, iss.vBC, "Valor da Base de Cálculo do ISSQN");
        campoMoeda(tcDe2, "U04", "vAliq", 5, 5, 1, iss.vAliq, "Alíquota");
        if (completo)
            campoMoeda(tcDe2, "U05", "vISSQN", 3, 15, 1, iss.vISSQN,
                       "Valor do Imposto sobre Serviço de Qualquer Natureza");
        Gerador.wCampo(tcInt, QStringLiteral("U06"), QStringLiteral("cMunFG"), 7, 7, 0, iss.cMunFG,
                       QStringLiteral("Código do Município FG"));
        // The place of the service is optional: only a code that was given is checked.
        if (iss.cMunFG != 0 && !CodigoMunicipioValido(QString::number(iss.cMunFG)))
            Gerador.wAlerta(QStringLiteral("U06"), QStringLiteral("cMunFG"), QStringLiteral("Código do Município FG"),
                            cfewConteudoInvalido);
        campoTexto("U07", "cListServ", 5, 5, 0, iss.cListServ, "Lista Prestação de Serviços");
        // The look-up in the service list depends on an option. A blank code is passed over
        // because the field is optional and ItemListaServicosValido would refuse it.
        if (Opcoes.ValidarListaServicos && !iss.cListServ.trimmed().isEmpty()
            && !ItemListaServicosValido(iss.cListServ))
            Gerador.wAlerta(QStringLiteral("U07"), QStringLiteral("cListServ"),
                            QStringLiteral("Lista Prestação de Serviços"), cfewConteudoInvalido);
        campoTexto("U08", "cServTribMun", 20, 20, 0, iss.cServTribMun, "Codigo de tributação pelo ISSQN do municipio");
        Gerador.wCampo(tcInt, QStringLiteral("U09"), QStringLiteral("cNatOp"), 2, 2, 1, iss.cNatOp,
                       QStringLiteral("Natureza da Operação de ISSQN"));
        // Required whenever the group is written, like the nature of the operation before it.
        campoTexto("U10", "indIncFisc", 1, 1, 1, IndIncentivoParaTexto(iss.indIncFisc),
                   "Indicador de Incentivo Fiscal do ISSQN");
        Gerador.wGrupo(QStringLiteral("/ISSQN"));
    }
}

// Chooses the group from the issuer's regime and the item's code. carregaXML picks the code to
// fill by Config.emit_cRegTrib while this reads CFe.Emit.cRegTrib, so both have to name the same
// regime, or the code read here is not the one that was filled.
void TCFeW::GerarDetICMS(const TCFe::TICMS &icms)
{
    const bool completo = !ApenasTagsAplicacao;
    // These small writers keep the IDs and limits of the shared fields in one place. The groups
    // below call them in the order the fields are to appear, origin first.
    const auto orig = [&] {
        campoTexto("N06", "Orig", 1, 1, 1, OrigemMercadoriaParaTexto(icms.orig), "Origem da mercadoria");
    };
    const auto cst = [&] {
        campoTexto("N07", "CST", 2, 2, 1, CSTIcmsParaTexto(icms.CST), "Código da situação tributária ");
    };
    const auto csosn = [&] {
        campoTexto("N10", "CSOSN", 3, 3, 1, CSOSNIcmsParaTexto(icms.CSOSN),
                   "Código de Situação da Operação – Simples Nacional");
    };
    // The rate is written in both forms and the amount in the complete one only. The rate is a
    // percentage here, such as 18.00, not a fraction as for PIS.
    const auto aliquota = [&] {
        campoMoeda(tcDe2, "N08", "pICMS", 3, 5, 1, icms.pICMS, "Alíquota do imposto");
        if (completo)
            campoMoeda(tcDe2, "N09", "vICMS", 3, 15, 1, icms.vICMS, "Valor do ICMS");
    };
    Gerador.wGrupo(QStringLiteral("ICMS"), QStringLiteral("N01"));
    if (CFe.Emit.cRegTrib == RTRegimeNormal) {
        // Situations that carry a rate; they share the ICMS00 group and differ just in the CST
        // inside it.
        static const QList<TfisCSTIcms> tributadas{cst00, cst20, cst90, cst01, cst12, cst13,
                                                   cst14, cst21, cst72, cst73, cst74};
        // Situations written without a rate, by origin and CST alone.
        static const QList<TfisCSTIcms> isentas{cst30, cst40, cst41, cst50, cst60, cst61};
        if (tributadas.contains(icms.CST)) {
            Gerador.wGrupo(QStringLiteral("ICMS00"));
            orig();
            cst();
            aliquota();
            Gerador.wGrupo(QStringLiteral("/ICMS00"));
        } else if (isentas.contains(icms.CST)) {
            Gerador.wGrupo(QStringLiteral("ICMS40"));
            orig();
            cst();
            Gerador.wGrupo(QStringLiteral("/ICMS40"));
        }
    } else {
        // Outside the normal regime the CSOSN decides. These codes carry no rate, so a pICMS set
        // on the item is not written for them.
        static const QList<TfisCSOSNIcms> semCredito{csosn102, csosn300, csosn400, csosn500};
        if (semCredito.contains(icms.CSOSN)) {
            Gerador.wGrupo(QStringLiteral("ICMSSN102"));
            orig();
            csosn();
            Gerador.wGrupo(QStringLiteral("/ICMSSN102"));
        } else if (icms.CSOSN == csosn900) {
            // Of the CSOSN codes handled here this one alone also takes the rate.
            Gerador.wGrupo(QStringLiteral("ICMSSN900"));
            orig();
            csosn();
            aliquota();
            Gerador.wGrupo(QStringLiteral("/ICMSSN900"));
        }
    }
    Gerador.wGrupo(QStringLiteral("/ICMS"));
}

// Writes PIS or COFINS for one item. The situation selects one of five inner groups, named from
// nome plus a suffix such as PISAliq or COFINSNT, and with it whether base and rate, quantity and
// value per unit, or the CST alone are given.
void TCFeW::GerarDetContribuicao(const Contribuicao &c, const QString &nome, const QString &letra,
                                 const char *tagAliquota, const char *descricaoAliquota, const char *tagValor,
                                 const char *descricaoValor, const char *descricaoOutr)
{
    const bool completo = !ApenasTagsAplicacao;
    const Currency zero;
    // Joins the letter and a two-digit number: Q and 7 give "Q07". It returns a temporary, so
    // constData() may be used only within the call it is passed to.
    const auto id = [&](int n) { return (letra + QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'))).toLatin1(); };
    const auto cstCampo = [&] {
        Gerador.wCampo(tcStr, QString::fromLatin1(id(7)), QStringLiteral("CST"), 2, 2, 1, c.codigo,
                       QStringLiteral("Código da situação tributária "));
    };
    const auto base = [&] {
        campoMoeda(tcDe2, id(8).constData(), "vBC", 3, 15, 1, c.vBC, "Valor da BC do ICMS");
        campoMoeda(tcDe4, id(9).constData(), tagAliquota, 5, 5, 1, c.aliquota, descricaoAliquota);
    };
    // The minimum length of the quantity differs by group: 1 in Qtde, 5 in Outr.
    const auto quantidade = [&](int min) {
        campoMoeda(tcDe4, id(11).constData(), "qBCProd", min, 16, 1, c.qBCProd, "BC da CIDE");
        campoMoeda(tcDe4, id(12).constData(), "vAliqProd", 5, 15, 1, c.vAliqProd, "Valor da alíquota (em reais)");
    };
    // Like the other tax amounts it is skipped in the till's own document, so callers need no test
    // of their own.
    const auto valorCampo = [&](int min) {
        if (completo)
            campoMoeda(tcDe2, id(10).constData(), tagValor, min, 15, 1, c.valor, descricaoValor);
    };
    Gerador.wGrupo(nome, QString::fromLatin1(id(1)));
    // The comparison uses the PIS names for COFINS as well, which works because both enumerations
    // number their situations alike.
    if (c.cst == pis01 || c.cst == pis02 || c.cst == pis05) {
        Gerador.wGrupo(nome + QStringLiteral("Aliq"), QString::fromLatin1(id(2)));
        cstCampo();
        base();
        valorCampo(1);
        Gerador.wGrupo(QLatin1Char('/') + nome + QStringLiteral("Aliq"));
    } else if (c.cst == pis03) {
        // Taxed by quantity: qBCProd and vAliqProd take the place of base and percentage.
        Gerador.wGrupo(nome + QStringLiteral("Qtde"), QString::fromLatin1(id(3)));
        cstCampo();
        quantidade(1);
        valorCampo(3);
        Gerador.wGrupo(QLatin1Char('/') + nome + QStringLiteral("Qtde"));
    } else if (c.cst >= pis04 && c.cst <= pis09) {
        // A range test that relies on the order of the enumeration. pis05 was already taken by the
        // first branch, so that branch has to stay ahead of this one.
        Gerador.wGrupo(nome + QStringLiteral("NT"), QString::fromLatin1(id(4)));
        cstCampo();
        Gerador.wGrupo(QLatin1Char('/') + nome + QStringLiteral("NT"));
    } else if (c.cst == pis49) {
        Gerador.wGrupo(nome + QStringLiteral("SN"), QString::fromLatin1(id(5)));
        cstCampo();
        Gerador.wGrupo(QLatin1Char('/') + nome + QStringLiteral("SN"));
    } else {
        // Takes the situations none of the branches above claimed, which may be taxed either by
        // value or by quantity.
        Gerador.wGrupo(nome + QStringLiteral("Outr"), QString::fromLatin1(id(6)));
        // Each sum stands for "at least one of the two is given": a base of 100 with a rate of 0
        // is enough to count as by value.
        const bool porValor = c.aliquota + c.vBC > zero;
        const bool porQuantidade = c.vAliqProd + c.qBCProd > zero;
        // Both ways at once raise an alert but do not stop the group: with a base of 100 and a
        // quantity of 2 the quantity fields are written and the base is dropped.
        if (porValor && porQuantidade)
            Gerador.wAlerta(QString::fromLatin1(id(6)), nome + QStringLiteral("Outr"), QString::fromUtf8(descricaoOutr),
                            QStringLiteral("As TAG <vBC> e <%1> não podem ser informadas em conjunto com as "
                                           "TAG <qBCProd> e <vAliqProd>")
                                .arg(QLatin1String(tagAliquota)));
        cstCampo();
        // Base and rate are also the choice when nothing was given, so an item with all zeros
        // still gets both fields.
        if (!porQuantidade)
            base();
        else
            quantidade(5);
        valorCampo(3);
        Gerador.wGrupo(QLatin1Char('/') + nome + QStringLiteral("Outr"));
    }
    Gerador.wGrupo(QLatin1Char('/') + nome);
}
