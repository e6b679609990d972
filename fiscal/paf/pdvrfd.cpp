/*
 * Keeps a daily log of a fiscal printer and turns it into one signed RFD text file per movement
 * day. TPdvRFDCupom holds the open coupon and saves it to cupom.ini as the sale goes on;
 * Descarrega then turns it into hashed lines in the e14, e15 and e21 work files, while Documento
 * feeds e16. ReducaoZ, or a change of day, leads to GerarArquivoRFD, which merges registration
 * data, Z totals and work files, signs the result and deletes the work files. Ativar has to
 * succeed first, since it sets the folders and movement day the other methods use.
 */
#include <fiscal/paf/pdvrfd.h>
#include <platform/relogio.h>

#include <fiscal/paf/dm_md5paf.h>

#include <core/crc16.h>
#include <core/inifile.h>
#include <platform/pdverror.h>

#include <platform/roots.h>

#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QLocale>
#include <QtCore/QPair>
#include <QtCore/QSaveFile>

#include <algorithm>
#include <cmath>

namespace {

// Keeps ASCII digits only, so "12.345/6" becomes "123456"; text without digits gives an empty
// string.
QString soDigitosRfd(const QString &v)
{
    QString r;
    for (QChar c : v)
        if (c >= u'0' && c <= u'9')
            r += c;
    return r.trimmed();
}

// Zero-padded number column: 42 in width 6 gives "000042". Negative values become zero, so the -1
// that marks an unset field prints as zeros.
QString numRfd(qint64 v, int largura)
{
    return QString::number(v < 0 ? 0 : v).rightJustified(largura, QLatin1Char('0'), true);
}

QString txtRfd(const QString &v, int largura)
{
    return v.leftJustified(largura, QLatin1Char(' '), true);
}

// Whole cents, ties to even.
qint64 centavosRfd(double v)
{
    // Multiplying first and rounding to an integer gives the cents that the file columns hold
    // without a separator: 12.34 becomes 1234, and 0.125 becomes 12 under the default rounding
    // mode.
    return qint64(std::nearbyint(v * 100));
}

QString valorRfd(double v, int largura)
{
    return numRfd(centavosRfd(v), largura);
}

// Decimal numbers as the station writes them: shortest form, decimal comma.
QString decimalRfd(double v)
{
    return QString::number(v, 'f', QLocale::FloatingPointShortest).replace(QLatin1Char('.'), QLatin1Char(','));
}

// Accepts comma or point: "12,5" and "12.5" both give 12.5. Empty or unreadable text gives 0,
// which is also what an absent INI key yields through its empty default.
double leDecimalRfd(const QString &v)
{
    QString t = v.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return t.toDouble();
}

// Trims and upper-cases before comparing, so " s" is accepted as S. Any other text, an empty one
// included, raises EPdvRFD with campo and par in the message.
QChar letraRfd(const QString &v, QChar a, QChar b, const char *campo, const char *par)
{
    const QString u = v.trimmed().toUpper();
    if (u.size() == 1 && (u.at(0) == a || u.at(0) == b))
        return u.at(0);
    throw EPdvRFD(QStringLiteral("Valores válidos para %1, %2").arg(QLatin1String(campo), QString::fromUtf8(par)));
}

// One character for a day, month or two-digit year: 0 to 9, A to Y for 10 to 34, Z beyond.
QChar caractereRfd(int n)
{
    // Day 5 gives 5, month 12 gives C and year 24 gives O.
    if (n < 10)
        return QChar(u'0' + n);
    if (n < 35)
        return QChar(u'A' + (n - 10));
    return u'Z';
}

QString momentoRfd(const QDateTime &d)
{
    return d.isValid() ? d.toString(QStringLiteral("yyyyMMddhhmmss")) : QString();
}

QDateTime leMomentoRfd(const QString &v)
{
    const QString t = v.trimmed();
    // The length test turns away short text early. The "YYYYMMDDhhnnss" placeholder that GravarINI
    // writes for an unset moment has 14 characters but no digits, so parsing it returns an invalid
    // moment, which again means unset.
    if (t.size() != 14)
        return {};
    return QDateTime::fromString(t, QStringLiteral("yyyyMMddhhmmss"));
}

void gravaTextoRfd(const QString &arquivo, const QByteArray &bytes)
{
    // QSaveFile writes to a temporary file and replaces the target on commit, so an interrupted or
    // failed write leaves the previous content in place.
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw EPdvRFD(QStringLiteral("Erro ao gravar o arquivo %1: %2").arg(arquivo, f.errorString()));
}

QByteArray linhasRfd(const QStringList &linhas)
{
    QByteArray r;
    for (const QString &l : linhas)
        r += l.toLatin1() + "\r\n";
    return r;
}

// A file that cannot be opened and an empty one both give an empty list. The split leaves an empty
// piece after the last line break, which is dropped so that last() is the last written line.
QStringList leLinhasRfd(const QString &arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList r = QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'));
    for (QString &l : r)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    if (!r.isEmpty() && r.last().isEmpty())
        r.removeLast();
    return r;
}

// These four logs hold the lines since the last generated file. GerarArquivoRFD walks them in this
// order and takes the register code out of each name.
const QStringList &arquivosTrabalhoRfd()
{
    static const QStringList a{QStringLiteral("e14.txt"), QStringLiteral("e15.txt"), QStringLiteral("e16.txt"),
                               QStringLiteral("e21.txt")};
    return a;
}

// The default table of printer brands and models.
QStringList conteudoRFDIDPadrao()
{
    // A brand that has no row in modelos gets no model key, and a lookup then returns the brand
    // name alone, without the "|" that VerificaParametros asks for.
    static const char *const marcas[][2] = {{"AO", "AOKI"},
                                            {"AS", "ASTICK"},
                                            {"BE", "BEMATECH"},
                                            {"BT", "BETHA"},
                                            {"CH", "CHRONOS"},
                                            {"CO", "CORISCO"},
                                            {"DR", "DARUMA AUTOMACAO"},
                                            {"DT", "DATAREGIS"},
                                            {"DA", "DIGIARTE"},
                                            {"DS", "DIGISAT"},
                                            {"DI", "DISMAC"},
                                            {"EA", "EAGLE"},
                                            {"EL", "ELGIN"},
                                            {"EP", "EPSON"},
                                            {"GE", "GENERAL"},
                                            {"IB", "IBM"},
                                            {"IC", "ICASH"},
                                            {"IO", "IONICS"},
                                            {"IP", "ITAUTEC"},
                                            {"ME", "MECAF"},
                                            {"NC", "NCR"},
                                            {"PE", "PERTO"},
                                            {"PR", "PROCOMP"},
                                            {"QL", "QUALID"},
                                            {"QT", "QUATRO"},
                                            {"RB", "ROBOMARKET"},
                                            {"RR", "ROR"},
                                            {"SC", "SCHALTER"},
                                            {"SD", "SID"},
                                            {"SG", "SIGTRON"},
                                            {"SI", "SONDA"},
                                            {"SW", "SWEDA"},
                                            {"TP", "TERMOPRINTER"},
                                            {"TR", "TRENDS"},
                                            {"UG", "UNIGRAPH"},
                                            {"UN", "UNISYS"},
                                            {"UR", "URANO"},
                                            {"YA", "YANCO"},
                                            {"ZT", "ZANTHUS"},
                                            {"ZP", "ZPM"}};
    // Brand and how many models, in the table's order (after 9 the letters follow).
    static const QList<QPair<const char *, int>> modelos{
        {"AO", 1}, {"AS", 2}, {"BE", 19}, {"BT", 1},  {"CH", 3},  {"CO", 2},  {"DR", 5}, {"DT", 8},
        {"DA", 2}, {"DS", 1}, {"DI", 1},  {"EA", 6},  {"EL", 13}, {"EP", 5},  {"GE", 1}, {"IB", 6},
        {"IC", 1}, {"IO", 1}, {"IP", 12}, {"ME", 3},  {"NC", 6},  {"PR", 4},  {"QL", 1}, {"QT", 3},
        {"RB", 1}, {"RR", 1}, {"SC", 6},  {"SD", 3},  {"SG", 17}, {"SW", 15}, {"TR", 1}, {"UG", 2},
        {"UN", 6}, {"UR", 7}, {"YA", 2},  {"ZT", 13}, {"ZP", 2}};
    // Names listed here replace the generated one, which joins the brand name, " MODELO " and the
    // key's last character.
    static const QHash<QString, QString> nomes{{"AO1", "AOKI 1E"},
                                               {"BE1", "ECF-IF MP-20 FI"},
                                               {"BED", "MP-2000 TH FI"},
                                               {"DR2", "ECF-IF FS2000"},
                                               {"EP4", "TM-T88 FB"},
                                               {"SW1", "IF S-7000 III"},
                                               {"ZT1", "1e"},
                                               {"ZP2", "ZPM/2EFC"}};
    QHash<QString, QString> marcaDe;
    QStringList l{QStringLiteral("[Marcas]")};
    for (const auto &m : marcas) {
        l << QLatin1String(m[0]) + QLatin1Char('=') + QLatin1String(m[1]);
        marcaDe.insert(QLatin1String(m[0]), QLatin1String(m[1]));
    }
    l << QString() << QStringLiteral("[Modelos]");
    for (const auto &[marca, quantos] : modelos)
        for (int i = 1; i <= quantos; ++i) {
            // Keys count 1 to 9 and then A onward, so the thirteenth model of BE gets D and finds
            // the name stored under BED.
            const QChar c = i < 10 ? QChar(u'0' + i) : QChar(u'A' + (i - 10));
            const QString chave = QLatin1String(marca) + c;
            l << chave + QLatin1Char('=')
                     + nomes.value(chave, marcaDe.value(QLatin1String(marca)) + QStringLiteral(" MODELO ") + c);
        }
    return l;
}

} // namespace

