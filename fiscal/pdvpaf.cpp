// The PAF register file writer: fixed-width lines of the registers, written and then signed.
#include <fiscal/pdvpaf.h>

#include <core/textutils.h>
#include <core/validators.h>
#include <platform/ecf/pdvecf.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>

namespace {

// One line under construction: fields appended at their widths.
class Linha {
public:
    // The type code goes in neither padded nor cut, so its characters count towards the length of
    // the line.
    explicit Linha(const char *tipo) : m_texto(QLatin1String(tipo)) {}

    // Text, left-aligned with blanks, cut at its width.
    Linha &x(const QString &texto, int largura)
    {
        // left() has to cut first, because leftJustified() pads short text but leaves long text
        // alone. At width 3, "ABCDE" gives "ABC" and "A" gives "A" with two blanks; a field of any
        // other length would shift the columns after it.
        m_texto += texto.left(largura).leftJustified(largura, QLatin1Char(' '));
        return *this;
    }
    // The field that carries the marks of a register that failed its test.
    Linha &marca(const QString &texto, int largura, bool invalido)
    {
        return invalido ? x(QString(largura, QLatin1Char('?')), largura) : x(texto, largura);
    }
    // Digits only, right-aligned with zeros.
    Linha &n(const QString &texto, int largura)
    {
        const QString d = SomenteNumeros(texto);
        // Keeps the last digits when there are too many, where zZeros keeps the first characters:
        // at width 6, "1234567" gives "234567" and "42" gives "000042". Text without digits fills
        // the field with zeros.
        m_texto += d.right(largura).rightJustified(largura, QLatin1Char('0'));
        return *this;
    }
    Linha &n(qint64 valor, int largura) { return n(QString::number(valor < 0 ? -valor : valor), largura); }
    // An amount with implied decimals (its sign is not written).
    Linha &v(Currency valor, int largura, int decimais = 2)
    {
        // The raw value counts ten-thousandths, so dividing by 10 to the power (4 - decimais)
        // leaves the wanted decimals as the last digits. With 2 decimals, 12.30 has raw 123000,
        // escala is 100 and width 13 reads 0000000001230. Rounding comes first because the integer
        // division would just drop the rest. This holds for decimais from 0 to 4.
        const Currency r = valor.abs().roundTo(decimais);
        qint64 escala = 1;
        for (int i = 0; i < 4 - decimais; ++i)
            escala *= 10;
        return n(r.raw() / escala, largura);
    }
    // An invalid date still fills its 8 columns, with zeros, so the later fields keep their place.
    // 5 March 2024 gives 20240305.
    Linha &d(const QDate &data) { return x(data.isValid() ? data.toString(QStringLiteral("yyyyMMdd")) : QString(8, QLatin1Char('0')), 8); }
    // Same rule on a 24-hour clock: 14:30:09 gives 143009 and an invalid time 000000.
    Linha &h(const QTime &hora) { return x(hora.isValid() ? hora.toString(QStringLiteral("hhmmss")) : QString(6, QLatin1Char('0')), 6); }
    QString texto() const { return m_texto; }

private:
    QString m_texto;
};

// The printer's identification that every R register after R01 repeats.
Linha r(const char *tipo, const TPdvPAFR01 &r01, bool invalido)
{
    // These four fields take 3 + 20 + 1 + 20 = 44 characters, so the caller's own fields start at
    // column 45. The caller passes the result of its own register's test, which decides whether
    // the model is shown or marked.
    Linha l(tipo);
    l.x(r01.NUM_FAB, 20).x(r01.MF_ADICIONAL, 1).marca(r01.MODELO_ECF, 20, invalido);
    return l;
}

// A payment record does not hold the user, COO or GNF of its document, so the caller hands them
// over from the parent. Linhas() passes 0 as GNF for the payments of an R04, which reads 000000.
// The line is 112 characters long.
QString r07(const TPdvPAFR01 &r01, int numUsu, int coo, int gnf, const TPdvPAFR07 &p)
{
    return r("R07", r01, !p.RegistroValido)
        .n(numUsu, 2)
        .n(coo, 9)
        .n(p.CCF, 9)
        .n(gnf, 6)
        .x(p.MP, 15)
        .v(p.VL_PAGTO, 13)
        .x(p.IND_EST, 1)
        .v(p.VL_EST, 13)
        .texto();
}

// The Z file's forms of a value: digits (separators dropped, anything else kept), plain
// (ASCII letters for the accented ones, blanks for what is not printable) and upper case
// (a to z only).
QString zDigitos(QString v)
{
    // "12.345.678/0001-95" becomes "12345678000195", while a word such as "ISENTO" passes whole,
    // which Linha::n would reduce to nothing.
    for (QChar c : {u'.', u'-', u'/', u','})
        v.remove(c);
    return v;
}

// Gives exactly one character for each one read, so the widths applied afterwards still hold. The
// signs tested by code come first because Unicode does not split them into a base letter and a
// mark, and they would otherwise end as blanks.
QString zSimples(const QString &v)
{
    QString r;
    r.reserve(v.size());
    for (QChar c : v) {
        const char16_t u = c.unicode();
        QChar o = c;
        if (u == 0xD7)
            o = u'x';
        else if (u == 0xF7)
            o = u'/';
        else if (u == 0xD8 || u == 0xF8)
            o = u'0';
        else if (u == 0xDE || u == 0xFE)
            o = u'b';
        else if (u == 0xDF)
            o = u'B';
        else if (u == 0xF0)
            o = u'o';
        else if (u >= 0xC0 && u <= 0xFF) {
            // Form D separates a letter from its accent, so the first character is the plain
            // letter: "Ç" gives "C" and "ã" gives "a". A letter with no such split, like "Æ",
            // keeps its code and turns into a blank in the next test.
            const QString base = QString(c).normalized(QString::NormalizationForm_D);
            if (!base.isEmpty() && base.at(0).unicode() < 0x80)
                o = base.at(0);
        }
        // The test looks at the replaced character, not the one read, so converted letters survive
        // it. A character above Latin-1, such as the euro sign, was not converted and becomes a
        // blank here.
        const char16_t ou = o.unicode();
        if ((ou < 0x20 || ou > 0x7E) && ou != 13 && ou != 10 && ou != 8)
            o = u' ';
        r += o;
    }
    return r;
}

QString zMaiusculas(QString v)
{
    // An accented letter is outside the range and stays in lower case. That is why the names of Z1
    // and Z2 go through zSimples first: "São" becomes "Sao" and then "SAO".
    for (QChar &c : v)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return v;
}

// Zero-filled on the left, cut at its width.
QString zZeros(const QString &v, int largura)
{
    // The cut keeps the left end, and empty text gives a field of zeros.
    return v.left(largura).rightJustified(largura, QLatin1Char('0'));
}

QString zBrancos(const QString &v, int largura)
{
    return v.left(largura).leftJustified(largura, QLatin1Char(' '));
}

QString zValor(Currency v)
{
    // Dividing the raw ten-thousandths by 100 leaves cents: 1234.56 has raw 12345600 and gives
    // 00000000123456. The sign is dropped.
    return zZeros(QString::number(v.abs().roundTo(2).raw() / 100), 14);
}

QString zData(const QDate &d)
{
    // An invalid date gives empty text here, where Linha::d gives eight zeros.
    return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QString();
}

} // namespace

