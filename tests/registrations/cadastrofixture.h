// The registration tests' world: a copy of the upgraded database behind a data module, a
// settings row with the fields the registrations read, and the cloud and menu answers of the
// program as a test double.
#pragma once

#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/sistema.h>
#include <registrations/cadproduto_rules.h>
#include <tests/support/sqlteste.h>
#include <tests/support/tempdatabase.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QDir>
#include <QtCore/QMap>
#include <QtCore/QTemporaryDir>

#include <memory>
#include <stdexcept>

// The cloud answers "S", "N" or fails (any other text); the menu item is visible or not.
class FakeServicosCadProduto : public ServicosCadProduto {
public:
    QString malote = QStringLiteral("N");
    bool menuVisivel = true;
    int perguntas = 0;
    QString UtilizaMaloteJson() override
    {
        ++perguntas;
        if (malote != QLatin1String("S") && malote != QLatin1String("N"))
            throw std::runtime_error("sem resposta da nuvem");
        return malote;
    }
    bool MenuProdutoVisivel() const override { return menuVisivel; }
    // The head office: a second database the test opens, or none.
    TestSupport::TempDatabase *matriz = nullptr;
    std::unique_ptr<FbDatabase> ConectaMatriz() override { return matriz ? matriz->attachNew() : nullptr; }
    QStringList abertos;
    void AbreArquivo(const QString &caminho) override { abertos << caminho; }
    // What the task agenda handed to the main frame.
    QList<int> tarefas;
    void MostraTarefasPrincipal(int qtd) override { tarefas << qtd; }
};

struct CadastroFixture {
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<TFrmDM> dm;

    bool monta(QString *erro)
    {
        TestSupport::useTestLockFolder();
        dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/cadastro-XXXXXX"));
        if (!dir->isValid())
            return false;
        const QString path = dir->filePath(QStringLiteral("cadastro.fdb"));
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

    // The settings row: PRS_OFF 'S' and PRS_TCP 'S' unless given; numbers for the digit counts.
    void propriedades(QMap<QString, QVariant> valores)
    {
        if (!valores.contains(QStringLiteral("PRS_OFF")))
            valores.insert(QStringLiteral("PRS_OFF"), QStringLiteral("S"));
        if (!valores.contains(QStringLiteral("PRS_TCP")))
            valores.insert(QStringLiteral("PRS_TCP"), QStringLiteral("S"));
        TClientDataSet &p = dm->QryPropriedade();
        p.Close();
        p.ClearFields();
        for (const char *c : {"PRS_OFF", "PRS_TCP",  "PRS_TPTA", "PRS_PPDT", "PRS_TPPL", "PRS_UPV", "PRS_UPA",
                              "PRS_DMA", "PRS_LUPA", "PRS_EPC",  "PRS_OPSG", "PRS_GOPS", "PRS_ECP", "PRS_TPP",
                              "MUN_EST", "FIL_INF",  "PRS_GINF", "PRS_UTDS", "PRS_BGU",  "PRS_GAUP"})
            p.AddField(QLatin1String(c), ftString, 20);
        for (const char *c : {"PRS_DCS", "PRS_DMD", "PRS_DCO", "PRS_CDQ", "PRS_COD", "PRS_CDE", "PRS_PAT", "PRS_PTA"})
            p.AddField(QLatin1String(c), ftInteger);
        p.AddField(QStringLiteral("PRS_MKP"), ftCurrency);
        // Any other setting a test gives comes as text.
        for (auto it = valores.cbegin(); it != valores.cend(); ++it)
            if (!p.FindField(it.key()))
                p.AddField(it.key(), ftString, 100);
        p.CreateDataSet();
        p.Append();
        for (auto it = valores.cbegin(); it != valores.cend(); ++it)
            p.FieldByName(it.key())->SetValue(it.value());
        p.Post();
    }

    void exec(const QString &sql) const { TestSupport::executaSql(dm->Conexao(), sql); }
    QVariant scalar(const QString &sql) const
    {
        FbTransaction tr(dm->Conexao());
        FbStatement st(tr, sql);
        st.execute();
        const QVariant v = st.next() ? st.value(0) : QVariant();
        st.close();
        tr.commit();
        return v;
    }
    int conta(const QString &tabela, const QString &where = QString()) const
    {
        return scalar(QStringLiteral("select count(*) from ") + tabela + (where.isEmpty() ? QString() : QStringLiteral(" where ") + where))
            .toInt();
    }
    // A product with only the columns a test needs.
    void produto(int cod, const QString &extra = QString(), const QString &valores = QString()) const
    {
        exec(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM%1) values (%2, '%3', 'PRODUTO %2'%4)")
                 .arg(extra.isEmpty() ? QString() : QStringLiteral(", ") + extra)
                 .arg(cod)
                 .arg(cod, 6, 10, QLatin1Char('0'))
                 .arg(valores.isEmpty() ? QString() : QStringLiteral(", ") + valores));
    }
};
