// The sale tests' world: a copy of the upgraded database behind a data module whose printer is
// the emulator in a temporary folder, this printer's serial in the auxiliary file, and a settings
// row with the fields the sale reads.
#pragma once

#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/formats.h>
#include <core/scrambler.h>
#include <core/sistema.h>
#include <core/transactionguard.h>
#include <fiscal/ecf/dm_ecf.h>
#include <fiscal/paf/dm_arquivoauxiliar.h>
#include <framework/formulario.h>
#include <framework/parametro.h>
#include <platform/ecf/ecfemulator.h>
#include <sale/movvenda.h>
#include <sale/movvenda_itens.h>
#include <sale/movvenda_rules.h>
#include <tests/support/fakeservicosvenda.h>
#include <tests/support/fakevisaovenda.h>
#include <tests/support/sqlteste.h>
#include <tests/support/tempdatabase.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <functional>
#include <memory>

// The 25 scrambled lines of a PAF auxiliary file: the printer serial on line 20, the grand total
// on line 21, filler elsewhere.
inline bool escreveArquivoAuxiliar(const QString &arquivo, const QString &chave, const QString &serie,
                                   const QString &grandeTotal)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    for (int i = 1; i <= 25; ++i) {
        const QString v = i == 20 ? serie : i == 21 ? grandeTotal : QStringLiteral("valor %1").arg(i);
        f.write((EmbaralhaTexto(v, chave, 0, 1) + QStringLiteral("\r\n")).toLatin1());
    }
    return true;
}

// The sale screen as the program's screen opener makes it, not shown yet; `owner` as the main
// frame gives it.
inline TFrmMovVenda *abreTelaVenda(QWidget *owner = nullptr)
{
    TFormulario formulario;
    TParametro parametro;
    parametro.AOwner = owner;
    formulario.SetFormClass(QStringLiteral("TFrmMovVenda"));
    formulario.SetParametro(&parametro);
    formulario.SetAbrirTela(false);
    return qobject_cast<TFrmMovVenda *>(formulario.Criar());
}

// The texts of a sale's occurrence list, in order.
inline QStringList textosOcorrencias(const TListaOcorrencia &lista)
{
    QStringList l;
    for (const TOcorrencia &o : lista)
        l << o.Mensagem();
    return l;
}

struct VendaFixture {
    static QString serie() { return QStringLiteral("EM010000000000000001"); }

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<TFrmDM> dm;
    // The program's services and the sale screen as the sale's rules see them.
    FakeServicosVenda servicos;
    FakeVisaoVenda visaoVenda;
    // More text settings (20 characters) a test sets; give them before monta().
    QStringList camposTexto;
    // Text settings of 80 characters (scrambled values); give them before monta().
    QStringList camposLongos;
    // Another printer stand-in on the same memory folder; give it before monta().
    std::function<std::unique_ptr<EcfEmulator>(const QString &memoria)> criaEcf;
    // The TEF API client of the data module, when a test charges cards through one.
    std::function<std::shared_ptr<TefApiComponent>()> criaTefApi;
    // The classic TEF client of the data module.
    std::function<std::shared_ptr<TefComponent>(const TefSettings &)> criaTef;
    // The cloud SOAP service of the data module (none unless given).
    std::function<std::shared_ptr<dodedadorezevSoap>()> criaWebService;
    // The data module's FTP server choice (none unless given).
    std::function<std::shared_ptr<TServerFTP>()> criaServidorFTP;

