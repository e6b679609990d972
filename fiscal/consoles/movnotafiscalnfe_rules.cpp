#include "movnotafiscalnfe_rules.h"

#include <fiscal/notas/movnotafiscal_rules.h>
#include <fiscal/notas/nfe.h>
#include <fiscal/notas/nfe_geranota.h>
#include <fiscal/notas/notafiscalxml_p.h>
#include <fiscal/paf/dm_arquivoauxiliar.h>
#include <fiscal/tributos/ibpt.h>

#include <cloud/zeltonuvemapi.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/lookupsql.h>
#include <core/sistema.h>
#include <core/sqlquery.h>
#include <core/textutils.h>
#include <core/transactionguard.h>
#include <kit/nfe/zovnfedatasets.h>
#include <platform/pdverror.h>

#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QRandomGenerator>

using namespace notafiscalxml;

NfeNotaServicos NfeNotaServicos::doModulo(TFrmDM &dm)
{
    NfeNotaServicos s;
    s.dataSets = dm.zovNFeDataSets();
    s.nfe = dm.NFe();
    s.ibpt = dm.LibIBPT();
    s.versaoPrograma = TFrmDM::VersaoSistema();
    s.md5Txt = dm.pArquivoAuxiliar() ? dm.pArquivoAuxiliar()->MD5TXT : QString();
    s.pastaXmlDestinatario = TSistema::GetInstance()->GetPathDataSistemaXMLDestinatario();
    return s;
}

TMovNotaFiscalNFeRules::TMovNotaFiscalNFeRules(FbDatabase &conexao, const TClientDataSet &propriedade,
                                               const NfeNotaServicos &servicos, int codigo, int layoutDanfe,
                                               QObject *parent)
    : QObject(parent),
      m_db(conexao),
      m_prop(propriedade),
      m_servicos(servicos),
      m_codigo(codigo),
      m_layoutDanfe(layoutDanfe)
{
}

namespace {

QString dataHora(const TNFe &nfe, const QDateTime &momento, const QString &uf)
{
    return momento.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")) + nfe.GetFuso(uf, momento.date());
}

// "1.234,56" as the additional information shows amounts.
QString moeda(Currency c, const QString &mascara = QStringLiteral("###,##0.00;"))
{
    return FormatarMoeda(mascara, 0, false, c.roundTo(2)).trimmed();
}

bool umDe(const QString &v, std::initializer_list<const char *> lista)
{
    for (const char *c : lista)
        if (v == QLatin1String(c))
            return true;
    return false;
}

QList<QVariantMap> linhas(FbDatabase &db, const QString &sql, int codigo)
{
    QList<QVariantMap> r;
    TransactionGuard leitura(db);
    FbStatement st(leitura.transaction(), sql);
    st.setParam(QStringLiteral("NFS_COD"), codigo);
    st.execute();
    while (st.next())
        r << linha(st);
    return r;
}

} // namespace

bool TMovNotaFiscalNFeRules::GeraXmlNFe()
{
    try {
        if (!gera())
            return true;
    } catch (const std::exception &e) {
        m_tagBotao = 8;
        mostra(QStringLiteral("<--- Arquivo XML da Nota Fiscal Apresentou Erros!"));
        emit erro(QStringLiteral("Erro: ") + QLatin1Char('\r') + errorText(e));
        throw;
    }
    return !m_xmlNFe.trimmed().isEmpty();
}

