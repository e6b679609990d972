#include <registrations/tributacao.h>

#include <core/clientdataset.h>
#include <core/datasetprovider.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/lookupsql.h>
#include <core/messages.h>
#include <core/sqlquery.h>
#include <framework/dbedit.h>
#include <framework/dbgrid.h>
#include <registrations/fiscalcodes.h>
#include <registrations/tributacao_rules.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// The columns of the three lines S, N and E.
struct ColunasLinha {
    const char *situacao, *aliquota, *reducao, *diferimento, *modalidade, *aliquotaSt, *mva, *valorSt;
};
const ColunasLinha kColunas[3] = {
    {"TRU_SST", "TRU_SAL", "TRU_SRE", "TRU_SAD", "TRU_MSC", "TRU_SAS", "TRU_SMV", "TRU_SVS"},
    {"TRU_NST", "TRU_NAL", "TRU_NRE", "TRU_NAD", "TRU_MSN", "TRU_NAS", "TRU_NMV", "TRU_NVS"},
    {"TRU_EST", "TRU_EAL", "TRU_ERE", "TRU_EAD", "TRU_MEN", "TRU_EAS", "TRU_EMV", "TRU_EVS"},
};
const char *const kLetras[3] = {"S", "N", "E"};
const char *const kTitulosLinha[3] = {"Saída Contrib.", "Saída não Cont.", "Entrada"};

const char *const kCst[][2] = {
    {"00", "00 - Tributada integralmente"},
    {"10", "10 - Tributada com cobrança de ICMS por ST"},
    {"20", "20 - Com redução da base de cálculo"},
    {"30", "30 - Isenta ou não trib. e com cob. de ICMS por ST"},
    {"40", "40 - Isenta"},
    {"41", "41 - Não tributada"},
    {"50", "50 - Suspensão"},
    {"51", "51 - Diferimento"},
    {"60", "60 - Cobrado anteriormente por ST"},
    {"70", "70 - Com red. da base de cálc. e cob. do ICMS por ST"},
    {"90", "90 - Outras"},
};
const char *const kCsosn[][2] = {
    {"101", "101 - Tributada pelo Simples Nacional com permissão de crédito"},
    {"102", "102 - Tributada pelo Simples Nacional sem permissão de crédito"},
    {"103", "103 - Isenção do ICMS  no Simples Nacional para faixa de receita bruta"},
    {"201", "201 - Trib. pelo Simples Nac. com permissão de créd. e com cobrança do ICMS por ST"},
    {"202", "202 - Trib. pelo Simples Nac. sem permissão de créd. e com cobrança do ICMS por ST"},
    {"203", "203 - Isenção do ICMS nos Simples Nac. para faixa de receita bruta e com cob. do ICMS por ST"},
    {"300", "300 - Imune"},
    {"400", "400 - Não tributada pelo Simples Nacional"},
    {"500", "500 - ICMS cobrado anteriormente por ST(substituído) ou por antecipação"},
    {"900", "900 - Outros"},
};
const char *const kModalidades[][2] = {
    {"0", "Preço Tab. ou Máx. Sugerido"}, {"1", "Lista Negativa (Valor)"}, {"2", "Lista Positiva (Valor)"},
    {"3", "Lista Neutra (Valor)"},       {"4", "Margem Valor Agregado (%)"}, {"5", "Pauta (Valor)"},
    {"6", ""},
};

TDBEdit *editorTributacao(QWidget *pai, TClientDataSet *ds, const QString &nome, const char *campo)
{
    auto *e = new TDBEdit(pai);
    e->setObjectName(nome);
    e->SetDataSource(ds);
    e->SetDataField(QLatin1String(campo));
    return e;
}

template <size_t N>
QComboBox *combo(QWidget *pai, const QString &nome, const char *const (&itens)[N][2])
{
    auto *c = new QComboBox(pai);
    c->setObjectName(nome);
    for (const auto &i : itens)
        c->addItem(QString::fromUtf8(i[1]), QLatin1String(i[0]));
    return c;
}

Currency valorDe(const TClientDataSet &ds, const char *campo)
{
    return Currency::fromVariant(ds.FieldByName(QLatin1String(campo))->Value());
}

} // namespace

TFrmCadTributacao::TFrmCadTributacao(QWidget *aOwner, TParametro *parametro) : TFrmCadastro(aOwner, parametro)
{
    monta();
    CriaTela();
}

