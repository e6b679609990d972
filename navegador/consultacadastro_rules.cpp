/*
 * Holds the knowledge about each registry page: its address, the scripts that fill its search
 * form, the page to follow and how to read the result. SintegraRules is chosen by state and works
 * on strings only, so the browser screen runs the scripts and passes back addresses and page
 * source. The usual path is url, scriptsBusca, scriptsAposCarga after each load, enderecoSeguinte,
 * then avalia on the source. The federal proof has its own pair, UrlComprovante and LeComprovante.
 * Hosts pass through HostConsultaCadastro, so an installation can replace them, while paths,
 * element names and text markers are fixed here and must match the pages exactly.
 */
#include <navegador/consultacadastro_rules.h>

#include <cloud/zeltonuvemapi.h>
#include <core/textutils.h>

#include <QtCore/QHash>

namespace {

// One state's search page, split so that the host can be replaced without touching scheme or path.
struct PaginaEstado {
    const char *host; // the installation's default; setting SINTEGRA_HOST_<UF>
    bool https;
    // Joined directly to the host, so it is either empty, as for MG and TO, or starts with a
    // slash.
    const char *caminho;
};

// The pages the states publish; every host can be set per installation.
const QHash<QString, PaginaEstado> &paginasSintegra()
{
    // Built once, at the first call, and constant afterwards, so the iterators that url and
    // hostPadrao take from it stay valid.
    static const QHash<QString, PaginaEstado> p = {
        {QStringLiteral("AC"), {"sefaznet.ac.gov.br", false, "/sefazonline/servlet/hpfsincon"}},
        {QStringLiteral("AL"), {"sintegra.sefaz.al.gov.br", false, "/asp/sintegra/sintegra.asp?estado=AL"}},
        {QStringLiteral("AP"), {"www.sefaz.ap.gov.br", false, "/sate/seg/SEGf_AcessarFuncao.jsp?cdFuncao=CAD_011"}},
        {QStringLiteral("AM"), {"online.sefaz.am.gov.br", false, "/sintegra/sintegra0.asp"}},
        {QStringLiteral("BA"),
         {"nfe.sefaz.ba.gov.br", false, "/servicos/nfenc/Modulos/Geral/NFENC_consulta_cadastro_ccc.aspx"}},
        {QStringLiteral("CE"), {"consultapublica.sefaz.ce.gov.br", true, "/internet/Sintegra/Sintegra.Asp?estado=CE"}},
        {QStringLiteral("DF"), {"www.sintegra.gov.br", false, "/"}},
        {QStringLiteral("ES"), {"www.sintegra.es.gov.br", false, "/"}},
        {QStringLiteral("GO"), {"appasp.sefaz.go.gov.br", false, "/Sintegra/Consulta/default.asp?"}},
        {QStringLiteral("MA"),
         {"sistemas1.sefaz.ma.gov.br", true, "/sintegra/jsp/consultaSintegra/consultaSintegraFiltro.jsf"}},
        {QStringLiteral("MT"),
         {"www.sefaz.mt.gov.br", true, "/cadastro/emissaocartao/emissaocartaocontribuinteacessodireto"}},
        {QStringLiteral("MS"), {"www1.sefaz.ms.gov.br", false, "/Cadastro/sintegra/cadastromsCCI.asp"}},
        {QStringLiteral("MG"), {"www.sintegra.fazenda.mg.gov.br", false, ""}},
        {QStringLiteral("PA"), {"app.sefa.pa.gov.br", false, "/Sintegra/"}},
        {QStringLiteral("PB"), {"www4.sefaz.pb.gov.br", true, "/sintegra/SINf_ConsultaSintegra.jsp"}},
        {QStringLiteral("PR"), {"www.sintegra.fazenda.pr.gov.br", false, "/sintegra/"}},
        {QStringLiteral("PE"),
         {"efisco.sefaz.pe.gov.br", true, "/sfi_trb_gcc/PRConsultarExtratoCadastroContribuinteSINTEGRA"}},
        {QStringLiteral("PI"), {"dfe-portal.svrs.rs.gov.br", true, "/NFE/CCC"}},
        {QStringLiteral("RJ"), {"www4.fazenda.rj.gov.br", false, "/sincad-web/index.jsf"}},
        {QStringLiteral("RN"), {"uvt.set.rn.gov.br", false, "/uvt/consultacontribuinte.aspx"}},
        {QStringLiteral("RS"), {"www.sefaz.rs.gov.br", true, "/consultas/contribuinte"}},
        {QStringLiteral("RO"), {"www.sefin.ro.gov.br", false, "/sint_consul.asp"}},
        {QStringLiteral("RR"), {"portal.sefaz.rr.gov.br", true, "/siate/servlet/wp_siate_consultasintegra"}},
        {QStringLiteral("SC"), {"sistemas3.sef.sc.gov.br", false, "/sintegra/consulta_empresa_pesquisa.aspx"}},
        {QStringLiteral("SP"),
         {"www.cadesp.fazenda.sp.gov.br", true, "/Pages/Cadastro/Consultas/ConsultaPublica/ConsultaPublica.aspx"}},
        {QStringLiteral("SE"), {"security.sefaz.se.gov.br", true, "/SIC/sintegra/index.jsp"}},
        {QStringLiteral("TO"), {"sintegra.sefaz.to.gov.br", false, ""}},
    };
    return p;
}

// Gives the built-in host for a setting key, or an empty string for a key it doesn't know. The
// named keys are tested first because they have no entry of their own in the state table.
QString hostPadrao(const QString &chave)
{
    if (chave == QLatin1String("RECEITA_HOST"))
        return QStringLiteral("servicos.receita.fazenda.gov.br");
    if (chave == QLatin1String("SINTEGRA_HOST_SUFRAMA"))
        return QStringLiteral("www.suframa.gov.br");
    if (chave == QLatin1String("SINTEGRA_HOST_RJ_COMPROVANTE"))
        return QStringLiteral("www4.fazenda.rj.gov.br");
    // Dropping the 14 characters of the prefix leaves the state: "SINTEGRA_HOST_CE" looks up "CE".
    const auto it = paginasSintegra().constFind(chave.mid(QStringLiteral("SINTEGRA_HOST_").size()));
    return it == paginasSintegra().constEnd() ? QString() : QString::fromLatin1(it->host);
}

// Makes a quoted JavaScript literal out of any text that goes into a script, so that a quote or
// backslash in it can't end the literal early.
QString js(const QString &texto)
{
    QString r = texto;
    // Backslashes must be doubled first. In the other order the backslash added before a quote
    // would itself be doubled, and the quote would close the literal: a'b has to become 'a\'b'.
    r.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + r + QLatin1Char('\'');
}

// Addresses a form field by form index and name: campo(0, "cnpj") gives
// document.forms[0].elements['cnpj'].
QString campo(int form, const QString &nome)
{
    // The name goes in last, so a percent sign inside it is not taken for another placeholder.
    return QStringLiteral("document.forms[%1].elements[%2]").arg(form).arg(js(nome));
}
QString elemento(const QString &id)
{
    return QStringLiteral("document.getElementById(%1)").arg(js(id));
}
// Takes the first element of that name; the page may have several.
QString nomeado(const QString &nome)
{
    return QStringLiteral("document.getElementsByName(%1)[0]").arg(js(nome));
}
QString valor(const QString &alvo, const QString &v)
{
    return alvo + QStringLiteral(".value = ") + js(v);
}
QString foco(const QString &alvo)
{
    return alvo + QStringLiteral(".focus()");
}
QString clique(const QString &alvo)
{
    return alvo + QStringLiteral(".click()");
}

// Reads n characters from `inicio` (0-based) and keeps the digits.
QString digitosEm(const QString &fonte, qsizetype inicio, qsizetype n)
{
    // Markers near the top of the source can give a negative start, as PI and AL count backwards.
    // mid() would then shorten the piece by the missing characters: mid(-5, 20) yields 15, while
    // the clamped start still yields 20.
    if (inicio < 0)
        inicio = 0;
    return SomenteNumeros(fonte.mid(inicio, n)).trimmed();
}

} // namespace

