#include <cash/infcheque.h>

#include <core/clientdataset.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/formats.h>
#include <core/messages.h>

#include <QtCore/QRegularExpression>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

enum ColunaCheque { cTipo, cInscricao, cBanco, cAgencia, cConta, cNumero, cVencimento, cValor, cColunas };

QString moeda(Currency v) { return FormatFloat(QStringLiteral(",0.00"), v); }

QPushButton *botao(QWidget *pai, const QString &texto, QHBoxLayout *barra)
{
    auto *b = new QPushButton(texto, pai);
    b->setAutoDefault(false);
    barra->addWidget(b);
    return b;
}

} // namespace

TFrmInfCheque::TFrmInfCheque(QWidget *owner, const TClientDataSet &propriedade)
    : TFrmlibFormZelto(owner), m_propriedade(propriedade)
{
    setObjectName(QStringLiteral("FrmInfCheque"));
    setWindowTitle(QStringLiteral("Cheques"));
    resize(820, 360);
    auto *layout = new QVBoxLayout(this);
    m_grade = new QTableWidget(0, cColunas, this);
    m_grade->setObjectName(QStringLiteral("DBGCheque"));
    m_grade->setHorizontalHeaderLabels({QStringLiteral("Tipo"), QStringLiteral("Inscrição"), QStringLiteral("Banco"),
                                        QStringLiteral("Agência"), QStringLiteral("Conta"), QStringLiteral("Nº Cheque"),
                                        QStringLiteral("Vencimento"), QStringLiteral("Valor")});
    m_grade->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_grade);
    auto *barra = new QHBoxLayout;
    connect(botao(this, QStringLiteral("F2-Inclui"), barra), &QPushButton::clicked, this, &TFrmInfCheque::incluiLinha);
    connect(botao(this, QStringLiteral("F4-Exclui"), barra), &QPushButton::clicked, this, [this] {
        if (m_grade->currentRow() >= 0)
            m_grade->removeRow(m_grade->currentRow());
        atualizaTotal();
    });
    barra->addStretch();
    barra->addWidget(new QLabel(QStringLiteral("Total"), this));
    m_total = new QLabel(moeda(Currency()), this);
    m_total->setObjectName(QStringLiteral("CETotal"));
    m_total->setMinimumWidth(100);
    m_total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    barra->addWidget(m_total);
    connect(botao(this, QStringLiteral("F8-Confirma"), barra), &QPushButton::clicked, this, &TFrmInfCheque::confirma);
    connect(botao(this, QStringLiteral("Cancela"), barra), &QPushButton::clicked, this, &QDialog::reject);
    layout->addLayout(barra);
    connect(m_grade, &QTableWidget::itemChanged, this, [this] { atualizaTotal(); });
}

void TFrmInfCheque::FormShow()
{
    TFrmlibFormZelto::FormShow();
    // What was kept from the last opening is shown again.
    m_grade->blockSignals(true);
    m_grade->setRowCount(0);
    for (const ChequeInformado &c : std::as_const(m_cheques)) {
        const int r = m_grade->rowCount();
        m_grade->insertRow(r);
        const QStringList valores{c.CHQ_TPC, c.CHQ_INF, c.CHQ_BCO, c.CHQ_AGE, c.CHQ_CTA,
                                  c.CHQ_NRO ? QString::number(c.CHQ_NRO) : QString(),
                                  c.CHQ_DTV.toString(QStringLiteral("dd/MM/yyyy")), moeda(c.CHQ_VLR)};
        for (int k = 0; k < cColunas; ++k)
            m_grade->setItem(r, k, new QTableWidgetItem(valores.at(k)));
    }
    m_grade->blockSignals(false);
    if (m_cheques.isEmpty())
        incluiLinha();
    atualizaTotal();
}