TFrmCadTributacao::TFrmCadTributacao(QWidget *aOwner, bool modal) : TFrmCadastro(aOwner, modal)
{
    monta();
    CriaTela();
}

TFrmCadTributacao::~TFrmCadTributacao()
{
    if (CDSEstadual)
        CDSEstadual->SetMasterSource(nullptr, {}, {});
}

void TFrmCadTributacao::monta()
{
    setObjectName(QStringLiteral("FrmCadTributacao"));
    setWindowTitle(QString::fromUtf8("Tabela de tributação"));
    resize(1100, 680);
    if (DspCadastro)
        DspCadastro->SetTableName(QStringLiteral("TRIBUTACAO"));
    if (FrmDM) {
        const Propriedades p(FrmDM->QryPropriedade());
        mEstadoLoja = p.texto(QStringLiteral("MUN_EST")).trimmed().toUpper();
        mRegime = TributacaoRules::Regime(FrmDM->Conexao(), p.texto(QStringLiteral("FIL_INF")));
    }

    auto *raiz = new QVBoxLayout(TabCadastro);
    PagTributacao = new QTabWidget(TabCadastro);
    PagTributacao->setObjectName(QStringLiteral("PagTributacao"));
    raiz->addWidget(PagTributacao);

    TabFederal = new QWidget(PagTributacao);
    TabFederal->setObjectName(QStringLiteral("TabFederal"));
    PagTributacao->addTab(TabFederal, QString::fromUtf8("Tributação federal"));
    auto *form = new QFormLayout(TabFederal);
    DBECodigo = editorTributacao(TabFederal, CDSCadastro, QStringLiteral("DBECodigo"), "TPC_COD");
    form->addRow(QString::fromUtf8("Código"), DBECodigo);
    DBEDescricao = editorTributacao(TabFederal, CDSCadastro, QStringLiteral("DBEDescricao"), "TPC_DES");
    DBEDescricao->setMaxLength(30);
    form->addRow(QString::fromUtf8("Descrição"), DBEDescricao);
    connect(DBEDescricao, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (t != t.toUpper())
            DBEDescricao->setText(t.toUpper()), emit DBEDescricao->textEdited(DBEDescricao->text());
    });
    const char *const federais[][2] = {
        {"TPC_STP", "CST PIS saída"},       {"TPC_PIS", "% PIS saída"},       {"TPC_STC", "CST COFINS saída"},
        {"TPC_CFS", "% COFINS saída"},      {"TPC_ETP", "CST PIS entrada"},   {"TPC_PIE", "% PIS entrada"},
        {"TPC_ETC", "CST COFINS entrada"},  {"TPC_CFE", "% COFINS entrada"},  {"TPC_PISLR", "% PIS saída (Lucro Real)"},
        {"TPC_PIELR", "% PIS entrada (Lucro Real)"}, {"TPC_CFSLR", "% COFINS saída (Lucro Real)"},
        {"TPC_CFELR", "% COFINS entrada (Lucro Real)"},
        {"TPC_DIB", "Deduzir o valor do ICMS da base PIS/COFINS"},
    };
    for (const auto &f : federais)
        form->addRow(QString::fromUtf8(f[1]), editorTributacao(TabFederal, CDSCadastro, QStringLiteral("DBE") + QLatin1String(f[0]), f[0]));

    CDSCadastro->OnNewRecord = [](TClientDataSet &ds) {
        try {
            TSQLQuery q(FrmDM->Conexao());
            QVariant v;
            MaxCodigo(QStringLiteral("TRIBUTACAO"), QStringLiteral("TPC_COD"), q, v, true);
            ds.FieldByName(QStringLiteral("TPC_COD"))->SetAsInteger(v.toInt());
        } catch (const PdvError &e) {
            Messages::error(e.message());
        }
        for (const char *c : {"TPC_STP", "TPC_STC", "TPC_ETP", "TPC_ETC"})
            ds.FieldByName(QLatin1String(c))->SetAsString(QStringLiteral("99"));
        for (const char *c : {"TPC_PIS", "TPC_CFS", "TPC_PIE", "TPC_CFE", "TPC_PISLR", "TPC_PIELR", "TPC_CFSLR", "TPC_CFELR"})
            ds.FieldByName(QLatin1String(c))->SetValue(QVariant::fromValue(Currency()));
        ds.FieldByName(QStringLiteral("TPC_DIB"))->SetAsString(QStringLiteral("N"));
    };

    // The state rows of the record, of this regime only: the other regime's rows stay untouched.
    CDSEstadual = new TClientDataSet(this);
    CDSEstadual->setObjectName(QStringLiteral("CDSEstadual"));
    if (FrmDM) {
        m_dspEstadual = std::make_unique<TDataSetProvider>(
            FrmDM->Conexao(),
            QStringLiteral("select TRIBUTACAOUF.*, ESTORI.EST_NOM as EST_ORI, ESTDES.EST_NOM as EST_DES  from TRIBUTACAOUF "
                           " left outer join ESTADO ESTORI on ESTORI.EST_SIG = :UFLOJA "
                           " left outer join ESTADO ESTDES on ESTDES.EST_SIG = TRU_DES "
                           " where TRU_TRI = :TPC_COD and TRU_REG = :REGIME"));
        m_dspEstadual->SetTableName(QStringLiteral("TRIBUTACAOUF"));
        CDSEstadual->SetProvider(m_dspEstadual.get());
        CDSEstadual->SetParam(QStringLiteral("UFLOJA"), mEstadoLoja);
        CDSEstadual->SetParam(QStringLiteral("REGIME"), mRegime);
    }
    CDSEstadual->SetMasterSource(CDSCadastro, QStringLiteral("TPC_COD"), QStringLiteral("TRU_TRI"));

    montaAba(AbaNormal, true);
    montaAba(AbaSimples, false);
    // Only the regime's own tab is offered.
    PagTributacao->addTab(mRegime == QLatin1String("3") ? AbaNormal.tab : AbaSimples.tab,
                          mRegime == QLatin1String("3") ? QString::fromUtf8("Tributação estadual - Regime normal")
                                                        : QString::fromUtf8("Tributação estadual - Regime simples nacional"));
    (mRegime == QLatin1String("3") ? AbaSimples.tab : AbaNormal.tab)->setVisible(false);

    connect(CDSEstadual, &TClientDataSet::currentChanged, this, [this] { atualizaLinhas(); });
    connect(CDSEstadual, &TClientDataSet::dataSetChanged, this, [this] { atualizaLinhas(); });
    connect(CDSEstadual, &TClientDataSet::stateChanged, this, [this] { atualizaLinhas(); });
    connect(CDSCadastro, &TClientDataSet::stateChanged, this, [this] { atualizaLinhas(); });
    connect(PagTributacao, &QTabWidget::currentChanged, this, [this] {
        if (!AceitaLinhaEstadual())
            return;
        if (CDSEstadual->Active())
            CDSEstadual->Last();
        if (emEdicao() && CDSEstadual->Active() && !CDSEstadual->IsEmpty() && CDSEstadual->State() == dsBrowse
            && PagTributacao->currentWidget() == abaDoRegime().tab) {
            CDSEstadual->Edit();
            abaDoRegime().linhas[0].situacao->setFocus();
        }
    });
    // The row's checks run when the focus leaves its grid and panel.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *antes, QWidget *depois) {
        Aba &a = abaDoRegime();
        auto dentro = [&a](QWidget *w) { return w && (a.painel->isAncestorOf(w) || w == a.grid || a.grid->isAncestorOf(w)); };
        if (dentro(antes) && !dentro(depois) && depois && isAncestorOf(depois))
            if (!AceitaLinhaEstadual())
                if (QWidget *w = antes)
                    w->setFocus();
    });
}

