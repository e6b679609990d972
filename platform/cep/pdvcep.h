// The postal-code service client: addresses of a CEP, or of a street in a municipality, from a
// ViaCEP-style web service (JSON over HTTPS, peer certificate verified).
#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

// One address of an answer, in the service's order.
struct EnderecoCEP {
    QString cep;          // "01001-000" as the service writes it
    QString tipoLogradouro;
    QString logradouro;
    QString complemento;
    QString municipio;
    QString uf;
    QString bairro;
};

// Where the service is and how long a request may take.
struct ConfiguracaoPdvCEP {
    QString endereco;     // base address ending in "/": "https://viacep.com.br/ws/"
    QString caFile;       // extra certificates to trust (PEM); empty: the system's store
    int timeoutMs = 15000;
};

// TPdvCEP: the registrations' address look-up asks it by CEP or by municipality, state and
// street. Each search replaces the list of the last answer and returns how many addresses it
// holds; a CEP or street the service does not know gives 0. A request that cannot be made (no
// network, timeout, a certificate that does not verify, an answer that is not the service's)
// throws PdvError with the reason. Blocks the caller while it runs.
class TPdvCEP {
public:
    explicit TPdvCEP(ConfiguracaoPdvCEP configuracao);

    int BuscarPorCEP(const QString &cep);
    int BuscarPorLogradouro(const QString &municipio, const QString &tipoLogradouro, const QString &logradouro,
                            const QString &uf, const QString &bairro);
    const QList<EnderecoCEP> &Enderecos() const { return m_enderecos; }

    // The answer's body read into addresses: one object, a list of objects, or {"erro": true}.
    // A body that is none of these throws PdvError.
    static QList<EnderecoCEP> LeResposta(const QByteArray &corpo);

private:
    QByteArray pede(const QString &caminho);
    ConfiguracaoPdvCEP m_cfg;
    QList<EnderecoCEP> m_enderecos;
};