// The built-in host is only the default handed to the installation's settings; trimming keeps
// blanks typed around a configured host out of the address.
QString HostConsultaCadastro(const QString &chave)
{
    return configuracaoInstalacao(chave, hostPadrao(chave)).trimmed();
}

// Puts the source on a single line. The breaks are removed, not replaced by spaces, so text on
// both sides of one is joined, and ordinary spaces stay: "A", tab, "&amp;", line break, "B"
// becomes "A&B". Of the HTML entities, just the ampersand is decoded.
QString LimpaCodigoFonte(const QString &texto)
{
    QString r = texto;
    r.remove(QLatin1Char('\t')).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    return r.replace(QLatin1String("&amp;"), QLatin1String("&"));
}

// Returns the text between the marker's first occurrence and the next tag. A missing marker gives
// an empty string, the same result as an empty field on the page.
QString LeCampoComprovante(const QString &fonte, const QString &marcador)
{
    const qsizetype p = fonte.indexOf(marcador);
    if (p < 0)
        return QString();
    // The window limits the value to 100 characters: "CENTRO</b>..." gives "CENTRO", and with no
    // tag inside the window all of it is returned.
    const QString trecho = fonte.mid(p + marcador.size(), 100);
    const qsizetype fim = trecho.indexOf(QLatin1Char('<'));
    return fim < 0 ? trecho : trecho.left(fim);
}