void TPdvPAF::SetLayout(TLayout layout)
{
    // Setting the layout already in force keeps the records, so callers may repeat the call while
    // filling them.
    if (layout != m_layout)
        Clear();
    m_layout = layout;
}

void TPdvPAF::Clear()
{
    // Resets the records and nothing else: layout, folder, printer, Assinar and OnError stay for
    // the next file. A register added to the class has to be added here too, or its records would
    // carry over into the next file.
    RegistroU1 = {};
    RegistroA2.Clear();
    RegistroP1 = {};
    RegistroP2.Clear();
    RegistroE1 = {};
    RegistroE2.Clear();
    RegistroE3 = {};
    RegistroD1 = {};
    RegistroD2.Clear();
    RegistroJ1.Clear();
    RegistroR01.Clear();
    RegistroZ1 = {};
    RegistroZ2 = {};
    RegistroZ3 = {};
    RegistroZ4.Clear();
}

void TPdvPAF::erro(const QString &mensagem) const
{
    // Reporting does not stop the work: the line builders go on after it and still add the line of
    // the record that failed.
    if (OnError)
        OnError(mensagem);
    else
        qWarning().noquote() << mensagem;
}

// Gives Z1, Z2, Z3, one Z4 per record and the closing Z9, so n buyers make n + 4 lines. The
// records are read and never changed, and the time comes from the caller, so the same records and
// time give the same lines.
QStringList TPdvPAF::LinhasZ(const QDateTime &agora) const
{
    // A blank CNPJ passes this test, while a blank IE fails the next one at once.
    auto cnpjValido = [](const QString &cnpj) { return cnpj.trimmed().isEmpty() || ValidarCNPJ(cnpj); };
    auto ieValida = [](const TPdvPAFIdentificacao &r) {
        if (r.IE.trimmed().isEmpty())
            return false;
        QString msg;
        // Any result other than Recusada counts as valid. The text returned in msg is not used,
        // because testa words its own message with the prefix of the register.
        return ValidaInscricaoEstadual(r.IE, r.UF, QStringLiteral("N"), msg) != InscricaoEstadualResultado::Recusada;
    };
    auto testa = [&](const TPdvPAFIdentificacao &r, const QString &prefixo) {
        if (!cnpjValido(r.CNPJ))
            erro(prefixo + QStringLiteral("O CNPJ \"%1\" digitado é inválido!").arg(r.CNPJ));
        if (!ieValida(r))
            erro(prefixo + QStringLiteral("A Inscrição Estadual \"%1\" digitada é inválida!").arg(r.IE));
    };
    auto identificacao = [](const char *codigo, const TPdvPAFIdentificacao &r) {
        // The line is 2 + 14 + 14 + 14 + 50 = 94 characters long. An empty CNPJ becomes 14 zeros,
        // while an empty IE or IM becomes 14 blanks.
        return QLatin1String(codigo) + zZeros(zDigitos(r.CNPJ), 14) + zBrancos(zDigitos(r.IE), 14) +
               zBrancos(zDigitos(r.IM), 14) + zBrancos(zMaiusculas(zSimples(r.RAZAOSOCIAL)), 50);
    };
    QStringList linhas;
    testa(RegistroZ1, QStringLiteral("(Z1) IDENTIFICAÇÃO DO USUÁRIO DO PAF-ECF: "));
    linhas << identificacao("Z1", RegistroZ1);
    testa(RegistroZ2, QStringLiteral("(Z2) IDENTIFICAÇÃO DA EMPRESA DESENVOLVEDORA DO PAF-ECF: "));
    linhas << identificacao("Z2", RegistroZ2);
    QString z3 = QStringLiteral("Z3");
    if (m_layout == TLayout::lpPAFECF)
        z3 += zBrancos(zMaiusculas(RegistroZ3.LAUDO), 10);
    // These fields skip zSimples, so accented letters reach the file as they were entered.
    z3 += zBrancos(zMaiusculas(RegistroZ3.NOME), 50) + zBrancos(zMaiusculas(RegistroZ3.VERSAO), 10);
    linhas << z3;
    // Taken once before the loop, so the Z4 lines of one file share the same date and time.
    const QString data = zData(agora.date());
    const QString hora = agora.time().isValid() ? agora.time().toString(QStringLiteral("hhmmss")) : QString();
    int total = 0;
    for (const TPdvPAFZ4 &z : RegistroZ4) {
        const QString numeros = SomenteNumeros(z.CPF_CNPJ);
        // The number of digits picks the test: up to 11 goes to the CPF check, 12 or more to the
        // CNPJ check. A field without digits fails without reaching either.
        const bool valido = !numeros.isEmpty() && (numeros.size() > 11 ? ValidarCNPJ(numeros) : ValidarCPF(numeros));
        if (!valido)
            erro(QStringLiteral("(Z4) Totalização de vendas a CPF/CNPJ: O CNPJ \"%1\" digitado é inválido!").arg(z.CPF_CNPJ));
        // With valid dates and time the line has 2 + 14 + 3 x 14 + 4 fields of 8, 8, 8 and 6,
        // which is 88 characters. An 11-digit CPF gets three zeros in front to fill the 14
        // columns.
        linhas << QStringLiteral("Z4") + zZeros(zDigitos(z.CPF_CNPJ), 14) + zValor(z.VL_TOTAL_MENSAL) +
                      zValor(z.VL_TOTAL_VENDAS) + zValor(z.VL_TOTAL_OUTRAS_SAIDAS) + zData(z.DATA_INI) +
                      zData(z.DATA_FIM) + data + hora;
        ++total;
    }
    // Z9 repeats the CNPJ and IE of Z2, so a bad value there is reported a second time, under the
    // Z9 prefix.
    testa(RegistroZ2, QStringLiteral("(Z9) TOTALIZAÇÃO: "));
    // The count covers the Z4 lines and not the whole file: three buyers give 000003.
    linhas << QStringLiteral("Z9") + zZeros(zDigitos(RegistroZ2.CNPJ), 14) + zBrancos(zDigitos(RegistroZ2.IE), 14) +
                  QString::number(total).rightJustified(6, QLatin1Char('0'));
    return linhas;
}

