/*
 * Drives a state's Sintegra page from search form to result, while SintegraRules holds everything
 * that differs by state. After the address loads, the search scripts run; every finished load may
 * run more scripts or move on to a further address. Each new copy of the source is then judged for
 * "Grava", for cancellation and for the registration number.
 */
#include <navegador/consintegra.h>

#include <core/messages.h>
#include <core/validators.h>

#include <QtCore/QThread>
#include <QtCore/QUrl>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

TFrmConSintegra::TFrmConSintegra(QWidget *parent, const QString &uf, const QString &cnpj)
    : TFrmChromiumCEF4(parent), m_regras(uf, cnpj), m_inscricao(cnpj)
{
    setObjectName(QStringLiteral("FrmConSintegra"));
    setWindowTitle(QStringLiteral("Sintegra"));
}

QString TFrmConSintegra::GetURL()
{
    return m_regras.url();
}

void TFrmConSintegra::FormShow()
{
    if (UF() == QLatin1String("PE"))
        resize(1010, height());
    TFrmChromiumCEF4::FormShow();
}

void TFrmConSintegra::executaScripts(const QStringList &scripts)
{
    for (const QString &s : scripts) {
        // An entry such as "wait:1000" is a pause, not a script: the text after the fifth
        // character gives Espera(1000).
        if (s.startsWith(QLatin1String("wait:")))
            Espera(s.mid(5).toInt());
        else
            ExecutaScript(s, true);
    }
}

void TFrmConSintegra::AposCarregarURL()
{
    // Espera lets the screen go on working, so the browser can be freed during the wait; that is
    // why crm is tested on each turn.
    while (Carregando() && crm)
        Espera(300);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    executaScripts(m_regras.scriptsBusca());
    QApplication::restoreOverrideCursor();
}

void TFrmConSintegra::AposCarga()
{
    const QString endereco = EnderecoAtual();
    executaScripts(m_regras.scriptsAposCarga(endereco));
    // No source has been read yet, so only rules that go by the address alone can answer here.
    segue(m_regras.enderecoSeguinte(endereco, QString()));
}

void TFrmConSintegra::segue(const QString &endereco)
{
    // Remembering the last address followed stops a page that keeps giving the same next address
    // from being reloaded without end.
    if (endereco.isEmpty() || endereco == m_seguido || !crm)
        return;
    m_seguido = endereco;
    // Queued, so the new load starts from the event loop and not inside the handler of the load
    // that has just ended.
    QMetaObject::invokeMethod(
        this,
        [this, endereco] {
            Carrega(endereco);
        },
        Qt::QueuedConnection);
}

void TFrmConSintegra::AposObterCodigoFonte()
{
    if (const int pausa = m_regras.pausaResultado())
        QThread::msleep(pausa); // the page goes on filling in the result meanwhile
    // The PA list page leads to the establishment's page once its source shows the link.
    segue(m_regras.enderecoSeguinte(EnderecoAtual(), MemoCodFonte->toPlainText()));
    const ResultadoSintegra r = m_regras.avalia(MemoCodFonte->toPlainText());
    BtnGrava->setEnabled(r.grava);
    if (r.baixada) {
        // The source is read again and again, so the flag keeps the message to one showing per
        // screen.
        if (!Msg) {
            Msg = true;
            Messages::error(QString::fromUtf8("Incrição Estadual baixada ou Não habilitada!"));
        }
        return;
    }
    m_incricaoEstadual = r.inscricao;
    // Once a number has been refused, later reads skip the validation; the number itself stays
    // stored.
    if (!m_incricaoEstadual.isEmpty() && !MostraMsgInscricaoEstadual) {
        QString mensagem;
        if (ValidaInscricaoEstadual(m_incricaoEstadual, UF(), QStringLiteral("S"), mensagem, true)
            == InscricaoEstadualResultado::Recusada)
            MostraMsgInscricaoEstadual = true;
    }
}

bool TFrmConSintegra::DialogoPagina(TipoDialogo tipo, const QString &mensagem, const QString &padrao, QString *resposta)
{
    if (m_regras.suprimeDialogos())
        return false;
    return TFrmChromiumCEF4::DialogoPagina(tipo, mensagem, padrao, resposta);
}
