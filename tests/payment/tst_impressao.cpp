// The document printing dialog over the embedded database: the chooser's list, the output rules
// of a document, the template store, and the TEF API receipt printed through its template.
#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/inifile.h>
#include <core/sistema.h>
#include <core/textpage.h>
#include <framework/formulario.h>
#include <framework/formzelto_rules.h>
#include <framework/impressao.h>
#include <framework/impressaodocumento.h>
#include <payment/movtefapi.h>

#include <tests/support/messagerecorder.h>
#include <tests/support/reportrecorder.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/tempdatabase.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QComboBox>

#include <algorithm>
#include <memory>

using TestSupport::ReportRecorder;

namespace {

// Field names in braces must match columns of the query or dataset that feeds the band, such as
// MOV_COD and PRODUTO in the tests below. The items band sits inside the document band, so its
// rows print under their own master record.
const char *const kModeloComprovante = "pagina colunas=40\nbanda Documento\ntexto : {IMAGEM_COMPROVANTE}\nfim\n";
const char *const kModeloVenda = "pagina colunas=40\nbanda Documento\ntexto : Venda {MOV_COD}\n"
                                 "detalhe DocumentoItens\ntexto : {PRODUTO}\nfim\nfim\n";

} // namespace

// Tests insert a kind, a document and usually a template into the embedded database, print through
// the real dialog, and compare what the report recorder captured instead of a printer. The
// database and the recorder are shared by the whole class, so a test relies on init having emptied
// both and on the codes it inserts itself.
class TstImpressao : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared after m_dir so that it is destroyed before it: the open database file lies in that
    // temporary directory.
    std::unique_ptr<TFrmDM> m_dm;
    ReportRecorder m_device;

    // Valid only between initTestCase and cleanupTestCase, since it dereferences m_dm.
    FbDatabase &db() { return m_dm->Conexao(); }
    void sql(const QString &s) { db().executeImmediate(s); }

    // DOT_TIP decides where the data comes from: "S" reads it by query, "T" takes the datasets the
    // job points to. DOT_SGI is not filled here; a test that needs it updates the row afterwards.
    void tipo(int cod, const QString &tip, const QString &sqlMestre = {}, const QString &sqlItens = {})
    {
        FbTransaction tr(db());
        {
        // The inner block ends the statement's life before the commit of the transaction it was
        // built on. The other insert helpers follow the same order.
        FbStatement st(tr, QStringLiteral("insert into DOCUMENTOTIPO (DOT_COD, DOT_TIP, DOT_SQL, DOT_SQI) "
                                          "values (:C, :T, :S, :I)"));
        st.setParam(QStringLiteral("C"), cod);
        st.setParam(QStringLiteral("T"), tip);
        // An empty query is stored as NULL rather than as an empty text, which is how a kind
        // without a query is set up.
        st.setParam(QStringLiteral("S"), sqlMestre.isEmpty() ? QVariant() : QVariant(sqlMestre));
        st.setParam(QStringLiteral("I"), sqlItens.isEmpty() ? QVariant() : QVariant(sqlItens));
        st.execute();
        }
        tr.commit();
    }
    // The document code comes first and the kind second, the reverse of imprime. By default a
    // document goes to the printer, in one ungrouped copy, with no printer named.
    void documento(int cod, int dot, const QString &nome, const QString &tii = QStringLiteral("I"), int nrc = 1,
                   const QString &agr = QStringLiteral("N"), const QString &imp = {})
    {
        FbTransaction tr(db());
        {
        FbStatement st(tr, QStringLiteral("insert into DOCUMENTO (DOC_COD, DOC_DOT, DOC_NOM, DOC_TII, DOC_NRC, DOC_AGR, "
                                          "DOC_IMP) values (:C, :D, :N, :T, :R, :A, :I)"));
        st.setParam(QStringLiteral("C"), cod);
        st.setParam(QStringLiteral("D"), dot);
        st.setParam(QStringLiteral("N"), nome);
        st.setParam(QStringLiteral("T"), tii);
        st.setParam(QStringLiteral("R"), nrc);
        st.setParam(QStringLiteral("A"), agr);
        st.setParam(QStringLiteral("I"), imp);
        st.execute();
        }
        tr.commit();
    }
    // The name must equal what TConfiguraImpressao::FileName builds for the pair, so document 1 of
    // kind 4 needs PDV004_001. The PDV prefix is also what lets limpa find the row again.
    void modelo(const QString &nome, const QByteArray &texto)
    {
        FbTransaction tr(db());
        {
        FbStatement st(tr, QStringLiteral("insert into RB_ITEM (FOLDER_ID, NAME, ITEM_SIZE, ITEM_TYPE, MODIFIED, TEMPLATE) "
                                          "values (0, :N, 210, 1, 1, :T)"));
        st.setParam(QStringLiteral("N"), nome);
        st.setParam(QStringLiteral("T"), texto);
        st.execute();
        }
        tr.commit();
    }
    void limpa()
    {
        // Only templates whose name starts with PDV go; any others that came with the copied
        // database stay. Template copies in the user's report folder and the station's ini file
        // are not touched here.
        sql(QStringLiteral("delete from RB_ITEM where NAME starting with 'PDV'"));
        sql(QStringLiteral("delete from DOCUMENTO"));
        sql(QStringLiteral("delete from DOCUMENTOTIPO"));
        m_device.saidas.clear();
    }
    // Prints document `doc` of kind `dot` as a caller that picked it in the chooser.
    void imprime(int dot, int doc, TConfiguraImpressao &job)
    {
        // The dialog is opened for a single kind, then the codes are set on the job by hand, as a
        // choice in the list would do. The job belongs to the caller, who can read afterwards what
        // printing filled in.
        const std::unique_ptr<TFrmImpressao> f = CriaTelaImpressao(nullptr, QString::number(dot));
        // A failed QVERIFY returns from this helper only; the calling test goes on to its own
        // comparisons.
        QVERIFY(f);
        job.fCodigoDocto = dot;
        job.fCodigoRelatorio = doc;
        f->ImprimeDocumento(&job, false);
    }

