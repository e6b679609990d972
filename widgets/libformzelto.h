// The root of every form of the till: Enter moves on and Esc closes, Alt+F4 does nothing,
// the focused editor is coloured, and the window is centred on its monitor, offset
// against the main frame.
#pragma once

#include <core/currency.h>
#include <core/formstyle.h>

#include <QtCore/QRect>
#include <QtWidgets/QDialog>
#include <optional>

class QMenu;
class TClientDataSet;

// DestaqueEditores: the colour of the focused editor on every form of the run, PRS_CSE of the
// settings row given at construction (the data module's, which outlives it). The program's
// composition makes one for the run; while it lives every form colours with it, without one (a
// tool, a form shown alone) with the tooltip background. The last one made is the one in use.
class DestaqueEditores {
public:
    explicit DestaqueEditores(const TClientDataSet &propriedades);
    ~DestaqueEditores();
    DestaqueEditores(const DestaqueEditores &) = delete;
    DestaqueEditores &operator=(const DestaqueEditores &) = delete;

    // PRS_CSE as a stored colour number (0 when it is no number); nothing while the row is closed.
    std::optional<qint64> Cor() const;

private:
    const TClientDataSet &m_propriedades;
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

    // The main frame of the run, once it exists (normal forms are offset against it).
    static void SetMainFrame(QWidget *mainFrame);
    static QWidget *MainFrame();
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

    // Colours the editors of `form` for the focused widget with the run's DestaqueEditores
    // (public for the data screens' own highlighter).
    static void DestacaEditores(QWidget *form, QWidget *focado);
    // The stored colour number as a colour ($00BBGGRR); negative numbers are system colours.
    static QColor CorDelphi(qint64 valor);

protected:
    virtual void FormShow();
    virtual void FormActivate();
    virtual void FormClose();
    virtual void FormKeyDown(QKeyEvent *event);
    virtual void FormKeyPress(QKeyEvent *event);

    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    TFormStyle m_formStyle = TFormStyle::fsNormal;
};
