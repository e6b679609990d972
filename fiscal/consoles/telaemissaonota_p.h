// What the NF-e and NFC-e issuing screens share: their widgets (the notes and occurrences pages,
// the hidden XML memo, the button panel and the start timer), the grid's columns, and what the
// screens do on them over their console's rules (TMovNotaFiscalNFCeConsole, TMovNotaFiscalNFeConsole,
// which answer to the same names): the occurrences, the show, F9 and Escape, the selection's
// clicks and the status line.
#pragma once

#include <fiscal/consoles/consolenota_rules.h>

#include <core/clientdataset.h>
#include <core/messages.h>
#include <framework/dbgrid.h>
#include <widgets/libformzelto.h>

#include <QtCore/QScopeGuard>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QVBoxLayout>

#include <memory>
#include <optional>

class TelaEmissaoNota {
public:
    QTabWidget *PagNota = nullptr;
    QWidget *TabNota = nullptr;
    QWidget *TabOcorrencia = nullptr;
    TDBGrid *DBGNFe = nullptr;
    QTextEdit *REOcorrencia = nullptr;
    QPlainTextEdit *MmXML = nullptr;
    QWidget *PnlBotao = nullptr;
    QLabel *LblConexao = nullptr;
    QPushButton *BtnGrava = nullptr;
    QPushButton *BtnCancela = nullptr;
    QPushButton *BtnPreveDanfe = nullptr;
    QTimer *Timer1 = nullptr;

protected:
    int m_colunaSelecao = 0;
    int m_tagGrava = 8; // 99 while a run is going on
    bool m_mostrado = false;

    bool ocorrenciasVisiveis() const { return PagNota->isTabVisible(1); }

    // A run (F9) starting: the status line shown empty, the button held, the occurrences hidden.
    void iniciaExecucao()
    {
        LblConexao->clear();
        LblConexao->show();
        BtnGrava->setEnabled(false);
        m_tagGrava = 99;
        PagNota->setTabVisible(1, false);
        REOcorrencia->clear();
    }

    // The run (F9) by `executa`, with the screen held while it goes. A failure gives the button
    // back (and hides the status line when `escondeStatus`), says why after `prefixoErro` and
    // answers nothing.
    template<class Executa>
    std::optional<ConsoleNotaRules::FimExecucao> executaNotas(Executa executa, const QString &prefixoErro,
                                                              bool escondeStatus)
    {
        iniciaExecucao();
        try {
            return executa();
        } catch (...) {
            m_tagGrava = 8;
            BtnGrava->setEnabled(true);
            if (escondeStatus)
                LblConexao->hide();
            Messages::caughtError(prefixoErro);
            return std::nullopt;
        }
    }

    // A run over: the button back, the occurrences shown.
    template<class Regras> void terminaExecucao(Regras &regras)
    {
        m_tagGrava = 8;
        BtnGrava->setEnabled(true);
        mostraOcorrencias(regras);
        LblConexao->hide();
    }

    // After a run: the screen closes unless there are occurrences to read.
    void fechaSemOcorrencias(QDialog *dono)
    {
        if (PagNota->currentWidget() == TabNota)
            DBGNFe->setFocus();
        if (!ocorrenciasVisiveis())
            dono->accept();
    }

    // The list of the origin's notes opened into the grid under the console's title; nothing for
    // the pre-issue findings (origin "99"). A list that cannot open is told and leaves the grid empty.
    template<class Regras> void carregaNotas(Regras &regras, QWidget *dono)
    {
        if (regras.Origem() == QLatin1String("99"))
            return;
        dono->setWindowTitle(regras.Titulo());
        try {
            regras.AbreLista();
        } catch (...) {
            Messages::caughtError(QStringLiteral("Erro: \n"));
        }
        configuraGradeNotas(regras.CDSNota(), regras.ProtocoloVisivel(), regras.DestacaLinhaAtual());
        REOcorrencia->clear();
        PagNota->setTabVisible(1, false);
    }

    template<class Regras> void acrescentaOcorrencia(Regras &regras, const QString &linha)
    {
        regras.AdicionaOcorrencia(linha);
        REOcorrencia->append(linha);
    }

