// The DAV editor driven through its widgets, as a salesperson and a cashier would: opened by
// class name, a DAV written and saved with the keys, the marks that enable the merge, the change
// of a printed DAV or of one held by another station, the cancel by the settings.
#include <tests/support/testmain.h>

#include "davfixture.h"
#include "davtela.h"

#include <core/dm.h>
#include <core/machineaddress.h>
#include <core/sistema.h>
#include <dav/movvendadav.h>
#include <dav/movvendadavdevolucao.h>
#include <framework/dbedit.h>
#include <framework/dbgrid.h>
#include <framework/formulario.h>
#include <framework/parametro.h>
#include <tests/support/fakeautorizacao.h>
#include <tests/support/fakeservicosvenda.h>
#include <tests/support/messagerecorder.h>

#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>

// Runs the DAV screen over a throwaway copy of a template database: each test seeds rows, opens
// the screen, sends keys and clicks, then checks widgets, the message boxes and the stored rows.
// The data module and its database are built anew before every test and every data row, so no test
// sees the rows of another. Within a test the order matters: settings and DAVs first, then the
// MessageRecorder, then the screen, and answers to boxes are queued before the key that raises
// them. Boxes and dialogs go through the recorder, which keeps their texts and supplies the
// replies.
class TstMovVendaDav : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init and cleanup around every test function and, for those with a _data
    // companion, around every row. The slot names are therefore fixed, and a _data slot must keep
    // the exact name of its test plus the suffix.
    void init();
    void cleanup();
    void novoDavPeloTeclado();
    void recusaSemClienteEMantemEdicao();
    void buscaDeClienteSemEscolha_data();
    void buscaDeClienteSemEscolha();
    void marcacaoHabilitaMescla_data();
    void marcacaoHabilitaMescla();
    void alteracaoRecusada_data();
    void alteracaoRecusada();
    void alteracaoReservaELibera();
    void cancelamento_data();
    void cancelamento();
    void itensPeloTeclado();
    void gravaDoCodigoDeBarras();
    void devolucaoNoDav();
    void mesclaPelaTela();
    void espacoMarcaODav_data();
    void espacoMarcaODav();

private:
    // The mode tells where the screen is opened from: "V" for the sale, empty for the main menu.
    // It decides whether F7 is offered, as marcacaoHabilitaMescla shows.
    std::unique_ptr<TFrmMovVendaDAV> abre(const QString &modo = QString());
    void propriedades(const QMap<QString, QVariant> &valores);
    // Reads a single value straight from the database through the data module's connection, so
    // that a check does not rest on what the screen's own dataset shows.
    QVariant valor(const QString &sql, const QVariantList &params = {})
    {
        return TestSupport::valorSql(m_dm->Conexao(), sql, params);
    }
    // Marks a DAV as a mouse user does, by clicking its cell in column 0. The DAV must already be
    // in the list, and the dataset is left standing on it. A failed check returns from this helper
    // alone: the test is marked as failed but the caller goes on.
    static void marca(TFrmMovVendaDAV &tela, int cod)
    {
        QVERIFY(tela.CDSCadastro->Locate(QStringLiteral("DAV_COD"), cod));
        // RecNo counts from 1 and model rows from 0, so the second record is row 1.
        const QModelIndex celula = tela.DBGPesquisa->model()->index(tela.CDSCadastro->RecNo() - 1, 0);
        // An item view takes its mouse events on the viewport, and visualRect answers in viewport
        // coordinates, so the click has to be sent there and not to the grid itself.
        QTest::mouseClick(tela.DBGPesquisa->viewport(), Qt::LeftButton, {},
                          tela.DBGPesquisa->visualRect(celula).center());
    }

    // Declared before m_dm so that it is destroyed after it: the directory holds the database file
    // that the data module has open. cleanup resets the two in the same order.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TFrmDM> m_dm;
    // The one member that init does not rebuild: the same object is handed to the screen's
    // registration in every test, so any state it gathers lasts for the whole run.
    FakeServicosVenda m_servicos;
};

// Builds the world of one test from nothing. The tests count on records that they do not insert
// themselves: salesperson 1, payment condition 3, the customer with document 11144477735 and
// product 10.
void TstMovVendaDav::init()
{
    TestSupport::useTestLockFolder();
    m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/davtela-XXXXXX"));
    const QString path = m_dir->filePath(QStringLiteral("dav.fdb"));
    QString erro;
    QVERIFY2(TestSupport::TemplateDatabase::copyTo(path, &erro), qPrintable(erro));
    // The factories are shared static state, so they go back to their defaults before the data
    // module is created; otherwise what one test left there would reach the next.
    TFrmDM::Factories() = TFrmDMFactories();
    m_dm = std::make_unique<TFrmDM>(*TSistema::GetInstance());
    m_dm->Conectar(path);
    davCadastros(m_dm->Conexao());
    // The screen is opened by its class name, so it must be registered before abre is called, and
    // again for each new data module.
    RegistraTelaMovVendaDAV(*m_dm, m_servicos);
    // Starts every test from the default settings. A test that needs others calls propriedades
    // again before it opens the screen.
    propriedades({});
}

void TstMovVendaDav::cleanup()
{
    // The data module goes first, because it uses the database file that disappears with the
    // directory.
    m_dm.reset();
    m_dir.reset();
}

void TstMovVendaDav::propriedades(const QMap<QString, QVariant> &valores)
{
    propriedadesDav(m_dm->QryPropriedade(), valores);
}

std::unique_ptr<TFrmMovVendaDAV> TstMovVendaDav::abre(const QString &modo)
{
    return abreTelaDav(modo);
}

