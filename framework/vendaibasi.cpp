/*
 * Builds the sale report for the mall from a stored sale and sends it through the mall's client.
 * MontaVendaIbasi copies the header row, walks the instalments and adds cheque data read from the
 * database; EnviaVenda then carries the finished record. A failed sending shows its message here
 * and gives an empty text, so the caller has nothing more to display.
 */
#include "vendaibasi.h"

#include <core/clientdataset.h>
#include <core/messages.h>
#include <core/sqlquery.h>

#include <exception>

namespace {
// Gives the empty text itself, so a refused answer is shown and returned in one statement.
QString falha(const QString &detalhe)
{
    Messages::information(QStringLiteral("Erro ao enviar atenticação para a IBASI!\r")
                          + (detalhe.trimmed().isEmpty() ? QStringLiteral(
                                 "Não foi possível retornar o erro, favor entrar em contato com a IBASI!")
                                                         : detalhe));
    return QString();
}

// A column absent from the dataset reads as empty instead of failing.
QString campo(const TClientDataSet &ds, const char *nome)
{
    const TField *f = ds.FindField(QLatin1String(nome));
    return f ? f->AsString().trimmed() : QString();
}
} // namespace

MallSaleClient::~MallSaleClient() = default;

QString TVendaIbasi::EnviaVenda(MallSaleClient *cliente) const
{
    if (!cliente) {
        Messages::error(QStringLiteral("Cliente da IBASI não instalado."));
        return QString();
    }
    if (!cliente->Instalado()) {
        Messages::information(QStringLiteral("Programa iShoppClient.jar não está instalado!"));
        return QString();
    }
    MallSaleReply r;
    try {
        r = cliente->EnviaVenda(*this);
    } catch (const std::exception &e) {
        // The request refused before it left (a cheque without its data) or the client not started.
        Messages::error(errorText(e));
        return QString();
    }
    // The status is compared without outer blanks or case, so " ok " counts as accepted.
    if (r.Status.trimmed().compare(QLatin1String("OK"), Qt::CaseInsensitive) != 0)
        return falha(r.Detalhe);
    return r.Autenticacao;
}

TVendaIbasi MontaVendaIbasi(const TClientDataSet &cab, TClientDataSet &parcelas, FbDatabase &db, Currency troco)
{
    auto f = [&cab](const char *n) { return cab.FieldByName(QLatin1String(n)); };
    TVendaIbasi v;
    v.FCodigo = f("MOV_COD")->AsInteger();
    v.FInscricao = f("MOV_INC")->AsString().trimmed();
    v.FEmissao = f("MOV_DTE")->AsDate();
    v.FVendedor = f("MOV_FUN")->AsInteger();
    v.FFuncionario = f("COL_RAZ")->AsString().trimmed();
    v.FTotal = f("MOV_TOT")->AsCurrency();
    v.FDevolucao = f("MOV_DEV")->AsCurrency();
    v.FTroco = troco;
    // Without open instalments the report carries the header values alone.
    if (!parcelas.Active())
        return v;
    // The walk moves the caller's cursor, so its row is kept here and restored after the loop,
    // with the bound controls held still meanwhile.
    const TBookmark marca = parcelas.GetBookmark();
    parcelas.DisableControls();
    for (parcelas.First(); !parcelas.Eof(); parcelas.Next()) {
        const int nro = parcelas.FieldByName(QStringLiteral("MOP_NRO"))->AsInteger();
        // Credit goes to the header's FCredito and never becomes an entry of FParcelas.
        if (nro == -1) {
            v.FCredito = parcelas.FieldByName(QStringLiteral("MOP_VLR"))->AsCurrency();
            continue;
        }
        TParcelaIbasi p;
        p.FForma = parcelas.FieldByName(QStringLiteral("MOP_FPA"))->AsInteger();
        p.FNumero = nro;
        p.FValor = parcelas.FieldByName(QStringLiteral("MOP_VLR"))->AsCurrency();
        p.FVencimento = parcelas.FieldByName(QStringLiteral("MOP_DTV"))->AsDate();
        // Only payment form 2 looks for a cheque. With no matching row the instalment still goes,
        // its bank fields empty and FCheque 0.
        if (p.FForma == 2) {
            TSQLQuery q(db);
            q.SetCommandText(QStringLiteral("select * from CHEQUE where CHQ_DTA = :DTA and CHQ_PER = :PER "
                                            "and CHQ_MCX = :MCX and CHQ_COD = :COD"));
            q.SetParam(QStringLiteral("DTA"), f("MOV_DTF")->AsDate());
            q.SetParam(QStringLiteral("PER"), f("MOV_PEF")->AsInteger());
            q.SetParam(QStringLiteral("MCX"), f("MOV_MCF")->AsInteger());
            q.SetParam(QStringLiteral("COD"), nro);
            q.Open();
            if (!q.IsEmpty()) {
                p.FBanco = campo(q, "CHQ_BCO");
                p.FAgencia = campo(q, "CHQ_AGE");
                p.FConta = campo(q, "CHQ_CTA");
                p.FCheque = campo(q, "CHQ_NRO").toInt();
                // Document and name are taken as a pair: both from the cheque, or both from the
                // sale's header when the cheque has no document.
                if (!campo(q, "CHQ_EIN").isEmpty()) {
                    p.FInscricao = campo(q, "CHQ_EIN");
                    p.FNome = campo(q, "CHQ_ENO");
                } else {
                    p.FInscricao = v.FInscricao;
                    p.FNome = v.FFuncionario;
                }
            }
        }
        v.FParcelas.append(p);
    }
    if (parcelas.BookmarkValid(marca))
        parcelas.GotoBookmark(marca);
    parcelas.EnableControls();
    return v;
}
