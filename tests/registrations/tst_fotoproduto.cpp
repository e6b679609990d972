// The product's further barcodes, pictures and colour variations offscreen on a copy of the
// upgraded database; the picture viewer on the local table, on a second database standing for
// the head office, and on the back-office API served over TLS by a stub.
#include <registrations/cadproduto.h>
#include <registrations/cadprodutocodbarra.h>
#include <registrations/fotoproduto.h>
#include <registrations/pesfoto.h>

#include <core/clientdataset.h>
#include <core/fbdatabase.h>
#include <core/sistema.h>
#include <framework/dbedit.h>
#include <tests/registrations/cadastrofixture.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/stubserver.h>
#include <tests/support/tempdatabase.h>

#include <QtCore/QBuffer>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>
#include <tests/support/testmain.h>

class TstFotoProduto : public QObject {
    Q_OBJECT
    CadastroFixture m_f;
    FakeServicosCadProduto m_servicos;

    static QByteArray jpeg(int largura, int altura, QColor cor = Qt::red)
    {
        QImage i(largura, altura, QImage::Format_RGB32);
        i.fill(cor);
        QByteArray b;
        QBuffer buf(&b);
        buf.open(QIODevice::WriteOnly);
        i.save(&buf, "JPG", 90);
        return b;
    }
    QString arquivo(const QString &nome, const QByteArray &bytes) const
    {
        const QString p = m_f.dir->filePath(nome);
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return p;
    }
    QString temporaria() const { return TSistema::GetInstance()->GetPathUserSistemaDocmentsTemp(); }
    void imagem(FbDatabase &db, int ori, int dono, const QByteArray &blob, bool comEmpresa)
    {
        FbTransaction tr(db);
        FbStatement st(tr, comEmpresa ? QStringLiteral("insert into IMAGEM (IMG_COD, IMG_ORI, IMG_INT, IMG_EMP, IMG_BLO) "
                                                       "values (gen_id(GEN_IMG_COD, 1), ?, ?, 1, ?)")
                                      : QStringLiteral("insert into IMAGEM (IMG_COD, IMG_ORI, IMG_INT, IMG_BLO) values (-1, ?, ?, ?)"));
        st.setParam(0, ori);
        st.setParam(1, dono);
        st.setParam(2, blob);
        st.execute();
        tr.commit();
    }

private slots:
    void initTestCase()
    {
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        qputenv("PDV_USER_ROOT", QFile::encodeName(m_f.dir->filePath(QStringLiteral("user"))));
    }
    void cleanupTestCase() { m_f.desmonta(); }
    void init()
    {
        for (const char *t : {"CODIGOBARRAS", "IMAGEM", "PRODUTO", "MODELO", "COR", "NCM"})
            m_f.exec(QStringLiteral("delete from ") + QLatin1String(t));
        m_f.exec(QStringLiteral("insert into NCM (NCM_COD, NCM_NOM, NCM_SIT) values ('61091000', 'CAMISETAS', 'A')"));
        m_f.propriedades({{QStringLiteral("PRS_UPV"), QStringLiteral("S")}, {QStringLiteral("PRS_UPA"), QStringLiteral("S")}});
        m_servicos = FakeServicosCadProduto();
    }

