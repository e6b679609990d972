// TFrmCadDocFiscal ("Documentos fiscais"): the issuer record of each fiscal-document model and
// series, with its branch data, certificate, NFC-e token and logo; also the chooser of an
// issuer for the fiscal-note screens.
#pragma once

#include <optional>

#include <framework/cadastro.h>
#include <registrations/caddocfiscal_rules.h>

#include <memory>

class TFrmDM;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolButton;
class QVBoxLayout;
class TDBEdit;

// The decoded PFX password is never put into the edits: they stay empty until the manager
// types, and an empty first edit keeps the stored password. The CSC is masked.
class TFrmCadDocFiscal : public TFrmCadastro {
    Q_OBJECT
public:
    TFrmCadDocFiscal(QWidget *aOwner, TFrmDM &dm, TParametro *parametro);
    explicit TFrmCadDocFiscal(QWidget *aOwner, TFrmDM &dm, bool modal = false, const QString &parametro = QString());
    ~TFrmCadDocFiscal() override;

    // The PFX file's contents and name into the record (what "Importa" does after its dialog), once
    // it opens with the password typed (asked for when the password edit is empty): the name it
    // gets in the certificate store and its expiry ("Válido até") with it. A wrong password says
    // "Senha do certificado incorreta, favor verificar!" and leaves the record as it was. The save
    // then puts the certificate into the station's store.
    bool ImportaPfx(const QString &arquivo);
    // The picture, reduced, as the logo (what "Inclui" does after its dialog).
    bool IncluiLogo(const QString &arquivo);
    // "Exporta" to the folder of the folder edit; asks before replacing a file.
    void ExportaPfx();
    // "Lista": the store's certificates in the chooser; a choice sets the name and expiry, a
    // removal deletes it from the store and clears both.
    void ListaCertificados();
    // The registry look-ups of the "Filial" tab: the federal registration's data, the state's
    // registration; both only for a valid CNPJ.
    void ConsultaSituacaoCadastral();
    void ConsultaSintegra();

    QTabWidget *PagDoc = nullptr;
    QWidget *TabGeral = nullptr, *TabFilial = nullptr, *TabLogomarca = nullptr;
    QComboBox *CbbSituacao = nullptr;
    TDBEdit *DBECodigo = nullptr, *DBEModelo = nullptr, *DBESerie = nullptr, *DBESubSerie = nullptr, *DBENumero = nullptr;
    TDBEdit *DBECredito = nullptr, *DBEValidade = nullptr, *DBEIDToken = nullptr, *DBEToken = nullptr;
    TDBEdit *DBECertificado = nullptr, *DBEValidadeCertificado = nullptr, *DBENomeCert = nullptr;
    QComboBox *CbTipo = nullptr, *CbSituacaoDoc = nullptr, *CbSimples = nullptr, *CbAbrangencia = nullptr,
              *CbTipoCertificado = nullptr;
    QLineEdit *EdtSenha1 = nullptr, *EdtSenha2 = nullptr, *EdtPastaExporta = nullptr;
    QPushButton *BtnLista = nullptr, *BtnImporta = nullptr, *BtnExporta = nullptr, *BtnInscricoesST = nullptr;
    QToolButton *BtnModelo = nullptr, *BtnMunicipio = nullptr;
    TDBEdit *DBECNPJ = nullptr, *DBEInscricao = nullptr, *DBERazao = nullptr, *DBEEndereco = nullptr,
            *DBEBairro = nullptr, *DBEMunicipio = nullptr, *DBECEP = nullptr, *DBEContador = nullptr;
    QLabel *LblMunicipio = nullptr, *EDBLogomarca = nullptr;
    QToolButton *BtnConsultaSituacao = nullptr, *BtnConsultaSintegra = nullptr;
    QPushButton *BtnIncluiLogo = nullptr, *BtnExcluiLogo = nullptr, *BtnColaLogo = nullptr;

protected:
    void FormCreate() override;
    void FormShow() override;

protected slots:
    void BtnIncluiClick() override;
    void BtnAlteraClick() override;
    void BtnGravaClick() override;
    void BtnConsultaClick() override;

private:
    TFrmDM &m_dm;
    void monta();
    void montaSelecao();
    void montaGeral();
    void montaCertificado(QVBoxLayout *direita);
    void montaNfce(QVBoxLayout *direita);
    void montaFilial();
    void montaLogomarca();
    // The new record's defaults and the list's columns and titles.
    void ligaCadastro();
    void ligaSinais();
    QString sqlLista() const;
    void estados();
    void modeloDeixado();
    void municipioDeixado();
    void mostraLogo();
    QWidget *controle(const QString &nome);
    std::unique_ptr<CadDocFiscalRules> m_regras;
    bool m_pfxImportado = false;  // a PFX imported in this edit, for the store after the save
    bool m_procurando = false;
};

// The registration in selection mode, shown modally: the chosen DOF_COD, none on cancel.
std::optional<QString> EscolheDocumentoFiscal(QWidget *owner, TFrmDM &dm);
