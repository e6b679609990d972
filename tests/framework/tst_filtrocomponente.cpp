// The option search of a screen: the filter from the typed words, the listed options, and the
// red frame on the chosen option with its pages brought to the front.
#include <framework/filtrocomponente.h>
#include <framework/filtrocomponente_rules.h>

#include <tests/support/messagerecorder.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// A settings screen: options on nested pages, one on a hidden tab, one short label.
class TFrmConfig : public TFrmCadastro {
    Q_OBJECT
public:
    // Builds the screen without a database: the dataset has no provider and gets one field in
    // memory. The option widgets are in place before CriaTela runs.
    TFrmConfig() : TFrmCadastro(nullptr, nullptr, false)
    {
        setObjectName(QStringLiteral("FrmConfig"));
        fDesconsideraConfiguraGrid = true;
        CDSCadastro->SetProvider(nullptr);
        CDSCadastro->AddField(QStringLiteral("X"), ftInteger);
        CDSCadastro->CreateDataSet();
        auto *pag = new QTabWidget(TabCadastro);
        pag->setObjectName(QStringLiteral("PagConfig"));
        auto *geral = new QWidget;
        geral->setObjectName(QStringLiteral("TabGeral"));
        auto *venda = new QWidget;
        venda->setObjectName(QStringLiteral("TabVenda"));
        auto *oculta = new QWidget;
        oculta->setObjectName(QStringLiteral("TabOculta"));
        pag->addTab(geral, QStringLiteral("&Geral"));
        pag->addTab(venda, QStringLiteral("Venda"));
        pag->addTab(oculta, QStringLiteral("Oculta"));
        // The page stays in the tab widget but its tab is hidden, so the option on it must not be
        // offered by the search.
        pag->setTabVisible(2, false);
        (new QVBoxLayout(TabCadastro))->addWidget(pag);
        auto *lg = new QVBoxLayout(geral);
        lg->addWidget(label("LblEmpresa", "Nome da empresa", geral));
        // A two-letter caption is too short to be listed as an option.
        lg->addWidget(label("LblUf", "UF", geral));
        auto *lv = new QVBoxLayout(venda);
        auto *desconto = new QCheckBox(QStringLiteral("Permite desconto no item"), venda);
        desconto->setObjectName(QStringLiteral("ChkDesconto"));
        lv->addWidget(desconto);
        lv->addWidget(label("LblTroco", "Troco máximo", venda));
        (new QVBoxLayout(oculta))->addWidget(label("LblSegredo", "Opção escondida", oculta));
        BtnFiltraComponente->setVisible(true);
        CriaTela();
    }
    // The object name matters as much as the text: the search lists it as LABELNAME, and the tests
    // find options by it.
    static QLabel *label(const char *nome, const char *texto, QWidget *pai)
    {
        auto *l = new QLabel(QString::fromUtf8(texto), pai);
        l->setObjectName(QLatin1String(nome));
        return l;
    }
};

// Collects one field over the rows the current filter lets through. It leaves the dataset past its
// last row, so a caller that needs a particular record must position it again.
QStringList coluna(TClientDataSet *cds, const char *campo)
{
    QStringList out;
    for (cds->First(); !cds->Eof(); cds->Next())
        out << cds->FieldByName(QLatin1String(campo))->AsString();
    return out;
}

} // namespace

class TstFiltroComponente : public QObject {
    Q_OBJECT
private slots:
    void filtro_data()
    {
        QTest::addColumn<QString>("busca");
        QTest::addColumn<QString>("filtro");
        // A search shorter than three characters gives an empty filter, which lists everything.
        QTest::newRow("dois caracteres mostra tudo") << "ab" << "";
        // Words under three characters are dropped one by one, so "de" leaves no trace and "troco"
        // is matched in upper case.
        QTest::newRow("palavra curta descartada") << "de troco" << " LABELTEXT like '%TROCO%' ";
        // Leading and doubled blanks produce no empty words, and one matching word is enough to
        // list an option. The blanks in the expected text count, since the filter is compared
        // literally.
        QTest::newRow("duas palavras com ou") << " nome  desconto"
                                              << " LABELTEXT like '%NOME%'  or LABELTEXT like '%DESCONTO%' ";
    }
    void filtro()
    {
        QFETCH(QString, busca);
        QFETCH(QString, filtro);
        QCOMPARE(FiltroComponenteRules::Filtro(busca), filtro);
    }

    void local()
    {
        // An option outside any page is reported under the general name "Geral".
        QCOMPARE(FiltroComponenteRules::Local({}), QStringLiteral("Geral"));
        // The accelerator mark is removed and a blank caption is skipped, so no empty step appears
        // between the arrows.
        QCOMPARE(FiltroComponenteRules::Local({QStringLiteral("&Cadastro"), QStringLiteral(" "), QStringLiteral("Venda")}),
                 QStringLiteral("Cadastro => Venda"));
    }

