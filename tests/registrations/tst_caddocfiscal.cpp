// The issuer record on a copy of the upgraded database: a new record's code, defaults and branch
// data, the refused saves in their order, the PFX password opened against the file and stored
// encoded, the clean-ups of a save, the certificate chosen or removed from the store and the
// PFX export that never overwrites unasked.
#include <registrations/caddocfiscal.h>
#include <registrations/consultacadastro.h>
#include <tests/support/paginascadastro.h>

#include <core/clientdataset.h>
#include <core/sistema.h>
#include <core/sqlquery.h>
#include <framework/dbedit.h>
#include <platform/certificados/certificatestore.h>
#include <tests/registrations/cadastrofixture.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/testcertificates.h>

#include <tests/support/testmain.h>
#include <widgets/selcertificadodigital.h>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

namespace {

// A CNPJ whose check digits fit. The branch, the valid record and the look-ups share it, and the
// refusal tests change its last digit to make it wrong.
const char *const kCnpjDoc = "11222333000181";

// Builds a record meant to pass the save checks, so that a test can spoil one field and know which
// check answered. The token fields are filled for any model, because model 65 is refused without
// them. The typed model is kept beside the stored one and both start equal.
RegistroDocFiscal docValido(const char *modelo)
{
    RegistroDocFiscal r;
    r.codigo = QStringLiteral("1");
    r.modelo = r.modeloDigitado = QLatin1String(modelo);
    r.serie = QStringLiteral("001");
    r.inserindo = true;
    r.idToken = 1;
    r.token = QStringLiteral("CSC");
    r.osf = QStringLiteral("M");
    r.abrangencia = QStringLiteral("0");
    r.tipoCertificado = QStringLiteral("0");
    r.cnpj = QLatin1String(kCnpjDoc);
    r.razao = QStringLiteral("LOJA");
    r.endereco = QStringLiteral("RUA A");
    r.bairro = QStringLiteral("CENTRO");
    r.municipio = 3550308;
    r.uf = QStringLiteral("SP");
    r.inscricao = QStringLiteral("ISENTO");
    return r;
}

} // namespace

