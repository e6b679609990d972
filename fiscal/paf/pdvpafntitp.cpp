/*
 * Writes the N lines that list the program's files with their MD5 digests, reads such a file back
 * into the same records, and lays out the TITP table of merchandise and inputs. The N3 writer
 * counts its lines into RegistroN9, so N9 has to be written after N3; N9 also takes its
 * identification from RegistroN1. The columns cut by the reader mirror the widths used by the N1,
 * N2 and N3 writers, and must change with them. In the table, merchandise and inputs go through
 * one line builder, whose widths the header and the rule repeat.
 */
#include <fiscal/paf/pdvpafntitp.h>

#include <fiscal/paf/pdvpaf.h>

#include <core/files.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <exception>

namespace {

// Both separators count and the later one wins: "C:\app/bin\x.exe" gives "x.exe". Without a
// separator both searches return -1 and the name comes back whole.
QString nomeSemPasta(const QString &nome)
{
    const qsizetype barra = std::max(nome.lastIndexOf(QLatin1Char('\\')), nome.lastIndexOf(QLatin1Char('/')));
    return barra < 0 ? nome : nome.mid(barra + 1);
}

bool temPasta(const QString &nome)
{
    return nome.contains(QLatin1Char('\\')) || nome.contains(QLatin1Char('/'));
}

// Columns count from 1 and both ends are included: 3 to 16 becomes mid(2, 14). A line that ends
// early gives a shorter or empty text, and the padding is trimmed away.
QString trechoN(const QString &linha, int inicio, int fim)
{
    return linha.mid(inicio - 1, fim - inicio + 1).trimmed();
}

// The table's numbers: right-aligned, the shop's decimal comma, never cut.
QString numeroTITP(double valor, int largura, int decimais)
{
    QString r = QString::number(valor, 'f', decimais);
    // QString::number writes no group separators, so the only point is the decimal one: 12.5 with
    // width 10 and three decimals becomes four spaces and "12,500".
    r.replace(QLatin1Char('.'), QLatin1Char(','));
    return r.rightJustified(largura, QLatin1Char(' '));
}

QString esquerda(const QString &v, int largura)
{
    return v.leftJustified(largura, QLatin1Char(' '));
}

QString direita(const QString &v, int largura)
{
    return v.rightJustified(largura, QLatin1Char(' '));
}

} // namespace

TPAF_N::TPAF_N(PafWriterComponent *AOwner) : m_owner(dynamic_cast<TPdvPAF *>(AOwner))
{
    // A null owner fails here as well, since dynamic_cast of a null pointer gives null.
    if (!m_owner)
        throw EPdvPAF_N(QStringLiteral("Dono de TPAF_N deve ser do tipo TPdvPAF"));
}

void TPAF_N::LimpaRegistros()
{
    RegistroN1 = {};
    RegistroN2 = {};
    RegistroN3.Clear();
    // Takes TOT_REG back to its default; WriteRegistroN3 only ever adds to it. PastaPrograma is a
    // setting and is kept.
    RegistroN9 = {};
}

void TPAF_N::WriteRegistroN1()
{
    const TRegistroN1 &r = RegistroN1;
    Check(CNPJValido(r.CNPJ), QStringLiteral("(N1) ESTABELECIMENTO: O CNPJ \"%1\" digitado é inválido!"), {r.CNPJ});
    // The registration is tested together with the state in UF, which is not written to the line
    // and which LerDadosArquivo does not fill.
    Check(IEValida(r.IE, r.UF),
          QStringLiteral("(N1) ESTABELECIMENTO: A Inscrição Estadual \"%1\" digitada é inválida!"), {r.IE});
    // After the two-letter code, widths 14, 14, 14 and 50 give columns 3-16, 17-30, 31-44 and
    // 45-94, the ones LerDadosArquivo cuts.
    Add(Literal("N1") + Z(r.CNPJ, 14) + T(PafMaiusculas(r.IE), 14) + T(PafMaiusculas(r.IM), 14)
            + T(PafMaiusculas(PafSimples(r.RAZAOSOCIAL)), 50),
        true);
}

