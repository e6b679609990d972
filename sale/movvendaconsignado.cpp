#include <sale/movvendaconsignado.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/messages.h>
#include <sale/camposvenda.h>
#include <sale/codigounico.h>
#include <sale/feravisoproduto_rules.h>
#include <core/dm_rules.h>

#include <QtCore/QLocale>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

enum Coluna { ColSelecao, ColRemessa, ColProduto, ColPecas, ColQtd, ColValor };

} // namespace

TFrmMovVendaConsignado::TFrmMovVendaConsignado(QWidget *parent, TFrmDM &dm, const QString &parametro)
    : TFrmlibFormZelto(parent), m_dm(dm), m_parametro(parametro), m_lista(std::make_unique<TClientDataSet>())
{
    setObjectName(QStringLiteral("FrmMovVendaConsignado"));
    EdtCliente = new QLineEdit(this);
    EdtCliente->setObjectName(QStringLiteral("EdtCliente"));
    LblSelecaoRotulo = new QLabel(this);
    LblSelecaoRotulo->setObjectName(QStringLiteral("LblSelecao"));
    LblVlr = new QLabel(this);
    LblVlr->setObjectName(QStringLiteral("LblVlr"));
    LblQtde = new QLabel(this);
    LblQtde->setObjectName(QStringLiteral("LblQtde"));
    GrpCodBarra = new QGroupBox(this);
    GrpCodBarra->setObjectName(QStringLiteral("GrpCodBarra"));
    EdtCodBarra = new QLineEdit(GrpCodBarra);
    EdtCodBarra->setObjectName(QStringLiteral("EdtCodBarra"));
    (new QHBoxLayout(GrpCodBarra))->addWidget(EdtCodBarra);
    GrdRemessas = new QTableWidget(0, 6, this);
    GrdRemessas->setObjectName(QStringLiteral("GrdRemessas"));
    GrdRemessas->horizontalHeader()->setSectionResizeMode(ColProduto, QHeaderView::Stretch);
    BtnGrava = new QPushButton(QStringLiteral("F8-Confirma"), this);
    BtnGrava->setObjectName(QStringLiteral("BtnGrava"));
    BtnCancela = new QPushButton(QStringLiteral("Cancela"), this);
    BtnCancela->setObjectName(QStringLiteral("BtnCancela"));

    auto *campos = new QFormLayout;
    campos->addRow(QStringLiteral("Cliente"), EdtCliente);
    campos->addRow(QString(), LblSelecaoRotulo);
    auto *totais = new QHBoxLayout;
    totais->addWidget(LblQtde);
    totais->addWidget(LblVlr);
    totais->addStretch();
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnGrava);
    botoes->addWidget(BtnCancela);
    auto *l = new QVBoxLayout(this);
    l->addLayout(campos);
    l->addWidget(GrpCodBarra);
    l->addWidget(GrdRemessas);
    l->addLayout(totais);
    l->addLayout(botoes);
    resize(760, 440);

    TClientDataSet &d = *m_lista;
    for (const char *c : {"SELECAO", "MOV_COD", "MOV_FUN", "MOV_CNV", "MOV_EPT", "ETE_COD", "ETE_PRO", "ETE_GRD"})
        d.AddField(QLatin1String(c), ftInteger);
    for (auto [c, n] : std::initializer_list<std::pair<const char *, int>>{
             {"MOV_OB2", 80}, {"FUN_NOM", 60}, {"CNV_DES", 60}, {"MOV_VAV", 1}, {"ETE_TPC", 4}, {"ETE_INC", 14},
             {"PRO_CCP", 20}, {"PRO_NOM", 120}})
        d.AddField(QLatin1String(c), ftString, n);
    for (const char *c : {"ETE_PRU", "ETE_QTD", "QTD", "VLR"})
        d.AddField(QLatin1String(c), ftCurrency);
    for (int i = 1; i <= 14; ++i)
        d.AddField(QStringLiteral("Q") + CamposVenda::pos2(i), ftInteger);
    d.CreateDataSet();
    m_unicos = std::make_unique<TClientDataSet>();
    m_unicos->AddField(QStringLiteral("MOB_CBA"), ftString, 40);
    m_unicos->AddField(QStringLiteral("ETE_COD"), ftInteger);
    m_unicos->CreateDataSet();

    connect(EdtCliente, &QLineEdit::returnPressed, this, [this] {
        if (!CarregaCliente(EdtCliente->text()))
            Messages::information(QStringLiteral("Cliente sem remessa consignada em aberto!"));
    });
    connect(EdtCodBarra, &QLineEdit::returnPressed, this, &TFrmMovVendaConsignado::EdtCodBarraEnter);
    connect(BtnGrava, &QPushButton::clicked, this, &TFrmMovVendaConsignado::BtnGravaClick);
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);
}

TFrmMovVendaConsignado::~TFrmMovVendaConsignado() = default;

QString TFrmMovVendaConsignado::LblSelecao() const { return m_cliente; }