void TPdvRFDItemCupom::SetCancelado(const QString &v)
{
    m_cancelado = letraRfd(v, u'S', u'N', "TPdvRFDItemCupom.Cancelado", "\"S\" ou \"N\"");
}

void TPdvRFDCupom::SetTipoDesconto(const QString &v)
{
    m_tipoDesconto = letraRfd(v, u'V', u'P', "TPdvRFDE14.TipoDesconto", "\"V\" ou \"P\"");
}

void TPdvRFDCupom::SetTipoAcrescimo(const QString &v)
{
    m_tipoAcrescimo = letraRfd(v, u'V', u'P', "TPdvRFDE14.TipoAcrescimo", "\"V\" ou \"P\"");
}

void TPdvRFDCupom::SetOrdemDA(const QString &v)
{
    m_ordemDA = letraRfd(v, u'D', u'A', "TPdvRFDE14.OrdemDA", "\"D\" ou \"A\"");
}

void TPdvRFDCupom::SetCancelado(const QString &v)
{
    m_cancelado = letraRfd(v, u'S', u'N', "TPdvRFDE14.Cancelado", "\"S\" ou \"N\"");
}

void TPdvRFDCupom::SetDoctoConsumidor(const QString &v)
{
    m_docto = soDigitosRfd(v);
}

void TPdvRFDCupom::Zerar()
{
    CCF = COO = 0;
    SubTotal = Desconto = Acrescimo = TotalLiquido = 0;
    DataEmissao = {};
    m_tipoDesconto = m_tipoAcrescimo = u'V';
    m_ordemDA = u'D';
    m_cancelado = u'N';
    NomeConsumidor.clear();
    m_docto.clear();
    Itens.clear();
    Pagamentos.clear();
}

// Switches the coupon to another file and takes up whatever sale it holds, which is how an
// unfinished coupon survives a restart. An empty name detaches the object without deleting the old
// file.
void TPdvRFDCupom::SetNomeArq(const QString &arquivo)
{
    m_nomeArq = arquivo;
    Zerar();
    if (!arquivo.isEmpty() && QFileInfo::exists(arquivo))
        LerArquivo();
}

void TPdvRFDCupom::LerArquivo()
{
    TMemIniFile ini(m_nomeArq);
    const QString c = QStringLiteral("Cupom");
    const auto ler = [&ini](const QString &secao, const char *chave) {
        return ini.ReadString(secao, QLatin1String(chave), QString());
    };
    // A one-letter key left empty keeps its default.
    const auto letra = [&](const char *chave, const std::function<void(const QString &)> &setter) {
        const QString v = ler(c, chave);
        if (!v.isEmpty())
            setter(v);
    };
    COO = ini.ReadInteger(c, QStringLiteral("COO"), 0);
    CCF = ini.ReadInteger(c, QStringLiteral("CCF"), 0);
    const QDate emissao = QDate::fromString(ler(c, "DataEmissao"), QStringLiteral("yyyyMMdd"));
    // Only the day is stored, so a reloaded coupon starts at midnight of that day; the e14 line
    // uses nothing but the day either. An unreadable date falls back to the current time.
    DataEmissao = emissao.isValid() ? emissao.startOfDay() : Owner->Agora();
    Desconto = leDecimalRfd(ler(c, "Desconto"));
    letra("TipoDesconto", [this](const QString &v) { SetTipoDesconto(v); });
    Acrescimo = leDecimalRfd(ler(c, "Acrescimo"));
    letra("TipoAcrescimo", [this](const QString &v) { SetTipoAcrescimo(v); });
    letra("OdemDA", [this](const QString &v) { SetOrdemDA(v); });
    letra("Cancelado", [this](const QString &v) { SetCancelado(v); });
    SubTotal = leDecimalRfd(ler(c, "SubTotal"));
    TotalLiquido = leDecimalRfd(ler(c, "TotalLiquido"));
    NomeConsumidor = ler(c, "NomeConsumidor");
    SetDoctoConsumidor(ler(c, "DoctoConsumidor"));
    // Sections are numbered from 000 without gaps. ReadString returns the *FIM* default for the
    // first section that is not there, which ends the loop.
    for (int i = 0;; ++i) {
        const QString s = QStringLiteral("Item_Cupom") + QString::number(i).rightJustified(3, u'0');
        const QString descricao = ini.ReadString(s, QStringLiteral("Descricao"), QStringLiteral("*FIM*"));
        if (descricao == QLatin1String("*FIM*"))
            break;
        TPdvRFDItemCupom item;
        item.Descricao = descricao;
        item.Codigo = ler(s, "Codigo");
        item.Qtd = leDecimalRfd(ler(s, "Qtd"));
        item.ValorUnitario = leDecimalRfd(ler(s, "ValorUnit"));
        item.Aliquota = ler(s, "Aliquota");
        item.Unidade = ler(s, "Unidade");
        item.Desconto = leDecimalRfd(ler(s, "Desconto"));
        item.Acrescimo = leDecimalRfd(ler(s, "Acrescimo"));
        if (!ler(s, "Cancelado").isEmpty())
            item.SetCancelado(ler(s, "Cancelado"));
        Itens.append(item);
    }
    for (int i = 0;; ++i) {
        const QString s = QStringLiteral("Pagamento_Cupom") + QString::number(i).rightJustified(2, u'0');
        const QString descricao = ini.ReadString(s, QStringLiteral("Descricao"), QStringLiteral("*FIM*"));
        if (descricao == QLatin1String("*FIM*"))
            break;
        TPdvRFDPagamentoCupom p;
        p.SetDescricao(descricao);
        p.ValorPago = leDecimalRfd(ler(s, "ValorPago"));
        Pagamentos.append(p);
    }
}

