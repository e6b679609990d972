/*
 * Lets the user pick a period and a layout, then makes the sales file as Sintegra or Sped, signs
 * it on request and offers to mail it. BtnGravaClick drives this: it checks the fields, calls
 * Sintegra() or Sped(), and goes on only when that returns true. Both store the file's name in
 * mArquivo, which the signing and the mail then use. The fields are loaded from an ini file by the
 * constructor and saved by FormClose. Errors thrown on the way end in the handler of
 * BtnGravaClick.
 */
#include <fiscal/tributos/ecfvendasperiodo.h>
#include <platform/relogio.h>

#include <core/check.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/inifile.h>
#include <core/messages.h>
#include <core/sistema.h>
#include <core/textutils.h>
#include <core/validators.h>
#include <fiscal/email/envioemail.h>
#include <fiscal/paf/dm_arquivoauxiliar.h>
#include <fiscal/tributos/ecfvendasperiodo_sped.h>
#include <fiscal/tributos/relsintegra_rules.h>
#include <framework/cadastro.h>
#include <framework/formulario.h>
#include <framework/parametro.h>
#include <platform/ecf/pdvecf.h>
#include <platform/pdverror.h>

#include <widgets/dataedit.h>

#include <QtCore/QDateTime>
#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QSaveFile>
#include <QtCore/QScopedValueRollback>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// The section serves both layouts: the Sped fields are kept under it too, so renaming it would
// lose the saved values.
const QString kSecaoVendasPeriodo = QStringLiteral("Sintegra");
// The inventory field's empty value.
const QDate kSemInventario(1899, 12, 30);

// Qt takes forward slashes on every platform, while mArquivo is built from a folder that may hold
// backslashes: "C:\PAF\a.TXT" gives "C:/PAF/a.TXT". mArquivo itself keeps its spelling, so convert
// it wherever it is opened.
QString vendasPeriodoCaminho(const QString &nome)
{
    return QString(nome).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

// The hourglass while the file is made and signed.
struct VendasPeriodoAmpulheta {
    // Override cursors are stacked, so each set needs one restore. The destructor gives it on an
    // early return and on an exception as well.
    VendasPeriodoAmpulheta() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~VendasPeriodoAmpulheta() { QGuiApplication::restoreOverrideCursor(); }
};

} // namespace

