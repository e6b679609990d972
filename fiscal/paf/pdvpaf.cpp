// The PAF register file writer: fixed-width lines of the registers, written and then signed.
#include <fiscal/paf/pdvpaf.h>
#include <platform/relogio.h>

#include <fiscal/paf/pdvaac.h>

#include <core/files.h>
#include <platform/ecf/pdvecf.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>

// Asking for the layout already in use keeps the records; a real change drops them, so the layout
// has to be chosen before the registers are filled.
void TPdvPAF::SetLayout(TLayout layout)
{
    if (layout != m_layout)
        Clear();
    m_layout = layout;
}

// Runs on a layout change and after grava has written a file. Single records are reset by
// assigning a default one, which also puts their flags back. The W, N and TITP records are absent
// here because their own save methods empty them.
void TPdvPAF::Clear()
{
    RegistroU1 = {};
    RegistroA2.Clear();
    RegistroP1 = {};
    RegistroP2.Clear();
    RegistroE1 = {};
    RegistroE2.Clear();
    RegistroE3 = {};
    RegistroD1 = {};
    RegistroD2.Clear();
    RegistroJ1.Clear();
    RegistroR01.Clear();
    RegistroZ1 = {};
    RegistroZ2 = {};
    RegistroZ3 = {};
    RegistroZ4.Clear();
    PAF_B.LimpaRegistros();
    PAF_C.LimpaRegistros();
    PAF_F.LimpaRegistros();
    PAF_T.LimpaRegistros();
    PAF_M.LimpaRegistros();
    PAF_L.LimpaRegistros();
    PAF_G.LimpaRegistros();
    PAF_H.LimpaRegistros();
    PAF_S.LimpaRegistros();
    PAF_V.LimpaRegistros();
}

// The writers' OnError handlers lead here, and the component's OnError is looked up for each
// message, so a handler set later still gets what follows.
void TPdvPAF::erro(const QString &mensagem) const
{
    if (OnError)
        OnError(mensagem);
    else
        qWarning().noquote() << mensagem;
}

// Works on a writer of its own, so the component's records stay as they were. The clock is not
// read here: the caller fixes the time.
QStringList TPdvPAF::LinhasZ(const QDateTime &agora) const
{
    TPAF_Z z;
    z.OnError = [this](const QString &mensagem) { erro(mensagem); };
    z.RegistroZ1 = RegistroZ1;
    z.RegistroZ2 = RegistroZ2;
    z.RegistroZ3 = RegistroZ3;
    z.RegistroZ4 = RegistroZ4;
    z.Agora = agora;
    z.WriteRegistroZ1(m_layout == TLayout::lpPAFECF ? TLayoutPAF::lpPAFECF : TLayoutPAF::lpPAFNFCe);
    return z.Conteudo;
}

