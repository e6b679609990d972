// The product screen's bulk tools: a price list raised or lowered as one recorded run, the
// reversal of a run to its recorded old prices, and products activated or inactivated in bulk.
#pragma once

#include <core/currency.h>
#include <core/result.h>
#include <registrations/recusacadastro.h>

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

class FbTransaction;

enum class PrecoReajuste { Venda, Promocao };
enum class TipoReajuste { Percentual, Valor, PercentualSobreVenda };
enum class OperacaoReajuste { Acrescimo, Desconto, NovoPreco };
enum class SelecaoReajuste { Geral, Grupo, Marca };

// What the adjustment dialog collected.
struct ParametrosReajuste {
    int pauta = 0;
    SelecaoReajuste selecao = SelecaoReajuste::Geral;
    int grupo = 0;
    int marca = 0;
    // The selection dialog's condition over PRODUTO (" and (PRO_GRU in (1) )"), built from its
    // own literals; only with "Geral".
    QString selecaoGeral;
    PrecoReajuste preco = PrecoReajuste::Venda;
    TipoReajuste tipo = TipoReajuste::Percentual;
    OperacaoReajuste operacao = OperacaoReajuste::Acrescimo;
    Currency valor;       // the percentage (0 to 100) or the amount
    int arredonda = 0;    // decimal places, 0 to 2, for the two percentage kinds
};

// The stock condition of the bulk activation.
enum class EstoqueSituacao { DiferenteZero, Positivo, Negativo, Zerado, Todos };

// How a reversal ended.
struct EstornoReajuste {
    int restaurados = 0;   // prices written back
    int mantidos = 0;      // prices left because a later run changed the row since
};

// PautaReajusteRules: each run and each reversal is one transaction on the data module's write
// transaction (one left open is rolled back first): it lands whole or leaves nothing. Typed
// values reach the statements bound; only the selection framework's condition is spliced.
class PautaReajusteRules {
public:
    explicit PautaReajusteRules(FbTransaction &escrita);

    // The dialog's checks, in order; the focus names the dialog's controls.
    static Recusa Verifica(const ParametrosReajuste &p);

    // Writes the run's row and updates the chosen prices; answers the run's code. A run that
    // would leave a price below zero is refused before anything is written.
    Result<int> Reajusta(const ParametrosReajuste &p);

    // "Confirma o estorno de reajuste da pauta 1-VAREJO?\rObs.: Código 7 e emissão 17/12/2026".
    QString PerguntaEstorno(int reajuste);
    // Writes back the recorded old prices of the run, on the rows whose last run is still it.
    EstornoReajuste Estorna(int reajuste);

    // "Ativar"/"Inativar" of the products of the selection condition and stock condition;
    // answers the message to show.
    QString TrocaSituacao(bool ativar, EstoqueSituacao estoque, const QString &selecao);
    static QString CondicaoEstoque(EstoqueSituacao estoque);
    // The product's stock location; 0 when the box was emptied.
    void TrocaLocalizacao(int produto, int localizacao);
    static QString PerguntaTodos(bool ativar);

private:
    FbTransaction &m_escrita;
};

// The product list's CSV and barcode exports.
namespace ExportaProduto {

// "Código;Quantidade;Descrição;Cor;Marca;Artigo;"
QString CabecalhoCsv();
// One line, each field followed by ";"; a field holding ";", a quote or a line break is quoted
// (its quotes doubled) so it keeps its column.
QString LinhaCsv(const QStringList &campos);

// One line of the barcode export.
struct LinhaBarra {
    QString tamanho;
    QString barra;       // "1" + the product in 8 digits + "0" + the position in 2 digits + check digit
    QString terceiros;   // the product's own barcode, empty when it has none
};
// The product's lines: without grid one ("000"), with a grid one per used size label; the own
// barcodes of CODIGOBARRAS (by position) go one per line, repeating the line from the second.
QList<LinhaBarra> LinhasBarra(FbTransaction &t, int produto, const QStringList &rotulos);

} // namespace ExportaProduto
