/*
 * Builds a window that lists a customer's occurrences as lines of history and shows one occurrence
 * in detail on the record page. FormCreate fetches the records through the rules class, copies
 * them into CDSCadastro and has the lines of CDSTela built from the same list. The two sets are
 * linked by the occurrence code: moving in the history locates the record, and the record set's
 * own scroll refills the detail page. The constructor creates widgets and fields before FormCreate
 * fills them, and FormShow settles position, message height and focus at the end.
 */
#include <registrations/libcolaboradorempresaocorrencia.h>

#include <cloud/zeltoapi.h>
#include <cloud/zeltonuvemapi.h>
#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/messages.h>
#include <framework/dbgrid.h>
#include <framework/formulario.h>
#include <registrations/libcolaboradorempresaocorrencia_rules.h>

#include <QtGui/QColor>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

using LceRegras = LibColaboradorEmpresaOcorrenciaRules;

QLabel *lceRotulo(QWidget *pai, const char *nome)
{
    auto *l = new QLabel(pai);
    l->setObjectName(QLatin1String(nome));
    return l;
}

// An invalid date gives an empty text, so its label stays blank.
QString lceData(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

} // namespace

// The connection and the system data are kept by reference and must outlive the form.
// m_destacaLinhaAtual has to be set before monta, which hands it to the history grid.
TFrmLibColaboradorEmpresaOcorrencia::TFrmLibColaboradorEmpresaOcorrencia(QWidget *aOwner, TFrmDM *dm,
                                                                         FbDatabase &conexao, const TSistema &sistema,
                                                                         bool destacaLinhaAtual, TParametro *parametro)
    : TFrmCadastro(aOwner, dm, parametro), m_conexao(conexao), m_sistema(sistema),
      m_destacaLinhaAtual(destacaLinhaAtual)
{
    monta();
    CriaTela();
}

TFrmLibColaboradorEmpresaOcorrencia::~TFrmLibColaboradorEmpresaOcorrencia() = default;

