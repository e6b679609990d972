// The till tests' world: the platform roots in a temporary folder, a copy of the upgraded
// database behind a data module whose printer is the emulator, the station INI with the printer's
// codes, the PAF auxiliary file holding this printer's serial, a settings row with the fields the
// till reads, today's open till (period 1, employee 1) and the program's till services as a fake
// that answers the manager password and the choosers from a script.
#pragma once

#include <cash/movcaixa_origem_rules.h>
#include <cash/servicoscaixa.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/formats.h>
#include <core/scrambler.h>
#include <core/sistema.h>
#include <core/transactionguard.h>
#include <fiscal/ecf/dm_ecf.h>
#include <fiscal/paf/dm_arquivoauxiliar.h>
#include <platform/ecf/ecfemulator.h>
#include <platform/pdverror.h>
#include <tests/support/privatefbserver.h>
#include <tests/support/sqlteste.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <tests/support/fakepesvenda.h>

#include <memory>

// The program's till services with scripted answers: what they were asked stays readable.
class FakeServicosCaixa : public ServicosCaixa {
public:
    EcfStation *m_estacao = nullptr;
    PafAuxiliaryFile *m_aux = nullptr;
    bool senhaGerente = false;
    QStringList senhasPedidas;
    std::optional<PlanoEscolhido> plano;

    EcfStation &estacao() override { return *m_estacao; }
    PafAuxiliaryFile &arquivoAuxiliar() override { return *m_aux; }
    bool pedeSenhaGerente(const QString &titulo) override
    {
        senhasPedidas << titulo;
        return senhaGerente;
    }
    void abreEstoqueDiario(const QDateTime &) override {}
    bool selecionaPlano(QWidget *, PlanoEscolhido &e) override
    {
        if (!plano)
            return false;
        e = *plano;
        return true;
    }
    std::optional<ClienteCheque> cliente; // what the customer picker chooses; none: left
    int clientesPedidos = 0;
    bool selecionaCliente(QWidget *, ClienteCheque &e) override
    {
        ++clientesPedidos;
        if (!cliente)
            return false;
        e = *cliente;
        return true;
    }
    bool selecionaVendedor(QWidget *, VendedorEscolhido &) override { return false; }
    FakePesVendaServicos m_pesVenda;
    PesVendaServicos *pesVendaPrograma = nullptr;   // when set, the look-up's real side
    PesVendaServicos &pesVenda() override { return pesVendaPrograma ? *pesVendaPrograma : m_pesVenda; }

    // The sale's documents and notes asked for, in order.
    struct Promissoria {
        int periodo = 0;
        int caixa = 0;
        QDate data;
    };
    QList<Promissoria> promissorias;
    QStringList notasAbertas;               // "modelo:NFS_COD"
    QList<VerificacaoNotaCaixa> verificacoes;
    int problemas = 0;                      // what the field check answers
    QList<NotaVendaCaixa> notasGeradas;
    int notaGerada = 0;                     // the generator's answer
    QString falhaGeracao;                   // thrown by the generator when set
    QString avisoPix;                       // what the PIX check answers
    QString pixSemVenda() override { return avisoPix; }
    void imprimeNotaPromissoria(int periodo, int caixa, const QDate &data) override
    {
        promissorias << Promissoria{periodo, caixa, data};
    }
    void abreNotaFiscal(const QString &modelo, int NFS_COD) override
    {
        notasAbertas << modelo + QLatin1Char(':') + QString::number(NFS_COD);
    }
    int verificaCamposNota(const QString &, const VerificacaoNotaCaixa &dados) override
    {
        verificacoes << dados;
        return problemas;
    }
    int geraNotaFiscal(const NotaVendaCaixa &nota) override
    {
        notasGeradas << nota;
        if (!falhaGeracao.isEmpty())
            throw PdvError(falhaGeracao);
        return notaGerada;
    }
};

class CaixaFixture {
public:
    static QString chave() { return QStringLiteral("5F0K8RZ2WD7QM1XA"); }
    static QString serie() { return QStringLiteral("EM010000000000000001"); }

    std::unique_ptr<QTemporaryDir> m_roots;
    QString m_pasta;
    std::unique_ptr<TFrmDM> m_dm;
    // Set before monta(): the database lives on this server (the tills of a shop), not embedded.
    TestSupport::PrivateFbServer *servidor = nullptr;
    // What the data module attached: a file, or "host/port:path" on the server.
    QString m_banco;
    EcfEmulator *m_ecf = nullptr;
    std::unique_ptr<EcfStation> m_estacao;
    std::unique_ptr<PafAuxiliaryFile> m_aux;
    FakeServicosCaixa m_servicos;
    // The data module's TEF API client, when a case charges cards through it.
    std::function<std::shared_ptr<TefApiComponent>()> tefApi;

    QString dir(const char *nome) const { return QDir(m_pasta).filePath(QString::fromLatin1(nome)); }

