/*
 * Looks up a gift card's movements in the cloud, totals its balance, and opens or voids the entry
 * behind a row. TFrmConCartaoPresente drives TConCartaoPresenteRules: Consulta fills the datasets,
 * then Abre decides from the current row where to go. Credit rows go to
 * TMovCartaoPresenteEstornaRules, where Carrega must run before Estorna, and
 * TFrmMovCartaoPresenteEstorna shows the result. The void spans the local database, the cloud and
 * the online titles, so the order of its steps matters. Receipts go either to the normal print
 * routine or, as a line of JSON over a local socket, to another process.
 */
#include "concartaopresente.h"
#include <platform/relogio.h>

#include <cloud/zeltonuvemapi.h>
#include <widgets/screenwidgets.h>
#include <core/check.h>
#include <core/clientdataset.h>
#include <core/datasetmodel.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/formats.h>
#include <core/inifile.h>
#include <core/sistema.h>
#include <core/messages.h>
#include <core/movimentocaixa.h>
#include <core/transactionguard.h>
#include <framework/formulario.h>
#include <framework/parametro.h>
#include <framework/recargacartaopresente.h>
#include <payment/cartaopresente.h>
#include <payment/titulosonline.h>
#include <platform/pdverror.h>

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtGui/QKeyEvent>
#include <QtNetwork/QLocalSocket>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtGui/QFocusEvent>
#include <QtWidgets/QTableView>
#include <QtWidgets/QVBoxLayout>

#include <stdexcept>

namespace {

// Field names shared by the CDSCaixa layout, the select in Carrega and the insert in Estorna. The
// order must match in all three, because rows and parameters are filled by position: swapping two
// names here would book one tender's amount under another. MCX_VLR, the total, comes first.
const char *const kTendersEstorno[] = {"MCX_VLR", "MCX_DIN", "MCX_CHQ", "MCX_CRT", "MCX_CRD",
                                       "MCX_CRS", "MCX_FLH", "MCX_BLT", "MCX_DPT", "MCX_PIX"};

// Branch code of this installation, read from the properties query. The history compares it with
// the branch of each movement, and the cloud requests carry it as FFilial.
int filialEstorno(TFrmDM &dm)
{
    return Propriedades(dm.QryPropriedade()).inteiro(QStringLiteral("PRS_COD"));
}

} // namespace

// --- history ---

TConCartaoPresenteRules::TConCartaoPresenteRules(TFrmDM &dm, TCartaoPresenteNuvem &nuvem)
    : m_dm(dm), m_nuvem(nuvem), m_cds(std::make_unique<TClientDataSet>()),
      m_total(std::make_unique<TClientDataSet>())
{
    TClientDataSet &c = *m_cds;
    c.SetName(QStringLiteral("CDSMovimento"));
    // The order of these fields is a contract with Consulta, which appends its rows by position. A
    // field added or moved here needs the same change in that AppendRecord list.
    c.AddField(QStringLiteral("MOV_TIP"), ftString, 1)->SetVisible(false);
    c.AddField(QStringLiteral("MOV_COD"), ftInteger)->SetDisplayLabel(QStringLiteral("Código"));
    c.AddField(QStringLiteral("MOV_FIL"), ftInteger)->SetVisible(false);
    c.AddField(QStringLiteral("FIL_APE"), ftString, 40)->SetDisplayLabel(QStringLiteral("Filial"));
    c.AddField(QStringLiteral("MOV_DTA"), ftDate)->SetDisplayLabel(QStringLiteral("Data"));
    c.AddField(QStringLiteral("MOV_PER"), ftInteger)->SetDisplayLabel(QStringLiteral("Período"));
    c.AddField(QStringLiteral("MOV_MCX"), ftInteger)->SetDisplayLabel(QStringLiteral("Lançamento"));
    c.AddField(QStringLiteral("MOV_DES"), ftString, 500)->SetDisplayLabel(QStringLiteral("Histórico"));
    c.AddField(QStringLiteral("MOV_VLR"), ftCurrency)->SetDisplayLabel(QStringLiteral("Valor"));
    // "S" or "N", worked out in Consulta: it marks the row whose credit may be voided, and Abre
    // turns it into estornavel.
    c.AddField(QStringLiteral("MOV_ULT"), ftString, 1)->SetVisible(false);
    // Saldo reads this aggregate by name, so the balance is the sum of the rows loaded and is not
    // fetched separately.
    c.AddAggregate(QStringLiteral("AgrMovVlr"), QStringLiteral("sum(MOV_VLR)"));
    c.FieldByName(QStringLiteral("MOV_VLR"))->SetDisplayFormat(QStringLiteral(",0.00"));
    c.CreateDataSet();
    m_total->SetName(QStringLiteral("CDSTotal"));
    // A one-row dataset that hands the balance to the printed document as a field next to the
    // movements.
    TField *saldo = m_total->AddField(QStringLiteral("SALDO"), ftCurrency);
    saldo->SetDisplayLabel(QStringLiteral("Saldo do cartão presente"));
    saldo->SetDisplayFormat(QStringLiteral(",0.00"));
    m_total->CreateDataSet();
}

QString TConCartaoPresenteRules::TituloImpressao() const
{
    return QStringLiteral("Saldo do cartão presente ") + m_cartao;
}

TConCartaoPresenteRules::~TConCartaoPresenteRules() = default;