    // The occurrences page, shown and focused when there are any.
    template<class Regras> void mostraOcorrencias(Regras &regras)
    {
        REOcorrencia->setPlainText(regras.Ocorrencias().join(QLatin1Char('\n')));
        if (regras.Ocorrencias().isEmpty())
            return;
        PagNota->setTabVisible(1, true);
        PagNota->setCurrentWidget(TabOcorrencia);
        REOcorrencia->setFocus();
    }

    // F9 is allowed on a browsing list with notes, no run going on and no occurrences shown.
    void habilitaGrava(const TClientDataSet &cds)
    {
        if (m_tagGrava != 8)
            return;
        BtnGrava->setEnabled(cds.Active() && cds.State() == dsBrowse && !cds.IsEmpty() && !ocorrenciasVisiveis());
    }

    // On show: the notes' page (only the occurrences for the pre-issue findings, origin "99"), and
    // the start timer once.
    template<class Regras> void mostraTelaNotas(Regras &regras)
    {
        PagNota->setCurrentWidget(TabNota);
        DBGNFe->setFocus();
        const bool erro = regras.Origem() == QLatin1String("99");
        PnlBotao->setVisible(!erro);
        PagNota->setTabVisible(0, !erro);
        mostraOcorrencias(regras);
        habilitaGrava(regras.CDSNota());
        if (!m_mostrado) {
            m_mostrado = true;
            Timer1->start();
        }
    }

    // F9 clicks the issue when its button can; true when the key was taken.
    template<class Grava> bool teclaGrava(const QKeyEvent *event, Grava grava)
    {
        if (event->key() != Qt::Key_F9)
            return false;
        if (BtnGrava->isEnabled() && BtnGrava->isVisible()) {
            BtnGrava->setFocus();
            grava();
        }
        return true;
    }

    // Escape in the occurrences closes the screen; true when taken.
    bool escapeFecha(QObject *watched, QEvent *event, QDialog *dono)
    {
        if (watched != REOcorrencia || event->type() != QEvent::KeyPress
            || static_cast<QKeyEvent *>(event)->key() != Qt::Key_Escape)
            return false;
        dono->close();
        return true;
    }

    // A click on the selection column marks or clears that note; on its title, every note.
    template<class Regras> void celulaClicada(Regras &regras, const QModelIndex &index)
    {
        if (index.column() != m_colunaSelecao || m_tagGrava != 8)
            return;
        regras.CDSNota().SetRecNo(index.row() + 1);
        regras.AlternaSelecao();
    }
    template<class Regras> void tituloClicado(Regras &regras, int secao)
    {
        if (secao != m_colunaSelecao || m_tagGrava != 8)
            return;
        DBGNFe->setUpdatesEnabled(false);
        regras.MarcaTodos(DBGNFe->Tag() == 1);
        DBGNFe->setUpdatesEnabled(true);
        DBGNFe->SetTag(DBGNFe->Tag() == 0 ? 1 : 0);
        QList<TColumn> colunas = DBGNFe->Columns();
        colunas.first().Title = DBGNFe->Tag() == 1 ? QStringLiteral("S") : QStringLiteral("D");
        DBGNFe->SetColumns(colunas);
    }

    // The status line, and the XML of the step in the hidden memo.
    template<class Regras> void mostraStatus(Regras &regras, const QString &texto)
    {
        LblConexao->setText(texto);
        LblConexao->repaint();
        if (!regras.XmlNFe().isEmpty() && MmXML->toPlainText() != regras.XmlNFe())
            MmXML->setPlainText(regras.XmlNFe());
    }

