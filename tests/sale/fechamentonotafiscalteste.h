// The fiscal-note close as its tests drive it: the sale screen's view that notes what it was
// shown, and the payment form's edits of one F8.
#pragma once

#include <core/clientdataset.h>
#include <sale/movvenda_fechamento.h>
#include <sale/movvendanotafiscal_fechamento.h>

#include <QtCore/QStringList>

class VisaoFechamentoTeste : public TMovVendaNotaFiscalFechamento::TVisao {
public:
    QStringList mensagens;
    int vazias = 0;
    void MensagemSistema(const QString &t) override { mensagens << t; }
    void MostraHistorico() override {}
    void BloqueiaEntrada(bool) override {}
    void MostraCashback(const QString &) override {}
    bool VerificaDevolucao(const QString &, const QString &) override { return true; }
    void FocaItens() override {}
    void TelaVazia() override { ++vazias; }
};

// The payment form's edits of one F8: the method, the gift card and the tenders (cash for what
// is left to pay unless given).
class PagamentoTeste : public TPagamentoSimples {
public:
    QString forma = QStringLiteral("1");
    Currency presente;
    bool Pagamento(VendaEmCurso &venda, TMovVendaParcelas &parcelas) override
    {
        if (cancelaPagamento)
            return false;
        TClientDataSet &cab = venda.CDSCadastro();
        if (cab.State() == dsBrowse)
            cab.Edit();
        cab.FieldByName(QStringLiteral("MOV_FPA"))->SetAsString(forma);
        cab.FieldByName(QStringLiteral("MOV_CRP"))->SetAsCurrency(presente);
        QList<TPagamentoLinha> dadas = linhas;
        if (linhas.isEmpty() && forma != QLatin1String("11"))
            linhas = {TPagamentoLinha{1, TotalPagar(venda) - presente}};
        const bool ok = TPagamentoSimples::Pagamento(venda, parcelas);
        linhas = dadas;
        return ok;
    }
};
