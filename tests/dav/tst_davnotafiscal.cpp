// A DAV turned into the fiscal-note sale (F10 of that sale, the editor in mode "VN") and into a
// fiscal note (the editor in mode "N"), offscreen on a copy of the upgraded database without a
// fiscal printer: the sale filled in memory only, the invoice data collected from the dialog and
// handed to the NF-e check or the note editor.
#include <tests/support/testmain.h>

#include <dav/movvendadav.h>
#include <dav/movvendadavitens.h>
#include <dav/movvendadavitens_rules.h>
#include <fiscal/notas/movvendadocfiscalnotafiscal.h>
#include <framework/dbgrid.h>
#include <framework/formulario.h>
#include <framework/parametro.h>
#include <sale/feravisoproduto.h>
#include <sale/movvenda.h>
#include <sale/movvendadevolucao.h>
#include <sale/movvendanotafiscal.h>
#include <sale/movvendanotafiscal_rules.h>
#include <tests/sale/fechamentonotafiscalteste.h>
#include <tests/sale/notafiscalfixture.h>
#include <tests/support/fakefechamento.h>
#include <tests/support/messagerecorder.h>

#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

using TestSupport::money;

namespace {

const QString kCnpj = QStringLiteral("11222333000181");

} // namespace

class TstDavNotaFiscal : public QObject {
    Q_OBJECT
    NotaFiscalFixture m_f;
    FakeFechamento m_fechamento;

    // DAV 40 of customer `documento` with its lines "produto:situação:qtd:preço[:posição=peças,...][:epc]".
    void dav(const QStringList &linhas, const QString &tipo = QStringLiteral("CNPJ"), const QString &documento = kCnpj)
    {
        m_f.exec(QStringLiteral("insert into DOCUMENTOAUXILIARVENDA (DAV_COD, DAV_MOT, DAV_SEQ, DAV_DTE, DAV_FUN, "
                                "DAV_TPC, DAV_INC, DAV_OBS) values (40, 2, 7, ?, 7, ?, ?, 'ENTREGAR')"),
                 {QDate(2026, 3, 2), tipo, documento});
        int cod = 0;
        for (const QString &l : linhas) {
            const QStringList c = l.split(QLatin1Char(':'));
            QString colunas = QStringLiteral("DAI_COD, DAI_DAV, DAI_PRO, DAI_SIT, DAI_QTD, DAI_PRU, DAI_GRD, DAI_CEC");
            QString valores = QStringLiteral("?, 40, ?, ?, ?, ?, ?, ?");
            const bool grade = c.size() > 4 && c.at(4).contains(QLatin1Char('='));
            if (grade)
                for (const QString &t : c.at(4).split(QLatin1Char(','))) {
                    colunas += QStringLiteral(", DAI_Q%1")
                                   .arg(t.section(QLatin1Char('='), 0, 0).toInt(), 2, 10, QLatin1Char('0'));
                    valores += QStringLiteral(", ") + t.section(QLatin1Char('='), 1);
                }
            const QString epc = c.size() > 4 && !grade ? c.at(4) : (c.size() > 5 ? c.at(5) : QString());
            m_f.exec(QStringLiteral("insert into DOCUMENTOAUXILIARVENDAITENS (%1) values (%2)").arg(colunas, valores),
                     {++cod, c.at(0).toInt(), c.at(1), QVariant::fromValue(money(c.at(2))),
                      QVariant::fromValue(money(c.at(3))), grade ? QVariant(1) : QVariant(),
                      epc.isEmpty() ? QVariant() : QVariant(epc)});
        }
    }

    // The editor's part of F10 / F7: DAV 40 marked, then F7.
    static void marcaEGera(QDialog *d)
    {
        auto *editor = qobject_cast<TFrmMovVendaDAV *>(d);
        QVERIFY(editor);
        editor->show();
        QVERIFY(editor->CDSCadastro->Locate(QStringLiteral("DAV_COD"), 40));
        const QModelIndex celula = editor->DBGPesquisa->model()->index(editor->CDSCadastro->RecNo() - 1, 0);
        QTest::mouseClick(editor->DBGPesquisa->viewport(), Qt::LeftButton, {},
                          editor->DBGPesquisa->visualRect(celula).center());
        QVERIFY(editor->BtnGeraVenda->isEnabled());
        QTest::keyClick(editor->DBGPesquisa, Qt::Key_F7);
    }

