// The product classification registrations: brand and sub-brand, group and sub-group,
// collection and sub-collection, model, article, colour, pattern maker and location. One screen
// base over TFrmCadastro and one class per screen, so the opener and the stored layouts know
// each by its own name.
#pragma once

#include <framework/cadastro.h>
#include <registrations/cadclassificacao_rules.h>

#include <memory>

class QCheckBox;
class TFrmDM;
class QComboBox;
class TDBEdit;

// TFrmCadClassificacao: the list by situation (the selection group empties it until F12), the
// proposed code, the save and delete checks of CadClassificacaoRules, and the F6 button of the
// screens with a sub-registration. Opened modally by a look-up it closes with OK on a row.
class TFrmCadClassificacao : public TFrmCadastro {
    Q_OBJECT
public:
    TFrmCadClassificacao(QWidget *aOwner, TFrmDM &dm, TParametro *parametro, const ClassificacaoDef &def);
    TFrmCadClassificacao(QWidget *aOwner, TFrmDM &dm, bool modal, const QString &parametro, const QString &parametro2,
                         const ClassificacaoDef &def);
    ~TFrmCadClassificacao() override;

    CadClassificacaoRules &Regras() { return *m_regras; }
    SituacaoLista Situacao() const;

    QComboBox *CbbSituacao = nullptr;
    TDBEdit *DBECodigo = nullptr;
    TDBEdit *DBENome = nullptr;
    QComboBox *DBCSituacao = nullptr;
    QCheckBox *ChkInativo = nullptr;
    QPushButton *BtnSub = nullptr;

protected:
    void FormCreate() override;
    void FormKeyDown(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

protected slots:
    void BtnIncluiClick() override;
    void BtnAlteraClick() override;
    void BtnExcluiClick() override;
    void BtnGravaClick() override;
    void BtnConsultaClick() override;
    void BtnSubClick();

private:
    void monta();
    void mostra(const RecusaCadastro &r);
    void estadosProprios();
    void situacaoEscolhida(const QString &valor);
    void codigoModeloDeixado();
    bool m_modeloDeixando = false;
    TFrmDM &m_dm;
    std::unique_ptr<CadClassificacaoRules> m_regras;
};

class TFrmCadModelista : public TFrmCadClassificacao {
    Q_OBJECT
public:
    TFrmCadModelista(QWidget *aOwner, TFrmDM &dm, TParametro *parametro);
    explicit TFrmCadModelista(QWidget *aOwner, TFrmDM &dm, bool modal = true);
};

class TFrmCadMarca : public TFrmCadClassificacao {
    Q_OBJECT
public:
    TFrmCadMarca(QWidget *aOwner, TFrmDM &dm, TParametro *parametro);
    explicit TFrmCadMarca(QWidget *aOwner, TFrmDM &dm, bool modal = true);
};

// Opened with the brand's code and name as first and second parameters.
class TFrmCadSubMarca : public TFrmCadClassificacao {
    Q_OBJECT
public:
    TFrmCadSubMarca(QWidget *aOwner, TFrmDM &dm, TParametro *parametro);
    TFrmCadSubMarca(QWidget *aOwner, TFrmDM &dm, bool modal, const QString &marca, const QString &nome);
};

class TFrmCadGrupo : public TFrmCadClassificacao {
    Q_OBJECT
public:
    TFrmCadGrupo(QWidget *aOwner, TFrmDM &dm, TParametro *parametro);
    explicit TFrmCadGrupo(QWidget *aOwner, TFrmDM &dm, bool modal = true);
};

class TFrmCadSubGrupo : public TFrmCadClassificacao {
    Q_OBJECT
public:
    TFrmCadSubGrupo(QWidget *aOwner, TFrmDM &dm, TParametro *parametro);
    TFrmCadSubGrupo(QWidget *aOwner, TFrmDM &dm, bool modal, const QString &grupo, const QString &nome);
};

class TFrmCadColecao : public TFrmCadClassificacao {
    Q_OBJECT
public:
    TFrmCadColecao(QWidget *aOwner, TFrmDM &dm, TParametro *parametro);
    explicit TFrmCadColecao(QWidget *aOwner, TFrmDM &dm, bool modal = true);
};

class TFrmCadSubColecao : public TFrmCadClassificacao {
    Q_OBJECT
public:
    TFrmCadSubColecao(QWidget *aOwner, TFrmDM &dm, TParametro *parametro);
    TFrmCadSubColecao(QWidget *aOwner, TFrmDM &dm, bool modal, const QString &colecao, const QString &nome);
};

class TFrmCadModelo : public TFrmCadClassificacao {
    Q_OBJECT
public:
    TFrmCadModelo(QWidget *aOwner, TFrmDM &dm, TParametro *parametro);
    explicit TFrmCadModelo(QWidget *aOwner, TFrmDM &dm, bool modal = true);
};

class TFrmCadArtigo : public TFrmCadClassificacao {
    Q_OBJECT
public:
    TFrmCadArtigo(QWidget *aOwner, TFrmDM &dm, TParametro *parametro);
    explicit TFrmCadArtigo(QWidget *aOwner, TFrmDM &dm, bool modal = true);
};

class TFrmCadCor : public TFrmCadClassificacao {
    Q_OBJECT
public:
    TFrmCadCor(QWidget *aOwner, TFrmDM &dm, TParametro *parametro);
    explicit TFrmCadCor(QWidget *aOwner, TFrmDM &dm, bool modal = true);
};

class TFrmCadLocalizacao : public TFrmCadClassificacao {
    Q_OBJECT
public:
    TFrmCadLocalizacao(QWidget *aOwner, TFrmDM &dm, TParametro *parametro);
    explicit TFrmCadLocalizacao(QWidget *aOwner, TFrmDM &dm, bool modal = true);
};

// The classification screens with the screen opener, by class name.
void RegistraTelasClassificacao(TFrmDM &dm);
