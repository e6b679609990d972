// The report e-mail tool on screen: its list (typed addresses, chosen customers once, removal),
// the send button's state, and the report's PDF going out through the shop's SMTP server (Cc),
// Office 365 (To) or the workstation's mail program (blind copies), with the stops that send
// nothing.
#include <fiscal/email/fercolaboradoremail.h>
#include <fiscal/email/fercolaboradoremail_rules.h>

#include <cloud/emailapi.h>
#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/sistema.h>
#include <framework/buttonselecao.h>
#include <framework/dbgrid.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/smtpsink.h>
#include <tests/support/sqlteste.h>
#include <tests/support/tempdatabase.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>
#include <widgets/reportprinter.h>
#include <widgets/textpageprinter.h>

#include <tests/support/testmain.h>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtGui/QTextCursor>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

class TstFerColaboradorEmail : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TFrmDM> m_dm;
    std::unique_ptr<SmtpSink> m_sink;
    TextPageJob m_relatorio;

    void sql(const QString &texto) { TestSupport::executaSql(m_dm->Conexao(), texto); }
    QString pdf() const { return TFerColaboradorEmailRules(*m_dm).CaminhoRelatorioPDF(); }
    QString registro() const { return m_dir->filePath(QStringLiteral("programa-email.txt")); }

    std::unique_ptr<TFrmFerColaboradorEmail> tela()
    {
        auto t = std::make_unique<TFrmFerColaboradorEmail>(*m_dm);
        t->Rdprint = &m_relatorio;
        t->show();
        t->activateWindow();
        [&] { QVERIFY(QTest::qWaitForWindowActive(t.get())); }();
        return t;
    }
    void digita(TFrmFerColaboradorEmail &t, const QString &email)
    {
        t.EdtEmail->setFocus();
        QTest::keyClicks(t.EdtEmail, email);
        QTest::keyClick(t.EdtEmail, Qt::Key_Return);
    }
    // The selection dialog's answer: these customers chosen.
    void seleciona(TFrmFerColaboradorEmail &t, const QStringList &documentos)
    {
        t.BtnSelecao->SetDialogo([documentos](TButtonSelecaoPDV *botao) {
            QStringList codigos;
            for (const QString &d : documentos)
                codigos << QLatin1Char('\'') + d + QLatin1Char('\'');
            botao->Filtros()->Cliente()->Retornos.Codigo = codigos.join(QLatin1Char(','));
            return true;
        });
        QTest::keyClick(&t, Qt::Key_F6);
    }
    QStringList lista(TFrmFerColaboradorEmail &t) const
    {
        QStringList r;
        TClientDataSet &ds = t.Rules().CDSCadastro();
        for (ds.First(); !ds.Eof(); ds.Next())
            r << ds.FieldByName(QStringLiteral("CLI_EMA"))->AsString();
        return r;
    }
    void servidor(const QString &api)
    {
        sql(QStringLiteral("delete from SERVIDOREMAIL"));
        sql(QStringLiteral("insert into SERVIDOREMAIL (SVE_EMA, SVE_SER, SVE_POR, SVE_SEN, SVE_TLS, SVE_MET, SVE_AUT, "
                           "SVE_SSL, SVE_API, SVE_CID, SVE_CSE) values ('loja@propria.com.br', '127.0.0.1', %1, "
                           "'segredo', 3, 0, 'S', 'S', '%2', 'cliente-app', 'segredo-app')")
                .arg(m_sink->port())
                .arg(api));
    }