// Builds the widgets, connects them and then loads their values. Loading runs none of the exit
// handlers, because editingFinished comes from leaving a field or pressing Enter and not from
// setText or setDate.
TFrmEcfVendasPeriodo::TFrmEcfVendasPeriodo(QWidget *aOwner, TFrmDM &dm, TParametro *parametro,
                                           MostraOcorrencias mostraOcorrencias)
    : TFrmRelatorio(aOwner, &dm, parametro), m_dm(dm), m_mostraOcorrencias(std::move(mostraOcorrencias))
{
    setObjectName(QStringLiteral("FrmEcfVendasPeriodo"));
    setWindowTitle(QStringLiteral("Vendas do Período"));
    BtnGrava->setObjectName(QStringLiteral("BtnConfirma"));
    BtnCancela->setText(QStringLiteral("Fecha"));
    auto *caixa = new QGroupBox(QStringLiteral("&Informe..."), ClientArea());
    auto *fora = new QVBoxLayout(ClientArea());
    fora->addWidget(caixa);
    auto *g = new QGridLayout(caixa);
    const auto texto = [this, caixa](const char *nome, int maximo, bool maiusculas) {
        auto *e = new QLineEdit(caixa);
        e->setObjectName(QLatin1String(nome));
        // A maximum of 0 means no limit is set here; a mask sets its own length.
        if (maximo > 0)
            e->setMaxLength(maximo);
        if (maiusculas)
            connect(e, &QLineEdit::textEdited, this, [e](const QString &t) {
                // setText moves the cursor to the end, so its place is kept and put back;
                // otherwise typing in the middle of a word would jump. textEdited is not sent for
                // setText, so this does not call itself.
                const int pos = e->cursorPosition();
                e->setText(t.toUpper());
                e->setCursorPosition(pos);
            });
        return e;
    };
    const auto data = [caixa](const char *nome) {
        auto *d = new QDateEdit(caixa);
        d->setObjectName(QLatin1String(nome));
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
        AceitaDataDigitada(d);
        return d;
    };
    EdtRespSintegra = texto("EdtRespSintegra", 28, true);
    EdtDDDSintegra = texto("EdtDDDSintegra", 0, false);
    EdtDDDSintegra->setInputMask(QStringLiteral("(99);_"));
    EdtFoneSintegra = texto("EdtFoneSintegra", 0, false);
    EdtFoneSintegra->setInputMask(QStringLiteral("9999-9999;_"));
    EdtInicio = data("EdtInicio");
    EdtFinal = data("EdtFinal");
    CBlayout = new QComboBox(caixa);
    CBlayout->setObjectName(QStringLiteral("CBlayout"));
    CBlayout->addItems({QStringLiteral("Sintegra - Convênio 57/95"), QStringLiteral("Sped - Ato COTEPE/ICMS 09/08")});
    EdtContador = texto("EdtContador", 40, true);
    EdtCpf = texto("EdtCpf", 0, false);
    EdtCpf->setInputMask(QStringLiteral("999.999.999-99;_"));
    EdtCrc = texto("EdtCrc", 0, false);
    // The > is no position of its own: it turns the letters after it into upper case. A full value
    // looks like 1SP123456/O-2.
    EdtCrc->setInputMask(QStringLiteral("9>AA999999/A-9;_"));
    EdtMunicipio = texto("EdtMunicipio", 8, false);
    // Digits only; an empty field still counts as left, so it opens the chooser.
    EdtMunicipio->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), EdtMunicipio));
    BtnMunicipio = new QToolButton(caixa);
    BtnMunicipio->setObjectName(QStringLiteral("BtnMunicipio"));
    BtnMunicipio->setText(QStringLiteral("..."));
    DEate = data("DEate");
    // The inventory date may be left empty: no inventory in the file.
    DEate->setMinimumDate(kSemInventario);
    // Qt shows this text in place of the minimum date. It has to be a blank, because an empty
    // string would switch the feature off and show 30/12/1899.
    DEate->setSpecialValueText(QStringLiteral(" "));
    // Sends the keys of this field through eventFilter, where Delete and Backspace empty it.
    DEate->installEventFilter(this);
    EdtEmail = texto("EdtEmail", 40, false);
    EdtReceitaIcms = texto("EdtReceitaIcms", 10, true);
    EdtDiaVencimento = texto("EdtDiaVencimento", 2, false);
    EdtDiaVencimento->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), EdtDiaVencimento));
    EdtEcf = texto("EdtEcf", 20, true);
    CBPerfil = new QComboBox(caixa);
    CBPerfil->setObjectName(QStringLiteral("CBPerfil"));
    CBPerfil->addItems({QStringLiteral("Perfil A"), QStringLiteral("Perfil B")});
    // Same default as the one used below when the ini file has no CBPerfil entry.
    CBPerfil->setCurrentIndex(1);
    ChkEAD = new QCheckBox(QStringLiteral("Gera EAD"), caixa);
    ChkEAD->setObjectName(QStringLiteral("ChkEAD"));
    DESalvar = texto("DESalvar", 0, false);
    // The user cannot change the folder: it is filled once below and reached by neither mouse nor
    // Tab.
    DESalvar->setReadOnly(true);
    DESalvar->setFocusPolicy(Qt::NoFocus);
    LblMensagem = new QLabel(ClientArea());
    LblMensagem->setObjectName(QStringLiteral("LblMensagem"));
    fora->addWidget(LblMensagem);

    auto *fone = new QHBoxLayout;
    fone->addWidget(EdtDDDSintegra);
    fone->addWidget(EdtFoneSintegra);
    auto *periodo = new QHBoxLayout;
    periodo->addWidget(EdtInicio);
    periodo->addWidget(new QLabel(QStringLiteral("a"), caixa));
    periodo->addWidget(EdtFinal);
    int linha = 0;
    // Takes either a widget or a layout: with a null widget, the layout must be given. linha moves
    // on only with the second column, so label and field share a row.
    const auto linhaDe = [&](const char *rotulo, QWidget *w, QLayout *l = nullptr) {
        g->addWidget(new QLabel(QString::fromUtf8(rotulo), caixa), linha, 0);
        if (w)
            g->addWidget(w, linha++, 1);
        else
            g->addLayout(l, linha++, 1);
    };
    linhaDe("Responsável", EdtRespSintegra);
    linhaDe("Fone", nullptr, fone);
    linhaDe("Período", nullptr, periodo);
    linhaDe("Layout", CBlayout);
    linhaDe("Contador", EdtContador);
    linhaDe("CPF", EdtCpf);
    linhaDe("CRC", EdtCrc);
    auto *municipio = new QHBoxLayout;
    municipio->addWidget(EdtMunicipio);
    municipio->addWidget(BtnMunicipio);
    linhaDe("Município", nullptr, municipio);
    linhaDe("Inventário Em", DEate);
    linhaDe("Email", EdtEmail);
    linhaDe("Receita do ICMS", EdtReceitaIcms);
    linhaDe("Dia de vencimento", EdtDiaVencimento);
    linhaDe("Nº série ECF", EdtEcf);
    linhaDe("Perfil", CBPerfil);
    // The check box carries its own caption, so it skips linhaDe but must still advance linha.
    g->addWidget(ChkEAD, linha++, 1);
    linhaDe("Pasta de destino:", DESalvar);

    connect(EdtInicio, &QDateEdit::editingFinished, this, &TFrmEcfVendasPeriodo::EdtInicioExit);
    connect(EdtFinal, &QDateEdit::editingFinished, this, &TFrmEcfVendasPeriodo::EdtFinalExit);
    connect(EdtMunicipio, &QLineEdit::editingFinished, this, &TFrmEcfVendasPeriodo::EdtMunicipioExit);
    connect(BtnMunicipio, &QToolButton::clicked, this, &TFrmEcfVendasPeriodo::BtnMunicipioClick);

    // The file name is appended directly to this text, so the folder has to end with a separator.
    DESalvar->setText(PafAuxiliaryFile::DiretorioPAFECF(m_dm.Sistema()));
    // The printer's serial comes from the auxiliary record and not from the ini file. Without that
    // record the field starts empty, and the user may type one.
    if (m_dm.pArquivoAuxiliar())
        EdtEcf->setText(m_dm.pArquivoAuxiliar()->NumeroSerie20());
    const TIniFile ini(ArquivoIni(m_dm.Sistema()));
    // The ini key is the object name plus ".Text", so renaming a widget drops its saved value.
    // FormClose writes the same list, and the two must change together.
    for (QLineEdit *e : {EdtDDDSintegra, EdtFoneSintegra, EdtRespSintegra, EdtContador, EdtCpf, EdtCrc, EdtMunicipio,
                         EdtEmail, EdtReceitaIcms, EdtDiaVencimento})
        e->setText(ini.ReadString(kSecaoVendasPeriodo, e->objectName() + QStringLiteral(".Text"), QString()));
    CBlayout->setCurrentIndex(ini.ReadInteger(kSecaoVendasPeriodo, QStringLiteral("CBlayout.ItemIndex"), 0));
    CBPerfil->setCurrentIndex(ini.ReadInteger(kSecaoVendasPeriodo, QStringLiteral("CBPerfil.ItemIndex"), 1));
    const QDate hoje = Relogio::hoje();
    for (QDateEdit *d : {EdtInicio, EdtFinal, DEate})
        d->setDate(hoje);
}

