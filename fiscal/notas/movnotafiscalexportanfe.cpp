#include <fiscal/notas/movnotafiscalexportanfe.h>
#include <platform/relogio.h>

#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/inifile.h>
#include <core/messages.h>
#include <core/nfecomponents.h>
#include <core/sistema.h>
#include <core/validators.h>
#include <fiscal/email/envioemail.h>
#include <platform/pdverror.h>

#include <QtCore/QDir>
#include <QtCore/QScopeGuard>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QVBoxLayout>

namespace {

QString nfxeIni(const TSistema &sistema)
{
    return sistema.GetPathDataSistema() + QStringLiteral("nfeConfig.ini");
}

// The hourglass while an action works, put back once before a box or at the end.
struct NfxeCursor {
    NfxeCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~NfxeCursor() { fim(); }
    void fim()
    {
        if (ativo)
            QApplication::restoreOverrideCursor();
        ativo = false;
    }
    bool ativo = true;
};

} // namespace

TFrmMovNotaFiscalExportaNfe::TFrmMovNotaFiscalExportaNfe(QWidget *owner, TFrmDM &dm)
    : TFrmlibFormZelto(owner),
      m_dm(dm),
      m_regras(std::make_unique<MovNotaFiscalExportaNfeRules>(dm.Conexao(), dm.QryPropriedade(), dm.Sistema()))
{
    setObjectName(QStringLiteral("FrmMovNotaFiscalExportaNfe"));
    setWindowTitle(QStringLiteral("Exporta nota fiscal"));
    auto *raiz = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    raiz->addLayout(form);
    const auto nome = [](QWidget *w, const char *n) {
        w->setObjectName(QLatin1String(n));
        return w;
    };
    RDBFaixa = new QRadioButton(QStringLiteral("Número"), this);
    RDBEmissao = new QRadioButton(QStringLiteral("Emissão"), this);
    nome(RDBFaixa, "RDBFaixa");
    nome(RDBEmissao, "RDBEmissao");
    RDBFaixa->setChecked(true);
    SEInicial = new QSpinBox(this);
    SEFinal = new QSpinBox(this);
    for (QSpinBox *s : {SEInicial, SEFinal})
        s->setRange(0, 999999999);
    nome(SEInicial, "SEInicial");
    nome(SEFinal, "SEFinal");
    auto *faixa = new QHBoxLayout;
    faixa->addWidget(RDBFaixa);
    faixa->addWidget(SEInicial);
    faixa->addWidget(new QLabel(QStringLiteral("a"), this));
    faixa->addWidget(SEFinal);
    form->addRow(faixa);
    DEApartir = new QLineEdit(this);
    DEAte = new QLineEdit(this);
    nome(DEApartir, "DEApartir");
    nome(DEAte, "DEAte");
    for (QLineEdit *e : {DEApartir, DEAte}) {
        e->setInputMask(QStringLiteral("99/99/9999;_"));
        e->setText(Relogio::hoje().toString(QStringLiteral("dd/MM/yyyy")));
        e->setEnabled(false);
    }
    auto *periodo = new QHBoxLayout;
    periodo->addWidget(RDBEmissao);
    periodo->addWidget(DEApartir);
    periodo->addWidget(new QLabel(QStringLiteral("a"), this));
    periodo->addWidget(DEAte);
    form->addRow(periodo);
    EdtDocFiscal = new QLineEdit(this);
    nome(EdtDocFiscal, "EdtDocFiscal");
    EdtDocFiscal->setMaxLength(3);
    EdtDocFiscal->setValidator(new QIntValidator(0, 999, EdtDocFiscal));
    ChkAtivo = new QCheckBox(QStringLiteral("Ativo"), this);
    nome(ChkAtivo, "ChkAtivo");
    ChkAtivo->setChecked(true);
    auto *doc = new QHBoxLayout;
    doc->addWidget(EdtDocFiscal);
    doc->addWidget(ChkAtivo);
    form->addRow(QStringLiteral("Documento fiscal"), doc);
    DESalvar = new QLineEdit(this);
    DESalvarNfce = new QLineEdit(this);
    nome(DESalvar, "DESalvar");
    nome(DESalvarNfce, "DESalvarNfce");
    const auto pasta = [this](QLineEdit *campo) {
        auto *linha = new QHBoxLayout;
        auto *escolhe = new QPushButton(QStringLiteral("..."), this);
        escolhe->setToolTip(QStringLiteral("Salvar em"));
        escolhe->setMaximumWidth(30);
        connect(escolhe, &QPushButton::clicked, this, [this, campo] {
            const QString d = QFileDialog::getExistingDirectory(this, QStringLiteral("Salvar em"), campo->text());
            if (!d.isEmpty())
                campo->setText(QDir::toNativeSeparators(d));
        });
        linha->addWidget(campo);
        linha->addWidget(escolhe);
        return linha;
    };
    form->addRow(QStringLiteral("Salvar NFe"), pasta(DESalvar));
    form->addRow(QStringLiteral("Salvar NFce"), pasta(DESalvarNfce));
    const auto marca = [this, &nome](const char *n, const char *texto) {
        auto *c = new QCheckBox(QString::fromUtf8(texto), this);
        nome(c, n);
        c->setChecked(true);
        return c;
    };
    ChkAutorizadas = marca("ChkAutorizadas", "Autorizadas");
    ChkCanceladas = marca("ChkCanceladas", "Canceladas");
    ChkDenegadas = marca("ChkDenegadas", "Denegadas");
    ChkCCe = marca("ChkCCe", "Cartas de correção (CCE)");
    ChkInutilizadas = marca("ChkInutilizadas", "Inutilizadas");
    auto *opcoes = new QHBoxLayout;
    for (QCheckBox *c : {ChkAutorizadas, ChkCanceladas, ChkDenegadas, ChkCCe, ChkInutilizadas})
        opcoes->addWidget(c);
    form->addRow(QStringLiteral("Opções"), opcoes);
    ChkXML = marca("ChkXML", "XML");
    ChkPDF = marca("ChkPDF", "PDF");
    ChkImprimir = marca("ChkImprimir", "Imprimir");
    ChkImprimir->setChecked(false);
    auto *formato = new QHBoxLayout;
    formato->addWidget(ChkXML);
    formato->addWidget(ChkPDF);
    formato->addWidget(ChkImprimir);
    form->addRow(QStringLiteral("Formato"), formato);
    CBEnviaContador = marca("CBEnviaContador", "E-mail");
    EdtContador = new QLineEdit(this);
    nome(EdtContador, "EdtContador");
    auto *envio = new QHBoxLayout;
    envio->addWidget(CBEnviaContador);
    envio->addWidget(EdtContador);
    form->addRow(QStringLiteral("Envio"), envio);
    LblMensagem = new QLabel(this);
    nome(LblMensagem, "LblMensagem");
    PBExecucao = new QProgressBar(this);
    nome(PBExecucao, "PBExecucao");
    raiz->addWidget(LblMensagem);
    raiz->addWidget(PBExecucao);
    auto *botoes = new QHBoxLayout;
    auto *confirma = new QPushButton(QStringLiteral("F8-Confirma"), this);
    nome(confirma, "BtnConfirma");
    auto *cancela = new QPushButton(QStringLiteral("Cancela"), this);
    nome(cancela, "BtnCancela");
    botoes->addStretch();
    botoes->addWidget(confirma);
    botoes->addWidget(cancela);
    raiz->addLayout(botoes);
    connect(confirma, &QPushButton::clicked, this, &TFrmMovNotaFiscalExportaNfe::BtnConfirmaClick);
    connect(cancela, &QPushButton::clicked, this, &QDialog::reject);
    connect(RDBFaixa, &QRadioButton::toggled, this, [this](bool numero) {
        SEInicial->setEnabled(numero);
        SEFinal->setEnabled(numero);
        DEApartir->setEnabled(!numero);
        DEAte->setEnabled(!numero);
    });
    connect(SEFinal, &QSpinBox::editingFinished, this, [this] {
        if (SEFinal->value() < SEInicial->value())
            SEFinal->setValue(SEInicial->value());
    });
    connect(DEAte, &QLineEdit::editingFinished, this, [this] {
        const QDate de = QDate::fromString(DEApartir->text(), QStringLiteral("dd/MM/yyyy"));
        if (QDate::fromString(DEAte->text(), QStringLiteral("dd/MM/yyyy")) < de)
            DEAte->setText(DEApartir->text());
    });
    connect(CBEnviaContador, &QCheckBox::toggled, EdtContador, &QWidget::setEnabled);

    // Activation: the accountant's address and the remembered folders.
    const Propriedades prop(dm.QryPropriedade());
    EdtContador->setText(prop.texto(QStringLiteral("PRS_ECTD")).trimmed());
    const TIniFile ini(nfxeIni(m_dm.Sistema()));
    const QString nfe = ini.ReadString(QStringLiteral("NFE"), QStringLiteral("DEDirBackupXML_Text"), QString());
    const QString nfce = ini.ReadString(QStringLiteral("NFE"), QStringLiteral("DEDirBackupXMLNfce_Text"), QString());
    mTipo = ini.ReadInteger(QStringLiteral("NFE"), QStringLiteral("CbTipoImpDANFE_ItemIndex"), 0);
    DESalvar->setText(nfe.trimmed().isEmpty() ? m_dm.Sistema().GetPathUserSistemaDocmentsNfe() : nfe);
    DESalvarNfce->setText(nfce.trimmed().isEmpty() ? m_dm.Sistema().GetPathUserSistemaDocmentsNfce() : nfce);
    m_regras->EmailConfigurado = [this] {
        const Propriedades p(m_dm.QryPropriedade());
        return m_dm.Email()
               && m_dm.Email()->VerificaConfEmailINI(m_dm.Sistema(), p.texto(QStringLiteral("PRS_ESM")), m_dm.QryAcesso(),
                                                     m_dm.QryPesGeral());
    };
    m_regras->SetComponentes(dynamic_cast<NfeComponent *>(dm.zovNFe()), dynamic_cast<NfeComponent *>(dm.zovNFCe()));
    m_regras->Cancela = [](const QString &pergunta) { return Messages::confirm(pergunta); };
    m_regras->Progresso = [this](int posicao, int total) {
        PBExecucao->setMaximum(total);
        PBExecucao->setValue(posicao);
        QApplication::processEvents();
    };
}

