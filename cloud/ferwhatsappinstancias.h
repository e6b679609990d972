// "Instancias WhatsApp": the chooser of the sending instance (the NFC-e console's sending kind "1")
// and the send log of a movement.
#pragma once

#include <cloud/ferwhatsappinstancias_rules.h>

#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class TSistema;
class QTableWidget;

// TFrmFerWhatsAppInstancias: set Instancias (chooser) or mMovimento above 0 (send log), then
// FormShow, which reads the hub and the register and throws what they throw.
class TFrmFerWhatsAppInstancias : public QDialog {
    Q_OBJECT
public:
    explicit TFrmFerWhatsAppInstancias(std::unique_ptr<TFrmFerWhatsAppInstanciasRules> rules,
                                       QWidget *parent = nullptr);
    ~TFrmFerWhatsAppInstancias() override;

    QStringList Instancias;
    int mMovimento = 0;
    QString Instancia; // the chosen name, after Confirma

    void FormShow();
    void AtualizaAutenticacoes();
    void BtnAtualizaClick(int linha);

    QLabel *LblTitulo;
    QComboBox *CbxInstancias;
    QStackedWidget *PgcPaginas;
    QLineEdit *EdtFilial;
    QLineEdit *EdtDescricao;
    QLineEdit *EdtNumero;
    QLineEdit *EdtNome;
    QTableWidget *DBCGAutenticacao;
    QPushButton *BtnConfirmar;
    QPushButton *BtnCancelar;

    const QList<TLinhaInstanciaWhatsApp> &CDSInstancias() const { return m_instancias; }
    const QList<TLinhaEnvioWhatsApp> &CDSAutenticacao() const { return m_envios; }

private:
    void CbxInstanciasChange();
    void BtnConfirmarClick();
    void mostraInstancia();
    void pintaEnvios();

    std::unique_ptr<TFrmFerWhatsAppInstanciasRules> m_rules;
    QList<TLinhaInstanciaWhatsApp> m_instancias;
    QList<TLinhaEnvioWhatsApp> m_envios;
};

// The chooser through the message service on the shop's database and contract, the hub asked at
// the address for the system's workstation: the chosen name, empty when the operator left it. The
// WhatsApp log goes to `pastaLog`.
QString EscolheInstanciaWhatsApp(FbDatabase &db, const TSistema &sistema, const QString &contrato, int filial,
                                 const QStringList &instancias, const QString &pastaLog);
