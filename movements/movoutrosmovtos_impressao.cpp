/*
 * Prints a movement as a text voucher, and loads from the database what that voucher needs. The
 * loader turns a stored movement into plain values and a second function collects the shop's
 * texts, so the printing itself queries only the size labels, through a callback. The printing
 * class sets up the page, then walks the items once with a running line counter that decides when
 * a new page and header are due, and closes with totals. The header must come before the items
 * because it sets the line they start on.
 */
#include <movements/movoutrosmovtos_impressao.h>

#include <movements/movoutrosmovtos_rules.h>

#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/formats.h>
#include <core/inifile.h>
#include <core/messages.h>
#include <core/textpage.h>
#include <fiscal/ecf/dm_ecf.h>
#include <platform/pdverror.h>

namespace {

// Lives for one print run: the document, movement and texts are held by reference and must outlast
// it. The voucher type is split into two independent flags, with grid and with values, which most
// of the layout tests.
class VoucherOutrosMovtos {
public:
    VoucherOutrosMovtos(TTextPageDocument &doc, const TVoucherMovimento &mov, TTipoVoucher tipo, bool custo,
                        const TVoucherTextos &textos)
        : m_doc(doc),
          m_mov(mov),
          m_tipo(tipo),
          m_custo(custo),
          m_t(textos),
          m_grade(tipo == TTipoVoucher::MovimentoGrade || tipo == TTipoVoucher::MovimentoValorGrade),
          m_valor(tipo == TTipoVoucher::MovimentoValor || tipo == TTipoVoucher::MovimentoValorGrade),
          m_r(m_grade ? 160 : 80)
    {
    }

    // Runs the whole print job. The page options are filled in before Abrir and Setup, so the
    // document already has its width and font when the printer set-up is offered.
    void imprime()
    {
        m_doc.SelecionaImpressoraPadrao();
        TextPageOptions &o = m_doc.Opcoes();
        // The grid layouts need 160 columns, so they take the 20 cpi font where the plain 80
        // columns take 10 cpi; both then fill the same paper width of 8 inches.
        o.fontePadrao = m_grade ? TextFontSize::S20cpp : TextFontSize::S10cpp;
        o.colunas = m_r;
        o.linhas = 66;
        o.preview = false;
        o.previewZoom = -1;
        o.captionSetup = m_t.caption;
        o.captionPreview = m_t.caption;
        m_doc.Abrir();
        // A refused set-up leaves through Descarta and never reaches Fechar, so no page is
        // composed.
        if (!m_doc.Setup()) {
            m_doc.Descarta();
            return;
        }
        // An error while composing is shown and goes no further, so Fechar below still runs and
        // the document is not left open. Errors raised by Abrir or Setup are outside this block
        // and reach the caller.
        try {
            corpo();
        } catch (...) {
            Messages::information(errorText());
        }
        m_doc.Fechar();
    }

private:
    // Right-aligned with its last character in column `coluna`.
    void fim(int linha, int coluna, const QString &texto, TextFaces faces)
    {
        // ImpD receives the column just after the text, hence the + 1: a total meant to end in
        // column 80 is sent with 81.
        m_doc.ImpD(linha, coluna + 1, texto, faces);
    }
    QString codigo(const QString &ccp) const
    {
        // With no mask configured the code is printed as stored.
        return m_t.mascara.isEmpty() ? ccp : MaskApply(m_t.mascara, ccp, QLatin1Char(' ')).trimmed();
    }
    TextFaces titulo() const { return m_t.negrito ? TextFace::Negrito | TextFace::Normal : TextFace::Normal; }
    QString tracos() const { return QString(m_tipo == TTipoVoucher::MovimentoValorGrade ? 80 : 79, QLatin1Char('-')); }
    // The one place where cost or movement price is chosen. Item lines and totals both go through
    // it, so they cannot disagree on the price used.
    Currency unitario(const TItemVoucher &i) const { return m_custo ? i.PRO_PRC : i.MOI_PRU; }

