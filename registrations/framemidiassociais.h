// The customer's social-media contacts on the customer screen, kept only at the maker's cloud.
#pragma once

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class QUrl;
class TClientDataSet;
class TDBGrid;
class TFrmDM;
class TZeltoApiMidiasSociais;

// TFrameZelto: the base of the program's embedded frames.
class TFrameZelto : public QWidget {
    Q_OBJECT
public:
    explicit TFrameZelto(QWidget *parent = nullptr);
    // Called on every resize; empty here.
    virtual void Inicializa() {}
    // Every edit, list and radio button of the frame on or off.
    void HabilitaCampos(bool Habilita);

protected:
    void resizeEvent(QResizeEvent *event) override;
};

// TFrameMidiasSociais: lists, adds, changes and removes one customer's contacts; every change
// goes to the cloud at once and nothing is written to the local database. The REST client is
// made on first use; its failures are shown by the client itself.
class TFrameMidiasSociais : public TFrameZelto {
    Q_OBJECT
public:
    TFrameMidiasSociais(QWidget *parent, TFrmDM &dm);
    ~TFrameMidiasSociais() override;

    // Loads the contacts of the customer with this document.
    void inicializaFrame(const QString &Inscricao);
    // Whether the customer has at least one contact at the cloud.
    bool PossuiMidiasSociais(const QString &aInscricao);
    // How a contact's address is opened: the system's default program.
    std::function<void(const QUrl &)> AbreEndereco;

    TClientDataSet *CDSMidiasSociais = nullptr;
    TDBGrid *DBGMidiasSociais = nullptr;
    QWidget *PnlEdicao = nullptr;
    QComboBox *CbbTipo = nullptr;
    QLineEdit *EdtDescricao = nullptr, *EdtContato = nullptr;
    QPushButton *BtnInclui = nullptr, *BtnAltera = nullptr, *BtnExclui = nullptr, *BtnGrava = nullptr,
                *BtnCancela = nullptr;

private slots:
    void BtnIncluiClick();
    void BtnAlteraClick();
    void BtnExcluiClick();
    void BtnGravaClick();
    void BtnCancelaClick();

private:
    TZeltoApiMidiasSociais *api();
    void estados();
    void carregaEdicao();
    QString m_inscricao;
    TFrmDM &m_dm;
    std::unique_ptr<TZeltoApiMidiasSociais> m_api;
};
