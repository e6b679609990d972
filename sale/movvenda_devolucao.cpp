#include <sale/movvenda_devolucao.h>
#include <sale/servicosvenda.h>
#include <sale/camposvenda.h>

#include <core/movimentocaixa.h>
#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/formats.h>
#include <core/messages.h>
#include <sale/movvenda_itens.h>
#include <sale/movvenda_rules.h>
#include <sale/produtopreco.h>
#include <access/geraocorrenciasenha.h>

#include <QtCore/QDebug>

#include <utility>

using namespace CamposVenda;

namespace {

TField *campo(const TClientDataSet &ds, const QString &nome) { return ds.FieldByName(nome); }

// The first row of a read on its own transaction; empty when no row came back.
QVariantList primeiraLinha(FbDatabase &db, const QString &sql, const QVariantList &params)
{
    FbTransaction &tr = db.readTransaction();
    FbStatement st(tr, sql);
    for (int i = 0; i < params.size(); ++i)
        st.setParam(i, params.at(i));
    st.execute();
    QVariantList linha;
    if (st.next())
        for (int c = 0; c < st.columnCount(); ++c)
            linha << st.value(c);
    return linha;
}

QDate data(const QVariant &v) { return v.isNull() ? QDate() : v.toDate(); }

} // namespace

TMovVendaDevolucao::TMovVendaDevolucao(TFrmDM &dm, VendaEmCurso &venda, PortaoVenda &portao, TVisao &visao,
                                       std::function<QDate()> hoje)
    : m_dm(dm), m_venda(venda), m_portao(portao), m_visao(visao), m_hoje(std::move(hoje))
{
}

TMovVendaDevolucao::~TMovVendaDevolucao() = default;

QString TMovVendaDevolucao::propriedade(const char *c) const
{
    return Propriedades(m_dm.QryPropriedade()).texto(QLatin1String(c)).trimmed();
}

int TMovVendaDevolucao::propriedadeInteiro(const char *c) const
{
    return Propriedades(m_dm.QryPropriedade()).inteiro(QLatin1String(c));
}

void TMovVendaDevolucao::Liga()
{
    TClientDataSet &dev = m_venda.CDSDevolucao();
    dev.AfterInsert = [this](TClientDataSet &ds) { CDSDevolucaoAfterInsert(ds); };
    dev.BeforePost = [this](TClientDataSet &ds) { CDSDevolucaoBeforePost(ds); };
}

bool TMovVendaDevolucao::BtnDevolucaoClick()
{
    TClientDataSet &dev = m_venda.CDSDevolucao();
    TClientDataSet &cab = m_venda.CDSCadastro();
    if (!dev.Active())
        dev.CreateDataSet();
    m_visao.Cursor(true);
    bool mostrado = false;
    bool segue = true;
    if (texto(cab, "MOV_INC").trimmed().isEmpty()) {
        if (!(propriedade("PRS_DCV") == QLatin1String("N") && propriedade("PRS_BDEV") == QLatin1String("N"))) {
            m_visao.Cursor(false);
            segue = m_visao.IdentificaCliente();
            m_visao.Cursor(true);
        }
        const QString inc = texto(cab, "MOV_INC").trimmed();
        if (segue && !inc.isEmpty())
            m_visao.CarregaSaldoCashback(propriedade("PRS_PCSB"), inc);
    }
    // The check may ask for a password and the dialog waits for the operator: no hourglass there.
    m_visao.Cursor(false);
    if (segue && (!dev.IsEmpty() || ValidaDevolucao())) {
        m_visao.MostraDialogo();
        mostrado = true;
    }
    AtualizaQtdDevolucao();
    return mostrado;
}

