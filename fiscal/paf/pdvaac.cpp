/*
 * Keeps an encrypted auxiliary file whose content, an INI text closed by a CRC-16 line, lives in
 * memory as IdentPAF and Params. SalvarArquivo turns memory into text, encrypts it and replaces
 * the file; AbrirArquivo goes the other way and raises when the text does not check. DtHrArquivo
 * links the two: it holds the modification time of the file last read or written and is blanked
 * when content is refused. Lookups and updates first call VerificaReCarregarArquivo, so they start
 * from what is on disk, and an update that changes something ends in SalvarArquivo.
 */
#include <fiscal/paf/pdvaac.h>
#include <platform/relogio.h>

#include <core/crc16.h>
#include <core/inifile.h>
#include <core/sistema.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QRandomGenerator>
#include <QtCore/QSaveFile>

#include <openssl/evp.h>

#include <memory>

#include <unistd.h>

namespace {

// These are the key names in the file. Position i here must name the field at position i of
// flagsAAC, since reading and writing pair the two by index; a new flag goes into both lists at
// the same place.
const char *const kFlagsAAC[] = {"RealizaPreVenda",
                                 "RealizaDAVECF",
                                 "RealizaDAVNaoFiscal",
                                 "RealizaDAVOS",
                                 "DAVConfAnexoII",
                                 "RealizaLancamentoMesa",
                                 "IndiceTecnicoProd",
                                 "BarSimilarECFRestaurante",
                                 "BarSimilarECFComum",
                                 "BarSimilarBalanca",
                                 "UsaImpressoraNaoFiscal",
                                 "DAVDiscrFormula",
                                 "ImpedeVendaVlrZero",
                                 "AcumulaVolumeDiario",
                                 "ArmazenaEncerranteIniFinal",
                                 "EmiteContrEncerrAposREDZLEIX",
                                 "IntegradoComBombas",
                                 "CriaAbastDivergEncerrante",
                                 "CadastroPlacaBomba",
                                 "TransportePassageiro",
                                 "TotalizaValoresLista",
                                 "TransfPreVenda",
                                 "TransfDAV",
                                 "RecompoeGT",
                                 "RecompoeNumSerie",
                                 "EmitePED",
                                 "CupomMania",
                                 "MinasLegal",
                                 "NotaLegalDF",
                                 "ParaibaLegal",
                                 "TrocoEmCartao"};

// The profile flags in the file's order.
QList<bool *> flagsAAC(TPdvECFInfoPaf &p)
{
    // The pointers lead into p and must not outlive it. The loops run to the size of this list, so
    // kFlagsAAC must have at least as many names.
    return {&p.RealizaPreVenda,
            &p.RealizaDAVECF,
            &p.RealizaDAVNaoFiscal,
            &p.RealizaDAVOS,
            &p.DAVConfAnexoII,
            &p.RealizaLancamentoMesa,
            &p.IndiceTecnicoProd,
            &p.BarSimilarECFRestaurante,
            &p.BarSimilarECFComum,
            &p.BarSimilarBalanca,
            &p.UsaImpressoraNaoFiscal,
            &p.DAVDiscrFormula,
            &p.ImpedeVendaVlrZero,
            &p.AcumulaVolumeDiario,
            &p.ArmazenaEncerranteIniFinal,
            &p.EmiteContrEncerrAposREDZLEIX,
            &p.IntegradoComBombas,
            &p.CriaAbastDivergEncerrante,
            &p.CadastroPlacaBomba,
            &p.TransportePassageiro,
            &p.TotalizaValoresLista,
            &p.TransfPreVenda,
            &p.TransfDAV,
            &p.RecompoeGT,
            &p.RecompoeNumSerie,
            &p.EmitePED,
            &p.CupomMania,
            &p.MinasLegal,
            &p.NotaLegalDF,
            &p.ParaibaLegal,
            &p.TrocoEmCartao};
}

// The INI text in the order it is written.
class TextoIniAAC {
public:
    // Opens a section; the values added afterwards belong to it until the next call.
    void secao(const char *nome) { m_linhas << QLatin1Char('[') + QLatin1String(nome) + QLatin1Char(']'); }
    void valor(const QString &chave, const QString &v) { m_linhas << chave + QLatin1Char('=') + v; }
    void valor(const char *chave, const QString &v) { valor(QLatin1String(chave), v); }
    // Each line ends in CR LF, the last one too. Text is turned into Latin-1 here, matching the
    // fromLatin1 in AbrirArquivo, and characters outside that set do not survive.
    QByteArray bytes() const
    {
        QByteArray r;
        for (const QString &l : m_linhas)
            r += l.toLatin1() + "\r\n";
        return r;
    }

private:
    // Kept as a list and not as a map, because the order of the lines is part of the checksummed
    // text.
    QStringList m_linhas;
};

QString duasCasasAAC(double v)
{
    return QString::number(v, 'f', 2);
}

// Both sides are rounded to cents before comparing, so the noise of binary fractions does not
// count as a change: 10.001 and 10.00 are equal, 10.01 and 10.00 are not.
bool mesmoValor2(double a, double b)
{
    return Currency::fromDouble(a).roundTo(2) == Currency::fromDouble(b).roundTo(2);
}

// The environment variable wins over the INI file. An empty result means that no key is
// configured, and chaveAAC then falls back on the installation's own key file.
QString configuracaoAAC(const TSistema &sistema)
{
    const QString valor = qEnvironmentVariable("PDV_AAC_KEY");
    if (!valor.isEmpty())
        return valor;
    const TIniFile ini(sistema.GetPathDataSistema() + QStringLiteral("Credenciais.ini"));
    return ini.ReadString(QStringLiteral("Credenciais"), QStringLiteral("AAC_KEY"), QString());
}

// Serves both directions, because CTR mode combines the data with a key stream and doing it twice
// restores the input. The nonce must have 16 bytes, the size of the counter block.
QByteArray aesCtr(const QByteArray &dados, const QByteArray &chave, const QByteArray &nonce)
{
    // Hashing gives the 32 bytes that AES-256 needs, whatever the length of the key given.
    const QByteArray k = QCryptographicHash::hash(chave, QCryptographicHash::Sha256);
    // The deleter frees the context on the throw below as well as on return.
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    QByteArray saida(dados.size() + 16, '\0');
    int n = 0;
    int fim = 0;
    if (!ctx
        || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_ctr(), nullptr, reinterpret_cast<const unsigned char *>(k.data()),
                              reinterpret_cast<const unsigned char *>(nonce.data()))
               != 1
        || EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char *>(saida.data()), &n,
                             reinterpret_cast<const unsigned char *>(dados.data()), int(dados.size()))
               != 1
        || EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char *>(saida.data()) + n, &fim) != 1)
        throw EPdvAAC(QStringLiteral("Erro ao cifrar o Arquivo Auxiliar Criptografado"));
    // The buffer has a spare block, so it is cut to the bytes really produced. CTR adds no
    // padding: 100 bytes in give 100 bytes out.
    saida.truncate(n + fim);
    return saida;
}

} // namespace

