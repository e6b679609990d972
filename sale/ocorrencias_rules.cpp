/*
 * Decides when the occurrences dialog may release and lays its lines out in pages, working through
 * the interfaces it is handed.
 */
#include <sale/ocorrencias_rules.h>

#include <core/gridhelpers.h>

TLiberacaoOcorrencias::~TLiberacaoOcorrencias() = default;

bool TOcorrenciasRules::LiberaHabilitado(const QString &pdmc)
{
    // An empty or unknown setting leaves the release enabled.
    return pdmc.trimmed() != QLatin1String("N");
}

bool TOcorrenciasRules::Libera(const QString &pdmc, TLiberacaoOcorrencias &liberacao)
{
    const QString p = pdmc.trimmed();
    // A refusal in this first step returns before the gate is asked; values other than L and V go
    // straight to the gate.
    if (p == QLatin1String("L")
        && !liberacao.AutorizaVenda(QStringLiteral("Cliente com restrições"), QStringLiteral("VENDA")))
        return false;
    if (p == QLatin1String("V") && !liberacao.LiberaCliente())
        return false;
    return liberacao.AutorizaOperacao(QStringLiteral("PRS_PDMC"), 5,
                                      QStringLiteral("Devolução de produtos em consignação"));
}

void TOcorrenciasRules::Imprime(TextReportPrinter &documento, const QStringList &linhas, const QString &titulo)
{
    int pagina = 1;
    // Starting past the last row makes the first line open page 1 with its header; an empty list
    // prints nothing.
    int linha = 61;
    for (const QString &texto : linhas) {
        ++linha;
        if (linha > 60) {
            if (pagina > 1)
                documento.Novapagina();
            ImprimeCabecalhoRDprint(documento, QStringLiteral("OCORRENCIA"), 1, 79, pagina, titulo);
            ++pagina;
            // Text fills rows 4 to 60, so a 58th line opens page 2 at row 4.
            linha = 4;
        }
        documento.Imp(linha, 1, texto);
    }
}
