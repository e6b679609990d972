// The manual entry and the recovery of missed Z reductions.
#include <fiscal/ecf/reducaozmanual_rules.h>
#include <platform/relogio.h>

#include <fiscal/paf/dm_relatoriospaf.h>

#include <core/fbdatabase.h>
#include <core/formats.h>
#include <core/messages.h>
#include <core/pafcontrol.h>
#include <core/screenhelpers.h>
#include <core/sqlcomando.h>
#include <core/transactionguard.h>
#include <platform/ecf/pdvecf.h>

#include <QtCore/QFile>

namespace {

// A counter typed or read: a positive number, else 0.
int contador(const QString &texto)
{
    // Zero doubles as "missing": "007" gives 7, while "0", "-3" and "abc" all give 0, which the
    // callers test for.
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    return ok && n > 0 ? n : 0;
}

// Money as the printed reduction shows it: "1.234,56".
Currency valorImpresso(const QString &texto)
{
    // The thousands dots go first, so "1.234,56" reaches TryStrToCurr as "1234,56". Text that
    // cannot be read gives zero, the same as a printed zero.
    QString t = texto.trimmed();
    t.remove(QLatin1Char('.'));
    Currency v;
    return TryStrToCurr(t, &v) ? v : Currency();
}

// The table keys a reduction by serial and CRZ: the same CRZ under another CRO is the same row.
bool existeR02(FbTransaction &t, const QString &serie, int crz)
{
    return Sql::existe(t, QStringLiteral("select 1 from RELATORIOR02 where R02_NFE = ? and R02_CRZ = ?"), {serie, crz});
}

// A captured line that contains these 48 hyphens closes a reduction block.
const QString Fechamento(48, QLatin1Char('-'));

} // namespace

ReducaoZManual::ReducaoZManual(FbTransaction &transacao, TPdvECF &ecf, int modeloImpressora)
    : m_transacao(transacao), m_ecf(ecf), m_modelo(modeloImpressora)
{
}

QDateTime ReducaoZManual::agora() const
{
    QDateTime m = Relogio::agora();
    m.setTime(QTime(m.time().hour(), m.time().minute(), m.time().second()));
    return m;
}

// The values start empty and are filled in by the caller. The codes matter more than the labels,
// because gravaR03 stores only the code; the rate codes depend on the printer model.
QList<TotalizadorR03> ReducaoZManual::GradeR03()
{
    QList<TotalizadorR03> grade{
        {QStringLiteral("Acréscimo - ICMS"), QStringLiteral("AT"), {}},
        {QStringLiteral("Cancelamento - ICMS"), QStringLiteral("Can-T"), {}},
        {QStringLiteral("Desconto - ICMS"), QStringLiteral("DT"), {}},
        {QStringLiteral("Substituição Tributária - ICMS"), QStringLiteral("F01"), {}},
        {QStringLiteral("Isento - ICMS"), QStringLiteral("I01"), {}},
        {QStringLiteral("Não-incidência - ICMS"), QStringLiteral("N01"), {}},
        {QStringLiteral("Operações Não Fiscais"), QStringLiteral("OPNF"), {}},
    };
    // The rates are read from the printer before its list is walked, here and in LeCaptura.
    m_ecf.LerTotaisAliquota();
    for (const TPdvECFAliquota &a : m_ecf.Aliquotas())
        grade.append({QStringLiteral("Alíquota ICMS       Base de Cálculo de ICMS"),
                      PafRegisters::CodigoTotalizador(m_modelo, a.Indice, a.Aliquota), {}});
    return grade;
}

// Runs inside the caller's transaction and neither commits nor rolls back. The caller must pass a
// valid `atual`: it is set before each code is tried, so after an exception it still names the
// code that failed.
int ReducaoZManual::gravaR03(FbTransaction &t, const QString &serie, int crz, int cro,
                             const QList<TotalizadorR03> &codigos, QString *atual)
{
    // One statement serves every row; the loop sets all six parameters again before each
    // execution.
    FbStatement st(t, QStringLiteral("insert into RELATORIOR03 (R03_NFE, R03_CRZ, R03_CRO, R03_CTP, R03_VAT, R03_MD5) "
                                     "values (:NFE, :CRZ, :CRO, :CTP, :VAT, :MD5)"));
    int novos = 0;
    for (const TotalizadorR03 &c : codigos) {
        *atual = c.codigo;
        // A code the capture shows twice is one row.
        if (Sql::existe(t,
                        QStringLiteral("select 1 from RELATORIOR03 where R03_NFE = ? and R03_CRZ = ? and R03_CTP = ?"),
                        {serie, crz, c.codigo}))
            continue;
        st.setParam(QStringLiteral("NFE"), serie);
        st.setParam(QStringLiteral("CRZ"), crz);
        st.setParam(QStringLiteral("CRO"), cro);
        st.setParam(QStringLiteral("CTP"), c.codigo);
        st.setParam(QStringLiteral("VAT"), QVariant::fromValue(c.valor));
        // The digest takes serial, CRZ, code and value in this order, from the same variables that
        // fill the row.
        st.setParam(QStringLiteral("MD5"), PafDigest::md5({serie, crz, c.codigo, QVariant::fromValue(c.valor)}));
        st.execute();
        ++novos;
    }
    // The count follows the rows really written, so the integrity test keeps agreeing with it.
    GravaControlePAF(t, QStringLiteral("R03"), novos);
    return novos;
}