    // Prints the page header and leaves m_linha on the first free line. Each new page calls it
    // again, so it must set the line from fixed numbers and not from the previous page.
    void cabecalho()
    {
        const TextFaces n = TextFace::Normal;
        m_doc.ImpF(1, 1, m_t.FIL_APE, titulo());
        fim(1, m_r, m_t.titulo.toUpper().trimmed() + QStringLiteral(" No ") + QString::number(m_mov.MOV_SEQ), titulo());
        m_doc.ImpF(2, 1, tracos(), n);
        const QString data = m_mov.MOV_DTF.toString(QStringLiteral("dd/MM/yyyy"));
        // The entry number is padded with zeros to five digits, so 42 prints as 00042; a longer
        // number is not cut.
        const QString lacto = QStringLiteral("%1").arg(m_mov.MOV_MCF, 5, 10, QLatin1Char('0'));
        if (m_mov.MOV_MOT == 4) {
            m_doc.ImpF(3, 1,
                       QStringLiteral("Caixa.......: ") + data + QStringLiteral(" Periodo: ")
                           + QString::number(m_mov.MOV_PEF) + QStringLiteral(" Lacto: ") + lacto,
                       n);
            fim(3, m_r, QStringLiteral("Senha: ") + m_mov.CodigoDV, titulo());
            m_doc.ImpF(4, 1, QStringLiteral("Destinatario: ") + m_mov.COL_RAZ, n);
            m_doc.ImpF(5, 1, QStringLiteral("Responsavel.: ") + m_mov.FUN_NOM, n);
            m_doc.ImpF(6, 1, QStringLiteral("Observacao..: ") + m_mov.MOV_OBS, n);
            m_doc.ImpF(7, 1, tracos(), n);
            m_linha = 8;
        } else {
            m_doc.ImpF(3, 1,
                       QStringLiteral("Caixa.......: ") + data + QStringLiteral("       Periodo: ")
                           + QString::number(m_mov.MOV_PEF) + QStringLiteral("       Lacto: ") + lacto,
                       n);
            m_doc.ImpF(4, 1, QStringLiteral("Responsavel.: ") + m_mov.FUN_NOM, n);
            m_doc.ImpF(5, 1, QStringLiteral("Observacao..: ") + m_mov.MOV_OBS, n);
            m_doc.ImpF(6, 1, tracos(), n);
            m_linha = 7;
        }
        // Grid vouchers get their column titles from colunasGrade, because the size labels depend
        // on the grid of the item about to be printed.
        if (m_grade)
            return;
        m_doc.ImpF(m_linha, 1,
                   m_valor ? QStringLiteral("Codigo        Descricao                         Qtidade       Preco       "
                                            "Total")
                           : QStringLiteral("Codigo        Descricao                                              "
                                            "Quantidade"),
                   n);
        ++m_linha;
    }

    // Starts a block for another grid: prints the column titles with that grid's size labels and
    // remembers them in m_rotulos, which item() then uses to place the quantities. A blank line
    // separates it from an earlier block; none is needed while m_gradeAtual is still 0.
    void colunasGrade(int MOI_GRD)
    {
        if (m_gradeAtual != 0)
            ++m_linha;
        if (m_tipo == TTipoVoucher::MovimentoGrade) {
            m_doc.Imp(m_linha, 1, QStringLiteral("Codigo"));
            m_doc.Imp(m_linha, 20, QStringLiteral("Descricao"));
            m_doc.Imp(m_linha, 154, QStringLiteral("Total"));
        } else {
            m_doc.Imp(m_linha, 1, QStringLiteral("Codigo"));
            m_doc.Imp(m_linha, 17, QStringLiteral("Descricao"));
            m_doc.Imp(m_linha, 130, QStringLiteral("Qtidade"));
            m_doc.Imp(m_linha, 143, QStringLiteral("Preco"));
            m_doc.Imp(m_linha, 155, QStringLiteral("Total"));
        }
        m_gradeAtual = MOI_GRD;
        // The labels are fetched once per change of grid, not per item. Without a callback, or for
        // an unregistered grid, the list is empty and no size columns are printed.
        m_rotulos = m_t.grade ? m_t.grade(MOI_GRD) : QStringList();
        // First size column; item() uses the same 64 or 47, and the two must change together. Each
        // size takes six columns, five of text and a gap: with values the fourteenth starts at 47
        // + 6 * 13 = 125 and ends at 129, just before the quantity title at 130.
        const int s = m_tipo == TTipoVoucher::MovimentoGrade ? 64 : 47;
        for (int k = 0; k < m_rotulos.size() && k < 14; ++k)
            m_doc.ImpF(m_linha, s + 6 * k, m_rotulos.at(k).trimmed().rightJustified(5, QLatin1Char(' ')),
                       TextFace::Comp20);
        ++m_linha;
    }