QString TFrmEcfVendasPeriodo::ArquivoIni(const TSistema &sistema)
{
    return sistema.GetPathDataSistema() + QStringLiteral("ViduRID_PAF_ECF.ini");
}

void TFrmEcfVendasPeriodo::FormShow()
{
    // The dates are set again on each show, so a form built earlier does not keep an old day or
    // the last period chosen.
    TFrmRelatorio::FormShow();
    const QDate hoje = Relogio::hoje();
    for (QDateEdit *d : {EdtInicio, EdtFinal, DEate})
        d->setDate(hoje);
}

void TFrmEcfVendasPeriodo::FormClose()
{
    // Saves what is in the fields whether or not a file was made. The dates, the printer's serial
    // and the EAD box are not kept.
    TIniFile ini(ArquivoIni(m_dm.Sistema()));
    for (QLineEdit *e : {EdtDDDSintegra, EdtFoneSintegra, EdtRespSintegra, EdtContador, EdtCpf, EdtCrc, EdtMunicipio,
                         EdtEmail, EdtReceitaIcms, EdtDiaVencimento})
        ini.WriteString(kSecaoVendasPeriodo, e->objectName() + QStringLiteral(".Text"), e->text());
    ini.WriteInteger(kSecaoVendasPeriodo, QStringLiteral("CBlayout.ItemIndex"), CBlayout->currentIndex());
    ini.WriteInteger(kSecaoVendasPeriodo, QStringLiteral("CBPerfil.ItemIndex"), CBPerfil->currentIndex());
    TFrmRelatorio::FormClose();
}

