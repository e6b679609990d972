/*
 * Refuses card receipts already used, starts the TEF API client from the stored contract, and
 * answers the client's events up to printing and filing the receipts. ConfiguraTEFAPI has to run
 * before InicializaTEFAPI, because it stops the client and gives it its settings. A finished
 * operation is confirmed or undone in QuandoFinalizarOperacao, while QuandoFinalizarTransacao
 * brings the stored payment into line and hands the answer to the receipts class. The parts share
 * state through the data module: mTipoItemTefApi decides which dialogs may appear,
 * mCanceladoPeloOperador carries the operator's cancel, and mViaCliente selects the list a receipt
 * goes to.
 */
#include <payment/tefapi_rules.h>

#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/messages.h>
#include <core/sistema.h>
#include <core/sqlcomando.h>
#include <fiscal/ecf/dm_cancelacupom.h>
#include <platform/pdverror.h>

#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSaveFile>

namespace {

const QString kNsuDuplicado = QStringLiteral("Lançamento de administradora, bandeira e NSU já efetuado. Favor verificar!");
const QString kNsuAutorizacaoDuplicado =
    QStringLiteral("Lançamento de administradora, bandeira, NSU e autorização já efetuado. Favor verificar!");

// Contract flags count as set for a capital "S" with or without padding; null, blank, "N" and a
// lower-case "s" all read as false.
bool letraS(const QVariant &v) { return v.toString().trimmed() == QLatin1String("S"); }

// Translates the zero-based position chosen in the pending transaction menu, not the number in its
// label: "3 - Estorno, Falta de Energia" is position 2 and gives tefstsErroEnergia. Whatever is
// not 0 to 3 becomes the dispenser error, so a closed menu (negative) has to be filtered out
// before the call.
TPdvTEFStatusTransacao statusDaOpcao(int opcao)
{
    switch (opcao) {
    case 0: return TPdvTEFStatusTransacao::tefstsSucessoManual;
    case 1: return TPdvTEFStatusTransacao::tefstsErroDiverso;
    case 2: return TPdvTEFStatusTransacao::tefstsErroEnergia;
    case 3: return TPdvTEFStatusTransacao::tefstsErroImpressao;
    default: return TPdvTEFStatusTransacao::tefstsErroDispesador;
    }
}

// Automatic and manual success differ in who confirmed, not in the outcome, so both count as paid;
// the other statuses mean the card was undone.
bool statusSucessoTef(TPdvTEFStatusTransacao s)
{
    return s == TPdvTEFStatusTransacao::tefstsSucessoAutomatico || s == TPdvTEFStatusTransacao::tefstsSucessoManual;
}

} // namespace

// Looks for the NSU first in the sale instalments and then, if it is not there, in the till's card
// receipts. A given authorisation narrows the first search: NSU 123 stored with authorisation A
// does not match 123 with B, but does match 123 with a blank authorisation.
Result<> TValidacao::ValidaCartaoNSU(FbDatabase &conexao, const QString &autorizacao, const QString &nsu,
                                     int bandeira, int administradora)
{
    const QString n = nsu.trimmed();
    if (n.isEmpty())
        return {};
    const QString aut = autorizacao.trimmed();
    // A null MOV_MOT is read as 0, so such a sale still counts as a use of the card; without the
    // coalesce the comparison with 7 would be null and the row would be dropped.
    QString parcelas = QStringLiteral("select first 1 1 from MOVIMENTOPARCELAS P join MOVIMENTO M on M.MOV_COD = P.MOP_MOV "
                                      "where coalesce(M.MOV_MOT, 0) <> 7 and P.MOP_ADC = ? and P.MOP_BAN = ? "
                                      "and trim(P.MOP_NSU) = ?");
    // The values follow the order of the question marks, administrator before brand, which is the
    // reverse of the parameter list; the authorisation has to be appended last, together with its
    // condition.
    QVariantList p{administradora, bandeira, n};
    if (!aut.isEmpty()) {
        parcelas += QStringLiteral(" and trim(P.MOP_AUT) = ?");
        p << aut;
    }
    // The second query takes no authorisation, so an NSU found among the till's receipts refuses
    // the line whatever authorisation was typed.
    const bool duplicado =
        Sql::existe(conexao, parcelas, p)
        || Sql::existe(
            conexao,
            QStringLiteral("select first 1 1 from MOVIMENTOCAIXARECEBERCARTAO where MCRC_ADC = ? and MCRC_BAN = ? "
                           "and trim(MCRC_NSU) = ?"),
            {administradora, bandeira, n});
    if (duplicado)
        return Failure(aut.isEmpty() ? kNsuDuplicado : kNsuAutorizacaoDuplicado);
    return {};
}

