// The tax table screen offscreen on a copy of the upgraded database: the regime of the active
// issuer picks the tab and the rows' regime, a new state row's rates, the duplicate state, and
// the field rules and row checks as a manager types.
#include <registrations/tributacao.h>

#include <core/clientdataset.h>
#include <framework/dbedit.h>
#include <tests/registrations/cadastrofixture.h>
#include <tests/support/messagerecorder.h>

#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <tests/support/testmain.h>

namespace {

// Drives the real tax table form through clicks, key presses and field values, then reads the
// stored rows back from the database. Dialogs never wait for a person: MessageRecorder answers
// each one with the next queued script and keeps the messages for checking. The order therefore
// matters: the issuer is stored first, the scripts are queued in the order their pickers will
// open, and only then is the form built and shown. This document number is shared by the issuer
// row, the branch property and the benefit row.
const char *const kCnpjTrib = "11222333000181";

// The state picker answers with one state.
MessageRecorder::FormScript escolheEstado(const QString &uf)
{
    // The picker is moved to the wanted state before it is accepted. Another kind of dialog, or a
    // state not in the list, is rejected, so the form gets no choice and the test fails at its own
    // checks.
    return [uf](QDialog *d) {
        auto *t = qobject_cast<TFrmCadastro *>(d);
        if (!t || !t->CDSCadastro->Locate(QStringLiteral("EST_SIG"), uf))
            return int(QDialog::Rejected);
        return int(QDialog::Accepted);
    };
}

// Changing the index from code does not emit activated, which Qt keeps for the user's choice, so
// it is emitted by hand to set off the form's rules. The value is looked up in the items' data,
// not in their visible text; an unknown one gives index -1.
void escolhe(QComboBox *c, const QString &valor)
{
    c->setCurrentIndex(c->findData(valor));
    emit c->activated(c->currentIndex());
}

} // namespace

// One database serves all the tests, and each builds its own form on it. The states and properties
// from initTestCase stay, while tax tables and their state rows are cleared before each test; a
// test that uses other tables prepares them itself.
class TstTributacao : public QObject {
    Q_OBJECT
    CadastroFixture m_f;

    void emissor(const QString &osf)
    {
        // The old issuer always goes first, so at most one exists and an empty osf leaves none.
        // Since the form reads the issuer for its regime, call this before building it.
        m_f.exec(QStringLiteral("delete from DOCUMENTOFISCAL"));
        if (!osf.isEmpty())
            m_f.exec(QStringLiteral("insert into DOCUMENTOFISCAL (DOF_COD, DOF_INF, DOF_SIT, DOF_OSF) values (1, '%1', 'A', '%2')")
                         .arg(QLatin1String(kCnpjTrib), osf));
    }
    // A new tax table in insert with its description.
    static void novaTabela(TFrmCadTributacao &tela)
    {
        tela.BtnInclui->click();
        tela.CDSCadastro->FieldByName(QStringLiteral("TPC_DES"))->SetAsString(QStringLiteral("CONFECCAO"));
    }

private slots:
    void initTestCase()
    {
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        // SP becomes the own state, which decides between own-state and interstate rates. FIL_INF
        // must equal the issuer's DOF_INF, or the issuer would not be that of the active branch.
        m_f.propriedades({{QStringLiteral("MUN_EST"), QStringLiteral("SP")}, {QStringLiteral("FIL_INF"), QLatin1String(kCnpjTrib)}});
        m_f.exec(QStringLiteral("update or insert into ESTADO (EST_SIG, EST_NOM, EST_ICM) values ('SP', 'SAO PAULO', 18) matching (EST_SIG)"));
        // The 20.5 is deliberately unlike the 7 expected on BA's new row, so using the
        // destination's own rate by mistake would show.
        m_f.exec(QStringLiteral("update or insert into ESTADO (EST_SIG, EST_NOM, EST_ICM) values ('BA', 'BAHIA', 20.5) matching (EST_SIG)"));
    }
    void cleanupTestCase() { m_f.desmonta(); }
    void init()
    {
        // The state rows go before the tables, because TRU_TRI holds the code of the table they
        // belong to.
        m_f.exec(QStringLiteral("delete from TRIBUTACAOUF"));
        m_f.exec(QStringLiteral("delete from TRIBUTACAO"));
    }

