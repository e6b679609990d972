// State names, model table and the settings part of the fiscal printer driver.
#include <platform/ecf/pdvecf.h>

// Names the printer's states and makes, passes the driver's life cycle on to its linked
// fiscal-tape recorder, and renders a Z reduction as INI text. The recorder hears of activation,
// deactivation and destruction only when one is linked. Both INI methods hand a
// TPdvECFDadosReducaoZ to the same formatter, so the running day and the last reduction share one
// layout. The figures come from the virtual readings that a concrete driver implements.
QString EstadoECFDescricao(TPdvECFEstado estado)
{
    switch (estado) {
    case TPdvECFEstado::estNaoInicializada: return QStringLiteral("Não Inicializada");
    case TPdvECFEstado::estDesconhecido: return QStringLiteral("Desconhecido");
    case TPdvECFEstado::estLivre: return QStringLiteral("Livre");
    case TPdvECFEstado::estVenda: return QStringLiteral("Venda");
    case TPdvECFEstado::estPagamento: return QStringLiteral("Pagamento");
    case TPdvECFEstado::estRelatorio: return QStringLiteral("Relatório");
    case TPdvECFEstado::estBloqueada: return QStringLiteral("Bloqueada");
    case TPdvECFEstado::estRequerZ: return QStringLiteral("Requer Z");
    case TPdvECFEstado::estRequerX: return QStringLiteral("Requer X");
    case TPdvECFEstado::estNaoFiscal: return QStringLiteral("Nao Fiscal");
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return QStringLiteral("Desconhecido");
}

QString EstadoECFNome(TPdvECFEstado estado)
{
    // Only a-z and the accented letters the table uses are raised, as the data module does.
    static const QString lower = QStringLiteral("ãõçáéíóúàèìòùü");
    // Both strings must keep the same length and order, because a position found in one is read
    // from the other: 'ç' is at 2 in lower and becomes 'Ç', at 2 in upper.
    static const QString upper = QStringLiteral("ÃÕÇÁÉÍÓÚÀÈÌÒÙÜ");
    QString nome = EstadoECFDescricao(estado);
    for (QChar &c : nome) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 'a' + 'A');
        else if (const qsizetype i = lower.indexOf(c); i >= 0)
            c = upper.at(i);
    }
    return nome;
}

std::optional<TPdvECFModelo> ModeloECFPorIndice(int indice)
{
    // The bound is the last enumerator, so 13 gives ecfEscECF while -1 and 14 give nullopt.
    if (indice < 0 || indice > int(TPdvECFModelo::ecfEscECF))
        return std::nullopt;
    return TPdvECFModelo(indice);
}

int IndiceModeloECF(TPdvECFModelo modelo)
{
    return int(modelo);
}

QString NomeModeloECF(TPdvECFModelo modelo)
{
    // Indexed directly by the enum value, so the order must follow TPdvECFModelo and each new make
    // needs its entry here.
    static const char *const nomes[] = {"Bematech", "Daruma", "Schalter", "Urano", "Yanco",
                                        "DataRegis", "SwedaSTX", "ICash", "Quattro", "FiscNET",
                                        "Epson", "NCR", "Mecaf", "EscECF"};
    return QString::fromLatin1(nomes[int(modelo)]);
}

TPdvECFRFD::~TPdvECFRFD() = default;

TPdvECF::~TPdvECF()
{
    // The derived driver is already destroyed at this point, so the recorder can use the pointer
    // to recognise the link but not to call printer operations.
    if (m_rfd)
        m_rfd->EcfDestruido(this);
}

void TPdvECF::rfdAposAtivar()
{
    if (!m_rfd || (m_rfd->IgnoraEcfMfd() && MFD()))
        return;
    try {
        m_rfd->Ativar();
    } catch (...) {
        // The driver must not stay active without its recorder; the recorder's own error still
        // reaches the caller.
        Desativar();
        throw;
    }
}

void TPdvECF::rfdAposDesativar()
{
    if (m_rfd)
        m_rfd->Desativar();
}

