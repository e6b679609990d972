// The rules of the head-office occurrence dialog: the customer's occurrences asked of the maker's
// service, the timeline the dialog lists them in and the height of its message panel.
#pragma once

#include <cloud/zeltoapicolaboradorempresaocorrencia.h>
#include <core/result.h>

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

class FbDatabase;
class TZeltoApiIdHTTP;

// One line of the timeline: a headline ("X") or a text or blank line of occurrence `Codigo`.
struct LinhaHistoricoOcorrencia {
    QString Marca;
    int Codigo = 0;
    QString Linha;
    friend bool operator==(const LinhaHistoricoOcorrencia &, const LinhaHistoricoOcorrencia &) = default;
};

// LibColaboradorEmpresaOcorrenciaRules: pure functions and the one question to the service. It
// never shows a box; the dialog shows what it answers.
class LibColaboradorEmpresaOcorrenciaRules {
public:
    // The customer's occurrences at the head office, in the service's order. A failure (no
    // answer, another status, a body that cannot be read whole) is "Erro:" + its text, and no
    // occurrence comes back: a partial list never passes for the whole one.
    static Result<QList<TColaboradorEmpresaOcorrenciaDTO>> Carrega(FbDatabase *conexao, TZeltoApiIdHTTP &http,
                                                                   const QString &contrato, const QString &tipo,
                                                                   const QString &inscricao);

    // The timeline: per occurrence a headline, its text in lines of at most 53 characters after
    // 27 spaces, and a blank line.
    static QList<LinhaHistoricoOcorrencia> MontaHistorico(const QList<TColaboradorEmpresaOcorrenciaDTO> &ocorrencias);
    // The pieces of an occurrence's text, before the 27 spaces: up to a carriage return within the
    // first 52 characters (kept, the line feed after it dropped), else whole words up to 53
    // characters, a longer first word cut at 53.
    static QStringList PedacosTexto(const QString &texto);

    // The refusal text in lines: CR, LF or CR LF end a line.
    static QStringList LinhasMensagem(const QString &texto);
    // The message panel's height for that many lines, 1 to 7; any other count keeps `projetada`.
    static int AlturaMensagem(int linhas, int projetada);

    // The sale warning of an occurrence as the record page shows it.
    static QString TextoAdvertencia(const QString &abv);
};