// Looks for a configured key, then the stored key file, and last creates one. An empty result
// means the new key could not be stored; cifra and decifra turn that into EPdvAAC_SemChave. A file
// written under one key cannot be read under another, so a change of source makes the existing
// file unreadable.
QByteArray chaveAAC(const TSistema &sistema)
{
    const QString valor = configuracaoAAC(sistema);
    if (!valor.isEmpty())
        return valor.toLatin1();
    const QString arquivo = sistema.GetPathDataSistema() + QStringLiteral("ChaveAAC.key");
    {
        QFile f(arquivo);
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray guardada = f.readAll().trimmed();
            // A key generated here has 64 characters, 32 random bytes in hexadecimal. Anything
            // under 32 is taken as incomplete and replaced below.
            if (guardada.size() >= 32)
                return guardada;
        }
    }
    // First use on this installation, or a file a kill left short: a key of its own, readable by
    // its owner only, in place only once whole on the disk.
    QByteArray bruta(32, '\0');
    QRandomGenerator::system()->generate(reinterpret_cast<quint32 *>(bruta.data()),
                                         reinterpret_cast<quint32 *>(bruta.data() + bruta.size()));
    const QByteArray chave = bruta.toHex().toUpper();
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    // Restricted before the key is written, so its text is not on disk under wider permissions
    // even for a moment.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Without a successful commit the key is not returned: data encrypted with a key that was not
    // kept could not be read at the next start.
    if (f.write(chave) != chave.size() || !f.commit())
        return {};
    return chave;
}

