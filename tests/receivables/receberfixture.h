// The receivables tests' world: a copy of the upgraded database behind a data module, a settings
// row with the fields the receivables screens read, and titles written with only the columns a
// case needs.
#pragma once

#include <cash/servicoscaixa.h>
#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/sistema.h>
#include <tests/support/sqlteste.h>
#include <tests/support/tempdatabase.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <receivables/servicosreceber.h>

#include <QtCore/QDate>
#include <QtCore/QMap>
#include <QtCore/QTemporaryDir>

#include <memory>

// The program's receivables services in tests: a fixed day, a TEF client and the till's services
// given by the case, the customers the checks bar, and the release-list updates asked for.
class FakeServicosReceber : public ServicosReceber {
public:
    ServicosCaixa *m_caixa = nullptr;
    TPdvTEFD *m_tef = nullptr;
    QDate m_hoje = QDate(2024, 3, 17);
    QStringList barrados; // "CPF/11111111111"
    QStringList atualizados;
    QStringList naLista; // "CPF/11111111111"

    ServicosCaixa &caixa() override { return *m_caixa; }
    QDate hoje() override { return m_hoje; }
    TPdvTEFD *tef() override { return m_tef; }
    bool clienteBarrado(const QString &tipo, const QString &inscricao) override
    {
        return barrados.contains(tipo + QLatin1Char('/') + inscricao);
    }
    bool naListaLiberacao(const QString &tipo, const QString &inscricao) override
    {
        return naLista.contains(tipo + QLatin1Char('/') + inscricao);
    }
    void atualizaListaNegra(const QString &tipo, const QString &inscricao) override
    {
        atualizados << tipo + QLatin1Char('/') + inscricao;
    }
};

// One title of RECEBER; the name goes into REC_OB1 so a case can list what a query found.
struct TituloTeste {
    QString nome;
    int tipo = 1;
    QString inf = QStringLiteral("11111111111");
    int mcx = 10;
    int cod = 1;
    QVariant ntp = 1;
    int ori = 2;
    int ctl = 2;
    QString std = QStringLiteral("0");
    double valor = 100;
    double pago = 0;
    QDate emissao = QDate(2024, 1, 2);
    QDate vencimento = QDate(2024, 2, 1);
    QDate pagamento;
};

struct ReceberFixture {
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<TFrmDM> dm;
    static QDate hoje() { return QDate(2024, 3, 17); }

    bool monta(QString *erro)
    {
        TestSupport::useTestLockFolder();
        dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/receber-XXXXXX"));
        if (!dir->isValid())
            return false;
        const QString path = dir->filePath(QStringLiteral("receber.fdb"));
        if (!TestSupport::TemplateDatabase::copyTo(path, erro))
            return false;
        TFrmDM::Factories() = TFrmDMFactories();
        dm = std::make_unique<TFrmDM>(*TSistema::GetInstance());
        dm->Conectar(path);
        propriedades({});
        return true;
    }
    void desmonta()
    {
        dm.reset();
        dir.reset();
    }

    // PRS_TOL 5, PRS_MUL 2, PRS_JUR 2, PRS_OFF "S", PRS_UCS "S", PRS_FCC "2" unless given.
    void propriedades(QMap<QString, QVariant> v)
    {
        const QMap<QString, QVariant> padrao{
            {"PRS_TOL", 5},   {"PRS_MUL", 2},   {"PRS_JUR", 2},      {"PRS_OFF", "S"},
            {"PRS_UCS", "S"}, {"PRS_FCC", "2"}, {"PRS_TCC", "CNPJ"}, {"PRS_ICC", "99999999000191"}};
        for (auto it = padrao.cbegin(); it != padrao.cend(); ++it)
            if (!v.contains(it.key()))
                v.insert(it.key(), it.value());
        TClientDataSet &p = dm->QryPropriedade();
        p.Close();
        p.ClearFields();
        for (const char *c :
             {"PRS_OFF", "PRS_UCS", "PRS_FCC", "PRS_TCC", "PRS_ICC", "PRS_UCR", "PRS_CSE", "PRS_CVN", "PRS_CVP"})
            p.AddField(QLatin1String(c), ftString, 20);
        for (const char *c : {"PRS_TOL", "PRS_ICP", "PRS_INP", "PRS_COD"})
            p.AddField(QLatin1String(c), ftInteger);
        for (const char *c : {"PRS_MUL", "PRS_JUR", "PRS_DMPR"})
            p.AddField(QLatin1String(c), ftCurrency);
        p.CreateDataSet();
        p.Append();
        for (auto it = v.cbegin(); it != v.cend(); ++it)
            p.FieldByName(it.key())->SetValue(it.value());
        p.Post();
    }

    void exec(const QString &sql, const QVariantList &params = {}) const
    {
        TestSupport::executaSql(dm->Conexao(), sql, params);
    }
    QVariant scalar(const QString &sql, const QVariantList &params = {}) const
    {
        FbTransaction tr(dm->Conexao());
        FbStatement st(tr, sql);
        for (int i = 0; i < params.size(); ++i)
            st.setParam(i, params.at(i));
        st.execute();
        const QVariant v = st.next() ? st.value(0) : QVariant();
        st.close();
        tr.commit();
        return v;
    }

    void cliente(const QString &inf, const QString &nome) const
    {
        exec(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ) values ('CPF', ?, ?)"), {inf, nome});
    }

    // The payment, when there is one, as a payment row, so the balance is the database's.
    void titulo(const TituloTeste &t) const
    {
        exec(QStringLiteral("insert into RECEBER (REC_DTA, REC_PER, REC_MCX, REC_COD, REC_ORI, REC_TIP, REC_TPC, "
                            "REC_INF, REC_DTE, REC_DTV, REC_VLT, REC_VLR, REC_CTL, REC_STD, REC_NTP, REC_BKP, REC_OB1) "
                            "values ('2024-01-02', 1, ?, ?, ?, ?, 'CPF', ?, ?, ?, ?, ?, ?, ?, ?, 'S', ?)"),
             {t.mcx, t.cod, t.ori, t.tipo, t.inf, t.emissao, t.vencimento, t.valor, t.valor, t.ctl, t.std, t.ntp,
              t.nome});
        if (t.pago != 0)
            exec(QStringLiteral("insert into RECEBERPAGTO (PRE_DTA, PRE_PER, PRE_MCX, PRE_REC, PRE_COD, PRE_VLP, "
                                "PRE_MUL, PRE_JUR, PRE_DES, PRE_DTP) values ('2024-01-02', 1, ?, ?, 1, ?, 0, 0, 0, ?)"),
                 {t.mcx, t.cod, t.pago, t.pagamento});
    }
};
