#include <cloud/whereinscricao.h>

#include <core/fbdatabase.h>
#include <core/sqlliteral.h>

#include <QtCore/QHash>
#include <QtCore/QStringList>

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

QList<int> TWhereInscricao::GrupoKelo(FbDatabase &conexao, int Codigo, const QString &Inscricao, const QString &Tipo)
{
    FbTransaction &tr = conexao.readTransaction();
    int codigo = Codigo;
    if (codigo <= 0) {
        FbStatement st(
            tr, QStringLiteral("select coalesce(COL_COD, 0) from COLABORADOR where COL_TIP = ? and COL_INF = ?"));
        st.setParam(0, Tipo);
        st.setParam(1, Inscricao);
        st.execute();
        codigo = st.next() && !st.isNull(0) ? st.value(0).toInt() : 0;
    }
    QList<int> codigos{codigo};
    FPaiInscricao = QString::number(codigo);
    if (FSemRegistroKelo || codigo <= 0)
        return codigos;
    // The holder of the collaborator's group (itself when it holds one), then every grouped one.
    FbStatement st(tr, QStringLiteral("select distinct C.CCA_CAG, T.COD from (select CCA_CLI as COD from "
                                      "CLIENTECATEGORIAFINANCEIRA where CCA_CLI = ? or CCA_CAG = ?) T left outer join "
                                      "CLIENTECATEGORIAFINANCEIRA C on C.CCA_CLI = T.COD order by T.COD, C.CCA_CAG"));
    st.setParam(0, codigo);
    st.setParam(1, codigo);
    st.execute();
    const auto junta = [&codigos](int c) {
        if (c > 0 && !codigos.contains(c))
            codigos.append(c);
    };
    bool primeira = true;
    while (st.next()) {
        const int cag = st.isNull(0) ? 0 : st.value(0).toInt();
        if (primeira) {
            primeira = false;
            const int pai = st.isNull(1) ? 0 : st.value(1).toInt();
            if (pai > 0)
                FPaiInscricao = QString::number(pai);
            junta(pai);
        }
        junta(cag);
    }
    if (primeira)
        FSemRegistroKelo = true;
    return codigos;
}

QString TWhereInscricao::GetKelo(FbDatabase &conexao, int Codigo, const QString &Inscricao, const QString &Tipo)
{
    QStringList lista;
    for (int c : GrupoKelo(conexao, Codigo, Inscricao, Tipo))
        lista << QString::number(c);
    const QString codigos = lista.join(QStringLiteral(", "));
    if (FEmpresa > 0)
        return QStringLiteral("where CLI_EMP = %1 and CLI_COL in (%2)").arg(FEmpresa).arg(codigos);
    return QStringLiteral("where COL_COD in (%1)").arg(codigos);
}

QString TWhereInscricao::GetKeloInscricao(FbDatabase &conexao, const QString &Tipo, const QString &CampoInformacao,
                                          const QString &CampoTipo, const QString &Inscricao)
{
    QList<Termo> termos{{Tipo, Inscricao}};
    const QList<int> codigos = GrupoKelo(conexao, 0, Inscricao, Tipo);
    const int pai = FPaiInscricao.toInt();
    FPaiTipo = Tipo;
    FPaiInscricao = Inscricao;
    QStringList lista;
    for (int c : codigos)
        lista << QString::number(c);
    QHash<int, Termo> documentos;
    FbStatement st(conexao.readTransaction(),
                   QStringLiteral("select COL_COD, COL_TIP, COL_INF from COLABORADOR where COL_COD in (%1)")
                       .arg(lista.join(QStringLiteral(", "))));
    st.execute();
    while (st.next())
        documentos.insert(st.value(0).toInt(), {st.value(1).toString().trimmed(), st.value(2).toString().trimmed()});
    for (int c : codigos) {
        const Termo t = documentos.value(c);
        if (t.inscricao.isEmpty())
            continue;
        if (c == pai) {
            FPaiTipo = t.tipo;
            FPaiInscricao = t.inscricao;
        }
        bool ja = false;
        for (const Termo &m : termos)
            ja = ja || (m.tipo == t.tipo && m.inscricao == t.inscricao);
        if (!ja)
            termos.append(t);
    }
    return Clausula(termos, CampoInformacao, CampoTipo);
}
