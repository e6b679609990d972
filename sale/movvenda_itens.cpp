#include <sale/movvenda_itens.h>
#include <platform/relogio.h>
#include <sale/servicosvenda.h>

#include <core/clientdataset.h>
#include <core/databaseerror.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/files.h>
#include <core/formats.h>
#include <core/inifile.h>
#include <core/messages.h>
#include <core/screenhelpers.h>
#include <core/sistema.h>
#include <core/sqlquery.h>
#include <core/textutils.h>
#include <core/transactionguard.h>
#include <fiscal/ecf/dm_cancelacupom.h>
#include <fiscal/ecf/dm_ecf.h>
#include <fiscal/paf/dm_arquivoauxiliar.h>
#include <fiscal/paf/dm_relatoriospaf.h>
#include <platform/ecf/pdvecf.h>
#include <platform/pdverror.h>
#include <sale/camposvenda.h>
#include <sale/codigounico.h>
#include <sale/estadoecf.h>
#include <sale/movvendaproduto_rules.h>
#include <sale/pontoteste.h>
#include <sale/produtoinativo.h>
#include <sale/produtopreco.h>
#include <sale/totaisvenda.h>

#include <QtCore/QDate>
#include <QtCore/QDebug>

#include <algorithm>
#include <array>
#include <optional>
#include <tuple>
#include <vector>

namespace {

using CamposVenda::aparado;
using CamposVenda::poeOuLimpa;
using CamposVenda::pos2;

// The size columns' names ("PRO_G01" .. "PRO_G14", "MOI_Q01" ..), made once: every item writes
// all fourteen, and a name made anew each time also misses the dataset's look-up hint.
enum PrefixoTamanho { kProG, kMoiQ };
const QString &nomeTamanho(PrefixoTamanho prefixo, int s)
{
    static const std::array<std::array<QString, 14>, 2> nomes = [] {
        std::array<std::array<QString, 14>, 2> n;
        for (int i = 1; i <= 14; ++i) {
            n[kProG][size_t(i - 1)] = QStringLiteral("PRO_G") + pos2(i);
            n[kMoiQ][size_t(i - 1)] = QStringLiteral("MOI_Q") + pos2(i);
        }
        return n;
    }();
    return nomes[prefixo][size_t(s - 1)];
}

} // namespace

// The product's row as the item road reads it: one kept statement and its values, each column
// found by its name once per run and read by position after that. A dataset per item would
// make its fields again for every code rung up.
class TMovVendaItens::LinhaProduto {
public:
    LinhaProduto() = default;
    // A row the code's look-up read whole.
    explicit LinhaProduto(TLinhaLida linha) : m_linha(std::move(linha)) {}
    // False when the code finds no product. The colour's name is read only for the printer's
    // description that carries it: the join costs every item otherwise.
    bool le(FbDatabase &db, const QString &campo, const QVariant &codigo, bool comCor)
    {
        FbStatement q(
            db.readTransaction(),
            (comCor ? QStringLiteral("select ") + ColunasProdutoItemVenda()
                          + QStringLiteral(", COR_NOM from PRODUTO left join COR on COR_COD = PRO_COR where ")
                    : QStringLiteral("select ") + ColunasProdutoItemVenda() + QStringLiteral(" from PRODUTO where "))
                + campo + QStringLiteral(" = ?"));
        q.setParam(0, codigo);
        q.execute();
        if (!q.next())
            return false;
        m_linha.copia(q);
        return true;
    }
    int colunas() const { return int(m_linha.colunas.size()); }
    const QString &nome(int i) const { return m_linha.colunas.at(i).name; }
    const QVariant &valor(int i) const { return m_linha.valores[size_t(i)]; }
    // -1 when the select has no such column.
    int indice(const QString &nome) const
    {
        // The road asks by the same literal names on every item: where each was last found, by
        // the address of its characters, confirmed by the column's own name.
        struct Dica {
            const void *texto = nullptr;
            int coluna = -1;
        };
        static Dica dicas[64];
        Dica &dica = dicas[(quintptr(nome.constData()) >> 4) % 64];
        if (dica.texto == nome.constData() && dica.coluna >= 0 && dica.coluna < colunas()
            && m_linha.colunas.at(dica.coluna).name == nome)
            return dica.coluna;
        static QHash<QString, int> indices;
        int i = indices.value(nome, -1);
        if (i >= 0 && i < colunas() && m_linha.colunas.at(i).name == nome) {
            dica = {nome.constData(), i};
            return i;
        }
        // First time, or the table changed under the kept positions.
        indices.clear();
        for (int j = 0; j < colunas(); ++j)
            if (!indices.contains(m_linha.colunas.at(j).name))
                indices.insert(m_linha.colunas.at(j).name, j);
        return indices.value(nome, -1);
    }
    // Null for a column the select lacks.
    QVariant valor(const QString &nome) const
    {
        const int i = indice(nome);
        return i < 0 ? QVariant() : m_linha.valores[size_t(i)];
    }
    QString aparado(const QString &nome) const
    {
        const QVariant v = valor(nome);
        return v.isNull() ? QString() : v.toString().trimmed();
    }
    int inteiro(const QString &nome) const
    {
        const QVariant v = valor(nome);
        return v.isNull() ? 0 : v.toInt();
    }
    Currency moeda(const QString &nome) const
    {
        const QVariant v = valor(nome);
        return v.isNull() ? Currency() : Currency::fromVariant(v);
    }

private:
    TLinhaLida m_linha;
};

// Working values of one Produto call, handed from the look-up to each item line.
struct TMovVendaItens::Trabalho {
    TParametroProduto p;
    std::unique_ptr<LinhaProduto> produto;
    Currency preco;
    QString promocao = QStringLiteral("N");
    QString permiteDesconto;
    Currency quantidade;
    std::array<int, 14> q{};
    int linhasVendidas = 0;
    int ultimoMOI = 0;
    // The price was looked up (and the promotional value asked) before the coupon opened.
    bool precoAntecipado = false;
    // Price list, retail/wholesale and size of the last price found: asked again for the same
    // three (an item of a coupon already open), the price is the one found.
    std::optional<std::tuple<int, QString, int>> precoDe;
    Currency promocaoAntecipada;
    // R05 rows of the lines the printer sold in this call. They go into the write transaction
    // that stores the lines, so an item costs one commit; 'gravado' = in that transaction now.
    struct LinhaR05 {
        int item = 0;
        int MOI_COD = 0;
        int PRO_COD = 0;
        Currency qtd, pru;
        QString aliquota;
        bool gravado = false;
    };
    std::vector<LinhaR05> r05;
    // Lines sold and already cancelled on the printer in this call (MOI_COD, printer item): a
    // failed store must still keep them as cancelled.
    QList<std::pair<int, int>> canceladas;
    // The entry check found the stock that covers the line (size position 1..14, 0 without a
    // size chart): its store checks the stock again in its own transaction, as another till may
    // have taken the last pieces meanwhile.
    bool conferirEstoque = false;
    int posicaoEstoque = 0;
    bool r05NaTransacao() const
    {
        return std::any_of(r05.begin(), r05.end(), [](const LinhaR05 &l) { return l.gravado; });
    }
    // The transaction that held the rows is gone: they are written again by the next one.
    void foraDaTransacao()
    {
        for (LinhaR05 &l : r05)
            l.gravado = false;
    }
};

bool &TMovVendaItens::DescricaoItemComCor()
{
    static bool ligado = false;
    return ligado;
}

TMovVendaItens::TMovVendaItens(TFrmDM &dm, EcfStation &estacao, PafAuxiliaryFile &auxiliar, TMovVendaRules &venda,
                               ServicosVenda &servicos, TVisao &visao)
    : m_dm(dm), m_estacao(estacao), m_auxiliar(auxiliar), m_venda(venda), m_servicos(servicos), m_visao(visao)
{
    m_venda.LigaItens(*this);
    m_dmRules = std::make_unique<DmRules>(dm.Conexao(), dm.QryPropriedade(), m_usuario, m_registroCaixa);
}

bool TMovVendaItens::AutorizaNaVenda(const QString &chave, int tipo, const QString &descricao)
{
    return m_servicos.autorizaOperacao(chave, tipo, descricao, m_venda.GetResumoVenda(), &m_venda.mOcorrenciaSenha);
}

TMovVendaItens::~TMovVendaItens()
{
    m_venda.SoltaItens(*this);
}

void TMovVendaItens::Liga()
{
    TClientDataSet &it = itens();
    it.BeforeInsert = [this](TClientDataSet &) { CDSItensBeforeInsert(); };
    it.AfterInsert = [this](TClientDataSet &ds) {
        poeOuLimpa(ds, QStringLiteral("MOI_MOV"), CamposVenda::inteiro(cab(), QStringLiteral("MOV_COD")));
        poeOuLimpa(ds, QStringLiteral("RFID"), QStringLiteral("N"));
        poeOuLimpa(ds, QStringLiteral("CONSIGNADO"), 0);
        poeOuLimpa(ds, QStringLiteral("MOI_DAF"), QVariant::fromValue(Currency()));
        poeOuLimpa(ds, QStringLiteral("MOI_VLQ"), QVariant::fromValue(Currency()));
        poeOuLimpa(ds, QStringLiteral("PERMITE_DESCONTO"), 0);
        poeOuLimpa(ds, QStringLiteral("BASE_DESCONTO"), QVariant::fromValue(Currency()));
    };
    it.BeforePost = [this](TClientDataSet &ds) {
        if (ds.State() == dsInsert)
            ds.FieldByName(QStringLiteral("MOI_COD"))->SetAsInteger(m_dm.ValorGenerator(QStringLiteral("GEN_MOI_COD")));
    };
}

TClientDataSet &TMovVendaItens::cab() const { return m_venda.CDSCadastro(); }
TClientDataSet &TMovVendaItens::itens() const { return m_venda.CDSItens(); }

QString TMovVendaItens::propriedade(const char *campo) const
{
    return Propriedades(m_dm.QryPropriedade()).texto(QLatin1String(campo)).trimmed();
}

void TMovVendaItens::aviso(const QString &mensagem)
{
    m_visao.AvisoProduto(mensagem);
}

void TMovVendaItens::bloqueia(bool b) { BloqueiaEntradaUsuario(b); }

QString TMovVendaItens::estado() { return m_estacao.VerificaEstadoECF(); }

// ---------------------------------------------------------------------------------------------
// Code field and look-up

