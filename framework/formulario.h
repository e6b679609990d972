// Opening screens by class name: a registry of screen factories and the opener that the
// data module keeps for the whole run.
#pragma once

#include <widgets/libformzelto.h>

#include <QtCore/QMetaObject>
#include <QtCore/QString>
#include <functional>

class QWidget;
class TParametro;

// Creates a screen with its owner and parameter; the screen reads the parameter while it
// is created and must not keep it afterwards.
using TFormFactory = std::function<QWidget *(QWidget *owner, TParametro *parametro)>;

// How TFormulario::Abre opens a screen: modally (the caller frees it) or not, shown or returned
// unshown for the caller to look into first, in which form style.
struct TAberturaTela {
    bool modal = true;
    bool abrirTela = true;
    TFormStyle estilo = TFormStyle::fsNormal;
};

// TFormulario: set Modal, FormClass, Parametro, FormStyle, AbrirTela (and Visible, AOwner)
// before each call; they stay set afterwards. A screen class takes part once it has been
// registered with RegistrarFabrica (usually through PDV_REGISTRA_TELA beside the screen). An MDI
// child goes into the client area of its owner's window (the main frame's); the open screens are
// the windows and the MDI children of their client areas.
class TFormulario {
public:
    TFormulario();

    // The one way the program opens a registered screen by class name: an opener of its own with
    // every property set for this call, the screen's owner being parametro.AOwner. The opener does not keep the
    // parameter afterwards. Returns what Criar returns: null when the class is not registered.
    static QWidget *Abre(const QString &classe, TParametro &parametro, const TAberturaTela &abertura = {});
    // Takes a class back out of the names opened by class name (after a one-off editor).
    static void DesregistrarClasse(const QString &classe);

    static void RegistrarFabrica(const QString &classe, const QMetaObject *metaObject, TFormFactory fabrica);
    static bool FabricaRegistrada(const QString &classe);

    bool Modal() const { return m_modal; }
    void SetModal(bool modal) { m_modal = modal; }
    QString FormClass() const { return m_formClass; }
    void SetFormClass(const QString &formClass) { m_formClass = formClass; }
    TParametro *Parametro() const { return m_parametro; }
    void SetParametro(TParametro *parametro) { m_parametro = parametro; }
    TFormStyle FormStyle() const { return m_formStyle; }
    void SetFormStyle(TFormStyle style) { m_formStyle = style; }
    bool AbrirTela() const { return m_abrirTela; }
    void SetAbrirTela(bool abrir) { m_abrirTela = abrir; }
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    QWidget *AOwner() const { return m_aOwner; }
    void SetAOwner(QWidget *owner) { m_aOwner = owner; }

    // Registers FormClass for creation by name: false when no screen of that name exists.
    bool RegistrarClasse();
    void DesregistrarClasse();

    // Creates the screen named FormClass. Null (and an error box) when the name is unknown.
    // A modal opener shows it modally and returns it closed (the caller frees it); a
    // non-modal one shows it and returns at once; AbrirTela false returns it unshown.
    QWidget *Criar();
    // Brings the open screen of that class (or a derived one) to the front, restoring it
    // when minimised, or creates one (owned by nobody, shown by itself).
    QWidget *Criar(const QMetaObject &formClass);

    bool Existe() const;
    static bool Existe(const QMetaObject &formClass);
    static bool Existe(const QMetaObject &formClass, const QString &name);

private:
    QWidget *place(QWidget *form, QWidget *owner);
    void show(QWidget *form, bool modal);

    bool m_modal = false;
    QString m_formClass;
    TParametro *m_parametro = nullptr;
    TFormStyle m_formStyle = TFormStyle::fsNormal;
    bool m_abrirTela = true;
    bool m_visible = false;
    QWidget *m_aOwner = nullptr;
};

// Registers a screen class T with constructor T(QWidget *owner, TParametro *parametro).
#define PDV_REGISTRA_TELA(T)                                                                                   \
    namespace {                                                                                                \
    const bool pdvTelaRegistrada_##T = [] {                                                                    \
        TFormulario::RegistrarFabrica(QStringLiteral(#T), &T::staticMetaObject,                                \
                                      [](QWidget *owner, TParametro *parametro) -> QWidget * {                 \
                                          return new T(owner, parametro);                                      \
                                      });                                                                      \
        return true;                                                                                           \
    }();                                                                                                       \
    }