// The blocks below follow the order of the groups in the file: U, A, P, E, D, B, C, then F, T, M,
// L, G, H for the printers' layout, S, R, J and W. It changes no record and can run again, but
// each run repeats the writers' checks and so their messages.
QStringList TPdvPAF::Linhas() const
{
    const TLayoutPAF layout = m_layout == TLayout::lpPAFECF ? TLayoutPAF::lpPAFECF : TLayoutPAF::lpPAFNFCe;
    const auto avisa = [this](const QString &mensagem) { erro(mensagem); };
    QStringList linhas;
    // The writers sort their lists, so each works on a copy of the records.
    TPAF_U u;
    u.OnError = avisa;
    u.RegistroU1 = RegistroU1;
    // U1 is a single record with no list to test, so its writer runs even when nothing was filled
    // in.
    u.WriteRegistroU1();
    linhas << u.Conteudo;
    if (RegistroA2.Count() > 0) {
        TPAF_A a;
        a.OnError = avisa;
        a.RegistroA2 = RegistroA2;
        a.WriteRegistroA2(layout);
        linhas << a.Conteudo;
    }
    // The P2 list alone decides: a P1 filled without items writes nothing.
    if (RegistroP2.Count() > 0) {
        TPAF_P p;
        p.OnError = avisa;
        p.RegistroP1 = RegistroP1;
        p.RegistroP2 = RegistroP2;
        p.WriteRegistroP2(layout);
        linhas << p.Conteudo;
    }
    TPAF_E e;
    e.OnError = avisa;
    // Only the TRegistroX1 part of the writer's E1 is assigned; any field beyond it keeps its
    // default.
    static_cast<TRegistroX1 &>(e.RegistroE1) = RegistroE1;
    e.RegistroE2 = RegistroE2;
    e.RegistroE3 = RegistroE3;
    // E2 and E3 are tested apart. E3 has no list, so a valid DT_EST is what marks it as filled;
    // with neither, Conteudo is empty and adds nothing.
    if (RegistroE2.Count() > 0)
        e.WriteRegistroE2(layout);
    if (RegistroE3.DT_EST.isValid())
        e.WriteRegistroE3();
    linhas << e.Conteudo;
    if (RegistroD2.Count() > 0) {
        TPAF_D d;
        d.OnError = avisa;
        d.RegistroD1 = RegistroD1;
        d.RegistroD2 = RegistroD2;
        d.WriteRegistroD2(layout);
        linhas << d.Conteudo;
    }
    // A copy of each writer, emptied of lines, writes the group: the records stay as given.
    const auto grupo = [&avisa, &linhas](auto escritor, auto escreve) {
        escritor.Conteudo.clear();
        // Taking escritor by value is what lets this const method call writers that sort lists and
        // raise totals such as TOT_REG. The copy reports to this component even if the kept writer
        // has a handler of its own.
        escritor.OnError = avisa;
        escreve(escritor);
        linhas << escritor.Conteudo;
    };
    const bool ecf = m_layout == TLayout::lpPAFECF;
    if (PAF_B.RegistroB2.Count() > 0)
        grupo(PAF_B, [layout](TPAF_B &b) { b.WriteRegistroB2(layout); });
    if (PAF_C.RegistroC2.Count() > 0)
        grupo(PAF_C, [layout](TPAF_C &c) { c.WriteRegistroC2(layout); });
    if (ecf) {
        // F has three lists, so the tests sit inside: one copy writes F2, F3 and F4 in that order,
        // and with all three empty no line is added.
        grupo(PAF_F, [](TPAF_F &f) {
            if (f.RegistroF2.Count() > 0)
                f.WriteRegistroF2();
            if (f.RegistroF3.Count() > 0)
                f.WriteRegistroF3();
            if (f.RegistroF4.Count() > 0)
                f.WriteRegistroF4();
        });
        if (PAF_T.RegistroT2.Count() > 0)
            grupo(PAF_T, [](TPAF_T &t) { t.WriteRegistroT2(); });
        if (PAF_M.RegistroM2.Count() > 0)
            grupo(PAF_M, [](TPAF_M &m) { m.WriteRegistroM2(); });
        if (PAF_L.RegistroL2.Count() > 0)
            grupo(PAF_L, [](TPAF_L &l) { l.WriteRegistroL2(); });
        if (PAF_G.RegistroG2.Count() > 0)
            grupo(PAF_G, [](TPAF_G &g) { g.WriteRegistroG2(); });
        if (PAF_H.RegistroH2.Count() > 0)
            grupo(PAF_H, [](TPAF_H &h) { h.WriteRegistroH2(); });
    }
    if (PAF_S.RegistroS2.Count() > 0)
        grupo(PAF_S, [layout](TPAF_S &s) { s.WriteRegistroS2(layout); });
    if (m_layout == TLayout::lpPAFECF) {
        // No count is tested here: in this layout the R writer runs even with an empty R01 list.
        TPAF_R r;
        r.OnError = avisa;
        r.RegistroR01 = RegistroR01;
        r.WriteRegistroR01();
        linhas << r.Conteudo;
    }
    if (RegistroJ1.Count() > 0) {
        TPAF_J j;
        j.OnError = avisa;
        j.RegistroJ1 = RegistroJ1;
        j.WriteRegistroJ1(layout);
        linhas << j.Conteudo;
    }
    if (m_layout == TLayout::lpPAFNFCe && PAF_W.RegistroW4.Count() > 0) {
        TPAF_W w;
        w.OnError = avisa;
        w.RegistroW1 = PAF_W.RegistroW1;
        w.RegistroW2 = PAF_W.RegistroW2;
        w.RegistroW3 = PAF_W.RegistroW3;
        w.RegistroW4 = PAF_W.RegistroW4;
        w.WriteRegistroW1(layout);
        linhas << w.Conteudo;
    }
    return linhas;
}

