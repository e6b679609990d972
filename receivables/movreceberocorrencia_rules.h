// The notes and holder changes of a receivable title (RECEBEROCORRENCIA), apart from a screen:
// the text list they are read as, the checks of a save, and the writes, each with a new change
// stamp (ORE_CRO from GEN_PRS_CRO). Notes are never removed: a deletion marks them "I".
#pragma once

#include <QtCore/QDate>
#include <platform/relogio.h>
#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <optional>

class FbDatabase;

// The title the occurrences belong to and its customer.
struct TCamposReceberOcorrencia {
    QDate DataBaseReceber = Relogio::hoje();
    int PeriodoReceber = 0;
    int MovimentoReceber = 0;
    int CodigoReceber = 0;
    QString TipoCliente;
    QString InscricaoCliente;
};

struct OcorrenciaReceber {
    int ORE_COD = 0;
    QDate ORE_DTE;
    QString ORE_OBS;
    int ORE_ORI = 1; // 1 "Manual", 3 "Troca de portador"
    QString ORE_STS = QStringLiteral("A");
    int ORE_CRO = 0;
    int ORE_LZA = 0; // holder before the change (kind 3)
    int ORE_LZT = 0; // new holder (kind 3)
};

// A follow-up task of an occurrence in the task agenda.
struct AgendaOcorrencia {
    QDate AGT_DTA;
    QDate AGT_DTF; // invalid while not finished
};

// One line of the text list: `marca` "M" on an occurrence's heading.
struct LinhaOcorrenciaReceber {
    QString marca;
    int codigo = 0;
    QString linha;
};

namespace OcorrenciaReceberRules {

constexpr int kOrigemAgenda = 3; // AGT_ORI of the tasks of an occurrence

QString TextoOrigem(int ORE_ORI);
// The remark in lines of 27 blanks and at most 73 characters; a line break within the first
// 73 ends the line there (the break itself is not shown).
QStringList QuebraObservacao(const QString &obs);
// Heading "dd/mm/yyyy - kind", the remark's lines, the agenda line when there is a task, and an
// empty line, for each occurrence in order.
QList<LinhaOcorrenciaReceber> MontaLista(const QList<OcorrenciaReceber> &ocorrencias,
                                         const std::function<std::optional<AgendaOcorrencia>(int ORE_COD)> &agenda);

enum class Campo { Nenhum, Observacao, Portador };
struct Recusa {
    QString texto;
    Campo campo = Campo::Nenhum;
};
// The checks of F8; an empty remark of a holder change becomes "TROCA DE PORTADOR".
Recusa ValidaGravacao(OcorrenciaReceber &o);
// F3 and F4 on a holder change are refused.
QString RecusaAlteracao(const OcorrenciaReceber &o);
QString RecusaExclusao(const OcorrenciaReceber &o);

// The title of occurrence ORE_COD, the customer given; nullopt when there is no such occurrence.
std::optional<TCamposReceberOcorrencia> CamposDaOcorrencia(FbDatabase &db, int ORE_COD, const QString &tipo,
                                                           const QString &inscricao);
// The active occurrences of the title, by code.
QList<OcorrenciaReceber> Lista(FbDatabase &db, const TCamposReceberOcorrencia &campos);
// The title's present holder (REC_LZT) and its name; nullopt when the title has none.
std::optional<std::pair<int, QString>> PortadorDoTitulo(FbDatabase &db, const TCamposReceberOcorrencia &campos);
// The holder's name and whether it is active; nullopt when not registered.
std::optional<std::pair<QString, bool>> Portador(FbDatabase &db, int LZT_COD);
// The agenda's task of an occurrence.
std::optional<AgendaOcorrencia> Agenda(FbDatabase &db, int ORE_COD);

// Inserts (ORE_COD 0: a new code, today's date, active) or changes the occurrence, with a new
// ORE_CRO; `o` gets the code and stamp written.
void Grava(FbDatabase &db, const TCamposReceberOcorrencia &campos, OcorrenciaReceber &o, const QDate &hoje);
// Marks the occurrence deleted ("I") with a new ORE_CRO.
void Exclui(FbDatabase &db, int ORE_COD);

} // namespace OcorrenciaReceberRules
