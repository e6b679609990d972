/*
 * Builds one stored sales note into the NFC-e datasets and takes from them the XML text and the
 * access key. GeraXmlNFCe drives the work: it reads the note's row once, then runs the steps in
 * turn, each taking its values from that row and writing through the one Geracao object. The order
 * matters, because the item step gathers the tax sums that the totals need, and the XML can be
 * read only after the datasets are saved. Items, payments and the pre-sale document are read from
 * the database by their own steps. An error in a step leaves by exception, except in the
 * fiscal-information link, which swallows its own.
 */
#include "movnotafiscalnfce_rules.h"
#include <platform/relogio.h>

#include <fiscal/notas/nfe.h>
#include <fiscal/notas/notafiscalxml_p.h>
#include <fiscal/tributos/ibpt.h>

#include <core/check.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/lookupsql.h>
#include <core/sqlquery.h>
#include <core/textutils.h>
#include <core/transactionguard.h>
#include <kit/nfce/zovnfcedatasets.h>
#include <platform/pdverror.h>

#include <QtCore/QDateTime>
#include <QtCore/QVariantMap>

using namespace notafiscalxml;

// Only stores what it is given. The connection and the settings are kept as references and the
// services as copied pointers, so the caller must keep all of them alive as long as this object.
// Null services are accepted here and checked when they are needed.
TMovNotaFiscalNFCeRules::TMovNotaFiscalNFCeRules(FbDatabase &conexao, const TClientDataSet &propriedade,
                                                 const NfceNotaServicos &servicos, int codigo, int formaEmissao,
                                                 QObject *parent)
    : QObject(parent), m_db(conexao), m_prop(propriedade), m_servicos(servicos), m_codigo(codigo), m_forma(formaEmissao)
{
}

// What the steps share while one note is built.
struct TMovNotaFiscalNFCeRules::Geracao {
    // Binds references only, so a Geracao must not outlive the GeraXmlNFCe call that makes it.
    // `xml` wraps the same datasets as `ds`: the shared writers go through the first and campo()
    // through the second, and both fill the same note.
    Geracao(TzovNFCeDataSets &d, const TNFe &f, const Propriedades &p) : ds(d), nfe(f), prop(p), xml(d) {}

    void campo(const char *nome, const QString &valor) { ds.Campo(QLatin1String(nome)).SetAsString(valor); }
    // Text of a column of the note's row. A column that is null or not in the row gives an empty
    // string, which is why the steps test for blank text and not for null.
    QString v(const char *c) const { return n.value(QLatin1String(c)).toString(); }

    TzovNFCeDataSets &ds;
    const TNFe &nfe;
    const Propriedades &prop;
    DestinoDataSets<TzovNFCeDataSets> xml;
    const ModeloNota modelo = ModeloNota::nfce();
    int camb = 0;
    // The note's row by column name, with issuer, customer and operation joined in. Filled by
    // leNota, so no step that calls v() may run before it.
    QVariantMap n;
    // Sums of the approximate tax, handed to escreveTributoItem for each sale item and added
    // together for the totals group. They are complete only after geraItens.
    Currency tributoFederal, tributoEstadual;
};

// The offset is asked for the date of `momento` itself, not for today, so a state whose offset
// changes during the year gets the one in force on that day. The seconds are written without
// fractions.
QString TMovNotaFiscalNFCeRules::DataHoraXml(const TNFe &nfe, const QDateTime &momento, const QString &uf)
{
    return momento.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + nfe.GetFuso(uf, momento.date());
}

// Works in a transaction of its own, committed at once, so the link stays even if a later step of
// the build fails. As there is no MATCHING clause, Firebird looks for the existing row by the
// table's primary key, and updates it instead of inserting when it finds one.
void TMovNotaFiscalNFCeRules::GravaNotaFiscalInf(FbDatabase &db, int nota, int informacao)
{
    try {
        TransactionGuard guarda(db);
        FbStatement st(guarda.transaction(),
                       QStringLiteral("update or insert into NOTAFISCALINF ( NIF_NFS, NIF_TIF)                              "
                                      "values (:NIF_NFS,:NIF_TIF)"));
        st.setParam(QStringLiteral("NIF_NFS"), nota);
        st.setParam(QStringLiteral("NIF_TIF"), informacao);
        st.execute();
        guarda.commit();
    } catch (...) {
        // A missing link only loses the printed text reference; the note is still built.
    }
}

