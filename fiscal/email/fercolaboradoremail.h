// "Email": the report on screen e-mailed as a PDF to typed addresses and chosen customers.
#pragma once

#include <core/reportengine.h>
#include <core/textpage.h>
#include <widgets/libformzelto.h>

#include <functional>
#include <memory>

class QCheckBox;
class QLineEdit;
class QModelIndex;
class QPlainTextEdit;
class QPushButton;
class TButtonSelecaoPDV;
class TDBGrid;
class TFerColaboradorEmailRules;
class TFrmDM;

// TFrmFerColaboradorEmail: opened modally by the preview windows' "E-mail" button with the text
// pages (Rdprint) or the report's pages (ppReport) on screen; the caller keeps them alive while
// it is open. F2, F6 and F8 act only when their button takes the focus.
class TFrmFerColaboradorEmail : public TFrmlibFormZelto {
    Q_OBJECT
public:
    TFrmFerColaboradorEmail(TFrmDM &dm, QWidget *parent = nullptr);
    ~TFrmFerColaboradorEmail() override;

    const TextPageJob *Rdprint = nullptr;
    const QList<ReportPage> *ppReport = nullptr;
    // The report's document name, the subject it starts with.
    QString NomeDocumento;

    TFerColaboradorEmailRules &Rules() const { return *m_rules; }

    QLineEdit *EdtEmail = nullptr;
    QPushButton *BtnItensInclui = nullptr;
    TButtonSelecaoPDV *BtnSelecao = nullptr;
    TDBGrid *DBGColaboradorEmail = nullptr;
    QLineEdit *EdtAssunto = nullptr;
    QPlainTextEdit *EdtMensagem = nullptr;
    QCheckBox *CBServidorEmail = nullptr;
    QPushButton *BtnGrava = nullptr;
    QPushButton *BtnCancela = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void reject() override;

private slots:
    void FormShow();
    void EdtEmailChange();
    void BtnItensIncluiClick();
    void BtnSelecaoClick();
    void DBGColaboradorEmailCellClick(const QModelIndex &indice);
    void DSCadastroDataChange();
    void BtnGravaClick();
    void BtnCancelaClick();

private:
    void geraPdf(const QString &arquivo) const;
    void atalho(int tecla, QPushButton *botao);

    TFrmDM &m_dm;
    std::unique_ptr<TFerColaboradorEmailRules> m_rules;
    bool m_mostrado = false;
    bool m_fechando = false;
};

// The preview windows' "E-mail" button, given to the text-report and template-report devices
// at construction: the tool opens modally over the pages on screen.
std::function<void(const TextPageJob &job)> EmailDoTexto(TFrmDM &dm);
std::function<void(const QList<ReportPage> &paginas, const QString &titulo)> EmailDoRelatorio(TFrmDM &dm);