    std::unique_ptr<TFrmMovVendaNotaFiscal> abreVenda()
    {
        TFormulario formulario;
        TParametro parametro;
        formulario.SetFormClass(QStringLiteral("TFrmMovVendaNotaFiscal"));
        formulario.SetParametro(&parametro);
        formulario.SetAbrirTela(false);
        std::unique_ptr<TFrmMovVendaNotaFiscal> tela(qobject_cast<TFrmMovVendaNotaFiscal *>(formulario.Criar()));
        if (tela) {
            tela->show();
            if (!QTest::qWaitForWindowExposed(tela.get()))
                return nullptr;
        }
        return tela;
    }

    // The sale screen, F10 on it: DAV 40 marked, F7, then F8 and Yes in the item selection.
    std::unique_ptr<TFrmMovVendaNotaFiscal> abreVendaComDav(MessageRecorder &msgs)
    {
        msgs.queueForm([](QDialog *d) {
            marcaEGera(d);
            return d->result();
        });
        msgs.queueForm([&msgs](QDialog *d) {
            auto *itens = qobject_cast<TFrmMovVendaDavItens *>(d);
            if (!itens)
                return 0;
            itens->show();
            msgs.queueReply(MessageReply::Yes);
            QTest::keyClick(itens->DBGPesquisa, Qt::Key_F8);
            return d->result();
        });
        auto tela = abreVenda();
        if (!tela)
            return tela;
        tela->DBGItens->setFocus();
        if (!QTest::qWaitFor([&tela] { return tela->BtnDAV->isEnabled(); }))
            return nullptr;
        QTest::keyClick(tela->DBGItens, Qt::Key_F10);
        return tela;
    }

    // The editor as the fiscal note editor's F7 opens it.
    void abreEditorNota()
    {
        TParametro p;
        p.Parametro = QStringLiteral("2");
        p.Parametro2 = QStringLiteral("N");
        std::unique_ptr<QWidget> editor(TFormulario::Abre(QStringLiteral("TFrmMovVendaDAV"), p));
        QVERIFY(editor);
    }

    static QStringList itens(const TMovVendaNotaFiscalRules &r)
    {
        QStringList l;
        TClientDataSet &it = r.CDSItens();
        if (!it.Active())
            return l;
        for (it.First(); !it.Eof(); it.Next()) {
            QString t = it.FieldByName(QStringLiteral("PRO_CCP"))->AsString().trimmed() + QLatin1Char(':')
                        + it.FieldByName(QStringLiteral("MOI_QTD"))->AsCurrency().toPlainString() + QLatin1Char(':')
                        + it.FieldByName(QStringLiteral("MOI_PRU"))->AsCurrency().toPlainString();
            for (int s = 1; s <= 14; ++s)
                if (const int q =
                        it.FieldByName(QStringLiteral("MOI_Q%1").arg(s, 2, 10, QLatin1Char('0')))->AsInteger())
                    t += QStringLiteral(":t%1=%2").arg(s).arg(q);
            l << t;
        }
        return l;
    }

private slots:
    void initTestCase() { TestSupport::useTestLockFolder(); }
    void init()
    {
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        m_fechamento = FakeFechamento();
        RegistraTelasVenda(*m_f.dm, m_f.servicos, m_fechamento);
        RegistraTelaMovVendaDAV(*m_f.dm, m_f.servicos);
        m_f.setting("PRS_ECP", QStringLiteral("S"));
        m_f.setting("PRS_RFID", QStringLiteral("N"));
        m_f.setting("PRS_VQE", QStringLiteral("N"));
        m_f.setting("PRS_DCV", QStringLiteral("N"));
        m_f.exec(QStringLiteral("insert into TRANSPORTADORA (TSP_COD, TSP_RAZ) values (8, 'RODOVIAS LTDA')"));
        m_f.exec(QStringLiteral("insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST) values (1, 'CAMPINAS', 'SP')"));
        m_f.exec(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_ICM, CLI_INE, CLI_MUN, CLI_TSP) "
                                "values ('CNPJ', ?, 'LOJA DA ESQUINA', 'S', 'ISENTO', 1, 8)"),
                 {kCnpj});
        m_f.exec(
            QStringLiteral("insert into GRADE (GRD_COD, GRD_NOM, GRD_G01, GRD_G03) values (1, 'ROUPA', 'P', 'M')"));
        m_f.exec(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_TRI, PRO_ICM, PRO_VLR, PRO_QTD, "
                                "PRO_UND, PRO_GRD, PRO_G01, PRO_G03, PRO_Q01, PRO_Q03, PRO_PSB, PRO_PSL) "
                                "values (4, '104', 'CAMISETA', 'T', 0, 40, 10, 'UN', 1, 'P', 'M', 5, 5, 0.5, 0.45)"));
    }
    void cleanup() { m_f.desmonta(); }

    void vendaNota_data();
    void vendaNota();
    void vendaNotaPauta_data();
    void vendaNotaPauta();
    void vendaNotaFechada_data();
    void vendaNotaFechada();
    void notaFiscal_data();
    void notaFiscal();
    void davEDevolucao();
};

