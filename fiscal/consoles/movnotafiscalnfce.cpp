/*
 * Puts a window over a rules object that holds the notes and runs them, while this code turns
 * buttons and keys into calls on it. The constructor lays out the window, connects it and then
 * loads the list, and a run or a preview works on that loaded list. A finished run goes on to the
 * closing step, a refused one leaves the window as it is, and a preview closes it. Two free
 * functions at the end open the window, one modally for a single note and one through the screen
 * opener.
 */
#include "movnotafiscalnfce.h"
#include <cloud/zeltonuvemapi.h>

#include <core/check.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/messages.h>
#include <fiscal/consoles/vendassemnota.h>
#include <framework/dbgrid.h>
#include <framework/formulario.h>
#include <framework/parametro.h>
#include <platform/pdverror.h>

#include <QtCore/QScopeGuard>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextEdit>

// The rules object is created here and handed to the base. It keeps `conexao` and `propriedade` as
// references, so both must outlive the window.
TFrmMovNotaFiscalNFCe::TFrmMovNotaFiscalNFCe(QWidget *owner, FbDatabase &conexao, const TClientDataSet &propriedade,
                                             const NfceConsoleServicos &servicos, const QString &Origem,
                                             const QString &Codigo, bool EPEC)
    : TelaConsoleNota(owner,
                      std::make_unique<TMovNotaFiscalNFCeConsole>(conexao, propriedade, servicos, Origem, Codigo, EPEC),
                      QStringLiteral("FrmMovNotaFiscalNFCe"), QStringLiteral("Geração e Impressão da NFC-e"))
{
    // The fiscal-note sales left without their note are issued from here (the menu's console).
    BtnVendaSemNota = new QPushButton(QStringLiteral("F6-Vendas sem Nota"));
    BtnVendaSemNota->setObjectName(QStringLiteral("BtnVendaSemNota"));
    montaTela(this, this, {BtnVendaSemNota});
    BtnVendaSemNota->setVisible(Origem == QLatin1String("0"));
    // `nuvem` is copied out because `servicos` is only a constructor parameter and may be gone by
    // the time of a click.
    connect(BtnVendaSemNota, &QPushButton::clicked, this, [this, &conexao, nuvem = servicos.nuvem] {
        if (m_tagGrava != 8 || !AbreVendasSemNota(this, conexao, nuvem))
            return;
        FormCreate();
        DSNotaStateChange();
    });

    connect(BtnPreveDanfe, &QPushButton::clicked, this, &TFrmMovNotaFiscalNFCe::BtnPreveDanfeClick);
    ligaTela();

    // Comes last because loading the notes needs the widgets laid out above.
    FormCreate();
}

TFrmMovNotaFiscalNFCe::~TFrmMovNotaFiscalNFCe() = default;

void TFrmMovNotaFiscalNFCe::FormKeyDown(QKeyEvent *event)
{
    // With the button hidden, as for origin "1", F6 falls through to the base like other keys.
    if (event->key() == Qt::Key_F6 && BtnVendaSemNota->isVisible()) {
        BtnVendaSemNota->click();
        return;
    }
    TelaConsoleNota::FormKeyDown(event);
}

void TFrmMovNotaFiscalNFCe::FormCreate()
{
    carregaNotas(*m_rules, this);
}

void TFrmMovNotaFiscalNFCe::BtnGravaClick()
{
    if (!podeExecutarNotas())
        return;
    TMovNotaFiscalNFCeConsole &r = *m_rules;
    // Only an EPEC run asks; otherwise printing stays on.
    bool imprime = true;
    if (r.EPEC())
        imprime = Messages::confirm(QStringLiteral("Deseja Imprimir as Notas Fiscais?"));
    const auto fim = executaNotas([&] { return r.Executa(imprime); }, QStringLiteral("Erro: \n"), false);
    // An empty result skips the finishing steps too.
    if (!fim)
        return;
    terminaExecucao(*m_rules);
    if (*fim == TMovNotaFiscalNFCeConsole::FimExecucao::Recusada) {
        DSNotaStateChange();
        return;
    }
    fechaSemOcorrencias(this);
}

void TFrmMovNotaFiscalNFCe::BtnPreveDanfeClick()
{
    PagNota->setCurrentWidget(TabNota);
    LblConexao->clear();
    LblConexao->show();
    PagNota->setTabVisible(1, false);
    REOcorrencia->clear();
    // The console closes in every case, as after a run.
    auto fecha = qScopeGuard([this] { accept(); });
    // The error is caught inside the guard's scope, so its message comes before `accept()` and no
    // exception leaves the slot.
    try {
        m_rules->PreveDanfe();
    } catch (...) {
        Messages::caughtError(QStringLiteral("Erro: \n"));
    }
}

void CarregaNFCeAplicativoProprio(TFrmDM &dm, NfceEmissaoServicos &emissao, const QString &Cod, const QString &Orig)
{
    // The program's number formats are fixed (Brazilian), so only the cursor needs restoring.
    abreConsoleModal([&] {
        // The constructor takes the origin before the code, the reverse of this function's own
        // parameters.
        return std::make_unique<TFrmMovNotaFiscalNFCe>(nullptr, dm.Conexao(), dm.QryPropriedade(),
                                                       NfceConsoleServicos::doModulo(dm, emissao), Orig, Cod, false);
    });
}

void RegistraTelaNFCe(TFrmDM &dm, NfceEmissaoServicos &emissao)
{
    // The factory runs later and holds `dm` and `emissao` by reference, so both must outlive the
    // registration.
    TFormulario::RegistrarFabrica(QStringLiteral("TFrmMovNotaFiscalNFCe"), &TFrmMovNotaFiscalNFCe::staticMetaObject,
                                  [&dm, &emissao](QWidget *owner, TParametro *p) -> QWidget * {
                                      // The menu gives nothing: every open note; the editor its note.
                                      const QString origem = p && !p->Parametro.trimmed().isEmpty()
                                                                 ? p->Parametro.trimmed()
                                                                 : QStringLiteral("0");
                                      // Parametro " 1 " with Parametro2 "57" opens origin "1",
                                      // code "57"; a blank Parametro gives "0" but still passes
                                      // Parametro2, untrimmed.
                                      return new TFrmMovNotaFiscalNFCe(owner, dm.Conexao(), dm.QryPropriedade(),
                                                                       NfceConsoleServicos::doModulo(dm, emissao), origem,
                                                                       p ? p->Parametro2 : QString(), false);
                                  });
}