void TMovVendaDevolucao::CDSDevolucaoAfterInsert(TClientDataSet &ds)
{
    campo(ds, QStringLiteral("RFID"))->SetAsString(QStringLiteral("N"));
    campo(ds, QStringLiteral("NR"))->SetAsInteger(0);
    campo(ds, QStringLiteral("LIBERADA"))->SetAsString(QStringLiteral("N"));
    // The item code the row will have in the return movement.
    campo(ds, QStringLiteral("DEV_MOI"))->SetAsInteger(m_dm.ValorGenerator(QStringLiteral("GEN_MOI_COD")));
}

QDate TMovVendaDevolucao::ultimaCompraLocal(int produto, const QString &tpc, const QString &inc, bool &achou)
{
    const QString bdev = propriedade("PRS_BDEV");
    const int atual = inteiro(m_venda.CDSCadastro(), "MOV_COD");
    QVariantList linha;
    // The open sale is the customer's too but has no closing date yet: it never counts.
    if (bdev == QLatin1String("B") || bdev == QLatin1String("G") || bdev == QLatin1String("A")
        || bdev == QLatin1String("K")) {
        linha = primeiraLinha(m_dm.Conexao(),
                              QStringLiteral("select M.MOV_DTF from MOVIMENTO M "
                                             "where M.MOV_COD = (select max(U.MOV_COD) from MOVIMENTO U "
                                             "  where U.MOV_MOT = 1 and U.MOV_TPC = ? and U.MOV_INC = ? "
                                             "    and U.MOV_COD <> ?) "
                                             "  and exists (select 1 from MOVIMENTOITENS where MOI_MOV = M.MOV_COD "
                                             "    and MOI_PRO = ?)"),
                              {tpc, inc, atual, produto});
    } else {
        linha = primeiraLinha(m_dm.Conexao(),
                              QStringLiteral("select max(MOV_DTF) from MOVIMENTO "
                                             "where MOV_MOT = 1 and MOV_TPC = ? and MOV_INC = ? and MOV_COD <> ? "
                                             "  and exists (select 1 from MOVIMENTOITENS where MOI_MOV = MOV_COD "
                                             "    and MOI_PRO = ?)"),
                              {tpc, inc, atual, produto});
    }
    const QDate d = linha.isEmpty() ? QDate() : data(linha.first());
    achou = d.isValid();
    return d;
}

QDate TMovVendaDevolucao::ultimaCompraMatriz(int produto, const QString &tpc, const QString &inc, bool &achou)
{
    achou = false;
    try {
        std::unique_ptr<FbDatabase> matriz = m_visao.ConectaMatriz();
        if (!matriz || !matriz->isAttached())
            return {};
        const QVariantList linha = primeiraLinha(
            *matriz,
            QStringLiteral("select max(MOV_DTF) from MOVIMENTO "
                           "join COLABORADOR on COL_COD = MOV_COL "
                           "where MOV_MOT = 4 and MOV_SIT not in ('C', 'R') and COL_TIP = ? and COL_INF = ? "
                           "  and exists (select 1 from MOVIMENTOITENS where MOI_MOV = MOV_COD and MOI_PRO = ?)"),
            {tpc, inc, produto});
        matriz->detach();
        const QDate d = linha.isEmpty() ? QDate() : data(linha.first());
        achou = d.isValid();
        return d;
    } catch (const std::exception &e) {
        // The head office is a second opinion only: the local answer stands.
        qWarning().noquote() << "Devolução: consulta na matriz:" << errorText(e);
        return {};
    }
}