void TFrmLibColaboradorEmpresaOcorrencia::monta()
{
    setObjectName(QStringLiteral("FrmLibColaboradorEmpresaOcorrencia"));
    setWindowTitle(QStringLiteral("Ocorrências do cliente"));
    resize(760, 560);
    // Read-only: no editing buttons, no search; the record set is the service's answer.
    PnlBotao->setVisible(false);
    GRBSelecao->setVisible(false);
    CDSCadastro->SetProvider(nullptr);

    // The cast is unchecked: it relies on the search page having a vertical box layout, which
    // insertWidget needs to put the message above the grid.
    auto *lp = static_cast<QVBoxLayout *>(TabPesquisa->layout());
    PnlMensagem = new QWidget(TabPesquisa);
    PnlMensagem->setObjectName(QStringLiteral("PnlMensagem"));
    // A starting height; FormShow works it out again from the number of message lines.
    PnlMensagem->setFixedHeight(AlturaMensagemProjetada);
    auto *lm = new QVBoxLayout(PnlMensagem);
    lm->setContentsMargins(0, 0, 0, 0);
    REMensagem = new QPlainTextEdit(PnlMensagem);
    REMensagem->setObjectName(QStringLiteral("REMensagem"));
    REMensagem->setReadOnly(true);
    QPalette pm = REMensagem->palette();
    pm.setColor(QPalette::Text, Qt::red);
    REMensagem->setPalette(pm);
    lm->addWidget(REMensagem);
    lp->insertWidget(0, PnlMensagem);

    CDSTela = new TClientDataSet(this);
    CDSTela->SetName(QStringLiteral("CDSTela"));
    // "X" in Marca flags a headline, and Codigo holds the CEO_COD of the occurrence a line belongs
    // to. MontaHistorico fills the four fields by position, so their order here must match its
    // AppendRecord call.
    CDSTela->AddField(QStringLiteral("Marca"), ftString, 1)->SetVisible(false);
    CDSTela->AddField(QStringLiteral("Codigo"), ftInteger)->SetVisible(false);
    CDSTela->AddField(QStringLiteral("Linha"), ftString, 100)->SetDisplayLabel(QStringLiteral("Histórico"));
    CDSTela->AddField(QStringLiteral("Agenda"), ftString, 1)->SetVisible(false);
    CDSTela->CreateDataSet();
    DBGHistorico = new TDBGrid(TabPesquisaGrid);
    DBGHistorico->setObjectName(QStringLiteral("DBGHistorico"));
    DBGHistorico->SetDataSource(CDSTela);
    DBGHistorico->SetColumns({TColumn{QStringLiteral("Linha"), QStringLiteral("Histórico"), 700, true}});
    // Headlines stand out from the text under them: bold fuchsia.
    const auto titulo = [](const TClientDataSet &ds, int linha) {
        // Reads the row asked for by its index through a const reference, so painting does not
        // move the current record and set off AfterScroll.
        return ds.valueAt(linha, ds.fieldIndex(QStringLiteral("Marca"))).toString() == QLatin1String("X");
    };
    // The test is captured by copy because the grid keeps this function after monta has returned.
    DBGHistorico->CorTextoLinha = [titulo](const TClientDataSet &ds, int linha) {
        return titulo(ds, linha) ? QColor(Qt::magenta) : QColor();
    };
    DBGHistorico->NegritoLinha = titulo;
    DBGHistorico->SetDestacaLinhaAtual(m_destacaLinhaAtual);
    TabPesquisaGrid->layout()->addWidget(DBGHistorico);
    // The inherited search grid gives its place to DBGHistorico.
    DBGPesquisa->setVisible(false);
    // Moving in the history finds the matching record, and the AfterScroll of CDSCadastro then
    // fills the detail page. The tests cover an empty history and the time before CDSCadastro is
    // created.
    CDSTela->AfterScroll = [this](TClientDataSet &ds) {
        const TField *c = ds.FindField(QStringLiteral("Codigo"));
        if (c && CDSCadastro->Active() && !ds.IsEmpty())
            CDSCadastro->Locate(QStringLiteral("CEO_COD"), c->AsInteger());
    };

    auto *rodape = new QWidget(this);
    auto *lr = new QHBoxLayout(rodape);
    lr->addStretch();
    BtnOk = new QPushButton(QStringLiteral("OK"), rodape);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    lr->addWidget(BtnOk);
    layout()->addWidget(rodape);
    connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);

    // The record page: one occurrence.
    auto *form = new QFormLayout(TabCadastro);
    LblOrigem = lceRotulo(TabCadastro, "LblOrigem");
    form->addRow(QStringLiteral("Ocorrência"), LblOrigem);
    LblTipo = lceRotulo(TabCadastro, "LblTipo");
    form->addRow(QStringLiteral("Classificação"), LblTipo);
    LblLancamento = lceRotulo(TabCadastro, "LblLancamento");
    form->addRow(QStringLiteral("Lançamento"), LblLancamento);
    LblInativo = lceRotulo(TabCadastro, "LblInativo");
    form->addRow(QStringLiteral("Inativo a partir de "), LblInativo);
    MemObservacao = new QPlainTextEdit(TabCadastro);
    MemObservacao->setObjectName(QStringLiteral("MemObservacao"));
    MemObservacao->setReadOnly(true);
    form->addRow(QStringLiteral("Observações"), MemObservacao);
    LblUsuario = lceRotulo(TabCadastro, "LblUsuario");
    form->addRow(QStringLiteral("Usuário"), LblUsuario);
    LblFilial = lceRotulo(TabCadastro, "LblFilial");
    form->addRow(QStringLiteral("Filial"), LblFilial);

    GrbVendas = new QGroupBox(QStringLiteral("Vendas/pedidos de venda"), TabCadastro);
    GrbVendas->setObjectName(QStringLiteral("GrbVendas"));
    auto *lv = new QHBoxLayout(GrbVendas);
    LblAdvertencia = lceRotulo(GrbVendas, "LblAdvertencia");
    lv->addWidget(LblAdvertencia);
    form->addRow(GrbVendas);

    PagAbas = new QTabWidget(TabCadastro);
    PagAbas->setObjectName(QStringLiteral("PagAbas"));
    // Builds a page of three labels and sets the caller's member pointers through the reference
    // parameters. The page has no parent until MostraAbas puts it into PagAbas.
    const auto aba = [this](const char *nome, QLabel *&anterior, QLabel *&atual, QLabel *&codigo, const char *nAnt,
                            const char *nAtu, const char *nCod) {
        auto *w = new QWidget;
        w->setObjectName(QLatin1String(nome));
        auto *f = new QFormLayout(w);
        anterior = lceRotulo(w, nAnt);
        atual = lceRotulo(w, nAtu);
        codigo = lceRotulo(w, nCod);
        f->addRow(QStringLiteral("Inicial/anterior"), anterior);
        f->addRow(QStringLiteral("Atual"), atual);
        f->addRow(QStringLiteral("Código"), codigo);
        return w;
    };
    TabCategoria = aba("TabCategoria", LblCategoriaAnterior, LblCategoriaAtual, LblCodigoCategoria,
                       "LblCategoriaAnterior", "LblCategoriaAtual", "LblCodigoCategoria");
    TabGrupo = aba("TabGrupo", LblGrupoAnterior, LblGrupoAtual, LblCodigoGrupo, "LblGrupoAnterior", "LblGrupoAtual",
                   "LblCodigoGrupo");
    form->addRow(PagAbas);

    // The record set as the service's records map onto it.
    const struct {
        const char *nome;
        TFieldType tipo;
        int tamanho;
    } campos[] = {{"CEO_COD", ftInteger, 0},          {"CEO_EMP", ftInteger, 0},    {"CEO_COL", ftInteger, 0},
                  {"CEO_ORI", ftInteger, 0},          {"CEO_DTE", ftDate, 0},       {"CEO_DTI", ftDate, 0},
                  {"CEO_ABV", ftString, 1},           {"CEO_CFA", ftInteger, 0},    {"CEO_CTF", ftInteger, 0},
                  {"CEO_USU", ftInteger, 0},          {"CEO_OBS", ftMemo, 0},       {"CEO_TIP", ftInteger, 0},
                  {"CEO_GEA", ftInteger, 0},          {"CEO_GEF", ftInteger, 0},    {"ORIGEM", ftString, 100},
                  {"TIPO_OCORRENCIA", ftString, 100}, {"FILIAL", ftString, 100},    {"COL_RAZ", ftString, 100},
                  {"CTF_NOM", ftString, 100},         {"CTF_NOM_1", ftString, 100}, {"GRC_DES", ftString, 100},
                  {"GRC_DES_1", ftString, 100}};
    // Size 0 goes with the types that have no length here: integer, date and memo. FormCreate
    // fills these fields and mostraRegistro reads them by literal name, so a renamed field has to
    // be changed in those places too.
    for (const auto &c : campos)
        CDSCadastro->AddField(QLatin1String(c.nome), c.tipo, c.tamanho);
    CDSCadastro->CreateDataSet();
    // Set last, when the labels that mostraRegistro writes to exist.
    CDSCadastro->AfterScroll = [this](TClientDataSet &) { mostraRegistro(); };
}

