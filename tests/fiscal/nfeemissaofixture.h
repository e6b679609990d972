// What the NF-e issuing tests share: a data folder with the shop's certificate, the authority's
// stand-in and its schemas, the NF-e component writing to the station's printer, the DANFE
// templates where an installation keeps them, a fiscal printer, a database copied from the
// template with the issuer's registrations.
#pragma once

#include <fiscal/consoles/movnotafiscalnfe_console.h>
#include <fiscal/notas/certificado.h>
#include <fiscal/notas/nfe.h>
#include <fiscal/tributos/ibpt.h>

#include <core/clientdataset.h>
#include <core/fbdatabase.h>
#include <kit/nfe/zovnfe.h>
#include <kit/nfe/zovnfedatasets.h>
#include <platform/ecf/ecfemulator.h>
#include <tests/support/reportrecorder.h>
#include <tests/support/sefazstub.h>

#include <platform/relogio.h>

#include <QtCore/QDateTime>
#include <QtCore/QTemporaryDir>

#include <memory>

// A test class derives from it beside QObject and calls preparaEmissao in its initTestCase.
class NfeEmissaoFixture {
protected:
    static inline const QString kSenhaNfe = QStringLiteral("senha-nfe");

    // The folder (named after `pasta`), the certificate, the authority, the component, the
    // templates, the printer and the database; with `relogio`, the program's one clock (which the
    // authority reads too) starts at that moment, so the notes are issued and judged on their day.
    // False with `erro` set.
    bool preparaEmissao(const QString &pasta, QString *erro, const QDateTime &relogio = {});
    // São Paulo, Brazil, the wholesale customer, CFOP 5102, the wholesale operation and a shirt.
    void semeiaCadastros();
    // The issuer's model 55 document 3, series 1.
    void semeiaEmitente();
    // The settings row the console reads: emission form, environment, technical responsible,
    // DANFE layout and the seller in the additional information.
    void propriedades(int afen = 1, int itec = 1);
    // The component pointed at the stand-in and the test's folders.
    void configura(nfe::TzovNFe &c);
    NfeConsoleServicos servicos();
    // The console's list opened on its note and its component configured, as the screen leaves them.
    void abreConsole(TMovNotaFiscalNFeConsole &c);

    QString p(const QString &nome) const { return m_dir->filePath(nome); }
    QString dest() const { return p(QStringLiteral("xmldest/")); }
    void sql(const QString &texto, const QVariantList &params = {});
    QVariant valor(const QString &texto, const QVariantList &params = {});

    std::unique_ptr<RelogioFixo> m_relogio;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FbDatabase> m_db;
    std::unique_ptr<SefazStub> m_sefaz;
    TClientDataSet m_prop;
    std::unique_ptr<TzovNFeDataSets> m_ds = std::make_unique<TzovNFeDataSets>();
    TNFe m_nfe;
    TCertificado m_certificado{QString()};
    std::unique_ptr<TLibIBPT> m_ibpt;
    std::unique_ptr<nfe::TzovNFe> m_componente;
    // The station's printer: the issue prints the DANFE of each note it authorises.
    TestSupport::ReportRecorder m_impressora;
    std::unique_ptr<EcfEmulator> m_ecf;
};