// F10 of the fiscal-note sale, the DAV marked, F7, F8 and Yes: the chosen rows in the sale in
// memory; nothing is written and the DAV stays open for the sale's closing to finish.
void TstDavNotaFiscal::vendaNota_data()
{
    QTest::addColumn<QStringList>("linhasDav");
    QTest::addColumn<QStringList>("itensVenda");
    QTest::addColumn<QString>("epc"); // "code:situation" of the sale's tag list, the line's MOI_COD checked
    QTest::addColumn<QString>("devolucao"); // "product:qty:subtotal" of the sale's return rows
    QTest::addColumn<QString>("mensagem"); // a refusal shown instead
    QTest::newRow("tamanhos, etiqueta e devolução")
        << QStringList{"4:S:3:40:1=2,3=1", "1:S:1:100:300833B2DDD9014000000001", "3:E:2:15"}
        << QStringList{"104:3:40:t1=2:t3=1", "101:1:100"} << "300833B2DDD9014000000001:S"
        << "3:2:30"
        << "";
    QTest::newRow("sem estoque") << QStringList{"1:S:60:100"} << QStringList() << ""
                                 << ""
                                 << "Há (50) Peças do código (101) disponível no Estoque.";
}

void TstDavNotaFiscal::vendaNota()
{
    QFETCH(QStringList, linhasDav);
    QFETCH(QString, mensagem);
    dav(linhasDav);
    MessageRecorder msgs;
    msgs.queueForm([](QDialog *d) {
        marcaEGera(d);
        return d->result();
    });
    QString aviso;
    msgs.queueForm([&msgs, &mensagem, &aviso](QDialog *d) {
        auto *itens = qobject_cast<TFrmMovVendaDavItens *>(d);
        [&] {
            QVERIFY(itens);
            itens->show();
            QVERIFY(!itens->TabItensCanc->isVisibleTo(itens));
            msgs.queueReply(MessageReply::Yes);
            if (!mensagem.isEmpty())
                msgs.queueForm([&aviso](QDialog *f) {
                    if (auto *a = qobject_cast<TFrmFerAvisoProduto *>(f))
                        aviso = a->LblMensagem->toPlainText();
                    return int(QDialog::Accepted);
                });
            QTest::keyClick(itens->DBGPesquisa, Qt::Key_F8);
            if (!mensagem.isEmpty()) {
                // Refused: the selection stays open until closed.
                QCOMPARE(d->result(), 0);
                QTest::mouseClick(itens->BtnCancela, Qt::LeftButton);
            }
        }();
        return d->result();
    });
    auto tela = abreVenda();
    QVERIFY(tela);
    tela->DBGItens->setFocus();
    QTRY_VERIFY(tela->BtnDAV->isEnabled());
    QTest::keyClick(tela->DBGItens, Qt::Key_F10);
    QVERIFY2(msgs.texts(MessageKind::Error).isEmpty(), qPrintable(msgs.texts().join(QLatin1Char('|'))));
    QCOMPARE(msgs.texts(MessageKind::Confirmation).value(0), QStringLiteral("Deseja realizar a venda nota fiscal?"));
    const TMovVendaNotaFiscalRules &r = tela->Rules();
    QTEST(itens(r), "itensVenda");
    if (!mensagem.isEmpty()) {
        QVERIFY2(aviso.contains(mensagem), qPrintable(aviso));
    } else {
        const TClientDataSet &cab = r.CDSCadastro();
        QCOMPARE(cab.FieldByName(QStringLiteral("MOV_DAV"))->AsInteger(), 40);
        QCOMPARE(cab.FieldByName(QStringLiteral("MOV_ORI"))->AsInteger(), 2);
        QCOMPARE(cab.FieldByName(QStringLiteral("MOV_INC"))->AsString().trimmed(), kCnpj);
        QCOMPARE(cab.FieldByName(QStringLiteral("MOV_OBS"))->AsString().trimmed(), QStringLiteral("ENTREGAR"));
        QCOMPARE(cab.FieldByName(QStringLiteral("MOV_FUN"))->AsInteger(), 7);
        QFETCH(QString, epc);
        TClientDataSet &tags = r.CDSEpc();
        QCOMPARE(tags.RecordCount(), 1);
        tags.First();
        QCOMPARE(tags.FieldByName(QStringLiteral("MOE_CEC"))->AsString().trimmed() + QLatin1Char(':')
                     + tags.FieldByName(QStringLiteral("MOE_SIT"))->AsString(),
                 epc);
        // The tag follows the line it came in on.
        QVERIFY(
            r.CDSItens().Locate(QStringLiteral("MOI_COD"), tags.FieldByName(QStringLiteral("MOE_MOI"))->AsInteger()));
        QCOMPARE(r.CDSItens().FieldByName(QStringLiteral("PRO_CCP"))->AsString().trimmed(), QStringLiteral("101"));
        QFETCH(QString, devolucao);
        TClientDataSet &dev = r.CDSDevolucao();
        QCOMPARE(dev.RecordCount(), 1);
        dev.First();
        QCOMPARE(QStringLiteral("%1:%2:%3")
                     .arg(dev.FieldByName(QStringLiteral("DEV_PRO"))->AsInteger())
                     .arg(dev.FieldByName(QStringLiteral("DEV_QTD"))->AsCurrency().toPlainString(),
                          dev.FieldByName(QStringLiteral("SUBTOT"))->AsCurrency().toPlainString()),
                 devolucao);
        QCOMPARE(cab.FieldByName(QStringLiteral("MOV_DEV"))->AsCurrency(), money("30"));
        // The screen shows the sale that came in; a second DAV waits for this sale's end.
        QCOMPARE(tela->LblValor->text(), QStringLiteral("220,00"));
        QVERIFY(!tela->BtnDAV->isEnabled());
    }
    QCOMPARE(m_f.linhasVenda(), 0);
    QCOMPARE(m_f.valor(QStringLiteral("select DAV_SIT || coalesce(DAV_MOV, 0) from DOCUMENTOAUXILIARVENDA")).toString(),
             QStringLiteral("A0"));
}

