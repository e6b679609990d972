/*
 * Shows the lines of a DAV, lets the user mark some of them and turns the marked ones into a sale,
 * a fiscal note or a sale with a note. MovVendaDavItensRules owns the rows, marks, totals and
 * checks; the dialog draws them and asks the questions. A mark set by click, key or tag reading is
 * followed by totais(), which also decides whether confirming is possible. The mode text given at
 * construction picks the confirmation path, and the dialog result tells the caller how it ended.
 */
#include <dav/movvendadavitens.h>

#include <core/check.h>
#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/formats.h>
#include <core/inifile.h>
#include <core/machineaddress.h>
#include <core/messages.h>
#include <core/screenhelpers.h>
#include <core/sistema.h>
#include <dav/movvendadav_rules.h>
#include <dav/movvendadavitens_rules.h>
#include <fiscal/notas/movvendadocfiscalnotafiscal.h>
#include <framework/dbgrid.h>
#include <platform/pdverror.h>
#include <sale/leitorrfid.h>
#include <sale/notafiscaldav.h>
#include <sale/servicosvenda.h>
#include <sale/vendadav.h>
#include <sale/vendanotadav.h>

#include <QtCore/QDebug>
#include <QtCore/QScopeGuard>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

QPushButton *botaoItensDav(QWidget *pai, const char *nome, const QString &texto)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setAutoDefault(false);
    return b;
}

} // namespace