bool TMovVendaItens::EdtProdutoEnter(const QString &texto)
{
    if (texto.isEmpty())
        return false;
    bloqueia(true);
    m_venda.mProdutoBip = true;
    try {
        if (LocalizaProduto(texto) == 1) {
            bloqueia(false);
            aviso(QStringLiteral("Produto não encontrado!"));
        }
    } catch (const std::exception &) {
        bloqueia(false);
        m_venda.mProdutoBip = false;
        Messages::caughtError();
    }
    bloqueia(false);
    m_venda.mProdutoBip = false;
    return true;
}

int TMovVendaItens::LocalizaProduto(const QString &Prod)
{
    if (m_estacao.pImpECF() != kModeloEscEcf) {
        if (!m_auxiliar.VerificaNumSerie() || !m_auxiliar.VerificaGrandeTotal())
            return 1;
    }
    // Good for this code only: the coupon step need not read the file again for it.
    struct Conferido {
        bool &b;
        ~Conferido() { b = false; }
    } conferido{m_auxiliarConferido};
    m_auxiliarConferido = m_estacao.pImpECF() != kModeloEscEcf;
    // The code's look-ups are bound and shared with the fiscal-note sale. A product found by its
    // code comes whole, for the registration right after to use instead of reading it again;
    // the description with the colour's name needs the join, so it reads its own.
    struct Lida {
        std::unique_ptr<LinhaProduto> &p;
        ~Lida() { p.reset(); }
    } lida{m_linhaLida};
    TLinhaLida linha;
    const TCodigoLido lido = LeCodigoProduto(m_dm.Conexao(), Propriedades(m_dm.QryPropriedade()), Prod,
                                             DescricaoItemComCor() ? nullptr : &linha);
    if (!linha.colunas.isEmpty())
        m_linhaLida = std::make_unique<LinhaProduto>(std::move(linha));
    m_visao.LimpaCodigo();
    switch (lido.tipo) {
    case TCodigoLido::CodigoBarras:
        bloqueia(false);
        if (!m_dmRules->ValidaCodigoBarrasUnico(QStringLiteral("S"), lido.barras, m_venda.CDSUnico(),
                                                [this](const QString &m) { aviso(m); }))
            return 0;
        bloqueia(true);
        if (Produto(lido.p) && lido.tipoCodigo == QLatin1String("U")) {
            TClientDataSet &u = m_venda.CDSUnico();
            if (!u.Active())
                u.CreateDataSet();
            u.AppendRecord({lido.barras.codigo, m_ultimoItem, QStringLiteral("S")});
            gravaCodigosUnicos();
        }
        return 0;
    case TCodigoLido::CodigoProduto:
        // A product with a size grid is no plain code here.
        if (lido.PRO_GRD != 0)
            return 1;
        Produto(lido.p);
        return 0;
    case TCodigoLido::Interno:
        // A label of a product the shop does not have is told like any unknown code.
        if (!produtoExiste(lido.p))
            return 1;
        Produto(lido.p);
        return 0;
    case TCodigoLido::NaoEncontrado:
    case TCodigoLido::Ignorado: break;
    }
    return 1;
}

bool TMovVendaItens::produtoExiste(const TParametroProduto &p)
{
    const bool porCodigo = p.FCampo == QLatin1String("PRO_COD");
    FbStatement q(m_dm.Conexao().readTransaction(),
                  porCodigo ? QStringLiteral("select first 1 1 from PRODUTO where PRO_COD = :COD")
                            : QStringLiteral("select first 1 1 from PRODUTO where PRO_CCP = :COD"));
    if (porCodigo) {
        bool ok = false;
        const int cod = p.FCodigo.trimmed().toInt(&ok);
        if (!ok)
            return false;
        q.setParam(QStringLiteral("COD"), cod);
    } else {
        q.setParam(QStringLiteral("COD"), p.FCodigo);
    }
    q.execute();
    return q.next();
}

void TMovVendaItens::gravaCodigosUnicos()
{
    const int mov = CamposVenda::inteiro(cab(), QStringLiteral("MOV_COD"));
    FbTransaction &tr = m_dm.writeTransaction();
    if (tr.isActive())
        tr.commit();
    try {
        TransactionGuard g(tr);
        FbStatement del(g.transaction(), QStringLiteral("delete from MOVIMENTOBARRAS where MOB_MOV = ?"));
        del.setParam(0, mov);
        del.execute();
        TClientDataSet &u = m_venda.CDSUnico();
        for (u.First(); !u.Eof(); u.Next()) {
            if (aparado(u, QStringLiteral("MOB_SIT")) != QLatin1String("S"))
                continue;
            FbStatement ins(g.transaction(), QStringLiteral("insert into MOVIMENTOBARRAS (MOB_MOV, MOB_CBA, MOB_SIT, "
                                                            "MOB_MOI) values (?, ?, ?, ?)"));
            ins.setParam(0, mov);
            ins.setParam(1, aparado(u, QStringLiteral("MOB_CBA")));
            ins.setParam(2, QStringLiteral("S"));
            ins.setParam(3, CamposVenda::inteiro(u, QStringLiteral("MOB_MOI")));
            ins.execute();
        }
        g.commit();
    } catch (...) {
        // Undone here; the failure goes on to the handler that shows and logs it.
        bloqueia(false);
        throw;
    }
}

// ---------------------------------------------------------------------------------------------
// Product registration

bool TMovVendaItens::Produto(const TParametroProduto &Parametro)
{
    // The value is bound.
    QVariant codigo;
    if (!CodigoBusca(Parametro, codigo))
        return false;
    Trabalho t;
    t.p = Parametro;
    // The code's look-up may have read this very row a moment ago; it serves one call only.
    if (m_linhaLida && Parametro.FCampo == QLatin1String("PRO_COD")
        && m_linhaLida->inteiro(QStringLiteral("PRO_COD")) == codigo.toInt()) {
        t.produto = std::move(m_linhaLida);
    } else {
        t.produto = std::make_unique<LinhaProduto>();
        if (!t.produto->le(m_dm.Conexao(), Parametro.FCampo, codigo, DescricaoItemComCor()))
            return false;
    }
    const LinhaProduto &prod = *t.produto;
    struct Lido {
        const LinhaProduto *&p;
        ~Lido() { p = nullptr; }
    } lido{m_produtoLido};
    m_produtoLido = &prod;
    const int PRO_COD = prod.inteiro(QStringLiteral("PRO_COD"));
    const int grade = prod.inteiro(QStringLiteral("PRO_GRD"));
    m_venda.mProduto = prod.aparado(QStringLiteral("PRO_CCP"));

    bloqueia(false);
    // The row just read holds the columns the check reads: no second read of it.
    if (!VerificaProdutoInativo(m_dm.QryPropriedade(), prod.valor(QStringLiteral("PRO_CCP")).toString(),
                                prod.valor(QStringLiteral("PRO_NOM")).toString(),
                                prod.valor(QStringLiteral("PRO_SIT")).toString(), nullptr, &m_venda.mOcorrenciaSenha,
                                m_venda.GetResumoVenda(), m_servicos, m_dm.Sistema())) {
        m_visao.LimpaCodigo();
        return false;
    }
    bloqueia(true);
    if (propriedade("PRS_BMPI") == QLatin1String("N") && prod.aparado(QStringLiteral("PRO_SIT")) == QLatin1String("I")
        && prod.moeda(QStringLiteral("PRO_QTD")).isZero()) {
        aviso(QStringLiteral("Produto inativo, favor verificar!"));
        return false;
    }
    const QString posGrade = Parametro.FPosicaoGrade.trimmed();
    const int posicao = posGrade.toInt();
    if (!posGrade.isEmpty() && grade > 0) {
        if (posicao < 1 || posicao > 14 || prod.aparado(QStringLiteral("PRO_G") + pos2(posicao)).isEmpty()) {
            aviso(QStringLiteral("Código de barras com grade inválida, favor verificar!"));
            return false;
        }
    }
    if (Parametro.FEcfEstoque && !DavImportando) {
        // The quantity about to be added: the item dialog's when it is open.
        const Currency q = !posGrade.isEmpty()              ? Currency::fromDecimal(1, 0)
                           : ItemDialogo && grade <= 0 ? ItemDialogo->quantidade
                                                        : Parametro.FQuantidade;
        // Without a size chart the stock is one column of the row just read: no second read.
        bool temEstoque = false;
        m_faltaLiberada = false;
        if (prod.valor(QStringLiteral("PRO_GRD")).isNull())
            temEstoque = confereEstoque(
                posGrade, q,
                {prod.valor(QStringLiteral("PRO_CCP")), QVariant(), prod.valor(QStringLiteral("PRO_QTD"))});
        else
            temEstoque = VerificaEstoque(QStringLiteral("S"), posGrade, PRO_COD, q);
        if (!temEstoque)
            return false;
        const bool semGrade = prod.valor(QStringLiteral("PRO_GRD")).isNull();
        t.conferirEstoque = !m_faltaLiberada && (semGrade || (posicao >= 1 && posicao <= 14));
        t.posicaoEstoque = semGrade ? 0 : posicao;
    }
    if (!confereAliquota(prod))
        return false;
    // The price of a single line is checked once the sale's price list is known and before the
    // coupon opens, so an item without price is refused before anything reaches the printer.
    const bool porTamanho = propriedade("PRS_PPDT") == QLatin1String("S") && grade > 0;
    std::function<bool()> confere;
    if (!porTamanho && !ItemDialogo && !DavImportando)
        confere = [this, &t, &prod, posicao] {
            if (!precoPorTabela(t, posicao >= 1 && posicao <= 14 ? posicao : 0))
                return false;
            t.precoAntecipado = true;
            if (t.p.FValor.isZero())
                t.promocaoAntecipada = m_visao.ValorPromocaoItem(prod.aparado(QStringLiteral("PRO_NOM")), t.preco);
            // A negative price is no price either: refused here once, never sent to the printer.
            if (t.preco <= Currency() && t.promocaoAntecipada <= Currency()) {
                bloqueia(false);
                aviso(QStringLiteral("Produto sem valor definido, favor verificar!"));
                return false;
            }
            return true;
        };
    if (Parametro.FEcfAbreCupom) {
        if (confere && !confere())
            return false;
    } else if (!AbreCupom(false, confere)) {
        return false;
    }

    if (m_venda.mProdutoBip && propriedade("PRS_OCV") == QLatin1String("S")
        && aparado(cab(), QStringLiteral("MOV_INC")).isEmpty()) {
        bloqueia(false);
        Messages::information(QStringLiteral("Favor informar o cliente na venda!"));
        if (!m_visao.IdentificaCliente())
            return false;
        CarregaSaldoCashback(aparado(cab(), QStringLiteral("MOV_INC")));
        bloqueia(true);
    }

    const Currency umaPeca = Currency::fromDecimal(1, 0);
    if (propriedade("PRS_PPDT") == QLatin1String("S") && grade > 0) {
        QList<int> tamanhos;
        if (posicao >= 1 && posicao <= 14)
            tamanhos << posicao;
        else
            for (int s = 1; s <= 14; ++s)
                tamanhos << s;
        for (int s : tamanhos) {
            Currency qtd;
            if (ItemDialogo) {
                // The item dialog's pieces and price of this size.
                const size_t i = size_t(s - 1);
                qtd = Currency::fromDecimal(ItemDialogo->grade[i], 0);
                t.preco = ItemDialogo->precoTam[i];
                t.permiteDesconto = ItemDialogo->permiteDesconto;
                t.promocao = ItemDialogo->precoPromo[i] ? QStringLiteral("S") : QStringLiteral("N");
            } else {
                if (!precoPorTabela(t, s))
                    break;
                qtd = Parametro.FQuantidade > Currency() ? Parametro.FQuantidade.roundTo(0) : umaPeca;
            }
            t.q.fill(0);
            t.q[size_t(s - 1)] = int(qtd.toDouble());
            t.quantidade = qtd;
            if (qtd > Currency() && !registraItem(t, s))
                break;
        }
        // Lines already sold on the printer are stored even when a later size was refused.
        if (t.linhasVendidas == 0)
            return false;
    } else if (ItemDialogo) {
        t.quantidade = ItemDialogo->quantidade;
        for (size_t i = 0; i < 14; ++i)
            t.q[i] = ItemDialogo->grade[i];
        t.preco = ItemDialogo->valor;
        t.permiteDesconto = ItemDialogo->permiteDesconto;
        t.promocao = ItemDialogo->emPromocao;
        if (!registraItem(t, posicao) && t.linhasVendidas == 0)
            return false;
    } else {
        // Looked up again on the header the coupon opening wrote; the promotional value stays asked.
        if (!precoPorTabela(t, posicao >= 1 && posicao <= 14 ? posicao : 0))
            return false;
        if (DavImportando)
            t.quantidade = QuantidadeDav;
        else
            t.quantidade = Parametro.FQuantidade > Currency() ? Parametro.FQuantidade : umaPeca;
        t.q.fill(0);
        if (posicao >= 1 && posicao <= 14)
            t.q[size_t(posicao - 1)] = int(t.quantidade.toDouble());
        if (!registraItem(t, posicao) && t.linhasVendidas == 0)
            return false;
    }
    return gravaItem(t);
}

