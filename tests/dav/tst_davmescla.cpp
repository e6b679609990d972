// The merge of marked DAVs on an upgraded database: a new open DAV with the summed lines and
// returns, the refusals of different price lists or kinds, the fallbacks of condition, form and
// salesperson, and the new DAV and the cancel of the marked ones written together or not at all.
#include <tests/support/testmain.h>

#include "davfixture.h"

#include <QtTest/QTest>

#include <map>

namespace {

// One case: per DAV its lines "produto preço P M G [etiqueta|-] [único]", returned lines alike,
// and what differs between the DAVs; then what the merge gives.
struct CasoMescla {
    // One inner list per DAV. The size of linhas decides how many DAVs a case stores; devolvidos
    // may be shorter or empty, and a missing entry means no returned lines.
    QList<QStringList> linhas, devolvidos;
    // Either empty, which leaves the defaults of Dav in place, or one entry per DAV: the test
    // reads them with at(i), so a list shorter than linhas would fail.
    QStringList fpa, cdp, funs, frm, ept;
    QString tipoPauta = QStringLiteral("S");
    int operador = 0;
    // A non-empty text makes this a refusal case: the message must match exactly and the expected
    // lines and values below are not looked at.
    QString recusa;
    // Written in the format linhasMescla builds, which differs from the input format; both sides
    // are sorted before comparing, so the order here is free.
    QStringList esperadas, devolvidasEsperadas;
    // The defaults equal what a DAV holds by default, so a case sets them just when its merge
    // changes them. An empty cdpNovo stands for a null column, an empty funNovo for the
    // salesperson of the last DAV in the list.
    QString fpaNovo = QStringLiteral("1"), cdpNovo = QStringLiteral("3"), funNovo = QStringLiteral("1");
};

// The key is both the name of the test row and the way back to the case, so it must be unique:
// using a name twice would change the first case instead of adding one.
std::map<QString, CasoMescla> casosMescla()
{
    std::map<QString, CasoMescla> c;
    // Two DAVs with the same single line, for cases about header fields; when merged they give one
    // line of 2 pieces, "10 19.9 2 P:2".
    const QList<QStringList> dois = {{"10 19.90 1 0 0"}, {"10 19.90 1 0 0"}};
    {
        // Sums run per size: P 2+1=3 and M 1+0=1 make 4 pieces of product 10, while product 11 has
        // no partner and keeps its own line.
        CasoMescla &k = c["mesmo produto e preço somam"];
        k.linhas = {{"10 19.90 2 1 0"}, {"10 19.90 1 0 0", "11 100 0 0 1"}};
        k.esperadas = {"10 19.9 4 P:3 M:1", "11 100 1 G:1"};
    }
    {
        // The price is part of what makes two lines equal: the same product at 19.90 and 17.50
        // must not be added up.
        CasoMescla &k = c["preços diferentes, duas linhas"];
        k.linhas = {{"10 19.90 1 0 0"}, {"10 17.50 1 0 0"}};
        k.esperadas = {"10 19.9 1 P:1", "10 17.5 1 P:1"};
    }
    {
        // The same tagged piece sits in both DAVs, so the quantity stays 1 where two plain lines
        // would give 2.
        CasoMescla &k = c["mesma etiqueta e único entram uma vez"];
        k.linhas = {{"10 19.90 1 0 0 E1 U1"}, {"10 19.90 1 0 0 E1 U1"}};
        k.esperadas = {"10 19.9 1 P:1 E1 U1"};
    }
    {
        // Unlike the sold lines of the case above, two returned lines with the same tag E9 become
        // one line of 2 pieces.
        CasoMescla &k = c["devolvidos somam mesmo com etiqueta"];
        k.linhas = {{"10 19.90 1 0 0"}, {"11 100 1 0 0"}};
        k.devolvidos = {{"10 19.90 1 0 0 E9"}, {"10 19.90 1 0 0 E9"}};
        k.esperadas = {"10 19.9 1 P:1", "11 100 1 P:1"};
        k.devolvidasEsperadas = {"10 19.9 2 P:2 E9"};
    }
    // Every DAV is compared with the first: "3", "1", "3" differ (the last alone matches the first).
    for (const char *n : {"formas 3 1 3", "formas 1 1 3"}) {
        // Both cases share lines and result and keep the default fpaNovo "1", the form expected
        // when the DAVs disagree; their forms are filled in after the loop.
        CasoMescla &k = c[n];
        k.linhas = {{"10 19.90 1 0 0"}, {"10 19.90 1 0 0"}, {"10 19.90 1 0 0"}};
        k.esperadas = {"10 19.9 3 P:3"};
    }
    c["formas 3 1 3"].fpa = QStringList{"3", "1", "3"};
    c["formas 1 1 3"].fpa = QStringList{"1", "1", "3"};
    {
        CasoMescla &k = c["formas iguais ficam"];
        k.linhas = dois;
        // Form 3 differs from the fallback "1", so this case shows that the common form was kept.
        k.fpa = QStringList{"3", "3"};
        k.fpaNovo = QStringLiteral("3");
        k.esperadas = {"10 19.9 2 P:2"};
    }
    {
        CasoMescla &k = c["condições diferentes ficam sem"];
        k.linhas = dois;
        // The empty entry is stored as a null DAV_CDP, which counts as different from 3 and leaves
        // the new DAV without a condition.
        k.cdp = QStringList{"3", ""};
        k.cdpNovo = QString();
        k.esperadas = {"10 19.9 2 P:2"};
    }
    {
        CasoMescla &k = c["vendedores diferentes, operador do caixa"];
        k.linhas = dois;
        k.funs = QStringList{"1", "2"};
        // Employee 7 is stored by init with FUN_VND 'N' and is on neither DAV, so a 7 in the new
        // DAV can come just from the operator passed in.
        k.operador = 7;
        k.funNovo = QStringLiteral("7");
        k.esperadas = {"10 19.9 2 P:2"};
    }
    {
        CasoMescla &k = c["vendedores diferentes, caixa sem operador"];
        k.linhas = dois;
        k.funs = QStringList{"1", "2"};
        k.funNovo = QString(); // the last DAV's
        k.esperadas = {"10 19.9 2 P:2"};
    }
    {
        CasoMescla &k = c["pautas diferentes"];
        k.linhas = dois;
        k.tipoPauta = QStringLiteral("M");
        k.ept = QStringList{"1", "2"};
        k.recusa = QStringLiteral("Pauta definida difere entre os DAV selecionados, favor verificar!");
    }
    {
        CasoMescla &k = c["tipos diferentes"];
        k.linhas = dois;
        k.frm = QStringList{"P", "O"};
        k.recusa = QStringLiteral("Tipo definido difere entre os DAV selecionados, favor verificar!");
    }
    return c;
}

// "produto preço qtd [tamanho:peças] [etiqueta] [único]" of every line of a page.
QStringList linhasMescla(TClientDataSet &l)
{
    // Walks the page from first to last and leaves its cursor at the end, so a caller that needs a
    // certain row must position it again.
    QStringList r;
    for (l.First(); !l.Eof(); l.Next()) {
        QString t = QStringLiteral("%1 %2 %3")
                        .arg(l.FieldByName(QStringLiteral("DAI_PRO"))->AsInteger())
                        .arg(l.FieldByName(QStringLiteral("DAI_PRU"))->AsCurrency().toPlainString(),
                             l.FieldByName(QStringLiteral("DAI_QTD"))->AsCurrency().toPlainString());
        // Positions have two digits, DAI_Q01 to DAI_Q14, each paired with the label in PRO_G of
        // the same number. Sizes with zero pieces are skipped: 3, 1, 0 under P, M, G gives " P:3
        // M:1".
        for (int i = 1; i <= 14; ++i) {
            const QString pos = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
            if (const int q = l.FieldByName(QStringLiteral("DAI_Q") + pos)->AsInteger())
                t += QStringLiteral(" %1:%2").arg(l.FieldByName(QStringLiteral("PRO_G") + pos)->AsString().trimmed(),
                                                  QString::number(q));
        }
        // Tag first, then unique code, each left out when empty, matching the order of the
        // expected strings.
        for (const char *c : {"DAI_CEC", "DAI_CBA"})
            if (const QString v = l.FieldByName(QLatin1String(c))->AsString().trimmed(); !v.isEmpty())
                t += QLatin1Char(' ') + v;
        r << t;
    }
    return r;
}

} // namespace

