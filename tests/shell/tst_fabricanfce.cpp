// The program's factories give the data module the real NFC-e component, with the program's
// design values, and the issuer configuration reaches it through its component interface.
#include <shell/servicosfiscais.h>

#include <core/dm.h>
#include <core/sistema.h>
#include <kit/nfce/zovnfce.h>
#include <kit/nfce/zovnfcedatasets.h>
#include <kit/nfce/zovnfcelayouts.h>
#include <tests/support/testsupport.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

// The slots share process-wide state, the TFrmDM::Factories() table and the TSistema instance, so
// each one calls instalaFabricas itself before it uses a factory and does not count on the slot
// before it.
class TstFabricaNFCe : public QObject {
    Q_OBJECT

private slots:
    void fabricaDoProgramaDaOComponenteReal()
    {
        // Emptied first, so a factory found after the call can only have come from instalaFabricas
        // and not from an earlier user of the shared table.
        TFrmDM::Factories().zovNFCe = nullptr;
        ServicosFiscais::instalaFabricas(*TSistema::GetInstance());
        QVERIFY(TFrmDM::Factories().zovNFCe);
        NfceDesignSettings design;
        design.danfce.fraseHomologacao = QStringLiteral("EMITIDA EM HOMOLOGAÇÃO");
        design.danfce.exibirDetalhamento = true;
        const std::shared_ptr<NFCeComponent> componente = TFrmDM::Factories().zovNFCe(design);
        // The pointer form of the cast gives null for another component type, so a fake ends the
        // slot at the check below instead of being read as a TzovNFCe.
        auto *nfce = dynamic_cast<nfce::TzovNFCe *>(componente.get());
        QVERIFY(nfce);
        QCOMPARE(nfce->DanfceSettings().FraseHomologacao(), QStringLiteral("EMITIDA EM HOMOLOGAÇÃO"));
        QVERIFY(nfce->DanfceSettings().ExibirDetalhamento());
        // The DANFCE's discount and surcharge lines stay off, as the program ships it.
        QVERIFY(!nfce->DanfceSettings().ExibirAcrescimoEDesconto());
        // The authority's server stays verified whatever the design says.
        QVERIFY(design.ignoraCertificadoInvalido);
        // The design asks for invalid certificates to be ignored, as the check above pins, so a
        // false here shows that the factory overrides that field and does not copy it.
        QVERIFY(!nfce->IgnoreInvalidCertificates);

        // What the data module configures lands in the component itself.
        NfeComponent &configuravel = *nfce;
        // The state goes in as "ce" and is read back as "CE". The setters are called through the
        // NfeComponent base and the getters on the concrete class, so both views must reach the
        // same values.
        configuravel.SetUF(QStringLiteral("ce"));
        configuravel.SetAmbiente(AmbienteNfe::Producao);
        configuravel.GetDanfeSettings().SetQtdeCopias(2);
        componente->ConfigurarSoftwareHouse(QStringLiteral("11222333000181"));
        QCOMPARE(nfce->UF(), QStringLiteral("CE"));
        QCOMPARE(nfce->Ambiente(), nfce::akProducao);
        QCOMPARE(nfce->DanfceSettings().QtdeCopias(), 2);
        QCOMPARE(nfce->CNPJSoftwareHouse(), QStringLiteral("11222333000181"));
    }

