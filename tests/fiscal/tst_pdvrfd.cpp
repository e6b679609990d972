// The fiscal-tape recorder linked to the printer emulator: work lines, folders and INIs, the day's
// file at the Z reduction and at a day change, and what it refuses.
#include <fiscal/paf/pdvead.h>
#include <fiscal/paf/pdvrfd.h>

#include <core/dmcomponents.h>
#include <core/sistema.h>
#include <platform/ecf/ecfemulator.h>

#include <tests/support/testmain.h>
#include <tests/support/testsupport.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <memory>

namespace {

const QDate DiaRfd(2024, 12, 31);
const QString SerieRfd = QStringLiteral("BE90000000000012345");

QStringList lerRfd(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList l = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

// A printer on 31/12/2024 and a recorder configured for it, in a folder of their own.
struct CenaRfd {
    explicit CenaRfd(const QString &serie = SerieRfd)
        : pasta(TestSupport::tempRoot() + QStringLiteral("/pdvrfd-XXXXXX")),
          ecf(TPdvECFModelo::ecfBematech, pasta.filePath(QStringLiteral("ecf")), identidade(serie))
    {
        ecf.setClock(QDateTime(DiaRfd, QTime(10, 0)));
        ecf.Ativar();
        rfd.SetDirRFD(pasta.filePath(QStringLiteral("RFD")));
        rfd.SetIgnoraEcfMfd(false);
        rfd.SetSH_RazaoSocial(QStringLiteral("Software House Ltda"));
        rfd.SetSH_CNPJ(QStringLiteral("11.222.333/0001-81"));
        rfd.SetSH_NomeAplicativo(QStringLiteral("PDV"));
        rfd.SetSH_VersaoAplicativo(QStringLiteral("1.0"));
        rfd.SetECF(&ecf);
    }

    static EcfEmulator::Identity identidade(const QString &serie)
    {
        EcfEmulator::Identity id;
        id.numSerie = serie;
        return id;
    }

    // Activated, with the taxpayer's registration on the printer filled in.
    void ativa()
    {
        rfd.Ativar();
        rfd.SetCONT_RazaoSocial(QStringLiteral("Loja de Roupas"));
        rfd.SetCONT_Endereco(QStringLiteral("Rua A, 1"));
        rfd.CONT_NumUsuario = 1;
        rfd.CONT_CROCadastro = 1;
        rfd.CONT_DataHoraCadastro = QDateTime(QDate(2024, 1, 2), QTime(9, 0));
        if (rfd.ECF_CROAtual == 0)
            rfd.ECF_CROAtual = 1;
    }

    QString log(const char *arquivo) const { return rfd.DirECFLog() + QLatin1Char('/') + QLatin1String(arquivo); }

    void cupom(double qtd, double preco, double desconto = 0)
    {
        ecf.AbreCupom();
        ecf.VendeItem(QStringLiteral("10"), QStringLiteral("CAMISA"), QStringLiteral("18,00"), qtd, preco, desconto,
                      QStringLiteral("UN"), QStringLiteral("$"), QStringLiteral("D"));
        ecf.SubtotalizaCupom();
        ecf.EfetuaPagamento(QStringLiteral("01"), ecf.Subtotal());
        ecf.FechaCupom();
    }

    QTemporaryDir pasta;
    EcfEmulator ecf;
    TPdvRFD rfd{*TSistema::GetInstance()};
};

// Something linked that is not a fiscal printer.
class OutroDispositivo : public TefComponent {};

} // namespace

class tst_pdvrfd : public QObject {
    Q_OBJECT

    QByteArray m_privada;

private slots:
    void initTestCase()
    {
        m_privada = TPdvEAD::GerarChavePrivada(1024);
        qputenv("PDV_EAD_PRIVATE_KEY", m_privada);
        qputenv("PDV_EAD_PUBLIC_KEY", TPdvEAD::ChavePublicaDe(m_privada));
    }