// Each test row starts on a database of its own from init. The private mescla with parameters
// stores the DAVs, marks them and runs the merge; the slot of the same name turns a case into
// those DAVs and checks the outcome.
class TstDavMescla : public QObject {
    Q_OBJECT

    // One stored DAV of a case.
    struct Dav {
        QString frm = QStringLiteral("O"), fpa = QStringLiteral("1");
        int fun = 1;
        // An unset QVariant is written as null, so by default a DAV has condition 3 and a null
        // DAV_EPT.
        QVariant cdp = 3, ept;
        bool cliente = false;
        QStringList linhas, devolvidos;
    };
    // Owned by the test rather than by the helper, because the pages are read after the merge. The
    // data sets are built on regras, and members are destroyed in reverse order, so ds must stay
    // declared after it.
    struct Mundo {
        std::unique_ptr<MovVendaDavRules> regras;
        std::unique_ptr<DavDataSets> ds;
        int ultimo = 0; // index of the last DAV in the list's order
    };

    // DAV i of a case has code 101 + i; the checks rely on this to find the source DAVs again.
    static constexpr int kPrimeiro = 101;

    QVariant valor(const QString &sql, const QVariantList &params = {})
    {
        return TestSupport::valorSql(*m_banco.db, sql, params);
    }

    // The DAVs stored, every one marked in the list, merged.
    Result<int> mescla(const QList<Dav> &davs, const ConfigDav &config, int operador, Mundo &m)
    {
        using TestSupport::executaSql;
        FbDatabase &db = *m_banco.db;
        // Codes clear of the generator's, which numbers the new DAV.
        int cod = kPrimeiro - 1, dai = 1000;
        for (const Dav &v : davs) {
            // Raised before use, so the first DAV gets 101 and after the loop cod still holds the
            // last code, which ends the marking loop below.
            ++cod;
            davGravado(db, cod, cod - kPrimeiro + 1);
            // Needs the row davGravado has just stored. The numbered observation, "OBS 1", "OBS 2"
            // and so on, later tells which DAV the new one took its text from.
            executaSql(db,
                       QStringLiteral("update DOCUMENTOAUXILIARVENDA set DAV_FRM = ?, DAV_FPA = ?, DAV_VAV = 'V', "
                                      "DAV_FUN = ?, DAV_CDP = ?, DAV_EPT = ?, DAV_TPC = ?, DAV_INC = ?, DAV_OBS = ? "
                                      "where DAV_COD = ?"),
                       {v.frm, v.fpa, v.fun, v.cdp, v.ept, v.cliente ? QVariant(QStringLiteral("CPF")) : QVariant(),
                        v.cliente ? QVariant(QStringLiteral("11144477735")) : QVariant(),
                        QStringLiteral("OBS %1").arg(cod - kPrimeiro + 1), cod});
            // Sold and returned lines go into the same table; DAI_SIT 'S' or 'E' tells them apart,
            // chosen by which list l points to.
            for (const QStringList *l : {&v.linhas, &v.devolvidos})
                for (const QString &linha : *l) {
                    // At least five parts are required. "-" holds the place of a missing tag when
                    // a unique code follows. "10 19.90 2 1 0" is stored with sizes 2, 1, 0 and
                    // DAI_QTD 3.
                    const QStringList p = linha.split(QLatin1Char(' '));
                    const int q1 = p.at(2).toInt(), q2 = p.at(3).toInt(), q3 = p.at(4).toInt();
                    executaSql(db,
                               QStringLiteral("insert into DOCUMENTOAUXILIARVENDAITENS (DAI_COD, DAI_DAV, DAI_PRO, "
                                              "DAI_GRD, DAI_SIT, DAI_Q01, DAI_Q02, DAI_Q03, DAI_QTD, DAI_PRU, DAI_CEC, "
                                              "DAI_CBA) values (?, ?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?)"),
                               {++dai, cod, p.at(0).toInt(), l == &v.linhas ? QStringLiteral("S") : QStringLiteral("E"),
                                q1, q2, q3, q1 + q2 + q3, QVariant::fromValue(TestSupport::money(p.at(1))),
                                p.size() > 5 && p.at(5) != QLatin1String("-") ? QVariant(p.at(5)) : QVariant(),
                                p.size() > 6 ? QVariant(p.at(6)) : QVariant()});
                }
        }
        m.regras = std::make_unique<MovVendaDavRules>(db, *m_registros, config, QStringLiteral("2"), QString(),
                                                      m_dialogos, nullptr);
        // Created after all rows are stored, as the list is searched right away without being
        // reopened here.
        m.ds = std::make_unique<DavDataSets>(db, *m.regras);
        // Marking works on the current row of the list, so each DAV is located first.
        for (int c = kPrimeiro; c <= cod; ++c) {
            m.ds->lista.Locate(QStringLiteral("DAV_COD"), c);
            MovVendaDavRules::MarcaSelecao(m.ds->lista);
        }
        // The list has no order of its own: the last DAV is the last one it shows.
        for (m.ds->lista.First(); !m.ds->lista.Eof(); m.ds->lista.Next())
            m.ultimo = m.ds->lista.FieldByName(QStringLiteral("DAV_COD"))->AsInteger() - kPrimeiro;
        // On success the value is the code of the new DAV; a refusal comes back as a message,
        // while a database error leaves as an exception.
        return m.regras->Mescla(m.ds->lista, m.ds->linhas, m.ds->devolucao, operador);
    }

