/*
 * Supplies the list query, the checks before a save and the clearing of the other default marks.
 * ValidaGravacao only reads; LimpaOutrosPadroes writes in the caller's transaction, to be
 * committed with the holder's own row.
 */
#include <receivables/cadlocalizacaotitulo_rules.h>

#include <core/fbdatabase.h>

namespace CadLocalizacaoTitulo {

QString SQLLista(Situacao situacao)
{
    // Any LZT_SIT other than 'A' reads as "Inativo", whose length the varchar(7) fits.
    QString sql = QStringLiteral("select LZT_COD, LZT_NOM, LZT_SIT, LZT_PAD, "
                                 "cast(case LZT_SIT when 'A' then 'Ativo' else 'Inativo' end as varchar(7)) as SIT_DES "
                                 "from LOCALIZACAOTITULO");
    switch (situacao) {
    case Situacao::Ativos: return sql + QStringLiteral(" where LZT_SIT = 'A'");
    case Situacao::Inativos: return sql + QStringLiteral(" where LZT_SIT = 'I'");
    case Situacao::Ambos: break;
    }
    return sql;
}

Recusa ValidaGravacao(FbDatabase &conexao, const QString &codigo, bool inserindo, bool padrao)
{
    bool ok = false;
    // Blanks around the code are ignored: " 12 " is checked as 12, while "1a" is refused.
    const int cod = codigo.trimmed().toInt(&ok);
    if (codigo.trimmed().isEmpty() || !ok)
        return {QString::fromUtf8("Favor informar código!"), Campo::Codigo};
    const auto existe = [&](const QString &sql) {
        FbStatement st(conexao.readTransaction(), sql);
        st.setParam(0, cod);
        st.execute();
        return st.next();
    };
    if (inserindo && existe(QStringLiteral("select 1 from LOCALIZACAOTITULO where LZT_COD = ?")))
        return {QString::fromUtf8("Portador já cadastrado!"), Campo::Codigo};
    // The holder's own row is left out of the search, so unmarking the only default is refused.
    if (!padrao && !existe(QStringLiteral("select 1 from LOCALIZACAOTITULO where LZT_COD <> ? and LZT_PAD = 'S'")))
        return {QString::fromUtf8("Nenhum portador padrão definido, favor verificar!"), Campo::Padrao};
    return {};
}

void LimpaOutrosPadroes(FbTransaction &t, int codigo)
{
    // Rows already at 'N' are not touched, nor are those with a null mark, for which the
    // comparison is not true.
    FbStatement st(t,
                   QStringLiteral("update LOCALIZACAOTITULO set LZT_PAD = 'N' where LZT_COD <> ? and LZT_PAD <> 'N'"));
    st.setParam(0, codigo);
    st.execute();
}

} // namespace CadLocalizacaoTitulo
