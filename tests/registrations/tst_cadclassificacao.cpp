// The classification registrations on a copy of the upgraded database, driven through their
// buttons offscreen: proposed codes within the parent, refusals of rows products use, the
// duplicate and size checks, the model code completion and the situation list.
#include <registrations/cadclassificacao.h>

#include <core/clientdataset.h>
#include <framework/dbedit.h>
#include <framework/dbgrid.h>
#include <tests/registrations/cadastrofixture.h>
#include <tests/support/messagerecorder.h>

#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QPushButton>
#include <tests/support/testmain.h>

namespace {

std::unique_ptr<TFrmCadClassificacao>
abreClassificacao(TFrmDM &dm, const QString &classe, const QString &pai = QString(), const QString &nomePai = QString())
{
    std::unique_ptr<TFrmCadClassificacao> t;
    if (classe == QLatin1String("TFrmCadMarca"))
        t = std::make_unique<TFrmCadMarca>(nullptr, dm, false);
    else if (classe == QLatin1String("TFrmCadSubMarca"))
        t = std::make_unique<TFrmCadSubMarca>(nullptr, dm, false, pai, nomePai);
    else if (classe == QLatin1String("TFrmCadGrupo"))
        t = std::make_unique<TFrmCadGrupo>(nullptr, dm, false);
    else if (classe == QLatin1String("TFrmCadSubGrupo"))
        t = std::make_unique<TFrmCadSubGrupo>(nullptr, dm, false, pai, nomePai);
    else if (classe == QLatin1String("TFrmCadColecao"))
        t = std::make_unique<TFrmCadColecao>(nullptr, dm, false);
    else if (classe == QLatin1String("TFrmCadSubColecao"))
        t = std::make_unique<TFrmCadSubColecao>(nullptr, dm, false, pai, nomePai);
    else if (classe == QLatin1String("TFrmCadModelo"))
        t = std::make_unique<TFrmCadModelo>(nullptr, dm, false);
    else if (classe == QLatin1String("TFrmCadArtigo"))
        t = std::make_unique<TFrmCadArtigo>(nullptr, dm, false);
    else if (classe == QLatin1String("TFrmCadCor"))
        t = std::make_unique<TFrmCadCor>(nullptr, dm, false);
    else if (classe == QLatin1String("TFrmCadLocalizacao"))
        t = std::make_unique<TFrmCadLocalizacao>(nullptr, dm, false);
    else
        t = std::make_unique<TFrmCadModelista>(nullptr, dm, false);
    t->show();
    return t;
}

} // namespace

class TstCadClassificacao : public QObject {
    Q_OBJECT
    CadastroFixture m_f;

    void limpa()
    {
        for (const char *t : {"PRODUTO", "MARCA", "SUBMARCA", "GRUPO", "SUBGRUPO", "COLECAO", "SUBCOLECAO", "MODELO",
                              "ARTIGO", "COR", "LOCALIZACAO", "MODELISTA"})
            m_f.exec(QStringLiteral("delete from ") + QLatin1String(t));
    }

private slots:
    void initTestCase()
    {
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
    }
    void cleanupTestCase() { m_f.desmonta(); }
    void init()
    {
        limpa();
        m_f.propriedades({});
    }