bool TMovVendaItens::precoPorTabela(Trabalho &t, int posicao)
{
    std::shared_ptr<TLibProdutoPreco> lib = m_venda.LibProdutoPreco;
    if (!lib) {
        lib = TLibProdutoPreco::New(m_dm.Conexao(), m_dm.Sistema());
        lib->SetTipoPauta(m_venda.TipoPauta);
        m_venda.LibProdutoPreco = lib;
    }
    const LinhaProduto &prod = *t.produto;
    // Before the coupon opens the sale has no header yet: the price list is the one just chosen.
    const bool temCabecalho = cab().Active() && !cab().IsEmpty();
    int ept = temCabecalho ? CamposVenda::inteiro(cab(), QStringLiteral("MOV_EPT")) : m_venda.mPautaRetorno.CodigoPauta;
    const QString vav = temCabecalho ? aparado(cab(), QStringLiteral("MOV_VAV")) : m_venda.mPautaRetorno.Pauta;
    if (!temCabecalho && m_venda.TipoPauta == QLatin1String("S"))
        ept = Propriedades(m_dm.QryPropriedade())
                  .inteiro(vav == QLatin1String("V") ? QStringLiteral("PRS_PAT") : QStringLiteral("PRS_PTA"));
    const std::tuple<int, QString, int> de{ept, vav, posicao};
    if (t.precoDe == de)
        return true;
    lib->SetCodigoPauta(ept);
    lib->SetCodigoProduto(prod.inteiro(QStringLiteral("PRO_COD")));
    lib->SetGrade(prod.inteiro(QStringLiteral("PRO_GRD")));
    lib->SetPosicaoGrade(posicao > 0 ? pos2(posicao) : QString());
    lib->SetValor(t.p.FValor);
    lib->SetPautaVarejoAtacado(vav);
    // The row just read holds the product's own prices: no second read of them.
    TLibProdutoPreco::PrecosLidos lidos{prod.inteiro(QStringLiteral("PRO_COD")), {}};
    bool todos = true;
    int i = 0;
    for (const char *c : {"PRO_VLR", "PRO_VPV", "PRO_VLA", "PRO_VPA", "PRO_PDPV", "PRO_PDPA", "PRO_CLO"}) {
        const int coluna = prod.indice(QLatin1String(c));
        todos = todos && coluna >= 0;
        if (coluna >= 0)
            lidos.colunas[size_t(i)] = prod.valor(coluna);
        ++i;
    }
    if (todos)
        lib->SetPrecosLidos(lidos);
    const std::unique_ptr<TLibProdutoPrecoRetorno> r = lib->GetValor();
    if (!r || r->ProdutoPauta() == rtNao) {
        m_visao.LimpaCodigo();
        return false;
    }
    t.preco = r->Valor();
    t.promocao = r->Promocao() == rtSim ? QStringLiteral("S") : QStringLiteral("N");
    t.permiteDesconto = r->PermiteDesconto();
    if (t.p.FValor > Currency()) {
        t.preco = t.p.FValor;
        if (!t.p.FPromocao.trimmed().isEmpty())
            t.promocao = t.p.FPromocao.trimmed();
    }
    t.precoDe = de;
    return true;
}

const std::vector<std::pair<int, int>> &TMovVendaItens::colunasDoProduto(const TClientDataSet &it,
                                                                         const LinhaProduto &prod)
{
    // The pairs are checked by name on every item, which costs little beside a look-up of each
    // field; they are found again when the product's columns or the line's fields moved.
    bool valem = !m_colunasDoProduto.empty();
    for (const auto &[coluna, campo] : m_colunasDoProduto) {
        if (!valem)
            break;
        valem = coluna < prod.colunas() && campo < it.FieldCount() && it.Fields(campo)->FieldName() == prod.nome(coluna);
    }
    if (valem)
        return m_colunasDoProduto;
    m_colunasDoProduto.clear();
    for (int i = 0; i < prod.colunas(); ++i) {
        const TField *lf = it.FindField(prod.nome(i));
        if (!lf || !lf->Origin().startsWith(QLatin1String("PRODUTO."), Qt::CaseInsensitive))
            continue;
        for (int j = 0; j < it.FieldCount(); ++j)
            if (it.Fields(j) == lf)
                m_colunasDoProduto.emplace_back(i, j);
    }
    return m_colunasDoProduto;
}

bool TMovVendaItens::registraItem(Trabalho &t, int /*posicao*/)
{
    const LinhaProduto &prod = *t.produto;
    Currency preco = t.preco;
    if (t.precoAntecipado) {
        if (t.promocaoAntecipada > Currency())
            preco = t.promocaoAntecipada;
    } else if (t.p.FValor.isZero()) {
        const Currency promo = m_visao.ValorPromocaoItem(prod.aparado(QStringLiteral("PRO_NOM")), preco);
        if (promo > Currency())
            preco = promo;
    }
    if (t.p.FRFID == QLatin1String("S") && t.p.FLinhaRFID == QLatin1String("2")) {
        const Currency pdsl = Currency::fromString(propriedade("PRS_PDSL").isEmpty() ? QStringLiteral("0")
                                                                                       : propriedade("PRS_PDSL"));
        preco = preco * (Currency::fromDecimal(100, 0) - pdsl) / 100;
    }

    TClientDataSet &it = itens();
    it.Append();
    const int grade = prod.inteiro(QStringLiteral("PRO_GRD"));
    poeOuLimpa(it, QStringLiteral("MOI_PRO"), prod.inteiro(QStringLiteral("PRO_COD")));
    poeOuLimpa(it, QStringLiteral("MOI_DTE"), cab().FieldByName(QStringLiteral("MOV_DTE"))->AsDate());
    // The sale is not read back after each item, so the line carries the product's columns as
    // the list's select joins them, and the cost the insert trigger copies.
    for (const auto &[coluna, campo] : colunasDoProduto(it, prod)) {
        TField *f = it.Fields(campo);
        const QVariant &v = prod.valor(coluna);
        // The line was just appended: a column still empty needs no clearing.
        if (v.isNull()) {
            if (!f->IsNull())
                f->Clear();
        } else {
            f->SetValue(v);
        }
    }
    if (const int prc = prod.indice(QStringLiteral("PRO_PRC")); prc >= 0)
        poeOuLimpa(it, QStringLiteral("MOI_PRC"), prod.valor(prc));
    static const QString copiados[] = {QStringLiteral("PRO_CCP"), QStringLiteral("PRO_NOM"), QStringLiteral("PRO_UND"),
                                       QStringLiteral("PRO_BLC"), QStringLiteral("PRO_TRI"), QStringLiteral("PRO_ICM"),
                                       QStringLiteral("PRO_CES"), QStringLiteral("PRO_CFI")};
    for (const QString &c : copiados)
        poeOuLimpa(it, c, prod.valor(c));
    poeOuLimpa(it, QStringLiteral("RFID"), t.p.FRFID);
    poeOuLimpa(it, QStringLiteral("PRO_VLR"), QVariant::fromValue(preco));
    poeOuLimpa(it, QStringLiteral("MOI_PRU"), QVariant::fromValue(preco));
    poeOuLimpa(it, QStringLiteral("MOI_PMO"), t.promocao);
    poeOuLimpa(it, QStringLiteral("MOI_PDP"), t.permiteDesconto);
    poeOuLimpa(it, QStringLiteral("MOI_SIT"), t.p.FSituacao);
    if (t.p.FSituacao == QLatin1String("V"))
        poeOuLimpa(it, QStringLiteral("CONSIGNADO"), 1);
    if (t.p.FEstoqueTerceiros != 0)
        poeOuLimpa(it, QStringLiteral("MOI_ETE"), t.p.FEstoqueTerceiros);
    poeOuLimpa(it, QStringLiteral("MOI_GRD"), grade != 0 ? QVariant(grade) : QVariant());
    for (int s = 1; s <= 14; ++s) {
        const QString &g = nomeTamanho(kProG, s);
        poeOuLimpa(it, g, prod.valor(g));
        poeOuLimpa(it, nomeTamanho(kMoiQ, s), t.q[size_t(s - 1)]);
    }
    poeOuLimpa(it, QStringLiteral("MOI_QTD"), QVariant::fromValue(t.quantidade));
    if (preco <= Currency()) {
        it.Cancel();
        bloqueia(false);
        aviso(QStringLiteral("Produto sem valor definido, favor verificar!"));
        return false;
    }
    poeOuLimpa(it, QStringLiteral("SUBTOTAL"), QVariant::fromValue((t.quantidade * preco).roundTo(2)));
    poeOuLimpa(it, QStringLiteral("SUBTOTALCANCELADO"), QVariant::fromValue(Currency()));
    it.Post();
    t.ultimoMOI = CamposVenda::inteiro(it, QStringLiteral("MOI_COD"));
    return vendeNaImpressora(t);
}

