// The product screen's tools: the price-list adjustment and its reversal, the bulk activation,
// the location, "A partir..." and the exports of the list.
#include <registrations/cadproduto.h>

#include <access/senhagerenteautorizacao_rules.h>
#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/messages.h>
#include <framework/dbgrid.h>
#include <framework/formulario.h>
#include <framework/parametro.h>
#include <platform/pdverror.h>
#include <registrations/cadprodutoferramentas.h>

#include <QtCore/QFile>
#include <QtCore/QMap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

// Fills PnlBotao with the F7, F6 and "Outros" buttons and builds the three menus. PnlBotao with
// its layout, BtnExcel and m_regras must exist before this runs, as it uses them without a check.
// Buttons, menus and the export dataset get a Qt parent, so the screen deletes them with itself.
void TFrmCadProduto::montaFerramentas()
{
    // Read once for the button's text and the visibility of "Ativa/inativa seleção"; the click
    // handler of F7 asks the configuration again. Should the mode change while the screen is open,
    // the behaviour of F7 would follow but its caption would not.
    const bool isolada = m_regras->Config().lojaIsolada();
    BtnEstoqueFilial = new QPushButton(isolada ? QStringLiteral("F7-Reajuste") : QStringLiteral("F7-Estoque Filial"), PnlBotao);
    BtnEstoqueFilial->setObjectName(QStringLiteral("BtnEstoqueFilial"));
    BtnEstoqueFilial->setShortcut(QKeySequence(Qt::Key_F7));
    PnlBotao->layout()->addWidget(BtnEstoqueFilial);
    PMNReajuste = new QMenu(this);
    PMNReajuste->setObjectName(QStringLiteral("PMNReajuste"));
    QAction *valores = PMNReajuste->addAction(QStringLiteral("Valores"));
    valores->setObjectName(QStringLiteral("MenValores"));
    connect(valores, &QAction::triggered, this, &TFrmCadProduto::Reajuste);
    QAction *estorno = PMNReajuste->addAction(QStringLiteral("Estorno"));
    estorno->setObjectName(QStringLiteral("MenEstorno"));
    connect(estorno, &QAction::triggered, this, &TFrmCadProduto::EstornoReajuste);
    connect(BtnEstoqueFilial, &QPushButton::clicked, this, [this] {
        // Goes back to the search page first, because both the menu path and the stock path work
        // on the list and the latter ends with the focus in its grid.
        SetPaginaPesquisa();
        // The branches' stock belongs to a connected store; a standalone one adjusts its prices here.
        if (m_regras->Config().lojaIsolada()) {
            popup(PMNReajuste, BtnEstoqueFilial);
            return;
        }
        // A closed or empty list has no current product whose PRO_COD and PRO_CCP could be handed
        // over.
        if (!CDSCadastro->Active() || CDSCadastro->IsEmpty())
            return;
        // The query runs while the screen is created; it is shown only with branches to show.
        TParametro parametro;
        parametro.AOwner = this;
        parametro.Parametro = CDSCadastro->FieldByName(QStringLiteral("PRO_COD"))->AsString();
        parametro.Parametro2 = CDSCadastro->FieldByName(QStringLiteral("PRO_CCP"))->AsString();
        TAberturaTela abertura;
        // With abrirTela off the opener hands the screen back instead of showing it, which leaves
        // room to look at its result and set its label first.
        abertura.abrirTela = false;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The unique_ptr owns the screen and deletes it when the handler ends, whether it was
        // shown or not. It must therefore outlive the execModal call below.
        std::unique_ptr<QWidget> criada(TFormulario::Abre(QStringLiteral("TFrmConEstoqueFilial"), parametro, abertura));
        QApplication::restoreOverrideCursor();
        // A null result or a screen of another type gives a null pointer here; the handler then
        // shows nothing and just goes on to refresh the states and the focus.
        auto *tela = qobject_cast<TFrmCadastro *>(criada.get());
        if (tela && tela->CDSCadastro->Active() && !tela->CDSCadastro->IsEmpty()) {
            if (auto *rotulo = tela->findChild<QLabel *>(QStringLiteral("LblSelecao")))
                rotulo->setText(CDSCadastro->FieldByName(QStringLiteral("PRO_NOM"))->AsString());
            Messages::execModal(tela);
        }
        estados();
        DBGPesquisa->setFocus();
    });
    BtnCondicao = new QPushButton(QStringLiteral("F6-Condição"), PnlBotao);
    BtnCondicao->setObjectName(QStringLiteral("BtnCondicao"));
    BtnCondicao->setShortcut(QKeySequence(Qt::Key_F6));
    PnlBotao->layout()->addWidget(BtnCondicao);
    connect(BtnCondicao, &QPushButton::clicked, this, [this] {
        if (!CDSCadastro->Active() || CDSCadastro->IsEmpty())
            return;
        SetPaginaPesquisa();
        // The price look-up is the queries' own: given the product, it looks it up as it shows.
        TParametro parametro;
        parametro.AOwner = this;
        parametro.Parametro = QStringLiteral("P");
        TAberturaTela abertura;
        abertura.abrirTela = false;
        // Created unshown like the branch stock, so that the product can be written into its edit
        // and label before execModal. The unique_ptr deletes it on each way out, the early return
        // included.
        std::unique_ptr<QWidget> criada(TFormulario::Abre(QStringLiteral("TFrmConPrecoProduto"), parametro, abertura));
        auto *tela = qobject_cast<QDialog *>(criada.get());
        if (!tela) {
            qWarning("Consulta de preço ausente do programa.");
            return;
        }
        // The child widgets are found by object name. If one is renamed in the other screen this
        // still compiles, but the product is no longer filled in.
        if (auto *codigo = tela->findChild<QLineEdit *>(QStringLiteral("EdtProduto")))
            codigo->setText(CDSCadastro->FieldByName(QStringLiteral("PRO_CCP"))->AsString());
        if (auto *nome = tela->findChild<QLabel *>(QStringLiteral("LblProduto")))
            nome->setText(CDSCadastro->FieldByName(QStringLiteral("PRO_NOM"))->AsString());
        Messages::execModal(tela);
        DBGPesquisa->setFocus();
    });

    BtnOutros = new QPushButton(QStringLiteral("Outros"), PnlBotao);
    BtnOutros->setObjectName(QStringLiteral("BtnOutros"));
    PnlBotao->layout()->addWidget(BtnOutros);
    PopOutros = new QMenu(this);
    PopOutros->setObjectName(QStringLiteral("PopOutros"));
    QAction *ativa = PopOutros->addAction(QStringLiteral("Ativa/inativa seleção"));
    ativa->setObjectName(QStringLiteral("MenAtivaInativa"));
    // The action is created in both modes and just hidden in a connected store, so code that looks
    // for MenAtivaInativa by name finds it either way.
    ativa->setVisible(isolada);
    connect(ativa, &QAction::triggered, this, &TFrmCadProduto::TrocaSituacao);
    QAction *local = PopOutros->addAction(QStringLiteral("Localização"));
    local->setObjectName(QStringLiteral("MenLocalizacao"));
    connect(local, &QAction::triggered, this, &TFrmCadProduto::Localizacao);
    connect(BtnOutros, &QPushButton::clicked, this, [this] { popup(PopOutros, BtnOutros); });

    PmnExcel = new QMenu(this);
    PmnExcel->setObjectName(QStringLiteral("PmnExcel"));
    QAction *excel = PmnExcel->addAction(QStringLiteral("Excel"));
    excel->setObjectName(QStringLiteral("MenExcel"));
    connect(excel, &QAction::triggered, this, &TFrmCadProduto::ExportaExcel);
    QAction *csv = PmnExcel->addAction(QStringLiteral("CSV"));
    csv->setObjectName(QStringLiteral("MenCsv"));
    connect(csv, &QAction::triggered, this, [this] {
        const QString arquivo = QFileDialog::getSaveFileName(this, QString(), QString(), QStringLiteral("Excel|*.csv"));
        // A cancelled save dialog returns an empty name, and then nothing is opened or written.
        if (!arquivo.isEmpty())
            ExportaCsv(arquivo);
    });
    QAction *barras = PmnExcel->addAction(QStringLiteral("Exportar códigos de barra"));
    barras->setObjectName(QStringLiteral("MenExportaBarra"));
    connect(barras, &QAction::triggered, this, &TFrmCadProduto::ExportaCodigosBarra);
    BtnExcel->setToolTip(QStringLiteral("Exporta Excel"));

    // Created here without fields; ExportaCodigosBarra gives it its columns on each run.
    CDSExportaLINE = new TClientDataSet(this);
    CDSExportaLINE->setObjectName(QStringLiteral("CDSExportaLINE"));
}

