#include <payment/movvendapagtomulticartao.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/formats.h>
#include <core/messages.h>

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

QString reais(const Currency &v) { return FormatFloat(QStringLiteral("###,###,##0.00"), v); }

template <typename W>
W *nomeado(W *w, const char *nome)
{
    w->setObjectName(QLatin1String(nome));
    return w;
}

} // namespace

TFrmMovVendaPagtoMultiCartao::TFrmMovVendaPagtoMultiCartao(QWidget *owner, TFrmDM &dm,
                                                           TMovVendaPagtoMultiCartaoRules &rules, TClientDataSet &cartoes)
    : QDialog(owner), m_dm(dm), m_rules(rules), m_cartoes(cartoes)
{
    setObjectName(QStringLiteral("FrmMovVendaPagtoMultiCartao"));
    setWindowTitle(QStringLiteral("Pagamento com múltiplos cartões"));
    auto *l = new QVBoxLayout(this);
    CETotalPagto = nomeado(new QLabel(QStringLiteral("Total pago: ") + reais(rules.Total()), this), "CETotalPagto");
    l->addWidget(CETotalPagto);
    DBGCartao = nomeado(new QTableWidget(0, 7, this), "DBGCartao");
    DBGCartao->setHorizontalHeaderLabels({QStringLiteral("Rede"), QStringLiteral("Bandeira"), QStringLiteral("Transação"),
                                          QStringLiteral("Parcelas"), QStringLiteral("Valor"), QStringLiteral("NSU"),
                                          QStringLiteral("Autorização")});
    DBGCartao->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGCartao->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGCartao->horizontalHeader()->setStretchLastSection(true);
    l->addWidget(DBGCartao, 1);

    auto *f = new QFormLayout;
    DBCRede = nomeado(new QComboBox(this), "DBCRede");
    DBCBandeira = nomeado(new QComboBox(this), "DBCBandeira");
    DBCTransacao = nomeado(new QComboBox(this), "DBCTransacao");
    DBENroPar = nomeado(new QSpinBox(this), "DBENroPar");
    DBENroPar->setRange(0, 99);
    DBEValor = nomeado(new QLineEdit(this), "DBEValor");
    DBENSU = nomeado(new QLineEdit(this), "DBENSU");
    DBEAutorizacao = nomeado(new QLineEdit(this), "DBEAutorizacao");
    f->addRow(QStringLiteral("Rede"), DBCRede);
    f->addRow(QStringLiteral("Bandeira"), DBCBandeira);
    f->addRow(QStringLiteral("Transação"), DBCTransacao);
    f->addRow(QStringLiteral("Parcelas"), DBENroPar);
    f->addRow(QStringLiteral("Valor"), DBEValor);
    f->addRow(QStringLiteral("NSU"), DBENSU);
    f->addRow(QStringLiteral("Autorização"), DBEAutorizacao);
    l->addLayout(f);
    LblMensagemTef = nomeado(new QLabel(this), "LblMensagemTef");
    l->addWidget(LblMensagemTef);
    auto *b = new QHBoxLayout;
    BtnInclui = nomeado(new QPushButton(QStringLiteral("F2-Adicional"), this), "BtnInclui");
    BtnExclui = nomeado(new QPushButton(QStringLiteral("F4-Exclui"), this), "BtnExclui");
    BtnGrava = nomeado(new QPushButton(QStringLiteral("F8-Confirma"), this), "BtnGrava");
    BtnCancela = nomeado(new QPushButton(QStringLiteral("Esc-Cancela"), this), "BtnCancela");
    for (QPushButton *p : {BtnInclui, BtnExclui, BtnGrava, BtnCancela}) {
        p->setAutoDefault(false);
        b->addWidget(p);
    }
    l->addLayout(b);

    // Contracts not inactive, brands, the transaction kinds.
    FbStatement st(dm.Conexao().readTransaction(),
                   QStringLiteral("select C.CTC_COD, A.ADC_NOM from CONTRATOCARTAO C left join ADMINISTRADORACARTAO A "
                                  "on A.ADC_COD = C.CTC_COD where C.CTC_STS <> 3 order by C.CTC_COD"));
    st.execute();
    DBCRede->addItem(QString(), 0);
    while (st.next())
        DBCRede->addItem(st.value(0).toString() + QLatin1Char('-') + st.value(1).toString().trimmed(), st.value(0).toInt());
    FbStatement bd(dm.Conexao().readTransaction(), QStringLiteral("select BDC_COD, BDC_NOM from BANDEIRACARTAO order by BDC_COD"));
    bd.execute();
    if (!bd.next() || bd.value(0).toInt() != 0)
        DBCBandeira->addItem(QStringLiteral("0-NENHUMA"), 0);
    bd.close();
    bd.execute();
    while (bd.next())
        DBCBandeira->addItem(bd.value(0).toString() + QLatin1Char('-') + bd.value(1).toString().trimmed(), bd.value(0).toInt());
    DBCTransacao->addItem(QString(), 0);
    const char *const tipos[] = {"1-CRÉDITO A VISTA", "2-CRÉDITO PARC LOJA", "3-CRÉDITO PARC ADM",
                                 "4-DÉBITO A VISTA",  "5-DÉBITO PRÉ-DATADO", "6-DÉBITO PARCELADO"};
    for (int k = 0; k < 6; ++k)
        DBCTransacao->addItem(QString::fromUtf8(tipos[k]), k + 1);

    connect(DBCRede, &QComboBox::activated, this, [this](int i) {
        const int rede = DBCRede->itemData(i).toInt();
        FbStatement c(m_dm.Conexao().readTransaction(),
                      QStringLiteral("select CTC_STS, CTC_BAN, CTC_GER from CONTRATOCARTAO where CTC_COD = ?"));
        c.setParam(0, rede);
        c.execute();
        grava("REDE", rede);
        if (c.next()) {
            const int sts = c.value(0).toInt();
            grava("TEF", sts == 2 || sts == 4 ? QStringLiteral("S") : QStringLiteral("N"));
            grava("GERENCIADOR", c.value(2).toString().trimmed());
            if (m_cartoes.FieldByName(QStringLiteral("BANDEIRA"))->AsInteger() == 0)
                grava("BANDEIRA", c.value(1).toInt());
        }
    });
    connect(DBCBandeira, &QComboBox::activated, this, [this](int i) { grava("BANDEIRA", DBCBandeira->itemData(i)); });
    connect(DBCTransacao, &QComboBox::activated, this, [this](int i) { grava("TRANSACAO", DBCTransacao->itemData(i)); });
    connect(DBENroPar, &QSpinBox::valueChanged, this, [this](int n) { grava("PARCELAS", n); });
    connect(DBEValor, &QLineEdit::editingFinished, this, [this] {
        Currency v;
        if (TryStrToCurr(DBEValor->text(), &v))
            grava("VALOR", QVariant::fromValue(v.roundTo(2).toDouble()));
        mostra();
    });
    connect(DBENSU, &QLineEdit::textEdited, this, [this](const QString &t) { grava("NSU", t.trimmed()); });
    connect(DBEAutorizacao, &QLineEdit::textEdited, this, [this](const QString &t) {
        grava("AUTORIZACAO", t.trimmed().toUpper());
    });
    connect(DBGCartao, &QTableWidget::currentCellChanged, this, [this](int linha) {
        if (!m_mostrando && linha >= 0) {
            m_cartoes.SetRecNo(linha + 1);
            mostra();
        }
    });
    connect(BtnInclui, &QPushButton::clicked, this, &TFrmMovVendaPagtoMultiCartao::BtnIncluiClick);
    connect(BtnExclui, &QPushButton::clicked, this, &TFrmMovVendaPagtoMultiCartao::BtnExcluiClick);
    connect(BtnGrava, &QPushButton::clicked, this, &TFrmMovVendaPagtoMultiCartao::BtnGravaClick);
    connect(BtnCancela, &QPushButton::clicked, this, [this] {
        m_dm.mCanceladoPeloOperador = true;
        reject();
    });
    m_cartoes.First();
    mostra();
    resize(900, 560);
}