void TMovVendaDevolucao::CDSDevolucaoBeforePost(TClientDataSet &ds)
{
    const bool rfid = propriedade("PRS_RFID") == QLatin1String("S");
    if (!rfid && propriedade("PRS_VDVI") != QLatin1String("S"))
        return;
    if (texto(ds, "RFID") != QLatin1String("N") || texto(ds, "LIBERADA") != QLatin1String("N"))
        return;
    const TClientDataSet &cab = m_venda.CDSCadastro();
    const QString tpc = texto(cab, "MOV_TPC").trimmed(), inc = texto(cab, "MOV_INC").trimmed();
    if (inc.isEmpty())
        return;
    const int produto = inteiro(ds, "DEV_PRO");
    const int limite = propriedadeInteiro("PRS_LDPD");
    const QDate hoje = m_hoje();
    bool achou = false;
    QDate ultima;
    const auto dentro = [&] { return achou && (limite <= 0 || ultima.daysTo(hoje) <= limite); };
    const auto junta = [&](const QDate &d, bool a) {
        if (!a)
            return;
        achou = true;
        if (!ultima.isValid() || d > ultima)
            ultima = d;
    };

    if (rfid) {
        const QVariantList l = primeiraLinha(m_dm.Conexao(),
                                             QStringLiteral("select max(CEC_DTV) as ULTIMAVENDA from CODIGOEPC "
                                                            "where CEC_PRO = ? and CEC_TIP = ? and CEC_CLI = ?"),
                                             {produto, tpc, inc});
        const QDate d = l.isEmpty() ? QDate() : data(l.first());
        junta(d, d.isValid());
    }
    if (!dentro()) {
        bool a = false;
        const QDate d = ultimaCompraLocal(produto, tpc, inc, a);
        junta(d, a);
        if (rfid && !dentro()) {
            const QDate m = ultimaCompraMatriz(produto, tpc, inc, a);
            junta(m, a);
        }
    }
    if (!achou) {
        campo(ds, QStringLiteral("ERRO"))->SetAsString(QStringLiteral("S/Compra"));
        campo(ds, QStringLiteral("NR"))->SetAsInteger(1);
    } else if (limite > 0 && ultima.daysTo(hoje) > limite) {
        campo(ds, QStringLiteral("ERRO"))->SetAsString(QString::number(ultima.daysTo(hoje)).left(10)
                                                       + QStringLiteral(" dias"));
        campo(ds, QStringLiteral("NR"))->SetAsInteger(1);
    }
}

bool TMovVendaDevolucao::ValidaDevolucao()
{
    const TClientDataSet &cab = m_venda.CDSCadastro();
    const QString bdev = propriedade("PRS_BDEV");
    const int limite = propriedadeInteiro("PRS_LDPD");
    // A deadline of 0 or less is no deadline.
    if (m_venda.pSenhaLimiteDias || propriedade("PRS_RFID") == QLatin1String("S") || bdev == QLatin1String("N")
        || limite <= 0 || propriedade("PRS_VDVI") != QLatin1String("N"))
        return true;
    const QVariantList cli = primeiraLinha(m_dm.Conexao(),
                                           QStringLiteral("select CLI_DUC from CLIENTE where CLI_TIP = ? and CLI_INF = ?"),
                                           {texto(cab, "MOV_TPC").trimmed(), texto(cab, "MOV_INC").trimmed()});
    if (cli.isEmpty())
        return true;
    const QDate duc = data(cli.first());
    QString motivo, nota;
    if (!duc.isValid() || duc <= QDate(1899, 12, 30)) {
        Messages::information(NotaFiscal ? QStringLiteral("Sem registro de compra favor verificar!")
                                         : QStringLiteral("Sem registro de compra, favor verificar!"));
        motivo = QStringLiteral("Devolução sem registro de compra");
        nota = QStringLiteral("Devolução sem registro de compra liberada com senha gerente.");
    } else {
        if (duc.daysTo(m_hoje()) <= limite)
            return true;
        Messages::information(
            QStringLiteral("Última compra em ") + duc.toString(QStringLiteral("dd/MM/yyyy"))
            + QStringLiteral(" acima do limite de ") + QString::number(limite)
            + (NotaFiscal ? QStringLiteral(" dias! Favor Verificar!") : QStringLiteral(" dias! Favor verificar!")));
        motivo = QStringLiteral("Devolução acima do prazo de ") + QString::number(limite) + QStringLiteral(" dias");
        nota = motivo + QStringLiteral(" liberada com senha gerente.");
    }

    if (bdev == QLatin1String("S") || bdev == QLatin1String("B"))
        return false;
    if (bdev == QLatin1String("L") || bdev == QLatin1String("G")) {
        if (!m_portao.pedeSenhaGerente(QStringLiteral("Permitir devolução")))
            return false;
        if (bdev == QLatin1String("L"))
            AdicionaOcorrencia(m_venda.mOcorrenciaSenha, nota, tuGerente, tpDevolucao, 0);
    } else if (bdev == QLatin1String("F") || bdev == QLatin1String("J") || bdev == QLatin1String("A")
               || bdev == QLatin1String("K")) {
        if (!m_portao.autorizaOperacao(QStringLiteral("PRS_BDEV"), 3, motivo, m_venda.GetResumoVenda(),
                                       &m_venda.mOcorrenciaSenha))
            return false;
    }
    m_venda.pSenhaLimiteDias = true;
    return true;
}

