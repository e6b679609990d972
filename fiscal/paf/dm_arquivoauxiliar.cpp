// The PAF auxiliary file: every line one scrambled value, read and rewritten whole.
#include <fiscal/paf/dm_arquivoauxiliar.h>

#include <core/clientdataset.h>
#include <platform/roots.h>
#include <core/files.h>
#include <core/fbdatabase.h>
#include <core/formats.h>
#include <core/inifile.h>
#include <core/messages.h>
#include <core/result.h>
#include <core/sistema.h>
#include <core/scrambler.h>
#include <core/screenhelpers.h>
#include <core/sistema.h>
#include <core/textutils.h>
#include <platform/ecf/pdvecf.h>
#include <platform/pdverror.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QList>
#include <QtCore/QSaveFile>

#include <sys/stat.h>
#include <cstring>
#include <exception>

namespace {

constexpr int kLinhas = 25;

// The lines as Latin-1 bytes, each without its "\r\n" or "\n"; a last line without one is kept.
QList<QByteArray> readLines(const QString &arquivo, bool *ok)
{
    QFile file(arquivo);
    *ok = file.open(QIODevice::ReadOnly);
    if (!*ok)
        return {};
    const QByteArray data = file.readAll();
    QList<QByteArray> lines;
    lines.reserve(kLinhas);
    qsizetype inicio = 0;
    while (inicio < data.size()) {
        const qsizetype fim = data.indexOf('\n', inicio);
        if (fim < 0) {
            lines.append(data.mid(inicio));
            break;
        }
        const qsizetype corte = fim > inicio && data.at(fim - 1) == '\r' ? fim - 1 : fim;
        lines.append(data.mid(inicio, corte - inicio));
        inicio = fim + 1;
    }
    return lines;
}

// Written through a temporary file renamed over the old one, so a failure leaves it whole.
Result<> writeLines(const QString &arquivo, const QList<QByteArray> &lines)
{
    QSaveFile file(arquivo);
    if (!file.open(QIODevice::WriteOnly))
        return Failure(file.errorString());
    qsizetype tamanho = 0;
    for (const QByteArray &line : lines)
        tamanho += line.size() + 2;
    QByteArray data(tamanho, Qt::Uninitialized);
    char *p = data.data();
    for (const QByteArray &line : lines) {
        std::memcpy(p, line.constData(), size_t(line.size()));
        p += line.size();
        *p++ = '\r';
        *p++ = '\n';
    }
    if (file.write(data) != data.size() || !file.commit())
        return Failure(file.errorString());
    return {};
}

void mensagem(MessageKind kind, const QString &texto)
{
    BloqueiaEntradaUsuario(false);
    if (kind == MessageKind::Error)
        Messages::error(texto);
    else
        Messages::information(texto);
}

QString padOrCut(const QString &texto, int largura)
{
    return texto.trimmed().leftJustified(largura, QLatin1Char(' '), true);
}

QString zeroPad(const QString &texto, int largura)
{
    bool ok = false;
    const qint64 n = texto.trimmed().toLongLong(&ok);
    return QString::number(ok ? n : 0).rightJustified(largura, QLatin1Char('0'));
}

} // namespace

QString *TArquivoAuxiliar::lineField(int line)
{
    switch (line) {
    case 1: return &NumLaudo;
    case 2: return &CNPJZelto;
    case 3: return &IncricaoEstadualZelto;
    case 4: return &IncricaoMunicipalZelto;
    case 5: return &RazaoSocialZelto;
    case 6: return &DenominacaoZelto;
    case 7: return &EnderecoZelto;
    case 8: return &BairroZelto;
    case 9: return &MunicipioZelto;
    case 10: return &UFZelto;
    case 11: return &ContatoZelto;
    case 12: return &TelefoneZelto;
    case 13: return &Aplicativo;
    case 14: return &MD5;
    case 15: return &Versao;
    case 16: return &TipoECF;
    case 17: return &MarcaECF;
    case 18: return &ModeloECF;
    case 19: return &VersaoSBECF;
    case 20: return &NumeroSerie;
    case 21: return &GrandeTotal;
    case 22: return &MarcaTNCI;
    case 23: return &ModeloTNCI;
    case 24: return &VersaoTNCI;
    case 25: return &MD5TXT;
    default: return nullptr;
    }
}