// Sells the posted line on the printer, then the grand total and R05; each step once, a failed
// step retried after the operator saw the error, at most MaxTentativas times.
bool TMovVendaItens::vendeNaImpressora(Trabalho &t)
{
    TPdvECF &ecf = *m_dm.ECF();
    TClientDataSet &it = itens();
    const LinhaProduto &prod = *t.produto;
    QString descricao = QStringLiteral("#") + prod.aparado(QStringLiteral("PRO_CES")) + QStringLiteral("#")
                        + prod.aparado(QStringLiteral("PRO_CFI")) + QStringLiteral("#")
                        + prod.aparado(QStringLiteral("PRO_NOM"));
    if (DescricaoItemComCor() && !prod.aparado(QStringLiteral("COR_NOM")).isEmpty())
        descricao += QStringLiteral(" - ") + prod.aparado(QStringLiteral("COR_NOM"));
    const QString aliquota =
        AliquotaECF(prod.aparado(QStringLiteral("PRO_TRI")), prod.moeda(QStringLiteral("PRO_ICM")));
    const Currency qtd = CamposVenda::moeda(it, QStringLiteral("MOI_QTD"));
    const Currency pru = CamposVenda::moeda(it, QStringLiteral("MOI_PRU"));

    bool vendido = false, auxiliar = false, r05 = false, numerado = false;
    int falhas = 0;
    QString ultimoErro;
    while (!(vendido && auxiliar && r05)) {
        try {
            if (!vendido) {
                ecf.VendeItem(prod.aparado(QStringLiteral("PRO_CCP")), descricao, aliquota, qtd.toDouble(),
                              pru.toDouble(), 0, prod.aparado(QStringLiteral("PRO_UND")), QStringLiteral("%"),
                              QStringLiteral("D"), -1);
                vendido = true;
                ++t.linhasVendidas;
                PONTO_TESTE("item vendido");
            }
            if (!auxiliar) {
                relerAuxiliar(Currency::fromDouble(ecf.GrandeTotal()), true);
                auxiliar = true;
                PONTO_TESTE("auxiliar do item");
            }
            if (!r05) {
                if (!numerado) {
                    Trabalho::LinhaR05 l;
                    l.item = ecf.NumUltItem();
                    l.MOI_COD = t.ultimoMOI;
                    l.PRO_COD = CamposVenda::inteiro(it, QStringLiteral("MOI_PRO"));
                    l.qtd = qtd;
                    l.pru = pru;
                    l.aliquota = aliquota;
                    t.r05.push_back(l);
                    numerado = true;
                }
                FbTransaction &tr = m_dm.writeTransaction();
                retryOnConflict(
                    tr,
                    [&] {
                        if (tr.isActive() && !t.r05NaTransacao())
                            tr.commit();
                        if (!tr.isActive()) {
                            t.foraDaTransacao();
                            tr.start();
                        }
                        gravaR05(t, tr);
                    },
                    Conflitos);
                r05 = true;
            }
        } catch (const std::exception &e) {
            ultimoErro = errorText(e);
            bloqueia(false);
            Messages::error(ultimoErro);
            if (++falhas >= MaxTentativas)
                break;
            bloqueia(true);
        }
    }
    if (vendido && auxiliar && r05) {
        m_visao.MostraQtdVenda();
        return true;
    }

    bloqueia(false);
    if (!vendido) {
        // Never reached the printer: the line goes, and the screen's total with it.
        if (it.Locate(QStringLiteral("MOI_COD"), t.ultimoMOI))
            it.Delete();
        m_visao.MostraQtdVenda();
        Messages::error(QStringLiteral("Não foi possível registrar o item na impressora fiscal!\rErro: ") + ultimoErro);
        return false;
    }
    // Sold on the printer but its register could not be written: cancel it there and keep the
    // line as cancelled, so printer and database tell the same coupon.
    if (numerado)
        t.r05.pop_back();
    try {
        const int item = ecf.NumUltItem();
        ecf.CancelaItemVendido(item);
        t.canceladas << std::pair{t.ultimoMOI, item};
    } catch (const std::exception &e) {
        qWarning().noquote() << "Venda: cancelamento do item na impressora:" << errorText(e);
    }
    if (it.Locate(QStringLiteral("MOI_COD"), t.ultimoMOI)) {
        it.Edit();
        poeOuLimpa(it, QStringLiteral("MOI_SIT"), QStringLiteral("C"));
        poeOuLimpa(it, QStringLiteral("MOI_DTE"), QVariant());
        poeOuLimpa(it, QStringLiteral("SUBTOTALCANCELADO"), QVariant::fromValue(-(qtd * pru).roundTo(2)));
        it.Post();
    }
    m_visao.MostraQtdVenda();
    Messages::error(QStringLiteral("Não foi possível registrar o item na impressora fiscal!\rErro: ") + ultimoErro);
    return false;
}

void TMovVendaItens::relerAuxiliar(Currency grandeTotal, bool escreve)
{
    if (escreve)
        m_auxiliar.ArquivoAuxiliar(0, grandeTotal);
    const TArquivoAuxiliar lido = m_auxiliar.ArquivoAuxiliar(1, Currency());
    if (TArquivoAuxiliar *dest = m_dm.pArquivoAuxiliar())
        *dest = lido;
    else
        m_dm.SetArquivoAuxiliar(std::make_shared<TArquivoAuxiliar>(lido));
}

bool TMovVendaItens::gravaItem(Trabalho &t)
{
    TClientDataSet &c = cab();
    TClientDataSet &it = itens();
    const QVariant canc = it.AggregateValue(QStringLiteral("AgrSubTotCanc"));
    const QVariant sub = it.AggregateValue(QStringLiteral("AgrSubTot"));
    const Currency subTot = sub.isNull() ? Currency() : sub.value<Currency>().roundTo(2);
    const Currency total = canc.isNull() ? subTot : subTot + canc.value<Currency>().roundTo(2);
    if (c.State() != dsEdit && c.State() != dsInsert)
        c.Edit();
    poeOuLimpa(c, QStringLiteral("MOV_TOP"), QVariant::fromValue(total));
    poeOuLimpa(c, QStringLiteral("MOV_TOT"), QVariant::fromValue(total));
    m_venda.mProduto = aparado(it, QStringLiteral("PRO_CCP"));
    m_ultimoItem = t.ultimoMOI;

    FbTransaction &tr = m_dm.writeTransaction();
    try {
        // R05, lines, header and their links in one unit: a conflict with another till runs the
        // whole of it again in a new transaction.
        retryOnConflict(
            tr,
            [&] {
                // The transaction holding this call's R05 rows is the one that stores the lines.
                if (tr.isActive() && !t.r05NaTransacao())
                    tr.commit();
                if (!tr.isActive())
                    t.foraDaTransacao();
                TransactionGuard g(tr);
                gravaR05(t, g.transaction());
                // A refused row ends the store like any database error: the item is cancelled on
                // the printer and the operator is told why (the screen's handlers still show their
                // texts). A change log taken as written by a try that was then undone is nothing
                // pending for the next one: a refusal too, never an item silently missing.
                m_venda.AplicaVenda();
                if (t.conferirEstoque)
                    estoqueNaGravacao(t, g.transaction());
                const int mov = CamposVenda::inteiro(c, QStringLiteral("MOV_COD"));
                if (t.p.FRFID == QLatin1String("S")) {
                    FbStatement st(g.transaction(), QStringLiteral("insert into MOVIMENTOEPC (MOE_MOV, MOE_CEC, MOE_SIT, "
                                                                   "MOE_MOI) values (?, ?, 'S', ?)"));
                    st.setParam(0, mov);
                    st.setParam(1, t.p.FEPC.trimmed());
                    st.setParam(2, t.ultimoMOI);
                    st.execute();
                }
                if (t.p.FCodigoUnico == QLatin1String("S")) {
                    FbStatement st(g.transaction(), QStringLiteral("insert into MOVIMENTOBARRAS (MOB_MOV, MOB_CBA, "
                                                                   "MOB_SIT, MOB_MOI) values (?, ?, 'S', ?)"));
                    st.setParam(0, mov);
                    st.setParam(1, t.p.FCodigoBarras);
                    st.setParam(2, t.ultimoMOI);
                    st.execute();
                }
                // The digest follows the row as the stock trigger left it, in the same commit.
                if (m_venda.mAtualizaMd5)
                    atualizaMd5(t.produto->inteiro(QStringLiteral("PRO_COD")));
                PONTO_TESTE("item antes do commit");
                g.commit();
                if (tr.isActive())
                    tr.commit();
            },
            Conflitos);
        PONTO_TESTE("item gravado");
        // The lines in memory are the stored ones (the applied change log): no reload of the sale.
        mostraUltimoItem();
        m_visao.HabilitaBotao(kVenda);
        return true;
    } catch (const FaltaNaGravacao &falta) {
        if (tr.isActive())
            tr.rollback();
        // The shortage goes through the stock rule as at the entry: released, the line is
        // stored as it stands; refused, it comes off the printer.
        bloqueia(false);
        const QString codigo =
            MaskApply(GetMascaraProduto(Propriedades(m_dm.QryPropriedade())), aparado(it, QStringLiteral("PRO_CCP")))
                .trimmed();
        const QString tamanho =
            t.posicaoEstoque > 0 ? t.produto->aparado(QStringLiteral("PRO_G") + pos2(t.posicaoEstoque)) : QString();
        const QString descricao =
            QStringLiteral("Inclusão de ") + CurrToStr(t.quantidade) + QStringLiteral(" peça(s) ")
            + (tamanho.isEmpty() ? QString() : QStringLiteral("no tamanho ") + tamanho + QStringLiteral(" "))
            + QStringLiteral("do produto ") + codigo + QStringLiteral(" sem saldo em estoque");
        const QString recusa =
            QStringLiteral("Há (") + CurrToStr(falta.estoque) + QStringLiteral(") peças ")
            + (tamanho.isEmpty() ? QString() : QStringLiteral("no tamanho (") + tamanho + QStringLiteral(") "))
            + QStringLiteral("do código (") + codigo + QStringLiteral(") disponível no estoque.");
        if (LiberaFaltaEstoque(m_servicos, propriedade("PRS_VQE"), codigo, descricao, recusa, m_venda.GetResumoVenda(),
                               m_venda.mOcorrenciaSenha, [this](const QString &m) { aviso(m); })) {
            bloqueia(true);
            t.conferirEstoque = false;
            return gravaItem(t);
        }
        gravaR05Avulso(t);
        falhaGravacao(t, recusa);
        return false;
    } catch (const std::exception &e) {
        if (tr.isActive())
            tr.rollback();
        gravaR05Avulso(t);
        falhaGravacao(t, errorText(e));
        return false;
    }
}