bool TFrmMovVendaConsignado::Executa(const TAcertoVendaTextos &t)
{
    BtnGrava->setText(t.BtnGrava);
    setWindowTitle(t.Caption);
    LblVlr->setText(t.LblVlr);
    LblQtde->setText(t.LblQtde);
    GrdRemessas->setHorizontalHeaderLabels({QString(), QStringLiteral("Remessa"), QStringLiteral("Produto"),
                                            QStringLiteral("Peças"), t.QTD, t.VLR});
    GrpCodBarra->setVisible(t.GrpCodBarraVisivel);
    EdtCodBarra->setEnabled(t.EdtCodBarraHabilitado);
    return Messages::execModal(this) == QDialog::Accepted;
}

bool TFrmMovVendaConsignado::CarregaCliente(const QString &documento)
{
    const QString inc = documento.trimmed().remove(QLatin1Char('.')).remove(QLatin1Char('-')).remove(QLatin1Char('/'));
    TClientDataSet &d = *m_lista;
    d.EmptyDataSet();
    GrdRemessas->setRowCount(0);
    m_cliente.clear();
    QStringList qs;
    for (int i = 1; i <= 14; ++i)
        qs << QStringLiteral("ETE_Q") + CamposVenda::pos2(i);
    FbTransaction &tr = m_dm.Conexao().readTransaction();
    FbStatement st(tr, QStringLiteral("select MOI_MOV, MOV_OB2, MOV_FUN, FUN_NOM, MOV_CNV, CNV_DES, MOV_VAV, MOV_EPT, "
                                      "ETE_COD, ETE_PRO, ETE_GRD, ETE_PRU, ETE_TPC, ETE_INC, ETE_QTD, PRO_CCP, PRO_NOM, "
                                      "CLI_RAZ, ")
                           + qs.join(QStringLiteral(", "))
                           + QStringLiteral(" from ESTOQUETERCEIROS "
                                            "left join MOVIMENTOITENS on MOI_COD = ETE_MOI "
                                            "left join MOVIMENTO on MOV_COD = MOI_MOV "
                                            "left join FUNCIONARIO on FUN_COD = MOV_FUN "
                                            "left join CANALVENDA on CNV_COD = MOV_CNV "
                                            "left join PRODUTO on PRO_COD = ETE_PRO "
                                            "left join CLIENTE on CLI_TIP = ETE_TPC and CLI_INF = ETE_INC "
                                            "where ETE_INC = ? and ETE_QTD > 0 order by MOI_MOV, ETE_COD"));
    st.setParam(0, inc);
    st.execute();
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    while (st.next()) {
        d.Append();
        const auto poe = [&d](const char *c, const QVariant &v) { d.FieldByName(QLatin1String(c))->SetValue(v); };
        poe("SELECAO", 0);
        const char *nomes[] = {"MOV_COD", "MOV_OB2", "MOV_FUN", "FUN_NOM", "MOV_CNV", "CNV_DES", "MOV_VAV", "MOV_EPT",
                               "ETE_COD", "ETE_PRO", "ETE_GRD", "ETE_PRU", "ETE_TPC", "ETE_INC", "ETE_QTD", "PRO_CCP",
                               "PRO_NOM"};
        for (int c = 0; c < 17; ++c)
            poe(nomes[c], st.value(c));
        const bool grade = !st.value(10).isNull() && st.value(10).toInt() > 0;
        poe("QTD", st.value(14));
        for (int i = 1; i <= 14; ++i)
            poe(QStringLiteral("Q%1").arg(CamposVenda::pos2(i)).toLatin1().constData(), grade ? st.value(17 + i) : QVariant(0));
        d.Post();
        m_cliente = st.value(17).toString().trimmed();

        const int r = GrdRemessas->rowCount();
        GrdRemessas->insertRow(r);
        auto *marca = new QTableWidgetItem;
        marca->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        marca->setCheckState(Qt::Unchecked);
        GrdRemessas->setItem(r, ColSelecao, marca);
        const auto fixo = [&](int col, const QString &t) {
            auto *it = new QTableWidgetItem(t);
            it->setFlags(Qt::ItemIsEnabled);
            GrdRemessas->setItem(r, col, it);
        };
        fixo(ColRemessa, st.value(0).toString());
        fixo(ColProduto, st.value(15).toString().trimmed() + QLatin1Char(' ') + st.value(16).toString().trimmed());
        fixo(ColPecas, br.toString(d.FieldByName(QStringLiteral("ETE_QTD"))->AsCurrency().toDouble(), 'f', 0));
        auto *qtd = new QTableWidgetItem(br.toString(d.FieldByName(QStringLiteral("ETE_QTD"))->AsCurrency().toDouble(), 'f', 0));
        if (grade)
            qtd->setFlags(Qt::ItemIsEnabled);
        GrdRemessas->setItem(r, ColQtd, qtd);
        fixo(ColValor, br.toString(d.FieldByName(QStringLiteral("ETE_PRU"))->AsCurrency().toDouble(), 'f', 2));
    }
    LblSelecaoRotulo->setText(m_cliente);
    return !d.IsEmpty();
}