// The result is the nonce followed by the encrypted text, so 100 bytes of text give 116. The nonce
// has to be new on each call, because the same key and nonce would repeat the key stream.
QByteArray TPdvAAC::Cifrar(const QByteArray &texto, const QByteArray &chave)
{
    QByteArray nonce(16, '\0');
    QRandomGenerator::system()->generate(reinterpret_cast<quint32 *>(nonce.data()),
                                         reinterpret_cast<quint32 *>(nonce.data() + nonce.size()));
    return nonce + aesCtr(texto, chave, nonce);
}

// Input too short to hold the nonce gives an empty text. A wrong key raises nothing here and
// yields meaningless bytes; it is the checksum test in AbrirArquivo that refuses both cases.
QByteArray TPdvAAC::Decifrar(const QByteArray &cifrado, const QByteArray &chave)
{
    if (cifrado.size() < 16)
        return {};
    return aesCtr(cifrado.mid(16), chave, cifrado.left(16));
}

// The full path is worked out only when the name changes, so PastaPrograma must be set before it.
// With PastaPrograma at /opt/pdv, aux.dat becomes /opt/pdv/aux.dat, while a name that contains a
// slash or backslash is used as it is.
void TPdvAAC::SetNomeArquivoAux(const QString &nome)
{
    if (nome == m_nomeArquivoAux)
        return;
    m_nomeArquivoAux = nome;
    const bool comPasta = nome.contains(QLatin1Char('\\')) || nome.contains(QLatin1Char('/'));
    const QString pasta = PastaPrograma.isEmpty() ? QCoreApplication::applicationDirPath() : PastaPrograma;
    m_nomeCompleto = comPasta ? nome : QDir(pasta).filePath(nome);
}

// When OnGetChave is set it is the sole source: an empty answer is returned as it is and does not
// fall back on chaveAAC.
QByteArray TPdvAAC::Chave() const
{
    QByteArray chave;
    if (OnGetChave)
        OnGetChave(chave);
    else
        chave = chaveAAC(*m_sistema);
    return chave;
}

// Logging must not stop the till's work: with no log name, or a file that cannot be opened, the
// line is dropped silently.
void TPdvAAC::log(const QString &texto) const
{
    if (ArqLOG.isEmpty())
        return;
    QFile f(ArqLOG);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    f.write((Relogio::agora().toString(QStringLiteral("dd/MM hh:mm:ss:zzz")) + QStringLiteral(" - ") + texto
             + QStringLiteral("\r\n"))
                .toLatin1());
}

// OnCrypt replaces the built-in encryption entirely, and then no key is asked for. It has to be
// paired with a matching OnDeCrypt, or the file written could not be read back. An empty answer
// raises, so that an empty file never replaces a good one.
QByteArray TPdvAAC::cifra(const QByteArray &texto) const
{
    if (OnCrypt) {
        QByteArray resposta;
        OnCrypt(texto, resposta);
        if (resposta.isEmpty())
            throw EPdvAAC_SemResposta(QStringLiteral("Evento PdvACC.OnCrypt não informou a resposta"));
        return resposta;
    }
    const QByteArray chave = Chave();
    if (chave.isEmpty())
        throw EPdvAAC_SemChave(QStringLiteral("Chave não informada ou Evento PdvAAC.OnGetChave não programado"));
    return Cifrar(texto, chave);
}

// Mirrors cifra: the event has priority, and the key is fetched only without it.
QByteArray TPdvAAC::decifra(const QByteArray &cifrado) const
{
    if (OnDeCrypt) {
        QByteArray resposta;
        OnDeCrypt(cifrado, resposta);
        if (resposta.isEmpty())
            throw EPdvAAC_SemResposta(QStringLiteral("Evento PdvACC.OnDeCrypt não informou a resposta"));
        return resposta;
    }
    const QByteArray chave = Chave();
    if (chave.isEmpty())
        throw EPdvAAC_SemChave(QStringLiteral("Chave não informada ou Evento PdvAAC.OnGetChave não programado"));
    return Decifrar(cifrado, chave);
}

// Only the last suffix is replaced, and the folder stays the same: /d/aux.v1.dat gives
// /d/aux.v1.bak.
QString TPdvAAC::nomeBak() const
{
    const QFileInfo info(m_nomeCompleto);
    return QDir(info.path()).filePath(info.completeBaseName() + QStringLiteral(".bak"));
}

