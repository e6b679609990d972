// One whole till on a copy of the template database, for the tests that inject the engine's
// conflict at the sale's writes (tests/support/conflitoinjetado.h): opened before each case, gone
// after it, with the tries of the item road, the close and the coupon cancel made without waiting.
#pragma once

#include <tests/sale/caixateste.h>
#include <tests/support/tempdatabase.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <memory>

struct ConflitoVendaTeste {
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<CaixaTeste> caixa;

    // A new till for the case; a failure is the case's.
    void abre()
    {
        dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/conflito-XXXXXX"));
        QVERIFY(dir->isValid());
        const QString banco = dir->filePath(QStringLiteral("pdv.fdb"));
        QString erro;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(banco, &erro), qPrintable(erro));
        caixa = std::make_unique<CaixaTeste>();
        caixa->monta(dir->path(), banco, QStringLiteral("EM010000000000000001"));
        CaixaTeste::preparaBanco(db(), 2, 100);
        caixa->dm->CDSCaixa().Close();
        caixa->dm->CDSCaixa().Open();
        // No waiting in tests: the conflict is there at once.
        caixa->itens->Conflitos = ConflictRetry{5, 0, 2};
        caixa->fecha->ConflitosGravacao = ConflictRetry{5, 0, 2};
        caixa->conflitosCancelamento = ConflictRetry{5, 0, 2};
    }
    void fecha()
    {
        caixa.reset();
        dir.reset();
    }

    QVariant valor(const QString &sql) const
    {
        FbTransaction t(caixa->dm->Conexao(), true, true);
        FbStatement st(t, sql);
        st.execute();
        return st.next() ? st.value(0) : QVariant();
    }
    int conta(const QString &deOnde) const { return valor(QStringLiteral("select count(*) from ") + deOnde).toInt(); }
    FbDatabase &db() const { return caixa->dm->Conexao(); }
    bool item(const char *codigo) const { return caixa->itens->EdtProdutoEnter(QString::fromLatin1(codigo)); }

    // Every line the printer sold on the coupon is in the database with its register, and the
    // stock moved by exactly what was sold.
    void confereVendaInteira(int itensVendidos)
    {
        QCOMPARE(conta(QStringLiteral("MOVIMENTO where MOV_MOT = 1 and MOV_SIT <> 'C' and MOV_DTF is not null")), 1);
        QCOMPARE(conta(QStringLiteral("MOVIMENTO where MOV_MOT = 7")), 0);
        QCOMPARE(conta(QStringLiteral("MOVIMENTOITENS where MOI_SIT = 'S'")), itensVendidos);
        QCOMPARE(conta(QStringLiteral("RELATORIOR05 where R05_IDC = 'N'")), itensVendidos);
        QCOMPARE(conta(QStringLiteral("RELATORIOR04")), 1);
        QCOMPARE(conta(QStringLiteral("RELATORIOR07")), 1);
        QCOMPARE(conta(QStringLiteral("RELATORIOA02")), 1);
        QCOMPARE(conta(QStringLiteral("MOVIMENTOCAIXA where MCX_TIP = 8")), 1);
        QCOMPARE(conta(QStringLiteral("MOVIMENTOPARCELAS")), 1);
        QCOMPARE(valor(QStringLiteral("select cast(sum(PRO_QTD) as integer) from PRODUTO")).toInt(), 2 * 100 - itensVendidos);
        QCOMPARE(valor(QStringLiteral("select MOV_TOT from MOVIMENTO where MOV_MOT = 1")).value<Currency>(),
                 Currency::fromString(QStringLiteral("9.90")) * itensVendidos);
        QCOMPARE(caixa->estacao->VerificaEstadoECF(), QStringLiteral("LIVRE"));
        QCOMPARE(caixa->ecf->TotalCancelamentos(), 0.0);
    }
};
