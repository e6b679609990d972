/*
 * Builds the print dialog of the consignment query and keeps its controls in step with m_opcoes,
 * the object that holds the rules. The constructor lays out two radio groups beside the document
 * box; a click on an option goes through Escolhe and then AtualizaOpcoes, which redraws every
 * control from m_opcoes, filters the template dataset and refills the box from it. The two record
 * buttons only store their choice, since no other control depends on it.
 */
#include <sale/conestoqueconsignadoimp.h>

#include <core/clientdataset.h>

#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

// The base class gets all document types of the grouping at once; choosing an option later only
// filters that set.
TFrmConEstoqueConsignadoImp::TFrmConEstoqueConsignadoImp(QWidget *aOwner, int agrupamento, const Currency &saldoTotal,
                                                         ServicosImpressao servicos)
    : TFrmImpressao(aOwner, OpcoesImpressaoConsignado::Tipos(agrupamento), std::move(servicos)),
      m_agrupamento(agrupamento),
      m_opcoes(OpcoesImpressaoConsignado::Inicial(agrupamento, saldoTotal))
{
    setObjectName(QStringLiteral("FrmConEstoqueConsignadoImp"));
    setWindowTitle(QStringLiteral("Imprime"));
    // The cast is unchecked: the client area must have a horizontal layout for insertWidget below.
    auto *area = static_cast<QHBoxLayout *>(ClientArea()->layout());
    LblDocumento = ClientArea()->findChild<QLabel *>();
    GrpOpcao = new QGroupBox(QStringLiteral("Opção"), ClientArea());
    GrpOpcao->setObjectName(QStringLiteral("GrpOpcao"));
    auto *lo = new QVBoxLayout(GrpOpcao);
    const char *nomes[] = {"Detalhada", "Resumida", "Saldo dos produtos", "Saldo dos produtos por remessa",
                           "Documento personalizado"};
    // The index is both the button's position and the option number passed to Escolhe, so the
    // captions must keep the order of the option values.
    for (int i = 0; i < 5; ++i) {
        RbOpcao[i] = new QRadioButton(QString::fromUtf8(nomes[i]), GrpOpcao);
        RbOpcao[i]->setObjectName(QStringLiteral("RbOpcao%1").arg(i));
        lo->addWidget(RbOpcao[i]);
        connect(RbOpcao[i], &QRadioButton::clicked, this, [this, i] {
            m_opcoes.Escolhe(i);
            AtualizaOpcoes();
        });
    }
    GrpRegistro = new QGroupBox(QStringLiteral("Registro"), ClientArea());
    GrpRegistro->setObjectName(QStringLiteral("GrpRegistro"));
    auto *lr = new QVBoxLayout(GrpRegistro);
    RbTodos = new QRadioButton(QStringLiteral("Todos"), GrpRegistro);
    RbTodos->setObjectName(QStringLiteral("RbTodos"));
    RbSelecionado = new QRadioButton(QStringLiteral("Somente selecionado"), GrpRegistro);
    RbSelecionado->setObjectName(QStringLiteral("RbSelecionado"));
    lr->addWidget(RbTodos);
    lr->addWidget(RbSelecionado);
    connect(RbTodos, &QRadioButton::clicked, this, [this] { m_opcoes.registro = OpcoesImpressaoConsignado::Todos; });
    connect(RbSelecionado, &QRadioButton::clicked, this,
            [this] { m_opcoes.registro = OpcoesImpressaoConsignado::Selecionado; });
    // Both go in at position 0, so the one inserted last, GrpOpcao, ends up leftmost.
    area->insertWidget(0, GrpRegistro);
    area->insertWidget(0, GrpOpcao);
    AtualizaOpcoes();
}

// Can run from a click without recursing, because setChecked does not emit clicked.
void TFrmConEstoqueConsignadoImp::AtualizaOpcoes()
{
    for (int i = 0; i < 5; ++i) {
        RbOpcao[i]->setEnabled(m_opcoes.habilitada[i]);
        RbOpcao[i]->setChecked(m_opcoes.opcao == i);
    }
    RbTodos->setEnabled(m_opcoes.registroHabilitado);
    RbSelecionado->setEnabled(m_opcoes.registroHabilitado);
    // Neither choice shown checked: the product balance covers every row unless one is picked.
    for (QRadioButton *r : {RbTodos, RbSelecionado})
        r->setAutoExclusive(false);
    // Qt will not uncheck the checked button of an exclusive group, so exclusivity is off here;
    // with Nenhum both calls pass false and both buttons end up clear.
    RbTodos->setChecked(m_opcoes.registro == OpcoesImpressaoConsignado::Todos);
    RbSelecionado->setChecked(m_opcoes.registro == OpcoesImpressaoConsignado::Selecionado);
    for (QRadioButton *r : {RbTodos, RbSelecionado})
        r->setAutoExclusive(true);
    DBCDocumento->setEnabled(m_opcoes.documentoHabilitado);
    if (LblDocumento)
        LblDocumento->setEnabled(m_opcoes.documentoHabilitado);
    const QStringList tipos = m_opcoes.TiposDocumento(m_agrupamento).split(QLatin1Char(','));
    // The list is captured by value because the filter outlives this call.
    CDSRelatorio->OnFilterRecord = [tipos](TClientDataSet &ds) {
        return tipos.contains(QString::number(ds.FieldByName(QStringLiteral("DOC_DOT"))->AsInteger()));
    };
    CDSRelatorio->SetFiltered(true);
    CDSRelatorio->Resync();
    const QSignalBlocker bloqueio(DBCDocumento);
    DBCDocumento->clear();
    for (CDSRelatorio->First(); !CDSRelatorio->Eof(); CDSRelatorio->Next())
        DBCDocumento->addItem(CDSRelatorio->FieldByName(QStringLiteral("DOC_NOM"))->AsString());
    // The box's signals are blocked, so the dataset is moved by hand to the row that index 0
    // shows.
    CDSRelatorio->First();
    DBCDocumento->setCurrentIndex(CDSRelatorio->IsEmpty() ? -1 : 0);
}