    // Prints one item on the current line. It does not move past that line, since corpo() advances
    // the counter before each item; only a change of grid moves it here.
    void item(const TItemVoucher &i)
    {
        const TextFaces n = TextFace::Normal;
        const Currency sub = i.MOI_QTD * unitario(i);
        if (!m_grade) {
            m_doc.ImpF(m_linha, 1, codigo(i.PRO_CCP), n);
            if (m_valor) {
                // The name is cut to 33 characters, columns 15 to 47, to keep clear of the
                // quantity that ends in column 56. The layout without values has room and prints
                // the name whole.
                m_doc.ImpF(m_linha, 15, i.PRO_NOM.left(33), n);
                fim(m_linha, 56, FormatFloat(QStringLiteral("###,##0"), i.MOI_QTD), n);
                fim(m_linha, 68, FormatFloat(QStringLiteral("###,##0.00"), unitario(i)), n);
                fim(m_linha, 80, FormatFloat(QStringLiteral("###,##0.00"), sub), n);
            } else {
                m_doc.ImpF(m_linha, 15, i.PRO_NOM, n);
                fim(m_linha, 80, FormatFloat(QStringLiteral(",0"), i.MOI_QTD).trimmed(), n);
            }
            return;
        }
        // Items are not sorted by grid, so titles are printed whenever the grid differs from the
        // previous item's: grids 1, 1, 2, 1 give three blocks.
        if (i.MOI_GRD != m_gradeAtual)
            colunasGrade(i.MOI_GRD);
        const bool simples = m_tipo == TTipoVoucher::MovimentoGrade;
        m_doc.ImpF(m_linha, 1, codigo(i.PRO_CCP), TextFace::Comp20);
        // With values the sizes start at column 47, so the name is limited to 29 characters,
        // columns 17 to 45.
        m_doc.ImpF(m_linha, simples ? 20 : 17, simples ? i.PRO_NOM : i.PRO_NOM.left(29), TextFace::Comp20);
        const int s = simples ? 64 : 47;
        if (i.MOI_GRD > 0)
            for (int k = 0; k < m_rotulos.size() && k < 14; ++k) {
                // A size without a label does not exist in this grid, so nothing is printed in its
                // column.
                if (m_rotulos.at(k).trimmed().isEmpty())
                    continue;
                const int q = i.MOI_Q[size_t(k)];
                // Zero or negative quantities print as five blanks, which keeps the grid readable.
                m_doc.ImpF(m_linha, s + 6 * k,
                           q < 1 ? QString(5, QLatin1Char(' ')) : QString::number(q).rightJustified(5),
                           TextFace::Comp20);
            }
        if (simples) {
            fim(m_linha, 158, FormatFloat(QStringLiteral(",0"), i.MOI_QTD).trimmed(), TextFace::Comp17);
        } else {
            fim(m_linha, 137, FormatFloat(QStringLiteral("###,##0"), i.MOI_QTD), TextFace::Comp20);
            fim(m_linha, 148, FormatFloat(QStringLiteral("###,##0.00"), unitario(i)), TextFace::Comp20);
            fim(m_linha, 160, FormatFloat(QStringLiteral("###,##0.00"), sub), TextFace::Comp20);
        }
    }

    // Sums the items afresh from the movement, so the totals do not depend on what was printed on
    // each page. The right-hand columns repeat those of item(), for instance 56 and 80 with
    // values, so that totals stand under their columns.
    void totais(int linha)
    {
        Currency qtd, valor;
        for (const TItemVoucher &i : m_mov.itens) {
            qtd = qtd + i.MOI_QTD;
            valor = valor + i.MOI_QTD * unitario(i);
        }
        const TextFaces n = TextFace::Normal;
        m_doc.ImpF(linha, 1, tracos(), n);
        ++linha;
        switch (m_tipo) {
        case TTipoVoucher::Movimento:
            m_doc.ImpF(linha, 62, QStringLiteral("Total:"), n);
            // This format shows up to four decimals and only when they are present: 12 prints as
            // 12, and 12.5 keeps its fraction.
            fim(linha, 80, FormatFloat(QStringLiteral("0.####"), qtd), n);
            break;
        case TTipoVoucher::MovimentoValor:
            m_doc.ImpF(linha, 40, QStringLiteral("Total:"), n);
            fim(linha, 56, FormatFloat(QStringLiteral("###,##0"), qtd), n);
            fim(linha, 80, FormatFloat(QStringLiteral("###,##0.00"), valor), n);
            break;
        case TTipoVoucher::MovimentoGrade:
            m_doc.ImpF(linha, 130, QStringLiteral("Total:"), TextFace::Comp17);
            fim(linha, 158, FormatFloat(QStringLiteral("0.####"), qtd), TextFace::Comp17);
            break;
        case TTipoVoucher::MovimentoValorGrade:
            m_doc.ImpF(linha, 120, QStringLiteral("Total:"), TextFace::Comp20);
            fim(linha, 137, FormatFloat(QStringLiteral("###,##0"), qtd), TextFace::Comp20);
            fim(linha, 160, FormatFloat(QStringLiteral("###,##0.00"), valor), TextFace::Comp20);
            break;
        }
    }

