#include <registrations/cadfilial_rules.h>

#include <core/clientdataset.h>
#include <core/fbdatabase.h>
#include <core/textutils.h>
#include <core/transactionguard.h>
#include <core/validators.h>
#include <fiscal/notas/nfe.h>

#include <QtCore/QVariant>

CadFilialRules::CadFilialRules(FbDatabase &conexao) : CadParceiroRules(conexao, QStringLiteral("FIL")) {}

QStringList CadFilialRules::Tipos()
{
    return {QStringLiteral("CNPJ"), QStringLiteral("CPF"), QStringLiteral("CEI")};
}

std::optional<QList<int>> CadFilialRules::CodigosRestritos(const QString &lista)
{
    QList<int> codigos;
    const QString texto = lista.trimmed();
    if (texto.isEmpty())
        return codigos;
    for (const QString &parte : texto.split(QLatin1Char(','))) {
        const QString p = parte.trimmed();
        bool ok = !p.isEmpty();
        for (const QChar c : p)
            ok = ok && c.isDigit();
        const int codigo = ok ? p.toInt(&ok) : 0;
        if (!ok)
            return std::nullopt;
        codigos.append(codigo);
    }
    return codigos;
}

ListaFiliais CadFilialRules::Lista(const QString &parametro, const QString &parametro2, int filialPropria,
                                   const QString &restringe, const QString &restritas)
{
    ListaFiliais l;
    QStringList condicoes;
    if (parametro.trimmed() == QLatin1String("N")) {
        condicoes << QStringLiteral("FIL_COD <> :FIL_PROPRIA");
        l.params.insert(QStringLiteral("FIL_PROPRIA"), filialPropria);
    }
    if (parametro2.trimmed() == QLatin1String("S") && restringe.trimmed() == QLatin1String("S")) {
        // A list that does not read as codes restricts to nothing rather than to everything.
        const std::optional<QList<int>> codigos = CodigosRestritos(restritas);
        if (!codigos || codigos->isEmpty()) {
            condicoes << QStringLiteral("FIL_COD is null");
        } else {
            QStringList marcas;
            for (int i = 0; i < codigos->size(); ++i) {
                const QString nome = QStringLiteral("FIL_R%1").arg(i);
                marcas << QLatin1Char(':') + nome;
                l.params.insert(nome, codigos->at(i));
            }
            condicoes << QStringLiteral("FIL_COD in (") + marcas.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
    }
    condicoes << QStringLiteral("FIL_SIT = 'A'");
    l.sql =
        QStringLiteral("select FILIAL.*, MUN_NOM, MUN_EST from FILIAL left outer join MUNICIPIO on MUN_COD = FIL_MUN"
                       " where ")
        + condicoes.join(QStringLiteral(" and "));
    return l;
}

void CadFilialRules::NovoRegistro(TClientDataSet &ds) const
{
    FbStatement st(m_conexao.readTransaction(), QStringLiteral("select max(FIL_COD) from FILIAL"));
    st.execute();
    const int maior = st.next() ? st.value(0).toInt() : 0;
    ds.FieldByName(QStringLiteral("FIL_COD"))->SetAsInteger(maior + 1);
    ds.FieldByName(QStringLiteral("FIL_TIP"))->SetAsString(QStringLiteral("CNPJ"));
    ds.FieldByName(QStringLiteral("FIL_CMPF"))->SetAsString(QStringLiteral("N"));
    ds.FieldByName(QStringLiteral("FIL_TIPE"))->SetAsString(QStringLiteral("N"));
    ds.FieldByName(QStringLiteral("FIL_SIT"))->SetAsString(QStringLiteral("A"));
}

std::optional<QString> CadFilialRules::RecusaExclusao(int codigo)
{
    if (codigo == 1)
        return QStringLiteral("Empresa Matriz Não Pode Ser Excluída!");
    return std::nullopt;
}

Result<bool> CadFilialRules::SaiInscricao(const QString &tipo, const QString &numero)
{
    if (numero.trimmed().isEmpty())
        return true;
    QString mensagem;
    if (tipo == QLatin1String("CNPJ") && !ValidarCNPJ(numero, false, &mensagem))
        return Failure(mensagem);
    if (tipo == QLatin1String("CPF") && !ValidarCPF(numero, false, &mensagem))
        return Failure(mensagem);
    return true;
}

bool CadFilialRules::existeInscricao(const QString &tipo, const QString &numero) const
{
    FbStatement st(m_conexao.readTransaction(),
                   QStringLiteral("select 1 from FILIAL where FIL_TIP = ? and FIL_INF = ?"));
    st.setParam(0, tipo);
    st.setParam(1, numero);
    st.execute();
    return st.next();
}

std::optional<RecusaParceiro> CadFilialRules::ValidaGravacao(TClientDataSet &ds, bool insercao) const
{
    const QString tipo = texto(ds, "TIP");
    TField *inf = ds.FieldByName(QStringLiteral("FIL_INF"));
    QString numero = inf->AsString().trimmed();
    if (numero.isEmpty())
        return RecusaParceiro{QStringLiteral("Favor Informar Inscrição!"), QStringLiteral("DBEInscricao")};
    if (tipo == QLatin1String("CNPJ") || tipo == QLatin1String("CPF")) {
        numero = SomenteNumeros(numero);
        if (numero != inf->AsString())
            inf->SetAsString(numero);
    }
    if (insercao && existeInscricao(tipo, numero))
        return RecusaParceiro{QStringLiteral("Inscrição Já Cadastrada!"), QStringLiteral("DBEInscricao")};
    // Unlike carriers, a branch of kind CPF still has its state inscription checked.
    const QString ie = texto(ds, "INE");
    const TField *est = ds.FindField(QStringLiteral("MUN_EST"));
    const QString uf = est ? est->AsString().trimmed() : QString();
    if (!ie.isEmpty() && !uf.isEmpty()) {
        QString mensagem;
        if (ValidaInscricaoEstadual(ie, uf, QStringLiteral("N"), mensagem) == InscricaoEstadualResultado::Recusada)
            return RecusaParceiro{mensagem, QStringLiteral("DBEInscricaoEstadual")};
    }
    return std::nullopt;
}

EmissorConsulta CadFilialRules::Emissor() const
{
    EmissorConsulta e;
    FbStatement st(m_conexao.readTransaction(),
                   QStringLiteral("select first 1 DOF_COD, DOF_INF, DOF_CER, MUN_EST from DOCUMENTOFISCAL "
                                  "left outer join MUNICIPIO on MUN_COD = DOF_MUN "
                                  "where DOF_DTV > 'now' and DOF_CER is not null order by DOF_COD"));
    st.execute();
    if (st.next()) {
        e.codigo = st.value(0).toInt();
        e.cnpj = st.value(1).toString().trimmed();
        e.certificado = st.value(2).toString().trimmed();
        e.uf = st.value(3).toString().trimmed();
    }
    return e;
}

bool CadFilialRules::PoeRespostaCadastro(TClientDataSet &ds, const TDadosClientes &r) const
{
    if (r.CodMot() != 111)
        return false;
    const auto poe = [&ds, this](const char *sufixo, const QString &valor, int tamanho) {
        ds.FieldByName(Campo(sufixo))->SetAsString(valor.trimmed().left(tamanho));
    };
    if (!r.IE().trimmed().isEmpty())
        poe("INE", r.IE(), 20);
    poe("RAZ", r.Nome(), 60);
    if (!r.cMun().trimmed().isEmpty()) {
        FbStatement st(m_conexao.readTransaction(),
                       QStringLiteral("select MUN_COD, MUN_NOM, MUN_EST from MUNICIPIO where MUN_IBG = ?"));
        st.setParam(0, r.cMun().trimmed());
        st.execute();
        if (st.next())
            PoeMunicipio(ds, st.value(0).toInt(), st.value(1).toString().trimmed(), st.value(2).toString().trimmed(),
                         QString());
    }
    if (!r.Fantasia().trimmed().isEmpty())
        poe("NMF", r.Fantasia(), 60);
    poe("END", r.xLgr(), 60);
    if (r.Nro() > 0)
        ds.FieldByName(Campo("NRO"))->SetAsInteger(r.Nro());
    poe("BAI", r.xBairro(), 20);
    if (!r.xCpl().trimmed().isEmpty())
        poe("CPL", r.xCpl(), 20);
    poe("CEP", SomenteNumeros(r.CEP()), 8);
    return true;
}

QByteArray CadFilialRules::Logo(int codigo) const
{
    FbStatement st(m_conexao.readTransaction(), QStringLiteral("select FIL_LGM from FILIAL where FIL_COD = ?"));
    st.setParam(0, codigo);
    st.execute();
    return st.next() ? st.value(0).toByteArray() : QByteArray();
}

Result<bool> CadFilialRules::GravaLogo(int codigo, const QByteArray &logo) const
{
    TransactionGuard guarda(m_conexao);
    if (!logo.isEmpty()) {
        FbStatement le(guarda.transaction(), QStringLiteral("select FIL_LGM from FILIAL where FIL_COD = ?"));
        le.setParam(0, codigo);
        le.execute();
        if (le.next() && !le.value(0).toByteArray().isEmpty())
            return Failure(QStringLiteral("Exclua a logomarca atual antes de incluir outra!"));
    }
    FbStatement st(guarda.transaction(), QStringLiteral("update FILIAL set FIL_LGM = ? where FIL_COD = ?"));
    st.setParam(0, logo.isEmpty() ? QVariant() : QVariant(logo));
    st.setParam(1, codigo);
    st.execute();
    guarda.commit();
    return true;
}
