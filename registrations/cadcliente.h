// The customer registration "Clientes": the customer list with its filters, and the record page
// whose header is bound to the list row and whose tabs are plain editors written by the screen's
// own INSERT or UPDATE. Opened from the menu, and as a pick list or on one customer by the sale,
// the payment form, the cash screens and the card contracts.
#pragma once

#include <framework/cadastro.h>
#include <registrations/cadcliente_rules.h>

#include <QtCore/QHash>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QSpinBox;
class QToolButton;
class TDBEdit;
class TDBGrid;
class TFrmDM;
class TDataSetProvider;
class TFrameMidiasSociais;

// TFrmCadCliente: Parametro not empty disables the selection group and F12; Parametro2 (a CPF, a
// CNPJ or the start of a name) positions the list on show, or starts an include of an unknown
// valid CPF/CNPJ; Parametro3 "A" then opens the customer found for editing.
class TFrmCadCliente : public TFrmCadastro {
    Q_OBJECT
public:
    TFrmCadCliente(QWidget *aOwner, TFrmDM &dm, TParametro *parametro);
    // The program's own path: `modal` makes a pick list.
    TFrmCadCliente(QWidget *aOwner, TFrmDM &dm, bool modal, const QString &parametro = QString(),
                   const QString &parametro2 = QString(), const QString &parametro3 = QString());
    ~TFrmCadCliente() override;

    CadClienteRules &Regras() { return *m_regras; }

    // Loads the plain editors of the current customer.
    void CarregaDadosCliente();
    // "M" draws the red frames of the empty mandatory fields, anything else removes them.
    void MarcaCamposObrigatoriosCliente(const QString &modo);
    bool ValidaCamposObrigatorios();
    // The mandatory-field editor of the pop-up item "Campos Obrigatórios".
    void ConfiguraCamposObrigatorios();
    // The editor of a column of the record page's tabs.
    QWidget *Editor(const QString &coluna) const { return m_editores.value(coluna); }
    QString TextoEditor(const QString &coluna) const;
    void PoeTexto(const QString &coluna, const QString &texto);

