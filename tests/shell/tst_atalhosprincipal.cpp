// The application-wide keys: which press asks for what, in the frame's order, by the state
// each key depends on.
#include <shell/atalhosprincipal.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>

Q_DECLARE_METATYPE(AtalhoPrincipal)

class TstAtalhosPrincipal : public QObject {
    Q_OBJECT

    // The state where every key has its way.
    static EstadoAtalhos livre()
    {
        EstadoAtalhos e;
        e.historicoClienteVisivel = true;
        e.arquivoAuxiliarOk = true;
        e.usaCartaoPresente = true;
        e.desenvolvimento = true;
        e.gradeFocada = true;
        return e;
    }

private slots:
    void atalhoPara_data()
    {
        QTest::addColumn<int>("tecla");
        QTest::addColumn<int>("modificadores");
        QTest::addColumn<QString>("mudanca");
        QTest::addColumn<AtalhoPrincipal>("esperado");
        const int nada = Qt::NoModifier;
        const int ctrl = Qt::ControlModifier;
        const int alt = Qt::AltModifier;
        const int f1 = Qt::Key_F1;
        QTest::newRow("alt f1 suporte") << f1 << alt << QString() << AtalhoPrincipal::SuporteZelto;
        QTest::newRow("alt e ctrl f1 so suporte") << f1 << (alt | ctrl) << QString() << AtalhoPrincipal::SuporteZelto;
        QTest::newRow("ctrl f1 gerente") << f1 << ctrl << QString() << AtalhoPrincipal::Gerente;
        QTest::newRow("f1 consulta preco") << f1 << nada << QString() << AtalhoPrincipal::ConsultaPreco;
        QTest::newRow("f1 com pauta em ctrl f2") << f1 << nada << QStringLiteral("pauta") << AtalhoPrincipal::Nenhum;
        QTest::newRow("f1 com consulta aberta") << f1 << nada << QStringLiteral("precoAberto") << AtalhoPrincipal::Nenhum;
        QTest::newRow("ctrl f2 com pauta") << int(Qt::Key_F2) << ctrl << QStringLiteral("pauta")
                                           << AtalhoPrincipal::ConsultaPreco;
        QTest::newRow("ctrl f2 sem pauta") << int(Qt::Key_F2) << ctrl << QString() << AtalhoPrincipal::Nenhum;
        QTest::newRow("ctrl f5 historico") << int(Qt::Key_F5) << ctrl << QString() << AtalhoPrincipal::HistoricoCliente;
        QTest::newRow("ctrl f5 item escondido") << int(Qt::Key_F5) << ctrl << QStringLiteral("historicoEscondido")
                                                << AtalhoPrincipal::Nenhum;
        QTest::newRow("ctrl f5 historico aberto") << int(Qt::Key_F5) << ctrl << QStringLiteral("historicoAberto")
                                                  << AtalhoPrincipal::Nenhum;
        QTest::newRow("ctrl f12 suporte remoto") << int(Qt::Key_F12) << ctrl << QString() << AtalhoPrincipal::SuporteRemoto;
        QTest::newRow("f12 sem ctrl") << int(Qt::Key_F12) << nada << QString() << AtalhoPrincipal::Nenhum;
        QTest::newRow("ctrl f7 menu fiscal") << int(Qt::Key_F7) << ctrl << QString() << AtalhoPrincipal::MenuFiscal;
        QTest::newRow("ctrl f7 estacao dav") << int(Qt::Key_F7) << ctrl << QStringLiteral("dav") << AtalhoPrincipal::Nenhum;
        QTest::newRow("ctrl f7 arquivo auxiliar ruim") << int(Qt::Key_F7) << ctrl << QStringLiteral("auxiliarRuim")
                                                       << AtalhoPrincipal::Nenhum;
        QTest::newRow("ctrl f3 cartao presente") << int(Qt::Key_F3) << ctrl << QString() << AtalhoPrincipal::CartaoPresente;
        QTest::newRow("ctrl f3 sem cartao presente") << int(Qt::Key_F3) << ctrl << QStringLiteral("semCartao")
                                                     << AtalhoPrincipal::Nenhum;
        QTest::newRow("ctrl f3 cartao aberto") << int(Qt::Key_F3) << ctrl << QStringLiteral("cartaoAberto")
                                               << AtalhoPrincipal::Nenhum;
        QTest::newRow("scroll lock desenvolvimento") << int(Qt::Key_ScrollLock) << nada << QString()
                                                     << AtalhoPrincipal::CopiaUnidade;
        QTest::newRow("scroll lock na loja") << int(Qt::Key_ScrollLock) << nada << QStringLiteral("loja")
                                             << AtalhoPrincipal::Nenhum;
        QTest::newRow("pause na grade") << int(Qt::Key_Pause) << nada << QString() << AtalhoPrincipal::CopiaSQL;
        QTest::newRow("pause fora da grade") << int(Qt::Key_Pause) << nada << QStringLiteral("semGrade")
                                             << AtalhoPrincipal::Nenhum;
        QTest::newRow("tecla comum") << int(Qt::Key_A) << ctrl << QString() << AtalhoPrincipal::Nenhum;
    }
    void atalhoPara()
    {
        QFETCH(int, tecla);
        QFETCH(int, modificadores);
        QFETCH(QString, mudanca);
        QFETCH(AtalhoPrincipal, esperado);
        EstadoAtalhos e = livre();
        if (mudanca == QLatin1String("pauta"))
            e.atalhoPauta = 1;
        else if (mudanca == QLatin1String("precoAberto"))
            e.consultaPrecoAberta = true;
        else if (mudanca == QLatin1String("historicoEscondido"))
            e.historicoClienteVisivel = false;
        else if (mudanca == QLatin1String("historicoAberto"))
            e.historicoClienteAberto = true;
        else if (mudanca == QLatin1String("dav"))
            e.tipoPDV = 1;
        else if (mudanca == QLatin1String("auxiliarRuim"))
            e.arquivoAuxiliarOk = false;
        else if (mudanca == QLatin1String("semCartao"))
            e.usaCartaoPresente = false;
        else if (mudanca == QLatin1String("cartaoAberto"))
            e.cartaoPresenteAberto = true;
        else if (mudanca == QLatin1String("loja"))
            e.desenvolvimento = false;
        else if (mudanca == QLatin1String("semGrade"))
            e.gradeFocada = false;
        QCOMPARE(AtalhoPara(tecla, Qt::KeyboardModifiers(modificadores), e), esperado);
    }

    void nomeUnidade_data()
    {
        QTest::addColumn<QString>("classe");
        QTest::addColumn<QString>("unidade");
        QTest::newRow("tela comum") << QStringLiteral("TFrmCadCliente") << QStringLiteral("uCadCliente");
        QTest::newRow("qualquer caixa") << QStringLiteral("TfrmMovCaixa") << QStringLiteral("uMovCaixa");
        QTest::newRow("duas vezes") << QStringLiteral("TFrmTFrmX") << QStringLiteral("uuX");
        QTest::newRow("sem prefixo") << QStringLiteral("TfrConfiguraSerial") << QStringLiteral("TfrConfiguraSerial");
    }
    void nomeUnidade()
    {
        QFETCH(QString, classe);
        QFETCH(QString, unidade);
        QCOMPARE(NomeUnidade(classe), unidade);
    }
};

PDV_TEST_GUILESS_MAIN(TstAtalhosPrincipal)
#include "tst_atalhosprincipal.moc"
