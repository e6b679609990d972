/*
 * Turns payment message objects into the integrator's request text and reply texts back into
 * fields. Each AsXMLString builds an EscritaVFPe, which writes the frame's opening in its
 * constructor, adds parameters in the order of the chained calls and closes everything in fim().
 * Each SetXML keeps the raw reply, clears the old fields, then reads the new ones through
 * LeituraVFPe and lets IntegradorResposta read the same text. Two of the replies may also come as
 * bare text, which is taken whole instead of being searched for tags.
 */
#include <sat/vfpe.h>

#include <sat/leitor.h>

#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>

namespace {

const QString vfpeComponente = QStringLiteral("VFP-e");

// The message's frame: envelope, the constructor with the access key, the parameters, the closings.
class EscritaVFPe {
public:
    EscritaVFPe(const TMensagemVFPe &m, const QString &metodo) : m_metodo(m_gerador), m_parametro(m_gerador)
    {
        // The writer's options are set before the first tag is written, so they hold for the whole
        // message.
        m_gerador.Opcoes.IdentarXML = false;
        // The Parametros group is opened by hand below and closed in fim(), because the
        // constructor element has to stand between the method's opening and the parameters.
        m_metodo.AdicionarParametros = false;
        m_metodo.GerarMetodo(m.Identificador, vfpeComponente, metodo);
        Integrador::TConstrutor(m_gerador).GerarConstructor(QStringLiteral("chaveAcessoValidador"), m.ChaveAcessoValidador);
        m_gerador.wGrupo(QStringLiteral("Parametros"));
    }
    EscritaVFPe &texto(const QString &nome, const QString &valor)
    {
        m_parametro.GerarParametro(nome, valor, true, tcStr);
        return *this;
    }
    EscritaVFPe &inteiro(const QString &nome, int valor)
    {
        m_parametro.GerarParametro(nome, valor, true, tcInt);
        return *this;
    }
    EscritaVFPe &valor(const QString &nome, double v)
    {
        m_parametro.GerarParametro(nome, v, true, tcDe2);
        return *this;
    }
    EscritaVFPe &logico(const QString &nome, bool v)
    {
        m_parametro.GerarParametro(nome, v, true, tcBoolStr);
        return *this;
    }
    // Must be the last call, and made once: it closes Parametros before the method that encloses
    // it, and a second call would write both closings again. The text is returned by value, so it
    // outlives the temporary writer used in the callers' chains.
    QString fim()
    {
        m_gerador.wGrupo(QStringLiteral("/Parametros"));
        m_metodo.FinalizarMetodo();
        return m_gerador.ArquivoFormatoXML;
    }

private:
    // Declared before the two helpers because they are constructed with a reference to it, and
    // members are built in declaration order.
    TGerador m_gerador;
    Integrador::TMetodo m_metodo;
    Integrador::TParametro m_parametro;
};

// Fields are read by name anywhere in the reply, without case.
class LeituraVFPe {
public:
    // Both the file and the current group are set to the whole text, so a lookup is not confined
    // to one section of the reply.
    explicit LeituraVFPe(const QString &texto) { m_leitor.Arquivo = texto; m_leitor.Grupo = texto; }
    QString texto(const QString &tag) { return m_leitor.rCampo(tcStr, tag).toString(); }
    int inteiro(const QString &tag) { return m_leitor.rCampo(tcInt, tag).toInt(); }
    double valor(const QString &tag) { return m_leitor.rCampo(tcDe2, tag).toDouble(); }

private:
    TLeitor m_leitor;
};

// "10,5" and "100": the shortest decimal form with a comma and no thousands separator.
QString vfpeValorCurto(double v)
{
    // QString::number ignores the system locale and writes a point, which is swapped for a comma
    // only at the end. 10.5 becomes "10.5000000000", then "10.5", then "10,5"; 100 becomes
    // "100.0000000000", loses its zeros down to "100." and then the point. Ten decimals also hide
    // binary noise: 0.1 + 0.2 gives "0,3".
    QString s = QString::number(v, 'f', 10);
    // Zeros are cut only when there is a decimal part; otherwise the zeros of a whole number such
    // as "100" would go too.
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    return s.replace(QLatin1Char('.'), QLatin1Char(','));
}

// Looks for the words anywhere in the text, not for tags. An empty reply contains neither, so it
// counts as bare text.
bool vfpeSemRetornoNemIntegrador(const QString &texto)
{
    return !texto.contains(QLatin1String("retorno"), Qt::CaseInsensitive)
           && !texto.contains(QLatin1String("Integrador"), Qt::CaseInsensitive);
}

} // namespace