void TPdvRFDCupom::GravarArquivo()
{
    QStringList l{QStringLiteral("[Cupom]")};
    const auto par = [&l](const char *chave, const QString &v) { l << QLatin1String(chave) + QLatin1Char('=') + v; };
    par("COO", QString::number(COO));
    par("CCF", QString::number(CCF));
    par("DataEmissao", DataEmissao.isValid() ? DataEmissao.toString(QStringLiteral("yyyyMMdd")) : QString());
    par("Desconto", decimalRfd(Desconto));
    par("TipoDesconto", m_tipoDesconto);
    par("Acrescimo", decimalRfd(Acrescimo));
    par("TipoAcrescimo", m_tipoAcrescimo);
    par("OdemDA", m_ordemDA);
    par("Cancelado", m_cancelado);
    par("SubTotal", decimalRfd(SubTotal));
    par("TotalLiquido", decimalRfd(TotalLiquido));
    par("NomeConsumidor", NomeConsumidor);
    par("DoctoConsumidor", m_docto);
    for (int i = 0; i < Itens.size(); ++i) {
        const TPdvRFDItemCupom &item = Itens.at(i);
        l << QString() << QStringLiteral("[Item_Cupom") + QString::number(i).rightJustified(3, u'0') + QLatin1Char(']');
        par("Codigo", item.Codigo);
        par("Descricao", item.Descricao);
        par("Qtd", decimalRfd(item.Qtd));
        par("ValorUnit", decimalRfd(item.ValorUnitario));
        par("Aliquota", item.Aliquota);
        par("Unidade", item.Unidade);
        par("Desconto", decimalRfd(item.Desconto));
        par("Acrescimo", decimalRfd(item.Acrescimo));
        par("Cancelado", item.Cancelado());
    }
    for (int i = 0; i < Pagamentos.size(); ++i) {
        l << QString()
          << QStringLiteral("[Pagamento_Cupom") + QString::number(i).rightJustified(2, u'0') + QLatin1Char(']');
        par("Descricao", Pagamentos.at(i).Descricao());
        par("ValorPago", decimalRfd(Pagamentos.at(i).ValorPago));
    }
    gravaTextoRfd(m_nomeArq, linhasRfd(l));
}

void TPdvRFDCupom::VendeItem(const TPdvRFDItemCupom &item)
{
    Itens.append(item);
    GravarArquivo();
}

void TPdvRFDCupom::CancelaItemVendido(int NumItem)
{
    // NumItem counts from 1, so item 1 is Itens[0]; numbers outside the list are ignored. The item
    // stays in the list marked S, so later items keep their numbers.
    if (NumItem < 1 || NumItem > Itens.size())
        return;
    Itens[NumItem - 1].SetCancelado(QStringLiteral("S"));
    GravarArquivo();
}

void TPdvRFDCupom::EfetuaPagamento(const QString &Descricao, double Valor)
{
    TPdvRFDPagamentoCupom p;
    p.SetDescricao(Descricao);
    p.ValorPago = Valor;
    Pagamentos.append(p);
    GravarArquivo();
}

// Moves the coupon from cupom.ini to the work files: one e14 line, an e15 line per item, an e21
// line per payment. The file's existence is what says that a coupon is pending, so without it the
// memory is cleared and nothing is logged; callers can run this before any document.
void TPdvRFDCupom::Descarrega()
{
    if (m_nomeArq.isEmpty() || !QFileInfo::exists(m_nomeArq)) {
        Zerar();
        return;
    }
    TPdvECF &ecf = Owner->ecf();
    // The cancel letter follows 76 characters: 6+6+8+14+13+1+13+1+14. CancelaCupom patches it by
    // that position, so a changed width before it must be changed there too.
    Owner->GravaLinhaLog(
        QStringLiteral("e14.txt"),
        numRfd(CCF, 6) + numRfd(COO, 6)
            + (DataEmissao.isValid() ? DataEmissao.toString(QStringLiteral("yyyyMMdd")) : QString(8, u'0'))
            + valorRfd(SubTotal, 14) + valorRfd(Desconto, 13) + m_tipoDesconto + valorRfd(Acrescimo, 13)
            + m_tipoAcrescimo + valorRfd(TotalLiquido, 14) + m_cancelado + QString(13, u'0') + m_ordemDA
            + txtRfd(NomeConsumidor, 40) + m_docto.rightJustified(14, u'0', true));
    if (!Itens.isEmpty()) {
        const bool arredonda = ecf.Arredonda();
        QStringList linhas;
        for (int i = 0; i < Itens.size(); ++i) {
            const TPdvRFDItemCupom &item = Itens.at(i);
            // Decimal places are found per item and written at the end of the line, because
            // quantity and unit price are stored as whole numbers: 1.5 counts as two places and
            // goes in as 150.
            const int dq = TPdvRFD::CasasDecimais(item.Qtd);
            const int du = TPdvRFD::CasasDecimais(item.ValorUnitario);
            // For 3 x 0.333 the gross is 0.999, written as 1.00 for a rounding printer and as 0.99
            // for a truncating one.
            const double bruto = item.Qtd * item.ValorUnitario - item.Desconto + item.Acrescimo;
            // A truncating printer cuts the cents after the ninth decimal has settled the float.
            const double total =
                arredonda ? std::round(bruto * 100) / 100 : std::trunc(std::round(bruto * 1e9) / 1e7) / 100;
            const QString unidade = item.Unidade.trimmed().isEmpty() ? QStringLiteral("UN") : item.Unidade.trimmed();
            QString linha = numRfd(COO, 6) + numRfd(CCF, 6) + numRfd(i + 1, 3) + txtRfd(item.Codigo, 14)
                            + txtRfd(item.Descricao, 100) + numRfd(qint64(std::round(item.Qtd * std::pow(10, dq))), 7)
                            + txtRfd(unidade, 3) + numRfd(qint64(std::round(item.ValorUnitario * std::pow(10, du))), 8)
                            + valorRfd(item.Desconto, 8) + valorRfd(item.Acrescimo, 8) + valorRfd(total, 14)
                            + txtRfd(item.Aliquota, 7) + item.Cancelado() + QString(33, u'0')
                            + (arredonda ? QLatin1Char('A') : QLatin1Char('T')) + QString::number(dq)
                            + QString::number(du);
            const QString hash = Owner->CalcHashLinha(linha);
            linhas << (hash.isEmpty() ? linha : linha + QStringLiteral("|$|") + hash);
        }
        // Same line format as GravaLinhaLog, repeated here because all items go into e15.txt in a
        // single write.
        QFile f(Owner->DirECFLog() + QStringLiteral("/e15.txt"));
        const QByteArray bytes = linhasRfd(linhas);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Append) || f.write(bytes) != bytes.size())
            throw EPdvRFD(QStringLiteral("Erro ao gravar o arquivo %1: %2").arg(f.fileName(), f.errorString()));
    }
    if (!Pagamentos.isEmpty()) {
        const qint64 gnf = ecf.NumGNF().toLongLong();
        for (const TPdvRFDPagamentoCupom &p : std::as_const(Pagamentos))
            Owner->GravaLinhaLog(QStringLiteral("e21.txt"), numRfd(COO, 6) + numRfd(CCF, 6) + numRfd(gnf, 6)
                                                                + txtRfd(p.Descricao(), 15) + valorRfd(p.ValorPago, 13)
                                                                + QLatin1Char('N') + QString(13, u'0'));
    }
    // cupom.ini goes last, after all log writes, so an exception on the way leaves the coupon file
    // on disk.
    Zerar();
    QFile::remove(m_nomeArq);
}

