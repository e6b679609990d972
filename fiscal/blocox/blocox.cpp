/*
 * Builds the two Bloco X documents, the monthly stock and the printer's Z reductions, and keeps
 * their state in ESTOQUEPAF and RELATORIOR02. The stock cycle runs from configuration and product
 * check through generation, storage and transmission to follow-up and warning, and each stage
 * picks its rows by the receipt and status columns the earlier stage left. The Z reduction cycle
 * stops at written files: the receipt's items are spread, grouped by product and placed under
 * their totalizers. Reads are copied into lists before the service is called or a row is updated,
 * and each update commits alone, so an interrupted run resumes from what is stored.
 */
#include <fiscal/blocox/blocox.h>
#include <platform/pdverror.h>
#include <platform/relogio.h>

#include <fiscal/blocox/pdvblocox.h>
#include <fiscal/blocox/pdvblocox_webservices.h>
#include <fiscal/tributos/estoquenadata.h>

#include <core/clientdataset.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/log.h>
#include <core/messages.h>
#include <core/transactionguard.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QSaveFile>

namespace {

// A NULL column becomes an empty string, so callers can trim and compare it without a null test of
// their own.
QString blxTexto(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

// December documents are the ones the start-up check sends and follows.
const char *const DeDezembro = "substring(ETQ_MES from 5 for 2) = '12'";

} // namespace

// The connection and the property dataset are held by reference and must outlive this object; the
// branch data, the auxiliary data and the services are held as its own members.
TBlocoX::TBlocoX(FbDatabase &conexao, const TClientDataSet &propriedade, const TInformacaoFilial &filial,
                 const TArquivoAuxiliar &auxiliar, const QString &pastaDados, BlocoXServicos servicos)
    : m_conexao(conexao),
      m_propriedade(propriedade),
      m_filial(filial),
      m_auxiliar(auxiliar),
      m_pastaDados(pastaDados),
      m_servicos(std::move(servicos)),
      m_log(std::make_unique<TLog>(QStringLiteral("BlocoX"), false, true))
{
    // agora is called further on without a test, so an empty one is replaced here. The other
    // callbacks may stay empty and are tested where they are used.
    if (!m_servicos.agora)
        m_servicos.agora = [] { return Relogio::agora(); };
}

TBlocoX::TBlocoX(TBlocoX &&) noexcept = default;
// Defaulted here, where core/log.h has been included, because a unique_ptr needs the complete TLog
// to destroy it.
TBlocoX::~TBlocoX() = default;

void TBlocoX::log(const QString &texto)
{
    m_log->GeraLog(texto);
}

QString TBlocoX::PastaEstoque() const
{
    return QDir(m_pastaDados).filePath(QStringLiteral("Arquivos - Estoque Mensal"));
}

QString TBlocoX::PastaRecibos() const
{
    return QDir(m_pastaDados).filePath(QStringLiteral("Recibos \u2013 Bloco X"));
}

// The month comes in as yyyymm and goes out as mmyyyy: "202412" gives "Estoque Mensal 122024.xml".
// Generation and the later restoring of a lost file both take the name from here, so the two must
// keep agreeing.
QString TBlocoX::NomeArquivoEstoque(const QString &mes)
{
    return QStringLiteral("Estoque Mensal ") + mes.mid(4, 2) + mes.left(4) + QStringLiteral(".xml");
}

// One pending document gives the base text alone, 2 or 3 add the advice to contact the supplier,
// and 4 or more add the blocking warning instead of that advice. The method only composes the
// text; the caller treats an empty result as nothing to show.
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

// The PRS_BLCX row drives the select and the other properties come as subselects, so an absent one
// arrives as NULL without losing the row. Without PRS_BLCX there is no row and the defaults stand:
// inactive, no obligation date, no timeout. It is read again on each operation, so a changed
// property counts from the next one.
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
        // Only "2" selects homologation; an absent or different value leads prepara to the
        // production environment.
        c.homologacao = blxTexto(st.value(1)).trimmed() == QLatin1String("2");
        // A NULL date becomes an invalid QDate, which callers must test before comparing with it.
        c.obrigacao = st.value(2).toDate();
        c.timeout = st.value(3).toInt();
    }
    st.close();
    return c;
}

// Fills what both documents and service requests need: certificate, establishment and program
// identification. The document builders call it directly, while the operations that contact the
// service reach it through prepara.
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

// Adds the service side to the header: environment, addresses, timeout and CA file. It has to run
// before a request is built or executed on the component. A timeout of 0 or less is not passed on,
// so the component keeps its own value.
void TBlocoX::prepara(TPdvBlocoX &b, const Configuracao &c)
{
    PreencheCabecalho(b);
    b.Configuracoes.WebServices.Ambiente = c.homologacao ? TBlocoXAmbiente::taHomologacao : TBlocoXAmbiente::taProducao;
    if (c.timeout > 0)
        b.Configuracoes.WebServices.TimeOut = c.timeout;
    b.Configuracoes.WebServices.UrlProducao = m_servicos.urlProducao;
    b.Configuracoes.WebServices.UrlHomologacao = m_servicos.urlHomologacao;
    b.Configuracoes.WebServices.CaFile = m_servicos.caFile;
}