// An empty history gives a null aggregate, which becomes zero here, so callers can format the
// result without checking first.
Currency TConCartaoPresenteRules::Saldo() const
{
    const QVariant v = m_cds->AggregateValue(QStringLiteral("AgrMovVlr"));
    return v.isNull() ? Currency() : Currency::fromVariant(v);
}

// Empties the rows and the total together so that an old balance cannot sit beside an empty list.
// The card number in m_cartao stays as it was.
void TConCartaoPresenteRules::Limpa()
{
    m_cds->EmptyDataSet();
    m_total->EmptyDataSet();
}

// Loads the history of one card. Both datasets are emptied before the number is checked, so every
// failure leaves them empty and the screen shows nothing from the previous card. Failures the
// operator can act on come back as a Result; an exception from the cloud or the database passes
// through to the caller.
Result<> TConCartaoPresenteRules::Consulta(const QString &cartao)
{
    m_cartao = cartao.trimmed();
    m_cds->EmptyDataSet();
    m_total->EmptyDataSet();
    if (m_cartao.isEmpty())
        return Failure(QStringLiteral("Favor informar código do cartão presente!"));
    TMovimentoCartaoPresente pedido;
    pedido.FContrato = contratoInstalacao();
    pedido.FFilial = filialEstorno(m_dm);
    pedido.FCodigoCartao = m_cartao;
    const QList<TMovimentoCartaoPresente> movimentos = m_nuvem.BuscaMovimentosCartaoPresente(pedido);
    // An empty answer is reported as a card that was not activated, since an activated card has at
    // least one movement.
    if (movimentos.isEmpty())
        return Failure(QStringLiteral("Cartão presente não ativado!"));
    // Branch names are read once into a map instead of once per movement. A branch that is not in
    // FILIAL gets an empty name and its row is still listed.
    QHash<int, QString> apelidos;
    {
        FbTransaction tr(m_dm.Conexao());
        FbStatement st(tr, QStringLiteral("select FIL_COD, FIL_APE from FILIAL"));
        st.execute();
        while (st.next())
            apelidos.insert(st.value(0).toInt(), st.value(1).toString().trimmed());
        tr.commit();
    }
    const int filial = filialEstorno(m_dm);
    for (int i = 0; i < movimentos.size(); ++i) {
        const TMovimentoCartaoPresente &m = movimentos.at(i);
        // Three conditions must hold: last movement in the list, made by this branch, and type
        // "1". With types 1, 2, 1 from this branch, the third row gets "S" and the first stays
        // "N"; with types 1, 2 no row gets it. The test relies on the order in which the cloud
        // returns the movements.
        const bool ultimo = i == movimentos.size() - 1 && m.FFilial == filial && m.FTipoMovimento == QLatin1String("1");
        m_cds->AppendRecord({m.FTipoMovimento, m.FCodigoCartao.toInt(), m.FFilial, apelidos.value(m.FFilial),
                             m.FDataCaixa, m.FPeriodoCaixa, m.FLancamentoCaixa, m.FHistorico,
                             QVariant::fromValue(m.FSaldo), ultimo ? QStringLiteral("S") : QStringLiteral("N")});
    }
    // Appending leaves the cursor at the last row. Abre works on the current row, so it is moved
    // back to the top.
    m_cds->First();
    // Must come after the loop, because Saldo sums the rows that were just appended.
    m_total->AppendRecord({QVariant::fromValue(Saldo())});
    return {};
}

// Decides what the current row opens, without opening it. An empty history returns a default
// Abertura rather than a failure, so the caller shows no message. Rows of another branch are
// refused before any query, as their entries are looked up by this branch's date, period and
// number.
Result<TConCartaoPresenteRules::Abertura> TConCartaoPresenteRules::Abre() const
{
    if (m_cds->IsEmpty())
        return Abertura{};
    const TClientDataSet &c = *m_cds;
    if (c.FieldByName(QStringLiteral("MOV_FIL"))->AsInteger() != filialEstorno(m_dm))
        return Failure(QStringLiteral("Movimento de outra filial, não é possível visualizar!"));
    const QString tipo = c.FieldByName(QStringLiteral("MOV_TIP"))->AsString();
    Abertura a;
    // Type "1" is a credit and "2" its void, as Estorna writes them. Both open the credit screen,
    // but estornavel is true just for the row Consulta marked "S"; the others can be viewed and
    // printed.
    if (tipo == QLatin1String("1") || tipo == QLatin1String("2")) {
        a.destino = Destino::Credito;
        a.estornavel = c.FieldByName(QStringLiteral("MOV_ULT"))->AsString() == QLatin1String("S");
        return a;
    }
    FbTransaction tr(m_dm.Conexao());
    // The remaining types are matched to a local movement through the cash entry that paid for it:
    // date, period and entry number together.
    FbStatement st(tr, QStringLiteral("select MOV_COD, MOV_MOT from MOVIMENTO where MOV_DTF = ? and MOV_PEF = ? and "
                                      "MOV_MCF = ?"));
    st.setParam(0, c.FieldByName(QStringLiteral("MOV_DTA"))->AsDate());
    st.setParam(1, c.FieldByName(QStringLiteral("MOV_PER"))->AsInteger());
    st.setParam(2, c.FieldByName(QStringLiteral("MOV_MCX"))->AsInteger());
    st.execute();
    if (!st.next())
        return Failure(QStringLiteral("Movimento não disponível!"));
    a.codigo = st.value(0).toInt();
    a.motivo = st.value(1).toInt();
    // Reason 1 is opened as a sale. Any other reason goes to the other-movements form, which
    // receives the reason as its parameter.
    a.destino = a.motivo == 1 ? Destino::Venda : Destino::OutroMovimento;
    tr.commit();
    return a;
}

