#include <core/clientdataset.h>
#include <core/datasetprovider.h>
#include <core/fbdatabase.h>
#include <core/screenhelpers.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/tempdatabase.h>

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

// A QObject with the property kinds the setter knows and one it does not.
class Alvo : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Numero MEMBER numero)
    Q_PROPERTY(QString Texto MEMBER texto)
    Q_PROPERTY(double Valor MEMBER valor)
    Q_PROPERTY(Cor Cor MEMBER cor)
    Q_PROPERTY(QDate Data MEMBER data)
public:
    enum Cor { clWindow, clInfoBk };
    Q_ENUM(Cor)
    int numero = 0;
    QString texto;
    double valor = 0;
    Cor cor = clWindow;
    QDate data;
};

class TstScreenHelpers : public QObject {
    Q_OBJECT

private slots:
    void reconcileTexts_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("warning");

        QTest::newRow("excecao geral na insercao") << int(ukInsert)
            << "exception 1\nEX_GERAL\nEstoque insuficiente para o produto 10"
            << "Não foi possível inserir os dados.\nEstoque insuficiente para o produto 10" << true;
        QTest::newRow("exclusao com movimentacao") << int(ukDelete)
            << "violation of FOREIGN KEY constraint \"FK_X\" on table \"CLIENTE\""
            << "\nNão é possível excluir os dados pois já possui movimentação para o registro!" << true;
        QTest::newRow("alteracao com chave estrangeira") << int(ukModify) << "foreign key violated"
            << "\nNão é possível atualizar os dados!" << true;
        QTest::newRow("fechamento de estoque") << int(ukInsert)
            << "exception 3\nEX_GERAL\nFechamento de estoque: O produto 123 ja possui fechamento, favor verificar!"
            << "O produto 123 ja possui fechamento, favor verificar!" << false;
        QTest::newRow("quantidade da filial") << int(ukModify)
            << "Operation violates CHECK constraint CK_PRL_QTR on view or table PRODUTOLOCAL"
            << "Quantidade não disponível para movimento nesta filial, favor verificar!" << false;
        QTest::newRow("custo antes do saldo inicial") << int(ukInsert) << "At trigger 'TR_CTM_BINSUPD' line: 4"
            << "Atenção\nNão é possivel movimentar custo com data inferior ao saldo inicial, favor verificar!"
            << false;
        QTest::newRow("outro erro, com sinal de formato") << int(ukModify) << "lock conflict %1 %s"
            << "Não foi possível alterar os dados.\nlock conflict %1 %s" << true;
    }
    void reconcileTexts()
    {
        QFETCH(int, kind);
        QFETCH(QString, message);
        QFETCH(QString, expected);
        QFETCH(bool, warning);
        const ReconcileMessage m = reconcileErrorText(TUpdateKind(kind), message);
        QCOMPARE(m.text, expected);
        QCOMPARE(m.warning, warning);

        MessageRecorder recorder;
        TClientDataSet ds;
        const TReconcileAction action = TrataReconcileError(ds, TUpdateKind(kind), EDatabaseError(message));
        QCOMPARE(action, kind == ukDelete ? raCancel : raAbort);
        QCOMPARE(recorder.texts(warning ? MessageKind::Warning : MessageKind::Information), QStringList{expected});
    }

    void postTexts_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("campo obrigatorio") << "Field 'CLI_NOM' must have a value"
                                           << QStringList{"O campo CLI_NOM deve ser preenchido!"};
        QTest::newRow("chave duplicada") << "Key violation." << QStringList{"Informação já existente !"};
        QTest::newRow("campos obrigatorios do banco") << "Field value required"
            << QStringList{"Field value required", "Existem campos obrigatórios não preenchidos, verifique!"};
        QTest::newRow("data invalida") << "'31/02/2024' is not a valid date" << QStringList{"Data inválida!"};
        QTest::newRow("outro erro") << "Registro em uso" << QStringList{"Registro em uso"};
    }
    void postTexts()
    {
        QFETCH(QString, message);
        QFETCH(QStringList, expected);
        MessageRecorder recorder;
        TClientDataSet ds;
        QCOMPARE(TrataPostError(ds, EDatabaseError(message)), daAbort);
        QCOMPARE(recorder.texts(MessageKind::Information), expected);
    }

    // The sale screen tells the same refusals in its own words.
    void salePostTexts_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("campo obrigatorio") << "Field 'MOV_CDP' must have a value"
                                           << QStringList{"O campo MOV_CDP Deve Ser Preenchido!"};
        QTest::newRow("campos obrigatorios sem a mensagem do banco") << "Field value required"
            << QStringList{"Existem campos obrigatórios não preenchidos, verifique!"};
        QTest::newRow("chave duplicada") << "KEY VIOLATION" << QStringList{"Informação já existente !"};
        QTest::newRow("outro erro") << "Registro em uso" << QStringList{"Registro em uso"};
    }
    void salePostTexts()
    {
        QFETCH(QString, message);
        QFETCH(QStringList, expected);
        QCOMPARE(postErrorTexts(message, PostErrorWording::Sale), expected);
    }

    // The dataset's own required-field refusal reaches the user as the shop's text.
    void postErrorHookedToDataSet()
    {
        MessageRecorder recorder;
        TClientDataSet ds;
        ds.AddField(QStringLiteral("CLI_NOM"), ftString, 60, true);
        ds.CreateDataSet();
        ligaTratamentoErros(ds);
        ds.Append();
        QVERIFY_THROWS_EXCEPTION(EAbort, ds.Post());
        QCOMPARE(recorder.texts(), QStringList{QStringLiteral("O campo CLI_NOM deve ser preenchido!")});
    }

    // The engine's own text of the database's general exception, through the provider.
    void generalExceptionFromTheEngine()
    {
        TestSupport::TempDatabase db;
        db.db().executeImmediate(QStringLiteral("CREATE TABLE CLIENTE (CLI_COD INTEGER NOT NULL PRIMARY KEY, CLI_NOM VARCHAR(60))"));
        db.db().executeImmediate(QStringLiteral("CREATE EXCEPTION EX_GERAL 'Erro'"));
        db.db().executeImmediate(QStringLiteral(
            "CREATE TRIGGER TR_CLI FOR CLIENTE BEFORE INSERT AS BEGIN "
            "IF (NEW.CLI_NOM IS NULL) THEN EXCEPTION EX_GERAL 'Cliente sem nome, favor verificar!'; END"));
        TDataSetProvider provider(db.db(), QStringLiteral("select * from CLIENTE"));
        TClientDataSet ds;
        ds.SetProvider(&provider);
        ds.Open();
        ligaTratamentoErros(ds);
        MessageRecorder recorder;
        ds.Append();
        ds.FieldByName(QStringLiteral("CLI_COD"))->SetAsInteger(1);
        ds.Post();
        QCOMPARE(ds.ApplyUpdates(0), 1);
        const QStringList shown = recorder.texts(MessageKind::Warning);
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].startsWith(QStringLiteral("Não foi possível inserir os dados.\n")), qPrintable(shown[0]));
        QVERIFY2(shown[0].contains(QStringLiteral("Cliente sem nome, favor verificar!")), qPrintable(shown[0]));
        QVERIFY2(!shown[0].contains(QStringLiteral("EX_GERAL")), qPrintable(shown[0]));
    }

    void messageKinds_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<int>("reply");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("shown");
        QTest::newRow("informacao") << "I" << int(MessageReply::Ok) << int(mrOk) << 1;
        QTest::newRow("erro") << "E" << int(MessageReply::Ok) << int(mrOk) << 1;
        QTest::newRow("confirmacao sim") << "C" << int(MessageReply::Yes) << int(mrYes) << 1;
        QTest::newRow("confirmacao nao") << "C" << int(MessageReply::No) << int(mrNo) << 1;
        QTest::newRow("tipo minusculo nao mostra nada") << "i" << int(MessageReply::Ok) << int(mrNone) << 0;
    }
    void messageKinds()
    {
        QFETCH(QString, tipo);
        QFETCH(int, reply);
        QFETCH(int, result);
        QFETCH(int, shown);
        MessageRecorder recorder;
        recorder.queueReply(MessageReply(reply));
        QCOMPARE(ExibeMensagemTipo(QStringLiteral("Texto"), tipo), result);
        QCOMPARE(int(recorder.shown().size()), shown);
    }

    void currencyMasks_data()
    {
        QTest::addColumn<QString>("mascara");
        QTest::addColumn<QString>("moeda");
        QTest::addColumn<QString>("expected");
        QTest::newRow("guarani sem decimais") << "###,##0.00" << "PYG" << "###,##0";
        QTest::newRow("real inalterado") << "###,##0.00" << "R$" << "###,##0.00";
        QTest::newRow("guarani sem ponto") << "###,##0" << "PYG" << "###,##0";
    }
    void currencyMasks()
    {
        QFETCH(QString, mascara);
        QFETCH(QString, moeda);
        QFETCH(QString, expected);
        QCOMPARE(AjustaMascaraMoeda(mascara, moeda), expected);

        QObject form;
        auto *ds = new TClientDataSet(&form);
        TField *money = ds->AddField(QStringLiteral("VALOR"), ftCurrency, 2);
        TField *qty = ds->AddField(QStringLiteral("QTD"), ftFloat);
        money->SetDisplayFormat(mascara);
        qty->SetDisplayFormat(mascara);
        QVERIFY(AjustaCamposMoeda(&form, moeda));
        QCOMPARE(money->DisplayFormat(), expected);
        QCOMPARE(qty->DisplayFormat(), mascara);
    }

    void formPosition_data()
    {
        QTest::addColumn<bool>("normal");
        QTest::addColumn<QString>("eixo");
        QTest::addColumn<int>("tamanho");
        QTest::addColumn<int>("expected");
        QTest::newRow("esquerda de form normal") << true << "L" << 400 << 770;
        QTest::newRow("esquerda de filho MDI") << false << "L" << 400 << 760;
        QTest::newRow("topo de form normal") << true << "T" << 301 << 540 - 65 - 150 + 79 + 20 + 5;
        QTest::newRow("topo de filho MDI") << false << "T" << 300 << 540 - 65 - 150;
    }
    void formPosition()
    {
        QFETCH(bool, normal);
        QFETCH(QString, eixo);
        QFETCH(int, tamanho);
        QFETCH(int, expected);
        QCOMPARE(posicaoForm(1920, 1080, normal, 0, 20, eixo, tamanho), expected);
    }

    void propertyByName_data()
    {
        QTest::addColumn<QString>("propriedade");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("message");
        QTest::newRow("inteiro") << "Numero" << "42" << "";
        QTest::newRow("texto") << "Texto" << "abc" << "";
        QTest::newRow("decimal com virgula") << "Valor" << "12,5" << "";
        QTest::newRow("enumeracao pelo nome") << "Cor" << "clInfoBk" << "";
        QTest::newRow("propriedade que nao existe") << "Cor2" << "x" << "Propriedade não encontrada";
        QTest::newRow("tipo nao suportado") << "Data" << "01/01/2024" << "Este tipo não é suportado por este programa";
    }
    void propertyByName()
    {
        QFETCH(QString, propriedade);
        QFETCH(QString, valor);
        QFETCH(QString, message);
        MessageRecorder recorder;
        Alvo alvo;
        SetPropriedade(&alvo, propriedade, valor);
        QCOMPARE(recorder.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        if (propriedade == QLatin1String("Numero"))
            QCOMPARE(alvo.numero, 42);
        if (propriedade == QLatin1String("Texto"))
            QCOMPARE(alvo.texto, QStringLiteral("abc"));
        if (propriedade == QLatin1String("Valor"))
            QCOMPARE(alvo.valor, 12.5);
        if (propriedade == QLatin1String("Cor"))
            QCOMPARE(alvo.cor, Alvo::clInfoBk);
    }

    // Input to this program is eaten while blocked and flows again once released.
    void inputBlock()
    {
        struct Counter : QObject {
            int keys = 0;
            bool event(QEvent *e) override
            {
                if (e->type() == QEvent::KeyPress)
                    ++keys;
                return QObject::event(e);
            }
        } target;
        auto press = [&] {
            QEvent e(QEvent::KeyPress);
            QCoreApplication::sendEvent(&target, &e);
        };
        QVERIFY(BloqueiaEntradaUsuario(true));
        QVERIFY(entradaUsuarioBloqueada());
        press();
        QCOMPARE(target.keys, 0);
        QVERIFY(BloqueiaEntradaUsuario(false));
        QVERIFY(!entradaUsuarioBloqueada());
        press();
        QCOMPARE(target.keys, 1);
    }
};

PDV_TEST_GUILESS_MAIN(TstScreenHelpers)
#include "tst_screenhelpers.moc"