// Kinds 3 and 4 both show the code in the application; 1 and any unlisted value leave the choice
// to the client.
TPdvTEFExibicaoQRCode TContratoTefApi::ExibicaoQRCode(int ctcQrc)
{
    switch (ctcQrc) {
    case 0: return TPdvTEFExibicaoQRCode::qrapiNaoSuportado;
    case 2: return TPdvTEFExibicaoQRCode::qrapiExibirPinPad;
    case 3:
    case 4: return TPdvTEFExibicaoQRCode::qrapiExibirAplicacao;
    default: return TPdvTEFExibicaoQRCode::qrapiAuto;
    }
}

// Takes the contract with the lowest CTC_COD. The struct's defaults survive only when there is no
// row: once one is found, a null number becomes 0, so a null CTC_QRC means "not supported"
// although the default of 1 means automatic. Callers that need a real contract must test `existe`.
TContratoTefApi TContratoTefApi::Le(FbDatabase &conexao)
{
    TContratoTefApi c;
    FbStatement st(conexao.readTransaction(),
                   QStringLiteral("select first 1 CTC_TPE, CTC_PNI, CTC_TAA, CTC_IVR, CTC_CTA, CTC_CSD, CTC_CSS, "
                                  "CTC_UPT, CTC_QRC, CTC_ICN, CTC_IVC from CONTRATOCARTAO where CTC_STS = 4 "
                                  "order by CTC_COD"));
    st.execute();
    if (!st.next())
        return c;
    c.existe = true;
    // The positions follow the column list of the select, so a column added in the middle shifts
    // the ones after it.
    c.tratamentoPendente = st.value(0).toInt();
    c.tratamentoInicializacao = st.value(1).toInt();
    c.autoAtendimento = letraS(st.value(2));
    c.viaClienteReduzida = letraS(st.value(3));
    c.confirmaAutomatico = letraS(st.value(4));
    c.suportaDesconto = letraS(st.value(5));
    c.suportaSaque = letraS(st.value(6));
    c.utilizaPix = st.value(7).toString().trimmed();
    c.qrCode = st.value(8).toInt();
    c.imprimeComprovante = st.value(9).toString().trimmed();
    c.viaCliente = st.value(10).toInt();
    return c;
}