void TFrmCadTributacao::montaAba(Aba &aba, bool normal)
{
    const QString sufixo = normal ? QStringLiteral("Normal") : QStringLiteral("Simples");
    aba.tab = new QWidget(PagTributacao);
    aba.tab->setObjectName(QStringLiteral("Tab") + sufixo);
    auto *lay = new QHBoxLayout(aba.tab);
    auto *esquerda = new QVBoxLayout;
    lay->addLayout(esquerda, 1);
    aba.grid = new TDBGrid(aba.tab);
    aba.grid->setObjectName(QStringLiteral("DBGEstado") + sufixo);
    aba.grid->SetDataSource(CDSEstadual);
    TColumn cDes, cNome;
    cDes.FieldName = QStringLiteral("TRU_DES");
    cDes.Title = QStringLiteral("UF");
    cNome.FieldName = QStringLiteral("EST_DES");
    cNome.Title = QStringLiteral("Destino");
    aba.grid->SetColumns({cDes, cNome});
    esquerda->addWidget(aba.grid);
    aba.botoes = new QWidget(aba.tab);
    auto *lb = new QHBoxLayout(aba.botoes);
    aba.inclui = new QPushButton(QStringLiteral("F2-Inclui"), aba.botoes);
    aba.inclui->setObjectName(QStringLiteral("BtnIncluiEstado") + sufixo);
    aba.exclui = new QPushButton(QStringLiteral("F4-Exclui"), aba.botoes);
    aba.exclui->setObjectName(QStringLiteral("BtnExcluiEstado") + sufixo);
    lb->addWidget(aba.inclui);
    lb->addWidget(aba.exclui);
    esquerda->addWidget(aba.botoes);
    connect(aba.inclui, &QPushButton::clicked, this, &TFrmCadTributacao::BtnIncluiEstadoClick);
    connect(aba.exclui, &QPushButton::clicked, this, &TFrmCadTributacao::BtnExcluiEstadoClick);

    aba.painel = new QWidget(aba.tab);
    aba.painel->setObjectName(QStringLiteral("PnlEstado") + sufixo);
    lay->addWidget(aba.painel, 4);
    auto *g = new QGridLayout(aba.painel);
    const char *const titulos[] = {"Situação tributária", "% ICMS", "% Red.", "% Dif.", "Modalidade", "% ST", "% MVA", "Vlr unitário"};
    for (int c = 0; c < 8; ++c)
        if (normal || c != 3)
            g->addWidget(new QLabel(QString::fromUtf8(titulos[c]), aba.painel), 0, c + 1);
    for (int i = 0; i < 3; ++i) {
        const QString l = QLatin1String(kLetras[i]);
        auto *rotulo = new QLabel(QString::fromUtf8(kTitulosLinha[i]), aba.painel);
        if (i == 1)
            aba.lblNaoContribuinte = rotulo;
        g->addWidget(rotulo, i + 1, 0);
        Linha &ln = aba.linhas[i];
        ln.situacao = normal ? combo(aba.painel, QStringLiteral("CBSituacao") + l + sufixo, kCst)
                             : combo(aba.painel, QStringLiteral("CBSituacao") + l + sufixo, kCsosn);
        ln.situacao->setMinimumWidth(260);
        ln.aliquota = editorTributacao(aba.painel, CDSEstadual, QStringLiteral("DBEAliquota") + l + sufixo, kColunas[i].aliquota);
        ln.reducao = editorTributacao(aba.painel, CDSEstadual, QStringLiteral("DBEReducao") + l + sufixo, kColunas[i].reducao);
        ln.diferimento = editorTributacao(aba.painel, CDSEstadual, QStringLiteral("DBEDiferimento") + l + sufixo, kColunas[i].diferimento);
        ln.modalidade = combo(aba.painel, QStringLiteral("CBModalidade") + l + sufixo, kModalidades);
        ln.aliquotaSt = editorTributacao(aba.painel, CDSEstadual, QStringLiteral("DBEAliquotaST") + l + sufixo, kColunas[i].aliquotaSt);
        ln.mva = editorTributacao(aba.painel, CDSEstadual, QStringLiteral("DBEMva") + l + sufixo, kColunas[i].mva);
        ln.valorSt = editorTributacao(aba.painel, CDSEstadual, QStringLiteral("DBEValorST") + l + sufixo, kColunas[i].valorSt);
        QWidget *ws[] = {ln.situacao, ln.aliquota, ln.reducao, ln.diferimento, ln.modalidade, ln.aliquotaSt, ln.mva, ln.valorSt};
        for (int c = 0; c < 8; ++c)
            g->addWidget(ws[c], i + 1, c + 1);
        ln.diferimento->setVisible(normal);
        connect(ln.situacao, &QComboBox::activated, this, [this, i] { situacaoEscolhida(i); });
        connect(ln.modalidade, &QComboBox::activated, this, [this, i, &ln] {
            if (m_atualizando || !CDSEstadual->Active() || CDSEstadual->IsEmpty())
                return;
            const QString modalidade = ln.modalidade->currentData().toString();
            if (CDSEstadual->State() == dsBrowse)
                CDSEstadual->Edit();
            CDSEstadual->FieldByName(QLatin1String(kColunas[i].modalidade))->SetAsString(modalidade);
        });
    }
    g->addWidget(new QLabel(QStringLiteral("Cfop Venda"), aba.painel), 4, 0);
    aba.cfopContribuinte = editorTributacao(aba.painel, CDSEstadual, QStringLiteral("DBECfopSC") + sufixo, "TRU_CSC");
    aba.cfopNaoContribuinte = editorTributacao(aba.painel, CDSEstadual, QStringLiteral("DBECfopSN") + sufixo, "TRU_CSN");
    g->addWidget(aba.cfopContribuinte, 4, 1);
    g->addWidget(aba.cfopNaoContribuinte, 4, 2);
    g->setRowStretch(5, 1);
}

