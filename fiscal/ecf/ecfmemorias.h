// The fiscal printer's memories from the fiscal menu: the fiscal memory reading (LMF) and the
// detail tape memory as a signed mirror or MFD file, all in the PAF folder.
#pragma once

#include <framework/relatorio.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QWidget;
class TPdvECF;
class TSistema;

// TFrmEcfLeituraMemoriaFiscal: dates or reductions, complete or simplified; F8 prints the
// reading on the printer and closes. The file option stays hidden, as the fiscal rules have the
// reading printed.
class TFrmEcfLeituraMemoriaFiscal : public TFrmRelatorio {
    Q_OBJECT
public:
    // `pasta`: the PAF folder (the system's PafAuxiliaryFile::DiretorioPAFECF when empty).
    TFrmEcfLeituraMemoriaFiscal(QWidget *aOwner, TPdvECF &ecf, const TSistema &sistema, const QString &pasta = {});

    QRadioButton *RBData = nullptr;
    QRadioButton *RBReducao = nullptr;
    QWidget *PnlData = nullptr;
    QWidget *PnlReducao = nullptr;
    QLineEdit *DEInicial = nullptr;
    QLineEdit *DEFinal = nullptr;
    QLineEdit *EdtRedInicial = nullptr;
    QLineEdit *EdtRedFinal = nullptr;
    QRadioButton *RBCompleta = nullptr;
    QRadioButton *RBSimplificada = nullptr;
    QCheckBox *CBImprimir = nullptr;
    QCheckBox *CBArquivo = nullptr;

    // Writes the reading's lines as "Espelho_LMF..." in `pasta` and signs it; false when it could
    // not (said to the operator).
    bool GeraEspelhoLMF(const QString &pasta, const QStringList &linhas);
    QString NomeEspelhoLMF() const;

protected:
    void FormShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

protected slots:
    void BtnGravaClick() override;

private:
    void RBDataClick();
    TPdvECF &m_ecf;
    const TSistema &m_sistema;
    QString m_pasta;
};

// TFrmEcfMemoriaFitaDetalhe: dates or COO numbers; F8 writes the mirror ("e") or the MFD file
// (any other parameter), signs it and stays open for another range.
class TFrmEcfMemoriaFitaDetalhe : public TFrmRelatorio {
    Q_OBJECT
public:
    // `pasta` as the reading's.
    TFrmEcfMemoriaFitaDetalhe(QWidget *aOwner, TPdvECF &ecf, const TSistema &sistema, const QString &parametro,
                              const QString &pasta = {});

    QRadioButton *RBData = nullptr;
    QRadioButton *RBReducao = nullptr;
    QWidget *PnlData = nullptr;
    QWidget *PnlCOO = nullptr;
    QLineEdit *DEInicial = nullptr;
    QLineEdit *DEFinal = nullptr;
    QLineEdit *EdtCOOInicial = nullptr;
    QLineEdit *EdtCOOFinal = nullptr;

    QString NomeArquivo() const;
    // The file last written.
    QString mArquivo;

protected:
    void FormShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

protected slots:
    void BtnGravaClick() override;

private:
    void RBDataClick();
    TPdvECF &m_ecf;
    const TSistema &m_sistema;
    QString m_pasta;
};

// The leaving rules both dialogs share: an initial value later than the final is copied into
// it; a final value below the initial gets the focus back.
bool InicialAcimaDoFinal(const QString &inicial, const QString &final_, bool datas);

class TFrmDM;
void RegistraTelasMemoriasEcf(TFrmDM &dm);

// "Arq. MF" / "Arq. MFD": the printer writes its fiscal (or detail) memory as "ArqMF_" (or
// "ArqMFD_") + yyyyMMddhhmmss + ".bin" in `pasta`; the file's MD5 goes as the one line of the
// ".txt" of the same name, which is signed. Returns the text file's path; failures throw.
QString GeraArquivoMemoriaBinario(TPdvECF &ecf, bool mfd, const QString &pasta, const QDateTime &agora);
// The menu's whole steps with their messages, in the system's PAF folder.
void ArquivoMF(TPdvECF &ecf, const TSistema &sistema);
void ArquivoMFD(TPdvECF &ecf, const TSistema &sistema);
