/*
 * Builds the month-end stock document as XML, stores it in ESTOQUEPAF, sends it to the tax
 * authority's web service and follows the receipt that comes back. VerificaEstoque drives the
 * whole path: product checks, configuration, generation of months without a row, transmission,
 * status follow-up, receipts list and warning. The row in ESTOQUEPAF carries the state between
 * runs: a null ETQ_REC is a document still to be sent, and a receipt with ETQ_STS other than 1 is
 * one still to be followed. ConsultaPendencias counts the followed ones, while ReprocessaArquivo
 * and ConsultarProcArquivoMensal act on a single receipt given by the caller. Each operation that
 * talks to the service makes its own component and runs prepara on it before using it.
 */
#include <fiscal/blocox.h>

#include <fiscal/pdvblocox.h>
#include <fiscal/pdvblocox_webservices.h>

#include <core/clientdataset.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/log.h>
#include <core/messages.h>
#include <core/transactionguard.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSaveFile>

namespace {

// A database null becomes an empty text, so callers can trim and compare without a test of their
// own; a null flag, for example, simply fails the comparison with "S".
QString blxTexto(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

// December documents are the ones the start-up check sends and follows.
const char *const DeDezembro = "substring(ETQ_MES from 5 for 2) = '12'";

} // namespace

TBlocoX::TBlocoX(FbDatabase &conexao, const TClientDataSet &propriedade, const TInformacaoFilial &filial,
                 const TArquivoAuxiliar &auxiliar, const QString &pastaDados, BlocoXServicos servicos)
    : m_conexao(conexao),
      m_propriedade(propriedade),
      m_filial(filial),
      m_auxiliar(auxiliar),
      m_pastaDados(pastaDados),
      m_servicos(std::move(servicos))
{
    // A caller that gives no clock gets the local system time, so agora is called below without a
    // test. The callbacks for the screens and the cloud stay optional and are tested before each
    // call.
    if (!m_servicos.agora)
        m_servicos.agora = [] { return QDateTime::currentDateTime(); };
}

void TBlocoX::log(const QString &texto)
{
    TLog l(QStringLiteral("BlocoX"), false, true);
    l.GeraLog(texto);
}

// Only the path is built here; VerificaEstoque creates the folder before anything is written to
// it.
QString TBlocoX::PastaEstoque() const
{
    return QDir(m_pastaDados).filePath(QStringLiteral("Arquivos - Estoque Mensal"));
}

// The dash in the folder name is an en dash (U+2013), not a hyphen. Typing a plain hyphen would
// point to a different folder and leave the existing receipts list behind.
QString TBlocoX::PastaRecibos() const
{
    return QDir(m_pastaDados).filePath(QStringLiteral("Recibos \u2013 Bloco X"));
}

// Takes the month as yyyyMM, the form of ETQ_MES, and turns it round for the name: "202312" gives
// "Estoque Mensal 122023.xml". Generation and transmission both use it, so they find the same
// file.
QString TBlocoX::NomeArquivoEstoque(const QString &mes)
{
    return QStringLiteral("Estoque Mensal ") + mes.mid(4, 2) + mes.left(4) + QStringLiteral(".xml");
}

// The text grows with the count: none gives an empty text, which the caller takes as nothing to
// show; 1 gives the basic notice; 2 or 3 add the advice to call the supplier; 4 or more add the
// blocking notice instead. It only words the warning and blocks nothing itself.
QString TBlocoX::AvisoPendencias(int pendentes)
{
    if (pendentes <= 0)
        return {};
    QString m = QStringLiteral("HÁ %1 ARQUIVOS COM INFORMAÇÕES DO ESTOQUE MENSAL DO ESTABELECIMENTO PENDENTES DE "
                               "TRANSMISSÃO AO FISCO.")
                    .arg(pendentes)
                + QLatin1Char('\r')
                + QStringLiteral("O CONTRIBUINTE PODE TRANSMITIR OS ARQUIVOS PELO MENU FISCAL POR MEIO DO COMANDO "
                                 "\u2018TRANSMITIR ARQUIVO ESTOQUE MENSAL MMAAAA\u2019. ");
    if (pendentes >= 2 && pendentes <= 3)
        m += QStringLiteral("\r\rVERIFIQUE COM O FORNECEDOR DO PROGRAMA A SOLUÇÃO DA PENDÊNCIA.");
    else if (pendentes > 3)
        m += QStringLiteral("\r\rA PARTIR DA 5ª TRANSMISSÃO PENDENTE, O SEU PROGRAMA SERÁ BLOQUEADO E SOMENTE SERÁ "
                            "LIBERADO APÓS TODAS AS \rTRANSMISSÕES SEREM REALIZADAS. VERIFIQUE URGENTEMENTE COM O "
                            "FORNECEDOR DO PROGRAMA A SOLUÇÃO DA PENDÊNCIA.");
    return m;
}

// One query brings the four settings, the row PRS_BLCX as the base and the others as subselects. A
// missing secondary row therefore reads as null: not homologation, an invalid date, a timeout of
// 0. Without the PRS_BLCX row itself, the structure comes back with its initial values.
TBlocoX::Configuracao TBlocoX::leConfiguracao()
{
    Configuracao c;
    FbTransaction &t = m_conexao.readTransaction();
    FbStatement st(t, QStringLiteral("select P.PRP_CHA, (select PRP_CHA from PROPRIEDADE where PRP_COD = 'PRS_AMBX'), "
                                     "(select PRP_DTA from PROPRIEDADE where PRP_COD = 'PRS_DOBX'), "
                                     "(select PRP_INT from PROPRIEDADE where PRP_COD = 'PRS_TOBX') "
                                     "from PROPRIEDADE P where P.PRP_COD = 'PRS_BLCX'"));
    st.execute();
    if (st.next()) {
        c.ativo = blxTexto(st.value(0)).trimmed() == QLatin1String("S");
        c.homologacao = blxTexto(st.value(1)).trimmed() == QLatin1String("2");
        c.obrigacao = st.value(2).toDate();
        c.timeout = st.value(3).toInt();
    }
    st.close();
    return c;
}

// Fills the identification that both the stock document and the service calls need: certificate,
// establishment and program. It sets nothing about the web service, which is why
// GeraArquivoEstoque can use it alone.
void TBlocoX::PreencheCabecalho(TPdvBlocoX &b)
{
    log(QStringLiteral("Inicio preenche cabecalho"));
    const Propriedades p(m_propriedade);
    // The password goes to the component only: never logged or shown.
    b.Configuracoes.Certificados.NumeroSerie = p.texto(QStringLiteral("PRS_CFBX")).trimmed();
    b.Configuracoes.Certificados.Senha = p.texto(QStringLiteral("PRS_SCBX")).toUtf8();
    b.Configuracoes.VersaoER = TVersaoER::erv0205;
    b.Estabelecimento.Ie = m_filial.InscricaoEstadual.trimmed();
    b.Estabelecimento.Cnpj = m_filial.CNPJFilial.trimmed();
    b.Estabelecimento.NomeEmpresarial = m_filial.RazaoSocial.trimmed();
    b.PafECF.Versao = QStringLiteral("02.06");
    b.PafECF.NumeroCredenciamento = p.texto(QStringLiteral("PRS_CCBX")).trimmed();
    b.PafECF.NomeComercial = m_auxiliar.Aplicativo.trimmed();
    b.PafECF.NomeEmpresarialDesenvolvedor = m_auxiliar.RazaoSocialZelto.trimmed();
    b.PafECF.CnpjDesenvolvedor = m_auxiliar.CNPJZelto.trimmed();
    log(QStringLiteral("Fim preenche cabecalho"));
}

// The full preparation for a component that will talk to the service: the header first, then
// environment, addresses and certificate authorities.
void TBlocoX::prepara(TPdvBlocoX &b, const Configuracao &c)
{
    PreencheCabecalho(b);
    b.Configuracoes.WebServices.Ambiente = c.homologacao ? TBlocoXAmbiente::taHomologacao : TBlocoXAmbiente::taProducao;
    // A timeout of 0, also the reading of a missing setting, leaves the component's own value in
    // place.
    if (c.timeout > 0)
        b.Configuracoes.WebServices.TimeOut = c.timeout;
    b.Configuracoes.WebServices.UrlProducao = m_servicos.urlProducao;
    b.Configuracoes.WebServices.UrlHomologacao = m_servicos.urlHomologacao;
    b.Configuracoes.WebServices.CaFile = m_servicos.caFile;
}

// Collects the faults of all products before answering, so the user sees the whole list at once; a
// product with both faults appears twice. Nothing is corrected here: false stops VerificaEstoque
// before it generates or sends anything.
bool TBlocoX::ValidaProdutos()
{
    QStringList linhas;
    FbTransaction &t = m_conexao.readTransaction();
    // Runs one condition and appends a line per product found. The name is padded or cut to
    // exactly 40 characters, which keeps the endings of the lines aligned.
    const auto lista = [&](const QString &condicao, const QString &fim) {
        FbStatement st(t, QStringLiteral("select PRO_CCP, PRO_NOM from PRODUTO where ") + condicao
                              + QStringLiteral(" order by PRO_CCP"));
        st.execute();
        while (st.next())
            linhas << QStringLiteral("Erro: Produto ") + blxTexto(st.value(0)).trimmed() + QStringLiteral(" - ")
                          + blxTexto(st.value(1)).leftJustified(40, QLatin1Char(' '), true) + fim;
    };
    lista(QStringLiteral("(PRO_UND is null or trim(PRO_UND) = '')"), QStringLiteral(" sem unidade informada!"));
    lista(QStringLiteral("PRO_TRI = 'S' and PRO_CES is null"),
          QStringLiteral(" sob substituição tributária sem CEST informado!"));
    if (linhas.isEmpty())
        return true;
    if (m_servicos.mostraOcorrencias)
        m_servicos.mostraOcorrencias(linhas);
    return false;
}

bool TBlocoX::GeraArquivoEstoque(const QString &FileName, const QDate &Data)
{
    log(QStringLiteral("Inicio gera estoque"));
    TPdvBlocoX b(m_servicos.certificados);
    PreencheCabecalho(b);
    // Goes to the first day of the month of Data and one day back, giving the last day of the
    // month before. For 15/03/2024 that is 01/03/2024 and then 29/02/2024, so any day of March
    // yields the same reference.
    const QDate referencia = Data.addDays(1 - Data.day()).addDays(-1);
    b.Estoque.DataReferencia = referencia;
    b.Estoque.Produtos.Clear();
    log(QStringLiteral("Abre select gera estoque"));
    FbTransaction &t = m_conexao.readTransaction();
    // The stock at the reference date: the movements after it undone. A product is reported by
    // that quantity, not by today's.
    FbStatement st(
        t, QStringLiteral(
               "select PRO_CCP, PRO_NOM, PRO_UND, PRO_VLR, PRO_ICM, PRO_TER, PRO_TRI, PRO_CES, PRO_CFI, "
               "cast(PRO_QTD + coalesce((select sum(case when MOI_SIT in ('E', 'D') then -MOI_QTD "
               "else MOI_QTD end) from MOVIMENTOITENS where MOI_PRO = PRO_COD and MOI_SIT in ('E', 'D', 'S', 'R') "
               "and MOI_DTE > ?), 0) as numeric(15,5)) as QTD "
               "from PRODUTO order by PRO_CCP"));
    // The date decides which movements are undone: "E" and "D" after it are subtracted, "S" and
    // "R" added back. With 10 in PRO_QTD today, 4 later moved as "E" and 3 as "S", the quantity
    // reported is 10 - 4 + 3 = 9.
    st.setParam(0, referencia);
    st.execute();
    log(QStringLiteral("Inicio percorre produtos"));
    while (st.next()) {
        const double quantidade = st.value(9).toDouble();
        // Products with no stock at the reference date stay out of the document, even if they have
        // stock today.
        if (quantidade == 0)
            continue;
        TPdvBlocoX_Produto &p = b.Estoque.Produtos.Add();
        p.Codigo.Tipo = TpcTipoCodigo::tpcProprio;
        p.Codigo.CodigoProprio = blxTexto(st.value(0)).trimmed();
        p.Codigo.CodigoCEST = blxTexto(st.value(7)).trimmed();
        p.Codigo.CodigoNCMSH = blxTexto(st.value(8)).trimmed();
        // An empty or null PRO_CFI goes out as "99", so the field is never left blank.
        if (p.Codigo.CodigoNCMSH.isEmpty())
            p.Codigo.CodigoNCMSH = QStringLiteral("99");
        p.Descricao = blxTexto(st.value(1)).trimmed();
        p.ValorUnitario = st.value(3).toDouble();
        // Only "N" in PRO_TER gives own production; any other value, null included, is reported as
        // third-party.
        p.Ippt = blxTexto(st.value(5)).trimmed() == QLatin1String("N") ? TPdvBlocoX_Ippt::ipptProprio
                                                                       : TPdvBlocoX_Ippt::ipptTerceiros;
        const QString tri = blxTexto(st.value(6)).trimmed();
        // "T", "N" and "S" have their own situations; every other value, null included, falls to
        // exempt.
        p.SituacaoTributaria = tri == QLatin1String("T")   ? TPdvBlocoX_SitTributaria::stTributado
                               : tri == QLatin1String("N") ? TPdvBlocoX_SitTributaria::stNaoTributado
                               : tri == QLatin1String("S") ? TPdvBlocoX_SitTributaria::stSubstTributaria
                                                           : TPdvBlocoX_SitTributaria::stIsento;
        // The rate goes out only for taxed products. A rate left in PRO_ICM of a product in
        // another situation is reported as 0.
        p.Aliquota = tri == QLatin1String("T") ? st.value(4).toDouble() : 0;
        p.Unidade = blxTexto(st.value(2)).trimmed();
        // The field has three decimals: a fraction of a unit is reported as it is.
        p.Quantidade = std::round(quantidade * 1000) / 1000;
        p.IndicadorArredondamento = false;
    }
    st.close();
    b.Estoque.SaveToFile(FileName, true);
    log(QStringLiteral("Fim gera estoque"));
    return true;
}

// Stores the bytes read back from the disk, so the table holds the very file that was generated.
// An unreadable file throws before the transaction opens: the month stays without a row, and the
// next check generates it again.
void TBlocoX::registra(const QString &mes, const QString &arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw PdvError(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(arquivo, f.errorString()));
    TransactionGuard g(m_conexao);
    FbStatement st(g.transaction(), QStringLiteral("insert into ESTOQUEPAF (ETQ_MES, ETQ_FILE) values (?, ?)"));
    st.setParam(0, mes);
    st.setParam(1, f.readAll());
    st.execute();
    st.close();
    g.commit();
}

// ChamadaMenu chooses what is sent: from the menu only the previous month, otherwise every
// December document without receipt. Generation, follow-up, receipts list and warning are the same
// for both. The result is false only when the product check fails; a disabled feature, a missing
// obligation date or one still ahead all return true with nothing generated.
bool TBlocoX::VerificaEstoque(bool ChamadaMenu)
{
    if (!ValidaProdutos())
        return false;
    log(QStringLiteral("Inicio verifica estoque"));
    QDir().mkpath(PastaEstoque());
    QDir().mkpath(PastaRecibos());
    const Configuracao c = leConfiguracao();
    log(QStringLiteral("Verifica propriedades"));
    if (!c.ativo)
        return true;
    if (!c.obrigacao.isValid()) {
        log(QStringLiteral("Data da obrigatoriedade nao informada"));
        return true;
    }
    const QDate hoje = m_servicos.agora().date();
    if (hoje < c.obrigacao)
        return true;

    // The row in ESTOQUEPAF, not the file on disk, tells whether a month was already generated.
    const auto existe = [this](const QString &mes) {
        log(QStringLiteral("Abre select estoque"));
        FbTransaction &t = m_conexao.readTransaction();
        FbStatement st(t, QStringLiteral("select 1 from ESTOQUEPAF where ETQ_MES = ?"));
        st.setParam(0, mes);
        st.execute();
        const bool achou = st.next();
        st.close();
        log(QStringLiteral("Select estoque aberto"));
        return achou;
    };
    // Generates a month once. The row is inserted only after the file has been written, because
    // registra reads its content from there.
    const auto gera = [&](const QString &mes, const QDate &data) {
        if (existe(mes))
            return;
        log(QStringLiteral("Inicio geração estoque"));
        const QString arquivo = QDir(PastaEstoque()).filePath(NomeArquivoEstoque(mes));
        if (GeraArquivoEstoque(arquivo, data))
            registra(mes, arquivo);
    };
    // The date passed is 1 January of the following year because GeraArquivoEstoque steps back to
    // the end of the previous month. An obligation from 10/05/2023 gives month "202312" with
    // reference 31/12/2023.
    gera(QString::number(c.obrigacao.year()) + QStringLiteral("12"), QDate(c.obrigacao.year() + 1, 1, 1));
    // On 15/03/2024 this is "202402", the same month whose last day GeraArquivoEstoque derives
    // from hoje. The two must agree, as one names the row and the other dates the stock. On 31
    // March addMonths falls back to the last day of February, so the month is still right.
    const QString anterior = hoje.addMonths(-1).toString(QStringLiteral("yyyyMM"));
    gera(anterior, hoje);

    log(QStringLiteral("Cria objeto blocoX"));
    TPdvBlocoX b(m_servicos.certificados);
    prepara(b, c);

    // Transmission of the documents still without receipt.
    struct Pendente {
        QString mes;
        QByteArray documento;
    };
    // The rows are copied to memory and the query closed before the sending starts, so no reading
    // stays open during the service calls and the updates that follow.
    QList<Pendente> pendentes;
    {
        log(QStringLiteral("Abre select estoque"));
        FbTransaction &t = m_conexao.readTransaction();
        FbStatement st(t, QStringLiteral("select ETQ_MES, ETQ_FILE from ESTOQUEPAF where ETQ_REC is null and ")
                              + (ChamadaMenu ? QStringLiteral("ETQ_MES = ?") : QLatin1String(DeDezembro))
                              + QStringLiteral(" order by ETQ_MES"));
        // The statement has a parameter only in the menu form; the December condition is fixed
        // text.
        if (ChamadaMenu)
            st.setParam(0, anterior);
        st.execute();
        while (st.next())
            pendentes.append({blxTexto(st.value(0)).trimmed(), st.value(1).toByteArray()});
        st.close();
    }
    log(QStringLiteral("Percorre produtos"));
    TTransmitirArquivoBlocoX &tx = b.WebServices().TransmitirArquivoBlocoX;
    for (const Pendente &p : std::as_const(pendentes)) {
        const QString arquivo = QDir(PastaEstoque()).filePath(NomeArquivoEstoque(p.mes));
        // Puts back a file deleted from the folder, using the copy in the table. A failure to
        // write it does not stop the sending, which takes the document from memory.
        if (!QFileInfo::exists(arquivo)) {
            QSaveFile f(arquivo);
            if (f.open(QIODevice::WriteOnly)) {
                f.write(p.documento);
                f.commit();
            }
        }
        log(QStringLiteral("Envia para receita"));
        // The same service object is used for every document, and the receipt tested below must
        // belong to this one, so it is cleared before each sending.
        tx.Clear();
        tx.SetXML(QString::fromLatin1(p.documento).trimmed());
        const bool respondeu = tx.Executar();
        log(QStringLiteral("Fim envio para receita"));
        // Without an answer or a receipt the row is left untouched. ETQ_REC stays null, so the
        // document remains pending and counts in the warning if it is a December one.
        if (!respondeu || tx.Recibo.trimmed().isEmpty())
            continue;
        // Each receipt is committed by itself, so a failure in a later document does not lose the
        // ones already obtained.
        TransactionGuard g(m_conexao);
        FbStatement up(g.transaction(), QStringLiteral("update ESTOQUEPAF set ETQ_REC = ?, ETQ_DHT = ?, ETQ_STS = ?, "
                                                       "ETQ_MEN = ? where ETQ_MES = ?"));
        up.setParam(0, tx.Recibo.trimmed());
        up.setParam(1, m_servicos.agora());
        up.setParam(2, tx.SituacaoProcCod);
        up.setParam(3, tx.SituacaoProcStr);
        up.setParam(4, p.mes);
        up.execute();
        up.close();
        g.commit();
    }

    // Follow-up of the December documents not yet in success.
    QList<QPair<QString, QString>> acompanhar;
    {
        // Read after the transmissions, so a December document that has just received its receipt
        // is already consulted in this same run if its status is not 1.
        FbTransaction &t = m_conexao.readTransaction();
        FbStatement st(t, QStringLiteral("select ETQ_MES, ETQ_REC from ESTOQUEPAF where ETQ_REC is not null and "
                                         "ETQ_STS <> 1 and ")
                              + QLatin1String(DeDezembro));
        st.execute();
        while (st.next())
            acompanhar.append({blxTexto(st.value(0)).trimmed(), blxTexto(st.value(1)).trimmed()});
        st.close();
    }
    TConsultarProcessamentoArquivoBlocoX &consulta = b.WebServices().ConsultarProcessamentoArquivoBlocoX;
    for (const auto &[mes, recibo] : std::as_const(acompanhar)) {
        log(QStringLiteral("Consulta recibo receita"));
        b.ConsultarProcessamentoArquivo.Recibo = recibo;
        // The receipt has to be set before GerarXML, and the signed XML is read only after it.
        b.ConsultarProcessamentoArquivo.GerarXML(true);
        consulta.SetXML(b.ConsultarProcessamentoArquivo.XMLAssinado);
        consulta.UsarCData = true;
        // A failed consultation keeps the stored status, and the document is asked about again in
        // the next check.
        if (!consulta.Executar())
            continue;
        log(QStringLiteral("Fim consulta recibo"));
        TransactionGuard g(m_conexao);
        FbStatement up(g.transaction(),
                       QStringLiteral("update ESTOQUEPAF set ETQ_STS = ?, ETQ_MEN = ? where ETQ_MES = ?"));
        up.setParam(0, consulta.SituacaoProcCod);
        up.setParam(1, consulta.SituacaoProcStr);
        up.setParam(2, mes);
        up.execute();
        up.close();
        g.commit();
    }

    // The receipts list and the warning.
    QStringList recibos;
    // Counted after the transmissions, so only December documents that still have no receipt raise
    // the warning.
    int semRecibo = 0;
    {
        FbTransaction &t = m_conexao.readTransaction();
        FbStatement st(t, QStringLiteral("select ETQ_MES, ETQ_REC from ESTOQUEPAF where ") + QLatin1String(DeDezembro)
                              + QStringLiteral(" order by ETQ_MES"));
        st.execute();
        while (st.next()) {
            if (st.value(1).isNull())
                ++semRecibo;
            else
                recibos << QStringLiteral("Recibo ") + blxTexto(st.value(0)).trimmed() + QStringLiteral(": ")
                               + blxTexto(st.value(1)).trimmed();
        }
        st.close();
    }
    // The list is rewritten whole from the table at each check. QSaveFile replaces the previous
    // file only on commit, so an interrupted writing leaves the old list intact.
    QSaveFile lista(QDir(PastaRecibos()).filePath(QStringLiteral("ReciboEstoque.txt")));
    if (lista.open(QIODevice::WriteOnly)) {
        for (const QString &r : std::as_const(recibos))
            lista.write(r.toLatin1() + "\r\n");
        lista.commit();
    }
    const QString aviso = AvisoPendencias(semRecibo);
    if (!aviso.isEmpty())
        Messages::information(aviso);
    return true;
}

// Counts December documents that have a receipt but are not in success, unlike the warning of
// VerificaEstoque, which counts those without receipt. It reads only what is stored and does not
// consult the service.
void TBlocoX::ConsultaPendencias()
{
    const Configuracao c = leConfiguracao();
    int total = 0;
    {
        FbTransaction &t = m_conexao.readTransaction();
        FbStatement st(t,
                       QStringLiteral("select ETQ_MES from ESTOQUEPAF where ETQ_REC is not null and ETQ_STS <> 1 and ")
                           + QLatin1String(DeDezembro));
        st.execute();
        while (st.next()) {
            const QString mes = blxTexto(st.value(0)).trimmed();
            // "202312" becomes 01/12/2023 for the comparison. With an obligation from 10/05/2023
            // that month counts and "202212" does not; with no obligation date every month counts.
            const QDate primeiro(mes.left(4).toInt(), mes.mid(4, 2).toInt(), 1);
            if (!c.obrigacao.isValid() || primeiro >= c.obrigacao)
                ++total;
        }
        st.close();
    }
    if (total > 0 && Messages::confirm(QStringLiteral("Existem pendências referêntes ao Bloco X, deseja vizualizar?"))
        && m_servicos.abreManutencao)
        m_servicos.abreManutencao(c.obrigacao, m_auxiliar.NumeroSerie20());
    try {
        // Called with a total of 0 as well, so the receiver also learns that nothing is pending.
        // An exception here only goes to the log and does not reach the caller.
        if (m_servicos.informaPendencias)
            m_servicos.informaPendencias(total);
    } catch (const std::exception &e) {
        qWarning().noquote() << QStringLiteral("Bloco X: pendências não informadas à nuvem: ")
                                    + QString::fromUtf8(e.what());
    }
}

// Asks the service to process a transmitted document again. Nothing is written to ESTOQUEPAF: the
// stored status changes only with a later consultation. The service's message is shown only when
// the call succeeds.
void TBlocoX::ReprocessaArquivo(const QString &Recibo, const QString &Motivo)
{
    if (Recibo.trimmed().isEmpty())
        throw PdvError(QStringLiteral("Informe o recibo do arquivo transmitido antes de continuar!"));
    const Configuracao c = leConfiguracao();
    TPdvBlocoX b(m_servicos.certificados);
    prepara(b, c);
    b.ReprocessarArquivo.Recibo = Recibo.trimmed();
    b.ReprocessarArquivo.Motivo = Motivo;
    b.ReprocessarArquivo.GerarXML(true);
    TReprocessarArquivoBlocoX &ws = b.WebServices().ReprocessarArquivoBlocoX;
    ws.SetXML(b.ReprocessarArquivo.XMLAssinado);
    ws.UsarCData = true;
    if (ws.Executar())
        Messages::information(ws.SituacaoOperStr);
}

// The same consultation VerificaEstoque makes, but for one receipt and for any month, not only
// December.
void TBlocoX::ConsultarProcArquivoMensal(const QString &Recibo, const QString &Mes)
{
    if (Recibo.trimmed().isEmpty())
        throw PdvError(QStringLiteral("Informe o recibo do arquivo transmitido antes de continuar!"));
    const Configuracao c = leConfiguracao();
    TPdvBlocoX b(m_servicos.certificados);
    prepara(b, c);
    b.ConsultarProcessamentoArquivo.Recibo = Recibo.trimmed();
    b.ConsultarProcessamentoArquivo.GerarXML(true);
    TConsultarProcessamentoArquivoBlocoX &ws = b.WebServices().ConsultarProcessamentoArquivoBlocoX;
    ws.SetXML(b.ConsultarProcessamentoArquivo.XMLAssinado);
    ws.UsarCData = true;
    if (!ws.Executar())
        return;
    TransactionGuard g(m_conexao);
    FbStatement up(g.transaction(), QStringLiteral("update ESTOQUEPAF set ETQ_STS = ?, ETQ_MEN = ? where ETQ_MES = ?"));
    up.setParam(0, ws.SituacaoProcCod);
    up.setParam(1, ws.SituacaoProcStr);
    // Mes must come as yyyyMM, the form stored in ETQ_MES; a month with no row updates nothing and
    // raises no error here.
    up.setParam(2, Mes);
    up.execute();
    up.close();
    g.commit();
}