void TFrmMovVendaConsignado::EdtCodBarraEnter()
{
    const QString texto = EdtCodBarra->text().trimmed();
    EdtCodBarra->clear();
    TClientDataSet &d = *m_lista;
    if (texto.isEmpty() || d.IsEmpty())
        return;
    FbTransaction &tr = m_dm.Conexao().readTransaction();
    FbStatement cba(tr, QStringLiteral("select CBA_COD, CBA_PRO, CBA_TIP, CBA_TMO from CODIGOBARRAS where CBA_COD = ?"));
    const bool cabe = texto.size() <= TamanhoCodigoBarras;
    if (cabe) {
        cba.setParam(0, texto);
        cba.execute();
    }
    if (!cabe || !cba.next()) {
        ExibeAvisoProduto(QStringLiteral("Código de barras inválido!"), 0);
        EdtCodBarra->setFocus();
        return;
    }
    const QString codigo = cba.value(0).toString().trimmed();
    const int produto = cba.value(1).toInt();
    const QString cuni = Propriedades(m_dm.QryPropriedade()).texto(QStringLiteral("PRS_CUNI")).trimmed();
    const QString tipo = cuni == QLatin1String("N") ? QStringLiteral("N") : cba.value(2).toString().trimmed();
    const int tmo = cba.isNull(3) ? 0 : cba.value(3).toInt();
    cba.close();

    // The movement of the list's current line, as stored.
    const int linha = GrdRemessas->currentRow() < 0 ? 0 : GrdRemessas->currentRow();
    d.First();
    for (int r = 0; r < linha && !d.Eof(); ++r)
        d.Next();
    TCodigoUnico unico(cuni);
    unico.CodigoMovimento = d.FieldByName(QStringLiteral("MOV_COD"))->AsInteger();
    FbStatement mov(tr, QStringLiteral("select MOV_MOT, MOV_ORI from MOVIMENTO where MOV_COD = ?"));
    mov.setParam(0, unico.CodigoMovimento);
    mov.execute();
    if (mov.next()) {
        unico.TipoMovimento = mov.value(0).toInt();
        unico.OrigemMovimento = mov.value(1).toInt();
    }
    mov.close();
    unico.CodigoBarras = codigo;
    unico.UltimoTipoMovimento = tmo;
    unico.Tela = this;
    unico.Situacao = QStringLiteral("E");
    unico.Conexao = &m_dm.Conexao();
    unico.CDSUnicos = m_unicos.get();
    unico.TipoCodigo = tipo;
    if (!unico.VerificaCodigoUnico()) {
        EdtCodBarra->setFocus();
        return;
    }
    int r = 0;
    for (d.First(); !d.Eof(); d.Next(), ++r) {
        QTableWidgetItem *marca = GrdRemessas->item(r, ColSelecao);
        if (d.FieldByName(QStringLiteral("ETE_PRO"))->AsInteger() != produto || marca->checkState() == Qt::Checked)
            continue;
        marca->setCheckState(Qt::Checked);
        GrdRemessas->setCurrentCell(r, ColSelecao);
        if (tipo == QLatin1String("U")) {
            m_unicos->Append();
            m_unicos->FieldByName(QStringLiteral("MOB_CBA"))->SetAsString(codigo);
            m_unicos->FieldByName(QStringLiteral("ETE_COD"))->SetAsInteger(d.FieldByName(QStringLiteral("ETE_COD"))->AsInteger());
            m_unicos->Post();
        }
        EdtCodBarra->setFocus();
        return;
    }
    ExibeAvisoProduto(QStringLiteral("Saldo Não Encontrado para o Produto ") + texto, 0);
    EdtCodBarra->setFocus();
}

void TFrmMovVendaConsignado::BtnGravaClick()
{
    TClientDataSet &d = *m_lista;
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    int r = 0;
    for (d.First(); !d.Eof(); d.Next(), ++r) {
        const bool marcada = GrdRemessas->item(r, ColSelecao)->checkState() == Qt::Checked;
        bool ok = false;
        const double q = br.toDouble(GrdRemessas->item(r, ColQtd)->text(), &ok);
        const Currency mantida = d.FieldByName(QStringLiteral("ETE_QTD"))->AsCurrency();
        if (marcada && (!ok || q <= 0 || Currency::fromDouble(q) > mantida)) {
            Messages::information(QStringLiteral("Quantidade inválida!"));
            return;
        }
        d.Edit();
        d.FieldByName(QStringLiteral("SELECAO"))->SetAsInteger(marcada ? 1 : 0);
        if (d.FieldByName(QStringLiteral("ETE_GRD"))->AsInteger() < 1)
            d.FieldByName(QStringLiteral("QTD"))->SetAsCurrency(Currency::fromDouble(ok ? q : 0));
        d.FieldByName(QStringLiteral("VLR"))
            ->SetAsCurrency((d.FieldByName(QStringLiteral("QTD"))->AsCurrency()
                             * d.FieldByName(QStringLiteral("ETE_PRU"))->AsCurrency())
                                .roundTo(2));
        d.Post();
    }
    d.First();
    accept();
}
