/*
 * Shows the registration and the movements of one tag in a read-only dialog. The record is loaded
 * whole in the constructor's initializer list, before the form's own widgets exist, so a database
 * failure leaves as an exception with no half-built window. The rest of the constructor copies
 * that record once into labels and a table, and nothing is read again while the dialog is open.
 */
#include <sale/conextratoepc.h>

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

TFrmConExtratoEPC::TFrmConExtratoEPC(QWidget *parent, FbDatabase &db, const QString &epc)
    : TFrmlibFormZelto(parent), m_extrato(TExtratoEPC::Carrega(db, epc))
{
    setObjectName(QStringLiteral("FrmConExtratoEPC"));
    setWindowTitle(QStringLiteral("Extrado EPC"));
    resize(620, 420);
    const TExtratoEPC &x = m_extrato;
    auto *form = new QFormLayout;
    // Builds one form row. The dialog owns the label, its text can be selected with the mouse for
    // copying, and the pointer returned fills the public member.
    const auto linha = [&](const char *nome, const QString &rotulo, const QString &valor) {
        auto *l = new QLabel(valor, this);
        l->setObjectName(QLatin1String(nome));
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(rotulo, l);
        return l;
    };
    // For a tag that was not found, the trimmed EPC received stands here, so the operator still
    // sees what was searched, and "Linha" below stays blank.
    LblCodigo = linha("LblCodigo", QStringLiteral("Código"), x.encontrado ? x.codigo : epc.trimmed());
    LblProduto = linha("LblProduto", QStringLiteral("Produto"), x.produto);
    LblDescricao = linha("LblDescricao", QStringLiteral("Descrição"), x.descricao);
    LblTamanho = linha("LblTamanho", QStringLiteral("Tam"), x.tamanho);
    LblLinha = linha("LblLinha", QStringLiteral("Linha"), x.encontrado ? x.linha : QString());
    LblSituacao = linha("LblSituacao", QStringLiteral("Situação Atual"), x.situacao);
    LblUltimaVenda = linha("LblUltimaVenda", QStringLiteral("Última Venda"), x.ultimaVenda);
    LblFilial = linha("LblFilial", QStringLiteral("Filial"), x.filial);
    LblCliente = linha("LblCliente", QStringLiteral("Cliente"), x.cliente);

    DBGMovimentos = new QTableWidget(int(x.movimentos.size()), 4, this);
    DBGMovimentos->setObjectName(QStringLiteral("DBGMovimentos"));
    DBGMovimentos->setHorizontalHeaderLabels(
        {QStringLiteral("Data"), QStringLiteral("Sit."), QStringLiteral("Tipo"), QStringLiteral("Número")});
    DBGMovimentos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGMovimentos->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGMovimentos->horizontalHeader()->setStretchLastSection(false);
    // "Tipo" (column 2) takes the spare width, which is why the last section must not stretch as
    // well.
    DBGMovimentos->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    for (int i = 0; i < x.movimentos.size(); ++i) {
        const TExtratoEPCLinha &m = x.movimentos.at(i);
        DBGMovimentos->setItem(i, 0, new QTableWidgetItem(m.MOV_DTE.toString(QStringLiteral("dd/MM/yyyy"))));
        DBGMovimentos->setItem(i, 1, new QTableWidgetItem(m.MOE_SIT));
        DBGMovimentos->setItem(i, 2, new QTableWidgetItem(m.TIPO));
        DBGMovimentos->setItem(i, 3, new QTableWidgetItem(QString::number(m.MOV_SEQ)));
    }
    auto *fecha = new QPushButton(QStringLiteral("Fecha"), this);
    fecha->setObjectName(QStringLiteral("BtnCancela"));
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then close
    // the window.
    fecha->setAutoDefault(false);
    connect(fecha, &QPushButton::clicked, this, &QDialog::reject);
    auto *raiz = new QVBoxLayout(this);
    raiz->addLayout(form);
    raiz->addWidget(DBGMovimentos, 1);
    raiz->addWidget(fecha, 0, Qt::AlignRight);
}
