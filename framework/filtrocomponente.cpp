/*
 * Lists the labels and check boxes of the owner screen in an in-memory dataset, lets the user
 * filter them by words, and frames the chosen one on that screen. The constructor defines the
 * columns, FormCreate fills them through listaComponentes, and BtnConsultaClick narrows the rows.
 * Once the modal run ends, AplicaResultado reads the current row, so the form must still be alive
 * then. Each row holds object names instead of pointers: LABELNAME for the control and LABELPATH
 * for its tab pages, and both are looked up again on the screen.
 */
#include "filtrocomponente.h"

#include <core/messages.h>
#include <core/textutils.h>
#include <framework/dbgrid.h>
#include <framework/filtrocomponente_rules.h>

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabWidget>

namespace {

const QLatin1String kMoldura("BRDZELTO");

// The tab widget and index when `w` is one of its pages.
QTabWidget *paginaDe(QWidget *w, int *indice)
{
    // QTabWidget keeps its pages in an inner QStackedWidget, so the tab widget is two parents
    // above a page. A widget at another depth gives null, as does one that indexOf answers with
    // -1.
    auto *pilha = qobject_cast<QStackedWidget *>(w->parentWidget());
    auto *abas = pilha ? qobject_cast<QTabWidget *>(pilha->parentWidget()) : nullptr;
    if (!abas)
        return nullptr;
    *indice = abas->indexOf(w);
    return *indice >= 0 ? abas : nullptr;
}

} // namespace

TFrmFiltroComponente::TFrmFiltroComponente(QWidget *aOwner, TFrmDM *dm) : TFrmCadastro(aOwner, dm, true), m_tela(aOwner)
{
    setObjectName(QStringLiteral("FrmFiltroComponente"));
    setWindowTitle(QStringLiteral("Busca"));
    resize(1010, 609);
    fDesconsideraConfiguraGrid = true;

    // The rows come from the screen and not from a provider; the columns have to be defined before
    // CreateDataSet builds the empty dataset from them.
    CDSCadastro->SetProvider(nullptr);
    CDSCadastro->AddField(QStringLiteral("LABELNAME"), ftString, 100)->SetVisible(false);
    TField *texto = CDSCadastro->AddField(QStringLiteral("LABELTEXT"), ftString, 500);
    texto->SetDisplayLabel(QStringLiteral("Texto"));
    texto->SetDisplayWidth(98);
    TField *local = CDSCadastro->AddField(QStringLiteral("CONTROLNAME"), ftString, 100);
    local->SetDisplayLabel(QStringLiteral("Local"));
    local->SetDisplayWidth(60);
    CDSCadastro->AddField(QStringLiteral("LABELPATH"), ftString, 500)->SetVisible(false);
    CDSCadastro->AddField(QStringLiteral("TIPO"), ftString, 1)->SetVisible(false);
    CDSCadastro->CreateDataSet();
    CDSCadastro->SetLogChanges(false);

    auto *rotulo = new QLabel(QStringLiteral("Busca"), GRBSelecao);
    rotulo->setObjectName(QStringLiteral("LblBusca"));
    EdtBusca = new QLineEdit(GRBSelecao);
    EdtBusca->setObjectName(QStringLiteral("EdtBusca"));
    auto *linha = qobject_cast<QHBoxLayout *>(GRBSelecao->layout());
    linha->insertWidget(0, rotulo);
    linha->insertWidget(1, EdtBusca, 1);
    GRBSelecao->setVisible(true);
    PnlBotao->setVisible(false);
    CriaTela();
}

void TFrmFiltroComponente::FormCreate()
{
    // The rows are in place before the base FormCreate runs.
    listaComponentes();
    TFrmCadastro::FormCreate();
}

void TFrmFiltroComponente::FormShow()
{
    TFrmCadastro::FormShow();
    EdtBusca->setFocus();
}

