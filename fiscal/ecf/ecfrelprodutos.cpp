#include <fiscal/ecf/ecfrelprodutos.h>
#include <platform/relogio.h>

#include <core/dm.h>
#include <core/messages.h>
#include <core/textpage.h>
#include <core/dm_rules.h>
#include <framework/formulario.h>

#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TFrmEcfRelProdutos::TFrmEcfRelProdutos(QWidget *aOwner, TFrmDM &dm) : TFrmRelatorio(aOwner, &dm), m_dm(dm)
{
    setObjectName(QStringLiteral("FrmEcfRelProdutos"));
    setWindowTitle(QStringLiteral("Vendas por ECF"));
    auto *layout = new QVBoxLayout(ClientArea());
    auto *grp = new QGroupBox(QStringLiteral("&Informe..."), ClientArea());
    grp->setObjectName(QStringLiteral("GrpGeral"));
    auto *g = new QGridLayout(grp);
    EdtInicio = new QLineEdit(grp);
    EdtInicio->setObjectName(QStringLiteral("EdtInicio"));
    EdtFinal = new QLineEdit(grp);
    EdtFinal->setObjectName(QStringLiteral("EdtFinal"));
    for (QLineEdit *e : {EdtInicio, EdtFinal})
        e->setInputMask(QStringLiteral("99/99/9999"));
    CbEcf = new QComboBox(grp);
    CbEcf->setObjectName(QStringLiteral("CbEcf"));
    g->addWidget(new QLabel(QStringLiteral("Período"), grp), 0, 0);
    g->addWidget(EdtInicio, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("a"), grp), 0, 2);
    g->addWidget(EdtFinal, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("Nº série ECF"), grp), 1, 0);
    g->addWidget(CbEcf, 1, 1, 1, 3);
    layout->addWidget(grp);
    CbEcf->addItems(VendasPorEcf(m_dm.Conexao()).Impressoras());
    if (CbEcf->count())
        CbEcf->setCurrentIndex(0);
}

void TFrmEcfRelProdutos::FormShow()
{
    TFrmRelatorio::FormShow();
    const QDate primeiro = Relogio::hoje().addMonths(-1);
    const QDate inicio(primeiro.year(), primeiro.month(), 1);
    EdtInicio->setText(inicio.toString(QStringLiteral("dd/MM/yyyy")));
    EdtFinal->setText(QDate(inicio.year(), inicio.month(), inicio.daysInMonth()).toString(QStringLiteral("dd/MM/yyyy")));
    EdtInicio->setFocus();
}

void TFrmEcfRelProdutos::BtnGravaClick()
{
    if (!CbEcf->count()) {
        Messages::information(QStringLiteral("Nenhum ECF encontrado, favor verificar!"));
        return;
    }
    const QString formato = QStringLiteral("dd/MM/yyyy");
    const QDate inicio = QDate::fromString(EdtInicio->text(), formato);
    const QDate fim = QDate::fromString(EdtFinal->text(), formato);
    const QString serie = CbEcf->currentText().left(20);
    CDSDiario = VendasPorEcf(m_dm.Conexao()).MontaDiario(serie, inicio, fim);
    TTextPageDocument &doc = m_dm.RDPDocumento();
    doc.Opcoes().fontePadrao = TextFontSize::S10cpp;
    doc.Opcoes().linhas = 66;
    doc.Opcoes().colunas = 80;
    doc.Opcoes().preview = true;
    doc.Opcoes().captionSetup = QStringLiteral("Vendas por ECF");
    doc.Opcoes().captionPreview = QStringLiteral("Vendas por ECF");
    doc.Abrir();
    if (!doc.Setup()) {
        doc.Descarta();
        return;
    }
    try {
        VendasPorEcf::Imprime(doc, CDSDiario, Propriedades(m_dm.QryPropriedade()).texto(QStringLiteral("FIL_APE")),
                              serie, inicio, fim, GetMascaraProduto(Propriedades(m_dm.QryPropriedade())));
    } catch (const std::exception &e) {
        Messages::information(errorText(e));
    }
    doc.Fechar();
}

void RegistraTelaEcfRelProdutos(TFrmDM &dm)
{
    TFormulario::RegistrarFabrica(QStringLiteral("TFrmEcfRelProdutos"), &TFrmEcfRelProdutos::staticMetaObject,
                                  [&dm](QWidget *owner, TParametro *) -> QWidget * {
                                      return new TFrmEcfRelProdutos(owner, dm);
                                  });
}
