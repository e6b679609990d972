/*
 * Writes the Z file in one call: user, developer and program lines, then one Z4 line per buyer and
 * the Z9 total. The identification and total lines come from TPafArquivoSimples. A buyer document
 * that fails its test is reported but still written and counted.
 */
#include <fiscal/paf/pdvpafz.h>
#include <platform/relogio.h>

#include <core/textutils.h>
#include <core/validators.h>

void TPAF_Z::LimpaRegistros()
{
    RegistroZ1 = {};
    RegistroZ2 = {};
    RegistroZ3 = {};
    RegistroZ4.Clear();
    RegistroZ9 = {};
}

void TPAF_Z::WriteRegistroZ1(TLayoutPAF Layout)
{
    Add(identificacao("Z1", RegistroZ1, QStringLiteral("IDENTIFICAÇÃO DO USUÁRIO DO PAF-ECF: "), true), true);
    Add(identificacao("Z2", RegistroZ2, QStringLiteral("IDENTIFICAÇÃO DA EMPRESA DESENVOLVEDORA DO PAF-ECF: "), true),
        true);
    // LAUDO is written only in the printers' layout, so the later columns shift by its 10
    // characters.
    QString z3 = Literal("Z3");
    if (Layout == TLayoutPAF::lpPAFECF)
        z3 += T(PafMaiusculas(RegistroZ3.LAUDO), 10);
    Add(z3 + T(PafMaiusculas(RegistroZ3.NOME), 50) + T(PafMaiusculas(RegistroZ3.VERSAO), 10), true);
    const QDateTime agora = Agora.isValid() ? Agora : Relogio::agora();
    for (const TRegistroZ4 &z : RegistroZ4) {
        const QString numeros = SomenteNumeros(z.CPF_CNPJ);
        // Over 11 digits means CNPJ, otherwise CPF: 14 digits go to ValidarCNPJ, 11 or fewer to
        // ValidarCPF. A document without digits fails outright.
        const bool valido = !numeros.isEmpty() && (numeros.size() > 11 ? ValidarCNPJ(numeros) : ValidarCPF(numeros));
        Check(valido, QStringLiteral("(Z4) Totalização de vendas a CPF/CNPJ: O CNPJ \"%1\" digitado é inválido!"),
              {z.CPF_CNPJ});
        Add(Literal("Z4") + Z(PafDigitos(z.CPF_CNPJ), 14) + N(z.VL_TOTAL_MENSAL, 14, 2) + N(z.VL_TOTAL_VENDAS, 14, 2)
                + N(z.VL_TOTAL_OUTRAS_SAIDAS, 14, 2) + Data(z.DATA_INI) + Data(z.DATA_FIM) + Data(agora)
                + LFill(agora, QStringLiteral("hhnnss"), true),
            true);
        ++RegistroZ9.TOT_REG;
    }
    Add(totalizacao("Z9", RegistroZ2, QStringLiteral("TOTALIZAÇÃO: "), RegistroZ9.TOT_REG), true);
}
