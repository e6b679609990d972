// The group tables from a small hand-written field dictionary: names, sizes, flags, record numbers,
// master-detail keys and the checks on posting.
#include <kit/nfce/zovnfceexception.h>
#include <kit/nfce/zovxmldataset.h>

#include <tests/support/testsupport.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

using namespace nfce;

namespace {

const char *const kDicionario = R"(<?xml version="1.0" encoding="UTF-8"?>
<NFCeDataSets>
  <B><campos>
    <campo nome="handle" tamanho="10"/>
    <campo nome="natOp_B04" tamanho="60" visible="s" requerido="s" display="Natureza da operação" dica="Descreva a operação"/>
    <campo nome="xObs_B99"/>
    <campo nome="xOutra_B98" visible="s"/>
    <campo nome="tpAmb_B24" tamanho="1" visible="s" enum="1,2,3" dica="1 produção, 2 homologação"/>
    <campo nome="indPag_B05" tamanho="1" visible="S" requerido="s"/>
  </campos><link/></B>
  <H><campos><campo nome="handle" tamanho="10"/><campo nome="nItem_H02" tamanho="3" visible="s"/></campos><link/></H>
  <I><campos><campo nome="handle" tamanho="10"/><campo nome="handleH" tamanho="10"/><campo nome="cProd_I02" tamanho="60" visible="s"/></campos>
     <link mastersource="H" masterfield="handle" keyfield="handleH"/></I>
  <N><campos><campo nome="handle" tamanho="10"/><campo nome="orig_N11" tamanho="1" visible="s"/></campos><link/></N>
  <YA><campos><campo nome="handle" tamanho="10"/><campo nome="vPag_YA03" tamanho="15" visible="s"/></campos><link/></YA>
  <Vol><campos><campo nome="handle" tamanho="10"/></campos><link/></Vol>
  <VOL><campos><campo nome="handle" tamanho="10"/><campo nome="qVol_X10" tamanho="15" visible="s"/></campos><link/></VOL>
</NFCeDataSets>
)";

} // namespace

class TstZovXmlDataSet : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir{TestSupport::tempRoot() + QStringLiteral("/nfcedic-XXXXXX")};
    // Writes the text and returns its path. The same name overwrites the earlier file, which is
    // why the broken dictionaries get a name of their own. The file is closed on return, so the
    // caller can load it at once.
    QString dicionario(const QByteArray &texto, const QString &nome = QStringLiteral("NFCeDataSets.xml"))
    {
        const QString caminho = m_dir.filePath(nome);
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        f.write(texto);
        return caminho;
    }
    // Gives each test its own set, owned by the caller. Record numbers go on for the life of a
    // set, so the expected handles in handlesEDetalhes() depend on starting from a fresh one.
    std::unique_ptr<TzovXMLDataSetNFCe> conjunto()
    {
        auto c = std::make_unique<TzovXMLDataSetNFCe>();
        c->SetDiretorioLogErro(m_dir.filePath(QStringLiteral("logerro")));
        c->SetXMLDicionario(dicionario(kDicionario));
        return c;
    }
    // Passes when f throws E, or a type derived from it, with exactly this message; other types go
    // through uncaught. QFAIL and QCOMPARE return from this helper and not from the test, so a
    // failure is recorded and the test continues.
    template <typename E>
    void esperaFalha(const std::function<void()> &f, const QString &mensagem)
    {
        try {
            f();
            QFAIL("no failure");
        } catch (const E &e) {
            QCOMPARE(e.message(), mensagem);
        }
    }

