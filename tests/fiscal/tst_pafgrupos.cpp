// The N and TITP files and the fuel, donation, table, ticket, transport and toll groups, on their
// own and through the file component.
#include <fiscal/paf/pdvaac.h>
#include <fiscal/paf/pdvead.h>
#include <fiscal/paf/pdvpaf.h>

#include <core/files.h>
#include <core/sistema.h>

#include <tests/support/testmain.h>
#include <tests/support/testsupport.h>

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

namespace {

const QString CnpjGrupos = QStringLiteral("11222333000181");

QStringList lerGrupos(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList l = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

void gravaGrupos(const QString &caminho, const QByteArray &bytes)
{
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QString md5De(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper());
}

// Something that is a component but not the file component.
class OutroComponente : public PafWriterComponent {};

} // namespace

class tst_pafgrupos : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir{TestSupport::tempRoot() + QStringLiteral("/pafgrupos-XXXXXX")};

private slots:
    // Names sorted without case and written in capitals; a given digest is kept (in capitals), a
    // missing one computed from the program's folder or from the full path; one that cannot be
    // computed is reported with the file's name and written as zeros.
    void arquivoN()
    {
        const QString pasta = m_dir.filePath(QStringLiteral("programa"));
        QVERIFY(QDir().mkpath(pasta));
        gravaGrupos(pasta + QStringLiteral("/b.dll"), "bbb");
        gravaGrupos(pasta + QStringLiteral("/A.exe"), "aaa");
        const QString fora = m_dir.filePath(QStringLiteral("fora.bin"));
        gravaGrupos(fora, "fora");

        TPdvPAF paf;
        QStringList erros;
        paf.OnError = [&](const QString &m) { erros << m; };
        TPAF_N &n = paf.PAF_N;
        n.OnError = paf.OnError;
        n.PastaPrograma = pasta;
        n.RegistroN1 = {QStringLiteral("SC"),
                        CnpjGrupos,
                        QStringLiteral("ISENTO"),
                        QStringLiteral("im1"),
                        QStringLiteral("Confecção Maré Ltda"),
                        false};
        n.RegistroN2 = {QStringLiteral("lau01"), QStringLiteral("Pdv Loja"), QStringLiteral("1.0a")};
        n.RegistroN3.New().NOME_ARQUIVO = QStringLiteral("b.dll");
        n.RegistroN3.New().NOME_ARQUIVO = QStringLiteral("A.exe");
        TRegistroN3 &ini = n.RegistroN3.New();
        ini.NOME_ARQUIVO = QStringLiteral("c.ini");
        ini.MD5 = QStringLiteral("0123456789abcdef0123456789abcdef");
        n.RegistroN3.New().NOME_ARQUIVO = fora;
        n.RegistroN3.New().NOME_ARQUIVO = QStringLiteral("sumido.dll");
        n.WriteRegistroN1();
        n.WriteRegistroN2();
        n.WriteRegistroN3();
        n.WriteRegistroN9();
        const QStringList &l = n.Conteudo;
        QCOMPARE(l.size(), 8);
        QCOMPARE(l.at(0), QStringLiteral("N1") + CnpjGrupos + QStringLiteral("ISENTO        IM1           ")
                              + QStringLiteral("CONFECCAO MARE LTDA").leftJustified(50));
        QCOMPARE(l.at(1), QStringLiteral("N2LAU01     ") + QStringLiteral("PDV LOJA").leftJustified(50)
                              + QStringLiteral("1.0A      "));
        QStringList nomes;
        for (int i = 2; i < 7; ++i) {
            QCOMPARE(l.at(i).size(), 84);
            nomes << l.at(i).mid(2, 50).trimmed();
        }
        // Sorted by the name as given: the full path's folder sorts first.
        QCOMPARE(nomes, (QStringList{"FORA.BIN", "A.EXE", "B.DLL", "C.INI", "SUMIDO.DLL"}));
        QCOMPARE(l.at(2).mid(52), md5De("fora"));
        QCOMPARE(l.at(3).mid(52), md5De("aaa"));
        QCOMPARE(l.at(4).mid(52), md5De("bbb"));
        QCOMPARE(l.at(5).mid(52), QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));
        QCOMPARE(l.at(6).mid(52), QString(32, u'0'));
        QCOMPARE(l.at(7), QStringLiteral("N9") + CnpjGrupos + QStringLiteral("ISENTO        000005"));
        QCOMPARE(erros.size(), 1);
        QVERIFY(erros.at(0).startsWith(QStringLiteral("(N3)")));
        QVERIFY(erros.at(0).contains(QStringLiteral("sumido.dll")));
        // The computed digest stays in its record for the auxiliary file.
        QCOMPARE(n.RegistroN3[1].MD5, md5De("aaa"));
    }

    void arquivoNDeVolta()
    {
        TPdvPAF paf;
        paf.SetPath(m_dir.path());
        TPAF_N &n = paf.PAF_N;
        const QString razao = QStringLiteral("Uma razao social comprida que passa dos cinquenta caracteres");
        n.RegistroN1 = {QStringLiteral("SC"), CnpjGrupos, QStringLiteral("ISENTO"), QStringLiteral("77"), razao, false};
        n.RegistroN2 = {QStringLiteral("LAU01"), QStringLiteral("PDV"), QStringLiteral("2.1")};
        for (const char *nome : {"X.DLL", "Y.EXE"}) {
            TRegistroN3 &r = n.RegistroN3.New();
            r.NOME_ARQUIVO = QLatin1String(nome);
            r.MD5 = QStringLiteral("ABCDEF0123456789ABCDEF0123456789");
        }
        const QString arquivo = paf.SaveToFile_N(QStringLiteral("n.txt"));
        QCOMPARE(n.RegistroN3.Count(), 0);

        n.LerDadosArquivo(arquivo);
        QCOMPARE(n.RegistroN1.CNPJ, CnpjGrupos);
        QCOMPARE(n.RegistroN1.IE, QStringLiteral("ISENTO"));
        QCOMPARE(n.RegistroN1.IM, QStringLiteral("77"));
        QCOMPARE(n.RegistroN1.RAZAOSOCIAL, razao.toUpper().left(50).trimmed());
        QCOMPARE(n.RegistroN2.LAUDO, QStringLiteral("LAU01"));
        QCOMPARE(n.RegistroN2.NOME, QStringLiteral("PDV"));
        QCOMPARE(n.RegistroN2.VERSAO, QStringLiteral("2.1"));
        QCOMPARE(n.RegistroN3.Count(), 2);
        QCOMPARE(n.RegistroN3[1].NOME_ARQUIVO, QStringLiteral("Y.EXE"));
        QCOMPARE(n.RegistroN3[1].MD5, QStringLiteral("ABCDEF0123456789ABCDEF0123456789"));

        const QString semN3 = m_dir.filePath(QStringLiteral("sem-n3.txt"));
        gravaGrupos(semN3, "N1" + CnpjGrupos.toLatin1() + "\r\nN9" + CnpjGrupos.toLatin1() + "\r\n");
        n.LerDadosArquivo(semN3);
        QCOMPARE(n.RegistroN3.Count(), 0);

        const QString ausente = m_dir.filePath(QStringLiteral("nao-ha.txt"));
        try {
            n.LerDadosArquivo(ausente);
            QFAIL("a missing file was read");
        } catch (const EPdvPAF_N &e) {
            QCOMPARE(e.message(), QStringLiteral("Arquivo \"%1\" informado não existe.").arg(ausente));
        }
    }

    void donoDoN()
    {
        OutroComponente outro;
        try {
            TPAF_N n(&outro);
            QFAIL("an N writer with a foreign owner was made");
        } catch (const EPdvPAF_N &e) {
            QCOMPARE(e.message(), QStringLiteral("Dono de TPAF_N deve ser do tipo TPdvPAF"));
        }
        TPdvPAF paf;
        QCOMPARE(paf.PAF_N.Owner(), &paf);
    }

    // With an auxiliary file linked, the N file takes its empty fields and file list from it, and
    // the auxiliary file then holds the list written and the signed file's digest.
    void arquivoNComAuxiliar()
    {
        const QString pasta = m_dir.filePath(QStringLiteral("aac-n"));
        QVERIFY(QDir().mkpath(pasta));
        gravaGrupos(pasta + QStringLiteral("/pdv.exe"), "exe");
        TPdvAAC aac(*TSistema::GetInstance());
        aac.OnGetChave = [](QByteArray &c) { c = "chave de teste"; };
        aac.SetNomeArquivoAux(pasta + QStringLiteral("/paf.aac"));
        aac.IdentPAF.Empresa.SetCNPJ(QStringLiteral("11.222.333/0001-81"));
        aac.IdentPAF.Empresa.SetIE(QStringLiteral("ISENTO"));
        aac.IdentPAF.Empresa.RazaoSocial = QStringLiteral("Software House");
        aac.IdentPAF.NumeroLaudo = QStringLiteral("LAU99");
        aac.IdentPAF.Paf.Nome = QStringLiteral("PDV");
        aac.IdentPAF.Paf.SetVersao(QStringLiteral("3.0"));
        aac.IdentPAF.Paf.PrincipalExe.SetNome(QStringLiteral("pdv.exe"));
        aac.IdentPAF.OutrosArquivos.Add(QStringLiteral("pdv.exe"));
        aac.SalvarArquivo();

        TPdvEAD ead;
        const QByteArray chave = TPdvEAD::GerarChavePrivada(1024);
        ead.OnGetChavePrivada = [&](QByteArray &c) { c = chave; };
        ead.OnGetChavePublica = [&](QByteArray &c) { c = TPdvEAD::ChavePublicaDe(chave); };
        TPdvPAF paf;
        paf.SetPath(pasta);
        paf.SetEAD(&ead);
        paf.Assinar = true;
        paf.SetAAC(&aac);
        paf.PAF_N.PastaPrograma = pasta;
        paf.PAF_N.RegistroN2.NOME = QStringLiteral("Nome Dado");
        const QString arquivo = paf.SaveToFile_N(QStringLiteral("lista.txt"));
        const QStringList l = lerGrupos(arquivo);
        QCOMPARE(l.size(), 5);
        QCOMPARE(l.at(0).mid(2, 14), CnpjGrupos);
        QCOMPARE(l.at(0).mid(44).trimmed(), QStringLiteral("SOFTWARE HOUSE"));
        QCOMPARE(l.at(1).mid(2, 10).trimmed(), QStringLiteral("LAU99"));
        QCOMPARE(l.at(1).mid(12, 50).trimmed(), QStringLiteral("NOME DADO"));
        QCOMPARE(l.at(2), QStringLiteral("N3") + QStringLiteral("PDV.EXE").leftJustified(50) + md5De("exe"));
        QVERIFY(ead.VerificarEADArquivo(arquivo));

        TPdvAAC relido(*TSistema::GetInstance());
        relido.OnGetChave = aac.OnGetChave;
        relido.SetNomeArquivoAux(aac.NomeCompleto());
        relido.AbrirArquivo();
        QCOMPARE(relido.IdentPAF.ArquivoListaAutenticados.MD5(), CalculaMD5(arquivo, false));
        QCOMPARE(relido.IdentPAF.Paf.PrincipalExe.MD5(), md5De("exe"));
        QCOMPARE(aac.IdentPAF.OutrosArquivos.Count(), 1);
        QCOMPARE(aac.IdentPAF.ArquivoListaAutenticados.Nome(), QStringLiteral("lista.txt"));
    }

    void arquivoTITP_data()
    {
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<int>("mercadorias");
        QTest::addColumn<QString>("primeira");
        QTest::newRow("title and two") << "Tabela de insumos" << 2 << "Tabela de insumos";
        QTest::newRow("no title") << "  " << 1 << "T Quantidade";
        QTest::newRow("empty") << "" << 0 << QString(116, u'-');
    }

    void arquivoTITP()
    {
        QFETCH(QString, titulo);
        QFETCH(int, mercadorias);
        QFETCH(QString, primeira);
        TPdvPAF paf;
        paf.SetPath(m_dir.path());
        TPAF_TITP &t = paf.PAF_TITP;
        t.Titulo = titulo;
        for (int i = 0; i < mercadorias; ++i) {
            TTITP_Mercadoria &m = t.Mercadorias.New();
            m.Codigo = QStringLiteral("P%1").arg(i);
            m.Descricao = i == 0 ? QString(60, u'x') : QStringLiteral("Camisa");
            m.Quantidade = 1.5;
            m.Aliquota = 18;
            m.VlrUnitario = 1234.5;
            if (i == 1) {
                TTITP_Insumo &in = m.Insumos.New();
                in.Descricao = QStringLiteral("Linha");
                in.Quantidade = 0.25;
            }
        }
        const QStringList l = lerGrupos(paf.SaveToFile_TITP(QStringLiteral("titp.txt")));
        QVERIFY(l.first().startsWith(primeira));
        QCOMPARE(l.last(), QStringLiteral("Arquivo gerado em: 30/12/1899 as 00:00 ")
                               + QString::number(mercadorias).rightJustified(52) + " mercadoria(s) listada(s)");
        QCOMPARE(l.at(l.size() - 2), QString(116, u'-'));
        QCOMPARE(t.Mercadorias.Count(), 0);
        if (mercadorias == 0) {
            QCOMPARE(l.size(), 2);
            return;
        }
        int cabecalho = 0;
        while (cabecalho < l.size() && !l.at(cabecalho).startsWith(QLatin1String("T Quantidade")))
            ++cabecalho;
        QCOMPARE(l.at(cabecalho).size(), 116);
        QCOMPARE(l.at(cabecalho + 1).size(), 116);
        // A long description is not cut, so its line is longer; a merchandise with no inputs is
        // followed by one empty line; the table ends with two.
        const QString p0 = l.at(cabecalho + 2);
        QVERIFY(p0.startsWith(QStringLiteral("P      1,500         P0")));
        QCOMPARE(p0.size(), 126);
        QVERIFY(p0.endsWith(QStringLiteral("18,00     1234,50")));
        QCOMPARE(l.at(cabecalho + 3), QString());
        if (mercadorias == 2) {
            QVERIFY(l.at(cabecalho + 5).startsWith(QStringLiteral("I      0,250")));
            QCOMPARE(l.at(cabecalho + 6), QString());
            QCOMPARE(l.at(cabecalho + 7), QString());
            QCOMPARE(l.at(cabecalho + 8), QString(116, u'-'));
        } else {
            QCOMPARE(l.at(cabecalho + 4), QString());
            QCOMPARE(l.at(cabecalho + 5), QString(116, u'-'));
        }
    }

    // The printer fields of a supply follow its status; same pump and nozzle sort by the initial
    // reading as a number.
    void abastecimentoC2_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("campos");
        const QString semEcf = QString(20, u' ') + QStringLiteral("00000000000000");
        QTest::newRow("issued") << "EMITIDOCFM" << QStringLiteral("SERIE1").leftJustified(20) + "20240131101500";
        QTest::newRow("part of the list") << "EMITIDO" << QStringLiteral("SERIE1").leftJustified(20) + "20240131101500";
        QTest::newRow("open") << "ABERTO" << semEcf;
        QTest::newRow("empty") << "" << semEcf;
    }

    void abastecimentoC2()
    {
        QFETCH(QString, status);
        QFETCH(QString, campos);
        TPAF_C c;
        c.RegistroC1.CNPJ = CnpjGrupos;
        for (double inicial : {100.0, 10.5}) {
            TRegistroC2 &r = c.RegistroC2.New();
            r.BOMBA = QStringLiteral("1");
            r.BICO = QStringLiteral("2");
            r.ENCERRANTE_INICIAL = Currency::fromDouble(inicial);
            r.STATUS_ABASTECIMENTO = status;
            r.NRO_SERIE_ECF = QStringLiteral("SERIE1");
            r.DATA = QDate(2024, 1, 31);
            r.HORA = QTime(10, 15);
            r.DATA_ABASTECIMENTO = QDate(2024, 1, 31);
            r.HORA_ABASTECIMENTO = QTime(10, 0);
            r.COO = 12;
        }
        c.WriteRegistroC2(TLayoutPAF::lpPAFECF);
        QCOMPARE(c.Conteudo.size(), 2);
        QCOMPARE(c.Conteudo.at(0).size(), 173);
        QCOMPARE(c.Conteudo.at(0).mid(74, 15), QStringLiteral("000000000001050"));
        QCOMPARE(c.Conteudo.at(0).mid(114, 34), campos);
        QCOMPARE(c.RegistroC9.TOT_REG, 2);
        c.Conteudo.clear();
        c.WriteRegistroC2(TLayoutPAF::lpPAFNFCe);
        QCOMPARE(c.Conteudo.at(0).size(), 68);
    }

    // Field by field, the lines whose shape the other groups' tests do not show.
    void linhas_data()
    {
        QTest::addColumn<QString>("linha");
        QTest::addColumn<int>("tamanho");
        QTest::addColumn<int>("inicio");
        QTest::addColumn<QString>("campo");

        TPAF_B b;
        b.RegistroB1 = {QStringLiteral("SC"),      CnpjGrupos, QStringLiteral("ISENTO"), {},
                        QStringLiteral("Posto A"), true};
        TRegistroB2 &b2 = b.RegistroB2.New();
        b2.BOMBA = QStringLiteral("1");
        b2.DATA = QDate(2024, 1, 31);
        b2.HORA = QTime(10, 0);
        b2.TIPO = QStringLiteral("XX");
        b2.NRO_LACRE_ANTES = QStringLiteral("L1");
        b.WriteRegistroB1();
        b.WriteRegistroB2(TLayoutPAF::lpPAFECF);
        b.WriteRegistroB2(TLayoutPAF::lpPAFNFCe);
        QTest::newRow("B1 marked") << b.Conteudo.at(0) << 94 << 45 << "Posto?A???";
        QTest::newRow("B2 printers") << b.Conteudo.at(1) << 171 << 112 << "L1             ";
        QTest::newRow("B2 notes: type") << b.Conteudo.at(2) << 143 << 23 << "XX";

        TPAF_T t;
        t.RegistroT1 = {QStringLiteral("SC"),         CnpjGrupos, QStringLiteral("ISENTO"), {},
                        QStringLiteral("Bilhetes A"), true};
        TRegistroT2 &t2 = t.RegistroT2.New();
        t2.ALIQ = Currency::fromDouble(12);
        t.WriteRegistroT1();
        t.WriteRegistroT2();
        QTest::newRow("T1 never marked") << t.Conteudo.at(0) << 94 << 45 << "Bilhetes A  ";
        QTest::newRow("T2 rate") << t.Conteudo.at(1) << 147 << 105 << "1200";

        TPAF_H h;
        h.RegistroH1.CNPJ = QStringLiteral("11.222.333/0001-81");
        TRegistroH2 &h2 = h.RegistroH2.New();
        h2.CPF = QStringLiteral("123.456.789-09");
        h2.VLR_TROCO = Currency::fromDouble(0.35);
        h.WriteRegistroH1();
        h.WriteRegistroH2();
        h.WriteRegistroH9();
        QTest::newRow("H1 digits, unchecked model marked") << h.Conteudo.at(0) << 162 << 3 << CnpjGrupos;
        QTest::newRow("H1 model") << h.Conteudo.at(0) << 162 << 143 << QString(20, u'?');
        QTest::newRow("H2 change") << h.Conteudo.at(1) << 158 << 103 << "0000000000035";
        QTest::newRow("H2 CPF") << h.Conteudo.at(1) << 158 << 124 << "00012345678909";
        QTest::newRow("H9") << h.Conteudo.at(2) << 50 << 45 << "000001";

        TPAF_F f;
        TRegistroF3 &valido = f.RegistroF3.New();
        valido.NUM_USU = 1;
        valido.NUM_FAB = QStringLiteral("A");
        TRegistroF3 &invalido = f.RegistroF3.New();
        invalido.NUM_USU = 1;
        invalido.NUM_FAB = QStringLiteral("B");
        invalido.RegistroValido = false;
        f.RegistroF4.New().COD_TSER = QStringLiteral("7");
        TRegistroF4 &f4 = f.RegistroF4.New();
        f4.COD_TSER = QStringLiteral("8");
        f4.RegistroValido = false;
        f.WriteRegistroF3();
        f.WriteRegistroF4();
        QTest::newRow("F3 valid user") << f.Conteudo.at(0) << 116 << 44 << " 1";
        QTest::newRow("F3 marked user") << f.Conteudo.at(1) << 116 << 44 << "?1";
        QTest::newRow("F4 valid type") << f.Conteudo.at(2) << 8 << 3 << " 7";
        QTest::newRow("F4 marked type") << f.Conteudo.at(3) << 8 << 3 << "?8";

        TPAF_G g;
        g.RegistroG2.New().LOCALIZACAO = QStringLiteral("Praça 1");
        g.RegistroG2.New().DT = QDate(2024, 2, 1);
        g.WriteRegistroG2();
        // An empty date keeps its width: the undated line is as long as the dated one.
        QTest::newRow("G2 zero date") << g.Conteudo.at(0) << 474 << 225 << "Praça 1";
        QTest::newRow("G2 dated") << g.Conteudo.at(1) << 474 << 87 << "20240201";

        TPAF_M m;
        m.RegistroM2.New().ALIQ = Currency::fromDouble(18);
        m.WriteRegistroM2();
        TPAF_L l;
        l.RegistroL2.New().VL_TARIFA = Currency::fromDouble(5);
        l.WriteRegistroL2();
        QTest::newRow("M2 rate") << m.Conteudo.at(0) << 390 << 243 << "1800";
        QTest::newRow("L2 fare, no rate") << l.Conteudo.at(0) << 392 << 241 << "0000050000000000";

        TPAF_S s;
        TRegistroS2 &s2 = s.RegistroS2.New();
        s2.DT_ABER = QDateTime(QDate(2024, 1, 31), QTime(9, 30));
        TRegistroS3 &s3 = s2.RegistroS3.New();
        s3.QTDE_ITEM = Currency::fromDouble(3);
        s3.VL_UNIT = Currency::fromDouble(2.5);
        s.WriteRegistroS2(TLayoutPAF::lpPAFNFCe);
        QTest::newRow("S2 notes") << s.Conteudo.at(0) << 65 << 17 << "20240131093000";
        QTest::newRow("S3 default decimals") << s.Conteudo.at(1) << 177 << 158 << "0000003   0000025002";
    }

    void linhas()
    {
        QFETCH(QString, linha);
        QFETCH(int, tamanho);
        QFETCH(int, inicio);
        QFETCH(QString, campo);
        QCOMPARE(linha.size(), tamanho);
        QCOMPARE(linha.mid(inicio - 1, campo.size()), campo);
    }

    // The order each group's list is written in.
    void ordem()
    {
        TPAF_S s;
        for (const QTime &hora : {QTime(10, 15), QTime(9, 30)}) {
            TRegistroS2 &s2 = s.RegistroS2.New();
            s2.DT_ABER = QDateTime(QDate(2024, 1, 31), hora);
            s2.NUM_MESA = hora.toString(QStringLiteral("hhmm"));
            for (const char *item : {"Z", "A"})
                s2.RegistroS3.New().COD_ITEM = hora.toString(QStringLiteral("hhmm")) + QLatin1String(item);
        }
        s.WriteRegistroS2(TLayoutPAF::lpPAFECF);
        QStringList s2s;
        for (const QString &l : std::as_const(s.Conteudo))
            s2s << l.left(2) + (l.startsWith(QLatin1String("S2")) ? l.mid(30, 4) : l.mid(43, 5).trimmed());
        QCOMPARE(s2s, (QStringList{"S20930", "S21015", "S30930Z", "S30930A", "S31015Z", "S31015A"}));

        TPAF_H h;
        for (qint64 coo : {30, 5, 12})
            h.RegistroH2.New().COO = coo;
        h.WriteRegistroH2();
        QStringList coos;
        for (const QString &l : std::as_const(h.Conteudo))
            coos << l.mid(84, 9);
        QCOMPARE(coos, (QStringList{"000000005", "000000012", "000000030"}));

        TPAF_F f;
        for (int hora : {14, 8}) {
            TRegistroF2 &f2 = f.RegistroF2.New();
            f2.CNPJ_EMP = CnpjGrupos;
            f2.COD_LOCAL = QStringLiteral("L1");
            f2.ID_LINHA = QStringLiteral("10");
            f2.DT_PART = QDateTime(QDate(2024, 1, 31), QTime(hora, 0));
        }
        f.WriteRegistroF2();
        QCOMPARE(f.Conteudo.at(0).mid(138, 14), QStringLiteral("20240131080000"));
        QCOMPARE(f.Conteudo.at(0).size(), 154);

        TPAF_L l;
        const QList<QPair<QString, qint64>> bilhetes{{"B", 1}, {"A", 9}, {"A", 2}};
        for (const auto &[fab, gnf] : bilhetes) {
            TRegistroL2 &l2 = l.RegistroL2.New();
            l2.NUM_FAB = fab;
            l2.GNF = gnf;
        }
        l.WriteRegistroL2();
        QStringList ordemL;
        for (const QString &linha : std::as_const(l.Conteudo))
            ordemL << linha.mid(44, 1) + linha.mid(120, 6);
        QCOMPARE(ordemL, (QStringList{"A000002", "A000009", "B000001"}));
    }

    // Data problems are reported with the value and never stop the line.
    void testes()
    {
        QStringList erros;
        TPAF_F f;
        f.OnError = [&](const QString &m) { erros << m; };
        TRegistroF2 &f2 = f.RegistroF2.New();
        f2.CNPJ_EMP = QStringLiteral("11222333000100");
        f2.CNPJ_ORG = CnpjGrupos;
        f.WriteRegistroF2();
        QCOMPARE(erros,
                 QStringList{"(F2) MANIFESTO VIAGEM (CPNJ Empresa): O CNPJ \"11222333000100\" digitado é inválido!"});
        QCOMPARE(f.Conteudo.size(), 1);

        erros.clear();
        TPAF_B b;
        b.OnError = [&](const QString &m) { erros << m; };
        b.RegistroB1 = {QStringLiteral("SP"), CnpjGrupos, QStringLiteral("123"), {}, QStringLiteral("Posto"), false};
        b.WriteRegistroB1();
        QCOMPARE(erros, QStringList{"(B1) ESTABELECIMENTO: A Inscrição Estadual \"123\" digitada é inválida!"});
        QCOMPARE(b.Conteudo.size(), 1);

        erros.clear();
        TPAF_H h;
        h.OnError = [&](const QString &m) { erros << m; };
        h.RegistroH1.CNPJ = CnpjGrupos;
        h.RegistroH2.New().CNPJ = QStringLiteral("1");
        h.RegistroH2.New().CNPJ = QStringLiteral("2");
        h.RegistroH2[0].COO = 9;
        h.WriteRegistroH2();
        QCOMPARE(erros, QStringList{"(H2) RECEBEDORA DA DOAÇÃO: O CNPJ \"2\" digitado é inválido!"});
    }

    // The register file writes the groups between D and R in their order: B2, C2 and S2 in both
    // layouts, F, T, M, L, G and H in the printers' only; saving empties them but not N and TITP.
    void arquivoDeRegistros_data()
    {
        QTest::addColumn<bool>("ecf");
        QTest::addColumn<QStringList>("codigos");
        QTest::newRow("printers") << true << QStringList{"U1", "B2", "C2", "F2", "F3", "F4", "T2",
                                                         "M2", "L2", "G2", "H2", "S2", "S3", "R01"};
        QTest::newRow("electronic notes") << false << QStringList{"U1", "B2", "C2", "S2", "S3"};
    }

    void arquivoDeRegistros()
    {
        QFETCH(bool, ecf);
        QFETCH(QStringList, codigos);
        TPdvPAF paf;
        paf.SetPath(m_dir.path());
        paf.SetLayout(ecf ? TPdvPAF::TLayout::lpPAFECF : TPdvPAF::TLayout::lpPAFNFCe);
        paf.RegistroU1.CNPJ = CnpjGrupos;
        paf.PAF_B.RegistroB2.New();
        paf.PAF_C.RegistroC2.New();
        paf.PAF_F.RegistroF2.New();
        paf.PAF_F.RegistroF3.New();
        paf.PAF_F.RegistroF4.New();
        paf.PAF_T.RegistroT2.New();
        paf.PAF_M.RegistroM2.New();
        paf.PAF_L.RegistroL2.New();
        paf.PAF_G.RegistroG2.New();
        paf.PAF_H.RegistroH2.New();
        paf.PAF_S.RegistroS2.New().RegistroS3.New();
        paf.RegistroR01.New();
        paf.PAF_N.RegistroN3.New();
        paf.PAF_TITP.Mercadorias.New();
        const QStringList l = lerGrupos(paf.SaveToFile_RegistrosPAF(QStringLiteral("registros.txt")));
        QStringList lidos;
        for (const QString &linha : l)
            lidos << (linha.startsWith(QLatin1String("R0")) ? linha.left(3) : linha.left(2));
        lidos.removeDuplicates();
        QCOMPARE(lidos, codigos);
        QCOMPARE(paf.PAF_B.RegistroB2.Count() + paf.PAF_F.RegistroF3.Count() + paf.PAF_S.RegistroS2.Count()
                     + paf.PAF_H.RegistroH2.Count(),
                 0);
        QCOMPARE(paf.PAF_N.RegistroN3.Count(), 1);
        QCOMPARE(paf.PAF_TITP.Mercadorias.Count(), 1);

        // A layout change empties the groups as well, and leaves the N and TITP records.
        paf.PAF_G.RegistroG2.New();
        paf.PAF_S.RegistroS2.New();
        paf.SetLayout(ecf ? TPdvPAF::TLayout::lpPAFNFCe : TPdvPAF::TLayout::lpPAFECF);
        QCOMPARE(paf.PAF_G.RegistroG2.Count() + paf.PAF_S.RegistroS2.Count(), 0);
        QCOMPARE(paf.PAF_N.RegistroN3.Count(), 1);
        QCOMPARE(paf.PAF_TITP.Mercadorias.Count(), 1);
    }
};

PDV_TEST_GUILESS_MAIN(tst_pafgrupos)
#include "tst_pafgrupos.moc"
