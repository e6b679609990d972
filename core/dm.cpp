/*
 * Builds and holds what the screens share: one database connection, queries and a cash register
 * dataset tied to one write transaction, and the components made by installed factories. The
 * constructor wires the objects and then runs DataModuleCreate, which configures them, makes the
 * service objects and insists on a printer that can sign. Connecting is a separate, later step,
 * and Desconectar undoes it in a fixed order. The database name and program version are kept
 * outside the object, so static methods can give them.
 */
#include "dm.h"

#include <core/check.h>
#include <core/clientdataset.h>
#include <core/datasetprovider.h>
#include <core/fbdatabase.h>
#include <core/inifile.h>
#include <core/lookupsql.h>
#include <core/nfecomponents.h>
#include <core/sistema.h>
#include <core/sqlquery.h>
#include <core/textpage.h>

#include <platform/ecf/pdvecf.h>
#include <platform/pdverror.h>

#include <QtCore/QDebug>
#include <stdexcept>

namespace {

QString g_bancoDados;
// Empty until DataModuleCreate fills it from the factories' versaoPrograma.
QString g_versaoSistema;

const QString kEadNaoConfigurado = QStringLiteral("EAD não configurado no ECF. Favor verificar!");

// An empty factory leaves the holder as it was, so a component that was not installed is simply
// null and its users have to test for that.
template <typename T, typename Factory, typename... Args>
void make(std::shared_ptr<T> &holder, const Factory &factory, Args &&...args)
{
    if (factory)
        holder = factory(std::forward<Args>(args)...);
}

} // namespace

TFrmDMFactories &TFrmDM::Factories()
{
    // Built on first use, so it can be filled from any start-up code. Most entries are read while
    // the module is being constructed and must be set before that; libIBPT and carregaPropriedades
    // are looked up when they are needed.
    static TFrmDMFactories factories;
    return factories;
}