    void nomes_data()
    {
        QTest::addColumn<QString>("serie");
        QTest::addColumn<QString>("pasta");
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<QString>("letra");
        QTest::newRow("19 characters") << SerieRfd << "00000012.345"
                                       << "BE912345.VCO"
                                       << " ";
        QTest::newRow("8 characters") << "BE912345"
                                      << "BE912345"
                                      << "BE912345.VCO"
                                      << " ";
        QTest::newRow("short serial") << "BE977"
                                      << "BE977"
                                      << "BE9BE977.VCO"
                                      << " ";
        QTest::newRow("additional memory letter") << "BE900000000001234A"
                                                  << "00000012.34A"
                                                  << "BE91234A.VCO"
                                                  << "A";
    }

    void nomes()
    {
        QFETCH(QString, serie);
        QFETCH(QString, pasta);
        QFETCH(QString, arquivo);
        QFETCH(QString, letra);
        CenaRfd c(serie);
        c.ativa();
        QCOMPARE(QFileInfo(c.rfd.DirECF()).fileName(), pasta);
        QVERIFY(QFileInfo(c.rfd.DirECFLog()).isDir());
        QCOMPARE(QFileInfo(c.rfd.ArqRFD()).fileName(), arquivo);
        QCOMPARE(QFileInfo(c.rfd.DirECFMes()).fileName(), QStringLiteral("202412"));
        QCOMPARE(QFileInfo(c.rfd.ArqReducaoZ()).fileName(), QStringLiteral("rz241231.ini"));
        QVERIFY(QFileInfo::exists(c.rfd.ArqINI()));
        QVERIFY(QFileInfo::exists(c.rfd.ArqRFDID()));
        c.ecf.LeituraX();
        c.ecf.ReducaoZ();
        QCOMPARE(lerRfd(c.rfd.ArqRFD()).value(0).mid(23, 1), letra);
        // A short RFDID is filled with "1"; later days and months go on in letters.
        c.rfd.SetECF_RFDID(QStringLiteral("be"));
        QCOMPARE(QFileInfo(c.rfd.NomeArqRFD(QDate(2035, 10, 9))).fileName().left(3), QStringLiteral("BE1"));
        QVERIFY(c.rfd.NomeArqRFD(QDate(2035, 10, 9)).endsWith(QStringLiteral(".9AZ")));
    }

    void rfdid_data()
    {
        QTest::addColumn<QString>("rfdid");
        QTest::addColumn<QString>("resposta");
        QTest::newRow("brand and model") << "BE9"
                                         << "BEMATECH | BEMATECH MODELO 9";
        QTest::newRow("named model") << "BED"
                                     << "BEMATECH | MP-2000 TH FI";
        QTest::newRow("brand only") << "PE"
                                    << "PERTO";
        QTest::newRow("one character") << "B"
                                       << "";
    }

    void rfdid()
    {
        QFETCH(QString, rfdid);
        QFETCH(QString, resposta);
        CenaRfd c;
        QCOMPARE(c.rfd.AchaRFDID(rfdid), resposta);
        // Too short to look up: the table is not even written.
        QCOMPARE(QFileInfo::exists(c.rfd.ArqRFDID()), !resposta.isEmpty());
        if (resposta.isEmpty())
            return;
        const QStringList tabela = lerRfd(c.rfd.ArqRFDID());
        QCOMPARE(tabela.first(), QStringLiteral("[Marcas]"));
        QCOMPARE(tabela.indexOf(QStringLiteral("[Modelos]")), 42);
        QCOMPARE(tabela.size(), 43 + 183);
    }