// Returns true or raises; there is no false result. The XML and key members are assigned only at
// the end, so after a failure they still hold what they held before the call.
bool TMovNotaFiscalNFCeRules::GeraXmlNFCe()
{
    // Both pointers are dereferenced to make the Geracao below, so they are checked first. The tax
    // tables are not checked here, since only a note with a sale item needs them.
    if (!m_servicos.dataSets)
        PDV_SERVICO_AUSENTE("datasets da NFC-e");
    if (!m_servicos.nfe)
        PDV_SERVICO_AUSENTE("serviços fiscais");
    const Propriedades prop(m_prop);
    Geracao g(*m_servicos.dataSets, *m_servicos.nfe, prop);
    g.camb = prop.inteiro(QStringLiteral("PRS_CAMB"));

    mostra(QStringLiteral("---> Inicia a geração do XML"));
    leNota(g);

    // A build that failed half-way leaves its item open; the sets start afresh for each note.
    g.ds.Cancelar();
    g.ds.LoteNFCe().clear();
    g.ds.Incluir();

    geraIdentificacao(g);

    // Issuer.
    mostra(QStringLiteral("---> XML -> Dados do Emitente NFC-e"));
    escreveEmitente(g.xml, g.n, g.modelo);

    geraDestinatario(g);
    geraItens(g);

    // Totals.
    mostra(QStringLiteral("---> XML -> Totais da NFC-e"));
    // Must follow geraItens: before it both tax sums would still be at their starting value and
    // the totals would disagree with the items.
    escreveTotais(g.xml, g.n, g.modelo, g.tributoFederal + g.tributoEstadual);

    geraPagamentos(g);
    escreveTransporte(g.xml, g.n, g.modelo);

    // The technical responsible of the program, from the installation's settings. Without a CNPJ
    // the group is left out: an empty one is refused by the authority's schema.
    escreveResponsavelTecnico(g.xml, Relogio::hoje(), prop.inteiro(QStringLiteral("PRS_AAMB")));

    geraInformacoes(g);

    // Save first: the lot text and the Id field are read from the datasets just below, once the
    // note is closed.
    g.ds.Salvar();
    m_xmlNFe = g.ds.LoteNFCe().join(QString());
    // The Id is the literal "NFe" followed by the 44-digit access key, so the key starts at
    // position 3.
    m_chave = g.ds.Campo(QStringLiteral("Id_A03")).AsString().mid(3, 44);
    return true;
}