// Splits the proof into its fields. The company name label decides whether the page is the proof
// at all; without it the result comes back with the flag off and no field read.
DadosComprovante LeComprovante(const QString &fonte)
{
    DadosComprovante d;
    d.comprovante = fonte.contains(QLatin1String("NOME EMPRESARIAL"));
    if (!d.comprovante)
        return d;
    // The markup between a label and its value is part of the marker. A short label such as "UF"
    // therefore matches only where a value follows, not wherever these letters occur. The markup
    // has to agree to the character: if the page changes it, the fields come back empty although
    // the proof is still recognised.
    const QString fim = QStringLiteral("</font><br><font face=\"Arial\" style=\"font-size: 8pt\"><b>");
    const auto le = [&](const char *rotulo) { return LeCampoComprovante(fonte, QString::fromUtf8(rotulo) + fim); };
    d.RazaoSocial = le("NOME EMPRESARIAL");
    d.NomeFantasia = le("TÍTULO DO ESTABELECIMENTO (NOME DE FANTASIA)");
    d.Endereco = le("LOGRADOURO");
    // Only digits are kept, so "120 A" becomes "120" and "S/N" becomes empty.
    d.Numero = SomenteNumeros(le("NÚMERO"));
    d.Bairro = le("BAIRRO/DISTRITO");
    d.Complemento = le("COMPLEMENTO");
    d.Cep = SomenteNumeros(le("CEP"));
    d.NomeMunicipio = le("MUNICÍPIO");
    d.UF = le("UF");
    d.Abertura = le("DATA DE ABERTURA");
    return d;
}

// The number is appended as given, with no mask or encoding applied here.
QString UrlComprovante(const QString &cnpj)
{
    return QStringLiteral("http://") + HostConsultaCadastro(QStringLiteral("RECEITA_HOST"))
           + QStringLiteral("/Servicos/cnpjreva/Cnpjreva_Solicitacao.asp?cnpj=") + cnpj;
}

// The state is normalised once, " sp " becoming "SP", because the other methods compare it with
// capital letters. The number is kept both as received and masked, since some forms are filled
// with one and some with the other.
SintegraRules::SintegraRules(const QString &uf, const QString &cnpj)
    : m_uf(uf.trimmed().toUpper()), m_cnpj(cnpj), m_formatado(MascaraCPFCNPJ(cnpj, QStringLiteral("CNPJ")))
{
}

