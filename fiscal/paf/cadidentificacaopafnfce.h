// "Identificação do PAF-NFC-e": who developed the program and which program and version run,
// as the auxiliary record was last loaded.
#pragma once

#include <widgets/libformzelto.h>

class QLabel;
class QPushButton;
class TArquivoAuxiliar;
class TFrmDM;

class TFrmCadIdentificacaoPAFNFCe : public TFrmlibFormZelto {
    Q_OBJECT
public:
    TFrmCadIdentificacaoPAFNFCe(QWidget *aOwner, const TArquivoAuxiliar &registro);

    QLabel *LblRazaoSocial = nullptr;
    QLabel *LblCnpj = nullptr;
    QLabel *LblEndereco = nullptr;
    QLabel *LblFone = nullptr;
    QLabel *LblContato = nullptr;
    QLabel *LblNomeComercial = nullptr;
    QLabel *LblVersao = nullptr;
    QPushButton *BtnCancela = nullptr;

    // The developer's address line: street - district - town/state, separators kept when empty.
    static QString Endereco(const TArquivoAuxiliar &registro);

protected:
    void FormShow() override;
};

void RegistraTelaIdentificacaoPAFNFCe(TFrmDM &dm);