// The write transaction is built on *m_conexao, so m_conexao must stay declared before it in the
// class: members are initialized in declaration order.
TFrmDM::TFrmDM(TSistema &sistema, QObject *parent)
    : QObject(parent),
      m_sistema(sistema),
      m_conexao(std::make_unique<FbDatabase>()),
      m_writeTransaction(std::make_unique<FbTransaction>(*m_conexao, false))
{
    setObjectName(QStringLiteral("FrmDM"));
    m_rdp = std::make_unique<TTextPageDocument>(TextPrintSettings{});
    const TFrmDMFactories &f = Factories();

    // Database.
    m_params = QStringList{
        QStringLiteral("DriverUnit=Data.DBXFirebird"), QStringLiteral("GetDriverFunc=getSQLDriverINTERBASE"),
        QStringLiteral("LibraryName=dbxfb.dll"), QStringLiteral("VendorLib=fbclient.dll"),
        QStringLiteral("VendorLibWin64=fbclient.dll"), QStringLiteral("Role=RoleName"),
        QStringLiteral("MaxBlobSize=-1"), QStringLiteral("LocaleCode=0000"),
        QStringLiteral("IsolationLevel=ReadCommitted"), QStringLiteral("SQLDialect=3"),
        QStringLiteral("CommitRetain=False"), QStringLiteral("WaitOnLocks=True"),
        QStringLiteral("TrimChar=False"), QStringLiteral("ServerCharSet=ISO8859_1")};
    // Each query made here is bound to the shared write transaction, which is why Desconectar
    // closes them all before it rolls that transaction back. A query added here belongs in that
    // list too.
    auto query = [this](const char *name) {
        auto q = std::make_unique<TSQLQuery>(*m_conexao);
        q->SetName(QString::fromLatin1(name));
        q->SetTransaction(m_writeTransaction.get());
        return q;
    };
    m_qryPesGeral = query("QryPesGeral");
    m_qryMaxCodigo = query("QryMaxCodigo");
    m_sqlGrava = query("SqlGrava");
    m_qryAcesso = query("QryAcesso");
    m_qryPesNotaFiscal = query("QryPesNotaFiscal");
    m_qryPesFotoVenda = query("QryPesFotoVenda");
    m_qryPesMovimento = query("QryPesMovimento");
    // This dataset gets no provider; CarregaPropriedades hands it to the installed loader to be
    // filled.
    m_qryPropriedade = std::make_unique<TClientDataSet>();
    m_qryPropriedade->SetName(QStringLiteral("QryPropriedade"));

    // Open cash register.
    m_dspCaixa = std::make_unique<TDataSetProvider>(*m_conexao, SQLCaixa());
    // The select also returns FUN_NOM and DATABALANCO from outside CAIXA, so the table to write to
    // is named explicitly.
    m_dspCaixa->SetTableName(QStringLiteral("CAIXA"));
    m_dspCaixa->SetUpdateMode(upWhereKeyOnly);
    m_dspCaixa->SetTransaction(m_writeTransaction.get());
    m_cdsCaixa = std::make_unique<TClientDataSet>();
    m_cdsCaixa->SetName(QStringLiteral("CDSCaixa"));
    m_cdsCaixa->SetProvider(m_dspCaixa.get());
    m_cdsCaixa->AddField(QStringLiteral("CXA_DTA"), ftDate);
    m_cdsCaixa->AddField(QStringLiteral("CXA_PER"), ftInteger);
    m_cdsCaixa->AddField(QStringLiteral("CXA_FUN"), ftInteger);
    m_cdsCaixa->AddField(QStringLiteral("CXA_DHA"), ftDateTime);
    m_cdsCaixa->AddField(QStringLiteral("CXA_DHF"), ftDateTime);
    m_cdsCaixa->AddField(QStringLiteral("CXA_STS"), ftInteger);
    m_cdsCaixa->AddField(QStringLiteral("CXA_DHT"), ftDateTime);
    m_cdsCaixa->AddField(QStringLiteral("CXA_DIN"), ftCurrency, 2);
    m_cdsCaixa->AddField(QStringLiteral("CXA_CHQ"), ftCurrency, 2);
    m_cdsCaixa->AddField(QStringLiteral("CXA_CRT"), ftCurrency, 2);
    m_cdsCaixa->AddField(QStringLiteral("CXA_CRD"), ftCurrency, 2);
    m_cdsCaixa->AddField(QStringLiteral("FUN_NOM"), ftString, 60);
    m_cdsCaixa->AddField(QStringLiteral("DATABALANCO"), ftDate);
    m_cdsCaixa->AddField(QStringLiteral("CXA_MOV"), ftInteger);

    // Other datasets.
    m_cdsEmpresa = std::make_unique<TClientDataSet>();
    m_cdsEmpresa->SetName(QStringLiteral("CDSEmpresa"));
    m_cdsMarcaLinkStore = std::make_unique<TClientDataSet>();
    m_cdsMarcaLinkStore->SetName(QStringLiteral("CDSMarcaLinkStore"));
    m_cdsMarcaLinkStore->AddField(QStringLiteral("STR_MAR"), ftInteger);
    m_cdsMarcaLinkStore->AddField(QStringLiteral("STR_DES"), ftString, 255);
    m_cdsMarcaLinkStore->AddField(QStringLiteral("STR_URL"), ftString, 255);
    // With no provider to open it from, the dataset is created empty from the fields just added,
    // so they have to come first.
    m_cdsMarcaLinkStore->CreateDataSet();
    m_cdsMarcaLinkStore->SetFilterOptions(foCaseInsensitive);

    // Fiscal and payment devices.
    m_ecf = f.ecf ? f.ecf() : CriaEcf(TPdvECFModelo::ecfBematech);
    if (m_ecf) {
        m_ecf->SetPorta(QStringLiteral("COM1"));
        m_ecf->SetIntervaloAposComando(5);
        m_ecf->SetReTentar(false);
        m_ecf->SetDescricaoGrande(true);
        m_ecf->SetArredondaPorQtd(true);
        m_ecf->SetDecimaisPreco(2);
        m_ecf->SetDecimaisQtd(2);
        // The printer signs through whatever signer the PAF files' owner installed.
        m_ecf->SetEAD([this](const QString &arquivo) {
            // Tested at each signature and not when the callback is installed, because m_pdvEAD is
            // made only after this block and may stay null.
            if (!m_pdvEAD)
                throw PdvError(kEadNaoConfigurado);
            m_pdvEAD->AssinaArquivo(arquivo);
        });
    }
    // The signer comes before the PAF writer and the printer before the TEF component, since each
    // of those receives a plain pointer to the earlier object in its settings. Moving a line up
    // would pass null.
    make(m_pdvEAD, f.pdvEAD);
    TefSettings tef;
    tef.ecf = m_ecf.get();
    make(m_tef, f.tef, tef);
    make(m_tefApi, f.tefApi);
    PafWriterSettings paf;
    paf.ead = m_pdvEAD.get();
    make(m_pdvPAF, f.pdvPAF, paf);
    make(m_pdvBlocoX, f.pdvBlocoX, BlocoXSettings());
    make(m_zovNFe, f.zovNFe, NfeDesignSettings());
    make(m_zovNFeDataSets, f.zovNFeDataSets, NfeDataSetsDesignSettings());
    make(m_zovNFCe, f.zovNFCe, NfceDesignSettings());
    make(m_zovNFCeDataSets, f.zovNFCeDataSets, NfeDataSetsDesignSettings());

    // Timers.
    m_tmTefReq.setObjectName(QStringLiteral("TmTefReq"));
    m_tmTefReq.setInterval(1000);
    m_timerIBPT.setObjectName(QStringLiteral("TimerIBPT"));
    m_timerIBPT.setInterval(1000);
    connect(&m_timerIBPT, &QTimer::timeout, this, &TFrmDM::TimerIBPTTimer);
    // The timer can fire only once the event loop runs, so the tax table does not delay
    // construction.
    m_timerIBPT.start();

    // An exception from here leaves the constructor, so the destructor body, and with it
    // DataModuleDestroy, does not run; the members are still released by their own destructors.
    DataModuleCreate();
}

