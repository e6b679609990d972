// The tools menu's fiscal tools: the cheque printer's command line and DP-20 set-up, the NF-e
// number voiding, the series' current number, and the PAF-NFC-e identification.
#include <fiscal/ecf/ferimpressoracheque.h>
#include <fiscal/notas/ferdocfiscal_rules.h>
#include <fiscal/notas/ferinutilizanfe.h>
#include <fiscal/notas/nfe.h>
#include <fiscal/paf/cadidentificacaopafnfce.h>
#include <fiscal/paf/dm_arquivoauxiliar.h>
#include <kit/nfe/zovnfe.h>

#include <core/check.h>
#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/sistema.h>
#include <platform/cheque/impressoracheque.h>
#include <tests/support/sqlteste.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>
#include <tests/support/testmain.h>

namespace {

// The NF-e component as the voiding sees it: each call kept, the answer scripted.
class InutilizacaoRoteirizada : public ServicosInutilizacaoNFe {
public:
    QStringList chamadas;
    QString resposta;
    bool falha = false;
    bool statusOk = true;
    bool LoadConfig(const QString &documento, const QString &cnpj, const QString &uf) override
    {
        chamadas << QStringLiteral("LoadConfig(%1|%2|%3)").arg(documento, cnpj, uf);
        return true;
    }
    bool VerificaStatusNFE(const std::function<void(const QString &)> &lbl) override
    {
        chamadas << QStringLiteral("VerificaStatusNFE");
        lbl(QStringLiteral("<--- Servidor em operação"));
        return statusOk;
    }
    QString InutilizarNF(const QString &id, const QString &ano, const QString &cnpj, const QString &modelo,
                         const QString &serie, const QString &ini, const QString &fin, const QString &just) override
    {
        chamadas << QStringLiteral("InutilizarNF(%1|%2|%3|%4|%5|%6|%7|%8)").arg(id, ano, cnpj, modelo, serie, ini, fin, just);
        if (falha)
            throw std::runtime_error("Erro ao inutilizar NF-e: sem conexão");
        return resposta;
    }
};

QString respostaInut(int cStat, const QString &motivo)
{
    return QStringLiteral("<?xml version=\"1.0\"?><retInutNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" "
                          "versao=\"4.00\"><infInut><tpAmb>2</tpAmb><cStat>%1</cStat><xMotivo>%2</xMotivo>"
                          "</infInut></retInutNFe>")
        .arg(cStat)
        .arg(motivo);
}

} // namespace

