/*
 * Reads the fiscal printer's memories and leaves the result on paper or in signed files. One
 * dialog covers the fiscal memory, by dates or reduction numbers; the other covers the detail
 * tape, by dates or COO, and the first can run it unshown to add the tape file of the same days.
 * Both use the field helpers and range checks at the top. A separate path without a dialog has the
 * printer dump a memory in binary and signs a text file holding its MD5. The dialogs keep the
 * printer and system by reference, so both must outlive them.
 */
#include <fiscal/ecf/ecfmemorias.h>
#include <platform/relogio.h>

#include <fiscal/paf/dm_arquivoauxiliar.h>

#include <core/dm.h>
#include <core/messages.h>
#include <core/textutils.h>
#include <framework/formulario.h>
#include <platform/ecf/pdvecf.h>
#include <platform/pdverror.h>

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>

#include <unistd.h>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>
#include <cstdio>

namespace {

// Used to fill, parse and compare the date edits; it has to agree with their input mask, or valid
// entries would parse as invalid dates.
const QString kFormatoData = QStringLiteral("dd/MM/yyyy");

QDate dataMemoria(const QLineEdit *e) { return QDate::fromString(e->text(), kFormatoData); }

// The two ends of the range the dialog asks for: both dates, or both numbers (reduction or COO).
// Shows the missing end's text and puts the focus on it.
bool faixaInformada(bool datas, QLineEdit *dataInicial, QLineEdit *dataFinal, QLineEdit *numeroInicial,
                    QLineEdit *numeroFinal, const QString &faltaInicial, const QString &faltaFinal)
{
    // The focus is set after the message, since the message box takes it while open. The false
    // result passes straight up, so a caller only has to return.
    const auto falta = [](QLineEdit *e, const QString &texto) {
        Messages::information(texto);
        e->setFocus();
        return false;
    };
    // Only the pair of the chosen mode is tested; the hidden pair may be empty or incomplete.
    if (datas) {
        if (!dataMemoria(dataInicial).isValid())
            return falta(dataInicial, QStringLiteral("Favor Informar a Data Inicial!"));
        if (!dataMemoria(dataFinal).isValid())
            return falta(dataFinal, QStringLiteral("Favor Informar a Data Final!"));
    } else {
        // The validator of these fields accepts empty text, so presence has to be tested here.
        if (numeroInicial->text().trimmed().isEmpty())
            return falta(numeroInicial, faltaInicial);
        if (numeroFinal->text().trimmed().isEmpty())
            return falta(numeroFinal, faltaFinal);
    }
    return true;
}

QLineEdit *editData(QWidget *pai, const char *nome)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setInputMask(QStringLiteral("99/99/9999"));
    return e;
}

QLineEdit *editNumero(QWidget *pai, const char *nome, int digitos)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setMaxLength(digitos);
    // Typed text is limited to digits, and with the length limits of 4 and 6 used below it fits an
    // int. The edit owns the validator and deletes it.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), e));
    return e;
}

// A panel of two fields with their captions; `meio` between them when given.
QWidget *painel(QWidget *pai, const char *nome, QLineEdit *inicial, QLineEdit *final_, bool meio)
{
    auto *p = new QWidget(pai);
    p->setObjectName(QLatin1String(nome));
    auto *g = new QGridLayout(p);
    g->setContentsMargins(0, 0, 0, 0);
    // Moves the edits from the group box into the panel, so hiding the panel hides them with their
    // captions.
    inicial->setParent(p);
    final_->setParent(p);
    g->addWidget(new QLabel(QStringLiteral("Inicial"), p), 0, 0);
    g->addWidget(new QLabel(QStringLiteral("Final"), p), 0, 2);
    g->addWidget(inicial, 1, 0);
    if (meio)
        g->addWidget(new QLabel(QStringLiteral("a"), p), 1, 1);
    g->addWidget(final_, 1, 2);
    return p;
}

// Text 0012 gives 12 and empty text gives -1, so a missing number stays distinct from a typed 0.
int numeroOuMenosUm(const QString &texto)
{
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    return ok ? n : -1;
}

// Leaving the initial field: a later initial value becomes the final one too. Leaving the final
// one while the initial is later: back to the final field once the focus has settled.
void saidaInicial(QLineEdit *inicial, QLineEdit *final_, bool datas)
{
    if (InicialAcimaDoFinal(inicial->text(), final_->text(), datas))
        final_->setText(inicial->text());
}

