// The two lists shared by the column chooser and the column picker: "Disponíveis" on the left,
// the chosen list on the right, the move buttons and up and down.
#pragma once

#include <framework/colunasrules.h>

#include <QtWidgets/QWidget>

class QListWidget;
class QToolButton;

// ListaColunasWidget: shows a ListaColunasRules and runs its movers; the rules stay the caller's.
// Buttons are enabled from the rules after every change.
class ListaColunasWidget : public QWidget {
    Q_OBJECT
public:
    // `arrastar`: rows of the chosen list may be dragged to a new place (the chooser).
    ListaColunasWidget(ListaColunasRules &rules, const QString &tituloEscolhidos, bool arrastar,
                       QWidget *parent = nullptr);

    void Atualiza(int linhaVisivel = -1, int linhaDisponivel = -1);

    QListWidget *LstDisponivel = nullptr;
    QListWidget *LstColunaGrid = nullptr;
    QToolButton *BtnAdiciona = nullptr;        // ">"
    QToolButton *BtnAdicionaTodos = nullptr;   // ">>"
    QToolButton *BtnRemove = nullptr;          // "<"
    QToolButton *BtnRemoveTodos = nullptr;     // "<<"
    QToolButton *BtnSobe = nullptr;
    QToolButton *BtnDesce = nullptr;

private:
    void estados();
    ListaColunasRules &m_rules;
    bool m_atualizando = false;
};