bool TMovVendaDevolucao::VerificaDevolucao(const QString &Tipo, const QString &Inscricao)
{
    TClientDataSet &dev = m_venda.CDSDevolucao();
    if (!dev.Active() || dev.IsEmpty() || Tipo.trimmed().isEmpty() || Inscricao.trimmed().isEmpty())
        return true;
    const Propriedades prop(m_dm.QryPropriedade());
    const QString mascara = GetMascaraProduto(prop);
    const auto mascarado = [&mascara](const QString &ccp) {
        return MaskApply(mascara, ccp.trimmed()).trimmed();
    };
    const bool pelaVenda = propriedade("PRS_PDMC") == QLatin1String("N");
    QStringList qs;
    for (int i = 1; i <= 14; ++i)
        qs << QStringLiteral("coalesce(sum(ETE_Q%1), 0)").arg(pos2(i));
    // Every shipment row of the product counts: the pieces may sit in any of them.
    const QString sql = QStringLiteral("select count(*), coalesce(sum(ETE_QTD), 0), ") + qs.join(QStringLiteral(", "))
                        + QStringLiteral(" from ESTOQUETERCEIROS where ETE_TPC = ? and ETE_INC = ? and ETE_PRO = ? "
                                         "and ETE_QTD > 0");
    QString corpo;
    bool cabecalho = false;
    const auto adiciona = [&](const QString &linha, bool gradeado) {
        if (!cabecalho) {
            cabecalho = true;
            corpo = pelaVenda ? QStringLiteral("Devolução de produtos em consignação. (Pela venda de consignado! "
                                               "Favor devolver pela devolução do consignado!)")
                    : gradeado ? QStringLiteral("Devolução de produtos em consignação.")
                               : QStringLiteral("Lista de produto(s) que não pode ser devolvido(s).");
            corpo += QStringLiteral("\n\n");
        }
        corpo += linha + QLatin1Char('\n');
    };
    const TBookmark marca = dev.GetBookmark();
    dev.DisableControls();
    for (dev.First(); !dev.Eof(); dev.Next()) {
        const QVariantList l =
            primeiraLinha(m_dm.Conexao(), sql, {Tipo.trimmed(), Inscricao.trimmed(), inteiro(dev, "DEV_PRO")});
        if (l.isEmpty() || l.at(0).toInt() == 0)
            continue;
        const QString produto = QStringLiteral("Produto: ") + mascarado(texto(dev, "DEV_CCP"));
        if (inteiro(dev, "DEV_GRD") <= 0) {
            if (moeda(dev, "DEV_QTD") > Currency() && moeda(l.at(1)) > Currency())
                adiciona(produto, false);
            continue;
        }
        for (int i = 1; i <= 14; ++i) {
            const QByteArray q = QStringLiteral("DEV_Q%1").arg(pos2(i)).toLatin1();
            const QByteArray g = QStringLiteral("DEV_G%1").arg(pos2(i)).toLatin1();
            if (inteiro(dev, q.constData()) > 0 && l.at(1 + i).toInt() > 0)
                adiciona(produto + QStringLiteral("  Tam: ") + texto(dev, g.constData()).trimmed(), true);
        }
    }
    dev.GotoBookmark(marca);
    dev.EnableControls();
    if (!cabecalho)
        return true;
    return m_visao.Ocorrencias(QString(), corpo, true);
}

