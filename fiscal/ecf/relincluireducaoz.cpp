/*
 * Shows the form for typing in a missed Z reduction and passes it to ReducaoZManual, which
 * validates and writes it. The constructor asks the rules for the totalizer list and builds one
 * grid row per entry, so list and grid share the same index from then on. An event filter takes
 * over the Enter key from the grand total down through the grid to the save button. Saving gathers
 * the fields into one record plus a filled copy of the list, and the answer decides which field
 * gets the focus. The registration function at the end lets the form be created by its class name.
 */
#include <fiscal/ecf/relincluireducaoz.h>

#include <core/dm.h>
#include <core/messages.h>
#include <framework/formulario.h>
#include <core/check.h>
#include <widgets/currencyedit.h>

#include <QtGui/QKeyEvent>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// The rules object keeps a reference, so the pointer has to be checked before it is dereferenced;
// this runs in the constructor's initializer list, ahead of any widget.
TPdvECF &ecfDe(TFrmDM &dm)
{
    if (!dm.ECF())
        PDV_SERVICO_AUSENTE("ECF");
    return *dm.ECF();
}

} // namespace

// The transaction and the printer are held by reference inside m_rules, so the data module must
// outlive the form.
TFrmRelIncluiReducaoZ::TFrmRelIncluiReducaoZ(QWidget *aOwner, TFrmDM &dm)
    : TFrmRelatorio(aOwner, &dm), m_rules(dm.writeTransaction(), ecfDe(dm), dm.pImpECF)
{
    setObjectName(QStringLiteral("FrmRelIncluiReducaoZ"));
    setWindowTitle(QStringLiteral("Inclui Redução Z"));
    resize(560, 560);
    auto *layout = new QVBoxLayout(ClientArea());

    GrpR02 = new QGroupBox(QStringLiteral("Relatório R02"), ClientArea());
    auto *r02 = new QFormLayout(GrpR02);
    auto edita = [&](QLineEdit *&e, const char *nome, const QString &rotulo) {
        e = new QLineEdit(GrpR02);
        e->setObjectName(QLatin1String(nome));
        r02->addRow(rotulo, e);
    };
    edita(EdtSerial, "EdtSerial", QStringLiteral("Número de Série"));
    EdtSerial->setMaxLength(20);
    edita(EdtCRO, "EdtCRO", QStringLiteral("CRO"));
    edita(EdtCRZ, "EdtCRZ", QStringLiteral("CRZ"));
    edita(EdtCOO, "EdtCOO", QStringLiteral("COO"));
    // Nine digits at most keep the counters inside an int: 999999999 is below 2147483647, so a
    // long number cannot overflow and be refused as missing.
    for (QLineEdit *e : {EdtCRO, EdtCRZ, EdtCOO})
        e->setMaxLength(9);
    edita(EdtDataMov, "EdtDataMov", QStringLiteral("Data Movimento"));
    edita(EdtDataEmissao, "EdtDataEmissao", QStringLiteral("Data Emissão"));
    // The mask enforces only the shape. An incomplete or impossible date such as 31/02/2024
    // becomes an invalid QDate on saving and is refused by Inclui.
    for (QLineEdit *e : {EdtDataMov, EdtDataEmissao})
        e->setInputMask(QStringLiteral("99/99/9999"));
    EdtVlrVendaBruta = new TCurrencyEdit(GrpR02);
    EdtVlrVendaBruta->setObjectName(QStringLiteral("EdtVlrVendaBruta"));
    r02->addRow(QStringLiteral("Valor Venda Bruta"), EdtVlrVendaBruta);
    EdtVlrGrandeTotal = new TCurrencyEdit(GrpR02);
    EdtVlrGrandeTotal->setObjectName(QStringLiteral("EdtVlrGrandeTotal"));
    r02->addRow(QStringLiteral("Valor Grande Total"), EdtVlrGrandeTotal);
    EdtVlrGrandeTotal->installEventFilter(this);
    layout->addWidget(GrpR02);

    GrpR03 = new QGroupBox(QStringLiteral("Relatório R03"), ClientArea());
    auto *r03 = new QVBoxLayout(GrpR03);
    CtrlGridR03 = new QTableWidget(GrpR03);
    CtrlGridR03->setObjectName(QStringLiteral("CtrlGridR03"));
    CtrlGridR03->setColumnCount(3);
    CtrlGridR03->setHorizontalHeaderLabels({QStringLiteral("Descrição"), QStringLiteral("Código"),
                                            QStringLiteral("Valor")});
    CtrlGridR03->verticalHeader()->hide();
    CtrlGridR03->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    CtrlGridR03->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Reads the rates from the printer while the form is being built; the rows are not refreshed
    // afterwards.
    m_grade = m_rules.GradeR03();
    CtrlGridR03->setRowCount(int(m_grade.size()));
    for (int i = 0; i < m_grade.size(); ++i) {
        CtrlGridR03->setItem(i, 0, new QTableWidgetItem(m_grade.at(i).rotulo));
        CtrlGridR03->setItem(i, 1, new QTableWidgetItem(m_grade.at(i).codigo));
        auto *valor = new TCurrencyEdit(CtrlGridR03);
        valor->setObjectName(QStringLiteral("R03_VAT%1").arg(i));
        valor->setMaximum(999999999999.99);
        // The same filter watches every value editor, and eventFilter finds the row by comparing
        // pointers.
        valor->installEventFilter(this);
        CtrlGridR03->setCellWidget(i, 2, valor);
    }
    // Seven rows in view; the rates scroll below them.
    CtrlGridR03->setMinimumHeight(CtrlGridR03->horizontalHeader()->sizeHint().height() +
                                  7 * CtrlGridR03->verticalHeader()->defaultSectionSize() + 4);
    r03->addWidget(CtrlGridR03);
    layout->addWidget(GrpR03);
    for (TCurrencyEdit *e : {EdtVlrVendaBruta, EdtVlrGrandeTotal})
        e->setMaximum(999999999999.99);
}

