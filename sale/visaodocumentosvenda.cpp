/*
 * Answers what returns and consignment settlement ask of a sale screen: cashback and the head
 * office connection come from the sale services, and the occurrences list opens as a modal dialog
 * over the screen.
 */
#include <sale/visaodocumentosvenda.h>

#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/messages.h>
#include <core/screenhelpers.h>
#include <sale/ocorrencias.h>
#include <sale/servicosvenda.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

VisaoDocumentosVenda::VisaoDocumentosVenda(QWidget &tela, ServicosVenda &servicos, VendaEmCurso &venda)
    : QObject(&tela), m_pai(tela), m_servicos(servicos), m_venda(venda)
{
}

VisaoDocumentosVenda::~VisaoDocumentosVenda() = default;

void VisaoDocumentosVenda::CarregaSaldoCashback(const QString &, const QString &inscricao)
{
    m_servicos.carregaSaldoCashback(inscricao);
}

std::unique_ptr<FbDatabase> VisaoDocumentosVenda::ConectaMatriz()
{
    return m_servicos.conectaMatriz();
}

bool VisaoDocumentosVenda::Ocorrencias(const QString &titulo, const QString &texto, bool libera)
{
    TFrmOcorrencias dialogo(&m_pai, m_venda.Dm());
    if (!titulo.isEmpty())
        dialogo.setWindowTitle(titulo);
    dialogo.MemOcorrencia->setPlainText(texto);
    // One of the two buttons is shown, never both.
    dialogo.BtnLibera->setVisible(libera);
    dialogo.BtnConfirma->setVisible(!libera);
    // Lives on the stack beside the dialog, so the pointer given to it stays valid for the whole
    // modal run.
    TLiberacaoOcorrenciasVenda liberacao(&m_pai, m_venda.Dm(), m_servicos, m_venda);
    dialogo.SetLiberacao(&liberacao);
    return Messages::execModal(&dialogo) == QDialog::Accepted;
}

void VisaoDocumentosVenda::BloqueiaEntrada(bool bloqueia)
{
    BloqueiaEntradaUsuario(bloqueia);
}

void VisaoDocumentosVenda::Cursor(bool ampulheta)
{
    // Qt stacks override cursors and one restore removes only the top one: after three calls with
    // true, a single false loops three times.
    if (ampulheta)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
}