TFrmMovNotaFiscalExportaNfe::~TFrmMovNotaFiscalExportaNfe() = default;

void TFrmMovNotaFiscalExportaNfe::Preenche(int numero, const QDate &de, const QDate &ate, const QString &documento)
{
    SEInicial->setValue(numero);
    SEFinal->setValue(numero);
    if (de.isValid())
        DEApartir->setText(de.toString(QStringLiteral("dd/MM/yyyy")));
    if (ate.isValid())
        DEAte->setText(ate.toString(QStringLiteral("dd/MM/yyyy")));
    EdtDocFiscal->setText(documento);
}

OpcoesExportacao TFrmMovNotaFiscalExportaNfe::Opcoes() const
{
    OpcoesExportacao o;
    o.porNumero = RDBFaixa->isChecked();
    o.inicial = SEInicial->value();
    o.final_ = SEFinal->value();
    o.de = QDate::fromString(DEApartir->text(), QStringLiteral("dd/MM/yyyy"));
    o.ate = QDate::fromString(DEAte->text(), QStringLiteral("dd/MM/yyyy"));
    o.documento = EdtDocFiscal->text().trimmed();
    o.ativo = ChkAtivo->isChecked();
    o.pastaNfe = DESalvar->text();
    o.pastaNfce = DESalvarNfce->text();
    o.autorizadas = ChkAutorizadas->isChecked();
    o.canceladas = ChkCanceladas->isChecked();
    o.denegadas = ChkDenegadas->isChecked();
    o.cce = ChkCCe->isChecked();
    o.inutilizadas = ChkInutilizadas->isChecked();
    o.xml = ChkXML->isChecked();
    o.pdf = ChkPDF->isChecked();
    o.imprimir = ChkImprimir->isChecked();
    o.tipoImpressao = mTipo;
    o.email = CBEnviaContador->isChecked();
    o.contador = EdtContador->text().trimmed();
    return o;
}