// Outer joins keep the note even when it has no registered customer, municipality or operation;
// those columns then come back null. The customer is matched by type and document together
// (NFS_TPC and NFS_INC), and MUNICIPIO is joined three times under different aliases: for the
// issuer, for the customer's main address and for CLI_EMU.
void TMovNotaFiscalNFCeRules::leNota(Geracao &g)
{
    TransactionGuard leitura(m_db);
    FbStatement st(
        leitura.transaction(),
        QStringLiteral(
            "select NF.*, DOF_INF, DOF_INE, DOF_RAZ, DOF_NMF, DOF_END, DOF_NRO, DOF_CPL, DOF_BAI, DOF_CEP, DOF_DDD, "
            "DOF_FON, "
            "DOF_LGM, DOF_SFI, DOF_FCI, DOF_CNA, DOFMUN.MUN_NOM as DOF_MUN_NOM, DOFMUN.MUN_EST as DOF_MUN_EST, "
            "DOFMUN.MUN_IBG as DOF_MUN_IBG, CLI.CLI_TIP, CLI.CLI_INF, CLI.CLI_RAZ, CLI.CLI_END, CLI.CLI_CPL, "
            "CLI.CLI_BAI, "
            "CLI.CLI_CEP, CLI.CLI_DDD, CLI.CLI_FON, CLI.CLI_INE, CLI.CLI_NRO, CLI.CLI_ICM, CLI.CLI_INM, CLI.CLI_PAS, "
            "CLI.CLI_EMA, CLI.CLI_EEN, CLI.CLI_ENU, CLI.CLI_ECP, CLI.CLI_EBA, CLI.CLI_ECE, CLIMUN.MUN_NOM, "
            "CLIMUN.MUN_EST, "
            "CLIMUN.MUN_IBG, CLIENT.MUN_NOM as MUN_NOM_CLI, CLIENT.MUN_EST as MUN_EST_CLI, CLIENT.MUN_IBG as "
            "MUN_IBG_CLI, "
            "CFO_NOM, OPC_NOM, OPC_GNO from NOTAFISCAL NF "
            "left outer join DOCUMENTOFISCAL on DOF_COD = NF.NFS_DOF "
            "left outer join MUNICIPIO DOFMUN on DOFMUN.MUN_COD = DOF_MUN "
            "left outer join CLIENTE CLI on CLI.CLI_TIP = NF.NFS_TPC and CLI.CLI_INF = NF.NFS_INC "
            "left outer join MUNICIPIO CLIMUN on CLIMUN.MUN_COD = CLI.CLI_MUN "
            "left outer join MUNICIPIO CLIENT on CLIENT.MUN_COD = CLI.CLI_EMU "
            "left outer join CFOP on CFO_COD = NFS_CFO "
            "left outer join OPERACAOCOMERCIAL on OPC_COD = NFS_OPC "
            "where NF.NFS_COD = :COD"));
    st.setParam(QStringLiteral("COD"), m_codigo);
    st.execute();
    if (st.next())
        g.n = linha(st);
}

void TMovNotaFiscalNFCeRules::geraIdentificacao(Geracao &g)
{
    mostra(QStringLiteral("---> XML -> Dados da NFC-e"));
    const QString ufEmitente = g.v("DOF_MUN_EST").trimmed();
    // The clock is read once, so that in contingency the issue time and the contingency entry time
    // are the same instant.
    const QDateTime agora = Relogio::agora();
    const QString cnf = codigoNumerico(m_db, m_codigo, g.v("NFS_CNF").trimmed());
    escreveIdentificacao(g.xml, g.n, g.modelo, g.nfe.R_Cod_Uf_IBGE(ufEmitente), cnf, g.camb, m_servicos.versaoPrograma);
    g.campo("dhEmi_B09", DataHoraXml(g.nfe, agora, ufEmitente));
    g.campo("idDest_B11a", QStringLiteral("1"));
    g.campo("tpImp_B21", QStringLiteral("4"));
    // Translates the console's form into the layout's code: 2 becomes "9", offline contingency,
    // and any other value becomes "1", normal issue. The same test decides whether the contingency
    // group is written, so the two must change together.
    g.campo("tpEmis_B22", m_forma == 2 ? QStringLiteral("9") : QStringLiteral("1"));
    if (m_forma == 2)
        escreveContingencia(g.xml, DataHoraXml(g.nfe, agora, ufEmitente));
    g.campo("indFinal_B25a", QStringLiteral("1"));
    g.campo("indPres_B25b", QStringLiteral("1"));
}