    // Quantity and price with their decimals, and the item total as the printer makes it.
    void itens_data()
    {
        QTest::addColumn<double>("qtd");
        QTest::addColumn<double>("preco");
        QTest::addColumn<bool>("arredonda");
        QTest::addColumn<QString>("quantidade");
        QTest::addColumn<QString>("unitario");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("fim");
        QTest::newRow("1.5 at 10") << 1.5 << 10.0 << false << "0000150"
                                   << "00001000"
                                   << "00000000001500"
                                   << "T22";
        QTest::newRow("three decimals") << 0.125 << 8.0 << false << "0000125"
                                        << "00000800"
                                        << "00000000000100"
                                        << "T32";
        QTest::newRow("truncating") << 3.0 << 0.333 << false << "0000300"
                                    << "00000333"
                                    << "00000000000099"
                                    << "T23";
        QTest::newRow("rounding") << 3.0 << 0.333 << true << "0000300"
                                  << "00000333"
                                  << "00000000000100"
                                  << "A23";
    }

    void itens()
    {
        QFETCH(double, qtd);
        QFETCH(double, preco);
        QFETCH(bool, arredonda);
        QFETCH(QString, quantidade);
        QFETCH(QString, unitario);
        QFETCH(QString, total);
        QFETCH(QString, fim);
        CenaRfd c;
        c.ecf.setRounds(arredonda);
        c.ativa();
        c.cupom(qtd, preco);
        QVERIFY(QFileInfo::exists(c.log("cupom.ini")));
        c.ecf.LeituraX();
        QVERIFY(!QFileInfo::exists(c.log("cupom.ini")));
        const QStringList e15 = lerRfd(c.log("e15.txt"));
        QCOMPARE(e15.size(), 1);
        const QString l = e15.first();
        QCOMPARE(l.mid(12, 3), QStringLiteral("001"));
        QCOMPARE(l.mid(129, 7), quantidade);
        QCOMPARE(l.mid(136, 3), QStringLiteral("UN "));
        QCOMPARE(l.mid(139, 8), unitario);
        QCOMPARE(l.mid(163, 14), total);
        QCOMPARE(l.mid(218, 3), fim);
        QCOMPARE(l.mid(221, 3), QStringLiteral("|$|"));
        QVERIFY(c.rfd.VerificaHashLinha(l));
        const QStringList e16 = lerRfd(c.log("e16.txt"));
        QCOMPARE(e16.size(), 1);
        QCOMPARE(e16.first().mid(28, 2), QStringLiteral("LX"));
        QCOMPARE(lerRfd(c.log("e21.txt")).value(0).mid(18, 15), QStringLiteral("DINHEIRO       "));
    }

    void descontoDoItem_data()
    {
        QTest::addColumn<double>("valor");
        QTest::addColumn<double>("desconto");
        QTest::addColumn<double>("acrescimo");
        QTest::newRow("discount") << -1.5 << 1.5 << 0.0;
        QTest::newRow("surcharge") << 2.0 << 0.0 << 2.0;
        QTest::newRow("neither") << 0.0 << 0.0 << 0.0;
    }

    void descontoDoItem()
    {
        QFETCH(double, valor);
        QFETCH(double, desconto);
        QFETCH(double, acrescimo);
        CenaRfd c;
        c.ativa();
        c.ecf.AbreCupom();
        c.rfd.VendeItem(QStringLiteral("1"), QStringLiteral("X"), 1, 10, QStringLiteral("UN"), valor,
                        QStringLiteral("FF"));
        QCOMPARE(c.rfd.Cupom().Itens.last().Desconto, desconto);
        QCOMPARE(c.rfd.Cupom().Itens.last().Acrescimo, acrescimo);
        // What the file keeps, read back.
        TPdvRFDCupom relido(&c.rfd);
        relido.SetNomeArq(c.log("cupom.ini"));
        QCOMPARE(relido.Itens.size(), 1);
        QCOMPARE(relido.Itens.last().Desconto, desconto);
        QCOMPARE(relido.COO, c.ecf.NumCupom().toInt());
    }

