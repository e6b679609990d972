// A station's tax authority on the loopback, for using the NF-e screens by hand and for the test
// that runs the program's own issuing road. Given the program's data root, it writes what the
// station reads at run time, each file where the program itself looks for it:
//   - the schemas (data folder "Esquemas/"), the two server lists (system data folder) pointing at
//     this authority, and the authority's certificate named as the trusted CA (NFE_CA_FILE in the
//     installation's Credenciais.ini);
//   - a PKCS#12 certificate "LOJA" for the shop's CNPJ in the user's certificate store, its random
//     password kept protected in the component's nfeConfig.ini beside the program;
//   - the program's own templates into the data folder, as its first start installs them, and an
//     approximate-tax table of the state when it has none.
// With --cadastra it adds to the station's database (the program must not be running) the issuer of
// model 55 with that CNPJ and certificate, the municipality, the CFOP, a customer and a product.
// Then it serves the authority (SefazStub judged by SefazAutoridade) until SIGTERM, appending each
// decision to "autoridade_local/decisoes.txt" in the data root.
//
//   autoridade_local <data root> [--programa <program folder>] [--cadastra] [--banco <file.fdb>]
// PDV_USER_ROOT and PDV_SYSTEM_NAME name the user root and the program as they do for the program;
// the program's folder defaults to the build's (its nfeConfig.ini is the one written).
//
// A hand station, from the worktree:
//   export PDV_DATA_ROOT=/tmp/hand_nfe/data PDV_USER_ROOT=/tmp/hand_nfe/user PDV_DOCUMENTS_ROOT=/tmp/hand_nfe/docs
//   build/shell/vezidazozo                      # once: OK at the login makes the database; then Sair
//   E=platform/retaguarda/exemplo R=build/shell/vezidazozo-retaguarda     # the back office's first day
//   $R propriedades $E/propriedades.txt
//   for t in MUNICIPIO:municipios FILIAL:filial FUNCIONARIO:funcionarios PAUTA:pautas CONDICAOPAGTO:condicoes \
//            PAUTACONDICAO:pautacondicoes FORMAPAGTO:formaspagto FORMAPAGTONF:formaspagtonf \
//            ADMINISTRADORACARTAO:administradoras BANDEIRACARTAO:bandeiras CONTRATOCARTAO:contratoscartao NCM:ncm \
//            PRODUTO:produtos PAUTAPRODUTO:pautaprodutos; do $R carrega ${t%%:*} $E/${t##*:}.csv; done
//   $R abre-caixa --funcionario 1 --valor 100,00
//   build/tests/autoridade_local $PDV_DATA_ROOT --cadastra & # the program closed; stop it by its PID
//   build/shell/vezidazozo
// Then Movimentos > Nota fiscal > Emissão: product 000001, "Informa Cliente", F8-Pagamento, "A VISTA",
// F8-Confirma, F12-Finaliza: "Geração e Impressão da NF-e" issues the note at once and previews its
// DANFE; its files land in the system data folder's XMLDestinatario/, the decision in decisoes.txt.
#include <tests/support/sefazstub.h>
#include <tests/support/sqlteste.h>
#include <tests/support/testcertificates.h>

#include <core/fbdatabase.h>
#include <core/inifile.h>
#include <core/sistema.h>
#include <kit/nfce/zovnfce.h>
#include <kit/nfe/zovnfedatasets.h>
#include <platform/certificados/certificatestore.h>
#include <platform/retaguarda/retaguarda.h>
#include <platform/roots.h>
#include <shell/acesso_rules.h>

#include <QtCore/QCommandLineParser>
#include <QtCore/QCoreApplication>
#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>
#include <QtCore/QSocketNotifier>
#include <QtCore/QTextStream>
#include <QtCore/QTimer>
#include <QtCore/QUrl>

#include <unistd.h>
#include <sys/socket.h>
#include <csignal>
#include <cstdio>