TPdvRFD::TPdvRFD(const TSistema &sistema)
{
    // Signed with the installation's key, as every PAF file.
    ligaChavesEAD(m_ead, sistema);
    Desativar();
}

TPdvRFD::~TPdvRFD()
{
    // The printer keeps a pointer back to this object, which would dangle after destruction.
    if (m_ecf)
        m_ecf->SetRFD(nullptr);
}

void TPdvRFD::ligaEcf(TPdvECF *ecf)
{
    if (ecf == m_ecf)
        return;
    if (m_ecf)
        m_ecf->SetRFD(nullptr);
    // A printer serves one log at a time: the previous owner only forgets its pointer, as the
    // printer's own link is replaced by SetRFD below.
    if (ecf && ecf->RFD() && ecf->RFD() != this)
        ecf->RFD()->EcfDestruido(ecf);
    m_ecf = ecf;
    if (m_ecf)
        m_ecf->SetRFD(this);
}

void TPdvRFD::EcfDestruido(TPdvECF *ecf)
{
    if (ecf == m_ecf)
        m_ecf = nullptr;
}

// Central access to the printer: methods that go through it raise EPdvRFD when none is bound and
// need no null test of their own.
TPdvECF &TPdvRFD::ecf() const
{
    if (!m_ecf)
        throw EPdvRFD(QStringLiteral("PdvRFD não está associado a PdvECF"));
    return *m_ecf;
}

// Time comes from the printer while one is bound, so log times and day changes follow its clock
// and not the station's.
QDateTime TPdvRFD::Agora() const
{
    return m_ecf ? m_ecf->DataHora() : Relogio::agora();
}

void TPdvRFD::SetAtivo(bool v)
{
    if (v)
        Ativar();
    else
        Desativar();
}

// The default is set on first use and then kept, until SetDirRFD stores another path or an empty
// one that brings the default back.
QString TPdvRFD::DirRFD()
{
    if (m_dirRFD.isEmpty())
        m_dirRFD = PlatformRoots::programFolder() + QStringLiteral("RFD");
    return m_dirRFD;
}

void TPdvRFD::SetDirRFD(const QString &dir)
{
    // Ativar derives the other paths from this folder once, so a change while active would split
    // the log over two places.
    if (m_ativo)
        throw EPdvRFD(QStringLiteral("DirRFD não pode ser modificado com o PdvRFD Ativo"));
    QString d = dir.trimmed();
    while (d.endsWith(QLatin1Char('\\')) || d.endsWith(QLatin1Char('/')))
        d.chop(1);
    m_dirRFD = d.isEmpty() ? d : PlatformRoots::mapWindowsPath(d);
}

void TPdvRFD::SetSH_CNPJ(const QString &v)
{
    m_shCnpj = soDigitosRfd(v);
}

void TPdvRFD::SetSH_IE(const QString &v)
{
    m_shIe = soDigitosRfd(v);
}

void TPdvRFD::SetSH_IM(const QString &v)
{
    m_shIm = soDigitosRfd(v);
}

void TPdvRFD::SetSH_COO(const QString &v)
{
    m_shCoo = soDigitosRfd(v);
}

void TPdvRFD::SetCONT_CNPJ(const QString &v)
{
    // This number is also the default hash key in CalcHashLinha, so lines logged before a change
    // were hashed with the old value when GerarArquivoRFD checks them with the new one.
    m_contCnpj = soDigitosRfd(v).left(14);
}

void TPdvRFD::SetCONT_IE(const QString &v)
{
    m_contIe = soDigitosRfd(v).left(14);
}

QString TPdvRFD::ArqINI() const
{
    return m_dirECF.isEmpty() ? QString() : m_dirECF + QStringLiteral("/PdvRFD.ini");
}

QString TPdvRFD::ArqRFDID()
{
    return DirRFD() + QStringLiteral("/rfdid.ini");
}

void TPdvRFD::criaPasta(const QString &pasta) const
{
    if (!QDir().mkpath(pasta))
        throw EPdvRFDDirInvalido(QStringLiteral("Erro ao criar o diretório: ") + pasta);
}

// Back to the unset state: paths, printer data and taxpayer data go, while the software house
// fields, the RFD folder and the bound printer stay. An unfinished cupom.ini remains on disk and
// is loaded when the same printer is activated again.
void TPdvRFD::Desativar()
{
    m_ativo = false;
    m_dirECF.clear();
    m_dirECFLog.clear();
    m_dirECFMes.clear();
    m_diaMov = {};
    m_arqRFD.clear();
    m_arqReducaoZ.clear();
    ECF_CROAtual = 0;
    m_rfdid.clear();
    ECF_NumSerie.clear();
    ECF_DataHoraSwBasico = {};
    m_contRazao.clear();
    m_contCnpj.clear();
    m_contIe.clear();
    m_contEndereco.clear();
    // -1 means not informed, and LerINI uses the same default; VerificaParametros reports it for
    // the user number and the CRO.
    CONT_NumUsuario = -1;
    CONT_GTCadastro = -1;
    CONT_CROCadastro = -1;
    CONT_DataHoraCadastro = {};
    m_atoCotepe = QStringLiteral("PC5207 01.00.00");
    m_cupom.SetNomeArq(QString());
}

// Needs a bound and active printer. It works out the folder from the serial number, takes up a
// stored coupon, loads or creates PdvRFD.ini and closes an earlier day that is still open. A
// failure at any of these steps resets the object and passes the exception on; m_ativo turns true
// only at the end.
void TPdvRFD::Ativar()
{
    if (m_ativo)
        return;
    Desativar();
    try {
        criaPasta(DirRFD());
        CriarArqRFDID(ArqRFDID());
        if (!m_ecf)
            throw EPdvRFD(QStringLiteral("PdvRFD não está associado a PdvECF"));
        if (!m_ecf->Ativo())
            throw EPdvRFD(QStringLiteral("PdvECF associado a PdvRFD não está Ativo"));
        ECF_NumSerie = m_ecf->NumSerie().trimmed();
        // The last 11 characters, as an 8.3 name.
        QString pasta = ECF_NumSerie.right(11);
        // Serial 00ABCDEFGHIJK gives the folder ABCDEFGH.IJK; serials of 8 characters or fewer are
        // used as they are.
        if (pasta.size() > 8)
            pasta.insert(8, QLatin1Char('.'));
        m_dirECF = DirRFD() + QLatin1Char('/') + pasta;
        m_dirECFLog = m_dirECF + QStringLiteral("/log");
        criaPasta(m_dirECF);
        criaPasta(m_dirECFLog);
        m_cupom.SetNomeArq(m_dirECFLog + QStringLiteral("/cupom.ini"));
        QString cnpj, ie;
        if (m_ecf->Modelo() != TPdvECFModelo::ecfSchalter) {
            cnpj = m_ecf->CNPJ();
            ie = m_ecf->IE();
        }
        const int cro = m_ecf->NumCRO().toInt();
        const QString rfdid = m_ecf->RFDID();
        if (QFileInfo::exists(ArqINI())) {
            // An existing INI wins over what the printer reports, apart from the CRO, where the
            // printer's number is used unless it is 0.
            LerINI();
            if (cro != 0)
                ECF_CROAtual = cro;
        } else {
            SetCONT_CNPJ(cnpj);
            SetCONT_IE(ie);
            ECF_CROAtual = cro;
            SetECF_RFDID(rfdid);
            m_atoCotepe = QStringLiteral("PC5207 01.00.00");
            const QDate movimento = m_ecf->DataMovimento();
            // Comes after the serial number and RFDID are known, because the day's file name
            // contains both.
            AtualizaDiaMov(movimento.isValid() ? movimento : Agora().date());
            GravarINI();
        }
        VerificaNovoDia();
    } catch (...) {
        Desativar();
        throw;
    }
    m_ativo = true;
}

