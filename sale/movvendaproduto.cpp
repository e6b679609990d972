/*
 * Shows an item held by a rules object and keeps fields and rules in step. Values travel both
 * ways: loading a product writes the rules' values into the fields, and each edit copies the
 * fields back before the total is worked out again. While the code itself fills fields,
 * m_mostrando is raised so that the change handlers stay quiet. A product comes from a typed code,
 * the chooser or the sale screen, and the confirmation has the rules judge the values before the
 * base form's save step runs.
 */
#include <sale/movvendaproduto.h>

#include <core/messages.h>
#include <fiscal/paf/dm_arquivoauxiliar.h>
#include <sale/servicosvenda.h>
#include <widgets/screenwidgets.h>

#include <QtCore/QEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QScreen>
#include <widgets/currencyedit.h>
#include <sale/camposvenda.h>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// Four places hold whatever the fields can show, two for the price and at most four for the
// quantity, so the rounding drops nothing the operator typed.
Currency moedaQuatroCasas(const QDoubleSpinBox *e) { return Currency::fromDouble(e->value()).roundTo(4); }

QDoubleSpinBox *valor(QWidget *pai, const QString &nome, double maximo, int decimais)
{
    auto *e = new TCurrencyEdit(pai);
    e->setObjectName(nome);
    e->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // The decimals go before the maximum because QDoubleSpinBox rounds its limits to the decimals
    // in force.
    e->setDecimals(decimais);
    e->setMaximum(maximo);
    e->setGroupSeparatorShown(true);
    return e;
}

} // namespace

TFrmMovVendaProduto::TFrmMovVendaProduto(QWidget *aOwner, std::unique_ptr<TMovVendaProdutoRules> rules,
                                         ServicosVenda &servicos)
    : TFrmRelatorio(aOwner, nullptr), m_rules(std::move(rules)), m_servicos(servicos)
{
    setObjectName(QStringLiteral("FrmMovVendaProduto"));
    setWindowTitle(QStringLiteral("Item da Venda"));
    resize(560, 260);
    BtnGrava->setText(QStringLiteral("F8-Grava"));

    QWidget *area = ClientArea();
    EdtProduto = new QLineEdit(area);
    EdtProduto->setObjectName(QStringLiteral("EdtProduto"));
    BtnProduto = new QToolButton(area);
    BtnProduto->setObjectName(QStringLiteral("BtnProduto"));
    BtnProduto->setText(QStringLiteral("..."));
    LBLProduto = new QLabel(area);
    LBLProduto->setObjectName(QStringLiteral("LBLProduto"));
    LblUnidade = new QLabel(area);
    LblUnidade->setObjectName(QStringLiteral("LblUnidade"));
    CEValor = valor(area, QStringLiteral("CEValor"), 9999999.99, 2);
    CEQuantidade = valor(area, QStringLiteral("CEQuantidade"), 999999.0, 3);
    CETotal = valor(area, QStringLiteral("CETotal"), 999999999.99, 2);
    CETotal->setReadOnly(true);
    CETotal->setFocusPolicy(Qt::NoFocus);

    auto *grupo = new QGroupBox(QStringLiteral("Grade"), area);
    grupo->setObjectName(QStringLiteral("GrpGrade"));
    auto *grade = new QGridLayout(grupo);
    // Sizes count from 1 in names and in calls to the rules but from 0 in the arrays: CEGrade01 is
    // CEGrade[0].
    for (int s = 1; s <= 14; ++s) {
        auto *l = new QLabel(grupo);
        l->setObjectName(QStringLiteral("LblGrade") + CamposVenda::pos2(s));
        auto *e = new QSpinBox(grupo);
        e->setObjectName(QStringLiteral("CEGrade") + CamposVenda::pos2(s));
        e->setButtonSymbols(QAbstractSpinBox::NoButtons);
        // Wider than an item may hold: the confirmation refuses more than the printer takes.
        e->setMaximum(99999);
        // QSpinBox has no signal for gaining focus, so the form watches for it in eventFilter.
        e->installEventFilter(this);
        grade->addWidget(l, 0, s - 1);
        grade->addWidget(e, 1, s - 1);
        LblGrade[size_t(s - 1)] = l;
        CEGrade[size_t(s - 1)] = e;
        connect(e, &QSpinBox::valueChanged, this, [this] {
            if (m_mostrando)
                return;
            // The order matters: leEdits also copies the old quantity field, and SomaGrade then
            // replaces it with the sum. With 2 and 3 pieces in two sizes the quantity becomes 5;
            // the other way round the old figure would win.
            leEdits();
            m_rules->SomaGrade();
            mostraTotal();
        });
    }

    auto *linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("Produto"), area));
    linha->addWidget(EdtProduto);
    linha->addWidget(BtnProduto);
    linha->addWidget(LBLProduto, 1);
    auto *valores = new QHBoxLayout;
    for (auto [rotulo, w] : {std::pair<const char *, QWidget *>{"Unidade", LblUnidade}, {"Unitário", CEValor},
                             {"Quantidade", CEQuantidade}, {"Total", CETotal}}) {
        valores->addWidget(new QLabel(QString::fromUtf8(rotulo), area));
        valores->addWidget(w);
    }
    auto *raiz = new QVBoxLayout(area);
    raiz->addLayout(linha);
    raiz->addWidget(grupo);
    raiz->addLayout(valores);

    // Replaces the 3 places given at creation with the configured number, before any quantity is
    // shown that the change could round.
    CEQuantidade->setDecimals(m_rules->CasasQuantidade());

    connect(EdtProduto, &QLineEdit::editingFinished, this, &TFrmMovVendaProduto::EdtProdutoExit);
    EdtProduto->installEventFilter(this);
    connect(BtnProduto, &QToolButton::clicked, this, &TFrmMovVendaProduto::BtnProdutoClick);
    for (QDoubleSpinBox *e : {CEValor, CEQuantidade})
        connect(e, &QDoubleSpinBox::valueChanged, this, [this] {
            if (m_mostrando)
                return;
            leEdits();
            mostraTotal();
        });
    mostraProduto();
}

