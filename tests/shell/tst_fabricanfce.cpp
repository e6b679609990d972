// The program's factories give the data module the real NFC-e component, with the program's
// design values, and the issuer configuration reaches it through its component interface.
#include <shell/servicosfiscais.h>

#include <core/dm.h>
#include <kit/nfce/zovnfce.h>

#include <QtTest/QTest>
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
};

PDV_TEST_GUILESS_MAIN(TstFabricaNFCe)
#include "tst_fabricanfce.moc"
