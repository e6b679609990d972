// State names, model table and the settings part of the fiscal printer driver.
#include <platform/ecf/pdvecf.h>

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
    return QStringLiteral("Desconhecido");
}

QString EstadoECFNome(TPdvECFEstado estado)
{
    // Only a-z and the accented letters the table uses are raised, as the data module does.
    static const QString lower = QStringLiteral("ãõçáéíóúàèìòùü");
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
    static const char *const nomes[] = {"Bematech", "Daruma", "Schalter", "Urano", "Yanco",
                                        "DataRegis", "SwedaSTX", "ICash", "Quattro", "FiscNET",
                                        "Epson", "NCR", "Mecaf", "EscECF"};
    return QString::fromLatin1(nomes[int(modelo)]);
}

TPdvECF::~TPdvECF() = default;

void TPdvECF::SetModelo(TPdvECFModelo modelo)
{
    if (modelo == m_modelo)
        return;
    if (Ativo())
        throw EPdvECFError(QStringLiteral("Não é possível mudar o modelo com o ECF ativo."));
    m_modelo = modelo;
}

void TPdvECF::emitTapeLine(const QString &linha) const
{
    if (m_memoBobina)
        m_memoBobina(linha);
}