    DavBanco m_banco;
    std::unique_ptr<DavRegistros> m_registros;
    DavDialogosTeste m_dialogos;

private slots:
    // Qt Test runs this before every data row too, so no case sees the DAVs of another.
    void init()
    {
        QString erro;
        QVERIFY2(m_banco.monta(&erro), qPrintable(erro));
        m_registros = std::make_unique<DavRegistros>(*m_banco.db, QStringLiteral("AA-AA-AA-AA-AA-01"));
        using TestSupport::executaSql;
        // Grid 1 names the first three sizes P, M and G, the labels the expected lines use;
        // employees 2 and 7 serve the salesperson cases.
        for (const char *sql :
             {"insert into GRADE (GRD_COD, GRD_NOM, GRD_G01, GRD_G02, GRD_G03) values (1, 'ROUPA', 'P', 'M', 'G')",
              "insert into FUNCIONARIO (FUN_COD, FUN_NOM, FUN_VND) values (2, 'BIA', 'S')",
              "insert into FUNCIONARIO (FUN_COD, FUN_NOM, FUN_VND) values (7, 'CAIXA', 'N')"})
            executaSql(*m_banco.db, QLatin1String(sql));
    }
    // Releases in the reverse order of init: m_registros was built on the database, so it goes
    // before it, and the directory goes last.
    void cleanup()
    {
        m_registros.reset();
        m_banco.db.reset();
        m_banco.dir.reset();
    }