// Each check returns at the first refusal, so the operator sees one message at a time and nothing
// is written until all of them pass. The grid values are not checked here.
ReducaoZManual::Campo ReducaoZManual::Inclui(const ReducaoZDigitada &dados, const QList<TotalizadorR03> &grade)
{
    // Trimmed once and used in this form for the lookup and both writes, so a serial of blanks
    // counts as missing.
    const QString serie = dados.serie.trimmed();
    if (serie.isEmpty()) {
        Messages::information(QStringLiteral("Favor informar o número de série!"));
        return Serie;
    }
    const int cro = contador(dados.cro);
    if (!cro) {
        Messages::information(QStringLiteral("Favor informar o CRO!"));
        return CRO;
    }
    const int crz = contador(dados.crz);
    if (!crz) {
        Messages::information(QStringLiteral("Favor informar o CRZ!"));
        return CRZ;
    }
    const int coo = contador(dados.coo);
    if (!coo) {
        Messages::information(QStringLiteral("Favor informar o COO!"));
        return COO;
    }
    if (!dados.dataMovimento.isValid()) {
        Messages::information(QStringLiteral("Favor informar a data do movimento!"));
        return DataMovimento;
    }
    if (!dados.dataEmissao.isValid()) {
        Messages::information(QStringLiteral("Favor informar a data de emissão!"));
        return DataEmissao;
    }
    {
        // An active write transaction is reused for the lookup, so its own uncommitted rows are
        // seen; otherwise a read transaction is enough.
        FbTransaction &leitura = m_transacao.isActive() ? m_transacao : m_transacao.database().readTransaction();
        if (existeR02(leitura, serie, crz)) {
            Messages::information(QStringLiteral("Redução já existente, Favor verificar!"));
            return Serie;
        }
    }
    // Declared outside the try so that the handler can read it. It is still empty if the R02 row
    // itself fails, and the message then names no code.
    QString atual;
    try {
        // The guard lives inside the try block, so it is destroyed before the handler runs and the
        // transaction is not held open while the error message waits for the operator.
        TransactionGuard guard(m_transacao);
        FbTransaction &t = guard.transaction();
        // Only the emission date is typed; the time stored with it is the moment of the entry.
        PafRegisters::GravaR02(t, serie, {crz, coo, cro, dados.dataMovimento, dados.dataEmissao, agora().time(),
                                          dados.vendaBruta, dados.grandeTotal});
        gravaR03(t, serie, crz, cro, grade, &atual);
        guard.commit();
    } catch (const std::exception &e) {
        BloqueiaEntradaUsuario(false);
        Messages::error(QStringLiteral("Erro: ") + atual + QStringLiteral("  ") + errorText(e));
        throw;
    }
    Messages::information(QStringLiteral("Redução Z inserida com sucesso!"));
    return Nenhum;
}

