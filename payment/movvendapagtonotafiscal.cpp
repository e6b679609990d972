/*
 * Builds the fiscal-note sale's payment form on top of the inherited one: it adds two read-only
 * percentage panels to the totals, relabels the points box and follows the row changes of the
 * sale's header dataset. FormaConfigurada asks the rules which customer controls the typed method
 * allows and applies the answer to the widgets. finaliza takes its defaults from the confirmation
 * rules, shows the fiscal document dialog modally and hands the answers back to those rules.
 * Widgets and rules work on the same in-memory header, so a rule that changes it needs a refresh
 * here.
 */
#include <payment/movvendapagtocheque.h>
#include <payment/movvendapagtonotafiscal.h>
#include <payment/movvendapagtonotafiscal_rules.h>
#include <payment/movvendapagtonotafiscalconfirma_rules.h>

#include <core/dm.h>
#include <fiscal/notas/movvendadocfiscalnotafiscal.h>

#include <core/clientdataset.h>
#include <core/messages.h>
#include <framework/dbedit.h>
#include <sale/vendaemcurso.h>

#include <QtWidgets/QComboBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace {

// Display only: without focus policy, tabbing through the form skips the field. The Qt parent owns
// it, so callers never delete it.
TDBEdit *percentualNotaFiscal(QWidget *pai, const char *nome, TClientDataSet &cab, const char *campo)
{
    auto *e = new TDBEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->SetDataSource(&cab);
    e->SetDataField(QLatin1String(campo));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(70);
    return e;
}

} // namespace

// The base and this class hold the same two rules objects, here as references of the derived
// types, so both objects must outlive the form.
TFrmMovVendaPagtoNotaFiscal::TFrmMovVendaPagtoNotaFiscal(QWidget *aOwner, TMovVendaPagtoNotaFiscalRules &rules,
                                                         TMovVendaPagtoNotaFiscalConfirmaRules &confirma,
                                                         VendaEmCurso &venda, TDialogoMultiCartao &multiCartao)
    : TFrmMovVendaPagto(aOwner, rules, confirma, venda, multiCartao), m_notaFiscal(rules), m_confirmaNota(confirma)
{
    setObjectName(QStringLiteral("FrmMovVendaPagtoNotaFiscal"));
    TClientDataSet &cab = venda.CDSCadastro();

    // The price list's own surcharge and discount, and the customer group's discount.
    PnlDesAcrPauta = new QWidget(PnlTotais);
    PnlDesAcrPauta->setObjectName(QStringLiteral("PnlDesAcrPauta"));
    DBEPerAcrPauta = percentualNotaFiscal(PnlDesAcrPauta, "DBEPerAcrPauta", cab, "ACRPAUTA");
    DBEPerDesPauta = percentualNotaFiscal(PnlDesAcrPauta, "DBEPerDesPauta", cab, "DESPAUTA");
    auto *lp = new QHBoxLayout(PnlDesAcrPauta);
    lp->setContentsMargins(0, 0, 0, 0);
    lp->addWidget(new QLabel(QStringLiteral("Pauta (+) %"), PnlDesAcrPauta));
    lp->addWidget(DBEPerAcrPauta);
    lp->addWidget(new QLabel(QStringLiteral("(-) %"), PnlDesAcrPauta));
    lp->addWidget(DBEPerDesPauta);
    lp->addStretch();
    PnlGrupoEconomico = new QWidget(PnlTotais);
    PnlGrupoEconomico->setObjectName(QStringLiteral("PnlGrupoEconomico"));
    DBEPerDescontoGrupo = percentualNotaFiscal(PnlGrupoEconomico, "DBEPerDescontoGrupo", cab, "GRC_DST");
    auto *lg = new QHBoxLayout(PnlGrupoEconomico);
    lg->setContentsMargins(0, 0, 0, 0);
    lg->addWidget(new QLabel(QStringLiteral("Desconto grupo econômico"), PnlGrupoEconomico));
    lg->addWidget(DBEPerDescontoGrupo);
    lg->addStretch();
    // rowCount is read once, before anything is added, because addWidget makes the grid grow. Both
    // panels span three columns below the existing rows.
    if (auto *lt = qobject_cast<QGridLayout *>(PnlTotais->layout())) {
        const int linha = lt->rowCount();
        lt->addWidget(PnlDesAcrPauta, linha, 0, 1, 3);
        lt->addWidget(PnlGrupoEconomico, linha + 1, 0, 1, 3);
    }

    // The points box under this sale's captions.
    if (auto *g = qobject_cast<QGroupBox *>(PnlCartaoPontos)) {
        g->setTitle(QStringLiteral("Cartão fidelidade - pontos"));
        if (auto *lpp = qobject_cast<QGridLayout *>(g->layout())) {
            const QString titulos[] = {QStringLiteral("Acumulados"), QStringLiteral("(+) Venda"),
                                       QStringLiteral("(=) Total")};
            for (int k = 0; k < 3; ++k) {
                if (QLayoutItem *item = lpp->itemAtPosition(k, 0))
                    if (auto *l = qobject_cast<QLabel *>(item->widget()))
                        l->setText(titulos[k]);
            }
        }
    }

    // The cheques numbered on keep the first one's clearing code as well.
    PagCheque->Rules().SetCopiaCompensacao(true);

    // A store-card customer without a document is named here.
    connect(DBENomeCliente, &QLineEdit::textEdited, this, [this, &cab](const QString &nome) {
        // textEdited comes from typing and not from setText, so a name refreshed from the dataset
        // is not written back through here. The header is touched only while the name is open for
        // typing and the dataset is in edit or insert.
        if (!DBENomeCliente->isReadOnly() && (cab.State() == dsEdit || cab.State() == dsInsert))
            cab.FieldByName(QStringLiteral("COL_RAZ"))->SetAsString(nome);
    });

    // The row number is ignored, since mostraPaineis reads the header afresh. The direct call that
    // follows covers the time before the first signal.
    connect(&cab, &TClientDataSet::rowChanged, this, [this](int) { mostraPaineis(); });
    mostraPaineis();
}

