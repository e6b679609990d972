/*
 * Decides whether a product that is not active may still be moved, and records who let it through.
 * The first overload reads the product's columns and passes them to the second, which holds the
 * decision. That one clears active products, then follows the setting PRS_BMPI, and ends either in
 * true or in the product warning and false.
 */
#include <sale/produtoinativo.h>
#include <platform/relogio.h>

#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/formats.h>
#include <sale/feravisoproduto_rules.h>
#include <sale/servicosvenda.h>

#include <QtCore/QDateTime>

bool VerificaProdutoInativo(FbDatabase &Conexao, const TClientDataSet &Propriedade, int Produto, QString *EdtObs,
                            TListaOcorrencia *Ocorrencias, const QString &Descricao, PortaoVenda &Portao,
                            const TSistema &Sistema)
{
    // A kept statement on the read transaction, as the product row is read: a dataset opened
    // for three columns cost every item more than the select.
    FbStatement q(Conexao.readTransaction(),
                  QStringLiteral("select PRO_CCP, PRO_NOM, PRO_SIT from PRODUTO where PRO_COD = ?"));
    q.setParam(0, Produto);
    q.execute();
    // An unknown product code passes: there is no status to object to.
    if (!q.next())
        return true;
    const QString ccp = q.value(0).toString(), nome = q.value(1).toString(), sit = q.value(2).toString();
    // The values are already copied, so the statement is closed before a password box can wait on
    // the user.
    q.close();
    return VerificaProdutoInativo(Propriedade, ccp, nome, sit, EdtObs, Ocorrencias, Descricao, Portao, Sistema);
}

bool VerificaProdutoInativo(const TClientDataSet &Propriedade, const QString &PRO_CCP, const QString &PRO_NOM,
                            const QString &PRO_SIT, QString *EdtObs, TListaOcorrencia *Ocorrencias,
                            const QString &Descricao, PortaoVenda &Portao, const TSistema &Sistema)
{
    // Any status other than exactly A counts as inactive, an empty one included.
    if (PRO_SIT == QLatin1String("A"))
        return true;

    const Propriedades prop(Propriedade);
    // N lets the product pass, S refuses without asking, G asks for the manager password, and any
    // other value, also an empty one, goes to the authorization gate.
    const QString modo = prop.texto(QStringLiteral("PRS_BMPI"));
    if (modo == QLatin1String("N"))
        return true;

    const QString codigo = MaskApply(GetMascaraProduto(prop), PRO_CCP).trimmed();
    const QString &nome = PRO_NOM;

    bool liberado = false;
    if (modo == QLatin1String("S")) {
        liberado = false;
    } else if (modo == QLatin1String("G")) {
        liberado = Portao.pedeSenhaGerente(QStringLiteral("Movimentação de produto inativo"));
        if (liberado) {
            // The list and the note text are optional and independent of each other; both are
            // touched only after a release.
            if (Ocorrencias) {
                TOcorrencia o;
                o.SetMensagem(QStringLiteral("Movimentação do produto ") + codigo + QStringLiteral(" - ") + nome
                              + QStringLiteral(" inativo liberada com senha gerente."));
                o.SetUsuario(tuGerente);
                o.SetTipo(tpVenda);
                o.SetData(Relogio::agora());
                o.SetProtocolo(0);
                Ocorrencias->Add(o);
            }
            if (EdtObs)
                *EdtObs += QStringLiteral(" Movto produto ") + codigo + QStringLiteral(" inativo liberada com senha gerente.");
        }
    } else {
        // A local list catches what the gate notes, so its message can serve both outputs even
        // when the caller gave no list.
        TListaOcorrencia propria;
        liberado = Portao.autorizaOperacao(QStringLiteral("PRS_BMPI"), 0,
                                           QStringLiteral("Movimentação do produto ") + codigo + QStringLiteral(" - ")
                                               + nome + QStringLiteral(" inativo"),
                                           Descricao, &propria);
        // The gate may release without leaving a message; the product then passes and nothing is
        // recorded.
        if (liberado && !propria.IsEmpty() && !propria.Items(0).Mensagem().isEmpty()) {
            if (Ocorrencias)
                Ocorrencias->Add(propria.Items(0));
            if (EdtObs)
                *EdtObs += QStringLiteral(" ") + propria.Items(0).Mensagem();
        }
    }
    if (liberado)
        return true;
    // Reached by each kind of refusal, a declined password included.
    ExibeAvisoProduto(Sistema,
                      QStringLiteral("Produto ") + codigo + QStringLiteral(" - ") + nome
                          + QStringLiteral(" inativo, favor verificar!"),
                      0);
    return false;
}