// Walks the capture once. A block runs from its heading line to the closing hyphens, and its
// fields are cut out by line offset and print column, so any shift in the layout changes what is
// read.
QList<ReducaoZCapturada> ReducaoZManual::LeCaptura(const QStringList &linhas)
{
    m_ecf.LerTotaisAliquota();
    // The code of a rate the printer knows, always in the ESC/ECF form; empty when it knows none.
    auto codigoAliquota = [this](const QString &percentual) -> QString {
        QString p = percentual.trimmed();
        p.remove(QLatin1Char('.'));
        Currency v;
        if (p.isEmpty() || !TryStrToCurr(p, &v) || v.toDouble() <= 0)
            return {};
        // Looks the printed percentage up among the printer's own rates; one it does not have
        // gives an empty code, and soma then drops the value.
        const std::optional<TPdvECFAliquota> a = m_ecf.AchaICMSAliquota(v.toDouble(), u' ');
        if (!a)
            return {};
        // The two characters after the first one of the index are the rate's position: an index of
        // "T03" gives 3, padded back to "03" and followed by "T" and the rate text.
        const int n = a->Indice.mid(1, 2).toInt();
        return QString::number(n).rightJustified(2, QLatin1Char('0')) + QStringLiteral("T") +
               PafRegisters::TextoAliquota(a->Aliquota);
    };
    // Both helpers take print columns counted from 1, with the end included: trecho(l, 28, 37) is
    // mid(27, 10), the ten characters of a dd/MM/yyyy date.
    auto em = [](const QString &linha, int posicao) { return linha.mid(posicao - 1, 1); };
    auto trecho = [](const QString &linha, int de, int ate) { return linha.mid(de - 1, ate - de + 1); };

    QList<ReducaoZCapturada> blocos;
    for (int i = 1; i < linhas.size(); ++i) {
        if (!linhas.at(i).contains(QStringLiteral("CRZ    TR")))
            continue;
        int fim = i + 1;
        while (fim < linhas.size() && !linhas.at(fim).contains(Fechamento))
            ++fim;
        // A block with no closing line is cut short, so it is left out and the blocks found before
        // it are returned.
        if (fim >= linhas.size())
            break;
        // Counts lines from the heading. Past the closing line it answers an empty text, so a
        // short block yields zero values instead of reading into the next one.
        auto linha = [&](int n) { return i + n <= fim ? linhas.at(i + n) : QString(); };
        ReducaoZCapturada z;
        const QString l1 = linha(1);
        z.crz = contador(trecho(l1, 1, 4));
        // A block whose CRZ cannot be read has no key to be stored under and is skipped whole.
        if (z.crz > 0) {
            z.cro = contador(trecho(l1, 12, 14));
            z.coo = contador(trecho(l1, 17, 25));
            z.dataMovimento = QDate::fromString(trecho(l1, 28, 37), QStringLiteral("dd/MM/yyyy"));
            z.vendaBruta = valorImpresso(linha(3).right(24));
            z.codigos.append({{}, QStringLiteral("DT"), valorImpresso(trecho(linha(4), 5, 22))});
            z.codigos.append({{}, QStringLiteral("AT"), valorImpresso(trecho(linha(5), 5, 22))});
            z.codigos.append({{}, QStringLiteral("Can-T"), valorImpresso(trecho(linha(6), 5, 22))});
            // The report prints totalizers in two halves, one starting at column 1 and the other
            // at column 25. The tests are independent, not chained, because one line can carry a
            // totalizer in each half.
            for (int k = i + 1; k <= fim; ++k) {
                const QString &l = linhas.at(k);
                auto soma = [&](const QString &codigo, int de, int ate) {
                    if (!codigo.isEmpty())
                        z.codigos.append({{}, codigo, valorImpresso(trecho(l, de, ate))});
                };
                // For "T18,00" the rate is taken from columns 2 to 6 and the amount from 11 to 23.
                // A line that merely begins with a T, such as a heading, fails to parse as a rate
                // and adds nothing.
                if (em(l, 1) == QLatin1String("T"))
                    soma(codigoAliquota(trecho(l, 2, 6)), 11, 23);
                if (em(l, 25) == QLatin1String("T"))
                    soma(codigoAliquota(trecho(l, 26, 30)), 35, 47);
                if (em(l, 1) == QLatin1String("F"))
                    soma(QStringLiteral("F01"), 5, 17);
                if (em(l, 25) == QLatin1String("F"))
                    soma(QStringLiteral("F01"), 30, 42);
                if (em(l, 25) == QLatin1String("I"))
                    soma(QStringLiteral("I01"), 30, 42);
                if (em(l, 1) == QLatin1String("I"))
                    soma(QStringLiteral("I01"), 5, 17);
                if (em(l, 1) == QLatin1String("N"))
                    soma(QStringLiteral("N01"), 5, 17);
                if (em(l, 25) == QLatin1String("N"))
                    soma(QStringLiteral("N01"), 30, 42);
                if (l.startsWith(QLatin1String("ONE")))
                    soma(QStringLiteral("OPNF"), 6, 18);
            }
            blocos.append(z);
        }
        // The loop's own increment then resumes the search on the line after the closing one.
        i = fim;
    }
    return blocos;
}