// Writes one of three results: the registered customer, the typed document alone, or no recipient
// fields when both are blank. CLI_INF comes through an outer join, so it is also blank when the
// note names a customer who is not in CLIENTE.
void TMovNotaFiscalNFCeRules::geraDestinatario(Geracao &g)
{
    // A registered customer, else the document the cashier typed for the consumer.
    mostra(QStringLiteral("---> XML -> Dados do Destinatario NFC-e"));
    const QString cliInf = g.v("CLI_INF");
    const QString nfp = g.v("NFS_NFP");
    // The empty-tag mark stays on the field: a foreign customer's must not reach the next note.
    g.ds.Campo(QStringLiteral("idEstrangeiro_E03a")).SetGeraTagVazia(false);
    if (!cliInf.trimmed().isEmpty()) {
        if (inteiro64(g.v("CLI_PAS")) == 1) {
            escreveDocumentoDestinatario(g.xml, cliInf);
        } else {
            // A foreign customer has no CNPJ to write. The foreign identification goes out as an
            // empty tag, which the datasets would not produce without the mark set here.
            g.campo("CNPJ_E02", QString());
            g.ds.Campo(QStringLiteral("idEstrangeiro_E03a")).SetGeraTagVazia(true);
        }
        // Outside production (PRS_CAMB other than 1) the fixed test phrase replaces the customer's
        // name, as the authority requires in its test environment.
        g.campo("xNome_E04", g.camb != 1 ? QStringLiteral("NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL")
                                         : limpo(g.v("CLI_RAZ"), 60));
        escreveEnderecoDestinatario(g.xml, g.n);
        escrevePaisDestinatario(g.xml, m_db, g.n);
        g.campo("indIEDest_E16a", QStringLiteral("9"));
        g.campo("fone_E16", fone(g.v("CLI_DDD"), g.v("CLI_FON")));
        // Trimmed again after the cut, because cutting at 60 characters can leave a space at the
        // end.
        g.campo("email_E19", limpo(g.v("CLI_EMA")).left(60).trimmed());
    } else if (!nfp.trimmed().isEmpty()) {
        escreveDocumentoDestinatario(g.xml, SomenteNumeros(nfp));
        g.campo("xNome_E04", QString());
        g.campo("indIEDest_E16a", QStringLiteral("9"));
    }

    // Authorised download of the XML, for the shop's accountant: not again when the accountant is
    // the customer.
    const QString cna = g.v("DOF_CNA");
    if (!cna.trimmed().isEmpty() && cna != cliInf)
        escreveAutorizadoXml(g.xml, cna.trimmed());
}