namespace {

const QString kCnpj = QStringLiteral("12345678000195");
const QString kUf = QStringLiteral("SP");
const QString kCertificado = QStringLiteral("LOJA");

int g_sinal[2] = {-1, -1};

void aoSinal(int)
{
    const char c = 1;
    if (::write(g_sinal[1], &c, 1) < 0) {
        // Nothing to do from a signal handler.
    }
}

QTextStream &saida()
{
    static QTextStream s(stdout);
    return s;
}

void diz(const QString &linha)
{
    saida() << linha << Qt::endl;
}

[[noreturn]] void falha(const QString &motivo)
{
    std::fprintf(stderr, "autoridade_local: %s\n", qUtf8Printable(motivo));
    std::exit(1);
}

QString senhaAleatoria()
{
    QByteArray bytes(16, '\0');
    for (char &b : bytes)
        b = char(QRandomGenerator::system()->bounded(256));
    return QString::fromLatin1(bytes.toHex());
}

void cadastra(const QString &banco)
{
    if (!QFileInfo::exists(banco))
        falha(QStringLiteral("banco %1 não existe: inicie o programa uma vez para criá-lo").arg(banco));
    FbDatabase::prepareEmbeddedEnvironment();
    FbDatabase db;
    FbConnectParams p;
    p.database = banco;
    p.user = QStringLiteral("SYSDBA");
    p.password = TSistema::GetInstance()->SenhaSYSDBA();
    p.charset = QStringLiteral("ISO8859_1");
    try {
        db.attach(p);
        const auto sql = [&db](const QString &texto, const QVariantList &params = {}) {
            TestSupport::executaSql(db, texto, params);
        };
        sql(QStringLiteral("update or insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST, MUN_IBG) values "
                           "(3550308, 'SAO PAULO', 'SP', 3550308) matching (MUN_COD)"));
        sql(QStringLiteral("update or insert into PAIS (PAI_COD, PAI_IBG, PAI_NOM) values (1, 1058, 'BRASIL') "
                           "matching (PAI_COD)"));
        QVariant codigo = TestSupport::valorSql(
            db, QStringLiteral("select min(DOF_COD) from DOCUMENTOFISCAL where DOF_MOD = '55' and DOF_INF = ?"),
            {kCnpj});
        if (codigo.isNull()) {
            codigo =
                TestSupport::valorSql(db, QStringLiteral("select coalesce(max(DOF_COD), 0) + 1 from DOCUMENTOFISCAL"));
            sql(QStringLiteral(
                    "insert into DOCUMENTOFISCAL (DOF_COD, DOF_INF, DOF_MOD, DOF_SER, DOF_NRA, DOF_TIP, DOF_SIT, "
                    "DOF_OSF, DOF_AZU, DOF_RAZ, DOF_NMF, DOF_END, DOF_NRO, DOF_BAI, DOF_CEP, DOF_DDD, DOF_FON, "
                    "DOF_INE, DOF_MUN) "
                    "values (?, ?, '55', '1', 0, 'N', 'A', 'N', 'N', 'LOJA E FILHOS LTDA', 'LOJA', 'RUA DAS FLORES', "
                    "'120', 'CENTRO', '01001000', '11', '33334444', '110042490114', 3550308)"),
                {codigo, kCnpj});
        }
        // An issuer already there keeps its numbering: only its certificate is this station's.
        sql(QStringLiteral("update DOCUMENTOFISCAL set DOF_TPC = '0', DOF_CER = ?, DOF_DTV = ? where DOF_COD = ?"),
            {kCertificado, QDate::currentDate().addYears(2), codigo});
        if (TestSupport::valorSql(db, QStringLiteral("select count(*) from CLIENTE where CLI_INF = '11222333000181'"))
                .toInt()
            == 0)
            sql(QStringLiteral(
                "insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_END, CLI_NRO, CLI_BAI, CLI_CEP, CLI_MUN, CLI_PAS, "
                "CLI_ICM, CLI_INE) values ('CNPJ', '11222333000181', 'CONFECCOES AVILA LTDA', 'RUA B', '45', 'BRAS', "
                "'03001000', 3550308, 1, 'S', '110042490114')"));
        // A registration that passes the pre-issue checks, also on a customer typed before.
        sql(QStringLiteral(
            "update CLIENTE set CLI_TIP = 'CNPJ', CLI_INE = '110042490114' where CLI_INF = '11222333000181'"));
        // The sale's CFOPs, of the sale kind: only these carry the approximate tax. 5405 and 6404 are what
        // an item under tax substitution becomes.
        for (const char *cfop : {"5102", "6102", "5405", "6404"})
            sql(QStringLiteral("update or insert into CFOP (CFO_COD, CFO_NOM, CFO_TIP) values (?, "
                               "'VENDA DE MERCADORIA', 'S') matching (CFO_COD)"),
                {QLatin1String(cfop)});
        // The normal regime's exempt code the note's item carries (a new database holds only the Simples ones).
        for (const char *cst : {"040", "041"})
            sql(QStringLiteral("update or insert into CST (CST_COD, CST_NOM, CST_REG) values (?, 'ISENTA OU NAO "
                               "TRIBUTADA', '3') matching (CST_COD)"),
                {QLatin1String(cst)});
        // The sale's operation: its CFOPs inside and outside the state, no ICMS.
        sql(QStringLiteral("update or insert into OPERACAOCOMERCIAL (OPC_COD, OPC_DES, OPC_NOM, OPC_GNO, OPC_CFO, "
                           "OPC_CFF, OPC_ICM) values (2, 'VENDA', 'VENDA ATACADO', 'O', '5102', '6102', 'N') "
                           "matching (OPC_COD)"));
        if (TestSupport::valorSql(db, QStringLiteral("select count(*) from PRODUTO where PRO_CCP = '1001'")).toInt()
            == 0)
            sql(QStringLiteral(
                "insert into PRODUTO (PRO_COD, PRO_NOM, PRO_CCP, PRO_CFI, PRO_ORI) values ("
                "(select coalesce(max(PRO_COD), 0) + 1 from PRODUTO), 'CAMISA', '1001', '61051000', '0')"));
        // The settings the back office sends a shop that issues NF-e: through its own stand-in.
        const Result<int> propriedades = RetaguardaEmulator(db).GravaPropriedades(
            QStringLiteral("PRS_COD=1\nPRS_OFF=S\nPRS_NFCE=N\nPRS_NFS=S\nPRS_OPV=2\nPRS_AAMB=2\nPRS_AFEN=1\n"
                           "PRS_ITEC=1\nPRS_ADAN=1\n"));
        if (!propriedades)
            falha(QStringLiteral("propriedades: ") + propriedades.message());
        db.detach();
        diz(QStringLiteral("cadastro: %1 (emitente DOF_COD %2 modelo 55 CNPJ %3, município 3550308, CFOP 5102, "
                           "CST 040/041, operação 2, cliente 11222333000181, produto 1001 "
                           "NCM 61051000; propriedades PRS_NFS=S PRS_NFCE=N PRS_OPV=2 PRS_AAMB=2 PRS_AFEN=1)")
                .arg(banco, codigo.toString(), kCnpj));
    } catch (const FbError &e) {
        falha(QStringLiteral("cadastro em %1: %2").arg(banco, e.message()));
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser opcoes;
    opcoes.addPositionalArgument(QStringLiteral("dados"), QStringLiteral("the program's data root (PDV_DATA_ROOT)"));
    const QCommandLineOption programa(QStringLiteral("programa"), QStringLiteral("the program's folder"),
                                      QStringLiteral("pasta"), QString::fromUtf8(PDV_PASTA_PROGRAMA));
    const QCommandLineOption cadastraOpcao(QStringLiteral("cadastra"), QStringLiteral("adds the station's rows"));
    const QCommandLineOption banco(QStringLiteral("banco"), QStringLiteral("the station's database"),
                                   QStringLiteral("arquivo"));
    opcoes.addOptions({programa, cadastraOpcao, banco});
    opcoes.addHelpOption();
    opcoes.process(app);
    if (opcoes.positionalArguments().size() != 1)
        opcoes.showHelp(2);

    // The same roots the program reads, so every path below is the program's own.
    const QString raiz = QDir(opcoes.positionalArguments().constFirst()).absolutePath();
    qputenv("PDV_DATA_ROOT", QFile::encodeName(raiz));
    const QString pastaPrograma = QDir(opcoes.value(programa)).absolutePath();
    qputenv("PDV_PROGRAM_ROOT", QFile::encodeName(pastaPrograma));
    // The system data folder is named after the program, not after this one.
    if (qEnvironmentVariableIsEmpty("PDV_SYSTEM_NAME"))
        qputenv("PDV_SYSTEM_NAME", PDV_NOME_PROGRAMA);
    if (qEnvironmentVariableIsEmpty("PDV_XSD_DIR"))
        qputenv("PDV_XSD_DIR", PDV_XSD_DIR);
    if (qEnvironmentVariableIsEmpty("PDV_NFCE_DICIONARIO"))
        qputenv("PDV_NFCE_DICIONARIO", PDV_NFCE_DICIONARIO);
    const TSistema &sistema = *TSistema::GetInstance();
    const QString data = sistema.GetPathData();
    const QString sys = sistema.GetPathDataSistema();
    const QString propria = raiz + QStringLiteral("/autoridade_local/");
    QDir().mkpath(propria);

    if (opcoes.isSet(cadastraOpcao))
        cadastra(opcoes.isSet(banco) ? opcoes.value(banco) : TAcessoRules::bancoPadrao());

    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_sinal) != 0)
        falha(QStringLiteral("socketpair"));
    std::signal(SIGTERM, aoSinal);
    std::signal(SIGINT, aoSinal);

