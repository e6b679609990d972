/*
 * Decides which kind an inscription has, whether a supplier may be saved or deleted, and what the
 * form has to do next. SaiInscricao() normalises the fields of the open record and then looks for
 * a duplicate, which blocks a change but on an insert leads to the stored supplier.
 * ValidaGravacao() repeats the duplicate check for an insert, as the last check before the record
 * is written. Nothing here shows a message: refusals go back as texts.
 */
#include <registrations/cadfornecedor_rules.h>

#include <core/clientdataset.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/textutils.h>
#include <core/validators.h>

#include <QtCore/QVariant>

CadFornecedorRules::CadFornecedorRules(FbDatabase &conexao) : CadParceiroRules(conexao, QStringLiteral("FOR")) {}

QString CadFornecedorRules::SQLLista()
{
    // The outer join keeps suppliers without a municipality in the list, with MUN_NOM and MUN_EST
    // null.
    return QStringLiteral("select FORNECEDOR.*, MUN_NOM, MUN_EST from FORNECEDOR "
                          "left outer join MUNICIPIO on MUN_COD = FOR_MUN");
}

QStringList CadFornecedorRules::Tipos() { return {QStringLiteral("CNPJ"), QStringLiteral("CPF"), QStringLiteral("EX")}; }

void CadFornecedorRules::NovoRegistro(TClientDataSet &ds)
{
    ds.FieldByName(QStringLiteral("FOR_TIP"))->SetAsString(QStringLiteral("CPF"));
}

QString CadFornecedorRules::ProximoEX() const { return proximoEX(QStringLiteral("FORNECEDOR"), 6, 6); }

// Looks the pair up in the table, not in the dataset, so suppliers outside the loaded list are
// found too. `nome` is written only when a row exists.
bool CadFornecedorRules::existe(const QString &tipo, const QString &numero, QString *nome) const
{
    FbStatement st(m_conexao.readTransaction(),
                   QStringLiteral("select FOR_RAZ from FORNECEDOR where FOR_TIP = ? and FOR_INF = ?"));
    st.setParam(0, tipo);
    st.setParam(1, numero);
    st.execute();
    if (!st.next())
        return false;
    if (nome)
        *nome = st.value(0).toString().trimmed();
    return true;
}

// Works in three steps: find the kind from the length and check digits, write kind and number to
// the record, then look for a duplicate. An early refusal leaves before anything new is written.
SaidaInscricaoFornecedor CadFornecedorRules::SaiInscricao(TClientDataSet &ds, bool insercao, const QString &tipoAntes,
                                                          const QString &numeroAntes)
{
    using Acao = SaidaInscricaoFornecedor::Acao;
    TField *tipoCampo = ds.FieldByName(QStringLiteral("FOR_TIP"));
    TField *inf = ds.FieldByName(QStringLiteral("FOR_INF"));
    // Puts back both fields together, so that kind and number never come from different
    // inscriptions.
    const auto restaura = [&] {
        tipoCampo->SetAsString(tipoAntes);
        inf->SetAsString(numeroAntes);
    };
    QString numero = SomenteNumeros(inf->AsString()).trimmed();
    QString tipo = tipoCampo->AsString().trimmed();
    // A blank number is taken as a foreign supplier and gets the next free EX number.
    if (numero.isEmpty()) {
        numero = ProximoEX();
        tipo = QStringLiteral("EX");
    }
    QString mensagem;
    // Ten digits are too many for EX and too few for a CPF, so this length is refused outright;
    // ValidarEX() is called for its message.
    if (numero.size() == 10) {
        ValidarEX(numero, false, &mensagem);
        return {Acao::Recusa, mensagem, QString(), {}, {}};
    }
    // The length picks the check: 12 or more digits are tried as CNPJ, exactly 11 as CPF. A number
    // of 11 or more digits that fails its check falls to the refusal and is never taken as EX.
    if (numero.size() >= 12 && ValidarCNPJ(numero)) {
        tipo = QStringLiteral("CNPJ");
    } else if (numero.size() == 11 && ValidarCPF(numero)) {
        tipo = QStringLiteral("CPF");
    } else if (numero.size() > 10) {
        // An insert has no earlier values, so the rejected number stays in the box to be
        // corrected.
        if (!insercao)
            restaura();
        return {Acao::Recusa, QStringLiteral("Inscrição CPF/CNPJ inválida!"), QString(), {}, {}};
    } else if (ValidarEX(numero)) {
        tipo = QStringLiteral("EX");
        // "1234" becomes "001234", while "1234567" stays as it is. Padding before the lookup makes
        // both spellings of a short number find the same supplier.
        if (numero.size() < 6)
            numero = numero.rightJustified(6, QLatin1Char('0'));
    }
    if (tipoCampo->AsString().trimmed() != tipo)
        tipoCampo->SetAsString(tipo);
    if (inf->AsString() != numero)
        inf->SetAsString(numero);

    // An unchanged inscription returns before the lookup, which would otherwise find the record
    // itself and report it as a duplicate.
    if (!insercao) {
        if (tipo == tipoAntes.trimmed() && numero == numeroAntes.trimmed())
            return {};
        // A change may lead to CPF or CNPJ but not to a different EX number. Clearing the box
        // while changing ends here too, because a new EX number was proposed above.
        if (tipo == QLatin1String("EX")) {
            restaura();
            return {Acao::Recusa,
                    QStringLiteral("Alteração na inscrição somente do tipo [EX] para [CPF/CNPJ], favor verificar!"),
                    QString(), {}, {}};
        }
        QString nome;
        if (existe(tipo, numero, &nome)) {
            restaura();
            return {Acao::Recusa,
                    QStringLiteral("Fornecedor já cadastrado!\n") + tipo + QStringLiteral(": ")
                        + FormataCPFCNPJ(tipo, numero) + QLatin1Char('\n') + nome,
                    QString(), {}, {}};
        }
        return {};
    }
    // Kind and number travel in the result because the form cancels the insert before it searches
    // for the stored supplier.
    if (existe(tipo, numero))
        return {Acao::AbreExistente, tipo + QStringLiteral(" já cadastrado para outro forncedor!"), QString(), tipo,
                numero};
    return {};
}

