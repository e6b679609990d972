// F8 of the counter sale against a database copy and the printer emulator: the coupon closes,
// the one transaction writes every row or none, and the instalment rules of the payment lines.
#include <sale/movvenda_fechamento.h>
#include <sale/movvenda_pagamento.h>
#include <sale/movvenda_rules.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/fbdatabase.h>
#include <fiscal/dm_ecf.h>
#include <platform/ecf/ecfemulator.h>
#include <tests/sale/vendafixture.h>
#include <tests/support/messagerecorder.h>

#include <QtCore/QFile>
#include <QtTest/QtTest>

namespace {

constexpr int kVenda = 500;

Currency c(const char *t) { return Currency::fromString(QString::fromLatin1(t)); }

// "1:150" cash 150; "2:60,2:40" two cheques; "1:30,4:70" cash and store credit.
QList<TPagamentoLinha> linhas(const QString &texto)
{
    QList<TPagamentoLinha> l;
    int dias = 0;
    for (const QString &p : texto.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        TPagamentoLinha linha;
        linha.MOP_FPA = p.section(QLatin1Char(':'), 0, 0).toInt();
        linha.MOP_VLR = Currency::fromString(p.section(QLatin1Char(':'), 1, 1));
        if (linha.MOP_FPA != 1)
            linha.MOP_DTV = QDate::currentDate().addDays(dias += 30);
        if (linha.MOP_FPA == 2) {
            linha.CHQ_BCO = QStringLiteral("001");
            linha.CHQ_AGE = QStringLiteral("1234");
            linha.CHQ_CTA = QStringLiteral("55555");
            linha.CHQ_NRO = 100 + l.size();
        }
        l << linha;
    }
    return l;
}

// A gift-card or cashback service that records what the close asked of it and whether the
// sale was already stored when the post came.
struct ServicoFalso : ServicoSaldoVenda {
    const VendaFixture *f = nullptr;
    QString recusa;
    QStringList chamadas;
    QString Reserva(TMovVendaRules &) override
    {
        chamadas << QStringLiteral("reserva");
        return recusa;
    }
    void Posta(int mov) override
    {
        const bool gravada =
            !f->scalar(QStringLiteral("select MOV_DTF from MOVIMENTO where MOV_COD = %1").arg(mov)).isNull();
        chamadas << QStringLiteral("posta %1 %2").arg(mov).arg(gravada ? QStringLiteral("gravada")
                                                                       : QStringLiteral("pendente"));
    }
    void Libera() override { chamadas << QStringLiteral("libera"); }
};

} // namespace

class TstMovVendaFechamento : public QObject {
    Q_OBJECT

    VendaFixture m_f;
    std::unique_ptr<EcfStation> m_estacao;
    std::unique_ptr<TMovVendaRules> m_venda;
    std::unique_ptr<TMovVendaParcelas> m_parcelas;
    std::unique_ptr<TMovVendaFechamento> m_fecha;
    TPagamentoSimples m_pagto;
    QStringList m_linha;