    // False with the reason when the template cannot be copied.
    bool monta(QString *erro)
    {
        servicos = FakeServicosVenda();
        visaoVenda = FakeVisaoVenda();
        dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/venda-XXXXXX"));
        if (!dir->isValid())
            return false;
        if (!TestSupport::TemplateDatabase::copyTo(dir->filePath(QStringLiteral("venda.fdb")), erro))
            return false;
        abre(dir->path());
        // The product the printer items of these tests sell (code "1").
        exec(QStringLiteral("update or insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_TRI, PRO_VLR, PRO_QTD) "
                            "values (1, '1', 'CAMISA', 'S', 10, 100) matching (PRO_COD)"));
        return true;
    }
    // The data module on the database and printer memory a monta() left in `pasta` (a crash
    // test reopens them in another process).
    void abre(const QString &pasta)
    {
        const QString path = QDir(pasta).filePath(QStringLiteral("venda.fdb"));
        const QString memoria = QDir(pasta).filePath(QStringLiteral("ecf"));
        TFrmDM::Factories() = TFrmDMFactories();
        TFrmDM::Factories().ecf = [memoria, cria = criaEcf] {
            if (cria)
                return std::unique_ptr<TPdvECF>(cria(memoria));
            return std::unique_ptr<TPdvECF>(std::make_unique<EcfEmulator>(TPdvECFModelo::ecfBematech, memoria));
        };
        TFrmDM::Factories().tefApi = criaTefApi;
        TFrmDM::Factories().tef = criaTef;
        TFrmDM::Factories().webService = criaWebService;
        TFrmDM::Factories().servidorFTP = criaServidorFTP;
        dm = std::make_unique<TFrmDM>(*TSistema::GetInstance());
        dm->Conectar(path);
        auto aux = std::make_shared<TArquivoAuxiliar>();
        aux->NumeroSerie = serie();
        dm->SetArquivoAuxiliar(aux);

        TClientDataSet &p = dm->QryPropriedade();
        p.Close();
        p.ClearFields();
        for (const char *c : {"PRS_TPTA", "PRS_UPV", "PRS_UPA", "PRS_RFID", "PRS_UEC", "PRS_ECP", "PRS_BDEV",
                              "PRS_VDVI", "PRS_NFCE", "PRS_OPSG", "PRS_GOPS", "PRS_DMA"})
            p.AddField(QLatin1String(c), ftString, 20);
        for (const QString &c : std::as_const(camposTexto))
            p.AddField(c, ftString, 20);
        for (const QString &c : std::as_const(camposLongos))
            p.AddField(c, ftString, 80);
        for (const char *c : {"PRS_DPV", "PRS_DPA"})
            p.AddField(QLatin1String(c), ftCurrency);
        for (const char *c : {"PRS_CDE", "PRS_CDQ", "PRS_PAT", "PRS_PTA", "PRS_DCS"})
            p.AddField(QLatin1String(c), ftInteger);
        p.CreateDataSet();
        p.Append();
        p.FieldByName(QStringLiteral("PRS_TPTA"))->SetAsString(QStringLiteral("V"));
        p.FieldByName(QStringLiteral("PRS_NFCE"))->SetAsString(QStringLiteral("N"));
        p.FieldByName(QStringLiteral("PRS_CDE"))->SetAsInteger(2);
        p.FieldByName(QStringLiteral("PRS_CDQ"))->SetAsInteger(3);
        p.Post();
        dm->CDSCaixa().Open();
    }
    void desmonta()
    {
        dm.reset();
        dir.reset();
    }

    EcfEmulator &ecf() const { return *static_cast<EcfEmulator *>(dm->ECF()); }
    // A PAF auxiliary file in the test folder that matches the printer now (serial, grand total),
    // over the data module's settings row and auxiliary record.
    std::unique_ptr<PafAuxiliaryFile> arquivoAuxiliar() const
    {
        const QString chave = QStringLiteral("5F0K8RZ2WD7QM1XA");
        const QString arquivo = dir->filePath(QStringLiteral("ArquivoAuxiliar.aax"));
        // A printer not switched on yet has sold nothing.
        const Currency total = ecf().Ativo() ? Currency::fromDouble(ecf().GrandeTotal()) : Currency();
        if (!escreveArquivoAuxiliar(arquivo, chave, serie(), FormatFloat(QStringLiteral("0.00"), total)))
            return nullptr;
        auto aux = std::make_unique<PafAuxiliaryFile>(arquivo, dir->filePath(QStringLiteral("ViduRID_PAF_ECF.ini")));
        aux->setChave(chave);
        aux->setEcf(dm->ECF());
        aux->setPropriedade(&dm->QryPropriedade());
        aux->setDestino(dm->pArquivoAuxiliar());
        return aux;
    }

