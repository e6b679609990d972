// The state's MF-e integrator with its card-payment validator, as the station meets it through the
// integrator's folders: the program vezidazozo-integrador runs it for a shop trying the POS road,
// and tests start that program on folders of their own.
#pragma once

#include <platform/integrador/validadorposemulator.h>

#include <QtCore/QString>

// IntegradorValidadorEmulator: takes the request files of the input folder (a request is
// consumed, as the integrator does) and writes each answer into the output folder under a
// scratch name renamed at the end. It answers the validator's four messages ("VFP-e") over the
// books of ValidadorPosEmulator in the ledger folder, so a restart or a second run meets the same
// payments. Refused with code "ER" and an <Erro> group: another component, an unknown method, no
// access key or another key than the one it was given, no CNPJ, no POS serial or no amount, an
// unknown payment, a fiscal answer for a payment not paid, reversed or tied to another document.
// With Automatico the customer pays the amount announced on the terminal at once; with Terminal
// the payment waits for Paga (a separate run of the program: the books are files). The faults a
// test or a shop orders (OrdenaFalha) are kept in the ledger folder and taken one by one.
class IntegradorValidadorEmulator {
public:
    struct Pastas {
        QString entrada, saida, livro;
    };
    enum class Pagamento { Automatico, Terminal };

    // C:\Integrador\Input\, C:\Integrador\Output\ and C:\Integrador\Validador\ of the station,
    // mapped onto this machine's roots as the station maps them.
    static Pastas PastasPadrao();

    IntegradorValidadorEmulator(const Pastas &pastas, Pagamento pagamento, const QString &chave = {});

    // One pass over the input folder; answers how many requests were taken.
    int Atende();
    // The answer file's text for one request; empty when the integrator stays silent.
    QString Responde(const QString &pedido);

    // The next `vezes` requests of `metodo` ("*": any) get `modo`: "erro" (refused with code
    // "ER"), "silencio" (taken, never answered) or "perde" (carried out, its answer lost on the
    // way back). False for an unknown mode or an unwritable file.
    static bool OrdenaFalha(const QString &livro, const QString &metodo, const QString &modo, int vezes);

    ValidadorPosEmulator &Validador() { return m_validador; }

private:
    // The answer to one request, refused at once with `recusa`.
    QString atende(const QString &pedido, bool recusa);
    // The fault due for `metodo`, consumed; empty when none.
    QString falhaDevida(const QString &metodo);

    Pastas m_pastas;
    Pagamento m_pagamento;
    QString m_chave;
    ValidadorPosEmulator m_validador;
    int m_respostas = 0;
};