QString TPdvPAF::SaveToFile_RegistrosPAF(const QString &arquivo)
{
    // Tested before Linhas runs, so a blank name raises without the registers' checks being
    // reported first.
    if (arquivo.trimmed().isEmpty())
        throw EPdvPAFException(QStringLiteral("Caminho ou nome do arquivo não informado!"));
    return grava(arquivo, Linhas());
}

QString TPdvPAF::SaveToFile_Z(const QString &arquivo)
{
    if (arquivo.trimmed().isEmpty())
        throw EPdvPAFException(QStringLiteral("Caminho ou nome do arquivo não informado!"));
    return grava(arquivo, LinhasZ(Relogio::agora()));
}

QString TPdvPAF::SaveToFile_V(const QString &arquivo)
{
    if (arquivo.trimmed().isEmpty())
        throw EPdvPAFException(QStringLiteral("Caminho ou nome do arquivo não informado!"));
    PAF_V.OnError = [this](const QString &m) { erro(m); };
    PAF_V.Conteudo.clear();
    PAF_V.WriteRegistroV1(m_layout == TLayout::lpPAFECF ? TLayoutPAF::lpPAFECF : TLayoutPAF::lpPAFNFCe);
    // The lines are taken out and the kept writer emptied of them before grava, so a failed save
    // leaves no old text in it.
    const QStringList linhas = PAF_V.Conteudo;
    PAF_V.Conteudo.clear();
    return grava(arquivo, linhas);
}

QString TPdvPAF::SaveToFile_W(const QString &arquivo)
{
    if (arquivo.trimmed().isEmpty())
        throw EPdvPAFException(QStringLiteral("Caminho ou nome do arquivo não informado!"));
    PAF_W.OnError = [this](const QString &m) { erro(m); };
    PAF_W.Conteudo.clear();
    PAF_W.WriteRegistroW1(m_layout == TLayout::lpPAFECF ? TLayoutPAF::lpPAFECF : TLayoutPAF::lpPAFNFCe);
    const QStringList linhas = PAF_W.Conteudo;
    PAF_W.Conteudo.clear();
    const QString completo = grava(arquivo, linhas);
    // The Clear inside grava passes over W, so its records go here, and only after the file was
    // written; a failed save keeps them for another try.
    PAF_W.LimpaRegistros();
    return completo;
}

QString TPdvPAF::SaveToFile_N(const QString &arquivo)
{
    // Resolved first: a bad name raises before the N records are touched.
    const QString completo = caminhoCompleto(arquivo);
    if (m_aac) {
        const TPdvECFIdentificacaoPAF &id = m_aac->IdentPAF;
        // Only empty fields are filled, so a value set by the caller wins over the auxiliary
        // file's.
        const auto completa = [](QString &campo, const QString &valor) {
            if (campo.isEmpty())
                campo = valor;
        };
        completa(PAF_N.RegistroN1.CNPJ, id.Empresa.CNPJ());
        completa(PAF_N.RegistroN1.IE, id.Empresa.IE());
        completa(PAF_N.RegistroN1.IM, id.Empresa.IM());
        completa(PAF_N.RegistroN1.RAZAOSOCIAL, id.Empresa.RazaoSocial);
        completa(PAF_N.RegistroN2.LAUDO, id.NumeroLaudo);
        completa(PAF_N.RegistroN2.NOME, id.Paf.Nome);
        completa(PAF_N.RegistroN2.VERSAO, id.Paf.Versao());
        // A list in the auxiliary file replaces the caller's N3 as a whole; an empty one leaves
        // the caller's in place.
        if (id.OutrosArquivos.Count() > 0) {
            PAF_N.RegistroN3.Clear();
            for (const TPdvECFArquivo &a : id.OutrosArquivos) {
                TRegistroN3 &n = PAF_N.RegistroN3.New();
                n.NOME_ARQUIVO = a.Nome();
                n.MD5 = a.MD5().trimmed();
            }
        }
    }
    PAF_N.Conteudo.clear();
    PAF_N.OnError = [this](const QString &m) { erro(m); };
    PAF_N.WriteRegistroN1();
    PAF_N.WriteRegistroN2();
    if (PAF_N.RegistroN3.Count() > 0)
        PAF_N.WriteRegistroN3();
    PAF_N.WriteRegistroN9();
    const QStringList linhas = PAF_N.Conteudo;
    PAF_N.Conteudo.clear();
    escreve(completo, linhas);
    if (m_aac) {
        TPdvECFIdentificacaoPAF &id = m_aac->IdentPAF;
        // The list is rebuilt from the N3 records just written, so names and digests match the
        // file. They must still be filled here, which is why LimpaRegistros comes last.
        id.OutrosArquivos.Clear();
        for (const TRegistroN3 &n : PAF_N.RegistroN3) {
            TPdvECFArquivo &a = id.OutrosArquivos.New();
            a.SetNome(n.NOME_ARQUIVO);
            a.SetMD5(n.MD5);
        }
        id.ArquivoListaAutenticados.SetNome(QFileInfo(completo).fileName());
        // Taken after escreve, when any signature is already in the file; a digest made earlier
        // would not match the signed bytes.
        m_aac->AtualizarMD5(CalculaMD5(completo, false));
    }
    PAF_N.LimpaRegistros();
    return completo;
}

