// The size grid registration "Grade de produtos".
#pragma once

#include <framework/cadastro.h>
#include <registrations/cadgrade_rules.h>

#include <QtCore/QList>

#include <memory>

class TFrmDM;
class TDBEdit;

// TFrmCadGrade: the grid's code and its fourteen size labels; a label box is live only when the
// one before it holds a label, and leaving a box checks the labels stay contiguous
// (CadGradeRules). A grid that movements use is neither altered nor deleted.
class TFrmCadGrade : public TFrmCadastro {
    Q_OBJECT
public:
    TFrmCadGrade(QWidget *aOwner, TFrmDM &dm, TParametro *parametro);
    explicit TFrmCadGrade(QWidget *aOwner, TFrmDM &dm, bool modal = true);
    ~TFrmCadGrade() override;

    CadGradeRules &Regras() { return *m_regras; }

    TDBEdit *DBECodigo = nullptr;
    QList<TDBEdit *> DBEGrade;   // DBEGrade01 .. DBEGrade14

protected:
    void FormCreate() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

protected slots:
    void BtnIncluiClick() override;
    void BtnAlteraClick() override;
    void BtnExcluiClick() override;
    void BtnGravaClick() override;

private:
    TFrmDM &m_dm;
    void monta();
    CadGradeRules::Rotulos rotulos() const;
    void habilita();
    void mostra(const RecusaCadastro &r);
    bool editando() const;
    std::unique_ptr<CadGradeRules> m_regras;
    bool m_checando = false;
};

void RegistraTelaGrade(TFrmDM &dm);