    // The widgets on `dono`; `extras` go on the button panel before the buttons. The occurrences
    // page's keys go to `filtro`.
    void montaTela(QDialog *dono, QObject *filtro, const QList<QWidget *> &extras = {})
    {
        dono->resize(900, 480);
        PagNota = new QTabWidget(dono);
        PagNota->setObjectName(QStringLiteral("PagNota"));
        TabNota = new QWidget;
        TabNota->setObjectName(QStringLiteral("TabNota"));
        DBGNFe = new TDBGrid(TabNota);
        DBGNFe->setObjectName(QStringLiteral("DBGNFe"));
        DBGNFe->setEditTriggers(QAbstractItemView::NoEditTriggers);
        DBGNFe->setSelectionBehavior(QAbstractItemView::SelectRows);
        DBGNFe->setSelectionMode(QAbstractItemView::SingleSelection);
        (new QVBoxLayout(TabNota))->addWidget(DBGNFe);
        PagNota->addTab(TabNota, QStringLiteral("Notas Fiscais"));
        TabOcorrencia = new QWidget;
        TabOcorrencia->setObjectName(QStringLiteral("TabOcorrencia"));
        REOcorrencia = new QTextEdit(TabOcorrencia);
        REOcorrencia->setObjectName(QStringLiteral("REOcorrencia"));
        REOcorrencia->setReadOnly(true);
        QFont negrito = REOcorrencia->font();
        negrito.setBold(true);
        REOcorrencia->setFont(negrito);
        REOcorrencia->installEventFilter(filtro);
        (new QVBoxLayout(TabOcorrencia))->addWidget(REOcorrencia);
        PagNota->addTab(TabOcorrencia, QStringLiteral("Ocorrências"));

        MmXML = new QPlainTextEdit(dono);
        MmXML->setObjectName(QStringLiteral("MmXML"));
        MmXML->setPlaceholderText(QStringLiteral("Xml (Geração/Retorno)"));
        MmXML->hide();

        PnlBotao = new QWidget(dono);
        PnlBotao->setObjectName(QStringLiteral("PnlBotao"));
        LblConexao = new QLabel(PnlBotao);
        LblConexao->setObjectName(QStringLiteral("LblConexao"));
        QFont fl = LblConexao->font();
        fl.setBold(true);
        LblConexao->setFont(fl);
        LblConexao->hide();
        BtnPreveDanfe = new QPushButton(QStringLiteral("F7-Preve Danfe"), PnlBotao);
        BtnPreveDanfe->setObjectName(QStringLiteral("BtnPreveDanfe"));
        BtnPreveDanfe->hide();
        BtnPreveDanfe->setEnabled(false);
        BtnGrava = new QPushButton(QStringLiteral("F9-Imprime"), PnlBotao);
        BtnGrava->setObjectName(QStringLiteral("BtnGrava"));
        BtnCancela = new QPushButton(QStringLiteral("Cancela"), PnlBotao);
        BtnCancela->setObjectName(QStringLiteral("BtnCancela"));
        auto *lb = new QHBoxLayout(PnlBotao);
        lb->addWidget(LblConexao);
        lb->addStretch(1);
        for (QWidget *w : extras) {
            w->setParent(PnlBotao);
            lb->addWidget(w);
        }
        lb->addWidget(BtnPreveDanfe);
        lb->addWidget(BtnGrava);
        lb->addWidget(BtnCancela);

        auto *l = new QVBoxLayout(dono);
        l->addWidget(PagNota, 1);
        l->addWidget(MmXML);
        l->addWidget(PnlBotao);

        Timer1 = new QTimer(dono);
        Timer1->setObjectName(QStringLiteral("Timer1"));
        Timer1->setInterval(1);
        Timer1->setSingleShot(true);
    }

    // The grid's columns over the list, "Protocolo" only when `protocolo`.
    void configuraGradeNotas(TClientDataSet &lista, bool protocolo, bool destacaLinha)
    {
        struct Coluna {
            const char *campo;
            const char *titulo;
            int largura;
        };
        static const Coluna colunas[] = {
            {"SELECAO", "S", 1},      {"STATUS", "Situação", 20}, {"DOF_MOD", "Mod", 3},
            {"NFS_SER", "Série", 5},  {"NFS_DTE", "Emissão", 10}, {"NFS_NRO", "Número", 9},
            {"NFS_CHA", "Chave", 44}, {"NFS_RCB", "Recibo", 15},  {"NFS_PTC", "Protocolo", 30},
        };
        QList<TColumn> lista_;
        for (const Coluna &c : colunas) {
            if (QLatin1String(c.campo) == QLatin1String("NFS_PTC") && !protocolo)
                continue;
            TColumn coluna;
            coluna.FieldName = QLatin1String(c.campo);
            coluna.Title = QString::fromUtf8(c.titulo);
            coluna.Width = 0;
            lista_ << coluna;
            if (TField *f = lista.FindField(coluna.FieldName))
                f->SetDisplayWidth(c.largura);
        }
        DBGNFe->SetDataSource(&lista);
        DBGNFe->SetColumns(lista_);
        DBGNFe->SetSelecao(QStringLiteral("SELECAO"), 1);
        DBGNFe->SetDestacaLinhaAtual(destacaLinha);
    }
};

