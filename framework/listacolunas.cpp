/*
 * Draws a ListaColunasRules as two list widgets and turns button clicks and row drags into calls
 * on it. An action changes the rules first, then Atualiza rebuilds both lists from them, restores
 * a selection and refreshes the buttons through estados. Row numbers go straight from the widgets
 * to the rules, so the rows must keep the order of disponiveis and visiveis. The constructor fills
 * neither list; they stay empty until Atualiza is called.
 */
#include "listacolunas.h"

#include <QtCore/QAbstractItemModel>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// The button belongs to pai, which deletes it; the layouts only place it.
QToolButton *botao(QWidget *pai, const char *nome, const QString &texto)
{
    auto *b = new QToolButton(pai);
    b->setObjectName(QLatin1String(nome));
    b->setText(texto);
    b->setFixedSize(32, 24);
    return b;
}

// A column with an empty descricao is listed under its nome.
QString texto(const ColunaItem &c)
{
    // The key mark of the picker stands in the row's first characters.
    const QString nome = c.descricao.isEmpty() ? c.nome : c.descricao;
    return c.chave ? QStringLiteral("🔑 ") + nome : nome;
}

} // namespace

ListaColunasWidget::ListaColunasWidget(ListaColunasRules &rules, const QString &tituloEscolhidos, bool arrastar,
                                       QWidget *parent)
    : QWidget(parent), m_rules(rules)
{
    auto *grade = new QGridLayout(this);
    grade->addWidget(new QLabel(QStringLiteral("Disponíveis"), this), 0, 0);
    grade->addWidget(new QLabel(tituloEscolhidos, this), 0, 2);
    LstDisponivel = new QListWidget(this);
    LstDisponivel->setObjectName(QStringLiteral("LstDisponivel"));
    LstColunaGrid = new QListWidget(this);
    LstColunaGrid->setObjectName(QStringLiteral("LstColunaGrid"));
    grade->addWidget(LstDisponivel, 1, 0);
    grade->addWidget(LstColunaGrid, 1, 2);

    auto *meio = new QVBoxLayout;
    BtnAdiciona = botao(this, "BtnAdiciona", QStringLiteral(">"));
    BtnAdicionaTodos = botao(this, "BtnAdicionaTodos", QStringLiteral(">>"));
    BtnRemove = botao(this, "BtnRemove", QStringLiteral("<"));
    BtnRemoveTodos = botao(this, "BtnRemoveTodos", QStringLiteral("<<"));
    meio->addStretch();
    for (QToolButton *b : {BtnAdiciona, BtnAdicionaTodos, BtnRemove, BtnRemoveTodos})
        meio->addWidget(b);
    meio->addStretch();
    grade->addLayout(meio, 1, 1);
    auto *lado = new QVBoxLayout;
    BtnSobe = botao(this, "BtnSobe", QStringLiteral("▲"));
    BtnDesce = botao(this, "BtnDesce", QStringLiteral("▼"));
    lado->addStretch();
    lado->addWidget(BtnSobe);
    lado->addWidget(BtnDesce);
    lado->addStretch();
    grade->addLayout(lado, 1, 3);

    if (arrastar) {
        // Dropping a row places it just before the row it lands on.
        LstColunaGrid->setDragDropMode(QAbstractItemView::InternalMove);
        connect(LstColunaGrid->model(), &QAbstractItemModel::rowsMoved, this,
                [this](const QModelIndex &, int origem, int, const QModelIndex &, int destino) {
                    if (m_atualizando)
                        return;
                    // A drop below the last row reports destino equal to the row count: with 4
                    // rows it is 4, cut here to 3, the last valid index.
                    const int para = destino >= m_rules.visiveis.size() ? int(m_rules.visiveis.size()) - 1 : destino;
                    m_rules.Solta(origem, para);
                    // rowsMoved fires while the list is still finishing the move, and Atualiza
                    // clears that same model, so the rebuild waits for the event loop. With this
                    // as context, the call is dropped if the widget is destroyed first.
                    QMetaObject::invokeMethod(this, [this, para] { Atualiza(para > 0 ? para - 1 : 0); },
                                              Qt::QueuedConnection);
                });
    }

    connect(BtnAdiciona, &QToolButton::clicked, this, [this] {
        m_rules.Adiciona(LstDisponivel->currentRow());
        // LstDisponivel is not rebuilt yet, so currentRow still gives the row from before the
        // move; reselecting that number lets repeated clicks work down the list.
        Atualiza(int(m_rules.visiveis.size()) - 1, LstDisponivel->currentRow());
    });
    connect(BtnAdicionaTodos, &QToolButton::clicked, this, [this] {
        m_rules.AdicionaTodos();
        Atualiza(int(m_rules.visiveis.size()) - 1);
    });
    connect(BtnRemove, &QToolButton::clicked, this, [this] {
        const int linha = LstColunaGrid->currentRow();
        m_rules.Remove(linha);
        // The old row number is kept: after removing row 4 of 5, Atualiza limits 4 to 3, the new
        // last row.
        Atualiza(linha, int(m_rules.disponiveis.size()) - 1);
    });
    connect(BtnRemoveTodos, &QToolButton::clicked, this, [this] {
        m_rules.RemoveTodos();
        Atualiza(0);
    });
    connect(BtnSobe, &QToolButton::clicked, this, [this] {
        const int linha = LstColunaGrid->currentRow();
        m_rules.Sobe(linha);
        // The selection goes along with the moved row, so another click moves it further.
        Atualiza(linha - 1);
    });
    connect(BtnDesce, &QToolButton::clicked, this, [this] {
        const int linha = LstColunaGrid->currentRow();
        m_rules.Desce(linha);
        Atualiza(linha + 1);
    });
    // Up and down depend on the selected row, so a new selection has to refresh the buttons too.
    connect(LstColunaGrid, &QListWidget::currentRowChanged, this, [this] { estados(); });
    connect(LstDisponivel, &QListWidget::currentRowChanged, this, [this] { estados(); });
}

// Rows out of range are accepted: in a list with items the default -1 selects the first one.
void ListaColunasWidget::Atualiza(int linhaVisivel, int linhaDisponivel)
{
    m_atualizando = true;
    LstDisponivel->clear();
    for (const ColunaItem &c : m_rules.disponiveis)
        LstDisponivel->addItem(texto(c));
    LstColunaGrid->clear();
    for (const ColunaItem &c : m_rules.visiveis)
        LstColunaGrid->addItem(texto(c));
    m_atualizando = false;
    const int nv = LstColunaGrid->count();
    const int nd = LstDisponivel->count();
    // An empty list takes -1, no selection, because nv - 1 would put the upper limit of qBound
    // below its lower one.
    LstColunaGrid->setCurrentRow(nv ? qBound(0, linhaVisivel, nv - 1) : -1);
    LstDisponivel->setCurrentRow(nd ? qBound(0, linhaDisponivel, nd - 1) : -1);
    // Needed besides the currentRowChanged handlers: a list left empty is already at -1, so
    // setting -1 again sends no signal.
    estados();
}

void ListaColunasWidget::estados()
{
    BtnAdiciona->setEnabled(m_rules.PodeAdicionar());
    BtnAdicionaTodos->setEnabled(m_rules.PodeAdicionar());
    BtnRemove->setEnabled(m_rules.PodeRemover());
    BtnRemoveTodos->setEnabled(m_rules.PodeRemover());
    const int linha = LstColunaGrid->currentRow();
    BtnSobe->setEnabled(m_rules.PodeSubir(linha));
    BtnDesce->setEnabled(m_rules.PodeDescer(linha));
}