// Replaces the data in memory with the file's content and raises when there is no name, no file,
// no key or no valid content. The three Gravar switches choose which parts are required and
// loaded, so they should be set as they were when the file was written.
void TPdvAAC::AbrirArquivo()
{
    log(QStringLiteral("AbrirArquivo"));
    bool continua = true;
    if (OnAntesAbrirArquivo)
        OnAntesAbrirArquivo(continua);
    // A refusal by the event is not an error: the method returns with the data and DtHrArquivo as
    // they were, and callers go on with what is in memory.
    if (!continua) {
        log(QStringLiteral("AbrirArquivo abortado"));
        return;
    }
    if (m_nomeArquivoAux.isEmpty())
        throw EPdvAAC_SemNomeArquivo(QStringLiteral("Nome do Arquivo não Informado em: PdvAAC.NomeArquivoAux"));
    if (!QFileInfo::exists(m_nomeCompleto))
        throw EPdvAAC_ArqNaoEncontrado(
            QStringLiteral("Arquivo Auxiliar Criptografado\n\"%1\"\nnão encontrado").arg(m_nomeCompleto));
    QFile f(m_nomeCompleto);
    if (!f.open(QIODevice::ReadOnly))
        throw EPdvAAC(QStringLiteral("Erro ao ler o arquivo %1: %2").arg(m_nomeCompleto, f.errorString()));
    // Set ahead of the checks; each one that fails blanks it again, and the blank value is what
    // the ArquivoInvalido tests below rely on.
    DtHrArquivo = QFileInfo(m_nomeCompleto).lastModified();
    const QByteArray texto = decifra(f.readAll()).trimmed();

    // A file without its checksum line is as bad as one whose checksum fails: this component
    // always writes it, so a stripped file must not pass.
    const qsizetype posCrc = texto.lastIndexOf("CRC:");
    bool valido = posCrc >= 0;
    // The last CRC: is the one searched for, since a parameter could contain the same text and the
    // checksum is always written at the end.
    if (valido) {
        bool ok = false;
        int lido = texto.mid(posCrc + 4, 20).trimmed().toInt(&ok);
        if (!ok)
            lido = -999;
        // The checksum covers all the bytes before CRC:, the last line break included. The sign
        // test is needed because -999 masked to 16 bits is 64537, which could be a real checksum.
        valido = quint16(lido & 0xFFFF) == Crc16Arc(texto.left(posCrc)) && lido >= 0;
    }
    if (!valido)
        DtHrArquivo = {};

    // The text is parsed from memory, so its decrypted form is not written to disk.
    TMemIniFile ini(QString{});
    ini.SetStrings(QString::fromLatin1(valido ? texto.left(posCrc) : texto).split(QStringLiteral("\r\n")));
    const auto ler = [&ini](const char *secao, const char *chave) {
        return ini.ReadString(QLatin1String(secao), QLatin1String(chave), QString());
    };
    // Once a check has failed, the later blocks are skipped, so refused content is not copied into
    // IdentPAF.
    if (!ArquivoInvalido() && GravarDadosSH) {
        if (ini.SectionExists(QStringLiteral("SH"))) {
            TPdvECFEmpresa &e = IdentPAF.Empresa;
            e.SetCNPJ(ler("SH", "CNPJ"));
            e.RazaoSocial = ler("SH", "Nome");
            e.Cep = ler("SH", "Cep");
            e.Cidade = ler("SH", "Cidade");
            e.Contato = ler("SH", "Contato");
            e.Email = ler("SH", "Email");
            e.Endereco = ler("SH", "Endereco");
            e.SetIE(ler("SH", "IE"));
            e.SetIM(ler("SH", "IM"));
            e.Telefone = ler("SH", "Telefone");
            e.Uf = ler("SH", "Uf");
        } else {
            // A required section that is missing makes the file invalid even though its checksum
            // was right.
            DtHrArquivo = {};
        }
    }
    const bool temPaf = ini.SectionExists(QStringLiteral("PAF"));
    if (!ArquivoInvalido() && GravarDadosPAF) {
        if (temPaf) {
            TPdvECFInfoPaf &p = IdentPAF.Paf;
            p.Nome = ler("PAF", "Nome");
            p.SetVersao(ler("PAF", "Versao"));
            p.Linguagem = ler("PAF", "Linguagem");
            p.BancoDados = ler("PAF", "BancoDados");
            p.SistemaOperacional = ler("PAF", "SistemaOperacional");
            IdentPAF.NumeroLaudo = ler("PAF", "NumeroLaudo");
            const QDate laudo = QDate::fromString(ler("PAF", "EmissaoLaudo"), QStringLiteral("dd/MM/yyyy"));
            // Text that is not a date leaves the field invalid. The 30/12/1899 that TextoArquivo
            // writes for a missing date does parse, so it comes back as that day and is written
            // again unchanged.
            IdentPAF.DataLaudo = laudo.isValid() ? laudo.startOfDay() : QDateTime();
            IdentPAF.NumeroCredencimento = ler("PAF", "NumeroCredencimento");
            IdentPAF.VersaoER = ler("PAF", "VersaoER");
            p.PrincipalExe.SetNome(ler("PAF", "NomeExe"));
            p.PrincipalExe.SetMD5(ler("PAF", "MD5Exe"));
            p.TipoFuncionamento = TPdvPAFTipoFuncionamento(
                ini.ReadInteger(QStringLiteral("PAF"), QStringLiteral("TipoFuncionamento"), 0));
            p.TipoDesenvolvimento = TPdvPAFTipoDesenvolvimento(
                ini.ReadInteger(QStringLiteral("PAF"), QStringLiteral("TipoDesenvolvimento"), 0));
            p.IntegracaoPAFECF =
                TPdvPAFTipoIntegracao(ini.ReadInteger(QStringLiteral("PAF"), QStringLiteral("IntegracaoPAFECF"), 0));
            p.PerfilRequisitos = ler("PAF", "PerfilRequisitos");
            p.UFContribuinte = ler("PAF", "UFContribuinte");
        } else {
            DtHrArquivo = {};
        }
    }
    if (!ArquivoInvalido() && GravarConfigApp) {
        if (temPaf) {
            const QList<bool *> flags = flagsAAC(IdentPAF.Paf);
            // A flag whose key is absent reads as false, so a file written before a flag was added
            // can still be opened.
            for (int i = 0; i < flags.size(); ++i)
                *flags.at(i) = ini.ReadBool(QStringLiteral("PAF"), QLatin1String(kFlagsAAC[i]), false);
        } else {
            DtHrArquivo = {};
        }
    }
    if (ArquivoInvalido())
        throw EPdvAAC_ArquivoInvalido(QStringLiteral("Arquivo: ") + m_nomeArquivoAux + QStringLiteral(" inválido"));

    // From here on the file has been accepted. The authorised printers and Params are replaced
    // only now, so a refused file leaves both as they were.
    IdentPAF.ArquivoListaAutenticados.SetMD5(ler("PAF", "MD5"));
    IdentPAF.ECFsAutorizados.Clear();
    // Keys are numbered without gaps, and the first missing one yields the default that ends the
    // loop. With three printers, ECF_0000 to ECF_0002 are read and ECF_0003 stops it.
    for (int i = 0;; ++i) {
        const QString linha =
            ini.ReadString(QStringLiteral("ECFs"), QStringLiteral("ECF_") + QString::number(i).rightJustified(4, u'0'),
                           QStringLiteral("*FIM*"));
        if (linha == QLatin1String("*FIM*"))
            break;
        TPdvAACECF ecf;
        ecf.SetLinhaDados(linha);
        IdentPAF.ECFsAutorizados.Add(ecf);
    }
    Params.clear();
    // The same numbering as above. The end mark is a text of its own because an empty line can be
    // a genuine parameter.
    for (int i = 0;; ++i) {
        const QString linha =
            ini.ReadString(QStringLiteral("Params"), QStringLiteral("L_") + QString::number(i).rightJustified(4, u'0'),
                           QStringLiteral("*FIM*"));
        if (linha == QLatin1String("*FIM*"))
            break;
        Params << linha;
    }
    // Called last, so that the handler sees the complete new content.
    if (OnDepoisAbrirArquivo)
        OnDepoisAbrirArquivo(*this);
}