    // Cancelling items and coupons: the open coupon's own line says so; another COO marks the
    // last line of the day's coupons and gives it a new hash.
    void cancelamentos()
    {
        CenaRfd c;
        c.ativa();
        c.ecf.AbreCupom();
        for (int i = 0; i < 2; ++i)
            c.ecf.VendeItem(QStringLiteral("1"), QStringLiteral("X"), QStringLiteral("FF"), 1, 5);
        c.rfd.CancelaItemVendido(0);
        c.rfd.CancelaItemVendido(3);
        c.ecf.CancelaItemVendido(2);
        QCOMPARE(c.rfd.Cupom().Itens.at(0).Cancelado(), QChar(u'N'));
        QCOMPARE(c.rfd.Cupom().Itens.at(1).Cancelado(), QChar(u'S'));
        c.ecf.CancelaCupom();
        QStringList e14 = lerRfd(c.log("e14.txt"));
        QCOMPARE(e14.size(), 1);
        QCOMPARE(e14.first().at(76), QChar(u'S'));
        QCOMPARE(lerRfd(c.log("e15.txt")).value(1).at(184), QChar(u'S'));

        c.cupom(1, 7);
        c.ecf.LeituraX();
        e14 = lerRfd(c.log("e14.txt"));
        QCOMPARE(e14.last().at(76), QChar(u'N'));
        const QString antes = e14.last();
        c.rfd.CancelaCupom(999999);
        e14 = lerRfd(c.log("e14.txt"));
        QCOMPARE(e14.size(), 2);
        QCOMPARE(e14.last().at(76), QChar(u'S'));
        QCOMPARE(e14.last().left(76), antes.left(76));
        QVERIFY(e14.last() != antes);
        QVERIFY(c.rfd.VerificaHashLinha(e14.last()));
    }

