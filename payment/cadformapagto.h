// "Formas de pagamento": the payment method chooser of the payment form.
#pragma once

#include <widgets/libformzelto.h>

#include <QtCore/QList>
#include <QtCore/QPair>

class QLabel;
class QTableWidget;

// TFrmCadFormaPagto lists the methods it is given (code "Código", name "Descrição"); Enter or a
// double click chooses the highlighted one (OK), Esc leaves (Cancel). The caller reads the code
// after OK. It reads nothing itself: the caller gives the methods the sale may use.
class TFrmCadFormaPagto : public TFrmlibFormZelto {
    Q_OBJECT
public:
    TFrmCadFormaPagto(QWidget *aOwner, const QList<QPair<int, QString>> &formas);

    // The question above the list, also where no window manager draws the title.
    QLabel *LblPergunta;
    QTableWidget *DBGCadastro;
    // A method the sale asked for and may not take, named above the question.
    void SetRecusada(const QString &forma);
    // The highlighted method's code, 0 when the list is empty.
    int FPA_COD() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void confirma();
    QList<QPair<int, QString>> m_formas;
};
