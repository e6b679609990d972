// The product picture viewer "Pesquisa foto".
#pragma once

#include <registrations/fotoproduto.h>

#include <widgets/libformzelto.h>

class QLabel;
class TSistema;
class QPushButton;

// TFrmPesFoto: a product's front and back pictures from where PesFotoRules reads them, with
// "Expandir Foto " per side (the picture saved as "TEMP.JPG" in the user's temporary folder and
// opened by the desktop). Callers show it only when Conectado().
class TFrmPesFoto : public TFrmlibFormZelto {
    Q_OBJECT
public:
    TFrmPesFoto(QWidget *owner, const TSistema &sistema, PesFotoRules &regras, ServicosCadProduto &servicos,
                const QString &empresa, const QString &produto, const QString &codigo, const QString &nome,
                bool fotosProduto, int modelo);

    bool Conectado() const { return m_fotos.conectado; }
    const FotosVisualizador &Fotos() const { return m_fotos; }

    QLabel *ImgFrente = nullptr;
    QLabel *ImgCosta = nullptr;
    QLabel *LblProduto = nullptr;
    QPushButton *BtnExpandirFrente = nullptr;
    QPushButton *BtnExpandirCosta = nullptr;
    QPushButton *BtnFecha = nullptr;

private:
    void expande(const QByteArray &foto);
    const TSistema &m_sistema;
    ServicosCadProduto &m_servicos;
    FotosVisualizador m_fotos;
};
