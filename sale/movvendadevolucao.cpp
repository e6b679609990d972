#include <sale/movvendadevolucao.h>
#include <sale/servicosvenda.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/messages.h>
#include <core/textutils.h>
#include <sale/camposvenda.h>
#include <sale/movvenda_devolucao.h>
#include <sale/vendaemcurso.h>

#include <QtCore/QLocale>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

QString valorTela(const Currency &v)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v.toDouble(), 'f', 2);
}

} // namespace

TFrmMovVendaDevolucao::TFrmMovVendaDevolucao(QWidget *parent, TFrmDM &dm, VendaEmCurso &venda,
                                             TMovVendaDevolucao &devolucao)
    : TFrmlibFormZelto(parent), m_dm(dm), m_venda(venda), m_devolucao(devolucao)
{
    setObjectName(QStringLiteral("FrmMovVendaDevolucao"));
    setWindowTitle(QStringLiteral("Devolução de produtos"));
    EdtProduto = new QLineEdit(this);
    EdtProduto->setObjectName(QStringLiteral("EdtProduto"));
    EdtProduto->setMaxLength(25);
    EdtTamanho = new QSpinBox(this);
    EdtTamanho->setObjectName(QStringLiteral("EdtTamanho"));
    EdtTamanho->setRange(0, 14);
    EdtQuantidade = new QSpinBox(this);
    EdtQuantidade->setObjectName(QStringLiteral("EdtQuantidade"));
    EdtQuantidade->setRange(1, 9999);
    GrdDevolucao = new QTableWidget(0, 6, this);
    GrdDevolucao->setObjectName(QStringLiteral("GrdDevolucao"));
    GrdDevolucao->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Produto"),
                                             QStringLiteral("Qtde"), QStringLiteral("Valor"),
                                             QStringLiteral("Total"), QStringLiteral("Situação")});
    GrdDevolucao->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    GrdDevolucao->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrdDevolucao->setSelectionBehavior(QAbstractItemView::SelectRows);
    BtnGrava = new QPushButton(QStringLiteral("F8-Confirma"), this);
    BtnGrava->setObjectName(QStringLiteral("BtnGrava"));
    BtnExclui = new QPushButton(QStringLiteral("Exclui"), this);
    BtnExclui->setObjectName(QStringLiteral("BtnExclui"));
    BtnFecha = new QPushButton(QStringLiteral("Fecha"), this);
    BtnFecha->setObjectName(QStringLiteral("BtnFecha"));

    auto *campos = new QFormLayout;
    campos->addRow(QStringLiteral("Produto"), EdtProduto);
    campos->addRow(QStringLiteral("Tamanho"), EdtTamanho);
    campos->addRow(QStringLiteral("Quantidade"), EdtQuantidade);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnGrava);
    botoes->addWidget(BtnExclui);
    botoes->addWidget(BtnFecha);
    auto *l = new QVBoxLayout(this);
    l->addLayout(campos);
    l->addWidget(GrdDevolucao);
    l->addLayout(botoes);
    resize(720, 420);
    connect(BtnGrava, &QPushButton::clicked, this, &TFrmMovVendaDevolucao::BtnGravaClick);
    connect(BtnExclui, &QPushButton::clicked, this, &TFrmMovVendaDevolucao::BtnExcluiClick);
    connect(BtnFecha, &QPushButton::clicked, this, &QDialog::accept);
    mostraLista();
}