// F2, the salesperson's code and Enter, F8: the DAV is stored numbered, digested and free, and
// the list shows it.
void TstMovVendaDav::novoDavPeloTeclado()
{
    MessageRecorder rec;
    auto tela = abre();
    QVERIFY(tela);
    QCOMPARE(tela->windowTitle(), QStringLiteral("Documento auxiliar de venda (DAV)"));
    // Opened from the main menu the screen cannot generate a sale, so F7 starts disabled.
    QVERIFY(!tela->BtnGeraVenda->isEnabled());
    QTest::keyClick(tela->DBGPesquisa, Qt::Key_F2);
    QCOMPARE(tela->CDSCadastro->State(), dsInsert);
    QCOMPARE(tela->PagPrincipal->currentWidget(), tela->TabCadastro);
    // The database has no DAV yet, so the first sequence number is 1.
    QCOMPARE(tela->DBESequencial->text(), QStringLiteral("1"));
    // While a DAV is being written the buttons swap: saving becomes possible and a second
    // inclusion does not.
    QVERIFY(tela->BtnGrava->isEnabled());
    QVERIFY(!tela->BtnInclui->isEnabled());
    // Without the salesperson the post refuses it and the DAV stays in writing.
    QTest::keyClick(tela->DBEObs, Qt::Key_F8);
    QVERIFY(!rec.texts().isEmpty());
    QCOMPARE(tela->CDSCadastro->State(), dsInsert);
    QCOMPARE(valor(QStringLiteral("select count(*) from DOCUMENTOAUXILIARVENDA")).toInt(), 0);
    // Drops the refusal just provoked, so that the check after the second F8 sees only new
    // messages.
    rec.clear();
    tela->DBEVendedor->setFocus();
    QTest::keyClicks(tela->DBEVendedor, QStringLiteral("1"));
    QTest::keyClick(tela->DBEVendedor, Qt::Key_Return);
    // The name appears only after Enter has looked up the typed code, which shows that the lookup
    // ran and not merely that the digit was stored.
    QCOMPARE(tela->DBTVendedor->text(), QStringLiteral("VENDEDORA ANA"));
    tela->DBECondicaoPagto->setFocus();
    QTest::keyClicks(tela->DBECondicaoPagto, QStringLiteral("3"));
    QTest::keyClick(tela->DBECondicaoPagto, Qt::Key_Return);
    QCOMPARE(tela->DBTCondicaoPagto->text(), QStringLiteral("30 DIAS"));
    tela->DBEObs->setFocus();
    QTest::keyClicks(tela->DBEObs, QStringLiteral("ENTREGAR SEXTA"));
    QTest::keyClick(tela->DBEObs, Qt::Key_F8);
    QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
    QCOMPARE(tela->CDSCadastro->State(), dsBrowse);
    QCOMPARE(tela->PagPrincipal->currentWidget(), tela->TabPesquisa);
    // Joins the columns into one text so that a single comparison covers them: sequence 1, 'C',
    // 'A', '1', 'S', '-' for a DAV held by no station, then the note. In SQL a null makes the
    // whole concatenation null, so only DAV_MAC, which is expected to be null, gets a coalesce.
    QCOMPARE(
        valor(QStringLiteral(
                  "select DAV_SEQ || DAV_FRM || DAV_SIT || DAV_FPA || DAV_LOG || coalesce(DAV_MAC, '-') || DAV_OBS "
                  "from DOCUMENTOAUXILIARVENDA"))
            .toString(),
        QStringLiteral("1CA1S-ENTREGAR SEXTA"));
    QVERIFY(!valor(QStringLiteral("select DAV_MD5 from DOCUMENTOAUXILIARVENDA")).toString().isEmpty());
    QCOMPARE(tela->CDSCadastro->RecordCount(), 1);
    // The list names the condition of the stored DAV.
    QCOMPARE(tela->CDSCadastro->FieldByName(QStringLiteral("CDP_NOM"))->AsString(), QStringLiteral("30 DIAS"));
}

// A cheque-paid order without customer: the box, the focus on the document, still in edit.
void TstMovVendaDav::recusaSemClienteEMantemEdicao()
{
    MessageRecorder rec;
    auto tela = abre();
    QTest::keyClick(tela->DBGPesquisa, Qt::Key_F2);
    // Sets the salesperson directly in the field; without one the save would be refused for that
    // reason before the missing customer could be tested.
    tela->CDSCadastro->FieldByName(QStringLiteral("DAV_FUN"))->SetAsInteger(1);
    tela->DBCTipo->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the signal is sent by hand to run the screen's handler.
    emit tela->DBCTipo->activated(0);
    tela->DBCForma->setCurrentIndex(1);
    emit tela->DBCForma->activated(1);
    // The list position and the stored code differ: position 1 is stored as "2".
    QCOMPARE(tela->CDSCadastro->FieldByName(QStringLiteral("DAV_FPA"))->AsString(), QStringLiteral("2"));
    tela->BtnGrava->click();
    QCOMPARE(rec.texts(), QStringList{QStringLiteral("Favor informar cliente!")});
    QCOMPARE(tela->CDSCadastro->State(), dsInsert);
    // The refusal leaves the cursor where the missing data goes, so the document can be typed at
    // once, as the next step does.
    QCOMPARE(QApplication::focusWidget(), tela->DBEColaborador);
    QCOMPARE(valor(QStringLiteral("select count(*) from DOCUMENTOAUXILIARVENDA")).toInt(), 0);
    // With the customer's document the same order saves, named after the customer.
    QTest::keyClicks(tela->DBEColaborador, QStringLiteral("11144477735"));
    QTest::keyClick(tela->DBEColaborador, Qt::Key_Return);
    QCOMPARE(tela->DBTNomeCliente->text(), QStringLiteral("MARIA CLIENTE"));
    // The type of document is filled in along with the customer, here "CPF" for the eleven digits
    // typed.
    QCOMPARE(tela->CDSCadastro->FieldByName(QStringLiteral("DAV_TPC"))->AsString(), QStringLiteral("CPF"));
    rec.clear();
    tela->BtnGrava->click();
    QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
    QCOMPARE(valor(QStringLiteral("select DAV_INC from DOCUMENTOAUXILIARVENDA")).toString(),
             QStringLiteral("11144477735"));
}