// Builds the plain text that cifra encrypts. Keys, sections and number formats must match what
// AbrirArquivo reads, since a renamed key would come back as its default without an error.
QByteArray TPdvAAC::TextoArquivo() const
{
    TextoIniAAC t;
    const TPdvECFEmpresa &e = IdentPAF.Empresa;
    const TPdvECFInfoPaf &p = IdentPAF.Paf;
    if (GravarDadosSH) {
        t.secao("SH");
        t.valor("CNPJ", e.CNPJ());
        t.valor("Nome", e.RazaoSocial);
        t.valor("Cep", e.Cep);
        t.valor("Cidade", e.Cidade);
        t.valor("Contato", e.Contato);
        t.valor("Email", e.Email);
        t.valor("Endereco", e.Endereco);
        t.valor("IE", e.IE());
        t.valor("IM", e.IM());
        t.valor("Telefone", e.Telefone);
        t.valor("Uf", e.Uf);
    }
    // Opened even when GravarDadosPAF is off, because the flags and the list's MD5 go under it.
    // AbrirArquivo also requires it when either the PAF data or the flags are switched on.
    t.secao("PAF");
    if (GravarDadosPAF) {
        t.valor("Nome", p.Nome);
        t.valor("Versao", p.Versao());
        t.valor("Linguagem", p.Linguagem);
        t.valor("BancoDados", p.BancoDados);
        t.valor("SistemaOperacional", p.SistemaOperacional);
        t.valor("NumeroLaudo", IdentPAF.NumeroLaudo);
        // A missing date still needs a value in the file, and this is the zero day of Delphi's
        // date type.
        t.valor("EmissaoLaudo", IdentPAF.DataLaudo.isValid()
                                    ? IdentPAF.DataLaudo.date().toString(QStringLiteral("dd/MM/yyyy"))
                                    : QStringLiteral("30/12/1899"));
        t.valor("NumeroCredencimento", IdentPAF.NumeroCredencimento);
        t.valor("VersaoER", IdentPAF.VersaoER);
        t.valor("NomeExe", p.PrincipalExe.Nome());
        t.valor("MD5Exe", p.PrincipalExe.MD5());
        t.valor("TipoFuncionamento", QString::number(int(p.TipoFuncionamento)));
        t.valor("TipoDesenvolvimento", QString::number(int(p.TipoDesenvolvimento)));
        t.valor("IntegracaoPAFECF", QString::number(int(p.IntegracaoPAFECF)));
        t.valor("PerfilRequisitos", p.PerfilRequisitos);
        t.valor("UFContribuinte", p.UFContribuinte);
    }
    if (GravarConfigApp) {
        // The cast is only there to share flagsAAC with the reader; the flags are not changed
        // through the pointers here.
        const QList<bool *> flags = flagsAAC(const_cast<TPdvECFInfoPaf &>(p));
        for (int i = 0; i < flags.size(); ++i)
            t.valor(kFlagsAAC[i], *flags.at(i) ? QStringLiteral("1") : QStringLiteral("0"));
    }
    // Has to be written before the ECFs section is opened, because AbrirArquivo looks for it under
    // PAF.
    t.valor("MD5", IdentPAF.ArquivoListaAutenticados.MD5());
    t.secao("ECFs");
    // Numbered from zero without gaps, as the reading loop expects; a skipped number would hide
    // the printers after it.
    for (int i = 0; i < IdentPAF.ECFsAutorizados.Count(); ++i)
        t.valor(QStringLiteral("ECF_") + QString::number(i).rightJustified(4, u'0'),
                IdentPAF.ECFsAutorizados[i].LinhaDados());
    t.secao("Params");
    for (int i = 0; i < Params.size(); ++i)
        t.valor(QStringLiteral("L_") + QString::number(i).rightJustified(4, u'0'), Params.at(i));
    // This inner CRC covers just the identifying fields of the company and the program, so it is
    // written only when both groups are in the file.
    if (GravarDadosSH && GravarDadosPAF) {
        t.secao("CHK");
        const QByteArray base =
            (e.RazaoSocial + e.CNPJ() + e.IE() + e.IM() + p.Nome + p.Versao() + p.PrincipalExe.MD5()).toLatin1();
        t.valor("CRC16", QString::number(Crc16Arc(base)));
    }
    // The checksum is taken over the final bytes, after the change to Latin-1, because the reader
    // computes it over bytes too. Its line has no break after it, so the trimming in AbrirArquivo
    // leaves the covered part intact.
    const QByteArray corpo = t.bytes();
    return corpo + "CRC:" + QByteArray::number(Crc16Arc(corpo));
}

