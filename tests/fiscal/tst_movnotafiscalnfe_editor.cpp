// Notes typed in the fiscal note editor, saved by its rules and issued by the NF-e console to the
// strict stand-in authority: a normal-regime note with IPI and ST, a Simples note with CSOSN 201,
// a cash sale paid beyond its total, four card instalments. Each is authorised with every total
// the sum of its items, and the note sent passes the official schema and verifies with xmlsec1.
#include "nfeemissaofixture.h"
#include "notaeditordatasets.h"

#include <fiscal/consoles/movnotafiscalnfe_console.h>
#include <fiscal/consoles/movnotafiscalnfe_rules.h>
#include <fiscal/notas/movnotafiscal_rules.h>

#include <core/clientdataset.h>
#include <platform/relogio.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/testsupport.h>
#include <tests/support/xmlreferencia.h>

#include <QtTest/QTest>

#include <tests/support/testmain.h>

namespace {

// Both constants are DOF_COD keys: initTestCase inserts a document under each, and every data row
// picks one through its "documento" column.
constexpr int kEdtNormal = 3; // model 55, normal regime
constexpr int kEdtSimples = 4; // model 55, Simples ME with a 2.5 % credit

// Writes one field from its text form. The literal <null> clears the field, which is distinct from
// giving it an empty string, and currency fields go through TestSupport::money instead of
// SetAsString.
void edtSet(TClientDataSet &ds, const QString &campo, const QString &valor)
{
    TField *f = ds.FieldByName(campo);
    if (valor == QLatin1String("<null>"))
        f->Clear();
    else if (f->DataType() == ftCurrency)
        f->SetValue(QVariant::fromValue(TestSupport::money(valor)));
    else
        f->SetAsString(valor);
}

// "CAMPO=valor;CAMPO=valor" on the current row.
void edtAplica(TClientDataSet &ds, const QString &campos)
{
    // Empty parts are skipped, so lists may end in ";" and be joined freely. Fields are set left
    // to right, so a name given twice keeps its last value. A value cannot hold ";" or "=", and
    // only the name is trimmed.
    for (const QString &c : campos.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        edtSet(ds, c.section(QLatin1Char('='), 0, 0).trimmed(), c.section(QLatin1Char('='), 1));
}

} // namespace

// Runs the same path for every data row against one database prepared once, so notes from earlier
// rows are still there when a later one runs.
class TstMovNotaFiscalNFeEditor : public QObject, protected NfeEmissaoFixture {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString erro;
        QVERIFY2(preparaEmissao(QStringLiteral("nfeeditor"), &erro), qPrintable(erro));
        semeiaCadastros();
        // Matches the header that notaDoEditor types, which uses NFS_OPC=2 together with
        // NFS_CFO=5102.
        sql(QStringLiteral("update OPERACAOCOMERCIAL set OPC_CFO = '5102' where OPC_COD = 2"));
        // The four values bind in order to DOF_COD, DOF_SER, DOF_OSF and DOF_SFI; the rest of the
        // row is the same for both documents. The 2.5 is the rate the Simples row expects back as
        // pCredSN.
        for (const QVariantList &d : QList<QVariantList>{{kEdtNormal, "1", "N", 0}, {kEdtSimples, "2", "M", 2.5}})
            sql(QStringLiteral(
                    "insert into DOCUMENTOFISCAL (DOF_COD, DOF_INF, DOF_MOD, DOF_SER, DOF_NRA, DOF_RAZ, DOF_NMF, "
                    "DOF_END, DOF_NRO, DOF_BAI, DOF_CEP, DOF_DDD, DOF_FON, DOF_INE, DOF_MUN, DOF_TPC, DOF_CER, "
                    "DOF_DTV, "
                    "DOF_AZU, DOF_SIT, DOF_OSF, DOF_SFI) values (?, '12345678000195', '55', ?, 0, 'LOJA E FILHOS "
                    "LTDA', 'LOJA', 'RUA DAS FLORES', '120', 'CENTRO', '01001000', '11', '33334444', '110042490114', "
                    "3550308, '0', 'LOJA', '2030-12-31', 'N', 'A', ?, ?)"),
                d);
        // The card row names this contract with NFP_CTC=7 and expects its CTC_INC as the CNPJ
        // inside <card>.
        sql(QStringLiteral("insert into CONTRATOCARTAO (CCT_COD, CTC_COD, CTC_INC) values (7, 7, '60701190000104')"));
    }