    // Sizes P, M, G with barcodes for P and G: a new one is proposed for M; with all three, for P.
    void codigoProposto()
    {
        m_f.produto(123, QStringLiteral("PRO_GRD, PRO_G01, PRO_G02, PRO_G03"), QStringLiteral("1, 'P', 'M', 'G'"));
        m_f.exec(QStringLiteral("insert into CODIGOBARRAS (CBA_COD, CBA_PRO, CBA_TAM) values ('P1', 123, 1)"));
        m_f.exec(QStringLiteral("insert into CODIGOBARRAS (CBA_COD, CBA_PRO, CBA_TAM) values ('G1', 123, 3)"));
        MessageRecorder rec;
        rec.setDefaultReply(MessageReply::Yes);
        TFrmCadProdutoCodBarra tela(nullptr, *m_f.dm, QStringLiteral("123"), QStringLiteral("CAMISA"));
        tela.MostraProduto(QStringLiteral("000123"), QString());
        tela.show();
        QCOMPARE(tela.windowTitle(), QStringLiteral("Código de barras"));
        QCOMPARE(tela.DBCTamanho->count(), 3);
        QVERIFY(!tela.DBCTamanho->isHidden());
        QVERIFY(tela.CDSCadastro->Locate(QStringLiteral("CBA_COD"), QVariantList{QStringLiteral("G1")}));
        QCOMPARE(tela.CDSCadastro->FieldByName(QStringLiteral("TAM"))->AsString(), QStringLiteral("G"));
        tela.BtnInclui->click();
        QCOMPARE(tela.CDSCadastro->FieldByName(QStringLiteral("CBA_TAM"))->AsInteger(), 2);
        QTest::keyClicks(tela.DBECodigo, QStringLiteral("abc123"));
        tela.BtnGrava->click();
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        QCOMPARE(m_f.scalar(QStringLiteral("select CBA_TAM || CBA_EAN from CODIGOBARRAS where CBA_COD = 'ABC123'")).toString(),
                 QStringLiteral("2N"));
        tela.BtnInclui->click();
        QCOMPARE(tela.CDSCadastro->FieldByName(QStringLiteral("CBA_TAM"))->AsInteger(), 1);
    }