bool TTefApiInicio::ConfiguraTEFAPI()
{
    TefApiComponent *componente = m_dm.TEFAPI();
    TPdvTEFAPI *cliente = componente ? componente->Cliente() : nullptr;
    if (!cliente)
        return false;
    // Stopping comes before the lookups, so that a missing contract or branch cannot leave the
    // client running with its former settings.
    if (cliente->Inicializado())
        cliente->DesInicializar();
    const TContratoTefApi contrato = TContratoTefApi::Le(m_dm.Conexao());
    if (!contrato.existe)
        return false;
    // The branch is the one whose code is held in the PRS_COD property; its name and registration
    // number identify the establishment to the client.
    FbStatement st(m_dm.Conexao().readTransaction(),
                   QStringLiteral("select F.FIL_RAZ, F.FIL_INF from FILIAL F join PROPRIEDADE P on F.FIL_COD = P.PRP_INT "
                                  "where P.PRP_COD = 'PRS_COD'"));
    st.execute();
    if (!st.next())
        return false;

    // Starts from the client's present configuration, so settings not assigned below keep their
    // values. Nothing takes effect until SetConfiguracao at the end.
    TPdvTEFAPIConfiguracao c = cliente->Configuracao();
    c.modelo = QStringLiteral("tefApiPayGoWeb");
    const QString pastaLog = m_dm.Sistema().GetPathDataSistema() + QStringLiteral("ViduRID/Log/TefApi/");
    QDir().mkpath(pastaLog);
    c.arquivoLog = pastaLog + QStringLiteral("logTEFAPI.log");
    // The bounds keep the cast inside 0 to 2: a stored 5 becomes 2 and a stored -1 becomes 0.
    c.tratamentoTransacaoPendente = static_cast<TPdvTEFTratamentoPendente>(qBound(0, contrato.tratamentoPendente, 2));
    // The client leaves its pending approvals alone when it starts: the till's start settles each
    // against its sale (confirmed for a stored one, undone otherwise, the cashier told the
    // amount). Asked blind at the client's start, the cashier could confirm a card of a sale the
    // start then cancels, or undo one of a stored sale.
    c.tratamentoTransacaoInicializacao = TPdvTEFOperacaoInicializacao::tefopiNenhum;
    c.automacao.autoAtendimento = contrato.autoAtendimento;
    c.automacao.imprimeViaClienteReduzida = contrato.viaClienteReduzida;
    // The client never confirms by itself: a payment's card is confirmed by the program once
    // the sale is stored, so a sale given up never keeps the customer's money. CTC_CTA only
    // spares the operator the question.
    c.confirmarTransacaoAutomaticamente = false;
    c.automacao.suportaDesconto = contrato.suportaDesconto;
    c.automacao.suportaSaque = contrato.suportaSaque;
    // The Pix setting goes to the data module, not into the client's configuration.
    m_dm.mUtilizaPixTefApi = contrato.utilizaPix;
    c.exibicaoQRCode = TContratoTefApi::ExibicaoQRCode(contrato.qrCode);
    c.automacao.nomeSoftwareHouse = installationCredential(InstallationCredential::TefApiSoftwareHouse);
    c.automacao.cnpjSoftwareHouse = installationCredential(InstallationCredential::TefApiSoftwareHouseCnpj);
    c.automacao.nomeAplicacao = installationCredential(InstallationCredential::TefApiAplicacao);
    c.automacao.versaoAplicacao = TFrmDM::Factories().versaoPrograma;
    c.estabelecimento.razaoSocial = st.value(0).toString().trimmed();
    c.estabelecimento.cnpj = st.value(1).toString().trimmed();
    cliente->SetConfiguracao(c);
    return true;
}

// Unlike ConfiguraTEFAPI, lets no exception of the client through: it is logged, shown to the
// operator and turned into false. The result is asked of the client after Inicializar, so a start
// that ends quietly without success is also reported as false.
bool TTefApiInicio::InicializaTEFAPI()
{
    TefApiComponent *componente = m_dm.TEFAPI();
    TPdvTEFAPI *cliente = componente ? componente->Cliente() : nullptr;
    if (!cliente)
        return false;
    try {
        // A client already running is stopped and started afresh rather than reused.
        if (cliente->Inicializado())
            cliente->DesInicializar();
        cliente->Inicializar();
        return cliente->Inicializado();
    } catch (...) {
        qWarning().noquote() << "TEF API não inicializado:" << errorText();
        Messages::information(QStringLiteral("Erro ao inicilizar TEF API\n") + errorText());
        return false;
    }
}

// Below 2 the customer copy is collected, which covers both "print" (0) and "ask" (1); the
// question itself comes later, in ImprimirTodosComprovantes. The contract is read again on each
// call.
bool TComprovantesTefApi::DeveImprimirViaCliente() const
{
    return TContratoTefApi::Le(m_dm.Conexao()).viaCliente < 2;
}

// Sorts a copy by what came before it: texts go to the establishment list until one of them holds
// both "EC" and "REF", and after that to the customer list.
void TComprovantesTefApi::ImprimirRelatorio(const QString &texto)
{
    const QString linha = texto + QLatin1Char('\r') + QStringLiteral("---------------------  ");
    if (m_dm.mViaCliente) {
        m_dm.ImagemComprovanteCliente << linha;
        return;
    }
    m_dm.ImagemComprovante << linha;
    // Tested after the text is stored, so the copy carrying the marks stays with the establishment
    // and the switch applies from the next call. The match is case-sensitive; if no text has both
    // marks, everything stays in the first list.
    if (texto.contains(QLatin1String("EC")) && texto.contains(QLatin1String("REF")))
        m_dm.mViaCliente = true;
}