void TFrmCadTributacao::FormCreate()
{
    SQLCadastro = QStringLiteral("select * from TRIBUTACAO");
    TFrmCadastro::FormCreate();
    const bool local = FrmDM && Propriedades(FrmDM->QryPropriedade()).texto(QStringLiteral("PRS_OFF")) == QLatin1String("S");
    PnlBotao->setVisible(local);
    AbaNormal.botoes->setVisible(local);
    AbaSimples.botoes->setVisible(local);
    if (CDSCadastro->Active() && !CDSEstadual->Active())
        CDSEstadual->Open();
    atualizaLinhas();
}

void TFrmCadTributacao::FormShow()
{
    TFrmCadastro::FormShow();
    PagTributacao->setCurrentWidget(TabFederal);
}

bool TFrmCadTributacao::emEdicao() const
{
    return CDSCadastro->State() == dsEdit || CDSCadastro->State() == dsInsert;
}

bool TFrmCadTributacao::estadoDaLoja() const
{
    return CDSEstadual->Active() && !CDSEstadual->IsEmpty()
        && CDSEstadual->FieldByName(QStringLiteral("TRU_DES"))->AsString().trimmed().toUpper() == mEstadoLoja;
}

LinhaIcms TFrmCadTributacao::leLinha(int i) const
{
    const TClientDataSet &ds = *CDSEstadual;
    LinhaIcms l;
    l.cst = ds.FieldByName(QLatin1String(kColunas[i].situacao))->AsString().trimmed();
    l.aliquota = valorDe(ds, kColunas[i].aliquota);
    l.reducao = valorDe(ds, kColunas[i].reducao);
    l.diferimento = valorDe(ds, kColunas[i].diferimento);
    l.modalidade = ds.FieldByName(QLatin1String(kColunas[i].modalidade))->AsString().trimmed();
    if (l.modalidade.isEmpty())
        l.modalidade = QStringLiteral("6");
    l.aliquotaSt = valorDe(ds, kColunas[i].aliquotaSt);
    l.mva = valorDe(ds, kColunas[i].mva);
    l.valorSt = valorDe(ds, kColunas[i].valorSt);
    return l;
}

