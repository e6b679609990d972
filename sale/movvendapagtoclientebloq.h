// The operator release of a restricted customer ("Libera cliente"): a salesperson identifies
// himself with his code and password.
#pragma once

#include <framework/relatorio.h>
#include <access/informaoperador_rules.h>

class FbDatabase;
class QLabel;
class QLineEdit;
class QToolButton;

// TFrmMovVendaPagtoClienteBloq: shown modally by the customer identification (and later the
// payment form); OK only when an active salesperson's code and password were confirmed, then
// EdtOperador holds the code and PnlOperador the name. Code and password are bound in the
// look-ups and never logged.
class TFrmMovVendaPagtoClienteBloq : public TFrmRelatorio {
    Q_OBJECT
public:
    TFrmMovVendaPagtoClienteBloq(QWidget *aOwner, FbDatabase &db);

    QLabel *LblTitulo;
    QWidget *PnlSubTitulo;
    QLabel *LblSubTitulo;
    QLineEdit *EdtOperador;
    QToolButton *BtnOperador;
    QLabel *PnlOperador;
    QLineEdit *EdtSenha;

    int Operador() const;

public slots:
    void EdtOperadorExit();
    void BtnOperadorClick();

protected:
    void FormShow() override;

protected slots:
    void BtnGravaClick() override;

private:
    TInformaOperadorRules m_rules;
};
