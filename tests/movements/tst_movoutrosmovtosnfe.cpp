// "F7-Gera NF" of the other-movements screen: the documents listed and the quantities allocated
// over them, the references the note editor receives, and the paths of a movement with a
// supplier's note and of a return's own entry note. The note editor is a recording double
// registered under its class name; the invoice dialog is answered through the message service.
#include <movements/movoutrosmovtos.h>
#include <movements/movoutrosmovtosnfe.h>

#include <core/clientdataset.h>
#include <fiscal/notas/movvendadocfiscalnotafiscal.h>
#include <framework/formulario.h>
#include <framework/parametro.h>
#include <tests/sale/vendafixture.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/testsupport.h>

#include <tests/support/testmain.h>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

namespace {

const QString kNfeCnpj = QStringLiteral("11222333000181");

// What the note editor was opened with, one entry per opening.
struct NfeEditorAberto {
    QString parametro, parametro2, parametro3;
    bool comDados = false;
    TDadosNotaOrigem dados;
};
QList<NfeEditorAberto> &nfeEditores()
{
    static QList<NfeEditorAberto> l;
    return l;
}

class NfeEditorDuble : public QDialog {
public:
    NfeEditorDuble(QWidget *owner, TParametro *p) : QDialog(owner)
    {
        setObjectName(QStringLiteral("FrmMovNotaFiscal"));
        NfeEditorAberto a{p->Parametro, p->Parametro2, p->Parametro3, false, {}};
        if (auto *s = dynamic_cast<TParametroNotaOrigem *>(p->SubParametro)) {
            a.comDados = true;
            a.dados = s->dados;
        }
        nfeEditores() << a;
    }
};

// The editor closed with OK, as a saved note leaves it.
int nfeAceita(QDialog *d)
{
    d->setResult(QDialog::Accepted);
    return QDialog::Accepted;
}

TLinhaRefNfe nfeNota(int cod, const QString &qtd)
{
    TLinhaRefNfe l;
    l.TIPO = 1;
    l.NFS_DOF = 1;
    l.NFS_NRO = QString::number(cod);
    l.NFI_PRO = 20;
    l.NFI_COD = cod;
    l.NFI_QTD = Currency::fromString(qtd);
    l.NFI_DTE = QDate(2025, 1, cod % 28 + 1);
    return l;
}

} // namespace

class TstMovOutrosMovtosNfe : public QObject {
    Q_OBJECT

    VendaFixture m_f;

    std::unique_ptr<TFrmMovOutrosMovtos> abre(const QString &tipo)
    {
        TParametro parametro;
        parametro.Parametro = tipo;
        TAberturaTela abertura;
        abertura.modal = false;
        abertura.abrirTela = false;
        std::unique_ptr<TFrmMovOutrosMovtos> tela(qobject_cast<TFrmMovOutrosMovtos *>(
            TFormulario::Abre(QStringLiteral("TFrmMovOutrosMovtos"), parametro, abertura)));
        if (tela) {
            tela->show();
            QApplication::processEvents();
        }
        return tela;
    }
    // Movement 800 of `tipo` for the counterparty, `qtd` pieces of product 20.
    void movimento(int tipo, const QString &tpc, const QString &inc, int qtd)
    {
        m_f.exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_TIC, MOV_TPC, MOV_INC, "
                                "MOV_FIL) values (800, ?, 'S', current_date, '1', ?, ?, 3)"),
                 {tipo, tpc, inc});
        m_f.exec(QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, MOI_PRU) "
                                "values (8000, 800, 20, 'S', ?, 25)"),
                 {qtd});
    }
    // An exit note to `inc` with `qtd` pieces of product 20, authorised unless `sts` says otherwise.
    void nota(int cod, int dof, const QString &inc, int qtd, const QString &sts = QStringLiteral("3"))
    {
        m_f.exec(
            QStringLiteral("insert into NOTAFISCAL (NFS_COD, NFS_DOF, NFS_NRO, NFS_DTE, NFS_TPC, NFS_INC, NFS_DOP, "
                           "NFS_SEN, NFS_STS, NFS_CHA) values (?, ?, ?, '2025-02-01', 'CNPJ', ?, 'S', 'S', ?, ?)"),
            {cod, dof, cod, inc, sts,
             QStringLiteral("4325").leftJustified(44, QLatin1Char('0')).left(40)
                 + QString::number(cod).rightJustified(4, QLatin1Char('0'))});
        m_f.exec(QStringLiteral("insert into NOTAFISCALITENS (NFI_COD, NFI_NFS, NFI_PRO, NFI_DTE, NFI_VLR, NFI_QTD) "
                                "values (?, ?, 20, '2025-02-01', 25, ?)"),
                 {cod * 10, cod, qtd});
    }
    static QStringList resumo(const QList<TLinhaRefNfe> &linhas)
    {
        QStringList r;
        for (const TLinhaRefNfe &l : linhas)
            r << QStringLiteral("%1:%2:%3")
                     .arg(l.TIPO)
                     .arg(FormatFloat(QStringLiteral("0.##"), l.NFI_QTD))
                     .arg(l.SELECAO ? "S" : "N");
        return r;
    }