void TFrmMovVendaPagtoMultiCartao::grava(const char *campo, const QVariant &valor)
{
    if (m_mostrando || m_cartoes.IsEmpty())
        return;
    if (m_cartoes.State() != dsEdit && m_cartoes.State() != dsInsert)
        m_cartoes.Edit();
    m_cartoes.FieldByName(QLatin1String(campo))->SetValue(valor);
    m_cartoes.Post();
    mostra();
}

void TFrmMovVendaPagtoMultiCartao::mostra()
{
    m_mostrando = true;
    const int atual = m_cartoes.RecNo();
    DBGCartao->setRowCount(m_cartoes.RecordCount());
    int linha = 0;
    for (m_cartoes.First(); !m_cartoes.Eof(); m_cartoes.Next(), ++linha) {
        const auto t = [this](const char *c) { return m_cartoes.FieldByName(QLatin1String(c))->AsString(); };
        const QStringList valores{t("REDE"), t("BANDEIRA"), t("TRANSACAO"), t("PARCELAS"),
                                  reais(m_cartoes.FieldByName(QStringLiteral("VALOR"))->AsCurrency()), t("NSU"),
                                  t("AUTORIZACAO")};
        for (int c = 0; c < valores.size(); ++c)
            DBGCartao->setItem(linha, c, new QTableWidgetItem(valores.at(c)));
    }
    if (atual > 0)
        m_cartoes.SetRecNo(atual);
    DBGCartao->setCurrentCell(qMax(0, m_cartoes.RecNo() - 1), 0);
    const bool vazio = m_cartoes.IsEmpty();
    const auto campo = [this, vazio](const char *c) {
        return vazio ? QVariant() : m_cartoes.FieldByName(QLatin1String(c))->Value();
    };
    DBCRede->setCurrentIndex(qMax(0, DBCRede->findData(campo("REDE").toInt())));
    DBCBandeira->setCurrentIndex(qMax(0, DBCBandeira->findData(campo("BANDEIRA").toInt())));
    DBCTransacao->setCurrentIndex(qMax(0, DBCTransacao->findData(campo("TRANSACAO").toInt())));
    DBENroPar->setValue(campo("PARCELAS").toInt());
    DBEValor->setText(vazio ? QString() : reais(m_cartoes.FieldByName(QStringLiteral("VALOR"))->AsCurrency()));
    DBENSU->setText(campo("NSU").toString());
    DBEAutorizacao->setText(campo("AUTORIZACAO").toString());
    // A charged line is frozen; NSU and authorisation are typed only from a POS receipt.
    const bool tef = campo("TEF").toString() == QLatin1String("S");
    const bool cobrada = !campo("NSU").toString().trimmed().isEmpty() && tef;
    for (QWidget *w : std::initializer_list<QWidget *>{DBCRede, DBCBandeira, DBCTransacao, DBEValor, DBENroPar})
        w->setEnabled(!vazio && !cobrada);
    DBENSU->setEnabled(!vazio && !tef);
    DBEAutorizacao->setEnabled(!vazio && !tef);
    m_mostrando = false;
}

