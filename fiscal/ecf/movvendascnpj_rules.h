// "Vendas Identificadas pelo CPF/CNPJ": the authorised NFC-e totals per buyer document over a
// range of months, written as the signed Z file of the PAF folder.
#pragma once

#include <core/currency.h>
#include <core/result.h>

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>

class FbDatabase;
class TArquivoAuxiliar;
class TInformacaoFilial;
class TPdvECF;
class TPdvPAF;

struct PeriodoMeses {
    QDate inicial; // first day of the initial month
    QDate final_;  // last day of the final month
};

struct TotalComprador {
    QString documento;
    Currency total;
};

class VendasCpfCnpj {
public:
    // Which edit a refusal points at.
    enum Campo { MesInicial, MesFinal };

    // The two "mm/yyyy" texts (a blank month is empty). Refusals: "Favor informar o mês
    // inicial!", "Favor informar o mês final!", "Período inválido, favor verificar!".
    static Result<PeriodoMeses> ValidaPeriodo(const QString &inicial, const QString &final_, Campo *foco = nullptr);
    // " and NFS_INC in (...) " for the customers the selection returned (already quoted).
    static QString CondicaoSelecao(const QString &clientes);
    // The file's name: "Vendas Identificadas pelo CPF-CNPJ mmyyyy-mmyyyy.txt".
    static QString NomeArquivo(const QString &inicial, const QString &final_);

    // The totals of the exit NFC-e notes the authority kept (status other than 1, 2 and 6) that
    // name a buyer, issued in the period; `condicao` from CondicaoSelecao.
    static QList<TotalComprador> Totais(FbDatabase &conexao, const PeriodoMeses &periodo, const QString &condicao);

    // Fills the writer (PAF-NFC-e layout; Z1 the branch, Z2 the developer of the auxiliary
    // record, Z3 the program), saves the file in `pasta` and signs it through the printer.
    // Returns the full path.
    static QString Grava(TPdvPAF &paf, TPdvECF &ecf, const TInformacaoFilial &filial, const TArquivoAuxiliar &auxiliar,
                         const QList<TotalComprador> &totais, const PeriodoMeses &periodo, const QString &pasta,
                         const QString &nome);
};