bool LeArquivoAuxiliar(const QString &arquivo, const QString &chave, TArquivoAuxiliar &registro)
{
    bool ok = false;
    const QList<QByteArray> lines = readLines(arquivo, &ok);
    if (!ok)
        return false;
    // Blanks around a line are never key symbols, so unscrambling passes over them.
    for (int i = 0; i < lines.size() && i < kLinhas; ++i)
        *registro.lineField(i + 1) = DesembaralhaBytes(lines.at(i), chave);
    return true;
}

PafAuxiliaryFile::PafAuxiliaryFile(const QString &arquivo, const QString &iniEstacao)
    : m_arquivo(arquivo),
      m_iniEstacao(iniEstacao),
      m_arquivoNativo(QFile::encodeName(m_arquivo)),
      m_iniNativo(QFile::encodeName(m_iniEstacao))
{
}

PafAuxiliaryFile::~PafAuxiliaryFile() = default;

void PafAuxiliaryFile::RenovaListaMD5(const QFuture<void> &digestos)
{
    m_renovacaoPendente = true;
    m_digestos = digestos;
    m_vigia = std::make_unique<QFutureWatcher<void>>();
    QObject::connect(m_vigia.get(), &QFutureWatcherBase::finished, m_vigia.get(), [this] { concluiRenovacao(); });
    m_vigia->setFuture(m_digestos);
}

void PafAuxiliaryFile::concluiRenovacao()
{
    if (!m_renovacaoPendente)
        return;
    m_renovacaoPendente = false;
    m_digestos.waitForFinished();
    ArquivoAuxiliar(0, Currency());
    copiaParaDestino(ArquivoAuxiliar(1, Currency()));
}

QString PafAuxiliaryFile::caminhoPadrao(const TSistema &sistema)
{
    return sistema.GetPathUserSistema() + QStringLiteral("ArquivoAuxiliar.aax");
}

QString PafAuxiliaryFile::chave() const
{
    return m_chave.isEmpty() ? chaveEmbaralhamento() : m_chave;
}

int PafAuxiliaryFile::TipoPDV() const
{
    const Marca ini = marca(m_iniNativo);
    if (ini.tamanho < 0 || !(ini == m_ini)) {
        m_tipoPdv = TIniFile(m_iniEstacao).ReadInteger(QStringLiteral("Propriedade Sistema"),
                                                       QStringLiteral("CbTipoPDV_ItemIndex"), 0);
        m_ini = ini;
    }
    return m_tipoPdv;
}