void saidaFinal(QLineEdit *inicial, QLineEdit *final_, bool datas)
{
    // The final edit is the timer's context object, so the call is dropped if the dialog is
    // destroyed before it runs.
    if (InicialAcimaDoFinal(inicial->text(), final_->text(), datas))
        QTimer::singleShot(0, final_, [final_] { final_->setFocus(); });
}

QString pastaPaf(const TSistema &sistema, const QString &pasta)
{
    // A folder given by the caller wins; an empty one selects the system's PAF folder.
    return pasta.isEmpty() ? PafAuxiliaryFile::DiretorioPAFECF(sistema) : pasta;
}

void configuraBotoes(TFrmRelatorio *f, QPushButton *grava, QPushButton *cancela)
{
    f->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    grava->setText(QStringLiteral("F8 - Confirma"));
    grava->setToolTip(QStringLiteral("Salva e Fecha a janela"));
    cancela->setText(QStringLiteral("Fecha"));
    cancela->setToolTip(QStringLiteral("Cancela e Fecha a janela"));
}

} // namespace

// Answers true only when the initial value is known to lie above the final one. The focus handlers
// of both dialogs act on that answer, by copying the value or by moving the focus back.
bool InicialAcimaDoFinal(const QString &inicial, const QString &final_, bool datas)
{
    if (datas) {
        const QDate a = QDate::fromString(inicial, kFormatoData);
        const QDate b = QDate::fromString(final_, kFormatoData);
        // An incomplete date on either side counts as in order, so leaving a half-typed field
        // changes nothing.
        return a.isValid() && b.isValid() && a > b;
    }
    bool ok = false;
    const int a = inicial.trimmed().toInt(&ok);
    if (!ok)
        return false;
    // An initial 15 against an empty final field compares as 15 > 0, so saidaInicial() copies 15
    // into the empty field. An initial 0 leaves it empty.
    const int b = final_.trimmed().toInt();  // 0 when no number
    return a > b;
}

TFrmEcfLeituraMemoriaFiscal::TFrmEcfLeituraMemoriaFiscal(QWidget *aOwner, TPdvECF &ecf, const TSistema &sistema,
                                                         const QString &pasta)
    : TFrmRelatorio(aOwner, nullptr), m_ecf(ecf), m_sistema(sistema), m_pasta(pasta)
{
    setObjectName(QStringLiteral("FrmEcfLeituraMemoriaFiscal"));
    setWindowTitle(QStringLiteral("LMF (Leitura da Memória Fiscal)"));
    configuraBotoes(this, BtnGrava, BtnCancela);
    auto *layout = new QVBoxLayout(ClientArea());
    auto *intervalo = new QGroupBox(QStringLiteral("Tipo de Intervalo"), ClientArea());
    intervalo->setObjectName(QStringLiteral("GbIntervalo"));
    auto *li = new QVBoxLayout(intervalo);
    auto *radios = new QHBoxLayout;
    RBData = new QRadioButton(QStringLiteral("Data"), intervalo);
    RBData->setObjectName(QStringLiteral("RBData"));
    RBReducao = new QRadioButton(QStringLiteral("Redução"), intervalo);
    RBReducao->setObjectName(QStringLiteral("RBReducao"));
    // Checked before the connection at the end of the constructor, because RBDataClick() uses
    // panels and edits that do not exist yet.
    RBData->setChecked(true);
    radios->addWidget(RBData);
    radios->addWidget(RBReducao);
    li->addLayout(radios);
    DEInicial = editData(intervalo, "DEInicial");
    DEFinal = editData(intervalo, "DEFinal");
    EdtRedInicial = editNumero(intervalo, "EdtRedInicial", 4);
    EdtRedFinal = editNumero(intervalo, "EdtRedFinal", 4);
    PnlData = painel(intervalo, "PnlData", DEInicial, DEFinal, false);
    PnlReducao = painel(intervalo, "PnlReducao", EdtRedInicial, EdtRedFinal, false);
    li->addWidget(PnlData);
    li->addWidget(PnlReducao);
    layout->addWidget(intervalo);
    auto *tipo = new QGroupBox(QStringLiteral("Selecione"), ClientArea());
    tipo->setObjectName(QStringLiteral("GRBTipo"));
    auto *lt = new QHBoxLayout(tipo);
    RBCompleta = new QRadioButton(QStringLiteral("Completa"), tipo);
    RBCompleta->setObjectName(QStringLiteral("RBCompleta"));
    RBSimplificada = new QRadioButton(QStringLiteral("Simplificada"), tipo);
    RBSimplificada->setObjectName(QStringLiteral("RBSimplificada"));
    RBCompleta->setChecked(true);
    lt->addWidget(RBCompleta);
    lt->addWidget(RBSimplificada);
    layout->addWidget(tipo);
    CBImprimir = new QCheckBox(QStringLiteral("Imprimir"), ClientArea());
    CBImprimir->setObjectName(QStringLiteral("CBImprimir"));
    CBImprimir->setChecked(true);
    CBArquivo = new QCheckBox(QStringLiteral("Arquivo"), ClientArea());
    CBArquivo->setObjectName(QStringLiteral("CBArquivo"));
    // A hidden box keeps its state, and BtnGravaClick() reads it: as built here, a confirm prints
    // and writes no file.
    CBImprimir->setVisible(false);
    CBArquivo->setVisible(false);
    layout->addWidget(CBImprimir);
    layout->addWidget(CBArquivo);
    for (QLineEdit *e : {DEInicial, DEFinal, EdtRedInicial, EdtRedFinal})
        e->installEventFilter(this);
    // One connection covers both radio buttons: they exclude each other, so choosing either one
    // toggles RBData.
    connect(RBData, &QRadioButton::toggled, this, &TFrmEcfLeituraMemoriaFiscal::RBDataClick);
}

