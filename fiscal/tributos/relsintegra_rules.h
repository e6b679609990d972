// The Sintegra file (ICMS agreement 57/95): 126-character records kept with their sort keys and
// written in key order, closed by record 90 with the count of every record type; and the month
// generation of the "Sintegra" screen from the notes, the printer registers and the inventory.
#pragma once

#include <core/currency.h>
#include <core/result.h>

#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>

class FbDatabase;

// The branch fields the records 10, 11 and 90 carry.
struct SintegraFilial {
    QString cnpj;
    QString inscricaoEstadual;
    QString razaoSocial;
    QString endereco;
    QString numero;
    QString municipio;
    QString bairro;
    QString uf;
    QString cep;
    QString complemento;
    QString dddFax;
    QString fax;
};

// The line table and the record writers. Lines reach the text only in Arquivo().
class SintegraArquivo {
public:
    // Field forms: N(w) zero-filled (a negative keeps "-" first; a longer number is not cut),
    // V(w,d) the amount times 10^d rounded half to even, X(w) text cut and filled, D yyyymmdd.
    static QString N(qint64 valor, int largura);
    static QString V(Currency valor, int largura, int decimais = 2);
    static QString X(const QString &texto, int largura);
    static QString D(const QDate &data);
    static QString Digitos(const QString &texto);
    // Situation code of a printer totalizer ("01T1800" -> "1800", "F1" -> "F   "). The period
    // writer takes a rate only from a code starting with "0".
    static QString SituacaoTributaria(const QString &codigo, const QString &cancelado, bool periodo = false);
    // A situation read as a number: a rate such as 1800, 0 for any other code.
    static Currency SituacaoNumero(const QString &situacao);

    void Limpa();
    void Grava(const QString &linha, const QString &indice);
    // True the first time a product code is met: the caller then writes its record 75.
    bool NovoProduto(const QString &codigo);
    int Linhas() const { return int(m_linhas.size()); }

    void Registro_10(const SintegraFilial &f, const QDate &inicio, const QDate &fim, int finalidade);
    void Registro_11(const SintegraFilial &f, const QString &responsavel, const QString &ddd, const QString &fone);
    void Registro_50(const QString &cnpj, const QString &ie, const QString &contribuinte, const QDate &data,
                     const QString &uf, const QString &modelo, const QString &serie, qint64 numero, const QString &cfop,
                     const QString &emitente, Currency total, Currency base, Currency icms, Currency aliquota,
                     const QString &situacao);
    void Registro_54(const QString &cnpj, const QString &modelo, const QString &serie, qint64 numero,
                     const QString &cfop, const QString &cst, int item, const QString &produto, Currency qtd,
                     Currency valor, Currency desconto, Currency base, Currency aliquota);
    void Registro_60M(const QDate &data, const QString &serie, int maquina, const QString &modelo, int inicio,
                      int final_, int crz, int cro, Currency totalDia, Currency totalGeral);
    void Registro_60A(const QDate &data, const QString &serie, const QString &situacao, Currency valor);
    void Registro_60D(const QDate &data, const QString &serie, const QString &produto, Currency qtd, Currency valor,
                      Currency base, const QString &situacao, Currency icms);
    void Registro_60I(const QDate &data, const QString &serie, int coo, int item, const QString &produto, Currency qtd,
                      Currency valor, Currency base, const QString &situacao, Currency icms);
    void Registro_60R(const QDate &fim, const QString &produto, Currency qtd, Currency valor, Currency base,
                      const QString &situacao);
    void Registro_61(const QDate &data, const QString &modelo, const QString &serie, const QString &subSerie,
                     qint64 inicio, qint64 final_, Currency total, Currency base, Currency icms, Currency aliquota);
    void Registro_70(const QString &cnpj, const QString &ie, const QDate &data, const QString &uf,
                     const QString &modelo, const QString &serie, const QString &subSerie, qint64 numero,
                     const QString &cfop, Currency total, Currency base, Currency icms, const QString &frete,
                     const QString &situacao);
    void Registro_74(const QDate &data, const QString &produto, Currency qtd, Currency valor);
    void Registro_75(const QDate &inicio, const QDate &fim, const QString &produto, const QString &nome,
                     const QString &unidade, const QString &ncm, Currency aliquotaIcms);
    static QString Registro_90(const QString &cnpj, const QString &ie, const QString &totais);

    // The file: every line in key order cut or filled to 126 characters with CR LF, then record
    // 90 (with CR LF only when `quebraFinal`), in Latin-1.
    QByteArray Arquivo(const QString &cnpj, const QString &ie, bool quebraFinal = false) const;

private:
    struct Linha {
        QString linha;
        QString indice;
    };
    QList<Linha> m_linhas;
    QSet<QString> m_produtos;
};

// What the screen gives the month generation.
struct ParametrosSintegra {
    QDate inicio;
    QDate fim;
    QDate inventario;
    int finalidade = 1;
    bool validaPR = false;
    QString responsavel;
    QString ddd;
    QString fone;
    // The sales-of-period writer: only printer `serieEcf`, its own notes query, a discount above
    // 99.99 % taken as 100 %, record 61 of model 02 only; `quebraFinal` ends record 90 with CR LF
    // for the EAD line that follows.
    bool periodo = false;
    QString serieEcf;
    bool quebraFinal = false;
};

// The month generation. Gera returns the file's bytes or the refusal text the screen shows; it
// writes nothing itself, so a stopped generation leaves no partial file.
class GeradorSintegra {
public:
    explicit GeradorSintegra(FbDatabase &conexao) : m_conexao(conexao) {}

    // The branch of the settings row's CNPJ; refused with "Filial Não Cadastrada, Favor Verificar!".
    Result<SintegraFilial> Filial(const QString &cnpj);
    Result<QByteArray> Gera(const SintegraFilial &filial, const ParametrosSintegra &p);
    // Warnings met on the way (a printer day stored without its grand total).
    const QStringList &Avisos() const { return m_avisos; }

    // One coupon item as the valuation takes it; `valor`, `base` and `icms` are set by ValoraCupom.
    struct ItemCupom {
        int item = 0;
        QString produto;
        Currency qtd;
        Currency unitario;
        QString codigoTotalizador;
        QString cancelado;
        QString situacao;
        Currency valor;
        Currency base;
        Currency icms;
    };
    // Spreads the coupon's discount and surcharge over its items, truncating each share to the
    // cent and putting the leftover on the largest (discount) or smallest (surcharge) item.
    // Refuses an item of quantity 0, naming the coupon and item. With `periodo` the situation
    // rule is the period writer's and a discount above 99.99 % of the subtotal becomes 100 %.
    static Result<> ValoraCupom(QList<ItemCupom> &itens, int coo, bool cupomCancelado, Currency subtotal,
                                Currency desconto, Currency acrescimo, bool periodo = false);

private:
    void Notas(SintegraArquivo &a, const ParametrosSintegra &p);
    void NotasPeriodo(SintegraArquivo &a, const ParametrosSintegra &p);
    Result<> DiasImpressoras(SintegraArquivo &a, const ParametrosSintegra &p);
    void NotasConsumidor(SintegraArquivo &a, const ParametrosSintegra &p);
    void Inventario(SintegraArquivo &a, const ParametrosSintegra &p);

    FbDatabase &m_conexao;
    QStringList m_avisos;
};
