/*
 * Fetches the title, header and footer bands that printed reports share from the database and
 * hands them to the report engine as loaded templates. The engine takes the loader set by
 * RegistraSubRelatoriosDinamicos, and carrega turns a band into a row name and a file name, copies
 * the row to disk and reads the template back from there.
 */
#include <queries/subrelatoriodinamico.h>

#include <core/fbdatabase.h>
#include <platform/pdverror.h>

#include <QtCore/QDir>
#include <QtCore/QFile>

TmyDynamicLoadingSubReport::TmyDynamicLoadingSubReport(FbDatabase &conexao, const QString &pastaRelatorios)
    : m_conexao(conexao), m_pasta(pastaRelatorios)
{
}

QString TmyDynamicLoadingSubReport::NomeModelo(Banda banda)
{
    switch (banda) {
    case Banda::Titulo: return QStringLiteral("TITULO_DOCUMENTOS");
    case Banda::Cabecalho: return QStringLiteral("128_CABECALHO_DOCUMENTOS");
    case Banda::Rodape: return QStringLiteral("129_RODAPE_DOCUMENTOS");
    }
    return QString();
}

QString TmyDynamicLoadingSubReport::ArquivoCache(Banda banda)
{
    return banda == Banda::Titulo ? QStringLiteral("titulo_documentos.rtm")
                                  : NomeModelo(banda) + QStringLiteral(".rtm");
}

std::optional<ReportTemplate> TmyDynamicLoadingSubReport::carrega(Banda banda)
{
    const QString &pasta = m_pasta;
    const QString arquivo = QDir(pasta).filePath(ArquivoCache(banda));
    // An old cache that will not go is overwritten below or left unused.
    QFile::remove(arquivo);
    // The old cache is already gone here, so a missing row leaves no stale file behind, unless the
    // removal failed.
    QByteArray modelo;
    {
        FbStatement st(m_conexao.readTransaction(),
                       QStringLiteral("select NAME, TEMPLATE from RB_ITEM where NAME = ? and FOLDER_ID >= 0"));
        st.setParam(0, NomeModelo(banda));
        st.execute();
        if (!st.next())
            return std::nullopt;
        modelo = st.value(1).toByteArray();
    }
    QDir().mkpath(pasta);
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(modelo) != modelo.size())
        throw PdvError(QStringLiteral("Não foi possível gravar o modelo %1: %2").arg(arquivo, f.errorString()));
    // Closing flushes the buffered bytes; load opens the file by its path and could otherwise read
    // it incomplete.
    f.close();
    ReportTemplate t = ReportTemplate::load(arquivo);
    if (banda == Banda::Rodape && t.TemVariavel(QStringLiteral("varPageNo")))
        t.SetCalculo(QStringLiteral("varPageNo"),
                     [](int pagina) { return QStringLiteral("Página ") + QString::number(pagina); });
    return t;
}

void RegistraSubRelatoriosDinamicos(FbDatabase &conexao, const QString &pastaRelatorios)
{
    // The loader keeps a reference to `conexao`, so the connection must outlive every report that
    // uses it.
    ReportTemplate::SetSubRelatorios(std::make_shared<TmyDynamicLoadingSubReport>(conexao, pastaRelatorios));
}