QString TPdvPAF::SaveToFile_TITP(const QString &arquivo)
{
    const QString completo = caminhoCompleto(arquivo);
    PAF_TITP.Conteudo.clear();
    QStringList linhas;
    // The finished order is title, dashes, goods, dashes, closing line; a blank title drops the
    // first two.
    if (!PAF_TITP.Titulo.trimmed().isEmpty())
        linhas << PAF_TITP.Titulo << TPAF_TITP::LinhaTracos();
    PAF_TITP.WriteMercadorias();
    linhas << PAF_TITP.Conteudo << TPAF_TITP::LinhaTracos() << PAF_TITP.LinhaRodape();
    PAF_TITP.Conteudo.clear();
    escreve(completo, linhas);
    PAF_TITP.LimpaRegistros();
    return completo;
}

// Clear runs only once escreve has returned, so a failed write or signature keeps the records. It
// empties the other files' registers too: saving Z also drops what was filled for the register
// file.
QString TPdvPAF::grava(const QString &arquivo, const QStringList &linhas)
{
    const QString completo = caminhoCompleto(arquivo);
    escreve(completo, linhas);
    Clear();
    return completo;
}

QString TPdvPAF::caminhoCompleto(const QString &arquivo) const
{
    if (arquivo.trimmed().isEmpty())
        throw EPdvPAFException(QStringLiteral("Caminho ou nome do arquivo não informado!"));
    QString caminho = QDir::fromNativeSeparators(arquivo);
    // Path applies to bare names only: with Path "C:/PAF", "a.txt" becomes "C:/PAF/a.txt", while
    // "sub/a.txt" ignores Path and is taken from the working folder.
    if (!caminho.contains(QLatin1Char('/'))) {
        QString pasta = QDir::fromNativeSeparators(m_path);
        if (!pasta.isEmpty() && !pasta.endsWith(QLatin1Char('/')))
            pasta += QLatin1Char('/');
        caminho = pasta + caminho;
    }
    const QFileInfo info(caminho);
    if (!QDir().mkpath(info.absolutePath()))
        throw EPdvPAFException(QStringLiteral("Caminho do arquivo não existe!"));
    return info.absoluteFilePath();
}

void TPdvPAF::escreve(const QString &completo, const QStringList &linhas)
{
    QByteArray bytes;
    // Latin-1 gives one byte per character, which keeps the columns in place: "ã" would take two
    // bytes in UTF-8. The last line gets its CR LF too.
    for (const QString &l : linhas)
        bytes += l.toLatin1() + "\r\n";
    // Written whole through a renamed file: a failed run never leaves half a file under the name.
    QFile::remove(completo);
    QSaveFile f(completo);
    // The tests run left to right, so commit is reached only after a full write; without it
    // QSaveFile discards its temporary file.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw EPdvPAFException(QStringLiteral("Erro ao gravar o arquivo %1").arg(completo));
    // Signing works on the file by its path, so it has to follow the commit. The signer from
    // SetEAD goes before the printer.
    if (Assinar) {
        if (!m_ead && !m_ecf) {
            QFile::remove(completo);
            throw EPdvPAFException(QStringLiteral("EAD não configurado no ECF. Favor verificar!"));
        }
        try {
            if (m_ead)
                m_ead->AssinaArquivo(completo);
            else
                m_ecf->AssinaArquivoComEAD(completo);
        } catch (...) {
            // An unsigned file is worth nothing to the tax office: none is left under the name.
            QFile::remove(completo);
            // The signer's own error goes on to the caller, and grava then skips Clear.
            throw;
        }
    }
}