private slots:
    void initTestCase()
    {
        TestSupport::useTestLockFolder();
        // QTemporaryDir replaces the XXXXXX with random characters, so runs at the same time get
        // separate folders. PDV_TEST_TMP moves the base folder; without it the system's temporary
        // one is used.
        m_dir = std::make_unique<QTemporaryDir>(qEnvironmentVariable("PDV_TEST_TMP", QDir::tempPath())
                                                + QStringLiteral("/impressao-XXXXXX"));
        // Both roots are set before TSistema::GetInstance is first called in this class, so paths
        // taken from them already point into the temporary directory.
        qputenv("PDV_USER_ROOT", m_dir->filePath(QStringLiteral("user")).toUtf8());
        qputenv("PDV_DATA_ROOT", m_dir->filePath(QStringLiteral("data")).toUtf8());
        const QString path = m_dir->filePath(QStringLiteral("impressao.fdb"));
        QString erro;
        // If the copy fails, initTestCase returns here with m_dm still null, and Qt Test then runs
        // none of the test functions.
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(path, &erro), qPrintable(erro));
        m_dm = std::make_unique<TFrmDM>(*TSistema::GetInstance());
        m_dm->Conectar(path);
        // Registration comes last because it hands over the connected data module along with the
        // recorder that stands in for the output device.
        RegistraTelaImpressao(*m_dm, m_device);
    }

    void cleanupTestCase()
    {
        // Empty services replace the registered ones first, so the dialog no longer refers to the
        // data module when it is destroyed on the next step.
        RegistraTelaImpressao(ServicosImpressao{});
        m_dm.reset();
    }

    // Qt Test calls this before every test function and every data row, so rows left by a test
    // that stopped halfway cannot reach the next one.
    void init() { limpa(); }

    // Codes are padded to three digits and never cut: 4 and 1 give PDV004_001, while 1000 and 1234
    // keep their four digits. Kinds 128 and 129 have fixed names in which the document code takes
    // no part.
    void nomeDoModelo_data()
    {
        QTest::addColumn<int>("docto");
        QTest::addColumn<int>("relatorio");
        QTest::addColumn<QString>("nome");
        QTest::newRow("tipo 4 documento 1") << 4 << 1 << "PDV004_001";
        QTest::newRow("tipo 3 documento 12") << 3 << 12 << "PDV003_012";
        QTest::newRow("acima de 999") << 1000 << 1234 << "PDV1000_1234";
        QTest::newRow("cabeçalho") << 128 << 7 << "128_CABECALHO_DOCUMENTOS";
        QTest::newRow("rodapé") << 129 << 0 << "129_RODAPE_DOCUMENTOS";
    }
    void nomeDoModelo()
    {
        QFETCH(int, docto);
        QFETCH(int, relatorio);
        QFETCH(QString, nome);
        TConfiguraImpressao job;
        job.fCodigoDocto = docto;
        job.fCodigoRelatorio = relatorio;
        QCOMPARE(job.FileName(), nome);
    }

    // The list holds the documents of the kinds asked, by code; a text that is no number never
    // reaches the query.
    void escolhaListaDocumentosDosTipos()
    {
        tipo(3, QStringLiteral("S"));
        tipo(4, QStringLiteral("S"));
        tipo(5, QStringLiteral("S"));
        // The documents go in as 12, 11, 10 so that a list in insertion order would fail the
        // checks on the first record.
        documento(12, 4, QStringLiteral("Quatro B"));
        documento(11, 3, QStringLiteral("Três"));
        documento(10, 4, QStringLiteral("Quatro A"));
        documento(13, 5, QStringLiteral("Cinco"));
        const std::unique_ptr<TFrmImpressao> f = CriaTelaImpressao(nullptr, QStringLiteral("3, 4"));
        QVERIFY(f);
        QCOMPARE(f->windowTitle(), QStringLiteral("Imprimir"));
        QCOMPARE(f->CDSRelatorio->RecordCount(), 3);
        QCOMPARE(f->CDSRelatorio->FieldByName(QStringLiteral("DOC_COD"))->AsInteger(), 10);
        QCOMPARE(f->DBCDocumento->count(), 3);
        QCOMPARE(f->DBCDocumento->currentText(), QStringLiteral("Quatro A"));
        // Index 2 is the third document by code (10, 11, 12). Moving the combo box must also move
        // the dataset's current record, from which the document and its kind are read.
        f->DBCDocumento->setCurrentIndex(2);
        QCOMPARE(f->CDSRelatorio->FieldByName(QStringLiteral("DOC_COD"))->AsInteger(), 12);
        QCOMPARE(f->CDSRelatorio->FieldByName(QStringLiteral("DOC_DOT"))->AsInteger(), 4);

        // Kind 5 exists and has a document, so zero rows show that the text is refused whole, not
        // shortened to its leading number.
        const std::unique_ptr<TFrmImpressao> injetado = CriaTelaImpressao(nullptr, QStringLiteral("5) or (1=1"));
        QVERIFY(injetado);
        QCOMPARE(injetado->CDSRelatorio->RecordCount(), 0);
        const std::unique_ptr<TFrmImpressao> vazio = CriaTelaImpressao(nullptr, QString());
        QVERIFY(vazio);
        // Even without a kind the dataset is open, so callers can ask for its record count without
        // checking first.
        QVERIFY(vazio->CDSRelatorio->Active());
        QCOMPARE(vazio->CDSRelatorio->RecordCount(), 0);
    }

    // The kind's queries give the master and its items; the job's where texts are appended.
    void documentoPorConsultaComItens()
    {
        // The items query wraps its union in a derived table, so a where text added at the end
        // filters both products. Added straight to the union, it would apply only to the last
        // select. RDB$DATABASE has one row, so each select gives exactly one record.
        tipo(4, QStringLiteral("S"),
             QStringLiteral("select 7 as MOV_COD from RDB$DATABASE"),
             QStringLiteral("select PRODUTO from (select 'CAMISA' as PRODUTO from RDB$DATABASE union all "
                            "select 'CALCA' from RDB$DATABASE) x"));
        documento(1, 4, QStringLiteral("Venda"));
        modelo(QStringLiteral("PDV004_001"), kModeloVenda);
        TConfiguraImpressao job;
        job.fWhereItens = QStringLiteral("where PRODUTO = 'CALCA'");
        imprime(4, 1, job);
        // The test never sets fTipo; printing copies it from the kind's row into the job.
        QCOMPARE(job.fTipo, QStringLiteral("S"));
        QCOMPARE(m_device.saidas.size(), 1);
        QCOMPARE(m_device.ultimoTexto(), (QStringList{QStringLiteral("Venda 7"), QStringLiteral("CALCA")}));
        // The template is kept in the user's report folder.
        QVERIFY(QFile::exists(TSistema::GetInstance()->GetPathUserSistemaReport() + QStringLiteral("PDV004_001.rtm")));
    }

    // Output kind, copies, grouping and printer of the document row; the station's own printer wins.
    void saidaDoDocumento_data()
    {
        QTest::addColumn<QString>("tii");
        QTest::addColumn<int>("nrc");
        QTest::addColumn<QString>("agr");
        QTest::addColumn<QString>("imp");
        QTest::addColumn<QString>("local");
        QTest::addColumn<QStringList>("saidas");  // tipo:impressora:copias
        // Two previews are two separate outputs, each with a copy count of 0, because the number
        // of copies is spent on repeating the preview.
        QTest::newRow("prévia duas vezes") << "V" << 2 << "N" << "" << "" << QStringList{"mostra::0", "mostra::0"};
        QTest::newRow("nenhuma cópia") << "V" << 0 << "N" << "" << "" << QStringList{};
        // Without grouping, 2 copies become two outputs of one copy; with grouping, in the next
        // row, 3 copies become one output that carries the count.
        QTest::newRow("cópias separadas") << "I" << 2 << "N" << "Matricial" << ""
                                          << QStringList{"imprime:Matricial:1", "imprime:Matricial:1"};
        QTest::newRow("cópias agrupadas") << "I" << 3 << "S" << "" << "" << QStringList{"imprime::3"};
        QTest::newRow("impressora da estação") << "I" << 1 << "N" << "Matricial" << "Laser"
                                               << QStringList{"imprime:Laser:1"};
    }
    void saidaDoDocumento()
    {
        QFETCH(QString, tii);
        QFETCH(int, nrc);
        QFETCH(QString, agr);
        QFETCH(QString, imp);
        QFETCH(QString, local);
        QFETCH(QStringList, saidas);
        const QString ini = TSistema::GetInstance()->GetPathDataSistema() + QStringLiteral("ZeltoLocal");
        // The key ends in the document code, so it must stay in step with the 7 inserted below. An
        // empty value counts as no station printer: the row with Matricial and an empty local text
        // still prints on Matricial.
        TIniFile(ini).WriteString(QStringLiteral("Impressora personalizada"), QStringLiteral("Documento_7"), local);
        tipo(1, QStringLiteral("S"), QStringLiteral("select 'x' as IMAGEM_COMPROVANTE from RDB$DATABASE"));
        documento(7, 1, QStringLiteral("Comprovante"), tii, nrc, agr, imp);
        modelo(QStringLiteral("PDV001_007"), kModeloComprovante);
        TConfiguraImpressao job;
        imprime(1, 7, job);
        QStringList vistas;
        for (const ReportRecorder::Saida &s : m_device.saidas)
            vistas << QStringLiteral("%1:%2:%3").arg(s.tipo, s.impressora).arg(s.copias);
        QCOMPARE(vistas, saidas);
        // limpa does not reach the ini file, so the key is emptied here.
        TIniFile(ini).WriteString(QStringLiteral("Impressora personalizada"), QStringLiteral("Documento_7"), QString());
    }

    void falhasAvisamENadaImprime()
    {
        MessageRecorder mensagens;
        TConfiguraImpressao semDocumento;
        // After init there is neither kind nor document. The message gives the kind, 4, and not
        // the document code, 99.
        imprime(4, 99, semDocumento);
        QCOMPARE(mensagens.texts(MessageKind::Information), QStringList{QStringLiteral("Documento 4 não cadastrado!")});

        mensagens.clear();
        // The kind has no query and the job brings none. No template is stored either, yet the
        // message is about the query, so that check comes first.
        tipo(5, QStringLiteral("S"));
        documento(2, 5, QStringLiteral("Sem consulta"));
        TConfiguraImpressao semSql;
        imprime(5, 2, semSql);
        QCOMPARE(mensagens.texts(MessageKind::Information),
                 QStringList{QStringLiteral("SQL não encontrado para este documento.")});

        // A template the engine cannot read reaches the operator as an error.
        mensagens.clear();
        // No other test uses the name PDV006_003, so no copy of it can be waiting in the report
        // folder from an earlier print.
        tipo(6, QStringLiteral("S"), QStringLiteral("select 1 as A from RDB$DATABASE"));
        documento(3, 6, QStringLiteral("Sem modelo"));
        TConfiguraImpressao semModelo;
        imprime(6, 3, semModelo);
        QCOMPARE(mensagens.texts(MessageKind::Error).size(), 1);
        // The recorder was not cleared between the three cases, so this covers all of them.
        QVERIFY(m_device.saidas.isEmpty());
    }

    // Kind "T": the screen's datasets, items linked to their master by the master fields; the
    // screen's dataset keeps its record.
    void documentoDaTela()
    {
        TClientDataSet mestre, itens;
        mestre.AddField(QStringLiteral("MOV_COD"), ftInteger);
        mestre.CreateDataSet();
        mestre.AppendRecord({7});
        mestre.AppendRecord({8});
        // Appending leaves the cursor on the last record. Starting from the first makes the RecNo
        // check at the end meaningful, because printing has to walk through both records.
        mestre.First();
        itens.AddField(QStringLiteral("MOV_COD"), ftInteger);
        itens.AddField(QStringLiteral("PRODUTO"), ftString, 20);
        itens.CreateDataSet();
        itens.AppendRecord({7, QStringLiteral("CAMISA")});
        itens.AppendRecord({8, QStringLiteral("CALCA")});
        tipo(4, QStringLiteral("T"));
        documento(1, 4, QStringLiteral("Tela"));
        modelo(QStringLiteral("PDV004_001"), kModeloVenda);
        TConfiguraImpressao job;
        // For kind "T", fDSItens holds the master records and fDSSubItens the items below them,
        // despite the names.
        job.fDSItens = &mestre;
        job.fDSSubItens = &itens;
        job.FMasterFields = QStringLiteral("MOV_COD");
        imprime(4, 1, job);
        QCOMPARE(m_device.saidas.size(), 1);
        const QList<ReportPage> &paginas = m_device.saidas.first().paginas;
        // One output with a page for each master record; the items on a page are those with the
        // same MOV_COD.
        QCOMPARE(paginas.size(), 2);
        QCOMPARE(paginas[0].linhasTexto(), (QStringList{QStringLiteral("Venda 7"), QStringLiteral("CAMISA")}));
        QCOMPARE(paginas[1].linhasTexto(), (QStringList{QStringLiteral("Venda 8"), QStringLiteral("CALCA")}));
        QCOMPARE(mestre.RecNo(), 1);
    }


    // A filtered master prints the rows it shows; a filtered items grid prints all its items,
    // and both show their filters again afterwards.
    void documentoDaTelaFiltrada()
    {
        TClientDataSet mestre, itens;
        mestre.AddField(QStringLiteral("MOV_COD"), ftInteger);
        mestre.CreateDataSet();
        mestre.AppendRecord({7});
        mestre.AppendRecord({8});
        // Of the records 7 and 8 only 8 passes, so a single page is expected.
        mestre.OnFilterRecord = [](TClientDataSet &ds) { return ds.FieldByName(QStringLiteral("MOV_COD"))->AsInteger() == 8; };
        mestre.SetFiltered(true);
        itens.AddField(QStringLiteral("MOV_COD"), ftInteger);
        itens.AddField(QStringLiteral("PRODUTO"), ftString, 20);
        itens.CreateDataSet();
        itens.AppendRecord({8, QStringLiteral("CALCA")});
        itens.AppendRecord({8, QStringLiteral("CINTO")});
        itens.AppendRecord({7, QStringLiteral("CAMISA")});
        // The grid shows only CINTO, but the print must also carry CALCA, the other item of sale
        // 8. CAMISA stays out because it belongs to sale 7, not because of this filter.
        itens.OnFilterRecord = [](TClientDataSet &ds) { return ds.FieldByName(QStringLiteral("PRODUTO"))->AsString() == QStringLiteral("CINTO"); };
        itens.SetFiltered(true);
        tipo(4, QStringLiteral("T"));
        documento(1, 4, QStringLiteral("Tela"));
        modelo(QStringLiteral("PDV004_001"), kModeloVenda);
        TConfiguraImpressao job;
        job.fDSItens = &mestre;
        job.fDSSubItens = &itens;
        job.FMasterFields = QStringLiteral("MOV_COD");
        imprime(4, 1, job);
        QCOMPARE(m_device.saidas.size(), 1);
        const QList<ReportPage> &paginas = m_device.saidas.first().paginas;
        QCOMPARE(paginas.size(), 1);
        QCOMPARE(paginas[0].linhasTexto(),
                 (QStringList{QStringLiteral("Venda 8"), QStringLiteral("CALCA"), QStringLiteral("CINTO")}));
        QVERIFY(mestre.Filtered() && itens.Filtered());
        // One of two masters and one of three items visible again proves that the filters really
        // apply, not just that the flags are set.
        QCOMPARE(mestre.RecordCount(), 1);
        QCOMPARE(itens.RecordCount(), 1);
    }
    // Through the screen opener: a single document of the kind prints with no dialog.
    void umUnicoDocumentoImprimeSemDialogo()
    {
        MessageRecorder mensagens;
        tipo(1, QStringLiteral("S"), QStringLiteral("select 'unico' as IMAGEM_COMPROVANTE from RDB$DATABASE"));
        documento(5, 1, QStringLiteral("Comprovante"));
        modelo(QStringLiteral("PDV001_005"), kModeloComprovante);
        TConfiguraImpressao job;
        QCOMPARE(ImpressaoDocumento::Imprime(nullptr, QStringLiteral("1"), job), ImpressaoDocumento::Resultado::Impresso);
        // The code was not given by the caller: the opener found the only document of kind 1 and
        // wrote it into the job.
        QCOMPARE(job.fCodigoRelatorio, 5);
        QVERIFY(mensagens.shown().isEmpty());
        QCOMPARE(m_device.ultimoTexto(), QStringList{QStringLiteral("unico")});
    }

    // TEF API receipts: with a kind 1 template the receipt prints through it, single quotes and
    // lines unchanged; with two templates the operator chooses and may give up.
    void comprovanteTefApiPeloModelo()
    {
        MessageRecorder mensagens;
        TTextPageDocument texto;
        TImpressoraComprovanteTexto impressora(texto, db());
        // The kind carries no query, so the receipt text has to be supplied by the receipt printer
        // itself, under the column name the template uses.
        tipo(1, QStringLiteral("S"));
        documento(5, 1, QStringLiteral("Comprovante"));
        modelo(QStringLiteral("PDV001_005"), kModeloComprovante);
        QVERIFY(TImpressoraComprovanteTexto::TemModeloComprovante(db()));
        impressora.ImprimeComprovanteTefApi({QStringLiteral("D'AVILA MODAS"), QStringLiteral("VALOR 12,34")});
        QCOMPARE(m_device.ultimoTexto(), (QStringList{QStringLiteral("D'AVILA MODAS"), QStringLiteral("VALOR 12,34")}));

        // Without this the first receipt would still be recorded, and the check that nothing
        // printed would fail.
        m_device.saidas.clear();
        documento(6, 1, QStringLiteral("Comprovante reduzido"));
        // A second document of the kind makes the chooser appear. The queued 0 answers it as a
        // rejected dialog; the new document needs no template because printing is never reached.
        mensagens.queueForm(0);
        impressora.ImprimeComprovanteTefApi({QStringLiteral("VIA CLIENTE")});
        QVERIFY(m_device.saidas.isEmpty());
        QCOMPARE(std::count_if(mensagens.shown().cbegin(), mensagens.shown().cend(),
                               [](const MessageRecorder::Shown &m) { return m.kind == MessageKind::Form; }),
                 1);
    }

    // Every document gets the branch of the settings row, the job's title and its filter text,
    // cut to 3,000 characters and marked; an apostrophe stays as typed.
    void cabecalhoDoDocumento()
    {
        // The branch printed is the one named by PRS_COD, so its row must carry the same code.
        // "update or insert" works whether or not that branch is already there.
        const int filial = Propriedades(m_dm->QryPropriedade()).inteiro(QStringLiteral("PRS_COD"));
        {
            FbTransaction tr(db());
            {
                FbStatement st(tr, QStringLiteral("update or insert into FILIAL (FIL_COD, FIL_RAZ) values (?, 'LOJA "
                                                  "D''AVILA') matching (FIL_COD)"));
                st.setParam(0, filial);
                st.execute();
            }
            tr.commit();
        }
        tipo(4, QStringLiteral("S"), QStringLiteral("select 1 as A from RDB$DATABASE"));
        documento(1, 4, QStringLiteral("Cabeçalho"));
        // At 4000 columns the longest line fits without wrapping: an opening bracket, 3000
        // characters of filter and the 7 of " (...)]" make 3008.
        modelo(QStringLiteral("PDV004_001"), "pagina colunas=4000\nbanda Cabecalho\ntexto : {RAZAO_FILIAL}\n"
                                             "texto : {TITULO_RELATORIO}\ntexto : [{FILTROS}]\nfim\n");
        QString filtros;
        // Each pass adds 8 characters, so the loop stops at 3504. The cut at 3000 falls after
        // exactly 375 repeats, which end in a space; the expected text therefore has two spaces
        // before the mark.
        while (filtros.size() < 3500)
            filtros += QStringLiteral("D'AVILA ");
        TConfiguraImpressao job;
        job.fTitulo = QStringLiteral("Vendas de janeiro");
        job.fFiltros = filtros;
        imprime(4, 1, job);
        QCOMPARE(m_device.ultimoTexto(), (QStringList{QStringLiteral("LOJA D'AVILA"), QStringLiteral("Vendas de janeiro"),
                                                      QLatin1Char('[') + filtros.left(3000) + QStringLiteral(" (...)]")}));

        // Short filters print whole.
        job.fFiltros = QStringLiteral("Cliente: D'AVILA");
        // The same job prints again with only its filter text changed. The recorder now holds both
        // outputs, and ultimoTexto reads the newer one.
        imprime(4, 1, job);
        QCOMPARE(m_device.ultimoTexto().last(), QStringLiteral("[Cliente: D'AVILA]"));
    }

    // Values print as the shop reads them: amounts with their column's decimals and grouping,
    // dates day first.
    void textosDosValores_data()
    {
        QTest::addColumn<QString>("expressao");
        QTest::addColumn<QString>("texto");
        // The scale of the cast sets the decimals: 1234.5 as numeric(15,2) gives 1.234,50, and the
        // four-place row keeps 1,2345. A plain integer gets no thousands separator, so 1234 stays
        // as it is.
        QTest::newRow("valor com milhar") << "cast(1234.5 as numeric(15,2))" << "1.234,50";
        QTest::newRow("valor negativo") << "cast(-0.5 as numeric(15,2))" << "-0,50";
        QTest::newRow("quatro casas") << "cast(1.2345 as numeric(15,4))" << "1,2345";
        QTest::newRow("inteiro") << "cast(1234 as integer)" << "1234";
        QTest::newRow("data") << "cast('2026-01-05' as date)" << "05/01/2026";
        QTest::newRow("data e hora") << "cast('2026-01-05 10:20:30' as timestamp)" << "05/01/2026 10:20:30";
        QTest::newRow("nulo") << "cast(null as numeric(15,2))" << "";
    }
    void textosDosValores()
    {
        QFETCH(QString, expressao);
        QFETCH(QString, texto);
        tipo(4, QStringLiteral("S"), QStringLiteral("select ") + expressao + QStringLiteral(" as V from RDB$DATABASE"));
        documento(1, 4, QStringLiteral("Valor"));
        // The brackets make an empty value visible: the null row expects a line of just "[]".
        modelo(QStringLiteral("PDV004_001"), "pagina colunas=40\nbanda Documento\ntexto : [{V}]\nfim\n");
        TConfiguraImpressao job;
        imprime(4, 1, job);
        QCOMPARE(m_device.ultimoTexto(), QStringList{QLatin1Char('[') + texto + QLatin1Char(']')});
    }

    // A screen's field prints when shown or tagged -99; -100 keeps a shown one out.
    void camposImprimiveisDaTela()
    {
        TClientDataSet tela;
        tela.AddField(QStringLiteral("VISIVEL"), ftString, 10);
        tela.AddField(QStringLiteral("OCULTO_99"), ftString, 10)->SetVisible(false);
        // Fields counts from zero, so 1 is OCULTO_99, the second field added. Its tag overrides
        // the hidden state.
        tela.Fields(1)->SetTag(-99);
        tela.AddField(QStringLiteral("VISIVEL_100"), ftString, 10)->SetTag(-100);
        tela.AddField(QStringLiteral("OCULTO"), ftString, 10)->SetVisible(false);
        // The comma in the format asks for grouping, so 1234.5 prints as 1.234,50.
        tela.AddField(QStringLiteral("VALOR"), ftCurrency)->SetDisplayFormat(QStringLiteral(",0.00"));
        tela.CreateDataSet();
        tela.AppendRecord({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
                           QVariant::fromValue(Currency::fromString(QStringLiteral("1234.5")))});
        tipo(4, QStringLiteral("T"));
        documento(1, 4, QStringLiteral("Tela"));
        modelo(QStringLiteral("PDV004_001"),
               "pagina colunas=40\nbanda Documento\ntexto : [{VISIVEL}][{OCULTO_99}][{VISIVEL_100}][{OCULTO}][{VALOR}]\nfim\n");
        TConfiguraImpressao job;
        job.fDSItens = &tela;
        imprime(4, 1, job);
        // A field kept out of the print leaves its place empty and raises no error, hence the two
        // empty pairs of brackets.
        QCOMPARE(m_device.ultimoTexto(), QStringList{QStringLiteral("[a][b][][][1.234,50]")});
    }

    // The kind's grouping text follows items the job gives only when the job adds no condition.
    void agrupamentoDosItensDoTrabalho_data()
    {
        QTest::addColumn<QString>("condicao");
        QTest::addColumn<QStringList>("linhas");
        // The kind's text sorts by PRODUTO descending, which puts CAMISA before CALCA.
        QTest::newRow("sem condição: agrupamento do tipo")
            << "" << QStringList{QStringLiteral("Venda 7"), QStringLiteral("CAMISA"), QStringLiteral("CALCA")};
        // No product is called MEIA, so the condition drops nothing and only the order tells the
        // cases apart: the rows come as the union lists them, CALCA first.
        QTest::newRow("com condição: nada depois dela")
            << "where PRODUTO <> 'MEIA'" << QStringList{QStringLiteral("Venda 7"), QStringLiteral("CALCA"), QStringLiteral("CAMISA")};
    }
    void agrupamentoDosItensDoTrabalho()
    {
        QFETCH(QString, condicao);
        QFETCH(QStringList, linhas);
        tipo(4, QStringLiteral("S"), QStringLiteral("select 7 as MOV_COD from RDB$DATABASE"));
        // The text begins with a space so that it stays apart from the query it is joined to.
        sql(QStringLiteral("update DOCUMENTOTIPO set DOT_SGI = ' order by PRODUTO desc' where DOT_COD = 4"));
        documento(1, 4, QStringLiteral("Venda"));
        modelo(QStringLiteral("PDV004_001"), kModeloVenda);
        TConfiguraImpressao job;
        // The kind has no items query here, so the items come from the job's own text.
        job.fSqlItens = QStringLiteral("select PRODUTO from (select 'CALCA' as PRODUTO from RDB$DATABASE union all "
                                       "select 'CAMISA' from RDB$DATABASE) x");
        job.fWhereItens = condicao;
        imprime(4, 1, job);
        QCOMPARE(m_device.ultimoTexto(), linhas);
    }

    void semModeloDeComprovanteNadaPassaPeloDialogo()
    {
        // init has just removed the documents and the PDV templates, so the answer must be no.
        QVERIFY(!TImpressoraComprovanteTexto::TemModeloComprovante(db()));
        // The lines become one SQL literal: they are joined by CR LF and each apostrophe is
        // doubled, so A'B and C give 'A''B', a line break and C within the same quotes.
        QCOMPARE(TImpressoraComprovanteTexto::SqlComprovante({QStringLiteral("A'B"), QStringLiteral("C")}),
                 QStringLiteral("select 'A''B\r\nC' as IMAGEM_COMPROVANTE from RDB$DATABASE"));
    }
};

// The moc include has to follow because the class with Q_OBJECT is declared in a .cpp and not in a
// header.
PDV_TEST_MAIN(TstImpressao)
#include "tst_impressao.moc"