// --- the void ---

TMovCartaoPresenteEstornaRules::TMovCartaoPresenteEstornaRules(TFrmDM &dm, TCartaoPresenteNuvem &nuvem,
                                                               ReceberOnline *online)
    : m_dm(dm), m_nuvem(nuvem), m_online(online), m_caixa(std::make_unique<TClientDataSet>())
{
    // Holds the single cash entry being voided. The fifteen fields follow the column order of the
    // select in Carrega: ten amounts, two account codes, the history text and the two account
    // names.
    m_caixa->SetName(QStringLiteral("CDSCaixa"));
    for (const char *c : kTendersEstorno)
        m_caixa->AddField(QLatin1String(c), ftCurrency);
    m_caixa->AddField(QStringLiteral("MCX_CTA"), ftInteger);
    m_caixa->AddField(QStringLiteral("MCX_CTX"), ftInteger);
    m_caixa->AddField(QStringLiteral("MCX_HIS"), ftString, 50);
    m_caixa->AddField(QStringLiteral("CTA_NOM"), ftString, 60);
    m_caixa->AddField(QStringLiteral("CTX_NOM"), ftString, 60);
    m_caixa->CreateDataSet();
}

// Reads the cash entry to be voided and remembers its key, which Estorna uses later to find the
// cheques and receivables. The dataset is emptied first, so after a failed load it has no row and
// Estorna refuses to run.
Result<> TMovCartaoPresenteEstornaRules::Carrega(const QDate &data, int periodo, int lancamento)
{
    m_data = data;
    m_periodo = periodo;
    m_lancamento = lancamento;
    m_caixa->EmptyDataSet();
    FbTransaction tr(m_dm.Conexao());
    FbStatement st(tr, QStringLiteral("select MCX_VLR, MCX_DIN, MCX_CHQ, MCX_CRT, MCX_CRD, MCX_CRS, MCX_FLH, MCX_BLT, "
                                      "MCX_DPT, MCX_PIX, MCX_CTA, MCX_CTX, MCX_HIS, A.CTA_NOM, B.CTA_NOM from "
                                      "MOVIMENTOCAIXA left join CONTA A on A.CTA_COD = MCX_CTA left join CONTA B on "
                                      "B.CTA_COD = MCX_CTX where MCX_DTA = ? and MCX_PER = ? and MCX_COD = ?"));
    st.setParam(0, data);
    st.setParam(1, periodo);
    st.setParam(2, lancamento);
    st.execute();
    if (!st.next())
        return Failure(QStringLiteral("Movimento não disponível!"));
    QVariantList linha;
    // The bound of 15 is the number of columns selected and also the number of CDSCaixa fields.
    // The three have to change together.
    for (int i = 0; i < 15; ++i)
        linha << st.value(i);
    m_caixa->AppendRecord(linha);
    tr.commit();
    return {};
}

