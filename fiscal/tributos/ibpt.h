// The approximate-tax (IBPT) tables: one state's table in memory (read from its CSV text, looked up,
// written out in five formats, and the IBPT web queries), and the tables of the run kept one per
// state in the data folder's IBPT folder, downloaded from the update storage when missing.
#pragma once

#include <core/currency.h>
#include <platform/pdverror.h>

#include <QtCore/QDate>
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <deque>
#include <functional>
#include <map>
#include <memory>

class QIODevice;

enum TPdvIBPTaxTabela : quint8 { tabNCM = 0, tabNBS = 1, tabLST = 2 };
enum TPdvIBPTaxExporta { exTXT = 0, exCSV = 1, exDSV = 2, exXML = 3, exHTML = 4 };

// Every failure of the table and its queries but a missing text list.
class EPdvIBPTax : public PdvError {
public:
    using PdvError::PdvError;
};

// One row; Tabela keeps the low byte of the file's third column, named or not.
struct TPdvIBPTaxRegistro {
    quint8 Tabela = tabNCM;
    QString Excecao;
    QString NCM;
    QString Descricao;
    double Estadual = 0;
    double FederalNacional = 0;
    double FederalImportado = 0;
    double Municipal = 0;
};

// The rows in file order; New appends one and hands it back (references stay valid).
class TPdvIBPTaxRegistros {
public:
    TPdvIBPTaxRegistro &New();
    int Count() const { return int(m_itens.size()); }
    const TPdvIBPTaxRegistro &GetItem(int indice) const { return m_itens.at(size_t(indice)); }
    void SetItem(int indice, const TPdvIBPTaxRegistro &valor) { m_itens.at(size_t(indice)) = valor; }
    void Clear() { m_itens.clear(); }

private:
    std::deque<TPdvIBPTaxRegistro> m_itens;
};

// The web queries' answers. Amounts of tax are currency (four decimals).
struct TPdvIBPTaxConsultaDTO {
    QString Codigo;
    QString UF;
    QString Descricao;
    double Nacional = 0, Estadual = 0, Municipal = 0, Importado = 0;
    QDate VigenciaInicio, VigenciaFim;
    QString Chave, Versao, Fonte;
    double Valor = 0;
    Currency ValorTributoNacional, ValorTributoEstadual, ValorTributoMunicipal, ValorTributoImportado;
    QString JSON;
};
struct TPdvIBPTaxProdutoDTO : TPdvIBPTaxConsultaDTO {
    int EX = 0;
};
struct TPdvIBPTaxServicoDTO : TPdvIBPTaxConsultaDTO {
    QString Tipo;
};

// TPdvIBPTax: one table. The file's first line is a header; every other has 13 columns
// (code; EX; kind; description; four rates; validity start and end; key; version; source), the
// first data line giving the table's validity, key, version and source. A line that does not
// read is reported through OnErroImportacao and skipped; an empty line ends the reading.
class TPdvIBPTax {
public:
    QStringList Arquivo; // the table text as loaded, a line each
    QString URLDownload;
    QString Fonte;
    QString Token;
    QString CNPJEmpresa;
    // The IBPT web API's base address and the extra authorities to trust for it and for the
    // downloads; the installation's IBPT_API_URL and IBPT_CA_FILE unless set here.
    QString URLApi;
    QString ArquivoCA;
    std::function<void(const QString &ALinha, const QString &AErro)> OnErroImportacao;

    TPdvIBPTax();

    QString ChaveArquivo() const { return m_chave; }
    QString VersaoArquivo() const { return m_versao; }
    QDate VigenciaInicio() const { return m_inicio; } // null when the table does not give it
    QDate VigenciaFim() const { return m_fim; }
    const TPdvIBPTaxRegistros &Itens() const { return m_itens; }
    bool Vazia() const { return m_itens.Count() == 0; }