TFrmDM::~TFrmDM()
{
    DataModuleDestroy();
}

void TFrmDM::DataModuleCreate()
{
    const TFrmDMFactories &f = Factories();
    const QString cnpj = CnpjSoftwareHouse();
    if (m_zovNFe)
        m_zovNFe->ConfigurarSoftwareHouse(cnpj);
    if (m_zovNFCe)
        m_zovNFCe->ConfigurarSoftwareHouse(cnpj);

    // Does nothing on a connection that is not attached, as is the case when the constructor gets
    // here.
    Desconectar();

    if (f.criaNfeConfigIni)
        f.criaNfeConfigIni(Sistema());

    // "25.013.35" becomes "2501335". It is stored before the version object is made, because that
    // factory receives it.
    g_versaoSistema = QString(f.versaoPrograma).remove(QLatin1Char('.'));
    make(m_versao, f.versao, g_versaoSistema);

    make(m_servidorFTP, f.servidorFTP);
    make(m_webService, f.webService);

    make(m_nfe, f.nfe);
    make(m_certificado, f.certificado);
    make(m_email, f.email);
    make(m_danfe, f.danfe);
    make(m_danfce, f.danfce);
    make(m_formulario, f.formulario);

    // A missing signing callback ends the creation of the module, even when all the services above
    // were made.
    if (!m_ecf || !m_ecf->TemEAD())
        throw PdvError(kEadNaoConfigurado);

    pLiberadoListaNegra.clear();
}

// Called from the destructor, where an escaping exception would terminate the program, so each
// step that may throw has its own try block and a failure in the first does not skip the second.
void TFrmDM::DataModuleDestroy()
{
    // Nothing here may fail the program's end.
    try {
        if (m_tefApi && m_tefApi->Inicializado())
            m_tefApi->DesInicializar();
    } catch (...) {
        qWarning().noquote() << "TEF API não finalizada ao fechar:" << errorText();
    }
    // Outside the try block, so the component is let go even when its shutdown threw.
    m_tefApi.reset();
    try {
        Desconectar();
    } catch (...) {
        qWarning().noquote() << "Banco de dados não desconectado ao fechar:" << errorText();
    }
}

TLibIBPT *TFrmDM::LibIBPT() const
{
    // An active timer means that loading was not tried yet. Once it was tried, a null result stays
    // null and later calls do not repeat the attempt.
    if (!m_libIBPT && m_timerIBPT.isActive())
        const_cast<TFrmDM *>(this)->TimerIBPTTimer();
    return m_libIBPT.get();
}

void TFrmDM::TimerIBPTTimer()
{
    // QTimer repeats by default; stopping it first makes this a single run, also when the factory
    // is absent or throws.
    m_timerIBPT.stop();
    const TFrmDMFactories &f = Factories();
    if (!f.libIBPT)
        return;
    try {
        m_libIBPT = f.libIBPT();
    } catch (const std::exception &e) {
        // The tax table is a convenience on receipts; the till works without it.
        qWarning("TimerIBPT: %s", qUtf8Printable(errorText(e)));
    }
}

QString TFrmDM::Param(const QString &name) const
{
    // The "=" belongs to the prefix, so asking for "VendorLib" does not match the line
    // "VendorLibWin64=fbclient.dll". An absent name and an empty value both give an empty string.
    const QString prefix = name + QLatin1Char('=');
    for (const QString &line : m_params)
        if (line.startsWith(prefix, Qt::CaseInsensitive))
            return line.mid(prefix.size());
    return QString();
}

void TFrmDM::setParam(const QString &name, const QString &value)
{
    const QString prefix = name + QLatin1Char('=');
    for (QString &line : m_params)
        if (line.startsWith(prefix, Qt::CaseInsensitive)) {
            // Replacing the line in place keeps one entry per name, so connecting again does not
            // pile up Database lines.
            line = prefix + value;
            return;
        }
    m_params << prefix + value;
}