// Gives each reduction without a grand total the earlier total plus the gross sales accumulated up
// to it. If CRZ 41 holds 1.000,00 and 42 and 43 sold 100,00 and 50,00, they get 1.100,00 and
// 1.150,00.
void ReducaoZManual::preencheGrandeTotal(FbTransaction &t, const QString &serie)
{
    QList<QPair<int, int>> chaves;
    QList<Currency> brutas;
    {
        // A zero total is the mark of a row still to be filled, which is how RecuperaReducaoZ
        // writes them. The order by CRZ is essential to the running sum below.
        FbStatement st(t, QStringLiteral("select R02_CRZ, R02_CRO, R02_VBD from RELATORIOR02 where R02_NFE = ? and "
                                         "R02_VGT = 0 order by R02_CRZ"));
        st.setParam(0, serie);
        st.execute();
        while (st.next()) {
            chaves.append({st.value(0).toInt(), st.value(1).toInt()});
            brutas.append(st.value(2).value<Currency>());
        }
    }
    if (chaves.isEmpty())
        return;
    // The grand total before the first row with none, read once: the rows written below must
    // not be taken for their own predecessor.
    Currency g;
    {
        FbStatement st(t, QStringLiteral("select R02_VGT from RELATORIOR02 where R02_NFE = ? and R02_CRZ = ? and "
                                         "R02_CRO = ?"));
        st.setParam(0, serie);
        // The predecessor is the CRZ just below the first pending one, under the same CRO. When
        // there is no such row the base stays zero.
        st.setParam(1, chaves.first().first - 1);
        st.setParam(2, chaves.first().second);
        st.execute();
        if (st.next())
            g = st.value(0).value<Currency>();
    }
    Currency s;
    FbStatement up(t, QStringLiteral("Update RELATORIOR02 set R02_VGT = :R02_VGT where R02_NFE = :R02_NFE and "
                                     "R02_CRZ = :R02_CRZ and R02_CRO = :R02_CRO "));
    for (int i = 0; i < chaves.size(); ++i) {
        s = s + brutas.at(i);
        up.setParam(QStringLiteral("R02_VGT"), QVariant::fromValue(s + g));
        up.setParam(QStringLiteral("R02_NFE"), serie);
        up.setParam(QStringLiteral("R02_CRZ"), chaves.at(i).first);
        up.setParam(QStringLiteral("R02_CRO"), chaves.at(i).second);
        up.execute();
    }
}

// Each reduction has its own transaction, so a failure keeps those already stored, and another run
// skips them by their CRZ. The failure also leaves before the totals are filled; the stored rows
// keep their zero and are picked up by the next run that gets that far.
bool ReducaoZManual::RecuperaReducaoZ(const QString &arquivo, const QString &serie20)
{
    const QString serie = serie20.left(20);
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        Messages::information(QStringLiteral("Arquivo não encontrado: ") + arquivo);
        return false;
    }
    // Latin-1 maps each byte to one character, which keeps the print columns aligned. Carriage
    // returns are removed because a trailing one would shift the fields counted from the right.
    QString texto = QString::fromLatin1(f.readAll());
    texto.remove(QLatin1Char('\r'));
    const QList<ReducaoZCapturada> blocos = LeCaptura(texto.split(QLatin1Char('\n')));
    for (const ReducaoZCapturada &z : blocos) {
        {
            FbTransaction &leitura = m_transacao.isActive() ? m_transacao : m_transacao.database().readTransaction();
            if (existeR02(leitura, serie, z.crz))
                continue;
        }
        QString atual;
        try {
            TransactionGuard guard(m_transacao);
            FbTransaction &t = guard.transaction();
            // Taken once, so date and time belong to the same instant even around midnight.
            const QDateTime momento = agora();
            // The capture parser supplies no emission date, so the moment of recovery is stored;
            // the empty grand total marks the row for preencheGrandeTotal.
            PafRegisters::GravaR02(t, serie, {z.crz, z.coo, z.cro, z.dataMovimento, momento.date(), momento.time(),
                                              z.vendaBruta, Currency()});
            gravaR03(t, serie, z.crz, z.cro, z.codigos, &atual);
            guard.commit();
        } catch (const std::exception &e) {
            BloqueiaEntradaUsuario(false);
            Messages::error(QStringLiteral("Erro: ") + atual + QStringLiteral("  ") + errorText(e));
            throw;
        }
    }
    try {
        TransactionGuard guard(m_transacao);
        FbTransaction &t = guard.transaction();
        preencheGrandeTotal(t, serie);
        // Today's open period stays open.
        FbStatement st(t, QStringLiteral("update RELATORIOR01 set R01_DTF = R01_DTI where R01_DTI < current_date and "
                                         "R01_DTF is null"));
        // A period left open on an earlier day is closed on the day it began. The comparison uses
        // the database server's date.
        st.execute();
        guard.commit();
    } catch (const std::exception &e) {
        BloqueiaEntradaUsuario(false);
        Messages::error(QStringLiteral("Erro update grande total: ") + errorText(e));
        throw;
    }
    Messages::information(QStringLiteral("OK"));
    return true;
}
