// "Imprime" of the consignment stock query: the print chosen among the detailed list, the summary,
// the product balance, the shipment balance and a custom document, with the template to use.
#pragma once

#include <framework/impressao.h>
#include <sale/conestoqueconsignadoimp_rules.h>

#include <array>

class QGroupBox;
class QLabel;
class QRadioButton;

// TFrmConEstoqueConsignadoImp: made with the grouping and the list's total balance; its
// documents are those of OpcoesImpressaoConsignado::Tipos, the box showing the option's. The
// caller reads Opcoes() after "F8-Confirma" and the chosen template from CDSRelatorio.
class TFrmConEstoqueConsignadoImp : public TFrmImpressao {
    Q_OBJECT
public:
    TFrmConEstoqueConsignadoImp(QWidget *aOwner, int agrupamento, const Currency &saldoTotal,
                                ServicosImpressao servicos);

    const OpcoesImpressaoConsignado &Opcoes() const { return m_opcoes; }

    QGroupBox *GrpOpcao = nullptr;
    QGroupBox *GrpRegistro = nullptr;
    std::array<QRadioButton *, 5> RbOpcao{};
    QRadioButton *RbTodos = nullptr;
    QRadioButton *RbSelecionado = nullptr;
    QLabel *LblDocumento = nullptr;

private:
    void AtualizaOpcoes();

    int m_agrupamento;
    OpcoesImpressaoConsignado m_opcoes;
};