// Under price-list kind "M" the sale takes the DAV's list; a DAV and a sale without one ask the
// sale's own prompt, whose cancel ends the conversion with nothing in the sale.
void TstDavNotaFiscal::vendaNotaPauta_data()
{
    QTest::addColumn<int>("pautaDav");
    QTest::addColumn<bool>("escolhe");
    QTest::addColumn<QStringList>("itensVenda");
    QTest::addColumn<int>("pautaVenda");
    QTest::newRow("lista do DAV") << 1 << false << QStringList{"101:1:100"} << 1;
    QTest::newRow("prompt da venda") << 0 << true << QStringList{"101:1:100"} << 1;
    QTest::newRow("prompt cancelado") << 0 << false << QStringList() << 0;
}

void TstDavNotaFiscal::vendaNotaPauta()
{
    QFETCH(int, pautaDav);
    QFETCH(bool, escolhe);
    m_f.setting("PRS_TPTA", QStringLiteral("M"));
    m_f.exec(QStringLiteral("insert into PAUTA (EPT_PAT, EPT_NOM, EPT_SIT) values (1, 'ATACADO SUL', 'A')"));
    m_f.exec(QStringLiteral("insert into PAUTAPRODUTO (EPP_PAT, EPP_PRO, EPP_PRV, EPP_PRP) values (1, 1, 100, 0)"));
    dav({QStringLiteral("1:S:1:100")});
    if (pautaDav > 0)
        m_f.exec(QStringLiteral("update DOCUMENTOAUXILIARVENDA set DAV_EPT = ?"), {pautaDav});
    int perguntas = 0;
    m_f.servicos.listaPreco = [&](int, int &pat, QString &sit) {
        ++perguntas;
        pat = 1;
        sit = QStringLiteral("A");
        return escolhe;
    };
    MessageRecorder msgs;
    msgs.queueForm([](QDialog *d) {
        marcaEGera(d);
        return d->result();
    });
    msgs.queueForm([&msgs](QDialog *d) {
        auto *itens = qobject_cast<TFrmMovVendaDavItens *>(d);
        [&] {
            QVERIFY(itens);
            itens->show();
            msgs.queueReply(MessageReply::Yes);
            QTest::keyClick(itens->DBGPesquisa, Qt::Key_F8);
        }();
        return d->result();
    });
    auto tela = abreVenda();
    QVERIFY(tela);
    tela->DBGItens->setFocus();
    QTRY_VERIFY(tela->BtnDAV->isEnabled());
    QTest::keyClick(tela->DBGItens, Qt::Key_F10);
    QVERIFY2(msgs.texts(MessageKind::Error).isEmpty(), qPrintable(msgs.texts().join(QLatin1Char('|'))));
    QCOMPARE(perguntas, pautaDav > 0 ? 0 : 1);
    QTEST(itens(tela->Rules()), "itensVenda");
    QTEST(tela->Rules().CampoPauta().toInt(), "pautaVenda");
    QCOMPARE(m_f.linhasVenda(), 0);
}