TFrmMovVendaPagtoNotaFiscal::~TFrmMovVendaPagtoNotaFiscal() = default;

// The panels are judged again after the base has done its own showing, so they follow the header
// as it stands then.
void TFrmMovVendaPagtoNotaFiscal::FormShow()
{
    TFrmMovVendaPagto::FormShow();
    mostraPaineis();
}

// isVisible is true only when the widget and its parents are shown, so the answer is meaningful
// once the form is on screen; before that it falls through to DBEPerAcrescimo. The issuer must
// also be enabled, which FormaConfigurada decides by the method.
QWidget *TFrmMovVendaPagtoNotaFiscal::FocoAposCliente() const
{
    if (PagCheque->PnlEmitente->isVisible() && PagCheque->DBEEmitente->isEnabled())
        return PagCheque->DBEEmitente;
    if (PnlGuia->isVisible())
        return DBEGuia;
    if (PnlObs->isVisible())
        return DBEObs;
    return DBEPerAcrescimo;
}

void TFrmMovVendaPagtoNotaFiscal::FormaConfigurada()
{
    TClienteForma c;
    // ConfiguraCliente queries the database and may throw. No widget has been changed yet at this
    // point, so after the message the controls keep their former, consistent state.
    try {
        c = m_notaFiscal.ConfiguraCliente(DBEForma->text());
    } catch (const std::exception &) {
        Messages::caughtError();
        return;
    }
    // Enabling the name is not enough to type in it: c.nome below still decides whether it is
    // read-only.
    for (QWidget *w : {static_cast<QWidget *>(DBEColaborador), static_cast<QWidget *>(DBENomeCliente)})
        w->setEnabled(c.cliente);
    // ConfiguraCliente may have cleared the customer in the header, so the edit has to show the
    // field again.
    DBEColaborador->Refresh();
    DBENomeCliente->setReadOnly(!c.nome);
    DBENomeCliente->setFocusPolicy(c.nome ? Qt::StrongFocus : Qt::NoFocus);
    QPalette p = DBENomeCliente->palette();
    // Both colours come from the form's palette, not from the edit's own, which this code
    // overwrites; that is how the normal background returns when the name opens again.
    p.setColor(QPalette::Base, c.nome ? palette().color(QPalette::Base) : palette().color(QPalette::Button));
    DBENomeCliente->setPalette(p);
    for (QWidget *w :
         std::initializer_list<QWidget *>{PagCheque->DBEEmitente, PagCheque->DBTEmitente, PagCheque->BtnEmitente})
        w->setEnabled(c.emitente);
    BtnCartaoFidelidade->setVisible(c.fidelidade);
    CECartaoFidelidade->setVisible(c.fidelidade);
}

