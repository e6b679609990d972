// The SPED EFD file of the sales-of-period screen: block 0, the notes and the fiscal printer of
// block C, the period's ICMS settlement in block E, the blocks without movement, the inventory,
// block 1 and the closing counts of block 9; every line checked against the layout table of the
// period's month.
#pragma once

#include <core/result.h>
#include <fiscal/tributos/ecfvendasperiodo_rules.h>

#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QHash>
#include <QtCore/QStringList>

#include <optional>
#include <utility>

class FbDatabase;
class FbTransaction;
class TClientDataSet;

struct ParametrosSped {
    QDate inicio, fim;
    // Null: no inventory.
    QDate inventario;
    bool perfilA = false;
    QString serieEcf;
    // The accountant's fields as typed (digits only for the masked ones).
    QString contador, cpf, crc, municipio, email;
    QString cfopPadrao = QStringLiteral("5101");
    // The state's revenue code of the ICMS to pay and its day of the month after the period.
    QString codigoReceita;
    int diaVencimento = 10;
};

// One register of the layout: the month it holds from ("yyyymm") and the kinds of its fields
// after the register code: C text, N digits, V decimal with comma, D date ddmmyyyy, M month
// mmyyyy. Any field may be empty. A register holds until a later row of the same code.
struct SpedLeiaute {
    const char *registro;
    const char *desde;
    const char *campos;
};

// One run writes the whole file into memory, so a run stopped on bad data leaves no file behind.
// The product list must be filled (GravaProdutos) for the same period before Gera.
class SpedEfd {
public:
    SpedEfd(FbDatabase &conexao, const TClientDataSet &propriedade, VendasPeriodoTabelas &tabelas);

    // The file's bytes, "|" lines ending in CR LF in the ANSI code page; a refusal when an item
    // cannot be valued (its reason is the last occurrence): nothing may be written then.
    Result<QByteArray> Gera(const ParametrosSped &p);
    // The warnings of the last run, in the order they were found.
    const QStringList &Ocorrencias() const { return m_ocorrencias; }

    // The layout version of an end month "yyyymm".
    static QString CodVer(const QString &mes);
    // Every register the writer emits, by the month each shape holds from.
    static const QList<SpedLeiaute> &Leiaute();
    // Empty when the line ("|REG|...|", without its line end) fits the layout of month `mes`;
    // otherwise what does not.
    static QString ConfereLinha(const QString &linha, const QString &mes);

private:
    void linha(const QString &registro, const QStringList &campos);
    void inicioBloco() { m_regBloco = 0; }
    int conta(const QString &registro) const { return m_conta.value(registro); }
    bool aPartirDe(const char *mes) const;

    void bloco0();
    void Registro_0000();
    void Registro_0005();
    void Registro_0100();
    void Registro_0150();
    void Registro_0190();
    void Registro_0200();
    void blocoB();
    void Registro_C100();
    void Registro_C140(qint64 codigo);
    void Registro_C170();
    void Registro_C190(const QString &nota, Currency baseIcms, Currency valorIcms);
    void Registro_C300();
    void Registro_C320();
    struct Reducao {
        QString serie;
        QDate data;
        int crz = 0, cro = 0, cooInicial = 0, cooFinal = 0;
        Currency vendaBruta, grandeTotal;
    };
    // False when an item cannot be valued.
    bool Registro_C400();
    bool Registro_C405(const Reducao &z);
    struct SpedItemCupom;
    struct SpedCupom;
    struct SpedItemC470;
    struct SpedDiario;
    struct LinhaC405;
    struct DiaC405;
    QList<LinhaC405> linhasC405(FbTransaction &t, const Reducao &z, const QString &serieTela);
    bool cupomC405(const QList<LinhaC405> &linhas, int inicio, int fim, bool cfnf, DiaC405 &dia);
    void acumulaItemC405(const LinhaC405 &cab, const SpedItemCupom &i, bool cfnf, DiaC405 &dia);
    void Registro_C420(FbTransaction &t, const Reducao &z, const QList<SpedDiario> &diario);
    void Registro_C460(const DiaC405 &dia);
    void Registro_C490(QList<VendasPeriodoResumo> &resumo);
    // PIS and COFINS rates of a product code; none when the product is not registered.
    std::optional<std::pair<Currency, Currency>> tributo(const QString &codigo);
    void blocosDaH9();
    void blocoE();
    void Registro_H001();
    void Registro_1001();
    void Registro_9900();

    FbDatabase &m_conexao;
    const TClientDataSet &m_propriedade;
    VendasPeriodoTabelas &m_tabelas;
    ParametrosSped m_p;
    QString m_mes;
    QByteArray m_dados;
    int m_regBloco = 0;
    int m_regTotal = 0;
    QHash<QString, int> m_conta;
    QStringList m_ocorrencias;
    // The catalogue, read once at the first look-up of the run: the products' rates by code, and
    // by key what the coupons' items show of their product.
    struct ProdutoCupom {
        QString ccp, origem, terceiros, unidade;
    };
    void leProdutos();
    QHash<QString, std::optional<std::pair<Currency, Currency>>> m_tributos;
    QHash<qint64, ProdutoCupom> m_produtosCupom;
    bool m_tributosLidos = false;
    // The ICMS of the lines written, for the settlement of block E.
    Currency m_debitos, m_creditos;
};