void TFrmLibColaboradorEmpresaOcorrencia::FormCreate()
{
    TFrmCadastro::FormCreate();
    // Clears earlier rows, since the loop below appends and would otherwise add to them.
    CDSCadastro->EmptyDataSet();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TZeltoApiIdHTTP http(ZeltoApiAmbiente::daInstalacao(m_sistema));
    const auto lidas = LceRegras::Carrega(&m_conexao, http, contratoInstalacao(), Parametro, Parametro2);
    QApplication::restoreOverrideCursor();
    // A failed load comes back as a result with a text. The text is shown, m_ocorrencias stays as
    // it was, and the form goes on to build the history from it.
    if (!lidas.ok())
        Messages::information(lidas.message());
    else
        m_ocorrencias = lidas.value();
    const auto por = [](TClientDataSet &ds, const char *campo, const QVariant &v) {
        ds.FieldByName(QLatin1String(campo))->SetValue(v);
    };
    // An invalid date is stored as a null value, not as a date, so the field counts as empty.
    const auto data = [](const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(); };
    for (const TColaboradorEmpresaOcorrenciaDTO &o : m_ocorrencias) {
        TClientDataSet &ds = *CDSCadastro;
        ds.Append();
        por(ds, "CEO_COD", o.CEO_COD);
        por(ds, "CEO_EMP", o.CEO_EMP);
        por(ds, "CEO_COL", o.CEO_COL);
        por(ds, "CEO_ORI", o.CEO_ORI);
        por(ds, "CEO_DTE", data(o.CEO_DTE));
        por(ds, "CEO_DTI", data(o.CEO_DTI));
        por(ds, "CEO_ABV", o.CEO_ABV);
        por(ds, "CEO_CFA", o.CEO_CFA);
        por(ds, "CEO_CTF", o.CEO_CTF);
        por(ds, "CEO_USU", o.CEO_USU);
        por(ds, "CEO_OBS", o.CEO_OBS);
        por(ds, "CEO_TIP", o.CEO_TIP);
        por(ds, "CEO_GEA", o.CEO_GEA);
        por(ds, "CEO_GEF", o.CEO_GEF);
        por(ds, "ORIGEM", o.ORI_DES);
        por(ds, "TIPO_OCORRENCIA", o.TIP_DES);
        por(ds, "FILIAL", o.FIL_RAZ);
        // From here some names differ between record and field. COL_RAZ takes the user's name,
        // CTF_NOM takes the record's CFA_NOM, and CTF_NOM_1 takes the record's CTF_NOM. With
        // CFA_NOM "A" and CTF_NOM "B", the page shows "A" as the previous category and "B" as the
        // current one.
        por(ds, "COL_RAZ", o.USU_RAZ);
        por(ds, "CTF_NOM", o.CFA_NOM);
        por(ds, "CTF_NOM_1", o.CTF_NOM);
        // The same pairing for the group: GEA_DES is the previous one and GEF_DES, in the _1
        // field, the current one.
        por(ds, "GRC_DES", o.GEA_DES);
        por(ds, "GRC_DES_1", o.GEF_DES);
        ds.Post();
    }
    // Comes after the loop because it ends by going to the first history line, which looks up its
    // record in CDSCadastro.
    MontaHistorico();
}