void TFrmEcfLeituraMemoriaFiscal::FormShow()
{
    TFrmRelatorio::FormShow();
    const QString hoje = Relogio::hoje().toString(kFormatoData);
    DEInicial->setText(hoje);
    DEFinal->setText(hoje);
    RBData->setChecked(true);
    // setChecked() emits toggled only on a change. When RBData was already checked, this call is
    // what sets the panels and the focus.
    RBDataClick();
}

void TFrmEcfLeituraMemoriaFiscal::RBDataClick()
{
    // Switching the mode only changes which panel shows; the text in the other pair is kept.
    const bool datas = RBData->isChecked();
    PnlData->setVisible(datas);
    PnlReducao->setVisible(!datas);
    (datas ? DEInicial : EdtRedInicial)->setFocus();
}

bool TFrmEcfLeituraMemoriaFiscal::eventFilter(QObject *watched, QEvent *event)
{
    // The last argument picks the comparison: true compares as dates, false as numbers.
    if (event->type() == QEvent::FocusOut) {
        if (watched == DEInicial)
            saidaInicial(DEInicial, DEFinal, true);
        else if (watched == DEFinal)
            saidaFinal(DEInicial, DEFinal, true);
        else if (watched == EdtRedInicial)
            saidaInicial(EdtRedInicial, EdtRedFinal, false);
        else if (watched == EdtRedFinal)
            saidaFinal(EdtRedInicial, EdtRedFinal, false);
    }
    return TFrmRelatorio::eventFilter(watched, event);
}

QString TFrmEcfLeituraMemoriaFiscal::NomeEspelhoLMF() const
{
    // A simplified reading of reductions 12 to 15 is named Espelho_LMFS1215.txt, a complete one
    // Espelho_LMFC1215.txt. The numbers are taken as text, so typed leading zeros stay in the
    // name. By dates, the two days follow each other as ddMMyyyy.
    QString nome = QStringLiteral("Espelho_LMF") + (RBSimplificada->isChecked() ? QLatin1Char('S') : QLatin1Char('C'));
    if (RBData->isChecked())
        nome += dataMemoria(DEInicial).toString(QStringLiteral("ddMMyyyy")) +
                dataMemoria(DEFinal).toString(QStringLiteral("ddMMyyyy"));
    else
        nome += EdtRedInicial->text().trimmed() + EdtRedFinal->text().trimmed();
    return nome + QStringLiteral(".txt");
}