// The movement day and the paths built from it change together here. 5 March 2024 gives the month
// folder 202403 and rz240305.ini inside it.
void TPdvRFD::AtualizaDiaMov(const QDate &d)
{
    m_diaMov = d;
    m_arqRFD = NomeArqRFD(d);
    m_dirECFMes = QFileInfo(m_arqRFD).path();
    m_arqReducaoZ = m_dirECFMes + QStringLiteral("/rz") + d.toString(QStringLiteral("yyMMdd")) + QStringLiteral(".ini");
}

QString TPdvRFD::NomeArqRFD(const QDate &DtMov) const
{
    // Three characters of RFDID filled with 1, the last five of the serial filled with 0, then
    // day, month and year as one character each: BE, 123 and 5 March 2024 give BE100123.53O.
    const QString nome = m_rfdid.leftJustified(3, u'1', true) + ECF_NumSerie.right(5).rightJustified(5, u'0')
                         + QLatin1Char('.') + caractereRfd(DtMov.day()) + caractereRfd(DtMov.month())
                         + caractereRfd(DtMov.year() % 100);
    return m_dirECF + QLatin1Char('/') + DtMov.toString(QStringLiteral("yyyyMM")) + QLatin1Char('/') + nome;
}

// Closes the recorded day when the printer has moved to another one. Generation must come before
// AtualizaDiaMov, because GerarArquivoRFD takes day and target path from the members. If the day's
// file is already there, as after ReducaoZ, only the day moves on.
void TPdvRFD::VerificaNovoDia()
{
    QDate d = m_diaMov;
    try {
        const QDate movimento = ecf().DataMovimento();
        if (movimento.isValid())
            d = movimento;
    } catch (const std::exception &) {
        // The printer's day stays the recorded one.
    }
    if (d != m_diaMov) {
        if (!QFileInfo::exists(m_arqRFD)) {
            if (!QFileInfo::exists(m_arqReducaoZ))
                CriaArqReducaoZ();
            GerarArquivoRFD();
        }
        AtualizaDiaMov(d);
        GravarINI();
    }
    criaPasta(m_dirECFMes);
}

// Fetches the last Z from the printer for a day that has no Z file yet. It may end without one:
// when the printer cannot answer, has no data, or its data belongs to another day. GerarArquivoRFD
// then goes on without E12 and E13.
void TPdvRFD::CriaArqReducaoZ()
{
    QString dados;
    try {
        dados = ecf().DadosUltimaReducaoZIni();
    } catch (const std::exception &e) {
        qWarning().noquote() << "RFD: dados da última redução Z não lidos:" << errorText(e);
        return;
    }
    if (dados.isEmpty())
        return;
    TMemIniFile ini(QString{});
    ini.SetStrings(dados.split(QStringLiteral("\r\n")));
    // The comparison is between texts with a two-digit year: a recorded day of 5 March 2024 has to
    // appear as 05/03/24.
    if (ini.ReadString(QStringLiteral("ECF"), QStringLiteral("DataMovimento"), QString())
        != m_diaMov.toString(QStringLiteral("dd/MM/yy")))
        return;
    ini.WriteString(QStringLiteral("ECF"), QStringLiteral("DataHoraEmissao"), momentoRfd(Agora()));
    criaPasta(m_dirECFMes);
    gravaTextoRfd(m_arqReducaoZ, linhasRfd(ini.GetStrings()));
}

void TPdvRFD::LerINI()
{
    const QString arquivo = ArqINI();
    if (arquivo.isEmpty() || !QFileInfo::exists(arquivo))
        throw EPdvRFD(QStringLiteral("Arquivo: ") + arquivo + QStringLiteral(" não encontrado."));
    TMemIniFile ini(arquivo);
    const QString e = QStringLiteral("ECF");
    const QString c = QStringLiteral("CONTRIBUINTE");
    QDate dia = QDate::fromString(ini.ReadString(e, QStringLiteral("DiaMov"), QString()), QStringLiteral("yyyyMMdd"));
    if (!dia.isValid())
        dia = QFileInfo(arquivo).lastModified().date();
    ECF_CROAtual = ini.ReadInteger(e, QStringLiteral("CROAtual"), 0);
    SetECF_RFDID(ini.ReadString(e, QStringLiteral("RFDID"), QString()));
    SetAtoCotepe(ini.ReadString(e, QStringLiteral("VersaoAtoCotepe"), QStringLiteral("PC5207 01.00.00")));
    ECF_DataHoraSwBasico = leMomentoRfd(ini.ReadString(e, QStringLiteral("DataHoraSwBasico"), QString()));
    SetCONT_RazaoSocial(ini.ReadString(c, QStringLiteral("Nome"), QString()));
    SetCONT_CNPJ(ini.ReadString(c, QStringLiteral("CNPJ"), QString()));
    SetCONT_IE(ini.ReadString(c, QStringLiteral("IE"), QString()));
    SetCONT_Endereco(ini.ReadString(c, QStringLiteral("Endereco"), QString()));
    CONT_NumUsuario = ini.ReadInteger(c, QStringLiteral("NumUsuario"), -1);
    CONT_DataHoraCadastro = leMomentoRfd(ini.ReadString(c, QStringLiteral("DataHoraCadastro"), QString()));
    CONT_CROCadastro = ini.ReadInteger(c, QStringLiteral("CROCadastro"), -1);
    CONT_GTCadastro = ini.ReadFloat(c, QStringLiteral("GTCadastro"), -1);
    AtualizaDiaMov(dia);
}

void TPdvRFD::GravarINI()
{
    const auto momento = [](const QDateTime &d) {
        return d.isValid() ? momentoRfd(d) : QStringLiteral("YYYYMMDDhhnnss");
    };
    // The whole file is written from the members, so keys that are not listed here do not survive.
    const QStringList l{QStringLiteral("[ECF]"),
                        QStringLiteral("DiaMov=") + m_diaMov.toString(QStringLiteral("yyyyMMdd")),
                        QStringLiteral("CROAtual=%1").arg(ECF_CROAtual),
                        QStringLiteral("RFDID=") + m_rfdid + QLatin1Char(' '),
                        QStringLiteral("VersaoAtoCotepe=") + m_atoCotepe,
                        QStringLiteral("DataHoraSwBasico=") + momento(ECF_DataHoraSwBasico),
                        QString(),
                        QStringLiteral("[CONTRIBUINTE]"),
                        QStringLiteral("Nome=") + m_contRazao + QLatin1Char(' '),
                        QStringLiteral("CNPJ=") + m_contCnpj + QLatin1Char(' '),
                        QStringLiteral("IE=") + m_contIe + QLatin1Char(' '),
                        QStringLiteral("Endereco=") + m_contEndereco + QLatin1Char(' '),
                        QStringLiteral("NumUsuario=%1").arg(CONT_NumUsuario),
                        QStringLiteral("DataHoraCadastro=") + momento(CONT_DataHoraCadastro),
                        QStringLiteral("CROCadastro=%1").arg(CONT_CROCadastro),
                        QStringLiteral("GTCadastro=") + decimalRfd(CONT_GTCadastro)};
    gravaTextoRfd(ArqINI(), linhasRfd(l));
}

void TPdvRFD::CriarArqRFDID(const QString &NomeArq)
{
    // An existing table is left as it is, so models added by hand are kept.
    if (NomeArq.isEmpty() || QFileInfo::exists(NomeArq))
        return;
    criaPasta(QFileInfo(NomeArq).path());
    gravaTextoRfd(NomeArq, linhasRfd(conteudoRFDIDPadrao()));
}