    // A file (it must exist); a blank name downloads URLDownload while no text is loaded. True
    // when at least one row was read.
    bool AbrirTabela(const QString &AFileName);
    bool AbrirTabela(QIODevice &AConteudoArquivo);
    // Throws PdvError "TStringList não pode ser vazio!" without a list.
    bool AbrirTabela(const QStringList *AConteudoArquivo);
    // GETs URLDownload (UTF-8 when the reply says so, else code page 1252) and reads it; true
    // whatever number of rows it gave. A failed GET throws and leaves Arquivo as it was.
    bool DownloadTabela();

    // Exact: the code trimmed, without regard to case; partial: the row's code contains it. The
    // first row that matches gives EX, description, kind (as a number) and the four rates; none:
    // false and the arguments untouched. Throws "Tabela de itens ainda não foi aberta!" when empty.
    bool Procurar(const QString &ACodigo, QString &ex, QString &descricao, QString &tabela, double &aliqFedNac,
                  double &aliqFedImp, double &aliqEstadual, double &aliqMunicipal, bool BuscaParcial) const;
    // The first row of that code whose EX and kind match too, or none.
    const TPdvIBPTaxRegistro *Procurar(const QString &ACodigo, const QString &AEX, int ATabela,
                                       bool BuscaParcial) const;

    void Exportar(const QString &AArquivo, TPdvIBPTaxExporta ATipo) const;
    void Exportar(const QString &AArquivo, const QString &ADelimitador, bool AQuoted) const;

    TPdvIBPTaxProdutoDTO API_ConsultarProduto(const QString &ANCM, const QString &AUF, int AExcecao,
                                              const QString &ACodigoProprio, const QString &ADescricaoProduto,
                                              const QString &AUnidadeMedida, double AValorUnitario,
                                              const QString &AGtin) const;
    TPdvIBPTaxServicoDTO API_ConsultarServico(const QString &ANBS_LC116, const QString &AUF,
                                              const QString &ADescricaoServico, const QString &AUnidadeMedida,
                                              double AValorUnitario) const;

    // A column of a table line, as the reader splits it (quotes, blanks after ";").
    static QStringList SeparaColunas(const QString &linha);
    // A rate: "." and "," both decimal marks, all but the last dropped; unreadable reads 0.
    static double LeTaxa(const QString &texto);

private:
    int CarregarItens();
    void escreve(const QString &arquivo, const QString &texto) const;
    QString consulta(const QString &caminho, const QList<std::pair<QString, QString>> &parametros) const;
    void erroImportacao(const QString &linha, const QString &erro) const;

    QString m_chave, m_versao;
    QDate m_inicio, m_fim;
    TPdvIBPTaxRegistros m_itens;
    QHash<QString, int> m_indice; // first row of each code, upper case: the exact look-up per item
};

// TLibIBPT: made once by the data module with the table version (empty: the newest of the folder).
// GetTable answers the state's table loaded from "TabelaIBPTax" + UF + version + ".csv" of the
// folder, downloaded from the update storage (the installation's IBPT_UPDATE_URL +
// "/updatesistema/IBPT/") and saved there when missing; with no storage set, the state's table
// stays empty. Each state keeps its own table for the run; a failure reaches the caller and the
// next call tries again. Lines of a table that do not read go to the log and, once per table, to
// the operator in a warning.
class dodedadorezevSoap;

class TLibIBPT {
public:
    // `pasta`: the folder of the tables (the system's IBPT folder).
    TLibIBPT(const QString &versao, const QString &pasta);
    ~TLibIBPT();

    // The table version the maker's cloud names (GetAzureVersaoIBPT with the cloud token); empty,
    // logged, when the call fails or the answer cannot be part of a file name.
    static QString VersaoNuvem(dodedadorezevSoap &servico, const QString &token);

    TPdvIBPTax &GetTable(const QString &UF);
    QString Versao() const { return m_versao; }

private:
    QString UltimaVersaoLocal(const QString &UF) const;

    QString m_versao;
    QString m_pasta;
    std::map<QString, std::unique_ptr<TPdvIBPTax>> m_tabelas;
};
