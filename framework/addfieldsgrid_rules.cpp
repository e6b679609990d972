/*
 * Keeps the extra-field setup of one grid in two lists, campos and tabelas, between the stored
 * JSON and the editor. Carrega builds the lists, the editing methods change them in memory, and
 * Grava writes them back as a whole. colunaAdd tracks where a row stands: 3 for a field found in
 * the stored setup, 2 for one edited or added since, and only the 2s are passed on by
 * AplicaNoSeletor. Carrega has to run before GravaCampo, which compares against the titles noted
 * at load time.
 */
#include "addfieldsgrid_rules.h"

#include <core/fbdatabase.h>
#include <framework/camposbanco_rules.h>
#include <framework/fieldsconf.h>

#include <QtCore/QStringList>

AddFieldsGridRules::AddFieldsGridRules(FbDatabase &db, const QString &nameTela, const QString &grid,
                                       const QString &tableDefault, const QHash<QString, QString> &dicField)
    : m_db(db), m_nameTela(nameTela), m_grid(grid), m_tableDefault(tableDefault.trimmed()), m_dicField(dicField)
{
}

// Names are compared without surrounding blanks but with case; -1 means not found.
int AddFieldsGridRules::IndiceCampo(const QString &campo) const
{
    for (int i = 0; i < campos.size(); ++i)
        if (campos[i].campo.trimmed() == campo.trimmed())
            return i;
    return -1;
}

// Starts from the main table's own columns and lays the stored setup over them. With no stored
// row, or a blank one, just those columns remain and there are no joins.
void AddFieldsGridRules::Carrega()
{
    campos = CamposBancoRules::CamposTabela(m_db, m_tableDefault, m_dicField);
    tabelas.clear();
    QByteArray json;
    {
        FbTransaction &tr = m_db.readTransaction();
        FbStatement q(tr, QStringLiteral("select first 1 TEL_FID from TELA where upper(TEL_FOR) = :TEL_FOR "
                                         "and upper(TEL_GRD) = :TEL_GRD"));
        q.setParam(QStringLiteral("TEL_FOR"), m_nameTela.toUpper());
        q.setParam(QStringLiteral("TEL_GRD"), m_grid.toUpper());
        q.execute();
        if (q.next())
            json = q.value(0).toString().toLatin1();
    }
    if (!json.trimmed().isEmpty()) {
        const TRootFieldsGrid root = GridFieldsJson::Le(json);
        for (const TTableLeftClass &l : root.tableLeft)
            tabelas << TabelaLigacaoEditor{GridFieldsJson::AliasTabela(l.tabelaLigacao), l.campos, l.tabelaLigacao,
                                           l.camposLigacao, l.camposADD};
        for (const TTableClass &t : root.tables)
            for (const TFieldsClass &f : t.fields) {
                // A stored field that is already listed only passes on its title and mark, so it
                // does not appear twice. If the main table has CODIGO and the setup holds CODIGO
                // and NOME, CODIGO is updated and NOME is appended with its stored table and
                // alias.
                const int i = IndiceCampo(f.fieldName);
                if (i >= 0) {
                    campos[i].titulo = f.displayLabel;
                    campos[i].colunaAdd = 3;
                    continue;
                }
                CampoEditor c;
                c.campo = f.fieldName;
                c.descricao = f.descricao;
                c.tipoCampo = f.dataType;
                c.tamanho = f.lenght;
                c.escala = f.escala;
                c.colunaAdd = 3;
                c.titulo = f.displayLabel;
                c.tabela = t.name;
                c.aliasTab = t.alias;
                campos << c;
            }
    }
    // Taken after the merge, so it holds the stored titles; GravaCampo measures edits against this
    // copy, not against the last title typed.
    m_tituloCarregado.clear();
    for (const CampoEditor &c : campos)
        m_tituloCarregado.insert(c.campo, c.titulo);
}