// Looks up the brand by the first two characters and the model by the first three, and joins them
// as "brand | model". Without a model the text has no "|", which VerificaParametros and
// GerarArquivoRFD both use to tell the cases apart. Under two characters the result is empty.
QString TPdvRFD::AchaRFDID(const QString &RFDID)
{
    const QString id = RFDID.trimmed().toUpper();
    const QString arquivo = ArqRFDID();
    if (arquivo.isEmpty() || id.size() < 2)
        return {};
    CriarArqRFDID(arquivo);
    TMemIniFile ini(arquivo);
    QString r = ini.ReadString(QStringLiteral("Marcas"), id.left(2), QString());
    if (id.size() >= 3) {
        const QString modelo = ini.ReadString(QStringLiteral("Modelos"), id.left(3), QString());
        if (!modelo.isEmpty())
            r += QStringLiteral(" | ") + modelo;
    }
    return r;
}

// Raises at once for state problems and incomplete software house data, but collects the gaps in
// RFDID, CRO, taxpayer and user data into one message, so that the INI can be completed in one go.
void TPdvRFD::VerificaParametros()
{
    if (!m_ativo)
        throw EPdvRFD(QStringLiteral("PdvRFD não está Ativo"));
    if (!m_ecf)
        throw EPdvRFD(QStringLiteral("PdvRFD não está associado a PdvECF"));
    if (!m_ecf->Ativo())
        throw EPdvRFD(QStringLiteral("PdvECF não está Ativo"));
    if (m_ignoraEcfMfd && m_ecf->MFD())
        throw EPdvRFD(QStringLiteral("ECFs com MFD devem gerar arquivo conforme CAT 17/04"));
    if (m_shCnpj.isEmpty() || m_shNome.isEmpty() || m_shRazao.isEmpty() || m_shVersao.isEmpty())
        throw EPdvRFDSH_Invalido(QStringLiteral("Dados da Software House incompletos. \r\n\r\nFavor informar ao PdvRFD "
                                                "os campos: \r\nSH_RazaoSocial, SH_CNPJ, \r\nSH_NomeAplicativo, "
                                                "SH_VersaoAplicativo"));
    const QString fim = QStringLiteral("\r\n");
    QString rel;
    const QString achado = AchaRFDID(m_rfdid);
    if (achado.isEmpty() || !achado.contains(QLatin1Char('|'))) {
        rel += QStringLiteral("RFDID (") + m_rfdid
               + (achado.isEmpty() ? QStringLiteral(") não encontrado.") : QStringLiteral(") não especifica o modelo."))
               + fim + QStringLiteral("Consulte o arquivo:") + fim + ArqRFDID() + fim;
    }
    if (ECF_CROAtual == 0)
        rel += QStringLiteral("CRO Atual do ECF, não definido ") + fim;
    if (!rel.isEmpty())
        rel += fim;
    QString contribuinte;
    if (m_contRazao.isEmpty())
        contribuinte += QStringLiteral("Razão Social, ");
    if (m_contCnpj.isEmpty())
        contribuinte += QStringLiteral("CNPJ, ");
    if (m_contEndereco.isEmpty())
        contribuinte += QStringLiteral("Endereço, ");
    if (!contribuinte.isEmpty())
        rel += contribuinte + fim + QStringLiteral("do Contribuinte, não definido(s).") + fim
               + QStringLiteral("(Obtenha esses dados no Cabeçalho da Leitura X)") + fim + fim;
    QString usuario;
    if (CONT_NumUsuario <= 0)
        usuario += QStringLiteral("Numero de Usuário, ") + fim;
    if (!CONT_DataHoraCadastro.isValid())
        usuario += QStringLiteral("Data/Hora do Cadastro, ") + fim;
    if (CONT_CROCadastro < 0)
        usuario += QStringLiteral("CRO no momento do Cadastro, ") + fim;
    if (!usuario.isEmpty())
        rel += usuario + QStringLiteral("do Usuário atual do ECF, não definido(s).") + fim
               + QStringLiteral("(Obtenha esses dados a partir de uma Leitura da Memória Fiscal)") + fim;
    if (!rel.trimmed().isEmpty())
        throw EPdvRFDINIIncompleto(QStringLiteral("Arquivo \"PdvRFD.ini\" não configurado corretamente\r\n") + ArqINI()
                                   + fim + fim + rel);
}

// An OnCalcHashLog handler replaces the calculation, and an empty result from it makes the writers
// leave out separator and hash. Otherwise the key is the one from OnGetKeyHashLog or, when that is
// empty, the taxpayer's CNPJ.
QString TPdvRFD::CalcHashLinha(const QString &Linha) const
{
    if (OnCalcHashLog) {
        QString hash;
        OnCalcHashLog(Linha, hash);
        return hash;
    }
    QString chave;
    if (OnGetKeyHashLog)
        OnGetKeyHashLog(chave);
    if (chave.isEmpty())
        chave = m_contCnpj;
    // The CRC of line plus key, in decimal and padded to 8: the largest 16-bit value gives
    // 00065535. Hashing the Latin-1 bytes matches the encoding on disk.
    return QString::number(Crc16Arc((Linha + chave).toLatin1())).rightJustified(8, u'0');
}

bool TPdvRFD::VerificaHashLinha(const QString &Linha) const
{
    const qsizetype pos = Linha.indexOf(QStringLiteral("|$|"));
    // A line without the separator has no hash to compare and passes as it is.
    if (pos < 0)
        return true;
    return Linha.mid(pos + 3).trimmed() == CalcHashLinha(Linha.left(pos)).trimmed();
}

int TPdvRFD::CasasDecimais(double valor)
{
    const QString texto = QString::number(valor, 'f', QLocale::FloatingPointShortest);
    const qsizetype ponto = texto.indexOf(QLatin1Char('.'));
    // At least two and at most three places: 2 and 1.5 give 2, 0.333 gives 3, 1.2345 gives 3.
    const int casas = ponto < 0 ? 0 : int(texto.size() - ponto - 1);
    return std::clamp(casas, 2, 3);
}

// Appends one line with its hash to a work file; the folder comes from Ativar. A short or failed
// write raises EPdvRFD.
void TPdvRFD::GravaLinhaLog(const QString &arquivo, const QString &linha)
{
    const QString hash = CalcHashLinha(linha);
    const QByteArray bytes = (hash.isEmpty() ? linha : linha + QStringLiteral("|$|") + hash).toLatin1() + "\r\n";
    QFile f(m_dirECFLog + QLatin1Char('/') + arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append) || f.write(bytes) != bytes.size())
        throw EPdvRFD(QStringLiteral("Erro ao gravar o arquivo %1: %2").arg(f.fileName(), f.errorString()));
}

void TPdvRFD::AbreCupom()
{
    // The previous coupon goes to the logs first: its lines belong to the day that VerificaNovoDia
    // may close next, and the fields are reused below.
    m_cupom.Descarrega();
    // The clock only triggers the check. After midnight with the same movement still open,
    // VerificaNovoDia finds the same day and generates nothing.
    if (Agora().date() > m_diaMov)
        VerificaNovoDia();
    TPdvECF &e = ecf();
    m_cupom.CCF = e.NumCCF().toInt();
    m_cupom.COO = e.NumCupom().toInt();
    m_cupom.DataEmissao = Agora();
    const TPdvECFConsumidor consumidor = e.Consumidor();
    m_cupom.NomeConsumidor = consumidor.Nome;
    m_cupom.SetDoctoConsumidor(consumidor.Documento);
    m_cupom.GravarArquivo();
}