void TPAF_N::WriteRegistroN2()
{
    const TRegistroN2 &r = RegistroN2;
    Add(Literal("N2") + T(PafMaiusculas(r.LAUDO), 10) + T(PafMaiusculas(PafSimples(r.NOME)), 50)
            + T(PafMaiusculas(r.VERSAO), 10),
        true);
}

void TPAF_N::WriteRegistroN3()
{
    const QString pasta = PastaPrograma.isEmpty() ? QCoreApplication::applicationDirPath() : PastaPrograma;
    // The whole name is compared, folder included, while the line shows only the last part:
    // "a/z.exe" comes before "b/a.exe" although the lines read Z.EXE and A.EXE.
    RegistroN3.Sort([](const TRegistroN3 &a, const TRegistroN3 &b) {
        return QString::compare(a.NOME_ARQUIVO.toUpper(), b.NOME_ARQUIVO.toUpper(), Qt::CaseInsensitive) < 0;
    });
    for (TRegistroN3 &n : RegistroN3) {
        // A digest that is already there, whether set by the caller, read from a file or kept from
        // an earlier write, is not computed again. To digest a changed file anew, its MD5 must be
        // emptied first.
        if (n.MD5.trimmed().isEmpty()) {
            // A name with any separator is used as it stands, so a relative one depends on the
            // process's current directory, not on pasta.
            const QString arquivo = temPasta(n.NOME_ARQUIVO) ? n.NOME_ARQUIVO : QDir(pasta).filePath(n.NOME_ARQUIVO);
            // Caught per file, so one unreadable file does not stop the list: its MD5 stays blank,
            // and the line is still written and counted.
            try {
                n.MD5 = CalculaMD5(arquivo, false);
            } catch (const std::exception &) {
                // A list that is signed must not carry a digest nobody computed: said, not hidden.
                const QString msg =
                    QStringLiteral("(N3) ARQUIVO: Não foi possível calcular o MD5 do arquivo \"%1\"!").arg(arquivo);
                if (OnError)
                    OnError(msg);
                else
                    qWarning().noquote() << msg;
            }
        }
        Add(Literal("N3") + T(PafMaiusculas(nomeSemPasta(n.NOME_ARQUIVO)), 50) + Z(PafMaiusculas(n.MD5), 32), true);
        // Counts lines across calls: writing three files twice without LimpaRegistros in between
        // leaves 6.
        ++RegistroN9.TOT_REG;
    }
}

void TPAF_N::WriteRegistroN9()
{
    Add(Literal("N9") + Z(RegistroN1.CNPJ, 14) + T(PafMaiusculas(RegistroN1.IE), 14)
            + QString::number(RegistroN9.TOT_REG).rightJustified(6, QLatin1Char('0')),
        true);
}