void AddFieldsGridRules::GravaCampo(const QString &campo, const QString &titulo)
{
    const int i = IndiceCampo(campo);
    if (i >= 0) {
        // A row added since loading has no loaded title: it counts as one that was not empty.
        const QString carregado = m_tituloCarregado.value(campos[i].campo);
        // Null and empty strings compare equal, so saving an untitled loaded field with a blank
        // title does not mark it as edited. Changing "Valor" to "Total" sets colunaAdd to 2.
        if (titulo != carregado || !m_tituloCarregado.contains(campos[i].campo)) {
            campos[i].colunaAdd = 2;
            if (!m_tituloCarregado.contains(campos[i].campo) || !carregado.isEmpty())
                campos[i].aliasTab = QStringLiteral("ALIAS_TAB");
        }
        campos[i].titulo = titulo;
    }
    AdicionaCamposLigacao();
}

// Turns the chosen columns of each join into field rows. A name that is already listed is skipped,
// so the main table wins over a join, and an earlier join over a later one.
void AddFieldsGridRules::AdicionaCamposLigacao()
{
    for (const TabelaLigacaoEditor &t : tabelas) {
        // Empty parts are dropped: "NOME;;UF" gives NOME and UF.
        const QStringList nomes = t.camposAdd.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        if (nomes.isEmpty() || !TabelaValida(t.tabela))
            continue;
        for (CampoEditor c : CamposBancoRules::CamposTabela(m_db, t.tabela, {}, nomes)) {
            if (IndiceCampo(c.campo) >= 0)
                continue;
            c.colunaAdd = 2;
            c.aliasTab = t.alias;
            campos << c;
        }
    }
}

bool AddFieldsGridRules::TabelaValida(const QString &tabela) const
{
    return !tabela.trimmed().isEmpty() && CamposBancoRules::TabelaExiste(m_db, tabela.trimmed(), m_tableDefault);
}

// Returns the refusal text, or an empty string once the join is stored. A row number outside the
// list, such as -1, appends. The alias is always worked out again from the trimmed name, so it
// follows a change of table.
QString AddFieldsGridRules::GravaTabela(int linha, TabelaLigacaoEditor tabela)
{
    const QString recusa = ValidaTabelaLigacao(tabela.tabela, tabela.campos, tabela.camposLigacao);
    if (!recusa.isEmpty())
        return recusa;
    tabela.tabela = tabela.tabela.trimmed();
    tabela.alias = GridFieldsJson::AliasTabela(tabela.tabela);
    if (linha >= 0 && linha < tabelas.size())
        tabelas[linha] = tabela;
    else
        tabelas << tabela;
    return QString();
}

void AddFieldsGridRules::ExcluiTabela(int linha)
{
    if (linha >= 0 && linha < tabelas.size())
        tabelas.removeAt(linha);
}

QByteArray AddFieldsGridRules::Configuracao() const
{
    return GridFieldsJson::Escreve(MontaConfiguracao(campos, tabelas));
}

void AddFieldsGridRules::Grava() const { GravaTelFid(m_db, m_nameTela, m_grid, Configuracao()); }

// Moves the edited fields into the chooser's visible list. One that is already visible is replaced
// where it stands and keeps its position; others go to the end. Each is then taken out of the
// available list, so that a column is not offered in both.
void AddFieldsGridRules::AplicaNoSeletor(ListaColunasRules &seletor, const QList<CampoEditor> &campos)
{
    for (const CampoEditor &c : campos) {
        if (c.colunaAdd != 2)
            continue;
        const ColunaItem item{c.campo.trimmed(), c.titulo, c.tamanho, false};
        bool achou = false;
        for (ColunaItem &v : seletor.visiveis)
            if (v.nome == item.nome) {
                v = item;
                achou = true;
            }
        if (!achou)
            seletor.visiveis << item;
        // Runs backwards so that removing an item does not shift the ones still to be checked.
        for (int i = int(seletor.disponiveis.size()) - 1; i >= 0; --i)
            if (seletor.disponiveis[i].nome == item.nome)
                seletor.disponiveis.removeAt(i);
    }
}