void TPdvRFD::VendeItem(const QString &Codigo, const QString &Descricao, double Qtd, double ValorUnitario,
                        const QString &Unidade, double ValorDescAcres, const QString &Aliquota)
{
    TPdvRFDItemCupom item;
    item.Codigo = Codigo;
    item.Descricao = Descricao;
    item.Qtd = Qtd;
    item.ValorUnitario = ValorUnitario;
    item.Unidade = Unidade;
    item.Aliquota = Aliquota;
    // One signed value carries both: -1.50 becomes a discount of 1.50, 2.00 a surcharge of 2.00,
    // and 0 leaves both at zero.
    if (ValorDescAcres < 0)
        item.Desconto = -ValorDescAcres;
    else
        item.Acrescimo = ValorDescAcres;
    m_cupom.VendeItem(item);
}

void TPdvRFD::CancelaItemVendido(int NumItem)
{
    m_cupom.CancelaItemVendido(NumItem);
}

void TPdvRFD::SubTotalizaCupom(double DescontoAcrescimo)
{
    if (DescontoAcrescimo <= 0)
        m_cupom.Desconto = -DescontoAcrescimo;
    else
        m_cupom.Acrescimo = DescontoAcrescimo;
    // The printer's subtotal is taken as the net total, and the gross is worked back from it: net
    // 95.00 with -5.00 gives 100.00, net 105.00 with 5.00 also gives 100.00.
    m_cupom.TotalLiquido = ecf().Subtotal();
    m_cupom.SubTotal = std::round((m_cupom.TotalLiquido - DescontoAcrescimo) * 100) / 100;
    m_cupom.GravarArquivo();
}

void TPdvRFD::EfetuaPagamento(const QString &DescricaoFormaPagto, double Valor)
{
    // With a coupon pending, the payment waits in cupom.ini until Descarrega. Without one it goes
    // to e21 at once, with the printer's current counters and the same columns as the lines of
    // Descarrega.
    if (QFileInfo::exists(m_cupom.NomeArq())) {
        m_cupom.EfetuaPagamento(DescricaoFormaPagto, Valor);
        return;
    }
    TPdvECF &e = ecf();
    GravaLinhaLog(QStringLiteral("e21.txt"), numRfd(e.NumCupom().toLongLong(), 6) + numRfd(e.NumCCF().toLongLong(), 6)
                                                 + numRfd(e.NumGNF().toLongLong(), 6)
                                                 + txtRfd(DescricaoFormaPagto.left(15), 15) + valorRfd(Valor, 13)
                                                 + QLatin1Char('N') + QString(13, u'0'));
}

void TPdvRFD::FechaCupom()
{
    const TPdvECFConsumidor consumidor = ecf().Consumidor();
    if (consumidor.Atribuido) {
        m_cupom.NomeConsumidor = consumidor.Nome;
        m_cupom.SetDoctoConsumidor(consumidor.Documento);
    }
    // The coupon is saved but not logged yet, so CancelaCupom can still mark it; the next coupon
    // or document discharges it.
    m_cupom.GravarArquivo();
}

// A coupon still in cupom.ini is marked S, saved and logged. Otherwise the coupon is taken to be
// the last e14 line, which is changed in place.
void TPdvRFD::CancelaCupom(int COO)
{
    if (COO == m_cupom.COO && QFileInfo::exists(m_cupom.NomeArq())) {
        m_cupom.SetCancelado(QStringLiteral("S"));
        m_cupom.GravarArquivo();
        m_cupom.Descarrega();
        return;
    }
    const QString arquivo = m_dirECFLog + QStringLiteral("/e14.txt");
    QStringList linhas = leLinhasRfd(arquivo);
    if (linhas.isEmpty())
        return;
    QString ultima = linhas.last();
    // The old hash covers the line with its former letter, so it is cut off and calculated again;
    // otherwise the line would be marked in the RFD file.
    const qsizetype pos = ultima.indexOf(QStringLiteral("|$|"));
    if (pos >= 0)
        ultima.truncate(pos);
    // Index 76 is the cancel letter of the e14 layout written in Descarrega; a shorter line keeps
    // its content.
    if (ultima.size() >= 77)
        ultima[76] = u'S';
    const QString hash = CalcHashLinha(ultima);
    linhas.last() = hash.isEmpty() ? ultima : ultima + QStringLiteral("|$|") + hash;
    gravaTextoRfd(arquivo, linhasRfd(linhas));
}

void TPdvRFD::Documento(const QString &Denominacao)
{
    m_cupom.Descarrega();
    if (Agora().date() > m_diaMov)
        VerificaNovoDia();
    TPdvECF &e = ecf();
    // GRG, CDC and CRZ are filled only for RG, CC and RZ in turn; other documents get zeros there,
    // so the line keeps its 44 characters before the hash.
    const QString d = Denominacao.toUpper();
    GravaLinhaLog(QStringLiteral("e16.txt"),
                  numRfd(e.NumCupom().toLongLong(), 6) + numRfd(e.NumGNF().toLongLong(), 6)
                      + (d == QLatin1String("RG") ? numRfd(e.NumGRG().toLongLong(), 6) : QStringLiteral("000000"))
                      + (d == QLatin1String("CC") ? numRfd(e.NumCDC().toLongLong(), 4) : QStringLiteral("0000"))
                      + (d == QLatin1String("RZ") ? numRfd(e.NumCRZ().toLongLong(), 6) : QStringLiteral("000000"))
                      + txtRfd(d, 2) + momentoRfd(Agora()));
}

// Records the Z of the current day and generates its RFD file. The pending coupon and the RZ
// document line are logged first, so that they are part of that file.
void TPdvRFD::ReducaoZ(const QString &DadosReducaoZ)
{
    m_cupom.Descarrega();
    Documento(QStringLiteral("RZ"));
    criaPasta(m_dirECFMes);
    QStringList linhas = DadosReducaoZ.split(QStringLiteral("\r\n"));
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    TMemIniFile ini(QString{});
    ini.SetStrings(linhas);
    TPdvECF &e = ecf();
    const auto avanca = [&ini](const char *chave, const QString &doEcf) {
        // A counter in the data is written one higher, 41 becomes 42; an absent or zero one takes
        // the printer's current number.
        const int v = ini.ReadInteger(QStringLiteral("ECF"), QLatin1String(chave), 0);
        ini.WriteString(QStringLiteral("ECF"), QLatin1String(chave),
                        v == 0 ? QString::number(doEcf.toInt()) : QString::number(v + 1));
    };
    avanca("NumCRZ", e.NumCRZ());
    avanca("NumCOO", e.NumCupom());
    ini.WriteString(QStringLiteral("ECF"), QStringLiteral("DataHoraEmissao"), momentoRfd(Agora()));
    gravaTextoRfd(m_arqReducaoZ, linhasRfd(ini.GetStrings()));
    GerarArquivoRFD();
}