// Resets field by field because some settings must survive. ChaveAcessoValidadorTeste is among
// them, so the choice of number format in AsXMLString still works after a Clear or a
// SetAsXMLString.
void TEnviarPagamento::Clear()
{
    Identificador = 0;
    ChaveAcessoValidador.clear();
    ChaveRequisicao.clear();
    Estabelecimento.clear();
    SerialPOS.clear();
    CNPJ.clear();
    IcmsBase = 0;
    ValorTotalVenda = 0;
}

QString TEnviarPagamento::AsXMLString() const
{
    // A named writer is used here, unlike in the other messages, because the total's form is
    // chosen in the middle of the parameter sequence.
    EscritaVFPe e(*this, QStringLiteral("EnviarPagamento"));
    e.texto(QStringLiteral("ChaveRequisicao"), ChaveRequisicao)
        .texto(QStringLiteral("Estabelecimento"), Estabelecimento)
        .texto(QStringLiteral("SerialPos"), SerialPOS)
        .texto(QStringLiteral("Cnpj"), CNPJ)
        .valor(QStringLiteral("IcmsBase"), IcmsBase);
    // The emptiness test keeps two unset keys from matching and selecting the short form. Only the
    // total changes form; IcmsBase is written through valor() in both cases.
    if (!ChaveAcessoValidadorTeste.isEmpty() && ChaveAcessoValidador == ChaveAcessoValidadorTeste)
        e.texto(QStringLiteral("ValorTotalVenda"), vfpeValorCurto(ValorTotalVenda));
    else
        e.valor(QStringLiteral("ValorTotalVenda"), ValorTotalVenda);
    return e.logico(QStringLiteral("HabilitarMultiplosPagamentos"), HabilitarMultiplosPagamentos)
        .logico(QStringLiteral("HabilitarControleAntiFraude"), HabilitarControleAntiFraude)
        .texto(QStringLiteral("CodigoMoeda"), CodigoMoeda)
        .logico(QStringLiteral("EmitirCupomNFCE"), EmitirCupomNFCE)
        .texto(QStringLiteral("OrigemPagamento"), OrigemPagamento)
        .fim();
}

void TEnviarPagamento::SetAsXMLString(const QString &texto)
{
    Clear();
    LeituraVFPe l(texto);
    bool ok = false;
    const QString id = l.texto(QStringLiteral("identificador")).trimmed();
    // Read as text and converted here so that a bad number can be told from a real 0: "12a" or a
    // missing tag throws, while " 12 " is trimmed and accepted. The object has already been
    // cleared when the exception leaves, so its former values are gone.
    Identificador = id.toInt(&ok);
    if (!ok)
        throw PdvError(QStringLiteral("'%1' is not a valid integer value").arg(id));
    ChaveAcessoValidador = l.texto(QStringLiteral("chaveAcessoValidador"));
    ChaveRequisicao = l.texto(QStringLiteral("chaveRequisicao"));
    Estabelecimento = l.texto(QStringLiteral("Estabelecimento"));
    CNPJ = l.texto(QStringLiteral("CNPJ"));
    SerialPOS = l.texto(QStringLiteral("SerialPOS"));
    IcmsBase = l.valor(QStringLiteral("IcmsBase"));
    ValorTotalVenda = l.valor(QStringLiteral("ValorTotalVenda"));
}

void TVerificarStatusValidador::Clear()
{
    Identificador = 0;
    ChaveAcessoValidador.clear();
    IDFila = 0;
    CNPJ.clear();
}

QString TVerificarStatusValidador::AsXMLString() const
{
    return EscritaVFPe(*this, QStringLiteral("VerificarStatusValidador"))
        .inteiro(QStringLiteral("idFila"), IDFila)
        .texto(QStringLiteral("cnpj"), CNPJ)
        .fim();
}

// Assigning a fresh object also resets the session and access key inherited from TMensagemVFPe,
// and covers fields added later.
void TRespostaFiscal::Clear()
{
    *this = TRespostaFiscal();
}

QString TRespostaFiscal::AsXMLString() const
{
    return EscritaVFPe(*this, QStringLiteral("RespostaFiscal"))
        .inteiro(QStringLiteral("idFila"), IDFila)
        .texto(QStringLiteral("ChaveAcesso"), ChaveAcesso)
        .texto(QStringLiteral("Nsu"), Nsu)
        .texto(QStringLiteral("NumerodeAprovacao"), NumerodeAprovacao)
        .texto(QStringLiteral("Bandeira"), Bandeira)
        .texto(QStringLiteral("Adquirente"), Adquirente)
        .texto(QStringLiteral("CNPJ"), CNPJ)
        .texto(QStringLiteral("ImpressaoFiscal"), ImpressaoFiscal)
        .texto(QStringLiteral("NumeroDocumento"), NumeroDocumento)
        .fim();
}

void TStatusPagamento::Clear()
{
    *this = TStatusPagamento();
}