    // Just the name travels as test data; the slot looks the case up again by it.
    void mescla_data()
    {
        QTest::addColumn<QString>("caso");
        for (const auto &[nome, caso] : casosMescla())
            QTest::newRow(nome.toUtf8().constData()) << nome;
    }

    // The marked DAVs into a new open one with the sums; the marked ones cancelled naming it.
    void mescla()
    {
        QFETCH(QString, caso);
        // Must be a copy: the map is a temporary, gone at the end of this statement, and a
        // reference into it would dangle.
        const CasoMescla k = casosMescla().at(caso);
        QList<Dav> davs;
        for (int i = 0; i < k.linhas.size(); ++i) {
            Dav v;
            v.linhas = k.linhas.at(i);
            v.devolvidos = k.devolvidos.value(i);
            // Just the second DAV carries a customer, so in the cases with three DAVs it is
            // neither the first nor the last stored.
            v.cliente = i == 1;
            if (!k.fpa.isEmpty())
                v.fpa = k.fpa.at(i);
            if (!k.cdp.isEmpty())
                v.cdp = k.cdp.at(i).isEmpty() ? QVariant() : QVariant(k.cdp.at(i).toInt());
            if (!k.funs.isEmpty())
                v.fun = k.funs.at(i).toInt();
            if (!k.frm.isEmpty())
                v.frm = k.frm.at(i);
            if (!k.ept.isEmpty())
                v.ept = k.ept.at(i).toInt();
            davs << v;
        }
        ConfigDav config;
        config.tipoPauta = k.tipoPauta;
        Mundo m;
        const Result<int> res = mescla(davs, config, k.operador, m);
        const int fontes = int(davs.size());
        // Reads the state of the source DAVs from the database, in code order, not from the list
        // in memory.
        const auto situacoes = [this, fontes] {
            QStringList s;
            for (int c = kPrimeiro; c < kPrimeiro + fontes; ++c)
                s << valor(QStringLiteral("select DAV_SIT from DOCUMENTOAUXILIARVENDA where DAV_COD = ?"), {c})
                         .toString()
                         .trimmed();
            return s;
        };
        if (!k.recusa.isEmpty()) {
            QVERIFY(!res);
            QCOMPARE(res.message(), k.recusa);
            // A refusal must leave no trace: all sources still open and no row added to the table.
            QCOMPARE(situacoes(), QStringList(fontes, QStringLiteral("A")));
            QCOMPARE(valor(QStringLiteral("select count(*) from DOCUMENTOAUXILIARVENDA")).toInt(), fontes);
            return;
        }
        QVERIFY2(res.ok(), qPrintable(res.message()));
        const int novo = res.value();
        QCOMPARE(situacoes(), QStringList(fontes, QStringLiteral("C")));
        // The column name is put into the text because a parameter can stand for a value but not
        // for a column.
        const auto coluna = [this](const char *c, int cod) {
            return valor(
                QStringLiteral("select %1 from DOCUMENTOAUXILIARVENDA where DAV_COD = ?").arg(QLatin1String(c)), {cod});
        };
        // The cancelled DAVs name the new one by DAV_SEQ, not by its code, padded to 13 digits: 42
        // becomes 0000000000042.
        const QString seq = QStringLiteral("%1").arg(coluna("DAV_SEQ", novo).toLongLong(), 13, 10, QLatin1Char('0'));
        for (int c = kPrimeiro; c < kPrimeiro + fontes; ++c) {
            QCOMPARE(coluna("DAV_OBS", c).toString().trimmed(), QStringLiteral("Mesclado para o DAV número: ") + seq);
            QCOMPARE(coluna("DAV_DTF", c).toDate(), QDate::currentDate());
        }
        QCOMPARE(coluna("DAV_SIT", novo).toString().trimmed(), QStringLiteral("A"));
        QCOMPARE(coluna("DAV_FPA", novo).toString().trimmed(), k.fpaNovo);
        QCOMPARE(coluna("DAV_CDP", novo).toString().trimmed(), k.cdpNovo);
        // The list's order is not fixed, so the expected salesperson is looked up through m.ultimo
        // instead of being written in the case.
        QCOMPARE(coluna("DAV_FUN", novo).toString().trimmed(),
                 k.funNovo.isEmpty() ? QString::number(davs.at(m.ultimo).fun) : k.funNovo);
        // The customer of the only DAV that has one; the last DAV's observation.
        QCOMPARE(coluna("DAV_INC", novo).toString().trimmed(), QStringLiteral("11144477735"));
        QCOMPARE(coluna("DAV_OBS", novo).toString().trimmed(), QStringLiteral("OBS %1").arg(m.ultimo + 1));
        // The new DAV's pages, size labels from the lines' grid, and as many lines stored.
        DavDataSets &d = *m.ds;
        // After the merge the list must stand on the new DAV, and the two pages read below must be
        // its own.
        QCOMPARE(d.lista.FieldByName(QStringLiteral("DAV_COD"))->AsInteger(), novo);
        const auto ordenadas = [](QStringList l) {
            l.sort();
            return l;
        };
        QCOMPARE(ordenadas(linhasMescla(d.linhas)), ordenadas(k.esperadas));
        QCOMPARE(ordenadas(linhasMescla(d.devolucao)), ordenadas(k.devolvidasEsperadas));
        QCOMPARE(
            valor(QStringLiteral("select count(*) from DOCUMENTOAUXILIARVENDAITENS where DAI_DAV = ?"), {novo}).toInt(),
            int(k.esperadas.size() + k.devolvidasEsperadas.size()));
        // Stays zero when the page of returns is empty, so cases without returns also check that
        // DAV_DEV holds no amount.
        Currency devolvido;
        for (d.devolucao.First(); !d.devolucao.Eof(); d.devolucao.Next())
            devolvido += d.devolucao.FieldByName(QStringLiteral("SUBTOTAL"))->AsCurrency();
        QCOMPARE(coluna("DAV_DEV", novo).value<Currency>(), devolvido);
    }

