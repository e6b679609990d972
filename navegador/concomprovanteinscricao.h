// The federal registration proof of one CNPJ in the embedded browser: once the proof is on screen,
// "Grava" hands its company data to the registration that opened it.
#pragma once

#include <navegador/chromiumcef4.h>

class FbDatabase;

// The town's code comes from MUNICIPIO of `db`; without a database it stays 0.
class TFrmConComprovanteInscricao : public TFrmChromiumCEF4 {
    Q_OBJECT
public:
    TFrmConComprovanteInscricao(QWidget *parent, FbDatabase *db, const QString &cnpj);

    QString Inscricao() const { return m_inscricao; }
    QString RazaoSocial() const { return m_razaoSocial; }
    QString NomeFantasia() const { return m_nomeFantasia; }
    QString Endereco() const { return m_endereco; }
    QString Numero() const { return m_numero; }
    QString Complemento() const { return m_complemento; }
    QString Bairro() const { return m_bairro; }
    QString Cep() const { return m_cep; }
    int CodMunicipio() const { return m_codMunicipio; }
    QString NomeMunicipio() const { return m_nomeMunicipio; }
    QString UF() const { return m_uf; }
    QString Abertura() const { return m_abertura; }

    QString GetURL() override;
    void AposObterCodigoFonte() override;

protected:
    void ProcessaGravacao(const QString &texto) override;

private:
    QString m_inscricao, m_razaoSocial, m_nomeFantasia, m_endereco, m_numero, m_complemento, m_bairro, m_cep,
        m_nomeMunicipio, m_uf, m_abertura;
    int m_codMunicipio = 0;
    FbDatabase *m_db;
};
