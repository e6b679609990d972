// The taxpayer registry query of the NF-e component (CadConsulta): the document, its kind and the
// state go out, the authority's reply XML (retConsCad) comes back.
#pragma once

#include <platform/pdverror.h>

#include <QtCore/QHash>
#include <QtCore/QString>

// Raised for a component that is not configured or a transport failure; the text is the
// component's own.
class ConsultaCadastroError : public PdvError {
public:
    using PdvError::PdvError;
};

class NfeConsultaCadastro {
public:
    virtual ~NfeConsultaCadastro();
    // tipoDocumento is "CNPJ", "CPF" or "IE". Throws ConsultaCadastroError.
    virtual QString ConsultarCadastro(const QString &documento, const QString &tipoDocumento,
                                      const QString &uf) = 0;
};

// A fixed-reply stand-in for tests (the program asks the NF-e component itself): answers the reply kept
// for the document (digits only), in `respostas` or as "<digits>.xml" in its folder, else the
// authority's "not registered" reply; with `falha` set it raises that text instead, as the
// component does when it cannot reach the service.
class NfeConsultaCadastroEmulator : public NfeConsultaCadastro {
public:
    NfeConsultaCadastroEmulator() = default;
    // The program's stand-in: the authority's replies are files in `pasta`.
    explicit NfeConsultaCadastroEmulator(const QString &pasta) : m_pasta(pasta) {}

    QHash<QString, QString> respostas;
    QString falha;
    int consultas = 0;

    QString ConsultarCadastro(const QString &documento, const QString &tipoDocumento,
                              const QString &uf) override;
    // A one-entry reply (cStat 111) with the given elements of infCad, in the authority's layout.
    static QString respostaUmaOcorrencia(const QHash<QString, QString> &elementos, const QString &uf);

private:
    QString m_pasta;
};
