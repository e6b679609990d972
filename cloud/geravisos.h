// The notices panel of the main frame: today's notices with picture, title and text.
#pragma once

#include <cloud/aviso.h>
#include <platform/relogio.h>

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtWidgets/QWidget>

#include <functional>

class QLabel;
class QToolButton;
class QVBoxLayout;

// TFrmGerAvisos: loads the system's notices when made (throws what the route throws); a click on a
// notice opens its link with the system's handler and then closes the panel through `fecha`, as
// the close button does.
class TFrmGerAvisos : public QWidget {
    Q_OBJECT
public:
    struct Notificacao {
        QString Tipo;
        QString Titulo;
        QString Descricao;
        QByteArray Foto; // empty when the picture did not arrive
        QString Link;
    };

    TFrmGerAvisos(QWidget *owner, const QString &sistema, std::function<void()> fecha, TControllerAviso controller,
                  const QDate &hoje = Relogio::hoje());

    const QList<Notificacao> &CDSNotificacao() const { return m_notificacoes; }
    // Opens the notice's link and closes the panel.
    void AbreAviso(int linha);

    QLabel *LblTitulo;
    QToolButton *ImgFechar;
    QList<QWidget *> Paineis;

private:
    void CarregaAvisos(const TControllerAviso &controller, const QDate &hoje);

    QString m_sistema;
    std::function<void()> m_fecha;
    QList<Notificacao> m_notificacoes;
    NuvemHubConfig m_config;
};