    void exec(const QString &sql, const QVariantList &params = {}) const { TestSupport::executaSql(dm->Conexao(), sql, params); }
    QVariant scalar(const QString &sql) const { return TestSupport::valorSql(dm->Conexao(), sql); }
    void setting(const char *campo, const QVariant &valor) const
    {
        TClientDataSet &p = dm->QryPropriedade();
        p.Edit();
        p.FieldByName(QLatin1String(campo))->SetValue(valor);
        p.Post();
    }
    void abreCaixa() const
    {
        exec(QStringLiteral("insert into CAIXA (CXA_DTA, CXA_PER, CXA_FUN, CXA_DHA, CXA_STS) values (?, 1, 7, ?, 1)"),
             {QDate::currentDate(), QDateTime::currentDateTime()});
        dm->CDSCaixa().Close();
        dm->CDSCaixa().Open();
    }
    // An open sale of a printer with items of the given prices ("C10" is a cancelled item of 10).
    void vendaAberta(int cod, const QString &serieVenda, const Currency &total, const QStringList &itens = {}) const
    {
        exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_NFE, MOV_TOP, MOV_FUN) "
                            "values (?, 1, 'S', ?, ?, ?, 1)"),
             {cod, QDate::currentDate(), serieVenda, QVariant::fromValue(total)});
        int n = 0;
        for (const QString &i : itens) {
            const bool cancelado = i.startsWith(QLatin1Char('C'));
            exec(QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, MOI_PRU) "
                                "values (?, ?, 1, ?, 1, ?)"),
                 {cod * 100 + (++n), cod, cancelado ? QStringLiteral("C") : QStringLiteral("S"),
                  QVariant::fromValue(Currency::fromString(cancelado ? i.mid(1) : i))});
        }
        // A coupon open on this printer is the sale's, holding its lines, as the item road leaves them.
        if (serieVenda != serie() || !ecf().Ativo())
            return;
        const TPdvECFEstado estado = ecf().Estado();
        if (estado != TPdvECFEstado::estVenda && estado != TPdvECFEstado::estPagamento)
            return;
        exec(QStringLiteral("update MOVIMENTO set MOV_ECF = ? where MOV_COD = ?"), {ecf().NumCupom().toInt(), cod});
        if (estado != TPdvECFEstado::estVenda)
            return;
        for (int k = ecf().NumUltItem(); k < itens.size(); ++k) {
            const QString &i = itens.at(k);
            const bool cancelado = i.startsWith(QLatin1Char('C'));
            ecf().VendeItem(QStringLiteral("1"), QStringLiteral("CAMISA"), QStringLiteral("FF"), 1,
                            Currency::fromString(cancelado ? i.mid(1) : i).toDouble());
            if (cancelado)
                ecf().CancelaItemVendido(k + 1);
        }
    }
    // The printer left in "LIVRE", "VENDA" (one item sold) or "PAGAMENTO" (totalled).
    void cupom(const QString &estado) const
    {
        if (estado == QLatin1String("LIVRE"))
            return;
        if (!ecf().Ativo())
            ecf().Ativar();
        ecf().AbreCupom();
        ecf().VendeItem(QStringLiteral("1"), QStringLiteral("CAMISA"), QStringLiteral("FF"), 1, 10);
        if (estado == QLatin1String("PAGAMENTO"))
            ecf().SubtotalizaCupom();
    }
};

// The item tests' world: the platform roots in a temporary folder, a copy of the template
// database behind a data module whose printer is the emulator (7 % rate programmed), a settings
// row of text fields, the PAF auxiliary file holding this printer's serial, the station, today's
// till, and two products with three barcodes: 10 "000012" MEIA SOQUETE (15.50, no sizes, 10 in
// stock) and 1234 "001234" CAMISA POLO (80.00, sizes P/M/G with 0/3/5 in stock).
class VendaItensFixture {
public:
    static QString chave() { return QStringLiteral("5F0K8RZ2WD7QM1XA"); }
    static QString serie() { return QStringLiteral("EM010000000000000001"); }

    std::unique_ptr<QTemporaryDir> m_roots;
    QString m_pasta;
    std::unique_ptr<TFrmDM> m_dm;
    EcfEmulator *m_ecf = nullptr;
    std::unique_ptr<EcfStation> m_estacao;
    std::unique_ptr<PafAuxiliaryFile> m_aux;
    // The program's services as the sale screen and its rules see them; points at m_aux.
    FakeServicosVenda m_servicos;
    // The sale screen as the rules, the item road and the customer identification see it.
    FakeVisaoVenda m_visaoVenda;
    FakeVisaoItens m_visaoItens;
    FakeVisaoCliente m_visaoCliente;