    void codigoProposto_data()
    {
        QTest::addColumn<QString>("classe");
        QTest::addColumn<QString>("pai");
        QTest::addColumn<QStringList>("linhas");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<int>("esperado");
        QTest::newRow("marca na tabela vazia") << "TFrmCadMarca" << "" << QStringList() << "MAR_COD" << 1;
        QTest::newRow("primeira submarca da marca 5")
            << "TFrmCadSubMarca" << "5"
            << QStringList{"insert into SUBMARCA (SMR_MAR, SMR_COD, SMR_NOM) values (3, 1, 'A')",
                           "insert into SUBMARCA (SMR_MAR, SMR_COD, SMR_NOM) values (3, 9, 'B')"}
            << "SMR_COD" << 1;
        QTest::newRow("terceira submarca da marca 5")
            << "TFrmCadSubMarca" << "5"
            << QStringList{"insert into SUBMARCA (SMR_MAR, SMR_COD, SMR_NOM) values (5, 1, 'A')",
                           "insert into SUBMARCA (SMR_MAR, SMR_COD, SMR_NOM) values (5, 2, 'B')",
                           "insert into SUBMARCA (SMR_MAR, SMR_COD, SMR_NOM) values (6, 7, 'C')"}
            << "SMR_COD" << 3;
        QTest::newRow("grupo após 1, 2 e 7")
            << "TFrmCadGrupo" << ""
            << QStringList{"insert into GRUPO (GRU_COD, GRU_NOM) values (1, 'A')",
                           "insert into GRUPO (GRU_COD, GRU_NOM) values (2, 'B')",
                           "insert into GRUPO (GRU_COD, GRU_NOM) values (7, 'C')"}
            << "GRU_COD" << 8;
        QTest::newRow("subcoleção num parâmetro que não é número") << "TFrmCadSubColecao" << "1 or 1=1" << QStringList()
                                                                  << "SCL_COD" << 1;
    }
    void codigoProposto()
    {
        QFETCH(QString, classe);
        QFETCH(QString, pai);
        QFETCH(QStringList, linhas);
        QFETCH(QString, campo);
        QFETCH(int, esperado);
        for (const QString &l : std::as_const(linhas))
            m_f.exec(l);
        MessageRecorder rec;
        auto tela = abreClassificacao(*m_f.dm, classe, pai, QStringLiteral("NOME"));
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        tela->BtnInclui->click();
        QCOMPARE(tela->CDSCadastro->State(), dsInsert);
        QCOMPARE(tela->CDSCadastro->FieldByName(campo)->AsInteger(), esperado);
        QCOMPARE(rec.texts(MessageKind::Error), QStringList());
        if (!pai.isEmpty() && pai.toInt() > 0)
            QCOMPARE(tela->windowTitle(), tela->Regras().Def().caption + pai + QStringLiteral("-NOME)"));
    }

    // A classification that products use is only inactivated: the refusal and nothing deleted.
    void exclusaoEmUso_data()
    {
        QTest::addColumn<QString>("classe");
        QTest::addColumn<QString>("pai");
        QTest::addColumn<QString>("linha");
        QTest::addColumn<QString>("produto");
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("mensagem");
        const QString movimentado = QStringLiteral("Não é possível excluir! Pois ja houve movimentação. Apenas Inativa/Ativa!");
        QTest::newRow("grupo de um produto") << "TFrmCadGrupo" << "" << "insert into GRUPO (GRU_COD, GRU_NOM) values (3, 'CAMISAS')"
                                             << "PRO_GRU" << "GRUPO" << movimentado;
        QTest::newRow("marca de um produto") << "TFrmCadMarca" << "" << "insert into MARCA (MAR_COD, MAR_NOM) values (3, 'ZETA')"
                                             << "PRO_MAR" << "MARCA" << movimentado;
        QTest::newRow("coleção de um produto") << "TFrmCadColecao" << ""
                                               << "insert into COLECAO (CLO_COD, CLO_NOM) values (3, 'VERAO')"
                                               << "PRO_CLO" << "COLECAO" << movimentado;
        QTest::newRow("cor de um produto") << "TFrmCadCor" << "" << "insert into COR (COR_COD, COR_NOM) values (3, 'AZUL')"
                                           << "PRO_COR" << "COR" << movimentado;
        QTest::newRow("localização de um produto")
            << "TFrmCadLocalizacao" << "" << "insert into LOCALIZACAO (LOC_COD, LOC_CCP, LOC_NOM) values (3, 'A1', 'PRATELEIRA')"
            << "PRO_LOC" << "LOCALIZACAO" << movimentado;
        QTest::newRow("submarca nomeia o produto")
            << "TFrmCadSubMarca" << "4" << "insert into SUBMARCA (SMR_MAR, SMR_COD, SMR_NOM) values (4, 3, 'LINHA')"
            << "PRO_MAR, PRO_SMR" << "SUBMARCA"
            << "Submarca vinculado ao produto, favor verificar!\r000001 - PRODUTO 1";
        QTest::newRow("subgrupo de um produto")
            << "TFrmCadSubGrupo" << "4" << "insert into SUBGRUPO (SGR_GRU, SGR_COD, SGR_NOM) values (4, 3, 'MANGA')"
            << "PRO_GRU, PRO_SGR" << "SUBGRUPO" << "SubGrupo Vinculado ao Produto, Favor Verificar!";
    }
    void exclusaoEmUso()
    {
        QFETCH(QString, classe);
        QFETCH(QString, pai);
        QFETCH(QString, linha);
        QFETCH(QString, produto);
        QFETCH(QString, tabela);
        QFETCH(QString, mensagem);
        m_f.exec(linha);
        m_f.produto(1, produto, produto.contains(QLatin1Char(',')) ? QStringLiteral("4, 3") : QStringLiteral("3"));
        MessageRecorder rec;
        rec.setDefaultReply(MessageReply::Yes);
        auto tela = abreClassificacao(*m_f.dm, classe, pai, QStringLiteral("PAI"));
        if (tela->CbbSituacao) {
            tela->CbbSituacao->setCurrentIndex(2);
            tela->BtnConsulta->click();
        }
        QCOMPARE(tela->CDSCadastro->RecordCount(), 1);
        tela->BtnExclui->click();
        QCOMPARE(rec.texts(MessageKind::Error), QStringList{mensagem});
        QCOMPARE(rec.texts(MessageKind::Confirmation), QStringList());
        QCOMPARE(m_f.conta(tabela), 1);
    }