VendasPeriodoTabelas &TFrmEcfVendasPeriodo::Tabelas()
{
    // Made on first use and kept for the life of the form, so the steps of Sped() work on the same
    // object.
    if (!mTabelas) {
        mTabelas = std::make_unique<VendasPeriodoTabelas>(m_dm.Conexao());
    }
    return *mTabelas;
}

void TFrmEcfVendasPeriodo::GravaProdutos()
{
    // The serial is cut to 20 characters, the limit of the field, and a null inventory date stands
    // for no inventory.
    Tabelas().GravaProdutos(EdtInicio->date(), EdtFinal->date(), EdtEcf->text().left(20), Inventario());
}

void TFrmEcfVendasPeriodo::GravaItens(qint64 codigo)
{
    Tabelas().GravaItens(codigo);
}

QString TFrmEcfVendasPeriodo::CfopPadrao()
{
    return Tabelas().CfopPadrao(m_dm.QryPropriedade());
}

void TFrmEcfVendasPeriodo::EdtInicioExit()
{
    // A start after the end pulls the end along: with 15/03 to 10/03 the end becomes 15/03.
    // setDate does not trigger EdtFinalExit, so the inventory date stays as it is.
    if (EdtInicio->date() > EdtFinal->date())
        EdtFinal->setDate(EdtInicio->date());
}

QDate TFrmEcfVendasPeriodo::Inventario() const
{
    // Turns the field's empty value into a null date, which is how the generators are told there
    // is none. Read the date through here, or 30/12/1899 would pass for a real one.
    return DEate->date() == kSemInventario ? QDate() : DEate->date();
}

bool TFrmEcfVendasPeriodo::eventFilter(QObject *objeto, QEvent *evento)
{
    // QDateEdit has no empty state of its own, so these keys set the minimum date, which shows as
    // a blank. Returning true keeps the key from the editor, which would otherwise also apply it
    // to the day, month or year.
    if (objeto == DEate && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(evento)->key();
        if (tecla == Qt::Key_Delete || tecla == Qt::Key_Backspace) {
            DEate->setDate(kSemInventario);
            return true;
        }
    }
    return TFrmRelatorio::eventFilter(objeto, evento);
}

void TFrmEcfVendasPeriodo::EdtFinalExit()
{
    // An end before the start is not corrected, unlike in EdtInicioExit: the user is sent back to
    // the field and the inventory date is left alone.
    if (EdtFinal->date() < EdtInicio->date()) {
        EdtFinal->setFocus();
        return;
    }
    // A valid end date becomes the inventory date as well, also after that one was emptied, so it
    // has to be emptied after the period is set.
    DEate->setDate(EdtFinal->date());
}

void TFrmEcfVendasPeriodo::BtnGravaClick()
{
    if (EdtRespSintegra->text().trimmed().isEmpty() || EdtDDDSintegra->text().trimmed().isEmpty()
        || EdtFoneSintegra->text().trimmed().isEmpty()) {
        Messages::information(QStringLiteral("Favor Verificar os Dados Do Responsável."));
        EdtRespSintegra->setFocus();
        return;
    }
    // The address is required for the Sped layout, index 1. For Sintegra it may be blank, and then
    // no mail is offered.
    if (EdtEmail->text().trimmed().isEmpty() && CBlayout->currentIndex() == 1) {
        Messages::information(QStringLiteral("Favor Informar o Email!"));
        EdtEmail->setFocus();
        return;
    }
    try {
        {
            // The inner block ends the hourglass before the question about the mail. Messages
            // shown inside Sintegra() or Sped() still appear under it.
            VendasPeriodoAmpulheta ampulheta;
            // Stopped before writing: there is no file to sign or to send.
            if (!(CBlayout->currentIndex() == 0 ? Sintegra() : Sped()))
                return;
            // The file must already be committed under its final name, and signing comes before
            // the mail so that the attachment is the signed file.
            if (ChkEAD->isChecked()) {
                if (!m_dm.ECF())
                    PDV_SERVICO_AUSENTE("ECF");
                m_dm.ECF()->AssinaArquivoComEAD(vendasPeriodoCaminho(mArquivo));
            }
        }
        // An empty address is no address: nothing is offered.
        const QString email = EdtEmail->text().trimmed();
        // The tests run left to right, so the question appears only for an address that passed the
        // check. An invalid one is skipped without a message.
        if (!email.isEmpty() && ValidaEmail(email, false, false)
            && Messages::confirm(QStringLiteral("Deseja enviar para o e-mail ") + email
                                 + QStringLiteral(" o arquivo de ") + CBlayout->currentText()))
            EnviaArquivoEmail(mArquivo);
    } catch (...) {
        // The errors of the generators, the write and the signing meet here. The hourglass is
        // already gone, as leaving the inner block destroyed it.
        Messages::caughtError(QStringLiteral("Erro ao Gerar Arquivo.\r"));
    }
}