// Voids the loaded entry in this order: checks, confirmations, local writes, cloud, commit, online
// titles. The cloud is called after the local writes, so a database error in them stops the void
// before the card is touched. A Failure with an empty text means that the operator declined or has
// already seen the message, and the caller should stay silent. The confirma callback keeps the
// dialogs out of these rules.
Result<> TMovCartaoPresenteEstornaRules::Estorna(const QString &cartao,
                                                const std::function<bool(const QString &)> &confirma)
{
    if (m_caixa->IsEmpty())
        return Failure(QStringLiteral("Movimento não disponível!"));
    TransactionGuard guard(m_dm.Conexao());
    FbTransaction &tr = guard.transaction();
    // The void is booked in the till period open now, which may differ from the one of the
    // original entry. Without an open till there is nowhere to book it.
    const OpenTill caixa = readOpenTill(tr);
    if (!caixa.aberto)
        return Failure(NoOpenTillError::text());
    QList<qint64> online;
    {
        FbStatement st(tr, QStringLiteral("select REC_DTP, REC_GUID from RECEBER where REC_DTA = ? and REC_PER = ? and "
                                          "REC_MCX = ?"));
        st.setParam(0, m_data);
        st.setParam(1, m_periodo);
        st.setParam(2, m_lancamento);
        st.execute();
        while (st.next()) {
            // A receivable with REC_DTP filled already has a payment against it. Deleting it would
            // lose that payment, so the whole void is refused.
            if (!st.isNull(0))
                return Failure(QStringLiteral(
                    "Existem pagamentos para o crediário, não é permitido estornar o cartão presente!"));
            // Receivables with a REC_GUID also exist as online titles. The ids are collected now
            // because the local rows are deleted further down.
            if (!st.isNull(1))
                online << st.value(1).toLongLong();
        }
    }
    if (!online.isEmpty()) {
        // The service pointer may be null. That is harmless for a recharge without online titles,
        // but with some the void stops here, before anything is written, as they could not be
        // checked or removed.
        if (!m_online) {
            qWarning() << "Cartão presente: estorno com títulos on-line sem o serviço de recebíveis";
            return Failure(QStringLiteral("Serviço de títulos on-line não disponível: não é permitido estornar o "
                                          "cartão presente!"));
        }
        // Asks the service about payments on these titles before the operator is asked to confirm.
        // Its failure is passed on unchanged.
        const Result<> v = m_online->VerificaPagamentos(online);
        if (!v)
            return v;
        if (!confirma(QStringLiteral("Título online será estornado, deseja continuar?")))
            return Failure(QString());
    }
    if (!confirma(QStringLiteral("Confirma o estorno da recarga/ativação do cartão presente?")))
        return Failure(QString());

    const TClientDataSet &c = *m_caixa;
    const auto moeda = [&c](const char *campo) { return c.FieldByName(QLatin1String(campo))->AsCurrency(); };
    {
        // RDB$DATABASE has exactly one row, so the select yields one new number. Firebird
        // generators are not undone by a rollback: a void that fails later leaves a gap in the
        // numbering, not a duplicate.
        FbStatement g(tr, QStringLiteral("select gen_id(GEN_MCX_COD, 1) from RDB$DATABASE"));
        g.execute();
        g.next();
        m_novo = g.value(0).toInt();
    }
    {
        FbStatement st(tr, QStringLiteral("insert into MOVIMENTOCAIXA (MCX_DTA, MCX_PER, MCX_COD, MCX_DHE, MCX_TIP, "
                                          "MCX_VLR, MCX_DIN, MCX_CHQ, MCX_CRT, MCX_CRD, MCX_CRS, MCX_FLH, MCX_BLT, "
                                          "MCX_DPT, MCX_PIX, MCX_CTA, MCX_HIS, MCX_INT, MCX_MCX) values "
                                          "(?, ?, ?, ?, 32, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        // The running index must follow the column list above. MCX_TIP is the literal 32 in the
        // SQL and takes no parameter, so the tenders start right after the time stamp.
        int i = 0;
        st.setParam(i++, caixa.CXA_DTA);
        st.setParam(i++, caixa.CXA_PER);
        st.setParam(i++, m_novo);
        st.setParam(i++, Relogio::agora());
        // Each amount is booked with the opposite sign, so the original and the void cancel out. A
        // recharge of 50.00 paid as 20.00 cash and 30.00 PIX gives -50.00, -20.00 and -30.00, and
        // zeros elsewhere.
        for (const char *t : kTendersEstorno)
            st.setParam(i++, QVariant::fromValue(Currency() - moeda(t)));
        // A missing account stays NULL. AsInteger alone would turn it into account 0.
        st.setParam(i++, c.FieldByName(QStringLiteral("MCX_CTA"))->IsNull() ? QVariant() : QVariant(c.FieldByName(QStringLiteral("MCX_CTA"))->AsInteger()));
        // The fixed text takes 38 of the 50 characters, which leaves 12 for the card number.
        // MCX_INT, the next parameter, keeps up to 30 characters of it.
        st.setParam(i++, (QStringLiteral("ESTORNO CRÉDITO DO CARTÃO PRESENTE Nº ") + cartao).left(50));
        st.setParam(i++, cartao.left(30));
        // Links the void to the entry it cancels.
        st.setParam(i++, m_lancamento);
        st.execute();
    }
    // These use the key of the original entry, not the new one: its cheques and receivables cease
    // to exist with the void.
    for (const QString &sql : {QStringLiteral("delete from CHEQUE where CHQ_DTA = ? and CHQ_PER = ? and CHQ_MCX = ?"),
                               QStringLiteral("delete from RECEBER where REC_DTA = ? and REC_PER = ? and REC_MCX = ?")}) {
        FbStatement st(tr, sql);
        st.setParam(0, m_data);
        st.setParam(1, m_periodo);
        st.setParam(2, m_lancamento);
        st.execute();
    }
    {
        FbStatement st(tr, QStringLiteral("delete from MOVIMENTOCAIXARECEBERCARTAO where MCRC_MCX = ?"));
        st.setParam(0, m_lancamento);
        st.execute();
    }
    // The movement sent to the cloud carries the date, period and number of the new cash entry, so
    // the history row it creates leads to the void and not to the recharge.
    TMovimentoCartaoPresente mov;
    mov.FContrato = contratoInstalacao();
    mov.FFilial = filialEstorno(m_dm);
    mov.FDataCaixa = caixa.CXA_DTA;
    mov.FPeriodoCaixa = caixa.CXA_PER;
    mov.FLancamentoCaixa = m_novo;
    mov.FHistorico = QStringLiteral("ESTORNO DE CRÉDITO DE CARTÃO PRESENTE");
    mov.FTipoMovimento = QStringLiteral("2");
    // The card is debited by the full MCX_VLR, whatever the mix of tenders: a recharge of 50.00 is
    // sent as -50.00.
    mov.FListaCartaoPresente = {{cartao, Currency() - moeda("MCX_VLR")}};
    ServiceAnswer r;
    try {
        r = m_nuvem.Grava(mov);
    } catch (const std::exception &e) {
        // The guard rolls the void back.
        return Failure(QStringLiteral("Não foi possivel gravar as informações, verifique sua conexão com a internet e "
                                      "tente novamente.\r") + errorText(e));
    }
    // The service answered but refused. Its text is shown here, so the failure returned is empty
    // to avoid a second message, and the uncommitted local writes are dropped.
    if (!r.Sucesso) {
        Messages::information(r.Erro);
        return Failure(QString());
    }
    try {
        guard.commit();
    } catch (const std::exception &e) {
        // The cloud took the void the database did not: it gets the credit back.
        mov.FTipoMovimento = QStringLiteral("1");
        // Same movement with the type and the sign turned round: after -50.00 as type "2", +50.00
        // goes out as type "1". The date, period and entry number are left as they were.
        mov.FListaCartaoPresente = {{cartao, moeda("MCX_VLR")}};
        try {
            m_nuvem.Grava(mov);
        } catch (const std::exception &c2) {
            qWarning().noquote() << "Cartão presente: crédito do estorno não devolvido ao cartão" << cartao
                                 << errorText(c2);
        }
        // Rethrown even when the credit was returned, because the void did not happen. The screen
        // then shows the commit error and not the success message.
        throw;
    }
    // The online titles go only once the void is kept here; one left behind is for the shop to
    // remove by hand, so the log names them.
    if (!online.isEmpty()) {
        // From here the void is final, so a failure is logged and shown but the method still
        // returns success. Reporting an error would invite the operator to void the same entry
        // again.
        const Result<> x = m_online->Exclui(online);
        if (!x) {
            QStringList ids;
            for (qint64 g : online)
                ids << QString::number(g);
            qWarning().noquote() << "Cartão presente: títulos on-line não excluídos após o estorno do cartão" << cartao
                                 << "(REC_GUID" << ids.join(QLatin1Char(',')) + QStringLiteral("):") << x.message();
            Messages::information(x.message());
        }
    }
    return {};
}

// --- the credit receipt ---

namespace {
// Strict conversion to 32 bits: text with a sign in the middle, or a value above 2147483647,
// throws instead of becoming 0.
qint32 inteiro32Recibo(const QString &texto)
{
    bool ok = false;
    const qint32 n = texto.toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(texto));
    return n;
}
} // namespace

PedidoReciboCartaoPresente PedidoReciboCartaoPresente::Monta(const QDate &data, int periodo, int lancamento,
                                                             const Currency &saldo)
{
    const QString w = data.toString(QStringLiteral("yyyyMMdd")) + QString::number(periodo);
    const QString entrada = QStringLiteral("%1").arg(lancamento, 3, 10, QLatin1Char('0'));
    const QString l = QLatin1Char('1') + entrada + QString::number((saldo * 100).roundHalfEven());
    // A longer entry or period still makes a number, which the frame would split in the wrong place.
    if (entrada.size() != 3 || w.size() != 9)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(entrada.size() != 3 ? l : w));
    return {inteiro32Recibo(w), inteiro32Recibo(l)};
}

