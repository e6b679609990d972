/*
 * Builds two small pickers, one filling its column lists from the database through
 * CamposBancoRules, the other giving the registration base a statement and one titled field to
 * show.
 */
#include "camposbanco.h"

#include <core/dm.h>
#include <framework/camposbanco_rules.h>
#include <framework/listacolunas.h>

#include <QtWidgets/QVBoxLayout>

TFrmCamposBanco::TFrmCamposBanco(QWidget *aOwner, TFrmDM *dm, const QString &tabela, const QString &campos)
    : TFrmRelatorio(aOwner, dm), FTabela(tabela), FCampos(campos)
{
    setObjectName(QStringLiteral("FrmCamposBanco"));
    setWindowTitle(QStringLiteral("Colunas"));
    resize(480, 380);
    auto *layout = new QVBoxLayout(ClientArea());
    Listas = new ListaColunasWidget(m_rules, QStringLiteral("Colunas"), false, ClientArea());
    layout->addWidget(Listas, 1);
    if (dm) {
        m_rules.disponiveis = CamposBancoRules::Colunas(dm->Conexao(), FTabela, FCampos, false);
        // With no columns given the chosen list starts empty; the query for it is skipped.
        if (!FCampos.trimmed().isEmpty())
            m_rules.visiveis = CamposBancoRules::Colunas(dm->Conexao(), FTabela, FCampos, true);
    }
    // Called after the rules are filled, so the widget shows the loaded columns.
    Listas->Atualiza(0, 0);
}

TFrmPesTabelaBanco::TFrmPesTabelaBanco(QWidget *aOwner, TFrmDM *dm, const QString &tabelaExcluida)
    : TFrmCadastro(aOwner, dm, true)
{
    setObjectName(QStringLiteral("FrmPesTabelaBanco"));
    setWindowTitle(QStringLiteral("Tabelas para ser relacionadas"));
    resize(420, 460);
    fDesconsideraConfiguraGrid = true;
    // The statement and the field must be set before CriaTela, which opens the dataset with them.
    SQLCadastro = CamposBancoRules::SqlTabelas(tabelaExcluida);
    CDSCadastro->AddField(QStringLiteral("TABELA"), ftString, 63)->SetDisplayLabel(QStringLiteral("Tabela"));
    PnlBotao->setVisible(false);
    CriaTela();
}
