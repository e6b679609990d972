// What the payment form shows of its customer: loyalty points, birthdays near today and the
// cashback balance with its offer.
#pragma once

#include <core/currency.h>
#include <platform/relogio.h>

#include <QtCore/QDate>
#include <QtCore/QString>

#include <optional>

class TFrmDM;
class TClientDataSet;
struct TVORetornoSaldoViruda;

// Points of the loyalty card: earned by this sale and accumulated before it.
struct TPontosFidelidade {
    bool calculado = false; // PRS_UCF "P" with a customer
    int venda = 0;
    int acumulados = 0;
    int total() const { return venda + acumulados; }
    bool visivel() const { return calculado && total() > 0; }
};

// A birthday near today: the date shown and the hint listing the linked people's.
struct TAniversario {
    bool perto = false;
    QString data;  // "dd/mm/yyyy"
    QString dica;  // "Aniversariantes" + the linked people's lines
};

// The cashback panel: visible with a balance; the offer is asked only when it turns visible and
// nothing is redeemed yet.
struct TOfertaCashback {
    bool visivel = false;
    QString saldo;     // "R$ 1.234,56", only while nothing is redeemed
    bool pergunta = false;
};

class TIndicadoresClienteRules {
public:
    TIndicadoresClienteRules(TFrmDM &dm, const TClientDataSet &cabecalho) : m_dm(dm), m_cab(cabecalho) {}

    TPontosFidelidade MostraPontosFidelidade(const QString &tipo, const QString &documento) const;
    // `nascimento` null: the customer's own CLI_DTI, then the linked birthdays.
    TAniversario VerificaAniversario(const QDate &nascimento, const QDate &hoje = Relogio::hoje()) const;
    static TOfertaCashback OfereceCashback(const std::optional<TVORetornoSaldoViruda> &saldo,
                                           const Currency &resgatado, bool estavaVisivel);
    // The day of `nascimento` in year `ano`; 29 February counts as 1 March.
    static QDate AniversarioNoAno(const QDate &nascimento, int ano);

private:
    TFrmDM &m_dm;
    const TClientDataSet &m_cab;
};