// Opens the menu with its top left corner at the button's bottom left one: for a button 30 pixels
// high the point is (0, 30) in the button, turned into screen coordinates as QMenu::popup expects.
// It returns at once, without waiting for a choice.
void TFrmCadProduto::popup(QMenu *menu, QWidget *botao) { menu->popup(botao->mapToGlobal(QPoint(0, botao->height()))); }

// Shared end of the tools that change products in the database: the list holds old values after
// them, so the search is run again. A list that was never opened stays closed, and only the focus
// and the button states are renewed.
void TFrmCadProduto::recarrega()
{
    if (CDSCadastro->Active()) {
        // Pending changes of the dataset are dropped before the search replaces its records, so
        // callers must not rely on unsaved edits after this call.
        CDSCadastro->CancelUpdates();
        BtnConsultaClick();
    }
    DBGPesquisa->setFocus();
    estados();
}

void TFrmCadProduto::BtnExcelClick() { popup(PmnExcel, BtnExcel); }

// The dialog only collects the parameters; the adjustment itself runs here after it was accepted.
// There are two ways to fail: an exception goes to caughtError, a refusal comes back as a Result
// with its message. Both leave the list as it is, and only success reloads it.
void TFrmCadProduto::Reajuste()
{
    TFrmCadProdutoPautaReajuste tela(this, m_dm, m_regras->Config().tppl == QLatin1String("S"));
    if (Messages::execModal(&tela) != QDialog::Accepted)
        return;
    PautaReajusteRules regras(m_dm.writeTransaction());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Starts as a failure, so the ok() test below can pass only through a result that Reajusta
    // returned.
    Result<int> r = Failure(QString());
    try {
        r = regras.Reajusta(tela.Parametros());
    } catch (...) {
        // Override cursors form a stack in Qt, so each set needs exactly one restore. It is done
        // before the message, which would otherwise appear under the wait cursor.
        QApplication::restoreOverrideCursor();
        Messages::caughtError();
        return;
    }
    QApplication::restoreOverrideCursor();
    if (!r.ok()) {
        Messages::information(r.message());
        return;
    }
    recarrega();
}