void TFrmDM::Conectar(const QString &database)
{
    // An existing connection is dropped before the new one is tried, so after a failed attach the
    // module is disconnected, while Params already shows the new database.
    Desconectar();
    setParam(QStringLiteral("Database"), database);
    setParam(QStringLiteral("User_Name"), QStringLiteral("SYSDBA"));
    FbConnectParams p;
    p.database = database;
    p.user = QStringLiteral("SYSDBA");
    p.charset = Param(QStringLiteral("ServerCharSet"));
    p.password = Sistema().SenhaSYSDBA();
    FbDatabase::prepareEmbeddedEnvironment();
    // The server's default password only where the server refused the first one: a file that
    // is not there must say so, not that the second password was wrong.
    m_conexao->attachTrying(p, {installationCredential(InstallationCredential::SysdbaPasswordServer)});
}

void TFrmDM::Desconectar()
{
    if (!m_conexao->isAttached())
        return;
    // Order matters: queries and dataset are closed while their transaction still exists, then the
    // transaction is ended, and only then is the connection detached. Writes not committed by then
    // are discarded.
    for (TSQLQuery *q : {m_qryPesGeral.get(), m_qryMaxCodigo.get(), m_sqlGrava.get(), m_qryAcesso.get(),
                         m_qryPesNotaFiscal.get(), m_qryPesFotoVenda.get(), m_qryPesMovimento.get()})
        if (q)
            q->Close();
    if (m_cdsCaixa)
        m_cdsCaixa->Close();
    if (m_writeTransaction && m_writeTransaction->isActive())
        m_writeTransaction->rollback();
    m_conexao->detach();
}

bool TFrmDM::Conectado() const { return m_conexao->isAttached(); }

void TFrmDM::CarregaPropriedades(bool filial)
{
    const TFrmDMFactories &f = Factories();
    if (!f.carregaPropriedades)
        PDV_SERVICO_AUSENTE("carga das propriedades");
    f.carregaPropriedades(*m_conexao, *m_qryPropriedade, filial);
}

QString TFrmDM::SQLCaixa()
{
    // The pieces are joined with line breaks, which also separate words: "CXA_FUN" and "where"
    // have no space of their own. The outer join keeps an open register whose employee is not
    // found, with FUN_NOM null; DATABALANCO is null when BALANCO has no matching row.
    return QStringList{
        QStringLiteral("select CAIXA.*, FUN_NOM, (select max(bal_dta) from BALANCO where BAL_CXA = CAIXA.CXA_DTA and BAL_PER = CAIXA.CXA_PER) as "),
        QStringLiteral("DATABALANCO"),
        QStringLiteral("from CAIXA "),
        QStringLiteral("left outer join FUNCIONARIO on FUN_COD = CXA_FUN"),
        QStringLiteral("where CXA_DHF is null"),
    }.join(QStringLiteral("\r\n"));
}

int TFrmDM::ValorGenerator(const QString &Generator)
{
    // The name becomes part of the statement text, so it is checked before any statement is built
    // from it.
    LookupSql::checkName(Generator, QString());
    LookupSql::setLastStatement(FbTransaction::generatorStatement(Generator));
    // Generators stand outside transactions: outside the write transaction the kept read
    // transaction serves, without the disk write a transaction of its own costs.
    FbTransaction *tr = m_writeTransaction.get();
    if (!tr->isActive())
        tr = &m_conexao->readTransaction();
    // A rollback does not give a generator value back, so gaps in the numbers are normal.
    return int(tr->generatorValue(Generator));
}

QString TFrmDM::BancoDados() { return g_bancoDados; }
void TFrmDM::SetBancoDados(const QString &banco) { g_bancoDados = banco; }
QString TFrmDM::VersaoSistema() { return g_versaoSistema; }

TSistema &TFrmDM::Sistema() const
{
    return m_sistema;
}

qint64 TFrmDM::GetTamanhoArquivo(const QString &arquivo) const
{
    return Sistema().GetFileSize(arquivo);
}
bool TFrmDM::ProcessoAtivo(const QString &nome) const
{
    return Sistema().FindProcess(nome);
}
bool TFrmDM::FinalizaProcesso(const QString &nome) const
{
    return Sistema().KillProcess(nome);
}

QString TFrmDM::CnpjSoftwareHouse() const
{
    // A variable that is set but empty counts as not set, and the file is consulted.
    const QString env = qEnvironmentVariable("PDV_SOFTWARE_HOUSE_CNPJ");
    if (!env.isEmpty())
        return env;
    const TIniFile ini(Sistema().GetPathDataSistema() + QStringLiteral("Credenciais.ini"));
    return ini.ReadString(QStringLiteral("Credenciais"), QStringLiteral("SOFTWARE_HOUSE_CNPJ"), QString());
}