// Returns true only once the file stands under its final name. False means the operator gave up or
// an error was already shown, so the caller adds no message for it.
bool TFrmEcfLeituraMemoriaFiscal::GeraEspelhoLMF(const QString &pasta, const QStringList &linhas)
{
    const QString letra = RBSimplificada->isChecked() ? QStringLiteral("S") : QStringLiteral("C");
    const QString arquivo = QDir(pasta).filePath(NomeEspelhoLMF());
    // Written and signed under a temporary name, synced, then renamed over the mirror: a kill
    // while writing leaves the last whole mirror, never half of one.
    const QString temporario = arquivo + QStringLiteral(".tmp");
    QFile f(temporario);
    // Ok tries the same open again, which lets the operator free space or insert the disk first.
    // Any other answer ends before a line is written.
    while (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (Messages::ask(QStringLiteral("Favor Inserir o Disco na Unidade ou Liberar espaço para geração do Arquivo."),
                          MessageButtons::OkCancel, QString(), MessageReply::Ok) != MessageReply::Ok)
            return false;
    }
    try {
        for (const QString &l : linhas) {
            if (l.isEmpty())
                continue;
            // The line end is part of the byte array, so the size compared below counts it too.
            const QByteArray bytes = ConverteAcentosDOS(l).toLatin1() + "\r\n";
            // write() returns the number of bytes accepted, or -1 on error; any difference means
            // the line is incomplete and abandons the file.
            if (f.write(bytes) != bytes.size())
                throw PdvError(f.errorString());
        }
        // Closing flushes the buffered lines. The signing call gets only the path, so the content
        // has to be in the file by then.
        f.close();
        m_ecf.AssinaArquivoComEAD(temporario);
        QFile assinado(temporario);
        // fsync() needs an open descriptor, so the signed file is opened again just to force its
        // bytes to disk before the rename. The || keeps handle() from being used when the open
        // failed.
        if (!assinado.open(QIODevice::ReadWrite) || ::fsync(assinado.handle()) != 0)
            throw PdvError(assinado.errorString());
        assinado.close();
        // On POSIX std::rename() replaces an existing target in one step, while QFile::rename()
        // refuses when the target exists.
        if (std::rename(QFile::encodeName(temporario).constData(), QFile::encodeName(arquivo).constData()) != 0)
            throw PdvError(QStringLiteral("Não foi possível renomear %1").arg(temporario));
    } catch (const std::exception &e) {
        // Failures after the open end here: the temporary file is closed and removed, and an
        // earlier mirror under the final name is left as it was.
        f.close();
        QFile::remove(temporario);
        Messages::error(QStringLiteral("Problemas ao gerar Espelho_LMF") + letra + QStringLiteral(".txt. Tente Novamente !\r") +
                        errorText(e));
        return false;
    }
    return true;
}

void TFrmEcfLeituraMemoriaFiscal::BtnGravaClick()
{
    const bool datas = RBData->isChecked();
    if (!faixaInformada(datas, DEInicial, DEFinal, EdtRedInicial, EdtRedFinal,
                        QStringLiteral("Favor Informar a Redução Inicial!"), QStringLiteral("Favor Informar a Redução Final")))
        return;
    // Applies only while both boxes are visible; hidden, as the constructor leaves them, they skip
    // this test.
    if (CBImprimir->isVisible() && CBArquivo->isVisible() && !CBImprimir->isChecked() && !CBArquivo->isChecked()) {
        Messages::information(QStringLiteral("Selecione pelo menos uma opção, imprimir ou gerar arquivo!"));
        return;
    }
    const bool simplificada = RBSimplificada->isChecked();
    // Both kinds of range are converted, but only the pair of the chosen mode is used. The other
    // may hold invalid dates or -1.
    const QDate ini = dataMemoria(DEInicial), fim = dataMemoria(DEFinal);
    const int redIni = numeroOuMenosUm(EdtRedInicial->text()), redFim = numeroOuMenosUm(EdtRedFinal->text());
    try {
        // The argument types select the overload: QDate reads by days, int by reduction numbers.
        if (CBImprimir->isChecked()) {
            if (datas)
                m_ecf.LeituraMemoriaFiscal(ini, fim, simplificada);
            else
                m_ecf.LeituraMemoriaFiscal(redIni, redFim, simplificada);
        }
        if (CBArquivo->isChecked()) {
            // The whole reading is collected before any file is opened, so a printer error during
            // it leaves an earlier mirror untouched.
            QStringList linhas;
            if (datas)
                m_ecf.LeituraMemoriaFiscalSerial(ini, fim, linhas, simplificada);
            else
                m_ecf.LeituraMemoriaFiscalSerial(redIni, redFim, linhas, simplificada);
            const QString pasta = pastaPaf(m_sistema, m_pasta);
            // The mirror is written in both modes; the second condition only limits the tape file
            // and the message below to date ranges.
            if (GeraEspelhoLMF(pasta, linhas) && datas) {
                // By dates the MFD file of the same days goes with it.
                TFrmEcfMemoriaFitaDetalhe mfd(this, m_ecf, m_sistema, QStringLiteral("a"), m_pasta);
                // This dialog is never shown, so its FormShow() does not fill the fields and the
                // range is copied in by hand.
                mfd.RBData->setChecked(true);
                mfd.DEInicial->setText(DEInicial->text());
                mfd.DEFinal->setText(DEFinal->text());
                // Runs the tape dialog's own confirm handler before returning. That handler shows
                // its own errors and does not throw them on, so the message below speaks for the
                // fiscal memory file alone.
                mfd.BtnGrava->click();
                Messages::information(QStringLiteral("Arquivo leitura da memória fiscal gerado com sucesso!\rArquivo gerado em: ") +
                                      pasta);
            }
        }
    } catch (const std::exception &) {
        Messages::caughtError();
        // Leaves the dialog open with the range as typed, so the operator can try again.
        return;
    }
    accept();
}