// The two sale services may be null and are not tested here: the confirmation that needs one tests
// it, so the dialog can open without them. The rules object is created before the widgets because
// the window title comes from it.
TFrmMovVendaDavItens::TFrmMovVendaDavItens(QWidget *owner, TFrmDM &dm, const ConfigDav &config, const Dav &dav,
                                           const QString &modo, QList<QPair<QString, QVariant>> cabecalho,
                                           TVendaDav *venda, TVendaNotaFiscalDav *vendaNota, ServicosVenda &servicos)
    : TFrmlibFormZelto(owner),
      m_modo(modo),
      m_cabecalho(std::move(cabecalho)),
      m_venda(venda),
      m_vendaNota(vendaNota),
      m_servicos(servicos),
      m_dm(dm),
      m_db(dm.Conexao()),
      m_dav(dav)
{
    setObjectName(QStringLiteral("FrmMovVendaDavItens"));
    m_rules = std::make_unique<MovVendaDavItensRules>(m_db, config, dav.DAV_COD, dav.DAV_SEQ, modo, dav.DAV_ACR,
                                                      dav.DAV_DES, GetIdentificacaoEstacao());
    setWindowTitle(m_rules->Caption());
    resize(860, 520);
    auto *raiz = new QVBoxLayout(this);
    PagItens = new QTabWidget(this);
    PagItens->setObjectName(QStringLiteral("PagItens"));
    auto *tabItens = new QWidget(PagItens);
    tabItens->setObjectName(QStringLiteral("TabItens"));
    DBGPesquisa = new TDBGrid(tabItens);
    DBGPesquisa->setObjectName(QStringLiteral("DBGPesquisa"));
    (new QVBoxLayout(tabItens))->addWidget(DBGPesquisa);
    PagItens->addTab(tabItens, QStringLiteral("Produtos"));
    TabItensCanc = new QWidget(PagItens);
    TabItensCanc->setObjectName(QStringLiteral("TabItensCanc"));
    DBGItensCanc = new TDBGrid(TabItensCanc);
    DBGItensCanc->setObjectName(QStringLiteral("DBGItensCanc"));
    (new QVBoxLayout(TabItensCanc))->addWidget(DBGItensCanc);
    PagItens->addTab(TabItensCanc, QStringLiteral("Produtos cancelados"));
    // The tab of cancelled products is created in every mode and shown only in mode "V", so its
    // grid can be filled below without a test.
    PagItens->setTabVisible(1, modo == QLatin1String("V"));
    raiz->addWidget(PagItens, 1);

    auto *totaisPainel = new QWidget(this);
    totaisPainel->setObjectName(QStringLiteral("PnlTotais"));
    auto *lt = new QGridLayout(totaisPainel);
    // Puts the title in the given cell and the value label in the next column: row 1, column 2
    // leaves the value in column 3. That is why the second group of totals starts at column 2.
    const auto total = [&](const char *nome, const QString &titulo, int linha, int coluna) {
        lt->addWidget(new QLabel(titulo, totaisPainel), linha, coluna);
        auto *l = new QLabel(totaisPainel);
        l->setObjectName(QLatin1String(nome));
        lt->addWidget(l, linha, coluna + 1);
        return l;
    };
    CeItensVenda = total("CeItensVenda", QStringLiteral("(+) Itens venda "), 0, 0);
    CeValorVenda = total("CeValorVenda", QStringLiteral("(+) Valor venda"), 0, 2);
    CeItensDev = total("CeItensDev", QStringLiteral("(-) Itens devolução"), 1, 0);
    CeValorDev = total("CeValorDev", QStringLiteral("(-) Valor devolução"), 1, 2);
    CeItensSaldo = total("CeItensSaldo", QStringLiteral("(=) Itens saldo"), 2, 0);
    CeValorSaldo = total("CeValorSaldo", QStringLiteral("(=) Valor saldo"), 2, 2);
    raiz->addWidget(totaisPainel);

    auto *botoes = new QWidget(this);
    auto *lb = new QHBoxLayout(botoes);
    BtnMarca = botaoItensDav(botoes, "BtnMarca", QStringLiteral("F6-Seleciona"));
    BtnRFID = botaoItensDav(botoes, "BtnRFID", QStringLiteral("F7-RFID - devolução condicional"));
    BtnRFID->setVisible(config.rfid == QLatin1String("S"));
    BtnConfirma = botaoItensDav(botoes, "BtnConfirma", QStringLiteral("F8-Confirma"));
    BtnCancela = botaoItensDav(botoes, "BtnCancela", QStringLiteral("Fecha"));
    lb->addStretch(1);
    for (QPushButton *b : {BtnMarca, BtnRFID, BtnConfirma, BtnCancela})
        lb->addWidget(b);
    raiz->addWidget(botoes);
    connect(BtnMarca, &QPushButton::clicked, this, &TFrmMovVendaDavItens::BtnMarcaClick);
    connect(BtnRFID, &QPushButton::clicked, this, &TFrmMovVendaDavItens::BtnRFIDClick);
    connect(BtnConfirma, &QPushButton::clicked, this, &TFrmMovVendaDavItens::BtnConfirmaClick);
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);
    // A click on a row does the same as F6; the lambda drops the index the signal carries, since
    // the handler takes none.
    connect(DBGPesquisa, &QTableView::clicked, this, [this] { BtnMarcaClick(); });

    // The rows are loaded before the grids are attached, so the product field can be looked up for
    // its mask. A list without PRO_CCP simply goes without one.
    m_rules->Carrega();
    DBGPesquisa->SetDataSource(&m_rules->Linhas());
    if (TField *f = m_rules->Linhas().FindField(QStringLiteral("PRO_CCP")))
        f->SetEditMask(GetMascaraProduto(Propriedades(m_dm.QryPropriedade())));
    DBGPesquisa->SetColumns(
        {{QStringLiteral("MARCA"), QString(), 24},
         {QStringLiteral("PRO_CCP"), QStringLiteral("Código"), 90},
         {QStringLiteral("PRO_NOM"), QStringLiteral("Descrição"), 280},
         {QStringLiteral("PRO_UND"), QStringLiteral("Unidade"), 60},
         {QStringLiteral("DAI_QTD"), QStringLiteral("Quantidade"), 80},
         {QStringLiteral("DAI_PRU"), QStringLiteral("Valor unitário"), 90},
         {QStringLiteral("TOTAL"), QStringLiteral("Preço total"), 90},
         {QStringLiteral("SITUACAO"), QStringLiteral("Situação"), 80},
         {QStringLiteral("DAI_CEC"), QStringLiteral("Código EPC"), 160, config.rfid == QLatin1String("S")},
         {QStringLiteral("DAI_CBA"), QStringLiteral("Código único"), 120, config.cuni != QLatin1String("N")}});
    DBGItensCanc->SetDataSource(&m_rules->Canceladas());
    DBGItensCanc->SetColumns({{QStringLiteral("PRO_CCP"), QStringLiteral("Código"), 90},
                              {QStringLiteral("PRO_NOM"), QStringLiteral("Descrição"), 280},
                              {QStringLiteral("PRO_UND"), QStringLiteral("Unidade"), 60},
                              {QStringLiteral("DAI_QTD"), QStringLiteral("Quantidade"), 80},
                              {QStringLiteral("DAI_PRU"), QStringLiteral("Valor unitário"), 90},
                              {QStringLiteral("TOTAL"), QStringLiteral("Preço total"), 90}});
    // Called last, once rows and labels exist; it also sets the first state of the confirm button,
    // which stays disabled while no row is marked.
    totais();
}

