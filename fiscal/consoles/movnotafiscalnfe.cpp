/*
 * Screen that lists the model-55 notes of an origin and issues them on the user's command. The
 * widget adds only the DANFE layout choice; the rules object made in the constructor holds the
 * notes and does the issuing, while the shared console base runs it and closes the screen. The two
 * free functions at the end are the ways in: one shows the screen modally for a given note, the
 * other registers a factory that makes it from parameters.
 */
#include "movnotafiscalnfe.h"

#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/messages.h>
#include <framework/dbgrid.h>
#include <framework/formulario.h>
#include <framework/parametro.h>
#include <platform/pdverror.h>

#include <QtGui/QKeyEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextEdit>

TFrmMovNotaFiscalNFe::TFrmMovNotaFiscalNFe(QWidget *owner, FbDatabase &conexao, const TClientDataSet &propriedade,
                                           const NfeConsoleServicos &servicos, const QString &Origem,
                                           const QString &Codigo, bool EPEC)
    : TelaConsoleNota(owner,
                      std::make_unique<TMovNotaFiscalNFeConsole>(conexao, propriedade, servicos, Origem, Codigo, EPEC),
                      QStringLiteral("FrmMovNotaFiscalNFe"), QStringLiteral("Geração e Impressão da NF-e"))
{
    // Created before montaTela, which places it on the screen, and before FormCreate, which
    // selects its entry. The position of each entry is its layout number less one, so entries may
    // be added at the end but not reordered.
    CbEmissaoDanfe = new QComboBox;
    CbEmissaoDanfe->setObjectName(QStringLiteral("CbEmissaoDanfe"));
    CbEmissaoDanfe->addItems(
        {QStringLiteral("1-Retrato"), QStringLiteral("2-Paisagem"), QStringLiteral("3-Retrato simplificado"),
         QStringLiteral("4-Retrato simplificado etiqueta"), QStringLiteral("5-Retrato simplificado 80mm")});
    montaTela(this, this, {new QLabel(QStringLiteral("DANFE")), CbEmissaoDanfe});

    ligaTela();

    FormCreate();
}

TFrmMovNotaFiscalNFe::~TFrmMovNotaFiscalNFe() = default;

void TFrmMovNotaFiscalNFe::FormCreate()
{
    // The stored layout runs from 1 to 5 and the list from 0 to 4: a setting of 3 selects index 2.
    // Anything outside that range, such as a setting of 0, falls back to the first entry.
    const int layout = Propriedades(m_rules->Propriedade()).inteiro(QStringLiteral("PRS_ADAN"));
    CbEmissaoDanfe->setCurrentIndex(layout >= 1 && layout <= 5 ? layout - 1 : 0);
    carregaNotas(*m_rules, this);
}

// Ends in one of three ways: no result, which leaves the screen as it is; a refusal, which hides
// the connection label and keeps the screen open; or a finished run, which is wrapped up and may
// close the screen.
void TFrmMovNotaFiscalNFe::BtnGravaClick()
{
    if (!podeExecutarNotas())
        return;
    TMovNotaFiscalNFeConsole &r = *m_rules;
    const auto fim = executaNotas(
        [&] {
            // The layout is taken at the moment of execution, so a change made after the screen
            // opened counts. The index goes back to the 1 to 5 numbering that FormCreate converted
            // from.
            r.SetLayoutDanfe(CbEmissaoDanfe->currentIndex() + 1);
            return r.Executa();
        },
        QStringLiteral("Erro: \r"), true);
    // An empty result must be turned away before `*fim` is read below.
    if (!fim)
        return;
    if (*fim == TMovNotaFiscalNFeConsole::FimExecucao::Recusada) {
        // A refused certificate leaves the button as the click left it.
        LblConexao->hide();
        return;
    }
    terminaExecucao(*m_rules);
    fechaSemOcorrencias(this);
}

void CarregaNFeAplicativoProprio(TFrmDM &dm, const QString &Cod, const QString &Orig)
{
    // The screen is built inside the callback and not beforehand, so that loading its notes, which
    // the constructor does, happens under abreConsoleModal's control.
    abreConsoleModal([&] {
        return std::make_unique<TFrmMovNotaFiscalNFe>(nullptr, dm.Conexao(), dm.QryPropriedade(),
                                                      NfeConsoleServicos::doModulo(dm), Orig, Cod, false);
    });
}

void RegistraTelaNFe(TFrmDM &dm)
{
    // The factory keeps a reference to `dm` and uses it at each opening, so the data module must
    // live as long as the registration can be used.
    TFormulario::RegistrarFabrica(QStringLiteral("TFrmMovNotaFiscalNFe"), &TFrmMovNotaFiscalNFe::staticMetaObject,
                                  [&dm](QWidget *owner, TParametro *p) -> QWidget * {
                                      // No parameter object, or a blank first parameter, means
                                      // origin "99"; otherwise the text is trimmed, so " 2 " opens
                                      // origin "2".
                                      const QString origem = p && !p->Parametro.trimmed().isEmpty()
                                                                 ? p->Parametro.trimmed()
                                                                 : QStringLiteral("99");
                                      return new TFrmMovNotaFiscalNFe(owner, dm.Conexao(), dm.QryPropriedade(),
                                                                      NfeConsoleServicos::doModulo(dm), origem,
                                                                      p ? p->Parametro2 : QString(), false);
                                  });
}