    // False with the reason when the world cannot be built. `tipoPdv` is the station type of the INI.
    bool monta(const QString &prefixo, QString *erro, int tipoPdv = 0, int modelo = 0)
    {
        m_roots = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QLatin1Char('/') + prefixo
                                                  + QStringLiteral("-XXXXXX"));
        if (!m_roots->isValid()) {
            *erro = QStringLiteral("pasta temporária");
            return false;
        }
        m_pasta = m_roots->path();
        for (const char *raiz : {"data", "user", "docs", "program"}) {
            QDir().mkpath(dir(raiz));
            qputenv(QByteArray("PDV_") + QByteArray(raiz).toUpper() + "_ROOT", QFile::encodeName(dir(raiz)));
        }
        qputenv("PDV_DOCUMENTS_ROOT", QFile::encodeName(dir("docs")));
        // On a server the file lies in the server's folder and the till attaches by its address.
        const QString arquivo = servidor ? servidor->dataFolder() + QLatin1Char('/') + prefixo
                                               + QStringLiteral("-%1.fdb").arg(QCoreApplication::applicationPid())
                                         : dir("pdv.fdb");
        QFile::remove(arquivo);
        if (!TestSupport::TemplateDatabase::copyTo(arquivo, erro))
            return false;
        m_banco = servidor ? servidor->databaseUrl(arquivo) : arquivo;
        if (servidor)
            qputenv("PDV_SYSDBA_PASSWORD", servidor->password().toUtf8());
        if (!escreveIni(tipoPdv, modelo)) {
            *erro = QStringLiteral("INI da estação");
            return false;
        }
        TFrmDMFactories &f = TFrmDM::Factories();
        f = TFrmDMFactories();
        const QString memoria = dir("ecf");
        const auto modeloEcf = ModeloECFPorIndice(modelo).value_or(TPdvECFModelo::ecfBematech);
        f.ecf = [this, memoria, modeloEcf]() -> std::unique_ptr<TPdvECF> {
            auto e = std::make_unique<EcfEmulator>(modeloEcf, memoria);
            m_ecf = e.get();
            return e;
        };
        if (tefApi)
            f.tefApi = tefApi;
        m_dm = std::make_unique<TFrmDM>(*TSistema::GetInstance());
        m_dm->Conectar(m_banco);
        TClientDataSet &p = m_dm->QryPropriedade();
        p.Close();
        for (const char *c : {"PRS_NFCE", "PRS_DVL", "PRS_COD", "PRS_IPLL", "PRS_LPD", "PRS_PER", "PRS_PEG",
                              "PRS_GICV", "PRS_CHQB", "PRS_CHQA", "PRS_CHQC", "PRS_CHQN", "PRS_OPSG", "PRS_GOPS",
                              "PRS_RTCR", "PRS_GSGE", "PRS_SSPP", "PRS_VCAG", "PRS_OFF", "PRS_CHQL", "PRS_UTDS",
                              "PRS_TCH", "PRS_UCC", "PRS_UCR", "PRS_UCS", "PRS_UDF", "PRS_UBB", "PRS_UDB", "PRS_UCPR",
                              "PRS_UPP", "PRS_IRMC", "PRS_IMEC", "PRS_IPRC", "PRS_IOMC", "PRS_IVEC", "PRS_IVED", "PRS_ICAC",
                              "PRS_IPVC", "PRS_ICHC", "PRS_IPV", "PRS_ISC", "PRS_INCR", "PRS_MIBC", "PRS_BLC", "PRS_CFA",
                              "PRS_INP", "PRS_ICP", "PRS_NFS", "FIL_APE"})
            if (!p.FindField(QString::fromLatin1(c)))
                p.AddField(QString::fromLatin1(c), ftString, 20);
        for (const char *c : {"PRS_TCC", "PRS_ICC"}) // the store-card network
            if (!p.FindField(QString::fromLatin1(c)))
                p.AddField(QString::fromLatin1(c), ftString, 20);
        p.CreateDataSet();
        p.Append();
        p.Post();
        setProp("PRS_NFCE", QStringLiteral("N"));
        setProp("PRS_DVL", QStringLiteral("1"));
        setProp("PRS_COD", QStringLiteral("1"));
        // The sale's documents of the print menu start off, as the upgraded database has them.
        setProp("PRS_CFA", QStringLiteral("N"));
        setProp("PRS_INP", QStringLiteral("0"));
        setProp("PRS_ICP", QStringLiteral("0"));
        m_ecf->Ativar();
        if (!escreveAuxiliar(QStringLiteral("0"))) {
            *erro = QStringLiteral("arquivo auxiliar");
            return false;
        }
        m_aux = std::make_unique<PafAuxiliaryFile>(dir("ArquivoAuxiliar.aax"), dir("ViduRID_PAF_ECF.ini"));
        m_aux->setChave(chave());
        m_aux->setEcf(m_ecf);
        m_aux->setPropriedade(&p);
        m_dm->SetArquivoAuxiliar(std::make_shared<TArquivoAuxiliar>(m_aux->ArquivoAuxiliar(1, Currency())));
        m_aux->setDestino(m_dm->pArquivoAuxiliar());
        m_estacao = std::make_unique<EcfStation>(*m_ecf, dir("ViduRID_PAF_ECF.ini"));
        m_estacao->setPropriedade(&p);
        m_estacao->VerificaECF();
        m_servicos = FakeServicosCaixa();
        m_servicos.m_estacao = m_estacao.get();
        m_servicos.m_aux = m_aux.get();