void TMovVendaDevolucao::precoPauta(TValorDev &r, bool achouAntes, int mProduto, int mGrade, int mTam)
{
    const TClientDataSet &cab = m_venda.CDSCadastro();
    const QString dcv = propriedade("PRS_DCV");
    // A new price object for the screen each time, as the item road keeps the last one.
    std::shared_ptr<TLibProdutoPreco> lib = TLibProdutoPreco::New(m_dm.Conexao());
    lib->SetTipoPauta(m_venda.TipoPauta);
    m_venda.LibProdutoPreco = lib;
    lib->SetCodigoPauta(inteiro(cab, "MOV_EPT"));
    lib->SetCodigoProduto(mProduto);
    lib->SetPosicaoGrade(mTam > 0 ? pos2(mTam) : QString());
    lib->SetGrade(mGrade);
    lib->SetPautaVarejoAtacado(m_venda.VarejoAtacado());
    const std::unique_ptr<TLibProdutoPrecoRetorno> p = lib->GetValor();
    if (!p || p->ProdutoPauta() == rtNao) {
        r.Retorno = false;
        return;
    }
    if (dcv == QLatin1String("M") && achouAntes && !(r.Valor > p->Valor()))
        return;
    if (dcv == QLatin1String("N"))
        r.Retorno = true;
    r.Valor = p->Valor().roundTo(2);
    r.Promocao = p->Promocao() == rtSim ? QStringLiteral("S") : QStringLiteral("N");
    const bool porTamanho = p->IsPrecoTamanho() == rtSim;
    for (int i = 1; i <= 14; ++i) {
        Currency v = p->PrecoTamanho(i);
        if (p->Promocao() == rtSim && !porTamanho && p->PrecoPromocaoTamanho(i) > Currency())
            v = p->PrecoPromocaoTamanho(i);
        if (porTamanho)
            v = p->Valor();
        r.PrecoTam[size_t(i - 1)] = v;
    }
}

std::unique_ptr<TValorDev> TMovVendaDevolucao::CarregaPrecoDevolucao(int mProduto, int mGrade, int mTam)
{
    auto r = std::make_unique<TValorDev>();
    const QString dcv = propriedade("PRS_DCV");
    if (dcv == QLatin1String("N")) {
        precoPauta(*r, false, mProduto, mGrade, mTam);
        return r;
    }
    const QString liquido = QStringLiteral("cast(MOI_VLQ / MOI_QTD as numeric(18,5))");
    const QString preco = dcv == QLatin1String("S") ? QStringLiteral("MOI_PRU")
                          : dcv == QLatin1String("L")
                              ? liquido
                              : liquido + QStringLiteral(" - iif(MOV_TOP > 0, MOI_PRU * MOV_VFR / MOV_TOP, 0)");
    QString sql = QStringLiteral("select first 1 ") + preco
                  + QStringLiteral(" as PRECO, MOI_PMO from MOVIMENTO "
                                   "left join MOVIMENTOITENS on MOI_MOV = MOV_COD "
                                   "where MOV_TPC = ? and MOV_INC = ? and MOV_MOT = 1 "
                                   "  and MOV_SIT is distinct from 'R' and MOI_PRO = ? and MOI_QTD <> 0 ");
    if (mTam > 0 && mTam <= 14)
        sql += QStringLiteral("  and MOI_Q%1 > 0 ").arg(pos2(mTam));
    sql += dcv == QLatin1String("M") ? QStringLiteral("order by 1 asc") : QStringLiteral("order by MOV_DTE desc, MOV_COD desc");
    const TClientDataSet &cab = m_venda.CDSCadastro();
    const QVariantList l = primeiraLinha(
        m_dm.Conexao(), sql, {texto(cab, "MOV_TPC").trimmed(), texto(cab, "MOV_INC").trimmed(), mProduto});
    const Currency anterior = l.isEmpty() ? Currency() : moeda(l.at(0));
    if (anterior <= Currency()) {
        precoPauta(*r, false, mProduto, mGrade, mTam);
        return r;
    }
    r->Retorno = true;
    r->Valor = anterior;
    r->Promocao = l.at(1).toString().trimmed().isEmpty() ? QStringLiteral("N") : l.at(1).toString().trimmed();
    r->PrecoTam.fill(anterior);
    if (dcv == QLatin1String("M"))
        precoPauta(*r, true, mProduto, mGrade, mTam);
    return r;
}