// False when the note was sent already and is left as it is.
bool TMovNotaFiscalNFeRules::gera()
{
    if (!m_servicos.dataSets)
        PDV_SERVICO_AUSENTE("datasets da NF-e");
    if (!m_servicos.nfe)
        PDV_SERVICO_AUSENTE("serviços fiscais");
    TzovNFeDataSets &ds = *m_servicos.dataSets;
    const TNFe &nfe = *m_servicos.nfe;
    const Propriedades prop(m_prop);
    const int afen = prop.inteiro(QStringLiteral("PRS_AFEN"));
    const int aamb = prop.inteiro(QStringLiteral("PRS_AAMB"));
    const auto campo = [&ds](const char *nome, const QString &valor) {
        ds.Campo(QLatin1String(nome)).SetAsString(valor);
    };
    DestinoDataSets<TzovNFeDataSets> xml(ds);
    const ModeloNota modelo = ModeloNota::nfe();

    const QList<QVariantMap> notas = linhas(
        m_db,
        QStringLiteral("select NF.*, CLI.CLI_TIP, CLI.CLI_INF, CLI.CLI_RAZ, CLI.CLI_END, CLI.CLI_CPL, CLI.CLI_BAI, "
                       "CLI.CLI_CEP, CLI.CLI_DDD, "
                       "CLI.CLI_FON, CLI.CLI_INE, CLI.CLI_NRO, CLI.CLI_ICM, CLI.CLI_INM, CLI.CLI_PAS, CLI.CLI_EMA, "
                       "CLIMUN.MUN_NOM, "
                       "CLIMUN.MUN_EST, CLIMUN.MUN_IBG, CFO_NOM, DOF_INF, DOF_INE, DOF_RAZ, DOF_NMF, DOF_END, DOF_NRO, "
                       "DOF_CPL, DOF_BAI, "
                       "DOF_CEP, DOF_DDD, DOF_FON, DOF_LGM, DOF_OSF, DOF_SFI, DOF_CNA, DOFMUN.MUN_NOM as DOF_MUN_NOM, "
                       "DOFMUN.MUN_EST as DOF_MUN_EST, DOFMUN.MUN_IBG as DOF_MUN_IBG, MOV_ECF, MOV_SIT, FST_INE, "
                       "OPC_NOM, OPC_GNO, NOP_NOM "
                       "from NOTAFISCAL NF "
                       "left outer join DOCUMENTOFISCAL on DOF_COD = NF.NFS_DOF "
                       "left outer join MUNICIPIO DOFMUN on DOFMUN.MUN_COD = DOF_MUN "
                       "left outer join CLIENTE CLI on CLI.CLI_TIP = NF.NFS_TPC and CLI.CLI_INF = NF.NFS_INC "
                       "left outer join MUNICIPIO CLIMUN on CLIMUN.MUN_COD = CLI.CLI_MUN "
                       "left outer join CFOP on CFO_COD = NF.NFS_CFO "
                       "left outer join OPERACAOCOMERCIAL on OPC_COD = NF.NFS_OPC "
                       "left outer join NATUREZAOPERACAO on NOP_COD = OPC_NOP "
                       "left outer join MOVIMENTO on MOV_COD = NF.NFS_MOV "
                       "left outer join FILIALINSCRICAOST on FST_INF = DOF_INF and FST_EST = CLIMUN.MUN_EST "
                       "where NF.NFS_COD = :NFS_COD"),
        m_codigo);
    if (notas.isEmpty())
        throw PdvError(QStringLiteral("Nota fiscal %1 não encontrada.").arg(m_codigo));
    const QVariantMap &n = notas.constFirst();
    const auto v = [&n](const char *c) { return n.value(QLatin1String(c)).toString(); };
    const auto dinheiro = [&n](const char *c) { return Currency::fromVariant(n.value(QLatin1String(c))); };

    // A note sent already (receipt or protocol under this emission form) is the later steps' to settle.
    const QString tgn = v("NFS_TGN").trimmed();
    const bool enviada = !v("NFS_RCB").trimmed().isEmpty() || !v("NFS_PTC").trimmed().isEmpty();
    if (enviada && (tgn == QString::number(afen) || (tgn == QLatin1String("2") && afen == 1)))
        return false;

    mostra(QStringLiteral("---> Inicia a geração do XML"));
    const QList<QVariantMap> itens = linhas(
        m_db,
        QStringLiteral("select NFI.*, PRO_CFI, PRO_CCP, PRO_TER, PRO_TRI, PRO_EAN, PRO_FCI, "
                       "cast(coalesce(NFI_TOT, 0) + coalesce(NFI_VLF, 0) + coalesce(NFI_VLS, 0) - coalesce(NFI_DES, 0) "
                       "+ coalesce(NFI_VLD, 0) + coalesce(NFI_ACR, 0) as numeric(15,2)) as TOTAL, CFO_TIP, PRO_ORI "
                       "from NOTAFISCALITENS NFI "
                       "left outer join NOTAFISCAL on NFS_COD = NFI.NFI_NFS "
                       "left outer join PRODUTO on PRO_COD = NFI.NFI_PRO "
                       "left outer join CFOP on CFO_COD = coalesce(NFI.NFI_CFO, NFS_CFO) "
                       "where NFI.NFI_NFS = :NFS_COD order by NFI.NFI_COD"),
        m_codigo);
    const QList<QVariantMap> parcelas =
        linhas(m_db,
               QStringLiteral("select NFP_NFS, NFP_FPA, NFP_NFE, NFP_INT, NFP_CTC, NFP_BDC, NFP_AUT, NFP_VLR, NFP_DTV, "
                              "(select count(*) from NOTAFISCALPARCELAS P where P.NFP_NFS = :NFS_COD) as PARCELAS "
                              "from NOTAFISCALPARCELAS where NFP_NFS = :NFS_COD order by NFP_DTV"),
               m_codigo);

    // A build that failed half-way leaves its records open; each note starts afresh.
    ds.Cancelar();
    ds.LoteNFe().clear();
    ds.Incluir();
    mostra(QStringLiteral("---> XML -> Dados da NF-e"));

    // Identification.
    const QString ufEmitente = v("DOF_MUN_EST").trimmed();
    const QString ufCliente = v("MUN_EST").trimmed();
    const QString fin = v("NFS_FIN").trimmed();
    const QString cfop = v("NFS_CFO").trimmed();
    const QDate hoje = QDate::currentDate();
    const QDate emissao = n.value(QStringLiteral("NFS_DTE")).toDate();
    const QString cnf = codigoNumerico(m_db, m_codigo, v("NFS_CNF").trimmed());
    escreveIdentificacao(xml, n, modelo, nfe.R_Cod_Uf_IBGE(ufEmitente), cnf, aamb, m_servicos.versaoPrograma);
    campo("dhEmi_B09", dataHora(nfe, QDateTime(emissao, QTime(0, 0)), ufEmitente));
    const QDate saida = n.value(QStringLiteral("NFS_DTS")).toDate();
    const QString hrs = SomenteNumeros(v("NFS_HRS"));
    if (saida.isValid() && !hrs.isEmpty())
        campo("dhSaiEnt_B10",
              dataHora(nfe, QDateTime(saida, QTime(hrs.left(2).toInt(), hrs.mid(2, 2).toInt())), ufEmitente));
    const QChar destino = cfop.isEmpty() ? QChar() : cfop.at(0);
    campo("idDest_B11a", (destino == u'1' || destino == u'5')   ? QStringLiteral("1")
                         : (destino == u'2' || destino == u'6') ? QStringLiteral("2")
                                                                : QStringLiteral("3"));
    campo("indFinal_B25a", v("NFS_ICF").trimmed());
    campo("indPres_B25b", fin == QLatin1String("1") ? v("NFS_IPC").trimmed() : QStringLiteral("0"));
    static const char *const impressao[] = {"1", "2", "3", "3", "3"};
    if (m_layoutDanfe >= 1 && m_layoutDanfe <= 5)
        campo("tpImp_B21", QLatin1String(impressao[m_layoutDanfe - 1]));
    campo("tpEmis_B22", afen == 2 ? QStringLiteral("4") : QString::number(afen));
    if (afen == 2)
        escreveContingencia(xml, dataHora(nfe, QDateTime::currentDateTime(), ufEmitente));
    if (hoje >= QDate(2021, 9, 1) && fin == QLatin1String("1") && umDe(v("NFS_IPC").trimmed(), {"2", "3", "4", "9"}))
        campo("indIntermed_B25c", v("NFS_IMK").trimmed());

    // Referenced documents.
    {
        QList<QVariantMap> refs;
        // In the order they were entered: "the first" is then always the same row, whatever the pages hold.
        if (fin != QLatin1String("1") || cfop.mid(1, 3) == QLatin1String("929"))
            refs = linhas(m_db,
                          QStringLiteral("select NFR_CHA, NFR_ECF, NFR_COO from NOTAFISCALREF where NFR_NFS = :NFS_COD "
                                         "order by NFR_COD"),
                          m_codigo);
        const auto referencia = [&](const QVariantMap &r, bool cupom) {
            ds.IncluirPart(QStringLiteral("NREF"));
            if (cupom) {
                campo("mod_BA21", QStringLiteral("2D"));
                // The schema takes the printer's number in 3 digits and the coupon's in 6.
                campo("nECF_BA22", zeros(3, r.value(QStringLiteral("NFR_ECF")).toString()));
                campo("nCOO_BA23", zeros(6, r.value(QStringLiteral("NFR_COO")).toString()));
            } else {
                campo("refNFe_BA02", r.value(QStringLiteral("NFR_CHA")).toString().trimmed());
            }
            ds.SalvarPart(QStringLiteral("NREF"));
        };
        if (fin == QLatin1String("2") || fin == QLatin1String("3")) {
            referencia(refs.value(0), false);
        } else if (fin == QLatin1String("4")) {
            for (const QVariantMap &r : refs)
                referencia(r, r.value(QStringLiteral("NFR_CHA")).toString().trimmed().isEmpty());
        }
        if (cfop.mid(1, 3) == QLatin1String("929") && !refs.isEmpty())
            referencia(refs.constFirst(), true);
    }

    // Issuer.
    mostra(QStringLiteral("---> XML -> Dados do Emitente NF-e"));
    escreveEmitente(xml, n, modelo);

    // Recipient.
    mostra(QStringLiteral("---> XML -> Dados do Destinatario NF-e"));
    const QString cliInf = v("CLI_INF");
    const bool brasil = inteiro64(v("CLI_PAS")) == 1;
    const bool contribuinte = v("CLI_ICM").trimmed() == QLatin1String("S");
    const bool isento = v("CLI_INE").trimmed() == QLatin1String("ISENTO");
    bool comCpf = false;
    // The empty-tag mark stays on the field: a foreign customer's must not reach the next note.
    ds.Campo(QStringLiteral("idEstrangeiro_E03a")).SetGeraTagVazia(!brasil);
    if (brasil) {
        if (cliInf.size() == 14) {
            campo("CNPJ_E02", zeros(14, SomenteNumeros(cliInf)));
        } else if (cliInf.size() == 11) {
            campo("CPF_E03", zeros(11, SomenteNumeros(cliInf)));
            comCpf = true;
        }
    } else {
        campo("CNPJ_E02", QString());
    }
    escrevePaisDestinatario(xml, m_db, n);
    campo("fone_E16", fone(v("CLI_DDD"), v("CLI_FON"), 8));
    campo("indIEDest_E16a", !contribuinte ? QStringLiteral("9") : isento ? QStringLiteral("2") : QStringLiteral("1"));
    campo("xNome_E04", limpo(v("CLI_RAZ"), 60));
    escreveEnderecoDestinatario(xml, n);
    // The digits only: blanks after them are refused by the schema.
    if (brasil && contribuinte && !isento)
        campo("IE_E17", SomenteNumeros(v("CLI_INE")).left(14));
    campo("email_E19", limpo(v("CLI_EMA"), 60).trimmed());
    const QString cna = v("DOF_CNA").trimmed();
    if (!cna.isEmpty()) {
        ds.IncluirPart(QStringLiteral("AUTXML"));
        if (cna.size() == 11)
            campo("CPF_GA03", zeros(11, SomenteNumeros(cna)));
        else
            campo("CNPJ_GA02", zeros(14, SomenteNumeros(cna)));
        ds.SalvarPart(QStringLiteral("AUTXML"));
    }
    if (aamb == 2) {
        if (!comCpf)
            campo("CNPJ_E02", brasil ? zeros(14, SomenteNumeros(cliInf)) : QString());
        campo("xNome_E04", QStringLiteral("NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"));
    }

    // Items.
    mostra(QStringLiteral("---> XML -> Dados do Item da NF-e (Tributacao, Observacoes, Etc)"));
    const bool simples = v("NFS_REG").trimmed() == QLatin1String("1");
    const Currency taxaSimples = dinheiro("DOF_SFI");
    Currency tributoFederal, tributoEstadual, baseSt5405, valorSt5405;
    bool item5405 = false, reducaoSp = false, diferimentoPr = false;
    TPdvIBPTax *tabela = nullptr;
    int numero = 0;
    for (const QVariantMap &i : itens) {
        const auto t = [&i](const char *c) { return i.value(QLatin1String(c)).toString(); };
        const auto m = [&i](const char *c) { return Currency::fromVariant(i.value(QLatin1String(c))); };
        ++numero;
        ds.IncluirItem();
        const bool cfop5405 = t("NFI_CFO").trimmed() == QLatin1String("5405");
        item5405 = item5405 || cfop5405;

        escreveProduto(xml, i, modelo, numero, fin, cfop, false);
        QString adicional = t("NFI_IAD");
        adicional.replace(QLatin1Char('\r'), QLatin1Char('|')).remove(QLatin1Char('\n'));
        const QString cstItem = t("NFI_CST").trimmed();
        const int origem = (!cstItem.isEmpty() && cstItem.at(0).isDigit()) ? cstItem.at(0).digitValue() : 0;
        if ((origem == 3 || origem == 5 || origem == 8) && !t("PRO_FCI").trimmed().isEmpty()) {
            campo("nFCI_I70", t("PRO_FCI").trimmed());
            adicional = t("PRO_FCI").trimmed();
        }
        campo("infAdProd_V01", adicional);

        // ICMS, with the Simples credit where the situation carries it.
        const QString codigo = escreveIcmsItem(xml, m_db, nfe, i, modelo, simples, taxaSimples);
        if (cfop5405 && (codigo == QLatin1String("500") || (!simples && codigo == QLatin1String("60")))) {
            baseSt5405 += m("NFI_BST");
            valorSt5405 += m("NFI_SVS");
        }
        if (!simples && codigo == QLatin1String("20") && ufEmitente == QLatin1String("SP")
            && m("NFI_RED").roundTo(2) == Currency::fromDouble(61.11))
            reducaoSp = true;
        if (!simples && codigo == QLatin1String("51")) {
            campo("vICMSOp_N16a", valor2(m("NFI_ICV") + m("NFI_IDV")));
            campo("pDif_N16b", FormatarDecimalPonto(4, m("NFI_IDP")));
            campo("vICMSDif_N16c", valor2(m("NFI_IDV")));
        }
        if (!simples && (codigo == QLatin1String("51") || codigo == QLatin1String("90"))
            && ufEmitente == QLatin1String("PR") && v("CLI_ICM").trimmed() == QLatin1String("S")
            && ufCliente == QLatin1String("PR") && m("NFI_IDP").roundTo(2) == Currency::fromDouble(33.33))
            diferimentoPr = true;
        // Interstate sale to a final consumer.
        if (m("NFI_PPAR") > Currency()) {
            campo("vBCUFDest_NA03", valor2(m("NFI_VBCD")));
            campo("vBCFCPUFDest_NA04", valor2(m("NFI_VBCD")));
            campo("pFCPUFDest_NA05", valor2(m("NFI_PFCP")));
            campo("pICMSUFDest_NA07", valor2(m("NFI_PIUD")));
            campo("pICMSInter_NA09", valor2(m("NFI_PINT")));
            campo("pICMSInterPart_NA11", valor2(m("NFI_PPAR")));
            campo("vFCPUFDest_NA13", valor2(m("NFI_VFCP")));
            campo("vICMSUFDest_NA15", valor2(m("NFI_VIUD")));
            campo("vICMSUFRemet_NA17", valor2(m("NFI_VIUO")));
        }

        escreveIpi(xml, i);
        escrevePisCofins(campo, i);

        if (t("CFO_TIP").trimmed() == QLatin1String("S")) {
            if (!m_servicos.ibpt)
                throw PdvError(QStringLiteral("Tabela de itens ainda não foi aberta!"));
            tabela = &m_servicos.ibpt->GetTable(ufEmitente);
            escreveTributoItem(xml, *tabela, i, tributoFederal, tributoEstadual);
        }
        if (dinheiro("NFS_TID") > Currency()) {
            campo("pDevol_UA02", valor2(m("NFI_IPP")));
            campo("vIPIDevol_UA04", valor2(m("NFI_IPV")));
        }
        ds.SalvarItem();
    }

    // Totals.
    mostra(QStringLiteral("---> XML -> Totalizadores da NF-e"));
    const QString zero = QStringLiteral("0.00");
    escreveTotais(xml, n, modelo, tributoFederal + tributoEstadual);

    // Payments and billing.
    mostra(QStringLiteral("---> XML -> Dados de Cobranca da Nf-e"));
    bool pagamento = false, cobranca = false;
    Currency totalCobranca, pagos;
    if (fin != QLatin1String("3") && fin != QLatin1String("4")) {
        int duplicata = 0;
        for (const QVariantMap &p : parcelas) {
            const QString tipo = p.value(QStringLiteral("NFP_NFE")).toString().trimmed();
            const QDate vencimento = p.value(QStringLiteral("NFP_DTV")).toDate();
            const Currency valor = Currency::fromVariant(p.value(QStringLiteral("NFP_VLR")));
            pagos += escrevePagamento(xml, m_db, modelo, p, tipo, emissao);
            pagamento = true;
            if ((fin == QLatin1String("1") || fin == QLatin1String("2"))
                && (parcelas.size() > 1 || vencimento != emissao)) {
                ds.IncluirCobranca();
                campo("nDup_Y08", PreencherZeros(3, true, ++duplicata));
                campo("dVenc_Y09", vencimento.toString(QStringLiteral("yyyy-MM-dd")));
                campo("vDup_Y10", valor2(valor));
                totalCobranca += valor;
                ds.SalvarCobranca();
                cobranca = true;
            }
        }
    }
    if (!pagamento) {
        ds.IncluirPart(QStringLiteral("YA"));
        campo("tPag_YA02", QStringLiteral("90"));
        campo("vPag_YA03", zero);
        ds.SalvarPart(QStringLiteral("YA"));
    } else {
        escreveTroco(xml, pagos, dinheiro("NFS_TON"));
    }
    if (pagamento && cobranca) {
        campo("nFat_Y03", QStringLiteral("001"));
        campo("vOrig_Y04", valor2(totalCobranca));
        if (hoje >= QDate(2018, 9, 3) || aamb == 2)
            campo("vDesc_Y05", zero);
        campo("vLiq_Y06", valor2(totalCobranca));
    }
    if (hoje >= QDate(2021, 9, 1) && inteiro64(v("NFS_IMK")) == 1) {
        campo("CNPJ_YB02", v("NFS_MKC").trimmed());
        campo("idCadIntTran_YB03", v("NFS_MKN").trimmed());
    }

    // Transport.
    mostra(QStringLiteral("---> XML -> Dados do Transporte"));
    static const QHash<QString, QString> modalidades = {
        {QStringLiteral("1"), QStringLiteral("0")}, {QStringLiteral("2"), QStringLiteral("1")},
        {QStringLiteral("3"), QStringLiteral("2")}, {QStringLiteral("4"), QStringLiteral("3")},
        {QStringLiteral("5"), QStringLiteral("4")}, {QStringLiteral("9"), QStringLiteral("9")}};
    if (modalidades.contains(v("NFS_FPC").trimmed()))
        campo("modFrete_X02", modalidades.value(v("NFS_FPC").trimmed()));
    const QString transportador = SomenteNumeros(v("NFS_TCN"));
    if (!v("NFS_TCN").trimmed().isEmpty()) {
        if (transportador.size() >= 12)
            campo("CNPJ_X04", zeros(14, transportador));
        else if (transportador.size() == 11)
            campo("CPF_X05", zeros(11, transportador));
        campo("xNome_X06", limpo(v("NFS_TNM"), 60));
        if (transportador.size() > 11 && !SomenteNumeros(v("NFS_TIN")).isEmpty())
            campo("IE_X07", SomenteNumeros(v("NFS_TIN")));
        campo("xEnder_X08", limpo(v("NFS_TEN"), 60));
        campo("xMun_X09", limpo(v("NFS_TMN"), 60));
        campo("UF_X10", v("NFS_TUF").left(2));
    }
    const Currency freteSt = dinheiro("NFS_VFS");
    const Currency icmsFrete = percentual(freteSt, dinheiro("NFS_AFS").toDouble());
    if (freteSt > Currency()) {
        campo("vServ_X12", valor2(freteSt));
        campo("vBCRet_X13", valor2(freteSt));
        campo("pICMSRet_X14", valor2(dinheiro("NFS_AFS")));
        campo("vICMSRet_X15", valor2(icmsFrete));
        campo("CFOP_X16", cfop.left(1) + QStringLiteral("360"));
        campo("cMunFG_X17", v("DOF_MUN_IBG"));
    }
    campo("placa_X19", v("NFS_PLC").left(8));
    campo("UF_X20", v("NFS_PUF").left(2));
    if (nfe.ValidaVolume(dinheiro("NFS_QTD"), v("NFS_ESP"), v("NFS_MAR"), v("NFS_VNU"), dinheiro("NFS_PSL"),
                         dinheiro("NFS_PSB"))) {
        ds.IncluirPart(QStringLiteral("VOL"));
        campo("qVol_X27", QString::number(qint64(dinheiro("NFS_QTD").toDouble())));
        campo("esp_X28", limpo(v("NFS_ESP"), 60));
        campo("marca_X29", limpo(v("NFS_MAR"), 60));
        campo("nVol_X30", v("NFS_VNU").left(60));
        campo("pesoL_X31", FormatarDecimalPonto(3, dinheiro("NFS_PSL")));
        campo("pesoB_X32", FormatarDecimalPonto(3, dinheiro("NFS_PSB")));
        ds.SalvarPart(QStringLiteral("VOL"));
    }

    if (ufCliente == QLatin1String("EX") && cfop.startsWith(QLatin1Char('7'))) {
        campo("UFSaidaPais_ZA02", v("NFS_UFE").left(2));
        campo("xLocExporta_ZA03", limpo(v("NFS_LEQ"), 60));
    }

    // The program's technical responsible, from the installation's settings; without a CNPJ the
    // group is left out, as an empty one is refused by the schema.
    escreveResponsavelTecnico(xml, hoje, aamb);

    // Additional information.
    mostra(QStringLiteral("---> XML -> Dados Adicionais"));
    // No label without its value: a station with no PAF digest prints no empty "MD5 TXT:".
    QString info = m_servicos.md5Txt.trimmed().isEmpty() ? QString()
                                                         : QStringLiteral("MD5 TXT: ") + m_servicos.md5Txt + QLatin1Char('|');
    if (prop.texto(QStringLiteral("PRS_ARNF")).trimmed() == QLatin1String("S") && !v("NFS_MOV").trimmed().isEmpty()) {
        TSQLQuery q(m_db);
        if (locateSqlBound(QStringLiteral("MOVIMENTO left outer join FUNCIONARIO on FUN_COD = MOV_FUN "), q,
                           {QStringLiteral("MOV_COD")}, {int(inteiro64(v("NFS_MOV")))})
            && !q.FieldByName(QStringLiteral("FUN_NOM"))->AsString().trimmed().isEmpty())
            info += QStringLiteral("Vendedor: ") + q.FieldByName(QStringLiteral("FUN_NOM"))->AsString().trimmed()
                    + QLatin1Char('|');
    }
    if (dinheiro("NFS_ACR") > Currency())
        info += QStringLiteral("VALOR DO ACRESCIMO: ") + moeda(dinheiro("NFS_ACR")) + QLatin1Char('|');
    if (dinheiro("NFS_TID") > Currency())
        info += QStringLiteral("VALOR DO IPI DEVOLVIDO: ") + moeda(dinheiro("NFS_TID")) + QLatin1Char('|');
    if (freteSt > Currency())
        info += QStringLiteral("FRETE SUBSTITUIÇÃO TRIBUTÁRIA|")
                + (QStringLiteral("VALOR DO FRETE: ") + moeda(freteSt) + QStringLiteral("  VALOR DO ICMS DO FRETE: ")
                   + moeda(icmsFrete))
                      .left(68)
                + QLatin1Char('|');
    if (ufCliente == QLatin1String("SC") && item5405) {
        info += QStringLiteral("|Imposto Retido por Substituição Tributária, RICMS-SC/01 - Anexo 3");
        if (v("CLI_ICM").trimmed() == QLatin1String("S") && baseSt5405 > Currency())
            info += QStringLiteral("|Base de Cálculo do ICMS por Substituição Tributária = R$ ")
                    + moeda(baseSt5405, QStringLiteral("##0.00;"))
                    + QStringLiteral("|ICMS Retido Anteriormente por Substituição Tributária = R$ ")
                    + moeda(valorSt5405, QStringLiteral("##0.00;"));
    }
    if (reducaoSp)
        info += QStringLiteral("BC Icms reduzida em 61,11% sobre o valor da operação conf. decreto 58765/2012|");
    if (diferimentoPr)
        info += QStringLiteral("Operação com diferimento parcial do imposto no valor de R$ ")
                + moeda(dinheiro("NFS_ICD"), QStringLiteral(",0.00"))
                + QStringLiteral(" de acordo com o ART. 28, item I do RICMS/2017|");
    for (const char *c :
         {"NFS_OB1", "NFS_OB2", "NFS_OB3", "NFS_OB4", "NFS_OB5", "NFS_OB6", "NFS_OB7", "NFS_OB8", "NFS_OB9", "NFS_AD1"})
        if (!v(c).trimmed().isEmpty())
            info += limpo(v(c)).trimmed() + QLatin1Char(' ');
    if (!v("NFS_AD2").trimmed().isEmpty())
        info += limpo(v("NFS_AD2")).trimmed();
    if (tributoFederal + tributoEstadual != Currency()) {
        info += QStringLiteral("|Trib aprox R$: ") + moeda(tributoFederal, QStringLiteral("###,##0.00"))
                + QStringLiteral(" Federal e ") + moeda(tributoEstadual, QStringLiteral("###,##0.00"))
                + QStringLiteral(" Estadual|Fonte: ");
        if (tabela)
            info += tabela->Fonte.leftJustified(34, QLatin1Char(' '), true) + tabela->ChaveArquivo();
    }
    campo("infCpl_Z03", info.trimmed());

    ds.Salvar();
    m_xmlNFe = ds.LoteNFe().isEmpty() ? QString() : ds.LoteNFe().constLast();
    m_chave = ds.Campo(QStringLiteral("Id_A03")).AsString().mid(3, 44);
    if (afen == 2) {
        QFile copia(m_servicos.pastaXmlDestinatario + m_chave + QStringLiteral("-EPEC.xml"));
        if (copia.open(QIODevice::WriteOnly | QIODevice::Truncate))
            copia.write(m_xmlNFe.toUtf8());
    }
    mostra(QStringLiteral("<--- Arquivo XML da Nota Fiscal Gerado com Sucesso!"));
    return true;
}