        const QDate hoje = QDate::currentDate();
        exec(QStringLiteral("update or insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST) values (3550308, 'SAO PAULO', "
                            "'SP') matching (MUN_COD)"));
        exec(QStringLiteral("update or insert into FILIAL (FIL_COD, FIL_RAZ, FIL_APE, FIL_INF, FIL_MUN) values (1, "
                            "'LOJA EMULADA LTDA', 'LOJA', '11222333000181', 3550308) matching (FIL_COD)"));
        exec(QStringLiteral("insert into CAIXA (CXA_DTA, CXA_PER, CXA_FUN, CXA_DHA, CXA_STS) values (?, 1, 1, ?, 1)"),
             {hoje, QDateTime(hoje, QTime(0, 0, 1))});
        m_dm->CDSCaixa().Close();
        m_dm->CDSCaixa().Open();
        return true;
    }
    void desmonta()
    {
        m_estacao.reset();
        m_aux.reset();
        m_dm.reset();
        m_ecf = nullptr;
        TFrmDM::Factories() = TFrmDMFactories();
        if (servidor && !m_banco.isEmpty())
            QFile::remove(m_banco.section(QLatin1Char(':'), 1));
        m_roots.reset();
    }

    bool escreveIni(int tipoPdv, int modelo) const
    {
        QFile f(dir("ViduRID_PAF_ECF.ini"));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        f.write(QStringLiteral("[Propriedade Sistema]\r\nCbTipoPDV_ItemIndex=%1\r\nCBImpressoraECF_ItemIndex=%2\r\n"
                               "EdtDinheiroECF_Text=01\r\nEdtChequeECF_Text=02\r\nEdtCartaoPOSECF_Text=03\r\n"
                               "EdtSangria_Text=01\r\nEdtSuprimento_Text=02\r\nEdtRecebimento_Text=03\r\n"
                               "EdtPagamento_Text=04\r\n")
                    .arg(tipoPdv)
                    .arg(modelo)
                    .toLatin1());
        return true;
    }
    // The 25 scrambled lines: the printer serial on line 20, the grand total on line 21.
    bool escreveAuxiliar(const QString &grandeTotal) const
    {
        QFile f(dir("ArquivoAuxiliar.aax"));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        for (int i = 1; i <= 25; ++i) {
            const QString v = i == 20 ? serie() : i == 21 ? grandeTotal : QStringLiteral("valor %1").arg(i);
            f.write((EmbaralhaTexto(v, chave(), 0, 1) + QStringLiteral("\r\n")).toLatin1());
        }
        return true;
    }

    void exec(const QString &sql, const QVariantList &params = {}) const { TestSupport::executaSql(m_dm->Conexao(), sql, params); }
    QVariant valor(const QString &sql, const QVariantList &params = {}) const { return TestSupport::valorSql(m_dm->Conexao(), sql, params); }
    // Every row of a query as text, columns joined by "|".
    QStringList linhas(const QString &sql) const
    {
        FbTransaction t(m_dm->Conexao());
        FbStatement st(t, sql);
        st.execute();
        QStringList l;
        while (st.next()) {
            QStringList c;
            for (int i = 0; i < st.columnCount(); ++i) {
                const QVariant v = st.value(i);
                c << (v.isNull() ? QStringLiteral("null")
                      : v.canConvert<Currency>() && v.userType() == qMetaTypeId<Currency>()
                          ? v.value<Currency>().toPlainString()
                          : v.toString().trimmed());
            }
            l << c.join(QLatin1Char('|'));
        }
        return l;
    }
    int conta(const char *tabela) const
    {
        return valor(QStringLiteral("select count(*) from %1").arg(QLatin1String(tabela))).toInt();
    }
    void setProp(const char *campo, const QString &v) const
    {
        TClientDataSet &p = m_dm->QryPropriedade();
        p.Edit();
        p.FieldByName(QLatin1String(campo))->SetAsString(v);
        p.Post();
    }
    // The shop's daily payment limit, both where the screen looks and where the limit reads it.
    void limiteDiario(const QString &valor) const
    {
        setProp("PRS_LPD", valor);
        exec(QStringLiteral("update or insert into PROPRIEDADE (PRP_COD, PRP_NUM) values ('PRS_LPD', ?) "
                            "matching (PRP_COD)"),
             {QVariant::fromValue(StrToCurrDef(valor, Currency()))});
    }
    // Counts of what a manual operation writes, for "nothing changed".
    QString rastro() const
    {
        return QStringLiteral("%1/%2/%3/%4/%5/%6")
            .arg(conta("MOVIMENTOCAIXA"))
            .arg(conta("CHEQUE"))
            .arg(conta("RELATORIOR06"))
            .arg(conta("RELATORIOR07"))
            .arg(conta("RELATORIOA02"))
            .arg(m_ecf->tape().size());
    }
};