private slots:
    void initTestCase()
    {
        TestSupport::useTestLockFolder();
        TFormulario::RegistrarFabrica(
            QStringLiteral("TFrmMovNotaFiscal"), &QDialog::staticMetaObject,
            [](QWidget *owner, TParametro *p) -> QWidget * { return new NfeEditorDuble(owner, p); });
    }
    void init()
    {
        nfeEditores().clear();
        m_f.camposTexto = QStringList{QStringLiteral("PRS_NFS"), QStringLiteral("PRS_COD"), QStringLiteral("PRS_ESP"),
                                      QStringLiteral("PRS_UPT"), QStringLiteral("PRS_NDSR")};
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        RegistraTelaMovOutrosMovtos(*m_f.dm, m_f.servicos);
        m_f.abreCaixa();
        m_f.setting("PRS_NFS", QStringLiteral("S"));
        m_f.exec(
            QStringLiteral("insert into DOCUMENTOFISCAL (DOF_COD, DOF_MOD, DOF_SER, DOF_NRA) values (1, '55', '1', "
                           "900)"));
        m_f.exec(
            QStringLiteral("insert into DOCUMENTOFISCAL (DOF_COD, DOF_MOD, DOF_SER, DOF_NRA) values (2, '55', '2', "
                           "900)"));
        m_f.exec(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_TRI, PRO_ICM, PRO_VLR, PRO_QTD, "
                                "PRO_PSB, PRO_PSL) values (20, '000020', 'CALCA', 'S', 0, 25, 100, 0.5, 0.4)"));
    }
    void cleanup() { m_f.desmonta(); }

    // The counterparty's authorised exit notes, the movement's pieces allocated over them; other
    // customers' notes and notes not authorised are not listed.
    void alocacao_data()
    {
        QTest::addColumn<int>("pecas");
        QTest::addColumn<QList<int>>("notas");
        QTest::addColumn<QStringList>("esperado");
        QTest::newRow("5 sobre duas notas de 3") << 5 << QList<int>{3, 3} << QStringList{"1:3:S", "1:2:S"};
        QTest::newRow("10 sobre uma nota de 4") << 10 << QList<int>{4} << QStringList{"1:4:S", "2:6:S"};
        QTest::newRow("2 sobre três notas de 3") << 2 << QList<int>{3, 3, 3} << QStringList{"1:2:S", "1:2:N", "1:2:N"};
        QTest::newRow("sem nota") << 4 << QList<int>{} << QStringList{"2:4:S"};
    }
    void alocacao()
    {
        QFETCH(int, pecas);
        QFETCH(QList<int>, notas);
        QFETCH(QStringList, esperado);
        movimento(5, QStringLiteral("CNPJ"), kNfeCnpj, pecas);
        int cod = 1;
        for (int q : notas)
            nota(cod++, 1, kNfeCnpj, q);
        nota(50, 1, QStringLiteral("99888777000100"), 3);
        nota(51, 1, kNfeCnpj, 3, QStringLiteral("1"));
        TMovOutrosMovtosNfeRules r(m_f.dm->Conexao(), m_f.dm->QryPropriedade(), 5, {800});
        const TResumoNfe s = r.Resumo();
        QCOMPARE(s.mMovInc, kNfeCnpj);
        QCOMPARE(resumo(r.Lista(s, true, false)), esperado);
    }

    // The quantity without a document: priced at the transfer price only on an exit by transfer
    // of a shop that asks for it and a product that has one; dropped when the shop lists only
    // documents.
    void linhaSemDocumento_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("upt");
        QTest::addColumn<QString>("vlt");
        QTest::addColumn<QString>("ndsr");
        QTest::addColumn<QStringList>("esperado");
        QTest::newRow("transferência com preço de transferência") << 4 << "S"
                                                                  << "30"
                                                                  << "N" << QStringList{"30"};
        QTest::newRow("transferência sem preço cadastrado") << 4 << "S"
                                                            << "0"
                                                            << "N" << QStringList{"25"};
        QTest::newRow("outra saída") << 5 << "S"
                                     << "30"
                                     << "N" << QStringList{"25"};
        QTest::newRow("loja sem preço de transferência") << 4 << "N"
                                                         << "30"
                                                         << "N" << QStringList{"25"};
        QTest::newRow("só documentos") << 4 << "S"
                                       << "30"
                                       << "S" << QStringList{};
    }
    void linhaSemDocumento()
    {
        QFETCH(int, tipo);
        QFETCH(QString, upt);
        QFETCH(QString, vlt);
        QFETCH(QString, ndsr);
        QFETCH(QStringList, esperado);
        movimento(tipo, QStringLiteral("CNPJ"), kNfeCnpj, 2);
        m_f.exec(QStringLiteral("update PRODUTO set PRO_VLT = ? where PRO_COD = 20"), {vlt.toInt()});
        m_f.setting("PRS_UPT", upt);
        m_f.setting("PRS_NDSR", ndsr);
        TMovOutrosMovtosNfeRules r(m_f.dm->Conexao(), m_f.dm->QryPropriedade(), tipo, {800});
        QStringList valores;
        for (const TLinhaRefNfe &l : r.Lista(r.Resumo(), true, true))
            valores << FormatFloat(QStringLiteral("0.##"), l.NFI_VLR);
        QCOMPARE(valores, esperado);
    }

    // The references of the chosen rows: one per coupon however many of its rows are chosen, the
    // printer's sequence read by its serial; on an exit by transfer the keys once each, and
    // documents of two fiscal-document records refused.
    void referencias()
    {
        m_f.exec(QStringLiteral("insert into RELATORIOR01 (R01_NFE, R01_DTI, R01_DSB, R01_HSB, R01_NSE, R01_VEP) "
                                "values ('EM0001', '2025-01-01', '2025-01-01', '10:00', 4, '0100')"));
        TLinhaRefNfe cupom;
        cupom.TIPO = 3;
        cupom.SELECAO = true;
        cupom.NFS_NRO = QStringLiteral("123");
        cupom.NFS_CHA = QStringLiteral("EM0001");
        cupom.NFI_PRO = 20;
        TLinhaRefNfe outro = cupom;
        outro.NFI_PRO = 21;
        TMovOutrosMovtosNfeRules saida(m_f.dm->Conexao(), m_f.dm->QryPropriedade(), 5, {800});
        const Result<TDadosNotaOrigem> r = saida.Referencias({cupom, outro});
        QVERIFY(r);
        QCOMPARE(r->mCupomFiscal.size(), 1);
        QCOMPARE(r->mCupomFiscal.first().SequencialECF, QStringLiteral("4"));
        QCOMPARE(r->mCupomFiscal.first().COO, QStringLiteral("123"));
        QCOMPARE(r->mProdutoDev, QStringLiteral("20"));

        TLinhaRefNfe a = nfeNota(1, QStringLiteral("1"));
        a.SELECAO = true;
        a.NFS_CHA = QStringLiteral("K1");
        TLinhaRefNfe b = a;
        TLinhaRefNfe c = nfeNota(2, QStringLiteral("1"));
        c.SELECAO = true;
        c.NFS_DOF = 2;
        TMovOutrosMovtosNfeRules transf(m_f.dm->Conexao(), m_f.dm->QryPropriedade(), 4, {800});
        const Result<TDadosNotaOrigem> chaves = transf.Referencias({a, b});
        QVERIFY(chaves);
        QCOMPARE(chaves->mChave, QStringList{QStringLiteral("K1")});
        const Result<TDadosNotaOrigem> recusa = transf.Referencias({a, c});
        QVERIFY(!recusa);
        QCOMPARE(
            recusa.message(),
            QStringLiteral("Não é possível gerar nota fiscal com documentos fiscais diferentes, favor verificar!"));
    }

    // F7 on an other exit without a note: the documents screen, F7 there, the invoice dialog
    // (freight "9-Sem Frete") and the editor opened to prepare a note for the movement with the
    // references and transport; the weights come from the products.
    void geraPelaSelecao()
    {
        movimento(5, QStringLiteral("CNPJ"), kNfeCnpj, 5);
        nota(1, 1, kNfeCnpj, 3);
        nota(2, 1, kNfeCnpj, 3);
        m_f.setting("PRS_ESP", QStringLiteral("PECAS"));
        MessageRecorder rec;
        auto tela = abre(QStringLiteral("5"));
        QVERIFY(tela->BtnGeraNF->isEnabled());
        QStringList linhas;
        double bruto = 0, volumes = 0;
        QString cliente;
        rec.queueForm([&](QDialog *d) {
            auto *s = qobject_cast<TFrmMovOutrosMovtosNfe *>(d);
            if (!s)
                return 0;
            // The list opens with coupons only; notes asked for with F12.
            s->CBBTipo->item(0)->setCheckState(Qt::Checked);
            s->BtnConsultaClick();
            linhas = resumo(s->Linhas());
            // Un-choosing every row leaves nothing to generate; choosing them all again does.
            emit s->DBGCadastro->horizontalHeader()->sectionClicked(0);
            emit s->DBGCadastro->horizontalHeader()->sectionClicked(0);
            if (s->BtnGera->isEnabled())
                return 0;
            emit s->DBGCadastro->horizontalHeader()->sectionClicked(0);
            QTest::keyClick(s, Qt::Key_F7);
            return s->result();
        });
        rec.queueForm([&](QDialog *d) {
            auto *n = qobject_cast<TFrmMovVendaDocFiscalNotaFiscal *>(d);
            if (!n)
                return 0;
            bruto = n->CEPesoBruto->value();
            volumes = n->EdtQuantidade->value();
            cliente = n->EdtCliente->text();
            n->CBFrete->setCurrentIndex(5);
            n->EdtTransportador->setText(QStringLiteral("7"));
            return 1;
        });
        rec.queueForm(nfeAceita);
        QTest::keyClick(tela->DBGPesquisa, Qt::Key_F7);
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        QCOMPARE(linhas, (QStringList{"1:3:S", "1:2:S"}));
        QCOMPARE(cliente, kNfeCnpj);
        QCOMPARE(bruto, 2.5);
        QCOMPARE(volumes, 5.0);
        QCOMPARE(nfeEditores().size(), 1);
        const NfeEditorAberto &e = nfeEditores().first();
        QCOMPARE(e.parametro, QStringLiteral("800"));
        QCOMPARE(e.parametro2, QStringLiteral("0"));
        QCOMPARE(e.parametro3, QStringLiteral("5"));
        QVERIFY(e.comDados);
        QCOMPARE(e.dados.mCodMovimento, 800);
        QCOMPARE(e.dados.mFrete, QStringLiteral("9"));
        QCOMPARE(e.dados.mTransportadora, 7);
    }

    // A supplier's note refuses F7 whatever the kind; a movement with its own note opens it; a
    // return from a foreign customer is refused; a return from a branch that is no customer yet
    // gets the customer copied from the branch once, and its note prepared; cancelling the
    // invoice dialog leaves nothing.
    void caminhos()
    {
        MessageRecorder rec;
        movimento(8, QStringLiteral("CNPJ"), kNfeCnpj, 1);
        m_f.exec(QStringLiteral("insert into FILIAL (FIL_COD, FIL_RAZ, FIL_APE, FIL_TIP, FIL_INF, FIL_MUN, FIL_END) "
                                "values (3, 'LOJA TRES LTDA', 'LOJA 3', 'CNPJ', ?, 4205407, 'RUA A')"),
                 {kNfeCnpj});
        const QString clientes =
            QStringLiteral("select count(*) from CLIENTE where CLI_TIP = 'CNPJ' and CLI_INF = '%1'").arg(kNfeCnpj);
        {
            auto tela = abre(QStringLiteral("8"));
            // Cancelled: no customer, no editor.
            rec.queueForm(0);
            QTest::keyClick(tela->DBGPesquisa, Qt::Key_F7);
            QCOMPARE(m_f.scalar(clientes).toInt(), 0);
            QVERIFY(nfeEditores().isEmpty());
            for (int vez = 0; vez < 2; ++vez) {
                rec.queueForm(1);
                rec.queueForm(nfeAceita);
                QTest::keyClick(tela->DBGPesquisa, Qt::Key_F7);
            }
            QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
            QCOMPARE(m_f.scalar(clientes).toInt(), 1);
            QCOMPARE(
                m_f.scalar(QStringLiteral("select CLI_RAZ || CLI_END from CLIENTE where CLI_INF = '%1'").arg(kNfeCnpj))
                    .toString(),
                QStringLiteral("LOJA TRES LTDARUA A"));
            QCOMPARE(nfeEditores().size(), 2);
            QCOMPARE(nfeEditores().first().parametro3, QStringLiteral("8"));
            // Once the return has its note, F7 opens it in the NF-e screen.
            m_f.exec(QStringLiteral("insert into NOTAFISCAL (NFS_COD, NFS_DOF, NFS_NRO, NFS_MOV, NFS_DOP) values (71, "
                                    "1, 71, 800, 'S')"));
            QString nfe;
            rec.queueForm([&nfe](QDialog *d) {
                nfe = d->objectName();
                return 0;
            });
            QTest::keyClick(tela->DBGPesquisa, Qt::Key_F7);
            QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
            QCOMPARE(nfe, QStringLiteral("FrmMovNotaFiscalNFe"));
            QCOMPARE(nfeEditores().size(), 2);
            m_f.exec(QStringLiteral("delete from NOTAFISCAL where NFS_COD = 71"));
        }
        m_f.exec(QStringLiteral("update MOVIMENTO set MOV_TPC = 'EX', MOV_INC = '123456' where MOV_COD = 800"));
        {
            auto tela = abre(QStringLiteral("8"));
            QTest::keyClick(tela->DBGPesquisa, Qt::Key_F7);
            QCOMPARE(rec.texts(), QStringList{QStringLiteral("Cliente Não Informado ou CPF/CNPJ Inválido! Favor "
                                                             "Verificar!")});
        }
        rec.clear();
        m_f.exec(QStringLiteral("update MOVIMENTO set MOV_MOT = 5 where MOV_COD = 800"));
        m_f.exec(QStringLiteral("insert into NOTAFISCAL (NFS_COD, NFS_DOF, NFS_NRO, NFS_MOV, NFS_DOP) values (70, 1, "
                                "70, 800, 'S')"));
        nfeEditores().clear();
        {
            auto tela = abre(QStringLiteral("5"));
            rec.queueForm(nfeAceita);
            QTest::keyClick(tela->DBGPesquisa, Qt::Key_F7);
            QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
            QCOMPARE(nfeEditores().size(), 1);
            QCOMPARE(nfeEditores().first().parametro3, QStringLiteral("NFEDEV"));
            QVERIFY(!nfeEditores().first().comDados);
        }
        m_f.exec(QStringLiteral("update NOTAFISCAL set NFS_DOP = 'N' where NFS_COD = 70"));
        auto tela = abre(QStringLiteral("5"));
        QTest::keyClick(tela->DBGPesquisa, Qt::Key_F7);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Nota Fiscal de Entrada já Gerada, Favor Verificar!")});
    }
};

PDV_TEST_MAIN(TstMovOutrosMovtosNfe)
#include "tst_movoutrosmovtosnfe.moc"