// Unlike in Reajuste, no rules are called here after the dialog; an accepted dialog just means
// that the list has to be read again.
void TFrmCadProduto::EstornoReajuste()
{
    SetPaginaPesquisa();
    TFrmCadProdutoEstornoReajuste tela(this, m_dm);
    if (Messages::execModal(&tela) == QDialog::Accepted)
        recarrega();
    DBGPesquisa->setFocus();
}

// The text returned by the rules is shown as it is, whatever the outcome; only an exception takes
// the other path. The list is reloaded in every case, also after a cancelled dialog or an
// exception.
void TFrmCadProduto::TrocaSituacao()
{
    SetPaginaPesquisa();
    TFrmCadProdutoTrocaSituacao tela(this, m_dm);
    if (Messages::execModal(&tela) == QDialog::Accepted) {
        PautaReajusteRules regras(m_dm.writeTransaction());
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QString mensagem;
        try {
            mensagem = regras.TrocaSituacao(tela.Ativar(), tela.Estoque(), tela.Selecao());
        } catch (...) {
            QApplication::restoreOverrideCursor();
            Messages::caughtError();
            recarrega();
            return;
        }
        QApplication::restoreOverrideCursor();
        Messages::information(mensagem);
    }
    recarrega();
}

// Works on the current product, and only while the dataset is browsing: the reload at the end
// cancels pending updates, which would throw away a record being edited.
void TFrmCadProduto::Localizacao()
{
    if (!CDSCadastro->Active() || CDSCadastro->IsEmpty() || CDSCadastro->State() != dsBrowse)
        return;
    TFrmCadProdutoLocalizacao tela(this, m_dm);
    // Codigo goes in with the product's present location and is read back after the dialog closes,
    // so accepting without a change writes the same code again.
    tela.Codigo = CDSCadastro->FieldByName(QStringLiteral("PRO_LOC"))->AsInteger();
    tela.EdtLocalizacao->setText(CDSCadastro->FieldByName(QStringLiteral("LOC_CCP"))->AsString());
    tela.LblLocalizacao->setText(CDSCadastro->FieldByName(QStringLiteral("LOC_NOM"))->AsString());
    if (Messages::execModal(&tela) != QDialog::Accepted)
        return;
    // Kept in a variable because the reload moves the dataset; the Locate at the end uses it to
    // return to the same product.
    const int produto = CDSCadastro->FieldByName(QStringLiteral("PRO_COD"))->AsInteger();
    try {
        PautaReajusteRules(m_dm.writeTransaction()).TrocaLocalizacao(produto, tela.Codigo);
    } catch (...) {
        Messages::caughtError();
        return;
    }
    recarrega();
    CDSCadastro->Locate(QStringLiteral("PRO_COD"), QVariantList{produto});
}