// Runs both checks over the whole product table before showing anything, so the user gets the
// complete list at once; a product failing both appears twice. The result is false whenever a
// problem exists, even if no dialog callback was given.
bool TBlocoX::ValidaProdutos()
{
    QStringList linhas;
    FbTransaction &t = m_conexao.readTransaction();
    // The condition is pasted into the SQL text, so it must stay a literal of this method and
    // never carry outside input. The name is padded or cut to 40 characters to keep the endings of
    // the lines aligned.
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

// Writes the stock document for the month before Data; the caller chooses Data accordingly. It
// touches no ESTOQUEPAF row: registra stores the finished file afterwards.
bool TBlocoX::GeraArquivoEstoque(const QString &FileName, const QDate &Data)
{
    log(QStringLiteral("Inicio gera estoque"));
    TPdvBlocoX b(m_servicos.certificados);
    PreencheCabecalho(b);
    // Goes to the first of Data's month and one day back, which is the last day of the previous
    // month. For 17 March 2025 it moves back 16 days to 1 March and then to 28 February; for 1
    // January 2025 it gives 31 December 2024.
    const QDate referencia = Data.addDays(1 - Data.day()).addDays(-1);
    b.Estoque.DataReferencia = referencia;
    b.Estoque.Produtos.Clear();
    log(QStringLiteral("Abre select gera estoque"));
    FbTransaction &t = m_conexao.readTransaction();
    // The stock at the reference date: the movements after it undone. A product is reported by
    // that quantity, not by today's.
    const QHash<qint64, Currency> posteriores = EstoqueNaData::Posteriores(t, referencia);
    FbStatement st(t, QStringLiteral("select PRO_CCP, PRO_NOM, PRO_UND, PRO_VLR, PRO_ICM, PRO_TER, PRO_TRI, PRO_CES, "
                                     "PRO_CFI, coalesce(PRO_QTD, 0), PRO_COD from PRODUTO order by PRO_CCP"));
    st.execute();
    log(QStringLiteral("Inicio percorre produtos"));
    while (st.next()) {
        // The net movement after the reference date is subtracted from the current stock: 10 on
        // hand with a net 3 entered since gives 7. A product without later movements is not in the
        // hash, and the default Currency leaves its stock unchanged.
        const double quantidade =
            (Currency::fromVariant(st.value(9)) - posteriores.value(st.value(10).toLongLong())).toDouble();
        // A product whose stock at that date is exactly zero is left out; a negative quantity
        // still goes into the document.
        if (quantidade == 0)
            continue;
        TPdvBlocoX_Produto &p = b.Estoque.Produtos.Add();
        p.Codigo.Tipo = TpcTipoCodigo::tpcProprio;
        p.Codigo.CodigoProprio = blxTexto(st.value(0)).trimmed();
        p.Codigo.CodigoCEST = blxTexto(st.value(7)).trimmed();
        p.Codigo.CodigoNCMSH = blxTexto(st.value(8)).trimmed();
        // An empty NCM is sent as "99", the same fallback the Z reduction query applies to a NULL
        // one.
        if (p.Codigo.CodigoNCMSH.isEmpty())
            p.Codigo.CodigoNCMSH = QStringLiteral("99");
        p.Descricao = blxTexto(st.value(1)).trimmed();
        p.ValorUnitario = st.value(3).toDouble();
        // Only "N" means own production here; a NULL or other value is reported as third-party
        // goods.
        p.Ippt = blxTexto(st.value(5)).trimmed() == QLatin1String("N") ? TPdvBlocoX_Ippt::ipptProprio
                                                                       : TPdvBlocoX_Ippt::ipptTerceiros;
        const QString tri = blxTexto(st.value(6)).trimmed();
        // T, N and S are recognised and the rest, NULL included, falls to exempt. The rate is
        // filled for T alone, so a rate left in the register of a product that is not taxed never
        // reaches the document.
        p.SituacaoTributaria = tri == QLatin1String("T")   ? TPdvBlocoX_SitTributaria::stTributado
                               : tri == QLatin1String("N") ? TPdvBlocoX_SitTributaria::stNaoTributado
                               : tri == QLatin1String("S") ? TPdvBlocoX_SitTributaria::stSubstTributaria
                                                           : TPdvBlocoX_SitTributaria::stIsento;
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

// Stores the bytes of the generated file, so it must be called after GeraArquivoEstoque has saved
// it. The file is read before the transaction opens: an unreadable one throws without touching the
// database. The insert gives no receipt, and a NULL ETQ_REC is what the transmission query looks
// for.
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

// False comes only from the product check. An inactive driver, an absent obligation date and a
// date still ahead all return true, as the shop may go on working. Generation has to come before
// transmission, and transmission before follow-up, because each stage selects the rows the
// previous one has just changed.
bool TBlocoX::VerificaEstoque(bool ChamadaMenu)
{
    // A shop outside Bloco X is not stopped by the product data only Bloco X needs.
    const Configuracao c = leConfiguracao();
    if (c.ativo && !ValidaProdutos())
        return false;
    log(QStringLiteral("Inicio verifica estoque"));
    QDir().mkpath(PastaEstoque());
    QDir().mkpath(PastaRecibos());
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
    // The row in ESTOQUEPAF decides, not the file on disk. If a run wrote the file and then failed
    // to insert it, the next run finds no row and builds the document again.
    const auto gera = [&](const QString &mes, const QDate &data) {
        if (existe(mes))
            return;
        log(QStringLiteral("Inicio geração estoque"));
        const QString arquivo = QDir(PastaEstoque()).filePath(NomeArquivoEstoque(mes));
        if (GeraArquivoEstoque(arquivo, data))
            registra(mes, arquivo);
    };
    // The date must fall in the month after mes, since GeraArquivoEstoque reports the month before
    // it. An obligation dated 10 May 2024 gives "202412" with 1 January 2025, hence stock at 31
    // December 2024.
    gera(QString::number(c.obrigacao.year()) + QStringLiteral("12"), QDate(c.obrigacao.year() + 1, 1, 1));
    // addMonths keeps to the length of the shorter month, so 31 March 2025 becomes 28 February and
    // gives "202502". In January this can be the same December as the call above; the second call
    // then finds the row and does nothing.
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
    // The documents are copied into memory and the select closed before the first transmission, so
    // no cursor stays open on the table during the service calls and the updates of its rows.
    QList<Pendente> pendentes;
    {
        log(QStringLiteral("Abre select estoque"));
        FbTransaction &t = m_conexao.readTransaction();
        // From the menu only the previous month is taken, whatever month it is; at start-up every
        // December still without receipt is taken, oldest first. The SQL has a parameter only in
        // the menu form, which is why it is bound conditionally.
        FbStatement st(t, QStringLiteral("select ETQ_MES, ETQ_FILE from ESTOQUEPAF where ETQ_REC is null and ")
                              + (ChamadaMenu ? QStringLiteral("ETQ_MES = ?") : QLatin1String(DeDezembro))
                              + QStringLiteral(" order by ETQ_MES"));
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
        // A file removed from the folder is written again from the stored document. Failure to
        // open it is passed over, because the transmission below takes its XML from the database
        // and not from disk.
        if (!QFileInfo::exists(arquivo)) {
            QSaveFile f(arquivo);
            if (f.open(QIODevice::WriteOnly)) {
                f.write(p.documento);
                f.commit();
            }
        }
        log(QStringLiteral("Envia para receita"));
        // The same tx serves each document of the loop, so it is cleared before the next XML is
        // set.
        tx.Clear();
        tx.SetXML(QString::fromLatin1(p.documento).trimmed());
        const bool respondeu = tx.Executar();
        log(QStringLiteral("Fim envio para receita"));
        // Without an answer or a receipt the row keeps its NULL ETQ_REC and stays eligible for a
        // later transmission. The loop goes on with the next document.
        if (!respondeu || tx.Recibo.trimmed().isEmpty())
            continue;
        // One transaction for each document: a receipt already obtained stays recorded even if a
        // later transmission throws.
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
        FbTransaction &t = m_conexao.readTransaction();
        // Run after the transmissions, so a December document sent a moment ago is followed up in
        // the same call. A menu run also follows only Decembers, even when it transmitted another
        // month. In SQL a NULL ETQ_STS does not satisfy <> 1, so a row needs a recorded status to
        // be selected.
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
        // The receipt is set first, then the request is generated, and only then is the signed XML
        // handed to the service object; the order matters because each step uses the result of the
        // one before.
        b.ConsultarProcessamentoArquivo.Recibo = recibo;
        b.ConsultarProcessamentoArquivo.GerarXML(true);
        consulta.SetXML(b.ConsultarProcessamentoArquivo.XMLAssinado);
        consulta.UsarCData = true;
        // An unanswered query leaves the status as it was, and so the next run selects the same
        // row again.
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
    // Counted after the transmissions, so a receipt obtained in this run no longer counts as
    // pending. Decembers alone enter the list and the count, also when called from the menu.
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
    // The list is rewritten whole from the table each time. QSaveFile replaces the old file only
    // at commit, so an interrupted write leaves the previous list in place, and a file that cannot
    // be opened is skipped without stopping the cycle.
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

// Concerns documents that have a receipt but are not in success, unlike the warning of
// VerificaEstoque, which counts those without receipt. It makes no service query itself: the
// statuses are those of the last follow-up.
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
            const QDate primeiro(mes.left(4).toInt(), mes.mid(4, 2).toInt(), 1);
            // The first day of the document's month is compared with the obligation date. With an
            // obligation of 10 May 2024, "202312" is left out and "202412" counts. Without a valid
            // date each selected row counts.
            if (!c.obrigacao.isValid() || primeiro >= c.obrigacao)
                ++total;
        }
        st.close();
    }
    if (total > 0 && Messages::confirm(QStringLiteral("Existem pendências referêntes ao Bloco X, deseja vizualizar?"))
        && m_servicos.abreManutencao)
        m_servicos.abreManutencao(c.obrigacao, m_auxiliar.NumeroSerie20());
    // The number is reported even when it is zero and whatever the user answered. An exception
    // from the report is logged and goes no further, whereas database errors above still reach the
    // caller.
    try {
        if (m_servicos.informaPendencias)
            m_servicos.informaPendencias(total);
    } catch (const std::exception &e) {
        qWarning().noquote() << QStringLiteral("Bloco X: pendências não informadas à nuvem: ") + errorText(e);
    }
}

// Asks the service to process an already transmitted file again and shows the text of its answer.
// No row changes here: a new state is recorded only by a later query. An empty receipt throws
// before the configuration is read, and an unanswered request shows nothing.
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

// The follow-up step of VerificaEstoque for one receipt, not restricted to December. Mes must be
// in the yyyymm form of ETQ_MES, as the update finds the row by it alone and changes nothing when
// no row matches. Without an answer the row is left alone.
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
    up.setParam(2, Mes);
    up.execute();
    up.close();
    g.commit();
}

namespace BlocoXReducaoZ {

namespace {

// Currency holds four decimals in raw(), so dividing by 100 leaves cents and cuts the rest toward
// zero: 12.3456 is raw 123456 and gives 1234.
int64_t centavos(Currency v)
{
    return v.raw() / 100;
}

Currency deCentavos(int64_t c)
{
    return Currency::fromDecimal(c, 2);
}

// num / den to whole units, halves to the even neighbour; den above 0.
int64_t divideParaPar(__int128 num, int64_t den)
{
    // The sign is put aside so that the remainder is never negative and both signs round alike: -7
    // / 2 is worked out as 7 / 2 and returned as -4.
    const bool negativo = num < 0;
    if (negativo)
        num = -num;
    __int128 q = num / den;
    const __int128 r = num % den;
    // Twice the remainder is compared with the divisor to avoid fractions. 5 / 2 leaves q = 2 at
    // an exact half and stays 2, being even; 7 / 2 leaves q = 3 at a half and goes up to 4.
    if (2 * r > den || (2 * r == den && (q % 2) != 0))
        ++q;
    return int64_t(negativo ? -q : q);
}

} // namespace

// Spreads each receipt's discount and surcharge over its sold items in proportion to their value,
// then gives the rounding difference to one item so that the parts add up to the receipt. Items of
// one receipt must be adjacent in the list, as the query of GeraArquivoReducaoZ orders them; a
// receipt split in two runs would have its amounts spread twice.
QList<BlocoXItemReducaoZ> Rateia(QList<BlocoXItemReducaoZ> itens)
{
    // Amounts in cents: the spreading is exact, whatever the percentages' decimals.
    qsizetype inicio = 0;
    while (inicio < itens.size()) {
        qsizetype fim = inicio;
        // A receipt is a run of equal coo and cro. Each item carries a copy of the receipt's
        // amounts, so the first of the run is enough to read them.
        while (fim < itens.size() && itens[fim].coo == itens[inicio].coo && itens[fim].cro == itens[inicio].cro)
            ++fim;
        const BlocoXItemReducaoZ &primeiro = itens[inicio];
        // Without a receipt row there is nothing to spread, and the three amounts count as zero.
        const int64_t std = primeiro.temCupom ? centavos(primeiro.subtotal) : 0;
        const int64_t dst = primeiro.temCupom ? centavos(primeiro.desconto) : 0;
        const int64_t ast = primeiro.temCupom ? centavos(primeiro.acrescimo) : 0;
        // The discount taken as the whole subtotal when its percentage rounds to 100.
        const bool descontoTotal = std > 0 && 199 * std <= 200 * dst && 200 * dst <= 201 * std;
        int64_t sd = 0;
        int64_t sa = 0;
        // -1 means no item chosen yet. Since maiorValor starts at 0 and the comparison is strict,
        // an item worth zero is never the largest, and among equal values the first one is kept.
        qsizetype maior = -1;
        qsizetype menor = -1;
        int64_t maiorValor = 0;
        int64_t menorValor = 99999999999;
        for (qsizetype i = inicio; i < fim; ++i) {
            BlocoXItemReducaoZ &it = itens[i];
            // Both factors carry four decimals, so their product has eight and dividing by 1000000
            // leaves cents, cut and not rounded. A price of 12.34 times 1.5 is 123400 * 15000 /
            // 1000000 = 1851, or 18.51. The 128-bit product keeps large values from overflowing.
            const int64_t v = int64_t(__int128(it.preco.raw()) * it.quantidade.raw() / 1000000);
            const bool vendido = it.temCupom && !it.cupomCancelado && !it.itemCancelado;
            // A cancelled item, or one without its receipt, has its whole value moved to
            // valorCancelado. It stays out of the sums and of the choice of largest and smallest,
            // so it never absorbs a difference.
            if (!vendido) {
                it.valorDesconto = it.valorAcrescimo = it.valorTotal = Currency();
                it.valorCancelado = deCentavos(v);
                continue;
            }
            // On a subtotal of 100.00 the discount counts as total from 99.50 to 100.50, and each
            // item then loses its full value. Otherwise the share is cut down to the cent, while
            // the surcharge share below is rounded half to even. A subtotal of zero or less gives
            // no share and avoids the division.
            const int64_t des = std <= 0 ? 0 : descontoTotal ? v : int64_t(__int128(v) * dst / std);
            const int64_t acr = std <= 0 ? 0 : divideParaPar(__int128(v) * ast, std);
            it.valorDesconto = deCentavos(des);
            it.valorAcrescimo = deCentavos(acr);
            it.valorTotal = deCentavos(v - des + acr);
            it.valorCancelado = Currency();
            sd += des;
            sa += acr;
            if (v > maiorValor) {
                maiorValor = v;
                maior = i;
            }
            if (v < menorValor) {
                menorValor = v;
                menor = i;
            }
        }
        // The largest item takes the difference. For a discount of 1.00 on items of 3.33, 3.33 and
        // 3.34, each share is 0.33 and the sum 0.99, so the 3.34 item gets 0.34. Its total moves
        // the opposite way, since a greater discount lowers it.
        if (sd != dst && maior >= 0) {
            const Currency diferenca = deCentavos(dst - sd);
            itens[maior].valorDesconto += diferenca;
            itens[maior].valorTotal -= diferenca;
        }
        // The smallest item takes the surcharge difference if its surcharge stays above zero,
        // otherwise the largest does. With 1.00 on the same three items the shares add up to 0.99
        // and the first 3.33 item gets 0.34. If the smallest had 0.01 and the difference were
        // -0.01, it would end at zero, so the largest is adjusted instead.
        if (sa != ast) {
            const Currency w = deCentavos(ast - sa);
            qsizetype quem = -1;
            if (menor >= 0 && itens[menor].valorAcrescimo + w > Currency())
                quem = menor;
            else
                quem = maior;
            if (quem >= 0) {
                itens[quem].valorAcrescimo += w;
                itens[quem].valorTotal += w;
            }
        }
        inicio = fim;
    }
    return itens;
}

// Joins the items of one totalizer by product code, in the order the codes first appear.
// Quantities and spread amounts are summed; name, unit, price and the receipt's own fields stay
// those of the first item. Cancelled items are included, adding their quantity and their
// valorCancelado.
QList<BlocoXItemReducaoZ> AgrupaPorProduto(const QList<BlocoXItemReducaoZ> &itens, const QString &totalizador)
{
    QList<BlocoXItemReducaoZ> grupos;
    // Holds positions and not references into grupos, because an append may move the list's
    // elements.
    QHash<QString, qsizetype> onde;
    for (const BlocoXItemReducaoZ &it : itens) {
        if (it.totalizador != totalizador)
            continue;
        const auto achou = onde.constFind(it.codigo);
        if (achou == onde.constEnd()) {
            onde.insert(it.codigo, grupos.size());
            grupos.append(it);
            continue;
        }
        BlocoXItemReducaoZ &g = grupos[*achou];
        g.quantidade += it.quantidade;
        g.valorDesconto += it.valorDesconto;
        g.valorAcrescimo += it.valorAcrescimo;
        g.valorTotal += it.valorTotal;
        g.valorCancelado += it.valorCancelado;
    }
    return grupos;
}

// Extracts the receipt number the service quotes inside an "Erro 3001:" message. The result is
// empty when the message is another one or lacks the expected phrase.
QString ReciboErro3001(const QString &situacao)
{
    if (!situacao.contains(QLatin1String("Erro 3001:")))
        return {};
    const qsizetype p = situacao.indexOf(QStringLiteral("sucesso é"));
    if (p < 0)
        return {};
    // The phrase "sucesso é" has 9 characters and one separator follows it, so the receipt starts
    // at p + 10. Up to 40 characters are taken, and trimming drops blanks around a shorter one.
    return situacao.mid(p + 10, 40).trimmed();
}

QString AvisoNaoTransmitidos(int quantidade, const QString &pasta)
{
    if (quantidade <= 0)
        return {};
    // The folder is inserted last, so a percent sign in its path is not taken for a place still to
    // be filled.
    return QStringLiteral("Há %1 arquivo(s) da redução Z gerado(s) e ainda não transmitido(s) ao fisco, na pasta "
                          "\"%2\".")
        .arg(quantidade)
        .arg(QDir::toNativeSeparators(pasta));
}

} // namespace BlocoXReducaoZ

namespace {

// R02_STS of a Z reduction whose document is written and kept for transmission.
const char *const ReducaoZGerada = "G";

// Blanks are removed before cutting, so leading ones do not use up the field's width; a NULL gives
// an empty string.
QString corta(const QVariant &v, int tamanho)
{
    return blxTexto(v).trimmed().left(tamanho);
}

} // namespace

QString TBlocoX::PastaReducaoZ() const
{
    return QDir(m_pastaDados).filePath(QStringLiteral("Arquivos - Redução Z"));
}

// Named by the day of the movement: 5 March 2025 gives "Redução Z 05032025.xml".
QString TBlocoX::NomeArquivoReducaoZ(const QDate &dia)
{
    return QStringLiteral("Redução Z ") + dia.toString(QStringLiteral("ddMMyyyy")) + QStringLiteral(".xml");
}

// Builds the files owed by the current printer, marks their rows as generated and tells how many
// wait for transmission; it sends nothing itself. As in the stock cycle, the product check applies
// only to an active driver, and the folder is created even for an inactive one.
void TBlocoX::VerificaReducaoZ()
{
    const Configuracao c = leConfiguracao();
    if (c.ativo && !ValidaProdutos())
        return;
    log(QStringLiteral("Inicio verifica redução Z"));
    QDir().mkpath(PastaReducaoZ());
    if (!c.ativo)
        return;
    if (!c.obrigacao.isValid()) {
        log(QStringLiteral("Data da obrigatoriedade nao informada"));
        return;
    }
    const QString serie = m_auxiliar.NumeroSerie20();
    struct Reducao {
        QString nfe;
        int cro;
        int crz;
        QDate dia;
    };
    QList<Reducao> owed;
    {
        FbTransaction &t = m_conexao.readTransaction();
        // Owed means no receipt and a status of 'N' or NULL, with an issue date from the
        // obligation on and not before 2023. Once a row is marked as generated it no longer
        // matches, so its file is not built again on the next check.
        FbStatement st(t,
                       QStringLiteral("select R02_NFE, R02_CRO, R02_CRZ, R02_DTM from RELATORIOR02 where R02_NFE = ? "
                                      "and R02_REC is null and coalesce(R02_STS, 'N') = 'N' and R02_DTE >= ? and "
                                      "R02_DTE >= '2023-01-01' order by R02_CRO, R02_CRZ"));
        st.setParam(0, serie);
        st.setParam(1, c.obrigacao);
        st.execute();
        while (st.next())
            owed.append({blxTexto(st.value(0)), st.value(1).toInt(), st.value(2).toInt(), st.value(3).toDate()});
        st.close();
    }
    log(QStringLiteral("Cria componente PdvBlocoX"));
    QStringList ocorrencias;
    for (const Reducao &r : std::as_const(owed)) {
        QString assinado;
        const QString arquivo = QDir(PastaReducaoZ()).filePath(NomeArquivoReducaoZ(r.dia));
        // A reduction that could not be built keeps its status and is tried again at the next
        // check. Its message, if any, is gathered with the others and shown in one dialog after
        // the loop.
        if (!GeraArquivoReducaoZ(r.nfe, r.cro, r.crz, arquivo, assinado, ocorrencias))
            continue;
        // Marked only after the file is written, and each in its own transaction: a failure in a
        // later reduction does not undo the earlier marks.
        TransactionGuard g(m_conexao);
        FbStatement up(g.transaction(), QStringLiteral("update RELATORIOR02 set R02_STS = ? where R02_NFE = ? and "
                                                       "R02_CRO = ? and R02_CRZ = ?"));
        up.setParam(0, QString::fromLatin1(ReducaoZGerada));
        up.setParam(1, r.nfe);
        up.setParam(2, r.cro);
        up.setParam(3, r.crz);
        up.execute();
        up.close();
        g.commit();
    }
    if (!ocorrencias.isEmpty() && m_servicos.mostraOcorrencias)
        m_servicos.mostraOcorrencias(ocorrencias);

    // Written documents wait in their folder for a transmission the program does not make.
    int naoTransmitidos = 0;
    {
        FbTransaction &t = m_conexao.readTransaction();
        // Counts the files of earlier runs too, so the warning comes back at each check while rows
        // remain generated without receipt.
        FbStatement st(t, QStringLiteral("select count(*) from RELATORIOR02 where R02_NFE = ? and R02_REC is null and "
                                         "R02_STS = ?"));
        st.setParam(0, serie);
        st.setParam(1, QString::fromLatin1(ReducaoZGerada));
        st.execute();
        if (st.next())
            naoTransmitidos = st.value(0).toInt();
        st.close();
    }
    const QString aviso = BlocoXReducaoZ::AvisoNaoTransmitidos(naoTransmitidos, PastaReducaoZ());
    if (!aviso.isEmpty()) {
        log(aviso);
        Messages::information(aviso);
    }
}

// Writes the document of one reduction, found by printer, CRO and CRZ. False means that no such
// row exists or that it has no grand total; XMLAssinado is then left as it came. The row's status
// is the caller's business.
bool TBlocoX::GeraArquivoReducaoZ(const QString &NFE, int CRO, int CRZ, const QString &FileName, QString &XMLAssinado,
                                  QStringList &ocorrencias)
{
    log(QStringLiteral("Inicio gera redução Z"));
    // The destructor writes the closing log line on each way out, the early returns and exceptions
    // included.
    struct Fim {
        TBlocoX &b;
        ~Fim() { b.log(QStringLiteral("Fim geração redução Z")); }
    } fim{*this};

    TPdvBlocoX b(m_servicos.certificados);
    PreencheCabecalho(b);
    FbTransaction &t = m_conexao.readTransaction();
    // The ninth column is the first receipt number of the period: one after the COO of the
    // previous CRZ, or the lowest receipt of the day when there is no previous reduction. If CRZ
    // 120 ended at COO 5000 and CRZ 121 at 5080, the items run from 5001 to 5080. The PLAN names
    // IDX_R04_DTE, so Firebird refuses the statement if that index is dropped or renamed.
    FbStatement z(
        t, QStringLiteral("select R.R02_DTM, R.R02_CRZ, R.R02_COO, R.R02_CRO, R.R02_VBD, R.R02_DTE, R.R02_HRE, "
                          "R.R02_VGT, coalesce((select first 1 A.R02_COO + 1 from RELATORIOR02 A where A.R02_NFE = "
                          "R.R02_NFE and A.R02_CRZ = R.R02_CRZ - 1), (select min(C.R04_COO) from RELATORIOR04 C where "
                          "C.R04_NFE = R.R02_NFE and C.R04_DTE = R.R02_DTM PLAN (C INDEX (IDX_R04_DTE)))), "
                          "R.R02_COO from RELATORIOR02 R where "
                          "R.R02_NFE = ? and R.R02_CRO = ? and R.R02_CRZ = ?"));
    z.setParam(0, NFE);
    z.setParam(1, CRO);
    z.setParam(2, CRZ);
    z.execute();
    if (!z.next())
        return false;
    log(QStringLiteral("Inicio percorre redução Z"));
    const QDate dia = z.value(0).toDate();
    const Currency gt = Currency::fromVariant(z.value(7));
    // With neither a previous reduction nor a receipt on the day, the range shrinks to the
    // reduction's own COO.
    const int cooInicial = z.value(8).isNull() ? z.value(2).toInt() : z.value(8).toInt();
    const int cooFinal = z.value(9).toInt();
    TPdvBlocoX_ReducaoZ &rz = b.ReducoesZ;
    b.ECF.NumeroFabricacao = NFE;
    b.ECF.Tipo = m_auxiliar.TipoECF.trimmed();
    b.ECF.Marca = m_auxiliar.MarcaECF.trimmed();
    b.ECF.Modelo = m_auxiliar.ModeloECF.trimmed();
    b.ECF.Versao = m_auxiliar.VersaoSBECF.trimmed();
    b.ECF.Caixa = QStringLiteral("01");
    rz.DataReferencia = dia;
    rz.CRZ = z.value(1).toInt();
    rz.COO = z.value(2).toInt();
    rz.CRO = z.value(3).toInt();
    rz.VendaBrutaDiaria = Currency::fromVariant(z.value(4)).toDouble();
    rz.DataHoraEmissaoReducaoZ = QDateTime(z.value(5).toDate(), z.value(6).toTime());
    z.close();
    // The printer's own grand total or nothing: a sum of the stored days is no grand total.
    if (gt.isZero()) {
        // The problem is added to the list and not thrown, so the caller can go on with the
        // remaining reductions.
        ocorrencias << QStringLiteral("Redução Z %1 da impressora %2 sem grande total registrado: arquivo do Bloco X "
                                      "não gerado.")
                           .arg(CRZ)
                           .arg(NFE);
        return false;
    }
    rz.GT = gt.toDouble();
    rz.TotalizadoresParciais.Clear();

    QList<BlocoXItemReducaoZ> itens;
    {
        // Left joins keep an item whose product or receipt row is absent; such an item arrives
        // with NULL columns. The order by CRO and COO is required by Rateia, which recognises a
        // receipt by adjacent items.
        FbStatement st(
            t, QStringLiteral("select I.R05_CRO, I.R05_COO, I.R05_ITE, P.PRO_CCP, P.PRO_NOM, P.PRO_UND, P.PRO_CES, "
                              "coalesce(P.PRO_CFI, '99'), I.R05_CTP, I.R05_QTD, I.R05_PRU, I.R05_IDC, C.R04_COO, "
                              "C.R04_IDC, C.R04_STD, C.R04_DST, C.R04_AST from RELATORIOR05 I "
                              "left join PRODUTO P on P.PRO_COD = I.R05_PRO "
                              "left join RELATORIOR04 C on C.R04_NFE = I.R05_NFE and C.R04_COO = I.R05_COO and "
                              "C.R04_CRO = I.R05_CRO "
                              "where I.R05_NFE = ? and I.R05_CRO = ? and I.R05_COO between ? and ? "
                              "order by I.R05_CRO, I.R05_COO, I.R05_ITE"));
        st.setParam(0, NFE);
        st.setParam(1, CRO);
        st.setParam(2, cooInicial);
        st.setParam(3, cooFinal);
        st.execute();
        while (st.next()) {
            BlocoXItemReducaoZ it;
            it.cro = st.value(0).toInt();
            it.coo = st.value(1).toInt();
            it.item = st.value(2).toInt();
            it.codigo = corta(st.value(3), 14);
            it.nome = corta(st.value(4), 40);
            it.unidade = corta(st.value(5), 6);
            it.cest = corta(st.value(6), 7);
            it.ncm = corta(st.value(7), 8);
            it.totalizador = corta(st.value(8), 7);
            it.quantidade = Currency::fromVariant(st.value(9));
            it.preco = Currency::fromVariant(st.value(10));
            // Anything other than "N" counts as cancelled, NULL included. An item without its
            // receipt therefore also gets cupomCancelado set, besides temCupom being false.
            it.itemCancelado = blxTexto(st.value(11)).trimmed() != QLatin1String("N");
            it.temCupom = !st.value(12).isNull();
            it.cupomCancelado = blxTexto(st.value(13)).trimmed() != QLatin1String("N");
            it.subtotal = Currency::fromVariant(st.value(14));
            it.desconto = Currency::fromVariant(st.value(15));
            it.acrescimo = Currency::fromVariant(st.value(16));
            itens.append(it);
        }
        st.close();
    }
    // The spreading must come before the grouping, because it works receipt by receipt and
    // grouping merges items of different receipts.
    itens = BlocoXReducaoZ::Rateia(std::move(itens));

    // The first column is the register's own code, used to match the items; the second is the
    // identification to report, taken from TOTALIZADORPAF when it has one. The listed codes are
    // excluded whatever their case.
    FbStatement tot(t, QStringLiteral("select T.R03_CTP, coalesce(P.CTP_CTP, T.R03_CTP), T.R03_VAT from RELATORIOR03 T "
                                      "left join TOTALIZADORPAF P on P.CTP_NFE = T.R03_NFE and P.CTP_R03 = T.R03_CTP "
                                      "where T.R03_NFE = ? and T.R03_CRO = ? and T.R03_CRZ = ? and upper(T.R03_CTP) "
                                      "not in ('OPNF', 'CAN-T', 'CAN-S', 'CAN-N', 'AT', 'AS', 'DT', 'DS') "
                                      "order by T.R03_CTP"));
    tot.setParam(0, NFE);
    tot.setParam(1, CRO);
    tot.setParam(2, CRZ);
    tot.execute();
    while (tot.next()) {
        TPdvBlocoX_Totalizador &tp = rz.TotalizadoresParciais.Add();
        tp.Identificacao = blxTexto(tot.value(1)).trimmed();
        tp.Valor = Currency::fromVariant(tot.value(2)).toDouble();
        // A totalizer without matching items still goes out with its value and no products. Items
        // whose totalizer is not among the selected rows do not appear in the document.
        for (const BlocoXItemReducaoZ &g : BlocoXReducaoZ::AgrupaPorProduto(itens, blxTexto(tot.value(0)).trimmed())) {
            TPdvBlocoX_Produto &p = tp.Produtos.Add();
            p.Codigo.Tipo = TpcTipoCodigo::tpcProprio;
            p.Codigo.CodigoCEST = g.cest;
            p.Codigo.CodigoNCMSH = g.ncm;
            p.Codigo.CodigoProprio = g.codigo;
            p.Descricao = g.nome;
            // The register keeps the fraction of a unit: it is reported as it is.
            p.Quantidade = g.quantidade.toDouble();
            p.Unidade = g.unidade;
            p.ValorDesconto = g.valorDesconto.toDouble();
            p.ValorAcrescimo = g.valorAcrescimo.toDouble();
            p.ValorTotalLiquido = g.valorTotal.toDouble();
            p.ValorCancelamento = g.valorCancelado.toDouble();
        }
    }
    tot.close();
    rz.SaveToFile(FileName, true);
    XMLAssinado = rz.XMLAssinado;
    return true;
}

// Queries a transmitted reduction and records the answer in its RELATORIOR02 row. When the answer
// is "Erro 3001:", the receipt quoted in it is queried in turn and becomes the one stored. If
// either query gets no answer, the row is left as it was.
void TBlocoX::ConsultarProcArquivoReducaoZ(const QString &Recibo, const QString &NFE, int CRO, int CRZ)
{
    if (Recibo.trimmed().isEmpty())
        throw PdvError(QStringLiteral("Informe o recibo do arquivo transmitido antes de continuar!"));
    const Configuracao c = leConfiguracao();
    TPdvBlocoX b(m_servicos.certificados);
    prepara(b, c);
    TConsultarProcessamentoArquivoBlocoX &ws = b.WebServices().ConsultarProcessamentoArquivoBlocoX;
    // ws is shared by both queries, so it is cleared first and its fields afterwards describe the
    // latest one.
    const auto consulta = [&](const QString &recibo) {
        ws.Clear();
        b.ConsultarProcessamentoArquivo.Recibo = recibo;
        b.ConsultarProcessamentoArquivo.GerarXML(true);
        ws.SetXML(b.ConsultarProcessamentoArquivo.XMLAssinado);
        ws.UsarCData = true;
        return ws.Executar();
    };
    if (!consulta(Recibo.trimmed()))
        return;
    // Reads ws when called, not when defined, so after a second query it gives that query's text.
    // For the known state registration error a plain explanation is put ahead of the service's own
    // message.
    const auto mensagem = [&ws] {
        QString m = ws.SituacaoProcStr;
        if (m.contains(QLatin1String("Erro 1001: Schema inválido: The 'Ie' element is invalid")))
            m = QStringLiteral("Inscrição estadual inválida. Favor corrigir no cadastro de filiais.")
                + QLatin1Char('\r') + m;
        return m;
    };
    // The values fill the first placeholders in order and the row's key the last three, so the SQL
    // passed in must end with R02_NFE, R02_CRO and R02_CRZ in that sequence.
    const auto grava = [&](const QString &sql, const QVariantList &valores) {
        TransactionGuard g(m_conexao);
        FbStatement up(g.transaction(), sql);
        int i = 0;
        for (const QVariant &v : valores)
            up.setParam(i++, v);
        up.setParam(i++, NFE);
        up.setParam(i++, CRO);
        up.setParam(i, CRZ);
        up.execute();
        up.close();
        g.commit();
    };
    // Taken out before the second query, which replaces the SituacaoProcStr it is read from.
    const QString segundo = BlocoXReducaoZ::ReciboErro3001(ws.SituacaoProcStr);
    if (ws.SituacaoProcStr.contains(QLatin1String("Erro 3001:"))) {
        if (!consulta(segundo))
            return;
        // Here the stored receipt is replaced as well. The numeric status overwrites the generated
        // mark, so the row leaves the count of files waiting for transmission.
        grava(QStringLiteral("update RELATORIOR02 set R02_REC = ?, R02_STS = ?, R02_MEN = ? where R02_NFE = ? and "
                             "R02_CRO = ? and R02_CRZ = ?"),
              {ws.Recibo.trimmed(), QString::number(ws.SituacaoProcCod), mensagem()});
        return;
    }
    // The usual answer updates status and message only; R02_REC is not touched.
    grava(QStringLiteral("update RELATORIOR02 set R02_STS = ?, R02_MEN = ? where R02_NFE = ? and R02_CRO = ? and "
                         "R02_CRZ = ?"),
          {QString::number(ws.SituacaoProcCod), mensagem()});
}