    void listaEFiltraOpcoes()
    {
        TFrmConfig tela;
        // The list is filled by the constructor; no search has to run first.
        TFrmFiltroComponente busca(&tela, nullptr);
        const QStringList textos = coluna(busca.CDSCadastro, "LABELTEXT");
        QVERIFY(textos.contains(QStringLiteral("Nome da empresa")));
        QVERIFY(textos.contains(QStringLiteral("Permite desconto no item")));
        QVERIFY(!textos.contains(QStringLiteral("UF")));
        QVERIFY(!textos.contains(QStringLiteral("Opção escondida")));
        QVERIFY(!textos.contains(QStringLiteral("Busca")));   // its own label
        // The walk in coluna ended past the last row, so the record has to be found again before
        // its fields are read.
        busca.CDSCadastro->Locate(QStringLiteral("LABELNAME"), QVariantList{QStringLiteral("ChkDesconto")});
        // The two paths run in opposite directions: this one has captions from the outer page
        // inwards, while LABELPATH has object names from the innermost page outwards.
        QCOMPARE(busca.CDSCadastro->FieldByName(QStringLiteral("CONTROLNAME"))->AsString(),
                 QStringLiteral("Cadastro => Venda"));
        QCOMPARE(busca.CDSCadastro->FieldByName(QStringLiteral("LABELPATH"))->AsString(),
                 QStringLiteral("TabVenda|TabCadastro"));
        QCOMPARE(busca.CDSCadastro->FieldByName(QStringLiteral("TIPO"))->AsString(), QStringLiteral("B"));

        // The blanks at the ends are trimmed in the edit itself, while the double blank inside
        // stays. Of the two words only "troco" takes part in the search.
        busca.EdtBusca->setText(QStringLiteral("  de  troco "));
        busca.BtnConsulta->click();
        QCOMPARE(busca.EdtBusca->text(), QStringLiteral("de  troco"));
        QCOMPARE(coluna(busca.CDSCadastro, "LABELNAME"), QStringList{QStringLiteral("LblTroco")});
        busca.EdtBusca->setText(QStringLiteral("tr"));
        busca.BtnConsulta->click();
        // Two letters lift the previous filter. The three long visible captions set the minimum,
        // and the count is left open because the base screen may list options of its own.
        QVERIFY(busca.CDSCadastro->RecordCount() >= 3);
    }

    // Through the screen's "Filtrar configurações" button, confirmed twice, then cancelled.
    void molduraNaOpcaoEscolhida()
    {
        TFrmConfig tela;
        tela.show();
        auto *pag = tela.findChild<QTabWidget *>(QStringLiteral("PagConfig"));
        MessageRecorder recorder;
        // Stands in for the user while the search dialog is open. It accepts only if "desconto"
        // leaves a single option, so a wrong filter becomes a rejection and the frame count below
        // fails.
        auto escolhe = [](QDialog *d) {
            auto *busca = qobject_cast<TFrmFiltroComponente *>(d);
            busca->EdtBusca->setText(QStringLiteral("desconto"));
            busca->BtnConsulta->click();
            return busca->CDSCadastro->RecordCount() == 1 ? int(QDialog::Accepted) : int(QDialog::Rejected);
        };
        // Each click on the button uses up one queued answer, in this order.
        recorder.queueForm(escolhe);
        recorder.queueForm(escolhe);
        recorder.queueForm(int(QDialog::Rejected));
        // Counts through all nested children, since the frame sits inside a page. Its name is a
        // fixed prefix followed by the option's object name.
        auto molduras = [&] {
            int n = 0;
            for (QFrame *f : tela.findChildren<QFrame *>())
                n += f->objectName() == QLatin1String("BRDZELTOChkDesconto");
            return n;
        };
        QCOMPARE(tela.BtnFiltraComponente->toolTip(), QStringLiteral("Filtrar configurações"));
        tela.BtnFiltraComponente->click();
        QCOMPARE(molduras(), 1);
        // Both levels must switch: the main pages to the register page, and the inner ones from
        // Geral, the page shown at first, to Venda.
        QCOMPARE(tela.PagPrincipal->currentWidget(), tela.TabCadastro);
        QCOMPARE(pag->currentWidget()->objectName(), QStringLiteral("TabVenda"));
        auto *chk = tela.findChild<QCheckBox *>(QStringLiteral("ChkDesconto"));
        auto *moldura = tela.findChild<QFrame *>(QStringLiteral("BRDZELTOChkDesconto"));
        // Frame and option share a parent, so their coordinates can be compared directly.
        QCOMPARE(moldura->parentWidget(), chk->parentWidget());
        // An option at (10, 10) of 100 by 20 gets a frame at (8, 8) of 103 by 23: two pixels
        // beyond it at the left and top, one at the right and bottom.
        QCOMPARE(moldura->geometry(), QRect(chk->x() - 2, chk->y() - 2, chk->width() + 3, chk->height() + 3));
        tela.BtnFiltraComponente->click();
        // Choosing the same option again must not stack a second frame over the first.
        QCOMPARE(molduras(), 1);
        tela.BtnFiltraComponente->click();
        // Cancelling the search also clears the frame left by the earlier choice.
        QCOMPARE(molduras(), 0);
    }
};

PDV_TEST_MAIN(TstFiltroComponente)
#include "tst_filtrocomponente.moc"