// An unknown document opens the customer search; closed without a choice, a typed document (or a
// cash DAV) is cleared, while a cheque DAV with nothing typed goes back to the document.
void TstMovVendaDav::buscaDeClienteSemEscolha_data()
{
    // The position in the payment combo: 0 is cash and 1 is cheque, as in the test above.
    QTest::addColumn<int>("forma");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<bool>("voltaAoDocumento");
    QTest::newRow("documento desconhecido em cheque") << 1 << QStringLiteral("22233344405") << false;
    QTest::newRow("nada digitado em cheque") << 1 << QString() << true;
    QTest::newRow("nada digitado em dinheiro") << 0 << QString() << false;
}

void TstMovVendaDav::buscaDeClienteSemEscolha()
{
    QFETCH(int, forma);
    QFETCH(QString, digitado);
    QFETCH(bool, voltaAoDocumento);
    // No form handler is queued here, so the customer search that opens ends without a choice.
    MessageRecorder rec;
    auto tela = abre();
    QTest::keyClick(tela->DBGPesquisa, Qt::Key_F2);
    tela->DBCForma->setCurrentIndex(forma);
    emit tela->DBCForma->activated(forma);
    // Starts with the focus away from the document field, so that finding it there at the end
    // proves that the screen moved it.
    tela->DBEObs->setFocus();
    if (digitado.isEmpty()) {
        // A programmatic click does not move the focus to the button, so the note field still has
        // it when the search opens.
        tela->BtnCliente->click();
    } else {
        tela->DBEColaborador->setFocus();
        QTest::keyClicks(tela->DBEColaborador, digitado);
        QTest::keyClick(tela->DBEColaborador, Qt::Key_Return);
    }
    // Checked in both directions. In the typed case the focus was on the document field before
    // Enter, so false there means that the screen moved it away.
    QCOMPARE(QApplication::focusWidget() == tela->DBEColaborador, voltaAoDocumento);
    QVERIFY(tela->CDSCadastro->FieldByName(QStringLiteral("DAV_INC"))->AsString().isEmpty());
    QVERIFY(tela->DBTNomeCliente->text().isEmpty());
    QCOMPARE(tela->CDSCadastro->State(), dsInsert);
}

void TstMovVendaDav::marcacaoHabilitaMescla_data()
{
    QTest::addColumn<QString>("modo");
    QTest::addColumn<QList<int>>("marcados");
    // F2, F3, F4, F6, F7, F9 enabled, as 0/1.
    QTest::addColumn<QString>("esperado");
    // Read by position: "111001" has F2, F3, F4 and F9 enabled, F6 and F7 disabled. A single mark
    // is enough to disable those four, as the next rows expect.
    QTest::newRow("nada marcado, da venda") << "V" << QList<int>{} << "111001";
    QTest::newRow("um marcado, da venda") << "V" << QList<int>{1} << "000010";
    // The same single mark as in the row above, but without the sale behind the screen there is
    // nothing to hand the DAV to, so F7 stays disabled too.
    QTest::newRow("um marcado, do menu principal") << "" << QList<int>{1} << "000000";
    QTest::newRow("dois marcados, do menu principal") << "" << QList<int>{1, 2} << "000100";
    // DAV 3 is finished, so the click on it must not count: the result equals that of two marks,
    // and F7 stays disabled even from the sale because more than one DAV is marked.
    QTest::newRow("dois marcados e um finalizado, da venda") << "V" << QList<int>{1, 2, 3} << "000100";
}

void TstMovVendaDav::marcacaoHabilitaMescla()
{
    QFETCH(QString, modo);
    QFETCH(QList<int>, marcados);
    QFETCH(QString, esperado);
    // The totals 10, 20 and 30 let the selection panel tell which DAVs were really marked.
    davGravado(m_dm->Conexao(), 1, 1, QStringLiteral("A"), QVariant(), QStringLiteral("10"));
    davGravado(m_dm->Conexao(), 2, 2, QStringLiteral("A"), QVariant(), QStringLiteral("20"));
    davGravado(m_dm->Conexao(), 3, 3, QStringLiteral("F"), QVariant(), QStringLiteral("30"));
    MessageRecorder rec;
    auto tela = abre(modo);
    // The finished DAV shows with "Todos".
    tela->CbxSituacao->setCurrentIndex(3);
    // Choosing the situation is not enough for the check below: the list is read again by the
    // query button.
    tela->BtnConsulta->click();
    QCOMPARE(tela->CDSCadastro->RecordCount(), 3);
    for (int cod : marcados)
        marca(*tela, cod);
    // Marking leaves the dataset on the last DAV clicked. Going back to DAV 1 gives every row the
    // same current record, an open DAV, before the buttons are worked out.
    QVERIFY(tela->CDSCadastro->Locate(QStringLiteral("DAV_COD"), 1));
    tela->HabilitaBotoes();
    // The buttons are listed in the order of the "esperado" column, F2 to F9; a change in one
    // order must be made in the other.
    QString obtido;
    for (QPushButton *b :
         {tela->BtnInclui, tela->BtnAltera, tela->BtnExclui, tela->BtnMescla, tela->BtnGeraVenda, tela->BtnImprime})
        obtido += b->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    QCOMPARE(obtido, esperado);
    QCOMPARE(tela->PnlSelecao->isVisible(), !marcados.isEmpty());
    // One mark shows 10,00 and two show 10 + 20 = 30,00. With the finished DAV clicked as well the
    // sum is still 30,00 and not 60,00, which proves that it was not marked.
    if (!marcados.isEmpty())
        QCOMPARE(tela->PnlSelecao->text(),
                 marcados.size() == 1 ? QStringLiteral("Seleção: 10,00") : QStringLiteral("Seleção: 30,00"));
    QCOMPARE(tela->BtnGeraVenda->text(), QStringLiteral("F7-Gera venda"));
}

