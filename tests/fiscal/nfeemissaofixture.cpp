/*
 * Builds a temporary world in which notes can be issued, and seeds the rows they need.
 * preparaEmissao comes first: it creates the folder that p() resolves against and the objects the
 * other methods dereference. The seeding methods then write through sql() into the copied
 * database, while servicos() and abreConsole() tie a console to the same component, data sets and
 * printer. The CNPJ 12345678000195 and the name LOJA run through the certificate, the issuer's row
 * and the component's settings, so a change to one must reach the others.
 */
#include "nfeemissaofixture.h"

#include <core/sistema.h>
#include <platform/certificados/certificatestore.h>
#include <platform/pdverror.h>
#include <tests/support/sqlteste.h>
#include <tests/support/tempdatabase.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testcertificates.h>
#include <tests/support/testsupport.h>

#include <QtCore/QDir>
#include <QtCore/QFile>

bool NfeEmissaoFixture::preparaEmissao(const QString &pasta, QString *erro, const QDateTime &relogio)
{
    TestSupport::useTestLockFolder();
    // Qt replaces the XXXXXX with random characters, so runs using the same `pasta` get separate
    // folders, and the folder goes away with the fixture. Each p() below needs m_dir set.
    m_dir =
        std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QLatin1Char('/') + pasta + QStringLiteral("-XXXXXX"));
    // The roots are set before defaultFolder() and GetPathData() are asked for their paths further
    // down.
    qputenv("PDV_DATA_ROOT", p(QStringLiteral("dados")).toUtf8());
    qputenv("PDV_USER_ROOT", p(QStringLiteral("usuario")).toUtf8());
    qputenv("PDV_PROGRAM_ROOT", p(QStringLiteral("programa")).toUtf8());
    QDir().mkpath(p(QStringLiteral("programa")));
    QDir().mkpath(CertificateStore::defaultFolder());
    if (!TestSupport::makePkcs12(CertificateStore::defaultFolder(), QStringLiteral("LOJA"),
                                 QStringLiteral("LOJA E FILHOS LTDA:12345678000195"), kSenhaNfe, erro))
        return false;
    if (!SefazStub::montaEsquemas(p(QStringLiteral("Esquemas")))) {
        *erro = QStringLiteral("esquemas da autoridade não montados");
        return false;
    }
    // A default QDateTime is invalid and installs no fixed clock. A given one is in place before
    // the authority starts.
    if (relogio.isValid())
        m_relogio = std::make_unique<RelogioFixo>(relogio);
    m_sefaz = std::make_unique<SefazStub>();
    if (!m_sefaz->start()) {
        *erro = QStringLiteral("autoridade não subiu");
        return false;
    }
    m_sefaz->escreveServidores(p(QStringLiteral("hom.ini")), QStringLiteral("SP"));
    m_componente = std::make_unique<nfe::TzovNFe>();
    m_componente->SetDispositivoRelatorio(&m_impressora);
    // Both the data folder's and the component's own template folder hold them, as an installation does.
    const QDir modelos(TestSupport::buildPath("PDV_DANFE_MODELOS"));
    // QFile::copy refuses to overwrite, so a template already present in either folder ends the
    // preparation with its name in `erro`.
    for (const QString &danfe : {TSistema::GetInstance()->GetPathData() + QStringLiteral("Templates/vm60/Danfe/"),
                                 p(QStringLiteral("Templates/vm60/Danfe/"))}) {
        QDir().mkpath(danfe);
        for (const QString &m : modelos.entryList({QStringLiteral("*.rtm")}))
            if (!QFile::copy(modelos.filePath(m), danfe + m)) {
                *erro = QStringLiteral("modelo do DANFE não copiado: ") + m;
                return false;
            }
    }
    m_ecf = std::make_unique<EcfEmulator>(TPdvECFModelo::ecfBematech, p(QStringLiteral("ecf")));
    propriedades();

    const QString path = p(QStringLiteral("nfe.fdb"));
    // The attach below opens this copy, so what a test writes stays out of the template.
    if (!TestSupport::TemplateDatabase::copyTo(path, erro))
        return false;
    m_db = std::make_unique<FbDatabase>();
    FbConnectParams cp;
    cp.database = path;
    m_db->attach(cp);
    m_ds->SetDiretorioLogErro(p(QStringLiteral("erros/")));
    m_ds->SetVersaoEsquema(nfe::pl_009);
    m_ds->SetXMLDicionario(TestSupport::buildPath("PDV_NFE_DICIONARIO"));
    m_ibpt = std::make_unique<TLibIBPT>(QString(), p(QStringLiteral("ibpt")));
    return true;
}

void NfeEmissaoFixture::semeiaCadastros()
{
    // The matching clause lets this row be there already. The customer and the product further
    // down are plain inserts, so a second call would try to add them again.
    sql(QStringLiteral("update or insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST, MUN_IBG) values "
                       "(3550308, 'SAO PAULO', 'SP', 3550308) matching (MUN_COD)"));
    sql(QStringLiteral(
        "update or insert into PAIS (PAI_COD, PAI_IBG, PAI_NOM) values (1, 1058, 'BRASIL') matching (PAI_COD)"));
    // CLI_MUN 3550308 and CLI_PAS 1 are the codes of the municipality and the country written just
    // above.
    sql(QStringLiteral(
        "insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_END, CLI_NRO, CLI_BAI, CLI_CEP, CLI_MUN, CLI_PAS, "
        "CLI_ICM, CLI_INE) values ('J', '11222333000181', 'CONFECCOES AVILA LTDA', 'RUA B', '45', 'BRAS', "
        "'03001000', 3550308, 1, 'S', '111.222.333.444')"));
    sql(QStringLiteral("update or insert into CFOP (CFO_COD, CFO_NOM, CFO_TIP) values ('5102', 'VENDA DE "
                       "MERCADORIA', 'O') matching (CFO_COD)"));
    sql(QStringLiteral("update or insert into OPERACAOCOMERCIAL (OPC_COD, OPC_DES, OPC_NOM, OPC_GNO) values "
                       "(2, 'VENDA', 'VENDA ATACADO', 'O') matching (OPC_COD)"));
    sql(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_NOM, PRO_CCP, PRO_CFI, PRO_ORI) values (11, 'CAMISA', "
                       "'1001', '61051000', '0')"));
}