class TstFerramentasFiscais : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TFrmDM> m_dm;
    TNFe m_nfe;

    void sql(const QString &texto) { TestSupport::executaSql(m_dm->Conexao(), texto); }
    template <typename Tela>
    static void mostra(Tela &t)
    {
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));
    }
    PedidoInutilizacao pedido() const
    {
        PedidoInutilizacao p;
        p.documento = QStringLiteral("3");
        p.serie = QStringLiteral("001");
        p.ano = QStringLiteral("2024");
        p.inicial = 5;
        p.final_ = 5;
        p.justificativa = QStringLiteral("NUMERACAO PULADA");
        p.cnpj = QStringLiteral("11222333000181");
        p.uf = QStringLiteral("SC");
        return p;
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/ferfisc-XXXXXX"));
        QString erro;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(m_dir->filePath(QStringLiteral("pdv.fdb")), &erro),
                 qPrintable(erro));
        TFrmDM::Factories() = TFrmDMFactories();
        m_dm = std::make_unique<TFrmDM>(*TSistema::GetInstance());
        m_dm->Conectar(m_dir->filePath(QStringLiteral("pdv.fdb")));
        sql(QStringLiteral("insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST) values (4200101, 'ARARANGUA', 'SC')"));
        // Kind 'N': codes 3 and 7 active, 2 inactive; kind 'C': code 9. The first of all is 3.
        sql(QStringLiteral("insert into DOCUMENTOFISCAL (DOF_COD, DOF_MOD, DOF_SER, DOF_INF, DOF_SIT, DOF_TIP, DOF_MUN, "
                           "DOF_NRA) values (2, '55', '2', '1', 'I', 'N', null, 0)"));
        sql(QStringLiteral("insert into DOCUMENTOFISCAL (DOF_COD, DOF_MOD, DOF_SER, DOF_INF, DOF_SIT, DOF_TIP, DOF_MUN, "
                           "DOF_NRA) values (3, '55', '001', '11222333000181', 'A', 'N', 4200101, 40)"));
        sql(QStringLiteral("insert into DOCUMENTOFISCAL (DOF_COD, DOF_MOD, DOF_SER, DOF_INF, DOF_SIT, DOF_TIP, DOF_MUN, "
                           "DOF_NRA) values (7, '55', '7', '1', 'A', 'N', null, 0)"));
        sql(QStringLiteral("insert into DOCUMENTOFISCAL (DOF_COD, DOF_MOD, DOF_SER, DOF_INF, DOF_SIT, DOF_TIP, DOF_MUN, "
                           "DOF_NRA) values (9, '65', '1', '1', 'A', 'C', null, 0)"));
        // Notes of the series (numbered by the database), then a current number set back below them.
        for (int n : {1, 2, 3})
            sql(QStringLiteral("insert into NOTAFISCAL (NFS_COD, NFS_DOF, NFS_NRO) values (%1, 3, %1)").arg(n));
        sql(QStringLiteral("update DOCUMENTOFISCAL set DOF_NRA = 1 where DOF_COD = 3"));
    }
    void cleanup()
    {
        m_dm.reset();
        m_dir.reset();
    }

    void comandoCheque_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("resposta");
        QTest::addColumn<QString>("falha");  // "envio", "recepcao" or empty
        QTest::addColumn<QString>("retorno");
        QTest::addColumn<QString>("erro");
        QTest::newRow("PertoChek sem erro") << 1 << "x000" << "" << "x000" << "";
        QTest::newRow("PertoChek com erro") << 1 << "x012" << "" << "x012" << "Erro 012!";
        QTest::newRow("PertoChek código não numérico") << 1 << "xA1B" << "" << "xA1B" << "Erro A1B!";
        QTest::newRow("PertoChek sem envio") << 1 << "x000" << "envio" << "" << "Erro na transmissão do comando!";
        QTest::newRow("PertoChek sem recepção") << 1 << "x000" << "recepcao" << "" << "Erro na recepção do comando!";
        QTest::newRow("PertoPay sem erro") << 4 << "x000" << "" << "x000" << "";
        QTest::newRow("PertoPay com erro") << 4 << "x0010" << "" << "x0010" << "Erro 001!";
        QTest::newRow("PertoPay sem envio") << 4 << "x000" << "envio" << "" << "Erro na transmissão do comando!";
        QTest::newRow("nenhuma") << 0 << "x012" << "" << "" << "";
        QTest::newRow("matricial") << 2 << "x012" << "" << "" << "";
        QTest::newRow("DP-20") << 3 << "x012" << "" << "" << "";
    }
    void comandoCheque()
    {
        QFETCH(int, tipo);
        QFETCH(QString, resposta);
        QFETCH(QString, falha);
        QFETCH(QString, retorno);
        QFETCH(QString, erro);
        ChequePrinterEmulator emu(QStringLiteral("COM1:2400,N,8,1"));
        QCOMPARE(tipo == 4 ? emu.IniciaPorta(QStringLiteral("COM1:2400,N,8,1")) : emu.IniComm(QStringLiteral("COM1:2400,N,8,1")), 1);
        emu.limpaChamadas();
        emu.setResposta(u'=', resposta);
        if (!falha.isEmpty())
            emu.setFalha(u'=', falha == QLatin1String("recepcao"));
        QString r = QStringLiteral("antes");
        QCOMPARE(EnviaComandoCheque(emu, tipo, QStringLiteral("="), r), erro);
        QCOMPARE(r, retorno);
        QCOMPARE(emu.chamadas().isEmpty(), tipo != 1 && tipo != 4);
    }

    // The list fills the command line; F8 sends it and shows the answer and its error.
    void linhaDeComando()
    {
        ChequePrinterEmulator emu(QStringLiteral("COM1:2400,N,8,1"));
        emu.IniComm(QStringLiteral("COM1:2400,N,8,1"));
        emu.setResposta(u'>', QStringLiteral("x012"));
        MessageRecorder rec;
        TFrmFerPertoCheque tela(nullptr, emu, 1);
        mostra(tela);
        QCOMPARE(tela.LBComandos->count(), 17);
        QCOMPARE(ComandosCheque().at(5).second.size(), 186);
        tela.LBComandos->setCurrentRow(14);
        QCOMPARE(tela.EdtComando->text(), QStringLiteral(">"));
        QTest::keyClick(&tela, Qt::Key_F8);
        QCOMPARE(tela.EdtRetorno->text(), QStringLiteral("x012"));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Erro 012!")});
        QVERIFY(emu.chamadas().contains(QStringLiteral("EnvComm(>)")));
    }

    void configuracaoDP20_data()
    {
        QTest::addColumn<int>("resultado");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<bool>("fecha");
        QTest::newRow("sucesso") << 1 << "Configuração efetuada com Sucesso." << true;
        QTest::newRow("comunicação") << 0 << "Erro de Comunicação com a Impressora. Verifique." << false;
        QTest::newRow("parâmetro") << -2 << "Parâmetro de Comando Inválido. Verifique." << false;
        QTest::newRow("outro") << 7 << "" << false;
    }
    void configuracaoDP20()
    {
        QFETCH(int, resultado);
        QFETCH(QString, mensagem);
        QFETCH(bool, fecha);
        ChequePrinterEmulator emu(QStringLiteral("COM2"));
        emu.Bematech_DP_IniciaPorta(QStringLiteral("COM2"));
        emu.setResultadoConfiguracao(resultado);
        MessageRecorder rec;
        TFrmFerDP20Cheque tela(nullptr, emu);
        mostra(tela);
        // Opens on "*" as the filler, 9600, 8 bits, no parity, cents, stamp 8.
        QCOMPARE(tela.CBCaracter->currentText(), QStringLiteral("*"));
        QCOMPARE(tela.CEChancela->value(), 8);
        tela.CBVelocidade->setCurrentIndex(2);
        QTest::keyClick(&tela, Qt::Key_F8);
        QVERIFY(emu.chamadas().contains(QStringLiteral("Bematech_DP_ConfiguraImpressora(8|1|2|8|0|1)")));
        QCOMPARE(rec.texts(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
        QCOMPARE(tela.isVisible(), !fecha);
    }

    void modeloDP20_data()
    {
        QTest::addColumn<bool>("semTeclado");
        QTest::addColumn<int>("resultado");
        QTest::addColumn<QString>("chamada");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("com teclado") << false << 1 << "Bematech_DP_ConfiguraModeloImpressora(1)"
                                     << "Impressora configurada com Sucesso!";
        QTest::newRow("sem teclado, falha") << true << 0 << "Bematech_DP_ConfiguraModeloImpressora(0)"
                                            << "Problemas ao gravar no arquivo de configuração.";
        QTest::newRow("parâmetro") << true << -2 << "Bematech_DP_ConfiguraModeloImpressora(0)"
                                   << "Parâmetro informado Inválido. Verifique.";
    }
    void modeloDP20()
    {
        QFETCH(bool, semTeclado);
        QFETCH(int, resultado);
        QFETCH(QString, chamada);
        QFETCH(QString, mensagem);
        ChequePrinterEmulator emu;
        emu.setResultadoConfiguracao(resultado);
        MessageRecorder rec;
        TFrmFerDP20Modelo tela(nullptr, emu);
        mostra(tela);
        QVERIFY(tela.RBComTeclado->isChecked());
        if (semTeclado)
            tela.RBSemTeclado->setChecked(true);
        QTest::keyClick(&tela, Qt::Key_F8);
        QCOMPARE(emu.chamadas(), QStringList{chamada});
        QCOMPARE(rec.texts(), QStringList{mensagem});
    }

    void validaInutilizacao_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<int>("foco");
        QTest::newRow("sem documento") << "documento" << "" << "Favor Informar o Documento Fiscal!" << 0;
        QTest::newRow("sem série") << "serie" << " " << "Favor Informar a Série!" << 1;
        QTest::newRow("ano curto") << "ano" << "24" << "Favor Informar o Ano de Inutilização!" << 2;
        QTest::newRow("sem inicial") << "inicial" << "0" << "Favor Informar a Faixa Inicial!" << 3;
        QTest::newRow("sem final") << "final" << "0" << "Favor Informar a Faixa Final!" << 4;
        QTest::newRow("inicial acima") << "inicial" << "6" << "Favor Informar a Faixa Inicial Menor que a Faixa Final!" << 3;
        QTest::newRow("justificativa 14") << "justificativa" << "12345678901234"
                                          << "Favor Informar a Justificativa com no Mínimo 15 Caracteres!" << 5;
        QTest::newRow("justificativa 15") << "justificativa" << "\"2345678901234\"" << "" << 0;
        QTest::newRow("faixa de um número") << "inicial" << "5" << "" << 0;
    }
    void validaInutilizacao()
    {
        QFETCH(QString, campo);
        QFETCH(QString, valor);
        QFETCH(QString, mensagem);
        QFETCH(int, foco);
        PedidoInutilizacao p = pedido();
        if (campo == QLatin1String("documento")) p.documento = valor;
        if (campo == QLatin1String("serie")) p.serie = valor;
        if (campo == QLatin1String("ano")) p.ano = valor;
        if (campo == QLatin1String("inicial")) p.inicial = valor.toInt();
        if (campo == QLatin1String("final")) p.final_ = valor.toInt();
        if (campo == QLatin1String("justificativa")) p.justificativa = valor;
        InutilizacaoNFe::Campo c = InutilizacaoNFe::Documento;
        const Result<> r = InutilizacaoNFe::Valida(p, &c);
        QCOMPARE(r.message(), mensagem);
        QCOMPARE(int(c), foco);
    }

    // What goes to the component, and the answers the screen turns into its line or an error.
    void inutilizacaoNaTela_data()
    {
        QTest::addColumn<int>("cStat");
        QTest::addColumn<bool>("falha");
        QTest::addColumn<QString>("linha");
        QTest::addColumn<QStringList>("erros");
        QTest::newRow("inutilizada") << 102 << false << "---> Faixa Inutilizada Com Sucesso!" << QStringList();
        QTest::newRow("outro sucesso") << 100 << false << "" << QStringList{QStringLiteral("100: Autorizado")};
        // The answer is read after the invalid characters are taken off.
        QTest::newRow("rejeição") << 241 << false << "" << QStringList{QStringLiteral("241: Rejeicao: Um numero da faixa ja foi utilizado")};
        QTest::newRow("erro do componente") << 0 << true << "<--- Retorno apresentou Erros"
                                            << QStringList{QStringLiteral("Erro ao inutilizar NF-e: sem conexão")};
    }
    void inutilizacaoNaTela()
    {
        QFETCH(int, cStat);
        QFETCH(bool, falha);
        QFETCH(QString, linha);
        QFETCH(QStringList, erros);
        InutilizacaoRoteirizada servicos;
        servicos.falha = falha;
        const QString motivo = cStat == 100   ? QStringLiteral("Autorizado")
                               : cStat == 241 ? QStringLiteral("Rejeição: Um número da faixa já foi utilizado")
                                              : QStringLiteral("Inutilização de número homologado");
        servicos.resposta = respostaInut(cStat, motivo);
        MessageRecorder rec;
        rec.setDefaultReply(MessageReply::Yes);
        TFrmFerInutilizaNFe tela(nullptr, m_dm->Conexao(), servicos, m_nfe);
        mostra(tela);
        // The first active document of the first kind, with its series, issuer and state.
        QCOMPARE(tela.EdtDocFiscal->text(), QStringLiteral("3"));
        QCOMPARE(tela.EdtSerie->text(), QStringLiteral("001"));
        QCOMPARE(tela.mDOF_INF, QStringLiteral("11222333000181"));
        QCOMPARE(tela.mDOF_EST, QStringLiteral("SC"));
        QCOMPARE(tela.EdtJustificativa->text(), QStringLiteral("NOTA FISCAL INUTILIZADA"));
        tela.EdtAno->setText(QStringLiteral("2024"));
        tela.SEInicial->setValue(5);
        tela.SEFinal->setValue(5);
        tela.EdtJustificativa->setText(QStringLiteral("NUMERACAO \"PULADA\" NO SISTEMA"));
        QTest::keyClick(&tela, Qt::Key_F8);
        QCOMPARE(rec.texts(MessageKind::Confirmation),
                 QStringList{QStringLiteral("Deseja Inutilizar a Faixa de Nota Fiscal Selecionada?")});
        QCOMPARE(servicos.chamadas.value(0), QStringLiteral("LoadConfig(3|11222333000181|SC)"));
        QCOMPARE(servicos.chamadas.value(2),
                 QStringLiteral("InutilizarNF(|24|11222333000181|55|1|5|5|NUMERACAO PULADA NO SISTEMA)"));
        QCOMPARE(tela.LblMsg->text(), linha);
        QCOMPARE(rec.texts(MessageKind::Error), erros);
        QVERIFY(tela.isVisible());
    }

    // No at the question, or a service status that refuses, sends nothing.
    void inutilizacaoInterrompida()
    {
        InutilizacaoRoteirizada servicos;
        servicos.resposta = respostaInut(102, QStringLiteral("ok"));
        {
            MessageRecorder rec;
            rec.queueReply(MessageReply::No);
            TFrmFerInutilizaNFe tela(nullptr, m_dm->Conexao(), servicos, m_nfe);
            mostra(tela);
            tela.SEInicial->setValue(1);
            tela.SEFinal->setValue(2);
            QTest::keyClick(&tela, Qt::Key_F8);
            QVERIFY(servicos.chamadas.isEmpty());
        }
        servicos.statusOk = false;
        const std::optional<InutilizacaoNFe::Retorno> r =
            InutilizacaoNFe::Executa(servicos, m_nfe, pedido(), [](const QString &) {});
        QVERIFY(!r);
        QCOMPARE(servicos.chamadas.size(), 2);
    }

    // Without an NF-e component that voids, the program's services refuse as a missing service.
    void semComponenteNFe()
    {
        ServicosInutilizacaoModulo servicos(*m_dm);
        QVERIFY_THROWS_EXCEPTION(ServicoAusente, servicos.LoadConfig(QStringLiteral("3"), {}, {}));
        QVERIFY_THROWS_EXCEPTION(ServicoAusente, servicos.InutilizarNF({}, {}, {}, {}, {}, {}, {}, {}));
    }

    // With the kit's NF-e component the voiding reaches it: its own checks answer.
    void comComponenteNFe()
    {
        m_dm.reset();
        TFrmDM::Factories().zovNFe = [](const NfeDesignSettings &) -> std::shared_ptr<NFeComponent> {
            return std::make_shared<nfe::TzovNFe>();
        };
        m_dm = std::make_unique<TFrmDM>(*TSistema::GetInstance());
        m_dm->Conectar(m_dir->filePath(QStringLiteral("pdv.fdb")));
        ServicosInutilizacaoModulo servicos(*m_dm);
        QString falha;
        try {
            servicos.InutilizarNF({}, QStringLiteral("05"), QStringLiteral("11222333000181"), QStringLiteral("55"),
                                  QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2"),
                                  QStringLiteral("Numeracao pulada no sistema"));
        } catch (const PdvError &e) {
            falha = e.message();
        }
        QVERIFY2(falha.startsWith(QStringLiteral("O Ano da Inutilização deve ser entre 06 e ")), qPrintable(falha));
        TFrmDM::Factories() = TFrmDMFactories();
    }

    void numeroAtual_data()
    {
        QTest::addColumn<int>("acimaDoMaior");
        QTest::addColumn<bool>("gravado");
        QTest::newRow("acima do maior usado") << 9 << true;
        QTest::newRow("igual ao maior usado") << 0 << true;
        QTest::newRow("abaixo do maior usado") << -1 << false;
    }
    void numeroAtual()
    {
        QFETCH(int, acimaDoMaior);
        QFETCH(bool, gravado);
        const qint64 maior = DocumentoFiscalFerramentas::MaiorNumeroUsado(m_dm->Conexao(), QStringLiteral("3"));
        QVERIFY(maior > 1);
        const qint64 numero = maior + acimaDoMaior;
        MessageRecorder rec;
        TFrmFerDocFiscal tela(nullptr, m_dm->Conexao());
        mostra(tela);
        QCOMPARE(tela.DBEDocFiscal->text(), QStringLiteral("3"));
        QCOMPARE(tela.DBEDocAtual->text(), QStringLiteral("1"));
        tela.DBEDocAtual->setText(QString::number(numero));
        QTest::keyClick(&tela, Qt::Key_F8);
        const auto d = DocumentoFiscalFerramentas::Localiza(m_dm->Conexao(), QStringLiteral("3"));
        QCOMPARE(d->numeroAtual, gravado ? numero : 1);
        QCOMPARE(tela.isVisible(), !gravado);
        QCOMPARE(rec.texts().size(), gravado ? 0 : 1);
        if (!gravado)
            QVERIFY(rec.texts().first().contains(QString::number(maior)));
    }

    // A code not found opens the registration; its choice fills the screen, a cancel keeps it.
    void documentoNaoEncontradoAbreEscolha()
    {
        MessageRecorder rec;
        rec.setDefaultReply(MessageReply::Yes);
        TFrmFerDocFiscal tela(nullptr, m_dm->Conexao());
        int escolhas = 0;
        std::optional<QString> escolha = QStringLiteral("7");
        tela.Escolha = [&](QWidget *) {
            ++escolhas;
            return escolha;
        };
        mostra(tela);
        tela.DBEDocFiscal->setFocus();
        tela.DBEDocFiscal->setText(QStringLiteral("99"));
        tela.DBEDocAtual->setFocus();
        QTRY_COMPARE(escolhas, 1);
        QCOMPARE(tela.DBEDocFiscal->text(), QStringLiteral("7"));
        QCOMPARE(tela.DBEDocAtual->text(), QStringLiteral("0"));
        // "Cancela" asks first.
        QTest::keyClick(&tela, Qt::Key_Escape);
        QCOMPARE(rec.texts(MessageKind::Confirmation), QStringList{QStringLiteral("Deseja cancelar?")});
        QVERIFY(!tela.isVisible());
    }

    void identificacao_data()
    {
        QTest::addColumn<QString>("municipio");
        QTest::addColumn<QString>("endereco");
        QTest::newRow("completo") << "Araranguá" << "Rua A, 10 - Centro - Araranguá/SC";
        QTest::newRow("sem município") << "" << "Rua A, 10 - Centro - /SC";
    }
    void identificacao()
    {
        QFETCH(QString, municipio);
        QFETCH(QString, endereco);
        TArquivoAuxiliar r;
        r.RazaoSocialZelto = QStringLiteral("Desenvolvedora Ltda");
        r.CNPJZelto = QStringLiteral("12345678000190");
        r.EnderecoZelto = QStringLiteral("Rua A, 10");
        r.BairroZelto = QStringLiteral("Centro");
        r.MunicipioZelto = municipio;
        r.UFZelto = QStringLiteral("SC");
        r.Aplicativo = QStringLiteral("Vezidazozo");
        r.Versao = QStringLiteral("25.013");
        TFrmCadIdentificacaoPAFNFCe tela(nullptr, r);
        // The record as it was when the screen opened.
        r.Versao = QStringLiteral("99");
        mostra(tela);
        QCOMPARE(tela.LblCnpj->text(), QStringLiteral("12.345.678/0001-90"));
        QCOMPARE(tela.LblEndereco->text(), endereco);
        QCOMPARE(tela.LblVersao->text(), QStringLiteral("25.013"));
        QCOMPARE(tela.size(), QSize(1010, 609));
        QTest::keyClick(&tela, Qt::Key_Escape);
        QVERIFY(!tela.isVisible());
    }
};

PDV_TEST_MAIN(TstFerramentasFiscais)
#include "tst_ferramentasfiscais.moc"
