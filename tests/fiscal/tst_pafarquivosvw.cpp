// The V and W files and what the file component keeps over a layout change.
#include <fiscal/paf/pdvead.h>
#include <fiscal/paf/pdvpaf.h>
#include <fiscal/paf/pdvpafvw.h>

#include <tests/support/testmain.h>
#include <tests/support/testsupport.h>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

namespace {

const QString CnpjVW = QStringLiteral("11.222.333/0001-81");

TRegistroX1 estabelecimento(const QString &nome)
{
    TRegistroX1 r;
    r.UF = QStringLiteral("SC");
    r.CNPJ = CnpjVW;
    r.IE = QStringLiteral("ISENTO");
    r.RAZAOSOCIAL = nome;
    return r;
}

TRegistroW4 dare()
{
    TRegistroW4 w;
    w.ORIGEMDARE = QStringLiteral("Operação");
    w.STATUSDARE = QStringLiteral("e");
    w.CRE = QStringLiteral("12");
    w.DAV = QStringLiteral("34");
    w.PREVENDA = QStringLiteral("56");
    w.CCF = 78;
    w.VALORTOTALDARE = Currency::fromDouble(4.5);
    w.NUMEROFABRICACAO = QStringLiteral("BE.0912-00");
    w.IDENTIFICACAOPEDIDO = QStringLiteral("PED 1");
    return w;
}

QStringList ler(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList l = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

QStringList codigos(const QStringList &linhas)
{
    QStringList r;
    for (const QString &l : linhas)
        r << l.left(2) + QLatin1Char(':') + QString::number(l.size());
    return r;
}

} // namespace

class tst_pafarquivosvw : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir{TestSupport::tempRoot() + QStringLiteral("/pafvw-XXXXXX")};

private slots:
    void arquivoV_data()
    {
        QTest::addColumn<bool>("ecf");
        QTest::addColumn<QStringList>("esperado");
        QTest::newRow("printers") << true << QStringList{"V1:94", "V2:94", "V3:72", "V4:63", "V4:63", "V9:36"};
        QTest::newRow("electronic notes") << false << QStringList{"V1:94", "V2:23", "V2:23", "V3:23", "V4:10"};
    }

    void arquivoV()
    {
        QFETCH(bool, ecf);
        QFETCH(QStringList, esperado);
        TPdvPAF paf;
        paf.SetPath(m_dir.path());
        paf.SetLayout(ecf ? TPdvPAF::TLayout::lpPAFECF : TPdvPAF::TLayout::lpPAFNFCe);
        TPAF_V &v = paf.PAF_V;
        v.RegistroV1 = estabelecimento(QStringLiteral("Confecção Maré"));
        static_cast<TRegistroX1 &>(v.RegistroV2) = estabelecimento(QStringLiteral("Soft"));
        v.RegistroV3.LAUDO = QStringLiteral("lau01");
        v.RegistroV3.NOME = QStringLiteral("pdv");
        v.RegistroV3.VERSAO = QStringLiteral("1.0a");
        for (const char *serie : {"BE.0912-00", "XY"}) {
            TRegistroV4 &p = v.RegistrosV4.New();
            p.NUMUMEROFABRICACAO = QLatin1String(serie);
            p.MFADICIONAL = QStringLiteral("A");
        }
        for (qint64 dav : {7, 8}) {
            TRegistroV2 &d = v.RegistrosV2.New();
            d.DATA = QDate(2024, 3, 31);
            d.DAV = dav;
        }
        TRegistroV3 &v3 = v.RegistrosV3.New();
        v3.DATA = QDate(2024, 3, 31);
        v3.DAV = 9;
        v.RegistroV4.DATA = QDate(2024, 4, 1);
        const QStringList l = ler(paf.SaveToFile_V(QStringLiteral("v.txt")));
        QCOMPARE(codigos(l), esperado);
        // Stripped of its accents but not upper-cased.
        QCOMPARE(l.at(0).mid(44, 14), QStringLiteral("Confeccao Mare"));
        QCOMPARE(l.at(0).mid(2, 14), QStringLiteral("11222333000181"));
        if (ecf) {
            QCOMPARE(l.at(2).mid(2, 5), QStringLiteral("lau01"));
            QCOMPARE(l.at(3).mid(2, 20), QStringLiteral("000000000000BE091200"));
            QVERIFY(l.at(5).endsWith(QStringLiteral("000002")));
        } else {
            QCOMPARE(l.at(1), QStringLiteral("V2202403310000000000007"));
            QCOMPARE(l.at(4), QStringLiteral("V420240401"));
        }
        QCOMPARE(paf.PAF_V.RegistrosV4.Count(), 0);
    }

