// The program's factories give the data module the real NFC-e component, with the program's
// design values, and the issuer configuration reaches it through its component interface.
#include <shell/servicosfiscais.h>

#include <core/dm.h>
#include <kit/nfce/zovnfce.h>
#include <kit/nfce/zovnfcedatasets.h>
#include <kit/nfce/zovnfcelayouts.h>
#include <tests/support/testsupport.h>

#include <QtCore/QDir>
#include <QtTest/QtTest>
#include <tests/support/testmain.h>

class TstFabricaNFCe : public QObject {
    Q_OBJECT

private slots:
    void fabricaDoProgramaDaOComponenteReal()
    {
        TFrmDM::Factories().zovNFCe = nullptr;
        ServicosFiscais::instalaFabricas();
        QVERIFY(TFrmDM::Factories().zovNFCe);
        NfceDesignSettings design;
        design.danfce.fraseHomologacao = QStringLiteral("EMITIDA EM HOMOLOGAÇÃO");
        design.danfce.exibirDetalhamento = true;
        const std::shared_ptr<NFCeComponent> componente = TFrmDM::Factories().zovNFCe(design);
        auto *nfce = dynamic_cast<nfce::TzovNFCe *>(componente.get());
        QVERIFY(nfce);
        QCOMPARE(nfce->DanfceSettings().FraseHomologacao(), QStringLiteral("EMITIDA EM HOMOLOGAÇÃO"));
        QVERIFY(nfce->DanfceSettings().ExibirDetalhamento());
        // The authority's server stays verified whatever the design says.
        QVERIFY(design.ignoraCertificadoInvalido);
        QVERIFY(!nfce->IgnoreInvalidCertificates);

        // What the data module configures lands in the component itself.
        NfeComponent &configuravel = *nfce;
        configuravel.SetUF(QStringLiteral("ce"));
        configuravel.SetAmbiente(AmbienteNfe::Producao);
        configuravel.GetDanfeSettings().SetQtdeCopias(2);
        componente->ConfigurarSoftwareHouse(QStringLiteral("11222333000181"));
        QCOMPARE(nfce->UF(), QStringLiteral("CE"));
        QCOMPARE(nfce->Ambiente(), nfce::akProducao);
        QCOMPARE(nfce->DanfceSettings().QtdeCopias(), 2);
        QCOMPARE(nfce->CNPJSoftwareHouse(), QStringLiteral("11222333000181"));
    }

    void fabricaDosDataSetsLigadaAoComponente()
    {
        TFrmDM::Factories().zovNFCe = nullptr;
        TFrmDM::Factories().zovNFCeDataSets = nullptr;
        ServicosFiscais::instalaFabricas();
        QVERIFY(TFrmDM::Factories().zovNFCeDataSets);
        // The data module makes the component, then the datasets.
        const std::shared_ptr<NFCeComponent> componente = TFrmDM::Factories().zovNFCe(NfceDesignSettings());
        NfeDataSetsDesignSettings design;
        design.validaRegrasKit = true;
        const std::shared_ptr<TzovNFCeDataSets> ds = TFrmDM::Factories().zovNFCeDataSets(design);
        QVERIFY(ds);
        QVERIFY(ds->ValidaRegrasNegocioBrevan());
        QVERIFY(!ds->ValidaRegrasNegocio());

        // What the issuer configuration sets on the component reaches the datasets, in its order.
        auto &nfce = dynamic_cast<nfce::TzovNFCe &>(*componente);
        QCOMPARE(nfce.DataSets(), ds);
        NfeComponent &configuravel = nfce;
        configuravel.SetVersaoEsquema(QStringLiteral("pl_009o"), {});
        configuravel.SetXMLDicionario(TestSupport::buildPath("PDV_NFCE_DICIONARIO"));
        configuravel.SetDiretorioLogErro(QDir::tempPath() + QStringLiteral("/nfce-erro/"));
        QCOMPARE(int(ds->VersaoEsquema()), int(nfce::pl_009o));
        QCOMPARE(nfce::NomeLayout(ds->DataSetAtivo()), QStringLiteral("TzovDS_pl009o_NFCe"));
        QVERIFY(ds->YA());
        QCOMPARE(ds->DiretorioLogErro(), nfce.DiretorioLogErro());
        try {
            configuravel.SetXMLDicionario(QStringLiteral("/nao/existe/NFCeDataSets.xml"));
            QFAIL("missing dictionary accepted");
        } catch (const NfeComponentError &e) {
            QVERIFY(e.message().contains(QStringLiteral("não encontrado")));
        }
    }
};

PDV_TEST_GUILESS_MAIN(TstFabricaNFCe)
#include "tst_fabricanfce.moc"