void TMovVendaItens::estoqueNaGravacao(const Trabalho &t, FbTransaction &tr)
{
    // The line's own insert moved the stock, so the row is this transaction's until it ends: a
    // till storing the same product at once meets a conflict and reads again after it.
    const QString coluna =
        t.posicaoEstoque > 0 ? QStringLiteral("PRO_Q") + pos2(t.posicaoEstoque) : QStringLiteral("PRO_QTD");
    FbStatement st(tr, QStringLiteral("select %1 from PRODUTO where PRO_COD = ?").arg(coluna));
    st.setParam(0, t.produto->inteiro(QStringLiteral("PRO_COD")));
    st.execute();
    if (!st.next() || st.isNull(0))
        return;
    const Currency agora = Currency::fromVariant(st.value(0));
    if (agora < Currency())
        throw FaltaNaGravacao{agora + t.quantidade};
}

// Writes the R05 rows of the call that are not in the transaction yet. A failure rolls the
// transaction back, so none of them is in it any more.
void TMovVendaItens::gravaR05(Trabalho &t, FbTransaction &tr)
{
    try {
        PafRegisters paf(tr, *m_dm.ECF(), m_venda.NumeroSerie());
        paf.setModeloImpressora(m_estacao.pImpECF());
        for (Trabalho::LinhaR05 &l : t.r05) {
            if (l.gravado)
                continue;
            paf.RelatorioR05(l.item, l.PRO_COD, l.qtd, l.pru, l.aliquota, m_venda.pNumCOO, m_venda.pNumCCF,
                             m_venda.pNumCRO);
            l.gravado = true;
        }
    } catch (...) {
        // Undone here; the failure goes on to the handler that shows and logs it.
        for (Trabalho::LinhaR05 &l : t.r05)
            l.gravado = false;
        if (tr.isActive())
            tr.rollback();
        throw;
    }
}

// The lines were sold on the printer but their store was rolled back: their R05 rows are
// committed on their own, so the failed item's cancel mark has a row and no sold line is
// left without its register.
void TMovVendaItens::gravaR05Avulso(Trabalho &t)
{
    for (Trabalho::LinhaR05 &l : t.r05)
        l.gravado = false;
    if (t.r05.empty())
        return;
    FbTransaction &tr = m_dm.writeTransaction();
    try {
        if (tr.isActive())
            tr.rollback();
        TransactionGuard g(tr);
        gravaR05(t, g.transaction());
        g.commit();
    } catch (const std::exception &e) {
        qWarning().noquote() << "Venda: R05 dos itens vendidos após falha de gravação:" << errorText(e);
    }
}

void TMovVendaItens::falhaGravacao(Trabalho &t, const QString &erro)
{
    TPdvECF &ecf = *m_dm.ECF();
    int coo = 0, cro = 0;
    // Every line this call sold goes back off the printer, last first, not only the last one:
    // a per-size call sells several and none of them is stored.
    QList<std::pair<int, int>> linhas;   // MOI_COD, printer item
    for (auto l = t.r05.rbegin(); l != t.r05.rend(); ++l)
        linhas << std::pair{l->MOI_COD, l->item};
    if (linhas.isEmpty() && t.canceladas.isEmpty()) {
        int item = 0;
        try {
            item = ecf.NumUltItem();
        } catch (const std::exception &e) {
            qWarning().noquote() << "Venda: último item após falha de gravação:" << errorText(e);
        }
        linhas << std::pair{m_ultimoItem, item};
    }
    try {
        coo = ecf.NumCupom().toInt();
        cro = ecf.NumCRO().toInt();
        for (const auto &[moi, item] : std::as_const(linhas))
            ecf.CancelaItemVendido(item);
    } catch (const std::exception &e) {
        qWarning().noquote() << "Venda: cancelamento do item após falha de gravação:" << errorText(e);
    }
    // Lines the printer had cancelled already go in as cancelled too (no printer call for them).
    linhas << t.canceladas;
    bloqueia(false);
    // Only the items go, the coupon stays open: the message names them, not the coupon.
    QList<int> numeros;
    for (const auto &[moi, item] : std::as_const(linhas))
        if (item > 0 && !numeros.contains(item))
            numeros << item;
    std::sort(numeros.begin(), numeros.end());
    QStringList itens;
    for (int n : std::as_const(numeros))
        itens << QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
    const QString quais = itens.size() > 1 ? QStringLiteral("Os itens nº ") + itens.join(QStringLiteral(", "))
                                                 + QStringLiteral(" do cupom nº ") + QString::number(coo)
                                                 + QStringLiteral(" serão cancelados.")
                                           : QStringLiteral("O item nº ") + itens.value(0) + QStringLiteral(" do cupom nº ")
                                                 + QString::number(coo) + QStringLiteral(" será cancelado.");
    Messages::error(QStringLiteral("Ocorreu um erro durante a gravação do item!\r") + quais + QStringLiteral("\r")
                    + QStringLiteral("Erro: ") + erro);
    m_visao.MostraStatusCupom(estado());
    registraFalhas(coo, cro, linhas);
    m_visao.HabilitaBotao(kVenda);
}

TConciliacaoCupom TMovVendaItens::ConciliaCupom()
{
    TPdvECF *ecf = m_dm.ECF();
    if (!ecf)
        return {};
    FbTransaction &tr = m_dm.writeTransaction();
    if (tr.isActive())
        tr.commit();
    const TConciliacaoCupom r =
        ConciliacaoCupom(tr, *ecf, m_auxiliar, m_dm.QryPropriedade(), m_venda.NumeroSerie(), m_estacao.pImpECF(),
                         m_servicos.cancelamentoCupom())
            .Concilia();
    if (r.grandeTotalAcertado)
        relerAuxiliar(Currency(), false);
    return r;
}

void TMovVendaItens::RegistraFalhaItem(int COO, int CRO, int Item)
{
    registraFalhas(COO, CRO, {std::pair{m_ultimoItem, Item}});
}

void TMovVendaItens::registraFalhas(int COO, int CRO, const QList<std::pair<int, int>> &linhas)
{
    TClientDataSet &it = itens();
    FbTransaction &tr = m_dm.writeTransaction();
    if (tr.isActive())
        tr.rollback();
    retryOnConflict(tr, [&] {
        TransactionGuard g(tr);
        for (const auto &[moi, Item] : linhas) {
            FbStatement up(g.transaction(), QStringLiteral("update MOVIMENTOITENS set MOI_SIT = 'C', MOI_DTE = null "
                                                           "where MOI_COD = ?"));
            up.setParam(0, moi);
            up.execute();
            if (up.rowsAffected() == 0 && moi > 0 && it.Locate(QStringLiteral("MOI_COD"), moi)) {
                // The line never reached the table: keep it there as cancelled, as the printer has it.
                FbStatement ins(g.transaction(),
                                QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, "
                                               "MOI_DTE, MOI_GRD, MOI_PRU, MOI_Q01, MOI_Q02, MOI_Q03, MOI_Q04, MOI_Q05, "
                                               "MOI_Q06, MOI_Q07, MOI_Q08, MOI_Q09, MOI_Q10, MOI_Q11, MOI_Q12, MOI_Q13, "
                                               "MOI_Q14) values (?, ?, ?, 'C', ?, null, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                               "?, ?, ?, ?)"));
                ins.setParam(0, moi);
                ins.setParam(1, CamposVenda::inteiro(cab(), QStringLiteral("MOV_COD")));
                ins.setParam(2, CamposVenda::inteiro(it, QStringLiteral("MOI_PRO")));
                ins.setParam(3, QVariant::fromValue(CamposVenda::moeda(it, QStringLiteral("MOI_QTD"))));
                TField *grd = it.FindField(QStringLiteral("MOI_GRD"));
                ins.setParam(4, grd && !grd->IsNull() ? QVariant(grd->AsInteger()) : QVariant());
                ins.setParam(5, QVariant::fromValue(CamposVenda::moeda(it, QStringLiteral("MOI_PRU"))));
                for (int s = 1; s <= 14; ++s)
                    ins.setParam(5 + s, CamposVenda::inteiro(it, QStringLiteral("MOI_Q") + pos2(s)));
                ins.execute();
            }
            PafRegisters::MarcaR05Cancelado(g.transaction(), m_venda.NumeroSerie(), COO, CRO, Item);
        }
        g.commit();
    }, Conflitos);
    cab().CancelUpdates();
    m_venda.RecarregaVenda();
}

