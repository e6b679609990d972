// "Sintegra" of the main menu: FISCAL.TXT of one month in the Sintegra layout.
#pragma once

#include <framework/relatorio.h>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QToolButton;
class TFrmDM;
class TSistema;

// TFrmRelSintegra: contact, month, purpose, layout, inventory date and folder; F8 writes the
// file. The contact is kept in the station INI's "Sintegra" section.
class TFrmRelSintegra : public TFrmRelatorio {
    Q_OBJECT
public:
    TFrmRelSintegra(QWidget *aOwner, TFrmDM &dm, TParametro *parametro);

    QLineEdit *EdtRespSintegra = nullptr;
    QLineEdit *EdtDDDSintegra = nullptr;
    QLineEdit *EdtFoneSintegra = nullptr;
    QLineEdit *EdtInicio = nullptr;
    QToolButton *UpdInicioUp = nullptr;
    QToolButton *UpdInicioDown = nullptr;
    QComboBox *CBApresentacao = nullptr;
    QCheckBox *ChkValidaPR = nullptr;
    QDateEdit *DEate = nullptr;
    QLineEdit *DESalvar = nullptr;

    // The station INI that keeps the contact.
    static QString ArquivoIni(const TSistema &sistema);

protected:
    void FormShow() override;

protected slots:
    void BtnGravaClick() override;

private:
    void DESalvarExit();
    void Sintegra();

    TFrmDM &m_dm;
};

// Makes the screen the one the screen opener creates by class name, on the program's data module.
void RegistraTelaRelSintegra(TFrmDM &dm);