    // Header and item fields as the user types them; the instalments as the editor makes them,
    // then the payment data of each ("NFP_..." for every one).
    void notaDoEditor_data()
    {
        // The order and types of these columns must follow the values streamed into each row
        // below, and the names must match the QFETCH calls.
        QTest::addColumn<int>("documento");
        QTest::addColumn<QString>("cabecalho");
        QTest::addColumn<QStringList>("itens");
        QTest::addColumn<QString>("parcelas");
        QTest::addColumn<QStringList>("noXml");
        // The note as built, compared byte for byte, under a number of its own.
        QTest::addColumn<QString>("referencia");
        QTest::addColumn<int>("numero");
        // Ends in ";" on purpose, and is appended last to both items of the first row.
        const QString ipi10 = QStringLiteral("NFI_STI=50;NFI_IPP=10;");
        // Freight 10 and discount 5 fall equally on the two items, 5.00 and 2.50 each. IPI is 10%
        // of 123.44 = 12.34. The ST base is (123.44 + 5 - 2.50 + 12.34) x 1.40 = 193.59; 18% of it
        // is 34.85, less own ICMS of 22.67 on 125.94, leaves 12.18. The note is 246.88 + 10 - 5 +
        // 24.68 + 12.18 = 288.74. IPI worked on the whole 246.88 would round to 24.69, so 24.68
        // shows the total is summed from the rounded items.
        QTest::newRow("regime normal com IPI e ST, frete e desconto")
            << kEdtNormal << "NFS_VLF=10;NFS_DES=5;NFS_NRP=1;NFS_CEN=S"
            << QStringList{"NFI_QTD=1;NFI_VLR=123.44;NFI_CST=000;NFI_ICP=18;" + ipi10,
                           "NFI_QTD=1;NFI_VLR=123.44;NFI_CST=010;NFI_ICP=18;NFI_MSC=4;NFI_MVA=40;NFI_SAS=18;" + ipi10}
            << "NFP_NFE=15"
            << QStringList{"<vIPI>12.34</vIPI>",
                           "<vBCST>193.59</vBCST><pICMSST>18.00</pICMSST><vICMSST>12.18</vICMSST>",
                           "<vBCST>193.59</vBCST><vST>12.18</vST>", "<vIPI>24.68</vIPI>", "<vNF>288.74</vNF>"}
            << "nfe-normal-ipi-st.xml" << 901;
        // 2 x 50 = 100, and with the 40% margin the ST base is 140. 18% of 140 is 25.20, less
        // 18.00 on the 100, gives 7.20 and a note of 107.20. The credit is 2.5% of 100.
        QTest::newRow("Simples com CSOSN 201")
            << kEdtSimples << "NFS_NRP=1;NFS_CEN=S"
            << QStringList{"NFI_QTD=2;NFI_VLR=50;NFI_CST=0201;NFI_ICP=18;NFI_MSC=4;NFI_MVA=40;NFI_SAS=18"}
            << "NFP_NFE=15"
            << QStringList{"<CSOSN>201</CSOSN><modBCST>4</modBCST><pMVAST>40.00</pMVAST><vBCST>140.00</vBCST>"
                           "<pICMSST>18.00</pICMSST><vICMSST>7.20</vICMSST><pCredSN>2.50</pCredSN>"
                           "<vCredICMSSN>2.50</vCredICMSSN>",
                           "<vST>7.20</vST>", "<vNF>107.20</vNF>"}
            << "nfe-simples-201.xml" << 902;
        // NFP_VLR raises the payment to 150 while the note stays at 142, so the 8.00 over must
        // come out as vTroco and not in vNF.
        QTest::newRow("à vista em dinheiro com troco")
            << kEdtNormal << "NFS_NRP=1;NFS_CEN=S" << QStringList{"NFI_QTD=1;NFI_VLR=142;NFI_CST=040"}
            << "NFP_NFE=01;NFP_VLR=150"
            << QStringList{"<tPag>01</tPag><vPag>150.00</vPag></detPag><vTroco>8.00</vTroco>", "<vNF>142.00</vNF>"}
            << "nfe-dinheiro-troco.xml" << 903;
        // 4 x 100 splits into four instalments of 100, all given the same card data. Finding nDup
        // 004 shows that the last one reached the XML.
        QTest::newRow("quatro parcelas no cartão")
            << kEdtNormal << "NFS_NRP=4" << QStringList{"NFI_QTD=4;NFI_VLR=100;NFI_CST=040"}
            << "NFP_NFE=03;NFP_INT=1;NFP_CTC=7;NFP_BDC=01;NFP_AUT=AUT123"
            << QStringList{"<tPag>03</tPag><vPag>100.00</vPag><card><tpIntegra>1</tpIntegra><CNPJ>60701190000104"
                           "</CNPJ><tBand>01</tBand><cAut>AUT123</cAut></card>",
                           "<nDup>004</nDup>", "<vNF>400.00</vNF>"}
            << "nfe-cartao-quatro-parcelas.xml" << 904;
    }
    void notaDoEditor()
    {
        QFETCH(int, documento);
        QFETCH(QString, cabecalho);
        QFETCH(QStringList, itens);
        QFETCH(QString, parcelas);
        QFETCH(QStringList, noXml);
        QFETCH(QString, referencia);
        QFETCH(int, numero);
        // The day the reference notes were written: the instalments' due dates count from it.
        RelogioFixo relogio(QDateTime(QDate(2026, 12, 19), QTime(10, 0)));
        MessageRecorder mensagens;
        // Declared outside the block because it is the one value carried out of it; everything
        // afterwards reads what Grava stored.
        int codigo = 0;
        {
            MovNotaFiscalRules regras(*m_db, 1);
            NotaEditorDataSets ds(*m_db, regras);
            TClientDataSet &n = ds.nota;
            n.Append();
            // The document is applied before the typed fields, so a typed value wins over anything
            // it fills in.
            const auto doc = regras.DocumentoPadrao(QString::number(documento));
            QVERIFY(doc.has_value());
            regras.AplicaDocumento(n, *doc);
            edtAplica(n, QStringLiteral("NFS_INC=11222333000181;NFS_TPC=J;NFS_CFO=5102;NFS_OPC=2;MUN_EST=SP;"
                                        "NFS_SEN=S;NFS_FIN=1;NFS_ICF=0;NFS_IPC=1;NFS_FPC=9;")
                             + cabecalho);
            n.FieldByName(QStringLiteral("NFS_DTE"))->SetValue(Relogio::hoje());
            // Each item is calculated before its Post, while it can still be changed, and takes
            // the header as input, so the header must be filled in first.
            for (const QString &campos : itens) {
                TClientDataSet &i = ds.itens();
                i.Append();
                edtAplica(i, QStringLiteral("NFI_PRO=11;NFI_PN1=CAMISA;NFI_UND=UN;NFI_STP=07;NFI_STC=07;") + campos);
                regras.CalculaItem(n, i);
                i.Post();
            }
            // Needs every item posted. Payment data is typed only after this call, which is what
            // lets the cash row's 150 stand against a total of 142.
            QVERIFY(regras.CalculaTotais(n, ds.itens(), ds.parcelas(), 1, Relogio::hoje()));
            TClientDataSet &pc = ds.parcelas();
            for (pc.First(); !pc.Eof(); pc.Next()) {
                pc.Edit();
                edtAplica(pc, parcelas);
                pc.Post();
            }
            codigo = n.FieldByName(QStringLiteral("NFS_COD"))->AsInteger();
            MovNotaFiscalRules::Gravacao g;
            const Result<void> r = regras.Grava(n, ds.itens(), g);
            QVERIFY2(r.ok(), qPrintable(r.message()));
        }
        // The ST the items worked out is the note's.
        QCOMPARE(valor(QStringLiteral("select NFS_SIC from NOTAFISCAL where NFS_COD = ?"), {codigo}).value<Currency>(),
                 valor(QStringLiteral("select coalesce(sum(NFI_SVS), 0) from NOTAFISCALITENS where NFI_NFS = ? and "
                                      "NFI_MSC = '4'"),
                       {codigo})
                     .value<Currency>());

        // The note as the builder writes it, before signing; number and code fixed, so it does not
        // hang on the rows run before it.
        sql(QStringLiteral("update NOTAFISCAL set NFS_NRO = ?, NFS_CNF = 12345678 where NFS_COD = ?"),
            {numero, codigo});
        {
            // Builds the XML straight from the saved note, apart from the console run below; an
            // empty difference means it equals the reference.
            TMovNotaFiscalNFeRules gerador(*m_db, m_prop, servicos().nota, codigo,
                                           m_prop.FieldByName(QStringLiteral("PRS_ADAN"))->AsInteger());
            QVERIFY(gerador.GeraXmlNFe());
            const QString diferenca = TestSupport::comparaReferencia(gerador.XmlNFe(), referencia);
            QVERIFY2(diferenca.isEmpty(), qPrintable(diferenca));
        }

        TMovNotaFiscalNFeConsole c(*m_db, m_prop, servicos(), QStringLiteral("1"), QString::number(codigo), false);
        abreConsole(c);
        mensagens.clear();
        QCOMPARE(c.Executa(), TMovNotaFiscalNFeConsole::FimExecucao::SemOcorrencias);
        QVERIFY2(c.Ocorrencias().isEmpty(), qPrintable(c.Ocorrencias().join('\n')));
        QCOMPARE(valor(QStringLiteral("select NFS_STS from NOTAFISCAL where NFS_COD = ?"), {codigo}).toString(),
                 QStringLiteral("3"));
        const QString chave = valor(QStringLiteral("select NFS_CHA from NOTAFISCAL where NFS_COD = ?"), {codigo}).toString();
        // The status and key above come from our own database; this confirms that the authority
        // also recorded the key.
        bool noLivro = false;
        for (const SefazAutoridade::NotaAutorizada &a : m_sefaz->autoridade().autorizadas())
            noLivro = noLivro || a.chave == chave;
        QVERIFY(noLivro);

        // The note as sent: its sums, the official schema and the signature.
        const QString proc = valor(QStringLiteral("select NFE_XML from NOTAFISCALNFE where NFE_NFS = ?"), {codigo}).toString();
        // The stored document wraps the note, so the note is cut out by position. "<NFe" is left
        // open because the tag may carry attributes, and the match is case-sensitive, so <nfeProc
        // is not taken for it.
        const qsizetype ini = proc.indexOf(QLatin1String("<NFe")), fim = proc.indexOf(QLatin1String("</NFe>"));
        QVERIFY(ini >= 0 && fim > ini);
        // The 6 is the length of "</NFe>". Cutting the text instead of parsing and rewriting it
        // keeps the note as it was stored for the signature check.
        const QByteArray nota = proc.mid(ini, fim - ini + 6).toUtf8();
        // Plain substring search: a fragment spanning several tags also fixes their order and
        // adjacency, and one occurrence is enough.
        for (const QString &t : noXml)
            QVERIFY2(nota.contains(t.toUtf8()), qPrintable(t + QLatin1Char('\n') + QString::fromUtf8(nota)));
        const QStringList erros = SefazAutoridade::errosEsquema(nota, QStringLiteral("nfe_v4.00.xsd"));
        QVERIFY2(erros.isEmpty(), qPrintable(erros.join('\n')));
        // A schema check covers structure only, so the signature has to be verified separately.
        QVERIFY(SefazAutoridade::assinaturaValida(nota, QStringLiteral("infNFe")));
    }
};

// The Q_OBJECT class lives in a .cpp, so its moc output must be included after it; without that
// the meta-object is undefined at link time.
PDV_TEST_MAIN(TstMovNotaFiscalNFeEditor)
#include "tst_movnotafiscalnfe_editor.moc"
