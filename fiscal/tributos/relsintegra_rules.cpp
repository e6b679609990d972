/*
 * Turns the database's notes, coupons and stock into the fixed-width records of a Sintegra file.
 * GeradorSintegra runs the queries and hands the values to the Registro_ methods of
 * SintegraArquivo, which format a line and store it with a sort key. Arquivo() then orders the
 * lines by key, counts them by type and appends record 90. Lines can thus be added in whatever
 * order the queries yield them. The set behind NovoProduto is shared by notes, coupons and
 * inventory, so a product gets one record 75 from the first source that names it.
 */
#include <fiscal/tributos/relsintegra_rules.h>

#include <core/fbdatabase.h>
#include <fiscal/tributos/estoquenadata.h>

#include <QtCore/QHash>

#include <algorithm>
#include <array>
#include <optional>

namespace {

// Arquivo() cuts or pads the stored records to this width. Record 90 does not pass through there
// and reaches it by its own fields: 2 + 14 + 14 + 95 + 1 = 126.
constexpr int kLarguraSintegra = 126;

QString sintegraTexto(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

// Text that is not wholly a number counts as 0: "123" gives 123, while "123A", "S/N" and an empty
// text give 0. Registro_11 uses that 0 to detect a missing house number.
qint64 sintegraInteiro(const QString &texto)
{
    bool ok = false;
    const qint64 n = texto.trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

// A numeric field given as text (CNPJ, state registration, postal code, phone): its digits
// whatever the stored form, zero-filled to the width.
QString sintegraNumerico(const QString &texto, int largura)
{
    // Read as a number: leading zeros beyond the width go ("048" is the area code 48).
    QString d = SintegraArquivo::Digitos(texto);
    while (d.size() > largura && d.startsWith(QLatin1Char('0')))
        d.remove(0, 1);
    // An empty text becomes all zeros, which is how Registro_70 fills the CNPJ of a foreign party.
    return d.rightJustified(largura, QLatin1Char('0'));
}

// The last six digits of a number written as N(9).
QString sintegraSeisUltimos(qint64 numero)
{
    // 1234567 is written "001234567" and keeps "234567"; short numbers keep their leading zeros,
    // 42 giving "000042".
    return SintegraArquivo::N(numero, 9).right(6);
}

// A registration without a single digit is treated like an exempt one, so a text such as "ISENTA"
// also comes out as "ISENTO".
QString sintegraIeOuIsento(const QString &ie, bool isento)
{
    const QString digitos = SintegraArquivo::Digitos(ie);
    return SintegraArquivo::X(isento || digitos.isEmpty() ? QStringLiteral("ISENTO") : digitos, 14);
}

// value × num / den, in raw ten-thousandths, truncated toward zero to the cent.
Currency sintegraTruncaCentavos(qint64 raw, qint64 num, qint64 den)
{
    // The product of two raw values can pass 64 bits, hence the 128-bit step. Quantity 1.5 at
    // 3.3333 is 15000 × 33333 / (10000 × 100) = 499 cents, so 4.99 and not 5.00. The divisor must
    // not be zero; callers check subtotal and quantity beforehand.
    const __int128 q = (__int128(raw) * num) / (__int128(den) * 100);
    return Currency::fromRaw(qint64(q) * 100);
}

} // namespace

// The minus sign takes one place of the width: N(-5, 4) gives "-005". The value has to fit,
// because rightJustified does not cut a longer one.
QString SintegraArquivo::N(qint64 valor, int largura)
{
    if (valor < 0)
        return QLatin1Char('-') + QString::number(-valor).rightJustified(largura - 1, QLatin1Char('0'));
    return QString::number(valor).rightJustified(largura, QLatin1Char('0'));
}

// The decimal point is implied, so 1.5 with three decimals is written as 1500. With two decimals
// 2.345 is a tie on 234, which is even and stays; 2.355 is a tie on 235, which is odd and becomes
// 236.
QString SintegraArquivo::V(Currency valor, int largura, int decimais)
{
    // Ten-thousandths to the field's decimals, halves to the even neighbour.
    const qint64 divisor = decimais >= 4 ? 1 : (decimais == 3 ? 10 : (decimais == 2 ? 100 : 1000));
    const qint64 raw = valor.raw();
    qint64 q = raw / divisor;
    const qint64 r = raw % divisor;
    const qint64 dobro = 2 * (r < 0 ? -r : r);
    // The division truncated toward zero, so the correction moves away from zero on the side of
    // the value's sign.
    if (dobro > divisor || (dobro == divisor && (q % 2) != 0))
        q += raw < 0 ? -1 : 1;
    return N(q, largura);
}

QString SintegraArquivo::X(const QString &texto, int largura)
{
    // A line break or another control character would split or shift a fixed-width record.
    QString t = texto.left(largura);
    // One character replaces one character, so the width fixed by the cut above still holds.
    for (QChar &c : t)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char(' ');
    return t.leftJustified(largura, QLatin1Char(' '));
}

// An invalid or null date still fills its eight places, so the fields after it keep their
// positions.
QString SintegraArquivo::D(const QDate &data)
{
    return data.isValid() ? data.toString(QStringLiteral("yyyyMMdd")) : QStringLiteral("00000000");
}

QString SintegraArquivo::Digitos(const QString &texto)
{
    QString s;
    for (QChar c : texto)
        if (c.isDigit())
            s += c;
    return s;
}

// Gives the four-character situation of a totalizer code; the order of the tests matters. A
// cancelled item is CANC whatever its code. "01T1800" drops its first three characters and gives
// "1800", "F1" gives "F" and three blanks, and a code that matches nothing gives an empty text.
QString SintegraArquivo::SituacaoTributaria(const QString &codigo, const QString &cancelado, bool periodo)
{
    if (cancelado == QLatin1String("S"))
        return QStringLiteral("CANC");
    const QString c = codigo.trimmed();
    // The two modes recognise a taxed totalizer differently: by a leading zero when periodo is
    // set, otherwise by the length of seven.
    if (periodo ? c.startsWith(QLatin1Char('0')) : c.size() == 7)
        return c.mid(3, 4);
    if (codigo == QLatin1String("Can-T"))
        return QStringLiteral("CANC");
    if (codigo == QLatin1String("DT"))
        return QStringLiteral("DESC");
    if (codigo.startsWith(QLatin1Char('F')) || codigo.startsWith(QLatin1Char('I'))
        || codigo.startsWith(QLatin1Char('N')))
        return codigo.left(1) + QStringLiteral("   ");
    return QString();
}

// "1800" gives 1800, while "CANC", "DESC", "F" and an empty text give zero. Callers use the result
// both as the rate and as the test of whether a taxed base exists.
Currency SintegraArquivo::SituacaoNumero(const QString &situacao)
{
    const QString s = situacao.trimmed();
    if (s.isEmpty())
        return Currency();
    bool ok = false;
    const Currency v = Currency::fromString(s, &ok);
    return ok ? v : Currency();
}

// Lines and product codes are cleared together: codes left behind would keep their products from
// getting a record 75 in the next file.
void SintegraArquivo::Limpa()
{
    m_linhas.clear();
    m_produtos.clear();
}

// The key serves the sorting in Arquivo() and is not written to the file. It must begin with the
// same two digits as the line, or the records of a type would be split into several groups there.
void SintegraArquivo::Grava(const QString &linha, const QString &indice)
{
    m_linhas.append({linha, indice});
}

// Asking also marks the code, so call it only when a record 75 follows a true answer. Codes are
// compared on the 14 characters that fit the record; two codes that differ later count as one
// product.
bool SintegraArquivo::NovoProduto(const QString &codigo)
{
    const QString c = codigo.left(14);
    if (m_produtos.contains(c))
        return false;
    m_produtos.insert(c);
    return true;
}

// finalidade has to be a single digit for the record to close at 126 characters. The bare key "10"
// puts the line at the head of the file.
void SintegraArquivo::Registro_10(const SintegraFilial &f, const QDate &inicio, const QDate &fim, int finalidade)
{
    const QString l = QStringLiteral("10") + sintegraNumerico(f.cnpj, 14) + X(Digitos(f.inscricaoEstadual), 14)
                      + X(f.razaoSocial, 35) + X(f.municipio, 30) + X(f.uf, 2) + sintegraNumerico(f.dddFax, 2)
                      + sintegraNumerico(f.fax, 8) + D(inicio) + D(fim) + QStringLiteral("33")
                      + QString::number(finalidade);
    Grava(l, QStringLiteral("10"));
}

void SintegraArquivo::Registro_11(const SintegraFilial &f, const QString &responsavel, const QString &ddd,
                                  const QString &fone)
{
    const qint64 numero = sintegraInteiro(f.numero);
    // "S/N" appears when there is neither a number nor a complement. A complement already typed is
    // kept, with the number as zeros.
    const QString complemento =
        numero == 0 && f.complemento.trimmed().isEmpty() ? QStringLiteral("S/N") : f.complemento;
    const QString l = QStringLiteral("11") + X(f.endereco, 34) + N(numero, 5) + X(complemento, 22) + X(f.bairro, 15)
                      + sintegraNumerico(f.cep, 8) + X(responsavel, 28) + sintegraNumerico(ddd, 4)
                      + sintegraNumerico(fone, 8);
    Grava(l, QStringLiteral("11"));
}

// One record for one CFOP and rate of a note. What the total has beyond the base goes to the last
// of the five amounts: total 100.00 and base 80.00 give 20.00, and a base above the total gives
// zero instead of a negative amount.
void SintegraArquivo::Registro_50(const QString &cnpj, const QString &ie, const QString &contribuinte,
                                  const QDate &data, const QString &uf, const QString &modelo, const QString &serie,
                                  qint64 numero, const QString &cfop, const QString &emitente, Currency total,
                                  Currency base, Currency icms, Currency aliquota, const QString &situacao)
{
    const bool isento = uf == QLatin1String("EX") || contribuinte == QLatin1String("N");
    // The last six digits, as records 54, 61 and 70 carry them.
    const QString l = QStringLiteral("50") + sintegraNumerico(cnpj, 14) + sintegraIeOuIsento(ie, isento) + D(data)
                      + X(uf, 2) + N(sintegraInteiro(modelo), 2) + X(serie, 3) + sintegraSeisUltimos(numero)
                      + N(sintegraInteiro(cfop), 4) + X(emitente, 1) + V(total, 13) + V(base, 13) + V(icms, 13)
                      + N(0, 13) + V(total > base ? total - base : Currency(), 13) + V(aliquota, 4) + X(situacao, 1);
    // Records of the same day share this key and stay in the order they were added, because the
    // sort is stable.
    Grava(l, QStringLiteral("50") + D(data));
}

void SintegraArquivo::Registro_54(const QString &cnpj, const QString &modelo, const QString &serie, qint64 numero,
                                  const QString &cfop, const QString &cst, int item, const QString &produto,
                                  Currency qtd, Currency valor, Currency desconto, Currency base, Currency aliquota)
{
    const QString l = QStringLiteral("54") + sintegraNumerico(cnpj, 14) + N(sintegraInteiro(modelo), 2) + X(serie, 3)
                      + sintegraSeisUltimos(numero) + N(sintegraInteiro(cfop), 4) + X(cst, 3) + N(item, 3)
                      + X(produto, 14) + V(qtd, 11, 3) + V(valor, 12) + V(desconto, 12) + V(base, 12) + N(0, 12)
                      + N(0, 12) + V(aliquota, 4);
    // The key is CNPJ, series, number and item, cut from the finished line at offsets 2, 18, 21
    // and 34; model, CFOP and CST are passed over. A change in the width of a field before an
    // offset must move that offset too, or the items of different notes would mix.
    Grava(l, QStringLiteral("54") + l.mid(2, 14) + l.mid(18, 3) + l.mid(21, 6) + l.mid(34, 3));
}

void SintegraArquivo::Registro_60M(const QDate &data, const QString &serie, int maquina, const QString &modelo,
                                   int inicio, int final_, int crz, int cro, Currency totalDia, Currency totalGeral)
{
    const QString l = QStringLiteral("60M") + D(data) + X(serie, 20) + N(maquina, 3) + X(modelo, 2) + N(inicio, 6)
                      + N(final_, 6) + N(crz, 6) + N(cro, 3) + V(totalDia, 16) + V(totalGeral, 16)
                      + QString(37, QLatin1Char(' '));
    // Date, then printer, then a rank character: "0" sorts before the letters A, D and I, so a
    // printer's day opens with its 60M and the details follow it.
    Grava(l, QStringLiteral("60") + l.mid(3, 8) + l.mid(11, 20) + QStringLiteral("0"));
}

void SintegraArquivo::Registro_60A(const QDate &data, const QString &serie, const QString &situacao, Currency valor)
{
    // Totalizers without movement leave no record.
    if (valor.isZero())
        return;
    const QString l = QStringLiteral("60A") + D(data) + X(serie, 20) + X(situacao, 4) + V(valor, 12);
    Grava(l, QStringLiteral("60") + l.mid(3, 8) + l.mid(11, 20) + QStringLiteral("A"));
}

void SintegraArquivo::Registro_60D(const QDate &data, const QString &serie, const QString &produto, Currency qtd,
                                   Currency valor, Currency base, const QString &situacao, Currency icms)
{
    // A situation that is not a rate above zero, such as "F", "CANC" or "DESC", carries no base,
    // although valor still shows the amount.
    const Currency b = SituacaoNumero(situacao).isZero() ? Currency() : base;
    const QString l = QStringLiteral("60D") + D(data) + X(serie, 20) + X(produto, 14) + V(qtd, 13, 3) + V(valor, 16)
                      + V(b, 16) + X(situacao, 4) + V(icms, 13);
    Grava(l, QStringLiteral("60") + l.mid(3, 8) + l.mid(11, 20) + QStringLiteral("D"));
}

void SintegraArquivo::Registro_60I(const QDate &data, const QString &serie, int coo, int item, const QString &produto,
                                   Currency qtd, Currency valor, Currency base, const QString &situacao, Currency icms)
{
    const Currency b = SituacaoNumero(situacao).isZero() ? Currency() : base;
    const QString l = QStringLiteral("60I") + D(data) + X(serie, 20) + QStringLiteral("2D") + N(coo, 6) + N(item, 3)
                      + X(produto, 14) + V(qtd, 13, 3) + V(valor, 13) + V(b, 12) + X(situacao, 4) + V(icms, 12);
    // Coupon and item are not part of the key. Their order within the day comes from the order of
    // the calls, kept by the stable sort.
    Grava(l, QStringLiteral("60") + l.mid(3, 8) + l.mid(11, 20) + QStringLiteral("I"));
}

void SintegraArquivo::Registro_60R(const QDate &fim, const QString &produto, Currency qtd, Currency valor,
                                   Currency base, const QString &situacao)
{
    const Currency b = SituacaoNumero(situacao).isZero() ? Currency() : base;
    const QString l = QStringLiteral("60R") + fim.toString(QStringLiteral("MMyyyy")) + X(produto, 14) + V(qtd, 13, 3)
                      + V(valor, 16) + V(b, 16) + X(situacao, 4);
    // "60R" compares higher than "60" followed by a date digit, so the monthly lines come after
    // the daily ones, ordered by product.
    Grava(l, QStringLiteral("60R") + l.mid(3, 6) + l.mid(9, 14));
}

// One record covers a run of numbers. A final_ of zero stands for a single note, so the first
// number is repeated as the last.
void SintegraArquivo::Registro_61(const QDate &data, const QString &modelo, const QString &serie,
                                  const QString &subSerie, qint64 inicio, qint64 final_, Currency total, Currency base,
                                  Currency icms, Currency aliquota)
{
    // The 28 blanks fill the places where record 50 has the CNPJ and the state registration, 14
    // each.
    const QString l = QStringLiteral("61") + QString(28, QLatin1Char(' ')) + D(data) + N(sintegraInteiro(modelo), 2)
                      + X(serie, 3) + X(subSerie, 2) + sintegraSeisUltimos(inicio)
                      + sintegraSeisUltimos(final_ == 0 ? inicio : final_) + V(total, 13) + V(base, 13) + V(icms, 12)
                      + N(0, 13) + V(base < total ? total - base : Currency(), 13) + V(aliquota, 4)
                      + QStringLiteral(" ");
    Grava(l, QStringLiteral("61") + D(data));
}

void SintegraArquivo::Registro_70(const QString &cnpj, const QString &ie, const QDate &data, const QString &uf,
                                  const QString &modelo, const QString &serie, const QString &subSerie, qint64 numero,
                                  const QString &cfop, Currency total, Currency base, Currency icms,
                                  const QString &frete, const QString &situacao)
{
    // A foreign party has no CNPJ or state registration to show: the first becomes zeros and the
    // second "ISENTO".
    const bool exterior = uf == QLatin1String("EX");
    // This compares text, not numbers: "0", "1" and "2" pass, "9" becomes "0", and an empty value
    // passes and ends as a blank.
    const QString modalidade = frete <= QLatin1String("2") ? frete : QStringLiteral("0");
    const QString l = QStringLiteral("70") + sintegraNumerico(exterior ? QString() : cnpj, 14)
                      + sintegraIeOuIsento(ie, exterior) + D(data) + X(uf, 2) + N(sintegraInteiro(modelo), 2)
                      + X(serie, 1) + X(subSerie, 2) + sintegraSeisUltimos(numero) + N(sintegraInteiro(cfop), 4)
                      + V(total, 13) + V(base, 14) + V(icms, 14) + V(total > base ? total - base : Currency(), 14)
                      + N(0, 14) + X(modalidade, 1) + X(situacao, 1);
    Grava(l, QStringLiteral("70") + D(data));
}

void SintegraArquivo::Registro_74(const QDate &data, const QString &produto, Currency qtd, Currency valor)
{
    const QString l = QStringLiteral("74") + D(data) + X(produto, 14) + V(qtd, 13, 3) + V(valor, 13)
                      + QStringLiteral("1") + N(0, 14) + QString(16, QLatin1Char(' '));
    // Ordered by date and product, taken at offsets 2 and 10 of the finished line.
    Grava(l, QStringLiteral("74") + l.mid(2, 8) + l.mid(10, 14));
}

// The product code is cut to 14 characters as in NovoProduto, so the code that was marked is the
// code written. A blank unit becomes "UN".
void SintegraArquivo::Registro_75(const QDate &inicio, const QDate &fim, const QString &produto, const QString &nome,
                                  const QString &unidade, const QString &ncm, Currency aliquotaIcms)
{
    const QString und = unidade.trimmed().isEmpty() ? QStringLiteral("UN") : unidade;
    const QString l = QStringLiteral("75") + D(inicio) + D(fim) + X(produto, 14) + X(ncm, 8) + X(nome, 53) + X(und, 6)
                      + N(0, 5) + V(aliquotaIcms, 4) + N(0, 5) + N(0, 13);
    Grava(l, QStringLiteral("75") + l.mid(18, 14));
}

// Returned instead of stored, since its totals are known only after the lines are sorted and
// counted. A total takes 10 characters, so the 95 places hold nine; the types 50, 54, 60, 61, 70,
// 74 and 75 plus "99" need eight.
QString SintegraArquivo::Registro_90(const QString &cnpj, const QString &ie, const QString &totais)
{
    return QStringLiteral("90") + sintegraNumerico(cnpj, 14) + X(Digitos(ie), 14) + X(totais, 95) + QStringLiteral("1");
}

// Sorts pointers to the stored lines, so the lines are not copied and m_linhas keeps its insertion
// order.
QByteArray SintegraArquivo::Arquivo(const QString &cnpj, const QString &ie, bool quebraFinal) const
{
    QList<const Linha *> ordem;
    ordem.reserve(m_linhas.size());
    for (const Linha &l : m_linhas)
        ordem.append(&l);
    // The sort has to be stable: records 50, 60I, 61 and 70 have keys that repeat, and only their
    // insertion order keeps notes and coupon items in sequence.
    std::stable_sort(ordem.begin(), ordem.end(), [](const Linha *a, const Linha *b) { return a->indice < b->indice; });

    QString texto;
    QString totais;
    QString tipo;
    int noGrupo = 0;
    // Closes the count of the type just finished. The empty type before the first line and types
    // 10 and 11 get no total.
    const auto fechaGrupo = [&] {
        if (!tipo.isEmpty() && tipo > QLatin1String("11"))
            totais += tipo + N(noGrupo, 8);
    };
    for (const Linha *l : ordem) {
        // Two characters decide the group, so 60M, 60A, 60D, 60I and 60R are counted together as
        // type 60.
        const QString t = l->linha.left(2);
        if (t != tipo) {
            fechaGrupo();
            tipo = t;
            noGrupo = 0;
        }
        ++noGrupo;
        texto += X(l->linha, kLarguraSintegra) + QStringLiteral("\r\n");
    }
    // The last group has no following line to close it.
    fechaGrupo();
    // The grand total counts record 90 itself. With records 10 and 11 and three records 50, the
    // totals read "5000000003" and "9900000006".
    totais += QStringLiteral("99") + N(ordem.size() + 1, 8);
    texto += Registro_90(cnpj, ie, totais);
    if (quebraFinal)
        texto += QStringLiteral("\r\n");
    // Latin-1 gives one byte per character, so the widths counted in characters hold in the file;
    // in UTF-8 an accented letter would take two bytes and shift the fields.
    return texto.toLatin1();
}

// The outer join keeps a branch whose municipality is missing; its city and state are then empty.
// Only an unknown CNPJ is a failure.
Result<SintegraFilial> GeradorSintegra::Filial(const QString &cnpj)
{
    FbStatement st(m_conexao.readTransaction(),
                   QStringLiteral("select F.FIL_INE, F.FIL_RAZ, F.FIL_END, F.FIL_NRO, M.MUN_NOM, F.FIL_BAI, "
                                  "M.MUN_EST, F.FIL_CEP, F.FIL_DDF, F.FIL_FAX, F.FIL_CPL from FILIAL F "
                                  "left outer join MUNICIPIO M on M.MUN_COD = F.FIL_MUN where F.FIL_INF = ?"));
    st.setParam(0, cnpj);
    st.execute();
    if (!st.next())
        return Failure(QStringLiteral("Filial Não Cadastrada, Favor Verificar!"));
    SintegraFilial f;
    f.cnpj = cnpj;
    f.inscricaoEstadual = sintegraTexto(st.value(0));
    f.razaoSocial = sintegraTexto(st.value(1));
    f.endereco = sintegraTexto(st.value(2));
    f.numero = sintegraTexto(st.value(3));
    f.municipio = sintegraTexto(st.value(4));
    f.bairro = sintegraTexto(st.value(5));
    f.uf = sintegraTexto(st.value(6));
    f.cep = sintegraTexto(st.value(7));
    f.dddFax = sintegraTexto(st.value(8));
    f.fax = sintegraTexto(st.value(9));
    f.complemento = sintegraTexto(st.value(10));
    return f;
}

// Runs the sections in turn on one SintegraArquivo. Their order does not decide the place of the
// lines in the file, but it does decide which section supplies the record 75 of a product used in
// several. A failure in the printers' days returns before the remaining sections and gives no
// content.
Result<QByteArray> GeradorSintegra::Gera(const SintegraFilial &filial, const ParametrosSintegra &p)
{
    // The warnings belong to one run, so those of an earlier file must not show up again.
    m_avisos.clear();
    SintegraArquivo a;
    a.Registro_10(filial, p.inicio, p.fim, p.finalidade);
    a.Registro_11(filial, p.responsavel, p.ddd, p.fone);
    if (p.periodo)
        NotasPeriodo(a, p);
    else
        Notas(a, p);
    if (Result<> r = DiasImpressoras(a, p); !r)
        return Failure(r.message());
    NotasConsumidor(a, p);
    Inventario(a, p);
    return a.Arquivo(filial.cnpj, filial.inscricaoEstadual, p.quebraFinal);
}

// Yields one row per note, CFOP and rate, and each row becomes a record 50 or 70 by its model. The
// items go out once per note, ahead of its first row's record. Model, series and subseries come
// from the linked document when it has them, else from the note.
void GeradorSintegra::Notas(SintegraArquivo &a, const ParametrosSintegra &p)
{
    FbTransaction &t = m_conexao.readTransaction();
    FbStatement st(
        t,
        QStringLiteral("select N.NFS_COD, coalesce(D.DOF_MOD, N.NFS_MOD), coalesce(D.DOF_SER, N.NFS_SER), "
                       "coalesce(D.DOF_SUB, N.NFS_SUB), N.NFS_NRO, "
                       "case when N.NFS_DOF is null then 'T' else 'P' end, "
                       "case when N.NFS_SEN in ('S', 'T', 'R', 'V') then N.NFS_DTE else N.NFS_DTS end, "
                       "case when N.NFS_DOF is null or coalesce(D.DOF_MOD, '') <> '55' then "
                       "  case when N.NFS_SIT = 'A' then 'N' else 'S' end "
                       "else case N.NFS_STS when '7' then '2' when '4' then 'S' when '5' then '4' else 'N' end end, "
                       "C.CLI_INF, C.CLI_INE, C.CLI_ICM, M.MUN_EST, I.NFI_CFO, I.NFI_ICP, N.NFS_FPC, "
                       "sum(coalesce(I.NFI_TOT, 0) + coalesce(I.NFI_IPV, 0) + coalesce(I.NFI_ACR, 0) - "
                       "coalesce(I.NFI_DES, 0) + coalesce(I.NFI_VLD, 0) + coalesce(I.NFI_VLF, 0) + "
                       "coalesce(I.NFI_VLS, 0)), sum(coalesce(I.NFI_BAS, 0)), sum(coalesce(I.NFI_ICV, 0)) "
                       "from NOTAFISCAL N left join DOCUMENTOFISCAL D on D.DOF_COD = N.NFS_DOF "
                       "left join CLIENTE C on C.CLI_TIP = N.NFS_TPC and C.CLI_INF = N.NFS_INC "
                       "left join MUNICIPIO M on M.MUN_COD = C.CLI_MUN "
                       "left join NOTAFISCALITENS I on I.NFI_NFS = N.NFS_COD "
                       "where ((N.NFS_SEN in ('S', 'T', 'R', 'V') and N.NFS_DTE between ? and ?) or "
                       "(N.NFS_SEN in ('E', 'F', 'G', 'D') and N.NFS_DTS between ? and ?)) "
                       "and coalesce(D.DOF_MOD, N.NFS_MOD) in ('01', '06', '07', '08', '09', '10', '11', '21', '22', "
                       "'26', '27', '55', '57', '67') "
                       "and (N.NFS_DOF is null or coalesce(D.DOF_MOD, '') <> '55' or N.NFS_STS not in ('1', '2', '6')) "
                       "group by 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 order by 1"));
    // The period is bound twice: notes whose NFS_SEN is S, T, R or V are dated by NFS_DTE, and
    // those with E, F, G or D by NFS_DTS.
    st.setParam(0, p.inicio);
    st.setParam(1, p.fim);
    st.setParam(2, p.inicio);
    st.setParam(3, p.fim);
    st.execute();
    // Together the two lists cover the models admitted by the query. A model added to the query
    // alone would be read and then written to neither record.
    static const QStringList modelos50 = {QStringLiteral("01"), QStringLiteral("06"), QStringLiteral("21"),
                                          QStringLiteral("22"), QStringLiteral("55")};
    static const QStringList modelos70 = {QStringLiteral("07"), QStringLiteral("08"), QStringLiteral("09"),
                                          QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("26"),
                                          QStringLiteral("27"), QStringLiteral("57"), QStringLiteral("67")};
    // The query orders by NFS_COD, so the rows of a note are adjacent and comparing with the
    // previous row is enough. The null start differs from the first note's code.
    QVariant notaAnterior;
    while (st.next()) {
        const QVariant nota = st.value(0);
        const QString modelo = sintegraTexto(st.value(1)).trimmed();
        const QString serie = sintegraTexto(st.value(2));
        const QString subSerie = sintegraTexto(st.value(3));
        const qint64 numero = st.value(4).toLongLong();
        const QDate data = st.value(6).toDate();
        const QString situacao = sintegraTexto(st.value(7));
        const QString cnpj = sintegraTexto(st.value(8));
        const QString ie = sintegraTexto(st.value(9));
        const QString uf = sintegraTexto(st.value(11));
        const QString cfop = sintegraTexto(st.value(12));
        const Currency total = Currency::fromVariant(st.value(15));
        const Currency base = Currency::fromVariant(st.value(16));
        const Currency icms = Currency::fromVariant(st.value(17));
        // A note with items at 18% and 12% comes as two rows and gives two records 50; without the
        // comparison its items would be written twice. Models other than 01 and 55 give no item
        // records.
        if (nota != notaAnterior && (modelo == QLatin1String("01") || modelo == QLatin1String("55"))) {
            FbStatement it(t, QStringLiteral("select I.NFI_CST, P.PRO_CCP, P.PRO_NOM, P.PRO_UND, P.PRO_ICM, "
                                             "P.PRO_CFI, I.NFI_QTD, I.NFI_TOT, I.NFI_DES, I.NFI_BAS, I.NFI_ICP, "
                                             "I.NFI_CFO from NOTAFISCALITENS I left join PRODUTO P on "
                                             "P.PRO_COD = I.NFI_PRO where I.NFI_NFS = ? order by P.PRO_CCP"));
            it.setParam(0, nota);
            it.execute();
            // The item number restarts with the note and follows the order by product code, not a
            // number stored with the item.
            int item = 0;
            while (it.next()) {
                const QString produto = sintegraTexto(it.value(1));
                a.Registro_54(cnpj, modelo, serie, numero, sintegraTexto(it.value(11)), sintegraTexto(it.value(0)),
                              ++item, produto, Currency::fromVariant(it.value(6)), Currency::fromVariant(it.value(7)),
                              Currency::fromVariant(it.value(8)), Currency::fromVariant(it.value(9)),
                              Currency::fromVariant(it.value(10)));
                // The record 75 is added when the code is first met. Notes, coupons and inventory
                // test the same set.
                if (a.NovoProduto(produto))
                    a.Registro_75(p.inicio, p.fim, produto, sintegraTexto(it.value(2)), sintegraTexto(it.value(3)),
                                  sintegraTexto(it.value(5)), Currency::fromVariant(it.value(4)));
            }
        }
        notaAnterior = nota;
        if (modelos50.contains(modelo))
            a.Registro_50(cnpj, ie, sintegraTexto(st.value(10)), data, uf, modelo, serie, numero, cfop,
                          sintegraTexto(st.value(5)), total, base, icms, Currency::fromVariant(st.value(13)), situacao);
        else if (modelos70.contains(modelo))
            a.Registro_70(cnpj, ie, data, uf, modelo, serie, subSerie, numero, cfop, total, base, icms,
                          sintegraTexto(st.value(14)), situacao);
    }
}

void GeradorSintegra::NotasPeriodo(SintegraArquivo &a, const ParametrosSintegra &p)
{
    // Own notes of models 01 and 55 only: each gives its items as records 54 and every CFOP and
    // rate row a record 50, all under the note's own CFOP.
    FbTransaction &t = m_conexao.readTransaction();
    FbStatement st(
        t, QStringLiteral("select N.NFS_COD, D.DOF_MOD, D.DOF_SER, N.NFS_NRO, N.NFS_DTE, "
                          "case when D.DOF_MOD <> '55' then case when N.NFS_SIT = 'A' then 'N' else 'S' end "
                          "else case N.NFS_STS when '7' then '2' when '4' then 'S' when '5' then '4' else 'N' end end, "
                          "C.CLI_INF, C.CLI_INE, C.CLI_ICM, M.MUN_EST, N.NFS_CFO, I.NFI_ICP, "
                          "sum(coalesce(I.NFI_TOT, 0) + coalesce(I.NFI_IPV, 0) + coalesce(I.NFI_ACR, 0) - "
                          "coalesce(I.NFI_DES, 0) + coalesce(I.NFI_VLD, 0) + coalesce(I.NFI_VLF, 0) + "
                          "coalesce(I.NFI_VLS, 0)), sum(coalesce(I.NFI_BAS, 0)), sum(coalesce(I.NFI_ICV, 0)) "
                          "from NOTAFISCAL N join DOCUMENTOFISCAL D on D.DOF_COD = N.NFS_DOF "
                          "left join CLIENTE C on C.CLI_TIP = N.NFS_TPC and C.CLI_INF = N.NFS_INC "
                          "left join MUNICIPIO M on M.MUN_COD = C.CLI_MUN "
                          "left join NOTAFISCALITENS I on I.NFI_NFS = N.NFS_COD "
                          "where N.NFS_DTE between ? and ? and N.NFS_DOF is not null and "
                          "(D.DOF_MOD = '01' or (D.DOF_MOD = '55' and N.NFS_STS not in ('1', '2', '6'))) "
                          "group by 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 order by 1"));
    // The inner join on DOCUMENTOFISCAL leaves out notes without a document. A model 55 note with
    // a null NFS_STS drops out as well, since NOT IN on a null is not true.
    st.setParam(0, p.inicio);
    st.setParam(1, p.fim);
    st.execute();
    QVariant notaAnterior;
    while (st.next()) {
        const QVariant nota = st.value(0);
        const QString modelo = sintegraTexto(st.value(1)).trimmed();
        const QString serie = sintegraTexto(st.value(2));
        const qint64 numero = st.value(3).toLongLong();
        const QDate data = st.value(4).toDate();
        const QString cnpj = sintegraTexto(st.value(6));
        const QString cfop = sintegraTexto(st.value(10));
        // As in Notas, the rows of a note are adjacent, so its items are written once although
        // several rates may follow.
        if (nota != notaAnterior) {
            FbStatement it(t, QStringLiteral("select I.NFI_CST, P.PRO_CCP, P.PRO_NOM, P.PRO_UND, P.PRO_ICM, "
                                             "P.PRO_CFI, I.NFI_QTD, I.NFI_TOT, I.NFI_DES, I.NFI_BAS, I.NFI_ICP "
                                             "from NOTAFISCALITENS I left join PRODUTO P on "
                                             "P.PRO_COD = I.NFI_PRO where I.NFI_NFS = ? order by P.PRO_CCP"));
            it.setParam(0, nota);
            it.execute();
            int item = 0;
            while (it.next()) {
                const QString produto = sintegraTexto(it.value(1));
                a.Registro_54(cnpj, modelo, serie, numero, cfop, sintegraTexto(it.value(0)), ++item, produto,
                              Currency::fromVariant(it.value(6)), Currency::fromVariant(it.value(7)),
                              Currency::fromVariant(it.value(8)), Currency::fromVariant(it.value(9)),
                              Currency::fromVariant(it.value(10)));
                if (a.NovoProduto(produto))
                    a.Registro_75(p.inicio, p.fim, produto, sintegraTexto(it.value(2)), sintegraTexto(it.value(3)),
                                  sintegraTexto(it.value(5)), Currency::fromVariant(it.value(4)));
            }
        }
        notaAnterior = nota;
        // The issuer is fixed as "P" because the query admits only notes with a linked document,
        // the same condition that gives "P" in Notas.
        a.Registro_50(cnpj, sintegraTexto(st.value(7)), sintegraTexto(st.value(8)), data, sintegraTexto(st.value(9)),
                      modelo, serie, numero, cfop, QStringLiteral("P"), Currency::fromVariant(st.value(12)),
                      Currency::fromVariant(st.value(13)), Currency::fromVariant(st.value(14)),
                      Currency::fromVariant(st.value(11)), sintegraTexto(st.value(5)));
    }
}

// Spreads the coupon's discount and surcharge over its items in place and fills in situation,
// base, unit value and ICMS. Shares are truncated to the cent and the leftover goes to one item.
// Subtotal 10.00, discount 1.00 and items of 3.33, 3.33 and 3.34 give three shares of 0.33; the
// missing 0.01 goes to the 3.34 item, so the bases are 3.00, 3.00 and 3.00.
Result<> GeradorSintegra::ValoraCupom(QList<ItemCupom> &itens, int coo, bool cupomCancelado, Currency subtotal,
                                      Currency desconto, Currency acrescimo, bool periodo)
{
    // The shares divide by the subtotal, so a zero one must not get there. Without shares, the
    // steps after the loop put the entire discount or surcharge on a single item.
    const bool rateia = subtotal > Currency();
    // In periodo mode a discount above 99.99% of the subtotal counts as total: 199.99 off 200.00
    // becomes 200.00. The products are taken in 128 bits so that large amounts do not overflow.
    if (periodo && rateia && __int128(desconto.raw()) * 10000 > __int128(subtotal.raw()) * 9999)
        desconto = subtotal;
    // The situation is a rate in hundredths of a percent: base 3.00 under "1800" gives 0.54. A
    // situation that is not a number gives zero ICMS.
    const auto icmsDe = [](const ItemCupom &it) {
        return sintegraTruncaCentavos(it.base.raw(), SintegraArquivo::SituacaoNumero(it.situacao).raw(),
                                      Currency::Scale * Currency::Scale);
    };
    // The net unit value, truncated to the cent: base 3.00 for quantity 2 gives 1.50. The quantity
    // must not be zero, which the loop checks before the first call.
    const auto unitarioDe = [](const ItemCupom &it) {
        return sintegraTruncaCentavos(it.base.raw(), Currency::Scale, it.qtd.raw());
    };
    // An index of -1 means that no item qualified, and the correction after the loop is then
    // skipped. Since vMaior starts at zero, an item with a zero base cannot become the largest.
    int maior = -1, menor = -1;
    Currency vMaior;
    Currency vMenor = Currency::fromDecimal(99999999999, 2);
    Currency somaDesc, somaAcr;
    for (int i = 0; i < itens.size(); ++i) {
        ItemCupom &it = itens[i];
        it.valor = it.unitario;
        it.base = sintegraTruncaCentavos(it.qtd.raw(), it.unitario.raw(), Currency::Scale);
        it.situacao = cupomCancelado ? QStringLiteral("CANC")
                                     : SintegraArquivo::SituacaoTributaria(it.codigoTotalizador, it.cancelado, periodo);
        it.icms = icmsDe(it);
        // Cancelled items leave with their gross base and original unit value and take no share.
        // The test stands before the quantity check, so a cancelled item with quantity zero does
        // not stop the file.
        if (it.situacao == QLatin1String("CANC"))
            continue;
        // The unit value divides by the quantity: a zero one would stop the pass halfway.
        if (it.qtd.isZero())
            return Failure(
                QStringLiteral("Cupom COO %1, item %2 com quantidade zero: arquivo não gerado.").arg(coo).arg(it.item));
        // The comparisons use the gross base and are strict, so among equal items the first one is
        // chosen.
        if (it.base > vMaior) {
            vMaior = it.base;
            maior = i;
        }
        if (it.base < vMenor) {
            vMenor = it.base;
            menor = i;
        }
        // Both shares come from the gross base, which changes only after the two are known; the
        // surcharge is not computed on a discounted amount.
        const Currency d = rateia ? sintegraTruncaCentavos(it.base.raw(), desconto.raw(), subtotal.raw()) : Currency();
        const Currency s = rateia ? sintegraTruncaCentavos(it.base.raw(), acrescimo.raw(), subtotal.raw()) : Currency();
        somaDesc += d;
        somaAcr += s;
        it.base = it.base - d + s;
        it.valor = unitarioDe(it);
        it.icms = icmsDe(it);
    }
    // The leftover of the discount comes off the item with the largest gross base. Unit value and
    // ICMS are worked out again because both derive from the base.
    if (maior >= 0 && desconto.roundTo(2) != somaDesc.roundTo(2)) {
        ItemCupom &it = itens[maior];
        it.base = it.base - (desconto - somaDesc);
        it.valor = unitarioDe(it);
        it.icms = icmsDe(it);
    }
    // The leftover of the surcharge goes to the smallest item. In a coupon with one item that is
    // the same item as above, so this step must start from its already corrected base.
    if (menor >= 0 && acrescimo.roundTo(2) != somaAcr.roundTo(2)) {
        ItemCupom &it = itens[menor];
        it.base = it.base + (acrescimo - somaAcr);
        it.valor = unitarioDe(it);
        it.icms = icmsDe(it);
    }
    return {};
}

// Handles one Z reduction after another: the printer's day (60M), its totalizers (60A), then the
// coupon items between the day's first and last COO. Items go out as 60I and are summed into 60D,
// or under validaPR are summed over the whole period into 60R. The reductions are loaded first, so
// their cursor is closed before the day queries run.
Result<> GeradorSintegra::DiasImpressoras(SintegraArquivo &a, const ParametrosSintegra &p)
{
    FbTransaction &t = m_conexao.readTransaction();
    struct Reducao {
        QString serie;
        QDate data;
        int crz, cro, inicio, fim;
        Currency vbd, vgt;
    };
    QList<Reducao> reducoes;
    {
        // The day's first coupon by the date index: the engine would rather walk the key in
        // coupon order from the printer's first coupon, for every Z.
        FbStatement st(
            t, QStringLiteral("select A.R02_NFE, A.R02_DTM, A.R02_CRZ, A.R02_CRO, A.R02_VBD, A.R02_VGT, A.R02_COO, "
                              "(select B.R02_COO from RELATORIOR02 B where B.R02_NFE = A.R02_NFE and "
                              "B.R02_CRZ = A.R02_CRZ - 1), "
                              "(select min(C.R04_COO) from RELATORIOR04 C where C.R04_NFE = A.R02_NFE and "
                              "C.R04_DTE = A.R02_DTM PLAN (C INDEX (IDX_R04_DTE))) "
                              "from RELATORIOR02 A where A.R02_DTM between ? and ? ")
                   + QLatin1String(p.periodo ? "and A.R02_NFE = ? " : "")
                   + QStringLiteral("order by A.R02_NFE, A.R02_DTM"));
        st.setParam(0, p.inicio);
        st.setParam(1, p.fim);
        // The third parameter exists only when the query text received its printer condition; the
        // two tests must stay alike.
        if (p.periodo)
            st.setParam(2, p.serieEcf.left(20));
        st.execute();
        while (st.next()) {
            Reducao r;
            r.serie = sintegraTexto(st.value(0)).left(20);
            r.data = st.value(1).toDate();
            r.crz = st.value(2).toInt();
            r.cro = st.value(3).toInt();
            r.vbd = Currency::fromVariant(st.value(4));
            r.vgt = Currency::fromVariant(st.value(5));
            r.fim = st.value(6).toInt();
            // The day starts one after the COO of the previous reduction: if that was 150, the day
            // starts at 151. Without a previous reduction the day's lowest coupon is used, and
            // with no coupon either the start is 0.
            r.inicio = !st.isNull(7) ? st.value(7).toInt() + 1 : (st.isNull(8) ? 0 : st.value(8).toInt());
            reducoes.append(r);
        }
    }
    struct Resumo {
        QString produto, situacao;
        Currency qtd, valor, base, icms;
    };
    // The list keeps the order of first sale and the hash gives the position in it. Positions are
    // stored, not pointers, because appending can move the elements.
    QList<Resumo> mensal;
    QHash<QString, int> mensalPorProduto;
    // By PRO_COD: code, name, unit, ICMS and NCM in positions 0 to 4. The campo lambda below
    // depends on this order.
    QHash<qint64, std::array<QVariant, 5>> produtos;
    if (!reducoes.isEmpty()) {
        FbStatement st(t, QStringLiteral("select PRO_COD, PRO_CCP, PRO_NOM, PRO_UND, PRO_ICM, PRO_CFI from PRODUTO"));
        st.execute();
        while (st.next())
            produtos.insert(st.value(0).toLongLong(), {st.value(1), st.value(2), st.value(3), st.value(4), st.value(5)});
    }
    for (const Reducao &r : reducoes) {
        // The grand total is the printer's own: a day stored without it is reported, not made up.
        if (r.vgt.isZero())
            m_avisos << QStringLiteral("Redução Z sem Grande Total: ECF %1, CRZ %2.").arg(r.serie).arg(r.crz);
        a.Registro_60M(r.data, r.serie, 1, QStringLiteral("2D"), r.inicio, r.fim, r.crz, r.cro, r.vbd, r.vgt);
        {
            FbStatement st(t, QStringLiteral("select R03_CTP, R03_VAT from RELATORIOR03 where R03_NFE = ? and "
                                             "R03_CRZ = ? and R03_CRO = ? and R03_CTP not in ('AT', 'OPNF') "
                                             "order by R03_CTP"));
            // The totalizers are matched by CRZ and CRO together, within one printer.
            st.setParam(0, r.serie);
            st.setParam(1, r.crz);
            st.setParam(2, r.cro);
            st.execute();
            while (st.next())
                a.Registro_60A(
                    r.data, r.serie,
                    SintegraArquivo::SituacaoTributaria(sintegraTexto(st.value(0)), QStringLiteral("N"), p.periodo),
                    Currency::fromVariant(st.value(1)));
        }
        // Starts empty for each reduction, so record 60D sums one printer's day, while mensal goes
        // on across the loop.
        QList<Resumo> resumo;
        QHash<QString, int> resumoPorChave;
        // The day's coupons once, by the key; their items alone, their products from the catalogue
        // read once: joined item by item, each item would look its coupon and product up again.
        QHash<int, std::array<QVariant, 4>> cupons;
        {
            FbStatement c(t, QStringLiteral("select R04_COO, R04_IDC, R04_DST, R04_AST, R04_STD from RELATORIOR04 "
                                            "where R04_NFE = ? and R04_COO between ? and ? and R04_CRO = ?"));
            // Limited to the same COO range and CRO as the item query, so a COO identifies one
            // coupon in the hash.
            c.setParam(0, r.serie);
            c.setParam(1, r.inicio);
            c.setParam(2, r.fim);
            c.setParam(3, r.cro);
            c.execute();
            while (c.next())
                cupons.insert(c.value(0).toInt(), {c.value(1), c.value(2), c.value(3), c.value(4)});
        }
        FbStatement st(t, QStringLiteral("select R05_QTD, R05_PRU, R05_CTP, R05_COO, R05_ITE, R05_PRO, R05_IDC "
                                         "from RELATORIOR05 where R05_NFE = ? and R05_COO between ? and ? and "
                                         "R05_CRO = ? order by R05_COO, R05_ITE"));
        // The columns of the item, its product (code, name, unit, ICMS, NCM: 5 to 8 and 14), the
        // item's state (9) and its coupon's (10 to 13); a null where there is no product or coupon.
        const auto campo = [&](int k) -> QVariant {
            if ((k >= 5 && k <= 8) || k == 14) {
                // Looks up the product of the row the cursor is on, so a value must be read before
                // the next st.next(). NCM is field 14 but sits at position 4 of the array.
                const auto it = produtos.constFind(st.value(5).toLongLong());
                return it == produtos.constEnd() ? QVariant() : it->at(k == 14 ? 4 : k - 5);
            }
            if (k == 9)
                return st.value(6);
            if (k >= 10 && k <= 13) {
                const auto it = cupons.constFind(st.value(3).toInt());
                return it == cupons.constEnd() ? QVariant() : it->at(k - 10);
            }
            return st.value(k);
        };
        st.setParam(0, r.serie);
        st.setParam(1, r.inicio);
        st.setParam(2, r.fim);
        st.setParam(3, r.cro);
        st.execute();
        // The cursor runs one row ahead: the row that ends a coupon is the first of the next one,
        // so the outer loop does not fetch again. This needs the query's order by COO.
        bool haLinha = st.next();
        while (haLinha) {
            // The coupon's values are taken here because campo answers for the current row, and
            // the inner loop leaves the cursor on the next coupon.
            const int coo = st.value(3).toInt();
            const bool cancelado = sintegraTexto(campo(10)) == QLatin1String("S");
            const Currency desconto = Currency::fromVariant(campo(11));
            const Currency acrescimo = Currency::fromVariant(campo(12));
            const Currency subtotal = Currency::fromVariant(campo(13));
            QList<ItemCupom> itens;
            do {
                ItemCupom it;
                it.qtd = Currency::fromVariant(st.value(0));
                it.unitario = Currency::fromVariant(st.value(1));
                it.codigoTotalizador = sintegraTexto(st.value(2));
                it.item = st.value(4).toInt();
                it.produto = sintegraTexto(campo(5)).left(14);
                it.cancelado = sintegraTexto(campo(9));
                itens.append(it);
                // ValoraCupom sets the situation only once the whole coupon is collected, but the
                // product columns for record 75 are at hand now, so the situation is worked out
                // here as well.
                const QString situacao =
                    cancelado ? QStringLiteral("CANC")
                              : SintegraArquivo::SituacaoTributaria(it.codigoTotalizador, it.cancelado, p.periodo);
                const bool semResumo = situacao == QLatin1String("CANC") || situacao == QLatin1String("DESC");
                // NovoProduto stands last in the condition because it marks the code. Under
                // validaPR a product first seen in a cancelled item stays unmarked, and a later
                // valid sale still gives its record 75.
                if (!(p.validaPR && semResumo) && a.NovoProduto(it.produto))
                    a.Registro_75(p.inicio, p.fim, it.produto, sintegraTexto(campo(6)), sintegraTexto(campo(7)),
                                  sintegraTexto(campo(14)), Currency::fromVariant(campo(8)));
                haLinha = st.next();
            } while (haLinha && st.value(3).toInt() == coo);
            // Returning here abandons the entire file, not just this coupon.
            if (Result<> v = ValoraCupom(itens, coo, cancelado, subtotal, desconto, acrescimo, p.periodo); !v)
                return v;
            for (const ItemCupom &it : itens) {
                if (!p.validaPR)
                    a.Registro_60I(r.data, r.serie, coo, it.item, it.produto, it.qtd, it.valor, it.base, it.situacao,
                                   it.icms);
                // The day's line of the product and situation, found by its key: a day sells hundreds.
                const QString chave = it.produto + QLatin1Char('\n') + it.situacao;
                // The line break in the key keeps code and situation apart, so two different pairs
                // cannot run together into one text.
                const auto dia = resumoPorChave.constFind(chave);
                if (dia == resumoPorChave.constEnd()) {
                    // The size before the append is the position the new line is about to take, so
                    // the insert must come first.
                    resumoPorChave.insert(chave, int(resumo.size()));
                    // valor and base start from the same net amount; Registro_60D blanks the base
                    // itself when the situation is not a rate.
                    resumo.append({it.produto, it.situacao, it.qtd, it.base, it.base, it.icms});
                } else {
                    Resumo &x = resumo[*dia];
                    x.qtd += it.qtd;
                    x.valor += it.base;
                    x.base += it.base;
                    x.icms += it.icms;
                }
                // Cancelled and discount lines count in the day's summary but stay out of the
                // monthly one.
                if (it.situacao == QLatin1String("CANC") || it.situacao == QLatin1String("DESC"))
                    continue;
                // The month is keyed by product alone, so the situation of the product's first
                // counted sale is the one shown in its 60R.
                const auto m = mensalPorProduto.constFind(it.produto);
                if (m == mensalPorProduto.constEnd()) {
                    mensalPorProduto.insert(it.produto, int(mensal.size()));
                    mensal.append({it.produto, it.situacao, it.qtd, it.base, it.base, Currency()});
                } else {
                    Resumo &x = mensal[*m];
                    x.qtd += it.qtd;
                    x.valor += it.base;
                    x.base += it.base;
                }
            }
        }
        if (!p.validaPR)
            for (const Resumo &x : resumo)
                a.Registro_60D(r.data, r.serie, x.produto, x.qtd, x.valor, x.base, x.situacao, x.icms);
    }
    // Written after the last reduction, when the sums of all printers and days in the period are
    // complete.
    if (p.validaPR)
        for (const Resumo &x : mensal)
            a.Registro_60R(p.fim, x.produto, x.qtd, x.valor, x.base, x.situacao);
    return {};
}

// Gives one record 61 per day, model, series and subseries. Notes 10, 11 and 12 of one day become
// a single line from 10 to 12 with their amounts added and the highest item rate among them. The
// rate comes from a subquery per note, so that a note with several items is not summed several
// times.
void GeradorSintegra::NotasConsumidor(SintegraArquivo &a, const ParametrosSintegra &p)
{
    FbStatement st(m_conexao.readTransaction(),
                   QStringLiteral("select X.NFS_DTE, X.DOF_MOD, X.DOF_SER, X.DOF_SUB, min(X.NFS_NRO), max(X.NFS_NRO), "
                                  "sum(X.NFS_TON), sum(X.NFS_BAS), sum(X.NFS_ICM), max(X.ALIQUOTA) from ("
                                  "select N.NFS_DTE, D.DOF_MOD, D.DOF_SER, D.DOF_SUB, N.NFS_NRO, "
                                  "coalesce(N.NFS_TON, 0) as NFS_TON, coalesce(N.NFS_BAS, 0) as NFS_BAS, "
                                  "coalesce(N.NFS_ICM, 0) as NFS_ICM, "
                                  "(select max(I.NFI_ICP) from NOTAFISCALITENS I where I.NFI_NFS = N.NFS_COD) "
                                  "as ALIQUOTA from NOTAFISCAL N left join DOCUMENTOFISCAL D on "
                                  "D.DOF_COD = N.NFS_DOF where N.NFS_DTE between ? and ? and N.NFS_DOF is not null "
                                  "and D.DOF_MOD in ('02', ")
                       + QLatin1String(p.periodo ? "'02'" : "'65'")
                       + QStringLiteral(")) X group by X.NFS_DTE, X.DOF_MOD, X.DOF_SER, X.DOF_SUB"));
    // The query text ends its model list with '65', or with '02' again in periodo mode, which
    // leaves model 02 alone.
    st.setParam(0, p.inicio);
    st.setParam(1, p.fim);
    st.execute();
    while (st.next())
        a.Registro_61(st.value(0).toDate(), sintegraTexto(st.value(1)), sintegraTexto(st.value(2)),
                      sintegraTexto(st.value(3)), st.value(4).toLongLong(), st.value(5).toLongLong(),
                      Currency::fromVariant(st.value(6)), Currency::fromVariant(st.value(7)),
                      Currency::fromVariant(st.value(8)), Currency::fromVariant(st.value(9)));
}

void GeradorSintegra::Inventario(SintegraArquivo &a, const ParametrosSintegra &p)
{
    // The stock at the date from one pass over the later movements; valued at the transfer
    // price, else the cost, else (a shop that never typed a cost) the sale price. Products
    // alike in code, name, unit, rate, value and NCM count as one.
    FbTransaction &t = m_conexao.readTransaction();
    // Holds the movement after the date by product. A stock of 10 with 3 in this table was 7 on
    // the date; a product without an entry keeps its present stock.
    const QHash<qint64, Currency> posteriores = EstoqueNaData::Posteriores(t, p.inventario);
    FbStatement st(t,
                   QStringLiteral("select P.PRO_COD, P.PRO_CCP, P.PRO_NOM, P.PRO_UND, P.PRO_ICM, "
                                  "case when P.PRO_VLT > 0 then P.PRO_VLT when P.PRO_PRC > 0 then P.PRO_PRC "
                                  "else coalesce(P.PRO_VLR, 0) end, coalesce(P.PRO_QTD, 0), P.PRO_CFI from PRODUTO P "
                                  "order by P.PRO_CCP, P.PRO_NOM, P.PRO_UND, P.PRO_ICM, 6, P.PRO_CFI"));
    // The order by the six fields of the group key makes equal products adjacent, which the loop
    // below relies on; the 6 stands for the computed value column.
    st.execute();
    struct Grupo {
        QString chave, produto, nome, unidade, ncm;
        Currency aliquota, unitario, qtd;
    };
    std::optional<Grupo> g;
    // Writes the open group. It does nothing before the first product or when the summed quantity
    // is zero or less, so such a product gets no record 75 from here either.
    const auto fecha = [&] {
        if (!g || g->qtd <= Currency())
            return;
        // The record carries the value of the whole quantity: 7 units at 2.50 give 17.50.
        a.Registro_74(p.inventario, g->produto, g->qtd, (g->qtd * g->unitario).roundTo(2));
        if (a.NovoProduto(g->produto))
            a.Registro_75(p.inicio, p.fim, g->produto, g->nome, g->unidade, g->ncm, g->aliquota);
    };
    while (st.next()) {
        Grupo x;
        x.produto = sintegraTexto(st.value(1));
        x.nome = sintegraTexto(st.value(2));
        x.unidade = sintegraTexto(st.value(3));
        x.aliquota = Currency::fromVariant(st.value(4));
        x.unitario = Currency::fromVariant(st.value(5));
        x.ncm = sintegraTexto(st.value(7));
        x.qtd = Currency::fromVariant(st.value(6)) - posteriores.value(st.value(0).toLongLong());
        // Rate and unit value enter as raw integers, so the comparison is exact and free of number
        // formatting.
        x.chave = x.produto + QLatin1Char('\n') + x.nome + QLatin1Char('\n') + x.unidade + QLatin1Char('\n')
                  + QString::number(x.aliquota.raw()) + QLatin1Char('\n') + QString::number(x.unitario.raw())
                  + QLatin1Char('\n') + x.ncm;
        // Quantities are added before the sign is tested, so 5 and -2 of like products count as 3.
        if (g && g->chave == x.chave) {
            g->qtd += x.qtd;
            continue;
        }
        // A new key closes the open group before x takes its place.
        fecha();
        g = x;
    }
    // The loop closes a group only when a different one follows, so the last group is written
    // here.
    fecha();
}