QString TStatusPagamento::AsXMLString() const
{
    // The method name sent differs from the class name, so renaming the class must not carry over
    // to this string.
    return EscritaVFPe(*this, QStringLiteral("EnviarStatusPagamento"))
        .texto(QStringLiteral("CodigoAutorizacao"), CodigoAutorizacao)
        .texto(QStringLiteral("Bin"), Bin)
        .texto(QStringLiteral("DonoCartao"), DonoCartao)
        .texto(QStringLiteral("DataExpiracao"), DataExpiracao)
        .texto(QStringLiteral("InstituicaoFinanceira"), InstituicaoFinanceira)
        .inteiro(QStringLiteral("Parcelas"), Parcelas)
        .texto(QStringLiteral("CodigoPagamento"), CodigoPagamento)
        .valor(QStringLiteral("ValorPagamento"), ValorPagamento)
        .inteiro(QStringLiteral("idFila"), IDFila)
        .texto(QStringLiteral("Tipo"), Tipo)
        .inteiro(QStringLiteral("UltimosQuatroDigitos"), UltimosQuatroDigitos)
        .fim();
}

// Leaves m_xml alone, so XML() goes on returning the last reply after a Clear. SetXML relies on
// this, since it stores the text before clearing.
void TRespostaPagamento::Clear()
{
    IntegradorResposta.Clear();
    IDPagamento = 0;
    Mensagem.clear();
    StatusPagamento.clear();
    Retorno.clear();
}

void TRespostaPagamento::SetXML(const QString &texto)
{
    m_xml = texto;
    Clear();
    LeituraVFPe l(texto);
    IDPagamento = l.inteiro(QStringLiteral("IDPagamento"));
    Mensagem = l.texto(QStringLiteral("Mensagem"));
    StatusPagamento = l.texto(QStringLiteral("StatusPagamento"));
    Retorno = l.texto(QStringLiteral("retorno"));
    IntegradorResposta.LerResposta(texto);
}

void TRespostaVerificarStatusValidador::Clear()
{
    IntegradorResposta.Clear();
    CodigoAutorizacao.clear();
    Bin.clear();
    DonoCartao.clear();
    DataExpiracao.clear();
    InstituicaoFinanceira.clear();
    Parcelas = UltimosQuatroDigitos = IDFila = 0;
    CodigoPagamento.clear();
    ValorPagamento = 0;
    Tipo.clear();
    Retorno.clear();
}

void TRespostaVerificarStatusValidador::SetXML(const QString &texto)
{
    m_xml = texto;
    Clear();
    LeituraVFPe l(texto);
    CodigoAutorizacao = l.texto(QStringLiteral("CodigoAutorizacao"));
    Bin = l.texto(QStringLiteral("Bin"));
    DonoCartao = l.texto(QStringLiteral("DonoCartao"));
    DataExpiracao = l.texto(QStringLiteral("DataExpiracao"));
    InstituicaoFinanceira = l.texto(QStringLiteral("InstituicaoFinanceira"));
    Parcelas = l.inteiro(QStringLiteral("Parcelas"));
    // Held as a number, so the digits "0042" come back as 42.
    UltimosQuatroDigitos = l.inteiro(QStringLiteral("UltimosQuatroDigitos"));
    CodigoPagamento = l.texto(QStringLiteral("CodigoPagamento"));
    ValorPagamento = l.valor(QStringLiteral("ValorPagamento"));
    IDFila = l.inteiro(QStringLiteral("idFila"));
    Tipo = l.texto(QStringLiteral("Tipo"));
    Retorno = l.texto(QStringLiteral("retorno"));
    IntegradorResposta.LerResposta(texto);
}

void TRetornoRespostaFiscal::Clear()
{
    IntegradorResposta.Clear();
    IdRespostaFiscal.clear();
}

void TRetornoRespostaFiscal::SetXML(const QString &texto)
{
    m_xml = texto;
    Clear();
    // The fields were cleared first, so on this path IntegradorResposta stays blank instead of
    // showing an earlier reply's data.
    if (vfpeSemRetornoNemIntegrador(texto)) {
        IdRespostaFiscal = texto;
        return;
    }
    IdRespostaFiscal = LeituraVFPe(texto).texto(QStringLiteral("retorno"));
    IntegradorResposta.LerResposta(texto);
}

void TRespostaStatusPagamento::Clear()
{
    IntegradorResposta.Clear();
    Retorno.clear();
}

void TRespostaStatusPagamento::SetXML(const QString &texto)
{
    m_xml = texto;
    Clear();
    // Same split as in TRetornoRespostaFiscal: a plain text such as "OK" lands in Retorno whole,
    // and IntegradorResposta is not read.
    if (vfpeSemRetornoNemIntegrador(texto)) {
        Retorno = texto;
        return;
    }
    Retorno = LeituraVFPe(texto).texto(QStringLiteral("retorno"));
    IntegradorResposta.LerResposta(texto);
}