TFrmMovVendaDavItens::~TFrmMovVendaDavItens() = default;

// Must run after each change of marks: besides the figures it updates BtnConfirma, and F8 obeys
// that button. Money keeps two decimals, while pieces show up to three and drop trailing zeros, so
// 3 appears as "3".
void TFrmMovVendaDavItens::totais()
{
    const MovVendaDavItensRules::Totais t = m_rules->CalculaTotais();
    const auto dinheiro = [](const Currency &c) { return FormatFloat(QStringLiteral(",0.00"), c); };
    const auto pecas = [](const Currency &c) { return FormatFloat(QStringLiteral(",0.###"), c); };
    CeItensVenda->setText(pecas(t.itensVenda));
    CeValorVenda->setText(dinheiro(t.valorVenda));
    CeItensDev->setText(pecas(t.itensDev));
    CeValorDev->setText(dinheiro(t.valorDev));
    CeItensSaldo->setText(pecas(t.itensSaldo));
    CeValorSaldo->setText(dinheiro(t.valorSaldo));
    BtnConfirma->setEnabled(m_rules->Marcados() > 0);
}

void TFrmMovVendaDavItens::BtnMarcaClick()
{
    m_rules->Marca();
    totais();
    DBGPesquisa->setFocus();
}

void TFrmMovVendaDavItens::BtnRFIDClick()
{
    // The pieces of a conditional DAV that come back are read, never typed: each read tag turns
    // its sale row over (chosen rows become unchosen).
    // A reading of its own each time (no tag list carried over), started at once.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TFrmLeitorRFID leitor(this, m_dm.Conexao(), m_dm.QryPropriedade(), m_servicos, true, QStringLiteral("L"), nullptr,
                          nullptr, false, QString(), QString());
    // Qt stacks override cursors, so this undoes the one set above. It happens before the reader
    // is shown, leaving the wait cursor just for its construction.
    QApplication::restoreOverrideCursor();
    if (Messages::execModal(&leitor) == QDialog::Accepted) {
        // The tags are gathered first and handed over in one call, so the totals are worked out
        // once for the whole reading. A reader closed without Accepted leaves the marks as they
        // were.
        QStringList lidas;
        TClientDataSet &validas = leitor.Rules().CDSValidas();
        for (validas.First(); !validas.Eof(); validas.Next())
            lidas << validas.FieldByName(QStringLiteral("EPC"))->AsString();
        m_rules->MarcaEtiquetas(lidas);
        totais();
    }
    DBGPesquisa->setFocus();
}

// Only "N" and "VN" have paths of their own; any other mode, "V" included, ends in the plain sale.
void TFrmMovVendaDavItens::BtnConfirmaClick()
{
    if (m_modo == QLatin1String("N"))
        confirmaNota();
    else if (m_modo == QLatin1String("VN"))
        confirmaVendaNota();
    else
        confirmaVenda();
}

void TFrmMovVendaDavItens::confirmaVendaNota()
{
    // The pointer is dereferenced further down, so the method relies on this macro not returning
    // when the service is absent.
    if (!m_vendaNota)
        PDV_SERVICO_AUSENTE("venda nota fiscal do DAV");
    // Saying no keeps the dialog open with its marks, and the focus returns to the grid.
    if (!Messages::confirm(QStringLiteral("Deseja realizar a venda nota fiscal?"))) {
        DBGPesquisa->setEnabled(true);
        DBGPesquisa->setFocus();
        return;
    }
    bool confere = false;
    try {
        // The check runs before anything is generated. An exception is logged with the DAV's code
        // and shown, and a plain false returns to the grid; in both cases the dialog stays open
        // and the user can try again.
        confere = m_rules->ConfereVendaNota(*m_vendaNota);
    } catch (const std::exception &e) {
        qWarning().noquote() << "DAV" << m_dav.DAV_COD << "para a venda nota fiscal, conferência:" << errorText(e);
        Messages::caughtError();
        return;
    }
    if (!confere) {
        DBGPesquisa->setEnabled(true);
        DBGPesquisa->setFocus();
        return;
    }
    const Result<void> r = m_rules->GeraVendaNota(*m_vendaNota, m_cabecalho, m_dav.DAV_EPT, m_dav.EPT_NOM);
    // From here a failure closes the dialog, unlike a failed check. An empty message means there
    // is nothing to show, so it closes silently.
    if (!r) {
        if (!r.message().isEmpty())
            Messages::error(r.message());
        DBGPesquisa->setEnabled(true);
        reject();
        return;
    }
    accept();
}

