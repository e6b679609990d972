/*
 * Shows the Sintegra screen and writes FISCAL.TXT from what it holds. The constructor builds the
 * fields and loads the contact from the station INI, and FormShow proposes the month and the
 * inventory date. BtnGravaClick checks the contact and the month, stores the contact and calls
 * Sintegra(), which opens the target, has GeradorSintegra make the whole content in memory and
 * then commits it. Errors thrown on that path end as a message in BtnGravaClick.
 */
#include <fiscal/tributos/relsintegra.h>
#include <platform/relogio.h>

#include <core/check.h>
#include <core/dateutils.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/inifile.h>
#include <core/messages.h>
#include <core/sistema.h>
#include <fiscal/tributos/relsintegra_rules.h>
#include <framework/formulario.h>
#include <platform/pdverror.h>
#include <widgets/mesanoedit.h>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

namespace {

// The constructor reads and BtnGravaClick writes under this section name, so a change here loses
// the contacts already stored.
const QString kSecaoSintegra = QStringLiteral("Sintegra");

// The masks leave their parentheses and hyphen in text(), so "(48)" must become "48" before it is
// tested, stored or passed on. A field with nothing typed gives an empty string.
QString relSintegraDigitos(const QLineEdit *e)
{
    return SintegraArquivo::Digitos(e->text());
}

} // namespace

TFrmRelSintegra::TFrmRelSintegra(QWidget *aOwner, TFrmDM &dm, TParametro *parametro)
    : TFrmRelatorio(aOwner, &dm, parametro), m_dm(dm)
{
    setObjectName(QStringLiteral("FrmRelSintegra"));
    setWindowTitle(QStringLiteral("Sintegra"));
    BtnGrava->setObjectName(QStringLiteral("BtnConfirma"));
    BtnCancela->setText(QStringLiteral("Fecha"));
    auto *g = new QGridLayout(ClientArea());
    EdtRespSintegra = new QLineEdit(ClientArea());
    EdtRespSintegra->setObjectName(QStringLiteral("EdtRespSintegra"));
    EdtRespSintegra->setMaxLength(28);
    // textEdited fires for typing and not for setText, so the handler does not call itself. The
    // cursor is read first because setText moves it to the end, which would disturb typing in the
    // middle of the name.
    connect(EdtRespSintegra, &QLineEdit::textEdited, this, [this](const QString &t) {
        const int pos = EdtRespSintegra->cursorPosition();
        EdtRespSintegra->setText(t.toUpper());
        EdtRespSintegra->setCursorPosition(pos);
    });
    EdtDDDSintegra = new QLineEdit(ClientArea());
    EdtDDDSintegra->setObjectName(QStringLiteral("EdtDDDSintegra"));
    // In a Qt mask "0" accepts a digit without demanding it, so a field left empty or half filled
    // still raises no objection here.
    EdtDDDSintegra->setInputMask(QStringLiteral("(00)"));
    EdtFoneSintegra = new QLineEdit(ClientArea());
    EdtFoneSintegra->setObjectName(QStringLiteral("EdtFoneSintegra"));
    EdtFoneSintegra->setInputMask(QStringLiteral("0000-00000"));
    EdtInicio = new QLineEdit(ClientArea());
    EdtInicio->setObjectName(QStringLiteral("EdtInicio"));
    EdtInicio->setInputMask(QStringLiteral("00/0000"));
    UpdInicioUp = new QToolButton(ClientArea());
    UpdInicioUp->setObjectName(QStringLiteral("UpdInicioUp"));
    UpdInicioUp->setArrowType(Qt::UpArrow);
    UpdInicioDown = new QToolButton(ClientArea());
    UpdInicioDown->setObjectName(QStringLiteral("UpdInicioDown"));
    UpdInicioDown->setArrowType(Qt::DownArrow);
    CBApresentacao = new QComboBox(ClientArea());
    CBApresentacao->setObjectName(QStringLiteral("CBApresentacao"));
    CBApresentacao->addItems({QStringLiteral("1 - Normal"), QStringLiteral("2 - Retificação total de arquivo"),
                              QStringLiteral("3 - Retificação aditiva")});
    ChkValidaPR = new QCheckBox(QStringLiteral("Gerar no layout VALIDA-PR"), ClientArea());
    ChkValidaPR->setObjectName(QStringLiteral("ChkValidaPR"));
    DEate = new QDateEdit(ClientArea());
    DEate->setObjectName(QStringLiteral("DEate"));
    DEate->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DEate->setCalendarPopup(true);
    DESalvar = new QLineEdit(ClientArea());
    DESalvar->setObjectName(QStringLiteral("DESalvar"));
    auto *escolhe = new QToolButton(ClientArea());
    escolhe->setObjectName(QStringLiteral("BtnDESalvar"));
    escolhe->setText(QStringLiteral("..."));

    auto *fone = new QHBoxLayout;
    fone->addWidget(EdtDDDSintegra);
    fone->addWidget(EdtFoneSintegra);
    auto *mes = new QHBoxLayout;
    mes->addWidget(EdtInicio);
    mes->addWidget(UpdInicioUp);
    mes->addWidget(UpdInicioDown);
    auto *pasta = new QHBoxLayout;
    pasta->addWidget(DESalvar);
    pasta->addWidget(escolhe);
    // The label uses the current row and the field beside it advances the counter, which keeps the
    // pair on one row.
    int linha = 0;
    g->addWidget(new QLabel(QStringLiteral("Responsável"), ClientArea()), linha, 0);
    g->addWidget(EdtRespSintegra, linha++, 1);
    g->addWidget(new QLabel(QStringLiteral("Fone"), ClientArea()), linha, 0);
    g->addLayout(fone, linha++, 1);
    g->addWidget(new QLabel(QStringLiteral("Período"), ClientArea()), linha, 0);
    g->addLayout(mes, linha++, 1);
    g->addWidget(new QLabel(QStringLiteral("Apresentação"), ClientArea()), linha, 0);
    g->addWidget(CBApresentacao, linha++, 1);
    g->addWidget(ChkValidaPR, linha++, 1);
    g->addWidget(new QLabel(QStringLiteral("Inventário em"), ClientArea()), linha, 0);
    g->addWidget(DEate, linha++, 1);
    g->addWidget(new QLabel(QStringLiteral("Salvar FISCAL.TXT em:"), ClientArea()), linha, 0);
    g->addLayout(pasta, linha++, 1);

    connect(EdtInicio, &QLineEdit::editingFinished, this, [this] { ValidaMesAnoEdit(EdtInicio); });
    for (QToolButton *b : {UpdInicioUp, UpdInicioDown})
        connect(b, &QToolButton::clicked, this, [this, b] {
            // Stepping needs a readable month to start from; with an invalid one the arrows do
            // nothing. The flag is true for the down arrow.
            if (MesAnoValido(EdtInicio->text()))
                AvancaMesAnoEdit(EdtInicio, b == UpdInicioDown);
        });
    connect(DESalvar, &QLineEdit::editingFinished, this, &TFrmRelSintegra::DESalvarExit);
    connect(escolhe, &QToolButton::clicked, this, [this] {
        const QString d =
            QFileDialog::getExistingDirectory(this, QStringLiteral("Salvar FISCAL.TXT em:"), DESalvar->text());
        if (!d.isEmpty())
            DESalvar->setText(QDir::toNativeSeparators(d));
    });

    // The VALIDA-PR layout is proposed when the branch's state is PR; the user can still change
    // the box.
    ChkValidaPR->setChecked(Propriedades(m_dm.QryPropriedade()).texto(QStringLiteral("MUN_EST")).trimmed()
                                == QLatin1String("PR"));
    DESalvar->setText(m_dm.Sistema().GetPathUserSistemaDocmentsInformativo());
    // The phone fields are stored as bare digits. Their masks are already set at this point, so
    // setText puts the punctuation back.
    TIniFile ini(ArquivoIni(m_dm.Sistema()));
    EdtRespSintegra->setText(ini.ReadString(kSecaoSintegra, QStringLiteral("EdtRespSintegra"), QString()));
    EdtDDDSintegra->setText(ini.ReadString(kSecaoSintegra, QStringLiteral("EdtDDDSintegra"), QString()));
    EdtFoneSintegra->setText(ini.ReadString(kSecaoSintegra, QStringLiteral("EdtFoneSintegra"), QString()));
}