// The DAV taken in by F10 is finished by the sale's F8 in the close's one transaction: with the
// sale's code, or not at all when the close fails (F8 again lands both); a DAV another sale
// finished meanwhile stops the close with nothing stored.
void TstDavNotaFiscal::vendaNotaFechada_data()
{
    QTest::addColumn<QString>("falha"); // "", "banco" (the cash entry refused once), "outra venda"
    QTest::newRow("gravada") << "";
    QTest::newRow("falha do banco, depois gravada") << "banco";
    QTest::newRow("DAV finalizado por outra venda") << "outra venda";
}

void TstDavNotaFiscal::vendaNotaFechada()
{
    QFETCH(QString, falha);
    dav({QStringLiteral("1:S:1:100"), QStringLiteral("3:E:2:15")});
    MessageRecorder msgs;
    auto tela = abreVendaComDav(msgs);
    QVERIFY(tela);
    QCOMPARE(tela->LblTotal->text(), QStringLiteral("70,00"));
    const int mov = tela->Rules().CDSCadastro().FieldByName(QStringLiteral("MOV_COD"))->AsInteger();

    m_fechamento.pagamentoNotaFiscal = [](TFrmMovVendaNotaFiscal &) { return std::make_unique<PagamentoTeste>(); };
    if (falha == QLatin1String("banco")) {
        m_f.exec(QStringLiteral("create exception E_DAV_TESTE 'caixa recusado'"));
        m_f.exec(QStringLiteral("create trigger TR_DAV_TESTE for MOVIMENTOCAIXA before insert as begin "
                                "exception E_DAV_TESTE; end"));
    } else if (falha == QLatin1String("outra venda")) {
        m_f.exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_DTE) values (900, 1, ?)"),
                 {QDate::currentDate()});
        m_f.exec(QStringLiteral("update DOCUMENTOAUXILIARVENDA set DAV_SIT = 'F', DAV_MOV = 900"));
    }
    const auto dav = [this] {
        return m_f
            .valor(QStringLiteral("select DAV_SIT || '|' || coalesce(DAV_DTF, '-') || '|' || "
                                  "coalesce(DAV_MOV, 0) from DOCUMENTOAUXILIARVENDA"))
            .toString();
    };
    const int antes = m_f.linhasVenda();
    msgs.clear();
    msgs.setDefaultReply(MessageReply::No);
    tela->DBGItens->setFocus();
    QTest::keyClick(tela->DBGItens, Qt::Key_F8);
    if (!falha.isEmpty()) {
        // Nothing of the sale nor of the DAV stored; the sale stays on the screen as it came in.
        QCOMPARE(m_f.linhasVenda(), antes);
        QCOMPARE(dav(), falha == QLatin1String("banco") ? QStringLiteral("A|-|0") : QStringLiteral("F|-|900"));
        QCOMPARE(tela->LblTotal->text(), QStringLiteral("70,00"));
        QCOMPARE(tela->Rules().CDSCadastro().FieldByName(QStringLiteral("MOV_DAV"))->AsInteger(), 40);
        if (falha == QLatin1String("outra venda")) {
            QCOMPARE(msgs.texts(), QStringList{QStringLiteral("DAV já utilizada em uma venda!")});
            return;
        }
        QVERIFY2(msgs.texts(MessageKind::Error).join(QLatin1Char('|')).contains(QLatin1String("caixa recusado")),
                 qPrintable(msgs.texts().join(QLatin1Char('|'))));
        m_f.exec(QStringLiteral("drop trigger TR_DAV_TESTE"));
        msgs.clear();
        QTest::keyClick(tela->DBGItens, Qt::Key_F8);
    }
    QVERIFY2(msgs.texts(MessageKind::Error).isEmpty(), qPrintable(msgs.texts().join(QLatin1Char('|'))));
    QCOMPARE(m_f.valor(QStringLiteral("select count(*) from MOVIMENTO where MOV_COD = ? and MOV_MOT = 1 and "
                                      "MOV_ORI = 2"),
                       {mov})
                 .toInt(),
             1);
    QCOMPARE(dav(), QStringLiteral("F|%1|%2").arg(QDate::currentDate().toString(Qt::ISODate)).arg(mov));
    // The returned line went in as the sale's return movement.
    QCOMPARE(m_f.valor(QStringLiteral("select count(*) from MOVIMENTO where MOV_COD <> ?"), {mov}).toInt(), 1);
    // The next sale on the emptied screen comes from no DAV.
    QCOMPARE(tela->Rules().CDSCadastro().FieldByName(QStringLiteral("MOV_DAV"))->AsInteger(), 0);
    QVERIFY(tela->BtnDAV->isEnabled());
}

