#include <registrations/cadparceiro.h>
#include <registrations/fococadastro.h>
#include <widgets/screenwidgets.h>

#include <core/clientdataset.h>
#include <core/datasetprovider.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/messages.h>
#include <core/textutils.h>
#include <core/validators.h>
#include <framework/dbedit.h>
#include <framework/dbgrid.h>
#include <registrations/camposligados.h>
#include <registrations/conenderecocep.h>
#include <registrations/consultacadastro.h>
#include <registrations/cadmunicipio.h>
#include <registrations/fiscalcodes.h>

#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtGui/QFocusEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace {

TDBEdit *editorParceiro(QWidget *pai, TClientDataSet *ds, const char *nome, const QString &campo, int tamanho)
{
    return EditorLigado(pai, ds, nome, campo.toLatin1().constData(), tamanho);
}

// E-mail and site go in lower case, as the shop writes them.
void minusculasParceiro(TDBEdit *e)
{
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString &t) {
        const QString novo = t.toLower();
        if (t == novo)
            return;
        const int pos = e->cursorPosition();
        e->setText(novo);
        e->setCursorPosition(pos);
        emit e->textEdited(e->text());
    });
}

QToolButton *botaoParceiro(QWidget *pai, const char *nome, const QString &texto, const QString &dica)
{
    auto *b = new QToolButton(pai);
    b->setObjectName(QLatin1String(nome));
    b->setText(texto);
    b->setToolTip(dica);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

TFrmCadParceiro::TFrmCadParceiro(QWidget *aOwner, TFrmDM &dm, TParametro *parametro)
    : TFrmCadastro(aOwner, &dm, parametro), m_dm(dm)
{
}

TFrmCadParceiro::TFrmCadParceiro(QWidget *aOwner, TFrmDM &dm, bool modal, const QString &paramer,
                                 const QString &paramer2)
    : TFrmCadastro(aOwner, &dm, modal, paramer, paramer2), m_dm(dm)
{
}

TFrmCadParceiro::~TFrmCadParceiro() = default;

QString TFrmCadParceiro::campo(const char *sufixo) const
{
    return const_cast<TFrmCadParceiro *>(this)->regras().Campo(sufixo);
}

bool TFrmCadParceiro::editando() const { return CDSCadastro->State() == dsEdit || CDSCadastro->State() == dsInsert; }

void TFrmCadParceiro::monta(CadParceiroRules &r, const QString &tabela, const QStringList &tipos, bool comCodigo)
{
    m_comCodigo = comCodigo;
    if (DspCadastro)
        DspCadastro->SetTableName(tabela);
    resize(880, 580);
    const auto c = [&r](const char *s) { return r.Campo(s); };

    auto *raiz = new QVBoxLayout(TabCadastro);
    PnlCabecalho = new QWidget(TabCadastro);
    PnlCabecalho->setObjectName(QStringLiteral("PnlCabecalho"));
    auto *lc = new QGridLayout(PnlCabecalho);
    QList<QPair<QString, QString>> itens;
    for (const QString &t : tipos)
        itens.append({t, t});
    int coluna = 0;
    if (comCodigo) {
        DBECodigo = editorParceiro(PnlCabecalho, CDSCadastro, "DBECodigo", c("COD"), 9);
        DBECodigo->setMaximumWidth(90);
        lc->addWidget(new QLabel(QStringLiteral("Código"), PnlCabecalho), 0, coluna);
        lc->addWidget(DBECodigo, 1, coluna++);
    }
    DBCTipo = ComboLigado(PnlCabecalho, CDSCadastro, QStringLiteral("DBCTipo"), c("TIP"), itens);
    DBEInscricao = editorParceiro(PnlCabecalho, CDSCadastro, "DBEInscricao", c("INF"), 18);
    LblRazao = new QLabel(QStringLiteral("Razão Social"), PnlCabecalho);
    LblRazao->setObjectName(QStringLiteral("LblRazao"));
    DBERazao = editorParceiro(PnlCabecalho, CDSCadastro, "DBERazao", c("RAZ"), 50);
    DigitaMaiusculas(DBERazao);
    DBEApelido = editorParceiro(PnlCabecalho, CDSCadastro, "DBEApelido", c("APE"), 15);
    DigitaMaiusculas(DBEApelido);
    DBENomeFantasia = editorParceiro(PnlCabecalho, CDSCadastro, "DBENomeFantasia", c("NMF"), 50);
    DigitaMaiusculas(DBENomeFantasia);
    lc->addWidget(new QLabel(QStringLiteral("Tipo"), PnlCabecalho), 0, coluna);
    lc->addWidget(DBCTipo, 1, coluna++);
    lc->addWidget(new QLabel(QStringLiteral("Inscrição"), PnlCabecalho), 0, coluna);
    lc->addWidget(DBEInscricao, 1, coluna++);
    lc->addWidget(LblRazao, 0, coluna);
    lc->addWidget(DBERazao, 1, coluna);
    lc->addWidget(new QLabel(QStringLiteral("Apelido"), PnlCabecalho), 2, 0, 1, coluna);
    lc->addWidget(DBEApelido, 3, 0, 1, coluna);
    lc->addWidget(new QLabel(QStringLiteral("Nome fantasia"), PnlCabecalho), 2, coluna);
    lc->addWidget(DBENomeFantasia, 3, coluna);
    lc->setColumnStretch(coluna, 1);
    raiz->addWidget(PnlCabecalho);

    PagParceiro = new QTabWidget(TabCadastro);
    PagParceiro->setObjectName(QStringLiteral("PagParceiro"));
    TabInformacoes = new QWidget;
    TabInformacoes->setObjectName(QStringLiteral("TabInformacoes"));
    PagParceiro->addTab(TabInformacoes, QStringLiteral("Informações cadastrais"));
    raiz->addWidget(PagParceiro, 1);
    auto *li = new QGridLayout(TabInformacoes);
    QWidget *t = TabInformacoes;
    LblInscricaoEstadual = new QLabel(QStringLiteral("Insc. Estadual"), t);
    LblInscricaoEstadual->setObjectName(QStringLiteral("LblInscricaoEstadual"));
    DBEInscricaoEstadual = editorParceiro(t, CDSCadastro, "DBEInscricaoEstadual", c("INE"), 20);
    DigitaMaiusculas(DBEInscricaoEstadual);
    DBEInscricaoMunicipal = editorParceiro(t, CDSCadastro, "DBEInscricaoMunicipal", c("INM"), 20);
    LblFundacao = new QLabel(QStringLiteral("Fundação"), t);
    LblFundacao->setObjectName(QStringLiteral("LblFundacao"));
    DBEFundacao = editorParceiro(t, CDSCadastro, "DBEFundacao", c("DTI"), 10);
    DBEEndereco = editorParceiro(t, CDSCadastro, "DBEEndereco", c("END"), 40);
    DigitaMaiusculas(DBEEndereco);
    DBENumero = editorParceiro(t, CDSCadastro, "DBENumero", c("NRO"), 6);
    DBEComplemento = editorParceiro(t, CDSCadastro, "DBEComplemento", c("CPL"), 20);
    DigitaMaiusculas(DBEComplemento);
    DBEBairro = editorParceiro(t, CDSCadastro, "DBEBairro", c("BAI"), 20);
    DigitaMaiusculas(DBEBairro);
    DBEMunicipio = editorParceiro(t, CDSCadastro, "DBEMunicipio", c("MUN"), 7);
    BtnMunicipio = botaoParceiro(t, "BtnMunicipio", QStringLiteral("..."), QString());
    DBTMunicipio = new QLabel(t);
    DBTMunicipio->setObjectName(QStringLiteral("DBTMunicipio"));
    DBTUF = new QLabel(t);
    DBTUF->setObjectName(QStringLiteral("DBTUF"));
    DBECep = editorParceiro(t, CDSCadastro, "DBECep", c("CEP"), 8);
    BtnConsultaCEP = botaoParceiro(t, "BtnConsultaCEP", QStringLiteral("CEP"),
                                   QStringLiteral("Consulta Endereço através do CEP"));
    BtnConsultaSituacao = botaoParceiro(PnlCabecalho, "BtnConsultaSituacao", QStringLiteral("RFB"),
                                        QStringLiteral("Consulta Situação Cadastral"));
    BtnConsultaSintegra = botaoParceiro(PnlCabecalho, "BtnConsultaSintegra", QStringLiteral("IE"),
                                        QStringLiteral("Consulta Sintegra"));
    auto *consultas = new QHBoxLayout;
    consultas->addWidget(BtnConsultaSituacao);
    consultas->addWidget(BtnConsultaSintegra);
    lc->addLayout(consultas, 1, coluna + 1);
    DBEDDD = editorParceiro(t, CDSCadastro, "DBEDDD", c("DDD"), 2);
    DBEFone = editorParceiro(t, CDSCadastro, "DBEFone", c("FON"), 8);
    DBEDDF = editorParceiro(t, CDSCadastro, "DBEDDF", c("DDF"), 2);
    DBEFax = editorParceiro(t, CDSCadastro, "DBEFax", c("FAX"), 8);
    DBEDDC = editorParceiro(t, CDSCadastro, "DBEDDC", c("DDC"), 2);
    DBECelular = editorParceiro(t, CDSCadastro, "DBECelular", c("CEL"), 8);
    DBEEmail = editorParceiro(t, CDSCadastro, "DBEEmail", c("EMA"), 50);
    minusculasParceiro(DBEEmail);
    DBEWeb = editorParceiro(t, CDSCadastro, "DBEWeb", c("WEB"), 50);
    minusculasParceiro(DBEWeb);
    DBEContato = editorParceiro(t, CDSCadastro, "DBEContato", c("CON"), 50);
    DigitaMaiusculas(DBEContato);
    DBECaixaPostal = editorParceiro(t, CDSCadastro, "DBECaixaPostal", c("CXP"), 15);
    DBERamal = editorParceiro(t, CDSCadastro, "DBERamal", c("RAM"), 4);
    for (TDBEdit *e : {DBEDDD, DBEDDF, DBEDDC, DBERamal, DBENumero})
        e->setMaximumWidth(70);
    for (TDBEdit *e : {DBEMunicipio, DBECep, DBEFundacao})
        e->setMaximumWidth(100);

    int linha = 0;
    const auto rotulo = [t](const QString &texto) { return new QLabel(texto, t); };
    const auto junto = [t](std::initializer_list<QWidget *> ws, int estica) {
        auto *w = new QWidget(t);
        auto *l = new QHBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        int i = 0;
        for (QWidget *x : ws)
            l->addWidget(x, i++ == estica ? 1 : 0);
        if (estica < 0)
            l->addStretch();
        return w;
    };
    li->addWidget(LblInscricaoEstadual, linha, 0);
    li->addWidget(DBEInscricaoEstadual, linha, 1);
    li->addWidget(rotulo(QStringLiteral("Inscrição municipal")), linha, 2);
    li->addWidget(DBEInscricaoMunicipal, linha, 3);
    li->addWidget(LblFundacao, linha, 4);
    li->addWidget(DBEFundacao, linha++, 5);
    li->addWidget(rotulo(QStringLiteral("Endereço")), linha, 0);
    li->addWidget(DBEEndereco, linha, 1, 1, 3);
    li->addWidget(rotulo(QStringLiteral("Número")), linha, 4);
    li->addWidget(DBENumero, linha++, 5);
    li->addWidget(rotulo(QStringLiteral("Complemento")), linha, 0);
    li->addWidget(DBEComplemento, linha, 1);
    li->addWidget(rotulo(QStringLiteral("Bairro")), linha, 2);
    li->addWidget(DBEBairro, linha++, 3, 1, 3);
    li->addWidget(rotulo(QStringLiteral("Município")), linha, 0);
    li->addWidget(junto({DBEMunicipio, BtnMunicipio, DBTMunicipio, DBTUF}, 2), linha, 1, 1, 3);
    li->addWidget(rotulo(QStringLiteral("CEP")), linha, 4);
    li->addWidget(junto({DBECep, BtnConsultaCEP}, -1), linha++, 5);
    li->addWidget(rotulo(QStringLiteral("Fone")), linha, 0);
    li->addWidget(junto({DBEDDD, DBEFone}, 1), linha, 1);
    li->addWidget(rotulo(QStringLiteral("Fax")), linha, 2);
    li->addWidget(junto({DBEDDF, DBEFax}, 1), linha, 3);
    li->addWidget(rotulo(QStringLiteral("Celular")), linha, 4);
    li->addWidget(junto({DBEDDC, DBECelular}, 1), linha++, 5);
    li->addWidget(rotulo(QStringLiteral("Email")), linha, 0);
    li->addWidget(DBEEmail, linha, 1);
    li->addWidget(rotulo(QStringLiteral("Website")), linha, 2);
    li->addWidget(DBEWeb, linha++, 3, 1, 3);
    li->addWidget(rotulo(QStringLiteral("Contato")), linha, 0);
    li->addWidget(DBEContato, linha, 1);
    li->addWidget(rotulo(QStringLiteral("Caixa postal")), linha, 2);
    li->addWidget(DBECaixaPostal, linha, 3);
    li->addWidget(rotulo(QStringLiteral("Ramal")), linha, 4);
    li->addWidget(DBERamal, linha++, 5);
    li->setRowStretch(linha, 1);
    li->setColumnStretch(1, 1);
    li->setColumnStretch(3, 1);

    for (QWidget *w : {static_cast<QWidget *>(DBEInscricao), static_cast<QWidget *>(DBEMunicipio),
                       static_cast<QWidget *>(DBERazao)})
        w->installEventFilter(this);
    connect(BtnMunicipio, &QToolButton::clicked, this, &TFrmCadParceiro::procuraMunicipio);
    connect(BtnConsultaCEP, &QToolButton::clicked, this, &TFrmCadParceiro::ConsultaEnderecoCEP);
    connect(BtnConsultaSituacao, &QToolButton::clicked, this, &TFrmCadParceiro::ConsultaSituacaoCadastral);
    connect(BtnConsultaSintegra, &QToolButton::clicked, this, &TFrmCadParceiro::ConsultaSintegra);
    connect(DBCTipo, &QComboBox::currentIndexChanged, this, [this] { mostraTipo(); });
    // Two digits of an area code and the number is next.
    for (const auto &[ddd, numero] : {std::pair{DBEDDD, DBEFone}, std::pair{DBEDDF, DBEFax}, std::pair{DBEDDC, DBECelular}})
        connect(ddd, &QLineEdit::textEdited, this, [d = ddd, n = numero](const QString &texto) {
            if (texto.size() == 2 && !d->hasSelectedText())
                n->setFocus();
        });
    connect(CDSCadastro, &TClientDataSet::stateChanged, this, [this] {
        estadosProprios();
        mostraTipo();
    });
    connect(CDSCadastro, &TClientDataSet::dataSetChanged, this, [this] { mostraTipo(); });
    connect(CDSCadastro, &TClientDataSet::currentChanged, this, [this] { mostraTipo(); });
    connect(CDSCadastro, &TClientDataSet::rowChanged, this, [this] { mostraTipo(); });
}

void TFrmCadParceiro::FormCreate()
{
    if (!Parametro.isEmpty()) {
        GRBSelecao->setEnabled(false);
        BtnConsulta->setEnabled(false);
    }
    const QString inf = campo("INF");
    const QString tip = campo("TIP");
    const QString cod = campo("COD");
    const QString raz = campo("RAZ");
    const QString ape = campo("APE");
    CDSCadastro->AfterOpen = [this, inf, tip, cod, raz, ape](TClientDataSet &ds) {
        const QList<QPair<QString, QString>> titulos{{cod, QStringLiteral("Código")},
                                                     {tip, QStringLiteral("Tipo")},
                                                     {inf, QStringLiteral("Inscrição")},
                                                     {raz, QStringLiteral("Razão Social")},
                                                     {ape, QStringLiteral("Apelido")},
                                                     {QStringLiteral("MUN_NOM"), QStringLiteral("Município")},
                                                     {QStringLiteral("MUN_EST"), QStringLiteral("UF")}};
        for (int i = 0; i < ds.FieldCount(); ++i) {
            TField *f = ds.Fields(i);
            f->SetVisible(false);
            for (const auto &[nome, titulo] : titulos)
                if (f->FieldName().compare(nome, Qt::CaseInsensitive) == 0) {
                    f->SetVisible(true);
                    f->SetDisplayLabel(titulo);
                }
        }
        // The municipality's name and state come with the list; the record does not store them.
        for (const char *c : {"MUN_NOM", "MUN_EST"})
            if (TField *f = ds.FindField(QLatin1String(c)))
                f->SetProviderFlags(0);
        if (TField *f = ds.FindField(inf))
            f->OnGetText = [&ds, tip](const TField &campoInf, bool exibicao) {
                // The editor holds the digits: the formatted CNPJ is longer than the column.
                if (!exibicao)
                    return campoInf.AsString();
                const TField *tipo = ds.FindField(tip);
                return FormataCPFCNPJ(tipo ? tipo->AsString().trimmed() : QString(), campoInf.AsString().trimmed());
            };
    };
    TFrmCadastro::FormCreate();
    if (CDSCadastro->Active() && !CDSCadastro->IsEmpty() && !Parametro2.trimmed().isEmpty())
        CDSCadastro->Locate(raz, Parametro2.trimmed(), loPartialKey | loCaseInsensitive);
    estadosProprios();
    mostraTipo();
}

void TFrmCadParceiro::FormShow()
{
    TFrmCadastro::FormShow();
    if (m_aberto)
        return;
    m_aberto = true;
    PagParceiro->setCurrentWidget(TabInformacoes);
}

void TFrmCadParceiro::mostraTipo()
{
    const TField *f = CDSCadastro->Active() ? CDSCadastro->FindField(campo("TIP")) : nullptr;
    const QString tipo = f ? f->AsString().trimmed() : QString();
    LblRazao->setText(CadParceiroRules::TextoRazao(tipo));
    LblInscricaoEstadual->setText(CadParceiroRules::TextoInscricao(tipo));
    LblFundacao->setText(CadParceiroRules::TextoFundacao(tipo));
    DBEInscricaoMunicipal->setEnabled(tipo != QLatin1String("CPF"));
    if (TField *inf = CDSCadastro->Active() ? CDSCadastro->FindField(campo("INF")) : nullptr)
        inf->SetEditMask(editando() ? CadParceiroRules::MascaraInscricao(tipo) : QString());
    const auto texto = [this](const char *c) {
        const TField *x = CDSCadastro->Active() ? CDSCadastro->FindField(QLatin1String(c)) : nullptr;
        return x && (editando() || !CDSCadastro->IsEmpty()) ? x->AsString().trimmed() : QString();
    };
    DBTMunicipio->setText(texto("MUN_NOM"));
    DBTUF->setText(texto("MUN_EST"));
    if (!DBEInscricao->hasFocus())
        DBEInscricao->Refresh();
}

void TFrmCadParceiro::estadosProprios()
{
    const bool e = editando();
    PnlCabecalho->setEnabled(e);
    TabInformacoes->setEnabled(e);
    if (DBECodigo)
        DBECodigo->setEnabled(CDSCadastro->State() == dsInsert);
    if (!Parametro.isEmpty())
        BtnConsulta->setEnabled(false);
}

void TFrmCadParceiro::focaDepois(QWidget *w)
{
    if (w)
        QTimer::singleShot(0, w, [w] { w->setFocus(); });
}

bool TFrmCadParceiro::eventFilter(QObject *watched, QEvent *event)
{
    const CamposFocoCadastro campos{DBEInscricao,
                                    DBEMunicipio,
                                    DBERazao,
                                    campo("RAZ"),
                                    campo("NMF"),
                                    [this] { saiInscricao(); },
                                    [this] { saiMunicipio(); }};
    if (const auto r = roteiaFocoCadastro(watched, event, *CDSCadastro, m_procurando, campos,
                                          [&] { return TFrmCadastro::eventFilter(watched, event); }))
        return *r;
    return TFrmCadastro::eventFilter(watched, event);
}

void TFrmCadParceiro::saiMunicipio()
{
    Result<bool> r = true;
    try {
        r = regras().SaiMunicipio(*CDSCadastro);
    } catch (const std::exception &) {
        Messages::caughtError();
        return;
    }
    if (!r) {
        Messages::information(r.message());
        focaDepois(DBEMunicipio);
        return;
    }
    mostraTipo();
    if (!r.value())
        QTimer::singleShot(0, this, [this] { procuraMunicipio(); });
}

void TFrmCadParceiro::procuraMunicipio()
{
    if (!editando())
        return;
    m_procurando = true;
    TFrmCadMunicipio picker(this, m_dm, true);
    const bool ok = Messages::execModal(&picker) == QDialog::Accepted && picker.CDSCadastro->Active()
                 && !picker.CDSCadastro->IsEmpty();
    m_procurando = false;
    if (!ok) {
        DBEMunicipio->setFocus();
        return;
    }
    const TClientDataSet &p = *picker.CDSCadastro;
    const int codigo = p.FieldByName(QStringLiteral("MUN_COD"))->AsInteger();
    if (const auto recusa = regras().RecusaMunicipio(codigo)) {
        Messages::information(*recusa);
        DBEMunicipio->setFocus();
        return;
    }
    regras().PoeMunicipio(*CDSCadastro, codigo, p.FieldByName(QStringLiteral("MUN_NOM"))->AsString().trimmed(),
                          p.FieldByName(QStringLiteral("MUN_EST"))->AsString().trimmed(),
                          p.FieldByName(QStringLiteral("MUN_CEP"))->AsString());
    mostraTipo();
    DBECep->setFocus();
}

void TFrmCadParceiro::ConsultaEnderecoCEP()
{
    if (!editando())
        return;
    PagParceiro->setCurrentWidget(TabInformacoes);
    DBECep->setFocus();
    const TCamposCEP campos = ConsultaCEP(m_dm, CDSCadastro->FieldByName(campo("CEP"))->AsString(), this);
    try {
        regras().PoeEndereco(*CDSCadastro, campos);
    } catch (const std::exception &) {
        Messages::caughtError();
    }
    mostraTipo();
}

bool TFrmCadParceiro::podeConsultar()
{
    if (!editando() || !ValidarCNPJ(CDSCadastro->FieldByName(campo("INF"))->AsString()))
        return false;
    return !SistemaOperacionalNaoSuportado(true);
}

QString TFrmCadParceiro::nomeFantasiaConsulta(const QString &fantasia, const QString &) const { return fantasia; }

QWidget *TFrmCadParceiro::focoAposConsulta() const { return DBEApelido; }

QWidget *TFrmCadParceiro::focoInclusao() const { return DBCTipo; }

void TFrmCadParceiro::ConsultaSituacaoCadastral()
{
    if (!podeConsultar())
        return;
    if (DBEInscricao->hasFocus())
        DBEApelido->setFocus();
    TClientDataSet &ds = *CDSCadastro;
    TFrmConComprovanteInscricao consulta(this, &m_dm.Conexao(),
                                         SomenteNumeros(ds.FieldByName(campo("INF"))->AsString()));
    Messages::execModal(&consulta);
    if (consulta.BtnGrava->property("Tag").toInt() == 99) {
        const QString razao = consulta.RazaoSocial().left(50);
        ds.FieldByName(campo("RAZ"))->SetAsString(razao);
        ds.FieldByName(campo("NMF"))->SetAsString(nomeFantasiaConsulta(consulta.NomeFantasia(), razao).left(50));
        ds.FieldByName(campo("END"))->SetAsString(consulta.Endereco().left(40));
        if (consulta.Numero().toInt() > 0)
            ds.FieldByName(campo("NRO"))->SetAsInteger(consulta.Numero().toInt());
        ds.FieldByName(campo("CPL"))->SetAsString(consulta.Complemento().left(20));
        ds.FieldByName(campo("BAI"))->SetAsString(consulta.Bairro().left(20));
        ds.FieldByName(campo("CEP"))->SetAsString(SomenteNumeros(consulta.Cep()).left(8));
        if (consulta.CodMunicipio() > 0)
            regras().PoeMunicipio(ds, consulta.CodMunicipio(), consulta.NomeMunicipio(), consulta.UF(), QString());
        mostraTipo();
    }
    if (QWidget *w = focoAposConsulta())
        w->setFocus();
}

void TFrmCadParceiro::ConsultaSintegra()
{
    if (!podeConsultar())
        return;
    if (DBEInscricao->hasFocus())
        DBEInscricaoEstadual->setFocus();
    TClientDataSet &ds = *CDSCadastro;
    const TField *uf = ds.FindField(QStringLiteral("MUN_EST"));
    TFrmConSintegra consulta(this, uf ? uf->AsString().trimmed() : QString(),
                             SomenteNumeros(ds.FieldByName(campo("INF"))->AsString()));
    Messages::execModal(&consulta);
    if (consulta.BtnGrava->property("Tag").toInt() == 99) {
        ds.FieldByName(campo("INE"))->SetAsString(consulta.IncricaoEstadual().left(20));
        DBEInscricaoMunicipal->setFocus();
    } else {
        DBEInscricaoEstadual->setFocus();
    }
}

void TFrmCadParceiro::BtnIncluiClick()
{
    TFrmCadastro::BtnIncluiClick();
    PagParceiro->setCurrentWidget(TabInformacoes);
    DBCTipo->setEnabled(true);
    DBEInscricao->setEnabled(true);
    estadosProprios();
    mostraTipo();
    if (QWidget *w = focoInclusao())
        w->setFocus();
}

void TFrmCadParceiro::BtnAlteraClick()
{
    TFrmCadastro::BtnAlteraClick();
    if (!editando())
        return;
    PagParceiro->setCurrentWidget(TabInformacoes);
    const bool trava = regras().TravaInscricao(*CDSCadastro);
    DBCTipo->setEnabled(!trava);
    DBEInscricao->setEnabled(!trava);
    estadosProprios();
    mostraTipo();
    if (trava)
        DBEApelido->setFocus();
    else if (QWidget *w = focoInclusao())
        w->setFocus();
}

void TFrmCadParceiro::BtnGravaClick()
{
    if (!editando())
        return;
    std::optional<RecusaParceiro> recusa;
    try {
        recusa = validaGravacao();
    } catch (const std::exception &) {
        Messages::caughtError();
        return;
    }
    if (recusa) {
        if (!recusa->texto.isEmpty())
            Messages::information(recusa->texto);
        if (QWidget *w = findChild<QWidget *>(recusa->foco)) {
            if (TabInformacoes->isAncestorOf(w))
                PagParceiro->setCurrentWidget(TabInformacoes);
            w->setFocus();
        }
        return;
    }
    TFrmCadastro::BtnGravaClick();
    estadosProprios();
}

void TFrmCadParceiro::BtnCancelaClick()
{
    TFrmCadastro::BtnCancelaClick();
    estadosProprios();
    if (editando())
        DBEApelido->setFocus();
}

void TFrmCadParceiro::BtnExcluiClick()
{
    TFrmCadastro::BtnExcluiClick();
    estadosProprios();
}
