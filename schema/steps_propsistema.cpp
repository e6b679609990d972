// Steps of the one-row settings table PROPSISTEMA: its PRS_ columns, the user mark and
// the carried cash balance. The other values steps write into the row are data changes
// (steps_dados.cpp).
#include <schema/steplibrary.h>

#include <core/check.h>
#include <core/currency.h>
#include <core/fbdatabase.h>

#include <algorithm>
#include <iterator>

namespace Schema {

namespace {

// One settings column: its definition, its description (empty for none) and the step
// that first adds it.
struct PrsColumn {
    // Looked up by exact, case-sensitive comparison from kTogether and kAgain1400101, so a renamed
    // column has to be changed there too.
    const char *name;
    // Everything that follows the column name in ADD. A NOT NULL column carries its own default,
    // so that a row written without it still gets a value.
    const char *definition;
    // Goes between single quotes in the COMMENT statement without escaping, so an apostrophe must
    // not appear in it.
    const char *description;
    // Seven digits, compared as text; with equal lengths that gives the same order as comparing
    // numbers. The rows must stay sorted by it, because step 1300501 stops at the first row that
    // is not older. A new number also needs its own step in addPropSistemaSteps.
    const char *step;
};

// Pasted between neighbouring literals, so the blanks at both ends are needed: "CHAR(1)" ISO
// "DEFAULT 'N'" becomes CHAR(1) CHARACTER SET ISO8859_1 DEFAULT 'N'.
#define ISO " CHARACTER SET ISO8859_1 "

// In the order the steps first add them. Definitions without a character set take the
// database's default one.
const PrsColumn kColumns[] = {
    {"PRS_ICP", "INTEGER DEFAULT 0 NOT NULL", "IMPRIME CARNE DE PAGAMENTO", "1000701"},
    {"PRS_INP", "INTEGER DEFAULT 0 NOT NULL", "IMPRIME NOTA PROMISSORIA", "1000701"},
    {"PRS_ADAN", "INTEGER DEFAULT 1 NOT NULL", "FORMA IMPRESSAO DANFE (1-RETRATO 2-PAISAGEM)", "1001101"},
    {"PRS_AFEN", "INTEGER DEFAULT 1 NOT NULL", "FORMA EMISSAO NF-E (1-NORMAL 2-CONTINGENCIA)", "1001101"},
    {"PRS_AAMB", "INTEGER DEFAULT 2 NOT NULL", "AMBIENTE NF-E (1-PRODUCAO 2-HOMOLOGACAO)", "1001101"},
    {"PRS_APNF", "CHAR(1)" ISO "DEFAULT 'N' NOT NULL COLLATE PT_PT", "IMPRESSAO PARCELAS EM NF-E (S/N)", "1001101"},
    {"PRS_ITEC", "INTEGER DEFAULT 5 NOT NULL", "NUMERO DE TENTATIVAS PARA ENVIA A NOTA", "1001101"},
    {"PRS_QTCD", "INTEGER DEFAULT 2 NOT NULL", "QUANTIDADE DE COPIAS PARA IMPRESSAO DO DANFE", "1001101"},
    {"PRS_CECL", "VARCHAR(1)" ISO "DEFAULT 'N' NOT NULL COLLATE PT_PT", "CONTROLAR ENVIO/ACERTO DE CHEQUE NA LOJA",
     "1001105"},
    {"PRS_CFA", "CHAR(1)" ISO "DEFAULT 'N' NOT NULL COLLATE PT_PT", "IMPRIME CUPOM FISCAL ADICIONAL", "1001106"},
    {"PRS_ODE", "INTEGER", "OPERACAO COMERCIAL DE DEVOLUCAO", "1001108"},
    {"PRS_ECP", "CHAR(1)" ISO "DEFAULT 'N' NOT NULL COLLATE PT_PT", "PERMITE EXPORTAR CAIXA PARA ORVA PDV", "1100301"},
    {"PRS_DMA", "CHAR(1)" ISO "DEFAULT 'N' NOT NULL COLLATE PT_PT", "DEFINE MODELO ALFANUMERICO", "1101001"},
    {"PRS_UPT", "CHAR(1)" ISO "DEFAULT 'N' NOT NULL COLLATE PT_PT", "PAUTA TRANSFERENCIA", "1101101"},
    {"PRS_ECTD", "VARCHAR(50)" ISO "COLLATE PT_PT", "EMAIL CONTADOR", "1101101"},
    {"PRS_SFC", "NUMERIC(6,2) DEFAULT 0 NOT NULL", "SALDO FIXO DE CAIXA", "1101201"},
    {"PRS_OCCD", "CHAR(1)" ISO "DEFAULT 'N' NOT NULL COLLATE PT_PT",
     "OBRIGA A CADASTRAR CLIENTE NA FORMA DE PAGAMENTO DINHEIRO", "1101201"},
    {"PRS_PMD", "NUMERIC(6,2) DEFAULT 0 NOT NULL", "PERCENTUAL MAXIMO DE DESCONTO", "1101401"},
    {"PRS_LDMP", "NUMERIC(5,2) DEFAULT 0 NOT NULL", "LIMITE DE DESCONTO MAXIMO PERMITIDO ALEM DA CONDICAO", "1101401"},
    {"PRS_SCD", "NUMERIC(15,2) DEFAULT 0 NOT NULL", "SALDO CAIXA DINHEIRO", "1200101"},
    {"PRS_UDE", "VARCHAR(20)" ISO "DEFAULT CURRENT_USER NOT NULL COLLATE PT_PT", "USUARIO CORRENTE DATA ATUAL ESTOQUE",
     "1200101"},
    {"PRS_USE", "VARCHAR(20)" ISO "DEFAULT CURRENT_USER NOT NULL COLLATE PT_PT", "USUARIO CORRENTE", "1200101"},
    {"PRS_TPPL", "CHAR(1)" ISO "DEFAULT 'N' NOT NULL COLLATE PT_PT", "TRABALHA PRECO PROMOCAO LOJA", "1200201"},
    {"PRS_ESM", "CHAR(1)" ISO "DEFAULT 'N' NOT NULL COLLATE PT_PT", "ENVIA EMAIL PELO EMAIL ZELTO", "1200201"},
    {"PRS_PUC", "INTEGER DEFAULT 1 NOT NULL", "PERIODO DO ULTIMO CAIXA", "1200201"},
    {"PRS_NVD", "INTEGER DEFAULT 1 NOT NULL", "NUMERO DE VIAS DAV", "1200401"},
    {"PRS_UCC", "CHAR(1)" ISO "COLLATE PT_PT", "UTILIZA CARTAO DE CREDITO", "1200702"},
    {"PRS_CMV", "CHAR(1)" ISO "COLLATE PT_PT", "CONTROLA MOVIMENTACAO DE CARTAO DE CREDITO", "1200702"},
    {"PRS_UMC", "CHAR(1)" ISO "COLLATE PT_PT", "UTILIZA MULTIPLOS CARTOES DE CREDITO P/ PAGAMENTO", "1200702"},
    {"PRS_UCF", "VARCHAR(2) DEFAULT 'N' NOT NULL COLLATE PT_PT", "UTILIZA CARTAO FIDELIDADE S-SIM N-NAO", "1200801"},
    {"PRS_UEC", "CHAR(1) DEFAULT 'N' NOT NULL COLLATE PT_PT", "", "1200901"},
    {"PRS_OPR", "INTEGER", "", "1200901"},
    {"PRS_ODR", "INTEGER", "", "1200901"},
    {"PRS_IOMC", "CHAR(1)" ISO "DEFAULT 'N' NOT NULL COLLATE PT_PT", "IMPRIME OUTROS MOVIMENTOS DO CAIXA", "1300101"},
    {"PRS_ICAC", "CHAR(1)" ISO "DEFAULT 'N' NOT NULL COLLATE PT_PT",
     "IMPRIME CREDIARIO EM ABERTO DOS CLIENTE COM VENDA NO DIA", "1300101"},
    {"PRS_HOV", "CHAR(1)" ISO "DEFAULT 'N' NOT NULL COLLATE PT_PT", "HABILITA OBSERVACAO NA VENDA", "1300501"},
    {"PRS_PPDT", "CHAR(1)" ISO "DEFAULT 'N' NOT NULL COLLATE PT_PT", "TRABALHA COM PRECO DIFERENCIADO PR GRADE",
     "1300501"},
    {"PRS_DAD", "INTEGER DEFAULT 0 NOT NULL", "", "1300501"},
    {"PRS_PAVC", "CHAR(1) DEFAULT 'S' NOT NULL COLLATE PT_PT", "", "1300501"},
    {"PRS_BFCP", "CHAR(1) DEFAULT 'N' NOT NULL COLLATE PT_PT", "", "1300501"},
    {"PRS_UAUC", "CHAR(1) DEFAULT 'S' NOT NULL COLLATE PT_PT", "", "1300501"},
    {"PRS_MNF", "CHAR(1) DEFAULT '1' NOT NULL COLLATE PT_PT", "", "1300501"},
    {"PRS_PSOA", "CHAR(1) DEFAULT 'N' NOT NULL COLLATE PT_PT", "", "1300501"},
    {"PRS_ISPP", "CHAR(1) DEFAULT 'N' NOT NULL COLLATE PT_PT", "", "1300501"},
    {"PRS_BPAF", R"(VARCHAR(80) DEFAULT 'C:\ARQUIVOS DE PROGRAMA\ZELTO\VEZIDAZOZO' NOT NULL COLLATE PT_PT)", "",
     "1300501"},
    {"PRS_MRB", "INTEGER DEFAULT 1 NOT NULL", "", "1300501"},
    {"PRS_FSTP", "CHAR(1) DEFAULT 'N' NOT NULL COLLATE PT_PT", "", "1300501"},
    {"PRS_BFCD", "CHAR(1) DEFAULT 'N' NOT NULL COLLATE PT_PT", "", "1300501"},
    {"PRS_RDPV", "CHAR(1) DEFAULT 'N' NOT NULL COLLATE PT_PT", "", "1300501"},
    {"PRS_LDPD", "INTEGER DEFAULT 0 NOT NULL", "", "1300501"},
    {"PRS_BDPV", "CHAR(1) DEFAULT 'N' NOT NULL COLLATE PT_PT", "", "1300501"},
    {"PRS_MIB", "CHAR(1) DEFAULT 'S' NOT NULL COLLATE PT_PT", "", "1300501"},
    {"PRS_CFP", "NUMERIC(6,2) DEFAULT 3 NOT NULL", "", "1300501"},
    {"PRS_TPV", "NUMERIC(15,2) DEFAULT 100 NOT NULL", "", "1300501"},
    {"PRS_TPD", "NUMERIC(15,2) DEFAULT 0 NOT NULL", "", "1300501"},
    {"PRS_ECN", "CHAR(1) DEFAULT 'N' NOT NULL COLLATE PT_PT", "", "1300501"},
    {"PRS_RCUC", "INTEGER DEFAULT 0 NOT NULL", "", "1300501"},
    {"PRS_IEQ", "CHAR(1) DEFAULT 'N' NOT NULL COLLATE PT_PT", "", "1300501"},
    {"PRS_ISB", "CHAR(1) DEFAULT 'N' NOT NULL COLLATE PT_PT", "", "1300501"},
    {"PRS_AFIE", "INTEGER DEFAULT 1 NOT NULL", "", "1300501"},
    {"PRS_ORV", "BLOB SUB_TYPE 1 SEGMENT SIZE 80", "", "1300501"},
    {"PRS_BPVF", "CHAR(1) DEFAULT 'N' NOT NULL COLLATE PT_PT", "", "1300501"},
    {"PRS_OICP", "CHAR(1) DEFAULT 'N' NOT NULL COLLATE PT_PT", "", "1300501"},
    {"PRS_BEC", "CHAR(1) DEFAULT 'N' NOT NULL COLLATE PT_PT", "", "1300501"},
    {"PRS_PDVD", "CHAR(1) DEFAULT 'S' NOT NULL COLLATE PT_PT", "", "1300501"},
    {"PRS_VHCA", "CHAR(1) DEFAULT 'N' NOT NULL COLLATE PT_PT", "", "1300501"},
    {"PRS_DCV", "CHAR(1) DEFAULT 'N' NOT NULL COLLATE PT_PT", "", "1300501"},
    {"PRS_TCH", "CHAR(1) DEFAULT 'S' NOT NULL COLLATE PT_PT", "", "1300501"},
    {"PRS_IDPV", "CHAR(1) DEFAULT 'S' NOT NULL COLLATE PT_PT", "", "1300501"},
    {"PRS_OCV", "CHAR(1) DEFAULT 'N' NOT NULL COLLATE PT_PT", "", "1300501"},
    {"PRS_PCF", "CHAR(1) DEFAULT 'S' NOT NULL COLLATE PT_PT", "", "1300501"},
    {"PRS_LSC", "NUMERIC(15,2) DEFAULT '0' NOT NULL", "", "1300501"},
    {"PRS_CFC", "CHAR(1) DEFAULT 'S' NOT NULL COLLATE PT_PT", "", "1300501"},
    {"PRS_EEAC", "CHAR(1) DEFAULT 'N' NOT NULL COLLATE PT_PT", "", "1300501"},
    {"PRS_DUEC", "DATE DEFAULT '02/28/2013' NOT NULL", "", "1300501"},
    {"PRS_LCPC", "CHAR(1) DEFAULT 'N' NOT NULL COLLATE PT_PT", "", "1300501"},
    {"PRS_PARC", "INTEGER DEFAULT 0 NOT NULL", "", "1300501"},
    {"PRS_EPC", "CHAR(1) DEFAULT 'N' NOT NULL COLLATE PT_PT", "", "1300501"},
    {"PRS_TDPP", "CHAR(1) DEFAULT 'S' NOT NULL COLLATE PT_PT", "", "1300501"},
    {"PRS_IOVV", "VARCHAR(1) COLLATE PT_PT", "INFORMA VENDEDOR NA VENDA", "1300701"},
};

#undef ISO

// Columns that a first statement adds together: when one of them exists, none is added.
const QStringList kTogether[] = {
    {QStringLiteral("PRS_ICP"), QStringLiteral("PRS_INP")},
    {QStringLiteral("PRS_ADAN"), QStringLiteral("PRS_AFEN"), QStringLiteral("PRS_AAMB"), QStringLiteral("PRS_APNF"),
     QStringLiteral("PRS_ITEC")},
    {QStringLiteral("PRS_UCC"), QStringLiteral("PRS_CMV"), QStringLiteral("PRS_UMC")},
    {QStringLiteral("PRS_IOMC"), QStringLiteral("PRS_ICAC")},
};

// Re-issued once more by step 1400101.
const char *const kAgain1400101[] = {
    "PRS_UCC", "PRS_CMV", "PRS_UMC", "PRS_IOMC", "PRS_ICAC", "PRS_PSOA", "PRS_ISPP", "PRS_BPAF",
    "PRS_MRB", "PRS_FSTP", "PRS_BFCD", "PRS_RDPV", "PRS_LDPD", "PRS_BDPV", "PRS_MIB", "PRS_CFP",
    "PRS_TPV", "PRS_TPD", "PRS_ECN", "PRS_RCUC", "PRS_IEQ", "PRS_ISB",
};

// Null for a name the table above lacks: a fault of this file, logged; the step goes on without it.
const PrsColumn *column(const QString &name)
{
    const auto found = std::find_if(std::begin(kColumns), std::end(kColumns),
                                    [&name](const PrsColumn &c) { return name == QLatin1String(c.name); });
    // Has to precede the return: std::end points past the last row, and callers test only for null
    // before they read through the pointer.
    PDV_CHECK(found != std::end(kColumns), return nullptr);
    // Points into the static table, so it stays valid and nobody has to free it.
    return found;
}

// Only builds the text; the caller sends it. For PRS_INP it yields ALTER TABLE PROPSISTEMA ADD
// PRS_INP INTEGER DEFAULT 0 NOT NULL. A definition passed in replaces the table's own, for a step
// that adds the column with another type.
QString addColumn(const PrsColumn &c, const char *definition = nullptr)
{
    return QStringLiteral("ALTER TABLE PROPSISTEMA ADD %1 %2")
        .arg(QLatin1String(c.name), QString::fromLatin1(definition ? definition : c.definition));
}

// The description is stored even where the column was there already; it cannot be
// stored on a column that its statement failed to add.
void describe(StepBuilder &b, const PrsColumn &c)
{
    // An empty description starts with its terminating zero, so nothing is sent for it. The
    // pointer itself must not be null, which holds while each row of the table gives a literal.
    if (*c.description)
        b.guarded(QStringLiteral("COMMENT ON COLUMN PROPSISTEMA.%1 IS '%2'")
                      .arg(QLatin1String(c.name), QString::fromUtf8(c.description)));
}

// The first additions of one step, several columns per statement where they came so.
void addFirst(StepBuilder &b, const char *step)
{
    // Names already covered by an earlier statement of this call. PRS_ICP brings PRS_INP along, so
    // the loop must skip PRS_INP when it gets there.
    QStringList done;
    for (const PrsColumn &c : kColumns) {
        if (qstrcmp(c.step, step) != 0 || done.contains(QLatin1String(c.name)))
            continue;
        QStringList names{QString::fromLatin1(c.name)};
        // A column outside the groups keeps its one-name list: in step 1001101 five columns share
        // a statement and PRS_QTCD gets its own. The step of the other group members is not
        // checked, so a group may hold only columns of one step. No column may stand in two
        // groups, or the later group would win.
        for (const QStringList &group : kTogether)
            if (group.contains(names.first()))
                names = group;
        // A name missing from the table drops out and the rest still go into the statement. The
        // list cannot end up empty, because the column that started it comes from the table.
        QList<const PrsColumn *> cols;
        for (const QString &n : names)
            if (const PrsColumn *col = column(n))
                cols << col;
        QStringList parts;
        for (const PrsColumn *col : cols)
            parts << QStringLiteral("ADD %1 %2").arg(QLatin1String(col->name), QString::fromLatin1(col->definition));
        // For step 1000701 this sends ALTER TABLE PROPSISTEMA ADD PRS_ICP INTEGER DEFAULT 0 NOT
        // NULL, ADD PRS_INP INTEGER DEFAULT 0 NOT NULL. It succeeds or fails as a whole; columns
        // lost that way get another chance one by one in step 1300501.
        b.guarded(QStringLiteral("ALTER TABLE PROPSISTEMA ") + parts.join(QStringLiteral(", ")));
        for (const PrsColumn *col : cols)
            describe(b, *col);
        done << names;
    }
}

// The cash carried into the next register: the newest register's cash, 0 without any.
void saldoDoUltimoCaixa(StepContext &ctx)
{
    // PRS_SCD refuses null, so the zero set here must survive both an empty CAIXA and a newest
    // register whose CXA_DIN is null.
    QVariant saldo = QVariant::fromValue(Currency());
    {
        // The date decides first and the period breaks ties: of periods 1 and 2 on the same day,
        // period 2 is taken. The inner block ends the reading statement before the update is
        // prepared.
        FbStatement st(ctx.transaction(), QStringLiteral(
            "select first 1 CXA_DIN from CAIXA order by CXA_DTA desc, CXA_PER desc"));
        st.execute();
        if (st.next() && !st.isNull(0))
            saldo = st.value(0);
        st.close();
    }
    // No WHERE is needed, as the table has one row. Reading and writing share the step's
    // transaction, and nothing is committed here, so the new balance stands or falls with that
    // transaction.
    FbStatement up(ctx.transaction(), QStringLiteral("update PROPSISTEMA set PRS_SCD = :SALDO"));
    up.setParam(QStringLiteral("SALDO"), saldo);
    up.execute();
}

} // namespace

void addPropSistemaSteps(StepBuilder &b)
{
    // These steps consist of column additions alone. Their numbers must match the step texts in
    // kColumns exactly, since addFirst silently adds nothing for a number it does not find.
    for (const char *step : {"1000701", "1001101", "1001105", "1001106", "1001108", "1100301", "1101001",
                             "1101101", "1101201", "1101401", "1200101"}) {
        b.step(QString::fromLatin1(step));
        addFirst(b, step);
    }

    // Must follow step 1200101, which adds PRS_UDE. Until this update the column holds its
    // default, the name of the connected user.
    b.step(QStringLiteral("1200102")).run(QStringLiteral("update PROPSISTEMA set PRS_UDE = 'VIROREZARA'"));

    b.step(QStringLiteral("1200201"));
    addFirst(b, "1200201");
    // Hands the function over instead of calling it. It writes PRS_SCD, so it depends on step
    // 1200101 having added that column.
    b.work(QStringLiteral("saldoDoUltimoCaixa"), saldoDoUltimoCaixa);

    for (const char *step : {"1200401", "1200702"}) {
        b.step(QString::fromLatin1(step));
        addFirst(b, step);
    }

    for (const char *step : {"1200801", "1200901", "1300101"}) {
        b.step(QString::fromLatin1(step));
        addFirst(b, step);
    }

    // Every column so far once more, one per statement, for databases that missed one;
    // then the step's own columns.
    b.step(QStringLiteral("1300501"));
    // Goes through addColumn and not addFirst, so the groups do not apply: where PRS_ICP exists
    // and PRS_INP does not, the ADD of PRS_ICP is refused and PRS_INP still arrives. Descriptions
    // are not sent again in this pass.
    for (const PrsColumn &c : kColumns) {
        if (qstrcmp(c.step, "1300501") >= 0)
            break;
        // PRS_USE is left out of the repeat, so step 1200101 remains the only one that adds it.
        if (qstrcmp(c.name, "PRS_USE") == 0)
            continue;
        // Where step 1200801 already created PRS_UCF, this ADD is refused and the column stays
        // VARCHAR(2); only a database without it gets the one-character form.
        b.guarded(addColumn(c, qstrcmp(c.name, "PRS_UCF") == 0 ? "VARCHAR(1) DEFAULT 'N' NOT NULL COLLATE PT_PT"
                                                             : nullptr));
    }
    // Starts again from the top of the table and picks by equality, so PRS_IOVV, which belongs to
    // step 1300701, is passed over.
    for (const PrsColumn &c : kColumns) {
        if (qstrcmp(c.step, "1300501") != 0)
            continue;
        b.guarded(addColumn(c));
        describe(b, c);
        if (qstrcmp(c.name, "PRS_PPDT") == 0)
            b.guarded(addColumn(c));
    }

    b.step(QStringLiteral("1300701"));
    addFirst(b, "1300701");

    b.step(QStringLiteral("1400101"));
    // The names cover columns of steps 1200702, 1300101 and 1300501, each sent alone with the
    // definition it had the first time. Where a column exists its ADD is refused and the loop goes
    // on to the next.
    for (const char *name : kAgain1400101)
        if (const PrsColumn *c = column(QString::fromLatin1(name)))
            b.guarded(addColumn(*c));
}

} // namespace Schema