void TFrmCadTributacao::situacaoEscolhida(int i)
{
    if (m_atualizando || !CDSEstadual->Active() || CDSEstadual->IsEmpty())
        return;
    // Read before the edit starts: the edit repaints the controls from the row.
    const QString codigo = abaDoRegime().linhas[i].situacao->currentData().toString();
    if (CDSEstadual->State() == dsBrowse)
        CDSEstadual->Edit();
    TClientDataSet &ds = *CDSEstadual;
    ds.FieldByName(QLatin1String(kColunas[i].situacao))->SetAsString(codigo);
    LinhaIcms l = leLinha(i);
    HabilitacaoLinha h;
    if (mRegime == QLatin1String("3"))
        TributacaoRules::AplicaRegraCST(l, h, true);
    else
        TributacaoRules::AplicaRegraCSOSN(l, h, true);
    const std::pair<const char *, Currency> valores[] = {
        {kColunas[i].aliquota, l.aliquota}, {kColunas[i].reducao, l.reducao}, {kColunas[i].diferimento, l.diferimento},
        {kColunas[i].aliquotaSt, l.aliquotaSt}, {kColunas[i].mva, l.mva}, {kColunas[i].valorSt, l.valorSt}};
    for (const auto &[campo, v] : valores)
        if (!(valorDe(ds, campo) == v))
            ds.FieldByName(QLatin1String(campo))->SetValue(QVariant::fromValue(v));
    ds.FieldByName(QLatin1String(kColunas[i].modalidade))->SetAsString(l.modalidade);
    atualizaLinhas();
}