namespace {

QString valorIniZ(double v)
{
    // Comma decimals and no thousands separator: 1234.5 becomes "1234,50".
    return QString::number(v, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString iniReducaoZ(const TPdvECFDadosReducaoZ &d, double totalNaoFiscalDoDia)
{
    QStringList l;
    l << QStringLiteral("[ECF]") << QStringLiteral("NumCRZ=%1").arg(d.CRZ) << QStringLiteral("NumCOO=%1").arg(d.COO)
      << QStringLiteral("NumCRO=%1").arg(d.CRO)
      << QStringLiteral("DataMovimento=") + d.DataDoMovimento.toString(QStringLiteral("dd/MM/yy"));
    // DadosReducaoZIni never sets this time, so the line appears only for a reduction already
    // issued.
    if (d.DataHoraEmissao.isValid())
        l << QStringLiteral("DataHoraEmissao=") + d.DataHoraEmissao.toString(QStringLiteral("yyyyMMddhhmmss"));
    l << QString() << QStringLiteral("[Totalizadores]")
      << QStringLiteral("GrandeTotal=") + valorIniZ(d.ValorGrandeTotal)
      << QStringLiteral("VendaBruta=") + valorIniZ(d.ValorVendaBruta)
      << QStringLiteral("TotalAcrescimos=") + valorIniZ(d.AcrescimoICMS)
      << QStringLiteral("TotalDescontos=") + valorIniZ(d.DescontoICMS)
      << QStringLiteral("TotalCancelamentos=") + valorIniZ(d.CancelamentoICMS)
      << QStringLiteral("TotalNaoFiscal=") + valorIniZ(totalNaoFiscalDoDia) << QString()
      << QStringLiteral("[OutrasICMS]")
      << QStringLiteral("TotalSubstituicaoTributaria=") + valorIniZ(d.SubstituicaoTributariaICMS)
      << QStringLiteral("TotalIsencao=") + valorIniZ(d.IsentoICMS)
      << QStringLiteral("TotalNaoTributado=") + valorIniZ(d.NaoTributadoICMS) << QString()
      << QStringLiteral("[Aliquotas]");
    for (const TPdvECFAliquota &a : d.TodasAliquotas) {
        // Index "T01", type 'T', rate 18 and total 250 give "01T1800=250,00". Rounding matters
        // because 4.35 * 100 falls just below 435 in a double.
        const QString indice = a.Indice.right(2).rightJustified(2, QLatin1Char('0'));
        l << indice + a.Tipo + QString::number(qRound64(a.Aliquota * 100)).rightJustified(4, QLatin1Char('0'))
                 + QLatin1Char('=') + valorIniZ(a.Total);
    }
    return l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

} // namespace

QString TPdvECF::DadosReducaoZIni()
{
    TPdvECFDadosReducaoZ d;
    d.CRZ = NumCRZ().toInt();
    d.COO = NumCupom().toInt();
    d.CRO = NumCRO().toInt();
    d.DataDoMovimento = DataMovimento();
    d.ValorGrandeTotal = GrandeTotal();
    d.ValorVendaBruta = VendaBruta();
    d.AcrescimoICMS = TotalAcrescimos();
    d.DescontoICMS = TotalDescontos();
    d.CancelamentoICMS = TotalCancelamentos();
    d.SubstituicaoTributariaICMS = TotalSubstituicaoTributaria();
    d.IsentoICMS = TotalIsencao();
    d.NaoTributadoICMS = TotalNaoTributado();
    d.TodasAliquotas = Aliquotas();
    return iniReducaoZ(d, TotalNaoFiscal());
}

QString TPdvECF::DadosUltimaReducaoZIni()
{
    // Must come before the CRZ test, since this call fills the structure read below. A CRZ of 0
    // yields an empty string.
    DadosUltimaReducaoZ();
    const TPdvECFDadosReducaoZ &d = DadosReducaoZClass();
    if (d.CRZ == 0)
        return {};
    return iniReducaoZ(d, d.TotalOperacaoNaoFiscal);
}

void TPdvECF::SetModelo(TPdvECFModelo modelo)
{
    // Setting the current model again is accepted even while active, because this test comes
    // before the one that raises.
    if (modelo == m_modelo)
        return;
    if (Ativo())
        throw EPdvECFError(QStringLiteral("Não é possível mudar o modelo com o ECF ativo."));
    m_modelo = modelo;
}

void TPdvECF::emitTapeLine(const QString &linha) const
{
    // Calling an empty std::function would throw, and an empty sink is how the mirror is detached.
    if (m_memoBobina)
        m_memoBobina(linha);
}
