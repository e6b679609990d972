/*
 * Keeps the two lists of the column chooser and picker, and builds and stores the extra-field
 * configuration. CarregaDaGrid fills the lists, the movers take a row out of one and put it in the
 * other or shift it within the visible one, and Colunas or GetCamposAdicionado reads the result in
 * list order. The mode set at construction decides how far the visible list may be emptied and
 * whether dragging works. For the editor, ValidaTabelaLigacao checks a joined table,
 * MontaConfiguracao assembles the rows and GravaTelFid writes the resulting JSON.
 */
#include "colunasrules.h"

#include <core/clientdataset.h>
#include <core/fbdatabase.h>
#include <core/transactionguard.h>

#include <QtCore/QMap>
#include <QtCore/QSet>

// Title "X" of field NOME gives "X - nome". Colunas passes this text on as the column title, so
// the combined form also reaches the grid.
QString ListaColunasRules::DescricaoCampo(const QString &titulo, const QString &campo)
{
    if (titulo.size() < 2)
        return titulo + QStringLiteral(" - ") + campo.toLower();
    return titulo;
}

void ListaColunasRules::CarregaDaGrid(const QList<TColumn> &colunas, const TClientDataSet &dataSet)
{
    visiveis.clear();
    disponiveis.clear();
    QSet<QString> vistos;
    for (const TColumn &c : colunas) {
        if (!c.Visible)
            continue;
        visiveis << ColunaItem{c.FieldName, DescricaoCampo(c.Title, c.FieldName), c.Width, false};
        // Names are compared in capitals, so a field already shown is not offered again under
        // another spelling. A hidden grid column is not noted here, and its field turns up among
        // the available ones if the dataset shows it.
        vistos.insert(c.FieldName.toUpper());
    }
    for (int i = 0; i < dataSet.FieldCount(); ++i) {
        const TField *f = dataSet.Fields(i);
        if (!f->Visible() || vistos.contains(f->FieldName().toUpper()))
            continue;
        disponiveis << ColunaItem{f->FieldName(), DescricaoCampo(f->DisplayName(), f->FieldName()), -1, false};
    }
}

void ListaColunasRules::Adiciona(int linha)
{
    if (linha < 0 || linha >= disponiveis.size())
        return;
    // The row is taken out of one list as it enters the other, at the end, with its width and key
    // mark unchanged.
    visiveis << disponiveis.takeAt(linha);
}

void ListaColunasRules::AdicionaTodos()
{
    visiveis << disponiveis;
    disponiveis.clear();
}

void ListaColunasRules::Remove(int linha)
{
    if (!PodeRemover() || linha < 0 || linha >= visiveis.size())
        return;
    disponiveis << visiveis.takeAt(linha);
}

void ListaColunasRules::RemoveTodos()
{
    if (!PodeRemover())
        return;
    // Taking repeatedly at the same index keeps the order: in the chooser A, B, C leaves A visible
    // and appends B, then C, to the available list.
    const int fica = m_modo == Modo::Seletor ? 1 : 0;
    while (visiveis.size() > fica)
        disponiveis << visiveis.takeAt(fica);
}

void ListaColunasRules::Sobe(int linha)
{
    if (!PodeSubir(linha))
        return;
    visiveis.swapItemsAt(linha, linha - 1);
    // After the swap the moved row sits at linha - 1. The row it changed places with keeps its
    // width and, in the picker, its key mark.
    visiveis[linha - 1].tamanho = -1;
    if (m_modo == Modo::Picker)
        visiveis[linha - 1].chave = false;
}

void ListaColunasRules::Desce(int linha)
{
    if (!PodeDescer(linha))
        return;
    visiveis.swapItemsAt(linha, linha + 1);
    visiveis[linha + 1].tamanho = -1;
    if (m_modo == Modo::Picker)
        visiveis[linha + 1].chave = false;
}

void ListaColunasRules::Solta(int origem, int destino)
{
    if (m_modo != Modo::Seletor || origem < 0 || origem >= visiveis.size() || destino < 0
        || destino >= visiveis.size() || origem == destino)
        return;
    ColunaItem item = visiveis.takeAt(origem);
    item.tamanho = -1;
    // Taking the row out shifts the later ones down by one, hence the correction. In A, B, C, D,
    // dragging 0 onto 2 inserts at 1 and gives B, A, C, D; dragging 3 onto 1 gives A, D, B, C.
    visiveis.insert(destino > origem ? destino - 1 : destino, item);
}

QString ListaColunasRules::GetCamposAdicionado() const
{
    QStringList nomes;
    for (const ColunaItem &c : visiveis)
        nomes << c.nome;
    return nomes.join(QLatin1Char(';'));
}