    void semEmissorSoSimples()
    {
        emissor(QString());
        TFrmCadTributacao tela(nullptr, *m_f.dm);
        tela.show();
        // Without an issuer the regime falls back to "1".
        QCOMPARE(tela.Regime(), QStringLiteral("1"));
        QVERIFY(tela.PagTributacao->indexOf(tela.AbaSimples.tab) >= 0);
        // The other regime's tab is taken out of the page control, not merely disabled: its index
        // is -1.
        QCOMPARE(tela.PagTributacao->indexOf(tela.AbaNormal.tab), -1);
    }

    // Above the sub-limit: the normal tab; interstate and own-state rates; a state only once.
    void regimeNormalELinhas()
    {
        emissor(QStringLiteral("S"));
        MessageRecorder rec;
        rec.queueForm(escolheEstado(QStringLiteral("BA")));
        rec.queueForm(escolheEstado(QStringLiteral("SP")));
        // The third script picks BA again to provoke the duplicate message.
        rec.queueForm(escolheEstado(QStringLiteral("BA")));
        TFrmCadTributacao tela(nullptr, *m_f.dm);
        tela.show();
        QCOMPARE(tela.Regime(), QStringLiteral("3"));
        QVERIFY(tela.PagTributacao->indexOf(tela.AbaNormal.tab) >= 0);
        QCOMPARE(tela.PagTributacao->indexOf(tela.AbaSimples.tab), -1);
        novaTabela(tela);
        // The code is already there during the insert, so it can be read before saving and used to
        // find the stored rows.
        const int codigo = tela.CDSCadastro->FieldByName(QStringLiteral("TPC_COD"))->AsInteger();
        tela.AbaNormal.inclui->click();
        tela.AbaNormal.inclui->click();
        tela.AbaNormal.inclui->click();
        QCOMPARE(rec.texts(MessageKind::Information), QStringList{QString::fromUtf8("Estado já cadastrado, Favor Verificar!")});
        // Three clicks leave two rows: the repeated BA gives the message and adds nothing.
        QCOMPARE(tela.CDSEstadual->RecordCount(), 2);
        tela.BtnGrava->click();
        QCOMPARE(tela.CDSCadastro->State(), dsBrowse);
        const QString onde = QStringLiteral("TRU_TRI = %1 and TRU_REG = '3' and TRU_DES = ").arg(codigo);
        QCOMPARE(m_f.conta(QStringLiteral("TRIBUTACAOUF"), QStringLiteral("TRU_TRI = %1").arg(codigo)), 2);
        // From SP to BA the three rates start at the interstate 7; the own state below takes the
        // 18 of its ESTADO row.
        QCOMPARE(m_f.conta(QStringLiteral("TRIBUTACAOUF"), onde + QStringLiteral("'BA' and TRU_SAL = 7 and TRU_NAL = 7 and TRU_EAL = 7")), 1);
        QCOMPARE(m_f.conta(QStringLiteral("TRIBUTACAOUF"), onde + QStringLiteral("'SP' and TRU_SAL = 18 and TRU_NAL = 18 and TRU_EAL = 18")), 1);
    }

