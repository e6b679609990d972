/*
 * Turns the XML replies of the reception service into typed fields. LerXml moves the reader to the
 * root group named by raiz and then runs the subclass's ler, which takes its fields from whichever
 * group was read last. The order of reads therefore matters: a group's own fields are taken before
 * grupo steps into a nested one. Lists are walked by asking for the next numbered group until an
 * empty one comes back. A malformed date ends the whole reading with an exception, which LerXml
 * logs and turns into false.
 */
#include <fiscal/blocox/fisretenvblocox.h>
#include <platform/pdverror.h>

#include <QtCore/QDebug>
#include <QtCore/QRegularExpression>

// The words are tried before the number, so " TRUE " gives true, "0" and "0.0" give false and "2"
// gives true. Empty text is not a number and so gives true as well.
bool BlocoXTextoParaBooleano(const QString &texto)
{
    const QString t = texto.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double n = t.toDouble(&ok);
    return ok ? n != 0 : true;
}

// The root check also places the reader for ler, so it cannot be dropped or moved after it. When
// ler throws halfway, the fields already read keep their new values: after false the object may be
// partly filled.
bool TRetBlocoX::LerXml()
{
    try {
        if (grupo(1, raiz()).isEmpty())
            return false;
        ler();
        return true;
    } catch (const std::exception &e) {
        qWarning().noquote() << "Bloco X: retorno não lido:" << errorText(e);
        return false;
    }
}

// Reading a group leaves the levels above it in place. That is what lets a loop ask for the next
// sibling after its body has gone several levels deeper.
QString TRetBlocoX::grupo(int nivel, const QString &tag, int n)
{
    return Leitor.rExtrai(nivel, tag, QString(), n);
}

QString TRetBlocoX::texto(const QString &tag)
{
    return Leitor.rCampo(tcStr, tag).toString();
}

// Keeps only the digits before converting, so " 12 " gives 12. Text with no digit, or with a
// number too large for int, gives 0, which callers cannot tell from a real 0.
int TRetBlocoX::inteiro(const QString &tag)
{
    QString t = texto(tag);
    t.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    return t.isEmpty() ? 0 : t.toInt();
}

// An empty field gives a null date, not an error. Only the first ten characters count, so
// 2024-05-31T08:00:00 gives 31 May 2024; other text that is no date throws.
QDate TRetBlocoX::data(const QString &tag)
{
    const QString t = texto(tag).trimmed();
    if (t.isEmpty())
        return {};
    const QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        throw PdvError(QStringLiteral("Tag <%1> com conteúdo inválido. %2").arg(tag, t));
    return d;
}