    SefazStub sefaz;
    sefaz.semLimites();
    if (!sefaz.start())
        falha(QStringLiteral("o servidor não iniciou"));

    const QString esquemas = data + QStringLiteral("Esquemas");
    // Made anew on every start: the package is linked from the build, which may have moved.
    QDir(esquemas).removeRecursively();
    if (!SefazStub::montaEsquemas(esquemas))
        falha(QStringLiteral("esquemas em ") + esquemas);
    for (const char *nome : {"nfeServidoresHom.ini", "nfeServidoresProd.ini"})
        sefaz.escreveServidores(sys + QLatin1String(nome), kUf);

    // The authority's certificate outlives the server's own temporary copy.
    const QString ca = propria + QStringLiteral("autoridade.crt");
    QFile::remove(ca);
    if (!QFile::copy(sefaz.certificatePath(), ca))
        falha(QStringLiteral("certificado da autoridade em ") + ca);
    TIniFile credenciais(sys + QStringLiteral("Credenciais.ini"));
    credenciais.SetSomenteDono(true);
    credenciais.WriteString(QStringLiteral("Credenciais"), QStringLiteral("NFE_CA_FILE"), ca);

    const CertificateStore loja;
    QDir().mkpath(loja.folder());
    const QString senha = senhaAleatoria();
    QString erro;
    for (const QString &velho : {QStringLiteral(".pfx"), QStringLiteral("-legacy.p12"), QStringLiteral(".crt")})
        QFile::remove(loja.folder() + kCertificado + velho);
    if (!TestSupport::makePkcs12(loja.folder(), kCertificado, QStringLiteral("LOJA E FILHOS LTDA:") + kCnpj, senha,
                                 &erro))
        falha(QStringLiteral("certificado da loja: ") + erro);
    // The store lists every PKCS#12 file: the one certificate only.
    QFile::remove(loja.folder() + kCertificado + QStringLiteral("-legacy.p12"));