std::optional<QString> CadFornecedorRules::RecusaMunicipio(int codigo) const
{
    // 14999 passes and 15000 is the first code refused.
    if (codigo >= 15000)
        return QStringLiteral("Município do exterior não permitido para fornecedor, favor verificar!");
    return std::nullopt;
}

std::optional<RecusaParceiro> CadFornecedorRules::ValidaGravacao(TClientDataSet &ds, bool insercao)
{
    const QString tipo = texto(ds, "TIP");
    // Only an insert is checked: on a change the record's own row would match.
    if (insercao && existe(tipo, texto(ds, "INF")))
        return RecusaParceiro{tipo + QStringLiteral(" do Fornecedor Já Cadastrado!"), QStringLiteral("DBEInscricao")};
    const TField *mun = ds.FieldByName(QStringLiteral("FOR_MUN"));
    // A record without a municipality skips this check.
    if (!mun->IsNull())
        if (const auto recusa = RecusaMunicipio(mun->AsInteger()))
            return RecusaParceiro{*recusa, QStringLiteral("DBEMunicipio")};
    if (auto recusa = ValidaInscricaoEstadualParceiro(ds))
        return recusa;
    // Completa() fills in values, so it runs only after every check has passed; a refused record
    // does not get them.
    Completa(ds);
    return std::nullopt;
}

std::optional<QString> CadFornecedorRules::RecusaExclusao(const QString &tipo, const QString &numero) const
{
    // Runs one of the two lookups with the same kind and number; "first 1" stops at the first hit,
    // as only existence matters. Payables are asked before products, so a supplier with both gets
    // the payables text.
    const auto tem = [&](const QString &sql) {
        FbStatement st(m_conexao.readTransaction(), sql);
        st.setParam(0, tipo.trimmed());
        st.setParam(1, numero.trimmed());
        st.execute();
        return st.next();
    };
    if (tem(QStringLiteral("select first 1 1 from PAGAR where PAG_TPC = ? and PAG_INF = ?")))
        return QStringLiteral("Não é permitido excluir o fornecedor, ele possui títulos no contas a pagar!");
    if (tem(QStringLiteral("select first 1 1 from PRODUTO where PRO_TPF = ? and PRO_INF = ?")))
        return QStringLiteral("Não é permitido excluir o fornecedor, ele possui vinculo com produto!");
    return std::nullopt;
}

QString CadFornecedorRules::NomeFantasiaConsulta(const QString &fantasia, const QString &razao)
{
    // A trade name such as "********" gives the company name; an empty one is returned empty.
    return fantasia.trimmed().startsWith(QLatin1Char('*')) ? razao : fantasia;
}