// A state that isn't in the table gets the SUFRAMA page instead of an error.
QString SintegraRules::url() const
{
    const auto it = paginasSintegra().constFind(m_uf);
    if (it == paginasSintegra().constEnd())
        return QStringLiteral("http://") + HostConsultaCadastro(QStringLiteral("SINTEGRA_HOST_SUFRAMA"))
               + QStringLiteral("/sintegra");
    return QLatin1String(it->https ? "https://" : "http://")
           + HostConsultaCadastro(QStringLiteral("SINTEGRA_HOST_") + m_uf) + QString::fromLatin1(it->caminho);
}

// Returns the steps that fill the state's search form, to be run in list order, each as a script
// of its own; "wait:" entries are pauses in milliseconds. Many lists end by focusing the field
// that the operator has to complete. RJ is not here, because its form is filled from
// scriptsAposCarga.
QStringList SintegraRules::scriptsBusca() const
{
    const QString &d = m_cnpj;
    const QString &f = m_formatado;
    const QString &u = m_uf;
    if (u == QLatin1String("RS"))
        return {valor(elemento(QStringLiteral("form1:cpfCnpj")), f), valor(campo(0, QStringLiteral("CodInscrCnpj")), f),
                foco(campo(0, QStringLiteral("CodInscrCnpj")))};
    if (u == QLatin1String("MS"))
        return {valor(campo(0, QStringLiteral("cnpj")), d), foco(campo(0, QStringLiteral("captcha")))};
    if (u == QLatin1String("AL"))
        return {QStringLiteral("document.forms[0].submit()")};
    if (u == QLatin1String("AM"))
        return {valor(campo(0, QStringLiteral("cgc")), d)};
    if (u == QLatin1String("CE"))
        return {valor(campo(0, QStringLiteral("txtValor")), d),
                foco(elemento(QStringLiteral("recaptcha-anchor-label")))};
    if (u == QLatin1String("ES"))
        return {valor(campo(0, QStringLiteral("num_cnpj")), d), clique(nomeado(QStringLiteral("botao")))};
    if (u == QLatin1String("MT"))
        return {valor(campo(0, QStringLiteral("codigoTipoDocumento")), QStringLiteral("2")),
                valor(campo(0, QStringLiteral("numrDoct")), d), foco(campo(0, QStringLiteral("captchaDigitado")))};
    if (u == QLatin1String("PA"))
        return {valor(campo(0, QStringLiteral("CNPJ")), d), foco(campo(0, QStringLiteral("CODIGO")))};
    if (u == QLatin1String("PB"))
        return {valor(elemento(QStringLiteral("nrDocumento")), d)};
    if (u == QLatin1String("PI"))
        return {valor(campo(1, QStringLiteral("maskCpfCnpj")), d), foco(campo(1, QStringLiteral("input")))};
    if (u == QLatin1String("SE"))
        return {valor(campo(0, QStringLiteral("cdCnpj")), d), foco(campo(0, QStringLiteral("dsImagem")))};
    if (u == QLatin1String("TO"))
        return {valor(campo(0, QStringLiteral("vCNPJ")), d), foco(campo(0, QStringLiteral("vCNPJ")))};
    if (u == QLatin1String("RO"))
        return {valor(campo(0, QStringLiteral("tipoDevedor")), QStringLiteral("3")),
                valor(campo(0, QStringLiteral("NuDevedor")), d)};
    if (u == QLatin1String("RR"))
        return {valor(campo(0, QStringLiteral("vDMNTIPODOCUMENTOCONTRIBUINTE")), QStringLiteral("3")),
                foco(campo(0, QStringLiteral("vDOCUMENTO"))), valor(campo(0, QStringLiteral("vDOCUMENTO")), f),
                foco(campo(0, QStringLiteral("cfield")))};
    if (u == QLatin1String("RN"))
        return {foco(campo(0, QStringLiteral("identificacao")))};
    if (u == QLatin1String("PE"))
        return {QStringLiteral("window.scrollTo(0, document.body.scrollHeight)")};
    if (u == QLatin1String("MG"))
        return {valor(campo(1, QStringLiteral("identificadorCmbOpcao")), QStringLiteral("2")),
                QStringLiteral("configuraIdentificacao()"), valor(campo(1, QStringLiteral("filtro")), f),
                foco(campo(1, QStringLiteral("recaptcha_response_field")))};
    if (u == QLatin1String("MA"))
        return {clique(elemento(QStringLiteral("form1:tipoEmissao:1"))), QStringLiteral("wait:1000"),
                valor(elemento(QStringLiteral("form1:cpfCnpj")), d), QStringLiteral("wait:1000"),
                foco(nomeado(QStringLiteral("form1:j_id23")))};
    if (u == QLatin1String("SC"))
        return {valor(elemento(QStringLiteral("Body_Main_Main_sepBusca_idnContribuinte_MaskedField")), d)};
    if (u == QLatin1String("PR"))
        return {valor(campo(0, QStringLiteral("Sintegra1Cnpj")), d),
                foco(campo(0, QStringLiteral("Sintegra1CodImage")))};
    if (u == QLatin1String("SP")) {
        const QString lista = QStringLiteral(
            "ctl00$conteudoPaginaPlaceHolder$filtroTabContainer$filtroEmitirCertidaoTabPanel$tipoFiltroDropDownList");
        // The postback submits the page's form, so it is put off with a zero timeout: the script
        // that the caller waits for can finish before the page starts to go away. The box for the
        // number is filled by scriptsAposCarga once the page is back.
        return {campo(0, lista) + QStringLiteral(".value = 1"),
                QStringLiteral("setTimeout(function() { __doPostBack(%1, ''); }, 0)").arg(js(lista))};
    }
    if (u == QLatin1String("BA"))
        return {valor(campo(0, QStringLiteral("txtCNPJ")), d), QStringLiteral("document.forms[0].submit()")};
    if (u == QLatin1String("GO"))
        return {QStringLiteral("document.forms['formConsultaCadastro'].target = '_self'"),
                clique(elemento(QStringLiteral("rTipoDocCNPJ"))),
                foco(elemento(QStringLiteral("tCNPJ"))),
                valor(elemento(QStringLiteral("tCNPJ")), d),
                foco(nomeado(QStringLiteral("btCGC"))),
                clique(nomeado(QStringLiteral("btCGC")))};
    if (u == QLatin1String("AC"))
        return {valor(elemento(QStringLiteral("vNUMDOC")), f), foco(elemento(QStringLiteral("_cfield")))};
    // Reached by AP, DF, RJ and states outside the table: no script runs and the form is left as
    // loaded.
    return {};
}