private slots:
    void initTestCase()
    {
        TestSupport::useTestLockFolder();
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/colabemail-XXXXXX"));
        qputenv("PDV_DATA_ROOT", m_dir->filePath(QStringLiteral("dados")).toUtf8());
        qputenv("PDV_USER_ROOT", m_dir->filePath(QStringLiteral("usuario")).toUtf8());
        QString erro;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(m_dir->filePath(QStringLiteral("pdv.fdb")), &erro),
                 qPrintable(erro));
        TFrmDM::Factories() = TFrmDMFactories();
        m_dm = std::make_unique<TFrmDM>(*TSistema::GetInstance());
        m_dm->Conectar(m_dir->filePath(QStringLiteral("pdv.fdb")));
        // The sink takes the shop's login: its password, or the same text as the bearer token.
        m_sink = std::make_unique<SmtpSink>(m_dir->filePath(QStringLiteral("smtp")),
                                            QStringLiteral("loja@propria.com.br"), QStringLiteral("segredo"));
        QVERIFY2(m_sink->start(), qPrintable(m_sink->errorString()));
        qputenv("PDV_MAIL_CA_FILE", m_sink->certificatePath().toUtf8());
        qputenv("PDV_MAIL_OAUTH2_SMTP_HOST", "127.0.0.1");
        qputenv("PDV_MAIL_OAUTH2_SMTP_PORT", QByteArray::number(m_sink->port()));
        // The workstation's mail program: writes down what it was asked, one argument a line.
        const QString programa = m_dir->filePath(QStringLiteral("programa-email.sh"));
        QFile script(programa);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1'\n")
                         .arg(registro())
                         .toUtf8());
        script.close();
        QVERIFY(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        qputenv("PDV_MAIL_PROGRAMA", programa.toUtf8());
        sql(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_EMA) values "
                           "('CPF', '12345678909', 'ANA', 'ana@cliente.com.br')"));
        sql(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_EMA) values "
                           "('CPF', '98765432100', 'BIA', 'bia@cliente.com.br')"));
        sql(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_EMA) values "
                           "('CNPJ', '11222333000181', 'SEM EMAIL', 'sem-arroba')"));
        m_relatorio.opcoes.captionSetup = QStringLiteral("Vendas por vendedor");
        TextPage pagina;
        pagina.itens << TextPlacement{1, 1, QStringLiteral("VENDAS POR VENDEDOR")};
        m_relatorio.paginas << pagina;
    }
    void cleanupTestCase()
    {
        m_dm.reset();
    }
    void init()
    {
        QFile::remove(registro());
        QFile::remove(pdf());
        QDir(pdf()).removeRecursively();
    }

    // The list: customers chosen twice and the customer without a valid address, typed texts.
    void lista()
    {
        MessageRecorder rec;
        auto t = tela();
        QCOMPARE(t->EdtAssunto->text(), QStringLiteral("Vendas por vendedor"));
        QCOMPARE(t->EdtMensagem->toPlainText(), QStringLiteral("Segue PDF em anexo."));
        QVERIFY2(!t->BtnGrava->isEnabled(), "lista vazia: F8-Envia desligado");
        QVERIFY(!t->BtnItensInclui->isEnabled());
        seleciona(*t, {QStringLiteral("123.456.789-09"), QStringLiteral("11.222.333/0001-81")});
        seleciona(*t, {QStringLiteral("123.456.789-09"), QStringLiteral("98765432100")});
        QCOMPARE(lista(*t), (QStringList{"ana@cliente.com.br", "bia@cliente.com.br"}));
        QVERIFY(t->BtnGrava->isEnabled());

        digita(*t, QStringLiteral("  "));
        digita(*t, QStringLiteral("contador@"));
        t->EdtEmail->clear();
        QVERIFY(!t->BtnItensInclui->isEnabled());
        digita(*t, QStringLiteral("  gerente@loja.com.br "));
        QCOMPARE(rec.texts(MessageKind::Information), (QStringList{"Favor informar um e-mail", "Email Inválido!"}));
        QCOMPARE(lista(*t).last(), QStringLiteral("  gerente@loja.com.br "));
        QVERIFY(t->EdtEmail->text().isEmpty());

        // A click on the mark removes the row and the customer from the choice.
        const int coluna = 1;
        QCOMPARE(t->DBGColaboradorEmail->ColumnField(coluna)->FieldName(), QStringLiteral("MARCA"));
        const QRect celula = t->DBGColaboradorEmail->visualRect(t->DBGColaboradorEmail->model()->index(0, coluna));
        QTest::mouseClick(t->DBGColaboradorEmail->viewport(), Qt::LeftButton, {}, celula.center());
        QCOMPARE(lista(*t), (QStringList{"bia@cliente.com.br", "  gerente@loja.com.br "}));
        QCOMPARE(t->BtnSelecao->Filtros()->Cliente()->Retornos.Codigo, QStringLiteral("'98765432100'"));
        const QRect outra = t->DBGColaboradorEmail->visualRect(t->DBGColaboradorEmail->model()->index(0, 0));
        QTest::mouseClick(t->DBGColaboradorEmail->viewport(), Qt::LeftButton, {}, outra.center());
        QCOMPARE(lista(*t).size(), 2);

        // In the message Enter breaks the line, Ctrl+Enter moves on, Esc is "Cancela": leaving a
        // list with rows asks first.
        t->EdtMensagem->setFocus();
        t->EdtMensagem->moveCursor(QTextCursor::End);
        QTest::keyClick(t->EdtMensagem, Qt::Key_Return);
        QCOMPARE(t->EdtMensagem->toPlainText(), QStringLiteral("Segue PDF em anexo.\n"));
        QTest::keyClick(t->EdtMensagem, Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(!t->EdtMensagem->hasFocus());
        QCOMPARE(t->EdtMensagem->toPlainText(), QStringLiteral("Segue PDF em anexo.\n"));
        rec.clear();
        rec.queueReplies({MessageReply::No});
        t->EdtMensagem->setFocus();
        QTest::keyClick(t->EdtMensagem, Qt::Key_Escape);
        QVERIFY(t->isVisible());
        rec.queueReplies({MessageReply::Yes});
        t->BtnCancela->click();
        QCOMPARE(rec.texts(MessageKind::Confirmation), (QStringList{"Deseja Cancelar?", "Deseja Cancelar?"}));
        QVERIFY(!t->isVisible());
        // An empty list closes at once.
        rec.clear();
        auto vazia = tela();
        vazia->BtnCancela->click();
        QVERIFY(!vazia->isVisible());
        QCOMPARE(rec.texts(), QStringList());
    }

    // Through the shop's server every address travels in Cc, through Office 365 in To; the PDF
    // went along and is gone afterwards.
    void envioPeloServidor_data()
    {
        QTest::addColumn<QString>("api");
        QTest::addColumn<QString>("para");
        QTest::addColumn<QString>("cc");
        QTest::addColumn<bool>("xoauth2");
        QTest::newRow("SMTP: todos em Cc") << "N"
                                           << ""
                                           << "ana@cliente.com.br, gerente@loja.com.br" << false;
        QTest::newRow("Office 365: todos em Para") << "S"
                                                   << "ana@cliente.com.br, gerente@loja.com.br"
                                                   << "" << true;
    }
    void envioPeloServidor()
    {
        QFETCH(QString, api);
        QFETCH(QString, para);
        QFETCH(QString, cc);
        QFETCH(bool, xoauth2);
        servidor(api);
        const int passos = int(m_sink->sessao().size());
        TEmailAPI tokens(m_dm->Sistema());
        tokens.EmailRemetente = QStringLiteral("loja@propria.com.br");
        tokens.GravaTokens(QStringLiteral("segredo"), QStringLiteral("renovacao"), 3600);
        const int antes = int(m_sink->mensagens().size());
        MessageRecorder rec;
        auto t = tela();
        seleciona(*t, {QStringLiteral("12345678909")});
        digita(*t, QStringLiteral("gerente@loja.com.br"));
        t->CBServidorEmail->setChecked(true);
        QTest::keyClick(t.get(), Qt::Key_F8);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("E-mail enviado com sucesso.")});
        const QList<SmtpSink::Mensagem> m = m_sink->mensagens();
        QCOMPARE(int(m.size()), antes + 1);
        QCOMPARE(m.last().para, para);
        QCOMPARE(m.last().cc, cc);
        QVERIFY2(m.last().de.contains(QStringLiteral("<loja@propria.com.br>")), qPrintable(m.last().de));
        QCOMPARE(m.last().assunto, QStringLiteral("Vendas por vendedor"));
        QVERIFY(m.last().corpo.contains(QStringLiteral("Segue PDF em anexo.")));
        QCOMPARE(m.last().anexos.size(), 1);
        QCOMPARE(m.last().anexos.first().nome, QStringLiteral("relatorio.pdf"));
        QVERIFY(m.last().anexos.first().conteudo.startsWith("%PDF"));
        QStringList logins;
        for (const QString &passo : m_sink->sessao().mid(passos))
            if (passo.startsWith(QLatin1String("AUTH ")))
                logins << passo;
        QCOMPARE(logins.size(), 1);
        QVERIFY2(logins.first().endsWith(QLatin1String(" loja@propria.com.br")), qPrintable(logins.first()));
        QCOMPARE(logins.first().startsWith(QLatin1String("AUTH XOAUTH2")), xoauth2);
        QVERIFY2(!QFile::exists(pdf()), "o PDF do relatório foi apagado");
    }

    // Without the server the mail program gets the addresses as blind copies and the PDF, which
    // stays for it to read.
    void envioPeloProgramaDeEmail()
    {
        MessageRecorder rec;
        auto t = tela();
        seleciona(*t, {QStringLiteral("12345678909"), QStringLiteral("98765432100")});
        t->EdtAssunto->setText(QStringLiteral("Relatório de junho"));
        QTest::keyClick(t.get(), Qt::Key_F8);
        QCOMPARE(rec.texts(), QStringList());
        QFile f(registro());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList args = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(args, (QStringList{"--utf8", "--bcc", "ana@cliente.com.br", "--bcc", "bia@cliente.com.br", "--subject",
                                    "Relatório de junho", "--body", "Segue PDF em anexo.", "--attach", pdf()}));
        QVERIFY(QFileInfo(pdf()).size() > 0);
    }

    // What sends nothing: no address with the mail program, a mail program that refuses, a PDF
    // that cannot be written, a server that cannot be reached (the PDF kept).
    void naoEnvia()
    {
        MessageRecorder rec;
        auto t = tela();
        QMetaObject::invokeMethod(t.get(), "BtnGravaClick");
        QCOMPARE(rec.texts(MessageKind::Information),
                 QStringList{QStringLiteral("Não existe clientes com endereço de email cadastrado! Favor Verificar!")});
        QVERIFY(!QFile::exists(registro()));

        // A mail program that refuses the message.
        digita(*t, QStringLiteral("gerente@loja.com.br"));
        const QByteArray programa = qgetenv("PDV_MAIL_PROGRAMA");
        qputenv("PDV_MAIL_PROGRAMA", "false");
        rec.clear();
        QTest::keyClick(t.get(), Qt::Key_F8);
        qputenv("PDV_MAIL_PROGRAMA", programa);
        QCOMPARE(rec.texts(MessageKind::Error).size(), 1);
        QVERIFY2(rec.texts(MessageKind::Error).first().startsWith(QStringLiteral("O programa de e-mail recusou a mensagem")),
                 qPrintable(rec.texts(MessageKind::Error).first()));

        servidor(QStringLiteral("N"));
        const int antes = int(m_sink->mensagens().size());
        t->CBServidorEmail->setChecked(true);
        QFile::remove(pdf());
        QVERIFY(QDir().mkpath(pdf()));
        rec.clear();
        QTest::keyClick(t.get(), Qt::Key_F8);
        QCOMPARE(rec.texts(MessageKind::Information), QStringList());
        QCOMPARE(rec.texts(MessageKind::Error).size(), 1);
        QVERIFY2(rec.texts(MessageKind::Error)
                     .first()
                     .startsWith(QStringLiteral("Não foi possível gerar o PDF do relatório.")),
                 qPrintable(rec.texts(MessageKind::Error).first()));
        QCOMPARE(int(m_sink->mensagens().size()), antes);
        QDir(pdf()).removeRecursively();

        // No server answers on the stored port.
        sql(QStringLiteral("update SERVIDOREMAIL set SVE_POR = 1"));
        rec.clear();
        QTest::keyClick(t.get(), Qt::Key_F8);
        QCOMPARE(rec.texts(MessageKind::Information), QStringList());
        QCOMPARE(rec.texts(MessageKind::Error).size(), 1);
        QVERIFY2(rec.texts(MessageKind::Error).first().startsWith(QStringLiteral("Falha ao enviar email\r")),
                 qPrintable(rec.texts(MessageKind::Error).first()));
        QCOMPARE(int(m_sink->mensagens().size()), antes);
        QVERIFY2(QFile::exists(pdf()), "o PDF fica até o próximo envio");
    }

    // The previews of a text report and of a template report open the tool with their pages.
    void abertoPelaVisualizacao();
};