    void recusas_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("de outro produto") << "x9" << "Codigo de Barras já cadastrado para o Produto 000123!";
        QTest::newRow("vazio") << "" << "Favor informar o código de barras!";
    }
    // Refused barcodes store nothing; a product without grid has no size.
    void recusas()
    {
        QFETCH(QString, codigo);
        QFETCH(QString, mensagem);
        m_f.produto(123);
        m_f.produto(124);
        m_f.exec(QStringLiteral("insert into CODIGOBARRAS (CBA_COD, CBA_PRO) values ('X9', 123)"));
        MessageRecorder rec;
        TFrmCadProdutoCodBarra tela(nullptr, *m_f.dm, QStringLiteral("124"), QStringLiteral("BERMUDA"));
        tela.MostraProduto(QStringLiteral("000124"), QString());
        tela.show();
        QVERIFY(tela.DBCTamanho->isHidden());
        tela.BtnInclui->click();
        QTest::keyClicks(tela.DBECodigo, codigo);
        tela.BtnGrava->click();
        QCOMPARE(rec.texts(), QStringList{mensagem});
        QCOMPARE(m_f.conta(QStringLiteral("CODIGOBARRAS")), 1);
        QTest::keyClicks(tela.DBECodigo, QStringLiteral("NOVO1"));
        tela.BtnGrava->click();
        QVERIFY(m_f.scalar(QStringLiteral("select CBA_TAM from CODIGOBARRAS where CBA_COD = '%1NOVO1'").arg(codigo.toUpper())).isNull());
        QCOMPARE(m_f.conta(QStringLiteral("CODIGOBARRAS")), 2);
    }

    // A 1200-pixel picture is stored 550 wide; the user's file stays, the temporary ones go.
    void pictureDoArquivo()
    {
        const QString original = arquivo(QStringLiteral("foto.jpg"), jpeg(1200, 600));
        const Result<QByteArray> r = FotoProduto::DoArquivo(original, temporaria());
        QVERIFY2(r, qPrintable(r.message()));
        QCOMPARE(QImage::fromData(r.value()).width(), 550);
        QCOMPARE(QImage::fromData(r.value()).height(), 275);
        QVERIFY(QFile::exists(original));
        QVERIFY(!QFile::exists(temporaria() + QStringLiteral("Imagem.JPG")));
        QVERIFY(!QFile::exists(temporaria() + QStringLiteral("Imagem.BMP")));
        const Result<QByteArray> ruim =
            FotoProduto::DoArquivo(arquivo(QStringLiteral("nota.txt"), "não é foto"), temporaria());
        QCOMPARE(ruim.message(), QStringLiteral("Arquivo não é uma imagem válida!"));
    }

    // Front from a file and back pasted are stored with PRO_IMG 'S'; both removed give 'N'.
    void fotosDoProduto()
    {
        m_f.produto(60, QStringLiteral("PRO_UND, PRO_TRI, PRO_ICM, PRO_CFI, PRO_SIT, PRO_IMG"),
                    QStringLiteral("'UN', 'T', 18, '61091000', 'A', 'N'"));
        MessageRecorder rec;
        rec.setDefaultReply(MessageReply::Yes);
        TFrmCadProduto tela(nullptr, *m_f.dm, m_servicos);
        tela.show();
        QVERIFY(tela.CDSCadastro->Locate(QStringLiteral("PRO_COD"), QVariantList{60}));
        tela.BtnAltera->click();
        QVERIFY(tela.BtnIncluiImagem[0]->isEnabled() && !tela.BtnExcluiImagem[0]->isEnabled());
        tela.IncluiImagem(0, arquivo(QStringLiteral("frente.jpg"), jpeg(1200, 800)));
        QVERIFY(!tela.BtnIncluiImagem[0]->isEnabled() && tela.BtnExcluiImagem[0]->isEnabled());
        QGuiApplication::clipboard()->clear();
        tela.BtnColaImagem[1]->click();
        QVERIFY(!tela.Imagens().costa);
        QGuiApplication::clipboard()->setImage(QImage::fromData(jpeg(80, 40, Qt::blue)));
        tela.BtnColaImagem[1]->click();
        QVERIFY(tela.Imagens().costa);
        tela.BtnGrava->click();
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        QCOMPARE(m_f.scalar(QStringLiteral("select PRO_IMG from PRODUTO where PRO_COD = 60")).toString(), QStringLiteral("S"));
        QCOMPARE(m_f.conta(QStringLiteral("IMAGEM"), QStringLiteral("IMG_INT = 60 and IMG_ORI = 1 and IMG_COD > 0")), 1);
        QCOMPARE(m_f.conta(QStringLiteral("IMAGEM"), QStringLiteral("IMG_INT = 60 and IMG_ORI = 2")), 1);
        QCOMPARE(QImage::fromData(FotoProduto::Carrega(m_f.dm->Conexao(), 60).frente.value()).width(), 550);

        tela.BtnAltera->click();
        tela.BtnExcluiImagem[0]->click();
        tela.BtnExcluiImagem[1]->click();
        tela.BtnGrava->click();
        QCOMPARE(m_f.scalar(QStringLiteral("select PRO_IMG from PRODUTO where PRO_COD = 60")).toString(), QStringLiteral("N"));
        QCOMPARE(m_f.conta(QStringLiteral("IMAGEM")), 0);

        // Browsing: F11 opens the product's barcodes, the "Foto" column the picture viewer.
        QVERIFY(tela.BtnCodBarra->isEnabled());
        tela.BtnCodBarra->click();
        tela.MostraFoto();
        QStringList formularios;
        for (const MessageRecorder::Shown &m : rec.shown())
            if (m.kind == MessageKind::Form)
                formularios << m.title;
        QCOMPARE(formularios, (QStringList{QStringLiteral("FrmCadProdutoCodBarra"), QStringLiteral("FrmPesFoto")}));
    }

    // The local viewer reads origins 1 and 2; "Expandir Foto " hands TEMP.JPG to the desktop.
    void visualizadorLocal()
    {
        imagem(m_f.dm->Conexao(), 1, 70, jpeg(40, 40), false);
        MessageRecorder rec;
        PesFotoRules regras(m_f.dm->Conexao(), m_servicos, QStringLiteral("S"), QStringLiteral("N"), {});
        TFrmPesFoto tela(nullptr, m_f.dm->Sistema(), regras, m_servicos, QStringLiteral("1"), QStringLiteral("70"),
                         QStringLiteral("000070"), QStringLiteral("SAIA"), true, 0);
        QVERIFY(tela.Conectado());
        QVERIFY(!tela.Fotos().frente.isEmpty());
        QVERIFY(tela.Fotos().costa.isEmpty());
        tela.BtnExpandirFrente->click();
        QCOMPARE(m_servicos.abertos, QStringList{temporaria() + QStringLiteral("TEMP.JPG")});
        QVERIFY(QFile::exists(m_servicos.abertos.value(0)));
    }

    void visualizadorMatriz_data()
    {
        QTest::addColumn<int>("modelo");
        QTest::addColumn<bool>("frenteDoModelo");
        QTest::newRow("sem frente própria: a do modelo") << 9 << true;
        QTest::newRow("modelo zero: sem substituta") << 0 << false;
    }
    // The head office's own origins 12 and 13, the model's 2 and 3 in their place.
    void visualizadorMatriz()
    {
        QFETCH(int, modelo);
        QFETCH(bool, frenteDoModelo);
        TestSupport::TempDatabase matriz(QStringLiteral("matriz.fdb"));
        matriz.db().executeImmediate(QStringLiteral("create table IMAGEM (IMG_COD integer, IMG_ORI integer, IMG_INT integer, "
                                                    "IMG_EMP integer, IMG_BLO blob sub_type 0)"));
        matriz.db().executeImmediate(QStringLiteral("create generator GEN_IMG_COD"));
        imagem(matriz.db(), 2, 9, jpeg(30, 30), true);
        imagem(matriz.db(), 13, 80, jpeg(20, 20), true);
        MessageRecorder rec;
        PesFotoRules regras(m_f.dm->Conexao(), m_servicos, QStringLiteral("N"), QStringLiteral("N"), {});
        QVERIFY(!regras.Carrega(1, 80, modelo, true).conectado);
        m_servicos.matriz = &matriz;
        const FotosVisualizador f = regras.Carrega(1, 80, modelo, true);
        QVERIFY(f.conectado);
        QCOMPARE(!f.frente.isEmpty(), frenteDoModelo);
        QCOMPARE(QImage::fromData(f.costa).width(), 20);
    }

    void visualizadorApi_data()
    {
        QTest::addColumn<QByteArray>("respostas");   // origin:status:kind per ask, kind a(array) o(object) v(empty)
        QTest::addColumn<bool>("frente");
        QTest::addColumn<bool>("costa");
        QTest::addColumn<QByteArrayList>("origens");
        QTest::addColumn<QString>("erro");
        QTest::newRow("só a frente própria") << QByteArray("12:200:a 13:200:v") << true << false
                                             << QByteArrayList{"12", "13"} << QString();
        QTest::newRow("nenhuma própria: as do modelo") << QByteArray("12:200:v 13:200:v 2:200:a 3:200:a") << true << true
                                                       << QByteArrayList{"12", "13", "2", "3"} << QString();
        QTest::newRow("objeto único com img_blo") << QByteArray("12:200:o 13:200:v") << true << false
                                                  << QByteArrayList{"12", "13"} << QString();
        QTest::newRow("status 500") << QByteArray("12:500:v 13:200:a") << false << true << QByteArrayList{"12", "13"}
                                    << "Retorno: 500 : Internal Server Error";
    }
    // Login with Basic credentials, then each ask with its headers and the bearer token, over TLS.
    void visualizadorApi()
    {
        QFETCH(QByteArray, respostas);
        QFETCH(bool, frente);
        QFETCH(bool, costa);
        QFETCH(QByteArrayList, origens);
        QFETCH(QString, erro);
        QHash<QByteArray, QPair<int, char>> porOrigem;
        for (const QByteArray &r : respostas.split(' ')) {
            const QByteArrayList p = r.split(':');
            porOrigem.insert(p[0], {p[1].toInt(), p[2].at(0)});
        }
        const QString foto = QString::fromLatin1(jpeg(24, 24).toBase64());
        StubServer api(StubServer::Mode::Https);
        api.route("POST", "/public/login", [](const StubServer::Request &) { return StubServer::Response::text("tok-789"); });
        api.route("GET", "/dideduvu/imagem/s", [porOrigem, foto](const StubServer::Request &r) {
            const auto [status, tipo] = porOrigem.value(r.header("ori"), {404, 'v'});
            QJsonObject o;
            o.insert(tipo == 'o' ? QStringLiteral("img_blo") : QStringLiteral("imgBlo"), foto);
            o.insert(QStringLiteral("imgOri"), QString::fromLatin1(r.header("ori")));
            const QByteArray corpo = tipo == 'o'   ? QJsonDocument(o).toJson()
                                     : tipo == 'a' ? QJsonDocument(QJsonArray{o}).toJson()
                                                   : QByteArray("[]");
            return StubServer::Response::json(corpo, status);
        });
        QVERIFY2(api.start(), qPrintable(api.errorString()));
        ParametroRetaguarda p;
        p.url = QString::fromLatin1(api.url("/")).chopped(1);
        p.usuario = QStringLiteral("loja");
        p.senha = QStringLiteral("s3nha");
        p.arquivoCA = api.certificatePath();
        p.timeoutMs = 5000;
        MessageRecorder rec;
        PesFotoRules regras(m_f.dm->Conexao(), m_servicos, QStringLiteral("N"), QStringLiteral("S"), p);
        const FotosVisualizador f = regras.Carrega(1, 81, 9, true);
        QCOMPARE(f.erros, erro.isEmpty() ? QStringList() : QStringList{erro});
        QCOMPARE(!f.frente.isEmpty(), frente);
        QCOMPARE(!f.costa.isEmpty(), costa);
        if (frente)
            QCOMPARE(QImage::fromData(f.frente).width(), 24);
        QByteArrayList pedidas;
        const QList<StubServer::Request> reqs = api.requests();
        for (int i = 0; i < reqs.size(); i += 2) {
            QCOMPARE(reqs[i].path, QByteArray("/public/login"));
            QCOMPARE(reqs[i].header("Authorization"), QByteArray("Basic ") + QByteArray("loja:s3nha").toBase64());
            QCOMPARE(reqs[i + 1].path, QByteArray("/dideduvu/imagem/s"));
            QCOMPARE(reqs[i + 1].header("Authorization"), QByteArray("Bearer tok-789"));
            QCOMPARE(reqs[i + 1].header("emp"), QByteArray("1"));
            const QByteArray dono = reqs[i + 1].header("ori").toInt() >= 12 ? "81" : "9";
            QCOMPARE(reqs[i + 1].header("int"), dono);
            pedidas << reqs[i + 1].header("ori");
        }
        QCOMPARE(pedidas, origens);
    }

    // Model-code mode: a colour already there adds nothing, a saved one is not removed, and
    // "Inativo" saves PRO_SIT 'I'.
    void cores()
    {
        m_f.propriedades({{QStringLiteral("PRS_TCP"), QStringLiteral("C")}, {QStringLiteral("PRS_DMD"), 5},
                          {QStringLiteral("PRS_DCO"), 2}, {QStringLiteral("PRS_DMA"), QStringLiteral("N")}});
        for (const char *c : {"(3, 'AZUL', 'A')", "(5, 'VERDE', 'A')"})
            m_f.exec(QStringLiteral("insert into COR (COR_COD, COR_NOM, COR_SIT) values ") + QLatin1String(c));
        m_f.exec(QStringLiteral("insert into MODELO (MDL_COD, MDL_CCP, MDL_NOM) values (1, '00012', 'VESTIDO')"));
        m_f.produto(90, QStringLiteral("PRO_MDL, PRO_COR, PRO_UND, PRO_TRI, PRO_ICM, PRO_CFI, PRO_SIT"),
                    QStringLiteral("1, 3, 'UN', 'T', 18, '61091000', 'A'"));
        MessageRecorder rec;
        TFrmCadProduto tela(nullptr, *m_f.dm, m_servicos);
        tela.show();
        QVERIFY(tela.CDSCadastro->Locate(QStringLiteral("PRO_COD"), QVariantList{90}));
        tela.BtnAltera->click();
        QCOMPARE(tela.CDSCor->RecordCount(), 1);
        QCOMPARE(tela.RegrasGravacao().AdicionaCores(*tela.CDSCor, {3}), 0);
        QCOMPARE(tela.RegrasGravacao().AdicionaCores(*tela.CDSCor, {3, 5, 77}), 1);
        QVERIFY(tela.CDSCor->Locate(QStringLiteral("COR_COD"), QVariantList{3}));
        QVERIFY(!CadProdutoGravaRules::RemoveCor(*tela.CDSCor));
        CadProdutoGravaRules::AlternaSituacaoCor(*tela.CDSCor);
        tela.BtnGrava->click();
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        QCOMPARE(m_f.scalar(QStringLiteral("select PRO_SIT from PRODUTO where PRO_COD = 90")).toString(), QStringLiteral("I"));
        QCOMPARE(m_f.scalar(QStringLiteral("select PRO_SIT from PRODUTO where PRO_CCP = '0001205'")).toString(),
                 QStringLiteral("A"));
    }
};

PDV_TEST_MAIN(TstFotoProduto)
#include "tst_fotoproduto.moc"
