// The fiscal code tables other screens pick from: NCM (with the replacement tool), CEST and CFOP.
#pragma once

#include <framework/cadastro.h>
#include <registrations/fiscalcodes_rules.h>

#include <memory>

class TFrmDM;
class QLabel;
class QLineEdit;
class TDBEdit;

// TFrmCadNCM ("NCM"): the codes of a situation (first parameter, 'A' when empty) kept to the
// code prefixes typed in the selection box (kept in the user's INI between sessions). New codes
// only for the maker's support user; "Atualiza Inativos" opens the replacement tool.
class TFrmCadNCM : public TFrmCadastro {
    Q_OBJECT
public:
    TFrmCadNCM(QWidget *aOwner, TFrmDM &dm, TParametro *parametro);
    TFrmCadNCM(QWidget *aOwner, TFrmDM &dm, bool modal, const QString &situacao = QString());
    ~TFrmCadNCM() override;

    QLineEdit *EdtSelecao = nullptr;
    TDBEdit *DBECodigo = nullptr;
    TDBEdit *DBENome = nullptr;
    QPushButton *BtnAtualizaInativos = nullptr;

protected:
    void FormCreate() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

protected slots:
    void BtnIncluiClick() override;
    void BtnAlteraClick() override;
    void BtnGravaClick() override;
    void BtnConsultaClick() override;
    void BtnAtualizaInativosClick();

private:
    TFrmDM &m_dm;
    void monta();
    void abre(const ListaFiscal &lista);
    void estadoInclui();
    std::unique_ptr<FiscalCodesRules> m_regras;
};

// TFrmCadCEST: the CEST codes of the product's NCM (first parameter), a read-only list to pick from.
class TFrmCadCEST : public TFrmCadastro {
    Q_OBJECT
public:
    TFrmCadCEST(QWidget *aOwner, TFrmDM &dm, TParametro *parametro);
    TFrmCadCEST(QWidget *aOwner, TFrmDM &dm, bool modal, const QString &ncm);
    ~TFrmCadCEST() override;

protected:
    void FormCreate() override;

private:
    TFrmDM &m_dm;
    void monta();
    std::unique_ptr<FiscalCodesRules> m_regras;
};

// TFrmCadCfop ("Natureza de operação"): the CFOP codes, narrowed by direction and destination
// state in the first parameter ("S", "E" followed by the state).
class TFrmCadCfop : public TFrmCadastro {
    Q_OBJECT
public:
    TFrmCadCfop(QWidget *aOwner, TFrmDM &dm, TParametro *parametro);
    // `parametro2`: the caller's code-prefix condition, as SQLCfopCondicao takes it.
    TFrmCadCfop(QWidget *aOwner, TFrmDM &dm, bool modal, const QString &parametro = QString(),
                const QString &parametro2 = QString());

    TDBEdit *DBECodigo = nullptr;

protected:
    void FormCreate() override;

protected slots:
    void BtnIncluiClick() override;
    void BtnGravaClick() override;

private:
    TFrmDM &m_dm;
    void monta();
};

// TFrmCadInformacaoFiscal ("Informações fiscais"): the texts the fiscal notes print; codes under
// 100 are the system's, kept from deletion and with their state and print flag locked.
class TFrmCadInformacaoFiscal : public TFrmCadastro {
    Q_OBJECT
public:
    TFrmCadInformacaoFiscal(QWidget *aOwner, TFrmDM &dm, TParametro *parametro);
    explicit TFrmCadInformacaoFiscal(QWidget *aOwner, TFrmDM &dm, bool modal = true);
    ~TFrmCadInformacaoFiscal() override;

    TDBEdit *DBEDescricao = nullptr;
    TDBEdit *DBEEstado = nullptr;
    TDBEdit *DBEBeneficio = nullptr;
    TDBEdit *DBEImprime = nullptr;

protected:
    void FormCreate() override;

protected slots:
    void BtnIncluiClick() override;
    void BtnAlteraClick() override;
    void BtnExcluiClick() override;
    void BtnGravaClick() override;

private:
    TFrmDM &m_dm;
    void monta();
    void estados();
    bool estadoValido();
    std::unique_ptr<FiscalCodesRules> m_regras;
};

