#include <sale/produtoinativo.h>

#include <core/dm_rules.h>
#include <core/formats.h>
#include <core/sqlquery.h>
#include <sale/feravisoproduto_rules.h>
#include <sale/servicosvenda.h>

#include <QtCore/QDateTime>

bool VerificaProdutoInativo(FbDatabase &Conexao, const TClientDataSet &Propriedade, int Produto, QString *EdtObs,
                            TListaOcorrencia *Ocorrencias, const QString &Descricao,
                            PortaoVenda &Portao)
{
    TSQLQuery q(Conexao);
    q.SetCommandText(QStringLiteral("select PRO_CCP, PRO_NOM, PRO_SIT from PRODUTO where PRO_COD = :PRO"));
    q.SetParam(QStringLiteral("PRO"), Produto);
    q.Open();
    if (q.IsEmpty() || q.FieldByName(QStringLiteral("PRO_SIT"))->AsString() == QLatin1String("A"))
        return true;

    const Propriedades prop(Propriedade);
    const QString modo = prop.texto(QStringLiteral("PRS_BMPI"));
    if (modo == QLatin1String("N"))
        return true;

    const QString codigo = MaskApply(GetMascaraProduto(prop), q.FieldByName(QStringLiteral("PRO_CCP"))->AsString()).trimmed();
    const QString nome = q.FieldByName(QStringLiteral("PRO_NOM"))->AsString();
    q.Close();

    bool liberado = false;
    if (modo == QLatin1String("S")) {
        liberado = false;
    } else if (modo == QLatin1String("G")) {
        liberado = Portao.pedeSenhaGerente(QStringLiteral("Movimentação de produto inativo"));
        if (liberado) {
            if (Ocorrencias) {
                TOcorrencia o;
                o.SetMensagem(QStringLiteral("Movimentação do produto ") + codigo + QStringLiteral(" - ") + nome
                              + QStringLiteral(" inativo liberada com senha gerente."));
                o.SetUsuario(tuGerente);
                o.SetTipo(tpVenda);
                o.SetData(QDateTime::currentDateTime());
                o.SetProtocolo(0);
                Ocorrencias->Add(o);
            }
            if (EdtObs)
                *EdtObs += QStringLiteral(" Movto produto ") + codigo + QStringLiteral(" inativo liberada com senha gerente.");
        }
    } else {
        TListaOcorrencia propria;
        liberado = Portao.autorizaOperacao(QStringLiteral("PRS_BMPI"), 0,
                                           QStringLiteral("Movimentação do produto ") + codigo + QStringLiteral(" - ")
                                               + nome + QStringLiteral(" inativo"),
                                           Descricao, &propria);
        if (liberado && !propria.IsEmpty() && !propria.Items(0).Mensagem().isEmpty()) {
            if (Ocorrencias)
                Ocorrencias->Add(propria.Items(0));
            if (EdtObs)
                *EdtObs += QStringLiteral(" ") + propria.Items(0).Mensagem();
        }
    }
    if (liberado)
        return true;
    ExibeAvisoProduto(QStringLiteral("Produto ") + codigo + QStringLiteral(" - ") + nome
                          + QStringLiteral(" inativo, favor verificar!"),
                      0);
    return false;
}
