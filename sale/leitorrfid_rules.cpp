/*
 * Runs an RFID reading through signal files in a monitor folder and sorts the tags into a valid
 * and an invalid list. Inicia clears the lists and creates the start file; Finaliza creates the
 * stop file, waits for the tag list and feeds it line by line to LeCodigoEPC. There the tag is
 * looked up and goes through checks chosen by the situation letter, and the first failure sends it
 * to the invalid list. AlternaSelecao and Libera can bring some of those back. The last part loads
 * one tag's data and movements for its statement.
 */
#include <sale/leitorrfid_rules.h>
#include <platform/relogio.h>

#include <core/checkdigits.h>
#include <core/dm_rules.h>
#include <core/formats.h>
#include <core/sqlquery.h>
#include <platform/roots.h>
#include <sale/camposvenda.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QThread>

#include <array>

using CamposVenda::aparado;
using CamposVenda::inteiro;
using CamposVenda::pos2;

// Pieces of one consignment row still free to come back, per size and in total.
struct TLeitorRFIDRules::SaldoConsignado {
    int produto = 0;
    // Size 1 is at index 0 and size 14 at index 13.
    std::array<int, 14> q{};
    int qtd = 0;
};

// Both datasets may be null; they are not owned and must outlive this object. Customer type and
// number are trimmed because they are later compared with trimmed columns.
TLeitorRFIDRules::TLeitorRFIDRules(FbDatabase &conexao, const TClientDataSet &propriedade, const QString &Situacao,
                                   const TClientDataSet *cdsEpc, const TClientDataSet *cdsBal, bool DevolucaoVenda,
                                   const QString &TipoInscricao, const QString &Cliente, const QString &pastaMonitor)
    : m_db(conexao), m_prop(propriedade), m_situacao(Situacao), m_cdsEpc(cdsEpc), m_cdsBal(cdsBal),
      m_devolucaoVenda(DevolucaoVenda), m_tipoInscricao(TipoInscricao.trimmed()), m_cliente(Cliente.trimmed()),
      m_pasta(pastaMonitor.isEmpty() ? pastaMonitorPadrao() : pastaMonitor)
{
    // The default wait blocks the thread for a second. A caller with a window can replace it after
    // construction, as the dialog does.
    aguarda = [] { QThread::sleep(1); };
    criaListas();
}

TLeitorRFIDRules::~TLeitorRFIDRules() = default;

QString TLeitorRFIDRules::pastaMonitorPadrao() { return PlatformRoots::mapWindowsPath(QStringLiteral("C:\\MONITOR")); }

// Both lists get the same first nine columns, which Libera copies by name; a column added here for
// both must be added there too.
void TLeitorRFIDRules::criaListas()
{
    m_validas = std::make_unique<TClientDataSet>();
    m_invalidas = std::make_unique<TClientDataSet>();
    for (TClientDataSet *ds : {m_validas.get(), m_invalidas.get()}) {
        ds->AddField(QStringLiteral("EPC"), ftString, 24)
            ->SetDisplayLabel(ds == m_validas.get() ? QStringLiteral("Etiquetas Válidas") : QStringLiteral("Etiquetas Inválidas"));
        ds->AddField(QStringLiteral("LINHA"), ftString, 1)->SetDisplayLabel(QStringLiteral("L"));
        ds->AddField(QStringLiteral("BARRAS"), ftString, 13);
        ds->AddField(QStringLiteral("PRODUTO"), ftString, 20);
        ds->AddField(QStringLiteral("DESCRICAO"), ftString, 40);
        ds->AddField(QStringLiteral("TAMANHO"), ftString, 3)->SetDisplayLabel(QStringLiteral("Tam"));
        ds->AddField(QStringLiteral("CODPRO"), ftInteger);
        ds->AddField(QStringLiteral("CODTAM"), ftString, 2);
        ds->AddField(QStringLiteral("SITUACAO"), ftString, 1);
    }
    m_invalidas->AddField(QStringLiteral("ERRO"), ftString, 60);
    m_invalidas->AddField(QStringLiteral("PERMITE"), ftString, 1);
    // Holds 0 or 1, so the sum below is the number of ticked tags: three rows with two ticked give
    // 2.
    m_invalidas->AddField(QStringLiteral("SELECAO"), ftInteger)->SetDisplayLabel(QStringLiteral("S"));
    m_invalidas->AddAggregate(QStringLiteral("QTDSELECAO"), QStringLiteral("sum(SELECAO)"));
    // The structure is complete only now: the three extra columns and the aggregate had to be
    // added first.
    m_validas->CreateDataSet();
    m_invalidas->CreateDataSet();
}