void TFrmInfCheque::incluiLinha()
{
    const int r = m_grade->rowCount();
    m_grade->blockSignals(true);
    m_grade->insertRow(r);
    const QStringList valores{QStringLiteral("CPF"), QString(), QString(), QString(), QString(), QString(),
                              QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")), moeda(Currency())};
    for (int k = 0; k < cColunas; ++k)
        m_grade->setItem(r, k, new QTableWidgetItem(valores.at(k)));
    m_grade->blockSignals(false);
    m_grade->setCurrentCell(r, cInscricao);
    m_grade->setFocus();
}

Currency TFrmInfCheque::CETotal() const
{
    Currency t;
    for (const ChequeInformado &c : m_cheques)
        t += c.CHQ_VLR;
    return t;
}

void TFrmInfCheque::atualizaTotal()
{
    Currency t;
    for (int r = 0; r < m_grade->rowCount(); ++r)
        if (QTableWidgetItem *i = m_grade->item(r, cValor))
            t += StrToCurrDef(i->text(), Currency());
    m_total->setText(moeda(t));
}

QString TFrmInfCheque::recusaCheque(const ChequeInformado &c, const TClientDataSet &propriedade)
{
    if (c.CHQ_VLR <= Currency())
        return QStringLiteral("Favor Informar Valor!");
    const Propriedades p(propriedade);
    if (p.texto(QStringLiteral("PRS_GICV")) != QLatin1String("S"))
        return {};
    const auto pede = [&](const char *campo) { return p.texto(QLatin1String(campo)) == QLatin1String("S"); };
    if (pede("PRS_CHQB") && c.CHQ_BCO.trimmed().isEmpty())
        return QStringLiteral("Favor Informar o Banco do Cheque!");
    if (pede("PRS_CHQA") && c.CHQ_AGE.trimmed().isEmpty())
        return QStringLiteral("Favor Informar a Agência do Cheque!");
    if (pede("PRS_CHQC") && c.CHQ_CTA.trimmed().isEmpty())
        return QStringLiteral("Favor Informar a Conta do Cheque!");
    if (pede("PRS_CHQN") && c.CHQ_NRO == 0)
        return QStringLiteral("Favor Informar o Número do Cheque!");
    return {};
}

void TFrmInfCheque::confirma()
{
    QList<ChequeInformado> lidos;
    for (int r = 0; r < m_grade->rowCount(); ++r) {
        const auto texto = [&](int k) { return m_grade->item(r, k) ? m_grade->item(r, k)->text().trimmed() : QString(); };
        ChequeInformado c;
        c.CHQ_DTA = mData;
        c.CHQ_PER = mPeriodo;
        c.CHQ_FUN = mFuncionario;
        c.CHQ_TPC = texto(cTipo).toUpper();
        c.CHQ_INF = texto(cInscricao).remove(QRegularExpression(QStringLiteral("\\D")));
        c.CHQ_BCO = texto(cBanco);
        c.CHQ_AGE = texto(cAgencia);
        c.CHQ_CTA = texto(cConta);
        c.CHQ_NRO = texto(cNumero).toInt();
        c.CHQ_DTV = QDate::fromString(texto(cVencimento), QStringLiteral("dd/MM/yyyy"));
        if (!c.CHQ_DTV.isValid())
            c.CHQ_DTV = QDate::currentDate();
        c.CHQ_VLR = StrToCurrDef(texto(cValor), Currency());
        // A row left empty is no cheque.
        if (c.CHQ_VLR.isZero() && c.CHQ_INF.isEmpty() && c.CHQ_BCO.isEmpty() && c.CHQ_NRO == 0)
            continue;
        const QString recusa = recusaCheque(c, m_propriedade);
        if (!recusa.isEmpty()) {
            Messages::information(recusa);
            m_grade->setCurrentCell(r, cValor);
            return;
        }
        lidos << c;
    }
    m_cheques = lidos;
    accept();
}

void TFrmInfCheque::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F8)
        return confirma();
    if (event->key() == Qt::Key_F2)
        return incluiLinha();
    TFrmlibFormZelto::keyPressEvent(event);
}