// Of use after FormCreate. False covers a customer without occurrences as well as a load that
// failed with nothing to show.
bool TFrmLibColaboradorEmpresaOcorrencia::TemOcorrencias() const
{
    return CDSCadastro->Active() && !CDSCadastro->IsEmpty();
}

// Call it before the form is shown: FormShow counts the lines of this text to size the panel, and
// a later change would not resize it.
void TFrmLibColaboradorEmpresaOcorrencia::SetMensagem(const QString &texto)
{
    REMensagem->setPlainText(LceRegras::LinhasMensagem(texto).join(QLatin1Char('\n')));
}

void TFrmLibColaboradorEmpresaOcorrencia::MontaHistorico()
{
    CDSTela->EmptyDataSet();
    // The handler is taken off while the lines are added; otherwise each new line could look up
    // its record and refill the detail page. It is put back before First, so that the final move
    // can bring the record set into step.
    const auto scroll = CDSTela->AfterScroll;
    CDSTela->AfterScroll = nullptr;
    for (const LinhaHistoricoOcorrencia &l : LceRegras::MontaHistorico(m_ocorrencias))
        CDSTela->AppendRecord({l.Marca, l.Codigo, l.Linha, QString()});
    CDSTela->AfterScroll = scroll;
    CDSTela->First();
}

// Origin 2 shows the category page, 3 the group page, and any other value the sales box instead of
// the tabs. mostraRegistro passes 0 when there is no record, which hides the tabs.
void TFrmLibColaboradorEmpresaOcorrencia::MostraAbas(int origem)
{
    // clear takes the pages out without deleting them, so TabCategoria and TabGrupo can be added
    // again for the next record.
    PagAbas->clear();
    if (origem == 2)
        PagAbas->addTab(TabCategoria, QStringLiteral("Categoria financeira"));
    else if (origem == 3)
        PagAbas->addTab(TabGrupo, QStringLiteral("Grupo econômico"));
    PagAbas->setVisible(origem == 2 || origem == 3);
    GrbVendas->setVisible(origem != 2 && origem != 3);
}

