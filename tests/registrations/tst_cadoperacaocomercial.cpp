// The commercial operations on a copy of the upgraded database: the save checks in their order,
// the kinds of each direction, the IPI framing ranges, one fiscal information per code and per
// state, and a new operation stored active with its information.
#include <registrations/cadoperacaocomercial.h>

#include <core/clientdataset.h>
#include <framework/dbedit.h>
#include <tests/registrations/cadastrofixture.h>
#include <tests/support/messagerecorder.h>

#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>
#include <tests/support/testmain.h>

namespace {

// Builds the script that answers the fiscal information look-up in place of a user: it moves the
// dialog's dataset to the given TIF_COD and accepts. The cast is tested first, so a dialog of
// another class is rejected without touching a dataset, and so is a list in which the code can't
// be found.
MessageRecorder::FormScript escolheInformacaoOpc(int codigo)
{
    return [codigo](QDialog *d) {
        auto *t = qobject_cast<TFrmCadastro *>(d);
        return t && t->CDSCadastro->Locate(QStringLiteral("TIF_COD"), codigo) ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
}

} // namespace

// All the tests share one mounted database through m_f, and nothing is cleared between them, so
// rows stored by one test are still there for the next. The first two tests call the rules class
// directly; the last two drive the screen itself.
class TstCadOperacaoComercial : public QObject {
    Q_OBJECT
    CadastroFixture m_f;

private slots:
    void initTestCase()
    {
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        // The "matching" clause updates a CFOP that the database copy already holds and inserts it
        // otherwise, so the names are known in both cases. novaOperacaoPelaTela relies on this
        // when it expects "OPERACAO 5102".
        for (const char *c : {"1102", "5102", "6102", "7101"})
            m_f.exec(QStringLiteral("update or insert into CFOP (CFO_COD, CFO_NOM) values ('%1', 'OPERACAO %1') matching (CFO_COD)").arg(QLatin1String(c)));
        // Codes 100 and 101 share the state SP and 102 belongs to BA. That is what lets the screen
        // test take 100, see 101 refused for its state, and still take 102.
        m_f.exec(QStringLiteral("update or insert into TABINFOFISCAL (TIF_COD, TIF_DES, TIF_EST, TIF_SPU) values (100, 'ISENCAO SP', 'SP', 'SP000001') matching (TIF_COD)"));
        m_f.exec(QStringLiteral("update or insert into TABINFOFISCAL (TIF_COD, TIF_DES, TIF_EST) values (101, 'OUTRA SP', 'SP') matching (TIF_COD)"));
        m_f.exec(QStringLiteral("update or insert into TABINFOFISCAL (TIF_COD, TIF_DES, TIF_EST) values (102, 'BAHIA', 'BA') matching (TIF_COD)"));
    }
    void cleanupTestCase() { m_f.desmonta(); }

    void gravacao_data()
    {
        QTest::addColumn<QString>("situacao");
        QTest::addColumn<QString>("interno");
        QTest::addColumn<QString>("fora");
        QTest::addColumn<QString>("exterior");
        QTest::addColumn<QString>("gno");
        QTest::addColumn<QString>("texto");
        QTest::newRow("saída com 1102") << "S" << "1102" << "" << "" << "C" << "Código CFOP no Estado não condiz com a situação informada!";
        QTest::newRow("saída com 5102") << "S" << "5102" << "6102" << "" << "C" << "";
        // 1102 and 2102 both suit an entry, so the check gets past them to the foreign code. There
        // an entry needs a code starting with 3, and 7101 starts with 7.
        QTest::newRow("entrada com 7101 no exterior") << "E" << "1102" << "2102" << "7101" << "C"
                                                      << "Código CFOP para o exterior não condiz com a situação informada!";
        QTest::newRow("entrada com 6102 fora") << "E" << "" << "6102" << "" << "C" << "Código CFOP fora do estado não condiz com a situação informada!";
        QTest::newRow("natureza sem código") << "S" << "" << "" << "" << "N" << "Informe a natureza da operação!";
        // Same empty codes as the row above, but with kind "O" instead of "N": the missing nature
        // is then accepted.
        QTest::newRow("operação comercial sem natureza") << "S" << "" << "" << "" << "O" << "";
    }
    void gravacao()
    {
        QFETCH(QString, situacao);
        QFETCH(QString, interno);
        QFETCH(QString, fora);
        QFETCH(QString, exterior);
        QFETCH(QString, gno);
        QFETCH(QString, texto);
        CadOperacaoComercialRules::Gravacao g;
        g.codigo = QStringLiteral("1");
        g.situacao = situacao;
        g.cfopInterno = interno;
        g.cfopInterestadual = fora;
        g.cfopExterior = exterior;
        g.gno = gno;
        const Recusa r = CadOperacaoComercialRules::ValidaGravacao(g);
        // No refusal is turned into a null QString, which compares equal to the empty text that
        // the accepted rows expect.
        QCOMPARE(r ? r->texto : QString(), texto);
        // A blank counts as no code. The other fields keep the values of the row, so in a row such
        // as "saída com 1102" this also proves that the code is checked before the CFOP.
        g.codigo = QStringLiteral(" ");
        QCOMPARE(CadOperacaoComercialRules::ValidaGravacao(g)->texto, QString::fromUtf8("Favor informar código!"));
        g.codigo = QStringLiteral("1");
        // The duplicate check is reached with both flags set: the record is being inserted and its
        // code exists. It too comes before the CFOP and nature checks, whose errors are still
        // present in the refused rows.
        g.inserindo = g.codigoExiste = true;
        QCOMPARE(CadOperacaoComercialRules::ValidaGravacao(g)->texto, QString::fromUtf8("Operação comercial já cadastrada!"));
    }