// Checks, encrypts, backs up and then replaces the file. It writes all that is in memory, so the
// updates reload first; otherwise a change made on disk by others would be overwritten.
void TPdvAAC::SalvarArquivo()
{
    log(QStringLiteral("GravarArqRegistro"));
    bool continua = true;
    if (OnAntesGravarArquivo)
        OnAntesGravarArquivo(continua);
    // As in AbrirArquivo, a refusal by the event returns without raising, so a normal return does
    // not prove that the file was written.
    if (!continua) {
        log(QStringLiteral("GravarArqRegistro abortado"));
        return;
    }
    if (m_nomeArquivoAux.isEmpty())
        throw EPdvAAC_SemNomeArquivo(QStringLiteral("Nome do Arquivo não Informado em: PdvAAC.NomeArquivoAux"));
    // The required fields are checked only for the parts that are going into the file.
    if (GravarDadosSH && (IdentPAF.Empresa.RazaoSocial.isEmpty() || IdentPAF.Empresa.CNPJ().isEmpty()))
        throw EPdvAAC_ArquivoInvalido(QStringLiteral("SH_RazaoSocial e/ou SH_CNPJ não informados"));
    if (GravarDadosPAF && (IdentPAF.Paf.Nome.isEmpty() || IdentPAF.Paf.Versao().isEmpty()))
        throw EPdvAAC_ArquivoInvalido(QStringLiteral("PAF_Nome e/ou PAF_Versao não informados"));
    // Done before the disk is touched: a missing key or an unanswered event raises while the old
    // file and its backup are still in place.
    const QByteArray cifrado = cifra(TextoArquivo());

    if (CriarBAK && QFileInfo::exists(m_nomeCompleto)) {
        // Copied, not moved: the name always holds a whole file.
        QFile::remove(nomeBak());
        QFile::copy(m_nomeCompleto, nomeBak());
    }
    // QSaveFile writes to a temporary file and puts it under the final name only on commit, so a
    // failed write leaves the previous content in place.
    QSaveFile f(m_nomeCompleto);
    if (!f.open(QIODevice::WriteOnly) || f.write(cifrado) != cifrado.size() || !f.commit())
        throw EPdvAAC(QStringLiteral("Erro ao gravar o arquivo %1: %2").arg(m_nomeCompleto, f.errorString()));
    // Asks the system to push the file to the device before the method returns, so that a power
    // cut is less likely to lose the update.
    if (EfetuarFlush) {
        QFile d(m_nomeCompleto);
        if (d.open(QIODevice::ReadOnly))
            ::fsync(d.handle());
    }
    // Taken from the file just written, so that the next VerificaReCarregarArquivo does not read
    // our own change back.
    DtHrArquivo = QFileInfo(m_nomeCompleto).lastModified();
    if (OnDepoisGravarArquivo)
        OnDepoisGravarArquivo(*this);
}

