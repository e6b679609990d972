// The message builder: a template's texts with their placeholders filled, joined and sent.
#include <cloud/zeltoapiwhatsapp.h>

#include <platform/pdverror.h>

#include <exception>

namespace {

const QString kFormatoData = QStringLiteral("dd/MM/yyyy");
const QString kFormatoMesAno = QStringLiteral("MM/yyyy");
const QString kQuebra = QStringLiteral("\r\n");

} // namespace

TFrmLibWhatsAppDicionario::TFrmLibWhatsAppDicionario(const QDate &hoje)
{
    FLista = {{QStringLiteral("{$DATA$}"), hoje.toString(kFormatoData)},
              {QStringLiteral("{$MESANO$}"), hoje.toString(kFormatoMesAno)},
              {QStringLiteral("{$DATAVENCIMENTOARQUIVO$}"), {}},
              {QStringLiteral("{$MESANOVENCIMENTOARQUIVO$}"), {}},
              {QStringLiteral("{$DATAEMISSAOARQUIVO$}"), {}},
              {QStringLiteral("{$MESANOEMISSAOARQUIVO$}"), {}}};
}

void TFrmLibWhatsAppDicionario::CarregaInformacoesArquivos()
{
    const QDate emissao = QDate::fromString(T_DocumentoEmissao, kFormatoData);
    if (!emissao.isValid())
        throw PdvError(QStringLiteral("'%1' is not a valid date").arg(T_DocumentoEmissao));
    QString mesAnoVencimento;
    if (!T_DocumentoVencimento.isEmpty()) {
        const QDate vencimento = QDate::fromString(T_DocumentoVencimento, kFormatoData);
        if (!vencimento.isValid())
            throw PdvError(QStringLiteral("'%1' is not a valid date").arg(T_DocumentoVencimento));
        mesAnoVencimento = vencimento.toString(kFormatoMesAno);
    }
    FLista[2].FTexto = T_DocumentoVencimento;
    FLista[3].FTexto = mesAnoVencimento;
    FLista[4].FTexto = T_DocumentoEmissao;
    FLista[5].FTexto = emissao.toString(kFormatoMesAno);
}

QString TFrmLibWhatsAppDicionario::GetTexto(const QString &entrada)
{
    CarregaInformacoesArquivos();
    QString texto = entrada;
    for (const TItens &item : FLista) {
        // One occurrence at a time, so a value holding its own placeholder cannot loop forever.
        qsizetype de = 0;
        for (qsizetype i = texto.indexOf(item.FParametro, de); i >= 0; i = texto.indexOf(item.FParametro, de)) {
            texto.replace(i, item.FParametro.size(), item.FTexto);
            de = i + item.FTexto.size();
        }
    }
    const qsizetype inicio = texto.indexOf(QLatin1String("{$"));
    const qsizetype fim = texto.indexOf(QLatin1String("$}"));
    if (inicio >= 0 && fim >= 0 && fim >= inicio)
        texto.remove(inicio, fim + 2 - inicio);
    return texto;
}

QString TZeltoApiWhatsApp::MontaMensagem(TVOWhatsAppMontaMensagem &p) const
{
    QString resultado;
    try {
        TFrmLibWhatsAppDicionario dicionario;
        dicionario.T_DocumentoEmissao = p.FArquivoEmissao;
        dicionario.T_DocumentoVencimento = p.FArquivoVencimento;

        QString apresentacao, identificacao, principal, titulo, anexo;
        bool unica = false;
        if (p.FVisualizacao) {
            apresentacao = dicionario.GetTexto(p.FMensagemApresentacao);
            identificacao = dicionario.GetTexto(p.FMensagemIdentificacao);
            principal = dicionario.GetTexto(p.FMensagemExtra);
            titulo = dicionario.GetTexto(p.FMensagemTitulo);
            anexo = dicionario.GetTexto(p.FMensagemAnexo);
            unica = p.FMensagemUnica;
        } else {
            const TMensagemConfiguracaoConsultaDTO modelos = BuscaMensagemPadrao(p.FContrato);
            for (const TMensagemConfiguracaoItemDTO &m : modelos.Items) {
                if (m.instancia != p.FNomeInstancia || m.tipoCampanha != p.FTipoCampanha
                    || m.tipoDocumento != p.FTipoDocumento)
                    continue;
                apresentacao = dicionario.GetTexto(m.mensagemApresentacao);
                identificacao = dicionario.GetTexto(m.mensagemIdentificacao);
                principal = dicionario.GetTexto(m.mensagem);
                titulo = dicionario.GetTexto(m.titulo);
                anexo = dicionario.GetTexto(m.mensagemAnexo);
                unica = m.mensagemUnica;
                break;
            }
        }

        const bool comArquivo = !p.FArquivo.isEmpty();
        QString t;
        if (!apresentacao.isEmpty())
            t = apresentacao;
        if (!titulo.isEmpty())
            t += kQuebra + QString(7, QLatin1Char(' ')) + titulo + kQuebra;
        if (!principal.isEmpty())
            t += kQuebra + principal + kQuebra + kQuebra;
        if (!anexo.isEmpty() && (comArquivo || (p.FVisualizacao && !p.FEnviar)))
            t += kQuebra + anexo + kQuebra + kQuebra;
        if (!identificacao.isEmpty())
            t += kQuebra + identificacao;

        auto texto = [&p](const QString &mensagem) {
            TVOWhatsAppMensagem m;
            m.FContrato = p.FContrato;
            m.FOrigem = p.FOrigem;
            m.FNomeInstancia = p.FNomeInstancia;
            m.FContatos = p.FContatos;
            m.FMensagem = mensagem;
            return m;
        };
        auto midia = [&p](const QString &legenda) {
            TVOWhatsAppMidia m;
            m.FContrato = p.FContrato;
            m.FOrigem = p.FOrigem;
            m.FNomeInstancia = p.FNomeInstancia;
            m.FContatos = p.FContatos;
            m.FTipoMedia = p.FTipoMedia;
            m.FArquivo = p.FArquivo;
            m.FMensagem = legenda;
            return m;
        };

        if (unica) {
            resultado = t;
            if (p.FEnviar) {
                const bool enviado = comArquivo ? EnviarMensagemMidia(midia(t), p) : EnviarMensagem(texto(t), p);
                if (!enviado)
                    return {};
            }
            return resultado;
        }

        // Several messages, in order; the first one that fails ends the build with nothing.
        if (p.FEnviar) {
            if (!apresentacao.isEmpty()
                && !EnviarMensagem(texto(apresentacao + kQuebra + QString(10, QLatin1Char(' ')) + titulo), p))
                return {};
            if (!principal.isEmpty() && !EnviarMensagem(texto(principal), p))
                return {};
            if (comArquivo && !EnviarMensagemMidia(midia(anexo), p))
                return {};
            if (!identificacao.isEmpty() && !EnviarMensagem(texto(identificacao), p))
                return {};
        }
        resultado = t;
    } catch (const std::exception &) {
        // The build ends with what it reached; nothing further is sent.
    }
    return resultado;
}