void TMovVendaItens::atualizaMd5(int PRO_COD)
{
    TransactionGuard g(m_dm.writeTransaction());
    FbStatement st(g.transaction(), QStringLiteral("select PRO_CCP, PRO_CES, PRO_CFI, PRO_NOM, PRO_TRI, PRO_ICM, PRO_VLR, "
                                                   "PRO_QTD, PRO_DEM from PRODUTO where PRO_COD = ?"));
    st.setParam(0, PRO_COD);
    st.execute();
    if (!st.next()) {
        // Nothing to renew; the caller's work goes on.
        g.commit();
        return;
    }
    const QString md5 = DigestoProduto(st.value(0), st.value(1), st.value(2), st.value(3), st.value(4), st.value(5),
                                       st.value(6), st.value(7), st.value(8).toDateTime());
    st.close();
    FbStatement up(g.transaction(), QStringLiteral("update PRODUTO set PRO_MD5 = ? where PRO_COD = ?"));
    up.setParam(0, md5);
    up.setParam(1, PRO_COD);
    up.execute();
    g.commit();
}

void TMovVendaItens::mostraUltimoItem()
{
    TClientDataSet &it = itens();
    it.Last();
    m_visao.MostraQtdVenda();
    if (it.IsEmpty())
        return;
    TItemMostrado m;
    m.descricao = aparado(it, QStringLiteral("PRO_NOM")).left(25);
    m.unidade = aparado(it, QStringLiteral("PRO_UND")).left(2);
    const Currency qtd = CamposVenda::moeda(it, QStringLiteral("MOI_QTD"));
    const Currency pru = CamposVenda::moeda(it, QStringLiteral("MOI_PRU"));
    const QString formato = m_venda.mFormatItens.isEmpty() ? QStringLiteral("##0") : m_venda.mFormatItens;
    m.quantidade = FormatFloat(formato, qtd) + QStringLiteral("  ");
    m.total = FormatFloat(QStringLiteral(",0.00"), (qtd * pru)) + QStringLiteral(" ");
    m.unitario = FormatFloat(QStringLiteral(",0.00"), pru) + QStringLiteral(" ");
    const QVariant tc = it.AggregateValue(QStringLiteral("AgrSubTotalCupom"));
    m.totalCupom = tc.isNull() ? QStringLiteral("0.00") : FormatFloat(QStringLiteral(",0.00"), tc.value<Currency>()) + QStringLiteral(" ");
    m_visao.MostraItem(m);
}

int TMovVendaItens::IncluiEtiquetas(TClientDataSet &validas)
{
    int incluidos = 0;
    TClientDataSet &epc = m_venda.CDSEpc();
    if (!epc.Active())
        epc.CreateDataSet();
    for (validas.First(); !validas.Eof(); validas.Next()) {
        TParametroProduto p;
        p.FCampo = QStringLiteral("PRO_COD");
        p.FCodigo = aparado(validas, QStringLiteral("CODPRO"));
        p.FPosicaoGrade = aparado(validas, QStringLiteral("CODTAM"));
        p.FRFID = QStringLiteral("S");
        p.FEPC = aparado(validas, QStringLiteral("EPC"));
        p.FLinhaRFID = aparado(validas, QStringLiteral("LINHA"));
        if (!Produto(p))
            continue;
        epc.AppendRecord({p.FEPC, m_ultimoItem, QStringLiteral("S")});
        ++incluidos;
    }
    bloqueia(false);
    return incluidos;
}

// ---------------------------------------------------------------------------------------------
// Stock

bool TMovVendaItens::VerificaEstoque(const QString &Situacao, const QString &PosGrade, int PRO_COD, Currency MOI_QTD)
{
    if (Situacao != QLatin1String("S"))
        return true;
    // Only the stock columns, read by a statement: a dataset of the product's whole row and its
    // size chart cost more than the rest of the check, on every item.
    static const QString sql = [] {
        QString colunas = QStringLiteral("PRO_CCP, PRO_GRD, PRO_QTD");
        for (int s = 1; s <= 14; ++s)
            colunas += QStringLiteral(", PRO_Q%1, PRO_G%1, GRD_G%1").arg(pos2(s));
        return QStringLiteral("select ") + colunas
               + QStringLiteral(" from PRODUTO left outer join GRADE on GRD_COD = PRO_GRD where PRO_COD = :COD");
    }();
    FbStatement q(m_dm.Conexao().readTransaction(), sql);
    q.setParam(QStringLiteral("COD"), PRO_COD);
    q.execute();
    if (!q.next())
        return true;
    // Taken out before any box: a release may ask the manager and the gate meanwhile.
    std::vector<QVariant> linha(size_t(q.columnCount()));
    for (int i = 0; i < q.columnCount(); ++i)
        if (!q.isNull(i))
            linha[size_t(i)] = q.value(i);
    q.close();
    return confereEstoque(PosGrade, MOI_QTD, linha);
}

bool TMovVendaItens::confereEstoque(const QString &PosGrade, Currency MOI_QTD, const std::vector<QVariant> &linha)
{
    static const QHash<QString, int> posicoes = [] {
        QHash<QString, int> h{{QStringLiteral("PRO_CCP"), 0}, {QStringLiteral("PRO_GRD"), 1}, {QStringLiteral("PRO_QTD"), 2}};
        for (int s = 1; s <= 14; ++s) {
            h.insert(QStringLiteral("PRO_Q") + pos2(s), 3 * s);
            h.insert(QStringLiteral("PRO_G") + pos2(s), 3 * s + 1);
            h.insert(QStringLiteral("GRD_G") + pos2(s), 3 * s + 2);
        }
        return h;
    }();
    const auto coluna = [&linha](const QString &nome) {
        const int i = posicoes.value(nome, -1);
        return i >= 0 && size_t(i) < linha.size() ? linha[size_t(i)] : QVariant();
    };
    const auto texto = [&](const QString &nome) { return coluna(nome).toString().trimmed(); };
    const auto inteiro = [&](const QString &nome) { return coluna(nome).toInt(); };
    const QString mascara = GetMascaraProduto(Propriedades(m_dm.QryPropriedade()));
    const QString codigo = MaskApply(mascara, texto(QStringLiteral("PRO_CCP"))).trimmed();
    const bool semGrade = coluna(QStringLiteral("PRO_GRD")).isNull();
    const int p = PosGrade.toInt();
    const QString vqe = propriedade("PRS_VQE");
    // One shortage: released by the manager password and/or the gate, or refused with its text.
    const auto libera = [&](const QString &descricao, const QString &recusa) {
        bloqueia(false);
        if (!LiberaFaltaEstoque(m_servicos, vqe, codigo, descricao, recusa, m_venda.GetResumoVenda(),
                                m_venda.mOcorrenciaSenha, [this](const QString &m) { aviso(m); }))
            return false;
        m_faltaLiberada = true;
        bloqueia(true);
        return true;
    };
    if (semGrade) {
        const Currency estoque = CamposVenda::moeda(coluna(QStringLiteral("PRO_QTD")));
        if (!(estoque < MOI_QTD && MOI_QTD > Currency()))
            return true;
        return libera(QStringLiteral("Inclusão de ") + CurrToStr(MOI_QTD) + QStringLiteral(" peça(s) do produto ")
                          + codigo + QStringLiteral(" sem saldo em estoque"),
                      QStringLiteral("Há (") + CurrToStr(estoque) + QStringLiteral(") peças do código (") + codigo
                          + QStringLiteral(") disponível no estoque."));
    }
    if (p < 1 || p > 14) {
        if (!ItemDialogo)
            return true;
        // The item dialog's pieces, size by size; the first refused size ends the check.
        for (int s = 1; s <= 14; ++s) {
            const int pecas = ItemDialogo->grade[size_t(s - 1)];
            const int estoque = inteiro(QStringLiteral("PRO_Q") + pos2(s));
            if (!(estoque < pecas && pecas > 0))
                continue;
            if (!libera(QStringLiteral("Inclusão de ") + QString::number(pecas) + QStringLiteral(" peça(s) no tamanho ")
                            + texto(QStringLiteral("GRD_G") + pos2(s)) + QStringLiteral(" do produto ")
                            + codigo + QStringLiteral(" sem saldo em estoque"),
                        QStringLiteral("Há (") + QString::number(estoque) + QStringLiteral(") peças no tamanho (")
                            + texto(QStringLiteral("PRO_G") + pos2(s)) + QStringLiteral(") do código (")
                            + codigo + QStringLiteral(") disponível no estoque.")))
                return false;
        }
        return true;
    }
    const int estoque = inteiro(QStringLiteral("PRO_Q") + pos2(p));
    const QString grd = texto(QStringLiteral("GRD_G") + pos2(p));
    const QString prg = texto(QStringLiteral("PRO_G") + pos2(p));
    if (DavImportando) {
        if (!(MOI_QTD > Currency::fromDecimal(estoque, 0) && MOI_QTD > Currency()))
            return true;
        return libera(QStringLiteral("Inclusão de ") + CurrToStr(MOI_QTD) + QStringLiteral(" peça(s) no tamanho ") + grd
                          + QStringLiteral(" do produto ") + codigo + QStringLiteral(" sem saldo em estoque"),
                      QStringLiteral("Há (") + QString::number(estoque) + QStringLiteral(") Peças no Tamanho (") + prg
                          + QStringLiteral(") do Código (") + codigo + QStringLiteral(") Disponível no Estoque."));
    }
    if (estoque >= 1)
        return true;
    return libera(QStringLiteral("Inclusão de 1 peça no tamanho ") + grd + QStringLiteral(" do produto ") + codigo
                      + QStringLiteral(" sem saldo em estoque"),
                  QStringLiteral("Há (") + QString::number(estoque) + QStringLiteral(") peças no tamanho (") + prg
                      + QStringLiteral(") do código (") + codigo + QStringLiteral(") disponível no estoque."));
}

// ---------------------------------------------------------------------------------------------
// Coupon

TPautaRetorno TMovVendaItens::EscolhePauta()
{
    TPautaRetorno r;
    if (DavImportando)
        return r;
    bloqueia(false);
    if (m_venda.TipoPauta != QLatin1String("M")) {
        const bool upv = propriedade("PRS_UPV") == QLatin1String("S");
        const bool upa = propriedade("PRS_UPA") == QLatin1String("S");
        if (upv && upa)
            r.Pauta = m_visao.EscolheVarejoAtacado(false);
        else if (upv)
            r.Pauta = QStringLiteral("V");
        else if (upa)
            r.Pauta = QStringLiteral("A");
    } else {
        int pat = 0;
        QString sit;
        if (!m_servicos.escolheListaPreco(PautaPadrao::Le(m_dm.Sistema()), pat, sit))
            r.Pauta = QStringLiteral("C");
        else if (sit == QLatin1String("A") && pat != CamposVenda::inteiro(cab(), QStringLiteral("MOV_EPT"))) {
            r.Pauta = QStringLiteral("P");
            r.CodigoPauta = pat;
        }
    }
    return r;
}