// Compares for any difference and not for a newer time, so an older copy put back in place is
// loaded too. A missing file also goes to AbrirArquivo, which raises EPdvAAC_ArqNaoEncontrado
// unless its event stops it.
void TPdvAAC::VerificaReCarregarArquivo()
{
    const QFileInfo info(m_nomeCompleto);
    if (ArquivoInvalido() || !info.exists() || info.lastModified() != DtHrArquivo)
        AbrirArquivo();
}

// Blanks around both serial numbers are ignored, and the first match wins. The pointer leads into
// IdentPAF.ECFsAutorizados and must not be kept: the next reload or update can empty that list.
// Null means that the printer is not listed.
TPdvAACECF *TPdvAAC::AchaECF(const QString &NumSerie)
{
    log(QStringLiteral("AchaECF( ") + NumSerie + QStringLiteral(" )"));
    VerificaReCarregarArquivo();
    const QString procurado = NumSerie.trimmed();
    for (TPdvAACECF &e : IdentPAF.ECFsAutorizados)
        if (e.NumeroSerie.trimmed() == procurado) {
            log(QStringLiteral("  Ok"));
            return &e;
        }
    log(QStringLiteral("  Falha"));
    return nullptr;
}

// The serial must match exactly, blanks included. The index is good only until the list is loaded
// again, and -1 means not found.
int TPdvAAC::AchaIndiceECF(const QString &NumeroSerie)
{
    VerificaReCarregarArquivo();
    for (int i = 0; i < IdentPAF.ECFsAutorizados.Count(); ++i)
        if (IdentPAF.ECFsAutorizados[i].NumeroSerie == NumeroSerie)
            return i;
    return -1;
}

