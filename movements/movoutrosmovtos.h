// The screen of the other stock movements "Outros Movtos": the movements of one kind listed from
// the latest till date, and one movement with its header, items, invoice and return tabs.
#pragma once

#include <framework/cadastro.h>
#include <movements/movoutrosmovtos_itens.h>
#include <movements/movoutrosmovtos_rules.h>

#include <core/dm_rules.h>

#include <array>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTableWidget;
class QVBoxLayout;
class ServicosVenda;
class TFrmDM;

// TFrmMovOutrosMovtos: opened with Parametro the kind as text and, from a link, WhereOrigem the
// caller's restriction (it replaces the kind's own condition and hides F6, F7 and F9). The record
// page edits a movement in memory; F8 saves it through TMovOutrosMovtosRules in one transaction.
// The gate and the customer and product choosers are the program's sale services.
class TFrmMovOutrosMovtos : public TFrmCadastro {
    Q_OBJECT
public:
    TFrmMovOutrosMovtos(QWidget *aOwner, TFrmDM &dm, TParametro *parametro, ServicosVenda &servicos);
    ~TFrmMovOutrosMovtos() override;

    int Tipo() const { return m_tipo; }
    // 0 idle, 1 inclusion, 2 alteration.
    int mModo = 0;
    const TMovimentoOutros &Movimento() const { return m_mov; }
    // The search statement of the list as it was last opened.
    QString mSQLEntrada;

    QLineEdit *EdtDataInicial = nullptr;
    // The product-group filter of the search (other entries and exits and returns of a shop
    // with PRS_OFF 'S').
    QLineEdit *EdtGrupo = nullptr;
    QLabel *LblGrupo = nullptr;
    QPushButton *BtnGrupo = nullptr;
    QWidget *PnlCabecalho = nullptr;
    QLineEdit *DBESequencia = nullptr, *DBEEmissao = nullptr, *DBEColaborador = nullptr, *DBTColaborador = nullptr,
              *DBEResponsavel = nullptr, *DBTResponsavel = nullptr, *DBEObs = nullptr, *DBTCodigoDV = nullptr;
    QComboBox *DBCTipoColaborador = nullptr, *DBCPauta = nullptr, *DBCDetalhe = nullptr;
    QLabel *LblColaborador = nullptr, *LblResponsavel = nullptr, *LblTotal = nullptr, *LblQuantidade = nullptr,
           *LblProdutos = nullptr;
    // "Outras informações": the percent and value pairs, the returned value, the paper note.
    QWidget *PnlDescontos = nullptr;
    QLineEdit *DBEPerAcrescimo = nullptr, *DBEAcrescimo = nullptr, *DBEPerDesconto = nullptr, *DBEDesconto = nullptr,
              *DBEPerDescontoEspecial = nullptr, *DBEDescontoEspecial = nullptr, *DBEPerDescontoAdicional = nullptr,
              *DBEDescontoAdicional = nullptr, *DBEDevolucao = nullptr, *DBENotaBloco = nullptr;
    // "Fatura": the instalments with one column per payment form and their totals.
    QTableWidget *DBGParcelas = nullptr;
    QLabel *LblTotDinheiro = nullptr, *LblTotCheque = nullptr, *LblTotCartao = nullptr, *LblTotCredito = nullptr;
    // "Devolução": the items returned in the same cash entry and the sizes of the one selected.
    QTableWidget *DBGDevolucao = nullptr, *DBGDevolucaoGrade = nullptr;
    QTabWidget *PagItens = nullptr;
    QWidget *TabItens = nullptr, *TabFatura = nullptr, *TabDevolucao = nullptr, *TabOutras = nullptr;
    QTableWidget *DBGItens = nullptr;
    QLineEdit *EdtCodBarra = nullptr;
    QPushButton *BtnItensExclui = nullptr, *BtnExporta = nullptr, *BtnGeraNF = nullptr, *BtnImprime = nullptr;
    // "F6-Exporta": the file being written and the FTP status.
    QWidget *PnlExporta = nullptr;
    // "F9-Imprime": the three vouchers, each plain or with the size grids.
    QMenu *PMNBotao = nullptr;
    QAction *MenMovimento = nullptr, *MenMovimentoValor = nullptr, *MovimentocomValorCusto = nullptr;
    QLabel *LblMensagem = nullptr, *LblArqFtp = nullptr, *LblFTP = nullptr;
    // The entry panel of a typed line.
    QPushButton *BtnItensInclui = nullptr, *BtnItensGrava = nullptr, *BtnItensCancela = nullptr;
    QWidget *PnlCadItens = nullptr;
    QLineEdit *DBEProduto = nullptr, *DBTProduto = nullptr, *DBEQtdade = nullptr, *DBEPrecoUnitario = nullptr,
              *DBTSubTotal = nullptr;
    std::array<QLabel *, 14> LblGrade{};
    std::array<QLineEdit *, 14> DBEGrade{};
    bool EditandoItem() const { return m_editandoItem; }

