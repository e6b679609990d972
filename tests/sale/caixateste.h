// One till as the program puts it together, for tests that ring up and close whole sales through
// the real item road and F8: its own folder (platform roots, printer emulator memory, auxiliary
// file, station file), a data module on a database file or a server, the sale rules, the item
// road, the close with the program's coupon-cancel hook, and a cash payment of the sale's total.
#pragma once

#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/messages.h>
#include <core/scrambler.h>
#include <core/sistema.h>
#include <fiscal/ecf/dm_cancelacupom.h>
#include <fiscal/ecf/dm_ecf.h>
#include <fiscal/paf/dm_arquivoauxiliar.h>
#include <platform/ecf/ecfemulator.h>
#include <sale/camposvenda.h>
#include <sale/movvenda_fechamento.h>
#include <sale/movvenda_itens.h>
#include <sale/movvenda_pagamento.h>
#include <sale/movvenda_rules.h>
#include <tests/support/fakefechamento.h>
#include <tests/support/fakeservicosvenda.h>
#include <tests/support/fakevisaovenda.h>

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFile>

#include <memory>
#include <optional>

struct CaixaTeste {
    static QString chave() { return QStringLiteral("5F0K8RZ2WD7QM1XA"); }
    // Products 1..n ("000001"...) at 9.90 with plenty of stock, and today's till.
    static void preparaBanco(FbDatabase &db, int produtos, int estoque = 100000)
    {
        FbTransaction tr(db);
        FbStatement st(tr, QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_TRI, PRO_VLR, PRO_QTD, "
                                          "PRO_UND) values (?, ?, ?, 'S', 9.90, ?, 'UN')"));
        for (int i = 1; i <= produtos; ++i) {
            st.setParam(0, i);
            st.setParam(1, QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')));
            st.setParam(2, QStringLiteral("PRODUTO %1").arg(i));
            st.setParam(3, estoque);
            st.execute();
        }
        FbStatement cx(tr, QStringLiteral("insert into CAIXA (CXA_DTA, CXA_PER, CXA_FUN, CXA_DHA) values (?, 1, 1, ?)"));
        cx.setParam(0, QDate::currentDate());
        cx.setParam(1, QDateTime(QDate::currentDate(), QTime(0, 0, 1)));
        cx.execute();
        tr.commit();
    }

    QString pasta;
    EcfEmulator *ecf = nullptr;
    std::unique_ptr<TFrmDM> dm;
    std::unique_ptr<PafAuxiliaryFile> aux;
    // The gate of the items: every release refused, as no operator is there.
    FakeServicosVenda servicos;
    // The sale screen as the rules and the item road see it: no main frame, nothing shown.
    FakeVisaoVenda visaoVenda;
    FakeVisaoItens visaoItens;
    std::unique_ptr<EcfStation> estacao;
    std::unique_ptr<TMovVendaRules> venda;
    std::unique_ptr<TMovVendaItens> itens;
    std::unique_ptr<TMovVendaParcelas> parcelas;
    FakeFechamento falso;
    std::unique_ptr<TMovVendaFechamento> fecha;
    TPagamentoSimples pagto;
    // Tries of the hook's coupon cancel when it meets another till; unset keeps the program's.
    std::optional<ConflictRetry> conflitosCancelamento;

    ~CaixaTeste() { desmonta(); }

    QString arquivo(const char *nome) const { return QDir(pasta).filePath(QString::fromLatin1(nome)); }