void TLeitorRFIDRules::montaSaldoConsignado()
{
    // Dropped even when there is no dataset. The balance is then empty, and in situation "D" every
    // tag is refused for lack of it.
    m_saldo.clear();
    if (!m_cdsBal || !m_cdsBal->Active())
        return;
    // The cast is there to move the cursor; the rows themselves are not changed.
    TClientDataSet &bal = const_cast<TClientDataSet &>(*m_cdsBal);
    for (bal.First(); !bal.Eof(); bal.Next()) {
        SaldoConsignado s;
        s.produto = inteiro(bal, QStringLiteral("ETE_PRO"));
        // What is out minus what the same row already has in its Q column: 5 out and 2 in Q for
        // size 3 leave 3 at index 2. The total below is worked out the same way.
        for (int i = 1; i <= 14; ++i)
            s.q[size_t(i - 1)] = inteiro(bal, QStringLiteral("ETE_Q") + pos2(i)) - inteiro(bal, QStringLiteral("Q") + pos2(i));
        s.qtd = inteiro(bal, QStringLiteral("ETE_QTD")) - inteiro(bal, QStringLiteral("QTD"));
        m_saldo.push_back(s);
    }
}

// Takes one piece off the balance and tells whether there was one, so it must be called once per
// accepted tag. Several rows may hold the same product: with 0 and 2 pieces of a size, the first
// is passed over and the second drops to 1.
bool TLeitorRFIDRules::retiraSaldo(int produto, int tamanho)
{
    for (SaldoConsignado &s : m_saldo) {
        if (s.produto != produto)
            continue;
        const bool temTamanho = tamanho >= 1 && tamanho <= 14;
        // A size from 1 to 14 is judged by its own balance, anything else by the row's total. The
        // total goes down in both cases.
        if (temTamanho ? s.q[size_t(tamanho - 1)] > 0 : s.qtd > 0) {
            if (temTamanho)
                --s.q[size_t(tamanho - 1)];
            --s.qtd;
            return true;
        }
    }
    return false;
}

QString TLeitorRFIDRules::Inicia()
{
    // Built anew for each reading; otherwise the pieces taken by the previous one would still be
    // missing.
    if (m_situacao == QLatin1String("D"))
        montaSaldoConsignado();
    m_validas->EmptyDataSet();
    m_invalidas->EmptyDataSet();
    // mkpath also succeeds when the folder is already there.
    if (!QDir().mkpath(m_pasta))
        return QStringLiteral("Não foi possível criar a pasta \"C:\\MONITOR\"");
    QFile f(QDir(m_pasta).filePath(QStringLiteral("RFIDIniciar.txt")));
    // The file's presence is the signal: it is created empty, or emptied if it exists, and closed
    // on return.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QStringLiteral("Erro na geração do arquivo de iniciação!");
    return QString();
}

QString TLeitorRFIDRules::Finaliza()
{
    if (!QDir().mkpath(m_pasta))
        return QStringLiteral("Não foi possível criar a pasta \"C:\\MONITOR\"");
    const QDir dir(m_pasta);
    const QString lista = dir.filePath(QStringLiteral("ListaTagTXT.txt"));
    // An old list must go before the stop signal is given. Left in place, it would end the wait at
    // once and its tags would be read as new; removed later, the fresh list could be lost.
    QFile::remove(lista);
    {
        // The inner block closes the stop file before the wait begins.
        QFile f(dir.filePath(QStringLiteral("RFIDParar.txt")));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QStringLiteral("Erro na geração do arquivo de finalização!");
    }
    // Ends as soon as the list exists, after at most 15 waits, about 15 seconds at one second
    // each.
    for (int i = 0; i < 15 && !QFile::exists(lista); ++i)
        if (aguarda)
            aguarda();
    // No list by then is not reported: the result is empty, as on success, and no tag is added.
    if (QFile::exists(lista))
        LeArquivo(lista);
    return QString();
}

// Adds to the lists without clearing them. A file that cannot be opened adds nothing and gives no
// message.
void TLeitorRFIDRules::LeArquivo(const QString &arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QStringList linhas = QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'));
    for (QString l : linhas) {
        // Trimming also removes the carriage return of Windows line ends; blank lines are skipped.
        l = l.trimmed();
        if (!l.isEmpty())
            LeCodigoEPC(l);
    }
}