// Writes the day's file in this order: E00 to E02 with registration data, E12 and E13 if there is
// a Z file, then the work files. It uses m_diaMov and m_arqRFD as they stand, so it has to run
// before the day changes.
void TPdvRFD::GerarArquivoRFD()
{
    m_cupom.Descarrega();
    bool algum = QFileInfo::exists(m_cupom.NomeArq()) || QFileInfo::exists(m_arqReducaoZ);
    for (const QString &a : arquivosTrabalhoRfd())
        algum = algum || QFileInfo::exists(m_dirECFLog + QLatin1Char('/') + a);
    if (!algum)
        return;
    TPdvECF &e = ecf();

    const QString serie = txtRfd(ECF_NumSerie, 20);
    // A letter at the end of the serial number also fills the one-character column behind it; any
    // other ending leaves that column blank.
    const QChar ultimo = ECF_NumSerie.isEmpty() ? QChar(u' ') : ECF_NumSerie.back();
    const QChar mf = ultimo.isLetter() ? ultimo : QChar(u' ');
    const QString achado = AchaRFDID(m_rfdid);
    // Undoes the join of AchaRFDID; without a "|" the whole text is the brand and the model stays
    // blank.
    const qsizetype barra = achado.indexOf(QLatin1Char('|'));
    const QString marca = txtRfd((barra < 0 ? achado : achado.left(barra)).trimmed(), 20);
    const QString modelo = txtRfd(barra < 0 ? QString() : achado.mid(barra + 1).trimmed(), 20);
    const QString usuario = numRfd(CONT_NumUsuario, 2);
    const QString prefixo = serie + mf + modelo + usuario;
    QString modeloMarcado = modelo;
    // Replacing the model's blanks by "?" marks a line and keeps the prefix at its 43 characters,
    // 20+1+20+2.
    modeloMarcado.replace(QLatin1Char(' '), QLatin1Char('?'));
    const QString prefixoMarcado = serie + mf + modeloMarcado + usuario;
    const QString dia = m_diaMov.toString(QStringLiteral("yyyyMMdd"));

    const bool temRz = QFileInfo::exists(m_arqReducaoZ);
    TMemIniFile rz(temRz ? m_arqReducaoZ : QString());
    const auto rzTexto = [&rz](const char *secao, const char *chave) {
        return rz.ReadString(QLatin1String(secao), QLatin1String(chave), QString());
    };
    const auto rzCentavos = [&](const char *secao, const char *chave) {
        return centavosRfd(leDecimalRfd(rzTexto(secao, chave)));
    };
    const QString crz = numRfd(rzTexto("ECF", "NumCRZ").toLongLong(), 6);

    QStringList l;
    l << QStringLiteral("E00") + serie + mf + usuario + QStringLiteral("ECF-IF ") + marca + modelo
             + m_shCoo.rightJustified(6, u'0', true) + m_shNumero.rightJustified(2, u'0', true)
             + m_shCnpj.rightJustified(14, u'0', true) + m_shIe.rightJustified(14, u'0', true)
             + m_shIm.rightJustified(14, u'0', true) + txtRfd(m_shRazao, 40) + txtRfd(m_shNome, 40)
             + txtRfd(m_shVersao, 10) + txtRfd(m_shLinha1, 42) + txtRfd(m_shLinha2, 42);
    const int numero = e.NumECF().toInt();
    l << QStringLiteral("E01") + serie + mf + QStringLiteral("ECF-IF ") + marca + modelo + txtRfd(e.NumVersao(), 10)
             + (ECF_DataHoraSwBasico.isValid() ? momentoRfd(ECF_DataHoraSwBasico) : QString(14, u' '))
             + numRfd(numero > 0 ? numero : 1, 3) + m_contCnpj.rightJustified(14, u'0', true) + QStringLiteral("ALT")
             + crz + crz + dia + dia + QStringLiteral("01.00.00") + txtRfd(m_atoCotepe, 15);
    l << QStringLiteral("E02") + serie + mf + modelo + m_contCnpj.rightJustified(14, u'0', true) + txtRfd(m_contIe, 14)
             + txtRfd(m_contRazao, 40) + txtRfd(m_contEndereco, 120) + txtRfd(momentoRfd(CONT_DataHoraCadastro), 14)
             + numRfd(CONT_CROCadastro, 6) + numRfd(rzCentavos("Totalizadores", "GrandeTotal"), 18) + usuario;
    if (temRz) {
        const QString emissao = rzTexto("ECF", "DataHoraEmissao");
        l << QStringLiteral("E12") + prefixo + crz + numRfd(rzTexto("ECF", "NumCOO").toLongLong(), 6)
                 + numRfd(rzTexto("ECF", "NumCRO").toLongLong(), 6) + dia
                 + (emissao.isEmpty() ? momentoRfd(Agora()) : txtRfd(emissao, 14))
                 + numRfd(rzCentavos("Totalizadores", "VendaBruta"), 14) + QLatin1Char('N');
        QStringList totalizadores;
        // One E13 body has the code in 7 characters and the cents in 13, so F1 with 12.34 is F1,
        // five blanks and 0000000001234.
        const auto entrada = [&totalizadores](const QString &codigo, qint64 centavos) {
            totalizadores << txtRfd(codigo, 7) + numRfd(centavos, 13);
        };
        entrada(QStringLiteral("F1"), rzCentavos("OutrasICMS", "TotalSubstituicaoTributaria"));
        entrada(QStringLiteral("I1"), rzCentavos("OutrasICMS", "TotalIsencao"));
        entrada(QStringLiteral("N1"), rzCentavos("OutrasICMS", "TotalNaoTributado"));
        entrada(QStringLiteral("AT"), rzCentavos("Totalizadores", "TotalAcrescimos"));
        entrada(QStringLiteral("DT"), rzCentavos("Totalizadores", "TotalDescontos"));
        entrada(QStringLiteral("Can-T"), rzCentavos("Totalizadores", "TotalCancelamentos"));
        int posicao = 0;
        for (const QString &linha : rz.ReadSectionValues(QStringLiteral("Aliquotas"))) {
            const qsizetype igual = linha.indexOf(QLatin1Char('='));
            if (igual < 0)
                continue;
            ++posicao;
            // The number is the position in the section, not the key's own: as first entry,
            // 01T1800=12,34 gives code 01T1800 and 1234 cents, with T1800 taken from characters 3
            // to 7.
            entrada(numRfd(posicao, 2) + txtRfd(linha.mid(2, 5), 5), centavosRfd(leDecimalRfd(linha.mid(igual + 1))));
        }
        entrada(QStringLiteral("OPNF"), rzCentavos("Totalizadores", "TotalNaoFiscal"));
        // Collected first and sorted afterwards, so rates and fixed codes come out in one order by
        // code, digits before letters.
        std::sort(totalizadores.begin(), totalizadores.end(),
                  [](const QString &a, const QString &b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
        for (const QString &t : std::as_const(totalizadores))
            if (!t.trimmed().isEmpty())
                l << QStringLiteral("E13") + prefixo + crz + t;
    }
    for (const QString &a : arquivosTrabalhoRfd()) {
        const QString registro = QLatin1Char('E') + a.mid(1, 2);
        for (const QString &linha : leLinhasRfd(m_dirECFLog + QLatin1Char('/') + a)) {
            if (linha.isEmpty())
                continue;
            const qsizetype pos = linha.indexOf(QStringLiteral("|$|"));
            // A line changed after it was written still goes in, marked.
            l << registro + (VerificaHashLinha(linha) ? prefixo : prefixoMarcado) + (pos < 0 ? linha : linha.left(pos));
        }
    }
    // Signing happens on a temporary file, so m_arqRFD appears only once it is complete. A handler
    // in OnCalcEAD has to sign that file in place, because it is read back below.
    const QString tmp = m_dirECFLog + QStringLiteral("/rfd.tmp");
    gravaTextoRfd(tmp, linhasRfd(l));
    if (OnCalcEAD)
        OnCalcEAD(tmp);
    else
        m_ead.AssinarArquivoComEAD(tmp, false);
    criaPasta(m_dirECFMes);
    QFile assinado(tmp);
    if (!assinado.open(QIODevice::ReadOnly))
        throw EPdvRFD(QStringLiteral("Erro ao ler o arquivo %1: %2").arg(tmp, assinado.errorString()));
    gravaTextoRfd(m_arqRFD, assinado.readAll());
    assinado.close();
    QFile::remove(tmp);
    // Work files go only after the signed file is stored; a failure before that leaves them for
    // another attempt. The Z file stays in the month folder.
    for (const QString &a : arquivosTrabalhoRfd())
        QFile::remove(m_dirECFLog + QLatin1Char('/') + a);
}