void TFrmLibColaboradorEmpresaOcorrencia::mostraRegistro()
{
    // Also reached with no rows, from FormShow; without this exit the fields would be read with no
    // current record.
    if (!CDSCadastro->Active() || CDSCadastro->IsEmpty()) {
        MostraAbas(0);
        return;
    }
    const auto texto = [this](const char *c) {
        return CDSCadastro->FieldByName(QLatin1String(c))->AsString().trimmed();
    };
    const auto data = [this](const char *c) { return lceData(CDSCadastro->FieldByName(QLatin1String(c))->AsDate()); };
    LblOrigem->setText(texto("ORIGEM"));
    LblTipo->setText(texto("TIPO_OCORRENCIA"));
    LblLancamento->setText(data("CEO_DTE"));
    LblInativo->setText(data("CEO_DTI"));
    LblAdvertencia->setText(LceRegras::TextoAdvertencia(texto("CEO_ABV")));
    // Read without trimming, unlike the short texts, so the note keeps its own spacing and line
    // breaks.
    MemObservacao->setPlainText(CDSCadastro->FieldByName(QStringLiteral("CEO_OBS"))->AsString());
    LblUsuario->setText(texto("COL_RAZ"));
    LblFilial->setText(texto("FILIAL"));
    LblCategoriaAnterior->setText(texto("CTF_NOM"));
    LblCategoriaAtual->setText(texto("CTF_NOM_1"));
    // The code shown is that of the current category, CEO_CTF, not of the previous one in CEO_CFA;
    // the group page does the same with CEO_GEF.
    LblCodigoCategoria->setText(texto("CEO_CTF"));
    LblGrupoAnterior->setText(texto("GRC_DES"));
    LblGrupoAtual->setText(texto("GRC_DES_1"));
    LblCodigoGrupo->setText(texto("CEO_GEF"));
    // The labels of both pages are filled whatever the origin, and the origin then picks the one
    // to be seen.
    MostraAbas(CDSCadastro->FieldByName(QStringLiteral("CEO_ORI"))->AsInteger());
}

void TFrmLibColaboradorEmpresaOcorrencia::FormShow()
{
    TFrmCadastro::FormShow();
    if (CDSCadastro->Active())
        CDSCadastro->Last();
    // Called directly as well, so the page is right even when Last moves nothing, for example with
    // one record or none.
    mostraRegistro();
    // The text in the box is split again by the same rule SetMensagem used, and the line count
    // gives the height, with the projected height as the second input.
    PnlMensagem->setFixedHeight(LceRegras::AlturaMensagem(
        int(LceRegras::LinhasMensagem(REMensagem->toPlainText()).size()), AlturaMensagemProjetada));
    BtnOk->setFocus();
}

// Registers a factory under the class name. It keeps `dm` by reference, so the data module must
// outlive every use of the factory.
void RegistraTelaLibColaboradorEmpresaOcorrencia(TFrmDM &dm)
{
    TFormulario::RegistrarFabrica(
        QStringLiteral("TFrmLibColaboradorEmpresaOcorrencia"), &TFrmLibColaboradorEmpresaOcorrencia::staticMetaObject,
        [&dm](QWidget *owner, TParametro *parametro) -> QWidget * {
            // Looked up each time a window is made, not once at registration. The highlight is on
            // for exactly "S" after trimming: " S " turns it on, while "s", "N" or a blank leaves
            // it off.
            const bool destaca =
                Propriedades(dm.QryPropriedade()).texto(QStringLiteral("PRS_GSCL")).trimmed() == QLatin1String("S");
            return new TFrmLibColaboradorEmpresaOcorrencia(owner, &dm, dm.Conexao(), dm.Sistema(), destaca, parametro);
        });
}
