// The red warning of the consignment settlement's F2 entry: go on counting or stop.
#pragma once

#include <widgets/libformzelto.h>

#include <memory>

class QLabel;
class QPushButton;
class QRadioButton;
class TSomAlerta;

// TFrmMovVendaConsignadoSelCodigoBarrasAviso: "OK" closes with OK for "Continuar a Contagem do
// Consignado" and with cancel for "Parar a Contagem do Consignado" (the one preselected). Shown, it
// plays Erro.wav of the data folder when there is one; a failing player stays silent.
class TFrmMovVendaConsignadoSelCodigoBarrasAviso : public TFrmlibFormZelto {
    Q_OBJECT
public:
    // `pastaDados`: the data folder whose Erro.wav is played.
    TFrmMovVendaConsignadoSelCodigoBarrasAviso(QWidget *owner, const QString &mensagem, const QString &pastaDados,
                                               std::unique_ptr<TSomAlerta> som = nullptr);
    ~TFrmMovVendaConsignadoSelCodigoBarrasAviso() override;

    QLabel *LblMensagem;
    QRadioButton *RbContinuar;
    QRadioButton *RbParar;
    QPushButton *BtnOk;
    QString ArquivoSom() const { return m_som; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString m_som;
    std::unique_ptr<TSomAlerta> m_player;
};
