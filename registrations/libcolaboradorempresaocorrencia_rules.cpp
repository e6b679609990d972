/*
 * Asks the service for a customer's occurrences and turns them, and the refusal text, into the
 * lines a dialog shows. Carrega yields either the whole list or a failure; MontaHistorico takes
 * such a list and has PedacosTexto wrap each occurrence's text. The remaining functions work on
 * their arguments alone, so no state is kept between calls and nothing has to be called first.
 */
#include <registrations/libcolaboradorempresaocorrencia_rules.h>

#include <cloud/zeltoapi.h>
#include <platform/pdverror.h>

#include <QtCore/QRegularExpression>

namespace {

constexpr int kLceLargura = 53;
// With these 27 blanks in front, a text line is at most 80 characters wide.
const QString kLceRecuo(27, QLatin1Char(' '));

} // namespace

Result<QList<TColaboradorEmpresaOcorrenciaDTO>>
LibColaboradorEmpresaOcorrenciaRules::Carrega(FbDatabase *conexao, TZeltoApiIdHTTP &http, const QString &contrato,
                                              const QString &tipo, const QString &inscricao)
{
    try {
        TZeltoApiColaboradorEmpresaOcorrencia api(conexao, http, nullptr, contrato);
        QString json;
        api.get(tipo, inscricao, json);
        // A blank body means no occurrences and is a success; it is caught here so that FromJson
        // never sees it.
        if (json.trimmed().isEmpty())
            return QList<TColaboradorEmpresaOcorrenciaDTO>();
        return TColaboradorempresaocorrenciaRoot::FromJson(json.toUtf8()).colaboradorempresaocorrencia;
    } catch (...) {
        return Failure(QStringLiteral("Erro:") + errorText());
    }
}

QStringList LibColaboradorEmpresaOcorrenciaRules::PedacosTexto(const QString &texto)
{
    QStringList pedacos;
    QString resto = texto;
    // The body runs before the test, so an empty text still gives one empty piece.
    do {
        const qsizetype cr = resto.indexOf(QLatin1Char('\r'));
        if (cr >= 0 && cr < kLceLargura - 1) {
            pedacos << resto.left(cr + 1);
            resto = resto.mid(cr + 1);
            if (resto.startsWith(QLatin1Char('\n')))
                resto.remove(0, 1);
            // `continue` jumps to the loop's condition, so a text that ends with this carriage
            // return adds no further piece.
            continue;
        }
        const QStringList palavras = resto.split(QLatin1Char(' '));
        QString linha = palavras.first().left(kLceLargura);
        if (palavras.first().size() <= kLceLargura)
            for (qsizetype i = 1; i < palavras.size(); ++i) {
                // The 1 is the joining blank: 47 characters and a word of 5 make 53 and fit, a
                // word of 6 does not.
                if (linha.size() + 1 + palavras.at(i).size() > kLceLargura)
                    break;
                linha += QLatin1Char(' ') + palavras.at(i);
            }
        pedacos << linha;
        resto = resto.mid(linha.size()).trimmed();
    } while (!resto.isEmpty());
    return pedacos;
}

QList<LinhaHistoricoOcorrencia>
LibColaboradorEmpresaOcorrenciaRules::MontaHistorico(const QList<TColaboradorEmpresaOcorrenciaDTO> &ocorrencias)
{
    QList<LinhaHistoricoOcorrencia> linhas;
    for (const TColaboradorEmpresaOcorrenciaDTO &o : ocorrencias) {
        const QString titulo = o.CEO_DTE.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" - Ocorrência ")
                               + o.ORI_DES.trimmed() + QStringLiteral(" [Tipo: ") + o.TIP_DES.trimmed()
                               + QStringLiteral("] - Usuário: ") + o.USU_RAZ;
        linhas << LinhaHistoricoOcorrencia{QStringLiteral("X"), o.CEO_COD, titulo.left(100)};
        for (const QString &p : PedacosTexto(o.CEO_OBS))
            linhas << LinhaHistoricoOcorrencia{QString(), o.CEO_COD, kLceRecuo + p};
        linhas << LinhaHistoricoOcorrencia{QString(), o.CEO_COD, QString()};
    }
    return linhas;
}

QStringList LibColaboradorEmpresaOcorrenciaRules::LinhasMensagem(const QString &texto)
{
    if (texto.isEmpty())
        return {};
    // CR LF stands first in the pattern, otherwise it would count as two line ends.
    static const QRegularExpression quebra(QStringLiteral("\r\n|\r|\n"));
    QStringList l = texto.split(quebra);
    // A final line end opens no line of its own.
    if (l.size() > 1 && l.last().isEmpty())
        l.removeLast();
    return l;
}

int LibColaboradorEmpresaOcorrenciaRules::AlturaMensagem(int linhas, int projetada)
{
    static const int alturas[] = {24, 40, 57, 75, 93, 109, 134};
    // Three lines give alturas[2], 57; 0 or 8 lines give `projetada`.
    return linhas >= 1 && linhas <= 7 ? alturas[linhas - 1] : projetada;
}

QString LibColaboradorEmpresaOcorrenciaRules::TextoAdvertencia(const QString &abv)
{
    const QString a = abv.trimmed();
    if (a == QLatin1String("A"))
        return QStringLiteral("Apresentar advertência");
    if (a == QLatin1String("B"))
        return QStringLiteral("Apresentar bloqueio");
    return QStringLiteral("Sem advertência/bloqueio");
}