void TFrmFiltroComponente::listaComponentes()
{
    if (!m_tela)
        return;
    for (QWidget *w : m_tela->findChildren<QWidget *>()) {
        // The search is a child of the screen too; its own controls are not options.
        if (w == this || isAncestorOf(w) || w->isHidden())
            continue;
        QString tipo, texto;
        if (auto *l = qobject_cast<QLabel *>(w)) {
            // Captions of one or two characters, such as ":", make no row. The raw caption is
            // measured, before LimpaTexto; check boxes have no minimum.
            if (l->text().size() <= 2)
                continue;
            tipo = QStringLiteral("L");
            texto = l->text();
        } else if (auto *c = qobject_cast<QCheckBox *>(w)) {
            tipo = c->property("DataField").isValid() ? QStringLiteral("C") : QStringLiteral("B");
            texto = c->text();
        } else {
            continue;
        }
        QStringList caminho, captions;
        bool abaOculta = false;
        // Climbs to the screen and notes each tab page on the way. The names run innermost first
        // and the captions outermost first: page PgB (tab "B") inside PgA (tab "A") gives
        // LABELPATH "PgB|PgA" and the captions A, B. One hidden tab at any level drops the option.
        for (QWidget *p = w->parentWidget(); p && p != m_tela; p = p->parentWidget()) {
            int indice = -1;
            QTabWidget *abas = paginaDe(p, &indice);
            if (!abas)
                continue;
            if (!abas->isTabVisible(indice)) {
                abaOculta = true;
                break;
            }
            caminho << p->objectName();
            captions.prepend(abas->tabText(indice));
        }
        if (abaOculta)
            continue;
        CDSCadastro->Append();
        CDSCadastro->FieldByName(QStringLiteral("LABELNAME"))->SetAsString(w->objectName());
        // The typed words pass through LimpaTexto as well, so the filter compares cleaned text
        // with cleaned text.
        CDSCadastro->FieldByName(QStringLiteral("LABELTEXT"))->SetAsString(LimpaTexto(texto));
        CDSCadastro->FieldByName(QStringLiteral("CONTROLNAME"))->SetAsString(FiltroComponenteRules::Local(captions));
        CDSCadastro->FieldByName(QStringLiteral("LABELPATH"))->SetAsString(caminho.join(QLatin1Char('|')));
        CDSCadastro->FieldByName(QStringLiteral("TIPO"))->SetAsString(tipo);
        CDSCadastro->Post();
    }
    // Appending leaves the cursor on the last row, while AplicaResultado takes whichever row is
    // current.
    CDSCadastro->First();
}

void TFrmFiltroComponente::BtnConsultaClick()
{
    QString limpo;
    const QString filtro = FiltroComponenteRules::Filtro(EdtBusca->text(), &limpo);
    CDSCadastro->SetFiltered(false);
    // Empty for a short search, but also when no word is longer than two characters, as in "de
    // um"; every row shows again and the edit box keeps its text.
    if (filtro.isEmpty()) {
        CDSCadastro->SetFilter(QString());
        return;
    }
    EdtBusca->setText(limpo);
    CDSCadastro->SetFilter(filtro);
    CDSCadastro->SetFiltered(true);
}

void TFrmFiltroComponente::RemoveMolduras(QWidget *tela)
{
    if (!tela)
        return;
    const QList<QFrame *> molduras = tela->findChildren<QFrame *>();
    // findChildren lists a parent before its children. Deleting from the end means a nested frame
    // goes before its parent, which would otherwise destroy it and leave a dangling pointer in the
    // list.
    for (auto it = molduras.crbegin(); it != molduras.crend(); ++it)
        if ((*it)->objectName().startsWith(kMoldura))
            delete *it;
}

void TFrmFiltroComponente::AplicaResultado(int resultado)
{
    // Runs before the result is examined, so a cancelled search also clears the earlier frame.
    RemoveMolduras(m_tela);
    if (resultado != QDialog::Accepted || !m_tela || !CDSCadastro->Active() || CDSCadastro->IsEmpty())
        return;
    const QString nome = CDSCadastro->FieldByName(QStringLiteral("LABELNAME"))->AsString();
    const QStringList caminho = CDSCadastro->FieldByName(QStringLiteral("LABELPATH"))->AsString().split(
        QLatin1Char('|'), Qt::SkipEmptyParts);
    // Outermost page first, so each inner page is brought up on a page already in front.
    for (auto it = caminho.crbegin(); it != caminho.crend(); ++it) {
        auto *pagina = m_tela->findChild<QWidget *>(*it);
        int indice = -1;
        if (QTabWidget *abas = pagina ? paginaDe(pagina, &indice) : nullptr)
            abas->setCurrentIndex(indice);
    }
    QWidget *controle = nullptr;
    // The search form is itself a child of the screen, so its own controls are passed over. When
    // several controls share the name, the first one found gets the frame.
    for (QWidget *w : m_tela->findChildren<QWidget *>(nome))
        if (w != this && !isAncestorOf(w)) {
            controle = w;
            break;
        }
    if (!controle || !controle->parentWidget())
        return;
    // The frame is a sibling of the control, so the control's geometry can be used without mapping
    // coordinates.
    auto *moldura = new QFrame(controle->parentWidget());
    moldura->setObjectName(kMoldura + nome);
    moldura->setFrameShape(QFrame::Box);
    moldura->setStyleSheet(QStringLiteral("QFrame { border: 1px solid red; background: transparent; }"));
    moldura->setAttribute(Qt::WA_TransparentForMouseEvents);
    const QRect g = controle->geometry();
    // Two pixels of margin at the left and top, one at the right and bottom: a control at (10, 20)
    // sized 100 x 15 gets a frame at (8, 18) sized 103 x 18.
    moldura->setGeometry(g.left() - 2, g.top() - 2, g.width() + 3, g.height() + 3);
    moldura->show();
    // Puts the frame beneath its siblings, so the control stays drawn on top of it.
    moldura->lower();
}

namespace TFiltroComponentes {

void New(QWidget *aOwner, TFrmDM *dm)
{
    TFrmFiltroComponente form(aOwner, dm);
    form.AplicaResultado(Messages::execModal(&form));
}

} // namespace TFiltroComponentes