void TstMovVendaDav::alteracaoRecusada_data()
{
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QVariant>("valorColuna");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("já impresso") << "DAV_COV" << QVariant(15)
                                 << "Dav já impresso, não é permitido alterar, favor verificar!";
    QTest::newRow("com outra estação") << "DAV_MAC" << QVariant(QStringLiteral("BB-BB-BB-BB-BB-02"))
                                       << "Este DAV está sendo alterado em outro computador, favor verificar!";
}

void TstMovVendaDav::alteracaoRecusada()
{
    QFETCH(QString, coluna);
    QFETCH(QVariant, valorColuna);
    QFETCH(QString, mensagem);
    davGravado(m_dm->Conexao(), 1, 1);
    // A column name cannot be a bound parameter, so it is put into the text with arg, while the
    // value is bound and keeps its type, a number or a text.
    TestSupport::executaSql(m_dm->Conexao(),
                            QStringLiteral("update DOCUMENTOAUXILIARVENDA set %1 = ? where DAV_COD = 1").arg(coluna),
                            {valorColuna});
    MessageRecorder rec;
    auto tela = abre(QStringLiteral("V"));
    QTest::keyClick(tela->DBGPesquisa, Qt::Key_F3);
    QCOMPARE(rec.texts(), QStringList{mensagem});
    QCOMPARE(tela->CDSCadastro->State(), dsBrowse);
    QCOMPARE(tela->PagPrincipal->currentWidget(), tela->TabPesquisa);
    // A refused change must not touch the reservation: a DAV held by another station still names
    // that station, and a printed one is not left reserved by this one.
    QCOMPARE(valor(QStringLiteral("select coalesce(DAV_MAC, '') from DOCUMENTOAUXILIARVENDA")).toString(),
             coluna == QLatin1String("DAV_MAC") ? valorColuna.toString() : QString());
}

// F3 reserves the DAV for this station; "Cancela" gives it back, and so does closing the screen.
void TstMovVendaDav::alteracaoReservaELibera()
{
    davGravado(m_dm->Conexao(), 1, 1);
    MessageRecorder rec;
    // Answers Yes to any question without a queued reply, so that neither cancelling nor closing
    // stops at a confirmation.
    rec.setDefaultReply(MessageReply::Yes);
    auto tela = abre();
    QTest::keyClick(tela->DBGPesquisa, Qt::Key_F3);
    QCOMPARE(tela->CDSCadastro->State(), dsEdit);
    // The reservation is already in the database while the DAV is still being edited, which is how
    // another station can see it.
    QCOMPARE(valor(QStringLiteral("select DAV_MAC from DOCUMENTOAUXILIARVENDA")).toString(), GetIdentificacaoEstacao());
    tela->BtnCancela->click();
    QCOMPARE(tela->CDSCadastro->State(), dsBrowse);
    // The coalesce turns a freed DAV into the word "livre", and the 'S' after it is DAV_LOG.
    QCOMPARE(
        valor(QStringLiteral("select coalesce(DAV_MAC, 'livre') || DAV_LOG from DOCUMENTOAUXILIARVENDA")).toString(),
        QStringLiteral("livreS"));
    // Reserves the DAV a second time, which also shows that the cancelled change left it open to
    // be changed again.
    QTest::keyClick(tela->DBGPesquisa, Qt::Key_F3);
    QCOMPARE(tela->CDSCadastro->State(), dsEdit);
    // Closes in the middle of the change, without cancelling first, so the release must come from
    // the closing itself.
    tela->close();
    QCOMPARE(valor(QStringLiteral("select coalesce(DAV_MAC, 'livre') from DOCUMENTOAUXILIARVENDA")).toString(),
             QStringLiteral("livre"));
}

void TstMovVendaDav::cancelamento_data()
{
    QTest::addColumn<QString>("bev");
    QTest::addColumn<bool>("confirma");
    QTest::addColumn<QStringList>("mensagens");
    QTest::addColumn<QString>("situacao");
    // The reply here is Yes, yet the only message is the refusal: the setting is checked before
    // the question, which is never asked.
    QTest::newRow("proibido") << "S" << true
                              << QStringList{QStringLiteral(
                                     "Cancelamento de documento auxiliar de venda (DAV) não permitido!")}
                              << "A";
    QTest::newRow("não confirmado") << "N" << false << QStringList{QStringLiteral("Confirma o cancelamento?")} << "A";
    QTest::newRow("confirmado") << "N" << true << QStringList{QStringLiteral("Confirma o cancelamento?")} << "C";
}

