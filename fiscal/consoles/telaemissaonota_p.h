// What the NF-e and NFC-e issuing screens share: their widgets (the notes and occurrences pages,
// the hidden XML memo, the button panel and the start timer) and the grid's columns.
#pragma once

#include <core/clientdataset.h>
#include <framework/dbgrid.h>

#include <QtCore/QTimer>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QVBoxLayout>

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