    QString dir(const char *nome) const { return QDir(m_pasta).filePath(QString::fromLatin1(nome)); }
    // The digest the product row has now, as the sale computes it.
    QString digestoProduto(int PRO_COD) const
    {
        FbTransaction t(m_dm->Conexao());
        FbStatement st(t, QStringLiteral("select PRO_CCP, PRO_CES, PRO_CFI, PRO_NOM, PRO_TRI, PRO_ICM, PRO_VLR, "
                                         "PRO_QTD, PRO_DEM from PRODUTO where PRO_COD = ?"));
        st.setParam(0, PRO_COD);
        st.execute();
        st.next();
        return TMovVendaItens::DigestoProduto(st.value(0), st.value(1), st.value(2), st.value(3), st.value(4),
                                              st.value(5), st.value(6), st.value(7), st.value(8).toDateTime());
    }

    // False with the reason when the world cannot be built.
    bool monta(const QString &prefixo, QString *erro)
    {
        m_roots = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QLatin1Char('/') + prefixo
                                                  + QStringLiteral("-XXXXXX"));
        if (!m_roots->isValid()) {
            *erro = QStringLiteral("pasta temporária");
            return false;
        }
        m_pasta = m_roots->path();
        if (!TestSupport::TemplateDatabase::copyTo(dir("pdv.fdb"), erro))
            return false;
        if (!escreveAuxiliar(QStringLiteral("0"))) {
            *erro = QStringLiteral("arquivo auxiliar");
            return false;
        }
        abre(m_pasta);
        m_ecf->ProgramaAliquota(7, u'T');

