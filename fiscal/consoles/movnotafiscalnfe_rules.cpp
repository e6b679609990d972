/*
 * Builds the XML of one stored model-55 note. gera() reads the note, its items and instalments,
 * writes them group by group into the component's datasets, then saves them and takes the result
 * as m_xmlNFe and m_chave. One Geracao object carries the rows, settings and running sums between
 * the steps, so their order matters: identification sets the states, finality, CFOP and dates that
 * later steps read, items fill the tax sums for the totals, and transport computes the freight
 * ICMS that the additional information prints. The datasets come from the data module and are
 * reused from note to note.
 */
#include "movnotafiscalnfe_rules.h"
#include <platform/relogio.h>

#include <fiscal/notas/movnotafiscal_rules.h>
#include <fiscal/notas/nfe.h>
#include <fiscal/notas/nfe_geranota.h>
#include <fiscal/notas/notafiscalxml_p.h>
#include <fiscal/paf/dm_arquivoauxiliar.h>
#include <fiscal/tributos/ibpt.h>

#include <cloud/zeltonuvemapi.h>
#include <core/check.h>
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
#include <QtCore/QRegularExpression>
#include <QtCore/QFile>
#include <QtCore/QRandomGenerator>

using namespace notafiscalxml;

// Takes the texts as they stand at the call, so a digest or folder changed afterwards needs a new
// call. The datasets, the fiscal services and the tax table are pointers into the data module,
// which must outlive the rules object that uses them.
NfeNotaServicos NfeNotaServicos::doModulo(TFrmDM &dm)
{
    NfeNotaServicos s;
    s.dataSets = dm.zovNFeDataSets();
    s.nfe = dm.NFe();
    s.ibpt = dm.LibIBPT();
    s.versaoPrograma = TFrmDM::VersaoSistema();
    s.md5Txt = dm.pArquivoAuxiliar() ? dm.pArquivoAuxiliar()->MD5TXT : QString();
    s.pastaXmlDestinatario = dm.Sistema().GetPathDataSistemaXMLDestinatario();
    return s;
}

// Nothing is read from the database here. The note is loaded when GeraXmlNFe() runs, so what was
// stored up to that moment goes into the XML.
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

// Labels a wall time with the state's offset for that date and converts nothing: 14:30 with
// "-03:00" becomes "14:30:00-03:00". The caller must therefore pass a time that is already the
// state's.
QString dataHora(const TNFe &nfe, const QDateTime &momento, const QString &uf)
{
    return momento.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")) + nfe.GetFuso(uf, momento.date());
}

// The present moment as the state's wall time with its offset, whatever zone the machine keeps:
// the authority reads the offset, so the hour must be the state's.
QString agoraNoEstado(const TNFe &nfe, const QString &uf)
{
    // Starts from UTC so that the machine's zone plays no part. With "-03:00" the shift is -(3 *
    // 3600 + 0) = -10800 seconds, and 18:59:07 UTC is written as 15:59:07-03:00.
    const QDateTime utc = Relogio::agoraUtc();
    const QString fuso = nfe.GetFuso(uf, utc.date());
    static const QRegularExpression forma(QStringLiteral("^([+-])(\\d{2}):(\\d{2})$"));
    const QRegularExpressionMatch m = forma.match(fuso);
    // An offset that is not in the "+hh:mm" or "-hh:mm" form cannot be turned into seconds; the
    // machine's own clock is then used, with the offset text appended as it came.
    if (!m.hasMatch())
        return dataHora(nfe, Relogio::agora(), uf);
    const int segundos = (m.captured(2).toInt() * 3600 + m.captured(3).toInt() * 60) * (m.captured(1) == u"-" ? -1 : 1);
    return utc.toOffsetFromUtc(segundos).toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")) + fuso;
}

// "1.234,56" as the additional information shows amounts.
QString moeda(Currency c, const QString &mascara = QStringLiteral("###,##0.00;"))
{
    return FormatarMoeda(mascara, 0, false, c.roundTo(2)).trimmed();
}

// The comparison is exact, blanks included, so the caller trims the value first.
bool umDe(const QString &v, std::initializer_list<const char *> lista)
{
    for (const char *c : lista)
        if (v == QLatin1String(c))
            return true;
    return false;
}

// Runs one query in a transaction of its own and copies the rows into maps, which stay usable
// after the transaction is gone. The note's code is always bound as NFS_COD, so every statement
// passed here must have that parameter, whatever column it compares it with. No rows gives an
// empty list.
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

// True has two meanings: the XML was built and is not blank, or the note had been sent already and
// nothing was built, in which case m_xmlNFe and m_chave keep what they held. An exception is
// reported by message and signal and then rethrown unchanged, so the caller must still handle it.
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

