// Every selection page and catalogue listing prepared against the upgraded database: a column the
// listings read but no upgrade step creates breaks the selection for every shop.
#include <core/fbdatabase.h>
#include <platform/pdverror.h>
#include <framework/selecao_catalogo.h>
#include <framework/selecaoform_rules.h>

#include <tests/support/templatedatabase.h>
#include <tests/support/tempdatabase.h>

#include <QtCore/QDir>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <tests/support/testmain.h>
#include <memory>

class TstSelecaoEsquema : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    FbDatabase m_db;

    // The engine's complaint, or empty when the text prepares.
    QString prepara(const QString &sql)
    {
        try {
            FbTransaction tr(m_db, true, true);
            FbStatement st(tr);
            st.prepare(sql);
            return {};
        } catch (const std::exception &e) {
            return errorText(e);
        }
    }

private slots:
    void initTestCase()
    {
        TestSupport::useTestLockFolder();
        m_dir = std::make_unique<QTemporaryDir>(qEnvironmentVariable("PDV_TEST_TMP", QDir::tempPath())
                                                + QStringLiteral("/selecaoesquema-XXXXXX"));
        const QString path = m_dir->filePath(QStringLiteral("selecao.fdb"));
        QString erro;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(path, &erro), qPrintable(erro));
        FbConnectParams p;
        p.database = path;
        m_db.attach(p);
    }

    void paginasDoFormulario()
    {
        QStringList falhas;
        for (const AbaSelecao &aba : AbasSelecao()) {
            // Pages without a listing of their own (fixed lists, sub-selections) are built elsewhere.
            if (aba.colunas.isEmpty() || aba.resto.isEmpty())
                continue;
            const QString sql = QStringLiteral("select ") + aba.colunas + QStringLiteral(", 0 as NMARCA ") + aba.resto;
            if (const QString erro = prepara(sql); !erro.isEmpty())
                falhas << aba.titulo + QStringLiteral(": ") + erro;
        }
        QVERIFY2(falhas.isEmpty(), qPrintable(falhas.join(QLatin1String("\n"))));
    }

    void catalogoDoPdv()
    {
        QStringList falhas;
        int n = 0;
        const EntradaCatalogo *entradas = EntradasCatalogoPDV(&n);
        QVERIFY(n > 0);
        for (int i = 0; i < n; ++i) {
            const EntradaCatalogo &e = entradas[i];
            // The listing itself; the other texts are fragments joined to it.
            if (const QString erro = prepara(e.sql + e.where); !erro.isEmpty())
                falhas << e.tituloPagina + QStringLiteral(": ") + erro;
        }
        QVERIFY2(falhas.isEmpty(), qPrintable(falhas.join(QLatin1String("\n"))));
    }
};

PDV_TEST_MAIN(TstSelecaoEsquema)
#include "tst_selecao_esquema.moc"