// F7 of the editor opened by the note editor ("F7-Gera N.F."), then F8: the invoice-data dialog
// with the customer, carrier and weights filled; its answers go to the NF-e check for a model 55
// document, else (or when the check answers 0) to the note editor.
void TstDavNotaFiscal::notaFiscal_data()
{
    QTest::addColumn<QString>("modelo"); // of the fiscal document chosen in the dialog
    QTest::addColumn<int>("resposta"); // of the NF-e check
    QTest::addColumn<int>("frete"); // entry chosen
    QTest::addColumn<int>("indicador"); // entry chosen
    QTest::addColumn<bool>("cancela"); // the dialog cancelled
    QTest::addColumn<QString>("esperado"); // "nfe" screen, "nota:<frete>:<indicador>:<carrier>", or ""
    QTest::newRow("NF-e mostrada") << "55" << 1 << 1 << 1 << false << "nfe";
    QTest::newRow("NF-e sem tela vai ao editor") << "55" << 0 << 0 << 0 << false << "nota:1:1:8";
    QTest::newRow("outro modelo, sem frete") << "01" << 1 << 5 << 3 << false << "nota:9:9:8";
    QTest::newRow("diálogo cancelado") << "55" << 1 << 0 << 0 << true << "";
}

void TstDavNotaFiscal::notaFiscal()
{
    QFETCH(QString, modelo);
    QFETCH(int, resposta);
    QFETCH(int, frete);
    QFETCH(int, indicador);
    QFETCH(bool, cancela);
    m_f.exec(QStringLiteral("insert into DOCUMENTOFISCAL (DOF_COD, DOF_INF, DOF_MOD, DOF_SER) values (3, 'NOTA', ?, "
                            "'1')"),
             {modelo});
    // Two lines of 3 pieces at 0,500 gross: one of them left out still weighs; a returned line
    // is not listed at all.
    dav({QStringLiteral("4:S:3:40:1=3"), QStringLiteral("4:S:3:40:3=3"), QStringLiteral("1:E:1:100")});
    m_f.servicos.verificaNFe = [resposta](const TVerificaNFeDav &) { return resposta; };
    MessageRecorder msgs;
    QString visto;
    msgs.queueForm([](QDialog *d) {
        marcaEGera(d);
        return d->result();
    });
    msgs.queueForm([&](QDialog *d) {
        auto *itens = qobject_cast<TFrmMovVendaDavItens *>(d);
        [&] {
            QVERIFY(itens);
            itens->show();
            QCOMPARE(itens->Rules().Linhas().RecordCount(), 2);
            itens->Rules().Linhas().Last();
            QTest::keyClick(itens->DBGPesquisa, Qt::Key_F6);
            msgs.queueForm([&](QDialog *f) {
                auto *nota = qobject_cast<TFrmMovVendaDocFiscalNotaFiscal *>(f);
                if (!nota)
                    return 0;
                visto = nota->windowTitle() + QLatin1Char('|') + nota->CBTipo->currentText() + QLatin1Char('|')
                        + nota->EdtCliente->text() + QLatin1Char('|') + nota->LblCliente->text() + QLatin1Char('|')
                        + nota->EdtTransportador->text() + QLatin1Char('|') + nota->LblTransportador->text()
                        + QLatin1Char('|') + QString::number(nota->CEPesoBruto->value(), 'f', 4) + QLatin1Char('|')
                        + QString::number(nota->CEPesoLiquido->value(), 'f', 4);
                nota->DBEDocFiscal->setText(QStringLiteral("3"));
                nota->DBEDocFiscalExit();
                nota->CBFrete->setCurrentIndex(frete);
                nota->CBIndicador->setCurrentIndex(indicador);
                QTest::keyClicks(nota->EdtPlaca, QStringLiteral("ABC1D23"));
                return cancela ? int(QDialog::Rejected) : int(QDialog::Accepted);
            });
            QTest::keyClick(itens->DBGPesquisa, Qt::Key_F8);
            if (cancela) {
                // Nothing happened: the selection is still there to confirm again or close.
                QCOMPARE(d->result(), 0);
                QTest::mouseClick(itens->BtnCancela, Qt::LeftButton);
            }
        }();
        return d->result();
    });
    abreEditorNota();
    QVERIFY2(msgs.texts(MessageKind::Error).isEmpty(), qPrintable(msgs.texts().join(QLatin1Char('|'))));
    QCOMPARE(visto, QStringLiteral("Nota Fiscal|CNPJ|%1|LOJA DA ESQUINA|8|RODOVIAS LTDA|3.0000|2.7000").arg(kCnpj));
    QFETCH(QString, esperado);
    QCOMPARE(m_f.servicos.telasNFe, esperado == QLatin1String("nfe") ? 1 : 0);
    if (modelo == QLatin1String("55") && !cancela) {
        QCOMPARE(m_f.servicos.verificacoesNFe.size(), 1);
        const TVerificaNFeDav &v = m_f.servicos.verificacoesNFe.first();
        QCOMPARE(v.origem, QStringLiteral("D"));
        QCOMPARE(v.produtos, (QList<int>{4, 4}));
        QCOMPARE(v.tipo + v.documento, QStringLiteral("CNPJ") + kCnpj);
        QCOMPARE(v.transportadora, QStringLiteral("8"));
        QCOMPARE(v.docFiscal, QStringLiteral("3"));
        QCOMPARE(v.data, QDate(2026, 3, 2));
    } else {
        QVERIFY(m_f.servicos.verificacoesNFe.isEmpty());
    }
    if (esperado.startsWith(QLatin1String("nota"))) {
        QCOMPARE(m_f.servicos.notasDav.size(), 1);
        const auto &[davCod, dados] = m_f.servicos.notasDav.first();
        QCOMPARE(davCod, 40);
        QCOMPARE(QStringLiteral("nota:%1:%2:%3").arg(dados.mFrete, dados.mIndicador).arg(dados.mTransportadora),
                 esperado);
        QCOMPARE(dados.mPesoBruto, money("3"));
        QCOMPARE(dados.mPlaca, QStringLiteral("ABC1D23"));
        QCOMPARE(dados.mDocFiscal, QStringLiteral("3"));
        // The note carries the marked products (both lines of product 4 come marked).
        QCOMPARE(dados.mProdutosMarcados, QList<int>{4});
    } else {
        QVERIFY(m_f.servicos.notasDav.isEmpty());
    }
    // The DAV is the note editor's to finish.
    QCOMPARE(m_f.valor(QStringLiteral("select DAV_SIT from DOCUMENTOAUXILIARVENDA")).toString(), QStringLiteral("A"));
}