    // Protected under the installation's own key, as the component keeps its secrets.
    nfce::TzovNFCe protecao;
    const QString config = pastaPrograma + QStringLiteral("/nfeConfig.ini");
    {
        TIniFile ini(config);
        ini.WriteString(QStringLiteral("NFE"), QStringLiteral("NomeCertificado"), kCertificado);
        ini.WriteString(QStringLiteral("NFE"), QStringLiteral("SenhaCertificado"), protecao.Encrypt(senha));
        ini.WriteString(QStringLiteral("NFE"), QStringLiteral("UF"), kUf);
        ini.WriteString(QStringLiteral("NFE"), QStringLiteral("CNPJ"), kCnpj);
        ini.WriteString(QStringLiteral("NFE"), QStringLiteral("Ambiente"), QStringLiteral("2"));
    }
    const int modelos = nfe::InstalarArquivosNFe(pastaPrograma, data);

    // The approximate-tax table the pre-issue checks ask for, with the shop's NCMs, when the
    // station has none of its state (a real one comes from the maker's storage).
    const QDir ibpt(data + QStringLiteral("IBPT/"));
    QDir().mkpath(ibpt.path());
    if (ibpt.entryList({QStringLiteral("TabelaIBPTax") + kUf + QLatin1Char('*')}, QDir::Files).isEmpty()) {
        const QDate hoje = QDate::currentDate();
        const QString versao = hoje.toString(QStringLiteral("yy")) + QStringLiteral(".1.A");
        QFile tabela(ibpt.filePath(QStringLiteral("TabelaIBPTax") + kUf + versao + QStringLiteral(".csv")));
        if (tabela.open(QIODevice::WriteOnly)) {
            QString linhas = QStringLiteral("codigo;ex;tipo;descricao;nacionalfederal;importadosfederal;estadual;"
                                            "municipal;vigenciainicio;vigenciafim;chave;versao;fonte\r\n");
            for (const char *ncm : {"61051000", "61091000"})
                linhas += QStringLiteral("%1;;0;Vestuario;13,45;21,10;18,00;0,00;%2;%3;LOCAL;%4;IBPT\r\n")
                              .arg(QLatin1String(ncm), hoje.addDays(-30).toString(QStringLiteral("dd/MM/yyyy")),
                                   hoje.addYears(1).toString(QStringLiteral("dd/MM/yyyy")), versao);
            tabela.write(linhas.toLatin1());
        }
    }

