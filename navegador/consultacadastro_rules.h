// What the registry look-ups read out of the government pages, without the browser: the fields of the
// federal registration proof and, per state, the page, the search script, the result rule and the
// position of the state registration in the result page.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

// Where the installation points each page (setting "<key>" or environment "PDV_<key>").
QString HostConsultaCadastro(const QString &chave);

// The cleaning "Grava" does on the page source: tabs, CR and LF gone, "&amp;" made "&".
QString LimpaCodigoFonte(const QString &texto);

// The text after the first `marcador`: at most 100 characters, up to the first "<". A page without
// the marker gives an empty value, never the top of the page.
QString LeCampoComprovante(const QString &fonte, const QString &marcador);

// The company data of the federal proof page.
struct DadosComprovante {
    bool comprovante = false; // the page is the proof ("NOME EMPRESARIAL")
    QString RazaoSocial, NomeFantasia, Endereco, Numero, Complemento, Bairro, Cep, NomeMunicipio, UF, Abertura;
};
DadosComprovante LeComprovante(const QString &fonte);
QString UrlComprovante(const QString &cnpj);

// The state registration look-up of one state.
struct ResultadoSintegra {
    bool grava = false;
    bool baixada = false; // the page shows a cancelled or disabled registration
    QString inscricao; // digits; empty when not read
};

class SintegraRules {
public:
    SintegraRules(const QString &uf, const QString &cnpj);

    QString url() const;
    // The scripts that fill the page's search form, in order; an entry "wait:<ms>" is a pause.
    QStringList scriptsBusca() const;
    // The pause before the result rule reads the source (RN and PE), in ms.
    int pausaResultado() const;
    // The result rule and the reading of the registration over one page source.
    ResultadoSintegra avalia(const QString &fonte) const;
    // The page dialogs of the page are suppressed and its popups loaded in the main frame.
    bool suprimeDialogos() const { return m_uf == QLatin1String("SC"); }
    // After a load ends: the script to run (RJ, SP) and the address to follow (RJ proof, PA detail).
    QStringList scriptsAposCarga(const QString &endereco) const;
    QString enderecoSeguinte(const QString &endereco, const QString &fonte) const;

    const QString &uf() const { return m_uf; }

private:
    QString m_uf, m_cnpj, m_formatado;
};