QString TFrmRelSintegra::ArquivoIni(const TSistema &sistema)
{
    // The name is appended without a separator, so the data path has to end in one.
    return sistema.GetPathDataSistema() + QStringLiteral("ViduRID_PAF_ECF.ini");
}

// Runs after the constructor and sets the dates afresh at each showing. In January 2024 the month
// offered is "12/2023"; on 31 March addMonths goes back to the last day of February, so no month
// is skipped.
void TFrmRelSintegra::FormShow()
{
    TFrmRelatorio::FormShow();
    EdtInicio->setText(Relogio::hoje().addMonths(-1).toString(QStringLiteral("MM/yyyy")));
    DEate->setDate(Relogio::hoje());
}

void TFrmRelSintegra::DESalvarExit()
{
    if (QDir(DESalvar->text().trimmed()).exists())
        return;
    Messages::error(QStringLiteral("Diretório inválido!"));
    DESalvar->setFocus();
}

// The contact is stored before the file is made, so it is remembered even when the generation
// fails.
void TFrmRelSintegra::BtnGravaClick()
{
    // The phone fields are tested by their digits because the mask characters alone make text()
    // non-empty.
    if (EdtRespSintegra->text().trimmed().isEmpty() || relSintegraDigitos(EdtDDDSintegra).isEmpty()
        || relSintegraDigitos(EdtFoneSintegra).isEmpty()) {
        Messages::information(QStringLiteral("Favor Verificar os Dados Do Responsável."));
        EdtRespSintegra->setFocus();
        return;
    }
    // Repeated here because a keyboard shortcut need not take the focus from the month field, in
    // which case editingFinished has not run yet.
    ValidaMesAnoEdit(EdtInicio);
    if (!MesAnoValido(EdtInicio->text()))
        return;
    TIniFile ini(ArquivoIni(m_dm.Sistema()));
    ini.WriteString(kSecaoSintegra, QStringLiteral("EdtRespSintegra"), EdtRespSintegra->text());
    ini.WriteString(kSecaoSintegra, QStringLiteral("EdtDDDSintegra"), relSintegraDigitos(EdtDDDSintegra));
    ini.WriteString(kSecaoSintegra, QStringLiteral("EdtFoneSintegra"), relSintegraDigitos(EdtFoneSintegra));
    // Both the PdvError thrown by Sintegra() and database errors end here, since an exception must
    // not leave a Qt slot.
    try {
        Sintegra();
    } catch (...) {
        Messages::caughtError(QStringLiteral("Erro ao Gerar Arquivo.\r"));
    }
}