// Runs only with the Excel permission, and the progress bar is hidden again once the inherited
// export is through.
void TFrmCadProduto::ExportaExcel()
{
    if (!VerificaPermissaoExcel(m_dm))
        return;
    // The class name is needed: a plain BtnExcelClick() would call this class's override, which
    // only opens the menu this action came from.
    TFrmCadastro::BtnExcelClick();
    PBExecucao->setVisible(false);
}

// Builds the whole text in memory and writes it in one go at the end. With a closed list the file
// holds just the heading line; otherwise one line per record follows, and the list is left on its
// first record.
bool TFrmCadProduto::ExportaCsv(const QString &arquivo)
{
    QFile f(arquivo);
    // Truncate empties an existing file as soon as it is opened, before any record is read.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        Messages::error(QStringLiteral("Não foi possível gravar o arquivo ") + arquivo + QStringLiteral(": ") + f.errorString());
        return false;
    }
    QString texto = ExportaProduto::CabecalhoCsv() + QStringLiteral("\r\n");
    if (CDSCadastro->Active()) {
        PBExecucao->setValue(0);
        // At least 1, because a QProgressBar whose minimum and maximum are both 0 shows a busy
        // indicator instead of progress.
        PBExecucao->setMaximum(std::max(CDSCadastro->RecordCount(), 1));
        PBExecucao->setVisible(true);
        // The order here is the order of the values in each line, while the heading comes from
        // CabecalhoCsv; change both together.
        const QStringList colunas{QStringLiteral("PRO_CCP"), QStringLiteral("PRO_QTD"), QStringLiteral("PRO_NOM"),
                                  QStringLiteral("COR_NOM"), QStringLiteral("MAR_NOM"), QStringLiteral("ATG_NOM")};
        for (CDSCadastro->First(); !CDSCadastro->Eof(); CDSCadastro->Next()) {
            QStringList campos;
            for (const QString &c : colunas) {
                const TField *campo = CDSCadastro->FindField(c);
                // A column the search did not select gives an empty value rather than being left
                // out, so the later values keep their places.
                campos << (campo ? campo->DisplayText() : QString());
            }
            texto += ExportaProduto::LinhaCsv(campos) + QStringLiteral("\r\n");
            PBExecucao->setValue(PBExecucao->value() + 1);
            // Lets the bar repaint during the loop. User input is held back, since a click handled
            // here could move or close the very dataset being walked.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        CDSCadastro->First();
        PBExecucao->setVisible(false);
    }
    f.write(texto.toUtf8());
    return f.error() == QFileDevice::NoError;
}