private slots:
    void dicionarioLido()
    {
        auto c = conjunto();
        QCOMPARE(int(c->ListDataSets().size()), 7);
        QCOMPARE(c->ListDataSets().front()->Name(), QStringLiteral("B"));
        // Names and sizes go on from the field before.
        QCOMPARE(c->FindDataSet(QStringLiteral("b")).Fields(2)->FieldName(), QStringLiteral("xObs_B99"));
        QCOMPARE(c->Campo(QStringLiteral("xObs_B99")).Field().Size(), 60);
        QCOMPARE(c->Campo(QStringLiteral("xOutra_B98")).Field().Size(), 60);
        QVERIFY(!c->Campo(QStringLiteral("indPag_B05")).Field().Visible());  // "S" is not "s"
        QVERIFY(c->Campo(QStringLiteral("natOp_B04")).Field().Required());
        // Compares addresses: both spellings must lead to the same field object, not to two with
        // equal content.
        QCOMPARE(&c->Campo(QStringLiteral("orig_N11")), &c->Campo(QStringLiteral("Orig_N11")));
        QCOMPARE(c->FindDataSet(QStringLiteral("vol")).Name(), QStringLiteral("VOL"));
        QCOMPARE(c->FindDataSet(QStringLiteral("Vol")).Name(), QStringLiteral("VOL"));  // "Vol" itself is never found
        // The group name appears in upper case in the message, while the field name below keeps
        // the case it was asked with.
        esperaFalha<EzovDataSetException>([&] { c->FindDataSet(QStringLiteral("zz")); }, QStringLiteral("Parte ZZ não encontrada."));
        esperaFalha<EzovDataSetFieldNotFoundException>([&] { c->Campo(QStringLiteral("Nada_X1")); },
                                                       QStringLiteral("Campo Nada_X1 não encontrado"));

        c->IncluirPart(QStringLiteral("B"));
        // 70 characters are cut to 60 without an error. The limit is the size taken over from
        // natOp_B04, as xObs_B99 declares none.
        c->Campo(QStringLiteral("xObs_B99")).SetAsString(QString(70, QLatin1Char('x')));
        QCOMPARE(c->Campo(QStringLiteral("xObs_B99")).AsString(), QString(60, QLatin1Char('x')));
        // An invisible field never counts as content.
        QVERIFY(!c->PossuiConteudo(c->FindDataSet(QStringLiteral("B"))));
        c->Campo(QStringLiteral("xOutra_B98")).SetAsString(QStringLiteral("x"));
        QVERIFY(c->PossuiConteudo(c->FindDataSet(QStringLiteral("B"))));
    }

    // The first text breaks off and isn't well-formed. The second is well-formed but its group has
    // no link, and both must end in the same error. The messages keep %1 open because the path
    // isn't known until the test runs.
    void dicionarioRuim_data()
    {
        QTest::addColumn<QByteArray>("texto");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("mal formado") << QByteArray("<NFCeDataSets><B><campos>") << "Erro no arquivo %1 .";
        QTest::newRow("grupo sem ligação") << QByteArray("<d><B><campos><campo nome=\"handle\"/></campos></B></d>") << "Erro no arquivo %1 .";
    }
    void dicionarioRuim()
    {
        QFETCH(QByteArray, texto);
        QFETCH(QString, mensagem);
        const QString caminho = dicionario(texto, QStringLiteral("ruim.xml"));
        TzovXMLDataSetNFCe c;
        esperaFalha<EzovDataSetLoadTemplateException>([&] { c.SetXMLDicionario(caminho); }, mensagem.arg(caminho));
        // A missing file raises another exception type than a broken one, and the set that has
        // just failed to load is used again for it.
        const QString faltando = m_dir.filePath(QStringLiteral("nao.xml"));
        esperaFalha<EzovDataSetFileNotFoundException>([&] { c.SetXMLDicionario(faltando); },
                                                      QStringLiteral("Arquivo:  %1 não encontrado.").arg(faltando));
    }

    // Handles are counted per group. They survive the release of the records, and the detail takes
    // the handle of the current master record.
    void handlesEDetalhes()
    {
        auto c = conjunto();
        TXmlDataSetNFCe &ya = c->FindDataSet(QStringLiteral("YA"));
        for (int i = 1; i <= 3; ++i) {
            // Starts a new record while the one before is still pending. No SalvarPart() is called
            // inside the loop, yet three records are there at the end, so including a part also
            // posts the pending one.
            c->IncluirPart(QStringLiteral("YA"));
            c->Campo(QStringLiteral("vPag_YA03")).SetAsString(QStringLiteral("10.00"));
            QCOMPARE(ya.FieldByName(QStringLiteral("handle"))->AsString(), QString::number(i));
        }
        c->SalvarPart(QStringLiteral("YA"));
        QCOMPARE(ya.RecordCount(), 3);
        c->LiberarMemoria();
        QCOMPARE(ya.RecordCount(), 0);
        c->IncluirPart(QStringLiteral("YA"));
        // Releasing the memory emptied the table but didn't reset the counter: after 1, 2 and 3
        // comes 4.
        QCOMPARE(ya.FieldByName(QStringLiteral("handle"))->AsString(), QStringLiteral("4"));

        for (int i = 1; i <= 7; ++i) {
            c->IncluirPart(QStringLiteral("H"));
            c->Campo(QStringLiteral("nItem_H02")).SetAsString(QString::number(i));
        }
        c->SalvarPart(QStringLiteral("H"));
        c->IncluirPart(QStringLiteral("I"));
        QCOMPARE(c->Campo(QStringLiteral("handleH")).AsString(), QStringLiteral("7"));
    }

    // Covers the checks made on posting: blanks don't satisfy a required field, a field without a
    // display text is named by its own name, and an empty value passes the list when the field
    // isn't required. indPag_B05 is required even though it isn't visible.
    void validacaoAoGravar_data()
    {
        QTest::addColumn<QString>("natOp");
        QTest::addColumn<QString>("tpAmb");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("obrigatório só com brancos") << "   " << "2"
                                                    << "O Campo [natOp_B04] referente a [Natureza da operação] deve ser preenchido.\r\nDica: Descreva a operação";
        QTest::newRow("obrigatório sem rótulo") << "VENDA" << "2" << "O Campo [indPag_B05] referente a [indPag_B05] deve ser preenchido.\r\nDica: ";
        QTest::newRow("fora da lista") << "VENDA" << "4" << "Conteúdo 4 é inválido para o campo tpAmb_B24 [tpAmb_B24].\r\nDica: 1 produção, 2 homologação";
        QTest::newRow("na lista") << "VENDA" << "2" << "";
        QTest::newRow("vazio passa a lista") << "VENDA" << "" << "";
    }
    void validacaoAoGravar()
    {
        QFETCH(QString, natOp);
        QFETCH(QString, tpAmb);
        QFETCH(QString, mensagem);
        auto c = conjunto();
        c->IncluirPart(QStringLiteral("B"));
        c->Campo(QStringLiteral("natOp_B04")).SetAsString(natOp);
        c->Campo(QStringLiteral("tpAmb_B24")).SetAsString(tpAmb);
        // Every row but one needs this required field filled, otherwise its message would replace
        // the expected one. The exception is the row that expects exactly that message.
        if (!mensagem.contains(QStringLiteral("indPag_B05")))
            c->Campo(QStringLiteral("indPag_B05")).SetAsString(QStringLiteral("0"));
        TXmlDataSetNFCe &b = c->FindDataSet(QStringLiteral("B"));
        if (mensagem.isEmpty()) {
            c->SalvarPart(QStringLiteral("B"));
            QCOMPARE(b.RecordCount(), 1);
            return;
        }
        esperaFalha<EzovDataSetException>([&] { c->SalvarPart(QStringLiteral("B")); }, mensagem);
        QCOMPARE(b.State(), dsInsert);  // the record stays pending
    }
};

PDV_TEST_GUILESS_MAIN(TstZovXmlDataSet)
#include "tst_zovxmldataset.moc"