void TstFerColaboradorEmail::abertoPelaVisualizacao()
{
    ReportPage pagina;
    pagina.linhas = 3;
    QStringList assuntos;
    QByteArray pdfRelatorio;
    for (int k = 0; k < 2; ++k) {
        MessageRecorder rec;
        rec.queueForm([](QDialog *janela) {
            // The preview: its E-mail button opens the tool over the same pages.
            if (auto *email = janela->findChild<QPushButton *>(QStringLiteral("BtnEmail")))
                email->click();
            return int(QDialog::Accepted);
        });
        rec.queueForm([&](QDialog *janela) {
            if (auto *t = qobject_cast<TFrmFerColaboradorEmail *>(janela)) {
                t->show();
                assuntos << t->EdtAssunto->text();
                // The template report's pages made the PDF the mail program is handed.
                if (k == 1) {
                    t->Rules().IncluiEmail(QStringLiteral("ana@cliente.com.br"));
                    QMetaObject::invokeMethod(t, "BtnGravaClick");
                    QFile f(pdf());
                    if (f.open(QIODevice::ReadOnly))
                        pdfRelatorio = f.read(4);
                }
            }
            return int(QDialog::Rejected);
        });
        if (k == 0)
            TextPagePrinter(EmailDoTexto(*m_dm)).mostra(m_relatorio);
        else
            ReportPrinter(m_dm->Sistema(), EmailDoRelatorio(*m_dm))
                .mostra({pagina}, QStringLiteral("Relatório 12 - Tipo documento 3 - Carnê"));
    }
    QCOMPARE(assuntos, (QStringList{"Vendas por vendedor", "Relatório 12 - Tipo documento 3 - Carnê"}));
    QCOMPARE(pdfRelatorio, QByteArray("%PDF"));
}

PDV_TEST_MAIN(TstFerColaboradorEmail)
#include "tst_fercolaboradoremail.moc"