// Tells whether the tag is among the caller's movement tags; an empty `sit` accepts any MOE_SIT.
// Without an active dataset the answer is no, which passes the "already there" check but fails the
// "must be there" ones.
bool TLeitorRFIDRules::temLink(const QString &epc, const QString &sit) const
{
    if (!m_cdsEpc || !m_cdsEpc->Active())
        return false;
    const QString coluna = m_situacao == QLatin1String("B") ? QStringLiteral("BLE_CEC") : QStringLiteral("MOE_CEC");
    TClientDataSet &ds = const_cast<TClientDataSet &>(*m_cdsEpc);
    // The dataset belongs to the caller, so its current row is noted here and put back after the
    // search.
    const int atual = ds.RecNo();
    bool achou = false;
    // MOE_SIT is read only when a situation is asked for, so the plain search does without that
    // column.
    for (ds.First(); !ds.Eof() && !achou; ds.Next())
        achou = aparado(ds, coluna) == epc && (sit.isEmpty() || aparado(ds, QStringLiteral("MOE_SIT")) == sit);
    if (atual > 0)
        ds.SetRecNo(atual);
    return achou;
}

// Every code read ends up as one new row, in one list or the other. Each check runs only while
// `erro` is empty, so their order decides which message the user sees, and the earlier ones
// protect the later ones from incomplete data.
void TLeitorRFIDRules::LeCodigoEPC(const QString &epcLido)
{
    const QString epc = epcLido.trimmed();
    QString erro;
    QString permite = QStringLiteral("N");
    // Worked out from the code itself, so an unknown tag has it too.
    const QString barras = EPCParaEAN(epc);
    QString produto, descricao, tamanho, codTam, situacao, linha;
    int codPro = 0;

    TSQLQuery q(m_db);
    // Left joins: a tag whose product or size grid is missing is still found, with those columns
    // null.
    q.SetCommandText(QStringLiteral("select CODIGOEPC.*, PRODUTO.*, GRADE.* from CODIGOEPC "
                                    "left join PRODUTO on PRO_COD = CEC_PRO left join GRADE on GRD_COD = PRO_GRD "
                                    "where CEC_COD = :EPC"));
    q.SetParam(QStringLiteral("EPC"), epc);
    q.Open();
    if (q.IsEmpty()) {
        erro = QStringLiteral("Código EPC inexistente na base de dados");
    } else {
        const int tam = inteiro(q, QStringLiteral("CEC_TAM"));
        codTam = pos2(tam);
        linha = aparado(q, QStringLiteral("CEC_LIN"));
        produto = MaskApply(GetMascaraProduto(Propriedades(m_prop)), aparado(q, QStringLiteral("PRO_CCP"))).trimmed();
        descricao = aparado(q, QStringLiteral("PRO_NOM"));
        codPro = inteiro(q, QStringLiteral("CEC_PRO"));
        situacao = aparado(q, QStringLiteral("CEC_SIT"));
        // Products without a size grid skip the size checks and keep an empty TAMANHO.
        if (inteiro(q, QStringLiteral("PRO_GRD")) > 0) {
            // The range is tested before the column name is built, as the grid has sizes 1 to 14
            // only.
            if (tam < 1 || tam > 14) {
                erro = QStringLiteral("Código de tamanho inválido");
            } else {
                tamanho = aparado(q, QStringLiteral("GRD_G") + codTam);
                // The size exists in the grid, but the product must also have its own entry for
                // it.
                if (aparado(q, QStringLiteral("PRO_G") + codTam).isEmpty())
                    erro = QStringLiteral("Tamanho ") + tamanho + QStringLiteral(" não definido para o produto");
            }
        }
    }
    const QString &s = m_situacao;
    // A plain text comparison that splits the letters: "B", "D", "E" and "S" sort before "X" and
    // refuse a tag already in the movement. "X", "Y" and "Z" do not, and below they require the
    // opposite.
    if (erro.isEmpty() && s < QLatin1String("X") && temLink(epc))
        erro = QStringLiteral("Código EPC já informado no movimento");
    // Looks at the valid list only, so the first reading stays valid and the repeated one becomes
    // an invalid row.
    if (erro.isEmpty() && m_validas->Locate(QStringLiteral("EPC"), epc))
        erro = QStringLiteral("Código EPC duplicado, favor substituir a etiqueta RFID!");
    if (erro.isEmpty() && s == QLatin1String("X") && !temLink(epc))
        erro = QStringLiteral("Código EPC não informado no movimento");
    // Being in the movement is not enough here: the link must carry MOE_SIT 'S', and for "Z" below
    // it must be 'E'.
    if (erro.isEmpty() && s == QLatin1String("Y") && !temLink(epc, QStringLiteral("S")))
        erro = QStringLiteral("Código EPC não informado na venda");
    if (erro.isEmpty() && s == QLatin1String("Z") && !temLink(epc, QStringLiteral("E")))
        erro = QStringLiteral("Código EPC não informado na devolução");
    // Going out needs CEC_SIT "0" and coming in needs "1". A sale return is left out of the second
    // test because it has its own rule further down.
    if (erro.isEmpty() && s == QLatin1String("S") && situacao != QLatin1String("0"))
        erro = QStringLiteral("EPC travado para saída");
    if (erro.isEmpty() && s == QLatin1String("E") && !m_devolucaoVenda && situacao != QLatin1String("1"))
        erro = QStringLiteral("EPC travado para entrada");
    // The tag's product must be among the BLP_PRO rows of the count; with no active dataset every
    // product is refused.
    if (erro.isEmpty() && s == QLatin1String("B")) {
        bool contado = false;
        if (m_cdsBal && m_cdsBal->Active()) {
            TClientDataSet &bal = const_cast<TClientDataSet &>(*m_cdsBal);
            for (bal.First(); !bal.Eof() && !contado; bal.Next())
                contado = inteiro(bal, QStringLiteral("BLP_PRO")) == codPro;
        }
        if (!contado)
            erro = QStringLiteral("Produto não selecionado para balanço");
    }
    // This check has a side effect, as it takes a piece off the balance. The && order matters: a
    // tag refused by a check above never reaches it and uses up nothing.
    if (erro.isEmpty() && s == QLatin1String("D") && !retiraSaldo(codPro, codTam.toInt()))
        erro = QStringLiteral("Produto sem saldo disponível para devolução!");
    if (erro.isEmpty() && m_devolucaoVenda && !q.IsEmpty()) {
        if (linha == QLatin1String("2")) {
            erro = QStringLiteral("Não é permitido devolução de produto de 2º linha!");
        } else {
            const int flv = inteiro(q, QStringLiteral("CEC_FLV"));
            // A CEC_SIT other than "1" refuses the tag only if its CEC_FLV is 0 or equal to the
            // current PRS_COD. With another number there it goes on to the customer and date
            // checks.
            if (s == QLatin1String("E") && situacao != QLatin1String("1")
                && (flv == 0 || flv == Propriedades(m_prop).inteiro(QStringLiteral("PRS_COD")))) {
                erro = QStringLiteral("EPC travado para entrada");
            } else {
                bool clienteDifere = false;
                // Type and number must both match. An empty customer in the constructor turns this
                // check off.
                if (!m_cliente.isEmpty()
                    && (aparado(q, QStringLiteral("CEC_TIP")) != m_tipoInscricao || aparado(q, QStringLiteral("CEC_CLI")) != m_cliente)) {
                    clienteDifere = true;
                    erro = QStringLiteral("Cliente difere da venda original");
                    // The only refusal that may be released later; the others keep "N".
                    permite = QStringLiteral("S");
                }
                const int prazo = Propriedades(m_prop).inteiro(QStringLiteral("PRS_LDPD"));
                TField *dtv = q.FindField(QStringLiteral("CEC_DTV"));
                // Counts whole days and refuses only beyond the limit: with 30 days, a sale of 1
                // March passes on 31 March and fails on 1 April. A limit of 0 or a tag without a
                // sale date skips the check.
                if (prazo > 0 && dtv && !dtv->IsNull() && dtv->AsDate().daysTo(Relogio::hoje()) > prazo) {
                    const QString data = FormatDateTime(QStringLiteral("dd/mm/yyyy"), dtv->AsDate());
                    erro = (clienteDifere ? QStringLiteral("Cliente diferente e venda em ") : QStringLiteral("Venda em "))
                           + data + QStringLiteral(" superior a ") + QString::number(prazo) + QStringLiteral(" dias");
                    // An expired term outranks a differing customer: the message names both, and
                    // the permission just given is taken back.
                    permite = QStringLiteral("N");
                }
            }
        }
    }

    TClientDataSet &destino = erro.isEmpty() ? *m_validas : *m_invalidas;
    destino.Append();
    destino.FieldByName(QStringLiteral("EPC"))->SetAsString(epc);
    destino.FieldByName(QStringLiteral("LINHA"))->SetAsString(linha);
    destino.FieldByName(QStringLiteral("BARRAS"))->SetAsString(barras);
    destino.FieldByName(QStringLiteral("PRODUTO"))->SetAsString(produto);
    // The texts are cut to the field sizes set in criaListas: 40 here, 3 for the size and 60 for
    // the error.
    destino.FieldByName(QStringLiteral("DESCRICAO"))->SetAsString(descricao.left(40));
    destino.FieldByName(QStringLiteral("TAMANHO"))->SetAsString(tamanho.left(3));
    // Stays null for an unknown tag, so that 0 does not pass for a product code.
    if (codPro)
        destino.FieldByName(QStringLiteral("CODPRO"))->SetAsInteger(codPro);
    destino.FieldByName(QStringLiteral("CODTAM"))->SetAsString(codTam);
    destino.FieldByName(QStringLiteral("SITUACAO"))->SetAsString(situacao);
    // These three columns exist in the invalid list only.
    if (!erro.isEmpty()) {
        destino.FieldByName(QStringLiteral("ERRO"))->SetAsString(erro.left(60));
        destino.FieldByName(QStringLiteral("PERMITE"))->SetAsString(permite);
        destino.FieldByName(QStringLiteral("SELECAO"))->SetAsInteger(0);
    }
    destino.Post();
}