void TstMovVendaDav::cancelamento()
{
    QFETCH(QString, bev);
    QFETCH(bool, confirma);
    QFETCH(QStringList, mensagens);
    QFETCH(QString, situacao);
    // PRS_BEV must be set before the screen opens: 'S' forbids the cancel and 'N' lets it reach
    // the confirmation.
    propriedades({{QStringLiteral("PRS_BEV"), bev}});
    davGravado(m_dm->Conexao(), 1, 1);
    MessageRecorder rec;
    rec.queueReply(confirma ? MessageReply::Yes : MessageReply::No);
    // Declared before the screen, so it is still there when the screen is destroyed at the end of
    // the test.
    FakeAutorizacao gate(*m_dm);
    auto tela = abre();
    QTest::keyClick(tela->DBGPesquisa, Qt::Key_F4);
    QCOMPARE(rec.texts(), mensagens);
    QCOMPARE(valor(QStringLiteral("select DAV_SIT from DOCUMENTOAUXILIARVENDA")).toString(), situacao);
    // The closing date is written only by a cancel that goes through; in the other rows it must
    // still be null.
    QCOMPARE(valor(QStringLiteral("select DAV_DTF from DOCUMENTOAUXILIARVENDA")),
             situacao == QLatin1String("C") ? QVariant(QDate::currentDate()) : QVariant());
    // The open list no longer shows a cancelled DAV.
    QCOMPARE(tela->CDSCadastro->RecordCount(), situacao == QLatin1String("C") ? 0 : 1);
}