    // The field rules and the checks as typed; another state's closed non-contributor line
    // does not hold the row back.
    void regrasDaLinha()
    {
        emissor(QStringLiteral("N"));
        MessageRecorder rec;
        rec.queueForm(escolheEstado(QStringLiteral("BA")));
        TFrmCadTributacao tela(nullptr, *m_f.dm);
        tela.show();
        novaTabela(tela);
        tela.AbaNormal.inclui->click();
        TClientDataSet &ds = *tela.CDSEstadual;
        TFrmCadTributacao::Linha *l = tela.AbaNormal.linhas;

        // Choosing 60 overwrites what the new row had: the rate drops from 7 to 0, TRU_SRE becomes
        // 100 and the modality 6.
        escolhe(l[0].situacao, QStringLiteral("60"));
        QCOMPARE(ds.FieldByName(QStringLiteral("TRU_SAL"))->AsCurrency(), Currency());
        QCOMPARE(ds.FieldByName(QStringLiteral("TRU_SRE"))->AsCurrency(), Currency::fromDouble(100));
        QCOMPARE(ds.FieldByName(QStringLiteral("TRU_MSC"))->AsString(), QStringLiteral("6"));
        // Modality and MVA are closed because the situation settles them, while the ST value can
        // still be typed.
        QVERIFY(!l[0].modalidade->isEnabled() && !l[0].mva->isEnabled() && l[0].valorSt->isEnabled());
        // The other state's non-contributor line is closed.
        QVERIFY(!l[1].situacao->isEnabled() && !l[1].modalidade->isEnabled());

        escolhe(l[0].situacao, QStringLiteral("00"));
        // Situation 00 requires a rate, so zero is put back to make the save fail on that check.
        ds.FieldByName(QStringLiteral("TRU_SAL"))->SetValue(QVariant::fromValue(Currency()));
        tela.BtnGrava->click();
        QCOMPARE(rec.texts(MessageKind::Information).value(0),
                 QString::fromUtf8("Para situação tributária informada obrigatório informar a alíquota do ICMS!"));
        // A refused save keeps the form in insert and writes nothing, so the steps below go on
        // with the same record.
        QVERIFY(tela.CDSCadastro->State() == dsInsert);
        QCOMPARE(m_f.conta(QStringLiteral("TRIBUTACAO")), 0);

        ds.FieldByName(QStringLiteral("TRU_SAL"))->SetValue(QVariant::fromValue(Currency::fromDouble(7)));
        escolhe(l[2].situacao, QStringLiteral("10"));
        tela.BtnGrava->click();
        QCOMPARE(rec.texts(MessageKind::Information).value(1),
                 QString::fromUtf8("Para situação tributária informada favor definir a modalidade!"));
        QCOMPARE(m_f.conta(QStringLiteral("TRIBUTACAO")), 0);

        escolhe(l[2].modalidade, QStringLiteral("4"));
        // A non-contributor 10 without modality on BA, as older rows may hold: not checked.
        ds.FieldByName(QStringLiteral("TRU_NST"))->SetAsString(QStringLiteral("10"));
        ds.FieldByName(QStringLiteral("TRU_MSN"))->SetAsString(QStringLiteral("6"));
        tela.BtnGrava->click();
        // Still the two earlier messages: the last save raised none.
        QCOMPARE(rec.texts(MessageKind::Information).size(), 2);
        QCOMPARE(tela.CDSCadastro->State(), dsBrowse);
        QCOMPARE(m_f.conta(QStringLiteral("TRIBUTACAOUF"), QStringLiteral("TRU_DES = 'BA' and TRU_EST = '10' and TRU_MEN = '4'")), 1);
    }


