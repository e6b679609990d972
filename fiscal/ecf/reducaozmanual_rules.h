// Z reductions the printer issued but the database never got: typed in by the maker's support
// user, or read back from a text capture of the printed reductions.
#pragma once

#include <core/currency.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

class FbTransaction;
class TPdvECF;

// One R03 line: totalizer code and its value.
struct TotalizadorR03 {
    QString rotulo;
    QString codigo;
    Currency valor;
};

// The R02 fields as the support user typed them (counters still as text).
struct ReducaoZDigitada {
    QString serie;
    QString cro;
    QString crz;
    QString coo;
    QDate dataMovimento;
    QDate dataEmissao;
    Currency vendaBruta;
    Currency grandeTotal;
};

// One reduction block of the capture file.
struct ReducaoZCapturada {
    int crz = 0;
    int cro = 0;
    int coo = 0;
    QDate dataMovimento;
    Currency vendaBruta;
    QList<TotalizadorR03> codigos;
};

// Both tools write R02 and R03 rows with the writers' digests and keep the control counts, in
// one transaction per reduction on the data module's write transaction.
class ReducaoZManual {
public:
    // `modeloImpressora`: the station's printer model index (pImpECF), for the grid's rate codes.
    ReducaoZManual(FbTransaction &transacao, TPdvECF &ecf, int modeloImpressora);

    // The grid of the manual entry: the seven fixed totalizers, then one per printer rate.
    QList<TotalizadorR03> GradeR03();

    // Fields of the manual entry in validation order, for the focus of a refusal.
    enum Campo { Serie, CRO, CRZ, COO, DataMovimento, DataEmissao, Nenhum };
    // Validates, shows the refusal and answers the field to focus (Nenhum when it wrote). On a
    // database error the unit is rolled back, "Erro: " + code is shown and the error passed on.
    Campo Inclui(const ReducaoZDigitada &dados, const QList<TotalizadorR03> &grade);

    // The reduction blocks of a capture, parsed with this printer's rates.
    QList<ReducaoZCapturada> LeCaptura(const QStringList &linhas);
    // Writes every reduction of the capture file this printer's serial lacks, fills in their
    // grand totals, closes the identification periods of past days and shows "OK". False when
    // the file cannot be read (the refusal is shown).
    bool RecuperaReducaoZ(const QString &arquivo, const QString &serie20);

private:
    QDateTime agora() const;
    // Answers the number of R03 rows inserted.
    int gravaR03(FbTransaction &t, const QString &serie, int crz, int cro, const QList<TotalizadorR03> &codigos,
                 QString *atual);
    void preencheGrandeTotal(FbTransaction &t, const QString &serie);

    FbTransaction &m_transacao;
    TPdvECF &m_ecf;
    int m_modelo = 0;
};