// A DAV filled as a salesperson does: a piece by code and one by barcode, a barcode taken back in
// "Estorno", a dress typed in the item panel with two sizes that split by their prices, a line
// cancelled with F4, the discount typed below and above the price-list discount, then F8.
void TstMovVendaDav::itensPeloTeclado()
{
    FbDatabase &db = m_dm->Conexao();
    // The dress has a base price of 60 but its own prices for size 1 (50) and size 3 (55), so 60
    // must not appear in any line. Only the first and third size names are filled, which leaves
    // size 2 out of use. The barcode stands for the dress in size 1.
    for (const char *sql :
         {"update PRODUTO set PRO_VLR = 100 where PRO_COD = 10",
          "insert into GRADE (GRD_COD, GRD_NOM) values (1, 'ROUPA')",
          "insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_GRD, PRO_G01, PRO_G03, PRO_VLR) "
          "values (1234, '001234', 'VESTIDO', 1, 'P', 'G', 60)",
          "insert into PRODUTOPAUTATAMANHO (PMT_PRO, PMT_PAT, PMT_TAM, PMT_PRU) values (1234, 'V', 1, 50)",
          "insert into PRODUTOPAUTATAMANHO (PMT_PRO, PMT_PAT, PMT_TAM, PMT_PRU) values (1234, 'V', 3, 55)",
          "insert into CODIGOBARRAS (CBA_COD, CBA_PRO, CBA_TAM, CBA_TIP) values ('7891000000017', 1234, 1, 'N')"})
        TestSupport::executaSql(db, QLatin1String(sql));
    propriedades({{QStringLiteral("PRS_UPV"), QStringLiteral("S")},
                  {QStringLiteral("PRS_UPA"), QStringLiteral("N")},
                  {QStringLiteral("PRS_TPTA"), QStringLiteral("S")},
                  {QStringLiteral("PRS_TPP"), QStringLiteral("P")},
                  {QStringLiteral("PRS_DPV"), QVariant::fromValue(TestSupport::money("-5"))},
                  {QStringLiteral("PRS_PPDT"), QStringLiteral("S")},
                  {QStringLiteral("PRS_TDPP"), QStringLiteral("S")},
                  {QStringLiteral("PRS_DCS"), 6},
                  {QStringLiteral("PRS_CDE"), 2}});
    MessageRecorder rec;
    auto tela = abre();
    QVERIFY(tela);
    QTest::keyClick(tela->DBGPesquisa, Qt::Key_F2);
    // The setting PRS_DPV is -5 and the new DAV gets a price-list discount of 5 percent: the sign
    // is turned when the value reaches DAV_PDP.
    QCOMPARE(tela->CDSCadastro->FieldByName(QStringLiteral("DAV_PDP"))->AsCurrency(), TestSupport::money("5"));
    tela->DBEVendedor->setFocus();
    QTest::keyClicks(tela->DBEVendedor, QStringLiteral("1"));
    QTest::keyClick(tela->DBEVendedor, Qt::Key_Return);
    tela->DBECondicaoPagto->setFocus();
    QTest::keyClicks(tela->DBECondicaoPagto, QStringLiteral("3"));
    QTest::keyClick(tela->DBECondicaoPagto, Qt::Key_Return);

    // Reads a code as a scanner does: F11 takes the focus to the barcode field, then the digits
    // arrive followed by Enter. A failed comparison leaves only the lambda, not the test.
    const auto escaneia = [&](const QString &codigo) {
        QTest::keyClick(tela->DBEObs, Qt::Key_F11);
        QCOMPARE(QApplication::focusWidget(), tela->EdtCodBarra);
        QTest::keyClicks(tela->EdtCodBarra, codigo);
        QTest::keyClick(tela->EdtCodBarra, Qt::Key_Return);
    };
    // The barcode field also takes a plain product code, here 10; the next call uses a real
    // barcode.
    escaneia(QStringLiteral("10"));
    escaneia(QStringLiteral("7891000000017"));
    QCOMPARE(tela->CDSItens->RecordCount(), 2);
    tela->RbEstorno->click();
    // In "Estorno" the same barcode takes away the piece that it had added, so the list goes from
    // two lines back to one.
    escaneia(QStringLiteral("7891000000017"));
    QCOMPARE(tela->CDSItens->RecordCount(), 1);
    tela->RbInclusao->click();
    QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));

    // The item panel: the dress with 2 pieces of size 01 and 1 of size 03.
    tela->DBGItens->setFocus();
    QTest::keyClick(tela->DBGItens, Qt::Key_F2);
    QVERIFY(tela->PnlCadItens->isVisible());
    QCOMPARE(QApplication::focusWidget(), tela->DBEProduto);
    QTest::keyClicks(tela->DBEProduto, QStringLiteral("1234"));
    QTest::keyClick(tela->DBEProduto, Qt::Key_Return);
    QCOMPARE(tela->LblGrade[0]->text(), QStringLiteral("P"));
    // Position 0 is size 01. The second size has no name in the product's grade, so its box stays
    // closed to typing.
    QVERIFY(tela->DBEGrade[0]->isEnabled() && !tela->DBEGrade[1]->isEnabled() && tela->DBEGrade[2]->isEnabled());
    QCOMPARE(QApplication::focusWidget(), tela->DBEGrade[0]);
    QTest::keyClicks(tela->DBEGrade[0], QStringLiteral("2"));
    tela->DBEGrade[2]->setFocus();
    QTest::keyClicks(tela->DBEGrade[2], QStringLiteral("1"));
    // With the item panel open F8 saves the item, not the DAV; the same key saves the whole DAV at
    // the end of the test.
    QTest::keyClick(tela->DBEGrade[2], Qt::Key_F8);
    QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
    // A new line waits; Esc in the product code leaves the loop.
    QCOMPARE(QApplication::focusWidget(), tela->DBEProduto);
    QTest::keyClick(tela->DBEProduto, Qt::Key_Escape);
    QVERIFY(!tela->PnlCadItens->isVisible());
    // One line of product 10 plus two of the dress: the single entry was split because its sizes
    // have different prices.
    QCOMPARE(tela->CDSItens->RecordCount(), 3);
    // 1 x 100 + 2 x 50 + 1 x 55 = 255.
    QCOMPARE(tela->LblTotalProdutos->text(), QStringLiteral("255,00"));

    // F4 on the first line cancels it.
    tela->CDSItens->First();
    rec.queueReply(MessageReply::Yes);
    QTest::keyClick(tela->DBGItens, Qt::Key_F4);
    QCOMPARE(rec.texts(), QStringList{QStringLiteral("Confirma o cancelamento?")});
    // The cancelled line leaves the list and the total, 255 - 100 = 155, but not the DAV: it is
    // stored with situation 'C', as the query at the end shows.
    QCOMPARE(tela->CDSItens->RecordCount(), 2);
    QCOMPARE(tela->LblTotalProdutos->text(), QStringLiteral("155,00"));
    rec.clear();

    // The discount typed: below the price list's 7,75 it goes back; above it becomes a percentage.
    tela->PagItens->setCurrentWidget(tela->TabOutras);
    // The lower limit is 5 percent of 155, that is 7,75. So 7,00 is put back to 7,75, while 30,00
    // is accepted as typed.
    for (const auto &[texto, esperado] : {std::pair{"7,00", "7,75"}, std::pair{"30,00", "30,00"}}) {
        tela->DBEDesconto->setFocus();
        tela->DBEDesconto->selectAll();
        QTest::keyClicks(tela->DBEDesconto, QLatin1String(texto));
        // Leaving the field is what makes the screen judge the typed value, since no Enter is
        // sent.
        tela->DBEPercDesconto->setFocus();
        QCOMPARE(tela->LblDesconto->text(), QLatin1String(esperado));
    }
    // Read after both turns, so exactly one message also proves that 30,00 raised none.
    QCOMPARE(rec.texts(), QStringList{QStringLiteral("Valor do desconto não pode ser inferior ao desconto da pauta!")});
    // The percentage covers only what goes beyond the price-list discount, over the value already
    // reduced by it: (30 - 7.75) / (155 - 7.75) = 22.25 / 147.25, or 15.11 percent.
    QCOMPARE(tela->CDSCadastro->FieldByName(QStringLiteral("DAV_PDE"))->AsCurrency(), TestSupport::money("15.11"));
    rec.clear();
    QTest::keyClick(tela->DBEObs, Qt::Key_F8);
    QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
    // Each line reads product:situation:quantity:price, in the order of DAI_COD. The inner query
    // does the ordering, because list() has no order of its own.
    QCOMPARE(valor(QStringLiteral("select list(DAI_PRO || ':' || DAI_SIT || ':' || cast(DAI_QTD as integer) || ':' || "
                                  "cast(DAI_PRU as numeric(9,2)), ' ') from (select * from "
                                  "DOCUMENTOAUXILIARVENDAITENS order by DAI_COD)"))
                 .toString(),
             QStringLiteral("10:C:1:100.00 1234:S:2:50.00 1234:S:1:55.00"));
    // 155 of products less the 30 of discount; the cancelled line does not count.
    QCOMPARE(Currency::fromVariant(valor(QStringLiteral("select DAV_TOT from DOCUMENTOAUXILIARVENDA"))),
             TestSupport::money("125"));
}