// Collects the groups in the order U, A, P, E, D, R and J, which is the order of the file. Each
// group's writer is a local object that takes copies, reports through erro() and leaves its lines
// in Conteudo, so this method can stay const.
QStringList TPdvPAF::Linhas() const
{
    const TLayoutPAF layout = m_layout == TLayout::lpPAFECF ? TLayoutPAF::lpPAFECF : TLayoutPAF::lpPAFNFCe;
    const auto avisa = [this](const QString &mensagem) { erro(mensagem); };
    QStringList linhas;
    // The writers sort their lists, so each works on a copy of the records.
    TPAF_U u;
    u.OnError = avisa;
    u.RegistroU1 = RegistroU1;
    // Written without a test for content, unlike the groups below, which wait for at least one
    // record or a valid date.
    u.WriteRegistroU1();
    linhas << u.Conteudo;
    if (RegistroA2.Count() > 0) {
        TPAF_A a;
        a.OnError = avisa;
        a.RegistroA2 = RegistroA2;
        a.WriteRegistroA2(layout);
        linhas << a.Conteudo;
    }
    // P1 travels with the P2 records: without any P2 the whole group is left out, even when P1 is
    // filled. D1 and D2 below follow the same rule.
    if (RegistroP2.Count() > 0) {
        TPAF_P p;
        p.OnError = avisa;
        p.RegistroP1 = RegistroP1;
        p.RegistroP2 = RegistroP2;
        p.WriteRegistroP2(layout);
        linhas << p.Conteudo;
    }
    TPAF_E e;
    e.OnError = avisa;
    // Assigns just the TRegistroX1 part, so anything the writer's own E1 type may add keeps the
    // value the writer gave it.
    static_cast<TRegistroX1 &>(e.RegistroE1) = RegistroE1;
    e.RegistroE2 = RegistroE2;
    e.RegistroE3 = RegistroE3;
    if (RegistroE2.Count() > 0)
        e.WriteRegistroE2(layout);
    // A valid DT_EST is the sign that E3 was filled. E2 and E3 are tested apart, so either may
    // appear without the other.
    if (RegistroE3.DT_EST.isValid())
        e.WriteRegistroE3();
    linhas << e.Conteudo;
    if (RegistroD2.Count() > 0) {
        TPAF_D d;
        d.OnError = avisa;
        d.RegistroD1 = RegistroD1;
        d.RegistroD2 = RegistroD2;
        d.WriteRegistroD2(layout);
        linhas << d.Conteudo;
    }
    // The R lines belong to the ECF layout. Within one printer they are grouped by type, all R02
    // before the first R03 and so on to R07, which is why the same lists are walked more than once
    // below.
    if (m_layout == TLayout::lpPAFECF) {
        for (const TPdvPAFR01 &r01 : RegistroR01) {
            // InclusaoExclusao marks this line only; the lines below it look at their own
            // RegistroValido.
            linhas << Linha("R01")
                          .x(r01.NUM_FAB, 20)
                          .x(r01.MF_ADICIONAL, 1)
                          .x(r01.TIPO_ECF, 7)
                          .x(r01.MARCA_ECF, 20)
                          .marca(r01.MODELO_ECF, 20, !r01.RegistroValido || r01.InclusaoExclusao)
                          .x(r01.VERSAO_SB, 10)
                          .d(r01.DT_INST_SB)
                          .h(r01.HR_INST_SB)
                          .n(r01.NUM_SEQ_ECF, 3)
                          .n(r01.CNPJ, 14)
                          .x(r01.IE, 14)
                          .n(r01.CNPJ_SH, 14)
                          .x(r01.IE_SH, 14)
                          .x(r01.IM_SH, 14)
                          .x(r01.NOME_SH, 40)
                          .x(r01.NOME_PAF, 40)
                          .x(r01.VER_PAF, 10)
                          .x(r01.COD_MD5, 32)
                          .d(r01.DT_INI)
                          .d(r01.DT_FIN)
                          .x(r01.ER_PAF_ECF, 4)
                          .texto();
            for (const TPdvPAFR02 &r02 : r01.RegistroR02)
                linhas << r("R02", r01, !r02.RegistroValido)
                              .n(r02.NUM_USU, 2)
                              .n(r02.CRZ, 6)
                              .n(r02.COO, 9)
                              .n(r02.CRO, 6)
                              .d(r02.DT_MOV)
                              .d(r02.DT_EMI)
                              .h(r02.HR_EMI)
                              .v(r02.VL_VBD, 14)
                              .x(r02.PAR_ECF, 1)
                              .texto();
            // A second pass over the R02 records: two of them with two R03 each give R02, R02 and
            // then four R03. The user number and CRZ are repeated from the parent to tie each
            // total to its reduction.
            for (const TPdvPAFR02 &r02 : r01.RegistroR02)
                for (const TPdvPAFR03 &r03 : r02.RegistroR03)
                    linhas << r("R03", r01, !r03.RegistroValido)
                                  .n(r02.NUM_USU, 2)
                                  .n(r02.CRZ, 6)
                                  .x(r03.TOT_PARCIAL, 7)
                                  .v(r03.VL_ACUM, 13)
                                  .texto();
            for (const TPdvPAFR04 &r04 : r01.RegistroR04)
                linhas << r("R04", r01, !r04.RegistroValido)
                              .n(r04.NUM_USU, 2)
                              .n(r04.NUM_CONT, 9)
                              .n(r04.COO, 9)
                              .d(r04.DT_INI)
                              .v(r04.SUB_DOCTO, 14)
                              .v(r04.SUB_DESCTO, 13)
                              .x(r04.TP_DESCTO, 1)
                              .v(r04.SUB_ACRES, 13)
                              .x(r04.TP_ACRES, 1)
                              .v(r04.VL_TOT, 14)
                              .x(r04.CANC, 1)
                              .v(r04.VL_CA, 13)
                              .x(r04.ORDEM_DA, 1)
                              .x(r04.NOME_CLI, 40)
                              .n(r04.CNPJ_CPF, 14)
                              .texto();
            // The line takes its document from the parent R04, here with COO before NUM_CONT, the
            // reverse of the R04 line. Quantities go through v with two decimals, so 1.5 at width
            // 7 reads 0000150.
            for (const TPdvPAFR04 &r04 : r01.RegistroR04)
                for (const TPdvPAFR05 &r05 : r04.RegistroR05)
                    linhas << r("R05", r01, !r05.RegistroValido)
                                  .n(r04.NUM_USU, 2)
                                  .n(r04.COO, 9)
                                  .n(r04.NUM_CONT, 9)
                                  .n(r05.NUM_ITEM, 3)
                                  .x(r05.COD_ITEM, 14)
                                  .x(r05.DESC_ITEM, 100)
                                  .v(r05.QTDE_ITEM, 7)
                                  .x(r05.UN_MED, 3)
                                  .v(r05.VL_UNIT, 8)
                                  .v(r05.DESCTO_ITEM, 8)
                                  .v(r05.ACRES_ITEM, 8)
                                  .v(r05.VL_TOT_ITEM, 14)
                                  .x(r05.COD_TOT_PARC, 7)
                                  .x(r05.IND_CANC, 1)
                                  .v(r05.QTDE_CANC, 7)
                                  .v(r05.VL_CANC, 13)
                                  .v(r05.VL_CANC_ACRES, 13)
                                  .x(r05.IAT, 1)
                                  .x(r05.IPPT, 1)
                                  .n(r05.QTDE_DECIMAL, 1)
                                  .n(r05.VL_DECIMAL, 1)
                                  .texto();
            for (const TPdvPAFR06 &r06 : r01.RegistroR06)
                linhas << r("R06", r01, !r06.RegistroValido)
                              .n(r06.NUM_USU, 2)
                              .n(r06.COO, 9)
                              .n(r06.GNF, 6)
                              .n(r06.GRG, 6)
                              .n(r06.CDC, 4)
                              .x(r06.DENOM, 2)
                              .d(r06.DT_FIN)
                              .h(r06.HR_FIN)
                              .texto();
            // Payments of sales come before those of the other documents, whose loop passes the
            // GNF of their R06.
            for (const TPdvPAFR04 &r04 : r01.RegistroR04)
                for (const TPdvPAFR07 &p : r04.RegistroR07)
                    linhas << r07(r01, r04.NUM_USU, r04.COO, 0, p);
            for (const TPdvPAFR06 &r06 : r01.RegistroR06)
                for (const TPdvPAFR07 &p : r06.RegistroR07)
                    linhas << r07(r01, r06.NUM_USU, r06.COO, r06.GNF, p);
        }
    }
    if (RegistroJ1.Count() > 0) {
        TPAF_J j;
        j.OnError = avisa;
        j.RegistroJ1 = RegistroJ1;
        j.WriteRegistroJ1(layout);
        linhas << j.Conteudo;
    }
    return linhas;
}