// One compact JSON object ended by a newline, which marks the end of the message on the stream.
// Both packed values travel as strings, while msg is a number.
QByteArray PedidoReciboCartaoPresente::linha() const
{
    const QJsonObject o{{QStringLiteral("msg"), 1124},
                        {QStringLiteral("wparam"), QString::number(WParam)},
                        {QStringLiteral("lparam"), QString::number(LParam)}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
}

// Needs the exact text "True". A missing file or key falls back to "False", which selects the
// normal print routine.
bool ReciboCartaoPresenteNoECF(const QString &arquivoLocal)
{
    return TIniFile(arquivoLocal).ReadString(QStringLiteral("Configura Impressora"),
                                             QStringLiteral("ChkCartaoPresenteECF_Checked"),
                                             QStringLiteral("False")) == QLatin1String("True");
}

// --- screens ---

TFrmConCartaoPresente::TFrmConCartaoPresente(QWidget *aOwner, TFrmDM &dm, TParametro *parametro)
    : TFormZelto(aOwner, &dm, nullptr), m_dm(dm), m_nuvem(std::make_unique<TCartaoPresenteNuvem>(dm.WebService()))
{
    m_rules = std::make_unique<TConCartaoPresenteRules>(dm, *m_nuvem);
    setObjectName(QStringLiteral("FrmConCartaoPresente"));
    setWindowTitle(QStringLiteral("Histórico cartão presente"));
    EdtCartao = new QLineEdit(this);
    EdtCartao->setObjectName(QStringLiteral("EdtCartao"));
    // Lets eventFilter see when the card field gains focus and clear the old history.
    EdtCartao->installEventFilter(this);
    DBGMovimento = new QTableView(this);
    DBGMovimento->setObjectName(QStringLiteral("DBGMovimento"));
    m_modelo = new TDataSetModel(&m_rules->CDSMovimento(), DBGMovimento);
    DBGMovimento->setModel(m_modelo);
    // Ties the selected grid row to the dataset's current record, which is what Abre and
    // BtnMostraClick read.
    m_modelo->bindSelection(DBGMovimento->selectionModel());
    DBGMovimento->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGMovimento->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGMovimento->horizontalHeader()->setStretchLastSection(true);
    LblSaldo = new QLabel(this);
    LblSaldo->setObjectName(QStringLiteral("LblSaldo"));
    BtnConsulta = new QPushButton(QStringLiteral("F12-Consulta"), this);
    BtnMostra = new QPushButton(QStringLiteral("F5-Mostra folha de dados"), this);
    BtnImprime = new QPushButton(QStringLiteral("F9-Imprime"), this);
    BtnImprime->setObjectName(QStringLiteral("BtnImprime"));
    BtnConfiguraImpressao = new QPushButton(QStringLiteral("Configura Impressão"), this);
    BtnConfiguraImpressao->setObjectName(QStringLiteral("BtnConfiguraImpressao"));
    BtnRetorna = new QPushButton(QStringLiteral("Esc-Retorna"), this);
    for (QPushButton *b : {BtnConsulta, BtnMostra, BtnImprime, BtnConfiguraImpressao, BtnRetorna}) {
        // Without this, Enter in the card field could press one of the buttons, as dialogs do with
        // auto-default buttons.
        b->setAutoDefault(false);
        // Clicking a button leaves the focus in the card field. If the buttons took it, coming
        // back to the field would look like a new entry and eventFilter would wipe the history.
        b->setFocusPolicy(Qt::NoFocus);
    }
    connect(BtnConsulta, &QPushButton::clicked, this, [this] { BtnConsultaClick(); });
    connect(BtnMostra, &QPushButton::clicked, this, [this] { BtnMostraClick(); });
    connect(BtnImprime, &QPushButton::clicked, this, [this] { BtnImprimeClick(); });
    connect(BtnConfiguraImpressao, &QPushButton::clicked, this, [this] {
        // Uses the same document code and datasets as BtnImprimeClick; the two calls should stay
        // in step.
        ConfiguraDocumento(QStringLiteral("46"), &m_rules->CDSMovimento(), &m_rules->CDSTotal());
    });
    connect(BtnRetorna, &QPushButton::clicked, this, [this] { reject(); });
    auto *topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Cartão presente"), this));
    topo->addWidget(EdtCartao, 1);
    topo->addWidget(BtnConsulta);
    auto *baixo = new QHBoxLayout;
    baixo->addWidget(new QLabel(QStringLiteral("Saldo do cartão presente"), this));
    baixo->addWidget(LblSaldo, 1);
    baixo->addWidget(BtnMostra);
    baixo->addWidget(BtnImprime);
    baixo->addWidget(BtnConfiguraImpressao);
    baixo->addWidget(BtnRetorna);
    auto *l = new QVBoxLayout(this);
    l->addLayout(topo);
    l->addWidget(DBGMovimento, 1);
    l->addLayout(baixo);
    resize(760, 420);
    if (parametro && !parametro->Parametro.trimmed().isEmpty()) {
        EdtCartao->setText(parametro->Parametro.trimmed());
        // Queued, so the query runs from the event loop after the constructor has finished. Its
        // messages then appear over a complete form.
        QMetaObject::invokeMethod(this, [this] { BtnConsultaClick(); }, Qt::QueuedConnection);
    }
    fDesconsideraConfiguraGrid = true;
    CriaTela();
}

void TFrmConCartaoPresente::BtnImprimeClick()
{
    try {
        ImprimeDocto(QStringLiteral("46"), &m_rules->CDSMovimento(), &m_rules->CDSTotal(), QString(), nullptr, QString(),
                     m_rules->TituloImpressao());
    } catch (const std::exception &) {
        Messages::caughtError();
    }
}

TFrmConCartaoPresente::~TFrmConCartaoPresente() = default;

// The operator coming back to the card number, not the window coming back to the front.
bool TFrmConCartaoPresente::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == EdtCartao && event->type() == QEvent::FocusIn) {
        // Nothing is cleared when the list is already empty. The event is passed on to the base
        // class in either case, so the field still receives its focus.
        if (FocoMovidoPeloOperador(static_cast<QFocusEvent *>(event)) && m_rules->CDSMovimento().RecordCount() > 0) {
            m_rules->Limpa();
            m_modelo->refreshColumns();
            LblSaldo->clear();
        }
    }
    return TFormZelto::eventFilter(watched, event);
}

