// The lookup edit controls: an edit box and a data-bound edit box that accept a person code or
// CPF/CNPJ and resolve it through the lookup service, the search button, and the type choosers.
#pragma once

#include <framework/dbedit.h>
#include <framework/pesquisa.h>

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

class TEditPesquisaZelto;
class TDBEditPesquisaZelto;
class TFrmDM;

// The lookup on leaving an edit box: fewer than 10 characters are a code, 10 or more a
// document that must be valid; the result of the service's onExitEdit is kept in FRetorno.
// The edit boxes look up in the data module they were given (none: nothing is found).
bool GetConsultaPesquisa(TFrmDM *dm, TPesquisaEdit &pesquisa, const QString &texto, bool ignoraEvento, bool &retorno,
                         QString *codigoMostrado);

class TEditPesquisaZelto : public QLineEdit {
    Q_OBJECT
public:
    TEditPesquisaZelto(QWidget *parent, TFrmDM *dm);
    TPesquisaEdit *Pesquisa() { return &m_pesquisa; }
    TFrmDM *Modulo() const { return m_dm; }
    bool PesquisaIgnoraEvento = false;
    bool FRetorno = false;
    bool GetConsulta(QObject *sender, bool ignoraEvento);
    // The typed text, or the service's person code for a valid document of 10 or more characters.
    QString GetCodigoColaborador(QObject *sender);

signals:
    void exited();

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    TFrmDM *m_dm;
    TPesquisaEdit m_pesquisa;
};

class TDBEditPesquisaZelto : public TDBEdit {
    Q_OBJECT
public:
    TDBEditPesquisaZelto(QWidget *parent, TFrmDM *dm);
    TPesquisaDBEdit *Pesquisa() { return &m_pesquisa; }
    bool PesquisaIgnoraEvento = false;
    bool FRetorno = false;
    bool GetConsulta(QObject *sender, bool ignoraEvento);

signals:
    void exited();

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    TFrmDM *m_dm;
    TPesquisaDBEdit m_pesquisa;
};

// The "..." button beside an edit box.
class TSpeedButtonPesquisaZelto : public QToolButton {
    Q_OBJECT
public:
    explicit TSpeedButtonPesquisaZelto(QWidget *parent = nullptr);
    TEditPesquisaZelto *EditPesquisaZelto() const { return m_edit; }
    void SetEditPesquisaZelto(TEditPesquisaZelto *edit);
    TDBEditPesquisaZelto *DBEditPesquisaZelto() const { return m_dbEdit; }
    void SetDBEditPesquisaZelto(TDBEditPesquisaZelto *edit);
    bool PesquisaIgnoraEvento = false;
    bool FRetorno = false;

private:
    void Clica();
    TEditPesquisaZelto *m_edit = nullptr;
    TDBEditPesquisaZelto *m_dbEdit = nullptr;
};

// A person-type chooser: the chosen item sets the linked descriptor's type. Items come from the
// item-set switches (SetItem with the property name, e.g. "Cliente_2").
class TComboBoxPesquisaZelto : public QComboBox {
    Q_OBJECT
public:
    explicit TComboBoxPesquisaZelto(QWidget *parent = nullptr);
    TEditPesquisaZelto *EditPesquisaZelto() const { return m_edit; }
    void SetEditPesquisaZelto(TEditPesquisaZelto *edit);
    TDBEditPesquisaZelto *DBEditPesquisaZelto() const { return m_dbEdit; }
    void SetDBEditPesquisaZelto(TDBEditPesquisaZelto *edit);
    bool PesquisaIgnoraEvento = false;
    bool FRetorno = false;
    // TPesquisaTipoColaborador: adds (true) or removes (false) the item of the property.
    void SetItem(const QString &propriedade, bool ativo);
    bool Item(const QString &propriedade) const;
    void SetItemIndex(int index);
    TPesquisaTipo FPesquisaTipo = ptNenhum;
    bool FMudouIndex = false;

protected:
    void focusInEvent(QFocusEvent *event) override;
    virtual void aplicaTipo();
    void mudou(int index);
    // The RX chooser keeps each item's stored value beside it.
    virtual void itemIncluido(const TPesquisaTipoItem &) {}
    virtual void itemRemovido(int) {}

    TEditPesquisaZelto *m_edit = nullptr;
    TDBEditPesquisaZelto *m_dbEdit = nullptr;
    int FItemIndex = -1;
};

// The data-bound chooser: its values "1".."7" stand beside the items; putting a field value into
// it sets the linked data-bound edit box's type.
class TRxDbComboBoxPesquisaZelto : public TComboBoxPesquisaZelto {
    Q_OBJECT
public:
    explicit TRxDbComboBoxPesquisaZelto(QWidget *parent = nullptr);
    QStringList Values;
    void SetValor(const QString &valor);

protected:
    void aplicaTipo() override;
    void itemIncluido(const TPesquisaTipoItem &item) override;
    void itemRemovido(int index) override;
};