// Milliseconds to pause before a fresh source is judged; 0 means no pause.
int SintegraRules::pausaResultado() const
{
    if (m_uf == QLatin1String("RN"))
        return 1000;
    if (m_uf == QLatin1String("PE"))
        return 500;
    return 0;
}

// Unlike scriptsBusca, these steps are asked for after every finished load, so they also reach
// pages that a submit or postback brings back.
QStringList SintegraRules::scriptsAposCarga(const QString &endereco) const
{
    // The load's end is the whole page's here, so the RJ search page is filled whenever it is shown.
    if (m_uf == QLatin1String("RJ") && endereco == url())
        return {valor(elemento(QStringLiteral("formulario:txtCNPJ")), m_formatado), QStringLiteral("wait:1000"),
                foco(campo(0, QStringLiteral("recaptcha_response_field")))};
    // SP doesn't test the address: the number is written after each load, including the one that
    // follows the postback from scriptsBusca.
    if (m_uf == QLatin1String("SP")) {
        const QString caixa = campo(
            0,
            QStringLiteral(
                "ctl00$conteudoPaginaPlaceHolder$filtroTabContainer$filtroEmitirCertidaoTabPanel$valorFiltroTextBox"));
        return {valor(caixa, m_cnpj), foco(caixa), foco(caixa)};
    }
    return {};
}

