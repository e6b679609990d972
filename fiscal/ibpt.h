// The approximate-tax (IBPT) table of a state: the NCM rates that the approximate-tax text of the
// receipts looks up, loaded from the table file kept in the data folder's IBPT folder.
#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>

struct TaxaIBPT {
    QString codigo, ex, tipo, descricao;
    double aliqFedNac = 0, aliqFedImp = 0, aliqEstadual = 0, aliqMunicipal = 0;
};

// TPdvIBPTax: the rows of one table file; source and key are those of its rows.
class TPdvIBPTax {
public:
    // Reads a table file ("codigo;ex;tipo;descricao;nacionalfederal;importadosfederal;estadual;
    // municipal;vigenciainicio;vigenciafim;chave;versao;fonte", a header line first); false when
    // the file cannot be opened.
    bool Carregar(const QString &arquivo);
    void Adiciona(const TaxaIBPT &taxa);
    bool Vazia() const { return m_taxas.isEmpty(); }

    // The NCM trimmed, without regard to case; partial: the row's code only has to contain it.
    // Not found: false and nothing set. Raises "Tabela de itens ainda não foi aberta!" when empty.
    bool Procurar(const QString &ACodigo, QString &ex, QString &descricao, QString &tabela, double &aliqFedNac,
                  double &aliqFedImp, double &aliqEstadual, double &aliqMunicipal, bool BuscaParcial) const;

    QString Fonte;
    QString ChaveArquivo;

private:
    QList<TaxaIBPT> m_taxas;
    QHash<QString, int> m_indice;
};

// TLibIBPT: made once after start by the data module with the table version (empty when the
// version is unknown). GetTable loads the first state asked for and keeps it.
class TLibIBPT {
public:
    explicit TLibIBPT(const QString &versao, const QString &pasta = QString());

    // TabelaIBPTax + UF + version + ".csv" of the folder; with no version, the newest table of the
    // state found there. A table that holds rows is answered as it is.
    TPdvIBPTax &GetTable(const QString &UF);

private:
    QString m_versao;
    QString m_pasta;
    TPdvIBPTax m_tabela;
};