void NfeEmissaoFixture::semeiaEmitente()
{
    // DOF_MUN uses the municipality that semeiaCadastros writes, and DOF_CER holds the name under
    // which preparaEmissao made the certificate.
    sql(QStringLiteral(
        "insert into DOCUMENTOFISCAL (DOF_COD, DOF_INF, DOF_MOD, DOF_SER, DOF_NRA, DOF_RAZ, DOF_NMF, DOF_END, "
        "DOF_NRO, DOF_BAI, DOF_CEP, DOF_DDD, DOF_FON, DOF_INE, DOF_MUN, DOF_TPC, DOF_CER, DOF_DTV) values (3, "
        "'12345678000195', '55', '1', 41, 'LOJA E FILHOS LTDA', 'LOJA', 'RUA DAS FLORES', '120', 'CENTRO', "
        "'01001000', '11', '33334444', '110042490114', 3550308, '0', 'LOJA', '2030-12-31')"));
}

void NfeEmissaoFixture::propriedades(int afen, int itec)
{
    // Dropping the old fields and row first lets a test call this again with other values.
    m_prop.Close();
    m_prop.ClearFields();
    m_prop.AddField(QStringLiteral("PRS_AFEN"), ftInteger);
    m_prop.AddField(QStringLiteral("PRS_AAMB"), ftInteger);
    m_prop.AddField(QStringLiteral("PRS_ITEC"), ftInteger);
    m_prop.AddField(QStringLiteral("PRS_ADAN"), ftInteger);
    m_prop.AddField(QStringLiteral("PRS_ARNF"), ftString, 1);
    m_prop.CreateDataSet();
    // The values go by position, in the order of the AddField calls: propriedades(9, 0) gives
    // PRS_AFEN 9, PRS_AAMB 2, PRS_ITEC 0, PRS_ADAN 2 and PRS_ARNF "N".
    m_prop.AppendRecord({afen, 2, itec, 2, QStringLiteral("N")});
}

void NfeEmissaoFixture::configura(nfe::TzovNFe &c)
{
    c.SetDiretorioLogErro(p(QStringLiteral("logerro")));
    c.SetUF(QStringLiteral("SP"));
    c.SetCNPJ(QStringLiteral("12345678000195"));
    c.SetArquivoServidoresHom(p(QStringLiteral("hom.ini")));
    c.SetArquivoServidoresProd(p(QStringLiteral("hom.ini")));
    // The installation keeps the logs beside the receiver files.
    c.SetDiretorioLog(dest());
    c.SetDiretorioEsquemas(p(QStringLiteral("Esquemas/")));
    c.SetDiretorioTemplates(p(QStringLiteral("Templates/")));
    c.SetDiretorioXmlDestinatario(dest());
    c.AtualizarArquivoServidores = false;
    c.Via().ArquivoCA = m_sefaz->certificatePath();
    c.SenhaCertificado = kSenhaNfe;
    c.Via().SenhaCertificado = kSenhaNfe;
    c.SetNomeCertificado(QStringLiteral("LOJA"));
}

NfeConsoleServicos NfeEmissaoFixture::servicos()
{
    // Most of these are plain pointers to objects the fixture keeps, so the console must not
    // outlive it. Before preparaEmissao the component, the IBPT table and the printer would be
    // null.
    NfeConsoleServicos s;
    s.pastasXml = PastasXmlCloud::doSistema(*TSistema::GetInstance());
    s.sistema = TSistema::GetInstance();
    s.componente = m_componente.get();
    s.nota.dataSets = m_ds.get();
    s.nota.nfe = &m_nfe;
    s.nota.ibpt = m_ibpt.get();
    s.nota.versaoPrograma = QStringLiteral("25.021.81");
    s.nota.pastaXmlDestinatario = dest();
    s.certificado = &m_certificado;
    s.ecf = m_ecf.get();
    return s;
}

void NfeEmissaoFixture::abreConsole(TMovNotaFiscalNFeConsole &c)
{
    // Only a PdvError is absorbed; another exception reaches the test. The data set may then still
    // be closed, hence the check below.
    try {
        c.AbreLista();
    } catch (const PdvError &) {
        // The test's own configuration follows.
    }
    if (!c.CDSNota().Active())
        c.CDSNota().Open();
    // Runs last, so these settings replace what opening the list may have left on the component.
    configura(*m_componente);
}

void NfeEmissaoFixture::sql(const QString &texto, const QVariantList &params)
{
    TestSupport::executaSql(*m_db, texto, params);
}

QVariant NfeEmissaoFixture::valor(const QString &texto, const QVariantList &params)
{
    return TestSupport::valorSql(*m_db, texto, params);
}