// Names the page to open next, or returns an empty string to stay. It is asked twice: after a load
// with an empty source, which is enough for RJ, and again with the source, which PA needs to find
// its link.
QString SintegraRules::enderecoSeguinte(const QString &endereco, const QString &fonte) const
{
    if (m_uf == QLatin1String("RJ")) {
        // This host has its own setting, so changing the one for RJ's search page leaves this
        // comparison as it is. The address must match exactly, scheme included.
        const QString host =
            QStringLiteral("http://") + HostConsultaCadastro(QStringLiteral("SINTEGRA_HOST_RJ_COMPROVANTE"));
        if (endereco == host + QStringLiteral("/projetoCISC/EmissaoComprovante"))
            return host + QStringLiteral("/projetoCISC/comprovante_insc.jsp?pagina=0");
    }
    if (m_uf == QLatin1String("PA")) {
        const QString site = QStringLiteral("https://") + HostConsultaCadastro(QStringLiteral("SINTEGRA_HOST_PA"));
        const QString marca = QStringLiteral("/Sintegra/detalharEstabelecimento.do?id=");
        if (endereco == site + QStringLiteral("/sintegra/")) {
            const qsizetype p = fonte.indexOf(marca);
            // With the empty source of the first call the link isn't found, and PA stays on the
            // list page.
            if (p >= 0) {
                const qsizetype inicio = p + marca.size() + 1;
                const qsizetype fim = fonte.indexOf(QLatin1Char('"'), inicio);
                if (fim > inicio)
                    return site + marca + fonte.mid(inicio, fim - inicio);
            }
        }
    }
    return QString();
}