    void exclusaoLivre()
    {
        m_f.exec(QStringLiteral("insert into GRUPO (GRU_COD, GRU_NOM, GRU_SIT) values (3, 'CAMISAS', 'A')"));
        MessageRecorder rec;
        rec.setDefaultReply(MessageReply::Yes);
        auto tela = abreClassificacao(*m_f.dm, QStringLiteral("TFrmCadGrupo"));
        tela->BtnExclui->click();
        QCOMPARE(rec.texts(MessageKind::Confirmation), QStringList{QStringLiteral("Confirma a exclusão?")});
        QCOMPARE(m_f.conta(QStringLiteral("GRUPO")), 0);
    }

    // Inactivating a group a product uses works and the "Ativos" list leaves it out.
    void inativaGrupoEmUso()
    {
        m_f.exec(QStringLiteral("insert into GRUPO (GRU_COD, GRU_NOM, GRU_SIT) values (3, 'CAMISAS', 'A')"));
        m_f.produto(1, QStringLiteral("PRO_GRU"), QStringLiteral("3"));
        MessageRecorder rec;
        auto tela = abreClassificacao(*m_f.dm, QStringLiteral("TFrmCadGrupo"));
        tela->BtnAltera->click();
        QVERIFY(!tela->DBECodigo->isEnabled());
        tela->DBCSituacao->setCurrentIndex(1);
        emit tela->DBCSituacao->activated(1);
        QCOMPARE(tela->CDSCadastro->FieldByName(QStringLiteral("SITUACAO"))->AsString(), QStringLiteral("Inativo"));
        tela->BtnGrava->click();
        QCOMPARE(rec.texts(MessageKind::Error), QStringList());
        QCOMPARE(m_f.scalar(QStringLiteral("select GRU_SIT from GRUPO where GRU_COD = 3")).toString(), QStringLiteral("I"));
        QCOMPARE(tela->CDSCadastro->RecordCount(), 0);
        tela->CbbSituacao->setCurrentIndex(2);
        tela->BtnConsulta->click();
        QCOMPARE(tela->CDSCadastro->RecordCount(), 1);
    }