// Gives null when the row has no editor, for instance row 0 of an empty grid. Callers that loop
// over existing rows use the result unchecked.
TCurrencyEdit *TFrmRelIncluiReducaoZ::ValorR03(int linha) const
{
    return qobject_cast<TCurrencyEdit *>(CtrlGridR03->cellWidget(linha, 2));
}

void TFrmRelIncluiReducaoZ::FormShow()
{
    TFrmRelatorio::FormShow();
    // Comes after the base class's own handling, so the serial number ends up with the focus.
    EdtSerial->setFocus();
}

// Enter in the grand total goes to the grid; in the grid it goes down a row and leaves the grid
// after the last one, instead of moving to the next control of the form.
bool TFrmRelIncluiReducaoZ::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (watched == EdtVlrGrandeTotal) {
                if (TCurrencyEdit *v = ValorR03(0)) {
                    CtrlGridR03->setCurrentCell(0, 2);
                    v->setFocus();
                    v->selectAll();
                }
                // The key is consumed even when the grid has no editor to go to.
                return true;
            }
            for (int i = 0; i < CtrlGridR03->rowCount(); ++i) {
                if (watched != ValorR03(i))
                    continue;
                // The key press never reaches the editor, so its typed text has to be turned into
                // a value here before the focus moves on.
                ValorR03(i)->interpretText();
                if (i + 1 < CtrlGridR03->rowCount()) {
                    CtrlGridR03->setCurrentCell(i + 1, 2);
                    ValorR03(i + 1)->setFocus();
                    ValorR03(i + 1)->selectAll();
                } else {
                    // With seven rows, Enter in row index 6 finds no row 7 and goes to the save
                    // button.
                    BtnGrava->setFocus();
                }
                return true;
            }
        }
    }
    return TFrmRelatorio::eventFilter(watched, event);
}

// Only collects and converts; the required fields, the duplicate check and the messages belong to
// Inclui.
void TFrmRelIncluiReducaoZ::BtnGravaClick()
{
    ReducaoZDigitada d;
    d.serie = EdtSerial->text();
    d.cro = EdtCRO->text();
    d.crz = EdtCRZ->text();
    d.coo = EdtCOO->text();
    const QString formato = QStringLiteral("dd/MM/yyyy");
    d.dataMovimento = QDate::fromString(EdtDataMov->text(), formato);
    d.dataEmissao = QDate::fromString(EdtDataEmissao->text(), formato);
    // Text still being edited may not have become a value yet, so each currency editor is made to
    // parse it before it is read.
    EdtVlrVendaBruta->interpretText();
    EdtVlrGrandeTotal->interpretText();
    d.vendaBruta = EdtVlrVendaBruta->AsCurrency();
    d.grandeTotal = EdtVlrGrandeTotal->AsCurrency();
    // Works on a copy, so m_grade keeps its empty values and serves as the template for the next
    // save.
    QList<TotalizadorR03> grade = m_grade;
    for (int i = 0; i < grade.size(); ++i) {
        ValorR03(i)->interpretText();
        grade[i].valor = ValorR03(i)->AsCurrency();
    }
    ReducaoZManual::Campo foco = ReducaoZManual::Nenhum;
    try {
        foco = m_rules.Inclui(d, grade);
    } catch (const std::exception &) {
        // Already shown with the totalizer it stopped at.
        return;
    }
    // The order must match the enum Campo, because the answer is used as the index: CRZ is 2 and
    // selects EdtCRZ. Nenhum is 6, one past the last entry, so it must be excluded first.
    QWidget *campos[] = {EdtSerial, EdtCRO, EdtCRZ, EdtCOO, EdtDataMov, EdtDataEmissao};
    if (foco != ReducaoZManual::Nenhum)
        campos[foco]->setFocus();
}

// The factory captures the data module by reference and uses it each time a form is created, so
// the module must live as long as the registration. Registration has to come before the form is
// requested by name.
void RegistraTelasReducaoZ(TFrmDM &dm)
{
    TFormulario::RegistrarFabrica(QStringLiteral("TFrmRelIncluiReducaoZ"), &TFrmRelIncluiReducaoZ::staticMetaObject,
                                  [&dm](QWidget *owner, TParametro *) -> QWidget * {
                                      return new TFrmRelIncluiReducaoZ(owner, dm);
                                  });
}