    // The till in `folder` on `database` (a file, or "host/port:path" with PDV_SYSDBA_PASSWORD set)
    // with a printer of serial `serie`. Throws on database errors.
    void monta(const QString &folder, const QString &database, const QString &serie)
    {
        pasta = folder;
        for (const char *raiz : {"data", "user", "docs", "program"}) {
            QDir().mkpath(arquivo(raiz));
            qputenv(QByteArray("PDV_") + QByteArray(raiz).toUpper() + "_ROOT", QFile::encodeName(arquivo(raiz)));
        }
        TFrmDMFactories &f = TFrmDM::Factories();
        f = TFrmDMFactories();
        const QString memoria = arquivo("ecf");
        f.ecf = [this, memoria, serie]() -> std::unique_ptr<TPdvECF> {
            EcfEmulator::Identity id;
            id.numSerie = serie;
            auto e = std::make_unique<EcfEmulator>(TPdvECFModelo::ecfBematech, memoria, id);
            ecf = e.get();
            return e;
        };
        dm = std::make_unique<TFrmDM>(*TSistema::GetInstance());
        dm->Conectar(database);
        TClientDataSet &p = dm->QryPropriedade();
        p.Close();
        p.ClearFields();
        for (const char *c : {"PRS_NFCE", "PRS_DCS", "PRS_DVL", "PRS_VQE", "PRS_COD", "PRS_TPTA", "PRS_UPV", "PRS_UPA",
                              "PRS_CUNI", "PRS_BMPI", "PRS_PPDT", "PRS_OCV", "PRS_RFID", "PRS_OFF", "PRS_DMD", "MUN_EST",
                              "PRS_PGCT", "PRS_PCSB"})
            p.AddField(QString::fromLatin1(c), ftString, 10);
        p.CreateDataSet();
        p.AppendRecord({QStringLiteral("N"), QStringLiteral("6"), QStringLiteral("1"), QStringLiteral("S"),
                        QStringLiteral("1"), QStringLiteral("S"), QStringLiteral("S")});
        ecf->Ativar();
        {
            QFile ini(arquivo("ViduRID_PAF_ECF.ini"));
            ini.open(QIODevice::WriteOnly);
            ini.write("[Propriedade Sistema]\r\nEdtDinheiroECF_Text=01\r\nEdtChequeECF_Text=02\r\n"
                      "EdtCartaoPOSECF_Text=03\r\nEdtCrediarioECF_Text=04\r\nEdtDevolucaoECF_Text=01\r\n"
                      "EdtRecebimento_Text=03\r\n");
            QFile f(arquivo("ArquivoAuxiliar.aax"));
            f.open(QIODevice::WriteOnly);
            const QString gt = QStringLiteral("0");
            for (int i = 1; i <= 25; ++i)
                f.write((EmbaralhaTexto(i == 20 ? serie : i == 21 ? gt : QStringLiteral("valor %1").arg(i), chave(), 0, 1)
                         + QStringLiteral("\r\n"))
                            .toLatin1());
        }
        aux = std::make_unique<PafAuxiliaryFile>(arquivo("ArquivoAuxiliar.aax"), arquivo("ViduRID_PAF_ECF.ini"));
        aux->setChave(chave());
        aux->setEcf(ecf);
        aux->setPropriedade(&p);
        dm->SetArquivoAuxiliar(std::make_shared<TArquivoAuxiliar>(aux->ArquivoAuxiliar(1, Currency())));
        aux->setDestino(dm->pArquivoAuxiliar());
        estacao = std::make_unique<EcfStation>(*ecf, arquivo("ViduRID_PAF_ECF.ini"));
        estacao->setPropriedade(&p);
        estacao->VerificaECF();
        dm->CDSCaixa().Open();

        venda = std::make_unique<TMovVendaRules>(*dm, *estacao, servicos, visaoVenda);
        venda->Carrega();
        itens = std::make_unique<TMovVendaItens>(*dm, *estacao, *aux, *venda, servicos, visaoItens);
        itens->Liga();
        parcelas = std::make_unique<TMovVendaParcelas>(*venda, falso);
        parcelas->Liga();
        fecha = std::make_unique<TMovVendaFechamento>(*dm, *estacao, *venda, *parcelas, falso, falso);
        fecha->Pagamento = &pagto;
        falso.gravaGrandeTotal = [this] {
            aux->ArquivoAuxiliar(0, Currency::fromDouble(ecf->GrandeTotal()));
            aux->ArquivoAuxiliar(1, Currency());
        };
        // The program's hook: the main frame's coupon cancel, its failure shown.
        falso.cancelaCupomErro = [this](int movimento) {
            CouponCancellation cancelamento(dm->writeTransaction(), *ecf, dm->QryPropriedade(),
                                            dm->pArquivoAuxiliar()->NumeroSerie20(), CouponCancelServices::ausentes());
            if (conflitosCancelamento)
                cancelamento.setConflitos(*conflitosCancelamento);
            try {
                cancelamento.CancelaCupom(QString(), movimento);
            } catch (const ECancelaMovimento &e) {
                Messages::error(e.message());
            }
        };
    }
    void desmonta()
    {
        fecha.reset();
        parcelas.reset();
        itens.reset();
        venda.reset();
        estacao.reset();
        aux.reset();
        dm.reset();
        ecf = nullptr;
    }

    // F8 paid in cash for the sale's total.
    TFimPagamento paga()
    {
        TPagamentoLinha dinheiro;
        dinheiro.MOP_VLR = CamposVenda::moeda(venda->CDSCadastro(), "MOV_TOT");
        pagto.linhas = {dinheiro};
        return fecha->BtnPagamentoClick();
    }
};