TFrmMovVendaProduto::~TFrmMovVendaProduto() = default;

void TFrmMovVendaProduto::FormShow()
{
    TFrmRelatorio::FormShow();
    // It opens at the bottom-left, clear of the tape and the totals.
    if (const QScreen *tela = screen()) {
        const QRect area = tela->availableGeometry();
        move(area.left(), area.bottom() - frameGeometry().height());
    }
    AjustaATela(this);
    // A product loaded before the dialog is shown puts the cursor straight on its pieces;
    // otherwise it starts on the product code.
    focaPrimeiro();
}

bool TFrmMovVendaProduto::eventFilter(QObject *watched, QEvent *event)
{
    // With the field empty, Enter falls through to the base form.
    if (watched == EdtProduto && event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(event)->key();
        // Enter on a typed code loads it as leaving the field does; the load itself puts the
        // cursor on the quantity or the first size, so the form's Enter must not move it on again.
        if ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter) && !EdtProduto->text().trimmed().isEmpty()) {
            EdtProdutoExit();
            // The code already shown is not looked up again; Enter still goes on to the pieces.
            if (m_rules->Carregado() && EdtProduto->hasFocus())
                focaPrimeiro();
            // The key is consumed, so the edit does not report Enter as well. If it still signals
            // when the focus moves away, EdtProdutoExit finds the loaded code in it and returns at
            // once.
            return true;
        }
    }
    if (event->type() == QEvent::FocusIn) {
        for (int s = 1; s <= 14; ++s)
            if (watched == CEGrade[size_t(s - 1)]) {
                // With per-size prices this changes the unit price in the rules, so the price
                // field is refreshed under the flag; without it the handler would read the fields
                // back in the middle of the update.
                m_rules->EntraTamanho(s);
                m_mostrando = true;
                CEValor->setValue(m_rules->Valores().valor.toDouble());
                m_mostrando = false;
                mostraTotal();
            }
    }
    return TFrmRelatorio::eventFilter(watched, event);
}

void TFrmMovVendaProduto::EdtProdutoExit()
{
    if (m_rules->mAltera())
        return;
    // An empty field or the code already loaded is left alone: a new load would reset the price
    // and pieces typed so far.
    const QString texto = EdtProduto->text().trimmed();
    if (texto.isEmpty() || (m_rules->Carregado() && texto == m_rules->Valores().codigo))
        return;
    EdtProduto->setText(m_rules->CodigoDigitado(texto));
    const TMovVendaProdutoRules::Carga carga = m_rules->LocalizaProduto(texto);
    // Only an unknown code opens the chooser; a product outside the price list goes on to carrega,
    // which empties the field.
    if (carga == TMovVendaProdutoRules::Carga::NaoEncontrado) {
        BtnProdutoClick();
        return;
    }
    carrega(carga);
}

void TFrmMovVendaProduto::BtnProdutoClick()
{
    // The chooser answers with the internal PRO_COD, not the display code, so the product is
    // loaded directly without CodigoDigitado.
    int cod = 0;
    if (!m_servicos.selecionaProduto(cod)) {
        EdtProduto->setFocus();
        return;
    }
    carrega(m_rules->CarregaProduto(cod));
}

void TFrmMovVendaProduto::carrega(TMovVendaProdutoRules::Carga carga)
{
    if (carga != TMovVendaProdutoRules::Carga::Ok) {
        // The price service told the operator why; the product is typed again.
        EdtProduto->clear();
        // With no product loaded this blanks name and unit but does not touch the code field,
        // hence the clear before it.
        mostraProduto();
        EdtProduto->setFocus();
        return;
    }
    mostraProduto();
    focaPrimeiro();
}

void TFrmMovVendaProduto::Carrega(int PRO_COD)
{
    carrega(m_rules->CarregaProduto(PRO_COD));
}