// The scanner's last code read, F8 straight from the barcode field saves the DAV.
void TstMovVendaDav::gravaDoCodigoDeBarras()
{
    TestSupport::executaSql(m_dm->Conexao(), QStringLiteral("update PRODUTO set PRO_VLR = 100 where PRO_COD = 10"));
    // The same settings as in itensPeloTeclado, so that the item goes through the same price and
    // discount rules.
    propriedades({{QStringLiteral("PRS_UPV"), QStringLiteral("S")},
                  {QStringLiteral("PRS_UPA"), QStringLiteral("N")},
                  {QStringLiteral("PRS_TPTA"), QStringLiteral("S")},
                  {QStringLiteral("PRS_TPP"), QStringLiteral("P")},
                  {QStringLiteral("PRS_DPV"), QVariant::fromValue(TestSupport::money("-5"))},
                  {QStringLiteral("PRS_PPDT"), QStringLiteral("S")},
                  {QStringLiteral("PRS_TDPP"), QStringLiteral("S")},
                  {QStringLiteral("PRS_DCS"), 6},
                  {QStringLiteral("PRS_CDE"), 2}});
    MessageRecorder rec;
    auto tela = abre();
    QVERIFY(tela);
    QTest::keyClick(tela->DBGPesquisa, Qt::Key_F2);
    tela->DBEVendedor->setFocus();
    QTest::keyClicks(tela->DBEVendedor, QStringLiteral("1"));
    QTest::keyClick(tela->DBEVendedor, Qt::Key_Return);
    tela->DBECondicaoPagto->setFocus();
    QTest::keyClicks(tela->DBECondicaoPagto, QStringLiteral("3"));
    QTest::keyClick(tela->DBECondicaoPagto, Qt::Key_Return);
    QTest::keyClick(tela->DBEObs, Qt::Key_F11);
    QCOMPARE(QApplication::focusWidget(), tela->EdtCodBarra);
    QTest::keyClicks(tela->EdtCodBarra, QStringLiteral("10"));
    QTest::keyClick(tela->EdtCodBarra, Qt::Key_Return);
    QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
    QCOMPARE(tela->CDSItens->RecordCount(), 1);
    // After Enter the focus stays in the barcode field, ready for the next code. That is why F8
    // has to work from there as well.
    QCOMPARE(QApplication::focusWidget(), tela->EdtCodBarra);
    QTest::keyClick(tela->EdtCodBarra, Qt::Key_F8);
    QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
    QCOMPARE(tela->CDSCadastro->State(), dsBrowse);
    QCOMPARE(valor(QStringLiteral("select count(*) from DOCUMENTOAUXILIARVENDAITENS")).toInt(), 1);
}

// "F10-Outros", "Devolução": the returned goods read in the DAV's return dialog net the DAV
// (DAV_DEV) and are stored with it as lines of situation 'E' with their digest; a DAV with
// returns and no customer is refused.
void TstMovVendaDav::devolucaoNoDav()
{
    // Both prices are set to the same 35, so the value of the returned goods does not depend on
    // which of them is used.
    TestSupport::executaSql(m_dm->Conexao(),
                            QStringLiteral("update PRODUTO set PRO_VLR = 35, PRO_VLA = 35 where PRO_COD = 10"));
    MessageRecorder rec;
    auto tela = abre();
    QTest::keyClick(tela->DBGPesquisa, Qt::Key_F2);
    tela->CDSCadastro->FieldByName(QStringLiteral("DAV_FUN"))->SetAsInteger(1);
    // Without the customer the dialog does not open.
    tela->MenDevolucao->trigger();
    QCOMPARE(rec.texts(), QStringList{QStringLiteral("Favor informar o cliente!")});
    QTest::keyClicks(tela->DBEColaborador, QStringLiteral("11144477735"));
    QTest::keyClick(tela->DBEColaborador, Qt::Key_Return);
    rec.clear();
    // The dialog is modal, so the steps are queued before it opens and run inside it. A dialog of
    // another class is answered with 0, the value of a rejected dialog, and the checks below then
    // fail.
    rec.queueForm([](QDialog *d) {
        auto *f = qobject_cast<TFrmMovVendaDavDevolucao *>(d);
        if (!f)
            return 0;
        f->show();
        // The same piece is read twice: 2 x 35 gives the 70 expected in DAV_DEV.
        for (int vez = 0; vez < 2; ++vez) {
            QTest::keyClicks(f->EdtProduto, QStringLiteral("000010"));
            QTest::keyClick(f->EdtProduto, Qt::Key_Return);
        }
        QTest::mouseClick(f->BtnFecha, Qt::LeftButton);
        // Hands back the result that the dialog itself set when its close button was clicked.
        return d->result();
    });
    // F10 is pressed as the user would, but the action is triggered directly in the next step, so
    // the test does not depend on a popup menu being open.
    QTest::keyClick(tela->DBGItens, Qt::Key_F10);
    tela->MenDevolucao->trigger();
    QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
    QCOMPARE(tela->CDSCadastro->FieldByName(QStringLiteral("DAV_DEV"))->AsCurrency(), TestSupport::money("70"));
    // The customer taken off again: a DAV with returns needs one.
    tela->CDSCadastro->FieldByName(QStringLiteral("DAV_INC"))->Clear();
    // The returns alone make the customer mandatory here: the payment was never changed to cheque,
    // the other case in which the customer is required.
    tela->BtnGrava->click();
    QCOMPARE(rec.texts(), QStringList{QStringLiteral("Favor informar cliente!")});
    QTest::keyClicks(tela->DBEColaborador, QStringLiteral("11144477735"));
    QTest::keyClick(tela->DBEColaborador, Qt::Key_Return);
    rec.clear();
    tela->BtnGrava->click();
    QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
    QCOMPARE(valor(QStringLiteral("select DAV_DEV from DOCUMENTOAUXILIARVENDA")).value<Currency>(),
             TestSupport::money("70"));
    // The two readings became one stored line: "E2" is situation 'E' with quantity 2, and 'md5'
    // says that its digest is filled without fixing its value.
    QCOMPARE(valor(QStringLiteral("select list(DAI_SIT || cast(DAI_QTD as integer) || '/' || "
                                  "iif(DAI_MD5 is null, '-', 'md5')) from DOCUMENTOAUXILIARVENDAITENS"))
                 .toString(),
             QStringLiteral("E2/md5"));
}