    // A refused cancel of the marked DAVs takes the new DAV with it: nothing is written and the
    // marked DAVs stay open, so their goods cannot be sold twice.
    void falhaNoCancelamentoNaoGravaNada()
    {
        using TestSupport::executaSql;
        // Has to exist before the trigger, whose body names it.
        executaSql(*m_banco.db, QStringLiteral("create exception E_TESTE_MESCLA 'cancelamento recusado'"));
        // Fires just when an update leaves DAV_SIT at 'C', so the helper can still prepare its
        // open DAVs with updates before the merge reaches the cancel.
        executaSql(*m_banco.db,
                   QStringLiteral("create trigger TR_TESTE_MESCLA for DOCUMENTOAUXILIARVENDA before update as "
                                  "begin if (new.DAV_SIT = 'C') then exception E_TESTE_MESCLA; end"));
        Dav a, b;
        a.linhas = QStringList{QStringLiteral("10 19.90 1 0 0")};
        b.linhas = QStringList{QStringLiteral("11 100 1 0 0")};
        Mundo m;
        bool lancou = false;
        try {
            mescla({a, b}, ConfigDav{}, 0, m);
        } catch (const std::exception &) {
            // The refusal the test waits for.
            lancou = true;
        }
        // Without this check the counts below would also hold if the merge had stopped early with
        // a plain refusal.
        QVERIFY(lancou);
        QCOMPARE(valor(QStringLiteral("select count(*) from DOCUMENTOAUXILIARVENDA")).toInt(), 2);
        QCOMPARE(valor(QStringLiteral("select count(*) from DOCUMENTOAUXILIARVENDA where DAV_SIT = 'A'")).toInt(), 2);
        // The two lines stored by the helper; more would mean that lines of the new DAV outlived
        // the failure.
        QCOMPARE(valor(QStringLiteral("select count(*) from DOCUMENTOAUXILIARVENDAITENS")).toInt(), 2);
    }
};

PDV_TEST_GUILESS_MAIN(TstDavMescla)
#include "tst_davmescla.moc"