QString TPdvPAF::SaveToFile_RegistrosPAF(const QString &arquivo)
{
    // Tested before the lines are built, so a save without a name reports no failed registers. The
    // records stay filled after this exception.
    if (arquivo.trimmed().isEmpty())
        throw EPdvPAFException(QStringLiteral("Caminho ou nome do arquivo não informado!"));
    return grava(arquivo, Linhas());
}

QString TPdvPAF::SaveToFile_Z(const QString &arquivo)
{
    if (arquivo.trimmed().isEmpty())
        throw EPdvPAFException(QStringLiteral("Caminho ou nome do arquivo não informado!"));
    // The clock is read once here, as LinhasZ() does not read it itself.
    return grava(arquivo, LinhasZ(QDateTime::currentDateTime()));
}

// Shared end of both saves. Clear() is the last step, so an exception from the folder, the write
// or the signing leaves the records in place for another try.
QString TPdvPAF::grava(const QString &arquivo, const QStringList &linhas)
{
    if (arquivo.trimmed().isEmpty())
        throw EPdvPAFException(QStringLiteral("Caminho ou nome do arquivo não informado!"));
    QString caminho = QDir::fromNativeSeparators(arquivo);
    // A name with any folder in it is taken as given and Path is ignored. On Windows, "paf.txt"
    // with the path "C:\PAF" becomes "C:/PAF/paf.txt"; the slash is added only when missing.
    if (!caminho.contains(QLatin1Char('/'))) {
        QString pasta = QDir::fromNativeSeparators(m_path);
        if (!pasta.isEmpty() && !pasta.endsWith(QLatin1Char('/')))
            pasta += QLatin1Char('/');
        caminho = pasta + caminho;
    }
    const QFileInfo info(caminho);
    // mkpath also succeeds when the folder is already there, so this fails only when it cannot be
    // made.
    if (!QDir().mkpath(info.absolutePath()))
        throw EPdvPAFException(QStringLiteral("Caminho do arquivo não existe!"));
    const QString completo = info.absoluteFilePath();
    QByteArray bytes;
    // Latin-1 takes one byte per character, so the widths counted in characters are also widths in
    // bytes. UTF-8 would widen accented letters and shift the columns.
    for (const QString &l : linhas)
        bytes += l.toLatin1() + "\r\n";
    // Written whole through a renamed file: a failed run never leaves half a file under the name.
    QFile::remove(completo);
    QSaveFile f(completo);
    // The three steps run in order and stop at the first failure, so commit() is not reached after
    // a short write and the unfinished temporary file is discarded.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw EPdvPAFException(QStringLiteral("Erro ao gravar o arquivo %1").arg(completo));
    // Signing works on the path, so the file must be committed first. The printer is needed only
    // when Assinar is set.
    if (Assinar) {
        if (!m_ecf)
            throw EPdvPAFException(QStringLiteral("EAD não configurado no ECF. Favor verificar!"));
        m_ecf->AssinaArquivoComEAD(completo);
    }
    // Empties the registers of both files, whichever was saved, so the records of the second file
    // must be filled after the first is saved.
    Clear();
    return completo;
}
