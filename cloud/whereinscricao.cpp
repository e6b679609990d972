#include <cloud/whereinscricao.h>

#include <core/fbdatabase.h>
#include <core/sqlliteral.h>

QList<TWhereInscricao::Termo> TWhereInscricao::Grupo(FbDatabase &conexao, const QString &Tipo, const QString &Inscricao)
{
    QList<Termo> termos{{Tipo, Inscricao}};
    const auto junta = [&termos](const QString &t, const QString &i) {
        if (i.isEmpty())
            return;
        for (const Termo &m : termos)
            if (m.tipo == t && m.inscricao == i)
                return;
        termos.append({t, i});
    };
    FPaiTipo = Tipo;
    FPaiInscricao = Inscricao;
    if (FSemRegistroPDV)
        return termos;
    // The holder of the group the inscription is in (itself when it holds one), then every grouped one.
    FbStatement st(conexao.readTransaction(),
                   QStringLiteral("select distinct C.CCA_TIG, C.CCA_ING, T.TIP, T.INF from (select CCA_TIP as TIP, "
                                  "CCA_INF as INF from CLIENTECATEGORIAFINANCEIRA where (CCA_TIP = ? and CCA_INF = ?) "
                                  "or (CCA_TIG = ? and CCA_ING = ?)) T left outer join CLIENTECATEGORIAFINANCEIRA C "
                                  "on C.CCA_TIP = T.TIP and C.CCA_INF = T.INF order by T.INF, C.CCA_ING"));
    st.setParam(0, Tipo);
    st.setParam(1, Inscricao);
    st.setParam(2, Tipo);
    st.setParam(3, Inscricao);
    st.execute();
    const auto texto = [&st](int c) { return st.isNull(c) ? QString() : st.value(c).toString().trimmed(); };
    bool primeira = true;
    while (st.next()) {
        if (primeira) {
            primeira = false;
            FPaiTipo = texto(2);
            FPaiInscricao = texto(3);
            if (FPaiInscricao != Inscricao)
                junta(FPaiTipo, FPaiInscricao);
        }
        if (texto(1) != Inscricao)
            junta(texto(0), texto(1));
    }
    if (primeira)
        FSemRegistroPDV = true;
    return termos;
}

QString TWhereInscricao::Clausula(const QList<Termo> &termos, const QString &CampoInformacao, const QString &CampoTipo)
{
    QString r = QStringLiteral("where (");
    for (int i = 0; i < termos.size(); ++i) {
        if (i > 0)
            r += QStringLiteral(" or ");
        r += QStringLiteral("(") + CampoTipo + QStringLiteral(" = ") + SqlLiteral::quote(termos.at(i).tipo)
             + QStringLiteral(" and ") + CampoInformacao + QStringLiteral(" = ")
             + SqlLiteral::quote(termos.at(i).inscricao) + QStringLiteral(")");
    }
    return r + QStringLiteral(")");
}

QString TWhereInscricao::Get(FbDatabase &conexao, const QString &Tipo, const QString &CampoInformacao,
                             const QString &CampoTipo, const QString &Inscricao)
{
    return Clausula(Grupo(conexao, Tipo, Inscricao), CampoInformacao, CampoTipo);
}