// F10 takes a DAV into the sale through the editor; F6 then opens the return dialog, whose
// confirmed rows lower the amount to pay. Nothing is stored.
void TstDavNotaFiscal::davEDevolucao()
{
    m_f.setting("PRS_BDEV", QStringLiteral("N"));
    m_f.exec(QStringLiteral("insert into DOCUMENTOAUXILIARVENDA (DAV_COD, DAV_MOT, DAV_SEQ, DAV_DTE, DAV_FUN) "
                            "values (40, 2, 1, ?, 7)"),
             {QDate::currentDate()});
    m_f.exec(QStringLiteral("insert into DOCUMENTOAUXILIARVENDAITENS (DAI_COD, DAI_DAV, DAI_PRO, DAI_QTD, DAI_PRU) "
                            "values (1, 40, 2, 3, 70)"));
    MessageRecorder msgs;
    auto tela = abreVendaComDav(msgs);
    QVERIFY(tela);
    QCOMPARE(msgs.texts(), QStringList{QStringLiteral("Deseja realizar a venda nota fiscal?")});
    QCOMPARE(tela->LblValor->text(), QStringLiteral("210,00"));
    QCOMPARE(tela->Rules().CDSCadastro().FieldByName(QStringLiteral("MOV_ORI"))->AsInteger(), 2);
    QVERIFY(!tela->BtnDAV->isEnabled());

    msgs.clear();
    msgs.queueForm([](QDialog *d) {
        // The fiscal-note member, read as a scanner types: two pieces make one row of two.
        auto *f = qobject_cast<TFrmMovVendaNotaFiscalDevolucao *>(d);
        if (!f)
            return 0;
        for (int vez = 0; vez < 2; ++vez) {
            QTest::keyClicks(f->EdtProduto, QStringLiteral("103"));
            QTest::keyClick(f->EdtProduto, Qt::Key_Return);
        }
        return f->DBGItens->model()->rowCount() == 1 ? int(QDialog::Accepted) : 0;
    });
    QTest::keyClick(tela->DBGItens, Qt::Key_F6);
    QVERIFY2(msgs.texts().isEmpty(), qPrintable(msgs.texts().join(QLatin1Char('|'))));
    QCOMPARE(tela->Rules().CDSCadastro().FieldByName(QStringLiteral("MOV_DEV"))->AsCurrency(), Currency(30));
    QCOMPARE(tela->LblValorDevolucao->text(), QStringLiteral("30,00"));
    QCOMPARE(tela->LblQtdDevolucao->text(), QStringLiteral("2"));
    QCOMPARE(tela->LblTotal->text(), QStringLiteral("180,00"));
    QCOMPARE(m_f.linhasVenda(), 0);
}

PDV_TEST_MAIN(TstDavNotaFiscal)
#include "tst_davnotafiscal.moc"