void TFrmCadTributacao::atualizaLinhas()
{
    if (m_atualizando)
        return;
    m_atualizando = true;
    const bool ha = CDSEstadual->Active() && !CDSEstadual->IsEmpty();
    const bool edita = emEdicao();
    Aba &a = abaDoRegime();
    a.painel->setEnabled(edita && ha);
    a.inclui->setEnabled(CDSCadastro->State() != dsBrowse);
    a.exclui->setEnabled(CDSCadastro->State() != dsBrowse && ha);
    const bool proprio = estadoDaLoja();
    for (int i = 0; i < 3; ++i) {
        Linha &ln = a.linhas[i];
        LinhaIcms l = ha ? leLinha(i) : LinhaIcms();
        const int si = ln.situacao->findData(l.cst);
        ln.situacao->setCurrentIndex(si);
        ln.modalidade->setCurrentIndex(std::max(0, ln.modalidade->findData(l.modalidade)));
        HabilitacaoLinha h;
        if (i == 1) {
            h = TributacaoRules::HabilitacaoNaoContribuinte(mRegime, l.cst, proprio);
        } else if (mRegime == QLatin1String("3")) {
            TributacaoRules::AplicaRegraCST(l, h, false);
        } else {
            TributacaoRules::AplicaRegraCSOSN(l, h, false);
        }
        const bool linhaAberta = i != 1 || proprio;
        ln.situacao->setEnabled(linhaAberta);
        ln.aliquota->setEnabled(h.aliquota);
        ln.reducao->setEnabled(h.reducao);
        ln.diferimento->setEnabled(h.diferimento);
        ln.modalidade->setEnabled(h.modalidade);
        ln.aliquotaSt->setEnabled(h.aliquotaSt);
        ln.mva->setEnabled(h.mva);
        ln.valorSt->setEnabled(h.valorSt);
    }
    a.lblNaoContribuinte->setEnabled(proprio);
    a.cfopNaoContribuinte->setEnabled(proprio);
    m_atualizando = false;
}

QWidget *TFrmCadTributacao::campoDoFoco(const QString &foco)
{
    const QStringList p = foco.split(QLatin1Char(':'));
    if (p.size() != 2)
        return nullptr;
    const int i = p[0] == QLatin1String("S") ? 0 : p[0] == QLatin1String("N") ? 1 : 2;
    Linha &ln = abaDoRegime().linhas[i];
    if (p[1] == QLatin1String("aliquota"))
        return ln.aliquota;
    if (p[1] == QLatin1String("reducao"))
        return ln.reducao;
    if (p[1] == QLatin1String("diferimento"))
        return ln.diferimento;
    return ln.modalidade;
}

bool TFrmCadTributacao::AceitaLinhaEstadual()
{
    if (!CDSEstadual->Active() || (CDSEstadual->State() != dsEdit && CDSEstadual->State() != dsInsert))
        return true;
    const LinhaIcms s = leLinha(0), n = leLinha(1), e = leLinha(2);
    const Recusa r = mRegime == QLatin1String("3") ? TributacaoRules::ValidaLinhaNormal(s, n, e, estadoDaLoja())
                                                   : TributacaoRules::ValidaLinhaSimples(s, n, e, estadoDaLoja());
    if (r) {
        Messages::information(r->texto);
        if (QWidget *w = campoDoFoco(r->foco))
            w->setFocus();
        return false;
    }
    CDSEstadual->Post();
    return true;
}

void TFrmCadTributacao::BtnIncluiClick()
{
    TFrmCadastro::BtnIncluiClick();
    PagTributacao->setCurrentWidget(TabFederal);
    DBECodigo->setEnabled(true);
    DBECodigo->setFocus();
    atualizaLinhas();
}

void TFrmCadTributacao::BtnAlteraClick()
{
    TFrmCadastro::BtnAlteraClick();
    PagTributacao->setCurrentWidget(TabFederal);
    DBECodigo->setEnabled(false);
    DBEDescricao->setFocus();
}

void TFrmCadTributacao::BtnGravaClick()
{
    // A row that fails its checks keeps the record from being saved.
    if (!AceitaLinhaEstadual())
        return;
    TFrmCadastro::BtnGravaClick();
}