// Nineteen characters reach the seconds and no further: 2024-05-31T10:20:30.123-03:00 becomes
// 10:20:30 with the fraction and the offset dropped, taken as local time.
QDateTime TRetBlocoX::dataHora(const QString &tag)
{
    const QString t = texto(tag).trimmed();
    if (t.isEmpty())
        return {};
    QDateTime d = QDateTime::fromString(t.left(19), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    // A value with a date but no readable time is accepted as midnight of that day; it is an error
    // only when the date does not read either.
    if (!d.isValid())
        d = QDateTime(QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    if (!d.isValid())
        throw PdvError(QStringLiteral("Tag <%1> com conteúdo inválido. %2").arg(tag, t));
    return d;
}

void TRetTransmitirBlocoX::ler()
{
    Recibo = texto(QStringLiteral("Recibo"));
    SituacaoProcCod = inteiro(QStringLiteral("SituacaoProcessamentoCodigo"));
    SituacaoProcStr = texto(QStringLiteral("SituacaoProcessamentoDescricao"));
    Mensagem = texto(QStringLiteral("Mensagem"));
}

void TRetConsultaArquivoBlocoX::ler()
{
    SituacaoOperCod = inteiro(QStringLiteral("SituacaoOperacaoCodigo"));
    SituacaoOperStr = texto(QStringLiteral("SituacaoOperacaoDescricao"));
    Recibo = texto(QStringLiteral("Recibo"));
    SituacaoProcCod = inteiro(QStringLiteral("SituacaoProcessamentoCodigo"));
    SituacaoProcStr = texto(QStringLiteral("SituacaoProcessamentoDescricao"));
}

void TRetConsHistBlocoX::ler()
{
    SituacaoOperCod = inteiro(QStringLiteral("SituacaoOperacaoCodigo"));
    SituacaoOperStr = texto(QStringLiteral("SituacaoOperacaoDescricao"));
    Recibo = texto(QStringLiteral("Recibo"));
    // Emptied before the early return, so a reply without events does not keep those of an earlier
    // reading.
    Eventos.clear();
    if (grupo(2, QStringLiteral("Eventos")).isEmpty())
        return;
    // The condition does two jobs: it places the reader on the i-th event for the reads below and
    // ends the loop at the first number that has none.
    for (int i = 1; !grupo(3, QStringLiteral("Evento"), i).isEmpty(); ++i) {
        TRetEventoBlocoX e;
        e.Codigo = inteiro(QStringLiteral("Codigo"));
        e.Motivo = texto(QStringLiteral("Motivo"));
        e.Descricao = texto(QStringLiteral("Descricao"));
        e.DataHora = dataHora(QStringLiteral("DataHora"));
        Eventos.append(e);
    }
}

void TRetListarBlocoX::ler()
{
    SituacaoOperCod = inteiro(QStringLiteral("SituacaoOperacaoCodigo"));
    SituacaoOperStr = texto(QStringLiteral("SituacaoOperacaoDescricao"));
    IE = texto(QStringLiteral("IE"));
    Arquivos.clear();
    if (grupo(2, QStringLiteral("Arquivos")).isEmpty())
        return;
    for (int i = 1; !grupo(3, QStringLiteral("Arquivo"), i).isEmpty(); ++i) {
        TRetArquivoBlocoX a;
        a.Recibo = texto(QStringLiteral("Recibo"));
        a.HashArquivo = texto(QStringLiteral("HashArquivo"));
        a.NumeroFabrECF = texto(QStringLiteral("NumeroFabricacaoEcf"));
        // One bad date here throws out of the loop and fails the whole list, with the files before
        // it already appended.
        a.DataRef = data(QStringLiteral("DataReferencia"));
        a.DataHoraRecepcao = dataHora(QStringLiteral("DataHoraRecepcao"));
        a.DataHoraProcess = dataHora(QStringLiteral("DataHoraProcessamento"));
        a.TipoRecepcaoCodigo = inteiro(QStringLiteral("TipoRecepcaoCodigo"));
        a.TipoRecepcaoDescricao = texto(QStringLiteral("TipoRecepcaoDescricao"));
        a.SituacaoProcCod = inteiro(QStringLiteral("SituacaoProcessamentoCodigo"));
        a.SituacaoProcStr = texto(QStringLiteral("SituacaoProcessamentoDescricao"));
        Arquivos.append(a);
    }
}

void TRetDownloadBlocoX::ler()
{
    SituacaoOperCod = inteiro(QStringLiteral("SituacaoOperacaoCodigo"));
    SituacaoOperStr = texto(QStringLiteral("SituacaoOperacaoDescricao"));
    Recibo = texto(QStringLiteral("Recibo"));
    Arquivo = texto(QStringLiteral("Arquivo"));
}

// With nivel 3 the path is Pendencias at 4, Pendencia at 5, Recibos at 6 and Recibo at 7, then
// Avisos at 4 again, sought in the same level 3 group.
void TRetConsPendContribuinteBlocoX::pendenciasEAvisos(int nivel, QList<TRetPendenciaBlocoX> &pendencias,
                                                       QList<TRetAvisoBlocoX> &avisos)
{
    // `nivel` is the level of the group that holds them, read last.
    if (!grupo(nivel + 1, QStringLiteral("Pendencias")).isEmpty())
        for (int i = 1; !grupo(nivel + 2, QStringLiteral("Pendencia"), i).isEmpty(); ++i) {
            TRetPendenciaBlocoX p;
            // Code, description and quantity are read before Recibos, since that call moves the
            // reader off this Pendencia.
            p.Codigo = inteiro(QStringLiteral("Codigo"));
            p.Descricao = texto(QStringLiteral("Descricao"));
            p.Quantidade = inteiro(QStringLiteral("Quantidade"));
            if (!grupo(nivel + 3, QStringLiteral("Recibos")).isEmpty())
                for (int r = 1; !grupo(nivel + 4, QStringLiteral("Recibo"), r).isEmpty(); ++r)
                    p.Recibos.append({texto(QStringLiteral("Recibo"))});
            pendencias.append(p);
        }
    if (!grupo(nivel + 1, QStringLiteral("Avisos")).isEmpty())
        for (int i = 1; !grupo(nivel + 2, QStringLiteral("Aviso"), i).isEmpty(); ++i)
            avisos.append({inteiro(QStringLiteral("Codigo")), texto(QStringLiteral("Descricao"))});
}

void TRetConsPendContribuinteBlocoX::ler()
{
    IE = texto(QStringLiteral("IE"));
    SituacaoOperCod = inteiro(QStringLiteral("SituacaoOperacaoCodigo"));
    SituacaoOperStr = texto(QStringLiteral("SituacaoOperacaoDescricao"));
    DataObrigacao = data(QStringLiteral("DataInicioObrigacao"));
    TransmiteEstoque = BlocoXTextoParaBooleano(texto(QStringLiteral("TransmiteEstoque")));
    ReducaoZ.ECFs.clear();
    if (!grupo(2, QStringLiteral("ReducoesZ")).isEmpty())
        for (int i = 1; !grupo(3, QStringLiteral("Ecf"), i).isEmpty(); ++i) {
            TRetECFBlocoX e;
            e.NumeroFabricacao = texto(QStringLiteral("NumeroFabricacaoEcf"));
            e.SituacaoPafECFCod = inteiro(QStringLiteral("SituacaoPafEcfCodigo"));
            e.SituacaoPafECFStr = texto(QStringLiteral("SituacaoPafEcfDescricao"));
            e.QtdPendencias = inteiro(QStringLiteral("QuantidadePendencias"));
            e.QtdAvisos = inteiro(QStringLiteral("QuantidadeAvisos"));
            // Comes after the Ecf's own fields because it leaves the reader in a deeper group. The
            // two totals above are the service's figures and are not compared with the lists
            // filled here.
            pendenciasEAvisos(3, e.Pendencias, e.Avisos);
            ReducaoZ.ECFs.append(e);
        }
    Estoques.clear();
    if (!grupo(2, QStringLiteral("Estoques")).isEmpty()) {
        // These totals belong to the Estoques group itself, so they are read before the loop
        // enters the first Estoque.
        Estoques.QtdPendencias = inteiro(QStringLiteral("QuantidadePendencias"));
        Estoques.QtdAvisos = inteiro(QStringLiteral("QuantidadeAvisos"));
        for (int i = 1; !grupo(3, QStringLiteral("Estoque"), i).isEmpty(); ++i) {
            TRetConsPendContrEstoqueBlocoX e;
            e.DataReferencia = data(QStringLiteral("DataReferencia"));
            pendenciasEAvisos(3, e.Pendencias, e.Avisos);
            Estoques.append(e);
        }
    }
}

void TRetConsPendDesenvolvedorPafEcfBlocoX::ler()
{
    SituacaoOperCod = inteiro(QStringLiteral("SituacaoOperacaoCodigo"));
    SituacaoOperStr = texto(QStringLiteral("SituacaoOperacaoDescricao"));
    Estabelecimentos.clear();
    if (grupo(2, QStringLiteral("Estabelecimentos")).isEmpty())
        return;
    for (int i = 1; !grupo(3, QStringLiteral("Estabelecimento"), i).isEmpty(); ++i) {
        TRetEstabelecimentoBlocoX e;
        e.IE = texto(QStringLiteral("IE"));
        e.NomeEmpresarial = texto(QStringLiteral("NomeEmpresarial"));
        e.DataObrigacao = data(QStringLiteral("DataInicioObrigacao"));
        // Shares the boolean rule of the contributor's reply: just false in any case or a zero
        // number turns it off.
        e.TransmiteEstoque = BlocoXTextoParaBooleano(texto(QStringLiteral("TransmiteEstoque")));
        e.QtdPendencias = inteiro(QStringLiteral("QuantidadePendencias"));
        e.QtdAvisos = inteiro(QStringLiteral("QuantidadeAvisos"));
        Estabelecimentos.append(e);
    }
}
