// The application-wide keys of the main frame: function keys that work in every window,
// modal dialogs included, and Down/Up as field navigation with the mouse wheel in grids.
#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>

class QKeyEvent;

// What a key press asks of the frame.
enum class AtalhoPrincipal {
    Nenhum,
    SuporteZelto,      // Alt+F1
    Gerente,           // Ctrl+F1
    ConsultaPreco,     // F1 or Ctrl+F2 by the station's choice
    HistoricoCliente,  // Ctrl+F5
    SuporteRemoto,     // Ctrl+F12
    MenuFiscal,        // Ctrl+F7
    CartaoPresente,    // Ctrl+F3
    CopiaUnidade,      // Scroll Lock on a development workstation
    CopiaSQL,          // Pause over a data grid
};

// The state the keys depend on, read at each key press.
struct EstadoAtalhos {
    int atalhoPauta = 0;               // CBAtalhoPauta_ItemIndex: 0 F1, else Ctrl+F2
    bool consultaPrecoAberta = false;
    bool historicoClienteAberto = false;
    bool historicoClienteVisivel = false;  // MenConHistoricoCliente
    int tipoPDV = 0;
    bool arquivoAuxiliarOk = false;
    bool usaCartaoPresente = false;    // PRS_UCPR = 'S'
    bool cartaoPresenteAberto = false;
    bool desenvolvimento = false;
    bool gradeFocada = false;
};

// The key of the press (Qt key and modifiers) -> what to do, tested in the frame's order.
AtalhoPrincipal AtalhoPara(int tecla, Qt::KeyboardModifiers modificadores, const EstadoAtalhos &estado);
// The unit name of a screen class: "TFrm" replaced by "u", every occurrence, any case.
QString NomeUnidade(const QString &classe);

// AtalhosPrincipal: installed on the application by the main frame. It reads the state and
// runs the action through the frame's callbacks; it consumes only the two password toggles.
// Down and Up move between fields except in memos, buttons and grids, and the wheel over a
// grid with more than one record moves one record.
class AtalhosPrincipal : public QObject {
    Q_OBJECT
public:
    using Estado = std::function<EstadoAtalhos()>;
    using Acao = std::function<void(AtalhoPrincipal)>;

    AtalhosPrincipal(Estado estado, Acao acao, QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool navegacao(QObject *watched, QEvent *event);

    Estado m_estado;
    Acao m_acao;
};