void TFrmMovVendaPagtoNotaFiscal::mostraPaineis()
{
    const TClientDataSet &cab = Venda().CDSCadastro();
    // A header without the field counts as having no percentage, so the panel is hidden instead of
    // the lookup failing.
    const auto positivo = [&cab](const char *campo) {
        const TField *f = cab.FindField(QLatin1String(campo));
        return f && f->AsCurrency() > Currency();
    };
    // One percentage is enough: ACRPAUTA 0 with DESPAUTA 5 shows the panel with both edits.
    PnlDesAcrPauta->setVisible(positivo("ACRPAUTA") || positivo("DESPAUTA"));
    PnlGrupoEconomico->setVisible(positivo("GRC_DST"));
}

Result<> TFrmMovVendaPagtoNotaFiscal::finaliza()
{
    const TFinalizaNotaFiscal d = m_confirmaNota.DadosFinaliza();
    TFrmMovVendaDocFiscalNotaFiscal doc(this, TTipoMovimento::tmVenda, Rules().Dm());
    // Without a carrier on the customer's record, the dialog keeps its own initial texts.
    if (!d.transportador.isEmpty()) {
        doc.EdtTransportador->setText(d.transportador);
        doc.LblTransportador->setText(d.transportadora);
    }
    // findText gives -1 for a text that is not in the list, which leaves the combo without a
    // selection, just as when there is no DBCTipoColaborador.
    doc.CBTipo->setCurrentIndex(DBCTipoColaborador ? doc.CBTipo->findText(DBCTipoColaborador->text().trimmed()) : -1);
    doc.EdtCliente->setText(DBEColaborador->text().trimmed());
    doc.LblCliente->setText(DBENomeCliente->text().trimmed());
    doc.ValidaNotaFiscal = d.validaNotaFiscal;
    doc.PnlEstrangeiro->setVisible(d.exterior);
    doc.CBFrete->setCurrentIndex(d.frete);
    doc.CEValorFrete->setValue(d.valorFrete.toDouble());
    doc.CEPesoBruto->setValue(d.pesoBruto.toDouble());
    doc.CEPesoLiquido->setValue(d.pesoLiquido.toDouble());
    doc.Gera = true;
    // Giving up the dialog is a failure without text, as there is nothing to announce. Documento
    // has not run yet, so no choice has reached the sale.
    if (Messages::execModal(&doc) != QDialog::Accepted)
        return Failure(QString());
    TDocumentoEscolhido e;
    e.modelo = doc.mDofMod;
    e.docFiscal = doc.DocFiscal();
    e.numeroNF = doc.DBENumeroNF->text();
    // The spin boxes work in double; quantity, freight and weights go back to Currency before the
    // rules see them.
    e.quantidade = Currency::fromDouble(doc.EdtQuantidade->value());
    e.especie = doc.EdtEspecie->text();
    e.marca = doc.EdtMarca->text();
    e.transportador = doc.EdtTransportador->text();
    e.frete = doc.CBFrete->currentIndex();
    e.valorFrete = Currency::fromDouble(doc.CEValorFrete->value());
    e.pesoBruto = Currency::fromDouble(doc.CEPesoBruto->value());
    e.pesoLiquido = Currency::fromDouble(doc.CEPesoLiquido->value());
    e.placa = doc.EdtPlaca->text();
    e.placaUF = doc.EdtPlacaUF->text();
    e.tipo = doc.CBTipo->currentText();
    e.cliente = doc.EdtCliente->text();
    e.localEmbarque = doc.EdtLocalEmbarque->text();
    e.ufEmbarque = doc.EdtUFLocalEmbarque->text();
    e.indicador = doc.CBIndicador->currentIndex();
    e.inscricao = doc.EdtINF->text();
    // An accepted dialog can still be refused here, for instance a hand-written note without a
    // number, and that refusal becomes the result of the whole step.
    return m_confirmaNota.Documento(e);
}