// Reads all items first, then writes them one by one. Every field set between IncluirItem and
// SalvarItem belongs to the item that is open, so a new field must be set inside that pair.
void TMovNotaFiscalNFCeRules::geraItens(Geracao &g)
{
    mostra(QStringLiteral("---> XML -> Itens da NFC-e"));
    const bool homologacao = g.camb == 2;
    const QString fin = g.v("NFS_FIN").trimmed();
    const bool simples = g.v("NFS_REG").trimmed() == QLatin1String("1");
    const bool reportaFci = g.v("DOF_FCI").trimmed() == QLatin1String("S");
    const Currency taxaSimples = Currency::fromVariant(g.n.value(QStringLiteral("DOF_SFI")));
    const QString ufEmitente = g.v("DOF_MUN_EST").trimmed();
    const auto campo = [&g](const char *nome, const QString &valor) { g.campo(nome, valor); };

    // The rows are copied out and the reading transaction ends with this block, before the loop
    // below, where GravaNotaFiscalInf opens a transaction of its own.
    QList<QVariantMap> itens;
    {
        // Ordered by the item's key, so the numbering stays the same from one build to the next.
        TransactionGuard leitura(m_db);
        // TOTAL needs the coalesce on each operand, since one null would make the whole sum null.
        // Goods of 100.00 with NFI_VLF 10.00, NFI_DES 5.00 and the rest null give 105.00. The CFOP
        // is the item's own; a blank one becomes null through nullif and falls back to the note's.
        FbStatement st(leitura.transaction(), QStringLiteral(
            "select NFI.*, PRO_CFI, PRO_CCP, PRO_TER, PRO_TRI, PRO_EAN, PRO_FCI, PRO_ORI, CFO_TIP, "
            "TIF_COD, TIF_DES, TIF_SPU, TIF_IMP, TIF_CPR, TIF_ACP, "
            "cast(coalesce(NFI_TOT, 0) + coalesce(NFI_VLF, 0) + coalesce(NFI_VLS, 0) - coalesce(NFI_DES, 0) "
            "+ coalesce(NFI_VLD, 0) + coalesce(NFI_ACR, 0) as numeric(15,2)) as TOTAL "
            "from NOTAFISCALITENS NFI "
            "left outer join NOTAFISCAL on NFS_COD = NFI.NFI_NFS "
            "left outer join PRODUTO on PRO_COD = NFI.NFI_PRO "
            "left outer join CFOP on CFO_COD = coalesce(nullif(trim(NFI.NFI_CFO), ''), NFS_CFO) "
            "left outer join TABINFOFISCAL on TIF_COD = NFI.NFI_TIF "
            "where NFI.NFI_NFS = :NFS_COD order by NFI.NFI_COD"));
        st.setParam(QStringLiteral("NFS_COD"), m_codigo);
        st.execute();
        while (st.next())
            itens << linha(st);
    }

    int numero = 0;
    for (const QVariantMap &i : itens) {
        const auto t = [&i](const char *c) { return i.value(QLatin1String(c)).toString(); };
        ++numero;
        g.ds.IncluirItem();

        escreveProduto(g.xml, i, g.modelo, numero, fin, g.v("NFS_CFO").trimmed(), homologacao);

        // Origin of the goods, the first digit of the stored situation.
        const QString cstItem = t("NFI_CST").trimmed();
        // A stored "360" gives origin 3 and "060" gives 0. A blank value, or one that does not
        // start with a digit, also counts as 0.
        const int origem = (!cstItem.isEmpty() && cstItem.at(0).isDigit()) ? cstItem.at(0).digitValue() : 0;

        // The FCI number goes out only when the issuer reports it, the origin is 3, 5 or 8 and the
        // product has one. It is written twice: in its own field and in the item's additional
        // text.
        if (reportaFci && (origem == 3 || origem == 5 || origem == 8) && !t("PRO_FCI").trimmed().isEmpty()) {
            g.campo("nFCI_I70", t("PRO_FCI").trimmed());
            g.campo("infAdProd_V01",
                    QStringLiteral("Resolução do Senado Federal nº 13/12, nº FCI:") + t("PRO_FCI").trimmed());
        }

        // ICMS by the note's regime and the item's CST or CSOSN.
        escreveIcmsItem(g.xml, m_db, g.nfe, i, g.modelo, simples, taxaSimples);

        // Tax benefit, or the presumed credit of the fiscal information.
        const QString beneficio = t("TIF_SPU").trimmed();
        if (!beneficio.isEmpty()) {
            // TIF_SPU holds one code with two possible destinations. With TIF_CPR "S" it opens a
            // presumed-credit part, whose rate and value are written as zero; otherwise it is the
            // plain benefit code. The part has to be saved before the item is.
            if (t("TIF_CPR").trimmed() != QLatin1String("S")) {
                g.campo("cBenef_I05f", beneficio);
            } else {
                g.ds.IncluirPart(QStringLiteral("I05G"));
                g.campo("cCredPresumido_I05h", beneficio);
                g.campo("pCredPresumido_I05i", valor4(Currency()));
                g.campo("vCredPresumido_I05j", valor2(Currency()));
                g.ds.SalvarPart(QStringLiteral("I05G"));
            }
        }
        // Several items can share one fiscal information, so the same pair may be saved more than
        // once in a build.
        if (t("TIF_IMP").trimmed() == QLatin1String("S"))
            GravaNotaFiscalInf(m_db, m_codigo, i.value(QStringLiteral("TIF_COD")).toInt());

        escreveIpi(g.xml, i);
        escrevePisCofins(campo, i);

        // Approximate tax of a sale item, from the issuer state's table.
        if (t("CFO_TIP").trimmed() == QLatin1String("S")) {
            // Checked only here, so a note without sale items can be built with no tax tables
            // loaded. The exception leaves the current item open, which the Cancelar at the start
            // of the next build clears.
            if (!m_servicos.ibpt)
                throw PdvError(QStringLiteral("Tabela de itens ainda não foi aberta!"));
            escreveTributoItem(g.xml, m_servicos.ibpt->GetTable(ufEmitente), i, g.tributoFederal, g.tributoEstadual);
        }

        g.ds.SalvarItem();
    }
}

