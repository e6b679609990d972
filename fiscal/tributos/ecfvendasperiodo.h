// "Vendas do período" of the fiscal menu: the Sintegra or SPED file of a date range and one
// printer, optionally signed with the EAD line and e-mailed.
#pragma once

#include <fiscal/tributos/ecfvendasperiodo_rules.h>
#include <framework/relatorio.h>

#include <QtCore/QStringList>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QToolButton;
class TFrmDM;
class TSistema;

// TFrmEcfVendasPeriodo: contact, period, layout, accountant, printer serial and folder; F8
// writes PAF folder + report number + timestamp + ".TXT". The remembered fields live in the
// station INI's "Sintegra" section, read on opening and written on closing. The SPED file's
// warnings go to the occurrences list the program gives; the accountant's municipality is
// chosen in the municipality registration when its code is unknown.
class TFrmEcfVendasPeriodo : public TFrmRelatorio {
    Q_OBJECT
public:
    // The occurrences list ("Ocorrências") the program shows modally over the screen.
    using MostraOcorrencias = std::function<void(QWidget *pai, const QStringList &linhas)>;

    TFrmEcfVendasPeriodo(QWidget *aOwner, TFrmDM &dm, TParametro *parametro, MostraOcorrencias mostraOcorrencias);

    QLineEdit *EdtRespSintegra = nullptr;
    QLineEdit *EdtDDDSintegra = nullptr;
    QLineEdit *EdtFoneSintegra = nullptr;
    QDateEdit *EdtInicio = nullptr;
    QDateEdit *EdtFinal = nullptr;
    QComboBox *CBlayout = nullptr;
    QLineEdit *EdtContador = nullptr;
    QLineEdit *EdtCpf = nullptr;
    QLineEdit *EdtCrc = nullptr;
    QLineEdit *EdtMunicipio = nullptr;
    QToolButton *BtnMunicipio = nullptr;
    QDateEdit *DEate = nullptr;
    QLineEdit *EdtEmail = nullptr;
    // The ICMS to pay of the SPED file: the state's revenue code and the day it is due.
    QLineEdit *EdtReceitaIcms = nullptr;
    QLineEdit *EdtDiaVencimento = nullptr;
    QLineEdit *EdtEcf = nullptr;
    QComboBox *CBPerfil = nullptr;
    QCheckBox *ChkEAD = nullptr;
    QLineEdit *DESalvar = nullptr;
    QLabel *LblMensagem = nullptr;

    // Full name of the file written last.
    QString mArquivo;

    // The station INI of the data folder that keeps the remembered fields.
    static QString ArquivoIni(const TSistema &sistema);

    // The inventory date shown; invalid when the field is left empty (Delete empties it).
    QDate Inventario() const;

    // The working tables of the SPED file, for the period, serial and inventory date shown.
    VendasPeriodoTabelas &Tabelas();
    void GravaProdutos();
    void GravaItens(qint64 codigo);
    QString CfopPadrao();
    // A warning of the SPED run, shown in the occurrences list at its end.
    void Ocorrencia(const QString &texto);
    // The lines of the occurrences list of the last SPED run.
    const QStringList &Ocorrencias() const { return mOcorrencias; }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void FormShow() override;
    void FormClose() override;

protected slots:
    void BtnGravaClick() override;

private:
    // False when stopped at "Diretório Inválido!": nothing was written.
    bool Sintegra();
    // False when stopped at "Pasta Inválida!" or on an item that cannot be valued: no file.
    bool Sped();
    void EnviaArquivoEmail(const QString &arquivo);
    void EdtInicioExit();
    void EdtFinalExit();
    void EdtMunicipioExit();
    void BtnMunicipioClick();
    // The last SPED run's occurrences through the program's list.
    void mostraOcorrencias();

    TFrmDM &m_dm;
    MostraOcorrencias m_mostraOcorrencias;
    std::unique_ptr<VendasPeriodoTabelas> mTabelas;
    QStringList mOcorrencias;
    bool mEscolhendoMunicipio = false;
};

// Makes the screen the one the screen opener creates by class name, with the program's
// occurrences list.
void RegistraTelaEcfVendasPeriodo(TFrmDM &dm, TFrmEcfVendasPeriodo::MostraOcorrencias mostraOcorrencias);
