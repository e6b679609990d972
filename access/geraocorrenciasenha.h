// The notes of released operations of a sale: kept in memory while the sale is typed and
// written with the sale's cash entry to MOVIMENTOCAIXAOCORRENCIA.
#pragma once

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <vector>

class FbTransaction;

// Who released the operation.
enum TTipoUsuario { tuGerente, tuVendedor, tuAutorizacao };
// Where it happened: sale, payment-condition dialog, payment form, return, pre-sale.
enum TTipo { tpVenda, tpVendaCondicao, tpVendaPagto, tpDevolucao, tpPreVenda };

// TOcorrencia: one note. Protocolo is the remote authorization's number, 0 when there is none.
class TOcorrencia {
public:
    QString Mensagem() const { return FMensagem; }
    void SetMensagem(const QString &v) { FMensagem = v; }
    TTipoUsuario Usuario() const { return FUsuario; }
    void SetUsuario(TTipoUsuario v) { FUsuario = v; }
    TTipo Tipo() const { return FTipo; }
    void SetTipo(TTipo v) { FTipo = v; }
    QDateTime Data() const { return FData; }
    void SetData(const QDateTime &v) { FData = v; }
    int Protocolo() const { return FProtocolo; }
    void SetProtocolo(int v) { FProtocolo = v; }

private:
    QString FMensagem;
    TTipoUsuario FUsuario = tuGerente;
    TTipo FTipo = tpVenda;
    QDateTime FData;
    int FProtocolo = 0;
};

// The occurrence list of a sale in progress: ordered, owns its notes. Each sale screen keeps
// one and hands it to the authorization gate; the screen clears it after storing it.
class TListaOcorrencia {
public:
    int Count() const { return int(m_itens.size()); }
    bool IsEmpty() const { return m_itens.empty(); }
    const TOcorrencia &Items(int i) const { return m_itens.at(size_t(i)); }
    TOcorrencia &Items(int i) { return m_itens.at(size_t(i)); }
    void Add(const TOcorrencia &o) { m_itens.push_back(o); }
    void Clear() { m_itens.clear(); }
    auto begin() const { return m_itens.begin(); }
    auto end() const { return m_itens.end(); }

private:
    std::vector<TOcorrencia> m_itens;
};

// Appends a note stamped with the station's clock; always true.
bool AdicionaOcorrencia(TListaOcorrencia &Lista, const QString &Mensagem, TTipoUsuario Usuario, TTipo Tipo,
                        int Protocolo);

// Inserts one row per note, in list order, inside the caller's transaction (no commit, the list
// is left as it is): MXO_COD from GEN_MXO_COD, the till's date and period, the cash entry, the
// note's time, its first 400 characters (characters the database cannot keep become "?"), the
// user and context letters and the protocol (null when 0). Database errors reach the caller,
// who rolls back. Always true otherwise.
bool GravaOcorrencias(FbTransaction &Conexao, const TListaOcorrencia &Lista, int Periodo, const QDate &Data,
                      int Lancamento);

// The stored letters: "G"/"V"/"A" and "1".."5".
QString LetraTipoUsuario(TTipoUsuario usuario);
QString DigitoTipo(TTipo tipo);