// The second copy has to go first, because ImprimirRelatorio takes the earlier text for the
// establishment's. An empty image is skipped and adds no separator line.
void TComprovantesTefApi::ImprimirComprovantes(const TPdvTEFResp &resposta)
{
    if (!resposta.imagemComprovante2aVia.isEmpty())
        ImprimirRelatorio(resposta.imagemComprovante2aVia.join(QLatin1Char('\n')));
    if (!resposta.imagemComprovante1aVia.isEmpty() && DeveImprimirViaCliente())
        ImprimirRelatorio(resposta.imagemComprovante1aVia.join(QLatin1Char('\n')));
}

// The slashes of the date become hyphens, since they would otherwise act as folder separators. On
// 5 March 2024 an NSU of "00-1234" gives "05-03-2024_001234.txt": leading zeros stay, other
// characters go. The same day and NSU give the same name, so a later receipt replaces the earlier
// file.
QString TComprovantesTefApi::ArquivoComprovante(const TSistema &sistema, const TPdvTEFResp &resposta)
{
    QString nsu;
    for (const QChar c : resposta.nsu)
        if (c.isDigit())
            nsu += c;
    const QString data = resposta.dataHoraTransacaoLocal.date().toString(QStringLiteral("dd/MM/yyyy")).left(11).replace(
        QLatin1Char('/'), QLatin1Char('-'));
    return sistema.GetPathUserSistema() + QStringLiteral("TefApi/") + data + QLatin1Char('_') + nsu
           + QStringLiteral(".txt");
}

// Works in three steps: collect the copies, print them if the contract says so, then write the
// file. `resposta` serves only to name the file; the contents come from the lists filled from the
// client's answers.
void TComprovantesTefApi::ImprimirTodosComprovantes(const TPdvTEFResp *resposta)
{
    if (!resposta)
        return;
    // Collection has to begin on the establishment side; left true from an earlier receipt, the
    // flag would send the first copy to the customer list.
    m_dm.mViaCliente = false;
    TefApiComponent *componente = m_dm.TEFAPI();
    TPdvTEFAPI *cliente = componente ? componente->Cliente() : nullptr;
    if (cliente)
        for (const TPdvTEFResp &r : cliente->RespostasTEF())
            ImprimirComprovantes(r);
    const TContratoTefApi contrato = TContratoTefApi::Le(m_dm.Conexao());
    // Any value other than "N" skips the printer, and with it the customer question, but the file
    // is still written.
    if (contrato.imprimeComprovante == QLatin1String("N")) {
        m_impressora.ImprimeComprovanteTefApi(m_dm.ImagemComprovante);
        // With no customer copy collected the operator is not asked about one.
        if (!m_dm.ImagemComprovanteCliente.join(QString()).trimmed().isEmpty()) {
            if (contrato.viaCliente == 0
                || (contrato.viaCliente == 1 && Messages::confirm(QStringLiteral("Deseja imprimir a via do cliente?"))))
                m_impressora.ImprimeComprovanteTefApi(m_dm.ImagemComprovanteCliente);
        }
    }
    const QString arquivo = ArquivoComprovante(m_dm.Sistema(), *resposta);
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write
    // leaves an earlier receipt of that name intact. Printing is already done by then, so an
    // exception from here concerns the file alone.
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly))
        throw PdvError(QStringLiteral("Não foi possível gravar o comprovante TEF: ") + arquivo);
    for (const QString &l : m_dm.ImagemComprovante)
        f.write((l + QStringLiteral("\r\n")).toUtf8());
    if (!f.commit())
        throw PdvError(QStringLiteral("Não foi possível gravar o comprovante TEF: ") + arquivo);
}

