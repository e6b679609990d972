// The program's side of the registration screens: the cloud question of the product screen, the
// main frame's product menu item and due-task counter, the head-office connection and the
// desktop's file opener.
#pragma once

#include <registrations/cadproduto_rules.h>

// ServicosCadastroPrograma: made once by the program's wiring; it outlives every screen.
class ServicosCadastroPrograma : public ServicosCadProduto {
public:
    // The maker's cloud client is not part of this program yet: the question is refused loudly
    // and the screen takes the refusal as "N".
    QString UtilizaMaloteJson() override;
    // The item of the main frame that is open; true when no main frame is (a screen opened
    // by another program's way).
    bool MenuProdutoVisivel() const override;
    // The head-office connection is not part of this program yet: no connection, so the picture
    // viewer of a connected store is not shown.
    std::unique_ptr<FbDatabase> ConectaMatriz() override;
    void AbreArquivo(const QString &caminho) override;
    // The frame that is open, as for the product menu item.
    void MostraTarefasPrincipal(int qtd) override;
};