    void tiposFaixasEInformacoes()
    {
        QList<int> saida, entrada;
        for (const auto &t : CadOperacaoComercialRules::TiposOperacao(QStringLiteral("S")))
            saida << t.first;
        for (const auto &t : CadOperacaoComercialRules::TiposOperacao(QStringLiteral("E")))
            entrada << t.first;
        // The order counts as well as the content, since QList compares item by item. Kind 4 comes
        // first for exits, and it is the one the screen test finds selected on a new operation.
        // Kinds 10 and 13 belong to both directions.
        QCOMPARE(saida, QList<int>({4, 12, 2, 10, 7, 13}));
        QCOMPARE(entrada, QList<int>({9, 1, 11, 10, 3, 6, 13, 14}));
        QCOMPARE(CadOperacaoComercialRules::FaixaIpi(QStringLiteral("52")), qMakePair(301, 399));
        QCOMPARE(CadOperacaoComercialRules::FaixaIpi(QStringLiteral("04")), qMakePair(1, 99));
        QCOMPARE(CadOperacaoComercialRules::FaixaIpi(QStringLiteral("55")), qMakePair(101, 199));
        // With no IPI situation the range shrinks to the single code 999, the same value
        // novaOperacaoPelaTela finds in OPC_EIPI when OPC_STI is never filled in.
        QCOMPARE(CadOperacaoComercialRules::FaixaIpi(QString()), qMakePair(999, 999));
        QCOMPARE(CadOperacaoComercialRules::PrefixoCfop(QStringLiteral("E"), DestinoCfop::Exterior), QStringLiteral("3"));
        QCOMPARE(CadOperacaoComercialRules::PrefixoCfop(QStringLiteral("S"), DestinoCfop::Interestadual), QStringLiteral("6"));

        const QList<InformacaoOperacao> atuais{{100, QStringLiteral("SP")}};
        // This entry repeats both the code and the state, and the answer is about the code, so the
        // code is compared before the state.
        QCOMPARE(CadOperacaoComercialRules::ValidaInformacao(atuais, {100, QStringLiteral("SP")})->texto,
                 QString::fromUtf8("Informação fiscal já cadastrada!"));
        QCOMPARE(CadOperacaoComercialRules::ValidaInformacao(atuais, {101, QStringLiteral("SP")})->texto,
                 QString::fromUtf8("Informação fiscal já cadastrada para o estado de SP!"));
        QVERIFY(!CadOperacaoComercialRules::ValidaInformacao(atuais, {102, QStringLiteral("BA")}));

        QVariantMap params;
        // The filter text is not passed on as it stands: the situation comes out as the parameter
        // :SIT with "S" in the map, and the extra blanks in the input do no harm.
        QVERIFY(CadOperacaoComercialRules::SQLLista(QStringLiteral(" where OPC_ATV = 'A'    and OPC_SIT = 'S' "), &params)
                    .endsWith(QStringLiteral(" and OPC_SIT = :SIT ")));
        QCOMPARE(params.value(QStringLiteral("SIT")).toString(), QStringLiteral("S"));
        // The map is emptied so that the last check shows what the second call adds. A filter that
        // isn't recognised is dropped, leaving only the active operations and no parameter.
        params.clear();
        QVERIFY(CadOperacaoComercialRules::SQLLista(QStringLiteral(" where 1=1; delete from CFOP"), &params)
                    .endsWith(QStringLiteral(" where OPC_ATV = 'A' ")));
        QVERIFY(params.isEmpty());
    }