// "F6-Mescla" on two marked DAVs: asked, then a new open DAV in the list and the two cancelled.
void TstMovVendaDav::mesclaPelaTela()
{
    FbDatabase &db = m_dm->Conexao();
    // The totals agree with the items inserted below, 1 x 10 and 2 x 10, so the merged DAV can be
    // checked both by quantity and by value.
    davGravado(db, 101, 1, QStringLiteral("A"), QVariant(), QStringLiteral("10"));
    davGravado(db, 102, 2, QStringLiteral("A"), QVariant(), QStringLiteral("20"));
    TestSupport::executaSql(db, QStringLiteral("insert into DOCUMENTOAUXILIARVENDAITENS (DAI_COD, DAI_DAV, DAI_PRO, "
                                               "DAI_SIT, DAI_QTD, DAI_PRU) values (1001, 101, 10, 'S', 1, 10)"));
    TestSupport::executaSql(db, QStringLiteral("insert into DOCUMENTOAUXILIARVENDAITENS (DAI_COD, DAI_DAV, DAI_PRO, "
                                               "DAI_SIT, DAI_QTD, DAI_PRU) values (1002, 102, 10, 'S', 2, 10)"));
    MessageRecorder rec;
    auto tela = abre();
    marca(*tela, 101);
    marca(*tela, 102);
    tela->HabilitaBotoes();
    QVERIFY(tela->BtnMescla->isEnabled());
    // Refuses first: the count must still be two DAVs, and the marks must survive for the second
    // click to ask again.
    rec.queueReply(MessageReply::No);
    tela->BtnMescla->click();
    QCOMPARE(TestSupport::valorSql(db, QStringLiteral("select count(*) from DOCUMENTOAUXILIARVENDA")).toInt(), 2);
    rec.queueReply(MessageReply::Yes);
    tela->BtnMescla->click();
    // The recorder was not cleared in between, so the question appears twice, once for the No and
    // once for the Yes.
    QCOMPARE(rec.texts(MessageKind::Confirmation),
             (QStringList{QStringLiteral("Deseja mesclar os DAV selecionados?"),
                          QStringLiteral("Deseja mesclar os DAV selecionados?")}));
    QVERIFY(rec.texts(MessageKind::Error).isEmpty());
    QCOMPARE(TestSupport::valorSql(db, QStringLiteral("select count(*) from DOCUMENTOAUXILIARVENDA where DAV_SIT = 'C' "
                                                      "and DAV_OBS starting with 'Mesclado para o DAV número: '"))
                 .toInt(),
             2);
    // With both originals cancelled, the only DAV left in situation 'A' is the new one.
    const int novo = TestSupport::valorSql(db, QStringLiteral("select DAV_COD from DOCUMENTOAUXILIARVENDA where "
                                                              "DAV_SIT = 'A'"))
                         .toInt();
    // Compares the sum of the quantities, 1 + 2 = 3, so the check holds whether the merge keeps
    // two lines or joins them into one.
    QCOMPARE(TestSupport::valorSql(db,
                                   QStringLiteral("select sum(DAI_QTD) from DOCUMENTOAUXILIARVENDAITENS where "
                                                  "DAI_DAV = ?"),
                                   {novo})
                 .toDouble(),
             3.0);
    QCOMPARE(TestSupport::valorSql(db, QStringLiteral("select DAV_TOT from DOCUMENTOAUXILIARVENDA where DAV_COD = ?"),
                                   {novo})
                 .value<Currency>(),
             TestSupport::money("30"));
    // The test does not query the list again, so finding the new DAV there means that the merge
    // refreshed it.
    QVERIFY(tela->CDSCadastro->Locate(QStringLiteral("DAV_COD"), novo));
}

// A till without a mouse: the space bar on the list marks the open DAV it stands on, as a click
// on its selection cell does; a second press unmarks it.
void TstMovVendaDav::espacoMarcaODav_data()
{
    QTest::addColumn<int>("espacos");
    QTest::addColumn<QString>("marca");
    QTest::newRow("uma vez: marcado") << 1 << QStringLiteral("X");
    QTest::newRow("duas vezes: desmarcado") << 2 << QString();
}

void TstMovVendaDav::espacoMarcaODav()
{
    QFETCH(int, espacos);
    // Inside this test the name is the expected text and hides the helper marca, which is not
    // needed because the marking is done by the keyboard.
    QFETCH(QString, marca);
    davGravado(m_dm->Conexao(), 101, 1, QStringLiteral("A"), QVariant(), QStringLiteral("10"));
    MessageRecorder rec;
    auto tela = abre();
    QVERIFY(tela->CDSCadastro->Locate(QStringLiteral("DAV_COD"), 101));
    tela->DBGPesquisa->setFocus();
    for (int i = 0; i < espacos; ++i)
        QTest::keyClick(tela->DBGPesquisa, Qt::Key_Space);
    // Trimmed because the field may come padded with blanks; the unmarked row expects an empty
    // text.
    QCOMPARE(tela->CDSCadastro->FieldByName(QStringLiteral("SELECAO"))->AsString().trimmed(), marca);
    QCOMPARE(tela->CDSCadastro->FieldByName(QStringLiteral("DAV_COD"))->AsInteger(), 101);
    QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
}

// Supplies the program's main function for this class. The moc include that follows is needed
// because a class with Q_OBJECT is declared in a .cpp file and not in a header.
PDV_TEST_MAIN(TstMovVendaDav)
#include "tst_movvendadav.moc"