void TFrmCadTributacao::BtnIncluiEstadoClick()
{
    if (!CDSEstadual->Active())
        CDSEstadual->Open();
    if (CDSEstadual->State() == dsEdit || CDSEstadual->State() == dsInsert)
        CDSEstadual->Post();
    Aba &a = abaDoRegime();
    TFrmCadEstado picker(this, true);
    if (Messages::execModal(&picker) != QDialog::Accepted || !picker.CDSCadastro->Active() || picker.CDSCadastro->IsEmpty())
        return;
    const QString uf = picker.CDSCadastro->FieldByName(QStringLiteral("EST_SIG"))->AsString().trimmed().toUpper();
    const QString nome = picker.CDSCadastro->FieldByName(QStringLiteral("EST_NOM"))->AsString();
    QStringList estados;
    for (CDSEstadual->First(); !CDSEstadual->Eof(); CDSEstadual->Next())
        estados << CDSEstadual->FieldByName(QStringLiteral("TRU_DES"))->AsString();
    if (const Recusa r = TributacaoRules::ValidaEstadoNovo(estados, uf)) {
        Messages::information(r->texto);
        a.inclui->setFocus();
        return;
    }
    QString nomeLoja;
    {
        TSQLQuery q(FrmDM->Conexao());
        if (locateSqlBound(QStringLiteral("ESTADO"), q, {QStringLiteral("EST_SIG")}, {mEstadoLoja}))
            nomeLoja = q.FieldByName(QStringLiteral("EST_NOM"))->AsString();
    }
    m_atualizando = true;
    TClientDataSet &ds = *CDSEstadual;
    ds.Append();
    ds.FieldByName(QStringLiteral("TRU_REG"))->SetAsString(mRegime);
    ds.FieldByName(QStringLiteral("EST_ORI"))->SetAsString(nomeLoja);
    for (int i = 0; i < 3; ++i) {
        for (const char *c : {kColunas[i].aliquota, kColunas[i].reducao, kColunas[i].diferimento, kColunas[i].aliquotaSt,
                              kColunas[i].mva, kColunas[i].valorSt})
            ds.FieldByName(QLatin1String(c))->SetValue(QVariant::fromValue(Currency()));
        ds.FieldByName(QLatin1String(kColunas[i].modalidade))->SetAsString(QStringLiteral("6"));
    }
    for (const char *c : {"TRU_SER", "TRU_SNO", "TRU_SNF"})
        ds.FieldByName(QLatin1String(c))->SetAsString(QStringLiteral("N"));
    const QStringList codigos = TributacaoRules::CodigosNovaLinha(mRegime);
    ds.FieldByName(QStringLiteral("TRU_DES"))->SetAsString(uf);
    ds.FieldByName(QStringLiteral("EST_DES"))->SetAsString(nome);
    for (int i = 0; i < 3; ++i) {
        ds.FieldByName(QLatin1String(kColunas[i].situacao))->SetAsString(codigos[i]);
        LinhaIcms l = leLinha(i);
        HabilitacaoLinha h;
        if (mRegime == QLatin1String("3"))
            TributacaoRules::AplicaRegraCST(l, h, true);
        else
            TributacaoRules::AplicaRegraCSOSN(l, h, true);
        ds.FieldByName(QLatin1String(kColunas[i].reducao))->SetValue(QVariant::fromValue(l.reducao));
        ds.FieldByName(QLatin1String(kColunas[i].aliquota))->SetValue(QVariant::fromValue(l.aliquota));
        ds.FieldByName(QLatin1String(kColunas[i].modalidade))->SetAsString(l.modalidade);
    }
    if (mRegime == QLatin1String("3") && valorDe(ds, "TRU_SAL").isZero() && valorDe(ds, "TRU_EAL").isZero()) {
        const Currency aliquota = TributacaoRules::AliquotaNovaLinha(FrmDM->Conexao(), mEstadoLoja, uf);
        for (const char *c : {"TRU_SAL", "TRU_NAL", "TRU_EAL"})
            ds.FieldByName(QLatin1String(c))->SetValue(QVariant::fromValue(aliquota));
    }
    ds.Post();
    m_atualizando = false;
    atualizaLinhas();
    a.linhas[0].situacao->setFocus();
}

void TFrmCadTributacao::BtnExcluiEstadoClick()
{
    if (!CDSEstadual->Active() || CDSEstadual->IsEmpty())
        return;
    if (Messages::confirm(QString::fromUtf8("Confirma a Exclusão?")))
        CDSEstadual->Delete();
}
