// The DAV on the fiscal printer: the 48-column managerial report of the DAV or of its returned
// goods, the print-once rule, and the COO each printed copy leaves in DAV_COV.
#pragma once

#include <core/currency.h>
#include <core/result.h>

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

class FbDatabase;
class TClientDataSet;
class TPdvECF;

// What the layout reads besides the datasets.
struct LayoutDavGerencial {
    QString tipo; // the DAV kind as the editor shows it ("Orçamento")
    QString mascaraQuantidade = QStringLiteral("###"); // "###", or "##0." and a zero per decimal
    QString mascaraProduto; // the product code's edit mask
    Currency quantidade; // the editor's total quantity
    bool variasVias = false; // PRS_NVD above 1: five blank lines close each copy
};

namespace DavImpressaoRules {

// The quantity mask of the printout for the shop's quantity decimals (PRS_CDQ).
QString MascaraQuantidade(int casas);

// The report's lines: the DAV (`devolucao` false: its sale lines, then the cancelled ones with
// "Cancelado", and its returns) or the list of its returned goods. `itens` holds the DAV's
// lines of situation "S" and "C" (its filter is switched off while they are read, then back);
// `devolvidos` the returned ones ("E"). Both come back to their record.
QStringList Linhas(const TClientDataSet &cabecalho, TClientDataSet &itens, TClientDataSet &devolvidos,
                   const LayoutDavGerencial &layout, bool devolucao);

// The print-once rule under PRS_PRDV "N": never printed (DAV_COV 0) asks first.
enum class Permissao { Imprime, Pergunta, JaImpresso };
Permissao PermissaoImpressao(const QString &prdv, int davCov);
// The DAV's DAV_COV as the database has it now (another till may have printed it since the
// editor's list was read); 0 for none.
int CooImpresso(FbDatabase &db, int davCod);

// Prints `copias` managerial reports (index `indice`), each followed, in a transaction of its
// own, by the daily stock check and DAV_COV := the printer's COO. A failure leaves the copies
// already printed with their COO and reaches the caller. `umaVez` (the print-once rule): the
// first copy is printed only while this transaction holds the DAV's row with no COO in it, so
// two tills never both print it; the one that finds it printed is refused with "Dav já impresso,
// não é permitido reimprimir o dav, favor verificar!" and prints nothing.
Result<> ImprimeGerencial(FbDatabase &db, TPdvECF &ecf, int indice, int davCod, const QStringList &linhas, int copias,
                          const std::function<void(const QDateTime &)> &estoqueDiario, bool umaVez = false);

} // namespace DavImpressaoRules