    // The federal rates stay within 0 and 100, the benefit rows need a description, a CNPJ and
    // an information, F2 on the state page adds a state, a contributor CFOP not found opens the
    // picker with the other state's exits only, and the options are stored with the rows.
    void beneficiosCfopEOpcoes()
    {
        emissor(QStringLiteral("N"));
        // init does not clear the benefits, and a leftover row would upset the count at the end.
        m_f.exec(QStringLiteral("delete from TRIBUTACAOBENEFICIO"));
        m_f.exec(QStringLiteral("update or insert into TABINFOFISCAL (TIF_COD, TIF_DES, TIF_EST) values (100, 'CREDITO PRESUMIDO', 'SP') matching (TIF_COD)"));
        // 5102 is there to be filtered out: the picker must offer only codes starting with 6, and
        // 6108 is the one chosen.
        for (const char *c : {"5102", "6102", "6108"})
            m_f.exec(QStringLiteral("update or insert into CFOP (CFO_COD, CFO_NOM) values ('%1', 'VENDA') matching (CFO_COD)").arg(QLatin1String(c)));
        MessageRecorder rec;
        rec.queueForm(escolheEstado(QStringLiteral("BA")));
        QStringList listados;
        // Queued second because the state picker opens first, on F2. It notes every code offered
        // before choosing, in a list captured by reference that must outlive the form.
        rec.queueForm([&listados](QDialog *d) {
            auto *t = qobject_cast<TFrmCadastro *>(d);
            for (t->CDSCadastro->First(); !t->CDSCadastro->Eof(); t->CDSCadastro->Next())
                listados << t->CDSCadastro->FieldByName(QStringLiteral("CFO_COD"))->AsString();
            return t->CDSCadastro->Locate(QStringLiteral("CFO_COD"), QStringLiteral("6108")) ? int(QDialog::Accepted)
                                                                                            : int(QDialog::Rejected);
        });
        TFrmCadTributacao tela(nullptr, *m_f.dm);
        tela.resize(1366, 768);
        tela.show();
        tela.BtnInclui->click();
        tela.PagTributacao->setCurrentWidget(tela.TabBeneficio);
        tela.BtnIncluiBeneficio->click();
        QCOMPARE(rec.texts(MessageKind::Information).value(0), QString::fromUtf8("Favor definir a descrição!"));
        // The refusal also brings the user back to the page that holds the missing description.
        QCOMPARE(tela.PagTributacao->currentWidget(), tela.TabFederal);
        tela.CDSCadastro->FieldByName(QStringLiteral("TPC_DES"))->SetAsString(QStringLiteral("CONFECCAO"));
        // 150 is out of range, yet the benefit can still be added: the range is checked on saving.
        tela.CDSCadastro->FieldByName(QStringLiteral("TPC_PIS"))->SetAsString(QStringLiteral("150"));
        tela.BtnIncluiBeneficio->click();
        QCOMPARE(tela.CDSBeneficio->State(), dsInsert);
        QVERIFY(tela.PnlBeneficio->isVisible());

        // The save stops at the first failing check, so each correction uncovers the next message:
        // the range, then the CNPJ, then the information code.
        tela.BtnGrava->click();
        QCOMPARE(rec.texts(MessageKind::Information).value(1), QStringLiteral("Informe um valor entre 0 e 100!"));
        // Typed with a decimal comma, and found in the database as 1.65.
        tela.CDSCadastro->FieldByName(QStringLiteral("TPC_PIS"))->SetAsString(QStringLiteral("1,65"));
        tela.BtnGrava->click();
        QCOMPARE(rec.texts(MessageKind::Information).value(2), QStringLiteral("Informe o CNPJ!"));
        tela.CDSBeneficio->FieldByName(QStringLiteral("TBF_INF"))->SetAsString(QLatin1String(kCnpjTrib));
        tela.BtnGrava->click();
        QCOMPARE(rec.texts(MessageKind::Information).value(3), QString::fromUtf8("Informe o código da informação fiscal!"));
        tela.CDSBeneficio->FieldByName(QStringLiteral("TBF_TIF"))->SetAsInteger(100);
        // None of the three refused saves has written the table.
        QCOMPARE(m_f.conta(QStringLiteral("TRIBUTACAO")), 0);

        tela.PagTributacao->setCurrentWidget(tela.AbaNormal.tab);
        // The key goes to the form itself, which acts by the current page, so the state page has
        // to be selected first.
        QTest::keyClick(&tela, Qt::Key_F2);
        QCOMPARE(tela.CDSEstadual->RecordCount(), 1);
        tela.CDSEstadual->Edit();
        TDBEdit *cfop = tela.AbaNormal.cfopContribuinte;
        // setText emits neither textEdited nor editingFinished. Both are sent by hand in the order
        // typing and leaving the field would give; the look-up runs on the way out.
        cfop->setText(QStringLiteral("6999"));
        emit cfop->textEdited(cfop->text());
        emit cfop->editingFinished();
        // Without this check the loop below would pass even if the picker had never opened.
        QVERIFY(!listados.isEmpty());
        for (const QString &c : std::as_const(listados))
            QVERIFY2(c.startsWith(QLatin1Char('6')), qPrintable(c));
        // The code chosen in the picker replaces the 6999 that was typed.
        QCOMPARE(tela.CDSEstadual->FieldByName(QStringLiteral("TRU_CSC"))->AsString(), QStringLiteral("6108"));
        escolhe(tela.AbaNormal.opcao, QStringLiteral("I"));
        tela.AbaNormal.terceiros->click();

        tela.BtnGrava->click();
        // Four messages came from the refused steps, so this save raised none.
        QCOMPARE(rec.texts(MessageKind::Information).size(), 4);
        QCOMPARE(tela.CDSCadastro->State(), dsBrowse);
        QCOMPARE(m_f.conta(QStringLiteral("TRIBUTACAO"), QStringLiteral("TPC_PIS = 1.65")), 1);
        QCOMPARE(m_f.conta(QStringLiteral("TRIBUTACAOBENEFICIO"), QStringLiteral("TBF_INF = '%1' and TBF_TIF = 100").arg(QLatin1String(kCnpjTrib))), 1);
        // The chosen option is stored in TRU_SNO; of the two flags only TRU_SER turns to 'S', and
        // the untouched TRU_SNF is stored as 'N'.
        QCOMPARE(m_f.conta(QStringLiteral("TRIBUTACAOUF"), QStringLiteral("TRU_CSC = '6108' and TRU_SNO = 'I' and TRU_SER = 'S' and TRU_SNF = 'N'")), 1);
    }

