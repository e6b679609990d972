// The sale station the sale benchmarks run on: a copy of the template database in a scratch
// folder with its own roots, the emulated fiscal printer, products, an open till, the settings
// row, the auxiliary file and the station. Also the floor every write target is measured against.
#pragma once

#include <core/dm.h>
#include <fiscal/ecf/dm_ecf.h>
#include <fiscal/paf/dm_arquivoauxiliar.h>
#include <sale/movvenda_fechamento.h>
#include <sale/movvenda_pagamento.h>
#include <tests/support/fakefechamento.h>

#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtCore/QVariantList>

#include <functional>
#include <memory>
#include <vector>

class EcfEmulator;
class FbDatabase;
struct FbActivity;
class FbTransaction;
class QTextStream;
class TMovVendaRules;

class BancadaVenda {
public:
    // Takes "--servidor" out of the arguments; with it, every station of the run (the sale's and
    // its floors, over the one connection) attaches over TCP to one private Firebird server on
    // loopback instead of the embedded engine. False, with the reason in `out`, when the server
    // cannot start. Gives the other arguments, in order.
    static QStringList argumentos(int argc, char *argv[], QTextStream &out, bool &ok);
    // How a station names its database file: the file itself, or the server's "host/port:path".
    static QString enderecoBanco(const QString &arquivo);

    static const QString Chave;
    static const QString Serie;
    // The floors' coupons: another printer's serial, never the sale's coupon left open.
    static const QString SeriePiso;

    // Builds everything with `produtos` products coded 1..n ("000001"...), on the empty
    // template database or (ano) on a shop's year of sales and its printer memory; false (with
    // the reason written to `out`) when the database cannot be copied. Throws on database errors.
    bool prepara(const QString &nome, int produtos, QTextStream &out, bool ano = false);

    QString caminho(const QString &arquivo) const { return m_raiz->filePath(arquivo); }
    FbDatabase &db() { return m_dm->Conexao(); }
    TFrmDM &dm() { return *m_dm; }
    EcfEmulator &ecf() { return *m_ecf; }
    PafAuxiliaryFile &aux() { return *m_aux; }
    EcfStation &estacao() { return *m_estacao; }

private:
    std::unique_ptr<QTemporaryDir> m_raiz;
    EcfEmulator *m_ecf = nullptr;
    std::unique_ptr<TFrmDM> m_dm;
    std::unique_ptr<PafAuxiliaryFile> m_aux;
    std::unique_ptr<EcfStation> m_estacao;
};

// F8 on the station: the printer's tender codes in the station file, the payment lines the
// benchmark sets in `pagto`, the grand total written to the auxiliary file.
class FechamentoBancada {
public:
    FechamentoBancada(BancadaVenda &bancada, TMovVendaRules &venda);
    TFimPagamento fecha() { return m_fecha.BtnPagamentoClick(); }

    TPagamentoSimples pagto;

private:
    FakeFechamento m_servicos;
    TMovVendaParcelas m_parcelas;
    TMovVendaFechamento m_fecha;
};

// The rows a coupon's opening stores, by plain statements in `tr`: the sale's header (its
// trigger numbers it among the sales) and the coupon's R04 row, of the printer `serie` (the
// station's by default). Gives the header's code.
int abreCupomNoBanco(FbTransaction &tr, int coo, int cro, int ccf, const QString &serie = BancadaVenda::Serie);

double mediana(std::vector<double> v);
// Adds to `s` what the attachment did between the two readings of its activity.
void somaAtividade(FbActivity &s, const FbActivity &antes, const FbActivity &depois);
// The transactions, commits, rollbacks and statements of `s` per one of `n` closes, as one line.
QString atividadePorFechamento(const FbActivity &s, int n);
// Instructions of one step, counted when the benchmark runs under callgrind started with
// --collect-atstart=no: each step between the two calls goes into a dump of its own named
// `passo`, which bench/instrucoes.sh sums up. Outside valgrind both do nothing.
void contaInstrucoes();
void fimInstrucoes(const char *passo);
// Milliseconds of each of `vezes` runs of `passo(i)`; with `instrucoes`, each run is also a
// step of that name for callgrind.
std::vector<double> cronometra(int vezes, const std::function<void(int)> &passo, const char *instrucoes = nullptr);
void exec(FbDatabase &db, const QString &sql, const QVariantList &params = {});
// One insert of three parameters and its commit, `vezes` times on a new table: the floor.
std::vector<double> pisoInsertCommit(FbDatabase &db, int vezes);