void TMovNotaFiscalNFCeRules::geraPagamentos(Geracao &g)
{
    // One per instalment in due-date order, then the change.
    mostra(QStringLiteral("---> XML -> Pagamentos da NFC-e"));
    // Sum of what escrevePagamento returns for each instalment. Two instalments that return 50.00
    // and 30.00 hand 80.00 to escreveTroco, along with the note's NFS_TON.
    Currency pagos;
    {
        const QString fin = g.v("NFS_FIN").trimmed();
        const QDate emissao = g.n.value(QStringLiteral("NFS_DTE")).toDate();
        TransactionGuard leitura(m_db);
        // The inner select is a scalar one, and Firebird raises an error if it yields more than
        // one row; "first 1" prevents that when several instalments match. With no match MOP_NPC
        // is null and the payment is still listed.
        FbStatement st(
            leitura.transaction(),
            QStringLiteral("select NFP_NFE, NFP_INT, NFP_BDC, NFP_AUT, NFP_VLR, NFP_DTV, NFP_CTC, "
                           // The card sale's instalments, for the payment's cash or credit indicator.
                           "(select first 1 MOP_NPC from NOTAFISCAL NP join MOVIMENTOPARCELAS on MOP_MOV = NP.NFS_MOV "
                           "and MOP_NRO = NFP_NRO where NP.NFS_COD = NFP_NFS) as MOP_NPC "
                           "from NOTAFISCALPARCELAS "
                           "where NFP_NFS = :NFS_COD order by NFP_DTV"));
        st.setParam(QStringLiteral("NFS_COD"), m_codigo);
        st.execute();
        bool pagamento = false;
        while (st.next()) {
            const QVariantMap parcela = linha(st);
            const QString tipo = parcela.value(QStringLiteral("NFP_NFE")).toString().trimmed();
            // For a note of finality 3 or 4 the stored payment type is overridden by "90", no
            // payment, whatever the instalment says.
            pagos += escrevePagamento(
                g.xml, m_db, g.modelo, parcela,
                (fin == QLatin1String("3") || fin == QLatin1String("4")) ? QStringLiteral("90") : tipo, emissao);
            pagamento = true;
        }
        // The layout wants one payment at least: a sale the returned goods paid whole has none.
        if (!pagamento) {
            g.xml.incluirPart(QStringLiteral("YA"));
            g.xml.campo("tPag_YA02", QStringLiteral("90"));
            g.xml.campo("vPag_YA03", QStringLiteral("0.00"));
            g.xml.salvarPart(QStringLiteral("YA"));
        }
    }
    escreveTroco(g.xml, pagos, Currency::fromVariant(g.n.value(QStringLiteral("NFS_TON"))));
}

void TMovNotaFiscalNFCeRules::geraInformacoes(Geracao &g)
{
    // The pre-sale document first, then the note's texts.
    QString dav;
    // A note without a stock movement skips the lookup. When a document is found, its sequence is
    // padded to 13 places and closed with a bar: 42 becomes "DAV 0000000000042|". Otherwise `dav`
    // stays empty and the texts start the field.
    if (!g.v("NFS_MOV").trimmed().isEmpty()) {
        TSQLQuery q(m_db);
        if (locateSqlBound(QStringLiteral("DOCUMENTOAUXILIARVENDA"), q, {QStringLiteral("DAV_MOV")},
                           {int(inteiro64(g.v("NFS_MOV")))}))
            dav = QStringLiteral("DAV ") + zeros(13, q.FieldByName(QStringLiteral("DAV_SEQ"))->AsString())
                  + QLatin1Char('|');
    }
    QStringList textos;
    // The order of this list is the order of the texts in the XML. Blank columns still take part
    // in the join, so the final trim is what removes the spaces they leave at the end.
    for (const char *c : {"NFS_OB1", "NFS_OB2", "NFS_OB3", "NFS_OB4", "NFS_OB5", "NFS_OB6", "NFS_OB7", "NFS_OB8",
                          "NFS_OB9", "NFS_AD1", "NFS_AD2", "NFS_OBS"})
        textos << limpo(g.v(c));
    // NFS_OBF is passed apart from the joined texts and must not be added to the list above, or it
    // would appear twice.
    escreveInformacoesAdicionais(g.xml, (dav + textos.join(QLatin1Char(' '))).trimmed(), g.v("NFS_OBF").trimmed());
}