    void estacao(const QString &dinheiro)
    {
        const QString ini = m_f.dir->filePath(QStringLiteral("estacao.ini"));
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("[Propriedade Sistema]\r\nEdtDinheiroECF_Text=%1\r\nEdtChequeECF_Text=02\r\n"
                               "EdtCartaoPOSECF_Text=03\r\nEdtCrediarioECF_Text=04\r\nEdtDevolucaoECF_Text=01\r\n")
                    .arg(dinheiro)
                    .toLatin1());
        f.close();
        m_estacao = std::make_unique<EcfStation>(*m_f.dm->ECF(), ini);
        m_estacao->setPropriedade(&m_f.dm->QryPropriedade());
        m_estacao->VerificaECF();
    }
    // A sale of one item of `total` rung up on the printer and stored, as item entry leaves it.
    void vendaNoCupom(const Currency &total)
    {
        EcfEmulator &ecf = m_f.ecf();
        ecf.AbreCupom();
        ecf.VendeItem(QStringLiteral("1"), QStringLiteral("CAMISA"), QStringLiteral("FF"), 1, total.toDouble());
        m_f.exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_NFE, MOV_TOP, MOV_TOT, "
                                "MOV_FUN, MOV_ECF) values (?, 1, 'S', ?, ?, ?, ?, 1, ?)"),
                 {kVenda, QDate::currentDate(), VendaFixture::serie(), QVariant::fromValue(total),
                  QVariant::fromValue(total), ecf.NumCupom().toInt()});
        m_f.exec(QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, MOI_PRU) "
                                "values (50001, ?, 1, 'S', 1, ?)"),
                 {kVenda, QVariant::fromValue(total)});
        m_venda = std::make_unique<TMovVendaRules>(*m_f.dm, *m_estacao);
        m_venda->Carrega();
        m_venda->pNumCOO = ecf.NumCupom().toInt();
        m_venda->pNumCCF = ecf.NumCCF().toInt();
        m_venda->pNumCRO = ecf.NumCRO().toInt();
        m_parcelas = std::make_unique<TMovVendaParcelas>(*m_venda);
        m_parcelas->Liga();
        m_fecha = std::make_unique<TMovVendaFechamento>(*m_f.dm, *m_estacao, *m_venda, *m_parcelas);
        m_fecha->Pagamento = &m_pagto;
        m_fecha->MensagemSistema = [this](const QString &t) { m_linha << t; };
    }
    int conta(const QString &tabela) const { return m_f.scalar(QStringLiteral("select count(*) from ") + tabela).toInt(); }
    Currency soma(const QString &sql) const
    {
        const QVariant v = m_f.scalar(sql);
        return v.isNull() ? Currency() : v.value<Currency>();
    }
    QString estadoEcf() const { return m_estacao->VerificaEstadoECF(); }

