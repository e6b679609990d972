/*
 * Decides whether a unique piece may be taken into a document. The calling screen fills the public
 * fields, then the check goes from the tests that need no database to the piece's row in
 * CODIGOBARRAS, the codes already in the document and the PRS_CUNI setting, and last to the
 * direction and the screen. True means no objection, so a code of another kind or one without a
 * row also passes.
 */
#include <sale/codigounico.h>

#include <core/check.h>
#include <core/clientdataset.h>
#include <core/fbdatabase.h>
#include <sale/feravisoproduto_rules.h>

#include <QtCore/QObject>

namespace {

bool recusaCodigoUnico(const TSistema &sistema, const QString &palavra)
{
    // Warns and always answers false, so a caller refuses in one return statement.
    ExibeAvisoProduto(sistema, QStringLiteral("Código de barras único bloqueado para ") + palavra, 0);
    return false;
}

} // namespace

TCodigoUnico::TCodigoUnico(const QString &controle, const TSistema &sistema) : Controle(controle), m_sistema(&sistema)
{
}

QString TCodigoUnico::nomeTela() const { return Tela ? Tela->objectName() : QString(); }

bool TCodigoUnico::VerificaCodigoUnico()
{
    if (TipoCodigo.trimmed() != QLatin1String("U"))
        return true;
    if (Controle.trimmed() == QLatin1String("T") && UltimoTipoMovimento == 1 && OrigemMovimento == 3)
        return recusaCodigoUnico(*m_sistema, QStringLiteral("Venda!"));

    // The kind of last movement that fits this document.
    int esperado = 1;
    // For example, kind 2 expects 4 with origin 0, 2 with origin 1 and 1 with any other origin.
    if (TipoMovimento == 1)
        esperado = OrigemMovimento == 3 ? 3 : 1;
    else if (TipoMovimento == 2)
        esperado = OrigemMovimento == 0 ? 4 : OrigemMovimento == 1 ? 2 : 1;

    PDV_CHECK(Conexao, return false);
    if (CodigoBarras.trimmed().size() > TamanhoCodigoBarras)
        return true;
    FbTransaction &tr = Conexao->readTransaction();
    FbStatement st(tr, QStringLiteral("select CBA_COD, CBA_SIT, CBA_TMO from CODIGOBARRAS "
                                      "where CBA_COD = ? and CBA_TIP = 'U'"));
    st.setParam(0, CodigoBarras.trimmed());
    st.execute();
    if (!st.next())
        return true;
    const QString codigo = st.value(0).toString().trimmed();
    const QString sit = st.value(1).toString().trimmed();
    // A null last movement becomes 0, which skips the tests below that ask for tmo > 0.
    const int tmo = st.isNull(2) ? 0 : st.value(2).toInt();
    st.close();

    // Comes before the "N" and PRS_CUNI exits, so a piece already in the document is refused
    // whatever those say.
    if (CDSUnicos && CDSUnicos->Active() && !CDSUnicos->IsEmpty()
        && !CDSUnicos->Lookup(QStringLiteral("MOB_CBA"), {codigo}, QStringLiteral("MOB_CBA")).isNull()) {
        ExibeAvisoProduto(*m_sistema, QStringLiteral("Código único já informado no movimento"), 0);
        return false;
    }
    if (sit == QLatin1String("N"))
        return true;
    FbStatement cuni(tr, QStringLiteral("select PRP_CHA from PROPRIEDADE where PRP_COD = 'PRS_CUNI'"));
    cuni.execute();
    if (!cuni.next() || cuni.value(0).toString().trimmed() != QLatin1String("T"))
        return true;
    cuni.close();

    const bool tipoDeEstoque = TipoMovimento >= 1 && TipoMovimento <= 4;
    const QString tela = nomeTela();
    if (Situacao == QLatin1String("E")) {
        // A piece already marked "E" may come back again only where 4 is expected, which is kind 2
        // with origin 0.
        if (sit == QLatin1String("E") && esperado != 4)
            return recusaCodigoUnico(*m_sistema, QStringLiteral("Entrada!"));
        if (tmo > 0 && tipoDeEstoque) {
            if (tela == QLatin1String("FrmMovVendaConsignado") && tmo != 3)
                return recusaCodigoUnico(*m_sistema, QStringLiteral("Devolução Consignada!"));
            if (tela == QLatin1String("FrmMovVendaDAV") && tmo > 1)
                return recusaCodigoUnico(*m_sistema, QStringLiteral("DAV"));
        }
    } else if (Situacao == QLatin1String("S")) {
        if (sit == QLatin1String("S"))
            return recusaCodigoUnico(*m_sistema, QStringLiteral("Saída!"));
        if (tmo > 0 && !tipoDeEstoque && tmo != esperado)
            return recusaCodigoUnico(*m_sistema, tela == QLatin1String("FrmMovVendaDAV") ? QStringLiteral("DAV")
                                                                                         : QStringLiteral("Venda!"));
    }
    return true;
}