// Runs the query and refreshes the screen. Grid and balance are updated before the result is
// tested, because Consulta empties the datasets on failure too: an unknown card shows no rows and
// 0,00, and then the message.
void TFrmConCartaoPresente::BtnConsultaClick()
{
    Result<> r;
    try {
        r = m_rules->Consulta(EdtCartao->text());
    } catch (const std::exception &) {
        Messages::caughtError();
        return;
    }
    m_modelo->refreshColumns();
    LblSaldo->setText(FormatFloat(QStringLiteral(",0.00"), m_rules->Saldo()));
    if (!r) {
        Messages::information(r.message());
        EdtCartao->setFocus();
    }
}

void TFrmConCartaoPresente::BtnMostraClick()
{
    // A starting value that is replaced by Abre; if Abre throws, the method returns before it is
    // used.
    Result<TConCartaoPresenteRules::Abertura> r = TConCartaoPresenteRules::Abertura{};
    try {
        r = m_rules->Abre();
    } catch (const std::exception &) {
        Messages::caughtError();
        return;
    }
    if (!r) {
        Messages::information(r.message());
        return;
    }
    const TClientDataSet &c = m_rules->CDSMovimento();
    switch (r->destino) {
    case TConCartaoPresenteRules::Destino::Credito: {
        // The service, the rules and the dialog live on this stack frame and refer to one another
        // in that order. The dialog is modal, so all of them outlast its use and are destroyed in
        // reverse.
        TitulosOnlineZelto online(m_dm.Conexao(), filialEstorno(m_dm), contratoInstalacao(),
                                  ZeltoApiAmbiente::daInstalacao(m_dm.Sistema()));
        TMovCartaoPresenteEstornaRules estorno(m_dm, *m_nuvem, &online);
        try {
            const Result<> carregado = estorno.Carrega(c.FieldByName(QStringLiteral("MOV_DTA"))->AsDate(),
                                                       c.FieldByName(QStringLiteral("MOV_PER"))->AsInteger(),
                                                       c.FieldByName(QStringLiteral("MOV_MCX"))->AsInteger());
            if (!carregado) {
                Messages::information(carregado.message());
                return;
            }
        } catch (const std::exception &) {
            Messages::caughtError();
            return;
        }
        TFrmMovCartaoPresenteEstorna tela(this, estorno, m_rules->Cartao(), m_rules->Saldo(), r->estornavel);
        // After a void the history is read again. The void is then a type "2" movement at the end
        // of the list, so the recharge no longer qualifies as the last credit.
        if (Messages::execModal(&tela) == QDialog::Accepted)
            BtnConsultaClick();
        return;
    }
    case TConCartaoPresenteRules::Destino::Venda:
    case TConCartaoPresenteRules::Destino::OutroMovimento: {
        TParametro parametro;
        parametro.AOwner = this;
        parametro.Modal = true;
        parametro.WhereOrigem = QStringLiteral(" where MOV_COD = %1").arg(r->codigo);
        parametro.Parametro = QString::number(r->motivo);
        const QString classe = r->destino == TConCartaoPresenteRules::Destino::Venda ? QStringLiteral("TFrmPesVenda")
                                                                                      : QStringLiteral("TFrmMovOutrosMovtos");
        // The target forms are created by class name. If this program has not registered the
        // class, the operator gets a message and Abre is not called.
        if (!TFormulario::FabricaRegistrada(classe)) {
            Messages::information(QStringLiteral("Movimento não disponível!"));
            return;
        }
        // Modal is set, so the form has been closed by the time Abre returns, and the returned
        // object belongs to this method.
        delete TFormulario::Abre(classe, parametro);
        return;
    }
    case TConCartaoPresenteRules::Destino::Nenhum:
        return;
    }
}

