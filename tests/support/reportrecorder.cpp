/*
 * Stands in for the report device without printing or opening a window: each call is recorded and
 * answered from fields the test sets beforehand. Printing, previewing and editing append to one
 * list in call order, and ultimoTexto() reads its last entry.
 */
#include <tests/support/reportrecorder.h>

namespace TestSupport {

void ReportRecorder::imprime(const QList<ReportPage> &paginas, const QString &impressora, int copias)
{
    saidas.append({QStringLiteral("imprime"), paginas, impressora, copias});
}

void ReportRecorder::mostra(const QList<ReportPage> &paginas, const QString &titulo)
{
    saidas.append({QStringLiteral("mostra"), paginas, {}, 0, titulo});
}

bool ReportRecorder::edita(QString &modelo, const ReportData &dados, const QString &, const QString &recusa)
{
    // Saved before modelo is overwritten below, so the test sees the text the designer was opened
    // with.
    modeloAberto = modelo;
    dadosEditados = dados;
    recusaPrevia = recusa;
    // A new template has no text yet: nothing to lay out.
    saidas.append({QStringLiteral("edita"),
                   modelo.trimmed().isEmpty() ? QList<ReportPage>() : ReportTemplate::parse(modelo).render(dados),
                   {},
                   0});
    // Leaving without saving keeps the caller's template as it was; the call is recorded all the
    // same.
    if (!salvaModelo)
        return false;
    modelo = modeloEditado;
    return true;
}

QString ReportRecorder::escolheArquivo(const QString &filtro, const QString &)
{
    filtros << filtro;
    return arquivoEscolhido;
}

bool ReportRecorder::configura(QString &impressora, int &copias)
{
    configuracoes << impressora;
    if (!configuraAceita)
        return false;
    // An empty printer or a count of zero keeps the caller's own value, though the dialog still
    // counts as accepted.
    if (!impressoraConfigurada.isEmpty())
        impressora = impressoraConfigurada;
    if (copiasConfiguradas > 0)
        copias = copiasConfiguradas;
    return true;
}

QStringList ReportRecorder::ultimoTexto() const
{
    QStringList linhas;
    if (saidas.isEmpty())
        return linhas;
    for (const ReportPage &p : saidas.last().paginas)
        linhas << p.linhasTexto();
    return linhas;
}

} // namespace TestSupport