// Returns false only when the user gives up on opening the file; other failures are thrown to
// BtnGravaClick. On true the file is on disk under mArquivo.
bool TFrmEcfVendasPeriodo::Sintegra()
{
    const QString laudo = m_dm.pArquivoAuxiliar() ? m_dm.pArquivoAuxiliar()->NumLaudo : QString();
    // The time to the second keeps successive files apart: 5 March 2024 at 14:30:09 gives
    // 05032024143009.TXT, after the LAUDO number when there is one.
    mArquivo = DESalvar->text() + laudo + Relogio::agora().toString(QStringLiteral("ddMMyyyyhhmmss"))
               + QStringLiteral(".TXT");
    // Opened before the data is gathered, so a bad folder shows up before the long work. The
    // content goes to a temporary file until commit().
    QSaveFile arquivo(vendasPeriodoCaminho(mArquivo));
    // OK tries the same path again, which helps when the folder or drive has come back; Cancel
    // ends the run without a file.
    while (!arquivo.open(QIODevice::WriteOnly)) {
        MessageRequest r;
        r.kind = MessageKind::Error;
        r.text = QStringLiteral("Diretório Inválido!");
        r.buttons = MessageButtons::OkCancel;
        if (Messages::show(r) != MessageReply::Ok)
            return false;
    }
    SintegraFilial filial;
    // Without branch data the fields stay as SintegraFilial sets them, and the generator is still
    // called.
    if (const TInformacaoFilial *f = m_dm.pInfFilial()) {
        filial.cnpj = f->CNPJFilial;
        filial.inscricaoEstadual = f->InscricaoEstadual;
        filial.razaoSocial = f->RazaoSocial;
        filial.endereco = f->Endereco;
        filial.numero = f->Numero;
        filial.bairro = f->Bairro;
        filial.municipio = f->Municipio;
        filial.uf = f->UF;
        filial.cep = f->CEP;
        filial.complemento = f->Complemento;
        // The first two characters are taken as the area code: "1133334444" gives "11" and
        // "33334444". The text must therefore start with the code, without brackets.
        filial.dddFax = f->Fax.left(2);
        filial.fax = f->Fax.mid(2);
    }
    ParametrosSintegra p;
    p.inicio = EdtInicio->date();
    p.fim = EdtFinal->date();
    p.inventario = Inventario();
    p.responsavel = EdtRespSintegra->text().trimmed();
    // text() of a masked field includes the characters of the mask, so "(11)" has to be reduced to
    // "11".
    p.ddd = SintegraArquivo::Digitos(EdtDDDSintegra->text());
    p.fone = SintegraArquivo::Digitos(EdtFoneSintegra->text());
    p.periodo = true;
    p.serieEcf = EdtEcf->text().left(20);
    p.quebraFinal = ChkEAD->isChecked();
    GeradorSintegra gerador(m_dm.Conexao());
    const Result<QByteArray> conteudo = gerador.Gera(filial, p);
    if (!conteudo) {
        // Drops the temporary file, so a failed run leaves nothing under the name, and then passes
        // the generator's message on.
        arquivo.cancelWriting();
        throw PdvError(conteudo.message());
    }
    // commit() runs only after a full write, and it is the step that makes the file appear under
    // its name.
    if (arquivo.write(conteudo.value()) != conteudo.value().size() || !arquivo.commit())
        throw PdvError(QStringLiteral("Não foi possível gravar %1: %2").arg(mArquivo, arquivo.errorString()));
    // Warnings do not void the file: it is already saved when they are shown.
    for (const QString &aviso : gerador.Avisos())
        Messages::warning(aviso);
    Messages::information(QStringLiteral("Arquivo Gerado com Sucesso!\rArquivo gerado em: ")
                          + QDir::toNativeSeparators(QFileInfo(vendasPeriodoCaminho(mArquivo)).absolutePath()));
    return true;
}

