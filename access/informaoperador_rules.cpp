/*
 * Looks up employees in FUNCIONARIO and decides, without widgets, what the operator dialog asks
 * and whether the answer is accepted. The Funcionarios functions each run one select on the read
 * transaction and use at most its first row. TInformaOperadorRules fixes at construction whether a
 * code is asked; Confirma then checks code with password, or searches by password alone.
 */
#include <access/informaoperador_rules.h>

#include <cloud/zeltonuvemapi.h>

#include <core/fbdatabase.h>

#include <QtCore/QDebug>

bool Funcionarios::Localiza(FbDatabase &db, int codigo, bool somenteVendedores, QString *nome)
{
    FbTransaction &tr = db.readTransaction();
    FbStatement st(tr, QStringLiteral("select FUN_NOM from FUNCIONARIO where FUN_COD = :COD and FUN_SIT = 'A'")
                           + (somenteVendedores ? QStringLiteral(" and FUN_VND = 'S'") : QString()));
    st.setParam(QStringLiteral("COD"), codigo);
    st.execute();
    if (!st.next())
        return false;
    // Written on success only; a caller that does not need the name passes null.
    if (nome)
        *nome = st.value(0).toString();
    return true;
}

bool Funcionarios::LocalizaVendedor(FbDatabase &db, int codigo, QString *nome)
{
    FbTransaction &tr = db.readTransaction();
    FbStatement st(tr, QStringLiteral("select FUN_NOM from FUNCIONARIO where FUN_COD = :COD and FUN_VND = 'S'"));
    st.setParam(QStringLiteral("COD"), codigo);
    st.execute();
    if (!st.next())
        return false;
    if (nome)
        *nome = st.value(0).toString();
    return true;
}

bool Funcionarios::ConfereSenha(FbDatabase &db, int codigo, const QString &senha)
{
    FbTransaction &tr = db.readTransaction();
    FbStatement st(tr, QStringLiteral(
        "select FUN_COD from FUNCIONARIO where FUN_COD = :COD and FUN_SEN = :SEN and FUN_SIT = 'A'"));
    st.setParam(QStringLiteral("COD"), codigo);
    st.setParam(QStringLiteral("SEN"), senha);
    st.execute();
    return st.next();
}

int Funcionarios::PorSenha(FbDatabase &db, const QString &senha, QString *nome)
{
    // An empty password would otherwise match an employee whose FUN_SEN is empty.
    if (senha.isEmpty())
        return 0;
    FbTransaction &tr = db.readTransaction();
    // Without the ordering, which of two employees sharing a password comes first would be up to
    // the database.
    FbStatement st(tr, QStringLiteral(
        "select FUN_COD, FUN_NOM from FUNCIONARIO where FUN_SEN = :SEN and FUN_SIT = 'A' order by FUN_COD"));
    st.setParam(QStringLiteral("SEN"), senha);
    st.execute();
    if (!st.next())
        return 0;
    if (nome)
        *nome = st.value(1).toString();
    return st.value(0).toInt();
}

bool Funcionarios::SenhaAtualConfere(FbDatabase &db, int codigo, const QString &senha)
{
    FbTransaction &tr = db.readTransaction();
    FbStatement st(tr, QStringLiteral("select FUN_SEN from FUNCIONARIO where FUN_COD = :COD and FUN_VND = 'S'"));
    st.setParam(QStringLiteral("COD"), codigo);
    st.execute();
    if (!st.next())
        return false;
    // Only the stored side is trimmed: a stored "ABC  " equals a given "ABC", but a given "ABC "
    // does not match.
    return st.value(0).toString().trimmed() == senha;
}

bool identificaOperadorPorSenha()
{
    // Blanks and case are forgiven: " s " counts as "S", while an empty or other value means no.
    return configuracaoInstalacao(QStringLiteral("IDENTIFICA_OPERADOR_POR_SENHA")).trimmed().toUpper()
           == QStringLiteral("S");
}

// The code is asked unless `paramer` is empty and `porSenha` is true. With "X" and true the row
// still shows; with "" and true it is hidden.
TInformaOperadorRules::TInformaOperadorRules(FbDatabase &db, const QString &paramer, bool porSenha)
    : m_db(db), m_paramer(paramer), m_operadorVisivel(!paramer.isEmpty() || !porSenha)
{
}

bool TInformaOperadorRules::LocalizaOperador(int codigo, QString *nome) const
{
    return Funcionarios::Localiza(m_db, codigo, SomenteVendedores(), nome);
}

TInformaOperadorRules::Confirmacao TInformaOperadorRules::Confirma(const QString &codigo, const QString &senha,
                                                                   int *codigoEncontrado, QString *nome) const
{
    if (m_operadorVisivel) {
        bool ok = false;
        const int cod = codigo.trimmed().toInt(&ok);
        // An empty, non-numeric or out-of-range code stops here, before the password is looked at:
        // "12a" gives SemOperador, " 12 " goes on as 12.
        if (codigo.trimmed().isEmpty() || !ok)
            return Confirmacao::SemOperador;
        if (!Funcionarios::ConfereSenha(m_db, cod, senha))
            return Confirmacao::SenhaInvalida;
        if (codigoEncontrado)
            *codigoEncontrado = cod;
        return Confirmacao::Ok;
    }
    // `nome` is filled in this branch only, where the caller has no typed code to find the name
    // by.
    const int cod = Funcionarios::PorSenha(m_db, senha.trimmed(), nome);
    // PorSenha answers 0 for nobody, so 0 cannot serve as an employee's code here.
    if (cod == 0)
        return Confirmacao::SenhaInvalida;
    if (codigoEncontrado)
        *codigoEncontrado = cod;
    return Confirmacao::Ok;
}

QString TInformaOperadorRules::Mensagem(Confirmacao c)
{
    switch (c) {
    case Confirmacao::SemOperador: return QStringLiteral("Favor informar o operador!");
    case Confirmacao::SenhaInvalida: return QStringLiteral("Senha inválida!");
    case Confirmacao::Ok: break;
    }
    return QString();
}