    void corpo()
    {
        // Starting past the limit makes the first item open the first page: 64 becomes 65, which
        // is over 59, and the header is printed. A movement without items therefore prints neither
        // header nor totals.
        m_linha = 64;
        bool pagina = false;
        for (const TItemVoucher &i : m_mov.itens) {
            ++m_linha;
            if (m_linha > 59) {
                // The first page is already open after Abrir, so a page break is sent only from
                // the second header on.
                if (pagina)
                    m_doc.Novapagina();
                pagina = true;
                cabecalho();
            }
            item(i);
        }
        if (pagina)
            totais(m_linha + 1);
    }

    TTextPageDocument &m_doc;
    const TVoucherMovimento &m_mov;
    TTipoVoucher m_tipo;
    bool m_custo;
    const TVoucherTextos &m_t;
    bool m_grade, m_valor;
    // Computed from m_grade, so it must stay declared after it: members are initialised in the
    // order of declaration.
    int m_r;
    int m_linha = 0;
    // The grid whose titles were printed last; 0 until the first block.
    int m_gradeAtual = 0;
    QStringList m_rotulos;
};

} // namespace

bool TVoucherMovimento::temGrade() const
{
    for (const TItemVoucher &i : itens)
        if (i.MOI_GRD > 0)
            return true;
    return false;
}

void ImprimeVoucherOutrosMovtos(TTextPageDocument &doc, const TVoucherMovimento &mov, TTipoVoucher tipo, bool custo,
                                const TVoucherTextos &textos)
{
    VoucherOutrosMovtos(doc, mov, tipo, custo, textos).imprime();
}