    // Header (data-aware).
    TDBEdit *DBEInscricao = nullptr, *DBERazao = nullptr, *DBEInsEst = nullptr, *DBEMunicipio = nullptr,
            *DBEPais = nullptr, *DBEDdd = nullptr, *DBEFone = nullptr, *DBEGuia = nullptr, *DBEPauta = nullptr;
    QComboBox *DBCTipo = nullptr, *DBCContribuinte = nullptr, *DBCConsumidor = nullptr, *DBCTipoGuia = nullptr;
    QLabel *LblRazao = nullptr, *LblInscricao = nullptr, *LblFundacao = nullptr, *LblMunicipio = nullptr,
           *LblEstado = nullptr, *LblGuia = nullptr, *LblPauta = nullptr, *LblCadastrados = nullptr;
    QToolButton *BtnConsultaReceita = nullptr, *BtnConsultaSintegra = nullptr;
    QWidget *PnlCadastro = nullptr;
    // Tabs.
    QTabWidget *PagCliente = nullptr;
    QWidget *TabEndereco = nullptr, *TabOutras = nullptr, *TabOutras1 = nullptr, *TabEntrega = nullptr,
            *TabReferenciasComerciais = nullptr;
    QComboBox *CbbSexo = nullptr, *CbbEstadoCivil = nullptr, *CbbTipoEntrega = nullptr;
    // Authorised persons (CLIENTEANIVERSARIO), applied at once.
    QWidget *TabAniversario = nullptr, *PnlAniversario = nullptr;
    QWidget *TabMidiasSociais = nullptr;
    TFrameMidiasSociais *FrameMidiasSociais = nullptr;
    TClientDataSet *CDSAniversario = nullptr;
    TDBGrid *DBGAniversario = nullptr;
    TDBEdit *DBENomeAniversario = nullptr;
    QPushButton *BtnIncluiAniversario = nullptr, *BtnAlteraAniversario = nullptr, *BtnExcluiAniversario = nullptr,
                *BtnGravaAniversario = nullptr, *BtnCancelaAniversario = nullptr;
    QCheckBox *ChkComissaoShopping = nullptr;
    QLabel *LblFuncionario = nullptr, *LblTransportadora = nullptr, *LblGrupo = nullptr, *LblFilial = nullptr,
           *LblMunEntrega = nullptr, *LblEstEntrega = nullptr, *LblUltimaCompra = nullptr;
    // Search page filters and actions.
    QComboBox *CbbSituacao = nullptr, *CbbTpSituacao = nullptr, *CbbPauta = nullptr, *CBTipoGuia = nullptr;
    QLineEdit *EdtGuia = nullptr;
    QLabel *LblGuiaFiltro = nullptr;
    QSpinBox *CEDias = nullptr;
    QPushButton *BtnSelecao = nullptr, *BtnOutros = nullptr;
    QMenu *PMNBotao1 = nullptr;
    QAction *MenBloqueio = nullptr, *MenCamposObrigatorios = nullptr, *MenCategoria = nullptr,
            *MenOcorrencias = nullptr, *MenCashback = nullptr;

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose() override;
    void FormKeyDown(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

protected slots:
    void BtnIncluiClick() override;
    void BtnAlteraClick() override;
    void BtnExcluiClick() override;
    void BtnGravaClick() override;
    void BtnCancelaClick() override;
    void BtnMostraClick() override;
    void BtnConsultaClick() override;

private:
    void monta();
    void montaCabecalho(QWidget *pai);
    void montaAbas(QWidget *pai);
    void montaPesquisa();
    void montaAniversario();
    void carregaAniversario();
    void habilitaAniversario();
    bool editandoAniversario() const;
    void limpaEditores(bool novo);
    void atualizaRotulos();
    void habilitaRegistro();
    bool editando() const;
    bool insere() const;
    QString campo(const char *nome) const;
    void poeCampo(const char *nome, const QVariant &valor);
    void foca(const QString &controle);
    void recusa(const RecusaCadastro &r);
    // The exit checks: false when the editor keeps the focus.
    bool saiInscricao();
    bool saiMunicipio();
    // The CEP button: the address of the CEP typed, from the postal-code look-up.
    void ConsultaEnderecoCEP();
    bool saiPais(QLineEdit *edit, bool entrega);
    bool saiPauta();
    bool escolhePauta();
    bool saiGuia();
    bool saiFuncionario();
    bool saiTransportadora();
    bool saiGrupo();
    bool saiCartao();
    bool saiLimiteConsignado();
    bool saiLimiteRemessa();
    bool saiMunEntrega();
    bool saiInscricaoEntrega();
    void saiGuiaFiltro();
    void SaidaComponente();
    void escolheMunicipio(bool entrega);
    void escolheGrupo();
    void escolheGuia(const QString &texto);
    void consultaReceita();
    void consultaSintegra();
    void tipoEntrega();
    void bloqueio();
    void posicionaParametro();
    void reabreLista(const QString &inscricao = QString());
    void limpaFiltros();

    TFrmDM &m_dm;
    std::unique_ptr<CadClienteRules> m_regras;
    std::unique_ptr<TDataSetProvider> m_dspAniversario;
    int m_abaAnterior = 0;
    QHash<QString, QWidget *> m_editores;
    QHash<QWidget *, QString> m_colunaDoEditor;
    QString mTipo, mInf, mCep, mSQLSelectEntrada, mSqlSelecao, mGrupoCliente;
    int mMun = 0;
    QString mLimiteRemConsignado;
    bool m_carregando = false;
    bool m_saindo = false;
    // The inscription last accepted by its exit: its type defaults were given then, and the save's
    // second look must not give them again over what the user chose since.
    QString m_inscricaoAceita;
};

// The screen opener's factory (class name "TFrmCadCliente").
void RegistraTelaCliente(TFrmDM &dm);

// The customer chosen in the list opened as a pick list, searching from `busca` (a document or
// the start of a name); false unless OK on a row.
struct ClienteEscolhidoCadastro {
    QString CLI_TIP, CLI_INF, CLI_RAZ, CLI_INE, CLI_DDD, CLI_FON, MUN_NOM;
};
bool EscolheCliente(QWidget *owner, TFrmDM &dm, const QString &busca, ClienteEscolhidoCadastro &escolhido);
// The screen shown modally on one customer, opened for editing.
void AbreCadastroCliente(QWidget *owner, TFrmDM &dm, const QString &tipo, const QString &inscricao);
