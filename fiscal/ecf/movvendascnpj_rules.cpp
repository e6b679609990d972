/*
 * Turns two typed months into dates, sums the matching notes per buyer document and writes one Z4
 * record for each buyer. The period from ValidaPeriodo serves twice, as the query's bounds in
 * Totais and as the dates Grava puts in the records. CondicaoSelecao supplies the optional end of
 * the query's filter. Nothing is kept here between calls; the writer is the caller's and is
 * refilled each time.
 */
#include <fiscal/ecf/movvendascnpj_rules.h>

#include <fiscal/paf/dm_arquivoauxiliar.h>
#include <fiscal/paf/pdvpaf.h>

#include <core/dateutils.h>
#include <core/fbdatabase.h>
#include <platform/ecf/pdvecf.h>

#include <QtCore/QDir>

namespace {

// A month as typed; empty when only the mask's blanks and slash are there.
QString mesDigitado(const QString &texto)
{
    QString t = texto;
    t.remove(QLatin1Char('/'));
    return t.trimmed().isEmpty() ? QString() : texto.trimmed();
}

// A month that does not exist, such as 13/2024, gives an invalid date, which ValidaPeriodo tests
// for.
QDate primeiroDiaDoMes(const QString &mesAno)
{
    return QDate::fromString(QStringLiteral("01/") + mesAno, QStringLiteral("dd/MM/yyyy"));
}

} // namespace

// Blank months are refused first, each with its own message and field. `foco` may be null and is
// written only on a refusal.
Result<PeriodoMeses> VendasCpfCnpj::ValidaPeriodo(const QString &inicial, const QString &final_, Campo *foco)
{
    auto recusa = [foco](Campo c, const char *texto) {
        if (foco)
            *foco = c;
        return Result<PeriodoMeses>(Failure(QString::fromUtf8(texto)));
    };
    const QString ini = mesDigitado(inicial);
    const QString fim = mesDigitado(final_);
    if (ini.isEmpty())
        return recusa(MesInicial, "Favor informar o mês inicial!");
    if (fim.isEmpty())
        return recusa(MesFinal, "Favor informar o mês final!");
    const QDate a = primeiroDiaDoMes(ini);
    const QDate b = primeiroDiaDoMes(fim);
    // Equal months pass, as only b < a is refused. The focus goes to the initial month even when
    // the final one is invalid.
    if (!a.isValid() || !b.isValid() || b < a)
        return recusa(MesInicial, "Período inválido, favor verificar!");
    // Both dates were first days for the comparison; now the end is stretched, so 01/2024 and
    // 02/2024 give 01/01/2024 to 29/02/2024.
    return PeriodoMeses{a, UltimoDiaMes(fim)};
}

// The text is spliced between the date condition and the group by, hence the blanks at both ends.
// A blank list gives no condition, since an empty "in ()" is not valid SQL.
QString VendasCpfCnpj::CondicaoSelecao(const QString &clientes)
{
    return clientes.trimmed().isEmpty() ? QString()
                                        : QStringLiteral(" and NFS_INC in (") + clientes + QStringLiteral(") ");
}

// The slashes must go because they would act as folder separators in the path.
QString VendasCpfCnpj::NomeArquivo(const QString &inicial, const QString &final_)
{
    QString a = inicial.trimmed(), b = final_.trimmed();
    a.remove(QLatin1Char('/'));
    b.remove(QLatin1Char('/'));
    return QStringLiteral("Vendas Identificadas pelo CPF-CNPJ ") + a + QLatin1Char('-') + b + QStringLiteral(".txt");
}

QList<TotalComprador> VendasCpfCnpj::Totais(FbDatabase &conexao, const PeriodoMeses &periodo, const QString &condicao)
{
    // The test on DOF_MOD also drops notes whose document row is not found, despite the left join.
    // Both period dates are included.
    FbTransaction t(conexao, true, true);
    // `condicao` is the selection form's list of quoted documents, never typed text.
    FbStatement st(t, QStringLiteral("select NFS_INC, sum(NFS_TON) from NOTAFISCAL "
                                     "left join DOCUMENTOFISCAL on NFS_DOF = DOF_COD "
                                     "where NFS_DOP = 'S' and NFS_DOF is not null and DOF_MOD = '65' "
                                     "and NFS_STS not in ('1', '2', '6') and coalesce(trim(NFS_INC), '') <> '' "
                                     "and NFS_DTE between ? and ? ") +
                          condicao + QStringLiteral(" group by NFS_INC"));
    // The two placeholders stand before `condicao`, which adds none, so these positions hold with
    // or without a selection.
    st.setParam(0, periodo.inicial);
    st.setParam(1, periodo.final_);
    st.execute();
    QList<TotalComprador> r;
    while (st.next())
        r.append({st.value(0).toString().trimmed(), Currency::fromVariant(st.value(1))});
    return r;
}

QString VendasCpfCnpj::Grava(TPdvPAF &paf, TPdvECF &ecf, const TInformacaoFilial &filial, const TArquivoAuxiliar &aux,
                             const QList<TotalComprador> &totais, const PeriodoMeses &periodo, const QString &pasta,
                             const QString &nome)
{
    paf.SetLayout(TPdvPAF::TLayout::lpPAFNFCe);
    // The writer is reused between files, so it is cleared before any record is filled.
    paf.Clear();
    paf.RegistroZ1.UF = filial.UF.trimmed();
    paf.RegistroZ1.CNPJ = filial.CNPJFilial.trimmed();
    paf.RegistroZ1.IE = filial.InscricaoEstadual.trimmed();
    paf.RegistroZ1.IM = filial.InscricaoMunicipal.trimmed();
    paf.RegistroZ1.RAZAOSOCIAL = filial.RazaoSocial.trimmed();
    // Z2 and Z9 name the program's developer: its identity as the auxiliary record keeps it.
    paf.RegistroZ2.UF = aux.UFZelto;
    paf.RegistroZ2.CNPJ = aux.CNPJZelto;
    paf.RegistroZ2.IE = aux.IncricaoEstadualZelto;
    paf.RegistroZ2.IM = aux.IncricaoMunicipalZelto;
    paf.RegistroZ2.RAZAOSOCIAL = aux.RazaoSocialZelto;
    paf.RegistroZ3.NOME = aux.Aplicativo;
    paf.RegistroZ3.VERSAO = aux.Versao;
    for (const TotalComprador &t : totais) {
        TPdvPAFZ4 &z = paf.RegistroZ4.New();
        z.CPF_CNPJ = t.documento;
        z.VL_TOTAL_VENDAS = t.total;
        // Every buyer carries the whole period asked for, not the dates of his own sales.
        z.DATA_INI = periodo.inicial;
        z.DATA_FIM = periodo.final_;
    }
    const QString caminho = paf.SaveToFile_Z(QDir(pasta).filePath(nome));
    // Signing takes the path of the saved file, so it has to follow the save.
    ecf.AssinaArquivoComEAD(caminho);
    return caminho;
}