// Collects the note's data in a dialog filled in advance from the DAV, copies the answers to a
// TDadosNotaDav and hands it to the service that opens the note. Cancelling that dialog returns to
// the list with the marks intact.
void TFrmMovVendaDavItens::confirmaNota()
{
    TFrmMovVendaDocFiscalNotaFiscal dialogo(this, TTipoMovimento::tmDav, m_dm);
    dialogo.setWindowTitle(QStringLiteral("Nota Fiscal"));
    int transportadora = 0;
    QString razao;
    // Without a carrier for this customer the two fields keep the dialog's own contents, and the
    // user may type one.
    if (MovVendaDavItensRules::TransportadoraCliente(m_db, m_dav.DAV_TPC, m_dav.DAV_INC, transportadora, razao)) {
        dialogo.EdtTransportador->setText(QString::number(transportadora));
        dialogo.LblTransportador->setText(razao);
    }
    dialogo.CBTipo->setCurrentIndex(m_dav.tipoIndice);
    dialogo.EdtCliente->setText(m_dav.DAV_INC);
    dialogo.LblCliente->setText(m_dav.CLI_RAZ);
    dialogo.ValidaNotaFiscal = true;
    const MovVendaDavItensRules::Pesos pesos = m_rules->PesosNota();
    dialogo.CEPesoBruto->setValue(pesos.bruto.toDouble());
    dialogo.CEPesoLiquido->setValue(pesos.liquido.toDouble());
    if (Messages::execModal(&dialogo) != QDialog::Accepted)
        return;

    TDadosNotaDav dados;
    bool numero = false;
    // The carrier is typed as free text: "12" gives 12, while blank or non-numeric text gives 0.
    dados.mTransportadora = dialogo.EdtTransportador->text().trimmed().toInt(&numero);
    if (!numero)
        dados.mTransportadora = 0;
    dados.mFrete = QString::number(dialogo.ModalidadeFrete());
    // The value passes through text with a fixed number of decimals, so binary noise of the double
    // does not reach Currency: 12.5 with 4 places becomes "12.5000". Money uses 2 places, quantity
    // and weights 4.
    const auto moeda = [](const QDoubleSpinBox *c, int casas) {
        return Currency::fromString(QString::number(c->value(), 'f', casas));
    };
    dados.mValorFrete = moeda(dialogo.CEValorFrete, 2);
    dados.mPlaca = dialogo.EdtPlaca->text().trimmed();
    dados.mUFPlaca = dialogo.EdtPlacaUF->text().trimmed();
    dados.mQtdade = moeda(dialogo.EdtQuantidade, 4);
    dados.mEspecie = dialogo.EdtEspecie->text().trimmed();
    dados.mMarca = dialogo.EdtMarca->text().trimmed();
    dados.mPesoBruto = moeda(dialogo.CEPesoBruto, 4);
    dados.mPesoLiquido = moeda(dialogo.CEPesoLiquido, 4);
    // A document number of zero or less travels as empty text, not as "0".
    dados.mDocFiscal = dialogo.DocFiscal() > 0 ? QString::number(dialogo.DocFiscal()) : QString();
    dados.mLocalEmbarque = dialogo.EdtLocalEmbarque->text().trimmed();
    dados.mUFLocalEmbarque = dialogo.EdtUFLocalEmbarque->text().trimmed();
    dados.mIndicador = dialogo.IndicadorPresenca();
    dados.mProdutosMarcados = m_rules->ProdutosMarcados();

    // Model 55 is the electronic invoice, NF-e, whose fields are checked before the note is
    // opened. Other models skip the check.
    if (dialogo.mDofMod.trimmed() == QLatin1String("55")) {
        TVerificaNFeDav verifica;
        verifica.produtos = m_rules->ProdutosNota();
        verifica.tipo = m_dav.DAV_TPC;
        verifica.documento = m_dav.DAV_INC;
        verifica.transportadora = dialogo.EdtTransportador->text().trimmed();
        verifica.docFiscal = dados.mDocFiscal;
        verifica.data = m_dav.DAV_DTE;
        // The service answers with a count of problems: with one or more, its screen is shown and
        // this dialog closes without opening the note.
        if (m_servicos.verificaCamposNFe(verifica) > 0) {
            m_servicos.mostraTelaNFe();
            reject();
            return;
        }
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard restores the cursor on leaving the method, even if opening the note throws.
    auto cursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    m_servicos.abreNotaFiscalDav(m_dav.DAV_COD, dados);
    // The result is a rejection although the note was opened: accept() is kept for the two sale
    // paths, so the caller must not read this result as a failure.
    reject();
}

// Three outcomes matter to the caller: a refused or failed check leaves the dialog open, a failed
// generation closes it as rejected, and a finished sale closes it as accepted.
void TFrmMovVendaDavItens::confirmaVenda()
{
    if (!m_venda)
        PDV_SERVICO_AUSENTE("venda do DAV");
    // The answer is kept rather than acted on at once. VerificaVendaDav still runs after a no, and
    // its refusal is shown; the no then stops ConfereVenda through the short-circuit and returns
    // to the grid.
    const bool sim = Messages::confirm(QStringLiteral("Deseja realizar a venda?"));
    Result<void> r;
    bool confere = false;
    try {
        r = m_rules->VerificaVendaDav();
        if (r) {
            BloqueiaEntradaUsuario(true);
            confere = sim && m_rules->ConfereVenda(*m_venda);
            BloqueiaEntradaUsuario(false);
        }
    } catch (const std::exception &) {
        // The exception may come while input is blocked, so it is released before the message,
        // which the user has to be able to dismiss.
        BloqueiaEntradaUsuario(false);
        Messages::caughtError();
        return;
    }
    if (!r) {
        Messages::information(r.message());
        return;
    }
    if (!confere) {
        DBGPesquisa->setEnabled(true);
        DBGPesquisa->setFocus();
        return;
    }
    BloqueiaEntradaUsuario(true);
    // GeraVenda calls this back when it needs a price list. Input is blocked during the
    // generation, so the callback releases it for the choice and blocks it again before returning;
    // the chosen list goes back through the pauta reference.
    r = m_rules->GeraVenda(*m_venda, m_cabecalho, [this](int &pauta) {
        BloqueiaEntradaUsuario(false);
        QString situacao;
        // The list suggested first comes from the station's local settings, or is 0 when the key
        // is absent.
        const int padrao = TIniFile(m_dm.Sistema().GetPathDataSistema() + QStringLiteral("ZeltoLocal"))
                               .ReadInteger(QStringLiteral("Venda"), QStringLiteral("Pauta_Padrao"), 0);
        const bool escolheu = m_servicos.escolheListaPreco(padrao, pauta, situacao);
        // A list not active leaves the sale without one: the next line asks again.
        if (situacao.trimmed() != QLatin1String("A"))
            pauta = 0;
        BloqueiaEntradaUsuario(true);
        // The return value tells whether the user chose, not whether the list is usable: picking
        // list 3 with a situation other than "A" returns true with pauta at 0.
        return escolheu;
    });
    BloqueiaEntradaUsuario(false);
    if (!r) {
        // The dialog closes even when the failure brings no text, for there is then nothing to
        // tell the user.
        if (!r.message().isEmpty())
            Messages::error(r.message());
        reject();
        return;
    }
    accept();
}

void TFrmMovVendaDavItens::FormKeyDown(QKeyEvent *event)
{
    if (event->modifiers() == Qt::NoModifier) {
        QPushButton *b = event->key() == Qt::Key_F6   ? BtnMarca
                         : event->key() == Qt::Key_F7 ? BtnRFID
                         : event->key() == Qt::Key_F8 ? BtnConfirma
                                                      : nullptr;
        if (b) {
            // The key is taken even if its button cannot be used: F8 without marked rows and F7
            // with the RFID button hidden do nothing and do not reach the base form.
            event->accept();
            if (b->isEnabled() && b->isVisible())
                b->click();
            return;
        }
    }
    TFrmlibFormZelto::FormKeyDown(event);
}