// The note being built: its stored rows, the sets it is written to, and what the items add up
// for the totals and the additional information.
struct TMovNotaFiscalNFeRules::Geracao {
    // The datasets, fiscal services and properties are held by reference, so a Geracao must not
    // outlive the gera() call that creates it.
    Geracao(TzovNFeDataSets &d, const TNFe &f, const Propriedades &p) : ds(d), nfe(f), prop(p), xml(d) {}

    TzovNFeDataSets &ds;
    const TNFe &nfe;
    const Propriedades &prop;
    DestinoDataSets<TzovNFeDataSets> xml;
    const ModeloNota modelo = ModeloNota::nfe();
    // The emission form and the environment, fixed before the note is read because leNota()
    // compares the form with the stored one. Environment 2 is homologation.
    int afen = 0, aamb = 0;
    QVariantMap n;
    QList<QVariantMap> itens, parcelas;
    QString ufEmitente, ufCliente, fin, cfop;
    // hoje is the system date and decides which dated layout rules apply; emissao is the note's
    // own NFS_DTE and is compared with the due dates of the instalments.
    QDate hoje, emissao;
    // Sums over the items, filled by geraItens(), except freteSt and icmsFrete, which
    // geraTransporte() sets. A new Geracao for each build is what brings them back to zero.
    Currency tributoFederal, tributoEstadual, baseSt5405, valorSt5405, freteSt, icmsFrete;
    // One matching item is enough to raise a flag and no later item lowers it, so the matching
    // legal text is printed once however many items call for it.
    bool item5405 = false, reducaoSp = false, diferimentoPr = false;
    // The table used by the last outgoing item, kept so that the information text can name its
    // source. It stays null when the note has no such item.
    TPdvIBPTax *tabela = nullptr;

    void campo(const char *nome, const QString &valor) { ds.Campo(QLatin1String(nome)).SetAsString(valor); }
    QString v(const char *c) const { return n.value(QLatin1String(c)).toString(); }
    Currency dinheiro(const char *c) const { return Currency::fromVariant(n.value(QLatin1String(c))); }
};

// False when the note was sent already and is left as it is.
bool TMovNotaFiscalNFeRules::gera()
{
    if (!m_servicos.dataSets)
        PDV_SERVICO_AUSENTE("datasets da NF-e");
    if (!m_servicos.nfe)
        PDV_SERVICO_AUSENTE("serviços fiscais");
    const Propriedades prop(m_prop);
    Geracao g(*m_servicos.dataSets, *m_servicos.nfe, prop);
    // A form set on the object wins over the station's PRS_AFEN; zero means none was set. With
    // m_forma 2 the note is built for EPEC even where the station is configured for 1.
    g.afen = m_forma != 0 ? m_forma : prop.inteiro(QStringLiteral("PRS_AFEN"));
    g.aamb = prop.inteiro(QStringLiteral("PRS_AAMB"));
    if (!leNota(g))
        return false;

    // A build that failed half-way leaves its records open; each note starts afresh.
    g.ds.Cancelar();
    // The batch is emptied so that the last entry read after saving can only be this note's XML.
    g.ds.LoteNFe().clear();
    g.ds.Incluir();
    mostra(QStringLiteral("---> XML -> Dados da NF-e"));
    geraIdentificacao(g);
    geraReferencias(g);

    // Issuer.
    mostra(QStringLiteral("---> XML -> Dados do Emitente NF-e"));
    escreveEmitente(g.xml, g.n, g.modelo);

    geraDestinatario(g);
    geraItens(g);

    // Totals.
    mostra(QStringLiteral("---> XML -> Totalizadores da NF-e"));
    escreveTotais(g.xml, g.n, g.modelo, g.tributoFederal + g.tributoEstadual);

    geraCobranca(g);
    geraTransporte(g);

    // The program's technical responsible, from the installation's settings; without a CNPJ the
    // group is left out, as an empty one is refused by the schema.
    escreveResponsavelTecnico(g.xml, g.hoje, g.aamb);

    geraInformacoes(g);

    g.ds.Salvar();
    m_xmlNFe = g.ds.LoteNFe().isEmpty() ? QString() : g.ds.LoteNFe().constLast();
    // Id_A03 holds "NFe" followed by the 44 digits of the access key; skipping three characters
    // leaves the bare key. It is read after the save and before the next build reuses the field.
    m_chave = g.ds.Campo(QStringLiteral("Id_A03")).AsString().mid(3, 44);
    // The EPEC copy is the XML as built here, before any signature, named by its key and replacing
    // an earlier copy with the same key. The build goes on when the file cannot be opened.
    if (g.afen == 2) {
        QFile copia(m_servicos.pastaXmlDestinatario + m_chave + QStringLiteral("-EPEC.xml"));
        if (copia.open(QIODevice::WriteOnly | QIODevice::Truncate))
            copia.write(m_xmlNFe.toUtf8());
    }
    mostra(QStringLiteral("<--- Arquivo XML da Nota Fiscal Gerado com Sucesso!"));
    return true;
}

