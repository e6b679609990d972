// Customer identification on the sale: the document checks, the header written, the blocked
// customer's release and the warnings shown once per customer.
#include <sale/movvenda_cliente.h>
#include <sale/movvenda_rules.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/scrambler.h>
#include <core/transactionguard.h>
#include <fiscal/dm_arquivoauxiliar.h>
#include <fiscal/dm_ecf.h>
#include <platform/ecf/ecfemulator.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/tempdatabase.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

namespace {

const QString Chave = QStringLiteral("5F0K8RZ2WD7QM1XA");
const QString Serie = QStringLiteral("EM010000000000000001");

} // namespace

class TstMovVendaCliente : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_roots;
    std::unique_ptr<TFrmDM> m_dm;
    EcfEmulator *m_ecf = nullptr;
    std::unique_ptr<EcfStation> m_estacao;
    std::unique_ptr<PafAuxiliaryFile> m_aux;
    std::unique_ptr<TMovVendaRules> m_venda;
    std::unique_ptr<TMovVendaCliente> m_cliente;

    QString dir(const char *nome) const { return m_roots->filePath(QString::fromLatin1(nome)); }

    void exec(const QString &sql, const QVariantList &params = {})
    {
        TransactionGuard g(m_dm->Conexao());
        FbStatement st(g.transaction(), sql);
        for (int i = 0; i < params.size(); ++i)
            st.setParam(i, params.at(i));
        st.execute();
        g.commit();
    }
    QVariant valor(const QString &sql)
    {
        FbTransaction t(m_dm->Conexao());
        FbStatement st(t, sql);
        st.execute();
        return st.next() ? st.value(0) : QVariant();
    }
    void setProp(const QString &campo, const QString &v)
    {
        TClientDataSet &p = m_dm->QryPropriedade();
        p.Edit();
        p.FieldByName(campo)->SetAsString(v);
        p.Post();
    }
    void escreveAuxiliar(const QString &grandeTotal)
    {
        QFile f(dir("ArquivoAuxiliar.aax"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (int i = 1; i <= 25; ++i) {
            const QString v = i == 20 ? Serie : i == 21 ? grandeTotal : QStringLiteral("valor %1").arg(i);
            f.write((EmbaralhaTexto(v, Chave, 0, 1) + QStringLiteral("\r\n")).toLatin1());
        }
    }

private slots:
    void initTestCase() { TestSupport::useTestLockFolder(); }

    void init()
    {
        m_roots = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/cliente-XXXXXX"));
        for (const char *raiz : {"data", "user", "docs", "program"}) {
            QDir().mkpath(dir(raiz));
            qputenv(QByteArray("PDV_") + QByteArray(raiz).toUpper() + "_ROOT", QFile::encodeName(dir(raiz)));
        }
        qputenv("PDV_DOCUMENTS_ROOT", QFile::encodeName(dir("docs")));
        const QString banco = dir("pdv.fdb");
        QString erro;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(banco, &erro), qPrintable(erro));

        TFrmDMFactories &f = TFrmDM::Factories();
        f = TFrmDMFactories();
        const QString memoria = dir("ecf");
        f.ecf = [this, memoria]() -> std::unique_ptr<TPdvECF> {
            auto e = std::make_unique<EcfEmulator>(TPdvECFModelo::ecfBematech, memoria);
            m_ecf = e.get();
            return e;
        };
        m_dm = std::make_unique<TFrmDM>();
        m_dm->Conectar(banco);
        TClientDataSet &p = m_dm->QryPropriedade();
        p.Close();
        for (const char *c : {"PRS_NFCE", "PRS_DCS", "PRS_DMD", "PRS_OFF", "PRS_CUNI", "PRS_BMPI", "PRS_PPDT",
                              "PRS_OCV", "PRS_VQE", "PRS_RFID", "PRS_TPTA", "PRS_UPV", "PRS_UPA", "PRS_DVL", "PRS_COD", "PRS_ECNP", "PRS_VINF", "PRS_BLC", "PRS_ICA"})
            if (!p.FindField(QString::fromLatin1(c)))
                p.AddField(QString::fromLatin1(c), ftString, 10);
        p.CreateDataSet();
        p.Append();
        p.Post();
        setProp(QStringLiteral("PRS_NFCE"), QStringLiteral("N"));
        setProp(QStringLiteral("PRS_DCS"), QStringLiteral("6"));
        setProp(QStringLiteral("PRS_DVL"), QStringLiteral("1"));
        setProp(QStringLiteral("PRS_VQE"), QStringLiteral("S"));
        setProp(QStringLiteral("PRS_COD"), QStringLiteral("1"));
        setProp(QStringLiteral("PRS_TPTA"), QStringLiteral("S"));
        setProp(QStringLiteral("PRS_UPV"), QStringLiteral("S"));

        m_ecf->Ativar();
        m_ecf->ProgramaAliquota(7, u'T');

        escreveAuxiliar(QStringLiteral("0"));
        m_aux = std::make_unique<PafAuxiliaryFile>(dir("ArquivoAuxiliar.aax"), dir("ViduRID_PAF_ECF.ini"));
        m_aux->setChave(Chave);
        m_aux->setEcf(m_ecf);
        m_aux->setPropriedade(&p);
        m_dm->SetArquivoAuxiliar(std::make_shared<TArquivoAuxiliar>(m_aux->ArquivoAuxiliar(1, Currency())));
        m_aux->setDestino(m_dm->pArquivoAuxiliar());
        m_estacao = std::make_unique<EcfStation>(*m_ecf, dir("ViduRID_PAF_ECF.ini"));
        m_estacao->setPropriedade(&p);

        const QDate hoje = QDate::currentDate();
        exec(QStringLiteral("insert into CAIXA (CXA_DTA, CXA_PER, CXA_FUN, CXA_DHA) values (?, 1, 1, ?)"),
             {hoje, QDateTime(hoje, QTime(0, 0, 1))});
        m_dm->CDSCaixa().Open();
        exec(QStringLiteral("insert into GRADE (GRD_COD, GRD_NOM, GRD_G01, GRD_G02, GRD_G03) values (1, 'PMG', 'P', 'M', 'G')"));
        exec(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_TRI, PRO_ICM, PRO_VLR, PRO_QTD, PRO_UND) "
                            "values (10, '000012', 'MEIA SOQUETE', 'S', 0, 15.50, 10, 'PR')"));
        exec(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_TRI, PRO_ICM, PRO_VLR, PRO_QTD, PRO_UND, "
                            "PRO_GRD, PRO_G01, PRO_G02, PRO_G03, PRO_Q02, PRO_Q03) "
                            "values (1234, '001234', 'CAMISA POLO', 'T', 7, 80, 8, 'UN', 1, 'P', 'M', 'G', 3, 5)"));
        for (auto [cod, tam] : std::initializer_list<std::pair<const char *, int>>{
                 {"7891000000001", 0}, {"7891000000002", 15}, {"7891000000003", 2}})
            exec(QStringLiteral("insert into CODIGOBARRAS (CBA_COD, CBA_PRO, CBA_TAM, CBA_TIP) values (?, 1234, ?, 'N')"),
                 {QString::fromLatin1(cod), tam});

        m_venda = std::make_unique<TMovVendaRules>(*m_dm, *m_estacao);
        m_venda->Carrega();
        m_cliente = std::make_unique<TMovVendaCliente>(*m_dm, *m_venda);
    }

    void cleanup()
    {
        m_cliente.reset();
        m_venda.reset();
        m_estacao.reset();
        m_aux.reset();
        m_dm.reset();
        m_ecf = nullptr;
        TFrmDM::Factories() = TFrmDMFactories();
        m_roots.reset();
    }

    void documento_data()
    {
        QTest::addColumn<QString>("ecnp");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("inscricao");
        QTest::addColumn<bool>("senha");
        QTest::addColumn<bool>("aceito");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("so CNPJ recusa CPF") << "S" << "CPF" << "52998224725" << true << false
                                            << "Venda não permitida para cliente CPF, favor Verificar!";
        QTest::newRow("so CNPJ aceita CNPJ") << "S" << "CNPJ" << "11222333000181" << true << true << "";
        QTest::newRow("CPF com senha de gerente") << "G" << "CPF" << "52998224725" << true << true << "";
        QTest::newRow("CPF com senha errada") << "G" << "CPF" << "52998224725" << false << false << "";
        QTest::newRow("sem restricao") << "N" << "CPF" << "52998224725" << false << true << "";
    }
    void documento()
    {
        QFETCH(QString, ecnp);
        QFETCH(QString, tipo);
        QFETCH(QString, inscricao);
        QFETCH(bool, senha);
        QFETCH(bool, aceito);
        QFETCH(QString, mensagem);
        setProp(QStringLiteral("PRS_ECNP"), ecnp);
        MessageRecorder msgs;
        msgs.setDefaultReply(MessageReply::Yes);
        m_cliente->SelecionaCliente = [&](const QString &, TClienteEscolhido &c) {
            c = {tipo, inscricao, QStringLiteral("CLIENTE")};
            return true;
        };
        m_cliente->PedeSenhaGerente = [&](const QString &) { return senha; };
        QCOMPARE(m_cliente->IdentificaCliente(), aceito);
        QCOMPARE(msgs.texts(MessageKind::Information), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
        TClientDataSet &cab = m_venda->CDSCadastro();
        const QString gravado = cab.IsEmpty() ? QString() : cab.FieldByName(QStringLiteral("MOV_INC"))->AsString();
        QCOMPARE(gravado, aceito ? inscricao : QString());
    }

    void bloqueadoSemLiberacaoSaiDaVenda()
    {
        setProp(QStringLiteral("PRS_BLC"), QStringLiteral("S"));
        MessageRecorder msgs;
        QStringList ocorrencias;
        m_cliente->SelecionaCliente = [](const QString &, TClienteEscolhido &c) {
            c = {QStringLiteral("CPF"), QStringLiteral("52998224725"), QStringLiteral("MARIA")};
            return true;
        };
        m_cliente->ListaNegra = [](const QString &, const QString &) { return true; };
        m_cliente->AdicionaOcorrencia = [&](const QString &o) { ocorrencias << o; };
        QVERIFY(!m_cliente->IdentificaCliente());
        QVERIFY(m_venda->CDSCadastro().FieldByName(QStringLiteral("MOV_INC"))->AsString().isEmpty());
        QVERIFY(m_venda->pAdverteCliente.isEmpty());
        QVERIFY(ocorrencias.isEmpty());
    }

    void bloqueadoLiberadoComSenhaGerente()
    {
        setProp(QStringLiteral("PRS_BLC"), QStringLiteral("L"));
        MessageRecorder msgs;
        QStringList ocorrencias;
        int avisos = 0;
        m_cliente->SelecionaCliente = [](const QString &, TClienteEscolhido &c) {
            c = {QStringLiteral("CPF"), QStringLiteral("52998224725"), QStringLiteral("MARIA")};
            return true;
        };
        m_cliente->ListaNegra = [](const QString &, const QString &) { return true; };
        m_cliente->ListaNegraMsg = [&](const QString &) { ++avisos; };
        m_cliente->PedeSenhaGerente = [](const QString &t) { return t == QStringLiteral("Cliente com restrições"); };
        m_cliente->AutorizaOperacao = [](const QString &, int, const QString &) { return true; };
        m_cliente->AdicionaOcorrencia = [&](const QString &o) { ocorrencias << o; };
        QVERIFY(m_cliente->IdentificaCliente());
        QCOMPARE(ocorrencias, QStringList{QStringLiteral("Venda para cliente com restrições com senha gerente.")});
        // The same customer again: header and flags, no second warning.
        QVERIFY(m_cliente->IdentificaCliente());
        QCOMPARE(avisos, 1);
        QCOMPARE(ocorrencias.size(), 1);
    }
};

QTEST_MAIN(TstMovVendaCliente)
#include "tst_movvenda_cliente.moc"