QList<TColumn> ListaColunasRules::Colunas() const
{
    QList<TColumn> out;
    for (const ColunaItem &c : visiveis) {
        if (c.nome.isEmpty())
            continue;
        TColumn col;
        col.FieldName = c.nome;
        col.Title = c.descricao;
        // Width 0 makes TDBGrid::ColumnWidth work out a width from the field and the title.
        col.Width = c.tamanho > 0 ? c.tamanho : 0;
        out << col;
    }
    return out;
}

// The checks run in this order, so one message comes back even when several entries are blank.
// Both lists must split into the same number of parts because MontaConfiguracao hands them to
// MontaLeft side by side: "A;B" goes with "X;Y" but not with "X".
QString ValidaTabelaLigacao(const QString &tabela, const QString &campos, const QString &camposLigacao)
{
    if (tabela.trimmed().isEmpty())
        return QStringLiteral("Favor informar a tabela de ligação!");
    if (campos.trimmed().isEmpty())
        return QStringLiteral("Favor informar o campo!");
    if (camposLigacao.trimmed().isEmpty())
        return QStringLiteral("Favor informar o campo de ligação!");
    if (campos.split(QLatin1Char(';')).size() != camposLigacao.split(QLatin1Char(';')).size())
        return QStringLiteral("Chaves incompatíveis. Favor verificar!");
    return QString();
}

TRootFieldsGrid MontaConfiguracao(const QList<CampoEditor> &campos, const QList<TabelaLigacaoEditor> &tabelas)
{
    TRootFieldsGrid root;
    for (const TabelaLigacaoEditor &t : tabelas) {
        TTableLeftClass l;
        l.campos = t.campos;
        l.camposADD = t.camposAdd;
        l.camposLigacao = t.camposLigacao;
        l.tabelaLigacao = t.tabela;
        l.left = GridFieldsJson::MontaLeft(t.tabela, t.alias, t.campos.split(QLatin1Char(';')),
                                           t.camposLigacao.split(QLatin1Char(';')));
        root.tableLeft << l;
    }
    // Grouped by table name, in name order.
    QMap<QString, TTableClass> porTabela;
    for (const CampoEditor &c : campos) {
        if (c.colunaAdd != 2 && c.colunaAdd != 3)
            continue;
        // The entry is created at the first field that passes the state test, so a table without
        // such fields does not appear in the result.
        TTableClass &t = porTabela[c.tabela];
        t.name = c.tabela;
        t.alias = c.aliasTab;
        // Filled by position: the values must stay in the order of the members of TFieldsClass.
        t.fields << TFieldsClass{c.tipoCampo.trimmed(), c.titulo.trimmed(), c.escala, c.campo.trimmed(), c.tamanho,
                                 c.descricao.trimmed()};
    }
    root.tables = porTabela.values();
    return root;
}

// Tries the update first and inserts when it touched no row. Both statements use the guard's
// transaction, so they are committed together at the end.
void GravaTelFid(FbDatabase &db, const QString &tela, const QString &grid, const QByteArray &json)
{
    TransactionGuard guard(db);
    const QString texto = QString::fromLatin1(json);
    FbStatement upd(guard.transaction(),
                    QStringLiteral("update TELA set TEL_FID = :TEL_FID where upper(TEL_FOR) = :TEL_FOR "
                                   "and upper(TEL_GRD) = :TEL_GRD"));
    upd.setParam(QStringLiteral("TEL_FID"), texto);
    upd.setParam(QStringLiteral("TEL_FOR"), tela.toUpper());
    upd.setParam(QStringLiteral("TEL_GRD"), grid.toUpper());
    upd.execute();
    if (upd.rowsAffected() == 0) {
        // The search ignores case, but a new row keeps the names as they were passed. Firebird
        // does not roll generators back, so a failed insert leaves a gap in TEL_COD.
        FbStatement ins(guard.transaction(),
                        QStringLiteral("insert into TELA (TEL_COD, TEL_FOR, TEL_GRD, TEL_COL, TEL_IND, TEL_TPI, TEL_FID) "
                                       "values (gen_id(GEN_TEL_COD, 1), :TEL_FOR, :TEL_GRD, null, '', null, :TEL_FID)"));
        ins.setParam(QStringLiteral("TEL_FOR"), tela);
        ins.setParam(QStringLiteral("TEL_GRD"), grid);
        ins.setParam(QStringLiteral("TEL_FID"), texto);
        ins.execute();
    }
    guard.commit();
}