// Tests the fiscal document registration first through CadDocFiscalRules, with records built in
// memory, and then through the screen, with a database, PFX files and a certificate store. The PFX
// files are generated once into a temporary folder and serve the password, export, import and list
// tests. Tests that touch the store point PDV_USER_ROOT at a folder of their own beforehand and
// unset it at the end. Dialogs are answered by handlers queued in MessageRecorder, in the order in
// which the screen will open them.
class TstCadDocFiscal : public QObject {
    Q_OBJECT
    CadastroFixture m_f;
    // Holds the generated PFX files for the whole class; the folder goes away with the object.
    QTemporaryDir m_certs;
    // The bytes of loja.pfx, as a record carries them.
    QByteArray m_pfx;

private slots:
    void initTestCase()
    {
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        m_f.propriedades({{QStringLiteral("MUN_EST"), QStringLiteral("SP")}, {QStringLiteral("PRS_COD"), 1}});
        // The municipality goes in ahead of the branch that names it. With "matching", a row that
        // the copied database already has is updated instead of failing on a duplicate key.
        m_f.exec(QStringLiteral("update or insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST, MUN_CEP) values (3550308, 'SAO PAULO', 'SP', '01000000') matching (MUN_COD)"));
        m_f.exec(QStringLiteral("update or insert into FILIAL (FIL_COD, FIL_INF, FIL_RAZ, FIL_NMF, FIL_END, FIL_NRO, FIL_BAI, FIL_MUN, FIL_CEP, FIL_INE) "
                                "values (1, '%1', 'LOJA MATRIZ', 'LOJA', 'RUA A', 10, 'CENTRO', 3550308, '01001000', '110.042.490.114') matching (FIL_COD)")
                     .arg(QLatin1String(kCnpjDoc)));
        QVERIFY2(TestSupport::makePkcs12(m_certs.path(), QStringLiteral("loja"), QStringLiteral("LOJA"), QStringLiteral("segredo"), &erro),
                 qPrintable(erro));
        QFile f(m_certs.filePath(QStringLiteral("loja.pfx")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        m_pfx = f.readAll();
    }
    void cleanupTestCase() { m_f.desmonta(); }
    // Only the documents are emptied; the branch and the municipality stay for all the tests.
    void init() { m_f.exec(QStringLiteral("delete from DOCUMENTOFISCAL")); }

    // Each row names the one field to spoil and its new value. campo must be a name that recusas
    // knows, as any other would leave the record valid.
    void recusas_data()
    {
        QTest::addColumn<QString>("modelo");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("texto");
        QTest::newRow("série de 1 dígito") << "55" << "serie" << "1" << "Informe a série com 3 dígitos!";
        QTest::newRow("série com letra") << "55" << "serie" << "A" << "";
        QTest::newRow("modelo de 1 dígito") << "5" << "modelo" << "5" << "Informe o modelo com 2 dígitos!";
        QTest::newRow("59 sem série") << "59" << "serie" << "" << "";
        QTest::newRow("65 sem id do token") << "65" << "idToken" << "0" << "Id. Token não informado. Favor verificar!";
        QTest::newRow("65 sem token") << "65" << "token" << "" << "Token NFC-e não informado. Favor verificar!";
        QTest::newRow("CNPJ errado") << "55" << "cnpj" << "11222333000182" << "Favor definir o CNPJ!";
        QTest::newRow("CNPJ alfanumérico") << "55" << "cnpj" << "12ABC34501DE35" << "";
        // One letter is refused as well, so the check asks for more than a filled field.
        QTest::newRow("sem bairro") << "55" << "bairro" << "C" << "Favor definir o Bairro!";
        QTest::newRow("sem município") << "65" << "municipio" << "0" << "Favor definir o Município!";
        QTest::newRow("sem inscrição") << "55" << "inscricao" << "" << "Favor definir a Inscrição Estadual!";
        // This row spoils two things: with "abrangencia" recusas also shortens the CNPJ, since the
        // refusal expected is the CNPJ's.
        QTest::newRow("estadual com CNPJ errado no 59") << "59" << "abrangencia" << "1" << "Favor definir o CNPJ!";
    }
    void recusas()
    {
        QFETCH(QString, modelo);
        QFETCH(QString, campo);
        QFETCH(QString, valor);
        QFETCH(QString, texto);
        // The temporary from toLatin1 lives until the end of this statement, which is enough
        // because docValido copies the text into strings of its own.
        RegistroDocFiscal r = docValido(modelo.toLatin1().constData());
        if (campo == QLatin1String("serie")) r.serie = valor;
        else if (campo == QLatin1String("modelo")) r.modelo = r.modeloDigitado = valor;
        else if (campo == QLatin1String("idToken")) r.idToken = valor.toInt();
        else if (campo == QLatin1String("token")) r.token = valor;
        else if (campo == QLatin1String("cnpj")) r.cnpj = valor;
        else if (campo == QLatin1String("bairro")) r.bairro = valor;
        else if (campo == QLatin1String("municipio")) r.municipio = valor.toInt();
        else if (campo == QLatin1String("inscricao")) r.inscricao = valor;
        else if (campo == QLatin1String("abrangencia")) { r.abrangencia = valor; r.cnpj = QStringLiteral("123"); }
        const Recusa rec = CadDocFiscalRules::ValidaGravacao(r, false);
        QCOMPARE(rec ? rec->texto : QString(), texto);
    }

    void senhaELimpeza()
    {
        RegistroDocFiscal r = docValido("55");
        r.nomePfx = QStringLiteral("loja.pfx");
        r.pfx = m_pfx;
        QCOMPARE(CadDocFiscalRules::ValidaSenhaCertificado(r)->texto, QStringLiteral("Favor informar a senha do certificado!"));
        // Two passwords that differ get the same text as a wrong one, although the first of them
        // is right.
        r.senha1 = QStringLiteral("segredo");
        r.senha2 = QStringLiteral("outra");
        QCOMPARE(CadDocFiscalRules::ValidaSenhaCertificado(r)->texto, QStringLiteral("Senha do certificado incorreta, favor verificar!"));
        // Equal but wrong: the pair agrees, so only opening the file can tell. The message must
        // not repeat what was typed.
        r.senha1 = r.senha2 = QStringLiteral("errada");
        const Recusa errada = CadDocFiscalRules::ValidaSenhaCertificado(r);
        QCOMPARE(errada->texto, QStringLiteral("Senha do certificado incorreta, favor verificar!"));
        QVERIFY(!errada->texto.contains(QStringLiteral("errada")));
        r.senha1 = r.senha2 = QStringLiteral("segredo");
        QVERIFY(!CadDocFiscalRules::ValidaSenhaCertificado(r));
        // Without a file name there is nothing to check, even though the bytes are still in the
        // record and the two passwords no longer agree.
        r.nomePfx.clear();
        r.senha1.clear();
        QVERIFY(!CadDocFiscalRules::ValidaSenhaCertificado(r));

        // Packs the four clean-ups into one text of 0 and 1, in the order credit, certificate,
        // expiry, token, so a case reads as a single value.
        const auto limpa = [](const char *modelo, const char *osf, const char *tpc) {
            RegistroDocFiscal x = docValido(modelo);
            x.osf = QLatin1String(osf);
            x.tipoCertificado = QLatin1String(tpc);
            const LimpezaDocFiscal l = CadDocFiscalRules::Limpeza(x);
            return QStringLiteral("%1%2%3%4").arg(int(l.zeraCredito)).arg(int(l.limpaCertificado)).arg(int(l.limpaValidade)).arg(int(l.limpaToken));
        };
        // Model 55 loses the token and 65 keeps it. Certificate type "1" clears the certificate
        // but leaves its expiry, while model 59 has all four cleared. The credit stays for 55 with
        // "M" and is zeroed for 65 even with "E".
        QCOMPARE(limpa("55", "M", "0"), QStringLiteral("0001"));
        QCOMPARE(limpa("55", "N", "1"), QStringLiteral("1101"));
        QCOMPARE(limpa("65", "E", "0"), QStringLiteral("1000"));
        QCOMPARE(limpa("59", "S", "0"), QStringLiteral("1111"));
        QVERIFY(CadDocFiscalRules::CreditoHabilitado(QStringLiteral("E"), QStringLiteral("55")));
        QVERIFY(!CadDocFiscalRules::CreditoHabilitado(QStringLiteral("M"), QStringLiteral("65")));
        QVERIFY(!CadDocFiscalRules::CreditoHabilitado(QStringLiteral("S"), QStringLiteral("55")));
    }

    void exportaSemSobrescrever()
    {
        QTemporaryDir pasta;
        const QString destino = pasta.filePath(QStringLiteral("loja.pfx"));
        QVERIFY(CadDocFiscalRules::ExportaPfx(pasta.path(), QStringLiteral("loja.pfx"), m_pfx, false));
        QFile existente(destino);
        // WriteOnly empties the exported file, so its new content differs from the PFX and an
        // overwrite would show. It is closed before the export so that the bytes are on disk.
        QVERIFY(existente.open(QIODevice::WriteOnly));
        existente.write("antigo");
        existente.close();
        const Result<QString> r = CadDocFiscalRules::ExportaPfx(pasta.path(), QStringLiteral("loja.pfx"), m_pfx, false);
        QVERIFY(!r);
        QFile f(destino);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("antigo"));
        // Closed so that it can be opened again and read from the start after the permitted
        // overwrite.
        f.close();
        QVERIFY(CadDocFiscalRules::ExportaPfx(pasta.path(), QStringLiteral("loja.pfx"), m_pfx, true));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), m_pfx);
    }

    // The screen: code 13 after 1..12 and 99, defaults and branch data; an imported PFX saved
    // with its password encoded; the NF-e record loses the token.
    void novoRegistroPelaTela()
    {
        // The store the save installs the certificate into is this test's own.
        QTemporaryDir usuario;
        qputenv("PDV_USER_ROOT", usuario.path().toUtf8());
        // The new record is expected to get 13, so the 99 must not count: the highest code plus
        // one would be 100. The second arg pads the series to three digits, as in 001.
        for (int c : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 99})
            m_f.exec(QStringLiteral("insert into DOCUMENTOFISCAL (DOF_COD, DOF_MOD, DOF_SER, DOF_SIT, DOF_TPC) values (%1, '01', '%2', 'A', '0')")
                         .arg(c).arg(c, 3, 10, QLatin1Char('0')));
        MessageRecorder rec;
        TFrmCadDocFiscal tela(nullptr, *m_f.dm);
        tela.resize(1366, 768);
        tela.show();
        // The record, its certificate and its buttons fit the shop's screen.
        const QSize minimo = tela.minimumSizeHint();
        // A layout does not let the window get smaller than this hint, so a larger hint would push
        // the screen past 1366 by 768 whatever resize asked for.
        QVERIFY2(minimo.width() <= 1366 && minimo.height() <= 768,
                 qPrintable(QStringLiteral("%1x%2").arg(minimo.width()).arg(minimo.height())));
        tela.BtnInclui->click();
        TClientDataSet &ds = *tela.CDSCadastro;
        QCOMPARE(ds.FieldByName(QStringLiteral("DOF_COD"))->AsInteger(), 13);
        QCOMPARE(ds.FieldByName(QStringLiteral("DOF_TIP"))->AsString(), QStringLiteral("N"));
        QCOMPARE(ds.FieldByName(QStringLiteral("DOF_OSF"))->AsString(), QStringLiteral("M"));
        QCOMPARE(ds.FieldByName(QStringLiteral("DOF_SFI"))->AsCurrency(), Currency());
        QCOMPARE(ds.FieldByName(QStringLiteral("DOF_DVP"))->AsDate(), QDate::currentDate());
        QCOMPARE(ds.FieldByName(QStringLiteral("DOF_INF"))->AsString(), QLatin1String(kCnpjDoc));
        // The branch has this number with dots; the record takes the digits alone.
        QCOMPARE(ds.FieldByName(QStringLiteral("DOF_INE"))->AsString(), QStringLiteral("110042490114"));
        QCOMPARE(ds.FieldByName(QStringLiteral("MUN_EST"))->AsString(), QStringLiteral("SP"));

        ds.FieldByName(QStringLiteral("DOF_MOD"))->SetAsString(QStringLiteral("55"));
        // Setting the field does not stand in for typing: the checks carry the typed model apart
        // from the stored one, so the editor gets its text too.
        tela.DBEModelo->setText(QStringLiteral("55"));
        ds.FieldByName(QStringLiteral("DOF_SER"))->SetAsString(QStringLiteral("001"));
        // Model 55 has no use for these two, so they are filled to give the save something to
        // clear; the row is checked for nulls afterwards.
        ds.FieldByName(QStringLiteral("DOF_IDT"))->SetAsInteger(3);
        ds.FieldByName(QStringLiteral("DOF_TOK"))->SetAsString(QStringLiteral("CSC-SECRETO"));
        ds.FieldByName(QStringLiteral("DOF_INE"))->SetAsString(QStringLiteral("ISENTO"));
        // "Importa" asks the password when none is typed and opens the file with it.
        rec.queueInput(QStringLiteral("segredo"));
        QVERIFY(tela.ImportaPfx(m_certs.filePath(QStringLiteral("loja.pfx"))));
        QCOMPARE(ds.FieldByName(QStringLiteral("DOF_CER"))->AsString(), QStringLiteral("loja"));
        QVERIFY(!ds.FieldByName(QStringLiteral("DOF_DTV"))->IsNull());
        QVERIFY(!CertificateStore().names().contains(QStringLiteral("loja")));  // only after the save
        // With the second password missing the save is refused: the tab with the data comes to the
        // front and the record stays in insert, so the same record can be saved below.
        tela.EdtSenha2->clear();
        tela.BtnGrava->click();
        QCOMPARE(rec.texts(MessageKind::Information).value(0), QStringLiteral("Favor informar a senha do certificado!"));
        QCOMPARE(tela.PagDoc->currentWidget(), tela.TabGeral);
        QCOMPARE(ds.State(), dsInsert);
        tela.EdtSenha1->setText(QStringLiteral("segredo"));
        tela.EdtSenha2->setText(QStringLiteral("segredo"));
        tela.BtnGrava->click();
        // Still the one message of the refused save, so the second save said nothing.
        QCOMPARE(rec.texts(MessageKind::Information).size(), 1);
        QCOMPARE(ds.State(), dsBrowse);
        QCOMPARE(m_f.conta(QStringLiteral("DOCUMENTOFISCAL"), QStringLiteral("DOF_COD = 13 and DOF_IDT is null and DOF_TOK is null and DOF_NMC = 'loja.pfx'")), 1);
        TSQLQuery q(m_f.dm->Conexao());
        // Read from the table and not from the screen's dataset, to see what was really stored.
        // The text must differ from the password and still decode back to it.
        q.SetCommandText(QStringLiteral("select DOF_SPF from DOCUMENTOFISCAL where DOF_COD = 13"));
        q.Open();
        const QString guardada = q.FieldByName(QStringLiteral("DOF_SPF"))->AsString();
        QVERIFY(guardada != QStringLiteral("segredo"));
        QCOMPARE(TSistema::GetInstance()->DecodePWDEx(guardada), QStringLiteral("segredo"));
        // Browsing never brings the password back into the edits.
        QVERIFY(tela.EdtSenha1->text().isEmpty() && tela.EdtSenha2->text().isEmpty());
        for (const QString &t : rec.texts())
            QVERIFY(!t.contains(QStringLiteral("segredo")));
        // The station's store signs with it now without being told the password, which it keeps
        // encrypted beside the file.
        CertificateKeyPair par;
        QString erro;
        // The empty password makes the store use the one it kept at the save.
        QVERIFY2(CertificateStore().loadKeyPair(QStringLiteral("loja"), QByteArray(), &par, &erro), qPrintable(erro));
        QFile guardadaNoRepositorio(CertificateStore().folder() + QStringLiteral("loja.senha"));
        QVERIFY(guardadaNoRepositorio.open(QIODevice::ReadOnly));
        QVERIFY(!guardadaNoRepositorio.readAll().contains("segredo"));
        // Unset so that later tests do not look for the store in this folder, which is deleted
        // when the test ends.
        qunsetenv("PDV_USER_ROOT");
    }

    // "Importa" keeps nothing of a file that does not open with the password; an expired one is
    // taken with its date and the expiry warning.
    void importaPfx_data()
    {
        // An invalid validade means that the row does not check the expiry date.
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<bool>("importado");
        QTest::addColumn<QDate>("validade");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("senha certa") << "loja.pfx" << "segredo" << true << QDate() << QString();
        QTest::newRow("senha errada") << "loja.pfx" << "outra" << false << QDate()
                                      << "Senha do certificado incorreta, favor verificar!";
        // An expired certificate is still imported; the operator is warned, not stopped.
        QTest::newRow("certificado vencido") << "vencido.pfx" << "segredo" << true << QDate(2021, 1, 1)
                                             << "O Certificado Utilizado Expirou!\rFavor Renovar o Certificado!";
    }
    void importaPfx()
    {
        QFETCH(QString, arquivo);
        QFETCH(QString, senha);
        QFETCH(bool, importado);
        QFETCH(QDate, validade);
        QFETCH(QString, mensagem);
        // Made by the first row that runs and found in the shared folder by the others.
        if (!QFileInfo::exists(m_certs.filePath(QStringLiteral("vencido.pfx")))) {
            QString erro;
            QVERIFY2(TestSupport::makeExpiredPkcs12(m_certs.path(), QStringLiteral("vencido"), QStringLiteral("LOJA"),
                                                    QStringLiteral("segredo"), &erro),
                     qPrintable(erro));
        }
        MessageRecorder rec;
        TFrmCadDocFiscal tela(nullptr, *m_f.dm);
        tela.show();
        tela.BtnInclui->click();
        TClientDataSet &ds = *tela.CDSCadastro;
        ds.FieldByName(QStringLiteral("DOF_MOD"))->SetAsString(QStringLiteral("55"));
        // Typed beforehand, so the import has no need to ask for the password and no answer is
        // queued.
        tela.EdtSenha1->setText(senha);
        tela.resize(1366, 768);
        QCOMPARE(tela.ImportaPfx(m_certs.filePath(arquivo)), importado);
        // Optional: with PDV_TELA_PNG set, each row saves a picture of the screen under that
        // prefix plus the row's name.
        if (qEnvironmentVariableIsSet("PDV_TELA_PNG"))
            tela.grab().save(qEnvironmentVariable("PDV_TELA_PNG") + QLatin1String(QTest::currentDataTag()) + ".png");
        QCOMPARE(ds.FieldByName(QStringLiteral("DOF_PFX"))->IsNull(), !importado);
        // The certificate is named after its file without the extension, so vencido.pfx gives
        // vencido.
        QCOMPARE(ds.FieldByName(QStringLiteral("DOF_CER"))->AsString(),
                 importado ? QFileInfo(arquivo).completeBaseName() : QString());
        if (validade.isValid())
            QCOMPARE(ds.FieldByName(QStringLiteral("DOF_DTV"))->AsDate(), validade);
        const QStringList ditas = rec.texts();
        if (mensagem.isEmpty())
            QVERIFY2(ditas.isEmpty(), qPrintable(ditas.join('|')));
        else
            QCOMPARE(ditas.value(0), mensagem);
    }

    // "Lista": a choice sets the certificate and its expiry; result 5 removes it from the store
    // and clears both.
    void listaCertificados()
    {
        QTemporaryDir usuario;
        qputenv("PDV_USER_ROOT", usuario.path().toUtf8());
        CertificateStore store;
        // The user folder is new and empty, so the store's folder has to be made before a PFX can
        // be copied in. Copying puts the certificate there without saving a record.
        QVERIFY(QDir().mkpath(store.folder()));
        QVERIFY(QFile::copy(m_certs.filePath(QStringLiteral("loja.pfx")), QDir(store.folder()).filePath(QStringLiteral("loja.pfx"))));
        CertificateInfo info;
        // Reads the expiry from the certificate itself, as the value expected in the record below.
        QVERIFY(store.read(QStringLiteral("loja"), "segredo", &info));
        MessageRecorder rec;
        // Makes a handler that picks the first row, the store's single certificate, and closes the
        // dialog with the given result. The result is captured by value, so each queued handler
        // keeps its own.
        auto escolhe = [](int resultado) {
            return [resultado](QDialog *d) {
                auto *s = qobject_cast<TFrmSelCertificadoDigital *>(d);
                s->lbList->setCurrentRow(0);
                return resultado;
            };
        };
        // Used up in order: the first ListaCertificados call gets the choice, the second the
        // removal.
        rec.queueForm(escolhe(QDialog::Accepted));
        rec.queueForm(escolhe(TFrmSelCertificadoDigital::mrIgnore));
        TFrmCadDocFiscal tela(nullptr, *m_f.dm);
        tela.show();
        tela.BtnInclui->click();
        TClientDataSet &ds = *tela.CDSCadastro;
        ds.FieldByName(QStringLiteral("DOF_MOD"))->SetAsString(QStringLiteral("55"));
        tela.EdtSenha1->setText(QStringLiteral("segredo"));
        tela.ListaCertificados();
        QCOMPARE(ds.FieldByName(QStringLiteral("DOF_CER"))->AsString(), QStringLiteral("loja"));
        QCOMPARE(ds.FieldByName(QStringLiteral("DOF_DTV"))->AsDate(), info.validoAte.date());
        tela.ListaCertificados();
        QCOMPARE(ds.FieldByName(QStringLiteral("DOF_CER"))->AsString(), QString());
        QVERIFY(ds.FieldByName(QStringLiteral("DOF_DTV"))->IsNull());
        // The removal reaches the store itself and does not just empty the record's fields.
        QVERIFY(store.names().isEmpty());
        qunsetenv("PDV_USER_ROOT");
    }

    // The registry look-ups fill the issuer's data from the pages' source when confirmed, and run only
    // for a valid CNPJ; the municipality comes from its name and state.
    void consultasCadastrais()
    {
        MessageRecorder rec;
        // Makes a handler that puts a prepared page into the form in place of a loaded one, has it
        // read as after a real load and confirms. Only the municipality varies; the state is SP.
        const auto pagina = [](const QString &municipio) {
            return [municipio](QDialog *d) {
                auto *c = qobject_cast<TFrmConComprovanteInscricao *>(d);
                c->MemoCodFonte->setPlainText(QString::fromUtf8(
                    PaginasCadastro::comprovante(PaginasCadastro::comprovanteLoja(municipio, QStringLiteral("SP")))));
                c->AposObterCodigoFonte();
                c->BtnGrava->click();
                return int(QDialog::Accepted);
            };
        };
        // The three answers match the look-ups that open a form further down: registration data,
        // Sintegra, then registration data again with another municipality.
        rec.queueForm(pagina(QStringLiteral("Sao Paulo")));
        rec.queueForm([](QDialog *d) {
            auto *c = qobject_cast<TFrmConSintegra *>(d);
            c->MemoCodFonte->setPlainText(
                QString::fromUtf8(PaginasCadastro::sintegraSP(QStringLiteral("110.042.490.114"))));
            c->AposObterCodigoFonte();
            c->BtnGrava->click();
            return int(QDialog::Accepted);
        });
        rec.queueForm(pagina(QStringLiteral("Atlantida")));
        TFrmCadDocFiscal tela(nullptr, *m_f.dm);
        tela.show();
        tela.BtnInclui->click();
        TClientDataSet &ds = *tela.CDSCadastro;
        // The last digit is wrong, so no form may open; if one did, it would use up the first
        // answer and shift the others.
        ds.FieldByName(QStringLiteral("DOF_INF"))->SetAsString(QStringLiteral("11222333000182"));
        tela.ConsultaSituacaoCadastral();
        QCOMPARE(rec.shown().size(), 0);
        ds.FieldByName(QStringLiteral("DOF_INF"))->SetAsString(QLatin1String(kCnpjDoc));
        tela.ConsultaSituacaoCadastral();
        tela.ConsultaSintegra();
        QCOMPARE(ds.FieldByName(QStringLiteral("DOF_RAZ"))->AsString(), QStringLiteral("LOJA DE ROUPAS LTDA"));
        QCOMPARE(ds.FieldByName(QStringLiteral("DOF_NRO"))->AsInteger(), 120);
        QCOMPARE(ds.FieldByName(QStringLiteral("DOF_CEP"))->AsString(), QStringLiteral("01001000"));
        // The page gives a name and a state, not a code. "Sao Paulo" finds the row stored as SAO
        // PAULO, so upper and lower case do not matter.
        QCOMPARE(ds.FieldByName(QStringLiteral("DOF_MUN"))->AsInteger(), 3550308);
        QCOMPARE(ds.FieldByName(QStringLiteral("MUN_EST"))->AsString(), QStringLiteral("SP"));
        QCOMPARE(ds.FieldByName(QStringLiteral("DOF_NMF"))->AsString(), QStringLiteral("LOJA DE ROUPAS LTDA"));
        QCOMPARE(ds.FieldByName(QStringLiteral("DOF_INE"))->AsString(), QStringLiteral("110042490114"));
        // Sets a code by hand to see that it survives the third look-up, whose page names
        // Atlantida, while the company name is still filled in.
        ds.FieldByName(QStringLiteral("DOF_MUN"))->SetAsInteger(8147);
        tela.ConsultaSituacaoCadastral();
        QCOMPARE(ds.FieldByName(QStringLiteral("DOF_MUN"))->AsInteger(), 8147);
        QCOMPARE(ds.FieldByName(QStringLiteral("DOF_RAZ"))->AsString(), QStringLiteral("LOJA DE ROUPAS LTDA"));
    }
};

PDV_TEST_MAIN(TstCadDocFiscal)
#include "tst_caddocfiscal.moc"