// The stored note, its items and instalments; false for a note sent already.
bool TMovNotaFiscalNFeRules::leNota(Geracao &g)
{
    // The outer joins keep the note in the result when its customer, sale or operation has no row;
    // those columns are then null and read as empty text. MUNICIPIO is joined twice: the issuer's
    // columns are renamed DOF_MUN_..., while the plain MUN_NOM, MUN_EST and MUN_IBG are the
    // customer's.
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
    g.n = notas.constFirst();

    // A note sent already (receipt or protocol under this emission form) is the later steps' to settle.
    const QString tgn = g.v("NFS_TGN").trimmed();
    // A receipt or a protocol counts as sent, but only for the form it was sent under. A note
    // stored with form 1 and a receipt is left alone when the form is 1, yet is built again for
    // form 2. One stored under form 2 is also left alone when the run is back in form 1, so an
    // EPEC note keeps its XML.
    const bool enviada = !g.v("NFS_RCB").trimmed().isEmpty() || !g.v("NFS_PTC").trimmed().isEmpty();
    if (enviada && (tgn == QString::number(g.afen) || (tgn == QLatin1String("2") && g.afen == 1)))
        return false;

    mostra(QStringLiteral("---> Inicia a geração do XML"));
    // The order by NFI_COD settles the item numbers, since geraItens() counts in the order of this
    // list. Each coalesce in TOTAL makes a missing amount count as zero, as one null would make
    // the whole sum null: 100.00 with a discount of 10.00 and nothing else gives 90.00. An item
    // without a CFOP of its own takes the type of the note's.
    g.itens = linhas(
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
    // The due-date order is also the order in which geraCobranca() numbers the duplicates.
    // PARCELAS repeats the note's instalment count on each row, and MOP_NPC is null when the note
    // has no matching sale instalment.
    g.parcelas =
        linhas(m_db,
               QStringLiteral("select NFP_NFS, NFP_FPA, NFP_NFE, NFP_INT, NFP_CTC, NFP_BDC, NFP_AUT, NFP_VLR, NFP_DTV, "
                              // The card sale's instalments, for the payment's cash or credit indicator.
                              "(select first 1 MOP_NPC from NOTAFISCAL NP join MOVIMENTOPARCELAS on MOP_MOV = NP.NFS_MOV "
                              "and MOP_NRO = NFP_NRO where NP.NFS_COD = NFP_NFS) as MOP_NPC, "
                              "(select count(*) from NOTAFISCALPARCELAS P where P.NFP_NFS = :NFS_COD) as PARCELAS "
                              "from NOTAFISCALPARCELAS where NFP_NFS = :NFS_COD order by NFP_DTV"),
               m_codigo);

    return true;
}

void TMovNotaFiscalNFeRules::geraIdentificacao(Geracao &g)
{
    // Identification.
    g.ufEmitente = g.v("DOF_MUN_EST").trimmed();
    g.ufCliente = g.v("MUN_EST").trimmed();
    g.fin = g.v("NFS_FIN").trimmed();
    g.cfop = g.v("NFS_CFO").trimmed();
    g.hoje = Relogio::hoje();
    g.emissao = g.n.value(QStringLiteral("NFS_DTE")).toDate();
    const QString cnf = codigoNumerico(m_db, m_codigo, g.v("NFS_CNF").trimmed());
    escreveIdentificacao(g.xml, g.n, g.modelo, g.nfe.R_Cod_Uf_IBGE(g.ufEmitente), cnf, g.aamb,
                         m_servicos.versaoPrograma);
    // The moment of issue, not the typed date: a note typed in the morning and sent at 15:59 says 15:59.
    g.campo("dhEmi_B09", agoraNoEstado(g.nfe, g.ufEmitente));
    const QDate saida = g.n.value(QStringLiteral("NFS_DTS")).toDate();
    // Only the digits are kept and the hour is expected in two of them: "08:30" becomes "0830",
    // hour 8 and minute 30. Without a valid date or any digit the exit time is left out.
    const QString hrs = SomenteNumeros(g.v("NFS_HRS"));
    if (saida.isValid() && !hrs.isEmpty())
        g.campo("dhSaiEnt_B10",
                dataHora(g.nfe, QDateTime(saida, QTime(hrs.left(2).toInt(), hrs.mid(2, 2).toInt())), g.ufEmitente));
    // The first digit of the CFOP gives the destination: 5102 is within the state (1), 6102 is
    // interstate (2), and 7102 is abroad (3). An empty CFOP also falls into the last case.
    const QChar destino = g.cfop.isEmpty() ? QChar() : g.cfop.at(0);
    g.campo("idDest_B11a", (destino == u'1' || destino == u'5')   ? QStringLiteral("1")
                           : (destino == u'2' || destino == u'6') ? QStringLiteral("2")
                                                                  : QStringLiteral("3"));
    g.campo("indFinal_B25a", g.v("NFS_ICF").trimmed());
    // Only a note of finality 1 carries the presence typed on it; any other finality is written as
    // 0.
    g.campo("indPres_B25b", g.fin == QLatin1String("1") ? g.v("NFS_IPC").trimmed() : QStringLiteral("0"));
    // Maps the chosen layout to tpImp: 1 and 2 stay as they are, and 3, 4 and 5 all become 3. The
    // range test guards the array index, and a layout outside it writes nothing.
    static const char *const impressao[] = {"1", "2", "3", "3", "3"};
    if (m_layoutDanfe >= 1 && m_layoutDanfe <= 5)
        g.campo("tpImp_B21", QLatin1String(impressao[m_layoutDanfe - 1]));
    // The program's form 2 is EPEC, which the layout numbers 4; other forms go out under their own
    // number. EPEC also needs the contingency group, with its own starting moment.
    g.campo("tpEmis_B22", g.afen == 2 ? QStringLiteral("4") : QString::number(g.afen));
    if (g.afen == 2)
        escreveContingencia(g.xml, agoraNoEstado(g.nfe, g.ufEmitente));
    // Today's date decides here, not the note's: the indicator is written from 1 September 2021
    // on, for finality 1 and the listed kinds of presence.
    if (g.hoje >= QDate(2021, 9, 1) && g.fin == QLatin1String("1")
        && umDe(g.v("NFS_IPC").trimmed(), {"2", "3", "4", "9"}))
        g.campo("indIntermed_B25c", g.v("NFS_IMK").trimmed());
}

void TMovNotaFiscalNFeRules::geraReferencias(Geracao &g)
{
    // Referenced documents.
    {
        // The list stays empty for a finality 1 note unless its CFOP ends in 929, as 5929 and 6929
        // do, so an ordinary sale costs no query.
        QList<QVariantMap> refs;
        // In the order they were entered: "the first" is then always the same row, whatever the pages hold.
        if (g.fin != QLatin1String("1") || g.cfop.mid(1, 3) == QLatin1String("929"))
            refs = linhas(m_db,
                          QStringLiteral("select NFR_CHA, NFR_ECF, NFR_COO from NOTAFISCALREF where NFR_NFS = :NFS_COD "
                                         "order by NFR_COD"),
                          m_codigo);
        // Each call opens and saves one NREF part, so calling it in a loop gives one reference per
        // row. As a coupon, printer 1 and coupon 1234 are written as "001" and "001234".
        const auto referencia = [&](const QVariantMap &r, bool cupom) {
            g.ds.IncluirPart(QStringLiteral("NREF"));
            if (cupom) {
                g.campo("mod_BA21", QStringLiteral("2D"));
                // The schema takes the printer's number in 3 digits and the coupon's in 6.
                g.campo("nECF_BA22", zeros(3, r.value(QStringLiteral("NFR_ECF")).toString()));
                g.campo("nCOO_BA23", zeros(6, r.value(QStringLiteral("NFR_COO")).toString()));
            } else {
                g.campo("refNFe_BA02", r.value(QStringLiteral("NFR_CHA")).toString().trimmed());
            }
            g.ds.SalvarPart(QStringLiteral("NREF"));
        };
        // Finalities 2 and 3 refer to one note only, the first row. value(0) returns an empty map
        // when there are no rows, where constFirst() would need one to exist.
        if (g.fin == QLatin1String("2") || g.fin == QLatin1String("3")) {
            referencia(refs.value(0), false);
        } else if (g.fin == QLatin1String("4")) {
            // A return may refer to several documents; a row without an access key is taken as a
            // printer's coupon.
            for (const QVariantMap &r : refs)
                referencia(r, r.value(QStringLiteral("NFR_CHA")).toString().trimmed().isEmpty());
        }
        if (g.cfop.mid(1, 3) == QLatin1String("929") && !refs.isEmpty())
            referencia(refs.constFirst(), true);
    }
}

void TMovNotaFiscalNFeRules::geraDestinatario(Geracao &g)
{
    // Recipient.
    mostra(QStringLiteral("---> XML -> Dados do Destinatario NF-e"));
    const QString cliInf = g.v("CLI_INF");
    const bool brasil = inteiro64(g.v("CLI_PAS")) == 1;
    const bool contribuinte = g.v("CLI_ICM").trimmed() == QLatin1String("S");
    const bool isento = g.v("CLI_INE").trimmed() == QLatin1String("ISENTO");
    // Remembers whether the document was written as a CPF, because the homologation block further
    // down rewrites the CNPJ field only when it was not. It stays false for a foreign customer.
    bool comCpf = false;
    // The empty-tag mark stays on the field: a foreign customer's must not reach the next note.
    g.ds.Campo(QStringLiteral("idEstrangeiro_E03a")).SetGeraTagVazia(!brasil);
    if (brasil) {
        comCpf = escreveDocumentoDestinatario(g.xml, cliInf);
    } else {
        g.campo("CNPJ_E02", QString());
    }
    escrevePaisDestinatario(g.xml, m_db, g.n);
    g.campo("fone_E16", fone(g.v("CLI_DDD"), g.v("CLI_FON"), 8));
    // The contributor test comes first: a customer who is not one gets 9 even when the
    // registration says ISENTO. A contributor gets 2 with ISENTO and 1 otherwise, and only that
    // last case, within Brazil, has the registration number written below.
    g.campo("indIEDest_E16a", !contribuinte ? QStringLiteral("9") : isento ? QStringLiteral("2") : QStringLiteral("1"));
    g.campo("xNome_E04", limpo(g.v("CLI_RAZ"), 60));
    escreveEnderecoDestinatario(g.xml, g.n);
    // The digits only: blanks after them are refused by the schema.
    if (brasil && contribuinte && !isento)
        g.campo("IE_E17", SomenteNumeros(g.v("CLI_INE")).left(14));
    g.campo("email_E19", limpo(g.v("CLI_EMA"), 60).trimmed());
    const QString cna = g.v("DOF_CNA").trimmed();
    if (!cna.isEmpty())
        escreveAutorizadoXml(g.xml, cna);
    // Has to come after the normal recipient fields, since it overwrites the name with the fixed
    // text required in homologation. A CPF already written is left as it is.
    if (g.aamb == 2) {
        if (!comCpf)
            g.campo("CNPJ_E02", brasil ? zeros(14, SomenteNumeros(cliInf)) : QString());
        g.campo("xNome_E04", QStringLiteral("NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"));
    }
}

void TMovNotaFiscalNFeRules::geraItens(Geracao &g)
{
    // Items.
    mostra(QStringLiteral("---> XML -> Dados do Item da NF-e (Tributacao, Observacoes, Etc)"));
    const bool simples = g.v("NFS_REG").trimmed() == QLatin1String("1");
    const Currency taxaSimples = g.dinheiro("DOF_SFI");
    int numero = 0;
    for (const QVariantMap &i : g.itens) {
        const auto t = [&i](const char *c) { return i.value(QLatin1String(c)).toString(); };
        const auto m = [&i](const char *c) { return Currency::fromVariant(i.value(QLatin1String(c))); };
        ++numero;
        g.ds.IncluirItem();
        // Looks at the item's own CFOP only; one inherited from the note does not count.
        const bool cfop5405 = t("NFI_CFO").trimmed() == QLatin1String("5405");
        g.item5405 = g.item5405 || cfop5405;

        escreveProduto(g.xml, i, g.modelo, numero, g.fin, g.cfop, false);
        QString adicional = t("NFI_IAD");
        // The bar stands for a line break in the XML text: a carriage return becomes one and the
        // line feed is dropped, so "a", CR, LF, "b" is written as "a|b".
        adicional.replace(QLatin1Char('\r'), QLatin1Char('|')).remove(QLatin1Char('\n'));
        const QString cstItem = t("NFI_CST").trimmed();
        // The origin is the first digit of the stored situation: "360" gives 3 and "060" gives 0.
        // An empty value or one that starts with a letter counts as 0.
        const int origem = (!cstItem.isEmpty() && cstItem.at(0).isDigit()) ? cstItem.at(0).digitValue() : 0;
        // For these origins the product's FCI number fills its own field and also replaces the
        // item's typed additional text.
        if ((origem == 3 || origem == 5 || origem == 8) && !t("PRO_FCI").trimmed().isEmpty()) {
            g.campo("nFCI_I70", t("PRO_FCI").trimmed());
            adicional = t("PRO_FCI").trimmed();
        }
        g.campo("infAdProd_V01", adicional);

        // ICMS, with the Simples credit where the situation carries it.
        const QString codigo = escreveIcmsItem(g.xml, m_db, g.nfe, i, g.modelo, simples, taxaSimples);
        // Base and tax already withheld are added up only for items at CFOP 5405 whose situation
        // came out as 500, or as 60 outside Simples. Two such items with bases of 100.00 and 50.00
        // leave 150.00 for the Santa Catarina text.
        if (cfop5405 && (codigo == QLatin1String("500") || (!simples && codigo == QLatin1String("60")))) {
            g.baseSt5405 += m("NFI_BST");
            g.valorSt5405 += m("NFI_SVS");
        }
        // The rate is rounded to two places before the comparison, so 61.1100 from the database
        // matches 61.11.
        if (!simples && codigo == QLatin1String("20") && g.ufEmitente == QLatin1String("SP")
            && m("NFI_RED").roundTo(2) == Currency::fromDouble(61.11))
            g.reducaoSp = true;
        // The deferred part is added back to give the tax on the whole operation: NFI_ICV 12.00
        // and NFI_IDV 6.00 are written as 18.00 with 6.00 deferred.
        if (!simples && codigo == QLatin1String("51")) {
            g.campo("vICMSOp_N16a", valor2(m("NFI_ICV") + m("NFI_IDV")));
            g.campo("pDif_N16b", FormatarDecimalPonto(4, m("NFI_IDP")));
            g.campo("vICMSDif_N16c", valor2(m("NFI_IDV")));
        }
        if (!simples && (codigo == QLatin1String("51") || codigo == QLatin1String("90"))
            && g.ufEmitente == QLatin1String("PR") && g.v("CLI_ICM").trimmed() == QLatin1String("S")
            && g.ufCliente == QLatin1String("PR") && m("NFI_IDP").roundTo(2) == Currency::fromDouble(33.33))
            g.diferimentoPr = true;
        // Interstate sale to a final consumer.
        if (m("NFI_PPAR") > Currency()) {
            // The share in NFI_PPAR decides for the whole group, zero amounts included. The same
            // base NFI_VBCD serves both the state's ICMS and the poverty fund.
            g.campo("vBCUFDest_NA03", valor2(m("NFI_VBCD")));
            g.campo("vBCFCPUFDest_NA04", valor2(m("NFI_VBCD")));
            g.campo("pFCPUFDest_NA05", valor2(m("NFI_PFCP")));
            g.campo("pICMSUFDest_NA07", valor2(m("NFI_PIUD")));
            g.campo("pICMSInter_NA09", valor2(m("NFI_PINT")));
            g.campo("pICMSInterPart_NA11", valor2(m("NFI_PPAR")));
            g.campo("vFCPUFDest_NA13", valor2(m("NFI_VFCP")));
            g.campo("vICMSUFDest_NA15", valor2(m("NFI_VIUD")));
            g.campo("vICMSUFRemet_NA17", valor2(m("NFI_VIUO")));
        }

        escreveIpi(g.xml, i);
        escrevePisCofins([&g](const char *nome, const QString &valor) { g.campo(nome, valor); }, i);

        // Approximate taxes are worked out for outgoing items only, which is why a missing table
        // stops the build just when such an item appears. The two sums grow item by item and are
        // read by the totals and the information text.
        if (t("CFO_TIP").trimmed() == QLatin1String("S")) {
            if (!m_servicos.ibpt)
                throw PdvError(QStringLiteral("Tabela de itens ainda não foi aberta!"));
            g.tabela = &m_servicos.ibpt->GetTable(g.ufEmitente);
            escreveTributoItem(g.xml, *g.tabela, i, g.tributoFederal, g.tributoEstadual);
        }
        // The condition is on the note's returned IPI, not the item's, so when it is above zero
        // each item carries both fields, even with zero in them.
        if (g.dinheiro("NFS_TID") > Currency()) {
            g.campo("pDevol_UA02", valor2(m("NFI_IPP")));
            g.campo("vIPIDevol_UA04", valor2(m("NFI_IPV")));
        }
        g.ds.SalvarItem();
    }
}

void TMovNotaFiscalNFeRules::geraCobranca(Geracao &g)
{
    // Payments and billing.
    mostra(QStringLiteral("---> XML -> Dados de Cobranca da Nf-e"));
    const QString zero = QStringLiteral("0.00");
    bool pagamento = false, cobranca = false;
    Currency totalCobranca, pagos;
    // Finalities 3 and 4, adjustment and return, skip the instalments altogether; they end in the
    // "no payment" entry below, as does a note without instalments.
    if (g.fin != QLatin1String("3") && g.fin != QLatin1String("4")) {
        int duplicata = 0;
        for (const QVariantMap &p : g.parcelas) {
            const QString tipo = p.value(QStringLiteral("NFP_NFE")).toString().trimmed();
            const QDate vencimento = p.value(QStringLiteral("NFP_DTV")).toDate();
            const Currency valor = Currency::fromVariant(p.value(QStringLiteral("NFP_VLR")));
            pagos += escrevePagamento(g.xml, m_db, g.modelo, p, tipo, g.emissao);
            pagamento = true;
            // A single instalment due on the issue date is a cash payment and produces no
            // duplicate. One due later, or two or more whatever their dates, are numbered "001",
            // "002" and so on.
            if ((g.fin == QLatin1String("1") || g.fin == QLatin1String("2"))
                && (g.parcelas.size() > 1 || vencimento != g.emissao)) {
                g.ds.IncluirCobranca();
                g.campo("nDup_Y08", PreencherZeros(3, true, ++duplicata));
                g.campo("dVenc_Y09", vencimento.toString(QStringLiteral("yyyy-MM-dd")));
                g.campo("vDup_Y10", valor2(valor));
                totalCobranca += valor;
                g.ds.SalvarCobranca();
                cobranca = true;
            }
        }
    }
    // The payment group is mandatory, so a note with nothing to pay still gets one entry, with
    // code 90 and a value of zero.
    if (!pagamento) {
        g.ds.IncluirPart(QStringLiteral("YA"));
        g.campo("tPag_YA02", QStringLiteral("90"));
        g.campo("vPag_YA03", zero);
        g.ds.SalvarPart(QStringLiteral("YA"));
    } else {
        escreveTroco(g.xml, pagos, g.dinheiro("NFS_TON"));
    }
    // The invoice is the sum of the duplicates, not the note's total, so that it agrees with the
    // lines listed under it: duplicates of 50.00 and 30.00 give 80.00 as both original and net
    // value.
    if (pagamento && cobranca) {
        g.campo("nFat_Y03", QStringLiteral("001"));
        g.campo("vOrig_Y04", valor2(totalCobranca));
        // The zero discount is written from 3 September 2018 in production and on any date in
        // homologation.
        if (g.hoje >= QDate(2018, 9, 3) || g.aamb == 2)
            g.campo("vDesc_Y05", zero);
        g.campo("vLiq_Y06", valor2(totalCobranca));
    }
    if (g.hoje >= QDate(2021, 9, 1) && inteiro64(g.v("NFS_IMK")) == 1) {
        g.campo("CNPJ_YB02", g.v("NFS_MKC").trimmed());
        g.campo("idCadIntTran_YB03", g.v("NFS_MKN").trimmed());
    }
}

void TMovNotaFiscalNFeRules::geraTransporte(Geracao &g)
{
    // Transport.
    mostra(QStringLiteral("---> XML -> Dados do Transporte"));
    escreveTransporte(g.xml, g.n, g.modelo);
    g.freteSt = g.dinheiro("NFS_VFS");
    // Computed even when there is no freight under substitution, and kept in Geracao because
    // geraInformacoes() prints it later.
    g.icmsFrete = percentual(g.freteSt, g.dinheiro("NFS_AFS").toDouble());
    if (g.freteSt > Currency()) {
        g.campo("vServ_X12", valor2(g.freteSt));
        g.campo("vBCRet_X13", valor2(g.freteSt));
        g.campo("pICMSRet_X14", valor2(g.dinheiro("NFS_AFS")));
        g.campo("vICMSRet_X15", valor2(g.icmsFrete));
        // Keeps the direction and scope digit of the note's CFOP: 5102 gives 5360 and 6102 gives
        // 6360.
        g.campo("CFOP_X16", g.cfop.left(1) + QStringLiteral("360"));
        g.campo("cMunFG_X17", g.v("DOF_MUN_IBG"));
    }
    if (g.nfe.ValidaVolume(g.dinheiro("NFS_QTD"), g.v("NFS_ESP"), g.v("NFS_MAR"), g.v("NFS_VNU"), g.dinheiro("NFS_PSL"),
                           g.dinheiro("NFS_PSB"))) {
        g.ds.IncluirPart(QStringLiteral("VOL"));
        // The layout takes whole volumes, so the fraction is cut, not rounded: 2.7 is written as
        // 2.
        g.campo("qVol_X27", QString::number(qint64(g.dinheiro("NFS_QTD").toDouble())));
        g.campo("esp_X28", limpo(g.v("NFS_ESP"), 60));
        g.campo("marca_X29", limpo(g.v("NFS_MAR"), 60));
        g.campo("nVol_X30", g.v("NFS_VNU").left(60));
        g.campo("pesoL_X31", FormatarDecimalPonto(3, g.dinheiro("NFS_PSL")));
        g.campo("pesoB_X32", FormatarDecimalPonto(3, g.dinheiro("NFS_PSB")));
        g.ds.SalvarPart(QStringLiteral("VOL"));
    }

    // Both conditions are needed: a foreign customer on an entry note, with a CFOP starting with
    // 3, has no place of export to declare.
    if (g.ufCliente == QLatin1String("EX") && g.cfop.startsWith(QLatin1Char('7'))) {
        g.campo("UFSaidaPais_ZA02", g.v("NFS_UFE").left(2));
        g.campo("xLocExporta_ZA03", limpo(g.v("NFS_LEQ"), 60));
    }
}

void TMovNotaFiscalNFeRules::geraInformacoes(Geracao &g)
{
    // Additional information.
    mostra(QStringLiteral("---> XML -> Dados Adicionais"));
    // No label without its value: a station with no PAF digest prints no empty "MD5 TXT:".
    QString info = m_servicos.md5Txt.trimmed().isEmpty() ? QString()
                                                         : QStringLiteral("MD5 TXT: ") + m_servicos.md5Txt + QLatin1Char('|');
    // The seller's name needs the station's option and a note that came from a sale; a sale
    // without an employee's name adds nothing, label included.
    if (g.prop.texto(QStringLiteral("PRS_ARNF")).trimmed() == QLatin1String("S")
        && !g.v("NFS_MOV").trimmed().isEmpty()) {
        TSQLQuery q(m_db);
        if (locateSqlBound(QStringLiteral("MOVIMENTO left outer join FUNCIONARIO on FUN_COD = MOV_FUN "), q,
                           {QStringLiteral("MOV_COD")}, {int(inteiro64(g.v("NFS_MOV")))})
            && !q.FieldByName(QStringLiteral("FUN_NOM"))->AsString().trimmed().isEmpty())
            info += QStringLiteral("Vendedor: ") + q.FieldByName(QStringLiteral("FUN_NOM"))->AsString().trimmed()
                    + QLatin1Char('|');
    }
    if (g.dinheiro("NFS_ACR") > Currency())
        info += QStringLiteral("VALOR DO ACRESCIMO: ") + moeda(g.dinheiro("NFS_ACR")) + QLatin1Char('|');
    if (g.dinheiro("NFS_TID") > Currency())
        info += QStringLiteral("VALOR DO IPI DEVOLVIDO: ") + moeda(g.dinheiro("NFS_TID")) + QLatin1Char('|');
    // The cut at 68 characters applies to the line of amounts alone; the heading and the closing
    // bar are outside it.
    if (g.freteSt > Currency())
        info += QStringLiteral("FRETE SUBSTITUIÇÃO TRIBUTÁRIA|")
                + (QStringLiteral("VALOR DO FRETE: ") + moeda(g.freteSt) + QStringLiteral("  VALOR DO ICMS DO FRETE: ")
                   + moeda(g.icmsFrete))
                      .left(68)
                + QLatin1Char('|');
    // The texts here open with a bar instead of closing with one, so they start on a new line
    // whatever came before. The amounts are added only for a contributor with a base above zero.
    if (g.ufCliente == QLatin1String("SC") && g.item5405) {
        info += QStringLiteral("|Imposto Retido por Substituição Tributária, RICMS-SC/01 - Anexo 3");
        if (g.v("CLI_ICM").trimmed() == QLatin1String("S") && g.baseSt5405 > Currency())
            info += QStringLiteral("|Base de Cálculo do ICMS por Substituição Tributária = R$ ")
                    + moeda(g.baseSt5405, QStringLiteral("##0.00;"))
                    + QStringLiteral("|ICMS Retido Anteriormente por Substituição Tributária = R$ ")
                    + moeda(g.valorSt5405, QStringLiteral("##0.00;"));
    }
    if (g.reducaoSp)
        info += QStringLiteral("BC Icms reduzida em 61,11% sobre o valor da operação conf. decreto 58765/2012|");
    if (g.diferimentoPr)
        info += QStringLiteral("Operação com diferimento parcial do imposto no valor de R$ ")
                + moeda(g.dinheiro("NFS_ICD"), QStringLiteral(",0.00"))
                + QStringLiteral(" de acordo com o ART. 28, item I do RICMS/2017|");
    // Each filled observation is followed by a blank that keeps it apart from the next; empty ones
    // leave no gap. NFS_AD2 is handled after the loop because it comes last and needs none.
    for (const char *c :
         {"NFS_OB1", "NFS_OB2", "NFS_OB3", "NFS_OB4", "NFS_OB5", "NFS_OB6", "NFS_OB7", "NFS_OB8", "NFS_OB9", "NFS_AD1"})
        if (!g.v(c).trimmed().isEmpty())
            info += limpo(g.v(c)).trimmed() + QLatin1Char(' ');
    if (!g.v("NFS_AD2").trimmed().isEmpty())
        info += limpo(g.v("NFS_AD2")).trimmed();
    if (g.tributoFederal + g.tributoEstadual != Currency()) {
        // The source name is padded or cut to exactly 34 characters, so the table's key after it
        // always starts at the same distance.
        info += QStringLiteral("|Trib aprox R$: ") + moeda(g.tributoFederal, QStringLiteral("###,##0.00"))
                + QStringLiteral(" Federal e ") + moeda(g.tributoEstadual, QStringLiteral("###,##0.00"))
                + QStringLiteral(" Estadual|Fonte: ");
        if (g.tabela)
            info += g.tabela->Fonte.leftJustified(34, QLatin1Char(' '), true) + g.tabela->ChaveArquivo();
    }
    escreveInformacoesAdicionais(g.xml, info.trimmed(), QString());
}