    void primeiroInicioInstalaDicionarioEEsquemas()
    {
        // The program's folder as the build leaves it beside the executable.
        QTemporaryDir raiz(TestSupport::tempRoot() + QStringLiteral("/fabricanfce-XXXXXX"));
        const QString programa = raiz.filePath(QStringLiteral("programa"));
        QVERIFY(QDir().mkpath(programa + QStringLiteral("/NFCe/Templates/vm60/Conversor")));
        QVERIFY(QDir().mkpath(programa + QStringLiteral("/NFCe/Esquemas/vm60")));
        QVERIFY(QFile::copy(TestSupport::buildPath("PDV_NFCE_DICIONARIO"), programa + QStringLiteral("/NFCe/Templates/vm60/Conversor/NFCeDataSets.xml")));
        QVERIFY(QFile::copy(QDir(TestSupport::buildPath("PDV_XSD_DIR")).filePath(QStringLiteral("nfe_v4.00.xsd")),
                            programa + QStringLiteral("/NFCe/Esquemas/vm60/nfe_v4.00.xsd")));
        // Both roots are set before GetPathData is asked, and the check on raiz's path stops the
        // slot before it writes anything outside the temporary folder.
        qputenv("PDV_PROGRAM_ROOT", QFile::encodeName(programa));
        qputenv("PDV_DATA_ROOT", QFile::encodeName(raiz.filePath(QStringLiteral("dados"))));
        const QString data = TSistema::GetInstance()->GetPathData();
        QVERIFY(data.startsWith(raiz.path()));
        // A file the shop changed stays as it is.
        QVERIFY(QDir().mkpath(data + QStringLiteral("NFCe/Esquemas/vm60")));
        // Planted before the factories run, with text unlike the schema's, so that an overwrite by
        // the first-start copy shows up in the comparison below.
        QFile proprio(data + QStringLiteral("NFCe/Esquemas/vm60/nfe_v4.00.xsd"));
        QVERIFY(proprio.open(QIODevice::WriteOnly));
        proprio.write("<!-- da loja -->");
        proprio.close();

        ServicosFiscais::instalaFabricas(*TSistema::GetInstance());
        TFrmDM::Factories().zovNFCe(NfceDesignSettings());
        QVERIFY(TFrmDM::Factories().zovNFCeDataSets(NfeDataSetsDesignSettings()));
        const QString dicionario = data + QStringLiteral("NFCe/Templates/vm60/Conversor/NFCeDataSets.xml");
        QVERIFY(QFileInfo::exists(dicionario));
        QVERIFY(proprio.open(QIODevice::ReadOnly));
        QCOMPARE(proprio.readAll(), QByteArray("<!-- da loja -->"));
        // The installed dictionary is the one the configuration loads.
        TzovNFCeDataSets ds;
        ds.SetVersaoEsquema(int(nfce::pl_009o));
        ds.SetXMLDicionario(dicionario);
        QVERIFY(ds.YA());
        qunsetenv("PDV_PROGRAM_ROOT");
        qunsetenv("PDV_DATA_ROOT");
    }

    void fabricaDosDataSetsLigadaAoComponente()
    {
        TFrmDM::Factories().zovNFCe = nullptr;
        TFrmDM::Factories().zovNFCeDataSets = nullptr;
        ServicosFiscais::instalaFabricas(*TSistema::GetInstance());
        QVERIFY(TFrmDM::Factories().zovNFCeDataSets);
        // The data module makes the component, then the datasets.
        const std::shared_ptr<NFCeComponent> componente = TFrmDM::Factories().zovNFCe(NfceDesignSettings());
        NfeDataSetsDesignSettings design;
        // Just one of the two rule switches is turned on, so the pair of checks below would catch
        // the factory wiring it to the wrong one.
        design.validaRegrasKit = true;
        const std::shared_ptr<TzovNFCeDataSets> ds = TFrmDM::Factories().zovNFCeDataSets(design);
        QVERIFY(ds);
        QVERIFY(ds->ValidaRegrasNegocioBrevan());
        QVERIFY(!ds->ValidaRegrasNegocio());

        // What the issuer configuration sets on the component reaches the datasets, in its order.
        auto &nfce = dynamic_cast<nfce::TzovNFCe &>(*componente);
        // Nothing here hands the datasets to the component, so the equal pointers show that the
        // second factory joined them to the component the first one made.
        QCOMPARE(nfce.DataSets(), ds);
        NfeComponent &configuravel = nfce;
        configuravel.SetVersaoEsquema(QStringLiteral("pl_009o"), {});
        configuravel.SetXMLDicionario(TestSupport::buildPath("PDV_NFCE_DICIONARIO"));
        configuravel.SetDiretorioLogErro(QDir::tempPath() + QStringLiteral("/nfce-erro/"));
        QCOMPARE(int(ds->VersaoEsquema()), int(nfce::pl_009o));
        QCOMPARE(nfce::NomeLayout(ds->DataSetAtivo()), QStringLiteral("TzovDS_pl009o_NFCe"));
        QVERIFY(ds->YA());
        QCOMPARE(ds->DiretorioLogErro(), nfce.DiretorioLogErro());
        // QFAIL leaves the slot when no exception comes, so a path that does not exist has to
        // raise NfeComponentError, with the reason in its text.
        try {
            configuravel.SetXMLDicionario(QStringLiteral("/nao/existe/NFCeDataSets.xml"));
            QFAIL("missing dictionary accepted");
        } catch (const NfeComponentError &e) {
            QVERIFY(e.message().contains(QStringLiteral("não encontrado")));
        }
    }
};

// Q_OBJECT stands in a .cpp here, so the moc output is included after the class; without it the
// class's meta-object would not link.
PDV_TEST_GUILESS_MAIN(TstFabricaNFCe)
#include "tst_fabricanfce.moc"
