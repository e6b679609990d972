// The registry look-ups of the issuer record. The program has no embedded browser for the
// federal registration proof and the state Sintegra pages, so these dialogs take what the
// manager reads on those pages; "Grava" confirms (BtnGrava's Tag 99), as the callers expect.
#pragma once

#include <widgets/libformzelto.h>

class QLineEdit;
class QPushButton;

// TFrmConComprovanteInscricao: the federal registry's data of one CNPJ.
class TFrmConComprovanteInscricao : public TFrmlibFormZelto {
    Q_OBJECT
public:
    TFrmConComprovanteInscricao(QWidget *parent, const QString &cnpj);

    QString RazaoSocial() const;
    QString NomeFantasia() const;
    QString Endereco() const;
    QString Numero() const;
    QString Complemento() const;
    QString Bairro() const;
    QString Cep() const;
    int CodMunicipio() const;
    QString NomeMunicipio() const;
    QString UF() const;

    QLineEdit *EdtRazao, *EdtFantasia, *EdtEndereco, *EdtNumero, *EdtComplemento, *EdtBairro, *EdtCep, *EdtCodMunicipio,
        *EdtMunicipio, *EdtUF;
    QPushButton *BtnGrava;
};

// TFrmConSintegra: the state registration of one CNPJ in its state.
class TFrmConSintegra : public TFrmlibFormZelto {
    Q_OBJECT
public:
    TFrmConSintegra(QWidget *parent, const QString &uf, const QString &cnpj);

    QString IncricaoEstadual() const;

    QLineEdit *EdtInscricao;
    QPushButton *BtnGrava;
};