// Judges a result page by fixed pieces of text. The first part sets the two flags by state; the
// second cuts out the registration number, and only for a page that allows "Grava" and shows no
// cancellation. States without a branch, such as AP and DF, allow nothing.
ResultadoSintegra SintegraRules::avalia(const QString &fonte) const
{
    // The search respects case and accents, so "Habilitado" and "HABILITADO" are different
    // markers. The literals are UTF-8 and have to be converted as such for the accented ones to
    // match.
    const auto tem = [&fonte](const char *t) { return fonte.contains(QString::fromUtf8(t)); };
    const QString &u = m_uf;
    ResultadoSintegra r;
    // Per state: when "Grava" is on, and when the page shows a cancelled registration.
    if (u == QLatin1String("RS")) {
        // The negative wording contains the positive one, so it has to be excluded: a page with
        // "INATIVO" also contains "ATIVO", and the second test keeps that from turning "Grava" on.
        r.grava = (tem("HABILITADO") && !tem("NÃO HABILITADO")) || (tem("ATIVO") && !tem("INATIVO"));
        r.baixada = tem("NÃO HABILITADO") || tem("INATIVO");
    } else if (u == QLatin1String("MS")) {
        r.grava = tem("<p>Situação Cadastral</p>") && tem("<span>Habilitado</span>") && !tem("NÃO HABILITADO");
        r.baixada = tem("NÃO HABILITADO");
    } else if (u == QLatin1String("AL")) {
        r.grava = tem("CADASTRAL") && tem("Habilitado") && !tem("Não Habilitado");
        r.baixada = tem("Não Habilitado");
    } else if (u == QLatin1String("AM")) {
        r.grava = tem("INSCRIÇÃO:") && tem("Habilitado") && !tem("Não Habilitado");
        r.baixada = tem("Não Habilitado");
    } else if (u == QLatin1String("CE")) {
        r.grava = tem("ATIVO") && !tem("Não habilitado");
        r.baixada = tem("Não habilitado") || tem("BAIXADO A PEDIDO");
    } else if (u == QLatin1String("ES")) {
        // ES, PI and RO look for "NAO" without the tilde. The comparison is exact, so the spelling
        // must not be unified with the other states.
        r.grava = tem("HABILITADO") && !tem("NAO HABILITADO");
        r.baixada = tem("NAO HABILITADO");
    } else if (u == QLatin1String("MT")) {
        r.grava = tem("Lista de Inscrição Estadual") && (tem("Habilitado") || tem("Ativo"))
                  && !(tem("BAIXADA") && tem("Não habilitado"));
        r.baixada = tem("BAIXADA") || tem("Não habilitado");
    } else if (u == QLatin1String("PB")) {
        r.grava = tem("Inscrição Estadual:") && tem("Habilitado") && !tem("BAIXADA") && !tem("Não Habilitado");
        r.baixada = tem("BAIXADA") || tem("Não Habilitado");
    } else if (u == QLatin1String("PI")) {
        r.grava = tem("Verificar as Informações Detalhadas") && !tem("BAIXADA") && !tem("NAO HABILITADO");
        r.baixada = tem("BAIXADA") || tem("NAO HABILITADO");
    } else if (u == QLatin1String("SE")) {
        r.grava = tem("CGC:") && !tem("BAIXADA") && !tem("INABILITADO");
        r.baixada = tem("BAIXADA") || tem("INABILITADO");
    } else if (u == QLatin1String("TO")) {
        r.grava = tem("CNPJ/CPF:") && !tem("BAIXADA") && !tem("NÃO HABILITADO");
        r.baixada = tem("BAIXADA") || tem("NÃO HABILITADO");
    } else if (u == QLatin1String("RO")) {
        r.grava = tem("Inscrição Estadual:") && !tem("BAIXADA") && !tem("NAO HABILITADO");
        r.baixada = tem("BAIXADA") || tem("NAO HABILITADO");
    } else if (u == QLatin1String("RN")) {
        r.grava = tem("HABILITADO") && fonte.contains(m_cnpj);
        r.baixada = !r.grava && (tem("BAIXADO") || tem("INAPTA") || tem("NÃO HABILITADO"));
    } else if (u == QLatin1String("MG")) {
        r.grava = tem("Inscrição Estadual (IE):") && !tem("BAIXADA") && !tem("NÃO HABILITADO");
        r.baixada = tem("BAIXADA") || tem("NÃO HABILITADO");
    } else if (u == QLatin1String("RR")) {
        r.grava = tem("display: table") && !tem("BAIXADA") && !tem("Processo de Baixa");
        r.baixada = tem("BAIXADA") || tem("Processo de Baixa");
    } else if (u == QLatin1String("MA")) {
        r.grava = tem("Consulta SINTEGRA / ICMS por CPF/CNPJ") && !tem("BAIXADA") && !tem("Não Habilitado");
        r.baixada = tem("BAIXADA") || tem("Não Habilitado");
    } else if (u == QLatin1String("RJ")) {
        r.grava = tem("Habilitada") && !tem("IMPEDIDO");
        r.baixada = tem("IMPEDIDO");
    } else if (u == QLatin1String("SC")) {
        r.grava = tem("INSCRIÇÃO ESTADUAL") && tem("ATIVO");
        r.baixada = tem("BAIXA DEFERIDA");
    } else if (u == QLatin1String("PR")) {
        r.grava = tem("Inscrição Estadual:") && tem("HABILITADO");
        r.baixada = tem("BAIXADO");
    } else if (u == QLatin1String("SP")) {
        // The word is matched together with its cell markup, so "Ativo" elsewhere in the page
        // doesn't count.
        r.grava = tem("class=\"dadoDetalhe\">Ativo</td>");
        r.baixada = tem("Suspenso") || tem("class=\"dadoDetalhe\">Inativo</td>");
    } else if (u == QLatin1String("BA")) {
        r.grava = tem("Inscrição Estadual:") && tem("Habilitado") && !tem("Não Habilitado");
        r.baixada = tem("Não Habilitado");
    } else if (u == QLatin1String("PA")) {
        // The shortened "BAIXAD" covers both "BAIXADO" and "BAIXADA".
        r.grava = tem("Selecione o Contribuinte para") && tem("Habilitado") && !tem("BAIXAD") && !tem("Não Habilitado");
        r.baixada = tem("BAIXAD") || tem("Não Habilitado");
    } else if (u == QLatin1String("PE")) {
        // PE and GO have no cancellation marker, so their branches set only the "Grava" flag.
        r.grava = tem("chave_primaria");
    } else if (u == QLatin1String("GO")) {
        r.grava = tem("Inscrição Estadual - CCE :");
    }
    // In either case the registration stays empty, and the caller can tell the two apart by the
    // flags.
    if (r.baixada || !r.grava)
        return r;

    // Where the registration sits after its marker: k characters on, n long.
    struct Posicao {
        const char *marcador;
        int k, n;
    };
    // Each state with a branch above has an entry here, and a new state needs both. The distances
    // count characters of the page's markup, so they hold only while that markup keeps its length.
    static const QHash<QString, Posicao> posicoes = {
        {QStringLiteral("RS"), {"<b>Inscrição Estadual</b>", 90, 42}},
        {QStringLiteral("MS"), {"<p>Incrição Estadual</p>", 0, 30}},
        {QStringLiteral("AL"), {"<td>Habilitado</td>", -40, 20}},
        {QStringLiteral("AM"), {"cca=", 0, 9}},
        {QStringLiteral("CE"), {"Estadual:", 90, 18}},
        {QStringLiteral("ES"), {"Inscrição Estadual:", 38, 25}},
        {QStringLiteral("MT"), {"javascript:selecionar(", 15, 30}},
        {QStringLiteral("PA"), {"INSCRIÇÃO ESTADUAL", 410, 15}},
        {QStringLiteral("PB"), {"Inscrição Estadual:", 21, 20}},
        {QStringLiteral("PI"), {"td>HABILITADO</td>", 0, 30}},
        {QStringLiteral("SE"), {"CGC:", 262, 20}},
        {QStringLiteral("TO"), {"Inscrição Estadual:", 155, 20}},
        {QStringLiteral("RO"), {"Inscrição Estadual:", 50, 25}},
        {QStringLiteral("RR"), {"Inscrição Estadual:", 190, 20}},
        {QStringLiteral("RN"), {"<th>Inscrição Estadual</th>", 573, 20}},
        {QStringLiteral("PE"), {"Inscrição Estadual", 117, 15}},
        {QStringLiteral("MG"), {"Inscrição Estadual (IE):", 80, 37}},
        {QStringLiteral("MA"), {"j_id6:listaDados:0:j_id13", 70, 20}},
        {QStringLiteral("RJ"), {"formulario:tabelaIE:0:j_idt181", 59, 20}},
        {QStringLiteral("SC"), {"\"titulo_campo\">INSCRIÇÃO ESTADUAL", 51, 9}},
        {QStringLiteral("PR"), {"Inscrição Estadual:", 31, 15}},
        {QStringLiteral("SP"), {"IE:", 83, 25}},
        {QStringLiteral("BA"), {"Inscrição Estadual:", 130, 15}},
        {QStringLiteral("GO"), {"Inscrição Estadual - CCE :", 46, 12}},
    };
    const auto it = posicoes.constFind(u);
    // For a state with a branch but no position, "Grava" stays on and the number is empty.
    if (it == posicoes.constEnd())
        return r;
    // The conversion matters for the distance too: size() then counts an accented letter as one
    // character, not as two bytes.
    const QString marcador = QString::fromUtf8(it->marcador);
    // The first occurrence counts, so a marker must not appear earlier in the page with another
    // meaning.
    const qsizetype p = fonte.indexOf(marcador);
    if (p < 0) // a page without the marker gives no registration
        return r;
    // In PI the number stands before the marker, so the entry's k is not used. With the marker at
    // 300, the 30 characters from 280 to 309 are read; the last ten belong to the marker and hold
    // no digits.
    if (u == QLatin1String("PI"))
        r.inscricao = digitosEm(fonte, p - 20, it->n);
    else if (u == QLatin1String("MG"))
        r.inscricao = SomenteNumeros(
            CompletaEsquerda(fonte.mid(p + marcador.size() + it->k, it->n).trimmed(), 13, QStringLiteral("0")));
    else
        r.inscricao = digitosEm(fonte, p + marcador.size() + it->k, it->n);
    return r;
}