void TFrmMovVendaPagtoMultiCartao::mostraResposta(const TMovVendaPagtoMultiCartaoRules::Resposta &r)
{
    mostra();
    if (!r.texto.isEmpty())
        Messages::information(r.texto);
    if (QWidget *w = r.foco.isEmpty() ? nullptr : findChild<QWidget *>(r.foco))
        w->setFocus();
}

void TFrmMovVendaPagtoMultiCartao::BtnIncluiClick()
{
    mostraResposta(m_rules.Adicional());
    if (!m_cartoes.IsEmpty())
        DBEValor->setFocus();
}

void TFrmMovVendaPagtoMultiCartao::BtnExcluiClick() { mostraResposta(m_rules.Exclui()); }

void TFrmMovVendaPagtoMultiCartao::BtnGravaClick()
{
    // While a card is charged the TEF dialogs have the operator.
    for (QWidget *w : std::initializer_list<QWidget *>{DBGCartao, BtnInclui, BtnExclui, BtnGrava, BtnCancela})
        w->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TMovVendaPagtoMultiCartaoRules::Resposta r;
    try {
        r = m_rules.Confirma();
    } catch (...) {
        r.ok = false;
        QApplication::restoreOverrideCursor();
        for (QWidget *w : std::initializer_list<QWidget *>{DBGCartao, BtnInclui, BtnExclui, BtnGrava, BtnCancela})
            w->setEnabled(true);
        Messages::caughtError();
        mostra();
        return;
    }
    QApplication::restoreOverrideCursor();
    for (QWidget *w : std::initializer_list<QWidget *>{DBGCartao, BtnInclui, BtnExclui, BtnGrava, BtnCancela})
        w->setEnabled(true);
    if (r.cancelado)
        return reject();
    if (r.ok)
        return accept();
    mostraResposta(r);
}

void TFrmMovVendaPagtoMultiCartao::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F2: return BtnIncluiClick();
    case Qt::Key_F4: return BtnExcluiClick();
    case Qt::Key_F8: return BtnGravaClick();
    case Qt::Key_Escape:
        m_dm.mCanceladoPeloOperador = true;
        return reject();
    default: QDialog::keyPressEvent(event);
    }
}