    // A new exit operation through the screen: refused with an entry CFOP, a second information
    // of SP refused, then stored active with its kind and information.
    void novaOperacaoPelaTela()
    {
        MessageRecorder rec;
        // The scripts are queued in the order of the three later clicks on BtnIncluiInformacao,
        // one for each look-up that opens.
        rec.queueForm(escolheInformacaoOpc(100));
        rec.queueForm(escolheInformacaoOpc(101));
        rec.queueForm(escolheInformacaoOpc(102));
        TFrmCadOperacaoComercial tela(nullptr, *m_f.dm);
        tela.resize(1366, 768);
        tela.show();
        tela.BtnInclui->click();
        TClientDataSet &ds = *tela.CDSCadastro;
        // The code is already filled in when the insert begins. It is kept here because the later
        // checks use it to find the stored rows.
        const int codigo = ds.FieldByName(QStringLiteral("OPC_COD"))->AsInteger();
        QVERIFY(codigo > 0);
        QCOMPARE(tela.CbTipo->currentData().toInt(), 4);
        ds.FieldByName(QStringLiteral("OPC_NOM"))->SetAsString(QStringLiteral("VENDA"));
        ds.FieldByName(QStringLiteral("OPC_CFO"))->SetAsString(QStringLiteral("1102"));
        tela.BtnIncluiInformacao->click();
        tela.BtnIncluiInformacao->click();
        tela.BtnIncluiInformacao->click();
        // Three clicks leave two rows: 100 for SP and 102 for BA, with 101 turned away because SP
        // is taken.
        QCOMPARE(tela.CDSInformacao->RecordCount(), 2);
        tela.BtnGrava->click();
        QCOMPARE(rec.texts(MessageKind::Information),
                 QStringList({QString::fromUtf8("Informação fiscal já cadastrada para o estado de SP!"),
                              QString::fromUtf8("Código CFOP no Estado não condiz com a situação informada!")}));
        // The refused save leaves the record in insertion, so correcting the CFOP and saving again
        // is enough; the rows of information needn't be chosen a second time.
        QCOMPARE(ds.State(), dsInsert);
        ds.FieldByName(QStringLiteral("OPC_CFO"))->SetAsString(QStringLiteral("5102"));
        tela.BtnGrava->click();
        QCOMPARE(ds.State(), dsBrowse);
        // Only OPC_NOM was typed, yet OPC_DES must hold the same text.
        QCOMPARE(m_f.conta(QStringLiteral("OPERACAOCOMERCIAL"),
                           QStringLiteral("OPC_COD = %1 and OPC_ATV = 'A' and OPC_MOT = 4 and OPC_NOM = 'VENDA' and OPC_DES = 'VENDA' and OPC_EIPI = 999").arg(codigo)),
                 1);
        QCOMPARE(m_f.conta(QStringLiteral("OPERACAOCOMERCIALINF"), QStringLiteral("OTF_OPC = %1").arg(codigo)), 2);
        // Read again, the new operation is in the list with its CFOP's name.
        QVERIFY(ds.Locate(QStringLiteral("OPC_COD"), codigo));
        QCOMPARE(ds.FieldByName(QStringLiteral("CFO_NOM"))->AsString(), QStringLiteral("OPERACAO 5102"));
    }

    // IPI 52 takes only framing codes 301 to 399: 999 typed opens the list of that range.
    void enquadramentoPelaSituacao()
    {
        // 999 is stored as a real row on purpose: when the look-up leaves it out, the cause is the
        // range and not a missing record.
        for (int c : {301, 350, 999})
            m_f.exec(QStringLiteral("update or insert into ENQUADRAMENTOIPI (IPI_COD, IPI_DES) values (%1, 'ENQUADRAMENTO %1') matching (IPI_COD)").arg(c));
        MessageRecorder rec;
        QList<int> listados;
        // The script records every row offered before choosing. The walk ends past the last row,
        // so Locate must come after it to stand on 350.
        rec.queueForm([&listados](QDialog *d) {
            auto *t = qobject_cast<TFrmCadastro *>(d);
            for (t->CDSCadastro->First(); !t->CDSCadastro->Eof(); t->CDSCadastro->Next())
                listados << t->CDSCadastro->FieldByName(QStringLiteral("IPI_COD"))->AsInteger();
            return t->CDSCadastro->Locate(QStringLiteral("IPI_COD"), 350) ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        TFrmCadOperacaoComercial tela(nullptr, *m_f.dm);
        tela.show();
        tela.BtnInclui->click();
        TClientDataSet &ds = *tela.CDSCadastro;
        // The situation must be set before the code is typed, because it decides the range that
        // the code is checked against.
        ds.FieldByName(QStringLiteral("OPC_STI"))->SetAsString(QStringLiteral("52"));
        TDBEdit *e = tela.DBEEnquadramento;
        e->setText(QStringLiteral("999"));
        // setText doesn't emit textEdited, and editingFinished needs a key or a loss of focus, so
        // both signals are sent by hand to imitate typing.
        emit e->textEdited(e->text());
        emit e->editingFinished();
        QCOMPARE(listados, QList<int>({301, 350}));
        QCOMPARE(ds.FieldByName(QStringLiteral("OPC_EIPI"))->AsInteger(), 350);
        // A code of the range is taken as typed.
        e->setText(QStringLiteral("301"));
        emit e->textEdited(e->text());
        emit e->editingFinished();
        // Still one dialog after two entries: 999 opened the look-up and 301 did not.
        QCOMPARE(rec.shown().size(), 1);
        QCOMPARE(ds.FieldByName(QStringLiteral("OPC_EIPI"))->AsInteger(), 301);
    }
};

PDV_TEST_MAIN(TstCadOperacaoComercial)
#include "tst_cadoperacaocomercial.moc"