// Copies the list into CDSExportaLINE, one row per barcode line, and exports that dataset. A
// closed or empty list still gives a sheet with the column labels. An exception while copying ends
// the run before the export, so no partial sheet comes out.
void TFrmCadProduto::ExportaCodigosBarra()
{
    if (!VerificaPermissaoExcel(m_dm))
        return;
    if (!Messages::confirm(QStringLiteral("Exportar dados para planilha excel?")))
        return;
    TClientDataSet &ds = *CDSExportaLINE;
    // The dataset is reused, so the columns of the last run have to go before AddField adds them
    // again; CreateDataSet then opens it with the new ones.
    ds.Close();
    ds.ClearFields();
    const QList<QPair<QString, QString>> texto{{QStringLiteral("Ref"), QStringLiteral("Referencia")},
                                               {QStringLiteral("COR_NOM"), QStringLiteral("Cor")},
                                               {QStringLiteral("Apelido"), QStringLiteral("Apelido")},
                                               {QStringLiteral("Descricao"), QStringLiteral("Descricao")},
                                               {QStringLiteral("Tamanho"), QStringLiteral("Tamanho")},
                                               {QStringLiteral("CodBarras"), QStringLiteral("Barra")},
                                               {QStringLiteral("CodTerceiros"), QStringLiteral("Barra Terceiros")}};
    for (const auto &c : texto)
        ds.AddField(c.first, ftString, 100)->SetDisplayLabel(c.second);
    // The price columns take the labels the screen shows for them.
    const QList<QPair<QString, QString>> precos{{QStringLiteral("PRECO1"), QStringLiteral("PRO_VLR")},
                                                {QStringLiteral("PRECO2"), QStringLiteral("PRO_VLA")},
                                                {QStringLiteral("PRECOPROMO1"), QStringLiteral("PRO_VPV")},
                                                {QStringLiteral("PRECOPROMO2"), QStringLiteral("PRO_VPA")}};
    for (const auto &p : precos) {
        // Without the source column in the list, the export column's own name, such as PRECO1,
        // serves as its label, and its values stay unset below.
        const TField *origem = CDSCadastro->FindField(p.second);
        ds.AddField(p.first, ftCurrency)->SetDisplayLabel(origem ? origem->DisplayLabel() : p.first);
    }
    ds.CreateDataSet();
    if (CDSCadastro->Active() && !CDSCadastro->IsEmpty()) {
        // The product to return to, read before the loop moves the list; both the normal end and
        // the exception path use it.
        const QVariant atual = CDSCadastro->FieldByName(QStringLiteral("PRO_COD"))->Value();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            for (CDSCadastro->First(); !CDSCadastro->Eof(); CDSCadastro->Next()) {
                auto v = [this](const QString &n) {
                    const TField *f = CDSCadastro->FindField(n);
                    return f ? f->AsString() : QString();
                };
                QStringList rotulos;
                // Only a product with a size grid passes labels, PRO_G01 to PRO_G14 in this order;
                // arg pads the number to two digits, so 1 becomes 01. Any other product passes an
                // empty list.
                if (CDSCadastro->FieldByName(QStringLiteral("PRO_GRD"))->AsInteger() > 0)
                    for (int i = 1; i <= 14; ++i)
                        rotulos << v(QStringLiteral("PRO_G%1").arg(i, 2, 10, QLatin1Char('0')));
                const int produto = CDSCadastro->FieldByName(QStringLiteral("PRO_COD"))->AsInteger();
                for (const ExportaProduto::LinhaBarra &l :
                     ExportaProduto::LinhasBarra(m_dm.Conexao().readTransaction(), produto, rotulos)) {
                    // A product with three barcode lines gives three rows that repeat its
                    // reference, colour, names and prices and differ in size and barcodes.
                    ds.Append();
                    ds.FieldByName(QStringLiteral("Ref"))->SetAsString(v(QStringLiteral("PRO_CCP")));
                    ds.FieldByName(QStringLiteral("COR_NOM"))->SetAsString(v(QStringLiteral("COR_NOM")));
                    ds.FieldByName(QStringLiteral("Apelido"))->SetAsString(v(QStringLiteral("PRO_APE")));
                    ds.FieldByName(QStringLiteral("Descricao"))->SetAsString(v(QStringLiteral("PRO_NOM")));
                    ds.FieldByName(QStringLiteral("Tamanho"))->SetAsString(l.tamanho);
                    ds.FieldByName(QStringLiteral("CodBarras"))->SetAsString(l.barra);
                    ds.FieldByName(QStringLiteral("CodTerceiros"))->SetAsString(l.terceiros);
                    for (const auto &p : precos)
                        if (const TField *f = CDSCadastro->FindField(p.second))
                            ds.FieldByName(p.first)->SetAsCurrency(f->AsCurrency());
                    ds.Post();
                }
            }
        } catch (...) {
            QApplication::restoreOverrideCursor();
            CDSCadastro->Locate(QStringLiteral("PRO_COD"), QVariantList{atual});
            Messages::caughtError();
            return;
        }
        QApplication::restoreOverrideCursor();
        CDSCadastro->Locate(QStringLiteral("PRO_COD"), QVariantList{atual});
    }
    ExportaDataSetExcel(windowTitle(), &ds);
}