TFrmMovChequeBaixa::TFrmMovChequeBaixa(QWidget *owner, FbDatabase &conexao) : TFrmlibFormZelto(owner), m_conexao(conexao)
{
    setObjectName(QStringLiteral("FrmMovChequeBaixa"));
    setWindowTitle(QStringLiteral("Baixa de Cheque"));
    resize(760, 380);
    auto *layout = new QVBoxLayout(this);
    m_grade = new QTableWidget(0, 7, this);
    m_grade->setObjectName(QStringLiteral("DBGCheque"));
    m_grade->setHorizontalHeaderLabels({QStringLiteral("Marca"), QStringLiteral("Caixa"), QStringLiteral("Lancto"),
                                        QStringLiteral("Banco"), QStringLiteral("Nº Cheque"), QStringLiteral("Vencimento"),
                                        QStringLiteral("Valor")});
    m_grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grade->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_grade);
    auto *barra = new QHBoxLayout;
    barra->addStretch();
    barra->addWidget(new QLabel(QStringLiteral("Total marcado"), this));
    m_total = new QLabel(this);
    m_total->setObjectName(QStringLiteral("CETotalMarcado"));
    m_total->setMinimumWidth(100);
    m_total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    barra->addWidget(m_total);
    connect(botao(this, QStringLiteral("F8-Confirma"), barra), &QPushButton::clicked, this, &QDialog::accept);
    connect(botao(this, QStringLiteral("Cancela"), barra), &QPushButton::clicked, this, &QDialog::reject);
    layout->addLayout(barra);
    connect(m_grade, &QTableWidget::cellClicked, this, [this](int r, int) {
        if (r < 0 || r >= m_marca.size())
            return;
        m_marca[r] = !m_marca[r];
        m_grade->item(r, 0)->setText(m_marca[r] ? QStringLiteral("X") : QString());
        mostraTotal();
    });
    Totais();
}

void TFrmMovChequeBaixa::Totais()
{
    const QList<ChequeMarcado> antes = marcados();
    m_lista.clear();
    m_marca.clear();
    QList<QStringList> linhas;
    FbStatement st(m_conexao.readTransaction(),
                   QStringLiteral("select CHQ_DTA, CHQ_MCX, CHQ_PER, CHQ_COD, CHQ_VLR, CHQ_BCO, CHQ_NRO, CHQ_DTV "
                                  "from CHEQUE where CHQ_STS = 1 order by CHQ_DTV, CHQ_DTA, CHQ_MCX, CHQ_COD"));
    st.execute();
    while (st.next()) {
        ChequeMarcado c{st.value(0).toDate(), st.value(1).toInt(), st.value(2).toInt(), st.value(3).toInt(),
                        Currency::fromVariant(st.value(4))};
        bool marcado = false;
        for (const ChequeMarcado &a : antes)
            marcado = marcado || (a.CHQ_DTA == c.CHQ_DTA && a.CHQ_MCX == c.CHQ_MCX && a.CHQ_PER == c.CHQ_PER &&
                                  a.CHQ_COD == c.CHQ_COD);
        m_lista << c;
        m_marca << marcado;
        linhas << QStringList{marcado ? QStringLiteral("X") : QString(),
                              c.CHQ_DTA.toString(QStringLiteral("dd/MM/yyyy")), QString::number(c.CHQ_MCX),
                              st.value(5).toString(), st.value(6).toString(),
                              st.value(7).toDate().toString(QStringLiteral("dd/MM/yyyy")), moeda(c.CHQ_VLR)};
    }
    m_grade->setRowCount(0);
    for (const QStringList &l : std::as_const(linhas)) {
        const int r = m_grade->rowCount();
        m_grade->insertRow(r);
        for (int k = 0; k < l.size(); ++k)
            m_grade->setItem(r, k, new QTableWidgetItem(l.at(k)));
    }
    mostraTotal();
}

QList<ChequeMarcado> TFrmMovChequeBaixa::marcados() const
{
    QList<ChequeMarcado> l;
    for (int i = 0; i < m_lista.size(); ++i)
        if (m_marca.at(i))
            l << m_lista.at(i);
    return l;
}

Currency TFrmMovChequeBaixa::CETotalMarcado() const
{
    Currency t;
    for (const ChequeMarcado &c : marcados())
        t += c.CHQ_VLR;
    return t;
}

void TFrmMovChequeBaixa::mostraTotal() { m_total->setText(moeda(CETotalMarcado())); }

void TFrmMovChequeBaixa::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F8)
        return accept();
    if (event->key() == Qt::Key_Space && m_grade->currentRow() >= 0)
        return emit m_grade->cellClicked(m_grade->currentRow(), 0);
    TFrmlibFormZelto::keyPressEvent(event);
}