// Reads the movement and then its items. A code that is not found returns the empty voucher, and
// the item query is not run.
TVoucherMovimento CarregaVoucherOutrosMovtos(TFrmDM &dm, int MOV_COD)
{
    TVoucherMovimento v;
    FbTransaction &tr = dm.Conexao().readTransaction();
    // The other party is looked up in the customer, employee or branch table according to MOV_TIC
    // 1, 2 or 3; another value leaves the name empty. MAX keeps each subquery to one row, since
    // Firebird refuses a scalar subquery that returns several.
    FbStatement c(tr, QStringLiteral(
                          "select MOV_MOT, MOV_SEQ, MOV_DTF, MOV_PEF, MOV_MCF, MOV_OBS, FUN_NOM, Case MOV_TIC When 1 "
                          "then (select MAX(CLI_RAZ) from CLIENTE where CLI_TIP = MOVIMENTO.MOV_TPC and CLI_INF = "
                          "MOVIMENTO.MOV_INC) When 2 then (select MAX(FUN_NOM) from FUNCIONARIO F where F.FUN_TIP = "
                          "MOVIMENTO.MOV_TPC and F.FUN_INF = MOVIMENTO.MOV_INC) When 3 then (select "
                          "MAX(cast(FIL_APE as varchar(50))) from FILIAL where FIL_TIP = MOVIMENTO.MOV_TPC and FIL_INF "
                          "= MOVIMENTO.MOV_INC) end as COL_RAZ from MOVIMENTO left join FUNCIONARIO on FUN_COD = "
                          "MOV_FUN where MOV_COD = ?"));
    c.setParam(0, MOV_COD);
    c.execute();
    if (!c.next())
        return v;
    const auto texto = [&c](int i) { return c.isNull(i) ? QString() : c.value(i).toString().trimmed(); };
    v.MOV_MOT = c.value(0).toInt();
    v.MOV_SEQ = c.isNull(1) ? 0 : c.value(1).toInt();
    v.MOV_DTF = c.isNull(2) ? QDate() : c.value(2).toDate();
    v.MOV_PEF = c.isNull(3) ? 0 : c.value(3).toInt();
    v.MOV_MCF = c.isNull(4) ? 0 : c.value(4).toInt();
    v.MOV_OBS = texto(5);
    v.FUN_NOM = texto(6);
    v.COL_RAZ = texto(7);
    // The check code is computed from a movement record, so a temporary one carries the date,
    // period and entry number just read. These must be filled in before the call.
    TMovimentoOutros m;
    m.MOV_DTF = v.MOV_DTF;
    m.MOV_PEF = v.MOV_PEF;
    m.MOV_MCF = v.MOV_MCF;
    v.CodigoDV = CodigoDVOutrosMovtos(Propriedades(dm.QryPropriedade()).inteiro(QStringLiteral("PRS_COD")), m);
    // The left join keeps items whose product is no longer registered; they print with an empty
    // code and name. The order by item code gives the same sequence at each printing.
    FbStatement i(tr, QStringLiteral("select PRO_CCP, PRO_NOM, MOI_GRD, MOI_Q01, MOI_Q02, MOI_Q03, MOI_Q04, MOI_Q05, "
                                     "MOI_Q06, MOI_Q07, MOI_Q08, MOI_Q09, MOI_Q10, MOI_Q11, MOI_Q12, MOI_Q13, MOI_Q14, "
                                     "MOI_QTD, MOI_PRU, PRO_PRC from MOVIMENTOITENS left join PRODUTO on PRO_COD = "
                                     "MOI_PRO where MOI_MOV = ? order by MOI_COD"));
    i.setParam(0, MOV_COD);
    i.execute();
    while (i.next()) {
        TItemVoucher it;
        it.PRO_CCP = i.isNull(0) ? QString() : i.value(0).toString().trimmed();
        it.PRO_NOM = i.isNull(1) ? QString() : i.value(1).toString().trimmed();
        it.MOI_GRD = i.isNull(2) ? 0 : i.value(2).toInt();
        for (int q = 0; q < 14; ++q)
            it.MOI_Q[size_t(q)] = i.isNull(3 + q) ? 0 : i.value(3 + q).toInt();
        it.MOI_QTD = Currency::fromVariant(i.value(17));
        it.MOI_PRU = Currency::fromVariant(i.value(18));
        it.PRO_PRC = Currency::fromVariant(i.value(19));
        v.itens << it;
    }
    return v;
}

TVoucherTextos TextosVoucherOutrosMovtos(TFrmDM &dm, const QString &titulo, const QString &caption)
{
    TVoucherTextos t;
    const Propriedades p(dm.QryPropriedade());
    t.FIL_APE = p.texto(QStringLiteral("FIL_APE")).trimmed();
    t.titulo = titulo;
    t.caption = caption;
    t.mascara = GetMascaraProduto(p);
    const TIniFile ini(EcfStation::caminhoIniEstacao(dm.Sistema()));
    t.negrito = ini.ReadString(QStringLiteral("Propriedade Sistema"), QStringLiteral("ChkNegrito_Checked"),
                               QStringLiteral("False"))
                    .compare(QLatin1String("False"), Qt::CaseInsensitive)
                == 0;
    FbDatabase *db = &dm.Conexao();
    // The callback keeps a pointer to the connection and queries when it is called, so the texts
    // must not be used after the data module is gone. It returns fourteen labels, empty ones
    // included so that positions match the sizes, or an empty list.
    t.grade = [db](int MOI_GRD) {
        QStringList r;
        FbStatement g(
            db->readTransaction(),
            QStringLiteral("select GRD_G01, GRD_G02, GRD_G03, GRD_G04, GRD_G05, GRD_G06, GRD_G07, GRD_G08, "
                           "GRD_G09, GRD_G10, GRD_G11, GRD_G12, GRD_G13, GRD_G14 from GRADE where GRD_COD = ?"));
        g.setParam(0, MOI_GRD);
        g.execute();
        if (g.next())
            for (int k = 0; k < 14; ++k)
                r << (g.isNull(k) ? QString() : g.value(k).toString().trimmed());
        return r;
    };
    return t;
}
