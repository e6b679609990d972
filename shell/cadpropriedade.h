// The station settings screen "Propriedades do Sistema": shared settings rows, the station file
// ViduRID_PAF_ECF.ini and the cheque-query log-on of CheckExpress.ini.
#pragma once

#include <QtWidgets/QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class EcfStation;
class TClientDataSet;
class TFrmDM;

// TFrmCadPropriedade: opened modally by the main frame, which reloads the settings row after it.
// Controls carry their original names, so the station file's keys are "<name>_<property>".
// The station file is written when the screen closes, except after "Cancela" with Yes;
// CheckExpress.ini is written on every close.
class TFrmCadPropriedade : public QDialog {
    Q_OBJECT
public:
    // The settings row and the fiscal printer are the module's; the port's set-up checks the
    // printer through the station given. Empty paths: the files of the data folder.
    TFrmCadPropriedade(QWidget *parent, TFrmDM &dm, EcfStation &estacao, const QString &iniEstacao = {},
                       const QString &iniCheckExpress = {});
    ~TFrmCadPropriedade() override;

    void Carrega();

protected:
    void done(int r) override;
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void BtnConfirmaClick();
    void BtnCancelaClick();
    void CBModoChange();
    void ChkChekExpressClick();
    void CBImpressoraChequeSelect();
    void BtnLocImpressoraClick();
    void BtnConfiguraPortaClick();
    void BtnCarregaFormaPagtoClick();
    void BtnCarregaCompNaoFiscalClick();
    void BtnCarregaRelatorioGerencialClick();

private:
    struct Vinculo;
    void criaControles();
    // The page's controls, named after the settings they show; `estacao` lists a control kept
    // in the station's file, in the order the file is read and written.
    static QWidget *nomeia(QWidget *w, const char *nome);
    QLineEdit *edit(const char *nome, int max = 0);
    QComboBox *combo(const char *nome, const QStringList &itens);
    QCheckBox *check(const char *nome, const QString &texto);
    void estacao(QWidget *w, const char *prop);
    void montaGeral();
    // The printer's payment names and commands; its buttons connect here.
    void montaEcf();
    void montaCheckExpress();
    void montaBlocoX();
    // The station's controls besides the printer's payment names.
    void vinculaEstacao();
    void leArquivos();
    void gravaEstacao();
    void gravaCheckExpress();
    QWidget *pagina(const QString &titulo);

    TFrmDM &m_dm;
    EcfStation &m_estacao;
    QString m_iniEstacao;
    QString m_iniCheckExpress;
    bool m_gravaEstacao = true;
    std::vector<Vinculo> *m_vinculos = nullptr;

    QTabWidget *PgcPropriedade = nullptr;
    QComboBox *CBModo = nullptr;
    QLineEdit *EdtPreencherValor = nullptr, *EdtChequeNominal = nullptr, *EdtRodape = nullptr, *EdtRodape1 = nullptr;
    QComboBox *CBImpressaoCheque = nullptr, *CBImpressaoDAV = nullptr, *CBPerfil = nullptr, *CBAmbienteBlocoX = nullptr;
    QSpinBox *EdtViasDAV = nullptr;
    QCheckBox *ChkReimpressaoDAV = nullptr, *ChkCupomAdicional = nullptr, *ChkInformaVendedor = nullptr;
    QCheckBox *ChkChekExpress = nullptr, *ChkBacen = nullptr, *ChkPlus = nullptr, *ChkCheckDividas = nullptr,
              *ChkDVB = nullptr, *ChkCartorial = nullptr, *ChkCompleta = nullptr, *ChkCaptura = nullptr,
              *ChkParametrizada = nullptr;
    QLineEdit *EdtLogonCheckExpress = nullptr, *EdtSenhaCheckExpress = nullptr;
    QLineEdit *EdtBlocoXCertificado = nullptr, *EdtBlocoXSenha = nullptr, *EdtBlocoXCredenciamento = nullptr,
              *EdtBlocoXInicio = nullptr, *EdtBlocoXTimeOut = nullptr;
    QCheckBox *ChkBlocoX = nullptr, *ChkNFCe = nullptr;
    QPushButton *BtnBlocoXCertificado = nullptr;
    // station file
    QComboBox *CBLocalImpressao = nullptr, *CBImpressoraCheque = nullptr, *CBPortaCheque = nullptr,
              *CBVelocidadeCheque = nullptr, *CBAtalhoPauta = nullptr, *CBLocalImpCheque = nullptr;
    QCheckBox *ChkLeitoraCMC7 = nullptr, *ChkAtualizacao = nullptr;
    QLineEdit *EdtPortaECF = nullptr, *EdtRelatorioGerencial = nullptr;
    QSpinBox *EdtViasTef = nullptr;
    QPlainTextEdit *MemImpressora = nullptr;
    QPushButton *BtnLocImpressora = nullptr, *BtnConfirma = nullptr, *BtnCancela = nullptr;
};