void TFrmMovNotaFiscalExportaNfe::BtnConfirmaClick()
{
    const OpcoesExportacao o = Opcoes();
    CampoExportacao foco = CampoExportacao::Nenhum;
    if (const Result<void> v = MovNotaFiscalExportaNfeRules::Valida(o, foco); !v) {
        Messages::information(v.message());
        switch (foco) {
        case CampoExportacao::Inicial: SEInicial->setFocus(); break;
        case CampoExportacao::Apartir: DEApartir->setFocus(); break;
        case CampoExportacao::Autorizadas: ChkAutorizadas->setFocus(); break;
        case CampoExportacao::Documento: EdtDocFiscal->setFocus(); break;
        case CampoExportacao::Nenhum: break;
        }
        return;
    }
    if (o.email && !o.contador.isEmpty() && !ValidaEmail(o.contador, true, false)) {
        EdtContador->setFocus();
        return;
    }
    PBExecucao->setValue(0);
    NfxeCursor cursor;
    try {
        const Result<ResultadoExportacao> r = m_regras->Exporta(o);
        if (!r) {
            cursor.fim();
            Messages::information(r.message());
            return;
        }
        if (r.value().interrompida) {
            // Nothing is zipped nor mailed after a stop; what was written stays.
            cursor.fim();
            Messages::information(QStringLiteral("Exportação cancelada: os arquivos já gerados foram mantidos e "
                                                 "nenhum e-mail foi enviado."));
            return;
        }
        const Result<QString> mail = m_regras->EnviaContador(o, r.value(), [this](const QString &t) {
            LblMensagem->setText(t);
            QApplication::processEvents();
        });
        cursor.fim();
        if (!mail) {
            Messages::information(mail.message());
            return;
        }
        if (!mail.value().isEmpty())
            Messages::information(mail.value());
    } catch (const PdvError &) {
        cursor.fim();
        Messages::caughtError();
        return;
    }
    Messages::information(QStringLiteral("Notas fiscais exportadas com sucesso!"));
    accept();
}

void TFrmMovNotaFiscalExportaNfe::FormShow()
{
    TFrmlibFormZelto::FormShow();
    EdtDocFiscal->setFocus();
}

void TFrmMovNotaFiscalExportaNfe::FormClose()
{
    TIniFile ini(nfxeIni(m_dm.Sistema()));
    if (!DESalvar->text().trimmed().isEmpty())
        ini.WriteString(QStringLiteral("NFE"), QStringLiteral("DEDirBackupXML_Text"), DESalvar->text().trimmed());
    if (!DESalvarNfce->text().trimmed().isEmpty())
        ini.WriteString(QStringLiteral("NFE"), QStringLiteral("DEDirBackupXMLNfce_Text"),
                        DESalvarNfce->text().trimmed());
    TFrmlibFormZelto::FormClose();
}

void TFrmMovNotaFiscalExportaNfe::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F8 && event->modifiers() == Qt::NoModifier) {
        BtnConfirmaClick();
        return;
    }
    TFrmlibFormZelto::FormKeyDown(event);
}