void TPAF_N::LerDadosArquivo(const QString &APathArquivo)
{
    if (!QFileInfo::exists(APathArquivo))
        throw EPdvPAF_N(QStringLiteral("Arquivo \"%1\" informado não existe.").arg(APathArquivo));
    QFile f(APathArquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw EPdvPAF_N(QStringLiteral("Erro ao ler o arquivo %1: %2").arg(APathArquivo, f.errorString()));
    // Latin-1 maps each byte to one character, so the column positions hold even when a name has
    // accents.
    const QStringList linhas = QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'));
    // Cleared only once the file has been read, so a failed open leaves the old list intact.
    // RegistroN1 and RegistroN2 are not reset: they keep their values if the file lacks their
    // line.
    RegistroN3.Clear();
    for (QString l : linhas) {
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
        // Lines with other codes, N9 among them, are passed over, so TOT_REG does not change here.
        const QString codigo = l.left(2);
        if (codigo == QLatin1String("N1")) {
            RegistroN1.CNPJ = trechoN(l, 3, 16);
            RegistroN1.IE = trechoN(l, 17, 30);
            RegistroN1.IM = trechoN(l, 31, 44);
            RegistroN1.RAZAOSOCIAL = trechoN(l, 45, 94);
        } else if (codigo == QLatin1String("N2")) {
            RegistroN2.LAUDO = trechoN(l, 3, 12);
            RegistroN2.NOME = trechoN(l, 13, 62);
            RegistroN2.VERSAO = trechoN(l, 63, 72);
        } else if (codigo == QLatin1String("N3")) {
            TRegistroN3 &n = RegistroN3.New();
            n.NOME_ARQUIVO = trechoN(l, 3, 52);
            n.MD5 = trechoN(l, 53, 84);
        }
    }
}

void TPAF_TITP::LimpaRegistros()
{
    Titulo.clear();
    DataHora = {};
    Mercadorias.Clear();
}

// Both line kinds share this layout, so inputs align under their merchandise. One type letter,
// eight spaces and widths 10+10+14+50+4+3+5+11 make 116 characters, unless a value overflows its
// column.
QString TPAF_TITP::linha(QChar tipo, const TTITP_Base &b)
{
    return QString(tipo) + QLatin1Char(' ') + numeroTITP(b.Quantidade, 10, 3) + QLatin1Char(' ') + direita(b.Codigo, 10)
           + QLatin1Char(' ') + direita(b.Ean, 14) + QLatin1Char(' ') + esquerda(b.Descricao, 50) + QLatin1Char(' ')
           + esquerda(b.Unidade, 4) + QLatin1Char(' ') + esquerda(b.CST, 3) + QLatin1Char(' ')
           + numeroTITP(b.Aliquota, 5, 2) + QLatin1Char(' ') + numeroTITP(b.VlrUnitario, 11, 2);
}

void TPAF_TITP::WriteInsumos(const TTITP_Mercadoria &mercadoria)
{
    for (const TTITP_Insumo &i : mercadoria.Insumos)
        Add(linha(QLatin1Char('I'), i), false);
}

void TPAF_TITP::WriteMercadorias()
{
    if (Mercadorias.Count() == 0)
        return;
    // "Vl.Unitario" has 11 characters and esquerda never cuts, so the width of 9 still gives the
    // 11 positions of the price column.
    Add(QStringLiteral("T ") + esquerda(QStringLiteral("Quantidade"), 10) + QLatin1Char(' ')
            + esquerda(QStringLiteral("Codigo"), 10) + QLatin1Char(' ') + esquerda(QStringLiteral("EAN"), 14)
            + QLatin1Char(' ') + esquerda(QStringLiteral("Descrição Produto"), 50) + QLatin1Char(' ')
            + esquerda(QStringLiteral("Un."), 4) + QLatin1Char(' ') + esquerda(QStringLiteral("CST"), 3)
            + QLatin1Char(' ') + esquerda(QStringLiteral("Aliq."), 5) + QLatin1Char(' ')
            + esquerda(QStringLiteral("Vl.Unitario"), 9),
        false);
    // The empty first entry holds the place of the one-character type column and is filled after
    // the loop. The widths in the loop must stay equal to those in linha.
    QStringList regua{QString()};
    for (int largura : {10, 10, 14, 50, 4, 3, 5, 11})
        regua << QString(largura, QLatin1Char('='));
    regua[0] = QStringLiteral("=");
    Add(regua.join(QLatin1Char(' ')), false);
    for (const TTITP_Mercadoria &m : Mercadorias) {
        Add(linha(QLatin1Char('P'), m), false);
        WriteInsumos(m);
        // Add skips empty texts; the table's blank lines go in directly.
        Conteudo << QString();
    }
    // Comes on top of the blank line of the last block, so the table ends with two.
    Conteudo << QString();
}

QString TPAF_TITP::LinhaTracos()
{
    return QString(116, QLatin1Char('-'));
}

QString TPAF_TITP::LinhaRodape() const
{
    // The zero date is the calendar's day 0.
    const QDateTime momento = DataHora.isValid() ? DataHora : QDateTime(QDate(1899, 12, 30), QTime(0, 0));
    // The parts add up to 19 + 19 + 1 + 52 + 25 = 116, the width of LinhaTracos. The count covers
    // merchandise only, not inputs.
    return QStringLiteral("Arquivo gerado em: ") + momento.toString(QStringLiteral("dd/MM/yyyy 'as' hh:mm"))
           + QLatin1Char(' ') + direita(QString::number(Mercadorias.Count()), 52)
           + QStringLiteral(" mercadoria(s) listada(s)");
}