void TFrmMovVendaProduto::mostraProduto()
{
    // Without the flag the first setValue would run leEdits, which would copy the previous
    // product's fields over the values still waiting to be shown, since v refers to the same
    // struct.
    m_mostrando = true;
    const TMovVendaProdutoRules &r = *m_rules;
    const TItemVendaDialogo &v = r.Valores();
    if (r.Carregado()) {
        EdtProduto->setText(v.codigo);
        LBLProduto->setText(r.Nome());
        LblUnidade->setText(r.Unidade());
    } else {
        LBLProduto->clear();
        LblUnidade->clear();
    }
    CEValor->setValue(v.valor.toDouble());
    CEQuantidade->setValue(v.quantidade.toDouble());
    // With a grid the quantity is the sum of the sizes.
    CEQuantidade->setEnabled(!r.TemGrade());
    for (int s = 1; s <= 14; ++s) {
        LblGrade[size_t(s - 1)]->setText(r.Rotulo(s));
        CEGrade[size_t(s - 1)]->setValue(v.grade[size_t(s - 1)]);
        CEGrade[size_t(s - 1)]->setEnabled(r.TamanhoHabilitado(s));
    }
    m_mostrando = false;
    // Called after the flag is lowered, because with a grid mostraTotal raises and lowers it
    // itself.
    mostraTotal();
}

void TFrmMovVendaProduto::leEdits()
{
    // Only price, quantity and pieces come from the fields; size prices, promotion and discount
    // data stay as the load left them.
    TItemVendaDialogo &v = m_rules->Valores();
    v.valor = moedaQuatroCasas(CEValor);
    v.quantidade = moedaQuatroCasas(CEQuantidade);
    for (size_t i = 0; i < 14; ++i)
        v.grade[i] = CEGrade[i]->value();
}

void TFrmMovVendaProduto::mostraTotal()
{
    // The quantity field is disabled with a grid, so the sum held by the rules has to be written
    // into it, silently.
    if (m_rules->TemGrade()) {
        m_mostrando = true;
        CEQuantidade->setValue(m_rules->Valores().quantidade.toDouble());
        m_mostrando = false;
    }
    CETotal->setValue(m_rules->Total().toDouble());
}

// Null when no size is enabled, for example a grid whose labels are all empty; callers test for it
// before setting the focus.
QWidget *TFrmMovVendaProduto::primeiroTamanho() const
{
    for (QSpinBox *e : CEGrade)
        if (e->isEnabled())
            return e;
    return nullptr;
}

void TFrmMovVendaProduto::focaPrimeiro()
{
    QWidget *alvo = nullptr;
    if (!m_rules->Carregado())
        alvo = EdtProduto;
    else if (CEQuantidade->isEnabled())
        alvo = CEQuantidade;
    else
        alvo = primeiroTamanho();
    if (alvo)
        alvo->setFocus();
}

bool TFrmMovVendaProduto::Altera(int PRO_COD, const Currency &valor, const Currency &quantidade,
                                 const std::array<int, 14> &grade)
{
    // Any failed load, including a product outside the price list, returns before a field is
    // touched.
    if (m_rules->Altera(PRO_COD, valor, quantidade, grade) != TMovVendaProdutoRules::Carga::Ok)
        return false;
    EdtProduto->setEnabled(false);
    BtnProduto->setEnabled(false);
    mostraProduto();
    return true;
}

void TFrmMovVendaProduto::BtnGravaClick()
{
    // The grand total is checked only once the serial number has passed; if either fails, the
    // dialog stays open with its values.
    if (m_rules->ConfereImpressora()) {
        PafAuxiliaryFile &auxiliar = m_servicos.arquivoAuxiliar();
        if (!auxiliar.VerificaNumSerie() || !auxiliar.VerificaGrandeTotal())
            return;
    }
    // Read once more, so the confirmation judges exactly what the fields show.
    leEdits();
    // Without a product the rules are not asked; the answer SemValor serves here too, and it is
    // the one that sends the cursor to the product field.
    const TMovVendaProdutoRules::Confirmacao c = m_rules->Carregado() ? m_rules->Confirma()
                                                                      : TMovVendaProdutoRules::Confirmacao::SemValor;
    if (c != TMovVendaProdutoRules::Confirmacao::Ok) {
        Messages::information(TMovVendaProdutoRules::Mensagem(c));
        // A quantity problem on a product with a grid goes to the first enabled size, since the
        // quantity field cannot take the focus there.
        QWidget *foco = c == TMovVendaProdutoRules::Confirmacao::SemValor ? static_cast<QWidget *>(EdtProduto)
                        : c == TMovVendaProdutoRules::Confirmacao::GradeDifere || !CEQuantidade->isEnabled()
                            ? primeiroTamanho()
                            : static_cast<QWidget *>(CEQuantidade);
        if (foco)
            foco->setFocus();
        return;
    }
    TFrmRelatorio::BtnGravaClick();
}
