// The state's Integrador program as the fiscal kits and the MF-e meet it: it watches an input folder
// for request files and writes its answers into an output folder. This stand-in runs in a thread of
// its own and answers from a script, one entry per request, in order: the NFC-e relay's answers and
// the MF-e and payment validator's ones ("{sessao}" in a text becomes the request's session).
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

struct IntegradorEmulatorState;
class QThread;

class IntegradorEmulator {
public:
    // What to do with the next request.
    struct Resposta {
        enum class Modo {
            Responde,     // the relay's answer for the request's session
            Silencia,     // no answer at all
            OutraSessao,  // an answer for a session number one above the request's
            Bruta,        // `texto` written as it stands, whatever the request
            NaoToma,      // the request is left in the input folder, as if the program were busy
            Retorno,      // `texto` as the <retorno> of an answer with code "AP" (MF-e, validator)
            CodigoEE,     // `texto` as the <Resposta> of an answer with code "EE"
            Erro          // an answer with code "ER" holding only an <Erro> group with `texto`
        };
        Modo modo = Modo::Responde;
        // Responde/OutraSessao: the authority's reply relayed (Base64 in the 7th field);
        // Bruta: the whole answer file.
        QString texto;
        bool sucesso = true;   // false: the relay's failure text, without the success phrase
        int atrasoMs = 0;      // the answer is written this long after the request was seen
        bool bom = false;      // the answer file starts with a UTF-8 byte-order mark
    };

    IntegradorEmulator(const QString &entrada, const QString &saida);
    ~IntegradorEmulator();
    IntegradorEmulator(const IntegradorEmulator &) = delete;
    IntegradorEmulator &operator=(const IntegradorEmulator &) = delete;

    // Requests beyond the script get no answer.
    void roteiro(const Resposta &resposta);
    void start();
    void stop();

    // The request files taken from the input folder (their content), in arrival order.
    QStringList pedidos() const;
    // The answer files written, by name.
    QStringList respostasEscritas() const;
    bool aguardaPedidos(int quantidade, int milissegundos) const;

    // The `retorno` text the relay gives for a session: "NF" + session, then "|"-separated
    // fields, the 6th the success phrase and the 7th the reply in Base64 broken in lines of 76.
    static QString retorno(const QString &sessao, const QString &resposta, bool sucesso = true);
    // The answer file around a `retorno`.
    static QString arquivoResposta(const QString &sessao, const QString &retorno);

private:
    std::shared_ptr<IntegradorEmulatorState> m_state;
    std::unique_ptr<QThread> m_thread;
};