// The branch and the target file are settled before the slow part starts, so an unknown branch or
// an unwritable folder is reported at once.
void TFrmRelSintegra::Sintegra()
{
    GeradorSintegra gerador(m_dm.Conexao());
    const Result<SintegraFilial> filial =
        gerador.Filial(Propriedades(m_dm.QryPropriedade()).texto(QStringLiteral("FIL_INF")));
    if (!filial) {
        Messages::information(filial.message());
        return;
    }
    // A folder that ends in a backslash would give two before the file name: "C:\docs\" becomes
    // "C:\docs\\FISCAL.TXT", then "C:\docs\FISCAL.TXT", then "C:/docs/FISCAL.TXT". The last
    // replace covers systems where fromNativeSeparators leaves backslashes alone.
    QString caminho = DESalvar->text().trimmed() + QStringLiteral("\\FISCAL.TXT");
    caminho.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    caminho = QDir::fromNativeSeparators(caminho).replace(QLatin1Char('\\'), QLatin1Char('/'));
    // QSaveFile writes to a temporary file and replaces the target at commit(), so a failure
    // halfway keeps the earlier file.
    QSaveFile arquivo(caminho);
    // Ok tries the same path again, for instance after the folder was created meanwhile; another
    // answer gives up with nothing written.
    while (!arquivo.open(QIODevice::WriteOnly)) {
        MessageRequest r;
        r.kind = MessageKind::Error;
        r.text = QStringLiteral("Diretório Inválido!");
        r.buttons = MessageButtons::OkCancel;
        if (Messages::show(r) != MessageReply::Ok)
            return;
    }
    ParametrosSintegra p;
    // "02/2024" gives 2024-02-01 as the start; one month on and one day back gives 2024-02-29 as
    // the end.
    p.inicio = QDate::fromString(QStringLiteral("01/") + EdtInicio->text(), QStringLiteral("dd/MM/yyyy"));
    p.fim = p.inicio.addMonths(1).addDays(-1);
    p.inventario = DEate->date();
    // The list position plus one is the code, so the order of the entries in CBApresentacao must
    // follow the numbers in their captions.
    p.finalidade = CBApresentacao->currentIndex() + 1;
    p.validaPR = ChkValidaPR->isChecked();
    p.responsavel = EdtRespSintegra->text().trimmed();
    p.ddd = relSintegraDigitos(EdtDDDSintegra);
    p.fone = relSintegraDigitos(EdtFoneSintegra);
    {
        // The hourglass only while the file is made: every box below has the normal cursor.
        struct Ampulheta {
            Ampulheta() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
            // Also runs when an exception leaves the block, so the cursor is back before
            // BtnGravaClick shows the error.
            ~Ampulheta() { QGuiApplication::restoreOverrideCursor(); }
        } ampulheta;
        const Result<QByteArray> conteudo = gerador.Gera(filial.value(), p);
        if (!conteudo) {
            // Nothing reaches FISCAL.TXT: the file written last time stays as it was.
            arquivo.cancelWriting();
            throw PdvError(conteudo.message());
        }
        // A short write skips commit(), and the temporary file is then dropped with the object.
        if (arquivo.write(conteudo.value()) != conteudo.value().size() || !arquivo.commit())
            throw PdvError(QStringLiteral("Não foi possível gravar %1: %2").arg(caminho, arquivo.errorString()));
    }
    // Warnings come after the commit: they do not stop the file, they tell what to look at in it.
    for (const QString &aviso : gerador.Avisos())
        Messages::warning(aviso);
    Messages::information(QStringLiteral("Arquivo Gerado com Sucesso!\rArquivo gerado em: ")
                          + QDir::toNativeSeparators(QFileInfo(caminho).absolutePath()));
}

void RegistraTelaRelSintegra(TFrmDM &dm)
{
    // The factory keeps a reference to dm, which must therefore outlive the registration.
    TFormulario::RegistrarFabrica(QStringLiteral("TFrmRelSintegra"), &TFrmRelSintegra::staticMetaObject,
                                  [&dm](QWidget *owner, TParametro *parametro) -> QWidget * {
                                      return new TFrmRelSintegra(owner, dm, parametro);
                                  });
}
