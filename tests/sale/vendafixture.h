// The sale tests' world: a copy of the upgraded database behind a data module whose printer is
// the emulator in a temporary folder, this printer's serial in the auxiliary file, and a settings
// row with the fields the sale reads.
#pragma once

#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/fbdatabase.h>
#include <fiscal/dm_arquivoauxiliar.h>
#include <platform/ecf/ecfemulator.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QDate>
#include <QtCore/QTemporaryDir>

#include <memory>

struct VendaFixture {
    static QString serie() { return QStringLiteral("EM010000000000000001"); }

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<TFrmDM> dm;

    // False with the reason when the template cannot be copied.
    bool monta(QString *erro)
    {
        dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/venda-XXXXXX"));
        if (!dir->isValid())
            return false;
        const QString path = dir->filePath(QStringLiteral("venda.fdb"));
        if (!TestSupport::TemplateDatabase::copyTo(path, erro))
            return false;
        const QString memoria = dir->filePath(QStringLiteral("ecf"));
        TFrmDM::Factories() = TFrmDMFactories();
        TFrmDM::Factories().ecf = [memoria] {
            return std::unique_ptr<TPdvECF>(std::make_unique<EcfEmulator>(TPdvECFModelo::ecfBematech, memoria));
        };
        dm = std::make_unique<TFrmDM>();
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
        return true;
    }
    void desmonta()
    {
        dm.reset();
        dir.reset();
    }

    EcfEmulator &ecf() const { return *static_cast<EcfEmulator *>(dm->ECF()); }

    void exec(const QString &sql, const QVariantList &params = {}) const
    {
        FbTransaction tr(dm->Conexao());
        FbStatement st(tr, sql);
        for (int i = 0; i < params.size(); ++i)
            st.setParam(i, params.at(i));
        st.execute();
        tr.commit();
    }
    QVariant scalar(const QString &sql) const
    {
        FbTransaction tr(dm->Conexao());
        FbStatement st(tr, sql);
        st.execute();
        return st.next() ? st.value(0) : QVariant();
    }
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