// TFrmCadInscricaoST ("Inscrições ST - CNPJ " + the issuer's CNPJ, first parameter): the
// issuer's registrations as substitute taxpayer per state; each is checked for its state.
class TFrmCadInscricaoST : public TFrmCadastro {
    Q_OBJECT
public:
    TFrmCadInscricaoST(QWidget *aOwner, TFrmDM &dm, TParametro *parametro);
    TFrmCadInscricaoST(QWidget *aOwner, TFrmDM &dm, bool modal, const QString &cnpj);

    TDBEdit *DBEEstado = nullptr;
    TDBEdit *DBEInscricao = nullptr;
    QLabel *LblEstado = nullptr;

protected:
    void FormCreate() override;

protected slots:
    void BtnIncluiClick() override;
    void BtnAlteraClick() override;
    void BtnGravaClick() override;

private:
    TFrmDM &m_dm;
    void monta();
    void estadoDeixado();
};

// One simple code table: its list statement, its code and description columns, the duplicate
// text and whether the code is proposed. The lists of ICMS situations ("Situação tributária"),
// document models, natures of operation and IPI framing are made of it.
class TFrmCadCodigoFiscal : public TFrmCadastro {
    Q_OBJECT
public:
    struct Def {
        QString nome;          // objectName
        QString caption;
        QString tabela;
        QString codigo;
        QString descricao;
        QString duplicado;     // empty: no test
        bool propoeCodigo = false;
        bool somenteLeitura = false;
        bool botoesSoLocal = false;
        bool focaCodigoNaAlteracao = false;
    };
    TFrmCadCodigoFiscal(QWidget *aOwner, TFrmDM &dm, TParametro *parametro, const Def &def);
    TFrmCadCodigoFiscal(QWidget *aOwner, TFrmDM &dm, bool modal, const QString &parametro, const Def &def);

    TDBEdit *DBECodigo = nullptr;
    TDBEdit *DBENome = nullptr;

protected:
    void FormCreate() override;
    // The list statement for the screen's first parameter.
    virtual QString SQLLista() const;

protected slots:
    void BtnIncluiClick() override;
    void BtnAlteraClick() override;
    void BtnGravaClick() override;

private:
    TFrmDM &m_dm;
    void monta();
    Def m_def;
};

class TFrmCadCst : public TFrmCadCodigoFiscal {
    Q_OBJECT
public:
    TFrmCadCst(QWidget *aOwner, TFrmDM &dm, TParametro *parametro);
    TFrmCadCst(QWidget *aOwner, TFrmDM &dm, bool modal, const QString &regime = QString());

protected:
    QString SQLLista() const override;
};

class TFrmCadModFiscal : public TFrmCadCodigoFiscal {
    Q_OBJECT
public:
    TFrmCadModFiscal(QWidget *aOwner, TFrmDM &dm, TParametro *parametro);
    explicit TFrmCadModFiscal(QWidget *aOwner, TFrmDM &dm, bool modal = true);
};

class TFrmCadNaturezaOperacao : public TFrmCadCodigoFiscal {
    Q_OBJECT
public:
    TFrmCadNaturezaOperacao(QWidget *aOwner, TFrmDM &dm, TParametro *parametro);
    explicit TFrmCadNaturezaOperacao(QWidget *aOwner, TFrmDM &dm, bool modal = true);
};

class TFrmCadEnquadramentoIPI : public TFrmCadCodigoFiscal {
    Q_OBJECT
public:
    TFrmCadEnquadramentoIPI(QWidget *aOwner, TFrmDM &dm, TParametro *parametro);
    TFrmCadEnquadramentoIPI(QWidget *aOwner, TFrmDM &dm, bool modal, const QString &situacaoIpi);

protected:
    QString SQLLista() const override;
};

void RegistraTelasFiscais(TFrmDM &dm);