bool TMovVendaItens::AbreCupom(bool Consignado, const std::function<bool()> &confereAntesDeAbrir)
{
    TPdvECF *ecfp = m_dm.ECF();
    if (!ecfp)
        return false;
    TPdvECF &ecf = *ecfp;
    QString est = estado();
    if (est == kRelatorio) {
        ecf.FechaRelatorio();
        m_venda.MontaEstoqueDiario(ecf.DataHora());
    }
    // An open coupon whose serial and grand total the look-up of this code has just matched
    // cannot have changed since: the file is not read twice per item.
    const bool conferido = m_auxiliarConferido && est == kVenda && cab().Active() && !cab().IsEmpty();
    if (!conferido && !m_auxiliar.VerificaNumSerie()) {
        m_visao.LimpaCodigo();
        return false;
    }
    // The stored grand total is compared with the printer's first; a coupon left in payment
    // brings the file up to date only once the check has passed, or the check would compare
    // the printer with itself.
    if (!conferido && !m_auxiliar.VerificaGrandeTotal()) {
        m_visao.LimpaCodigo();
        return false;
    }
    if (est == kPagamento)
        relerAuxiliar(Currency::fromDouble(ecf.GrandeTotal()), true);
    // The till was checked (and the day's R01 made) when this coupon was opened; its later
    // items belong to the same till and date.
    const bool cupomDaVenda = est == kVenda && cab().Active() && !cab().IsEmpty();
    if (!cupomDaVenda && !m_dmRules->ValidaCaixaMovimento(m_dm.CDSCaixa(), true, Relogio::hoje())) {
        m_visao.LimpaCodigo();
        bloqueia(false);
        return false;
    }

    // A sale of this printer left without closing on the till's date is cancelled in the
    // database when the printer holds no coupon for it (with a coupon open there is none to look for).
    bool vendaAntigaCancelada = false;
    if (estado() != kVenda) {
        const TClientDataSet &caixa = m_dm.CDSCaixa();
        // One statement, no dataset: it runs at every coupon's opening.
        FbStatement q(m_dm.Conexao().readTransaction(),
                      QStringLiteral("select MOV_COD from MOVIMENTO where MOV_DTE = ? and MOV_MOT = 1 "
                                     "and MOV_NFE = ? and MOV_DTF is null"));
        q.setParam(0, caixa.FieldByName(QStringLiteral("CXA_DTA"))->AsDate());
        q.setParam(1, m_venda.NumeroSerie());
        q.execute();
        if (q.next()) {
            const int mov = q.isNull(0) ? 0 : q.value(0).toInt();
            q.close();
            FbTransaction &tr = m_dm.writeTransaction();
            if (tr.isActive())
                tr.commit();
            // The whole cancel of a sale: items back to stock, registers marked, digests renewed.
            CouponCancellation cancelamento(tr, ecf, m_dm.QryPropriedade(), m_venda.NumeroSerie(),
                                            CouponCancelServices::ausentes(), m_venda.TelaCancelamento());
            const bool bloqueada = entradaUsuarioBloqueada();
            vendaAntigaCancelada = cancelamento.CancelaMovimento(QString(), mov);
            // The cancel frees input on its way out; the coupon opening goes on as it was.
            if (bloqueada)
                bloqueia(true);
        }
    }
    // The header loaded at start whose coupon is gone is dropped, so a new coupon is opened.
    if (vendaAntigaCancelada)
        m_venda.RecarregaVenda();
    if (cab().Active() && !cab().IsEmpty())
        return !confereAntesDeAbrir || confereAntesDeAbrir();

    if (!Consignado) {
        m_venda.mPautaRetorno = EscolhePauta();
        if (m_venda.mPautaRetorno.Pauta == QLatin1String("C"))
            return false;
    }
    if (confereAntesDeAbrir && !confereAntesDeAbrir())
        return false;
    bloqueia(true);
    est = estado();
    if (est == kVenda || est == kPagamento) {
        // A coupon the printer holds for no stored sale goes before the new one, and the
        // operator learns which one and why.
        const QString aberto = ecf.NumCupom();
        try {
            ecf.CancelaCupom();
        } catch (const std::exception &e) {
            bloqueia(false);
            throw PdvError(QStringLiteral("Informe ao suporte: ") + errorText(e));
        }
        bloqueia(false);
        Messages::information(QStringLiteral("O cupom nº %1 estava aberto na impressora sem venda gravada e foi "
                                             "cancelado.")
                                  .arg(aberto.toInt()));
        bloqueia(true);
        est = estado();
    }
    m_visao.LimpaTela();
    if (!abreCupomImpressora(est))
        return false;
    return gravaCabecalho(est);
}

bool TMovVendaItens::abreCupomImpressora(QString &est)
{
    TPdvECF &ecf = *m_dm.ECF();
    int tentativas = 0;
    QString ultimo;
    for (;;) {
        if (++tentativas > MaxTentativas) {
            bloqueia(false);
            Messages::error(QStringLiteral("Não foi possível abrir o cupom fiscal. Estado da impressora: ") + est
                            + (ultimo.isEmpty() ? QString() : QStringLiteral("\rErro: ") + ultimo));
            return false;
        }
        try {
            if (est != kVenda)
                est = estado();
            if (est == kVenda)
                return true;
            if (est == kLivre) {
                QString documento;
                const QString uf = aparado(m_dm.QryPropriedade(), QStringLiteral("MUN_EST"));
                if (uf == QLatin1String("SP") || uf == QLatin1String("RS")) {
                    bloqueia(false);
                    documento = SomenteNumeros(m_visao.DocumentoComprador(uf));
                    bloqueia(true);
                }
                m_venda.pDocumentoComprador = documento;
                ecf.AbreCupom(documento);
                PONTO_TESTE("cupom aberto");
                est = estado();
            }
        } catch (const std::exception &e) {
            ultimo = errorText(e);
            bloqueia(false);
            Messages::error(ultimo + QStringLiteral("   abre cupom"));
            bloqueia(true);
        }
    }
}

