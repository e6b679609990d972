// The root of every form of the till: Enter moves on and Esc closes, Alt+F4 does nothing,
// the focused editor is coloured, and the window is centred on its monitor, offset
// against the main frame.
#pragma once

#include <core/currency.h>
#include <core/formstyle.h>

#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtWidgets/QDialog>
#include <optional>

class QMenu;
class TClientDataSet;

// DestaqueEditores: the colour of the focused editor, PRS_CSE of the settings row given at
// construction (the data module's, which outlives it). The main frame holds the one of the forms
// opened over it; the start screen holds its own.
class DestaqueEditores {
public:
    explicit DestaqueEditores(const TClientDataSet &propriedades);
    DestaqueEditores(const DestaqueEditores &) = delete;
    DestaqueEditores &operator=(const DestaqueEditores &) = delete;

    // PRS_CSE as a stored colour number (0 when it is no number); nothing while the row is closed.
    std::optional<qint64> Cor() const;

private:
    const TClientDataSet &m_propriedades;
};

// MolduraPrincipal: the program's main frame as the forms opened over it see it. A form finds it
// up its owner chain, or else up the chain of the window active when it first shows (a form opened
// without an owner); it offsets a normal form and colours its focused editor. A form with no main
// frame (the start-up's, a tool, a form shown alone) is only centred, its editor in the tooltip
// background.
class MolduraPrincipal {
public:
    virtual ~MolduraPrincipal();
    virtual const DestaqueEditores &Destaque() const = 0;
};

// TFrmlibFormZelto: base of the dialogs and, through TFormZelto, of every data screen.
// Handlers are virtual and named as the screens know them; a descendant that overrides
// one calls the base where its own rule says so. It never opens a box of its own except
// through the message service.
class TFrmlibFormZelto : public QDialog {
    Q_OBJECT
public:
    explicit TFrmlibFormZelto(QWidget *parent = nullptr);
    ~TFrmlibFormZelto() override;

    TFormStyle FormStyle() const { return m_formStyle; }
    void SetFormStyle(TFormStyle style);

    // The main frame this form opens over (normal forms are offset against it); null before the
    // main frame exists or away from it.
    QWidget *MainFrame() const;
    // The main frame up the owner chain of `janela` (itself included).
    static QWidget *MainFrameDe(const QWidget *janela);
    // The coordinate that centres a form: `situacao` "T" gives the top for a height
    // `tamanho`, anything else the left for a width. Halves are truncated; a negative top is 2.
    static int PosicaoTela(const QRect &monitor, TFormStyle tipo, const std::optional<QRect> &mainFrame,
                           const QString &situacao, double tamanho);
    int PosicaoTela(QWidget *formulario, TFormStyle tipo, const QString &situacao, int tamanho) const;

    // Pops the menu up over the button, raised by tam + 31 per visible item - 7 when asked.
    static QPoint PosicaoMenuSuspenso(const QPoint &botao, int itensVisiveis, int tam, bool somarItens);
    void MontaMenuSuspenso(QMenu *menu, QWidget *botao, int tam, bool somarItens);
    // "1.234" read with the decimal comma ("." becomes ","); 0 when it is no amount.
    static Currency FormataValorStr(const QString &picture, const QString &valor);
    static void SalvaTextoMemoria(const QString &texto);
    static void cp(const QString &texto) { SalvaTextoMemoria(texto); }

    // Colours the editors of `form` for the focused widget with `destaque` (none: the tooltip
    // background); public for the start screen's own highlighter.
    static void DestacaEditores(QWidget *form, QWidget *focado, const DestaqueEditores *destaque);
    // The stored colour number as a colour ($00BBGGRR); negative numbers are system colours.
    static QColor CorDelphi(qint64 valor);

protected:
    virtual void FormShow();
    virtual void FormActivate();
    virtual void FormClose();
    virtual void FormKeyDown(QKeyEvent *event);
    virtual void FormKeyPress(QKeyEvent *event);
    // Enter on a focused push button presses it (the button's own job) instead of moving on to the
    // next field; true when it did. The form's key handlers call it before their own Enter.
    bool EnterNoBotao(QKeyEvent *event);

    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    TFormStyle m_formStyle = TFormStyle::fsNormal;
    // Found as the form first shows, kept while the frame lives.
    QPointer<QWidget> m_mainFrame;
};
