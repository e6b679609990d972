// The data-bound edit box of the record pages: shows a field of the current record and writes
// what is typed into it while the dataset edits or inserts.
#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QLineEdit>

#include <core/clientdataset.h>

#include <platform/pdverror.h>

// Text typed into a masked data-bound edit that does not fill its field's edit mask, raised when
// the edit is left; Edit() is that edit (null once it is gone). It lives with the edit that
// raises it, as in the masked edit of the original.
class EDBEditError : public PdvError {
public:
    explicit EDBEditError(QObject *edit);
    QObject *Edit() const { return m_edit; }

private:
    QPointer<QObject> m_edit;
};

// TDBEdit: bound through SetDataSource/SetDataField, which also set the properties "DataSource"
// and "DataField" that the required-field frames read. Read-only while the dataset browses.
class TDBEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TDBEdit(QWidget *parent = nullptr);

    TClientDataSet *DataSource() const { return m_dataSet; }
    void SetDataSource(TClientDataSet *dataSet);
    QString DataField() const { return m_field; }
    void SetDataField(const QString &field);
    TField *Field() const;
    // Shows the field's current text again.
    void Refresh();
    // Leaving the edit with typed text that does not fill the field's edit mask raises
    // EDBEditError and keeps the focus here.
    void ValidaEdicao();
    // Gives the focus to the next control of the tab order.
    void FocaProximo() { focusNextChild(); }
    // Whether the operator typed since the field's text was last shown (QLineEdit's own flag
    // is reset whenever the maximum length is set again).
    bool Digitado() const { return m_digitado; }
    void SetDigitado(bool digitado) { m_digitado = digitado; }
    // Esc: the field gets back the value it held before the operator began typing, the text
    // is selected; false (nothing done) when nothing was typed.
    bool CancelaEdicao();

protected:
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void escreve(const QString &texto);
    QPointer<TClientDataSet> m_dataSet;
    QString m_field;
    bool m_lendo = false;
    bool m_escrevendo = false;
    bool m_digitado = false;
    QVariant m_valorAntigo;
    QList<QMetaObject::Connection> m_connections;
};

// A bound edit of a record page: its object name, field and maximum length (0: the field's own),
// and, when asked, what is typed goes in capitals.
TDBEdit *EditorLigado(QWidget *pai, TClientDataSet *ds, const char *nome, const char *campo, int tamanho = 0,
                      bool maiusculas = false);
// What is typed into the edit turns into capitals, the cursor kept where it was.
void DigitaMaiusculas(QLineEdit *edit);