QString TMovVendaDevolucao::AtualizaQtdDevolucao()
{
    TClientDataSet &dev = m_venda.CDSDevolucao();
    if (!dev.Active())
        return QString();
    const QVariant soma = dev.AggregateValue(QStringLiteral("AgrQtd"));
    const Currency qtd = moeda(soma);
    const QString t = QStringLiteral("Devolução : ")
                      + (qtd > Currency() ? QString::number(qtd.roundTo(0).toDouble(), 'f', 0) : QString());
    m_visao.MostraQtdDevolucao(t);
    return t;
}

void GravaDevolucaoCreditos(TFrmDM &dm, FbTransaction &tr, VendaEmCurso &venda, const OpenTill &caixa,
                            int MCX_COD)
{
    TClientDataSet &cab = venda.CDSCadastro();
    const Propriedades prop(dm.QryPropriedade());
    const auto exec = [&tr](const QString &sql, const QVariantList &params) {
        FbStatement st(tr, sql);
        for (int i = 0; i < params.size(); ++i)
            st.setParam(i, params.at(i));
        st.execute();
    };
    const auto valor = [&tr](const QString &sql, const QVariantList &params) {
        FbStatement st(tr, sql);
        for (int i = 0; i < params.size(); ++i)
            st.setParam(i, params.at(i));
        st.execute();
        return st.next() ? st.value(0) : QVariant();
    };
    const int mov = inteiro(cab, "MOV_COD");

    const Currency devolvido = moeda(cab, "MOV_DEV");
    if (devolvido > Currency()) {
        const int retorno = int(tr.generatorValue(QStringLiteral("GEN_MOV_COD")));
        // The sale's number is the one the insert trigger gave its header.
        const int seq = valor(QStringLiteral("select MOV_SEQ from MOVIMENTO where MOV_COD = ?"), {mov}).toInt();
        const QDate dte = campo(cab, QStringLiteral("MOV_DTE"))->AsDate();
        const int ecf = inteiro(cab, "MOV_ECF");
        // MOV_SEQ 0: the insert trigger numbers the return within its kind.
        exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SEQ, MOV_DTE, MOV_DTF, MOV_PEF, MOV_MCF, "
                            "MOV_ECF, MOV_NTF, MOV_SIT, MOV_TIC, MOV_TPC, MOV_INC, MOV_FUN, MOV_TOP, MOV_TOT, MOV_OBS, "
                            "MOV_TPG, MOV_ING, MOV_VAV, MOV_CNV) "
                            "values (?, 8, 0, ?, ?, ?, ?, ?, null, 'E', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {retorno, dte, caixa.CXA_DTA, caixa.CXA_PER, MCX_COD, ecf ? QVariant(ecf) : QVariant(),
              textoOuNulo(texto(cab, "MOV_TIC")), texto(cab, "MOV_TPC"), textoOuNulo(texto(cab, "MOV_INC")),
              inteiro(cab, "MOV_FUN"), dinheiro(devolvido),
              dinheiro(devolvido), (QStringLiteral("DEVOLUCAO REF. VENDA (") + QString::number(seq) + QLatin1Char(')')).left(40),
              textoOuNulo(texto(cab, "MOV_TPG")), textoOuNulo(texto(cab, "MOV_ING")), textoOuNulo(texto(cab, "MOV_VAV")),
              inteiro(cab, "MOV_CNV") ? QVariant(inteiro(cab, "MOV_CNV")) : QVariant()});

        TClientDataSet &dev = venda.CDSDevolucao();
        QStringList colunas, marcas;
        for (int i = 1; i <= 14; ++i) {
            colunas << QStringLiteral("MOI_Q%1").arg(pos2(i));
            marcas << QStringLiteral("?");
        }
        const QString insItem = QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_SIT, MOI_PRO, MOI_DTE, "
                                               "MOI_GRD, ")
                                + colunas.join(QStringLiteral(", "))
                                + QStringLiteral(", MOI_QTD, MOI_PRU, MOI_PMO, MOI_VLQ) values (?, ?, 'E', ?, ?, ?, ")
                                + marcas.join(QStringLiteral(", ")) + QStringLiteral(", ?, ?, ?, ?)");
        for (dev.First(); dev.Active() && !dev.Eof(); dev.Next()) {
            const int produto = inteiro(dev, "DEV_PRO");
            const Currency qtd = moeda(dev, "DEV_QTD");
            {
                FbStatement st(tr, QStringLiteral("select PRO_CCP, PRO_CES, PRO_CFI, PRO_NOM, PRO_TRI, PRO_ICM, PRO_VLR, "
                                                  "PRO_QTD, PRO_DEM, PRO_MD5 from PRODUTO where PRO_COD = ?"));
                st.setParam(0, produto);
                st.execute();
                if (st.next()) {
                    const QVariant v[] = {st.value(0), st.value(1), st.value(2), st.value(3), st.value(4),
                                          st.value(5), st.value(6), st.value(7), st.value(8), st.value(9)};
                    st.close();
                    const QString atual =
                        TMovVendaItens::DigestoProduto(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8].toDateTime());
                    // A row that no longer matches its digest keeps the stored one.
                    if (atual == v[9].toString().trimmed()) {
                        const QString novo = TMovVendaItens::DigestoProduto(
                            v[0], v[1], v[2], v[3], v[4], v[5], v[6], QVariant::fromValue(moeda(v[7]) + qtd),
                            v[8].toDateTime());
                        exec(QStringLiteral("update PRODUTO set PRO_MD5 = ? where PRO_COD = ?"), {novo, produto});
                    }
                }
            }
            int moi = inteiro(dev, "DEV_MOI");
            if (moi <= 0)
                moi = int(tr.generatorValue(QStringLiteral("GEN_MOI_COD")));
            const int grd = inteiro(dev, "DEV_GRD");
            QVariantList p{moi, retorno, produto, dte, grd ? QVariant(grd) : QVariant()};
            for (int i = 1; i <= 14; ++i)
                p << inteiro(dev, QStringLiteral("DEV_Q%1").arg(pos2(i)).toLatin1().constData());
            const Currency vlr = moeda(dev, "DEV_VLR");
            p << QVariant::fromValue(qtd) << QVariant::fromValue(vlr) << textoOuNulo(texto(dev, "PROMO"))
              << QVariant::fromValue(vlr * qtd);
            exec(insItem, p);
        }
        dev.First();

        if (prop.texto(QStringLiteral("PRS_RFID")).trimmed() == QLatin1String("S")) {
            TClientDataSet &epc = venda.CDSEpc();
            for (epc.First(); epc.Active() && !epc.Eof(); epc.Next()) {
                const QString cec = texto(epc, "MOE_CEC").trimmed();
                if (texto(epc, "MOE_SIT") != QLatin1String("S")) {
                    exec(QStringLiteral("insert into MOVIMENTOEPC (MOE_MOV, MOE_CEC, MOE_SIT, MOE_MOI) values (?, ?, 'E', ?)"),
                         {retorno, cec, inteiro(epc, "MOE_MOI")});
                } else {
                    exec(QStringLiteral("update CODIGOEPC set CEC_MOV = ?, CEC_FLV = ?, CEC_DTV = ?, CEC_TIP = ?, "
                                        "CEC_CLI = ? where CEC_COD = ?"),
                         {mov, prop.inteiro(QStringLiteral("PRS_COD")), dte, texto(cab, "MOV_TPC"),
                          texto(cab, "MOV_INC"), cec});
                }
            }
        }
        if (prop.texto(QStringLiteral("PRS_CUNI")).trimmed() != QLatin1String("N")) {
            exec(QStringLiteral("delete from MOVIMENTOBARRAS where MOB_MOV = ? and MOB_SIT = 'E'"), {mov});
            TClientDataSet &unico = venda.CDSUnico();
            for (unico.First(); unico.Active() && !unico.Eof(); unico.Next()) {
                if (texto(unico, "MOB_SIT") != QLatin1String("E"))
                    continue;
                exec(QStringLiteral("insert into MOVIMENTOBARRAS (MOB_MOV, MOB_CBA, MOB_SIT, MOB_MOI) values (?, ?, ?, ?)"),
                     {retorno, texto(unico, "MOB_CBA").trimmed(), texto(unico, "MOB_SIT"), inteiro(unico, "MOB_MOI")});
            }
        }
        // The tag and unique-code lists stay as they are until the sale is committed: a refused
        // header apply lets the operator finish again with them; the next coupon empties them.
    }

    if (moeda(cab, "MOV_ABT") > Currency()) {
        CashMovement mv;
        mv.MCX_TIP = CashKind::RecebimentoCrediario;
        mv.MCX_HIS = (QStringLiteral("ABATIMENTO DE CREDITO ") + texto(cab, "COL_RAZ")).left(40);
        mv.MCX_FUN = venda.mOperador;
        mv.MCX_MCX = MCX_COD;
        const Result<RecordedCashMovement> abatimento = recordCashMovement(tr, caixa, mv);
        if (!abatimento)
            throw PdvError(abatimento.message());
        TClientDataSet &abt = venda.CDSAbtDevolucao();
        if (abt.Active() && abt.FindField(QStringLiteral("NMARCA"))) {
            for (abt.First(); !abt.Eof(); abt.Next()) {
                if (inteiro(abt, "NMARCA") <= 0 || inteiro(abt, "REC_ORI") <= 1)
                    continue;
                const QVariantList chave{campo(abt, QStringLiteral("REC_DTA"))->Value(), inteiro(abt, "REC_PER"),
                                         inteiro(abt, "REC_MCX"), inteiro(abt, "REC_COD")};
                const int cod = valor(QStringLiteral("select coalesce(max(PRE_COD), 0) + 1 from RECEBERPAGTO "
                                                    "where PRE_DTA = ? and PRE_PER = ? and PRE_MCX = ? and PRE_REC = ?"),
                                     chave)
                                    .toInt();
                exec(QStringLiteral("insert into RECEBERPAGTO (PRE_DTA, PRE_PER, PRE_MCX, PRE_REC, PRE_COD, PRE_MUL, "
                                    "PRE_JUR, PRE_DES, PRE_VLP, PRE_DTP, PRE_DTB, PRE_PEB, PRE_MCB) "
                                    "values (?, ?, ?, ?, ?, 0, 0, 0, ?, ?, ?, ?, ?)"),
                     chave + QVariantList{cod, dinheiro(Currency() - moeda(abt, "VALOR_SEL")), QDate::currentDate(),
                                          caixa.CXA_DTA, caixa.CXA_PER, abatimento->MCX_COD});
            }
            abt.First();
        }
    }
}
