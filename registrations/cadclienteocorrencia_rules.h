// Rules of the customer occurrence screen: the notes' timeline, what the system's own notes
// refuse, and sharing a note with the head office through its database or the back-office server.
#pragma once

#include <core/result.h>
#include <registrations/fotoproduto.h>

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>

class FbDatabase;

// One note of CLIENTEOCORRENCIA as the timeline and the share read it.
struct NotaOcorrencia {
    int COC_COD = 0;
    int COC_ORI = 1;
    QDate COC_DTE;
    QString COC_AVS; // "A", "B" or "N"
    QString COC_OBS;
};

// One line of the timeline: Marca the kind on a headline (else empty), Codigo the note's number.
struct LinhaOcorrenciaCliente {
    QString Marca;
    int Codigo = 0;
    QString Linha;
};

// CadClienteOcorrenciaRules: made by the screen for one customer on the data module's connection.
// Never opens a box: refusals and failures come back as the system's text.
class CadClienteOcorrenciaRules {
public:
    CadClienteOcorrenciaRules(FbDatabase &db, const QString &tipo, const QString &inscricao);

    // Origins 4 to 8 are written by the system and can be neither changed nor deleted.
    static bool OrigemDoSistema(int origem);
    // "Manual", "Limite de crédito", "Cliente inativo", …; empty for an unknown origin.
    static QString TextoOrigem(int origem);
    // The note's text at its breaks (CR, CR LF or LF), every piece cut every 40 characters.
    static QStringList QuebraTexto(const QString &texto);
    // The shared note's text: "Observação compartilhada pela filial " + branch, a CR and the
    // text, unless the text already carries that phrase.
    static QString TextoCompartilhado(const QString &texto, int filial);

    // The customer's notes in the order they are shown.
    QList<NotaOcorrencia> Notas() const;
    // The timeline of the notes, with each note's first task of this customer.
    QList<LinhaOcorrenciaCliente> MontaHistorico(const QList<NotaOcorrencia> &notas) const;
    // The next note number: the table's key is the number alone, so it counts over every customer.
    int ProximoCodigo() const;

    // The note at the head office's database: the customer's collaborator's row for this branch
    // and number updated or inserted; a customer who is no collaborator writes nothing. The
    // engine's text on failure, nothing written.
    Result<> CompartilhaMatriz(FbDatabase &matriz, const NotaOcorrencia &nota, int filial) const;
    // The head office's copy of the note removed (collaborator, branch, number).
    void ExcluiMatriz(FbDatabase &matriz, const NotaOcorrencia &nota, int filial) const;
    // The note posted to the back-office server; its refusal or a transport failure is the text
    // to show, and the note then stays unshared.
    Result<> CompartilhaServidor(ParametroRetaguarda parametros, const NotaOcorrencia &nota, int filial) const;
    // The server's copy removed; its refusal is the text to show.
    Result<> ExcluiServidor(ParametroRetaguarda parametros, const NotaOcorrencia &nota, int filial) const;

private:
    int colaboradorMatriz(FbDatabase &matriz) const;
    FbDatabase &m_db;
    QString m_tipo, m_inscricao;
};