// Shortcuts go through click(), which does nothing on a disabled button, so keyboard and mouse
// follow the same path.
void TFrmConCartaoPresente::FormKeyPress(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F12: event->accept(); return BtnConsulta->click();
    case Qt::Key_F5: event->accept(); return BtnMostra->click();
    case Qt::Key_F9: event->accept(); return BtnImprime->click();
    case Qt::Key_Escape: event->accept(); return BtnRetorna->click();
    default: break;
    }
    TFormZelto::FormKeyPress(event);
}

TFrmMovCartaoPresenteEstorna::TFrmMovCartaoPresenteEstorna(QWidget *aOwner, TMovCartaoPresenteEstornaRules &rules,
                                                           const QString &pCartaoPresente, const Currency &pSaldoCartao,
                                                           bool estornavel)
    : TFrmlibFormZelto(aOwner), m_rules(rules), m_cartao(pCartaoPresente), m_saldo(pSaldoCartao),
      m_nomePrincipal(QStringLiteral("TFrmPrincipalPAF"))
{
    setObjectName(QStringLiteral("FrmMovCartaoPresenteEstorna"));
    setWindowTitle(QStringLiteral("Cartão presente"));
    const TClientDataSet &c = rules.CDSCaixa();
    QStringList linhas{QStringLiteral("Cartão presente: %1   Saldo: %2")
                           .arg(pCartaoPresente, FormatFloat(QStringLiteral(",0.00"), pSaldoCartao))};
    if (!c.IsEmpty()) {
        linhas << c.FieldByName(QStringLiteral("MCX_HIS"))->AsString().trimmed();
        // Tenders with a zero amount are left out. A recharge of 50.00 paid as 20.00 cash and
        // 30.00 PIX lists Dinheiro, PIX and Total.
        for (const auto &[campo, nome] : {std::pair{"MCX_DIN", "Dinheiro"}, std::pair{"MCX_CHQ", "Cheque"},
                                          std::pair{"MCX_CRT", "Cartão"}, std::pair{"MCX_CRD", "Crediário"},
                                          std::pair{"MCX_CRS", "Cred Shop"}, std::pair{"MCX_FLH", "Folha"},
                                          std::pair{"MCX_BLT", "Boleto"}, std::pair{"MCX_DPT", "Depósito"},
                                          std::pair{"MCX_PIX", "PIX"}, std::pair{"MCX_VLR", "Total"}})
            if (const Currency v = c.FieldByName(QLatin1String(campo))->AsCurrency(); v != Currency())
                linhas << QStringLiteral("%1: %2").arg(QString::fromUtf8(nome), FormatFloat(QStringLiteral(",0.00"), v));
    }
    LblMovimento = new QLabel(linhas.join(QLatin1Char('\n')), this);
    LblMovimento->setObjectName(QStringLiteral("LblMovimento"));
    BtnEstorna = new QPushButton(QStringLiteral("F8-Estorna"), this);
    BtnEstorna->setObjectName(QStringLiteral("BtnEstorna"));
    // Hidden as well as disabled when the entry cannot be voided; FormKeyPress tests both before
    // it lets F8 through.
    BtnEstorna->setVisible(estornavel);
    BtnEstorna->setEnabled(estornavel);
    BtnImprime = new QPushButton(QStringLiteral("F9-Imprime"), this);
    BtnImprime->setObjectName(QStringLiteral("BtnImprime"));
    // Without a loaded cash entry there is nothing to print.
    BtnImprime->setEnabled(!c.IsEmpty());
    BtnRetorna = new QPushButton(QStringLiteral("Esc-Retorna"), this);
    for (QPushButton *b : {BtnEstorna, BtnImprime, BtnRetorna})
        b->setAutoDefault(false);
    connect(BtnEstorna, &QPushButton::clicked, this, [this] { BtnEstornaClick(); });
    connect(BtnImprime, &QPushButton::clicked, this, [this] { BtnImprimeClick(); });
    connect(BtnRetorna, &QPushButton::clicked, this, [this] { reject(); });
    auto *b = new QHBoxLayout;
    b->addStretch();
    b->addWidget(BtnEstorna);
    b->addWidget(BtnImprime);
    b->addWidget(BtnRetorna);
    auto *l = new QVBoxLayout(this);
    l->addWidget(LblMovimento, 1);
    l->addLayout(b);
}

