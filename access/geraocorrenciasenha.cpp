/*
 * Collects notes in memory and later writes them as rows tied to one cash entry.
 * AdicionaOcorrencia fills the list; GravaOcorrencias turns each note into an insert, cleaning its
 * text and coding its enums with the helpers here. Neither clears the list, so storing the same
 * list twice inserts its rows twice.
 */
#include <access/geraocorrenciasenha.h>
#include <platform/relogio.h>

#include <core/fbdatabase.h>

namespace {

constexpr int kTamanhoDescricao = 400;

// The column is ISO8859_1: a character of a remote answer outside it must not fail the sale.
QString textoGravavel(const QString &texto)
{
    QString s = texto.left(kTamanhoDescricao);
    // Latin-1 ends at 0xFF: "ç" (U+00E7) stays, "€" (U+20AC) becomes "?".
    for (QChar &c : s)
        if (c.unicode() > 0xFF)
            c = QLatin1Char('?');
    return s;
}

} // namespace

QString LetraTipoUsuario(TTipoUsuario usuario)
{
    switch (usuario) {
    case tuGerente: return QStringLiteral("G");
    case tuVendedor: return QStringLiteral("V");
    case tuAutorizacao: return QStringLiteral("A");
    }
    return QString();
}

QString DigitoTipo(TTipo tipo)
{
    // The digit follows the enum's position: tpVenda is 0 and gives "1", tpPreVenda is 4 and gives
    // "5". Reordering TTipo would change the meaning of rows already stored.
    return QString::number(int(tipo) + 1);
}

bool AdicionaOcorrencia(TListaOcorrencia &Lista, const QString &Mensagem, TTipoUsuario Usuario, TTipo Tipo,
                        int Protocolo)
{
    TOcorrencia o;
    o.SetMensagem(Mensagem);
    o.SetUsuario(Usuario);
    o.SetTipo(Tipo);
    // Stamped now, so MXO_DTE later holds the time of the note and not that of the insert.
    o.SetData(Relogio::agora());
    o.SetProtocolo(Protocolo);
    Lista.Add(o);
    return true;
}

bool GravaOcorrencias(FbTransaction &Conexao, const TListaOcorrencia &Lista, int Periodo, const QDate &Data,
                      int Lancamento)
{
    if (Lista.IsEmpty())
        return true;
    FbStatement st(Conexao, QStringLiteral(
        "insert into MOVIMENTOCAIXAOCORRENCIA (MXO_COD, MXO_DTA, MXO_PER, MXO_MCX, MXO_DTE, MXO_DES, MXO_TUS, "
        "MXO_TIP, MXO_AUT) values (gen_id(GEN_MXO_COD, 1), :MXO_DTA, :MXO_PER, :MXO_MCX, :MXO_DTE, :MXO_DES, "
        ":MXO_TUS, :MXO_TIP, :MXO_AUT)"));
    for (const TOcorrencia &o : Lista) {
        st.setParam(QStringLiteral("MXO_DTA"), Data);
        st.setParam(QStringLiteral("MXO_PER"), Periodo);
        st.setParam(QStringLiteral("MXO_MCX"), Lancamento);
        st.setParam(QStringLiteral("MXO_DTE"), o.Data());
        st.setParam(QStringLiteral("MXO_DES"), textoGravavel(o.Mensagem()));
        st.setParam(QStringLiteral("MXO_TUS"), LetraTipoUsuario(o.Usuario()));
        st.setParam(QStringLiteral("MXO_TIP"), DigitoTipo(o.Tipo()));
        st.setParam(QStringLiteral("MXO_AUT"), o.Protocolo() != 0 ? QVariant(o.Protocolo()) : QVariant());
        st.execute();
    }
    return true;
}