    // The Z reduction composes the day's file: the records in order, hand-edited lines marked,
    // the signature that verifies; the work files go, the reduction's data stays.
    void reducaoZ()
    {
        CenaRfd c;
        c.ativa();
        c.cupom(2, 10);
        c.ecf.Suprimento(50, QString());
        c.cupom(1, 4.5);
        c.ecf.LeituraX();
        // A line changed by hand after it was written.
        QStringList e15 = lerRfd(c.log("e15.txt"));
        e15[0].replace(29, 6, QStringLiteral("CALCA "));
        QFile f(c.log("e15.txt"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write((e15.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
        f.close();

        c.ecf.ReducaoZ();
        const QString arquivo = c.rfd.ArqRFD();
        QVERIFY(QFileInfo::exists(arquivo));
        QVERIFY(QFileInfo::exists(c.rfd.ArqReducaoZ()));
        for (const char *a : {"e14.txt", "e15.txt", "e16.txt", "e21.txt", "rfd.tmp", "cupom.ini"})
            QVERIFY2(!QFileInfo::exists(c.log(a)), a);
        const QStringList l = lerRfd(arquivo);
        QStringList registros;
        for (const QString &linha : l)
            registros << linha.left(3);
        registros.removeDuplicates();
        QCOMPARE(registros, (QStringList{"E00", "E01", "E02", "E12", "E13", "E14", "E15", "E16", "E21", "EAD"}));
        QVERIFY(l.at(0).startsWith(QStringLiteral("E00") + SerieRfd + QStringLiteral(" ") + QStringLiteral(" 01ECF-IF ")
                                   + QStringLiteral("BEMATECH").leftJustified(20)));
        const QString modelo = QStringLiteral("BEMATECH MODELO 9").leftJustified(20);
        QString marcado = modelo;
        marcado.replace(u' ', u'?');
        QStringList e15s;
        for (const QString &linha : l)
            if (linha.startsWith(QLatin1String("E15")))
                e15s << linha.mid(24, 20);
        QCOMPARE(e15s, (QStringList{marcado, modelo}));
        const QString e12 = l.at(3);
        QCOMPARE(e12.mid(46, 6), QStringLiteral("000001"));
        // E16 of the reduction carries its counter; the E13 lines are sorted.
        bool rz = false;
        QStringList e13;
        for (const QString &linha : l) {
            if (linha.startsWith(QLatin1String("E16")) && linha.mid(74, 2) == QLatin1String("RZ"))
                rz = linha.mid(68, 6) == QLatin1String("000001");
            if (linha.startsWith(QLatin1String("E13")))
                e13 << linha.mid(52, 7).trimmed();
        }
        QVERIFY(rz);
        QVERIFY(e13.contains(QStringLiteral("01T1800")));
        QVERIFY(e13.contains(QStringLiteral("OPNF")));
        QStringList ordenado = e13;
        std::sort(ordenado.begin(), ordenado.end(),
                  [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        QCOMPARE(e13, ordenado);

        TPdvEAD verificador;
        verificador.OnGetChavePublica = [](QByteArray &k) { k = qgetenv("PDV_EAD_PUBLIC_KEY"); };
        QVERIFY(verificador.VerificarEADArquivo(arquivo));
    }

    // Without the installation's key the day's file is not signed with any other: none is filed
    // and the work lines wait for the next try.
    void semChave()
    {
        CenaRfd c;
        c.ativa();
        c.cupom(1, 10);
        c.ecf.LeituraX();
        const QByteArray chave = qgetenv("PDV_EAD_PRIVATE_KEY");
        qputenv("PDV_EAD_PRIVATE_KEY", c.pasta.filePath(QStringLiteral("nao-ha.pem")).toLocal8Bit());
        QVERIFY_THROWS_EXCEPTION(EPdvEADException, c.ecf.ReducaoZ());
        qputenv("PDV_EAD_PRIVATE_KEY", chave);
        QVERIFY(!QFileInfo::exists(c.rfd.ArqRFD()));
        QVERIFY(QFileInfo::exists(c.log("e14.txt")));
        QVERIFY(QFileInfo::exists(c.log("e16.txt")));
    }

    // The printer's day moved on while nothing was recorded: the next activation files the old
    // day with the printer's last reduction; a day with nothing in it gets no file.
    void novoDia()
    {
        CenaRfd c;
        c.ativa();
        c.cupom(1, 10);
        c.rfd.Desativar();
        c.ecf.setClock(QDateTime(DiaRfd.addDays(1), QTime(1, 0)));
        c.ecf.ReducaoZ();
        c.ecf.setClock(QDateTime(DiaRfd.addDays(1), QTime(9, 0)));
        c.cupom(1, 3);
        c.ativa();
        QCOMPARE(c.rfd.DiaMov(), DiaRfd.addDays(1));
        const QString anterior = c.rfd.NomeArqRFD(DiaRfd);
        QVERIFY(QFileInfo::exists(anterior));
        QStringList registros;
        for (const QString &linha : lerRfd(anterior))
            registros << linha.left(3);
        QVERIFY(registros.contains(QStringLiteral("E12")));
        QVERIFY(registros.contains(QStringLiteral("E14")));
    }

    // Across midnight with the recorder on: the reduction after midnight files the old day, the
    // next coupon starts the new one.
    void meiaNoite()
    {
        CenaRfd c;
        c.ecf.setClock(QDateTime(DiaRfd, QTime(23, 50)));
        c.ativa();
        c.cupom(1, 10);
        c.ecf.setClock(QDateTime(DiaRfd.addDays(1), QTime(0, 30)));
        c.ecf.ReducaoZ();
        const QString velho = c.rfd.NomeArqRFD(DiaRfd);
        QVERIFY(QFileInfo::exists(velho));
        QCOMPARE(QFileInfo(velho).fileName(), QStringLiteral("BE912345.VCO"));
        c.ecf.setClock(QDateTime(DiaRfd.addDays(1), QTime(9, 0)));
        c.cupom(1, 5);
        QCOMPARE(c.rfd.DiaMov(), DiaRfd.addDays(1));
        QCOMPARE(QFileInfo(c.rfd.ArqRFD()).fileName(), QStringLiteral("BE912345.11P"));
        QVERIFY(lerRfd(c.rfd.ArqINI()).contains(QStringLiteral("DiaMov=20250101")));
        c.ecf.LeituraX();
        QCOMPARE(lerRfd(c.log("e14.txt")).value(0).mid(12, 8), QStringLiteral("20250101"));
    }

    void novoDiaVazio()
    {
        CenaRfd c;
        c.ativa();
        QCOMPARE(c.rfd.DiaMov(), DiaRfd);
        c.rfd.Desativar();
        c.ecf.setClock(QDateTime(DiaRfd.addDays(2), QTime(9, 0)));
        c.cupom(1, 2);
        c.ativa();
        QCOMPARE(c.rfd.DiaMov(), DiaRfd.addDays(2));
        QVERIFY(!QFileInfo::exists(c.rfd.NomeArqRFD(DiaRfd)));
        QVERIFY(QFileInfo(c.rfd.DirECFMes()).isDir());
    }

    void recusas()
    {
        CenaRfd c;
        c.ativa();
        try {
            c.rfd.SetDirRFD(QStringLiteral("/outro"));
            QFAIL("the folder changed while active");
        } catch (const EPdvRFD &e) {
            QCOMPARE(e.message(), QStringLiteral("DirRFD não pode ser modificado com o PdvRFD Ativo"));
        }
        OutroDispositivo outro;
        try {
            c.rfd.SetECF(&outro);
            QFAIL("a driver of another kind was linked");
        } catch (const EPdvRFD &e) {
            QCOMPARE(e.message(), QStringLiteral("PdvRFD.ECF deve ser do tipo TPdvECF"));
        }
        QCOMPARE(c.rfd.ECF(), &c.ecf);

        // A failed printer command writes no work line.
        c.ecf.AbreCupom();
        c.ecf.failCommand(QStringLiteral("VendeItem"), QStringLiteral("Erro de comunicação"));
        QVERIFY_THROWS_EXCEPTION(EPdvECFError,
                                 c.ecf.VendeItem(QStringLiteral("1"), QStringLiteral("X"), QStringLiteral("FF"), 1, 5));
        QCOMPARE(c.rfd.Cupom().Itens.size(), 0);
        c.ecf.CancelaCupom();

        // Without the software house the printer command is not even sent.
        c.rfd.SetSH_CNPJ(QString());
        const QString coo = c.ecf.NumCupom();
        try {
            c.ecf.AbreCupom();
            QFAIL("a coupon was opened without the software house");
        } catch (const EPdvRFDSH_Invalido &e) {
            QVERIFY(e.message().startsWith(QStringLiteral("Dados da Software House incompletos. ")));
            QVERIFY(e.message().contains(
                QStringLiteral("SH_RazaoSocial, SH_CNPJ, \r\nSH_NomeAplicativo, SH_VersaoAplicativo")));
        }
        QCOMPARE(c.ecf.NumCupom(), coo);
        c.rfd.SetSH_CNPJ(QStringLiteral("11222333000181"));

        // A printer with a detail memory is refused while the recorder ignores such printers.
        c.rfd.SetIgnoraEcfMfd(true);
        QVERIFY_THROWS_EXCEPTION(EPdvRFD, c.rfd.VerificaParametros());
        c.rfd.SetIgnoraEcfMfd(false);

        // An unknown RFDID and a missing registration are reported together.
        c.rfd.SetECF_RFDID(QStringLiteral("B"));
        c.rfd.CONT_NumUsuario = 0;
        try {
            c.rfd.VerificaParametros();
            QFAIL("an incomplete configuration passed");
        } catch (const EPdvRFDINIIncompleto &e) {
            QVERIFY(e.message().startsWith(QStringLiteral("Arquivo \"PdvRFD.ini\" não configurado corretamente\r\n")));
            QVERIFY(e.message().contains(QStringLiteral("RFDID (B) não encontrado.")));
            QVERIFY(e.message().contains(QStringLiteral("Numero de Usuário, ")));
        }
    }

    // The driver's activation starts the recorder; a recorder that cannot start leaves the
    // driver inactive; a driver gone drops the link.
    void ativacaoPeloEcf()
    {
        auto c = std::make_unique<CenaRfd>();
        c->ecf.Desativar();
        QVERIFY(!c->rfd.Ativo());
        c->ecf.Ativar();
        QVERIFY(c->rfd.Ativo());
        c->ecf.Desativar();
        QVERIFY(!c->rfd.Ativo());

        QFile bloqueio(c->pasta.filePath(QStringLiteral("arquivo")));
        QVERIFY(bloqueio.open(QIODevice::WriteOnly));
        bloqueio.close();
        c->rfd.SetDirRFD(bloqueio.fileName() + QStringLiteral("/RFD"));
        QVERIFY_THROWS_EXCEPTION(EPdvRFDDirInvalido, c->ecf.Ativar());
        QVERIFY(!c->ecf.Ativo());
        QVERIFY(!c->rfd.Ativo());

        TPdvRFD sobra(*TSistema::GetInstance());
        {
            EcfEmulator outro(TPdvECFModelo::ecfBematech, c->pasta.filePath(QStringLiteral("ecf2")));
            sobra.SetECF(&outro);
            QCOMPARE(outro.RFD(), &sobra);
        }
        QCOMPARE(sobra.ECF(), nullptr);
    }

    void ini()
    {
        CenaRfd c;
        c.ativa();
        c.rfd.CONT_DataHoraCadastro = {};
        c.rfd.SetCONT_CNPJ(QStringLiteral("11.222.333/0001-81"));
        c.rfd.CONT_GTCadastro = 1234.5;
        c.rfd.GravarINI();
        const QStringList l = lerRfd(c.rfd.ArqINI());
        QVERIFY(l.contains(QStringLiteral("DataHoraCadastro=YYYYMMDDhhnnss")));
        QVERIFY(l.contains(QStringLiteral("RFDID=BE9 ")));
        QVERIFY(l.contains(QStringLiteral("GTCadastro=1234,5")));
        QVERIFY(l.contains(QStringLiteral("DiaMov=20241231")));
        c.rfd.CONT_DataHoraCadastro = QDateTime::currentDateTime();
        c.rfd.LerINI();
        QVERIFY(!c.rfd.CONT_DataHoraCadastro.isValid());
        QCOMPARE(c.rfd.CONT_CNPJ(), QStringLiteral("11222333000181"));
        QCOMPARE(c.rfd.CONT_GTCadastro, 1234.5);
        QCOMPARE(c.rfd.CONT_NumUsuario, 1);
    }

    void cupomLetras()
    {
        TPdvRFDCupom cupom(nullptr);
        cupom.SetOrdemDA(QStringLiteral("a"));
        QCOMPARE(cupom.OrdemDA(), QChar(u'A'));
        try {
            cupom.SetTipoDesconto(QStringLiteral("X"));
            QFAIL("a discount type outside its pair");
        } catch (const EPdvRFD &e) {
            QCOMPARE(e.message(), QStringLiteral("Valores válidos para TPdvRFDE14.TipoDesconto, \"V\" ou \"P\""));
        }
        TPdvRFDItemCupom item;
        QVERIFY_THROWS_EXCEPTION(EPdvRFD, item.SetCancelado(QStringLiteral("x")));
        cupom.SetDoctoConsumidor(QStringLiteral("123.456.789-09"));
        QCOMPARE(cupom.DoctoConsumidor(), QStringLiteral("12345678909"));
    }
};

PDV_TEST_GUILESS_MAIN(tst_pdvrfd)
#include "tst_pdvrfd.moc"
