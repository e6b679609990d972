// The support user's tools "Inutiliza faixa NFe" and "Documento fiscal".
#pragma once

#include <fiscal/notas/ferdocfiscal_rules.h>

#include <widgets/libformzelto.h>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;
class TNFe;

// The document field of both tools: leaving it looks the code up; a code not found opens the
// fiscal-document registration to choose one.
// The fiscal-document registration in selection mode: the chosen code, none on cancel.
using EscolhaDocumentoFiscal = std::function<std::optional<QString>(QWidget *owner)>;

class TFrmFerDocumentoBase : public TFrmlibFormZelto {
    Q_OBJECT
public:
    TFrmFerDocumentoBase(QWidget *aOwner, FbDatabase &conexao);

    // Set by whoever creates the screen; unset, a code not found just keeps the focus.
    EscolhaDocumentoFiscal Escolha;

    QPushButton *BtnConfirma = nullptr;
    QPushButton *BtnCancela = nullptr;

protected:
    // Fills the screen from a document taken from the database.
    virtual void Preenche(const DocumentoFiscalFerramenta &d) = 0;
    virtual QLineEdit *EdtDocumento() const = 0;
    // Where the focus goes after a choice in the registration.
    virtual QWidget *AposEscolha() const = 0;
    void DocumentoExit();
    void EscolheDocumento();
    void FormKeyDown(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    FbDatabase &m_conexao;
    bool m_escolhendo = false;
};

class TFrmFerInutilizaNFe : public TFrmFerDocumentoBase {
    Q_OBJECT
public:
    TFrmFerInutilizaNFe(QWidget *aOwner, FbDatabase &conexao, ServicosInutilizacaoNFe &servicos, const TNFe &nfe);

    QLineEdit *EdtDocFiscal = nullptr;
    QToolButton *BtnDocFiscal = nullptr;
    QLineEdit *EdtSerie = nullptr;
    QLineEdit *EdtAno = nullptr;
    QSpinBox *SEInicial = nullptr;
    QSpinBox *SEFinal = nullptr;
    QLineEdit *EdtJustificativa = nullptr;
    QLabel *LblMsg = nullptr;
    QString mDOF_INF;
    QString mDOF_EST;

protected:
    void FormShow() override;
    void Preenche(const DocumentoFiscalFerramenta &d) override;
    QLineEdit *EdtDocumento() const override { return EdtDocFiscal; }
    QWidget *AposEscolha() const override;

private:
    void BtnConfirmaClick();
    ServicosInutilizacaoNFe &m_servicos;
    const TNFe &m_nfe;
    QString m_serieInicial;
    QString m_documentoInicial;
};

class TFrmFerDocFiscal : public TFrmFerDocumentoBase {
    Q_OBJECT
public:
    TFrmFerDocFiscal(QWidget *aOwner, FbDatabase &conexao);

    QLineEdit *DBEDocFiscal = nullptr;
    QToolButton *BtnDocFiscal = nullptr;
    QLineEdit *DBEDocAtual = nullptr;

protected:
    void FormShow() override;
    void Preenche(const DocumentoFiscalFerramenta &d) override;
    QLineEdit *EdtDocumento() const override { return DBEDocFiscal; }
    QWidget *AposEscolha() const override;

private:
    void BtnConfirmaClick();
    void BtnCancelaClick();
};

class TFrmDM;
// Registers both tools on the data module; the voiding on the program's NF-e services.
void RegistraTelasDocumentoFiscal(TFrmDM &dm, EscolhaDocumentoFiscal escolha);