// Runs the void with the confirmation dialogs supplied as a callback. The dialog stays open on any
// failure, so the operator can try again, and closes with accept() on success, which makes the
// history screen query the card again.
void TFrmMovCartaoPresenteEstorna::BtnEstornaClick()
{
    Result<> r;
    try {
        r = m_rules.Estorna(m_cartao, [](const QString &t) { return Messages::confirm(t); });
    } catch (const std::exception &) {
        Messages::caughtError();
        return;
    }
    if (!r) {
        // An empty text means that the operator said no or that the rules already showed the
        // reason.
        if (!r.message().isEmpty())
            Messages::information(r.message());
        return;
    }
    Messages::information(QStringLiteral("Estorno realizado com sucesso!"));
    accept();
}

TFrmMovCartaoPresenteEstorna::~TFrmMovCartaoPresenteEstorna() = default;

// The local configuration picks the route. With the ECF option off, the receipt is printed from
// here; with it on, the request is packed and sent to the main program, which holds the printer.
// Packing comes before connecting, so values that do not fit are reported without opening a
// connection.
void TFrmMovCartaoPresenteEstorna::BtnImprimeClick()
{
    if (!ReciboCartaoPresenteNoECF(m_rules.Dm().Sistema().GetPathUserSistema() + QStringLiteral("ZeltoPdvLocal"))) {
        try {
            ImprimeRecargaCartaoPresente(this, m_rules.Data(), m_rules.Periodo(), m_rules.Lancamento(), m_saldo);
        } catch (const std::exception &) {
            Messages::caughtError();
        }
        return;
    }
    PedidoReciboCartaoPresente pedido;
    try {
        pedido = PedidoReciboCartaoPresente::Monta(m_rules.Data(), m_rules.Periodo(), m_rules.Lancamento(), m_saldo);
    } catch (const std::exception &e) {
        Messages::information(errorText(e));
        return;
    }
    // One request at a time; an older one's reply no longer matters.
    delete m_principal;
    // Owned by the dialog, so closing it also ends the connection and no reply can reach a
    // destroyed form.
    m_principal = new QLocalSocket(this);
    m_principal->connectToServer(m_nomePrincipal);
    // Blocks the screen for at most one second. Failure to connect is taken to mean that the main
    // program is not running.
    if (!m_principal->waitForConnected(1000)) {
        delete m_principal;
        // Reset so that the next click does not delete the same socket twice; respostaPrincipal
        // tests this pointer too.
        m_principal = nullptr;
        Messages::information(QStringLiteral("Impressora não está disponível para impressão, favor verificar se o "
                                             "sistema Orva PDV-PAF está aberto e a impressora LIVRE!"));
        return;
    }
    // Posted: the frame's busy reply arrives later on the same connection.
    connect(m_principal, &QLocalSocket::readyRead, this, [this] { respostaPrincipal(); });
    m_principal->write(pedido.linha());
    // Pushes the buffered request out now instead of waiting for the event loop. No answer is
    // awaited, so silence counts as acceptance.
    m_principal->flush();
}

void TFrmMovCartaoPresenteEstorna::respostaPrincipal()
{
    // Reads whole lines only; a partial one stays in the buffer until the next readyRead.
    while (m_principal && m_principal->canReadLine()) {
        const QJsonObject r = QJsonDocument::fromJson(m_principal->readLine(4096).trimmed()).object();
        // Here wparam must be a JSON number, since toInt gives 0 for a string, unlike the request,
        // which sends it as text. Lines that fail any of the three tests, or are not valid JSON,
        // are consumed without a message.
        if (r.value(QStringLiteral("msg")).toInt() == 1124 && r.value(QStringLiteral("wparam")).toInt() == 1 &&
            r.value(QStringLiteral("destino")).toString() == QLatin1String("TFrmMovCartaoPresenteEstorna"))
            Messages::information(QStringLiteral("Impressora não está disponível para impressão, verifique o status!"));
    }
}

// F8 and F9 are accepted even when their button is hidden or disabled, so the key ends here and
// does not reach the base form. Other keys are passed on to it.
void TFrmMovCartaoPresenteEstorna::FormKeyPress(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F9) {
        event->accept();
        if (BtnImprime->isEnabled() && BtnImprime->isVisible())
            BtnImprime->click();
        return;
    }
    if (event->key() == Qt::Key_F8) {
        event->accept();
        if (BtnEstorna->isEnabled() && BtnEstorna->isVisible())
            BtnEstorna->click();
        return;
    }
    TFrmlibFormZelto::FormKeyPress(event);
}