TFrmEcfMemoriaFitaDetalhe::TFrmEcfMemoriaFitaDetalhe(QWidget *aOwner, TPdvECF &ecf, const TSistema &sistema,
                                                     const QString &parametro, const QString &pasta)
    : TFrmRelatorio(aOwner, nullptr, parametro), m_ecf(ecf), m_sistema(sistema), m_pasta(pasta)
{
    setObjectName(QStringLiteral("FrmEcfMemoriaFitaDetalhe"));
    // The value "e" selects the mirror and any other value the data file; the file name and the
    // printer call follow the same test.
    setWindowTitle(parametro == QLatin1String("e") ? QStringLiteral("Espelho MFD") : QStringLiteral("Arquivo MFD"));
    configuraBotoes(this, BtnGrava, BtnCancela);
    auto *layout = new QVBoxLayout(ClientArea());
    auto *grupo = new QGroupBox(QStringLiteral("Memória Fita Detalhe"), ClientArea());
    grupo->setObjectName(QStringLiteral("GbMFD"));
    auto *lg = new QVBoxLayout(grupo);
    auto *radios = new QHBoxLayout;
    RBData = new QRadioButton(QStringLiteral("Data"), grupo);
    RBData->setObjectName(QStringLiteral("RBData"));
    RBReducao = new QRadioButton(QStringLiteral("Contador de Ordem de Operação (COO)"), grupo);
    RBReducao->setObjectName(QStringLiteral("RBReducao"));
    RBData->setChecked(true);
    radios->addWidget(RBData);
    radios->addWidget(RBReducao);
    lg->addLayout(radios);
    DEInicial = editData(grupo, "DEInicial");
    DEFinal = editData(grupo, "DEFinal");
    EdtCOOInicial = editNumero(grupo, "EdtCOOInicial", 6);
    EdtCOOFinal = editNumero(grupo, "EdtCOOFinal", 6);
    PnlData = painel(grupo, "PnlData", DEInicial, DEFinal, true);
    PnlCOO = painel(grupo, "PnlCOO", EdtCOOInicial, EdtCOOFinal, true);
    lg->addWidget(PnlData);
    lg->addWidget(PnlCOO);
    layout->addWidget(grupo);
    for (QLineEdit *e : {DEInicial, DEFinal})
        e->installEventFilter(this);
    connect(RBData, &QRadioButton::toggled, this, &TFrmEcfMemoriaFitaDetalhe::RBDataClick);
    // RBData was checked before the connection existed, so RBDataClick() has not run and the COO
    // panel has to be hidden here.
    PnlCOO->setVisible(false);
}

void TFrmEcfMemoriaFitaDetalhe::FormShow()
{
    TFrmRelatorio::FormShow();
    const QString hoje = Relogio::hoje().toString(kFormatoData);
    DEInicial->setText(hoje);
    DEFinal->setText(hoje);
    QString coo;
    try {
        // Going through a number drops leading zeros: 000123 becomes 123. If the printer call
        // throws, the error is shown, coo stays empty and the dialog still opens in date mode.
        coo = QString::number(m_ecf.NumCupom().trimmed().toInt());
    } catch (const std::exception &) {
        Messages::caughtError();
    }
    EdtCOOInicial->setText(coo);
    EdtCOOFinal->setText(coo);
    RBData->setChecked(true);
    RBDataClick();
}