QString TFrmMovVendaDevolucao::IncluiLinha(const QString &codigo, int tamanho, int quantidade)
{
    const Propriedades prop(m_dm.QryPropriedade());
    const int dcs = prop.inteiro(QStringLiteral("PRS_DCS"));
    const QString ccp = dcs > 0 ? CompletaZeros(codigo.trimmed(), dcs, QStringLiteral("N")) : codigo.trimmed();
    FbTransaction &tr = m_dm.Conexao().readTransaction();
    QStringList grades;
    for (int i = 1; i <= 14; ++i)
        grades << QStringLiteral("PRO_G%1").arg(CamposVenda::pos2(i));
    FbStatement st(tr, QStringLiteral("select PRO_COD, PRO_CCP, PRO_NOM, PRO_GRD, ") + grades.join(QStringLiteral(", "))
                           + QStringLiteral(" from PRODUTO where PRO_CCP = ?"));
    st.setParam(0, ccp);
    st.execute();
    if (ccp.isEmpty() || !st.next())
        return QStringLiteral("Produto não encontrado!");
    const int produto = st.value(0).toInt();
    const int grade = st.value(3).isNull() ? 0 : st.value(3).toInt();
    const int posicao = grade > 0 ? qMax(1, tamanho) : 0;
    const std::unique_ptr<TValorDev> preco = m_devolucao.CarregaPrecoDevolucao(produto, grade, posicao);
    const Currency valor = posicao > 0 && preco->PrecoTam[size_t(posicao - 1)] > Currency()
                               ? preco->PrecoTam[size_t(posicao - 1)]
                               : preco->Valor;
    const Currency qtd = Currency::fromDecimal(quantidade, 0);

    TClientDataSet &dev = m_venda.CDSDevolucao();
    if (!dev.Active())
        dev.CreateDataSet();
    dev.Append();
    dev.FieldByName(QStringLiteral("DEV_PRO"))->SetAsInteger(produto);
    dev.FieldByName(QStringLiteral("DEV_CCP"))->SetAsString(st.value(1).toString().trimmed());
    dev.FieldByName(QStringLiteral("PRO_NOM"))->SetAsString(st.value(2).toString().trimmed());
    if (grade > 0) {
        dev.FieldByName(QStringLiteral("DEV_GRD"))->SetAsInteger(grade);
        dev.FieldByName(QStringLiteral("DEV_Q") + CamposVenda::pos2(posicao))->SetAsInteger(quantidade);
        for (int i = 1; i <= 14; ++i)
            dev.FieldByName(QStringLiteral("DEV_G") + CamposVenda::pos2(i))->SetAsString(st.value(3 + i).toString().trimmed());
    }
    dev.FieldByName(QStringLiteral("DEV_QTD"))->SetAsCurrency(qtd);
    dev.FieldByName(QStringLiteral("DEV_VLR"))->SetAsCurrency(valor);
    dev.FieldByName(QStringLiteral("SUBTOT"))->SetAsCurrency((valor * qtd).roundTo(2));
    dev.FieldByName(QStringLiteral("PROMO"))->SetAsString(preco->Promocao);
    dev.Post();
    if (dev.FieldByName(QStringLiteral("NR"))->AsInteger() == 1) {
        if (m_devolucao.Portao().pedeSenhaGerente(QStringLiteral("Permitir devolução"))) {
            dev.Edit();
            dev.FieldByName(QStringLiteral("LIBERADA"))->SetAsString(QStringLiteral("S"));
            dev.FieldByName(QStringLiteral("NR"))->SetAsInteger(0);
            dev.Post();
        } else {
            dev.Delete();
        }
    }
    return QString();
}

void TFrmMovVendaDevolucao::BtnGravaClick()
{
    QString erro;
    try {
        erro = IncluiLinha(EdtProduto->text(), EdtTamanho->value(), EdtQuantidade->value());
    } catch (const std::exception &e) {
        erro = errorText(e);
    }
    if (!erro.isEmpty())
        Messages::information(erro);
    mostraLista();
    EdtProduto->clear();
    EdtQuantidade->setValue(1);
    if (Automatico)
        EdtProduto->setFocus();
}

void TFrmMovVendaDevolucao::BtnExcluiClick()
{
    TClientDataSet &dev = m_venda.CDSDevolucao();
    const int linha = GrdDevolucao->currentRow();
    if (!dev.Active() || linha < 0 || linha >= dev.RecordCount())
        return;
    dev.SetRecNo(linha + 1);
    dev.Delete();
    mostraLista();
}

void TFrmMovVendaDevolucao::mostraLista()
{
    TClientDataSet &dev = m_venda.CDSDevolucao();
    GrdDevolucao->setRowCount(0);
    if (!dev.Active())
        return;
    int r = 0;
    for (dev.First(); !dev.Eof(); dev.Next(), ++r) {
        GrdDevolucao->insertRow(r);
        const QStringList celulas{dev.FieldByName(QStringLiteral("DEV_CCP"))->AsString(),
                                  dev.FieldByName(QStringLiteral("PRO_NOM"))->AsString(),
                                  QString::number(dev.FieldByName(QStringLiteral("DEV_QTD"))->AsCurrency().toDouble()),
                                  valorTela(dev.FieldByName(QStringLiteral("DEV_VLR"))->AsCurrency()),
                                  valorTela(dev.FieldByName(QStringLiteral("SUBTOT"))->AsCurrency()),
                                  dev.FieldByName(QStringLiteral("ERRO"))->AsString()};
        for (int c = 0; c < celulas.size(); ++c)
            GrdDevolucao->setItem(r, c, new QTableWidgetItem(celulas.at(c)));
    }
}

void TFrmMovVendaDevolucao::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F8) {
        BtnGrava->click();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && EdtProduto->hasFocus()) {
        BtnGrava->click();
        return;
    }
    TFrmlibFormZelto::keyPressEvent(event);
}
