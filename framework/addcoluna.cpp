/*
 * Shows a modal chooser for a grid's columns and returns the choice as a small dataset. The
 * constructor fills m_rules from the grid, and the list widget is built on that same object, so
 * what the user arranges there is what ColunasResultado reads back. The optional "+" button runs
 * the extra-field editor and merges its edited fields into the same rules. Executa ties the steps
 * together and fills the caller's dataset only after the dialog is accepted.
 */
#include "addcoluna.h"

#include <core/clientdataset.h>
#include <core/messages.h>
#include <framework/dbgrid.h>
#include <framework/addfieldsgrid.h>
#include <framework/formzelto.h>
#include <framework/listacolunas.h>

#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

TFrmAddColuna::TFrmAddColuna(QWidget *aOwner, TFrmDM *dm, TDBGrid *dbGrid, const QString &tableDefault)
    : TFrmRelatorio(aOwner, dm),
      FNameTela(aOwner ? QString::fromLatin1(aOwner->metaObject()->className()) : QString()),
      FTableDefault(tableDefault),
      FDBGrid(dbGrid)
{
    setObjectName(QStringLiteral("FrmAddColuna"));
    setWindowTitle(QStringLiteral("Colunas"));
    resize(520, 400);
    auto *layout = new QVBoxLayout(ClientArea());
    Listas = new ListaColunasWidget(m_rules, QStringLiteral("Colunas do grid"), true, ClientArea());
    layout->addWidget(Listas, 1);
    // The extra-field editor is reached from here only where a screen shows this button.
    BtnCamposAdicionais = new QToolButton(ClientArea());
    BtnCamposAdicionais->setObjectName(QStringLiteral("BtnCamposAdicionais"));
    BtnCamposAdicionais->setText(QStringLiteral("+"));
    BtnCamposAdicionais->setEnabled(!FTableDefault.isEmpty());
    BtnCamposAdicionais->setVisible(false);
    connect(BtnCamposAdicionais, &QToolButton::clicked, this, [this] {
        TFrmAddFieldsGrid editor(this, Modulo(), DicField, FDBGrid, FNameTela, FTableDefault);
        Messages::execModal(&editor);
        editor.close();   // writes TEL_FID once, however the editor ended
        // The editor's modal result is not tested, so its edited fields are merged however it was
        // left. The merge must come before Atualiza, which shows the new rules.
        AddFieldsGridRules::AplicaNoSeletor(m_rules, editor.Rules().campos);
        Listas->Atualiza();
    });
    layout->addWidget(BtnCamposAdicionais, 0, Qt::AlignLeft);

    if (FDBGrid && FDBGrid->DataSource()) {
        m_rules.CarregaDaGrid(FDBGrid->Columns(), *FDBGrid->DataSource());
        // DicField gathers name and title from both lists, because the editor needs titles for
        // hidden columns too.
        for (const ColunaItem &c : m_rules.visiveis)
            DicField.insert(c.nome, c.descricao);
        for (const ColunaItem &c : m_rules.disponiveis)
            DicField.insert(c.nome, c.descricao);
    }
    Listas->Atualiza(0, 0);
}

void TFrmAddColuna::ColunasResultado(TClientDataSet &lista) const
{
    lista.Close();
    lista.ClearFields();
    lista.AddField(QStringLiteral("NOME_CAMPO"), ftString, 100);
    lista.AddField(QStringLiteral("DESCRICAO_CAMPO"), ftString, 250);
    lista.AddField(QStringLiteral("ORDEM"), ftFloat);
    lista.AddField(QStringLiteral("TAMANHO_CAMPO"), ftInteger);
    lista.CreateDataSet();
    int ordem = 0;
    // ORDEM counts from 1 in list order: three visible columns get 1, 2 and 3, as doubles because
    // the field is ftFloat.
    for (const ColunaItem &c : m_rules.visiveis)
        lista.AppendRecord({c.nome, c.descricao, double(++ordem), c.tamanho});
    lista.First();
}

bool TFrmAddColuna::Executa(QWidget *tela, TFrmDM *dm, const QString &tabela, TDBGrid *grid, TClientDataSet &lista)
{
    TFrmAddColuna form(tela, dm, grid, tabela);
    if (Messages::execModal(&form) != QDialog::Accepted)
        return false;
    form.ColunasResultado(lista);
    return true;
}