// Works on the current row of the invalid list. The returned text is the refusal to show; it is
// empty when the tick was changed and also when there are no rows.
QString TLeitorRFIDRules::AlternaSelecao()
{
    TClientDataSet &inv = *m_invalidas;
    if (inv.IsEmpty())
        return QString();
    if (aparado(inv, QStringLiteral("PERMITE")) != QLatin1String("S"))
        return QStringLiteral("EPC sem permissão para liberar!");
    inv.Edit();
    inv.FieldByName(QStringLiteral("SELECAO"))->SetAsInteger(inteiro(inv, QStringLiteral("SELECAO")) ? 0 : 1);
    inv.Post();
    return QString();
}

// Moves the ticked tags to the valid list. False means that the password was refused or could not
// be asked for, and nothing has moved.
bool TLeitorRFIDRules::Libera(const std::function<bool(const QString &titulo)> &pedeSenhaGerente)
{
    // Only "N" skips the password; an empty or any other value asks for it.
    if (Propriedades(m_prop).texto(QStringLiteral("PRS_BDEV")).trimmed() != QLatin1String("N")) {
        if (!pedeSenhaGerente || !pedeSenhaGerente(QStringLiteral("Liberar EPC(s) selecionados")))
            return false;
    }
    TClientDataSet &inv = *m_invalidas;
    inv.First();
    while (!inv.Eof()) {
        if (inteiro(inv, QStringLiteral("SELECAO")) != 1) {
            inv.Next();
            continue;
        }
        m_validas->Append();
        // Values are copied as they are, so a null stays null. The error, the permission and the
        // tick stay behind.
        for (const char *c : {"EPC", "LINHA", "BARRAS", "PRODUTO", "DESCRICAO", "TAMANHO", "CODPRO", "CODTAM", "SITUACAO"})
            m_validas->FieldByName(QLatin1String(c))->SetValue(inv.FieldByName(QLatin1String(c))->Value());
        m_validas->Post();
        // The loop counts on Delete making the following row current, so there is no Next here;
        // adding one would skip a row.
        inv.Delete();
    }
    return true;
}