// Returns 0 when the totals agree to the cent, -2 when they differ and -1 when the printer is not
// listed. On -2 the caller's ValorGT is overwritten with the file's: 150.00 passed in against
// 120.00 stored comes back as 120.00. In the other cases it is left alone.
int TPdvAAC::VerificarGTECF(const QString &NumeroSerie, double &ValorGT)
{
    log(QStringLiteral("VerificarGTECF( ") + NumeroSerie + QStringLiteral(", ") + duasCasasAAC(ValorGT)
        + QStringLiteral(" )"));
    int resultado = 0;
    if (TPdvAACECF *ecf = AchaECF(NumeroSerie)) {
        const double doArquivo = ecf->ValorGT();
        if (!mesmoValor2(doArquivo, ValorGT)) {
            ValorGT = doArquivo;
            resultado = -2;
        }
        return resultado;
    }
    // The profile's RecompoeGT and RecompoeNumSerie are kept and written, but nothing in the till
    // recomposes the file: a printer unknown to it, or whose grand total differs, is refused by the
    // till's checks (VerificaNumSerie, VerificaGrandeTotal) for the manager to settle.
    return -1;
}

// Stores a new grand total and saves the file. An unknown serial number raises, because there is
// no record to update.
void TPdvAAC::AtualizarValorGT(const QString &NumeroSerie, double ValorGT)
{
    TPdvAACECF *ecf = AchaECF(NumeroSerie);
    const auto formata = [](double v) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', 2); };
    if (!ecf) {
        log(QStringLiteral("AtualizarGTECF - NumSerie: ") + NumeroSerie + QStringLiteral(" - nao encontrado"));
        throw EPdvAAC_NumSerieNaoEncontrado(QStringLiteral("Erro ao atualivar Valor do G.T.\n ECF: ") + NumeroSerie
                                            + QStringLiteral(" não encontrado"));
    }
    // An equal total saves nothing, so repeated calls do not rewrite the file or change
    // DtHrAtualizado.
    if (mesmoValor2(ecf->ValorGT(), ValorGT))
        return;
    log(QStringLiteral("AtualizarGTECF - NumSerie: ") + NumeroSerie + QStringLiteral(" - De:") + formata(ecf->ValorGT())
        + QStringLiteral(" Para:") + formata(ValorGT));
    ecf->SetValorGT(ValorGT);
    ecf->DtHrAtualizado = Relogio::agora();
    // Without GravarTodosECFs the file keeps just the printer being updated, and the others are
    // dropped from memory as well.
    if (!GravarTodosECFs && IdentPAF.ECFsAutorizados.Count() > 1) {
        // Copied first because ecf points into the list that Clear empties; the pointer must not
        // be used after that.
        const TPdvAACECF copia = *ecf;
        IdentPAF.ECFsAutorizados.Clear();
        IdentPAF.ECFsAutorizados.Add(copia);
    }
    SalvarArquivo();
}

// Records the MD5 of the authenticated list and, with it, that of the main program. Nothing is
// saved when the list's MD5 is unchanged, even if the program's differs.
void TPdvAAC::AtualizarMD5(const QString &AMD5)
{
    log(QStringLiteral("AtualizarMD5 - De: ") + IdentPAF.ArquivoListaAutenticados.MD5() + QStringLiteral(" Para: ")
        + AMD5);
    // Must come before the comparison and the change: a reload afterwards would put the file's old
    // MD5 back over the new one.
    VerificaReCarregarArquivo();
    if (AMD5 == IdentPAF.ArquivoListaAutenticados.MD5())
        return;
    IdentPAF.ArquivoListaAutenticados.SetMD5(AMD5);
    TPdvECFInfoPaf &p = IdentPAF.Paf;
    // The main program's MD5 is taken from the entry of the same name in OutrosArquivos, ignoring
    // letter case. With no name set or no such entry, the old value stays.
    if (!p.PrincipalExe.Nome().isEmpty())
        for (const TPdvECFArquivo &a : IdentPAF.OutrosArquivos)
            if (a.Nome().compare(p.PrincipalExe.Nome(), Qt::CaseInsensitive) == 0) {
                p.PrincipalExe.SetMD5(a.MD5());
                break;
            }
    SalvarArquivo();
}