    // The buttons' states for the list, the record and the rights.
    void HabilitaBotoes();

protected:
    void FormKeyDown(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

protected slots:
    void BtnIncluiClick() override;
    void BtnAlteraClick() override;
    void BtnExcluiClick() override;
    void BtnGravaClick() override;
    void BtnCancelaClick() override;
    void BtnConsultaClick() override;

private slots:
    void BtnExportaClick();
    void BtnGeraClick();
    void BtnImprimeClick();
    void DBEColaboradorExit();
    void DBEResponsavelExit();
    void EdtCodBarraEnter();
    void BtnItensExcluiClick();
    void BtnItensIncluiClick();
    void BtnItensGravaClick();
    void BtnItensCancelaClick();
    void DBEProdutoExit();
    void EdtGrupoExit();
    void BtnGrupoClick();
    void DBCPautaChange();

private:
    void monta();
    // The rules, the station's wholesale choice and the quantity format.
    void montaRegras();
    // The search box; the group filter only offline, for kinds 5, 6 and 8.
    void montaPesquisa(bool offline);
    void montaCabecalho(QVBoxLayout *raiz, const Propriedades &prop, bool offline);
    void montaItens(QVBoxLayout *raiz);
    void montaTotais(QVBoxLayout *raiz);
    // The export, note and print commands, the export's progress and the print pop-up.
    void montaBotoes();
    void ligaSinais(const Propriedades &prop);
    // The own entry note of a return (kind 8).
    void GeraNotaEntradaPropria();
    // The voucher of the movement under the cursor: with values (sale or cost) or not.
    void imprime(bool valor, bool custo);
    QString sqlPesquisa();
    // A limited alteration leaves mModo as it was.
    bool editando() const { return mModo != 0 || m_mov.limitada; }
    void mostraMovimento();
    void mostraItens();
    void leCabecalho();
    void terminaEdicao();
    int movimentoAtual() const;
    QString campoAtual(const char *campo) const;
    bool verificaInicio();
    void montaEntrada(QWidget *pai);
    bool aplicaProduto(int PRO_COD, bool novo);
    void mostraLinha();
    void fechaEntrada();
    void ValidaQuantidadeTamanho(int posicao);
    void montaOutras(QWidget *pai);
    void montaFatura(QWidget *pai);
    void montaDevolucao(QWidget *pai);
    void mostraOutras();
    void mostraFatura();
    void mostraDevolucao();
    void mostraGradeDevolucao();
    void aplicaMascaraDocumento();
    void mostraSubTotal();
    void mostraAtual();
    QString quantidade(Currency v) const;
    // A field of a percent and value pair left with a new value.
    void saiPar(QLineEdit *campo);

    TFrmDM &m_dm;
    ServicosVenda &m_servicos;
    int m_tipo = 0;
    bool m_atacado = false;
    // The quantity display ",0." with PRS_CDQ decimals.
    QString m_formatoQtd = QStringLiteral(",0.");
    // The text a percent or value field had when it was entered.
    QString mVlrEntrada;
    TMovimentoOutros m_mov;
    UsuarioAtual m_usuario;
    bool m_escolhendo = false;
    bool m_editandoItem = false;
    // Continuous entry: after a line is saved the next one starts by itself.
    bool m_continua = false;
    TItemOutrosMovtos m_linha;
    std::unique_ptr<DmRules> m_regrasDm;
    std::unique_ptr<DmRules::TServicos> m_registro;
    std::unique_ptr<TMovOutrosMovtosRules> m_regras;
    std::unique_ptr<TMovOutrosMovtosItens> m_itens;
};

// The caption of a kind on this screen ("Devolução" for 8); empty for a kind it does not know.
QString CaptionOutrosMovtos(int MOV_MOT);

// The opener's factory of "TFrmMovOutrosMovtos", installed by the program's wiring.
void RegistraTelaMovOutrosMovtos(TFrmDM &dm, ServicosVenda &servicos);
