// The WHERE clause over every customer inscription grouped with one under the same financial
// category, as the head office's and the shop's queries of a customer's credit read it.
#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

class FbDatabase;

// TWhereInscricao: one per question; once the shop's grouping came back empty for it the object
// does not ask again and the clauses hold the inscription alone. Values are quoted through the
// one literal helper; the grouping is read with bound values.
class TWhereInscricao {
public:
    struct Termo {
        QString tipo, inscricao;
    };

    // "where ((CampoTipo = 'T' and CampoInformacao = 'I') or (...) )": the inscription, the
    // holder of its group and every inscription grouped under that holder. PaiTipo and
    // PaiInscricao then name the holder (the inscription itself when it stands alone).
    QString Get(FbDatabase &conexao, const QString &Tipo, const QString &CampoInformacao, const QString &CampoTipo,
                const QString &Inscricao);
    // The same inscriptions as terms: the given one first, each once.
    QList<Termo> Grupo(FbDatabase &conexao, const QString &Tipo, const QString &Inscricao);
    // The clause over terms (the first one the inscription asked about).
    static QString Clausula(const QList<Termo> &termos, const QString &CampoInformacao, const QString &CampoTipo);

    // The head office's schema, where customers are collaborators: "where COL_COD in (code, holder,
    // grouped...)" over the collaborator Codigo (0: the one of Tipo and Inscricao, 0 when there is
    // none); with Empresa above 0 "where CLI_EMP = E and CLI_COL in (...)". PaiInscricao then
    // holds the holder's code.
    QString GetKelo(FbDatabase &conexao, int Codigo, const QString &Inscricao, const QString &Tipo);
    // The same group as terms of its documents, the given one first: the clause of Get over the
    // columns of another table (a cheque's issuer).
    QString GetKeloInscricao(FbDatabase &conexao, const QString &Tipo, const QString &CampoInformacao,
                             const QString &CampoTipo, const QString &Inscricao);

    QString PaiTipo() const { return FPaiTipo; }
    QString PaiInscricao() const { return FPaiInscricao; }
    int Empresa() const { return FEmpresa; }
    void setEmpresa(int empresa) { FEmpresa = empresa; }

private:
    // The collaborator codes of the group: the asked one (or the one found) first, each once.
    QList<int> GrupoKelo(FbDatabase &conexao, int Codigo, const QString &Inscricao, const QString &Tipo);

    bool FSemRegistroPDV = false;
    bool FSemRegistroKelo = false;
    QString FPaiTipo, FPaiInscricao;
    int FEmpresa = 0;
};