    const QString decisoes = propria + QStringLiteral("decisoes.txt");
    diz(QStringLiteral("esquemas: ") + esquemas);
    diz(QStringLiteral("servidores: ") + sys + QStringLiteral("nfeServidoresHom.ini, nfeServidoresProd.ini"));
    diz(QStringLiteral("autoridade confiada: ") + ca + QStringLiteral(" (NFE_CA_FILE em ") + sys
        + QStringLiteral("Credenciais.ini)"));
    diz(QStringLiteral("certificado: ") + loja.path(kCertificado) + QStringLiteral(" (CNPJ ") + kCnpj
        + QLatin1Char(')'));
    diz(QStringLiteral("configuração: ") + config);
    diz(QStringLiteral("modelos: %1 arquivo(s) novo(s) em ").arg(modelos) + data + QStringLiteral("Templates"));
    diz(QStringLiteral("IBPT: ") + ibpt.path());
    diz(QStringLiteral("decisões: ") + decisoes);
    diz(QStringLiteral("porta %1").arg(QUrl(sefaz.url(QStringLiteral("x"))).port()));

    // Each new decision of the ledger, one line: key, status, reason.
    qsizetype anotadas = 0;
    const auto anota = [&] {
        const QList<SefazAutoridade::Decisao> todas = sefaz.autoridade().decisoes();
        if (todas.size() <= anotadas)
            return;
        QFile f(decisoes);
        if (!f.open(QIODevice::Append | QIODevice::Text))
            return;
        for (; anotadas < todas.size(); ++anotadas) {
            const SefazAutoridade::Decisao &d = todas.at(anotadas);
            f.write(QStringLiteral("%1 %2 %3\n").arg(d.chave).arg(d.cStat).arg(d.xMotivo).toUtf8());
        }
    };
    QTimer relogio;
    QObject::connect(&relogio, &QTimer::timeout, anota);
    relogio.start(100);
    QSocketNotifier fim(g_sinal[0], QSocketNotifier::Read);
    QObject::connect(&fim, &QSocketNotifier::activated, [&] {
        anota();
        app.quit();
    });
    return app.exec();
}