void TFrmEcfVendasPeriodo::mostraOcorrencias()
{
    // The window that lists the occurrences comes from outside through this callback, so it must
    // be given when the form is registered.
    if (!m_mostraOcorrencias)
        PDV_SERVICO_AUSENTE("TFrmOcorrencias");
    m_mostraOcorrencias(this, mOcorrencias);
}

void TFrmEcfVendasPeriodo::Ocorrencia(const QString &texto)
{
    // Each occurrence takes two entries, the text and a blank one that spaces the list, so the
    // size of the list is twice their number.
    mOcorrencias << texto << QStringLiteral(" ");
}

bool TFrmEcfVendasPeriodo::Sped()
{
    // The list outlives a run, and without this the occurrences of the last attempt would show up
    // again and hide the success message.
    mOcorrencias.clear();
    const QString laudo = m_dm.pArquivoAuxiliar() ? m_dm.pArquivoAuxiliar()->NumLaudo : QString();
    mArquivo = DESalvar->text() + laudo + Relogio::agora().toString(QStringLiteral("ddMMyyyyhhmmss"))
               + QStringLiteral(".TXT");
    QSaveFile arquivo(vendasPeriodoCaminho(mArquivo));
    while (!arquivo.open(QIODevice::WriteOnly)) {
        MessageRequest r;
        r.kind = MessageKind::Error;
        r.text = QStringLiteral("Pasta Inválida!");
        r.buttons = MessageButtons::OkCancel;
        if (Messages::show(r) != MessageReply::Ok)
            return false;
    }
    // Has to run before the generator, which is handed the same Tabelas() object below.
    GravaProdutos();
    ParametrosSped p;
    p.inicio = EdtInicio->date();
    p.fim = EdtFinal->date();
    p.inventario = Inventario();
    p.perfilA = CBPerfil->currentIndex() == 0;
    p.serieEcf = EdtEcf->text();
    p.contador = EdtContador->text();
    p.cpf = SomenteNumeros(EdtCpf->text());
    // Takes the mask's own characters out: 1SP123456/O-2 becomes 1SP123456O2.
    p.crc = EdtCrc->text().remove(QLatin1Char('/')).remove(QLatin1Char('-')).trimmed();
    p.municipio = EdtMunicipio->text();
    p.email = EdtEmail->text();
    p.codigoReceita = EdtReceitaIcms->text().trimmed();
    bool diaOk = false;
    const int dia = EdtDiaVencimento->text().trimmed().toInt(&diaOk);
    // A blank field or a number outside 1 to 31 leaves the default of ParametrosSped in place, and
    // no message is shown.
    if (diaOk && dia >= 1 && dia <= 31)
        p.diaVencimento = dia;
    p.cfopPadrao = CfopPadrao();
    SpedEfd sped(m_dm.Conexao(), m_dm.QryPropriedade(), Tabelas());
    const Result<QByteArray> conteudo = sped.Gera(p);
    // Copied before the result is tested, so the list can be shown after a failure as well as
    // after a success.
    for (const QString &o : sped.Ocorrencias())
        Ocorrencia(o);
    if (!conteudo) {
        // Unlike Sintegra(), a failed generation returns false and does not throw. The list tells
        // the user why, and BtnGravaClick stops without its own error message.
        arquivo.cancelWriting();
        mostraOcorrencias();
        return false;
    }
    if (arquivo.write(conteudo.value()) != conteudo.value().size() || !arquivo.commit())
        throw PdvError(QStringLiteral("Não foi possível gravar %1: %2").arg(mArquivo, arquivo.errorString()));
    // Occurrences replace the success message but do not undo the file: the method still returns
    // true, so signing and mailing go on.
    if (!mOcorrencias.isEmpty())
        mostraOcorrencias();
    else
        Messages::information(QStringLiteral("Arquivo Gerado com Sucesso!\rArquivo gerado em: ")
                              + QDir::toNativeSeparators(QFileInfo(vendasPeriodoCaminho(mArquivo)).absolutePath()));
    return true;
}