    // A line's fiscal information: a code the table lacks opens the picker, empty clears it.
    void informacaoDaLinha()
    {
        emissor(QStringLiteral("N"));
        m_f.exec(QStringLiteral("update or insert into TABINFOFISCAL (TIF_COD, TIF_DES, TIF_EST) values (100, 'CREDITO PRESUMIDO', 'SP') matching (TIF_COD)"));
        MessageRecorder rec;
        rec.queueForm(escolheEstado(QStringLiteral("BA")));
        // Answers the picker opened by the unknown code 777 with the stored code 100.
        rec.queueForm([](QDialog *d) {
            auto *t = qobject_cast<TFrmCadastro *>(d);
            return t->CDSCadastro->Locate(QStringLiteral("TIF_COD"), 100) ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        TFrmCadTributacao tela(nullptr, *m_f.dm);
        tela.show();
        novaTabela(tela);
        tela.AbaNormal.inclui->click();
        tela.CDSEstadual->Edit();
        TDBEdit *e = tela.AbaNormal.linhas[2].informacao;
        e->setText(QStringLiteral("777"));
        emit e->textEdited(e->text());
        emit e->editingFinished();
        QCOMPARE(tela.CDSEstadual->FieldByName(QStringLiteral("TRU_ETF"))->AsInteger(), 100);
        e->setText(QString());
        emit e->textEdited(e->text());
        emit e->editingFinished();
        // Clearing the text leaves the field null rather than 0, so the row refers to no
        // information.
        QVERIFY(tela.CDSEstadual->FieldByName(QStringLiteral("TRU_ETF"))->IsNull());
        // Just the two pickers, state and information: emptying the field opened nothing and gave
        // no message.
        QCOMPARE(rec.shown().size(), 2);
    }
};

PDV_TEST_MAIN(TstTributacao)
#include "tst_tributacao.moc"