void TFrmEcfMemoriaFitaDetalhe::RBDataClick()
{
    const bool datas = RBData->isChecked();
    PnlData->setVisible(datas);
    PnlCOO->setVisible(!datas);
    (datas ? DEInicial : EdtCOOInicial)->setFocus();
}

bool TFrmEcfMemoriaFitaDetalhe::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        if (watched == DEInicial)
            saidaInicial(DEInicial, DEFinal, true);
        else if (watched == DEFinal)
            saidaFinal(DEInicial, DEFinal, true);
    }
    return TFrmRelatorio::eventFilter(watched, event);
}

QString TFrmEcfMemoriaFitaDetalhe::NomeArquivo() const
{
    // For COO 120 to 135 the mirror is named Espelho120135.txt and the data file
    // Arquivo120135.txt. Date ranges use the two days as ddMMyyyy instead.
    QString nome = Parametro == QLatin1String("e") ? QStringLiteral("Espelho") : QStringLiteral("Arquivo");
    if (RBData->isChecked())
        nome += dataMemoria(DEInicial).toString(QStringLiteral("ddMMyyyy")) +
                dataMemoria(DEFinal).toString(QStringLiteral("ddMMyyyy"));
    else
        nome += EdtCOOInicial->text().trimmed() + EdtCOOFinal->text().trimmed();
    return nome + QStringLiteral(".txt");
}

void TFrmEcfMemoriaFitaDetalhe::BtnGravaClick()
{
    const bool datas = RBData->isChecked();
    if (!faixaInformada(datas, DEInicial, DEFinal, EdtCOOInicial, EdtCOOFinal,
                        QStringLiteral("Favor Informar Contador de Ordem de Operação (COO) Inicial!"),
                        QStringLiteral("Favor Informar Contador de Ordem de Operação (COO) Final!")))
        return;
    const QString pasta = pastaPaf(m_sistema, m_pasta);
    // Also succeeds when the folder exists; a missing one is created before the printer library is
    // given a path inside it.
    QDir().mkpath(pasta);
    const QString arquivo = QDir(pasta).filePath(NomeArquivo());
    const bool espelho = Parametro == QLatin1String("e");
    const QDate ini = dataMemoria(DEInicial), fim = dataMemoria(DEFinal);
    // Empty text converts to 0, which happens only in date mode, where these two are not used.
    const int cooIni = EdtCOOInicial->text().trimmed().toInt(), cooFim = EdtCOOFinal->text().trimmed().toInt();
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Override cursors stack, so each set needs one restore. The destructor does it on both
        // ways out of the try block, and before the handler below shows its message.
        struct Volta {
            ~Volta() { QApplication::restoreOverrideCursor(); }
        } volta;
        if (espelho) {
            if (datas)
                m_ecf.EspelhoMFD_DLL(ini, fim, arquivo);
            else
                m_ecf.EspelhoMFD_DLL(cooIni, cooFim, arquivo);
        } else {
            if (datas)
                m_ecf.ArquivoMFD_DLL(ini, fim, arquivo);
            else
                m_ecf.ArquivoMFD_DLL(cooIni, cooFim, arquivo);
        }
        // Signing follows the writing and sits in the same try block, so a file that could not be
        // signed is reported as an error and not as generated.
        m_ecf.AssinaArquivoComEAD(arquivo);
    } catch (const std::exception &) {
        Messages::caughtError();
        return;
    }
    // Set only after writing and signing both succeeded; a failed run leaves the earlier value.
    // The dialog is not closed here, so another range can follow.
    mArquivo = arquivo;
    raise();
    Messages::information(QStringLiteral("Arquivo memória fita detalhe gerado com sucesso!\rArquivo gerado em: ") + pasta);
}