void TFrmEcfVendasPeriodo::EdtMunicipioExit()
{
    bool ok = false;
    const int codigo = EdtMunicipio->text().trimmed().toInt(&ok);
    if (ok) {
        // The query asks just whether the code exists. A known code ends here; an unknown or empty
        // one falls through to the chooser.
        FbStatement st(m_dm.Conexao().readTransaction(),
                       QStringLiteral("select first 1 1 from MUNICIPIO where MUN_COD = ?"));
        st.setParam(0, codigo);
        st.execute();
        if (st.next())
            return;
    }
    BtnMunicipioClick();
}

void TFrmEcfVendasPeriodo::BtnMunicipioClick()
{
    // Leaving the field for the chooser must not open a second one.
    if (mEscolhendoMunicipio)
        return;
    // Resets the flag on every way out, exceptions included. Opening the chooser takes the focus
    // from the field, which fires EdtMunicipioExit and would bring control back here.
    const QScopedValueRollback<bool> escolhendo(mEscolhendoMunicipio, true);
    const QString tela = QStringLiteral("TFrmCadMunicipio");
    // Only logs the missing screen; the call below is made all the same.
    if (!TFormulario::FabricaRegistrada(tela))
        qWarning().noquote() << "Vendas do período: o programa não tem a tela TFrmCadMunicipio";
    TParametro p;
    p.Modal = true;
    p.AOwner = this;
    // With a null result, or without the MUN_COD field, the code in the edit stays as it was.
    if (const std::unique_ptr<TFrmCadastro> cad = EscolheNoCadastro(tela, p))
        if (TField *f = cad->CDSCadastro->FindField(QStringLiteral("MUN_COD")))
            EdtMunicipio->setText(f->AsString());
    // The flag is still set at this point. If this move takes the focus from a field whose code is
    // still unknown, the exit handler cannot open the chooser again.
    BtnGrava->setFocus();
}

void TFrmEcfVendasPeriodo::EnviaArquivoEmail(const QString &arquivo)
{
    LblMensagem->setText(QStringLiteral("Enviando E-Mail."));
    // Sending holds up the event loop, so the text is painted now; an ordinary update would wait
    // until the mail is done.
    LblMensagem->repaint();
    // Clears the text on leaving the method, whether the mail went out or an exception ended it.
    struct Limpa {
        QLabel *l;
        ~Limpa()
        {
            l->clear();
            l->repaint();
        }
    } limpa{LblMensagem};
    const Propriedades prop(m_dm.QryPropriedade());
    const QString assunto =
        CBlayout->currentText() + QStringLiteral("  ")
        + MascaraCPFCNPJ(prop.texto(QStringLiteral("FIL_INF")), prop.texto(QStringLiteral("FIL_TIP")))
        + QStringLiteral("  ") + prop.texto(QStringLiteral("FIL_RAZ"));
    const QString corpo = QStringLiteral("Segue Anexo o arquivo ") + QFileInfo(vendasPeriodoCaminho(arquivo)).fileName()
                          + QStringLiteral("\r\n\r\nEsta é uma mensagem automática e não deve ser respondida.");
    // Manual settings without a host: the installation's relay account, its no-reply sender.
    TEmail email(m_dm.Sistema(), m_dm.QryAcesso(), m_dm.QryPesGeral());
    email.SetConfiguracaoManual(true);
    email.SetDestinatario(EdtEmail->text().trimmed());
    email.SetAssunto(assunto);
    email.SetCorpo(corpo);
    // Qt's form of the path is used, as for the writing and signing of the same file.
    email.SetAnexo(vendasPeriodoCaminho(arquivo));
    email.SetEmiteMensagem(true);
    try {
        email.EnviarEmail(true, false);
    } catch (...) {
        // A mail that fails is reported here and goes no further, since the file is already made
        // and the caller's handler would announce an error in generating it.
        Messages::caughtError();
    }
}

void RegistraTelaEcfVendasPeriodo(TFrmDM &dm, TFrmEcfVendasPeriodo::MostraOcorrencias mostraOcorrencias)
{
    // The factory keeps a reference to dm, which must outlive the registration, but its own copy
    // of the callback, which it hands to each form it creates.
    TFormulario::RegistrarFabrica(QStringLiteral("TFrmEcfVendasPeriodo"), &TFrmEcfVendasPeriodo::staticMetaObject,
                                  [&dm, mostraOcorrencias](QWidget *owner, TParametro *parametro) -> QWidget * {
                                      return new TFrmEcfVendasPeriodo(owner, dm, parametro, mostraOcorrencias);
                                  });
}