// Copies in two steps: the values are gathered in a map while the source is still the current
// record, then Novo starts the new one and the map is written into it. Without a product to copy,
// or while one is being edited, it acts as a plain "Novo".
void TFrmCadProduto::APartir()
{
    if (!CDSCadastro->Active() || CDSCadastro->IsEmpty() || CDSCadastro->State() != dsBrowse) {
        Novo();
        return;
    }
    // What is copied; code, model row, location, pattern maker, CEST, observation and pictures stay new.
    QStringList colunas{QStringLiteral("PRO_APE"), QStringLiteral("PRO_ORI"), QStringLiteral("PRO_NOM"), QStringLiteral("PRO_UND"),
                        QStringLiteral("PRO_TER"), QStringLiteral("PRO_PRC"), QStringLiteral("PRO_VLR"), QStringLiteral("PRO_VPV"),
                        QStringLiteral("PRO_PSL"), QStringLiteral("PRO_VLA"), QStringLiteral("PRO_VPA"), QStringLiteral("PRO_PSB"),
                        QStringLiteral("PRO_TRI"), QStringLiteral("PRO_ICM"), QStringLiteral("PRO_CFI"), QStringLiteral("PRO_TPC"),
                        QStringLiteral("PRO_EAN"), QStringLiteral("PRO_CPL"), QStringLiteral("PRO_MKP")};
    // These are copied only when above zero; otherwise the new record keeps what Novo put there.
    const QStringList codigos{QStringLiteral("PRO_CLO"), QStringLiteral("PRO_SCL"), QStringLiteral("PRO_GRU"),
                              QStringLiteral("PRO_SGR"), QStringLiteral("PRO_MAR"), QStringLiteral("PRO_SMR"),
                              QStringLiteral("PRO_ATG"), QStringLiteral("PRO_GRD")};
    QMap<QString, QVariant> copia;
    auto guarda = [&](const QString &c) {
        if (const TField *f = CDSCadastro->FindField(c))
            copia.insert(c, f->Value());
    };
    for (const QString &c : colunas)
        guarda(c);
    for (const QString &c : codigos)
        if (const TField *f = CDSCadastro->FindField(c); f && f->AsInteger() > 0)
            guarda(c);
    // The map also tells which codes were taken: with PRO_GRD 5 the fourteen size labels come
    // along, with PRO_GRD 0 the key is absent and they are skipped. The brand and PRO_ATG names
    // follow the same rule.
    if (copia.contains(QStringLiteral("PRO_GRD")))
        for (int i = 1; i <= 14; ++i)
            guarda(QStringLiteral("PRO_G%1").arg(i, 2, 10, QLatin1Char('0')));
    if (copia.contains(QStringLiteral("PRO_MAR")))
        guarda(QStringLiteral("MAR_NOM"));
    if (copia.contains(QStringLiteral("PRO_ATG")))
        guarda(QStringLiteral("ATG_NOM"));
    // In this code mode the model and the colour are copied too, each with its texts and only if
    // its code is above zero.
    if (m_regras->Config().codigoProprio()) {
        if (const TField *f = CDSCadastro->FindField(QStringLiteral("PRO_MDL")); f && f->AsInteger() > 0)
            for (const char *c : {"PRO_MDL", "MDL_CCP", "MDL_NOM"})
                guarda(QLatin1String(c));
        if (const TField *f = CDSCadastro->FindField(QStringLiteral("PRO_COR")); f && f->AsInteger() > 0)
            for (const char *c : {"PRO_COR", "COR_NOM"})
                guarda(QLatin1String(c));
    }
    Novo();
    // If Novo did not reach insert state, the current record is still an existing one, and the
    // copied values must not be written over it.
    if (CDSCadastro->State() != dsInsert)
        return;
    // QMap runs through its keys in sorted order, not in the order of the lists above, so ATG_NOM
    // is set before PRO_ATG. No value may depend on another being set first.
    for (auto it = copia.cbegin(); it != copia.cend(); ++it)
        if (TField *f = CDSCadastro->FindField(it.key()))
            f->SetValue(it.value());
    // Comes last, once the copied codes are in the record.
    carregaDescricoes();
}
