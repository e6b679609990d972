// The note editor's "F4-Anula" dialogs: "Nota Fiscal" for an NF-e (TFrmMovNotaFiscalExcluiNfe),
// an NFC-e (TFrmMovNotaFiscalExcluiNfce) and a paper note (TFrmMovNotaFiscalExclui), each opened
// by class name with the note's code as its parameter.
#pragma once

#include <fiscal/notas/movnotafiscalexclui_rules.h>
#include <fiscal/notas/movnotafiscalexcluinfe_rules.h>

#include <widgets/libformzelto.h>

#include <functional>
#include <memory>

class CouponCancelServices;
class FbDatabase;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

class TFrmMovNotaFiscalExcluiNfe : public TFrmlibFormZelto {
    Q_OBJECT
public:
    // `aposCancelamento`: the cloud copy and e-mail of a note found cancelled after OK.
    TFrmMovNotaFiscalExcluiNfe(
        QWidget *owner, std::unique_ptr<TMovNotaFiscalExcluiNfeRules> rules,
        std::function<void(int NFS_COD, const std::function<void(const QString &)> &)> aposCancelamento = {});
    ~TFrmMovNotaFiscalExcluiNfe() override;

    TMovNotaFiscalExcluiNfeRules &rules() { return *m_rules; }

    QRadioButton *RDBAnula = nullptr;
    QRadioButton *RDBDesvincula = nullptr;
    QLabel *LblJustificativa = nullptr;
    QLineEdit *EdtJustificativa = nullptr;
    QWidget *PnlFusoHorario = nullptr;
    QLineEdit *EdtFusoHorario = nullptr;
    QLabel *LblConexao = nullptr;
    QPushButton *BtnConfirma = nullptr;
    QPushButton *BtnCancela = nullptr;

protected:
    void FormShow() override;
    void FormKeyDown(QKeyEvent *event) override;

private slots:
    void BtnConfirmaClick();

private:
    std::unique_ptr<TMovNotaFiscalExcluiNfeRules> m_rules;
    std::function<void(int, const std::function<void(const QString &)> &)> m_aposCancelamento;
};

// The same dialog over the NFC-e component.
class TFrmMovNotaFiscalExcluiNfce : public TFrmMovNotaFiscalExcluiNfe {
    Q_OBJECT
public:
    using TFrmMovNotaFiscalExcluiNfe::TFrmMovNotaFiscalExcluiNfe;
};

class TFrmMovNotaFiscalExclui : public TFrmlibFormZelto {
    Q_OBJECT
public:
    TFrmMovNotaFiscalExclui(QWidget *owner, std::unique_ptr<TMovNotaFiscalExcluiRules> rules);
    ~TFrmMovNotaFiscalExclui() override;

    QRadioButton *RDBAnula = nullptr;
    QRadioButton *RDBDesvincula = nullptr;
    QPushButton *BtnConfirma = nullptr;
    QPushButton *BtnCancela = nullptr;

protected:
    void FormShow() override;
    void FormKeyDown(QKeyEvent *event) override;

private slots:
    void BtnConfirmaClick();

private:
    std::unique_ptr<TMovNotaFiscalExcluiRules> m_rules;
};

class TFrmDM;

// Registers the three dialogs with the screen opener, over the data module's components and the
// program's coupon cancellation services.
void RegistraTelasAnulacaoNota(TFrmDM &dm, CouponCancelServices &cancelamento);
// What the electronic dialogs do after a cancelled note: its cloud copy and, where the shop
// mails, the recipient's e-mail, as the editor sends them.
void EnviaCancelamentoNota(TFrmDM &dm, bool nfce, int NFS_COD, const std::function<void(const QString &)> &status);