        const QDate hoje = QDate::currentDate();
        exec(QStringLiteral("insert into CAIXA (CXA_DTA, CXA_PER, CXA_FUN, CXA_DHA) values (?, 1, 1, ?)"),
             {hoje, QDateTime(hoje, QTime(0, 0, 1))});
        m_dm->CDSCaixa().Close();
        m_dm->CDSCaixa().Open();
        exec(QStringLiteral("insert into GRADE (GRD_COD, GRD_NOM, GRD_G01, GRD_G02, GRD_G03) values (1, 'PMG', 'P', 'M', 'G')"));
        exec(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_TRI, PRO_ICM, PRO_VLR, PRO_QTD, PRO_UND) "
                            "values (10, '000012', 'MEIA SOQUETE', 'S', 0, 15.50, 10, 'PR')"));
        exec(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_TRI, PRO_ICM, PRO_VLR, PRO_QTD, PRO_UND, "
                            "PRO_GRD, PRO_G01, PRO_G02, PRO_G03, PRO_Q02, PRO_Q03) "
                            "values (1234, '001234', 'CAMISA POLO', 'T', 7, 80, 8, 'UN', 1, 'P', 'M', 'G', 3, 5)"));
        for (auto [cod, tam] : std::initializer_list<std::pair<const char *, int>>{
                 {"7891000000001", 0}, {"7891000000002", 15}, {"7891000000003", 2}})
            exec(QStringLiteral("insert into CODIGOBARRAS (CBA_COD, CBA_PRO, CBA_TAM, CBA_TIP) values (?, 1234, ?, 'N')"),
                 {QString::fromLatin1(cod), tam});
        return true;
    }
    // The world a monta() left in `pasta`, opened again (a crash test's other process, or the
    // restart after it): roots, data module on the same database and printer memory, the file,
    // the station.
    void abre(const QString &pasta)
    {
        m_pasta = pasta;
        for (const char *raiz : {"data", "user", "docs", "program"}) {
            QDir().mkpath(dir(raiz));
            qputenv(QByteArray("PDV_") + QByteArray(raiz).toUpper() + "_ROOT", QFile::encodeName(dir(raiz)));
        }
        qputenv("PDV_DOCUMENTS_ROOT", QFile::encodeName(dir("docs")));
        TFrmDMFactories &f = TFrmDM::Factories();
        f = TFrmDMFactories();
        const QString memoria = dir("ecf");
        f.ecf = [this, memoria]() -> std::unique_ptr<TPdvECF> {
            auto e = std::make_unique<EcfEmulator>(TPdvECFModelo::ecfBematech, memoria);
            m_ecf = e.get();
            return e;
        };
        m_dm = std::make_unique<TFrmDM>(*TSistema::GetInstance());
        m_dm->Conectar(dir("pdv.fdb"));
        TClientDataSet &p = m_dm->QryPropriedade();
        p.Close();
        for (const char *c : {"PRS_NFCE", "PRS_DCS", "PRS_DMD", "PRS_OFF", "PRS_CUNI", "PRS_BMPI", "PRS_PPDT",
                              "PRS_OCV", "PRS_VQE", "PRS_RFID", "PRS_TPTA", "PRS_UPV", "PRS_UPA", "PRS_DVL", "PRS_COD",
                              "PRS_PDSL", "PRS_ECNP", "PRS_VINF", "PRS_BLC", "PRS_BLCE", "PRS_BLCI", "PRS_VHCA",
                              "PRS_ICA", "PRS_ISB", "PRS_CDQ", "PRS_BEIV", "PRS_BCL", "PRS_BCLF", "MUN_EST"})
            if (!p.FindField(QString::fromLatin1(c)))
                p.AddField(QString::fromLatin1(c), ftString, 10);
        p.CreateDataSet();
        p.Append();
        p.Post();
        setProp(QStringLiteral("PRS_NFCE"), QStringLiteral("N"));
        setProp(QStringLiteral("PRS_DCS"), QStringLiteral("6"));
        setProp(QStringLiteral("PRS_DVL"), QStringLiteral("1"));
        setProp(QStringLiteral("PRS_VQE"), QStringLiteral("S"));
        setProp(QStringLiteral("PRS_COD"), QStringLiteral("1"));
        setProp(QStringLiteral("PRS_TPTA"), QStringLiteral("S"));
        setProp(QStringLiteral("PRS_UPV"), QStringLiteral("S"));
        m_ecf->Ativar();
        m_aux = std::make_unique<PafAuxiliaryFile>(dir("ArquivoAuxiliar.aax"), dir("ViduRID_PAF_ECF.ini"));
        m_aux->setChave(chave());
        m_aux->setEcf(m_ecf);
        m_aux->setPropriedade(&p);
        m_dm->SetArquivoAuxiliar(std::make_shared<TArquivoAuxiliar>(m_aux->ArquivoAuxiliar(1, Currency())));
        m_aux->setDestino(m_dm->pArquivoAuxiliar());
        m_servicos = FakeServicosVenda();
        m_visaoVenda = FakeVisaoVenda();
        m_visaoItens = FakeVisaoItens();
        m_visaoCliente = FakeVisaoCliente();
        m_servicos.auxiliar = m_aux.get();
        m_estacao = std::make_unique<EcfStation>(*m_ecf, dir("ViduRID_PAF_ECF.ini"));
        m_estacao->setPropriedade(&p);
        if (m_dm->CDSCaixa().Active())
            m_dm->CDSCaixa().Close();
        m_dm->CDSCaixa().Open();
    }
    // Lets go of the database and the printer, keeping their files for abre().
    void fecha()
    {
        m_estacao.reset();
        m_aux.reset();
        m_dm.reset();
        m_ecf = nullptr;
        TFrmDM::Factories() = TFrmDMFactories();
    }
    void desmonta()
    {
        fecha();
        m_roots.reset();
    }

    void exec(const QString &sql, const QVariantList &params = {}) const { TestSupport::executaSql(m_dm->Conexao(), sql, params); }
    QVariant valor(const QString &sql) const { return TestSupport::valorSql(m_dm->Conexao(), sql); }
    void setProp(const QString &campo, const QString &v) const
    {
        TClientDataSet &p = m_dm->QryPropriedade();
        p.Edit();
        p.FieldByName(campo)->SetAsString(v);
        p.Post();
    }
    bool escreveAuxiliar(const QString &grandeTotal) const
    {
        return escreveArquivoAuxiliar(dir("ArquivoAuxiliar.aax"), chave(), serie(), grandeTotal);
    }
};