    void gravacao_data()
    {
        QTest::addColumn<QString>("classe");
        QTest::addColumn<QString>("linha");
        QTest::addColumn<bool>("altera");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("contagem");
        QTest::addColumn<int>("linhas");
        QTest::newRow("marca com código existente") << "TFrmCadMarca" << "insert into MARCA (MAR_COD, MAR_NOM) values (1, 'ZETA')"
                                                   << false << "1" << "Marca já cadastrada!" << "MARCA" << 1;
        QTest::newRow("marca alterada sem teste") << "TFrmCadMarca" << "insert into MARCA (MAR_COD, MAR_NOM) values (1, 'ZETA')"
                                                 << true << "" << "" << "MARCA" << 1;
        QTest::newRow("artigo sem código") << "TFrmCadArtigo" << "" << false << "-" << "Favor informar código!" << "ARTIGO" << 0;
        QTest::newRow("modelista existente")
            << "TFrmCadModelista" << "insert into MODELISTA (MLT_COD, MLT_NOM) values (2, 'ANA')" << false << "2"
            << "Modelista já Cadastrado!" << "MODELISTA" << 1;
        QTest::newRow("segunda localização com o mesmo código")
            << "TFrmCadLocalizacao" << "insert into LOCALIZACAO (LOC_COD, LOC_CCP, LOC_NOM, LOC_SIT) values (1, 'A1', 'X', 'A')"
            << false << "A1" << "Localização já cadastrada!" << "LOCALIZACAO" << 1;
        QTest::newRow("marca nova gravada") << "TFrmCadMarca" << "" << false << "" << "" << "MARCA" << 1;
    }
    void gravacao()
    {
        QFETCH(QString, classe);
        QFETCH(QString, linha);
        QFETCH(bool, altera);
        QFETCH(QString, codigo);
        QFETCH(QString, mensagem);
        QFETCH(QString, contagem);
        QFETCH(int, linhas);
        if (!linha.isEmpty())
            m_f.exec(linha);
        MessageRecorder rec;
        auto tela = abreClassificacao(*m_f.dm, classe);
        if (altera)
            tela->BtnAltera->click();
        else
            tela->BtnInclui->click();
        const ClassificacaoDef &d = tela->Regras().Def();
        if (codigo == QLatin1String("-"))
            tela->CDSCadastro->FieldByName(d.codigo)->Clear();
        else if (!codigo.isEmpty())
            tela->CDSCadastro->FieldByName(d.codigo)->SetAsString(codigo);
        tela->CDSCadastro->FieldByName(d.nome)->SetAsString(QStringLiteral("NOVA"));
        tela->BtnGrava->click();
        QCOMPARE(rec.texts(MessageKind::Information), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
        QCOMPARE(tela->CDSCadastro->State(), mensagem.isEmpty() ? dsBrowse : (altera ? dsEdit : dsInsert));
        QCOMPARE(m_f.conta(contagem), linhas);
        if (mensagem.isEmpty())
            QCOMPARE(m_f.conta(contagem, d.nome + QStringLiteral(" = 'NOVA'")), 1);
    }

    void codigoModelo_data()
    {
        QTest::addColumn<QString>("dma");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("numérico completa com zeros") << "N" << "00012";
        QTest::newRow("alfanumérico fica como digitado") << "S" << "12";
    }
    void codigoModelo()
    {
        QFETCH(QString, dma);
        QFETCH(QString, esperado);
        m_f.propriedades({{QStringLiteral("PRS_DMD"), 5}, {QStringLiteral("PRS_DMA"), dma}});
        MessageRecorder rec;
        auto tela = abreClassificacao(*m_f.dm, QStringLiteral("TFrmCadModelo"));
        tela->BtnInclui->click();
        tela->DBECodigo->setFocus();
        QTest::keyClicks(tela->DBECodigo, QStringLiteral("12"));
        emit tela->DBECodigo->editingFinished();
        QCOMPARE(tela->CDSCadastro->FieldByName(QStringLiteral("MDL_CCP"))->AsString(), esperado);
        QTest::keyClicks(tela->DBENome, QStringLiteral("CAMISA BASICA"));
        tela->BtnGrava->click();
        QCOMPARE(rec.texts(MessageKind::Error), QStringList());
        QCOMPARE(m_f.scalar(QStringLiteral("select MDL_CCP from MODELO")).toString(), esperado);
        // The same code again is refused as the box is left.
        tela->BtnInclui->click();
        QTest::keyClicks(tela->DBECodigo, QStringLiteral("12"));
        emit tela->DBECodigo->editingFinished();
        QCOMPARE(rec.texts(MessageKind::Information), QStringList{QStringLiteral("Modelo já cadastrado!")});
    }

    void corAlemDoTamanho()
    {
        m_f.propriedades({{QStringLiteral("PRS_TCP"), QStringLiteral("C")}, {QStringLiteral("PRS_DCO"), 2}});
        m_f.exec(QStringLiteral("insert into COR (COR_COD, COR_NOM, COR_SIT) values (99, 'VINHO', 'A')"));
        MessageRecorder rec;
        auto tela = abreClassificacao(*m_f.dm, QStringLiteral("TFrmCadCor"));
        tela->BtnInclui->click();
        QCOMPARE(rec.texts(MessageKind::Information),
                 QStringList{QStringLiteral("Não é possível incluir! Código ultrapassou o tamanho permitido!")});
        QCOMPARE(tela->CDSCadastro->State(), dsBrowse);
        QCOMPARE(tela->PagPrincipal->currentWidget(), tela->TabPesquisa);
        QCOMPARE(m_f.conta(QStringLiteral("COR")), 1);
    }

    // Entering the selection group empties the list until F12; "Todos" shows both situations.
    void selecaoEsvaziaLista()
    {
        m_f.exec(QStringLiteral("insert into ARTIGO (ATG_COD, ATG_NOM, ATG_SIT) values (1, 'A', 'A')"));
        m_f.exec(QStringLiteral("insert into ARTIGO (ATG_COD, ATG_NOM, ATG_SIT) values (2, 'B', 'I')"));
        MessageRecorder rec;
        auto tela = abreClassificacao(*m_f.dm, QStringLiteral("TFrmCadArtigo"));
        QCOMPARE(tela->CDSCadastro->RecordCount(), 1);
        QFocusEvent entra(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(tela->CbbSituacao, &entra);
        QCOMPARE(tela->CDSCadastro->RecordCount(), 0);
        QVERIFY(!tela->BtnInclui->isEnabled());
        tela->CbbSituacao->setCurrentIndex(2);
        tela->BtnConsulta->click();
        QCOMPARE(tela->CDSCadastro->RecordCount(), 2);
        QVERIFY(tela->BtnInclui->isEnabled());
    }

    void modoRemoto()
    {
        m_f.propriedades({{QStringLiteral("PRS_OFF"), QStringLiteral("N")}});
        m_f.exec(QStringLiteral("insert into COLECAO (CLO_COD, CLO_NOM, CLO_SIT) values (1, 'VERAO', 'A')"));
        MessageRecorder rec;
        auto colecao = abreClassificacao(*m_f.dm, QStringLiteral("TFrmCadColecao"));
        QCOMPARE(colecao->CDSCadastro->RecordCount(), 1);
        QVERIFY(!colecao->BtnInclui->isEnabled());
        QVERIFY(!colecao->BtnAltera->isEnabled());
        QVERIFY(!colecao->BtnExclui->isEnabled());
        auto modelo = abreClassificacao(*m_f.dm, QStringLiteral("TFrmCadModelo"));
        QVERIFY(!modelo->PnlBotao->isVisible());
        auto marca = abreClassificacao(*m_f.dm, QStringLiteral("TFrmCadMarca"));
        QVERIFY(marca->PnlBotao->isVisible());
    }
};

PDV_TEST_MAIN(TstCadClassificacao)
#include "tst_cadclassificacao.moc"
