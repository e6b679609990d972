/*
 * State machine of the connection editor, kept apart from the widgets. Inclui, Altera and Exclui
 * set m_status and move the dataset along with it, Grava and Cancela bring both back to browsing,
 * and controles() derives from the state what may be used.
 */
#include "conexao_rules.h"

#include <core/clientdataset.h>

#include <QtCore/QDir>

TConexaoRules::TConexaoRules(TClientDataSet &CDSConexao) : m_cds(CDSConexao) {}

TConexaoRules::Controles TConexaoRules::controles() const
{
    Controles c;
    const bool navegando = m_status == 0;
    const bool editando = m_status == 1 || m_status == 2;
    c.grid = navegando;
    c.inclui = navegando;
    // An empty or closed list leaves nothing to change or delete.
    c.altera = navegando && m_cds.Active() && !m_cds.IsEmpty();
    c.exclui = c.altera;
    c.grava = editando;
    c.cancela = navegando || editando;
    c.painel = editando;
    return c;
}

void TConexaoRules::Inclui()
{
    m_status = 1;
    m_cds.Append();
}

void TConexaoRules::Altera()
{
    if (m_cds.IsEmpty())
        return;
    m_status = 2;
    m_cds.Edit();
}

void TConexaoRules::Exclui(bool confirmado)
{
    m_status = 3;
    if (confirmado && !m_cds.IsEmpty())
        m_cds.Delete();
    m_status = 0;
}

TConexaoRules::Gravacao TConexaoRules::Grava(const QString &nome, const QString &banco)
{
    if (nome.trimmed().isEmpty())
        return {QStringLiteral("Favor Informar Nome da Conexão!"), Foco::Nome};
    if (banco.trimmed().isEmpty())
        return {QStringLiteral("Favor Informar Local do Banco de Dados!"), Foco::Banco};
    try {
        // Covers a dataset that has left edit or insert state since Inclui or Altera.
        if (m_cds.State() != dsEdit && m_cds.State() != dsInsert)
            m_cds.Edit();
        m_cds.FieldByName(QStringLiteral("Nome"))->SetAsString(nome.toUpper());
        m_cds.FieldByName(QStringLiteral("Banco"))->SetAsString(banco);
        m_cds.Post();
    } catch (const EDatabaseError &e) {
        // m_status is untouched on failure, so the editor stays in state 1 or 2.
        return {e.message(), Foco::Nome};
    }
    m_status = 0;
    return {QString(), Foco::Grid};
}

bool TConexaoRules::Cancela()
{
    if (m_status == 0)
        return true;
    m_cds.Cancel();
    m_status = 0;
    return false;
}

// Where the native separator is the slash, "/dados/x/../loja.fdb" becomes
// "LOCALHOST/3050:/dados/loja.fdb".
QString TConexaoRules::bancoDoArquivo(const QString &arquivo)
{
    // File names keep their case: this file system tells "a.fdb" from "A.FDB".
    return QStringLiteral("LOCALHOST/3050:") + QDir::toNativeSeparators(QDir::cleanPath(arquivo));
}