bool TMovVendaItens::gravaCabecalho(const QString &est)
{
    TPdvECF &ecf = *m_dm.ECF();
    TClientDataSet &c = cab();
    for (TClientDataSet *ds : {&m_venda.CDSDevolucao(), &m_venda.CDSEpc(), &m_venda.CDSUnico()}) {
        ds->Close();
        ds->CreateDataSet();
    }
    FbTransaction &tr = m_dm.writeTransaction();
    try {
        if (tr.isActive())
            tr.commit();
        bool recusado = false;
        // Header and R04 in one unit: a conflict with another till runs it again in a new transaction.
        retryOnConflict(
            tr,
            [&] {
                // The header of a failed try (pending, or taken as written and then undone) makes
                // way for a new one: nothing of it is in the database.
                c.CancelUpdates();
                if (!c.IsEmpty())
                    c.EmptyDataSet();
                TransactionGuard g(tr);
                c.Append();
                c.Post();
                try {
                    m_venda.AplicaVenda();
                } catch (const EVendaRecusada &e) {
                    if (isConflictError(e))
                        throw;
                    recusado = true;
                    return;
                }
                bool ok = false;
                m_venda.pNumCOO = ecf.NumCupom().toInt();
                m_venda.pNumCRO = ecf.NumCRO().toInt();
                m_venda.pNumCCF = ecf.NumCCF().toInt(&ok);
                if (!ok)
                    m_venda.pNumCCF = 0;
                PafRegisters paf(g.transaction(), ecf, m_venda.NumeroSerie());
                paf.setModeloImpressora(m_estacao.pImpECF());
                paf.RelatorioR04(0, Currency(), Currency(), QString(), QString(),
                                 CamposVenda::inteiro(c, QStringLiteral("MOV_COD")), Currency(), m_venda.pNumCCF,
                                 m_venda.pNumCOO, m_venda.pNumCRO);
                g.commit();
            },
            Conflitos);
        if (recusado) {
            if (tr.isActive())
                tr.rollback();
            // The refused header must not stay on the screen: it would pass for the open
            // coupon just cancelled, and the next item would be sold on a printer without one.
            c.CancelUpdates();
            ecf.CancelaCupom();
            m_visao.LimpaCodigo();
            m_visao.HabilitaBotao(est);
            return false;
        }
        PONTO_TESTE("cabecalho da venda");
    } catch (const std::exception &e) {
        if (tr.isActive())
            tr.rollback();
        c.CancelUpdates();
        // An applied header is no pending change any more: only a reload drops it from the
        // screen now that its transaction is rolled back.
        try {
            m_venda.RecarregaVenda();
        } catch (const std::exception &e2) {
            qWarning().noquote() << "Venda: recarga da venda após falha de gravação:" << errorText(e2);
        }
        int coo = 0;
        try {
            coo = ecf.NumCupom().toInt();
            ecf.CancelaCupom();
        } catch (const std::exception &e2) {
            qWarning().noquote() << "Venda: cancelamento do cupom após falha de gravação:" << errorText(e2);
        }
        m_visao.HabilitaBotao(est);
        bloqueia(false);
        Messages::error(QStringLiteral("Ocorreu um erro durante a gravação!\rO cupom nº ") + QString::number(coo)
                        + QStringLiteral(" será cancelado.") + QStringLiteral("\r") + QStringLiteral("Erro: ")
                        + errorText(e));
        throw;
    }
    m_venda.RecarregaVenda(CamposVenda::inteiro(c, QStringLiteral("MOV_COD")));
    m_visao.HabilitaBotao(est);
    if (m_visao.LinhasFita() < 2)
        RefazBobinaTela();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Helpers

bool TMovVendaItens::confereAliquota(const LinhaProduto &prod)
{
    TPdvECF *ecf = m_dm.ECF();
    if (!ecf || prod.aparado(QStringLiteral("PRO_TRI")).toUpper() != QLatin1String("T"))
        return true;
    const Currency icm = prod.moeda(QStringLiteral("PRO_ICM"));
    try {
        if (ecf->AchaICMSAliquota(icm.toDouble(), u' '))
            return true;
    } catch (const std::exception &e) {
        qWarning().noquote() << "Venda: alíquotas da impressora fiscal não lidas:" << errorText(e);
        return true;
    }
    bloqueia(false);
    m_visao.LimpaCodigo();
    aviso(QStringLiteral("Alíquota de ICMS %1 do produto %2 não programada na impressora fiscal, favor verificar o "
                         "cadastro do produto!")
              .arg(FormatFloat(QStringLiteral("0.00"), icm), prod.aparado(QStringLiteral("PRO_CCP"))));
    return false;
}

QString TMovVendaItens::AliquotaECF(const QString &PRO_TRI, Currency PRO_ICM)
{
    const QString tri = PRO_TRI.trimmed().toUpper();
    if (tri == QLatin1String("S"))
        return QStringLiteral("FF");
    if (tri == QLatin1String("I"))
        return QStringLiteral("II");
    if (tri == QLatin1String("N"))
        return QStringLiteral("NN");
    if (tri == QLatin1String("T"))
        return FormatFloat(QStringLiteral("00.00"), PRO_ICM);
    return QString();
}

void TMovVendaItens::RefazBobinaTela()
{
    m_visao.MostraBobina(RefazBobina());
}

void TMovVendaItens::CarregaEpcUnico()
{
    CarregaEpcVenda();
    CarregaCodigoUnicoVenda();
}

QStringList TMovVendaItens::RefazBobina()
{
    QStringList l;
    TPdvECF *ecf = m_dm.ECF();
    TClientDataSet &it = itens();
    if (ecf)
        ecf->SetMemoItens(it.Active() ? it.RecordCount() : 0);
    const auto ajusta = [](const QString &t, int n) { return t.left(n).leftJustified(n, QLatin1Char(' ')); };
    const auto direita = [](const QString &t, int n) { return t.rightJustified(n, QLatin1Char(' ')); };
    if (const TInformacaoFilial *f = m_dm.pInfFilial()) {
        l << f->RazaoSocial.trimmed();
        l << f->Endereco.trimmed() + QStringLiteral(", ") + f->Numero.trimmed() + QStringLiteral(" - ") + f->Bairro.trimmed();
        l << f->Municipio.trimmed() + QStringLiteral(" - ") + f->UF.trimmed() + QStringLiteral(" - ")
                 + MaskApply(QStringLiteral("99999-999;0; "), f->CEP.trimmed());
        l << QStringLiteral("CNPJ: ") + MaskApply(QStringLiteral("99.999.999/9999-99;0; "), propriedade("FIL_INF"))
                 + QStringLiteral("           IE: ") + f->InscricaoEstadual.trimmed();
    }
    QString data;
    QString coo;
    if (ecf) {
        try {
            data = ecf->DataMovimento().toString(QStringLiteral("dd/MM/yyyy"));
            coo = ecf->NumCupom();
        } catch (const std::exception &e) {
            qWarning().noquote() << "Venda: fita sem data do movimento:" << errorText(e);
        }
    }
    l << data + QStringLiteral("                           COO: ") + coo;
    l << QString(48, QLatin1Char('-'));
    l << QStringLiteral("CUPOM FISCAL");
    l << QStringLiteral("ITEM   CODIGO     DESCRICAO                     ");
    l << QStringLiteral("QTD         x UNITARIO       ALIQ     VALOR (R$)");
    l << QString(48, QLatin1Char('-'));
    if (!it.Active())
        return l;
    int n = 0;
    for (it.First(); !it.Eof(); it.Next()) {
        ++n;
        QString prefixo = QStringLiteral("#");
        const QString cfi = aparado(it, QStringLiteral("PRO_CFI"));
        if (aparado(it, QStringLiteral("PRO_TRI")) == QLatin1String("S")) {
            try {
                TSQLQuery q(m_dm.Conexao());
                q.SetCommandText(QStringLiteral("select CES_COD from CEST where CES_NCM = :NCM and CES_CAT <> 28"));
                q.SetParam(QStringLiteral("NCM"), cfi);
                q.Open();
                if (!q.IsEmpty())
                    prefixo += aparado(q, QStringLiteral("CES_COD")) + QStringLiteral("#");
            } catch (const std::exception &e) {
                qWarning().noquote() << "Venda: CEST do item na fita:" << errorText(e);
            }
        }
        prefixo += cfi + QStringLiteral("#");
        const QString nome = prefixo + aparado(it, QStringLiteral("PRO_NOM"));
        QString descricao;
        if (CamposVenda::inteiro(it, QStringLiteral("MOI_GRD")) < 1) {
            descricao = ajusta(nome, 30);
        } else {
            QString rotulo;
            for (int s = 1; s <= 14 && rotulo.isEmpty(); ++s)
                if (CamposVenda::inteiro(it, QStringLiteral("MOI_Q") + pos2(s)) > 0)
                    rotulo = aparado(it, QStringLiteral("PRO_G") + pos2(s));
            descricao = nome.left(25) + QStringLiteral(" (") + rotulo + QStringLiteral(")");
        }
        const QString num = QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
        l << num + QStringLiteral(" ") + ajusta(aparado(it, QStringLiteral("PRO_CCP")), 14) + QStringLiteral(" ") + descricao;
        const Currency qtd = CamposVenda::moeda(it, QStringLiteral("MOI_QTD"));
        const Currency pru = CamposVenda::moeda(it, QStringLiteral("MOI_PRU"));
        const QString aliquota =
            AliquotaECF(aparado(it, QStringLiteral("PRO_TRI")), CamposVenda::moeda(it, QStringLiteral("PRO_ICM")));
        l << direita(CurrToStr(qtd), 8) + QStringLiteral(" ") + direita(aparado(it, QStringLiteral("PRO_UND")).left(2), 2)
                 + QStringLiteral(" x ") + ajusta(FormatFloat(QStringLiteral(",0.00"), pru), 13) + QStringLiteral(" ")
                 + ajusta(aliquota, 6) + QStringLiteral(" ") + direita(FormatFloat(QStringLiteral(",0.00"), qtd * pru), 13);
        if (aparado(it, QStringLiteral("MOI_SIT")) == QLatin1String("C"))
            l << QStringLiteral("CANCELADO ITEM ") + num;
    }
    mostraUltimoItem();
    CarregaCodigoUnicoVenda();
    return l;
}

QString TMovVendaItens::AtualizaQtdVenda() const
{
    return TTotaisVenda::Calcula(itens()).TextoQtdVenda();
}

void TMovVendaItens::CarregaEpcVenda()
{
    TClientDataSet &e = m_venda.CDSEpc();
    e.Close();
    e.CreateDataSet();
    if (propriedade("PRS_RFID") != QLatin1String("S"))
        return;
    FbTransaction &t = m_dm.Conexao().readTransaction();
    FbStatement st(t, QStringLiteral("select MOE_CEC, MOE_MOI, MOE_SIT from MOVIMENTOEPC where MOE_MOV = ?"));
    st.setParam(0, CamposVenda::inteiro(cab(), QStringLiteral("MOV_COD")));
    st.execute();
    while (st.next())
        e.AppendRecord({st.value(0), st.value(1), st.value(2)});
}

void TMovVendaItens::CarregaCodigoUnicoVenda()
{
    TClientDataSet &u = m_venda.CDSUnico();
    u.Close();
    u.CreateDataSet();
    if (propriedade("PRS_CUNI") != QLatin1String("S"))
        return;
    FbTransaction &t = m_dm.Conexao().readTransaction();
    FbStatement st(t, QStringLiteral("select MOB_CBA, MOB_MOI, MOB_SIT from MOVIMENTOBARRAS where MOB_MOV = ?"));
    st.setParam(0, CamposVenda::inteiro(cab(), QStringLiteral("MOV_COD")));
    st.execute();
    while (st.next())
        u.AppendRecord({st.value(0), st.value(1), st.value(2)});
}

QString TMovVendaItens::DigestoProduto(const QVariant &ccp, const QVariant &ces, const QVariant &cfi,
                                       const QVariant &nom, const QVariant &tri, const QVariant &icm,
                                       const QVariant &vlr, const QVariant &qtd, const QDateTime &dem)
{
    return PafDigest::produto(ccp, ces, cfi, nom, tri, icm, vlr, qtd, dem);
}

void TMovVendaItens::CDSItensBeforeInsert()
{
    m_venda.mAtualizaMd5 = false;
    m_venda.PRO_MD5.clear();
    if (m_venda.mProduto.isEmpty())
        return;
    // The row just read for this code holds the digest's columns: no second read of it.
    if (m_produtoLido && m_produtoLido->aparado(QStringLiteral("PRO_CCP")) == m_venda.mProduto) {
        const LinhaProduto &p = *m_produtoLido;
        const auto v = [&p](const char *c) { return p.valor(QLatin1String(c)); };
        m_venda.PRO_MD5 = DigestoProduto(v("PRO_CCP"), v("PRO_CES"), v("PRO_CFI"), v("PRO_NOM"), v("PRO_TRI"),
                                         v("PRO_ICM"), v("PRO_VLR"), v("PRO_QTD"), v("PRO_DEM").toDateTime());
        m_venda.mAtualizaMd5 = m_venda.PRO_MD5 == p.aparado(QStringLiteral("PRO_MD5"));
        return;
    }
    FbStatement st(m_dm.Conexao().readTransaction(),
                   QStringLiteral("select PRO_CCP, PRO_CES, PRO_CFI, PRO_NOM, PRO_TRI, PRO_ICM, PRO_VLR, PRO_QTD, "
                                  "PRO_DEM, PRO_MD5 from PRODUTO where PRO_CCP = ?"));
    st.setParam(0, m_venda.mProduto);
    st.execute();
    if (!st.next())
        return;
    m_venda.PRO_MD5 = DigestoProduto(st.value(0), st.value(1), st.value(2), st.value(3), st.value(4), st.value(5),
                                     st.value(6), st.value(7), st.value(8).toDateTime());
    m_venda.mAtualizaMd5 = m_venda.PRO_MD5 == st.value(9).toString().trimmed();
}

namespace PautaPadrao {

QString arquivo(const TSistema &sistema)
{
    return sistema.GetPathDataSistema() + QStringLiteral("ZeltoLocal");
}

int Le(const TSistema &sistema)
{
    return TIniFile(arquivo(sistema)).ReadInteger(QStringLiteral("Venda"), QStringLiteral("Pauta_Padrao"), 0);
}

void Grava(const TSistema &sistema, int EPT_PAT)
{
    TIniFile(arquivo(sistema)).WriteInteger(QStringLiteral("Venda"), QStringLiteral("Pauta_Padrao"), EPT_PAT);
}

} // namespace PautaPadrao
