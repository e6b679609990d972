// The rules of the occurrences dialog ("Ocorrências"): its release of returned goods held on
// consignment and the printing of its lines on the text printer.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

class TextReportPrinter;

// What the release ("F7-Libera") asks of the program, each step a box of its own: the sale
// permission, the blocked-customer release dialog and the authorization gate of PRS_PDMC.
class TLiberacaoOcorrencias {
public:
    virtual ~TLiberacaoOcorrencias();
    virtual bool AutorizaVenda(const QString &titulo, const QString &tipo) = 0;
    virtual bool LiberaCliente() = 0;
    virtual bool AutorizaOperacao(const QString &chave, int tipo, const QString &descricao) = 0;
};

// TOcorrenciasRules: the dialog's decisions on the settings and the lines it was given; it opens no
// box itself.
class TOcorrenciasRules {
public:
    // The release button works only where PRS_PDMC allows releasing ('N' never).
    static bool LiberaHabilitado(const QString &pdmc);
    // PRS_PDMC 'L': the sale permission first; 'V': the release dialog first; then the gate with
    // "PRS_PDMC", kind 5. True only when every step released.
    static bool Libera(const QString &pdmc, TLiberacaoOcorrencias &liberacao);
    // The lines from line 4 to line 60 of each page (57 a page), each page under the header
    // "OCORRENCIA" with its number and `titulo`.
    static void Imprime(TextReportPrinter &documento, const QStringList &linhas, const QString &titulo);
};