// The mask outranks the declared entry type: a numeric field with "R$" in its mask is currency.
// The currency patterns also contain "@,@@", so they must be tested before the decimal one. A
// numeric mask of "@@@,@@" gives decimal, and "@@@@" plain numeric.
TTefApiEventosDM::TTipoCampo TTefApiEventosDM::TipoCampo(const TPdvTEFDefinicaoCampo &d)
{
    const QString m = d.mascaraDeCaptura;
    if (m.contains(QLatin1String("R$")) || m.contains(QLatin1String("@.@@@,@@"))
        || m.contains(QLatin1String("@@@@@@,@@")))
        return TTipoCampo::tcoCurrency;
    switch (d.tipoDeEntrada) {
    case TPdvTEFTipoEntrada::numerico:
        return m.contains(QLatin1String("@,@@")) ? TTipoCampo::tcoDecimal : TTipoCampo::tcoNumeric;
    case TPdvTEFTipoEntrada::alfabetico: return TTipoCampo::tcoAlfa;
    case TPdvTEFTipoEntrada::alfanumerico: return TTipoCampo::tcoAlfaNum;
    default: return TTipoCampo::tcoString;
    }
}

// Null when the station has no TEF component, so callers test it before use.
TPdvTEFAPI *TTefApiEventosDM::cliente() const
{
    TefApiComponent *componente = m_dm.TEFAPI();
    return componente ? componente->Cliente() : nullptr;
}

void TTefApiEventosDM::QuandoDetectarTransacaoPendente(const TPdvTEFResp &)
{
    // The order of these labels must match the cases of statusDaOpcao, since the position alone is
    // passed on.
    const int opcao = m_visao.Menu(QStringLiteral("Transação Pendente"),
                                   {QStringLiteral("1 - Confirmação Manual"), QStringLiteral("2 - Estorno Manual"),
                                    QStringLiteral("3 - Estorno, Falta de Energia"),
                                    QStringLiteral("4 - Estorno, Erro na Impressão"),
                                    QStringLiteral("5 - Estorno, Erro no Dispensador")},
                                   0, true, false);
    TPdvTEFAPI *c = cliente();
    // Closed without OK: the client asks again at its next start.
    if (opcao < 0 || !c)
        return;
    c->ResolverTransacaoPendente(statusDaOpcao(opcao));
}

// The cancel request is used up here; left set, it would also cancel the next operation. Without a
// request `cancelar` keeps the value the client gave it.
void TTefApiEventosDM::QuandoEsperarOperacao(bool &cancelar)
{
    if (m_dm.mCanceladoPeloOperador) {
        m_dm.mCanceladoPeloOperador = false;
        cancelar = true;
    }
    // Runs after the flag is tested, so a cancel made while these events are handled is seen at
    // the client's next call.
    m_visao.ProcessaEventos();
}

// The dialog is kept for the administrative functions and for messages meant for the operator. The
// screen labels get the text in every mode, empty text included.
void TTefApiEventosDM::QuandoExibirMensagem(const QString &mensagem, TPdvTEFTela tela, int milissegundos)
{
    if (m_dm.mTipoItemTefApi == 2 && !mensagem.isEmpty()
        && (tela == TPdvTEFTela::telaTodas || tela == TPdvTEFTela::telaOperador))
        m_visao.Mensagem(mensagem, milissegundos);
    m_visao.MensagemTef(mensagem);
    m_visao.ProcessaEventos();
}

void TTefApiEventosDM::QuandoFinalizarOperacao(const TPdvTEFResp &resposta)
{
    if (!resposta.sucesso || !resposta.confirmar)
        return;
    // A card of a sale being paid waits for the sale to be stored: the payment confirms it then.
    if (resposta.header == QLatin1String("CRT") && m_dm.mTipoItemTefApi == 1)
        return;
    TPdvTEFAPI *c = cliente();
    if (!c)
        return;
    // With the contract's automatic confirmation the question is never shown, because the `||`
    // stops at it. The status then tells the cases apart: automatic, confirmed by the operator, or
    // refused as tefstsErroDiverso.
    const bool semPergunta = TContratoTefApi::Le(m_dm.Conexao()).confirmaAutomatico;
    const bool confirma =
        semPergunta || Messages::confirm(QStringLiteral("TEF, Transação Autorizada\r\n\r\nDeseja Confirmar ?"));
    // Finalised once, with the operator's answer.
    c->FinalizarTransacao(confirma ? (semPergunta ? TPdvTEFStatusTransacao::tefstsSucessoAutomatico
                                                  : TPdvTEFStatusTransacao::tefstsSucessoManual)
                                   : TPdvTEFStatusTransacao::tefstsErroDiverso,
                          resposta.rede, resposta.nsu, resposta.finalizacao);
}