    void arquivoW_data()
    {
        QTest::addColumn<bool>("ecf");
        QTest::addColumn<QStringList>("esperado");
        QTest::addColumn<QString>("w4");
        QTest::newRow("printers") << true << QStringList{"W1:94", "W2:94", "W3:72", "W4:98", "W4:98", "W9:36"}
                                  << "W4OPERACAO            E"
                                     "000000012"
                                     "0000000000034"
                                     "0000000056"
                                     "000000078"
                                     "00000000000450"
                                     "BE091200            ";
        QTest::newRow("electronic notes")
            << false << QStringList{"W1:94", "W2:94", "W3:62", "W4:109", "W4:109", "W5:36"}
            << "W4OPERACAO            E"
               "000000012"
               "0000000000034"
               "0000000056"
               "PED 1"
                   + QString(35, QLatin1Char(' ')) + "00000000000450";
    }

    void arquivoW()
    {
        QFETCH(bool, ecf);
        QFETCH(QStringList, esperado);
        QFETCH(QString, w4);
        TPdvPAF paf;
        paf.SetPath(m_dir.path());
        paf.SetLayout(ecf ? TPdvPAF::TLayout::lpPAFECF : TPdvPAF::TLayout::lpPAFNFCe);
        QStringList erros;
        paf.OnError = [&](const QString &m) { erros << m; };
        paf.PAF_W.RegistroW1 = estabelecimento(QStringLiteral("Confecção Maré"));
        paf.PAF_W.RegistroW2 = estabelecimento(QStringLiteral("Soft"));
        paf.PAF_W.RegistroW2.CNPJ = QStringLiteral("11222333000100");
        paf.PAF_W.RegistroW3.NOME = QStringLiteral("pdv");
        paf.PAF_W.RegistroW4.New() = dare();
        paf.PAF_W.RegistroW4.New() = dare();
        const QStringList l = ler(paf.SaveToFile_W(QStringLiteral("w.txt")));
        QCOMPARE(codigos(l), esperado);
        QCOMPARE(l.at(0).mid(44, 14), QStringLiteral("CONFECCAO MARE"));
        QCOMPARE(l.at(3), w4);
        QVERIFY(l.last().endsWith(QStringLiteral("000002")));
        const QString total = ecf ? QStringLiteral("W9") : QStringLiteral("W5");
        QCOMPARE(erros, (QStringList{"(W2) IDENTIFICAÇÃO DA EMPRESA DESENVOLVEDORA DO PAF-ECF: O CNPJ "
                                     "\"11222333000100\" digitado é inválido!",
                                     "(" + total + ") TOTALIZAÇÃO: O CNPJ \"11222333000100\" digitado é inválido!"}));
        QCOMPARE(paf.PAF_W.RegistroW4.Count(), 0);
    }

    // A layout change empties every group but W; the electronic-note register file then holds
    // the U1 line, the W lines when there are W4, and the signature.
    void trocaDeLayoutGuardaW()
    {
        TPdvEAD ead;
        const QByteArray chave = TPdvEAD::GerarChavePrivada(1024);
        ead.OnGetChavePrivada = [&](QByteArray &c) { c = chave; };
        ead.OnGetChavePublica = [&](QByteArray &c) { c = TPdvEAD::ChavePublicaDe(chave); };
        TPdvPAF paf;
        paf.SetPath(m_dir.path());
        paf.SetEAD(&ead);
        paf.Assinar = true;
        paf.RegistroA2.New().MEIO_PGTO = QStringLiteral("1 - DINHEIRO");
        paf.RegistroR01.New();
        paf.PAF_V.RegistrosV4.New();
        paf.PAF_W.RegistroW4.New() = dare();
        paf.SetLayout(TPdvPAF::TLayout::lpPAFNFCe);
        QCOMPARE(paf.RegistroA2.Count() + paf.RegistroR01.Count() + paf.PAF_V.RegistrosV4.Count(), 0);
        QCOMPARE(paf.PAF_W.RegistroW4.Count(), 1);
        paf.RegistroU1 = estabelecimento(QStringLiteral("Loja"));
        QStringList l = ler(paf.SaveToFile_RegistrosPAF(QStringLiteral("r.txt")));
        QCOMPARE(codigos(l).mid(0, 5), (QStringList{"U1:94", "W1:94", "W2:94", "W3:62", "W4:109"}));
        QVERIFY(l.at(5).startsWith(QStringLiteral("W5")));
        QVERIFY(l.last().startsWith(QStringLiteral("EAD")));
        QCOMPARE(l.size(), 7);

        paf.PAF_W.RegistroW4.Clear();
        paf.RegistroU1 = estabelecimento(QStringLiteral("Loja"));
        const QString caminho = paf.SaveToFile_RegistrosPAF(QStringLiteral("r.txt"));
        l = ler(caminho);
        QCOMPARE(l.size(), 2);
        QVERIFY(l.at(0).startsWith(QStringLiteral("U1")));
        QVERIFY(ead.VerificarEADArquivo(caminho));
    }
};

PDV_TEST_MAIN(tst_pafarquivosvw)
#include "tst_pafarquivosvw.moc"
