/*
 * Loads a state's tax table from a semicolon-separated file and looks up rates by code. GetTable
 * finds the file and fills one table on first use; Procurar then answers from the rows in memory,
 * by hash index first and by a scan when partial search is allowed.
 */
#include "ibpt.h"

#include <core/sistema.h>
#include <platform/pdverror.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStringDecoder>

namespace {

// Accepts a decimal comma or point: "4,20" gives 4.2. Text that is not a number gives 0.
double taxa(const QString &v)
{
    return QString(v).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble();
}

} // namespace

// The index holds the row's position, so it is taken before the append. For a repeated code the
// last row added wins the exact lookup.
void TPdvIBPTax::Adiciona(const TaxaIBPT &t)
{
    m_indice.insert(t.codigo.trimmed().toUpper(), int(m_taxas.size()));
    m_taxas.append(t);
}

bool TPdvIBPTax::Carregar(const QString &arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bruto = f.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString texto = utf8.decode(bruto);
    // hasError is meaningful only after the decoding above; bytes that are not valid UTF-8 are
    // read again as Latin-1.
    if (utf8.hasError())
        texto = QString::fromLatin1(bruto);
    const QStringList linhas = texto.split(QLatin1Char('\n'));
    // Starts at 1 to skip the header. Trimming also drops the carriage return of Windows line
    // ends.
    for (int i = 1; i < linhas.size(); ++i) {
        const QStringList c = linhas.at(i).trimmed().split(QLatin1Char(';'));
        if (c.size() < 8 || c.at(0).trimmed().isEmpty())
            continue;
        TaxaIBPT t;
        t.codigo = c.at(0).trimmed();
        t.ex = c.at(1).trimmed();
        t.tipo = c.at(2).trimmed();
        t.descricao = c.at(3).trimmed();
        t.aliqFedNac = taxa(c.at(4));
        t.aliqFedImp = taxa(c.at(5));
        t.aliqEstadual = taxa(c.at(6));
        t.aliqMunicipal = taxa(c.at(7));
        // Key and source come from the first row that has them filled; shorter rows still count
        // for their rates.
        if (ChaveArquivo.isEmpty() && c.size() > 10)
            ChaveArquivo = c.at(10).trimmed();
        if (Fonte.isEmpty() && c.size() > 12)
            Fonte = c.at(12).trimmed();
        Adiciona(t);
    }
    return true;
}

bool TPdvIBPTax::Procurar(const QString &ACodigo, QString &ex, QString &descricao, QString &tabela,
                          double &aliqFedNac, double &aliqFedImp, double &aliqEstadual, double &aliqMunicipal,
                          bool BuscaParcial) const
{
    if (m_taxas.isEmpty())
        throw PdvError(QStringLiteral("Tabela de itens ainda não foi aberta!"));
    const QString codigo = ACodigo.trimmed().toUpper();
    if (codigo.isEmpty())
        return false;
    const TaxaIBPT *achou = nullptr;
    if (auto it = m_indice.constFind(codigo); it != m_indice.constEnd())
        achou = &m_taxas.at(*it);
    else if (BuscaParcial)
        for (const TaxaIBPT &t : m_taxas)
            if (t.codigo.toUpper().contains(codigo)) {
                achou = &t;
                break;
            }
    if (!achou)
        return false;
    ex = achou->ex;
    descricao = achou->descricao;
    tabela = achou->tipo;
    aliqFedNac = achou->aliqFedNac;
    aliqFedImp = achou->aliqFedImp;
    aliqEstadual = achou->aliqEstadual;
    aliqMunicipal = achou->aliqMunicipal;
    return true;
}

TLibIBPT::TLibIBPT(const QString &versao, const QString &pasta) : m_versao(versao.trimmed()), m_pasta(pasta) {}

TPdvIBPTax &TLibIBPT::GetTable(const QString &UF)
{
    // Once rows are loaded, UF no longer matters.
    if (!m_tabela.Vazia())
        return m_tabela;
    const QDir pasta(m_pasta.isEmpty() ? TSistema::GetInstance()->GetPathDataIBPT() : m_pasta);
    const QString uf = UF.trimmed().toUpper();
    QString arquivo = pasta.filePath(QStringLiteral("TabelaIBPTax%1%2.csv").arg(uf, m_versao));
    if (m_versao.isEmpty() || !QFile::exists(arquivo)) {
        // Names sort in reverse, so the highest version text comes first.
        const QStringList achados = pasta.entryList({QStringLiteral("TabelaIBPTax%1*.csv").arg(uf)}, QDir::Files,
                                                    QDir::Name | QDir::Reversed);
        if (!achados.isEmpty())
            arquivo = pasta.filePath(achados.first());
    }
    // A failed load leaves the table empty, so the next call tries again.
    m_tabela.Carregar(arquivo);
    return m_tabela;
}