// The header decides which stored payment is touched, and the CouponCancellation result decides
// whether there is something to print. An answer with another header changes nothing.
void TTefApiEventosDM::QuandoFinalizarTransacao(const TPdvTEFResp &resposta, TPdvTEFStatusTransacao status)
{
    const bool ok = statusSucessoTef(status);
    FbDatabase &db = m_dm.Conexao();
    bool imprime = false;
    // A card sale is confirmed or cancelled by its own NSU. A cancellation (CNC) looks for the NSU
    // of the transaction it cancelled, and does so only on success, so a failed one leaves the
    // payment as it was. An administrative operation (ADM) is treated as a cancellation only when
    // it brings both a cancelled NSU and a first copy.
    if (resposta.header == QLatin1String("CRT"))
        imprime = ok ? CouponCancellation::ConfirmaPagamentoTefAPi(db, resposta.rede, resposta.nsu, resposta.valorTotal)
                     : CouponCancellation::CancelarPagamentoTefAPi(db, resposta.rede, resposta.nsu, resposta.valorTotal);
    else if (resposta.header == QLatin1String("CNC"))
        imprime = ok && CouponCancellation::CancelarPagamentoTefAPi(db, resposta.rede, resposta.nsuTransacaoCancelada,
                                                                     resposta.valorTotal);
    else if (resposta.header == QLatin1String("ADM"))
        imprime = ok && !resposta.nsuTransacaoCancelada.isEmpty() && !resposta.imagemComprovante1aVia.isEmpty()
                  && CouponCancellation::CancelarPagamentoTefAPi(db, resposta.rede, resposta.nsuTransacaoCancelada,
                                                                 resposta.valorTotal);
    // An undone card or one resolved as a print failure prints nothing.
    if (imprime && ok)
        m_comprovantes.ImprimirTodosComprovantes(&resposta);
}

void TTefApiEventosDM::QuandoPerguntarCampo(const TPdvTEFDefinicaoCampo &definicao, QString &resposta,
                                            bool &cancelado, bool &validado)
{
    resposta = definicao.valorInicial;
    validado = false;
    // With no dialogs allowed, the field is answered with its initial value and `cancelado` is
    // left as received.
    if (m_dm.mTipoItemTefApi == -1)
        return;
    TCampo c;
    c.titulo = definicao.titulo;
    c.tamanhoMinimo = definicao.tamanhoMinimo;
    c.tamanhoMaximo = definicao.tamanhoMaximo;
    c.valorInicial = definicao.valorInicial;
    c.ocultar = definicao.ocultar;
    // The view gets "*" where the client writes "@". TipoCampo below is given the untouched
    // definition, because its patterns look for "@".
    c.mascara = QString(definicao.mascaraDeCaptura).replace(QLatin1Char('@'), QLatin1Char('*'));
    c.somenteLeitura = definicao.tipoDeEntrada == TPdvTEFTipoEntrada::somenteLeitura;
    c.tipo = TipoCampo(definicao);
    QString r = definicao.valorInicial;
    // Closing without OK marks the field as cancelled; whatever text the view left in `r` is still
    // handed back.
    cancelado = !m_visao.Campo(c, r);
    resposta = r;
    m_visao.ProcessaEventos();
}

void TTefApiEventosDM::QuandoPerguntarMenu(const QString &titulo, const QStringList &opcoes, int &item)
{
    // Outside the administrative functions the mode itself is the answer: -1 is what the view
    // returns for a closed menu, and 1 is the second option when counting from zero.
    if (m_dm.mTipoItemTefApi != 2) {
        item = m_dm.mTipoItemTefApi;
        return;
    }
    // Shortcuts are judged by the first option alone, so a list that starts with "1 - " is taken
    // to be numbered throughout.
    const bool atalhos = !opcoes.isEmpty() && opcoes.first().startsWith(QLatin1String("1 - "));
    item = m_visao.Menu(titulo, opcoes, item, atalhos, false);
}