PafAuxiliaryFile::Marca PafAuxiliaryFile::marca(const QByteArray &nativo)
{
    struct stat st;
    if (::stat(nativo.constData(), &st) != 0)
        return {};
    return {quint64(st.st_ino), qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

const PafAuxiliaryFile::Linhas *PafAuxiliaryFile::linhas(const Marca &agora) const
{
    if (agora.tamanho < 0) {
        m_copia = Copia();
        return nullptr;
    }
    if (!(agora == m_copia.marca)) {
        bool ok = false;
        Linhas lidas = readLines(m_arquivo, &ok);
        m_copia = Copia();
        if (!ok)
            return nullptr;
        m_copia.linhas = std::move(lidas);
        m_copia.marca = agora;
    }
    return &m_copia.linhas;
}

bool PafAuxiliaryFile::lido(TArquivoAuxiliar &registro, const QString &key) const
{
    const Linhas *lines = linhas(marca(m_arquivoNativo));
    if (!lines)
        return false;
    if (!registroAtual(key)) {
        TArquivoAuxiliar novo;
        for (int i = 0; i < lines->size() && i < kLinhas; ++i)
            *novo.lineField(i + 1) = DesembaralhaBytes(lines->at(i), key);
        m_copia.registro = std::move(novo);
        m_copia.chave = key;
    }
    registro = m_copia.registro;
    return true;
}

void PafAuxiliaryFile::escrito(Linhas &&lines, const QString &key, int mudada, const QString *lida)
{
    // A rewrite changes one line (the grand total after every item, or the list's digest) and
    // may add empty ones: the record read before stays, with only those unscrambled.
    const int antes = int(m_copia.linhas.size());
    const bool mantem = registroAtual(key);
    m_copia.linhas = std::move(lines);
    m_copia.marca = marca(m_arquivoNativo);
    if (!mantem) {
        m_copia.chave.clear();
        m_copia.registro = TArquivoAuxiliar();
        return;
    }
    const int agora = int(qMin<qsizetype>(m_copia.linhas.size(), kLinhas));
    for (int i = antes; i < agora; ++i)
        *m_copia.registro.lineField(i + 1) = DesembaralhaBytes(m_copia.linhas.at(i), key);
    if (mudada >= 0 && mudada < antes && mudada < agora)
        *m_copia.registro.lineField(mudada + 1) = lida ? *lida : DesembaralhaBytes(m_copia.linhas.at(mudada), key);
}

QString PafAuxiliaryFile::propriedade(const char *campo) const
{
    if (!m_propriedade || !m_propriedade->Active() || m_propriedade->IsEmpty())
        return {};
    const TField *f = m_propriedade->FindField(QLatin1String(campo));
    return f ? f->AsString() : QString();
}

TArquivoAuxiliar PafAuxiliaryFile::ArquivoAuxiliar(int Tipo, Currency Valor)
{
    concluiRenovacao();
    return arquivoAuxiliar(TipoPDV(), Tipo, Valor);
}

TArquivoAuxiliar PafAuxiliaryFile::arquivoAuxiliar(int tipoPDV, int Tipo, Currency Valor)
{
    TArquivoAuxiliar registro;
    if (tipoPDV == -1 || tipoPDV == -3) {
        registro.Ok = true;
        return registro;
    }

    const QString key = chave();
    if (Tipo != 0) {
        if (lido(registro, key))
            registro.Ok = true;
        else
            mensagem(MessageKind::Error,
                     QStringLiteral("Não foi possível reconfigurar o arquivo auxiliar, favor configurar o arquivo."));
        return registro;
    }

    Marca agora = marca(m_arquivoNativo);
    if (agora.tamanho < 0) {
        mensagem(MessageKind::Error, QStringLiteral("Arquivo auxiliar não encontrado, favor configurar o arquivo."));
        return registro;
    }
    try {
        // The MD5 list is renewed before the lines are loaded: renewing it may have the
        // version engine rewrite lines 1, 14 and 15, and those must not be saved over.
        QString md5Lista;
        if (Valor.isZero()) {
            TArquivoAuxiliar atual;
            lido(atual, key);
            if (m_geraMD5)
                md5Lista = m_geraMD5(atual);
            // The list's writer may have rewritten lines of the file itself.
            m_copia = Copia();
            // No list could be made (the writer already told why): the stored digest stays.
            if (md5Lista.isEmpty())
                return registro;
            agora = marca(m_arquivoNativo);
        }
        const Linhas *lidas = linhas(agora);
        if (!lidas)
            throw PdvError(QFile(m_arquivo).errorString());
        Linhas lines = *lidas;
        int mudada = -1;
        QString total;
        if (Valor > Currency(0)) {
            total = CurrToStr(Valor);
            // A total already stored is left alone: a close writes it more than once, and every
            // rewrite costs a flush to the disk.
            if (lines.size() >= 21
                && (registroAtual(key) ? m_copia.registro.GrandeTotal : DesembaralhaBytes(lines.at(20), key))
                       == total) {
                m_grandeTotal = {total, Valor, true};
                registro.Ok = true;
                return registro;
            }
            while (lines.size() < 21)
                lines.append(QByteArray());
            lines[20] = EmbaralhaBytes(total, key, 0, 1);
            mudada = 20;
        } else if (Valor.isZero()) {
            while (lines.size() < 24)
                lines.append(QByteArray());
            const QByteArray linha = EmbaralhaBytes(md5Lista, key, 0, 1);
            if (lines.size() == 24)
                lines.append(linha);
            else
                lines[24] = linha;
            mudada = 24;
        }
        if (const Result<> gravado = writeLines(m_arquivo, lines); !gravado) {
            m_copia = Copia();
            mensagem(MessageKind::Information,
                     QStringLiteral("Erro ao gravar arquivo auxiliar.") + QLatin1Char('\r') + gravado.message());
            return registro;
        }
        // A line scrambled with a valid key reads back as the text it was made from, when that is
        // plain ASCII as a total is; the list's digest is read back from its line.
        const bool totalEscrito = mudada == 20 && !lines.at(20).isEmpty();
        escrito(std::move(lines), key, mudada, totalEscrito ? &total : nullptr);
        // The check after the next item reads this text back: the value it stands for is known.
        if (!total.isEmpty())
            m_grandeTotal = {total, Valor, true};
        registro.Ok = true;
    } catch (const std::exception &e) {
        mensagem(MessageKind::Information,
                 QStringLiteral("Erro ao gravar arquivo auxiliar.") + QLatin1Char('\r') + errorText(e));
    }
    return registro;
}

TArquivoAuxiliar PafAuxiliaryFile::le(int tipoPDV)
{
    concluiRenovacao();
    TArquivoAuxiliar registro = arquivoAuxiliar(tipoPDV, 1, Currency(0));
    copiaParaDestino(registro);
    return registro;
}

void PafAuxiliaryFile::copiaParaDestino(const TArquivoAuxiliar &registro)
{
    if (m_destino)
        *m_destino = registro;
}

bool PafAuxiliaryFile::VerificaNumSerie()
{
    const int tipoPDV = TipoPDV();
    if (tipoPDV != 0 || propriedade("PRS_NFCE") == QLatin1String("S"))
        return true;
    try {
        const TArquivoAuxiliar registro = le(tipoPDV);
        if (!m_ecf)
            throw EPdvECFError(QStringLiteral("ECF não configurado."));
        if (registro.NumeroSerie.left(20).trimmed() == m_ecf->NumSerie().left(20).trimmed())
            return true;
        mensagem(MessageKind::Information, QStringLiteral("Número de série cadastrado não confere com o ECF."));
    } catch (const EPdvECFError &e) {
        mensagem(MessageKind::Error, e.message());
    } catch (const std::exception &e) {
        mensagem(MessageKind::Error, errorText(e));
    }
    return false;
}

bool PafAuxiliaryFile::VerificaGrandeTotal()
{
    const int tipoPDV = TipoPDV();
    if (tipoPDV != 0)
        return true;
    try {
        const TArquivoAuxiliar registro = le(tipoPDV);
        if (!m_ecf)
            throw EPdvECFError(QStringLiteral("ECF não configurado."));
        const QString texto = registro.GrandeTotal.trimmed();
        if (!m_grandeTotal.lido || m_grandeTotal.texto != texto) {
            Currency valor;
            if (!TryStrToCurr(texto, &valor))
                valor = Currency(0);
            m_grandeTotal = {texto, valor, true};
        }
        const Currency armazenado = m_grandeTotal.valor.roundTo(2);
        const Currency impressora = Currency::fromDouble(m_ecf->GrandeTotal()).roundTo(2);
        if (armazenado == impressora)
            return true;
        mensagem(MessageKind::Information,
                 QStringLiteral("Grande total ") + FormatarMoeda(QStringLiteral(",0.00"), 0, true, impressora)
                     + QStringLiteral(" difere do último cupom emitido ")
                     + FormatarMoeda(QStringLiteral(",0.00"), 0, true, armazenado) + QLatin1Char('!'));
    } catch (const EPdvECFError &e) {
        mensagem(MessageKind::Error, e.message());
    } catch (const std::exception &e) {
        mensagem(MessageKind::Error, errorText(e));
    }
    return false;
}

TInformacaoFilial PafAuxiliaryFile::InformacaoFilial(FbDatabase &conexao, const TClientDataSet &propriedade)
{
    TInformacaoFilial filial;
    const auto campoPropriedade = [&](const char *nome) {
        const TField *f = propriedade.Active() ? propriedade.FindField(QLatin1String(nome)) : nullptr;
        return f ? f->AsString() : QString();
    };
    FbTransaction &tr = conexao.readTransaction();
    FbStatement st(tr, QStringLiteral("select * from FILIAL left outer join MUNICIPIO on MUN_COD = FIL_MUN "
                                      "where FIL_COD = :COD"));
    st.setParam(QStringLiteral("COD"), campoPropriedade("PRS_COD").toInt());
    st.execute();
    if (!st.next()) {
        mensagem(MessageKind::Information, QStringLiteral("Filial não cadastrada, favor verificar!"));
        return filial;
    }
    // Columns a database does not have yet read as empty.
    const auto col = [&](const char *nome) {
        const int i = st.columnIndex(QLatin1String(nome));
        return i < 0 || st.isNull(i) ? QString() : st.value(i).toString();
    };
    filial.InscricaoEstadual = padOrCut(col("FIL_INE"), 14);
    filial.InscricaoMunicipal = padOrCut(col("FIL_INM"), 14);
    filial.RazaoSocial = padOrCut(col("FIL_RAZ"), 50);
    filial.Endereco = padOrCut(col("FIL_END"), 40);
    filial.Numero = padOrCut(col("FIL_NRO"), 10);
    filial.Municipio = padOrCut(col("MUN_NOM"), 40);
    filial.Bairro = padOrCut(col("FIL_BAI"), 20);
    filial.UF = padOrCut(col("MUN_EST"), 2);
    filial.CEP = padOrCut(col("FIL_CEP"), 8);
    filial.Fax = zeroPad(col("FIL_DDF"), 2) + zeroPad(col("FIL_FAX"), 8);
    filial.Complemento = padOrCut(col("FIL_CPL"), 22);
    filial.CNPJFilial = padOrCut(campoPropriedade("FIL_INF"), 14);
    filial.Ok = true;
    st.close();
    return filial;
}

QString PafAuxiliaryFile::DiretorioPAFECF(const TSistema &sistema)
{
    // The executable's folder is not the shop's to write on an installed system: the PAF files go
    // to the program root when one is named, else to a program folder under the data root.
    if (!qEnvironmentVariableIsEmpty("PDV_PROGRAM_ROOT"))
        return sistema.GetDiretorioOk(PlatformRoots::programFolder());
    return sistema.GetDiretorioOk(PlatformRoots::allUsersData() + QStringLiteral("Programa"));
}

QString CriaArquivoAuxiliar(const QString &arquivo, const QString &chave, TPdvECF &ecf, const QString &executavel,
                            const QString &versao, const QString &laudo)
{
    if (QFileInfo::exists(arquivo))
        return QStringLiteral("O arquivo auxiliar já existe: ") + arquivo;
    const QFileInfo programa(executavel);
    if (!programa.isFile())
        return QStringLiteral("Programa não encontrado: ") + executavel;
    TArquivoAuxiliar r;
    try {
        if (!ecf.Ativo())
            ecf.Ativar();
        r.NumeroSerie = ecf.NumSerie();
        r.GrandeTotal = CurrToStr(Currency::fromDouble(ecf.GrandeTotal()).roundTo(2));
        r.VersaoSBECF = ecf.NumVersao();
        r.ModeloECF = ecf.SubModeloECF();
    } catch (const EPdvECFError &e) {
        return e.message();
    }
    r.NumLaudo = laudo;
    r.Aplicativo = programa.completeBaseName();
    r.Versao = versao;
    r.MD5 = CalculaMD5(programa.absoluteFilePath(), false).toLower();
    r.TipoECF = QStringLiteral("ECF-IF");
    r.MarcaECF = r.ModeloECF;
    QList<QByteArray> lines;
    for (int linha = 1; linha < kLinhas; ++linha)
        lines << EmbaralhaBytes(*r.lineField(linha), chave, 0, 1);
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    if (const Result<> gravado = writeLines(arquivo, lines); !gravado)
        return QStringLiteral("Erro ao gravar arquivo auxiliar.") + QLatin1Char('\r') + gravado.message();
    return {};
}