void RegistraTelasMemoriasEcf(TFrmDM &dm)
{
    TFormulario::RegistrarFabrica(QStringLiteral("TFrmEcfLeituraMemoriaFiscal"),
                                  &TFrmEcfLeituraMemoriaFiscal::staticMetaObject,
                                  [&dm](QWidget *owner, TParametro *) -> QWidget * {
                                      // Looked up when the screen is opened, so registration can
                                      // come before the printer exists; without a printer the
                                      // factory answers null.
                                      if (!dm.ECF())
                                          return nullptr;
                                      return new TFrmEcfLeituraMemoriaFiscal(owner, *dm.ECF(), dm.Sistema());
                                  });
    TFormulario::RegistrarFabrica(QStringLiteral("TFrmEcfMemoriaFitaDetalhe"),
                                  &TFrmEcfMemoriaFitaDetalhe::staticMetaObject,
                                  [&dm](QWidget *owner, TParametro *) -> QWidget * {
                                      if (!dm.ECF())
                                          return nullptr;
                                      // By name the screen is the menu's mirror.
                                      return new TFrmEcfMemoriaFitaDetalhe(owner, *dm.ECF(), dm.Sistema(),
                                                                           QStringLiteral("e"));
                                  });
}

// Has the printer write a binary dump, then writes and signs a text file with the dump's MD5 and
// returns that text file's path. Errors reach the caller as exceptions. The time is a parameter,
// so the caller decides the names.
QString GeraArquivoMemoriaBinario(TPdvECF &ecf, bool mfd, const QString &pasta, const QDateTime &agora)
{
    QDir().mkpath(pasta);
    // Both files share this base and differ in extension. The time has fourteen digits from year
    // to second, so names of one kind sort by age.
    const QString base = QDir(pasta).filePath((mfd ? QStringLiteral("ArqMFD_") : QStringLiteral("ArqMF_")) +
                                              agora.toString(QStringLiteral("yyyyMMddhhmmss")));
    const QString binario = base + QStringLiteral(".bin");
    if (mfd)
        ecf.ArquivoMFD_Binario_DLL(binario);
    else
        ecf.ArquivoMF_Binario_DLL(binario);
    QFile f(binario);
    // Also serves as the check that the printer call really left a file at that path.
    if (!f.open(QIODevice::ReadOnly))
        throw PdvError(QStringLiteral("Arquivo não encontrado: %1").arg(binario));
    // The dump is read into memory whole; the hash becomes 32 lowercase hex characters.
    const QByteArray md5 = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5).toHex();
    f.close();
    const QString texto = base + QStringLiteral(".txt");
    QFile t(texto);
    // The 32 characters plus CR and LF make 34 bytes, and any other count is treated as a failed
    // write.
    if (!t.open(QIODevice::WriteOnly | QIODevice::Truncate) || t.write(md5 + "\r\n") != md5.size() + 2)
        throw PdvError(QStringLiteral("Erro ao gravar o arquivo %1").arg(texto));
    // Closed first, so the hash is in the file when the signing call opens it by path.
    t.close();
    ecf.AssinaArquivoComEAD(texto);
    return texto;
}

namespace {

// Adds what the generator leaves out: the folder, the current time, the wait cursor and the
// messages. Exceptions derived from std::exception end here, so the menu commands below need no
// handler for them.
void arquivoMemoriaBinario(TPdvECF &ecf, const TSistema &sistema, bool mfd)
{
    const QString nome = mfd ? QStringLiteral("Arq. MFD") : QStringLiteral("Arq. MF");
    const QString pasta = PafAuxiliaryFile::DiretorioPAFECF(sistema);
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Destroyed before the handler or the success message runs, so neither box appears under
        // the wait cursor.
        struct Volta {
            ~Volta() { QApplication::restoreOverrideCursor(); }
        } volta;
        GeraArquivoMemoriaBinario(ecf, mfd, pasta, Relogio::agora());
    } catch (const std::exception &) {
        Messages::caughtError(QStringLiteral("Erro ao gerar ") + nome + QStringLiteral("\r"));
        return;
    }
    // Outside the try block and after the handler's return, so it shows only when dump, hash file
    // and signature all went through.
    Messages::information(nome + QStringLiteral(" gerado com sucesso!\rArquivo gerado em: ") + pasta);
}

} // namespace

// This and ArquivoMFD() differ only in the flag, which selects the printer call, the file name
// prefix and the name in the messages.
void ArquivoMF(TPdvECF &ecf, const TSistema &sistema)
{
    arquivoMemoriaBinario(ecf, sistema, false);
}

void ArquivoMFD(TPdvECF &ecf, const TSistema &sistema)
{
    arquivoMemoriaBinario(ecf, sistema, true);
}