// Names a movement for the statement from its reason number and, for reasons 1, 5 and 11, its
// situation. Combinations not listed give an empty text: reason 5 is "Outras Entradas" unless the
// situation is 'D'. The customer is added to sales and consignments only.
QString TExtratoEPC::Tipo(int MOV_MOT, const QString &MOV_SIT, const QString &cliente)
{
    switch (MOV_MOT) {
    case 1:
        if (MOV_SIT == QLatin1String("S"))
            return QStringLiteral("Venda ") + cliente;
        if (MOV_SIT == QLatin1String("R"))
            return QStringLiteral("Remessa Consig. ") + cliente;
        return QString();
    case 2: return QStringLiteral("Pré Venda");
    case 3: return QStringLiteral("Entradas por Transferência");
    case 4: return QStringLiteral("Saídas por Transferência");
    case 5: return MOV_SIT != QLatin1String("D") ? QStringLiteral("Outras Entradas") : QString();
    case 6: return QStringLiteral("Outras Saídas");
    case 8: return QStringLiteral("Devolução");
    case 9: return QStringLiteral("Balanço");
    case 11: return MOV_SIT == QLatin1String("D") ? QStringLiteral("Devol. Consig. ") + cliente : QString();
    default: return QString();
    }
}

TExtratoEPC TExtratoEPC::Carrega(FbDatabase &conexao, const QString &epc)
{
    TExtratoEPC x;
    TSQLQuery q(conexao);
    q.SetCommandText(QStringLiteral("select CODIGOEPC.*, PRODUTO.*, GRADE.* from CODIGOEPC "
                                    "left join PRODUTO on PRO_COD = CEC_PRO left join GRADE on GRD_COD = PRO_GRD "
                                    "where CEC_COD = :EPC"));
    q.SetParam(QStringLiteral("EPC"), epc.trimmed());
    q.Open();
    // An unknown tag returns at once, before `encontrado` is set, so callers must test that flag
    // before using the rest.
    if (q.IsEmpty())
        return x;
    x.encontrado = true;
    x.codigo = aparado(q, QStringLiteral("CEC_COD"));
    x.produto = aparado(q, QStringLiteral("PRO_CCP"));
    x.descricao = aparado(q, QStringLiteral("PRO_NOM"));
    const int tam = inteiro(q, QStringLiteral("CEC_TAM"));
    // Outside 1 to 14 there is no grid column to read, so the size stays empty.
    x.tamanho = tam >= 1 && tam <= 14 ? aparado(q, QStringLiteral("GRD_G") + pos2(tam)) : QString();
    // Only "2" is second line; an empty value also reads as first.
    x.linha = aparado(q, QStringLiteral("CEC_LIN")) == QLatin1String("2") ? QStringLiteral("2º Linha") : QStringLiteral("1º Linha");
    x.situacao = aparado(q, QStringLiteral("CEC_SIT"));
    TField *dtv = q.FindField(QStringLiteral("CEC_DTV"));
    x.ultimaVenda = dtv && !dtv->IsNull() ? FormatDateTime(QStringLiteral("dd/mm/yyyy"), dtv->AsDate()) : QString();
    x.filial = aparado(q, QStringLiteral("CEC_FLV"));
    // Copied before the query is closed, since the customer look-up below needs them.
    const QString tip = aparado(q, QStringLiteral("CEC_TIP")), cli = aparado(q, QStringLiteral("CEC_CLI"));
    q.Close();
    QString nomeCliente;
    if (!cli.isEmpty()) {
        TSQLQuery c(conexao);
        // The casts give the parameters a type and length of their own instead of taking them from
        // the compared columns.
        c.SetCommandText(QStringLiteral("select CLI_RAZ from CLIENTE where CLI_TIP = cast(:TIP as varchar(4)) "
                                        "and CLI_INF = cast(:INF as varchar(20))"));
        c.SetParam(QStringLiteral("TIP"), tip);
        c.SetParam(QStringLiteral("INF"), cli);
        c.Open();
        // A customer number without a CLIENTE row leaves the name empty and the statement still
        // loads.
        nomeCliente = c.IsEmpty() ? QString() : aparado(c, QStringLiteral("CLI_RAZ"));
    }
    x.cliente = nomeCliente;
    TSQLQuery m(conexao);
    // Oldest first, with MOV_COD deciding the order within a day.
    m.SetCommandText(QStringLiteral("select MOE_SIT, MOV_DTE, MOV_SEQ, MOV_MOT, MOV_SIT from MOVIMENTOEPC "
                                    "join MOVIMENTO on MOV_COD = MOE_MOV where MOE_CEC = :EPC order by MOV_DTE, MOV_COD"));
    m.SetParam(QStringLiteral("EPC"), epc.trimmed());
    m.Open();
    for (m.First(); !m.Eof(); m.Next()) {
        TExtratoEPCLinha l;
        l.MOE_SIT = aparado(m, QStringLiteral("MOE_SIT"));
        l.MOV_DTE = m.FieldByName(QStringLiteral("MOV_DTE"))->AsDate();
        l.MOV_SEQ = inteiro(m, QStringLiteral("MOV_SEQ"));
        // The name comes from the tag's own record, so each line that shows a customer shows the
        // same one.
        l.TIPO = Tipo(inteiro(m, QStringLiteral("MOV_MOT")), aparado(m, QStringLiteral("MOV_SIT")), nomeCliente);
        x.movimentos << l;
    }
    return x;
}