private slots:
    void initTestCase()
    {
        qputenv("PDV_DATA_ROOT", QFile::encodeName(TestSupport::tempRoot() + QStringLiteral("/fechamento-data")));
    }
    void init()
    {
        QString error;
        QVERIFY2(m_f.monta(&error), qPrintable(error));
        m_f.dm->pArquivoAuxiliar()->Ok = true;
        m_f.dm->pArquivoAuxiliar()->MD5TXT = QStringLiteral("ABCDEF0123456789");
        m_f.abreCaixa();
        estacao(QStringLiteral("01"));
        m_pagto = TPagamentoSimples();
        m_linha.clear();
    }
    void cleanup()
    {
        m_fecha.reset();
        m_parcelas.reset();
        m_venda.reset();
        m_estacao.reset();
        m_f.desmonta();
    }

    // The whole close in one transaction: header, instalments, PAF registers, till, cheques, receivables.
    void fecha_data()
    {
        QTest::addColumn<QString>("pagto");
        QTest::addColumn<int>("troco");
        QTest::addColumn<Currency>("vlr");
        QTest::addColumn<Currency>("din");
        QTest::addColumn<Currency>("cdv");
        QTest::addColumn<Currency>("chq");
        QTest::addColumn<Currency>("crd");
        QTest::addColumn<int>("receber");
        QTest::addColumn<Currency>("somaReceber");
        QTest::addColumn<int>("cheques");
        QTest::addColumn<QString>("r07");
        QTest::addColumn<QString>("a02");

        QTest::newRow("dinheiro com troco em dinheiro")
            << "1:150" << 1 << c("100") << c("100") << c("0") << c("0") << c("0") << 0 << c("0") << 0 << "1" << "1";
        QTest::newRow("dinheiro com troco como credito")
            << "1:150" << 2 << c("100") << c("150") << c("-50") << c("0") << c("0") << 1 << c("-50") << 0 << "1" << "1";
        QTest::newRow("dois cheques")
            << "2:60,2:40" << 1 << c("100") << c("0") << c("0") << c("100") << c("0") << 0 << c("0") << 2 << "2" << "2";
        QTest::newRow("entrada e crediario")
            << "1:30,4:70" << 1 << c("100") << c("30") << c("0") << c("0") << c("70") << 1 << c("70") << 0 << "1,4"
            << "1,4";
        QTest::newRow("cartao")
            << "3:100" << 1 << c("100") << c("0") << c("0") << c("0") << c("0") << 0 << c("0") << 0 << "3" << "10";
    }
    void fecha()
    {
        QFETCH(QString, pagto);
        QFETCH(int, troco);
        MessageRecorder msgs;
        msgs.setDefaultReply(MessageReply::No);
        vendaNoCupom(c("100"));
        m_pagto.linhas = linhas(pagto);
        m_pagto.trocoComo = troco;

        QCOMPARE(m_fecha->BtnPagamentoClick(), TFimPagamento::Gravada);
        QVERIFY2(msgs.texts().isEmpty(), qPrintable(msgs.texts().join(QLatin1Char('|'))));
        QCOMPARE(estadoEcf(), QStringLiteral("LIVRE"));
        QVERIFY(m_linha.contains(QStringLiteral("Última venda: 100,00")));

        QVERIFY(!m_f.scalar(QStringLiteral("select MOV_DTF from MOVIMENTO where MOV_COD = %1").arg(kVenda)).isNull());
        const int mcx = m_fecha->UltimoMCX();
        QCOMPARE(m_f.scalar(QStringLiteral("select MOV_MCF from MOVIMENTO where MOV_COD = %1").arg(kVenda)).toInt(), mcx);
        QCOMPARE(conta(QStringLiteral("MOVIMENTOPARCELAS")), int(m_pagto.linhas.size()));
        QFETCH(Currency, vlr);
        QFETCH(Currency, din);
        QFETCH(Currency, cdv);
        QFETCH(Currency, chq);
        QFETCH(Currency, crd);
        QFETCH(int, receber);
        QFETCH(Currency, somaReceber);
        QFETCH(int, cheques);
        QFETCH(QString, r07);
        QFETCH(QString, a02);
        const auto caixa = [&](const char *col) {
            return soma(QStringLiteral("select %1 from MOVIMENTOCAIXA where MCX_TIP = 8 and MCX_COD = %2")
                            .arg(QLatin1String(col))
                            .arg(mcx));
        };
        QCOMPARE(caixa("MCX_VLR"), vlr);
        QCOMPARE(caixa("MCX_DIN"), din);
        QCOMPARE(caixa("MCX_CDV"), cdv);
        QCOMPARE(caixa("MCX_CHQ"), chq);
        QCOMPARE(caixa("MCX_CRD"), crd);
        QCOMPARE(conta(QStringLiteral("RECEBER where REC_MCX = %1").arg(mcx)), receber);
        QCOMPARE(soma(QStringLiteral("select sum(REC_VLR) from RECEBER where REC_MCX = %1").arg(mcx)), somaReceber);
        QCOMPARE(conta(QStringLiteral("CHEQUE where CHQ_MCX = %1").arg(mcx)), cheques);
        if (cheques > 0) {
            QCOMPARE(conta(QStringLiteral("CHEQUE where CHQ_VLT = 100 and CHQ_BCO = '001' and CHQ_ORI = 6")), cheques);
        }
        if (receber > 0 && troco == 2) {
            QCOMPARE(m_f.scalar(QStringLiteral("select REC_OB1 from RECEBER")).toString(),
                     QStringLiteral("CREDITO REFERENTE DEV OU TROCO DE VENDA"));
        }
        if (crd > Currency()) {
            QCOMPARE(m_f.scalar(QStringLiteral("select REC_TIP || '/' || REC_CTL || '/' || REC_MOP || '/' || REC_NTP "
                                               "from RECEBER"))
                         .toString(),
                     QStringLiteral("1/2/2/2"));
        }
        const auto lista = [&](const QString &sql) {
            QStringList l;
            FbTransaction tr(m_f.dm->Conexao());
            FbStatement st(tr, sql);
            st.execute();
            while (st.next())
                l << st.value(0).toString();
            return l.join(QLatin1Char(','));
        };
        QCOMPARE(lista(QStringLiteral("select R07_FPA from RELATORIOR07 order by R07_FPA")), r07);
        QCOMPARE(lista(QStringLiteral("select A02_FPA from RELATORIOA02 order by A02_FPA")), a02);
    }

    // A failure inside the closing transaction leaves no row of the close; the coupon was closed.
    void falhaNaTransacao()
    {
        m_f.exec(QStringLiteral("create exception E_TESTE_FECHA 'falha de teste'"));
        m_f.exec(QStringLiteral("create trigger T_TESTE_FECHA for RECEBER before insert as begin exception E_TESTE_FECHA; end"));
        MessageRecorder msgs;
        msgs.setDefaultReply(MessageReply::No);
        vendaNoCupom(c("100"));
        m_pagto.linhas = linhas(QStringLiteral("1:150"));
        m_pagto.trocoComo = 2;
        int cancelado = 0;
        m_fecha->CancelaCupomErro = [&cancelado](int mov) { cancelado = mov; };

        QCOMPARE(m_fecha->BtnPagamentoClick(), TFimPagamento::Erro);
        const QStringList erros = msgs.texts(MessageKind::Error);
        QCOMPARE(erros.size(), 1);
        QVERIFY(erros.first().startsWith(QStringLiteral("Ocorreu um erro ao finalizar o cupom fiscal. \rO cupom fiscal número ")));
        QCOMPARE(cancelado, kVenda);
        QCOMPARE(conta(QStringLiteral("MOVIMENTOCAIXA where MCX_TIP = 8")), 0);
        QCOMPARE(conta(QStringLiteral("RELATORIOR07")), 0);
        QCOMPARE(conta(QStringLiteral("RELATORIOA02")), 0);
        QCOMPARE(conta(QStringLiteral("RECEBER")), 0);
        QCOMPARE(conta(QStringLiteral("MOVIMENTOPARCELAS")), 0);
        QVERIFY(m_f.scalar(QStringLiteral("select MOV_DTF from MOVIMENTO where MOV_COD = %1").arg(kVenda)).isNull());
    }

    // A refused header apply rolls back, keeps the closed coupon, and F8 again writes the sale
    // without closing the coupon twice.
    void cabecalhoRecusado()
    {
        m_f.exec(QStringLiteral("create exception E_TESTE_CAB 'cabecalho recusado'"));
        m_f.exec(QStringLiteral("create trigger T_TESTE_CAB for MOVIMENTO before update as begin "
                                "if (new.MOV_DTF is not null) then exception E_TESTE_CAB; end"));
        MessageRecorder msgs;
        msgs.setDefaultReply(MessageReply::No);
        vendaNoCupom(c("100"));
        m_pagto.linhas = linhas(QStringLiteral("1:100"));

        QCOMPARE(m_fecha->BtnPagamentoClick(), TFimPagamento::GravacaoRecusada);
        QVERIFY(msgs.texts(MessageKind::Information).contains(
            QStringLiteral("Ocorreu um erro durante a gravação, tente finalizar novamente.")));
        QCOMPARE(estadoEcf(), QStringLiteral("LIVRE"));
        QCOMPARE(conta(QStringLiteral("MOVIMENTOCAIXA where MCX_TIP = 8")), 0);
        QCOMPARE(conta(QStringLiteral("RELATORIOR07")), 0);
        QCOMPARE(m_venda->CDSCadastro().State(), dsEdit);

        m_f.exec(QStringLiteral("drop trigger T_TESTE_CAB"));
        const int linhasFita = int(m_f.ecf().tape().size());
        QCOMPARE(m_fecha->BtnPagamentoClick(), TFimPagamento::Gravada);
        QCOMPARE(int(m_f.ecf().tape().size()), linhasFita);
        QCOMPARE(conta(QStringLiteral("MOVIMENTOCAIXA where MCX_TIP = 8")), 1);
        QCOMPARE(conta(QStringLiteral("MOVIMENTOPARCELAS")), 1);
    }

    // An unknown tender code stops before anything is paid; the coupon stays open.
    void formaNaoCadastrada()
    {
        estacao(QStringLiteral("99"));
        MessageRecorder msgs;
        vendaNoCupom(c("100"));
        m_pagto.linhas = linhas(QStringLiteral("1:100"));
        QCOMPARE(m_fecha->BtnPagamentoClick(), TFimPagamento::CupomAberto);
        QVERIFY(m_linha.contains(QStringLiteral(
            "Forma de pagamento não cadastrada, verificar aba ECF nas configurações e preencher todas as Formas de "
            "pagamento, TEF, Comprovante não fiscal e Relatório gerencial!")));
        QCOMPARE(estadoEcf(), QStringLiteral("VENDA"));
        QCOMPARE(conta(QStringLiteral("MOVIMENTOCAIXA where MCX_TIP = 8")), 0);
    }

    // The coupon's observation: the program digest first, the pre-sale document padded to 13.
    void observacaoDoCupom()
    {
        MessageRecorder msgs;
        msgs.setDefaultReply(MessageReply::No);
        m_f.exec(QStringLiteral("insert into FUNCIONARIO (FUN_COD, FUN_NOM, FUN_VND) values (1, 'ANA VENDEDORA', 'S')"));
        vendaNoCupom(c("100"));
        m_venda->mOperador = 1;
        m_f.exec(QStringLiteral("insert into DOCUMENTOAUXILIARVENDA (DAV_COD, DAV_MOT, DAV_SEQ, DAV_DTE, DAV_FUN, DAV_MOV) "
                                "values (1, 1, 42, current_date, 1, ?)"),
                 {kVenda});
        m_pagto.linhas = linhas(QStringLiteral("1:100"));
        QCOMPARE(m_fecha->BtnPagamentoClick(), TFimPagamento::Gravada);
        const QString fita = m_f.ecf().tape().join(QLatin1Char('\n'));
        QVERIFY2(fita.contains(QStringLiteral("MD5     : ABCDEF0123456789")), qPrintable(fita));
        QVERIFY2(fita.contains(QStringLiteral("DAV     : 0000000000042")), qPrintable(fita));
        QVERIFY(fita.indexOf(QStringLiteral("MD5     : ")) < fita.indexOf(QStringLiteral("DAV     : ")));
        QVERIFY2(fita.contains(QStringLiteral("Operador: ANA VENDEDORA")), qPrintable(fita));
        QVERIFY2(fita.contains(QStringLiteral("Vendedor: ANA VENDEDORA")), qPrintable(fita));
    }

    // Outside money: reserved before the coupon closes, posted after the commit, released otherwise.
    void servicosExternos_data()
    {
        QTest::addColumn<QString>("recusa");
        QTest::addColumn<bool>("falhaGravacao");
        QTest::addColumn<QStringList>("chamadas");
        QTest::addColumn<QString>("estado");
        QTest::newRow("venda gravada") << "" << false << QStringList{"reserva", "posta 500 gravada"} << "LIVRE";
        QTest::newRow("servico recusa") << "Saldo insuficiente" << false << QStringList{"reserva"} << "VENDA";
        QTest::newRow("falha na gravacao") << "" << true << QStringList{"reserva", "libera"} << "LIVRE";
    }
    void servicosExternos()
    {
        QFETCH(QString, recusa);
        QFETCH(bool, falhaGravacao);
        QFETCH(QStringList, chamadas);
        QFETCH(QString, estado);
        if (falhaGravacao) {
            m_f.exec(QStringLiteral("create exception E_TESTE_SRV 'falha de teste'"));
            m_f.exec(QStringLiteral("create trigger T_TESTE_SRV for MOVIMENTOCAIXA before insert as begin "
                                    "exception E_TESTE_SRV; end"));
        }
        MessageRecorder msgs;
        msgs.setDefaultReply(MessageReply::No);
        vendaNoCupom(c("100"));
        m_pagto.linhas = linhas(QStringLiteral("1:100"));
        ServicoFalso servico;
        servico.f = &m_f;
        servico.recusa = recusa;
        m_fecha->Cashback = &servico;
        m_fecha->BtnPagamentoClick();
        QCOMPARE(servico.chamadas, chamadas);
        QCOMPARE(estadoEcf(), estado);
        if (!recusa.isEmpty())
            QCOMPARE(msgs.texts(MessageKind::Information), QStringList{recusa});
    }

    // The printer gets one payment per tender in the fixed order, whatever the order of the lines.
    void ordemDosPagamentos()
    {
        MessageRecorder msgs;
        msgs.setDefaultReply(MessageReply::No);
        vendaNoCupom(c("100"));
        m_pagto.linhas = linhas(QStringLiteral("1:10,4:70,2:20"));
        m_venda->CDSCadastro().Edit();
        const int antes = int(m_f.ecf().tape().size());
        QCOMPARE(m_fecha->BtnPagamentoClick(), TFimPagamento::Gravada);
        const QStringList fita = m_f.ecf().tape().mid(antes);
        const auto linha = [&fita](const QString &forma) {
            for (int i = 0; i < fita.size(); ++i)
                if (fita.at(i).contains(forma))
                    return i;
            return -1;
        };
        QVERIFY2(linha(QStringLiteral("DINHEIRO")) >= 0, qPrintable(fita.join(QLatin1Char('\n'))));
        QVERIFY(linha(QStringLiteral("DINHEIRO")) < linha(QStringLiteral("CHEQUE")));
        QVERIFY(linha(QStringLiteral("CHEQUE")) < linha(QStringLiteral("CREDIARIO")));
    }

    // Checks of an edited instalment line and the paid total.
    void parcelas_data()
    {
        QTest::addColumn<QString>("movFpa");
        QTest::addColumn<int>("linha");
        QTest::addColumn<int>("novaForma");
        QTest::addColumn<int>("formaFinal");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("dinheiro na segunda parcela")
            << "" << 2 << 1 << 2 << "Dinheiro somente para a primeira parcela!";
        QTest::newRow("dinheiro na primeira parcela") << "" << 1 << 1 << 1 << "";
        QTest::newRow("crediario na primeira com forma 5")
            << "5" << 1 << 4 << 2
            << "Primeira parcela não pode ser crediário!\rPor favor, informe o crediário em outra parcela!";
        QTest::newRow("boleto na primeira com forma 5")
            << "5" << 1 << 7 << 2 << "Primeira parcela não pode ser boleto!\rPor favor, informe o boleto em outra parcela!";
        QTest::newRow("crediario na segunda com forma 5") << "5" << 2 << 4 << 4 << "";
        QTest::newRow("crediario na primeira com outra forma") << "1" << 1 << 4 << 4 << "";
    }
    void parcelas()
    {
        QFETCH(QString, movFpa);
        QFETCH(int, linha);
        QFETCH(int, novaForma);
        QFETCH(int, formaFinal);
        QFETCH(QString, mensagem);
        MessageRecorder msgs;
        vendaNoCupom(c("100"));
        TClientDataSet &cab = m_venda->CDSCadastro();
        cab.Edit();
        cab.FieldByName(QStringLiteral("MOV_FPA"))->SetAsString(movFpa);
        m_pagto.linhas = linhas(QStringLiteral("2:50,2:50"));
        QVERIFY(m_pagto.Pagamento(*m_venda, *m_parcelas));
        TClientDataSet &p = m_venda->CDSParcelas();
        QVERIFY(p.Locate(QStringLiteral("MOP_NRO"), linha));
        p.Edit();
        p.FieldByName(QStringLiteral("MOP_FPA"))->SetAsInteger(novaForma);
        p.Post();
        QCOMPARE(p.FieldByName(QStringLiteral("MOP_FPA"))->AsInteger(), formaFinal);
        QCOMPARE(msgs.texts(MessageKind::Information), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    }

    // Postponement limits: "P" per line (the last one by CDP_LUV), "T" over all lines by CDP_LDV.
    void prorrogacao_data()
    {
        QTest::addColumn<QString>("tpv");
        QTest::addColumn<int>("ldv");
        QTest::addColumn<int>("luv");
        QTest::addColumn<QString>("edicoes");   // line:new days, in order
        QTest::addColumn<QString>("dias");      // days of the lines afterwards
        QTest::addColumn<int>("recusas");
        QTest::newRow("total: segunda prorrogacao passa do limite") << "T" << 15 << 0 << "1:40,2:70" << "40,60" << 1;
        QTest::newRow("total: dentro do limite") << "T" << 25 << 0 << "1:40,2:70" << "40,70" << 0;
        QTest::newRow("parcela: primeira acima do limite") << "P" << 5 << 10 << "1:36" << "30,60" << 1;
        QTest::newRow("parcela: ultima pelo limite proprio") << "P" << 5 << 10 << "2:66" << "30,66" << 0;
        QTest::newRow("parcela: ultima acima do limite proprio") << "P" << 5 << 10 << "2:71" << "30,60" << 1;
    }
    void prorrogacao()
    {
        QFETCH(QString, tpv);
        QFETCH(int, ldv);
        QFETCH(int, luv);
        QFETCH(QString, edicoes);
        QFETCH(QString, dias);
        QFETCH(int, recusas);
        MessageRecorder msgs;
        vendaNoCupom(c("100"));
        TClientDataSet &cab = m_venda->CDSCadastro();
        cab.Edit();
        cab.FieldByName(QStringLiteral("CDP_TPV"))->SetAsString(tpv);
        cab.FieldByName(QStringLiteral("CDP_LDV"))->SetAsInteger(ldv);
        cab.FieldByName(QStringLiteral("CDP_LUV"))->SetAsInteger(luv);
        m_pagto.linhas = linhas(QStringLiteral("2:50,2:50"));
        QVERIFY(m_pagto.Pagamento(*m_venda, *m_parcelas));
        m_parcelas->Tag = 1;
        TClientDataSet &p = m_venda->CDSParcelas();
        for (const QString &e : edicoes.split(QLatin1Char(','))) {
            QVERIFY(p.Locate(QStringLiteral("MOP_NRO"), e.section(QLatin1Char(':'), 0, 0).toInt()));
            p.Edit();
            p.FieldByName(QStringLiteral("CALCDIAS"))->SetAsInteger(e.section(QLatin1Char(':'), 1, 1).toInt());
            p.Post();
        }
        m_parcelas->Tag = 0;
        QStringList final;
        for (p.First(); !p.Eof(); p.Next()) {
            final << p.FieldByName(QStringLiteral("CALCDIAS"))->AsString();
            QCOMPARE(p.FieldByName(QStringLiteral("MOP_DTV"))->AsDate(),
                     QDate::currentDate().addDays(p.FieldByName(QStringLiteral("CALCDIAS"))->AsInteger()));
        }
        QCOMPARE(final.join(QLatin1Char(',')), dias);
        QCOMPARE(msgs.texts(MessageKind::Information).count(
                     QStringLiteral("Prorrogação de vencimento ultrapassou o limite permitido!")),
                 recusas);
    }

    void totalSemParcelas()
    {
        vendaNoCupom(c("100"));
        m_parcelas->TotalParcelas();
        TClientDataSet &cab = m_venda->CDSCadastro();
        QCOMPARE(cab.FieldByName(QStringLiteral("Pagto"))->AsCurrency(), Currency());
        QCOMPARE(cab.FieldByName(QStringLiteral("Troco"))->AsCurrency(), c("-100"));
        m_pagto.linhas = linhas(QStringLiteral("1:150"));
        QVERIFY(m_pagto.Pagamento(*m_venda, *m_parcelas));
        QCOMPARE(cab.FieldByName(QStringLiteral("Pagto"))->AsCurrency(), c("150"));
        QCOMPARE(cab.FieldByName(QStringLiteral("Troco"))->AsCurrency(), c("50"));
        QCOMPARE(m_parcelas->Agregado(QStringLiteral("AgrDIN")), c("150"));
    }
};

QTEST_MAIN(TstMovVendaFechamento)
#include "tst_movvenda_fechamento.moc"