// The two consoles' screens over their rules (TMovNotaFiscalNFCeConsole, TMovNotaFiscalNFeConsole):
// the show, F9 and Escape, the selection's clicks, the grava button's state, the status line and
// the pre-issue check's lines, alike. The screen runs its notes on F9 (BtnGravaClick).
template<class Regras> class TelaConsoleNota : public TFrmlibFormZelto, public TelaEmissaoNota {
public:
    Regras &rules() { return *m_rules; }
    // The pre-issue check adds its lines here before the console is shown.
    void AdicionaOcorrencia(const QString &linha) { acrescentaOcorrencia(*m_rules, linha); }

protected:
    // `nome` is the screen's object name, `titulo` its title until the list opens.
    TelaConsoleNota(QWidget *owner, std::unique_ptr<Regras> regras, const QString &nome, const QString &titulo)
        : TFrmlibFormZelto(owner), m_rules(std::move(regras))
    {
        setObjectName(nome);
        setWindowTitle(titulo);
    }

    virtual void BtnGravaClick() = 0;

    // The buttons, the grid's clicks and the rules' status on this screen, once montaTela built them.
    void ligaTela()
    {
        connect(BtnGrava, &QPushButton::clicked, this, [this] { BtnGravaClick(); });
        connect(BtnCancela, &QPushButton::clicked, this, &TelaConsoleNota::BtnCancelaClick);
        connect(DBGNFe, &QTableView::clicked, this, &TelaConsoleNota::DBGNFeCellClick);
        connect(DBGNFe, &TDBGrid::titleClicked, this, &TelaConsoleNota::DBGNFeTitleClick);
        connect(m_rules.get(), &Regras::statusChanged, this, &TelaConsoleNota::LblConexaoTexto);
        connect(Timer1, &QTimer::timeout, this, &TelaConsoleNota::Timer1Timer);
    }

    // The automatic start, once the screen shows.
    void Timer1Timer()
    {
        Timer1->stop();
        if (m_rules->IniciaAutomaticamente() && m_tagGrava == 8 && BtnGrava->isEnabled())
            BtnGravaClick();
    }

    void FormShow() override
    {
        TFrmlibFormZelto::FormShow();
        mostraTelaNotas(*m_rules);
    }
    void FormKeyDown(QKeyEvent *event) override
    {
        if (!teclaGrava(event, [this] { BtnGravaClick(); }))
            TFrmlibFormZelto::FormKeyDown(event);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        return escapeFecha(watched, event, this) || TFrmlibFormZelto::eventFilter(watched, event);
    }
    // F9's start: the notes' page shown; false when the current note may not be run.
    bool podeExecutarNotas()
    {
        PagNota->setCurrentWidget(TabNota);
        return m_rules->PodeExecutar();
    }
    void BtnCancelaClick() { reject(); }
    void DBGNFeCellClick(const QModelIndex &index) { celulaClicada(*m_rules, index); }
    void DBGNFeTitleClick(int secao) { tituloClicado(*m_rules, secao); }
    void DSNotaStateChange() { habilitaGrava(m_rules->CDSNota()); }
    void LblConexaoTexto(const QString &texto) { mostraStatus(*m_rules, texto); }

    std::unique_ptr<Regras> m_rules;
};

// The console `cria` makes, shown modally with the hourglass while it opens (put back also when
// it fails to open).
template<class Cria> void abreConsoleModal(Cria cria)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto restaura = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    const auto tela = cria();
    restaura.dismiss();
    QApplication::restoreOverrideCursor();
    Messages::execModal(tela.get());
}
